/* The 10,000-edge surface of the fill benchmarks: a 4 x 4 inch island with a
 * zigzag outline of 1,600 edges and 262 round 32-gon holes on a grid. */
#ifndef JOX_BENCH_MAT_SURFACE_H
#define JOX_BENCH_MAT_SURFACE_H

#include "mat.h"

#include <cmath>
#include <vector>

static const int SURFACE_INCH = 10160000;
static const int SURFACE_SIDE = 4 * SURFACE_INCH;
static const int SURFACE_ZIG = 50000;     /* depth of the outline's teeth */
static const int SURFACE_HOLE_R = 300000; /* of the 32-gon holes */

/* A polygon through the points (closed), turned into an island or a hole. */
inline mat_poly_struc *surface_poly(std::vector<mat_point_struc> pts, bool island)
{
    pts.push_back(pts.front());
    mat_poly_struc *p = NULL;
    mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &p);
    mat__poly_check(p, 0);
    if (C_POLY_ISLAND(p) != island)
        mat__poly_reverse(p);
    return p;
}

/* The square's outline with 400 teeth edges a side, then the holes on a grid. */
inline mat_cont_struc *surface(void)
{
    std::vector<mat_point_struc> pts;
    const int n = 400;
    for (int side = 0; side < 4; side++)
        for (int i = 0; i < n; i++) {
            const int t = (int)((long long)SURFACE_SIDE * i / n), d = (i % 2) ? SURFACE_ZIG : 0;
            switch (side) {
            case 0: pts.push_back({t, -d}); break;
            case 1: pts.push_back({SURFACE_SIDE + d, t}); break;
            case 2: pts.push_back({SURFACE_SIDE - t, SURFACE_SIDE + d}); break;
            default: pts.push_back({-d, SURFACE_SIDE - t}); break;
            }
        }
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(12000, &cont, __FILE__, __LINE__);
    mat_poly_struc *outline = surface_poly(pts, true);
    mat__cont_add_poly(outline, &cont);
    mat__poly_free(outline);
    const int grid = 17, step = SURFACE_SIDE / (grid + 1);
    for (int k = 0; k < 262; k++) {
        const int cx = step * (1 + k % grid), cy = step * (1 + k / grid);
        std::vector<mat_point_struc> h;
        for (int i = 0; i < 32; i++) {
            const double a = 2 * M_PI * i / 32;
            h.push_back({cx + (int)std::lround(SURFACE_HOLE_R * std::cos(a)),
                         cy + (int)std::lround(SURFACE_HOLE_R * std::sin(a))});
        }
        mat_poly_struc *hole = surface_poly(h, false);
        mat__cont_add_poly(hole, &cont);
        mat__poly_free(hole);
    }
    return cont;
}

#endif

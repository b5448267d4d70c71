/* Test shapes of the geometry benchmarks: the wavy island of the crossing and
 * clipping benchmarks, axis-parallel rectangles. */
#ifndef JOX_BENCH_MAT_ISLAND_H
#define JOX_BENCH_MAT_ISLAND_H

#include "mat.h"

#include <cmath>
#include <vector>

/* A wavy island of n segment edges around the origin, radius about 10^7. */
inline mat_cont_struc *wavy_island(int n)
{
    std::vector<mat_point_struc> p((size_t)n);
    for (int i = 0; i < n; i++) {
        double a = -2 * M_PI * i / n, r = 9500000 + 400000 * std::sin(97.0 * a) + (i % 2 ? 3000 : 0);
        p[(size_t)i] = {(int32_t)(r * std::cos(a)), (int32_t)(r * std::sin(a))};
    }
    mat_poly_struc *poly = NULL;
    mat__cont_points_to_poly(p.data(), n, 0, &poly);
    mat_cont_struc *cont = NULL;
    mat__cont_poly_to_cont(poly, 1, &cont);
    mat__poly_free(poly);
    return cont;
}

/* The rectangle (x0, y0)–(x1, y1) as a polygon of four segments: an island
 * (clockwise) or a hole. */
inline mat_poly_struc *bench_rect(int x0, int y0, int x1, int y1, bool island)
{
    mat_point_struc p[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    mat_cont_struc e[4] = {};
    for (int i = 0; i < 4; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        e[i].e.seg.ps = p[island ? i : 3 - i];
    }
    mat_poly_struc *poly = NULL;
    mat__poly_alloc(6, &poly, __FILE__, __LINE__);
    mat__poly_add_edges(&poly, e, 4);
    mat__poly_close(poly);
    return poly;
}

/* The square of side s at (x, y). */
inline mat_poly_struc *square(int x, int y, int s, bool island) { return bench_rect(x, y, x + s, y + s, island); }

#endif

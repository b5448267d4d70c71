/* The wavy test island of the crossing and clipping benchmarks. */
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

#endif

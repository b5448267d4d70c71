/* Point lists of a large polygon with curves, as a redraw asks for them, and
 * point inclusion in the same polygon. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

/* 10^4 edges round a circle of radius 10^7: segments alternating with half
 * circles that bulge outwards. */
static mat_poly_struc *bench_polygon()
{
    // n is even, so segments and arcs alternate all the way round. The last edge, 9,999, is an arc
    // ending at p[0].
    const int n = 10000;
    const double R = 1e7;
    std::vector<mat_point_struc> p(n);
    for (int k = 0; k < n; k++) {
        double a = 2 * M_PI * k / n;
        p[k] = {(int32_t)std::lround(R * std::cos(a)), (int32_t)std::lround(R * std::sin(a))};
    }
    std::vector<mat_cont_struc> edges(n);
    for (int k = 0; k < n; k++) {
        mat_cont_struc &e = edges[k];
        std::memset(&e, 0, sizeof e);
        if (k % 2 == 0) {
            C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
            e.e.seg.ps = p[k];
        } else {
            // The arc's centre is the midpoint of its chord, so each arc is a half circle with a
            // radius of half the chord, about 3,142 for a chord of about 6,283.
            const mat_point_struc &q = p[(k + 1) % n];
            C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
            e.e.curve.ps = p[k];
            e.e.curve.pc = {(int32_t)(((int64_t)p[k].x + q.x) / 2), (int32_t)(((int64_t)p[k].y + q.y) / 2)};
        }
    }
    mat_poly_struc *poly = nullptr;
    if (mat__poly_alloc(n + 2, &poly, __FILE__, __LINE__) != E_OK ||
        mat__poly_add_edges(&poly, edges.data(), n) != E_OK || mat__poly_close(poly) != E_OK)
        return nullptr;
    return poly;
}

static mat_poly_struc *shared_polygon()
{
    // A function-local static builds the polygon on the first call only. Both benchmarks share it,
    // and it is never freed.
    static mat_poly_struc *poly = bench_polygon();
    return poly;
}

/* range(0): 1 for ratio 1, 0 for ratio 0.0001; range(1): 1 with a visible box. */
static void bm_mat_poly_to_points(benchmark::State &state)
{
    mat_poly_struc *poly = shared_polygon();
    double ratio = state.range(0) ? 1.0 : 0.0001;
    mat_limits_struc box = {-1000000, -1000000, 1000000, 11000000};
    // The same buffer pointer and counts are handed to every call, and the buffer is freed once
    // after the loop.
    mat_point_struc *points = nullptr;
    int num = 0, num_alloc = 0;
    for (auto _ : state) {
        // range(1) alone chooses between the boxed and the unboxed call. The box and ratio stay
        // fixed for the run.
        int st = state.range(1) ? mat__poly_to_points_box(poly, 1, nullptr, &box, ratio, &points, &num, &num_alloc)
                                : mat__poly_to_points(poly, 1, nullptr, ratio, &points, &num, &num_alloc);
        benchmark::DoNotOptimize(st);
    }
    state.counters["points"] = num;
    GEN_FREE(points);
}
BENCHMARK(bm_mat_poly_to_points)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMillisecond);

static void bm_mat_query_point_in_cont(benchmark::State &state)
{
    mat_poly_struc *poly = shared_polygon();
    // The probes lie at distances of 0, 9,999,000, 10,001,000 and about 9,999,900 from the origin,
    // the last three within about 1,000 of the vertex circle. The expression k++ & 3 cycles
    // through all four.
    const mat_point_struc probes[] = {{0, 0}, {9999000, 0}, {0, 10001000}, {-7071000, -7071000}};
    int k = 0;
    for (auto _ : state) {
        int in = 0;
        int st = mat__query_point_in_cont(poly, &probes[k++ & 3], &in);
        benchmark::DoNotOptimize(st);
        benchmark::DoNotOptimize(in);
    }
}
BENCHMARK(bm_mat_query_point_in_cont)->Unit(benchmark::kMicrosecond);

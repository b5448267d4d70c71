/* The self-crossing search of large polygons through the indexed polygon
 * beside a search over all pairs of edges, the clean-up every surface read
 * runs, and simplifying beside a plain pass over the edges (the limits). */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

/* n segments round a wavy circle of radius r: no crossing, so a search for
 * the first one walks the whole polygon. */
static mat_poly_struc *wavy_polygon(int n, double r)
{
    std::vector<mat_cont_struc> edges(n);
    for (int k = 0; k < n; k++) {
        double a = -2 * M_PI * k / n;
        double rr = r * (1 + 0.2 * std::sin(7 * a));
        mat_cont_struc &e = edges[k];
        std::memset(&e, 0, sizeof e);
        C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
        e.e.seg.ps = {(int32_t)std::lround(rr * std::cos(a)), (int32_t)std::lround(rr * std::sin(a))};
    }
    mat_poly_struc *poly = nullptr;
    if (mat__poly_alloc(n + 2, &poly, __FILE__, __LINE__) != E_OK ||
        mat__poly_add_edges(&poly, edges.data(), n) != E_OK || mat__poly_close(poly) != E_OK)
        return nullptr;
    return poly;
}

static void bm_mat_poly_self_crossings(benchmark::State &state)
{
    mat_poly_struc *poly = wavy_polygon((int)state.range(0), 3e7);
    for (auto _ : state) {
        int num = 0;
        int st = mat__poly_self_crossings(poly, 1, nullptr, &num);
        benchmark::DoNotOptimize(st);
        benchmark::DoNotOptimize(num);
    }
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_poly_self_crossings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/* Every pair of edges intersected, as a search without the index would. */
static void bm_mat_poly_crossings_all_pairs(benchmark::State &state)
{
    mat_poly_struc *poly = wavy_polygon((int)state.range(0), 3e7);
    mat_dipoly_struc dp;
    mat__dipoly_init(&dp);
    mat__dipoly_set(&dp, poly);
    mat_ip_struc ip = {};
    mat__int_init(&ip, 4);
    for (auto _ : state) {
        int found = 0;
        for (int a = 0; a < dp.nedge - 1; a++)
            for (int b = a + 2; b < dp.nedge; b++) {
                mat__dipoly_edge_int(&dp.edge[a], &dp.edge[b], &ip, 0);
                found += ip.num;
            }
        benchmark::DoNotOptimize(found);
    }
    mat__int_free(&ip);
    mat__dipoly_free(&dp);
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_poly_crossings_all_pairs)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

/* A copy of the polygon for a routine that changes or replaces it. */
static mat_poly_struc *copy_of(const mat_poly_struc *poly)
{
    int nrec = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    mat_poly_struc *c = nullptr;
    if (mat__poly_alloc(nrec, &c, __FILE__, __LINE__) != E_OK)
        return nullptr;
    std::memcpy(c, poly, sizeof(mat_cont_struc) * nrec);
    c[0].e.poly.nalloc = nrec;
    return c;
}

static void bm_mat_poly_remove_small_segs(benchmark::State &state)
{
    mat_poly_struc *poly = wavy_polygon((int)state.range(0), 3e7);
    for (auto _ : state) {
        state.PauseTiming();
        mat_poly_struc *c = copy_of(poly);
        state.ResumeTiming();
        int st = mat__poly_remove_small_segs(c);
        benchmark::DoNotOptimize(st);
        state.PauseTiming();
        mat__poly_free(c);
        state.ResumeTiming();
    }
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_poly_remove_small_segs)->Arg(100000)->Unit(benchmark::kMillisecond);

static void bm_mat_poly_simplify(benchmark::State &state)
{
    mat_poly_struc *poly = wavy_polygon((int)state.range(0), 3e7);
    int nedge = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mat_poly_struc *c = copy_of(poly);
        state.ResumeTiming();
        int st = mat__poly_simplify(&c, 1000, 40, 10160000, 0);
        benchmark::DoNotOptimize(st);
        nedge = C_POLY_NEDGE(c);
        state.PauseTiming();
        mat__poly_free(c);
        state.ResumeTiming();
    }
    state.counters["edges_after"] = nedge;
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_poly_simplify)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void bm_mat_poly_calc_limits(benchmark::State &state)
{
    mat_poly_struc *poly = wavy_polygon((int)state.range(0), 3e7);
    for (auto _ : state) {
        int st = mat__poly_calc_limits(poly);
        benchmark::DoNotOptimize(st);
    }
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_poly_calc_limits)->Arg(100000)->Unit(benchmark::kMillisecond);

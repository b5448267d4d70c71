/* Crossings of a line with width against large contours: one polygon of 10^4
 * edges, and one island with 10^3 holes searched through its hole index or,
 * for comparison, edge by edge. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

/* A star-like island of n segment edges around the origin, radius about 10^7. */
static mat_cont_struc *many_edges(int n)
{
    std::vector<mat_cont_struc> e((size_t)n);
    for (int i = 0; i < n; i++) {
        double a = -2 * M_PI * i / n, r = i % 2 ? 10000000 : 9000000;
        C_SET_TYPE(&e[(size_t)i], MAT_CONT_TYPE_SEG);
        e[(size_t)i].e.seg.ps = {(int32_t)(r * std::cos(a)), (int32_t)(r * std::sin(a))};
    }
    mat_poly_struc *poly = NULL;
    mat__poly_alloc(n + 2, &poly, __FILE__, __LINE__);
    mat__poly_add_edges(&poly, e.data(), n);
    mat__poly_close(poly);
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    mat__cont_add_poly(poly, &cont);
    mat__poly_free(poly);
    return cont;
}

static void line_against_10k_edges(benchmark::State &state)
{
    mat_cont_struc *cont = many_edges(10000);
    mat_shape_struc line{}, shape{};
    line.type = MAT_SHAPE_LINE;
    line.s.line = {{{-20000000, 100}, {20000000, 300}}, MAT_W_MAKE(5000, MAT_CAP_ROUND)};
    shape.type = MAT_SHAPE_CONT;
    shape.s.cont = cont;
    mat_ip_struc ip{};
    mat__int_init(&ip, 16);
    for (auto _ : state) {
        mat__int_shapes(&line, &shape, &ip, 0);
        benchmark::DoNotOptimize(ip.num);
    }
    state.counters["points"] = ip.num;
    mat__int_free(&ip);
    mat__cont_free(cont);
}
BENCHMARK(line_against_10k_edges);

/* Arg 1: through the hole index; 0: the index set aside, every edge box tested. */
static void line_against_1k_holes(benchmark::State &state)
{
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    mat_poly_struc *isl = square(0, 0, 100000000, true);
    mat__cont_add_poly(isl, &cont);
    mat__poly_free(isl);
    for (int i = 0; i < 1000; i++) {
        mat_poly_struc *h = square(100000 + (i % 32) * 3000000, 100000 + (i / 32) * 3000000, 1000000, false);
        mat__cont_add_poly(h, &cont);
        mat__poly_free(h);
    }
    mat__cont_to_inh(&cont);
    int index_id = C_HDR_HIND(cont);
    if (state.range(0) == 0)
        C_HDR_HIND(cont) = NO_HOLE_IND;
    mat_shape_struc line{}, shape{};
    line.type = MAT_SHAPE_LINE;
    line.s.line = {{{600000, -1000000}, {600000, 8000000}}, MAT_W_MAKE(20000, MAT_CAP_ROUND)};
    shape.type = MAT_SHAPE_CONT;
    shape.s.cont = cont;
    mat_ip_struc ip{};
    mat__int_init(&ip, 16);
    for (auto _ : state) {
        mat__int_shapes(&line, &shape, &ip, 0);
        benchmark::DoNotOptimize(ip.num);
    }
    state.counters["points"] = ip.num;
    C_HDR_HIND(cont) = index_id;
    mat__int_free(&ip);
    mat__cont_free(cont);
}
BENCHMARK(line_against_1k_holes)->Arg(1)->Arg(0);

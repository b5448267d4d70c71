/* Distance measurements on large contours: a point and a contour against a
 * 10,000-edge polygon, with and without a bound, and against one island with
 * 1,000 holes in indexed island/hole form. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

/* A polygon of n segments on a circle of radius r about (cx, cy). */
static mat_poly_struc *ngon(int n, double r, int cx, int cy)
{
    std::vector<mat_cont_struc> e(n);
    for (int i = 0; i < n; i++) {
        double a = -2 * 3.14159265358979323846 * i / n; /* clockwise: an island */
        e[i] = {};
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        e[i].e.seg.ps = {cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))};
    }
    mat_poly_struc *poly = NULL;
    mat__poly_alloc(n + 2, &poly, __FILE__, __LINE__);
    mat__poly_add_edges(&poly, e.data(), n);
    mat__poly_close(poly);
    return poly;
}

static mat_shape_struc cont_shape(mat_cont_struc *c)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    return s;
}

/* Arg: the bound in mode 3, or -1 for an unbounded measurement. */
static void point_to_10k_edges(benchmark::State &state)
{
    mat_poly_struc *poly = ngon(10000, 1e7, 0, 0);
    mat_shape_struc c = cont_shape(poly), p = {};
    p.type = MAT_SHAPE_POINT;
    p.s.point = {10001000, 0};
    int bound = (int)state.range(0);
    for (auto _ : state) {
        mat_dist_struc md = {};
        md.dist = bound;
        mat__dist_shapes(&p, &c, &md, bound < 0 ? DIST_MODE_FULL : DIST_MODE_FULL_BOUNDED);
        benchmark::DoNotOptimize(md.dist);
    }
    mat__poly_free(poly);
}
BENCHMARK(point_to_10k_edges)->Arg(-1)->Arg(5000)->Unit(benchmark::kMicrosecond);

/* Args: edges of the second polygon, the bound (-1 none). */
static void cont_to_10k_edges(benchmark::State &state)
{
    mat_poly_struc *a = ngon(10000, 1e7, 0, 0);
    mat_poly_struc *b = ngon((int)state.range(0), 1e6, 11002000, 0);
    mat_shape_struc sa = cont_shape(a), sb = cont_shape(b);
    int bound = (int)state.range(1);
    for (auto _ : state) {
        mat_dist_struc md = {};
        md.dist = bound;
        mat__dist_shapes(&sa, &sb, &md, bound < 0 ? DIST_MODE_FULL : DIST_MODE_FULL_BOUNDED);
        benchmark::DoNotOptimize(md.dist);
    }
    mat__poly_free(a);
    mat__poly_free(b);
}
BENCHMARK(cont_to_10k_edges)
    ->Args({100, -1})
    ->Args({10000, 5000})
    ->Args({10000, -1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/* Arg 0: a point in the island's material; 1: a small contour in it. */
static void against_island_with_1k_holes(benchmark::State &state)
{
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    mat_poly_struc *isl = square(0, 0, 40000000, true);
    mat__cont_add_poly(isl, &cont);
    mat__poly_free(isl);
    for (int i = 0; i < 1000; i++) {
        mat_poly_struc *h = square(100000 + (i % 40) * 1000000, 100000 + (i / 40) * 1000000, 500000, false);
        mat__cont_add_poly(h, &cont);
        mat__poly_free(h);
    }
    mat__cont_to_inh(&cont);
    unsigned char indexed = 0;
    mat__cont_is_ind_inh(cont, &indexed);
    if (!indexed)
        state.SkipWithError("the contour carries no hole index");
    mat_shape_struc c = cont_shape(cont), other = {};
    mat_poly_struc *small = square(20800000, 20800000, 100000, true);
    if (state.range(0) == 0) {
        other.type = MAT_SHAPE_POINT;
        other.s.point = {20800000, 20800000};
    } else {
        other = cont_shape(small);
    }
    for (auto _ : state) {
        mat_dist_struc md = {};
        mat__dist_shapes(&other, &c, &md, DIST_MODE_FULL);
        benchmark::DoNotOptimize(md.dist);
    }
    mat__poly_free(small);
    mat__cont_free(cont);
}
BENCHMARK(against_island_with_1k_holes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

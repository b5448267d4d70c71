/* The self-intersection check that reading a job runs on every surface: one
 * surface of 100,000 edges, and a layer of many small surfaces. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

/* n points round a wavy circle of radius r as a one-island contour: no
 * crossing, so the check walks the whole outline. */
static mat_cont_struc *wavy_surface(int n, double r, int x0 = 0, int y0 = 0)
{
    std::vector<mat_point_struc> pts(n);
    for (int k = 0; k < n; k++) {
        double a = -2 * M_PI * k / n;
        double rr = r * (1 + 0.2 * std::sin(7 * a));
        pts[k] = {x0 + (int32_t)std::lround(rr * std::cos(a)), y0 + (int32_t)std::lround(rr * std::sin(a))};
    }
    mat_poly_struc *poly = nullptr;
    mat_cont_struc *cont = nullptr;
    if (mat__cont_points_to_poly(pts.data(), n, 0, &poly) != E_OK)
        return nullptr;
    int st = mat__cont_poly_to_cont(poly, 1, &cont);
    mat__poly_free(poly);
    return st == E_OK ? cont : nullptr;
}

static void bm_mat_sip_check_surface(benchmark::State &state)
{
    mat_cont_struc *cont = wavy_surface((int)state.range(0), 3e7);
    for (auto _ : state) {
        char found = 0;
        int st = mat__sip_check(cont, &found);
        benchmark::DoNotOptimize(st);
        benchmark::DoNotOptimize(found);
    }
    mat__cont_free(cont);
}
BENCHMARK(bm_mat_sip_check_surface)->Arg(100000)->Unit(benchmark::kMillisecond);

/* A layer of surfaces of 16 edges each, checked one after the other. */
static void bm_mat_sip_check_layer(benchmark::State &state)
{
    std::vector<mat_cont_struc *> conts;
    for (int i = 0; i < state.range(0); i++)
        conts.push_back(wavy_surface(16, 20000, (i % 100) * 100000, (i / 100) * 100000));
    for (auto _ : state) {
        int found_count = 0;
        for (mat_cont_struc *c : conts) {
            char found = 0;
            mat__sip_check(c, &found);
            found_count += found;
        }
        benchmark::DoNotOptimize(found_count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    for (mat_cont_struc *c : conts)
        mat__cont_free(c);
}
BENCHMARK(bm_mat_sip_check_layer)->Arg(10000)->Unit(benchmark::kMillisecond);

/* The local repair of a surface of n edges with one spike: the segment pass
 * meets only the segments near each one, then the contour is rebuilt. */
static void bm_mat_sip_fix_spiked_surface(benchmark::State &state)
{
    int n = (int)state.range(0);
    std::vector<mat_point_struc> pts(n);
    for (int k = 0; k < n; k++) {
        double a = -2 * M_PI * k / n;
        pts[k] = {(int32_t)std::lround(3e7 * std::cos(a)), (int32_t)std::lround(3e7 * std::sin(a))};
    }
    mat_point_struc tip = {pts[0].x + 50000, pts[0].y};
    pts.insert(pts.begin() + 1, {tip, pts[0]});
    mat_poly_struc *poly = nullptr;
    mat_cont_struc *cont = nullptr;
    if (mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &poly) != E_OK ||
        mat__cont_poly_to_cont(poly, 1, &cont) != E_OK) {
        state.SkipWithError("no surface");
        return;
    }
    mat__poly_free(poly);
    for (auto _ : state) {
        mat_cont_struc *work = nullptr;
        mat__cont_dup(cont, &work, __FILE__, __LINE__);
        char found = 0, fixed = 0;
        int st = mat__sip_fix(&work, &found, &fixed);
        if (st != E_OK || !found || !fixed)
            state.SkipWithError("not repaired");
        mat__cont_free(work);
    }
    mat__cont_free(cont);
}
BENCHMARK(bm_mat_sip_fix_spiked_surface)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

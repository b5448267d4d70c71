/* Stroke appends and ellipse strokes: a container taking 100,000 lines (grown
 * in steps of 1000 records) and the strokes of a large ellipse at a fine
 * tolerance, which stop near 500. */
#include "mat.h"

#include <benchmark/benchmark.h>

static void BM_fill_add_lines(benchmark::State &state)
{
    for (auto _ : state) {
        fill_lines fl{};
        mat__fill_lines_init(&fl, 1000);
        for (int i = 0; i < 100000; i++)
            mat__fill_add_line(i, 0, i, 100, 50, MAT_CAP_ROUND, &fl);
        benchmark::DoNotOptimize(fl.num);
        mat__fill_lines_free(&fl);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_fill_add_lines);

static void BM_fill_ellipse_lines(benchmark::State &state)
{
    int strokes = 0;
    for (auto _ : state) {
        fill_lines fl{};
        mat__fill_lines_init(&fl, 100);
        mat__fill_ellipse_lines(20000000, 10000000, 508, &fl);
        strokes = fl.num;
        mat__fill_lines_free(&fl);
    }
    state.counters["strokes"] = strokes;
}
BENCHMARK(BM_fill_ellipse_lines);

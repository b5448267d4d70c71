/* The pattern fill of the 10,000-edge surface of the fill benchmarks with the
 * two-shape pattern (a circle and a line) every 0.02 inch, about 39,000
 * copies: BM_pat_fill with keep_partial and cut_at_border as its two
 * arguments. BM_fill_partition (mat_fill_cont_bench.cpp) partitions the same
 * surface: run both with --benchmark_filter='BM_pat_fill|BM_fill_partition'. */
#include "mat.h"

#include "mat_bench_surface.h"

#include <benchmark/benchmark.h>

static void BM_pat_fill(benchmark::State &state)
{
    mat_cont_struc *cont = surface();
    mat_shape_struc shapes[2] = {};
    shapes[0].type = MAT_SHAPE_CIRCLE;
    shapes[0].s.circle = {{10000, 10000}, 8000};
    shapes[1].type = MAT_SHAPE_LINE;
    shapes[1].s.line.seg = {{0, 30000}, {30000, 30000}};
    shapes[1].s.line.w = 6000;
    /* cells of 0.02 inch: the step plus 2 */
    const int step = SURFACE_INCH / 50 - 2;
    mat_pat_struc pat = {shapes, 2, step, step};
    mat_pat_const_struc pc = {};
    pc.cont_margin = pc.island_margin = 1000;
    pc.keep_partial = (unsigned char)state.range(0);
    pc.cut_at_border = (unsigned char)state.range(1);
    int nf = 0;
    for (auto _ : state) {
        mat_shape_struc *f = NULL, *b = NULL;
        int nb = 0;
        if (mat__pat_fill(cont, &pat, &pc, &f, &nf, &b, &nb, NULL) != E_OK) {
            state.SkipWithError("the pattern fill failed");
            break;
        }
        mat__pat_shapes_free(f, nf);
        mat__pat_shapes_free(b, nb);
    }
    state.counters["shapes"] = nf;
    mat__cont_free(cont);
}
BENCHMARK(BM_pat_fill)
    ->ArgNames({"keep_partial", "cut_at_border"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

/* Clipping 10,000 lines by a clipper of 10,000 and 100,000 edges, beside the
 * same cutting by the whole clipper instead of its part near each piece, and
 * the contour engine's intersection of that clipper with a rectangle. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

static const int LINES = 10000;

/* Round lines of length 10^6 and half width 5,000 starting anywhere in the
 * island's box. */
static std::vector<mat_shape_struc> lines(int n)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-11000000, 11000000);
    std::uniform_real_distribution<double> dir(0, 2 * M_PI);
    std::vector<mat_shape_struc> s((size_t)n);
    for (mat_shape_struc &l : s) {
        l.type = MAT_SHAPE_LINE;
        l.s.line.seg.ps = {coord(rng), coord(rng)};
        double a = dir(rng);
        l.s.line.seg.pe = {l.s.line.seg.ps.x + (int32_t)(1000000 * std::cos(a)),
                           l.s.line.seg.ps.y + (int32_t)(1000000 * std::sin(a))};
        l.s.line.w = MAT_W_MAKE(5000, MAT_CAP_ROUND);
    }
    return s;
}

/* The lines, or their centre segments with bare; whole cuts the short pieces
 * by the whole clipper. */
static void clip_lines(benchmark::State &state, bool bare, bool whole)
{
    mat_cont_struc *cont = wavy_island((int)state.range(0));
    std::vector<mat_shape_struc> shapes = lines(LINES);
    if (bare)
        for (mat_shape_struc &l : shapes) {
            mat_seg_struc seg = l.s.line.seg;
            l.type = MAT_SHAPE_SEG;
            l.s.seg = seg;
        }
    mat_shape_struc clipper;
    clipper.type = MAT_SHAPE_CONT;
    clipper.s.cont = cont;
    int pieces = 0, cut = 0, was = 0;
    mat__clip_local_set(whole ? 0 : 1, &was);
    for (auto _ : state) {
        mat_clip_struc *res = NULL;
        pieces = cut = 0;
        if (mat__clip_shapes(shapes.data(), LINES, &clipper, 0, 1, &res, &pieces) != E_OK) {
            state.SkipWithError("clip failed");
            break;
        }
        for (int i = 0; i < pieces; i++)
            cut += res[i].shape.type == MAT_SHAPE_CONT;
        mat__clip_free_shapes(pieces, res);
        if (res != NULL)
            GEN_FREE(res);
    }
    mat__clip_local_set(was, NULL);
    state.counters["pieces"] = pieces;
    state.counters["cut_exactly"] = cut; /* short pieces cut by the contour engine */
    mat__cont_free(cont);
}
BENCHMARK_CAPTURE(clip_lines, lines, false, false)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(clip_lines, lines_whole_clipper, false, true)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(clip_lines, segments, true, false)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void intersect_rect(benchmark::State &state)
{
    mat_cont_struc *cont = wavy_island((int)state.range(0));
    mat_shape_struc r;
    r.type = MAT_SHAPE_RECT;
    r.s.rect = {{-5000000, -12000000}, 10000000, 24000000};
    mat_cont_struc *rect = NULL;
    mat__cont_shape_to_cont(&r, &rect);
    int nrec = 0;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        if (mat__cop_cont_intersect(cont, rect, &res, NULL) != E_OK) {
            state.SkipWithError("intersection failed");
            break;
        }
        nrec = C_HDR_NREC(res);
        mat__cont_free(res);
    }
    state.counters["records"] = nrec;
    mat__cont_free(rect);
    mat__cont_free(cont);
}
BENCHMARK(intersect_rect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

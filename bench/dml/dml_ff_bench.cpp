/* Fast-find masks and arc chords: the masks of a million boxes in the
 * default grid, an arc of 4 inches broken into chords, and the parse of
 * derived symbol names. */
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

void bench_ff_box_bits(benchmark::State &state)
{
    mat_limits_struc grid = {0, 0, 166461440, 166461440};
    int32_t x_ffb = 0, y_ffb = 0;
    // The shifts depend only on the grid, so they are computed once, outside the timed loop.
    dml__ff_calc_shifts(&grid, &x_ffb, &y_ffb);
    const int n = 1000000;
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int i = 0; i < n; i++) {
            // The products are taken in 64 bits because i × 104729 exceeds int for large i. For
            // example, i = 2000 gives x = 15,838,000 and y = 209,458,000 mod 166,000,000 =
            // 43,458,000.
            int x = (int)((i * 7919LL) % 166000000), y = (int)((i * 104729LL) % 166000000);
            // The boxes are 254000 on a side, so even the largest corner, 166,254,000, stays below
            // the grid's 166,461,440.
            mat_limits_struc box = {x, y, x + 254000, y + 254000};
            uint32_t xm = 0, ym = 0;
            dml__ff_box_bits(&box, &grid, x_ffb, y_ffb, &xm, &ym);
            // The masks are folded into acc so that the calls cannot be optimized away.
            acc ^= xm & ym;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(bench_ff_box_bits)->Unit(benchmark::kMillisecond);

void bench_arc_to_lines(benchmark::State &state)
{
    dml_f_struc arc;
    std::memset(&arc, 0, sizeof(arc));
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    // r is 4 × 10160000 = 40,640,000.
    const int r = 4 * 10160000;
    arc.sym = 101600;
    arc.f.arc = {r, 0, r, 0, 0, 0};
    for (auto _ : state) {
        dml_f_struc *lines = nullptr;
        int num = 0;
        dml__trans_arc_to_lines(&arc, &lines, &num);
        benchmark::DoNotOptimize(num);
        // The chord array is freed on every iteration, so only conversion and allocation are
        // timed.
        if (lines)
            GEN_FREE(lines);
    }
}
BENCHMARK(bench_arc_to_lines)->Unit(benchmark::kMicrosecond);

void bench_derived_name_parse(benchmark::State &state)
{
    const char *names[] = {"pad1_inc_2.5_350", "construct+3_inc_1_90", "pad1_vst_2_3_45", "smd_pad_22.5m",
                           "cnstrct+12_enl_2_vst_10.5_20.25"};
    for (auto _ : state) {
        for (const char *name : names) {
            int ok = 0, offset = 0, is_std = 0;
            double rot = 0;
            char base[LEN_NAME + 1];
            dml__fsym_name_parse(name, &ok, base, &offset, &rot, &is_std);
            benchmark::DoNotOptimize(ok);
        }
    }
    // Five names are parsed per iteration, matching the size of the names array.
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(bench_derived_name_parse);

} // namespace

/* 100,000 short lines drawn one call at a time against one segments call of
 * 100,000 segments, on a 2,000 by 2,000 off-screen pixmap device. */
#include "gui.h"

#include <benchmark/benchmark.h>
#include <vector>

static const int kLines = 100000;

static void BM_xqt_line_calls(benchmark::State &state)
{
    // Both benchmarks in this file use the same 2,000 x 2,000 pixmap, fill and pen setup, so their
    // timings differ only in how the lines are submitted.
    void *pm = gui__xqt_create_pixmap(2000, 2000);
    gui__xqt_fill_pixmap(pm, 0xffffff);
    gui__xqt_set_pen_color(pm, 0, 1);
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++) {
            const int x = (i * 37) % 1980, y = (i * 53) % 1980;
            // Each call draws one 15 x 10 pixel line; over 100,000 calls the start points spread
            // across the pixmap.
            gui__xqt_line(pm, x, y, x + 15, y + 10, 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    gui__xqt_free_pixmap(pm);
}
BENCHMARK(BM_xqt_line_calls)->Unit(benchmark::kMillisecond);

static void BM_xqt_one_segments_call(benchmark::State &state)
{
    void *pm = gui__xqt_create_pixmap(2000, 2000);
    gui__xqt_fill_pixmap(pm, 0xffffff);
    gui__xqt_set_pen_color(pm, 0, 1);
    // The segments are prepared before the timing loop, so only the one gui__xqt_segments call is
    // timed.
    std::vector<gui_xqt_segment_struc> segs(kLines);
    for (int i = 0; i < kLines; i++) {
        // The casts to short are lossless here, because the largest coordinate is 1979 + 15 =
        // 1994.
        const short x = (short)((i * 37) % 1980), y = (short)((i * 53) % 1980);
        segs[i] = {x, y, (short)(x + 15), (short)(y + 10)};
    }
    for (auto _ : state) {
        gui__xqt_segments(pm, segs.data(), kLines, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    gui__xqt_free_pixmap(pm);
}
BENCHMARK(BM_xqt_one_segments_call)->Unit(benchmark::kMillisecond);

/* On a 2,000 x 2,000 window descriptor: 100,000 world segments drawn one
 * gui__x_line call at a time against one gui__x_draw_lines call, and the
 * refresh that puts 31 changed planes back onto the window. */
#include "gui.h"
#include "mat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{

const int kLines = 100000;
const int kSize = 2000;

/* A drawing area of kSize x kSize pixels with its window descriptor; the
 * application is started on first use (off screen unless a platform is
 * chosen). */
int window_descriptor(void **area_p)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gui__xm_init(0, 128);
    void *w = nullptr;
    gui__qt_create_draw_area(nullptr, "da", nullptr, 0, 0, &w, nullptr);
    gui__qt_draw_area_set_size(w, kSize, kSize);
    gui__qt_resize(w, kSize, kSize);
    int gd = -1;
    gui__x_create_window(w, 0, 0, &gd);
    gui__x_update_size(gd);
    const int box[4] = {0, 0, kSize, kSize};
    gui__x_set_limits(gd, box);
    gui__x_set_fg_color(gd, 0);
    *area_p = w;
    return gd;
}

void close_descriptor(int gd, void *area)
{
    gui__x_destroy(gd);
    gui__qt_destroy(area);
    gui__qt_process_events();
}

void BM_window_line_calls(benchmark::State &state)
{
    void *area = nullptr;
    const int gd = window_descriptor(&area);
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++) {
            const int x = (i * 37) % 1980, y = (i * 53) % 1980;
            gui__x_line(gd, x, y, x + 15, y + 10);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    close_descriptor(gd, area);
}
BENCHMARK(BM_window_line_calls)->Unit(benchmark::kMillisecond);

void BM_window_draw_lines(benchmark::State &state)
{
    void *area = nullptr;
    const int gd = window_descriptor(&area);
    std::vector<mat_shape_struc> shapes(kLines);
    for (int i = 0; i < kLines; i++) {
        const int x = (i * 37) % 1980, y = (i * 53) % 1980;
        shapes[i].s.seg.ps = {x, y};
        shapes[i].s.seg.pe = {x + 15, y + 10};
    }
    for (auto _ : state) {
        gui__x_draw_lines(gd, shapes.data(), kLines);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    close_descriptor(gd, area);
}
BENCHMARK(BM_window_draw_lines)->Unit(benchmark::kMillisecond);

/* Every plane gets one new box (not timed), then one refresh recombines the
 * 31 changed planes. */
void BM_refresh_31_changed_planes(benchmark::State &state)
{
    void *area = nullptr;
    const int gd = window_descriptor(&area);
    gui__x_plane_mode(gd);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 1; n <= 31; n++) {
            gui__x_set_plane(gd, 1 << (n - 1));
            gui__x_rect(gd, (n * 61 + round) % 1800, (n * 47) % 1800, 200, 200, 2);
        }
        round = (round + 7) % 100;
        state.ResumeTiming();
        gui__x_refresh();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 31);
    close_descriptor(gd, area);
}
BENCHMARK(BM_refresh_31_changed_planes)->Unit(benchmark::kMillisecond);

} // namespace

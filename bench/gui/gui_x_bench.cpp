/* 100,000 world segments drawn one gui__x_line call at a time against one
 * gui__x_draw_lines call, on the largest pixmap descriptor (1480 x 1224)
 * with world limits of 2,000 x 2,000 units. */
#include "gui.h"
#include "mat.h"

#include <benchmark/benchmark.h>
#include <vector>

static const int kLines = 100000;

// Every later drawing call takes only the returned descriptor; the pixmap handle goes to the
// caller through pm.
static int make_descriptor(void **pm)
{
    int gd = -1;
    gui__x_create_pixmap("bench", 1480, 1224, &gd, pm);
    const int box[4] = {0, 0, 2000, 2000};
    // World limits of 2,000 x 2,000 units are mapped onto the 1480 x 1224 pixmap, so every segment
    // is scaled from world units to pixels.
    gui__x_set_limits(gd, box);
    gui__x_clear(gd, gui__x_color_pixel(999999));
    gui__x_set_fg_color(gd, 0);
    return gd;
}

static void BM_x_line_calls(benchmark::State &state)
{
    void *pm = nullptr;
    const int gd = make_descriptor(&pm);
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++) {
            // The modulus keeps x and y at 1979 or below, so x + 15 and y + 10 stay inside the
            // 2,000-unit limits; for example, i = 100 gives x = 3700 % 1980 = 1720 and y = 5300 %
            // 1980 = 1340.
            const int x = (i * 37) % 1980, y = (i * 53) % 1980;
            gui__x_line(gd, x, y, x + 15, y + 10);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    // The descriptor is destroyed only after the timing loop, so every iteration draws onto the
    // same pixmap.
    gui__x_destroy(gd);
}
BENCHMARK(BM_x_line_calls)->Unit(benchmark::kMillisecond);

static void BM_x_draw_lines(benchmark::State &state)
{
    void *pm = nullptr;
    const int gd = make_descriptor(&pm);
    // The segment array is built once, outside the timing loop, so only the single
    // gui__x_draw_lines call is measured; only the start and end points of each shape are set.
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
    gui__x_destroy(gd);
}
BENCHMARK(BM_x_draw_lines)->Unit(benchmark::kMillisecond);

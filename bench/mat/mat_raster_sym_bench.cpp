/* A 20-shape symbol placed 10,000 times through its run map, beside the same
 * 200,000 shapes added plainly; every scan line read in both. */
#include <benchmark/benchmark.h>

#include <vector>

#include "mat.h"

namespace
{

// 10,000 places of 20 shapes each make 200,000 shapes, on a 100 x 100 grid with a pitch of 2,000.
const int SYM_SHAPES = 20, PLACES = 10000, PITCH = 2000;

/* The symbol: a pad of 19 circles in a row over a rect, about its origin. */
std::vector<mat_raster_shape_struc> symbol_shapes()
{
    std::vector<mat_raster_shape_struc> v;
    mat_raster_shape_struc r = {};
    r.polarity = 1;
    r.kind = 1;
    r.s.shape.type = MAT_SHAPE_RECT;
    r.s.shape.s.rect = {{-900, -300}, 1800, 600};
    v.push_back(r);
    for (int i = 0; i < SYM_SHAPES - 1; i++) {
        mat_raster_shape_struc c = {};
        // Circles 3, 7, 11 and 15 get polarity 0, and the other 15 get polarity 1.
        c.polarity = (char)(i % 4 != 3);
        c.kind = 1;
        c.s.shape.type = MAT_SHAPE_CIRCLE;
        // The circle centres step by 95 from x = -850 to x = 860.
        c.s.shape.s.circle = {{-850 + i * 95, 0}, 150};
        v.push_back(c);
    }
    return v;
}

mat_raster_setup_struc setup()
{
    mat_raster_setup_struc st = {};
    // The limits span the whole 100 x 100 grid. Places sit at PITCH / 2 offsets, so centres run
    // from 1,000 to 199,000.
    st.limits = {0, 0, 100 * PITCH, 100 * PITCH};
    st.resolution = 100;
    st.circle_quantum = 12;
    st.shapes_hint = -1;
    st.positive_runs = 1;
    return st;
}

void read_all(int rsd, benchmark::State &state)
{
    // Summing num_runs keeps the reads from being optimised away.
    long runs = 0;
    for (;;) {
        mat_raster_line_struc *line = nullptr;
        if (mat__raster_next_line(rsd, &line) != E_OK) {
            state.SkipWithError("next_line failed");
            return;
        }
        // A null line ends the scan.
        if (line == nullptr)
            break;
        runs += line->num_runs;
    }
    benchmark::DoNotOptimize(runs);
}

void BM_raster_symbol_instances(benchmark::State &state)
{
    std::vector<mat_raster_shape_struc> shapes = symbol_shapes();
    const mat_raster_setup_struc st = setup();
    for (auto _ : state) {
        int rsd = -1;
        mat__raster_open(&st, &rsd);
        // The symbol is added once per open raster. Each instance then refers to it through kind 0
        // and an (x, y) position.
        mat_raster_sym_shapes_struc sym = {0, SYM_SHAPES, shapes.data(), {-1000, -300, 1000, 300}};
        mat__raster_add_symbol(rsd, &sym);
        for (int k = 0; k < PLACES; k++) {
            mat_raster_shape_struc inst = {};
            inst.polarity = 1;
            inst.kind = 0;
            inst.s.sym = {(k % 100) * PITCH + PITCH / 2, (k / 100) * PITCH + PITCH / 2, 0};
            mat__raster_add_shape(rsd, &inst);
        }
        read_all(rsd, state);
        mat__raster_close(rsd);
    }
}
BENCHMARK(BM_raster_symbol_instances)->Unit(benchmark::kMillisecond);

void BM_raster_same_shapes_plain(benchmark::State &state)
{
    std::vector<mat_raster_shape_struc> shapes = symbol_shapes();
    const mat_raster_setup_struc st = setup();
    for (auto _ : state) {
        int rsd = -1;
        mat__raster_open(&st, &rsd);
        for (int k = 0; k < PLACES; k++) {
            const int x = (k % 100) * PITCH + PITCH / 2, y = (k / 100) * PITCH + PITCH / 2;
            // s is a copy, so the offsets move only the copy and the template shapes stay
            // unchanged.
            for (mat_raster_shape_struc s : shapes) {
                // Moving a rect's lower-left corner, or a circle's centre, by the same x and y
                // puts each shape where the symbol instance would put it.
                if (s.s.shape.type == MAT_SHAPE_RECT) {
                    s.s.shape.s.rect.pll.x += x;
                    s.s.shape.s.rect.pll.y += y;
                } else {
                    s.s.shape.s.circle.pc.x += x;
                    s.s.shape.s.circle.pc.y += y;
                }
                mat__raster_add_shape(rsd, &s);
            }
        }
        read_all(rsd, state);
        mat__raster_close(rsd);
    }
}
BENCHMARK(BM_raster_same_shapes_plain)->Unit(benchmark::kMillisecond);

} // namespace

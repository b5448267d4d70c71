/* Cleaning drawn outlines: 2,500 rectangles drawn as four segments each that
 * overshoot their corners, trimmed back and joined into closed plines, beside
 * the chaining of the same rectangles drawn exactly. Counters: plines made
 * and those closed. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int N_SIDE = 50;          /* 50 x 50 rectangles */
const int PITCH = 2540000;      /* a quarter inch apart */
// With a pitch of 2,540,000, neighbouring rectangles leave gaps of 1,040,000 across and 1,540,000
// up.
const int W = 1500000, H = 1000000;
// The overshoot of 20,000 at each end is passed beside the tolerance CON_TOL of 50,800.
const int OVERSHOOT = 20000;
const int CON_TOL = 50800;

/* The four sides of every rectangle, each stretched by ext at both ends. */
std::vector<mat_cont_struc> sides(int ext)
{
    std::vector<mat_cont_struc> e;
    for (int i = 0; i < N_SIDE; i++)
        for (int j = 0; j < N_SIDE; j++) {
            const int x = i * PITCH, y = j * PITCH;
            // The sides are bottom (left to right), right (upward), top (right to left) and left
            // (downward). With ext 0, each side ends where the next one starts. With ext 20,000,
            // the bottom runs from x - 20000 to x + W + 20000.
            const int pts[4][4] = {{x - ext, y, x + W + ext, y},
                                   {x + W, y - ext, x + W, y + H + ext},
                                   {x + W + ext, y + H, x - ext, y + H},
                                   {x, y + H + ext, x, y - ext}};
            for (const auto &p : pts) {
                mat_cont_struc s = {};
                C_SET_TYPE(&s, MAT_CONT_TYPE_SEG);
                s.e.seg.ps = {p[0], p[1]};
                s.e.seg.pe = {p[2], p[3]};
                e.push_back(s);
            }
        }
    return e;
}

void count(benchmark::State &state, const mat_pline_set_struc &plines)
{
    int closed = 0;
    // The is_closed field of each pline is added into the count.
    for (int i = 0; i < plines.num; i++)
        closed += plines.pline[i].is_closed;
    // The counters are overwritten on every pass, so they show the last one.
    state.counters["plines"] = plines.num;
    state.counters["closed"] = closed;
}

void trim_join_overshooting(benchmark::State &state)
{
    const std::vector<mat_cont_struc> edges = sides(OVERSHOOT);
    int status = E_OK;
    for (auto _ : state) {
        mat_pline_set_struc plines = {};
        status = mat__pline_set_init(&plines);
        // Each of the 10,000 sides goes into its own one-edge pline, with its index k as the id.
        // Adding stops at the first error.
        for (size_t k = 0; k < edges.size() && status == E_OK; k++) {
            mat_pline_struc pl;
            mat__pline_init(&pl);
            status = mat__pline_add_edge(&pl, &edges[k], (int)k);
            if (status == E_OK)
                status = mat__pline_set_add(&plines, &pl);
        }
        if (status == E_OK)
            status = mat__pline_set_trim_join(&plines, 0, CON_TOL, 0, 0);
        count(state, plines);
        mat__pline_set_free(&plines);
        if (status != E_OK)
            break;
    }
    if (status != E_OK)
        state.SkipWithError("trim and join failed");
}
BENCHMARK(trim_join_overshooting)->Unit(benchmark::kMillisecond);

void chain_exact(benchmark::State &state)
{
    std::vector<mat_shape_struc> input;
    // The exact sides, with ext 0, become plain segment shapes once, outside timing.
    for (const mat_cont_struc &e : sides(0)) {
        mat_shape_struc s = {};
        s.type = MAT_SHAPE_SEG;
        s.s.seg = {e.e.seg.ps, e.e.seg.pe};
        input.push_back(s);
    }
    int status = E_OK;
    for (auto _ : state) {
        // The shapes are copied each pass, so every chaining starts from the same input.
        std::vector<mat_shape_struc> shapes = input;
        mat_pline_set_struc plines = {};
        status = mat__pline_from_shapes_ext(shapes.data(), NULL, (int)shapes.size(), 40, 0, 0, 0, &plines, NULL);
        // This call passes 0 where chain_to_contours passes 1.
        if (status == E_OK)
            status = mat__pline_set_close(&plines, 0, 40);
        count(state, plines);
        mat__pline_set_free(&plines);
        if (status != E_OK)
            break;
    }
    if (status != E_OK)
        state.SkipWithError("chaining failed");
}
BENCHMARK(chain_exact)->Unit(benchmark::kMillisecond);

} // namespace

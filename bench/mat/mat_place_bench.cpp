/* Panel placement of about 1,000 copies into a 22 x 24 inch border: a 1 x 0.5
 * inch rectangle, a 64-gon and an L-shape of similar size, in free orientation
 * and at a fixed angle; the limits of the same result and its expansion into
 * transforms alone. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Every size below is a fraction or multiple of this unit.
const int inch = 10160000; /* system units per inch */

std::vector<mat_point_struc> outline(int kind)
{
    switch (kind) {
    case 0: /* 1 x 0.5 inch */
        // Four corners of a 10,160,000 by 5,080,000 rectangle starting at the origin.
        return {{0, 0}, {0, inch / 2}, {inch, inch / 2}, {inch, 0}};
    case 1: { /* 64-gon of 0.8 inch across */
        std::vector<mat_point_struc> p;
        for (int i = 0; i < 64; i++) {
            const double a = 2.0 * M_PI * i / 64;
            // Radius 0.4 inch is 4,064,000, so vertices are rounded to the nearest unit on that
            // circle.
            p.push_back({(int)std::lround(0.4 * inch * std::cos(a)), (int)std::lround(0.4 * inch * std::sin(a))});
        }
        return p;
    }
    default: { /* 0.8 inch box less its upper right quarter */
        // Here s is 8,128,000 and h is 4,064,000. The six vertices trace the square with its upper
        // right h by h corner cut out.
        const int s = 8 * inch / 10, h = s / 2;
        return {{0, 0}, {s, 0}, {s, h}, {h, h}, {h, s}, {0, s}};
    }
    }
}

// Indexed by the outline argument, so it must stay in the order of the cases in outline.
const char *const names[] = {"rectangle", "64-gon", "L-shape"};

// Holds one placement's output. release frees the pack records and their array, then the sr array,
// and clears both pointers so the struct can take the next placement.
struct result {
    mat_place_pack_struc *pack = nullptr;
    mat_place_sr_struc *sr = nullptr;
    int num_pack = 0, num_sr = 0;
    double util = 0.0;
    void release()
    {
        if (pack) {
            mat__place_pack_free(pack, num_pack);
            GEN_FREE(pack);
        }
        if (sr)
            GEN_FREE(sr);
        pack = nullptr;
        sr = nullptr;
    }
};

int place(const std::vector<mat_point_struc> &p, int angle, result &r)
{
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(p.data()), (int)p.size()};
    // The border is a 22 by 24 inch rectangle at the origin, with no further shapes.
    mat_place_border_struc border = {{{0, 0}, 22 * inch, 24 * inch}, nullptr, 0};
    // Only the angle argument varies between runs; every other control value is fixed for all
    // benchmarks.
    mat_place_cont_struc cont = {1, inch / 20, inch / 20, 0, inch / 4, angle, 1, 1};
    return mat__place_panel(&poly, &border, &cont, &r.pack, &r.num_pack, &r.sr, &r.num_sr, &r.util);
}

int instances(const result &r)
{
    int n = 0;
    // The copy count is derived from the sr records together with the pack records they refer to.
    mat__place_sr_count(r.sr, r.num_sr, r.pack, r.num_pack, &n);
    return n;
}

/* Args: outline (0 rectangle, 1 64-gon, 2 L-shape), angle (-1 free, 1 fixed). */
void place_panel(benchmark::State &state)
{
    const std::vector<mat_point_struc> p = outline((int)state.range(0));
    result r;
    for (auto _ : state) {
        // Each iteration times a full placement plus the copy count and the release. The counter
        // keeps the last iteration's count.
        if (place(p, (int)state.range(1), r) != E_OK)
            state.SkipWithError("placement failed");
        state.counters["copies"] = instances(r);
        r.release();
    }
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(place_panel)->ArgsProduct({{0, 1, 2}, {-1, 1}})->Unit(benchmark::kMicrosecond);

void place_limits(benchmark::State &state)
{
    const std::vector<mat_point_struc> p = outline((int)state.range(0));
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(p.data()), (int)p.size()};
    result r;
    // The placement is made once, outside the timed loop. An empty result skips the benchmark,
    // since there would be nothing to measure.
    if (place(p, (int)state.range(1), r) != E_OK || r.num_sr == 0) {
        state.SkipWithError("placement failed");
        return;
    }
    mat_limits_struc lim;
    for (auto _ : state)
        benchmark::DoNotOptimize(mat__place_limits(&poly, r.sr, r.num_sr, r.pack, r.num_pack, &lim));
    state.counters["copies"] = instances(r);
    state.SetLabel(names[state.range(0)]);
    r.release();
}
BENCHMARK(place_limits)->ArgsProduct({{0, 1, 2}, {-1, 1}})->Unit(benchmark::kMicrosecond);

void place_expand(benchmark::State &state)
{
    const std::vector<mat_point_struc> p = outline((int)state.range(0));
    result r;
    if (place(p, (int)state.range(1), r) != E_OK || r.num_sr == 0) {
        state.SkipWithError("placement failed");
        return;
    }
    const mat_point_struc origin = {0, 0};
    for (auto _ : state)
        for (int i = 0; i < r.num_sr; i++) {
            mat_trans_struc *tr = nullptr;
            int ntr = 0;
            // Every sr record is expanded into its own transform array, which is freed right away.
            // Only the expansion and the freeing are timed.
            mat__place_sr_trans(1, &r.sr[i], r.pack, r.num_pack, &origin, 0, &tr, &ntr);
            if (tr)
                GEN_FREE(tr);
        }
    state.counters["copies"] = instances(r);
    state.SetLabel(names[state.range(0)]);
    r.release();
}
BENCHMARK(place_expand)->ArgsProduct({{0, 1, 2}, {-1, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

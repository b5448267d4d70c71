/* Registration of 10,000 drill-like points turned a quarter turn and shifted
 * onto the originals, beside a plain x, y sort of the same points (which a
 * registration call also makes of its reference set). */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

/* n points on a jittered 0.05 inch grid over a 20 x 20 inch board. */
std::vector<mat_point_struc> board_points(int n)
{
    std::vector<mat_point_struc> p;
    uint32_t seed = 12345;
    for (int i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        int gx = (int)((seed >> 8) % 400), gy = (int)((seed >> 4) % 400);
        p.push_back({gx * 508000 + (int)(seed % 9000), gy * 508000 + (int)((seed >> 12) % 9000)});
    }
    return p;
}

void BM_reg_register_turned(benchmark::State &state)
{
    const std::vector<mat_point_struc> ref0 = board_points(10000);
    mat_trans_struc t = {};
    t.angle = 1;
    t.offset = {1000000, -500000};
    std::vector<mat_point_struc> reg = ref0;
    for (mat_point_struc &p : reg) {
        int x = p.x, y = p.y;
        mat__trans_xy(&x, &y, &t);
        p = {x, y};
    }
    for (auto _ : state) {
        std::vector<mat_point_struc> ref = ref0;
        int ind = 0;
        mat__reg_time_start(&ind);
        mat_reg_pt_set s1 = {ref.data(), (int)ref.size(), -1}, s2 = {reg.data(), (int)reg.size(), -1};
        mat_trans_struc found = {};
        char match = 0;
        mat__reg_register(&s1, &ind, &s2, 30, 15240, &found, &match);
        if (!match)
            state.SkipWithError("no match");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_reg_register_turned)->Unit(benchmark::kMillisecond);

void BM_reg_plain_sort(benchmark::State &state)
{
    const std::vector<mat_point_struc> ref0 = board_points(10000);
    for (auto _ : state) {
        std::vector<mat_point_struc> ref = ref0;
        std::sort(ref.begin(), ref.end(), [](const mat_point_struc &a, const mat_point_struc &b) {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        benchmark::DoNotOptimize(ref.data());
    }
}
BENCHMARK(BM_reg_plain_sort)->Unit(benchmark::kMillisecond);

} // namespace

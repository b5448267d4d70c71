/* The families of 20,000 pads: a 5-pad sample in 4 quarter-turn groups and
 * its copies spread over a panel with stray pads, beside a plain sort of the
 * same number of primitive records by group, x and y. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<mat_shape_struc> sample()
{
    std::vector<mat_shape_struc> s(5);
    s[0].type = MAT_SHAPE_CIRCLE;
    s[0].s.circle = {{0, 0}, 200000};
    s[1].type = MAT_SHAPE_SQUARE;
    s[1].s.square = {{1000000, 300000}, 150000};
    s[2].type = MAT_SHAPE_LINE;
    s[2].s.line = {{{400000, 1200000}, {1400000, 1500000}}, MAT_W_MAKE(50000, MAT_CAP_ROUND)};
    s[3].type = MAT_SHAPE_ARC;
    s[3].s.arc.curve = {{2000000, 500000}, {2500000, 0}, {2000000, 0}, MAT_CURVE_CW};
    s[3].s.arc.w = MAT_W_MAKE(40000, MAT_CAP_ROUND);
    s[4].type = MAT_SHAPE_CIRCLE;
    s[4].s.circle = {{300000, -800000}, 100000};
    return s;
}

/* The samples (groups 0-3), then copies at every quarter turn on a 5 mm grid
 * and one stray round per copy, 20,000 pads in all. */
std::vector<mat_sort_shape_struc> panel_pads()
{
    std::vector<mat_sort_shape_struc> pads;
    int id = 0;
    // Ids are handed out in the order pads are added, starting at 0.
    auto add = [&](mat_shape_struc s, int group) {
        mat_sort_shape_struc in = {};
        in.id = id++;
        in.group = group;
        in.shape = s;
        pads.push_back(in);
    };
    // Group k holds the sample turned by angle k with no offset, so groups 0 to 3 hold the 20
    // sample pads.
    for (int k = 0; k < 4; k++) {
        mat_trans_struc t = {};
        t.angle = k;
        for (mat_shape_struc s : sample()) {
            mat__trans_shape(&s, &t);
            add(s, k);
        }
    }
    // Each copy adds 6 pads: the 5 sample pads plus one stray. Starting from 20, the loop runs for
    // c = 0 to 3329, which is 3,330 copies and exactly 20,000 pads.
    for (int c = 0; pads.size() + 6 <= 20000; c++) {
        mat_trans_struc t = {};
        t.angle = c % 4;
        // There are 60 copies per row, 5,080,000 apart, and the angle cycles every 4 copies. Copy
        // 61 lands at (5080000, 5080000) with angle 1.
        t.offset = {(c % 60) * 5080000, (c / 60) * 5080000};
        for (mat_shape_struc s : sample()) {
            mat__trans_shape(&s, &t);
            add(s, MAT_SORT_NO_GROUP);
        }
        mat_shape_struc stray = {};
        stray.type = MAT_SHAPE_CIRCLE;
        // The stray round sits 3,000,000 right of and above its copy's offset, outside any group.
        stray.s.circle = {{t.offset.x + 3000000, t.offset.y + 3000000}, 200000};
        add(stray, MAT_SORT_NO_GROUP);
    }
    return pads;
}

void BM_sort_families_20000(benchmark::State &state)
{
    const std::vector<mat_sort_shape_struc> pads = panel_pads();
    for (auto _ : state) {
        int sortd = 0;
        mat__sort_open(&sortd);
        for (const mat_sort_shape_struc &p : pads)
            mat__sort_add(sortd, 1, &p);
        mat_sort_family_struc *fam = NULL;
        int n = 0;
        mat__sort_families(sortd, 5085, 10170, 1, &fam, &n, 0);
        // The pass counts as failed unless exactly 4 families come back and the first has groups.
        if (n != 4 || fam[0].num_groups == 0)
            state.SkipWithError("families not found");
        // The families are freed before the sort is closed.
        mat__sort_free_families(&fam, &n);
        mat__sort_close(sortd);
    }
    // Items processed is the pad count times the number of passes.
    state.SetItemsProcessed(state.iterations() * (int64_t)pads.size());
}
BENCHMARK(BM_sort_families_20000)->Unit(benchmark::kMillisecond);

void BM_sort_plain_records_20000(benchmark::State &state)
{
    const std::vector<mat_sort_shape_struc> pads = panel_pads();
    std::vector<mat_sort_prim_struc> prims;
    for (const mat_sort_shape_struc &p : pads) {
        mat_point_struc c = {};
        // Each pad's centre is computed once, outside timing, as the x and y of its record.
        mat__trans_shape_center(&p.shape, &c);
        mat_sort_prim_struc r = {};
        r.x = c.x;
        r.y = c.y;
        r.id = p.id;
        r.group = p.group;
        prims.push_back(r);
    }
    for (auto _ : state) {
        std::vector<mat_sort_prim_struc> v = prims;
        // Records are ordered by group first, then by x, then by y.
        std::sort(v.begin(), v.end(), [](const mat_sort_prim_struc &a, const mat_sort_prim_struc &b) {
            if (a.group != b.group)
                return a.group < b.group;
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        });
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)prims.size());
}
BENCHMARK(BM_sort_plain_records_20000)->Unit(benchmark::kMillisecond);

} // namespace

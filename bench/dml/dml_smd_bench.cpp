/* SMD pads: the rows of a 40 x 40 grid of pads beside a plain sort of their
 * centres (the row search sorts them twice and walks the sorted arrays). */
#include "dml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

std::vector<dml_smd_rect_struc> bench_grid(int n)
{
    std::vector<dml_smd_rect_struc> rects;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            rects.push_back({i * 127000 - 10000, j * 127000 - 10000, 20000, 20000});
    /* an input order unlike either sort */
    std::reverse(rects.begin(), rects.end());
    return rects;
}

void BM_smd_pad_rows_grid(benchmark::State &state)
{
    std::vector<dml_smd_rect_struc> rects = bench_grid(40);
    for (auto _ : state) {
        dml_smd_row_struc *rows = nullptr;
        int num = 0;
        dml__smd_pad_rows(rects.data(), (int)rects.size(), MAXINT, &rows, &num, 0);
        benchmark::DoNotOptimize(num);
        if (rows)
            GEN_FREE(rows);
    }
}
BENCHMARK(BM_smd_pad_rows_grid);

void BM_smd_sort_centres(benchmark::State &state)
{
    std::vector<dml_smd_rect_struc> rects = bench_grid(40);
    for (auto _ : state) {
        std::vector<std::pair<int, int>> centres;
        centres.reserve(rects.size());
        for (const dml_smd_rect_struc &r : rects)
            centres.push_back({r.x + r.w / 2, r.y + r.h / 2});
        std::sort(centres.begin(), centres.end());
        benchmark::DoNotOptimize(centres.data());
    }
}
BENCHMARK(BM_smd_sort_centres);

} // namespace

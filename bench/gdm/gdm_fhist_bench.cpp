/* The features histogram's tree: 10,000 pad entries of 100 round symbols
 * (100 angles each, so every symbol gathers its pads under one row) beside
 * 10,000 line entries of distinct symbols (one plain row each), built into
 * the page layer's item records and freed again. */
#include "gdm.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

const int BENCH_ENTRIES = 10000;
const int BENCH_SYMS = 100;

std::vector<f_hist> pads(void)
{
    std::vector<f_hist> v((size_t)BENCH_ENTRIES);
    for (int i = 0; i < BENCH_ENTRIES; i++) {
        f_hist &h = v[(size_t)i];
        h.type = DML_F_TYPE_PAD;
        h.count = 1 + i % 7;
        h.sym_type = DML_F_SYM_ROUND;
        h.sym = (1 + i / (BENCH_ENTRIES / BENCH_SYMS)) * DML_UNITS_PER_MIL;
        h.angle = (i % (BENCH_ENTRIES / BENCH_SYMS)) * 3.6;
    }
    return v;
}

std::vector<f_hist> lines(void)
{
    std::vector<f_hist> v((size_t)BENCH_ENTRIES);
    for (int i = 0; i < BENCH_ENTRIES; i++) {
        f_hist &h = v[(size_t)i];
        h.type = DML_F_TYPE_LINE;
        h.count = 1 + i % 7;
        h.sym_type = DML_F_SYM_ROUND;
        h.sym = (1 + i) * 100;
    }
    return v;
}

void run(benchmark::State &state, const std::vector<f_hist> &entries)
{
    std::vector<int> line_nums(entries.size());
    for (auto _ : state) {
        gui_qt_lview_list_struc items{};
        if (gdm__fhist_items(entries.data(), (int)entries.size(), 0, line_nums.data(), &items) != E_OK) {
            state.SkipWithError("the tree was not built");
            break;
        }
        benchmark::DoNotOptimize(items.items);
        gdm__fhist_items_free(&items);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)entries.size());
}

void BM_fhist_tree_pads_of_100_symbols(benchmark::State &state)
{
    run(state, pads());
}

void BM_fhist_tree_plain_rows(benchmark::State &state)
{
    run(state, lines());
}

} // namespace

BENCHMARK(BM_fhist_tree_pads_of_100_symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fhist_tree_plain_rows)->Unit(benchmark::kMillisecond);

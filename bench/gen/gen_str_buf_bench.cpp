/* Writing integers: the number cache against snprintf, and text-table lookups. */
#include "gen.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

static void int_to_text(benchmark::State &state)
{
    // Sixteen bytes hold the longest value, "-5000000" (eight characters), plus its terminator.
    char buf[16];
    int len = 0;
    for (auto _ : state) {
        // Each iteration converts the 10,000,000 values from -5,000,000 through 4,999,999. This
        // matches the items count reported after the loop.
        for (int v = -5000000; v < 5000000; v++) {
            gen__str_int_to_text(v, buf, &len);
            benchmark::DoNotOptimize(buf[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000000LL);
}
BENCHMARK(int_to_text)->Unit(benchmark::kMillisecond);

static void int_snprintf(benchmark::State &state)
{
    char buf[16];
    for (auto _ : state) {
        for (int v = -5000000; v < 5000000; v++) {
            // snprintf runs over the same range so the two results line up item for item.
            int n = std::snprintf(buf, sizeof(buf), "%d", v);
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000000LL);
}
BENCHMARK(int_snprintf)->Unit(benchmark::kMillisecond);

static void text_table_find(benchmark::State &state)
{
    int td = 0;
    gen__sort_ttable_create(&td, "bench", 5000, 0);
    // The names are kept so that the exact strings added to the table are the ones looked up
    // below.
    std::vector<std::string> names;
    for (int i = 0; i < 20000; i++) {
        names.push_back("Name_" + std::to_string(i));
        gen__sort_ttable_add(td, names.back().c_str(), i);
    }
    int value = 0, found = 0;
    // Each iteration looks up all 20,000 names, and every one of them is in the table.
    for (auto _ : state)
        for (auto &n : names) {
            gen__sort_ttable_find(td, n.c_str(), &value, &found);
            benchmark::DoNotOptimize(value);
        }
    state.SetItemsProcessed(state.iterations() * (long long)names.size());
    // The table is freed after timing ends.
    gen__sort_ttable_free(td);
}
BENCHMARK(text_table_find)->Unit(benchmark::kMillisecond);

/* The component histogram report of 20,000 components with 5,000 distinct
 * parts (each part written in two cases, so that names that differ only in
 * case meet): the parts histogram counted with edt__eda_hist_add (columns
 * searched in order, hashes compared before names), sorted and printed with
 * the rest of the report by edt__eda_hist_text, beside a hash-map count of
 * the same lower-cased names in the same run. */
#include "edt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

const int BENCH_COMPS = 20000;
const int BENCH_PARTS = 5000;

std::vector<std::string> bench_names()
{
    std::vector<std::string> names;
    names.reserve(BENCH_COMPS);
    for (int i = 0; i < BENCH_COMPS; i++) {
        char buf[32];
        const int part = (i * 7919) % BENCH_PARTS;
        std::snprintf(buf, sizeof(buf), (i / BENCH_PARTS) % 2 ? "res_%05d" : "RES_%05d", part);
        names.push_back(buf);
    }
    return names;
}

void BM_edt_eda_hist_report(benchmark::State &state)
{
    const std::vector<std::string> names = bench_names();
    size_t text_len = 0;
    int columns = 0;
    for (auto _ : state) {
        edt_eda_hist_struc hists[9] = {};
        for (const std::string &n : names) {
            edt__eda_hist_add(&hists[1], n.c_str());
            edt__eda_hist_add(&hists[0], "<none>");
        }
        for (edt_eda_hist_struc &h : hists)
            edt__eda_hist_sort(&h);
        std::string text;
        edt__eda_hist_text(hists, BENCH_COMPS, 0, &text);
        text_len = text.size();
        columns = hists[1].num_cols;
        for (edt_eda_hist_struc &h : hists)
            edt__eda_hist_free(&h);
        benchmark::DoNotOptimize(text_len);
    }
    state.counters["columns"] = columns;
    state.counters["text_bytes"] = (double)text_len;
}
BENCHMARK(BM_edt_eda_hist_report)->Unit(benchmark::kMillisecond);

void BM_edt_eda_hist_hash_map(benchmark::State &state)
{
    const std::vector<std::string> names = bench_names();
    size_t columns = 0;
    for (auto _ : state) {
        std::unordered_map<std::string, int> count;
        for (const std::string &n : names) {
            std::string key = n;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            count[key]++;
        }
        std::vector<std::pair<std::string, int>> rows(count.begin(), count.end());
        std::sort(rows.begin(), rows.end());
        columns = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["columns"] = (double)columns;
}
BENCHMARK(BM_edt_eda_hist_hash_map)->Unit(benchmark::kMillisecond);

} // namespace

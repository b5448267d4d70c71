/* Error catalogue: loading the installation's catalogue, as start-up does
 * once (and the editor again), and looking up a status text. */
#include "gen.h"

#include <benchmark/benchmark.h>

#include <string>

static const std::string errs_dir = std::string(JOX_BENCH_SOURCE_DIR) + "/installation/all/errs";

static void load_installation_catalogue(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(gen__err_load(errs_dir.c_str(), "*errs"));
        state.PauseTiming();
        gen__err_free();
        state.ResumeTiming();
    }
}
BENCHMARK(load_installation_catalogue)->Unit(benchmark::kMicrosecond);

static void status_text(benchmark::State &state)
{
    gen__err_load(errs_dir.c_str(), "*errs");
    char buf[LEN_DESC + 1];
    for (auto _ : state) {
        gen__err_status_text(112007, buf);
        benchmark::DoNotOptimize(buf);
    }
    gen__err_free();
}
BENCHMARK(status_text);

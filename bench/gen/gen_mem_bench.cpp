/* Memory layer against the plain heap: one malloc and one free per iteration. */
#include "gen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void bm_gen_mem_pair(benchmark::State &state)
{
    for (auto _ : state) {
        void *p = GEN_MALLOC(state.range(0));
        benchmark::DoNotOptimize(p);
        GEN_FREE(p);
    }
}
BENCHMARK(bm_gen_mem_pair)->Arg(16)->Arg(256)->Iterations(1000000);

static void bm_plain_pair(benchmark::State &state)
{
    for (auto _ : state) {
        void *p = std::malloc((std::size_t)state.range(0));
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(bm_plain_pair)->Arg(16)->Arg(256)->Iterations(1000000);

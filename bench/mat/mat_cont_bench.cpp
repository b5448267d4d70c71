/* Island/hole form: one island with 10,000 holes, in place and from scratch. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

/* holes_first puts the island last, so the general path sorts and searches. */
static mat_cont_struc *island_with_holes(int n, bool holes_first)
{
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    mat_poly_struc *isl = square(0, 0, 100000000, true);
    if (!holes_first)
        mat__cont_add_poly(isl, &cont);
    for (int i = 0; i < n; i++) {
        mat_poly_struc *h = square(100000 + (i % 100) * 900000, 100000 + (i / 100) * 900000, 500000, false);
        mat__cont_add_poly(h, &cont);
        mat__poly_free(h);
    }
    if (holes_first)
        mat__cont_add_poly(isl, &cont);
    mat__poly_free(isl);
    return cont;
}

static void to_inh_10k_holes(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        mat_cont_struc *cont = island_with_holes(10000, state.range(0) != 0);
        state.ResumeTiming();
        mat__cont_to_inh(&cont);
        state.PauseTiming();
        mat__cont_free(cont);
        state.ResumeTiming();
    }
}
BENCHMARK(to_inh_10k_holes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/* Bucket index: queries over 100,000 items, the geometry hot path. */
#include "gen.h"

#include <benchmark/benchmark.h>

#include <random>

static void query_100k(benchmark::State &state)
{
    int id;
    gen__2d_create(NULL, 0, NULL, &id);
    // The handle comes back through id; every later call in this benchmark goes through it until
    // gen__2d_free.
    gen__2d_set_alloc(id, 100000);
    // The fixed seed gives every run the same 100,000 items and the same sequence of query
    // corners.
    std::mt19937 rng(3);
    // Each item box is at most 30 units on a side; for example, x = 100 with an extent of 12 gives
    // the span 100 to 112.
    std::uniform_int_distribution<int> pos(-30000, 30000), ext(0, 30);
    for (int i = 0; i < 100000; i++) {
        int x = pos(rng), y = pos(rng);
        gen__2d_add(id, x, y, x + ext(rng), y + ext(rng), i);
    }
    gen_ind_list_struc list;
    gen__sort_ind_list_init(&list, 100, 100);
    long hits = 0;
    for (auto _ : state) {
        int x = pos(rng), y = pos(rng);
        // The query box side is state.range(0). Arg(0) makes a point query at (x, y), while 50 and
        // 500 widen the box in both directions.
        gen__2d_query(id, x, y, x + (int)state.range(0), y + (int)state.range(0), 0, &list);
        // Hit counts are summed and passed to DoNotOptimize, so the query results are used and the
        // call cannot be dropped.
        hits += list.num;
    }
    benchmark::DoNotOptimize(hits);
    gen__sort_ind_list_free(&list);
    gen__2d_free(id);
}
BENCHMARK(query_100k)->Arg(0)->Arg(50)->Arg(500);

static void add_and_merge_100k(benchmark::State &state)
{
    for (auto _ : state) {
        int id;
        gen__2d_create(NULL, 0, NULL, &id);
        gen__2d_set_mode(id, 1);
        for (int i = 0; i < 100000; i++)
            gen__2d_add(id, i % 300, i / 300, i % 300 + 2, i / 300 + 2, i);
        // Create, add, sort and free all sit inside the timed loop, so each iteration times a full
        // build.
        gen__2d_sort(id, 1);
        gen__2d_free(id);
    }
}
BENCHMARK(add_and_merge_100k)->Unit(benchmark::kMillisecond);

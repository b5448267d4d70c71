/* Standard symbols on a layer's first draw: every family that has a symbol
 * entity is built by its name in a fresh job (symbols per second), and a
 * name already built is looked up again. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

namespace {

// Each name is looked up in turn, and the item count below follows the array's length, so a name
// added here needs no other change; there are 31 names.
const char *const family_names[] = {
    "rect20x30",          "rect20x30xr5x13",     "rect20x30xc4x24",          "oval20x10",
    "di20x30",            "oct20x30x5",          "donut_r40x20",             "donut_s40x20",
    "donut_sr40x20",      "donut_s40x20xr5x2",   "donut_rc40x30x5",          "donut_rc40x30x5xr4x134",
    "donut_o40x30x5",     "hex_l40x30x10",       "hex_s30x40x10",            "bfr10",
    "bfs10",              "tri20x30",            "oval_h30x20",              "thr60x40x45x4x10",
    "s_ths60x40x45x4x10", "s_tho60x40x45x4x10",  "sr_ths60x40x30x3x10",      "rc_ths60x40x45x4x10x5",
    "s_ths60x40x45x4x10xr5x14", "rc_ths60x40x45x4x10x5xr6", "o_ths60x40x45x4x10x5", "el60x20",
    "moire10x5x3x2x80x45", "hole10xvx2x1",       "null-input7",
};
const int num_family_names = (int)(sizeof(family_names) / sizeof(family_names[0]));

// Builds an empty job in viewer mode, with an attribute entity linked through "job_atrid", and
// returns the job's id. The caller deletes the job.
int bench_job()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    return job;
}

void bench_build_every_family(benchmark::State &state)
{
    int built = 0;
    for (auto _ : state) {
        // Making the job is untimed, so each iteration times only the builds, in a job where no
        // name has been built yet.
        state.PauseTiming();
        int job = bench_job();
        state.ResumeTiming();
        for (int i = 0; i < num_family_names; i++) {
            int kind = -1, sym = -1;
            // A name counts as built only when the lookup returns E_OK. A name that fails still
            // costs time but lowers the "built" counter.
            if (dml__fsym_get_by_name(job, family_names[i], 0, 1, &kind, &sym) == E_OK)
                built++;
        }
        state.PauseTiming();
        dml__data_delete_no_record(job);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(built);
    state.SetItemsProcessed(state.iterations() * num_family_names);
    // Built names per job: if all 31 succeed in every iteration, the counter reads 31.
    state.counters["built"] = benchmark::Counter((double)built / (double)state.iterations());
}
BENCHMARK(bench_build_every_family)->Unit(benchmark::kMillisecond);

void bench_lookup_built_symbol(benchmark::State &state)
{
    int job = bench_job();
    int kind = -1, sym = -1;
    // This untimed first call builds the symbol, so each timed call below only looks up a name
    // that already exists.
    dml__fsym_get_by_name(job, "thr60x40x45x4x10", 0, 1, &kind, &sym);
    for (auto _ : state) {
        dml__fsym_get_by_name(job, "thr60x40x45x4x10", 0, 1, &kind, &sym);
        benchmark::DoNotOptimize(sym);
    }
    dml__data_delete_no_record(job);
}
BENCHMARK(bench_lookup_built_symbol);

} // namespace

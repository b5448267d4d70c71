/* Entity store: opening a big job (20 steps of 60 layers each), finding
 * layers by name and reading five properties in one call. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>

// Builds one job holding an attribute entity linked through "job_atrid", then `steps` steps of
// `layers` layers each, and returns the job id. The caller owns the job and removes it with
// dml__data_delete_no_record, which is the only cleanup each benchmark does.
static int dml_bench_job(int steps, int layers)
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    // With 20 steps of 60 layers this creates 20 steps and 1,200 layers. The last names made are
    // "step19" and "layer59", the pair the find benchmark looks up.
    for (int s = 0; s < steps; s++) {
        // One buffer serves both step and layer names; snprintf cuts a name at LEN_NAME characters
        // and always ends it with a zero.
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "step%d", s);
        int stp = NULL_DID;
        dml__data_create(DML_ENT_TYPE_STP, name, job, 0, &stp);
        for (int l = 0; l < layers; l++) {
            std::snprintf(name, sizeof(name), "layer%d", l);
            int lyr = NULL_DID;
            dml__data_create(DML_ENT_TYPE_LYR, name, stp, 0, &lyr);
        }
    }
    return job;
}

static void BM_dml_data_create_job(benchmark::State &state)
{
    for (auto _ : state) {
        int job = dml_bench_job(20, 60);
        // Deletion is paused so that only the building is timed, and every iteration starts again
        // from an empty store.
        state.PauseTiming();
        dml__data_delete_no_record(job);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_dml_data_create_job)->Unit(benchmark::kMillisecond);

static void BM_dml_data_find(benchmark::State &state)
{
    int job = dml_bench_job(20, 60);
    int32_t exists = 0;
    int stp = NULL_DID, lyr = NULL_DID;
    // The step is found once, outside the loop, so that only the layer lookup is timed. That
    // lookup searches for the last layer created in the last step.
    dml__data_find(DML_ENT_TYPE_STP, "step19", job, 0, &exists, &stp);
    for (auto _ : state) {
        dml__data_find(DML_ENT_TYPE_LYR, "layer59", stp, 0, &exists, &lyr);
        benchmark::DoNotOptimize(lyr);
    }
    dml__data_delete_no_record(job);
}
BENCHMARK(BM_dml_data_find);

static void BM_dml_data_get_five(benchmark::State &state)
{
    int job = dml_bench_job(20, 60);
    int32_t exists = 0;
    int stp = NULL_DID, lyr = NULL_DID;
    dml__data_find(DML_ENT_TYPE_STP, "step10", job, 0, &exists, &stp);
    dml__data_find(DML_ENT_TYPE_LYR, "layer30", stp, 0, &exists, &lyr);
    // These are the output slots for the five properties. "name" takes the character array itself,
    // and the other four take pointers to int32_t.
    int32_t type = 0, parent = 0, jobid = 0, read = 0;
    char name[LEN_NAME + 1];
    dml_data_arg args[] = {DML_ARG("type", &type), DML_ARG("parent", &parent), DML_ARG("jobid", &jobid),
                           DML_ARG("name", name), DML_ARG("is_read", &read)};
    for (auto _ : state) {
        dml__data_get(lyr, args, 5);
        // Touching one output after each call keeps the read from being optimized away.
        benchmark::DoNotOptimize(jobid);
    }
    dml__data_delete_no_record(job);
}
BENCHMARK(BM_dml_data_get_five);

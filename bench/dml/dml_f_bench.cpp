/* Feature arrays: a million pads appended as a reader does, a walk over
 * every live feature, and 100,000 selections with the application's
 * "select_cb" routine. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Holds the ids of the job and of the layer "top".
struct bench_layer {
    int job = NULL_DID;
    int lyr = NULL_DID;
};

bench_layer bench_make_layer()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_layer b;
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "fbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    return b;
}

// Adds n pads, 1,000 to a row and 25400 apart, each with sym 2540. The index returned by each add
// is not used.
void bench_fill(int lyr, int n)
{
    for (int i = 0; i < n; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 2540;
        f.f.pad = {(i % 1000) * 25400, (i / 1000) * 25400};
        int ind = -1;
        dml__f_add_raw(lyr, &f, &ind);
    }
}

// The selection callback only consumes the id and reports E_OK.
int bench_select_cb(int id)
{
    benchmark::DoNotOptimize(id);
    return E_OK;
}

} // namespace

static void BM_dml_f_add_raw_million_pads(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench_layer b = bench_make_layer();
        state.ResumeTiming();
        bench_fill(b.lyr, 1000000);
        state.PauseTiming();
        dml__data_delete_no_record(b.job);
        state.ResumeTiming();
    }
}
// The run count is fixed at three because each iteration builds a million pads.
BENCHMARK(BM_dml_f_add_raw_million_pads)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_dml_f_walk_mode0(benchmark::State &state)
{
    bench_layer b = bench_make_layer();
    bench_fill(b.lyr, 1000000);
    // Deletes features 0, 7, 14, …, which is 142,858 features, leaving 857,142 for the walk to
    // visit.
    for (int i = 0; i < 1000000; i += 7)
        dml__f_delete(b.lyr, i, 1, 2, nullptr);
    for (auto _ : state) {
        int cnum = 0, ind = -1;
        long long sum = 0;
        // cnum and ind carry the walk's position from call to call; the loop ends when
        // dml__f_next_ind returns zero.
        while (dml__f_next_ind(b.lyr, 0, &cnum, nullptr, &ind))
            sum += ind;
        benchmark::DoNotOptimize(sum);
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_f_walk_mode0)->Unit(benchmark::kMillisecond);

static void BM_dml_f_select_100k(benchmark::State &state)
{
    bench_layer b = bench_make_layer();
    bench_fill(b.lyr, 100000);
    // The callback is registered before selecting and cleared again before the job is deleted.
    dml__f_set_select_cb((void *)bench_select_cb);
    for (auto _ : state) {
        for (int i = 0; i < 100000; i++)
            dml__f_select(b.lyr, i, 1);
        state.PauseTiming();
        // Unselecting is paused, so every iteration selects 100,000 unselected features.
        dml__f_unselect_all(b.lyr);
        state.ResumeTiming();
    }
    dml__f_set_select_cb(nullptr);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_f_select_100k)->Unit(benchmark::kMillisecond);

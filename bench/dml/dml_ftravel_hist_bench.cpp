/* The feature histogram of a layer of a million pads of 500 sizes, beside a
 * plain traversal of the same layer that only counts what it is handed. */
#include "csn.h"
#include "dml.h"
#include "dml_ftravel_hist.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int BENCH_N = 1000000;
// Each pad's symbol takes one of 500 sizes, so every size is shared by 2,000 of the million pads.
const int BENCH_KEYS = 500;

struct bench_layer {
    int job = NULL_DID;
    int lyr = NULL_DID;
};

// Builds a job, a step and a layer "top", marked read, with a million round pads on a 1000 x 1000
// grid 25,400 units apart. The caller deletes the job.
bench_layer bench_make()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_layer b;
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "histbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        // For example, i = 0 gives 2,540, i = 499 gives 1,270,000, and i = 500 gives 2,540 again.
        f.sym = 2540 * (1 + i % BENCH_KEYS);
        f.f.pad = {(i % 1000) * 25400, (i / 1000) * 25400};
        dml__f_add_raw(b.lyr, &f, nullptr);
    }
    return b;
}

int bench_count_cb(const dml_f_struc *f, const mat_trans_struc *, int, void *user_data)
{
    (*(int *)user_data) += f->sym > 0;
    return E_OK;
}

} // namespace

static void BM_dml_ftravel_fhist_million(benchmark::State &state)
{
    bench_layer b = bench_make();
    for (auto _ : state) {
        dml_ftravel_fhist_struc *h = nullptr;
        int num = 0;
        // The histogram array is allocated by the call and freed in each iteration, so memory does
        // not grow across runs.
        dml__ftravel_fhist(b.lyr, nullptr, nullptr, 0, nullptr, 0, 0, &h, &num, 0, nullptr, 0, 0, 0);
        benchmark::DoNotOptimize(num);
        if (h)
            GEN_FREE(h);
    }
    dml__data_delete_no_record(b.job);
}
// Three fixed iterations, because each run walks a million features.
BENCHMARK(BM_dml_ftravel_fhist_million)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_dml_ftravel_lyr_walk_million(benchmark::State &state)
{
    bench_layer b = bench_make();
    for (auto _ : state) {
        int count = 0;
        dml_ftravel_struc ft;
        std::memset(&ft, 0, sizeof(ft));
        ft.cb = bench_count_cb;
        ft.user_data = &count;
        dml__ftravel_lyr(b.lyr, &ft, nullptr);
        benchmark::DoNotOptimize(count);
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_ftravel_lyr_walk_million)->Unit(benchmark::kMillisecond)->Iterations(3);

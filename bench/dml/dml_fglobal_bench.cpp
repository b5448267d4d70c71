/* Layer-wide operations: copying a layer of a million pads into an empty
 * layer of the same step, beside the plain walk that appends each live
 * feature (dml__f_next, dml__f_add) with no bookkeeping. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct bench_layers {
    int job = NULL_DID;
    int src = NULL_DID, dst = NULL_DID;
};

// Builds a job with its attribute entity set as job_atrid and one step holding layers src and dst.
// Only src is filled, with n pads of sym 2540 on a grid 1000 wide, so i = 1000 starts the second
// row.
bench_layers bench_make(int n)
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_layers b;
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "gbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "src", stp, 0, &b.src);
    dml__data_create(DML_ENT_TYPE_LYR, "dst", stp, 0, &b.dst);
    for (int i = 0; i < n; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 2540;
        f.f.pad = {(i % 1000) * 25400, (i / 1000) * 25400};
        int ind = -1;
        dml__f_add_raw(b.src, &f, &ind);
    }
    return b;
}

} // namespace

static void BM_dml_fglobal_copy_million(benchmark::State &state)
{
    bench_layers b = bench_make(1000000);
    for (auto _ : state) {
        int count = 0;
        // Copies every feature from src to dst. Only count is given an output slot; the other
        // pointers are null.
        dml_fglobal_copy_struc c = {b.src, b.dst, DML_F_FIND_ALL, nullptr, nullptr, &count, nullptr};
        dml__fglobal_copy(&c);
        benchmark::DoNotOptimize(count);
        // dst is cleared untimed, so every iteration copies into an empty layer.
        state.PauseTiming();
        dml__f_lyr_clear(b.dst);
        state.ResumeTiming();
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_fglobal_copy_million)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_dml_f_next_add_million(benchmark::State &state)
{
    bench_layers b = bench_make(1000000);
    for (auto _ : state) {
        int cnum = 0, ind = -1;
        dml_f_struc f;
        // Walks src from cnum 0 and adds each fetched feature to dst. The fetched contents are
        // freed only after the add.
        while (dml__f_next(b.src, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            F_IND(&f) = -1;
            dml__f_add(b.dst, &f, &ind, nullptr);
            dml__f_arr_free(&f, 1);
        }
        benchmark::DoNotOptimize(ind);
        state.PauseTiming();
        dml__f_lyr_clear(b.dst);
        state.ResumeTiming();
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_f_next_add_million)->Unit(benchmark::kMillisecond)->Iterations(3);

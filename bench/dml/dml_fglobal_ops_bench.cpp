/* Layer-wide rewrites of a layer of a million pads: resizing every pad and
 * breaking them (plain pads are moved to the layer's end), beside the
 * transform of the same layer, which rewrites every pad in place. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int BENCH_N = 1000000;

struct bench_layer {
    int job = NULL_DID;
    int lyr = NULL_DID;
};

// Clearing first lets the same layer be refilled between iterations. The million pads of sym 25400
// lie on a grid 1000 wide.
void bench_fill(int lyr)
{
    dml__f_lyr_clear(lyr);
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 25400;
        f.f.pad = {(i % 1000) * 25400, (i / 1000) * 25400};
        dml__f_add_raw(lyr, &f, nullptr);
    }
}

bench_layer bench_make()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_layer b;
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "opsbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    bench_fill(b.lyr);
    return b;
}

} // namespace

static void BM_dml_fglobal_resize_million(benchmark::State &state)
{
    bench_layer b = bench_make();
    // The sign flips after each call, so the iterations pass 2540, then -2540, then 2540.
    int size = 2540;
    for (auto _ : state) {
        int count = 0;
        dml__fglobal_resize(b.lyr, DML_F_FIND_ALL, nullptr, size, &count, nullptr, 0);
        benchmark::DoNotOptimize(count);
        size = -size;
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_fglobal_resize_million)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_dml_fglobal_break_million(benchmark::State &state)
{
    bench_layer b = bench_make();
    for (auto _ : state) {
        int count = 0;
        dml__fglobal_break(b.lyr, DML_F_FIND_ALL, nullptr, &count, nullptr);
        benchmark::DoNotOptimize(count);
        // Breaking rewrites the layer, so it is refilled untimed, giving each iteration the same
        // million plain pads.
        state.PauseTiming();
        bench_fill(b.lyr);
        state.ResumeTiming();
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_fglobal_break_million)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_dml_fglobal_transform_million(benchmark::State &state)
{
    bench_layer b = bench_make();
    mat_trans_struc t;
    // The transform is zeroed except for an offset of (2540, 0). Nothing restores the layer, so
    // each iteration works on the previous one's output.
    std::memset(&t, 0, sizeof(t));
    t.offset = {2540, 0};
    for (auto _ : state) {
        int count = 0;
        dml__fglobal_transform(b.lyr, DML_F_FIND_ALL, nullptr, &t, &count, nullptr);
        benchmark::DoNotOptimize(count);
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_fglobal_transform_million)->Unit(benchmark::kMillisecond)->Iterations(3);

/* Relations through a layer-wide copy: a layer of 100,000 features (lines
 * and pads) carrying 10,000 dimensions copied into an empty layer, beside
 * the same copy of a layer without relations. Finding each copied feature
 * of a relation must not cost a search over the whole copy. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct bench_layers {
    int job = NULL_DID;
    int src = NULL_DID, dst = NULL_DID;
};

// Builds a source layer of num_f features, lines at even indexes and pads at odd ones, on a grid
// 1000 wide and 25,400 units apart. It adds num_dims dimensions and an empty destination layer.
bench_layers bench_make(int num_f, int num_dims)
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_layers b;
    int attr = NULL_DID, stp = NULL_DID, relid = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "rbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "src", stp, 0, &b.src);
    dml__data_create(DML_ENT_TYPE_LYR, "dst", stp, 0, &b.dst);
    // Each layer gets a relation entity if it has none, and the entity is marked read.
    for (int id : {b.src, b.dst}) {
        dml__rel_lyr_relid(id, &relid);
        if (relid == NULL_DID)
            dml__data_create(DML_ENT_TYPE_REL, "relation", id, 0, &relid);
        dml_table[relid].is_read = 1;
    }
    for (int i = 0; i < num_f; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        int x = (i % 1000) * 25400, y = (i / 1000) * 25400;
        // The pad sits 5,000 above its grid point. The dimensions' dy of -5000 matches that offset
        // from the line's y.
        if (i % 2) {
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            f.f.pad = {x, y + 5000};
        } else {
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            f.f.line = {x, y, x + 20000, y};
        }
        f.sym = 2540;
        int ind = -1;
        // The dimensions below refer to features by their insertion position i.
        dml__f_add_raw(b.src, &f, &ind);
    }
    // The loop above left relid on the destination layer, so the source layer's relation id is
    // read again.
    dml__rel_lyr_relid(b.src, &relid);
    /* dimensions from pads to lines spread over the whole layer */
    int step = num_dims ? num_f / num_dims : 0;
    for (int k = 0; k < num_dims; k++) {
        int line = (k * step) & ~1;
        rel_elem e;
        std::memset(&e, 0, sizeof e);
        e.rel_type = DML_REL_TYPE_DIM;
        e.dim.dmode = DML_REL_DMODE_DXDY;
        e.dim.src.type = e.dim.dst.type = DML_REL_REF_FEAT;
        e.dim.src.index = line + 1;
        e.dim.dst.index = line;
        e.dim.dy = -5000;
        dml__rel_add(relid, b.src, &e, 0, nullptr);
    }
    return b;
}

void bench_copy(benchmark::State &state, int num_dims)
{
    bench_layers b = bench_make(100000, num_dims);
    int d_relid = NULL_DID;
    // The destination layer's relation id is fetched once, outside the timing.
    dml__rel_lyr_relid(b.dst, &d_relid);
    for (auto _ : state) {
        int count = 0;
        dml_fglobal_copy_struc c = {b.src, b.dst, DML_F_FIND_ALL, nullptr, nullptr, &count, nullptr};
        dml__fglobal_copy(&c);
        benchmark::DoNotOptimize(count);
        state.PauseTiming();
        int num = 0;
        // The check is untimed. The run stops with an error unless the destination holds exactly
        // as many relations as dimensions were made.
        dml__rel_num(d_relid, &num);
        if (num != num_dims)
            state.SkipWithError("the dimensions were not copied");
        // The destination is cleared so that every iteration copies into an empty layer.
        dml__f_lyr_clear(b.dst);
        state.ResumeTiming();
    }
    dml__data_delete_no_record(b.job);
}

} // namespace

static void BM_dml_rel_copy_100k_with_10k_dims(benchmark::State &state)
{
    bench_copy(state, 10000);
}
// Five fixed iterations, because each copies 100,000 features.
BENCHMARK(BM_dml_rel_copy_100k_with_10k_dims)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_dml_rel_copy_100k_without_relations(benchmark::State &state)
{
    bench_copy(state, 0);
}
BENCHMARK(BM_dml_rel_copy_100k_without_relations)->Unit(benchmark::kMillisecond)->Iterations(5);

/* Rout chains: the nearest-neighbour order of a 10,000-feature chain (a
 * quadratic search) and the compensation of a layer of 100,000 chained
 * features, each beside a plain copy of the same features into another
 * layer (dml__fglobal_copy). */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

struct bench_rout {
    int job = NULL_DID;
    int src = NULL_DID, dst = NULL_DID;
    int chain = -1, comp = -1;
};

int bench_int_def(int atrid, const char *name)
{
    dml_atr_elem e;
    std::memset(&e, 0, sizeof(e));
    e.type = DML_ATR_TYPE_INT;
    std::snprintf(e.name, sizeof(e.name), "%s", name);
    std::snprintf(e.prompt, sizeof(e.prompt), "%s", name);
    e.ent_mask = DML_ATR_MASK_FEATURE;
    e.u.i.max_val = 1000000000;
    dml__atr_add_serv(atrid, &e);
    int num = -1;
    dml__atr_name2num_try(atrid, name, DML_ATR_MASK_FEATURE, &num);
    return num;
}

/* A layer of n lines in chains of per_chain features each, compensated to
 * the right; the lines of a chain form a staircase, stored in a scrambled
 * order so that the ordering has to search. */
bench_rout bench_make(int n, int per_chain)
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_rout b;
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "gbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    b.chain = bench_int_def(attr, ".rout_chain");
    b.comp = bench_int_def(attr, ".comp");
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "src", stp, 0, &b.src);
    dml__data_create(DML_ENT_TYPE_LYR, "dst", stp, 0, &b.dst);
    dml_table[b.src].is_read = 1;
    dml_table[b.dst].is_read = 1;
    for (int i = 0; i < n; i++) {
        int c = i / per_chain, k = i % per_chain;
        /* a scrambled position along the chain */
        int pos = (int)((long long)k * 7919 % per_chain);
        int x0 = pos * 25400, y0 = c * 600000;
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 12700;
        f.ind = -1;
        f.f.line = {x0, y0 + (pos % 2) * 25400, x0 + 25400, y0 + ((pos + 1) % 2) * 25400};
        int ind = -1;
        dml__f_add(b.src, &f, &ind, nullptr);
        dml_fatr_struc s;
        s.num_val = 2;
        s.val[0].atr_num = b.chain;
        s.val[0].u.i = c + 1;
        s.val[1].atr_num = b.comp;
        s.val[1].u.i = 1;
        dml__fatr_set_f(b.src, &s, ind, 0, nullptr);
    }
    return b;
}

void bench_copy(benchmark::State &state, int n, int per_chain)
{
    bench_rout b = bench_make(n, per_chain);
    for (auto _ : state) {
        int count = 0;
        dml_fglobal_copy_struc c = {b.src, b.dst, DML_F_FIND_ALL, nullptr, nullptr, &count, nullptr};
        dml__fglobal_copy(&c);
        benchmark::DoNotOptimize(count);
        state.PauseTiming();
        dml__f_lyr_clear(b.dst);
        state.ResumeTiming();
    }
    dml__data_delete_no_record(b.job);
}

} // namespace

static void BM_dml_rout_order_10k(benchmark::State &state)
{
    bench_rout b = bench_make(10000, 10000);
    for (auto _ : state) {
        int status = dml__rout_chain_order(b.src, 1, 1, nullptr, 0, -1, 0);
        benchmark::DoNotOptimize(status);
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_rout_order_10k)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_dml_rout_order_10k_copy(benchmark::State &state)
{
    bench_copy(state, 10000, 10000);
}
BENCHMARK(BM_dml_rout_order_10k_copy)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_dml_rout_compensate_100k(benchmark::State &state)
{
    bench_rout b = bench_make(100000, 100);
    for (auto _ : state) {
        int status = dml__rout_compensate(b.src, b.dst, 0, 1, 1);
        benchmark::DoNotOptimize(status);
    }
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_rout_compensate_100k)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_dml_rout_compensate_100k_copy(benchmark::State &state)
{
    bench_copy(state, 100000, 100);
}
BENCHMARK(BM_dml_rout_compensate_100k_copy)->Unit(benchmark::kMillisecond)->Iterations(2);

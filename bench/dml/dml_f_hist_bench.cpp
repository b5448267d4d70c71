/* Feature histogram of a million pads and lines holding 10 or 5,000
 * distinct records, against the plain feature walk of the same layer. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Every benchmark layer holds a million features.
const int BENCH_N = 1000000;

/* The layer of a run: its features cycle through `distinct` appearances
 * (round pads of distinct sizes, every other one a line). */
int bench_layer(int distinct)
{
    // These ids persist across calls, so each layer is built once per process and both layers
    // share one job. Any distinct value other than 10 uses the 5000 slot.
    static int job = NULL_DID, lyr10 = NULL_DID, lyr5000 = NULL_DID;
    int &lyr = distinct == 10 ? lyr10 : lyr5000;
    if (lyr != NULL_DID)
        return lyr;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int stp = NULL_DID;
    // The job and its attribute entity are made only on the first call, and the attribute is set
    // as the job's job_atrid.
    if (job == NULL_DID) {
        int attr = NULL_DID;
        dml__data_create(DML_ENT_TYPE_JOB, "histbench", ROOT_ID, 0, &job);
        dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
        dml_data_arg a = DML_ARG("job_atrid", attr);
        dml__data_set(job, &a, 1);
    }
    dml__data_create(DML_ENT_TYPE_STP, distinct == 10 ? "pcb10" : "pcb5000", job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &lyr);
    dml_table[lyr].is_read = 1;
    // Room for all BENCH_N features is reserved before the raw adds.
    dml__f_reserve(lyr, BENCH_N);
    for (int i = 0; i < BENCH_N; i++) {
        // k cycles through 0 to distinct-1. Odd k gives a line and even k a pad, and sym is 1016 +
        // 254 × (k/2), so k = 0 and k = 1 share sym 1016 but differ in type. With 10, syms run
        // 1016 to 2032. With 5000, they reach 1016 + 254 × 2499 = 635,762.
        int k = i % distinct;
        // The features lie on a grid 1000 wide. For example, i = 1234 gives x = 234 × 25400 =
        // 5,943,600 and y = 25400.
        int x = (i % 1000) * 25400, y = (i / 1000) * 25400;
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        f.sym = 1016 + 254 * (k / 2);
        if (k % 2) {
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            f.f.line = {x, y, x + 10000, y};
        } else {
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            f.f.pad = {x, y};
        }
        dml__f_add_raw(lyr, &f, nullptr);
    }
    return lyr;
}

} // namespace

static void BM_dml_f_hist_next_walk(benchmark::State &state)
{
    int lyr = bench_layer((int)state.range(0));
    for (auto _ : state) {
        int cnum = 0;
        long long n = 0;
        dml_f_struc f;
        // cnum starts at 0 and is advanced by each call; the loop ends when dml__f_next returns
        // zero. Each fetched feature's contents are freed before the next fetch.
        while (dml__f_next(lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            n++;
            dml__f_arr_free(&f, 1);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_dml_f_hist_next_walk)->Arg(10)->Arg(5000)->Unit(benchmark::kMillisecond);

static void BM_dml_f_hist_lyrs(benchmark::State &state)
{
    int lyr = bench_layer((int)state.range(0));
    for (auto _ : state) {
        f_hist *h = nullptr;
        int num = 0, alloc = 0;
        // The call allocates h and fills num entries; h is released on every iteration so memory
        // does not build up.
        dml__f_hist_lyrs(&lyr, 1, nullptr, DML_F_FIND_ALL, &h, &num, &alloc);
        benchmark::DoNotOptimize(num);
        if (h)
            gen__mem_free(h, 1, __FILE__, __LINE__);
    }
}
BENCHMARK(BM_dml_f_hist_lyrs)->Arg(10)->Arg(5000)->Unit(benchmark::kMillisecond);

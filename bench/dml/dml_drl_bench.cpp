/* Recounting the tool table of a million drill hits in 50 sizes, every hit
 * already coded (the stored table kept, no code rewritten), against the
 * plain count of the same hits. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int BENCH_N = 1000000;
const int BENCH_SIZES = 50;

// Builds the drill layer on the first call and caches its id in a static, so both benchmarks share
// one layer. That layer is never deleted.
int bench_layer()
{
    static int lyr = NULL_DID;
    if (lyr != NULL_DID)
        return lyr;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "drlbench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "drill", stp, 0, &lyr);
    dml_table[lyr].is_read = 1;
    // Room for all 1,000,000 hits is reserved before the adds, so the fill loop does not have to
    // grow the array.
    dml__f_reserve(lyr, BENCH_N);
    for (int i = 0; i < BENCH_N; i++) {
        // Runs of 97 consecutive hits share a size index k that cycles through 50 values: i =
        // 0..96 give k = 0, i = 97 gives k = 1, and i = 4850 wraps back to 0. Each hit gets D code
        // k + 1 and sym 101600 + 2540·k, so each code has its own sym.
        int k = (i / 97) % BENCH_SIZES;
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_DCODE(&f, (uint32_t)(k + 1));
        f.sym = 101600 + 2540 * k;
        // The hits lie on a grid of 1,000 per row, 25400 apart; for example, i = 1234 lands at
        // (234·25400, 1·25400).
        f.f.pad = {(i % 1000) * 25400, (i / 1000) * 25400};
        dml__f_add_raw(lyr, &f, nullptr);
    }
    return lyr;
}

} // namespace

static void BM_dml_drl_recount(benchmark::State &state)
{
    int lyr = bench_layer();
    for (auto _ : state) {
        dml_drl_tools tools;
        // The tool table is built and freed in every iteration, so its allocation is part of the
        // timing.
        dml__drl_get_tools(lyr, 1, &tools);
        benchmark::DoNotOptimize(tools.total.count);
        dml__drl_tools_free(&tools);
    }
}
BENCHMARK(BM_dml_drl_recount)->Unit(benchmark::kMillisecond);

static void BM_dml_drl_tool_count(benchmark::State &state)
{
    int lyr = bench_layer();
    for (auto _ : state) {
        int count = 0;
        dml__drl_tool_count(lyr, -1, &count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_dml_drl_tool_count)->Unit(benchmark::kMillisecond);

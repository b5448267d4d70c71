/* The drill path display over 50,000 holes of five tools on a 250 x 200
 * grid: edt__lyr_drill_path_show of every tool (each hole and each step of
 * the path highlighted in an editor without window) beside the traversal it
 * rides on, dml__ftravel_lyr with the same settings and a routine that only
 * counts the round pads, in the same run; the comparison reports both times
 * and their ratio. */
#include "edt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace
{

const int BENCH_HOLES = 50000;
const int BENCH_PITCH = 101600; /* 10 mil */

struct drill_setup {
    int lyr = NULL_DID, edt_num = -1;
};

drill_setup &drill_get(void)
{
    static drill_setup b;
    if (b.lyr != NULL_DID)
        return b;
    edt_bench_qt_start();
    int job = NULL_DID, temp = NULL_DID;
    const int stp = edt_bench_job_step("drillbench", "pcb", &job);
    /* the step that holds the editor's highlight layer */
    dml__data_create(DML_ENT_TYPE_STP, "hl_temp", job, 1, &temp);
    dml__data_create(DML_ENT_TYPE_LYR, "drill", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    dml_f_read_struc rd;
    dml__f_read_begin(b.lyr, &rd);
    for (int i = 0; i < BENCH_HOLES; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        f.sym = 101600 + (i % 5) * 25400;
        f.f.pad = {(i % 250) * BENCH_PITCH, (i / 250) * BENCH_PITCH};
        dml__f_read_add(&rd, &f, nullptr);
    }
    dml__f_read_end(&rd);
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt__data_rec(b.edt_num)->temp_stpid = temp;
    return b;
}

int count_cb(const dml_f_struc *f, const mat_trans_struc *, int, void *user_data)
{
    if (F_TYPE(f) == DML_F_TYPE_PAD && F_SYM_TYPE(f) == DML_F_SYM_ROUND)
        (*(int *)user_data)++;
    return E_OK;
}

double bench_show(drill_setup &b)
{
    auto t0 = std::chrono::steady_clock::now();
    edt__lyr_drill_path_show(b.edt_num, b.lyr, -1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    edt__gdisp_highlight_clear(b.edt_num, 1, 0);
    return ms;
}

double bench_travel(drill_setup &b, int *count)
{
    *count = 0;
    auto t0 = std::chrono::steady_clock::now();
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.sr_travel = 1;
    ft.break_sym = 1;
    ft.text_mode = 1;
    ft.cb = count_cb;
    ft.user_data = count;
    dml__ftravel_lyr(b.lyr, &ft, nullptr);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

static void BM_edt_lyr_drill_path_show(benchmark::State &state)
{
    drill_setup &b = drill_get();
    double ms = 0;
    for (auto _ : state)
        ms = bench_show(b);
    state.counters["ms"] = ms;
}
BENCHMARK(BM_edt_lyr_drill_path_show)->Unit(benchmark::kMillisecond);

static void BM_dml_ftravel_lyr_drill(benchmark::State &state)
{
    drill_setup &b = drill_get();
    int count = 0;
    double ms = 0;
    for (auto _ : state)
        ms = bench_travel(b, &count);
    state.counters["ms"] = ms;
    state.counters["holes"] = count;
}
BENCHMARK(BM_dml_ftravel_lyr_drill)->Unit(benchmark::kMillisecond);

/* Both in one run: the path display's time over the bare traversal's. */
static void BM_edt_lyr_drill_path_vs_travel(benchmark::State &state)
{
    drill_setup &b = drill_get();
    double show = 0, travel = 0;
    int count = 0;
    for (auto _ : state) {
        show = bench_show(b);
        travel = bench_travel(b, &count);
    }
    state.counters["show_ms"] = show;
    state.counters["travel_ms"] = travel;
    state.counters["ratio"] = travel > 0 ? show / travel : 0;
    state.counters["holes"] = count;
}
BENCHMARK(BM_edt_lyr_drill_path_vs_travel)->Unit(benchmark::kMillisecond)->Iterations(3);

/* Choosing features on a layer of a million round pads (5 mil, 10 mil
 * apart on a 1000 x 1000 grid): the nearest pad to a point within 5 mil and
 * with no tolerance; the filter selection through a rectangle area (inside)
 * and through a contour area (touching), each of about 1 % of the layer,
 * against the plain walk over every feature. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>

namespace {

const int BENCH_N = 1000000;
const int BENCH_MIL = 10160;
const int BENCH_PITCH = 10 * BENCH_MIL;

int bench_layer()
{
    static int lyr = NULL_DID;
    if (lyr != NULL_DID)
        return lyr;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "filterbench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &lyr);
    dml_table[lyr].is_read = 1;
    dml__f_reserve(lyr, BENCH_N);
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 5 * BENCH_MIL;
        f.f.pad = {(i % 1000) * BENCH_PITCH, (i / 1000) * BENCH_PITCH};
        dml__f_add_raw(lyr, &f, nullptr);
    }
    return lyr;
}

/* The query points: near pads all over the layer. */
void bench_point(int k, int *x, int *y)
{
    *x = (int)((k * 7919LL) % 1000) * BENCH_PITCH + 2 * BENCH_MIL;
    *y = (int)((k * 104729LL) % 1000) * BENCH_PITCH + BENCH_MIL;
}

} // namespace

/* First argument 0: tolerance 5 mil; 1: no tolerance (INT_MAX). Second
 * argument 1: the layer's spatial index switched off (the walk over every
 * feature). */
static void BM_dml_fsnap_nearest(benchmark::State &state)
{
    int lyr = bench_layer();
    const int was = dml__fidx_set_off((int)state.range(1));
    int tol = state.range(0) ? INT_MAX : 5 * BENCH_MIL;
    int k = 0, found = 0;
    for (auto _ : state) {
        int x = 0, y = 0, ind = -1, sx = 0, sy = 0, d = 0;
        bench_point(k++, &x, &y);
        dml__fsnap_nearest(x, y, lyr, nullptr, DML_FSNAP_SKELETON, 0, tol, nullptr, 0, 0, -1, &ind, &sx, &sy, &d);
        found += ind >= 0;
        benchmark::DoNotOptimize(ind);
    }
    dml__fidx_set_off(was);
    state.counters["found"] = benchmark::Counter((double)found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_dml_fsnap_nearest)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

/* The plain walk the filtered selections are measured against: a copy of
 * every live feature. */
static void BM_dml_f_filter_plain_walk(benchmark::State &state)
{
    int lyr = bench_layer();
    for (auto _ : state) {
        int cnum = 0;
        long long n = 0;
        dml_f_struc f;
        while (dml__f_next(lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            n++;
            dml__f_arr_free(&f, 1);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_dml_f_filter_plain_walk)->Unit(benchmark::kMillisecond);

/* Arg 0: a rectangle area in mode 0 (inside); arg 1: a diamond contour area
 * in mode 4 (touching). Both lie in the middle of the layer. Second
 * argument 1: the spatial index switched off. */
static void BM_dml_f_filter_select(benchmark::State &state)
{
    int lyr = bench_layer();
    const int was = dml__fidx_set_off((int)state.range(1));
    f_filter filter;
    dml__f_filter_init(&filter);
    const int lo = 450 * BENCH_PITCH, hi = 550 * BENCH_PITCH, mid = 500 * BENCH_PITCH;
    if (state.range(0) == 0) {
        mat_limits_struc box = {lo, lo, hi, hi};
        dml__f_filter_set_box(lyr, &box, 0, &filter);
    } else {
        const int r = 71 * BENCH_PITCH; /* a diamond of about the square's area */
        mat_point_struc p[5] = {{mid - r, mid}, {mid, mid + r}, {mid + r, mid}, {mid, mid - r}, {mid - r, mid}};
        dml__f_filter_add_poly(lyr, p, 5, 4, &filter);
    }
    int count = 0;
    for (auto _ : state) {
        dml__f_filter_select(lyr, &filter, 1, &count, nullptr);
        benchmark::DoNotOptimize(count);
    }
    dml__f_filter_select(lyr, &filter, 0, nullptr, nullptr);
    dml__f_filter_free(&filter);
    dml__fidx_set_off(was);
    state.counters["selected"] = (double)count;
}
BENCHMARK(BM_dml_f_filter_select)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

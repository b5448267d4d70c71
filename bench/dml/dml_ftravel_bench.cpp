/* Layer traversal over a million generated mixed features (round and square
 * pads, diagonal and straight lines, arcs, small surfaces): the plain
 * feature walk, the traversal into a routine (no copies) and the drawing
 * traversal into a counting batch routine, over the whole layer and over a
 * window of 1 % of its area (second argument 1: the layer's spatial index
 * switched off, the walk over every feature it replaces); the index's build
 * and its bytes per feature. The traversals find the index built. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int BENCH_N = 1000000;
const int BENCH_PITCH = 25400; /* a 1000 x 1000 grid, 25.4 mm apart */

struct bench_layer {
    int job = NULL_DID;
    int lyr = NULL_DID;
};

dml_f_struc bench_feature(int i)
{
    int x = (i % 1000) * BENCH_PITCH, y = (i / 1000) * BENCH_PITCH;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    switch (i % 20) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 2540;
        f.f.pad = {x, y};
        break;
    case 8: case 9: case 10: case 11:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, DML_F_SYM_SQUARE);
        f.sym = 5080;
        f.f.pad = {x, y};
        break;
    case 12: case 13: case 14:
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 1016;
        f.f.line = {x, y, x + 10000, y + 7000};
        break;
    case 15: case 16:
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 1016;
        f.f.line = {x, y, x + 12000, y};
        break;
    case 17: case 18:
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        f.sym = 1016;
        f.f.arc = {x + 5000, y, x, y + 5000, x, y};
        break;
    default: {
        mat_point_struc pts[4] = {{x, y}, {x, y + 8000}, {x + 8000, y + 8000}, {x + 8000, y}};
        dml__f_surface_from_cont(&f, pts, 4);
        break;
    }
    }
    return f;
}

bench_layer &bench_get_layer()
{
    static bench_layer b;
    if (b.lyr != NULL_DID)
        return b;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "ftrbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    dml__f_reserve(b.lyr, BENCH_N);
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f = bench_feature(i);
        dml__f_add_raw(b.lyr, &f, nullptr);
    }
    return b;
}

/* The window of a run: none, or 1 % of the layer's area in its middle. */
mat_limits_struc *bench_window(int windowed)
{
    static mat_limits_struc win = {450 * BENCH_PITCH, 450 * BENCH_PITCH, 550 * BENCH_PITCH, 550 * BENCH_PITCH};
    return windowed ? &win : nullptr;
}

/* A cleared record with the run's window and counter. */
dml_ftravel_struc bench_settings(const benchmark::State &state, long long *n)
{
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.window = bench_window((int)state.range(0));
    ft.user_data = n;
    return ft;
}

int bench_count(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)f, (void)trans, (void)lyrid;
    ++*(long long *)user_data;
    return E_OK;
}

int bench_count_batch(gdm_draw_batch *batch, int polarity, void *user_data, int show_vertices)
{
    (void)polarity, (void)show_vertices;
    *(long long *)user_data += batch->count;
    return E_OK;
}

} // namespace

/* The plain walk the traversal is measured against: a copy of every live feature. */
static void BM_dml_f_next_loop(benchmark::State &state)
{
    bench_layer &b = bench_get_layer();
    for (auto _ : state) {
        int cnum = 0;
        long long n = 0;
        dml_f_struc f;
        while (dml__f_next(b.lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            n++;
            dml__f_arr_free(&f, 1);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_dml_f_next_loop)->Unit(benchmark::kMillisecond);

/* The layer's index built outside the timing (by a first query), as a
 * viewer has it after the layer's first drawing. */
static void bench_index_built(bench_layer &b)
{
    ind_str list = {nullptr, 0, 0};
    int used = 0;
    dml__fidx_query(b.lyr, bench_window(1), 0, &list, &used);
    dml__f_ind_str_free(&list);
}

static void BM_dml_ftravel_lyr(benchmark::State &state)
{
    bench_layer &b = bench_get_layer();
    long long n = 0;
    const int was = dml__fidx_set_off((int)state.range(1));
    bench_index_built(b);
    for (auto _ : state) {
        n = 0;
        dml_ftravel_struc ft = bench_settings(state, &n);
        ft.no_f_dup = 1;
        ft.cb = bench_count;
        dml__ftravel_lyr(b.lyr, &ft, nullptr);
        benchmark::DoNotOptimize(n);
    }
    dml__fidx_set_off(was);
    state.counters["features"] = (double)n;
}
BENCHMARK(BM_dml_ftravel_lyr)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

static void BM_dml_ftravel_draw(benchmark::State &state)
{
    bench_layer &b = bench_get_layer();
    long long n = 0;
    const int was = dml__fidx_set_off((int)state.range(1));
    bench_index_built(b);
    for (auto _ : state) {
        n = 0;
        dml_ftravel_struc ft = bench_settings(state, &n);
        /* 1 px = 2,540 units (a screen of the whole layer), width code 0 */
        dml__ftravel_draw(b.lyr, &ft, nullptr, 5080, 2540, 0, 5080, 7620, 0, 1.0 / 2540, bench_count_batch, 0, 0);
        benchmark::DoNotOptimize(n);
    }
    dml__fidx_set_off(was);
    state.counters["primitives"] = (double)n;
}
BENCHMARK(BM_dml_ftravel_draw)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

/* The spatial index built again from the layer (the first query after a
 * read) and the bytes it holds per feature. */
static void BM_dml_fidx_build(benchmark::State &state)
{
    bench_layer &b = bench_get_layer();
    ind_str list = {nullptr, 0, 0};
    int used = 0;
    for (auto _ : state) {
        dml__fidx_drop(b.lyr);
        dml__fidx_query(b.lyr, bench_window(1), 0, &list, &used);
        benchmark::DoNotOptimize(used);
    }
    dml__f_ind_str_free(&list);
    state.counters["bytes_per_feature"] = (double)dml__fidx_mem(b.lyr) / BENCH_N;
}
BENCHMARK(BM_dml_fidx_build)->Unit(benchmark::kMillisecond)->Iterations(3);

/* One query of the 1 % window: the slots in order (the index built by a
 * first query outside the timing). */
static void BM_dml_fidx_query(benchmark::State &state)
{
    bench_layer &b = bench_get_layer();
    ind_str list = {nullptr, 0, 0};
    int used = 0;
    dml__fidx_query(b.lyr, bench_window(1), 0, &list, &used);
    for (auto _ : state) {
        dml__fidx_query(b.lyr, bench_window(1), 0, &list, &used);
        benchmark::DoNotOptimize(used);
    }
    state.counters["slots"] = list.num_ind;
    dml__f_ind_str_free(&list);
}
BENCHMARK(BM_dml_fidx_query)->Unit(benchmark::kMicrosecond);

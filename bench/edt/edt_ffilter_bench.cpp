/* Selection on a generated layer of 1,000,000 pads and lines (a 1000 x 1000
 * grid): the area selection (edt__ffilter_area_end with the filter "popup"
 * on a rectangle of 1% of the layer) beside a brute-force scan that takes
 * every feature whose box lies inside the rectangle (the selection cleared
 * before each timed run), and the single pick
 * (edt__ffilter_sel_single) at 100 random points beside a scan that
 * measures every feature and keeps the first within the tolerance; each
 * pair in the same run, the results compared (a difference aborts), and
 * the features per second reported. The pick is timed again alone, one
 * point after the other, without a scan of the layer between (whose
 * sweep through memory leaves every pick beside it to start cold). */
#include "edt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace
{

const int BENCH_N = 1000000;
const int BENCH_PITCH = 25400;
const int BENCH_POINTS = 100;

struct bench_setup {
    int lyr = NULL_DID, gd = -1, edt_num = -1, tol = 0;
    mat_limits_struc box{};
    std::vector<std::pair<int, int>> points;
};

dml_f_struc bench_feature(int i)
{
    const int x = (i % 1000) * BENCH_PITCH, y = (i / 1000) * BENCH_PITCH;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    if (i % 2 == 0) {
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 12700;
        f.f.pad = {x, y};
    } else {
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 5080;
        f.f.line = {x, y, x + 10000, y + 7000};
    }
    return f;
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.lyr != NULL_DID)
        return b;
    edt_bench_qt_start();
    const int stp = edt_bench_job_step("selbench", "pcb");
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    dml_f_read_struc rd;
    dml__f_read_begin(b.lyr, &rd);
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f = bench_feature(i);
        dml__f_read_add(&rd, &f, nullptr);
    }
    dml__f_read_end(&rd);

    void *w = nullptr;
    gui__qt_create_draw_area(nullptr, "bench_da", nullptr, 0, 0, &w, nullptr);
    ZDrawArea *area = static_cast<ZDrawArea *>(zWidget(w));
    gui__qt_draw_area_set_size(w, 1600, 1200);
    area->resize(1600, 1200);
    gui__x_create_window(w, 0, 0, &b.gd);
    gui__x_update_size(b.gd);
    mat_limits_struc lim;
    dml_data_arg l = DML_ARG("limits", &lim);
    dml__data_get(b.lyr, &l, 1);
    const int view[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
    gui__x_set_limits(b.gd, view);

    /* an editor without window on the step: the layer its work layer, shown */
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt_struc *edt = edt__data_rec(b.edt_num);
    edt->max_disp_lyrs = 4;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt->disp_lyr[s] = NULL_DID;
    edt->disp_lyr[0] = b.lyr;
    edt->work_lyr = b.lyr;
    edt__gdisp_pixels_to_world(b.gd, 5, &b.tol);
    f_filter *popup = nullptr;
    edt__ffilter_create(b.edt_num, "popup", &popup);
    edt__fselect_init(b.edt_num);

    /* a tenth of each side: 1% of the layer, its edges between the rows */
    const int side = (lim.x_max - lim.x_min) / 10;
    b.box = {lim.x_min + 4 * side + BENCH_PITCH / 2, lim.y_min + 4 * side + BENCH_PITCH / 2,
             lim.x_min + 5 * side + BENCH_PITCH / 2, lim.y_min + 5 * side + BENCH_PITCH / 2};
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> dx(lim.x_min, lim.x_max), dy(lim.y_min, lim.y_max);
    for (int i = 0; i < BENCH_POINTS; i++)
        b.points.push_back({dx(rng), dy(rng)});
    return b;
}

/* The middle value of a series of times (sorted in place). */
double median(std::vector<double> &v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "selection benchmark: %s differ\n", what);
        std::abort();
    }
}

/* The area selection: the number selected (the previous selection is
 * cleared by the caller, outside the timing). */
int area_fast(bench_setup &b)
{
    edt__ffilter_area_strt(b.edt_num);
    edt__ffilter_area_xy(b.edt_num, b.box.x_min, b.box.y_min);
    edt__ffilter_area_xy(b.edt_num, b.box.x_max, b.box.y_max);
    const filter_area_struc area = {EDT_AREA_RECT, 1, 0, nullptr, 0};
    require(edt__ffilter_area_end(b.edt_num, NULL_DID, "popup", 1, nullptr, &area, 0, 0, 0, 0, 0, 0) == E_OK,
            "a status");
    int n = 0;
    dml__f_num_select(b.lyr, &n);
    return n;
}

/* Every feature put to the clip test "inside" of the rectangle. */
int area_brute(bench_setup &b)
{
    const dml_f_struc *arr = DML_LYR_F(dml_table[b.lyr].ptr.lyr);
    mat_shape_struc rect{};
    mat__trans_limits_to_rect(&b.box, &rect);
    int n = 0;
    for (int i = 0; i < BENCH_N; i++)
        n += dml__fclip_test(0, &arr[i], &b.box, &rect) ? 1 : 0;
    return n;
}

/* The single pick at a point, the previous pick unselected first. */
void pick_fast(bench_setup &b, const std::pair<int, int> &p, std::vector<int> *selected)
{
    for (int i : *selected)
        dml__f_select(b.lyr, i, 0);
    edt__ffilter_sel_single(b.edt_num, 1, 0, p.first, p.second, b.tol, 0);
}

/* The indices selected: the first of them, -1 for none. */
int picked(bench_setup &b, std::vector<int> *selected)
{
    selected->clear();
    const dml_f_struc *arr = DML_LYR_F(dml_table[b.lyr].ptr.lyr);
    for (int i = 0; i < BENCH_N; i++)
        if (F_SELECT(&arr[i]))
            selected->push_back(i);
    return selected->empty() ? -1 : (*selected)[0];
}

/* The first feature below the tolerance, else the first at it. */
int pick_brute(bench_setup &b, const std::pair<int, int> &p)
{
    const dml_f_struc *arr = DML_LYR_F(dml_table[b.lyr].ptr.lyr);
    int at = -1;
    for (int i = 0; i < BENCH_N; i++) {
        int sx = 0, sy = 0, d = INT_MAX;
        dml__fsnap_f_dist(&arr[i], p.first, p.second, DML_FSNAP_CENTER, 0, &sx, &sy, &d);
        if (d == INT_MAX)
            continue;
        if (d < 0)
            d = 0;
        if (d < b.tol)
            return i;
        if (d == b.tol && at < 0)
            at = i;
    }
    return at;
}

} // namespace

static void BM_edt_ffilter_area_end_vs_brute(benchmark::State &state)
{
    bench_setup &b = bench_get();
    std::vector<double> t_fast, t_brute;
    int fast = 0, brute = 0;
    /* the layer's index is built by a first selection */
    dml__f_unselect_all(b.lyr);
    area_fast(b);
    for (auto _ : state) {
        dml__f_unselect_all(b.lyr);
        auto t0 = std::chrono::steady_clock::now();
        fast = area_fast(b);
        auto t1 = std::chrono::steady_clock::now();
        brute = area_brute(b);
        auto t2 = std::chrono::steady_clock::now();
        t_fast.push_back(std::chrono::duration<double>(t1 - t0).count());
        t_brute.push_back(std::chrono::duration<double>(t2 - t1).count());
        if (fast != brute)
            std::fprintf(stderr, "fast %d brute %d\n", fast, brute);
        require(fast == brute, "the selected counts");
    }
    /* a run the machine's other work interrupts weighs on the short
     * selection far more than on the scan: the ratio is taken of the
     * medians, the means beside it */
    const double mean_fast = std::accumulate(t_fast.begin(), t_fast.end(), 0.0) / (double)t_fast.size();
    const double mean_brute = std::accumulate(t_brute.begin(), t_brute.end(), 0.0) / (double)t_brute.size();
    const double med_fast = median(t_fast), med_brute = median(t_brute);
    state.counters["selected"] = fast;
    state.counters["fast_us"] = med_fast * 1e6;
    state.counters["brute_us"] = med_brute * 1e6;
    state.counters["brute_over_fast"] = med_fast > 0 ? med_brute / med_fast : 0;
    state.counters["brute_over_fast_mean"] = mean_fast > 0 ? mean_brute / mean_fast : 0;
    dml__f_unselect_all(b.lyr);
}
BENCHMARK(BM_edt_ffilter_area_end_vs_brute)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_edt_ffilter_sel_single_vs_brute(benchmark::State &state)
{
    bench_setup &b = bench_get();
    double t_fast = 0, t_brute = 0;
    int hits = 0;
    std::vector<int> selected;
    /* the layer's index is built by a first pick */
    pick_fast(b, b.points[0], &selected);
    picked(b, &selected);
    for (auto _ : state) {
        t_fast = t_brute = 0;
        hits = 0;
        for (const auto &p : b.points) {
            auto t0 = std::chrono::steady_clock::now();
            pick_fast(b, p, &selected);
            auto t1 = std::chrono::steady_clock::now();
            const int fast = picked(b, &selected);
            require(selected.size() <= 1, "one feature per layer");
            auto t2 = std::chrono::steady_clock::now();
            const int brute = pick_brute(b, p);
            auto t3 = std::chrono::steady_clock::now();
            t_fast += std::chrono::duration<double>(t1 - t0).count();
            t_brute += std::chrono::duration<double>(t3 - t2).count();
            require(fast == brute, "the picked features");
            hits += fast >= 0;
        }
    }
    state.counters["points"] = BENCH_POINTS;
    state.counters["hits"] = hits;
    state.counters["fast_us_per_pick"] = t_fast / BENCH_POINTS * 1e6;
    state.counters["fast_features_per_s"] = t_fast > 0 ? (double)BENCH_N * BENCH_POINTS / t_fast : 0;
    state.counters["brute_features_per_s"] = t_brute > 0 ? (double)BENCH_N * BENCH_POINTS / t_brute : 0;
}
BENCHMARK(BM_edt_ffilter_sel_single_vs_brute)->Unit(benchmark::kSecond)->Iterations(1);

/* The single pick alone, one point a run, timed by the clock around the
 * call; the feature it selected (the one after which a cyclic pick on the
 * work layer goes on) is unselected outside the timing. */
static void BM_edt_ffilter_sel_single(benchmark::State &state)
{
    bench_setup &b = bench_get();
    std::vector<int> selected;
    size_t k = 0;
    /* the layer's index is built by a first pick */
    pick_fast(b, b.points[0], &selected);
    picked(b, &selected);
    for (int i : selected)
        dml__f_select(b.lyr, i, 0);
    for (auto _ : state) {
        const auto &p = b.points[k++ % b.points.size()];
        auto t0 = std::chrono::steady_clock::now();
        edt__ffilter_sel_single(b.edt_num, 1, 0, p.first, p.second, b.tol, 0);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        int n = 0;
        dml__f_num_select(b.lyr, &n);
        if (n > 0)
            dml__f_select(b.lyr, edt__fselect_state(b.edt_num)->pile.cur - 1, 0);
        dml__f_num_select(b.lyr, &n);
        require(n == 0, "the picks unselected");
    }
}
BENCHMARK(BM_edt_ffilter_sel_single)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

/* The feature under the pointer among 1,000,000 generated features (pads,
 * lines and arcs on a 1000 x 1000 grid) at 1,000 random points: the
 * editor's search (edt__gsnap_nearest_feat, the layer's fast-find bucket
 * masks, 5 pixels of a 1,600-pixel area showing the whole layer) beside a
 * brute-force scan that measures every feature with dml__fsnap_f_dist and
 * keeps the first one within the same tolerance, on the first 100 of the
 * points, in the same run. The comparison reports both times per point,
 * their ratio and at how many points the two found the same feature. */
#include "edt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{

const int BENCH_N = 1000000;
const int BENCH_PITCH = 25400;
const int BENCH_W = 1600, BENCH_H = 1200;
const int BENCH_POINTS = 1000;
const int BENCH_BRUTE_POINTS = 100; /* the first points, for the comparison */

struct bench_setup {
    int job = NULL_DID, lyr = NULL_DID, gd = -1, edt_num = -1, tol = 0;
    std::vector<std::pair<int, int>> points;
};

dml_f_struc bench_feature(int i)
{
    const int x = (i % 1000) * BENCH_PITCH, y = (i / 1000) * BENCH_PITCH;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    switch (i % 4) {
    case 0:
    case 1:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 12700;
        f.f.pad = {x, y};
        break;
    case 2:
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 5080;
        f.f.line = {x, y, x + 20000, y + 14000};
        break;
    default:
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        f.sym = 5080;
        f.f.arc = {x + 10000, y, x, y + 10000, x, y};
        break;
    }
    return f;
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.lyr != NULL_DID)
        return b;
    edt_bench_qt_start();
    const int stp = edt_bench_job_step("snapbench", "pcb", &b.job);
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
    gui__qt_draw_area_set_size(w, BENCH_W, BENCH_H);
    area->resize(BENCH_W, BENCH_H);
    gui__x_create_window(w, 0, 0, &b.gd);
    gui__x_update_size(b.gd);
    mat_limits_struc lim;
    dml_data_arg l = DML_ARG("limits", &lim);
    dml__data_get(b.lyr, &l, 1);
    const int box[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
    gui__x_set_limits(b.gd, box);

    /* an editor record without window on the step, showing the layer */
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt_struc *edt = edt__data_rec(b.edt_num);
    edt->main_da[0].gd = b.gd;
    edt->max_disp_lyrs = 4;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt->disp_lyr[s] = NULL_DID;
    edt->disp_lyr[0] = b.lyr;
    edt->work_lyr = NULL_DID;
    edt__gdisp_pixels_to_world(b.gd, EDT_PICK_TOL_PIX, &b.tol);

    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> dx(lim.x_min, lim.x_max), dy(lim.y_min, lim.y_max);
    for (int i = 0; i < BENCH_POINTS; i++)
        b.points.push_back({dx(rng), dy(rng)});
    return b;
}

/* The editor's search at every point; the indices found. */
double bench_fast(bench_setup &b, int n, std::vector<int> *found)
{
    found->clear();
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < n; k++) {
        const auto &p = b.points[k];
        int lyr = NULL_DID;
        edt_gsnap_ge_struc ge{};
        edt__gsnap_nearest_feat(b.edt_num, b.gd, p.first, p.second, &lyr, &ge);
        found->push_back(ge.f_ind);
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
}

/* Every feature measured at every point: the lowest index within the
 * tolerance. */
double bench_brute(bench_setup &b, int n, std::vector<int> *found)
{
    found->clear();
    const dml_f_struc *arr = DML_LYR_F(dml_table[b.lyr].ptr.lyr);
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < n; k++) {
        const auto &p = b.points[k];
        int hit = -1;
        for (int i = 0; i < BENCH_N; i++) {
            int sx = 0, sy = 0, d = INT_MAX;
            dml__fsnap_f_dist(&arr[i], p.first, p.second, DML_FSNAP_CENTER, 0, &sx, &sy, &d);
            if (hit < 0 && d <= b.tol && d != INT_MAX)
                hit = i;
        }
        found->push_back(hit);
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
}

} // namespace

static void BM_edt_gsnap_nearest_feat(benchmark::State &state)
{
    bench_setup &b = bench_get();
    std::vector<int> found;
    double us = 0;
    for (auto _ : state)
        us = bench_fast(b, BENCH_POINTS, &found);
    state.counters["us_per_point"] = us;
}
BENCHMARK(BM_edt_gsnap_nearest_feat)->Unit(benchmark::kMillisecond);

/* Both in one run: the brute-force time over the editor's, and how many of
 * the points found the same feature. */
static void BM_edt_gsnap_nearest_vs_brute(benchmark::State &state)
{
    bench_setup &b = bench_get();
    std::vector<int> fast, brute;
    double t_fast = 0, t_brute = 0;
    for (auto _ : state) {
        t_fast = bench_fast(b, BENCH_BRUTE_POINTS, &fast);
        t_brute = bench_brute(b, BENCH_BRUTE_POINTS, &brute);
    }
    int same = 0;
    for (size_t i = 0; i < fast.size() && i < brute.size(); i++)
        same += fast[i] == brute[i];
    state.counters["fast_us_per_point"] = t_fast;
    state.counters["brute_us_per_point"] = t_brute;
    state.counters["ratio"] = t_fast > 0 ? t_brute / t_fast : 0;
    state.counters["same_found"] = same;
    state.counters["points"] = BENCH_BRUTE_POINTS;
}
BENCHMARK(BM_edt_gsnap_nearest_vs_brute)->Unit(benchmark::kSecond)->Iterations(1);

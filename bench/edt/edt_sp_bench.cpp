/* The sub-panel tool on a generated flat panel: 10 x 10 copies of a one-up
 * of 2,000 pads and lines on each of 4 layers (800,000 features). Generate
 * (the one-up's four turns against every feature of the reference layer,
 * grids merged) is timed with the features per second; the features inside
 * every repeat's profile on every layer are collected by
 * edt__sp_feats_inside (fast-find buckets first, then the clip test) beside
 * a plain scan that puts every feature to the clip test per repeat, in the
 * same run, the results compared (a difference aborts) and the clip tests
 * per feature reported for both. */
#include "edt_bench_fixture.h"
#include "gui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{

const int ONEUP_FEATS = 2000;
const int COPIES = 10;
const int LAYERS = 4;
const int INCH = 10160000;
const int PITCH_X = INCH * 12 / 10, PITCH_Y = INCH; /* 1.2 x 1 inch */
const int BOARD_X = INCH, BOARD_Y = INCH * 8 / 10;

struct bench_setup {
    int edt_num = -1;
    int lyrs[LAYERS] = {NULL_DID, NULL_DID, NULL_DID, NULL_DID};
    std::vector<mat_cont_struc *> areas; /* one per repeat */
};

/* The editor has no window here: its popup becomes a page of its own. */
int create_popup(int, int, const char *, const void *page, const gui_page_e_struc *elements, const char *title, int,
                 int, int w, int h, int *pd_p, int)
{
    return gui__page_create_main(title, title, 0, w, h, static_cast<const gui_page_struc *>(page), elements, pd_p,
                                 nullptr, nullptr, 0);
}

/* One feature of the one-up of a layer, relative to its lower-left corner. */
dml_f_struc oneup_feature(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> px(INCH / 50, BOARD_X - INCH / 50), py(INCH / 50, BOARD_Y - INCH / 50),
        d(-INCH / 40, INCH / 40), size(0, 11);
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    const int x = px(rng), y = py(rng);
    f.sym = 50800 + 20320 * size(rng); /* 5 to 27 mil in steps of 2 mil, as a board's sizes are */
    if (rng() % 3) {
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, rng() % 2 ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE);
        f.f.pad = {x, y};
    } else {
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.f.line = {x, y, std::min(std::max(x + d(rng), INCH / 50), BOARD_X - INCH / 50),
                    std::min(std::max(y + d(rng), INCH / 50), BOARD_Y - INCH / 50)};
    }
    return f;
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.edt_num >= 0)
        return b;
    setenv("CORSANE_EDIR", "/tmp", 0);
    edt_bench_qt_start();
    const int stp = edt_bench_job_step("spbench", "panel");
    std::mt19937 rng(20261215);
    for (int l = 0; l < LAYERS; l++) {
        char name[8];
        std::snprintf(name, sizeof(name), "l%d", l + 1);
        dml__data_create(DML_ENT_TYPE_LYR, name, stp, 0, &b.lyrs[l]);
        dml_table[b.lyrs[l]].is_read = 1;
        std::vector<dml_f_struc> oneup;
        for (int i = 0; i < ONEUP_FEATS; i++)
            oneup.push_back(oneup_feature(rng));
        dml_f_read_struc rd;
        dml__f_read_begin(b.lyrs[l], &rd);
        for (int iy = 0; iy < COPIES; iy++)
            for (int ix = 0; ix < COPIES; ix++)
                for (const dml_f_struc &o : oneup) {
                    dml_f_struc f = o;
                    dml__f_move(&f, ix * PITCH_X, iy * PITCH_Y);
                    dml__f_read_add(&rd, &f, nullptr);
                }
        dml__f_read_end(&rd);
    }
    edt_gdi_win_rtns_struc w{};
    w.create_popup = create_popup;
    edt__gdi_set_win_rtns(&w);
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    for (int l = 0; l < LAYERS; l++)
        edt__lyr_add(b.edt_num, b.lyrs[l], 1);
    edt__sp_popup_open(b.edt_num);
    edt_sp_struc *sp = &edt__data_rec(b.edt_num)->g.sp;
    gui__page_set_text(sp->page_num, "ref_lyr", "l1");
    sp->rect_x1 = 0;
    sp->rect_y1 = 0;
    sp->rect_x2 = BOARD_X;
    sp->rect_y2 = BOARD_Y;
    edt__sp_rect_set(b.edt_num);
    for (int iy = 0; iy < COPIES; iy++)
        for (int ix = 0; ix < COPIES; ix++) {
            mat_trans_struc t{};
            t.offset = {ix * PITCH_X, iy * PITCH_Y};
            mat_poly_struc *poly = nullptr;
            mat_cont_struc *cont = nullptr;
            edt__sp_profile_poly(sp->shapes, sp->num_shape, 0, &t, &poly);
            mat__cont_poly_to_cont(poly, 1, &cont);
            mat__poly_free(poly);
            b.areas.push_back(cont);
        }
    return b;
}

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "sub-panel benchmark: %s\n", what);
        std::abort();
    }
}

/* Every feature of a layer put to the clip test against one area. */
std::vector<int> plain_scan(int lyrid, const mat_cont_struc *area)
{
    f_filter filter;
    dml__f_filter_init(&filter);
    dml__f_filter_add_cont(lyrid, area, 0, &filter);
    const f_filter_area &a = filter.area[0];
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const dml_f_struc *fa = DML_LYR_F(lyr);
    std::vector<int> out;
    for (int i = 0; i < lyr->num_f; i++)
        if (!F_DELETE(&fa[i]) && dml__fclip_test(0, &fa[i], &a.limits, &a.shape))
            out.push_back(i);
    dml__f_filter_free(&filter);
    return out;
}

/* The clip tests edt__sp_feats_inside makes for one area: the features whose
 * fast-find buckets meet the area's. */
long long bucket_hits(int lyrid, const mat_cont_struc *area)
{
    f_filter filter;
    dml__f_filter_init(&filter);
    dml__f_filter_add_cont(lyrid, area, 0, &filter);
    const f_filter_area &a = filter.area[0];
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const dml_f_struc *fa = DML_LYR_F(lyr);
    long long n = 0;
    for (int i = 0; i < lyr->num_f; i++)
        n += (fa[i].x_mask & a.x_mask) && (fa[i].y_mask & a.y_mask);
    dml__f_filter_free(&filter);
    return n;
}

} // namespace

static void BM_edt_sp_generate(benchmark::State &state)
{
    bench_setup &b = bench_get();
    const edt_sp_struc *sp = &edt__data_rec(b.edt_num)->g.sp;
    for (auto _ : state)
        require(edt__sp_generate(b.edt_num) == E_OK, "Generate failed");
    require(sp->num_s == 1 && sp->s[0].nx == COPIES && sp->s[0].ny == COPIES, "Generate found no 10 x 10 grid");
    const double feats = (double)ONEUP_FEATS * COPIES * COPIES;
    state.counters["features_per_s"] =
        benchmark::Counter(feats * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_edt_sp_generate)->Unit(benchmark::kMillisecond);

static void BM_edt_sp_feats_inside_vs_plain_scan(benchmark::State &state)
{
    bench_setup &b = bench_get();
    double t_fast = 0, t_plain = 0;
    long long tests_fast = 0;
    for (int l = 0; l < LAYERS; l++)
        for (const mat_cont_struc *area : b.areas)
            tests_fast += bucket_hits(b.lyrs[l], area);
    for (auto _ : state) {
        for (int l = 0; l < LAYERS; l++)
            for (const mat_cont_struc *area : b.areas) {
                auto t0 = std::chrono::steady_clock::now();
                ind_str ind;
                require(edt__sp_feats_inside(b.lyrs[l], area, &ind) == E_OK, "feats_inside failed");
                auto t1 = std::chrono::steady_clock::now();
                const std::vector<int> plain = plain_scan(b.lyrs[l], area);
                auto t2 = std::chrono::steady_clock::now();
                require(std::vector<int>(ind.ind, ind.ind + ind.num_ind) == plain, "the two scans differ");
                require(ind.num_ind == ONEUP_FEATS, "a repeat without its one-up");
                dml__f_ind_str_free(&ind);
                t_fast += std::chrono::duration<double>(t1 - t0).count();
                t_plain += std::chrono::duration<double>(t2 - t1).count();
            }
    }
    const double feats = (double)ONEUP_FEATS * COPIES * COPIES * LAYERS;
    const double repeats = (double)COPIES * COPIES;
    const double n = (double)state.iterations();
    state.counters["fast_features_per_s"] = feats * repeats * n / t_fast;
    state.counters["plain_features_per_s"] = feats * repeats * n / t_plain;
    state.counters["fast_tests_per_feature"] = (double)tests_fast / feats;
    state.counters["plain_tests_per_feature"] = repeats;
}
BENCHMARK(BM_edt_sp_feats_inside_vs_plain_scan)->Unit(benchmark::kMillisecond)->Iterations(1);

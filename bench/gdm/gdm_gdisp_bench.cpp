/* The feature renderer over a generated layer of 1,000,000 mixed features
 * (pads, lines, arcs, surfaces) at fit zoom into an off-screen
 * 1,600 x 1,200 plane-mode area, beside a bare QPainter loop drawing the
 * same primitives, precomputed in pixels, into a QImage of that size. The
 * comparison reports both times and their ratio; the layer's size in memory
 * is reported as bytes per feature. The drawing with the renderer's break
 * routine registered beside the drawing without one gives the break check's
 * cost. */
#include "csn.h"
#include "gdm.h"
#include "gui_qt_p.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

const int BENCH_N = 1000000;
const int BENCH_PITCH = 25400; /* a 1000 x 1000 grid, 25.4 mm apart */
const int BENCH_W = 1600, BENCH_H = 1200;

struct bench_setup {
    int job = NULL_DID, lyr = NULL_DID, gd = -1;
    ZDrawArea *area = nullptr;
    double bytes_per_feature = 0;
};

dml_f_struc bench_feature(int i)
{
    int x = (i % 1000) * BENCH_PITCH, y = (i / 1000) * BENCH_PITCH;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    switch (i % 20) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 25400;
        f.f.pad = {x, y};
        break;
    case 7: case 8: case 9: case 10:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, DML_F_SYM_SQUARE);
        f.sym = 30000;
        f.f.pad = {x, y};
        break;
    case 11: case 12: case 13:
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 5080;
        f.f.line = {x, y, x + 20000, y + 14000};
        break;
    case 14: case 15:
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 5080;
        f.f.line = {x, y, x + 24000, y};
        break;
    case 16: case 17:
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        f.sym = 5080;
        f.f.arc = {x + 12000, y, x, y + 12000, x, y};
        break;
    case 18: {
        mat_point_struc pts[4] = {{x, y}, {x, y + 20000}, {x + 20000, y + 20000}, {x + 20000, y}};
        dml__f_surface_from_cont(&f, pts, 4);
        break;
    }
    default:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 20000;
        f.f.pad = {x, y};
        break;
    }
    return f;
}

unsigned int bench_mem(void)
{
    gen_mem_info_struc info;
    std::memset(&info, 0, sizeof(info));
    gen__mem_get_info(&info);
    return info.alloc_size;
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.lyr != NULL_DID)
        return b;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    gui__x_set_no_display(0);
    gui__qt_init();
    int attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "gdmbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    unsigned int before = bench_mem();
    dml__f_reserve(b.lyr, BENCH_N);
    for (int i = 0; i < BENCH_N; i++) {
        dml_f_struc f = bench_feature(i);
        dml__f_add_raw(b.lyr, &f, nullptr);
    }
    unsigned int after = bench_mem();
    b.bytes_per_feature = after > before ? (double)(after - before) / BENCH_N : 0;
    const int colors[8] = {0, 990000, 99, 9900, 990099, 999900, 999999, 999999};
    gui__x_set_plane_colors(colors, 8);
    void *w = nullptr;
    gui__qt_create_draw_area(nullptr, "bench_da", nullptr, 0, 0, &w, nullptr);
    b.area = static_cast<ZDrawArea *>(zWidget(w));
    gui__qt_draw_area_set_size(w, BENCH_W, BENCH_H);
    b.area->resize(BENCH_W, BENCH_H);
    gui__x_create_window(w, 0, 0, &b.gd);
    gui__x_update_size(b.gd);
    mat_limits_struc lim;
    dml_data_arg l = DML_ARG("limits", &lim);
    dml__data_get(b.lyr, &l, 1);
    const int box[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
    gui__x_set_limits(b.gd, box);
    gui__x_plane_mode(b.gd);
    return b;
}

/* The primitives of the layer in pixels, as the renderer's batches give them. */
struct bench_prims {
    std::vector<QRect> ellipses, rects;
    std::vector<QLine> thin, wide;
    std::vector<int> wide_px;
    struct arc {
        QRect box;
        int a, s, w;
    };
    std::vector<arc> arcs;
    std::vector<QPolygon> polys;
    double ratio = 0;
    double xll = 0, yll = 0;
    int height = 0;
    QPoint px(int x, int y) const
    {
        return QPoint((int)std::lround((x - xll) * ratio), (int)std::lround(height - (y - yll) * ratio));
    }
};

int bench_collect(gdm_draw_batch *b, int polarity, void *user_data, int show_vertices)
{
    (void)polarity, (void)show_vertices;
    bench_prims *p = static_cast<bench_prims *>(user_data);
    auto each = [&](const gdm_draw_list &l, auto fn) {
        for (int i = 0; i < l.num; i++)
            for (int k = 0; k < l.elem[i].num; k++)
                fn(l.elem[i].elem[k], l.elem[i].size);
    };
    each(b->circles, [&](const mat_shape_struc &s, int) {
        QPoint a = p->px(s.s.circle.pc.x - s.s.circle.r, s.s.circle.pc.y + s.s.circle.r);
        QPoint c = p->px(s.s.circle.pc.x + s.s.circle.r, s.s.circle.pc.y - s.s.circle.r);
        p->ellipses.push_back(QRect(a, c));
    });
    each(b->rects, [&](const mat_shape_struc &s, int) {
        const mat_rect_struc &r = s.s.rect;
        p->rects.push_back(QRect(p->px(r.pll.x, r.pll.y + r.h), p->px(r.pll.x + r.w, r.pll.y)));
    });
    for (int i = 0; i < b->num_boxes; i++) {
        const mat_rect_struc &r = b->boxes[i].s.rect;
        p->rects.push_back(QRect(p->px(r.pll.x, r.pll.y + r.h), p->px(r.pll.x + r.w, r.pll.y)));
    }
    auto segs = [&](const mat_shape_struc &s, int size) {
        QLine l(p->px(s.s.seg.ps.x, s.s.seg.ps.y), p->px(s.s.seg.pe.x, s.s.seg.pe.y));
        int w = (int)std::lround(size * p->ratio);
        if (w <= 1) {
            p->thin.push_back(l);
        } else {
            p->wide.push_back(l);
            p->wide_px.push_back(w);
        }
    };
    each(b->segs_round, segs);
    each(b->segs_flat, segs);
    each(b->arcs, [&](const mat_shape_struc &s, int size) {
        mat_curve_struc c = s.s.curve;
        double d = 0, ang = 0, sweep = 0;
        mat__trans_curve_to_angles(0, &c, &d, &ang, &sweep);
        int r = (int)std::lround(d / 2 * p->ratio);
        QPoint cc = p->px(c.pc.x, c.pc.y);
        p->arcs.push_back({QRect(cc.x() - r, cc.y() - r, 2 * r, 2 * r), (int)(ang * 57.2958 * 16),
                           (int)(sweep * 57.2958 * 16), (int)std::lround(size * p->ratio)});
    });
    for (int pos = 0; pos < b->poly_len;) {
        const int32_t *r = b->poly + 2 * pos;
        QPolygon poly;
        for (int i = 0; i < r[1]; i++)
            poly.append(p->px(r[4 + 2 * i], r[5 + 2 * i]));
        p->polys.push_back(poly);
        pos += r[1] + 2;
    }
    return E_OK;
}

bench_prims &bench_get_prims(void)
{
    static bench_prims p;
    static bool done = false;
    if (done)
        return p;
    bench_setup &b = bench_get();
    int box[4];
    gui__x_get_view_box(b.gd, box);
    gui__x_get_ratio(b.gd, &p.ratio);
    p.xll = box[0];
    p.yll = box[1];
    p.height = BENCH_H;
    int w1 = 0, w2 = 0, w3 = 0;
    gdm__gdisp_to_world_val(b.gd, 1, &w1);
    gdm__gdisp_to_world_val(b.gd, 2, &w2);
    gdm__gdisp_to_world_val(b.gd, 3, &w3);
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.break_sym = ft.break_text = 1;
    ft.user_data = &p;
    dml__ftravel_draw(b.lyr, &ft, nullptr, w2, w1, 0, w2, w3, 0, p.ratio, bench_collect, 0, 0);
    done = true;
    return p;
}

/* The bare loop: every primitive with one QPainter call into a QImage. */
void bench_bare(QImage &img, const bench_prims &p)
{
    img.fill(Qt::black);
    QPainter pt(&img);
    QPen thin(Qt::white, 0);
    pt.setPen(thin);
    pt.setBrush(Qt::white);
    for (const QRect &r : p.ellipses)
        pt.drawEllipse(r);
    for (const QRect &r : p.rects)
        pt.fillRect(r, Qt::white);
    pt.drawLines(p.thin.data(), (int)p.thin.size());
    QPen wide(Qt::white, 1, Qt::SolidLine, Qt::FlatCap);
    for (size_t i = 0; i < p.wide.size(); i++) {
        wide.setWidth(p.wide_px[i]);
        pt.setPen(wide);
        pt.drawLine(p.wide[i]);
    }
    pt.setBrush(Qt::NoBrush);
    for (const auto &a : p.arcs) {
        wide.setWidth(a.w);
        pt.setPen(wide);
        pt.drawArc(a.box, a.a, a.s);
    }
    pt.setPen(thin);
    pt.setBrush(Qt::white);
    for (const QPolygon &poly : p.polys)
        pt.drawPolygon(poly, Qt::OddEvenFill);
}

double bench_renderer_once(bench_setup &b)
{
    auto t0 = std::chrono::steady_clock::now();
    gui__x_clear_bg(b.gd);
    int interrupted = 0;
    gdm__gdisp_draw_lyr(b.gd, b.lyr, 0, nullptr, nullptr, 0, nullptr, 1.0, 1.0, 0, 0, 0, 1, 0, 0, 0, 0,
                        &interrupted);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

static void BM_gdm_gdisp_draw_lyr(benchmark::State &state)
{
    bench_setup &b = bench_get();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_renderer_once(b));
    state.counters["features"] = BENCH_N;
    state.counters["bytes_per_feature"] = b.bytes_per_feature;
}
BENCHMARK(BM_gdm_gdisp_draw_lyr)->Unit(benchmark::kMillisecond);

static void BM_gdm_bare_qpainter(benchmark::State &state)
{
    const bench_prims &p = bench_get_prims();
    QImage img(BENCH_W, BENCH_H, QImage::Format_RGB32);
    for (auto _ : state) {
        bench_bare(img, p);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["primitives"] =
        (double)(p.ellipses.size() + p.rects.size() + p.thin.size() + p.wide.size() + p.arcs.size() + p.polys.size());
}
BENCHMARK(BM_gdm_bare_qpainter)->Unit(benchmark::kMillisecond);

/* The middle of a series of times (sorted in place). */
static double bench_median(std::vector<double> &v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/* Both in one run, one after the other in each iteration, with the ratio
 * of the renderer to the bare loop: of the medians (a run the machine's
 * other work interrupts counts once), the ratio of the means beside it. */
static void BM_gdm_renderer_vs_bare(benchmark::State &state)
{
    bench_setup &b = bench_get();
    const bench_prims &p = bench_get_prims();
    QImage img(BENCH_W, BENCH_H, QImage::Format_RGB32);
    std::vector<double> renderer, bare;
    for (auto _ : state) {
        renderer.push_back(bench_renderer_once(b));
        auto t0 = std::chrono::steady_clock::now();
        bench_bare(img, p);
        bare.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double sum_r = 0, sum_b = 0;
    for (size_t i = 0; i < renderer.size(); i++)
        sum_r += renderer[i], sum_b += bare[i];
    const double med_r = bench_median(renderer), med_b = bench_median(bare);
    state.counters["renderer_ms"] = med_r;
    state.counters["bare_ms"] = med_b;
    state.counters["ratio"] = med_b > 0 ? med_r / med_b : 0;
    state.counters["ratio_mean"] = sum_b > 0 ? sum_r / sum_b : 0;
    state.counters["bytes_per_feature"] = b.bytes_per_feature;
}
BENCHMARK(BM_gdm_renderer_vs_bare)->Unit(benchmark::kMillisecond)->Iterations(7);

/* The drawing without a break routine and with the renderer's own (which
 * looks at pending input at most every 50 ms), in one run: the break
 * check's share of the drawing and the time per feature. */
static void BM_gdm_gdisp_break_cost(benchmark::State &state)
{
    bench_setup &b = bench_get();
    double plain = 0, checked = 0;
    int runs = 0;
    for (auto _ : state) {
        dml_data_hook off = {"break_rtn", nullptr};
        dml__data_set_hooks(&off, 1);
        plain += bench_renderer_once(b);
        dml_data_hook on = {"break_rtn", reinterpret_cast<void *>(gdm__gdisp_break)};
        dml__data_set_hooks(&on, 1);
        checked += bench_renderer_once(b);
        runs++;
    }
    dml_data_hook off = {"break_rtn", nullptr};
    dml__data_set_hooks(&off, 1);
    state.counters["plain_ms"] = plain / runs;
    state.counters["with_break_ms"] = checked / runs;
    state.counters["break_share"] = checked > 0 ? (checked - plain) / checked : 0;
    state.counters["us_per_feature"] = checked / runs * 1000.0 / BENCH_N;
}
BENCHMARK(BM_gdm_gdisp_break_cost)->Unit(benchmark::kMillisecond)->Iterations(5);

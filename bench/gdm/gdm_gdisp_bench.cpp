/* The feature renderer over a generated layer of 1,000,000 mixed features
 * (pads, lines, arcs, surfaces) at fit zoom into an off-screen
 * 1,600 x 1,200 plane-mode area, beside a bare QPainter loop drawing the
 * same primitives, precomputed in pixels, into a QImage of that size, and
 * beside a loop that draws exactly the renderer's pixels. The comparison
 * reports the times and ratios and the pixels where the pictures differ;
 * the layer's size in memory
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

/* The polygons of a batch, in pixels, into p's list. */
template <class P> void bench_collect_polys(const gdm_draw_batch *b, P *p)
{
    for (int pos = 0; pos < b->poly_len;) {
        const int32_t *r = b->poly + 2 * pos;
        QPolygon poly;
        for (int i = 0; i < r[1]; i++)
            poly.append(p->px(r[4 + 2 * i], r[5 + 2 * i]));
        p->polys.push_back(poly);
        pos += r[1] + 2;
    }
}

/* Travels the benchmark layer at the drawing area's view, as the renderer
 * does, handing every batch to collect with p as its data. */
template <class P> void bench_travel(P &p, int (*collect)(gdm_draw_batch *, int, void *, int))
{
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
    dml__ftravel_draw(b.lyr, &ft, nullptr, w2, w1, 0, w2, w3, 0, p.ratio, collect, 0, 0);
}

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
    bench_collect_polys(b, p);
    return E_OK;
}

bench_prims &bench_get_prims(void)
{
    static bench_prims p;
    static bool done = false;
    if (!done)
        bench_travel(p, bench_collect);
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

/* The primitives again, now exactly as the renderer draws them, with its own
 * rounding: a circle below two pixels a point or
 * a short line, a rectangle's far corner rounded from the near one, and the
 * segments and arcs in groups by width and cap. */
struct bench_exact {
    std::vector<QPoint> points;
    std::vector<QRect> ellipses, rects;
    std::vector<QLine> dots; /* circles one pixel across one way */
    struct lines {
        int w;
        Qt::PenCapStyle cap;
        std::vector<QLine> l;
    };
    std::vector<lines> segs;
    struct arc {
        QRect box;
        int a, s;
    };
    struct arcs_of {
        int w;
        std::vector<arc> a;
    };
    std::vector<arcs_of> arcs; /* in groups by width, as the renderer sets its pen */
    std::vector<QPolygon> polys;
    double ratio = 0;
    double xll = 0, yll = 0;
    int height = 0;
    double fx(int x) const { return ((double)x - xll) * ratio; }
    double fy(int y) const { return height - ((double)y - yll) * ratio; }
    static int rnd(double v) { return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5); }
    QPoint px(int x, int y) const { return QPoint(rnd(fx(x)), rnd(fy(y))); }
    /* a world width in pixels as a pen takes it: at least one */
    int pen_px(int w) const
    {
        int p = rnd((double)w * ratio);
        return w > 0 && p <= 0 ? 1 : p;
    }
    /* a pixel box from its top-left corner, the size from the far corner */
    QRect box(int x0w, int y1w, int x1w, int y0w) const
    {
        int x0 = rnd(fx(x0w)), y0 = rnd(fy(y1w));
        int w = rnd(fx(x1w) - x0), h = rnd(fy(y0w) - y0);
        return QRect(x0, y0, w < 1 ? 1 : w, h < 1 ? 1 : h);
    }
};

int bench_collect_exact(gdm_draw_batch *b, int polarity, void *user_data, int show_vertices)
{
    (void)polarity, (void)show_vertices;
    bench_exact *p = static_cast<bench_exact *>(user_data);
    const QRect area(-1, -1, BENCH_W + 2, BENCH_H + 2);
    for (int i = 0; i < b->circles.num; i++)
        for (int k = 0; k < b->circles.elem[i].num; k++) {
            const mat_circle_struc &c = b->circles.elem[i].elem[k].s.circle;
            int x0 = bench_exact::rnd(p->fx(c.pc.x - c.r)), y0 = bench_exact::rnd(p->fy(c.pc.y + c.r));
            int pw = bench_exact::rnd(p->fx(c.pc.x + c.r) - x0), ph = bench_exact::rnd(p->fy(c.pc.y - c.r) - y0);
            if (pw < 2 && ph <= 1)
                p->points.emplace_back(x0, y0);
            else if (pw >= 2 && ph > 1)
                p->ellipses.emplace_back(x0, y0, pw, ph);
            else
                p->dots.emplace_back(x0, y0, x0 + pw - 1, y0 + ph - 1);
        }
    auto rect = [&](const mat_rect_struc &r) {
        QRect q = p->box(r.pll.x, r.pll.y + r.h, r.pll.x + r.w, r.pll.y).intersected(area);
        if (!q.isEmpty())
            p->rects.push_back(q);
    };
    for (int i = 0; i < b->rects.num; i++)
        for (int k = 0; k < b->rects.elem[i].num; k++)
            rect(b->rects.elem[i].elem[k].s.rect);
    for (int i = 0; i < b->num_boxes; i++)
        rect(b->boxes[i].s.rect);
    auto segs = [&](const gdm_draw_list &l, Qt::PenCapStyle cap) {
        for (int i = 0; i < l.num; i++) {
            const gdm_draw_sub &sub = l.elem[i];
            if (sub.num <= 0)
                continue;
            bench_exact::lines g{p->pen_px(sub.elem[0].s.line.w & ~1), cap, {}};
            for (int k = 0; k < sub.num; k++) {
                const mat_seg_struc &s = sub.elem[k].s.seg;
                QPoint a = p->px(s.ps.x, s.ps.y), c = p->px(s.pe.x, s.pe.y);
                if (s.ps.x == s.pe.x)
                    c.setX(a.x());
                if (s.ps.y == s.pe.y)
                    c.setY(a.y());
                g.l.emplace_back(a, c);
            }
            p->segs.push_back(std::move(g));
        }
    };
    segs(b->segs_round, Qt::RoundCap);
    segs(b->segs_flat, Qt::FlatCap);
    for (int i = 0; i < b->arcs.num; i++) {
        const gdm_draw_sub &sub = b->arcs.elem[i];
        if (sub.num <= 0)
            continue;
        bench_exact::arcs_of g{p->pen_px(sub.elem[0].s.arc.w & ~1), {}};
        for (int k = 0; k < sub.num; k++) {
            mat_curve_struc c = sub.elem[k].s.curve;
            double d = 0, ang = 0, sweep = 0;
            mat__trans_curve_to_angles(0, &c, &d, &ang, &sweep);
            int r = (int)(d / 2);
            int pr = bench_exact::rnd(2.0 * r * p->ratio) / 2;
            if (r > 0 && pr < 1)
                pr = 1;
            QPoint cc = p->px(c.pc.x, c.pc.y);
            g.a.push_back({QRect(cc.x() - pr, cc.y() - pr, 2 * pr, 2 * pr),
                           (int)(bench_exact::rnd(ang * 57.29577951308232 * 64) * 0.25),
                           (int)(bench_exact::rnd(sweep * 57.29577951308232 * 64) * 0.25)});
        }
        p->arcs.push_back(std::move(g));
    }
    bench_collect_polys(b, p);
    return E_OK;
}

bench_exact &bench_get_exact(void)
{
    static bench_exact p;
    static bool done = false;
    if (!done)
        bench_travel(p, bench_collect_exact);
    done = true;
    return p;
}

/* The exact loop: the same pixels as the renderer's (the points and each
 * group of segments with one call, as the renderer does), with the
 * renderer's pens and fills: a thin pen, and an opaque fill for ellipses and
 * polygons, each group's width and cap for segments and arcs, set once per
 * group. */
void bench_bare_exact(QImage &img, const bench_exact &p)
{
    img.fill(Qt::black);
    QPainter pt(&img);
    QPen thin(QBrush(Qt::white), 0, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pt.setPen(thin);
    pt.setBrush(Qt::white);
    pt.setBackgroundMode(Qt::OpaqueMode);
    for (const QRect &r : p.ellipses)
        pt.drawEllipse(r);
    pt.setBackgroundMode(Qt::TransparentMode);
    pt.drawPoints(p.points.data(), (int)p.points.size());
    pt.drawLines(p.dots.data(), (int)p.dots.size());
    const QBrush white(Qt::white);
    for (const QRect &r : p.rects)
        pt.fillRect(r, white);
    pt.setBrush(Qt::NoBrush);
    for (const auto &g : p.segs) {
        pt.setPen(QPen(QBrush(Qt::white), g.w, Qt::SolidLine, g.cap, Qt::MiterJoin));
        pt.drawLines(g.l.data(), (int)g.l.size());
    }
    for (const auto &g : p.arcs) {
        pt.setPen(QPen(QBrush(Qt::white), g.w, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        for (const auto &a : g.a)
            pt.drawArc(a.box, a.a, a.s);
    }
    pt.setPen(thin);
    pt.setBrush(Qt::white);
    pt.setBackgroundMode(Qt::OpaqueMode);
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

/* The pixels where the renderer's last drawing (its plane in the area) and
 * the bare loop's image differ in being set: 0 when both draw the same. */
double bench_pixels_differ(const bench_setup &b, const QImage &img)
{
    for (const ZBitmapPlane &pl : b.area->planes) {
        if (pl.bits.isNull() || pl.bits.size() != img.size())
            continue;
        double n = 0;
        for (int y = 0; y < img.height(); y++) {
            const QRgb *r = reinterpret_cast<const QRgb *>(pl.bits.constScanLine(y));
            const QRgb *q = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); x++)
                n += ((r[x] & 0xffffffu) != 0) != ((q[x] & 0xffffffu) != 0);
        }
        return n;
    }
    return -1;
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

/* The three in one run, one after the other in each iteration, with the
 * ratio of the renderer to the bare loop: of the medians (a run the
 * machine's other work interrupts counts once), the ratio of the means
 * beside it; the ratio to the exact loop beside that. The bare loop draws
 * its circles as ellipses and its rectangles a pixel larger: the pixels
 * that differ from the renderer's are counted for both loops. */
static void BM_gdm_renderer_vs_bare(benchmark::State &state)
{
    bench_setup &b = bench_get();
    const bench_prims &p = bench_get_prims();
    QImage img(BENCH_W, BENCH_H, QImage::Format_RGB32);
    const bench_exact &e = bench_get_exact();
    std::vector<double> renderer, bare, exact;
    for (auto _ : state) {
        renderer.push_back(bench_renderer_once(b));
        auto t0 = std::chrono::steady_clock::now();
        bench_bare_exact(img, e);
        auto t1 = std::chrono::steady_clock::now();
        bench_bare(img, p);
        auto t2 = std::chrono::steady_clock::now();
        exact.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double differ = bench_pixels_differ(b, img);
    bench_bare_exact(img, e);
    double sum_r = 0, sum_b = 0;
    for (size_t i = 0; i < renderer.size(); i++)
        sum_r += renderer[i], sum_b += bare[i];
    const double med_r = bench_median(renderer), med_b = bench_median(bare), med_e = bench_median(exact);
    state.counters["renderer_ms"] = med_r;
    state.counters["bare_ms"] = med_b;
    state.counters["ratio"] = med_b > 0 ? med_r / med_b : 0;
    state.counters["ratio_mean"] = sum_b > 0 ? sum_r / sum_b : 0;
    state.counters["exact_ms"] = med_e;
    state.counters["ratio_exact"] = med_e > 0 ? med_r / med_e : 0;
    state.counters["bytes_per_feature"] = b.bytes_per_feature;
    state.counters["pixels_differ_bare"] = differ;
    state.counters["pixels_differ_exact"] = bench_pixels_differ(b, img);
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

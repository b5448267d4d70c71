/* gui_x_draw.cpp
 *     Drawing calls for the feature renderer: direct drawing on a plane-mode
 *     window, the break key during a long drawing, and the array calls of
 *     circles, rectangles, segments and arcs drawn in one painter pass (the
 *     array routines of gui_x_prim.cpp come here unless the descriptor records
 *     a rubber band, clips to the window or turns by a free angle); small
 *     ellipses and repeated small arcs go down as the points of the pixels
 *     the painter sets for one of them. */
#include "gui_qt_p.h"
#include "gui_x_p.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace
{
/* Half away from zero (the sign's half added: the same as v + 0.5 or
 * v - 0.5 by the sign, without a branch). */
int round_i(double v)
{
    return (int)(v + std::copysign(0.5, v));
}

ZDrawArea *area_of(void *target)
{
    QObject *o = zObject(target);
    return zIsA(o, "ZDrawArea") ? static_cast<ZDrawArea *>(o) : nullptr;
}

/* The painter device of a descriptor's target. */
ZDraw *draw_of(const gui_x_draw_struc *draw)
{
    if (!L_PTR(draw->target))
        return nullptr;
    if (draw->kind == GUI_X_KIND_PIXMAP)
        return static_cast<ZDrawPixmap *>(draw->target);
    return area_of(draw->target);
}

/* Pixels of a world point as doubles (no rounding, no range check). */
void to_pix(const gui_x_draw_struc *draw, int x, int y, double *px, double *py)
{
    const gui_x_limits_struc *l = &draw->limits;
    *px = ((double)x - l->xll) * l->ratio;
    *py = l->height - ((double)y - l->yll) * l->ratio;
}

/* A pixel coordinate kept within +-2e9 before rounding. */
double clamp_2e9(double v)
{
    return v < -2e9 ? -2e9 : v > 2e9 ? 2e9 : v;
}

/* Whether any of four pixel coordinates lies beyond 16 bits. */
bool any_over16(double a, double b, double c, double d)
{
    return std::max(std::max(std::fabs(a), std::fabs(b)), std::max(std::fabs(c), std::fabs(d))) > 32767;
}

/* A pixel box of a world box: the corner rounded, the size rounded from the
 * far corner's exact position, at least one pixel. false when it cannot be
 * drawn (off the window to the right or below, or beyond 16 bits). */
bool pixel_box(const gui_x_draw_struc *draw, int x, int y, int w, int h, QRect *r)
{
    double ax, ay, bx, by;
    to_pix(draw, x, y + h, &ax, &ay);
    to_pix(draw, x + w, y, &bx, &by);
    if (any_over16(ax, ay, bx, by))
        return false;
    int x0 = round_i(ax), y0 = round_i(ay);
    int pw = round_i(bx - x0), ph = round_i(by - y0);
    pw = pw < 1 ? 1 : pw;
    ph = ph < 1 ? 1 : ph;
    *r = QRect(x0, y0, pw, ph);
    return true;
}

/* The world box of a rectangle shape under the descriptor's quarter-turn
 * transform. */
void rect_box(const gui_x_draw_struc *draw, const mat_rect_struc &rc, int *x, int *y, int *w, int *h)
{
    int ax = rc.pll.x, ay = rc.pll.y, cx = rc.pll.x + rc.w, cy = rc.pll.y + rc.h;
    if (draw->trans_on) {
        gui_x_apply_trans(draw, &ax, &ay);
        gui_x_apply_trans(draw, &cx, &cy);
    }
    *x = ax < cx ? ax : cx;
    *y = ay < cy ? ay : cy;
    *w = std::abs(cx - ax);
    *h = std::abs(cy - ay);
}

/* The point and line arrays of the array calls, kept from call to call: a
 * batch of a large drawing holds up to 200,000 shapes, whose arrays made
 * anew for each call come as fresh memory from the system, every page of
 * it faulted in as it is first written. The painter calls back into none of
 * the array calls, so one pair serves. */
std::vector<QPoint> &scratch_points(void)
{
    static std::vector<QPoint> v;
    v.clear();
    return v;
}

std::vector<QLine> &scratch_lines(void)
{
    static std::vector<QLine> v;
    v.clear();
    return v;
}

struct pass {
    ZDraw *d;
    bool active;
};

/* The pixels a drawing of the painter's sets in a picture of its own of w x
 * h pixels (w and h at most 64 - 2 m), drawn by draw at (m, m) with the
 * pen, fill and modes of pt in white, as offsets from (m, m). */
template <class F> void kept_pixels(const QPainter &pt, int w, int h, int m, F draw, std::vector<QPoint> *v)
{
    QImage img(w + 2 * m + 1, h + 2 * m + 1, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter sp(&img);
    sp.setRenderHints(pt.renderHints());
    QPen pen = pt.pen();
    pen.setColor(Qt::white);
    sp.setPen(pen);
    sp.setBrush(pt.brush().style() == Qt::NoBrush ? QBrush() : QBrush(Qt::white));
    sp.setBackgroundMode(pt.backgroundMode());
    draw(sp);
    sp.end();
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            if ((img.pixel(x, y) & 0xffffffu) != 0)
                v->emplace_back(x - m, y - m);
}

/* Whether a painter's drawings in one solid colour may go down as the
 * points of the pixels the painter sets for them: a pixel drawn twice stays
 * as drawn once, a point is one pixel, and nothing moves or cuts the
 * drawing. */
bool keepable(const ZDraw *d, const QPainter &pt)
{
    const QBrush &pen_brush = pt.pen().brush();
    return d->rasterOp != ZROP_XOR && pen_brush.style() == Qt::SolidPattern && pen_brush.isOpaque() &&
           pt.pen().style() == Qt::SolidLine && pt.pen().widthF() <= 1 &&
           !(pt.renderHints() & QPainter::Antialiasing) && !pt.hasClipping() && pt.worldTransform().isIdentity() &&
           pt.device() != nullptr;
}

/* The pixels the painter sets for small shapes, kept per shape key for one
 * array call: the painter strokes and fills a small ellipse or arc as a
 * path of curves, a long way for a few pixels. A shape is drawn once into a
 * picture of its own with the pass's pen, fill and modes when the call
 * meets its key for the keep_at-th time, and from then on goes down as
 * those points. */
struct kept_shapes {
    struct rec {
        int seen = 0;
        std::vector<QPoint> px;
    };
    std::unordered_map<uint64_t, rec> map;

    /* The kept pixels of the key's shape, drawn by draw in a w x h box at
     * (4, 4); null while the painter is to draw the shape itself. */
    template <class F>
    const std::vector<QPoint> *of(const QPainter &pt, uint64_t key, int keep_at, int w, int h, F draw)
    {
        rec &r = map[key];
        if (++r.seen < keep_at)
            return nullptr;
        if (r.seen == keep_at)
            kept_pixels(pt, w, h, 4, draw, &r.px);
        return &r.px;
    }
};

/* Opens one painter pass on the descriptor's device with its pen, raster
 * operation and clip; the brush by fill. */
bool begin_pass(gui_x_draw_struc *draw, bool fill, pass *p)
{
    p->d = draw_of(draw);
    p->active = false;
    if (p->d == nullptr || gui_x_prepare_plane(draw) != E_OK || !p->d->begin())
        return false;
    p->active = true;
    QPainter &pt = p->d->painter;
    if (fill) {
        pt.setBrush(p->d->brush);
        pt.setBackgroundMode(p->d->transparentFill ? Qt::TransparentMode : Qt::OpaqueMode);
    } else {
        pt.setBrush(Qt::NoBrush);
    }
    return true;
}

void end_pass(pass *p)
{
    if (p->active)
        p->d->end();
    p->active = false;
}
} // namespace

/* Whether the array calls may take the one-pass path. */
bool gui_x_fast_arrays(const gui_x_draw_struc *draw)
{
    return draw->device != GUI_X_DEV_NONE && draw->rb_mode != 1 && draw->tclip != X_TCLIP_ON &&
           !(draw->trans_on && draw->trans.angle == -1) && !gui__x_no_display();
}

/* Circles (kind 0), rectangles (1) or segments (2), filled or outlined, in
 * one painter pass; a rectangle beyond the 16-bit range is drawn afterwards
 * by gui__x_rect, as a single call draws it. */
int gui_x_fast_shapes(gui_x_draw_struc *draw, int gd, int kind, const mat_shape_struc *shapes, int num_shapes,
                      bool fill)
{
    std::vector<int> far;
    pass p;
    if (!begin_pass(draw, fill && kind != 2, &p))
        return E_OK;
    QPainter &pt = p.d->painter;
    const int W = draw->limits.width, H = draw->limits.height;
    if (kind == 0) {
        /* Circles below two pixels are points. Where drawing a pixel twice
         * leaves what drawing it once does (every operation but XOR, with an
         * opaque pen), a run of points goes to the painter together, as one
         * call strokes them in groups; else one by one. When the circles
         * paint in more than the pen's one solid colour, a run ends before
         * any other shape, so the order of the drawing stays. In one colour
         * with a solid pen the points and the short lines all wait for the
         * end and go without the opaque fill mode, which gives the painter's
         * own pixels of a point or a line either way but strokes them one by
         * one as paths while it is on. */
        const QBrush &pen_brush = pt.pen().brush();
        const bool batch = p.d->rasterOp != ZROP_XOR && pen_brush.style() == Qt::SolidPattern && pen_brush.isOpaque();
        const bool one_colour =
            !fill || (pt.brush().style() == Qt::SolidPattern && pt.brush().color() == pen_brush.color());
        const bool defer = batch && one_colour && pt.pen().style() == Qt::SolidLine;
        /* In one colour, where a pixel drawn twice stays as drawn once, a
         * small ellipse well inside the picture goes down as the points of
         * its kept pixels, with a pen that draws a point as one pixel and
         * nothing that moves or cuts the drawing. */
        const bool stamp = defer && keepable(p.d, pt);
        const int smax = 16;
        const int sx1 = stamp ? pt.device()->width() - smax - 3 : 0;
        const int sy1 = stamp ? pt.device()->height() - smax - 3 : 0;
        static kept_shapes stamps;
        stamps.map.clear();
        std::vector<QPoint> &points = scratch_points();
        std::vector<QLine> &lines = scratch_lines();
        if (batch)
            points.reserve((size_t)num_shapes);
        auto flush = [&](bool always) {
            if (!always && one_colour)
                return;
            if (!points.empty())
                pt.drawPoints(points.data(), (int)points.size());
            points.clear();
        };
        const bool trans = draw->trans_on;
        const gui_x_limits_struc *l = &draw->limits;
        const double xll = l->xll, yll = l->yll, ratio = l->ratio, height = l->height;
        for (int i = 0; i < num_shapes; i++) {
            const mat_circle_struc &c = shapes[i].s.circle;
            int cx = c.pc.x, cy = c.pc.y;
            if (trans)
                gui_x_apply_trans(draw, &cx, &cy);
            const double ax = ((double)(cx - c.r) - xll) * ratio, ay = height - ((double)(cy + c.r) - yll) * ratio;
            const double bx = ((double)(cx + c.r) - xll) * ratio, by = height - ((double)(cy - c.r) - yll) * ratio;
            if (any_over16(ax, ay, bx, by))
                continue;
            int x0 = round_i(ax), y0 = round_i(ay);
            int pw = round_i(bx - x0), ph = round_i(by - y0);
            if (x0 > W || y0 > H || x0 + pw < 0 || y0 + ph < 0)
                continue;
            if (pw < 2 && ph <= 1) {
                if (batch)
                    points.emplace_back(x0, y0);
                else
                    pt.drawPoint(x0, y0);
            } else if (pw >= 2 && ph > 1) {
                flush(false);
                if (stamp && pw <= smax && ph <= smax && x0 >= 2 && y0 >= 2 && x0 <= sx1 && y0 <= sy1) {
                    const uint64_t key = ((uint64_t)pw << 8) | (uint64_t)ph;
                    for (const QPoint &q :
                         *stamps.of(pt, key, 1, pw, ph, [&](QPainter &sp) { sp.drawEllipse(4, 4, pw, ph); }))
                        points.emplace_back(x0 + q.x(), y0 + q.y());
                } else {
                    pt.drawEllipse(x0, y0, pw, ph);
                }
            } else if (defer) {
                lines.emplace_back(x0, y0, x0 + pw - 1, y0 + ph - 1);
            } else {
                flush(false);
                pt.drawLine(x0, y0, x0 + pw - 1, y0 + ph - 1);
            }
        }
        if (defer && (!points.empty() || !lines.empty())) {
            const Qt::BGMode mode = pt.backgroundMode();
            pt.setBackgroundMode(Qt::TransparentMode);
            flush(true);
            if (!lines.empty())
                pt.drawLines(lines.data(), (int)lines.size());
            pt.setBackgroundMode(mode);
        }
        flush(true);
    } else if (kind == 1) {
        /* a solid fill covers each rectangle whole: the opaque fill mode
         * changes none of its pixels but sends every rectangle the long way
         * through the painter */
        if (fill && p.d->brush.style() == Qt::SolidPattern)
            pt.setBackgroundMode(Qt::TransparentMode);
        for (int i = 0; i < num_shapes; i++) {
            int x, y, w, h;
            rect_box(draw, shapes[i].s.rect, &x, &y, &w, &h);
            QRect r;
            if (!pixel_box(draw, x, y, w, h, &r)) {
                far.push_back(i);
                continue;
            }
            /* cut to a pixel around the drawing (the box is at least a
             * pixel each way and within 16 bits) */
            const int x0 = std::max(r.left(), -1), y0 = std::max(r.top(), -1);
            const int x1 = std::min(r.right(), W), y1 = std::min(r.bottom(), H);
            if (x0 > x1 || y0 > y1)
                continue;
            r = QRect(QPoint(x0, y0), QPoint(x1, y1));
            if (fill)
                pt.fillRect(r, p.d->brush);
            else
                p.d->strokeRect(r.x(), r.y(), r.width(), r.height());
        }
    } else {
        std::vector<QLine> &lines = scratch_lines();
        lines.reserve(num_shapes);
        for (int i = 0; i < num_shapes; i++) {
            const mat_seg_struc &s = shapes[i].s.seg;
            int x1 = s.ps.x, y1 = s.ps.y, x2 = s.pe.x, y2 = s.pe.y;
            if (draw->trans_on) {
                gui_x_apply_trans(draw, &x1, &y1);
                gui_x_apply_trans(draw, &x2, &y2);
            }
            double ax, ay, bx, by;
            to_pix(draw, x1, y1, &ax, &ay);
            to_pix(draw, x2, y2, &bx, &by);
            long long px1 = round_i(clamp_2e9(ax));
            long long py1 = round_i(clamp_2e9(ay));
            long long px2 = round_i(clamp_2e9(bx));
            long long py2 = round_i(clamp_2e9(by));
            if (x1 == x2)
                px2 = px1;
            if (y1 == y2)
                py2 = py1;
            if (any_over16(ax, ay, bx, by) && gui__x_clip_segment(&px1, &py1, &px2, &py2) != E_OK)
                continue;
            lines.push_back(QLine((int)px1, (int)py1, (int)px2, (int)py2));
        }
        if (!lines.empty())
            pt.drawLines(lines.data(), (int)lines.size());
    }
    end_pass(&p);
    for (int i : far) {
        const mat_rect_struc &rc = shapes[i].s.rect;
        GEN_RAISE(gui__x_rect(gd, rc.pll.x, rc.pll.y, rc.w, rc.h, fill ? 2 : 1));
    }
    return E_OK;
}

/* gui__x_hold
 *     With on set, keeps the descriptor's painter open between the drawing
 *     calls that follow, until the matching call with on clear (calls nest).
 *     Nothing but drawing calls may come between. Returns 0 or 30001. */
int gui__x_hold(int gd, int on)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    if (ZDraw *d = draw_of(gui_x_slot(gd)))
        d->hold(on != 0);
    return E_OK;
}

/* Arcs with the current pen in one pass; an arc beyond the 16-bit range is
 * drawn afterwards as chords by gui__x_arc. */
int gui_x_fast_arcs(gui_x_draw_struc *draw, int gd, const mat_shape_struc *shapes, int num_shapes)
{
    struct far_arc {
        int cx, cy, r;
        double a, s;
    };
    std::vector<far_arc> far;
    pass p;
    if (!begin_pass(draw, false, &p))
        return E_OK;
    QPainter &pt = p.d->painter;
    const double ratio = draw->limits.ratio;
    int status = E_OK;
    /* In one colour, where a pixel drawn twice stays as drawn once, an arc
     * of a small box well inside the picture whose box size and angles the
     * call met before goes down as the points of the pixels the painter set
     * for the first (kept then): the painter strokes each arc as a path of
     * curves, a long way for a few pixels. The points go at the end. */
    static kept_shapes kept;
    kept.map.clear();
    const bool keep = keepable(p.d, pt);
    const int kmax = 32;
    const int kx1 = keep ? pt.device()->width() - kmax - 3 : 0, ky1 = keep ? pt.device()->height() - kmax - 3 : 0;
    std::vector<QPoint> &points = scratch_points();
    for (int i = 0; i < num_shapes && status == E_OK; i++) {
        mat_curve_struc curve = shapes[i].s.curve;
        double w = 0, ang = 0, sweep = 0;
        status = mat__trans_curve_to_angles(0, &curve, &w, &ang, &sweep);
        if (status != E_OK)
            break;
        int r = (int)(w / 2);
        double start = ang * 57.29577951308232, span = sweep * 57.29577951308232;
        double dpx = 2.0 * r * ratio;
        int pr = round_i(dpx < 2e9 ? dpx : 2e9) / 2;
        if (r > 0 && pr < 1)
            pr = 1;
        int cx = curve.pc.x, cy = curve.pc.y;
        gui_x_apply_trans(draw, &cx, &cy);
        double px, py;
        to_pix(draw, cx, cy, &px, &py);
        long long x0 = (long long)round_i(clamp_2e9(px)) - pr;
        long long y0 = (long long)round_i(clamp_2e9(py)) - pr;
        if (dpx > 32767 || x0 > 32767 || x0 < -32767 || y0 > 32767 || y0 < -32767) {
            far.push_back({curve.pc.x, curve.pc.y, r, start, span});
            continue;
        }
        if (draw->trans_on) {
            start -= 90.0 * draw->trans.angle;
            if (draw->trans.mirror == 1) {
                start = 180 - start;
                span = -span;
            }
            start = std::fmod(start, 360.0);
            if (start < 0)
                start += 360;
        }
        const int a = (int)(round_i(start * 64) * 0.25), alen = (int)(round_i(span * 64) * 0.25);
        if (keep && pr >= 1 && 2 * pr <= kmax && x0 >= 2 && y0 >= 2 && x0 <= kx1 && y0 <= ky1 &&
            std::abs(a) < (1 << 23) && std::abs(alen) < (1 << 23)) {
            const uint64_t key =
                ((uint64_t)(2 * pr) << 48) | ((uint64_t)(a & 0xffffff) << 24) | (uint64_t)(alen & 0xffffff);
            const int d = 2 * pr;
            const std::vector<QPoint> *kept_px =
                kept.of(pt, key, 2, d, d, [&](QPainter &sp) { sp.drawArc(4, 4, d, d, a, alen); });
            if (kept_px) {
                for (const QPoint &q : *kept_px)
                    points.emplace_back((int)x0 + q.x(), (int)y0 + q.y());
                continue;
            }
        }
        pt.drawArc((int)x0, (int)y0, 2 * pr, 2 * pr, a, alen);
    }
    if (!points.empty()) {
        const Qt::BGMode mode = pt.backgroundMode();
        pt.setBackgroundMode(Qt::TransparentMode);
        pt.drawPoints(points.data(), (int)points.size());
        pt.setBackgroundMode(mode);
    }
    end_pass(&p);
    GEN_RAISE(status);
    for (const far_arc &a : far)
        GEN_RAISE(gui__x_arc(gd, a.cx, a.cy, a.r, a.r, a.a, a.s, 1));
    return E_OK;
}

/* gui__x_set_direct
 *     On a plane-mode window: no plane, copy drawing into the window picture
 *     in the pixel. Returns 0 or 30001. */
int gui__x_set_direct(int gd, int pixel)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    if (draw->kind != GUI_X_KIND_WINDOW || !draw->plane_mode)
        return gui__x_set_fg_index(gd, pixel);
    ZDrawArea *a = area_of(draw->target);
    if (a == nullptr)
        return E_OK;
    /* a pending clear is done now, not over what is drawn next */
    if (draw->pending_clear)
        GEN_RAISE(gui__x_refresh_gd(gd));
    a->currentPlane = -1;
    a->setRasterOp(ZROP_COPY);
    if (pixel != -1) {
        a->setColor(QColor::fromRgb((QRgb)pixel | 0xff000000u));
        draw->int_gc.fg_index = pixel;
    }
    draw->curr_bm_plane = NO_BM_PLANE;
    draw->int_gc.fg_mask = -2;
    return E_OK;
}

/* gui__x_contour_begin_box
 *     A contour mask over the pixels of a world box (under the descriptor's
 *     transform, a pixel of margin), cut to the drawing. Returns 0 or 30001. */
int gui__x_contour_begin_box(int gd, bool positive, const int box[4])
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count() && L_PTR(box)), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    ZDraw *d = draw->device != GUI_X_DEV_NONE ? draw_of(draw) : nullptr;
    if (d == nullptr)
        return E_OK;
    double xs[4], ys[4];
    const int corners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    for (int i = 0; i < 4; i++) {
        int x = corners[i][0], y = corners[i][1];
        gui_x_apply_trans(draw, &x, &y);
        to_pix(draw, x, y, &xs[i], &ys[i]);
    }
    double x0 = std::fmin(std::fmin(xs[0], xs[1]), std::fmin(xs[2], xs[3]));
    double x1 = std::fmax(std::fmax(xs[0], xs[1]), std::fmax(xs[2], xs[3]));
    double y0 = std::fmin(std::fmin(ys[0], ys[1]), std::fmin(ys[2], ys[3]));
    double y1 = std::fmax(std::fmax(ys[0], ys[1]), std::fmax(ys[2], ys[3]));
    const QSize size = d->drawingSize();
    QRect r(QPoint((int)std::fmax(std::floor(x0) - 2, 0), (int)std::fmax(std::floor(y0) - 2, 0)),
            QPoint((int)std::fmin(std::ceil(x1) + 2, size.width() - 1),
                   (int)std::fmin(std::ceil(y1) + 2, size.height() - 1)));
    if (r.isEmpty())
        r = QRect(0, 0, 1, 1);
    d->startContourIn(positive, r);
    return E_OK;
}

/* gui__x_break_pressed
 *     Delivers the pending window events with input kept away from the
 *     windows, and tells whether a key press among them was the break key. */
int gui__x_break_pressed(int *pressed_p)
{
    GEN_ASSERT(L_PTR(pressed_p), 30001);
    *pressed_p = 0;
    ZApplication *app = zApp();
    if (gui__x_no_display() || app == nullptr)
        return E_OK;
    app->takeDroppedKey();
    app->processEventsGuarded();
    int key = app->takeDroppedKey(), sym = 0;
    if (key != 0 && gui__qt_key_to_keysym(key, &sym) == E_OK && sym == gui__x_break_keysym())
        *pressed_p = 1;
    return E_OK;
}

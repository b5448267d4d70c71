/* gui_x_prim.cpp
 *     Drawing primitives in world units: clearing, lines, rectangles,
 *     parallelograms, ellipses, arcs, polygons, pixmaps and the batch routines
 *     for arrays of geometry shapes. Coordinates handed to the toolkit stay in
 *     its 16-bit range. */
#include "gui_x_p.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

// Sizes arc_points, which holds 2 * (721 + 1) doubles. gui__x_arc_to_points asserts its segment
// count is at most 721 and writes at most that count plus one point, two doubles each; a full 360
// degree sweep in 2 degree chords needs 181 segments.
#define NUMBER_OF_STATIC_POINTS 721
// Asserts, with code 30001, that gd indexes an existing descriptor, that is 0 up to gui_x_count()
// - 1.
#define CHECK_GD(gd) GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001)
// With no display, each primitive that starts with this returns E_OK before it reads the
// descriptor. Nothing is drawn and nothing is recorded for a rubber band.
#define NO_DISPLAY_OK()                                                                                                \
    do {                                                                                                               \
        if (gui__x_no_display())                                                                                       \
            return E_OK;                                                                                               \
    } while (0)

namespace
{
// One buffer shared by every call of gui__x_arc_to_points, which hands out a pointer into it, so
// each call overwrites the previous result; gui__x_arc copies the points into a vector before
// drawing its chords.
double arc_points[2 * (NUMBER_OF_STATIC_POINTS + 1)];

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3, so a shape and its mirror image round
// the same way.
int round_i(double v)
{
    return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5);
}

// Records only while rb_mode is 1. The zero-initialised op keeps unused args at 0; the initializer
// list fills args from the front, and callers pass at most 7 of its 11 slots.
int record(gui_x_draw_struc *draw, short code, std::initializer_list<int> a, void *ptr = nullptr)
{
    if (draw->rb_mode != 1)
        return E_OK;
    gui_x_rb_op op{};
    op.code = code;
    int i = 0;
    for (int v : a)
        op.args[i++] = v;
    op.ptr = ptr;
    return gui_x_rb_record(draw, &op);
}

// Asks the toolkit only when text clipping is on; otherwise everything counts as visible. Sizes
// arrive as long long because callers compute spans such as 2 * rx that can exceed int; they are
// clamped to +-2147483647 before the call, and v stays true if the toolkit leaves it unset.
bool visible(gui_x_draw_struc *draw, int gd, long long x, long long y, long long w, long long h)
{
    if (draw->tclip != X_TCLIP_ON)
        return true;
    bool v = true;
    auto c = [](long long a) { return (int)(a > 2147483647 ? 2147483647 : a < -2147483647 ? -2147483647 : a); };
    gui__x_visible(gd, c(x), c(y), c(w), c(h), &v);
    return v;
}

/* Draws in the shadow, fill and outline order of the flags. */
template <typename F> void shadow_fill_outline(gui_x_draw_struc *draw, int flags, int shadow_px, F draw_one)
{
    // Flag bits: 4 shadow, 2 fill, 1 outline. The shadow goes first, as a fill shifted by
    // shadow_px pixels in the shadow colour, so the fill covers its inner part. The outline takes
    // the border colour only when there is also a fill; a plain outline keeps the foreground. The
    // pen returns to the foreground after each coloured pass, so flags 7 give shadow, fill and
    // border outline in that order.
    void *t = draw->target;
    int tf = gui_x_tflag(draw);
    int fg = draw->int_gc.fg_index;
    if (flags & 4) {
        gui__xqt_set_pen_color(t, draw->int_gc.sh_index, tf);
        draw_one(true, shadow_px);
        gui__xqt_set_pen_color(t, fg, tf);
    }
    if (flags & 2)
        draw_one(true, 0);
    if (flags & 1) {
        if (flags & 2)
            gui__xqt_set_pen_color(t, draw->int_gc.b_index, tf);
        draw_one(false, 0);
        if (flags & 2)
            gui__xqt_set_pen_color(t, fg, tf);
    }
}

// Region bits for the clip square: 1 left of -5000, 2 right of 5000, 4 above -5000, 8 below 5000
// (pixel y grows downwards); 0 means inside.
int outcode(long long x, long long y)
{
    return (x < -5000 ? 1 : 0) | (x > 5000 ? 2 : 0) | (y < -5000 ? 4 : 0) | (y > 5000 ? 8 : 0);
}

long long clamp5(long long v)
{
    return v < -5000 ? -5000 : v > 5000 ? 5000 : v;
}
} // namespace

/* gui__x_clip_segment
 *     Clips a pixel segment to the square -5000..5000; 30006 when it cannot. */
int gui__x_clip_segment(long long *x1, long long *y1, long long *x2, long long *y2)
{
    // Clips in the manner of the classic outcode algorithm, against the square -5000..5000 rather
    // than the window, which keeps every result far inside the 16-bit coordinates the toolkit
    // takes.
    int c1 = outcode(*x1, *y1), c2 = outcode(*x2, *y2);
    // An axis-parallel segment is clipped exactly by clamping each coordinate. When both ends lie
    // beyond the same side, clamping flattens the segment onto that edge instead of dropping it.
    if (*x1 == *x2 || *y1 == *y2 || (c1 & c2)) {
        *x1 = clamp5(*x1);
        *y1 = clamp5(*y1);
        *x2 = clamp5(*x2);
        *y2 = clamp5(*y2);
        return E_OK;
    }
    // Slope and intercept of the line through both ends; x1 differs from x2 here because equal x
    // was handled above. Example: (-10000, -10000) to (0, 0) gives m = 1 and b = 0.
    double m = (double)(*y1 - *y2) / (double)(*x1 - *x2);
    if (m == 0)
        m = 0.00001;
    double b = *y1 - *x1 * m;
    // At most one round per border side. Each round moves one outside end onto one border line,
    // then re-tests.
    for (int round = 0; round < 4; round++) {
        c1 = outcode(*x1, *y1);
        c2 = outcode(*x2, *y2);
        int bits = c1 | c2;
        if (bits == 0)
            return E_OK;
        // bits & -bits keeps the lowest set bit, so left and right are handled before top and
        // bottom: bits 5 gives 1. In the example above, the first end moves to x = -5000, y = b +
        // x * m = -5000; that end is then inside, and the next round returns.
        int bit = bits & -bits;
        // Only the end that lies outside on the chosen side is moved.
        bool first = (c1 & bit) != 0;
        long long nx, ny;
        if (bit == 1 || bit == 2) {
            nx = bit == 1 ? -5000 : 5000;
            ny = (long long)(b + nx * m);
            if (ny == 2147483647 || ny == 16777216)
                return 30006;
        } else {
            ny = bit == 4 ? -5000 : 5000;
            nx = (long long)((ny - b) / m);
            if (nx == 2147483647 || nx == 16777216)
                return 30006;
        }
        if (first) {
            *x1 = nx;
            *y1 = ny;
        } else {
            *x2 = nx;
            *y2 = ny;
        }
        // After a move, both ends beyond one side mean the line misses the square; it is clamped
        // onto the edge as above.
        if (outcode(*x1, *y1) & outcode(*x2, *y2)) {
            *x1 = clamp5(*x1);
            *y1 = clamp5(*y1);
            *x2 = clamp5(*x2);
            *y2 = clamp5(*y2);
            return E_OK;
        }
        // A segment reduced to a single point is accepted as it is.
        if (*x1 == *x2 && *y1 == *y2)
            return E_OK;
    }
    // After four rounds an end still outside means the line could not be brought into the square,
    // which gives 30006.
    if ((outcode(*x1, *y1) | outcode(*x2, *y2)) == 0)
        return E_OK;
    return 30006;
}

/* Pixels of a world point without rounding into int first. */
static int to_win_ll(const gui_x_draw_struc *draw, int x, int y, long long *px, long long *py)
{
    // World to pixel: x is offset from the lower-left corner and scaled by ratio, while y is
    // flipped against the window height because pixel y grows downwards. Example: xll = yll = 0,
    // ratio 0.5, height 400 and point (100, 200) give (50, 300). Rounding happens in long long, so
    // no int overflow occurs, and the return value is nonzero when either value leaves +-32767.
    const gui_x_limits_struc *l = &draw->limits;
    double vx = ((double)x - l->xll) * l->ratio;
    double vy = l->height - ((double)y - l->yll) * l->ratio;
    *px = vx >= 0 ? (long long)(vx + 0.5) : (long long)(vx - 0.5);
    *py = vy >= 0 ? (long long)(vy + 0.5) : (long long)(vy - 0.5);
    return vx > 32767 || vx < -32767 || vy > 32767 || vy < -32767;
}

/* gui__x_clear
 *     Clears the whole target to a background pixel (-1: the widget's own). */
int gui__x_clear(int gd, int bg)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->device == GUI_X_DEV_NONE)
        return E_OK;
    /* a window in plane mode empties every plane and fills its picture:
     * the current plane is not taken off it first */
    if (draw->kind != GUI_X_KIND_WINDOW || !draw->plane_mode)
        GEN_RAISE(gui_x_prepare_plane(draw));
    // Recorded as code 0 with the background pixel, so a replay clears the same way.
    GEN_RAISE(record(draw, 0, {bg}));
    // A window either restarts its bitmap planes (plane mode) or takes bg as its widget
    // background.
    if (draw->kind == GUI_X_KIND_WINDOW) {
        if (draw->plane_mode)
            return gui_x_restart_planes(draw);
        gui__xqt_set_draw_bg(draw->target, bg);
        return E_OK;
    }
    // A pixmap has no widget background, so bg must be a real pixel; -1 fails the assertion.
    if (draw->kind == GUI_X_KIND_PIXMAP) {
        GEN_ASSERT((bg >= 0), 30001);
        gui__xqt_fill_pixmap(draw->target, bg);
        return E_OK;
    }
    // Any other target kind fails with 30001.
    GEN_ASSERT((0), 30001);
}

int gui__x_clear_bg(int gd)
{
    // Clears to the pixel of plane 0.
    return gui__x_clear(gd, gui_x_plane_pixel(0));
}

/* gui__x_line
 *     A line between two world points. */
int gui__x_line(int gd, int x1, int y1, int x2, int y2)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // The visibility test uses the untransformed world box of the segment.
    if (!visible(draw, gd, x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, std::llabs((long long)x2 - x1),
                 std::llabs((long long)y2 - y1)))
        return E_OK;
    int tx1 = x1, ty1 = y1, tx2 = x2, ty2 = y2;
    gui_x_apply_trans(draw, &tx1, &ty1);
    gui_x_apply_trans(draw, &tx2, &ty2);
    long long px1, py1, px2, py2;
    int over = to_win_ll(draw, tx1, ty1, &px1, &py1);
    over |= to_win_ll(draw, tx2, ty2, &px2, &py2);
    // A vertical or horizontal world line stays exactly so in pixels, which also sends it into the
    // clamping branch of gui__x_clip_segment.
    if (tx2 == tx1)
        px2 = px1;
    if (ty2 == ty1)
        py2 = py1;
    // Clipping is needed only when an end lies outside the 16-bit range; afterwards both ends fit
    // in int.
    if (over)
        GEN_RAISE(gui__x_clip_segment(&px1, &py1, &px2, &py2));
    // The untransformed world coordinates are recorded, so a replay goes through the
    // transformation again.
    GEN_RAISE(record(draw, 30, {x1, y1, x2, y2}));
    // The plane is prepared only after every early return, just before the toolkit draws.
    GEN_RAISE(gui_x_prepare_plane(draw));
    gui__xqt_line(draw->target, (int)px1, (int)py1, (int)px2, (int)py2, gui_x_tflag(draw));
    return E_OK;
}

/* gui__x_rect_corners
 *     The outline of a rectangle given by two opposite corners, drawn with
 *     the area's current state. */
int gui__x_rect_corners(int gd, int x1, int y1, int x2, int y2)
{
    // The differences are computed in long long so that, for example, x2 = INT_MAX with x1 = -1
    // fails the assertion instead of wrapping. The result is drawn as an outline (flag 1).
    const long long w = (long long)x2 - x1, h = (long long)y2 - y1;
    GEN_ASSERT(w >= INT_MIN && w <= INT_MAX && h >= INT_MIN && h <= INT_MAX, 30001);
    GEN_RAISE(gui__x_rect(gd, x1, y1, (int)w, (int)h, 1));
    return E_OK;
}

/* gui__x_rect
 *     A rectangle from a corner and a size; negative sizes move the corner. */
int gui__x_rect(int gd, int x, int y, int w, int h, int flags)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // Normalises a negative size by moving the corner: x = 10, w = -4 becomes x = 6, w = 4.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    if (!visible(draw, gd, x, y, w, h))
        return E_OK;
    // The same rectangle as a polygon: an absolute corner, then relative steps round the four
    // sides back to the start.
    const mat_point_struc poly[5] = {{x, y}, {w, 0}, {0, h}, {-w, 0}, {0, -h}};
    int bx = x, by = y, bw = w, bh = h;
    // When the transformation's angle is -1, the rectangle goes through gui__x_poly point by
    // point. Otherwise the two transformed corners span the new box.
    if (draw->trans_on) {
        if (draw->trans.angle == -1)
            return gui__x_poly(gd, poly, 5, flags);
        int ax = x, ay = y, cx = x + w, cy = y + h;
        gui_x_apply_trans(draw, &ax, &ay);
        gui_x_apply_trans(draw, &cx, &cy);
        bx = ax < cx ? ax : cx;
        by = ay < cy ? ay : cy;
        bw = std::abs(cx - ax);
        bh = std::abs(cy - ay);
    }
    int x0, y0, x1, y1;
    double r1, r2;
    // The top-left pixel comes from world (bx, by + bh) because y is flipped. The right and bottom
    // edges add the r1 and r2 values that gui_x_to_win returns before rounding, and the result is
    // at least one pixel wide and high.
    gui_x_to_win(draw, bx, by + bh, &x0, &y0, nullptr, nullptr);
    gui_x_to_win(draw, bx + bw, by, &x1, &y1, &r1, &r2);
    int pw = round_i(x1 + r1 - x0), ph = round_i(y1 + r2 - y0);
    pw = pw < 1 ? 1 : pw;
    ph = ph < 1 ? 1 : ph;
    int sh;
    gui_x_len_to_win(draw, draw->int_gc.sh_width, &sh);
    // A box that starts past the right or bottom edge of the window shows nothing.
    if (x0 > draw->limits.width || y0 > draw->limits.height)
        return E_OK;
    // A corner beyond the 16-bit range on the left or top goes through gui__x_poly, whose points
    // are clipped. trans_on is switched off for that one call and restored afterwards.
    if (x0 < -32767 || y0 < -32767) {
        bool on = draw->trans_on;
        draw->trans_on = false;
        int st = gui__x_poly(gd, poly, 5, flags);
        draw->trans_on = on;
        return st;
    }
    // An overhang to the left or top is trimmed so the box starts at -1, which keeps its outline
    // edge just outside the view: x0 = -10, pw = 50 gives x0 = -1, pw = 41.
    if (x0 < 0) {
        pw = pw + x0 + 1;
        x0 = -1;
    }
    if (y0 < 0) {
        ph = ph + y0 + 1;
        y0 = -1;
    }
    if (pw <= 0 || ph <= 0)
        return E_OK;
    // The size is capped at the window plus 2, so the far outline edge also stays outside.
    if (pw > draw->limits.width + 2)
        pw = draw->limits.width + 2;
    if (ph > draw->limits.height + 2)
        ph = draw->limits.height + 2;
    // Recorded only once the rectangle is known to be drawn, with the arguments as the caller gave
    // them after normalisation.
    GEN_RAISE(record(draw, 31, {x, y, w, h, flags}));
    GEN_RAISE(gui_x_prepare_plane(draw));
    void *t = draw->target;
    int tf = gui_x_tflag(draw);
    shadow_fill_outline(draw, flags, sh, [&](bool fill, int off) {
        if (fill)
            gui__xqt_fill_rect(t, x0 + off, y0 + off, pw, ph, tf);
        else
            gui__xqt_rect(t, x0, y0, pw, ph, tf);
    });
    return E_OK;
}

int gui__x_parallelogram(int gd, int x, int y, int dx1, int dy1, int dx2, int dy2, int flags)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // The op is recorded as code 36, then rb_mode is set to 0 around gui__x_poly so that the
    // polygon does not add a second op (code 32) for the same shape; the saved mode is restored
    // afterwards. The fourth side closes back to the start.
    int mode = draw->rb_mode;
    GEN_RAISE(record(draw, 36, {x, y, dx1, dy1, dx2, dy2, flags}));
    const mat_point_struc pts[4] = {{x, y}, {dx1, dy1}, {dx2, dy2}, {-dx1, -dy1}};
    draw->rb_mode = 0;
    int st = gui__x_poly(gd, pts, 4, flags);
    draw->rb_mode = mode;
    return st;
}

namespace
{
int ellipse(int gd, int cx, int cy, int rx, int ry, int flags, int min_size)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // The world bounding box is computed in long long, so 2 * rx cannot overflow before the
    // visibility test.
    if (!visible(draw, gd, (long long)cx - rx, (long long)cy - ry, 2LL * rx, 2LL * ry))
        return E_OK;
    // Only the centre goes through the transformation; the radii are used as given.
    gui_x_apply_trans(draw, &cx, &cy);
    int x0, y0, x1, y1;
    double r1, r2;
    int over = gui_x_to_win(draw, cx - rx, cy + ry, &x0, &y0, nullptr, nullptr);
    over |= gui_x_to_win(draw, cx + rx, cy - ry, &x1, &y1, &r1, &r2);
    // Unlike rectangles, an ellipse whose box leaves the 16-bit range is not drawn at all.
    if (over)
        return E_OK;
    int pw = round_i(x1 + r1 - x0), ph = round_i(y1 + r2 - y0);
    // The minimum size is 2 pixels, or 3 when filled, with the box moved back one pixel so it
    // stays round the same spot: pw = 1 and flags 2 give x0 - 1 and pw = 3.
    if (min_size) {
        if (pw <= 2) {
            x0 -= 1;
            pw = (flags & 2) ? 3 : 2;
        }
        if (ph <= 2) {
            y0 -= 1;
            ph = (flags & 2) ? 3 : 2;
        }
    }
    GEN_RAISE(record(draw, 33, {cx, cy, rx, ry, flags, min_size}));
    GEN_RAISE(gui_x_prepare_plane(draw));
    int sh;
    gui_x_len_to_win(draw, draw->int_gc.sh_width, &sh);
    void *t = draw->target;
    int tf = gui_x_tflag(draw);
    shadow_fill_outline(draw, flags, sh, [&](bool fill, int off) {
        int x = x0 + off, y = y0 + off;
        // Degenerate boxes become lines. With pw < 2 and ph <= 1 a single point is drawn. With
        // both sides large enough an ellipse is drawn. Otherwise a line runs along the box
        // diagonal, so pw = 1, ph = 5 draws a vertical line from y to y + 4.
        if (pw < 2 && ph <= 1)
            gui__xqt_line(t, x, y, x, y, tf);
        else if (pw >= 2 && ph > 1)
            gui__xqt_ellipse(t, x, y, pw, ph, fill ? 1 : 0, tf);
        else
            gui__xqt_line(t, x, y, x + pw - 1, y + ph - 1, tf);
    });
    return E_OK;
}
} // namespace

int gui__x_ellipse(int gd, int cx, int cy, int rx, int ry, int flags)
{
    return ellipse(gd, cx, cy, rx, ry, flags, 0);
}

/* gui__x_ellipse_min
 *     An ellipse of at least 2 pixels (3 when filled) in each direction. */
int gui__x_ellipse_min(int gd, int cx, int cy, int rx, int ry, int flags)
{
    // Passes min_size 1 to the shared ellipse routine.
    return ellipse(gd, cx, cy, rx, ry, flags, 1);
}

/* gui__x_arc_to_points
 *     Points along an elliptic arc, one per chord angle; the coordinates go to
 *     a static buffer, *npoints is their count (two per point). */
int gui__x_arc_to_points(int cx, int cy, double w, double h, double start, double sweep, double chord_angle,
                         int *npoints, const double **points)
{
    GEN_ASSERT((chord_angle > 0), 30001);
    GEN_ASSERT((L_PTR(npoints)), 30001);
    // One segment per chord angle plus one: a sweep of 90 with chord 2 gives 46.
    int nsegments = (int)std::fabs(sweep / chord_angle) + 1;
    GEN_ASSERT((nsegments <= NUMBER_OF_STATIC_POINTS), 30001);
    // The step takes the sign of the sweep, so a negative sweep walks clockwise.
    double chord = sweep < 0 ? -chord_angle : chord_angle;
    double end = start + sweep;
    double *p = arc_points, *fptr = arc_points;
    double a = start;
    for (;;) {
        // The last step is cut to the end angle, so the final point lies exactly at start + sweep.
        if ((chord > 0 && a > end) || (chord < 0 && a < end))
            a = end;
        double ox = 0, oy = 0;
        // With w = 0 every point is the centre.
        if (w != 0) {
            double rad = a * M_PI / 180.0;
            double t = std::tan(rad);
            // Solving x^2 / (w/2)^2 + y^2 / (h/2)^2 = 1 with y = x tan(a) gives |x| = (h/2) /
            // sqrt((h/w)^2 + tan^2 a). The signs of cos and sin then restore the quadrant.
            // Example: w = h = 10 and a = 0 give the point (cx + 5, cy).
            double half = h / 2 / std::sqrt((h / w) * (h / w) + t * t);
            double c = std::cos(rad), s = std::sin(rad);
            ox = std::fabs(half) * (c < 0 ? -1 : 1);
            oy = std::fabs(t * half) * (s < 0 ? -1 : 1);
            // Near 90 and 270 degrees the tangent blows up, so the point is set straight on the
            // vertical axis.
            if (std::fabs(c) < 1e-12) {
                ox = 0;
                oy = (h / 2) * (s < 0 ? -1 : 1);
            }
        }
        // Guards the static buffer against a run of more steps than were counted.
        GEN_ASSERT((fptr - p < 2 * (nsegments + 1)), 30001);
        *fptr++ = cx + ox;
        *fptr++ = cy + oy;
        if (std::fabs(a - end) < 1e-6)
            break;
        a += chord;
    }
    *npoints = (int)(fptr - p);
    if (points)
        *points = arc_points;
    return E_OK;
}

/* gui__x_arc
 *     An elliptic arc (outline) or pie (fill); beyond the 16-bit range only
 *     the outline is drawn, as chords of 2 degrees. */
int gui__x_arc(int gd, int cx, int cy, int rx, int ry, double start, double sweep, int flags)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // The plane is prepared before any early return below.
    GEN_RAISE(gui_x_prepare_plane(draw));
    double r = draw->limits.ratio;
    // The pixel diameters are clamped to 2e9 before conversion so that they fit in an int, then
    // halved to pixel radii. A nonzero world radius never becomes 0 pixels.
    double dx = 2.0 * rx * r, dy = 2.0 * ry * r;
    bool over = dx > 32767 || dy > 32767;
    int prx = (int)std::fmin(round_i(std::fmin(dx, 2e9)), 2e9) / 2, pry = (int)std::fmin(round_i(std::fmin(dy, 2e9)), 2e9) / 2;
    if (rx > 0 && prx < 1)
        prx = 1;
    if (ry > 0 && pry < 1)
        pry = 1;
    int tcx = cx, tcy = cy;
    gui_x_apply_trans(draw, &tcx, &tcy);
    int pcx, pcy;
    gui_x_to_win(draw, tcx, tcy, &pcx, &pcy, nullptr, nullptr);
    // The top-left corner of the box is computed in long long; if it leaves the 16-bit range, the
    // fallback is used.
    long long x0 = (long long)pcx - prx, y0 = (long long)pcy - pry;
    if (x0 > 32767 || x0 < -32767 || y0 > 32767 || y0 < -32767)
        over = true;
    int sh;
    // A shadow width outside the pixel range also selects the fallback.
    if (gui_x_len_to_win(draw, draw->int_gc.sh_width, &sh))
        over = true;
    // The fallback draws only outlines: with fill alone, nothing appears. The arc becomes 2 degree
    // chords in world units, and each chord goes through gui__x_line, which does its own
    // transformation, clipping and recording. Consecutive points pair up, so 362 doubles give 180
    // lines.
    if (over) {
        if (!(flags & 1))
            return E_OK;
        int n;
        const double *pts;
        GEN_RAISE(gui__x_arc_to_points(cx, cy, 2.0 * rx, 2.0 * ry, start, sweep, 2.0, &n, &pts));
        std::vector<double> copy(pts, pts + n);
        for (int i = 0; i + 3 < n; i += 2)
            GEN_RAISE(gui__x_line(gd, (int)copy[i], (int)copy[i + 1], (int)copy[i + 2], (int)copy[i + 3]));
        return E_OK;
    }
    // Recorded by hand because the angles are doubles and go into angles[], not args.
    if (draw->rb_mode == 1) {
        gui_x_rb_op op{};
        op.code = 34;
        op.args[0] = cx;
        op.args[1] = cy;
        op.args[2] = rx;
        op.args[3] = ry;
        op.args[4] = flags;
        op.angles[0] = start;
        op.angles[1] = sweep;
        GEN_RAISE(gui_x_rb_record(draw, &op));
    }
    if (draw->trans_on) {
        // Each step of the transformation's angle turns the start by 90 degrees. Mirror 1 reflects
        // it (start becomes 180 - start) and reverses the sweep. The result is brought into
        // 0..360: start 30 with angle 1 gives -60, then 300.
        start = start - 90.0 * draw->trans.angle;
        const mat_trans_struc *trans_p = &draw->trans;
        if (trans_p->mirror == 1) {
            start = 180 - start;
            sweep = -sweep;
        } else
            GEN_ASSERT((trans_p->mirror == 0 || trans_p->mirror != trans_p->mirror), 30001);
        start = std::fmod(start, 360.0);
        if (start < 0)
            start += 360;
    }
    // The toolkit takes angles in 1/64 degree: 90 degrees is 5760.
    int a64 = round_i(start * 64), s64 = round_i(sweep * 64);
    void *t = draw->target;
    int tf = gui_x_tflag(draw);
    shadow_fill_outline(draw, flags, sh, [&](bool fill, int off) {
        gui__xqt_arc(t, (int)x0 + off, (int)y0 + off, 2 * prx, 2 * pry, a64, s64, fill ? 1 : 0, tf);
    });
    return E_OK;
}

/* gui__x_poly
 *     A polygon of relative points (the first absolute). */
int gui__x_poly(int gd, const mat_point_struc *points, int count, int flags)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    GEN_ASSERT((L_PTR(points) && count > 0), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    GEN_RAISE(gui_x_prepare_plane(draw));
    // The recording keeps its own copy of the points, because the caller's array may not outlive
    // it. The copy is freed here only if recording fails; otherwise the recorded op owns it.
    if (draw->rb_mode == 1) {
        void *copy = GEN_MALLOC(sizeof(mat_point_struc) * count);
        GEN_ASSERT(L_PTR(copy), 30002);
        std::memcpy(copy, points, sizeof(mat_point_struc) * count);
        int st = record(draw, 32, {count, flags}, copy);
        if (st != E_OK) {
            GEN_FREE(copy);
            return st;
        }
    }
    std::vector<long long> px(count), py(count);
    long long wx = 0, wy = 0;
    long long bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    int over = 0;
    // The relative steps add up to absolute world points in long long. The bounding box is taken
    // before the transformation, and each point is converted to pixels after it.
    for (int i = 0; i < count; i++) {
        wx = i == 0 ? points[0].x : wx + points[i].x;
        wy = i == 0 ? points[0].y : wy + points[i].y;
        int tx = (int)wx, ty = (int)wy;
        if (i == 0 || wx < bx0)
            bx0 = wx;
        if (i == 0 || wx > bx1)
            bx1 = wx;
        if (i == 0 || wy < by0)
            by0 = wy;
        if (i == 0 || wy > by1)
            by1 = wy;
        gui_x_apply_trans(draw, &tx, &ty);
        over |= to_win_ll(draw, tx, ty, &px[i], &py[i]);
    }
    double r = draw->limits.ratio;
    // A polygon whose box spans at most one pixel both ways is drawn as a minimum-size ellipse at
    // its box corner. Recording is suppressed because the polygon is already recorded. Example:
    // ratio 0.1 with a box of 8 by 5 gives 0.8 by 0.5.
    if ((bx1 - bx0) * r <= 1 && (by1 - by0) * r <= 1) {
        int mode = draw->rb_mode;
        draw->rb_mode = 0;
        int st = ellipse(gd, (int)bx0, (int)by0, (int)(bx1 - bx0), (int)(by1 - by0), flags, 1);
        draw->rb_mode = mode;
        return st;
    }
    if (!visible(draw, gd, bx0, by0, bx1 - bx0, by1 - by0))
        return E_OK;
    std::vector<gui_xqt_point_struc> pts;
    // Out of range, each edge i to i+1 (the last wraps to 0) is clipped on its own and both of its
    // ends are pushed, so 3 points become 6; after clipping they fit in short.
    if (over) {
        for (int i = 0; i < count; i++) {
            long long x1 = px[i], y1 = py[i], x2 = px[(i + 1) % count], y2 = py[(i + 1) % count];
            GEN_RAISE(gui__x_clip_segment(&x1, &y1, &x2, &y2));
            pts.push_back({(short)x1, (short)y1});
            pts.push_back({(short)x2, (short)y2});
        }
    } else
        for (int i = 0; i < count; i++)
            pts.push_back({(short)px[i], (short)py[i]});
    int sh;
    gui_x_len_to_win(draw, draw->int_gc.sh_width, &sh);
    void *t = draw->target;
    int tf = gui_x_tflag(draw);
    shadow_fill_outline(draw, flags, sh, [&](bool fill, int off) {
        // Each pass offsets a fresh copy, so the shadow shift does not move the later fill and
        // outline.
        std::vector<gui_xqt_point_struc> q = pts;
        for (auto &p : q) {
            p.x = (short)(p.x + off);
            p.y = (short)(p.y + off);
        }
        if (fill)
            gui__xqt_fill_polygon(t, q.data(), (int)q.size(), tf);
        else
            gui__xqt_draw_polygon(t, q.data(), (int)q.size(), tf);
    });
    return E_OK;
}

/* gui__x_pixmap
 *     A pixmap at a world point, by anchor: 0 top-left, 1 bottom-left,
 *     2 top-right, 3 bottom-right, 4 centre. */
int gui__x_pixmap(int gd, int x, int y, void *pixmap, int w, int h, int anchor)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    int tx = x, ty = y;
    gui_x_apply_trans(draw, &tx, &ty);
    int px, py;
    gui_x_to_win(draw, tx, ty, &px, &py, nullptr, nullptr);
    // The pixmap pointer is recorded with the op; the record does not own it.
    GEN_RAISE(record(draw, 37, {x, y, w, h, anchor}, pixmap));
    // Pixel y grows downwards, so bottom anchors move up by h and right anchors move left by w. A
    // centre anchor with w = 10, h = 7 moves by 5 and 3.
    if (anchor == 1 || anchor == 3)
        py -= h;
    if (anchor == 2 || anchor == 3)
        px -= w;
    if (anchor == 4) {
        px -= w / 2;
        py -= h / 2;
    }
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // Pixmaps are drawn only when no bitmap plane is current; these checks come after the op is
    // recorded.
    GEN_ASSERT((draw->curr_bm_plane == NO_BM_PLANE), 30001);
    gui__xqt_pixmap(draw->target, px, py, pixmap, gui_x_tflag(draw));
    return E_OK;
}

int gui__x_draw_image_file(int gd, const char *path, const char *format, int n)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // Clears to the widget's own background first (-1); on a pixmap target, gui__x_clear's
    // assertion refuses that value.
    GEN_RAISE(gui__x_clear(gd, -1));
    // n > 0 scales the image by 1/n (n = 4 gives 0.25); zero or a negative n keeps it at full
    // size.
    GEN_RAISE(gui__xqt_draw_pixmap_file(draw->target, path, format, n > 0 ? 1.0 / n : 1.0));
    return E_OK;
}

/* ---- batches of geometry shapes ---- */

#define CHECK_SHAPES() GEN_ASSERT((L_PTR(shapes) && num_shapes > 0), 30001)

/* The array in one painter pass when the descriptor allows it. */
#define FAST_SHAPES(kind, fill)                                                                                        \
    do {                                                                                                               \
        GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);                                                            \
        gui_x_draw_struc *fast_draw_ = gui_x_slot(gd);                                                                 \
        if (gui_x_fast_arrays(fast_draw_))                                                                             \
            return gui_x_fast_shapes(fast_draw_, gd, (kind), shapes, num_shapes, (fill));                              \
    } while (0)

// Flag 2 fills without outline; when the descriptor allows it, the whole array goes in one pass as
// kind 1.
int gui__x_fill_rects(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_SHAPES();
    FAST_SHAPES(1, true);
    for (int i = 0; i < num_shapes; i++)
        GEN_RAISE(gui__x_rect(gd, shapes[i].s.rect.pll.x, shapes[i].s.rect.pll.y, shapes[i].s.rect.w, shapes[i].s.rect.h, 2));
    return E_OK;
}

// Same as the filled form but with flag 1, outlines only.
int gui__x_draw_rects(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_SHAPES();
    FAST_SHAPES(1, false);
    for (int i = 0; i < num_shapes; i++)
        GEN_RAISE(gui__x_rect(gd, shapes[i].s.rect.pll.x, shapes[i].s.rect.pll.y, shapes[i].s.rect.w, shapes[i].s.rect.h, 1));
    return E_OK;
}

// Kind 0 on the fast path; otherwise each circle becomes an ellipse with the radius on both axes.
int gui__x_fill_circles(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_SHAPES();
    FAST_SHAPES(0, true);
    for (int i = 0; i < num_shapes; i++) {
        const mat_circle_struc &c = shapes[i].s.circle;
        GEN_RAISE(gui__x_ellipse(gd, c.pc.x, c.pc.y, c.r, c.r, 2));
    }
    return E_OK;
}

int gui__x_draw_circles(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_SHAPES();
    FAST_SHAPES(0, false);
    for (int i = 0; i < num_shapes; i++) {
        const mat_circle_struc &c = shapes[i].s.circle;
        GEN_RAISE(gui__x_ellipse(gd, c.pc.x, c.pc.y, c.r, c.r, 1));
    }
    return E_OK;
}

namespace
{
// Without a registered curve routine, mat__trans_curve_to_angles is used. It is called with mode
// 0, and its w is halved into the radius (truncated). The returned angles are in radians, so they
// are multiplied by 180 / pi: 1.5708 becomes 90.
int arcs(int gd, const mat_shape_struc *shapes, int num_shapes, int flags)
{
    gui_x_curve_rtn rtn = gui_x_curve_routine();
    if (!L_PTR(rtn))
        rtn = mat__trans_curve_to_angles;
    for (int i = 0; i < num_shapes; i++) {
        mat_curve_struc curve = shapes[i].s.curve;
        double w = 0, ang = 0, sweep = 0;
        GEN_RAISE(rtn(0, &curve, &w, &ang, &sweep));
        int r = (int)(w / 2);
        GEN_RAISE(gui__x_arc(gd, curve.pc.x, curve.pc.y, r, r, ang * 57.29577951308232, sweep * 57.29577951308232,
                             flags));
    }
    return E_OK;
}
} // namespace

// Filled arcs have no fast path and always go arc by arc.
int gui__x_fill_arcs(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_SHAPES();
    return arcs(gd, shapes, num_shapes, 2);
}

int gui__x_draw_arcs(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_SHAPES();
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    // Only outlined arcs can take the one-pass path.
    if (gui_x_fast_arrays(gui_x_slot(gd)))
        return gui_x_fast_arcs(gui_x_slot(gd), gd, shapes, num_shapes);
    return arcs(gd, shapes, num_shapes, 1);
}

/* gui__x_draw_lines
 *     Segment shapes in one toolkit request; invisible ones are skipped. */
int gui__x_draw_lines(int gd, const mat_shape_struc *shapes, int num_shapes)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    CHECK_SHAPES();
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    if (gui_x_fast_arrays(draw))
        return gui_x_fast_shapes(draw, gd, 2, shapes, num_shapes, false);
    std::vector<gui_xqt_segment_struc> segs;
    segs.reserve(num_shapes);
    for (int i = 0; i < num_shapes; i++) {
        const mat_seg_struc &s = shapes[i].s.seg;
        int x1 = s.ps.x, y1 = s.ps.y, x2 = s.pe.x, y2 = s.pe.y;
        gui_x_apply_trans(draw, &x1, &y1);
        gui_x_apply_trans(draw, &x2, &y2);
        // The visibility test runs only without a transformation, when the transformed coordinates
        // equal the world ones.
        if (draw->tclip == X_TCLIP_ON && !draw->trans_on &&
            !visible(draw, gd, x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, std::llabs((long long)x2 - x1),
                     std::llabs((long long)y2 - y1)))
            continue;
        long long px1, py1, px2, py2;
        int over = to_win_ll(draw, x1, y1, &px1, &py1);
        over |= to_win_ll(draw, x2, y2, &px2, &py2);
        if (over)
            GEN_RAISE(gui__x_clip_segment(&px1, &py1, &px2, &py2));
        // Each segment that is drawn is recorded as its own line op with untransformed ends, just
        // as gui__x_line would record it.
        GEN_RAISE(record(draw, 30, {s.ps.x, s.ps.y, s.pe.x, s.pe.y}));
        segs.push_back({(short)px1, (short)py1, (short)px2, (short)py2});
    }
    // The plane is prepared even when every segment was skipped; the toolkit request is sent only
    // for a non-empty list.
    GEN_RAISE(gui_x_prepare_plane(draw));
    if (!segs.empty())
        gui__xqt_segments(draw->target, segs.data(), (int)segs.size(), gui_x_tflag(draw));
    return E_OK;
}

/* gui__x_image
 *     The reserved image operation: recorded, never drawn. */
int gui__x_image(int gd)
{
    // With no display this returns E_OK like the other primitives; otherwise the op is recorded
    // and 30001 is returned.
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    GEN_RAISE(record(gui_x_slot(gd), 38, {}));
    return 30001;
}

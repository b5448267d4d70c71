/* edt_dim_layout.cpp
 *     Where the pieces of a dimension lie, in world units: the reference
 *     points of its two features, the dimension line with its extension ends
 *     and the place of its value box, the number written along a whole
 *     destination line, and the vertex, reference line and arc of its angle
 *     part. Nothing is drawn and no feature changes here. */
#include "edt.h"

#include "gui.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Below this a coordinate difference counts as zero, so a degenerate line gets angle 0 and a
// vertical or horizontal line takes the short path in the foot and slope tests.
const double TOL = 1e-6;
// Degrees per radian; atan2 results are multiplied by it, so line_angle comes out in degrees.
const double DEG = 57.29577951308232;

/* The segment-box crossings of the number text; made on first use. */
mat_ip_struc ip;
// Cleared once mat__int_init succeeds; ip is reused by every later call, so each call overwrites
// the crossings of the one before.
bool ip_uninit = true;

int trunc_i(double v)
{
    // Casts toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return (int)v;
}

int mid(int a, int b)
{
    // Computed in double, so the sum cannot overflow int; e.g. mid(3, 8) = trunc(5.5) = 5 and
    // mid(-3, -8) = -5.
    return trunc_i(a + ((double)b - a) * 0.5);
}

/* Strictly inside a view box {x_min, y_min, x_max, y_max}. */
bool inside(const int box[4], int x, int y)
{
    // A point on the border does not count as inside.
    return x > box[0] && x < box[2] && y > box[1] && y < box[3];
}

/* The number-text position: the middle of the visible part of the
 * destination line D.P-D.Q, or none. */
int number_text_pos(int gd, int px, int py, int qx, int qy, int *tx, int *ty, double *line_angle)
{
    if (ip_uninit) {
        GEN_RAISE(mat__int_init(&ip, 10));
        ip_uninit = false;
    }
    // The angle of P->Q in degrees, or 0 when P and Q coincide within TOL.
    const double ddx = (double)qx - px, ddy = (double)qy - py;
    *line_angle = std::fabs(ddx) <= TOL && std::fabs(ddy) <= TOL ? 0 : std::atan2(ddy, ddx) * DEG;
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    mat_seg_struc seg{{px, py}, {qx, qy}};
    // The view box as corner plus width and height, the form the crossing routine takes.
    mat_rect_struc rect{{box[0], box[1]}, box[2] - box[0], box[3] - box[1]};
    GEN_RAISE(mat__int_seg_rect(&seg, &rect, &ip, 0));
    // Two crossings mean the segment passes through the view, and the text goes midway between
    // them.
    if (ip.num == 2) {
        *tx = mid(ip.pt[0].x, ip.pt[1].x);
        *ty = mid(ip.pt[0].y, ip.pt[1].y);
    } else if (ip.num == 1) {
        // One crossing means one end is inside, and the text sits midway between that end and the
        // crossing.
        const bool p_in = inside(box, px, py);
        *tx = mid(p_in ? px : qx, ip.pt[0].x);
        *ty = mid(p_in ? py : qy, ip.pt[0].y);
    } else if (ip.num == 0) {
        // With no crossing the segment is either wholly inside, so the text goes at its middle, or
        // wholly outside, which leaves tx and ty as the caller set them.
        if (inside(box, px, py)) {
            *tx = mid(px, qx);
            *ty = mid(py, qy);
        }
    } else {
        // Any other crossing count fails the assertion.
        GEN_ASSERT(ip.num == 0, EDT_DIM_STATUS_ARG);
    }
    return E_OK;
}

/* After the dimension line moved by (ox, oy): the extension end of one
 * end whose feature is the whole line P-Q. */
void adjust_ext_end(int ox, int oy, int px, int py, int qx, int qy, int mx, int my, int *ex, int *ey)
{
    // k and m are the |x/y| ratios of the move and of the line; a zero y part gives 0 for either.
    const double k = std::fabs((double)oy) < TOL ? 0 : std::fabs((double)ox / oy);
    const double m = qy == py ? 0 : std::fabs(((double)qx - px) / ((double)qy - py));
    // Only a move whose direction ratio matches the line's changes the extension end; otherwise
    // the caller's end stays.
    if (std::fabs(m - k) > TOL)
        return;
    // If the moved point lies strictly within the line's x or y span, it becomes the extension end
    // itself; otherwise the nearer of P and Q does, with Q taken on a tie.
    const bool in_x = mx > std::min(px, qx) && mx < std::max(px, qx);
    const bool in_y = my > std::min(py, qy) && my < std::max(py, qy);
    if (in_x || in_y) {
        *ex = mx;
        *ey = my;
        return;
    }
    const long long dp = (long long)std::hypot((double)mx - px, (double)my - py);
    const long long dq = (long long)std::hypot((double)mx - qx, (double)my - qy);
    if (dp < dq) {
        *ex = px;
        *ey = py;
    } else {
        *ex = qx;
        *ey = qy;
    }
}

/* A point feature's or related feature's reference. */
struct ref_pt {
    // single is 1 unless the reference is a whole line with a second point Q.
    int px, py, qx, qy, single;
};

int ref_of(int edt_num, const dml_f_struc *f, int mode, ref_pt *r)
{
    *r = {0, 0, 0, 0, 1};
    // The defaults of 0 and single=1 stay for any output that edt__dim_ref_point does not write.
    GEN_RAISE(edt__dim_ref_point(edt_num, f, mode, &r->px, &r->py, &r->qx, &r->qy, &r->single));
    return E_OK;
}

} // namespace

/* edt__dim_ref_point
 *     The reference of a related feature for a point mode: first point P,
 *     second point Q and whether it is a single point (only a whole line is
 *     not). Refuses surfaces, texts and modes outside 0..2 (148001). */
int edt__dim_ref_point(int, const dml_f_struc *relf, int mode, int *x, int *y, int *x2, int *y2, int *single)
{
    GEN_ASSERT(L_PTR(relf), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(mode >= DML_REL_MODE_ALL && mode <= DML_REL_MODE_PE, EDT_DIM_STATUS_ARG);
    int px = 0, py = 0, qx = 0, qy = 0, one = 1;
    bool has_q = false;
    switch (F_TYPE(relf)) {
    case DML_F_TYPE_LINE:
        if (mode == DML_REL_MODE_ALL) {
            px = relf->f.line.xs;
            py = relf->f.line.ys;
            // End coordinates within 10 of the start collapse onto it, axis by axis; e.g. xs=100,
            // xe=105 gives qx=100.
            qx = std::llabs((long long)relf->f.line.xe - px) < 10 ? px : relf->f.line.xe;
            qy = std::llabs((long long)relf->f.line.ye - py) < 10 ? py : relf->f.line.ye;
            has_q = true;
            one = 0;
        } else if (mode == DML_REL_MODE_PS) {
            px = relf->f.line.xs;
            py = relf->f.line.ys;
        } else {
            px = relf->f.line.xe;
            py = relf->f.line.ye;
        }
        break;
    case DML_F_TYPE_PAD:
        px = relf->f.pad.x;
        py = relf->f.pad.y;
        break;
    case DML_F_TYPE_ARC:
        // A whole arc gives its centre as a single point; an end mode gives that end as P and the
        // other end as Q, and the reference still counts as single.
        if (mode == DML_REL_MODE_ALL) {
            px = relf->f.arc.xc;
            py = relf->f.arc.yc;
        } else {
            const bool start = mode == DML_REL_MODE_PS;
            px = start ? relf->f.arc.xs : relf->f.arc.xe;
            py = start ? relf->f.arc.ys : relf->f.arc.ye;
            qx = start ? relf->f.arc.xe : relf->f.arc.xs;
            qy = start ? relf->f.arc.ye : relf->f.arc.ys;
            has_q = true;
        }
        break;
    default:
        GEN_ASSERT(F_TYPE(relf) & 0, EDT_DIM_STATUS_ARG);
    }
    // Every output pointer is optional; Q is written only for a whole line or an arc end.
    if (L_PTR(x))
        *x = px;
    if (L_PTR(y))
        *y = py;
    if (has_q && L_PTR(x2))
        *x2 = qx;
    if (has_q && L_PTR(y2))
        *y2 = qy;
    if (L_PTR(single))
        *single = one;
    return E_OK;
}

/* edt__dim_perp_foot
 *     The foot of the perpendicular from (px, py) onto the line through
 *     (x1, y1) and (x2, y2); a degenerate line counts as vertical. */
int edt__dim_perp_foot(int px, int py, int x1, int y1, int x2, int y2, int *x, int *y)
{
    int *x_p = x, *y_p = y;
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p), EDT_DIM_STATUS_ARG);
    const double dx = (double)x2 - x1, dy = (double)y2 - y1;
    if (std::fabs(dx) < TOL) {
        *x = x1;
        *y = py;
        return E_OK;
    }
    if (std::fabs(dy) < TOL) {
        *x = px;
        *y = y1;
        return E_OK;
    }
    // Intersects y=m*x+b with the perpendicular of slope mp through the point; e.g. line
    // (0,0)-(10,10) and point (10,0) give m=1, b=0, mp=-1, fx=(0-10)/(-2)=5, y=5.
    const double m = dy / dx, b = y1 - m * x1, mp = -dx / dy;
    const int fx = trunc_i((b - (py - mp * px)) / (mp - m));
    *x = fx;
    *y = trunc_i(m * fx + b);
    return E_OK;
}

int edt__dim_dist_layout(int edt_num, int gd, const dml_f_struc *srelf, const dml_f_struc *drelf, int smode, int dmode,
                         int dx, int dy, double, int *grp_x, int *grp_y, const grp_prm *prm, int *x1, int *y1, int *x2,
                         int *y2, int *xs, int *ys, int *xe, int *ye, int *tx, int *ty, double *line_angle)
{
    GEN_ASSERT(L_PTR(srelf) && L_PTR(&drelf), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(drelf), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(x1) && L_PTR(y1), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(x2) && L_PTR(y2), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(xs) && L_PTR(ys), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(xe) && L_PTR(ye), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(grp_x) && L_PTR(grp_y), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(prm), EDT_DIM_STATUS_ARG);
    ref_pt s{}, d{};
    GEN_RAISE(ref_of(edt_num, srelf, smode, &s));
    GEN_RAISE(ref_of(edt_num, drelf, dmode, &d));

    // The number text stays unplaced unless the destination is a whole line and a view (gd >= 0)
    // is given.
    int ntx = EDT_DIM_UNPLACED, nty = EDT_DIM_UNPLACED;
    double angle = 0;
    if (!d.single && gd >= 0)
        GEN_RAISE(number_text_pos(gd, d.px, d.py, d.qx, d.qy, &ntx, &nty, &angle));

    // The dimension line a-b joins two points, or runs from a single end offset by (dx, dy), or,
    // with two whole lines, runs from the middle of the source to its foot on the destination.
    int ax = 0, ay = 0, bx = 0, by = 0;
    if (s.single && d.single) {
        ax = s.px, ay = s.py, bx = d.px, by = d.py;
    } else if (s.single) {
        ax = s.px, ay = s.py;
        bx = trunc_i((double)s.px + dx), by = trunc_i((double)s.py + dy);
    } else if (d.single) {
        ax = trunc_i((double)d.px - dx), ay = trunc_i((double)d.py - dy);
        bx = d.px, by = d.py;
    } else {
        ax = mid(s.px, s.qx), ay = mid(s.py, s.qy);
        GEN_RAISE(edt__dim_perp_foot(ax, ay, d.px, d.py, d.qx, d.qy, &bx, &by));
    }
    // The extension ends start at the dimension line's ends and differ only after a move.
    int sx = ax, sy = ay, ex = bx, ey = by;

    // An unplaced box goes to the middle of a-b and leaves the line unmoved. Otherwise, with
    // outline_mode 0, the line is shifted by the offset from the box's foot on a-b to the box;
    // e.g. box (5,8) over a-b (0,0)-(10,0) has foot (5,0), so a-b moves to (0,8)-(10,8).
    if (*grp_x == EDT_DIM_UNPLACED && *grp_y == EDT_DIM_UNPLACED) {
        *grp_x = mid(ax, bx);
        *grp_y = mid(ay, by);
    } else if (prm->outline_mode == 0) {
        int fx = 0, fy = 0;
        GEN_RAISE(edt__dim_perp_foot(*grp_x, *grp_y, ax, ay, bx, by, &fx, &fy));
        const int ox = trunc_i((double)*grp_x - fx), oy = trunc_i((double)*grp_y - fy);
        ax = trunc_i((double)ax + ox), ay = trunc_i((double)ay + oy);
        bx = trunc_i((double)bx + ox), by = trunc_i((double)by + oy);
        if (!s.single)
            adjust_ext_end(ox, oy, s.px, s.py, s.qx, s.qy, ax, ay, &sx, &sy);
        if (!d.single)
            adjust_ext_end(ox, oy, d.px, d.py, d.qx, d.qy, bx, by, &ex, &ey);
    }
    *x1 = ax, *y1 = ay, *x2 = bx, *y2 = by;
    *xs = sx, *ys = sy, *xe = ex, *ye = ey;
    // tx, ty and line_angle are optional outputs.
    if (L_PTR(tx))
        *tx = ntx;
    if (L_PTR(ty))
        *ty = nty;
    if (L_PTR(line_angle))
        *line_angle = angle;
    return E_OK;
}

int edt__dim_ang_layout(int edt_num, const dml_f_struc *srelf, const dml_f_struc *drelf, int smode, int dmode, int dx,
                        int dy, double angle, int *ang_x, int *ang_y, const grp_prm *prm, int linetype, int *xc,
                        int *yc, int *x1, int *y1, int *xs, int *ys, int *xe, int *ye, int *cw, int *legal)
{
    int *cw_p = cw;
    GEN_ASSERT(L_PTR(srelf) && L_PTR(&drelf), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(drelf), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(x1) && L_PTR(y1), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(xc) && L_PTR(yc), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(xs) && L_PTR(ys), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(xe) && L_PTR(ye), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(ang_x) && L_PTR(ang_y) && L_PTR(cw_p), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(prm) && L_PTR(legal), EDT_DIM_STATUS_ARG);
    *legal = 1;
    ref_pt s{}, d{};
    GEN_RAISE(ref_of(edt_num, srelf, smode, &s));
    GEN_RAISE(ref_of(edt_num, drelf, dmode, &d));
    // The vertex is the source point moved by (dx, dy).
    const int vx = trunc_i((double)s.px + dx), vy = trunc_i((double)s.py + dy);
    *xc = vx;
    *yc = vy;
    // An unplaced angle box is set straight above the vertex by a fixed y offset.
    if (*ang_x == EDT_DIM_UNPLACED && *ang_y == EDT_DIM_UNPLACED) {
        *ang_x = vx;
        *ang_y = trunc_i((double)vy + 2032000);
    }
    // The layout is illegal when the destination is a single point, the source is a whole line or
    // the angle is near zero; xc, yc and the box are written even then.
    if (d.single || !s.single || std::fabs(angle) < TOL) {
        *legal = 0;
        return E_OK;
    }
    const double rx = (double)*ang_x - vx, ry = (double)*ang_y - vy;
    const double r = std::hypot(rx, ry);
    double start = 0;
    // linetype 1 starts the arc vertically, up or down according to the box's side of the vertex;
    // any other linetype starts it horizontally, right or left.
    if (linetype == 1)
        start = ry >= 0 ? 90 : 270;
    else
        start = rx >= 0 ? 0 : 180;
    auto at = [&](double rho, double theta, int *px, int *py) {
        double ox = 0, oy = 0;
        // The offset is truncated before it is added to the vertex, and the sum is truncated
        // again.
        mat__trans_ellipse_point(2 * rho, 2 * rho, theta, &ox, &oy);
        *px = trunc_i(vx + (double)trunc_i(ox));
        *py = trunc_i(vy + (double)trunc_i(oy));
    };
    // x1 lies on the start ray, further out than the arc radius r.
    at(r + 101600, start, x1, y1);
    at(r, start, xs, ys);
    // xs and xe are the arc's ends, the second found by subtracting angle from the start; cw
    // reports 1 for a non-negative angle and 0 otherwise.
    at(r, start - angle, xe, ye);
    *cw = angle >= 0 ? 1 : 0;
    return E_OK;
}

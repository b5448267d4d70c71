/* mat_int_curves.cpp
 *     Where a segment meets a circle or a curve, and where circles and curves meet
 *     each other. Curves are intersected as their circles; the points are then
 *     kept only when they lie on the curve's sweep. Touching contacts set the
 *     set's tangent flag. */
#include "mat.h"

#include <algorithm>
#include <cmath>

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static mat_dcurve_struc to_dcurve(const mat_curve_struc *c)
{
    mat_dcurve_struc d;
    d.ps = {(double)c->ps.x, (double)c->ps.y};
    d.pe = {(double)c->pe.x, (double)c->pe.y};
    d.pc = {(double)c->pc.x, (double)c->pc.y};
    d.flags = c->flags;
    return d;
}

/* Box of an integer curve's circle, from the smaller Manhattan distance of its
 * ends plus 2 (never smaller than the radius). */
static mat_limits_struc curve_rough_box(const mat_curve_struc *c)
{
    int64_t ms = (int64_t)std::llabs((int64_t)c->ps.x - c->pc.x) + std::llabs((int64_t)c->ps.y - c->pc.y);
    int64_t me = (int64_t)std::llabs((int64_t)c->pe.x - c->pc.x) + std::llabs((int64_t)c->pe.y - c->pc.y);
    int64_t rho = std::min(ms, me) + 2;
    mat_limits_struc b;
    b.x_min = (int32_t)std::max<int64_t>(-MAXINT, c->pc.x - rho);
    b.y_min = (int32_t)std::max<int64_t>(-MAXINT, c->pc.y - rho);
    b.x_max = (int32_t)std::min<int64_t>(MAXINT, c->pc.x + rho);
    b.y_max = (int32_t)std::min<int64_t>(MAXINT, c->pc.y + rho);
    return b;
}

static bool boxes_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

static mat_limits_struc seg_box(const mat_seg_struc *s)
{
    return {std::min(s->ps.x, s->pe.x), std::min(s->ps.y, s->pe.y), std::max(s->ps.x, s->pe.x),
            std::max(s->ps.y, s->pe.y)};
}

/* ---- Segment against circle ---- */

/* The circle step for a segment already translated so that the circle's centre is
 * the origin. */
static int int_dseg_circle_origin(const mat_dseg_struc *dseg, const mat_dcircle_struc *dcircle, mat_ip_struc *ip,
                                  int append)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(dcircle) && L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(dcircle->r >= 0, MAT_INT_STATUS_SIZE);
    // clang-format off
    GEN_ASSERT((dcircle->pc.x == 0) && (dcircle->pc.y ==0), MAT_INT_STATUS_SIZE);
    // clang-format on
    if (!append)
        ip->num = 0;
    ip->tangent = 0;

    double r = dcircle->r;
    double xmin = std::min(dseg->ps.x, dseg->pe.x), xmax = std::max(dseg->ps.x, dseg->pe.x);
    double ymin = std::min(dseg->ps.y, dseg->pe.y), ymax = std::max(dseg->ps.y, dseg->pe.y);
    if (xmin > r + DP_TOL || ymin > r + DP_TOL || xmax < -r - DP_TOL || ymax < -r - DP_TOL)
        return E_OK;

    double dx = dseg->pe.x - dseg->ps.x, dy = dseg->pe.y - dseg->ps.y;
    double ux, uy;
    if (std::fabs(dx) < DP_TOL) {
        ux = 0;
        uy = dy >= 0 ? 1 : -1;
    } else if (std::fabs(dy) < DP_TOL) {
        ux = dx >= 0 ? 1 : -1;
        uy = 0;
    } else {
        double len = std::sqrt(dx * dx + dy * dy);
        GEN_ASSERT(!DP_0(len), MAT_INT_STATUS_ARG);
        ux = dx / len;
        uy = dy / len;
    }
    double d = ((dseg->ps.y * ux - dseg->ps.x * uy) + (dseg->pe.y * ux - dseg->pe.x * uy)) / 2;
    if (std::fabs(d) > r + DP_TOL)
        return E_OK;
    double fx = -uy * d, fy = ux * d;
    double h2 = r * r - d * d;
    mat_dpoint_struc cand[2];
    int nc;
    if (h2 < 0.999999) {
        cand[0] = {fx, fy};
        nc = 1;
        ip->tangent = 1;
    } else {
        double h = std::sqrt(h2);
        cand[0] = {fx - h * ux, fy - h * uy};
        cand[1] = {fx + h * ux, fy + h * uy};
        nc = 2;
    }
    for (int i = 0; i < nc; i++) {
        if (cand[i].x >= xmin - DP_TOL && cand[i].x <= xmax + DP_TOL && cand[i].y >= ymin - DP_TOL &&
            cand[i].y <= ymax + DP_TOL)
            GEN_RAISE(mat__int_add_point(ip, round_half(cand[i].x), round_half(cand[i].y), cand[i].x, cand[i].y));
    }
    return E_OK;
}

/* mat__int_seg_circle
 *     The points where an integer segment meets an integer circle, in order along
 *     the segment; a touching line gives its foot point and sets tangent.
 * Returns 0, 16001 for a bad set or pointer, 16003 for a negative radius. */
int mat__int_seg_circle(const mat_seg_struc *seg, const mat_circle_struc *circle, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg) && L_PTR(circle), MAT_INT_STATUS_ARG);
    mat_dseg_struc d = {{(double)seg->ps.x - circle->pc.x, (double)seg->ps.y - circle->pc.y},
                        {(double)seg->pe.x - circle->pc.x, (double)seg->pe.y - circle->pc.y}};
    mat_dcircle_struc c = {{0, 0}, (double)circle->r};
    int first = append ? ip->num : 0;
    GEN_RAISE(int_dseg_circle_origin(&d, &c, ip, append));
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    for (int i = first; i < ip->num; i++) {
        ip->pt[i].x += circle->pc.x;
        ip->pt[i].y += circle->pc.y;
        ip->dpt[i].x += circle->pc.x;
        ip->dpt[i].y += circle->pc.y;
    }
    return E_OK;
}

/* mat__int_dseg_circle
 *     As mat__int_seg_circle for a double segment and a double circle. */
int mat__int_dseg_circle(const mat_dseg_struc *seg, const mat_dcircle_struc *circle, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(circle) && L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_INT_STATUS_ARG);
    mat_dseg_struc d = {{seg->ps.x - circle->pc.x, seg->ps.y - circle->pc.y},
                        {seg->pe.x - circle->pc.x, seg->pe.y - circle->pc.y}};
    mat_dcircle_struc c = {{0, 0}, circle->r};
    int first = append ? ip->num : 0;
    GEN_RAISE(int_dseg_circle_origin(&d, &c, ip, append));
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    int32_t cx = round_half(circle->pc.x), cy = round_half(circle->pc.y);
    for (int i = first; i < ip->num; i++) {
        ip->pt[i].x += cx;
        ip->pt[i].y += cy;
        ip->dpt[i].x += circle->pc.x;
        ip->dpt[i].y += circle->pc.y;
    }
    return E_OK;
}

/* ---- Segment against curve ---- */

static bool within_unit(const mat_dpoint_struc &p, const mat_dpoint_struc &q)
{
    double dx = p.x - q.x, dy = p.y - q.y;
    return std::fabs(dx) < 1 && std::fabs(dy) < 1 && dx * dx + dy * dy < 1;
}

/* Keeps of the points from index first on those on the curve's sweep or within one
 * unit of its ends. */
static int filter_on_curve(const mat_dcurve_struc *dcurve, double rs, mat_ip_struc *ip, int first)
{
    for (int i = ip->num - 1; i >= first; i--) {
        mat_dpoint_struc dp1 = ip->dpt[i];
        bool keep;
        if (rs >= 1) {
            GEN_ASSERT(dp1.y != dcurve->pc.y || dp1.x != dcurve->pc.x, MAT_INT_STATUS_ARG);
            int code = 0;
            GEN_RAISE(mat__query_dpoint_on_dcurve(&dp1, dcurve, &code));
            keep = code != 0 || within_unit(dp1, dcurve->ps) || within_unit(dp1, dcurve->pe);
        } else {
            keep = std::fabs(dp1.x - dcurve->pc.x) < 1 && std::fabs(dp1.y - dcurve->pc.y) < 1;
        }
        if (!keep)
            mat__int_remove_point(ip, i);
    }
    return E_OK;
}

/* mat__int_dseg_dcurve
 *     The points where a double segment meets a double curve: the crossings with
 *     the circle through the curve's start that lie on the sweep or within one unit
 *     of an end; when none, the circle through its end is tried.
 * Returns 0, 16001 for bad pointers or a point at the centre. */
int mat__int_dseg_dcurve(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(dcurve) && L_PTR(ip), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    double rs = std::hypot(dcurve->ps.x - dcurve->pc.x, dcurve->ps.y - dcurve->pc.y);
    double re = std::hypot(dcurve->pe.x - dcurve->pc.x, dcurve->pe.y - dcurve->pc.y);
    int first = ip->num;
    mat_dcircle_struc circle = {dcurve->pc, rs};
    GEN_RAISE(mat__int_dseg_circle(dseg, &circle, ip, 1));
    bool tried_end = false;
    if (ip->num == first) {
        circle.r = re;
        tried_end = true;
        GEN_RAISE(mat__int_dseg_circle(dseg, &circle, ip, 1));
        if (ip->num == first)
            return E_OK;
    }
    GEN_RAISE(filter_on_curve(dcurve, rs, ip, first));
    if (ip->num == first && !tried_end) {
        circle.r = re;
        GEN_RAISE(mat__int_dseg_circle(dseg, &circle, ip, 1));
        GEN_RAISE(filter_on_curve(dcurve, rs, ip, first));
    }
    return E_OK;
}

/* mat__int_seg_curve
 *     The points where an integer segment meets an integer curve. */
int mat__int_seg_curve(const mat_seg_struc *seg, const mat_curve_struc *curve, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(curve), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    if (!boxes_meet(curve_rough_box(curve), seg_box(seg)))
        return E_OK;
    mat_dseg_struc dseg = {{(double)seg->ps.x, (double)seg->ps.y}, {(double)seg->pe.x, (double)seg->pe.y}};
    mat_dcurve_struc dcurve = to_dcurve(curve);
    GEN_RAISE(mat__int_dseg_dcurve(&dseg, &dcurve, ip, append));
    return E_OK;
}

/* mat__int_seg_curve_fix
 *     As mat__int_seg_curve after the curve's centre has been corrected so that both
 *     ends lie on one circle. */
int mat__int_seg_curve_fix(const mat_seg_struc *seg, const mat_curve_struc *curve, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(curve), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    if (!boxes_meet(curve_rough_box(curve), seg_box(seg)))
        return E_OK;
    mat_dseg_struc dseg = {{(double)seg->ps.x, (double)seg->ps.y}, {(double)seg->pe.x, (double)seg->pe.y}};
    mat_dcurve_struc dcurve = to_dcurve(curve);
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dcurve, &r));
    GEN_RAISE(mat__int_dseg_dcurve(&dseg, &dcurve, ip, append));
    return E_OK;
}

static bool near_both(const mat_dpoint_struc &p, const mat_dpoint_struc &q, double tol)
{
    return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol;
}

static void snap_point(mat_ip_struc *ip, int i, const mat_dpoint_struc &to)
{
    ip->dpt[i] = to;
    ip->pt[i].x = round_half(to.x);
    ip->pt[i].y = round_half(to.y);
}

/* mat__int_dseg_dcurve_snap
 *     The points where a double segment meets a double curve of radius r, points
 *     near the curve's ends snapped onto them.
 * Returns 0, 16001 for bad pointers or a point at the centre. */
int mat__int_dseg_dcurve_snap(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, double r, mat_ip_struc *ip,
                              int append)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(dcurve) && L_PTR(ip), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    auto eq = [](const mat_dpoint_struc &a, const mat_dpoint_struc &b) {
        return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
    };
    int shared = 0;
    if (eq(dcurve->ps, dseg->ps))
        shared |= 1;
    if (eq(dcurve->ps, dseg->pe))
        shared |= 2;
    if (eq(dcurve->pe, dseg->ps))
        shared |= 4;
    if (eq(dcurve->pe, dseg->pe))
        shared |= 8;
    int first = ip->num;
    mat_dcircle_struc circle = {dcurve->pc, r};
    GEN_RAISE(mat__int_dseg_circle(dseg, &circle, ip, 1));
    int added = ip->num - first;
    if (added == 0)
        return E_OK;
    for (int i = ip->num - 1; i >= first; i--) {
        bool removed = false;
        if (shared) {
            const mat_dpoint_struc *ends[2] = {&dcurve->ps, &dcurve->pe};
            const int masks[2] = {1 | 2, 4 | 8};
            for (int e = 0; e < 2 && !removed; e++) {
                if (!(shared & masks[e]) || !near_both(ip->dpt[i], *ends[e], 1.5))
                    continue;
                snap_point(ip, i, *ends[e]);
                if (added == 2 && i == first && ip->num > first + 1 && eq(ip->dpt[i], ip->dpt[i + 1])) {
                    mat__int_remove_point(ip, i);
                    removed = true;
                }
            }
        } else {
            if (near_both(ip->dpt[i], dcurve->ps, 0.01 - DP_TOL))
                snap_point(ip, i, dcurve->ps);
            else if (near_both(ip->dpt[i], dcurve->pe, 0.01 - DP_TOL))
                snap_point(ip, i, dcurve->pe);
        }
        if (removed)
            continue;
        if (r >= 1) {
            const mat_dpoint_struc *dp1 = &ip->dpt[i];
            GEN_ASSERT(dp1->y != dcurve->pc.y || dp1->x != dcurve->pc.x, MAT_INT_STATUS_ARG);
            int code = 0;
            GEN_RAISE(mat__query_dpoint_on_dcurve(dp1, dcurve, &code));
            if (code == 0)
                mat__int_remove_point(ip, i);
        }
    }
    return E_OK;
}

/* ---- Circles and curves ---- */

/* mat__int_dcircle_dcircle
 *     The points where two double circles meet: none, one touching point (tangent
 *     set), two crossings on the radical line, or for circles that agree within
 *     0.1 the single point at the left of the first.
 * Returns 0, or 16001 for bad pointers or a negative radius. */
int mat__int_dcircle_dcircle(const mat_dcircle_struc *dcircle1, const mat_dcircle_struc *dcircle2, mat_ip_struc *ip,
                             int append)
{
    GEN_ASSERT(L_PTR(dcircle1) && L_PTR(dcircle2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(dcircle1->r >= 0 && dcircle2->r >= 0, MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    const double t = 0.1;
    double x1 = dcircle1->pc.x, y1 = dcircle1->pc.y, r1 = dcircle1->r;
    double x2 = dcircle2->pc.x, y2 = dcircle2->pc.y, r2 = dcircle2->r;
    if (r1 == 0 || r2 == 0)
        return E_OK;
    if ((int64_t)(x1 + r1) < (int64_t)(x2 - r2) || (int64_t)(x2 + r2) < (int64_t)(x1 - r1) ||
        (int64_t)(y1 + r1) < (int64_t)(y2 - r2) || (int64_t)(y2 + r2) < (int64_t)(y1 - r1))
        return E_OK;
    double dx = x1 - x2, dy = y1 - y2;
    auto add = [ip](double x, double y) { return mat__int_add_point(ip, round_half(x), round_half(y), x, y); };
    if (std::fabs(dx) < t && std::fabs(dy) < t) {
        if (std::fabs(r1 - r2) < t)
            GEN_RAISE(add(x1 - r1, y1));
        return E_OK;
    }
    double d = std::sqrt(dx * dx + dy * dy);
    if (d > r1 + r2 + DP_TOL || d < std::fabs(r1 - r2) - DP_TOL)
        return E_OK;
    if (d >= r1 + r2 - DP_TOL) {
        GEN_RAISE(add(x2 + r2 * dx / d, y2 + r2 * dy / d));
        ip->tangent = 1;
        return E_OK;
    }
    if (d <= std::fabs(r1 - r2) + DP_TOL) {
        double s = r2 >= r1 ? 1 : -1;
        GEN_RAISE(add(x2 + s * r2 * dx / d, y2 + s * r2 * dy / d));
        ip->tangent = 1;
        return E_OK;
    }
    double K = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2 - r1 * r1 + r2 * r2;
    if (std::fabs(dx) > std::fabs(dy)) {
        double m = -dy / dx, c = K / (2 * dx);
        double A = m * m + 1, B = 2 * (m * (c - x1) - y1), C = c * (c - 2 * x1) + y1 * y1 + x1 * x1 - r1 * r1;
        double disc = B * B - 4 * A * C;
        double s = disc < 0 ? 0 : std::sqrt(disc);
        double y = (s - B) / (2 * A);
        GEN_RAISE(add(m * y + c, y));
        if (s == 0) {
            ip->tangent = 1;
            return E_OK;
        }
        y = (-s - B) / (2 * A);
        GEN_RAISE(add(m * y + c, y));
    } else {
        double m = -dx / dy, c = K / (2 * dy);
        double A = m * m + 1, B = 2 * (m * (c - y1) - x1), C = c * (c - 2 * y1) + x1 * x1 + y1 * y1 - r1 * r1;
        double disc = B * B - 4 * A * C;
        double s = disc < 0 ? 0 : std::sqrt(disc);
        double x = (s - B) / (2 * A);
        GEN_RAISE(add(x, m * x + c));
        if (s == 0) {
            ip->tangent = 1;
            return E_OK;
        }
        x = (-s - B) / (2 * A);
        GEN_RAISE(add(x, m * x + c));
    }
    return E_OK;
}

/* mat__int_circle_circle
 *     As mat__int_dcircle_dcircle for integer circles. */
int mat__int_circle_circle(const mat_circle_struc *circle1, const mat_circle_struc *circle2, mat_ip_struc *ip,
                           int append)
{
    GEN_ASSERT(L_PTR(circle1) && L_PTR(circle2), MAT_INT_STATUS_ARG);
    mat_dcircle_struc c1 = {{(double)circle1->pc.x, (double)circle1->pc.y}, (double)circle1->r};
    mat_dcircle_struc c2 = {{(double)circle2->pc.x, (double)circle2->pc.y}, (double)circle2->r};
    GEN_RAISE(mat__int_dcircle_dcircle(&c1, &c2, ip, append));
    return E_OK;
}

static int32_t trunc_int(double v)
{
    return (int32_t)v;
}

/* mat__int_dcurve_dcircle
 *     The points where a double curve meets a double circle; a curve lying on the
 *     circle gives its two ends.
 * Returns 0, or 16001 for bad pointers or a point at the curve's centre. */
int mat__int_dcurve_dcircle(const mat_dcurve_struc *dcurve1, const mat_dcircle_struc *dcircle2, mat_ip_struc *ip,
                            int append)
{
    GEN_ASSERT(L_PTR(dcurve1) && L_PTR(dcircle2), MAT_INT_STATUS_ARG);
    if (!append && L_PTR(ip))
        ip->num = 0;
    if (L_PTR(ip))
        ip->tangent = 0;
    double rc = std::hypot(dcurve1->ps.x - dcurve1->pc.x, dcurve1->ps.y - dcurve1->pc.y);
    if (std::fabs(dcurve1->pc.x - dcircle2->pc.x) <= DP_TOL && std::fabs(dcurve1->pc.y - dcircle2->pc.y) <= DP_TOL &&
        std::fabs(rc - dcircle2->r) <= DP_TOL) {
        GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
        GEN_RAISE(
            mat__int_add_point(ip, trunc_int(dcurve1->ps.x), trunc_int(dcurve1->ps.y), dcurve1->ps.x, dcurve1->ps.y));
        GEN_RAISE(
            mat__int_add_point(ip, trunc_int(dcurve1->pe.x), trunc_int(dcurve1->pe.y), dcurve1->pe.x, dcurve1->pe.y));
        return E_OK;
    }
    int first = L_PTR(ip) ? ip->num : 0;
    mat_dcircle_struc c1 = {dcurve1->pc, rc};
    GEN_RAISE(mat__int_dcircle_dcircle(&c1, dcircle2, ip, 1));
    for (int i = ip->num - 1; i >= first; i--) {
        mat_dpoint_struc dp1 = ip->dpt[i];
        GEN_ASSERT(dp1.y != dcurve1->pc.y || dp1.x != dcurve1->pc.x, MAT_INT_STATUS_ARG);
        int code = 0;
        GEN_RAISE(mat__query_dpoint_on_dcurve(&dp1, dcurve1, &code));
        if (code == 0)
            mat__int_remove_point(ip, i);
    }
    return E_OK;
}

/* mat__int_circle_curve
 *     As mat__int_dcurve_dcircle for an integer circle and curve. */
int mat__int_circle_curve(const mat_circle_struc *circle, const mat_curve_struc *curve, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(circle) && L_PTR(curve), MAT_INT_STATUS_ARG);
    mat_dcircle_struc dc = {{(double)circle->pc.x, (double)circle->pc.y}, (double)circle->r};
    mat_dcurve_struc dcurve = to_dcurve(curve);
    GEN_RAISE(mat__int_dcurve_dcircle(&dcurve, &dc, ip, append));
    return E_OK;
}

static bool dp_eq(const mat_dpoint_struc &a, const mat_dpoint_struc &b)
{
    return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
}

/* Whether a point lies on both sweeps, curve 1 asked first. */
static int on_both_sweeps(const mat_dpoint_struc *dp1, const mat_dcurve_struc *dcurve1, const mat_dcurve_struc *dcurve2,
                          int *code)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dp1 ) && L_PTR( dcurve1 ) && L_PTR( dcurve2 ) && L_PTR( code ), MAT_INT_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(dp1->y != dcurve1->pc.y || dp1->x != dcurve1->pc.x, MAT_INT_STATUS_ARG);
    GEN_RAISE(mat__query_dpoint_on_dcurve(dp1, dcurve1, code));
    if (*code == 0)
        return E_OK;
    GEN_ASSERT(dp1->y != dcurve2->pc.y || dp1->x != dcurve2->pc.x, MAT_INT_STATUS_ARG);
    GEN_RAISE(mat__query_dpoint_on_dcurve(dp1, dcurve2, code));
    return E_OK;
}

/* mat__int_dcurve_dcurve
 *     The points where two double curves meet; curves on one circle give the ends
 *     of their common part.
 * Returns 0, or 16001 for bad pointers or a point at a centre. */
int mat__int_dcurve_dcurve(const mat_dcurve_struc *dcurve1, const mat_dcurve_struc *dcurve2, mat_ip_struc *ip,
                           int append)
{
    GEN_ASSERT(L_PTR(dcurve1) && L_PTR(dcurve2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    double r1 = std::hypot(dcurve1->ps.x - dcurve1->pc.x, dcurve1->ps.y - dcurve1->pc.y);
    double r2 = std::hypot(dcurve2->ps.x - dcurve2->pc.x, dcurve2->ps.y - dcurve2->pc.y);
    if (std::fabs(r1 - r2) <= DP_TOL && std::fabs(dcurve1->pc.x - dcurve2->pc.x) <= DP_TOL &&
        std::fabs(dcurve1->pc.y - dcurve2->pc.y) <= DP_TOL) {
        auto add_if_on = [ip](const mat_dpoint_struc &p, const mat_dcurve_struc *c) {
            int code = 0;
            GEN_RAISE(mat__query_dpoint_on_dcurve(&p, c, &code));
            if (code != 0)
                GEN_RAISE(mat__int_add_point(ip, trunc_int(p.x), trunc_int(p.y), p.x, p.y));
            return E_OK;
        };
        GEN_RAISE(add_if_on(dcurve1->ps, dcurve2));
        GEN_RAISE(add_if_on(dcurve1->pe, dcurve2));
        if (!dp_eq(dcurve2->ps, dcurve1->ps) && !dp_eq(dcurve2->ps, dcurve1->pe))
            GEN_RAISE(add_if_on(dcurve2->ps, dcurve1));
        if (!dp_eq(dcurve2->pe, dcurve1->ps) && !dp_eq(dcurve2->pe, dcurve1->pe))
            GEN_RAISE(add_if_on(dcurve2->pe, dcurve1));
        return E_OK;
    }
    int first = ip->num;
    mat_dcircle_struc c1 = {dcurve1->pc, r1}, c2 = {dcurve2->pc, r2};
    GEN_RAISE(mat__int_dcircle_dcircle(&c1, &c2, ip, 1));
    for (int i = ip->num - 1; i >= first; i--) {
        mat_dpoint_struc dp1 = ip->dpt[i];
        int code = 0;
        GEN_RAISE(on_both_sweeps(&dp1, dcurve1, dcurve2, &code));
        if (code == 0)
            mat__int_remove_point(ip, i);
    }
    return E_OK;
}

/* mat__int_curve_curve
 *     The points where two integer curves meet. */
int mat__int_curve_curve(const mat_curve_struc *curve1, const mat_curve_struc *curve2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(curve1) && L_PTR(curve2), MAT_INT_STATUS_ARG);
    if (L_PTR(ip)) {
        if (!append)
            ip->num = 0;
        ip->tangent = 0;
    }
    if (!boxes_meet(curve_rough_box(curve1), curve_rough_box(curve2)))
        return E_OK;
    mat_dcurve_struc d1 = to_dcurve(curve1), d2 = to_dcurve(curve2);
    GEN_RAISE(mat__int_dcurve_dcurve(&d1, &d2, ip, append));
    return E_OK;
}

/* mat__int_curve_curve_fix
 *     As mat__int_curve_curve after both curves' centres have been corrected. */
int mat__int_curve_curve_fix(const mat_curve_struc *curve1, const mat_curve_struc *curve2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(curve1) && L_PTR(curve2), MAT_INT_STATUS_ARG);
    if (L_PTR(ip)) {
        if (!append)
            ip->num = 0;
        ip->tangent = 0;
    }
    if (!boxes_meet(curve_rough_box(curve1), curve_rough_box(curve2)))
        return E_OK;
    mat_dcurve_struc d1 = to_dcurve(curve1), d2 = to_dcurve(curve2);
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&d1, &r));
    GEN_RAISE(mat__trans_dcurve_radius(&d2, &r));
    GEN_RAISE(mat__int_dcurve_dcurve(&d1, &d2, ip, append));
    return E_OK;
}

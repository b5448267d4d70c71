/* mat_query_sweep.cpp
 *     Whether a point of a curve's circle lies on the part that the curve covers
 *     (its sweep), with codes that tell its end points apart; the same with a ring
 *     tolerance and in integers; and whether a double point lies on a segment. */
#include "mat.h"

#include <algorithm>
#include <cmath>

#define SWEEP_OFF 0
#define SWEEP_ON 1
#define SWEEP_END_UP 2   /* an end above which the curve continues */
#define SWEEP_END_DOWN 3 /* an end below which the curve continues */

static const double TWO_PI = 6.283185307179586;

static bool dp_near(double a, double b)
{
    return std::fabs(a - b) <= DP_TOL;
}

static int quadrant(double x, double y, double cx, double cy)
{
    if (x >= cx)
        return y >= cy ? 0 : 3;
    return y >= cy ? 1 : 2;
}

/* The end codes: T is where the counter-clockwise sweep ends, F where it starts. */
static int code_at_t(double tx, double cx)
{
    return tx >= cx ? SWEEP_END_DOWN : SWEEP_END_UP;
}

static int code_at_f(double fx, double cx)
{
    return fx >= cx ? SWEEP_END_UP : SWEEP_END_DOWN;
}

/* Angle of (x, y) about (cx, cy) in [0, 2pi). */
static double ccw_angle(double x, double y, double cx, double cy)
{
    double a = mat__cop_atan2(y - cy, x - cx);
    return a < 0 ? a + TWO_PI : a;
}

/* The sweep code of direction p on the counter-clockwise sweep from direction
 * f to direction t, told by the sides the three take of one another; -1 when
 * two of them lie within SIDE_EPS radians of one line through the centre (or
 * one is null), where only the angles themselves can tell. Away from that the
 * answer is the one the angles give: their rounding is far below SIDE_EPS. */
#define SIDE_EPS 1e-9
static int sweep_by_sides(double px, double py, double fx, double fy, double tx, double ty)
{
    const double lp = std::fabs(px) + std::fabs(py), lf = std::fabs(fx) + std::fabs(fy),
                 lt = std::fabs(tx) + std::fabs(ty);
    const double c_fp = fx * py - fy * px, c_pt = px * ty - py * tx, c_ft = fx * ty - fy * tx;
    if (!(std::fabs(c_fp) > SIDE_EPS * lf * lp && std::fabs(c_pt) > SIDE_EPS * lp * lt &&
          std::fabs(c_ft) > SIDE_EPS * lf * lt))
        return -1;
    if (c_ft > 0) /* a sweep below a half turn */
        return c_fp > 0 && c_pt > 0 ? SWEEP_ON : SWEEP_OFF;
    return c_fp > 0 || c_pt > 0 ? SWEEP_ON : SWEEP_OFF;
}

/* The sweep code of direction p on a half turn: f and t point within SIDE_EPS
 * radians of opposite ways, so that the sweep's length is a half turn to far
 * below HALF_EPS, and p lies more than HALF_EPS radians off their line: p is on
 * it when it lies counter-clockwise of f. -1 otherwise, where only the angles
 * can tell. */
#define HALF_EPS 1e-6
static int sweep_half_turn(double px, double py, double fx, double fy, double tx, double ty)
{
    const double lp = std::fabs(px) + std::fabs(py), lf = std::fabs(fx) + std::fabs(fy),
                 lt = std::fabs(tx) + std::fabs(ty);
    const double c_fp = fx * py - fy * px, c_pt = px * ty - py * tx, c_ft = fx * ty - fy * tx;
    if (!(fx * tx + fy * ty < 0 && std::fabs(c_ft) <= SIDE_EPS * lf * lt && std::fabs(c_fp) > HALF_EPS * lf * lp &&
          std::fabs(c_pt) > HALF_EPS * lp * lt))
        return -1;
    return c_fp > 0 ? SWEEP_ON : SWEEP_OFF;
}

/* mat__query_dpoint_on_dcurve
 *     Sweep code of a point of a double curve's circle: 0 off the sweep, 1 on it,
 *     2 at an end above which the curve continues, 3 at an end below which it does.
 * Returns 0. */
int mat__query_dpoint_on_dcurve(const mat_dpoint_struc *dpt, const mat_dcurve_struc *dcurve, int *code)
{
    bool cw = (dcurve->flags & MAT_CURVE_CW) != 0;
    const mat_dpoint_struc &F = cw ? dcurve->pe : dcurve->ps;
    const mat_dpoint_struc &T = cw ? dcurve->ps : dcurve->pe;
    const mat_dpoint_struc &C = dcurve->pc;
    double x = dpt->x, y = dpt->y;

    if (F.x == T.x && F.y == T.y) {
        *code = SWEEP_ON;
        return E_OK;
    }
    if (dp_near(x, T.x) && dp_near(y, T.y)) {
        *code = code_at_t(T.x, C.x);
        return E_OK;
    }
    if (dp_near(x, F.x) && dp_near(y, F.y)) {
        *code = code_at_f(F.x, C.x);
        return E_OK;
    }
    /* Within the quadrant of an end, one coordinate that agrees with the end's
     * places the point at that end. */
    int qp = quadrant(x, y, C.x, C.y);
    if (qp == quadrant(T.x, T.y, C.x, C.y) && (dp_near(x, T.x) || dp_near(y, T.y))) {
        *code = code_at_t(T.x, C.x);
        return E_OK;
    }
    if (qp == quadrant(F.x, F.y, C.x, C.y) && (dp_near(x, F.x) || dp_near(y, F.y))) {
        *code = code_at_f(F.x, C.x);
        return E_OK;
    }
    int fast = sweep_by_sides(x - C.x, y - C.y, F.x - C.x, F.y - C.y, T.x - C.x, T.y - C.y);
    if (fast < 0)
        fast = sweep_half_turn(x - C.x, y - C.y, F.x - C.x, F.y - C.y, T.x - C.x, T.y - C.y);
    if (fast >= 0) {
        *code = fast;
        return E_OK;
    }
    double af = ccw_angle(F.x, F.y, C.x, C.y);
    double len = ccw_angle(T.x, T.y, C.x, C.y) - af;
    if (len < 0)
        len += TWO_PI;
    double off = ccw_angle(x, y, C.x, C.y) - af;
    if (off < 0)
        off += TWO_PI;
    *code = off < len ? SWEEP_ON : SWEEP_OFF;
    return E_OK;
}

/* Half-turn class of an integer vector, for exact angle ordering. */
static int half_of(int64_t x, int64_t y)
{
    return (y > 0 || (y == 0 && x > 0)) ? 0 : 1;
}

/* Whether the angle of a is below that of b, angles counted from +x in [0, 2pi). */
static bool angle_less(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    int ha = half_of(ax, ay), hb = half_of(bx, by);
    if (ha != hb)
        return ha < hb;
    return ax * by - ay * bx > 0;
}

/* mat__query_point_on_curve
 *     1 when a point of an integer curve's circle lies on its sweep, its ends
 *     included, else 0.
 * Returns 0. */
int mat__query_point_on_curve(const mat_point_struc *point, const mat_curve_struc *curve, int *on_p)
{
    *on_p = 0;
    if (PT_EQ_INT(*point, curve->ps) || PT_EQ_INT(*point, curve->pe) || PT_EQ_INT(curve->ps, curve->pe)) {
        *on_p = 1;
        return E_OK;
    }
    bool cw = (curve->flags & MAT_CURVE_CW) != 0;
    const mat_point_struc &F = cw ? curve->pe : curve->ps;
    const mat_point_struc &T = cw ? curve->ps : curve->pe;
    int64_t fx = (int64_t)F.x - curve->pc.x, fy = (int64_t)F.y - curve->pc.y;
    int64_t tx = (int64_t)T.x - curve->pc.x, ty = (int64_t)T.y - curve->pc.y;
    int64_t px = (int64_t)point->x - curve->pc.x, py = (int64_t)point->y - curve->pc.y;
    /* p lies between f and t counter-clockwise, the rays of the ends included */
    bool f_le_p = !angle_less(px, py, fx, fy);
    bool p_le_t = !angle_less(tx, ty, px, py);
    if (!angle_less(tx, ty, fx, fy))
        *on_p = (f_le_p && p_le_t) ? 1 : 0;
    else
        *on_p = (f_le_p || p_le_t) ? 1 : 0;
    return E_OK;
}

/* Angle clockwise from +x in [0, 2pi). */
static double cw_angle(double x, double y, double cx, double cy)
{
    double a = mat__cop_atan2(-(y - cy), x - cx);
    return a < 0 ? a + TWO_PI : a;
}

/* mat__query_dpoint_near_dcurve
 *     Sweep code, as mat__query_dpoint_on_dcurve, for a point within a ring of
 *     half-width a about a double curve's circle.
 * Returns 0. */
int mat__query_dpoint_near_dcurve(const mat_dpoint_struc *dpt, const mat_dcurve_struc *dcurve, double a, int *code)
{
    *code = SWEEP_OFF;
    const mat_dpoint_struc &C = dcurve->pc;
    double rs = mat__cop_hypot(dcurve->ps.x - C.x, dcurve->ps.y - C.y);
    double re = mat__cop_hypot(dcurve->pe.x - C.x, dcurve->pe.y - C.y);
    double d = mat__cop_hypot(dpt->x - C.x, dpt->y - C.y);
    if (rs < 1 || re < 1 || d < 1)
        return E_OK;
    if (d > a + std::max(rs, re) + DP_TOL || std::min(rs, re) - a - DP_TOL > d)
        return E_OK;
    double ts = cw_angle(dcurve->ps.x, dcurve->ps.y, C.x, C.y);
    double te = cw_angle(dcurve->pe.x, dcurve->pe.y, C.x, C.y);
    if (std::fabs(ts - te) <= DP_TOL) {
        *code = SWEEP_ON;
        return E_OK;
    }
    bool cw = (dcurve->flags & MAT_CURVE_CW) != 0;
    double h = cw ? ts : te;
    double len = (cw ? te : ts) - h;
    if (len < 0)
        len += TWO_PI;
    double off = cw_angle(dpt->x, dpt->y, C.x, C.y) - h;
    if (off < 0)
        off += TWO_PI;
    if (std::fabs(off) <= DP_TOL)
        off = 0;
    if (off > len + DP_TOL)
        return E_OK;
    *code = SWEEP_ON;
    bool end_by_angle = std::fabs(off - len) <= DP_TOL || std::fabs(off) < DP_TOL;

    const mat_dpoint_struc &F = cw ? dcurve->pe : dcurve->ps;
    const mat_dpoint_struc &T = cw ? dcurve->ps : dcurve->pe;
    bool at_t = dp_near(dpt->x, T.x) && dp_near(dpt->y, T.y);
    bool at_f = !at_t && dp_near(dpt->x, F.x) && dp_near(dpt->y, F.y);
    if (end_by_angle && !at_t && !at_f) {
        double dt = mat__cop_hypot(dpt->x - T.x, dpt->y - T.y);
        double df = mat__cop_hypot(dpt->x - F.x, dpt->y - F.y);
        if (dt >= a && df >= a)
            return E_OK;
        if (dt < a && (df >= a || dt < df))
            at_t = true;
        else
            at_f = true;
    }
    if (at_t)
        *code = code_at_t(T.x, C.x);
    else if (at_f)
        *code = code_at_f(F.x, C.x);
    return E_OK;
}

/* mat__query_dpoint_on_dseg
 *     1 when a double point lies on a double segment, else 0.
 * Returns 0, or 17001 for a point that coincides with an end unnoticed. */
int mat__query_dpoint_on_dseg(const mat_dpoint_struc *dpt, const mat_dseg_struc *dseg, int *on_p)
{
    *on_p = 0;
    if ((dp_near(dpt->x, dseg->ps.x) && dp_near(dpt->y, dseg->ps.y)) ||
        (dp_near(dpt->x, dseg->pe.x) && dp_near(dpt->y, dseg->pe.y))) {
        *on_p = 1;
        return E_OK;
    }
    mat_dpoint_struc u[2];
    const mat_dpoint_struc *ends[2] = {&dseg->ps, &dseg->pe};
    for (int i = 0; i < 2; i++) {
        double dx = ends[i]->x - dpt->x, dy = ends[i]->y - dpt->y;
        if (std::fabs(dx) <= DP_TOL) {
            u[i] = {0, dy >= 0 ? 1.0 : -1.0};
        } else if (std::fabs(dy) <= DP_TOL) {
            u[i] = {dx >= 0 ? 1.0 : -1.0, 0};
        } else {
            double len = std::sqrt(dx * dx + dy * dy);
            GEN_ASSERT(!DP_0(len), MAT_QUERY_STATUS_ARG);
            u[i] = {dx / len, dy / len};
        }
    }
    double t = u[0].x * u[1].x + u[0].y * u[1].y;
    if (!dp_near(t, 1) && !dp_near(t, -1))
        return E_OK;
    if ((dp_near(dseg->ps.x, dseg->pe.x) && dp_near(dseg->ps.y, dseg->pe.y)) || t >= -DP_TOL)
        return E_OK;
    *on_p = 1;
    return E_OK;
}

/* mat_query_edges.cpp
 *     Small queries on single edges and shapes: segment kinds, clock directions,
 *     swept angles, arc centres and angles, circle tangents, moved and parallel
 *     segments, shape areas and equality, rectangles and lines hidden in contours.
 *     Also the checked wrappers of the floating-point functions that report a
 *     domain or range error as the math-error handler does. */
#include "mat.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

static const double Q_PI = 3.14159265358979323846;
static const double Q_2PI = 6.283185307179586;

/* ---- Math-error reports ---- */

/* Reports a floating-point function that failed; the library's result stands. */
static void math_error(const char *name)
{
    gen__log_report("INTERNAL", "matherr : %s", name);
}

/* Runs one library function with the error flags cleared and reports a domain,
 * pole or range error it raised. Within its quiet domain (quiet) the function
 * raises none of them, and it runs without the flags, whose clearing and test
 * cost more than the function itself. */
template <typename F> static double checked(const char *name, bool quiet, F f)
{
    if (quiet)
        return f();
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    double r = f();
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW))
        math_error(name);
    return r;
}

double mat__query_acos(double x)
{
    return checked("acos", x >= -1 && x <= 1, [x] { return std::acos(x); });
}

double mat__query_asin(double x)
{
    return checked("asin", x >= -1 && x <= 1, [x] { return std::asin(x); });
}

double mat__query_sqrt(double x)
{
    return checked("sqrt", x >= 0, [x] { return std::sqrt(x); });
}

double mat__query_atan2(double y, double x)
{
    return checked("atan2", !std::isnan(x) && !std::isnan(y), [x, y] { return std::atan2(y, x); });
}

double mat__query_tan(double x)
{
    return checked("tan", std::isfinite(x), [x] { return std::tan(x); });
}

static double pdist(mat_point_struc a, mat_point_struc b)
{
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    return mat__query_sqrt(dx * dx + dy * dy);
}

/* ---- Kinds and directions ---- */

/* mat__query_seg_type
 *     Bit 0 when the ends differ in y, bit 1 when they differ in x. */
int mat__query_seg_type(const mat_seg_struc *seg, int *type)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(type), MAT_QUERY_STATUS_ARG);
    *type = (seg->ps.y != seg->pe.y ? 1 : 0) | (seg->ps.x != seg->pe.x ? 2 : 0);
    return E_OK;
}

/* mat__query_line_type
 *     The kind of a line's segment. */
int mat__query_line_type(const mat_line_struc *line, int *type)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(type), MAT_QUERY_STATUS_ARG);
    GEN_RAISE(mat__query_seg_type(&line->seg, type));
    return E_OK;
}

/* mat__query_curve_type
 *     1 when the curve turns the way the polygon runs. */
int mat__query_curve_type(const mat_curve_struc *curve, const mat_poly_struc *poly, int *type)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(type) && L_PTR(poly), MAT_QUERY_STATUS_ARG);
    *type = MAT_CURVE_IS_CW(*curve) == C_POLY_ISLAND(poly) ? 1 : 0;
    return E_OK;
}

/* Clock direction of a vector turned by quarter (radians): 0 along +y, 3 along +x. */
static double clock_dir(double dx, double dy, double quarter)
{
    double a = mat__query_atan2(dx, dy) + quarter;
    while (a < 0)
        a += Q_2PI;
    while (a >= Q_2PI)
        a -= Q_2PI;
    double c = a * 1.909859317102744;
    return c >= 12 ? 0 : c;
}

/* mat__query_edge_tangents
 *     Clock directions in which an edge leaves its start and, looking back along
 *     it, arrives at its end.
 * Returns 0, or 17001 for an unknown type or an edge without direction. */
int mat__query_edge_tangents(int type, const mat_dpoint_struc *ps, const mat_dpoint_struc *pe,
                             const mat_dpoint_struc *pc, int cw, double *start_p, double *end_p)
{
    GEN_ASSERT(L_PTR(ps) && L_PTR(pe) && L_PTR(start_p) && L_PTR(end_p), MAT_QUERY_STATUS_ARG);
    if (type == MAT_CONT_TYPE_SEG) {
        double dx = pe->x - ps->x, dy = pe->y - ps->y;
        GEN_ASSERT(dx != 0 || dy != 0, MAT_QUERY_STATUS_ARG);
        double s = clock_dir(dx, dy, 0);
        double e = s + 6;
        *start_p = s;
        *end_p = e >= 12 ? e - 12 : e;
        return E_OK;
    }
    if (type != MAT_CONT_TYPE_CURVE)
        MAT_FAIL("type != type", MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(pc), MAT_QUERY_STATUS_ARG);
    double q = cw ? Q_PI / 2 : -Q_PI / 2;
    {
        double dx = ps->x - pc->x, dy = ps->y - pc->y;
        GEN_ASSERT(dx != 0 || dy != 0, MAT_QUERY_STATUS_ARG);
        *start_p = clock_dir(dx, dy, q);
    }
    {
        double dx = pe->x - pc->x, dy = pe->y - pc->y;
        GEN_ASSERT(dx != 0 || dy != 0, MAT_QUERY_STATUS_ARG);
        *end_p = clock_dir(dx, dy, -q);
    }
    return E_OK;
}

/* mat__query_cont_edge_tangents
 *     The clock directions of a segment or curve record. */
int mat__query_cont_edge_tangents(const mat_cont_struc *std_edge, double *start_p, double *end_p)
{
    GEN_ASSERT(L_PTR(std_edge), MAT_QUERY_STATUS_ARG);
    int type = C_TYPE(std_edge);
    if (type != MAT_CONT_TYPE_SEG && type != MAT_CONT_TYPE_CURVE)
        MAT_FAIL("type != type", MAT_QUERY_STATUS_ARG);
    const mat_curve_struc &c = std_edge->e.curve;
    mat_dpoint_struc ps = {(double)c.ps.x, (double)c.ps.y}, pe = {(double)c.pe.x, (double)c.pe.y};
    mat_dpoint_struc pc = {(double)c.pc.x, (double)c.pc.y};
    GEN_RAISE(mat__query_edge_tangents(type, &ps, &pe, &pc, type == MAT_CONT_TYPE_CURVE && MAT_CURVE_IS_CW(c),
                                       start_p, end_p));
    return E_OK;
}

/* mat__query_point_curve_dist
 *     The angle swept along a curve, in its direction, from its start (or the
 *     given start angle) to the point. */
int mat__query_point_curve_dist(const mat_point_struc *point, const mat_curve_struc *curve, const double *start_angle,
                                double *dist)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(curve) && L_PTR(dist), MAT_QUERY_STATUS_ARG);
    double a0;
    if (L_PTR(start_angle)) {
        a0 = *start_angle;
    } else {
        double dx = (double)curve->ps.x - curve->pc.x, dy = (double)curve->ps.y - curve->pc.y;
        GEN_ASSERT(dy != 0. || dx != 0., MAT_QUERY_STATUS_ARG);
        a0 = mat__query_atan2(dy, dx);
    }
    double dx = (double)point->x - curve->pc.x, dy = (double)point->y - curve->pc.y;
    GEN_ASSERT(dy != 0. || dx != 0., MAT_QUERY_STATUS_ARG);
    double a1 = mat__query_atan2(dy, dx);
    if (std::fabs(a1 - a0) <= 1e-6) {
        *dist = 0;
        return E_OK;
    }
    double f = a1 - a0;
    if (a0 - a1 > 1e-6) {
        if (!MAT_CURVE_IS_CW(*curve))
            f += Q_2PI;
    } else if (MAT_CURVE_IS_CW(*curve)) {
        f -= Q_2PI;
    }
    *dist = std::fabs(f);
    return E_OK;
}

#define ARC_CENTRE_LIMIT 2147483637.0

/* mat__query_arc_center
 *     The centre and direction of the arc from (x1, y1) to (x2, y2) with the
 *     given sweep in degrees (negative clockwise); a zero sweep is taken as 0.1
 *     degree. The centre is kept within the coordinate range. */
int mat__query_arc_center(int x1, int y1, int x2, int y2, double sweep, mat_point_struc *pc, char *cw)
{
    GEN_ASSERT(L_PTR(pc) && L_PTR(cw), MAT_QUERY_STATUS_ARG);
    *cw = sweep < 0 ? 1 : 0;
    if (sweep >= 360)
        sweep -= 360;
    else if (sweep <= -360)
        sweep += 360;
    double m = sweep * Q_PI / 180;
    if (std::fabs(m) < 1e-6)
        m = 0.0017453292519943296;
    double ddx = (double)x1 - x2, ddy = (double)y1 - y2;
    double l = (std::fabs(ddx) <= 1e-6 && std::fabs(ddy) <= 1e-6) ? 0 : mat__query_atan2(ddy, ddx);
    double chord = mat__query_sqrt(ddx * ddx + ddy * ddy);
    double d = std::fabs(std::fabs(m) - Q_PI) <= 1e-6 ? 0 : chord / (2 * mat__query_tan(m / 2));
    double cx = ((double)x1 + x2) / 2 - d * std::cos(l - Q_PI / 2);
    double cy = ((double)y1 + y2) / 2 - d * std::sin(l - Q_PI / 2);
    cx = std::trunc(cx);
    cy = std::trunc(cy);
    cx = cx < -ARC_CENTRE_LIMIT ? -ARC_CENTRE_LIMIT : (cx > ARC_CENTRE_LIMIT ? ARC_CENTRE_LIMIT : cx);
    cy = cy < -ARC_CENTRE_LIMIT ? -ARC_CENTRE_LIMIT : (cy > ARC_CENTRE_LIMIT ? ARC_CENTRE_LIMIT : cy);
    *pc = {(int32_t)cx, (int32_t)cy};
    return E_OK;
}

/* mat__query_arc_angle
 *     The central angle cut off by a chord lying dist_from_arc inside a circle of
 *     the given diameter. */
int mat__query_arc_angle(int dist_from_arc, double diameter, double *angle_p)
{
    GEN_ASSERT(L_PTR(angle_p), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(diameter > 0 && dist_from_arc >= 0, MAT_QUERY_STATUS_ARG);
    *angle_p = 2 * mat__query_acos(1 - 2 * dist_from_arc / diameter);
    return E_OK;
}

#define DP_GT(a, b) ((a) - (b) > DP_TOL)
#define DP_GE(a, b) ((a) - (b) > -DP_TOL)
#define DP_LT(a, b) ((b) - (a) > DP_TOL)

int mat__query_arc_angle_tol(double dist_from_arc, double diameter, double *angle_p)
{
    GEN_ASSERT(L_PTR(angle_p), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT_QUIET(DP_GT(diameter, 0) && DP_GE(dist_from_arc, 0) && DP_LT(dist_from_arc, diameter),
                     MAT_QUERY_STATUS_ARG);
    *angle_p = 2 * mat__query_acos(1 - 2 * dist_from_arc / diameter);
    return E_OK;
}

/* mat__query_angle_in_sweep
 *     1 when angle a lies within the sweep of signed extent c from angle b. */
int mat__query_angle_in_sweep(double a, double b, double c)
{
    double e = a - b, f = c;
    if (e < 0)
        e += Q_2PI;
    if (f < 0)
        f += Q_2PI;
    if (c < 0) {
        e -= Q_2PI;
        f -= Q_2PI;
    }
    return std::fabs(f) >= std::fabs(e) ? 1 : 0;
}

int mat__query_square_line_half_width(const mat_line_struc *line, int *width_p)
{
    if (!(L_PTR(line) && L_PTR(width_p) && MAT_W_CAP(line->w) == MAT_CAP_SQUARE))
        MAT_FAIL("L_PTR(line) && L_PTR(width_p) && line->w.cap == MAT_CAP_SQUARE", MAT_QUERY_STATUS_ARG);
    *width_p = MAT_W_R(line->w);
    return E_OK;
}

/* mat__query_circle_tangents
 *     The points where the tangents from a point touch a circle: none from
 *     inside, the point itself from on the circle, else two. */
int mat__query_circle_tangents(const mat_circle_struc *circle, const mat_point_struc *point, mat_point_struc *point_p,
                               int *npoint_p)
{
    static mat_ip_struc ip;
    static bool ip_ready = false;
    GEN_ASSERT(L_PTR(circle) && L_PTR(point) && L_PTR(point_p) && L_PTR(npoint_p), MAT_QUERY_STATUS_ARG);
    *npoint_p = 0;
    double d = pdist(circle->pc, *point);
    if (d < circle->r)
        return E_OK;
    if (!ip_ready) {
        GEN_RAISE(mat__int_init(&ip, 2));
        ip_ready = true;
    }
    mat_circle_struc around = {*point, (int32_t)mat__query_sqrt(d * d - (double)circle->r * circle->r)};
    if (around.r == 0) {
        /* on the circle: the tangent touches at the point itself */
        point_p[0] = *point;
        *npoint_p = 1;
        return E_OK;
    }
    GEN_RAISE(mat__int_circle_circle(&around, circle, &ip, 0));
    int npoint = ip.num;
    GEN_ASSERT(npoint <= 2, MAT_QUERY_STATUS_ARG);
    for (int i = 0; i < npoint; i++)
        point_p[i] = ip.pt[i];
    *npoint_p = npoint;
    return E_OK;
}

/* mat__query_seg_offset
 *     The segment moved sideways by distance towards the point's side. */
int mat__query_seg_offset(const mat_seg_struc *seg, int distance, const mat_point_struc *point,
                          mat_seg_struc *new_seg_p)
{
    GEN_ASSERT(L_PTR(seg), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(point), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_seg_p), MAT_QUERY_STATUS_ARG);
    mat_seg_struc s = *seg;
    if (s.ps.x == s.pe.x) {
        int dx = point->x < s.ps.x ? -distance : distance;
        *new_seg_p = {{s.ps.x + dx, s.ps.y}, {s.pe.x + dx, s.pe.y}};
        return E_OK;
    }
    if (s.ps.y == s.pe.y) {
        int dy = point->y < s.ps.y ? -distance : distance;
        *new_seg_p = {{s.ps.x, s.ps.y + dy}, {s.pe.x, s.pe.y + dy}};
        return E_OK;
    }
    bool swapped = s.pe.x < s.ps.x;
    mat_point_struc a = swapped ? s.pe : s.ps, b = swapped ? s.ps : s.pe;
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    GEN_ASSERT(dx > 0, MAT_QUERY_STATUS_ARG);
    double len = mat__query_sqrt(dx * dx + dy * dy);
    double yline = a.y + dy * ((double)point->x - a.x) / dx;
    bool above = point->y >= yline;
    double ox = (above ? -dy : dy) * distance / len, oy = (above ? dx : -dx) * distance / len;
    *new_seg_p = {{(int32_t)(s.ps.x + ox), (int32_t)(s.ps.y + oy)}, {(int32_t)(s.pe.x + ox), (int32_t)(s.pe.y + oy)}};
    return E_OK;
}

/* mat__query_ext_point
 *     The end named by npoint moved along the segment, towards the other end
 *     (inside) or away from it (outside), by a value or a fraction of the length.
 * Returns 0, or 17001 for a bad request. */
int mat__query_ext_point(const mat_point_struc *point1, const mat_point_struc *point2,
                         const mat_query_ext_struc *ext_struc, mat_point_struc *new_point_p)
{
    GEN_ASSERT(L_PTR(point1), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(point2), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(ext_struc), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_point_p), MAT_QUERY_STATUS_ARG);
    if (ext_struc->npoint != 1 && ext_struc->npoint != 2)
        MAT_FAIL("ext_struc->npoint != ext_struc->npoint", MAT_QUERY_STATUS_ARG);
    int type = ext_struc->type, dir = ext_struc->dir;
    GEN_ASSERT(type == MAT_QUERY_EXT_TYPE_VALUE || type == MAT_QUERY_EXT_TYPE_FRACTION, MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(dir == MAT_QUERY_EXT_DIR_INSIDE || dir == MAT_QUERY_EXT_DIR_OUTSIDE, MAT_QUERY_STATUS_ARG);
    const mat_point_struc P = ext_struc->npoint == 1 ? *point1 : *point2;
    const mat_point_struc Q = ext_struc->npoint == 1 ? *point2 : *point1;
    double Dx = (double)Q.x - P.x, Dy = (double)Q.y - P.y;
    bool value = type == MAT_QUERY_EXT_TYPE_VALUE;
    double sgn = dir == MAT_QUERY_EXT_DIR_INSIDE ? 1 : -1;
    if (Dx == 0) {
        int64_t step = value ? (Dy < 0 ? -(int64_t)ext_struc->value : ext_struc->value)
                             : (int64_t)(Dy * ext_struc->fraction);
        *new_point_p = {P.x, (int32_t)(P.y + sgn * step)};
    } else if (Dy == 0) {
        int64_t step = value ? (Dx < 0 ? -(int64_t)ext_struc->value : ext_struc->value)
                             : (int64_t)(Dx * ext_struc->fraction);
        *new_point_p = {(int32_t)(P.x + sgn * step), P.y};
    } else {
        double L = mat__query_sqrt(Dx * Dx + Dy * Dy);
        double s = value ? ext_struc->value : std::trunc(L * ext_struc->fraction);
        *new_point_p = {(int32_t)(P.x + sgn * Dx * s / L), (int32_t)(P.y + sgn * Dy * s / L)};
    }
    return E_OK;
}

/* mat__query_unified_seg
 *     The longest segment between two of the four end points of two segments. */
int mat__query_unified_seg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_seg_struc *unified_seg_p)
{
    GEN_ASSERT(L_PTR(seg1) && L_PTR(seg2) && L_PTR(unified_seg_p), MAT_QUERY_STATUS_ARG);
    const mat_point_struc p[4] = {seg1->ps, seg2->ps, seg1->pe, seg2->pe};
    int64_t best = -1;
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++) {
            int64_t d = (int64_t)(pdist(p[i], p[j]) + 0.5);
            if (d > best) {
                best = d;
                *unified_seg_p = {p[i], p[j]};
            }
        }
    return E_OK;
}

/* mat__query_line_ratio_segs
 *     At the point ratio along a line: the segment across it, as wide as the
 *     line, and the line's segment lengthened at both ends by length (by the half
 *     width when length is negative). */
int mat__query_line_ratio_segs(const mat_line_struc *line, double ratio, int length, mat_seg_struc *along_p,
                               mat_seg_struc *across_p)
{
    GEN_ASSERT(ratio >= 0 && ratio <= 1 && L_PTR(line), MAT_QUERY_STATUS_ARG);
    const mat_seg_struc &s = line->seg;
    int kind;
    GEN_RAISE(mat__query_seg_type(&s, &kind));
    int d = MAT_W_R(line->w);
    if (kind == 3 && MAT_W_CAP(line->w) == MAT_CAP_SQUARE)
        GEN_RAISE(mat__query_square_line_half_width(line, &d));
    if (length < 0)
        length = d;
    double dx = (double)s.pe.x - s.ps.x, dy = (double)s.pe.y - s.ps.y;
    mat_point_struc T = {(int32_t)(s.ps.x + dx * ratio), (int32_t)(s.ps.y + dy * ratio)};
    if (kind == 1 || kind == 2) {
        int ux = kind == 2 ? (dx > 0 ? 1 : -1) : 0, uy = kind == 1 ? (dy > 0 ? 1 : -1) : 0;
        if (L_PTR(across_p))
            *across_p = {{T.x + uy * d, T.y - ux * d}, {T.x - uy * d, T.y + ux * d}};
        if (L_PTR(along_p))
            *along_p = {{s.ps.x - ux * length, s.ps.y - uy * length}, {s.pe.x + ux * length, s.pe.y + uy * length}};
        return E_OK;
    }
    double dist = mat__query_sqrt(dx * dx + dy * dy);
    GEN_ASSERT(dist > 0, MAT_QUERY_STATUS_ARG);
    double ux = dx / dist, uy = dy / dist;
    if (L_PTR(across_p))
        *across_p = {{(int32_t)(T.x + uy * d), (int32_t)(T.y - ux * d)}, {(int32_t)(T.x - uy * d), (int32_t)(T.y + ux * d)}};
    if (L_PTR(along_p))
        *along_p = {{(int32_t)(s.ps.x - ux * length), (int32_t)(s.ps.y - uy * length)},
                    {(int32_t)(s.pe.x + ux * length), (int32_t)(s.pe.y + uy * length)}};
    return E_OK;
}

/* mat__query_rect_gap
 *     The gap between two rectangles that lie one above the other (status 1) or
 *     side by side (status 2); 0 when they touch, overlap or lie diagonally. */
int mat__query_rect_gap(const mat_rect_struc *rect1, const mat_rect_struc *rect2, mat_rect_struc *res_rect,
                        int *res_status_p)
{
    GEN_ASSERT(L_PTR(rect1) && L_PTR(rect2) && L_PTR(res_status_p), MAT_QUERY_STATUS_ARG);
    int64_t ax0 = rect1->pll.x, ax1 = ax0 + rect1->w, ay0 = rect1->pll.y, ay1 = ay0 + rect1->h;
    int64_t bx0 = rect2->pll.x, bx1 = bx0 + rect2->w, by0 = rect2->pll.y, by1 = by0 + rect2->h;
    bool x_meet = ax0 <= bx1 && bx0 <= ax1, y_meet = ay0 <= by1 && by0 <= ay1;
    *res_status_p = 0;
    if ((x_meet && y_meet) || (!x_meet && !y_meet))
        return E_OK;
    GEN_ASSERT(L_PTR(res_rect), MAT_QUERY_STATUS_ARG);
    if (x_meet) {
        int64_t lo = std::max(ax0, bx0), hi = std::min(ax1, bx1);
        int64_t gy0 = ay1 < by0 ? ay1 : by1, gy1 = ay1 < by0 ? by0 : ay0;
        *res_rect = {{(int32_t)lo, (int32_t)gy0}, (int32_t)(hi - lo), (int32_t)(gy1 - gy0)};
        *res_status_p = 1;
    } else {
        int64_t lo = std::max(ay0, by0), hi = std::min(ay1, by1);
        int64_t gx0 = ax1 < bx0 ? ax1 : bx1, gx1 = ax1 < bx0 ? bx0 : ax0;
        *res_rect = {{(int32_t)gx0, (int32_t)lo}, (int32_t)(gx1 - gx0), (int32_t)(hi - lo)};
        *res_status_p = 2;
    }
    GEN_ASSERT(res_rect->w > 0 && res_rect->h > 0, MAT_QUERY_STATUS_ARG);
    return E_OK;
}

/* mat__query_curve_fix_end
 *     Moves a curve's end along its radius onto the circle of its start when the
 *     two radii differ by more than 2 units. */
int mat__query_curve_fix_end(mat_curve_struc *curve)
{
    GEN_ASSERT(L_PTR(curve), MAT_QUERY_STATUS_ARG);
    double rs = pdist(curve->ps, curve->pc), re = pdist(curve->pe, curve->pc);
    if (std::fabs(rs - re) <= 2)
        return E_OK;
    mat_query_ext_struc ext = {};
    ext.type = MAT_QUERY_EXT_TYPE_VALUE;
    ext.dir = MAT_QUERY_EXT_DIR_OUTSIDE;
    ext.npoint = 2;
    ext.value = (int)(rs - re);
    mat_point_struc np;
    GEN_RAISE(mat__query_ext_point(&curve->pc, &curve->pe, &ext, &np));
    curve->pe = np;
    return E_OK;
}

/* ---- Shape measures ---- */

/* mat__query_shape_area
 *     The area of a shape; lines, arcs, polygons and contours through a contour. */
int mat__query_shape_area(const mat_shape_struc *shape, double *area)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(area), MAT_QUERY_STATUS_ARG);
    switch (shape->type) {
    case MAT_SHAPE_POINT:
    case MAT_SHAPE_SEG:
    case MAT_SHAPE_CURVE: *area = 0; return E_OK;
    case MAT_SHAPE_CIRCLE: *area = Q_PI * (double)shape->s.circle.r * shape->s.circle.r; return E_OK;
    case MAT_SHAPE_SQUARE: *area = 4.0 * shape->s.square.r * shape->s.square.r; return E_OK;
    case MAT_SHAPE_RECT: *area = (double)shape->s.rect.w * shape->s.rect.h; return E_OK;
    default: break;
    }
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
    int st = mat__cont_area(cont, area);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

static bool pt_eq(mat_point_struc a, mat_point_struc b)
{
    return a.x == b.x && a.y == b.y;
}

static bool curve_eq(const mat_curve_struc &a, const mat_curve_struc &b)
{
    return pt_eq(a.ps, b.ps) && pt_eq(a.pe, b.pe) && pt_eq(a.pc, b.pc) && MAT_CURVE_IS_CW(a) == MAT_CURVE_IS_CW(b);
}

/* mat__query_shapes_equal
 *     1 when two shapes are the same; vertex polygons never compare equal. */
int mat__query_shapes_equal(const mat_shape_struc *shape1, const mat_shape_struc *shape2, char *equal_p)
{
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(equal_p), MAT_QUERY_STATUS_ARG);
    *equal_p = 0;
    if (shape1->type != shape2->type)
        return E_OK;
    const auto &a = shape1->s;
    const auto &b = shape2->s;
    bool eq = false;
    switch (shape1->type) {
    case MAT_SHAPE_POINT: eq = pt_eq(a.point, b.point); break;
    case MAT_SHAPE_SEG: eq = pt_eq(a.seg.ps, b.seg.ps) && pt_eq(a.seg.pe, b.seg.pe); break;
    case MAT_SHAPE_CIRCLE: eq = pt_eq(a.circle.pc, b.circle.pc) && a.circle.r == b.circle.r; break;
    case MAT_SHAPE_SQUARE: eq = pt_eq(a.square.pc, b.square.pc) && a.square.r == b.square.r; break;
    case MAT_SHAPE_RECT: eq = pt_eq(a.rect.pll, b.rect.pll) && a.rect.w == b.rect.w && a.rect.h == b.rect.h; break;
    case MAT_SHAPE_CURVE: eq = curve_eq(a.curve, b.curve); break;
    case MAT_SHAPE_LINE:
        eq = pt_eq(a.line.seg.ps, b.line.seg.ps) && pt_eq(a.line.seg.pe, b.line.seg.pe) && a.line.w == b.line.w;
        break;
    case MAT_SHAPE_ARC: eq = curve_eq(a.arc.curve, b.arc.curve) && a.arc.w == b.arc.w; break;
    case MAT_SHAPE_POLY: eq = false; break;
    case MAT_SHAPE_CONT: {
        char flag = 0;
        GEN_RAISE(mat__cont_equal(a.cont, b.cont, 0, &flag));
        eq = flag != 0;
        break;
    }
    default: MAT_FAIL("shape1->type != shape1->type", MAT_QUERY_STATUS_ARG);
    }
    *equal_p = eq ? 1 : 0;
    return E_OK;
}

/* mat__query_cont_rect_line
 *     Recognises a one-polygon contour that is really a rectangle or a line with
 *     round ends; *flag_p becomes 1 and the shape is written when it is. */
int mat__query_cont_rect_line(const mat_shape_struc *cont_shape, int tol, char *flag_p,
                              mat_shape_struc *shape_rect_line)
{
    GEN_ASSERT(L_PTR(cont_shape) && L_PTR(flag_p) && L_PTR(shape_rect_line), MAT_QUERY_STATUS_ARG);
    *flag_p = 0;
    if (cont_shape->type != MAT_SHAPE_CONT)
        return E_OK;
    const mat_cont_struc *cont = cont_shape->s.cont;
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_QUERY_STATUS_ARG);
    const mat_poly_struc *poly;
    if (C_LEGAL_POLY(cont)) {
        poly = cont;
    } else {
        const mat_cont_struc *first = &cont[MAT_CONT_CONT_HDR_NUM];
        if (C_HDR_NREC(cont) == 2 || C_TYPE(first) != MAT_CONT_TYPE_POLY ||
            C_HDR_NREC(cont) != C_POLY_NEDGE(first) + 4)
            return E_OK;
        poly = first;
    }
    int nedge = C_POLY_NEDGE(poly);
    const mat_limits_struc box = C_POLY_LIMITS(poly);
    const mat_cont_struc *vert[2] = {}, *hor[2] = {}, *curves[2] = {};
    int nv = 0, nh = 0, nc = 0;
    for (int i = 0; i < nedge; i++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
            const mat_cont_seg_struc &s = edge->e.seg;
            if (s.ps.x == s.pe.x) {
                if (nv == 2)
                    return E_OK;
                vert[nv++] = edge;
            } else if (s.ps.y == s.pe.y) {
                if (nh == 2)
                    return E_OK;
                hor[nh++] = edge;
            }
            continue;
        }
        GEN_ASSERT(C_TYPE(edge) == MAT_CONT_TYPE_CURVE, MAT_QUERY_STATUS_ARG);
        if (nc < 2)
            curves[nc] = edge;
        nc++;
    }
    auto near = [tol](int64_t a, int64_t b) { return std::llabs(a - b) <= tol; };
    if (nv == 2 && nh == 2 && nc == 0) {
        if (nedge > 4) {
            for (const mat_cont_struc *v : vert) {
                const mat_cont_seg_struc &s = v->e.seg;
                if (s.ps.x != box.x_min && s.ps.x != box.x_max)
                    return E_OK;
                int64_t lo = std::min(s.ps.y, s.pe.y), hi = std::max(s.ps.y, s.pe.y);
                if (!near(lo, box.y_min) || !near(hi, box.y_max))
                    return E_OK;
            }
            for (const mat_cont_struc *h : hor) {
                const mat_cont_seg_struc &s = h->e.seg;
                if (s.ps.y != box.y_min && s.ps.y != box.y_max)
                    return E_OK;
                int64_t lo = std::min(s.ps.x, s.pe.x), hi = std::max(s.ps.x, s.pe.x);
                if (!near(lo, box.x_min) || !near(hi, box.x_max))
                    return E_OK;
            }
        } else if (nedge != 4) {
            return E_OK;
        }
        shape_rect_line->type = MAT_SHAPE_RECT;
        shape_rect_line->s.rect = {{box.x_min, box.y_min}, box.x_max - box.x_min, box.y_max - box.y_min};
        *flag_p = 1;
        return E_OK;
    }
    if (nc != 2 || nedge != 4 || !((nv == 2 && nh == 0) || (nh == 2 && nv == 0)))
        return E_OK;
    const mat_cont_struc **sides = nv == 2 ? vert : hor;
    /* each curve joins the end of one side to the start of the other */
    for (const mat_cont_struc *c : curves) {
        const mat_curve_struc &cv = c->e.curve;
        bool joins = (pt_eq(cv.ps, sides[0]->e.seg.pe) && pt_eq(cv.pe, sides[1]->e.seg.ps)) ||
                     (pt_eq(cv.ps, sides[1]->e.seg.pe) && pt_eq(cv.pe, sides[0]->e.seg.ps));
        if (!joins)
            return E_OK;
        mat_limits_struc cl;
        GEN_RAISE(mat__trans_curve_limits(&cv, &cl));
        if (nv == 2 ? (cl.x_min != box.x_min || cl.x_max != box.x_max) : (cl.y_min != box.y_min || cl.y_max != box.y_max))
            return E_OK;
    }
    int r = nv == 2 ? (box.x_max - box.x_min) / 2 : (box.y_max - box.y_min) / 2;
    shape_rect_line->type = MAT_SHAPE_LINE;
    shape_rect_line->s.line = {{curves[0]->e.curve.pc, curves[1]->e.curve.pc}, MAT_W_MAKE(r, MAT_CAP_ROUND)};
    *flag_p = 1;
    return E_OK;
}

/* mat_vec.cpp
 *     Single contour edges as vectors: normals and tangents, sideways offsets,
 *     extensions past an end, bridges between two edges, projections of points,
 *     lengths and arc heights, the fold tests of the offset line, and the
 *     tolerances the offset engine runs under. */
#include "mat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

static const double V_PI = 3.14159265358979323846;

/* ---- Module settings ---- */

int mat_vec_tol = 400;
int mat_vec_fold_tol = 400;
double mat_vec_ext_base = 400.0;
int allow_side_skip = 1;
double mat_vec_reach = 0;
unsigned char mat_vec_resize_flag = 0;

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static double dist(double x1, double y1, double x2, double y2)
{
    return mat__query_sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

/* A sum of squares of whole numbers: the checked root is the plain one. */
static double pdist(mat_point_struc a, mat_point_struc b)
{
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

static mat_dcurve_struc to_dcurve(const mat_curve_struc &c)
{
    return {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y}, {(double)c.pc.x, (double)c.pc.y},
            c.flags};
}

static void from_dcurve(const mat_dcurve_struc &d, mat_curve_struc *c)
{
    c->ps = {round_half(d.ps.x), round_half(d.ps.y)};
    c->pe = {round_half(d.pe.x), round_half(d.pe.y)};
    c->pc = {round_half(d.pc.x), round_half(d.pc.y)};
}

void mat__vec_set_resize_flag(unsigned char flag)
{
    mat_vec_resize_flag = flag;
}

/* mat__vec_tol_reset
 *     Puts back the default tolerances: 400 units and an extension base of 400. */
void mat__vec_tol_reset(void)
{
    mat_vec_ext_base = 400.0;
    mat_vec_tol = 400;
    mat_vec_fold_tol = 400;
    allow_side_skip = 1;
}

/* mat__vec_tol_set
 *     Sets the tolerances of an offset by the given distance: half of it, rounded,
 *     kept within 10 to 100 units. */
void mat__vec_tol_set(int distance)
{
    mat_vec_ext_base = 400.0;
    int t = round_half(std::fabs((double)distance) * 0.5);
    t = t < 10 ? 10 : (t > 100 ? 100 : t);
    mat_vec_tol = t;
    mat_vec_fold_tol = t;
    allow_side_skip = 1;
}

/* ---- Normals and tangents ---- */

/* mat__vec_edge_normal
 *     The unit left normal of an edge at its start (at_start set) or end.
 * Returns 0, or 23001 for a record that is not an edge (reported) or an edge
 * of no length (not reported). */
int mat__vec_edge_normal(const mat_cont_struc *edge, int at_start, mat_dpoint_struc *normal_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(normal_p) && C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    double nx, ny;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        nx = (double)edge->e.seg.ps.y - edge->e.seg.pe.y;
        ny = (double)edge->e.seg.pe.x - edge->e.seg.ps.x;
    } else {
        const mat_curve_struc &c = edge->e.curve;
        mat_point_struc p = at_start ? c.ps : c.pe;
        nx = (double)p.x - c.pc.x;
        ny = (double)p.y - c.pc.y;
        if (!MAT_CURVE_IS_CW(c)) {
            nx = -nx;
            ny = -ny;
        }
    }
    double len = mat__query_sqrt(nx * nx + ny * ny);
    if (len <= 1e-6)
        return MAT_VEC_STATUS_ARG;
    *normal_p = {nx / len, ny / len};
    return E_OK;
}

/* mat__vec_edge_tangent
 *     The unit direction of travel of an edge at its start.
 * Returns 0 or 23001. */
int mat__vec_edge_tangent(const mat_cont_struc *edge, mat_dpoint_struc *tangent_p)
{
    GEN_ASSERT(L_PTR(edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(tangent_p), MAT_VEC_STATUS_ARG);
    mat_dpoint_struc n;
    GEN_RAISE(mat__vec_edge_normal(edge, 1, &n));
    *tangent_p = {n.y, -n.x};
    return E_OK;
}

/* Direction of travel at the start or end of an edge; false when it has none. */
static bool travel(const mat_cont_struc *edge, int at_start, mat_dpoint_struc *t)
{
    mat_dpoint_struc n;
    if (mat__vec_edge_normal(edge, at_start, &n) != E_OK)
        return false;
    *t = {n.y, -n.x};
    return true;
}

/* ---- Offsets ---- */

/* mat__vec_seg_offset
 *     The segment moved sideways by distance times its left normal.
 * Returns 0, or 23001 for a segment of no length or a result out of range. */
int mat__vec_seg_offset(const mat_cont_struc *seg, double distance, mat_cont_struc *offset_p)
{
    GEN_ASSERT(L_PTR(seg)&&L_PTR(offset_p), MAT_VEC_STATUS_ARG);
    double dx = (double)seg->e.seg.pe.x - seg->e.seg.ps.x, dy = (double)seg->e.seg.pe.y - seg->e.seg.ps.y;
    /* a sum of squares of whole numbers: the checked root is the plain one */
    double len = std::sqrt(dx * dx + dy * dy);
    GEN_ASSERT(len > DP_TOL, MAT_VEC_STATUS_ARG);
    double nx = -dy / len, ny = dx / len;
    double xs = seg->e.seg.ps.x + distance * nx, ys = seg->e.seg.ps.y + distance * ny;
    double xe = seg->e.seg.pe.x + distance * nx, ye = seg->e.seg.pe.y + distance * ny;
    GEN_ASSERT(ABS(xs) < MAXINT && ABS(ys) < MAXINT && ABS(xe) < MAXINT && ABS(ye) < MAXINT, MAT_VEC_STATUS_ARG);
    *offset_p = *seg;
    offset_p->e.seg.ps = {round_half(xs), round_half(ys)};
    offset_p->e.seg.pe = {round_half(xe), round_half(ye)};
    return E_OK;
}

/* mat__vec_curve_offset
 *     The curve moved sideways by distance: its radius grows for a clockwise
 *     curve and shrinks for a counter-clockwise one, down to 0 at the centre.
 * Returns 0, or 23001 for a curve without radius or a result out of range. */
int mat__vec_curve_offset(const mat_cont_struc *curve, double distance, mat_cont_struc *curve_p)
{
    GEN_ASSERT(L_PTR(curve)&&L_PTR(curve_p), MAT_VEC_STATUS_ARG);
    const mat_curve_struc &c = curve->e.curve;
    double len = pdist(c.ps, c.pc);
    GEN_ASSERT(len > DP_TOL, MAT_VEC_STATUS_ARG);
    double nr = MAT_CURVE_IS_CW(c) ? len + distance : len - distance;
    if (nr < 0)
        nr = 0;
    double f = nr / len;
    double xs = c.pc.x + (c.ps.x - (double)c.pc.x) * f, ys = c.pc.y + (c.ps.y - (double)c.pc.y) * f;
    double xe = c.pc.x + (c.pe.x - (double)c.pc.x) * f, ye = c.pc.y + (c.pe.y - (double)c.pc.y) * f;
    GEN_ASSERT((ABS(xs)< MAXINT)&&(ABS(ys) < MAXINT), MAT_VEC_STATUS_ARG);
    GEN_ASSERT((ABS(xe)< MAXINT)&&(ABS(ye) < MAXINT), MAT_VEC_STATUS_ARG);
    mat_dcurve_struc d = {{(double)round_half(xs), (double)round_half(ys)},
                          {(double)round_half(xe), (double)round_half(ye)},
                          {(double)c.pc.x, (double)c.pc.y},
                          c.flags};
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&d, &r));
    *curve_p = *curve;
    from_dcurve(d, &curve_p->e.curve);
    return E_OK;
}

/* mat__vec_edge_offset
 *     A segment or curve moved sideways by distance; a curve that shrinks below
 *     the small-edge tolerance becomes a segment unless it is nearly a full circle.
 * Returns 0 or 23001. */
int mat__vec_edge_offset(const mat_cont_struc *edge, double distance, mat_cont_struc *edge_p)
{
    GEN_ASSERT(L_PTR(edge)&&L_PTR(edge_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        GEN_RAISE(mat__vec_seg_offset(edge, distance, edge_p));
        return E_OK;
    }
    GEN_RAISE(mat__vec_curve_offset(edge, distance, edge_p));
    mat_curve_struc &c = edge_p->e.curve;
    if (pdist(c.ps, c.pe) + 0.5 >= mat_vec_tol)
        return E_OK;
    int64_t er = std::max(std::llabs((int64_t)c.pe.x - c.pc.x), std::llabs((int64_t)c.pe.y - c.pc.y));
    if (er <= mat_vec_tol) {
        C_SET_TYPE(edge_p, MAT_CONT_TYPE_SEG);
        return E_OK;
    }
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    if (std::fabs(sweep) < V_PI)
        C_SET_TYPE(edge_p, MAT_CONT_TYPE_SEG);
    return E_OK;
}

int mat__vec_edge_offset_tol(const mat_cont_struc *edge, double distance, mat_cont_struc *edge_p)
{
    mat__vec_tol_set((int)distance);
    GEN_RAISE(mat__vec_edge_offset(edge, distance, edge_p));
    return E_OK;
}

/* ---- Extensions ---- */

/* mat__vec_seg_extend
 *     Lengthens a segment by extension, keeping its start (at_end set) or its end.
 * Returns 0, 23001 for a segment of no length, 23003 (not reported) when the
 * moved end leaves the coordinate range. */
int mat__vec_seg_extend(const mat_cont_struc *seg, double extension, int at_end, mat_cont_struc *seg_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(seg_p), MAT_VEC_STATUS_ARG);
    const mat_point_struc ps = seg->e.seg.ps, pe = seg->e.seg.pe;
    double len = pdist(ps, pe) + 0.5;
    GEN_ASSERT(len > DP_TOL&&len <MAXINT, MAT_VEC_STATUS_ARG);
    double f = (len + extension) / len;
    double dx = ((double)pe.x - ps.x) * f, dy = ((double)pe.y - ps.y) * f;
    double x, y;
    if (at_end) {
        x = ps.x + dx;
        y = ps.y + dy;
    } else {
        x = pe.x - dx;
        y = pe.y - dy;
    }
    if (ABS(x) >= MAXINT || ABS(y) >= MAXINT)
        return MAT_VEC_STATUS_RANGE;
    *seg_p = *seg;
    if (at_end)
        seg_p->e.seg.pe = {round_half(x), round_half(y)};
    else
        seg_p->e.seg.ps = {round_half(x), round_half(y)};
    return E_OK;
}

/* mat__vec_edge_extend
 *     A segment lengthened at its start (at_start set) or end; for a curve the
 *     tangent segment of that length leading into its start or out of its end.
 * Returns 0, 23001, or 23003 when a segment's end leaves the range. */
int mat__vec_edge_extend(const mat_cont_struc *edge, double extension, int at_start, mat_cont_struc *seg_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(seg_p) && C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG)
        return mat__vec_seg_extend(edge, extension, !at_start, seg_p);
    mat_dpoint_struc t;
    if (!travel(edge, at_start, &t))
        return MAT_VEC_STATUS_ARG;
    const mat_curve_struc &c = edge->e.curve;
    mat_cont_struc s{};
    C_SET_TYPE(&s, MAT_CONT_TYPE_SEG);
    if (at_start) {
        double x = c.ps.x - extension * t.x, y = c.ps.y - extension * t.y;
        if (ABS(x) >= MAXINT || ABS(y) >= MAXINT)
            return MAT_VEC_STATUS_RANGE;
        s.e.seg.ps = {(int32_t)x, (int32_t)y};
        s.e.seg.pe = c.ps;
    } else {
        double x = c.pe.x + extension * t.x, y = c.pe.y + extension * t.y;
        if (ABS(x) >= MAXINT || ABS(y) >= MAXINT)
            return MAT_VEC_STATUS_RANGE;
        s.e.seg.ps = c.pe;
        s.e.seg.pe = {(int32_t)x, (int32_t)y};
    }
    *seg_p = s;
    return E_OK;
}

/* mat__vec_extended_int
 *     The crossings of first lengthened past its end and next lengthened before
 *     its start, replacing the set's points; none when a lengthening leaves the
 *     coordinate range.
 * Returns 0, 23001, or the status of the segment pair. */
int mat__vec_extended_int(const mat_cont_struc *first, const mat_cont_struc *next, double extension,
                          mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(first), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(next), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_VEC_STATUS_ARG);
    mat_cont_struc a, b;
    int st = mat__vec_edge_extend(first, extension, 0, &a);
    if (st == E_OK)
        st = mat__vec_edge_extend(next, extension, 1, &b);
    if (st == MAT_VEC_STATUS_RANGE) {
        ip->num = 0;
        return E_OK;
    }
    GEN_RAISE(st);
    GEN_RAISE(mat__int_seg_seg(reinterpret_cast<const mat_seg_struc *>(&a.e.seg),
                               reinterpret_cast<const mat_seg_struc *>(&b.e.seg), ip, 0));
    return E_OK;
}

/* ---- Point replacement and repair ---- */

/* mat__vec_curve_fit_centre
 *     Moves a curve's centre so that both its ends lie on one circle. */
int mat__vec_curve_fit_centre(mat_cont_struc *curve)
{
    GEN_ASSERT(L_PTR(curve), MAT_VEC_STATUS_ARG);
    mat_dcurve_struc d = to_dcurve(curve->e.curve);
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&d, &r));
    curve->e.curve.pc = {round_half(d.pc.x), round_half(d.pc.y)};
    return E_OK;
}

/* mat__vec_edge_fix
 *     A curve shorter or smaller than the small-edge tolerance becomes a segment;
 *     any other curve gets its centre fitted to its ends. */
int mat__vec_edge_fix(mat_cont_struc *edge)
{
    GEN_ASSERT(L_PTR(edge) && C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG)
        return E_OK;
    const mat_curve_struc &c = edge->e.curve;
    if (pdist(c.ps, c.pe) + 0.5 <= mat_vec_tol || pdist(c.pe, c.pc) + 0.5 <= mat_vec_tol) {
        C_SET_TYPE(edge, MAT_CONT_TYPE_SEG);
        return E_OK;
    }
    GEN_RAISE(mat__vec_curve_fit_centre(edge));
    return E_OK;
}

/* mat__vec_edge_set_point
 *     A copy of the edge with its start (at_start set) or end replaced by point,
 *     repaired by mat__vec_edge_fix. */
int mat__vec_edge_set_point(const mat_cont_struc *edge, const mat_point_struc *point, int at_start,
                            mat_cont_struc *edge_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(point) && L_PTR(edge_p) && C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    *edge_p = *edge;
    if (at_start)
        edge_p->e.seg.ps = *point;
    else
        edge_p->e.seg.pe = *point;
    GEN_RAISE(mat__vec_edge_fix(edge_p));
    return E_OK;
}

int mat__vec_edge_set_point_default(const mat_cont_struc *edge, const mat_point_struc *point, int at_start,
                                    mat_cont_struc *edge_p)
{
    mat__vec_tol_reset();
    GEN_RAISE(mat__vec_edge_set_point(edge, point, at_start, edge_p));
    return E_OK;
}

/* ---- Bridges and circles ---- */

#define VEC_NO_RADIUS 2147483647.0

/* mat__vec_tangent_circle
 *     The circle through p1 and p2 whose centre lies on the normal lines through
 *     them; of the two candidate centres the one with the larger radius.
 * Returns 0, or 23001 (not reported, radius 2147483647) when there is none. */
int mat__vec_tangent_circle(const mat_dpoint_struc *p1, const mat_dpoint_struc *n1, const mat_dpoint_struc *p2,
                            const mat_dpoint_struc *n2, mat_dpoint_struc *centre_p, double *radius_p)
{
    GEN_ASSERT(L_PTR(p1) && L_PTR(n1) && L_PTR(p2) && L_PTR(n2) && L_PTR(centre_p) && L_PTR(radius_p),
               MAT_VEC_STATUS_ARG);
    if (std::fabs(n1->x * n1->x + n1->y * n1->y - 1) > 1e-6 || std::fabs(n2->x * n2->x + n2->y * n2->y - 1) > 1e-6)
        return MAT_VEC_STATUS_ARG;
    double Dx = p2->x - p1->x, Dy = p2->y - p1->y;
    double half = (Dx * Dx + Dy * Dy) / 2;
    double a = n1->x * Dx + n1->y * Dy, b = n2->x * -Dx + n2->y * -Dy;
    if (std::fabs(a) < 0.001 || std::fabs(b) < 0.001) {
        *radius_p = VEC_NO_RADIUS;
        *centre_p = {-1.0, -1.0};
        return MAT_VEC_STATUS_ARG;
    }
    double v = half / a, w = half / b;
    if (std::fabs(v) >= std::fabs(w)) {
        *centre_p = {p1->x + v * n1->x, p1->y + v * n1->y};
        *radius_p = std::fabs(v);
    } else {
        *centre_p = {p2->x + w * n2->x, p2->y + w * n2->y};
        *radius_p = std::fabs(w);
    }
    double d1 = dist(centre_p->x, centre_p->y, p1->x, p1->y), d2 = dist(centre_p->x, centre_p->y, p2->x, p2->y);
    if (std::fabs(d1 - d2) > 1e-6 || *radius_p >= 1073741823) {
        *radius_p = VEC_NO_RADIUS;
        return MAT_VEC_STATUS_ARG;
    }
    return E_OK;
}

/* mat__vec_bridge
 *     The edge that joins the end of first to the start of last: a curve tangent
 *     to both where their normals allow one, else a segment; *n_edges_p is 1, or
 *     0 when an edge has no direction.
 * Returns 0 or 23001. */
int mat__vec_bridge(const mat_cont_struc *first, const mat_cont_struc *last, mat_cont_struc *bridge_p, int *n_edges_p)
{
    GEN_ASSERT(L_PTR(first) && L_PTR(last) && C_LEGAL_EDGE(first) && C_LEGAL_EDGE(last), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(bridge_p) && L_PTR(n_edges_p), MAT_VEC_STATUS_ARG);
    *n_edges_p = 0;
    mat_dpoint_struc n1, n2;
    if (mat__vec_edge_normal(first, 0, &n1) != E_OK || mat__vec_edge_normal(last, 1, &n2) != E_OK)
        return E_OK;
    const mat_point_struc a = first->e.seg.pe, b = last->e.seg.ps;
    mat_dpoint_struc p1 = {(double)a.x, (double)a.y}, p2 = {(double)b.x, (double)b.y}, c;
    double r;
    mat_cont_struc br{};
    if (mat__vec_tangent_circle(&p1, &n1, &p2, &n2, &c, &r) != E_OK || r > 1073741823) {
        C_SET_TYPE(&br, MAT_CONT_TYPE_SEG);
        br.e.seg.ps = a;
        br.e.seg.pe = b;
        *bridge_p = br;
        *n_edges_p = 1;
        return E_OK;
    }
    mat_point_struc pc = {round_half(c.x), round_half(c.y)};
    double ux = (double)a.x - pc.x, uy = (double)a.y - pc.y, vx = (double)b.x - pc.x, vy = (double)b.y - pc.y;
    double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
    bool cw = !(cross > 0);
    if (std::fabs(cross) > 0.0001 || std::fabs(dot) > 0.0001) {
        double ang = mat__query_atan2(cross, dot);
        if (ang < 0)
            ang += 2 * V_PI;
        if (std::fabs(ang - V_PI) <= 0.15707963267948966) {
            bool ta = (ux / r) * n1.x + (uy / r) * n1.y > 0;
            bool tb = (vx / r) * n2.x + (vy / r) * n2.y > 0;
            if (ta && tb)
                cw = true;
            else if (!ta && !tb)
                cw = false;
        }
    }
    C_SET_TYPE(&br, MAT_CONT_TYPE_CURVE);
    br.e.curve = {a, b, pc, cw ? MAT_CURVE_CW : 0u};
    mat_dcurve_struc d = to_dcurve(br.e.curve);
    double rr;
    GEN_RAISE(mat__trans_dcurve_radius(&d, &rr));
    from_dcurve(d, &br.e.curve);
    *bridge_p = br;
    *n_edges_p = 1;
    return E_OK;
}

/* mat__vec_collapse_dist
 *     The offset distance at which the two points, moved along their normals,
 *     meet. Returns 0, or 23001 (not reported) when they never do. */
int mat__vec_collapse_dist(const mat_dpoint_struc *p1, const mat_dpoint_struc *n1, const mat_dpoint_struc *p2,
                           const mat_dpoint_struc *n2, double *r_p)
{
    GEN_ASSERT(L_PTR(p1)&&L_PTR(n1)&&L_PTR(p2)&&L_PTR(n2)&&L_PTR(r_p), MAT_VEC_STATUS_ARG);
    double dx = n2->x - n1->x, dy = n2->y - n1->y;
    double d2 = dx * dx + dy * dy;
    if (d2 < 1e-6)
        return MAT_VEC_STATUS_ARG;
    double r = ((p1->x - p2->x) * dx + (p1->y - p2->y) * dy) / d2;
    if (r >= 2147483647.0)
        return MAT_VEC_STATUS_ARG;
    *r_p = r;
    return E_OK;
}

/* ---- Corners, bulges, lines ---- */

/* mat__vec_corner_sine
 *     |sine| of the corner at p2 between the legs to p1 and p3. */
int mat__vec_corner_sine(const mat_point_struc *p1, const mat_point_struc *p2, const mat_point_struc *p3, double *cp)
{
    GEN_ASSERT(L_PTR(p1) && L_PTR(p2) && L_PTR(p3), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(cp), MAT_VEC_STATUS_ARG);
    double len1 = pdist(*p1, *p2), len2 = pdist(*p3, *p2);
    GEN_ASSERT(len1 > 0.0 && len2 > 0.0, MAT_VEC_STATUS_ARG);
    double ux = (p1->x - (double)p2->x) / len1, uy = (p1->y - (double)p2->y) / len1;
    double vx = (p3->x - (double)p2->x) / len2, vy = (p3->y - (double)p2->y) / len2;
    *cp = std::fabs(ux * vy - uy * vx);
    return E_OK;
}

/* mat__vec_corner_bisector
 *     The segment from p2 along the bisector of the corner p1, p2, p3, as long as
 *     the longer leg. */
int mat__vec_corner_bisector(const mat_point_struc *p1, const mat_point_struc *p2, const mat_point_struc *p3,
                             mat_seg_struc *split)
{
    GEN_ASSERT(L_PTR(p1) && L_PTR(p2) && L_PTR(p3), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(split), MAT_VEC_STATUS_ARG);
    double len1 = pdist(*p1, *p2), len2 = pdist(*p3, *p2);
    GEN_ASSERT(len1 > 0.0 && len2 > 0.0, MAT_VEC_STATUS_ARG);
    double h = 1, k = 1;
    if (len1 >= len2)
        k = len1 / len2;
    else
        h = len2 / len1;
    double ax = h * (p1->x - (double)p2->x), ay = h * (p1->y - (double)p2->y);
    double bx = k * (p3->x - (double)p2->x), by = k * (p3->y - (double)p2->y);
    split->ps = *p2;
    split->pe = {(int32_t)(p2->x + (int64_t)ax + (int64_t)bx), (int32_t)(p2->y + (int64_t)ay + (int64_t)by)};
    return E_OK;
}

int mat__vec_seg_split(const mat_seg_struc *s1, const mat_seg_struc *s2, mat_seg_struc *split_p)
{
    GEN_ASSERT(L_PTR(s1)&&L_PTR(split_p)&&L_PTR(s2), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(s1->pe.x == s2->ps.x && s1->pe.y == s2->ps.y, MAT_VEC_STATUS_ARG);
    GEN_RAISE(mat__vec_corner_bisector(&s1->ps, &s1->pe, &s2->pe, split_p));
    return E_OK;
}

#define COINCIDE_EPS 10

/* mat__vec_arc_to_bulge
 *     The radius plus or minus factor times the distance from the centre to the
 *     chord's middle: with factor +1 for a clockwise arc and -1 otherwise, the
 *     arc's height over its chord.
 * Returns 0, or 23001 when the two ends' radii differ by 10 units or more. */
int mat__vec_arc_to_bulge(const mat_point_struc *p1, const mat_point_struc *p2, const mat_point_struc *pc,
                          double factor, double *bulge_p)
{
    GEN_ASSERT(L_PTR(p1) && L_PTR(p2) && L_PTR(pc) && L_PTR(bulge_p), MAT_VEC_STATUS_ARG);
    double r1 = pdist(*p1, *pc) + 0.5, r2 = pdist(*p2, *pc) + 0.5;
    GEN_ASSERT(ABS(r1-r2) < COINCIDE_EPS, MAT_VEC_STATUS_ARG);
    double mx = (p1->x + (double)p2->x) / 2, my = (p1->y + (double)p2->y) / 2;
    double d = dist(pc->x, pc->y, mx, my);
    double cross = (p1->x - (double)pc->x) * (p2->y - (double)pc->y) - (p1->y - (double)pc->y) * (p2->x - (double)pc->x);
    *bulge_p = cross >= 0 ? r1 + factor * d : r1 - factor * d;
    return E_OK;
}

/* mat__vec_curve_bulge
 *     The height of a curve over its chord from its diameter and sweep. */
int mat__vec_curve_bulge(const mat_curve_struc *curve, double *bulge)
{
    GEN_ASSERT(L_PTR(curve), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(bulge), MAT_VEC_STATUS_ARG);
    mat_curve_struc c = *curve;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *bulge = (1 - std::cos(sweep / 2)) * w / 2;
    return E_OK;
}

#define SEG2CIRC 1

/* mat__vec_offset_line_in_box
 *     The line parallel to (x1, y1)-(x2, y2) at g times h on the side chosen by
 *     u, v and flag, clipped to the box's x range (and its y range at the ends).
 * Writes the line as x1, y1, x2, y2 into line[4]; returns 0 or 23001. */
int mat__vec_offset_line_in_box(int int_type, double x1, double y1, double x2, double y2, double u, double v,
                                int flag, double *seg, const mat_limits_struc *lim, double g, double h)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(lim), MAT_VEC_STATUS_ARG);
    double d = v - u, s;
    if ((d > -6 && d < 0) || d > 6)
        s = -1;
    else if ((d >= 1e-5 && d < 6) || d < -6)
        s = 1;
    else {
        GEN_ASSERT(int_type == SEG2CIRC, MAT_VEC_STATUS_ARG);
        if (std::fabs(d) < 1e-5)
            s = flag ? 1 : -1;
        else
            s = flag ? -1 : 1;
    }
    double A = g * h * s;
    if (x1 == x2) {
        double x = y2 < y1 ? x1 - A : x1 + A;
        seg[0] = x;
        seg[1] = lim->y_min;
        seg[2] = x;
        seg[3] = lim->y_max;
        return E_OK;
    }
    if (y1 == y2) {
        double y = x2 < x1 ? y1 + A : y1 - A;
        seg[0] = lim->x_min;
        seg[1] = y;
        seg[2] = lim->x_max;
        seg[3] = y;
        return E_OK;
    }
    double m = (y2 - y1) / (x2 - x1);
    double s2 = u < 6 ? -s : s;
    double b = y1 - m * x1 + g * h * mat__query_sqrt(1 + m * m) * s2;
    double xa = lim->x_min, xb = lim->x_max;
    double ya = m * xa + b, yb = m * xb + b;
    auto clip = [&](double *x, double *y) {
        if (*y < lim->y_min) {
            *y = lim->y_min;
            *x = (*y - b) / m;
        } else if (*y > lim->y_max) {
            *y = lim->y_max;
            *x = (*y - b) / m;
        }
    };
    clip(&xa, &ya);
    clip(&xb, &yb);
    seg[0] = xa;
    seg[1] = ya;
    seg[2] = xb;
    seg[3] = yb;
    return E_OK;
}

/* ---- Projections and measures ---- */

/* mat__vec_project_point
 *     The foot of pt on the line of seg; *inside_p tells whether it falls between
 *     the ends. A point within 1 unit of an end gives that end.
 * Returns 0, or 23001 for a segment shorter than 1 unit or a foot out of range. */
int mat__vec_project_point(const mat_point_struc *pt, const mat_seg_struc *seg, mat_point_struc *pt_p, int *inside_p)
{
    GEN_ASSERT(L_PTR(pt), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(inside_p), MAT_VEC_STATUS_ARG);
    for (const mat_point_struc &end : {seg->ps, seg->pe}) {
        if (std::llabs((int64_t)pt->x - end.x) <= 1 && std::llabs((int64_t)pt->y - end.y) <= 1) {
            *pt_p = end;
            *inside_p = 1;
            return E_OK;
        }
    }
    double dx = (double)seg->pe.x - seg->ps.x, dy = (double)seg->pe.y - seg->ps.y;
    double len = mat__query_sqrt(dx * dx + dy * dy);
    GEN_ASSERT(len >= 1.0, MAT_VEC_STATUS_ARG);
    double sp = ((pt->x - (double)seg->ps.x) * dx + (pt->y - (double)seg->ps.y) * dy) / len;
    GEN_ASSERT(ABS(sp) < MAXINT, MAT_VEC_STATUS_ARG);
    *pt_p = {seg->ps.x + round_half(sp * dx / len), seg->ps.y + round_half(sp * dy / len)};
    *inside_p = sp >= 0 && sp <= len;
    return E_OK;
}

static double cross64(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

/* mat__vec_curve_project_point
 *     The point of the curve's circle nearest to pt (the arc's middle for a
 *     point at the centre); *inside_p, when asked for, tells whether it lies on
 *     the curve's sweep, the end rays included. */
int mat__vec_curve_project_point(const mat_point_struc *pt, const mat_curve_struc *curve, mat_point_struc *pt_p,
                                 int *inside_p)
{
    GEN_ASSERT(L_PTR(pt) && L_PTR(curve) && L_PTR(pt_p), MAT_VEC_STATUS_ARG);
    const mat_curve_struc &c = *curve;
    if (std::llabs((int64_t)pt->x - c.pc.x) < 1 && std::llabs((int64_t)pt->y - c.pc.y) < 1) {
        mat_curve_struc cc = c;
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &cc, &w, &ang, &sweep));
        double a = ang + sweep / 2;
        *pt_p = {round_half(c.pc.x + w / 2 * std::cos(a)), round_half(c.pc.y + w / 2 * std::sin(a))};
        if (L_PTR(inside_p))
            *inside_p = 1;
        return E_OK;
    }
    int32_t r = round_half(pdist(c.ps, c.pc));
    if (r == 0) {
        *pt_p = c.pc;
        if (L_PTR(inside_p))
            *inside_p = 1;
        return E_OK;
    }
    double len = pdist(*pt, c.pc);
    double qx = (pt->x - (double)c.pc.x) * r / len, qy = (pt->y - (double)c.pc.y) * r / len;
    double dpx = c.pc.x + qx, dpy = c.pc.y + qy;
    GEN_ASSERT(ABS(dpx) < MAXINT, MAT_VEC_STATUS_ARG);
    GEN_ASSERT(ABS(dpy) < MAXINT, MAT_VEC_STATUS_ARG);
    *pt_p = {round_half(dpx), round_half(dpy)};
    if (!L_PTR(inside_p))
        return E_OK;
    double sx = (double)c.ps.x - c.pc.x, sy = (double)c.ps.y - c.pc.y;
    double ex = (double)c.pe.x - c.pc.x, ey = (double)c.pe.y - c.pc.y;
    double tqx = (double)(int64_t)qx, tqy = (double)(int64_t)qy;
    double C = cross64(sx, sy, ex, ey), A = cross64(sx, sy, tqx, tqy), B = cross64(tqx, tqy, ex, ey);
    bool hit;
    if (MAT_CURVE_IS_CW(c))
        hit = C <= 0 ? (A <= 0 && B <= 0) : (A <= 0 || B <= 0);
    else
        hit = C >= 0 ? (A >= 0 && B >= 0) : (A >= 0 || B >= 0);
    *inside_p = hit;
    return E_OK;
}

/* mat__vec_edge_project_point
 *     The projection of pt on a segment or curve record. */
int mat__vec_edge_project_point(const mat_point_struc *pt, const mat_cont_struc *e, mat_point_struc *pt_p,
                                int *inside_p)
{
    GEN_ASSERT(L_PTR(pt), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(e), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(e), MAT_VEC_STATUS_ARG);
    if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
        int inside = 0;
        GEN_RAISE(mat__vec_project_point(pt, reinterpret_cast<const mat_seg_struc *>(&e->e.seg), pt_p, &inside));
        if (L_PTR(inside_p))
            *inside_p = inside;
        return E_OK;
    }
    GEN_RAISE(mat__vec_curve_project_point(pt, &e->e.curve, pt_p, inside_p));
    return E_OK;
}

int mat__vec_point_start_dist(const mat_point_struc *pt, const mat_cont_struc *edge, double *dist_p)
{
    GEN_ASSERT(L_PTR(pt) && L_PTR(edge) && L_PTR(dist_p), MAT_VEC_STATUS_ARG);
    *dist_p = pdist(*pt, edge->e.seg.ps) + 0.5;
    return E_OK;
}

/* mat__vec_point_along
 *     The straight distance from an edge's start to the foot of pt on it. */
int mat__vec_point_along(const mat_point_struc *pt, const mat_cont_struc *edge, double *dist_p)
{
    mat_point_struc foot;
    int inside;
    GEN_RAISE(mat__vec_edge_project_point(pt, edge, &foot, &inside));
    GEN_RAISE(mat__vec_point_start_dist(&foot, edge, dist_p));
    return E_OK;
}

/* mat__vec_point_along_dist
 *     The distance along an edge from its start to pt: straight for a segment,
 *     the arc length for a curve. */
int mat__vec_point_along_dist(const mat_point_struc *pt, const mat_cont_struc *edge, double *dist_p)
{
    GEN_ASSERT(L_PTR(pt) && L_PTR(edge) && L_PTR(dist_p) && C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        *dist_p = pdist(*pt, edge->e.seg.ps) + 0.5;
        return E_OK;
    }
    mat_curve_struc c = edge->e.curve;
    c.pe = *pt;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *dist_p = std::fabs(w / 2 * sweep);
    return E_OK;
}

/* mat__vec_edge_length
 *     The length of a segment (plus 0.5) or the arc length of a curve. */
int mat__vec_edge_length(const mat_cont_struc *edge, double *dist_p)
{
    GEN_ASSERT(L_PTR(edge), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(dist_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_VEC_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        *dist_p = pdist(edge->e.seg.ps, edge->e.seg.pe) + 0.5;
        return E_OK;
    }
    mat_curve_struc c = edge->e.curve;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *dist_p = w / 2 * std::fabs(sweep);
    return E_OK;
}

/* mat__vec_point_line_dist
 *     The signed distance of pt from the line ps -> pe, positive on its left; 0
 *     when ps and pe coincide. */
int mat__vec_point_line_dist(const mat_point_struc *ps, const mat_point_struc *pe, const mat_point_struc *pt,
                             double *dist_p)
{
    GEN_ASSERT(L_PTR(ps), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(pe), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(dist_p), MAT_VEC_STATUS_ARG);
    double dx = (double)pe->x - ps->x, dy = (double)pe->y - ps->y;
    double d = dx * dx + dy * dy;
    double cross = dx * (pt->y - (double)ps->y) - dy * (pt->x - (double)ps->x);
    if (d == 0) {
        *dist_p = 0;
        return E_OK;
    }
    *dist_p = cross / (d > 1 ? mat__query_sqrt(d) : d);
    return E_OK;
}

/* ---- Printing ---- */

/* Units as mils with six decimals in a field of 10, independent of the locale. */
static std::string mils(double units)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, units / 10160.0, std::chars_format::fixed, 6);
    std::string s(buf, r.ptr);
    if (s.size() < 10)
        s.insert(0, 10 - s.size(), ' ');
    return s;
}

int mat__vec_print_limits(const mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(limits), MAT_VEC_STATUS_ARG);
    gen__log_print(0, "Limits: (%s %s) (%s %s)\n", mils(limits->x_min).c_str(), mils(limits->y_min).c_str(),
                   mils(limits->x_max).c_str(), mils(limits->y_max).c_str());
    return E_OK;
}

int mat__vec_print_edge(const mat_cont_struc *edge)
{
    GEN_ASSERT(L_PTR(edge), MAT_VEC_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = edge->e.seg;
        gen__log_print(0, "(%s %s) (%s %s)\n", mils(s.ps.x).c_str(), mils(s.ps.y).c_str(), mils(s.pe.x).c_str(),
                       mils(s.pe.y).c_str());
    } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        const mat_curve_struc &c = edge->e.curve;
        gen__log_print(0, "(%s %s) (%s %s) c=(%s %s) %s\n", mils(c.ps.x).c_str(), mils(c.ps.y).c_str(),
                       mils(c.pe.x).c_str(), mils(c.pe.y).c_str(), mils(c.pc.x).c_str(), mils(c.pc.y).c_str(),
                       MAT_CURVE_IS_CW(c) ? "CW" : "CCW");
    }
    return E_OK;
}

/* mat__vec_print
 *     Writes a contour, polygon or edge record to the log, in mils. */
int mat__vec_print(const mat_cont_struc *rec)
{
    GEN_ASSERT(L_PTR(rec), MAT_VEC_STATUS_ARG);
    int type1 = C_TYPE(rec);
    int n = 0;
    switch (type1) {
    case MAT_CONT_TYPE_HDR:
        gen__log_print(0, "Contour %d records (%d allocated)\n", rec->e.hdr.nrec, rec->e.hdr.nalloc);
        GEN_RAISE(mat__vec_print_limits(&C_HDR_LIMITS(rec)));
        n = rec->e.hdr.nrec;
        break;
    case MAT_CONT_TYPE_POLY:
        gen__log_print(0, "Polygon %d edges (%d allocated) ntop=%d %s\n", rec->e.poly.nedge, rec->e.poly.nalloc,
                       rec->e.poly.ntop, C_POLY_ISLAND(rec) ? "Island" : "Hole");
        GEN_RAISE(mat__vec_print_limits(&C_POLY_LIMITS(rec)));
        n = rec->e.poly.nedge + MAT_CONT_POLY_HDR_NUM;
        break;
    case MAT_CONT_TYPE_SEG:
    case MAT_CONT_TYPE_CURVE: GEN_RAISE(mat__vec_print_edge(rec)); return E_OK;
    case MAT_CONT_TYPE_DEL: gen__log_print(0, "DELETED \n"); return E_OK;
    default: MAT_FAIL("type1 != type1", MAT_VEC_STATUS_ARG);
    }
    for (int i = 0; i < n; i++)
        if (C_LEGAL_EDGE(&rec[i]))
            GEN_RAISE(mat__vec_print_edge(&rec[i]));
    return E_OK;
}

/* ---- Fold tests ---- */

static double chord(const mat_cont_struc *e)
{
    return pdist(e->e.seg.ps, e->e.seg.pe);
}

static void cut_middle(mat_cont_struc *e2, mat_cont_struc *e3)
{
    mat_point_struc p = e2->e.seg.ps;
    e3->e.seg.ps = p;
    C_SET_TYPE(e2, MAT_CONT_TYPE_DEL);
}

/* mat__vec_fold_test
 *     Decides whether e2 folds back between e1 and e3 (deviation of its end from
 *     e1 below fold_size) and, when the fold is accepted, cuts it out: e3 then
 *     starts at e2's start and e2 is marked deleted. */
int mat__vec_fold_test(mat_cont_struc *e1, mat_cont_struc *e2, mat_cont_struc *e3, const mat_dpoint_struc *t1,
                       const mat_dpoint_struc *t2, int fold_size, int allow, int *fold_p, int *cut_p)
{
    GEN_ASSERT(L_PTR(e1), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(e2), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(e3), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(fold_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(cut_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(t1) && L_PTR(t2), MAT_VEC_STATUS_ARG);
    *fold_p = 0;
    *cut_p = 0;
    int64_t c;
    if (C_TYPE(e1) == MAT_CONT_TYPE_SEG)
        c = round_half((chord(e2) + 0.5) * std::fabs(t1->x * t2->y - t1->y * t2->x));
    else
        c = std::llabs((int64_t)round_half(pdist(e2->e.seg.pe, e1->e.curve.pc)) -
                       round_half(pdist(e1->e.curve.ps, e1->e.curve.pc)));
    if (c >= fold_size)
        return E_OK;
    *fold_p = 1;
    int64_t L1 = round_half(chord(e1)), L2 = round_half(chord(e2)), L3 = round_half(chord(e3));
    if (!allow && std::min(L1, L3) <= 2 * L2)
        return E_OK;
    mat_point_struc foot;
    int inside = 0;
    GEN_RAISE(mat__vec_edge_project_point(&e2->e.seg.pe, e1, &foot, &inside));
    bool accepted = !((!inside && chord(e2) + 0.5 >= fold_size) ||
                      (C_TYPE(e2) == MAT_CONT_TYPE_CURVE &&
                       chord(e2) > 1.4 * pdist(e2->e.curve.ps, e2->e.curve.pc) + 0.5));
    if (accepted || (allow && C_TYPE(e2) == MAT_CONT_TYPE_SEG)) {
        cut_middle(e2, e3);
        *cut_p = 1;
    }
    return E_OK;
}

/* mat__vec_fold_cut_test
 *     Looks at three consecutive edges for a fold (e2 running back while e1 and
 *     e3 run on) or, when shrinking, a spike (e3 running straight back over e2),
 *     and cuts e2 out when either is small enough. */
int mat__vec_fold_cut_test(mat_cont_struc *e1, mat_cont_struc *e2, mat_cont_struc *e3, double distance,
                           int fold_size, int allow, int *fold_p, int *cut_p)
{
    GEN_ASSERT(L_PTR(e1), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(e2), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(e3), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(fold_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(cut_p), MAT_VEC_STATUS_ARG);
    *fold_p = 0;
    *cut_p = 0;
    if (C_TYPE(e2) == MAT_CONT_TYPE_CURVE &&
        std::max(std::llabs((int64_t)e2->e.curve.pe.x - e2->e.curve.ps.x),
                 std::llabs((int64_t)e2->e.curve.pe.y - e2->e.curve.ps.y)) < 10)
        return E_OK;
    mat_dpoint_struc t1, t3;
    if (!travel(e1, 0, &t1) || !travel(e3, 1, &t3))
        return E_OK;
    mat_cont_struc chord2{};
    C_SET_TYPE(&chord2, MAT_CONT_TYPE_SEG);
    chord2.e.seg.ps = e2->e.seg.ps;
    chord2.e.seg.pe = e2->e.seg.pe;
    mat_dpoint_struc t2;
    if (!travel(&chord2, 1, &t2))
        return E_OK;
    auto dot = [](const mat_dpoint_struc &a, const mat_dpoint_struc &b) { return a.x * b.x + a.y * b.y; };
    int fold_cut = 0;
    if (dot(t2, t1) < 0 && dot(t3, t2) < 0 && dot(t3, t1) > 0)
        GEN_RAISE(mat__vec_fold_test(e1, e2, e3, &t1, &t2, fold_size, allow, fold_p, &fold_cut));
    if (!fold_cut && distance < 0 && C_TYPE(e2) == MAT_CONT_TYPE_SEG && C_TYPE(e3) == MAT_CONT_TYPE_SEG) {
        double d32 = dot(t3, t2) + 1;
        double l2 = chord(e2), l3 = chord(e3);
        if (d32 <= 0.01 && (d32 <= 0.001 || std::max(l2, l3) < std::fabs(distance))) {
            double s = std::fabs(t3.x * t2.y - t3.y * t2.x);
            if (std::min(s * l2, s * l3) < fold_size) {
                cut_middle(e2, e3);
                *cut_p = 1;
                return E_OK;
            }
        }
    }
    *cut_p = fold_cut;
    return E_OK;
}

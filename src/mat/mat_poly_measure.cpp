/* mat_poly_measure.cpp
 *     Measures of one polygon: the box of an edge, the box and top edge of the
 *     whole polygon, its signed area (islands positive), its circumference, and the
 *     decision whether it runs clockwise (an island) or counter-clockwise. */
#include "mat.h"

#include <algorithm>
#include <cmath>

static const double TWO_PI = 6.283185307179586;
static const double HALF_PI = 1.5707963267948966;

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

/* mat__poly_edge_limits
 *     The box of a segment or curve edge (a curve by its extent); with fix set a
 *     curve's centre is first corrected and written back.
 * Returns 0, 20001 for a record that is not an edge, or a raised status. */
int mat__poly_edge_limits(mat_cont_struc *edge, char fix, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(limits), MAT_POLY_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = edge->e.seg;
        *limits = {std::min(s.ps.x, s.pe.x), std::min(s.ps.y, s.pe.y), std::max(s.ps.x, s.pe.x),
                   std::max(s.ps.y, s.pe.y)};
        return E_OK;
    }
    GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_POLY_STATUS_ARG);
    mat_curve_struc &c = edge->e.curve;
    mat_dcurve_struc dc = to_dcurve(&c);
    double r = -1;
    if (fix) {
        GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
        c.pc.x = round_half(dc.pc.x);
        c.pc.y = round_half(dc.pc.y);
    }
    if (c.pc.x == c.ps.x && c.pc.x == c.pe.x) {
        int32_t ri = std::max(ABS(c.ps.y - c.pc.y), ABS(c.pc.y - c.pe.y));
        bool cw = MAT_CURVE_IS_CW(c);
        if (c.pe.y < c.ps.y) {
            *limits = cw ? mat_limits_struc{c.pc.x, c.pe.y, c.pc.x + ri, c.ps.y}
                         : mat_limits_struc{c.pc.x - ri, c.pe.y, c.pc.x, c.ps.y};
        } else if (c.pe.y == c.ps.y) {
            *limits = {c.pc.x - ri, c.pc.y - ri, c.pc.x + ri, c.pc.y + ri};
        } else {
            *limits = cw ? mat_limits_struc{c.pc.x - ri, c.ps.y, c.pc.x, c.pe.y}
                         : mat_limits_struc{c.pc.x, c.ps.y, c.pc.x + ri, c.pe.y};
        }
        return E_OK;
    }
    mat_dlimits_struc dl;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &dl));
    *limits = {round_half(dl.x_min), round_half(dl.y_min), round_half(dl.x_max), round_half(dl.y_max)};
    return E_OK;
}

/* mat__cont_edge_to_shape
 *     A segment or curve edge as a segment or curve shape.
 * Returns 0, or 19001 for a bad pointer or a record that is not an edge. */
int mat__cont_edge_to_shape(const mat_cont_struc *edge, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(shape), MAT_CONT_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        shape->type = MAT_SHAPE_SEG;
        shape->s.seg.ps = edge->e.seg.ps;
        shape->s.seg.pe = edge->e.seg.pe;
    } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        shape->type = MAT_SHAPE_CURVE;
        shape->s.curve = edge->e.curve;
    } else {
        MAT_FAIL("C_TYPE(edge) & 0", MAT_CONT_STATUS_ARG);
    }
    return E_OK;
}

/* mat__query_edge_length
 *     The length of a segment, line, curve or arc shape.
 * Returns 0, 17001 for a bad pointer or another type, or a raised status. */
int mat__query_edge_length(mat_shape_struc *trace, double *len)
{
    GEN_ASSERT(trace != NULL && len != NULL, MAT_QUERY_STATUS_ARG);
    if (trace->type == MAT_SHAPE_SEG || trace->type == MAT_SHAPE_LINE) {
        const mat_seg_struc &s = trace->type == MAT_SHAPE_SEG ? trace->s.seg : trace->s.line.seg;
        *len = std::hypot((double)s.pe.x - s.ps.x, (double)s.pe.y - s.ps.y);
    } else if (trace->type == MAT_SHAPE_CURVE || trace->type == MAT_SHAPE_ARC) {
        mat_curve_struc c = trace->type == MAT_SHAPE_CURVE ? trace->s.curve : trace->s.arc.curve;
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
        *len = w * std::fabs(sweep) / 2;
    } else {
        MAT_FAIL("edge.type & 0", MAT_QUERY_STATUS_ARG);
    }
    return E_OK;
}

/* mat__poly_calc_limits
 *     Recomputes a polygon's limits and its top edge from all its edges.
 * Returns 0, 19001 for a bad polygon, or a raised status. */
int mat__poly_calc_limits(mat_poly_struc *poly)
{
    // clang-format off
    GEN_ASSERT(L_PTR(poly)&&C_LEGAL_POLY_UNCHECKED(poly), MAT_CONT_STATUS_ARG);
    // clang-format on
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    int32_t ytop = -MAXINT;
    int ntop = -1;
    int nedge = C_POLY_NEDGE(poly);
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        mat_limits_struc eb;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            GEN_RAISE(mat__trans_curve_limits(&e->e.curve, &eb));
        } else {
            GEN_RAISE(mat__poly_edge_limits(e, 0, &eb));
        }
        GEN_RAISE(mat__trans_limits_union(&eb, &box));
        if (e->e.seg.ps.y > ytop) {
            ntop = i;
            ytop = e->e.seg.ps.y;
        }
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE && std::max(ytop, e->e.curve.pe.y) + 1e-6 < eb.y_max) {
            ntop = i;
            ytop = eb.y_max;
        }
    }
    C_POLY_LIMITS(poly) = box;
    poly[0].e.poly.ntop = ntop;
    poly[0].e.poly.ytop = ytop;
    return E_OK;
}

/* mat__poly_close_last
 *     Joins the last edge's end to the first edge's start and merges its box into
 *     the polygon's limits; the direction is not touched.
 * Returns 0, 20001 for a bad or empty polygon, or a raised status. */
int mat__poly_close_last(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    GEN_ASSERT(nedge > 0, MAT_POLY_STATUS_ARG);
    mat_cont_struc *last = &poly[MAT_CONT_POLY_HDR_NUM + nedge - 1];
    last->e.seg.pe = poly[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
    mat_limits_struc eb;
    GEN_RAISE(mat__poly_edge_limits(last, 1, &eb));
    if (C_TYPE(last) == MAT_CONT_TYPE_CURVE && eb.y_max > poly[0].e.poly.ytop) {
        poly[0].e.poly.ytop = eb.y_max;
        poly[0].e.poly.ntop = nedge - 1;
    }
    GEN_RAISE(mat__trans_limits_union(&eb, &C_POLY_LIMITS(poly)));
    return E_OK;
}

/* mat__poly_point_line_dist
 *     Signed distance of pt from the line through ps and pe, positive on the left;
 *     0 when ps and pe coincide. Returns 0, or 20001 for a bad pointer. */
int mat__poly_point_line_dist(const mat_point_struc *ps, const mat_point_struc *pe, const mat_point_struc *pt,
                              double *dist_p)
{
    GEN_ASSERT(L_PTR(ps), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(pe), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(dist_p), MAT_POLY_STATUS_ARG);
    double dx = (double)pe->x - ps->x, dy = (double)pe->y - ps->y;
    double cross = dx * ((double)pt->y - ps->y) - dy * ((double)pt->x - ps->x);
    double d = dx * dx + dy * dy;
    if (d == 0)
        *dist_p = 0;
    else
        *dist_p = d > 1 ? cross / std::sqrt(d) : cross / d;
    return E_OK;
}

/* mat__poly_edge_print
 *     Reports an edge's end coordinates in millimetres and inches. Returns 0. */
int mat__poly_edge_print(const mat_cont_struc *edge)
{
    double xs = edge->e.seg.ps.x, ys = edge->e.seg.ps.y, xe = edge->e.seg.pe.x, ye = edge->e.seg.pe.y;
    const double mm = 2.5e-6, inch = 9.84251968503937e-8;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        gen__log_report("NONE", "Segment coordinates (mm): XS=%f,YS=%f,XE=%f,YE=%f\n", xs * mm, ys * mm, xe * mm,
                        ye * mm);
        gen__log_report("NONE", "Segment coordinates (Inch): XS=%f,YS=%f,XE=%f,YE=%f\n", xs * inch, ys * inch,
                        xe * inch, ye * inch);
    } else {
        gen__log_report("NONE", "Curve coordinates (mm): XS=%f,YS=%f,XE=%f,YE=%f\n", xs * mm, ys * mm, xe * mm,
                        ye * mm);
        gen__log_report("NONE", "Curve coordinates (Inch): XS=%f,YS=%f,XE=%f,YE=%f\n", xs * inch, ys * inch, xe * inch,
                        ye * inch);
    }
    return E_OK;
}

/* mat__poly_curve_split
 *     Splits a curve edge at the quarter-circle boundaries it passes into at most
 *     MAX_FUNC_CURVES curve records.
 * Returns 0, or 20001 for a bad argument or too many pieces. */
int mat__poly_curve_split(const mat_cont_struc *edge_in, mat_cont_struc *curves, int *n_curve_p)
{
    GEN_ASSERT(L_PTR(edge_in), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(curves), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(n_curve_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_TYPE(edge_in) == MAT_CONT_TYPE_CURVE, MAT_POLY_STATUS_ARG);
    curves[0] = *edge_in;
    *n_curve_p = 0;
    mat_curve_struc c = edge_in->e.curve;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    if (sweep > TWO_PI)
        sweep = TWO_PI;
    if (sweep < -TWO_PI)
        sweep = -TWO_PI;
    const mat_point_struc &ps = c.ps, &pe = c.pe, &pc = c.pc;
    if (std::fabs(sweep) < 1.570696326794896569 && ((ps.y >= pc.y && pe.y >= pc.y) || (ps.y <= pc.y && pe.y <= pc.y))) {
        *n_curve_p = 1;
        return E_OK;
    }
    if (std::fabs(sweep) + 0.0001 > TWO_PI) {
        int32_t r = (int32_t)(std::hypot((double)pe.x - pc.x, (double)pe.y - pc.y) + 0.5);
        mat_point_struc east = {pc.x + r, pc.y}, south = {pc.x, pc.y - r}, west = {pc.x - r, pc.y},
                        north = {pc.x, pc.y + r};
        mat_point_struc q[4][2];
        if (MAT_CURVE_IS_CW(c)) {
            mat_point_struc t[4][2] = {{east, south}, {south, west}, {west, north}, {north, east}};
            std::memcpy(q, t, sizeof q);
        } else {
            mat_point_struc t[4][2] = {{east, north}, {south, east}, {west, south}, {north, west}};
            std::memcpy(q, t, sizeof q);
        }
        for (int i = 0; i < 4; i++) {
            curves[i] = *edge_in;
            curves[i].e.curve.ps = q[i][0];
            curves[i].e.curve.pe = q[i][1];
        }
        *n_curve_p = 4;
        return E_OK;
    }
    if (ang < 0)
        ang += TWO_PI;
    if (!(ang >= 0.0)) {
        mat__poly_edge_print(edge_in);
        GEN_ASSERT(ang >= 0.0, MAT_POLY_STATUS_ARG);
    }
    double end = ang + sweep, cur = ang;
    bool ccw = sweep > 0;
    int n_seg = 0;
    /* Quarter boundaries from 0 up to 4 pi (counter-clockwise) or from 2 pi down to
     * -2 pi (clockwise), each limited by the end angle. */
    for (int k = 0; k <= 8 && std::fabs(end - cur) > 1e-6; k++) {
        double b = ccw ? std::min(k * HALF_PI, end) : std::max(TWO_PI - k * HALF_PI, end);
        if (ccw ? b <= cur + 1e-6 : b >= cur - 1e-6)
            continue;
        if (ccw) {
            if (!(n_seg < MAX_FUNC_CURVES)) {
                mat__poly_edge_print(edge_in);
                // clang-format off
                GEN_ASSERT(n_seg<MAX_FUNC_CURVES, MAT_POLY_STATUS_ARG);
                // clang-format on
            }
        } else if (!(n_seg < MAX_FUNC_CURVES)) {
            mat__poly_edge_print(edge_in);
            GEN_ASSERT(n_seg < MAX_FUNC_CURVES, MAT_POLY_STATUS_ARG);
        }
        mat_cont_struc piece = *edge_in;
        double pw = w, pang = cur, psweep = b - cur;
        GEN_RAISE(mat__trans_curve_angles(1, &piece.e.curve, &pw, &pang, &psweep));
        curves[n_seg++] = piece;
        cur = b;
    }
    *n_curve_p = n_seg;
    return E_OK;
}

/* Trapezoid between a chord and the line y = y0. */
static double chord_area(const mat_point_struc &ps, const mat_point_struc &pe, double y0)
{
    return ((double)pe.x - ps.x) * (((double)ps.y - y0) + ((double)pe.y - y0)) / 2;
}

/* mat__poly_edge_area
 *     Signed area between one edge and the line y = y0.
 * Returns 0, 20001 for another record or a failed split, or a raised status. */
int mat__poly_edge_area(mat_cont_struc *edge, double y0, double *area_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(area_p), MAT_POLY_STATUS_ARG);
    *area_p = 0;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        *area_p = chord_area(edge->e.seg.ps, edge->e.seg.pe, y0);
        return E_OK;
    }
    if (C_TYPE(edge) != MAT_CONT_TYPE_CURVE)
        MAT_FAIL("C_TYPE(edge ) == -1", MAT_POLY_STATUS_ARG);
    mat_cont_struc curves[MAX_FUNC_CURVES];
    int n_curve = 0;
    GEN_RAISE(mat__poly_curve_split(edge, curves, &n_curve));
    if (n_curve == 0) {
        *area_p = chord_area(edge->e.curve.ps, edge->e.curve.pe, y0);
        return E_OK;
    }
    if (!(n_curve > 0 && n_curve <= MAX_FUNC_CURVES)) {
        mat__poly_edge_print(edge);
        GEN_ASSERT(n_curve > 0 && n_curve <= MAX_FUNC_CURVES, MAT_POLY_STATUS_ARG);
    }
    double area = 0;
    for (int i = 0; i < n_curve; i++) {
        mat_curve_struc &p = curves[i].e.curve;
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &p, &w, &ang, &sweep));
        double th = std::fabs(sweep);
        double cap_area = w * w * (th - std::sin(th)) / 8;
        if (!(cap_area >= 0.0)) {
            mat__poly_edge_print(edge);
            GEN_ASSERT(cap_area >= 0.0, MAT_POLY_STATUS_ARG);
        }
        double dist;
        GEN_RAISE(mat__poly_point_line_dist(&p.ps, &p.pe, &p.pc, &dist));
        area += chord_area(p.ps, p.pe, y0) + (dist >= 0 ? -cap_area : cap_area);
        *area_p = area;
    }
    return E_OK;
}

/* mat__poly_area
 *     Signed area of a checked polygon: positive for an island, negative for a hole.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_area(mat_poly_struc *poly, double *area_p)
{
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(area_p), MAT_POLY_STATUS_ARG);
    *area_p = 0;
    double y0 = C_POLY_LIMITS(poly).y_min;
    int nedge = C_POLY_NEDGE(poly);
    for (int i = 0; i < nedge; i++) {
        double a;
        GEN_RAISE(mat__poly_edge_area(&poly[MAT_CONT_POLY_HDR_NUM + i], y0, &a));
        *area_p += a;
    }
    return E_OK;
}

/* mat__poly_circumference
 *     Length of a checked polygon's outline.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_circumference(mat_poly_struc *poly, double *circumference_p)
{
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(circumference_p), MAT_POLY_STATUS_ARG);
    *circumference_p = 0;
    int nedge = C_POLY_NEDGE(poly);
    for (int i = 0; i < nedge; i++) {
        mat_shape_struc shape;
        double len;
        GEN_RAISE(mat__cont_edge_to_shape(&poly[MAT_CONT_POLY_HDR_NUM + i], &shape));
        GEN_RAISE(mat__query_edge_length(&shape, &len));
        *circumference_p += len;
    }
    return E_OK;
}

/* mat__poly_orient_quick
 *     Decides the direction of a polygon of one or two edges from its curves; sets
 *     *decided_p when it could.
 * Returns 0, 20001 for a one-edge polygon that is not a curve, or a raised status. */
int mat__poly_orient_quick(mat_poly_struc *poly, int *is_island_p, char *decided_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(is_island_p) && L_PTR(decided_p), MAT_POLY_STATUS_ARG);
    *decided_p = 0;
    int nedge = C_POLY_NEDGE(poly);
    mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    if (nedge == 1) {
        int type = C_TYPE(&e[0]);
        GEN_ASSERT(type == 4, MAT_POLY_STATUS_ARG);
        *is_island_p = MAT_CURVE_IS_CW(e[0].e.curve) ? 1 : 0;
        *decided_p = 1;
        return E_OK;
    }
    if (nedge != 2)
        return E_OK;
    int t0 = C_TYPE(&e[0]), t1 = C_TYPE(&e[1]);
    if (!C_LEGAL_EDGE(&e[0]) || !C_LEGAL_EDGE(&e[1])) {
        *decided_p = 1;
        return E_OK;
    }
    if (t0 == MAT_CONT_TYPE_SEG && t1 == MAT_CONT_TYPE_SEG)
        return E_OK;
    if (t0 != t1) {
        const mat_cont_struc &c = t0 == MAT_CONT_TYPE_CURVE ? e[0] : e[1];
        *is_island_p = MAT_CURVE_IS_CW(c.e.curve) ? 1 : 0;
        *decided_p = 1;
        return E_OK;
    }
    bool cw0 = MAT_CURVE_IS_CW(e[0].e.curve), cw1 = MAT_CURVE_IS_CW(e[1].e.curve);
    if (cw0 == cw1) {
        *is_island_p = cw0 ? 1 : 0;
        *decided_p = 1;
        return E_OK;
    }
    mat_limits_struc b0, b1;
    GEN_RAISE(mat__trans_curve_limits(&e[0].e.curve, &b0));
    GEN_RAISE(mat__trans_curve_limits(&e[1].e.curve, &b1));
    mat_limits_struc u = b1;
    GEN_RAISE(mat__trans_limits_union(&b0, &u));
    bool first = b0.x_min == u.x_min && b0.x_max == u.x_max && b0.y_max == u.y_max;
    *is_island_p = (first ? cw0 : cw1) ? 1 : 0;
    *decided_p = 1;
    return E_OK;
}

/* Signed area of an edge against y0 for the direction decision: a curve as the
 * two radii to its centre plus the sector. */
static int fast_edge_area(mat_cont_struc *edge, double y0, double *area)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        /* as mat__poly_edge_area measures a segment, without the call */
        *area = chord_area(edge->e.seg.ps, edge->e.seg.pe, y0);
        return E_OK;
    }
    if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        const mat_curve_struc &c = edge->e.curve;
        double as = std::atan2((double)c.ps.y - c.pc.y, (double)c.ps.x - c.pc.x);
        double ae = std::atan2((double)c.pe.y - c.pc.y, (double)c.pe.x - c.pc.x);
        double th;
        if (MAT_CURVE_IS_CW(c))
            th = as > ae ? as - ae : as + TWO_PI - ae;
        else
            th = as <= ae ? ae - as : ae + TWO_PI - as;
        if (0.001 <= th && TWO_PI - th >= 0.001) {
            double r = std::hypot((double)c.ps.x - c.pc.x, (double)c.ps.y - c.pc.y);
            double sector = th * r * r / 2;
            *area = chord_area(c.ps, c.pc, y0) + chord_area(c.pc, c.pe, y0) + (MAT_CURVE_IS_CW(c) ? sector : -sector);
            return E_OK;
        }
    }
    return mat__poly_edge_area(edge, y0, area);
}

/* mat__poly_orient_area
 *     Decides the direction of a polygon from the sign of its area: 1 (island) for
 *     a sum of 0 or more. Returns 0. */
int mat__poly_orient_area(mat_poly_struc *poly, int *is_island_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(is_island_p), MAT_POLY_STATUS_ARG);
    double y0 = C_POLY_LIMITS(poly).y_min;
    double sum = 0;
    int nedge = C_POLY_NEDGE(poly);
    for (int i = 0; i < nedge; i++) {
        double a = 0;
        if (fast_edge_area(&poly[MAT_CONT_POLY_HDR_NUM + i], y0, &a) == E_OK)
            sum += a;
    }
    *is_island_p = sum >= 0 ? 1 : 0;
    return E_OK;
}

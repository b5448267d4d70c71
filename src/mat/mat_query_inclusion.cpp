/* mat_query_inclusion.cpp
 *     Whether a point lies inside a contour, a polygon, an outline or a run of
 *     double-precision segments and curves: the crossings of a horizontal ray from
 *     the point towards +x are counted, an odd count meaning inside. A point on the
 *     boundary of a polygon is inside that polygon. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define RAY_BEYOND 100000 /* the ray ends this far right of the box */

static int32_t ray_end_x(int32_t x_max)
{
    return (int32_t)std::min<int64_t>((int64_t)x_max + RAY_BEYOND, MAXINT);
}

/* ---- Segments ---- */

/* mat__query_ray_cross_seg
 *     Adds the crossing of the ray with a segment whose box meets the ray's box,
 *     counting a segment when ymin < py <= ymax and the crossing lies right of P;
 *     sets *on_p when P lies on the segment.
 * Returns 0, or 17001 for an inconsistent segment. */
int mat__query_ray_cross_seg(const mat_seg_struc *ray, const mat_seg_struc *seg, int *count_p, char *on_p)
{
    int32_t px = ray->ps.x, py = ray->ps.y;
    int32_t x1 = seg->ps.x, y1 = seg->ps.y, x2 = seg->pe.x, y2 = seg->pe.y;
    int32_t xmin = std::min(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    if (px < xmin) {
        if (ymin < py)
            (*count_p)++;
        return E_OK;
    }
    if (py == ymin) {
        if (PT_EQ_INT(ray->ps, seg->ps) || PT_EQ_INT(ray->ps, seg->pe) || ymax == py)
            *on_p = 1;
        return E_OK;
    }
    if (x1 == x2) {
        *on_p = 1;
        return E_OK;
    }
    if (ymin == ymax)
        MAT_FAIL("BOX_Y_MIN(2) != BOX_Y_MAX(2)", MAT_QUERY_STATUS_ARG);
    double x = x1 + (py - (double)y1) / (((double)y2 - y1) / ((double)x2 - x1));
    if (std::fabs(x - px) <= DP_TOL)
        *on_p = 1;
    else if (x > px)
        (*count_p)++;
    return E_OK;
}

/* mat__query_dray_cross_dseg
 *     The double-precision twin of mat__query_ray_cross_seg, with the tolerance
 *     1e-6 in every comparison. */
int mat__query_dray_cross_dseg(double px, double py, const mat_dseg_struc *dseg, int *count_p, char *on_p)
{
    double xmin = (int32_t)std::min(dseg->ps.x, dseg->pe.x), xmax = (int32_t)std::max(dseg->ps.x, dseg->pe.x);
    double ymin = (int32_t)std::min(dseg->ps.y, dseg->pe.y), ymax = (int32_t)std::max(dseg->ps.y, dseg->pe.y);
    if (px - xmin < -DP_TOL) {
        if (py - ymin > DP_TOL)
            (*count_p)++;
        return E_OK;
    }
    if (std::fabs(py - ymin) <= DP_TOL) {
        bool at_s = std::fabs(px - dseg->ps.x) <= DP_TOL && std::fabs(py - dseg->ps.y) <= DP_TOL;
        bool at_e = std::fabs(px - dseg->pe.x) <= DP_TOL && std::fabs(py - dseg->pe.y) <= DP_TOL;
        if (at_s || at_e || std::fabs(py - ymax) <= DP_TOL)
            *on_p = 1;
        return E_OK;
    }
    if (std::fabs(xmax - xmin) <= DP_TOL) {
        *on_p = 1;
        return E_OK;
    }
    if (std::fabs(ymax - ymin) <= DP_TOL)
        MAT_FAIL("!ADP_EQ(BOX_Y_MIN(2), BOX_Y_MAX(2))", MAT_QUERY_STATUS_ARG);
    double x1 = dseg->ps.x, y1 = dseg->ps.y, x2 = dseg->pe.x, y2 = dseg->pe.y;
    double x = x1 + (py - y1) / ((y2 - y1) / (x2 - x1));
    if (std::fabs(x - px) <= DP_TOL)
        *on_p = 1;
    else if (x - px > DP_TOL)
        (*count_p)++;
    return E_OK;
}

/* ---- Curves ---- */

/* The crossings of the line y = py with a curve's circle, each on the sweep
 * counted by the half-open rule of its y-monotone piece: a crossing counts when
 * it lies right of P and is not the lowest point of its piece (sweep code 1, or
 * 3 at an end below which the curve continues). The top point of the circle,
 * touched by the line, belongs to two pieces when the sweep runs through it and
 * to one when the curve ends there (whatever the end code says: an end exactly
 * at the top counts as the right half); the bottom point is the lowest of its
 * pieces. */
static int curve_rule(double px, double py, const mat_dcurve_struc *dcurve, double r, const mat_dpoint_struc &ps,
                      const mat_dpoint_struc &pe, bool use_ring, int *count_p, char *on_p)
{
    double xc = dcurve->pc.x, yc = dcurve->pc.y;
    auto sweep_code = [&](double x, int *code) {
        mat_dpoint_struc q = {x, py};
        if (use_ring)
            return mat__query_dpoint_near_dcurve(&q, dcurve, 1.0, code);
        return mat__query_dpoint_on_dcurve(&q, dcurve, code);
    };
    double cand[2];
    int ncand = 0;
    bool ends_differ = std::fabs(ps.x - pe.x) > DP_TOL || std::fabs(ps.y - pe.y) > DP_TOL;
    const mat_dpoint_struc *on_line = NULL;
    if (ends_differ) {
        if (ps.y == py)
            on_line = &ps;
        else if (pe.y == py)
            on_line = &pe;
    }
    if (on_line) {
        cand[0] = on_line->x;
        cand[1] = 2 * xc - on_line->x;
        ncand = std::fabs(cand[1] - cand[0]) > DP_TOL ? 2 : 1;
    } else {
        double dy = yc - py;
        double d2 = r * r - dy * dy;
        if (d2 > 0) {
            double h = std::sqrt(d2);
            cand[0] = xc - h;
            cand[1] = xc + h;
            ncand = 2;
        } else {
            if (std::fabs(dy) > r + 0.5)
                return E_OK;
            cand[0] = xc;
            ncand = 1;
        }
    }
    if (ncand == 2) {
        for (int i = 0; i < 2; i++) {
            int code = 0;
            GEN_RAISE(sweep_code(cand[i], &code));
            if (code == 0)
                continue;
            if (std::fabs(cand[i] - px) <= DP_TOL) {
                *on_p = 1;
                return E_OK;
            }
            if (cand[i] - px > DP_TOL && (code == 1 || code == 3))
                (*count_p)++;
        }
        return E_OK;
    }
    /* the line touches the circle at its top or bottom point */
    int code = 0;
    GEN_RAISE(sweep_code(cand[0], &code));
    if (code == 0)
        return E_OK;
    if (std::fabs(cand[0] - px) <= DP_TOL) {
        *on_p = 1;
        return E_OK;
    }
    if (cand[0] - px > DP_TOL && py - yc > DP_TOL)
        *count_p += code == 1 ? 2 : 1;
    return E_OK;
}

/* mat__query_ray_cross_curve
 *     Adds the crossings of the ray with a curve (its double form with radius r,
 *     and its integer ends); sets *on_p when P lies on the curve.
 * Returns 0, or 17001 for inconsistent data. */
int mat__query_ray_cross_curve(const mat_seg_struc *ray, mat_dcurve_struc *dcurve, double r, const mat_point_struc *ps,
                               const mat_point_struc *pe, int *count_p, char *on_p)
{
    double px = ray->ps.x, py = ray->ps.y;
    double near = std::sqrt(std::max(r, 0.0)) + DP_TOL;
    bool use_ring = std::fabs(ps->y - py) <= near || std::fabs(pe->y - py) <= near;
    mat_dpoint_struc dps = {(double)ps->x, (double)ps->y}, dpe = {(double)pe->x, (double)pe->y};
    GEN_RAISE(curve_rule(px, py, dcurve, r, dps, dpe, use_ring, count_p, on_p));
    return E_OK;
}

/* mat__query_dray_cross_dcurve
 *     The double-precision twin of mat__query_ray_cross_curve for P = (px, py). */
int mat__query_dray_cross_dcurve(double px, double py, mat_dcurve_struc *dcurve, double r, int *count_p, char *on_p)
{
    double d = std::hypot(px - dcurve->pc.x, py - dcurve->pc.y);
    if (std::fabs(d - r) <= DP_TOL) {
        mat_dpoint_struc p = {px, py};
        int code = 0;
        GEN_RAISE(mat__query_dpoint_on_dcurve(&p, dcurve, &code));
        if (code != 0) {
            *on_p = 1;
            return E_OK;
        }
    }
    GEN_RAISE(curve_rule(px, py, dcurve, r, dcurve->ps, dcurve->pe, false, count_p, on_p));
    return E_OK;
}

/* ---- Boxes ---- */

static bool box_meets(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

static mat_limits_struc curve_rough_box(const mat_curve_struc *c)
{
    int64_t ms = std::llabs((int64_t)c->ps.x - c->pc.x) + std::llabs((int64_t)c->ps.y - c->pc.y);
    int64_t me = std::llabs((int64_t)c->pe.x - c->pc.x) + std::llabs((int64_t)c->pe.y - c->pc.y);
    int64_t m = std::min(ms, me) + 2;
    return {(int32_t)std::max<int64_t>(c->pc.x - m, -MAXINT), (int32_t)std::max<int64_t>(c->pc.y - m, -MAXINT),
            (int32_t)std::min<int64_t>(c->pc.x + m, MAXINT), (int32_t)std::min<int64_t>(c->pc.y + m, MAXINT)};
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

/* One segment or curve against the ray, with the box tests first. */
static int ray_cross_edge_shape(const mat_seg_struc *ray, const mat_limits_struc &ray_box, int type,
                                const mat_seg_struc *seg, const mat_curve_struc *curve, int *count, char *on)
{
    if (type == MAT_SHAPE_SEG) {
        mat_limits_struc b = {std::min(seg->ps.x, seg->pe.x), std::min(seg->ps.y, seg->pe.y),
                              std::max(seg->ps.x, seg->pe.x), std::max(seg->ps.y, seg->pe.y)};
        if (box_meets(b, ray_box))
            GEN_RAISE(mat__query_ray_cross_seg(ray, seg, count, on));
        return E_OK;
    }
    if (!box_meets(curve_rough_box(curve), ray_box))
        return E_OK;
    mat_dcurve_struc dc = to_dcurve(curve);
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    /* the curve's limits hold both its ends: a ray level with a height
     * between the ends' and starting left of one of them meets the limits,
     * which need not be worked out */
    const bool at_ends = ray->ps.y >= std::min(dc.ps.y, dc.pe.y) && ray->ps.y <= std::max(dc.ps.y, dc.pe.y) &&
                         std::max(dc.ps.x, dc.pe.x) >= ray->ps.x;
    if (!at_ends) {
        mat_dlimits_struc db;
        GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &db));
        if (db.x_max < ray->ps.x || ray->ps.y > db.y_max || ray->ps.y < db.y_min)
            return E_OK;
    }
    GEN_RAISE(mat__query_ray_cross_curve(ray, &dc, r, &curve->ps, &curve->pe, count, on));
    return E_OK;
}

/* One segment or curve record against the ray. */
static int ray_cross_rec(const mat_seg_struc *ray, const mat_limits_struc &ray_box, const mat_cont_struc *edge,
                         int *count, char *on)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        mat_seg_struc s = {edge->e.seg.ps, edge->e.seg.pe};
        GEN_RAISE(ray_cross_edge_shape(ray, ray_box, MAT_SHAPE_SEG, &s, NULL, count, on));
    } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        GEN_RAISE(ray_cross_edge_shape(ray, ray_box, MAT_SHAPE_CURVE, NULL, &edge->e.curve, count, on));
    } else {
        MAT_FAIL("C_TYPE(edge) != C_TYPE(edge)", MAT_QUERY_STATUS_ARG);
    }
    return E_OK;
}

/* ---- Polygons and contours ---- */

/* mat__query_point_in_poly
 *     1 when the point lies inside a checked polygon or on its boundary, else 0.
 * Returns 0, 17001 for a bad argument or record, or a raised status. */
int mat__query_point_in_poly(const mat_poly_struc *poly, const mat_point_struc *point, int *in_poly_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR (poly) && L_PTR (point) && C_LEGAL_POLY(poly), MAT_QUERY_STATUS_ARG);
    // clang-format on
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    if (point->x < lim.x_min || point->x > lim.x_max || point->y < lim.y_min || point->y > lim.y_max) {
        *in_poly_p = 0;
        return E_OK;
    }
    const int nedge = C_POLY_NEDGE(poly); /* a legal polygon, as asserted */
    mat_seg_struc ray = {*point, {ray_end_x(lim.x_max), point->y}};
    mat_limits_struc ray_box = {std::min(ray.ps.x, ray.pe.x), point->y, std::max(ray.ps.x, ray.pe.x), point->y};
    int count = 0;
    char on = 0;
    for (int i = 0; i < nedge && !on; i++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(edge) != MAT_CONT_TYPE_SEG) {
            GEN_RAISE(ray_cross_rec(&ray, ray_box, edge, &count, &on));
            continue;
        }
        /* a segment's box against the ray's, as ray_cross_edge_shape tests it */
        const mat_point_struc &a = edge->e.seg.ps, &b = edge->e.seg.pe;
        if (std::min(a.y, b.y) > ray_box.y_max || std::max(a.y, b.y) < ray_box.y_min ||
            std::min(a.x, b.x) > ray_box.x_max || std::max(a.x, b.x) < ray_box.x_min)
            continue;
        const mat_seg_struc s = {a, b};
        GEN_RAISE(mat__query_ray_cross_seg(&ray, &s, &count, &on));
    }
    *in_poly_p = (on || (count & 1)) ? 1 : 0;
    return E_OK;
}

/* mat__query_point_in_cont
 *     1 when the point lies inside an odd number of the contour's polygons (a
 *     stand-alone polygon is taken as it is), else 0.
 * Returns 0, 17001 for a bad pointer, or a raised status. */
int mat__query_point_in_cont(const mat_cont_struc *cont, const mat_point_struc *point, int *in_cont_p)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(in_cont_p), MAT_QUERY_STATUS_ARG);
    int nrec;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    int inside = 0;
    for (int i = 0; i < nrec;) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        int in = 0;
        GEN_RAISE(mat__query_point_in_poly(&cont[i], point, &in));
        inside += in;
        i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM;
    }
    *in_cont_p = inside & 1;
    return E_OK;
}

/* mat__query_point_in_cont_ind
 *     mat__query_point_in_cont through a bucket index of the contour's edges
 *     (each entered as (polygon position) * nrec + (edge position), cells of
 *     65,536 units): only the edges near the ray are visited, with the same
 *     answer. list is the caller's scratch list.
 * Returns 0, 17001 for a bad pointer or edge id, or a raised status. */
int mat__query_point_in_cont_ind(const mat_cont_struc *cont, const mat_point_struc *point, int ind,
                                 gen_ind_list_struc *list, int *in_cont_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CONT(cont) && L_PTR(point) && L_PTR(list) && L_PTR(in_cont_p),
               MAT_QUERY_STATUS_ARG);
    const int nrec = C_HDR_NREC(cont);
    std::vector<int> polys; /* record index of each polygon, by position */
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec;) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        polys.push_back(i);
        i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM;
    }
    const mat_limits_struc &lim = C_HDR_LIMITS(cont);
    *in_cont_p = 0;
    if (point->y < lim.y_min || point->y > lim.y_max || point->x > lim.x_max)
        return E_OK;
    GEN_RAISE(gen__sort_ind_list_reset(list));
    GEN_RAISE(gen__2d_query(ind, point->x >> 16, point->y >> 16, lim.x_max >> 16, point->y >> 16, 1, list));
    std::vector<int> count(polys.size(), 0);
    std::vector<char> on(polys.size(), 0);
    int last = -1;
    for (int k = 0; k < list->num; k++) {
        int id = list->ind[k];
        if (id == last)
            continue;
        last = id;
        size_t p = (size_t)(id / nrec);
        int e = id % nrec;
        GEN_ASSERT(id >= 0 && p < polys.size() && e < C_POLY_NEDGE(&cont[polys[p]]), MAT_QUERY_STATUS_ARG);
        const mat_poly_struc *poly = &cont[polys[p]];
        const mat_limits_struc &pl = C_POLY_LIMITS(poly);
        if (on[p] || point->x < pl.x_min || point->x > pl.x_max || point->y < pl.y_min || point->y > pl.y_max)
            continue;
        mat_seg_struc ray = {*point, {ray_end_x(pl.x_max), point->y}};
        mat_limits_struc ray_box = {ray.ps.x, point->y, ray.pe.x, point->y};
        GEN_RAISE(ray_cross_rec(&ray, ray_box, &poly[MAT_CONT_POLY_HDR_NUM + e], &count[p], &on[p]));
    }
    int inside = 0;
    for (size_t p = 0; p < polys.size(); p++)
        inside += (on[p] || (count[p] & 1)) ? 1 : 0;
    *in_cont_p = inside & 1;
    return E_OK;
}

/* ---- Outlines ---- */

/* The point set of the circle members, kept for the life of the process. */
static mat_ip_struc outline_ip;

/* mat__query_point_in_outline
 *     1 when the point lies inside an outline of segments, curves and circles, or
 *     on one of its members, else 0; a lone circle is a disc.
 * Returns 0, 17001 for a bad argument or member, or a raised status. */
int mat__query_point_in_outline(mat_outline_struc *outline, const mat_point_struc *point, int *in_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR (outline) && L_PTR (point), MAT_QUERY_STATUS_ARG);
    // clang-format on
    *in_p = 0;
    if (outline->num == 1 && outline->s[0].type == MAT_SHAPE_CIRCLE) {
        const mat_circle_struc &c = outline->s[0].s.circle;
        double d = std::hypot((double)point->x - c.pc.x, (double)point->y - c.pc.y);
        *in_p = c.r >= d ? 1 : 0;
        return E_OK;
    }
    const mat_limits_struc &lim = outline->limits;
    if (point->x < lim.x_min || point->x > lim.x_max || point->y < lim.y_min || point->y > lim.y_max)
        return E_OK;
    if (outline_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&outline_ip, 2));
    mat_seg_struc ray = {*point, {ray_end_x(lim.x_max), point->y}};
    mat_limits_struc ray_box = {std::min(ray.ps.x, ray.pe.x), point->y, std::max(ray.ps.x, ray.pe.x), point->y};
    int count = 0;
    char on = 0;
    for (int i = 0; i < outline->num && !on; i++) {
        mat_shape_struc *shape = &outline->s[i];
        if (shape->type == MAT_SHAPE_SEG) {
            GEN_RAISE(ray_cross_edge_shape(&ray, ray_box, MAT_SHAPE_SEG, &shape->s.seg, NULL, &count, &on));
        } else if (shape->type == MAT_SHAPE_CURVE) {
            GEN_RAISE(ray_cross_edge_shape(&ray, ray_box, MAT_SHAPE_CURVE, NULL, &shape->s.curve, &count, &on));
        } else if (shape->type == MAT_SHAPE_CIRCLE) {
            GEN_RAISE(mat__int_seg_circle(&ray, &shape->s.circle, &outline_ip, 0));
            if (!outline_ip.tangent)
                count += outline_ip.num;
        } else {
            MAT_FAIL("shape->type != shape->type", MAT_QUERY_STATUS_ARG);
        }
    }
    *in_p = (on || (count & 1)) ? 1 : 0;
    return E_OK;
}

/* ---- Double-precision shapes ---- */

/* mat__query_dpoint_in_dshapes
 *     The crossing count of the ray from dpt with double segments and curves, and
 *     whether dpt lies on one of them (the walk stops there); the caller judges
 *     the parity.
 * Returns 0, 17001 for a bad argument or member, or a raised status. */
int mat__query_dpoint_in_dshapes(const mat_dpoint_struc *dpt, mat_dshape_struc *dshapes, int num, int *count_p,
                                 char *on_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR (dshapes), MAT_QUERY_STATUS_ARG);
    // clang-format on
    // clang-format off
    GEN_ASSERT(L_PTR (dpt), MAT_QUERY_STATUS_ARG);
    // clang-format on
    *count_p = 0;
    *on_p = 0;
    int32_t rx = dpt->x >= 2147483647.0 ? MAXINT : (int32_t)dpt->x;
    int32_t ry = (int32_t)dpt->y;
    mat_limits_struc ray_box = {rx, ry, MAXINT, ry};
    for (int i = 0; i < num && !*on_p; i++) {
        mat_dshape_struc *dshape = &dshapes[i];
        if (dshape->type == MAT_SHAPE_SEG) {
            const mat_dseg_struc &s = dshape->s.seg;
            mat_limits_struc b = {(int32_t)std::min(s.ps.x, s.pe.x), (int32_t)std::min(s.ps.y, s.pe.y),
                                  (int32_t)std::max(s.ps.x, s.pe.x), (int32_t)std::max(s.ps.y, s.pe.y)};
            if (box_meets(b, ray_box))
                GEN_RAISE(mat__query_dray_cross_dseg(dpt->x, dpt->y, &s, count_p, on_p));
        } else if (dshape->type == MAT_SHAPE_CURVE) {
            mat_dcurve_struc dc = dshape->s.curve;
            mat_curve_struc ic = {{(int32_t)dc.ps.x, (int32_t)dc.ps.y},
                                  {(int32_t)dc.pe.x, (int32_t)dc.pe.y},
                                  {(int32_t)dc.pc.x, (int32_t)dc.pc.y},
                                  dc.flags};
            if (!box_meets(curve_rough_box(&ic), ray_box))
                continue;
            double r;
            GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
            mat_dlimits_struc db;
            GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &db));
            if (db.x_max >= rx - DP_TOL && db.y_max >= ry - DP_TOL && db.y_min <= ry + DP_TOL)
                GEN_RAISE(mat__query_dray_cross_dcurve(dpt->x, dpt->y, &dc, r, count_p, on_p));
        } else {
            MAT_FAIL("dshape->type != dshape->type", MAT_QUERY_STATUS_ARG);
        }
    }
    return E_OK;
}

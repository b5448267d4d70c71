/* mat_sliver_perim.cpp
 *     Sliver finder, outline test: the distance along a polygon's outline
 *     between the two ends of a candidate's bridge, parallel sides, touch
 *     codes, edge parts and stubs, and the extent of an edge across a bridge. */
#include "mat.h"
#include "mat_sliver_p.h"

#include <vector>

namespace mat_sliver_in {

mat_ip_struc ip_touch; /* bridge against edge */

int ip_ready(mat_ip_struc *ip)
{
    if (ip->magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(ip, 4));
    return E_OK;
}

int touch_shape(const mat_shape_struc *edge, const mat_shape_struc *bridge, mat_point_struc *point_p, int *code_p)
{
    GEN_RAISE(ip_ready(&ip_touch));
    const mat_point_struc *es, *ee;
    if (edge->type == MAT_SHAPE_SEG) {
        es = &edge->s.seg.ps;
        ee = &edge->s.seg.pe;
    } else {
        GEN_ASSERT(edge->type == MAT_SHAPE_CURVE, SLIVER_ARG);
        es = &edge->s.curve.ps;
        ee = &edge->s.curve.pe;
    }
    const mat_point_struc *b1 = &bridge->s.seg.ps, *b2 = &bridge->s.seg.pe;
    const mat_point_struc *tries[4][2] = {{b1, es}, {b2, es}, {b1, ee}, {b2, ee}};
    for (int t = 0; t < 4; t++) {
        if (dpt_dist(tries[t][0]->x, tries[t][0]->y, tries[t][1]->x, tries[t][1]->y) < SLIVER_TOUCH) {
            *code_p = t < 2 ? 1 : 2;
            if (point_p != NULL)
                *point_p = *tries[t][0];
            return E_OK;
        }
    }
    *code_p = 0;
    double dx = b2->x - b1->x, dy = b2->y - b1->y, len = std::hypot(dx, dy);
    if (len < 1.0)
        return E_OK;
    mat_point_struc p1 = {(int32_t)std::lround(b1->x - 10.0 * dx / len), (int32_t)std::lround(b1->y - 10.0 * dy / len)};
    mat_point_struc p2 = {(int32_t)std::lround(b2->x + 10.0 * dx / len), (int32_t)std::lround(b2->y + 10.0 * dy / len)};
    mat_seg_struc ext = {p1, p2};
    if (edge->type == MAT_SHAPE_SEG)
        GEN_RAISE(mat__int_seg_seg(&ext, &edge->s.seg, &ip_touch, 0));
    else
        GEN_RAISE(mat__int_seg_curve(&ext, &edge->s.curve, &ip_touch, 0));
    if (ip_touch.num > 0) {
        *code_p = 3;
        if (point_p != NULL)
            *point_p = ip_touch.pt[0];
    }
    return E_OK;
}

struct side_res {
    int code;
    mat_point_struc pt;
    mat_shape_struc part;
    double add;
    int count_drop;
    int walk_shift; /* +1 the walk starts later, -1 it ends earlier */
};

/* The contribution of one side of a candidate to the outline distance.
 * starts: the outline distance starts at the end of this edge (forward). */
int side_measure(const mat_dipoly_edge_struc *e, const mat_shape_struc *bridge, bool starts, side_res *r)
{
    std::memset(r, 0, sizeof *r);
    GEN_RAISE(mat__sliver_touch_edge(e, bridge, &r->pt, &r->code));
    GEN_RAISE(mat__dipoly_edge_to_shape(e, &r->part));
    /* Leaving the edge forward from the bridge: code 1 (at the start) takes the
     * whole edge, code 2 (at the end) nothing; arriving is the mirror. */
    int whole = starts ? 1 : 2, none = starts ? 2 : 1;
    if (r->code == whole) {
        r->add = e->length;
    } else if (r->code == 3) {
        double len = 0;
        GEN_RAISE(mat__sliver_edge_part(e, &r->pt, starts ? 0 : 1, &r->part, &len));
        r->add = len;
    } else if (r->code == none) {
        GEN_RAISE(mat__sliver_edge_end(e, starts ? 2 : 1, &r->part));
        r->count_drop = 1;
        r->walk_shift = starts ? 1 : -1;
    }
    return E_OK;
}

int edge_index(const mat_dipoly_struc *dp, const mat_dipoly_edge_struc *e)
{
    return (int)(e - dp->edge);
}

} // namespace mat_sliver_in

using namespace mat_sliver_in;

/* ==== Outline test ==== */

namespace {

/* Adds both sides' contributions to the outline distance D of a bridge. */
int sides_measure(const mat_sliver_perim_struc *sp, const mat_shape_struc *bridge, double D, side_res *r1,
                  side_res *r2, double *m_p)
{
    bool d1 = sp->dir == 1;
    GEN_RAISE(side_measure(sp->edge1, bridge, d1, r1));
    GEN_RAISE(side_measure(sp->edge2, bridge, !d1, r2));
    *m_p = D + r1->add + r2->add;
    return E_OK;
}

} // namespace

/* mat__sliver_perim_check
 *     Whether the two sides of a candidate inside one polygon lie far enough
 *     apart along the outline (and, for a neck, whether the outline really
 *     goes round between them). In a hole, parallel sides move the bridge to
 *     the middle of their common part.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_perim_check(mat_shape_struc *shape, int w, int is_hole, int perimeter,
                            const mat_sliver_param_struc *param_p, mat_sliver_perim_struc *sliver_perim,
                            const void **key_p, mat_shape_struc *part1_p, mat_shape_struc *part2_p, int *ok_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR( shape ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( param_p ), SLIVER_ARG);
    GEN_ASSERT(L_PTR( ok_p ), SLIVER_ARG);
    // clang-format on
    *ok_p = 0;
    if (sliver_perim == NULL || sliver_perim->dir == 0 || shape->type != MAT_SHAPE_SEG)
        return E_OK;
    mat_sliver_perim_struc *sp = sliver_perim;
    GEN_ASSERT(L_PTR(sliver_perim->edge1), SLIVER_ARG);
    GEN_ASSERT(L_PTR(sliver_perim->edge2), SLIVER_ARG);
    GEN_ASSERT(sliver_perim->approx_perim_dist > 0, SLIVER_ARG);
    GEN_ASSERT(param_p->dist2sliver_min > 0, SLIVER_ARG);
    bool bott = param_p->mode == MAT_SLIVER_FIND_BOTTLENECKS;
    double ratio = param_p->dist2sliver_min;
    mat_dipoly_struc *dp = sp->dipoly;
    int n = dp->nedge;
    int par = 0;
    mat_shape_struc mid;
    std::memset(&mid, 0, sizeof mid);
    if (is_hole && !bott)
        GEN_RAISE(mat__sliver_parallel(sp->edge1, sp->edge2, shape, &mid, &par));
    int i1 = edge_index(dp, sp->edge1), i2 = edge_index(dp, sp->edge2);
    int from = sp->dir == 1 ? i1 : i2, to = sp->dir == 1 ? i2 : i1;
    int count = ((to - from) % n + n) % n + 1;
    if (bott && count < 3)
        return E_OK;
    double D = sp->approx_perim_dist, M = 0;
    side_res r1, r2;
    GEN_RAISE(sides_measure(sp, shape, D, &r1, &r2, &M));
    if (par == 1) {
        side_res m1, m2;
        double M2 = 0;
        GEN_RAISE(sides_measure(sp, &mid, D, &m1, &m2, &M2));
        if (M2 >= param_p->perim_min && (w < 2 || M2 / w >= ratio)) {
            *shape = mid;
            M = M2;
            r1 = m1;
            r2 = m2;
            r1.code = r2.code = 3;
        }
    }
    /* The side that the outline distance leaves and the side it reaches. */
    side_res &rs = sp->dir == 1 ? r1 : r2, &re = sp->dir == 1 ? r2 : r1;
    int walk_from = from, walk_to = to;
    if (bott) {
        count -= rs.count_drop + re.count_drop;
        if (count < 3)
            return E_OK;
        if (rs.walk_shift > 0)
            walk_from = (walk_from + 1) % n;
        if (re.walk_shift < 0)
            walk_to = (walk_to - 1 + n) % n;
    }
    if (perimeter > 0 && perimeter / 2 < M && w > 1 && (perimeter - M) / w < ratio)
        return E_OK;
    if (M < param_p->perim_min || (w > 1 && M / w < ratio)) {
        if (par == 0 || n > 4)
            return E_OK;
        M = dp->length - M;
        if (M < param_p->perim_min || (w > 1 && M / w < ratio))
            return E_OK;
    }
    if (bott) {
        double sum = 0;
        int between = 0, last = -1;
        for (int k = (walk_from + 1) % n; k != walk_to && sum <= w; k = (k + 1) % n) {
            double ext = 0;
            GEN_RAISE(mat__sliver_edge_extent(&dp->edge[k], shape, &ext));
            sum += ext;
            between++;
            last = k;
        }
        if (sum < 0.95 * w)
            return E_OK;
        if (between == 1 && sum < w) {
            double r = (w - sum) / std::sin(5.0 * SLIVER_PI / 180.0);
            if (r < 1016)
                r = 1016;
            int near = 0;
            GEN_RAISE(mat__sliver_near_corner(&dp->edge[last], shape, r, &near));
            if (near)
                return E_OK;
        }
    }
    if (r1.code == 0 || r2.code == 0)
        return E_OK;
    *ok_p = 1;
    if (key_p != NULL)
        *key_p = dp;
    if (part1_p != NULL)
        *part1_p = r1.part;
    if (part2_p != NULL)
        *part2_p = r2.part;
    return E_OK;
}

namespace {

/* Direction of an edge at a point (a curve's tangent there), and whether it
 * is long enough (1016) to be compared. */
bool edge_dir(const mat_dipoly_edge_struc *e, const mat_point_struc &at, double *ang)
{
    if (e->type == MAT_SHAPE_SEG) {
        *ang = angle_of(e->pe.x - e->ps.x, e->pe.y - e->ps.y);
        return e->length >= 1016;
    }
    double rx = at.x - e->u.pc.x, ry = at.y - e->u.pc.y;
    double r = dpt_dist(e->ps.x, e->ps.y, e->u.pc.x, e->u.pc.y);
    *ang = angle_of(-ry, rx);
    return r >= 1016;
}

} // namespace

/* mat__sliver_parallel
 *     0 the two edges are not parallel, 1 parallel (two segments, or two
 *     concentric curves of opposite sense) with a middle bridge, 2 near
 *     parallel.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_parallel(const mat_dipoly_edge_struc *edge1, const mat_dipoly_edge_struc *edge2,
                         const mat_shape_struc *shape, mat_shape_struc *mid_p, int *code_p)
{
    *code_p = 0;
    double a1 = 0, a2 = 0;
    bool l1 = edge_dir(edge1, shape->s.seg.ps, &a1), l2 = edge_dir(edge2, shape->s.seg.pe, &a2);
    if (!l1 || !l2)
        return E_OK;
    double E = std::fabs(a1 - a2);
    auto in_band = [E](double t) {
        return E <= t || E >= SLIVER_TWO_PI - t || (E >= SLIVER_PI - t && E <= SLIVER_PI + t);
    };
    if (in_band(SLIVER_PAR_TIGHT)) {
        if (edge1->type == MAT_SHAPE_SEG && edge2->type == MAT_SHAPE_SEG) {
            mat_point_struc f[4];
            int d = 0;
            GEN_RAISE(mat__dist_point_seg(&edge2->u.seg.ps, &edge1->u.seg, &f[0], &d));
            GEN_RAISE(mat__dist_point_seg(&edge2->u.seg.pe, &edge1->u.seg, &f[1], &d));
            GEN_RAISE(mat__dist_point_seg(&edge1->u.seg.ps, &edge2->u.seg, &f[2], &d));
            GEN_RAISE(mat__dist_point_seg(&edge1->u.seg.pe, &edge2->u.seg, &f[3], &d));
            *mid_p = seg_shape({(f[0].x + f[1].x) / 2, (f[0].y + f[1].y) / 2},
                               {(f[2].x + f[3].x) / 2, (f[2].y + f[3].y) / 2});
            *code_p = 1;
            return E_OK;
        }
        if (edge1->type == MAT_SHAPE_CURVE && edge2->type == MAT_SHAPE_CURVE && (edge1->cw & 1) != (edge2->cw & 1) &&
            dpt_dist(edge1->u.pc.x, edge1->u.pc.y, edge2->u.pc.x, edge2->u.pc.y) <= 10.0) {
            const mat_dipoly_edge_struc *es[2] = {edge1, edge2};
            double sum = 0;
            for (const mat_dipoly_edge_struc *e : es)
                sum += angle_of(e->ps.x - e->u.pc.x, e->ps.y - e->u.pc.y) +
                       angle_of(e->pe.x - e->u.pc.x, e->pe.y - e->u.pc.y);
            double ang = sum / 4;
            mat_point_struc hit[2];
            for (int k = 0; k < 2; k++) {
                const mat_dipoly_edge_struc *e = es[k];
                double r = dpt_dist(e->ps.x, e->ps.y, e->u.pc.x, e->u.pc.y) + 100;
                mat_seg_struc ray = {{(int32_t)std::lround(e->u.pc.x), (int32_t)std::lround(e->u.pc.y)},
                                     {(int32_t)std::lround(e->u.pc.x + r * std::cos(ang)),
                                      (int32_t)std::lround(e->u.pc.y + r * std::sin(ang))}};
                mat_shape_struc cs;
                GEN_RAISE(mat__dipoly_edge_to_shape(e, &cs));
                GEN_RAISE(ip_ready(&ip_touch));
                GEN_RAISE(mat__int_seg_curve(&ray, &cs.s.curve, &ip_touch, 0));
                if (ip_touch.num != 1) {
                    *code_p = 2;
                    return E_OK;
                }
                hit[k] = ip_touch.pt[0];
            }
            *mid_p = seg_shape(hit[0], hit[1]);
            *code_p = 1;
            return E_OK;
        }
        *code_p = 2;
        return E_OK;
    }
    if (in_band(SLIVER_PAR_LOOSE))
        *code_p = 2;
    return E_OK;
}

/* mat__sliver_touch_edge
 *     0 no contact, 1 a bridge end at the edge's start, 2 at its end, 3 the
 *     bridge lengthened by 10 at each end crosses the edge (first point).
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_touch_edge(const mat_dipoly_edge_struc *edge, const mat_shape_struc *bridge,
                           mat_point_struc *point_p, int *code_p)
{
    mat_shape_struc es;
    GEN_RAISE(mat__dipoly_edge_to_shape(edge, &es));
    GEN_RAISE(touch_shape(&es, bridge, point_p, code_p));
    return E_OK;
}

/* mat__sliver_edge_part
 *     The part of an edge from its start to the point (first set) or from the
 *     point to its end, with its length.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_edge_part(const mat_dipoly_edge_struc *edge, const mat_point_struc *point, int first,
                          mat_shape_struc *part_p, double *len_p)
{
    GEN_RAISE(mat__dipoly_edge_to_shape(edge, part_p));
    if (edge->type == MAT_SHAPE_SEG) {
        if (first) {
            part_p->s.seg.pe = *point;
            *len_p = dpt_dist(point->x, point->y, edge->ps.x, edge->ps.y);
        } else {
            part_p->s.seg.ps = *point;
            *len_p = dpt_dist(point->x, point->y, edge->pe.x, edge->pe.y);
        }
        return E_OK;
    }
    GEN_ASSERT(edge->type == MAT_SHAPE_CURVE, SLIVER_ARG);
    int cw = edge->cw & 1;
    double a0 = angle_of(edge->ps.x - edge->u.pc.x, edge->ps.y - edge->u.pc.y);
    double ae = angle_of(edge->pe.x - edge->u.pc.x, edge->pe.y - edge->u.pc.y);
    double ap = angle_of(point->x - edge->u.pc.x, point->y - edge->u.pc.y);
    double whole = sweep_to(a0, ae, cw);
    if (whole <= 0)
        whole = SLIVER_TWO_PI;
    double to_p = sweep_to(a0, ap, cw);
    double share = whole > to_p + 1e-6 ? to_p / whole : 1.0;
    if (first) {
        part_p->s.curve.pe = *point;
        *len_p = edge->length * share;
    } else {
        part_p->s.curve.ps = *point;
        *len_p = edge->length * (1.0 - share);
    }
    return E_OK;
}

/* mat__sliver_edge_end
 *     The first (which 1) or last (which 2) 20 units of an edge as a segment,
 *     along a curve's tangent.
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_edge_end(const mat_dipoly_edge_struc *edge, int which, mat_shape_struc *stub_p)
{
    const mat_dpoint_struc &end = which == 1 ? edge->ps : edge->pe;
    mat_point_struc pe = {(int32_t)std::lround(end.x), (int32_t)std::lround(end.y)};
    double dx = 0, dy = 0;
    if (edge->type == MAT_SHAPE_SEG) {
        double len = dpt_dist(edge->ps.x, edge->ps.y, edge->pe.x, edge->pe.y);
        if (len >= 1.0) {
            double sx = which == 1 ? edge->pe.x - edge->ps.x : edge->ps.x - edge->pe.x;
            double sy = which == 1 ? edge->pe.y - edge->ps.y : edge->ps.y - edge->pe.y;
            dx = sx / len * SLIVER_STUB;
            dy = sy / len * SLIVER_STUB;
        }
    } else {
        GEN_ASSERT(edge->type == MAT_SHAPE_CURVE, SLIVER_ARG);
        double rx = end.x - edge->u.pc.x, ry = end.y - edge->u.pc.y, r = std::hypot(rx, ry);
        if (r >= 1.0 && edge->length >= 1) {
            /* The tangent in the curve's own sense, pointing into the curve. */
            double tx = (edge->cw & 1) ? ry : -ry, ty = (edge->cw & 1) ? -rx : rx;
            if (which == 2) {
                tx = -tx;
                ty = -ty;
            }
            dx = tx / r * SLIVER_STUB;
            dy = ty / r * SLIVER_STUB;
        }
    }
    mat_point_struc ps = {(int32_t)std::lround(end.x + dx), (int32_t)std::lround(end.y + dy)};
    *stub_p = which == 1 ? seg_shape(pe, ps) : seg_shape(ps, pe);
    return E_OK;
}

/* mat__sliver_edge_extent
 *     The extent of an edge along the bridge's line: the spread of the feet
 *     of its ends (and of a curve's axis extremes within its sweep).
 * Returns 0, 670000 or a callee's status. */
int mat__sliver_edge_extent(const mat_dipoly_edge_struc *edge, const mat_shape_struc *bridge, double *extent_p)
{
    const mat_point_struc &b1 = bridge->s.seg.ps, &b2 = bridge->s.seg.pe;
    double dx = b2.x - b1.x, dy = b2.y - b1.y, len = std::hypot(dx, dy);
    if (len < 1.0) {
        *extent_p = SLIVER_LINE_EXT;
        return E_OK;
    }
    double ux = dx / len, uy = dy / len;
    std::vector<mat_dpoint_struc> pts = {edge->ps, edge->pe};
    if (edge->type == MAT_SHAPE_CURVE) {
        int cw = edge->cw & 1;
        double r = dpt_dist(edge->ps.x, edge->ps.y, edge->u.pc.x, edge->u.pc.y);
        double a0 = angle_of(edge->ps.x - edge->u.pc.x, edge->ps.y - edge->u.pc.y);
        double whole = sweep_to(a0, angle_of(edge->pe.x - edge->u.pc.x, edge->pe.y - edge->u.pc.y), cw);
        if (whole <= 0)
            whole = SLIVER_TWO_PI;
        for (int q = 0; q < 4; q++) {
            double a = q * SLIVER_PI / 2;
            if (sweep_to(a0, a, cw) <= whole)
                pts.push_back({edge->u.pc.x + r * std::cos(a), edge->u.pc.y + r * std::sin(a)});
        }
    } else {
        GEN_ASSERT(edge->type == MAT_SHAPE_SEG, SLIVER_ARG);
    }
    double lo = 0, hi = 0;
    for (size_t k = 0; k < pts.size(); k++) {
        double t = (pts[k].x - b1.x) * ux + (pts[k].y - b1.y) * uy;
        if (t < -SLIVER_LINE_EXT)
            t = -SLIVER_LINE_EXT;
        if (t > len + SLIVER_LINE_EXT)
            t = len + SLIVER_LINE_EXT;
        if (k == 0 || t < lo)
            lo = t;
        if (k == 0 || t > hi)
            hi = t;
    }
    *extent_p = hi - lo;
    return E_OK;
}

/* mat__sliver_near_corner
 *     Near unless both bridge ends lie at least r from both ends of the edge.
 * Returns 0, 670000. */
int mat__sliver_near_corner(const mat_dipoly_edge_struc *edge, const mat_shape_struc *bridge, double r,
                            int *near_p)
{
    GEN_ASSERT(edge->type == MAT_SHAPE_SEG || edge->type == MAT_SHAPE_CURVE, SLIVER_ARG);
    const mat_point_struc *b[2] = {&bridge->s.seg.ps, &bridge->s.seg.pe};
    const mat_dpoint_struc *e[2] = {&edge->ps, &edge->pe};
    *near_p = 0;
    for (auto *p : b)
        for (auto *q : e)
            if (dpt_dist(p->x, p->y, q->x, q->y) < r)
                *near_p = 1;
    return E_OK;
}

/* mat_dcont_graph_dist.cpp
 *     Distances to a contour graph in doubles with the nearest points: between
 *     two edges, from a point, segment or curve, from a shape and between two
 *     graphs, the candidates always taken from the grid index; the near test,
 *     the by-handle entries and the normalisation of a contour through a graph. */
#include "mat.h"

#include <cmath>
#include <cstring>

// Sentinel meaning no distance was measured; it equals the largest 32-bit int, so
// mat__dcont_shape_dist can map it back to MAXINT. Every search starts its best value here, so any
// measured distance replaces it.
#define DIST_NONE 2147483647.0

/* ---- Elementary distances in doubles ---- */

static double dhypot(const mat_dpoint_struc &a, const mat_dpoint_struc &b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Projects p onto the segment's line, clamps the parameter t to [0,1] so the foot stays on the
// segment, writes that foot to *q and returns the distance. Example: segment (0,0)-(10,0) and p
// (15,3) give t 1.5, clamped to 1, so q is (10,0) and the distance is hypot(5,3), about 5.83.
static double point_seg(const mat_dpoint_struc &p, const mat_dseg_struc &s, mat_dpoint_struc *q)
{
    double dx = s.pe.x - s.ps.x, dy = s.pe.y - s.ps.y;
    double l2 = dx * dx + dy * dy;
    // A zero-length segment (l2 zero) uses t 0, so the distance is to its start point; points are
    // measured this way when stored as zero-length segments.
    double t = l2 > 0 ? ((p.x - s.ps.x) * dx + (p.y - s.ps.y) * dy) / l2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    *q = {s.ps.x + t * dx, s.ps.y + t * dy};
    return dhypot(p, *q);
}

// Maps any angle into [0, 2π). fmod keeps the sign of a, so negative results get 2π added: -π/2
// becomes 3π/2.
static double norm_angle(double a)
{
    a = std::fmod(a, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
}

/* Whether the direction at angle a from the centre falls on the curve. */
static bool angle_on_curve(const mat_dcurve_struc &c, double a)
{
    // Start and end directions from the centre, each in (-π, π] as atan2 returns them.
    double as = std::atan2(c.ps.y - c.pc.y, c.ps.x - c.pc.x);
    double ae = std::atan2(c.pe.y - c.pc.y, c.pe.x - c.pc.x);
    bool cw = (c.flags & MAT_CURVE_CW) != 0;
    // Start and end coinciding within DP_TOL is treated as a full circle, so every direction lies
    // on it.
    bool full = std::fabs(c.ps.x - c.pe.x) <= DP_TOL && std::fabs(c.ps.y - c.pe.y) <= DP_TOL;
    if (full)
        return true;
    // Sweep and offset are both measured from the start in the curve's own turning sense. Example,
    // counter-clockwise from angle 0 to π/2: sweep is π/2, a at π/4 gives offset π/4 (on the
    // curve), a at π gives offset π (off it).
    double sweep = cw ? norm_angle(as - ae) : norm_angle(ae - as);
    double off = cw ? norm_angle(as - a) : norm_angle(a - as);
    // The second test accepts offsets just under 2π, which is the start direction after rounding
    // wraps it around.
    return off <= sweep + 1e-12 || off >= 2 * M_PI - 1e-12;
}

// Takes the radius as the distance from centre to start. When the ray from the centre through p
// meets the arc, the nearest point lies on that ray and the distance is |dc - r|; otherwise the
// nearer endpoint wins. Example: centre (0,0), radius 5, p (0,8) on the arc gives q (0,5) and
// distance 3.
static double point_curve(const mat_dpoint_struc &p, const mat_dcurve_struc &c, mat_dpoint_struc *q)
{
    double r = dhypot(c.ps, c.pc);
    double dx = p.x - c.pc.x, dy = p.y - c.pc.y;
    double dc = std::hypot(dx, dy);
    // A point exactly at the centre has no direction, so it falls through to the endpoints, which
    // are both at distance r.
    if (dc > 0 && angle_on_curve(c, std::atan2(dy, dx))) {
        *q = {c.pc.x + dx / dc * r, c.pc.y + dy / dc * r};
        return std::fabs(dc - r);
    }
    double ds = dhypot(p, c.ps), de = dhypot(p, c.pe);
    *q = ds <= de ? c.ps : c.pe;
    return std::fmin(ds, de);
}

// Keeps the smallest distance seen together with its pair of points; the strict comparison means
// the first of several equal candidates wins.
static void take(double d, const mat_dpoint_struc &a, const mat_dpoint_struc &b, double *best, mat_dpoint_struc *pa,
                 mat_dpoint_struc *pb)
{
    if (d < *best) {
        *best = d;
        *pa = a;
        *pb = b;
    }
}

// Builds an unreversed local edge from a segment or curve dshape; a flat curve may come back as
// its chord.
static int edge_of(const mat_dshape_struc *d, mat_dcont_edge_struc *e)
{
    GEN_RAISE(mat__dcont_edge_from_dshape(d, 0, e));
    return E_OK;
}

/* Common points of two edges as distance 0. */
static int touch_point(const mat_dcont_edge_struc *e1, const mat_dcont_edge_struc *e2, bool *touch_p,
                       mat_dpoint_struc *pt)
{
    *touch_p = false;
    // The intersection workspace is zeroed, then initialised for 4 entries, and it is freed before
    // the status is raised, so it is released on failure too.
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    GEN_RAISE(mat__int_init(&ip, 4));
    mat_dpoint_struc pts[DCONT_CROSS_MAX];
    int n = 0;
    // The status is held rather than raised, so the free on the next line always runs.
    int st = mat__dcont_edge_cross(e1, e2, &ip, pts, &n);
    mat__int_free(&ip);
    GEN_RAISE(st);
    // Any crossing or common point counts as distance 0, and only the first returned point is kept
    // as the nearest point.
    if (n > 0) {
        *touch_p = true;
        *pt = pts[0];
    }
    return E_OK;
}

/* mat__dcont_dist_edges
 *     Distance between two local edges; nearest (may be NULL) gets the point on
 *     edge 1, then the point on edge 2. */
int mat__dcont_dist_edges(const mat_dcont_edge_struc *edge1, const mat_dcont_edge_struc *edge2, double *dist_p,
                          mat_dpoint_struc *nearest)
{
    // Only segments and curves can be measured; any other edge type raises DCONT_STATUS_ARG.
    GEN_ASSERT(L_PTR(edge1) && L_PTR(edge2) && L_PTR(dist_p), DCONT_STATUS_ARG);
    GEN_ASSERT(edge1->type == MAT_CONT_TYPE_SEG || edge1->type == MAT_CONT_TYPE_CURVE, DCONT_STATUS_ARG);
    GEN_ASSERT(edge2->type == MAT_CONT_TYPE_SEG || edge2->type == MAT_CONT_TYPE_CURVE, DCONT_STATUS_ARG);
    bool touch = false;
    mat_dpoint_struc tp;
    // The crossing test comes first because the measurements below use only endpoints and the
    // facing points of curves. Two edges crossing in their interiors would otherwise get a
    // positive distance.
    GEN_RAISE(touch_point(edge1, edge2, &touch, &tp));
    // These defaults are kept only if no candidate is ever taken.
    mat_dpoint_struc pa = edge1->s.seg.ps, pb = edge2->s.seg.ps, q;
    double best = DIST_NONE;
    if (touch) {
        best = 0;
        pa = pb = tp;
    } else {
        // Each edge takes both roles in turn: its endpoints are measured against the other edge,
        // and the pair is always stored in (edge 1, edge 2) order, whichever side supplied the
        // point.
        const mat_dcont_edge_struc *es[2] = {edge1, edge2};
        for (int side = 0; side < 2; side++) {
            const mat_dcont_edge_struc *a = es[side], *b = es[1 - side];
            // For two segments that do not cross, the minimum always lies at an endpoint of one of
            // them, so these four measurements are enough; curves need the extra candidates below.
            for (const mat_dpoint_struc *p : {&a->s.seg.ps, &a->s.seg.pe}) {
                double d = b->type == MAT_CONT_TYPE_SEG ? point_seg(*p, b->s.seg, &q) : point_curve(*p, b->s.curve, &q);
                if (side == 0)
                    take(d, *p, q, &best, &pa, &pb);
                else
                    take(d, q, *p, &best, &pa, &pb);
            }
            // A curve can come closest at an interior point, so candidate points on its circle
            // that face the other edge are tried as well.
            if (a->type != MAT_CONT_TYPE_CURVE)
                continue;
            /* the curve's points facing the other edge */
            const mat_dcurve_struc &c = a->s.curve;
            double r = dhypot(c.ps, c.pc);
            mat_dpoint_struc toward[4];
            int nt = 0;
            // Against another curve, the nearest and farthest points of this circle lie on the
            // line through the two centres. Both are tried because the arc may not include one of
            // them.
            if (b->type == MAT_CONT_TYPE_CURVE) {
                const mat_dpoint_struc &oc = b->s.curve.pc;
                double dx = oc.x - c.pc.x, dy = oc.y - c.pc.y, dc = std::hypot(dx, dy);
                if (dc > 0) {
                    toward[nt++] = {c.pc.x + dx / dc * r, c.pc.y + dy / dc * r};
                    toward[nt++] = {c.pc.x - dx / dc * r, c.pc.y - dy / dc * r};
                }
            } else {
                // Against a segment, the candidate is the point of this circle in the direction of
                // the foot of the centre on that segment.
                mat_dpoint_struc f;
                double dc = point_seg(c.pc, b->s.seg, &f);
                // A centre lying on the segment gives no direction, so no candidate is added.
                if (dc > 0) {
                    double dx = f.x - c.pc.x, dy = f.y - c.pc.y;
                    toward[nt++] = {c.pc.x + dx / dc * r, c.pc.y + dy / dc * r};
                }
            }
            // Candidates outside the arc's sweep are not on the edge and are skipped.
            for (int k = 0; k < nt; k++) {
                if (!angle_on_curve(c, std::atan2(toward[k].y - c.pc.y, toward[k].x - c.pc.x)))
                    continue;
                double d = b->type == MAT_CONT_TYPE_SEG ? point_seg(toward[k], b->s.seg, &q)
                                                        : point_curve(toward[k], b->s.curve, &q);
                if (side == 0)
                    take(d, toward[k], q, &best, &pa, &pb);
                else
                    take(d, q, toward[k], &best, &pa, &pb);
            }
        }
    }
    *dist_p = best;
    // The pair is written as (on edge 1, on edge 2), and only when the caller asked for it.
    if (nearest) {
        nearest[0] = pa;
        nearest[1] = pb;
    }
    return E_OK;
}

/* ---- Candidates and minima ---- */

struct cand_list {
    // Candidate edge indices filled by the grid-index queries.
    gen_ind_list_struc list;
    // Set only after a successful init, so the destructor frees the list only when it was
    // allocated; this releases it on every return path, raised errors included.
    bool inited = false;
    ~cand_list()
    {
        if (inited)
            gen__sort_ind_list_free(&list);
    }
    // Uses n as both sizes passed to the list init.
    int init(int n)
    {
        GEN_RAISE(gen__sort_ind_list_init(&list, n, n));
        inited = true;
        return E_OK;
    }
};

// Index results are rechecked with this, so indices outside the used part of the array and deleted
// edges are skipped.
static bool live(const mat_dcont_struc *g, int num)
{
    return num >= 0 && num < g->local_edges_num && !(g->local_edges[num].flags & DLE_DELETED);
}

// The box layout is x_min, y_min, x_max, y_max, the order the index queries expect.
static void box_of_limits(const mat_dlimits_struc &l, double *box)
{
    box[0] = l.x_min;
    box[1] = l.y_min;
    box[2] = l.x_max;
    box[3] = l.y_max;
}

/* mat__dcont_dist_dshape
 *     Distance from a point, segment or curve to the graph; nearest (may be
 *     NULL) the point on the dshape, then on the graph. */
int mat__dcont_dist_dshape(mat_dcont_struc *dcont, const mat_dshape_struc *dshape, mat_dpoint_struc *nearest,
                           double *dist_p)
{
    // The graph must be initialised. On any early return *dist_p stays DIST_NONE.
    GEN_ASSERT(L_PTR(dcont) && dcont->inited && L_PTR(dshape) && L_PTR(dist_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    mat_dcont_edge_struc e;
    double box[4];
    // A point becomes a zero-length segment edge whose box is the point itself; point_seg measures
    // it through its t = 0 case.
    if (dshape->type == MAT_SHAPE_POINT) {
        std::memset(&e, 0, sizeof(e));
        e.type = MAT_CONT_TYPE_SEG;
        e.s.seg = {dshape->s.point, dshape->s.point};
        box[0] = box[2] = dshape->s.point.x;
        box[1] = box[3] = dshape->s.point.y;
    } else if (dshape->type == MAT_SHAPE_SEG || dshape->type == MAT_SHAPE_CURVE) {
        // Segments and curves go through the edge construction and use the edge limits as the
        // query box.
        GEN_RAISE(edge_of(dshape, &e));
        box_of_limits(e.limits, box);
    } else {
        // The condition is always false, so any other shape type raises DCONT_STATUS_ARG.
        GEN_ASSERT(dshape->type != dshape->type, DCONT_STATUS_ARG);
    }
    // With no index or no live edges, the call succeeds with DIST_NONE and leaves nearest
    // unwritten.
    if (dcont->index_id < 0 || dcont->nedges_live <= 0)
        return E_OK;
    cand_list c;
    GEN_RAISE(c.init(100));
    // Only the candidates returned by the near query are measured, not every edge of the graph.
    GEN_RAISE(mat__dcont_index_near_box(dcont, box, &c.list));
    double best = DIST_NONE;
    int min_nlocal_edge = -1;
    for (int i = 0; i < c.list.num; i++) {
        int n = c.list.ind[i];
        if (!live(dcont, n))
            continue;
        double d = 0;
        GEN_RAISE(mat__dcont_dist_edges(&e, &dcont->local_edges[n], &d, NULL));
        // A new minimum must beat the current one by more than DP_TOL, so among nearly equal
        // distances the earliest candidate is kept.
        if (d < best - DP_TOL) {
            best = d;
            min_nlocal_edge = n;
        }
    }
    // Nearest points are computed once, for the winning edge only. If no live candidate was found,
    // the assertion raises DCONT_STATUS_ARG.
    if (nearest) {
        GEN_ASSERT(min_nlocal_edge >= 0, DCONT_STATUS_ARG);
        // This call also overwrites best with the exact distance for that edge.
        GEN_RAISE(mat__dcont_dist_edges(&e, &dcont->local_edges[min_nlocal_edge], &best, nearest));
        // For a point, the point on the shape side is the query point itself.
        if (dshape->type == MAT_SHAPE_POINT)
            nearest[0] = dshape->s.point;
    }
    *dist_p = best;
    return E_OK;
}

/* mat__dcont_dist_point */
int mat__dcont_dist_point(mat_dcont_struc *dcont, const mat_dpoint_struc *point, double *dist_p)
{
    // The graph is checked inside mat__dcont_dist_dshape.
    GEN_ASSERT(L_PTR(point), DCONT_STATUS_ARG);
    // Value-initialised so that unused union fields are zero.
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_POINT;
    d.s.point = *point;
    GEN_RAISE(mat__dcont_dist_dshape(dcont, &d, NULL, dist_p));
    return E_OK;
}

/* mat__dcont_dist_point_max
 *     The same searching the box of half-size dist_max around the point (the
 *     nearest cells when dist_max is 0); the result is not clipped. */
int mat__dcont_dist_point_max(mat_dcont_struc *dcont, const mat_dpoint_struc *point, double dist_max, double *dist_p)
{
    GEN_ASSERT(L_PTR(dcont) && dcont->inited && L_PTR(point) && L_PTR(dist_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    // Slightly negative values down to -DP_TOL are accepted as zero.
    GEN_ASSERT(dist_max >= -DP_TOL, DCONT_STATUS_ARG);
    // A dist_max of zero within DP_TOL falls back to the unbounded near search.
    if (dist_max <= DP_TOL) {
        GEN_RAISE(mat__dcont_dist_point(dcont, point, dist_p));
        return E_OK;
    }
    if (dcont->index_id < 0 || dcont->nedges_live <= 0)
        return E_OK;
    double box[4] = {point->x - dist_max, point->y - dist_max, point->x + dist_max, point->y + dist_max};
    cand_list c;
    GEN_RAISE(c.init(100));
    // The in-box query measures only edges registered in cells that overlap the box. When none lie
    // there, the result stays DIST_NONE; a candidate farther than dist_max still returns its true
    // distance.
    GEN_RAISE(mat__dcont_index_in_box(dcont, box, &c.list));
    mat_dcont_edge_struc e;
    // The point is measured as a zero-length segment, as in mat__dcont_dist_dshape.
    std::memset(&e, 0, sizeof(e));
    e.type = MAT_CONT_TYPE_SEG;
    e.s.seg = {*point, *point};
    double best = DIST_NONE;
    for (int i = 0; i < c.list.num; i++) {
        int n = c.list.ind[i];
        if (!live(dcont, n))
            continue;
        double d = 0;
        GEN_RAISE(mat__dcont_dist_edges(&e, &dcont->local_edges[n], &d, NULL));
        if (d < best - DP_TOL)
            best = d;
    }
    *dist_p = best;
    return E_OK;
}

/* The minimum over candidate edges of graph a against the listed or all edges
 * of graph b (list NULL: all live edges); nearest as (on a, on b). */
static int min_pairs(mat_dcont_struc *a, const gen_ind_list_struc *la, mat_dcont_struc *b,
                     const gen_ind_list_struc *lb, double *best_p, mat_dpoint_struc *nearest, bool *found_p)
{
    // Calls fn for each edge of b to test: the listed indices that are still live, or, with no
    // list, the linked live list walked from first_edge along next, skipping deleted entries. The
    // first error from fn stops the walk and is returned.
    auto each_b = [&](auto fn) -> int {
        if (lb) {
            for (int j = 0; j < lb->num; j++)
                if (live(b, lb->ind[j]))
                    GEN_RAISE(fn(lb->ind[j]));
        } else {
            for (int j = b->first_edge; j >= 0; j = b->local_edges[j].next)
                if (!(b->local_edges[j].flags & DLE_DELETED))
                    GEN_RAISE(fn(j));
        }
        return E_OK;
    };
    // These remember the winning pair; they stay -1 when no pair beats the incoming *best_p.
    int ia = -1, ib = -1;
    for (int i = 0; i < la->num; i++) {
        int n = la->ind[i];
        if (!live(a, n))
            continue;
        GEN_RAISE(each_b([&](int m) {
            double d = 0;
            GEN_RAISE(mat__dcont_dist_edges(&a->local_edges[n], &b->local_edges[m], &d, NULL));
            *found_p = true;
            // *best_p is shared with the caller, so the minimum continues from its starting value,
            // with the same DP_TOL margin as the single-shape search.
            if (d < *best_p - DP_TOL) {
                *best_p = d;
                ia = n;
                ib = m;
            }
            return E_OK;
        }));
    }
    // Nearest points are recomputed for the winning pair only, and *best_p gets that pair's exact
    // distance.
    if (nearest && ia >= 0)
        GEN_RAISE(mat__dcont_dist_edges(&a->local_edges[ia], &b->local_edges[ib], best_p, nearest));
    return E_OK;
}

/* mat__dcont_dist_dconts
 *     Distance between two graphs whose relation is known; nearest (may be
 *     NULL) as (point on graph 1, point on graph 2). */
int mat__dcont_dist_dconts(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int relation, mat_dpoint_struc *nearest,
                           double *dist_p, int *found_p)
{
    GEN_ASSERT(L_PTR(dcont1) && dcont1->inited && L_PTR(dcont2) && dcont2->inited, DCONT_STATUS_ARG);
    // On every early return *dist_p stays DIST_NONE and *found_p 0, unless a zero-distance
    // relation sets them.
    GEN_ASSERT(L_PTR(dist_p) && L_PTR(found_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    *found_p = 0;
    // Graphs that touch, cross or are equal are at distance 0 without any measuring; nearest is
    // left unwritten in these cases.
    switch (relation) {
    case DCONT_REL_TOUCH:
    case DCONT_REL_IN_TOUCH:
    case DCONT_REL_CONTAINS_TOUCH:
    case DCONT_REL_EQUAL:
    case DCONT_REL_CROSS:
        *dist_p = 0;
        *found_p = 1;
        return E_OK;
    default:
        break;
    }
    // Without an index on either graph nothing is measured and found stays 0.
    if (dcont1->index_id < 0 || dcont2->index_id < 0)
        return E_OK;
    double box1[4], box2[4];
    box_of_limits(dcont1->limits, box1);
    box_of_limits(dcont2->limits, box2);
    double best = DIST_NONE;
    bool found = false;
    // Graph 1 inside graph 2: graph 2's edges near graph 1's box are measured against all of graph
    // 1's live edges. min_pairs returns (on 2, on 1), so the pair is swapped back.
    if (relation == DCONT_REL_IN) {
        cand_list c2;
        GEN_RAISE(c2.init(100));
        GEN_RAISE(mat__dcont_index_near_box(dcont2, box1, &c2.list));
        mat_dpoint_struc swapped[2];
        GEN_RAISE(min_pairs(dcont2, &c2.list, dcont1, NULL, &best, nearest ? swapped : NULL, &found));
        if (nearest && found) {
            nearest[0] = swapped[1];
            nearest[1] = swapped[0];
        }
    } else if (relation == DCONT_REL_CONTAINS) {
        // Graph 1 contains graph 2: the mirror case, with graph 1's edges near graph 2's box
        // measured against all of graph 2.
        cand_list c1;
        GEN_RAISE(c1.init(100));
        GEN_RAISE(mat__dcont_index_near_box(dcont1, box2, &c1.list));
        GEN_RAISE(min_pairs(dcont1, &c1.list, dcont2, NULL, &best, nearest, &found));
    } else {
        // For any other relation, both graphs are narrowed to edges near the other's box and only
        // those pairs are measured. If either list is empty, nothing is measured and found stays
        // 0.
        cand_list c1, c2;
        GEN_RAISE(c1.init(100));
        GEN_RAISE(c2.init(100));
        GEN_RAISE(mat__dcont_index_near_box(dcont1, box2, &c1.list));
        GEN_RAISE(mat__dcont_index_near_box(dcont2, box1, &c2.list));
        if (c1.list.num > 0 && c2.list.num > 0)
            GEN_RAISE(min_pairs(dcont1, &c1.list, dcont2, &c2.list, &best, nearest, &found));
    }
    *dist_p = best;
    *found_p = found ? 1 : 0;
    return E_OK;
}

/* mat__dcont_dist_shape
 *     Distance from any shape whose relation to the graph is known. */
int mat__dcont_dist_shape(mat_dcont_struc *dcont, const mat_shape_struc *shape, int relation, mat_dpoint_struc *nearest,
                          double *dist_p)
{
    GEN_ASSERT(L_PTR(dcont) && dcont->inited && L_PTR(shape) && L_PTR(dist_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    mat_dshape_struc d{};
    switch (shape->type) {
    case MAT_SHAPE_POINT:
        d.type = MAT_SHAPE_POINT;
        // Integer shape coordinates are widened to doubles. These three shape types reuse
        // mat__dcont_dist_dshape, with nearest as (on shape, on graph).
        d.s.point = {(double)shape->s.point.x, (double)shape->s.point.y};
        GEN_RAISE(mat__dcont_dist_dshape(dcont, &d, nearest, dist_p));
        return E_OK;
    case MAT_SHAPE_SEG:
        d.type = MAT_SHAPE_SEG;
        d.s.seg = {{(double)shape->s.seg.ps.x, (double)shape->s.seg.ps.y},
                   {(double)shape->s.seg.pe.x, (double)shape->s.seg.pe.y}};
        GEN_RAISE(mat__dcont_dist_dshape(dcont, &d, nearest, dist_p));
        return E_OK;
    case MAT_SHAPE_CURVE:
        d.type = MAT_SHAPE_CURVE;
        d.s.curve.ps = {(double)shape->s.curve.ps.x, (double)shape->s.curve.ps.y};
        d.s.curve.pe = {(double)shape->s.curve.pe.x, (double)shape->s.curve.pe.y};
        d.s.curve.pc = {(double)shape->s.curve.pc.x, (double)shape->s.curve.pc.y};
        d.s.curve.flags = shape->s.curve.flags;
        GEN_RAISE(mat__dcont_dist_dshape(dcont, &d, nearest, dist_p));
        return E_OK;
    default:
        break;
    }
    // The remaining types must have area. They are converted to a contour and loaded into a
    // temporary graph.
    GEN_ASSERT((shape->type & MAT_SHAPE_WITH_AREA), DCONT_STATUS_ARG);
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
    mat_dcont_struc tdcont;
    std::memset(&tdcont, 0, sizeof(tdcont));
    mat__dcont_init(&tdcont);
    // The status is held so that the contour and the temporary graph are released before any error
    // is raised.
    int st = mat__dcont_add_cont_edges(cont, CONT_OP_UNION, &tdcont, DCONT_MODE_EDGE);
    mat__cont_free(cont);
    int found = 0;
    mat_dpoint_struc pair[2];
    if (st == E_OK)
        st = mat__dcont_dist_dconts(dcont, &tdcont, relation, nearest ? pair : NULL, dist_p, &found);
    mat__dcont_clear(&tdcont);
    GEN_RAISE(st);
    bool ok = found != 0;
    // A search that measured nothing (found 0) raises DCONT_STATUS_ARG; the temporary graph has
    // already been cleared.
    GEN_ASSERT(ok, DCONT_STATUS_ARG);
    if (nearest) {
        /* the point on the shape first */
        nearest[0] = pair[1];
        nearest[1] = pair[0];
    }
    return E_OK;
}

/* mat__dcont_is_near
 *     Whether the shape (relation known) comes within tol units of the graph. */
int mat__dcont_is_near(mat_dcont_struc *dcont, const mat_shape_struc *shape, int tol, int relation, double *dist_p,
                       int *is_near_p)
{
    GEN_ASSERT(L_PTR(is_near_p), DCONT_STATUS_ARG);
    *is_near_p = 0;
    GEN_ASSERT(L_PTR(dist_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    // The relation must lie in the code range from DCONT_REL_INSIDE to DCONT_REL_CROSS.
    GEN_ASSERT(relation >= DCONT_REL_INSIDE && relation <= DCONT_REL_CROSS, DCONT_STATUS_ARG);
    // Only outside or disjoint shapes are measured; every other relation in range counts as near
    // at distance 0.
    if (relation == DCONT_REL_OUTSIDE || relation == DCONT_REL_DISJOINT) {
        // With a tol below 1, a separate shape is never near, and the distance stays DIST_NONE.
        if (tol < 1)
            return E_OK;
        GEN_RAISE(mat__dcont_dist_shape(dcont, shape, relation, NULL, dist_p));
        *is_near_p = *dist_p - tol <= DP_TOL;
        return E_OK;
    }
    *dist_p = 0;
    *is_near_p = 1;
    return E_OK;
}

/* ---- By handle ---- */

static int32_t round_away(double v) { return (int32_t)std::round(v); }

/* mat__dcont_dist
 *     Distance, nearest pair and relation of graph 1 to graph 2. */
int mat__dcont_dist(int dcd1, int dcd2, double *dist_p, double *nearest, int *relation_p, int *found_p)
{
    // nearest must hold four doubles: x and y on graph 1, then x and y on graph 2.
    GEN_ASSERT(L_PTR(dist_p) && L_PTR(nearest) && L_PTR(relation_p) && L_PTR(found_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    *relation_p = DCONT_REL_NONE;
    *found_p = 0;
    mat_dcont_struc *dcont1, *dcont2;
    // Handles are resolved first, so an unknown handle raises before anything is allocated.
    GEN_RAISE(mat__dcont_record(dcd1, &dcont1));
    GEN_RAISE(mat__dcont_record(dcd2, &dcont2));
    mat_dcont_int_point_struc *p1 = NULL, *p2 = NULL;
    int count = 0;
    // The intersection points of the two graphs, allocated by the call, feed the relation test;
    // count is their number.
    GEN_RAISE(mat__dcont_int_points_two(dcont1, dcont2, &p1, &p2, &count));
    // The status is held so that p1 and p2 are freed before any error is raised.
    int st = mat__dcont_rel_dconts(dcont1, dcont2, p1, p2, count, 1, relation_p);
    if (st == E_OK) {
        int rel = *relation_p;
        // For a touching, crossing or equal relation with at least one intersection, the first
        // intersection point serves as both nearest points at distance 0. Without one, the
        // relation goes to mat__dcont_dist_dconts, which also gives 0.
        if ((rel == DCONT_REL_TOUCH || rel == DCONT_REL_IN_TOUCH || rel == DCONT_REL_CONTAINS_TOUCH ||
             rel == DCONT_REL_EQUAL || rel == DCONT_REL_CROSS) &&
            count > 0) {
            *dist_p = 0;
            nearest[0] = nearest[2] = p1[0].pt.x;
            nearest[1] = nearest[3] = p1[0].pt.y;
            *found_p = 1;
        } else {
            // The pair is zeroed, so nearest receives zeros when the search leaves it unwritten.
            mat_dpoint_struc pair[2] = {};
            st = mat__dcont_dist_dconts(dcont1, dcont2, rel, pair, dist_p, found_p);
            nearest[0] = pair[0].x;
            nearest[1] = pair[0].y;
            nearest[2] = pair[1].x;
            nearest[3] = pair[1].y;
        }
    }
    if (p1)
        GEN_FREE(p1);
    if (p2)
        GEN_FREE(p2);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_shape_dist
 *     The near test of a shape; the distance rounded half away from zero
 *     (2147483647 when none was measured). */
int mat__dcont_shape_dist(int dcd, const mat_shape_struc *shape, int tol, int *dist_p, int *is_near_p)
{
    GEN_ASSERT(L_PTR(dist_p) && L_PTR(is_near_p), DCONT_STATUS_ARG);
    *dist_p = MAXINT;
    *is_near_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    int rel = DCONT_REL_NONE;
    // The relation is computed first; mat__dcont_is_near uses it to decide whether anything is
    // measured.
    GEN_RAISE(mat__dcont_rel_shape(shape, dcont, 0, &rel));
    double d = DIST_NONE;
    GEN_RAISE(mat__dcont_is_near(dcont, shape, tol, rel, &d, is_near_p));
    *dist_p = d >= DIST_NONE ? MAXINT : round_away(d);
    return E_OK;
}

/* mat__dcont_shape_dist_full
 *     The near test and, when near, the distance record with nearest points,
 *     signed distance and inclusion by the relation. */
int mat__dcont_shape_dist_full(int dcd, const mat_shape_struc *shape, int tol, mat_dist_struc *mat_dist_p,
                               int *is_near_p)
{
    GEN_ASSERT(L_PTR(mat_dist_p), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(is_near_p), DCONT_STATUS_ARG);
    // The record is zeroed with dist MAXINT, so a result that is not near carries no points.
    std::memset(mat_dist_p, 0, sizeof(*mat_dist_p));
    mat_dist_p->dist = MAXINT;
    *is_near_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_ASSERT(L_PTR(shape), DCONT_STATUS_ARG);
    int rel = DCONT_REL_NONE;
    GEN_RAISE(mat__dcont_rel_shape(shape, dcont, 0, &rel));
    double d = DIST_NONE;
    GEN_RAISE(mat__dcont_is_near(dcont, shape, tol, rel, &d, is_near_p));
    // The full record is filled only for near shapes.
    if (!*is_near_p)
        return E_OK;
    mat_dpoint_struc nearest[2] = {};
    // The distance is measured again, this time with nearest points, since mat__dcont_is_near does
    // not return them.
    GEN_RAISE(mat__dcont_dist_shape(dcont, shape, rel, nearest, &d));
    mat_dist_p->p1 = {round_away(nearest[0].x), round_away(nearest[0].y)};
    mat_dist_p->p2 = {round_away(nearest[1].x), round_away(nearest[1].y)};
    // The magnitude is rounded and the sign comes from the relation: positive when disjoint,
    // negative when one shape is inside the other, 0 with intersect set when they touch. Example:
    // a shape inside the graph at 4.6 units gives dist -5.
    int32_t di = std::abs(round_away(d));
    switch (rel) {
    case DCONT_REL_DISJOINT:
        mat_dist_p->dist = di;
        break;
    case DCONT_REL_IN:
        mat_dist_p->dist = -di;
        mat_dist_p->inclusion = MAT_DIST_INC_1_IN_2;
        break;
    case DCONT_REL_CONTAINS:
        mat_dist_p->dist = -di;
        mat_dist_p->inclusion = MAT_DIST_INC_2_IN_1;
        break;
    case DCONT_REL_IN_TOUCH:
        mat_dist_p->dist = 0;
        mat_dist_p->intersect = 1;
        mat_dist_p->inclusion = MAT_DIST_INC_1_IN_2;
        break;
    case DCONT_REL_CONTAINS_TOUCH:
        mat_dist_p->dist = 0;
        mat_dist_p->intersect = 1;
        mat_dist_p->inclusion = MAT_DIST_INC_2_IN_1;
        break;
    case DCONT_REL_TOUCH:
    case DCONT_REL_EQUAL:
    case DCONT_REL_CROSS:
        mat_dist_p->dist = 0;
        mat_dist_p->intersect = 1;
        break;
    default:
        // Any relation not listed raises DCONT_STATUS_ARG.
        GEN_ASSERT(rel != rel, DCONT_STATUS_ARG);
    }
    return E_OK;
}

/* mat__dcont_point_dist */
int mat__dcont_point_dist(int dcd, const mat_dpoint_struc *point, double *dist_p)
{
    GEN_ASSERT(L_PTR(dist_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    // The point pointer is checked inside mat__dcont_dist_point.
    GEN_RAISE(mat__dcont_dist_point(dcont, point, dist_p));
    return E_OK;
}

/* mat__dcont_point_dist_max */
int mat__dcont_point_dist_max(int dcd, const mat_dpoint_struc *point, double dist_max, double *dist_p)
{
    GEN_ASSERT(L_PTR(dist_p), DCONT_STATUS_ARG);
    *dist_p = DIST_NONE;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_dist_point_max(dcont, point, dist_max, dist_p));
    return E_OK;
}

/* mat__dcont_shapes_dist
 *     Relation and distance of two shapes with area through two graphs. */
int mat__dcont_shapes_dist(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *mat_dist,
                           int *is_near_p)
{
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(mat_dist) && L_PTR(is_near_p), DCONT_STATUS_ARG);
    *is_near_p = 0;
    // Shapes without area return success with the zeroed record and is_near 0.
    std::memset(mat_dist, 0, sizeof(*mat_dist));
    if (!(shape1->type & MAT_SHAPE_WITH_AREA) || !(shape2->type & MAT_SHAPE_WITH_AREA))
        return E_OK;
    mat_cont_struc *c1 = NULL, *c2 = NULL;
    int d1 = 0, d2 = 0;
    // Each step runs only while the previous ones succeeded, and the cleanup below runs for both
    // contours and both graphs whichever step failed.
    int st = mat__cont_shape_to_cont(shape1, &c1);
    if (st == E_OK)
        st = mat__cont_shape_to_cont(shape2, &c2);
    if (st == E_OK)
        st = mat__dcont_create(&d1);
    if (st == E_OK)
        st = mat__dcont_create(&d2);
    if (st == E_OK)
        st = mat__dcont_add_cont(c1, d1);
    if (st == E_OK)
        st = mat__dcont_add_cont(c2, d2);
    double dist = DIST_NONE, nearest[4] = {};
    int rel = 0;
    if (st == E_OK)
        st = mat__dcont_dist(d1, d2, &dist, nearest, &rel, is_near_p);
    mat__cont_free(c1);
    mat__cont_free(c2);
    mat__dcont_free(d1);
    mat__dcont_free(d2);
    GEN_RAISE(st);
    // nearest holds graph 1's x and y, then graph 2's.
    mat_dist->p1 = {round_away(nearest[0]), round_away(nearest[1])};
    mat_dist->p2 = {round_away(nearest[2]), round_away(nearest[3])};
    int32_t d = std::abs(round_away(dist));
    // Fields are set in initialiser order: the two points, the signed distance, the intersect
    // flag, then the inclusion code, 1 for IN and -1 for CONTAINS.
    switch (rel) {
    case DCONT_REL_DISJOINT:
        *mat_dist = {mat_dist->p1, mat_dist->p2, d, 0, 0};
        break;
    case DCONT_REL_IN:
        *mat_dist = {mat_dist->p1, mat_dist->p2, -d, 0, 1};
        break;
    case DCONT_REL_CONTAINS:
        *mat_dist = {mat_dist->p1, mat_dist->p2, -d, 0, -1};
        break;
    case DCONT_REL_IN_TOUCH:
        *mat_dist = {mat_dist->p1, mat_dist->p2, 0, 1, 1};
        break;
    case DCONT_REL_CONTAINS_TOUCH:
        *mat_dist = {mat_dist->p1, mat_dist->p2, 0, 1, -1};
        break;
    case DCONT_REL_TOUCH:
    case DCONT_REL_EQUAL:
    case DCONT_REL_CROSS:
        *mat_dist = {mat_dist->p1, mat_dist->p2, 0, 1, 0};
        break;
    default:
        // Any relation not listed raises DCONT_STATUS_ARG.
        GEN_ASSERT(rel != rel, DCONT_STATUS_ARG);
    }
    return E_OK;
}

/* mat__dcont_cont_normalise
 *     A contour loaded into a graph and read back without simplification. */
int mat__dcont_cont_normalise(const mat_cont_struc *cont, mat_cont_struc **result_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(result_p), DCONT_STATUS_ARG);
    *result_p = NULL;
    int dcd = 0;
    // The contour goes into a temporary graph and is read back with 0 as the last argument.
    GEN_RAISE(mat__dcont_create(&dcd));
    int st = mat__dcont_add_cont(cont, dcd);
    if (st == E_OK)
        st = mat__dcont_get_cont(dcd, result_p, 0);
    // The graph is freed whether or not the load or read succeeded; *result_p stays NULL when the
    // load fails.
    mat__dcont_free(dcd);
    GEN_RAISE(st);
    return E_OK;
}

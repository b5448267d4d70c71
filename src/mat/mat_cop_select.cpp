/* mat_cop_select.cpp
 *     The contour engine's selection: edges whose ends disagree (a crossing the
 *     intersection stage missed) are repaired by moving a vertex onto the nearest
 *     edge of the other contour; then every edge is judged inside, outside or on
 *     the other contour's boundary and kept or dropped by the shape's operation. */
#include <cmath>
#include <cstring>

#include "mat.h"

#define TWO_PI (2 * M_PI)
#define VIEW_FACTOR 2
#define KEPT_STEP 101
// A vertex counts as near only when its Manhattan distance is strictly below this value, so a
// vertex exactly 5 away is not near.
#define NEAR_VERTEX 5. /* Manhattan distance of a vertex that is moved */
// This is compared with the least distance that mat__dist_shapes reports: a nearest edge 4.9 away
// is repaired, one 5 away makes the repair fail.
#define MAX_REPAIR 5   /* a nearest edge this far or farther is not repaired */

/* Reports a condition as a failed check with the console copy off. */
#define QUIET_NOTE(text)                                                                                               \
    do {                                                                                                               \
        gen__log_echo_off();                                                                                           \
        gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);                                      \
        gen__log_echo_on();                                                                                            \
    } while (0)

/* Two boxes meet, borders included. */
#define LIMITS_OVERLAP(a, b)                                                                                           \
    (!((a)->x_min > (b)->x_max || (b)->x_min > (a)->x_max || (a)->y_min > (b)->y_max || (b)->y_min > (a)->y_max))

namespace {

/* The pair being selected; the conflict repair and the twin search read it. */
g_cont *g_sel[2] = {NULL, NULL};
// Both lists are set up on first use by list_ready and are emptied by resetting num before each
// fill, so their storage is reused from call to call.
gen_ind_list_struc g_conf_list = {}; /* edges checked for conflicts */
gen_ind_list_struc g_near_list = {}; /* candidates of one repair */

// If either slot fails L_PTR, both slots are refilled from the engine's contours 0 and 1, so the
// twin search and the repair still reach a pair when no selection call has set one.
g_cont *sel_cont(int which)
{
    if (!L_PTR(g_sel[0]) || !L_PTR(g_sel[1])) {
        g_sel[0] = mat__cop_engine_cont(0);
        g_sel[1] = mat__cop_engine_cont(1);
    }
    return g_sel[which];
}

// Each axis is tested on its own, so the points match when both the x and the y offsets are at
// most DP_TOL, even if the diagonal distance is larger.
bool dp_eq(const mat_dpoint_struc &a, const mat_dpoint_struc &b)
{
    return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
}

// lround rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
int rnd(double v)
{
    return (int)std::lround(v);
}

// A list whose magic is not IND_LIST_MAGIC is set up with sizes 1000 and 1000; a list that is
// already set up keeps its contents, and the caller empties it.
int list_ready(gen_ind_list_struc *l)
{
    if (l->magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(l, 1000, 1000));
    return E_OK;
}

// Copies the ends, the centre and the direction into the double-precision curve form that the
// query and transform calls take, with cw becoming MAT_CURVE_CW.
mat_dcurve_struc to_dcurve(const local_edge *e)
{
    mat_dcurve_struc d;
    d.ps = e->ps;
    d.pe = e->pe;
    d.pc = e->pc;
    d.flags = e->cw ? MAT_CURVE_CW : 0u;
    return d;
}

// A segment averages its ends. A curve takes the point at half the sweep past ang_s, so for the
// centre (0,0), r 2, ang_s 0 and sweep π the midpoint is (0,2); a negative, clockwise sweep gives
// a midpoint on the clockwise side.
int mid_point(const local_edge *e, mat_dpoint_struc *m)
{
    if (e->type == MAT_CONT_TYPE_SEG) {
        *m = {(e->ps.x + e->pe.x) / 2, (e->ps.y + e->pe.y) / 2};
    } else {
        double a = e->cons.curve.ang_s + e->cons.curve.sweep / 2;
        *m = {e->pc.x + e->cons.curve.r * std::cos(a), e->pc.y + e->cons.curve.r * std::sin(a)};
    }
    return E_OK;
}

// Gives both ends and the whole edge the same value.
void set_bv(local_edge *e, int bv)
{
    e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)bv;
}

/* Integer shape of an edge, every coordinate rounded half away from zero. */
int edge_shape(const local_edge *edge, mat_shape_struc *s)
{
    // Zeroed so that the fields a shape type does not set hold zero.
    std::memset(s, 0, sizeof *s);
    if (edge->type == MAT_CONT_TYPE_SEG) {
        s->type = MAT_SHAPE_SEG;
        s->s.seg.ps = {rnd(edge->ps.x), rnd(edge->ps.y)};
        s->s.seg.pe = {rnd(edge->pe.x), rnd(edge->pe.y)};
        return E_OK;
    }
    if (edge->type == MAT_CONT_TYPE_CURVE) {
        s->type = MAT_SHAPE_CURVE;
        s->s.curve.ps = {rnd(edge->ps.x), rnd(edge->ps.y)};
        s->s.curve.pe = {rnd(edge->pe.x), rnd(edge->pe.y)};
        s->s.curve.pc = {rnd(edge->pc.x), rnd(edge->pc.y)};
        s->s.curve.flags = edge->cw ? MAT_CURVE_CW : 0u;
        return E_OK;
    }
    // Only segment and curve edges convert; any other type fails with MAT_COP_STATUS_ARG.
    MAT_FAIL("edge->type != edge->type", MAT_COP_STATUS_ARG);
}

// Compares the rounded integer points only; the curve flags are not compared, so two curves with
// the same ends and centre match whatever their direction.
bool same_shape(const mat_shape_struc &a, const mat_shape_struc &b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case MAT_SHAPE_POINT:
        return PT_EQ_INT(a.s.point, b.s.point);
    case MAT_SHAPE_SEG:
        return PT_EQ_INT(a.s.seg.ps, b.s.seg.ps) && PT_EQ_INT(a.s.seg.pe, b.s.seg.pe);
    case MAT_SHAPE_CURVE:
        return PT_EQ_INT(a.s.curve.ps, b.s.curve.ps) && PT_EQ_INT(a.s.curve.pe, b.s.curve.pe) &&
               PT_EQ_INT(a.s.curve.pc, b.s.curve.pc);
    default:
        return false;
    }
}

// For example, (0,0) and (3,-1) give 4, which nearp counts as near.
double manhattan(const mat_dpoint_struc &a, const mat_dpoint_struc &b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

/* Moves every end at w of contour c to y, marking it on the boundary. */
int move_vertex(g_cont *c, const mat_dpoint_struc &w, const mat_dpoint_struc &y)
{
    // The whole chain is walked and every end within DP_TOL of w moves, so both edges that share
    // the vertex move together. Each moved edge is listed as a candidate and its geometry is
    // rebuilt: segments through mat__cop_seg_geom, curves through mat__cop_curve_update, which
    // fails if the sweep changes by 0.2 or more.
    for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next) {
        local_edge *e = mat__cop_edge(n);
        bool moved = false;
        if (dp_eq(e->ps, w)) {
            e->ps = y;
            e->f.bv1 = BV_BOUNDARY;
            moved = true;
        }
        if (dp_eq(e->pe, w)) {
            e->pe = y;
            e->f.bv2 = BV_BOUNDARY;
            moved = true;
        }
        if (!moved)
            continue;
        GEN_RAISE(mat__cop_cand_add(c, n));
        if (e->type == MAT_CONT_TYPE_SEG)
            mat__cop_seg_geom(e);
        else
            GEN_RAISE(mat__cop_curve_update(e));
    }
    return E_OK;
}

/* Splits edge n of contour c at y; exactly one piece must come of it. */
int split_one(g_cont *c, int n, mat_dpoint_struc y)
{
    local_edge *e = mat__cop_edge(n);
    // For a diagonal segment, y is recomputed from the stored line y = a·x + b so that the split
    // point lies on that line.
    if (e->type == MAT_CONT_TYPE_SEG && e->f.orient == OR_DIAGONAL)
        y.y = e->cons.line.a * y.x + e->cons.line.b;
    int new_edges[MAX_NEW_EDGES], num_new = 0;
    GEN_RAISE(mat__cop_split_edge(c, n, &y, COP_ANGLE_COMPUTE, mat__cop_edges_control(), new_edges, &num_new));
    // Callers then read edge n's new end pe as the split point.
    GEN_ASSERT_QUIET(num_new == 1, MAT_COP_STATUS_ARG);
    return E_OK;
}

/* Whether an edge of the other contour conflicts with the midpoint value
 * against the repaired edge's own contour; its value in *bv_p. */
int cand_state(int n, g_cont *own, bool *conflict, int *bv_p)
{
    // An edge conflicts when its ends disagree (3), or when its end value and its midpoint value
    // are opposite definite sides. For example, ends inside and midpoint outside is a conflict,
    // while ends on the boundary and midpoint inside is not, and gives inside.
    int comb, mid;
    GEN_RAISE(mat__cop_edge_bv(n, &comb));
    GEN_RAISE(mat__cop_mid_bv(mat__cop_edge(n), own, &mid));
    *conflict = comb == 3 || (comb != mid && comb != BV_BOUNDARY && mid != BV_BOUNDARY);
    *bv_p = comb == BV_BOUNDARY ? mid : comb;
    return E_OK;
}

} // namespace

/* mat__cop_edge_bv
 *     The combined value of an edge's two ends: I, O, B, or 3 when they
 *     disagree. Returns 0 or 21001. */
int mat__cop_edge_bv(int e_num, int *bv_p)
{
    // Reads both end values from the edge flags and combines them through the table below.
    const local_edge *e = mat__cop_edge(e_num);
    GEN_ASSERT(L_PTR(e) && L_PTR(bv_p), MAT_COP_STATUS_ARG);
    int bv1 = e->f.bv1, bv2 = e->f.bv2;
    // An end already marked 3 is rejected before it can be used as a table index.
    if (bv1 == 3)
        MAT_FAIL("bv1 != bv1", MAT_COP_STATUS_ARG);
    if (bv2 == 3)
        MAT_FAIL("bv2 != bv2", MAT_COP_STATUS_ARG);
    // An end on the boundary takes the other end's value, so boundary with outside gives outside.
    // Two equal ends give their own value, and inside with outside gives 3.
    static const int table[3][3] = {
        {BV_INSIDE, 3, BV_INSIDE}, {3, BV_OUTSIDE, BV_OUTSIDE}, {BV_INSIDE, BV_OUTSIDE, BV_BOUNDARY}};
    *bv_p = table[bv1][bv2];
    return E_OK;
}

/* mat__cop_mid_bv
 *     The value of an edge's midpoint against an engine contour. Returns 0 or
 *     21001. */
int mat__cop_mid_bv(const local_edge *edge, g_cont *g_cont, int *bv_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(g_cont) && L_PTR(bv_p), MAT_COP_STATUS_ARG);
    mat_dpoint_struc m;
    mid_point(edge, &m);
    // A contour with no edges, or a midpoint outside the contour's box widened by DP_TOL, is
    // judged outside without the point test.
    if (g_cont->first < 0 || m.x < g_cont->x_min - DP_TOL || m.x > g_cont->x_max + DP_TOL ||
        m.y < g_cont->y_min - DP_TOL || m.y > g_cont->y_max + DP_TOL) {
        *bv_p = BV_OUTSIDE;
        return E_OK;
    }
    GEN_RAISE(mat__cop_point_bv(&m, g_cont, bv_p, NULL));
    return E_OK;
}

/* mat__cop_find_twin
 *     Looks in the second contour for an edge on both ends of the boundary that
 *     coincides with edge: kind 1 running the same way, 2 the opposite way, 0
 *     none. Returns 0 or 21001. */
int mat__cop_find_twin(const local_edge *edge, int *twin_p, int *kind_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(twin_p) && L_PTR(kind_p), MAT_COP_STATUS_ARG);
    *kind_p = 0;
    *twin_p = -1;
    // Only the second contour of the selected pair is searched; the first match is returned.
    g_cont *c2 = sel_cont(1);
    for (int n = c2->first; n >= 0; n = mat__cop_edge(n)->next) {
        const local_edge *f = mat__cop_edge(n);
        // Only edges with both ends already on the boundary can coincide with another edge.
        if (f->f.bv1 != BV_BOUNDARY || f->f.bv2 != BV_BOUNDARY)
            continue;
        bool same = dp_eq(edge->ps, f->ps) && dp_eq(edge->pe, f->pe);
        bool swapped = dp_eq(edge->ps, f->pe) && dp_eq(edge->pe, f->ps);
        if (!same && !swapped)
            continue;
        int kind = 0;
        // Two segments with matching ends coincide; the end order alone gives the direction.
        if (edge->type == MAT_CONT_TYPE_SEG && f->type == MAT_CONT_TYPE_SEG) {
            kind = same ? 1 : 2;
        } else if (edge->type == MAT_CONT_TYPE_CURVE && f->type == MAT_CONT_TYPE_CURVE) {
            // Two curves also need the same centre. Matching ends in the same order need the same
            // cw flag, and swapped ends need the opposite flag, which is the same arc traced
            // backward.
            if (!dp_eq(edge->pc, f->pc))
                continue;
            if (same && edge->cw == f->cw)
                kind = 1;
            else if (swapped && edge->cw != f->cw)
                kind = 2;
        } else {
            // A segment can match a curve only if the arc sweeps under π and the segment's
            // midpoint lies within DP_TOL of the circle. That holds only for an arc so shallow
            // that its chord lies on it within the tolerance.
            const local_edge *s = edge->type == MAT_CONT_TYPE_SEG ? edge : f;
            const local_edge *c = edge->type == MAT_CONT_TYPE_SEG ? f : edge;
            if (std::fabs(c->cons.curve.sweep) >= M_PI)
                continue;
            mat_dpoint_struc m = {(s->ps.x + s->pe.x) / 2, (s->ps.y + s->pe.y) / 2};
            if (std::fabs(mat__cop_hypot(m.x - c->pc.x, m.y - c->pc.y) - c->cons.curve.r) > DP_TOL)
                continue;
            kind = same ? 1 : 2;
        }
        if (kind != 0) {
            *kind_p = kind;
            *twin_p = n;
            return E_OK;
        }
    }
    return E_OK;
}

/* mat__cop_point_to_curve
 *     Distance from a point to a curve edge and the point's projection on the
 *     curve's circle. Returns 0 or 21001. */
int mat__cop_point_to_curve(const mat_dpoint_struc *point, const local_edge *curve, double radius, double *dist_p,
                            mat_dpoint_struc *near_p)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(curve) && L_PTR(dist_p) && L_PTR(near_p), MAT_COP_STATUS_ARG);
    // The projection q is where the ray from the centre through the point meets the circle; a
    // point within DP_TOL of the centre projects to the circle's rightmost point.
    double dx = point->x - curve->pc.x, dy = point->y - curve->pc.y, d = mat__cop_hypot(dx, dy);
    mat_dpoint_struc q;
    if (d <= DP_TOL)
        q = {curve->pc.x + radius, curve->pc.y};
    else
        q = {curve->pc.x + radius * dx / d, curve->pc.y + radius * dy / d};
    *near_p = q;
    mat_dcurve_struc dc = to_dcurve(curve);
    int code = 0;
    GEN_RAISE(mat__query_dpoint_on_dcurve(&q, &dc, &code));
    // When the on-curve query gives a nonzero code, the distance is the radial gap |d − radius|.
    if (code != 0) {
        *dist_p = std::fabs(d - radius);
        return E_OK;
    }
    // Otherwise the distance is taken to the nearer end and rounded toward zero, so ends 3.7 and
    // 5.2 away give 3, and an end 0.6 away gives 0.
    double ds = mat__cop_hypot(point->x - curve->ps.x, point->y - curve->ps.y);
    double de = mat__cop_hypot(point->x - curve->pe.x, point->y - curve->pe.y);
    double v = std::trunc(mat__cop_fmin(ds, de));
    if (!(std::fabs(v) <= DP_TOL) && v < 1)
        v = 1;
    *dist_p = v;
    return E_OK;
}

/* mat__cop_curve_update
 *     Radius, box, start angle and sweep of a curve edge after an end moved; the
 *     sweep may change by less than 0.2. Returns 0 or 21001. */
int mat__cop_curve_update(local_edge *edge)
{
    GEN_ASSERT(L_PTR(edge), MAT_COP_STATUS_ARG);
    mat_dcurve_struc dc = to_dcurve(edge);
    double r;
    // The radius and the box come from the transform calls on the curve form, and the centre is
    // then read back from that form.
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    mat_dlimits_struc lim;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &lim));
    edge->pc = dc.pc;
    double dxs = edge->ps.x - edge->pc.x, dys = edge->ps.y - edge->pc.y;
    double dxe = edge->pe.x - edge->pc.x, dye = edge->pe.y - edge->pc.y;
    // Neither end may sit on the centre, where its angle would be undefined.
    GEN_ASSERT((dxs != 0. || dys != 0.) && (dxe != 0. || dye != 0.), MAT_COP_STATUS_ARG);
    double as = mat__cop_atan2(dys, dxs), ae = mat__cop_atan2(dye, dxe);
    // The raw angle difference is wrapped so that a counterclockwise sweep is positive and a
    // clockwise one negative. For example, as 0.1 and ae -0.1 give -0.2, which becomes 2π − 0.2
    // counterclockwise and stays -0.2 clockwise; equal angles mean a full circle, ±2π.
    double sweep = ae - as;
    if (std::fabs(as - ae) <= DP_TOL)
        sweep = edge->cw ? -TWO_PI : TWO_PI;
    else if (sweep < 0 && !edge->cw)
        sweep += TWO_PI;
    else if (sweep >= 0 && edge->cw)
        sweep -= TWO_PI;
    // clang-format off
    GEN_ASSERT_QUIET(((edge->cons.curve.sweep - sweep)>0 ? (edge->cons.curve.sweep - sweep) : -(edge->cons.curve.sweep - sweep)) < 0.2, MAT_COP_STATUS_ARG);
    // clang-format on
    edge->cons.curve.r = r;
    edge->cons.curve.ang_s = as;
    edge->cons.curve.sweep = sweep;
    edge->x_min = lim.x_min;
    edge->y_min = lim.y_min;
    edge->x_max = lim.x_max;
    edge->y_max = lim.y_max;
    return E_OK;
}

/* mat__cop_kept_add
 *     Adds a shape with its kind to the kept array, or adds the kind to an equal
 *     shape already there. Returns 0, 21001 or 21002. */
int mat__cop_kept_add(const mat_shape_struc *shape, cop_kept_struc *kept, int kind)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(kept), MAT_COP_STATUS_ARG);
    // The search is linear. An equal shape ORs kind into its op, so kinds combine as bit flags and
    // a shape appears only once.
    for (int i = 0; i < kept->num; i++)
        if (same_shape(kept->ops[i].shape, *shape)) {
            kept->ops[i].op = (int16_t)(kept->ops[i].op | kind);
            return E_OK;
        }
    // When the array is full it grows to num + KEPT_STEP slots, 101 from empty. ops and alloc are
    // replaced only after the new buffer passes the check.
    if (kept->num >= kept->alloc) {
        int n = kept->num + KEPT_STEP;
        cont_op *_new_buf = (cont_op *)GEN_REALLOC(kept->ops, sizeof(cont_op) * (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_COP_STATUS_ALLOC);
        kept->ops = _new_buf;
        kept->alloc = n;
    }
    kept->ops[kept->num].shape = *shape;
    kept->ops[kept->num].op = (int16_t)kind;
    kept->num++;
    return E_OK;
}

/* mat__cop_kept_add_edge
 *     Adds an edge, rounded to a segment or curve shape, to the kept array.
 * Returns 0, 21001 or 21002. */
int mat__cop_kept_add_edge(const local_edge *edge, cop_kept_struc *kept, int kind)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(kept), MAT_COP_STATUS_ARG);
    mat_shape_struc s;
    // The edge is rounded by edge_shape before the duplicate test, so edges that differ by less
    // than the rounding are merged.
    GEN_RAISE(edge_shape(edge, &s));
    GEN_RAISE(mat__cop_kept_add(&s, kept, kind));
    return E_OK;
}

/* mat__cop_fix_conflict
 *     Repairs edge e_num of the first (which 0) or second contour, whose ends lie
 *     on both sides of the other contour, by moving a vertex onto the nearest
 *     edge of the other contour. Returns 0 or 21001. */
int mat__cop_fix_conflict(int e_num, int which)
{
    // e_num must index a slot among the allocated edges.
    int alloc_local_edges = *mat__cop_edges_control()->num_alloc;
    GEN_ASSERT(e_num >= 0 && e_num < alloc_local_edges, MAT_COP_STATUS_ARG);
    g_cont *own = sel_cont(which), *other = sel_cont(1 - which);
    const local_edge *e = mat__cop_edge(e_num);
    const local_edge *lc1 = e;
    const g_cont *lc2 = other;
    // clang-format off
    GEN_ASSERT(LIMITS_OVERLAP(lc1,lc2), MAT_COP_STATUS_ARG);
    // clang-format on

    mat_shape_struc es;
    GEN_RAISE(edge_shape(e, &es));
    /* Candidates of the other contour near e. */
    GEN_RAISE(list_ready(&g_near_list));
    g_near_list.num = 0;
    // With a spatial index, the query box is e's box widened by one unit on each side and shifted
    // right by 16 bits. Without one, every edge of the other contour is a candidate.
    if (other->index_id >= 0) {
        GEN_RAISE(gen__2d_query(other->index_id, ((int)e->x_min - 1) >> 16, ((int)e->y_min - 1) >> 16,
                                ((int)e->x_max + 1) >> 16, ((int)e->y_max + 1) >> 16, 0, &g_near_list));
    } else {
        for (int n = other->first; n >= 0; n = mat__cop_edge(n)->next)
            GEN_RAISE(gen__sort_ind_list_add(&g_near_list, n));
    }
    int min_n = -1;
    double min_dist = 0;
    mat_dist_struc min_st = {};
    bool min_conflict = false;
    int bv_min = 0;
    bool min_judged = false;
    for (int i = 0; i < g_near_list.num; i++) {
        int n = g_near_list.ind[i];
        mat_shape_struc cs;
        GEN_RAISE(edge_shape(mat__cop_edge(n), &cs));
        mat_dist_struc dist_st = {};
        GEN_RAISE(mat__dist_shapes(&es, &cs, &dist_st, DIST_MODE_FULL));
        // A strictly smaller distance replaces the best candidate and clears its judgement; equal
        // distances are weighed only when both are 0, meaning the edges touch.
        if (min_n < 0 || dist_st.dist < min_dist) {
            min_n = n;
            min_dist = dist_st.dist;
            min_st = dist_st;
            min_judged = false;
            continue;
        }
        if (dist_st.dist != min_dist || min_dist != 0)
            continue;
        /* A tie at distance 0. */
        if (!min_judged) {
            GEN_RAISE(cand_state(min_n, own, &min_conflict, &bv_min));
            min_judged = true;
        }
        bool cand_conflict;
        int bv_cand;
        GEN_RAISE(cand_state(n, own, &cand_conflict, &bv_cand));
        if (min_conflict && cand_conflict) {
            if (mat__cop_retry_debug_get())
                QUIET_NOTE("!cand_conflict");
            return MAT_COP_STATUS_ARG;
        }
        bool take = false;
        if (min_conflict) {
            take = false;
        } else if (cand_conflict) {
            take = true;
        } else {
            GEN_ASSERT_QUIET(min_conflict || cand_conflict || bv_cand != bv_min, MAT_COP_STATUS_ARG);
            if (bv_cand == BV_OUTSIDE)
                take = true;
            else
                GEN_ASSERT_QUIET(bv_min == 1, MAT_COP_STATUS_ARG);
        }
        if (take) {
            min_n = n;
            min_st = dist_st;
            min_conflict = cand_conflict;
            bv_min = bv_cand;
        }
    }
    // The repair fails when no candidate was found or the nearest edge is MAX_REPAIR or farther;
    // the note is written only in retry debugging.
    if (min_n < 0 || min_dist >= MAX_REPAIR) {
        if (mat__cop_retry_debug_get())
            QUIET_NOTE("min_dist < 5");
        return MAT_COP_STATUS_ARG;
    }

    const int m_num = min_n;
    const local_edge *M = mat__cop_edge(m_num);
    e = mat__cop_edge(e_num);
    // nearp uses a strict Manhattan distance below NEAR_VERTEX.
    auto nearp = [](const mat_dpoint_struc &a, const mat_dpoint_struc &b) { return manhattan(a, b) < NEAR_VERTEX; };
    g_cont *vertex_cont = own;
    mat_dpoint_struc W, Y;
    // When some end of M is near some end of e, e's vertex is moved onto M's end. M->pe is
    // preferred when it is near either end of e. For example, with e from (0,0) to (10,0) and
    // M->pe at (1,2), Y is (1,2) and W is e->ps.
    bool end_case = nearp(M->ps, e->ps) || nearp(M->ps, e->pe) || nearp(M->pe, e->ps) || nearp(M->pe, e->pe);
    if (end_case) {
        Y = (nearp(M->pe, e->ps) || nearp(M->pe, e->pe)) ? M->pe : M->ps;
        W = nearp(e->pe, Y) ? e->pe : e->ps;
        GEN_RAISE(move_vertex(own, W, Y));
        // Ends of the other contour that equal Y exactly, with no tolerance, are marked boundary
        // and listed as candidates.
        for (int n = other->first; n >= 0; n = mat__cop_edge(n)->next) {
            local_edge *f = mat__cop_edge(n);
            bool hit = false;
            if (f->ps.x == Y.x && f->ps.y == Y.y) {
                f->f.bv1 = BV_BOUNDARY;
                hit = true;
            }
            if (f->pe.x == Y.x && f->pe.y == Y.y) {
                f->f.bv2 = BV_BOUNDARY;
                hit = true;
            }
            if (hit)
                GEN_RAISE(mat__cop_cand_add(other, n));
        }
        return E_OK;
    }
    bool eseg = e->type == MAT_CONT_TYPE_SEG, mseg = M->type == MAT_CONT_TYPE_SEG;
    mat_dist_struc dist_st = min_st;
    // Two segments must touch, and P is the integer contact point. If P is near an end of e, M is
    // split at P and e's vertex moves onto the split point. If P is near an end of M instead, the
    // roles swap. If P is near neither, the repair fails.
    if (eseg && mseg) {
        // clang-format off
        GEN_ASSERT_QUIET(dist_st.dist==0, MAT_COP_STATUS_ARG);
        // clang-format on
        mat_dpoint_struc P = {(double)dist_st.p1.x, (double)dist_st.p1.y};
        if (nearp(e->ps, P) || nearp(e->pe, P)) {
            W = nearp(e->ps, P) ? e->ps : e->pe;
            GEN_RAISE(split_one(other, m_num, P));
            vertex_cont = own;
        } else if (nearp(M->ps, P) || nearp(M->pe, P)) {
            W = nearp(M->ps, P) ? M->ps : M->pe;
            GEN_RAISE(split_one(own, e_num, P));
            vertex_cont = other;
        } else {
            QUIET_NOTE("0");
            return MAT_COP_STATUS_ARG;
        }
        local_edge *split = mat__cop_edge(vertex_cont == own ? m_num : e_num);
        // The split edge's new end is used rather than P, because split_one may have moved the
        // point onto a diagonal line.
        Y = split->pe;
        GEN_RAISE(move_vertex(vertex_cont, W, Y));
        return E_OK;
    }
    if (eseg != mseg) {
        /* s the segment, c the curve; their contours and numbers. */
        const int s_num = mseg ? m_num : e_num, c_num = mseg ? e_num : m_num;
        g_cont *s_cont = mseg ? other : own, *c_cont = mseg ? own : other;
        const local_edge *s = mat__cop_edge(s_num), *c = mat__cop_edge(c_num);
        double ds, de;
        mat_dpoint_struc qs, qe;
        // Both segment ends are projected onto the curve, and the end with the smaller distance is
        // chosen; on a tie, ps is used.
        GEN_RAISE(mat__cop_point_to_curve(&s->ps, c, c->cons.curve.r, &ds, &qs));
        GEN_RAISE(mat__cop_point_to_curve(&s->pe, c, c->cons.curve.r, &de, &qe));
        double d = ds <= de ? ds : de;
        W = ds <= de ? s->ps : s->pe;
        Y = ds <= de ? qs : qe;
        // Under one unit after truncation, the curve is split at the projection and the segment's
        // end moves onto the split point.
        if (d < 1) {
            GEN_RAISE(split_one(c_cont, c_num, Y));
            Y = mat__cop_edge(c_num)->pe;
            GEN_RAISE(move_vertex(s_cont, W, Y));
            return E_OK;
        }
        // clang-format off
        GEN_ASSERT_QUIET(dist_st.dist==0, MAT_COP_STATUS_ARG);
        // clang-format on
        mat_dpoint_struc P = {(double)dist_st.p1.x, (double)dist_st.p1.y};
        // Otherwise W becomes the curve end near the contact point P; if neither curve end is
        // near, W stays the segment end chosen above.
        bool ns = nearp(c->ps, P), ne_ = nearp(c->pe, P);
        if (ns)
            W = c->ps;
        else if (ne_)
            W = c->pe;
        mat_ip_struc ip = {};
        GEN_RAISE(mat__int_init(&ip, 4));
        mat_dseg_struc dseg = {s->ps, s->pe};
        mat_dcircle_struc circle = {c->pc, c->cons.curve.r};
        // The segment is cut against the whole circle. The crossing nearer W by Manhattan distance
        // becomes Y, or W itself when there is no crossing.
        int st = mat__int_dseg_circle(&dseg, &circle, &ip, 0);
        if (st == E_OK) {
            if (ip.num == 0)
                Y = W;
            else if (ip.num == 1 || manhattan(ip.dpt[0], W) <= manhattan(ip.dpt[1], W))
                Y = ip.dpt[0];
            else
                Y = ip.dpt[1];
        }
        // ip is freed before the status is raised, so a failed intersection does not keep its
        // buffer.
        mat__int_free(&ip);
        GEN_RAISE(st);
        // The segment is split at Y and the curve's vertex W moves onto the resulting split point.
        GEN_RAISE(split_one(s_cont, s_num, Y));
        Y = mat__cop_edge(s_num)->pe;
        GEN_RAISE(move_vertex(c_cont, W, Y));
        return E_OK;
    }
    /* Two curves: the smallest of the four projections. */
    struct proj {
        mat_dpoint_struc w, y;
        double d;
        int split_num;
        g_cont *split_cont, *vert_cont;
    } best = {}, cand;
    bool have = false;
    const local_edge *pair[2] = {e, M};
    const int nums[2] = {e_num, m_num};
    g_cont *conts[2] = {own, other};
    // Each end of each curve is projected onto the other curve, e's ends first. The strictly
    // smallest distance wins, so a tie keeps the earlier projection. The target curve is split and
    // the source curve's vertex moves onto the split point.
    for (int k = 0; k < 2; k++) {
        const local_edge *from = pair[k], *onto = pair[1 - k];
        for (int end = 0; end < 2; end++) {
            cand.w = end == 0 ? from->ps : from->pe;
            GEN_RAISE(mat__cop_point_to_curve(&cand.w, onto, onto->cons.curve.r, &cand.d, &cand.y));
            cand.split_num = nums[1 - k];
            cand.split_cont = conts[1 - k];
            cand.vert_cont = conts[k];
            if (!have || cand.d < best.d) {
                best = cand;
                have = true;
            }
        }
    }
    GEN_RAISE(split_one(best.split_cont, best.split_num, best.y));
    Y = mat__cop_edge(best.split_num)->pe;
    GEN_RAISE(move_vertex(best.vert_cont, best.w, Y));
    (void)vertex_cont;
    return E_OK;
}

/* An edge with one end inside the other contour and the other outside. */
static bool in_conflict(const local_edge *e)
{
    // Only a definite inside and outside pair counts; ends on the boundary or marked 3 do not.
    int bv1 = e->f.bv1, bv2 = e->f.bv2;
    return (bv1 == BV_INSIDE && bv2 == BV_OUTSIDE) || (bv1 == BV_OUTSIDE && bv2 == BV_INSIDE);
}

/* mat__cop_fix_conflicts
 *     Repairs every edge of both contours near the other one whose ends lie on
 *     both sides of it. Returns 0 or 21001 when a repair fails. */
int mat__cop_fix_conflicts(g_cont *g_c1, g_cont *g_c2, const cop_setup *setup)
{
    GEN_ASSERT(L_PTR(g_c1) && L_PTR(g_c2), MAT_COP_STATUS_ARG);
    // The pair is stored so that sel_cont, inside mat__cop_fix_conflict and mat__cop_find_twin,
    // sees these contours.
    g_sel[0] = g_c1;
    g_sel[1] = g_c2;
    if (!L_PTR(setup))
        setup = mat__cop_setup_default();
    int failed = E_OK;
    for (int which = 0; which < 2; which++) {
        g_cont *c = which == 0 ? g_c1 : g_c2, *o = which == 0 ? g_c2 : g_c1;
        // A pass is skipped when either contour has no edges.
        if (c->first < 0 || o->first < 0)
            continue;
        GEN_RAISE(list_ready(&g_conf_list));
        g_conf_list.num = 0;
        // With an index, the candidates are this contour's edges inside the other contour's box,
        // widened and shifted as in the repair query.
        if (c->index_id >= 0) {
            GEN_RAISE(gen__2d_query(c->index_id, ((int)o->x_min - 1) >> 16, ((int)o->y_min - 1) >> 16,
                                    ((int)o->x_max + 1) >> 16, ((int)o->y_max + 1) >> 16, 0, &g_conf_list));
        } else {
            /* the chain is listed only when one of its edges is in conflict */
            bool any = false;
            for (int n = c->first; n >= 0 && !any; n = mat__cop_edge(n)->next)
                any = in_conflict(mat__cop_edge(n));
            if (!any)
                continue;
            for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next)
                GEN_RAISE(gen__sort_ind_list_add(&g_conf_list, n));
        }
        for (int i = 0; i < g_conf_list.num; i++) {
            int n = g_conf_list.ind[i];
            // Conflict is tested again here because an earlier repair marks moved ends boundary,
            // which can clear a later edge that shared the vertex.
            if (!in_conflict(mat__cop_edge(n)))
                continue;
            if (mat__cop_fix_conflict(n, which) == E_OK)
                continue;
            mat__cop_fail_note(mat__cop_edge(n));
            if (setup->print_state)
                mat__cop_state_print(0);
            // Without the keep-critical-points setting the first failure aborts. With it, the edge
            // is recorded in the kept array with kind 2, the loop goes on, and the failure is
            // returned at the end.
            if (!mat__cop_keep_cp_get())
                return MAT_COP_STATUS_ARG;
            GEN_RAISE(mat__cop_kept_add_edge(mat__cop_edge(n), mat__cop_kept(), 2));
            failed = MAT_COP_STATUS_ARG;
        }
    }
    return failed;
}

/* mat__cop_select_edges
 *     Judges every edge of both contours against the other and keeps it by the
 *     operation op of shape nop: per shape (final 0) the kept edges of g_c2 move
 *     into g_c1 and dropped edges of g_c1 are marked; after the last shape (final
 *     1) the kept edges become critical points and edges. Returns 0 or 21001. */
int mat__cop_select_edges(g_cont *g_c1, g_cont *g_c2, int nop, int op, int final, const cop_setup *setup)
{
    (void)nop;
    GEN_ASSERT(L_PTR(g_c1) && L_PTR(g_c2), MAT_COP_STATUS_ARG);
    if (!L_PTR(setup))
        setup = mat__cop_setup_default();
    // Critical points are reset before the last shape adds to them.
    if (final)
        GEN_RAISE(mat__cop_cp_reset());
    // Repairs run first, so every edge reaching the judgement below has ends that agree.
    GEN_RAISE(mat__cop_fix_conflicts(g_c1, g_c2, setup));
    g_sel[0] = g_c1;
    g_sel[1] = g_c2;
    local_edges_control *control = mat__cop_edges_control();
    for (int which = 0; which < 2; which++) {
        g_cont *c = which == 0 ? g_c1 : g_c2, *o = which == 0 ? g_c2 : g_c1;
        // For a non-final union or difference, the first contour walks only its candidate chain
        // instead of every edge.
        bool by_cand = which == 0 && !final && (op == CONT_OP_UNION || op == CONT_OP_DIFF);
        // The walk fails once it has visited twice the contour's edge count, which stops a cyclic
        // chain.
        int view_edge_limit = VIEW_FACTOR * c->num, view_edge_count = 0;
        int n = by_cand ? c->cand_head : c->first;
        while (n >= 0) {
            view_edge_count++;
            GEN_ASSERT_QUIET(view_edge_count < view_edge_limit, MAT_COP_STATUS_ARG);
            local_edge *e = mat__cop_edge(n);
            // next is read before any change, because a kept edge of g_c2 is unlinked and relinked
            // into g_c1.
            int next = by_cand ? e->cand_next : e->next;
            // Second-contour edges already marked boundary, as twins found while walking the first
            // contour, are skipped; the first contour must therefore be walked first.
            if (which == 1 && e->f.bve == BV_BOUNDARY) {
                n = next;
                continue;
            }
            int bv1 = e->f.bv1, bv2 = e->f.bv2, state;
            bool keep_twin = false, boundary = false;
            // A conflict left after the repairs fails the selection.
            if ((bv1 == BV_INSIDE && bv2 == BV_OUTSIDE) || (bv1 == BV_OUTSIDE && bv2 == BV_INSIDE)) {
                mat__cop_fail_note(e);
                if (setup->print_state)
                    mat__cop_state_print(0);
                return MAT_COP_STATUS_ARG;
            }
            if (bv1 == 3)
                MAT_FAIL("bv1 != bv1", MAT_COP_STATUS_ARG);
            // With both ends on the boundary, a second-contour edge is judged by its midpoint. A
            // first-contour edge with a twin is boundary, kept only when the twin runs the same
            // way, and the twin is marked so it is skipped later. Same-way overlaps keep one copy,
            // and opposite overlaps keep neither.
            if (bv1 == BV_BOUNDARY && bv2 == BV_BOUNDARY) {
                if (which == 1) {
                    GEN_RAISE(mat__cop_mid_bv(e, o, &state));
                } else {
                    int twin, kind;
                    GEN_RAISE(mat__cop_find_twin(e, &twin, &kind));
                    if (kind == 0) {
                        GEN_RAISE(mat__cop_mid_bv(e, o, &state));
                    } else {
                        state = BV_BOUNDARY;
                        boundary = true;
                        keep_twin = kind == 1;
                        mat__cop_edge(twin)->f.bve = BV_BOUNDARY;
                    }
                }
            } else if (bv1 == BV_BOUNDARY) {
                if (bv2 == 3)
                    MAT_FAIL("bv2 != bv2", MAT_COP_STATUS_ARG);
                // With one end on the boundary, the other end decides.
                state = bv2;
            } else {
                state = bv1;
            }
            e = mat__cop_edge(n);
            e->f.bve = (uint16_t)state;
            bool keep;
            // Union keeps edges outside the other contour, and intersection keeps those inside.
            // Difference keeps the first contour's outside edges and the second contour's inside
            // edges, so A minus B keeps A outside B and B inside A. Boundary edges without a twin
            // and any other op keep nothing.
            if (boundary)
                keep = keep_twin;
            else if (state == BV_BOUNDARY)
                keep = false;
            else if (op == CONT_OP_UNION)
                keep = state == BV_OUTSIDE;
            else if (op == CONT_OP_INTERSECT)
                keep = state == BV_INSIDE;
            else if (op == CONT_OP_DIFF)
                keep = which == 0 ? state == BV_OUTSIDE : state == BV_INSIDE;
            else
                keep = false;
            // On the last shape, kept edges become critical points and edges. Otherwise kept edges
            // of the second contour move into the first, set outside on all values, flagged moved,
            // unlisted and added to the candidates, while dropped first-contour edges are only
            // flagged.
            if (final) {
                if (keep)
                    GEN_RAISE(mat__cop_cp_add_edge(e, n, mat__cop_cp_control(), mat__cop_ce_control()));
            } else if (which == 1) {
                if (keep) {
                    GEN_RAISE(mat__cop_edge_unlink(g_c2, n, 1));
                    e = mat__cop_edge(n);
                    GEN_RAISE(mat__cop_edge_append(g_c1, e, n, 0, control));
                    set_bv(e, BV_OUTSIDE);
                    e->f.moved = 1;
                    e->f.listed = 0;
                    GEN_RAISE(mat__cop_cand_add(g_c1, n));
                }
            } else if (!keep) {
                e->f.dropped = 1;
            }
            n = next;
        }
    }
    // Before the last shape, g_c2 is cleared once its kept edges have moved into g_c1.
    if (!final)
        GEN_RAISE(mat__cop_cont_clear(g_c2));
    return E_OK;
}

/* mat_decompose_cut.cpp
 *     The horizontal-cut decomposition of one island with its holes: its edges
 *     loaded into a working graph of the contour engine (curves split into
 *     monotone pieces), horizontal cuts from the vertex points to the nearest
 *     boundary on the left and on the right, each cut a pair of opposite edges
 *     with the edge it lands on split there; then the faces are traced. Seam
 *     lines may be laid along the cuts. */
#include "mat_decompose_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// Equality of coordinates within DP_TOL; most tests on cut geometry use it instead of exact
// comparison.
#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)
// Growth of the vertex-point arrays, in entries, per reallocation.
#define VP_STEP 3000
#define POINTS_STEP 100

// One crossing of a horizontal cut ray with an edge: where it lies, the edge's index in the graph,
// and whether it falls on one of that edge's ends.
struct ray_point {
    double x, y;
    int edge;
    int is_vertex;
};

// State shared by every stage of one cut decomposition: the working graph, its edge storage (edges
// are addressed by index), the vertex points the cuts start from, and the seam lines gathered for
// the end.
struct dec_cut_ctx {
    g_cont gc;
    local_edges_control *le;
    dec_vp_struc vp;
    // In holes-only mode, cuts start only from hole points at a hole's extreme x and go outward on
    // that side only.
    unsigned char holes_only;
    const dec_setup *setup;
    fill_lines fl;
};

static local_edge *edge_at(dec_cut_ctx *c, int num) { return &(*c->le->local_edges)[num]; }

/* ---- Vertex points ---- */

static int vp_add(dec_vp_struc *vp, double x, double y, int side)
{
    // Both arrays grow together by VP_STEP, so they always hold the same count. The side byte is 0
    // for a cut to the left and 1 for one to the right; outside holes-only mode it is 0 and goes
    // unused.
    if (vp->vp_array_num >= vp->vp_alloc) {
        int n = vp->vp_alloc + VP_STEP;
        void *_new_buf = GEN_REALLOC(vp->vp_array, (size_t)n * sizeof(mat_dpoint_struc));
        GEN_ASSERT(L_PTR(_new_buf), DEC_STATUS_ALLOC);
        vp->vp_array = (mat_dpoint_struc *)_new_buf;
        _new_buf = GEN_REALLOC(vp->vp_side, (size_t)n);
        GEN_ASSERT(L_PTR(_new_buf), DEC_STATUS_ALLOC);
        vp->vp_side = (unsigned char *)_new_buf;
        vp->vp_alloc = n;
    }
    vp->vp_array[vp->vp_array_num] = {x, y};
    vp->vp_side[vp->vp_array_num] = (unsigned char)side;
    vp->vp_array_num++;
    return E_OK;
}

// Per polygon: its x limits (curves may snap these to rounded extremes) and whether a vertex point
// has been taken at the right or left limit.
struct targets {
    double x_max, x_min;
    int found_right, found_left;
};

/* One end of an edge as a vertex point, by the mode's rules. */
static int vertex_one(dec_cut_ctx *c, int num, bool start, targets *t)
{
    // A vertical hole side offers its midpoint instead of its ends. Points equal to an existing
    // one are skipped exactly. Outside holes-only mode every other end becomes a point. In
    // holes-only mode only the first point within one unit of x_max (side 1) or x_min (side 0) is
    // kept. Example: the edge (1000,0)-(1000,400) on a hole with x_max 1000 gives (1000,200) on
    // side 1, and the edge is split at y 200.
    local_edge *e = edge_at(c, num);
    mat_dpoint_struc p = start ? e->ps : e->pe;
    bool vertical_hole_side = c->holes_only && e->type == MAT_CONT_TYPE_SEG && e->f.orient == OR_VERTICAL;
    if (vertical_hole_side)
        p = {e->ps.x, (e->ps.y + e->pe.y) / 2};
    for (int k = c->vp.vp_array_num - 1; k >= 0; k--)
        if (c->vp.vp_array[k].x == p.x && c->vp.vp_array[k].y == p.y)
            return E_OK;
    if (!c->holes_only)
        return vp_add(&c->vp, p.x, p.y, 0);
    int side = -1;
    if (!t->found_right && std::fabs(p.x - t->x_max) <= 1) {
        t->found_right = 1;
        side = 1;
    } else if (!t->found_left && std::fabs(p.x - t->x_min) <= 1) {
        t->found_left = 1;
        side = 0;
    }
    if (side < 0)
        return E_OK;
    GEN_RAISE(vp_add(&c->vp, p.x, p.y, side));
    // The split makes the midpoint a graph vertex, so the cut from it starts at an edge end.
    if (vertical_hole_side && !ADP_EQ(p.y, e->ps.y) && !ADP_EQ(p.y, e->pe.y)) {
        int new_edges[MAX_NEW_EDGES], nn = 0;
        GEN_RAISE(mat__cop_split_edge(&c->gc, num, &p, COP_ANGLE_COMPUTE, c->le, new_edges, &nn));
    }
    return E_OK;
}

static int add_vertex(dec_cut_ctx *c, int num, targets *t)
{
    local_edge *e = edge_at(c, num);
    // Horizontal sides in holes-only mode lie along a cut direction and give no points.
    if (c->holes_only && e->type == MAT_CONT_TYPE_SEG && e->f.orient == OR_HORIZONTAL)
        return E_OK;
    GEN_RAISE(vertex_one(c, num, true, t));
    GEN_RAISE(vertex_one(c, num, false, t));
    return E_OK;
}

/* ---- Loading ---- */

static int add_seg(dec_cut_ctx *c, double xs, double ys, double xe, double ye, int bv, bool collect, targets *t)
{
    // Cut edges pass BV_INSIDE and no collection, while boundary edges pass BV_NONE.
    // mat__cop_seg_geom fills the derived geometry before the edge joins the graph.
    int num = -1;
    GEN_RAISE(mat__cop_edge_new(&num, c->le));
    local_edge *e = edge_at(c, num);
    std::memset(&e->cons, 0, sizeof(e->cons));
    e->type = MAT_CONT_TYPE_SEG;
    e->ps = {xs, ys};
    e->pe = {xe, ye};
    e->pc = {0, 0};
    e->cw = 0;
    e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)bv;
    e->f.dropped = e->f.moved = 0;
    mat__cop_seg_geom(e);
    GEN_RAISE(mat__cop_cont_add_edge(&c->gc, e, num, 0, c->le));
    if (collect)
        GEN_RAISE(add_vertex(c, num, t));
    return E_OK;
}

static void curve_limits(local_edge *e)
{
    // If mat__trans_dcurve_limits fails, the edge keeps whatever limits it had.
    mat_dcurve_struc dc = {e->ps, e->pe, e->pc, e->cw ? MAT_CURVE_CW : 0u};
    mat_dlimits_struc l;
    if (mat__trans_dcurve_limits(&dc, e->cons.curve.r, &l) == E_OK) {
        e->x_min = l.x_min;
        e->y_min = l.y_min;
        e->x_max = l.x_max;
        e->y_max = l.y_max;
    }
}

static int add_curve(dec_cut_ctx *c, mat_dpoint_struc ps, mat_dpoint_struc pe, mat_dpoint_struc pc, int cw, int bv,
                     bool collect, targets *t)
{
    double dxs = ps.x - pc.x, dys = ps.y - pc.y, dxe = pe.x - pc.x, dye = pe.y - pc.y;
    // Neither end may coincide with the centre, since the radius and angles come from those
    // offsets.
    GEN_ASSERT((dxs != 0. || dys != 0.) && (dxe != 0. || dye != 0.), DEC_STATUS_ARG);
    int num = -1;
    GEN_RAISE(mat__cop_edge_new(&num, c->le));
    local_edge *e = edge_at(c, num);
    e->type = MAT_CONT_TYPE_CURVE;
    e->pc = pc;
    e->cw = (uint8_t)(cw ? 1 : 0);
    e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)bv;
    e->f.dropped = e->f.moved = 0;
    double r = std::hypot(dxs, dys);
    // Equal ends mean a full circle. Both ends are moved to the top point, with start angle π/2
    // and a sweep of ±2π by direction.
    if (ADP_EQ(ps.x, pe.x) && ADP_EQ(ps.y, pe.y)) {
        ps = pe = {pc.x, pc.y + r};
        e->ps = ps;
        e->pe = pe;
        e->cons.curve.r = r;
        e->cons.curve.ang_s = M_PI / 2;
        e->cons.curve.sweep = cw ? -2 * M_PI : 2 * M_PI;
    } else {
        e->ps = ps;
        e->pe = pe;
        e->cons.curve.r = r;
        mat__cop_curve_angles(e);
    }
    curve_limits(e);
    bool near_target = false;
    // A curve whose rounded extreme x lies within one unit of the polygon's limit moves the limit
    // onto it. vertex_one's one-unit match then catches the split point at that extreme.
    auto snap_targets = [&]() {
        if (std::fabs(t->x_max - std::round(e->x_max)) <= 1) {
            t->x_max = std::round(e->x_max);
            near_target = true;
        }
        if (std::fabs(t->x_min - std::round(e->x_min)) <= 1) {
            t->x_min = std::round(e->x_min);
            near_target = true;
        }
    };
    snap_targets();
    if (!ADP_EQ(ps.x, pe.x) || !ADP_EQ(ps.y, pe.y)) {
        /* An end a little off the vertical through the centre (rounded
         * centres do that): the centre slides along the chord's bisector
         * until it stands exactly below or above that end, so the quarter
         * turn falls on the end and leaves no sliver piece beside it. */
        double offs = std::fabs(dxs), offe = std::fabs(dxe);
        bool near_s = offs >= DP_TOL && offs < 50, near_e = offe >= DP_TOL && offe < 50;
        if ((near_s || near_e) && std::fabs(pe.y - ps.y) >= DP_TOL) {
            const mat_dpoint_struc &ref = near_s && near_e ? (offe < offs ? pe : ps) : near_s ? ps : pe;
            // The new centre lies on the chord's perpendicular bisector at x = ref.x. The radius
            // becomes the vertical distance to ref, and the limits are redone only if the target
            // limits depended on them.
            mat_dpoint_struc npc = {ref.x, pc.y - (pc.x - ref.x) * (ps.x - pe.x) / (pe.y - ps.y)};
            r = std::fabs(ref.y - npc.y);
            pc = npc;
            e->pc = pc;
            e->cons.curve.r = r;
            mat__cop_curve_angles(e);
            if (near_target) {
                curve_limits(e);
                snap_targets();
            }
        }
    }
    GEN_RAISE(mat__cop_cont_add_edge(&c->gc, e, num, 0, c->le));
    /* split at the quarter turns more than one unit of arc from both ends */
    double as = e->cons.curve.ang_s, sweep = e->cons.curve.sweep;
    (void)as;
    static const double ux[4] = {1, 0, -1, 0}, uy[4] = {0, 1, 0, -1};
    static const double angs[4] = {0, M_PI / 2, M_PI, -M_PI / 2};
    std::vector<std::pair<double, int>> cuts;
    for (int j = 0; j < 4; j++) {
        // The arc angle from the start to the axis direction j, measured along the sweep and
        // folded into [0, 2π). Example: a counter-clockwise arc from -π/4 with sweep π and r 100
        // keeps j 0 at π/4 (78.5 units from the start) and j 1 at 3π/4. j 2 at 5π/4 lies past the
        // sweep, and so does j 3 at 7π/4.
        double off = cw ? e->cons.curve.ang_s - angs[j] : angs[j] - e->cons.curve.ang_s;
        off = std::fmod(off, 2 * M_PI);
        if (off < 0)
            off += 2 * M_PI;
        if (off * r <= 1 || (std::fabs(sweep) - off) * r <= 1 || off >= std::fabs(sweep))
            continue;
        cuts.push_back({off, j});
    }
    std::sort(cuts.begin(), cuts.end());
    int cur = num;
    std::vector<int> pieces = {num};
    // The splits are applied in order along the sweep. Each one cuts the remainder, the last new
    // edge, so the pieces come out y-monotone and in order.
    for (const auto &cut : cuts) {
        int j = cut.second;
        mat_dpoint_struc p = {pc.x + r * ux[j], pc.y + r * uy[j]};
        int new_edges[MAX_NEW_EDGES], nn = 0;
        GEN_RAISE(mat__cop_split_edge(&c->gc, cur, &p, angs[j], c->le, new_edges, &nn));
        if (nn > 0) {
            cur = new_edges[nn - 1];
            pieces.push_back(cur);
        }
    }
    if (collect)
        for (int k = (int)pieces.size() - 1; k >= 0; k--)
            GEN_RAISE(add_vertex(c, pieces[(size_t)k], t));
    return E_OK;
}

static int load_edge(dec_cut_ctx *c, mat_cont_struc rec, bool collect, targets *t)
{
    if (C_TYPE(&rec) == MAT_CONT_TYPE_CURVE) {
        mat_dcurve_struc dc = {{(double)rec.e.curve.ps.x, (double)rec.e.curve.ps.y},
                               {(double)rec.e.curve.pe.x, (double)rec.e.curve.pe.y},
                               {(double)rec.e.curve.pc.x, (double)rec.e.curve.pc.y},
                               rec.e.curve.flags};
        double w = 0, ang = 0, sweep = 0;
        GEN_RAISE(mat__trans_dcurve_angles(0, &dc, &w, &ang, &sweep));
        // A short, nearly flat arc (sweep under π/4 and (w/2)(1 − cos(sweep/2)) at most one unit)
        // is loaded as the segment between its ends.
        if (std::fabs(sweep) < M_PI / 4 && (w / 2) * (1 - std::cos(sweep / 2)) <= 1)
            C_SET_TYPE(&rec, MAT_CONT_TYPE_SEG);
    }
    if (C_TYPE(&rec) == MAT_CONT_TYPE_SEG) {
        GEN_RAISE(add_seg(c, rec.e.seg.ps.x, rec.e.seg.ps.y, rec.e.seg.pe.x, rec.e.seg.pe.y, BV_NONE, collect, t));
    } else if (C_TYPE(&rec) == MAT_CONT_TYPE_CURVE) {
        GEN_RAISE(add_curve(c, {(double)rec.e.curve.ps.x, (double)rec.e.curve.ps.y},
                            {(double)rec.e.curve.pe.x, (double)rec.e.curve.pe.y},
                            {(double)rec.e.curve.pc.x, (double)rec.e.curve.pc.y}, MAT_CURVE_IS_CW(rec.e.curve),
                            BV_NONE, collect, t));
    } else {
        int type = C_TYPE(&rec);
        // The condition is never true, so any record that is neither segment nor curve fails with
        // DEC_STATUS_ARG.
        GEN_ASSERT(type != type, DEC_STATUS_ARG);
    }
    return E_OK;
}

static int load_cont(dec_cut_ctx *c, const mat_cont_struc *std_cont)
{
    GEN_ASSERT(C_LEGAL_CONT(std_cont) || C_LEGAL_POLY(std_cont), DEC_STATUS_ARG);
    // The graph is cleared first. A contour of at most two records then leaves it empty, so no
    // cuts or faces follow.
    GEN_RAISE(mat__cop_cont_clear(&c->gc));
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(std_cont, &nrec));
    if (nrec <= 2)
        return E_OK;
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(std_cont, &list, &npoly));
    int st = E_OK;
    for (int p = 0; st == E_OK && p < npoly; p++) {
        const mat_cont_struc *poly = &std_cont[list[p].rec_ind];
        targets t;
        // Islands in holes-only mode start with both flags set, so they give no vertex points.
        // Collection on a hole stops once both its extremes are found.
        t.found_right = t.found_left = c->holes_only && C_POLY_ISLAND(poly) ? 1 : 0;
        t.x_max = C_POLY_LIMITS(poly).x_max;
        t.x_min = C_POLY_LIMITS(poly).x_min;
        int n = C_POLY_NEDGE(poly);
        for (int k = 0; st == E_OK && k < n; k++)
            st = load_edge(c, poly[MAT_CONT_POLY_HDR_NUM + k], !(t.found_right && t.found_left), &t);
    }
    if (list)
        GEN_FREE(list);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Rays ---- */

static int points_push(std::vector<ray_point> &points, double x, double y, int edge, int is_vertex)
{
    points.push_back({x, y, edge, is_vertex});
    return E_OK;
}

/* mat__decompose_ray_seg-like crossing of the ray (x1 .. x2 at y) with a
 * segment edge. */
static void ray_seg(double x1, double x2, double y, const local_edge *e, int num, std::vector<ray_point> &points,
                    int *total_int)
{
    // The ray runs from x1 toward x2 at height y. total_int counts crossings for the parity test
    // but skips those at an edge's lowest y, so a vertex shared by two sloped edges counts once.
    // Horizontal edges give a point but never count.
    double lo = std::fmin(x1, x2) - DP_TOL, hi = std::fmax(x1, x2) + DP_TOL;
    if (y < e->y_min - DP_TOL || y > e->y_max + DP_TOL || e->x_max < lo || e->x_min > hi)
        return;
    bool horizontal = e->f.orient == OR_HORIZONTAL;
    int is_vertex = ADP_EQ(y, e->y_min) || ADP_EQ(y, e->y_max);
    if (horizontal && x1 > e->x_min + DP_TOL && x1 < e->x_max - DP_TOL)
        is_vertex = 0;
    if (e->f.orient == OR_VERTICAL) {
        if (y > e->y_min + DP_TOL)
            (*total_int)++;
        points_push(points, e->ps.x, y, num, is_vertex);
    } else if (horizontal) {
        if (!ADP_EQ(y, e->ps.y))
            return;
        bool leftward = x2 < x1;
        double x = leftward ? e->x_max : e->x_min;
        // A horizontal edge reaching past the ray's start lands at x1 itself; otherwise it lands
        // at its end nearest the start.
        if (leftward ? e->x_max > x1 + DP_TOL : e->x_min < x1 - DP_TOL)
            x = x1;
        points_push(points, x, y, num, is_vertex);
    } else {
        double x;
        if (ADP_EQ(y, e->ps.y))
            x = e->ps.x;
        else if (ADP_EQ(y, e->pe.y))
            x = e->pe.x;
        else
            x = (y - e->ps.y) / e->cons.line.a + e->ps.x;
        if (x < lo || x > hi)
            return;
        if (y > e->y_min + DP_TOL)
            (*total_int)++;
        points_push(points, x, y, num, is_vertex);
    }
}

static bool on_curve(const local_edge *e, double x, double y)
{
    // True when the point's angle lies within the sweep from the start, with a 1e-9 radian margin
    // at both ends.
    double a = std::atan2(y - e->pc.y, x - e->pc.x);
    double off = e->cw ? e->cons.curve.ang_s - a : a - e->cons.curve.ang_s;
    off = std::fmod(off, 2 * M_PI);
    if (off < 0)
        off += 2 * M_PI;
    double sw = std::fabs(e->cons.curve.sweep);
    return off <= sw + 1e-9 || off >= 2 * M_PI - 1e-9;
}

static int ray_curve(double x1, double x2, double y, const local_edge *e, int num, std::vector<ray_point> &points,
                     int *total_int)
{
    double lo = std::fmin(x1, x2) - DP_TOL, hi = std::fmax(x1, x2) + DP_TOL;
    if (y < e->y_min - DP_TOL || y > e->y_max + DP_TOL)
        return E_OK;
    double px = 0;
    int is_vertex = 0;
    bool found = false;
    if (ADP_EQ(y, e->ps.y) || ADP_EQ(y, e->pe.y)) {
        px = ADP_EQ(y, e->ps.y) ? e->ps.x : e->pe.x;
        is_vertex = 1;
        if (px < lo || px > hi)
            return E_OK;
        found = true;
    } else {
        double r = e->cons.curve.r, dy = y - e->pc.y;
        double h2 = r * r - dy * dy;
        if (h2 < 0)
            return E_OK;
        double h = std::sqrt(h2);
        int np1 = 0;
        // The circle meets the line at pc.x ± sqrt(r² − dy²): r 100, dy 60 gives pc.x ± 80. Curves
        // were split at quarter turns, so at most one of these lies on the arc within the ray;
        // more fails the assertion.
        for (double cx : {e->pc.x - h, e->pc.x + h}) {
            if (cx < lo || cx > hi || !on_curve(e, cx, y))
                continue;
            px = cx;
            np1++;
        }
        GEN_ASSERT(np1 <= 1, DEC_STATUS_ARG);
        found = np1 == 1;
    }
    if (!found)
        return E_OK;
    bool lowest = ADP_EQ(y, e->y_min);
    // As for segments, a crossing at the lowest y is not counted, and neither is an end straight
    // below the centre.
    bool below_centre = is_vertex && ADP_EQ(px, e->pc.x) && y < e->pc.y;
    if (!lowest && !below_centre)
        (*total_int)++;
    points_push(points, px, y, num, is_vertex);
    return E_OK;
}

/* Whether a cut edge between the two points exists already. */
static int cut_exists(dec_cut_ctx *c, double x1, double y1, double x2, double y2, int *is_already_p)
{
    *is_already_p = 0;
    // Only cut edges count; a match needs both ends within one unit, in either direction.
    for (int n = c->gc.first; n >= 0; n = edge_at(c, n)->next) {
        const local_edge *e = edge_at(c, n);
        if (e->f.bve != BV_INSIDE)
            continue;
        auto near = [](const mat_dpoint_struc &p, double x, double y) {
            return std::fabs(p.x - x) <= 1 && std::fabs(p.y - y) <= 1;
        };
        if ((near(e->ps, x1, y1) && near(e->pe, x2, y2)) || (near(e->ps, x2, y2) && near(e->pe, x1, y1))) {
            *is_already_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

static int candidates(dec_cut_ctx *c, const mat_dpoint_struc &p, int side, gen_ind_list_struc *list,
                      std::vector<int> &out)
{
    out.clear();
    if (c->gc.index_id >= 0) {
        list->num = 0;
        // The query box runs from the point to the far limit on the cut's side and one unit above
        // and below, with coordinates shifted right by 16 bits. Without an index every graph edge
        // is a candidate.
        int x1 = side == 0 ? -32768 : ((int)p.x - 1) >> 16;
        int x2 = side == 0 ? ((int)p.x + 1) >> 16 : 32767;
        GEN_RAISE(gen__2d_query(c->gc.index_id, x1, ((int)p.y - 1) >> 16, x2, ((int)p.y + 1) >> 16, 0, list));
        for (int k = 0; k < list->num; k++)
            out.push_back(list->ind[k]);
    } else {
        for (int n = c->gc.first; n >= 0; n = edge_at(c, n)->next)
            out.push_back(n);
    }
    return E_OK;
}

/* The crossing a cut from p on one side lands on; *found_p 0 for no cut. */
static int side_hit(dec_cut_ctx *c, const mat_dpoint_struc &p, int side, gen_ind_list_struc *list, ray_point *hit,
                    int *found_p)
{
    *found_p = 0;
    std::vector<int> cand;
    GEN_RAISE(candidates(c, p, side, list, cand));
    // The ray ends 100 units beyond the graph's extent on that side, so every boundary edge on the
    // way is reached.
    double x2 = side == 0 ? c->gc.x_min - 100 : c->gc.x_max + 100;
    std::vector<ray_point> points;
    int total_int = 0;
    for (int n : cand) {
        const local_edge *e = edge_at(c, n);
        if (e->f.bve == BV_INSIDE)
            continue;
        if (side == 0 ? e->x_min - DP_TOL > p.x : e->x_max + DP_TOL < p.x)
            continue;
        if (p.y < e->y_min - DP_TOL || p.y > e->y_max + DP_TOL)
            continue;
        bool at_end = (ADP_EQ(e->ps.x, p.x) && ADP_EQ(e->ps.y, p.y)) || (ADP_EQ(e->pe.x, p.x) && ADP_EQ(e->pe.y, p.y));
        // Edges ending at p are not crossings. But a horizontal segment from p toward the cut's
        // side already lies along the cut, so no cut is made.
        if (at_end) {
            if (e->type == MAT_CONT_TYPE_SEG && e->f.orient == OR_HORIZONTAL &&
                (side == 0 ? e->x_min < p.x - DP_TOL : e->x_max > p.x + DP_TOL))
                return E_OK;
            continue;
        }
        if (e->type == MAT_CONT_TYPE_SEG)
            ray_seg(p.x, x2, p.y, e, n, points, &total_int);
        else
            GEN_RAISE(ray_curve(p.x, x2, p.y, e, n, points, &total_int));
    }
    GEN_ASSERT(total_int <= (int)points.size(), DEC_STATUS_ARG);
    // An even count means the ray leaves through the outside, so no cut is made. Otherwise the
    // nearest landing wins: the largest x on the left, the smallest on the right.
    if (total_int % 2 == 0)
        return E_OK;
    int best = -1;
    for (size_t k = 0; k < points.size(); k++) {
        if (best < 0 || (side == 0 ? points[k].x > points[(size_t)best].x : points[k].x < points[(size_t)best].x))
            best = (int)k;
    }
    if (best < 0)
        return E_OK;
    *hit = points[(size_t)best];
    *found_p = 1;
    return E_OK;
}

static int lay_seam(dec_cut_ctx *c, const mat_dpoint_struc &p, const ray_point &h, const fill_setup *fs)
{
    // The strip's ends are the truncated coordinates of p and the hit; its lines gather in c->fl.
    GEN_RAISE(mat__fill_strip((int)p.x, (int)p.y, (int)h.x, (int)h.y, &c->gc, fs, &c->fl));
    return E_OK;
}

static int vertex_cut(dec_cut_ctx *c, int nv, gen_ind_list_struc *list)
{
    GEN_ASSERT(nv < c->vp.vp_array_num, DEC_STATUS_ARG);
    fill_setup fs;
    GEN_RAISE(mat__fill_setup_init(&fs, 0));
    // Seams get the seam width both as overlap and as minimum rounding.
    fs.overlap = c->setup->seam_width;
    fs.min_round = c->setup->seam_width;
    mat_dpoint_struc p = c->vp.vp_array[nv];
    ray_point hits[2];
    int num_add_points = 0;
    for (int side = 0; side < 2; side++) {
        // In holes-only mode each vertex point cuts only toward the side recorded for it;
        // otherwise both sides are tried.
        if (c->holes_only && c->vp.vp_side[nv] != side)
            continue;
        int found = 0;
        GEN_RAISE(side_hit(c, p, side, list, &hits[num_add_points], &found));
        if (found)
            num_add_points++;
    }
    GEN_ASSERT(num_add_points <= 2, DEC_STATUS_ARG);
    bool seams = c->setup->seam_width > 0;
    for (int k = 0; k < num_add_points; k++) {
        const ray_point &h = hits[k];
        // Two hole points can each cut to the other, so an existing cut between them is not laid
        // twice. Each cut is a pair of opposite edges, one for the face on either side.
        if (h.is_vertex && c->holes_only) {
            int already = 0;
            GEN_RAISE(cut_exists(c, h.x, h.y, p.x, p.y, &already));
            if (already)
                continue;
            GEN_RAISE(add_seg(c, h.x, h.y, p.x, p.y, BV_INSIDE, false, NULL));
            GEN_RAISE(add_seg(c, p.x, p.y, h.x, h.y, BV_INSIDE, false, NULL));
            if (seams)
                GEN_RAISE(lay_seam(c, p, h, &fs));
        } else if (h.is_vertex) {
            // Only the edge from p. When the cut from h reaches back to p it adds the opposite
            // edge, and laying the seam only from the left end gives that pair one seam line.
            GEN_RAISE(add_seg(c, p.x, p.y, h.x, h.y, BV_INSIDE, false, NULL));
            if (seams && p.x <= h.x)
                GEN_RAISE(lay_seam(c, p, h, &fs));
        } else {
            GEN_RAISE(add_seg(c, p.x, p.y, h.x, h.y, BV_INSIDE, false, NULL));
            GEN_RAISE(add_seg(c, h.x, h.y, p.x, p.y, BV_INSIDE, false, NULL));
            const local_edge *e = edge_at(c, h.edge);
            // The landing edge is split at the hit so the cut's edges end on a graph vertex. For a
            // curve, the split angle is the point's polar angle about the centre.
            double ang = e->type == MAT_CONT_TYPE_CURVE ? std::atan2(h.y - e->pc.y, h.x - e->pc.x) : COP_ANGLE_COMPUTE;
            mat_dpoint_struc cpt = {h.x, h.y};
            int new_edges[MAX_NEW_EDGES], nn = 0;
            GEN_RAISE(mat__cop_split_edge(&c->gc, h.edge, &cpt, ang, c->le, new_edges, &nn));
            if (seams)
                GEN_RAISE(lay_seam(c, p, h, &fs));
        }
    }
    return E_OK;
}

static int cut_vertices(dec_cut_ctx *c)
{
    // The index mode is set before any query the cuts make.
    if (c->gc.index_id >= 0)
        GEN_RAISE(gen__2d_set_mode(c->gc.index_id, 0));
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 100, 100));
    int st = E_OK;
    // The cuts add no vertex points, so the count stays fixed while looping.
    for (int nv = 0; st == E_OK && nv < c->vp.vp_array_num; nv++)
        st = vertex_cut(c, nv, &list);
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    return E_OK;
}

/* Every seam line as the outline of a line, appended to the list. */
static int seam_polys(poly_list *list, fill_lines *fl)
{
    // Each seam line becomes the outline of a line of its width and is appended after the traced
    // faces. A contour the list cannot take is freed.
    for (int k = 0; k < fl->num; k++) {
        const fill_line &l = fl->lines[k];
        mat_line_struc line;
        line.seg = {l.ps, l.pe};
        line.w = l.w;
        mat_cont_struc *cont = NULL;
        GEN_RAISE(mat__cont_line_to_cont(&line, &cont));
        int st = mat__poly_list_add(list, cont);
        if (st != E_OK) {
            mat__cont_free(cont);
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

static int cut_stages(dec_cut_ctx *c, mat_cont_struc *island, unsigned char holes_only, int method,
                      const dec_setup *setup, poly_list *list, dec_crit_struc *crit)
{
    // Order matters: the graph is loaded, then cut, before critical points are found and sorted
    // over it. Only methods 1 and 2 trace faces into the list.
    GEN_RAISE(load_cont(c, island));
    GEN_RAISE(cut_vertices(c));
    GEN_RAISE(mat__decompose_critical_points(&c->gc, crit));
    GEN_RAISE(mat__decompose_sort_points(crit));
    if (method == 1 || method == 2)
        GEN_RAISE(mat__decompose_trace_polys(&c->gc, crit, list, holes_only, setup));
    return E_OK;
}

/* mat__decompose_cut
 *     Methods 1, 2 and 4 on one island (with its holes): cuts, then the faces
 *     traced into the list (not for method 4); seam lines appended. */
int mat__decompose_cut(mat_cont_struc *island, int max_edges, unsigned char holes_only, int method, int unused,
                       const dec_setup *setup, poly_list *list)
{
    (void)max_edges;
    (void)unused;
    GEN_ASSERT(L_PTR(island) && L_PTR(list) && (C_LEGAL_CONT(island) || C_LEGAL_POLY(island)), DEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(setup), DEC_STATUS_ARG);
    dec_cut_ctx c;
    std::memset(&c, 0, sizeof(c));
    mat__cop_cont_init(&c.gc);
    c.le = mat__cop_edges_control();
    c.holes_only = holes_only;
    c.setup = setup;
    GEN_RAISE(mat__fill_lines_init(&c.fl, 1000));
    int st = E_OK;
    // With use_index, the cut's edge searches go through a grid index created here with fixed
    // parameters and freed below.
    if (setup->use_index) {
        gen_2d_param_struc param = {200, 200, 1000, 200};
        st = gen__2d_create(NULL, 0, &param, &c.gc.index_id);
    }
    dec_crit_struc crit;
    std::memset(&crit, 0, sizeof(crit));
    if (st == E_OK)
        st = cut_stages(&c, island, holes_only, method, setup, list, &crit);
    // The graph is cleared while the index still exists; the index is freed only after that.
    if (c.gc.index_id >= 0) {
        int id = c.gc.index_id;
        mat__cop_cont_clear(&c.gc);
        gen__2d_free(id);
        c.gc.index_id = -1;
    } else {
        mat__cop_cont_clear(&c.gc);
    }
    if (c.vp.vp_array)
        GEN_FREE(c.vp.vp_array);
    if (c.vp.vp_side)
        GEN_FREE(c.vp.vp_side);
    if (crit.cp_array)
        GEN_FREE(crit.cp_array);
    if (crit.ce_array)
        GEN_FREE(crit.ce_array);
    // Seam outlines are appended only when every stage succeeded, and the fill lines are freed
    // either way.
    if (st == E_OK)
        st = seam_polys(list, &c.fl);
    mat__fill_lines_free(&c.fl);
    GEN_RAISE(st);
    return E_OK;
}

/* mat_fill_fit.cpp
 *     Aperture fitting toolkit of the surface fill: a polygon's edges, whether a
 *     stroke stays clear of the island's boundary, whether a point lies inside
 *     and a full circle fits, whether a vertex can be covered, the centres of
 *     circles tangent to two edges, the radius tangent to an edge and its
 *     neighbours, and the small aperture choices of the class fillers. */
#include "mat.h"

#include "mat_cop.h"
#include "mat_fill_class_p.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

/* ---- Candidate edges of the fill edge set ---- */

static int fit_calls = 0, fit_edges_tested = 0;

/* The candidates of the stroke, point and circle tests from the chain (each
 * test takes them and looks at them before another can), kept for their room. */
static std::vector<int> fit_cand;

/* The edges of the edge set a test looks at: from the slabs of a partition
 * scan while it runs, else from the grid index the edges of the cells the box
 * (x1, y1)-(x2, y2) meets, else the boundary edges of the chain whose boxes
 * meet the box test, which holds every edge box the test looks at (so that
 * each gives it the edges it tests). */
struct fit_box {
    double x1, y1, x2, y2;
};

/* The grid index's answers to the candidate queries. */
static fill_index_memo fit_index_memo;

/* The index's answer for the cells (x1, y1)-(x2, y2), into mat_fill_ind_list. */
static int fit_index_query(int id, int x1, int y1, int x2, int y2)
{
    const std::vector<int> *items = nullptr;
    bool asked = false;
    GEN_RAISE(fill_memo_answer(fit_index_memo, id, x1, y1, x2, y2, &mat_fill_ind_list, &items, nullptr, &asked));
    if (asked)
        return E_OK;
    /* copied whole into a list with room (a smaller one grows item by item) */
    const int num = (int)items->size();
    mat_fill_ind_list.num = 0;
    if (num > 0 && mat_fill_ind_list.alloc < num) {
        for (int n : *items)
            GEN_RAISE(gen__sort_ind_list_add(&mat_fill_ind_list, n));
        return E_OK;
    }
    GEN_ASSERT(mat_fill_ind_list.magic == IND_LIST_MAGIC, MAT_FILL_STATUS_ARG);
    if (num > 0)
        std::memcpy(mat_fill_ind_list.ind, items->data(), sizeof(int) * (size_t)num);
    mat_fill_ind_list.num = num;
    return E_OK;
}

/* The candidates of a test into *cand_p and *num_p: mat_fill_ind_list's
 * numbers, or the chain's in fit_cand; they stay until the next test asks. */
static int fit_candidates(g_cont *cont, double x1, double y1, double x2, double y2, const fit_box &test,
                          const int **cand_p, int *num_p)
{
    int listed = 0;
    if (cont == &mat_fill_edges)
        GEN_RAISE(mat__fill_slab_edges(x1, y1, x2, y2, &mat_fill_ind_list, &listed));
    if (listed) {
        *cand_p = mat_fill_ind_list.ind;
        *num_p = mat_fill_ind_list.num;
    } else if (cont->index_id != -1) {
        GEN_RAISE(mat__fill_init_once());
        GEN_RAISE(fit_index_query(cont->index_id, (int)std::floor(x1) >> 16, (int)std::floor(y1) >> 16,
                                  (int)std::ceil(x2) >> 16, (int)std::ceil(y2) >> 16));
        if (cont == &mat_fill_edges)
            GEN_RAISE(mat__fill_list_split_pieces(&mat_fill_ind_list));
        *cand_p = mat_fill_ind_list.ind;
        *num_p = mat_fill_ind_list.num;
    } else {
        std::vector<int> &out = fit_cand;
        out.clear();
        for (int n = cont->first; n != -1;) {
            const local_edge *e = mat__cop_edge(n);
            if (e == NULL)
                break;
            if (FILL_EDGE_IS_BOUNDARY(e) && e->x_min <= test.x2 && e->x_max >= test.x1 && e->y_min <= test.y2 &&
                e->y_max >= test.y1)
                out.push_back(n);
            n = e->next;
        }
        *cand_p = out.data();
        *num_p = (int)out.size();
    }
    return E_OK;
}

/* A local edge as a segment or curve shape (centre rounded half away from zero). */
static mat_shape_struc fit_local_shape(const local_edge *e)
{
    mat_shape_struc s{};
    mat_point_struc ps = {fill_round_half(e->ps.x), fill_round_half(e->ps.y)};
    mat_point_struc pe = {fill_round_half(e->pe.x), fill_round_half(e->pe.y)};
    if (e->type == MAT_CONT_TYPE_CURVE) {
        s.type = MAT_SHAPE_CURVE;
        s.s.curve.ps = ps;
        s.s.curve.pe = pe;
        s.s.curve.pc = {fill_round_half(e->pc.x), fill_round_half(e->pc.y)};
        s.s.curve.flags = e->cw ? MAT_CURVE_CW : 0u;
    } else {
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = ps;
        s.s.seg.pe = pe;
    }
    return s;
}

/* Squared distance from point p to the segment a-b. */
static double fit_point_seg_sq(const mat_point_struc &p, const mat_point_struc &a, const mat_point_struc &b)
{
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double px = (double)p.x - a.x, py = (double)p.y - a.y;
    const double len_sq = dx * dx + dy * dy;
    double t = len_sq > 0 ? (px * dx + py * dy) / len_sq : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

/* Whether the segments a-b and c-d lie farther apart than far: neither
 * crossing nor touching, the nearest pair of their points has an end of one
 * of them. */
static bool fit_segs_apart(const mat_point_struc &a, const mat_point_struc &b, const mat_point_struc &c,
                           const mat_point_struc &d, double far)
{
    auto side = [](const mat_point_struc &o, const mat_point_struc &u, const mat_point_struc &v) {
        const double s = ((double)u.x - o.x) * ((double)v.y - o.y) - ((double)u.y - o.y) * ((double)v.x - o.x);
        return s > 0 ? 1 : (s < 0 ? -1 : 0);
    };
    const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (s1 * s2 <= 0 && s3 * s4 <= 0)
        return false; /* crossing, touching or along one line */
    const double far_sq = far * far;
    return fit_point_seg_sq(a, c, d) > far_sq && fit_point_seg_sq(b, c, d) > far_sq &&
           fit_point_seg_sq(c, a, b) > far_sq && fit_point_seg_sq(d, a, b) > far_sq;
}

/* Whether the segment a-b keeps farther than far from the curve: it lies
 * outside the curve's circle grown by far, or inside it shrunk by far (its
 * radius taken from both ends, a unit either way for their rounding). */
static bool fit_curve_apart(const mat_point_struc &a, const mat_point_struc &b, const mat_curve_struc &c, double far)
{
    const double rs = std::sqrt(((double)c.ps.x - c.pc.x) * ((double)c.ps.x - c.pc.x) +
                                ((double)c.ps.y - c.pc.y) * ((double)c.ps.y - c.pc.y));
    const double re = std::sqrt(((double)c.pe.x - c.pc.x) * ((double)c.pe.x - c.pc.x) +
                                ((double)c.pe.y - c.pc.y) * ((double)c.pe.y - c.pc.y));
    const double r_hi = std::max(rs, re) + 1 + far, r_lo = std::min(rs, re) - 1 - far;
    if (fit_point_seg_sq(c.pc, a, b) > r_hi * r_hi)
        return true;
    if (r_lo <= 0)
        return false;
    const auto sq = [&c](const mat_point_struc &p) {
        return ((double)p.x - c.pc.x) * ((double)p.x - c.pc.x) + ((double)p.y - c.pc.y) * ((double)p.y - c.pc.y);
    };
    return sq(a) < r_lo * r_lo && sq(b) < r_lo * r_lo;
}

/* mat__fill_poly_edges
 *     The polygon's edge records in order, each edge's start point, and min_round. */
int mat__fill_poly_edges(mat_poly_struc *poly, mat_cont_struc **edge, mat_point_struc *vp, int *min_radius)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge) && L_PTR(vp) && L_PTR(min_radius), MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_min_aperture(min_radius, MAT_CAP_ROUND));
    int nedge;
    GEN_RAISE(mat__poly_nedge(poly, &nedge));
    GEN_ASSERT(nedge <= FILL_MAX_EDGES, MAT_FILL_STATUS_ARG);
    /* mat__poly_nedge has checked the polygon: its edges are taken in place */
    for (int i = 0; i < nedge; i++) {
        edge[i] = &poly[MAT_CONT_POLY_HDR_NUM + i];
        vp[i] = edge[i]->e.seg.ps;
    }
    return E_OK;
}

/* mat__fill_stroke_clear
 *     Whether a stroke of radius r - 2 from e to p keeps off every boundary edge
 *     of the edge set: a line for a segment edge, an arc on the curve's circle for
 *     a curve edge (its direction reversed when dir is 0). */
int mat__fill_stroke_clear(const mat_cont_struc *edge, const mat_point_struc *p, const mat_point_struc *e, int dir,
                           int r, g_cont *cont, int cap, int *shape_inside)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(e) && L_PTR(p) && L_PTR(shape_inside) && L_PTR(cont), MAT_FILL_STATUS_ARG);
    *shape_inside = 1;
    const int rr = r - 2 > 0 ? r - 2 : 0;
    mat_shape_struc stroke{};
    if (fill_is_curve(edge)) {
        stroke.type = MAT_SHAPE_ARC;
        stroke.s.arc.curve.ps = *e;
        stroke.s.arc.curve.pe = *p;
        stroke.s.arc.curve.pc = edge->e.curve.pc;
        uint32_t cw = edge->e.curve.flags & MAT_CURVE_CW;
        if (dir == 0)
            cw ^= MAT_CURVE_CW;
        stroke.s.arc.curve.flags = cw;
        stroke.s.arc.w = MAT_W_MAKE(rr, MAT_CAP_ROUND);
    } else if (fill_is_seg(edge)) {
        stroke.type = MAT_SHAPE_LINE;
        stroke.s.line.seg.ps = *e;
        stroke.s.line.seg.pe = *p;
        stroke.s.line.w = MAT_W_MAKE(rr, cap);
    } else {
        MAT_FAIL("edge->type != edge->type", MAT_FILL_STATUS_ARG);
    }
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    if (stroke.type == MAT_SHAPE_ARC) {
        GEN_RAISE(mat__trans_curve_limits(&stroke.s.arc.curve, &box));
    } else {
        mat__trans_limits_add_point(&box, e);
        mat__trans_limits_add_point(&box, p);
    }
    /* an edge whose box lies farther from the stroke's box than the stroke
     * reaches (a square end's corner included) and three units is clear of it */
    const double reach = 1.5 * rr + 3;
    const fit_box test = {box.x_min - reach - 1, box.y_min - reach - 1, box.x_max + reach + 1, box.y_max + reach + 1};
    const int *cand = nullptr;
    int num_cand = 0;
    GEN_RAISE(fit_candidates(cont, (double)box.x_min - r - 1, (double)box.y_min - r - 1, (double)box.x_max + r + 1,
                             (double)box.y_max + r + 1, test, &cand, &num_cand));
    for (int k = 0; k < num_cand; k++) {
        const local_edge *le = mat__cop_edge(cand[k]);
        if (le == NULL || !FILL_EDGE_IS_BOUNDARY(le))
            continue;
        if (le->x_min > box.x_max + reach || le->x_max < box.x_min - reach || le->y_min > box.y_max + reach ||
            le->y_max < box.y_min - reach)
            continue;
        mat_shape_struc es = fit_local_shape(le);
        /* a segment edge farther from a line stroke's centre line than the
         * stroke reaches (a square end's corner included) and four units is
         * clear of it without measuring */
        if (stroke.type == MAT_SHAPE_LINE && es.type == MAT_SHAPE_SEG &&
            fit_segs_apart(stroke.s.line.seg.ps, stroke.s.line.seg.pe, es.s.seg.ps, es.s.seg.pe,
                           (cap == MAT_CAP_ROUND ? rr : 1.5 * rr) + 4))
            continue;
        /* and so is a curve edge whose circle the centre line keeps off (or
         * within) by as much */
        if (stroke.type == MAT_SHAPE_LINE && es.type == MAT_SHAPE_CURVE &&
            fit_curve_apart(stroke.s.line.seg.ps, stroke.s.line.seg.pe, es.s.curve,
                            (cap == MAT_CAP_ROUND ? rr : 1.5 * rr) + 4))
            continue;
        mat_dist_struc d{};
        GEN_RAISE(mat__dist_shapes(&stroke, &es, &d, 0));
        if (d.dist < 1) {
            *shape_inside = 0;
            return E_OK;
        }
    }
    return E_OK;
}

/* The crossings of the leftward horizontal ray from (px, py) with a local edge,
 * by the half-open rule (the ray's y above the edge's lower end). Curves of the
 * edge set are monotone in y, so a piece is crossed once at most. */
static int fit_ray_crossings(const local_edge *e, double px, double py)
{
    double ylo = std::min(e->ps.y, e->pe.y), yhi = std::max(e->ps.y, e->pe.y);
    if (!(py > ylo + DP_TOL && py <= yhi + DP_TOL))
        return 0;
    double x;
    if (e->type == MAT_CONT_TYPE_CURVE) {
        double r = e->cons.curve.r;
        double dy = py - e->pc.y;
        double dx = r * r - dy * dy;
        dx = dx > 0 ? std::sqrt(dx) : 0;
        double mid = e->cons.curve.ang_s + e->cons.curve.sweep / 2;
        x = std::cos(mid) >= 0 ? e->pc.x + dx : e->pc.x - dx;
    } else {
        if (e->ps.y == e->pe.y)
            return 0;
        x = e->ps.x + (py - e->ps.y) * (e->pe.x - e->ps.x) / (e->pe.y - e->ps.y);
    }
    return x < px ? 1 : 0;
}

/* mat__fill_point_inside
 *     Parity test of a point against the island: the leftward ray's crossings
 *     with the boundary edges. */
int mat__fill_point_inside(const mat_dpoint_struc *point, g_cont *cont, int *is_inside)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(point) && L_PTR(is_inside), MAT_FILL_STATUS_ARG);
    fit_calls++;
    const fit_box test = {-HUGE_VAL, point->y - 1, point->x + 1, point->y + 1};
    const int *cand = nullptr;
    int num_cand = 0;
    GEN_RAISE(
        fit_candidates(cont, -32768.0 * 65536.0, point->y - 1, point->x + 1, point->y + 1, test, &cand, &num_cand));
    int count = 0;
    for (int k = 0; k < num_cand; k++) {
        const local_edge *e = mat__cop_edge(cand[k]);
        if (e == NULL || !FILL_EDGE_IS_BOUNDARY(e))
            continue;
        if (e->x_min > point->x + DP_TOL || point->y < e->y_min - DP_TOL || point->y > e->y_max + DP_TOL)
            continue;
        fit_edges_tested++;
        count += fit_ray_crossings(e, point->x, point->y);
    }
    *is_inside = count & 1;
    return E_OK;
}

/* mat__fill_circle_clear
 *     The circle part of mat__fill_full_circle_ok: the test circle of radius
 *     r - 2 at (x, y) meets every boundary edge at most once without holding
 *     it; an edge the test circle crosses twice refuses it. */
int mat__fill_circle_clear(double x, double y, int r, int *clear_p)
{
    GEN_ASSERT(L_PTR(clear_p), MAT_FILL_STATUS_ARG);
    *clear_p = 0;
    g_cont *cont = &mat_fill_edges;
    if (cont->first == -1)
        return E_OK;
    GEN_RAISE(mat__fill_init_once());
    const int *cand = nullptr;
    int num_cand = 0;
    GEN_RAISE(fit_candidates(cont, x - r, y - r, x + r, y + r, {x - r, y - r, x + r, y + r}, &cand, &num_cand));
    GEN_RAISE(mat__fill_circle_clear_among(x, y, r, cand, num_cand, clear_p));
    return E_OK;
}

/* mat__fill_circle_clear_among
 *     mat__fill_circle_clear over a list of edges of the edge set that holds
 *     every boundary edge whose box meets the circle's box (others may be
 *     listed too: they are passed over). */
int mat__fill_circle_clear_among(double x, double y, int r, const int *cand, int num_cand, int *clear_p)
{
    GEN_ASSERT(L_PTR(clear_p) && (num_cand == 0 || L_PTR(cand)), MAT_FILL_STATUS_ARG);
    *clear_p = 0;
    if (mat_fill_edges.first == -1)
        return E_OK;
    GEN_RAISE(mat__fill_init_once());
    const double rt = r - 2;
    mat_dcircle_struc circle = {{x, y}, rt};
    for (int i = 0; i < num_cand; i++) {
        const local_edge *e = mat__cop_edge(cand[i]);
        if (e == NULL || !FILL_EDGE_IS_BOUNDARY(e))
            continue;
        if (e->x_max < x - r || e->x_min > x + r || e->y_max < y - r || e->y_min > y + r)
            continue;
        if (e->type == MAT_CONT_TYPE_CURVE) {
            mat_dcurve_struc dc = {e->ps, e->pe, e->pc, e->cw ? MAT_CURVE_CW : 0u};
            GEN_RAISE(mat__int_dcurve_dcircle(&dc, &circle, &mat_fill_ip, 0));
        } else if (rt >= 0) {
            /* a segment whose line keeps farther than the test circle's radius
             * (and a hundredth) from its centre meets it nowhere, and its ends
             * lie outside it: it passes, with no crossing, as measured */
            const double dx = e->pe.x - e->ps.x, dy = e->pe.y - e->ps.y, len_sq = dx * dx + dy * dy;
            const double cross = dx * (y - e->ps.y) - dy * (x - e->ps.x), reach = rt + 0.01;
            if (len_sq > 0 && cross * cross > reach * reach * len_sq) {
                mat_fill_ip.num = 0;
                mat_fill_ip.tangent = 0;
                continue;
            }
            mat_dseg_struc ds = {e->ps, e->pe};
            GEN_RAISE(mat__int_dseg_circle(&ds, &circle, &mat_fill_ip, 0));
        } else {
            mat_dseg_struc ds = {e->ps, e->pe};
            GEN_RAISE(mat__int_dseg_circle(&ds, &circle, &mat_fill_ip, 0));
        }
        const double ds_ = std::hypot(e->ps.x - x, e->ps.y - y);
        const double de_ = std::hypot(e->pe.x - x, e->pe.y - y);
        if (mat_fill_ip.num == 0) {
            if (ds_ < rt)
                return E_OK;
        } else if (mat_fill_ip.num == 1) {
            if (ds_ < rt || de_ < rt)
                return E_OK;
            const mat_dpoint_struc ip = mat_fill_ip.dpt[0];
            for (const mat_dpoint_struc &end : {e->ps, e->pe}) {
                if (std::hypot(end.x - x, end.y - y) < r + 2) {
                    double mx = (end.x + ip.x) / 2, my = (end.y + ip.y) / 2;
                    if (std::hypot(mx - x, my - y) < rt)
                        return E_OK;
                }
            }
        } else {
            return E_OK;
        }
    }
    *clear_p = 1;
    return E_OK;
}

/* mat__fill_full_circle_ok
 *     Whether a circle of radius r at (x, y) fits inside the island: the test
 *     circle is clear of the boundary (mat__fill_circle_clear) and its centre
 *     lies inside. */
int mat__fill_full_circle_ok(double x, double y, int r, int *full_circle_ok)
{
    GEN_ASSERT(L_PTR(full_circle_ok), MAT_FILL_STATUS_ARG);
    *full_circle_ok = 0;
    g_cont *cont = &mat_fill_edges;
    int clear = 0;
    GEN_RAISE(mat__fill_circle_clear(x, y, r, &clear));
    if (!clear)
        return E_OK;
    mat_dpoint_struc c = {x, y};
    int inside = 0;
    GEN_RAISE(mat__fill_point_inside(&c, cont, &inside));
    *full_circle_ok = inside;
    return E_OK;
}

/* mat__fill_vertex_coverable
 *     At a vertex ending a horizontal edge: the centre of the circle of a radius
 *     touching the side edge there, and whether that circle fits the island. */
int mat__fill_vertex_coverable(mat_poly_struc *poly, mat_cont_struc **edge, const mat_point_struc *vp, int vertex,
                               int radius, int *is_coverable, mat_point_struc *point)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge) && L_PTR(vp) && L_PTR(is_coverable) && L_PTR(point), MAT_FILL_STATUS_ARG);
    *is_coverable = 0;
    const int n = C_POLY_NEDGE(poly);
    const mat_cont_struc *out = edge[vertex];               /* starts at the vertex */
    const mat_cont_struc *in = edge[(vertex + n - 1) % n]; /* ends there */
    const bool out_h = fill_is_seg(out) && fill_is_horizontal(out);
    const bool in_h = fill_is_seg(in) && fill_is_horizontal(in);
    const mat_cont_struc *side;
    if (out_h && in_h) {
        GEN_ASSERT(n == 2, MAT_FILL_STATUS_ARG);
        side = fill_is_curve(out) ? out : in;
    } else if (out_h) {
        side = in;
    } else if (in_h) {
        side = out;
    } else {
        return E_OK;
    }
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const mat_point_struc v = vp[vertex];
    double cx, cy;
    if (fill_is_seg(side)) {
        double sign;
        if (v.x == lim.x_min)
            sign = 1;
        else if (v.x == lim.x_max)
            sign = -1;
        else
            sign = (side->e.seg.ps.x == lim.x_max || side->e.seg.pe.x == lim.x_max) ? -1 : 1;
        const double dx = (double)side->e.seg.pe.x - side->e.seg.ps.x, dy = (double)side->e.seg.pe.y - side->e.seg.ps.y;
        if (dx == 0) {
            cx = v.x + sign * radius;
            cy = v.y;
        } else {
            const double th = std::atan(std::fabs(dy / dx));
            cx = v.x + sign * radius * std::sin(th);
            cy = dy / dx > 0 ? v.y - sign * radius * std::cos(th) : v.y + sign * radius * std::cos(th);
        }
    } else if (fill_is_curve(side)) {
        const double sign = fill_is_convex(side) ? -1 : 1;
        const mat_point_struc pc = side->e.curve.pc;
        if (v.x == pc.x) {
            cx = v.x;
            cy = v.y == lim.y_min ? v.y - sign * radius : v.y + sign * radius;
        } else {
            const double d = fill_pdist(v, pc);
            const double ux = (v.x - (double)pc.x) / d, uy = (v.y - (double)pc.y) / d;
            cx = v.x + sign * radius * ux;
            cy = v.y + sign * radius * uy;
        }
    } else {
        MAT_FAIL("0", MAT_FILL_STATUS_ARG);
    }
    int ok = 0;
    GEN_RAISE(mat__fill_full_circle_ok(cx, cy, radius, &ok));
    if (ok) {
        *is_coverable = 1;
        *point = {fill_round_half(cx), fill_round_half(cy)};
    }
    return E_OK;
}

/* ---- Circles tangent to two edges ---- */

/* The locus of centres at distance R from an edge: a line (two points) or a circle. */
struct fit_locus {
    bool is_circle;
    mat_dpoint_struc a, b; /* line */
    mat_dcircle_struc c;   /* circle */
};

/* Signed side of a point against the directed line a-b (positive: left). */
static double fit_side(const mat_dpoint_struc &a, const mat_dpoint_struc &b, const mat_dpoint_struc &p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

/* The same curve: ends, centre and direction (the key of the curve memos). */
static bool fit_same_curve(const mat_curve_struc &a, const mat_curve_struc &b)
{
    return PT_EQ_INT(a.ps, b.ps) && PT_EQ_INT(a.pe, b.pe) && PT_EQ_INT(a.pc, b.pc) && a.flags == b.flags;
}

/* Points of an edge that tell on which side of a line the edge lies: its ends
 * and, for a curve, the middle of its sweep. */
static int fit_edge_probe(const mat_cont_struc *e, mat_dpoint_struc pts[3])
{
    int n = 0;
    if (fill_is_curve(e)) {
        /* the middles of the last two curves asked about: the loci of a
         * corner and of its neighbours ask about one curve again and again */
        struct probe_memo {
            mat_curve_struc c;
            mat_dpoint_struc mid;
        };
        static mat_recent<probe_memo, 2> memo;
        const mat_curve_struc &ec = e->e.curve;
        if (const probe_memo *kept = memo.find([&ec](const probe_memo &k) { return fit_same_curve(k.c, ec); })) {
            pts[n++] = kept->mid;
        } else {
            mat_curve_struc c = ec;
            double w, ang, sweep;
            if (mat__trans_curve_angles(0, &c, &w, &ang, &sweep) == E_OK) {
                double m = ang + sweep / 2;
                pts[n++] = {c.pc.x + w / 2 * std::cos(m), c.pc.y + w / 2 * std::sin(m)};
                memo.add() = {ec, pts[n - 1]};
            }
        }
    }
    pts[n++] = {(double)e->e.seg.ps.x, (double)e->e.seg.ps.y};
    pts[n++] = {(double)e->e.seg.pe.x, (double)e->e.seg.pe.y};
    return n;
}

static int fit_make_locus(mat_poly_struc *poly, const mat_cont_struc *e, const mat_cont_struc *other, double R,
                          int first, fit_locus *loc)
{
    if (fill_is_curve(e)) {
        const double r = fill_curve_radius(e);
        if (fill_is_convex(e) && r < R) {
            if (first)
                MAT_FAIL("r1 >= radius", MAT_FILL_STATUS_ARG);
            MAT_FAIL("r2 >= radius", MAT_FILL_STATUS_ARG);
        }
        loc->is_circle = true;
        loc->c.pc = {(double)e->e.curve.pc.x, (double)e->e.curve.pc.y};
        loc->c.r = fill_is_convex(e) ? r - R : r + R;
        return E_OK;
    }
    if (!fill_is_seg(e)) {
        if (first)
            MAT_FAIL("C_TYPE(edge1) != C_TYPE(edge1)", MAT_FILL_STATUS_ARG);
        MAT_FAIL("C_TYPE(edge2) != C_TYPE(edge2)", MAT_FILL_STATUS_ARG);
    }
    mat_dpoint_struc a = {(double)e->e.seg.ps.x, (double)e->e.seg.ps.y};
    mat_dpoint_struc b = {(double)e->e.seg.pe.x, (double)e->e.seg.pe.y};
    /* a level or upright edge's length is the hypot of a difference and 0 */
    const double len = b.y == a.y   ? std::fabs(b.x - a.x)
                       : b.x == a.x ? std::fabs(b.y - a.y)
                                    : std::hypot(b.x - a.x, b.y - a.y);
    GEN_ASSERT(len > 0, MAT_FILL_STATUS_ARG);
    /* the side of the line where the other edge lies: inside the angle of the two */
    mat_dpoint_struc probe[3];
    const int nprobe = fit_edge_probe(other, probe);
    double best = 0;
    for (int i = 0; i < nprobe; i++) {
        double s = fit_side(a, b, probe[i]);
        if (std::fabs(s) > std::fabs(best))
            best = s;
    }
    if (fill_is_curve(other) && nprobe == 3) {
        /* a curve whose ends lie on both sides of the line: its bulge tells */
        const double s1 = fit_side(a, b, probe[1]), s2 = fit_side(a, b, probe[2]);
        if ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0))
            best = fit_side(a, b, probe[0]);
    }
    if (std::fabs(best) < 1e-5 * len) {
        GEN_ASSERT(C_TYPE(other) == MAT_CONT_TYPE_CURVE, MAT_VEC_STATUS_ARG);
        /* collinear with the other edge's ends: the curve's direction chooses */
        best = (other->e.curve.flags & MAT_CURVE_CW) ? -1 : 1;
    }
    const double s = best > 0 ? 1 : -1;
    const double nx = -(b.y - a.y) / len * s * R, ny = (b.x - a.x) / len * s * R;
    /* long enough to span the polygon's limits */
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const double span = (double)(lim.x_max - lim.x_min) + (lim.y_max - lim.y_min) + 4 * R + len + 1000;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    loc->is_circle = false;
    loc->a = {a.x + nx - ux * span, a.y + ny - uy * span};
    loc->b = {b.x + nx + ux * span, b.y + ny + uy * span};
    return E_OK;
}

/* The contour engine's view of a locus line (mat__cop_seg_geom): its box and
 * its orientation, with the line's slope and height for a sloped one. */
struct fit_line_geom {
    double x_min, x_max, y_min, y_max;
    int orient; /* 0 upright, 1 level, 2 sloped */
    double a, b;
};

static inline fit_line_geom fit_line_of(const fit_locus &l)
{
    fit_line_geom g;
    g.x_min = mat__cop_fmin(l.a.x, l.b.x);
    g.x_max = mat__cop_fmax(l.a.x, l.b.x);
    g.y_min = mat__cop_fmin(l.a.y, l.b.y);
    g.y_max = mat__cop_fmax(l.a.y, l.b.y);
    g.a = g.b = 0;
    if (std::fabs(l.a.x - l.b.x) <= DP_TOL) {
        g.orient = 0;
    } else if (std::fabs(l.a.y - l.b.y) > DP_TOL) {
        g.orient = 2;
        g.a = (l.a.y - l.b.y) / (l.a.x - l.b.x);
        g.b = l.a.y - g.a * l.a.x;
    } else {
        g.orient = 1;
    }
    return g;
}

static bool fit_near(const mat_dpoint_struc &p, const mat_dpoint_struc &q)
{
    return std::fabs(p.x - q.x) <= DP_TOL && std::fabs(p.y - q.y) <= DP_TOL;
}

static bool fit_in_grown(const mat_dpoint_struc &p, const fit_line_geom &g)
{
    return !(p.x < g.x_min - DP_TOL || p.x > g.x_max + DP_TOL || p.y < g.y_min - DP_TOL || p.y > g.y_max + DP_TOL);
}

/* The crossing of two locus lines of which one is upright or level, found as
 * the contour engine's segment crossing (mat__cop_seg_seg_ip) finds it, by its
 * orientation test, its crossing and its range test on the same numbers, and
 * put into ip as it puts it. *done stays clear for the pairs left to the
 * engine: two lines of one orientation and two sloped lines. */
static int fit_axis_cross(const fit_locus &l1, const fit_locus &l2, mat_ip_struc *ip, bool *done)
{
    *done = false;
    const fit_line_geom g1 = fit_line_of(l1), g2 = fit_line_of(l2);
    if (g1.orient == g2.orient)
        return E_OK;
    *done = true;
    ip->num = 0;
    ip->tangent = 0;
    if (fit_near(l1.a, l2.a) || fit_near(l1.a, l2.b) || fit_near(l1.b, l2.a) || fit_near(l1.b, l2.b))
        return E_OK;
    /* u: the upright or level line (upright before level), o: the other */
    const bool first_u = g1.orient < g2.orient;
    const fit_locus &lu = first_u ? l1 : l2;
    const fit_line_geom &gu = first_u ? g1 : g2, &go = first_u ? g2 : g1;
    mat_dpoint_struc p;
    if (gu.orient == 0 && go.orient == 1)
        p = {lu.a.x, (first_u ? l2 : l1).a.y};
    else if (gu.orient == 0)
        p = {lu.a.x, go.a * lu.a.x + go.b};
    else
        p = {(lu.a.y - go.b) / go.a, lu.a.y};
    if (!fit_in_grown(p, gu) || !fit_in_grown(p, go))
        return E_OK;
    const int32_t xr = p.x >= 0 ? (int32_t)(p.x + 0.5) : (int32_t)(p.x - 0.5);
    const int32_t yr = p.y >= 0 ? (int32_t)(p.y + 0.5) : (int32_t)(p.y - 0.5);
    if (ip->magic == IP_MAGIC && ip->num < ip->num_alloc) {
        /* the point as mat__int_add_point puts it into a set with room */
        ip->pt[ip->num] = {xr, yr};
        ip->dpt[ip->num] = p;
        ip->num++;
        return E_OK;
    }
    GEN_RAISE(mat__int_add_point(ip, xr, yr, p.x, p.y));
    return E_OK;
}

/* The crossings of the rightward ray from (px, py) with a curve record as
 * mat__query_point_in_poly counts them, where they are plain: a ray that
 * misses the rough box the query tries first, or a curve that keeps to one
 * side of its circle's centre (so rises or falls throughout, between its
 * ends' heights) and a ray well away from its ends' heights and from its
 * crossing. The centre and radius are taken as the query takes them (and a
 * curve the query would refuse there is refused). *decided is cleared where
 * this does not tell. */
static int fit_curve_crossings(const mat_curve_struc &c, double px, double py, int *count, bool *decided)
{
    const int64_t ms = std::llabs((int64_t)c.ps.x - c.pc.x) + std::llabs((int64_t)c.ps.y - c.pc.y);
    const int64_t me = std::llabs((int64_t)c.pe.x - c.pc.x) + std::llabs((int64_t)c.pe.y - c.pc.y);
    const int64_t m = std::min(ms, me) + 2;
    if ((double)(c.pc.x + m) < px || (double)(c.pc.y - m) > py || (double)(c.pc.y + m) < py)
        return E_OK;
    *decided = false;
    /* both ends on one side of the centre (or on the upright line through
     * it), the curve running between them on that side: up on the right side
     * counterclockwise, down clockwise, and the other way round on the left
     * side; first roughly, then with the centre as the query takes it (a
     * unit over the line leaves the curve within far less than a unit of
     * its ends' heights) */
    if (c.ps.y == c.pe.y)
        return E_OK;
    const bool ccw = (c.flags & MAT_CURVE_CW) == 0, up = c.ps.y < c.pe.y;
    const int64_t isx = (int64_t)c.ps.x - c.pc.x, iex = (int64_t)c.pe.x - c.pc.x;
    if (!(ccw == up ? isx > -16 && iex > -16 : isx < 16 && iex < 16))
        return E_OK;
    /* the centre and radius of the last curves taken: the tangent centres
     * of one polygon are tested against its curves again and again */
    struct radius_memo {
        mat_curve_struc c;
        mat_dcurve_struc dc;
        double r;
    };
    static mat_recent<radius_memo, 2> memo;
    const radius_memo *kept = memo.find([&c](const radius_memo &k) { return fit_same_curve(k.c, c); });
    if (kept == nullptr) {
        radius_memo k = {c, mat_dcurve_of(c), 0};
        GEN_RAISE(mat__trans_dcurve_radius(&k.dc, &k.r));
        kept = &(memo.add() = k);
    }
    const mat_dcurve_struc dc = kept->dc;
    const double r = kept->r;
    const double sx = dc.ps.x - dc.pc.x, ex = dc.pe.x - dc.pc.x;
    const bool right = ccw == up;
    if (!(right ? sx > -1 && ex > -1 : sx < 1 && ex < 1))
        return E_OK;
    /* such a curve lies between its ends' heights */
    const double lo = std::min(dc.ps.y, dc.pe.y), hi = std::max(dc.ps.y, dc.pe.y);
    if (py < lo - 2 || py > hi + 2) {
        *decided = true;
        return E_OK;
    }
    if (!(py > lo + 2 && py < hi - 2))
        return E_OK;
    const double dy = dc.pc.y - py, d2 = r * r - dy * dy;
    if (!(d2 > 0))
        return E_OK;
    const double x = right ? dc.pc.x + std::sqrt(d2) : dc.pc.x - std::sqrt(d2);
    if (std::fabs(x - px) <= 0.5)
        return E_OK;
    *decided = true;
    if (x > px)
        (*count)++;
    return E_OK;
}

/* mat__query_point_in_poly for a tangent centre, decided here where every
 * edge plainly is or is not crossed by the rightward ray (away from the
 * edges' ends' heights and from the crossings), else asked of the polygon. */
static int fit_point_in_poly(mat_poly_struc *poly, const mat_point_struc &p, int *in)
{
    if (C_LEGAL_POLY(poly)) {
        const mat_limits_struc &lim = C_POLY_LIMITS(poly);
        if (p.x < lim.x_min || p.x > lim.x_max || p.y < lim.y_min || p.y > lim.y_max) {
            *in = 0;
            return E_OK;
        }
        const int n = C_POLY_NEDGE(poly);
        const double px = p.x, py = p.y;
        int count = 0;
        bool decided = true;
        for (int i = 0; i < n && decided; i++) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
            if (fill_is_curve(e)) {
                GEN_RAISE(fit_curve_crossings(e->e.curve, px, py, &count, &decided));
                continue;
            }
            if (!fill_is_seg(e)) {
                decided = false;
                break;
            }
            const mat_point_struc &a = e->e.seg.ps, &b = e->e.seg.pe;
            const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (p.y < lo || p.y > hi)
                continue;
            if (p.y == lo || p.y == hi) {
                decided = false;
                break;
            }
            /* the crossing lies between the ends' x (within far less than a
             * unit as computed): ends both two units or more to one side
             * tell without it */
            if (std::min(a.x, b.x) >= (int64_t)p.x + 2) {
                count++;
                continue;
            }
            if (std::max(a.x, b.x) <= (int64_t)p.x - 2)
                continue;
            const double x = a.x + (py - a.y) * ((double)b.x - a.x) / ((double)b.y - a.y);
            if (std::fabs(x - px) <= 0.5)
                decided = false;
            else if (x > px)
                count++;
        }
        if (decided) {
            *in = count & 1;
            return E_OK;
        }
    }
    GEN_RAISE(mat__query_point_in_poly(poly, &p, in));
    return E_OK;
}

/* mat__fill_tangent_circles
 *     Centres (0 to 2) of the circles of a radius tangent to both edges and
 *     inside the polygon, the one nearer to the edges' meeting point first. */
int mat__fill_tangent_circles(mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2,
                              double radius, int *npoints, mat_point_struc *points)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge1) && L_PTR(edge2) && L_PTR(npoints) && L_PTR(points), MAT_FILL_STATUS_ARG);
    *npoints = 0;
    GEN_RAISE(mat__fill_init_once());
    fit_locus l1, l2;
    GEN_RAISE(fit_make_locus(poly, edge1, edge2, radius, 1, &l1));
    GEN_RAISE(fit_make_locus(poly, edge2, edge1, radius, 0, &l2));
    mat_ip_struc *ip = &mat_fill_ip;
    if (!l1.is_circle && !l2.is_circle) {
        bool done = false;
        GEN_RAISE(fit_axis_cross(l1, l2, ip, &done));
        if (!done) {
            const double e1[4] = {l1.a.x, l1.a.y, l1.b.x, l1.b.y}, e2[4] = {l2.a.x, l2.a.y, l2.b.x, l2.b.y};
            GEN_RAISE(mat__cop_seg_seg_ip(e1, e2, ip, 0));
        }
    } else if (l1.is_circle && l2.is_circle) {
        GEN_RAISE(mat__int_dcircle_dcircle(&l1.c, &l2.c, ip, 0));
    } else {
        const fit_locus &ln = l1.is_circle ? l2 : l1;
        fit_locus cc = l1.is_circle ? l1 : l2;
        mat_dseg_struc s = {ln.a, ln.b};
        GEN_RAISE(mat__int_dseg_circle(&s, &cc.c, ip, 0));
        if (ip->num == 0) {
            cc.c.r += 0.5;
            GEN_RAISE(mat__int_dseg_circle(&s, &cc.c, ip, 0));
        }
    }
    static std::vector<mat_dpoint_struc> pts; /* kept for its capacity */
    pts.assign(ip->dpt, ip->dpt + ip->num);
    size_t npts = pts.size();
    /* the reference point and the pair of far ends */
    mat_point_struc P, q1, q2;
    if (PT_EQ_INT(edge1->e.seg.pe, edge2->e.seg.ps)) {
        P = edge1->e.seg.pe;
        q1 = edge1->e.seg.ps;
        q2 = edge2->e.seg.pe;
    } else {
        P = edge2->e.seg.pe;
        q1 = edge1->e.seg.pe;
        q2 = edge2->e.seg.ps;
    }
    if (npts == 2 && !PT_EQ_INT(q1, q2)) {
        double d0 = std::hypot(pts[0].x - P.x, pts[0].y - P.y), d1 = std::hypot(pts[1].x - P.x, pts[1].y - P.y);
        if (d1 < d0) {
            std::swap(pts[0], pts[1]);
            std::swap(d0, d1);
        }
        /* two centres mirrored about the meeting point (a cusp between a line and
         * a circle touching it there) are equally near up to rounding: both are
         * kept and the inside test picks */
        if (d1 - d0 > DP_TOL * d1)
            npts = 1;
    }
    for (size_t i = 0; i < npts; i++) {
        const mat_dpoint_struc &p = pts[i];
        mat_point_struc ipt = {fill_round_half(p.x), fill_round_half(p.y)};
        int in = 0;
        GEN_RAISE(fit_point_in_poly(poly, ipt, &in));
        if (in && *npoints < 2)
            points[(*npoints)++] = ipt;
    }
    return E_OK;
}

/* mat__fill_tangent_circles_inside
 *     The centres of mat__fill_tangent_circles whose circle lies inside the polygon. */
int mat__fill_tangent_circles_inside(mat_poly_struc *poly, const mat_cont_struc *edge1,
                                     const mat_cont_struc *edge2, double radius, int *npoints,
                                     mat_point_struc *points)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge1) && L_PTR(edge2) && L_PTR(npoints) && L_PTR(points), MAT_FILL_STATUS_ARG);
    mat_point_struc all[2];
    int n = 0;
    GEN_RAISE(mat__fill_tangent_circles(poly, edge1, edge2, radius, &n, all));
    *npoints = 0;
    for (int i = 0; i < n; i++) {
        int in = 0;
        GEN_RAISE(mat__fill_circle_in_poly(poly, &all[i], (int)radius, &in));
        if (in)
            points[(*npoints)++] = all[i];
    }
    return E_OK;
}

/* mat__fill_circle_in_poly
 *     Whether a circle of radius - 2 lies inside the polygon. */
int mat__fill_circle_in_poly(mat_poly_struc *poly, const mat_point_struc *point, int radius, int *is_inside)
{
    GEN_ASSERT(L_PTR(poly), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(point), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(is_inside), MAT_FILL_STATUS_ARG);
    mat_shape_struc ps = fill_poly_shape(poly), cs{};
    cs.type = MAT_SHAPE_CIRCLE;
    cs.s.circle.pc = *point;
    cs.s.circle.r = radius - 2 > 0 ? radius - 2 : 0;
    mat_dist_struc d{};
    GEN_RAISE(mat__dist_shapes(&ps, &cs, &d, 0));
    *is_inside = d.inclusion == MAT_DIST_INC_2_IN_1;
    return E_OK;
}

/* mat__fill_tangent_poly
 *     Tangent centres for two loose edges: the polygon of the two edges closed by
 *     a segment from the second's end to the first's start. */
int mat__fill_tangent_poly(const mat_cont_struc *e1, const mat_cont_struc *e2, double radius, int *npoints,
                           mat_point_struc *points)
{
    GEN_ASSERT(L_PTR(e1) && L_PTR(e2) && L_PTR(npoints) && L_PTR(points), MAT_FILL_STATUS_ARG);
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(5, &poly, __FILE__, __LINE__));
    mat_cont_struc recs[3] = {*e1, *e2, *e1};
    C_SET_TYPE(&recs[2], MAT_CONT_TYPE_SEG);
    recs[2].e.seg.ps = e2->e.seg.pe;
    recs[2].e.seg.pe = e1->e.seg.ps;
    int st = mat__poly_add_edges_ext(&poly, recs, 0, 0, 3);
    if (st == E_OK)
        st = mat__poly_close(poly);
    int island = 1;
    if (st == E_OK)
        st = mat__poly_orient_area(poly, &island);
    if (st == E_OK && !island)
        st = mat__poly_reverse(poly);
    if (st == E_OK)
        st = mat__fill_tangent_circles(poly, &poly[2], &poly[3], radius, npoints, points);
    mat__poly_free(poly);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_edge_radius
 *     Radius of the circle tangent to the edge from vertex index to vertex
 *     index + 1 and to its two neighbours: where the corner bisectors at its two
 *     ends cross; half the smaller side of the limits when they do not. */
int mat__fill_edge_radius(mat_poly_struc *poly, const mat_point_struc *vp, int nvp, mat_cont_struc **edge, int index,
                          mat_seg_struc *split, int *radius)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(vp) && L_PTR(edge) && L_PTR(split) && L_PTR(radius), MAT_FILL_STATUS_ARG);
    const int a = index, b = (index + 1) % nvp;
    GEN_RAISE(mat__vec_corner_bisector(&vp[(a + nvp - 1) % nvp], &vp[a], &vp[b], &split[0]));
    GEN_RAISE(mat__vec_corner_bisector(&vp[a], &vp[b], &vp[(b + 1) % nvp], &split[1]));
    GEN_RAISE(mat__int_seg_seg(&split[0], &split[1], &mat_fill_ip, 0));
    if (mat_fill_ip.num > 0) {
        mat_seg_struc e = {vp[a], vp[b]};
        mat_point_struc foot;
        int d = 0;
        GEN_RAISE(mat__dist_point_seg(&mat_fill_ip.pt[0], &e, &foot, &d));
        *radius = d;
    } else {
        const mat_limits_struc &lim = C_POLY_LIMITS(poly);
        *radius = std::min(lim.x_max - lim.x_min, lim.y_max - lim.y_min) / 2;
    }
    return E_OK;
}

/* mat__fill_square_start
 *     The start of square strokes along a convex curve side: beside the curve's
 *     inner end, one radius in from it. */
int mat__fill_square_start(mat_poly_struc *poly, mat_cont_struc **edge, int curve_ind, int radius,
                           mat_point_struc *start_sqr_vec, int *left_side, int *upward)
{
    if (!(L_PTR(poly) && L_PTR(edge) && L_PTR(start_sqr_vec) && L_PTR(left_side) && L_PTR(upward) &&
          fill_is_curve(edge[curve_ind]) && fill_is_convex(edge[curve_ind])))
        MAT_FAIL("L_PTR(poly) && L_PTR(edge) && L_PTR(start_sqr_vec) && "
                 "C_CURVE(edge[curve_ind]).flags.convexity==MAT_CONVEX",
                 MAT_FILL_STATUS_ARG);
    const mat_cont_struc *c = edge[curve_ind];
    mat_limits_struc box;
    mat_curve_struc cv = c->e.curve;
    GEN_RAISE(mat__trans_curve_limits(&cv, &box));
    const mat_point_struc ps = cv.ps, pe = cv.pe;
    if (box.x_min <= C_POLY_LIMITS(poly).x_min) {
        const mat_point_struc &far = ps.x >= pe.x ? ps : pe, &other = ps.x >= pe.x ? pe : ps;
        *left_side = 1;
        *upward = other.y > far.y;
        start_sqr_vec->x = far.x + radius;
        start_sqr_vec->y = far.y + (*upward ? radius : -radius);
    } else {
        const mat_point_struc &far = ps.x <= pe.x ? ps : pe, &other = ps.x <= pe.x ? pe : ps;
        *left_side = 0;
        *upward = other.y > far.y;
        start_sqr_vec->x = far.x - radius;
        start_sqr_vec->y = far.y + (*upward ? radius : -radius);
    }
    return E_OK;
}

/* mat__fill_min_size
 *     The smallest aperture of a cap, raised to overlap rounded to the nearest
 *     aperture when it is below. */
int mat__fill_min_size(int *r, int cap)
{
    GEN_ASSERT(L_PTR(r), MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_min_aperture(r, cap));
    if (*r < FILL_SETUP->overlap)
        GEN_RAISE(mat__fill_aperture(r, 0, FILL_SETUP->overlap, cap));
    return E_OK;
}

/* mat__fill_max_aperture
 *     max_round (round cap) or max_square (square cap). */
int mat__fill_max_aperture(int *r, int cap)
{
    const fill_setup *fill_setup = FILL_SETUP;
    GEN_ASSERT(L_PTR(r) && fill_setup->max_square > 0 && fill_setup->max_round > 0, MAT_FILL_STATUS_ARG);
    if (cap == MAT_CAP_ROUND)
        *r = fill_setup->max_round;
    else if (cap == MAT_CAP_SQUARE)
        *r = fill_setup->max_square;
    else
        MAT_FAIL("cap != cap", MAT_FILL_STATUS_ARG);
    return E_OK;
}

/* mat__fill_next_radius
 *     For a three-edge polygon whose edge straight is horizontal: slides strokes
 *     of the radius from that edge to where a circle of it touches both other
 *     edges, and gives the radius for the remaining tip. */
int mat__fill_next_radius(mat_poly_struc *poly, mat_cont_struc **edge, int straight, int radius, int *next_radius,
                          fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(edge) && L_PTR(next_radius) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    const int nedge = C_POLY_NEDGE(poly);
    GEN_ASSERT(C_TYPE(edge[straight]) == MAT_CONT_TYPE_SEG && C_SEG_YS(edge[straight]) == C_SEG_YE(edge[straight]) &&
                   nedge == 3,
               MAT_FILL_STATUS_ARG);
    const mat_cont_struc *e1 = edge[(straight + 1) % 3], *e2 = edge[(straight + 2) % 3];
    mat_point_struc c[2];
    int n = 0;
    GEN_RAISE(mat__fill_tangent_circles(poly, e1, e2, radius, &n, c));
    GEN_ASSERT(n == 1, MAT_FILL_STATUS_ARG);
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int ymin, ymax;
    if (C_SEG_YS(edge[straight]) == lim.y_min) {
        ymin = lim.y_min;
        ymax = c[0].y + radius;
    } else {
        ymin = c[0].y - radius;
        if (ymin == lim.y_min)
            ymin += 100;
        ymax = lim.y_max;
    }
    GEN_RAISE(mat__fill_slider(poly, e1, e2, radius, ymin, ymax, next_radius, fill_lines));
    return E_OK;
}

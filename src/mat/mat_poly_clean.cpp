/* mat_poly_clean.cpp
 *     Clean-up and tests of one polygon: removing small segments and edges that
 *     fold straight back, the thin test, the inside test against a shape, the
 *     self-crossing points through the indexed polygon, and the needle-tip and
 *     short-edge reports of the contour analysis. */
#include "mat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#define SMALL_SEG 2        /* a segment at most this long in x and y is small */
#define FOLD_TOL 1e-6      /* fold-back test on the lengths */
#define NEEDLE_MIN_EDGES 4 /* smaller polygons have no needles */
#define NEEDLE_COS_TOL 0.001
#define CROSS_IP_SIZE 2

/* The repairs work on a copy of the polygon that lives between calls, and
 * write it back only when they succeed. */
static std::vector<mat_cont_struc> clean_scratch;

static int32_t mid(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a + b) / 2);
}

static double pt_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* Drops segments at most 2 units long in x and y: the next edge starts where
 * the small segment started. Curves are never dropped. */
static int small_pass(mat_cont_struc *e, int nedge, int *new_n, bool *changed)
{
    int k = 0;
    for (int j = 1; j <= nedge; j++) {
        mat_cont_struc *ej = j == nedge ? &e[0] : &e[j];
        mat_cont_struc *kept = &e[k];
        if (C_TYPE(kept) == MAT_CONT_TYPE_SEG && std::abs((int64_t)ej->e.seg.ps.x - kept->e.seg.ps.x) <= SMALL_SEG &&
            std::abs((int64_t)ej->e.seg.ps.y - kept->e.seg.ps.y) <= SMALL_SEG) {
            ej->e.seg.ps = kept->e.seg.ps;
            if (C_TYPE(ej) == MAT_CONT_TYPE_CURVE)
                GEN_RAISE(mat__vec_curve_fit_centre(ej));
            e[k] = *ej;
            *changed = true;
        } else {
            k++;
            if (k < nedge)
                e[k] = *ej;
        }
    }
    *new_n = k;
    return E_OK;
}

/* Whether the path p, q, r turns at q by an angle that plainly keeps the
 * lengths of the fold-back test apart: with o = |pq|, r = |qr|, t = |pr|,
 * t - |o - r| is at least cross^2 / (2 o r (o + r)) for the cross product of
 * the two legs, and the legs' x plus y lengths bound o and r from above. A
 * bound of 1e-3 is far past the test's tolerance and its rounding (a few
 * units in the last place of lengths below 2^35); no root is taken. */
static bool clearly_turns(const mat_point_struc &p, const mat_point_struc &q, const mat_point_struc &r)
{
    int64_t ax = (int64_t)p.x - q.x, ay = (int64_t)p.y - q.y;
    int64_t bx = (int64_t)r.x - q.x, by = (int64_t)r.y - q.y;
    __int128 cross = (__int128)ax * by - (__int128)ay * bx;
    if (cross == 0)
        return false;
    double c = (double)cross;
    double o1 = (double)(std::llabs(ax) + std::llabs(ay)), r1 = (double)(std::llabs(bx) + std::llabs(by));
    return c * c > 2e-3 * o1 * r1 * (o1 + r1);
}

/* Whether segment b runs straight back along segment a. */
static bool folds_back(const mat_cont_struc *a, const mat_cont_struc *b)
{
    if (C_TYPE(a) != MAT_CONT_TYPE_SEG || C_TYPE(b) != MAT_CONT_TYPE_SEG)
        return false;
    if (PT_EQ_INT(a->e.seg.pe, b->e.seg.ps) && clearly_turns(a->e.seg.ps, a->e.seg.pe, b->e.seg.pe))
        return false;
    double o = pt_dist(a->e.seg.ps, a->e.seg.pe);
    double r = pt_dist(b->e.seg.ps, b->e.seg.pe);
    double t = pt_dist(a->e.seg.ps, b->e.seg.pe);
    return std::fabs(o > r ? r + t - o : o + t - r) <= FOLD_TOL;
}

/* Joins pairs of segments that fold back onto one line into one segment, at
 * the wrap-round into edge 0. */
static void spike_pass(mat_cont_struc *e, int nedge, int *new_n)
{
    if (nedge <= 1) {
        *new_n = nedge;
        return;
    }
    int k = 0;
    for (int j = 1; j <= nedge; j++) {
        bool wrap = j == nedge;
        mat_cont_struc *b = wrap ? &e[0] : &e[j];
        mat_cont_struc *a = &e[k];
        if (folds_back(a, b)) {
            if (wrap)
                e[0].e.seg.ps = a->e.seg.ps;
            else
                a->e.seg.pe = b->e.seg.pe;
        } else {
            k++;
            if (k < nedge)
                e[k] = *b;
        }
    }
    *new_n = k;
}

/* Whether the passes plainly leave every edge as it is: while nothing is
 * dropped, each pass compares an edge with the one before it (the last with
 * the first), so a polygon in which no start lies within the small size of
 * the one before (when small_segs) and no segment folds back onto the one
 * before goes through both unchanged. */
static bool nothing_to_clean(const mat_cont_struc *e, int nedge, bool small_segs)
{
    for (int j = 1; j <= nedge; j++) {
        const mat_cont_struc *a = &e[j - 1], *b = j == nedge ? &e[0] : &e[j];
        if (small_segs && C_TYPE(a) == MAT_CONT_TYPE_SEG &&
            std::abs((int64_t)b->e.seg.ps.x - a->e.seg.ps.x) <= SMALL_SEG &&
            std::abs((int64_t)b->e.seg.ps.y - a->e.seg.ps.y) <= SMALL_SEG)
            return false;
        if (folds_back(a, b))
            return false;
    }
    return true;
}

/* Runs the clean-up on a scratch copy and writes it back on success. */
static int clean_poly(mat_poly_struc *poly, bool small_segs)
{
    int nedge = C_POLY_NEDGE(poly);
    if (nedge <= 1)
        return E_OK;
    if (nothing_to_clean(&poly[MAT_CONT_POLY_HDR_NUM], nedge, small_segs))
        return E_OK;
    int nrec = nedge + MAT_CONT_POLY_HDR_NUM;
    if ((int)clean_scratch.size() < nrec)
        clean_scratch.resize(nrec);
    mat_cont_struc *copy = clean_scratch.data();
    std::memcpy(copy, poly, sizeof(mat_cont_struc) * nrec);
    mat_cont_struc *edges = &copy[MAT_CONT_POLY_HDR_NUM];
    bool changed = false;
    int n = nedge;
    if (small_segs)
        GEN_RAISE(small_pass(edges, nedge, &n, &changed));
    int before = n;
    spike_pass(edges, before, &n);
    if (n < before)
        changed = true;
    if (!changed)
        return E_OK;
    copy[0].e.poly.nedge = n;
    GEN_RAISE(mat__poly_calc_limits(copy));
    std::memcpy(poly, copy, sizeof(mat_cont_struc) * (n + MAT_CONT_POLY_HDR_NUM));
    return E_OK;
}

/* mat__poly_remove_small_segs
 *     In place: removes segments no larger than 2 units in x and y (the next
 *     edge then starts where the segment started), then edges folding straight
 *     back; limits and top edge are recomputed when anything changed. A failure
 *     leaves the polygon as it was.
 * Returns 0, 20001 for a bad polygon, or a raised status. */
int mat__poly_remove_small_segs(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    GEN_RAISE(clean_poly(poly, true));
    return E_OK;
}

/* mat__poly_remove_spikes
 *     In place: only the fold-back pass of mat__poly_remove_small_segs.
 * Returns 0, 20001 for a bad polygon, or a raised status. */
int mat__poly_remove_spikes(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    GEN_RAISE(clean_poly(poly, false));
    return E_OK;
}

/* mat__poly_in_shape
 *     *ok_p = 1 when every edge of the polygon lies inside the shape (a polygon
 *     without edges does). Returns 0, 20001 for a bad argument, or a raised
 *     status. */
int mat__poly_in_shape(const mat_shape_struc *shape, const mat_poly_struc *poly, char *ok_p)
{
    GEN_ASSERT(L_PTR(shape), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM; /* the records, headers included */
    GEN_ASSERT(nedge > 0, MAT_POLY_STATUS_ARG);
    *ok_p = 0;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_POLY_STATUS_ARG);
        mat_shape_struc es;
        GEN_RAISE(mat__cont_edge_to_shape(edge, &es));
        mat_dist_struc d;
        std::memset(&d, 0, sizeof d);
        GEN_RAISE(mat__dist_shapes(shape, &es, &d, DIST_MODE_FULL));
        if (d.inclusion != MAT_DIST_INC_2_IN_1)
            return E_OK;
    }
    *ok_p = 1;
    return E_OK;
}

/* mat__poly_is_thin
 *     *ok_p = 1 when every edge lies within tol of one of the two diagonals of
 *     the polygon's box. Returns 0, 20001 for a bad argument or tol not above
 *     0, or a raised status. */
int mat__poly_is_thin(mat_poly_struc *poly, int tol, char *ok_p)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(tol > 0, MAT_POLY_STATUS_ARG);
    *ok_p = 0;
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    mat_shape_struc line;
    line.type = MAT_SHAPE_LINE;
    line.s.line.w = MAT_W_MAKE(tol, MAT_CAP_ROUND);
    line.s.line.seg = {{l.x_min, l.y_min}, {l.x_max, l.y_max}};
    GEN_RAISE(mat__poly_in_shape(&line, poly, ok_p));
    if (*ok_p)
        return E_OK;
    line.s.line.seg = {{l.x_max, l.y_min}, {l.x_min, l.y_max}};
    GEN_RAISE(mat__poly_in_shape(&line, poly, ok_p));
    return E_OK;
}

/* mat__poly_self_crossings
 *     The number of points where a checked polygon crosses itself into *numpt;
 *     when pts_p is valid a new array of them (the caller frees it), or NULL
 *     when there are none, is stored there. With flag set the search stops at
 *     the first crossing.
 * Returns 0, 20001 for a bad argument, 20002 when the array cannot be
 * allocated, or a raised status. */
int mat__poly_self_crossings(const mat_poly_struc *poly, int flag, mat_point_struc **pts_p, int *numpt)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(numpt), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof ip);
    GEN_RAISE(mat__int_init(&ip, CROSS_IP_SIZE));
    mat_dipoly_struc dpoly;
    mat__dipoly_init(&dpoly);
    int st = mat__dipoly_set(&dpoly, poly);
    if (st == E_OK)
        st = mat__dipoly_crossings(&dpoly, flag, &ip);
    mat__dipoly_free(&dpoly);
    if (st != E_OK) {
        mat__int_free(&ip);
        GEN_RAISE(st);
    }
    *numpt = ip.num;
    if (L_PTR(pts_p)) {
        *pts_p = NULL;
        if (ip.num > 0) {
            mat_point_struc *pts = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * ip.num);
            if (!L_PTR(pts)) {
                mat__int_free(&ip);
                GEN_ASSERT(L_PTR(pts), MAT_POLY_STATUS_ALLOC);
            }
            std::memcpy(pts, ip.pt, sizeof(mat_point_struc) * ip.num);
            *pts_p = pts;
        }
    }
    mat__int_free(&ip);
    return E_OK;
}

/* mat__poly_edge_length
 *     The rounded length of a segment (its chord) or curve (its arc).
 * Returns 0, 20001 (not reported) for another record, or a raised status. */
int mat__poly_edge_length(const mat_cont_struc *edge, int *len_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(len_p), MAT_POLY_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        *len_p = (int)(pt_dist(edge->e.seg.ps, edge->e.seg.pe) + 0.5);
        return E_OK;
    }
    if (C_TYPE(edge) != MAT_CONT_TYPE_CURVE)
        return MAT_POLY_STATUS_ARG;
    mat_curve_struc c = edge->e.curve;
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *len_p = (int)(w * std::fabs(sweep) / 2);
    return E_OK;
}

/* mat__poly_edges_cos
 *     The cosine between the directions in which two edges leave their joint:
 *     prev ends there, next starts there. Returns 0 or a raised status. */
int mat__poly_edges_cos(const mat_cont_struc *prev, const mat_cont_struc *next, double *cos_p)
{
    GEN_ASSERT(L_PTR(prev) && L_PTR(next) && L_PTR(cos_p), MAT_POLY_STATUS_ARG);
    mat_cont_struc rev = *prev;
    std::swap(rev.e.seg.ps, rev.e.seg.pe);
    if (C_TYPE(&rev) == MAT_CONT_TYPE_CURVE)
        rev.e.curve.flags ^= MAT_CURVE_CW;
    mat_dpoint_struc n1, n2;
    GEN_RAISE(mat__vec_edge_normal(&rev, 1, &n1));
    GEN_RAISE(mat__vec_edge_normal(next, 1, &n2));
    *cos_p = n1.x * n2.x + n1.y * n2.y;
    return E_OK;
}

/* Distance from a point to a segment or curve edge. */
static int point_edge_dist(const mat_point_struc &pt, const mat_cont_struc *edge, int *dist_p)
{
    mat_point_struc on;
    if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        GEN_RAISE(mat__dist_point_curve(&pt, &edge->e.curve, &on, dist_p));
    } else {
        mat_seg_struc s = {edge->e.seg.ps, edge->e.seg.pe};
        GEN_RAISE(mat__dist_point_seg(&pt, &s, &on, dist_p));
    }
    return E_OK;
}

/* The neighbour of edge i going back (dir -1) or on (dir 1) round the
 * polygon, passing over deleted records. */
static const mat_cont_struc *neighbour(const mat_poly_struc *poly, int i, int dir)
{
    int n = C_POLY_NEDGE(poly);
    int j = i;
    for (int k = 0; k < n; k++) {
        j = (j + dir + n) % n;
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + j];
        if (C_TYPE(e) != MAT_CONT_TYPE_DEL)
            return e;
    }
    return &poly[MAT_CONT_POLY_HDR_NUM + i];
}

/* Whether one end pt of a short edge of length len is a needle tip: the
 * neighbour on the other side comes back within small of it, nearer than half
 * the edge, or the edge is itself small and both neighbours leave it the same
 * way. */
static int tip_end(const mat_point_struc &pt, const mat_cont_struc *other, int len, int small,
                   const mat_cont_struc *prev, const mat_cont_struc *next, bool *tip_p)
{
    *tip_p = false;
    int d = 0;
    GEN_RAISE(point_edge_dist(pt, other, &d));
    if (d > small)
        return E_OK;
    if (len / 2.0 >= d) {
        *tip_p = true;
    } else if (len <= small) {
        double c = 0;
        GEN_RAISE(mat__poly_edges_cos(prev, next, &c));
        *tip_p = 1 - c < NEEDLE_COS_TOL;
    }
    return E_OK;
}

/* mat__poly_edge_needle
 *     The needle code of edge i: 1 its start is a needle tip, 2 its end, 3 both
 *     (the tip is the edge itself), 0 none. A short edge (at most tol) is a tip
 *     end when the neighbour on the other side comes back within small of it.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_edge_needle(const mat_poly_struc *poly, int i, int tol, int small, int *code_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(code_p) && i >= 0 && i < C_POLY_NEDGE(poly), MAT_POLY_STATUS_ARG);
    *code_p = 0;
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
    const mat_cont_struc *prev = neighbour(poly, i, -1);
    const mat_cont_struc *next = neighbour(poly, i, 1);
    const mat_point_struc &ps = e->e.seg.ps, &pe = e->e.seg.pe;
    if (std::abs((int64_t)pe.x - ps.x) > tol || std::abs((int64_t)pe.y - ps.y) > tol)
        return E_OK;
    int len = (int)(pt_dist(ps, pe) + 0.5);
    if (len > tol)
        return E_OK;
    bool start = false, end = false;
    GEN_RAISE(tip_end(ps, next, len, small, prev, next, &start));
    GEN_RAISE(tip_end(pe, prev, len, small, prev, next, &end));
    if (end) {
        *code_p = start ? 3 : 2;
        return E_OK;
    }
    *code_p = start ? 1 : 0;
    return E_OK;
}

/* mat__poly_find_needles
 *     Appends a needle report (kind 7) for every needle tip of a checked
 *     polygon of 4 edges or more: at the edge's start, end or middle by its
 *     code; with stop_first only the first.
 * Returns 0, 20001 for a bad polygon, or a raised status. */
int mat__poly_find_needles(const mat_poly_struc *poly_in, int stop_first, int tol, int small,
                           mat_cont_viol_list *report)
{
    GEN_ASSERT(L_PTR(poly_in) && C_LEGAL_POLY(poly_in), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly_in);
    if (nedge < NEEDLE_MIN_EDGES)
        return E_OK;
    for (int i = 0; i < nedge; i++) {
        int code = 0;
        GEN_RAISE(mat__poly_edge_needle(poly_in, i, tol, small, &code));
        if (code == 0)
            continue;
        const mat_cont_struc *e = &poly_in[MAT_CONT_POLY_HDR_NUM + i];
        mat_point_struc pt = code == 1   ? e->e.seg.ps
                             : code == 2 ? e->e.seg.pe
                                         : mat_point_struc{mid(e->e.seg.ps.x, e->e.seg.pe.x),
                                                           mid(e->e.seg.ps.y, e->e.seg.pe.y)};
        GEN_RAISE(mat__cont_violation_add_point(report, MAT_VIOL_NEEDLE, &pt));
        if (stop_first)
            return E_OK;
    }
    return E_OK;
}

/* mat__poly_find_short_edges
 *     Appends a short-edge report (kind 8, at the middle of the chord) for every
 *     edge shorter than min_len; with stop_first only the first.
 * Returns 0, 20001 for a bad polygon, or a raised status. */
int mat__poly_find_short_edges(const mat_poly_struc *poly_in, int stop_first, int min_len,
                               mat_cont_viol_list *report)
{
    GEN_ASSERT(L_PTR(poly_in) && C_LEGAL_POLY(poly_in), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly_in);
    for (int i = 0; i < nedge; i++) {
        const mat_cont_struc *e = &poly_in[MAT_CONT_POLY_HDR_NUM + i];
        int len = 0;
        GEN_RAISE(mat__poly_edge_length(e, &len));
        if (len >= min_len)
            continue;
        mat_point_struc pt = {mid(e->e.seg.ps.x, e->e.seg.pe.x), mid(e->e.seg.ps.y, e->e.seg.pe.y)};
        GEN_RAISE(mat__cont_violation_add_point(report, MAT_VIOL_SHORT, &pt));
        if (stop_first)
            return E_OK;
    }
    return E_OK;
}

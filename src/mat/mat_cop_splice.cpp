/* mat_cop_splice.cpp
 *     Joins the first polygon of one contour with the first polygon of another
 *     without a full contourization: where one edge of P1 crosses P2 twice, or
 *     two consecutive edges each once, that stretch of P1 is replaced by the
 *     stretch of P2's outline between the crossings. Gives up on any other
 *     form of crossing. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct box_t {
    long long x_min, y_min, x_max, y_max;
};

bool is_curve(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE;
}

mat_point_struc edge_start(const mat_cont_struc *e)
{
    return is_curve(e) ? e->e.curve.ps : e->e.seg.ps;
}

mat_point_struc edge_end(const mat_cont_struc *e)
{
    return is_curve(e) ? e->e.curve.pe : e->e.seg.pe;
}

/* A copy of the edge running from a to b (a curve keeps centre and direction). */
mat_cont_struc piece(const mat_cont_struc *e, mat_point_struc a, mat_point_struc b)
{
    mat_cont_struc p = *e;
    if (is_curve(e))
        p.e.curve.ps = a, p.e.curve.pe = b;
    else
        p.e.seg.ps = a, p.e.seg.pe = b;
    return p;
}

} // namespace

/* mat__cop_round_dist: the rounded distance between two points. */
static int mat__cop_round_dist(long long x1, long long y1, long long x2, long long y2)
{
    const double dx = (double)(x2 - x1), dy = (double)(y2 - y1);
    return (int)(std::sqrt(dx * dx + dy * dy) + 0.5);
}

/* mat__cop_edge_box: a segment's end points, a curve's full circle. */
static void mat__cop_edge_box(const mat_cont_struc *e, box_t *box)
{
    if (!is_curve(e)) {
        const mat_cont_seg_struc &s = e->e.seg;
        *box = {std::min(s.ps.x, s.pe.x), std::min(s.ps.y, s.pe.y), std::max(s.ps.x, s.pe.x), std::max(s.ps.y, s.pe.y)};
        return;
    }
    const mat_curve_struc &c = e->e.curve;
    const long long r = std::max(mat__cop_round_dist(c.ps.x, c.ps.y, c.pc.x, c.pc.y),
                                 mat__cop_round_dist(c.pe.x, c.pe.y, c.pc.x, c.pc.y));
    *box = {c.pc.x - r, c.pc.y - r, c.pc.x + r, c.pc.y + r};
}

static int mat__cop_boxes_overlap(const box_t *a, const box_t *b)
{
    return !(a->x_max < b->x_min || b->x_max < a->x_min || a->y_max < b->y_min || b->y_max < a->y_min);
}

static int mat__cop_points_near(long long x1, long long y1, long long x2, long long y2)
{
    return std::llabs(x1 - x2) <= 1 && std::llabs(y1 - y2) <= 1;
}

/* mat__cop_edge_cross: the crossings of two edges, at most two. */
static int mat__cop_edge_cross(const mat_cont_struc *e1, const mat_cont_struc *e2, mat_point_struc *p1,
                               mat_point_struc *p2, int *count)
{
    mat_ip_struc ip = {};
    GEN_RAISE(mat__int_init(&ip, 2));
    int st;
    const mat_seg_struc s1 = {e1->e.seg.ps, e1->e.seg.pe}, s2 = {e2->e.seg.ps, e2->e.seg.pe};
    if (!is_curve(e1) && !is_curve(e2))
        st = mat__int_seg_seg(&s1, &s2, &ip, 0);
    else if (!is_curve(e1))
        st = mat__int_seg_curve(&s1, &e2->e.curve, &ip, 0);
    else if (!is_curve(e2))
        st = mat__int_seg_curve(&s2, &e1->e.curve, &ip, 0);
    else
        st = mat__int_curve_curve(&e1->e.curve, &e2->e.curve, &ip, 0);
    *count = st == E_OK ? std::min(ip.num, 2) : 0;
    if (*count > 0)
        *p1 = ip.pt[0];
    if (*count > 1)
        *p2 = ip.pt[1];
    mat__int_free(&ip);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__cop_along_edge: the distance of a point of the edge from its start. */
static int mat__cop_along_edge(int x, int y, const mat_cont_struc *e, int *dist)
{
    const mat_point_struc s = edge_start(e);
    if (!is_curve(e) || (s.x == x && s.y == y)) {
        *dist = mat__cop_round_dist(s.x, s.y, x, y);
        return E_OK;
    }
    mat_curve_struc c = e->e.curve;
    c.pe = {x, y};
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *dist = (int)std::fabs(w / 2 * sweep);
    return E_OK;
}

/* mat__cop_edge_hits_poly: whether the edge crosses an edge of the polygon. */
static int mat__cop_edge_hits_poly(const mat_cont_struc *e, mat_poly_struc *poly, int *hit)
{
    *hit = 0;
    int n = 0;
    GEN_RAISE(mat__poly_nedge(poly, &n));
    box_t eb, pb;
    mat__cop_edge_box(e, &eb);
    for (int i = 0; i < n && !*hit; i++) {
        mat_cont_struc *pe = NULL;
        GEN_RAISE(mat__poly_edge(poly, i, &pe));
        mat__cop_edge_box(pe, &pb);
        if (!mat__cop_boxes_overlap(&eb, &pb))
            continue;
        mat_point_struc a, b;
        int count = 0;
        GEN_RAISE(mat__cop_edge_cross(e, pe, &a, &b, &count));
        *hit = count > 0;
    }
    return E_OK;
}

/* mat__cop_first_hit_edge: the first edge of P1 that crosses P2. */
static int mat__cop_first_hit_edge(mat_poly_struc *p1, mat_poly_struc *p2, int *edge_ind, int *found)
{
    *found = 0;
    int n = 0;
    GEN_RAISE(mat__poly_nedge(p1, &n));
    for (int i = 0; i < n; i++) {
        mat_cont_struc *e = NULL;
        GEN_RAISE(mat__poly_edge(p1, i, &e));
        int hit = 0;
        GEN_RAISE(mat__cop_edge_hits_poly(e, p2, &hit));
        if (hit) {
            *edge_ind = i;
            *found = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* mat__cop_two_crossings: exactly two distinct crossings of E with P2, in
 * order along E; *ok 0 otherwise. */
static int mat__cop_two_crossings(const mat_cont_struc *e, mat_poly_struc *p2, mat_point_struc *pt1, int *i1,
                                  mat_point_struc *pt2, int *i2, int *ok)
{
    *ok = 0;
    int n = 0, num = 0;
    GEN_RAISE(mat__poly_nedge(p2, &n));
    box_t eb, pb;
    mat__cop_edge_box(e, &eb);
    for (int i = 0; i < n; i++) {
        mat_cont_struc *pe = NULL;
        GEN_RAISE(mat__poly_edge(p2, i, &pe));
        mat__cop_edge_box(pe, &pb);
        if (!mat__cop_boxes_overlap(&eb, &pb))
            continue;
        mat_point_struc c[2];
        int count = 0;
        GEN_RAISE(mat__cop_edge_cross(e, pe, &c[0], &c[1], &count));
        for (int k = 0; k < count; k++) {
            if (num == 0) {
                *pt1 = c[k], *i1 = i, num = 1;
            } else if (mat__cop_points_near(c[k].x, c[k].y, pt1->x, pt1->y)) {
                continue;
            } else if (num == 1) {
                *pt2 = c[k], *i2 = i, num = 2;
            } else if (!mat__cop_points_near(c[k].x, c[k].y, pt2->x, pt2->y)) {
                return E_OK; /* a third crossing */
            }
        }
    }
    if (num < 2)
        return E_OK;
    int d1 = 0, d2 = 0;
    GEN_RAISE(mat__cop_along_edge(pt1->x, pt1->y, e, &d1));
    GEN_RAISE(mat__cop_along_edge(pt2->x, pt2->y, e, &d2));
    if (d2 < d1) {
        std::swap(*pt1, *pt2);
        std::swap(*i1, *i2);
    }
    *ok = 1;
    return E_OK;
}

/* mat__cop_end_crossing: the crossing of E with P2 nearest to (or farthest
 * from) E's start. */
static int mat__cop_end_crossing(const mat_cont_struc *e, mat_poly_struc *p2, int farthest, mat_point_struc *pt,
                                 int *ind, int *found)
{
    *found = 0;
    int n = 0, best = 0;
    GEN_RAISE(mat__poly_nedge(p2, &n));
    for (int i = 0; i < n; i++) {
        mat_cont_struc *pe = NULL;
        GEN_RAISE(mat__poly_edge(p2, i, &pe));
        mat_point_struc c[2];
        int count = 0;
        GEN_RAISE(mat__cop_edge_cross(e, pe, &c[0], &c[1], &count));
        for (int k = 0; k < count; k++) {
            int d = 0;
            GEN_RAISE(mat__cop_along_edge(c[k].x, c[k].y, e, &d));
            if (*found && (mat__cop_points_near(c[k].x, c[k].y, pt->x, pt->y) || (farthest ? d <= best : d >= best)))
                continue;
            *pt = c[k], *ind = i, best = d, *found = 1;
        }
    }
    return E_OK;
}

/* The stretch of P2 from pt1 on edge i1 to pt2 on edge i2, appended to N. */
static int splice_stretch(mat_poly_struc **n_p, mat_poly_struc *p2, mat_point_struc pt1, int i1, mat_point_struc pt2,
                          int i2)
{
    int n = 0;
    GEN_RAISE(mat__poly_nedge(p2, &n));
    mat_cont_struc *e1 = NULL, *e2 = NULL;
    GEN_RAISE(mat__poly_edge(p2, i1, &e1));
    GEN_RAISE(mat__poly_edge(p2, i2, &e2));
    if (i1 == i2) {
        int d1 = 0, d2 = 0;
        GEN_RAISE(mat__cop_along_edge(pt1.x, pt1.y, e1, &d1));
        GEN_RAISE(mat__cop_along_edge(pt2.x, pt2.y, e1, &d2));
        if (d1 < d2) {
            mat_cont_struc p = piece(e1, pt1, pt2);
            GEN_RAISE(mat__poly_add_edges(n_p, &p, 1));
            return E_OK;
        }
    }
    mat_cont_struc p = piece(e1, pt1, edge_end(e1));
    GEN_RAISE(mat__poly_add_edges(n_p, &p, 1));
    for (int k = (i1 + 1) % n; k != i2; k = (k + 1) % n) {
        mat_cont_struc *e = NULL;
        GEN_RAISE(mat__poly_edge(p2, k, &e));
        mat_cont_struc copy = *e;
        GEN_RAISE(mat__poly_add_edges(n_p, &copy, 1));
    }
    p = piece(e2, edge_start(e2), pt2);
    GEN_RAISE(mat__poly_add_edges(n_p, &p, 1));
    return E_OK;
}

/* P1's edges from first on, cyclically, up to edge e; *ok 0 when one crosses P2. */
static int append_rest(mat_poly_struc **n_p, mat_poly_struc *p1, mat_poly_struc *p2, int first, int e, int *ok)
{
    *ok = 0;
    int n = 0;
    GEN_RAISE(mat__poly_nedge(p1, &n));
    for (int k = first % n; k != e; k = (k + 1) % n) {
        mat_cont_struc *edge = NULL;
        GEN_RAISE(mat__poly_edge(p1, k, &edge));
        int hit = 0;
        GEN_RAISE(mat__cop_edge_hits_poly(edge, p2, &hit));
        if (hit)
            return E_OK;
        mat_cont_struc copy = *edge;
        GEN_RAISE(mat__poly_add_edges(n_p, &copy, 1));
    }
    *ok = 1;
    return E_OK;
}

/* Closes N and unites it into the result contour. */
static int finish(mat_poly_struc *np, mat_cont_struc **res_p)
{
    GEN_RAISE(mat__poly_close(np));
    GEN_RAISE(mat__cont_merge_poly(np, res_p));
    return E_OK;
}

/* N: e_first from its start to pt1, P2's stretch from pt1 to pt2, e_last from
 * pt2 to its end, then P1's edges from rest_from up to edge e, closed and
 * united into the result contour. *ok_p stays 0 when one of those crosses P2. */
static int splice_at(mat_poly_struc *p1, mat_poly_struc *p2, int e, const mat_cont_struc *e_first,
                     const mat_cont_struc *e_last, mat_point_struc pt1, int i1, mat_point_struc pt2, int i2,
                     int rest_from, mat_cont_struc **res_cont_p, unsigned char *ok_p)
{
    int n1 = 0, n2 = 0;
    GEN_RAISE(mat__poly_nedge(p1, &n1));
    GEN_RAISE(mat__poly_nedge(p2, &n2));
    mat_poly_struc *np = NULL;
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__poly_alloc(n1 + n2 + 4, &np, __FILE__, __LINE__));
    int st = mat__cont_alloc(n1 + n2 + 10, &res, __FILE__, __LINE__), ok = 0;
    mat_cont_struc head = piece(e_first, edge_start(e_first), pt1), tail = piece(e_last, pt2, edge_end(e_last));
    if (st == E_OK)
        st = mat__poly_add_edges(&np, &head, 1);
    if (st == E_OK)
        st = splice_stretch(&np, p2, pt1, i1, pt2, i2);
    if (st == E_OK)
        st = mat__poly_add_edges(&np, &tail, 1);
    if (st == E_OK)
        st = append_rest(&np, p1, p2, rest_from, e, &ok);
    if (st == E_OK && ok)
        st = finish(np, &res);
    mat__poly_free(np);
    if (st != E_OK || !ok) {
        if (L_PTR(res))
            mat__cont_free(res);
        GEN_RAISE(st);
        return E_OK;
    }
    *res_cont_p = res;
    *ok_p = 1;
    return E_OK;
}

/* mat__cop_merge_single_at: the merge at P1's edge e crossed twice by P2. */
static int mat__cop_merge_single_at(mat_poly_struc *p1, mat_poly_struc *p2, int e, mat_cont_struc **res_cont_p,
                                    unsigned char *ok_p)
{
    mat_cont_struc *edge = NULL;
    mat_point_struc pt1 = {}, pt2 = {};
    int i1 = 0, i2 = 0, ok = 0;
    GEN_RAISE(mat__poly_edge(p1, e, &edge));
    GEN_RAISE(mat__cop_two_crossings(edge, p2, &pt1, &i1, &pt2, &i2, &ok));
    if (ok)
        GEN_RAISE(splice_at(p1, p2, e, edge, edge, pt1, i1, pt2, i2, e + 1, res_cont_p, ok_p));
    return E_OK;
}

/* mat__cop_merge_pair_at: the merge at P1's edges e and e + 1, each crossed once. */
static int mat__cop_merge_pair_at(mat_poly_struc *p1, mat_poly_struc *p2, int e, mat_cont_struc **res_cont_p,
                                  unsigned char *ok_p)
{
    int n1 = 0;
    GEN_RAISE(mat__poly_nedge(p1, &n1));
    if (n1 <= 1)
        return E_OK;
    mat_cont_struc *e1 = NULL, *e2 = NULL;
    mat_point_struc pt1 = {}, pt2 = {};
    int i1 = 0, i2 = 0, f1 = 0, f2 = 0;
    GEN_RAISE(mat__poly_edge(p1, e, &e1));
    GEN_RAISE(mat__poly_edge(p1, (e + 1) % n1, &e2));
    GEN_RAISE(mat__cop_end_crossing(e1, p2, 0, &pt1, &i1, &f1));
    GEN_RAISE(mat__cop_end_crossing(e2, p2, 1, &pt2, &i2, &f2));
    if (f1 && f2)
        GEN_RAISE(splice_at(p1, p2, e, e1, e2, pt1, i1, pt2, i2, e + 2, res_cont_p, ok_p));
    return E_OK;
}

typedef int (*merge_at_rtn)(mat_poly_struc *, mat_poly_struc *, int, mat_cont_struc **, unsigned char *);

/* The first polygons, P2 as a private copy reversed unless keep, and the merge
 * at P1's first crossing edge. */
static int merge_first_polys(mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_cont_struc **res_cont_p,
                             unsigned char keep, unsigned char *ok_p, merge_at_rtn merge_at)
{
    GEN_ASSERT(L_PTR(cont1) && L_PTR(cont2) && L_PTR(res_cont_p) && L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    *res_cont_p = NULL;
    mat_poly_struc *p1 = NULL, *p2_src = NULL, *p2 = NULL;
    GEN_RAISE(mat__cont_first_poly(cont1, &p1));
    GEN_RAISE(mat__cont_first_poly((mat_cont_struc *)cont2, &p2_src));
    if (!L_PTR(p1) || !L_PTR(p2_src))
        return E_OK;
    int e = 0, found = 0;
    GEN_RAISE(mat__cop_first_hit_edge(p1, p2_src, &e, &found));
    if (!found)
        return E_OK;
    GEN_RAISE(mat__cont_dup(p2_src, &p2, __FILE__, __LINE__));
    int st = keep ? E_OK : mat__poly_reverse(p2);
    if (st == E_OK)
        st = merge_at(p1, p2, e, res_cont_p, ok_p);
    mat__poly_free(p2);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__cop_poly_merge_single
 *     The merge where the first crossing edge of P1 crosses P2 twice. */
int mat__cop_poly_merge_single(mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_cont_struc **res_cont_p,
                               unsigned char keep, unsigned char *ok_p)
{
    GEN_RAISE(merge_first_polys(cont1, cont2, res_cont_p, keep, ok_p, mat__cop_merge_single_at));
    return E_OK;
}

/* mat__cop_poly_merge_pair
 *     The merge where the first crossing edge of P1 and the next edge each
 *     cross P2 once. */
int mat__cop_poly_merge_pair(mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_cont_struc **res_cont_p,
                             unsigned char keep, unsigned char *ok_p)
{
    GEN_RAISE(merge_first_polys(cont1, cont2, res_cont_p, keep, ok_p, mat__cop_merge_pair_at));
    return E_OK;
}

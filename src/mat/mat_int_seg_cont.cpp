/* mat_int_seg_cont.cpp
 *     A segment or curve against a contour: the points where it truly crosses
 *     the contour, sorted along it from its start, a crossing through a contour
 *     vertex counted once and a touch at a vertex counted as none (or once, when
 *     the caller keeps touches), and whether the segment's start lies inside the
 *     contour's area, decided at the contour edge of the first crossing. The
 *     contour edges near the edge are found through the caller's bucket index
 *     when there is one; otherwise every edge is visited. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#define SEG_CONT_LIST_SIZE 1000   /* first room and growth of the candidate list */
#define SEG_CONT_NO_BEST 2147483647.0
#define SEG_CONT_FLAT 2           /* a probe this flat in y is horizontal */
#define SEG_CONT_SHIFT 10         /* sideways shift of the probe at a vertex */

/* Candidate ids of an indexed search; made on the first call, kept for good. */
static gen_ind_list_struc cand_list;
static bool cand_list_ready = false;

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static int32_t clamp_coord(int64_t v)
{
    return v > MAXINT ? MAXINT : (v < -(int64_t)MAXINT ? -MAXINT : (int32_t)v);
}

/* A length as compared with the tolerances here: the square root plus 0.5. */
static double len_half(double dx, double dy)
{
    return mat__query_sqrt(dx * dx + dy * dy) + 0.5;
}

static double pt_len_half(const mat_point_struc &a, const mat_point_struc &b)
{
    return len_half((double)a.x - b.x, (double)a.y - b.y);
}

/* ---- Edge ids ---- */

/* The record index of each polygon of the contour, in record order, up to
 * polygon position max_pos (all of them when it is negative); a stand-alone
 * polygon is its own single polygon. */
static int poly_records(const mat_cont_struc *cont, int max_pos, std::vector<int> &rec)
{
    if (!L_PTR(cont) || !C_LEGAL_CP(cont))
        MAT_FAIL("C_LEGAL_CP(cont)", MAT_INT_STATUS_ARG);
    rec.clear();
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        rec.push_back(0);
        return E_OK;
    }
    int nrec = C_HDR_NREC(cont);
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec && (max_pos < 0 || (int)rec.size() <= max_pos);) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY) {
            i++;
            continue;
        }
        rec.push_back(i);
        i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM;
    }
    return E_OK;
}

/* Every edge id of the contour, polygon by polygon, with the largest edge count
 * of its polygons as the stride. The caller frees the array (null when the
 * contour has no edge). */
static int all_edge_ids(const mat_cont_struc *cont, const std::vector<int> &rec, int **ind_array_p,
                        int *gen_seg_num_p, int *stride_p)
{
    if (!L_PTR(cont) || !C_LEGAL_CP(cont))
        MAT_FAIL("C_LEGAL_CP(cont)", MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ind_array_p), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(gen_seg_num_p), MAT_INT_STATUS_ARG);
    *ind_array_p = NULL;
    *gen_seg_num_p = 0;
    *stride_p = 0;
    int poly_num = (int)rec.size(), stride = 0, gen_seg_num = 0;
    std::vector<int> counts((size_t)poly_num);
    for (int i = 0; i < poly_num; i++) {
        mat_poly_struc *poly = NULL;
        GEN_RAISE(mat__cont_poly_get(const_cast<mat_cont_struc *>(cont), rec[(size_t)i], &poly));
        GEN_RAISE(mat__poly_nedge(poly, &counts[(size_t)i]));
        stride = std::max(stride, counts[(size_t)i]);
        gen_seg_num += counts[(size_t)i];
    }
    if (gen_seg_num == 0)
        return E_OK;
    int *ind_array = (int *)GEN_MALLOC(sizeof(int) * (size_t)gen_seg_num);
    if (!L_PTR(ind_array))
        MAT_FAIL("ind_array != NULL", MAT_INT_STATUS_ARG);
    int k = 0;
    for (int i = 0; i < poly_num; i++) {
        for (int e = 0; e < counts[(size_t)i]; e++) {
            if (!(k < gen_seg_num)) {
                GEN_FREE(ind_array);
                MAT_FAIL("k < gen_seg_num", MAT_INT_STATUS_ARG);
            }
            ind_array[k++] = i * stride + e;
        }
    }
    *ind_array_p = ind_array;
    *gen_seg_num_p = gen_seg_num;
    *stride_p = stride;
    return E_OK;
}

/* The polygon named by an id's polygon position, looked up only when it
 * changes, and the edge named by the id. */
struct poly_cursor {
    int poly_id = -1;
    mat_poly_struc *poly = NULL;
    int nedges = 0;
};

static int edge_lookup(const mat_cont_struc *cont, const std::vector<int> &rec, int stride, int id,
                       poly_cursor *cur, int *edge_id_p, mat_cont_struc **edge_p)
{
    GEN_ASSERT(L_PTR(edge_id_p), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge_p), MAT_INT_STATUS_ARG);
    int poly_num = (int)rec.size();
    int poly_id = stride > 0 ? id / stride : -1;
    int edge_id = stride > 0 ? id % stride : -1;
    // clang-format off
    GEN_ASSERT(id>= 0 && poly_id<poly_num, MAT_INT_STATUS_ARG);
    // clang-format on
    if (poly_id != cur->poly_id) {
        if (!L_PTR(cont) || !C_LEGAL_CP(cont))
            MAT_FAIL("C_LEGAL_CP(cont)", MAT_INT_STATUS_ARG);
        GEN_RAISE(mat__cont_poly_get(const_cast<mat_cont_struc *>(cont), rec[(size_t)poly_id], &cur->poly));
        GEN_ASSERT(L_PTR(cur->poly), MAT_INT_STATUS_ARG);
        GEN_RAISE(mat__poly_nedge(cur->poly, &cur->nedges));
        cur->poly_id = poly_id;
    }
    int nedges = cur->nedges;
    GEN_ASSERT(edge_id < nedges, MAT_INT_STATUS_ARG);
    *edge_p = &cur->poly[MAT_CONT_POLY_HDR_NUM + edge_id];
    *edge_id_p = edge_id;
    return E_OK;
}

/* ---- Classification of the points found on one contour edge ---- */

/* The vertex rule: the start vertex of edge is appended to the set unless a point
 * from first on lies within 3.5 units of it (or the last one within 4.5). */
static int vertex_rule(const mat_cont_struc *edge, int n_pt_prev, mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(edge)&&C_LEGAL_EDGE(edge), MAT_INT_STATUS_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(n_pt_prev>=0, MAT_INT_STATUS_ARG);
    const mat_point_struc &v = edge->e.seg.ps;
    double last = -1;
    for (int i = n_pt_prev; i < ip->num; i++) {
        last = pt_len_half(ip->pt[i], v);
        if (last <= MAT_INT_MINDIST)
            return E_OK;
    }
    if (last >= 0 && last <= MAT_INT_MINDIST + 1)
        return E_OK;
    GEN_RAISE(mat__int_add_point(ip, v.x, v.y, (double)v.x, (double)v.y));
    return E_OK;
}

/* The probe of a curve at one of its points: the tangent of its circle at the
 * point's projection, about as long as the curve's diameter. */
static int curve_probe(const mat_curve_struc *curve, const mat_point_struc *pt, mat_seg_struc *seg_p)
{
    GEN_ASSERT(L_PTR(curve), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt), MAT_INT_STATUS_ARG);
    double dx = (double)pt->x - curve->pc.x, dy = (double)pt->y - curve->pc.y;
    double l = len_half(dx, dy);
    double R = pt_len_half(curve->pe, curve->pc);
    double len = 2.0 * round_half(mat__query_sqrt(((double)curve->ps.x - curve->pc.x) * ((double)curve->ps.x - curve->pc.x) +
                                                  ((double)curve->ps.y - curve->pc.y) * ((double)curve->ps.y - curve->pc.y)));
    // clang-format off
    GEN_ASSERT(len >1, MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg_p), MAT_INT_STATUS_ARG);
    GEN_ASSERT(l>0, MAT_INT_STATUS_ARG);
    // clang-format on
    double s = len / (2.0 * l);
    int64_t tx = (int64_t)(s * dy), ty = (int64_t)(-s * dx);
    int64_t px = (int64_t)curve->pc.x + round_half(R * dx / l);
    int64_t py = (int64_t)curve->pc.y + round_half(R * dy / l);
    seg_p->ps = {clamp_coord(px + tx), clamp_coord(py + ty)};
    seg_p->pe = {clamp_coord(px - tx), clamp_coord(py - ty)};
    return E_OK;
}

/* Whether the probe q meets edge e1 or e2: a segment nearly parallel to q
 * counts as meeting, otherwise the distance module decides. */
static int shifted_probe_meets(const mat_seg_struc &q, const mat_cont_struc *edge1, const mat_cont_struc *edge2,
                               bool *meets_p)
{
    double qx = (double)q.pe.x - q.ps.x, qy = (double)q.pe.y - q.ps.y;
    double len = len_half(qx, qy);
    GEN_ASSERT(len > MAT_INT_MINDIST, MAT_INT_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(C_TYPE(edge1)==MAT_CONT_TYPE_SEG ||C_TYPE(edge1)==MAT_CONT_TYPE_CURVE, MAT_INT_STATUS_ARG);
    GEN_ASSERT(C_TYPE(edge2)==MAT_CONT_TYPE_SEG ||C_TYPE(edge2)==MAT_CONT_TYPE_CURVE, MAT_INT_STATUS_ARG);
    // clang-format on
    *meets_p = false;
    for (const mat_cont_struc *e : {edge1, edge2}) {
        if (C_TYPE(e) != MAT_CONT_TYPE_SEG)
            continue;
        double ex = (double)e->e.seg.pe.x - e->e.seg.ps.x, ey = (double)e->e.seg.pe.y - e->e.seg.ps.y;
        if (std::fabs((ex * qy - ey * qx) / len) <= MAT_INT_MINDIST) {
            *meets_p = true;
            return E_OK;
        }
    }
    mat_shape_struc probe;
    probe.type = MAT_SHAPE_SEG;
    probe.s.seg = q;
    for (const mat_cont_struc *e : {edge1, edge2}) {
        mat_shape_struc other;
        GEN_RAISE(mat__cont_edge_to_shape(e, &other));
        mat_dist_struc md;
        std::memset(&md, 0, sizeof md);
        GEN_RAISE(mat__dist_shapes(&probe, &other, &md, DIST_MODE_INT_ONLY));
        if (md.intersect) {
            *meets_p = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* Vertical direction of a contour edge at the vertex p: arriving (edge E, its
 * end) or leaving (edge N, its start). */
static double vertical_dir(const mat_cont_struc *e, const mat_point_struc &p, bool arriving)
{
    if (C_TYPE(e) == MAT_CONT_TYPE_SEG)
        return (double)e->e.seg.pe.y - e->e.seg.ps.y;
    const mat_curve_struc &c = e->e.curve;
    double d = (double)c.pc.x - p.x;
    if (!MAT_CURVE_IS_CW(c))
        d = -d;
    if (std::fabs(d) < MAT_INT_MINDIST)
        d = arriving ? (double)p.y - c.pc.y : (double)c.pc.y - p.y;
    return d;
}

/* Angular measure of a point on a curve: 0 at its start, growing with the angle
 * travelled in the curve's direction up to twice the radius. */
static double curve_measure(const mat_point_struc &p, const mat_point_struc &c, const mat_point_struc &s, double R,
                            int sigma)
{
    int64_t ax = (int64_t)p.x - c.x, ay = (int64_t)p.y - c.y;
    int64_t bx = (int64_t)s.x - c.x, by = (int64_t)s.y - c.y;
    int64_t mx = (ax + bx) / 2, my = (ay + by) / 2;
    double m = mat__query_sqrt((double)mx * mx + (double)my * my);
    double cr = (double)by * ax - (double)ay * bx;
    if (cr > 0)
        return R + sigma * m;
    if (cr < 0)
        return R - sigma * m;
    /* on the line through the start: the start itself measures 0, the opposite point R */
    return R - m;
}

/* Position of a point along the input edge, for the closest crossing. */
static int along_position(const mat_cont_struc *in, const mat_point_struc &p, double *pos_p)
{
    if (C_TYPE(in) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = in->e.seg;
        if (std::llabs((int64_t)s.ps.y - s.pe.y) < MAT_INT_MINDIST)
            *pos_p = std::fabs((double)p.x - s.ps.x);
        else
            *pos_p = pt_len_half(p, s.ps);
        return E_OK;
    }
    const mat_curve_struc &c = in->e.curve;
    double rad = mat__query_sqrt(((double)c.ps.x - c.pc.x) * ((double)c.ps.x - c.pc.x) +
                                 ((double)c.ps.y - c.pc.y) * ((double)c.ps.y - c.pc.y));
    GEN_ASSERT(rad > 1, MAT_INT_STATUS_ARG);
    *pos_p = curve_measure(p, c.pc, c.ps, rad, MAT_CURVE_IS_CW(c) ? -1 : 1);
    return E_OK;
}

/* The crossing state of one search. */
struct seg_cont_search {
    const mat_cont_struc *in; /* the input edge */
    int flags;
    bool at_end;                    /* the last edge had a point at its end vertex */
    double best;                    /* position of the closest crossing */
    const mat_cont_struc *closest;  /* its contour edge */
};

/* Classifies the points of contour edge E (position edge_id of nedges in poly,
 * N the next edge) from n_pt_prev on: crossings stay, a touch at E's end vertex
 * stays as a point to pair off later, a crossing at E's end vertex goes (the
 * next edge counts it). */
static int classify_points(seg_cont_search *sr, const mat_cont_struc *edge, const mat_poly_struc *poly, int nedges,
                           int edge_id, const mat_cont_struc *next, int n_pt_prev, mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(edge)&&C_LEGAL_EDGE(edge), MAT_INT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_INT_STATUS_ARG);
    GEN_ASSERT(nedges > 0 && edge_id >= 0 && edge_id < nedges, MAT_INT_STATUS_ARG);
    GEN_ASSERT(n_pt_prev >= 0, MAT_INT_STATUS_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_INT_STATUS_ARG);
    sr->at_end = false;
    const mat_cont_seg_struc &E = edge->e.seg; /* ps and pe of either type */
    int w = n_pt_prev;
    for (int i = n_pt_prev; i < ip->num; i++) {
        mat_point_struc p = ip->pt[i];
        mat_dpoint_struc dp = ip->dpt[i];
        mat_seg_struc probe;
        if (C_TYPE(sr->in) == MAT_CONT_TYPE_SEG)
            probe = {sr->in->e.seg.ps, sr->in->e.seg.pe};
        else
            GEN_RAISE(curve_probe(&sr->in->e.curve, &p, &probe));
        int interior = 1, touch = 0;
        if (std::llabs((int64_t)probe.pe.y - probe.ps.y) <= SEG_CONT_FLAT) {
            if (std::llabs((int64_t)p.y - E.pe.y) <= SEG_CONT_FLAT) {
                if (std::llabs((int64_t)p.x - E.pe.x) <= SEG_CONT_FLAT && E.pe.x != E.ps.x)
                    interior = 0;
                double o = vertical_dir(edge, p, true), v = vertical_dir(next, p, false);
                bool o_flat = std::fabs(o) < MAT_INT_MINDIST, v_flat = std::fabs(v) < MAT_INT_MINDIST;
                if (o_flat && v_flat)
                    touch = 1;
                else if (!o_flat && !v_flat && ((o >= 1 && v < 0) || (o < 0 && v >= 1)))
                    touch = 1;
            }
        } else if (pt_len_half(p, E.pe) < MAT_INT_MINDIST) {
            if (!PT_EQ_INT(E.ps, E.pe))
                interior = 0;
            double dx = (double)probe.pe.x - probe.ps.x, dy = (double)probe.pe.y - probe.ps.y;
            double len = len_half(dx, dy);
            GEN_ASSERT(len>=1&&len <MAXINT, MAT_INT_STATUS_ARG);
            int32_t nx = (int32_t)(-dy * SEG_CONT_SHIFT / len), ny = (int32_t)(dx * SEG_CONT_SHIFT / len);
            mat_seg_struc q = {{clamp_coord((int64_t)probe.ps.x + nx), clamp_coord((int64_t)probe.ps.y + ny)},
                               {clamp_coord((int64_t)probe.pe.x + nx), clamp_coord((int64_t)probe.pe.y + ny)}};
            bool meets = false;
            GEN_RAISE(shifted_probe_meets(q, edge, next, &meets));
            touch = 1;
            if (meets) {
                q = {{clamp_coord((int64_t)probe.ps.x - nx), clamp_coord((int64_t)probe.ps.y - ny)},
                     {clamp_coord((int64_t)probe.pe.x - nx), clamp_coord((int64_t)probe.pe.y - ny)}};
                GEN_RAISE(shifted_probe_meets(q, edge, next, &meets));
                if (meets)
                    touch = 0;
            }
        }
        ip->pt[w] = p;
        ip->dpt[w] = dp;
        double pos = 0;
        GEN_RAISE(along_position(sr->in, p, &pos));
        if (interior) {
            w++;
            if (pos < sr->best) {
                sr->best = pos;
                sr->closest = edge;
            }
        } else {
            if (touch)
                w++;
            sr->at_end = true;
        }
    }
    ip->num = w;
    return E_OK;
}

/* The crossing search over the candidate ids, in their (ascending) order. */
static int crossing_search(seg_cont_search *sr, const mat_cont_struc *cont, const std::vector<int> &rec, int append,
                           const int *ids, int nids, int stride, mat_ip_struc *ip)
{
    poly_cursor cur;
    int prev_poly = -1, poly_begin = 0;
    const mat_cont_struc *first_edge = NULL;
    for (int k = 0; k < nids; k++) {
        mat_cont_struc *edge = NULL;
        int edge_id = 0;
        GEN_RAISE(edge_lookup(cont, rec, stride, ids[k], &cur, &edge_id, &edge));
        if (cur.poly_id != prev_poly) {
            if (sr->at_end && first_edge != NULL)
                GEN_RAISE(vertex_rule(first_edge, poly_begin, ip));
            first_edge = edge;
            poly_begin = ip->num;
            sr->at_end = false;
            prev_poly = cur.poly_id;
        }
        int edge_first = ip->num;
        GEN_RAISE(mat__int_edge_edge_plain(sr->in, edge, ip, k == 0 ? append : 1, sr->flags & MAT_INT_KEEP_TOUCH));
        if (sr->at_end)
            GEN_RAISE(vertex_rule(edge, edge_first, ip));
        const mat_cont_struc *next = &cur.poly[MAT_CONT_POLY_HDR_NUM + (edge_id + 1 < cur.nedges ? edge_id + 1 : 0)];
        GEN_RAISE(classify_points(sr, edge, cur.poly, cur.nedges, edge_id, next, edge_first, ip));
    }
    if (sr->at_end && first_edge != NULL)
        GEN_RAISE(vertex_rule(first_edge, poly_begin, ip));
    return E_OK;
}

/* ---- Sorting along the edge and pairs left by touches ---- */

/* Sort context of a curve. */
static struct {
    mat_point_struc pc, ps;
    double r;
    int sigma;
} sort_curve;

static int sort_along(const mat_cont_struc *edge, mat_ip_struc *ip, int first)
{
    GEN_ASSERT(L_PTR(edge)&&C_LEGAL_EDGE(edge), MAT_INT_STATUS_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), MAT_INT_STATUS_ARG);
    int n = ip->num - first;
    if (n < 2)
        return E_OK;
    std::vector<double> key((size_t)n);
    bool descending = false;
    double tol = 0; /* a before b when key(b) - tol > key(a) */
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        int64_t dx = (int64_t)edge->e.seg.pe.x - edge->e.seg.ps.x, dy = (int64_t)edge->e.seg.pe.y - edge->e.seg.ps.y;
        GEN_ASSERT(ABS(dx)>0||ABS(dy)>0, MAT_INT_STATUS_ARG);
        bool by_x = ABS(dx) >= ABS(dy);
        descending = by_x ? dx < 0 : dy < 0;
        for (int i = 0; i < n; i++)
            key[(size_t)i] = by_x ? ip->pt[first + i].x : ip->pt[first + i].y;
    } else {
        const mat_curve_struc &c = edge->e.curve;
        sort_curve.pc = c.pc;
        sort_curve.ps = c.ps;
        sort_curve.r = mat__query_sqrt(((double)c.ps.x - c.pc.x) * ((double)c.ps.x - c.pc.x) +
                                       ((double)c.ps.y - c.pc.y) * ((double)c.ps.y - c.pc.y));
        sort_curve.sigma = MAT_CURVE_IS_CW(c) ? -1 : 1;
        // clang-format off
        GEN_ASSERT(sort_curve.r > 1, MAT_INT_STATUS_ARG);
        // clang-format on
        for (int i = 0; i < n; i++)
            key[(size_t)i] =
                curve_measure(ip->pt[first + i], sort_curve.pc, sort_curve.ps, sort_curve.r, sort_curve.sigma);
        tol = MAT_INT_MINDIST;
    }
    auto before = [&](int a, int b) {
        return descending ? key[(size_t)a] > key[(size_t)b] : key[(size_t)b] - tol > key[(size_t)a];
    };
    std::vector<int> order((size_t)n);
    for (int i = 0; i < n; i++)
        order[(size_t)i] = i;
    auto cswap = [&](int i, int j) {
        if (before(order[(size_t)j], order[(size_t)i]))
            std::swap(order[(size_t)i], order[(size_t)j]);
    };
    if (n == 2) {
        cswap(0, 1);
    } else if (n == 3) {
        cswap(0, 2);
        cswap(1, 2);
        cswap(0, 1);
    } else {
        /* a merge sort: safe with the tolerance order of a curve */
        std::stable_sort(order.begin(), order.end(), before);
    }
    std::vector<mat_point_struc> pt(ip->pt + first, ip->pt + ip->num);
    std::vector<mat_dpoint_struc> dpt(ip->dpt + first, ip->dpt + ip->num);
    for (int i = 0; i < n; i++) {
        ip->pt[first + i] = pt[(size_t)order[(size_t)i]];
        ip->dpt[first + i] = dpt[(size_t)order[(size_t)i]];
    }
    return E_OK;
}

/* Two neighbouring points within 4 units in x and y are what a touch leaves:
 * both go, or the first stays when touches are kept. */
static int remove_touch_pairs(mat_ip_struc *ip, int first, int keep_touch)
{
    GEN_RAISE(mat__int_add_point(ip, MAXINT, MAXINT, 2147483647.0, 2147483647.0));
    ip->num--;
    int w = first, i = first;
    while (i < ip->num) {
        const mat_point_struc &a = ip->pt[i], &b = ip->pt[i + 1];
        bool pair = std::llabs((int64_t)a.x - b.x) <= MAT_INT_MINDIST && std::llabs((int64_t)a.y - b.y) <= MAT_INT_MINDIST;
        if (!pair || keep_touch) {
            ip->pt[w] = ip->pt[i];
            ip->dpt[w] = ip->dpt[i];
            w++;
        }
        i += pair ? 2 : 1;
    }
    ip->num = w;
    return E_OK;
}

/* ---- Inside or outside ---- */

/* The side of the segment's start relative to the contour edge of the first
 * crossing: the right side of every contour edge is the contour's inside. */
static int decide_inout(const seg_cont_search *sr, const mat_ip_struc *ip, int first, int *inout_p)
{
    *inout_p = MAT_INT_INOUT_UNDEF;
    const mat_cont_struc *C = sr->closest;
    if (!(sr->flags & MAT_INT_INOUT) || C == NULL || C_TYPE(sr->in) != MAT_CONT_TYPE_SEG || ip->num <= first)
        return E_OK;
    const mat_cont_seg_struc &in = sr->in->e.seg;
    const mat_point_struc &S = in.ps;
    if (C_TYPE(C) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &c = C->e.seg;
        double cross = ((double)in.pe.y - in.ps.y) * ((double)c.pe.x - c.ps.x) -
                       ((double)c.pe.y - c.ps.y) * ((double)in.pe.x - in.ps.x);
        if (std::fabs(cross) < MAT_INT_MINDIST)
            return E_OK;
    }
    GEN_ASSERT(L_PTR(C), MAT_INT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(C), MAT_INT_STATUS_ARG);
    if (C_TYPE(C) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &c = C->e.seg;
        double side = ((double)S.y - c.ps.y) * ((double)c.pe.x - c.ps.x) - ((double)c.pe.y - c.ps.y) * ((double)S.x - c.ps.x);
        *inout_p = side <= 0 ? MAT_INT_INOUT_IN : MAT_INT_INOUT_OUT;
        return E_OK;
    }
    const mat_curve_struc &c = C->e.curve;
    mat_dcurve_struc dc = {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y},
                           {(double)c.pc.x, (double)c.pc.y}, c.flags};
    double r = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    mat_dpoint_struc q = ip->dpt[first];
    double sx = (double)S.x - q.x, sy = (double)S.y - q.y, d = mat__query_sqrt(sx * sx + sy * sy);
    if (d < MAT_INT_MINDIST)
        q = {(double)S.x, (double)S.y};
    else
        q = {q.x + sx * MAT_INT_MINDIST / d, q.y + sy * MAT_INT_MINDIST / d};
    double w = mat__query_sqrt((q.x - dc.pc.x) * (q.x - dc.pc.x) + (q.y - dc.pc.y) * (q.y - dc.pc.y));
    bool in_side = MAT_CURVE_IS_CW(c) ? w <= r : w >= r;
    *inout_p = in_side ? MAT_INT_INOUT_IN : MAT_INT_INOUT_OUT;
    return E_OK;
}

/* ---- Entries ---- */

/* mat__int_edge_cont
 *     The true crossings of a segment or curve record with a contour or closed
 *     polygon into ip, sorted along the edge from its start, and the
 *     inside/outside answer of the segment's start when flags asks for it.
 * Returns 0, 16001 for a bad argument or a broken edge id, 16004 when the set
 * cannot grow, or a raised status; after a failure the answer is undefined. */
int mat__int_edge_cont(const mat_cont_struc *edge, const mat_cont_struc *cont, int append, int flags, int index,
                       mat_ip_struc *ip, int *inout_p)
{
    if (!L_PTR(cont) || !C_LEGAL_CP(cont))
        MAT_FAIL("C_LEGAL_CP(cont)", MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(inout_p), MAT_INT_STATUS_ARG);
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge)&&C_LEGAL_EDGE(edge), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    *inout_p = MAT_INT_INOUT_UNDEF;
    if (!cand_list_ready) {
        GEN_RAISE(gen__sort_ind_list_init(&cand_list, SEG_CONT_LIST_SIZE, SEG_CONT_LIST_SIZE));
        cand_list_ready = true;
    }
    int first = append ? ip->num : 0;
    mat_limits_struc box;
    GEN_RAISE(mat__trans_edge_limits(edge, &box));
    int x1 = box.x_min >> 16, y1 = box.y_min >> 16, x2 = box.x_max >> 16, y2 = box.y_max >> 16;

    int *all_ids = NULL;
    const int *ids = NULL;
    int nids = 0, stride = 0;
    std::vector<int> rec;
    if (index >= 0) {
        GEN_RAISE(gen__sort_ind_list_reset(&cand_list));
        GEN_RAISE(gen__2d_query(index, x1, y1, x2, y2, 1, &cand_list));
        ids = cand_list.ind;
        nids = cand_list.num;
        stride = cont[0].e.w[0];
        /* the polygons up to the last one named */
        GEN_RAISE(poly_records(cont, nids > 0 && stride > 0 ? std::max(ids[nids - 1], 0) / stride : 0, rec));
    } else {
        GEN_RAISE(poly_records(cont, -1, rec));
        GEN_RAISE(all_edge_ids(cont, rec, &all_ids, &nids, &stride));
        ids = all_ids;
    }
    if (nids == 0) {
        if (L_PTR(all_ids))
            GEN_FREE(all_ids);
        return E_OK;
    }
    seg_cont_search sr = {edge, flags, false, SEG_CONT_NO_BEST, NULL};
    int decided = MAT_INT_INOUT_UNDEF;
    int st = crossing_search(&sr, cont, rec, append, ids, nids, stride, ip);
    if (st == E_OK)
        st = sort_along(edge, ip, first);
    if (st == E_OK)
        st = remove_touch_pairs(ip, first, flags & MAT_INT_KEEP_TOUCH);
    if (st == E_OK)
        st = decide_inout(&sr, ip, first, &decided);
    if (L_PTR(all_ids))
        GEN_FREE(all_ids);
    GEN_RAISE(st);
    *inout_p = ip->num > 0 ? decided : MAT_INT_INOUT_UNDEF;
    return E_OK;
}

/* A segment or curve record of the caller's edge. */
static mat_cont_struc edge_record(int type, const mat_point_struc &ps, const mat_point_struc &pe,
                                  const mat_point_struc &pc, uint32_t flags)
{
    mat_cont_struc rec;
    std::memset(&rec, 0, sizeof rec);
    C_SET_TYPE(&rec, type);
    rec.e.curve = {ps, pe, pc, flags}; /* a segment's further words stay 0 */
    return rec;
}

/* mat__int_seg_cont
 *     mat__int_edge_cont for a segment. */
int mat__int_seg_cont(const mat_seg_struc *seg, const mat_cont_struc *cont, int append, int flags, int index,
                      mat_ip_struc *ip, int *inout_p)
{
    GEN_ASSERT(L_PTR(seg), MAT_INT_STATUS_ARG);
    mat_cont_struc rec = edge_record(MAT_CONT_TYPE_SEG, seg->ps, seg->pe, {0, 0}, 0u);
    GEN_RAISE(mat__int_edge_cont(&rec, cont, append, flags, index, ip, inout_p));
    return E_OK;
}

/* mat__int_cont_curve
 *     mat__int_edge_cont for a curve (the contour first); the answer stays
 *     MAT_INT_INOUT_UNDEF. */
int mat__int_cont_curve(const mat_cont_struc *cont, const mat_curve_struc *curve, int append, int flags, int index,
                        mat_ip_struc *ip, int *inout_p)
{
    GEN_ASSERT(L_PTR(curve), MAT_INT_STATUS_ARG);
    mat_cont_struc rec = edge_record(MAT_CONT_TYPE_CURVE, curve->ps, curve->pe, curve->pc, curve->flags);
    GEN_RAISE(mat__int_edge_cont(&rec, cont, append, flags, index, ip, inout_p));
    return E_OK;
}

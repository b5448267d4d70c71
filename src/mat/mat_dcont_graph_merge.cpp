/* mat_dcont_graph_merge.cpp
 *     Two graphs merged by union, intersection or difference: the paired
 *     crossing points of their edges (made to agree at edge ends on both
 *     sides), the split of both graphs there, the selection of the pieces the
 *     operation keeps and the join of the second graph's pieces into the first;
 *     on top of it "Dcont Contourize", a contourization of shapes one at a time
 *     through merges, and the by-handle combination and crossing queries. */
#include "mat.h"
#include "mat_dcont_hook.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)

#define IPF_START 1 /* int_point flag: at the edge's start */
#define IPF_END 2   /* at its end */

static bool dpt_eq(const mat_dpoint_struc &a, const mat_dpoint_struc &b)
{
    return ADP_EQ(a.x, b.x) && ADP_EQ(a.y, b.y);
}

static int edge_bve(const mat_dcont_edge_struc *e) { return (e->flags >> 4) & 3; }

static void edge_set_bve(mat_dcont_edge_struc *e, int bve)
{
    e->flags = (uint16_t)((e->flags & ~(3u << 4)) | ((unsigned)bve << 4));
}

/* ---- Crossings of two edges in doubles ---- */

static double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

/* Distance from p to the segment s. */
static double dist_point_seg(const mat_dpoint_struc &p, const mat_dseg_struc &s)
{
    double dx = s.pe.x - s.ps.x, dy = s.pe.y - s.ps.y;
    double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - s.ps.x) * dx + (p.y - s.ps.y) * dy) / l2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - (s.ps.x + t * dx), p.y - (s.ps.y + t * dy));
}

static void add_unique(std::vector<mat_dpoint_struc> &pts, const mat_dpoint_struc &p)
{
    for (const auto &q : pts)
        if (dpt_eq(q, p))
            return;
    pts.push_back(p);
}

/* The common points of two segments in doubles: a crossing, an end lying on
 * the other segment, or the ends of a collinear overlap. Ends are given
 * exactly, never recomputed. */
static void dseg_cross(const mat_dseg_struc &a, const mat_dseg_struc &b, std::vector<mat_dpoint_struc> &pts)
{
    pts.clear();
    if (std::fmax(a.ps.x, a.pe.x) < std::fmin(b.ps.x, b.pe.x) - DP_TOL ||
        std::fmax(b.ps.x, b.pe.x) < std::fmin(a.ps.x, a.pe.x) - DP_TOL ||
        std::fmax(a.ps.y, a.pe.y) < std::fmin(b.ps.y, b.pe.y) - DP_TOL ||
        std::fmax(b.ps.y, b.pe.y) < std::fmin(a.ps.y, a.pe.y) - DP_TOL)
        return;
    /* ends on the other segment first: they are exact */
    if (dist_point_seg(a.ps, b) <= DP_TOL)
        add_unique(pts, a.ps);
    if (dist_point_seg(a.pe, b) <= DP_TOL)
        add_unique(pts, a.pe);
    if (dist_point_seg(b.ps, a) <= DP_TOL)
        add_unique(pts, b.ps);
    if (dist_point_seg(b.pe, a) <= DP_TOL)
        add_unique(pts, b.pe);
    if (!pts.empty())
        return;
    double d1x = a.pe.x - a.ps.x, d1y = a.pe.y - a.ps.y;
    double d2x = b.pe.x - b.ps.x, d2y = b.pe.y - b.ps.y;
    double den = cross2(d1x, d1y, d2x, d2y);
    if (den == 0)
        return;
    double wx = b.ps.x - a.ps.x, wy = b.ps.y - a.ps.y;
    double t = cross2(wx, wy, d2x, d2y) / den;
    double u = cross2(wx, wy, d1x, d1y) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
        return;
    pts.push_back({a.ps.x + t * d1x, a.ps.y + t * d1y});
}

/* Whether the direction at angle a from a curve's centre falls on the curve. */
static bool on_curve_angle(const mat_dcurve_struc &c, double a)
{
    if (dpt_eq(c.ps, c.pe))
        return true;
    double as = std::atan2(c.ps.y - c.pc.y, c.ps.x - c.pc.x), ae = std::atan2(c.pe.y - c.pc.y, c.pe.x - c.pc.x);
    bool cw = (c.flags & MAT_CURVE_CW) != 0;
    auto norm = [](double v) {
        v = std::fmod(v, 2 * M_PI);
        return v < 0 ? v + 2 * M_PI : v;
    };
    double sweep = cw ? norm(as - ae) : norm(ae - as), off = cw ? norm(as - a) : norm(a - as);
    return off <= sweep + 1e-12 || off >= 2 * M_PI - 1e-12;
}

/* A touching point of a curve with a segment or another curve that the
 * crossing routines leave out (a tangency). */
static void tangent_point(const mat_dcont_edge_struc *e1, const mat_dcont_edge_struc *e2,
                          std::vector<mat_dpoint_struc> &found)
{
    const mat_dcont_edge_struc *c = e1->type == MAT_CONT_TYPE_CURVE ? e1 : e2;
    const mat_dcont_edge_struc *o = c == e1 ? e2 : e1;
    const mat_dcurve_struc &cc = c->s.curve;
    double r = std::hypot(cc.ps.x - cc.pc.x, cc.ps.y - cc.pc.y);
    if (o->type == MAT_CONT_TYPE_SEG) {
        mat_dpoint_struc q;
        double dx = o->s.seg.pe.x - o->s.seg.ps.x, dy = o->s.seg.pe.y - o->s.seg.ps.y, l2 = dx * dx + dy * dy;
        if (l2 <= 0)
            return;
        double t = ((cc.pc.x - o->s.seg.ps.x) * dx + (cc.pc.y - o->s.seg.ps.y) * dy) / l2;
        if (t < 0 || t > 1)
            return;
        q = {o->s.seg.ps.x + t * dx, o->s.seg.ps.y + t * dy};
        double d = std::hypot(q.x - cc.pc.x, q.y - cc.pc.y);
        if (std::fabs(d - r) <= DP_TOL && d > 0 && on_curve_angle(cc, std::atan2(q.y - cc.pc.y, q.x - cc.pc.x)))
            found.push_back(q);
        return;
    }
    const mat_dcurve_struc &oc = o->s.curve;
    double r2 = std::hypot(oc.ps.x - oc.pc.x, oc.ps.y - oc.pc.y);
    double dx = oc.pc.x - cc.pc.x, dy = oc.pc.y - cc.pc.y, d = std::hypot(dx, dy);
    if (d <= DP_TOL)
        return;
    mat_dpoint_struc q;
    if (std::fabs(d - (r + r2)) <= DP_TOL)
        q = {cc.pc.x + dx / d * r, cc.pc.y + dy / d * r};
    else if (std::fabs(d - std::fabs(r - r2)) <= DP_TOL)
        q = r >= r2 ? mat_dpoint_struc{cc.pc.x + dx / d * r, cc.pc.y + dy / d * r}
                    : mat_dpoint_struc{cc.pc.x - dx / d * r, cc.pc.y - dy / d * r};
    else
        return;
    if (on_curve_angle(cc, std::atan2(q.y - cc.pc.y, q.x - cc.pc.x)) &&
        on_curve_angle(oc, std::atan2(q.y - oc.pc.y, q.x - oc.pc.x)))
        found.push_back(q);
}

/* mat__dcont_edge_cross
 *     The common points of two local edges (segment or curve either way round),
 *     at most DCONT_CROSS_MAX; a point within reach of an end of either edge is
 *     that end. ip is a scratch set of the caller's. */
int mat__dcont_edge_cross(const mat_dcont_edge_struc *e1, const mat_dcont_edge_struc *e2, mat_ip_struc *ip,
                          mat_dpoint_struc *pts, int *n_p)
{
    GEN_ASSERT(L_PTR(e1) && L_PTR(e2) && L_PTR(ip) && L_PTR(pts) && L_PTR(n_p), DCONT_STATUS_ARG);
    *n_p = 0;
    std::vector<mat_dpoint_struc> found;
    if (e1->type == MAT_CONT_TYPE_SEG && e2->type == MAT_CONT_TYPE_SEG) {
        dseg_cross(e1->s.seg, e2->s.seg, found);
    } else {
        ip->num = 0;
        if (e1->type == MAT_CONT_TYPE_SEG && e2->type == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(mat__int_dseg_dcurve_snap(&e1->s.seg, &e2->s.curve, e2->d[0], ip, 0));
        else if (e1->type == MAT_CONT_TYPE_CURVE && e2->type == MAT_CONT_TYPE_SEG)
            GEN_RAISE(mat__int_dseg_dcurve_snap(&e2->s.seg, &e1->s.curve, e1->d[0], ip, 0));
        else if (e1->type == MAT_CONT_TYPE_CURVE && e2->type == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(mat__int_dcurve_dcurve(&e1->s.curve, &e2->s.curve, ip, 0));
        else
            GEN_ASSERT(e1->type != e1->type, DCONT_STATUS_ARG);
        for (int k = 0; k < ip->num; k++) {
            mat_dpoint_struc p = ip->dpt[k];
            for (const mat_dpoint_struc *end : {&e1->s.seg.ps, &e1->s.seg.pe, &e2->s.seg.ps, &e2->s.seg.pe})
                if (dpt_eq(p, *end)) {
                    p = *end;
                    break;
                }
            add_unique(found, p);
        }
    }
    if (found.empty() && (e1->type == MAT_CONT_TYPE_CURVE || e2->type == MAT_CONT_TYPE_CURVE))
        tangent_point(e1, e2, found);
    for (size_t k = 0; k < found.size() && *n_p < DCONT_CROSS_MAX; k++)
        pts[(*n_p)++] = found[k];
    return E_OK;
}

/* ---- Paired crossing points ---- */

static int points_grow(mat_dcont_int_point_struc **points_p, int *alloc_p, int need)
{
    if (need < *alloc_p)
        return E_OK;
    int add = 2 * *alloc_p;
    add = add < 100 ? 100 : add > 1000000 ? 1000000 : add;
    int n = *alloc_p + add;
    if (n <= need)
        n = need + 100;
    void *_new_buf = GEN_REALLOC(*points_p, (size_t)n * sizeof(mat_dcont_int_point_struc));
    GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
    *points_p = (mat_dcont_int_point_struc *)_new_buf;
    *alloc_p = n;
    return E_OK;
}

struct int_pairs {
    mat_dcont_int_point_struc *p1 = nullptr, *p2 = nullptr;
    int alloc1 = 0, alloc2 = 0, num = 0;
    void release()
    {
        if (p1)
            GEN_FREE(p1);
        if (p2)
            GEN_FREE(p2);
        p1 = p2 = nullptr;
        alloc1 = alloc2 = num = 0;
    }
};

static int pairs_append(int_pairs *pairs, const mat_dpoint_struc &pt, int edge1, int flags1, int edge2, int flags2)
{
    GEN_RAISE(points_grow(&pairs->p1, &pairs->alloc1, pairs->num + 1));
    GEN_RAISE(points_grow(&pairs->p2, &pairs->alloc2, pairs->num + 1));
    pairs->p1[pairs->num] = {pt, edge1, (int16_t)flags1};
    pairs->p2[pairs->num] = {pt, edge2, (int16_t)flags2};
    pairs->num++;
    return E_OK;
}

static bool edge_live(const mat_dcont_struc *dcont, int num)
{
    return num >= 0 && num < dcont->local_edges_num && !(dcont->local_edges[num].flags & DLE_DELETED);
}

static void edge_box(const mat_dcont_edge_struc *e, double *box)
{
    box[0] = e->limits.x_min;
    box[1] = e->limits.y_min;
    box[2] = e->limits.x_max;
    box[3] = e->limits.y_max;
}

/* Every crossing of a listed edge of graph 1 with the edges of graph 2 near it:
 * each pair handed to the visitor (return 1 to stop). */
template <typename visit_t>
static int cross_pairs(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, visit_t visit)
{
    double lim1[4], lim2[4];
    GEN_RAISE(mat__dcont_rec_limits(dcont1, lim1));
    GEN_RAISE(mat__dcont_rec_limits(dcont2, lim2));
    if (dcont1->nedges_live <= 0 || dcont2->nedges_live <= 0 || dcont1->index_id < 0 || dcont2->index_id < 0)
        return E_OK;
    gen_ind_list_struc list1, list2, near;
    GEN_RAISE(gen__sort_ind_list_init(&list1, 100, 100));
    int st = gen__sort_ind_list_init(&list2, 100, 100);
    if (st != E_OK) {
        gen__sort_ind_list_free(&list1);
        GEN_RAISE(st);
    }
    st = gen__sort_ind_list_init(&near, 100, 100);
    if (st != E_OK) {
        gen__sort_ind_list_free(&list1);
        gen__sort_ind_list_free(&list2);
        GEN_RAISE(st);
    }
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    st = mat__int_init(&ip, 4);
    if (st == E_OK)
        st = mat__dcont_index_in_box(dcont1, lim2, &list1);
    if (st == E_OK)
        st = mat__dcont_index_in_box(dcont2, lim1, &list2);
    mat_dpoint_struc pts[DCONT_CROSS_MAX];
    int npts = 0;
    bool stop = false;
    for (int i = 0; st == E_OK && !stop && list2.num > 0 && i < list1.num; i++) {
        int n1 = list1.ind[i];
        if (!edge_live(dcont1, n1))
            continue;
        const mat_dcont_edge_struc *e1 = &dcont1->local_edges[n1];
        double box[4];
        edge_box(e1, box);
        near.num = 0;
        st = mat__dcont_index_in_box(dcont2, box, &near);
        for (int j = 0; st == E_OK && !stop && j < near.num; j++) {
            int n2 = near.ind[j];
            if (!edge_live(dcont2, n2))
                continue;
            st = mat__dcont_edge_cross(e1, &dcont2->local_edges[n2], &ip, pts, &npts);
            for (int k = 0; st == E_OK && !stop && k < npts; k++) {
                int r = visit(pts[k], n1, n2, &st);
                stop = r != 0;
            }
        }
    }
    if (ip.magic == IP_MAGIC)
        mat__int_free(&ip);
    gen__sort_ind_list_free(&list1);
    gen__sort_ind_list_free(&list2);
    gen__sort_ind_list_free(&near);
    GEN_RAISE(st);
    return E_OK;
}

/* Makes the points of the leading graph that fall on its edges' ends agree on
 * both sides and on the neighbour edge at that vertex. */
static int snap_points(mat_dcont_struc *dcont, mat_dcont_int_point_struc **lead_p, int *lead_alloc,
                       mat_dcont_int_point_struc **other_p, int *other_alloc, int *count_p)
{
    for (int np = 0; np < *count_p; np++) {
        mat_dcont_int_point_struc *int_points1 = *lead_p, *int_points2 = *other_p;
        int nedge = int_points1[np].edge;
        GEN_ASSERT(nedge >= 0 && nedge < dcont->local_edges_num, DCONT_STATUS_ARG);
        const mat_dcont_edge_struc *edge1 = &dcont->local_edges[nedge];
        GEN_ASSERT(edge1->type == MAT_CONT_TYPE_SEG || edge1->type == MAT_CONT_TYPE_CURVE, DCONT_STATUS_ARG);
        if (dpt_eq(edge1->s.seg.ps, edge1->s.seg.pe))
            continue; /* a closed curve */
        mat_dpoint_struc *dpt = &int_points1[np].pt;
        int flag = 0;
        if (dpt_eq(*dpt, edge1->s.seg.ps)) {
            *dpt = edge1->s.seg.ps;
            flag = IPF_START;
        } else if (dpt_eq(*dpt, edge1->s.seg.pe)) {
            *dpt = edge1->s.seg.pe;
            flag = IPF_END;
        }
        if (flag == 0)
            continue;
        GEN_ASSERT_QUIET(ADP_EQ(int_points2[np].pt.x, dpt->x) && ADP_EQ(int_points2[np].pt.y, dpt->y),
                         DCONT_STATUS_RETRY);
        int_points2[np].pt = *dpt;
        int_points1[np].flags |= (int16_t)flag;
        mat_dcont_edge_struc *nb = NULL;
        int nb_num = -1;
        if (flag == IPF_START)
            GEN_RAISE(mat__dcont_edge_prev_nb(dcont, edge1, &nb, &nb_num));
        else
            GEN_RAISE(mat__dcont_edge_next_nb(dcont, edge1, &nb, &nb_num));
        int opposite = flag == IPF_START ? IPF_END : IPF_START;
        bool done = false;
        int np_nb = -1;
        for (int k = 0; k < *count_p && !done; k++) {
            if (int_points1[k].edge != nb_num)
                continue;
            if (int_points1[k].flags & opposite)
                done = true;
            else if (np_nb < 0 && std::fabs(int_points1[k].pt.x - dpt->x) <= 1 &&
                     std::fabs(int_points1[k].pt.y - dpt->y) <= 1)
                np_nb = k;
        }
        if (done)
            continue;
        if (np_nb >= 0) {
            GEN_ASSERT_QUIET(ADP_EQ(int_points2[np_nb].pt.x, int_points1[np_nb].pt.x) &&
                                 ADP_EQ(int_points2[np_nb].pt.y, int_points1[np_nb].pt.y),
                             DCONT_STATUS_RETRY);
            int_points1[np_nb].pt = *dpt;
            int_points2[np_nb].pt = *dpt;
            int_points1[np_nb].flags |= (int16_t)opposite;
            continue;
        }
        mat_dpoint_struc pt = *dpt;
        int other_edge = int_points2[np].edge;
        GEN_RAISE(points_grow(lead_p, lead_alloc, *count_p + 1));
        GEN_RAISE(points_grow(other_p, other_alloc, *count_p + 1));
        (*lead_p)[*count_p] = {pt, nb_num, (int16_t)opposite};
        (*other_p)[*count_p] = {pt, other_edge, 0};
        (*count_p)++;
    }
    return E_OK;
}

/* mat__dcont_int_points_snap
 *     Vertex snapping with graph dcont leading: its points that lie on an edge's
 *     end take that end exactly, on both sides of the pair, and the neighbour
 *     edge at that vertex gets a point of its own. */
int mat__dcont_int_points_snap(mat_dcont_struc *dcont, mat_dcont_struc *dcont_other,
                               mat_dcont_int_point_struc **int_points1_p, int *alloc1_p,
                               mat_dcont_int_point_struc **int_points2_p, int *alloc2_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(dcont_other) && L_PTR(int_points1_p) && L_PTR(alloc1_p) &&
                   L_PTR(int_points2_p) && L_PTR(alloc2_p) && L_PTR(count_p),
               DCONT_STATUS_ARG);
    GEN_RAISE(snap_points(dcont, int_points1_p, alloc1_p, int_points2_p, alloc2_p, count_p));
    return E_OK;
}

/* mat__dcont_int_points_two
 *     The paired crossing points of two graphs: entry i of both arrays is one
 *     point, on an edge of graph 1 and on an edge of graph 2. The arrays are the
 *     caller's (NULL with count 0 when there is none). */
int mat__dcont_int_points_two(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, mat_dcont_int_point_struc **int_points1_p,
                              mat_dcont_int_point_struc **int_points2_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont1) && L_PTR(dcont2), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(int_points1_p) && L_PTR(int_points2_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *int_points1_p = NULL;
    *int_points2_p = NULL;
    *count_p = 0;
    int_pairs pairs;
    int st = cross_pairs(dcont1, dcont2, [&pairs](const mat_dpoint_struc &pt, int n1, int n2, int *st_p) {
        *st_p = pairs_append(&pairs, pt, n1, 0, n2, 0);
        return 0;
    });
    if (st == E_OK && pairs.num > 0)
        st = snap_points(dcont1, &pairs.p1, &pairs.alloc1, &pairs.p2, &pairs.alloc2, &pairs.num);
    if (st == E_OK && pairs.num > 0)
        st = snap_points(dcont2, &pairs.p2, &pairs.alloc2, &pairs.p1, &pairs.alloc1, &pairs.num);
    if (st != E_OK) {
        pairs.release();
        GEN_RAISE(st);
    }
    *int_points1_p = pairs.p1;
    *int_points2_p = pairs.p2;
    *count_p = pairs.num;
    return E_OK;
}

/* ---- Splitting a graph at its crossing points ---- */

static void cp_sort_only(mat_dcont_struc *dcont)
{
    if (dcont->cp_array_num > 0)
        std::stable_sort(dcont->cp_array, dcont->cp_array + dcont->cp_array_num,
                         [](const mat_dcont_cp_struc &a, const mat_dcont_cp_struc &b) {
                             return mat__dcont_cp_cmp(&a, &b) < 0;
                         });
}

/* One edge with points only at its ends: its ends become vertices on the other
 * graph's boundary. */
static int split_one_piece(mat_dcont_struc *dcont, int num, const mat_dcont_int_point_struc *points, int n)
{
    bool at_start = false, at_end = false;
    for (int k = 0; k < n; k++) {
        at_start = at_start || (points[k].flags & IPF_START);
        at_end = at_end || (points[k].flags & IPF_END);
    }
    mat_dcont_edge_struc *e = &dcont->local_edges[num];
    if (at_start) {
        if (e->ps < 0)
            GEN_RAISE(mat__dcont_cp_add_start(dcont, e, num, 0));
        int orig_start_np = e->ps;
        GEN_ASSERT(orig_start_np >= 0 && orig_start_np < dcont->cp_array_num, DCONT_STATUS_ARG);
        dcont->cp_array[orig_start_np].flags |= DCP_OTHER;
    }
    if (at_end) {
        if (e->pe < 0)
            GEN_RAISE(mat__dcont_cp_add_end(dcont, e, num, 0));
        int orig_end_np = e->pe;
        GEN_ASSERT(orig_end_np >= 0 && orig_end_np < dcont->cp_array_num, DCONT_STATUS_ARG);
        dcont->cp_array[orig_end_np].flags |= DCP_OTHER;
    }
    return E_OK;
}

/* An edge cut into pieces: the pieces enter the temporary graph with their
 * points and the graph's list after the edge, which is deleted. */
static int split_pieces(mat_dcont_struc *dcont, mat_dcont_struc *tdcont, int num,
                        const mat_dcont_int_point_struc *points, int n, const mat_dcont_edge_struc *pieces,
                        int npieces)
{
    bool at_start = false, at_end = false;
    for (int k = 0; k < n; k++) {
        at_start = at_start || (points[k].flags & IPF_START);
        at_end = at_end || (points[k].flags & IPF_END);
    }
    const mat_dcont_edge_struc orig = dcont->local_edges[num];
    int first = 0;
    GEN_RAISE(mat__dcont_edges_add(tdcont, pieces, npieces, &first));
    int after = num;
    for (int k = 0; k < npieces; k++) {
        mat_dcont_edge_struc *te = &tdcont->local_edges[first + k];
        te->flags &= (uint16_t)~DLE_EOP;
        if (k == npieces - 1)
            te->flags |= (uint16_t)(orig.flags & DLE_EOP);
        int nnew = -1;
        GEN_RAISE(mat__dcont_edge_insert_after(dcont, te, after, &nnew));
        GEN_RAISE(mat__dcont_edge_register(dcont, nnew));
        after = nnew;
        mat_dcont_edge_struc *ne = &dcont->local_edges[nnew];
        int ps = te->ps, pe = te->pe;
        if (ps >= 0) {
            mat_dcont_cp_struc *cp = &tdcont->cp_array[ps];
            cp->nlocal_edge = nnew;
            if (k > 0 || at_start)
                cp->flags |= DCP_OTHER;
            else if (orig.ps < 0) {
                cp->nlocal_edge = -1;
                ne->ps = -1;
            }
        }
        if (pe >= 0) {
            mat_dcont_cp_struc *cp = &tdcont->cp_array[pe];
            cp->nlocal_edge = nnew;
            if (k < npieces - 1 || at_end)
                cp->flags |= DCP_OTHER;
            else if (orig.pe < 0) {
                cp->nlocal_edge = -1;
                ne->pe = -1;
            }
        }
    }
    GEN_RAISE(mat__dcont_edge_delete(dcont, num, 1));
    return E_OK;
}

/* mat__dcont_merge_cps
 *     The temporary graph's points (already pointing at the graph's edges)
 *     merged into the graph's. */
int mat__dcont_merge_cps(mat_dcont_struc *dcont, mat_dcont_struc *tdcont)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(tdcont), DCONT_STATUS_ARG);
    if (tdcont->nedges_live <= 0)
        return E_OK;
    GEN_RAISE(mat__dcont_cp_compact(dcont));
    GEN_RAISE(mat__dcont_cp_count_groups(dcont));
    GEN_RAISE(mat__dcont_cp_count_groups(tdcont));
    GEN_RAISE(mat__dcont_cp_merge(dcont, tdcont));
    GEN_RAISE(mat__dcont_cp_relink(dcont));
    return E_OK;
}

static int split_run(mat_dcont_struc *dcont, mat_dcont_struc *tdcont, int num, mat_dcont_int_point_struc *points,
                     int n)
{
    mat_dcont_edge_struc *pieces = NULL;
    int npieces = 0;
    GEN_RAISE(mat__dcont_edge_split_points(dcont, num, points, n, &pieces, &npieces));
    int num_local_edges = npieces, num_int_one = n;
    int st = E_OK;
    if (!GEN_CHECK(num_local_edges > 0 && num_local_edges <= num_int_one + 1))
        st = DCONT_STATUS_ARG;
    else if (npieces == 1)
        st = split_one_piece(dcont, num, points, n);
    else
        st = split_pieces(dcont, tdcont, num, points, n, pieces, npieces);
    GEN_FREE(pieces);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_split_at_points
 *     Splits the graph's edges at the points (which may be reordered); new
 *     vertices on the other graph's boundary carry the flag bit 7. */
int mat__dcont_split_at_points(mat_dcont_struc *dcont, mat_dcont_int_point_struc *points, int count)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    if (count <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(points), DCONT_STATUS_ARG);
    std::stable_sort(points, points + count,
                     [](const mat_dcont_int_point_struc &a, const mat_dcont_int_point_struc &b) {
                         return a.edge < b.edge;
                     });
    mat_dcont_struc tdcont;
    std::memset(&tdcont, 0, sizeof(tdcont));
    GEN_RAISE(mat__dcont_init(&tdcont));
    int st = E_OK;
    for (int i = 0; st == E_OK && i < count;) {
        int j = i + 1;
        while (j < count && points[j].edge == points[i].edge)
            j++;
        st = split_run(dcont, &tdcont, points[i].edge, points + i, j - i);
        i = j;
    }
    if (st == E_OK) {
        cp_sort_only(dcont);
        st = mat__dcont_cp_relink(dcont);
    }
    if (st == E_OK) {
        cp_sort_only(&tdcont);
        st = mat__dcont_merge_cps(dcont, &tdcont);
    }
    /* the pieces now live in the graph: only the temporary arrays go */
    mat__dcont_clear(&tdcont);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Selection and join ---- */

/* Unlinks the edges that the selection deleted from the live list. */
static void shed_deleted(mat_dcont_struc *dcont)
{
    int e = dcont->first_edge;
    while (e >= 0) {
        mat_dcont_edge_struc *le = &dcont->local_edges[e];
        int next = le->next;
        if (le->flags & DLE_DELETED) {
            if (le->prev >= 0)
                dcont->local_edges[le->prev].next = next;
            if (next >= 0)
                dcont->local_edges[next].prev = le->prev;
            if (dcont->first_edge == e)
                dcont->first_edge = next;
            if (dcont->last_edge == e)
                dcont->last_edge = le->prev;
            le->next = le->prev = -1;
        }
        e = next;
    }
    if (dcont->first_edge < 0)
        dcont->last_edge = -1;
}

/* mat__dcont_join
 *     Appends graph 2's surviving edges to graph 1, merges their points and
 *     walks graph 1's runs again (not for disjoint graphs). */
int mat__dcont_join(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int disjoint)
{
    GEN_ASSERT(L_PTR(dcont1) && dcont1->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont2) && dcont2->inited, DCONT_STATUS_ARG);
    GEN_RAISE(mat__dcont_cp_compact(dcont2));
    shed_deleted(dcont1);
    dcont1->work3 = dcont1->last_edge;
    for (int e = dcont2->first_edge; e >= 0; e = dcont2->local_edges[e].next) {
        const mat_dcont_edge_struc *le = &dcont2->local_edges[e];
        if (le->flags & DLE_DELETED)
            continue;
        int num = -1;
        GEN_RAISE(mat__dcont_edge_append(dcont1, le, &num));
        if (dcont1->first_edge < 0)
            dcont1->first_edge = num;
        GEN_RAISE(mat__dcont_edge_register(dcont1, num));
        le = &dcont2->local_edges[e];
        if (le->ps >= 0 && le->ps < dcont2->cp_array_num)
            dcont2->cp_array[le->ps].nlocal_edge = num;
        if (le->pe >= 0 && le->pe < dcont2->cp_array_num)
            dcont2->cp_array[le->pe].nlocal_edge = num;
    }
    GEN_RAISE(mat__dcont_cp_compact(dcont1));
    int st = mat__dcont_cp_merge(dcont1, dcont2);
    if (st == DCONT_STATUS_RETRY) {
        int old_last = dcont1->work3;
        dcont1->last_edge = old_last;
        if (old_last >= 0)
            dcont1->local_edges[old_last].next = -1;
        else
            dcont1->first_edge = -1;
        dcont1->work3 = -1;
        return DCONT_STATUS_RETRY;
    }
    GEN_RAISE(st);
    GEN_RAISE(mat__dcont_cp_relink_clear(dcont1));
    if (!disjoint)
        GEN_RAISE(mat__dcont_walk_chains(dcont1));
    GEN_RAISE(mat__dcont_cp_compact(dcont1));
    dcont1->work3 = -1;
    return E_OK;
}

/* What happens to an edge: kept, deleted, or kept as outside with its twin deleted. */
enum sel_action { SEL_KEEP, SEL_DELETE, SEL_KEEP_OUT };

struct sel_change {
    mat_dcont_struc *dcont;
    int num;
    int action;
};

/* The fate of a non-boundary piece by the operation: first graph (1) or second (2). */
static bool keep_piece(int op, int which, int bv)
{
    if (bv == BV_NONE)
        return true;
    bool inside = bv == BV_INSIDE;
    if (which == 1)
        return op == CONT_OP_INTERSECT ? inside : !inside;
    return op == CONT_OP_UNION ? !inside : inside;
}

/* The chains of one graph with the decisions the operation makes on them. */
static int select_graph(mat_dcont_struc *g, mat_dcont_struc *other, int op, int which,
                        std::vector<sel_change> &changes, std::vector<char> &gone1, std::vector<char> &gone2)
{
    std::vector<char> &gone = which == 1 ? gone1 : gone2;
    std::vector<char> &gone_other = which == 1 ? gone2 : gone1;
    std::vector<int> chain;
    for (int np = 0; np < g->cp_array_num; np++) {
        const mat_dcont_cp_struc *cp = &g->cp_array[np];
        int nlocal_edge = cp->nlocal_edge;
        if (nlocal_edge < 0 || !edge_live(g, nlocal_edge))
            continue;
        const mat_dcont_edge_struc *edge = &g->local_edges[nlocal_edge];
        GEN_ASSERT(edge->ps >= 0 || edge->pe >= 0, DCONT_STATUS_ARG);
        if (edge->ps != np)
            continue;
        chain.clear();
        int edge_num_start = nlocal_edge, edge_num = nlocal_edge;
        for (;;) {
            chain.push_back(edge_num);
            if (g->local_edges[edge_num].pe >= 0)
                break;
            edge_num = g->local_edges[edge_num].next;
            GEN_ASSERT(edge_num >= 0 && edge_num < g->local_edges_num, DCONT_STATUS_ARG);
            GEN_ASSERT(edge_num != edge_num_start, DCONT_STATUS_ARG);
        }
        int pos = edge_bve(edge);
        for (int num : chain) {
            if (gone[num])
                continue;
            int bv = edge_bve(&g->local_edges[num]);
            if (bv == BV_NONE)
                bv = pos;
            if (bv != BV_BOUNDARY) {
                if (!keep_piece(op, which, bv)) {
                    changes.push_back({g, num, SEL_DELETE});
                    gone[num] = 1;
                }
                continue;
            }
            int be_type = BE_NONE, twin = -1;
            GEN_RAISE(mat__dcont_edge_find_twin(g, num, other, &be_type, &twin));
            while (be_type != BE_NONE && gone_other[twin]) {
                /* a twin the selection already took: look for another one */
                be_type = BE_NONE;
                break;
            }
            GEN_ASSERT_QUIET(be_type != BE_NONE, DCONT_STATUS_RETRY);
            GEN_ASSERT_QUIET(be_type == BE_SAME || be_type == BE_OPPOSITE, DCONT_STATUS_RETRY);
            if (be_type == BE_SAME && which == 1) {
                changes.push_back({g, num, SEL_KEEP_OUT});
                changes.push_back({other, twin, SEL_DELETE});
                gone_other[twin] = 1;
            } else if (be_type == BE_SAME) {
                changes.push_back({g, num, SEL_DELETE});
                gone[num] = 1;
            } else {
                changes.push_back({g, num, SEL_DELETE});
                changes.push_back({other, twin, SEL_DELETE});
                gone[num] = 1;
                gone_other[twin] = 1;
            }
        }
    }
    return E_OK;
}

/* mat__dcont_select_edges
 *     Keeps the pieces of both graphs that the operation wants and joins graph
 *     2's into graph 1. A boundary piece without a coincident piece in the
 *     other graph answers 709004 before anything is changed. */
int mat__dcont_select_edges(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int op, int disjoint)
{
    GEN_ASSERT(L_PTR(dcont1) && L_PTR(dcont2), DCONT_STATUS_ARG);
    GEN_ASSERT(op == CONT_OP_UNION || op == CONT_OP_INTERSECT || op == CONT_OP_DIFF, DCONT_STATUS_ARG);
    std::vector<sel_change> changes;
    std::vector<char> gone1((size_t)dcont1->local_edges_num + 1, 0), gone2((size_t)dcont2->local_edges_num + 1, 0);
    GEN_RAISE(select_graph(dcont1, dcont2, op, 1, changes, gone1, gone2));
    GEN_RAISE(select_graph(dcont2, dcont1, op, 2, changes, gone1, gone2));
    for (const sel_change &c : changes) {
        mat_dcont_edge_struc *e = &c.dcont->local_edges[c.num];
        if (c.action == SEL_KEEP_OUT) {
            edge_set_bve(e, BV_OUTSIDE);
        } else if (c.action == SEL_DELETE && !(e->flags & DLE_DELETED)) {
            GEN_RAISE(mat__dcont_edge_delete(c.dcont, c.num, 0));
        }
    }
    GEN_RAISE(mat__dcont_join(dcont1, dcont2, disjoint));
    return E_OK;
}

/* ---- Merge ---- */

static bool limits_meet(const mat_dlimits_struc &a, const mat_dlimits_struc &b)
{
    return !(a.x_max < b.x_min - DP_TOL || a.x_min > b.x_max + DP_TOL || a.y_max < b.y_min - DP_TOL ||
             a.y_min > b.y_max + DP_TOL);
}

static void bv_reset(mat_dcont_struc *dcont)
{
    for (int e = dcont->first_edge; e >= 0; e = dcont->local_edges[e].next)
        dcont->local_edges[e].flags |= (uint16_t)DLE_BV_MASK;
}

/* mat__dcont_merge
 *     Merges graph 2 into graph 1 by the operation; graph 2 is split and loses
 *     the pieces the operation drops. 709004: inconsistent crossings, the caller
 *     may retry. */
int mat__dcont_merge(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int op)
{
    GEN_ASSERT(L_PTR(dcont1), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont1->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont2), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont2->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(op == CONT_OP_UNION || op == CONT_OP_INTERSECT || op == CONT_OP_DIFF, DCONT_STATUS_ARG);
    mat_dcont_int_point_struc *int_points1 = NULL, *int_points2 = NULL;
    int count = 0;
    GEN_RAISE(mat__dcont_int_points_two(dcont1, dcont2, &int_points1, &int_points2, &count));
    int st = mat__dcont_split_at_points(dcont1, int_points1, count);
    if (st == E_OK)
        st = mat__dcont_split_at_points(dcont2, int_points2, count);
    if (int_points1)
        GEN_FREE(int_points1);
    if (int_points2)
        GEN_FREE(int_points2);
    GEN_RAISE(st);
    int disjoint = 0;
    /* values left from an earlier merge would stop the run along a chain */
    bv_reset(dcont1);
    bv_reset(dcont2);
    if (count > 0 || limits_meet(dcont1->limits, dcont2->limits)) {
        GEN_RAISE(mat__dcont_bv_set(dcont1, dcont2));
        GEN_RAISE(mat__dcont_bv_set(dcont2, dcont1));
    } else {
        GEN_RAISE(mat__dcont_bv_all_outside(dcont1));
        GEN_RAISE(mat__dcont_bv_all_outside(dcont2));
        disjoint = 1;
    }
    GEN_RAISE(mat__dcont_select_edges(dcont1, dcont2, op, disjoint));
    return E_OK;
}

/* ---- "Dcont Contourize" ---- */

#define DCONT_CONTOURIZE_FRAME "Dcont Contourize"

static int load_record(const cont_op *op, mat_dcont_struc *dcont)
{
    GEN_RAISE(mat__dcont_add_cont_op(op, dcont, DCONT_MODE_CHAIN));
    return E_OK;
}

/* R again from its own rounded contour. */
static int reload_result(mat_dcont_struc *r, int tol)
{
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__dcont_to_cont(r, &cont, tol));
    int st = mat__dcont_clear(r);
    int nrec = 0;
    if (st == E_OK && cont != NULL)
        st = mat__cont_nrec(cont, &nrec);
    if (st == E_OK && nrec > 2)
        st = mat__dcont_add_cont_edges(cont, CONT_OP_UNION, r, DCONT_MODE_CHAIN);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

static mat_dcont_merge_hook_rtn merge_hook = NULL;

/* mat__dcont_merge_hook_set
 *     Installs the test hook of "Dcont Contourize"; returns the one before. */
mat_dcont_merge_hook_rtn mat__dcont_merge_hook_set(mat_dcont_merge_hook_rtn hook)
{
    mat_dcont_merge_hook_rtn old = merge_hook;
    merge_hook = hook;
    return old;
}

static int contourize_loop(const cont_op *ops, int n, mat_dcont_struc *r, mat_dcont_struc *s, int tol, int every)
{
    GEN_RAISE(load_record(&ops[0], r));
    bool retry = false;
    for (int i = 1; i < n; i++) {
        int st = load_record(&ops[i], s);
        if (st == E_OK)
            st = mat__dcont_merge(r, s, ops[i].op);
        if (st == E_OK && merge_hook != NULL)
            st = merge_hook(i, retry ? 1 : 0);
        GEN_RAISE(mat__dcont_clear(s));
        if (st == DCONT_STATUS_RETRY) {
            if (i == 1 || retry)
                return DCONT_STATUS_FAIL;
            GEN_RAISE(reload_result(r, tol));
            retry = true;
            i--;
            continue;
        }
        GEN_RAISE(st);
        retry = false;
        if (i % every == 0) {
            int stop = 0;
            progress_step_open(DCONT_CONTOURIZE_FRAME, 1, 1, __FILE__, __LINE__, &stop);
            GEN_ASSERT_QUIET(!stop, DCONT_STATUS_CANCEL);
        }
    }
    return E_OK;
}

/* mat__dcont_contourize
 *     "Dcont Contourize": the shapes merged one by one through the graph into
 *     one contour (the caller's). Fewer than one record give an empty contour. */
int mat__dcont_contourize(const cont_op *ops, int n, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_ASSERT(L_PTR(res_cont_p), DCONT_STATUS_ARG);
    *res_cont_p = NULL;
    int tol = setup != NULL ? setup->simplify_tol : 800;
    if (n < 1) {
        GEN_RAISE(mat__cont_alloc(2, res_cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    GEN_ASSERT(L_PTR(ops), DCONT_STATUS_ARG);
    int units = n / 20 + 1;
    int every = n / units;
    if (every < 1)
        every = 1;
    int stop = 0;
    progress_open_frame(DCONT_CONTOURIZE_FRAME, units, __FILE__, __LINE__, &stop);
    mat_dcont_struc r, s;
    std::memset(&r, 0, sizeof(r));
    std::memset(&s, 0, sizeof(s));
    mat__dcont_init(&r);
    mat__dcont_init(&s);
    int st = stop ? DCONT_STATUS_CANCEL : contourize_loop(ops, n, &r, &s, tol, every);
    mat_cont_struc *cont = NULL;
    if (st == E_OK)
        st = mat__dcont_to_cont(&r, &cont, tol);
    mat__dcont_clear(&r);
    mat__dcont_clear(&s);
    int stop_close = 0;
    progress_frame_close(DCONT_CONTOURIZE_FRAME, __FILE__, __LINE__, &stop_close);
    if (st == E_OK && stop_close)
        st = DCONT_STATUS_CANCEL;
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *res_cont_p = cont;
    return E_OK;
}

/* ---- By handle ---- */

/* A graph by handle holds its contours as added; the difference keeps the
 * second graph's pieces as holes, so they are turned first (through the
 * graph's own contour). */
static int reverse_graph(mat_dcont_struc *dcont)
{
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__dcont_to_cont(dcont, &cont, 0));
    int st = mat__dcont_clear(dcont);
    if (st == E_OK)
        st = mat__dcont_add_cont_edges(cont, CONT_OP_DIFF, dcont, DCONT_MODE_EDGE);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_combine
 *     A new graph: a copy of graph 1 merged with graph 2 by the operation (graph
 *     2 is worked on, and for the difference turned first). An empty graph 1
 *     gives a copy of graph 2 for a union and an empty graph otherwise. */
int mat__dcont_combine(int dcd1, int dcd2, int op, int *dcd_p)
{
    GEN_ASSERT(L_PTR(dcd_p), DCONT_STATUS_ARG);
    *dcd_p = 0;
    mat_dcont_struc *dcont1, *dcont2;
    GEN_RAISE(mat__dcont_record(dcd1, &dcont1));
    GEN_RAISE(mat__dcont_record(dcd2, &dcont2));
    GEN_ASSERT(op == CONT_OP_UNION || op == CONT_OP_INTERSECT || op == CONT_OP_DIFF, DCONT_STATUS_ARG);
    int dcd = 0;
    GEN_RAISE(mat__dcont_copy(dcd1, &dcd));
    if (dcd == 0) {
        if (op == CONT_OP_UNION)
            GEN_RAISE(mat__dcont_copy(dcd2, &dcd));
        if (dcd == 0)
            GEN_RAISE(mat__dcont_create(&dcd));
        *dcd_p = dcd;
        return E_OK;
    }
    mat_dcont_struc *copy;
    int st = mat__dcont_record(dcd, &copy);
    if (st == E_OK && op == CONT_OP_DIFF)
        st = reverse_graph(dcont2);
    if (st == E_OK)
        st = mat__dcont_merge(copy, dcont2, op);
    if (st != E_OK) {
        mat__dcont_free(dcd);
        GEN_RAISE(st);
    }
    *dcd_p = dcd;
    return E_OK;
}

/* mat__dcont_int_points
 *     By handle: the paired crossing points of two graphs. */
int mat__dcont_int_points(int dcd1, int dcd2, mat_dcont_int_point_struc **int_points1_p,
                          mat_dcont_int_point_struc **int_points2_p, int *count_p)
{
    GEN_ASSERT(L_PTR(int_points1_p) && L_PTR(int_points2_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *int_points1_p = NULL;
    *int_points2_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont1, *dcont2;
    GEN_RAISE(mat__dcont_record(dcd1, &dcont1));
    GEN_RAISE(mat__dcont_record(dcd2, &dcont2));
    GEN_RAISE(mat__dcont_int_points_two(dcont1, dcont2, int_points1_p, int_points2_p, count_p));
    return E_OK;
}

/* mat__dcont_graphs_int
 *     Appends the crossing points of two graphs' edges to the caller's set;
 *     with first_only set it stops after the first pair that meets. */
int mat__dcont_graphs_int(int dcd1, int dcd2, mat_ip_struc *ip, int first_only)
{
    GEN_ASSERT(MAT_INT_LEGAL(ip), DCONT_STATUS_ARG);
    mat_dcont_struc *dcont1, *dcont2;
    GEN_RAISE(mat__dcont_record(dcd1, &dcont1));
    GEN_RAISE(mat__dcont_record(dcd2, &dcont2));
    long long last_pair = -1;
    GEN_RAISE(cross_pairs(dcont1, dcont2,
                          [ip, first_only, &last_pair](const mat_dpoint_struc &pt, int n1, int n2, int *st_p) {
                              long long pair = ((long long)n1 << 32) | (unsigned)n2;
                              if (first_only && last_pair >= 0 && pair != last_pair)
                                  return 1;
                              *st_p = mat__int_add_point(ip, (int32_t)std::lround(pt.x), (int32_t)std::lround(pt.y),
                                                         pt.x, pt.y);
                              last_pair = pair;
                              return 0;
                          }));
    return E_OK;
}

/* mat_dipoly.cpp
 *     The indexed polygon: a working copy of one polygon with every edge in
 *     doubles, its box, its length and where it starts along the outline, and
 *     above 10 edges a bucket index over the edge boxes (cells of 65,536 units),
 *     so that the edges near a box are found without walking the polygon. Its
 *     main use is the search for the points where a polygon crosses itself. */
#include "mat.h"
#include "mat_ind_p.h"

#include <cmath>
#include <cstring>

#define DIPOLY_LIST_SIZE 10 /* first room and growth of the index lists */
#define DIPOLY_IP_SIZE 4    /* room of the local intersection set */
#define DIPOLY_END_DIST 10  /* a point within 9.5 units is the edge's end */

/* mat__dipoly_init
 *     Clears the record. Returns 0, or 669000 for a bad pointer. */
int mat__dipoly_init(mat_dipoly_struc *dpoly)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    std::memset(dpoly, 0, sizeof(*dpoly));
    return E_OK;
}

/* Fills one edge record from the polygon's edge; curves are centre corrected. */
static int fill_edge(const mat_cont_struc *rec, mat_dipoly_edge_struc *de)
{
    if (C_TYPE(rec) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = rec->e.seg;
        de->type = MAT_SHAPE_SEG;
        de->u.seg.ps = s.ps;
        de->u.seg.pe = s.pe;
        de->ps = {(double)s.ps.x, (double)s.ps.y};
        de->pe = {(double)s.pe.x, (double)s.pe.y};
        de->cw = 0;
        double dx = de->pe.x - de->ps.x, dy = de->pe.y - de->ps.y;
        de->length = (int64_t)(std::sqrt(dx * dx + dy * dy) + 0.5);
        return E_OK;
    }
    if (C_TYPE(rec) != MAT_CONT_TYPE_CURVE)
        MAT_FAIL("C_LEGAL_EDGE(edge)", MAT_DIPOLY_STATUS_ARG);
    const mat_curve_struc &c = rec->e.curve;
    mat_dcurve_struc dc = mat_dcurve_of(c);
    double r = 0, w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    GEN_RAISE(mat__trans_dcurve_angles(0, &dc, &w, &ang, &sweep));
    de->type = MAT_SHAPE_CURVE;
    de->ps = dc.ps;
    de->pe = dc.pe;
    de->u.pc = dc.pc;
    de->cw = MAT_CURVE_IS_CW(c) ? 1 : 0;
    de->length = (int64_t)(w * std::fabs(sweep) * 0.5);
    return E_OK;
}

/* mat__dipoly_set
 *     Fills a cleared record from a checked polygon; above 10 edges the edges
 *     are entered in a new bucket index under their boxes widened by one unit.
 *     On failure whatever was made stays in the record for mat__dipoly_free.
 * Returns 0, 669000 for a bad argument, 20001 when the edge array cannot be
 * allocated, or a raised status. */
int mat__dipoly_set(mat_dipoly_struc *dpoly, const mat_poly_struc *poly)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( poly ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY( poly ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    int nedge = 0;
    GEN_RAISE(mat__poly_nedge(poly, &nedge));
    if (nedge > MAT_DIPOLY_INDEX_MIN) {
        GEN_RAISE(gen__2d_create(NULL, 0, NULL, &dpoly->ind_id));
        GEN_RAISE(gen__2d_set_alloc(dpoly->ind_id, nedge));
        GEN_RAISE(gen__sort_ind_list_init(&dpoly->ind_list, DIPOLY_LIST_SIZE, DIPOLY_LIST_SIZE));
    } else {
        dpoly->ind_id = 0;
    }
    dpoly->edge = (mat_dipoly_edge_struc *)GEN_CALLOC(nedge > 0 ? nedge : 1, sizeof(mat_dipoly_edge_struc));
    GEN_ASSERT(L_PTR(dpoly->edge), MAT_POLY_STATUS_ARG);
    double sum = 0;
    for (int i = 0; i < nedge; i++) {
        const mat_cont_struc *rec = &poly[MAT_CONT_POLY_HDR_NUM + i];
        mat_dipoly_edge_struc *de = &dpoly->edge[i];
        GEN_RAISE(mat__trans_edge_limits(rec, &de->limits));
        if (dpoly->ind_id != 0)
            GEN_RAISE(ind_add_box(dpoly->ind_id, de->limits, i));
        GEN_RAISE(fill_edge(rec, de));
        de->start_len = sum;
        sum += de->length;
    }
    dpoly->nedge = nedge;
    dpoly->length = sum;
    dpoly->poly = poly;
    GEN_RAISE(mat__poly_limits(const_cast<mat_poly_struc *>(poly), &dpoly->limits));
    if (dpoly->ind_id != 0)
        GEN_RAISE(gen__2d_sort(dpoly->ind_id, 1));
    return E_OK;
}

/* mat__dipoly_free
 *     Releases the index, the query list and the edge array, then clears the
 *     record. Returns 0, 669000 for a bad pointer, or a raised status. */
int mat__dipoly_free(mat_dipoly_struc *dpoly)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    int st = dpoly->ind_id != 0 ? ind_release(dpoly->ind_id, &dpoly->ind_list) : E_OK;
    if (L_PTR(dpoly->edge))
        GEN_FREE(dpoly->edge);
    std::memset(dpoly, 0, sizeof(*dpoly));
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dipoly_query
 *     The edges entered under cells that meet the cell box (x1, y1)-(x2, y2),
 *     unsorted, into ind_list; nothing happens without an index.
 * Returns 0, 669000 for a bad pointer, or a raised status. */
int mat__dipoly_query(mat_dipoly_struc *dpoly, int x1, int y1, int x2, int y2)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    if (dpoly->ind_id == 0)
        return E_OK;
    GEN_RAISE(ind_query(dpoly->ind_id, &dpoly->ind_list, x1, y1, x2, y2));
    return E_OK;
}

/* mat__dipoly_query_box
 *     mat__dipoly_query for a box in coordinates. */
int mat__dipoly_query_box(mat_dipoly_struc *dpoly, const mat_limits_struc *box)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( box ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    GEN_RAISE(mat__dipoly_query(dpoly, ind_cell(box->x_min), ind_cell(box->y_min), ind_cell(box->x_max),
                                ind_cell(box->y_max)));
    return E_OK;
}

/* mat__dipoly_remove
 *     Takes edge i out of the index; nothing happens without an index.
 * Returns 0, 669000 for a bad argument, or a raised status. */
int mat__dipoly_remove(mat_dipoly_struc *dpoly, int i)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(i < dpoly->nedge, MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    if (dpoly->ind_id == 0)
        return E_OK;
    GEN_RAISE(gen__2d_remove(dpoly->ind_id, i));
    return E_OK;
}

/* mat__dipoly_candidates
 *     The edges after edge cur that may meet it, into resp: those whose index
 *     cells meet edge cur's box, or without an index every later edge. Each
 *     pair of edges is offered once.
 * Returns 0, 669000 for a bad argument, or a raised status. */
int mat__dipoly_candidates(mat_dipoly_struc *dpoly, int cur, gen_ind_list_struc *resp)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( resp ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(0 <= cur && cur < dpoly->nedge, MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    GEN_RAISE(gen__sort_ind_list_reset(resp));
    if (dpoly->ind_id == 0) {
        for (int i = cur + 1; i < dpoly->nedge; i++)
            GEN_RAISE(gen__sort_ind_list_add(resp, i));
        return E_OK;
    }
    GEN_RAISE(mat__dipoly_query_box(dpoly, &dpoly->edge[cur].limits));
    for (int k = 0; k < dpoly->ind_list.num; k++)
        if (dpoly->ind_list.ind[k] > cur)
            GEN_RAISE(gen__sort_ind_list_add(resp, dpoly->ind_list.ind[k]));
    return E_OK;
}

static mat_dseg_struc edge_dseg(const mat_dipoly_edge_struc *de)
{
    return {de->ps, de->pe};
}

static mat_dcurve_struc edge_dcurve(const mat_dipoly_edge_struc *de)
{
    mat_dcurve_struc c;
    c.ps = de->ps;
    c.pe = de->pe;
    c.pc = de->u.pc;
    c.flags = de->cw ? MAT_CURVE_CW : 0u;
    return c;
}

/* mat__dipoly_edge_int
 *     The points where two edges meet into ip (appended when append is set):
 *     two segments on their integer copies, a segment and a curve or two curves
 *     in doubles; other types meet nowhere.
 * Returns 0, 669000 for a bad pointer, or a raised status. */
int mat__dipoly_edge_int(const mat_dipoly_edge_struc *de1, const mat_dipoly_edge_struc *de2, mat_ip_struc *ip,
                         int append)
{
    // clang-format off
    GEN_ASSERT(L_PTR( de1 ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( de2 ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( ip ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    if (de1->type == MAT_SHAPE_SEG && de2->type == MAT_SHAPE_SEG) {
        GEN_RAISE(mat__int_seg_seg(&de1->u.seg, &de2->u.seg, ip, append));
    } else if (de1->type == MAT_SHAPE_SEG && de2->type == MAT_SHAPE_CURVE) {
        mat_dseg_struc s = edge_dseg(de1);
        mat_dcurve_struc c = edge_dcurve(de2);
        GEN_RAISE(mat__int_dseg_dcurve(&s, &c, ip, append));
    } else if (de1->type == MAT_SHAPE_CURVE && de2->type == MAT_SHAPE_SEG) {
        mat_dseg_struc s = edge_dseg(de2);
        mat_dcurve_struc c = edge_dcurve(de1);
        GEN_RAISE(mat__int_dseg_dcurve(&s, &c, ip, append));
    } else if (de1->type == MAT_SHAPE_CURVE && de2->type == MAT_SHAPE_CURVE) {
        mat_dcurve_struc c1 = edge_dcurve(de1), c2 = edge_dcurve(de2);
        GEN_RAISE(mat__int_dcurve_dcurve(&c1, &c2, ip, append));
    } else if (!append) {
        ip->num = 0;
    }
    return E_OK;
}

/* mat__dipoly_is_end
 *     Whether the point lies within 9.5 units of the edge's end.
 * Returns 0, or 669000 for a bad pointer. */
int mat__dipoly_is_end(const mat_dipoly_edge_struc *de, const mat_dpoint_struc *dpt, int *is_end)
{
    // clang-format off
    GEN_ASSERT(L_PTR( de ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( dpt ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( is_end ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    *is_end = std::hypot(dpt->x - de->pe.x, dpt->y - de->pe.y) + 0.5 < DIPOLY_END_DIST;
    return E_OK;
}

/* The crossing search over every pair of candidate edges. */
static int find_crossings(mat_dipoly_struc *dpoly, int flag, mat_ip_struc *ip, gen_ind_list_struc *cand,
                          mat_ip_struc *local)
{
    int nedge = dpoly->nedge;
    for (int n = 0; n < nedge - 1; n++) {
        GEN_RAISE(mat__dipoly_candidates(dpoly, n, cand));
        for (int k = 0; k < cand->num; k++) {
            int c = cand->ind[k];
            GEN_RAISE(mat__dipoly_edge_int(&dpoly->edge[n], &dpoly->edge[c], local, 0));
            for (int p = 0; p < local->num; p++) {
                int is_end = 0;
                if (c == n + 1) {
                    GEN_RAISE(mat__dipoly_is_end(&dpoly->edge[n], &local->dpt[p], &is_end));
                    if (is_end)
                        continue;
                }
                if (n == 0 && c == nedge - 1) {
                    GEN_RAISE(mat__dipoly_is_end(&dpoly->edge[c], &local->dpt[p], &is_end));
                    if (is_end)
                        continue;
                }
                GEN_RAISE(mat__int_add_point(ip, local->pt[p].x, local->pt[p].y, local->dpt[p].x, local->dpt[p].y));
                if (flag)
                    return E_OK;
            }
        }
    }
    return E_OK;
}

/* mat__dipoly_crossings
 *     The points where the polygon crosses or touches itself into ip (emptied
 *     first, its room kept), in the order of the first edge, then of the
 *     candidates; the shared vertex of neighbouring edges does not count, a
 *     common point of them 9.5 units or more away does. With flag set the search
 *     ends at the first point.
 * Returns 0, 669000 for a bad pointer, 16001 for a set that is not
 * initialised, 16004 when it cannot grow, or a raised status. */
int mat__dipoly_crossings(mat_dipoly_struc *dpoly, int flag, mat_ip_struc *ip)
{
    // clang-format off
    GEN_ASSERT(L_PTR( dpoly ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( ip ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    gen_ind_list_struc cand;
    std::memset(&cand, 0, sizeof cand);
    GEN_RAISE(gen__sort_ind_list_init(&cand, DIPOLY_LIST_SIZE, DIPOLY_LIST_SIZE));
    mat_ip_struc local;
    std::memset(&local, 0, sizeof local);
    int st = mat__int_init(&local, DIPOLY_IP_SIZE);
    if (st == E_OK) {
        ip->num = 0;
        st = find_crossings(dpoly, flag, ip, &cand, &local);
        mat__int_free(&local);
    }
    gen__sort_ind_list_free(&cand);
    GEN_RAISE(st);
    return E_OK;
}

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

/* mat__dipoly_edge_to_shape
 *     An edge record as a segment or curve shape (a curve rounded half away
 *     from zero). Returns 0, or 669000 for a bad argument. */
int mat__dipoly_edge_to_shape(const mat_dipoly_edge_struc *edge, mat_shape_struc *shape)
{
    // clang-format off
    GEN_ASSERT(L_PTR( edge ), MAT_DIPOLY_STATUS_ARG);
    GEN_ASSERT(L_PTR( shape ), MAT_DIPOLY_STATUS_ARG);
    // clang-format on
    if (edge->type == MAT_SHAPE_SEG) {
        shape->type = MAT_SHAPE_SEG;
        shape->s.seg = edge->u.seg;
        return E_OK;
    }
    if (edge->type != MAT_SHAPE_CURVE) {
        GEN_TRACE();
        return MAT_DIPOLY_STATUS_ARG;
    }
    shape->type = MAT_SHAPE_CURVE;
    shape->s.curve.ps = {round_half(edge->ps.x), round_half(edge->ps.y)};
    shape->s.curve.pe = {round_half(edge->pe.x), round_half(edge->pe.y)};
    shape->s.curve.pc = {round_half(edge->u.pc.x), round_half(edge->u.pc.y)};
    shape->s.curve.flags = edge->cw ? MAT_CURVE_CW : 0u;
    return E_OK;
}

/* mat_dcont_graph_bv.cpp
 *     Boundary values of a graph's edges against a second graph (inside,
 *     outside or along its boundary), the split of an edge at crossing points,
 *     the coincident boundary edge in the other graph and the step to the
 *     neighbouring edge across a vertex. */
#include "mat.h"

#include <cmath>
#include <cstring>

static int bv_get(const mat_dcont_edge_struc *e, int shift) { return (e->flags >> shift) & 3; }

static void bv_put(mat_dcont_edge_struc *e, int shift, int bv)
{
    e->flags = (uint16_t)((e->flags & ~(3u << shift)) | ((unsigned)bv << shift));
}

#define BV1_SHIFT 0
#define BV2_SHIFT 2
#define BVE_SHIFT 4

static bool dpt_eq(const mat_dpoint_struc &a, const mat_dpoint_struc &b)
{
    return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
}

static int rel_to_bv(int rel)
{
    switch (rel) {
    case DCONT_REL_INSIDE:
        return BV_INSIDE;
    case DCONT_REL_OUTSIDE:
        return BV_OUTSIDE;
    case DCONT_REL_BOUNDARY:
        return BV_BOUNDARY;
    default:
        return BV_NONE;
    }
}

/* The point half way along a local edge. */
static mat_dpoint_struc edge_midpoint(const mat_dcont_edge_struc *e)
{
    if (e->type == MAT_CONT_TYPE_SEG)
        return {(e->s.seg.ps.x + e->s.seg.pe.x) / 2, (e->s.seg.ps.y + e->s.seg.pe.y) / 2};
    double a = e->d[1] + e->d[2] / 2;
    return {e->s.curve.pc.x + e->d[0] * std::cos(a), e->s.curve.pc.y + e->d[0] * std::sin(a)};
}

/* mat__dcont_bv_edge
 *     bv1, bv2 and bve of one edge against another graph; end values already
 *     present are kept. */
int mat__dcont_bv_edge(mat_dcont_struc *dcont_other, mat_dcont_edge_struc *local_edge, int *bve_p)
{
    GEN_ASSERT(L_PTR(dcont_other) && L_PTR(local_edge) && L_PTR(bve_p), DCONT_STATUS_ARG);
    GEN_ASSERT(local_edge->type == MAT_CONT_TYPE_SEG || local_edge->type == MAT_CONT_TYPE_CURVE, DCONT_STATUS_ARG);
    int bv1 = bv_get(local_edge, BV1_SHIFT), bv2 = bv_get(local_edge, BV2_SHIFT);
    if (bv1 == BV_NONE) {
        int rel_start = DCONT_REL_NONE;
        GEN_RAISE(mat__dcont_point_relation(dcont_other, &local_edge->s.seg.ps, &rel_start));
        GEN_ASSERT(rel_start >= DCONT_REL_NONE && rel_start <= DCONT_REL_BOUNDARY, DCONT_STATUS_ARG);
        bv1 = rel_to_bv(rel_start);
    }
    if (bv2 == BV_NONE) {
        int rel_end = DCONT_REL_NONE;
        GEN_RAISE(mat__dcont_point_relation(dcont_other, &local_edge->s.seg.pe, &rel_end));
        GEN_ASSERT(rel_end >= DCONT_REL_NONE && rel_end <= DCONT_REL_BOUNDARY, DCONT_STATUS_ARG);
        bv2 = rel_to_bv(rel_end);
    }
    GEN_ASSERT(bv1 != BV_NONE && bv2 != BV_NONE, DCONT_STATUS_ARG);
    bv_put(local_edge, BV1_SHIFT, bv1);
    bv_put(local_edge, BV2_SHIFT, bv2);
    int bve = BV_NONE;
    if (bv1 == BV_INSIDE) {
        GEN_ASSERT(!(bv1 == BV_INSIDE && bv2 == BV_OUTSIDE), DCONT_STATUS_ARG);
        bve = BV_INSIDE;
    } else if (bv1 == BV_OUTSIDE) {
        GEN_ASSERT(!(bv1 == BV_OUTSIDE && bv2 == BV_INSIDE), DCONT_STATUS_ARG);
        bve = BV_OUTSIDE;
    } else if (bv2 == BV_OUTSIDE || bv2 == BV_INSIDE) {
        bve = bv2;
    } else {
        mat_dpoint_struc mid = edge_midpoint(local_edge);
        int rel_mid = DCONT_REL_NONE;
        GEN_RAISE(mat__dcont_point_relation(dcont_other, &mid, &rel_mid));
        GEN_ASSERT(rel_mid != DCONT_REL_NONE, DCONT_STATUS_ARG);
        bve = rel_to_bv(rel_mid);
    }
    bv_put(local_edge, BVE_SHIFT, bve);
    *bve_p = bve;
    return E_OK;
}

/* mat__dcont_bv_all_outside
 *     Every live edge of the graph outside the other graph. */
int mat__dcont_bv_all_outside(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    for (int e = dcont->first_edge; e >= 0; e = dcont->local_edges[e].next) {
        mat_dcont_edge_struc *le = &dcont->local_edges[e];
        bv_put(le, BV1_SHIFT, BV_OUTSIDE);
        bv_put(le, BV2_SHIFT, BV_OUTSIDE);
        bv_put(le, BVE_SHIFT, BV_OUTSIDE);
    }
    return E_OK;
}

/* mat__dcont_bv_set
 *     The boundary values of every edge of a graph against another, from the
 *     edges' start points; a value found on a chain edge runs on along its chain
 *     to the next edge that ends at a critical point. */
int mat__dcont_bv_set(mat_dcont_struc *dcont, mat_dcont_struc *dcont_other)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(dcont_other), DCONT_STATUS_ARG);
    if (dcont->nedges_live <= 0 || dcont->cp_array_num <= 0)
        return E_OK;
    for (int np = 0; np < dcont->cp_array_num; np++) {
        const mat_dcont_cp_struc *cp = &dcont->cp_array[np];
        if (!(cp->flags & DCP_START))
            continue;
        GEN_ASSERT(cp->nlocal_edge >= 0, DCONT_STATUS_ARG);
        mat_dcont_edge_struc *local_edge = &dcont->local_edges[cp->nlocal_edge];
        GEN_ASSERT(local_edge->ps == np, DCONT_STATUS_ARG);
        bv_put(local_edge, BV1_SHIFT, (cp->flags & DCP_OTHER) ? BV_BOUNDARY : BV_NONE);
        bv_put(local_edge, BV2_SHIFT,
               local_edge->pe >= 0 && (dcont->cp_array[local_edge->pe].flags & DCP_OTHER) ? BV_BOUNDARY : BV_NONE);
        int bve = BV_NONE;
        GEN_RAISE(mat__dcont_bv_edge(dcont_other, local_edge, &bve));
        GEN_ASSERT(bve != BV_NONE, DCONT_STATUS_ARG);
        if (local_edge->pe >= 0)
            continue;
        GEN_ASSERT(local_edge->next >= 0, DCONT_STATUS_ARG);
        int nlocal_edge_start = cp->nlocal_edge;
        int nlocal_edge = local_edge->next;
        int cur = bv_get(&dcont->local_edges[nlocal_edge], BVE_SHIFT);
        if (cur != BV_NONE && cur == bve)
            continue;
        for (;;) {
            GEN_ASSERT(nlocal_edge != nlocal_edge_start, DCONT_STATUS_ARG);
            mat_dcont_edge_struc *le = &dcont->local_edges[nlocal_edge];
            bv_put(le, BVE_SHIFT, bve);
            if (le->pe >= 0)
                break;
            nlocal_edge = le->next >= 0 ? le->next : dcont->first_edge;
            GEN_ASSERT(nlocal_edge >= 0, DCONT_STATUS_ARG);
        }
    }
    return E_OK;
}

/* Whether piece p has the point strictly inside its body. */
static int piece_takes(const mat_dcont_edge_struc *p, const mat_dpoint_struc *pt, bool *takes_p)
{
    *takes_p = false;
    if (dpt_eq(p->s.seg.ps, *pt) || dpt_eq(p->s.seg.pe, *pt))
        return E_OK;
    if (p->type == MAT_CONT_TYPE_SEG) {
        int on = 0;
        GEN_RAISE(mat__query_dpoint_on_dseg(pt, &p->s.seg, &on));
        *takes_p = on != 0;
    } else {
        int code = 0;
        GEN_RAISE(mat__query_dpoint_on_dcurve(pt, &p->s.curve, &code));
        *takes_p = code != 0;
    }
    return E_OK;
}

/* mat__dcont_edge_split_points
 *     Edge num split at the points into pieces in order from its start to its
 *     end (a new array, the caller's); each point's is_vertex is set to where it
 *     meets the edge's ends. Points at a piece's end or off the edge split
 *     nothing. */
int mat__dcont_edge_split_points(mat_dcont_struc *dcont, int num, mat_dcont_int_point_struc *points, int count,
                                 mat_dcont_edge_struc **pieces_p, int *npieces_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(pieces_p) && L_PTR(npieces_p), DCONT_STATUS_ARG);
    GEN_ASSERT(num >= 0 && num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    *pieces_p = NULL;
    *npieces_p = 0;
    if (count <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(points), DCONT_STATUS_ARG);
    const mat_dcont_edge_struc *local_edge_orig = &dcont->local_edges[num];
    GEN_ASSERT(local_edge_orig->type == MAT_CONT_TYPE_SEG || local_edge_orig->type == MAT_CONT_TYPE_CURVE,
               DCONT_STATUS_ARG);
    int n_alloc = count + 1;
    mat_dcont_edge_struc *local_edges =
        (mat_dcont_edge_struc *)GEN_MALLOC((size_t)n_alloc * sizeof(mat_dcont_edge_struc));
    GEN_ASSERT(L_PTR(local_edges), DCONT_STATUS_ALLOC);
    local_edges[0] = *local_edge_orig;
    int num_local_edges = 1, st = E_OK;
    for (int k = 0; st == E_OK && k < count; k++) {
        mat_dcont_int_point_struc *ip = &points[k];
        ip->flags = 0;
        if (dpt_eq(ip->pt, local_edge_orig->s.seg.ps))
            ip->flags |= 1;
        if (dpt_eq(ip->pt, local_edge_orig->s.seg.pe))
            ip->flags |= 2;
        int n_break = -1;
        for (int c = 0; st == E_OK && c < num_local_edges && n_break < 0; c++) {
            bool takes = false;
            st = piece_takes(&local_edges[c], &ip->pt, &takes);
            if (takes)
                n_break = c;
        }
        if (st != E_OK || n_break < 0)
            continue;
        if (!GEN_CHECK(num_local_edges < n_alloc)) {
            st = DCONT_STATUS_ARG;
            break;
        }
        mat_dcont_edge_struc two[2];
        /* the piece is split through a holder that makes it a graph's edge 0 */
        mat_dcont_struc holder;
        std::memset(&holder, 0, sizeof(holder));
        holder.local_edges = &local_edges[n_break];
        holder.alloc_local_edges = 1;
        st = mat__dcont_edge_split_at(&holder, 0, &ip->pt, two);
        if (st != E_OK)
            break;
        if (!GEN_CHECK(two[0].type == local_edges[n_break].type || two[0].type == MAT_CONT_TYPE_SEG) ||
            !GEN_CHECK(two[1].type == local_edges[n_break].type || two[1].type == MAT_CONT_TYPE_SEG)) {
            st = DCONT_STATUS_ARG;
            break;
        }
        std::memmove(&local_edges[n_break + 2], &local_edges[n_break + 1],
                     (size_t)(num_local_edges - n_break - 1) * sizeof(mat_dcont_edge_struc));
        local_edges[n_break] = two[0];
        local_edges[n_break + 1] = two[1];
        num_local_edges++;
    }
    if (st != E_OK) {
        GEN_FREE(local_edges);
        GEN_RAISE(st);
    }
    if (local_edge_orig->type == MAT_CONT_TYPE_CURVE && num_local_edges > 1)
        for (int c = 0; c < num_local_edges; c++)
            if (local_edges[c].type == MAT_CONT_TYPE_CURVE)
                local_edges[c].d[0] = local_edge_orig->d[0];
    *pieces_p = local_edges;
    *npieces_p = num_local_edges;
    return E_OK;
}

/* mat__dcont_edge_find_twin
 *     The boundary edge of graph 2 on boundary edge num of graph 1: BE_SAME when
 *     it runs the same way, BE_OPPOSITE when the other way; the last match wins. */
int mat__dcont_edge_find_twin(mat_dcont_struc *dcont1, int num, mat_dcont_struc *dcont2, int *be_type_p, int *num2_p)
{
    GEN_ASSERT(L_PTR(dcont1) && L_PTR(dcont2) && L_PTR(be_type_p) && L_PTR(num2_p), DCONT_STATUS_ARG);
    GEN_ASSERT(num >= 0 && num < dcont1->local_edges_num, DCONT_STATUS_ARG);
    *be_type_p = BE_NONE;
    *num2_p = -1;
    const mat_dcont_edge_struc *test = &dcont1->local_edges[num];
    if (bv_get(test, BVE_SHIFT) != BV_BOUNDARY)
        return E_OK;
    GEN_ASSERT(test->type == MAT_CONT_TYPE_SEG || test->type == MAT_CONT_TYPE_CURVE, DCONT_STATUS_ARG);
    double box[4] = {test->limits.x_min, test->limits.y_min, test->limits.x_max, test->limits.y_max};
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 100, 100));
    int st = mat__dcont_index_in_box(dcont2, box, &list);
    for (int k = 0; st == E_OK && k < list.num; k++) {
        int c = list.ind[k];
        if (c < 0 || c >= dcont2->local_edges_num)
            continue;
        const mat_dcont_edge_struc *cand = &dcont2->local_edges[c];
        if ((cand->flags & DLE_DELETED) || bv_get(cand, BVE_SHIFT) != BV_BOUNDARY || cand->type != test->type)
            continue;
        if (dpt_eq(test->s.seg.ps, cand->s.seg.ps) && dpt_eq(test->s.seg.pe, cand->s.seg.pe)) {
            *be_type_p = BE_SAME;
            *num2_p = c;
        } else if (dpt_eq(test->s.seg.ps, cand->s.seg.pe) && dpt_eq(test->s.seg.pe, cand->s.seg.ps)) {
            *be_type_p = BE_OPPOSITE;
            *num2_p = c;
        }
    }
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    return E_OK;
}

/* The critical point at the same place as np, looked for on one side first. */
static int cp_twin(const mat_dcont_struc *dcont, int np, bool after_first)
{
    const mat_dcont_cp_struc *cp = &dcont->cp_array[np];
    for (int side = 0; side < 2; side++) {
        bool after = (side == 0) == after_first;
        int q = after ? np + 1 : np - 1;
        if (q < 0 || q >= dcont->cp_array_num)
            continue;
        const mat_dcont_cp_struc *o = &dcont->cp_array[q];
        if (std::fabs(o->x - cp->x) <= DP_TOL && std::fabs(o->y - cp->y) <= DP_TOL)
            return q;
    }
    return -1;
}

/* mat__dcont_edge_next_nb
 *     The edge that continues the given one across its end vertex. */
int mat__dcont_edge_next_nb(mat_dcont_struc *dcont, const mat_dcont_edge_struc *local_edge,
                            mat_dcont_edge_struc **edge_p, int *num_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(local_edge) && L_PTR(edge_p) && L_PTR(num_p), DCONT_STATUS_ARG);
    int nlocal_edge_nb;
    if (local_edge->pe < 0) {
        nlocal_edge_nb = local_edge->next >= 0 ? local_edge->next : dcont->first_edge;
    } else {
        GEN_ASSERT(local_edge->pe < dcont->cp_array_num, DCONT_STATUS_ARG);
        int nps = cp_twin(dcont, local_edge->pe, true);
        GEN_ASSERT_QUIET(nps >= 0, DCONT_STATUS_RETRY);
        nlocal_edge_nb = dcont->cp_array[nps].nlocal_edge;
    }
    GEN_ASSERT(nlocal_edge_nb >= 0 && nlocal_edge_nb < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    *edge_p = &dcont->local_edges[nlocal_edge_nb];
    *num_p = nlocal_edge_nb;
    return E_OK;
}

/* mat__dcont_edge_prev_nb
 *     The edge that leads into the given one across its start vertex. */
int mat__dcont_edge_prev_nb(mat_dcont_struc *dcont, const mat_dcont_edge_struc *local_edge,
                            mat_dcont_edge_struc **edge_p, int *num_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(local_edge) && L_PTR(edge_p) && L_PTR(num_p), DCONT_STATUS_ARG);
    int nlocal_edge_nb;
    if (local_edge->ps < 0) {
        nlocal_edge_nb = local_edge->prev >= 0 ? local_edge->prev : dcont->last_edge;
    } else {
        GEN_ASSERT(local_edge->ps < dcont->cp_array_num, DCONT_STATUS_ARG);
        int npe = cp_twin(dcont, local_edge->ps, false);
        GEN_ASSERT_QUIET(npe >= 0, DCONT_STATUS_RETRY);
        nlocal_edge_nb = dcont->cp_array[npe].nlocal_edge;
    }
    GEN_ASSERT(nlocal_edge_nb >= 0 && nlocal_edge_nb < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    *edge_p = &dcont->local_edges[nlocal_edge_nb];
    *num_p = nlocal_edge_nb;
    return E_OK;
}

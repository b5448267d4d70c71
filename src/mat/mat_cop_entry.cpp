/* mat_cop_entry.cpp
 *     The contour engine offered to callers that hold edges already: the
 *     position of one edge against a contour, the crossings of two segments in
 *     double precision, and thin entries into the engine's stages for the fill
 *     and decomposition code. All of them use the engine's module records and
 *     must not run while a contourization is under way. */
#include "mat.h"

/* mat__cop_edge_in_cont
 *     See mat_sip.h. The contour is loaded into the fourth engine contour;
 *     a start or end point off the boundary decides, else the edge's middle.
 * Returns 0, 21001 for a bad argument, or a stage's status. */
int mat__cop_edge_in_cont(const mat_cont_struc *edge, const mat_cont_struc *cont, int *bv_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(cont) && L_PTR(bv_p), MAT_COP_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_COP_STATUS_ARG);
    GEN_RAISE(mat__cop_engine_init());
    g_cont *loaded = mat__cop_engine_cont(3), *own = mat__cop_engine_cont(2);
    mat_shape_struc shape;
    shape.type = MAT_SHAPE_CONT;
    shape.s.cont = (mat_cont_struc *)cont;
    GEN_RAISE(mat__cop_shape_to_edges(&shape, loaded, 0, 0, BV_NONE));
    mat_dpoint_struc ps, pe;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        ps = {(double)edge->e.seg.ps.x, (double)edge->e.seg.ps.y};
        pe = {(double)edge->e.seg.pe.x, (double)edge->e.seg.pe.y};
    } else {
        ps = {(double)edge->e.curve.ps.x, (double)edge->e.curve.ps.y};
        pe = {(double)edge->e.curve.pe.x, (double)edge->e.curve.pe.y};
    }
    int bv = BV_NONE;
    int st = mat__cop_point_bv(&ps, loaded, &bv, NULL);
    if (st == E_OK && bv == BV_BOUNDARY)
        st = mat__cop_point_bv(&pe, loaded, &bv, NULL);
    if (st == E_OK && bv == BV_BOUNDARY) {
        st = mat__cop_cont_clear(own);
        if (st == E_OK)
            st = mat__cop_rec_to_edge(edge, own, 0, BV_NONE);
        if (st == E_OK && own->first >= 0)
            st = mat__cop_mid_bv(mat__cop_edge(own->first), loaded, &bv);
        int st2 = mat__cop_cont_clear(own);
        if (st == E_OK)
            st = st2;
    }
    int st3 = mat__cop_cont_clear(loaded);
    if (st == E_OK)
        st = st3;
    GEN_RAISE(st);
    *bv_p = bv;
    return E_OK;
}

static int32_t round_away(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

/* mat__cop_seg_seg_ip
 *     See mat_sip.h. The segments become the module's fixed pair of segment
 *     edges and meet through the engine's segment intersection.
 * Returns 0, 21001 for a bad pointer, 16001 for a set not initialised, 16004
 * when the set cannot grow, or the intersection's status. */
int mat__cop_seg_seg_ip(const double *e1, const double *e2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(e1) && L_PTR(e2) && L_PTR(ip), MAT_COP_STATUS_ARG);
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    static local_edge pair[2];
    const double *ends[2] = {e1, e2};
    for (int i = 0; i < 2; i++) {
        local_edge *e = &pair[i];
        e->type = MAT_CONT_TYPE_SEG;
        e->ps = {ends[i][0], ends[i][1]};
        e->pe = {ends[i][2], ends[i][3]};
        e->cw = 0;
        mat__cop_seg_geom(e);
    }
    if (!append) {
        ip->num = 0;
        ip->tangent = 0;
    }
    int code = 0, n = 0;
    mat_dpoint_struc points[4];
    GEN_RAISE(mat__cop_int_segs(&pair[0], &pair[1], &code, points, &n));
    for (int k = 0; k < n; k++)
        GEN_RAISE(mat__int_add_point(ip, round_away(points[k].x), round_away(points[k].y), points[k].x, points[k].y));
    return E_OK;
}

/* ---- Thin entries into the stages ---- */

/* mat__cop_point_cmp
 *     The order of critical points. */
int mat__cop_point_cmp(const void *a, const void *b)
{
    return mat__cop_cp_cmp(a, b);
}

/* mat__cop_edge_new
 *     A new local edge from the pool. */
int mat__cop_edge_new(int *num_edge_p, local_edges_control *control)
{
    return mat__cop_edge_alloc(num_edge_p, control);
}

/* mat__cop_edge_points
 *     An edge's two critical points and its critical edge. */
int mat__cop_edge_points(const local_edge *edge, int num, cp_control_struc *cp_control, ce_control_struc *ce_control)
{
    return mat__cop_cp_add_edge(edge, num, cp_control, ce_control);
}

/* mat__cop_cont_add_edge
 *     Appends a local edge to an engine contour. */
int mat__cop_cont_add_edge(g_cont *g_cont, local_edge *edge, int num, int flag, local_edges_control *control)
{
    return mat__cop_edge_append(g_cont, edge, num, flag, control);
}

/* mat__cop_point_other
 *     The critical point at the other end of a point's critical edge. */
int mat__cop_point_other(int np, int *other_np_p, cp_control_struc *cp_control, ce_control_struc *ce_control)
{
    return mat__cop_cp_other_end(np, other_np_p, cp_control, ce_control);
}

/* mat__cop_point_use
 *     Marks a critical point used. */
int mat__cop_point_use(int np, cp_control_struc *cp_control)
{
    GEN_RAISE(mat__cop_cp_consume(np, cp_control));
    return E_OK;
}

/* mat__cop_state_get
 *     See mat_sip.h. */
cop_state_struc *mat__cop_state_get(void)
{
    cop_state_struc *st = mat__cop_state();
    if (st->cur_op == 0)
        return NULL;
    st->g_c1 = mat__cop_engine_cont(0);
    st->g_c2 = mat__cop_engine_cont(1);
    st->control = mat__cop_edges_control();
    st->num_local_edges = L_PTR(st->control->num_alloc) ? *st->control->num_alloc : 0;
    st->index_items[0] = st->index_items[1] = 0;
    gen_2d_info_struc info;
    if (st->g_c1->index_id >= 0 && gen__2d_info(st->g_c1->index_id, &info) == E_OK) {
        st->index_items[0] = info.num_index;
        st->index_items[1] = info.num_b_unsort;
    }
    return st;
}

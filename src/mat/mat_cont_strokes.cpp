/* mat_cont_strokes.cpp
 *     Growing a contour by drawing every edge as a round-ended stroke and
 *     uniting the strokes with the contour; and a plain allocator of an empty
 *     contour. */
#include "mat.h"

#include <cstring>

/* One stroke (operation op) per edge of every polygon of cont, after entry 0:
 * island edges with the half width isl_width, hole edges with hole_width. */
static int add_strokes(mat_cont_struc *cont, int isl_width, int hole_width, int op_kind, cont_op *ops, int *count_p)
{
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    int st = E_OK;
    int count = *count_p;
    for (int k = 0; k < npoly && st == E_OK; k++) {
        mat_poly_struc *poly = NULL;
        int nedge = 0;
        st = mat__cont_poly_get(cont, list[k].rec_ind, &poly);
        if (st == E_OK)
            st = mat__poly_nedge(poly, &nedge);
        int d = C_POLY_ISLAND(poly) ? isl_width : hole_width;
        for (int e = 0; e < nedge && st == E_OK; e++) {
            mat_cont_struc *edge = NULL;
            st = mat__poly_edge(poly, e, &edge);
            if (st != E_OK)
                break;
            cont_op &op = ops[count];
            std::memset(&op, 0, sizeof(op));
            op.op = (int16_t)op_kind;
            if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
                op.shape.type = MAT_SHAPE_LINE;
                op.shape.s.line.seg = {edge->e.seg.ps, edge->e.seg.pe};
                op.shape.s.line.w = MAT_W_MAKE(d, MAT_CAP_ROUND);
            } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
                op.shape.type = MAT_SHAPE_ARC;
                op.shape.s.arc.curve = edge->e.curve;
                op.shape.s.arc.w = MAT_W_MAKE(d, MAT_CAP_ROUND);
            } else {
                GEN_CHECK(C_TYPE(edge) != C_TYPE(edge));
                st = MAT_CONT_STATUS_ARG;
                break;
            }
            count++;
        }
    }
    GEN_FREE(list);
    *count_p = count;
    GEN_RAISE(st);
    return E_OK;
}

/* The strokes of dup united with dup itself (op_kind CONT_OP_UNION) or taken
 * from it (CONT_OP_DIFF) into *res_p; NULL when the contourization fails. */
static int unite_strokes(mat_cont_struc *dup, int isl_width, int hole_width, int op_kind, mat_cont_struc **res_p)
{
    *res_p = NULL;
    int nrec = 0;
    GEN_RAISE(mat__cont_nrec(dup, &nrec));
    cont_op *_new_buf = (cont_op *)GEN_CALLOC(nrec + 1, sizeof(cont_op));
    GEN_ASSERT(L_PTR(_new_buf), MAT_CONT_STATUS_ALLOC);
    _new_buf[0].shape.type = MAT_SHAPE_CONT;
    _new_buf[0].shape.s.cont = dup;
    _new_buf[0].op = CONT_OP_UNION;
    int count = 1;
    int st = add_strokes(dup, isl_width, hole_width, op_kind, _new_buf, &count);
    if (st == E_OK && mat__cop_contourize(_new_buf, count, NULL, res_p) != E_OK) {
        mat__cont_free(*res_p);
        *res_p = NULL;
    }
    GEN_FREE(_new_buf);
    GEN_RAISE(st);
    return E_OK;
}

int mat__cont_grow_by_strokes(mat_cont_struc **cont_p, int isl_width, int hole_width, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    if (isl_width == 0 && hole_width == 0) {
        *ok_p = 1;
        return E_OK;
    }
    if (isl_width < 0 || hole_width < 0)
        return E_OK;
    GEN_RAISE(mat__cont_to_inh(cont_p));
    mat_cont_struc *dup = NULL;
    GEN_RAISE(mat__cont_dup(*cont_p, &dup, __FILE__, __LINE__));
    mat_cont_struc *res = NULL;
    int st = unite_strokes(dup, isl_width, hole_width, CONT_OP_UNION, &res);
    mat__cont_free(dup);
    GEN_RAISE(st);
    if (!L_PTR(res))
        return E_OK;
    mat__cont_free(*cont_p);
    *cont_p = res;
    *ok_p = 1;
    return E_OK;
}

/* mat__cont_offset_by_strokes
 *     The contour or polygon cont grown (dist above 0) or shrunk (below 0) by
 *     |dist| on every side through round strokes of its edges: exact for the
 *     small distances the offset engine leaves alone. *res_p NULL when nothing
 *     is left or the contourization fails. */
int mat__cont_offset_by_strokes(const mat_cont_struc *cont, int dist, mat_cont_struc **res_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(res_p) && dist != 0, MAT_CONT_STATUS_ARG);
    *res_p = NULL;
    mat_cont_struc *dup = NULL;
    GEN_RAISE(mat__cont_dup(cont, &dup, __FILE__, __LINE__));
    const int d = dist > 0 ? dist : -dist;
    int st = unite_strokes(dup, d, d, dist > 0 ? CONT_OP_UNION : CONT_OP_DIFF, res_p);
    mat__cont_free(dup);
    GEN_RAISE(st);
    return E_OK;
}

int mat__cont_alloc_plain(int nalloc, mat_cont_struc **contour_p)
{
    GEN_ASSERT(L_PTR(contour_p), MAT_CONT_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(nalloc >=2, MAT_CONT_STATUS_ARG);
    // clang-format on
    /* zeroed, so that no word of the header or the limits is left unset */
    mat_cont_struc *contour = (mat_cont_struc *)GEN_CALLOC(nalloc, sizeof(mat_cont_struc));
    GEN_ASSERT(L_PTR(contour), MAT_CONT_STATUS_ALLOC);
    C_SET_TYPE(&contour[0], MAT_CONT_TYPE_HDR);
    contour[0].e.hdr.nrec = MAT_CONT_CONT_HDR_NUM;
    contour[0].e.hdr.nalloc = nalloc;
    contour[0].e.hdr.h_ind_id = NO_HOLE_IND;
    contour[0].e.hdr.is_inh &= ~MAT_HDR_INH;
    C_SET_TYPE(&contour[1], MAT_CONT_TYPE_LIM);
    contour[1].e.lim.box = MAT_LIMITS_EMPTY_INIT;
    *contour_p = contour;
    return E_OK;
}

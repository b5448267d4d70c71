/* mat_poly_top.cpp
 *     The tie test behind the keep-top-unique option of polygon building: whether
 *     the edge just completed touches the polygon's top edge at the top height. */
#include "mat.h"

/* mat__poly_top_tie_check
 *     Whether edge nedge1 (the later one) and edge nedge2 (the top edge) of the
 *     polygon touch each other at height ytop: *answer_p is 0 exactly then, else
 *     positive.
 * Returns 0, 20001 when nedge1 does not come after nedge2, or a raised status. */
int mat__poly_top_tie_check(mat_poly_struc *poly, int nedge1, int nedge2, int ytop, int *answer_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(answer_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(nedge1 > nedge2, MAT_POLY_STATUS_ARG);
    GEN_ASSERT(nedge2 >= 0 && nedge1 < C_POLY_NEDGE(poly), MAT_POLY_STATUS_ARG);
    const mat_cont_struc *a = &poly[MAT_CONT_POLY_HDR_NUM + nedge1];
    const mat_cont_struc *b = &poly[MAT_CONT_POLY_HDR_NUM + nedge2];
    mat_shape_struc sa = {}, sb = {};
    GEN_RAISE(mat__cont_edge_to_shape(a, &sa));
    GEN_RAISE(mat__cont_edge_to_shape(b, &sb));
    if (nedge1 == nedge2 + 2 && PT_EQ_INT(a->e.seg.ps, b->e.seg.pe)) {
        *answer_p = 1;
        return E_OK;
    }
    mat_dist_struc md = {};
    GEN_RAISE(mat__dist_shapes(&sa, &sb, &md, DIST_MODE_FULL));
    *answer_p = md.dist;
    if (md.dist == 0 && md.p1.y != ytop)
        *answer_p = 1;
    return E_OK;
}

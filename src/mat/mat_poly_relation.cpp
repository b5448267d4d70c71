/* mat_poly_relation.cpp
 *     Whether one of two polygons lies inside the other, judged by the first
 *     edge of each against the other through the contour engine. */
#include "mat.h"

/* mat__poly_relation
 *     See mat_sip.h. The polygon with more edges (poly1 on a tie) is tried
 *     inside the other first.
 * Returns 0, 20001 for a polygon that is not checked or an edge the engine
 * finds on the other's boundary, or the engine's status. */
int mat__poly_relation(const mat_poly_struc *poly1, const mat_poly_struc *poly2, int *rel_p)
{
    GEN_ASSERT(L_PTR(rel_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(poly1) && L_PTR(poly2), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly1), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly2), MAT_POLY_STATUS_ARG);
    *rel_p = MAT_POLY_REL_APART;
    const mat_limits_struc &l1 = C_POLY_LIMITS(poly1), &l2 = C_POLY_LIMITS(poly2);
    if (l1.x_max < l2.x_min || l2.x_max < l1.x_min || l1.y_max < l2.y_min || l2.y_max < l1.y_min)
        return E_OK;
    bool first_is_a = C_POLY_NEDGE(poly1) >= C_POLY_NEDGE(poly2);
    const mat_poly_struc *a = first_is_a ? poly1 : poly2, *b = first_is_a ? poly2 : poly1;
    int bv = BV_NONE;
    GEN_RAISE(mat__cop_edge_in_cont(&a[MAT_CONT_POLY_HDR_NUM], b, &bv));
    if (bv == BV_INSIDE) {
        *rel_p = first_is_a ? MAT_POLY_REL_1_IN_2 : MAT_POLY_REL_2_IN_1;
        return E_OK;
    }
    GEN_ASSERT(bv == BV_INSIDE || bv == BV_OUTSIDE, MAT_POLY_STATUS_ARG);
    GEN_RAISE(mat__cop_edge_in_cont(&b[MAT_CONT_POLY_HDR_NUM], a, &bv));
    if (bv == BV_INSIDE) {
        *rel_p = first_is_a ? MAT_POLY_REL_2_IN_1 : MAT_POLY_REL_1_IN_2;
        return E_OK;
    }
    GEN_ASSERT(bv == BV_INSIDE || bv == BV_OUTSIDE, MAT_POLY_STATUS_ARG);
    return E_OK;
}

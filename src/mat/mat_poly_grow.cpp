/* mat_poly_grow.cpp
 *     Growing and shrinking one checked polygon by a distance into a new
 *     polygon, through the offset engine with a single-polygon result. */
#include "mat.h"

#include <cmath>

/* One polygon from the offset engine: the retrying entry, or one run
 * without the fold removal. */
static int offset_one(const mat_poly_struc *poly, int dist, int nofold, mat_poly_struc **out_poly_p)
{
    mat_cont_struc *res = NULL;
    int st = nofold ? mat__vec_offset_poly_nofold(poly, (double)dist, 1, &res)
                    : mat__vec_offset_poly_retry(poly, (double)dist, 1, &res);
    if (st != E_OK) {
        if (res)
            mat__cont_free(res);
        GEN_RAISE(st);
    }
    *out_poly_p = res;
    return E_OK;
}

/* mat__poly_grow
 *     A new polygon offset outwards by dist > 0 (NULL when nothing is left).
 * Returns 0, 20001 for a bad argument, or the offset engine's status. */
int mat__poly_grow(const mat_poly_struc *poly, int dist, mat_poly_struc **out_poly_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(out_poly_p) && dist > 0, MAT_POLY_STATUS_ARG);
    GEN_RAISE(offset_one(poly, dist, 0, out_poly_p));
    return E_OK;
}

/* mat__poly_shrink
 *     A new polygon offset inwards by dist < 0 (NULL when nothing is left).
 * Returns 0, 20001 for a bad argument, or the offset engine's status. */
int mat__poly_shrink(const mat_poly_struc *poly, int dist, mat_poly_struc **out_poly_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(out_poly_p) && dist < 0, MAT_POLY_STATUS_ARG);
    GEN_RAISE(offset_one(poly, dist, 0, out_poly_p));
    return E_OK;
}

/* mat__poly_shrink_nofold
 *     The same through one engine run without the fold removal.
 * Returns 0, 20001 for a bad argument, or the offset engine's status. */
int mat__poly_shrink_nofold(const mat_poly_struc *poly, int dist, mat_poly_struc **out_poly_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(out_poly_p) && dist < 0, MAT_POLY_STATUS_ARG);
    GEN_RAISE(offset_one(poly, dist, 1, out_poly_p));
    return E_OK;
}

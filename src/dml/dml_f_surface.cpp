/* dml_f_surface.cpp
 *     Surface features made from a list of corner points. */
#include "dml.h"

#include <cstring>

/* dml__f_surface_from_cont
 *     Makes f a surface of one island polygon through the points in the given
 *     order (turned round when they run counter-clockwise, repeated points
 *     skipped); the record is cleared first and owns the new contour.
 * Returns 0, 44001 for a bad pointer, or a traced status (fewer than three
 * points among them). */
int dml__f_surface_from_cont(dml_f_struc *f, const mat_point_struc *p, int count)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (p), DML_F_STATUS_ARG);
    /* points closing back on the first are repeats of it: the polygon keeps the first as its start */
    while (count > 1 && PT_EQ_INT(p[count - 1], p[0]))
        count--;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__cont_points_to_poly(p, count, 0, &poly));
    mat_cont_struc *cont = nullptr;
    int status = mat__cont_alloc(C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM + MAT_CONT_CONT_HDR_NUM, &cont,
                                 __FILE__, __LINE__);
    if (status == E_OK)
        status = mat__cont_add_poly(poly, &cont);
    mat__poly_free(poly);
    if (status != E_OK) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_RAISE(status);
    }
    std::memset(f, 0, sizeof(*f));
    F_SET_TYPE(f, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(f) = cont;
    return E_OK;
}

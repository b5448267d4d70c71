/* mat_blaze.cpp
 *     Fast contourization: shapes rasterised into scan lines of runs, the
 *     outline of the covered cells built as a graph of points and segments,
 *     its staircase smoothed, the closed chains turned into island polygons
 *     and nested into the result contour. */
#include "mat.h"

/* The fast defaults: those of contourization but for the grid tolerances. */
static const cop_setup blaze_setup_default = {0, 2147483647, 2147483647, NULL, 1, {30, 30, 10000, 30},
                                              0, 0, 2540, 200, 0};

/* mat__blaze_setup_default
 *     The settings used when no setup is given. */
const cop_setup *mat__blaze_setup_default(void)
{
    return &blaze_setup_default;
}

/* mat__blaze_recontourize
 *     Replaces the contour or checked polygon at *cont_p by its fast
 *     contourization with simplify_tol accuracy; the old contour is freed on
 *     success, left in place on failure. */
int mat__blaze_recontourize(mat_cont_struc **cont_p, int accuracy)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p), MAT_BLAZE_STATUS_ARG);
    cop_setup setup = blaze_setup_default;
    setup.simplify_tol = accuracy;
    cont_op op = {};
    op.shape.type = MAT_SHAPE_CONT;
    op.shape.s.cont = *cont_p;
    op.op = CONT_OP_UNION;
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__blaze_contourize(&op, 1, &res, &setup));
    mat__cont_free(*cont_p);
    *cont_p = res;
    return E_OK;
}

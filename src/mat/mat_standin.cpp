/* mat_standin.cpp
 *     Stand-ins for geometry services whose own modules are not built yet: the
 *     least each caller needs, under the real name and signature. Each goes when
 *     its module lands. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <vector>

/* ---- mat_cop: islands-with-holes pre-pass ---- */

int mat__cop_inh_prepass(cont_op *ops, int count, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    (void)count;
    (void)setup;
    GEN_ASSERT(L_PTR(ops) && L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    /* Not built yet: the pre-pass never applies, the pipeline merges. */
    *res_cont_p = NULL;
    return E_OK;
}

/* ---- mat_cont: violation list of the contour analysis ---- */

/* Appends one violation with a point marker; the list grows by at least 32
 * entries, doubling up to a step of 1,000,000. */
int mat__cont_violation_add_point(mat_cont_viol_list *list, int type, const mat_point_struc *point)
{
    GEN_ASSERT(L_PTR(list) && L_PTR(point), 1001);
    if (list->num + 1 >= list->alloc) {
        int grow = std::max(std::max(32, list->alloc), std::min(2 * list->alloc, 1000000));
        void *_new_buf = GEN_REALLOC(list->items, sizeof(mat_cont_viol_struc) * (list->alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), 1001);
        list->items = (mat_cont_viol_struc *)_new_buf;
        list->alloc += grow;
    }
    mat_cont_viol_struc &v = list->items[list->num++];
    v.type = type;
    v.mark.type = MAT_SHAPE_POINT;
    v.mark.s.point = *point;
    return E_OK;
}

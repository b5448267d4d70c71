/* mat_cont_ops_p.h
 *     Helpers shared by the contour nesting and editing modules: the hole
 *     index's cell of a coordinate (boxes widened by one unit) and a polygon or
 *     contour seen as a shape. */
#ifndef JOX_MAT_CONT_OPS_P_H
#define JOX_MAT_CONT_OPS_P_H

#include "mat.h"

static inline int cont_cell_lo(int v)
{
    return (int)(((long long)v - 1) >> 16);
}
static inline int cont_cell_hi(int v)
{
    return (int)(((long long)v + 1) >> 16);
}
/* Enters an item under the cells of the box. */
static inline int cont_index_add(int id, const mat_limits_struc &l, int item)
{
    return gen__2d_add(id, cont_cell_lo(l.x_min), cont_cell_lo(l.y_min), cont_cell_hi(l.x_max), cont_cell_hi(l.y_max),
                       item);
}
static inline mat_shape_struc cont_as_shape(mat_cont_struc *cont)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = cont;
    return s;
}

#endif

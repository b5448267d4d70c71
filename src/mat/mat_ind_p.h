/* mat_ind_p.h
 *     The bucket index over the edge boxes of the working copies of a polygon
 *     (mat_dipoly) and of a contour (mat_dcont): cells of 65,536 units, each
 *     edge entered under its box widened by one unit, and box queries into a
 *     list emptied first. */
#ifndef JOX_MAT_IND_P_H
#define JOX_MAT_IND_P_H

#include "mat.h"

/* The cell of a coordinate, which may lie one unit outside the range. */
static inline int ind_cell(int64_t v)
{
    if (v > MAXINT)
        v = MAXINT;
    if (v < -(int64_t)MAXINT - 1)
        v = -(int64_t)MAXINT - 1;
    return (int)v >> 16;
}

/* Enters an item under the cells of its box widened by one unit. */
static inline int ind_add_box(int id, const mat_limits_struc &l, int item)
{
    return gen__2d_add(id, ind_cell((int64_t)l.x_min - 1), ind_cell((int64_t)l.y_min - 1),
                       ind_cell((int64_t)l.x_max + 1), ind_cell((int64_t)l.y_max + 1), item);
}

/* The items under cells that meet the cell box, unsorted, into the list. */
static inline int ind_query(int id, gen_ind_list_struc *list, int x1, int y1, int x2, int y2)
{
    GEN_RAISE(gen__sort_ind_list_reset(list));
    GEN_RAISE(gen__2d_query(id, x1, y1, x2, y2, 0, list));
    return E_OK;
}

static inline int ind_query_box(int id, gen_ind_list_struc *list, const mat_limits_struc &box)
{
    GEN_RAISE(ind_query(id, list, ind_cell(box.x_min), ind_cell(box.y_min), ind_cell(box.x_max),
                        ind_cell(box.y_max)));
    return E_OK;
}

/* Frees the index and its query list; the status of the index is returned. */
static inline int ind_release(int id, gen_ind_list_struc *list)
{
    int st = gen__2d_free(id);
    if (list->magic == IND_LIST_MAGIC)
        gen__sort_ind_list_free(list);
    return st;
}

#endif

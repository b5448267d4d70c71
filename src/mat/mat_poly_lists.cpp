/* mat_poly_lists.cpp
 *     Growable lists of polygon or contour pointers: appending, cutting back to an
 *     earlier length (freeing what is cut) and freeing with or without the polygons.
 *     The list stores the pointers it is given and copies nothing. */
#include "mat.h"

#define POLY_LIST_GROW 100

/* mat__poly_list_add
 *     Appends a contour or checked polygon to the list, growing it by 100 slots.
 * Returns 0, 20001 for a bad argument, 20002 when the list cannot grow. */
int mat__poly_list_add(poly_list *list, mat_cont_struc *poly)
{
    poly_list *poly_list = list;
    GEN_ASSERT(L_PTR(poly_list), MAT_POLY_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(C_LEGAL_CP( poly ), MAT_POLY_STATUS_ARG);
    // clang-format on
    if (poly_list->num > 0)
        GEN_ASSERT(poly_list->magic == POLY_LIST_MAGIC, MAT_POLY_STATUS_ARG);
    if (poly_list->num >= poly_list->num_alloc) {
        void *_new_buf =
            GEN_REALLOC(poly_list->polys, sizeof(mat_cont_struc *) * (poly_list->num_alloc + POLY_LIST_GROW));
        GEN_ASSERT(L_PTR(_new_buf), MAT_POLY_STATUS_ALLOC);
        poly_list->magic = POLY_LIST_MAGIC;
        poly_list->polys = (mat_cont_struc **)_new_buf;
        poly_list->num_alloc += POLY_LIST_GROW;
    }
    poly_list->polys[poly_list->num++] = poly;
    return E_OK;
}

static int check_list(const poly_list *poly_list)
{
    GEN_ASSERT(L_PTR(poly_list), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(poly_list->num == 0 || L_PTR(poly_list->polys), MAT_POLY_STATUS_ARG);
    if (poly_list->num > 0)
        GEN_ASSERT(poly_list->magic == POLY_LIST_MAGIC, MAT_POLY_STATUS_ARG);
    return E_OK;
}

/* mat__poly_list_truncate
 *     Frees the polygons from position start on and cuts the list back to start.
 * Returns 0, or 20001 for a bad list or a start outside 0..num. */
int mat__poly_list_truncate(int start, poly_list *list)
{
    poly_list *poly_list = list;
    GEN_RAISE(check_list(poly_list));
    GEN_ASSERT(start >= 0 && start <= poly_list->num, MAT_POLY_STATUS_ARG);
    for (int i = start; i < poly_list->num; i++)
        mat__poly_free(poly_list->polys[i]);
    poly_list->num = start;
    return E_OK;
}

/* mat__poly_list_free
 *     Frees the list's array, and with free_polys set its polygons first; the
 *     record is left empty and reusable.
 * Returns 0, or 20001 for a bad list. */
int mat__poly_list_free(poly_list *list, char free_polys)
{
    poly_list *poly_list = list;
    GEN_ASSERT(L_PTR(poly_list), MAT_POLY_STATUS_ARG);
    if (poly_list->num > 0)
        GEN_ASSERT(poly_list->magic == POLY_LIST_MAGIC, MAT_POLY_STATUS_ARG);
    if (free_polys)
        GEN_RAISE(mat__poly_list_truncate(0, poly_list));
    poly_list->num_alloc = 0;
    poly_list->num = 0;
    GEN_FREE(poly_list->polys);
    poly_list->polys = NULL;
    return E_OK;
}

/* mat_shape_list.cpp
 *     The shape list: shapes appended by value under stable serial numbers,
 *     deleted in place, replaced, iterated and appended list to list; contour
 *     shapes are shared through the link count of their memory block. */
#include "mat.h"

#include <algorithm>

/* The buffer grown by the larger of alloc_size (within 20..50,000) and twice
 * alloc_size (at most 1,000,000), or to exactly `need` entries when given. */
static int list_grow(mat_list_struc *list, int need)
{
    int n = need;
    if (n <= 0) {
        const int grow = std::max(std::clamp(list->alloc_size, 20, 50000), std::min(2 * list->alloc_size, 1000000));
        n = list->alloc_size + grow;
    }
    void *_new_buf = GEN_REALLOC(list->buffer, sizeof(mat_list_entry_struc) * (size_t)n);
    GEN_ASSERT(L_PTR(_new_buf), MAT_LIST_STATUS_ALLOC);
    list->buffer = (mat_list_entry_struc *)_new_buf;
    list->alloc_size = n;
    return E_OK;
}

/* mat__list_init
 *     Makes an uninitialised list empty; empties an initialised one. */
int mat__list_init(mat_list_struc *list)
{
    GEN_ASSERT(L_PTR(list), MAT_LIST_STATUS_ARG);
    if (list->magic == MAT_LIST_MAGIC) {
        GEN_RAISE(mat__list_reset(list));
        return E_OK;
    }
    list->magic = MAT_LIST_MAGIC;
    list->alloc_size = list->list_size = list->count = list->ncont = 0;
    list->buffer = NULL;
    return E_OK;
}

/* mat__list_reset
 *     Releases the contour of every live contour entry and empties the list;
 *     the buffer stays. */
int mat__list_reset(mat_list_struc *list)
{
    GEN_ASSERT(LEGAL_LIST(list), MAT_LIST_STATUS_ARG);
    if (list->ncont > 0)
        for (int i = 0; i < list->list_size; i++) {
            mat_list_entry_struc &e = list->buffer[i];
            if (!e.deleted && e.shape.type == MAT_SHAPE_CONT)
                mat__cont_free(e.shape.s.cont);
        }
    list->list_size = list->count = list->ncont = 0;
    return E_OK;
}

int mat__list_free(mat_list_struc *list)
{
    GEN_ASSERT(LEGAL_LIST(list), MAT_LIST_STATUS_ARG);
    GEN_RAISE(mat__list_reset(list));
    if (list->buffer)
        GEN_FREE(list->buffer);
    list->buffer = NULL;
    list->alloc_size = 0;
    return E_OK;
}

/* mat__list_add
 *     Appends a copy of shape under serial number list_size; a contour shape's
 *     contour gets one more link. */
int mat__list_add(mat_list_struc *list, const mat_shape_struc *shape)
{
    GEN_ASSERT(LEGAL_LIST(list) && L_PTR(shape), MAT_LIST_STATUS_ARG);
    if (list->list_size >= list->alloc_size)
        GEN_RAISE(list_grow(list, 0));
    mat_list_entry_struc &e = list->buffer[list->list_size];
    e.shape = *shape;
    e.deleted = 0;
    if (shape->type == MAT_SHAPE_CONT) {
        GEN_RAISE(mat__cont_link(shape->s.cont));
        list->ncont++;
    }
    list->count++;
    list->list_size++;
    return E_OK;
}

int mat__list_count(const mat_list_struc *list, int *count_p)
{
    GEN_ASSERT(LEGAL_LIST(list) && L_PTR(count_p), MAT_LIST_STATUS_ARG);
    *count_p = list->count;
    return E_OK;
}

/* mat__list_delete
 *     Marks a live entry deleted, releasing its contour. */
int mat__list_delete(mat_list_struc *list, int serial)
{
    GEN_ASSERT(LEGAL_LIST(list) && serial >= 0 && serial < list->list_size && !list->buffer[serial].deleted,
               MAT_LIST_STATUS_ARG);
    mat_list_entry_struc &e = list->buffer[serial];
    if (e.shape.type == MAT_SHAPE_CONT) {
        GEN_RAISE(mat__cont_free(e.shape.s.cont));
        list->ncont--;
    }
    e.deleted = 1;
    list->count--;
    return E_OK;
}

int mat__list_next(const mat_list_struc *list, int *serial_p, mat_shape_struc *shape_p)
{
    GEN_ASSERT(LEGAL_LIST(list) && L_PTR(serial_p) && L_PTR(shape_p) && *serial_p >= 0, MAT_LIST_STATUS_ARG);
    for (int i = *serial_p; i < list->list_size; i++)
        if (!list->buffer[i].deleted) {
            *shape_p = list->buffer[i].shape;
            *serial_p = i + 1;
            return E_OK;
        }
    *serial_p = -1;
    return E_OK;
}

/* mat__list_replace
 *     Puts a copy of shape over a live entry, moving the contour links. */
int mat__list_replace(mat_list_struc *list, int serial, const mat_shape_struc *shape)
{
    GEN_ASSERT(LEGAL_LIST(list) && L_PTR(shape) && serial >= 0 && serial < list->list_size && !list->buffer[serial].deleted,
               MAT_LIST_STATUS_ARG);
    mat_list_entry_struc &e = list->buffer[serial];
    /* The new link first, so a shape replaced by itself keeps its contour. */
    if (shape->type == MAT_SHAPE_CONT)
        GEN_RAISE(mat__cont_link(shape->s.cont));
    if (e.shape.type == MAT_SHAPE_CONT) {
        GEN_RAISE(mat__cont_free(e.shape.s.cont));
        list->ncont--;
    }
    e.shape = *shape;
    if (shape->type == MAT_SHAPE_CONT)
        list->ncont++;
    return E_OK;
}

/* mat__list_append
 *     Appends copies of the live entries of list2 to list1. */
int mat__list_append(mat_list_struc *list1, const mat_list_struc *list2)
{
    GEN_ASSERT(LEGAL_LIST(list1) && LEGAL_LIST(list2), MAT_LIST_STATUS_ARG);
    if (list1->list_size + list2->count > list1->alloc_size)
        GEN_RAISE(list_grow(list1, list1->list_size + list2->count));
    for (int i = 0; i < list2->list_size; i++) {
        const mat_list_entry_struc &src = list2->buffer[i];
        if (src.deleted)
            continue;
        if (src.shape.type == MAT_SHAPE_CONT)
            GEN_RAISE(mat__cont_link(src.shape.s.cont));
        list1->buffer[list1->list_size++] = src;
        list1->count++;
        if (src.shape.type == MAT_SHAPE_CONT)
            list1->ncont++;
    }
    return E_OK;
}

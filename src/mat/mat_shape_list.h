/* mat_shape_list.h
 *     Shape lists (area header of mat.h): a growable list of shapes whose
 *     entries keep their serial numbers for good; deleted entries stay in place.
 * The list owns its buffer and one link on the contour of every live contour
 * entry. Statuses: 271001 a failed check, 271002 a failed allocation. */
#ifndef JOX_MAT_SHAPE_LIST_H
#define JOX_MAT_SHAPE_LIST_H

#define MAT_LIST_STATUS_ARG 271001   /* mat_list: failed check */
#define MAT_LIST_STATUS_ALLOC 271002 /* mat_list: failed allocation */

#define MAT_LIST_MAGIC 0x11FADE11

struct mat_list_entry_struc {
    mat_shape_struc shape;
    char deleted;
};

struct mat_list_struc {
    int32_t magic;      /* MAT_LIST_MAGIC once initialised */
    int32_t alloc_size; /* entries allocated */
    int32_t list_size;  /* entries used, deleted ones included: the next serial */
    int32_t count;      /* live entries */
    int32_t ncont;      /* live contour entries */
    mat_list_entry_struc *buffer;
};

#define LEGAL_LIST(list) (L_PTR(list) && (list)->magic == MAT_LIST_MAGIC)

int mat__list_init(mat_list_struc *list);
int mat__list_reset(mat_list_struc *list);
int mat__list_free(mat_list_struc *list);
int mat__list_add(mat_list_struc *list, const mat_shape_struc *shape);
int mat__list_count(const mat_list_struc *list, int *count_p);
int mat__list_delete(mat_list_struc *list, int serial);
/* *serial_p: start at 0; the serial after the shape returned, -1 at the end. */
int mat__list_next(const mat_list_struc *list, int *serial_p, mat_shape_struc *shape_p);
int mat__list_replace(mat_list_struc *list, int serial, const mat_shape_struc *shape);
int mat__list_append(mat_list_struc *list1, const mat_list_struc *list2);

#endif

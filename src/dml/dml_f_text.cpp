/* dml_f_text.cpp
 *     Setting the string, sizes and width of a text record, and the layer's
 *     text index: for each feature the line of the features file it came
 *     from. The index is one block: its length, then one entry per feature
 *     (-1 for none). */
#include "dml.h"

#include <cmath>
#include <cstring>

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

/* dml__f_text_set
 *     Gives a text record a copy of str, a new parameter block with the
 *     sizes and the width factor width / 12. */
int dml__f_text_set(dml_f_struc *f_p, const char *str, int xsize, int ysize, double width)
{
    GEN_ASSERT(L_PTR (f_p) && L_PTR (str), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f_p) == DML_F_TYPE_TEXT, DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_arr_free(f_p, 1));
    GEN_RAISE(dml__f_text_par_str_alloc(f_p, str, __FILE__, __LINE__));
    dml_f_text_param_struc *par = F_TEXT_PARAM(f_p);
    par->xsize = xsize;
    par->ysize = ysize;
    par->width_factor = (float)(width * (1.0 / 12.0));
    return E_OK;
}

/* dml__f_text_modify
 *     Changes what is given: a non-empty string, sizes and width above 0,
 *     an angle (degrees) of 0 or more, a mirror of 0 or more. */
int dml__f_text_modify(dml_f_struc *f_p, const char *str, int xsize, int ysize, double width, double angle,
                       int mirror)
{
    GEN_ASSERT(L_PTR (f_p), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f_p) == DML_F_TYPE_TEXT, DML_F_STATUS_ARG);
    if (L_PTR(str) && str[0]) {
        char *copy = GEN_STRDUP(str);
        GEN_ASSERT(copy != NULL, DML_F_STATUS_ARG);
        dml__f_text_str_free(f_p);
        F_TEXT_STR(f_p) = copy;
    }
    if (!L_PTR(F_TEXT_PARAM(f_p)))
        GEN_RAISE(dml__f_text_par_alloc(f_p));
    dml_f_text_param_struc *par = F_TEXT_PARAM(f_p);
    if (xsize > 0)
        par->xsize = xsize;
    if (ysize > 0)
        par->ysize = ysize;
    if (width > 0)
        par->width_factor = (float)(width / 12.0);
    if (angle >= 0)
        f_p->angle = angle * M_PI / 180.0;
    if (mirror >= 0)
        F_SET_MIRROR(f_p, mirror & 1);
    return E_OK;
}

/* dml__f_text_ind_set
 *     Stores the text index of feature f_ind, growing the layer's table to
 *     at least its allocated feature count. */
int dml__f_text_ind_set(int lyrid, int f_ind, int text_ind)
{
    GEN_ASSERT(IS_LYR (lyrid) && text_ind >= 0, DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_F_STATUS_ARG);
    int32_t *tbl = (int32_t *)lyr->text_index;
    int len = tbl ? tbl[0] : 0;
    if (f_ind >= len) {
        int new_len = lyr->alloc_f > f_ind + 1 ? lyr->alloc_f : f_ind + 1;
        int32_t *p = (int32_t *)GEN_REALLOC(tbl, (new_len + 1) * (int)sizeof(int32_t));
        GEN_ASSERT(L_PTR (p), DML_F_STATUS_ARG);
        for (int k = len; k < new_len; k++)
            p[k + 1] = -1;
        p[0] = new_len;
        tbl = p;
        lyr->text_index = p;
    }
    tbl[f_ind + 1] = text_ind;
    return E_OK;
}

/* dml__f_text_ind_get
 *     The text index of a feature as an allocated one-element array, or
 *     NULL and 0 when it has none. The caller frees the array. */
int dml__f_text_ind_get(int lyrid, int f_ind, int **text_ind, int *num_text_ind)
{
    GEN_ASSERT(IS_LYR (lyrid) && f_ind >= 0 && L_PTR (text_ind) && L_PTR (num_text_ind), DML_F_STATUS_ARG);
    *text_ind = nullptr;
    *num_text_ind = 0;
    const int32_t *tbl = (const int32_t *)ENT_PTR(lyrid).lyr->text_index;
    if (!tbl || f_ind >= tbl[0] || tbl[f_ind + 1] == -1)
        return E_OK;
    *text_ind = (int *)GEN_MALLOC(sizeof(int));
    GEN_ASSERT(L_PTR (*text_ind), DML_F_STATUS_ARG);
    (*text_ind)[0] = tbl[f_ind + 1];
    *num_text_ind = 1;
    return E_OK;
}

/* dml__f_text_ind_range
 *     The live features whose text index lies in from..to, in index order.
 *     The list is started afresh (a previous buffer is not released). */
int dml__f_text_ind_range(int lyrid, int from_text_ind, int to_text_ind, ind_str *ind_str)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (ind_str) && IS_BETWEEN(0, from_text_ind, to_text_ind), DML_F_STATUS_ARG);
    dml__f_ind_str_init(ind_str);
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    const int32_t *tbl = (const int32_t *)lyr->text_index;
    if (!tbl)
        return E_OK;
    const dml_f_struc *arr = (const dml_f_struc *)lyr->f;
    int n = lyr->num_f < tbl[0] ? lyr->num_f : tbl[0];
    for (int k = 0; k < n; k++) {
        if (F_DELETE(&arr[k]))
            continue;
        int t = tbl[k + 1];
        if (t >= from_text_ind && t <= to_text_ind)
            GEN_RAISE(dml__f_ind_str_add(ind_str, k));
    }
    return E_OK;
}

/* dml__f_text_ind_exists
 *     1 when the layer has a text index table. */
int dml__f_text_ind_exists(int lyrid, int *exists_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (exists_p), DML_F_STATUS_ARG);
    *exists_p = ENT_PTR(lyrid).lyr->text_index != nullptr;
    return E_OK;
}

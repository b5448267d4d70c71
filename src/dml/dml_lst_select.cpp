/* dml_lst_select.cpp
 *     Selection in the job matrix: spreading a header's selection to its
 *     cells, headers and corner following their cells, and the lists of
 *     selected rows, columns, layers and steps. */
#include "dml.h"

#include <cstring>

/* A components row or a wire-bonding mask row cannot be selected through
 * its header. */
static bool dml_lst_head_refused(const dml_lst_stored_struc *elem)
{
    if (elem->type != DML_LST_LYR)
        return false;
    if (elem->u.lyr->type == DML_LYR_TYPE_COMP)
        return true;
    bool wb = false;
    dml__lst_is_wire_bond_row(elem->u.lyr, &wb);
    return wb;
}

/* dml__lst_select_do
 *     Gives one element the flag (calling the routine when it changes) and,
 *     with spread, every cell under a header or the corner. */
int dml__lst_select_do(int lstid, int row, int col, int select, int spread, dml_lst_select_rtn routine)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && L_COL (lstid, col), DML_LST_STATUS_ARG);
    dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[row][col];
    if (col == 0 && row != 0 && dml_lst_head_refused(elem))
        return E_OK;
    bool changed = (elem->select != 0) != (select != 0);
    if (!changed && row != 0 && col != 0)
        return E_OK;
    if (changed) {
        elem->select = select;
        if (routine) {
            dml_lst_elem e;
            GEN_RAISE(dml__lst_get_elem(lstid, row, col, &e));
            GEN_RAISE(routine(lstid, &e));
        }
    }
    if (!spread)
        return E_OK;
    int num_rows = DML_LST(lstid)->num_rows, num_cols = DML_LST(lstid)->num_cols;
    if (row != 0 && col == 0) {
        for (int j = 1; j < num_cols; j++)
            GEN_RAISE(dml__lst_select_do(lstid, row, j, select, 0, routine));
    } else if (row == 0 && col != 0) {
        for (int i = 1; i < num_rows; i++)
            GEN_RAISE(dml__lst_select_do(lstid, i, col, select, 0, routine));
    } else if (row == 0 && col == 0) {
        for (int i = 1; i < num_rows; i++)
            for (int j = 1; j < num_cols; j++)
                GEN_RAISE(dml__lst_select_do(lstid, i, j, select, 0, routine));
    }
    return E_OK;
}

/* dml__lst_select_heads
 *     Sets every header (and the corner) to 1 exactly when all its cells are
 *     selected. */
int dml__lst_select_heads(int lstid, dml_lst_select_rtn routine)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    int num_rows = DML_LST(lstid)->num_rows, num_cols = DML_LST(lstid)->num_cols;
    bool all = true;
    for (int i = 1; i < num_rows; i++) {
        bool row_all = true;
        for (int j = 1; j < num_cols && row_all; j++)
            row_all = DML_LST(lstid)->elem[i][j].select != 0;
        all = all && row_all;
        GEN_RAISE(dml__lst_select_do(lstid, i, 0, row_all ? 1 : 0, 0, routine));
    }
    for (int j = 1; j < num_cols; j++) {
        bool col_all = true;
        for (int i = 1; i < num_rows && col_all; i++)
            col_all = DML_LST(lstid)->elem[i][j].select != 0;
        all = all && col_all;
        GEN_RAISE(dml__lst_select_do(lstid, 0, j, col_all ? 1 : 0, 0, routine));
    }
    if (num_rows > 0 && num_cols > 0)
        GEN_RAISE(dml__lst_select_do(lstid, 0, 0, all ? 1 : 0, 0, routine));
    return E_OK;
}

/* dml__lst_set_select
 *     Selects or deselects an element with spreading, then updates the headers. */
int dml__lst_set_select(int lstid, int row, int col, int select, dml_lst_select_rtn routine)
{
    GEN_RAISE(dml__lst_select_do(lstid, row, col, select, 1, routine));
    GEN_RAISE(dml__lst_select_heads(lstid, routine));
    return E_OK;
}

/* dml__lst_get_select
 *     The selection flag of an element. */
int dml__lst_get_select(int lstid, int row, int col, int *select_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && L_COL (lstid, col) && L_PTR (select_p), DML_LST_STATUS_ARG);
    *select_p = DML_LST(lstid)->elem[row][col].select;
    return E_OK;
}

/* dml__lst_select_all
 *     Gives every element the flag, without spreading or header update. */
int dml__lst_select_all(int lstid, int select, dml_lst_select_rtn routine)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    for (int i = 0; i < DML_LST(lstid)->num_rows; i++)
        for (int j = 0; j < DML_LST(lstid)->num_cols; j++)
            GEN_RAISE(dml__lst_select_do(lstid, i, j, select, 0, routine));
    return E_OK;
}

/* The indices of the selected headers of rows (column 0) or columns (row 0). */
static int dml_lst_selected_heads(int lstid, int with_head, bool rows, int **list_p, int *num_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (list_p) && L_PTR (num_p), DML_LST_STATUS_ARG);
    *list_p = nullptr;
    *num_p = 0;
    dml_lst_struc *lst = DML_LST(lstid);
    int n = rows ? lst->num_rows : lst->num_cols;
    if (lst->num_rows < 1 || lst->num_cols < 1)
        return E_OK;
    int *list = nullptr, num = 0, alloc = 0;
    for (int k = with_head ? 0 : 1; k < n; k++) {
        const dml_lst_stored_struc *elem = rows ? &lst->elem[k][0] : &lst->elem[0][k];
        if (!elem->select)
            continue;
        if (num >= alloc) {
            int grow = alloc < 10 ? 10 : alloc;
            void *_new_buf = GEN_REALLOC(list, (alloc + grow) * sizeof(int));
            if (!L_PTR(_new_buf)) {
                if (list)
                    GEN_FREE(list);
                GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
            }
            list = (int *)_new_buf;
            alloc += grow;
        }
        list[num++] = k;
    }
    *list_p = list;
    *num_p = num;
    return E_OK;
}

/* dml__lst_rows, dml__lst_cols
 *     New arrays of the indices of the rows (columns) whose header is
 *     selected, from 1, or from 0 with with_head; none: no array. */
int dml__lst_rows(int lstid, int with_head, int **rows_p, int *num_rows_p)
{
    GEN_RAISE(dml_lst_selected_heads(lstid, with_head, true, rows_p, num_rows_p));
    return E_OK;
}

int dml__lst_cols(int lstid, int with_head, int **cols_p, int *num_cols_p)
{
    GEN_RAISE(dml_lst_selected_heads(lstid, with_head, false, cols_p, num_cols_p));
    return E_OK;
}

/* dml__lst_selected_ids
 *     The layer ids of the selected cells that hold a layer, row by row. */
int dml__lst_selected_ids(int lstid, dml_lst_ids_struc *ids)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (ids), DML_LST_STATUS_ARG);
    ids->items = nullptr;
    ids->count = 0;
    dml_lst_struc *lst = DML_LST(lstid);
    int alloc = 0;
    for (int i = 1; i < lst->num_rows; i++)
        for (int j = 1; j < lst->num_cols; j++) {
            const dml_lst_stored_struc *elem = &lst->elem[i][j];
            if (!elem->select || elem->type != DML_LST_ENT || *elem->u.val == NULL_DID)
                continue;
            if (ids->count >= alloc) {
                int grow = alloc < 10 ? 10 : alloc;
                void *_new_buf = GEN_REALLOC(ids->items, (alloc + grow) * sizeof(int32_t));
                if (!L_PTR(_new_buf)) {
                    if (ids->items)
                        GEN_FREE(ids->items);
                    ids->items = nullptr;
                    ids->count = 0;
                    GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
                }
                ids->items = (int32_t *)_new_buf;
                alloc += grow;
            }
            ids->items[ids->count++] = *elem->u.val;
        }
    return E_OK;
}

/* dml__lst_selected_stp_names
 *     Copies of the names of the selected step columns; the caller frees
 *     them with gen__str_list_free. */
int dml__lst_selected_stp_names(int lstid, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_names_p), DML_LST_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    int *cols = nullptr, num = 0;
    GEN_RAISE(dml__lst_cols(lstid, 0, &cols, &num));
    int n = 0;
    for (int k = 0; k < num; k++)
        if (DML_LST(lstid)->elem[0][cols[k]].type == DML_LST_STP)
            n++;
    if (n == 0) {
        if (cols)
            GEN_FREE(cols);
        return E_OK;
    }
    char **p = (char **)GEN_CALLOC(n, sizeof(char *));
    if (!L_PTR(p)) {
        GEN_FREE(cols);
        GEN_ASSERT(L_PTR (p), DML_LST_STATUS_ALLOC);
    }
    int m = 0;
    for (int k = 0; k < num; k++) {
        const dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[0][cols[k]];
        if (elem->type != DML_LST_STP)
            continue;
        char *name = GEN_STRDUP(elem->u.stp->name);
        if (name == NULL) {
            gen__str_list_free(p, m);
            GEN_FREE(cols);
            GEN_ASSERT(name != NULL, DML_LST_STATUS_ALLOC);
        }
        p[m++] = name;
    }
    GEN_FREE(cols);
    *names_p = p;
    *num_names_p = m;
    return E_OK;
}

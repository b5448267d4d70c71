/* dml_lst.cpp
 *     The job matrix: rows of layers, columns of steps and cells holding the
 *     layer entity of each pair; its lifecycle, reading and checking single
 *     elements, finding rows and columns, the sub-type colour table and the
 *     two kinds of change listeners. */
#include "dml.h"

#include <strings.h>

#include <climits>
#include <cstring>

const char *const dml_lst_lyr_type_names[11] = {"signal",   "power_ground", "mixed",      "solder_mask",
                                                "silk_screen", "solder_paste", "drill",   "rout",
                                                "document", "components",   "mask"};
const char *const dml_lst_lyr_type_short[11] = {"sig", "pg", "mix", "sm", "ss", "sp",
                                                "drl", "rt", "doc", "cmp", "msk"};
const char *const dml_lst_context_names[2] = {"board", "misc"};
const char *const dml_lst_polarity_names[2] = {"positive", "negative"};
const char *const dml_lst_side_names[4] = {"top", "bottom", "inner", "none"};

static int dml_lst_uid_counter = 0;

/* ---- Element data ---- */

/* Releases the data of one stored element. */
static void dml_lst_elem_data_free(dml_lst_stored_struc *e)
{
    if (e->u.any)
        GEN_FREE(e->u.any);
    e->u.any = nullptr;
}

/* A copy of the data of a stored element, by kind. */
static int dml_lst_elem_data_dup(const dml_lst_stored_struc *e, void **data_p)
{
    *data_p = nullptr;
    size_t size = 0;
    switch (e->type) {
    case DML_LST_LYR: size = sizeof(dml_lst_lyr_struc); break;
    case DML_LST_STP: size = sizeof(dml_lst_stp_struc); break;
    case DML_LST_ENT:
    case DML_LST_LYR_VAL:
    case DML_LST_STP_VAL: size = sizeof(int32_t); break;
    case DML_LST_LYR_EMP:
    case DML_LST_STP_EMP:
    case DML_LST_CORNER: return E_OK;
    default: return DML_LST_STATUS_ARG;
    }
    void *p = GEN_MALLOC(size);
    if (!L_PTR(p))
        return DML_LST_STATUS_ALLOC;
    std::memcpy(p, e->u.any, size);
    *data_p = p;
    return E_OK;
}

static void dml_lst_rows_free(dml_lst_stored_struc **elem, int num_rows, int num_cols)
{
    if (!elem)
        return;
    for (int i = 0; i < num_rows; i++) {
        if (!elem[i])
            continue;
        for (int j = 0; j < num_cols; j++)
            dml_lst_elem_data_free(&elem[i][j]);
        GEN_FREE(elem[i]);
    }
    GEN_FREE(elem);
}

/* ---- Lifecycle ---- */

/* dml__lst_new_uid
 *     The next element identity of the process (the first is 1; after the
 *     largest int the count starts again at 1). */
int dml__lst_new_uid(int *uid_p)
{
    GEN_ASSERT(L_PTR (uid_p), DML_LST_STATUS_ARG);
    dml_lst_uid_counter = dml_lst_uid_counter == INT_MAX ? 1 : dml_lst_uid_counter + 1;
    *uid_p = dml_lst_uid_counter;
    return E_OK;
}

/* dml__lst_uid_set
 *     For tests: element identities go on after uid; gives the last one
 *     handed out. */
int dml__lst_uid_set(int uid)
{
    const int old = dml_lst_uid_counter;
    dml_lst_uid_counter = uid;
    return old;
}

static int dml_lst_uid(void)
{
    int uid = 0;
    int status = dml__lst_new_uid(&uid);
    GEN_CHECK(status == E_OK);
    return uid;
}

/* dml__lst_free
 *     Frees every element's data, the rows and the colour table of a matrix
 *     and zeroes its six fields. */
int dml__lst_free(int lstid)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    dml_lst_rows_free(lst->elem, lst->num_rows, lst->num_cols);
    if (lst->colors)
        GEN_FREE(lst->colors);
    std::memset(lst, 0, sizeof(*lst));
    return E_OK;
}

/* dml__lst_init
 *     Builds the initial matrix: the corner, 30 empty rows and 5 empty columns,
 *     every cell NULL_DID. */
int dml__lst_init(int lstid)
{
    GEN_RAISE(dml__lst_free(lstid));
    dml_lst_struc *lst = DML_LST(lstid);
    dml_lst_stored_struc **elem = (dml_lst_stored_struc **)GEN_CALLOC(1, sizeof(dml_lst_stored_struc *));
    GEN_ASSERT(elem != NULL, DML_LST_STATUS_ALLOC);
    elem[0] = (dml_lst_stored_struc *)GEN_CALLOC(1, sizeof(dml_lst_stored_struc));
    if (elem[0] == NULL) {
        GEN_FREE(elem);
        DML_FAIL("elem[0] != NULL", DML_LST_STATUS_ALLOC);
    }
    elem[0][0].type = DML_LST_CORNER;
    elem[0][0].uid = dml_lst_uid();
    lst->elem = elem;
    lst->num_rows = 1;
    lst->num_cols = 1;
    for (int row = 1; row <= 30; row++)
        GEN_RAISE(dml__lst_insert_row_do(lstid, row));
    for (int col = 1; col <= 5; col++)
        GEN_RAISE(dml__lst_insert_col_do(lstid, col));
    return E_OK;
}

/* dml__lst_copy
 *     Replaces the destination's rows and columns by a deep copy of the
 *     source's (uids kept, no colour table); 57001 across jobs, 57017 when
 *     memory runs out. */
int dml__lst_copy(int s_lstid, int d_lstid)
{
    GEN_ASSERT(IS_LST (s_lstid) && IS_LST (d_lstid), DML_LST_STATUS_ARG);
    if (s_lstid == d_lstid)
        return E_OK;
    if (IS_JOB(ENT_PARENT(s_lstid))) {
        /* cells hold layer ids of one job */
        int jobid1 = ENT_PARENT(s_lstid), jobid2 = ENT_PARENT(d_lstid);
        GEN_ASSERT(jobid1 == jobid2, DML_LST_STATUS_ARG);
    }
    dml_lst_struc *src = DML_LST(s_lstid);
    int num_rows = src->num_rows, num_cols = src->num_cols;
    dml_lst_stored_struc **elem2 = nullptr;
    if (num_rows > 0) {
        elem2 = (dml_lst_stored_struc **)GEN_CALLOC(num_rows, sizeof(dml_lst_stored_struc *));
        GEN_ASSERT(elem2 != NULL, DML_LST_STATUS_ALLOC);
    }
    for (int i = 0; i < num_rows; i++) {
        elem2[i] = (dml_lst_stored_struc *)GEN_CALLOC(num_cols > 0 ? num_cols : 1, sizeof(dml_lst_stored_struc));
        if (elem2[i] == NULL) {
            dml_lst_rows_free(elem2, i, num_cols);
            DML_FAIL("elem2[i] != NULL", DML_LST_STATUS_ALLOC);
        }
        dml_lst_stored_struc *elem1 = DML_LST(s_lstid)->elem[i];
        for (int j = 0; j < num_cols; j++) {
            elem2[i][j].type = elem1[j].type;
            elem2[i][j].select = elem1[j].select;
            elem2[i][j].uid = elem1[j].uid;
            int status = dml_lst_elem_data_dup(&elem1[j], &elem2[i][j].u.any);
            if (status != E_OK) {
                dml_lst_rows_free(elem2, i + 1, num_cols);
                if (status == DML_LST_STATUS_ALLOC)
                    DML_FAIL("elem2 != NULL", DML_LST_STATUS_ALLOC);
                DML_FAIL("elem1[i][j].type & 0", DML_LST_STATUS_ARG);
            }
        }
    }
    GEN_RAISE(dml__lst_free(d_lstid));
    dml_lst_struc *dst = DML_LST(d_lstid);
    dst->num_rows = num_rows;
    dst->num_cols = num_cols;
    dst->elem = elem2;
    GEN_RAISE(dml__lst_inform(d_lstid));
    return E_OK;
}

/* dml__lst_val
 *     Checks the counts and every element of a matrix; the first failure is
 *     returned. */
int dml__lst_val(int lstid)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    int num_rows = lst->num_rows, num_cols = lst->num_cols;
    GEN_ASSERT(num_rows >= 0 && num_cols >= 0, DML_LST_STATUS_ARG);
    if (num_rows == 0 && num_cols == 0)
        return E_OK;
    dml_lst_stored_struc **elem = lst->elem;
    GEN_ASSERT(L_PTR (elem), DML_LST_STATUS_ARG);
    for (int i = 0; i < num_rows; i++)
        for (int j = 0; j < num_cols; j++) {
            dml_lst_elem e;
            GEN_RAISE(dml__lst_get_elem(lstid, i, j, &e));
            GEN_RAISE(dml__lst_check_elem(lstid, &e, 1));
        }
    return E_OK;
}

/* ---- Elements ---- */

/* dml__lst_size
 *     The numbers of rows and columns; either pointer may be omitted. */
int dml__lst_size(int lstid, int *num_rows_p, int *num_cols_p)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    if (L_PTR(num_rows_p))
        *num_rows_p = DML_LST(lstid)->num_rows;
    if (L_PTR(num_cols_p))
        *num_cols_p = DML_LST(lstid)->num_cols;
    return E_OK;
}

/* dml__lst_get_elem
 *     Copies the element at (row, col) into the caller's record. */
int dml__lst_get_elem(int lstid, int row, int col, dml_lst_elem *lst_elem_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && L_COL (lstid, col) && L_PTR (lst_elem_p),
               DML_LST_STATUS_ARG);
    const dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[row][col];
    std::memset(lst_elem_p, 0, sizeof(*lst_elem_p));
    lst_elem_p->type = elem->type;
    lst_elem_p->row = row;
    lst_elem_p->col = col;
    switch (elem->type) {
    case DML_LST_LYR: lst_elem_p->u.lyr = *elem->u.lyr; break;
    case DML_LST_STP: lst_elem_p->u.stp = *elem->u.stp; break;
    case DML_LST_ENT:
    case DML_LST_LYR_VAL:
    case DML_LST_STP_VAL: lst_elem_p->u.val = *elem->u.val; break;
    case DML_LST_LYR_EMP:
    case DML_LST_STP_EMP:
    case DML_LST_CORNER: break;
    default: GEN_ASSERT(elem->type & 0, DML_LST_STATUS_ARG);
    }
    lst_elem_p->select = elem->select;
    return E_OK;
}

/* dml__lst_check_elem
 *     Checks a record against the rules of its kind; mode 1 checks a layer
 *     row's drill span as well. */
int dml__lst_check_elem(int lstid, const dml_lst_elem *lst_elem, int mode)
{
    GEN_ASSERT(L_PTR (lst_elem), DML_LST_STATUS_ARG);
    switch (lst_elem->type) {
    case DML_LST_LYR:
        GEN_ASSERT(lst_elem->row >= 1 && lst_elem->col == 0, DML_LST_STATUS_ARG);
        GEN_ASSERT((lst_elem->u.lyr.context & DML_LYR_CONTEXT_OR_ALL) != 0, DML_LST_STATUS_ARG);
        GEN_ASSERT((lst_elem->u.lyr.type & DML_LYR_TYPE_OR_ALL) != 0, DML_LST_STATUS_ARG);
        GEN_RAISE(dml__data_check_new_name(lst_elem->u.lyr.name));
        if (mode == 1)
            GEN_RAISE(dml__lst_check_span(lstid, lst_elem));
        break;
    case DML_LST_STP:
        GEN_ASSERT(lst_elem->col >= 1 && lst_elem->row == 0, DML_LST_STATUS_ARG);
        GEN_RAISE(dml__data_check_new_name(lst_elem->u.stp.name));
        break;
    case DML_LST_ENT:
        GEN_ASSERT(lst_elem->row >= 1 && lst_elem->col >= 1, DML_LST_STATUS_ARG);
        break;
    case DML_LST_LYR_VAL:
    case DML_LST_LYR_EMP:
        GEN_ASSERT(lst_elem->row >= 1 && lst_elem->col == 0, DML_LST_STATUS_ARG);
        break;
    case DML_LST_STP_VAL:
    case DML_LST_STP_EMP:
        GEN_ASSERT(lst_elem->col >= 1 && lst_elem->row == 0, DML_LST_STATUS_ARG);
        break;
    case DML_LST_CORNER:
        GEN_ASSERT(lst_elem->row == 0 && lst_elem->col == 0, DML_LST_STATUS_ARG);
        break;
    default:
        GEN_ASSERT(lst_elem->type & 0, DML_LST_STATUS_ARG);
    }
    return E_OK;
}

/* dml__lst_set_elem
 *     Replaces the header the record describes (layer rows and step columns;
 *     value and empty headers are left as they are) and marks the matrix
 *     changed; cells and the corner are refused with 57001. */
int dml__lst_set_elem(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem), DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_check_elem(lstid, lst_elem, 1));
    GEN_ASSERT(L_ROW (lstid, lst_elem->row) && L_COL (lstid, lst_elem->col), DML_LST_STATUS_ARG);
    const dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[lst_elem->row][lst_elem->col];
    GEN_ASSERT(elem->type == lst_elem->type, DML_LST_STATUS_ARG);
    switch (lst_elem->type) {
    case DML_LST_LYR: GEN_RAISE(dml__lst_replace_row(lstid, lst_elem)); break;
    case DML_LST_STP: GEN_RAISE(dml__lst_replace_col(lstid, lst_elem)); break;
    case DML_LST_LYR_VAL:
    case DML_LST_STP_VAL:
    case DML_LST_LYR_EMP:
    case DML_LST_STP_EMP: break;
    default: GEN_ASSERT(lst_elem->type & 0, DML_LST_STATUS_ARG);
    }
    GEN_RAISE(dml__data_mark_changed(lstid));
    return E_OK;
}

/* dml__lst_get_id
 *     The entity behind an element: a cell's layer, a step header's step;
 *     NULL_DID for every other kind. */
int dml__lst_get_id(int lstid, int row, int col, int *id_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && L_COL (lstid, col) && L_PTR (id_p), DML_LST_STATUS_ARG);
    *id_p = NULL_DID;
    const dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[row][col];
    if (elem->type == DML_LST_ENT)
        *id_p = *elem->u.val;
    else if (elem->type == DML_LST_STP)
        GEN_RAISE(dml__lst_stp_id(lstid, elem->u.stp->name, id_p));
    return E_OK;
}

/* ---- Finding and iterating ---- */

/* dml__lst_find_lyr_do
 *     The first layer row whose name (mode 0) or previous name (mode 1) is
 *     the given one, letter case ignored. */
int dml__lst_find_lyr_do(int lstid, const char *name, int mode, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (found_p), DML_LST_STATUS_ARG);
    *found_p = false;
    dml_lst_struc *lst = DML_LST(lstid);
    for (int row = 0; row < lst->num_rows; row++) {
        const dml_lst_stored_struc *elem = &lst->elem[row][0];
        if (elem->type != DML_LST_LYR)
            continue;
        const char *n = mode == 1 ? elem->u.lyr->old_name : elem->u.lyr->name;
        if (gen__str_eq_nc_not_multibyte(n, name)) {
            *found_p = true;
            if (L_PTR(lst_elem_p))
                GEN_RAISE(dml__lst_get_elem(lstid, row, 0, lst_elem_p));
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__lst_find_lyr
 *     The layer row of that name (letter case ignored). */
int dml__lst_find_lyr(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_RAISE(dml__lst_find_lyr_do(lstid, name, 0, lst_elem_p, found_p));
    return E_OK;
}

/* dml__lst_find_lyr_job
 *     When the job's matrix has no row of the name but a row that had it
 *     before a rename, the name is overwritten with that row's current name. */
int dml__lst_find_lyr_job(int jobid, char *name)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (name), DML_LST_STATUS_ARG);
    int lstid = dml_table[jobid].ptr.job->lstid;
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr_do(lstid, name, 0, nullptr, &found));
    if (found)
        return E_OK;
    dml_lst_elem e;
    GEN_RAISE(dml__lst_find_lyr_do(lstid, name, 1, &e, &found));
    if (found)
        gen__str_cpy(name, e.u.lyr.name, LEN_NAME);
    return E_OK;
}

/* dml__lst_lyr_row
 *     The row index of the named layer row, -1 when absent. */
int dml__lst_lyr_row(int lstid, const char *name, int *row_p)
{
    GEN_ASSERT(L_PTR (row_p), DML_LST_STATUS_ARG);
    *row_p = -1;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &e, &found));
    if (found)
        *row_p = e.row;
    return E_OK;
}

/* dml__lst_last_row
 *     The index of the last row that is not an empty row (0 when none). */
int dml__lst_last_row(int lstid, int *row_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (row_p), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    int row = lst->num_rows - 1;
    while (row > 0 && lst->elem[row][0].type == DML_LST_LYR_EMP)
        row--;
    *row_p = row;
    return E_OK;
}

/* dml__lst_lyr_match
 *     The filter test of one layer row: name pattern, type, context and side
 *     masks, in that order. */
int dml__lst_lyr_match(int lstid, const dml_lst_elem *elem, const char *name, int type_mask, int context_mask,
                       int side_mask, bool *match_p)
{
    GEN_ASSERT(L_PTR (elem) && elem->type == DML_LST_LYR && L_PTR (match_p), DML_LST_STATUS_ARG);
    *match_p = false;
    if (L_PTR(name) && !gen__str_match_wild(elem->u.lyr.name, name))
        return E_OK;
    if (!(elem->u.lyr.type & type_mask))
        return E_OK;
    if (!(elem->u.lyr.context & context_mask))
        return E_OK;
    int side = DML_LYR_SIDE_NONE;
    GEN_RAISE(dml__lst_lyr_side(lstid, elem->u.lyr.name, &side));
    *match_p = (side & side_mask) != 0;
    return E_OK;
}

/* dml__lst_next_lyr
 *     The next layer row at or after row *pos_p that passes the filter; *pos_p
 *     ends one past the last row examined. */
int dml__lst_next_lyr(int lstid, const char *name, int type_mask, int context_mask, int side_mask, int *pos_p,
                      dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (pos_p) && L_PTR (lst_elem_p) && L_PTR (found_p), DML_LST_STATUS_ARG);
    *found_p = false;
    while (*pos_p < DML_LST(lstid)->num_rows) {
        int row = (*pos_p)++;
        if (row < 0 || DML_LST(lstid)->elem[row][0].type != DML_LST_LYR)
            continue;
        dml_lst_elem e;
        GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &e));
        bool match = false;
        GEN_RAISE(dml__lst_lyr_match(lstid, &e, name, type_mask, context_mask, side_mask, &match));
        if (match) {
            *lst_elem_p = e;
            *found_p = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__lst_count_lyrs
 *     The number of layer rows that pass the filter. */
int dml__lst_count_lyrs(int lstid, const char *name, int type_mask, int context_mask, int side_mask, int *num_p)
{
    GEN_ASSERT(L_PTR (num_p), DML_LST_STATUS_ARG);
    *num_p = 0;
    int pos = 0;
    bool found = true;
    dml_lst_elem e;
    while (found) {
        GEN_RAISE(dml__lst_next_lyr(lstid, name, type_mask, context_mask, side_mask, &pos, &e, &found));
        if (found)
            (*num_p)++;
    }
    return E_OK;
}

/* dml__lst_find_stp_do
 *     The step column of that name (letter case ignored). */
int dml__lst_find_stp_do(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (found_p), DML_LST_STATUS_ARG);
    *found_p = false;
    dml_lst_struc *lst = DML_LST(lstid);
    if (lst->num_rows < 1)
        return E_OK;
    for (int col = 0; col < lst->num_cols; col++) {
        const dml_lst_stored_struc *elem = &lst->elem[0][col];
        if (elem->type == DML_LST_STP && gen__str_eq_nc_not_multibyte(elem->u.stp->name, name)) {
            *found_p = true;
            if (L_PTR(lst_elem_p))
                GEN_RAISE(dml__lst_get_elem(lstid, 0, col, lst_elem_p));
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__lst_find_stp
 *     The step column of that name. */
int dml__lst_find_stp(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_RAISE(dml__lst_find_stp_do(lstid, name, lst_elem_p, found_p));
    return E_OK;
}

/* dml__lst_next_stp
 *     The next step column at or after column *pos_p; *pos_p ends one past it. */
int dml__lst_next_stp(int lstid, int *pos_p, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (pos_p) && L_PTR (lst_elem_p) && L_PTR (found_p), DML_LST_STATUS_ARG);
    *found_p = false;
    dml_lst_struc *lst = DML_LST(lstid);
    while (lst->num_rows > 0 && *pos_p < lst->num_cols) {
        int col = (*pos_p)++;
        if (col >= 0 && lst->elem[0][col].type == DML_LST_STP) {
            GEN_RAISE(dml__lst_get_elem(lstid, 0, col, lst_elem_p));
            *found_p = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__lst_num_stps
 *     The number of step columns. */
int dml__lst_num_stps(int lstid, int *num_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (num_p), DML_LST_STATUS_ARG);
    *num_p = 0;
    dml_lst_struc *lst = DML_LST(lstid);
    for (int col = 0; lst->num_rows > 0 && col < lst->num_cols; col++)
        if (lst->elem[0][col].type == DML_LST_STP)
            (*num_p)++;
    return E_OK;
}

/* dml__lst_stp_col
 *     The column index of the named step plus one; -1 when absent. */
int dml__lst_stp_col(int lstid, const char *name, int *col_p)
{
    GEN_ASSERT(L_PTR (col_p), DML_LST_STATUS_ARG);
    *col_p = -1;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_stp_do(lstid, name, &e, &found));
    if (found)
        *col_p = e.col + 1;
    return E_OK;
}

/* dml__lst_find_uid
 *     The position of the element with that uid. */
int dml__lst_find_uid(int lstid, int uid, int *row_p, int *col_p, bool *found_p)
{
    GEN_ASSERT(IS_LST (lstid) && uid > 0 && L_PTR (row_p) && L_PTR (col_p) && L_PTR (found_p), DML_LST_STATUS_ARG);
    *found_p = false;
    dml_lst_struc *lst = DML_LST(lstid);
    for (int i = 0; i < lst->num_rows; i++)
        for (int j = 0; j < lst->num_cols; j++)
            if (lst->elem[i][j].uid == uid) {
                *row_p = i;
                *col_p = j;
                *found_p = true;
                return E_OK;
            }
    return E_OK;
}

/* dml__lst_find_uid_elem
 *     The element with that uid. */
int dml__lst_find_uid_elem(int lstid, int uid, dml_lst_elem *lst_elem_p, bool *found_p)
{
    GEN_ASSERT(L_PTR (lst_elem_p), DML_LST_STATUS_ARG);
    int row = -1, col = -1;
    GEN_RAISE(dml__lst_find_uid(lstid, uid, &row, &col, found_p));
    if (*found_p)
        GEN_RAISE(dml__lst_get_elem(lstid, row, col, lst_elem_p));
    return E_OK;
}

/* dml__lst_get_uid
 *     The uid of the element at (row, col). */
int dml__lst_get_uid(int lstid, int row, int col, int *uid_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && L_COL (lstid, col) && L_PTR (uid_p), DML_LST_STATUS_ARG);
    dml_lst_stored_struc **elem = DML_LST(lstid)->elem;
    GEN_ASSERT(elem[row][col].uid > 0, DML_LST_STATUS_ARG);
    *uid_p = elem[row][col].uid;
    return E_OK;
}

static int dml_lst_heads_uids(int lstid, const int *idx, int count, bool rows, int **uids_p)
{
    GEN_ASSERT(IS_LST (lstid) && (L_PTR (idx) || count == 0) && count >= 0 && L_PTR (uids_p), DML_LST_STATUS_ARG);
    *uids_p = nullptr;
    if (count == 0)
        return E_OK;
    int *uids = (int *)GEN_MALLOC(count * sizeof(int));
    GEN_ASSERT(L_PTR (uids), DML_LST_STATUS_ALLOC);
    for (int i = 0; i < count; i++) {
        int status = rows ? dml__lst_get_uid(lstid, idx[i], 0, &uids[i]) : dml__lst_get_uid(lstid, 0, idx[i], &uids[i]);
        if (status != E_OK) {
            GEN_FREE(uids);
            GEN_TRACE();
            return status;
        }
    }
    *uids_p = uids;
    return E_OK;
}

/* dml__lst_rows_uids, dml__lst_cols_uids
 *     A new array of the uids of the headers of the given rows or columns. */
int dml__lst_rows_uids(int lstid, const int *rows, int count, int **uids_p)
{
    GEN_RAISE(dml_lst_heads_uids(lstid, rows, count, true, uids_p));
    return E_OK;
}

int dml__lst_cols_uids(int lstid, const int *cols, int count, int **uids_p)
{
    GEN_RAISE(dml_lst_heads_uids(lstid, cols, count, false, uids_p));
    return E_OK;
}

/* ---- Entities behind the matrix ---- */

/* dml__lst_job_of
 *     The job of a matrix and whether the matrix is that job's own (or an
 *     AOI set's). */
int dml__lst_job_of(int lstid, int *jobid_p, bool *used_p)
{
    GEN_ASSERT(L_PTR (jobid_p) && L_PTR (used_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    int parent = ENT_PARENT(lstid);
    if (IS_AOI(parent)) {
        *jobid_p = parent;
        *used_p = true;
        return E_OK;
    }
    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(lstid, &arg, 1));
    *jobid_p = jobid;
    *used_p = IS_JOB(jobid) && dml_table[jobid].ptr.job->lstid == lstid;
    return E_OK;
}

/* dml__lst_stp_id
 *     The step entity of that name under the matrix's job; NULL_DID when the
 *     matrix is not attached or there is no such step. */
int dml__lst_stp_id(int lstid, const char *name, int *id_p)
{
    GEN_ASSERT(L_PTR (id_p) && L_PTR (name), DML_LST_STATUS_ARG);
    *id_p = NULL_DID;
    int jobid = NULL_DID;
    bool used = false;
    GEN_RAISE(dml__lst_job_of(lstid, &jobid, &used));
    if (!used)
        return E_OK;
    int track = 0;
    GEN_RAISE(dml__data_get_track(&track));
    GEN_RAISE(dml__data_set_track(0));
    int32_t exists = 0;
    int id = NULL_DID;
    int status = dml__data_find(DML_ENT_TYPE_STP, name, jobid, 0, &exists, &id);
    dml__data_set_track(track);
    GEN_RAISE(status);
    if (exists)
        *id_p = id;
    return E_OK;
}

/* dml__lst_stp_ids
 *     The step entities of all step columns in column order; the caller frees
 *     ids->items. */
int dml__lst_stp_ids(int lstid, dml_lst_ids_struc *ids)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (ids), DML_LST_STATUS_ARG);
    ids->items = nullptr;
    ids->count = 0;
    int num_cols = DML_LST(lstid)->num_cols;
    if (DML_LST(lstid)->num_rows < 1 || num_cols < 1)
        return E_OK;
    int32_t *items = nullptr;
    int count = 0;
    for (int col = 1; col < num_cols; col++) {
        if (DML_LST(lstid)->elem[0][col].type != DML_LST_STP)
            continue;
        char name[LEN_NAME + 1];
        gen__str_cpy(name, DML_LST(lstid)->elem[0][col].u.stp->name, LEN_NAME);
        int id = NULL_DID;
        int status = dml__lst_stp_id(lstid, name, &id);
        if (status != E_OK) {
            if (items)
                GEN_FREE(items);
            GEN_TRACE();
            return status;
        }
        if (id == NULL_DID)
            continue;
        if (!items) {
            items = (int32_t *)GEN_MALLOC(num_cols * sizeof(int32_t));
            GEN_ASSERT(L_PTR (items), DML_LST_STATUS_ALLOC);
        }
        items[count++] = id;
    }
    ids->items = items;
    ids->count = count;
    return E_OK;
}

/* ---- Sub-type colour table ---- */

static dml_lst_struc *dml_lst_of(int lstid)
{
    return lstid != -1 && IS_LST(lstid) ? DML_LST(lstid) : nullptr;
}

/* dml__lst_lyr_color
 *     Registers the colour of a (sub type, layer type) pair, or with keep
 *     leaves a registered one; *act_color_p is the colour in force. */
int dml__lst_lyr_color(int lstid, const char *sub_type, int lyr_type, int color, int keep, int *act_color_p)
{
    const char *name = sub_type;
    int *act_color = act_color_p;
    GEN_ASSERT(L_PTR(name) && L_PTR(act_color), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = dml_lst_of(lstid);
    if (!lst) {
        *act_color = color;
        return E_OK;
    }
    for (int i = 0; i < lst->num_colors; i++) {
        dml_lst_color_struc *c = &lst->colors[i];
        if (c->lyr_type == lyr_type && std::strcmp(c->sub_type, name) == 0) {
            if (!keep)
                c->color = color;
            *act_color = c->color;
            return E_OK;
        }
    }
    if (lst->num_colors >= lst->alloc_colors) {
        int grow = 2 * lst->alloc_colors;
        if (grow > 1000000)
            grow = 1000000;
        if (grow < 3)
            grow = 3;
        void *_new_buf = GEN_REALLOC(lst->colors, (lst->alloc_colors + grow) * sizeof(dml_lst_color_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
        lst->colors = (dml_lst_color_struc *)_new_buf;
        lst->alloc_colors += grow;
    }
    dml_lst_color_struc *c = &lst->colors[lst->num_colors++];
    std::memset(c, 0, sizeof(*c));
    c->lyr_type = lyr_type;
    c->color = color;
    gen__str_cpy(c->sub_type, name, LEN_NAME);
    *act_color = color;
    return E_OK;
}

/* dml__lst_color_find
 *     The colour of a pair; 608585 and found 0 when it has no entry. */
int dml__lst_color_find(int lstid, int lyr_type, const char *sub_type, int *color_p, bool *found_p)
{
    GEN_ASSERT(L_PTR (sub_type) && L_PTR (color_p) && L_PTR (found_p), DML_LST_STATUS_ARG);
    *color_p = DML_LST_DEFAULT_COLOR;
    *found_p = false;
    dml_lst_struc *lst = dml_lst_of(lstid);
    for (int i = 0; lst && i < lst->num_colors; i++)
        if (lst->colors[i].lyr_type == lyr_type && std::strcmp(lst->colors[i].sub_type, sub_type) == 0) {
            *color_p = lst->colors[i].color;
            *found_p = true;
            break;
        }
    return E_OK;
}

/* dml__lst_color_count
 *     The number of entries of a layer type; of all entries when lyr_type < 0. */
int dml__lst_color_count(int lstid, int lyr_type, int *num_p)
{
    GEN_ASSERT(L_PTR (num_p), DML_LST_STATUS_ARG);
    *num_p = 0;
    dml_lst_struc *lst = dml_lst_of(lstid);
    for (int i = 0; lst && i < lst->num_colors; i++)
        if (lyr_type < 0 || lst->colors[i].lyr_type == lyr_type)
            (*num_p)++;
    return E_OK;
}

/* dml__lst_color_get
 *     The entry at a position of the colour table. */
int dml__lst_color_get(int lstid, int index, char *sub_type_p, int *lyr_type_p, int *color_p)
{
    GEN_ASSERT(L_PTR (sub_type_p) && L_PTR (lyr_type_p) && L_PTR (color_p), DML_LST_STATUS_ARG);
    dml_lst_struc *lst = dml_lst_of(lstid);
    if (!lst)
        return E_OK;
    GEN_ASSERT(IS_BOUNDED(index, lst->num_colors), DML_LST_STATUS_ARG);
    gen__str_cpy(sub_type_p, lst->colors[index].sub_type, LEN_NAME);
    *lyr_type_p = lst->colors[index].lyr_type;
    *color_p = lst->colors[index].color;
    return E_OK;
}

/* dml__lst_uid_count
 *     The number of uid-table entries of a layer type (of all entries for a
 *     negative type); 0 for a job without a matrix. */
int dml__lst_uid_count(int lstid, int lyr_type, int *count_p)
{
    GEN_ASSERT(L_PTR (count_p), DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_color_count(lstid, lyr_type, count_p));
    return E_OK;
}

/* dml__lst_uid_find
 *     The uid of the entry of a layer type and a sub-type name; 608585 and
 *     found false when there is none. */
int dml__lst_uid_find(int lstid, int lyr_type, const char *name, int *uid_p, bool *found_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (uid_p) && L_PTR (found_p), DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_color_find(lstid, lyr_type, name, uid_p, found_p));
    return E_OK;
}

/* dml__lst_sub_types
 *     New copies of the sub-type names registered for a layer type, in table
 *     order; the caller frees them with gen__str_list_free. */
int dml__lst_sub_types(int lstid, int lyr_type, char ***names_p, int *num_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_p), DML_LST_STATUS_ARG);
    *names_p = nullptr;
    *num_p = 0;
    int num = 0;
    GEN_RAISE(dml__lst_color_count(lstid, lyr_type, &num));
    if (num == 0)
        return E_OK;
    dml_lst_struc *lst = DML_LST(lstid);
    char **sub_type_list = (char **)GEN_CALLOC(num, sizeof(char *));
    GEN_ASSERT(sub_type_list != NULL, DML_LST_STATUS_ALLOC);
    int n = 0;
    for (int i = 0; i < lst->num_colors && n < num; i++) {
        if (lst->colors[i].lyr_type != lyr_type)
            continue;
        sub_type_list[n] = GEN_STRDUP(lst->colors[i].sub_type);
        if (!sub_type_list[n]) {
            gen__str_list_free(sub_type_list, n);
            DML_FAIL("sub_type_list != NULL", DML_LST_STATUS_ALLOC);
        }
        n++;
    }
    *names_p = sub_type_list;
    *num_p = n;
    return E_OK;
}

/* ---- Listeners ---- */

struct dml_lst_change_cb_struc {
    dml_lst_change_rtn routine;
    int key;
};

static dml_lst_change_cb_struc *dml_lst_change_cbs = nullptr;
static int dml_lst_num_change_cbs = 0;
static dml_lst_row_rtn *dml_lst_row_cbs = nullptr;
static int dml_lst_num_row_cbs = 0;

/* dml__lst_add_change_cb
 *     Registers a matrix-change listener with its key (once). */
int dml__lst_add_change_cb(dml_lst_change_rtn routine, int key)
{
    dml_lst_change_rtn cb = routine;
    GEN_ASSERT(L_PTR (cb), DML_LST_STATUS_ARG);
    for (int i = 0; i < dml_lst_num_change_cbs; i++)
        if (dml_lst_change_cbs[i].routine == cb && dml_lst_change_cbs[i].key == key)
            return E_OK;
    void *_new_buf = GEN_REALLOC(dml_lst_change_cbs, (dml_lst_num_change_cbs + 1) * sizeof(dml_lst_change_cb_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
    dml_lst_change_cbs = (dml_lst_change_cb_struc *)_new_buf;
    dml_lst_change_cbs[dml_lst_num_change_cbs++] = {cb, key};
    return E_OK;
}

/* dml__lst_add_row_cb
 *     Registers a row listener (once). */
int dml__lst_add_row_cb(dml_lst_row_rtn routine)
{
    dml_lst_row_rtn cb = routine;
    GEN_ASSERT(L_PTR (cb), DML_LST_STATUS_ARG);
    for (int i = 0; i < dml_lst_num_row_cbs; i++)
        if (dml_lst_row_cbs[i] == cb)
            return E_OK;
    void *_new_buf = GEN_REALLOC(dml_lst_row_cbs, (dml_lst_num_row_cbs + 1) * sizeof(dml_lst_row_rtn));
    GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
    dml_lst_row_cbs = (dml_lst_row_rtn *)_new_buf;
    dml_lst_row_cbs[dml_lst_num_row_cbs++] = cb;
    return E_OK;
}

/* dml__lst_inform
 *     Calls the matrix-change listeners with the step ids of the matrix, when
 *     it has at least one; the first failure stops the calls. */
int dml__lst_inform(int lstid)
{
    dml_lst_ids_struc ids = {nullptr, 0};
    GEN_RAISE(dml__lst_stp_ids(lstid, &ids));
    int status = E_OK;
    for (int i = 0; ids.count > 0 && i < dml_lst_num_change_cbs && status == E_OK; i++)
        status = dml_lst_change_cbs[i].routine(dml_lst_change_cbs[i].key, 0, &ids);
    if (ids.items)
        GEN_FREE(ids.items);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__lst_row_changed
 *     Calls the row listeners for a row change of a read job that is not a
 *     library; either record may be absent. */
int dml__lst_row_changed(int lstid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    int32_t jobid = NULL_DID, is_read = 0, is_lib = 0;
    dml_data_arg args[3] = {DML_ARG("jobid", &jobid), DML_ARG("is_read", &is_read), DML_ARG("is_lib", &is_lib)};
    GEN_RAISE(dml__data_get(lstid, args, 3));
    if (!is_read || is_lib || dml_lst_num_row_cbs == 0)
        return E_OK;
    for (int i = 0; i < dml_lst_num_row_cbs; i++)
        GEN_RAISE(dml_lst_row_cbs[i](jobid, old_elem, new_elem, flags));
    return E_OK;
}

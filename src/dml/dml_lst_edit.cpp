/* dml_lst_edit.cpp
 *     Matrix editing: empty rows and columns, writing a layer row or a step
 *     column into an empty one, adding, deleting, moving and duplicating
 *     rows and columns, and replacing headers. An attached matrix (its job's
 *     own, or an AOI set's) keeps the job's entities in step: written rows
 *     and columns get their layers and step, removed ones lose them, renamed
 *     headers rename them and duplicated ones copy them under "<name>+<n>".
 *     A failed allocation leaves the matrix as it was. */
#include "dml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

/* ---- Element helpers ---- */

static int dml_lst_next_uid(void)
{
    int uid = 0;
    int status = dml__lst_new_uid(&uid);
    GEN_CHECK(status == E_OK);
    return uid;
}

static void dml_lst_data_free(dml_lst_stored_struc *e)
{
    if (e->u.any)
        GEN_FREE(e->u.any);
    e->u.any = nullptr;
}

/* The closing steps of a public edit, in the order given: 's' the header
 * selection update, 'm' the change mark, 'l' the matrix-change listeners. */
static int dml_lst_close(int lstid, const char *steps)
{
    for (const char *s = steps; *s; s++) {
        if (*s == 's')
            GEN_RAISE(dml__lst_select_heads(lstid, nullptr));
        else if (*s == 'm')
            GEN_RAISE(dml__data_mark_changed(lstid));
        else
            GEN_RAISE(dml__lst_inform(lstid));
    }
    return E_OK;
}

/* Whether the layer row header at row holds a layer. */
static const dml_lst_lyr_struc *dml_lst_head_lyr(int lstid, int row)
{
    const dml_lst_stored_struc *e = &DML_LST(lstid)->elem[row][0];
    return e->type == DML_LST_LYR ? e->u.lyr : nullptr;
}

/* ---- Empty rows and columns ---- */

/* dml__lst_fill_row
 *     Builds the empty row at row, whose slot is free: an empty-row header
 *     and NULL_DID cells, each with a new uid. */
int dml__lst_fill_row(int lstid, int row)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && DML_LST(lstid)->elem[row] == nullptr, DML_LST_STATUS_ARG);
    int num_cols = DML_LST(lstid)->num_cols;
    dml_lst_stored_struc *elem = (dml_lst_stored_struc *)GEN_CALLOC(num_cols > 0 ? num_cols : 1,
                                                                     sizeof(dml_lst_stored_struc));
    GEN_ASSERT(elem != NULL, DML_LST_STATUS_ALLOC);
    elem[0].type = DML_LST_LYR_EMP;
    elem[0].uid = dml_lst_next_uid();
    for (int j = 1; j < num_cols; j++) {
        int32_t *ent = (int32_t *)GEN_MALLOC(sizeof(int32_t));
        if (!L_PTR(ent)) {
            for (int k = 1; k < j; k++)
                dml_lst_data_free(&elem[k]);
            GEN_FREE(elem);
            DML_FAIL("L_PTR (ent)", DML_LST_STATUS_ALLOC);
        }
        *ent = NULL_DID;
        elem[j].type = DML_LST_ENT;
        elem[j].uid = dml_lst_next_uid();
        elem[j].u.val = ent;
    }
    DML_LST(lstid)->elem[row] = elem;
    return E_OK;
}

/* dml__lst_insert_row_do
 *     Inserts an empty row before row (1 <= row <= num_rows). */
int dml__lst_insert_row_do(int lstid, int row)
{
    GEN_ASSERT(IS_LST (lstid) && row >= 1 && row <= DML_LST(lstid)->num_rows, DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    void *_new_buf = GEN_REALLOC(lst->elem, (size_t)(lst->num_rows + 1) * sizeof(*lst->elem));
    GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
    lst->elem = (dml_lst_stored_struc **)_new_buf;
    std::memmove(&lst->elem[row + 1], &lst->elem[row], (size_t)(lst->num_rows - row) * sizeof(*lst->elem));
    lst->elem[row] = nullptr;
    lst->num_rows++;
    int status = dml__lst_fill_row(lstid, row);
    if (status != E_OK) {
        std::memmove(&lst->elem[row], &lst->elem[row + 1], (size_t)(lst->num_rows - row - 1) * sizeof(*lst->elem));
        lst->num_rows--;
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* dml__lst_insert_col_do
 *     Inserts an empty column before col (1 <= col <= num_cols): every row
 *     grows first and the cells' data are made before anything moves. */
int dml__lst_insert_col_do(int lstid, int col)
{
    GEN_ASSERT(IS_LST (lstid) && col >= 1 && col <= DML_LST(lstid)->num_cols, DML_LST_STATUS_ARG);
    dml_lst_struc *lst = DML_LST(lstid);
    for (int i = 0; i < lst->num_rows; i++) {
        void *_new_buf = GEN_REALLOC(lst->elem[i], (size_t)(lst->num_cols + 1) * sizeof(dml_lst_stored_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_LST_STATUS_ARG);
        lst->elem[i] = (dml_lst_stored_struc *)_new_buf;
    }
    std::vector<int32_t *> ents((size_t)lst->num_rows, nullptr);
    for (int i = 1; i < lst->num_rows; i++) {
        int32_t *ent = (int32_t *)GEN_MALLOC(sizeof(int32_t));
        if (ent == NULL) {
            for (int k = 1; k < i; k++)
                GEN_FREE(ents[(size_t)k]);
            DML_FAIL("ent != NULL", DML_LST_STATUS_ALLOC);
        }
        *ent = NULL_DID;
        ents[(size_t)i] = ent;
    }
    for (int i = 0; i < lst->num_rows; i++) {
        dml_lst_stored_struc *row = lst->elem[i];
        std::memmove(&row[col + 1], &row[col], (size_t)(lst->num_cols - col) * sizeof(dml_lst_stored_struc));
        std::memset(&row[col], 0, sizeof(row[col]));
        row[col].type = i == 0 ? DML_LST_STP_EMP : DML_LST_ENT;
        row[col].uid = dml_lst_next_uid();
        row[col].u.val = ents[(size_t)i];
    }
    lst->num_cols++;
    return E_OK;
}

/* dml__lst_extend_do
 *     Appends empty rows, then empty columns, until (row, col) exists. */
int dml__lst_extend_do(int lstid, int row, int col)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    while (DML_LST(lstid)->num_rows <= row)
        GEN_RAISE(dml__lst_insert_row_do(lstid, DML_LST(lstid)->num_rows));
    while (DML_LST(lstid)->num_cols <= col)
        GEN_RAISE(dml__lst_insert_col_do(lstid, DML_LST(lstid)->num_cols));
    return E_OK;
}

/* Appends an empty row (rows) or column; *pos_p is its index. */
static int dml_lst_append(int lstid, bool rows, int *pos_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (pos_p), DML_LST_STATUS_ARG);
    const dml_lst_struc *lst = DML_LST(lstid);
    GEN_RAISE(rows ? dml__lst_insert_row_do(lstid, lst->num_rows) : dml__lst_insert_col_do(lstid, lst->num_cols));
    *pos_p = (rows ? lst->num_rows : lst->num_cols) - 1;
    GEN_RAISE(dml_lst_close(lstid, rows ? "sml" : "msl"));
    return E_OK;
}

/* The first of the trailing empty rows (rows) or columns; one is appended
 * when the last is not empty. */
static int dml_lst_spare(int lstid, bool rows, int *pos_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (pos_p), DML_LST_STATUS_ARG);
    const dml_lst_struc *lst = DML_LST(lstid);
    int last = (rows ? lst->num_rows : lst->num_cols) - 1, pos = last;
    auto empty = [&](int i) {
        return rows ? lst->elem[i][0].type == DML_LST_LYR_EMP
                    : lst->num_rows > 0 && lst->elem[0][i].type == DML_LST_STP_EMP;
    };
    while (pos >= 1 && empty(pos))
        pos--;
    if (pos == last)
        GEN_RAISE(dml_lst_append(lstid, rows, pos_p));
    else
        *pos_p = pos + 1;
    return E_OK;
}

/* dml__lst_insert_row, dml__lst_add_row
 *     An empty row before row, or after the last row (*row_p its index). */
int dml__lst_insert_row(int lstid, int row)
{
    GEN_RAISE(dml__lst_insert_row_do(lstid, row));
    GEN_RAISE(dml_lst_close(lstid, "sml"));
    return E_OK;
}

int dml__lst_add_row(int lstid, int *row_p)
{
    GEN_RAISE(dml_lst_append(lstid, true, row_p));
    return E_OK;
}

/* dml__lst_spare_row_do, dml__lst_spare_row
 *     The first row of the trailing run of empty rows; a row is appended
 *     when the last row is not empty. */
int dml__lst_spare_row_do(int lstid, int *row_p)
{
    GEN_RAISE(dml_lst_spare(lstid, true, row_p));
    return E_OK;
}

int dml__lst_spare_row(int lstid, int *row_p)
{
    GEN_RAISE(dml__lst_spare_row_do(lstid, row_p));
    GEN_RAISE(dml_lst_close(lstid, "lsm"));
    return E_OK;
}

/* dml__lst_insert_col, dml__lst_add_col, dml__lst_spare_col
 *     The same for step columns. */
int dml__lst_insert_col(int lstid, int col)
{
    GEN_RAISE(dml__lst_insert_col_do(lstid, col));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

int dml__lst_add_col(int lstid, int *col_p)
{
    GEN_RAISE(dml_lst_append(lstid, false, col_p));
    return E_OK;
}

int dml__lst_spare_col(int lstid, int *col_p)
{
    GEN_RAISE(dml_lst_spare(lstid, false, col_p));
    GEN_RAISE(dml_lst_close(lstid, "lsm"));
    return E_OK;
}

/* dml__lst_extend
 *     Appends empty rows and columns until (row, col) exists. */
int dml__lst_extend(int lstid, int row, int col)
{
    GEN_RAISE(dml__lst_extend_do(lstid, row, col));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

/* ---- Cells ---- */

/* dml__lst_cell_sync
 *     Copies the row's context, type and polarity into a layer of the row. */
int dml__lst_cell_sync(int lstid, int row, int lyrid)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && IS_LYR (lyrid) && DML_LST(lstid)->elem[row][0].type == DML_LST_LYR,
               DML_LST_STATUS_ARG);
    const dml_lst_lyr_struc *r = DML_LST(lstid)->elem[row][0].u.lyr;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    lyr->context = r->context;
    lyr->type = r->type;
    lyr->polarity = r->polarity;
    return E_OK;
}

/* dml__lst_cell_create
 *     Fills the cell of a layer row and a step column with the layer of the
 *     row's name under the column's step, made when absent; nothing when
 *     the step is not known (also for a matrix that is not attached). */
int dml__lst_cell_create(int lstid, int row, int col)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && L_COL (lstid, col), DML_LST_STATUS_ARG);
    const dml_lst_struc *lst = DML_LST(lstid);
    if (row == 0 || col == 0 || lst->elem[row][0].type != DML_LST_LYR || lst->elem[0][col].type != DML_LST_STP)
        return E_OK;
    char stp_name[LEN_NAME + 1], lyr_name[LEN_NAME + 1];
    gen__str_cpy(stp_name, lst->elem[0][col].u.stp->name, LEN_NAME);
    gen__str_cpy(lyr_name, lst->elem[row][0].u.lyr->name, LEN_NAME);
    int stpid = NULL_DID;
    GEN_RAISE(dml__lst_stp_id(lstid, stp_name, &stpid));
    if (stpid == NULL_DID)
        return E_OK;
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &exists, &lyrid));
    if (!exists) {
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, lyr_name, stpid, 0, &lyrid));
        GEN_RAISE(dml__data_mark_changed_tree(lyrid));
    }
    *DML_LST(lstid)->elem[row][col].u.val = lyrid;
    GEN_RAISE(dml__lst_cell_sync(lstid, row, lyrid));
    return E_OK;
}

/* ---- Writing headers ---- */

/* dml__lst_put_row
 *     Writes a layer row record into an empty row and fills its cells; when
 *     a cell cannot be filled the whole row goes again with its layers. */
int dml__lst_put_row(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && lst_elem->type == DML_LST_LYR && L_ROW (lstid, lst_elem->row),
               DML_LST_STATUS_ARG);
    int row = lst_elem->row;
    GEN_ASSERT(DML_LST(lstid)->elem[row][0].type == DML_LST_LYR_EMP, DML_LST_STATUS_ARG);
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, lst_elem->u.lyr.name, nullptr, &found));
    if (found) {
        gen__log_report("ERROR", "layer already exists - %s", lst_elem->u.lyr.name);
        return DML_LST_STATUS_LYR_EXISTS;
    }
    dml_lst_lyr_struc *lyr = (dml_lst_lyr_struc *)GEN_MALLOC(sizeof(dml_lst_lyr_struc));
    GEN_ASSERT(lyr != NULL, DML_LST_STATUS_ALLOC);
    *lyr = lst_elem->u.lyr;
    dml_lst_stored_struc *head = &DML_LST(lstid)->elem[row][0];
    head->u.lyr = lyr;
    head->type = DML_LST_LYR;
    for (int col = 1; col < DML_LST(lstid)->num_cols; col++) {
        int status = dml__lst_cell_create(lstid, row, col);
        if (status != E_OK) {
            GEN_CHECK(0);
            int _s = dml__lst_remove_row(lstid, row);
            GEN_CHECK(_s == E_OK);
            GEN_TRACE();
            return status;
        }
    }
    return E_OK;
}

/* dml__lst_put_col
 *     Writes a step column record into an empty column; an attached matrix
 *     gets the step (made when absent) and its layers, and the component
 *     layers are marked again. When a cell cannot be filled the column goes
 *     again with its step. */
int dml__lst_put_col(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && lst_elem->type == DML_LST_STP && L_COL (lstid, lst_elem->col),
               DML_LST_STATUS_ARG);
    int col = lst_elem->col;
    GEN_ASSERT(DML_LST(lstid)->elem[0][col].type == DML_LST_STP_EMP, DML_LST_STATUS_ARG);
    bool found = false;
    GEN_RAISE(dml__lst_find_stp_do(lstid, lst_elem->u.stp.name, nullptr, &found));
    if (found) {
        gen__log_report("ERROR", "step already exists - %s", lst_elem->u.stp.name);
        return DML_LST_STATUS_STP_EXISTS;
    }
    dml_lst_stp_struc *stp = (dml_lst_stp_struc *)GEN_MALLOC(sizeof(dml_lst_stp_struc));
    GEN_ASSERT(stp != NULL, DML_LST_STATUS_ALLOC);
    *stp = lst_elem->u.stp;
    dml_lst_stored_struc *head = &DML_LST(lstid)->elem[0][col];
    head->u.stp = stp;
    head->type = DML_LST_STP;
    int jobid = NULL_DID;
    bool used = false;
    GEN_RAISE(dml__lst_job_of(lstid, &jobid, &used));
    if (!used)
        return E_OK;
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, lst_elem->u.stp.name, jobid, 0, &exists, &stpid));
    if (!exists) {
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, lst_elem->u.stp.name, jobid, 0, &stpid));
        GEN_RAISE(dml__data_mark_changed_tree(stpid));
    }
    for (int row = 1; row < DML_LST(lstid)->num_rows; row++) {
        int status = dml__lst_cell_create(lstid, row, col);
        if (status != E_OK) {
            GEN_CHECK(0);
            int _s = dml__lst_remove_col(lstid, col);
            GEN_CHECK(_s == E_OK);
            GEN_TRACE();
            return status;
        }
    }
    GEN_RAISE(dml__lst_set_comp_lyrs(jobid, lstid));
    return E_OK;
}

/* dml__lst_insert_do
 *     Writes a layer row or step column record into the empty row or column
 *     at its position, extending the matrix to reach it; mode 1 checks the
 *     drill span and puts the spans in order. A written layer row is told to
 *     the row listeners (flag 16). */
int dml__lst_insert_do(int lstid, const dml_lst_elem *lst_elem, int mode)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem), DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_check_elem(lstid, lst_elem, mode));
    GEN_RAISE(dml__lst_extend_do(lstid, lst_elem->row, lst_elem->col));
    const dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[lst_elem->row][lst_elem->col];
    GEN_ASSERT(elem->type == DML_LST_LYR_EMP || elem->type == DML_LST_STP_EMP, DML_LST_STATUS_ARG);
    switch (lst_elem->type) {
    case DML_LST_LYR:
        GEN_RAISE(dml__lst_put_row(lstid, lst_elem));
        if (mode == 1)
            GEN_RAISE(dml__lst_update_spans_do(lstid));
        GEN_RAISE(dml__lst_row_changed(lstid, nullptr, lst_elem, DML_LST_ROW_INSERTED));
        break;
    case DML_LST_STP: GEN_RAISE(dml__lst_put_col(lstid, lst_elem)); break;
    case DML_LST_LYR_VAL:
    case DML_LST_STP_VAL:
    case DML_LST_LYR_EMP:
    case DML_LST_STP_EMP: break;
    default: GEN_ASSERT(lst_elem->type & 0, DML_LST_STATUS_ARG);
    }
    return E_OK;
}

/* dml__lst_insert_mode, dml__lst_insert, dml__lst_insert_no_check
 *     A header written with the given mode, with the drill-span checks
 *     (mode 1), or without them (mode 0, the job reader's). */
int dml__lst_insert_mode(int lstid, const dml_lst_elem *lst_elem, int mode)
{
    GEN_RAISE(dml__lst_insert_do(lstid, lst_elem, mode));
    GEN_RAISE(dml_lst_close(lstid, "lm"));
    return E_OK;
}

int dml__lst_insert(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_RAISE(dml__lst_insert_mode(lstid, lst_elem, 1));
    return E_OK;
}

int dml__lst_insert_no_check(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_RAISE(dml__lst_insert_mode(lstid, lst_elem, 0));
    return E_OK;
}

/* dml__lst_insert_no_mark
 *     The job reader's insertion: the header is written and the listeners
 *     told, and the matrix is not marked changed. The drill spans are not
 *     checked here, because a span may name a row read later; the reader
 *     puts them in order once every row is in. */
int dml__lst_insert_no_mark(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_RAISE(dml__lst_insert_do(lstid, lst_elem, 0));
    GEN_RAISE(dml_lst_close(lstid, "l"));
    return E_OK;
}

/* dml__lst_add_lyr
 *     A default layer row (signal, misc, positive) named name in the spare
 *     row; 57002 when a row has the name. */
int dml__lst_add_lyr(int lstid, const char *name)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name), DML_LST_STATUS_ARG);
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, nullptr, &found));
    if (found) {
        gen__log_report("ERROR", "layer already exists - %s", name);
        return DML_LST_STATUS_LYR_EXISTS;
    }
    dml_lst_elem lst_elem;
    std::memset(&lst_elem, 0, sizeof(lst_elem));
    GEN_ASSERT(STRLEN(name) <= (sizeof(lst_elem.u.lyr.name)-1), DML_LST_STATUS_ARG);
    int row = -1;
    GEN_RAISE(dml__lst_spare_row(lstid, &row));
    lst_elem.type = DML_LST_LYR;
    lst_elem.row = row;
    lst_elem.col = 0;
    lst_elem.u.lyr.type = DML_LYR_TYPE_SIGNAL;
    lst_elem.u.lyr.context = DML_LYR_CONTEXT_MISC;
    lst_elem.u.lyr.polarity = DML_LYR_POL_POSITIVE;
    gen__str_cpy(lst_elem.u.lyr.name, name, LEN_NAME);
    GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    return E_OK;
}

/* dml__lst_add_stp
 *     A step column named name in the spare column; 57010 when a column has
 *     the name. */
int dml__lst_add_stp(int lstid, const char *name)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name), DML_LST_STATUS_ARG);
    bool found = false;
    GEN_RAISE(dml__lst_find_stp_do(lstid, name, nullptr, &found));
    if (found) {
        gen__log_report("ERROR", "step already exists - %s", name);
        return DML_LST_STATUS_STP_EXISTS;
    }
    dml_lst_elem lst_elem;
    std::memset(&lst_elem, 0, sizeof(lst_elem));
    GEN_ASSERT(STRLEN(name) <= (sizeof(lst_elem.u.stp.name)-1), DML_LST_STATUS_ARG);
    int col = -1;
    GEN_RAISE(dml__lst_spare_col(lstid, &col));
    lst_elem.type = DML_LST_STP;
    lst_elem.row = 0;
    lst_elem.col = col;
    gen__str_cpy(lst_elem.u.stp.name, name, LEN_NAME);
    GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    return E_OK;
}

/* ---- Replacing headers ---- */

/* The span ends of every row, to put back after a failed rename. */
static std::vector<std::pair<std::string, std::string>> dml_lst_span_ends(int lstid)
{
    const dml_lst_struc *lst = DML_LST(lstid);
    std::vector<std::pair<std::string, std::string>> ends((size_t)lst->num_rows);
    for (int row = 1; row < lst->num_rows; row++)
        if (const dml_lst_lyr_struc *l = dml_lst_head_lyr(lstid, row))
            ends[(size_t)row] = {l->start_name, l->end_name};
    return ends;
}

static void dml_lst_span_ends_restore(int lstid, const std::vector<std::pair<std::string, std::string>> &ends)
{
    const dml_lst_struc *lst = DML_LST(lstid);
    for (int row = 1; row < lst->num_rows && (size_t)row < ends.size(); row++)
        if (lst->elem[row][0].type == DML_LST_LYR) {
            gen__str_cpy(lst->elem[row][0].u.lyr->start_name, ends[(size_t)row].first.c_str(), LEN_NAME);
            gen__str_cpy(lst->elem[row][0].u.lyr->end_name, ends[(size_t)row].second.c_str(), LEN_NAME);
        }
}

/* Renames the row at row and the layers of its cells from old_name to
 * new_name, span ends included. A failed rename puts the row's name, the
 * span ends and the layers renamed so far back. */
static int dml_lst_rename_row(int lstid, int row, const char *old_name, const char *new_name)
{
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, new_name, nullptr, &found));
    if (found) {
        gen__log_report("ERROR", "layer already exists - %s", new_name);
        return DML_LST_STATUS_LYR_EXISTS;
    }
    std::vector<std::pair<std::string, std::string>> ends = dml_lst_span_ends(lstid);
    GEN_RAISE(dml__lst_spans_rename(lstid, old_name, new_name));
    gen__str_cpy(DML_LST(lstid)->elem[row][0].u.lyr->name, new_name, LEN_NAME);
    std::vector<std::pair<int, std::string>> renamed;
    int status = E_OK;
    for (int col = 1; col < DML_LST(lstid)->num_cols && status == E_OK; col++) {
        int id = NULL_DID;
        status = dml__lst_get_id(lstid, row, col, &id);
        if (status != E_OK || !IS_LYR(id))
            continue;
        std::string was = dml_table[id].name;
        dml_data_arg arg = DML_ARG("name", new_name);
        status = dml__data_set(id, &arg, 1);
        if (status == E_OK)
            renamed.emplace_back(id, was);
    }
    if (status == E_OK)
        return E_OK;
    gen__str_cpy(DML_LST(lstid)->elem[row][0].u.lyr->name, old_name, LEN_NAME);
    dml_lst_span_ends_restore(lstid, ends);
    for (const auto &[id, was] : renamed) {
        dml_data_arg arg = DML_ARG("name", was.c_str());
        int _s = dml__data_set(id, &arg, 1);
        GEN_CHECK(_s == E_OK);
    }
    GEN_TRACE();
    return status;
}

/* dml__lst_replace_row
 *     Replaces a layer row header: a new name renames the row, its span ends
 *     and its layers (old_name becomes the previous name; a change of letter
 *     case alone renames nothing); the spans are put in order, the layers
 *     take the row's type, context and polarity, and the listeners are told
 *     (row listeners: 1 context, 2 type, 4 polarity, 8 span of a drill). */
int dml__lst_replace_row(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && lst_elem->type == DML_LST_LYR && L_ROW (lstid, lst_elem->row),
               DML_LST_STATUS_ARG);
    int row = lst_elem->row;
    dml_lst_elem old;
    GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &old));
    GEN_ASSERT(old.type == lst_elem->type, DML_LST_STATUS_ARG);
    dml_lst_lyr_struc rec = lst_elem->u.lyr;
    if (!gen__str_eq_nc_not_multibyte(old.u.lyr.name, rec.name)) {
        GEN_RAISE(dml_lst_rename_row(lstid, row, old.u.lyr.name, rec.name));
        gen__str_cpy(rec.old_name, old.u.lyr.name, LEN_NAME);
    }
    *DML_LST(lstid)->elem[row][0].u.lyr = rec;
    GEN_RAISE(dml__lst_update_spans_do(lstid));
    for (int col = 1; col < DML_LST(lstid)->num_cols; col++) {
        int id = NULL_DID;
        GEN_RAISE(dml__lst_get_id(lstid, row, col, &id));
        if (IS_LYR(id))
            GEN_RAISE(dml__lst_cell_sync(lstid, row, id));
    }
    GEN_RAISE(dml__lst_inform(lstid));
    auto through = [](int type) { return type == DML_LYR_TYPE_DRL || type == DML_LYR_TYPE_ROUT; };
    int flags = (old.u.lyr.context != rec.context ? DML_LST_ROW_CONTEXT : 0) |
                (old.u.lyr.type != rec.type ? DML_LST_ROW_TYPE : 0) |
                (old.u.lyr.polarity != rec.polarity ? DML_LST_ROW_POLARITY : 0);
    if (through(old.u.lyr.type) && through(rec.type) &&
        (std::strcmp(old.u.lyr.start_name, rec.start_name) != 0 || std::strcmp(old.u.lyr.end_name, rec.end_name) != 0))
        flags |= DML_LST_ROW_SPAN;
    GEN_RAISE(dml__lst_row_changed(lstid, &old, lst_elem, flags));
    return E_OK;
}

/* dml__lst_replace_col
 *     Replaces a step column header; a new name renames the step. */
int dml__lst_replace_col(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && lst_elem->type == DML_LST_STP && L_COL (lstid, lst_elem->col),
               DML_LST_STATUS_ARG);
    dml_lst_stored_struc *elem = &DML_LST(lstid)->elem[0][lst_elem->col];
    GEN_ASSERT(elem->type == lst_elem->type, DML_LST_STATUS_ARG);
    if (!gen__str_eq_nc_not_multibyte(elem->u.stp->name, lst_elem->u.stp.name)) {
        bool found = false;
        GEN_RAISE(dml__lst_find_stp_do(lstid, lst_elem->u.stp.name, nullptr, &found));
        if (found) {
            gen__log_report("ERROR", "step already exists - %s", lst_elem->u.stp.name);
            return DML_LST_STATUS_STP_EXISTS;
        }
        char old_name[LEN_NAME + 1];
        gen__str_cpy(old_name, elem->u.stp->name, LEN_NAME);
        int stpid = NULL_DID;
        GEN_RAISE(dml__lst_stp_id(lstid, old_name, &stpid));
        gen__str_cpy(elem->u.stp->name, lst_elem->u.stp.name, LEN_NAME);
        if (stpid != NULL_DID) {
            dml_data_arg arg = DML_ARG("name", lst_elem->u.stp.name);
            int status = dml__data_set(stpid, &arg, 1);
            if (status != E_OK) {
                gen__str_cpy(DML_LST(lstid)->elem[0][lst_elem->col].u.stp->name, old_name, LEN_NAME);
                GEN_TRACE();
                return status;
            }
        }
    }
    *DML_LST(lstid)->elem[0][lst_elem->col].u.stp = lst_elem->u.stp;
    return E_OK;
}

/* ---- Deleting ---- */

/* dml__lst_remove_row
 *     Takes a row out of the matrix: span ends naming its layer move to the
 *     neighbouring rows, the layers of its cells are deleted (a failure is
 *     reported and the removal goes on) and the rows below move up. */
int dml__lst_remove_row(int lstid, int row)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && row >= 1, DML_LST_STATUS_ARG);
    if (const dml_lst_lyr_struc *l = dml_lst_head_lyr(lstid, row)) {
        char name[LEN_NAME + 1];
        gen__str_cpy(name, l->name, LEN_NAME);
        if (name[0])
            GEN_RAISE(dml__lst_spans_unlink(lstid, name));
    }
    for (int col = 0; col < DML_LST(lstid)->num_cols; col++) {
        int id = NULL_DID;
        GEN_RAISE(dml__lst_get_id(lstid, row, col, &id));
        if (id == NULL_DID)
            continue;
        int status = dml__data_delete(id);
        GEN_CHECK(status == E_OK);
        dml_lst_stored_struc *e = &DML_LST(lstid)->elem[row][col];
        if (e->type == DML_LST_ENT)
            *e->u.val = NULL_DID;
    }
    dml_lst_struc *lst = DML_LST(lstid);
    for (int col = 0; col < lst->num_cols; col++)
        dml_lst_data_free(&lst->elem[row][col]);
    GEN_FREE(lst->elem[row]);
    GEN_CHECK((row) < (lst->num_rows));
    std::memmove(&lst->elem[row], &lst->elem[row + 1], (size_t)(lst->num_rows - row - 1) * sizeof(*lst->elem));
    lst->num_rows--;
    /* a smaller row array that cannot be had leaves the larger one in place */
    if (void *_new_buf = GEN_REALLOC(lst->elem, (size_t)lst->num_rows * sizeof(*lst->elem)))
        lst->elem = (dml_lst_stored_struc **)_new_buf;
    return E_OK;
}

/* dml__lst_remove_col
 *     Takes a column out of the matrix after deleting its step with the
 *     step's layers. */
int dml__lst_remove_col(int lstid, int col)
{
    GEN_ASSERT(IS_LST (lstid) && L_COL (lstid, col) && col >= 1, DML_LST_STATUS_ARG);
    int id = NULL_DID;
    GEN_RAISE(dml__lst_get_id(lstid, 0, col, &id));
    if (id != NULL_DID)
        GEN_RAISE(dml__data_delete(id));
    dml_lst_struc *lst = DML_LST(lstid);
    int num_cols = lst->num_cols;
    GEN_CHECK((col) < (num_cols));
    for (int i = 0; i < lst->num_rows; i++) {
        dml_lst_stored_struc *elem = lst->elem[i];
        dml_lst_data_free(&elem[col]);
        std::memmove(&elem[col], &elem[col + 1], (size_t)(num_cols - col - 1) * sizeof(dml_lst_stored_struc));
        if (void *_new_buf = GEN_REALLOC(elem, (size_t)(num_cols - 1 > 0 ? num_cols - 1 : 1) * sizeof(*elem)))
            lst->elem[i] = (dml_lst_stored_struc *)_new_buf;
    }
    lst->num_cols--;
    return E_OK;
}

/* dml__lst_lyr_is_empty
 *     Whether a board signal, power_ground, mixed or drill row has layers in
 *     the job's steps and none of them holds a feature. */
int dml__lst_lyr_is_empty(int lstid, const dml_lst_elem *lst_elem, bool *empty_p)
{
    GEN_ASSERT(L_PTR(lst_elem), DML_LST_STATUS_ARG);
    GEN_ASSERT(L_PTR(empty_p), DML_LST_STATUS_ARG);
    *empty_p = false;
    if (lst_elem->type != DML_LST_LYR || lst_elem->u.lyr.context != DML_LYR_CONTEXT_BOARD ||
        !(lst_elem->u.lyr.type & (DML_LYR_TYPE_COPPER | DML_LYR_TYPE_DRL)))
        return E_OK;
    int jobid = NULL_DID;
    bool used = false;
    GEN_RAISE(dml__lst_job_of(lstid, &jobid, &used));
    GEN_ASSERT(jobid != NULL_DID, DML_LST_STATUS_ARG);
    dml_id_list_struc kids;
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    std::vector<int> stps;
    for (int i = 0; i < kids.num_ids; i++)
        if (IS_STP(kids.ids[i]))
            stps.push_back(kids.ids[i]);
    if (kids.ids)
        GEN_FREE(kids.ids);
    bool any = false;
    for (int stpid : stps) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lst_elem->u.lyr.name, stpid, 0, &exists, &lyrid));
        if (!exists)
            continue;
        any = true;
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
        int count = 0;
        GEN_RAISE(dml__f_count(lyrid, &count));
        if (count > 0)
            return E_OK;
    }
    *empty_p = any;
    return E_OK;
}

/* dml__lst_delete_row
 *     Deletes a row with the layers of its cells and tells the row listeners
 *     (flag 32) with the row's header, given context misc when the layer
 *     was empty in every step. */
int dml__lst_delete_row(int lstid, int row)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && row >= 1, DML_LST_STATUS_ARG);
    dml_lst_elem head;
    GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &head));
    if (head.type == DML_LST_LYR) {
        bool empty = false;
        GEN_RAISE(dml__lst_lyr_is_empty(lstid, &head, &empty));
        if (empty)
            head.u.lyr.context = DML_LYR_CONTEXT_MISC;
    }
    GEN_RAISE(dml__lst_remove_row(lstid, row));
    GEN_RAISE(dml_lst_close(lstid, "sml"));
    GEN_RAISE(dml__lst_row_changed(lstid, &head, nullptr, DML_LST_ROW_DELETED));
    return E_OK;
}

/* dml__lst_delete_lyr_row
 *     Deletes a layer row without the row listeners and matrix listeners. */
int dml__lst_delete_lyr_row(int lstid, int row)
{
    GEN_RAISE(dml__lst_remove_row(lstid, row));
    GEN_RAISE(dml_lst_close(lstid, "sm"));
    return E_OK;
}

/* dml__lst_delete_lyr
 *     Deletes the row of the cell that holds a layer. */
int dml__lst_delete_lyr(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_LST_STATUS_ARG);
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    dml_lst_elem cell;
    bool found = false;
    GEN_RAISE(dml__lst_lyr_cell(lyrid, &cell, &found));
    GEN_ASSERT(found, DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_delete_row(lstid, cell.row));
    return E_OK;
}

/* dml__lst_delete_col
 *     Deletes a column and the step named in its header with its layers. */
int dml__lst_delete_col(int lstid, int col)
{
    GEN_RAISE(dml__lst_remove_col(lstid, col));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

/* dml__lst_delete_stp
 *     Deletes the column of the named step from the job's matrix. */
int dml__lst_delete_stp(int jobid, const char *name)
{
    GEN_ASSERT(L_PTR (name), DML_LST_STATUS_ARG);
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(jobid, &arg, 1));
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_stp(lstid, name, &e, &found));
    GEN_ASSERT(found, DML_LST_STATUS_ARG);
    GEN_RAISE(dml__lst_delete_col(lstid, e.col));
    return E_OK;
}

/* ---- Moving ---- */

/* Moves entry from before entry to in an array of n-byte entries: moving
 * down it ends at to - 1, moving up at to. Returns where it ended. */
static int dml_lst_move_entry(void *base, size_t n, int from, int to)
{
    char *b = (char *)base;
    std::vector<char> keep(n);
    std::memcpy(keep.data(), b + (size_t)from * n, n);
    int dest = from < to ? to - 1 : to;
    if (from < dest)
        std::memmove(b + (size_t)from * n, b + (size_t)(from + 1) * n, (size_t)(dest - from) * n);
    else
        std::memmove(b + (size_t)(dest + 1) * n, b + (size_t)dest * n, (size_t)(from - dest) * n);
    std::memcpy(b + (size_t)dest * n, keep.data(), n);
    return dest;
}

/* dml__lst_move_row_do
 *     Moves a row before the row ins_row and puts the spans in order; a
 *     moved layer row is told to the row listeners (64, or 192 for a board
 *     signal, power_ground, mixed, components or mask layer). */
int dml__lst_move_row_do(int lstid, int row, int ins_row)
{
    GEN_ASSERT(IS_LST (lstid) && L_ROW (lstid, row) && row >= 1 && L_ROW (lstid, ins_row) && ins_row >= 1,
               DML_LST_STATUS_ARG);
    if (row == ins_row)
        return E_OK;
    dml_lst_elem old;
    GEN_RAISE(dml__lst_get_elem(lstid, row, 0, &old));
    int dest = dml_lst_move_entry(DML_LST(lstid)->elem, sizeof(*DML_LST(lstid)->elem), row, ins_row);
    GEN_RAISE(dml__lst_update_spans_do(lstid));
    if (old.type != DML_LST_LYR)
        return E_OK;
    dml_lst_elem now;
    GEN_RAISE(dml__lst_get_elem(lstid, dest, 0, &now));
    const int board_types = DML_LYR_TYPE_COPPER | DML_LYR_TYPE_COMP | DML_LYR_TYPE_MASK;
    int flags = DML_LST_ROW_MOVED;
    if (old.u.lyr.context == DML_LYR_CONTEXT_BOARD && (old.u.lyr.type & board_types))
        flags |= DML_LST_ROW_MOVED_BOARD;
    GEN_RAISE(dml__lst_row_changed(lstid, &old, &now, flags));
    return E_OK;
}

/* dml__lst_move_col_do
 *     Moves a column before the column ins_col. */
int dml__lst_move_col_do(int lstid, int col, int ins_col)
{
    GEN_ASSERT(IS_LST (lstid) && L_COL (lstid, col) && col >= 1 && L_COL (lstid, ins_col) && ins_col >= 1,
               DML_LST_STATUS_ARG);
    if (col == ins_col)
        return E_OK;
    const dml_lst_struc *lst = DML_LST(lstid);
    for (int i = 0; i < lst->num_rows; i++)
        dml_lst_move_entry(lst->elem[i], sizeof(dml_lst_stored_struc), col, ins_col);
    return E_OK;
}

int dml__lst_move_row(int lstid, int row, int ins_row)
{
    GEN_RAISE(dml__lst_move_row_do(lstid, row, ins_row));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

int dml__lst_move_col(int lstid, int col, int ins_col)
{
    GEN_RAISE(dml__lst_move_col_do(lstid, col, ins_col));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

/* ---- Duplicating ---- */

/* A name for the copy of a header: the basic name of name followed by
 * "+1", "+2" ... , the first that the entity-name rule passes and that no
 * other header of the kind (rows for layers, columns for steps) carries. */
static int dml_lst_copy_name(int lstid, const char *name, bool rows, char *new_name)
{
    char basic[LEN_NAME + 1];
    GEN_RAISE(dml__data_basic_name(name, basic));
    char cand[2 * LEN_NAME];
    for (int n = 1;; n++) {
        std::snprintf(cand, sizeof(cand), "%s+%d", basic, n);
        GEN_RAISE(dml__data_check_name(cand));
        bool found = false;
        if (rows)
            GEN_RAISE(dml__lst_find_lyr(lstid, cand, nullptr, &found));
        else
            GEN_RAISE(dml__lst_find_stp_do(lstid, cand, nullptr, &found));
        if (!found)
            break;
    }
    gen__str_cpy(new_name, cand, LEN_NAME);
    return E_OK;
}

/* dml__lst_copy_row
 *     Writes a copy of the named row under a new name into the empty row
 *     at row; in an attached matrix each layer of the source row is copied
 *     onto the new row's layer of its step. */
int dml__lst_copy_row(int lstid, const char *name, int row)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_ROW (lstid, row), DML_LST_STATUS_ARG);
    dml_lst_elem src;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, &src, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    dml_lst_elem lst_elem = src;
    char new_name[LEN_NAME + 1];
    GEN_RAISE(dml_lst_copy_name(lstid, src.u.lyr.name, true, new_name));
    GEN_ASSERT(STRLEN(new_name) <= (sizeof(lst_elem.u.lyr.name)-1), DML_LST_STATUS_ARG);
    gen__str_cpy(lst_elem.u.lyr.name, new_name, LEN_NAME);
    lst_elem.row = row;
    lst_elem.col = 0;
    lst_elem.select = 0;
    GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    int jobid = NULL_DID;
    bool used = false;
    GEN_RAISE(dml__lst_job_of(lstid, &jobid, &used));
    if (!used)
        return E_OK;
    int src_row = -1;
    GEN_RAISE(dml__lst_lyr_row(lstid, src.u.lyr.name, &src_row));
    for (int col = 1; col < DML_LST(lstid)->num_cols; col++) {
        if (DML_LST(lstid)->elem[0][col].type != DML_LST_STP)
            continue;
        int src_lyrid = NULL_DID, new_lyrid = NULL_DID, stpid = NULL_DID, copy = NULL_DID;
        GEN_RAISE(dml__lst_get_id(lstid, src_row, col, &src_lyrid));
        if (src_lyrid == NULL_DID)
            continue;
        GEN_RAISE(dml__lst_get_id(lstid, row, col, &new_lyrid));
        GEN_ASSERT(new_lyrid != NULL_DID, DML_LST_STATUS_ARG);
        GEN_RAISE(dml__lst_get_id(lstid, 0, col, &stpid));
        GEN_RAISE(dml__data_copy(src_lyrid, stpid, new_name, &copy));
    }
    return E_OK;
}

/* dml__lst_copy_col
 *     Writes a copy of the named step column under a new name into the
 *     empty column at col; in an attached matrix the source step is copied
 *     onto the new step. */
int dml__lst_copy_col(int lstid, const char *name, int col)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_COL (lstid, col), DML_LST_STATUS_ARG);
    dml_lst_elem src;
    bool found = false;
    GEN_RAISE(dml__lst_find_stp_do(lstid, name, &src, &found));
    if (!found) {
        gen__log_report("ERROR", "step does not exist - %s", name);
        return DML_LST_STATUS_NO_STP;
    }
    dml_lst_elem lst_elem;
    std::memset(&lst_elem, 0, sizeof(lst_elem));
    lst_elem.type = DML_LST_STP;
    lst_elem.row = 0;
    lst_elem.col = col;
    GEN_RAISE(dml_lst_copy_name(lstid, src.u.stp.name, false, lst_elem.u.stp.name));
    GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    int jobid = NULL_DID;
    bool used = false;
    GEN_RAISE(dml__lst_job_of(lstid, &jobid, &used));
    if (!used)
        return E_OK;
    int src_stpid = NULL_DID, copy = NULL_DID;
    GEN_RAISE(dml__lst_stp_id(lstid, src.u.stp.name, &src_stpid));
    if (src_stpid != NULL_DID)
        GEN_RAISE(dml__data_copy(src_stpid, jobid, lst_elem.u.stp.name, &copy));
    return E_OK;
}

/* Inserts an empty row (rows) or column at to and copies the layer row or
 * step column at from into it; an empty or value header leaves it empty. */
static int dml_lst_dup(int lstid, bool rows, int from, int to)
{
    GEN_ASSERT(IS_LST (lstid) && (rows ? L_ROW (lstid, from) : L_COL (lstid, from)) && from >= 1, DML_LST_STATUS_ARG);
    dml_lst_elem elem;
    GEN_RAISE(dml__lst_get_elem(lstid, rows ? from : 0, rows ? 0 : from, &elem));
    GEN_RAISE(rows ? dml__lst_insert_row_do(lstid, to) : dml__lst_insert_col_do(lstid, to));
    switch (elem.type) {
    case DML_LST_LYR: GEN_RAISE(dml__lst_copy_row(lstid, elem.u.lyr.name, to)); break;
    case DML_LST_STP: GEN_RAISE(dml__lst_copy_col(lstid, elem.u.stp.name, to)); break;
    case DML_LST_LYR_EMP:
    case DML_LST_LYR_VAL:
    case DML_LST_STP_EMP:
    case DML_LST_STP_VAL: break;
    default: GEN_ASSERT(elem.type & 0, DML_LST_STATUS_ARG);
    }
    return E_OK;
}

/* dml__lst_dup_row_do, dml__lst_dup_col_do
 *     A copy of a row before ins_row, of a column before ins_col. */
int dml__lst_dup_row_do(int lstid, int row, int ins_row)
{
    GEN_RAISE(dml_lst_dup(lstid, true, row, ins_row));
    return E_OK;
}

int dml__lst_dup_col_do(int lstid, int col, int ins_col)
{
    GEN_RAISE(dml_lst_dup(lstid, false, col, ins_col));
    return E_OK;
}

int dml__lst_dup_row(int lstid, int row, int ins_row)
{
    GEN_RAISE(dml__lst_dup_row_do(lstid, row, ins_row));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

int dml__lst_dup_row_next(int lstid, int row)
{
    GEN_RAISE(dml__lst_dup_row(lstid, row, row + 1));
    return E_OK;
}

int dml__lst_dup_col(int lstid, int col, int ins_col)
{
    GEN_RAISE(dml__lst_dup_col_do(lstid, col, ins_col));
    GEN_RAISE(dml_lst_close(lstid, "msl"));
    return E_OK;
}

int dml__lst_dup_col_next(int lstid, int col)
{
    GEN_RAISE(dml__lst_dup_col(lstid, col, col + 1));
    return E_OK;
}

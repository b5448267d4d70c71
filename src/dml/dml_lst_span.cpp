/* dml_lst_span.cpp
 *     Drill spans: the range of board layers a drill or rout row goes
 *     through. Spans are checked when a row enters the matrix, kept in order
 *     when rows move, are renamed or removed, and answer which rows a drill
 *     spans and what kind of drill it is. */
#include "dml.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

static bool dml_lst_is_drill_type(int type) { return type == DML_LYR_TYPE_DRL || type == DML_LYR_TYPE_ROUT; }

static bool dml_lst_is_phys_type(int type)
{
    return (type & (DML_LYR_TYPE_COPPER | DML_LYR_TYPE_SOLDER_MASK | DML_LYR_TYPE_SILK_SCREEN |
                    DML_LYR_TYPE_SOLDER_PASTE)) != 0;
}

/* The stored layer row of a name, ignoring case; -1 when none. */
static int dml_lst_row_of(const dml_lst_struc *lst, const char *name)
{
    for (int row = 1; row < lst->num_rows; row++) {
        const dml_lst_stored_struc *e = &lst->elem[row][0];
        if (e->type == DML_LST_LYR && gen__str_eq_nc_not_multibyte(e->u.lyr->name, name))
            return row;
    }
    return -1;
}

/* The row of a span end; "layer does not exist" and 57007 when none. */
static int dml_lst_end_row(const dml_lst_struc *lst, const char *name, int *row_p)
{
    *row_p = dml_lst_row_of(lst, name);
    if (*row_p < 0) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    return E_OK;
}

static const dml_lst_lyr_struc *dml_lst_row_rec(const dml_lst_struc *lst, int row)
{
    return lst->elem[row][0].type == DML_LST_LYR ? lst->elem[row][0].u.lyr : nullptr;
}

/* Reads the named layer row; "layer does not exist" and 57007 when none. */
static int dml_lst_find_row(int lstid, const char *name, dml_lst_elem *e)
{
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, name, e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", name);
        return DML_LST_STATUS_NO_LYR;
    }
    return E_OK;
}

/* dml__lst_next_phys_row, dml__lst_prev_phys_row
 *     The nearest physical row below or above a row; -1 when none. */
int dml__lst_next_phys_row(int lstid, int row, int *next_index)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (next_index), DML_LST_STATUS_ARG);
    *next_index = -1;
    const dml_lst_struc *lst = DML_LST(lstid);
    for (int r = row + 1; r < lst->num_rows; r++) {
        const dml_lst_lyr_struc *l = dml_lst_row_rec(lst, r);
        if (l && dml_lst_is_phys_type(l->type)) {
            *next_index = r;
            break;
        }
    }
    return E_OK;
}

int dml__lst_prev_phys_row(int lstid, int row, int *prev_index)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (prev_index), DML_LST_STATUS_ARG);
    *prev_index = -1;
    const dml_lst_struc *lst = DML_LST(lstid);
    for (int r = std::min(row, lst->num_rows) - 1; r >= 1; r--) {
        const dml_lst_lyr_struc *l = dml_lst_row_rec(lst, r);
        if (l && dml_lst_is_phys_type(l->type)) {
            *prev_index = r;
            break;
        }
    }
    return E_OK;
}

/* Copies a stored row into a caller record. */
static int dml_lst_row_elem(int lstid, int row, dml_lst_elem *e) { return dml__lst_get_elem(lstid, row, 0, e); }

/* dml__lst_update_spans_do
 *     Puts every drill span in order: a span between two board rows that are
 *     not drill rows is kept, turned round when it runs upward; any other
 *     span is cleared. A turned or cleared span is told to the row listeners
 *     (flag 8); one that was only half named is cleared silently. */
int dml__lst_update_spans_do(int lstid)
{
    GEN_ASSERT(IS_LST (lstid), DML_LST_STATUS_ARG);
    for (int row = 1; row < DML_LST(lstid)->num_rows; row++) {
        dml_lst_struc *lst = DML_LST(lstid);
        dml_lst_lyr_struc *l = lst->elem[row][0].type == DML_LST_LYR ? lst->elem[row][0].u.lyr : nullptr;
        if (!l)
            continue;
        bool board_drill = l->context == DML_LYR_CONTEXT_BOARD && dml_lst_is_drill_type(l->type);
        if (!board_drill || l->start_name[0] == '\0' || l->end_name[0] == '\0') {
            l->start_name[0] = '\0';
            l->end_name[0] = '\0';
            continue;
        }
        int start = dml_lst_row_of(lst, l->start_name), end = dml_lst_row_of(lst, l->end_name);
        auto usable = [&](int r) {
            const dml_lst_lyr_struc *s = r > 0 ? dml_lst_row_rec(lst, r) : nullptr;
            return s && s->context == DML_LYR_CONTEXT_BOARD && !dml_lst_is_drill_type(s->type);
        };
        if (usable(start) && usable(end) && start <= end)
            continue;
        dml_lst_elem old;
        GEN_RAISE(dml_lst_row_elem(lstid, row, &old));
        if (usable(start) && usable(end)) {
            char tmp[LEN_NAME + 1];
            gen__str_cpy(tmp, l->start_name, LEN_NAME);
            gen__str_cpy(l->start_name, l->end_name, LEN_NAME);
            gen__str_cpy(l->end_name, tmp, LEN_NAME);
        } else {
            l->start_name[0] = '\0';
            l->end_name[0] = '\0';
        }
        dml_lst_elem now;
        GEN_RAISE(dml_lst_row_elem(lstid, row, &now));
        GEN_RAISE(dml__lst_row_changed(lstid, &old, &now, DML_LST_ROW_SPAN));
    }
    return E_OK;
}

/* dml__lst_update_spans
 *     Puts every span of the matrix in order (see the worker). */
int dml__lst_update_spans(int lstid)
{
    GEN_RAISE(dml__lst_update_spans_do(lstid));
    return E_OK;
}

/* dml__lst_check_span
 *     The span check of a layer row record: drill and rout rows name both
 *     ends or neither (57004); both ends must be rows (57007) and the start
 *     must not lie below the end (57001). */
int dml__lst_check_span(int lstid, const dml_lst_elem *lst_elem)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && lst_elem->type == DML_LST_LYR, DML_LST_STATUS_ARG);
    const dml_lst_lyr_struc &l = lst_elem->u.lyr;
    if (!dml_lst_is_drill_type(l.type))
        return E_OK;
    bool has_start = l.start_name[0] != '\0', has_end = l.end_name[0] != '\0';
    if (!has_start && !has_end)
        return E_OK;
    if (!has_start || !has_end)
        GEN_ASSERT(0, DML_LST_STATUS_SPAN);
    int start_row = -1, end_row = -1;
    GEN_RAISE(dml_lst_end_row(DML_LST(lstid), l.start_name, &start_row));
    GEN_RAISE(dml_lst_end_row(DML_LST(lstid), l.end_name, &end_row));
    GEN_ASSERT(start_row <= end_row, DML_LST_STATUS_ARG);
    return E_OK;
}

/* dml__lst_spans_unlink
 *     Before the named row goes: span starts naming it move to the nearest
 *     physical row below it, span ends to the nearest above (empty when
 *     none); each change is told to the row listeners (flag 8). */
int dml__lst_spans_unlink(int lstid, const char *name)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && name[0] != 0, DML_LST_STATUS_ARG);
    int gone = dml_lst_row_of(DML_LST(lstid), name);
    int below = -1, above = -1;
    if (gone > 0) {
        GEN_RAISE(dml__lst_next_phys_row(lstid, gone, &below));
        GEN_RAISE(dml__lst_prev_phys_row(lstid, gone, &above));
    }
    char below_name[LEN_NAME + 1] = "", above_name[LEN_NAME + 1] = "";
    if (below > 0)
        gen__str_cpy(below_name, DML_LST(lstid)->elem[below][0].u.lyr->name, LEN_NAME);
    if (above > 0)
        gen__str_cpy(above_name, DML_LST(lstid)->elem[above][0].u.lyr->name, LEN_NAME);
    for (int row = 1; row < DML_LST(lstid)->num_rows; row++) {
        dml_lst_lyr_struc *l = (dml_lst_lyr_struc *)dml_lst_row_rec(DML_LST(lstid), row);
        if (!l || !dml_lst_is_drill_type(l->type))
            continue;
        bool at_start = gen__str_eq_nc_not_multibyte(l->start_name, name);
        bool at_end = gen__str_eq_nc_not_multibyte(l->end_name, name);
        if (!at_start && !at_end)
            continue;
        dml_lst_elem old;
        GEN_RAISE(dml_lst_row_elem(lstid, row, &old));
        if (at_start)
            gen__str_cpy(l->start_name, below_name, LEN_NAME);
        if (at_end)
            gen__str_cpy(l->end_name, above_name, LEN_NAME);
        dml_lst_elem now;
        GEN_RAISE(dml_lst_row_elem(lstid, row, &now));
        GEN_RAISE(dml__lst_row_changed(lstid, &old, &now, DML_LST_ROW_SPAN));
    }
    return E_OK;
}

/* dml__lst_spans_rename
 *     Span ends naming a renamed row take its new name; no listener is
 *     told. */
int dml__lst_spans_rename(int lstid, const char *name, const char *new_name)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (new_name) && name[0] != 0 && new_name[0] != 0,
               DML_LST_STATUS_ARG);
    const dml_lst_struc *lst = DML_LST(lstid);
    for (int row = 1; row < lst->num_rows; row++) {
        dml_lst_lyr_struc *l = (dml_lst_lyr_struc *)dml_lst_row_rec(lst, row);
        if (!l || !dml_lst_is_drill_type(l->type))
            continue;
        if (gen__str_eq_nc_not_multibyte(l->start_name, name))
            gen__str_cpy(l->start_name, new_name, LEN_NAME);
        if (gen__str_eq_nc_not_multibyte(l->end_name, name))
            gen__str_cpy(l->end_name, new_name, LEN_NAME);
    }
    return E_OK;
}

/* dml__lst_span_rows
 *     The first and last rows a drill or rout row spans: the rows of its two
 *     names, else the first and last board rows that are not drill rows
 *     (-1 and -1 when none); never upward. */
int dml__lst_span_rows(int lstid, const dml_lst_elem *lst_elem, int *start_row_p, int *end_row_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (lst_elem) && L_PTR (start_row_p) && L_PTR (end_row_p), DML_LST_STATUS_ARG);
    GEN_ASSERT(lst_elem->type == DML_LST_LYR && dml_lst_is_drill_type(lst_elem->u.lyr.type), DML_LST_STATUS_ARG);
    const dml_lst_struc *lst = DML_LST(lstid);
    const dml_lst_lyr_struc &l = lst_elem->u.lyr;
    *start_row_p = *end_row_p = -1;
    if (l.start_name[0] && l.end_name[0]) {
        GEN_RAISE(dml_lst_end_row(lst, l.start_name, start_row_p));
        GEN_RAISE(dml_lst_end_row(lst, l.end_name, end_row_p));
    } else {
        for (int row = 1; row < lst->num_rows; row++) {
            const dml_lst_lyr_struc *r = dml_lst_row_rec(lst, row);
            if (!r || r->context != DML_LYR_CONTEXT_BOARD || dml_lst_is_drill_type(r->type))
                continue;
            if (*start_row_p < 0)
                *start_row_p = row;
            *end_row_p = row;
        }
    }
    if (*end_row_p < *start_row_p)
        std::swap(*start_row_p, *end_row_p);
    return E_OK;
}

/* dml__lst_drill_span
 *     The span rows, the names of its end rows (when both exist and a buffer
 *     is given) and the serial number among the board drill rows of a named
 *     drill or rout row. */
int dml__lst_drill_span(int lstid, const char *name, int *start_row_p, int *end_row_p, char *start_name_p,
                        char *end_name_p, int *serial_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (start_row_p) && L_PTR (end_row_p) && L_PTR (serial_p),
               DML_LST_STATUS_ARG);
    *start_row_p = *end_row_p = *serial_p = -1;
    if (start_name_p)
        start_name_p[0] = '\0';
    if (end_name_p)
        end_name_p[0] = '\0';
    dml_lst_elem e;
    GEN_RAISE(dml_lst_find_row(lstid, name, &e));
    if (!dml_lst_is_drill_type(e.u.lyr.type)) {
        gen__log_report("ERROR", "illegal layer type - %s", name);
        return DML_LST_STATUS_LYR_TYPE;
    }
    const dml_lst_struc *lst = DML_LST(lstid);
    int serial = 0;
    bool found = false;
    for (int row = 1; row < lst->num_rows && !found; row++) {
        const dml_lst_lyr_struc *r = dml_lst_row_rec(lst, row);
        if (!r || r->context != DML_LYR_CONTEXT_BOARD || !dml_lst_is_drill_type(r->type))
            continue;
        if (row == e.row)
            found = true;
        else
            serial++;
    }
    GEN_ASSERT(found, DML_LST_STATUS_ARG);
    *serial_p = serial;
    GEN_RAISE(dml__lst_span_rows(lstid, &e, start_row_p, end_row_p));
    if (*start_row_p > 0 && *end_row_p > 0) {
        if (start_name_p)
            gen__str_cpy(start_name_p, lst->elem[*start_row_p][0].u.lyr->name, LEN_NAME);
        if (end_name_p)
            gen__str_cpy(end_name_p, lst->elem[*end_row_p][0].u.lyr->name, LEN_NAME);
    }
    return E_OK;
}

/* dml__lst_drill_type
 *     The kind of a drill or rout layer: 0 through (no span, or top to
 *     bottom), 1 blind from the top, 2 blind from the bottom, 3 buried. */
int dml__lst_drill_type(int lyrid, int *drill_type_p)
{
    GEN_ASSERT(L_PTR(drill_type_p) && IS_LYR(lyrid), DML_LST_STATUS_ARG);
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    dml_lst_elem e;
    bool found = false;
    int status = IS_LST(lstid) ? dml__lst_find_lyr(lstid, dml_table[lyrid].name, &e, &found) : DML_LST_STATUS_ARG;
    GEN_ASSERT(status == E_OK && found, DML_LST_STATUS_ARG);
    GEN_ASSERT(dml_lst_is_drill_type(e.u.lyr.type), DML_LST_STATUS_ARG);
    *drill_type_p = 0;
    if (e.u.lyr.start_name[0] == '\0')
        return E_OK;
    int start_side = 0, end_side = 0;
    GEN_RAISE(dml__lst_lyr_side(lstid, e.u.lyr.start_name, &start_side));
    GEN_RAISE(dml__lst_lyr_side(lstid, e.u.lyr.end_name, &end_side));
    bool top = start_side == DML_LYR_SIDE_TOP, bot = end_side == DML_LYR_SIDE_BOTTOM;
    *drill_type_p = top && bot ? 0 : top ? 1 : bot ? 2 : 3;
    return E_OK;
}

/* Appends a copy of a name to a caller's name list. */
static int dml_lst_name_add(std::vector<char *> &names, const char *name)
{
    char *p = GEN_STRDUP(name);
    GEN_ASSERT(L_PTR (p), DML_LST_STATUS_ARG);
    names.push_back(p);
    return E_OK;
}

/* Hands a name list to the caller (none: no array and 0), or frees it
 * when the listing failed with status. */
static int dml_lst_names_out(int status, std::vector<char *> &names, char ***names_p, int *num_names_p)
{
    if (status == E_OK && names.empty())
        return E_OK;
    void *_new_buf = status == E_OK ? GEN_MALLOC(names.size() * sizeof(char *)) : nullptr;
    if (status != E_OK || !GEN_CHECK(L_PTR(_new_buf))) {
        for (char *n : names)
            GEN_FREE(n);
        return status != E_OK ? status : DML_LST_STATUS_ARG;
    }
    std::memcpy(_new_buf, names.data(), names.size() * sizeof(char *));
    *names_p = (char **)_new_buf;
    *num_names_p = (int)names.size();
    return E_OK;
}

/* dml__lst_lyr_drill_names
 *     The names of the board drill rows of type_mask whose span covers the
 *     named row, in row order; none for a drill, rout or misc row. */
int dml__lst_lyr_drill_names(int lstid, const char *name, int type_mask, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (name) && L_PTR (names_p) && L_PTR (num_names_p), DML_LST_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    dml_lst_elem e;
    GEN_RAISE(dml_lst_find_row(lstid, name, &e));
    if (dml_lst_is_drill_type(e.u.lyr.type) || e.u.lyr.context == DML_LYR_CONTEXT_MISC)
        return E_OK;
    GEN_ASSERT((type_mask & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) == type_mask && type_mask != 0,
               DML_LST_STATUS_NO_LYR);
    std::vector<char *> names;
    int status = E_OK;
    for (int row = 1; row < DML_LST(lstid)->num_rows && status == E_OK; row++) {
        dml_lst_elem d;
        status = dml_lst_row_elem(lstid, row, &d);
        if (status != E_OK || d.type != DML_LST_LYR || d.u.lyr.context != DML_LYR_CONTEXT_BOARD ||
            !(d.u.lyr.type & type_mask))
            continue;
        int start = -1, end = -1;
        status = dml__lst_span_rows(lstid, &d, &start, &end);
        if (status == E_OK && start > 0 && end > 0 && start <= e.row && e.row <= end)
            status = dml_lst_name_add(names, d.u.lyr.name);
    }
    GEN_RAISE(dml_lst_names_out(status, names, names_p, num_names_p));
    return E_OK;
}

/* dml__lst_lyr_drills
 *     The drill layers of the layer's step whose span covers the layer, in
 *     row order; names without a layer entity are skipped. */
int dml__lst_lyr_drills(int lyrid, int type_mask, int *num_p, int **drill_lyrids_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (num_p) && L_PTR (drill_lyrids_p), DML_LST_STATUS_ARG);
    *num_p = 0;
    *drill_lyrids_p = nullptr;
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    int stpid = dml_table[lyrid].parent;
    char **names = nullptr;
    int num_names = 0;
    GEN_RAISE(dml__lst_lyr_drill_names(lstid, dml_table[lyrid].name, type_mask, &names, &num_names));
    std::vector<int> ids;
    int status = E_OK;
    for (int i = 0; i < num_names && status == E_OK; i++) {
        int32_t exists = 0;
        int id = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_LYR, names[i], stpid, 0, &exists, &id);
        if (status == E_OK && exists)
            ids.push_back(id);
    }
    gen__str_list_free(names, num_names);
    GEN_RAISE(status);
    if (ids.empty())
        return E_OK;
    *drill_lyrids_p = (int *)GEN_MALLOC(ids.size() * sizeof(int));
    GEN_ASSERT(*drill_lyrids_p != NULL, DML_LST_STATUS_ALLOC);
    std::memcpy(*drill_lyrids_p, ids.data(), ids.size() * sizeof(int));
    *num_p = (int)ids.size();
    return E_OK;
}

/* dml__lst_span_lyr_names
 *     The names of the board rows inside a drill's span that are not drill
 *     rows. */
int dml__lst_span_lyr_names(int lstid, const char *drill_name, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(IS_LST (lstid) && L_PTR (drill_name) && L_PTR (names_p) && L_PTR (num_names_p), DML_LST_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    dml_lst_elem d;
    GEN_RAISE(dml_lst_find_row(lstid, drill_name, &d));
    int start = -1, end = -1;
    GEN_RAISE(dml__lst_span_rows(lstid, &d, &start, &end));
    std::vector<char *> names;
    int status = E_OK;
    for (int row = start; start > 0 && end > 0 && row <= end && status == E_OK; row++) {
        const dml_lst_lyr_struc *r = dml_lst_row_rec(DML_LST(lstid), row);
        if (r && r->context == DML_LYR_CONTEXT_BOARD && !dml_lst_is_drill_type(r->type))
            status = dml_lst_name_add(names, r->name);
    }
    GEN_RAISE(dml_lst_names_out(status, names, names_p, num_names_p));
    return E_OK;
}

/* The first board copper row of a side (-1 when none). */
static int dml_lst_outer_copper_row(int lstid, int side, int *row_p)
{
    *row_p = -1;
    int pos = 0;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, DML_LYR_TYPE_COPPER, DML_LYR_CONTEXT_BOARD, side, &pos, &e, &found));
    if (found)
        *row_p = e.row;
    return E_OK;
}

/* dml__lst_through_drills
 *     The drill layers of a step (board rows of type drill) whose span
 *     reaches both outer copper rows; none when the board lacks a top or a
 *     bottom copper row. */
int dml__lst_through_drills(int stpid, int **lyrids_p, int *nlyrs_p)
{
    GEN_ASSERT(L_PTR(lyrids_p) && L_PTR(nlyrs_p), DML_LST_STATUS_ARG);
    *lyrids_p = nullptr;
    *nlyrs_p = 0;
    int32_t lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    int top = -1, bot = -1;
    GEN_RAISE(dml_lst_outer_copper_row(lstid, DML_LYR_SIDE_TOP, &top));
    GEN_RAISE(dml_lst_outer_copper_row(lstid, DML_LYR_SIDE_BOTTOM, &bot));
    if (top < 0 || bot < 0)
        return E_OK;
    std::vector<int> ids;
    for (int row = 1; row < DML_LST(lstid)->num_rows; row++) {
        dml_lst_elem d;
        GEN_RAISE(dml_lst_row_elem(lstid, row, &d));
        if (d.type != DML_LST_LYR || d.u.lyr.type != DML_LYR_TYPE_DRL || d.u.lyr.context != DML_LYR_CONTEXT_BOARD)
            continue;
        int start = -1, end = -1;
        GEN_RAISE(dml__lst_span_rows(lstid, &d, &start, &end));
        if (start < 0 || start > top || end < bot)
            continue;
        int32_t found = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, d.u.lyr.name, stpid, 0, &found, &id));
        GEN_ASSERT(found, DML_LST_STATUS_ARG);
        ids.push_back(id);
    }
    if (ids.empty())
        return E_OK;
    int *lyrids = (int *)GEN_MALLOC(ids.size() * sizeof(int));
    GEN_ASSERT(lyrids != NULL, DML_LST_STATUS_ALLOC);
    std::memcpy(lyrids, ids.data(), ids.size() * sizeof(int));
    *lyrids_p = lyrids;
    *nlyrs_p = (int)ids.size();
    return E_OK;
}

/* wox_lst_exec.cpp
 *     The executors of the matrix commands: each changes the job matrix
 *     through the data model and, when a page shows the matrix, updates the
 *     page at once. A missing step or layer is reported with its name and
 *     leaves the matrix unchanged. */
#include "wox_lst_p.h"

#include "iol.h"

#include <vector>

using namespace wox_lst_p;

namespace {

/* The page of a matrix, -1 when none. */
int page_of(int lstid)
{
    // Starts at -1 so that a failed lookup (any status other than E_OK) counts as "no page" rather
    // than as an error.
    int lst_num = -1;
    if (wox__lst_find(lstid, &lst_num) != E_OK)
        return -1;
    return lst_num;
}

// Model errors are raised. A name the model does not find is logged and returned as
// WOX_LST_STATUS_NO_STEP, so callers stop before they write anything.
int find_step(int lstid, const char *stp, dml_lst_elem *e)
{
    bool found = false;
    GEN_RAISE(dml__lst_find_stp(lstid, stp, e, &found));
    if (!found) {
        gen__log_report("ERROR", "step does not exist - %s", stp);
        return WOX_LST_STATUS_NO_STEP;
    }
    return E_OK;
}

// Same as find_step for layers: a model error is raised, and an unknown name is logged and returns
// WOX_LST_STATUS_NO_LAYER.
int find_layer(int lstid, const char *lyr, dml_lst_elem *e)
{
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(lstid, lyr, e, &found));
    if (!found) {
        gen__log_report("ERROR", "layer does not exist - %s", lyr);
        return WOX_LST_STATUS_NO_LAYER;
    }
    return E_OK;
}

/* Redraws a layer head, or the whole page when asked. */
int redraw_layer(int lst_num, const char *name, bool whole)
{
    // With no page the model change still stands; only the drawing is skipped.
    if (lst_num == -1)
        return E_OK;
    if (whole)
        GEN_RAISE(wox__lst_draw_all(lst_num));
    else
        GEN_RAISE(wox__lst_draw_lyr_head(lst_num, name));
    return E_OK;
}

// False when wox__lst_rec gives no record, so no whole-page redraw is chosen for a matrix without
// a record.
bool show_span(int lst_num)
{
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    return lst && lst->show_span;
}

// Counts the matrix's layers whose context is DML_LYR_CONTEXT_BOARD, with the other filters as
// passed, and writes the count to *num_p.
int board_non_drill_rows(int lstid, int *num_p)
{
    GEN_RAISE(dml__lst_count_lyrs(lstid, nullptr, -193, DML_LYR_CONTEXT_BOARD, -1, num_p));
    return E_OK;
}

// Refills the page's forms after rows or columns are removed. A matrix with no page is left alone.
int refill(int lst_num)
{
    if (lst_num != -1)
        GEN_RAISE(wox__lst_fill_forms(lst_num));
    return E_OK;
}

} // namespace

/* ---- steps ---- */

int wox__lst_add_step(int lstid, const char *stp, int col)
{
    GEN_ASSERT(L_PTR (stp), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    lst_elem.type = DML_LST_STP;
    // The third argument states that the name fits the field with room for its terminator.
    COPY_NAME(lst_elem.u.stp.name, stp, STRLEN(stp) <= (sizeof(lst_elem.u.stp.name)-1));
    // A column of -1 means "append": dml__lst_add_col makes a new column and writes its index into
    // col.
    if (col == -1)
        GEN_RAISE(dml__lst_add_col(lstid, &col));
    // Steps live in row 0, the head row, one per column; layers live in column 0.
    lst_elem.row = 0;
    lst_elem.col = col;
    GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    // Only the new step's head is drawn, and only when a page shows the matrix.
    const int lst_num = page_of(lstid);
    if (lst_num != -1)
        GEN_RAISE(wox__lst_draw_stp_head(lst_num, lst_elem.u.stp.name));
    return E_OK;
}

int wox__lst_rename_step(int lstid, const char *stp, const char *new_name)
{
    GEN_ASSERT(L_PTR (stp) && L_PTR (new_name), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    // find_step fills the element with its stored values, so the step keeps its column; only the
    // name changes before it is written back.
    GEN_RAISE(find_step(lstid, stp, &lst_elem));
    COPY_NAME(lst_elem.u.stp.name, new_name, STRLEN(new_name) <= (sizeof(lst_elem.u.stp.name)-1));
    GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
    const int lst_num = page_of(lstid);
    if (lst_num != -1)
        GEN_RAISE(wox__lst_draw_stp_head(lst_num, lst_elem.u.stp.name));
    return E_OK;
}

int wox__lst_delete_step(int lstid, const char *stp)
{
    GEN_ASSERT(L_PTR (stp), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_step(lstid, stp, &lst_elem));
    // Removing the step's column removes the step and its cells. No page redraw or refill is done
    // here.
    GEN_RAISE(dml__lst_delete_col(lstid, lst_elem.col));
    return E_OK;
}

/* ---- layers ---- */

int wox__lst_add_layer(int lstid, const char *lyr, int row, int context, int type, int polarity,
                       const char *sub_type)
{
    GEN_ASSERT(L_PTR (lyr), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    lst_elem.type = DML_LST_LYR;
    // A layer is inserted at the given row of column 0.
    lst_elem.row = row;
    lst_elem.col = 0;
    COPY_NAME(lst_elem.u.lyr.name, lyr, STRLEN(lyr) <= (sizeof(lst_elem.u.lyr.name)-1));
    lst_elem.u.lyr.context = context;
    lst_elem.u.lyr.type = type;
    lst_elem.u.lyr.polarity = polarity;
    // The sub type is stored only when the matrix knows a color for it under the layer's type.
    // Otherwise the zeroed element leaves sub type and color empty.
    if (!STREMPTY(sub_type)) {
        int color = 0;
        bool found = false;
        GEN_RAISE(dml__lst_color_find(lstid, type, sub_type, &color, &found));
        if (found) {
            COPY_NAME(lst_elem.u.lyr.sub_type, sub_type,
                      STRLEN(sub_type) <= (sizeof(lst_elem.u.lyr.sub_type)-1));
            lst_elem.u.lyr.color = color;
        }
    }
    GEN_RAISE(dml__lst_insert(lstid, &lst_elem));
    int lst_num = page_of(lstid);
    // A matrix with no page gets a hidden one, so the assertion below always sees a page number.
    if (lst_num == -1)
        GEN_RAISE(wox__lst_open_hidden(lstid, &lst_num));
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    // Adding a drill row while spans are shown redraws the whole page, since spans are drawn
    // across rows. Otherwise only the layer head is drawn.
    const bool whole = is_drill_row(lst_elem) && show_span(lst_num);
    GEN_RAISE(redraw_layer(lst_num, lst_elem.u.lyr.name, whole));
    return E_OK;
}

int wox__lst_rename_layer(int lstid, const char *lyr, const char *new_name)
{
    GEN_ASSERT(L_PTR (lyr) && L_PTR (new_name), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_layer(lstid, lyr, &lst_elem));
    COPY_NAME(lst_elem.u.lyr.name, new_name, STRLEN(new_name) <= (sizeof(lst_elem.u.lyr.name)-1));
    GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
    GEN_RAISE(redraw_layer(page_of(lstid), lst_elem.u.lyr.name, false));
    return E_OK;
}

int wox__lst_layer_context(int lstid, const char *lyr, int context)
{
    GEN_ASSERT(L_PTR (lyr), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_layer(lstid, lyr, &lst_elem));
    // Setting the context a layer already has changes neither the model nor the page.
    if (lst_elem.u.lyr.context == context)
        return E_OK;
    int before = 0, after = 0;
    // Board-context layers are counted before and after the change to see whether the count
    // crosses zero. For example, before 1 and after 0 gives (false) != (true), so the whole page
    // is redrawn.
    GEN_RAISE(board_non_drill_rows(lstid, &before));
    lst_elem.u.lyr.context = context;
    GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
    GEN_RAISE(board_non_drill_rows(lstid, &after));
    const int lst_num = page_of(lstid);
    const bool whole =
        show_span(lst_num) && (lst_elem.u.lyr.type >= DML_LYR_TYPE_DRL || (before == 0) != (after == 0));
    GEN_RAISE(redraw_layer(lst_num, lst_elem.u.lyr.name, whole));
    return E_OK;
}

int wox__lst_layer_type(int lstid, const char *lyr, int type)
{
    GEN_ASSERT(L_PTR (lyr), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_layer(lstid, lyr, &lst_elem));
    const int old_type = lst_elem.u.lyr.type;
    const int lst_num = page_of(lstid);
    if (type != old_type) {
        lst_elem.u.lyr.type = type;
        // The old sub type belongs to the old type, so it is cleared. The page's sub-type field is
        // reset only when the record has a page open.
        lst_elem.u.lyr.sub_type[0] = '\0';
        GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
        if (lst_num != -1 && wox__lst_rec(lst_num)->page != -1)
            GEN_RAISE(wox__lst_set_sub_type_field(lst_num, type, ""));
    }
    // The whole page is redrawn only when the DRILL_MASK bit differs between the old and new
    // types. An unchanged type still redraws the layer head.
    const bool whole = show_span(lst_num) && ((old_type & DRILL_MASK) != 0) != ((type & DRILL_MASK) != 0);
    GEN_RAISE(redraw_layer(lst_num, lst_elem.u.lyr.name, whole));
    return E_OK;
}

int wox__lst_layer_polarity(int lstid, const char *lyr, int polarity)
{
    GEN_ASSERT(L_PTR (lyr), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_layer(lstid, lyr, &lst_elem));
    lst_elem.u.lyr.polarity = polarity;
    GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
    GEN_RAISE(redraw_layer(page_of(lstid), lst_elem.u.lyr.name, false));
    return E_OK;
}

/* wox__lst_layer_sub_type
 *     A sub type the matrix does not know for the layer's type changes
 *     nothing and succeeds. */
int wox__lst_layer_sub_type(int lstid, const char *lyr, const char *sub_type)
{
    GEN_ASSERT(L_PTR (lyr) && L_PTR (sub_type), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_layer(lstid, lyr, &lst_elem));
    COPY_NAME(lst_elem.u.lyr.sub_type, sub_type, STRLEN(sub_type) <= (sizeof(lst_elem.u.lyr.sub_type)-1));
    // A color is looked up only for a positive type and a non-empty sub type. An empty sub type
    // clears the field and keeps the color.
    if (lst_elem.u.lyr.type > 0 && sub_type[0]) {
        int color = 0;
        bool found = false;
        GEN_RAISE(dml__lst_color_find(lstid, lst_elem.u.lyr.type, lst_elem.u.lyr.sub_type, &color, &found));
        // An unknown sub type returns before the model is written, so the copy made above is
        // dropped.
        if (!found)
            return E_OK;
        lst_elem.u.lyr.color = color;
    }
    GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
    GEN_RAISE(redraw_layer(page_of(lstid), lst_elem.u.lyr.name, false));
    return E_OK;
}

int wox__lst_layer_drill(int lstid, const char *lyr, const char *start_name, const char *end_name)
{
    GEN_ASSERT(L_PTR (lyr) && L_PTR (start_name) && L_PTR (end_name), WOX_LST_STATUS_ARG);
    dml_lst_elem lst_elem{};
    GEN_RAISE(find_layer(lstid, lyr, &lst_elem));
    // Only drill and rout layers take a span; any other type returns WOX_LST_STATUS_SPAN with the
    // matrix unchanged.
    if (!(lst_elem.u.lyr.type == DML_LYR_TYPE_DRL || lst_elem.u.lyr.type == DML_LYR_TYPE_ROUT)) {
        GEN_TRACE();
        return WOX_LST_STATUS_SPAN;
    }
    COPY_NAME(lst_elem.u.lyr.start_name, start_name,
              STRLEN(start_name) <= (sizeof(lst_elem.u.lyr.start_name)-1));
    COPY_NAME(lst_elem.u.lyr.end_name, end_name, STRLEN(end_name) <= (sizeof(lst_elem.u.lyr.end_name)-1));
    GEN_RAISE(dml__lst_set_elem(lstid, &lst_elem));
    const int lst_num = page_of(lstid);
    // Spans are drawn only when the page shows them, and then the whole page is redrawn.
    if (show_span(lst_num))
        GEN_RAISE(wox__lst_draw_all(lst_num));
    return E_OK;
}

/* ---- rows and columns ---- */

int wox__lst_delete_row(int lstid, int row)
{
    GEN_RAISE(dml__lst_delete_row(lstid, row));
    // After a row is removed, the page's forms are refilled so they match the model.
    GEN_RAISE(refill(page_of(lstid)));
    return E_OK;
}

int wox__lst_delete_col(int lstid, int col)
{
    dml_lst_elem head{};
    GEN_RAISE(dml__lst_get_elem(lstid, 0, col, &head));
    GEN_RAISE(dml__lst_delete_col(lstid, col));
    GEN_RAISE(refill(page_of(lstid)));
    return E_OK;
}

int wox__lst_insert_row(int lstid, int row)
{
    // The insert, move, copy, duplicate and add executors below change only the model; none of
    // them redraws the page.
    GEN_RAISE(dml__lst_insert_row(lstid, row));
    return E_OK;
}

int wox__lst_insert_col(int lstid, int col)
{
    GEN_RAISE(dml__lst_insert_col(lstid, col));
    return E_OK;
}

int wox__lst_move_row(int lstid, int row, int ins_row)
{
    GEN_RAISE(dml__lst_move_row(lstid, row, ins_row));
    return E_OK;
}

int wox__lst_move_col(int lstid, int col, int ins_col)
{
    GEN_RAISE(dml__lst_move_col(lstid, col, ins_col));
    return E_OK;
}

/* Copying puts a copy of the row (column) at the target; duplicating puts
 * it just after the source. */
int wox__lst_copy_row(int lstid, int row, int ins_row)
{
    GEN_RAISE(dml__lst_dup_row(lstid, row, ins_row));
    return E_OK;
}

int wox__lst_copy_col(int lstid, int col, int ins_col)
{
    GEN_RAISE(dml__lst_dup_col(lstid, col, ins_col));
    return E_OK;
}

int wox__lst_dup_row(int lstid, int row)
{
    GEN_RAISE(dml__lst_dup_row_next(lstid, row));
    return E_OK;
}

int wox__lst_dup_col(int lstid, int col)
{
    GEN_RAISE(dml__lst_dup_col_next(lstid, col));
    return E_OK;
}

int wox__lst_add_row(int lstid, int *row_p)
{
    GEN_RAISE(dml__lst_add_row(lstid, row_p));
    return E_OK;
}

int wox__lst_add_col(int lstid, int *col_p)
{
    GEN_RAISE(dml__lst_add_col(lstid, col_p));
    return E_OK;
}

/* ---- rearranging rows from the input files ---- */

int wox__lst_input_update(int lstid)
{
    int jobid = NULL_DID;
    // The matrix's "jobid" names the job whose input files are read.
    GEN_RAISE(get_int(lstid, "jobid", &jobid));
    std::vector<char *> names;
    int pos = 0;
    // The loop gathers the names of every layer, in the model's order, using pos as the cursor;
    // the -1 filters select all layers.
    for (;;) {
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, -1, -1, -1, &pos, &e, &found));
        if (!found)
            break;
        char *p = GEN_STRDUP(e.u.lyr.name);
        // A failed copy frees the names gathered so far before the assertion reports the failure.
        if (!L_PTR (p)) {
            for (char *n : names)
                GEN_FREE(n);
            GEN_ASSERT(L_PTR (p), WOX_LST_STATUS_ARG);
        }
        names.push_back(p);
    }
    if (names.empty())
        return E_OK;
    // One format entry per name, each -2, passed with the names to the input reader.
    std::vector<int> formats(names.size(), -2);
    dml_lst_elem *elems = nullptr;
    const int status = iol__inp_files2lst(jobid, names.data(), (int)names.size(), formats.data(), 0, &elems);
    const int num = (int)names.size();
    // The names are freed before the reader's status is raised, so a failure does not leave them
    // allocated.
    for (char *n : names)
        GEN_FREE(n);
    GEN_RAISE(status);
    int result = E_OK;
    // At most num returned elements are read; elements that are not layers are skipped, and the
    // loop stops at the first error.
    for (int i = 0; elems && i < num && result == E_OK; i++) {
        if (elems[i].type != DML_LST_LYR)
            continue;
        dml_lst_elem cur{};
        bool found = false;
        result = dml__lst_find_lyr(lstid, elems[i].u.lyr.name, &cur, &found);
        // A layer from the input files that is not in the matrix is reported as
        // WOX_LST_STATUS_ARG.
        if (result == E_OK && !GEN_CHECK(found))
            result = WOX_LST_STATUS_ARG;
        // The row is moved to the input's position first, and the stored element is then
        // overwritten with the input's fields.
        if (result == E_OK && cur.row != elems[i].row)
            result = dml__lst_move_row(lstid, cur.row, elems[i].row);
        if (result == E_OK)
            result = dml__lst_set_elem(lstid, &elems[i]);
    }
    // The elements are freed and the page refreshed even after a failure; the first failure is
    // raised only after the refresh.
    if (elems)
        GEN_FREE(elems);
    GEN_RAISE(wox__lst_refresh(lstid));
    GEN_RAISE(result);
    return E_OK;
}

/* wox_lst_edit.cpp
 *     The editing operations of the matrix page: the information forms'
 *     fields, the sub-type list, dragging an end of a drill span, moving or
 *     copying rows and columns onto a target, and the Edit and Actions items.
 *     Every change of the matrix is a line command followed by
 *     "matrix_refresh"; in view-only mode the forms refuse edits. */
#include "wox_lst_p.h"

#include "edt.h"
#include "iol.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace wox_lst_p;

namespace {

/* The current element of a page; a failed check without one. */
int current(const wox_lst_struc *lst, dml_lst_elem *e)
{
    GEN_ASSERT(lst->ext.uid != -1, WOX_LST_STATUS_ARG);
    bool found = false;
    GEN_RAISE(dml__lst_find_uid_elem(lst->lstid, lst->ext.uid, e, &found));
    GEN_ASSERT(found, WOX_LST_STATUS_ARG);
    return E_OK;
}

/* A failed form command refills the forms from the matrix. */
int refill(int lst_num, int status)
{
    const int _s = wox__lst_fill_forms(lst_num);
    GEN_ASSERT(_s == E_OK, _s);
    // The status of the refill takes precedence: when refilling the forms fails, that failure is
    // returned instead of the form command's status.
    return status;
}

/* The type of a "lyr_type" option index: 1 shifted, 512 read as 1024. */
int type_of_option(int index)
{
    // For example, index 3 gives 1 << 3 = 8, which is returned unchanged; only a shift equal to
    // DML_LYR_TYPE_COMP is replaced by DML_LYR_TYPE_MASK.
    const int type = 1 << index;
    return type == DML_LYR_TYPE_COMP ? DML_LYR_TYPE_MASK : type;
}

int option_of(int pd, const char *name, int *index_p)
{
    *index_p = -1;
    GEN_RAISE(gui__page_get_option(pd, name, index_p));
    return E_OK;
}

/* Runs a command for each selected layer. */
template <class F> int for_selected_layers(const wox_lst_struc *lst, F f)
{
    char **names = nullptr;
    int num = 0;
    // The loop below stops at the first command that fails, but the name list is still freed
    // before that status is raised.
    GEN_RAISE(selected_layers(lst, &names, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = f(names[i]);
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

/* The selected rows and columns (allocated lists, freed by the caller). */
struct selection_struc {
    // Row and column indices of the selection, as returned by dml__lst_rows and dml__lst_cols,
    // each with its count.
    int *rows = nullptr, num_rows = 0;
    int *cols = nullptr, num_cols = 0;
    // The destructor releases both lists, so each local selection_struc frees them on every return
    // path, including early GEN_RAISE exits.
    ~selection_struc()
    {
        if (rows)
            GEN_FREE(rows);
        if (cols)
            GEN_FREE(cols);
    }
};

int selection(const wox_lst_struc *lst, selection_struc *s)
{
    GEN_RAISE(dml__lst_rows(lst->lstid, 0, &s->rows, &s->num_rows));
    GEN_RAISE(dml__lst_cols(lst->lstid, 0, &s->cols, &s->num_cols));
    return E_OK;
}

/* The uids of the selected rows or columns, in matrix order. */
int selected_uids(const wox_lst_struc *lst, const selection_struc &s, bool rows, std::vector<int> *uids)
{
    int *u = nullptr;
    const int n = rows ? s.num_rows : s.num_cols;
    uids->clear();
    // An empty selection yields an empty vector without calling into dml.
    if (n == 0)
        return E_OK;
    if (rows)
        GEN_RAISE(dml__lst_rows_uids(lst->lstid, s.rows, n, &u));
    else
        GEN_RAISE(dml__lst_cols_uids(lst->lstid, s.cols, n, &u));
    // The n uids are copied into the vector, and the array allocated by dml is freed at once.
    uids->assign(u, u + n);
    GEN_FREE(u);
    return E_OK;
}

/* The current row or column of a uid; a failed check when it is gone. */
int place_of(const wox_lst_struc *lst, int uid, int *row_p, int *col_p)
{
    bool found = false;
    // Positions are looked up again for each uid because every earlier matrix command may have
    // shifted rows or columns.
    GEN_RAISE(dml__lst_find_uid(lst->lstid, uid, row_p, col_p, &found));
    GEN_ASSERT(found, WOX_LST_STATUS_ARG);
    return E_OK;
}

/* Issues a command for each selected row, then for each selected column,
 * each found again by its uid; the first failure stops; then
 * "matrix_refresh". */
int each_selected(const wox_lst_struc *lst, const selection_struc &s, int (*row_comm)(int, int),
                  int (*col_comm)(int, int))
{
    // All uids are collected before any command runs: after row 3 is deleted, row 5 becomes row 4,
    // so stored indices would go stale while uids stay valid.
    std::vector<int> row_uids, col_uids;
    GEN_RAISE(selected_uids(lst, s, true, &row_uids));
    GEN_RAISE(selected_uids(lst, s, false, &col_uids));
    for (int uid : row_uids) {
        int r = -1, c = -1;
        GEN_RAISE(place_of(lst, uid, &r, &c));
        // The row command gets only the row of the uid; the column found by place_of is ignored
        // here, and the reverse holds for columns below.
        GEN_RAISE(row_comm(lst->lstid, r));
    }
    for (int uid : col_uids) {
        int r = -1, c = -1;
        GEN_RAISE(place_of(lst, uid, &r, &c));
        GEN_RAISE(col_comm(lst->lstid, c));
    }
    // The refresh runs only when every command succeeded; a failure returns before it.
    GEN_RAISE(jox__comm_matrix_refresh(lst->lstid));
    return E_OK;
}

/* The element under a window point; a hit in the drill-span part counts as
 * the layer head. */
int pick_elem(int lst_num, int x, int y, int *row_p, int *col_p, int *found_p)
{
    GEN_RAISE(wox__lst_hit(lst_num, x, y, row_p, col_p, found_p));
    // A column of -1 marks a hit in the drill-span part and is mapped to column 0, the layer head.
    if (*found_p && *col_p == -1)
        *col_p = 0;
    return E_OK;
}

int ask(const wox_lst_struc *lst, int *ok_p)
{
    char text[200];
    // The translated message is copied into a 200-byte buffer; snprintf truncates longer text.
    std::snprintf(text, sizeof(text), "%s", gen__nls_nlst(GEN_NLS_KEY("The operation cannot be undone. Continue ?")));
    void *w = nullptr;
    GEN_RAISE(gui__page_get_main_widget(lst->page, &w));
    *ok_p = 0;
    GEN_RAISE(gui__qt_question_box(w, text, ok_p));
    return E_OK;
}

/* The sub type chosen in the list (or cleared) for every selected layer. */
int sub_type_apply(int pd, const char *text)
{
    LST_OF_PAGE(pd, lst);
    // A null text is treated as empty, which clears the sub type on every selected layer and in
    // the field.
    const char *sub_type = text ? text : "";
    GEN_RAISE(for_selected_layers(lst, [&](const char *name) {
        GEN_RAISE(wox__comm_exec_save_job(lst->lstid, name, sub_type));
        return E_OK;
    }));
    // The field is set only after the command succeeded for each selected layer.
    GEN_RAISE(gui__page_set_text(lst->page, "lyr_sub_type", sub_type));
    return E_OK;
}

/* The drill rows as drawn, with their line ends, for the span drag. */
struct span_row_struc {
    int row;
    // x is the drawn column of the drill line, top and bot are its end points, and top_shown and
    // bot_shown tell whether each end is drawn.
    int x, top, bot, top_shown, bot_shown;
};

int span_rows(int lst_num, std::vector<span_row_struc> *out)
{
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    out->clear();
    // pos is the cursor that dml__lst_next_lyr advances; the loop ends when no further board drill
    // layer is found.
    int pos = 0;
    for (;;) {
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lst->lstid, nullptr, DRILL_MASK, DML_LYR_CONTEXT_BOARD, -1, &pos, &e, &found));
        if (!found)
            break;
        span_row_struc s{};
        s.row = e.row;
        int shown = 0;
        GEN_RAISE(wox__lst_drill_line_ends(lst_num, e.row, &s.x, &s.top, &s.bot, &s.top_shown, &s.bot_shown, &shown));
        // Rows whose drill line is not shown are skipped, so a grab can never pick them.
        if (shown)
            out->push_back(s);
    }
    return E_OK;
}

/* The layer row under a point of the drill-span part, -1 for none. */
int span_target(int lst_num, int x, int y, int *row_p)
{
    int row = -1, col = -1, found = 0;
    GEN_RAISE(wox__lst_hit(lst_num, x, y, &row, &col, &found));
    *row_p = found && col == -1 && row > 0 ? row : -1;
    return E_OK;
}

} // namespace

/* ---- information-form edits ---- */

namespace {

/* A name typed into "stp_name" or "lyr_name": refused in view-only mode;
 * when activated the command of the current element runs (a failed one
 * refills the forms), then the current element moves on. */
template <class F> int name_edit(int pd, gui_page_resp_struc *resp, int direction, F issue)
{
    GEN_ASSERT(L_PTR(resp), WOX_LST_STATUS_ARG);
    LST_OF_PAGE(pd, lst);
    // View-only mode is checked before the current element, so the edit is refused even when
    // nothing is current.
    if (csn__ver_is_view_only(0))
        return WOX_LST_STATUS_VIEW;
    dml_lst_elem e{};
    GEN_RAISE(current(lst, &e));
    // Reason 0 issues the command; any other reason only moves the current element.
    if (resp->r.textf.reason == 0) {
        const char *typed = resp->r.textf.text ? resp->r.textf.text : "";
        int status = E_OK;
        // Errors from the lambda's own calls are raised, while the matrix command's result comes
        // back through status, so a refused command refills the forms and skips the move.
        GEN_RAISE(issue(lst, e, typed, &status));
        if (status != E_OK)
            return refill(lst_num_, status);
    }
    GEN_RAISE(wox__lst_move_current(lst_num_, direction));
    return E_OK;
}

/* An option chosen in "lyr_context", "lyr_type" or "lyr_polarity": refused
 * in view-only mode; needs a current element. */
template <class F> int option_edit(int pd, gui_page_resp_struc *resp, F apply)
{
    GEN_ASSERT(L_PTR(resp), WOX_LST_STATUS_ARG);
    LST_OF_PAGE(pd, lst);
    if (csn__ver_is_view_only(0))
        return WOX_LST_STATUS_VIEW;
    // Only the presence of a current uid is required; the element itself is not fetched.
    GEN_ASSERT(lst->ext.uid != -1, WOX_LST_STATUS_ARG);
    int index = 0;
    GEN_RAISE(gui__page_get_resp_opt(resp, 0, &index));
    // A negative option index is clamped to 0 before it is applied.
    GEN_RAISE(apply(lst, lst_num_, std::max(index, 0)));
    return E_OK;
}

} // namespace

int wox__lst_stp_name_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    return name_edit(pd, resp, 3, [](const wox_lst_struc *lst, const dml_lst_elem &e, const char *typed, int *st) {
        if (e.type == DML_LST_STP) {
            // The comparison ignores case, so a name that differs only in case issues no rename.
            if (gen__str_cmp_nc(typed, e.u.stp.name) != 0)
                *st = jox__comm_matrix_rename_step(lst->lstid, e.u.stp.name, typed);
            return E_OK;
        }
        GEN_ASSERT(e.type == DML_LST_STP_EMP, WOX_LST_STATUS_ARG);
        *st = jox__comm_matrix_add_step(lst->lstid, typed, e.col);
        return E_OK;
    });
}

int wox__lst_lyr_name_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    return name_edit(pd, resp, 1, [pd](const wox_lst_struc *lst, const dml_lst_elem &e, const char *typed, int *st) {
        if (e.type == DML_LST_LYR) {
            if (gen__str_cmp_nc(typed, e.u.lyr.name) != 0)
                *st = jox__comm_matrix_rename_layer(lst->lstid, e.u.lyr.name, typed);
            return E_OK;
        }
        // Any element other than a layer or an empty layer slot fails the check.
        GEN_ASSERT(e.type == DML_LST_LYR_EMP, WOX_LST_STATUS_ARG);
        int context = 0, type = 0, polarity = 0;
        GEN_RAISE(option_of(pd, "lyr_context", &context));
        GEN_RAISE(option_of(pd, "lyr_type", &type));
        GEN_RAISE(option_of(pd, "lyr_polarity", &polarity));
        /* the sub type is read as well, but the command carries none */
        char sub_type[LEN_NAME + 1] = "";
        GEN_RAISE(gui__page_get_text(pd, "lyr_sub_type", sub_type, sizeof(sub_type)));
        *st = jox__comm_matrix_add_layer(lst->lstid, typed, e.row, 1 << std::max(context, 0),
                                         type_of_option(std::max(type, 0)), std::max(polarity, 0));
        return E_OK;
    });
}

int wox__lst_lyr_context_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    return option_edit(pd, resp, [](const wox_lst_struc *lst, int lst_num, int index) {
        // The option index becomes a bit, e.g. index 1 gives 2.
        const int context = 1 << index;
        GEN_RAISE(for_selected_layers(lst, [&](const char *name) {
            GEN_RAISE(jox__comm_matrix_layer_context(lst->lstid, name, context));
            return E_OK;
        }));
        // The whole page is redrawn only when the context is 2, that is, option index 1.
        if (context == 2)
            GEN_RAISE(wox__lst_draw_all(lst_num));
        return E_OK;
    });
}

int wox__lst_lyr_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    return option_edit(pd, resp, [pd](const wox_lst_struc *lst, int lst_num, int index) {
        const int type = type_of_option(index);
        int num = 0;
        GEN_RAISE(for_selected_layers(lst, [&](const char *name) {
            // num counts the selected layers, so the check below can tell whether any command was
            // issued.
            num++;
            GEN_RAISE(jox__comm_matrix_layer_type(lst->lstid, name, type));
            return E_OK;
        }));
        // With no layer selected, only the sub-type field is updated to match the chosen type,
        // keeping its current text.
        if (num == 0) {
            char text[LEN_NAME + 1] = "";
            GEN_RAISE(gui__page_get_text(pd, "lyr_sub_type", text, sizeof(text)));
            GEN_RAISE(wox__lst_set_sub_type_field(lst_num, type, text));
        }
        return E_OK;
    });
}

int wox__lst_lyr_polarity_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    return option_edit(pd, resp, [](const wox_lst_struc *lst, int, int index) {
        GEN_RAISE(for_selected_layers(lst, [&](const char *name) {
            // Unlike context and type, the polarity index is passed directly, not shifted into a
            // bit.
            GEN_RAISE(jox__comm_matrix_layer_polar(lst->lstid, name, index));
            return E_OK;
        }));
        return E_OK;
    });
}

/* ---- the sub-type list ---- */

int wox__lst_sub_type_list_cb(int pd, const char *, gui_page_resp_struc *)
{
    LST_OF_PAGE(pd, lst);
    // Without a current element, no popup is shown.
    if (lst->ext.uid == -1)
        return E_OK;
    int index = -1;
    GEN_RAISE(option_of(pd, "lyr_type", &index));
    if (index < 0)
        return E_OK;
    const int type = type_of_option(index);
    char **names = nullptr;
    int num = 0;
    // The items below point into names, so names is freed only after the popup call returns.
    GEN_RAISE(dml__lst_sub_types(lst->lstid, type, &names, &num));
    std::vector<const char *> items;
    for (int i = 0; i < num; i++)
        items.push_back(names[i]);
    // For the mask type, the wire-bonding sub type is removed from the offered list; only its
    // first match is erased, because of the break.
    if (type == DML_LYR_TYPE_MASK) {
        const char *wb = nullptr;
        dml__lst_lyr_sub_type_name(DML_LYR_SUB_TYPE_WIRE_BONDING, &wb);
        for (size_t i = 0; wb && i < items.size(); i++)
            if (std::strcmp(items[i], wb) == 0) {
                items.erase(items.begin() + (long)i);
                break;
            }
    }
    gui_util_list_ext_struc ext{};
    ext.title = "Layer Sub Type";
    ext.ok_cb = wox__lst_sub_type_choose;
    ext.middle_cb = wox__lst_sub_type_clear;
    ext.middle_label = "Clear";
    // The middle button, labelled Clear, calls wox__lst_sub_type_clear; the popup shows six rows.
    ext.middle_empty = 1;
    ext.sel_mode = 0;
    ext.num_visible = 6;
    // The status is kept so the name list is freed before any failure is raised.
    const int status = gui__util_list_popup_ex(pd, "lyr_sub_type", items.data(), (int)items.size(), pd, &ext);
    if (names)
        gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

int wox__lst_sub_type_choose(int pd, const char *text)
{
    // The OK callback applies the chosen text to the selected layers and the field.
    GEN_RAISE(sub_type_apply(pd, text));
    return E_OK;
}

int wox__lst_sub_type_clear(int pd, const char *)
{
    // Clear applies an empty sub type through the same path as a choice.
    GEN_RAISE(sub_type_apply(pd, ""));
    return E_OK;
}

/* ---- dragging an end of a drill span ---- */

int wox__lst_span_grab(int lst_num, int x, int y, int *grabbed_p)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (grabbed_p), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    *grabbed_p = 0;
    // Nothing can be grabbed while drill spans are hidden.
    if (!lst->show_span)
        return E_OK;
    std::vector<span_row_struc> rows;
    GEN_RAISE(span_rows(lst_num, &rows));
    for (const span_row_struc &s : rows) {
        // The tolerance is 6 pixels on each axis: with the line at x = 104, a press at x = 100 is
        // within it, one at x = 95 is not.
        if (std::abs(x - s.x) > 6)
            continue;
        int start = -1;
        // The top end is tried first, so when both ends lie within 6 pixels, the top wins; start 1
        // marks the top end and 0 the bottom end.
        if (s.top_shown && std::abs(y - s.top) <= 6)
            start = 1;
        else if (s.bot_shown && std::abs(y - s.bot) <= 6)
            start = 0;
        if (start == -1)
            continue;
        // The selection is reduced to the drill row's head, and events are processed so it is
        // drawn before mode 3 begins.
        GEN_RAISE(dml__lst_select_all(lst->lstid, 0, wox__lst_select_cb));
        GEN_RAISE(dml__lst_set_select(lst->lstid, s.row, 0, 1, wox__lst_select_cb));
        gui__x_process_events();
        GEN_RAISE(wox__lst_set_mode(lst_num, 3));
        lst->span_row = s.row;
        // span_row and span_start are read later by the feedback and drop handlers.
        lst->span_start = (uint8_t)start;
        *grabbed_p = 1;
        // Feedback is drawn at the grab point right away.
        GEN_RAISE(wox__lst_span_feedback(lst_num, x, y));
        return E_OK;
    }
    return E_OK;
}

int wox__lst_span_feedback(int lst_num, int x, int y)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int row = -1;
    GEN_RAISE(span_target(lst_num, x, y, &row));
    // Nothing is drawn without a target row or when gd is -1.
    if (row == -1 || lst->gd == -1)
        return E_OK;
    int pixel = 0;
    // The previous rubber-band line is erased before the new one is started and drawn, using an
    // XOR pixel.
    GEN_RAISE(gui__x_xor_pixel(gui__x_color_pixel(608585), gui__x_color_pixel(0), &pixel));
    GEN_RAISE(gui__x_rb_erase(lst->gd));
    GEN_RAISE(gui__x_rb_start(lst->gd));
    GEN_RAISE(wox__lst_draw_drill_line(lst_num, lst->span_row, pixel, row, lst->span_start));
    return E_OK;
}

int wox__lst_span_drop(int lst_num, int x, int y)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // The mode ends first, so drag mode is left on every return, even when the drop is ignored.
    GEN_RAISE(wox__lst_end_mode(lst_num));
    int row = -1;
    GEN_RAISE(span_target(lst_num, x, y, &row));
    if (row == -1 || lst->span_row < 1)
        return E_OK;
    dml_lst_elem target{}, drill{};
    GEN_RAISE(dml__lst_get_elem(lst->lstid, row, 0, &target));
    // Only a board-context layer with a type below DML_LYR_TYPE_DRL is accepted as the new end;
    // any other target is ignored.
    if (target.type != DML_LST_LYR || target.u.lyr.context != DML_LYR_CONTEXT_BOARD ||
        target.u.lyr.type >= DML_LYR_TYPE_DRL)
        return E_OK;
    GEN_RAISE(dml__lst_get_elem(lst->lstid, lst->span_row, 0, &drill));
    int start = -1, end = -1, serial = 0;
    char sn[LEN_NAME + 1] = "", en[LEN_NAME + 1] = "";
    GEN_RAISE(dml__lst_drill_span(lst->lstid, drill.u.lyr.name, &start, &end, sn, en, &serial));
    std::string new_start = sn, new_end = en;
    // Example: a span from row 2 to row 6 with its start dropped on row 8 gives end 6 < 8, so the
    // names swap, and the span becomes row 6 to row 8, start kept above end.
    if (lst->span_start) {
        new_start = target.u.lyr.name;
        if (end < row)
            std::swap(new_start, new_end);
    } else {
        new_end = target.u.lyr.name;
        // Likewise, moving the end of a span starting at row 4 onto row 1 swaps the names, so row
        // 1 becomes the start.
        if (row < start)
            std::swap(new_start, new_end);
    }
    GEN_RAISE(jox__comm_matrix_layer_drill(lst->lstid, drill.u.lyr.name, new_start.c_str(), new_end.c_str()));
    return E_OK;
}

/* ---- moving and copying onto a target ---- */

int wox__lst_pick(int lst_num, int button, int x, int y)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // Copy or move is read from the mode before wox__lst_end_mode resets it.
    const int copy = lst->mode == 2;
    // Button 2 cancels the mode; buttons other than 1 and 2 are ignored and leave it active.
    if (button == 2) {
        GEN_RAISE(wox__lst_end_mode(lst_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    GEN_RAISE(wox__lst_end_mode(lst_num));
    int row = -1, col = -1, found = 0;
    GEN_RAISE(pick_elem(lst_num, x, y, &row, &col, &found));
    // The target must be a head in row 0 or column 0; a hit at (0,0) counts as a column target.
    if (!found || (row != 0 && col != 0)) {
        GEN_RAISE(gui__x_beep(50));
        return E_OK;
    }
    const bool row_target = row != 0;
    selection_struc s;
    GEN_RAISE(selection(lst, &s));
    if (s.num_rows == 0 && s.num_cols == 0)
        return WOX_LST_STATUS_NONE;
    if (s.num_rows > 0 && s.num_cols > 0)
        return WOX_LST_STATUS_MIXED;
    // The kind of selection has to match the target: rows onto a row head, columns onto a column
    // head.
    if ((s.num_rows > 0) != row_target)
        return WOX_LST_STATUS_KIND;
    int target_uid = -1;
    // The target is kept as a uid because each move or copy can shift its row or column.
    GEN_RAISE(dml__lst_get_uid(lst->lstid, row, col, &target_uid));
    std::vector<int> uids;
    GEN_RAISE(selected_uids(lst, s, row_target, &uids));
    for (int uid : uids) {
        int r = -1, c = -1, tr = -1, tc = -1;
        GEN_RAISE(place_of(lst, uid, &r, &c));
        GEN_RAISE(place_of(lst, target_uid, &tr, &tc));
        if (row_target)
            GEN_RAISE(copy ? jox__comm_matrix_copy_row(lst->lstid, r, tr) : jox__comm_matrix_move_row(lst->lstid, r, tr));
        else
            GEN_RAISE(copy ? jox__comm_matrix_copy_col(lst->lstid, c, tc) : jox__comm_matrix_move_col(lst->lstid, c, tc));
    }
    // A single refresh follows all moves or copies; a failure skips it.
    GEN_RAISE(jox__comm_matrix_refresh(lst->lstid));
    return E_OK;
}

/* ---- the Edit menu and Actions ---- */

int wox__lst_edit_move(int lst_num, int copy)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    selection_struc s;
    GEN_RAISE(selection(lst, &s));
    if (s.num_rows == 0 && s.num_cols == 0)
        return WOX_LST_STATUS_NONE;
    if (s.num_rows > 0 && s.num_cols > 0)
        return WOX_LST_STATUS_MIXED;
    // Only the mode is set here; the move or copy itself happens on the next pick, which also
    // checks the target kind.
    GEN_RAISE(wox__lst_set_mode(lst_num, copy ? 2 : 1));
    return E_OK;
}

int wox__lst_edit_delete(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    selection_struc s;
    GEN_RAISE(selection(lst, &s));
    if (s.num_rows == 0 && s.num_cols == 0)
        return WOX_LST_STATUS_NONE;
    int relevant = 0;
    // Connectivity is checked only when a job is attached, and the loop stops at the first linked
    // layer.
    if (lst->jobid != NULL_DID)
        for (int i = 0; i < s.num_rows && !relevant; i++) {
            dml_lst_elem e{};
            GEN_RAISE(dml__lst_get_elem(lst->lstid, s.rows[i], 0, &e));
            dml_lst_elem *lst_elem = &e;
            // Each selected row must be a layer row; otherwise the quiet check fails with
            // DML_LST_STATUS_ARG before any question is asked.
            GEN_ASSERT_QUIET(lst_elem->type == DML_LST_LYR, DML_LST_STATUS_ARG);
            const int copper_drill = DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED |
                                     DML_LYR_TYPE_DRL;
            // Only board-context layers of signal, power-ground, mixed or drill type are looked up
            // for links.
            if (e.u.lyr.context == DML_LYR_CONTEXT_BOARD && (e.u.lyr.type & copper_drill))
                GEN_RAISE(dml__eda_job_any_link(lst->jobid, &e, &relevant));
        }
    int ok = 0;
    // The confirmation comes after the link check and before any deletion; declining returns E_OK
    // and changes nothing.
    GEN_RAISE(ask(lst, &ok));
    if (!ok)
        return E_OK;
    GEN_RAISE(each_selected(lst, s, jox__comm_matrix_delete_row, jox__comm_matrix_delete_col));
    // The warning is shown only after deletion and refresh have succeeded.
    if (relevant)
        GEN_RAISE(edt__gpage_bad_connectivity_warning(-1, lst->page));
    return E_OK;
}

int wox__lst_edit_insert(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    selection_struc s;
    GEN_RAISE(selection(lst, &s));
    // Insert needs exactly one row or exactly one column; for example, two selected rows give
    // WOX_LST_STATUS_INSERT before the empty check.
    if (s.num_rows > 1 || (s.num_rows > 0 && s.num_cols > 0) || s.num_cols > 1)
        return WOX_LST_STATUS_INSERT;
    if (s.num_rows == 0 && s.num_cols == 0)
        return WOX_LST_STATUS_NONE;
    // The new column or row is inserted at the selected index.
    if (s.num_cols == 1)
        GEN_RAISE(jox__comm_matrix_insert_col(lst->lstid, s.cols[0]));
    else
        GEN_RAISE(jox__comm_matrix_insert_row(lst->lstid, s.rows[0]));
    GEN_RAISE(jox__comm_matrix_refresh(lst->lstid));
    return E_OK;
}

int wox__lst_edit_dup(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    selection_struc s;
    GEN_RAISE(selection(lst, &s));
    if (s.num_rows == 0 && s.num_cols == 0)
        return WOX_LST_STATUS_NONE;
    // Each selected row and column is duplicated by uid, followed by one refresh.
    GEN_RAISE(each_selected(lst, s, jox__comm_matrix_dup_row, jox__comm_matrix_dup_col));
    return E_OK;
}

int wox__lst_edit_add_row(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const int lstid = wox__lst_rec(lst_num)->lstid;
    // Adding needs no selection; the row is added, and the matrix is refreshed.
    GEN_RAISE(jox__comm_matrix_add_row(lstid));
    GEN_RAISE(jox__comm_matrix_refresh(lstid));
    return E_OK;
}

int wox__lst_edit_add_col(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const int lstid = wox__lst_rec(lst_num)->lstid;
    // Adding a column needs no selection either; the matrix is refreshed after it.
    GEN_RAISE(jox__comm_matrix_add_col(lstid));
    GEN_RAISE(jox__comm_matrix_refresh(lstid));
    return E_OK;
}

int wox__lst_edit_rearrange(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int ok = 0;
    // The same confirmation is asked before rows are rearranged; declining does nothing, and no
    // refresh is issued here.
    GEN_RAISE(ask(lst, &ok));
    if (ok)
        GEN_RAISE(wox__comm_exec_matrix_auto_rows(lst->lstid));
    return E_OK;
}

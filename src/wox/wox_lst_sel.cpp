/* wox_lst_sel.cpp
 *     The interactive side of the matrix page: mouse modes and the dispatch
 *     of the drawing area's input, selecting with the mouse and a rubber
 *     band, the current element with its information forms, and the keys. */
#include "wox_lst_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace wox_lst_p;

namespace {

// Indexed by form_index, the log2 of an element type, so several types can share one form. Index
// 3, "emp_form", is what wox__lst_show_form starts from.
const char *const form_names[8] = {"lyr_form", "stp_form", "ent_form", "emp_form",
                                   "emp_form", "lyr_form", "stp_form", "emp_form"};
// Each form appears once here. The list is used to make every form but the chosen one insensitive.
const char *const all_forms[4] = {"emp_form", "stp_form", "lyr_form", "ent_form"};

const char *guide_text(int mode)
{
    // Mode 0 selects, modes 1 and 2 pick a row or column, and mode 3 or any other value picks a
    // position.
    switch (mode) {
    case 0: return GEN_NLS_KEY("<M1> to select elements ; <M2> to unselect elements");
    case 1:
    case 2: return GEN_NLS_KEY("<M1> to select row/col ; <M2> to cancel operation");
    default: return GEN_NLS_KEY("<M1> to select position");
    }
}

int set_label(int pd, const char *name, const char *text)
{
    const gui_page_res_struc res[1] = {{"text", (intptr_t)text}};
    GEN_RAISE(gui__page_set_values(pd, name, 1, nullptr, res, 1));
    return E_OK;
}

/* The index of a kind's form: log2 of the kind. */
int form_index(int kind, int *ind_p)
{
    // For example, kind 4 gives index 2 ("ent_form") and kind 1 gives 0. A kind of 0 or less gives
    // -1, and a kind of 256 or more gives an index of 8 or more; both fail the check.
    const int ind = kind > 0 ? (int)std::lround(std::log2((double)kind)) : -1;
    GEN_ASSERT(ind >= 0 && ind < LENGTH (form_names), WOX_LST_STATUS_ARG);
    *ind_p = ind;
    return E_OK;
}

/* The select press: starts a band, or a double click. */
int select_press(int lst_num, const gui_page_resp_struc *resp)
{
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    const gui_page_event_struc *ev = resp->event;
    if (ev->button != 1 && ev->button != 2)
        return E_OK;
    // A value below 2 starts a band at the press point, once per drag. A higher value with button
    // 1 is handled as a double click, and with button 2 it does nothing.
    if (resp->r.draw.value < 2) {
        if (!lst->drag) {
            lst->drag = 1;
            lst->press_x = lst->cur_x = resp->r.draw.x;
            lst->press_y = lst->cur_y = resp->r.draw.y;
        }
        return E_OK;
    }
    if (ev->button == 1)
        GEN_RAISE(wox__lst_double_click(lst_num, ev->state, ev->x, ev->y));
    return E_OK;
}

int rubber_band(int lst_num, const gui_page_resp_struc *resp)
{
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // Nothing is drawn unless a drag is in progress and the drawing context is known.
    if (!lst->drag || lst->gd == -1)
        return E_OK;
    const int gd = lst->gd;
    int pixel = 0;
    GEN_RAISE(gui__x_xor_pixel(gui__x_color_pixel(608585), gui__x_color_pixel(0), &pixel));
    // The previous rectangle is erased before the end point moves and the new one is drawn.
    GEN_RAISE(gui__x_rb_erase(gd));
    lst->cur_x = resp->r.draw.x;
    lst->cur_y = resp->r.draw.y;
    GEN_RAISE(gui__x_rb_start(gd));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    // The rectangle is normalised; for example, press (50,40) and current (20,70) give x 20, y 40,
    // width 30, height 30.
    GEN_RAISE(gui__x_rect(gd, std::min(lst->press_x, lst->cur_x), std::min(lst->press_y, lst->cur_y),
                          std::abs(lst->cur_x - lst->press_x), std::abs(lst->cur_y - lst->press_y), 1));
    return E_OK;
}

int select_release(int lst_num, const gui_page_resp_struc *resp)
{
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (!lst->drag)
        return E_OK;
    if (lst->gd != -1) {
        GEN_RAISE(gui__x_rb_end(lst->gd));
        GEN_RAISE(gui__x_rb_erase(lst->gd));
    }
    lst->drag = 0;
    const gui_page_event_struc *ev = resp->event;
    int rows = 0, cols = 0;
    GEN_RAISE(dml__lst_size(lst->lstid, &rows, &cols));
    int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    // Both corners are converted to window coordinates so that they can be compared with the cell
    // limits.
    GEN_RAISE(gui__x_world_to_win(lst->gd, lst->press_x, lst->press_y, &px1, &py1));
    GEN_RAISE(gui__x_world_to_win(lst->gd, lst->cur_x, lst->cur_y, &px2, &py2));
    const int bx1 = std::min(px1, px2), bx2 = bx1 + std::abs(px2 - px1);
    const int by1 = std::min(py1, py2), by2 = by1 + std::abs(py2 - py1);
    const int flag = ev->button == 1 ? 1 : 0;
    // Pass 0 runs only for button 1 without bit 1 of the state, so it clears the shown selection
    // before the band selects. Otherwise only pass 1 runs: button 1 adds the banded cells and
    // button 2 unselects them (flag 0).
    for (int pass = (ev->button == 1 && !(ev->state & 1)) ? 0 : 1; pass < 2; pass++)
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++) {
                int b[4], shown = 0;
                GEN_RAISE(wox__lst_cell_limits(lst_num, r, c, b, &shown));
                // Cells that are not shown are skipped in both passes, so an off-screen selection
                // survives even a clearing band.
                if (!shown)
                    continue;
                if (pass == 0) {
                    /* everything displayed is unselected first */
                    GEN_RAISE(dml__lst_set_select(lst->lstid, r, c, 0, wox__lst_select_cb));
                    continue;
                }
                // Strict overlap: a cell that only touches the band along an edge is neither
                // selected nor unselected.
                if (b[0] < bx2 && bx1 < b[2] && b[1] < by2 && by1 < b[3])
                    GEN_RAISE(dml__lst_set_select(lst->lstid, r, c, flag, wox__lst_select_cb));
            }
    return E_OK;
}

int key(int lst_num, const gui_page_event_struc *ev)
{
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // Keys are handled only in mode 0 and never during a band drag.
    if (lst->mode != 0 || lst->drag)
        return E_OK;
    // L or l with bit 4 of the state set toggles show_span and refreshes the matrix.
    if ((ev->keysym == 'L' || ev->keysym == 'l') && (ev->state & 4)) {
        lst->show_span = !lst->show_span;
        GEN_RAISE(jox__comm_matrix_refresh(lst->lstid));
        return E_OK;
    }
    switch (ev->keysym) {
    // Each keysym maps to a direction of wox__lst_move_current: 2 moves one column left, 0 one row
    // up, 3 one column right and 1 one row down.
    case 65361: GEN_RAISE(wox__lst_move_current(lst_num, 2)); break;
    case 65362: GEN_RAISE(wox__lst_move_current(lst_num, 0)); break;
    case 65363: GEN_RAISE(wox__lst_move_current(lst_num, 3)); break;
    case 65364: GEN_RAISE(wox__lst_move_current(lst_num, 1)); break;
    default: break;
    }
    return E_OK;
}

/* The element of a uid, found or not. */
int elem_of_uid(const wox_lst_struc *lst, int uid, dml_lst_elem *e, bool *found)
{
    *found = false;
    // A uid of -1 means there is no current element, so found stays false without a lookup.
    if (uid == -1)
        return E_OK;
    GEN_RAISE(dml__lst_find_uid_elem(lst->lstid, uid, e, found));
    return E_OK;
}

int hide_all(wox_lst_struc *lst, int lst_num)
{
    // The forms are hidden before the uid is cleared. wox__lst_show_form with flag 0 does not read
    // the uid.
    GEN_RAISE(wox__lst_show_form(lst_num, 0));
    lst->ext.uid = -1;
    return E_OK;
}

} // namespace

/* ---- modes ---- */

int wox__lst_end_mode(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // A band drag in mode 0 is cancelled and erased, and the band of mode 3 is ended and erased.
    // Then the page returns to mode 0 and its guide text.
    if (lst->mode == 0 && lst->drag) {
        lst->drag = 0;
        if (lst->gd != -1)
            GEN_RAISE(gui__x_rb_erase(lst->gd));
    } else if (lst->mode == 3 && lst->gd != -1) {
        GEN_RAISE(gui__x_rb_end(lst->gd));
        GEN_RAISE(gui__x_rb_erase(lst->gd));
    }
    lst->mode = 0;
    if (lst->page != -1)
        GEN_RAISE(set_label(lst->page, "guide_line", guide_text(0)));
    return E_OK;
}

int wox__lst_set_mode(int lst_num, int mode)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    GEN_ASSERT(mode >= 0 && mode <= 3, WOX_LST_STATUS_ARG);
    // The old mode is ended first, so its band is cleaned up before the new mode is stored.
    GEN_RAISE(wox__lst_end_mode(lst_num));
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    lst->mode = mode;
    if (lst->page != -1)
        GEN_RAISE(set_label(lst->page, "guide_line", guide_text(mode)));
    return E_OK;
}

/* ---- input ---- */

int wox__lst_input_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), WOX_LST_STATUS_ARG);
    LST_OF_PAGE(pd, lst);
    const int lst_num = lst_num_;
    const gui_page_event_struc *ev = resp->event;
    if (!ev)
        return E_OK;
    // The drawing context is taken from the first response that carries one. Drawing the band and
    // releasing the selection both need it.
    if (lst->gd == -1 && resp->r.draw.gd >= 0)
        lst->gd = resp->r.draw.gd;
    GEN_ASSERT(lst->mode >= 0 && lst->mode <= 3, WOX_LST_STATUS_ARG);
    // Dispatch by event type: 2 goes to the keys, 4 to the press handling, 5 to the release or the
    // span drop, and 6 to the band or the span feedback.
    switch (ev->type) {
    case 2:
        GEN_RAISE(key(lst_num, ev));
        return E_OK;
    case 4:
        if (lst->mode == 0) {
            // In mode 0 a button-1 press first tries to grab a span. The mode is checked again
            // afterwards, so a mode set by the grab skips the selection press.
            if (!lst->drag && ev->button == 1) {
                int grabbed = 0;
                GEN_RAISE(wox__lst_span_grab(lst_num, ev->x, ev->y, &grabbed));
            }
            if (lst->mode == 0)
                GEN_RAISE(select_press(lst_num, resp));
        } else if (lst->mode == 1 || lst->mode == 2) {
            GEN_RAISE(wox__lst_pick(lst_num, ev->button, ev->x, ev->y));
        }
        return E_OK;
    case 5:
        if (lst->mode == 0)
            GEN_RAISE(select_release(lst_num, resp));
        else if (lst->mode == 3)
            GEN_RAISE(wox__lst_span_drop(lst_num, ev->x, ev->y));
        return E_OK;
    case 6:
        if (lst->mode == 0)
            GEN_RAISE(rubber_band(lst_num, resp));
        else if (lst->mode == 3)
            GEN_RAISE(wox__lst_span_feedback(lst_num, ev->x, ev->y));
        return E_OK;
    default:
        return E_OK;
    }
}

/* ---- selection ---- */

int wox__lst_select_cb(int lstid, const dml_lst_elem *elem)
{
    GEN_ASSERT(L_PTR(elem), WOX_LST_STATUS_ARG);
    int lst_num = -1;
    GEN_RAISE(wox__lst_find(lstid, &lst_num));
    if (lst_num == -1)
        return E_OK;
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // Header cells are redrawn with flag 1 and all other kinds with flag 0. Any other type fails.
    switch (elem->type) {
    case DML_LST_LYR: case DML_LST_STP:
        GEN_RAISE(wox__lst_draw_elem(lst_num, elem->row, elem->col, 1));
        break;
    case DML_LST_ENT: case DML_LST_LYR_VAL: case DML_LST_STP_VAL: case DML_LST_LYR_EMP: case DML_LST_STP_EMP:
    case DML_LST_CORNER:
        GEN_RAISE(wox__lst_draw_elem(lst_num, elem->row, elem->col, 0));
        break;
    default:
        GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
    int uid = -1;
    GEN_RAISE(dml__lst_get_uid(lstid, elem->row, elem->col, &uid));
    // When the current element is still selected, it stays current. Otherwise the current element
    // is cleared, which hides the forms, and the new cell becomes current. Unselecting the current
    // cell clears it.
    if (elem->select) {
        dml_lst_elem cur{};
        bool found = false;
        GEN_RAISE(elem_of_uid(lst, lst->ext.uid, &cur, &found));
        if (found && cur.select)
            return E_OK;
        GEN_RAISE(wox__lst_set_current(lst_num, -1));
        GEN_RAISE(wox__lst_set_current(lst_num, uid));
    } else if (uid == lst->ext.uid) {
        GEN_RAISE(wox__lst_set_current(lst_num, -1));
    }
    return E_OK;
}

/* ---- the current element and the information forms ---- */

int wox__lst_set_current(int lst_num, int uid)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (uid == -1) {
        GEN_RAISE(hide_all(lst, lst_num));
        return E_OK;
    }
    dml_lst_elem e{};
    bool found = false;
    GEN_RAISE(elem_of_uid(lst, uid, &e, &found));
    int wb = 0;
    if (found)
        GEN_RAISE(wox__lst_is_wire_bond(&e, &wb));
    // Component layers and wire-bond elements never become current: the forms are hidden and the
    // uid is set to -1.
    if (!found || (e.type == DML_LST_LYR && e.u.lyr.type == DML_LYR_TYPE_COMP) || wb) {
        GEN_RAISE(hide_all(lst, lst_num));
        return E_OK;
    }
    // The uid is stored first because wox__lst_fill_forms and wox__lst_show_form both read it.
    lst->ext.uid = uid;
    GEN_RAISE(wox__lst_fill_forms(lst_num));
    GEN_RAISE(wox__lst_show_form(lst_num, 1));
    return E_OK;
}

int wox__lst_show_form(int lst_num, int flag)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (lst->page == -1)
        return E_OK;
    int ind = 3;
    if (flag) {
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(elem_of_uid(lst, lst->ext.uid, &e, &found));
        // A positive type is required because form_index takes its log2. Otherwise the call
        // behaves as with flag 0.
        if (found && e.type > 0)
            GEN_RAISE(form_index(e.type, &ind));
        else
            flag = 0;
    }
    if (!flag) {
        for (const char *f : all_forms)
            GEN_RAISE(gui__page_set_insensitive(lst->page, f));
        // With no form shown, ext.form is -1, so the next shown form is always made sensitive
        // again.
        lst->ext.form = -1;
        return E_OK;
    }
    for (const char *f : all_forms)
        if (std::strcmp(f, form_names[ind]) != 0)
            GEN_RAISE(gui__page_set_insensitive(lst->page, f));
    // A form is made sensitive only when the chosen form changes.
    if (ind != lst->ext.form) {
        GEN_RAISE(gui__page_set_sensitive(lst->page, form_names[ind]));
        lst->ext.form = ind;
    }
    return E_OK;
}

/* wox__lst_set_sub_type_field
 *     The sub-type field for a layer type: insensitive and empty when the
 *     matrix knows no sub type of the type, else sensitive, and emptied when
 *     the text is not a known sub type of it. */
int wox__lst_set_sub_type_field(int lst_num, int type, const char *text)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int num = 0;
    GEN_RAISE(dml__lst_color_count(lst->lstid, type, &num));
    if (num == 0) {
        GEN_RAISE(gui__page_set_insensitive(lst->page, "lyr_sub_type"));
        GEN_RAISE(gui__page_set_text(lst->page, "lyr_sub_type", ""));
        return E_OK;
    }
    GEN_RAISE(gui__page_set_sensitive(lst->page, "lyr_sub_type"));
    int color = 0;
    bool found = false;
    // An empty text skips the lookup, so found stays false and the field is emptied.
    if (!STREMPTY(text))
        GEN_RAISE(dml__lst_color_find(lst->lstid, type, text, &color, &found));
    GEN_RAISE(gui__page_set_text(lst->page, "lyr_sub_type", found ? text : ""));
    return E_OK;
}

int wox__lst_fill_forms(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (lst->page == -1)
        return E_OK;
    if (lst->ext.uid == -1) {
        GEN_RAISE(wox__lst_show_form(lst_num, 0));
        return E_OK;
    }
    dml_lst_elem e{};
    bool found = false;
    GEN_RAISE(elem_of_uid(lst, lst->ext.uid, &e, &found));
    if (!found) {
        GEN_RAISE(hide_all(lst, lst_num));
        return E_OK;
    }
    const int pd = lst->page;
    switch (e.type) {
    case DML_LST_LYR: {
        GEN_RAISE(gui__page_set_text(pd, "lyr_name", e.u.lyr.name));
        int opt = bit_number(e.u.lyr.context);
        GEN_RAISE(gui__page_set_options(pd, "lyr_context", &opt, 1));
        // Types above DML_LYR_TYPE_COMP are shifted down by one option index.
        opt = bit_number(e.u.lyr.type) - (e.u.lyr.type > DML_LYR_TYPE_COMP ? 1 : 0);
        GEN_RAISE(gui__page_set_options(pd, "lyr_type", &opt, 1));
        opt = e.u.lyr.polarity;
        GEN_RAISE(gui__page_set_options(pd, "lyr_polarity", &opt, 1));
        GEN_RAISE(gui__page_set_text(pd, "lyr_sub_type", e.u.lyr.sub_type));
        // The stored sub type is shown first and then checked again: it is emptied, or the field
        // is made insensitive, when the matrix does not know it for this type.
        GEN_RAISE(wox__lst_set_sub_type_field(lst_num, e.u.lyr.type, e.u.lyr.sub_type));
        break;
    }
    case DML_LST_STP:
        GEN_RAISE(gui__page_set_text(pd, "stp_name", e.u.stp.name));
        break;
    case DML_LST_ENT: {
        dml_lst_elem stp{}, lyr{};
        // The label takes the step from row 0 of the cell's column and the layer from column 0 of
        // its row. Value or empty headers give an empty name, and any other header kind fails.
        GEN_RAISE(dml__lst_get_elem(lst->lstid, 0, e.col, &stp));
        GEN_RAISE(dml__lst_get_elem(lst->lstid, e.row, 0, &lyr));
        const char *sn = "", *ln = "";
        if (stp.type == DML_LST_STP)
            sn = stp.u.stp.name;
        else
            GEN_ASSERT(stp.type == DML_LST_STP_VAL || stp.type == DML_LST_STP_EMP, WOX_LST_STATUS_ARG);
        if (lyr.type == DML_LST_LYR)
            ln = lyr.u.lyr.name;
        else
            GEN_ASSERT(lyr.type == DML_LST_LYR_VAL || lyr.type == DML_LST_LYR_EMP, WOX_LST_STATUS_ARG);
        char text[2 * LEN_NAME + 40];
        std::snprintf(text, sizeof(text), "Step = %s, Layer = %s", sn, ln);
        GEN_RAISE(set_label(pd, "ent_label", text));
        break;
    }
    case DML_LST_LYR_EMP:
        GEN_RAISE(gui__page_set_text(pd, "lyr_name", ""));
        break;
    case DML_LST_STP_EMP:
        GEN_RAISE(gui__page_set_text(pd, "stp_name", ""));
        break;
    default:
        break;
    }
    GEN_RAISE(wox__lst_letr_show(lst_num));
    return E_OK;
}

/* ---- moving the current element ---- */

int wox__lst_move_current(int lst_num, int direction)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (lst->ext.uid == -1)
        return E_OK;
    int row = -1, col = -1;
    bool found = false;
    GEN_RAISE(dml__lst_find_uid(lst->lstid, lst->ext.uid, &row, &col, &found));
    if (!found)
        return E_OK;
    int rows = 0, cols = 0;
    GEN_RAISE(dml__lst_size(lst->lstid, &rows, &cols));
    int nr = row, nc = col;
    switch (direction) {
    // Row 0 and column 0 are headers. Moving up stops at row 1, and moving down needs row > 0
    // below the last row; for example, with 5 rows, row 4 stays.
    case 0: if (row > 1) nr = row - 1; break;
    case 1: if (row > 0 && row < rows - 1) nr = row + 1; break;
    case 2: if (col > 1) nc = col - 1; break;
    case 3: if (col > 0 && col < cols - 1) nc = col + 1; break;
    default: GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
    int scroll = -1;
    // A new cell outside the shown window sets a scroll direction, and a column overrides a row.
    // For example, with first_row 2 and 10 shown rows, rows 3 to 12 are visible, so row 13 scrolls
    // with 1.
    if (nr > 0 && (nr < lst->first_row + 1 || nr > lst->first_row + lst->num_disp_rows))
        scroll = nr < lst->first_row + 1 ? 0 : 1;
    if (nc > 0 && (nc < lst->first_col + 1 || nc > lst->first_col + lst->num_disp_cols))
        scroll = nc < lst->first_col + 1 ? 2 : 3;
    // At an edge nothing changes and the selection is kept.
    if (nr == row && nc == col)
        return E_OK;
    // Everything is unselected before the new cell is selected, so exactly one cell ends up
    // selected and current.
    GEN_RAISE(dml__lst_select_all(lst->lstid, 0, wox__lst_select_cb));
    if (scroll != -1)
        GEN_RAISE(wox__lst_scroll_step(lst_num, scroll));
    int uid = -1;
    GEN_RAISE(dml__lst_get_uid(lst->lstid, nr, nc, &uid));
    GEN_RAISE(dml__lst_set_select(lst->lstid, nr, nc, 1, wox__lst_select_cb));
    GEN_RAISE(wox__lst_set_current(lst_num, uid));
    if (lst->ext.uid == -1)
        GEN_RAISE(wox__lst_move_current(lst_num, direction));
    return E_OK;
}

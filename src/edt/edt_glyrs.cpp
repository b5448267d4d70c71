/* edt_glyrs.cpp
 *     The layer matrix area "lyrs_da" of an editor window: one row per layer
 *     in matrix order (a work/affected box, a display box, a name box), the
 *     clicks and the Ctrl+F key in the area, the affected, layer and
 *     layer-operations menus, and the chooser of displayed layers. Every
 *     action runs a journalled editor command, as a script would.
 * Rows are laid out in pixels with y downward from the area's top; the
 * descriptor's world is the area's pixels with y upward, so a layout y
 * becomes h - y - 2 (h the area's pixel height). The matrix switch (on at
 * first) suspends the drawing of every area while it is off. */
#include "edt.h"
#include "dml_rep.h"

#include "gdm.h"
#include "gui.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by every editor: while it is 0, can_draw refuses all drawing. edt__glyrs_redraw sets it
// and draws once only when it goes from off to on, and Ctrl+F in the area forces it back on.
int matrix_switch = 1;
// Loaded once by edt__glyrs_draw and shared by every editor. When reading fails it stays null and
// the next draw tries again, with width and height held at 0 so that place_row adds no room for
// the icon.
void *snap_pixmap = nullptr;
int snap_w = 0, snap_h = 0;
// Set through edt__glyrs_set_acts_rtn; while it is null, edt__glyrs_ops_menu only beeps and opens
// no menu.
edt_glyrs_acts_rtn provider = nullptr;

// Each row's boxes are CELL (20) pixels high but rows advance by ROW_STEP (19), so the bottom edge
// of one row's boxes falls on the top edge of the next row's. GAP adds 7 more pixels between
// groups.
constexpr int X0 = 2, CELL = 20, ROW_STEP = 19, GAP = 7;
// layout_row uses these masks to split board layers into two groups, and a gap is put between
// consecutive board rows of different groups.
constexpr int GROUP_A = 1 | 2 | 4 | 8 | 16 | 32 | 512 | 1024;
constexpr int GROUP_B = 64 | 128 | 256;
// MENU_FG is also the colour that edt__glyrs_draw clears the whole area to before it draws the
// rows.
constexpr int MENU_FG = 328068, MENU_BG = 709999, ITEM_COLOUR = 608585;

// Can return null for an editor number that is not in use; the callers check for this with L_PTR
// or against nullptr.
edt_struc *rec(int edt_num)
{
    return edt__data_rec(edt_num);
}

/* A configuration integer within limits, else its default. */
int cfg_int(const char *name, int def, int lo, int hi, bool *set = nullptr)
{
    int v = def;
    bool found = false;
    if (set)
        *set = false;
    // Failing to read the value, not finding it, or a value outside lo..hi all give def, with *set
    // left false. For example, a value of 70 with limits 15..64 gives the default 15, not 64.
    if (gen__cfg_get(name, &v, &found) != E_OK || !found || v < lo || v > hi)
        return def;
    if (set)
        *set = true;
    return v;
}

bool cfg_yes(const char *name)
{
    // True only when the read succeeds, the value exists and it is true; any failure counts as no.
    bool v = false, found = false;
    return gen__cfg_get(name, &v, &found) == E_OK && found && v;
}

/* The widget of the area, for sizing and menus. */
void *area_widget(const edt_struc *edt)
{
    void *outer = nullptr, *inner = nullptr;
    if (gui__page_get_widget(edt->page, "lyrs_da", &outer, &inner) != E_OK)
        return nullptr;
    // The inner widget is preferred when the page has one. A failed lookup gives null, and callers
    // then skip the sizing or pass null to the menu.
    return inner ? inner : outer;
}

/* Fills the row record of an entry at layout y. */
void place_row(edt_lyr_struc *l, int y, int name_w)
{
    // Worked example with y 0, name_w 90 and snap_w 16: the work box is x 2..22, the display box x
    // 20..40 and the name box x 38..155; the inner box is 8..16 in both x and y, and the text
    // starts at (43, 17). Neighbouring boxes overlap by 2 pixels, and entry_at gives such pixels
    // to the work box, then the display box.
    int32_t *d = l->disp;
    const int s = CELL, x = X0;
    // Marks the entry as placed, so that the second pass of layout skips it.
    d[EDT_ROW_SHOWN] = 1;
    d[EDT_ROW_NAME] = x + 2 * s - 4;
    d[EDT_ROW_NAME + 1] = y;
    // The name box is widened by the snap icon's width plus 11 pixels; the icon is drawn 9 pixels
    // in from the right edge.
    d[EDT_ROW_NAME + 2] = x + 2 * s - 4 + name_w + snap_w + 11;
    d[EDT_ROW_NAME + 3] = y + s;
    d[EDT_ROW_INNER] = x + 6;
    d[EDT_ROW_INNER + 1] = y + 6;
    d[EDT_ROW_INNER + 2] = x + 14;
    d[EDT_ROW_INNER + 3] = y + 14;
    d[EDT_ROW_WORK] = x;
    d[EDT_ROW_WORK + 1] = y;
    d[EDT_ROW_WORK + 2] = x + s;
    d[EDT_ROW_WORK + 3] = y + s;
    d[EDT_ROW_NAME_W] = name_w;
    // A positive cell size marks a row as laid out; draw_row_ind and entry_at skip entries whose
    // size is 0 or less.
    d[EDT_ROW_CELL] = s;
    d[EDT_ROW_TEXT] = d[EDT_ROW_NAME] + 5;
    d[EDT_ROW_TEXT + 1] = y + s - 3;
    d[EDT_ROW_DISP] = x + s - 2;
    d[EDT_ROW_DISP + 1] = y;
    d[EDT_ROW_DISP + 2] = x + 2 * s - 2;
    d[EDT_ROW_DISP + 3] = y + s;
}

/* The running state of a layout. */
struct layout_struc {
    // y is the next free layout y; width is the widest row measured from the work box's left edge
    // to the name box's right edge. A prev_type of -1 means no row has been placed yet, so the
    // first row gets no gap.
    int y = 0, width = 0, prev_type = -1, prev_context = -1;
};

/* Places one row after the previous, with a gap between contexts and between
 * the board groups. */
int layout_row(layout_struc *lo, edt_lyr_struc *l, int type, int context, int name_w)
{
    // A gap goes in when the context changes, or when two consecutive board rows fall in different
    // groups. For example, a board row of type 1 followed by one of type 64 gives groups 1 and 2,
    // so 7 pixels are added.
    if (lo->prev_type != -1) {
        bool gap = lo->prev_context != context;
        if (!gap && context == DML_LYR_CONTEXT_BOARD && lo->prev_context == DML_LYR_CONTEXT_BOARD) {
            // A previous board type outside both masks is an assertion failure with
            // EDT_GLYRS_STATUS_ARG; the current type counts as group 2 whenever it is not in
            // GROUP_A.
            const int pg = (lo->prev_type & GROUP_A) ? 1 : (lo->prev_type & GROUP_B) ? 2 : 0;
            if (pg == 0)
                GEN_ASSERT((0), EDT_GLYRS_STATUS_ARG);
            const int cg = (type & GROUP_A) ? 1 : 2;
            gap = pg != cg;
        }
        if (gap)
            lo->y += GAP;
    }
    place_row(l, lo->y, name_w);
    lo->prev_type = type;
    lo->prev_context = context;
    lo->y += ROW_STEP;
    // With the figures from place_row (work box at x 2, name box ending at 155), this row's width
    // is 153.
    lo->width = std::max(lo->width, l->disp[EDT_ROW_NAME + 2] - l->disp[EDT_ROW_WORK]);
    return E_OK;
}

/* The rows of every table entry: matrix order first, the rest after. */
int layout(int edt_num, edt_struc *edt, int name_w, int *width_p, int *height_p)
{
    int lstid = NULL_DID, type = -1;
    dml_data_arg a[2] = {DML_ARG("job_lstid", &lstid), DML_ARG("type", &type)};
    // The step's job list, when one exists, supplies each layer's row type and context. The step's
    // type decides whether the first pass over the layer names runs at all.
    GEN_RAISE(dml__data_get(edt->stpid, a, 2));
    // Every shown flag is cleared first, so that after the first pass the second pass can find
    // every entry that got no row.
    for (int i = 0; i < edt->num_lyrs; i++)
        edt->lyrs[i].disp[EDT_ROW_SHOWN] = 0;
    layout_struc lo;
    // For a step of FTP type the pass over names is skipped, and every entry is laid out in table
    // order as a document row of misc context.
    if (type != DML_ENT_TYPE_FTP) {
        char **names = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_list_names(edt->stpid, DML_ENT_TYPE_LYR, nullptr, false, false, &names, &num));
        int status = E_OK;
        // A failing lookup sets status, and the loop ends at its next check. The list of names is
        // freed before the status is raised.
        for (int n = 0; status == E_OK && n < num; n++) {
            int lyrid = NULL_DID, ind = -1;
            status = edt__lyr_find_by_name(edt_num, names[n], &lyrid);
            // A name that has no layer, or no index in this editor's table, is skipped with no
            // error.
            if (status != E_OK || lyrid == NULL_DID)
                continue;
            status = edt__lyr_ind(edt_num, lyrid, &ind);
            if (status != E_OK || ind < 0)
                continue;
            if (!GEN_CHECK(ind < edt->num_lyrs)) {
                status = EDT_GLYRS_STATUS_ARG;
                break;
            }
            int row_type = DML_LYR_TYPE_DOC, row_context = DML_LYR_CONTEXT_MISC;
            // Without a job list every row is a document row of misc context. With one, a layer
            // missing from the list is skipped here and placed by the second pass instead.
            if (lstid != NULL_DID) {
                dml_lst_elem elem{};
                bool found = false;
                status = dml__lst_find_lyr(lstid, names[n], &elem, &found);
                if (status != E_OK || !found)
                    continue;
                row_type = elem.u.lyr.type;
                row_context = elem.u.lyr.context;
            }
            status = layout_row(&lo, &edt->lyrs[ind], row_type, row_context, name_w);
        }
        if (names)
            gen__str_list_free(names, num);
        GEN_RAISE(status);
    }
    // Entries that were not placed (not named by the step, or not in the list) come after the rest
    // as document rows of misc context. An empty table gives a size of 100 by 12.
    for (int i = 0; i < edt->num_lyrs; i++)
        if (!edt->lyrs[i].disp[EDT_ROW_SHOWN])
            GEN_RAISE(layout_row(&lo, &edt->lyrs[i], DML_LYR_TYPE_DOC, DML_LYR_CONTEXT_MISC, name_w));
    *height_p = lo.y > 0 ? lo.y : 12;
    *width_p = lo.width > 0 ? lo.width : 100;
    return E_OK;
}

/* A box of layout coordinates filled in a colour and outlined. */
int box(int gd, int h, const int32_t *b, int pixel)
{
    GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    // Layout y runs downward, drawing y upward: the bottom edge b[3] becomes h - b[3] - 2. For
    // example, with h 200 a box at layout y 0..20 starts at drawing y 178 and is 20 high.
    GEN_RAISE(gui__x_rect(gd, b[0], h - b[3] - 2, b[2] - b[0], b[3] - b[1], 3));
    return E_OK;
}

/* The pixel that a display slot shows in (plane 0's for none). */
int slot_pixel(int edt_num, int slot, int *pixel)
{
    // A negative slot means the layer has no display slot, and plane 0's colour is used. Otherwise
    // a slot on a plane takes that plane's colour, and a slot without one gives its colour value
    // as it is.
    if (slot < 0) {
        GEN_RAISE(gui__x_plane_color(0, pixel));
        return E_OK;
    }
    int plane = 0, mask = 0, colour = 0;
    GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, slot, &plane, &mask, &colour));
    if (plane > 0)
        GEN_RAISE(gui__x_plane_color(plane, pixel));
    else
        *pixel = colour;
    return E_OK;
}

/* The text shown for a layer: its name, or its comment when asked, cut after
 * the configured length. */
int row_text(int lyrid, const char *name, std::string *text)
{
    *text = name;
    // The layer's comment replaces the name only when the configuration asks for it and the
    // comment is not empty; the read is limited to 65 characters so that it fits the 66-byte
    // buffer.
    if (cfg_yes("edt_display_lyr_comment_attr")) {
        char comment[66] = "";
        GEN_RAISE(dml__data_lyr_comment(lyrid, comment, 65));
        if (comment[0] != '\0')
            *text = comment;
    }
    bool set = false;
    // The text is cut only when a length is configured and accepted (15..64). For example, with a
    // length of 20 a 30-character comment shows its first 20 characters.
    const int len = cfg_int("edt_matrix_layer_name_length", 15, 15, 64, &set);
    if (set && (int)text->size() > len)
        text->resize((size_t)len);
    return E_OK;
}

/* Draws the row of the entry at a table index. */
int draw_row_ind(int edt_num, edt_struc *edt, int ind)
{
    const int gd = edt->lyrs_gd;
    edt_lyr_struc *l = &edt->lyrs[ind];
    const int32_t *d = l->disp;
    // Skips entries that were never laid out.
    if (d[EDT_ROW_CELL] <= 0)
        return E_OK;
    const int lyrid = l->lyrid;
    int w = 0, h = 0;
    // The area's height h is needed to turn layout y into drawing y, both here and in box.
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    int lyr_comp = 0;
    char name[LEN_NAME + 1];
    GEN_RAISE(edt__lyr_prop_int(lyrid, "lyr_comp", &lyr_comp));
    GEN_RAISE(edt__lyr_prop_name(lyrid, name));
    // Resets the line width and pattern first, because the descriptor keeps them from earlier
    // drawing.
    GEN_RAISE(gui__x_set_b_color(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));

    int matrix = 0;
    // The name box is filled with the layer's own matrix colour from the graphics layer.
    GEN_RAISE(gdm__gdisp_lyr_fg_index(lyrid, &matrix));
    GEN_RAISE(box(gd, h, d + EDT_ROW_NAME, matrix));

    int slot = -1, slot_px = 0, plane0 = 0;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    GEN_RAISE(slot_pixel(edt_num, slot, &slot_px));
    GEN_RAISE(gui__x_plane_color(0, &plane0));
    const int32_t *db = d + EDT_ROW_DISP;
    // With exactly 4 display layers, the display box is filled with the slot's colour. Otherwise
    // it is filled with plane 0's colour and carries an ellipse in the slot's colour, 2 pixels
    // thick for slots 0..3 and 1 pixel thick for the rest.
    if (edt->max_disp_lyrs == 4) {
        GEN_RAISE(box(gd, h, db, slot_px));
    } else {
        GEN_RAISE(box(gd, h, db, plane0));
        if (slot >= 0) {
            GEN_RAISE(gui__x_set_fg_index(gd, slot_px));
            GEN_RAISE(gui__x_set_line_width_win(gd, slot < 4 ? 2 : 1));
            // For the 20-pixel display box x 20..40, rx and ry are 10 and the ellipse's centre is
            // 10 pixels in from the box's left and bottom.
            const int rx = (db[2] - db[0]) / 2, ry = (db[3] - db[1]) / 2;
            GEN_RAISE(gui__x_ellipse(gd, db[0] + rx, h - db[3] - 2 + ry, rx, ry, 3));
            GEN_RAISE(gui__x_set_line_width_win(gd, 2));
        }
    }

    int num_select = 0;
    GEN_RAISE(dml__f_num_select(edt__lyr_to_rlq(lyrid), &num_select));
    // A mark in plane 6's colour is drawn over the display box while the layer has selected
    // features. edt__glyrs_sel_mark redraws the row when that count crosses zero.
    if (num_select > 0) {
        int px = 0;
        GEN_RAISE(gui__x_plane_color(6, &px));
        GEN_RAISE(gui__x_set_fg_index(gd, px));
        const mat_point_struc arrow[8] = {{db[0] + 13, h - db[3] - 2 + 5}, {-5, 5}, {-3, -3}, {0, 8},
                                          {8, 0},                          {-3, -3}, {5, -5}, {-2, -2}};
        GEN_RAISE(gui__x_poly(gd, arrow, 8, 2));
    }

    const int32_t *nb = d + EDT_ROW_NAME;
    int sub_type = 0, type = 0;
    GEN_RAISE(edt__lyr_prop_int(lyrid, "lyr_type", &type));
    if (type == DML_LYR_TYPE_MASK)
        GEN_RAISE(dml__lst_lyr_sub_type(lyrid, &sub_type));
    // Component layers show a side pixmap (0 for lyr_comp 1, 1 otherwise), and masks of sub-type
    // 16 show a pixmap that depends on side and report state. Every other layer shows its text.
    if (lyr_comp != 0) {
        GEN_RAISE(gdm__gdisp_side_pixmap(gd, nb[0] + 3, h - (nb[3] - 1) - 2 + 3, lyr_comp == 1 ? 0 : 1));
    } else if (type == DML_LYR_TYPE_MASK && sub_type == 16) {
        int lstid = NULL_DID, side = 0;
        GEN_RAISE(edt__lyr_prop_int(edt->stpid, "job_lstid", &lstid));
        if (lstid != NULL_DID)
            GEN_RAISE(dml__lst_lyr_side(lstid, name, &side));
        /* defective while the step's validation report holds an item not
         * in state 2 */
        const int kind = side == 2 ? 1 : 0;
        int rep = NULL_DID, exists = 0, defective = 0;
        GEN_RAISE(dml__hdinets_find_valid_rep(edt->stpid, &rep, &exists));
        if (exists) {
            const dml_rep_item_struc *items = nullptr;
            int num_items = 0;
            GEN_RAISE(dml__rep_get_items(rep, &items, &num_items));
            // Stops at the first item whose state is not 2, which is enough to mark the layer
            // defective.
            for (int i = 0; i < num_items && !defective; i++)
                defective = items[i].state != 2;
        }
        GEN_RAISE(gdm__gdisp_wb_pixmap(gd, nb[0] + 3, h - (nb[3] - 1) - 2 + 2 + (side == 2 ? 0 : 1), kind,
                                       defective));
    } else {
        std::string text;
        GEN_RAISE(row_text(lyrid, name, &text));
        GEN_RAISE(gui__x_set_font(gd, ".cbr12"));
        GEN_RAISE(gui__x_set_fg_color(gd, 0));
        // The text is laid out in a box name_w wide and one cell high, starting 5 pixels into the
        // name box.
        GEN_RAISE(gui__x_text_box(gd, d[EDT_ROW_TEXT], h - nb[3] - 2, d[EDT_ROW_NAME_W], d[EDT_ROW_CELL],
                                  text.c_str(), 0, 1, 1, 1));
    }

    // The snap icon appears only on the snap layer, only when that layer is editable and only when
    // the pixmap was read; it sits in the spare pixels that place_row added at the name box's
    // right edge.
    if (lyrid == edt->snap_lyr && l->editable && snap_pixmap != nullptr)
        GEN_RAISE(gui__x_pixmap(gd, nb[2] - 9, h - nb[3] - 2 + 7, snap_pixmap, snap_w, snap_h, 1));

    // The work box's colour tells whether this is the work layer. Only editable layers get the
    // inner box, whose colour shows whether the layer is affected.
    GEN_RAISE(box(gd, h, d + EDT_ROW_WORK, gui__x_color_pixel(lyrid == edt->work_lyr ? 99 : 999999)));
    if (l->editable) {
        int affected = 0;
        GEN_RAISE(edt__lyr_get_affected(edt_num, lyrid, &affected));
        GEN_RAISE(box(gd, h, d + EDT_ROW_INNER, gui__x_color_pixel(affected ? 990000 : 999999)));
    }
    return E_OK;
}

bool can_draw(const edt_struc *edt)
{
    // A page of -1 means no window. lyrs_gd stays negative until the first expose callback records
    // the area's descriptor.
    return edt != nullptr && edt->page != -1 && matrix_switch && edt->lyrs_gd >= 0;
}

/* Runs an editor command with its fields already set, journalled. */
int exec(int edt_num, const char *comm)
{
    // Without an exec routine nothing runs, and the call still succeeds.
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->exec)
        GEN_RAISE(w->exec(edt_num, comm));
    return E_OK;
}

// The affected option is the inverse of the flag: true passes 0 and false passes 1. A null name
// leaves out the name field, which the all, none and board actions use with modes 1 and 2.
int cmd_affected(int edt_num, const char *name, int mode, int affected)
{
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->set_args && name != nullptr)
        GEN_RAISE(w->set_args(edt_num, "affected_layer", 3, "name", EDT_ARG_TEXT, name, "mode", EDT_ARG_OPTION,
                              mode, "affected", EDT_ARG_OPTION, affected ? 0 : 1));
    else if (w->set_args)
        GEN_RAISE(w->set_args(edt_num, "affected_layer", 2, "mode", EDT_ARG_OPTION, mode, "affected",
                              EDT_ARG_OPTION, affected ? 0 : 1));
    GEN_RAISE(exec(edt_num, "affected_layer"));
    return E_OK;
}

// Sets the single text field of the command, then runs it.
int cmd_text(int edt_num, const char *comm, const char *field, const char *value)
{
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->set_args)
        GEN_RAISE(w->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, value));
    GEN_RAISE(exec(edt_num, comm));
    return E_OK;
}

/* A failure of an action of the area goes to the editor's error box. */
int shown_error(int edt_num, int status)
{
    // Reports the failure and returns E_OK anyway, so menu callbacks and clicks never pass an
    // error up to the toolkit.
    if (status == E_OK)
        return E_OK;
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    if (w->report_error)
        w->report_error(edt_num, status);
    return E_OK;
}

/* ---- menus ---- */

const gui_xm_menu_item_struc affected_items[] = {{0, "Affected None", ITEM_COLOUR, nullptr, 1},
                                                 {1, "Affected All", ITEM_COLOUR, nullptr, 1},
                                                 {2, "Affected Board", ITEM_COLOUR, nullptr, 1},
                                                 {3, "Affected Filter ...", ITEM_COLOUR, nullptr, 1},
                                                 {0, nullptr, 0, nullptr, 0}};
// Ids 2..5 repeat the affected menu's ids 0..3 shifted by 2, and edt__glyrs_layer_action subtracts
// 2 before forwarding them.
const gui_xm_menu_item_struc layer_items[] = {{0, "Work Layer", 999999, nullptr, 1},
                                              {1, "Snap Layer", 999999, nullptr, 1},
                                              {2, "Affected None", ITEM_COLOUR, nullptr, 1},
                                              {3, "Affected All", ITEM_COLOUR, nullptr, 1},
                                              {4, "Affected Board", ITEM_COLOUR, nullptr, 1},
                                              {5, "Affected Filter ...", ITEM_COLOUR, nullptr, 1},
                                              {0, nullptr, 0, nullptr, 0}};
// Not const: edt__glyrs_ops_menu rewrites the colours of ids 10002..10005 from the plane colours
// each time it opens. These ids stand for display slots 0..3, and the array is shared by every
// editor.
gui_xm_menu_item_struc display_items[] = {{10000, "Clear All", ITEM_COLOUR, nullptr, 1},
                                          {10001, "  Clear ", ITEM_COLOUR, nullptr, 1},
                                          {10002, " ", 1000000, nullptr, 1},
                                          {10003, " ", 1000000, nullptr, 1},
                                          {10004, " ", 1000000, nullptr, 1},
                                          {10005, " ", 1000000, nullptr, 1},
                                          {0, nullptr, 0, nullptr, 0}};

// client is the editor number that popup passed to the menu.
int affected_cb(void *, int client, int, int id)
{
    return shown_error(client, edt__glyrs_affected_action(client, id));
}

int layer_cb(void *, int client, int, int id)
{
    return shown_error(client, edt__glyrs_layer_action(client, id));
}

int ops_cb(void *, int client, int, int id)
{
    return shown_error(client, edt__glyrs_ops_action(client, id));
}

// The item id is the display slot (0..3) that edt__glyrs_disp_popup gave the item. The slot's
// current layer is passed to the routine that edt__glyrs_disp_popup stored.
int chooser_cb(void *, int client, int, int id)
{
    edt_struc *edt = rec(client);
    GEN_ASSERT(id >= 0 && id <= 3, EDT_GLYRS_STATUS_ARG);
    GEN_ASSERT(L_PTR (edt) && L_PTR (edt->disp_popup_cb), EDT_GLYRS_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_disp_lyr_id(client, id, &lyrid, nullptr));
    return shown_error(client, ((edt_glyrs_chosen_rtn)edt->disp_popup_cb)(client, lyrid));
}

int popup(int edt_num, void *widget, const int *event, const char *title, const gui_xm_menu_item_struc *items,
          gui_xm_menu_rtn cb)
{
    // Every menu of the area uses the same colours and font; only the title, items and callback
    // vary.
    gui_xm_menu_struc m{};
    m.bg = MENU_BG;
    m.fg = MENU_FG;
    m.font = "cbr12";
    m.title = title;
    m.cb = cb;
    m.items = items;
    GEN_RAISE(gui__xm_popup_menu(widget, event, &m, edt_num));
    return E_OK;
}

/* The Layers Filter popup's Ok and Apply: the layers passing it become affected. */
int filter_apply(int client, const dml_lst_filter_struc *filter)
{
    edt_struc *edt = rec(client);
    GEN_ASSERT(L_PTR (edt) && L_PTR (filter), EDT_GLYRS_STATUS_ARG);
    char *text = nullptr;
    GEN_RAISE(dml__lst_filter2text(filter, &text));
    // The filter's text is wrapped in parentheses; for example, a text X is sent as "(X)" in the
    // affected_filter command.
    std::string buf = std::string("(") + (text ? text : "") + ")";
    if (text)
        GEN_FREE(text);
    GEN_RAISE(cmd_text(client, "affected_filter", "filter", buf.c_str()));
    return E_OK;
}

/* Converts an action tree into menu items (shown entries only). */
void convert(const edt_glyrs_act_struc *acts, std::vector<std::vector<gui_xm_menu_item_struc>> *store,
             size_t at)
{
    // The scan stops at a null or empty label. A hidden entry is dropped together with its whole
    // subtree. Each sub-menu gets its own vector in store, closed by a null item, and the parent
    // item points into that vector, so store must stay alive until the popup call.
    for (int i = 0; acts && acts[i].label && acts[i].label[0] != '\0'; i++) {
        if (!acts[i].shown)
            continue;
        gui_xm_menu_item_struc it{acts[i].id, acts[i].label, acts[i].color, nullptr, 1};
        if (acts[i].sub) {
            store->emplace_back();
            const size_t sub = store->size() - 1;
            convert(acts[i].sub, store, sub);
            (*store)[sub].push_back({0, nullptr, 0, nullptr, 0});
            it.sub_items = (*store)[sub].data();
        }
        (*store)[at].push_back(it);
    }
}

const edt_glyrs_act_struc *find_act(const edt_glyrs_act_struc *acts, int id)
{
    // A depth-first search that returns the first entry with the id, whether it is shown or
    // hidden; it returns null when there is none.
    for (int i = 0; acts && acts[i].label && acts[i].label[0] != '\0'; i++) {
        if (acts[i].id == id)
            return &acts[i];
        if (const edt_glyrs_act_struc *a = find_act(acts[i].sub, id))
            return a;
    }
    return nullptr;
}

/* The entry of the area whose box of a kind (work, display, name) holds a
 * drawing point; -1 when none. */
int entry_at(const edt_struc *edt, int h, int wx, int wy, int kind)
{
    for (int i = 0; i < edt->num_lyrs; i++) {
        const int32_t *b = edt->lyrs[i].disp + kind;
        if (edt->lyrs[i].disp[EDT_ROW_CELL] <= 0)
            continue;
        // The box's layout y range is turned into drawing y, with inclusive edges. With h 200, a
        // work box at y 0..20 takes wy 178..198; entries are tried in table order.
        if (wx >= b[0] && wx <= b[2] && wy >= h - b[3] - 2 && wy <= h - b[1] - 2)
            return i;
    }
    return -1;
}

} // namespace

/* ---- drawing ---- */

/* edt__glyrs_draw
 *     Lays out and draws the whole area; nothing without a window, with the
 *     matrix switch off or before the area reported itself. */
int edt__glyrs_draw(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    if (!can_draw(edt))
        return E_OK;
    // extra_chars is the accepted length (15..50) minus 15. For example, a length of 30 makes the
    // name column 30 characters wide.
    const int extra_chars = cfg_int("edt_matrix_layer_name_length", 15, 15, 50) - 15;
    GEN_ASSERT(extra_chars >= 0, EDT_GLYRS_STATUS_ARG);
    if (snap_pixmap == nullptr) {
        snap_pixmap = gui__x_read_pixmap("edt_lyr_snap", -1, -1, &snap_w, &snap_h);
        if (snap_pixmap == nullptr)
            snap_w = snap_h = 0;
    }
    const int gd = edt->lyrs_gd;
    GEN_RAISE(gui__x_set_font(gd, ".cbr12"));
    int char_w = 0;
    GEN_RAISE(gui__x_get_char_width(gd, &char_w));
    int width = 0, height = 0;
    GEN_RAISE(layout(edt_num, edt, (15 + extra_chars) * char_w, &width, &height));
    // The area is asked for the table's size plus 2 and 3 pixels; its real size is read back after
    // the update.
    if (void *w = area_widget(edt))
        GEN_RAISE(gui__qt_draw_area_set_size(w, width + 2, height + 3));
    GEN_RAISE(gui__x_update_size(gd));
    /* a layout may give the area more room than the table needs: world units
     * stay pixels and the table keeps to the top left */
    int got_w = 0, got_h = 0;
    GEN_RAISE(gui__x_get_size(gd, &got_w, &got_h));
    // World limits match the pixels. For example, a 150 by 100 table in a 300 by 80 area gets
    // limits 0, 0, 300, 103.
    const int limits[4] = {0, 0, std::max(width + 2, got_w), std::max(height + 3, got_h)};
    GEN_RAISE(gui__x_set_limits(gd, limits));
    GEN_RAISE(gui__x_clear(gd, gui__x_color_pixel(MENU_FG)));
    for (int i = 0; i < edt->num_lyrs; i++)
        GEN_RAISE(draw_row_ind(edt_num, edt, i));
    GEN_RAISE(gui__x_update(gd));
    // Pending events are handled so the new drawing shows at once.
    gui__x_process_events();
    return E_OK;
}

int edt__glyrs_draw_row(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    // Drawing is skipped when the switch is off or there is no window, and a layer without a row
    // is ignored with no error.
    if (!can_draw(edt) || lyrid == NULL_DID)
        return E_OK;
    int ind = -1;
    GEN_RAISE(edt__lyr_ind(edt_num, lyrid, &ind));
    if (ind < 0)
        return E_OK;
    GEN_RAISE(draw_row_ind(edt_num, edt, ind));
    GEN_RAISE(gui__x_update(edt->lyrs_gd));
    return E_OK;
}

int edt__glyrs_redraw(int edt_num, int on)
{
    const int was = matrix_switch;
    // Turning the switch off draws nothing. Only the step from off to on redraws, and only for an
    // editor that exists.
    matrix_switch = on ? 1 : 0;
    if (!was && matrix_switch && rec(edt_num) != nullptr)
        GEN_RAISE(edt__glyrs_draw(edt_num));
    return E_OK;
}

int edt__glyrs_switch(void)
{
    return matrix_switch;
}

int edt__glyrs_refresh_all(int)
{
    // The argument is ignored; every editor in use is drawn again.
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        if (rec(i) != nullptr)
            GEN_RAISE(edt__glyrs_draw(i));
    return E_OK;
}

/* edt__glyrs_sel_mark
 *     The row drawn again when the layer gained its first selected feature
 *     or lost its last one. */
int edt__glyrs_sel_mark(int edt_num, int lyrid)
{
    edt_lyr_struc *lyr_struc = nullptr;
    GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr_struc));
    GEN_ASSERT(L_PTR (lyr_struc), EDT_GLYRS_STATUS_ARG);
    int count = 0;
    GEN_RAISE(dml__f_num_select(lyrid, &count));
    // The row is redrawn only when the count crosses zero. For example, going from 0 to 3 selected
    // redraws the row and sets has_sel, while going from 3 to 5 does nothing.
    if ((count > 0) != (lyr_struc->has_sel != 0)) {
        GEN_RAISE(edt__glyrs_draw_row(edt_num, lyrid));
        // The layer record is looked up again after the draw, before has_sel is written.
        GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr_struc));
        GEN_ASSERT(L_PTR (lyr_struc), EDT_GLYRS_STATUS_ARG);
        lyr_struc->has_sel = count > 0;
    }
    return E_OK;
}

/* edt__lyr_select_cb
 *     The data model's "select_change" hook. */
int edt__lyr_select_cb(int lyrid)
{
    // Temporary layers are ignored. The editor is found through the layer's parent step, and when
    // no editor shows that step nothing happens.
    const int cad = edt__lyr_to_cad(lyrid);
    int parent = NULL_DID, temporary = 0;
    GEN_RAISE(edt__lyr_prop_int(cad, "parent", &parent));
    GEN_RAISE(edt__lyr_prop_int(cad, "temporary", &temporary));
    if (temporary)
        return E_OK;
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(parent, &edt_num));
    if (edt_num >= 0)
        GEN_RAISE(edt__glyrs_sel_mark(edt_num, cad));
    return E_OK;
}

/* ---- area callbacks ---- */

namespace {
/* The editor of a window page: the page's client value. */
int edt_of_page(int pd)
{
    int value = -1;
    // Gives -1 when the page has no data yet.
    if (gui__page_get_data(pd, &value) != E_OK)
        return -1;
    return value;
}
} // namespace

int edt__glyrs_expose_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = edt_of_page(pd);
    if (edt_num == -1)
        return E_OK; /* the window is still being built */
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_EDT);
    // The first expose records the area's descriptor and turns text clipping on; later exposes
    // keep both.
    if (edt->lyrs_gd < 0 && L_PTR(resp)) {
        edt->lyrs_gd = resp->r.draw.gd;
        GEN_RAISE(gui__x_set_tclip(edt->lyrs_gd, 1));
    }
    GEN_RAISE(edt__glyrs_draw(edt_num));
    return E_OK;
}

int edt__glyrs_input_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = edt_of_page(pd);
    if (rec(edt_num) == nullptr || !L_PTR(resp) || !L_PTR(resp->event))
        return E_OK;
    const gui_page_event_struc *ev = resp->event;
    // Type 2 events are keys and type 4 events are button presses; every other type is ignored.
    // Type, x and y are passed on for placing menus.
    if (ev->type == 2)
        GEN_RAISE(edt__glyrs_key(edt_num, ev->keysym, ev->state));
    else if (ev->type == 4) {
        const int event[3] = {ev->type, ev->x, ev->y};
        GEN_RAISE(edt__glyrs_button(edt_num, ev->button, ev->x, ev->y, event));
    }
    return E_OK;
}

int edt__glyrs_key(int edt_num, int keysym, int state)
{
    // Ctrl (state bit 4) with F or f turns the switch on and redraws, even when it was already on.
    if ((state & 4) && (keysym == 'F' || keysym == 'f')) {
        matrix_switch = 1;
        GEN_RAISE(edt__glyrs_draw(edt_num));
    }
    return E_OK;
}

/* edt__glyrs_button
 *     A press at a window point: button 1 toggles affected (work box), makes
 *     the work layer (display box) or toggles the display (name box); button
 *     3 opens the affected or layer menu (work box) or the layer-operations
 *     menu. Layers that are not editable take only name-box clicks. */
int edt__glyrs_button(int edt_num, int button, int x, int y, const int *event)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    if (edt->lyrs_gd < 0 || (button != 1 && button != 3))
        return E_OK;
    const int gd = edt->lyrs_gd;
    int wx = 0, wy = 0, w = 0, h = 0;
    GEN_RAISE(gui__x_win_to_world(gd, x, y, &wx, &wy));
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    // Boxes are tried in the order work, display, name, so an overlap pixel belongs to the earlier
    // kind.
    int kind = EDT_ROW_WORK, ind = entry_at(edt, h, wx, wy, EDT_ROW_WORK);
    if (ind < 0)
        ind = entry_at(edt, h, wx, wy, kind = EDT_ROW_DISP);
    if (ind < 0)
        ind = entry_at(edt, h, wx, wy, kind = EDT_ROW_NAME);
    void *widget = area_widget(edt);
    if (ind < 0) {
        // A right click on empty space opens the layer-operations menu with no layer (-1).
        if (button == 3)
            GEN_RAISE(shown_error(edt_num, edt__glyrs_ops_menu(edt_num, -1, event, widget)));
        return E_OK;
    }
    const edt_lyr_struc l = edt->lyrs[ind];
    char name[LEN_NAME + 1];
    GEN_RAISE(edt__lyr_prop_name(l.lyrid, name));
    int status = E_OK;
    if (button == 1) {
        if (kind == EDT_ROW_NAME) {
            status = edt__glyrs_toggle_lyr(edt_num, l.lyrid);
        } else if (l.editable && kind == EDT_ROW_WORK) {
            int affected = 0;
            GEN_RAISE(edt__lyr_get_affected(edt_num, l.lyrid, &affected));
            status = cmd_affected(edt_num, name, 0, !affected);
        } else if (l.editable) {
            int slot = -1;
            GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, l.lyrid, &slot));
            // A click on the display box makes a layer the work layer only when the layer has a
            // display slot.
            if (slot >= 0)
                status = cmd_text(edt_num, "work_layer", "name", name);
        }
    } else if (l.editable) {
        if (kind == EDT_ROW_WORK) {
            int slot = -1;
            GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, l.lyrid, &slot));
            // Keeps the layer for edt__glyrs_layer_action, which runs later from the menu's
            // callback.
            edt->menu_lyr = l.lyrid;
            // A layer with no display slot gets the affected menu; a displayed layer gets the
            // layer menu, which adds work layer and snap layer.
            status = slot < 0 ? popup(edt_num, widget, event, name, affected_items, affected_cb)
                              : popup(edt_num, widget, event, name, layer_items, layer_cb);
        } else {
            status = edt__glyrs_ops_menu(edt_num, l.lyrid, event, widget);
        }
    }
    GEN_RAISE(shown_error(edt_num, status));
    return E_OK;
}

/* ---- menu actions ---- */

int edt__glyrs_affected_action(int edt_num, int id)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    switch (id) {
    // Ids 0 to 2 are none, all and board: mode 1 with the flag off, mode 1 with the flag on, and
    // mode 2.
    case 0:
        GEN_RAISE(cmd_affected(edt_num, nullptr, 1, 0));
        return E_OK;
    case 1:
        GEN_RAISE(cmd_affected(edt_num, nullptr, 1, 1));
        return E_OK;
    case 2:
        GEN_RAISE(cmd_affected(edt_num, nullptr, 2, 1));
        return E_OK;
    case 3:
        // The filter popup is built once per editor and kept in lf_num; later choices only show it
        // again.
        if (edt->lf_num == -1) {
            int page = -1;
            GEN_RAISE(gdm__util_lf_open(edt->page, "menubar", 0, 0, edt_num, filter_apply, &page));
            edt->lf_num = page;
        }
        GEN_RAISE(gdm__util_lf_show(edt->lf_num, nullptr));
        return E_OK;
    default:
        GEN_ASSERT(0, EDT_GLYRS_STATUS_ARG);
    }
}

int edt__glyrs_layer_action(int edt_num, int id)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_GLYRS_STATUS_ARG);
    // Affected entries of the layer menu are forwarded with their ids shifted back by 2.
    if (id >= 2) {
        GEN_RAISE(edt__glyrs_affected_action(edt_num, id - 2));
        return E_OK;
    }
    if (id == 0) {
        int slot = -1;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, edt->menu_lyr, &slot));
        if (slot >= 0) {
            char name[LEN_NAME + 1];
            GEN_RAISE(edt__lyr_prop_name(edt->menu_lyr, name));
            GEN_RAISE(cmd_text(edt_num, "work_layer", "name", name));
        }
        return E_OK;
    }
    GEN_ASSERT(id == 1, EDT_GLYRS_STATUS_ARG);
    // The snap layer changes without a command. The old row is redrawn to drop its icon and the
    // new row is drawn to show it.
    const int old = edt->snap_lyr;
    edt->snap_lyr = edt__lyr_to_cad(edt->menu_lyr);
    if (old != edt->snap_lyr)
        GEN_RAISE(edt__glyrs_draw_row(edt_num, old));
    GEN_RAISE(edt__glyrs_draw_row(edt_num, edt->snap_lyr));
    return E_OK;
}

/* edt__glyrs_ops_menu
 *     The layer-operations menu of a layer (-1: of empty space): "Display"
 *     with the display items for a layer, then the provider's actions. */
int edt__glyrs_ops_menu(int edt_num, int lyrid, const int *event, void *widget)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (event), EDT_GLYRS_STATUS_ARG);
    if (provider == nullptr) {
        GEN_RAISE(gui__x_beep(50));
        return E_OK;
    }
    char title[100];
    // A translated title that does not fit the 100-byte buffer falls back to the untranslated one.
    if (lyrid == -1) {
        const char *t = gen__nls_nlst("Layer Operations");
        if (!GEN_CHECK(std::strlen(t) < sizeof(title)))
            t = "Layer Operations";
        std::snprintf(title, sizeof(title), "%s", t);
    } else {
        int lyr_comp = 0;
        GEN_RAISE(edt__lyr_prop_name(lyrid, title));
        GEN_RAISE(edt__lyr_prop_int(lyrid, "lyr_comp", &lyr_comp));
        if (lyr_comp == 1)
            std::snprintf(title, sizeof(title), "%s", "Top Components");
        else if (lyr_comp == 2)
            std::snprintf(title, sizeof(title), "%s", "Bottom Components");
    }
    int rrggbb[8];
    GEN_RAISE(edt__gdisp_get_plane_colors(rrggbb));
    // The display items take plane colours 1..4 plus 1000000 for slots 0..3.
    for (int n = 0; n < 4; n++)
        display_items[2 + n].color = rrggbb[n + 1] + 1000000;
    edt_glyrs_act_struc *acts = nullptr;
    GEN_RAISE(provider(edt_num, lyrid, &acts));
    // store[0] is the top level and each later vector is a sub-menu; convert fills them, and the
    // top level gets the Display entry first when there is a layer.
    std::vector<std::vector<gui_xm_menu_item_struc>> store(1);
    store.reserve(64);
    if (lyrid != -1)
        store[0].push_back({9999, "Display", ITEM_COLOUR, display_items, 1});
    convert(acts, &store, 0);
    // When there is nothing to show, no menu opens and the stored layer and actions stay as they
    // were.
    if (store[0].empty())
        return E_OK;
    store[0].push_back({0, nullptr, 0, nullptr, 0});
    // The layer and the provider's action tree are kept for edt__glyrs_ops_action, so the tree has
    // to stay valid until the menu's choice arrives.
    edt->acts_lyr = lyrid;
    edt->acts = acts;
    GEN_RAISE(popup(edt_num, widget, event, title, store[0].data(), ops_cb));
    return E_OK;
}

int edt__glyrs_ops_action(int edt_num, int id)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && id >= 0, EDT_GLYRS_STATUS_ARG);
    // 10000 clears every display slot. 10001 clears this layer's display, using slot 0 when it has
    // none. 10002..10005 display the layer in slots 0..3.
    if (id == 10000) {
        GEN_RAISE(exec(edt_num, "clear_layers"));
        return E_OK;
    }
    if (id == 10001) {
        int slot = -1;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, edt->acts_lyr, &slot));
        GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, edt->acts_lyr, 0, slot < 0 ? 0 : slot));
        return E_OK;
    }
    if (id >= 10002 && id <= 10005) {
        GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, edt->acts_lyr, 1, id - 10002));
        return E_OK;
    }
    // Any other id is looked up in the action tree that was stored when the menu opened, and its
    // routine runs on the stored layer.
    const edt_glyrs_act_struc *a = find_act((const edt_glyrs_act_struc *)edt->acts, id);
    const edt_glyrs_act_rtn cb = a ? a->rtn : nullptr;
    GEN_ASSERT(L_PTR (cb), EDT_GLYRS_STATUS_ARG);
    GEN_RAISE(cb(edt_num, edt->acts_lyr));
    return E_OK;
}

/* edt__glyrs_disp_popup
 *     A menu of the layers of slots 0 to 3 that the filter accepts; *show is
 *     0 when there is none and nothing opens. */
int edt__glyrs_disp_popup(int edt_num, void *widget, const char *title, const int *event,
                          edt_glyrs_filter_rtn filter, edt_glyrs_chosen_rtn cb, int *show)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (title) && L_PTR (cb) && L_PTR (show), EDT_GLYRS_STATUS_ARG);
    *show = 0;
    std::vector<std::string> names;
    std::vector<gui_xm_menu_item_struc> items;
    // At most 4 names are added, so the reserve keeps the strings in place and the c_str pointers
    // held by the items stay valid.
    names.reserve(4);
    int rrggbb[8];
    GEN_RAISE(edt__gdisp_get_plane_colors(rrggbb));
    for (int s = 0; s < 4; s++) {
        int lyrid = NULL_DID;
        GEN_RAISE(edt__lyr_disp_lyr_id(edt_num, s, &lyrid, nullptr));
        // Empty slots, and layers the filter rejects, get no item; with no filter, every displayed
        // layer is offered.
        if (lyrid == NULL_DID || (filter != nullptr && !filter(edt_num, lyrid)))
            continue;
        char name[LEN_NAME + 1];
        GEN_RAISE(edt__lyr_prop_name(lyrid, name));
        names.emplace_back(name);
        items.push_back({s, names.back().c_str(), rrggbb[s + 1], nullptr, 1});
    }
    if (items.empty())
        return E_OK;
    items.push_back({0, nullptr, 0, nullptr, 0});
    *show = 1;
    // chooser_cb reads this routine when an item is picked; it is overwritten each time the popup
    // opens.
    edt->disp_popup_cb = (void *)cb;
    GEN_RAISE(popup(edt_num, widget, event, title, items.data(), chooser_cb));
    return E_OK;
}

int edt__glyrs_set_acts_rtn(void *rtn)
{
    // Shared by every editor; a null routine turns the layer-operations menu into a beep.
    provider = reinterpret_cast<edt_glyrs_acts_rtn>(rtn);
    return E_OK;
}

void *edt__glyrs_acts_rtn(void)
{
    return reinterpret_cast<void *>(provider);
}

/* edt_gdi_pick.cpp
 *     Graphic input that other modules ask for: the pick of a feature for a
 *     popup element (state 102), a point or rectangle for a script under the
 *     "Script Mouse Input" window (state 117), the pile-up menu "Select
 *     Fetures" of a selection click that found several features, and mouse
 *     strokes (state 200). */
#include "edt.h"

#include "gui.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shorthand for the editor's GDI window routines table; every optional routine taken from it is
// checked for presence before it is called.
const edt_gdi_win_rtns_struc &win()
{
    return *edt__gdi_win_rtns();
}

// Logs the failed condition with this file and line; callers return its status.
#define PICK_BAD(what) edt__gdi_bad(what, __FILE__, __LINE__)

// Declares edt and g for editor n and returns from the enclosing function through PICK_BAD when
// the editor record is missing.
#define PICK_REC(edt, g, n)                                                                                         \
    edt_struc *edt = edt__data_rec(n);                                                                               \
    if (edt == nullptr)                                                                                              \
        return PICK_BAD("L_PTR (edt)");                                                                              \
    edt_gdi_struc *g = edt__gdi_rec(n)

// Shows a prompt through the window's guide routine when one is installed; without one the prompt
// is skipped and E_OK returned.
int guide(int edt_num, const char *text)
{
    if (win().guide)
        GEN_RAISE(win().guide(edt_num, text));
    return E_OK;
}

/* ---- script mouse input ---- */

gui_page_struc scr_page_desc = {};
// Both tables end with an empty element: two children plus a terminator, and one form plus a
// terminator. Being file-wide, they are shared by every editor's popup.
gui_page_e_struc scr_kids[3], scr_elems[2];
// Set on the first build so the descriptors are filled only once.
bool scr_built = false;

// Callback of the "active" pixbutton: the page's data holds the editor number, and pressing the
// button enters state 117 again with the button kept sensitive.
int scr_active_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 117));
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, pd, "active", 1));
    return E_OK;
}


// Later calls return at once, so every editor's "Script Mouse Input" popup is created from the
// same descriptors.
void scr_build()
{
    if (scr_built)
        return;
    scr_built = true;
    scr_page_desc.bg = 608585;
    // The button sits on row 0 at its natural width and the title label on row 1, since
    // edt__gdi_page_element gives row 0 a minimum width of -1 and other rows -3.
    scr_kids[0] = edt__gdi_page_element(GUI_PAGE_E_PIXBUTTON, "active", "cbr12", "edt_scr", 0, scr_active_cb, nullptr);
    scr_kids[1] = edt__gdi_page_element(GUI_PAGE_E_LABELS, "title", "cbr14", " ", 1, nullptr, nullptr);
    // The empty element ends the form's list of children.
    scr_kids[2] = gui_page_e_struc{};
    scr_elems[0] = edt__gdi_page_element(GUI_PAGE_E_FORM, "form", nullptr, nullptr, 0, nullptr, scr_kids);
    scr_elems[1] = gui_page_e_struc{};
}

/* The end of an input: back to the window's mouse mode when still in it,
 * the window hidden. */
int scr_end(int edt_num, edt_struc *edt, edt_gdi_struc *g)
{
    // The window's mouse mode is restored only while the editor is still in state 117; a state
    // that has already taken over is left alone.
    if (edt->mouse_state == 117)
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    g->scr_active = 0;
    if (g->scr_page >= 0)
        GEN_RAISE(gui__page_hide(g->scr_page));
    // Pending GUI events are processed before the caller goes on to deliver the result.
    gui__xm_process_events();
    return E_OK;
}

// With a script callback the text goes to it with the flags 0 and 1; without one a "Done = Yes"
// line is printed to stdout instead.
int scr_deliver(int edt_num, edt_gdi_struc *g, const std::string &text)
{
    if (g->scr_cb) {
        GEN_RAISE(g->scr_cb(edt_num, g->scr_data, 0, 1, text.c_str()));
        return E_OK;
    }
    std::printf("Mouse input, Done = %s, %s\n", "Yes", text.c_str());
    std::fflush(stdout);
    return E_OK;
}

// Each value is converted as an X or a Y according to its flag and the fields are joined by single
// spaces, so {{x, true}, {y, false}} gives "X Y". A failed conversion is only traced and the loop
// goes on.
std::string coords(int edt_num, std::initializer_list<std::pair<int, bool>> values)
{
    std::string text;
    for (const auto &[v, is_x] : values) {
        char s[64] = "";
        if ((is_x ? edt__gcoord_x_to_s(edt_num, v, 1, s) : edt__gcoord_y_to_s(edt_num, v, 1, s)) != E_OK)
            GEN_TRACE();
        // The space is added only when text already holds something, so an empty first field
        // leaves no leading space before the second.
        text += (text.empty() ? "" : " ") + std::string(s);
    }
    return text;
}

/* ---- pile-up list ---- */

#define PILE_SHOWN 10
// Entries 1 to 16: item 1 is "Select All"/"Select None", and items 2 to 16 are 15 candidate slots,
// of which at most PILE_SHOWN (10) are filled.
#define PILE_ITEMS 16
// Candidate labels start with these seven spaces; pile_text drops them for unselected candidates.
#define PILE_PAD "       "

struct pile_item {
    std::string label; /* with its 7 leading spaces */
    // pile_look switches the colour by the selected flag.
    int colour = 999999;
    int sensitive = 0;
    int selected = 0;
};

// Index 0 is unused, so an item number indexes the array directly.
pile_item pile[PILE_ITEMS + 1]; /* 1 to 16 */
// 18 entries: item 1, the separator, 15 candidates and the zero terminator.
gui_xm_menu_item_struc pile_menu[PILE_ITEMS + 2];
// Set to the editor that last showed the menu.
int pile_edt = -1;

// Gives "Empty" to any item that still has no label, so a query never returns an empty label.
void pile_reset_items()
{
    for (int i = 1; i <= PILE_ITEMS; i++)
        if (pile[i].label.empty())
            pile[i].label = "Empty";
}

// Must run again after selected changes, as pile_set and the menu build do.
void pile_look(int item)
{
    pile_item &it = pile[item];
    it.colour = it.selected ? 1999900 : 999999;
}

// Item 1, and any label not starting with the seven-space pad, are returned whole. A padded
// candidate keeps its pad when selected and loses it when not: an unselected "       #3,  Pad"
// reads "#3,  Pad".
const char *pile_text(int item)
{
    const pile_item &it = pile[item];
    if (item == 1 || it.label.size() < 7 || it.label.compare(0, 7, PILE_PAD) != 0)
        return it.label.c_str();
    return it.selected ? it.label.c_str() : it.label.c_str() + 7;
}

// client carries the editor number given to gui__xm_popup_menu and id the item number; a failure
// is reported through report_error when installed and is also returned.
int pile_menu_cb(void *, int client, int, int id)
{
    const int status = edt__gdi_pileup_cb(client, id);
    if (status != E_OK && edt__data_win_rtns()->report_error)
        edt__data_win_rtns()->report_error(client, status);
    return status;
}

/* Candidate k selected (1) or not (0) through "sel_layer_feat". */
int pile_set(int edt_num, edt_struc *edt, edt_gdi_struc *g, int k, int select)
{
    // Candidate k is item k + 2, because index 0 is unused and 1 is the select-all item, so
    // candidate 0 is pile[2].
    pile[k + 2].selected = select;
    pile_look(k + 2);
    int lyrid = g->pile_lyrid, f_ind = g->pile_ind[k];
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(lyrid, &comp));
    // On a component layer the command names the component number within the editor's work layer.
    // With no work layer it returns after updating the menu item only, without running the
    // command.
    if (comp) {
        int comp_num = -1;
        GEN_RAISE(dml__eda_get_f_comp_num(lyrid, f_ind, &comp_num));
        f_ind = comp_num;
        GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &lyrid));
        if (lyrid == NULL_DID)
            return E_OK;
    }
    // last_picked keeps the feature index even when the command uses a component number.
    edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    if (m)
        m->last_picked = g->pile_ind[k];
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    (void)edt;
    // Operation option 0 selects and 1 unselects, and the index is one-based: feature 4 goes as
    // "index" 5.
    if (win().set_args)
        GEN_RAISE(win().set_args(edt_num, "sel_layer_feat", 3, "operation", EDT_ARG_OPTION, select ? 0 : 1, "layer",
                                 EDT_ARG_TEXT, name, "index", EDT_ARG_INT, f_ind + 1));
    // The command runs whether or not set_args is installed.
    GEN_RAISE(edt__gdi_comm(edt_num, "sel_layer_feat"));
    g->pile_last = g->pile_ind[k];
    return E_OK;
}

/* ---- mouse strokes ---- */

#define STROKE_MAX 1000

struct stroke_struc {
    // One stroke state for the whole file, shared by all editors.
    int kind = 0; /* 0 none, 1 view drag, 2 stroke */
    // The INT_MAX sentinel makes the first motion of a stroke always differ from the last point,
    // so it is recorded.
    int last_x = INT_MAX, last_y = INT_MAX;
    // Up to STROKE_MAX points are recorded; later motion still moves the pixmap but adds no point.
    int xs[STROKE_MAX], ys[STROKE_MAX];
    int count = 0;
    // Pixmap item of the rubber band, moved to the cursor on each stroke motion.
    edt_rb_struc pix{};
    bool prepared = false;
} stroke;

// Result of the last evaluation that reached the grid; a stroke of fewer than 15 points leaves it
// unchanged.
std::string stroke_cells;

/* The cells of a 3 by 3 grid over the stroke that its points mark, in the
 * order first marked (1 to 9 row by row from the top left). */
int stroke_evaluate(int gd)
{
    if (stroke.count < 15) {
        std::printf("Un-Recognized mouse stroke !!!\n");
        std::fflush(stdout);
        return E_OK;
    }
    // Points are compared in window pixels of gd, not in world units.
    std::vector<int> px(stroke.count), py(stroke.count);
    for (int i = 0; i < stroke.count; i++)
        GEN_RAISE(gui__x_world_to_win(gd, stroke.xs[i], stroke.ys[i], &px[i], &py[i]));
    auto box = [&](int *x0, int *y0, int *x1, int *y1) {
        *x0 = *y0 = INT_MAX;
        *x1 = *y1 = INT_MIN;
        for (int i = 0; i < stroke.count; i++) {
            *x0 = std::min(*x0, px[i]), *x1 = std::max(*x1, px[i]);
            *y0 = std::min(*y0, py[i]), *y1 = std::max(*y1, py[i]);
        }
    };
    int x0, y0, x1, y1;
    box(&x0, &y0, &x1, &y1);
    // A side more than 1.5 times the other (or the other of no extent) shifts the short axis by
    // the difference. For w 90 and h 30, oy becomes 60, so the points move by 12 in x and by 68 in
    // y.
    const int w = x1 - x0, h = y1 - y0;
    int ox = 0, oy = 0;
    if (w > h) {
        if (h == 0)
            oy = w;
        else if ((double)w / h > 1.5)
            oy = w - h;
    } else if (h > w) {
        if (w == 0)
            ox = h;
        else if ((double)h / w > 1.5)
            ox = h - w;
    }
    for (int i = 0; i < stroke.count; i++) {
        px[i] = px[i] - x0 + 12 + ox;
        py[i] = py[i] - y0 + 8 + oy;
    }
    box(&x0, &y0, &x1, &y1);
    // The grid spans from 0 to the shifted box's maximum plus 24 and 17, in thirds. For a 60 by 60
    // stroke the points lie at x 12..72 and y 8..68, giving cw 32 and ch 28, so they reach all
    // three columns and rows.
    const int cw = (x1 + 24) / 3, ch = (y1 + 17) / 3;
    stroke_cells.clear();
    // A cell of no size ends the evaluation with stroke_cells empty.
    if (cw <= 0 || ch <= 0)
        return E_OK;
    for (int i = 0; i < stroke.count; i++) {
        const int cx = px[i] / cw, cy = py[i] / ch;
        // Points past the third column or row mark no cell.
        if (cx > 2 || cy > 2)
            continue;
        const double fx = (double)(px[i] - cx * cw) / cw, fy = (double)(py[i] - cy * ch) / ch;
        // Points in the outer tenth of their cell on either axis are skipped, so a stroke crossing
        // a border marks only the cells it enters well.
        if (fx < 0.1 || fx > 0.9 || fy < 0.1 || fy > 0.9)
            continue;
        // Cells are numbered row by row: cx 2 with cy 1 gives '6'.
        const char cell = (char)('1' + cy * 3 + cx);
        // Each cell is added once, in first-marked order, so a stroke left to right along the
        // middle row gives "456".
        if (stroke_cells.find(cell) == std::string::npos)
            stroke_cells += cell;
    }
    return E_OK;
}

} // namespace

/* ---- feature pick (state 102) ---- */

/* edt__gdi_f_sel_start
 *     The next click picks a feature for a popup element: the element
 *     (ename of page; none when page is -1) is shown editable meanwhile. */
int edt__gdi_f_sel_start(int edt_num, int data, int page, const char *ename, edt_gdi_f_sel_rtn callback)
{
    // Both the editor and the callback must be present before any state changes.
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(callback))
        return PICK_BAD("L_PTR (edt) && L_PTR (cb)");
    edt_gdi_struc *g = edt__gdi_rec(edt_num);
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 102));
    g->f_sel_data = data;
    g->f_sel_cb = callback;
    g->f_sel_page = page;
    // Page -1 means no element: the name is not stored, and edt__gdi_fsel_leave also skips its
    // element for this page.
    if (page == -1)
        return E_OK;
    const char *name = ename ? ename : "";
    // An overlong name is logged and then cut to fit the field.
    if (std::strlen(name) > sizeof(g->f_sel_ename) - 1)
        gen__log_report("INTERNAL", "(STRLEN(ename) <= (sizeof(edt->g.m.f_sel.ename)-1)) at %s %d\n", __FILE__,
                        __LINE__);
    std::snprintf(g->f_sel_ename, sizeof(g->f_sel_ename), "%s", name);
    // edt__gdi_fsel_leave makes the element insensitive again.
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, page, g->f_sel_ename, 1));
    return E_OK;
}

int edt__gdi_fsel_prompt(int edt_num)
{
    GEN_RAISE(guide(edt_num, "<M1> - Select feature"));
    return E_OK;
}

// Button 2 returns to the window's mouse mode; buttons other than 1 and 2 are ignored. Button 1
// takes the feature nearest the point and passes its layer and geometry to the callback; this
// handler does not leave state 102 after a pick.
int edt__gdi_fsel_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    int lyrid = NULL_DID;
    edt_gsnap_ge_struc ge{};
    GEN_RAISE(edt__gsnap_nearest_feat(edt_num, gd, *x, *y, &lyrid, &ge));
    // No feature near the point: a beep, and the state waits for another click.
    if (lyrid == NULL_DID) {
        edt__gdi_beep(50);
        return E_OK;
    }
    if (!L_PTR(g->f_sel_cb))
        return PICK_BAD("0");
    GEN_RAISE(g->f_sel_cb(edt_num, g->f_sel_data, lyrid, &ge));
    return E_OK;
}

int edt__gdi_fsel_leave(int edt_num, int)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    if (g->f_sel_page != -1)
        GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, g->f_sel_page, g->f_sel_ename, 0));
    return E_OK;
}

/* ---- script mouse input (state 117) ---- */

/* edt__gdi_script_mouse_input
 *     A point (kind 0) or a rectangle (kind 1) for a script, asked under the
 *     "Script Mouse Input" window with the title centred. */
int edt__gdi_script_mouse_input(int edt_num, int kind, const char *title, int data, edt_gdi_scr_rtn callback)
{
    PICK_REC(edt, g, edt_num);
    // Only kind 0 (point) and kind 1 (rectangle) are taken.
    if (kind != 0 && kind != 1)
        return PICK_BAD("0");
    // The popup is created once per editor and only when create_popup is installed; without it the
    // input runs with no window.
    if (g->scr_page < 0 && win().create_popup) {
        scr_build();
        GEN_RAISE(win().create_popup(edt_num, edt->page, "main_da", &scr_page_desc, scr_elems, "Script Mouse Input",
                                     0, 0, 0, 0, &g->scr_page, 0));
    }
    char buf[500];
    const size_t len = title ? std::strlen(title) : 0;
    // A title of up to 29 characters is centred in 31 spaces at (30 - len) / 2: "Pick" starts at
    // 13, leaving 13 spaces before and 14 after. A missing title gives 31 spaces.
    if (len <= 29) {
        std::memset(buf, ' ', 31);
        buf[31] = '\0';
        if (len > 0)
            std::memcpy(buf + (30 - len) / 2, title, len);
    } else {
        // A longer title is logged when it exceeds the buffer and is then cut to 499 characters.
        if (len > sizeof(buf) - 1)
            gen__log_report("INTERNAL", "(STRLEN(title) <= (sizeof(buf)-1)) at %s %d\n", __FILE__, __LINE__);
        std::snprintf(buf, sizeof(buf), "%s", title);
    }
    if (g->scr_page >= 0) {
        GEN_RAISE(edt__gdisp_page_text(g->scr_page, "title", buf));
        GEN_RAISE(gui__page_show(g->scr_page));
    }
    g->scr_cb = callback;
    g->scr_kind = kind;
    g->scr_data = data;
    g->scr_active = 1;
    // Corners start at 0, so a rectangle always begins with its first corner.
    g->scr_corners = 0;
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 117));
    if (g->scr_page >= 0)
        GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, g->scr_page, "active", 1));
    return E_OK;
}

int edt__gdi_scr_prompt(int edt_num)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    if (g->scr_kind == 0)
        GEN_RAISE(guide(edt_num, "<M1> - Select graphic point"));
    else if (g->scr_corners == 0)
        GEN_RAISE(guide(edt_num, "<M1> - Select first rectangle point"));
    else
        GEN_RAISE(guide(edt_num, "<M1> - Select second rectangle point"));
    return E_OK;
}

int edt__gdi_scr_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    PICK_REC(edt, g, edt_num);
    // Kind and corner count must be in their ranges; anything else is reported as a bad argument.
    if ((g->scr_kind != 0 && g->scr_kind != 1) || g->scr_corners < 0 || g->scr_corners > 1)
        return PICK_BAD("0");
    if (button == 2) {
        // Button 2 after the first corner drops the rubber band and asks for the first corner
        // again, staying in state 117. Otherwise it returns to the window's mouse mode without
        // calling scr_end.
        if (g->scr_kind == 1 && g->scr_corners == 1) {
            GEN_RAISE(edt__gdi_rb_reset(edt_num));
            g->scr_corners = 0;
            GEN_RAISE(edt__gdi_scr_prompt(edt_num));
        } else {
            g->scr_corners = 0;
            GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        }
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    // The point is snapped first, and x and y are updated in place.
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
    if (g->scr_kind == 0) {
        g->scr_x = *x;
        g->scr_y = *y;
        GEN_RAISE(scr_end(edt_num, edt, g));
        GEN_RAISE(scr_deliver(edt_num, g, coords(edt_num, {{*x, true}, {*y, false}})));
        return E_OK;
    }
    if (g->scr_corners == 0) {
        // Both corners start at the point, so the first feedback is a rectangle of no extent.
        g->scr_x1 = g->scr_x2 = *x;
        g->scr_y1 = g->scr_y2 = *y;
        g->scr_corners = 1;
        GEN_RAISE(edt__gdi_scr_prompt(edt_num));
        GEN_RAISE(edt__gdi_scr_feedback(edt_num, 0));
        return E_OK;
    }
    // A second corner level with the first in x or y beeps and waits for another point.
    if (*x == g->scr_x1 || *y == g->scr_y1) {
        edt__gdi_beep(50);
        return E_OK;
    }
    g->scr_x2 = *x;
    g->scr_y2 = *y;
    // The corners are ordered, so the text always reads min x, min y, max x, max y.
    const int x1 = std::min(g->scr_x1, g->scr_x2), x2 = std::max(g->scr_x1, g->scr_x2);
    const int y1 = std::min(g->scr_y1, g->scr_y2), y2 = std::max(g->scr_y1, g->scr_y2);
    // The input ends before delivery, so the callback runs with the mouse mode restored and the
    // window hidden.
    GEN_RAISE(scr_end(edt_num, edt, g));
    GEN_RAISE(scr_deliver(edt_num, g, coords(edt_num, {{x1, true}, {y1, false}, {x2, true}, {y2, false}})));
    return E_OK;
}

int edt__gdi_scr_motion(int edt_num, int, int, int x, int y)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    // Only the stretch between two rectangle corners follows the pointer; motion points are not
    // snapped.
    if (g->scr_kind != 1 || g->scr_corners != 1)
        return E_OK;
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    g->scr_x2 = x;
    g->scr_y2 = y;
    GEN_RAISE(edt__gdi_scr_feedback(edt_num, 0));
    return E_OK;
}

int edt__gdi_scr_feedback(int edt_num, int erase)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    if (g->scr_kind != 1 || g->scr_corners != 1)
        return E_OK;
    // Erasing resets the whole rubber band rather than one item.
    if (erase) {
        GEN_RAISE(edt__gdi_rb_reset(edt_num));
        return E_OK;
    }
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect.x = std::min(g->scr_x1, g->scr_x2);
    rb.u.rect.y = std::min(g->scr_y1, g->scr_y2);
    rb.u.rect.width = std::abs(g->scr_x2 - g->scr_x1);
    rb.u.rect.height = std::abs(g->scr_y2 - g->scr_y1);
    rb.u.rect.mode = 1;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

int edt__gdi_scr_leave(int edt_num, int)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    if (g->scr_page >= 0)
        GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, g->scr_page, "active", 0));
    // Corners go back to 0 so a later entry starts from the first corner; the callback and kind
    // are kept.
    g->scr_corners = 0;
    return E_OK;
}

/* ---- pile-up list ---- */

int edt__gdi_pileup_set(int edt_num, int lyrid, const int *ind, int count)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    // ind may be null only when count is 0.
    GEN_ASSERT(count >= 0 && (count == 0 || L_PTR(ind)), EDT_GDI_STATUS_ARG);
    if (g->pile_ind)
        GEN_FREE(g->pile_ind);
    g->pile_ind = nullptr;
    g->pile_count = 0;
    g->pile_lyrid = lyrid;
    // A count of 0 clears the list but still records the layer.
    if (count == 0)
        return E_OK;
    // The indices are copied, so the caller's array need not outlive the call.
    g->pile_ind = (int32_t *)GEN_MALLOC((size_t)count * sizeof(int32_t));
    GEN_ASSERT(L_PTR(g->pile_ind), EDT_GDI_STATUS_ARG);
    for (int i = 0; i < count; i++)
        g->pile_ind[i] = ind[i];
    g->pile_count = count;
    return E_OK;
}

int edt__gdi_pileup_overflow(int edt_num)
{
    edt_gdi_struc *g = edt__gdi_rec(edt_num);
    if (g == nullptr)
        return 0;
    int feat_select = 0, comp_order = 0, comp = 0;
    if (edt__ffilter_pileup_options(edt_num, &feat_select, &comp_order) != E_OK ||
        edt__ffilter_is_comp_lyr(g->pile_lyrid, &comp) != E_OK)
        return 0;
    // 1 only when the pile-up options ask for the list (feature select 1, or a component layer
    // with component order 2) and there are more than 9 candidates: 12 candidates with feature
    // select 1 give 1. Failures and a missing record give 0.
    const bool asked = feat_select == 1 || (comp && comp_order == 2);
    return asked && g->pile_count > 9 ? 1 : 0;
}

/* edt__gdi_pileup_show
 *     The menu of the first ten candidates at a world point of the main
 *     area: a candidate's item shows whether it is selected; the first item
 *     selects all of them, or none when all are. */
int edt__gdi_pileup_show(int edt_num, int x, int y)
{
    PICK_REC(edt, g, edt_num);
    // pile_set sets pile_last again when a candidate is chosen from this menu.
    g->pile_last = -1;
    pile_edt = edt_num;
    if (edt->page < 0 || edt->main_da[0].gd < 0)
        return PICK_BAD("page_num != -1");
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(edt->page, "main_da", &outer, &inner));
    int px = 0, py = 0;
    // The menu pops up at the point's pixel in the main area.
    GEN_RAISE(gui__x_world_to_win(edt->main_da[0].gd, x, y, &px, &py));
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(g->pile_lyrid, &comp));
    const int shown = std::min(g->pile_count, PILE_SHOWN);
    int num_selected = 0;
    // All 15 slots are visited: those past the shown count are made insensitive and unselected,
    // and they keep an older label or get "Empty".
    for (int i = 0; i < PILE_ITEMS - 1; i++) {
        pile_item &it = pile[i + 2];
        if (i >= shown) {
            it.sensitive = 0;
            it.selected = 0;
            if (it.label.empty())
                it.label = "Empty";
            continue;
        }
        dml_f_struc f{};
        GEN_RAISE(dml__f_get(g->pile_lyrid, g->pile_ind[i], &f, __FILE__, __LINE__));
        const int type = F_TYPE(&f), selected = F_SELECT(&f);
        char sym[LEN_NAME + 1] = "";
        int status = E_OK;
        if (!comp && (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC))
            status = dml__fsym_get_name(sym, edt->units, F_SYM_TYPE(&f), f.sym);
        // The feature is freed before a failed symbol lookup is raised.
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        char label[300];
        // A component label reads side, one-based number and part: component 4 on the bottom gives
        // "       BOT,  #5,  part".
        if (comp) {
            int comp_num = -1, side = 0;
            char part[200] = "";
            GEN_RAISE(dml__eda_get_f_comp_num(g->pile_lyrid, g->pile_ind[i], &comp_num));
            GEN_RAISE(edt__eda_comp_part(edt_num, g->pile_lyrid, comp_num, &side, part, sizeof(part)));
            if (side != 0 && side != 1)
                return PICK_BAD("side & 0");
            std::snprintf(label, sizeof(label), "%s%s,  #%d,  %s", PILE_PAD, side == 0 ? "TOP" : "BOT", comp_num + 1,
                          part);
        } else {
            static const char *const types[5] = {"Line", "Pad", "Surface", "Arc", "Text"};
            // Feature index 2 of type Pad gives "       #3,  Pad " followed by its symbol; a type
            // outside 0 to 4 gets no name.
            std::snprintf(label, sizeof(label), "%s#%d,  %s %s", PILE_PAD, g->pile_ind[i] + 1,
                          type >= 0 && type < 5 ? types[type] : "", sym);
        }
        it.label = label;
        it.sensitive = 1;
        it.selected = selected;
        num_selected += selected ? 1 : 0;
    }
    // Any unselected shown candidate makes item 1 read "Select All". With none shown, 0 < 0 is
    // false, so it reads "Select None".
    g->pile_select_all = num_selected < shown ? 1 : 0;
    pile[1].label = g->pile_select_all ? "Select All" : "Select None";
    pile[1].sensitive = 1;
    for (int i = 2; i <= PILE_ITEMS; i++)
        pile_look(i);
    /* the items offered: the first, a separator, the filled candidates */
    int n = 0;
    // Item ids 2 to 16 match the pile index, and the terminator sits at index 17.
    pile_menu[n++] = {1, pile[1].label.c_str(), 999999, nullptr, 1};
    pile_menu[n++] = {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1};
    for (int i = 2; i <= PILE_ITEMS; i++)
        pile_menu[n++] = {i, pile_text(i), pile[i].colour, nullptr, (unsigned char)(pile[i].sensitive ? 1 : 0)};
    pile_menu[n] = {0, nullptr, 0, nullptr, 0};
    const int event[3] = {4, px, py};
    gui_xm_menu_struc menu = {};
    menu.bg = 999999;
    menu.font = "cbr12";
    menu.title = "Select Fetures";
    menu.cb = pile_menu_cb;
    menu.items = pile_menu;
    // The inner widget of "main_da" is preferred to the outer; edt_num comes back to pile_menu_cb
    // as client.
    GEN_RAISE(gui__xm_popup_menu(inner ? inner : outer, event, &menu, edt_num));
    return E_OK;
}

/* edt__gdi_pileup_cb
 *     Item 1 sets every shown candidate to what it reads, then reads the
 *     other way; item k toggles candidate k - 2. While measuring feature to
 *     feature, item 1 acts as item 2. */
int edt__gdi_pileup_cb(int edt_num, int num_opt)
{
    PICK_REC(edt, g, edt_num);
    if (num_opt < 0)
        return PICK_BAD("num_opt >= 0");
    const edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    // While measuring in mode 1 under mouse state 2, item 1 toggles the first candidate only.
    if (num_opt == 1 && edt->mouse_state == 2 && m && m->mode == 1)
        num_opt = 2;
    const int shown = std::min(g->pile_count, PILE_SHOWN);
    if (num_opt == 1) {
        const int value = g->pile_select_all;
        // Every shown candidate gets the current value, and then the flag and label flip: "Select
        // All" becomes "Select None".
        for (int k = 0; k < shown; k++)
            GEN_RAISE(pile_set(edt_num, edt, g, k, value));
        g->pile_select_all = value ? 0 : 1;
        pile[1].label = g->pile_select_all ? "Select All" : "Select None";
        return E_OK;
    }
    // Item 4 toggles candidate 2 from pile[4].selected; items past the shown count are rejected.
    const int k = num_opt - 2;
    if (k < 0 || k >= shown)
        return PICK_BAD("0");
    GEN_RAISE(pile_set(edt_num, edt, g, k, pile[num_opt].selected ? 0 : 1));
    return E_OK;
}

int edt__gdi_pileup_item(int item, const char **label_p, int *colour_p, int *sensitive_p)
{
    // Items 1 to 16 only; labels still empty become "Empty" first, and null outputs are skipped.
    GEN_ASSERT(item >= 1 && item <= PILE_ITEMS, EDT_GDI_STATUS_ARG);
    pile_reset_items();
    if (label_p)
        *label_p = pile_text(item);
    if (colour_p)
        *colour_p = pile[item].colour;
    if (sensitive_p)
        *sensitive_p = pile[item].sensitive;
    return E_OK;
}

/* ---- mouse strokes (state 200) ---- */

int edt__gdi_stroke_prompt(int edt_num)
{
    GEN_RAISE(guide(edt_num, "<M1> - Draw mouse stroke / gesture"));
    return E_OK;
}

int edt__gdi_stroke_press(int edt_num, int, int, int button, int, int *x, int *y, int *)
{
    PICK_REC(edt, g, edt_num);
    (void)edt;
    (void)g;
    // The pixmap item is set up on the first press and kept afterwards.
    if (!stroke.prepared) {
        stroke.pix.type = EDT_RB_PIX;
        std::snprintf(stroke.pix.u.pix.name, sizeof(stroke.pix.u.pix.name), "round.xbm");
        stroke.prepared = true;
    }
    // Button 1 starts a stroke with no points; any other button starts a view drag anchored at the
    // press point.
    if (button == 1) {
        stroke.kind = 2;
        stroke.last_x = stroke.last_y = INT_MAX;
        stroke.count = 0;
    } else {
        stroke.kind = 1;
        stroke.last_x = *x;
        stroke.last_y = *y;
    }
    return E_OK;
}

int edt__gdi_stroke_motion(int edt_num, int gd, int, int x, int y)
{
    PICK_REC(edt, g, edt_num);
    (void)g;
    // Only motion in the main area counts.
    if (gd < 0 || gd != edt->main_da[0].gd)
        return E_OK;
    if (stroke.kind == 2) {
        stroke.pix.u.pix.x = x;
        stroke.pix.u.pix.y = y;
        if ((x != stroke.last_x || y != stroke.last_y) && stroke.count < STROKE_MAX) {
            stroke.xs[stroke.count] = x;
            stroke.ys[stroke.count] = y;
            stroke.count++;
            stroke.last_x = x;
            stroke.last_y = y;
        }
        GEN_RAISE(edt__gdisp_rb_draw_item(edt_num, &stroke.pix, 0, gd, -1));
    } else if (stroke.kind == 1) {
        GEN_RAISE(edt__gdi_rb_reset(edt_num));
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = {stroke.last_x, stroke.last_y, x, y, 0, 0, 1};
        GEN_RAISE(edt__gdisp_rb_draw_item(edt_num, &rb, 0, gd, -1));
    }
    return E_OK;
}

int edt__gdi_stroke_release(int edt_num, int gd, int, int, int x, int y)
{
    PICK_REC(edt, g, edt_num);
    (void)g;
    if (gd < 0 || gd != edt->main_da[0].gd)
        return E_OK;
    if (stroke.kind == 2) {
        GEN_RAISE(stroke_evaluate(gd));
        stroke.count = 0;
    } else if (stroke.kind == 1) {
        // The view box moves by the release minus the anchor: an anchor at (100, 100) and a
        // release at (130, 90) shift it by +30 in x and -10 in y.
        int box[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, box));
        const int dx = x - stroke.last_x, dy = y - stroke.last_y;
        const int moved[4] = {box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
        GEN_RAISE(gui__x_set_limits(gd, moved));
        GEN_RAISE(edt__gdisp_redraw(edt_num));
        stroke.last_x = x;
        stroke.last_y = y;
    }
    // The rubber band is reset and the kind cleared even when no gesture was running.
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    stroke.kind = 0;
    return E_OK;
}

const char *edt__gdi_stroke_cells(void)
{
    // Null until an evaluation marks a cell.
    return stroke_cells.empty() ? nullptr : stroke_cells.c_str();
}

/* edt__gdi_page_element
 *     One element of an editor popup's table: background 608585, the first
 *     of a row at its natural width, sensitive. */
gui_page_e_struc edt__gdi_page_element(unsigned type, const char *name, const char *font, const char *text,
                                       short row, gui_page_cb cb, const void *ext)
{
    // Every element gets fg -1, minimum height -1, maximum height -2 and maximum width -1; ext
    // loses its const only to fit the structure's field.
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = 608585;
    e.fg = -1;
    e.font = font;
    e.text = text;
    e.row = row;
    e.min_height = -1;
    e.max_height = -2;
    e.min_width = row == 0 ? -1 : -3;
    e.max_width = -1;
    e.callback = cb;
    e.ext = const_cast<void *>(ext);
    e.sensitive = 1;
    return e;
}

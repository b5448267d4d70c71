/* jox_edt_snap.cpp
 *     The editor window's mouse option and its table of mouse states, the
 *     Snap Popup with its snap modes, feature types and grid controls, the
 *     pixmap of the "snap" button, and the ring of replaced origins behind
 *     "Origin" and "Prev Origin". */
#include "jox_edt_p.h"

#include <cmath>
#include <iterator>

using namespace jox_edt_p;

namespace {

/* The mouse option: option index to the editor's mouse state. */
const int mouse_states[7] = {0, 1, 2, 3, 15, 16, 17};

/* Snap modes: option index to (grid snap, feature snap mode) and the pixmap. */
struct snap_row {
    // grid is the grid snap switch (0 or 1); feat is the feature snap mode (0 to 7).
    int grid, feat;
    const char *pixmap;
};
// The rows follow the order of mode_opts, and row 1 is the only one with grid snap.
// jox__edt_show_snap_options inverts the table: grid 1 gives 1, feature mode 0 gives 0, and any
// other mode m gives m + 1.
const snap_row snap_rows[9] = {{0, 0, "edt_snap_off"},      {1, 0, "edt_snap_grid"}, {0, 1, "edt_snap_center"},
                               {0, 2, "edt_snap_skeleton"}, {0, 3, "edt_snap_edge"}, {0, 4, "edt_snap_int"},
                               {0, 5, "edt_snap_mid"},      {0, 6, "edt_snap_prf"},  {0, 7, "edt_snap_between"}};
// Filled once by read_pixmaps(), with the same index as snap_rows.
void *snap_pixmaps[9];
bool pixmaps_read = false;

/* The ring of replaced origins of each editor. */
struct origin_ring {
    jox_edt_point_struc points[JOX_EDT_ORIGIN_STACK];
    // top is the slot of the newest origin and -1 when the ring is empty; bottom is the slot of
    // the oldest origin.
    int top = -1, bottom = 0;
    // Becomes true once a push goes past the last slot; from then on every slot holds an origin
    // and bottom follows top.
    bool wrapped = false;
};
// One ring per editor number, in static storage, so a ring outlives the editor window it served.
origin_ring rings[EDT_MAX_EDITORS];

// The option indexes 0 to 4 are the indexes of the window's snap_feat_types.
const char *feat_opts[5] = {"edt_line", "edt_pad", "edt_surface", "edt_arc", "edt_text"};
gui_page_opt_struc feat_opt = {1, 1, 1, 2, 0, 5, feat_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
const char *mode_opts[9] = {"Off", "Grid", "Center", "Skeleton", "Edge", "Intersect", "Midpoint", "Profile", "Between"};
gui_page_opt_struc mode_opt = {0, 0, 1, 2, 3, 9, mode_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
const char *grid_opts[4] = {"Off", "Marks", "Net", "Dots"};
gui_page_opt_struc grid_opt = {0, 0, 0, 2, 0, 4, grid_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc grid_textf = {6, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// The text of the popup's help label.
const char *help_text = "Snap Hot Keys :\n"
                        "<S>,<G> - Snap Grid\n"
                        "<S>,<C> - Snap Center\n"
                        "<S>,<S> - Snap Skeleton\n"
                        "<S>,<E> - Snap Edge\n"
                        "<S>,<I> - Snap Intersect\n"
                        "<S>,<M> - Snap Midpoint\n"
                        "<S>,<P> - Snap Profile\n"
                        "<S>,<A> - Snap Adv. Lyr\n"
                        "<S>,<B> - Snap Between\n"
                        "<S>,<O> - Snap Off";
// grid_kids are the children of grid_form; each table ends with a zeroed terminator written by
// build().
gui_page_e_struc grid_kids[6], snap_elems[6];
bool built = false;

// Fills the Snap Popup tables once; jox__edt_snap_popup calls it before the popup is created.
void build()
{
    if (built)
        return;
    built = true;
    grid_kids[0] = el(GUI_PAGE_E_OPTION, "grid_mode", 608585, 1, "cbr12", "Grid  - ^g", 0, -1, -2, -1, -1,
                      jox__edt_grid_mode_cb, &grid_opt);
    /* the two sizes share their row alike */
    grid_kids[1] = el(GUI_PAGE_E_TEXTF, "xgrid", 608585, 1, "cbr12", "X size :", 0, -3, -2, -1, -1, jox__edt_grid_cb,
                      &grid_textf);
    // Both size fields share jox__edt_grid_cb.
    grid_kids[2] = el(GUI_PAGE_E_TEXTF, "ygrid", 608585, 1, "cbr12", "Y size :", 1, -3, -2, -3, -1, jox__edt_grid_cb,
                      &grid_textf);
    grid_kids[3] = el(GUI_PAGE_E_BUTTON, "origin", 608585, 1, "cbr12", "Origin", 0, -3, -2, -1, -2,
                      jox__edt_origin_cb);
    grid_kids[4] = el(GUI_PAGE_E_BUTTON, "prev_origin", 608585, 1, "cbr12", "Prev Origin", 1, -3, -2, -3, -1,
                      jox__edt_prev_origin_cb);
    grid_kids[5] = gui_page_e_struc{};
    snap_elems[0] = el(GUI_PAGE_E_OPTION, "snap_feat", 608585, 1, "cbr12", "Snap Features", 0, -1, -2, -1, -1,
                       jox__edt_snap_feat_cb, &feat_opt);
    snap_elems[1] = el(GUI_PAGE_E_OPTION, "snap_mode", 608585, 1, "cbr12", "Snap Mode", 0, -3, -2, -1, -1,
                       jox__edt_snap_mode_cb, &mode_opt);
    snap_elems[2] = el(GUI_PAGE_E_FORM, "grid_form", 328068, 1, "cbr12", nullptr, 0, -3, -2, -1, -1, nullptr,
                       grid_kids);
    snap_elems[3] = el(GUI_PAGE_E_LABELS, "help", 999980, 1, "cbr12", help_text, 0, -3, -2, -1, -1);
    // jox__edt_snap_close_cb also serves as the popup's close box routine, which is passed to
    // show_popup_once.
    snap_elems[4] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 0, -3, -1, -1, -1,
                       jox__edt_snap_close_cb);
    snap_elems[5] = gui_page_e_struc{};
}

// Reads the nine snap pixmaps by the names in snap_rows. The flag is set before reading, so a read
// is never tried again.
void read_pixmaps()
{
    if (pixmaps_read)
        return;
    pixmaps_read = true;
    for (int i = 0; i < 9; i++)
        snap_pixmaps[i] = gui__x_read_pixmap_sized(snap_rows[i].pixmap, 0, 0, nullptr, nullptr);
}

} // namespace

/* ---- the mouse option ---- */

int jox__edt_get_mouse_mode(int edt_num, int *mouse_state_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || jox__edt_win(edt_num) == nullptr || !L_PTR(mouse_state_p)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (mouse_state_p)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    *mouse_state_p = 0;
    // Without a page there is no option to read, and the state stays 0.
    if (edt->page < 0)
        return E_OK;
    int index = 0;
    GEN_RAISE(gui__page_get_option(edt->page, "mouse", &index));
    // An index outside the table keeps 0; for example, index 4 gives state 15.
    if (index >= 0 && index < (int)std::size(mouse_states))
        *mouse_state_p = mouse_states[index];
    return E_OK;
}

// Gives the same result as jox__edt_get_mouse_mode.
int jox__edt_mouse_mode(int edt_num, int *mouse_state_p)
{
    GEN_RAISE(jox__edt_get_mouse_mode(edt_num, mouse_state_p));
    return E_OK;
}

// Puts the drawing input into the state that the mouse option currently shows.
int jox__edt_apply_mouse_mode(int edt_num)
{
    int state = 0;
    GEN_RAISE(jox__edt_get_mouse_mode(edt_num, &state));
    GEN_RAISE(edt__gdi_enter_mouse_mode(edt_num, state));
    return E_OK;
}

/* jox__edt_set_mouse_mode
 *     Shows a mouse state in the option; a state the option does not offer
 *     (origin, datum ...) leaves it as it is. */
int jox__edt_set_mouse_mode(int edt_num, int mouse_state)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    if (edt->page < 0) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // Searches the table for the state; for example, 16 selects index 5. A state not in the table
    // changes nothing and still returns E_OK.
    for (int i = 0; i < (int)std::size(mouse_states); i++)
        if (mouse_states[i] == mouse_state) {
            GEN_RAISE(set_option(edt->page, "mouse", i));
            break;
        }
    return E_OK;
}

// Reads the new choice back from the page rather than from the response, then enters that state.
int jox__edt_mouse_option_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int state = 0;
    GEN_RAISE(jox__edt_get_mouse_mode(edt_num, &state));
    GEN_RAISE(edt__gdi_enter_mouse_mode(edt_num, state));
    return E_OK;
}

// Returns E_OK without using its argument.
int jox__edt_measure_hook(int)
{
    return E_OK;
}

/* ---- the snap settings and display values the graphic input reads ---- */

int jox__edt_snap_get(int edt_num, int *grid_p, int *mode_p)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    GEN_ASSERT(L_PTR(grid_p) && L_PTR(mode_p), JOX_EDT_STATUS_ARG);
    *grid_p = win->snap_grid;
    *mode_p = win->snap_mode;
    return E_OK;
}

// The values are stored before jox__edt_show_snap_options checks them. A grid other than 0 or 1,
// or a mode outside 0 to 7, stays stored while the call returns the argument status.
int jox__edt_snap_set(int edt_num, int grid, int mode)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    win->snap_grid = grid;
    win->snap_mode = mode;
    GEN_RAISE(jox__edt_show_snap_options(edt_num));
    return E_OK;
}

/* The "mode" of display_pre_rlq_components now: 1 shown. */
int jox__edt_pre_rlq_get(int edt_num, int *flag_p)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    GEN_ASSERT(L_PTR(flag_p), JOX_EDT_STATUS_ARG);
    *flag_p = win->pre_rlq ? 1 : 0;
    return E_OK;
}

/* ---- the Snap Popup ---- */

int jox__edt_snap_button_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Opens the Snap Popup of the editor that owns the pressed button's page.
    GEN_RAISE(jox__edt_snap_popup(jox__edt_of_page(pd)));
    return E_OK;
}

/* jox__edt_snap_popup
 *     Created once at the "snap" button, then only shown: it keeps the state
 *     it was closed in. The feature types and modes follow the editor. */
int jox__edt_snap_popup(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    if (edt->page < 0) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    build();
    static gui_page_struc page;
    // The first call creates the popup and stores its page in win->snap_page; every later call
    // only shows it.
    GEN_RAISE(show_popup_once(edt_num, edt->page, "snap", &page, jox__edt_snap_close_cb, snap_elems, "Snap Popup",
                              &win->snap_page));
    // Collects the enabled feature types as option indexes; for example, types {1,0,1,0,0} give
    // opts {0,2} with n 2.
    int opts[5], n = 0;
    for (int i = 0; i < 5; i++)
        if (win->snap_feat_types[i] != 0)
            opts[n++] = i;
    GEN_RAISE(gui__page_set_options(win->snap_page, "snap_feat", opts, n));
    // Updates the button pixmap and the grid and mode options after the feature options are set.
    GEN_RAISE(jox__edt_show_snap_options(edt_num));
    return E_OK;
}

/* jox__edt_show_snap_options
 *     The snap button's pixmap and the popup's grid and snap modes from the
 *     editor; grid snap wins over the feature snap mode. */
int jox__edt_show_snap_options(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // Done here so that the snap button gets its pixmap even before the popup is opened.
    read_pixmaps();
    int index = 0;
    if (win->snap_grid != 0 && win->snap_grid != 1) {
        gen__log_report("INTERNAL", "(grid_mode != grid_mode) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    if (win->snap_mode < 0 || win->snap_mode > 7) {
        gen__log_report("INTERNAL", "(feat_mode != feat_mode) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // For example, grid 0 and mode 3 give index 4, the "edt_snap_edge" row; grid 1 gives 1
    // whatever the mode is.
    index = win->snap_grid == 1 ? 1 : win->snap_mode == 0 ? 0 : win->snap_mode + 1;
    if (edt->page >= 0) {
        // The pixmap pointer is passed as an intptr_t resource value, and the list ends with an
        // empty entry.
        const gui_page_res_struc res[2] = {{"pixmap", (intptr_t)snap_pixmaps[index]}, {}};
        GEN_RAISE(gui__page_set_values(edt->page, "snap", 0, nullptr, res, 1));
    }
    // The popup's options are updated only after the popup exists; until then only the button
    // changes.
    if (win->snap_page >= 0) {
        // grid_mode shows the editor's grid_mode, in the order of grid_opts, and not the snap grid
        // switch.
        GEN_RAISE(set_option(win->snap_page, "grid_mode", edt->grid_mode));
        GEN_RAISE(jox__edt_show_grid(edt_num));
        GEN_RAISE(set_option(win->snap_page, "snap_mode", index));
    }
    return E_OK;
}

int jox__edt_snap_mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // A snap mode response must carry exactly one chosen option.
    if (!L_PTR(resp) || resp->r.opt.num != 1) {
        gen__log_report("INTERNAL", "(opt_resp->num_options == 1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    const int opt = resp->r.opt.opts[0];
    if (opt < 0 || opt > 8) {
        gen__log_report("INTERNAL", "(opt != opt) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // The option index picks a snap_rows row; for example, option 6 ("Midpoint") sets grid 0 and
    // mode 5.
    win->snap_grid = snap_rows[opt].grid;
    win->snap_mode = snap_rows[opt].feat;
    GEN_RAISE(jox__edt_show_snap_options(edt_num));
    return E_OK;
}

/* jox__edt_snap_feat_cb
 *     The chosen feature types, all others cleared; an index out of range
 *     stops with the types before it set. */
int jox__edt_snap_feat_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (edt__data_rec(edt_num) == nullptr || win == nullptr || !L_PTR(resp)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (opt_resp)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    const int num_opts = resp->r.opt.num;
    // The count is bounded by MAX_OPT_W before the opts array is read.
    if (num_opts < 0 || num_opts > MAX_OPT_W) {
        gen__log_report("INTERNAL", "(L_PTR (opts) && num_opts >= 0) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // All types are cleared first, so only the options in this response stay set.
    for (int &flag : win->snap_feat_types)
        flag = 0;
    for (int i = 0; i < num_opts; i++) {
        const int o = resp->r.opt.opts[i];
        if (o < 0 || o >= (int)std::size(win->snap_feat_types)) {
            gen__log_report("INTERNAL", "(opts[i] >= 0 && opts[i] < LENGTH (edt->g.snap.feat_types)) at %s %d\n",
                            __FILE__, __LINE__);
            return JOX_EDT_STATUS_ARG;
        }
        win->snap_feat_types[o] = 1;
    }
    return E_OK;
}

// Hides the popup without destroying it, so its page and state stay for the next show.
int jox__edt_snap_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* ---- origins ---- */

/* "Origin": the next click in the drawing area sets the origin. */
int jox__edt_origin_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // Puts the editor into mouse state 100 and makes the popup's origin button sensitive.
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 100));
    GEN_RAISE(jox__edt_mark_origin_button(edt_num, 1));
    return E_OK;
}

/* "Prev Origin": the newest replaced origin comes back through the "origin"
 * command, which does not push it again. */
int jox__edt_prev_origin_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    // The ring is indexed by editor number, which JOX_EDT_OF_PAGE has checked.
    origin_ring &r = rings[edt_num];
    // Nothing has been pushed, so the button does nothing.
    if (r.top == -1)
        return E_OK;
    const jox_edt_point_struc p = r.points[r.top];
    // The last remaining origin was taken, so the ring becomes empty.
    if (r.top == r.bottom) {
        r.top = -1;
        r.wrapped = false;
    } else {
        // Stepping below slot 0 in a wrapped ring continues from the last slot; for example, with
        // top 0 and bottom 1 the next pop reads slot 39 of a 40-slot ring.
        r.top--;
        if (r.top < 0 && r.wrapped)
            r.top = JOX_EDT_ORIGIN_STACK - 1;
    }
    // The stored point is divided by DML_UNITS_PER_INCH to give inches. push_in_stack 0 keeps the
    // "origin" command from pushing the restored origin again.
    GEN_RAISE(jox__comm_set_args(edt_num, "origin", 3, "x", JOX_ARG_REAL, (double)p.x / DML_UNITS_PER_INCH, "y",
                                 JOX_ARG_REAL, (double)p.y / DML_UNITS_PER_INCH, "push_in_stack", JOX_ARG_INT, 0));
    GEN_RAISE(jox__comm_exec(edt_num, "origin"));
    // Running the command can change the mouse state, so the state of the mouse option is entered
    // again.
    GEN_RAISE(jox__edt_apply_mouse_mode(edt_num));
    return E_OK;
}

int jox__edt_mark_origin_button(int edt_num, int flag)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    // Does nothing until the Snap Popup exists.
    if (win->snap_page < 0)
        return E_OK;
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, win->snap_page, "origin", flag));
    return E_OK;
}

/* jox__edt_origin_push
 *     A ring of 40: a push onto a full ring drops the oldest origin. */
int jox__edt_origin_push(int edt_num, int x, int y)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    origin_ring &r = rings[edt_num];
    const int old_top = r.top;
    // The first push onto an empty ring (top -1) lands in slot 0.
    r.top = old_top + 1;
    // A push after the last slot wraps to slot 0 and overwrites the oldest origin there.
    if (old_top == JOX_EDT_ORIGIN_STACK - 1) {
        r.wrapped = true;
        r.top = 0;
    }
    r.points[r.top] = {x, y};
    // In a wrapped ring the oldest origin sits just after top; for example, top 5 gives bottom 6,
    // and top 39 gives bottom 0.
    if (r.wrapped)
        r.bottom = r.top == JOX_EDT_ORIGIN_STACK - 1 ? 0 : r.top + 1;
    else
        r.bottom = 0;
    return E_OK;
}

int jox__edt_origin_clear(int edt_num)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    // bottom is not reset here; the next push sets it again.
    rings[edt_num].top = -1;
    rings[edt_num].wrapped = false;
    return E_OK;
}

int jox__edt_origin_count(int edt_num)
{
    // An editor number outside the rings counts as 0 instead of being an error.
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return 0;
    const origin_ring &r = rings[edt_num];
    if (r.top == -1)
        return 0;
    // Unwrapped, the count is top + 1; once wrapped, it is always the full ring size, even after
    // pops.
    return r.wrapped ? JOX_EDT_ORIGIN_STACK : r.top + 1;
}

/* jox__edt_snap_settings
 *     The snap settings the editor's snapping reads: the grid switch, the
 *     feature snap mode and the feature types of the Snap Popup, and the EDA
 *     page's show pins and component outline mode. */
int jox__edt_snap_settings(int edt_num, edt_snap_set_struc *set)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    GEN_ASSERT(L_PTR(set), JOX_EDT_STATUS_ARG);
    set->grid = win->snap_grid;
    set->feat_mode = win->snap_mode;
    for (int i = 0; i < 5; i++)
        set->types[i] = win->snap_feat_types[i];
    // Without an EDA page both component flags are 0.
    const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    set->comp_flags[0] = L_PTR(eda_page) ? eda_page->show_pins : 0;
    set->comp_flags[1] = L_PTR(eda_page) ? eda_page->outline_mode : 0;
    return E_OK;
}

/* ---- the line mode ---- */

int jox__edt_snap_point_mode(int mode, int x0, int y0, int *x, int *y)
{
    GEN_ASSERT(L_PTR(x) && L_PTR(y), JOX_EDT_STATUS_ARG);
    // The offsets are taken in double so that the subtraction cannot overflow int.
    const double dx = (double)*x - x0, dy = (double)*y - y0;
    switch (mode) {
    // Mode 0 leaves the point unchanged, mode 1 keeps x0, and mode 2 keeps y0.
    case 0: break;
    case 1: *x = x0; break;
    case 2: *y = y0; break;
    // Mode 3 keeps the larger offset; for example, an offset of (10, 3) from the start keeps x and
    // sets y to y0.
    case 3:
        if (std::fabs(dx) >= std::fabs(dy))
            *y = y0;
        else
            *x = x0;
        break;
    // Mode 4 keeps the distance and rounds the angle to a multiple of 45 degrees; for example, an
    // offset of (10, 3), about 16.7 degrees, becomes (10, 0), since the length 10.44 rounds to 10.
    case 4: {
        const double d = std::hypot(dx, dy);
        const double a = std::round(std::atan2(dy, dx) / (M_PI / 4)) * (M_PI / 4);
        *x = x0 + (int)std::lround(d * std::cos(a));
        *y = y0 + (int)std::lround(d * std::sin(a));
        break;
    }
    // Any other mode reaches an assertion whose condition is always false.
    default: GEN_ASSERT(mode & 0, JOX_EDT_STATUS_ARG);
    }
    return E_OK;
}

int jox__edt_snap_point(int edt_num, int x0, int y0, int force, int *x, int *y)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    (void)edt;
    (void)win;
    // With force the point is held to 45-degree steps from (x0, y0); without it, mode 0 returns
    // the point as it is.
    GEN_RAISE(jox__edt_snap_point_mode(force ? 4 : 0, x0, y0, x, y));
    return E_OK;
}

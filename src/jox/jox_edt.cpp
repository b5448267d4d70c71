/* jox_edt.cpp
 *     The editor window: its element table, the build of the window with the
 *     editor's initial state, caption and icon, showing, hiding and closing,
 *     the popups of an editor, the layer-coloured labels, the "Selected"
 *     counts and the date and time fields. */
#include "jox_edt_p.h"

#include "csn.h"
#include "gdm.h"
#include "gui_screen.h"

#include <cmath>
#include <ctime>
#include <string>

using namespace jox_edt_p;

namespace {

// The window state of each editor, indexed by editor number. It is valid only while in_use is set
// and owner matches the editor's temp_stpid.
jox_edt_win_struc wins[EDT_MAX_EDITORS];
std::string title_prefix = "HXT++ Viewer";
// This is the shell of the last window built as its own main window. It is cleared when that
// window closes, and it stays unchanged for windows built in a browser page.
void *last_shell = nullptr;
// These remember one editor that showed the step of the last selection, to speed up
// jox__edt_select_cb. Both are -1 when nothing is cached.
int cache_edt = -1, cache_stp = -1;
// -1 means the time fields have not been refreshed yet, so the next tick refreshes them at once.
long long last_refresh = -1;
// The drawing flag that each editor state takes when it is initialised. jox__edt_set_drawing
// changes it for all editors.
int drawing = 1;

long long wall_clock(void)
{
    return (long long)std::time(nullptr);
}
// The clock in seconds used by the tick and the time fields. It can be replaced for tests through
// jox__edt_set_clock.
jox_edt_clock_rtn clock_rtn = wall_clock;

/* ---- the element table ---- */

gui_qt_menubar_struc menubar_ext{328068, 0, "tbr14", nullptr};
// These menu bar settings are read only by build_table, so changes made by jox__edt_set_menubar
// reach only windows built afterwards.
gui_page_cb menubar_cb = nullptr;
int menubar_bg = 608585;
const char *menubar_font = "tbr14";

const gui_page_draw_struc main_draw{615, 0, jox__edt_main_input_cb, 0};
const gui_page_draw_struc overview_draw{0, 100, jox__edt_overview_input_cb, 0};
const gui_page_draw_struc lyrs_draw{150, 2000, edt__glyrs_input_cb, 0};
gui_page_frame_struc sunken2{2, 7, 0, 0, 0};
gui_page_frame_struc lyrs_frame{2, 7, 1, 150, 501};
// Resource lists end with an empty entry.
gui_page_res_struc align33[2] = {{"alignment", 33}, {}};
gui_page_res_struc mess_res[3] = {{"margin", 2}, {"shadow", 7}, {}};

const char *mouse_opts[7] = {"qttbn_edt_area",           "edt_pv",           "edt_measure", "edt_disp_feat",
                             "qttbn_edt_sel_single_feat", "edt_sel_rect_feat", "edt_sel_poly_feat"};
// The option count 7 matches the seven names in mouse_opts.
gui_page_opt_struc mouse_opt = {0, 1, 0, 2, 0, 7, mouse_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};

// Each element array ends with an empty element, which is why every array has one slot more than
// its entries.
gui_page_e_struc nav_buttons[5], rest_buttons[12], tool_forms[3], lyrs_kids[6], middle_kids[3], elements[8];
// Cleared by jox__edt_set_menubar so that the next window build picks up the new menu bar.
bool table_built = false;

gui_page_e_struc pixbutton(const char *name, const char *pixmap, short r, short a, short b, short c, short d,
                           gui_page_cb cb)
{
    return el(GUI_PAGE_E_PIXBUTTON, name, 608585, 0, nullptr, pixmap, r, a, b, c, d, cb);
}

void build_table()
{
    // The table is built once and reused. Forms refer to their child arrays by address, so those
    // arrays must stay at file scope.
    if (table_built)
        return;
    table_built = true;
    nav_buttons[0] = pixbutton("pan_up", "qttb_edt_up", 0, -1, -2, -1, -2, jox__edt_nav_button_cb);
    nav_buttons[1] = pixbutton("pan_down", "qttb_edt_down", 1, -1, -2, -3, -2, jox__edt_nav_button_cb);
    nav_buttons[2] = pixbutton("pan_left", "qttb_edt_left", 0, -3, -2, -1, -2, jox__edt_nav_button_cb);
    nav_buttons[3] = pixbutton("pan_right", "qttb_edt_right", 1, -3, -2, -3, -2, jox__edt_nav_button_cb);
    nav_buttons[4] = gui_page_e_struc{};
    rest_buttons[0] = pixbutton("zoom_home", "qttb_edt_home", 0, -1, -2, -3, -2, jox__edt_nav_button_cb);
    rest_buttons[1] = pixbutton("zoom_in", "qttb_edt_in", 1, -1, -2, -3, -2, jox__edt_nav_button_cb);
    rest_buttons[2] = pixbutton("zoom_out", "qttb_edt_out", 1, -3, -2, -3, -2, jox__edt_nav_button_cb);
    rest_buttons[3] = pixbutton("zoom_back", "qttb_edt_back", 1, -3, -2, -3, -2, jox__edt_nav_button_cb);
    rest_buttons[4] = pixbutton("pan_xy", "qttb_edt_xy", 0, -3, -2, -1, -2, jox__edt_pan_xy_cb);
    rest_buttons[5] = pixbutton("pan_snake", "qttb_edt_snake", 1, -3, -2, -3, -2, jox__edt_pan_snake_cb);
    rest_buttons[6] = pixbutton("zoom_factor", "qttb_edt_factor", 1, -3, -2, -3, -2, jox__edt_zoom_factor_popup);
    rest_buttons[7] = pixbutton("filter", "qttb_edt_filter", 1, -3, -2, -3, -2, jox__edt_filter_cb);
    rest_buttons[8] = pixbutton("control", "qttb_edt_control", 0, -3, -2, -1, -2, jox__edt_control_cb);
    rest_buttons[9] = pixbutton("snap", "qttb_edt_snap_off", 1, -3, -2, -3, -2, jox__edt_snap_button_cb);
    rest_buttons[10] =
        pixbutton("display_trans", "qttb_edt_vieworient_0", 1, -3, -2, -3, -2, jox__edt_display_trans_cb);
    rest_buttons[11] = gui_page_e_struc{};
    tool_forms[0] = el(GUI_PAGE_E_FORM, "display_buttons_navigation_from", 328068, 0, nullptr, "qttb_", 0, -1, -3, -1,
                       -1, nullptr, nav_buttons);
    tool_forms[1] = el(GUI_PAGE_E_FORM, "display_buttons_the_rest_form", 328068, 0, nullptr, "qttb_", 0, -3, -1, -1,
                       -1, nullptr, rest_buttons);
    tool_forms[2] = gui_page_e_struc{};

    lyrs_kids[0] = el(GUI_PAGE_E_DRAW, "lyrs_da", 328068, 1, nullptr, nullptr, 0, -1, -3, -1, -1, edt__glyrs_expose_cb,
                      &lyrs_draw);
    lyrs_kids[0].frame = &lyrs_frame;
    lyrs_kids[1] = el(GUI_PAGE_E_DRAW, "overview_da", 328068, 1, nullptr, nullptr, 0, -2, -3, -1, -1,
                      jox__edt_overview_draw_cb, &overview_draw);
    lyrs_kids[1].frame = &sunken2;
    lyrs_kids[2] = el(GUI_PAGE_E_FORM, "comp_search_da", 328068, 1, nullptr, nullptr, 0, -2, -3, -1, -1, nullptr,
                      jox__edt_comp_search_elements());
    lyrs_kids[3] = el(GUI_PAGE_E_FORM, "display_buttons", 328068, 0, nullptr, nullptr, 0, -2, -1, -2, -3, nullptr,
                      tool_forms);
    lyrs_kids[4] = el(GUI_PAGE_E_OPTION, "mouse", 328068, 1, "cbr12", nullptr, 1, -2, -2, -2, -2,
                      jox__edt_mouse_option_cb, &mouse_opt);
    lyrs_kids[5] = gui_page_e_struc{};

    middle_kids[0] = el(GUI_PAGE_E_FORM, "lyrs_form", 328068, 1, nullptr, nullptr, 0, -1, -1, 1, 450, nullptr,
                        lyrs_kids);
    middle_kids[1] = el(GUI_PAGE_E_DRAW, "main_da", 608585, 1, nullptr, nullptr, 1, -1, -1, 1, 2000,
                        jox__edt_main_draw_cb, &main_draw);
    middle_kids[1].frame = &sunken2;
    middle_kids[2] = gui_page_e_struc{};

    elements[0] = el(GUI_PAGE_E_MENUBAR, "menubar", menubar_bg, 0, menubar_font, nullptr, 0, -1, -2, -1, -3,
                     menubar_cb, &menubar_ext);
    elements[1] = el(GUI_PAGE_E_LABELS, "coord_xy", 608585, 0, "cbr12", "qtsb_coord_xy", 1, -1, -2, -1, -3);
    elements[2] = el(GUI_PAGE_E_LABELS, "select_f", 987730, 1, ".cbr12", "qtsb_Selected : 0", 1, -1, -2, -1, -3);
    elements[2].resources = align33;
    elements[3] = el(GUI_PAGE_E_LABELS, "time", 608585, 0, "cbr12", "qtsb_date\ntime", 1, -1, -2, -2, -1);
    elements[4] = el(GUI_PAGE_E_PANED, "middle_form", 328068, 0, nullptr, nullptr, 0, -3, -3, -1, -1, nullptr,
                     middle_kids);
    elements[5] = el(GUI_PAGE_E_FORM, "guide_form", 328068, 1, nullptr, nullptr, 0, -2, -3, -1, -1, nullptr,
                     jox__edt_guide_elements());
    elements[6] = el(GUI_PAGE_E_BUTTON, "main_mess", 709999, 1, ".cbr12", " ", 0, -2, -1, -1, -1,
                     jox__edt_message_click_cb);
    elements[6].resources = mess_res;
    elements[7] = gui_page_e_struc{};
}

gui_page_struc window_page()
{
    gui_page_struc p{};
    p.bg = 608585;
    p.layout_kind = 0;
    char dir[LEN_PATH + 1] = "";
    // When the pixmap folder cannot be found, pixmap_dir stays empty from the zero initialisation.
    if (jox__main_pixmaps_dir(dir) == E_OK)
        std::snprintf(p.pixmap_dir, sizeof(p.pixmap_dir), "%s", dir);
    p.close_cb = jox__edt_page_close_cb;
    return p;
}

/* The close box of a window built without a browser page. */
int shell_close_cb(void *, int pd, int)
{
    // The close box is routed to the same close routine as the page's own "close" request, so both
    // paths tear the window down alike.
    const int status = jox__edt_page_close_cb(pd, "close", nullptr);
    GEN_CHECK(status == E_OK);
    return E_OK;
}

/* The defaults of a window state: no popups, no guide points. */
void win_reset(jox_edt_win_struc *win, const edt_struc *edt)
{
    // Guide points are freed before the memset, which would otherwise lose the pointer and leak
    // them.
    if (win->points)
        GEN_FREE(win->points);
    std::memset((void *)win, 0, sizeof(*win));
    win->in_use = 1;
    // Recording temp_stpid lets jox__edt_win tell a new opening of the same record apart from the
    // current one.
    win->owner = edt->temp_stpid;
    // -1 marks each popup page as not created yet; later code tests against -1 before using or
    // destroying a popup.
    win->msg_page = win->info_page = win->panxy_page = win->orient_page = win->control_page = -1;
    win->snap_page = win->zoom_page = win->line_page = win->symrepl_page = -1;
    win->info_lyr = NULL_DID;
    win->zoom_f1 = win->zoom_f2 = 1.0;
    for (int i = 0; i < 3; i++)
        win->fid_atr[i] = -1;
    for (int &id : win->viewer_ids)
        id = NULL_DID;
    for (int &pd : win->csearch_hist)
        pd = -1;
}

int step_prop_name(int id, const char *prop, char *buf)
{
    buf[0] = '\0';
    dml_data_arg arg = DML_ARG(prop, buf);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    return E_OK;
}

} // namespace

/* The window state of an open editor; a new opening of the record starts
 * from the defaults (no popups, no points). */
jox_edt_win_struc *jox__edt_win(int edt_num)
{
    // Editors without a record get no window state. A state left over from an earlier opening of
    // the record is reset here, before it is ever returned.
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr)
        return nullptr;
    jox_edt_win_struc *win = &wins[edt_num];
    if (!win->in_use || win->owner != edt->temp_stpid)
        win_reset(win, edt);
    return win;
}

/* jox__edt_init
 *     Start-up of the editor window module: the menu bar description and the
 *     layer popup's rows for the layer area. */
int jox__edt_init(void)
{
    GEN_RAISE(jox__edt_menubar_init());
    GEN_RAISE(edt__glyrs_set_acts_rtn(reinterpret_cast<void *>(jox__edt_layer_acts)));
    return E_OK;
}

/* jox__edt_set_clock
 *     Replaces the clock of the time fields (seconds); null restores the wall clock. */
int jox__edt_set_clock(jox_edt_clock_rtn rtn)
{
    // The refresh mark is cleared so that the next tick shows the new clock at once.
    clock_rtn = rtn ? rtn : wall_clock;
    last_refresh = -1;
    return E_OK;
}

/* jox__edt_init_state
 *     The editor's state when its window is built: window fields reset, the
 *     display modes and slots at their defaults, the grid, the guide line,
 *     the fill brush and the origin. */
int jox__edt_init_state(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // The state is reset through wins directly rather than through jox__edt_win, so even a
    // matching owner starts from the defaults.
    jox_edt_win_struc *win = &wins[edt_num];
    win_reset(win, edt);

    edt->page = -1;
    edt->snake_page = -1;
    edt->overview_gd = -1;
    edt->sym_popup_page = -1;
    edt->lyrs_gd = -1;
    edt->snap_lyr = NULL_DID;
    for (int i = 0; i < EDT_MAX_DISP_LYRS; i++) {
        edt->disp_lyr[i] = NULL_DID;
        // The slot order starts as the identity: slot i draws in order i.
        edt->slot_order[i] = (int16_t)i;
    }
    edt->max_disp_lyrs = 4;
    for (edt_da_struc &da : edt->main_da) {
        da.page = -1;
        da.gd = -1;
    }
    // New editors take the current global drawing flag, so an editor opened while drawing is off
    // stays off until jox__edt_set_drawing turns it on.
    edt->draw_enabled = (int16_t)drawing;
    edt->width_mode = edt->negative_mode = edt->drill_mode = edt->text_display = 0;
    edt->pv_cont_mode = edt->feat_hist_update = edt->lin_hist_update = edt->cursor_mode = edt->grid_mode = 0;
    edt->chain_display = edt->comp_display = 0;
    GEN_RAISE(edt__dim_state_init(&edt->g.dim));
    GEN_RAISE(edt__lyr_n2l_alloc(edt));
    edt->sr_display = 1;
    edt->xgrid = edt->ygrid = 1016000;

    const char *val = nullptr;
    bool found = false;
    // Only the exact value "yes" turns the direction flag on.
    if (gen__cfg_get("edt_disp_fs_smt_direction", &val, &found) == E_OK && found && L_PTR(val) &&
        std::strcmp(val, "yes") == 0)
        win->fs_smt_dir = 1;
    double brush = 0.5;
    if (gen__cfg_get("edt_fill_min_brush", &val, &found) == E_OK && found && L_PTR(val) && val[0] != '\0')
        brush = std::strtod(val, nullptr);
    // The brush is scaled by 10160 and rounded: the default 0.5 gives 5080, and a configured "1.2"
    // gives 12192.
    edt->min_brush = (int32_t)std::lround(brush * 10160.0);
    int x0 = 0, y0 = 0;
    // The origin is changed only when both coordinates can be read, so a step missing one keeps
    // the editor's current origin.
    if (get_int(edt->stpid, "x_origin", &x0) == E_OK && get_int(edt->stpid, "y_origin", &y0) == E_OK) {
        edt->x_origin = x0;
        edt->y_origin = y0;
    }

    /* the fiducial-edit attribute numbers of the step's job */
    int jobid = NULL_DID, atrid = NULL_DID;
    const char *const names[3] = {".pad_usage", ".fiducial_rdlist", ".board_mark"};
    // When the step has no job or the job has no attribute table, the three fiducial numbers stay
    // at -1 from the reset.
    if (get_int(edt->stpid, "jobid", &jobid) == E_OK && jobid != NULL_DID &&
        get_int(jobid, "job_atrid", &atrid) == E_OK && atrid != NULL_DID)
        for (int i = 0; i < 3; i++)
            GEN_RAISE(dml__atr_find(atrid, names[i], (int)DML_ATR_MASK_FEATURE, &win->fid_atr[i]));
    return E_OK;
}

/* jox__edt_create_window
 *     Builds the editor's window: inside a new main window of 880 by 600
 *     pixels without a browser page, else as a main page captioned with the
 *     step and job names; then its close routine, caption, colours, the
 *     Message and Features Information popups and the first mouse state. */
int jox__edt_create_window(int edt_num, void *parent, const char *, const char *title, int build)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(title)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (product_name)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // The state is initialised and the title prefix stored even without a display, so callers can
    // use the editor headless.
    GEN_RAISE(jox__edt_init_state(edt_num));
    jox_edt_win_struc *win = &wins[edt_num];
    title_prefix = title;
    if (gui__x_no_display())
        return E_OK;
    build_table();
    static gui_page_struc page;
    page = window_page();
    // parent carries a page number, not a widget. A negative number builds a standalone main
    // window.
    const int browser_pd = (int)(intptr_t)parent;
    int pd = -1;
    void *shell = nullptr, *form = nullptr;
    if (browser_pd < 0) {
        gui__xm_create_main_window("", nullptr, 0, 880, 600, &shell, &form);
        GEN_ASSERT(shell != NULL && form != NULL, JOX_EDT_STATUS_ARG);
        last_shell = shell;
        // When the page cannot be built, the new shell is destroyed and last_shell cleared, so no
        // empty window stays on screen.
        const int status = gui__page_create_in_widget(form, &page, elements, &pd, build);
        if (status != E_OK) {
            gui__xm_destroy(shell, __FILE__, __LINE__);
            last_shell = nullptr;
            GEN_RAISE(status);
        }
        gui__xm_set_close_cb(shell, shell_close_cb, pd);
    } else {
        char stp[LEN_NAME + 1], job[LEN_NAME + 1];
        int jobid = NULL_DID;
        GEN_RAISE(step_prop_name(edt->stpid, "name", stp));
        GEN_RAISE(get_int(edt->stpid, "jobid", &jobid));
        GEN_RAISE(step_prop_name(jobid, "name", job));
        // Each stage of "step of job" is cut to 132 characters, so the caption never exceeds that
        // however long the names are.
        std::string caption = std::string(stp).substr(0, 132);
        caption = (caption + " of ").substr(0, 132);
        caption = (caption + job).substr(0, 132);
        GEN_RAISE(gui__page_create_main(caption.c_str(), nullptr, build, 880, 600, &page, elements, &pd, &shell,
                                        &form, 0));
    }
    // The editor number is stored with the page, and jox__edt_of_page reads it back in callbacks.
    GEN_RAISE(gui__page_set_data(pd, edt_num));
    GEN_RAISE(gui__page_show(pd));
    win->shell = shell;
    edt->page = pd;
    edt->main_da[0].page = pd;
    int is_lib = 0;
    get_int(edt->stpid, "is_lib", &is_lib);
    // Windows on a library step get their menu bar items made insensitive.
    if (is_lib)
        GEN_RAISE(jox__edt_menu_items_sensitive(pd, "menubar", 0));
    GEN_RAISE(jox__edt_show_time_all());
    GEN_RAISE(jox__edt_set_title(edt_num));
    GEN_RAISE(jox__edt_colors_set(edt_num, 0, nullptr));
    /* the layer area keeps its size: it reported itself while the window was
     * shown, before the editor knew its page, and is exposed once more now */
    int lyrs_gd = -1;
    GEN_RAISE(gui__page_get_gd(pd, "lyrs_da", &lyrs_gd));
    if (lyrs_gd >= 0) {
        gui_page_resp_struc resp{};
        resp.type = GUI_PAGE_E_DRAW;
        resp.r.draw.gd = lyrs_gd;
        GEN_RAISE(edt__glyrs_expose_cb(pd, "lyrs_da", &resp));
    }

    static gui_page_struc msg_page;
    // The popup page description is static and refilled on every call, the same way as the main
    // page above.
    msg_page = popup_page(328068, jox__edt_message_close_cb);
    GEN_RAISE(jox__edt_create_popup(edt_num, pd, "menubar", &msg_page, jox__edt_message_elements(),
                                    "Message Popup", 200, 0, 0, 0, &win->msg_page, 0));
    GEN_RAISE(gui__page_set_search_text(win->msg_page, "text"));

    // The component search area is toggled once after the build.
    GEN_RAISE(gui__page_toggle_element(pd, "comp_search_da"));
    GEN_RAISE(jox__edt_create_info_popup(edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 0));
    GEN_RAISE(gui__page_set_options(pd, "guide_mode", nullptr, 0));
    GEN_RAISE(jox__edt_origin_clear(edt_num));
    gui__x_process_events();
    return E_OK;
}

/* jox__edt_set_title
 *     "title prefix: job [Step: name]" (Sym, Ftp) and the entity's icon;
 *     a temporary job keeps the caption. */
int jox__edt_set_title(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // Editors without a window are skipped quietly, because this is also called before the page
    // exists.
    if (edt == nullptr || edt->page < 0)
        return E_OK;
    GEN_ASSERT(edt->stpid != NULL_DID, JOX_EDT_STATUS_ARG);
    char name[LEN_NAME + 1], job[LEN_NAME + 1];
    int type = 0, parent = NULL_DID, temporary = 0;
    // Each read runs only when the previous one succeeded, so a missing parent fails with the
    // first bad status.
    int status = step_prop_name(edt->stpid, "name", name);
    if (status == E_OK)
        status = get_int(edt->stpid, "type", &type);
    if (status == E_OK)
        status = get_int(edt->stpid, "parent", &parent);
    if (status == E_OK)
        status = get_int(parent, "temporary", &temporary);
    if (status == E_OK)
        status = step_prop_name(parent, "name", job);
    if (status != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return status;
    }
    // A temporary parent job leaves the caption as it was built.
    if (temporary)
        return E_OK;
    const char *kind = nullptr, *icon = nullptr;
    switch (type) {
    case DML_ENT_TYPE_STP:
        kind = "Step";
        icon = "wox_stp";
        break;
    case DML_ENT_TYPE_SYM:
        kind = "Sym";
        icon = "wox_sym";
        break;
    case DML_ENT_TYPE_FTP:
        kind = "Ftp";
        icon = "wox_ftp";
        break;
    default:
        GEN_ASSERT(0, JOX_EDT_STATUS_ARG);
    }
    char what[LEN_NAME + 32], caption[LEN_PATH + 1];
    std::snprintf(what, sizeof(what), "%s: %s", gen__nls_nlst(kind), name);
    // With the default prefix, step "top" of job "job1" gives "HXT++ Viewer: job1 [Step: top]",
    // with the words passed through gen__nls_nlst.
    std::snprintf(caption, sizeof(caption), "%s: %s [%s]", gen__nls_nlst(title_prefix.c_str()), job, what);
    GEN_RAISE(gui__page_set_title(edt->page, caption));
    GEN_RAISE(gui__page_set_icon(edt->page, icon));
    return E_OK;
}

int jox__edt_show(int edt_num)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(gui__page_show_main(edt->page));
    return E_OK;
}

int jox__edt_hide(int edt_num)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    if (edt->page < 0)
        return E_OK;
    // Pop-up views are closed before the main page is hidden, so none stays on screen.
    GEN_RAISE(jox__edt_popview_close_all(edt_num));
    GEN_RAISE(gui__page_hide2(edt->page));
    return E_OK;
}

/* jox__edt_close
 *     Releases what the window owns and destroys it with its shell and popups. */
int jox__edt_close(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // jox__edt_win resets the state first when it belongs to an earlier opening, so only the
    // current opening's resources are released.
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (edt == nullptr || win == nullptr)
        return E_OK;
    GEN_RAISE(jox__edt_guide_clear_points(edt_num));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (win->symrepl_page != -1) {
        const int repl = win->symrepl_page;
        // The page number is cleared before the close call, so a callback that runs during the
        // close sees no popup.
        win->symrepl_page = -1;
        GEN_RAISE(gdm__fsym_repl_close(repl));
    }
    if (edt->page >= 0) {
        const int pd = edt->page;
        // edt->page is set to -1 before the page is destroyed, so callbacks fired during
        // destruction treat the window as gone.
        edt->page = -1;
        if (last_shell == win->shell)
            last_shell = nullptr;
        GEN_RAISE(gui__page_destroy(pd, 1));
        GEN_RAISE(gui__screen_destroy_group(edt_num));
    }
    for (edt_da_struc &da : edt->main_da)
        da.page = da.gd = -1;
    edt->overview_gd = -1;
    win->in_use = 0;
    win->shell = nullptr;
    // The select cache is dropped when it points at this editor, so jox__edt_select_cb cannot flag
    // a closed window.
    if (cache_edt == edt_num)
        cache_edt = cache_stp = -1;
    return E_OK;
}

/* jox__edt_create_popup
 *     A popup of an editor: a dialog under the parent page's element, or a
 *     main page named by the title; it knows its editor and units and is
 *     hidden unless the shown flag is set. */
int jox__edt_create_popup(int edt_num, int parent_pd, const char *parent_name, const void *page,
                          const gui_page_e_struc *elements_p, const char *title, int x, int y, int width, int height,
                          int *pd_p, int shown)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(title) || !L_PTR(pd_p)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (title) && L_PTR (page_num)) at %s %d\n", __FILE__,
                        __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    const gui_page_struc *p = static_cast<const gui_page_struc *>(page);
    int pd = -1;
    // A parent page gives a dialog placed under its named element; without one, the popup is a
    // main page titled and named by title.
    if (parent_pd >= 0)
        GEN_RAISE(gui__page_create_dialog(title, 0, parent_pd, parent_name, x, y, width, height, 1, p, elements_p,
                                          &pd, nullptr, nullptr, 0));
    else
        GEN_RAISE(gui__page_create_main_nls(title, title, 0, width, height, p, elements_p, &pd, nullptr, nullptr, 0));
    *pd_p = pd;
    // When no page was created, *pd_p is -1 and the editor data and units are not set.
    if (pd < 0)
        return E_OK;
    GEN_RAISE(gui__page_set_data(pd, edt_num));
    GEN_RAISE(gui__page_set_units(pd, edt->units));
    if (!shown)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int jox__edt_of_page(int pd)
{
    int value = -1;
    // Returns -1 when the page carries no editor number; callers treat that as no editor.
    if (gui__page_get_data(pd, &value) != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return -1;
    }
    return value;
}

/* jox__edt_set_layer_elem
 *     A label's text on the colour of the layer's display slot; 608585 for a
 *     layer that is not displayed. */
int jox__edt_set_layer_elem(int edt_num, int lyrid, int pd, const char *name, const char *text)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(name) || !L_PTR(text)) {
        gen__log_report("INTERNAL", "(L_PTR(EDT(edt_num)) && L_PTR(ename) && L_PTR(text)) at %s %d\n", __FILE__,
                        __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    int rrggbb = 608585;
    if (slot >= 0) {
        int pixel = 0;
        // The plane cycles through 1 to 4 by slot order: order 5 gives plane 1 + 5 % 4 = 2.
        const int plane = 1 + edt->slot_order[slot] % 4;
        GEN_RAISE(gui__x_plane_color(plane, &pixel));
        GEN_RAISE(gui__x_pixel_to_rrggbb(pixel, &rrggbb));
    }
    GEN_RAISE(set_label(pd, name, text));
    GEN_RAISE(gui__page_set_bg_color(pd, name, rrggbb));
    return E_OK;
}

int jox__edt_set_elem_color(int edt_num, int pd, const char *name, int on)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    // On gives a fixed background of 990000; off restores the element's default background.
    if (on)
        GEN_RAISE(gui__page_set_bg_color(pd, name, 990000));
    else
        GEN_RAISE(gui__page_reset_bg_color(pd, name, -1));
    return E_OK;
}

int jox__edt_set_elem_bg(int edt_num, int pd, const char *name, int rrggbb)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    GEN_RAISE(gui__page_set_bg_color(pd, name, rrggbb));
    return E_OK;
}

/* jox__edt_set_layer_label
 *     "Layer : name" in the Features Information Popup; a deleted layer is forgotten. */
int jox__edt_set_layer_label(int edt_num)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->info_page < 0 || win->info_lyr == NULL_DID)
        return E_OK;
    // A layer id that is no longer valid is dropped, so later calls return early without looking
    // it up.
    if (!VALID_ID(win->info_lyr)) {
        win->info_lyr = NULL_DID;
        return E_OK;
    }
    char name[LEN_NAME + 1];
    GEN_RAISE(step_prop_name(win->info_lyr, "name", name));
    char text[LEN_NAME + 64];
    std::snprintf(text, sizeof(text), "%s %s", gen__nls_nlst("Layer : "), name);
    GEN_RAISE(jox__edt_set_layer_elem(edt_num, win->info_lyr, win->info_page, "layer", text));
    return E_OK;
}

/* jox__edt_select_cb
 *     A selection of the step changed: every editor showing it is flagged
 *     for the "Selected" refresh. */
int jox__edt_select_cb(int stpid)
{
    // The cached editor is flagged first when it still shows this step. Otherwise the cache is
    // cleared, and the loop records the first editor that shows the step.
    if (stpid == cache_stp && cache_edt >= 0 && edt__data_rec(cache_edt) != nullptr &&
        edt__data_rec(cache_edt)->stpid == stpid && jox__edt_win(cache_edt) != nullptr) {
        wins[cache_edt].sel_changed = 1;
    } else {
        cache_edt = cache_stp = -1;
    }
    // Every editor on the step is flagged, cached or not, so several windows on one step are all
    // refreshed.
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        edt_struc *edt = edt__data_rec(i);
        if (edt == nullptr || edt->stpid != stpid || jox__edt_win(i) == nullptr)
            continue;
        if (cache_edt < 0) {
            cache_edt = i;
            cache_stp = stpid;
        }
        wins[i].sel_changed = 1;
    }
    return E_OK;
}

int jox__edt_show_selected(void)
{
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        edt_struc *edt = edt__data_rec(i);
        if (edt == nullptr || edt->page < 0 || jox__edt_win(i) == nullptr || !wins[i].sel_changed)
            continue;
        // The flag is cleared before counting, so each change updates the label once; the label
        // reads, for example, "Selected : 3".
        wins[i].sel_changed = 0;
        int count = 0;
        GEN_RAISE(edt__fselect_count(i, &count));
        char text[64];
        std::snprintf(text, sizeof(text), "%s : %d", gen__nls_nlst("Selected"), count);
        GEN_RAISE(set_label(edt->page, "select_f", text));
    }
    return E_OK;
}

/* jox__edt_tick
 *     The "Update Timer": the time fields at the first call and then once
 *     60 seconds have passed. Gives the seconds since the last refresh. */
int jox__edt_tick(void)
{
    const long long now = clock_rtn();
    // The first call counts as 0 seconds passed. With the last refresh at 1000, a call at 1059
    // returns 59 without a refresh, and a call at 1060 refreshes and returns 60.
    const long long passed = last_refresh < 0 ? 0 : now - last_refresh;
    if (last_refresh < 0 || passed >= 60) {
        // The status of the time refresh is not checked, so a failing label still moves the
        // refresh mark.
        jox__edt_show_time_all();
        last_refresh = now;
    }
    return (int)passed;
}

int jox__edt_show_time_all(void)
{
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        edt_struc *edt = edt__data_rec(i);
        if (edt != nullptr && edt->page >= 0 && jox__edt_win(i) != nullptr)
            GEN_RAISE(jox__edt_show_time(edt->page));
    }
    return E_OK;
}

int jox__edt_show_time(int pd)
{
    char date[64] = "", tm[64] = "";
    const std::time_t t = (std::time_t)clock_rtn();
    std::tm local{};
    // The date uses the locale's "%x" form and the time is 24-hour "%H:%M", joined by two spaces.
    localtime_r(&t, &local);
    std::strftime(date, sizeof(date), "%x", &local);
    std::strftime(tm, sizeof(tm), "%H:%M", &local);
    char text[140];
    std::snprintf(text, sizeof(text), "%s  %s", date, tm);
    GEN_RAISE(set_label(pd, "time", text));
    return E_OK;
}

/* jox__edt_set_menubar
 *     The menu bar of the windows built from now on. */
int jox__edt_set_menubar(const void *menu_bar, int bg, int fg, const char *font, void *cb)
{
    if (!(L_PTR(menu_bar) && L_PTR(font) && L_PTR(cb))) {
        gen__log_report("INTERNAL", "(L_PTR (menu_bar) && L_PTR (font) && L_PTR (cb)) at %s %d\n", __FILE__,
                        __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // The pointers are stored as given, not copied, so the menu entries, font and callback must
    // outlive every window built later.
    menubar_ext.entries = static_cast<const gui_qt_menu_top_struc *>(menu_bar);
    menubar_ext.pd_fg = fg;
    menubar_bg = bg;
    menubar_font = font;
    menubar_cb = reinterpret_cast<gui_page_cb>(cb);
    table_built = false;
    return E_OK;
}

int jox__edt_set_drawing(int on)
{
    // Setting the current value again does nothing, so pending redraws are kept.
    if (on == drawing)
        return E_OK;
    drawing = on;
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        edt_struc *edt = edt__data_rec(i);
        if (edt == nullptr)
            continue;
        edt->draw_enabled = (int16_t)on;
        // Turning drawing on redraws only the editors that missed a redraw while it was off; the
        // pending flag is cleared in both directions.
        if (on && edt->redraw_pending)
            GEN_RAISE(edt__gdisp_redraw(i));
        edt->redraw_pending = 0;
    }
    return E_OK;
}

int jox__edt_check(int edt_num)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    return E_OK;
}

int jox__edt_get_shell(void **w_p)
{
    GEN_ASSERT(L_PTR(w_p), JOX_EDT_STATUS_ARG);
    *w_p = last_shell;
    return E_OK;
}

int jox__edt_progress_print(const char *name, int kind, int index, int total)
{
    // Kind 1 prints "Contourize" and every other kind prints "Netlist". A null name prints as
    // empty, for example " - Netlist 2 of 5".
    std::printf("%s - %s %d of %d\n", name ? name : "", kind == 1 ? "Contourize" : "Netlist", index, total);
    return 0;
}

/* jox_edt_menu.cpp
 *     The editor's menu bar: its description, the callback and the dispatcher
 *     of entry numbers, the Windows menu, the View entries that show and hide
 *     areas of the window, the "Job Matrix" entry, and the layer popup of the
 *     layer area with the usable entries of a layer. */
#include "jox_edt_p.h"

#include "gdm.h"
#include "gui_util.h"

#include <cstdlib>

using namespace jox_edt_p;

namespace {

// These routines stay null until jox__edt_set_callbacks(). While a routine is null, the Windows
// ids and the Windows refresh are skipped.
jox_edt_win_menu_first_rtn first_id_rtn = nullptr;
jox_edt_win_menu_select_rtn select_rtn = nullptr;
jox_edt_win_menu_get_rtn get_menu_rtn = nullptr;

// A menu separator entry. It is used in both the View and Help menus.
#define SEP {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, nullptr, 1, nullptr}

// Each item list ends with a zeroed entry. The first field is the entry number that
// jox__edt_menu_action() switches on.
const gui_qt_menu_item_struc file_items[] = {{103, "&Print", 2 | 16, nullptr, "print", 1, nullptr},
                                             {106, "&Close", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
// Entry 1010 toggles the navigation buttons and its own check mark.
const gui_qt_menu_item_struc toolbars_items[] = {{1010, "Navigation controls", 4, nullptr, nullptr, 1, nullptr},
                                                 {}};
// Entries 1000, 1001 and 1006 show and hide areas through view_toggle(). Entry 1002 only holds the
// Toolbars submenu, so the dispatcher does nothing for it.
const gui_qt_menu_item_struc view_items[] = {
    {1000, "&Layers", 2 | 4 | 16, nullptr, "layers.xpm", 1, nullptr},
    {1001, "&Overview", 2 | 4 | 16, nullptr, "overview.xpm", 1, nullptr},
    {1006, "&Component Search", 2 | 4 | 16 | 32, nullptr, "comp_filter.xpm", 1, nullptr},
    {1007, "Job &Matrix", 2 | 16, nullptr, "edt_matrix", 1, nullptr},
    {1002, "&Toolbars", 0, nullptr, nullptr, 1, toolbars_items},
    SEP,
    {1003, "Zoom &Selected", 0, nullptr, nullptr, 1, nullptr},
    {1004, "Zoom &Highlighted", 0, nullptr, nullptr, 1, nullptr},
    SEP,
    {1005, "&Refresh Screen", 2 | 16, nullptr, "reload.xpm", 1, nullptr},
    {}};
const gui_qt_menu_item_struc selection_items[] = {
    {1100, "&Clear Select && Highlight", 0, nullptr, nullptr, 1, nullptr},
    {1101, "R&everse Selection", 0, nullptr, nullptr, 1, nullptr},
    {}};
const gui_qt_menu_item_struc actions_items[] = {{312, "No&tes ...", 0, nullptr, nullptr, 1, nullptr}, {}};
const gui_qt_menu_item_struc options_items[] = {{400, "S&election ...", 0, nullptr, nullptr, 1, nullptr},
                                                {402, "&Graphic control ...", 0, nullptr, nullptr, 1, nullptr},
                                                {403, "&Snap ...", 0, "Ctrl+s", nullptr, 1, nullptr},
                                                {407, "&Colors ...", 0, nullptr, nullptr, 1, nullptr},
                                                {408, "C&omponents ...", 0, nullptr, nullptr, 1, nullptr},
                                                {}};
const gui_qt_menu_item_struc step_items[] = {{500, "&Attributes ...", 0, nullptr, nullptr, 1, nullptr}, {}};
// Holds only the terminator. At run time its items are replaced by the list from the get_menu
// routine, through jox__edt_windows_menu().
const gui_qt_menu_item_struc windows_items[] = {{}};
const gui_qt_menu_item_struc help_items[] = {{900, "&JOX Documentation", 0, "F1", nullptr, 1, nullptr},
                                             SEP,
                                             {903, "About...", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
// The top ids 1 to 10 are also entry numbers. The dispatcher ignores them, except 9, which
// rebuilds the Windows menu, and 99, the logo, which opens the web site.
const gui_qt_menu_top_struc tops[] = {{1, "&File", 65536, file_items, 1},
                                      {3, "&View", 65792, view_items, 1},
                                      {4, "Se&lection", 65792, selection_items, 1},
                                      {5, "Actions", 65536, actions_items, 1},
                                      {7, "&Options", 65536, options_items, 1},
                                      {8, "&Step", 65536, step_items, 1},
                                      {9, "&Windows", 65536, windows_items, 1},
                                      {10, "&Help", 65537, help_items, 1},
                                      {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1},
                                      {99, "kavro_menu_logo.xpm", 2, nullptr, 1},
                                      {}};

/* A menu takes "&" for the mark of a mnemonic: "&&" shows one "&". */
jox_edt_layer_act_struc layer_acts[36] = {
    {0, 1, "Features histogram ...", 608585, edt__lyr_fhist_open, 0},
    {1, 1, "Features histogram (+S&&R) ...", 608585, edt__lyr_shist_open, 0},
    {2, 1, "Slots histogram ...", 608585, edt__lyr_lhist_open, 0},
    {3, 0, "Copy ...", 608585, nullptr, 0},
    {4, 0, "Merge ...", 608585, nullptr, 0},
    {5, 0, "Unmerge ...", 608585, nullptr, 0},
    {6, 0, "Optimize levels ...", 608585, nullptr, 0},
    {7, 0, "Fill profile ...", 608585, nullptr, 0},
    {8, 0, "Register ...", 608585, nullptr, 0},
    {9, 0, "Matrix", 608585, nullptr, 0},
    {10, 0, "Copper/exposed area ...", 608585, nullptr, 0},
    {11, 0, "Attributes ...", 608585, jox__edt_layer_attr_cb, 0},
    {12, 1, "Notes ...", 608585, jox__edt_layer_notes_cb, 0},
    {13, 0, "Clip area ...", 608585, nullptr, 0},
    {14, 0, "Drill tools manager ...", 608585, nullptr, 0},
    {15, 0, "Drill filter ...", 608585, nullptr, 0},
    {16, 0, "Hole sizes ...", 608585, nullptr, 0},
    {17, 0, "Create drill map ...", 608585, nullptr, 0},
    {18, 1, "Re-read", 608585, jox__edt_layer_reread_cb, 0},
    {19, 0, "Truncate", 608585, nullptr, 0},
    {20, 0, "Flatten ...", 608585, nullptr, 0},
    {21, 0, "Compare ...", 608585, nullptr, 0},
    {22, 0, "Text reference ...", 608585, nullptr, 0},
    {23, 0, "Image Production Params ...", 608585, nullptr, 0},
    {24, 0, "Compensate ...", 608585, nullptr, 0},
    {25, 0, "Films content ...", 608585, nullptr, 0},
    {26, 0, "Create shapelist", 999999, nullptr, 0},
    {27, 0, "Delete shapelist", 999999, nullptr, 0},
    {28, 1, "Components histogram ...", 608585, edt__lyr_fhist_open, 0},
    {29, 0, "Draw to Layer ...", 608585, nullptr, 0},
    {30, 0, "Derive Attributes ...", 608585, nullptr, 0},
    {31, 0, "Height Map ...", 608585, nullptr, 0},
    {32, 0, "Weight/Density ...", 608585, nullptr, 0},
    {33, 0, "Delete Components", 608585, nullptr, 0},
    {34, 0, "Rasterize", 999999, nullptr, 0},
    {-1, 0, nullptr, 0, nullptr, 0}};

/* A routine of the full system that this program carries by name only. */
int full_system(const char *name)
{
    // Only logs the name and returns success, so callers continue as if the routine had run.
    gen__log_report("NONE", "%s", name);
    return E_OK;
}

/* Runs an editor command; a failure is traced and returned. */
int run(int edt_num, const char *comm)
{
    GEN_RAISE(jox__comm_exec(edt_num, comm));
    return E_OK;
}

int step_only(int edt_num)
{
    // Refuses the entry in a symbol editor with JOX_EDT_MENU_STATUS_SYM.
    return jox__edt_refuse_symbol(edt_num);
}

/* A View entry: the area toggled and its check mark inverted. */
int view_toggle(int edt_num, const char *area, int num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // Toggles the area first and then inverts the check mark of entry num, so the mark follows the
    // area.
    GEN_RAISE(jox__edt_toggle_panel(edt->page, area));
    GEN_RAISE(gui__page_menu_toggle(edt->page, "menubar", num));
    return E_OK;
}

int windows_refresh(int edt_num, jox_edt_win_struc *win)
{
    // Without a get_menu routine, the Windows menu is left as it is.
    if (get_menu_rtn == nullptr)
        return E_OK;
    gui_qt_menu_item_struc *menu = nullptr;
    // The serial is passed in and read back, and the window keeps it for the next refresh.
    int serial = win->menu_serial;
    GEN_RAISE(get_menu_rtn(&serial, &menu));
    win->menu_serial = serial;
    // When the routine returns no menu, the current Windows items are kept.
    if (menu != nullptr)
        GEN_RAISE(jox__edt_windows_menu(edt_num, menu));
    return E_OK;
}

} // namespace

int jox__edt_menubar_init(void)
{
    // Registers the top menus with jox__edt_menu_cb as the callback for every entry.
    GEN_RAISE(jox__edt_set_menubar(tops, 608585, 0, "tbr14", reinterpret_cast<void *>(jox__edt_menu_cb)));
    return E_OK;
}

int jox__edt_set_callbacks(void *first_id, void *select, void *get_menu)
{
    // The routines arrive as void pointers and are cast to their types; a null argument turns that
    // feature off again.
    first_id_rtn = reinterpret_cast<jox_edt_win_menu_first_rtn>(first_id);
    select_rtn = reinterpret_cast<jox_edt_win_menu_select_rtn>(select);
    get_menu_rtn = reinterpret_cast<jox_edt_win_menu_get_rtn>(get_menu);
    return E_OK;
}

/* jox__edt_menu_cb
 *     A chosen entry: Windows menu ids go to the job pages, the others to
 *     the dispatcher (through "edt_menu_item" with KAVRO_MENU_COMMANDS). */
int jox__edt_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), JOX_EDT_MENU_STATUS_ARG);
    const int n = resp->r.menubar.id;
    const int edt_num = jox__edt_of_page(pd);
    int first = 0;
    // first keeps the value 0 when there is no first_id routine, but the next test then sends
    // every id to the dispatcher.
    if (first_id_rtn != nullptr)
        GEN_RAISE(first_id_rtn(&first));
    // Ids at or above the first Windows id select a job page. For example, with first = 2000, id
    // 2003 goes to select_rtn(2003).
    if (first_id_rtn != nullptr && n >= first) {
        if (select_rtn == nullptr) {
            gen__log_report("INTERNAL", "(L_PTR(windows_menu_cb)) at %s %d\n", __FILE__, __LINE__);
            return JOX_EDT_MENU_STATUS_ARG;
        }
        GEN_RAISE(select_rtn(n));
        return E_OK;
    }
    // With KAVRO_MENU_COMMANDS set, entries above 100 run as the "edt_menu_item" command, while
    // ids of 100 and below, such as the top menus and the logo, always go directly to the
    // dispatcher.
    if (n > 100 && std::getenv("KAVRO_MENU_COMMANDS") != nullptr) {
        GEN_RAISE(jox__comm_set_args(edt_num, "edt_menu_item", 1, "menu_num", JOX_ARG_INT, n));
        GEN_RAISE(jox__comm_exec(edt_num, "edt_menu_item"));
        return E_OK;
    }
    GEN_RAISE(jox__edt_menu_action(edt_num, n));
    return E_OK;
}

int jox__edt_windows_menu(int edt_num, void *menu)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
    // Without a menu or an editor page, nothing is replaced and the result is still success.
    if (menu == nullptr || edt->page < 0)
        return E_OK;
    // Replaces the items under top id 9, the Windows menu.
    GEN_RAISE(gui__page_menu_replace(edt->page, "menubar", 9, static_cast<const gui_qt_menu_item_struc *>(menu)));
    return E_OK;
}

int jox__edt_refuse_symbol(int edt_num)
{
    int is_sym = 0;
    GEN_RAISE(edt__data_is_sym(edt_num, &is_sym));
    if (is_sym) {
        GEN_TRACE();
        return JOX_EDT_MENU_STATUS_SYM;
    }
    return E_OK;
}

/* jox__edt_toggle_panel
 *     Shows or hides an area of the window; the layers form is visible
 *     exactly while its layer list or overview is. */
int jox__edt_toggle_panel(int pd, const char *name)
{
    int lyrs = 0, overview = 0;
    GEN_RAISE(gui__page_element_visible(pd, "lyrs_da", &lyrs));
    GEN_RAISE(gui__page_element_visible(pd, "overview_da", &overview));
    // When both areas are hidden, the form is shown first, so the area about to be shown is
    // visible inside it.
    if (!lyrs && !overview)
        GEN_RAISE(gui__page_toggle_element(pd, "lyrs_form"));
    GEN_RAISE(gui__page_toggle_element(pd, name));
    GEN_RAISE(gui__page_element_visible(pd, "lyrs_da", &lyrs));
    GEN_RAISE(gui__page_element_visible(pd, "overview_da", &overview));
    int form = 0;
    GEN_RAISE(gui__page_element_visible(pd, "lyrs_form", &form));
    // If both areas are now hidden, the form that holds them is hidden too. Hiding one area while
    // the other stays visible keeps the form.
    if (!lyrs && !overview && form)
        GEN_RAISE(gui__page_toggle_element(pd, "lyrs_form"));
    return E_OK;
}

/* jox__edt_open_matrix
 *     "open_entity" of the matrix of the editor's job. */
int jox__edt_open_matrix(int pd)
{
    const int edt_num = jox__edt_of_page(pd);
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    int jobid = NULL_DID, is_lib = 0;
    GEN_RAISE(get_int(edt->stpid, "jobid", &jobid));
    GEN_RAISE(get_int(edt->stpid, "is_lib", &is_lib));
    // A library job is refused with JOX_EDT_STATUS_LIB before anything is opened.
    if (is_lib) {
        GEN_TRACE();
        return JOX_EDT_STATUS_LIB;
    }
    GEN_RAISE(jox__comm_open_entity(jobid, DML_ENT_TYPE_LST, "matrix"));
    return E_OK;
}

int jox__edt_menu_items_sensitive(int pd, const char *name, int flag)
{
    // Entries 305 and 306 are always set together to the same sensitivity.
    GEN_RAISE(gui__page_menu_set_sensitive(pd, name, 305, flag));
    GEN_RAISE(gui__page_menu_set_sensitive(pd, name, 306, flag));
    return E_OK;
}

/* jox__edt_layer_acts
 *     The layer popup's usable entries for a layer of the editor. */
int jox__edt_layer_acts(int edt_num, int lyrid, jox_edt_layer_act_struc **acts_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(acts_p)) {
        gen__log_report("INTERNAL", "(L_PTR(edt) && L_PTR(acts_p)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
    int type = 0, lyr_type = 0, lyr_comp = 0;
    GEN_RAISE(get_int(edt->stpid, "type", &type));
    GEN_RAISE(get_int(lyrid, "lyr_type", &lyr_type));
    GEN_RAISE(get_int(lyrid, "lyr_comp", &lyr_comp));
    const int comp = lyr_comp != 0;
    // The entry is reset on every call, so a flag shown for an earlier layer does not remain.
    layer_acts[2].shown = 0;
    // On a component layer, the feature histograms and Attributes are hidden, and the component
    // histogram is shown in their place.
    layer_acts[0].shown = layer_acts[1].shown = layer_acts[11].shown = !comp;
    layer_acts[28].shown = comp;
    // Symbol editors never show Attributes.
    if (type == DML_ENT_TYPE_SYM) {
        layer_acts[11].shown = 0;
    } else {
        dml_sr_struc sr{};
        dml_data_arg arg = DML_ARG("sr", &sr);
        GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
        // Only the count of step-repeat entries is used, so the returned array is freed at once.
        if (sr.s)
            GEN_FREE(sr.s);
        // The S&R histogram appears only for a non-component layer of a step that has step-repeat
        // entries.
        layer_acts[1].shown = !comp && sr.num_s > 0;
    }
    // Only this layer type shows the slots histogram.
    if (lyr_type == 64)
        layer_acts[2].shown = 1;
    *acts_p = layer_acts;
    return E_OK;
}

int jox__edt_layer_attr_cb(int, int lyrid)
{
    GEN_RAISE(gdm__etr_open(lyrid));
    return E_OK;
}

int jox__edt_layer_notes_cb(int edt_num, int lyrid)
{
    GEN_RAISE(edt__notes_popup(edt_num, lyrid));
    return E_OK;
}

int jox__edt_layer_reread_cb(int edt_num, int lyrid)
{
    GEN_RAISE(edt__lyr_reread_ask(edt_num, lyrid));
    return E_OK;
}

/* jox__edt_menu_action
 *     The action of an entry number. */
int jox__edt_menu_action(int edt_num, int num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (edt == nullptr || win == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
    // Negative numbers are ignored.
    if (num < 0)
        return E_OK;
    const int pd = edt->page;
    switch (num) {
    // Top menus and entries with nothing to do return success.
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10:
    case 300: case 314: case 501: case 504: case 512: case 1002:
        return E_OK;
    case 9:
        GEN_RAISE(windows_refresh(edt_num, win));
        return E_OK;
    case 99:
        GEN_RAISE(gui__util_web_site());
        return E_OK;
    case 103:
        GEN_RAISE(gui__page_print_element(pd, "main_da"));
        return E_OK;
    case 106:
        // Errors from run() are passed up unchanged.
        return run(edt_num, "editor_page_close");
    case 218:
        GEN_RAISE(edt__fselect_menu_action(edt_num, 16, edt->page, "menubar"));
        return E_OK;
    case 219:
        GEN_RAISE(edt__fselect_menu_action(edt_num, 49, edt->page, "menubar"));
        return E_OK;
    case 301: case 302: case 303: case 304: case 305: case 306: case 307: {
        GEN_RAISE(step_only(edt_num));
        // Indexed by num - 301; for example, 303 runs "chk_run_2".
        static const char *const checks[7] = {"chk_run_0", "chk_run_1", "chk_run_2", "chk_run_3",
                                              "chk_run_4", "chk_run_5", "chk_run_6"};
        return full_system(checks[num - 301]);
    }
    case 308:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(jox__edt_netlist_page(edt_num));
        return E_OK;
    case 309:
        GEN_RAISE(edt__lyr_netlist2layer_popup(edt_num, edt->page, "menubar"));
        return E_OK;
    case 310:
        GEN_RAISE(jox__edt_neutralize_nets(edt_num, edt->stpid));
        return E_OK;
    case 311:
        return run(edt_num, "sync_eda");
    case 312:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(edt__notes_popup(edt_num, -1));
        return E_OK;
    case 313:
        return run(edt_num, "open_footspo");
    case 315:
        return full_system("edt__repgen_page");
    case 316:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(jox__edt_sym_repl_popup(edt_num));
        return E_OK;
    case 350:
        GEN_RAISE(edt__dim_open_popup(edt_num));
        return E_OK;
    case 351:
        return full_system("edt__interactive_page");
    case 352:
        return full_system("edt__rout_update");
    case 400:
        GEN_RAISE(edt__ffilter_sel_options_popup(edt_num));
        return E_OK;
    case 401:
        GEN_RAISE(edt__fatr_popup_open(edt_num));
        return E_OK;
    case 402:
        GEN_RAISE(jox__edt_control_open(edt_num));
        return E_OK;
    case 403:
        GEN_RAISE(jox__edt_snap_popup(edt_num));
        return E_OK;
    case 405:
        GEN_RAISE(edt__stp_popup(edt_num, "fill", 0));
        return E_OK;
    case 406:
        GEN_RAISE(jox__edt_line_options_popup(edt_num));
        return E_OK;
    case 407:
        GEN_RAISE(jox__edt_colors_popup(edt_num));
        return E_OK;
    case 408:
        return run(edt_num, "comp_options_open");
    case 409: {
        int lyrid = NULL_DID;
        // Reads the work layer before the read, and afterwards marks that layer modified and
        // redraws the layers.
        GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &lyrid));
        GEN_RAISE(full_system("drill_file_read"));
        edt__lyr_modified(edt_num, lyrid);
        edt__gdisp_lyrs_redraw(edt_num);
        return E_OK;
    }
    case 500:
        GEN_RAISE(gdm__etr_open(edt->stpid));
        return E_OK;
    case 502:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 101));
        return E_OK;
    case 503:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(edt__sp_popup_open(edt_num));
        return E_OK;
    case 530:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(edt__stp_sr_popup(edt_num));
        return E_OK;
    case 510: case 511: case 513: case 514: case 531: case 544: {
        GEN_RAISE(step_only(edt_num));
        // Maps each entry to a step popup. Only 514 passes -1 as the last argument; the others
        // pass 0.
        const char *which = num == 510 ? "panel_size" : num == 511 ? "sr_active" : num == 513 ? "coupons_frame"
                            : num == 514 ? "sr_fill_pattern" : num == 531 ? "auto_sr" : "create_rout";
        GEN_RAISE(edt__stp_popup(edt_num, which, num == 514 ? -1 : 0));
        return E_OK;
    }
    case 515:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(edt__lyr_copy_popup(edt_num, -1));
        return E_OK;
    case 516:
        GEN_RAISE(step_only(edt_num));
        GEN_RAISE(full_system("netlist_compare"));
        // Runs the compare and then the report; the report is skipped if the compare fails.
        return full_system("netlist_report");
    case 539: case 540: case 541: case 542: case 543: {
        GEN_RAISE(step_only(edt_num));
        // Indexed by num - 539; for example, 541 passes 0, and 543 passes -1 together with 1 as
        // the last argument.
        static const int a[5] = {4, 3, 0, 5, -1};
        GEN_RAISE(edt__stp_profile_popup(edt_num, a[num - 539], num == 543 ? 1 : 0));
        return E_OK;
    }
    case 900:
        GEN_RAISE(gui__util_online_help(0));
        return E_OK;
    case 903:
        GEN_RAISE(jox__clipb_about());
        return E_OK;
    case 1000:
        return view_toggle(edt_num, "lyrs_da", 1000);
    case 1001:
        return view_toggle(edt_num, "overview_da", 1001);
    case 1003:
        return run(edt_num, "zoom_selected");
    case 1004:
        return run(edt_num, "zoom_highlighted");
    case 1005:
        GEN_RAISE(run(edt_num, "zoom_refresh"));
        // After the screen is refreshed, the layer list is drawn again.
        GEN_RAISE(edt__glyrs_draw(edt_num));
        return E_OK;
    case 1006:
        return view_toggle(edt_num, "comp_search_da", 1006);
    case 1007:
        GEN_RAISE(jox__edt_open_matrix(pd));
        return E_OK;
    case 1010:
        GEN_RAISE(gui__page_toggle_element(pd, "display_buttons_navigation_from"));
        GEN_RAISE(gui__page_menu_toggle(pd, "menubar", 1010));
        return E_OK;
    case 1100:
        // Clears the highlight before the selection, and stops if clearing the highlight fails.
        GEN_RAISE(run(edt_num, "clear_highlight"));
        return run(edt_num, "sel_clear_feat");
    case 1101:
        return run(edt_num, "sel_reverse");
    case 1201:
        return run(edt_num, "open_assembly_merge");
    case 1202:
        GEN_RAISE(jox__edt_bom_open_popup(edt_num));
        return E_OK;
    case 1205:
        return run(edt_num, "open_match_rlq");
    case 1206:
        return run(edt_num, "open_compxtr");
    case 1207:
        GEN_RAISE(edt__eda_rename_popup(edt_num, edt__data_rec(edt_num)->page, "menubar", nullptr));
        return E_OK;
    case 1208:
        // Opens the component library with an empty file path.
        GEN_RAISE(jox__comm_set_args(edt_num, "open_complib", 1, "file_path", JOX_ARG_TEXT, ""));
        return run(edt_num, "open_complib");
    default:
        // Any entry number not listed above is logged and returned as an error.
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
}

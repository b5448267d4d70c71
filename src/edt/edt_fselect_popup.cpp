/* edt_fselect_popup.cpp
 *     The operation popups: each is a screen bound to the fields of its
 *     operation's command, built from one row of a table (title, screen,
 *     command, width, the check run before the command, elements, what the
 *     opener does afterwards); and the callbacks of the Transformation,
 *     islands and holes, and surface resize popups. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

/* The editor of a popup page (its screen's group). */
int editor_of(int pd, int *edt_num_p)
{
    int screen = -1;
    GEN_RAISE(gui__screen_of_page(pd, &screen));
    // Editors are tried from 0 upward and the first match wins; when none matches, *edt_num_p is
    // left at -1 and the FSEL_BAD status is returned.
    for (int e = 0; e < EDT_MAX_EDITORS; e++) {
        if (!edt_fselect_rec(e))
            continue;
        int s = -1;
        int p = -1;
        // Only these five screens are searched, the ones whose callbacks in this file call
        // editor_of; a page of any other operation popup ends in the FSEL_BAD status, while
        // edt__fselect_popup_editor searches every row instead.
        for (const char *name : {"sel_trans", "sel_break_isl_hole", "sel_replace_surfaces", "sel_resize_surface",
                                 "sel_cont_resize"}) {
            // An editor matches only when it has a screen of that name, that screen is the page's
            // screen, and the screen also reports pd as its page.
            if (gui__screen_find(e, name, &s) == E_OK && s == screen && gui__screen_page_num(s, &p) == E_OK &&
                p == pd) {
                *edt_num_p = e;
                return E_OK;
            }
        }
    }
    *edt_num_p = -1;
    return FSEL_BAD("L_PTR (edt)");
}

// Option labels; a field stores the index of the chosen label, so yes_no gives Yes as 0 while
// no_yes gives No as 0, and the same stored number means opposite answers in the two arrays.
const char *yes_no[] = {"Yes ", "No  "};
const char *no_yes[] = {"No  ", "Yes "};
const char *clean_modes[] = {"X or Y", "X and Y", "Area"};
const char *trans_modes[] = {"Anchor", "Axis"};
const char *trans_opers[] = {"Rotate", "Mirror", "Scale"};
const char *trans_dup[] = {"Yes   ", "No"};
const char *drawn_types[] = {"Mixed", "Cross Hatch", "Power Ground"};
const char *restrictions[] = {"Asymmetric", "Holes", "Non-Standard", "Rotated"};
const char *yes_no5[] = {"Yes  ", "No   "};

/* One element of a popup: kind, name, label (a pixmap name for a pixmap
 * button), options, the bound command field (null: the element's name, ""
 * none), the element's routine (buttons) and the change callback (fields). */
struct pel {
    unsigned type;
    const char *name;
    const char *label;
    const char **opts;
    // Filled by the option macros from a label array, num_opts taken as its element count through
    // sizeof, e.g. 3 for trans_opers.
    int num_opts;
    // Set to 1 only by P_MOPT and copied into the option's mode by build; the Transformation
    // Popup's Operation option uses it, and trans_oper_cb reads up to three chosen indexes from
    // it.
    int opt_mode;
    const char *field;
    // cb is handed to the page element (buttons, pixmap buttons, P_TEXTX), while changed goes into
    // the command field binding, so changed only matters for elements that build binds to a field.
    gui_page_cb cb;
    gui_page_cb changed;
    void *ext = nullptr; /* an element's own extension, else the usual one */
};

// P_TEXT and P_OPT leave field null and so bind to the element's own name; P_TEXTF and P_OPTF bind
// to another field, e.g. "max_size" to "clean_hole_size"; buttons, pixmaps, labels and forms pass
// "" and bind nothing.
#define P_TEXT(n, l) {GUI_PAGE_E_TEXTF, n, l, nullptr, 0, 0, nullptr, nullptr, nullptr}
#define P_TEXTF(n, l, f) {GUI_PAGE_E_TEXTF, n, l, nullptr, 0, 0, f, nullptr, nullptr}
// The callback given to P_OPT, P_MOPT, P_OPTN and P_TEXTC lands in the changed slot, not in cb.
#define P_OPT(n, l, o, cb) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 0, nullptr, nullptr, cb}
#define P_OPTF(n, l, o, f) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 0, f, nullptr, nullptr}
#define P_MOPT(n, l, o, cb) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 1, nullptr, nullptr, cb}
#define P_BUTTON(n, l, cb) {GUI_PAGE_E_BUTTON, n, l, nullptr, 0, 0, "", cb, nullptr}
#define P_PIX(n, pix, cb) {GUI_PAGE_E_PIXBUTTON, n, pix, nullptr, 0, 0, "", cb, nullptr}
#define P_LABEL(n, l) {GUI_PAGE_E_LABELS, n, l, nullptr, 0, 0, "", nullptr, nullptr}
#define P_FORM(n) {GUI_PAGE_E_FORM, n, nullptr, nullptr, 0, 0, "", nullptr, nullptr}
// P_END's null name is what stops the element loop in build.
#define P_END {0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr}
#define P_TEXTC(n, l, chg) {GUI_PAGE_E_TEXTF, n, l, nullptr, 0, 0, nullptr, nullptr, chg}
// P_TEXTX and P_LIST carry their own extension, which build passes through unchanged; both pass ""
// for the field, so neither is bound to the command.
#define P_TEXTX(n, l, ext, cb) {GUI_PAGE_E_TEXTF, n, l, nullptr, 0, 0, "", cb, nullptr, ext}
#define P_LIST(n, ext) {GUI_PAGE_E_LIST, n, nullptr, nullptr, 0, 0, "", nullptr, nullptr, ext}
#define P_OPTN(n, l, o, cb) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 0, "", nullptr, cb}

// Declared ahead so the element tables below can name these callbacks; they are defined further
// down in this namespace.
int trans_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int trans_oper_cb(int pd, const char *name, gui_page_resp_struc *resp);
int pan_anchor_cb(int pd, const char *name, gui_page_resp_struc *resp);
int anchor_cb(int pd, const char *name, gui_page_resp_struc *resp);
int break_isl_pb(int pd, const char *name, gui_page_resp_struc *resp);
int break_hole_pb(int pd, const char *name, gui_page_resp_struc *resp);
int replace_isl_pb(int pd, const char *name, gui_page_resp_struc *resp);
int replace_hole_pb(int pd, const char *name, gui_page_resp_struc *resp);
int dfilter_opt_cb(int pd, const char *name, gui_page_resp_struc *resp);
int dfilter_btn_cb(int pd, const char *name, gui_page_resp_struc *resp);

// Element tables, each ended by P_END; the longest, e_trans, has ten elements, so with its
// terminator it fits within the MAX_ELEMS slots of popup_built.
const pel e_trans[] = {P_OPT("mode", "Mode      : ", trans_modes, trans_mode_cb),
                       P_MOPT("oper", "Operation : ", trans_opers, trans_oper_cb),
                       P_OPT("duplicate", "Duplicate : ", trans_dup, nullptr),
                       P_PIX("pan_anchor", "edt_xy_s", pan_anchor_cb),
                       P_BUTTON("anchor", "Anchor", anchor_cb),
                       P_TEXT("angle", "Angle    : "),
                       P_TEXT("x_scale", "X Scale  : "),
                       P_TEXT("y_scale", "Y Scale  : "),
                       P_TEXT("x_offset", "X offset : "),
                       P_TEXT("y_offset", "Y offset : "),
                       P_END};
const pel e_break[] = {P_BUTTON("isl_layer_pb", "Islands layer : ", break_isl_pb), P_TEXT("islands_layer", nullptr),
                       P_BUTTON("hole_layer_pb", "Holes layer   : ", break_hole_pb), P_TEXT("holes_layer", nullptr),
                       P_END};
const pel e_lib_merge[] = {P_BUTTON("reftop_pb", "Top Ref Layer   : ", edt__fselect_reftop_pb),
                           P_TEXT("reftop", nullptr),
                           P_BUTTON("refbot_pb", "Bottom Ref Layer: ", edt__fselect_refbot_pb),
                           P_TEXT("refbot", nullptr), P_END};
const pel e_replace[] = {P_BUTTON("isl_layer_pb", "Islands layer : ", replace_isl_pb),
                         P_TEXT("islands_layer", nullptr),
                         P_BUTTON("hole_layer_pb", "Holes layer   : ", replace_hole_pb),
                         P_TEXT("holes_layer", nullptr),
                         P_OPT("remove_layers", "Remove Layers  : ", no_yes, nullptr),
                         P_END};
// Here the page's names differ from the command's: max_size is bound to "clean_hole_size" and
// clean_mode to "clean_hole_mode" of "sel_contourize".
const pel e_cont[] = {P_TEXT("accuracy", "Accuracy           :"),
                      P_OPT("break_to_islands", "Separate to islands:", yes_no, nullptr),
                      P_LABEL("title_clean_holes", "           Clean Holes            "),
                      P_TEXTF("max_size", "Max Size           :", "clean_hole_size"),
                      P_OPTF("clean_mode", "Mode             :", clean_modes, "clean_hole_mode"),
                      P_END};
const pel e_drawn[] = {P_OPTF("dr2srf_type", "Type of drawn data  :", drawn_types, "type"),
                       P_OPTF("thermal_analyze", "Analyze thermal pads:", yes_no, "therm_analyze"),
                       P_LABEL("title_contourize", "Contourize"),
                       P_TEXT("accuracy", "Accuracy           :"),
                       P_LABEL("title_clean_holes", "           Clean Holes            "),
                       P_TEXTF("max_size", "Max Size           :", "clean_hole_size"),
                       P_OPTF("clean_mode", "Mode             :", clean_modes, "clean_hole_mode"),
                       P_END};
const pel e_size[] = {P_TEXT("size", "Size : "), P_END};
const pel e_factor[] = {P_TEXT("factor", "Factor : "), P_END};
const pel e_area[] = {P_TEXT("area factor", "Area Factor : "), P_END};
// Changes to the drill filter option run dfilter_opt_cb, which makes "dfilter_btn" sensitive only
// when Yes, index 1 of no_yes, is chosen.
const pel e_resize_surf[] = {P_TEXT("island_size", "Resize islands by  : "),
                             P_TEXT("hole_size", "Resize holes by    : "),
                             P_OPT("drill_filter", "Apply drill filter : ", no_yes, dfilter_opt_cb),
                             P_BUTTON("dfilter_btn", "Drill filter ...", dfilter_btn_cb),
                             P_FORM("dummy_form"),
                             P_LABEL("status_line", "    "),
                             P_END};
const pel e_cont_resize[] = {P_TEXT("island_size", "Resize islands by  : "),
                             P_TEXT("hole_size", "Resize holes by    : "),
                             P_OPT("drill_filter", "Apply drill filter : ", no_yes, dfilter_opt_cb),
                             P_BUTTON("dfilter_btn", "Drill filter ...", dfilter_btn_cb),
                             P_LABEL("title_contourize", "Contourize"),
                             P_TEXT("accuracy", "Accuracy           :"),
                             P_OPT("break_to_islands", "Separate to islands:", yes_no, nullptr),
                             P_FORM("dummy_form"),
                             P_LABEL("status_line", "    "),
                             P_END};
const pel e_clean_holes[] = {P_TEXT("max_size", "Max Size           :"),
                             P_OPT("clean_mode", "Mode             :", clean_modes, nullptr), P_END};
// max_size is bound to the command's "clean_size" field here, while clean_mode keeps its own name.
const pel e_clean_surf[] = {P_TEXT("accuracy", "Accuracy           :"),
                            P_LABEL("title_clean_holes_islands", "Clean Holes and Islands"),
                            P_TEXTF("max_size", "Max Size           :", "clean_size"),
                            P_OPT("clean_mode", "Mode             :", clean_modes, nullptr), P_END};
const pel e_arc2lines[] = {P_TEXT("arc_line_tol", "Radius Tolerance : "), P_END};
const pel e_cont2pad[] = {P_TEXT("match_tol", "Tolerance : "),
                          P_TEXT("min_size", "Min Size : "),
                          P_TEXT("max_size", "Max Size : "),
                          P_MOPT("restriction", "Ignore : ", restrictions, nullptr),
                          P_TEXT("suffix", "Suffix : "),
                          P_END};
const pel e_design2rout[] = {P_TEXT("con_tol", "Con. Tol. : "), P_TEXT("rad_tol", "Rad. Tol. : "), P_END};
const pel e_cut_data[] = {P_TEXT("con_tol", "Con. Tol.  : "),
                          P_TEXT("rad_tol", "Rad. Tol. : "),
                          P_OPT("ignore_width", "Ignore width        : ", yes_no5, nullptr),
                          P_OPT("ignore_holes", "Ignore holes       : ", yes_no5, nullptr),
                          P_OPT("filter_overlaps", "Join overlaps       : ", yes_no5, nullptr),
                          P_OPT("use_order", "Use input order    : ", yes_no5, nullptr),
                          P_OPT("delete_doubles", "Erase duplicates    : ", yes_no5, nullptr),
                          P_END};

const char *drill_types[] = {" Plated       ", " Non Plated   ", " Via          "};
const char *spacing_modes[] = {" Across ", " Up     ", " Down   "};
const char *dests[] = {"Layer Name     ", "Affected Layers"};
const char *invert15[] = {"Yes            ", "No             "};
const char *repeats[] = {"-1", " 0", "+1"};
const char *yes_no3[] = {"Yes", "No "};
const char *yes_no2[] = {"Yes", "No"};
const char *add_replace[] = {"Add", "Replace"};
const char *entity_kinds[] = {"Features", "Components"};
// These three extensions belong to the Delete Attributes Popup; build passes them on as they are
// instead of making its default text or list extension.
gui_page_textf_struc delete_group_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, edt__fselect_delete_atr_group_pb,
                                         0, 0, 0, 0};
gui_page_textf_struc delete_filter_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_list_struc delete_list_ext = {12, 1, nullptr, 1, nullptr};

const pel e_change_sym[] = {P_PIX("sym_sel", "sym_sel", edt__fselect_change_sym_pick_cb),
                            P_BUTTON("sym_pb", "Symbol : ", edt__fselect_change_sym_pb), P_TEXT("symbol", nullptr),
                            P_END};
const pel e_change_txt[] = {P_BUTTON("text_pb", "New Text   : ", edt__fselect_change_txt_pb),
                            P_TEXT("text", nullptr),
                            P_TEXTC("x_size", "X Size     : ", edt__fselect_txt_size_cb),
                            P_TEXTC("y_size", "Y Size     : ", edt__fselect_txt_size_cb),
                            P_TEXTC("width", "Line width : ", edt__fselect_txt_width_cb),
                            P_END};
const pel e_pads2slots[] = {P_TEXT("slot_sym", "Symbol      : "),
                            P_TEXT("len", "Length      : "),
                            P_TEXT("center_shift", "Center shift: "),
                            P_TEXT("angle", "Angle (deg) : "),
                            P_TEXT("slot_dcode", "Dcode       : "),
                            P_OPT("drill_type", nullptr, drill_types, nullptr),
                            P_END};
const pel e_space_evenly[] = {P_OPT("spacing_mode", "Space evenly : ", spacing_modes, edt__fselect_spacing_mode_cb),
                              P_TEXT("fixed_space", "Fixed space  : "), P_END};
const pel e_copy_other[] = {P_OPT("dest", "Destination  : ", dests, edt__fselect_copy_other_dest_cb),
                            P_BUTTON("target_layer_pb", "Layer  name  : ", edt__fselect_copy_other_lyr_pb),
                            P_TEXT("target_layer", nullptr),
                            P_OPT("invert", "Invert       : ", invert15, nullptr),
                            P_TEXT("dx", "X offset     : "),
                            P_TEXT("dy", "Y offset     : "),
                            P_TEXT("size", "Resize by    : "),
                            P_END};
const pel e_move_other[] = {P_BUTTON("target_layer_pb", "Target layer : ", edt__fselect_move_other_lyr_pb),
                            P_TEXT("target_layer", nullptr),
                            P_OPT("invert", "Invert       : ", yes_no5, nullptr),
                            P_TEXT("dx", "X offset     : "),
                            P_TEXT("dy", "Y offset     : "),
                            P_TEXT("size", "Resize by    : "),
                            P_END};
const pel e_move_repeat[] = {P_BUTTON("dest_step_pb", "Dest step   : ", edt__fselect_move_repeat_stp_pb),
                             P_TEXT("dest_step", nullptr),
                             P_OPT("x_repeats", "X Repeats   : ", repeats, nullptr),
                             P_OPT("y_repeats", "Y Repeats   : ", repeats, nullptr),
                             P_OPT("delete_orig", "Delete orig : ", yes_no3, nullptr),
                             P_END};
const pel e_copy_repeat[] = {P_TEXT("nx", "Nx : "), P_TEXT("dx", "Dx : "), P_TEXT("ny", "Ny : "),
                             P_TEXT("dy", "Dy : "), P_END};
const pel e_change_atr[] = {P_OPT("mode", "Operation mode : ", add_replace, nullptr),
                            P_BUTTON("attr", " Attributes ... ", edt__fselect_change_atr_pb), P_END};
// The entity option, both filter fields, the list and the two buttons all pass "", so none of them
// is bound to a field of "sel_delete_atr".
const pel e_delete_atr[] = {P_LABEL("title", "Attributes"),
                            P_OPTN("delete_atr_type", "Entity : ", entity_kinds, edt__fselect_delete_atr_type_cb),
                            P_TEXTX("group_filter", "Group  : ", &delete_group_ext, nullptr),
                            P_TEXTX("atr_filter", "Filter : ", &delete_filter_ext, edt__fselect_delete_atr_filter_cb),
                            P_LIST("list", &delete_list_ext),
                            P_BUTTON("all", "All", edt__fselect_delete_atr_all),
                            P_BUTTON("reset", "Reset", edt__fselect_delete_atr_reset),
                            P_END};
const pel e_create_sym[] = {P_TEXT("symbol", "Symbol      : "),
                            P_TEXT("fill_dx", "Pat. fill dx: "),
                            P_TEXT("fill_dy", "Pat. fill dy: "),
                            P_OPT("delete", "Auto delete : ", yes_no2, nullptr),
                            P_BUTTON("atr", "Attributes ...", edt__fselect_create_sym_atr_pb),
                            P_PIX("pan_datum", "edt_xy_s", edt__fselect_sym_datum_pan),
                            P_BUTTON("datum", "Datum", edt__fselect_sym_datum_pb),
                            P_END};
const pel e_create_stp[] = {P_TEXT("step", "Step        : "),
                            P_OPT("delete", "Auto delete : ", yes_no2, nullptr),
                            P_BUTTON("atr", "Attributes ...", edt__fselect_create_stp_atr_pb),
                            P_PIX("pan_datum", "edt_xy_s", edt__fselect_stp_datum_pan),
                            P_BUTTON("datum", "Datum", edt__fselect_stp_datum_pb),
                            P_END};

/* What an opener does after its popup is up. */
enum after_kind {
    AFTER_NONE,
    AFTER_LIB_MERGE,
    AFTER_TRANS,
    AFTER_RESHOW,
    AFTER_RESIZE_SURF,
    AFTER_CONT_RESIZE,
    AFTER_CHG_SYM,
    AFTER_CHG_TXT,
    AFTER_SPACE,
    AFTER_CHG_ATR,
    AFTER_DEL_ATR,
    AFTER_SYM,
    AFTER_STP
};
/* Initial fields from the configuration before a first opening. */
enum init_kind { INIT_NONE, INIT_CONT, INIT_ACCURACY };

struct popup_row {
    int action; /* the menu action that opens it */
    const char *title;
    const char *screen;
    const char *command;
    int width;
    // Runs before the command; the wrappers below read the screen's value as the editor number. A
    // null check leaves the row without one.
    gui_screen_before_rtn check;
    const pel *elems;
    after_kind after;
    init_kind init;
    int menubar = 0; /* 1 under the editor window's menubar, 2 so and in inches */
};

// The wrappers adapt the screen's before-command signature to each operation's check: value is
// passed on as the editor number, pd only where the check needs the page, and any failing status
// is returned to the screen.
int trans_check(int group, int value, int pd, const char *command)
{
    (void)pd;
    (void)command;
    (void)group;
    GEN_RAISE(edt__fselect_trans_pre_exec(value));
    return E_OK;
}

// The page goes first and the editor second, the order edt__fselect_replace_surfaces_pre_exec
// takes them in.
int replace_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)command;
    GEN_RAISE(edt__fselect_replace_surfaces_pre_exec(pd, value));
    return E_OK;
}

int factor_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_resize_factor_pre_exec(value));
    return E_OK;
}

int area_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_resize_area_pre_exec(value));
    return E_OK;
}

// Used by Pads To Slots and Space Evenly, whose confirmation also gets the page.
int confirm_pd_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)command;
    GEN_RAISE(edt__fselect_pre_exec_confirm(pd, value));
    return E_OK;
}

int copy_other_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_copy_other_check(value));
    return E_OK;
}

int move_other_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_move_other_check(value));
    return E_OK;
}

int move_repeat_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_move_repeat_check(value));
    return E_OK;
}

// Here the editor goes first and the page second, the order edt__fselect_delete_atr_check takes.
int delete_atr_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)command;
    GEN_RAISE(edt__fselect_delete_atr_check(value, pd));
    return E_OK;
}

int create_sym_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_create_sym_check(value));
    return E_OK;
}

int create_stp_check(int group, int value, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_create_stp_check(value));
    return E_OK;
}

// One row per popup; row_of_action returns the first row with a given action, so the actions must
// stay distinct. The rows with a trailing 1 or 2 (actions 24, 28, 30, 50) are the ones opened
// under the menubar.
const popup_row popups[] = {
    {3, "Transformation Popup", "sel_trans", "sel_transform", 350, trans_check, e_trans, AFTER_TRANS, INIT_NONE},
    {45, "Break To Islands/Holes Popup", "sel_break_isl_hole", "sel_break_isl_hole", 380, nullptr, e_break,
     AFTER_RESHOW, INIT_NONE},
    {47, "Replace Surface(s) Popup", "sel_replace_surfaces", "sel_replace_surfaces", 380, replace_check, e_replace,
     AFTER_RESHOW, INIT_NONE},
    {14, "Contourize Popup", "contourize", "sel_contourize", 0, edt__fselect_confirm_hook, e_cont, AFTER_NONE,
     INIT_CONT},
    {48, "Drawn to Surface Popup", "drawn2surface", "drawn_to_surface", 0, nullptr, e_drawn, AFTER_NONE,
     INIT_ACCURACY},
    {5, "Resize Features Popup", "sel_resize", "sel_resize", 300, edt__fselect_confirm_hook, e_size, AFTER_NONE,
     INIT_NONE},
    {41, "Resize Thermals & Donuts Popup", "therm_don_resize", "therm_don_resize", 300, edt__fselect_confirm_hook,
     e_size, AFTER_NONE, INIT_NONE},
    {32, "Resize Features By Factor Popup", "sel_resize_factor", "sel_resize_factor", 300, factor_check, e_factor,
     AFTER_NONE, INIT_NONE},
    {58, "Resize Features By Area Popup", "sel_resize_area", "sel_resize_area", 300, area_check, e_area, AFTER_NONE,
     INIT_NONE},
    {26, "Resize Surfaces Popup", "sel_resize_surface", "sel_resize_surface", 0, edt__fselect_confirm_hook,
     e_resize_surf, AFTER_RESIZE_SURF, INIT_NONE},
    {27, "Contourize & Resize Popup", "sel_cont_resize", "sel_cont_resize", 0, edt__fselect_confirm_hook,
     e_cont_resize, AFTER_CONT_RESIZE, INIT_CONT},
    {31, "Resize Polyline Popup", "sel_resize_poly", "sel_resize_poly", 300, edt__fselect_confirm_hook, e_size,
     AFTER_NONE, INIT_NONE},
    {16, "Clean Holes Popup", "sel_clean_holes", "sel_clean_holes", 0, edt__fselect_confirm_hook, e_clean_holes,
     AFTER_NONE, INIT_NONE},
    {49, "Clean Surfaces Popup", "sel_clean_surf", "sel_clean_surface", 0, edt__fselect_confirm_hook, e_clean_surf,
     AFTER_NONE, INIT_NONE},
    {40, "Break Arc To Lines Popup", "arc2lines", "arc2lines", 330, edt__fselect_confirm_hook, e_arc2lines,
     AFTER_NONE, INIT_NONE},
    {37, "Contour to Pad Popup", "sel_cont2pad", "sel_cont2pad", 0, edt__fselect_confirm_hook, e_cont2pad,
     AFTER_NONE, INIT_NONE},
    {29, "Design to Rout Popup", "sel_design2rout", "sel_design2rout", 300, edt__fselect_confirm_hook,
     e_design2rout, AFTER_NONE, INIT_NONE},
    {33, "Cutting Data Popup", "sel_cut_data", "sel_cut_data", 575, edt__fselect_confirm_hook, e_cut_data,
     AFTER_NONE, INIT_NONE},
    {6, "Change Feature Symbols Popup", "sel_change_sym", "sel_change_sym", 300, edt__fselect_confirm_hook,
     e_change_sym, AFTER_CHG_SYM, INIT_NONE},
    {38, "Change Text Popup", "sel_change_txt", "sel_change_txt", 300, edt__fselect_confirm_hook, e_change_txt,
     AFTER_CHG_TXT, INIT_NONE},
    {39, "Pads To Slots Popup", "sel_pads2slots", "sel_pads2slots", 320, confirm_pd_check, e_pads2slots, AFTER_NONE,
     INIT_NONE},
    {42, "Space Evenly Popup", "sel_space_evenly", "sel_space_evenly", 320, confirm_pd_check, e_space_evenly,
     AFTER_SPACE, INIT_NONE},
    {24, "Copy To Other Layer Popup", "sel_copy_other", "sel_copy_other", 0, copy_other_check, e_copy_other,
     AFTER_NONE, INIT_NONE, 1},
    {30, "Move To Other Layer Popup", "sel_move_other", "sel_move_other", 0, move_other_check, e_move_other,
     AFTER_NONE, INIT_NONE, 2},
    {50, "Move S&R to Panel", "sel_move_repeat", "sel_move_repeat", 0, move_repeat_check, e_move_repeat, AFTER_NONE,
     INIT_NONE, 2},
    {28, "Step & Repeat Selected Features", "sel_copy_repeat", "sel_copy_repeat", 0, edt__fselect_confirm_hook,
     e_copy_repeat, AFTER_NONE, INIT_NONE, 1},
    {13, "Change Attributes Popup", "sel_change_atr", "sel_change_atr", 0, edt__fselect_confirm_hook, e_change_atr,
     AFTER_CHG_ATR, INIT_NONE},
    {19, "Delete Attributes Popup", "sel_delete_atr", "sel_delete_atr", 250, delete_atr_check, e_delete_atr,
     AFTER_DEL_ATR, INIT_NONE},
    {11, "Create Symbol Popup", "sel_create_sym", "sel_create_sym", 350, create_sym_check, e_create_sym, AFTER_SYM,
     INIT_NONE},
    {53, "Library Merge Popup", "sel_comp_lib_merge", "sel_comp_lib_merge", 380, edt__fselect_confirm_hook,
     e_lib_merge, AFTER_LIB_MERGE, INIT_NONE},
    {12, "Create Step Popup", "sel_create_step", "sel_create_step", 350, create_stp_check, e_create_stp, AFTER_STP,
     INIT_NONE},
};
// Counted from the table at compile time; it sizes built[] and bounds both searches of the rows,
// so they follow the table as it grows.
constexpr int NUM_POPUPS = (int)(sizeof(popups) / sizeof(popups[0]));
// Slots per popup for elements, option and text extensions, and fields; each list's terminator
// needs one slot as well.
constexpr int MAX_ELEMS = 12;

/* The built tables of one popup (made once, kept for the screens). */
struct popup_built {
    // False from static zero-initialisation until build first runs for the row.
    bool built;
    gui_page_e_struc elems[MAX_ELEMS];
    // Indexed by the element's position, so each element's extension keeps a fixed address for as
    // long as the screen uses it.
    gui_page_opt_struc opts[MAX_ELEMS];
    gui_page_textf_struc texts[MAX_ELEMS];
    // Compacted: only bound elements take a slot, counted by nf rather than n.
    gui_screen_field_u_struc fields[MAX_ELEMS];
    // The screen's command list: the row's command followed by a null end.
    const char *comms[2];
    gui_page_struc page;
};
// One entry per table row, at namespace scope, so the pointers handed to gui__screen_create stay
// valid after each opening returns.
popup_built built[NUM_POPUPS];

// Fills row i's page tables once; later calls return at once, so every later opening reuses the
// same arrays.
void build(int i)
{
    popup_built &b = built[i];
    if (b.built)
        return;
    b.built = true;
    const popup_row &row = popups[i];
    int n = 0, nf = 0;
    // n counts every element up to P_END and nf only those bound to a command field; for example,
    // e_break's two buttons and two texts give n = 4 and nf = 2.
    for (const pel *p = row.elems; p->name; p++, n++) {
        const void *ext = p->ext;
        // An element's own extension (the Delete Attributes fields and list) is used as it is; the
        // empty branch leaves ext unchanged.
        if (ext) {
        } else if (p->type == GUI_PAGE_E_OPTION) {
            gui_page_opt_struc &o = b.opts[n];
            o.mode = p->opt_mode;
            o.num_options = p->num_opts;
            o.options = p->opts;
            o.opt_font = "cbr12";
            ext = &o;
        } else if (p->type == GUI_PAGE_E_TEXTF) {
            gui_page_textf_struc &t = b.texts[n];
            t.columns = 20;
            t.rows = 1;
            t.font = "cbr12";
            ext = &t;
        }
        b.elems[n] = edt__gdi_page_element(p->type, p->name, "cbr12", p->label, 0, p->cb, ext);
        // A null field binds the element's name and a non-empty one binds that name, while ""
        // binds nothing; each binding ties the element to the row's command and carries its change
        // callback.
        if (!p->field || *p->field)
            b.fields[nf++] = {p->name, row.command, p->field ? p->field : p->name, 0, 0, nullptr, p->changed};
    }
    // Zeroed entries end both the element list and the field list.
    b.elems[n] = gui_page_e_struc{};
    b.fields[nf] = gui_screen_field_u_struc{};
    b.comms[0] = row.command;
    b.comms[1] = nullptr;
    b.page.bg = 608585;
}

// Linear search of the table; returns -1 for an action that has no popup.
int row_of_action(int action)
{
    for (int i = 0; i < NUM_POPUPS; i++)
        if (popups[i].action == action)
            return i;
    return -1;
}

/* The initial fields of the contourizing popups from the configuration. */
int init_fields(int edt_num, const popup_row &row)
{
    const char *acc = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_cont_accuracy", &acc, &found));
    // An unset or empty "edt_cont_accuracy" gives 0.0; strtod reads only the leading number, e.g.
    // "0.5mm" gives 0.5, and text that does not start with a number gives 0.
    const double accuracy = found && L_PTR(acc) && *acc ? std::strtod(acc, nullptr) : 0.0;
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    // Written for both INIT_CONT and INIT_ACCURACY rows; the three rows using them all have an
    // accuracy field.
    GEN_RAISE(win->set_args(edt_num, row.command, 1, "accuracy", EDT_ARG_REAL, accuracy));
    if (row.init == INIT_CONT) {
        const char *brk = nullptr;
        found = false;
        GEN_RAISE(gen__cfg_get("edt_cont_brk2islands", &brk, &found));
        // A case-insensitive "yes", e.g. "YES", gives index 0, which is "Yes " in the yes_no array
        // used by break_to_islands; any other value or an unset key gives 1, No.
        const int opt = found && L_PTR(brk) && strcasecmp(brk, "yes") == 0 ? 0 : 1;
        GEN_RAISE(win->set_args(edt_num, row.command, 1, "break_to_islands", EDT_ARG_OPTION, opt));
    }
    return E_OK;
}

// The page of an editor's screen by name; a negative screen number, meaning no such screen, is
// refused.
int page_of(int edt_num, const char *screen_name, int *pd_p)
{
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, screen_name, &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    GEN_RAISE(gui__screen_page_num(screen, pd_p));
    return E_OK;
}

// Runs after gui__screen_create according to the row's after kind; several kinds store the page in
// the editor's g record so that code elsewhere can reach it.
int after_open(int edt_num, const popup_row &row)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    int pd = -1;
    switch (row.after) {
    case AFTER_NONE:
        break;
    case AFTER_LIB_MERGE:
        GEN_RAISE(edt__fselect_lib_merge_after_open(edt_num));
        break;
    case AFTER_TRANS:
        // The page is stored before the anchor is shown.
        GEN_RAISE(page_of(edt_num, row.screen, &g->trans_page));
        GEN_RAISE(edt__fselect_anchor_show(edt_num));
        break;
    case AFTER_RESHOW: {
        int screen = -1;
        GEN_RAISE(gui__screen_find(edt_num, row.screen, &screen));
        if (screen < 0)
            return FSEL_BAD("screen_num >= 0");
        GEN_RAISE(gui__screen_show(screen));
        break;
    }
    case AFTER_CHG_SYM:
        GEN_RAISE(page_of(edt_num, row.screen, &g->chg_sym_page));
        break;
    case AFTER_CHG_TXT:
        GEN_RAISE(page_of(edt_num, row.screen, &g->chg_txt_page));
        break;
    // The fixed space field's sensitivity is set from the spacing mode already on the page, so the
    // two agree from the moment the popup opens.
    case AFTER_SPACE: {
        GEN_RAISE(page_of(edt_num, row.screen, &pd));
        int opt = 0;
        GEN_RAISE(gui__page_get_option(pd, "spacing_mode", &opt));
        GEN_RAISE(edt__fselect_fixed_space_sensitive(pd, opt));
        break;
    }
    case AFTER_CHG_ATR:
        GEN_RAISE(page_of(edt_num, row.screen, &g->chg_atr_page));
        GEN_RAISE(edt__fselect_change_atr_color(edt_num));
        break;
    // Each opening resets the group filter to "All Groups" and the name filter to "*", moves the
    // focus to the entity option, and only then fills the list.
    case AFTER_DEL_ATR:
        GEN_RAISE(page_of(edt_num, row.screen, &pd));
        GEN_RAISE(gui__page_set_text(pd, "group_filter", "All Groups"));
        GEN_RAISE(gui__page_set_text(pd, "atr_filter", "*"));
        GEN_RAISE(gui__page_set_focus(pd, "delete_atr_type"));
        GEN_RAISE(edt__fselect_delete_atr_list_fill(edt_num, pd));
        break;
    case AFTER_SYM:
        GEN_RAISE(page_of(edt_num, row.screen, &g->sym_page));
        GEN_RAISE(edt__fselect_sym_datum_show(edt_num));
        break;
    case AFTER_STP:
        GEN_RAISE(page_of(edt_num, row.screen, &g->stp_page));
        GEN_RAISE(edt__fselect_stp_datum_show(edt_num));
        break;
    case AFTER_RESIZE_SURF:
    // The page goes to resize_surf_page or cont_resize_page through a conditional lvalue.
    // drill_filter uses no_yes, so opt 1 (Yes) reports the filter status and makes "dfilter_btn"
    // sensitive, while opt 0 only leaves the button insensitive.
    case AFTER_CONT_RESIZE: {
        GEN_RAISE(page_of(edt_num, row.screen, &pd));
        (row.after == AFTER_RESIZE_SURF ? g->resize_surf_page : g->cont_resize_page) = pd;
        int opt = 0;
        GEN_RAISE(gui__page_get_option(pd, "drill_filter", &opt));
        GEN_RAISE(edt__fselect_dfilter_btn_set(edt_num, pd, opt));
        break;
    }
    }
    return E_OK;
}

/* A layer list's choice into a field of the popup's command. */
int lyr_choice(int edt_num, const char *comm, const char *field, const char *name)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, comm, 1, field, EDT_ARG_TEXT, name));
    int screen = -1;
    // The screen is found by the command's name; this works because both callers pass commands
    // whose screen has the same name ("sel_break_isl_hole", "sel_replace_surfaces").
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    // The refresh follows the write, so the page reflects the new field value.
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

// Layer list callbacks: each writes the chosen layer name into one field of one command.
int break_isl_cb(int edt_num, const char *name)
{
    return lyr_choice(edt_num, "sel_break_isl_hole", "islands_layer", name);
}
int break_hole_cb(int edt_num, const char *name)
{
    return lyr_choice(edt_num, "sel_break_isl_hole", "holes_layer", name);
}
int replace_isl_cb(int edt_num, const char *name)
{
    return lyr_choice(edt_num, "sel_replace_surfaces", "islands_layer", name);
}
int replace_hole_cb(int edt_num, const char *name)
{
    return lyr_choice(edt_num, "sel_replace_surfaces", "holes_layer", name);
}

// Opens the step's layer list for a layer button; rtn, one of the four callbacks above, takes the
// editor number and the chosen name.
int lyrs_popup_open(int pd, const char *name, edt_lyr_list_rtn rtn)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    // With no editor record or no open step there is no list to show, so it beeps and still
    // reports success.
    if (!edt || edt->stpid == NULL_DID) {
        gui__x_beep(50);
        return E_OK;
    }
    (void)name;
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, rtn));
    return E_OK;
}

int break_isl_pb(int pd, const char *name, gui_page_resp_struc *)
{
    return lyrs_popup_open(pd, name, break_isl_cb);
}
int break_hole_pb(int pd, const char *name, gui_page_resp_struc *)
{
    return lyrs_popup_open(pd, name, break_hole_cb);
}
int replace_isl_pb(int pd, const char *name, gui_page_resp_struc *)
{
    return lyrs_popup_open(pd, name, replace_isl_cb);
}
int replace_hole_pb(int pd, const char *name, gui_page_resp_struc *)
{
    return lyrs_popup_open(pd, name, replace_hole_cb);
}

/* ---- Transformation Popup ---- */

int trans_mode_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    // Mode is a single option, so exactly one chosen index is required.
    if (!L_PTR(resp) || resp->r.opt.num != 1)
        return FSEL_BAD("num_opts == 1");
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    const int choice = resp->r.opt.opts[0];
    // Anchor (0) makes both anchor buttons sensitive; Axis (1) disables them and also turns off
    // the editor's anchor sensitivity. editor_of runs first in either case, so a page of another
    // popup fails before anything changes.
    if (choice == 0) {
        GEN_RAISE(gui__page_set_sensitivity(pd, "pan_anchor", 1));
        GEN_RAISE(gui__page_set_sensitivity(pd, "anchor", 1));
    } else if (choice == 1) {
        GEN_RAISE(gui__page_set_sensitivity(pd, "pan_anchor", 0));
        GEN_RAISE(gui__page_set_sensitivity(pd, "anchor", 0));
        GEN_RAISE(edt__fselect_anchor_sensitive(edt_num, 0));
    } else {
        return FSEL_BAD("0");
    }
    return E_OK;
}

int trans_oper_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    // The operation option allows several choices, at most as many as its three labels.
    if (!L_PTR(resp) || resp->r.opt.num < 0 || resp->r.opt.num > 3)
        return FSEL_BAD("IS_BOUNDED(num_opts, LENGTH (trans_oper_opts))");
    // Each chosen index sets one bit: Rotate 1, Mirror 2, Scale 4. Rotate and Scale together give
    // 5, making angle and both scales sensitive; Mirror alone gives 2 and leaves all three
    // insensitive.
    int bits = 0;
    for (int i = 0; i < resp->r.opt.num; i++)
        bits |= 1 << resp->r.opt.opts[i];
    GEN_RAISE(gui__page_set_sensitivity(pd, "angle", (bits & 1) != 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, "x_scale", (bits & 4) != 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, "y_scale", (bits & 4) != 0));
    return E_OK;
}

int pan_anchor_cb(int pd, const char *name, gui_page_resp_struc *)
{
    (void)name;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    // Pans to the anchor point held in the editor's g record, the same point
    // edt__fselect_trans_pre_exec writes into the command.
    GEN_RAISE(edt__gdisp_cmd_pan_center(edt_num, g->x_anchor, g->y_anchor));
    return E_OK;
}

int anchor_cb(int pd, const char *name, gui_page_resp_struc *)
{
    (void)name;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    // The mouse state is entered first; the anchor sensitivity and the feedback are set up after
    // it.
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 111));
    GEN_RAISE(edt__fselect_anchor_sensitive(edt_num, 1));
    GEN_RAISE(edt__fselect_anchor_feedback(edt_num, 0));
    return E_OK;
}

/* ---- the surface resize popups ---- */

int dfilter_opt_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    // A missing response or no chosen index counts as 0, the No of no_yes.
    const int value = L_PTR(resp) && resp->r.opt.num > 0 ? resp->r.opt.opts[0] : 0;
    GEN_RAISE(edt__fselect_dfilter_btn_set(edt_num, pd, value));
    return E_OK;
}

int dfilter_btn_cb(int pd, const char *name, gui_page_resp_struc *)
{
    (void)name;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    // Opens the drill filter page for the editor this popup belongs to.
    GEN_RAISE(edt__dfilter_page(edt_num, -1));
    return E_OK;
}

} // namespace

/* edt__fselect_popup_open
 *     Opens the popup of a menu action (3, 5, 14, 16, 26, 27, 29, 31, 32, 33,
 *     37, 40, 41, 45, 47, 48, 49, 58) under a parent element; an open one
 *     is shown again. Returns 0, 133001, or a callee's status (a command the
 *     editor's group does not know makes the opening fail). */
int edt__fselect_popup_open(int edt_num, int action, int parent_pd, const char *parent_ename)
{
    // An action with no row fails the assertion; the parent element name and the editor record are
    // checked before anything is created.
    const int i = row_of_action(action);
    GEN_ASSERT(i >= 0, EDT_FSELECT_STATUS_ARG);
    if (!L_PTR(parent_ename))
        return FSEL_BAD("L_PTR (parent_ename)");
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt))
        return FSEL_BAD("L_PTR (edt)");
    const popup_row &row = popups[i];
    // Configuration defaults are written only while the screen does not yet exist, so an existing
    // screen's fields are never overwritten from the configuration.
    if (row.init != INIT_NONE) {
        int exists = 0;
        GEN_RAISE(gui__screen_popup_exists(edt_num, row.screen, &exists));
        if (!exists)
            GEN_RAISE(init_fields(edt_num, row));
    }
    // The tables are built on first use; desc points into them, so they must outlive this call.
    build(i);
    popup_built &b = built[i];
    gui_screen_u_struc desc{b.fields, b.comms, 255, row.check, nullptr};
    // Change Attributes (13) gets a y offset of -50, and Delete Attributes (19) gets -100 with a
    // height of 400; every other row uses 0 for both.
    const int y = row.action == 13 ? -50 : row.action == 19 ? -100 : 0;
    const int height = row.action == 19 ? 400 : 0;
    // Rows with menubar 2 pass units 0 and all others the editor's units; the editor number is
    // passed twice to the screen.
    GEN_RAISE(gui__screen_create(row.screen, &desc, &b.page, b.elems, edt_num, edt_num, gen__nls_nlst(row.title),
                                 row.menubar == 2 ? 0 : edt->units, parent_pd, parent_ename, 0, y, row.width, height,
                                 nullptr));
    // after_open runs only after the screen was created without error.
    GEN_RAISE(after_open(edt_num, row));
    return E_OK;
}

/* edt__fselect_popup_open_menubar
 *     The popups of actions 24, 28, 30 and 50, under the editor window's
 *     menubar (nothing for an editor without its window). */
int edt__fselect_popup_open_menubar(int edt_num, int action)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt))
        return FSEL_BAD("L_PTR (edt)");
    // A negative page means the editor has no window: nothing is opened and success is returned.
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(edt__fselect_popup_open(edt_num, action, edt->page, "menubar"));
    return E_OK;
}

/* edt__fselect_popup_editor
 *     The editor whose operation popup a page is. Returns 0, or 133001. */
int edt__fselect_popup_editor(int pd, int *edt_num_p)
{
    // Unlike editor_of, every row's screen is searched and only the page number is compared; the
    // first editor and row found win.
    GEN_ASSERT(L_PTR(edt_num_p), EDT_FSELECT_STATUS_ARG);
    *edt_num_p = -1;
    for (int e = 0; e < EDT_MAX_EDITORS; e++) {
        if (!edt_fselect_rec(e))
            continue;
        for (const popup_row &row : popups) {
            int screen = -1, p = -1;
            if (gui__screen_find(e, row.screen, &screen) == E_OK && screen >= 0 &&
                gui__screen_page_num(screen, &p) == E_OK && p == pd) {
                *edt_num_p = e;
                return E_OK;
            }
        }
    }
    return FSEL_BAD("L_PTR (edt)");
}

/* edt__fselect_trans_pre_exec
 *     Before "sel_transform": its fields readable, the questions, then the
 *     anchor point into its fields. */
int edt__fselect_trans_pre_exec(int edt_num)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!L_PTR(g))
        return FSEL_BAD("L_PTR (edt)");
    int cnum = -1;
    // The four values are read and then not used; a failing read returns before the confirmation
    // and before the anchor is written.
    GEN_RAISE(gen__line_find("sel_transform", edt_num, &cnum));
    int oper = 0;
    double angle = 0, x_scale = 0, y_scale = 0;
    gen_line_arg_struc args[4] = {};
    args[0].name = "oper";
    args[0].val.p = &oper;
    args[1].name = "angle";
    args[1].val.p = &angle;
    args[2].name = "x_scale";
    args[2].val.p = &x_scale;
    args[3].name = "y_scale";
    args[3].val.p = &y_scale;
    GEN_RAISE(gen__line_get_args(cnum, args, 4, 0));
    GEN_RAISE(edt__fselect_confirm(edt_num));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    // The anchor goes into x_anchor and y_anchor only after the confirmation succeeded, so a
    // refusal leaves those fields as they were.
    GEN_RAISE(win->set_args(edt_num, "sel_transform", 2, "x_anchor", EDT_ARG_X, g->x_anchor, "y_anchor", EDT_ARG_Y,
                            g->y_anchor));
    return E_OK;
}

/* edt__fselect_replace_surfaces_pre_exec
 *     With "remove_layers" Yes, asks before both layers go. */
int edt__fselect_replace_surfaces_pre_exec(int pd, int edt_num)
{
    int opt = 0;
    GEN_RAISE(gui__page_get_option(pd, "remove_layers", &opt));
    // remove_layers uses no_yes, so option 1 is Yes; only then is the question asked, and a
    // refusal is returned as its status.
    if (opt == 1)
        GEN_RAISE(edt__fselect_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("Both layers will be removed. Continue ?"))));
    return E_OK;
}

int edt__fselect_resize_factor_pre_exec(int edt_num)
{
    // The warning is asked first and the usual confirmation second; a refusal of either is
    // returned to the screen.
    GEN_RAISE(edt__fselect_ask(
        edt_num, gen__nls_nlst(GEN_NLS_KEY("Surfaces, texts and special symbols will not be changed. Continue ?"))));
    GEN_RAISE(edt__fselect_confirm(edt_num));
    return E_OK;
}

int edt__fselect_resize_area_pre_exec(int edt_num)
{
    GEN_RAISE(edt__fselect_ask(
        edt_num, gen__nls_nlst(GEN_NLS_KEY("Lines, arcs and text features will not be changed. Continue ?"))));
    GEN_RAISE(edt__fselect_confirm(edt_num));
    return E_OK;
}

/* edt__fselect_dfilter_btn_set
 *     The drill filter on: its status told and "dfilter_btn" sensitive. */
int edt__fselect_dfilter_btn_set(int edt_num, int pd, int value)
{
    // With a nonzero value the filter status is reported before the button is made sensitive; zero
    // only makes the button insensitive.
    if (value)
        GEN_RAISE(edt__dfilter_set_filter_status(edt_num));
    GEN_RAISE(gui__page_set_sensitivity(pd, "dfilter_btn", value ? 1 : 0));
    return E_OK;
}

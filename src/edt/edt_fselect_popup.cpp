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
    for (int e = 0; e < EDT_MAX_EDITORS; e++) {
        if (!edt_fselect_rec(e))
            continue;
        int s = -1;
        int p = -1;
        for (const char *name : {"sel_trans", "sel_break_isl_hole", "sel_replace_surfaces", "sel_resize_surface",
                                 "sel_cont_resize"}) {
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
    int num_opts;
    int opt_mode;
    const char *field;
    gui_page_cb cb;
    gui_page_cb changed;
};

#define P_TEXT(n, l) {GUI_PAGE_E_TEXTF, n, l, nullptr, 0, 0, nullptr, nullptr, nullptr}
#define P_TEXTF(n, l, f) {GUI_PAGE_E_TEXTF, n, l, nullptr, 0, 0, f, nullptr, nullptr}
#define P_OPT(n, l, o, cb) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 0, nullptr, nullptr, cb}
#define P_OPTF(n, l, o, f) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 0, f, nullptr, nullptr}
#define P_MOPT(n, l, o, cb) {GUI_PAGE_E_OPTION, n, l, o, (int)(sizeof(o) / sizeof(o[0])), 1, nullptr, nullptr, cb}
#define P_BUTTON(n, l, cb) {GUI_PAGE_E_BUTTON, n, l, nullptr, 0, 0, "", cb, nullptr}
#define P_PIX(n, pix, cb) {GUI_PAGE_E_PIXBUTTON, n, pix, nullptr, 0, 0, "", cb, nullptr}
#define P_LABEL(n, l) {GUI_PAGE_E_LABELS, n, l, nullptr, 0, 0, "", nullptr, nullptr}
#define P_FORM(n) {GUI_PAGE_E_FORM, n, nullptr, nullptr, 0, 0, "", nullptr, nullptr}
#define P_END {0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr}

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
const pel e_replace[] = {P_BUTTON("isl_layer_pb", "Islands layer : ", replace_isl_pb),
                         P_TEXT("islands_layer", nullptr),
                         P_BUTTON("hole_layer_pb", "Holes layer   : ", replace_hole_pb),
                         P_TEXT("holes_layer", nullptr),
                         P_OPT("remove_layers", "Remove Layers  : ", no_yes, nullptr),
                         P_END};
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

/* What an opener does after its popup is up. */
enum after_kind { AFTER_NONE, AFTER_TRANS, AFTER_RESHOW, AFTER_RESIZE_SURF, AFTER_CONT_RESIZE };
/* Initial fields from the configuration before a first opening. */
enum init_kind { INIT_NONE, INIT_CONT, INIT_ACCURACY };

struct popup_row {
    int action; /* the menu action that opens it */
    const char *title;
    const char *screen;
    const char *command;
    int width;
    gui_screen_before_rtn check;
    const pel *elems;
    after_kind after;
    init_kind init;
};

int trans_check(int group, int value, int pd, const char *command)
{
    (void)pd;
    (void)command;
    (void)group;
    GEN_RAISE(edt__fselect_trans_pre_exec(value));
    return E_OK;
}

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
};
constexpr int NUM_POPUPS = (int)(sizeof(popups) / sizeof(popups[0]));
constexpr int MAX_ELEMS = 12;

/* The built tables of one popup (made once, kept for the screens). */
struct popup_built {
    bool built;
    gui_page_e_struc elems[MAX_ELEMS];
    gui_page_opt_struc opts[MAX_ELEMS];
    gui_page_textf_struc texts[MAX_ELEMS];
    gui_screen_field_u_struc fields[MAX_ELEMS];
    const char *comms[2];
    gui_page_struc page;
};
popup_built built[NUM_POPUPS];

void build(int i)
{
    popup_built &b = built[i];
    if (b.built)
        return;
    b.built = true;
    const popup_row &row = popups[i];
    int n = 0, nf = 0;
    for (const pel *p = row.elems; p->name; p++, n++) {
        const void *ext = nullptr;
        if (p->type == GUI_PAGE_E_OPTION) {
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
        if (!p->field || *p->field)
            b.fields[nf++] = {p->name, row.command, p->field ? p->field : p->name, 0, 0, nullptr, p->changed};
    }
    b.elems[n] = gui_page_e_struc{};
    b.fields[nf] = gui_screen_field_u_struc{};
    b.comms[0] = row.command;
    b.comms[1] = nullptr;
    b.page.bg = 608585;
}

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
    const double accuracy = found && L_PTR(acc) && *acc ? std::strtod(acc, nullptr) : 0.0;
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, row.command, 1, "accuracy", EDT_ARG_REAL, accuracy));
    if (row.init == INIT_CONT) {
        const char *brk = nullptr;
        found = false;
        GEN_RAISE(gen__cfg_get("edt_cont_brk2islands", &brk, &found));
        const int opt = found && L_PTR(brk) && strcasecmp(brk, "yes") == 0 ? 0 : 1;
        GEN_RAISE(win->set_args(edt_num, row.command, 1, "break_to_islands", EDT_ARG_OPTION, opt));
    }
    return E_OK;
}

int page_of(int edt_num, const char *screen_name, int *pd_p)
{
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, screen_name, &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    GEN_RAISE(gui__screen_page_num(screen, pd_p));
    return E_OK;
}

int after_open(int edt_num, const popup_row &row)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    GEN_ASSERT(L_PTR(g), EDT_FSELECT_STATUS_ARG);
    int pd = -1;
    switch (row.after) {
    case AFTER_NONE:
        break;
    case AFTER_TRANS:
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
    case AFTER_RESIZE_SURF:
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
    GEN_RAISE(gui__screen_find(edt_num, comm, &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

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

int lyrs_popup_open(int pd, const char *name, edt_lyr_list_rtn rtn)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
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
    if (!L_PTR(resp) || resp->r.opt.num != 1)
        return FSEL_BAD("num_opts == 1");
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    const int choice = resp->r.opt.opts[0];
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
    if (!L_PTR(resp) || resp->r.opt.num < 0 || resp->r.opt.num > 3)
        return FSEL_BAD("IS_BOUNDED(num_opts, LENGTH (trans_oper_opts))");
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
    GEN_RAISE(edt__gdisp_cmd_pan_center(edt_num, g->x_anchor, g->y_anchor));
    return E_OK;
}

int anchor_cb(int pd, const char *name, gui_page_resp_struc *)
{
    (void)name;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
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
    const int value = L_PTR(resp) && resp->r.opt.num > 0 ? resp->r.opt.opts[0] : 0;
    GEN_RAISE(edt__fselect_dfilter_btn_set(edt_num, pd, value));
    return E_OK;
}

int dfilter_btn_cb(int pd, const char *name, gui_page_resp_struc *)
{
    (void)name;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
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
    const int i = row_of_action(action);
    GEN_ASSERT(i >= 0, EDT_FSELECT_STATUS_ARG);
    if (!L_PTR(parent_ename))
        return FSEL_BAD("L_PTR (parent_ename)");
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!L_PTR(edt))
        return FSEL_BAD("L_PTR (edt)");
    const popup_row &row = popups[i];
    if (row.init != INIT_NONE) {
        int exists = 0;
        GEN_RAISE(gui__screen_popup_exists(edt_num, row.screen, &exists));
        if (!exists)
            GEN_RAISE(init_fields(edt_num, row));
    }
    build(i);
    popup_built &b = built[i];
    gui_screen_u_struc desc{b.fields, b.comms, 255, row.check, nullptr};
    GEN_RAISE(gui__screen_create(row.screen, &desc, &b.page, b.elems, edt_num, edt_num, gen__nls_nlst(row.title),
                                 edt->units, parent_pd, parent_ename, 0, 0, row.width, 0, nullptr));
    GEN_RAISE(after_open(edt_num, row));
    return E_OK;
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
    if (opt == 1)
        GEN_RAISE(edt__fselect_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("Both layers will be removed. Continue ?"))));
    return E_OK;
}

int edt__fselect_resize_factor_pre_exec(int edt_num)
{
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
    if (value)
        GEN_RAISE(edt__dfilter_set_filter_status(edt_num));
    GEN_RAISE(gui__page_set_sensitivity(pd, "dfilter_btn", value ? 1 : 0));
    return E_OK;
}

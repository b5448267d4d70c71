/* edt_ffilter_opts.cpp
 *     The seven selection options of an editor: the worker of "sel_options",
 *     the Selection Options Popup that runs "sel_options" on every change,
 *     and the pile-up switch of the mouse-mode menu. */
#include "edt.h"

#include "gui.h"

#include <cstring>

#define ARG EDT_FFILTER_STATUS_ARG

namespace {

/* The option elements in the order of the command's fields. */
const char *const opt_names[7] = {"clear_mode",  "display_mode",      "area_inout",      "feature_select",
                                  "area_select", "components_select", "components_order"};

const char *clear_opts[] = {"Clear after     ", "Clear none      "};
const char *display_opts[] = {"Affected layers ", "All layers      "};
const char *feature_opts[] = {"Individual      ", "Pile-up popup   "};
const char *area_sel_opts[] = {"Select          ", "Unselect        "};
const char *inout_opts[] = {"Inside          ", "Outside         "};
const char *multi_opts[] = {"Package         ", "RLQ Package     ", "CPN             "};
const char *order_opts[] = {"Individual      ", "Inclusion       ", "Pile-up popup   "};

gui_page_opt_struc opt_ext[7];
gui_page_e_struc form_kids[12], popup_elems[3];
bool built = false;

gui_page_e_struc title(const char *name, const char *text, short top)
{
    return gui__util_elem(GUI_PAGE_E_LABELS, name, 608585, "cbr12", text, 0, top, -2, -1, -1, nullptr, 0, nullptr);
}

gui_page_e_struc option(int k, const char *label, const char **opts, int num)
{
    opt_ext[k] = gui_page_opt_struc{0, 0, 0, 2, 0, num, opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
    return gui__util_elem(GUI_PAGE_E_OPTION, opt_names[k], 608585, "cbr12", label, 0, -3, -2, -1, -1,
                          edt__ffilter_sel_options_apply, 0, &opt_ext[k]);
}

void build()
{
    if (built)
        return;
    built = true;
    int i = 0;
    form_kids[i++] = title("clear_title", "Clear & Display", -1);
    form_kids[i++] = option(0, "     Clear   mode : ", clear_opts, 2);
    form_kids[i++] = option(1, "     Display mode : ", display_opts, 2);
    form_kids[i++] = title("feature_title", "Feature Selection", -3);
    form_kids[i++] = option(3, "     Select mode  : ", feature_opts, 2);
    form_kids[i++] = title("area_title", "Area Selection", -3);
    form_kids[i++] = option(4, "     Operation    : ", area_sel_opts, 2);
    form_kids[i++] = option(2, "     Location     : ", inout_opts, 2);
    form_kids[i++] = title("comp_title", "Components Selection", -3);
    form_kids[i++] = option(5, "     Multi select : ", multi_opts, 3);
    form_kids[i++] = option(6, "     Select mode  : ", order_opts, 3);
    form_kids[i] = gui_page_e_struc{};
    popup_elems[0] = gui__util_elem(GUI_PAGE_E_FORM, "opts_form", 328068, "cbr12", nullptr, 0, -1, -3, -1, -1,
                                    nullptr, 0, form_kids);
    popup_elems[1] = gui__util_elem(GUI_PAGE_E_BUTTON, "close", 608585, "cbr12", "Close", 0, -2, -1, -1, -1,
                                    edt__ffilter_sel_options_close, 0, nullptr);
    popup_elems[2] = gui_page_e_struc{};
}

const ffilter_sel_opts_struc no_opts = {};

} // namespace

/* edt__ffilter_sel_opts
 *     The editor's selection options (zeros for an editor without them). */
const ffilter_sel_opts_struc *edt__ffilter_sel_opts(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!edt || !edt->sel_opts)
        return &no_opts;
    return edt->sel_opts;
}

/* edt__ffilter_sel_options
 *     The worker of "sel_options": all seven options, or none when one is
 *     out of range; a change of the display mode redraws the selection. */
int edt__ffilter_sel_options(int edt_num, int clear_mode, int display_mode, int area_inout, int feature_select,
                             int area_select, int components_select, int components_order)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    GEN_ASSERT(L_PTR (edt->sel_opts), ARG);
    GEN_ASSERT(clear_mode == FFILTER_SEL_CLEAR_AFTER || clear_mode == FFILTER_SEL_CLEAR_NONE, ARG);
    GEN_ASSERT(display_mode == FFILTER_SEL_DISPLAY_LAYERS || display_mode == FFILTER_SEL_DISPLAY_ALL, ARG);
    GEN_ASSERT(components_select >= COMP_PKG_SELECT && components_select <= COMP_CPN_SELECT, ARG);
    GEN_ASSERT(components_order == FFILTER_ORDER_NUM || components_order == FFILTER_ORDER_INCLUSION || components_order == FFILTER_ORDER_POPUP, ARG);
    ffilter_sel_opts_struc *o = edt->sel_opts;
    int changed = o->display_mode != display_mode;
    o->clear_mode = clear_mode;
    o->display_mode = display_mode;
    o->area_inout = area_inout;
    o->feature_select = feature_select;
    o->area_select = area_select;
    o->components_select = components_select;
    o->components_order = components_order;
    if (changed)
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    GEN_RAISE(edt__ffilter_sel_options_refresh(edt_num));
    return E_OK;
}

/* edt__ffilter_sel_options_popup
 *     Opens the Selection Options Popup (made at the first opening). */
int edt__ffilter_sel_options_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->sel_opts_page < 0) {
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = edt__ffilter_sel_options_close;
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Selection Options Popup", 0, edt->page, nullptr, 100, -100, 0, 0, 1,
                                          &page, popup_elems, &pd, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        edt->sel_opts_page = pd;
    }
    GEN_RAISE(edt__ffilter_sel_options_refresh(edt_num));
    GEN_RAISE(gui__page_show(edt->sel_opts_page));
    return E_OK;
}

/* edt__ffilter_sel_options_refresh
 *     Each option element that differs from the record chooses the record's
 *     value. */
int edt__ffilter_sel_options_refresh(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->sel_opts_page < 0 || !edt->sel_opts)
        return E_OK;
    const ffilter_sel_opts_struc *o = edt->sel_opts;
    const int values[7] = {o->clear_mode,  o->display_mode,      o->area_inout,      o->feature_select,
                           o->area_select, o->components_select, o->components_order};
    for (int k = 0; k < 7; k++) {
        int shown = -1;
        GEN_RAISE(gui__page_get_option(edt->sel_opts_page, opt_names[k], &shown));
        if (shown != values[k])
            GEN_RAISE(gui__page_set_options(edt->sel_opts_page, opt_names[k], &values[k], 1));
    }
    return E_OK;
}

/* edt__ffilter_sel_options_apply
 *     A changed choice: "sel_options" with the seven chosen options, run in
 *     the editor's command group so that it is journalled. */
int edt__ffilter_sel_options_apply(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    int v[7] = {};
    for (int k = 0; k < 7; k++)
        GEN_RAISE(gui__page_get_option(pd, opt_names[k], &v[k]));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    if (win->set_args)
        GEN_RAISE(win->set_args(edt_num, "sel_options", 7, opt_names[0], EDT_ARG_OPTION, v[0], opt_names[1],
                                EDT_ARG_OPTION, v[1], opt_names[2], EDT_ARG_OPTION, v[2], opt_names[3],
                                EDT_ARG_OPTION, v[3], opt_names[4], EDT_ARG_OPTION, v[4], opt_names[5],
                                EDT_ARG_OPTION, v[5], opt_names[6], EDT_ARG_OPTION, v[6]));
    if (win->exec)
        GEN_RAISE(win->exec(edt_num, "sel_options"));
    return E_OK;
}

/* edt__ffilter_sel_options_close
 *     "Close": the popup is hidden. */
int edt__ffilter_sel_options_close(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__ffilter_pileup_toggle
 *     The mouse-mode menu's switch: the pile-up popup off for both kinds of
 *     layer when it is on for either, else on for both. No command. */
int edt__ffilter_pileup_toggle(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (edt->sel_opts), ARG);
    ffilter_sel_opts_struc *o = edt->sel_opts;
    if (o->feature_select == FFILTER_SEL_FEATURE_POPUP || o->components_order == FFILTER_ORDER_POPUP) {
        o->feature_select = FFILTER_SEL_FEATURE_NEXT;
        o->components_order = FFILTER_ORDER_NUM;
    } else {
        o->feature_select = FFILTER_SEL_FEATURE_POPUP;
        o->components_order = FFILTER_ORDER_POPUP;
    }
    GEN_RAISE(edt__ffilter_sel_options_refresh(edt_num));
    return E_OK;
}

/* edt__ffilter_pileup_options
 *     The two options the pile-up list reads. */
int edt__ffilter_pileup_options(int edt_num, int *feat_select_p, int *comp_order_p)
{
    GEN_ASSERT(L_PTR (feat_select_p) && L_PTR (comp_order_p), ARG);
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    *feat_select_p = o->feature_select;
    *comp_order_p = o->components_order;
    return E_OK;
}

/* edt_ffilter_popup.cpp
 *     The Features Filter popup on the filter "popup": each choice becomes
 *     one journalled filter command; the commands' workers recolour the
 *     tool-bar button "filter" and the popup's part buttons. */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A short name for the filter's argument error status used throughout this file.
#define ARG EDT_FFILTER_STATUS_ARG

namespace {

// These are declared ahead because build refers to them before their definitions.
int types_cb(int pd, const char *name, gui_page_resp_struc *resp);
int text_cb(int pd, const char *name, gui_page_resp_struc *resp);
int dcode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int dcode_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int active_cb(int pd, const char *name, gui_page_resp_struc *resp);
int profile_cb(int pd, const char *name, gui_page_resp_struc *resp);
int area_cb(int pd, const char *name, gui_page_resp_struc *resp);
int highlight_cb(int pd, const char *name, gui_page_resp_struc *resp);
int turnoff_cb(int pd, const char *name, gui_page_resp_struc *resp);
int components_cb(int pd, const char *name, gui_page_resp_struc *resp);
int sub_popup_cb(int pd, const char *name, gui_page_resp_struc *resp);
int search_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_cb(int pd, const char *name, gui_page_resp_struc *resp);

// chosen_mask turns option i into bit i, so the order of these names fixes the bit order of
// "feat_types" and "polarity".
const char *type_pix[5] = {"edt_line", "edt_pad", "edt_surface", "edt_arc", "edt_text"};
const char *pol_pix[2] = {"edt_positive", "edt_negative"};
const char *active_opts[1] = {"Filter"};
const char *profile_opts[3] = {"All Profile", "In  Profile", "Out Profile"};
// The sixth field of each option extension is the entry count of its array: 5, 2, 1 and 3.
gui_page_opt_struc types_ext = {1, 1, 1, 2, 0, 5, type_pix, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc pol_ext = {1, 1, 1, 2, 0, 2, pol_pix, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc active_ext = {1, 0, 0, 2, 0, 1, active_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc profile_ext = {0, 0, 0, 2, 0, 3, profile_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc syms_ext = {15, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_textf_struc dcode_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
// Each array holds its elements plus a zeroed terminator: 16 + 1 parameters, 4 + 1 middle buttons,
// 6 + 1 actions and 8 + 1 page elements.
gui_page_e_struc params_kids[17], m_kids[5], act_kids[7], elems[10];
// The element arrays are built once and shared by the popups of every editor.
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                    gui_page_cb cb, int client = 0, void *ext = nullptr)
{
    // Every element uses the font "cbr12" and passes -2 for both sizes.
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, -2, left, -2, cb, client, ext);
}

void build()
{
    if (built)
        return;
    built = true;
    const int U = EDT_FFILTER_BG_USUAL;
    int i = 0;
    params_kids[i++] = el(GUI_PAGE_E_OPTION, "f_types", U, nullptr, 0, -1, -1, types_cb, 0, &types_ext);
    params_kids[i++] = el(GUI_PAGE_E_OPTION, "p_types", EDT_FFILTER_BG_FIELD, nullptr, 1, -1, -3, types_cb, 0, &pol_ext);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "advanced", U, "Advanced ...", 1, -1, -3, sub_popup_cb);
    params_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "include_syms_sel", U, "sym_sel", 0, -3, -1, edt__ffilter_syms_pick, 0);
    params_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "include_syms_selp", U, "sym_sel_plus", 1, -3, -3, edt__ffilter_syms_pick, 1);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "include_syms_pb_f", U, "Include Symbols : ", 1, -3, -3,
                          edt__ffilter_syms_list_open);
    params_kids[i++] = el(GUI_PAGE_E_TEXTF, "include_syms", EDT_FFILTER_BG_FIELD, nullptr, 1, -3, -3, text_cb, 0,
                          &syms_ext);
    params_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "exclude_syms_sel", U, "sym_sel", 0, -3, -1, edt__ffilter_syms_pick, 2);
    params_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "exclude_syms_selp", U, "sym_sel_plus", 1, -3, -3, edt__ffilter_syms_pick, 3);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "exclude_syms_pb", U, "Exclude Symbols : ", 1, -3, -3,
                          edt__ffilter_syms_list_open);
    params_kids[i++] = el(GUI_PAGE_E_TEXTF, "exclude_syms", EDT_FFILTER_BG_FIELD, nullptr, 1, -3, -3, text_cb, 0,
                          &syms_ext);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "save_filter", U, "Save...", 0, -3, -1, edt__ffilter_ufilter_save_open);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "user_filter", U, "User Filter ...", 1, -3, -3,
                          edt__ffilter_ufilter_list);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "dcode_pb", U, "Dcode : ", 1, -3, -3, dcode_pb_cb);
    params_kids[i++] = el(GUI_PAGE_E_TEXTF, "dcode", EDT_FFILTER_BG_FIELD, nullptr, 1, -3, -3, dcode_cb, 0,
                          &dcode_ext);
    params_kids[i++] = el(GUI_PAGE_E_BUTTON, "components", U, "Components ...", 1, -3, -3, components_cb);
    // The zeroed element ends the list.
    params_kids[i] = gui_page_e_struc{};
    i = 0;
    m_kids[i++] = el(GUI_PAGE_E_OPTION, "active", 328068, nullptr, 0, -1, -1, active_cb, 0, &active_ext);
    // Client 2 resets the filter but leaves the popup open (see edt__ffilter_popup_close_cb).
    m_kids[i++] = el(GUI_PAGE_E_BUTTON, "reset", U, "Reset", 1, -1, -3, edt__ffilter_popup_close_cb, 2);
    m_kids[i++] = el(GUI_PAGE_E_BUTTON, "attributes", U, "Attr ...", 1, -1, -3, sub_popup_cb);
    m_kids[i++] = el(GUI_PAGE_E_OPTION, "profile", U, nullptr, 1, -1, -3, profile_cb, 0, &profile_ext);
    m_kids[i] = gui_page_e_struc{};
    i = 0;
    // The client value becomes the operation in area_cb: 1 selects and 0 unselects.
    act_kids[i++] = el(GUI_PAGE_E_BUTTON, "select", 987730, "Select", 0, -1, -1, area_cb, 1);
    act_kids[i++] = el(GUI_PAGE_E_BUTTON, "highlight", 999999, "Highlight", 1, -1, -3, highlight_cb);
    act_kids[i++] = el(GUI_PAGE_E_BUTTON, "search", U, "Search ...", 1, -1, -3, search_cb);
    act_kids[i++] = el(GUI_PAGE_E_BUTTON, "unselect", 987730, "Unselect", 0, -3, -1, area_cb, 0);
    act_kids[i++] = el(GUI_PAGE_E_BUTTON, "turnoff", 999999, "Turn Off", 1, -3, -3, turnoff_cb);
    act_kids[i++] = el(GUI_PAGE_E_BUTTON, "histogram", U, "Histogram ...", 1, -3, -3, hist_cb);
    act_kids[i] = gui_page_e_struc{};
    i = 0;
    elems[i++] = el(GUI_PAGE_E_FORM, "params_form", 328068, nullptr, 0, -1, -1, nullptr, 0, params_kids);
    elems[i++] = el(GUI_PAGE_E_HSEP, "sep", 328068, nullptr, 0, -3, -1, nullptr);
    elems[i++] = el(GUI_PAGE_E_FORM, "mform", 328068, nullptr, 0, -3, -1, nullptr, 0, m_kids);
    elems[i++] = el(GUI_PAGE_E_HSEP, "sep", 328068, nullptr, 0, -3, -1, nullptr);
    elems[i++] = el(GUI_PAGE_E_FORM, "act_form", 328068, nullptr, 0, -3, -1, nullptr, 0, act_kids);
    elems[i++] = el(GUI_PAGE_E_HSEP, "sep", 328068, nullptr, 0, -3, -1, nullptr);
    // Client 1 resets the filter and hides the popup; "Close" with client 0 only hides it.
    elems[i++] = el(GUI_PAGE_E_BUTTON, "close_and_reset", U, "Close && Reset", 0, -3, -1,
                    edt__ffilter_popup_close_cb, 1);
    elems[i++] = el(GUI_PAGE_E_BUTTON, "close", U, "Close", 1, -3, -3, edt__ffilter_popup_close_cb, 0);
    elems[i] = gui_page_e_struc{};
}

int page_editor(int pd, int *edt_num_p)
{
    // Finds the editor number from the page descriptor, which edt__ffilter_popup_open stores as
    // page data.
    return edt__ffilter_page_editor(pd, edt_num_p);
}

/* The chosen options of a response as a bit mask. */
unsigned int chosen_mask(const gui_page_resp_struc *resp)
{
    // Indices outside 0 to 31 are dropped so the shift stays within the mask. For example, chosen
    // options 0 and 2 give mask 5.
    unsigned int mask = 0;
    for (int i = 0; i < resp->r.opt.num && i < MAX_OPT_W; i++)
        if (resp->r.opt.opts[i] >= 0 && resp->r.opt.opts[i] < 32)
            mask |= 1u << resp->r.opt.opts[i];
    return mask;
}

int types_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (resp) && L_PTR (name), ARG);
    // Any name other than "f_types" is taken as the polarity option.
    const char *field = std::strcmp(name, "f_types") == 0 ? "feat_types" : "polarity";
    GEN_RAISE(edt__ffilter_popup_field_set(edt_num, field, EDT_ARG_OPTIONS, chosen_mask(resp)));
    return E_OK;
}

int active_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (resp), ARG);
    // A chosen "Filter" option sets "active" to option 0, and none chosen sets it to 1.
    GEN_RAISE(edt__ffilter_popup_field_set(edt_num, "active", EDT_ARG_OPTION, (chosen_mask(resp) & 1u) ? 0 : 1));
    return E_OK;
}

int profile_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    // The first chosen option index is the profile value; at least one must be chosen.
    GEN_ASSERT(L_PTR (resp) && resp->r.opt.num >= 1, ARG);
    GEN_RAISE(edt__ffilter_popup_field_set(edt_num, "profile", EDT_ARG_OPTION, resp->r.opt.opts[0]));
    return E_OK;
}

/* A symbol list on activation: a refused text is replaced from the filter. */
int text_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    // A missing response leaves text null, which fails the assertion.
    const char *text = L_PTR(resp) ? resp->r.textf.text : nullptr;
    GEN_ASSERT(L_PTR (name) && L_PTR (text) && L_PTR (name), ARG);
    GEN_RAISE(edt__ffilter_popup_syms_field_set(edt_num, name, text));
    return E_OK;
}

int dcode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    // A missing text is treated as empty, which clears the d-code.
    const char *text = L_PTR(resp) && resp->r.textf.text ? resp->r.textf.text : "";
    GEN_RAISE(edt__ffilter_popup_dcode_set(edt_num, text));
    return E_OK;
}

int dcode_pb_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_RAISE(edt__ffilter_popup_dcode_list(edt_num));
    return E_OK;
}

/* "Select" (client 1) and "Unselect" (0): an area selection through the
 * filter "popup" on the affected layers, without an area. */
int area_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    // Without a response the area selection selects. Everything after the operation is passed as 0
    // or null.
    int select = L_PTR(resp) ? resp->client_data : 1;
    GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, NULL_DID, EDT_FFILTER_POPUP, select, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           nullptr, 0));
    return E_OK;
}

int highlight_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    // The existing highlight is cleared before the filter highlights again.
    GEN_RAISE(win->exec(edt_num, "clear_highlight"));
    GEN_RAISE(edt__ffilter_cmd_filter_highlight(edt_num, NULL_DID, EDT_FFILTER_POPUP, 0, 0, 0, 0, 0, 0));
    return E_OK;
}

int turnoff_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    // "Turn Off" only clears the highlight.
    GEN_RAISE(win->exec(edt_num, "clear_highlight"));
    return E_OK;
}

/* "Components ...": the Components Filter Popup. */
int components_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_RAISE(edt__efilter_popup_open(edt_num));
    return E_OK;
}

/* "Advanced ..." and "Attr ...": the Advanced and Attributes Filter popups. */
int sub_popup_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    // Any name other than "advanced" opens the Attributes popup.
    if (std::strcmp(name, "advanced") == 0)
        GEN_RAISE(edt__ffilter_adv_popup_open(edt_num));
    else
        GEN_RAISE(edt__ffilter_atr_popup_open(edt_num));
    return E_OK;
}

/* "Search ..." and "Histogram ...". */
int search_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_RAISE(edt__ffilter_search_open(edt_num));
    return E_OK;
}

int hist_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_RAISE(edt__ffilter_hist_open(edt_num));
    return E_OK;
}

/* The Dcodes List's chosen line. */
int dcode_list_ok(int client, const char *text)
{
    // The client is the editor number, since the list popup is created with edt_num as client.
    GEN_RAISE(edt__ffilter_popup_dcode_chosen(client, text));
    return E_OK;
}

} // namespace

/* Colours a button whose part of the filter is in force; any other gets its
 * usual look back, the one it had before it was ever coloured. */
static int set_bg(int pd, const char *name, int in_force)
{
    // A part in force gets EDT_FFILTER_BG_IN_FORCE; otherwise the colour is reset with
    // EDT_FFILTER_BG_USUAL.
    if (in_force)
        GEN_RAISE(gui__page_set_bg_color(pd, name, EDT_FFILTER_BG_IN_FORCE));
    else
        GEN_RAISE(gui__page_reset_bg_color(pd, name, EDT_FFILTER_BG_USUAL));
    return E_OK;
}

/* edt__ffilter_popup_update
 *     After a filter command on "popup": the tool-bar button "filter" is
 *     coloured while the filter restricts anything, and the popup's
 *     "attributes", "advanced" and "components" while their parts are in
 *     force. */
int edt__ffilter_popup_update(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    // Without an editor page there is no button to colour.
    if (edt->page < 0)
        return E_OK;
    edt_f_filter *entry = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, &entry, nullptr));
    const f_filter *filter = &entry->f_filter;
    int basic = 0, adv = 0, comp = 0;
    GEN_RAISE(dml__f_filter_is_active(edt__ffilter_check_lyr(edt_num), filter, &basic));
    GEN_RAISE(dml__f_a_filter_is_active(filter, &adv));
    GEN_RAISE(dml__f_e_filter_is_active(edt__ffilter_check_lyr(edt_num), filter, &comp));
    // The "filter" button is coloured when the basic, advanced or component filter is active, or
    // the profile is not 0.
    GEN_RAISE(set_bg(edt->page, "filter", basic || adv || comp || entry->profile != 0));
    // The popup's buttons exist only after the first opening.
    if (edt->ffilter_page < 0)
        return E_OK;
    // "attributes" is coloured when the attribute filter has any element.
    GEN_RAISE(set_bg(edt->ffilter_page, "attributes", filter->fatr_filter.num_elem > 0));
    GEN_RAISE(set_bg(edt->ffilter_page, "advanced", adv));
    GEN_RAISE(set_bg(edt->ffilter_page, "components", comp));
    return E_OK;
}

/* edt__ffilter_popup_open
 *     Shows the Features Filter popup (made and filled from the filter
 *     "popup" at the first opening); "Components ..." is sensitive exactly
 *     when the step has EDA data. */
int edt__ffilter_popup_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->page < 0)
        return E_OK;
    // At the first opening the dialog is created and the editor number stored as its data. The
    // page is then filled from the filter and its buttons coloured.
    if (edt->ffilter_page < 0) {
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = edt__ffilter_popup_close_cb;
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Features Filter Popup", 0, edt->page, "main_da", 0, 0, 0, 0, 1, &page,
                                          elems, &pd, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        edt->ffilter_page = pd;
        GEN_RAISE(edt__ffilter_popup_filter_refresh(edt_num));
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    }
    GEN_RAISE(gui__page_show(edt->ffilter_page));
    // Pending events are processed before the sensitivity of "Components ..." is set on every
    // opening.
    gui__x_process_events();
    GEN_RAISE(edt__ffilter_eda_sensitive(edt_num, edt->ffilter_page, "components"));
    return E_OK;
}

/* edt__ffilter_popup_field_set
 *     One field of "filter_set" on "popup", with "update_popup" "no", run
 *     at once: the journal holds the name, "update_popup" and that field. */
int edt__ffilter_popup_field_set(int edt_num, const char *field, int kind, ...)
{
    GEN_ASSERT(L_PTR (field), ARG);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    int cnum = -1;
    // The command's line is looked up and its fields marked with 0 before any argument is set.
    GEN_RAISE(gen__line_find_do("filter_set", edt_num, 1, 0, &cnum));
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    GEN_RAISE(win->set_args(edt_num, "filter_set", 2, "filter_name", EDT_ARG_TEXT, EDT_FFILTER_POPUP,
                            "update_popup", EDT_ARG_OPTION, 1));
    // The variadic value must have the type its kind reads: int for OPTION, unsigned int for
    // OPTIONS and const char * for TEXT. An unknown kind gives ARG, and va_end still runs.
    va_list ap;
    va_start(ap, kind);
    int status = E_OK;
    switch (kind) {
    case EDT_ARG_OPTION:
        status = win->set_args(edt_num, "filter_set", 1, field, kind, va_arg(ap, int));
        break;
    case EDT_ARG_OPTIONS:
        status = win->set_args(edt_num, "filter_set", 1, field, kind, va_arg(ap, unsigned int));
        break;
    case EDT_ARG_TEXT:
        status = win->set_args(edt_num, "filter_set", 1, field, kind, va_arg(ap, const char *));
        break;
    default:
        status = ARG;
        break;
    }
    va_end(ap);
    GEN_RAISE(status);
    // The command runs only after every argument has been set.
    GEN_RAISE(win->exec(edt_num, "filter_set"));
    return E_OK;
}

/* edt__ffilter_popup_dcode_set
 *     A d-code text: trimmed; empty is no d-code; a text that is not one
 *     non-negative integer rings the bell and brings the filter's d-code
 *     back; else it goes to "filter_set" and the field is rewritten. */
int edt__ffilter_popup_dcode_set(int edt_num, const char *str)
{
    GEN_ASSERT(L_PTR (str), ARG);
    char text[100];
    // The text may hold at most 99 characters.
    GEN_CHECK(STRLEN(str) <= (sizeof(text)-1));
    gen__str_ncpy(text, str, sizeof(text) - 1);
    text[sizeof(text) - 1] = '\0';
    gen__str_trim_space(text);
    if (text[0] != '\0') {
        char *end = nullptr;
        long v = std::strtol(text, &end, 10);
        // For example, " 12 " trims to "12" and is accepted. "12a" leaves end on 'a', and "-3" is
        // below 0, so both are refused.
        if (end == text || *end != '\0' || v < 0 || v > 2147483647L) {
            GEN_RAISE(edt__ffilter_popup_dcode_refresh(edt_num));
            gui__x_beep(50);
            return E_OK;
        }
    }
    // The field is rewritten from the filter even when setting fails; the failure is raised
    // afterwards.
    int status = edt__ffilter_popup_field_set(edt_num, "dcode", EDT_ARG_TEXT, text);
    GEN_RAISE(edt__ffilter_popup_dcode_refresh(edt_num));
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_popup_dcode_list
 *     The "Dcodes List" of the affected layers' d-codes and their counts. */
int edt__ffilter_popup_dcode_list(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    std::vector<int> ids;
    int num = 0, lyrid = NULL_DID;
    // The d-codes are gathered over the affected layers only.
    while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid))
        ids.push_back(lyrid);
    std::vector<std::string> lines;
    if (!ids.empty()) {
        dml_ids_struc list = {ids.data(), (int32_t)ids.size()};
        udcode *codes = nullptr;
        int num_codes = 0;
        GEN_RAISE(dml__f_udcodes(&list, &codes, &num_codes));
        for (int i = 0; i < num_codes; i++) {
            char line[64];
            // The code is left-aligned in 12 columns before " - " and the count. For example, code
            // 10 with count 3 gives "10           - 3", which edt__ffilter_popup_dcode_chosen
            // turns back into "10".
            std::snprintf(line, sizeof(line), "%-12d - %d", codes[i].code, codes[i].count);
            lines.push_back(line);
        }
        if (codes)
            GEN_FREE(codes);
    }
    // The items point into lines, which stays alive until the popup call returns.
    std::vector<const char *> items;
    for (const std::string &l : lines)
        items.push_back(l.c_str());
    gui_util_list_ext_struc ext{};
    ext.title = "Dcodes List";
    ext.ok_cb = dcode_list_ok;
    // The list is placed at "dcode_pb" of the filter popup, with the editor number as client.
    GEN_RAISE(gui__util_list_popup(edt->ffilter_page, "dcode_pb", items.data(), (int)items.size(), edt_num, &ext));
    return E_OK;
}

/* edt__ffilter_popup_dcode_chosen
 *     A chosen Dcodes List line: the text before its first "-". */
int edt__ffilter_popup_dcode_chosen(int edt_num, const char *line)
{
    // An empty or missing line is ignored.
    if (!line || !*line)
        return E_OK;
    char text[200];
    gen__str_ncpy(text, line, sizeof(text) - 1);
    text[sizeof(text) - 1] = '\0';
    gen__str_trim_space(text);
    if (text[0] == '\0')
        return E_OK;
    // A line without '-' fails the assertion.
    char *p = std::strchr(text, '-');
    GEN_ASSERT(L_PTR (p), ARG);
    *p = '\0';
    gen__str_trim_space(text);
    GEN_RAISE(edt__ffilter_popup_dcode_set(edt_num, text));
    return E_OK;
}

/* edt__ffilter_popup_close_cb
 *     Client value above 0: "filter_reset" of "popup"; below 2: the popup is
 *     hidden. The window frame's close request passes 0. */
int edt__ffilter_popup_close_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // The work goes to edt__ffilter_close_reset with "filter_reset" as the reset command.
    GEN_RAISE(edt__ffilter_close_reset(pd, resp, "filter_reset"));
    return E_OK;
}

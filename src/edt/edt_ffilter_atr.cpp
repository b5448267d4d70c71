/* edt_ffilter_atr.cpp
 *     The Attributes Filter popup on the attribute conditions of the filter
 *     "popup": the job's attribute definitions narrowed by entity kind, group
 *     and name pattern, a condition form per kind, the conditions the filter
 *     holds, and a pick that takes every attribute of one feature. Each
 *     condition is one "filter_atr_set". */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Builds and drives the Attributes Filter popup. Its widget tree is filled once by build() in
// static arrays and shown by edt__ffilter_atr_popup_open as a dialog child of the editor's filter
// page. Callbacks find the editor from the page. They rebuild the names list when the entity
// option, group field or pattern changes, swap the condition form when a name or "On" changes, and
// check range fields as they are entered. "Add" and a feature pick both end in
// edt__ffilter_atr_cmd_set, which fills and runs "filter_atr_set"; a pick first runs
// "filter_atr_reset". The page number in edt->atr_page is the shared state, and the list, form,
// add and group routines return at once while it is negative.
#define ARG EDT_FFILTER_STATUS_ARG

namespace {

// Compared without regard to case with the group field. It is written into the field on opening
// and when the entity kind no longer uses the chosen group, and it is kept first in the group
// list.
const char *const ALL_GROUPS = "All Groups";
// Definitions in this group are left out of the names and group lists unless
// edt_show_obsolete_attrs is yes.
const char *const OBSOLETE = "Obsolete";

// Declared ahead because the static extension structs below and build() take these callbacks'
// addresses before their definitions.
int names_reset_cb(int pd, const char *name, gui_page_resp_struc *resp);
int type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int group_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int name_sel_cb(int pd, const char *name, gui_page_resp_struc *resp);
int add_cb(int pd, const char *name, gui_page_resp_struc *resp);
int on_cb(int pd, const char *name, gui_page_resp_struc *resp);
int number_cb(int pd, const char *name, gui_page_resp_struc *resp);
int reset_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* The eight condition forms, by kind + 1. */
const char *const forms[] = {"form_atr_const_none", "form_atr_const_bol",     "form_atr_const_txt",
                             "form_atr_const_opt",  "form_atr_const_int",     "form_atr_const_flt",
                             "form_atr_const_inch_flt", "form_atr_const_mil_flt", nullptr};

// Option texts of the entity choice; entity_mask maps index 1 to components and any other index to
// features.
const char *entity_opts[2] = {"Features", "Components"};
const char *on_opts[1] = {"On"};
gui_page_opt_struc entity_ext = {0, 0, 0, 2, 0, 2, entity_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// The single "On" entry; is_on counts its chosen entries.
gui_page_opt_struc on_ext = {1, 0, 0, 2, 0, 1, on_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// The group field's extension carries group_pb_cb, so its button opens the group list rather than
// editing the text.
gui_page_textf_struc group_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, group_pb_cb, 0, 0, 0, 0};
gui_page_textf_struc field10_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc txt_ext = {20, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// The inch and mil extensions differ from field10_ext only in their last member, 1 and 2, the same
// values kind_of reads from a float definition's units.
gui_page_textf_struc inch_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 1};
gui_page_textf_struc mil_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 2};
// The names list and the options list both hand add_cb to the list, so either one's callback runs
// Add.
gui_page_list_struc names_ext = {10, 0, add_cb, 1, nullptr};
gui_page_list_struc opt_ext = {5, 0, add_cb, 1, nullptr};
// The conditions list has no callback; its items are numbered by their index in the filter's
// condition array.
gui_page_list_struc conds_ext = {10, 0, nullptr, 1, nullptr};

// Widget tree storage filled by build(). Each array ends with a zero-initialised entry, and the
// arrays are static so the pointers that forms hold to their children stay valid.
gui_page_e_struc name_kids[6], on_kids[3], none_kids[1], txt_kids[2], opt_kids[2], int_kids[3], flt_kids[3],
    inch_kids[3], mil_kids[3], kind_forms[9], const_kids[4], left_kids[4], filter_kids[3], right_kids[5],
    elems[3];
// Set on the first build(), so the tree is filled once and every editor's dialog shares it.
bool built = false;

// Fixes the font and passes -2 for both sizes to gui__util_elem, so the entries differ only by
// type, name, colour, text, placement, callback and extension.
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                    gui_page_cb cb = nullptr, int client = 0, void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, -2, left, -2, cb, client, ext);
}

void build()
{
    if (built)
        return;
    built = true;
    const int U = EDT_FFILTER_BG_USUAL, F = EDT_FFILTER_BG_FIELD;
    name_kids[0] = el(GUI_PAGE_E_LABELS, "label_atr_name", 999999, "Attributes", 0, -1, -1);
    name_kids[1] = el(GUI_PAGE_E_OPTION, "change_atr_type", U, "Entity : ", 0, -3, -1, type_cb, 0, &entity_ext);
    name_kids[2] = el(GUI_PAGE_E_TEXTF, "group_filter", F, "Group  : ", 0, -3, -1, names_reset_cb, 0, &group_ext);
    name_kids[3] = el(GUI_PAGE_E_TEXTF, "atr_filter", F, "Filter : ", 0, -3, -1, names_reset_cb, 0, &field10_ext);
    name_kids[4] = el(GUI_PAGE_E_LIST, "atr_name_list", F, nullptr, 0, -3, -1, name_sel_cb, 0, &names_ext);
    // Zero entry that ends this child array.
    name_kids[5] = gui_page_e_struc{};
    // Two alternatives for the toggle area. edt__ffilter_atr_form_show makes exactly one of them
    // sensitive: the empty one for no attribute or a boolean, the On option otherwise.
    on_kids[0] = el(GUI_PAGE_E_FORM, "atr_const_on_none", U, nullptr, 0, -1, -1, nullptr, 0, none_kids);
    on_kids[1] = el(GUI_PAGE_E_OPTION, "atr_const_on", U, nullptr, 1, -1, -3, on_cb, 0, &on_ext);
    on_kids[2] = gui_page_e_struc{};
    none_kids[0] = gui_page_e_struc{};
    txt_kids[0] = el(GUI_PAGE_E_TEXTF, "txt", F, "Text : ", 0, -1, -1, nullptr, 0, &txt_ext);
    txt_kids[1] = gui_page_e_struc{};
    opt_kids[0] = el(GUI_PAGE_E_LIST, "opt", F, nullptr, 0, -1, -1, nullptr, 0, &opt_ext);
    opt_kids[1] = gui_page_e_struc{};
    // One entry per numeric form: the names of its min and max fields and the extension whose last
    // member sets the float units.
    struct {
        gui_page_e_struc *kids;
        const char *lo, *hi;
        gui_page_textf_struc *ext;
    } ranges[] = {{int_kids, "min_int_val", "max_int_val", &field10_ext},
                  {flt_kids, "min_flt_val", "max_flt_val", &field10_ext},
                  {inch_kids, "min_inch_flt_val", "max_inch_flt_val", &inch_ext},
                  {mil_kids, "min_mil_flt_val", "max_mil_flt_val", &mil_ext}};
    // Each range form gets a min field and a max field, both checked by number_cb, plus its
    // terminator.
    for (auto &r : ranges) {
        r.kids[0] = el(GUI_PAGE_E_TEXTF, r.lo, F, "Min value : ", 0, -1, -1, number_cb, 0, r.ext);
        r.kids[1] = el(GUI_PAGE_E_TEXTF, r.hi, F, "Max value : ", 0, -3, -1, number_cb, 0, r.ext);
        r.kids[2] = gui_page_e_struc{};
    }
    // Children per kind, in the order of forms. Index 0 (no attribute) and index 1 (boolean) share
    // the empty form, so a boolean condition needs no value.
    gui_page_e_struc *kind_kids[8] = {none_kids, none_kids, txt_kids, opt_kids, int_kids, flt_kids, inch_kids,
                                      mil_kids};
    // Form k carries the name forms[k], so form_show can reach the form of a kind by name as
    // forms[kind + 1].
    for (int k = 0; k < 8; k++)
        kind_forms[k] = el(GUI_PAGE_E_FORM, forms[k], U, nullptr, 0, k == 0 ? -1 : -3, -1, nullptr, 0, kind_kids[k]);
    kind_forms[8] = gui_page_e_struc{};
    const_kids[0] = el(GUI_PAGE_E_LABELS, "label_atr_const", 999999, "Conditions", 0, -1, -1);
    const_kids[1] = el(GUI_PAGE_E_FORM, "form_atr_const_on", U, nullptr, 0, -3, -1, nullptr, 0, on_kids);
    const_kids[2] = el(GUI_PAGE_E_FORM, "form_atr_const", U, nullptr, 0, -3, -1, nullptr, 0, kind_forms);
    const_kids[3] = gui_page_e_struc{};
    left_kids[0] = el(GUI_PAGE_E_FORM, "form_atr_name", U, nullptr, 0, -1, -1, nullptr, 0, name_kids);
    left_kids[1] = el(GUI_PAGE_E_FORM, "form_atr_const", U, nullptr, 0, -3, -1, nullptr, 0, const_kids);
    // The Add button runs add_cb, the same routine as the two list callbacks.
    left_kids[2] = el(GUI_PAGE_E_BUTTON, "add", U, "Add", 0, -3, -1, add_cb);
    left_kids[3] = gui_page_e_struc{};
    filter_kids[0] = el(GUI_PAGE_E_LABELS, "label_atr_filter", 999999, "Filter", 0, -1, -1);
    filter_kids[1] = el(GUI_PAGE_E_LIST, "atr_filter_list", F, nullptr, 0, -3, -1, nullptr, 0, &conds_ext);
    filter_kids[2] = gui_page_e_struc{};
    right_kids[0] = el(GUI_PAGE_E_FORM, "form_atr_filter", U, nullptr, 0, -1, -1, nullptr, 0, filter_kids);
    // The button name "sel_f" is passed on to the pick start in edt__ffilter_atr_pick_cb.
    right_kids[1] = el(GUI_PAGE_E_PIXBUTTON, "sel_f", U, "sym_sel", 0, -3, -1, edt__ffilter_atr_pick_cb);
    right_kids[2] = el(GUI_PAGE_E_BUTTON, "reset", U, "Reset", 1, -3, -3, reset_cb);
    // Close and the dialog's close request share one callback, which only hides the page.
    right_kids[3] = el(GUI_PAGE_E_BUTTON, "close", U, "Close", 1, -3, -3, edt__ffilter_atr_popup_close_cb);
    right_kids[4] = gui_page_e_struc{};
    elems[0] = el(GUI_PAGE_E_FORM, "form_atr_left", U, nullptr, 0, -1, -1, nullptr, 0, left_kids);
    elems[1] = el(GUI_PAGE_E_FORM, "form_atr_right", U, nullptr, 1, -1, -3, nullptr, 0, right_kids);
    elems[2] = gui_page_e_struc{};
}


/* The job's attribute table of the editor's step. */
int job_atrid(int edt_num, int *atrid_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    *atrid_p = NULL_DID;
    // Reads the step's "job_atrid" field straight into the caller's variable through a one-entry
    // argument array.
    dml_data_arg a = DML_ARG("job_atrid", atrid_p);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    return E_OK;
}

/* A yes-or-no configuration parameter; unset or empty gives the default. */
bool cfg_flag(const char *name, bool def)
{
    const char *val = nullptr;
    bool found = false;
    // Falls back to def when the read fails, the name is not found, or the value is null or empty.
    // Any other value is true only for "yes" in any case, so "YES" gives true while "no" or "1"
    // give false.
    if (gen__cfg_get(name, &val, &found) != E_OK || !found || !L_PTR(val) || !*val)
        return def;
    return strcasecmp(val, "yes") == 0;
}

bool by_prompt()
{
    // Defaults to true, so lists show a definition's prompt whenever it has one.
    return cfg_flag("edt_disp_attr_by_prompt", true);
}

bool show_obsolete()
{
    // Defaults to false, so the Obsolete group stays hidden.
    return cfg_flag("edt_show_obsolete_attrs", false);
}

/* The entity mask of the kind chosen in "change_atr_type". */
int entity_mask(int pd)
{
    int chosen = 0;
    // A failed read counts as the first option, features.
    if (gui__page_get_option(pd, "change_atr_type", &chosen) != E_OK)
        chosen = 0;
    return chosen == 1 ? DML_ATR_MASK_COMPONENT : DML_ATR_MASK_FEATURE;
}

/* A popup field's text, at most size - 1 characters (a longer one is
 * reported with the given check text and cut). */
std::string field_text(int pd, const char *name, size_t size, const char *check)
{
    // The field is read into a 4096-byte buffer, so its text is also bounded by that size before
    // the length check.
    std::vector<char> buf(4096, '\0');
    if (gui__page_get_text(pd, name, buf.data(), (int)buf.size()) != E_OK)
        return "";
    std::string text = buf.data();
    // size counts the terminator. With size 100, a 120-character text is logged with the check
    // text and cut to 99 characters.
    if (text.size() > size - 1) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", check, __FILE__, __LINE__);
        text.resize(size - 1);
    }
    return text;
}

/* The condition kind of a definition (floats by their units). */
int kind_of(const dml_atr_elem *elem)
{
    // Float definitions split into three kinds by units: 1 gives the inch kind and 2 the mil kind.
    // Any other units keep the float type as the kind, and every other type is its own kind.
    if (elem->type == DML_ATR_TYPE_FLT && elem->u.f.units == 1)
        return EDT_ATR_KIND_FLT_INCH;
    if (elem->type == DML_ATR_TYPE_FLT && elem->u.f.units == 2)
        return EDT_ATR_KIND_FLT_MIL;
    return elem->type;
}

/* The selected item of a list (empty when none); more than one selected is
 * the report and 139001. */
int list_selection(int pd, const char *name, std::string *text_p, int *num_p)
{
    gui_page_resp_struc resp{};
    // Only the first selected text is kept, and the response is freed before returning.
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    const int num = resp.r.list.num;
    text_p->clear();
    // A null text array or a null first entry leaves the text empty.
    if (num >= 1 && resp.r.list.texts && resp.r.list.texts[0])
        *text_p = resp.r.list.texts[0];
    gui__page_free_resp(&resp);
    *num_p = num;
    return E_OK;
}

/* The definition of a names-list text, by prompt or by name. */
int lookup(int edt_num, const char *text, int *atr_num_p, dml_atr_elem **elem_p)
{
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    // Both entity kinds are searched, since the names list may show either.
    const int mask = DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT;
    /* a definition without a prompt is listed by its name */
    *atr_num_p = -1;
    // With prompts enabled, the text is first looked up as a prompt. When that leaves the number
    // negative, or prompts are off, it is looked up as a name.
    if (by_prompt())
        GEN_RAISE(dml__atr_find_prompt(atrid, text, mask, atr_num_p));
    if (*atr_num_p < 0)
        GEN_RAISE(dml__atr_name2num(atrid, text, mask, atr_num_p));
    GEN_RAISE(dml__atr_get_elem(atrid, *atr_num_p, elem_p));
    GEN_ASSERT(L_PTR (*elem_p), ARG);
    return E_OK;
}

/* The attribute selected in the names list: -1 when none. */
int selected_attribute(int edt_num, int pd, int *atr_num_p, dml_atr_elem **elem_p)
{
    std::string text;
    int num = 0;
    *atr_num_p = -1;
    *elem_p = nullptr;
    GEN_RAISE(list_selection(pd, "atr_name_list", &text, &num));
    GEN_ASSERT(IS_BOUNDED(num, 2), ARG);
    // No selection leaves -1 and a null definition, which callers treat as no attribute.
    if (num == 0)
        return E_OK;
    GEN_RAISE(lookup(edt_num, text.c_str(), atr_num_p, elem_p));
    return E_OK;
}

/* Whether "On" is checked. */
bool is_on(int pd)
{
    gui_page_resp_struc resp{};
    if (gui__page_get_resp(pd, "atr_const_on", &resp) != E_OK)
        return false;
    // Any chosen entry of the single "On" option counts as checked; a failed read counts as
    // unchecked.
    const bool on = resp.r.opt.num > 0;
    gui__page_free_resp(&resp);
    return on;
}

/* Reads one whole number or one number of a condition form; false for an
 * empty text or one that does not read. */
bool read_int(const std::string &text, int *value_p)
{
    char *end = nullptr;
    // Base-10 parse that fails only when no leading number is found: "12abc" reads as 12, while ""
    // and "abc" fail.
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return false;
    *value_p = (int)v;
    return true;
}

bool read_float(const std::string &text, double *value_p)
{
    // An empty text fails before the scan; otherwise the scan's status decides.
    return !text.empty() && gen__str_scan_double(text.c_str(), value_p, nullptr) == E_OK;
}

// The pattern field and the group field both rebuild the names list with reset, so a form left
// over from an earlier selection is cleared.
int names_reset_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    GEN_RAISE(edt__ffilter_atr_names_update(edt_num, 1));
    return E_OK;
}

/* A new entity kind: a group that kind does not use goes back to "All
 * Groups". */
int type_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    const std::string group = field_text(pd, "group_filter", EDT_FFILTER_NAME_LEN + 1,
                                         "STRLEN(tresp.r.textf.text) <= (sizeof(group_filter)-1)");
    // With "All Groups" chosen, there is nothing to check.
    if (strcasecmp(group.c_str(), ALL_GROUPS) != 0) {
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(edt_num, &atrid));
        bool used = false;
        int pos = 0;
        dml_atr_elem *elem = nullptr;
        // Scans the definitions of the newly chosen kind and stops at the first whose group
        // matches the field text without regard to case.
        while (!used && dml__atr_next_elem(atrid, 1, entity_mask(pd), &pos, &elem) == E_OK && elem)
            used = strcasecmp(elem->group, group.c_str()) == 0;
        // With no match, the field goes back to "All Groups" before the list is rebuilt.
        if (!used)
            GEN_RAISE(gui__page_set_text(pd, "group_filter", ALL_GROUPS));
    }
    GEN_RAISE(edt__ffilter_atr_names_update(edt_num, 1));
    return E_OK;
}

// OK callback of the group list popup. Its client is the page number that
// edt__ffilter_atr_group_list passed, so the editor is found from it.
int group_chosen(int client, const char *text)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(client, &edt_num));
    // A null choice writes an empty group text, so only definitions with an empty group would pass
    // the names filter.
    GEN_RAISE(gui__page_set_text(client, "group_filter", text ? text : ""));
    GEN_RAISE(edt__ffilter_atr_names_update(edt_num, 1));
    return E_OK;
}

// The group field's button opens the group list popup for the chosen entity kind.
int group_pb_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    GEN_RAISE(edt__ffilter_atr_group_list(edt_num));
    return E_OK;
}

/* A name selected: the form of its kind (none without a selection). */
int name_sel_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    int atr_num = -1;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(selected_attribute(edt_num, pd, &atr_num, &elem));
    // Without a selection the kind is EDT_ATR_KIND_NONE, so the empty form is shown.
    GEN_RAISE(edt__ffilter_atr_form_show(edt_num, atr_num, elem ? kind_of(elem) : EDT_ATR_KIND_NONE));
    return E_OK;
}

// Toggling "On" redraws the condition form through the name selection path, because the form shown
// depends on both.
int on_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    return name_sel_cb(pd, name, resp);
}

// Shared by the Add button and the names and options list callbacks.
int add_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    GEN_RAISE(edt__ffilter_atr_add(edt_num));
    return E_OK;
}

/* A range field activated: a text that does not read is cleared with the
 * bell. */
int number_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    // A null response or null text is read as empty, which then fails.
    const std::string text = L_PTR(resp) && resp->r.textf.text ? resp->r.textf.text : "";
    int i = 0;
    double d = 0;
    // The field name chooses the reader. "min_int_val" contains "int" and is read as a whole
    // number, while "min_inch_flt_val" and the other float fields are read as doubles.
    const bool ok = std::strstr(name, "int") ? read_int(text, &i) : read_float(text, &d);
    if (!ok) {
        // The bad text is cleared, so a later Add fails on the empty field and rings the bell
        // again.
        GEN_RAISE(gui__page_set_text(pd, name, ""));
        edt__gdi_beep(50);
    }
    return E_OK;
}

int reset_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    int cnum = -1;
    // Finds this editor's "filter_atr_reset" command line and marks its fields with 0, then runs
    // it with the arguments it already holds. atr_reset instead names the filter first.
    GEN_RAISE(gen__line_find_do("filter_atr_reset", edt_num, 1, 0, &cnum));
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    GEN_RAISE(win->exec(edt_num, "filter_atr_reset"));
    return E_OK;
}

/* Runs "filter_atr_reset" on "popup". */
int atr_reset(int edt_num)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    // Sets only the filter name, the popup filter, before running the reset.
    GEN_RAISE(win->set_args(edt_num, "filter_atr_reset", 1, "filter_name", EDT_ARG_TEXT, EDT_FFILTER_POPUP));
    GEN_RAISE(win->exec(edt_num, "filter_atr_reset"));
    return E_OK;
}

} // namespace

/* edt__ffilter_name_cmp
 *     Two names of an array of texts, without regard to case. */
int edt__ffilter_name_cmp(const void *a, const void *b)
{
    // qsort comparator over an array of C strings; a null entry compares as an empty string.
    const char *x = *(const char *const *)a, *y = *(const char *const *)b;
    return strcasecmp(x ? x : "", y ? y : "");
}

/* edt__ffilter_atr_popup_open
 *     Shows the Attributes Filter popup (made at the first opening with the
 *     conditions, "All Groups", "*" and the names); the entity choice is
 *     offered only when the step has EDA data. */
int edt__ffilter_atr_popup_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    // Without the parent filter page there is nothing to attach the dialog to, so nothing is
    // shown.
    if (edt->ffilter_page < 0)
        return E_OK;
    if (edt->atr_page < 0) {
        // The shared tree is built once; each editor gets its own dialog page from it.
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = edt__ffilter_atr_popup_close_cb;
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Attributes Filter Popup", 0, edt->ffilter_page, "attributes", 0, -100, 0,
                                          0, 1, &page, elems, &pd, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        // atr_page is set before the updates below, because each of them returns at once while it
        // is negative.
        edt->atr_page = pd;
        GEN_RAISE(gui__page_set_units(pd, edt->units));
        GEN_RAISE(edt__ffilter_atr_conds_update(edt_num));
        // The group and pattern fields are filled before the names update, which reads them. Reset
        // 0 is used there because the empty form is shown right after.
        GEN_RAISE(gui__page_set_text(pd, "group_filter", ALL_GROUPS));
        GEN_RAISE(gui__page_set_text(pd, "atr_filter", "*"));
        GEN_RAISE(edt__ffilter_atr_names_update(edt_num, 0));
        GEN_RAISE(edt__ffilter_atr_form_show(edt_num, -1, EDT_ATR_KIND_NONE));
        GEN_RAISE(gui__page_set_focus(pd, "change_atr_type"));
        void *w = nullptr;
        int width = 0;
        // The conditions list is widened to the names list's widest item plus 10, keeping its
        // current height; any failing step just skips the resize.
        if (gui__page_get_list_widget(pd, "atr_name_list", &w) == E_OK && w &&
            gui__qt_list_max_width(w, &width) == E_OK && width > 0) {
            void *outer = nullptr, *inner = nullptr;
            if (gui__page_get_widget(pd, "atr_filter_list", &outer, &inner) == E_OK) {
                int x = 0, y = 0, cw = 0, ch = 0;
                void *target = inner ? inner : outer;
                if (gui__page_get_geometry(pd, "atr_filter_list", 0, &x, &y, &cw, &ch) == E_OK)
                    gui__qt_resize(target, width + 10, ch);
            }
        }
    } else {
        // Reopening rebuilds the names list and clears the form, picking up changed definitions or
        // settings.
        GEN_RAISE(edt__ffilter_atr_names_update(edt_num, 1));
    }
    GEN_RAISE(gui__page_show(edt->atr_page));
    // Pending events are processed after showing and before the EDA-dependent sensitivity of the
    // entity option is set.
    gui__x_process_events();
    GEN_RAISE(edt__ffilter_eda_sensitive(edt_num, edt->atr_page, "change_atr_type"));
    return E_OK;
}

/* edt__ffilter_atr_conds_update
 *     "atr_filter_list": one line per condition of the filter "popup", the
 *     attribute by prompt or name; floats in the editor's units. */
int edt__ffilter_atr_conds_update(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->atr_page < 0)
        return E_OK;
    f_filter *filter = nullptr;
    // Fetches the popup filter; a failure here is an assertion rather than a raised error.
    int status = edt__ffilter_create(edt_num, EDT_FFILTER_POPUP, &filter);
    GEN_ASSERT(status == E_OK && L_PTR (filter), ARG);
    const int pd = edt->atr_page;
    // Page units are refreshed, because the float values below follow the editor's units.
    GEN_RAISE(gui__page_set_units(pd, edt->units));
    GEN_RAISE(gui__page_list_clear(pd, "atr_filter_list"));
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    const bool prompt = by_prompt();
    for (int k = 0; k < filter->fatr_filter.num_elem; k++) {
        const dml_fatr_filter_elem &e = filter->fatr_filter.elem[k];
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, e.atr_num, &elem));
        GEN_ASSERT(L_PTR (elem), ARG);
        // The prompt is used only when prompts are enabled and it is non-empty, the same rule the
        // names list uses.
        const char *atr = prompt && elem->prompt[0] ? elem->prompt : elem->name;
        char line[600];
        // Unchecked conditions and booleans show just the attribute.
        if (!e.check || elem->type == DML_ATR_TYPE_BOL) {
            std::snprintf(line, sizeof(line), "%s", atr);
        } else if (elem->type == DML_ATR_TYPE_TXT) {
            std::snprintf(line, sizeof(line), "%s = %s", atr, e.value.text);
        } else if (elem->type == DML_ATR_TYPE_OPT) {
            const int opt = e.value.w[0];
            // An option index outside the definition's range prints as an empty option.
            const char *text = opt >= 0 && opt < elem->u.o.num_opts ? elem->u.o.opts[opt] : "";
            std::snprintf(line, sizeof(line), "%s = %s", atr, text);
        } else if (elem->type == DML_ATR_TYPE_INT) {
            // Equal bounds print as an equality, so 5 and 5 give "atr = 5"; otherwise bounds 1 and
            // 9 give "1 <= atr <= 9".
            if (e.value.w[0] == e.value.w[1])
                std::snprintf(line, sizeof(line), "%s = %d", atr, e.value.w[0]);
            else
                std::snprintf(line, sizeof(line), "%d <= %s <= %d", e.value.w[0], atr, e.value.w[1]);
        } else if (elem->type == DML_ATR_TYPE_FLT) {
            // Float bounds are stored as float bit patterns in the integer words and are copied
            // out byte by byte.
            float v[2];
            std::memcpy(&v[0], &e.value.w[0], sizeof(float));
            std::memcpy(&v[1], &e.value.w[1], sizeof(float));
            const int units = elem->u.f.units;
            char s[2][64];
            for (int j = 0; j < 2; j++) {
                double x = v[j];
                // Inch values get 5 decimals and others 4. With the editor's units flag set, inch
                // and mil values are multiplied by 25.4 and get 4 decimals, so a stored 0.5 inch
                // is formatted as 12.7 to 4 decimals.
                int decimals = units == 1 ? 5 : 4;
                if (edt->units && (units == 1 || units == 2)) {
                    x *= 25.4;
                    decimals = 4;
                }
                GEN_RAISE(dml__data_num2str(x, decimals, 0, s[j]));
            }
            if (v[0] == v[1])
                std::snprintf(line, sizeof(line), "%s = %s", atr, s[0]);
            else
                std::snprintf(line, sizeof(line), "%s <= %s <= %s", s[0], atr, s[1]);
        } else {
            // Any other type fails this assertion, since the expression is always zero.
            GEN_ASSERT(elem->type & 0, ARG);
        }
        // The item number is the condition's index k.
        GEN_RAISE(gui__page_list_add(pd, "atr_filter_list", line, k));
    }
    return E_OK;
}

/* edt__ffilter_atr_names_update
 *     "atr_name_list": the definitions of the chosen entity kind in the
 *     chosen group (the group "Obsolete" only on request) that match the
 *     pattern, sorted; with reset the empty form is shown. */
int edt__ffilter_atr_names_update(int edt_num, int reset)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->atr_page < 0)
        return E_OK;
    const int pd = edt->atr_page;
    const bool prompt = by_prompt(), obsolete = show_obsolete();
    const int mask = entity_mask(pd);
    GEN_RAISE(gui__page_list_clear(pd, "atr_name_list"));
    std::string pattern = field_text(pd, "atr_filter", EDT_FFILTER_NAME_LEN + 1,
                                     "STRLEN(tresp.r.textf.text) <= (sizeof(atr_filter)-1)");
    const std::string group = field_text(pd, "group_filter", EDT_FFILTER_NAME_LEN + 1,
                                         "STRLEN(tresp.r.textf.text) <= (sizeof(group_filter)-1)");
    // The pattern is copied into a writable buffer because the space trim works in place.
    std::vector<char> pat(pattern.begin(), pattern.end());
    pat.push_back('\0');
    gen__str_trim_space(pat.data());
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    const bool all = strcasecmp(group.c_str(), ALL_GROUPS) == 0;
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    // Walks the definitions of the chosen kind. Definitions in another group, then those in
    // Obsolete unless it is enabled, are skipped before the pattern match.
    while (dml__atr_next_elem(atrid, 1, mask, &pos, &elem) == E_OK && elem) {
        if (!all && strcasecmp(elem->group, group.c_str()) != 0)
            continue;
        if (!obsolete && strcasecmp(elem->group, OBSOLETE) == 0)
            continue;
        // The text shown is what lookup resolves later, by prompt first and then by name.
        const char *text = prompt && elem->prompt[0] ? elem->prompt : elem->name;
        if (!gen__str_match(text, pat.data()))
            continue;
        // The item number is pos - 1, one less than the cursor after the step.
        GEN_RAISE(gui__page_list_add(pd, "atr_name_list", text, pos - 1));
    }
    GEN_RAISE(gui__page_list_sort(pd, "atr_name_list", 1));
    // With reset, the empty form replaces whatever form the previous selection showed.
    if (reset)
        GEN_RAISE(edt__ffilter_atr_form_show(edt_num, -1, EDT_ATR_KIND_NONE));
    return E_OK;
}

/* edt__ffilter_atr_form_show
 *     The condition form of a kind: the "On" toggle is offered for kinds 1 to
 *     6; an unchecked "On" or no attribute shows the empty form; an option
 *     attribute lists its options that are not deleted. */
int edt__ffilter_atr_form_show(int edt_num, int atr_num, int kind)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // kind runs from -1 to 6. forms has 9 entries including the terminator, so the bound is 9 - 2
    // = 7, and forms[kind + 1] reaches at most forms[7], the mil form.
    GEN_ASSERT(L_PTR (edt) && kind >= -1 && kind < (int) (sizeof(forms) / sizeof(forms[0]) - 2), ARG);
    if (edt->atr_page < 0)
        return E_OK;
    const int pd = edt->atr_page;
    // No attribute and booleans have no value to test, so only the empty toggle area is sensitive
    // for them.
    const bool no_toggle = kind == EDT_ATR_KIND_NONE || kind == DML_ATR_TYPE_BOL;
    GEN_RAISE(gui__page_set_sensitivity(pd, "atr_const_on_none", no_toggle ? 1 : 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, "atr_const_on", no_toggle ? 0 : 1));
    // Every form is turned off before one is turned on, so exactly one stays sensitive.
    for (int k = 0; forms[k]; k++)
        GEN_RAISE(gui__page_set_sensitivity(pd, forms[k], 0));
    // Reads the current "On" state, which is why on_cb can reuse the selection path to redraw.
    if (!is_on(pd) || kind == EDT_ATR_KIND_NONE) {
        GEN_RAISE(gui__page_set_sensitivity(pd, forms[0], 1));
        return E_OK;
    }
    GEN_RAISE(gui__page_set_sensitivity(pd, forms[kind + 1], 1));
    if (kind == DML_ATR_TYPE_OPT) {
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(edt_num, &atrid));
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        GEN_ASSERT(L_PTR (elem) && elem->type == kind, ARG);
        GEN_RAISE(gui__page_list_clear(pd, "opt"));
        for (int i = 0; i < elem->u.o.num_opts; i++)
            if (!(elem->u.o.del && elem->u.o.del[i]))
                GEN_RAISE(gui__page_list_add(pd, "opt", elem->u.o.opts[i], i));
    }
    return E_OK;
}

/* edt__ffilter_atr_add
 *     "Add": the selected attribute's condition from its form, given to
 *     "filter_atr_set" for "popup"; a missing or unreadable value rings the
 *     bell and adds nothing. */
int edt__ffilter_atr_add(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->atr_page < 0)
        return E_OK;
    const int pd = edt->atr_page;
    int atr_num = -1;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(selected_attribute(edt_num, pd, &atr_num, &elem));
    // Add with no selected attribute rings the bell and adds nothing.
    if (!elem) {
        edt__gdi_beep(50);
        return E_OK;
    }
    edt_atr_crit_struc e{};
    e.atr_num = atr_num;
    e.type = elem->type;
    // With "On" unchecked, the condition carries no value and no form is read.
    e.condition = is_on(pd) ? 1 : 0;
    if (e.condition) {
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
            break;
        case DML_ATR_TYPE_TXT: {
            const std::string t =
                field_text(pd, "txt", sizeof(e.u.t.txt), "STRLEN(resp2.r.textf.text) <= (sizeof(e.u.t.txt)-1)");
            // Copied with an explicit terminator, so a text that fills the buffer is still ended.
            gen__str_ncpy(e.u.t.txt, t.c_str(), sizeof(e.u.t.txt) - 1);
            e.u.t.txt[sizeof(e.u.t.txt) - 1] = '\0';
            break;
        }
        case DML_ATR_TYPE_OPT: {
            std::string option;
            int num = 0;
            GEN_RAISE(list_selection(pd, "opt", &option, &num));
            // An option attribute with no option selected rings the bell instead of adding.
            if (num < 1) {
                edt__gdi_beep(50);
                return E_OK;
            }
            // An option text over 199 characters is logged and cut to 199 before the index lookup.
            if (option.size() > 199) {
                gen__log_report("INTERNAL", "(STRLEN(resp2.r.list.elem[0]) <= (sizeof(option)-1)) at %s %d\n",
                                __FILE__, __LINE__);
                option.resize(199);
            }
            int atrid = NULL_DID;
            GEN_RAISE(job_atrid(edt_num, &atrid));
            // The text is turned back into the definition's option index, which cmd_set then
            // checks against the option count.
            GEN_RAISE(dml__atr_opt_index(atrid, atr_num, option.c_str(), &e.u.opt));
            break;
        }
        case DML_ATR_TYPE_INT: {
            const char *check = "STRLEN(resp2.r.textf.text) <= (sizeof(text)-1)";
            // Both bounds must read. A failed min skips reading the max, and the bell rings.
            if (!read_int(field_text(pd, "min_int_val", 100, check), &e.u.i.min) ||
                !read_int(field_text(pd, "max_int_val", 100, check), &e.u.i.max)) {
                edt__gdi_beep(50);
                return E_OK;
            }
            break;
        }
        case DML_ATR_TYPE_FLT: {
            const char *fields[3][2] = {{"min_flt_val", "max_flt_val"},
                                        {"min_inch_flt_val", "max_inch_flt_val"},
                                        {"min_mil_flt_val", "max_mil_flt_val"}};
            // Units outside 0 to 2 fall back to the plain float fields.
            const int u = elem->u.f.units >= 0 && elem->u.f.units <= 2 ? elem->u.f.units : 0;
            const char *check = "STRLEN(resp2.r.textf.text) <= (sizeof(text)-1)";
            if (!read_float(field_text(pd, fields[u][0], 100, check), &e.u.f.min) ||
                !read_float(field_text(pd, fields[u][1], 100, check), &e.u.f.max)) {
                edt__gdi_beep(50);
                return E_OK;
            }
            // With the editor's units flag set, inch and mil values are divided by 25.4, the
            // reverse of the display in conds_update, so 25.4 entered becomes 1.0.
            if (edt->units && u != 0) {
                e.u.f.min /= 25.4;
                e.u.f.max /= 25.4;
            }
            break;
        }
        default:
            // Any other type fails this assertion.
            GEN_ASSERT(elem->type & 0, ARG);
        }
    }
    GEN_RAISE(edt__ffilter_atr_cmd_set(edt_num, EDT_FFILTER_POPUP, &e));
    return E_OK;
}

/* edt__ffilter_atr_cmd_set
 *     One condition as "filter_atr_set" (the attribute by its name, never
 *     its prompt) run in the editor's group. */
int edt__ffilter_atr_cmd_set(int edt_num, const char *name, const edt_atr_crit_struc *e)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name) && L_PTR (e), ARG);
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, e->atr_num, &elem));
    GEN_ASSERT(L_PTR (elem), ARG);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    const char *c = "filter_atr_set";
    int cnum = -1;
    // Finds this editor's command line and marks its fields with 0 before the arguments are set.
    GEN_RAISE(gen__line_find_do(c, edt_num, 1, 0, &cnum));
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    // The condition option is 0 when checked and 1 when not; the value arguments follow only for a
    // checked condition.
    GEN_RAISE(win->set_args(edt_num, c, 3, "filter_name", EDT_ARG_TEXT, name, "attribute", EDT_ARG_TEXT, elem->name,
                            "condition", EDT_ARG_OPTION, e->condition ? 0 : 1));
    if (e->condition) {
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
            break;
        case DML_ATR_TYPE_TXT:
            GEN_RAISE(win->set_args(edt_num, c, 1, "text", EDT_ARG_TEXT, e->u.t.txt));
            break;
        case DML_ATR_TYPE_OPT: {
            // The option index must lie within the definition's options.
            GEN_ASSERT(e->u.opt >= 0 && e->u.opt < elem->u.o.num_opts, ARG);
            GEN_RAISE(win->set_args(edt_num, c, 1, "option", EDT_ARG_TEXT, elem->u.o.opts[e->u.opt]));
            break;
        }
        case DML_ATR_TYPE_INT:
            GEN_RAISE(win->set_args(edt_num, c, 2, "min_int_val", EDT_ARG_INT, e->u.i.min, "max_int_val", EDT_ARG_INT,
                                    e->u.i.max));
            break;
        case DML_ATR_TYPE_FLT:
            // All float kinds use the same min_float_val and max_float_val arguments; any unit
            // conversion is done by the caller.
            GEN_RAISE(win->set_args(edt_num, c, 2, "min_float_val", EDT_ARG_REAL, e->u.f.min, "max_float_val",
                                    EDT_ARG_REAL, e->u.f.max));
            break;
        default:
            GEN_ASSERT(elem->type & 0, ARG);
        }
    }
    GEN_RAISE(win->exec(edt_num, c));
    return E_OK;
}

/* edt__ffilter_atr_group_list
 *     "Select Attribute by Group": "All Groups", then the groups of the
 *     chosen entity kind sorted without regard to case; the hundredth entry
 *     is refused. */
int edt__ffilter_atr_group_list(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->atr_page < 0)
        return E_OK;
    const int pd = edt->atr_page;
    const bool obsolete = show_obsolete();
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    // Static, so the strings and the pointer array handed to the popup stay valid after this
    // function returns.
    static std::vector<std::string> names;
    // Reset to just "All Groups" on each call.
    names.assign(1, ALL_GROUPS);
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    while (dml__atr_next_elem(atrid, 1, entity_mask(pd), &pos, &elem) == E_OK && elem) {
        // Definitions with an empty group are skipped, and so is the Obsolete group unless it is
        // enabled.
        if (!elem->group[0] || (!obsolete && strcasecmp(elem->group, OBSOLETE) == 0))
            continue;
        bool known = false;
        // Duplicate check without regard to case, so "Pads" and "PADS" are listed once, in the
        // first spelling met.
        for (const std::string &n : names)
            known = known || strcasecmp(n.c_str(), elem->group) == 0;
        if (known)
            continue;
        // Asserts that the list size plus one stays below MAX_ATR_GROUPS before a group is added.
        const int names_list_num = (int)names.size() + 1;
        GEN_ASSERT(names_list_num < MAX_ATR_GROUPS, ARG);
        names.push_back(elem->group);
    }
    static std::vector<const char *> items;
    items.clear();
    for (const std::string &n : names)
        items.push_back(n.c_str());
    // Sorting starts at index 1 so "All Groups" stays first.
    std::qsort(items.data() + 1, items.size() - 1, sizeof(const char *), edt__ffilter_name_cmp);
    static gui_util_list_ext_struc ext{};
    ext.title = "Select Attribute by Group";
    ext.ok_cb = group_chosen;
    // The page number is passed as the client, which group_chosen uses to find the editor and the
    // group field.
    GEN_RAISE(gui__util_list_popup(pd, "group_filter", items.data(), (int)items.size(), pd, &ext));
    return E_OK;
}

/* edt__ffilter_atr_pick_cb
 *     "sel_f": the next pick in the editor takes a feature's attributes. */
int edt__ffilter_atr_pick_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    // Starts a feature pick whose result goes to edt__ffilter_atr_picked.
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, 0, pd, name, edt__ffilter_atr_picked));
    return E_OK;
}

/* edt__ffilter_atr_picked
 *     One picked feature: "filter_atr_reset", then one "filter_atr_set" per
 *     attribute of the feature with its own value as the condition. */
int edt__ffilter_atr_picked(int edt_num, int, int lyrid, const void *pick)
{
    const edt_gsnap_ge_struc *ge = static_cast<const edt_gsnap_ge_struc *>(pick);
    GEN_ASSERT(L_PTR (ge), ARG);
    // Anything but one found feature with a valid index rings the bell and leaves the filter
    // unchanged.
    if (ge->found != 1 || ge->f_ind < 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    dml_fatr_struc fatr{};
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, ge->f_ind, &fatr));
    // The popup filter is reset before any set, so the picked feature's values replace the earlier
    // conditions.
    GEN_RAISE(atr_reset(edt_num));
    // Bounded both by the feature's value count and by DML_FATR_MAX_VALS.
    for (int k = 0; k < fatr.num_val && k < DML_FATR_MAX_VALS; k++) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, fatr.val[k].atr_num, &elem));
        GEN_ASSERT(L_PTR (elem), ARG);
        dml_atr_val val{};
        GEN_RAISE(dml__fatr_val2atr(lyrid, &fatr.val[k], &val));
        edt_atr_crit_struc e{};
        e.atr_num = fatr.val[k].atr_num;
        e.type = elem->type;
        // Each value becomes a checked condition. Numbers get equal bounds, so the conditions list
        // shows them as equalities.
        e.condition = 1;
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
            break;
        case DML_ATR_TYPE_TXT: {
            const char *txt = val.u.t;
            GEN_ASSERT(L_PTR (txt), ARG);
            gen__str_ncpy(e.u.t.txt, txt, sizeof(e.u.t.txt) - 1);
            e.u.t.txt[sizeof(e.u.t.txt) - 1] = '\0';
            break;
        }
        case DML_ATR_TYPE_OPT:
            e.u.opt = val.u.o;
            break;
        case DML_ATR_TYPE_INT:
            e.u.i.min = e.u.i.max = val.u.i;
            break;
        case DML_ATR_TYPE_FLT:
            e.u.f.min = e.u.f.max = val.u.f;
            break;
        default:
            GEN_ASSERT(elem->type & 0, ARG);
        }
        GEN_RAISE(edt__ffilter_atr_cmd_set(edt_num, EDT_FFILTER_POPUP, &e));
    }
    return E_OK;
}

/* edt__ffilter_atr_popup_close_cb
 *     "Close" and the window's close request: the popup is hidden. */
int edt__ffilter_atr_popup_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    // Only hides the page, so edt->atr_page stays valid and a reopening reuses it.
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

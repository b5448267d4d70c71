/* edt_fatr.cpp
 *     The current attributes of an editor (at most 100 values that
 *     operations give to features) and the Attributes Popup that keeps them:
 *     the job's definitions narrowed by entity kind, group and pattern, a
 *     value form per kind, the current list, a pick that takes over the
 *     attributes of one feature. Add and Reset issue "cur_atr_set" and
 *     "cur_atr_reset". */
#include "edt.h"
#include "edt_fselect_p.h"

#include "csn.h"
#include "gui.h"
#include "gui_util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Short name for the argument-check status returned by bad(), FATR_BAD and every GEN_ASSERT in
// this file.
#define ARG EDT_FATR_STATUS_ARG

namespace {

// The group field's text for no group narrowing. It is set at the popup's first opening, and
// kind_cb puts it back when the typed group has no attributes of the newly chosen kind.
const char *const ALL_GROUPS = "All Groups";
const char *const OBSOLETE = "Obsolete";

// One attribute record per editor slot, indexed by edt_num. Apart from edt__fatr_init, it is
// reached only through rec_of, which also requires the editor to exist.
edt_fatr_struc recs[EDT_MAX_EDITORS];

// Logs the failed condition with file and line, sounds the error bell and returns the argument
// status, so a caller can report and fail in one return statement.
int bad(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    gen__err_sound();
    return ARG;
}
// Wraps the condition text in parentheses and passes the caller's line, so the log names the
// failing check rather than bad itself.
#define FATR_BAD(c) bad("(" c ")", __LINE__)

// Null when edt_fselect_rec knows no editor for edt_num; every caller treats null as a bad editor.
edt_fatr_struc *rec_of(int edt_num)
{
    return edt_fselect_rec(edt_num) ? &recs[edt_num] : nullptr;
}

// A failed read, an unset name or an empty value gives def. Otherwise only a case-insensitive
// "yes" is true, so "no", "1" or "true" all give false.
bool cfg_flag(const char *name, bool def)
{
    std::string val;
    bool found = false;
    if (gen__cfg_get_text(name, &val, &found) != E_OK || !found || val.empty())
        return def;
    return strcasecmp(val.c_str(), "yes") == 0;
}

// Whether lists show prompts rather than names; true when edt_disp_attr_by_prompt is unset. lookup
// and edt__fatr_val_text both consult it, so a list text and the lookup of that text agree.
bool by_prompt()
{
    return cfg_flag("edt_disp_attr_by_prompt", true);
}

// Reads the attribute table id of the editor's step through the data layer's "job_atrid" argument.
// The id starts as NULL_DID so that a failed read leaves no stale id.
int job_atrid(int edt_num, int *atrid_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), ARG);
    *atrid_p = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", atrid_p);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    return E_OK;
}

/* A text field of the popup, reported and cut past 64 characters. */
std::string field_text(int pd, const char *name, const char *cond)
{
    // A failed read gives an empty string, which callers then use as an empty pattern, group or
    // text.
    char buf[256] = "";
    if (gui__page_get_text(pd, name, buf, sizeof buf) != E_OK)
        return "";
    // Longer texts are logged with cond through bad(), which also rings the bell, and are cut at
    // LEN_NAME. The status of bad is dropped, so the cut text is still used.
    if (std::strlen(buf) > LEN_NAME) {
        bad(cond, __LINE__);
        buf[LEN_NAME] = 0;
    }
    return buf;
}

// Option index 1 of "change_atr_type" ("Components" in entity_opts) gives the component mask;
// index 0 or a failed read gives the feature mask.
int entity_mask(int pd)
{
    int chosen = 0;
    if (gui__page_get_option(pd, "change_atr_type", &chosen) != E_OK)
        return DML_ATR_MASK_FEATURE;
    return chosen == 1 ? DML_ATR_MASK_COMPONENT : DML_ATR_MASK_FEATURE;
}

// Every popup callback finds its editor through the page data stored by gui__page_set_data at
// creation. A number with no editor record is reported as a bad argument.
int editor_of(int pd, int *edt_num_p)
{
    *edt_num_p = -1;
    GEN_RAISE(gui__page_get_data(pd, edt_num_p));
    if (!rec_of(*edt_num_p))
        return FATR_BAD("L_PTR (edt)");
    return E_OK;
}

/* Looks an item of the names list up: by prompt or by name. */
int lookup(int atrid, const char *text, int *atr_num_p)
{
    // Both entity kinds are searched, so a text from either kind's list resolves whatever the
    // popup's kind option shows.
    const int mask = DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT;
    // Must follow the same setting as the list fill, because the list shows prompts exactly when
    // by_prompt is true.
    if (by_prompt())
        GEN_RAISE(dml__atr_prompt2num(atrid, text, mask, atr_num_p));
    else
        GEN_RAISE(dml__atr_name2num(atrid, text, mask, atr_num_p));
    return E_OK;
}

// Value forms indexed by kind + 1: entry 0 is the empty form for kind -1, then one form for each
// kind 0 to 6. The kids table in build() must keep the same order.
const char *const forms[] = {"form_atr_params_none", "form_atr_params_bol",      "form_atr_params_txt",
                             "form_atr_params_opt",  "form_atr_params_int",      "form_atr_params_flt",
                             "form_atr_params_inch_flt", "form_atr_params_mil_flt"};

// Callbacks named by the element tables that build() fills; they are defined at the end of the
// file.
int kind_cb(int pd, const char *name, gui_page_resp_struc *resp);
int group_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int pattern_cb(int pd, const char *name, gui_page_resp_struc *resp);
int name_cb(int pd, const char *name, gui_page_resp_struc *resp);
int add_cb(int pd, const char *name, gui_page_resp_struc *resp);
int int_cb(int pd, const char *name, gui_page_resp_struc *resp);
int flt_cb(int pd, const char *name, gui_page_resp_struc *resp);
int pick_cb(int pd, const char *name, gui_page_resp_struc *resp);
int reset_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);

// Index 0 and index 1 as read by entity_mask; reordering these swaps which mask each choice gives.
const char *entity_opts[2] = {"Features", "Components"};
gui_page_opt_struc entity_ext = {0, 0, 0, 2, 0, 2, entity_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// The only text field extension that names a callback: group_pb_cb, which opens the group chooser.
gui_page_textf_struc group_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, group_pb_cb, 0, 0, 0, 0};
gui_page_textf_struc field10_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc field8_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc txt_ext = {20, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// Both lists name add_cb in their extension, the same callback the Add button uses.
gui_page_list_struc names_ext = {12, 0, add_cb, 1, nullptr};
gui_page_list_struc opt_ext = {3, 0, add_cb, 1, nullptr};
gui_page_list_struc vals_ext = {20, 0, nullptr, 1, nullptr};

// Static element tables, each ended by a zeroed element. The forms point into one another's
// arrays, so these arrays back every popup built from elems.
gui_page_e_struc name_kids[6], none_kids[1], txt_kids[2], opt_kids[2], int_kids[2], flt_kids[2], inch_kids[2],
    mil_kids[2], param_forms[9], params_kids[3], left_kids[4], vals_kids[3], right_kids[4], elems[4];
// Set by the first build(), so the tables are filled once and shared by the popups of all editors.
bool built = false;

// Fills one element through gui__util_elem with font cbr12 and the same two fixed arguments for
// every element. cb, client and ext default to none.
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                    gui_page_cb cb = nullptr, int client = 0, void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, -2, left, -2, cb, client, ext);
}

// Nesting: the top level holds the left form (entity, group, filter, names list, parameter forms,
// Add), the right form (values list, pick, Reset) and Close.
void build()
{
    if (built)
        return;
    built = true;
    // U is the background of the forms, buttons and entity option; F is the background of the
    // entry fields and lists.
    const int U = 608585, F = 999980;
    name_kids[0] = el(GUI_PAGE_E_LABELS, "label_atr_name", 999999, "Attributes", 0, -1, -1);
    name_kids[1] = el(GUI_PAGE_E_OPTION, "change_atr_type", U, "Entity : ", 0, -3, -1, kind_cb, 0, &entity_ext);
    name_kids[2] = el(GUI_PAGE_E_TEXTF, "group_filter", F, "Group  : ", 0, -3, -1, nullptr, 0, &group_ext);
    name_kids[3] = el(GUI_PAGE_E_TEXTF, "atr_filter", F, "Filter : ", 0, -3, -1, pattern_cb, 0, &field10_ext);
    name_kids[4] = el(GUI_PAGE_E_LIST, "atr_name_list", F, nullptr, 0, -3, -1, name_cb, 0, &names_ext);
    name_kids[5] = gui_page_e_struc{};
    none_kids[0] = gui_page_e_struc{};
    txt_kids[0] = el(GUI_PAGE_E_TEXTF, "txt", F, "Text : ", 0, -1, -1, nullptr, 0, &txt_ext);
    txt_kids[1] = gui_page_e_struc{};
    opt_kids[0] = el(GUI_PAGE_E_LIST, "opt", F, nullptr, 0, -1, -1, nullptr, 0, &opt_ext);
    opt_kids[1] = gui_page_e_struc{};
    int_kids[0] = el(GUI_PAGE_E_TEXTF, "int", F, "Value : ", 0, -1, -1, int_cb, 0, &field10_ext);
    int_kids[1] = gui_page_e_struc{};
    flt_kids[0] = el(GUI_PAGE_E_TEXTF, "flt", F, "Value : ", 0, -1, -1, flt_cb, 0, &field10_ext);
    flt_kids[1] = gui_page_e_struc{};
    inch_kids[0] = el(GUI_PAGE_E_TEXTF, "inch_flt", F, "Value : ", 0, -1, -1, flt_cb, 0, &field8_ext);
    inch_kids[1] = gui_page_e_struc{};
    mil_kids[0] = el(GUI_PAGE_E_TEXTF, "mil_flt", F, "Value : ", 0, -1, -1, flt_cb, 0, &field8_ext);
    mil_kids[1] = gui_page_e_struc{};
    // kids follows the order of forms: none_kids for index 0 and again for boolean, which needs no
    // input, then the text, option, int, float, inch and mil fields.
    gui_page_e_struc *kids[8] = {none_kids, none_kids, txt_kids, opt_kids, int_kids, flt_kids, inch_kids, mil_kids};
    // The first parameter form is placed with -1 and the others with -3, the same pairing used for
    // the first and the following children of every form here.
    for (int k = 0; k < 8; k++)
        param_forms[k] = el(GUI_PAGE_E_FORM, forms[k], U, nullptr, 0, k == 0 ? -1 : -3, -1, nullptr, 0, kids[k]);
    param_forms[8] = gui_page_e_struc{};
    params_kids[0] = el(GUI_PAGE_E_LABELS, "label_atr_params", 999999, "Parameters", 0, -1, -1);
    params_kids[1] = el(GUI_PAGE_E_FORM, "form_atr_params", U, nullptr, 0, -3, -1, nullptr, 0, param_forms);
    params_kids[2] = gui_page_e_struc{};
    left_kids[0] = el(GUI_PAGE_E_FORM, "form_atr_name", U, nullptr, 0, -1, -1, nullptr, 0, name_kids);
    left_kids[1] = el(GUI_PAGE_E_FORM, "atr_params", U, nullptr, 0, -3, -1, nullptr, 0, params_kids);
    left_kids[2] = el(GUI_PAGE_E_BUTTON, "add", U, "Add", 0, -3, -1, add_cb);
    left_kids[3] = gui_page_e_struc{};
    vals_kids[0] = el(GUI_PAGE_E_LABELS, "label_atr_vals", 999999, "Values", 0, -1, -1);
    vals_kids[1] = el(GUI_PAGE_E_LIST, "atr_vals_list", F, nullptr, 0, -3, -1, nullptr, 0, &vals_ext);
    vals_kids[2] = gui_page_e_struc{};
    right_kids[0] = el(GUI_PAGE_E_FORM, "form_atr_vals", U, nullptr, 0, -1, -1, nullptr, 0, vals_kids);
    right_kids[1] = el(GUI_PAGE_E_PIXBUTTON, "sel_f", U, "sym_sel", 0, -3, -1, pick_cb);
    right_kids[2] = el(GUI_PAGE_E_BUTTON, "reset", U, "Reset", 1, -3, -3, reset_cb);
    right_kids[3] = gui_page_e_struc{};
    elems[0] = el(GUI_PAGE_E_FORM, "form_atr_left", U, nullptr, 0, -1, -1, nullptr, 0, left_kids);
    elems[1] = el(GUI_PAGE_E_FORM, "form_atr_right", U, nullptr, 1, -1, -3, nullptr, 0, right_kids);
    elems[2] = el(GUI_PAGE_E_BUTTON, "close", U, "Close", 0, -3, -1, close_cb);
    elems[3] = gui_page_e_struc{};
}

// Frees only when the definition's type is text, because u is a union and another type's bits must
// not be freed as a pointer. Nulling the pointer makes a second call do nothing.
void free_text(int atrid, dml_atr_val *v)
{
    dml_atr_elem *elem = nullptr;
    if (dml__atr_get_elem(atrid, v->atr_num, &elem) == E_OK && elem && elem->type == DML_ATR_TYPE_TXT && v->u.t) {
        GEN_FREE(v->u.t);
        v->u.t = nullptr;
    }
}

} // namespace

// Exposes the record under the same rule as rec_of: null for an editor that does not exist.
edt_fatr_struc *edt__fatr_rec(int edt_num)
{
    return rec_of(edt_num);
}

/* edt__fatr_init
 *     The editor's current attributes empty and no popup (at its opening). */
int edt__fatr_init(int edt_num)
{
    // Checks only the slot range, unlike rec_of, which also needs the editor to exist.
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, ARG);
    // -1 is the no-popup mark that every popup routine tests; edt__fatr_popup_open builds the
    // popup only while it is -1.
    recs[edt_num].atr_popup = -1;
    recs[edt_num].num_cur_val = 0;
    // Zeroes every value, so no text pointer from an earlier use remains in the record.
    std::memset(recs[edt_num].cur_val, 0, sizeof recs[edt_num].cur_val);
    return E_OK;
}

/* edt__fatr_val_text
 *     One line of the values list: the attribute by prompt or name and its
 *     value; floats in inches or mils shown in the editor's units. */
int edt__fatr_val_text(int edt_num, const dml_atr_val *val, char *buf, size_t len)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (val) && L_PTR (buf), ARG);
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    dml_atr_elem *elem = nullptr;
    if (dml__atr_get_elem(atrid, val->atr_num, &elem) != E_OK || !elem)
        return FATR_BAD("L_PTR (elem)");
    // The prompt is used only when it is non-empty; an empty prompt falls back to the name.
    const char *n = by_prompt() && elem->prompt[0] ? elem->prompt : elem->name;
    char opt[256] = "", num[64] = "", units[16] = "";
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        std::snprintf(buf, len, "%s", n);
        break;
    case DML_ATR_TYPE_TXT:
        std::snprintf(buf, len, "%s = %s", n, val->u.t ? val->u.t : "");
        break;
    case DML_ATR_TYPE_OPT:
        GEN_RAISE(dml__atr_opt_text(atrid, val->atr_num, val->u.o, opt));
        std::snprintf(buf, len, "%s = %s", n, opt);
        break;
    case DML_ATR_TYPE_INT:
        std::snprintf(buf, len, "%s = %d", n, val->u.i);
        break;
    case DML_ATR_TYPE_FLT: {
        // Units 1 and 2 are the inch and mil floats that match the popup's inch_flt and mil_flt
        // forms. Any other units value prints the number with an empty units text.
        const int kind = elem->u.f.units;
        if (kind == 1 || kind == 2)
            GEN_RAISE(gui__page_units_text(edt->units, kind, units));
        // With editor units 1, the stored value is multiplied by 25.4 before conversion; for
        // example, a stored 0.5 becomes 12.7. Otherwise the raw value is converted, with 5 passed
        // for inches and 4 for the rest.
        if (edt->units == 1 && (kind == 1 || kind == 2))
            GEN_RAISE(dml__data_num2str(val->u.f * 25.4, 4, 0, num));
        else
            GEN_RAISE(dml__data_num2str(val->u.f, kind == 1 ? 5 : 4, 0, num));
        std::snprintf(buf, len, "%s = %s %s", n, num, units);
        break;
    }
    default:
        return FATR_BAD("elem->type & 0");
    }
    return E_OK;
}

/* edt__fatr_vals_update
 *     "atr_vals_list": one line per current attribute, in order. */
int edt__fatr_vals_update(int edt_num)
{
    edt_fatr_struc *r = rec_of(edt_num);
    GEN_ASSERT(L_PTR(r), ARG);
    // Without a popup there is no list to fill; the values change only in the record.
    if (r->atr_popup < 0)
        return E_OK;
    // The list is cleared and refilled whole, so list item i always shows cur_val[i] and carries i
    // as its data.
    GEN_RAISE(gui__page_list_clear(r->atr_popup, "atr_vals_list"));
    for (int i = 0; i < r->num_cur_val; i++) {
        char line[512];
        GEN_RAISE(edt__fatr_val_text(edt_num, &r->cur_val[i], line, sizeof line));
        GEN_RAISE(gui__page_list_add(r->atr_popup, "atr_vals_list", line, i));
    }
    return E_OK;
}

/* edt__fatr_set_val
 *     Adds a value, or replaces the value of the same attribute; 143002 when
 *     the list is full and the attribute new (nothing changes). */
int edt__fatr_set_val(int edt_num, const dml_atr_val *val)
{
    edt_fatr_struc *r = rec_of(edt_num);
    if (!L_PTR(r) || !L_PTR(val))
        return FATR_BAD("L_PTR (edt) && L_PTR (val)");
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    // Only this copy goes to dml__atr_check_val, so the caller's value is not touched by the
    // check. The caller's val is what gets stored.
    dml_atr_val checked = *val;
    GEN_RAISE(dml__atr_check_val(atrid, &checked));
    int entry = -1;
    // At most one entry per attribute is kept, so a second value for the same attribute replaces
    // the first instead of being added.
    for (int i = 0; i < r->num_cur_val && entry < 0; i++)
        if (r->cur_val[i].atr_num == val->atr_num)
            entry = i;
    const bool added = entry < 0;
    if (added) {
        // A full list refuses only a new attribute; replacing an existing one still works at
        // EDT_FATR_MAX_VALS entries.
        if (r->num_cur_val >= EDT_FATR_MAX_VALS) {
            GEN_TRACE();
            return EDT_FATR_STATUS_FULL;
        }
        entry = r->num_cur_val;
    }
    dml_atr_elem *elem = nullptr;
    if (dml__atr_get_elem(atrid, val->atr_num, &elem) != E_OK || !elem)
        return FATR_BAD("L_PTR (elem)");
    dml_atr_val &e = r->cur_val[entry];
    // The text is copied before the old one is freed, so a failed copy leaves the entry unchanged.
    // The record owns the stored copy, and free_text releases it.
    if (elem->type == DML_ATR_TYPE_TXT) {
        char *copy = GEN_STRDUP(val->u.t ? val->u.t : "");
        if (!L_PTR(copy))
            return FATR_BAD("L_PTR (cur_val[entry].u.t)");
        if (!added && e.u.t)
            GEN_FREE(e.u.t);
        e.atr_num = val->atr_num;
        e.u.t = copy;
    } else {
        // The entry being replaced belongs to the same attribute, so free_text frees something
        // only when that entry held text.
        if (!added)
            free_text(atrid, &e);
        e = *val;
    }
    // The count grows only after the new entry is fully written, so an earlier failure leaves
    // num_cur_val unchanged.
    if (added)
        r->num_cur_val++;
    // The values list, the add page and the attribute colours are then refreshed, in that order.
    GEN_RAISE(edt__fatr_vals_update(edt_num));
    GEN_RAISE(edt__fadd_update_page());
    GEN_RAISE(edt__fselect_change_atr_color(edt_num));
    return E_OK;
}

/* edt__fatr_free
 *     Empties the current attributes (also at the editor's close). */
int edt__fatr_free(int edt_num)
{
    edt_fatr_struc *r = rec_of(edt_num);
    if (!L_PTR(r))
        return FATR_BAD("L_PTR (edt)");
    // The attribute table id is needed only to tell which entries hold text, so it is fetched only
    // when there are entries.
    if (r->num_cur_val > 0) {
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(edt_num, &atrid));
        for (int i = 0; i < r->num_cur_val; i++)
            free_text(atrid, &r->cur_val[i]);
    }
    r->num_cur_val = 0;
    GEN_RAISE(edt__fatr_vals_update(edt_num));
    // The add page is refreshed only when csn__ver_is_view_only reports false.
    if (!csn__ver_is_view_only(0))
        GEN_RAISE(edt__fadd_update_page());
    GEN_RAISE(edt__fselect_change_atr_color(edt_num));
    return E_OK;
}

/* edt__fatr_get_fatr
 *     The current attributes as a feature attribute set of a layer (texts
 *     entered into the layer's text table). */
int edt__fatr_get_fatr(int edt_num, int lyrid, dml_fatr_struc *fatr)
{
    edt_fatr_struc *r = rec_of(edt_num);
    if (!L_PTR(r) || !L_PTR(fatr))
        return FATR_BAD("L_PTR (edt) && L_PTR (fatr_p)");
    // num_val stays 0 until every entry is converted, so a failure part-way through leaves an
    // empty set.
    fatr->num_val = 0;
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    for (int i = 0; i < r->num_cur_val; i++) {
        const dml_atr_val &v = r->cur_val[i];
        dml_atr_elem *elem = nullptr;
        if (dml__atr_get_elem(atrid, v.atr_num, &elem) != E_OK || !elem)
            return FATR_BAD("L_PTR (elem)");
        dml_fatr_val &f = fatr->val[i];
        f.atr_num = v.atr_num;
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
            // A boolean is stored simply as present, with value 1.
            f.u.b = 1;
            break;
        case DML_ATR_TYPE_TXT:
            // A text becomes the index returned by dml__fatr_check_txt in f.u.tind, not a pointer
            // to the record's copy.
            GEN_RAISE(dml__fatr_check_txt(lyrid, v.u.t ? v.u.t : "", &f.u.tind));
            break;
        case DML_ATR_TYPE_OPT:
            f.u.o = v.u.o;
            break;
        case DML_ATR_TYPE_INT:
            f.u.i = v.u.i;
            break;
        case DML_ATR_TYPE_FLT:
            f.u.f = v.u.f;
            break;
        default:
            return FATR_BAD("elem->type & 0");
        }
    }
    fatr->num_val = r->num_cur_val;
    return E_OK;
}

int edt__fatr_is_active(int edt_num, int *is_active_p)
{
    edt_fatr_struc *r = rec_of(edt_num);
    if (!L_PTR(r) || !L_PTR(is_active_p))
        return FATR_BAD("L_PTR (edt) && L_PTR (is_active_p)");
    *is_active_p = r->num_cur_val > 0;
    return E_OK;
}

/* edt__fatr_set_from_fatr
 *     The current attributes replaced by a feature attribute set. */
int edt__fatr_set_from_fatr(int edt_num, int lyrid, const dml_fatr_struc *fatr)
{
    // Only -1 is refused here; any other bad editor number is caught by edt__fatr_free.
    if (edt_num == -1 || !L_PTR(fatr))
        return FATR_BAD("edt_num != -1 && L_PTR(fatr_p)");
    // Freeing comes first, so a failure inside the loop leaves only the values set before it, not
    // the earlier list.
    GEN_RAISE(edt__fatr_free(edt_num));
    for (int i = 0; i < fatr->num_val; i++) {
        dml_atr_val v{};
        /* a text value is the layer's own, copied by the setting */
        GEN_RAISE(dml__fatr_val2atr(lyrid, &fatr->val[i], &v));
        // Each value goes through edt__fatr_set_val, so repeated attributes collapse to the last
        // one. A full list stops the loop with EDT_FATR_STATUS_FULL.
        GEN_RAISE(edt__fatr_set_val(edt_num, &v));
    }
    return E_OK;
}

/* ---- the commands ---- */

/* edt__fatr_cmd_set
 *     Gives "cur_atr_set" the attribute's name and its value by type, and
 *     runs it. */
int edt__fatr_cmd_set(int edt_num, dml_atr_val *val)
{
    if (!rec_of(edt_num) || !L_PTR(val))
        return FATR_BAD("L_PTR (edt) && L_PTR (val)");
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    // dml__atr_fix_val runs on the caller's value before any argument is read from it.
    GEN_RAISE(dml__atr_fix_val(atrid, val));
    dml_atr_elem *elem = nullptr;
    if (dml__atr_get_elem(atrid, val->atr_num, &elem) != E_OK || !elem)
        return FATR_BAD("L_PTR (elem)");
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    const char *c = "cur_atr_set";
    // The attribute is always passed by name, never by prompt, matching the dml__atr_name2num
    // lookup in edt__fatr_cur_atr_set.
    GEN_RAISE(win->set_args(edt_num, c, 1, "attribute", EDT_ARG_TEXT, elem->name));
    char opt[256] = "";
    switch (elem->type) {
    case DML_ATR_TYPE_TXT:
        GEN_RAISE(win->set_args(edt_num, c, 1, "text", EDT_ARG_TEXT, val->u.t ? val->u.t : ""));
        break;
    case DML_ATR_TYPE_OPT:
        GEN_RAISE(dml__atr_opt_text(atrid, val->atr_num, val->u.o, opt));
        GEN_RAISE(win->set_args(edt_num, c, 1, "option", EDT_ARG_TEXT, opt));
        break;
    case DML_ATR_TYPE_INT:
        GEN_RAISE(win->set_args(edt_num, c, 1, "int", EDT_ARG_INT, val->u.i));
        break;
    case DML_ATR_TYPE_FLT:
        GEN_RAISE(win->set_args(edt_num, c, 1, "float", EDT_ARG_REAL, (double)val->u.f));
        break;
    // A boolean carries only the "attribute" argument.
    case DML_ATR_TYPE_BOL:
        break;
    default:
        gen__log_report("INTERNAL", "%s at %s %d\n", "(elem->type & 0)", __FILE__, __LINE__);
        // An unknown type is logged the same way bad() logs, but returns 126001 and rings no bell.
        return 126001;
    }
    // The record is not changed here; the command's work, edt__fatr_cur_atr_set, stores the value.
    GEN_RAISE(win->exec(edt_num, c));
    return E_OK;
}

int edt__fatr_cmd_reset(int edt_num)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    // Only issues the command; nothing in the record changes within this routine.
    GEN_RAISE(win->exec(edt_num, "cur_atr_reset"));
    return E_OK;
}

/* edt__fatr_cur_atr_set
 *     The work of "cur_atr_set": the attribute by name with the field of its
 *     type made a value and set. */
int edt__fatr_cur_atr_set(int edt_num, const char *attribute, const char *text, const char *option, int ival,
                          double fval)
{
    GEN_ASSERT(L_PTR (rec_of(edt_num)) && L_PTR (attribute), ARG);
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    dml_atr_val v{};
    // Searches both entity kinds by name, matching the name that edt__fatr_cmd_set passes.
    GEN_RAISE(dml__atr_name2num(atrid, attribute, DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT, &v.atr_num));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, v.atr_num, &elem));
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        v.u.b = 1;
        break;
    case DML_ATR_TYPE_TXT:
        // The text stays the caller's; edt__fatr_set_val stores its own copy.
        v.u.t = (char *)(text ? text : "");
        break;
    case DML_ATR_TYPE_OPT:
        GEN_RAISE(dml__atr_opt_index(atrid, v.atr_num, option ? option : "", &v.u.o));
        break;
    case DML_ATR_TYPE_INT:
        v.u.i = ival;
        break;
    case DML_ATR_TYPE_FLT:
        // The double argument is narrowed to float for storage.
        v.u.f = (float)fval;
        break;
    default:
        return FATR_BAD("elem->type & 0");
    }
    GEN_RAISE(edt__fatr_set_val(edt_num, &v));
    return E_OK;
}

/* ---- the popup ---- */

/* edt__fatr_popup_open
 *     Makes the popup at the first opening (under the menubar), else
 *     refills its names; shows it. The entity kind is offered only for a
 *     step with EDA data or a footprint. */
int edt__fatr_popup_open(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    edt_fatr_struc *r = rec_of(edt_num);
    if (!L_PTR(edt) || !L_PTR(r))
        return FATR_BAD("L_PTR (edt)");
    // -1 only before the first opening. Later openings just refresh the names, because close_cb
    // hides the page and keeps atr_popup.
    if (r->atr_popup == -1) {
        build();
        const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
        gui_page_struc page{};
        page.bg = 608585;
        page.close_cb = close_cb;
        int pd = -1;
        // The popup is made through the window routines when they offer create_popup and the
        // editor has a page; otherwise it is a plain dialog with the same position and elements.
        if (win && win->create_popup && edt->page >= 0)
            GEN_RAISE(win->create_popup(edt_num, edt->page, "menubar", &page, elems,
                                        gen__nls_nlst(GEN_NLS_KEY("Attributes Popup")), 150, -100, 0, 0, &pd, 1));
        else
            GEN_RAISE(gui__page_create_dialog("Attributes Popup", 0, edt->page, "menubar", 150, -100, 0, 0, 1, &page,
                                              elems, &pd, nullptr, nullptr, 0));
        // The editor number is stored as page data before any callback can run, since every
        // callback finds its editor through editor_of.
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        // atr_popup is set before the fills below, because each of them returns at once while it
        // is negative.
        r->atr_popup = pd;
        GEN_RAISE(edt__fatr_vals_update(edt_num));
        // The defaults (all groups, pattern "*") must be in the fields before the first names fill
        // reads them.
        GEN_RAISE(gui__page_set_text(pd, "group_filter", ALL_GROUPS));
        GEN_RAISE(gui__page_set_text(pd, "atr_filter", "*"));
        GEN_RAISE(edt__fatr_names_update(edt_num, 0));
        // Kind -1 shows the empty form until an attribute is chosen.
        GEN_RAISE(edt__fatr_form_show(edt_num, -1, -1));
        GEN_RAISE(gui__page_set_focus(pd, "change_atr_type"));
        void *w = nullptr;
        int width = 0;
        // Widens the values list to the names list's widest item plus 10, keeping its height; any
        // failed query just leaves the default size.
        if (gui__page_get_list_widget(pd, "atr_name_list", &w) == E_OK && w &&
            gui__qt_list_max_width(w, &width) == E_OK && width > 0) {
            void *outer = nullptr, *inner = nullptr;
            int x = 0, y = 0, cw = 0, ch = 0;
            if (gui__page_get_widget(pd, "atr_vals_list", &outer, &inner) == E_OK &&
                gui__page_get_geometry(pd, "atr_vals_list", 0, &x, &y, &cw, &ch) == E_OK)
                gui__qt_resize(inner ? inner : outer, width + 10, ch);
        }
    } else {
        GEN_RAISE(edt__fatr_names_update(edt_num, 1));
    }
    GEN_RAISE(gui__page_show(r->atr_popup));
    gui__x_process_events();
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    // Components can be chosen only when the step has EDA data or is a footprint step; otherwise
    // the kind option is made insensitive.
    const bool kinds = edaid != NULL_DID || IS_FTP(edt->stpid);
    GEN_RAISE(gui__page_set_sensitivity(r->atr_popup, "change_atr_type", kinds ? 1 : 0));
    return E_OK;
}

/* edt__fatr_names_update
 *     "atr_name_list": the definitions of the chosen kind and group matching
 *     the pattern (the group "Obsolete" only on request), sorted. */
int edt__fatr_names_update(int edt_num, int reset)
{
    edt_fatr_struc *r = rec_of(edt_num);
    GEN_ASSERT(L_PTR(r), ARG);
    if (r->atr_popup < 0)
        return E_OK;
    const int pd = r->atr_popup;
    // Both filters are read from their fields on every refresh, so typed text takes effect at the
    // next refresh.
    const std::string pattern =
        field_text(pd, "atr_filter", "(STRLEN(tresp.r.textf.text) <= (sizeof(atr_filter)-1))");
    const std::string group =
        field_text(pd, "group_filter", "(STRLEN(tresp.r.textf.text) <= (sizeof(group_filter)-1))");
    GEN_RAISE(
        edt__fselect_atr_names_fill(edt_num, pd, "atr_name_list", entity_mask(pd), group.c_str(), pattern.c_str()));
    // A reset also shows the empty form; the first opening passes 0 and shows the form itself
    // afterwards.
    if (reset)
        GEN_RAISE(edt__fatr_form_show(edt_num, -1, -1));
    return E_OK;
}

// Compares two name pointers by gen__str_cmp, in the shape qsort expects.
int edt__fatr_group_cmp(const void *a, const void *b)
{
    return gen__str_cmp(*(const char *const *)a, *(const char *const *)b);
}

/* edt__fatr_group_list
 *     "All Groups" and the distinct groups of the chosen kind, sorted; 143001
 *     when they reach 100. The names are the caller's. */
int edt__fatr_group_list(int edt_num, char ***names_p, int *num_p)
{
    edt_fatr_struc *r = rec_of(edt_num);
    GEN_ASSERT(L_PTR (r) && L_PTR (names_p) && L_PTR (num_p), ARG);
    *names_p = nullptr;
    *num_p = 0;
    // Without a popup the feature kind is used.
    const int mask = r->atr_popup >= 0 ? entity_mask(r->atr_popup) : DML_ATR_MASK_FEATURE;
    GEN_RAISE(edt__fselect_atr_groups(edt_num, mask, names_p, num_p));
    return E_OK;
}

/* edt__fatr_group_list_cb
 *     The chosen group (an empty text for none) into "group_filter". */
int edt__fatr_group_list_cb(int pd, const char *name)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    // A null name empties the field, which the next names fill reads as an empty group.
    GEN_RAISE(gui__page_set_text(pd, "group_filter", L_PTR(name) ? name : ""));
    GEN_RAISE(edt__fatr_names_update(edt_num, 1));
    return E_OK;
}

/* edt__fatr_form_show
 *     The value form of a kind (-1 none, 0 boolean ... 6 float in mils); for
 *     an option the options offered, without deleted and "reserved" ones. */
int edt__fatr_form_show(int edt_num, int atr_num, int kind)
{
    edt_fatr_struc *r = rec_of(edt_num);
    // kind ranges from -1 to 6, so forms[kind + 1] stays within the eight forms.
    if (!L_PTR(r) || kind < -1 || kind > 6)
        return FATR_BAD("L_PTR (edt) && type >= -1 && type < (int) (LENGTH (forms) - 1)");
    if (r->atr_popup < 0)
        return E_OK;
    const int pd = r->atr_popup;
    // Every form is made insensitive first, so exactly one ends up active.
    for (const char *f : forms)
        GEN_RAISE(gui__page_set_sensitivity(pd, f, 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, forms[kind + 1], 1));
    // Only the option list is refilled; the other forms keep the text of their last use.
    if (kind == DML_ATR_TYPE_OPT) {
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(edt_num, &atrid));
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        if (!elem || elem->type != DML_ATR_TYPE_OPT)
            return FATR_BAD("elem->type == type");
        GEN_RAISE(gui__page_list_clear(pd, "opt"));
        for (int i = 0; i < elem->u.o.num_opts; i++) {
            // del is checked only when it is set. Each item added keeps its definition index i as
            // data, so the shown positions can skip indexes.
            if ((elem->u.o.del && elem->u.o.del[i]) || std::strncmp(elem->u.o.opts[i], "reserved", 8) == 0)
                continue;
            GEN_RAISE(gui__page_list_add(pd, "opt", elem->u.o.opts[i], i));
        }
    }
    return E_OK;
}

/* edt__fatr_selected
 *     The one attribute chosen in "atr_name_list": its text, number, type
 *     and the units of a float; *set_p 0 when none. */
int edt__fatr_selected(int edt_num, char *name, int *atr_num_p, int *type_p, int *units_p, int *set_p)
{
    edt_fatr_struc *r = rec_of(edt_num);
    if (!L_PTR(r) || !L_PTR(name) || !L_PTR(atr_num_p) || !L_PTR(type_p) || !L_PTR(set_p))
        return FATR_BAD("L_PTR (edt) && L_PTR (name_p) && L_PTR (atr_num_p) && L_PTR (type_p) && L_PTR (set_p)");
    *set_p = 0;
    if (units_p)
        *units_p = 0;
    if (r->atr_popup < 0)
        return E_OK;
    void *w = nullptr;
    GEN_RAISE(gui__page_get_list_widget(r->atr_popup, "atr_name_list", &w));
    int num = 0, *positions = nullptr;
    char **texts = nullptr;
    GEN_RAISE(gui__qt_list_get_selected(w, &num, &positions, &texts));
    // The one text needed is copied before the returned texts are freed.
    const std::string text = num == 1 && texts && texts[0] ? texts[0] : "";
    for (int i = 0; texts && i < num; i++)
        GEN_FREE(texts[i]);
    // No choice or several choices leave *set_p at 0 and the name untouched.
    if (num != 1)
        return E_OK;
    gen__str_cpy(name, text.c_str(), DML_ATR_LEN_NAME);
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    int n = -1;
    // The shown text is a prompt or a name, so lookup follows the same by_prompt setting to find
    // the number.
    GEN_RAISE(lookup(atrid, text.c_str(), &n));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, n, &elem));
    *atr_num_p = n;
    *type_p = elem->type;
    // The units are filled only for a float; every other type leaves 0.
    if (units_p && elem->type == DML_ATR_TYPE_FLT)
        *units_p = elem->u.f.units;
    *set_p = 1;
    return E_OK;
}

/* edt__fatr_add
 *     Add: the chosen attribute with the value of its form issued as
 *     "cur_atr_set"; a missing or unreadable value only rings the bell. */
int edt__fatr_add(int pd)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    char name[DML_ATR_LEN_NAME + 1] = "";
    int atr_num = -1, type = 0, units = 0, set = 0;
    GEN_RAISE(edt__fatr_selected(edt_num, name, &atr_num, &type, &units, &set));
    // No chosen attribute only rings the bell, and the status stays E_OK.
    if (!set) {
        gui__x_beep(50);
        return E_OK;
    }
    dml_atr_val v{};
    v.atr_num = atr_num;
    char text[256] = "";
    // keep owns the text until edt__fatr_cmd_set has passed it on, because v.u.t points into it.
    std::string keep;
    switch (type) {
    case DML_ATR_TYPE_BOL:
        v.u.b = 1;
        break;
    case DML_ATR_TYPE_TXT:
        keep = field_text(pd, "txt", "(STRLEN(resp2.r.textf.text) <= (sizeof(text)-1))");
        v.u.t = (char *)keep.c_str();
        break;
    case DML_ATR_TYPE_OPT: {
        void *w = nullptr;
        GEN_RAISE(gui__page_get_list_widget(pd, "opt", &w));
        int num = 0, *positions = nullptr;
        char **texts = nullptr;
        GEN_RAISE(gui__qt_list_get_selected(w, &num, &positions, &texts));
        // Only the first chosen option is used.
        keep = num > 0 && texts && texts[0] ? texts[0] : "";
        for (int i = 0; texts && i < num; i++)
            GEN_FREE(texts[i]);
        if (num < 1) {
            gui__x_beep(50);
            return E_OK;
        }
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(edt_num, &atrid));
        GEN_RAISE(dml__atr_opt_index(atrid, atr_num, keep.c_str(), &v.u.o));
        break;
    }
    case DML_ATR_TYPE_INT: {
        GEN_RAISE(gui__page_get_text(pd, "int", text, sizeof text));
        // An empty field, or one that does not start with a number, beeps. sscanf takes a leading
        // number, so "12abc" reads as 12.
        if (!*text || std::sscanf(text, "%d", &v.u.i) != 1) {
            gui__x_beep(50);
            return E_OK;
        }
        break;
    }
    case DML_ATR_TYPE_FLT: {
        // Units 1 read inch_flt, 2 read mil_flt and others read flt: the same field that name_cb's
        // kinds 5 and 6 show.
        const char *field = units == 1 ? "inch_flt" : units == 2 ? "mil_flt" : "flt";
        GEN_RAISE(gui__page_get_text(pd, field, text, sizeof text));
        float f = 0;
        if (!*text || std::sscanf(text, "%f", &f) != 1) {
            gui__x_beep(50);
            return E_OK;
        }
        // With editor units 1, the typed number is scaled by the inverse of 25.4; for example,
        // 12.7 becomes 0.5, the value edt__fatr_val_text shows back as 12.7.
        if ((units == 1 || units == 2) && edt && edt->units == 1)
            f = (float)(f * 0.03937007874015748);
        v.u.f = f;
        break;
    }
    default:
        return FATR_BAD("elem->type & 0");
    }
    GEN_RAISE(edt__fatr_cmd_set(edt_num, &v));
    return E_OK;
}

/* edt__fatr_picked
 *     The attributes of one picked feature become the current ones: one
 *     "cur_atr_reset", then one "cur_atr_set" each. */
int edt__fatr_picked(int edt_num, int data, int lyrid, const void *pick)
{
    (void)data;
    if (!L_PTR(pick))
        return FATR_BAD("L_PTR (ge)");
    const edt_gsnap_ge_struc *ge = (const edt_gsnap_ge_struc *)pick;
    // Nothing found or no feature index only beeps, and the current attributes stay.
    if (ge->found != 1 || ge->f_ind < 0) {
        gui__x_beep(50);
        return E_OK;
    }
    dml_fatr_struc fatr{};
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, ge->f_ind, &fatr));
    // The reset is issued only after the feature's attributes were read, so a failed read keeps
    // the current ones.
    GEN_RAISE(edt__fatr_cmd_reset(edt_num));
    for (int i = 0; i < fatr.num_val; i++) {
        dml_atr_val v{};
        /* a text value is the layer's own, copied by the command */
        GEN_RAISE(dml__fatr_val2atr(lyrid, &fatr.val[i], &v));
        // Each value is its own command, so a later failure keeps the values issued before it.
        GEN_RAISE(edt__fatr_cmd_set(edt_num, &v));
    }
    return E_OK;
}

/* edt__fatr_kind_set
 *     Sets "change_atr_type" of the open popup and refreshes the names. */
int edt__fatr_kind_set(int edt_num, int index)
{
    edt_fatr_struc *r = rec_of(edt_num);
    GEN_ASSERT(L_PTR(r), ARG);
    if (r->atr_popup < 0)
        return E_OK;
    // Refreshes the names with a reset, but unlike kind_cb it leaves the group field as it is.
    GEN_RAISE(gui__page_set_options(r->atr_popup, "change_atr_type", &index, 1));
    GEN_RAISE(edt__fatr_names_update(edt_num, 1));
    return E_OK;
}

/* edt__fatr_value_field_update
 *     The current value of the chosen inch or mil attribute into its field. */
int edt__fatr_value_field_update(int edt_num)
{
    edt_fatr_struc *r = rec_of(edt_num);
    GEN_ASSERT(L_PTR(r), ARG);
    if (r->atr_popup < 0)
        return E_OK;
    GEN_RAISE(edt__fatr_vals_update(edt_num));
    char name[DML_ATR_LEN_NAME + 1] = "";
    int atr_num = -1, type = 0, units = 0, set = 0;
    GEN_RAISE(edt__fatr_selected(edt_num, name, &atr_num, &type, &units, &set));
    // Only float attributes in inches (1) or mils (2) get their field filled.
    if (!set || type != DML_ATR_TYPE_FLT || (units != 1 && units != 2))
        return E_OK;
    edt_struc *edt = edt_fselect_rec(edt_num);
    // The first current value of that attribute is shown; with no current value the field stays as
    // it is.
    for (int i = 0; i < r->num_cur_val; i++) {
        if (r->cur_val[i].atr_num != atr_num)
            continue;
        char num[64] = "";
        // Same scaling as edt__fatr_val_text: multiplied by 25.4 for editor units 1, otherwise 5
        // is passed for inches and 4 for mils.
        if (edt->units == 1)
            GEN_RAISE(dml__data_num2str(r->cur_val[i].u.f * 25.4, 4, 0, num));
        else
            GEN_RAISE(dml__data_num2str(r->cur_val[i].u.f, units == 1 ? 5 : 4, 0, num));
        GEN_RAISE(gui__page_set_text(r->atr_popup, units == 1 ? "inch_flt" : "mil_flt", num));
        break;
    }
    return E_OK;
}

namespace {

int kind_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    const std::string group =
        field_text(pd, "group_filter", "(STRLEN(tresp.r.textf.text) <= (sizeof(group_filter)-1))");
    // A typed group other than All Groups is kept only when the new kind uses it; otherwise the
    // field returns to All Groups so the list does not go empty.
    if (strcasecmp(group.c_str(), ALL_GROUPS) != 0) {
        int used = 0;
        GEN_RAISE(edt__fselect_atr_group_of_kind(edt_num, entity_mask(pd), group.c_str(), &used));
        if (!used)
            GEN_RAISE(gui__page_set_text(pd, "group_filter", ALL_GROUPS));
    }
    GEN_RAISE(edt__fatr_names_update(edt_num, 1));
    return E_OK;
}

int group_chosen(int client, const char *text)
{
    // client is the popup page passed to the list popup, and it serves here as pd.
    GEN_RAISE(edt__fatr_group_list_cb(client, text));
    return E_OK;
}

int group_pb_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(edt__fatr_group_list(edt_num, &names, &num));
    const int status =
        edt__fselect_list_popup(pd, "group_filter", "Select Attribute by Group", names, num, pd, group_chosen);
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

int pattern_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    GEN_RAISE(edt__fatr_names_update(edt_num, 1));
    return E_OK;
}

int name_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    char name[DML_ATR_LEN_NAME + 1] = "";
    int atr_num = -1, type = 0, units = 0, set = 0;
    GEN_RAISE(edt__fatr_selected(edt_num, name, &atr_num, &type, &units, &set));
    int kind = -1;
    if (set) {
        kind = type;
        if (type == DML_ATR_TYPE_FLT && (units == 1 || units == 2))
            kind = units == 1 ? 5 : 6;
    }
    GEN_RAISE(edt__fatr_form_show(edt_num, atr_num, kind));
    return E_OK;
}

int add_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(edt__fatr_add(pd));
    return E_OK;
}

int number_check(int pd, const char *name, const char *fmt)
{
    char text[256] = "";
    GEN_RAISE(gui__page_get_text(pd, name, text, sizeof text));
    int i = 0;
    float f = 0;
    // A fmt whose second character is 'd' reads into the int; any other format reads a float.
    const bool ok = fmt[1] == 'd' ? std::sscanf(text, fmt, &i) == 1 : std::sscanf(text, fmt, &f) == 1;
    // An unreadable or empty number beeps and empties the field, so edt__fatr_add later beeps on
    // the empty text too.
    if (!ok) {
        gui__x_beep(50);
        GEN_RAISE(gui__page_set_text(pd, name, ""));
    }
    return E_OK;
}

int int_cb(int pd, const char *name, gui_page_resp_struc *)
{
    return number_check(pd, name, "%d");
}

int flt_cb(int pd, const char *name, gui_page_resp_struc *)
{
    return number_check(pd, name, "%f");
}

int pick_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    // Starts a feature pick with the page and the button's name; edt__fatr_picked receives the
    // picked feature.
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, 0, pd, name, edt__fatr_picked));
    return E_OK;
}

int reset_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    GEN_RAISE(edt__fatr_cmd_reset(edt_num));
    return E_OK;
}

int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    // The assign buttons are made insensitive before the page is hidden. Hiding keeps atr_popup
    // valid for the next opening.
    GEN_RAISE(edt__compxtr_unsensitive_assign_buttons());
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

} // namespace

/* edt_ffilter_syms.cpp
 *     The include and exclude symbol lists of the Features Filter popup (kinds
 *     0 and 1, given to "filter_set" on "popup") and of the reference
 *     selection popup (kinds 2 and 3, written into its fields): symbols chosen
 *     in a Symbols Histogram popup or taken from a picked feature replace the
 *     list or are added to it. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define ARG EDT_FFILTER_STATUS_ARG

namespace {


const char *const list_fields[EDT_SYMS_LISTS] = {"include_syms", "exclude_syms", "include_syms", "exclude_syms"};

/* A reference selection popup's field (at most 1,000 characters). */
std::string ref_field(int pd, const char *name)
{
    char buf[1001] = "";
    if (pd < 0 || gui__page_get_text(pd, name, buf, (int)sizeof(buf)) != E_OK)
        return "";
    return buf;
}

/* The histogram of a list kind: the affected layers through a copy of the
 * filter "popup" without its symbol lists (every feature when the filter is
 * off), or the reference layers of the reference selection popup. */
int build_hist(int edt_num, int kind, dml_fsym_hist_struc **hist_p, int *num_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    std::vector<int> ids;
    f_filter copy{};
    bool copied = false;
    if (kind <= 1) {
        int num = 0, lyrid = NULL_DID;
        while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid))
            ids.push_back(lyrid);
        f_filter *popup = nullptr;
        GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &popup));
        if (popup->active) {
            GEN_RAISE(dml__f_filter_init(&copy));
            copied = true;
            int status = dml__f_filter_copy(popup, &copy);
            if (status == E_OK)
                status = dml__f_filter_fsym_free(&copy, 0);
            if (status == E_OK)
                status = dml__f_filter_fsym_free(&copy, 1);
            if (status != E_OK) {
                dml__f_filter_free(&copy);
                GEN_RAISE(status);
            }
        }
    } else {
        const std::string layers = ref_field(edt->ref_page, "layers");
        int names = 1;
        for (char ch : layers)
            names += ch == ';';
        ids.assign((size_t)names, NULL_DID);
        int num_ids = 0;
        GEN_RAISE(edt__ffilter_ref_layer_ids(edt_num, layers.c_str(), 1, ids.data(), &num_ids));
        ids.resize((size_t)num_ids);
    }
    int alloc = 0;
    int status = dml__f_fsym_hist(ids.data(), (int)ids.size(), copied ? &copy : nullptr, DML_F_FIND_ALL, hist_p,
                                  num_p, &alloc);
    if (copied)
        dml__f_filter_free(&copy);
    GEN_RAISE(status);
    return E_OK;
}

/* The list kind whose slot holds a page, searched in the given order. */
int kind_of_page(const edt_struc *edt, int page, const int *order)
{
    for (int i = 0; i < EDT_SYMS_LISTS; i++)
        if (edt->syms_hist_page[order[i]] == page)
            return order[i];
    return -1;
}

} // namespace

/* edt__ffilter_syms_hist_open
 *     The Symbols Histogram popup of a list kind, unless the one it has is
 *     still visible: the symbols in use with their counts, sorted. */
int edt__ffilter_syms_hist_open(int pd, int kind)
{
    int edt_num = -1;
    gui__page_get_data(pd, &edt_num);
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    GEN_ASSERT(kind >= 0 && kind < EDT_SYMS_LISTS, ARG);
    if (edt->syms_hist_page[kind] != -1) {
        int exists = 0, visible = 0;
        GEN_RAISE(gdm__fsym_hist_is_shown(edt->syms_hist_page[kind], &exists, &visible));
        if (exists && visible)
            return E_OK;
    }
    dml_fsym_hist_struc *hist = nullptr;
    int num = 0;
    GEN_RAISE(build_hist(edt_num, kind, &hist, &num));
    const int parent = kind <= 1 ? edt->ffilter_page : edt->ref_page;
    const char *elem = kind <= 1 ? "include_syms_pb_f" : "include_syms_pb";
    int status = gdm__fsym_hist_open(hist, num, edt->units, parent, elem, 15, 1, 0, 0, edt_num,
                                     edt__ffilter_syms_hist_ok, edt__ffilter_syms_hist_add,
                                     edt__ffilter_syms_hist_closed, &edt->syms_hist_page[kind]);
    if (hist)
        GEN_FREE(hist);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_syms_list_open
 *     "Include Symbols : " and "Exclude Symbols : " of the Features Filter
 *     popup (kinds 0, 1) and of the reference selection popup (2, 3). */
int edt__ffilter_syms_list_open(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (name), ARG);
    const bool exclude = std::strncmp(name, "exclude", 7) == 0;
    const bool ref = pd != edt__data_rec(edt_num)->ffilter_page;
    GEN_RAISE(edt__ffilter_syms_hist_open(pd, (ref ? 2 : 0) + (exclude ? 1 : 0)));
    return E_OK;
}

/* edt__ffilter_syms_set
 *     The chosen symbols joined with ";" in the editor's units, replacing the
 *     list or added after the current one; kinds 0 and 1 through "filter_set"
 *     on "popup", kinds 2 and 3 into the reference selection popup's field. */
int edt__ffilter_syms_set(int edt_num, const dml_fsym_hist_struc *fsym_hist, int num_fsym_hist, int kind, int add)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (fsym_hist) && num_fsym_hist > 0 && L_PTR (edt), ARG);
    GEN_ASSERT(kind >= 0 && kind < EDT_SYMS_LISTS, ARG);
    f_filter *filter = nullptr;
    if (kind <= 1)
        GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &filter));
    char *names = nullptr;
    GEN_RAISE(dml__f_fsym_hist_to_str(fsym_hist, num_fsym_hist, edt->units, &names));
    std::string current;
    if (add) {
        if (kind <= 1) {
            char *text = nullptr;
            int status = dml__fsym_filter_to_str(kind == 0 ? filter->include : filter->exclude, edt->units, &text);
            if (status != E_OK) {
                GEN_FREE(names);
                GEN_RAISE(status);
            }
            current = text ? text : "";
            if (text)
                GEN_FREE(text);
        } else {
            current = ref_field(edt->ref_page, list_fields[kind]);
        }
    }
    const size_t len = current.size() + std::strlen(names);
    GEN_CHECK(len + 2 > 0);
    char *buf = (char *)GEN_MALLOC(len + 2);
    if (!buf) {
        GEN_FREE(names);
        GEN_ASSERT(buf != NULL, EDT_FFILTER_STATUS_ALLOC);
    }
    std::snprintf(buf, len + 2, "%s%s%s", current.c_str(), current.empty() ? "" : ";", names);
    GEN_FREE(names);
    int status = E_OK;
    if (kind <= 1) {
        status = edt__ffilter_popup_syms_field_set(edt_num, list_fields[kind], buf);
        if (status == E_OK && edt->ffilter_page >= 0)
            status = gui__page_set_text(edt->ffilter_page, list_fields[kind], buf);
    } else if (edt->ref_page >= 0) {
        status = gui__page_set_text(edt->ref_page, list_fields[kind], buf);
    }
    GEN_FREE(buf);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_syms_hist_chosen
 *     Rows chosen in a Symbols Histogram popup: its list kind from the slot
 *     that holds its page. */
int edt__ffilter_syms_hist_chosen(const dml_fsym_hist_struc *hist, int num, int edt_num, int page_num, int add)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && page_num != -1, ARG);
    static const int order[EDT_SYMS_LISTS] = {2, 1, 0, 3};
    const int type = kind_of_page(edt, page_num, order);
    GEN_ASSERT(type != -1, ARG);
    GEN_RAISE(edt__ffilter_syms_set(edt_num, hist, num, type, add));
    return E_OK;
}

int edt__ffilter_syms_hist_ok(const dml_fsym_hist_struc *hist, int num, int edt_num, int page)
{
    GEN_RAISE(edt__ffilter_syms_hist_chosen(hist, num, edt_num, page, 0));
    return E_OK;
}

int edt__ffilter_syms_hist_add(const dml_fsym_hist_struc *hist, int num, int edt_num, int page)
{
    GEN_RAISE(edt__ffilter_syms_hist_chosen(hist, num, edt_num, page, 1));
    return E_OK;
}

/* edt__ffilter_syms_hist_closed
 *     A Symbols Histogram popup closed: its slot is emptied. */
int edt__ffilter_syms_hist_closed(int edt_num, int page)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    static const int order[EDT_SYMS_LISTS] = {0, 1, 3, 2};
    const int kind = kind_of_page(edt, page, order);
    if (kind != -1)
        edt->syms_hist_page[kind] = -1;
    return E_OK;
}

/* edt__ffilter_syms_pick
 *     The pick buttons: the next pick in the editor takes a feature's symbol
 *     (client value: 0 and 1 include, 2 and 3 exclude; 1 and 3 add). */
int edt__ffilter_syms_pick(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (resp), ARG);
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, resp->client_data, pd, name, edt__ffilter_syms_picked));
    return E_OK;
}

/* edt__ffilter_syms_picked
 *     One picked line, pad or arc: its symbol into the list; a surface, a
 *     text or not exactly one feature rings the bell. */
int edt__ffilter_syms_picked(int edt_num, int udata, int lyrid, const void *pick)
{
    const edt_gsnap_ge_struc *ge = static_cast<const edt_gsnap_ge_struc *>(pick);
    GEN_ASSERT(L_PTR (ge), ARG);
    if (ge->found != 1 || ge->f_ind < 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_ASSERT(udata >= 0 && udata <= 3, ARG);
    const int kind = udata <= 1 ? 0 : 1;
    const int add = udata == 1 || udata == 3;
    int type = -1, sym_type = 0, sym = 0;
    GEN_RAISE(dml__f_get_type(lyrid, ge->f_ind, &type, &sym_type, &sym));
    if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD && type != DML_F_TYPE_ARC) {
        edt__gdi_beep(50);
        return E_OK;
    }
    dml_fsym_hist_struc one{};
    one.sym_type = sym_type;
    one.sym = sym;
    one.count = 1;
    GEN_RAISE(edt__ffilter_syms_set(edt_num, &one, 1, kind, add));
    return E_OK;
}

/* edt__ffilter_popup_syms_field_set
 *     A symbol list text given to "filter_set" on "popup"; when the command
 *     refuses it the popup's fields are written back from the filter. */
int edt__ffilter_popup_syms_field_set(int edt_num, const char *name, const char *text)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (text), ARG);
    int status = edt__ffilter_popup_field_set(edt_num, name, EDT_ARG_TEXT, text);
    if (status != E_OK) {
        int s = edt__ffilter_popup_filter_refresh(edt_num);
        GEN_CHECK(s == E_OK);
        GEN_RAISE(status);
    }
    return E_OK;
}

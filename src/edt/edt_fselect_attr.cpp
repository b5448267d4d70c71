/* edt_fselect_attr.cpp
 *     Attribute operations on the selected features: the editor's current
 *     attributes given to them (added or replacing), and chosen attributes
 *     deleted from them; with the Change Attributes button colour and the
 *     list, group and pattern of the Delete Attributes popup. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"
#include "gui_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const char *const ALL_GROUPS = "All Groups";
const char *const OBSOLETE = "Obsolete";

dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

bool cfg_flag(const char *name, bool def)
{
    std::string val;
    bool found = false;
    if (gen__cfg_get_text(name, &val, &found) != E_OK || !found || val.empty())
        return def;
    return strcasecmp(val.c_str(), "yes") == 0;
}

int job_atrid(int edt_num, int *atrid_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    *atrid_p = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", atrid_p);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    return E_OK;
}

std::string page_text(int pd, const char *name)
{
    char buf[LEN_NAME + 2] = "";
    if (gui__page_get_text(pd, name, buf, sizeof buf) != E_OK)
        return "";
    if (std::strlen(buf) > LEN_NAME)
        buf[LEN_NAME] = 0;
    return buf;
}

int kind_mask(int pd, int *mask_p)
{
    int chosen = 0;
    GEN_RAISE(gui__page_get_option(pd, "delete_atr_type", &chosen));
    if (chosen < 0)
        return FSEL_BAD("oresp.r.opt.num_options == 1");
    *mask_p = chosen == 1 ? DML_ATR_MASK_COMPONENT : DML_ATR_MASK_FEATURE;
    return E_OK;
}

} // namespace

/* edt__fselect_area_name_check
 *     *has_p 1 when the job defines the feature attribute ".area_name" and
 *     the set holds it. */
int edt__fselect_area_name_check(int lyrid, const dml_fatr_struc *fatr, int *has_p)
{
    GEN_ASSERT(L_PTR (fatr) && L_PTR (has_p), EDT_FSELECT_STATUS_ARG);
    *has_p = 0;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    int num = -1;
    if (dml__atr_name2num_try(atrid, ".area_name", DML_ATR_MASK_FEATURE, &num) != E_OK || num < 0)
        return E_OK;
    for (int i = 0; i < fatr->num_val; i++)
        if (fatr->val[i].atr_num == num)
            *has_p = 1;
    return E_OK;
}

/* edt__fselect_change_atr
 *     Operation 13: the current attributes added to (mode 0) or replacing
 *     (mode 1) those of the features; the layer counts as modified only when
 *     ".area_name" is among them, else as changed. */
EDT_FSELECT_WORKER(edt__fselect_change_atr)
{
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p) && L_PTR (modified_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    *modified_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 4, find_mode));
    dml_fatr_struc fatr{};
    GEN_RAISE(edt__fatr_get_fatr(edt_num, lyrid, &fatr));
    GEN_RAISE(edt__fselect_area_name_check(lyrid, &fatr, modified_p));
    GEN_RAISE(dml__fglobal_set_attrs(lyrid, find_mode, nullptr, &fatr, fs->u.change_atr.mode, num_changed_p,
                                     online_of(ochk)));
    return E_OK;
}

/* edt__fselect_delete_atr
 *     Operation 19: the attributes named in the ";"-ended list removed. */
EDT_FSELECT_WORKER(edt__fselect_delete_atr)
{
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    if (modified_p)
        *modified_p = 1;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 4, find_mode));
    GEN_RAISE(dml__fglobal_delete_attrs(lyrid, find_mode, nullptr, fs->u.delete_atr.attributes, num_changed_p,
                                        online_of(ochk)));
    return E_OK;
}

/* edt__fselect_change_atr_color
 *     The "attr" button of the open Change Attributes Popup is coloured
 *     while the editor holds current attributes. */
int edt__fselect_change_atr_color(int edt_num)
{
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!L_PTR(g) || g->chg_atr_page < 0)
        return E_OK;
    int active = 0;
    GEN_RAISE(edt__fatr_is_active(edt_num, &active));
    GEN_RAISE(gui__page_set_bg_color(g->chg_atr_page, "attr", active ? 990000 : 608585));
    return E_OK;
}

/* edt__fselect_atr_names_fill
 *     A list element of a page: the definitions of the mask in the group
 *     ("All Groups" all; "Obsolete" only on request) matching the pattern, by
 *     prompt or name, sorted; each item's data is its attribute number. */
int edt__fselect_atr_names_fill(int edt_num, int pd, const char *list, int mask, const char *group,
                                const char *pattern)
{
    std::vector<char> pat(pattern, pattern + std::strlen(pattern));
    pat.push_back('\0');
    gen__str_trim_space(pat.data());
    const bool all = strcasecmp(group, ALL_GROUPS) == 0;
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    const bool prompt = cfg_flag("edt_disp_attr_by_prompt", true), obsolete = cfg_flag("edt_show_obsolete_attrs", false);
    GEN_RAISE(gui__page_list_clear(pd, list));
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    while (dml__atr_next_elem(atrid, 1, mask, &pos, &elem) == E_OK && elem) {
        if (!all && strcasecmp(elem->group, group) != 0)
            continue;
        if (!obsolete && strcasecmp(elem->group, OBSOLETE) == 0)
            continue;
        const char *text = prompt && elem->prompt[0] ? elem->prompt : elem->name;
        if (gen__str_match(text, pat.data()))
            GEN_RAISE(gui__page_list_add(pd, list, text, pos - 1));
    }
    GEN_RAISE(gui__page_list_sort(pd, list, 1));
    return E_OK;
}

/* edt__fselect_atr_group_of_kind
 *     *has_p 1 when a definition of the mask belongs to the group (case
 *     ignored). */
int edt__fselect_atr_group_of_kind(int edt_num, int mask, const char *group, int *has_p)
{
    *has_p = 0;
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    while (!*has_p && dml__atr_next_elem(atrid, 1, mask, &pos, &elem) == E_OK && elem)
        *has_p = strcasecmp(elem->group, group) == 0;
    return E_OK;
}

/* edt__fselect_list_popup
 *     The standard list popup over a page's element with the names (copied:
 *     the popup keeps them while it is up) and the choice routine. */
int edt__fselect_list_popup(int pd, const char *element, const char *title, char **names, int num, int client,
                            int (*chosen)(int client, const char *text))
{
    static std::vector<std::string> kept;
    static std::vector<const char *> items;
    kept.assign(names, names + num);
    items.clear();
    for (const std::string &n : kept)
        items.push_back(n.c_str());
    static gui_util_list_ext_struc ext{};
    ext.title = title;
    ext.ok_cb = chosen;
    GEN_RAISE(gui__util_list_popup(pd, element, items.data(), (int)items.size(), client, &ext));
    return E_OK;
}

/* edt__fselect_delete_atr_list_fill
 *     "list" of the Delete Attributes Popup from its kind, group and
 *     pattern. */
int edt__fselect_delete_atr_list_fill(int edt_num, int pd)
{
    int mask = 0;
    GEN_RAISE(kind_mask(pd, &mask));
    GEN_RAISE(edt__fselect_atr_names_fill(edt_num, pd, "list", mask, page_text(pd, "group_filter").c_str(),
                                          page_text(pd, "atr_filter").c_str()));
    return E_OK;
}

/* edt__fselect_delete_atr_groups
 *     "All Groups" and the distinct groups of the kind (case ignored, in
 *     definition order, then sorted case-sensitively); 143001 at a 99th
 *     group. The names are the caller's (gen__str_list_free). */
int edt__fselect_delete_atr_groups(int edt_num, int components, char ***names_p, int *num_p)
{
    GEN_RAISE(edt__fselect_atr_groups(edt_num, components ? DML_ATR_MASK_COMPONENT : DML_ATR_MASK_FEATURE, names_p,
                                      num_p));
    return E_OK;
}

/* edt__fselect_atr_groups
 *     The group list of the attribute popups for a mask. */
int edt__fselect_atr_groups(int edt_num, int mask, char ***names_p, int *num_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_p), EDT_FSELECT_STATUS_ARG);
    *names_p = nullptr;
    *num_p = 0;
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    const bool obsolete = cfg_flag("edt_show_obsolete_attrs", false);
    std::vector<std::string> names{ALL_GROUPS};
    int pos = 0;
    dml_atr_elem *elem = nullptr;
    while (dml__atr_next_elem(atrid, 1, mask, &pos, &elem) == E_OK && elem) {
        if (!elem->group[0] || (!obsolete && strcasecmp(elem->group, OBSOLETE) == 0))
            continue;
        bool known = false;
        for (size_t i = 1; i < names.size(); i++)
            known = known || strcasecmp(names[i].c_str(), elem->group) == 0;
        if (known)
            continue;
        names.push_back(elem->group);
        if ((int)names.size() >= EDT_MAX_ATR_GROUPS) {
            gen__log_report("INTERNAL", "%s at %s %d\n", "(names_list_num < MAX_ATR_GROUPS)", __FILE__, __LINE__);
            gen__err_sound();
            return EDT_FATR_STATUS_ARG;
        }
    }
    std::sort(names.begin() + 1, names.end(),
              [](const std::string &a, const std::string &b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    char **out = (char **)GEN_MALLOC((int)(names.size() * sizeof(char *)));
    GEN_ASSERT(L_PTR(out), EDT_FSELECT_STATUS_ARG);
    for (size_t i = 0; i < names.size(); i++)
        out[i] = GEN_STRDUP(names[i].c_str());
    *names_p = out;
    *num_p = (int)names.size();
    return E_OK;
}

/* edt__fselect_delete_atr_group_set
 *     The chosen group (or an empty text) into "group_filter"; the list
 *     refilled. */
int edt__fselect_delete_atr_group_set(int edt_num, int pd, const char *name)
{
    GEN_RAISE(gui__page_set_text(pd, "group_filter", L_PTR(name) ? name : ""));
    GEN_RAISE(edt__fselect_delete_atr_list_fill(edt_num, pd));
    return E_OK;
}

/* edt__fselect_delete_atr_kind
 *     After "delete_atr_type" changed: a group that the new kind does not
 *     have becomes "All Groups"; the list refilled. */
int edt__fselect_delete_atr_kind(int edt_num, int pd, int components)
{
    const std::string group = page_text(pd, "group_filter");
    if (strcasecmp(group.c_str(), ALL_GROUPS) != 0) {
        int used = 0;
        GEN_RAISE(edt__fselect_atr_group_of_kind(
            edt_num, components ? DML_ATR_MASK_COMPONENT : DML_ATR_MASK_FEATURE, group.c_str(), &used));
        if (!used)
            GEN_RAISE(gui__page_set_text(pd, "group_filter", ALL_GROUPS));
    }
    GEN_RAISE(edt__fselect_delete_atr_list_fill(edt_num, pd));
    return E_OK;
}

/* edt__fselect_delete_atr_check
 *     Before "sel_delete_atr": the questions, then the chosen items as
 *     names, each followed by ";", into the field "attributes". */
int edt__fselect_delete_atr_check(int edt_num, int pd)
{
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(edt_num, &atrid));
    const bool prompt = cfg_flag("edt_disp_attr_by_prompt", true);
    GEN_RAISE(edt__fselect_confirm(edt_num));
    void *w = nullptr;
    GEN_RAISE(gui__page_get_list_widget(pd, "list", &w));
    int num = 0, *positions = nullptr;
    char **texts = nullptr;
    GEN_RAISE(gui__qt_list_get_selected(w, &num, &positions, &texts));
    std::string names;
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        if (!prompt) {
            names += std::string(texts[i]) + ";";
            continue;
        }
        int n = -1;
        dml_atr_elem *elem = nullptr;
        status = dml__atr_prompt2num(atrid, texts[i], DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT, &n);
        if (status == E_OK)
            status = dml__atr_get_elem(atrid, n, &elem);
        if (status == E_OK && elem)
            names += std::string(elem->name) + ";";
    }
    for (int i = 0; texts && i < num; i++)
        GEN_FREE(texts[i]);
    GEN_RAISE(status);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_delete_atr", 1, "attributes", EDT_ARG_TEXT, names.c_str()));
    return E_OK;
}

/* ---- the popups' callbacks ---- */

namespace {

int group_chosen(int client, const char *text)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(client, &edt_num));
    GEN_RAISE(edt__fselect_delete_atr_group_set(edt_num, client, text));
    return E_OK;
}

} // namespace

int edt__fselect_change_atr_pb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    GEN_RAISE(edt__fatr_popup_open(edt_num));
    return E_OK;
}

/* The list button of "group_filter": the groups of the chosen kind. */
int edt__fselect_delete_atr_group_pb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1, chosen = 0;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    GEN_RAISE(gui__page_get_option(pd, "delete_atr_type", &chosen));
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(edt__fselect_delete_atr_groups(edt_num, chosen == 1, &names, &num));
    const int status =
        edt__fselect_list_popup(pd, "group_filter", "Select Attribute by Group", names, num, pd, group_chosen);
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

int edt__fselect_delete_atr_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    if (!L_PTR(resp) || resp->r.opt.num != 1)
        return FSEL_BAD("oresp.r.opt.num_options == 1");
    GEN_RAISE(edt__fselect_delete_atr_kind(edt_num, pd, resp->r.opt.opts[0] == 1));
    return E_OK;
}

int edt__fselect_delete_atr_filter_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__fselect_popup_editor(pd, &edt_num));
    GEN_RAISE(edt__fselect_delete_atr_list_fill(edt_num, pd));
    return E_OK;
}

int edt__fselect_delete_atr_all(int pd, const char *, gui_page_resp_struc *)
{
    int n = 0;
    GEN_RAISE(gui__page_list_count(pd, "list", &n));
    for (int i = 1; i <= n; i++)
        GEN_RAISE(gui__page_list_select_pos(pd, "list", i, 1));
    return E_OK;
}

int edt__fselect_delete_atr_reset(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_list_select_pos(pd, "list", -1, 0));
    return E_OK;
}

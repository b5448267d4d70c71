/* edt_fselect_comp.cpp
 *     The lists of selected components of an editor's component edit page:
 *     the part numbers and the reference designators of the selected
 *     components of the top and bottom component layers, each one string
 *     of entries joined by ";"; the page shows one of them. A list selects
 *     components again on the parts-library component layers. */
#include "edt.h"

#include "gui.h"

#include <cstring>
#include <string>

#define REC_ARG EDT_FSELECT_STATUS_ARG

namespace {

/* The record of an editor, else the report and 133001. */
int rec_of(int edt_num, edt_struc **edt_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), REC_ARG);
    *edt_p = edt;
    return E_OK;
}

/* The step's EDA record, or NULL_DID; the editor and its step are checked
 * with the given status. */
int eda_of(int edt_num, int status, int *edaid_p, dml_eda_struc **eda_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), status);
    GEN_ASSERT(edt->stpid != NULL_DID, status);
    *edaid_p = NULL_DID;
    *eda_p = nullptr;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, edaid_p));
    if (*edaid_p != NULL_DID)
        GEN_RAISE(dml__eda_get_eda(*edaid_p, eda_p));
    return E_OK;
}

int alloc_list(char **list_p, const char *check)
{
    if (*list_p)
        return E_OK;
    *list_p = (char *)GEN_CALLOC(EDT_COMP_LIST_LEN, 1);
    if (*list_p == nullptr) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", check, __FILE__, __LINE__);
        return REC_ARG;
    }
    return E_OK;
}

/* Appends an entry: ";" first when the list is not empty. */
void add_entry(char *list, const char *item)
{
    if (list[0] != '\0')
        std::strcat(list, ";");
    std::strcat(list, item);
}

/* Whether a component's feature is selected on the layer. */
int comp_selected(int lyrid, const dml_eda_comp_struc *comp, int *selected_p)
{
    uint8_t sel = 0;
    *selected_p = 0;
    if (comp->nf < 0)
        return E_OK;
    GEN_RAISE(dml__f_is_selected(lyrid, comp->nf, &sel));
    *selected_p = sel ? 1 : 0;
    return E_OK;
}

/* The part number of a component (null when it has none), or 230001 for
 * missing extension data. */
int part_number(const dml_eda_struc *eda, const dml_eda_comp_struc *comp, const char **pn_p)
{
    *pn_p = nullptr;
    if (comp->ext.num_cp <= 0)
        return E_OK;
    if (comp->ext.cp == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR(comp_ext)) at %s %d\n", __FILE__, __LINE__);
        return EDT_COMP_LIST_STATUS_EXT;
    }
    *pn_p = EDA_NAME(eda, comp->ext.cp[0].cust_part_num.name_ix);
    return E_OK;
}

/* Every selected component of both sides (force mode 0) in order; the
 * visitor answers false to stop the side. */
template <class F> int walk_selected(int edaid, F visit)
{
    for (int side = 0; side < 2; side++) {
        int num = 0, lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, 0, 1, &num));
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, 0, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        for (int c = 0; c < num; c++) {
            dml_eda_comp_struc *comp = nullptr;
            if (dml__eda_get_comp_mode(edaid, side, 0, c, &comp) != E_OK || comp == nullptr)
                continue;
            int sel = 0;
            GEN_RAISE(comp_selected(lyrid, comp, &sel));
            if (!sel)
                continue;
            bool go_on = true;
            GEN_RAISE(visit(comp, &go_on));
            if (!go_on)
                break;
        }
    }
    return E_OK;
}

/* Adds to selected_list (by_pn) the part numbers of the selected
 * components, a full list stopping the side, or to selected_comp_list
 * their names, a name that does not fit being skipped. */
int rebuild_list(int edt_num, bool by_pn)
{
    int edaid = NULL_DID;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edt_num, EDT_COMP_LIST_STATUS_LIST, &edaid, &eda));
    if (edaid == NULL_DID)
        return E_OK;
    edt_edit_comp_struc *c = edt__data_rec(edt_num)->edit_comp_p;
    GEN_ASSERT(L_PTR (c), EDT_COMP_LIST_STATUS_LIST);
    char **slot = by_pn ? &c->selected_list : &c->selected_comp_list;
    GEN_RAISE(alloc_list(slot, by_pn ? "edt->g.edit_comp_p->selected_list != NULL"
                                     : "edt->g.edit_comp_p->selected_comp_list != NULL"));
    char *list = *slot;
    GEN_RAISE(walk_selected(edaid, [&](const dml_eda_comp_struc *comp, bool *go_on) {
        const char *pn = nullptr;
        GEN_RAISE(part_number(eda, comp, &pn));
        const char *key = by_pn ? pn : EDA_NAME(eda, comp->name_ix);
        if (key == nullptr)
            return E_OK;
        int held = 0;
        GEN_RAISE(edt__fselect_list_has(list, key, &held));
        if (held)
            return E_OK;
        if ((by_pn || list[0] != '\0') && std::strlen(list) + std::strlen(key) > EDT_COMP_LIST_LEN - 1) {
            *go_on = !by_pn;
            return E_OK;
        }
        add_entry(list, key);
        return E_OK;
    }));
    return E_OK;
}

/* Selects, on the parts-library layers, the components whose key (";"
 * name ";") the search text holds; with the part numbers also added to
 * selected_list. */
int select_by(int edt_num, const std::string &search, bool by_pn)
{
    int edaid = NULL_DID;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edt_num, EDT_COMP_LIST_STATUS_SEL, &edaid, &eda));
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    if (st)
        st->sel_box = MAT_LIMITS_EMPTY_INIT;
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    if (edaid == NULL_DID)
        return E_OK;
    edt_struc *edt = edt__data_rec(edt_num);
    int count = 0;
    for (int side = 0; side < 2; side++) {
        int lyrid = NULL_DID, num = 0;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_RLQ, 1, &num));
        for (int c = 0; c < num; c++) {
            dml_eda_comp_struc *comp = nullptr;
            if (dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, c, &comp) != E_OK || comp == nullptr)
                continue;
            const char *key = nullptr;
            if (by_pn)
                GEN_RAISE(part_number(eda, comp, &key));
            else
                key = EDA_NAME(eda, comp->name_ix);
            if (key == nullptr || search.find(";" + std::string(key) + ";") == std::string::npos)
                continue;
            GEN_RAISE(dml__f_select(lyrid, comp->nf, 1));
            dml_f_struc f = {};
            GEN_RAISE(dml__f_get(lyrid, comp->nf, &f, __FILE__, __LINE__));
            mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
            const int status = dml__f_limits(&f, &lim);
            dml__f_arr_free(&f, 1);
            GEN_RAISE(status);
            GEN_RAISE(mat__trans_limits_union(&lim, &box));
            count++;
            if (!by_pn || edt->edit_comp_p == nullptr)
                continue;
            GEN_RAISE(alloc_list(&edt->edit_comp_p->selected_list, "edt->g.edit_comp_p->selected_list != NULL"));
            char *list = edt->edit_comp_p->selected_list;
            int held = 0;
            GEN_RAISE(edt__fselect_list_has(list, key, &held));
            if (held)
                continue;
            if (std::strlen(list) + std::strlen(key) > EDT_COMP_LIST_LEN - 1)
                break;
            add_entry(list, key);
        }
    }
    if (count > 0) {
        if (st)
            st->sel_box = box;
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    }
    return E_OK;
}

} // namespace

/* edt__fselect_comp_init
 *     The editor's component-edit record: no page, no lists yet. */
int edt__fselect_comp_init(int edt_num)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    if (edt->edit_comp_p == nullptr) {
        edt->edit_comp_p = (edt_edit_comp_struc *)GEN_CALLOC(1, sizeof(edt_edit_comp_struc));
        GEN_ASSERT(L_PTR (edt->edit_comp_p), REC_ARG);
    }
    edt->edit_comp_p->page = -1;
    return E_OK;
}

int edt__fselect_comp_free(int edt_num)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    edt_edit_comp_struc *c = edt->edit_comp_p;
    if (c == nullptr)
        return E_OK;
    for (char *list : {c->selected_list, c->selected_comp_list, c->edit_changed_list})
        if (list)
            GEN_FREE(list);
    GEN_FREE(c);
    edt->edit_comp_p = nullptr;
    return E_OK;
}

/* edt__fselect_list_has
 *     Whether a list of entries joined by ";" holds an item. A list of the
 *     item's own length compares whole without regard to case; otherwise
 *     entries compare case-sensitively. A list too full to take the item
 *     counts as holding it. */
int edt__fselect_list_has(const char *list, const char *item, int *found_p)
{
    GEN_ASSERT(L_PTR (list) && L_PTR (item) && L_PTR (found_p), REC_ARG);
    const size_t ll = std::strlen(list), il = std::strlen(item);
    if (ll == 0) {
        *found_p = 0;
        return E_OK;
    }
    if (ll == il) {
        *found_p = strcasecmp(list, item) == 0 ? 1 : 0;
        return E_OK;
    }
    const std::string l(list), it(item);
    if (l.find(";" + it + ";") != std::string::npos || ll + il + 1 > EDT_COMP_LIST_LEN) {
        *found_p = 1;
        return E_OK;
    }
    if (ll <= il + 1) {
        *found_p = 0;
        return E_OK;
    }
    *found_p = (l.compare(0, il + 1, it + ";") == 0 || l.compare(ll - il - 1, il + 1, ";" + it) == 0) ? 1 : 0;
    return E_OK;
}

/* edt__fselect_comp_pn_list
 *     selected_list from the part numbers of the selected components; a
 *     full list stops the side. */
int edt__fselect_comp_pn_list(int edt_num)
{
    GEN_RAISE(rebuild_list(edt_num, true));
    return E_OK;
}

int edt__fselect_comp_pn_list_v(int edt_num)
{
    GEN_RAISE(edt__fselect_comp_pn_list(edt_num));
    return E_OK;
}

/* edt__fselect_comp_ref_list
 *     selected_comp_list from the names of the selected components; a name
 *     that does not fit is skipped. */
int edt__fselect_comp_ref_list(int edt_num)
{
    GEN_RAISE(rebuild_list(edt_num, false));
    return E_OK;
}

/* edt__fselect_comp_page_refresh
 *     A visible component edit page shows the designators ("selection_opt"
 *     0 or 6) or the part numbers of the selected components. */
int edt__fselect_comp_page_refresh(int page, int edt_num)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    if (page < 0)
        return E_OK;
    int visible = 0;
    GEN_RAISE(gui__page_is_visible(page, &visible));
    if (!visible)
        return E_OK;
    char *pn = nullptr, *ref = nullptr;
    GEN_RAISE(edt__fselect_comp_lists_alloc(edt_num, &pn, &ref));
    pn[0] = ref[0] = '\0';
    GEN_RAISE(edt__fselect_comp_ref_list(edt_num));
    GEN_RAISE(edt__fselect_comp_pn_list(edt_num));
    int opt = 0;
    GEN_RAISE(gui__page_get_option(page, "selection_opt", &opt));
    GEN_RAISE(gui__page_set_text(page, "selection", opt == 0 || opt == 6 ? ref : pn));
    GEN_RAISE(edt__comp_reread_op(page));
    return E_OK;
}

/* edt__fselect_comp_lib_lyr
 *     The side's parts-library component layer made from its CAD layer,
 *     with the CAD layer's selection carried over; an existing one is left
 *     alone. */
int edt__fselect_comp_lib_lyr(int edaid, int side)
{
    int cad = NULL_DID, rlq = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &cad));
    if (cad == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &rlq));
    if (rlq != NULL_DID && rlq != cad)
        return E_OK;
    GEN_RAISE(dml__eda_create_rlq_lyr(edaid, side, 1, &rlq));
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_CAD, 1, &num));
    for (int c = 0; c < num; c++) {
        dml_eda_comp_struc *comp = nullptr;
        if (dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, c, &comp) != E_OK || comp == nullptr)
            continue;
        int sel = 0;
        GEN_RAISE(comp_selected(cad, comp, &sel));
        if (sel)
            GEN_RAISE(dml__f_select(rlq, comp->nf, 1));
    }
    return E_OK;
}

/* edt__fselect_comp_select_pn
 *     Selects the components whose part number is in the text or in a list
 *     (the edited ones with the changed flag, else the rebuilt selection with
 *     the rebuild flag). */
int edt__fselect_comp_select_pn(int edt_num, int changed, const char *text, int rebuild)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_COMP_LIST_STATUS_SEL);
    GEN_ASSERT(edt->stpid != NULL_DID, EDT_COMP_LIST_STATUS_SEL);
    std::string search = ";";
    if (text)
        search += std::string(text) + ";";
    const edt_edit_comp_struc *c = edt->edit_comp_p;
    if (changed && c && c->edit_changed_list) {
        search += c->edit_changed_list;
    } else if (!changed && rebuild) {
        if (c && c->selected_list)
            c->selected_list[0] = '\0';
        GEN_RAISE(edt__fselect_comp_pn_list(edt_num));
        if (c && c->selected_list)
            search += c->selected_list;
    }
    search += ";";
    GEN_RAISE(select_by(edt_num, search, true));
    return E_OK;
}

int edt__fselect_comp_select_pn_v(int edt_num)
{
    GEN_RAISE(edt__fselect_comp_select_pn(edt_num, 0, nullptr, 1));
    return E_OK;
}

/* edt__fselect_comp_select_ref
 *     Selects the components named in selected_comp_list. */
int edt__fselect_comp_select_ref(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_COMP_LIST_STATUS_SEL);
    const edt_edit_comp_struc *c = edt->edit_comp_p;
    std::string search = ";";
    if (c && c->selected_comp_list)
        search += c->selected_comp_list;
    search += ";";
    GEN_RAISE(select_by(edt_num, search, false));
    return E_OK;
}

int edt__fselect_comp_select_ref_v(int edt_num)
{
    GEN_RAISE(edt__fselect_comp_select_ref(edt_num));
    return E_OK;
}

/* edt__fselect_comp_lists_alloc
 *     The three lists, zero-filled when missing; the two selection lists
 *     are handed out. */
int edt__fselect_comp_lists_alloc(int edt_num, char **selected_list_p, char **selected_comp_list_p)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    GEN_ASSERT(L_PTR (edt->edit_comp_p), REC_ARG);
    edt_edit_comp_struc *c = edt->edit_comp_p;
    GEN_RAISE(alloc_list(&c->edit_changed_list, "edt->g.edit_comp_p->edit_changed_list != NULL"));
    GEN_RAISE(alloc_list(&c->selected_list, "edt->g.edit_comp_p->selected_list != NULL"));
    GEN_RAISE(alloc_list(&c->selected_comp_list, "edt->g.edit_comp_p->selected_comp_list != NULL"));
    if (selected_list_p)
        *selected_list_p = c->selected_list;
    if (selected_comp_list_p)
        *selected_comp_list_p = c->selected_comp_list;
    return E_OK;
}

/* edt__fselect_comp_lists_clear
 *     Empties both selection lists and the page's "selection" text. */
int edt__fselect_comp_lists_clear(int edt_num)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(rec_of(edt_num, &edt));
    if (edt->edit_comp_p == nullptr || edt->edit_comp_p->page < 0)
        return E_OK;
    const int page = edt->edit_comp_p->page;
    char *pn = nullptr, *ref = nullptr;
    GEN_RAISE(edt__fselect_comp_lists_alloc(edt_num, &pn, &ref));
    pn[0] = ref[0] = '\0';
    int opt = 0;
    GEN_RAISE(gui__page_get_option(page, "selection_opt", &opt));
    GEN_RAISE(gui__page_set_text(page, "selection", opt == 0 ? ref : pn));
    GEN_RAISE(edt__comp_clean_selected(edt_num, page));
    return E_OK;
}

/* edt__fselect_comp_single_name
 *     The one selected designator, when exactly one fits a name. */
int edt__fselect_comp_single_name(int edt_num, char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(name), EDT_COMP_LIST_STATUS_LIST);
    const edt_edit_comp_struc *c = edt->edit_comp_p;
    const char *list = c && c->selected_comp_list ? c->selected_comp_list : "";
    if (list[0] != '\0' && std::strchr(list, ';') == nullptr && std::strlen(list) <= 64)
        std::strcpy(name, list);
    return E_OK;
}

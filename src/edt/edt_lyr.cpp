/* edt_lyr.cpp
 *     The layer table of an editor: entries added at opening and on created
 *     layers, found by id, index or name, their display slots, refresh and
 *     editable flags, the notification after a layer's features changed, the
 *     envelope marks of a component side and the upkeep on layer notices.
 * A component layer paired with a parts-library layer stands in the table
 * and in the slots as its CAD member. */
#include "edt.h"

#include "csn.h"
#include "gui.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

/* The record of a valid editor, else null. */
edt_struc *rec(int edt_num)
{
    return edt__data_rec(edt_num);
}

/* The envelope marks of the EDA record's sides (see edt__lyr_mark_envelopes). */
int edt_lyr_mark_sides(int edt_num, edt_struc *edt, int edaid, int lyrid, int type, bool mask_mode, int outline);

} // namespace

/* edt__lyr_prop_int, edt__lyr_prop_name, edt__lyr_table_index
 *     An integer property or the name of an entity; the index of a layer id
 *     (not mapped) in an editor's table, -1 when absent. */
int edt__lyr_prop_int(int id, const char *prop, int *v)
{
    dml_data_arg a = DML_ARG(prop, v);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

int edt__lyr_prop_name(int id, char *name)
{
    name[0] = '\0';
    dml_data_arg a = DML_ARG("name", name);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

int edt__lyr_table_index(const edt_struc *edt, int lyrid)
{
    for (int i = 0; i < edt->num_lyrs; i++)
        if (edt->lyrs[i].lyrid == lyrid)
            return i;
    return -1;
}

/* edt__lyr_to_cad, edt__lyr_to_rlq
 *     A parts-library member as its CAD partner, a CAD member as its
 *     parts-library partner; a failed or empty lookup keeps the id. */
int edt__lyr_to_cad(int lyrid)
{
    int cad = NULL_DID;
    if (!IS_LYR(lyrid) || dml__eda_get_cad_lyr(lyrid, &cad) != E_OK || cad == NULL_DID)
        return lyrid;
    return cad;
}

int edt__lyr_to_rlq(int lyrid)
{
    int rlq = NULL_DID;
    if (!IS_LYR(lyrid) || dml__eda_get_rlq_lyr(lyrid, &rlq) != E_OK || rlq == NULL_DID)
        return lyrid;
    return rlq;
}

/* edt__lyr_add
 *     A layer enters the table at its end; a layer already there only takes
 *     the new editable flag. */
int edt__lyr_add(int edt_num, int lyrid, int editable)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID, EDT_LYR_STATUS_ARG);
    int type = -1;
    GEN_RAISE(edt__lyr_prop_int(lyrid, "type", &type));
    GEN_ASSERT(type == DML_ENT_TYPE_LYR, EDT_LYR_STATUS_ARG);
    const int i = edt__lyr_table_index(edt, lyrid);
    if (i >= 0) {
        edt->lyrs[i].editable = editable;
        return E_OK;
    }
    edt_lyr_struc *lyrs = (edt_lyr_struc *)GEN_REALLOC(edt->lyrs, (size_t)(edt->num_lyrs + 1) * sizeof(edt_lyr_struc));
    GEN_ASSERT(lyrs != NULL, EDT_LYR_STATUS_ARG);
    edt->lyrs = lyrs;
    edt_lyr_struc *l = &edt->lyrs[edt->num_lyrs++];
    std::memset((void *)l, 0, sizeof(*l));
    l->lyrid = lyrid;
    l->editable = editable;
    l->text_page = l->fhist_page = l->lhist_page = l->shist_page = l->ecmp_page = -1;
    return E_OK;
}

int edt__lyr_ind(int edt_num, int lyrid, int *lyr_ind)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (lyr_ind), EDT_LYR_STATUS_ARG);
    *lyr_ind = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    return E_OK;
}

int edt__lyr_lyrid_of_ind(int edt_num, int lyr_ind, int *lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (lyrid) && lyr_ind >= 0 && lyr_ind < edt->num_lyrs, EDT_LYR_STATUS_ARG);
    *lyrid = edt__lyr_to_rlq(edt->lyrs[lyr_ind].lyrid);
    return E_OK;
}

/* edt__lyr_get_struc
 *     The entry of a layer, null when absent; valid until the table changes. */
int edt__lyr_get_struc(int edt_num, int lyrid, edt_lyr_struc **lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID && L_PTR (lyr), EDT_LYR_STATUS_ARG);
    const int i = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    *lyr = i >= 0 ? &edt->lyrs[i] : nullptr;
    return E_OK;
}

/* edt__lyr_find_by_name
 *     The first entry whose layer bears the name, in any case; -1 when none. */
int edt__lyr_find_by_name(int edt_num, const char *name, int *lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (name) && L_PTR (lyrid), EDT_LYR_STATUS_ARG);
    *lyrid = NULL_DID;
    for (int i = 0; i < edt->num_lyrs; i++) {
        char lname[LEN_NAME + 1];
        GEN_RAISE(edt__lyr_prop_name(edt->lyrs[i].lyrid, lname));
        if (strcasecmp(lname, name) == 0) {
            *lyrid = edt->lyrs[i].lyrid;
            break;
        }
    }
    return E_OK;
}

/* edt__lyr_disp_lyr_id
 *     The layer of a slot (its parts-library member when paired; -1 for an
 *     empty slot) and its table index; both outputs are optional. */
int edt__lyr_disp_lyr_id(int edt_num, int disp_lyr, int *lyrid, int *lyr_ind)
{
    if (L_PTR(lyrid))
        *lyrid = NULL_DID;
    if (L_PTR(lyr_ind))
        *lyr_ind = -1;
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    int max_disp_lyrs = 4;
    GEN_RAISE(edt__data_max_disp_lyrs(edt_num, &max_disp_lyrs));
    GEN_ASSERT(disp_lyr >= 0 && disp_lyr < max_disp_lyrs, EDT_LYR_STATUS_ARG);
    const int id = edt->disp_lyr[disp_lyr];
    if (id == NULL_DID)
        return E_OK;
    if (L_PTR(lyrid))
        *lyrid = edt__lyr_to_rlq(id);
    if (L_PTR(lyr_ind))
        *lyr_ind = edt__lyr_table_index(edt, id);
    return E_OK;
}

int edt__lyr_disp_lyr_of(int edt_num, int lyrid, int *disp_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (disp_lyr), EDT_LYR_STATUS_ARG);
    *disp_lyr = -1;
    const int id = edt__lyr_to_cad(lyrid);
    if (id == NULL_DID)
        return E_OK;
    for (int s = 0; s < edt->max_disp_lyrs && s < EDT_MAX_DISP_LYRS; s++)
        if (edt->disp_lyr[s] == id) {
            *disp_lyr = s;
            break;
        }
    return E_OK;
}

int edt__lyr_free_slot(int edt_num, int *disp_lyr)
{
    GEN_RAISE(edt__lyr_next_free_slot(edt_num, -1, disp_lyr));
    return E_OK;
}

int edt__lyr_next_free_slot(int edt_num, int from, int *next_disp_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (next_disp_lyr), EDT_LYR_STATUS_ARG);
    *next_disp_lyr = -1;
    for (int s = from < 0 ? 0 : from; s < edt->max_disp_lyrs && s < EDT_MAX_DISP_LYRS; s++)
        if (edt->disp_lyr[s] == NULL_DID) {
            *next_disp_lyr = s;
            break;
        }
    return E_OK;
}

/* edt__lyr_first_disp
 *     The work layer when preferred, displayed and of a type of the mask
 *     (-1 any), else the layer of the first such slot; -1 when none. */
int edt__lyr_first_disp(int edt_num, int prefer_work, int type_mask, int *lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (lyrid), EDT_LYR_STATUS_ARG);
    *lyrid = NULL_DID;
    auto passes = [&](int id, bool *ok) {
        int type = 0;
        if (type_mask != -1)
            GEN_RAISE(edt__lyr_prop_int(id, "lyr_type", &type));
        *ok = type_mask == -1 || (type & type_mask) != 0;
        return E_OK;
    };
    if (prefer_work && edt->work_lyr != NULL_DID) {
        int slot = -1;
        bool ok = false;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, edt->work_lyr, &slot));
        if (slot >= 0)
            GEN_RAISE(passes(edt->work_lyr, &ok));
        if (ok) {
            *lyrid = edt->work_lyr;
            return E_OK;
        }
    }
    for (int s = 0; s < edt->max_disp_lyrs && s < EDT_MAX_DISP_LYRS; s++) {
        const int id = edt->disp_lyr[s];
        bool ok = false;
        if (id != NULL_DID)
            GEN_RAISE(passes(id, &ok));
        if (ok) {
            *lyrid = id;
            break;
        }
    }
    return E_OK;
}

/* edt__lyr_set_refresh
 *     One entry's refresh flag, or every entry's with -1. */
int edt__lyr_set_refresh(int edt_num, int lyrid, int value)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (lyrid == -1) {
        for (int i = 0; i < edt->num_lyrs; i++)
            edt->lyrs[i].refresh = value;
        return E_OK;
    }
    const int i = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    if (i >= 0)
        edt->lyrs[i].refresh = value;
    return E_OK;
}

int edt__lyr_get_refresh(int edt_num, int lyrid, int *refresh)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID && L_PTR (refresh), EDT_LYR_STATUS_ARG);
    const int lyr_ind = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    GEN_ASSERT(lyr_ind != -1, EDT_LYR_STATUS_ARG);
    *refresh = edt->lyrs[lyr_ind].refresh;
    return E_OK;
}

int edt__lyr_get_editable(int edt_num, int lyrid, int *editable)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID && L_PTR (editable), EDT_LYR_STATUS_ARG);
    const int lyr_ind = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    if (lyr_ind == -1) {
        GEN_TRACE();
        return EDT_LYR_STATUS_ARG;
    }
    *editable = edt->lyrs[lyr_ind].editable;
    return E_OK;
}

/* edt__lyr_set_editable
 *     A new editable flag; the work layer is checked again and a layer that
 *     is no longer editable is no longer affected. */
int edt__lyr_set_editable(int edt_num, int lyrid, int editable)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && lyrid != NULL_DID, EDT_LYR_STATUS_ARG);
    const int lyr_ind = edt__lyr_table_index(edt, edt__lyr_to_cad(lyrid));
    GEN_ASSERT(lyr_ind != -1, EDT_LYR_STATUS_ARG);
    edt->lyrs[lyr_ind].editable = editable;
    GEN_RAISE(edt__lyr_check_work(edt_num));
    if (editable == 0)
        GEN_RAISE(edt__lyr_set_affected(edt_num, lyrid, 0, 1));
    return E_OK;
}

/* edt__lyr_changed
 *     The full system's drill module hears of the change; not in the viewer. */
int edt__lyr_changed(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (!csn__ver_is_view_only(0))
        GEN_RAISE(edt__drill_layer_changed(edt_num, lyrid));
    return E_OK;
}

/* edt__lyr_modified
 *     Every editing operation's notice after a layer's features changed: the
 *     layer is drawn again at the next redraw and its envelopes and
 *     histograms follow. The net-attribute layer is left alone unless
 *     NSOMS_IQO_RERS asks otherwise. */
int edt__lyr_modified(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_changed(edt_num, lyrid));
    bool net_attr = false;
    GEN_RAISE(dml__edanets_is_net_attr_lyr(lyrid, &net_attr));
    if (net_attr) {
        const char *env = std::getenv("NSOMS_IQO_RERS");
        if (env == nullptr || std::strcmp(env, "nsoms_iqo_rers") != 0)
            return E_OK;
    }
    GEN_RAISE(edt__lyr_set_refresh(edt_num, lyrid, 1));
    GEN_RAISE(edt__lyr_mark_envelopes(edt_num, lyrid));
    if (edt->feat_hist_update == 0) {
        GEN_RAISE(edt__lyr_fhist_refresh(edt_num, lyrid));
        GEN_RAISE(edt__lyr_shist_refresh(edt_num, lyrid));
    }
    if (edt->lin_hist_update == 0)
        GEN_RAISE(edt__lyr_lhist_refresh(edt_num, lyrid));
    return E_OK;
}

/* edt__lyr_mark_envelopes
 *     The component envelopes of a side depend on the side's outer copper
 *     layer and, in the T-envelope mode by exposed toeprint, on its solder
 *     mask: a change of one of them marks the side's envelopes stale, and a
 *     displayed component layer of that side is drawn again in that mode. */
int edt__lyr_mark_envelopes(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    if (lyrid == NULL_DID || edt == nullptr || edt->stpid == NULL_DID)
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int type = 0, outline = 0;
    GEN_RAISE(dml__lst_lyr_type(lyrid, &type));
    GEN_RAISE(edt__eda_outline_mode(edt_num, &outline));
    bool mask_mode = false;
    if (type & (DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED)) {
        int context = 0;
        GEN_RAISE(dml__lst_lyr_context(lyrid, &context));
        if (context != DML_LYR_CONTEXT_BOARD)
            return E_OK;
    } else if (type == DML_LYR_TYPE_SOLDER_MASK) {
        bool found = false;
        int mode = 1;
        if (gen__cfg_get("edt_t_envelope_mode", &mode, &found) != E_OK || !found)
            mode = 1;
        if (outline != 2 || mode != 2)
            return E_OK;
        mask_mode = true;
    } else if (type != DML_LYR_TYPE_COMP) {
        return E_OK;
    }
    return edt_lyr_mark_sides(edt_num, edt, edaid, lyrid, type, mask_mode, outline);
}

/* edt__lyr_inform
 *     A layer notice of the data model: a created layer enters the table, a
 *     layer about to go leaves it, a changed one runs the display refresh;
 *     then the drill modules hear of it and the matrix area is drawn again. */
int edt__lyr_inform(int edt_num, int lyrid, int act)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    switch (act) {
    case DML_INFORM_CREATED:
        GEN_RAISE(edt__lyr_add(edt_num, lyrid, 1));
        break;
    case DML_INFORM_DELETING:
        GEN_RAISE(edt__sp_lyr_deleted(edt_num, lyrid));
        GEN_RAISE(edt__rout_set(edt_num, lyrid, 1));
        GEN_RAISE(edt__lyr_remove(edt_num, lyrid));
        break;
    case DML_INFORM_DELETED:
        break;
    case DML_INFORM_CHANGED:
        GEN_RAISE(edt__lyr_disp_changed(edt_num));
        GEN_RAISE(edt__rout_set(edt_num, lyrid, 0));
        break;
    default:
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    GEN_RAISE(edt__drill_inform_act(edt_num, lyrid, act));
    GEN_RAISE(edt__drill_list_inform_act(edt_num, lyrid, act));
    GEN_RAISE(edt__glyrs_draw(edt_num));
    return E_OK;
}

/* edt__lyr_remove
 *     A layer leaves the editor: hidden, out of every slot, its popups
 *     closed and its entry removed. A layer that is not in the table is no
 *     error only while the editor is opening. */
int edt__lyr_remove(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__glyrs_display_lyr(edt_num, lyrid, 0, 0));
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        if (edt->disp_lyr[s] == lyrid)
            edt->disp_lyr[s] = NULL_DID;
    const int lyr_ind = edt__lyr_table_index(edt, lyrid);
    if (lyr_ind < 0 && edt->opening)
        return E_OK;
    GEN_ASSERT(lyr_ind >= 0, EDT_LYR_STATUS_ARG);
    edt_lyr_struc *l = &edt->lyrs[lyr_ind];
    if (l->text_page >= 0)
        GEN_RAISE(gui__page_destroy(l->text_page, 1));
    if (l->fhist_page >= 0) {
        int lyr_comp = 0;
        GEN_RAISE(edt__lyr_prop_int(lyrid, "lyr_comp", &lyr_comp));
        if (lyr_comp != 0)
            GEN_RAISE(gui__page_destroy(l->fhist_page, 1));
        else
            GEN_RAISE(edt__lyr_fhist_close(edt_num, l->fhist_page));
    }
    for (int i = lyr_ind + 1; i < edt->num_lyrs; i++)
        edt->lyrs[i - 1] = edt->lyrs[i];
    edt->num_lyrs--;
    if (edt->num_lyrs == 0) {
        GEN_FREE(edt->lyrs);
        edt->lyrs = nullptr;
        return E_OK;
    }
    edt_lyr_struc *lyrs = (edt_lyr_struc *)GEN_REALLOC(edt->lyrs, (size_t)edt->num_lyrs * sizeof(edt_lyr_struc));
    GEN_ASSERT(L_PTR (lyrs), EDT_LYR_STATUS_ARG);
    edt->lyrs = lyrs;
    return E_OK;
}

namespace {

int edt_lyr_mark_sides(int edt_num, edt_struc *edt, int edaid, int lyrid, int type, bool mask_mode, int outline)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda == nullptr || (eda->side[0].envelopes_stale && eda->side[1].envelopes_stale) ||
        (eda->side[0].lyrid == NULL_DID && eda->side[1].lyrid == NULL_DID))
        return E_OK;
    int chosen = -1;
    if (type == DML_LYR_TYPE_COMP) {
        const int cad = edt__lyr_to_cad(lyrid);
        for (int s = 0; s < 2 && chosen < 0; s++)
            if (eda->side[s].lyrid == cad)
                chosen = s;
        if (chosen >= 0)
            eda->side[chosen].envelopes_stale = 1;
        return E_OK;
    }
    for (int s = 0; s < 2 && chosen < 0; s++) {
        if (eda->side[s].envelopes_stale)
            continue;
        int copper = NULL_DID, mask = NULL_DID;
        GEN_RAISE(dml__lst_side_lyr(edt->stpid, s, DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND |
                                                     DML_LYR_TYPE_MIXED, &copper));
        if (mask_mode)
            GEN_RAISE(dml__lst_side_lyr(edt->stpid, s, DML_LYR_TYPE_SOLDER_MASK, &mask));
        if (lyrid == copper || (mask_mode && lyrid == mask))
            chosen = s;
    }
    if (chosen < 0)
        return E_OK;
    eda->side[chosen].envelopes_stale = 1;
    const int comp = eda->side[chosen].lyrid;
    int slot = -1;
    if (outline == 2 && comp != NULL_DID && edt__lyr_table_index(edt, comp) >= 0) {
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, comp, &slot));
        if (slot >= 0)
            GEN_RAISE(edt__lyr_set_refresh(edt_num, comp, 1));
    }
    return E_OK;
}

} // namespace

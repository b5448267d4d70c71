/* edt_data_undo.cpp
 *     Undo of an editor: the newest step of the editor's undo stack is put
 *     back, and each restored entity is handed on by its type (a step or
 *     symbol asks for a full redraw, a layer has its limits recalculated and
 *     is marked modified, a relation set marks its layer) before the editor
 *     is redrawn. */
#include "edt.h"

namespace {

/* Whether a layer is one of the editor's (an undo step may hold layers of
 * other steps, which no table of this editor marks). */
bool in_table(const edt_struc *edt, int lyrid)
{
    for (int i = 0; i < edt->num_lyrs; i++)
        if (edt->lyrs[i].lyrid == lyrid)
            return true;
    return false;
}

int entity_type(int id, int *type_p)
{
    int32_t type = -1;
    dml_data_arg a = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(id, &a, 1));
    *type_p = type;
    return E_OK;
}

/* One restored entity; *full_p set when the editor must be drawn again
 * whole. */
int restored(int edt_num, const edt_struc *edt, int id, bool *full_p)
{
    int type = -1;
    GEN_RAISE(entity_type(id, &type));
    switch (type) {
    case DML_ENT_TYPE_JOB:
    case 4:
    case 5:
    case 19:
    case 21:
        return E_OK;
    case DML_ENT_TYPE_STP:
    case 2:
        *full_p = true;
        if (id == edt->stpid)
            GEN_RAISE(edt__stp_sr_popup_units(edt_num));
        return E_OK;
    case DML_ENT_TYPE_LYR: {
        int32_t prfid = NULL_DID;
        dml_data_arg a = DML_ARG("prfid", &prfid);
        GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
        if (id == prfid)
            return E_OK;
        GEN_RAISE(edt__drill_layer_changed(edt_num, id));
        GEN_RAISE(dml__f_lyr_calc_limits(id));
        if (in_table(edt, id))
            GEN_RAISE(edt__lyr_modified(edt_num, id));
        GEN_RAISE(dml__data_mark_changed(id));
        return E_OK;
    }
    case 16: {
        int32_t parent = NULL_DID;
        dml_data_arg a = DML_ARG("parent", &parent);
        GEN_RAISE(dml__data_get(id, &a, 1));
        if (parent != NULL_DID && in_table(edt, parent))
            GEN_RAISE(edt__lyr_modified(edt_num, parent));
        return E_OK;
    }
    default:
        gen__log_report("INTERNAL", "(type & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return EDT_DATA_STATUS_ARG;
    }
}

} // namespace

/* edt__data_undo
 *     Undoes the newest step of the editor's undo stack and redraws. Returns
 *     0, 120001 for a bad editor or an entity of an unknown type, 120005
 *     when the stack holds nothing, or the data model's status. */
int edt__data_undo(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && edt->stpid != NULL_DID, EDT_DATA_STATUS_ARG);
    dml_id_list_struc ids{};
    int done = 0;
    GEN_RAISE(dml__data_undo(edt_num, -1, &ids, &done));
    if (!done)
        return EDT_DATA_STATUS_UNDO;
    bool full = false;
    int status = E_OK;
    for (int i = 0; status == E_OK && i < ids.num_ids; i++)
        if (dml__data_check_id(ids.ids[i]) == E_OK)
            status = restored(edt_num, edt, ids.ids[i], &full);
    if (ids.ids)
        GEN_FREE(ids.ids);
    GEN_RAISE(status);
    if (full)
        GEN_RAISE(edt__gdisp_redraw(edt_num));
    else
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    return E_OK;
}

/* dml_f_online.cpp
 *     The online-check record of feature edits: the areas a change touched
 *     and the board layers it affects (its own, the mask and legend layers of
 *     its side, every drill layer), for the checks of an editing session. */
#include "dml.h"

#include <climits>

static bool dml_f_box_inside(const mat_limits_struc &in, const mat_limits_struc &out)
{
    return in.x_min >= out.x_min && in.y_min >= out.y_min && in.x_max <= out.x_max && in.y_max <= out.y_max;
}

/* dml__f_online_add_area
 *     Records the layers a change on lyrid affects and the box it touched;
 *     *changed_p 1 when the record changed. Past 100 areas everything counts
 *     as changed. */
int dml__f_online_add_area(dml_f_online_struc *online, const mat_limits_struc *limits, int lyrid, int *changed_p)
{
    GEN_ASSERT(L_PTR(online), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR(limits), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR(changed_p), DML_F_STATUS_ARG);
    *changed_p = 0;
    GEN_RAISE(dml__f_online_add_lyrs(online, lyrid));
    if (online->num_areas >= DML_F_ONLINE_MAX_AREAS) {
        if (online->num_areas != INT_MAX)
            *changed_p = 1;
        online->num_areas = INT_MAX;
        return E_OK;
    }
    int n = online->num_areas < 0 ? 0 : online->num_areas;
    int slot = n;
    if (n >= 2) {
        const mat_limits_struc &prev = online->areas[n - 2].box;
        if (dml_f_box_inside(*limits, prev))
            return E_OK;
    }
    if (n >= 1) {
        const mat_limits_struc &last = online->areas[n - 1].box;
        if (dml_f_box_inside(*limits, last))
            return E_OK;
    }
    if (n >= 2 && dml_f_box_inside(online->areas[n - 2].box, *limits))
        slot = n - 2;
    online->areas[slot].lyrid = lyrid;
    online->areas[slot].box = *limits;
    if (slot == n)
        online->num_areas = n + 1;
    *changed_p = 1;
    return E_OK;
}

/* Adds a layer once; false when the list is full (the record is then
 * marked incomplete). */
static bool dml_f_online_lyr(dml_f_online_struc *online, int lyrid)
{
    for (int k = 0; k < online->num_lyrs; k++)
        if (online->lyrs[k] == lyrid)
            return true;
    if (online->num_lyrs >= DML_F_ONLINE_MAX_LYRS) {
        online->lyrs_complete = 0;
        return false;
    }
    online->lyrs[online->num_lyrs++] = lyrid;
    return true;
}

/* Adds the layers of the step's board rows that pass the masks, in matrix
 * order; 44001 when a row has no layer in the step. */
static int dml_f_online_rows(dml_f_online_struc *online, int lstid, int stpid, int type_mask, int side_mask)
{
    int pos = 0;
    for (;;) {
        dml_lst_elem e;
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, type_mask, DML_LYR_CONTEXT_BOARD, side_mask, &pos, &e, &found));
        if (!found)
            return E_OK;
        int32_t exists = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &exists, &id));
        GEN_ASSERT(exists, DML_F_STATUS_ARG);
        if (!dml_f_online_lyr(online, id))
            return E_OK;
    }
}

/* dml__f_online_add_lyrs
 *     Records the board layers that a change on lyrid affects. */
int dml__f_online_add_lyrs(dml_f_online_struc *online, int lyrid)
{
    GEN_ASSERT(L_PTR(online), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    if (lyr->context != DML_LYR_CONTEXT_BOARD || online->num_lyrs >= DML_F_ONLINE_MAX_LYRS)
        return E_OK;
    if (lyr->type == DML_LYR_TYPE_DRL || lyr->type == DML_LYR_TYPE_ROUT) {
        online->lyrs_complete = 0;
        return E_OK;
    }
    if (!dml_f_online_lyr(online, lyrid))
        return E_OK;
    int stpid = ENT_PARENT(lyrid);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(lyrid, &jobid));
    int lstid = dml_table[jobid].ptr.job->lstid;
    GEN_ASSERT(IS_LST (lstid), DML_F_STATUS_ARG);
    int side = DML_LYR_SIDE_NONE;
    GEN_RAISE(dml__lst_lyr_side(lstid, dml_table[lyrid].name, &side));
    if (side == DML_LYR_SIDE_TOP || side == DML_LYR_SIDE_BOTTOM) {
        int mask = 0;
        if (lyr->type & DML_LYR_TYPE_COPPER)
            mask = DML_LYR_TYPE_SOLDER_MASK | DML_LYR_TYPE_SILK_SCREEN;
        else if (lyr->type == DML_LYR_TYPE_SOLDER_MASK)
            mask = DML_LYR_TYPE_COPPER | DML_LYR_TYPE_SILK_SCREEN;
        else if (lyr->type == DML_LYR_TYPE_SILK_SCREEN)
            mask = DML_LYR_TYPE_COPPER | DML_LYR_TYPE_SOLDER_MASK;
        if (mask)
            GEN_RAISE(dml_f_online_rows(online, lstid, stpid, mask, side));
    } else if (side != DML_LYR_SIDE_INNER) {
        if (lyr->type == DML_LYR_TYPE_DOC)
            return E_OK;
        GEN_ASSERT(side != side, DML_F_STATUS_ARG);
    }
    GEN_RAISE(dml_f_online_rows(online, lstid, stpid, DML_LYR_TYPE_DRL,
                                DML_LYR_SIDE_TOP | DML_LYR_SIDE_BOTTOM | DML_LYR_SIDE_INNER | DML_LYR_SIDE_NONE));
    return E_OK;
}

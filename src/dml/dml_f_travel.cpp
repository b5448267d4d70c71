/* dml_f_travel.cpp
 *     Walking a layer's features with a caller-owned cursor (all live
 *     features, the selected ones, an index list or every slot), the counts
 *     built on it, and the selection state of features with the
 *     application's "select_cb" and "select_change" routines. */
#include "dml.h"
#include "dml_fidx_p.h"

#include <algorithm>
#include <cstring>

static dml_f_select_rtn dml_f_select_change_rtn = nullptr;
static dml_f_select_rtn dml_f_select_cb_rtn = nullptr;

#define DML_F_LYR(id) (dml_table[(id)].ptr.lyr)

/* ---- Iterators ---- */

/* Finds the next hit at or after *cnum; the slot index of the hit in
 * *slot_p. Returns 1 on a hit, 0 at the end or on a failed check. */
static int dml_f_next_do(int lyrid, int type, int *cnum, const ind_str *list, int *slot_p)
{
    int id = lyrid;
    GEN_ASSERT(L_PTR (cnum), 0);
    int cnum_v = *cnum;
    {
        int cnum = cnum_v;
        GEN_ASSERT(IS_LYR (id) && cnum >= 0, 0);
    }
    if (type == 2 && !L_PTR(list))
        type = 0;
    const dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    const dml_f_struc *f = DML_LYR_F(lyr);
    int num_f = lyr->num_f;
    switch (type) {
    case 0:
    case 1:
        for (int i = *cnum; i < num_f; i++) {
            if (F_DELETE(&f[i]) || (type == 1 && !F_SELECT(&f[i])))
                continue;
            *slot_p = i;
            *cnum = i + 1;
            return 1;
        }
        return 0;
    case 3:
        if (*cnum < num_f) {
            *slot_p = *cnum;
            *cnum = *cnum + 1;
            return 1;
        }
        return 0;
    case 2:
        for (int k = *cnum; k < list->num_ind; k++) {
            int i = list->ind[k];
            if (i == -1)
                continue;
            GEN_ASSERT(IS_BOUNDED(i, num_f), 0);
            if (F_DELETE(&f[i]))
                continue;
            *slot_p = i;
            *cnum = k + 1;
            return 1;
        }
        return 0;
    default:
        GEN_ASSERT(0, 0);
    }
}

/* Finds the previous hit at or before *cnum. */
static int dml_f_prev_do(int lyrid, int type, int *cnum, const ind_str *list, int *slot_p)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), 0);
    GEN_ASSERT(L_PTR (cnum), 0);
    if (type == 2 && !L_PTR(list))
        type = 0;
    const dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    const dml_f_struc *f = DML_LYR_F(lyr);
    int num_f = lyr->num_f;
    switch (type) {
    case 0:
    case 1: {
        int start = *cnum >= num_f ? num_f - 1 : *cnum;
        for (int i = start; i >= 0; i--) {
            if (F_DELETE(&f[i]) || (type == 1 && !F_SELECT(&f[i])))
                continue;
            *slot_p = i;
            *cnum = i - 1;
            return 1;
        }
        return 0;
    }
    case 2:
        for (int k = *cnum; k >= 0; k--) {
            int i = list->ind[k];
            if (i == -1)
                continue;
            GEN_ASSERT(IS_BOUNDED(i, num_f), 0);
            if (F_DELETE(&f[i]))
                continue;
            *slot_p = i;
            *cnum = k - 1;
            return 1;
        }
        return 0;
    default:
        GEN_ASSERT(0, 0);
    }
}

/* dml__f_next
 *     Forward travel in mode type (0 live, 1 selected, 2 list, 3 every slot);
 *     returns 1 on a hit, deep-copying it into f when given (the caller
 *     releases the copy), 0 at the end. */
int dml__f_next(int lyrid, int type, int *cnum, const ind_str *list, dml_f_struc *f, const char *file, int line)
{
    int slot = -1, saved = L_PTR(cnum) ? *cnum : 0;
    if (!dml_f_next_do(lyrid, type, cnum, list, &slot))
        return 0;
    if (L_PTR(f) && dml__f_dup(DML_LYR_F(DML_F_LYR(lyrid)) + slot, f, file, line) != E_OK) {
        *cnum = saved;
        return 0;
    }
    return 1;
}

/* dml__f_prev
 *     Backward travel (modes 0, 1, 2) with the same copying. */
int dml__f_prev(int lyrid, int type, int *cnum, const ind_str *list, dml_f_struc *f, const char *file, int line)
{
    int slot = -1, saved = L_PTR(cnum) ? *cnum : 0;
    if (!dml_f_prev_do(lyrid, type, cnum, list, &slot))
        return 0;
    if (L_PTR(f) && dml__f_dup(DML_LYR_F(DML_F_LYR(lyrid)) + slot, f, file, line) != E_OK) {
        *cnum = saved;
        return 0;
    }
    return 1;
}

/* dml__f_next_ind
 *     Forward travel that hands out only the hit's index. */
int dml__f_next_ind(int lyrid, int type, int *cnum, const ind_str *list, int *f_ind_p)
{
    int slot = -1;
    if (!dml_f_next_do(lyrid, type, cnum, list, &slot))
        return 0;
    if (L_PTR(f_ind_p))
        *f_ind_p = F_IND(DML_LYR_F(DML_F_LYR(lyrid)) + slot);
    return 1;
}

/* dml__f_prev_ind
 *     Backward travel that hands out only the hit's index. */
int dml__f_prev_ind(int lyrid, int type, int *cnum, const ind_str *list, int *f_ind_p)
{
    int slot = -1;
    if (!dml_f_prev_do(lyrid, type, cnum, list, &slot))
        return 0;
    if (L_PTR(f_ind_p))
        *f_ind_p = F_IND(DML_LYR_F(DML_F_LYR(lyrid)) + slot);
    return 1;
}

/* dml__f_last_ind
 *     The index of the last live slot, -1 when there is none. */
int dml__f_last_ind(int lyrid, int *last_ind)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (last_ind), DML_F_STATUS_ARG);
    *last_ind = -1;
    int cnum = DML_F_LYR(lyrid)->num_f - 1;
    if (cnum < 0)
        return E_OK;
    int ind = -1;
    if (dml__f_prev_ind(lyrid, 0, &cnum, nullptr, &ind))
        *last_ind = ind;
    return E_OK;
}

/* dml__f_count
 *     The number of live slots. */
int dml__f_count(int lyrid, int *count_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (count_p), DML_F_STATUS_ARG);
    int n = 0, cnum = 0, slot = 0;
    while (dml_f_next_do(lyrid, 0, &cnum, nullptr, &slot))
        n++;
    *count_p = n;
    return E_OK;
}

/* dml__f_num_f
 *     The number of slots, deleted ones included. */
int dml__f_num_f(int lyrid, int *count_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (count_p), DML_F_STATUS_ARG);
    *count_p = DML_F_LYR(lyrid)->num_f;
    return E_OK;
}

/* ---- Selection ---- */

/* dml__f_set_select_change, dml__f_set_select_cb
 *     Store the application's routines; always 0. */
int dml__f_set_select_change(void *routine)
{
    dml_f_select_change_rtn = (dml_f_select_rtn)routine;
    return E_OK;
}

int dml__f_set_select_cb(void *routine)
{
    dml_f_select_cb_rtn = (dml_f_select_rtn)routine;
    return E_OK;
}

/* The selected bit of one slot set or cleared (the span of selected slots
 * noted when note is set); *changed_p tells whether the bit moved. */
[[gnu::always_inline]] static inline int dml_f_select_slot(int lyrid, int f_ind, int select, int connect, int note,
                                                           bool *changed_p)
{
    *changed_p = false;
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    int ind = f_ind;
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_F_STATUS_IND);
    dml_f_struc *f = DML_LYR_F(lyr) + f_ind;
    if (lyr->lyr_comp != LYR_COMP_NONE && F_DCODE(f) == 0)
        return E_OK;
    int old = lyr->num_select;
    bool changed = false;
    if (select && !F_SELECT(f)) {
        lyr->num_select = old + 1;
        changed = true;
    } else if (!select && F_SELECT(f) && old > 0) {
        lyr->num_select = old - 1;
        changed = true;
    }
    if (changed && L_PTR(dml_f_select_cb_rtn)) {
        int status = dml_f_select_cb_rtn(ENT_PARENT(lyrid));
        if (status != E_OK) {
            /* count and bits stay in agreement */
            DML_F_LYR(lyrid)->num_select = old;
            GEN_TRACE();
            return status;
        }
        lyr = DML_F_LYR(lyrid);
        f = DML_LYR_F(lyr) + f_ind;
    }
    *changed_p = (int)F_SELECT(f) != (select ? 1 : 0);
    F_SET_SELECT(f, select ? 1 : 0);
    if (select && note)
        dml__fidx_sel_note(lyrid, f_ind);
    if (!select && connect)
        GEN_RAISE(dml__fcb_f_select(lyrid, F_IND(f), 0));
    int now = DML_F_LYR(lyrid)->num_select;
    if (changed && (old == 0) != (now == 0) && L_PTR(dml_f_select_change_rtn))
        GEN_RAISE(dml_f_select_change_rtn(lyrid));
    return E_OK;
}

/* dml__f_select_one
 *     Sets or clears the selected bit of one feature, keeping the layer's
 *     count and calling "select_cb" (parent id) when the count changes and
 *     "select_change" (layer id) when it moves to or from 0. On a component
 *     layer a feature with D-code 0 keeps its state. */
int dml__f_select_one(int lyrid, int f_ind, int select, int connect)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_F_STATUS_NOT_LYR);
    bool changed = false;
    GEN_RAISE(dml_f_select_slot(lyrid, f_ind, select, connect, 1, &changed));
    return E_OK;
}

/* dml__f_select_slots
 *     dml__f_select on each slot of a list in turn; the list keeps, in its
 *     order, the slots whose bit changed, their number in *num_p (also when
 *     a slot fails: those done before it). */
int dml__f_select_slots(int lyrid, int *slots, int *num_p, int select)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(num_p) && (*num_p == 0 || L_PTR(slots)), DML_F_STATUS_NOT_LYR);
    const int num = *num_p;
    *num_p = 0;
    if (num <= 0)
        return E_OK;
    if (select) {
        /* the span of selected slots takes the list's lowest and highest at once */
        const auto [lo, hi] = std::minmax_element(slots, slots + num);
        dml__fidx_sel_note(lyrid, *lo);
        dml__fidx_sel_note(lyrid, *hi);
    }
    int kept = 0;
    for (int i = 0; i < num; i++) {
        bool changed = false;
        const int status = dml_f_select_slot(lyrid, slots[i], select, 1, 0, &changed);
        if (changed)
            slots[kept++] = slots[i];
        if (status != E_OK) {
            *num_p = kept;
            GEN_RAISE(status);
        }
    }
    *num_p = kept;
    return E_OK;
}

/* dml__f_select
 *     Selects (1) or unselects (0) one feature, with the connectivity notice. */
int dml__f_select(int lyrid, int f_ind, int select)
{
    GEN_RAISE(dml__f_select_one(lyrid, f_ind, select, 1));
    return E_OK;
}

/* dml__f_select_plain
 *     The same without the connectivity notice. */
int dml__f_select_plain(int lyrid, int f_ind, int select)
{
    GEN_RAISE(dml__f_select_one(lyrid, f_ind, select, 0));
    return E_OK;
}

/* dml__f_is_selected
 *     The selected bit of a slot, deleted or not. */
int dml__f_is_selected(int lyrid, int f_ind, uint8_t *select_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR(select_p), DML_F_STATUS_NOT_LYR);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    int ind = f_ind;
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_F_STATUS_IND);
    *select_p = (uint8_t)F_SELECT(DML_LYR_F(lyr) + f_ind);
    return E_OK;
}

/* dml__f_unselect_all
 *     Clears the selection of a whole layer (the span of slots selected
 *     since the last clearing when it is known); nothing is called when
 *     nothing was selected. */
int dml__f_unselect_all(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    int old = lyr->num_select;
    lyr->num_select = 0;
    if (old <= 0)
        return E_OK;
    dml_f_struc *f = DML_LYR_F(lyr);
    int lo = 0, hi = lyr->num_f - 1;
    if (dml__fidx_sel_span(lyrid, &lo, &hi)) {
        lo = std::max(lo, 0);
        hi = std::min(hi, lyr->num_f - 1);
    }
    for (int i = lo; i <= hi; i++)
        F_SET_SELECT(&f[i], 0);
    dml__fidx_sel_none(lyrid);
    GEN_RAISE(dml__fcb_fc_select(lyrid, nullptr, 0));
    if (L_PTR(dml_f_select_change_rtn))
        GEN_RAISE(dml_f_select_change_rtn(lyrid));
    if (L_PTR(dml_f_select_cb_rtn))
        GEN_RAISE(dml_f_select_cb_rtn(ENT_PARENT(lyrid)));
    return E_OK;
}

/* dml__f_num_select
 *     The layer's count of selected features. */
int dml__f_num_select(int lyrid, int *num_select)
{
    GEN_ASSERT(L_PTR (num_select), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    *num_select = DML_F_LYR(lyrid)->num_select;
    return E_OK;
}

/* The component layer of a (mode, side) pair of the inversion: mode 0 the
 * layer the EDA shows by default, mode 1 the other of the CAD layer and its
 * partner; side 1 top, 2 bottom. */
static int dml_f_invert_comp_lyr(int edaid, int mode, int side, int *lyrid_p)
{
    int eda_side = side == 1 ? EDA_SIDE_TOP : EDA_SIDE_BOT;
    int shown = NULL_DID, cad = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, eda_side, 0, &shown));
    if (mode == 0) {
        *lyrid_p = shown;
        return E_OK;
    }
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, eda_side, COMP_FORCE_MODE_CAD, &cad));
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, eda_side, shown == cad ? COMP_FORCE_MODE_RLQ : COMP_FORCE_MODE_CAD,
                                         lyrid_p));
    return E_OK;
}

/* dml__f_select_invert
 *     Inverts the selection of every live feature; with the component test,
 *     features of components that take no part are left alone. */
int dml__f_select_invert(int edaid, int lyrid, int comp_test)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    int comp_lyr = NULL_DID, comp_side = EDA_SIDE_TOP;
    if (comp_test && edaid != NULL_DID) {
        static const int pairs[4][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}};
        for (const auto &p : pairs) {
            int l = NULL_DID;
            GEN_RAISE(dml_f_invert_comp_lyr(edaid, p[0], p[1], &l));
            if (l == lyrid) {
                comp_lyr = l;
                comp_side = p[1] == 1 ? EDA_SIDE_TOP : EDA_SIDE_BOT;
                break;
            }
        }
    }
    for (int i = 0; i < DML_F_LYR(lyrid)->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(DML_F_LYR(lyrid)) + i;
        if (F_DELETE(f))
            continue;
        if (comp_lyr != NULL_DID && (F_TYPE(f) == DML_F_TYPE_PAD || F_TYPE(f) == DML_F_TYPE_SURFACE)) {
            int comp_num = -1, active = 0;
            GEN_RAISE(dml__eda_get_f_comp_num(comp_lyr, F_IND(f), &comp_num));
            GEN_RAISE(dml__eda_is_comp_active(edaid, comp_side, comp_num, &active));
            if (!active)
                continue;
        }
        GEN_RAISE(dml__f_select(lyrid, i, F_SELECT(f) ? 0 : 1));
    }
    return E_OK;
}

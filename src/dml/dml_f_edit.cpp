/* dml_f_edit.cpp
 *     Every change of a layer's feature array: appending, deleting and
 *     undeleting, replacing in place, cutting and emptying a layer. Each keeps
 *     the inverse twin, the caches, the stored limits and fast-find masks,
 *     the selection count, relations, EDA data, change flags and the
 *     online-check record in step. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <climits>
#include <cstring>

#define DML_F_LYR(id) (dml_table[(id)].ptr.lyr)
#define IS_BETWEEN(a, x, b) ((x) >= (a) && (x) <= (b))

/* Half the margin, in units, of the area an edit touches (20 mils). */
#define DML_F_AREA_MARGIN 203200

/* How many records ahead of the one added a layer being read asks for its
 * next slot. */
#define DML_F_READ_AHEAD 8

/* A typed view of a layer's array, for index checks. */
struct dml_f_edit_view {
    dml_f_struc *f;
    int32_t num_f;
};

/* ---- Common steps ---- */

/* Entry: the progress flags of the online record, the layer check and the
 * two modes. */
static int dml_f_entry(int lyrid, dml_f_online_struc *online, int *drc_mode_p, int *net_mode_p)
{
    if (L_PTR(online)) {
        online->progress1 = 1;
        online->progress2 = 1;
    }
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    *drc_mode_p = L_PTR(online) ? online->drc_mode : 0;
    *net_mode_p = L_PTR(online) ? online->net_mode : 0;
    return E_OK;
}

/* Drops the derived data of a symbol whose layer changes, and refreshes a
 * step whose drill or rout layer changes. */
static int dml_f_cache(int lyrid)
{
    int parent = ENT_PARENT(lyrid);
    const dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    if (IS_SYM(parent) && !lyr->standard_fsym && !dml_table[parent].temporary)
        GEN_RAISE(dml__f_sym_lyr_changed(lyrid));
    else if (IS_STP(parent) && (lyr->type == DML_LYR_TYPE_DRL || lyr->type == DML_LYR_TYPE_ROUT))
        GEN_RAISE(dml__f_drl_lyr_changed(lyrid));
    return E_OK;
}

/* The failure rule of the shape-list hooks. */
static int dml_f_hook_status(int lyrid, int net_mode, int status)
{
    if (status == E_OK)
        return E_OK;
    dml__fcb_lyr_close(lyrid);
    dml__f_shapelist_deleted_msg(lyrid);
    if (net_mode == 2)
        dml__f_lyr_cb2_notify(ENT_PARENT(lyrid), lyrid, 1);
    if (status == 55007)
        return E_OK;
    GEN_TRACE();
    return status;
}

/* The net part of an edit on a board layer with an online record. */
static int dml_f_net(int lyrid, dml_f_online_struc *online, int net_mode, bool *changed_p)
{
    *changed_p = false;
    if (!L_PTR(online) || DML_F_LYR(lyrid)->context != DML_LYR_CONTEXT_BOARD)
        return E_OK;
    int state = 0;
    switch (net_mode) {
    case 0: state = 0; break;
    case 1: state = 1; break;
    case 2:
        /* the state follows the DRC module's net check, asked before the edit */
        return E_OK;
    default: GEN_ASSERT(net_mode & 0, DML_F_STATUS_ARG);
    }
    if (online->net_stat != state) {
        online->net_stat = state;
        *changed_p = true;
        GEN_RAISE(dml__f_lyr_cb2_notify(ENT_PARENT(lyrid), lyrid, state));
    }
    return E_OK;
}

/* The DRC part of an edit on a board layer with an online record; areas
 * are the touched boxes (one or two). */
static int dml_f_drc(int lyrid, dml_f_online_struc *online, int drc_mode, const mat_limits_struc *areas, int num_areas,
                     bool net_changed)
{
    if (!L_PTR(online) || DML_F_LYR(lyrid)->context != DML_LYR_CONTEXT_BOARD)
        return E_OK;
    switch (drc_mode) {
    case 0:
        if (online->area_check || net_changed)
            GEN_RAISE(dml__f_lyr_cb_notify(ENT_PARENT(lyrid), lyrid, 0));
        break;
    case 1: {
        bool added = false;
        if (online->area_mode != 1)
            for (int i = 0; i < num_areas; i++) {
                int changed = 0;
                GEN_RAISE(dml__f_online_add_area(online, &areas[i], lyrid, &changed));
                added = added || changed;
            }
        if (online->area_check != 1 || added || net_changed)
            GEN_RAISE(dml__f_lyr_cb_notify(ENT_PARENT(lyrid), lyrid, 1));
        break;
    }
    case 2: {
        int all_set = 1;
        for (int i = 0; i < num_areas; i++) {
            GEN_RAISE(dml__fdrc_exec(online, &areas[i], online->area_mode == 1 ? lyrid : -1, 0));
            all_set = all_set && online->progress1;
            online->progress1 = 1;
        }
        online->progress1 = all_set;
        break;
    }
    default:
        GEN_ASSERT(drc_mode & 0, DML_F_STATUS_ARG);
    }
    return E_OK;
}

/* A special line or pad must name a symbol's layer; it is marked used. */
static int dml_f_special_ref(const dml_f_struc *f)
{
    int type = F_TYPE(f);
    if ((type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD) || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    if (!IS_LYR(f->sym) || !IS_SYM(ENT_PARENT(f->sym)))
        return DML_F_STATUS_NOT_LYR;
    GEN_RAISE(dml__f_sym_lyr_mark(f->sym));
    return E_OK;
}

/* A surface validated during a self-intersection run records its outcome
 * in ".sip": 1 repaired, 0 kept as it was (when the job defines it). */
static int dml_f_sip_attr(int lyrid, int f_ind, int value, dml_f_online_struc *online)
{
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num_try(DML_F_LYR(lyrid)->atrid, ".sip", DML_ATR_MASK_FEATURE, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc fatr;
    fatr.num_val = 0;
    dml_fatr_val val;
    val.atr_num = atr_num;
    val.u.i = value;
    GEN_RAISE(dml__fatr_add_val(lyrid, &val, &fatr, 0));
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, f_ind, 0, online));
    return E_OK;
}

/* ---- Fast-find masks ---- */

/* Gives a surface's contour limits and polygons their masks. */
static int dml_f_cont_masks(const dml_lyr_struc *lyr, mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR (cont) && C_LEGAL_CP(cont), 53001);
    int nrec = C_LEGAL_CONT(cont) ? C_HDR_NREC(cont) : 2;
    for (int i = 0; i + 1 < nrec; i++) {
        int t = C_TYPE(&cont[i]);
        if ((t != MAT_CONT_TYPE_HDR && t != MAT_CONT_TYPE_POLY) || C_TYPE(&cont[i + 1]) != MAT_CONT_TYPE_LIM)
            continue;
        mat_cont_lim_struc *lim = &cont[i + 1].e.lim;
        lim->xff = (int32_t)dml__ff_span_bits(lim->box.x_min, lim->box.x_max, lyr->ff_limits.x_min, lyr->x_ffb);
        lim->yff = (int32_t)dml__ff_span_bits(lim->box.y_min, lim->box.y_max, lyr->ff_limits.y_min, lyr->y_ffb);
        if (t == MAT_CONT_TYPE_POLY && C_LEGAL_CONT(cont) == false)
            break;
    }
    return E_OK;
}

static bool dml_f_box_inside(const mat_limits_struc *in, const mat_limits_struc *out)
{
    return in->x_min >= out->x_min && in->y_min >= out->y_min && in->x_max <= out->x_max && in->y_max <= out->y_max;
}

/* dml__f_ff_update
 *     The fast-find masks of a feature; with grow its limits join the
 *     layer's stored limits, and when those leave the fast-find box the grid
 *     is set up again and every slot's masks recomputed. */
int dml__f_ff_update(int lyrid, dml_lyr_struc *lyr, dml_f_struc *f, int grow)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (lyr) && L_PTR (f), DML_F_STATUS_ARG);
    mat_limits_struc box;
    GEN_RAISE(dml__f_limits_mode(f, 2, &box));
    if (grow) {
        GEN_RAISE(mat__trans_limits_union(&box, &lyr->limits));
        if (!dml_f_box_inside(&lyr->limits, &lyr->ff_limits)) {
            GEN_RAISE(dml__ff_calc_limits(ENT_PARENT(lyrid), &lyr->limits, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb));
            dml_f_struc *arr = DML_LYR_F(lyr);
            for (int i = 0; i < lyr->num_f; i++)
                if (&arr[i] != f)
                    GEN_RAISE(dml__f_ff_update(lyrid, lyr, &arr[i], 0));
        }
    }
    GEN_RAISE(dml__ff_box_bits(&box, &lyr->ff_limits, lyr->x_ffb, lyr->y_ffb, &f->x_mask, &f->y_mask));
    if (F_TYPE(f) == DML_F_TYPE_SURFACE)
        GEN_RAISE(dml_f_cont_masks(lyr, F_SURFACE_CONT(f)));
    /* a grown record is a new or changed one: the spatial index takes it */
    if (grow)
        dml__fidx_note(lyrid, f, &box);
    return E_OK;
}

/* dml__f_limits_grow is in dml_f_geom.cpp. */

/* ---- Insertion ---- */

/* Stores a validated record in the next slot of the layer: a deep copy
 * with copy set, else the record itself (its parts move into the layer);
 * unselected, without attributes, a surface with the plain symbol, a text
 * naming the layer. *slot_p the slot. Inline: a reader takes a slot per
 * record. */
[[gnu::always_inline]] static inline int dml_f_take_slot(int lyrid, dml_f_struc *f, int copy, int *slot_p)
{
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    if (lyr->num_f >= lyr->alloc_f)
        GEN_RAISE(dml__f_lyr_alloc(lyrid, 0));
    lyr = DML_F_LYR(lyrid);
    int slot = lyr->num_f;
    dml_f_struc *r = DML_LYR_F(lyr) + slot;
    if (copy)
        GEN_RAISE(dml__f_dup(f, r, __FILE__, __LINE__));
    else
        *r = *f;
    F_SET_SELECT(r, 0);
    F_SET_HAS_ATTR(r, 0);
    if (F_TYPE(r) == DML_F_TYPE_SURFACE) {
        r->sym = 0;
        F_SET_SYM_TYPE(r, DML_F_SYM_ROUND);
    }
    F_IND(r) = slot;
    lyr->num_f++;
    if (F_TYPE(r) == DML_F_TYPE_TEXT)
        r->sym = lyrid;
    *slot_p = slot;
    return E_OK;
}

/* dml__f_insert
 *     Validates the record (normalising it in place) and appends it to the
 *     layer: a deep copy with copy set, else the record itself (its parts
 *     move into the layer). Fills *f_ind_p with the new index. */
int dml__f_insert(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online, int copy)
{
    int drc_mode = 0, net_mode = 0;
    GEN_RAISE(dml_f_entry(lyrid, online, &drc_mode, &net_mode));
    GEN_ASSERT(L_PTR(f), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_check_norm(lyrid, f, 0));
    int sip = dml__f_sip_active() ? dml__f_sip_value() : -1;
    GEN_RAISE(dml_f_cache(lyrid));
    int slot = 0;
    GEN_RAISE(dml_f_take_slot(lyrid, f, copy, &slot));
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    dml_f_struc *r = DML_LYR_F(lyr) + slot;
    int status = dml_f_special_ref(r);
    if (status == E_OK)
        status = dml__f_ff_update(lyrid, lyr, r, 1);
    if (status != E_OK) {
        /* the layer is left as it was */
        lyr = DML_F_LYR(lyrid);
        r = DML_LYR_F(lyr) + slot;
        if (copy)
            dml__f_arr_free(r, 1);
        lyr->num_f = slot;
        GEN_TRACE();
        return status;
    }
    if (L_PTR(f_ind_p))
        *f_ind_p = slot;
    GEN_RAISE(dml_f_hook_status(lyrid, net_mode, dml__fcb_f_add(lyrid, slot, online)));
    bool net_changed = false;
    GEN_RAISE(dml_f_net(lyrid, online, net_mode, &net_changed));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    /* the touched area serves only the online checks */
    if (L_PTR(online)) {
        mat_limits_struc area;
        GEN_RAISE(dml__f_limits_grow(DML_LYR_F(DML_F_LYR(lyrid)) + slot, DML_F_AREA_MARGIN, &area));
        GEN_RAISE(dml_f_drc(lyrid, online, drc_mode, &area, 1, net_changed));
    }
    if (sip >= 0)
        GEN_RAISE(dml_f_sip_attr(lyrid, slot, sip, online));
    return E_OK;
}

/* dml__f_add_raw
 *     Appends the record itself (its parts move into the layer), without
 *     twin, component test or online record: the readers' entry. */
int dml__f_add_raw(int lyrid, dml_f_struc *f, int *f_ind_p)
{
    GEN_RAISE(dml__f_insert(lyrid, f, f_ind_p, nullptr, 0));
    return E_OK;
}

/* ---- Appending a reader's records ---- */

/* dml__f_read_begin
 *     Starts filling an unread layer. Where appending has side effects of
 *     its own on the layer's owner (a symbol's derived data, a step's drill
 *     tools) or a self-intersection run is on, records go through
 *     dml__f_add_raw one by one. */
int dml__f_read_begin(int lyrid, dml_f_read_struc *rd)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (rd), DML_F_STATUS_NOT_LYR);
    std::memset(rd, 0, sizeof(*rd));
    rd->lyrid = lyrid;
    int parent = ENT_PARENT(lyrid);
    const dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    bool cache = (IS_SYM(parent) && !lyr->standard_fsym && !dml_table[parent].temporary) ||
                 (IS_STP(parent) && (lyr->type == DML_LYR_TYPE_DRL || lyr->type == DML_LYR_TYPE_ROUT));
    rd->bulk = !cache && !dml__f_sip_active();
    rd->jobs = {lyrid, 0, NULL_DID, NULL_DID, NULL_DID};
    dml__fidx_drop(lyrid);
    return E_OK;
}

/* dml__f_read_add
 *     dml__f_add_raw for the layer being filled: the same validation, record
 *     and index; the record's limits join the layer's and its masks are set
 *     on the current grid, while the records before it that the grid changes
 *     wait for dml__f_read_end. */
int dml__f_read_add(dml_f_read_struc *rd, dml_f_struc *f, int *f_ind_p)
{
    GEN_ASSERT(L_PTR (rd) && L_PTR (f), DML_F_STATUS_ARG);
    int lyrid = rd->lyrid;
    if (!rd->bulk) {
        GEN_RAISE(dml__f_add_raw(lyrid, f, f_ind_p));
        return E_OK;
    }
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    mat_limits_struc box;
    int box_known = 0;
    GEN_RAISE(dml__f_check_norm_read(rd, f, &box, &box_known));
    int slot = 0;
    GEN_RAISE(dml_f_take_slot(lyrid, f, 0, &slot));
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    dml_f_struc *r = DML_LYR_F(lyr) + slot;
    /* records are written one after another into memory the cache does not
     * hold yet: the slot a few records on is asked for ahead, for writing */
    if (slot + DML_F_READ_AHEAD < lyr->alloc_f)
        __builtin_prefetch(r + DML_F_READ_AHEAD, 1);
    int status = dml_f_special_ref(r);
    /* the validation may have found the limits already */
    if (status == E_OK && !box_known)
        status = dml__f_limits_mode(r, 2, &box);
    if (status == E_OK) {
        mat_limits_struc *l = &lyr->limits;
        l->x_min = std::min(l->x_min, box.x_min);
        l->y_min = std::min(l->y_min, box.y_min);
        l->x_max = std::max(l->x_max, box.x_max);
        l->y_max = std::max(l->y_max, box.y_max);
    }
    if (status == E_OK && !dml_f_box_inside(&lyr->limits, &lyr->ff_limits)) {
        status = dml__ff_calc_limits(ENT_PARENT(lyrid), &lyr->limits, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb);
        rd->stale = slot;
    }
    if (status == E_OK) {
        r->x_mask = dml__ff_span_bits(box.x_min, box.x_max, lyr->ff_limits.x_min, lyr->x_ffb);
        r->y_mask = dml__ff_span_bits(box.y_min, box.y_max, lyr->ff_limits.y_min, lyr->y_ffb);
    }
    if (status == E_OK && F_TYPE(r) == DML_F_TYPE_SURFACE)
        status = dml_f_cont_masks(lyr, F_SURFACE_CONT(r));
    if (status != E_OK) {
        /* the layer is left as it was */
        lyr->num_f = slot;
        GEN_TRACE();
        return status;
    }
    if (L_PTR(f_ind_p))
        *f_ind_p = slot;
    GEN_RAISE(dml_f_hook_status(lyrid, 0, dml__fcb_f_add(lyrid, slot, nullptr)));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__f_read_end
 *     Gives the records that wait for them their masks on the layer's
 *     final grid (their limits found again), and ends the filling. */
int dml__f_read_end(dml_f_read_struc *rd)
{
    GEN_ASSERT(L_PTR (rd), DML_F_STATUS_ARG);
    int lyrid = rd->lyrid, stale = rd->stale;
    dml__f_read_free(rd);
    if (IS_LYR(lyrid))
        dml__fidx_drop(lyrid);
    if (stale <= 0 || !IS_LYR(lyrid))
        return E_OK;
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    dml_f_struc *arr = DML_LYR_F(lyr);
    for (int i = 0; i < stale && i < lyr->num_f; i++)
        GEN_RAISE(dml__f_ff_update(lyrid, lyr, &arr[i], 0));
    return E_OK;
}

/* dml__f_read_free
 *     Ends the filling without setting masks (the reader failed). */
void dml__f_read_free(dml_f_read_struc *rd)
{
    if (!L_PTR(rd))
        return;
    rd->stale = 0;
    if (rd->atr_rule)
        GEN_FREE(rd->atr_rule);
    rd->atr_rule = nullptr;
    rd->num_atr_rule = 0;
}

/* The twin state of a layer and its paired layer. */
static int dml_f_twin(int lyrid, int *stat_p, int *match_p)
{
    GEN_RAISE(dml__data_inv_lyr_get(lyrid, stat_p, match_p));
    return E_OK;
}

/* dml__f_add
 *     Appends a copy of the record, to the inverse twin too (inverted
 *     polarity, one index higher); nothing on a component layer. */
int dml__f_add(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online)
{
    GEN_ASSERT(L_PTR(f), DML_F_STATUS_ARG);
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml_f_twin(lyrid, &stat, &match));
    if (DML_F_LYR(lyrid)->lyr_comp != LYR_COMP_NONE)
        return E_OK;
    int pol = F_POLARITY(f);
    if (stat == 0) {
        GEN_RAISE(dml__f_insert(lyrid, f, f_ind_p, online, 1));
        return E_OK;
    }
    int first = stat == 1 ? match : lyrid, second = stat == 1 ? lyrid : match;
    F_SET_POLARITY(f, stat == 1 ? !pol : pol);
    int status = dml__f_insert(first, f, stat == 1 ? nullptr : f_ind_p, nullptr, 1);
    F_SET_POLARITY(f, pol);
    GEN_RAISE(status);
    F_SET_POLARITY(f, stat == 1 ? pol : !pol);
    status = dml__f_insert(second, f, stat == 1 ? f_ind_p : nullptr, online, 1);
    F_SET_POLARITY(f, pol);
    if (status != E_OK) {
        dml__data_inv_lyr_set(second);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* ---- Deletion ---- */

/* dml__f_delete_one
 *     Sets (1) or clears (0) the deleted flag of one slot of one layer; a
 *     deletion unselects the feature, an undeletion restores its masks. */
int dml__f_delete_one(int lyrid, int f_ind, int del, dml_f_online_struc *online)
{
    int drc_mode = 0, net_mode = 0;
    GEN_RAISE(dml_f_entry(lyrid, online, &drc_mode, &net_mode));
    GEN_RAISE(dml_f_cache(lyrid));
    dml_f_edit_view view = {DML_LYR_F(DML_F_LYR(lyrid)), DML_F_LYR(lyrid)->num_f}, *lyr = &view;
    int ind = f_ind;
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_F_STATUS_IND);
    dml_f_struc *f = lyr->f + ind;
    if (del) {
        GEN_RAISE(dml_f_hook_status(lyrid, net_mode, dml__fcb_f_del(lyrid, ind, online)));
    } else {
        F_SET_DELETE(f, 0);
        GEN_RAISE(dml_f_hook_status(lyrid, net_mode, dml__fcb_f_add(lyrid, ind, online)));
    }
    f = DML_LYR_F(DML_F_LYR(lyrid)) + ind;
    F_SET_DELETE(f, del ? 1 : 0);
    bool net_changed = false;
    GEN_RAISE(dml_f_net(lyrid, online, net_mode, &net_changed));
    if (del)
        GEN_RAISE(dml__f_select(lyrid, ind, 0));
    else
        GEN_RAISE(dml__f_ff_update(lyrid, DML_F_LYR(lyrid), DML_LYR_F(DML_F_LYR(lyrid)) + ind, 1));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    mat_limits_struc area;
    GEN_RAISE(dml__f_limits_grow(DML_LYR_F(DML_F_LYR(lyrid)) + ind, DML_F_AREA_MARGIN, &area));
    GEN_RAISE(dml_f_drc(lyrid, online, drc_mode, &area, 1, net_changed));
    return E_OK;
}

/* dml__f_delete
 *     Deletes (1) or undeletes (0) a feature, in the inverse twin too; a
 *     deletion updates relations (unless rel_mode is 2) and marks the step's
 *     EDA data changed. Nothing on a component layer. */
int dml__f_delete(int lyrid, int f_ind, int del, int rel_mode, dml_f_online_struc *online)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml_f_twin(lyrid, &stat, &match));
    if (DML_F_LYR(lyrid)->lyr_comp != LYR_COMP_NONE)
        return E_OK;
    int last = lyrid;
    if (stat == 0) {
        GEN_RAISE(dml__f_delete_one(lyrid, f_ind, del, online));
    } else {
        int first = stat == 1 ? match : lyrid, second = stat == 1 ? lyrid : match;
        int first_ind = stat == 1 ? f_ind + 1 : f_ind, second_ind = stat == 1 ? f_ind : f_ind - 1;
        last = second;
        GEN_RAISE(dml__f_delete_one(first, first_ind, del, nullptr));
        int status = dml__f_delete_one(second, second_ind, del, online);
        if (status != E_OK) {
            dml__data_inv_lyr_set(second);
            GEN_TRACE();
            return status;
        }
    }
    if (!del)
        return E_OK;
    if (rel_mode != 2 && DML_F_LYR(lyrid)->lyr_rels)
        GEN_RAISE(dml__rel_f_change(lyrid, f_ind, nullptr, 0, 1, rel_mode));
    (void)last;
    int parent = ENT_PARENT(lyrid);
    if (IS_STP(parent)) {
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(parent, &edaid));
        if (edaid != NULL_DID)
            GEN_RAISE(dml__data_mark_changed(edaid));
    }
    return E_OK;
}

/* ---- Replacement ---- */

/* Counts the islands of a surface's contour. */
static int dml_f_islands(const dml_f_struc *f)
{
    int holes = 0, isls = 0, edges = 0;
    if (F_TYPE(f) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(f)))
        return 0;
    if (mat__cont_counts(F_SURFACE_CONT(f), &holes, &isls, &edges) != E_OK)
        return 0;
    return isls;
}

/* dml__f_replace_one
 *     Replaces the feature at F_IND of the record in one layer. The new
 *     record is prepared (copied, checked, masked) before the old one is
 *     released, so a failure leaves the old feature in place; the slot keeps
 *     its selected and has-attributes bits. */
int dml__f_replace_one(int lyrid, dml_f_struc *f, int keep, dml_f_online_struc *online)
{
    int drc_mode = 0, net_mode = 0;
    GEN_RAISE(dml_f_entry(lyrid, online, &drc_mode, &net_mode));
    GEN_ASSERT(L_PTR(f), DML_F_STATUS_ARG);
    GEN_RAISE(dml_f_cache(lyrid));
    GEN_RAISE(dml__f_check(lyrid, f));
    dml_f_edit_view view = {DML_LYR_F(DML_F_LYR(lyrid)), DML_F_LYR(lyrid)->num_f}, *lyr = &view;
    int ind = F_IND(f);
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_F_STATUS_IND);
    mat_limits_struc areas[2];
    GEN_RAISE(dml__f_limits_grow(lyr->f + ind, DML_F_AREA_MARGIN, &areas[0]));
    GEN_RAISE(dml__f_limits_grow(f, DML_F_AREA_MARGIN, &areas[1]));

    dml_f_struc g;
    GEN_RAISE(dml__f_dup(f, &g, __FILE__, __LINE__));
    const dml_f_struc *old = DML_LYR_F(DML_F_LYR(lyrid)) + ind;
    F_SET_SELECT(&g, F_SELECT(old));
    F_SET_HAS_ATTR(&g, F_HAS_ATTR(old));
    F_IND(&g) = ind;
    if (F_TYPE(&g) == DML_F_TYPE_TEXT)
        g.sym = lyrid;
    int status = dml_f_special_ref(&g);
    if (status == E_OK)
        status = dml__f_ff_update(lyrid, DML_F_LYR(lyrid), &g, 1);
    if (status != E_OK) {
        dml__f_arr_free(&g, 1);
        GEN_TRACE();
        return status;
    }
    dml_f_struc *slot = DML_LYR_F(DML_F_LYR(lyrid)) + ind;
    dml__f_arr_free(slot, 1);
    *slot = g;

    if (!keep) {
        if (dml_f_islands(slot) > 1024) {
            dml__fcb_lyr_close(lyrid);
            GEN_RAISE(dml__fdrc_check_online_close(lyrid, online));
        } else {
            GEN_RAISE(dml_f_hook_status(lyrid, net_mode, dml__fcb_f_chg(lyrid, ind, online)));
        }
    }
    bool net_changed = false;
    if (!keep)
        GEN_RAISE(dml_f_net(lyrid, online, net_mode, &net_changed));
    if (DML_F_LYR(lyrid)->is_symbol || IS_SYM(ENT_PARENT(lyrid)))
        GEN_RAISE(dml__f_lyr_calc_limits(lyrid));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    GEN_RAISE(dml_f_drc(lyrid, online, drc_mode, areas, 2, net_changed));
    return E_OK;
}

/* dml__f_replace
 *     Replaces the feature at F_IND of the record, in the inverse twin too;
 *     an empty surface deletes the target instead. Nothing on a component
 *     layer. */
int dml__f_replace(int lyrid, dml_f_struc *f, int keep, int rel_mode, dml_f_online_struc *online)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(L_PTR(f), DML_F_STATUS_ARG);
    if (DML_F_LYR(lyrid)->lyr_comp != LYR_COMP_NONE)
        return E_OK;
    int ind = F_IND(f);
    dml_f_edit_view view = {DML_LYR_F(DML_F_LYR(lyrid)), DML_F_LYR(lyrid)->num_f}, *lyr = &view;
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_F_STATUS_IND);
    int ext = 0;
    GEN_RAISE(dml__fatr_get_extended(lyrid, ind, &ext));
    if (ext) {
        F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
        f->sym = 0;
    }
    if (rel_mode != 2 && DML_F_LYR(lyrid)->lyr_rels)
        GEN_RAISE(dml__rel_f_change(lyrid, ind, f, 0, 0, rel_mode));
    if (F_TYPE(f) == DML_F_TYPE_SURFACE) {
        mat_cont_kind kind = UNDEF_C;
        if (L_PTR(F_SURFACE_CONT(f)))
            GEN_RAISE(mat__cont_type(F_SURFACE_CONT(f), &kind));
        if (kind == EMPTY_C) {
            GEN_RAISE(dml__f_delete(lyrid, ind, 1, 2, online));
            return E_OK;
        }
    }
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml_f_twin(lyrid, &stat, &match));
    int pol = F_POLARITY(f);
    if (stat == 0) {
        GEN_RAISE(dml__f_replace_one(lyrid, f, keep, online));
        return E_OK;
    }
    int first = stat == 1 ? match : lyrid, second = stat == 1 ? lyrid : match;
    F_IND(f) = stat == 1 ? ind + 1 : ind;
    F_SET_POLARITY(f, stat == 1 ? !pol : pol);
    int status = dml__f_replace_one(first, f, keep, nullptr);
    F_IND(f) = ind;
    F_SET_POLARITY(f, pol);
    GEN_RAISE(status);
    F_IND(f) = stat == 1 ? ind : ind - 1;
    F_SET_POLARITY(f, stat == 1 ? pol : !pol);
    status = dml__f_replace_one(second, f, keep, online);
    F_IND(f) = ind;
    F_SET_POLARITY(f, pol);
    if (status != E_OK) {
        dml__data_inv_lyr_set(second);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* ---- Cutting and emptying ---- */

/* dml__f_lyr_truncate_one
 *     Cuts one layer's array at start; the records from start on are
 *     released (the array with them when start is 0). */
int dml__f_lyr_truncate_one(int lyrid, int start)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    GEN_RAISE(dml_f_cache(lyrid));
    dml_f_edit_view view = {DML_LYR_F(DML_F_LYR(lyrid)), DML_F_LYR(lyrid)->num_f}, *lyr = &view;
    int ind = start;
    GEN_ASSERT(IS_BETWEEN(0, ind, lyr->num_f), DML_F_STATUS_IND);
    int num_f = lyr->num_f;
    if (num_f - start > 40)
        dml__fcb_lyr_close(lyrid);
    for (int i = start; i < num_f; i++) {
        if (F_DELETE(DML_LYR_F(DML_F_LYR(lyrid)) + i))
            continue;
        GEN_RAISE(dml_f_hook_status(lyrid, 0, dml__fcb_f_del(lyrid, i, nullptr)));
        GEN_RAISE(dml__f_select(lyrid, i, 0));
    }
    dml_lyr_struc *l = DML_F_LYR(lyrid);
    dml__f_arr_free(DML_LYR_F(l) + start, num_f - start);
    l->num_f = start;
    dml__fidx_drop(lyrid);
    if (start == 0) {
        if (l->f)
            GEN_FREE(l->f);
        l->f = nullptr;
    } else {
        dml_f_struc *f = (dml_f_struc *)GEN_REALLOC(l->f, (size_t)start * sizeof(dml_f_struc));
        GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
        l->f = f;
    }
    l->alloc_f = l->num_f;
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__f_lyr_truncate
 *     Cuts a layer's array at start, the inverse twin's at the matching
 *     index first; nothing on a component layer. */
int dml__f_lyr_truncate(int lyrid, int start)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    if (DML_F_LYR(lyrid)->lyr_comp != LYR_COMP_NONE)
        return E_OK;
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml_f_twin(lyrid, &stat, &match));
    if (stat == 1) {
        GEN_RAISE(dml__f_lyr_truncate_one(match, start + 1));
        GEN_RAISE(dml__f_lyr_truncate_one(lyrid, start));
    } else if (stat == 2) {
        GEN_RAISE(dml__f_lyr_truncate_one(lyrid, start));
        GEN_RAISE(dml__f_lyr_truncate_one(match, start - 1));
    } else {
        GEN_RAISE(dml__f_lyr_truncate_one(lyrid, start));
    }
    return E_OK;
}

/* Releases a single owned record (parts and record). */
static void dml_f_record_free(void **rec_p)
{
    if (!*rec_p)
        return;
    dml__f_arr_free((dml_f_struc *)*rec_p, 1);
    GEN_FREE(*rec_p);
    *rec_p = nullptr;
}

/* dml__f_lyr_clear
 *     Empties a layer and everything that hangs on its features; the layer
 *     counts as read afterwards. Clearing an inverse twin empties the twin
 *     and dissolves the pairing; the positive layer is left alone. */
int dml__f_lyr_clear(int lyrid)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    if (DML_F_LYR(lyrid)->lyr_comp != LYR_COMP_NONE)
        return E_OK;
    GEN_RAISE(dml_f_cache(lyrid));
    dml__fcb_lyr_close(lyrid);
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml_f_twin(lyrid, &stat, &match));
    if (stat == 1) {
        dml__fcb_lyr_close(match);
        if (DML_F_LYR(match)->num_f > 0)
            GEN_RAISE(dml__f_lyr_truncate_one(match, 1));
    } else if (stat == 2) {
        if (IS_LYR(match) && DML_F_LYR(match)->inv_lyr_stat == 1 &&
            DML_F_LYR(match)->inv_lyr_match.orig_id == lyrid) {
            DML_F_LYR(match)->inv_lyr_stat = 0;
            DML_F_LYR(match)->inv_lyr_match.orig_id = NULL_DID;
        }
        DML_F_LYR(lyrid)->inv_lyr_stat = 0;
        DML_F_LYR(lyrid)->inv_lyr_match.orig_id = NULL_DID;
    }
    dml_lyr_struc *lyr = DML_F_LYR(lyrid);
    dml__f_arr_free(DML_LYR_F(lyr), lyr->num_f);
    dml__f_arr_release(lyr->f, lyr->alloc_f);
    lyr->f = nullptr;
    lyr->num_f = 0;
    lyr->alloc_f = 0;
    dml__fidx_drop(lyrid);
    dml_f_record_free(&lyr->f_cont);
    if (lyr->f2) {
        dml__f_arr_free((dml_f_struc *)lyr->f2, lyr->num_f2);
        GEN_FREE(lyr->f2);
    }
    lyr->f2 = nullptr;
    lyr->num_f2 = 0;
    if (lyr->text_index)
        GEN_FREE(lyr->text_index);
    lyr->text_index = nullptr;
    dml__f_src_lines_free(lyrid);
    GEN_RAISE(dml__f_unselect_all(lyrid));
    lyr = DML_F_LYR(lyrid);
    dml__data_limits_init(&lyr->limits);
    GEN_RAISE(dml__ff_grp_limits(ENT_PARENT(lyrid), &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb));
    GEN_RAISE(dml__fatr_lyr_reset(lyrid, -1));
    GEN_RAISE(dml__drl_lyr_free_tools(lyrid));
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(lyrid, &arg, 1));
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(lyrid, &kids));
    for (int i = 0; i < kids.num_ids; i++) {
        int c = kids.ids[i];
        if (VALID_ID(c) && (ENT_TYPE(c) == DML_ENT_TYPE_NCD || ENT_TYPE(c) == DML_ENT_TYPE_NCR)) {
            int status = dml__data_delete(c);
            if (status != E_OK) {
                GEN_FREE(kids.ids);
                GEN_TRACE();
                return status;
            }
        }
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid != NULL_DID)
        GEN_RAISE(dml__rel_put(relid, nullptr, 0));
    GEN_RAISE(dml__data_undo_free_do(lyrid));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__f_lyr_set_f_cont
 *     Stores a validated copy of the record as the layer's outline record. */
int dml__f_lyr_set_f_cont(int lyrid, const dml_f_struc *f)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    dml_f_struc *rec = (dml_f_struc *)GEN_MALLOC(sizeof(dml_f_struc));
    GEN_ASSERT(L_PTR (rec), DML_F_STATUS_ARG);
    int status = dml__f_dup(f, rec, __FILE__, __LINE__);
    if (status == E_OK)
        status = dml__f_check(lyrid, rec);
    if (status != E_OK) {
        dml__f_arr_free(rec, 1);
        GEN_FREE(rec);
        GEN_TRACE();
        return status;
    }
    dml_f_record_free(&DML_F_LYR(lyrid)->f_cont);
    DML_F_LYR(lyrid)->f_cont = rec;
    return E_OK;
}

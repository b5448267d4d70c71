/* dml_eda_place.cpp
 *     Where components are, and the EDA record kept in step with the job:
 *     composing a component or a package with a transform, moving, turning
 *     and mirroring components one by one or by their features, rebuilding
 *     and clearing component layers, the box of the selected components,
 *     the point sets that registration compares, an empty EDA for a step,
 *     renamed layers followed into every EDA, and three small queries. */
#include "dml.h"

#include <cmath>
#include <cstring>
#include <vector>

/* ---- Composing ---- */

/* Sets a component's position, rotation and mirror bit from its composed
 * placement transform; the mirror is inverted on the bottom side. */
static void dml_eda_set_placement(dml_eda_comp_struc *comp, const mat_trans_struc *placed, bool bottom)
{
    mat_point_struc pos = {0, 0};
    mat__trans_point(&pos, placed);
    comp->x = pos.x;
    comp->y = pos.y;
    if (placed->angle >= 0 && placed->angle <= 3)
        comp->rotation = placed->angle * 90.0;
    else
        comp->rotation = mat__trans_angle_norm(placed->rad_angle * 57.29577951308232);
    int mirror = (placed->mirror != 0) ^ (bottom ? 1 : 0);
    comp->flags = mirror ? (comp->flags | EDA_COMP_MIRROR) : (comp->flags & ~EDA_COMP_MIRROR);
}

/* dml__eda_transform_comp_do
 *     Composes a component's placement with trans (none: the placement as
 *     it is), then puts every toeprint on its pin under the placement with
 *     the component's rotation and mirror, and drops the component's
 *     envelope. */
int dml__eda_transform_comp_do(dml_eda_comp_struc *comp, const dml_eda_pkg_struc *pkg, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(comp) && L_PTR(pkg), DML_EDA_STATUS_ARG);
    mat_trans_struc placed;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &placed));
    if (trans) {
        GEN_RAISE(mat__trans_compose(&placed, trans));
        dml_eda_set_placement(comp, &placed, comp->side == EDA_SIDE_BOT);
    }
    for (int t = 0; t < comp->num_toeprints; t++) {
        dml_eda_toep_struc *toep = &comp->toeprints[t];
        GEN_ASSERT(IS_BOUNDED(toep->pin_num, pkg->num_pins), DML_EDA_STATUS_ARG);
        mat_point_struc pt = {pkg->pins[toep->pin_num].x, pkg->pins[toep->pin_num].y};
        mat__trans_point(&pt, &placed);
        toep->x = pt.x;
        toep->y = pt.y;
        toep->rotation = comp->rotation;
        toep->mirror = (uint8_t)(comp->flags & EDA_COMP_MIRROR);
    }
    GEN_RAISE(dml__eda_reset_comp_envelope(comp));
    return E_OK;
}

int dml__eda_transform_comp_mode(int edaid, int side, int force_mode, int comp_num, const mat_trans_struc *trans)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    GEN_RAISE(dml__eda_transform_comp_do(comp, pkg, trans));
    return E_OK;
}

/* dml__eda_transform_comp
 *     Composes component comp_num of a side with trans (none: refreshes
 *     its toeprints from its own placement). */
int dml__eda_transform_comp(int edaid, int side, int comp_num, const mat_trans_struc *trans)
{
    GEN_RAISE(dml__eda_transform_comp_mode(edaid, side, 0, comp_num, trans));
    return E_OK;
}

/* dml__eda_transform_comp_lyr
 *     Composes every component of the side's layer (read first) with trans,
 *     then transforms the layer's features and recomputes its limits, the
 *     layer's side held off meanwhile; nothing when the side has no layer. */
int dml__eda_transform_comp_lyr(int edaid, int side, int force_mode, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(trans), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int c = 0; c < lyr->num_comps; c++) {
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg(eda, &lyr->comps[c], &pkg));
        GEN_RAISE(dml__eda_transform_comp_do(&lyr->comps[c], pkg, trans));
    }
    int lyr_comp = lyr->lyr_comp;
    lyr->lyr_comp = LYR_COMP_NONE;
    int count = 0;
    int status = dml__fglobal_transform(lyrid, 0, nullptr, trans, &count, nullptr);
    if (status == E_OK)
        status = dml__f_lyr_calc_limits(lyrid);
    dml_table[lyrid].ptr.lyr->lyr_comp = lyr_comp;
    GEN_RAISE(status);
    return E_OK;
}

/* Transforms a package shape in place. */
static int dml_eda_trans_shape(mat_shape_struc *shape, const mat_trans_struc *trans)
{
    if (shape->type == 0)
        return E_OK;
    if (shape->type == MAT_SHAPE_CONT) {
        if (shape->s.cont)
            GEN_RAISE(mat__cont_trans(shape->s.cont, trans));
        return E_OK;
    }
    GEN_RAISE(mat__trans_area_shape(shape, trans));
    return E_OK;
}

/* dml__eda_transform_pkg
 *     Transforms a package in place: its outline, stored box, its envelope
 *     when it holds one, and each pin's centre and shape. */
int dml__eda_transform_pkg(dml_eda_pkg_struc *pkg, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(trans), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_trans_shape(&pkg->outline, trans));
    mat_limits_struc box = {pkg->box[0], pkg->box[1], pkg->box[2], pkg->box[3]};
    mat__trans_limits(&box, trans);
    pkg->box[0] = box.x_min, pkg->box[1] = box.y_min, pkg->box[2] = box.x_max, pkg->box[3] = box.y_max;
    if (pkg->envelope.magic == EDA_MAGIC_ENVELOPE)
        GEN_RAISE(dml_eda_trans_shape(&pkg->envelope.shape, trans));
    for (int k = 0; k < pkg->num_pins; k++) {
        dml_eda_pin_struc *pin = &pkg->pins[k];
        mat_point_struc pt = {pin->x, pin->y};
        mat__trans_point(&pt, trans);
        pin->x = pt.x, pin->y = pt.y;
        GEN_RAISE(dml_eda_trans_shape(&pin->shape, trans));
    }
    return E_OK;
}

/* ---- Moving ---- */

/* The turn of a request: exactly 0, 90, 180 or 270 degrees is a quarter
 * turn, 360 none, any other angle a free one. */
static void dml_eda_request_turn(double angle, mat_trans_struc *local)
{
    for (int q = 0; q < 4; q++)
        if (angle == 90.0 * q) {
            local->angle = q;
            return;
        }
    if (angle == 360.0)
        return;
    local->angle = -1;
    local->rad_angle = angle * 0.017453292519943295;
    local->sin_angle = std::sin(local->rad_angle);
    local->cos_angle = std::cos(local->rad_angle);
}

/* dml__eda_move_comp
 *     Turns and/or mirrors component comp_num of a component layer about
 *     its centroid or the request's point, then shifts it by the offset of
 *     the second transform; *count_p rises by one for each. side 1 is the
 *     bottom. The toeprints follow. */
int dml__eda_move_comp(int lyrid, int comp_num, const dml_eda_move_struc *request, const mat_trans_struc *offset,
                       int side, int *count_p)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(request) && L_PTR(count_p), DML_EDA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    int edaid = NULL_DID, lyr_side = 0;
    GEN_RAISE(dml__eda_get_lyr_side(lyrid, &edaid, &lyr_side));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(comp_num, lyr->num_comps), DML_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = &lyr->comps[comp_num];
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    mat_trans_struc placed;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &placed));

    mat_point_struc pivot = {request->x, request->y};
    if (request->about_centroid) {
        GEN_RAISE(dml__eda_get_pkg_centroid(pkg, &pivot, -1));
        mat__trans_point(&pivot, &placed);
    }
    bool turn = (request->flags & EDA_MOVE_ROTATE) && std::fabs(request->angle) >= 1e-6;
    if (turn || (request->flags & EDA_MOVE_MIRROR)) {
        mat_trans_struc local;
        std::memset(&local, 0, sizeof(local));
        local.mirror = (request->flags & EDA_MOVE_MIRROR) ? 1 : 0;
        if (turn)
            dml_eda_request_turn(request->angle, &local);
        local.origin = pivot;
        local.offset = pivot;
        GEN_RAISE(mat__trans_compose(&placed, &local));
        dml_eda_set_placement(comp, &placed, side == EDA_SIDE_BOT);
        (*count_p)++;
    }
    if (offset && (offset->offset.x != 0 || offset->offset.y != 0)) {
        comp->x += offset->offset.x;
        comp->y += offset->offset.y;
        (*count_p)++;
    }
    GEN_RAISE(dml__eda_transform_comp_do(comp, pkg, nullptr));
    return E_OK;
}

/* Walks the features of a component layer under a travel mode and calls
 * visit once for each component whose pad (or surface) feature is met,
 * in the order met. */
template <class F> static int dml_eda_walk_comps(int lyrid, int travel_mode, bool body_only, F &&visit)
{
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    std::vector<char> seen((size_t)lyr->num_comps, 0);
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(lyrid, travel_mode, &cnum, nullptr, &ind)) {
        const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
        if (body_only ? F_DCODE(f) != EDA_COMP_FEAT_MARK
                      : (F_TYPE(f) != DML_F_TYPE_PAD && F_TYPE(f) != DML_F_TYPE_SURFACE))
            continue;
        int comp_num = -1;
        GEN_RAISE(dml__eda_get_f_comp_num(lyrid, ind, &comp_num));
        if (!IS_BOUNDED(comp_num, (int)seen.size()) || seen[(size_t)comp_num])
            continue;
        seen[(size_t)comp_num] = 1;
        GEN_RAISE(visit(comp_num));
    }
    return E_OK;
}

/* dml__eda_move_sel_comps
 *     Moves once each component whose body feature the travel mode meets
 *     (for example the selected ones); *count_p the number of changes. With
 *     any change the layer is rebuilt and marked changed. */
int dml__eda_move_sel_comps(int lyrid, int travel_mode, const dml_eda_move_struc *request,
                            const mat_trans_struc *offset, int *count_p)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(request) && L_PTR(count_p), DML_EDA_STATUS_ARG);
    *count_p = 0;
    int lyr_comp = dml_table[lyrid].ptr.lyr->lyr_comp;
    GEN_ASSERT(lyr_comp != LYR_COMP_NONE, DML_EDA_STATUS_ARG);
    int side = lyr_comp == LYR_COMP_BOT ? EDA_SIDE_BOT : EDA_SIDE_TOP;
    GEN_RAISE(dml_eda_walk_comps(lyrid, travel_mode, true, [&](int comp_num) {
        return dml__eda_move_comp(lyrid, comp_num, request, offset, side, count_p);
    }));
    if (*count_p > 0) {
        GEN_RAISE(dml__eda_update_lyr(lyrid));
        GEN_RAISE(dml__data_mark_changed(lyrid));
    }
    return E_OK;
}

/* dml__eda_trans_lyr_comps
 *     Composes once with trans each component of a component layer whose
 *     features the travel mode meets; with any moved the layer is rebuilt
 *     and marked changed. *count_p the number moved. The change record is
 *     the one the layer's features were given; the components follow the
 *     transform. */
int dml__eda_trans_lyr_comps(int lyrid, int travel_mode, const dml_f_change_struc *change,
                             const mat_trans_struc *trans, int *count_p)
{
    (void)change;
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(count_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    *count_p = 0;
    int edaid = NULL_DID, side = 0;
    GEN_RAISE(dml__eda_get_lyr_side(lyrid, &edaid, &side));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml_eda_walk_comps(lyrid, travel_mode, false, [&](int comp_num) {
        dml_eda_comp_struc *comp = &dml_table[lyrid].ptr.lyr->comps[comp_num];
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
        GEN_RAISE(dml__eda_transform_comp_do(comp, pkg, trans));
        (*count_p)++;
        return E_OK;
    }));
    if (*count_p > 0) {
        GEN_RAISE(dml__eda_update_lyr(lyrid));
        GEN_RAISE(dml__data_mark_changed(lyrid));
    }
    return E_OK;
}

/* ---- Component layers ---- */

/* The EDA, side and force mode of a component layer. */
static int dml_eda_lyr_place(int lyrid, int *edaid_p, int *side_p, int *mode_p)
{
    GEN_ASSERT(lyrid != NULL_DID && IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_get_lyr_side(lyrid, edaid_p, side_p));
    GEN_RAISE(dml__eda_get_lyr_force_mode(*edaid_p, lyrid, mode_p));
    return E_OK;
}

/* dml__eda_update_lyr
 *     Refreshes the features of every component of a component layer from
 *     the EDA record; a feature-cache list of the layer is closed. */
int dml__eda_update_lyr(int lyrid)
{
    int edaid = NULL_DID, side = 0, mode = 0;
    GEN_RAISE(dml_eda_lyr_place(lyrid, &edaid, &side, &mode));
    GEN_RAISE(dml__eda_update_comp_lyr(edaid, side, mode, -1, 0));
    int exists = 0;
    GEN_RAISE(dml__fcb_fclist_exists(lyrid, &exists));
    if (exists)
        GEN_RAISE(dml__fcb_lyr_close(lyrid));
    return E_OK;
}

/* dml__eda_update_lyr_comp
 *     Refreshes the features of one component of a component layer. */
int dml__eda_update_lyr_comp(int lyrid, int comp_num)
{
    int edaid = NULL_DID, side = 0, mode = 0;
    GEN_RAISE(dml_eda_lyr_place(lyrid, &edaid, &side, &mode));
    GEN_RAISE(dml__eda_update_comp_lyr(edaid, side, mode, comp_num, 0));
    return E_OK;
}

/* dml__eda_clear_comp_lyr
 *     Removes every feature of a component layer, its side held off
 *     meanwhile. */
int dml__eda_clear_comp_lyr(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    int lyr_comp = dml_table[lyrid].ptr.lyr->lyr_comp;
    dml_table[lyrid].ptr.lyr->lyr_comp = LYR_COMP_NONE;
    int status = dml__f_lyr_clear(lyrid);
    dml_table[lyrid].ptr.lyr->lyr_comp = lyr_comp;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_sel_comps_limits
 *     The union of the boxes of the components of both sides whose body
 *     feature is selected; the empty box when none is. */
int dml__eda_sel_comps_limits(int edaid, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(limits), DML_EDA_STATUS_ARG);
    *limits = MAT_LIMITS_EMPTY_INIT;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (!IS_LYR(lyrid))
            continue;
        const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        for (int c = 0; c < lyr->num_comps; c++) {
            int nf = lyr->comps[c].nf;
            if (!IS_BOUNDED(nf, lyr->num_f) || !F_SELECT(DML_LYR_F(lyr) + nf) || F_DELETE(DML_LYR_F(lyr) + nf))
                continue;
            mat_limits_struc box;
            GEN_RAISE(dml__eda_get_comp_limits(eda, &lyr->comps[c], &box));
            GEN_RAISE(mat__trans_limits_union(&box, limits));
        }
    }
    return E_OK;
}

/* ---- Registration point sets ---- */

/* Appends a point; the array grows by twice its allocation, at least
 * 5,000 and at most 1,000,000 points. */
static int dml_eda_reg_add(mat_reg_pt_set *set, int *alloc_p, mat_point_struc pt)
{
    if (set->num_pt >= *alloc_p) {
        long long step = 2LL * *alloc_p;
        if (step < 5000)
            step = 5000;
        if (step > 1000000)
            step = 1000000;
        void *_new_buf = GEN_REALLOC(set->pt, (size_t)(*alloc_p + step) * sizeof(mat_point_struc));
        if (!L_PTR(_new_buf)) {
            mat__reg_set_clear(set, 2);
            GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
        }
        set->pt = (mat_point_struc *)_new_buf;
        *alloc_p += (int)step;
    }
    set->pt[set->num_pt++] = pt;
    return E_OK;
}

/* dml__eda_reg_pads_set
 *     A new point set of the positions of the pads of a layer (read
 *     first). */
int dml__eda_reg_pads_set(int lyrid, mat_reg_pt_set *reg_set)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (reg_set), DML_EDA_STATUS_ARG);
    *reg_set = {nullptr, 0, -1};
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int alloc = 0, cnum = 0, ind = -1;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
        if (F_TYPE(f) == DML_F_TYPE_PAD)
            GEN_RAISE(dml_eda_reg_add(reg_set, &alloc, {f->f.pad.x, f->f.pad.y}));
    }
    return E_OK;
}

/* dml__eda_reg_pins_set
 *     A new point set of the pin centres (the centre of each pin shape's
 *     box, placed by its component) of all components of a side; *empty_p
 *     tells whether it is empty. */
int dml__eda_reg_pins_set(int edaid, int side, int force_mode, mat_reg_pt_set *reg_set, int *empty_p)
{
    GEN_ASSERT(L_PTR(reg_set) && L_PTR(empty_p), DML_EDA_STATUS_ARG);
    *reg_set = {nullptr, 0, -1};
    *empty_p = 1;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    int alloc = 0;
    for (int c = 0; c < lyr->num_comps; c++) {
        mat_trans_struc trans;
        GEN_RAISE(dml__eda_get_comp_trans(&lyr->comps[c], &trans));
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg(eda, &lyr->comps[c], &pkg));
        for (int k = 0; k < pkg->num_pins; k++) {
            mat_limits_struc box;
            GEN_RAISE(mat__trans_shape_limits(&pkg->pins[k].shape, &box));
            mat_point_struc pt = {(int32_t)(((long long)box.x_min + box.x_max) / 2),
                                  (int32_t)(((long long)box.y_min + box.y_max) / 2)};
            mat__trans_point(&pt, &trans);
            GEN_RAISE(dml_eda_reg_add(reg_set, &alloc, pt));
        }
    }
    *empty_p = reg_set->num_pt == 0;
    return E_OK;
}

/* ---- An empty EDA ---- */

/* Whether the job's matrix holds a board layer row. */
static int dml_eda_has_board_row(int jobid, bool *found_p)
{
    *found_p = false;
    int lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(jobid, &arg, 1));
    if (!IS_LST(lstid))
        return E_OK;
    int last = 0;
    GEN_RAISE(dml__lst_last_row(lstid, &last));
    for (int row = 1; row <= last && !*found_p; row++) {
        dml_lst_elem e;
        if (dml__lst_get_elem(lstid, row, 0, &e) != E_OK)
            continue;
        *found_p = e.type == DML_LST_LYR && e.u.lyr.context == DML_LYR_CONTEXT_BOARD;
    }
    return E_OK;
}

/* dml__eda_create_empty
 *     Gives step stp_name of a job an empty EDA with both component
 *     layers: 230007 without the step, 230006 when it has EDA data, 230008
 *     when it has a layer named like a component layer, 230009 when the
 *     matrix holds no board layer. */
int dml__eda_create_empty(int jobid, const char *stp_name)
{
    GEN_ASSERT(IS_JOB(jobid) && L_PTR(stp_name), DML_EDA_STATUS_ARG);
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, stp_name, jobid, 0, &exists, &stpid));
    GEN_ASSERT(exists, DML_EDA_STATUS_NO_STP);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    exists = edaid != NULL_DID;
    GEN_ASSERT(!exists, DML_EDA_STATUS_HAS_EDA);
    for (const char *side_name : {"top", "bot"}) {
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "comp_+_%s", side_name);
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &lyrid));
        GEN_ASSERT(!exists, DML_EDA_STATUS_COMP_LYR);
    }
    bool board_found = false;
    GEN_RAISE(dml_eda_has_board_row(jobid, &board_found));
    GEN_ASSERT(board_found, DML_EDA_STATUS_NO_BOARD);
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_EDA, "eda", stpid, 0, &edaid));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_create_comp_lyr(edaid, side, &lyrid));
    }
    return E_OK;
}

/* ---- Queries ---- */

/* dml__eda_get_num_nets
 *     The number of nets of an EDA. */
int dml__eda_get_num_nets(int edaid, int *num_nets)
{
    GEN_ASSERT(edaid != NULL_DID && L_PTR(num_nets), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *num_nets = eda->num_nets;
    return E_OK;
}

/* dml__eda_get_net_atr_feat
 *     The feature of the net-attribute layer that stands for the net of
 *     feature nf of a layer ((-1, -1) for a feature without net); on the
 *     net-attribute layer a feature stands for itself. */
int dml__eda_get_net_atr_feat(int lyrid, int nf, int *lyrid_p, int *nf_p)
{
    GEN_ASSERT(lyrid != NULL_DID && IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(lyrid_p) && L_PTR(nf_p), DML_EDA_STATUS_ARG);
    *lyrid_p = -1;
    *nf_p = -1;
    int stpid = ENT_PARENT(lyrid);
    bool is_attr = false;
    GEN_RAISE(dml__edanets_is_net_attr_lyr(lyrid, &is_attr));
    if (is_attr) {
        *lyrid_p = lyrid;
        *nf_p = nf;
        return E_OK;
    }
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    GEN_ASSERT(edaid != NULL_DID && IS_STP(stpid), DML_EDA_STATUS_ARG);
    int net = -1, subnet = -1, comp = -1, side = -1;
    GEN_RAISE(dml__eda_get_feat_comp(edaid, lyrid, nf, &net, &subnet, &comp, &side));
    if (net < 0)
        return E_OK;
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net, lyrid_p, nf_p));
    return E_OK;
}

/* ---- Matrix changes ---- */

/* dml__eda_matrix_cb
 *     The matrix listener: a row renamed with nothing else changed renames
 *     the equal (case-sensitive) entries of every step's EDA layer table,
 *     finds their layers again by the new name (-1 when absent) and marks
 *     those EDAs changed; a deleted layer row leaves the entries of its name
 *     without a layer (-1), so that no table keeps the id of a layer gone. */
int dml__eda_matrix_cb(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int change)
{
    bool rename = old_elem && new_elem && change == 0 && old_elem->type == DML_LST_LYR &&
                  std::strcmp(old_elem->u.lyr.name, new_elem->u.lyr.name) != 0;
    /* a deleted board layer that features or toeprints may be linked to */
    bool refresh = old_elem && (change & DML_LST_ROW_DELETED) && old_elem->type == DML_LST_LYR &&
                   old_elem->u.lyr.context == DML_LYR_CONTEXT_BOARD &&
                   (old_elem->u.lyr.type & (DML_LYR_TYPE_COPPER | DML_LYR_TYPE_DRL));
    const bool deleted = old_elem && (change & DML_LST_ROW_DELETED) && old_elem->type == DML_LST_LYR;
    if (!rename && !refresh && !deleted)
        return E_OK;
    const char *old_name = old_elem->u.lyr.name, *new_name = rename ? new_elem->u.lyr.name : "";
    int num_stps = 0, *stps = nullptr;
    GEN_RAISE(dml__stp_job_steps(jobid, &num_stps, &stps));
    int status = E_OK;
    for (int s = 0; s < num_stps && status == E_OK; s++) {
        int edaid = NULL_DID;
        status = dml__eda_get_edaid(stps[s], &edaid);
        dml_eda_struc *eda = nullptr;
        if (status == E_OK && edaid != NULL_DID)
            status = dml__eda_get_eda_ptr(edaid, &eda);
        if (eda && status == E_OK && refresh) {
            uint8_t fid_links = 0, toep_links = 0;
            status = dml__eda_links_exist(edaid, &fid_links, &toep_links);
            if (status == E_OK && (fid_links || toep_links))
                status = dml__eda_refresh_fid_links(edaid);
        }
        for (int nl = 0; deleted && eda && status == E_OK && nl < eda->num_lyrs; nl++)
            if (std::strcmp(eda->lyrs[nl].name, old_name) == 0)
                eda->lyrs[nl].lyrid = -1;
        bool renamed = false;
        for (int nl = 0; rename && eda && status == E_OK && nl < eda->num_lyrs; nl++) {
            if (std::strcmp(eda->lyrs[nl].name, old_name) != 0)
                continue;
            GEN_CHECK(STRLEN(new_name) <= (sizeof(eda->lyrs[nl].name) - 1));
            gen__str_cpy(eda->lyrs[nl].name, new_name, (int)sizeof(eda->lyrs[nl].name) - 1);
            int32_t found = 0;
            int lyrid = NULL_DID;
            status = dml__data_find(DML_ENT_TYPE_LYR, new_name, stps[s], 0, &found, &lyrid);
            eda->lyrs[nl].lyrid = found ? lyrid : -1;
            renamed = true;
        }
        if (renamed && status == E_OK)
            status = dml__data_mark_changed(edaid);
    }
    if (stps)
        GEN_FREE(stps);
    GEN_RAISE(status);
    return E_OK;
}

/* dml_eda_clyr.cpp
 *     The features of component layers: for every component a body feature
 *     (mark 1) and one feature per toeprint, each carrying the component's
 *     number, built fresh, refreshed in place or rebuilt at the end of the
 *     layer with the body's attributes kept; the intact test, the missing
 *     features, and the refresh of a whole EDA. */
#include "dml.h"

#include <climits>
#include <cstring>

/* The component's name for the error lines (a null text outside the pool). */
static const char *dml_eda_comp_label(const dml_eda_struc *eda, const dml_eda_comp_struc *comp)
{
    const char *name = EDA_NAME(eda, comp->name_ix);
    return name ? name : "(null)";
}

/* Whether feature nf of a layer exists and is not deleted. */
static bool dml_eda_f_live(int lyrid, int nf)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    return IS_BOUNDED(nf, lyr->num_f) && !F_DELETE(DML_LYR_F(lyr) + nf);
}

/* Checks that feature nf carries component nc. */
static int dml_eda_check_owner(int lyrid, int nf, int nc)
{
    int nc_check = -1;
    GEN_RAISE(dml__eda_get_f_comp_num(lyrid, nf, &nc_check));
    GEN_ASSERT(nc_check == nc, DML_EDA_STATUS_ARG);
    return E_OK;
}

/* Appends f, or replaces feature at_nf with it when at_nf >= 0; gives the
 * number it holds. The record is released in every case. */
static int dml_eda_put_f(int lyrid, dml_f_struc *f, int at_nf, int *nf_p)
{
    int status;
    if (at_nf >= 0) {
        F_IND(f) = at_nf;
        status = dml__f_replace(lyrid, f, 0, 2, nullptr);
        *nf_p = at_nf;
    } else {
        status = dml__f_add(lyrid, f, nf_p, nullptr);
    }
    dml__f_arr_free(f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* The body feature of a component: its outline placed, as a pad, mark 1. */
static int dml_eda_body_f(const dml_eda_pkg_struc *pkg, const mat_trans_struc *trans, int nc, dml_f_struc *f)
{
    GEN_RAISE(dml__eda_shape_to_f(&pkg->outline, trans, f, 1));
    F_SET_DCODE(f, EDA_COMP_FEAT_MARK);
    int status = dml__eda_set_f_comp_num(f, nc);
    if (status != E_OK) {
        dml__f_arr_free(f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* The feature of a toeprint: its pin shape placed by the component, as a
 * pad, mark 0. */
static int dml_eda_toep_f(const dml_eda_pkg_struc *pkg, const dml_eda_toep_struc *toep,
                          const mat_trans_struc *trans, int nc, dml_f_struc *f)
{
    GEN_ASSERT(IS_BOUNDED(toep->pin_num, pkg->num_pins), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_shape_to_f(&pkg->pins[toep->pin_num].shape, trans, f, 1));
    int status = dml__eda_set_f_comp_num(f, nc);
    if (status != E_OK) {
        dml__f_arr_free(f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* Removes the old features of a component that is rebuilt, keeping the
 * attribute values of its body in saved. */
static int dml_eda_remove_old(int lyrid, const dml_eda_comp_struc *comp, bool narrow, dml_fatr_struc *saved)
{
    saved->num_val = 0;
    if (dml_eda_f_live(lyrid, comp->nf)) {
        GEN_RAISE(dml__fatr_get_f(lyrid, -1, comp->nf, saved));
        GEN_RAISE(dml__fatr_delete_f(lyrid, -1, comp->nf, nullptr));
        GEN_RAISE(dml__f_delete(lyrid, comp->nf, 1, 2, nullptr));
    }
    if (!narrow)
        return E_OK;
    for (int nf = comp->nf + 1; nf <= comp->last_nf; nf++) {
        if (!dml_eda_f_live(lyrid, nf))
            continue;
        GEN_RAISE(dml__fatr_delete_f(lyrid, -1, nf, nullptr));
        GEN_RAISE(dml__f_delete(lyrid, nf, 1, 0, nullptr));
    }
    return E_OK;
}

/* Builds the features of component nc of a layer. */
static int dml_eda_build_one(int lyrid, dml_eda_struc *eda, int nc, bool fresh, int lyr_comp)
{
    dml_eda_comp_struc *comp = &dml_table[lyrid].ptr.lyr->comps[nc];
    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    dml_f_struc f;
    GEN_RAISE(dml_eda_body_f(pkg, &trans, nc, &f));

    bool first_has = comp->num_toeprints == 0 || comp->toeprints[0].nf > 0;
    bool wide = (long long)comp->last_nf - comp->nf >= comp->num_toeprints;
    bool in_place = !fresh && wide && first_has && dml_eda_f_live(lyrid, comp->nf);
    bool rebuilt = !fresh && !in_place;
    dml_fatr_struc saved;
    saved.num_val = 0;
    int status = E_OK;
    if (in_place) {
        status = dml_eda_check_owner(lyrid, comp->nf, nc);
        if (status == E_OK)
            status = dml_eda_put_f(lyrid, &f, comp->nf, &comp->nf);
        else
            dml__f_arr_free(&f, 1);
    } else {
        if (rebuilt)
            status = dml_eda_remove_old(lyrid, comp, !wide && first_has, &saved);
        int nf = -1;
        if (status == E_OK)
            status = dml_eda_put_f(lyrid, &f, -1, &nf);
        else
            dml__f_arr_free(&f, 1);
        comp = &dml_table[lyrid].ptr.lyr->comps[nc];
        if (status == E_OK)
            comp->nf = nf;
    }
    GEN_RAISE(status);

    comp->last_nf = comp->nf;
    for (int t = 0; t < comp->num_toeprints; t++) {
        dml_eda_toep_struc *toep = &comp->toeprints[t];
        status = dml_eda_toep_f(pkg, toep, &trans, nc, &f);
        int at_nf = -1;
        if (status == E_OK && in_place && toep->nf > 0) {
            at_nf = toep->nf;
            status = dml_eda_check_owner(lyrid, at_nf, nc);
            if (status != E_OK)
                dml__f_arr_free(&f, 1);
        }
        int nf = -1;
        if (status == E_OK)
            status = dml_eda_put_f(lyrid, &f, at_nf, &nf);
        if (status != E_OK) {
            gen__log_report("ERROR", "Error handling toeprint #%d, of component: %s\n", t,
                            dml_eda_comp_label(eda, comp));
            GEN_RAISE(status);
        }
        comp = &dml_table[lyrid].ptr.lyr->comps[nc];
        comp->toeprints[t].nf = nf;
        comp->last_nf = nf;
    }

    if (rebuilt && saved.num_val > 0) {
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        int hold = lyr->lyr_comp;
        lyr->lyr_comp = lyr_comp;
        status = dml__fatr_set_f(lyrid, &saved, comp->nf, 1, nullptr);
        dml_table[lyrid].ptr.lyr->lyr_comp = hold;
        GEN_RAISE(status);
    }
    if (rebuilt) {
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        GEN_RAISE(dml__eda_set_f_comp_num(DML_LYR_F(lyr) + comp->nf, nc));
    }
    return E_OK;
}

/* The union of the placed boxes of all components of a layer. */
static int dml_eda_comps_limits(int lyrid, dml_eda_struc *eda, mat_limits_struc *limits)
{
    *limits = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int c = 0; c < lyr->num_comps; c++) {
        mat_limits_struc box;
        GEN_RAISE(dml__eda_get_comp_limits(eda, &lyr->comps[c], &box));
        GEN_RAISE(mat__trans_limits_union(&box, limits));
    }
    return E_OK;
}

/* Sets a layer's fast-find limits from the union of its components. */
static int dml_eda_set_ff(int lyrid, dml_eda_struc *eda)
{
    mat_limits_struc limits;
    GEN_RAISE(dml_eda_comps_limits(lyrid, eda, &limits));
    if (limits.x_min > limits.x_max)
        return E_OK;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_RAISE(dml__ff_calc_limits(ENT_PARENT(lyrid), &limits, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb));
    return E_OK;
}

/* dml__eda_build_comp_feats
 *     Builds the features of one component (comp_num >= 0) or of all (-1)
 *     of a component layer whose side the caller holds off; lyr_comp is the
 *     layer's real side. edaid -1: the layer's EDA and side are looked up. */
int dml__eda_build_comp_feats(int lyrid, dml_eda_struc *eda, int comp_num, int fresh, int edaid, int side,
                              int lyr_comp)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    if (edaid == NULL_DID) {
        GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
        if (edaid == NULL_DID)
            return E_OK;
        GEN_RAISE(dml__eda_get_lyr_side(lyrid, &edaid, &side));
    }
    (void)side;
    if (!eda)
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int first = comp_num, last = comp_num;
    if (comp_num == -1) {
        GEN_RAISE(dml__eda_repair_pkgs(edaid, eda));
        GEN_RAISE(dml_eda_set_ff(lyrid, eda));
        first = 0;
        last = dml_table[lyrid].ptr.lyr->num_comps - 1;
    } else {
        GEN_ASSERT(IS_BOUNDED(comp_num, dml_table[lyrid].ptr.lyr->num_comps), DML_EDA_STATUS_ARG);
    }
    for (int nc = first; nc <= last; nc++) {
        int status = dml_eda_build_one(lyrid, eda, nc, fresh != 0, lyr_comp);
        if (status != E_OK) {
            gen__log_report("ERROR", "Error handling component: %s\n",
                            dml_eda_comp_label(eda, &dml_table[lyrid].ptr.lyr->comps[nc]));
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* dml__eda_update_comp_lyr
 *     Builds the features of the side's component layer under a force mode
 *     (none: nothing), its side held off meanwhile and restored in every
 *     case; the layer then counts as read. */
int dml__eda_update_comp_lyr(int edaid, int side, int force_mode, int comp_num, int fresh)
{
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    int lyr_comp = dml_table[lyrid].ptr.lyr->lyr_comp;
    dml_table[lyrid].ptr.lyr->lyr_comp = LYR_COMP_NONE;
    int status = dml__eda_build_comp_feats(lyrid, nullptr, comp_num, fresh, NULL_DID, 0, lyr_comp);
    dml_table[lyrid].ptr.lyr->lyr_comp = lyr_comp;
    GEN_RAISE(status);
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(lyrid, &arg, 1));
    return E_OK;
}

int dml__eda_update_side_feats_mode(int edaid, int side, int force_mode)
{
    GEN_RAISE(dml__eda_update_comp_lyr(edaid, side, force_mode, -1, 1));
    return E_OK;
}

int dml__eda_update_side_feats(int edaid, int side)
{
    GEN_RAISE(dml__eda_update_comp_lyr(edaid, side, 0, -1, 1));
    return E_OK;
}

/* dml__eda_comps_intact
 *     Whether a component's body and toeprint features exist, are live and
 *     lie in its range. */
int dml__eda_comps_intact(int lyrid, const dml_eda_comp_struc *comp, int *intact_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(comp) && L_PTR(intact_p), DML_EDA_STATUS_ARG);
    *intact_p = 0;
    if (comp->nf < 0 || comp->last_nf < comp->nf || !dml_eda_f_live(lyrid, comp->nf))
        return E_OK;
    for (int t = 0; t < comp->num_toeprints; t++) {
        int nf = comp->toeprints[t].nf;
        if (nf <= comp->nf || nf > comp->last_nf || !dml_eda_f_live(lyrid, nf))
            return E_OK;
    }
    *intact_p = 1;
    return E_OK;
}

/* dml__eda_add_missing_comp_feats
 *     Appends body and toeprint features for every component that is not
 *     intact, leaving old features and attributes alone. */
int dml__eda_add_missing_comp_feats(int lyrid, int edaid, dml_eda_struc *eda, int side)
{
    (void)side;
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    if (!eda)
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml_eda_set_ff(lyrid, eda));
    for (int nc = 0; nc < dml_table[lyrid].ptr.lyr->num_comps; nc++) {
        int intact = 0;
        GEN_RAISE(dml__eda_comps_intact(lyrid, &dml_table[lyrid].ptr.lyr->comps[nc], &intact));
        if (intact)
            continue;
        int status = dml_eda_build_one(lyrid, eda, nc, true, dml_table[lyrid].ptr.lyr->lyr_comp);
        if (status != E_OK) {
            gen__log_report("ERROR", "Error handling component: %s\n",
                            dml_eda_comp_label(eda, &dml_table[lyrid].ptr.lyr->comps[nc]));
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* dml__eda_refresh
 *     Checks an EDA, fills every package's limits and pitch, builds the
 *     features of both sides and tells the listeners. */
int dml__eda_refresh(int edaid)
{
    GEN_RAISE(dml__eda_check(edaid));
    GEN_RAISE(dml__eda_calc_pkgs_limits(edaid));
    GEN_RAISE(dml__eda_calc_pkgs_pitch(edaid));
    GEN_RAISE(dml__eda_update_side_feats(edaid, EDA_SIDE_TOP));
    GEN_RAISE(dml__eda_update_side_feats(edaid, EDA_SIDE_BOT));
    dml_inform_struc inform;
    GEN_RAISE(dml__data_inform_init(edaid, &inform));
    inform.act = 1;
    GEN_RAISE(dml__data_inform(&inform));
    return E_OK;
}

/* dml_stp_copy.cpp
 *     Creating and emptying steps, copying the whole content of a step,
 *     symbol or footprint into another (the entity store's copy handler),
 *     and copying the step-and-repeat table and the layers of one step into
 *     another step of the same job, flattened or under a placement. */
#include "dml.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

int stp_kids(int id, std::vector<int> *kids)
{
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &list));
    for (int i = 0; i < list.num_ids; i++)
        if (VALID_ID(list.ids[i]))
            kids->push_back(list.ids[i]);
    if (list.ids)
        GEN_FREE(list.ids);
    return E_OK;
}

int stp_job_of(int id)
{
    int jobid = NULL_DID;
    if (dml__data_job_resolve(id, &jobid) != E_OK)
        return NULL_DID;
    return jobid;
}

/* Step 4 of creation: the step alone, with empty namesakes of the
 * reference step's layers. */
int stp_create_bare(int jobid, const char *name, int ref_stpid, int *stpid_p)
{
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, name, jobid, 0, &stpid));
    GEN_RAISE(dml__data_mark_changed_tree(stpid));
    int status = E_OK;
    if (ref_stpid != NULL_DID) {
        if (!IS_STP(ref_stpid)) {
            gen__log_report("INTERNAL", "(IS_STP (refid)) at %s %d\n", __FILE__, __LINE__);
            status = DML_STP_STATUS_ARG;
        }
        std::vector<int> kids;
        if (status == E_OK)
            status = stp_kids(ref_stpid, &kids);
        for (size_t i = 0; i < kids.size() && status == E_OK; i++) {
            if (!IS_LYR(kids[i]) || dml_table[kids[i]].temporary)
                continue;
            int lyrid = NULL_DID;
            status = dml__data_create(DML_ENT_TYPE_LYR, dml_table[kids[i]].name, stpid, 0, &lyrid);
            if (status == E_OK)
                status = dml__data_mark_changed(lyrid);
        }
    }
    if (status != E_OK) {
        dml__data_delete(stpid);
        GEN_TRACE();
        return status;
    }
    *stpid_p = stpid;
    return E_OK;
}

/* A single-repeat line carried through a placement whose transform may
 * turn by a free angle. */
int stp_single_trans(dml_sr_line_struc *s, const dml_trans_sr_struc *place)
{
    const mat_trans_struc &st = place->trans;
    mat_trans_struc t = {};
    t.offset.x = s->x;
    t.offset.y = s->y;
    t.angle = s->orient;
    if (s->orient == -1) {
        t.rad_angle = s->angle;
        t.sin_angle = std::sin(s->angle);
        t.cos_angle = std::cos(s->angle);
    }
    t.mirror = (s->mirror ^ s->flip) ? 1 : 0;
    GEN_RAISE(mat__trans_compose(&t, &st));
    s->x = t.offset.x;
    s->y = t.offset.y;
    if (t.angle >= 0) {
        s->orient = t.angle;
        s->angle = t.angle * (M_PI / 2);
    } else {
        GEN_RAISE(dml__stp_sr_set_angle(s, t.rad_angle));
    }
    s->mirror ^= place->mirror;
    s->flip ^= (st.mirror ? 1 : 0) ^ place->mirror;
    return E_OK;
}

/* Step 2 of the step-to-step copy: the source's lines appended to the
 * destination's table. */
int stp_copy_table(int s_stpid, int d_stpid, const dml_trans_sr_struc *place)
{
    const dml_sr_struc *sr = &dml_table[s_stpid].ptr.stp->sr;
    std::vector<dml_sr_line_struc> lines(sr->s, sr->s + sr->num_s);
    bool free_angle = L_PTR(place) && place->trans.angle < 0;
    for (dml_sr_line_struc line : lines) {
        if (!free_angle) {
            if (L_PTR(place))
                GEN_RAISE(dml__trans_sr(&line, place));
            GEN_RAISE(dml__stp_sr_insert(d_stpid, &line, -1));
            continue;
        }
        for (int n = line.nx - 1; n >= 0; n--)
            for (int m = line.ny - 1; m >= 0; m--) {
                dml_sr_line_struc one = line;
                one.x = line.x + n * line.dx;
                one.y = line.y + m * line.dy;
                one.nx = one.ny = 1;
                one.dx = one.dy = 0;
                if (n == 0 && m == 0)
                    continue;
                GEN_RAISE(stp_single_trans(&one, place));
                GEN_RAISE(dml__stp_sr_insert(d_stpid, &one, -1));
            }
        line.nx = line.ny = 1;
        line.dx = line.dy = 0;
        GEN_RAISE(stp_single_trans(&line, place));
        GEN_RAISE(dml__stp_sr_insert(d_stpid, &line, -1));
    }
    return E_OK;
}

/* The source layer's features appended to the destination, moved by the
 * transform when one is given. */
int stp_copy_features(int s_lyrid, int d_lyrid, const mat_trans_struc *trans)
{
    GEN_RAISE(dml__f_lyr_read(s_lyrid, 0));
    GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
    int first = dml_table[d_lyrid].ptr.lyr->num_f;
    GEN_RAISE(dml__fglobal_copy(s_lyrid, d_lyrid, nullptr));
    if (!L_PTR(trans))
        return E_OK;
    int last = dml_table[d_lyrid].ptr.lyr->num_f;
    for (int ind = first; ind < last; ind++) {
        if (F_DELETE(DML_LYR_F(dml_table[d_lyrid].ptr.lyr) + ind))
            continue;
        dml_f_struc f;
        GEN_RAISE(dml__f_get(d_lyrid, ind, &f, __FILE__, __LINE__));
        int status = dml__f_transform(&f, trans);
        if (status == E_OK)
            status = dml__f_replace(d_lyrid, &f, 1, 2, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* The traversal's callback of the flattening: each feature reached added,
 * transformed, to the destination. */
int stp_flatten_add(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)lyrid;
    int d_lyrid = (int)(std::intptr_t)user_data;
    dml_f_struc g;
    GEN_RAISE(dml__f_dup(f, &g, __FILE__, __LINE__));
    int status = L_PTR(trans) ? dml__f_transform(&g, trans) : E_OK;
    F_IND(&g) = -1;
    F_SET_SELECT(&g, 0);
    F_SET_HAS_ATTR(&g, 0);
    int ind = -1;
    if (status == E_OK)
        status = dml__f_add(d_lyrid, &g, &ind, nullptr);
    dml__f_arr_free(&g, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* A line's step as the step of that name in the destination's job, copied
 * there when missing. */
int stp_line_step_in(int s_id, int d_id, int sr_id, int *id_p)
{
    bool aoi = ENT_TYPE(dml_table[s_id].parent) == DML_ENT_TYPE_AOI;
    int d_parent = aoi ? dml_table[d_id].parent : stp_job_of(d_id);
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__data_get_name(sr_id, name));
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, d_parent, 0, &exists, &id));
    if (!exists)
        GEN_RAISE(dml__data_copy(sr_id, d_parent, name, &id));
    *id_p = id;
    return E_OK;
}

/* Step 5 of the content copy: D's table rebuilt as a copy of S's. */
int stp_copy_sr(int s_id, int d_id)
{
    const dml_sr_struc *s_sr = &dml_table[s_id].ptr.stp->sr;
    std::vector<dml_sr_line_struc> lines(s_sr->s, s_sr->s + s_sr->num_s);
    bool other_job = stp_job_of(s_id) != stp_job_of(d_id);
    for (dml_sr_line_struc &line : lines)
        if (other_job)
            GEN_RAISE(stp_line_step_in(s_id, d_id, line.id, &line.id));
    dml_sr_struc *d_sr = &dml_table[d_id].ptr.stp->sr;
    if (d_sr->s)
        GEN_FREE(d_sr->s);
    d_sr->s = nullptr;
    d_sr->num_s = 0;
    if (!lines.empty()) {
        d_sr->s = (dml_sr_line_struc *)GEN_MALLOC(lines.size() * sizeof(dml_sr_line_struc));
        GEN_ASSERT(d_sr->s != NULL, DML_STP_STATUS_ARG);
        std::memcpy(d_sr->s, lines.data(), lines.size() * sizeof(dml_sr_line_struc));
        d_sr->num_s = (int32_t)lines.size();
    }
    return E_OK;
}

/* The matrix of D's job when S lies in another job and that job has one,
 * the matrix the copied layers need rows in; else NULL_DID. *bring_p: that
 * matrix holds no layer row yet while S's job has a matrix, whose rows the
 * copy brings over. */
int stp_other_matrix(int s_id, int d_id, int *d_lstid_p, bool *bring_p)
{
    *d_lstid_p = NULL_DID;
    *bring_p = false;
    int s_job = stp_job_of(s_id), d_job = stp_job_of(d_id);
    if (!IS_STP(s_id) || s_job == d_job || !IS_JOB(d_job))
        return E_OK;
    int d_lstid = dml_table[d_job].ptr.job->lstid;
    if (!IS_LST(d_lstid))
        return E_OK;
    *d_lstid_p = d_lstid;
    if (!IS_JOB(s_job) || !IS_LST(dml_table[s_job].ptr.job->lstid))
        return E_OK;
    int pos = 0;
    bool found = false;
    dml_lst_elem e;
    GEN_RAISE(dml__lst_next_lyr(d_lstid, nullptr, -1, -1, -1, &pos, &e, &found));
    *bring_p = !found;
    return E_OK;
}

/* S's row of that layer name put into D's matrix as it stands (type,
 * context, polarity, span), without marking the matrix changed. */
int stp_bring_row(int s_id, int d_lstid, const char *lyr_name)
{
    int s_lstid = dml_table[stp_job_of(s_id)].ptr.job->lstid;
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(s_lstid, lyr_name, &e, &found));
    if (found)
        GEN_RAISE(dml__lst_insert_no_mark(d_lstid, &e));
    return E_OK;
}

/* A row of that layer name in D's matrix, a default one added when there
 * is none. */
int stp_copy_row(int d_lstid, const char *lyr_name)
{
    dml_lst_elem e;
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(d_lstid, lyr_name, &e, &found));
    if (!found)
        GEN_RAISE(dml__lst_add_lyr(d_lstid, lyr_name));
    return E_OK;
}

/* A component layer's components and features onto another's (emptied
 * first), both layers' sides held off during the feature copy. */
int stp_copy_comp_lyr(int s_lyrid, int d_lyrid)
{
    GEN_RAISE(dml__f_lyr_read(s_lyrid, 0));
    GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
    GEN_RAISE(dml__eda_clear_comp_lyr(d_lyrid));
    GEN_RAISE(dml__eda_copy_comp_lyr(s_lyrid, d_lyrid));
    dml_lyr_struc *s = dml_table[s_lyrid].ptr.lyr, *d = dml_table[d_lyrid].ptr.lyr;
    int s_comp = s->lyr_comp, d_comp = d->lyr_comp;
    s->lyr_comp = d->lyr_comp = LYR_COMP_NONE;
    int status = dml__fglobal_copy(s_lyrid, d_lyrid, nullptr);
    dml_table[s_lyrid].ptr.lyr->lyr_comp = s_comp;
    dml_table[d_lyrid].ptr.lyr->lyr_comp = d_comp;
    GEN_RAISE(status);
    return E_OK;
}

/* Step 7 of the content copy: D's EDA replaced by a copy of S's, then the
 * components and features of each side's component layer and of its
 * parts-library partner (made in D when missing) copied across. The
 * component layers are emptied before, so they hold one copy whether or
 * not the layer copy brought features along. */
int stp_copy_eda(int s_id, int d_id)
{
    int32_t exists = 0;
    int d_edaid = NULL_DID, s_edaid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_EDA, "eda", d_id, 0, &exists, &d_edaid));
    if (exists && IS_EDA(d_edaid))
        GEN_RAISE(dml__data_delete(d_edaid));
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_EDA, "eda", s_id, 0, &exists, &s_edaid));
    if (!exists || !IS_EDA(s_edaid))
        return E_OK;
    d_edaid = NULL_DID;
    GEN_RAISE(dml__data_copy(s_edaid, d_id, "eda", &d_edaid));
    if (!IS_EDA(d_edaid))
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int s_lyrid = NULL_DID, d_lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(s_edaid, side, COMP_FORCE_MODE_CAD, &s_lyrid));
        GEN_RAISE(dml__eda_get_comp_lyr_mode(d_edaid, side, COMP_FORCE_MODE_CAD, &d_lyrid));
        if (IS_LYR(s_lyrid) && IS_LYR(d_lyrid))
            GEN_RAISE(stp_copy_comp_lyr(s_lyrid, d_lyrid));
    }
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int s_rlq = NULL_DID, d_rlq = NULL_DID, d_cad = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(s_edaid, side, COMP_FORCE_MODE_RLQ, &s_rlq));
        GEN_RAISE(dml__eda_get_comp_lyr_mode(d_edaid, side, COMP_FORCE_MODE_CAD, &d_cad));
        if (!IS_LYR(s_rlq) || !IS_LYR(d_cad))
            continue;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(d_edaid, side, COMP_FORCE_MODE_RLQ, &d_rlq));
        if (IS_LYR(d_rlq))
            continue;
        GEN_RAISE(dml__eda_create_rlq_lyr(d_edaid, side, 0, &d_rlq));
        GEN_RAISE(stp_copy_comp_lyr(s_rlq, d_rlq));
    }
    return E_OK;
}

} // namespace

/* dml__stp_create
 *     A new step of the job: a step column of the matrix (with the matrix's
 *     layers; the reference step plays no part), or, without a matrix, the
 *     step with empty layers named like the reference step's. Returns 0,
 *     48004 ("step already exists - %s"), 48001 or a callee's status. */
int dml__stp_create(int jobid, const char *name, int ref_stpid, int *stpid_p)
{
    GEN_ASSERT(IS_JOB (jobid) && L_PTR (name) && L_PTR (stpid_p), DML_STP_STATUS_ARG);
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, jobid, 0, &exists, &stpid));
    if (exists) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("step already exists - %s")), name);
        return DML_STP_STATUS_EXISTS;
    }
    int lstid = dml_table[jobid].ptr.job->lstid;
    if (lstid != NULL_DID) {
        GEN_RAISE(dml__lst_add_stp(lstid, name));
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, jobid, 0, &exists, &stpid));
        GEN_ASSERT(exists, DML_STP_STATUS_ARG);
    } else {
        GEN_RAISE(stp_create_bare(jobid, name, ref_stpid, &stpid));
    }
    *stpid_p = stpid;
    return E_OK;
}

/* dml__stp_clear
 *     Empties a step: its table and the features of every layer, each saved
 *     first under the undo id when it is >= 0. */
int dml__stp_clear(int stpid, int undo_id, int undo_stack)
{
    GEN_ASSERT(IS_STP (stpid), DML_STP_STATUS_ARG);
    if (undo_id >= 0)
        GEN_RAISE(dml__data_undo_save(stpid, undo_stack, undo_id, 0, nullptr));
    dml_sr_struc empty = {nullptr, 0};
    dml_data_arg a = DML_ARG("sr", &empty);
    GEN_RAISE(dml__data_set(stpid, &a, 1));
    std::vector<int> kids;
    GEN_RAISE(stp_kids(stpid, &kids));
    for (int id : kids) {
        if (!IS_LYR(id))
            continue;
        GEN_RAISE(dml__f_lyr_read(id, 0));
        if (undo_id >= 0)
            GEN_RAISE(dml__data_undo_save(id, undo_stack, undo_id, 0, nullptr));
        GEN_RAISE(dml__f_lyr_clear(id));
    }
    return E_OK;
}

/* dml__stp_copy_data
 *     The content of group S copied into group D of the same type (the
 *     entity store's copy handler): non-temporary layers by name (a
 *     symbol's own layer under D's name; a step copied into another job
 *     whose matrix has no layer row brings S's rows along, otherwise a layer
 *     without a row there gets a default one), the record's datum, origin,
 *     active area and standard word, the step-and-repeat table (lines of
 *     another job pointing to namesakes there, copied when missing), the
 *     profile, a step's EDA data with its components and the online
 *     records. Returns 0, 48001 or a callee's status. */
int dml__stp_copy_data(int s_id, int d_id)
{
    GEN_ASSERT(IS_GRP (s_id) && IS_GRP (d_id), DML_STP_STATUS_ARG);
    GEN_ASSERT(ENT_TYPE(s_id) == ENT_TYPE(d_id), DML_STP_STATUS_ARG);
    dml_table[d_id].is_read = 1;
    int s_prf = dml_table[s_id].ptr.stp->profile;
    int d_lstid = NULL_DID;
    bool bring = false;
    GEN_RAISE(stp_other_matrix(s_id, d_id, &d_lstid, &bring));
    std::vector<int> kids;
    GEN_RAISE(stp_kids(s_id, &kids));
    for (int s_lyrid : kids) {
        if (!IS_LYR(s_lyrid) || dml_table[s_lyrid].temporary)
            continue;
        char lyr_name[LEN_NAME + 1];
        if (IS_SYM(s_id) && strcasecmp(dml_table[s_lyrid].name, dml_table[s_id].name) == 0) {
            GEN_ASSERT(STRLEN(dml_table[d_id].name) <= (sizeof(lyr_name)-1), DML_STP_STATUS_ARG);
            gen__str_cpy(lyr_name, dml_table[d_id].name, LEN_NAME);
        } else {
            gen__str_cpy(lyr_name, dml_table[s_lyrid].name, LEN_NAME);
        }
        if (bring)
            GEN_RAISE(stp_bring_row(s_id, d_lstid, lyr_name));
        int d_lyrid = NULL_DID;
        GEN_RAISE(dml__data_copy(s_lyrid, d_id, lyr_name, &d_lyrid));
        if (IS_SYM(s_id) && IS_LYR(d_lyrid)) {
            dml_table[d_lyrid].ptr.lyr->fsym_struc = dml_table[s_lyrid].ptr.lyr->fsym_struc;
            dml_table[d_lyrid].ptr.lyr->standard_fsym = dml_table[s_id].ptr.stp->standard_fsym;
        }
        if (d_lstid != NULL_DID)
            GEN_RAISE(stp_copy_row(d_lstid, lyr_name));
    }
    const dml_stp_struc *s = dml_table[s_id].ptr.stp;
    dml_stp_struc *d = dml_table[d_id].ptr.stp;
    d->x_datum = s->x_datum;
    d->y_datum = s->y_datum;
    d->x_origin = s->x_origin;
    d->y_origin = s->y_origin;
    d->sr_active = s->sr_active;
    d->effect_bomid = s->effect_bomid;
    d->affect_bom_chg = s->affect_bom_chg;
    d->standard_fsym = s->standard_fsym;
    GEN_RAISE(stp_copy_sr(s_id, d_id));
    if (IS_LYR(s_prf)) {
        int d_prf = dml_table[d_id].ptr.stp->profile;
        GEN_ASSERT(IS_LYR(d_prf), DML_STP_STATUS_ARG);
        int lyrid = NULL_DID;
        char prf_name[LEN_NAME + 1];
        gen__str_cpy(prf_name, dml_table[d_prf].name, LEN_NAME);
        GEN_RAISE(dml__data_copy(s_prf, d_id, prf_name, &lyrid));
        GEN_ASSERT(d_prf == lyrid, DML_STP_STATUS_ARG);
    }
    if (IS_STP(s_id) && IS_STP(d_id))
        GEN_RAISE(stp_copy_eda(s_id, d_id));
    s = dml_table[s_id].ptr.stp;
    d = dml_table[d_id].ptr.stp;
    d->online_drc = s->online_drc;
    d->online_net = s->online_net;
    d->online_drc.chkid = NULL_DID;
    if (d->online_drc.chklist_name[0] != '\0') {
        int32_t exists = 0;
        int chkid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_CHK, d->online_drc.chklist_name, d_id, 0, &exists, &chkid));
        if (exists)
            dml_table[d_id].ptr.stp->online_drc.chkid = chkid;
    }
    GEN_RAISE(dml__data_mark_changed(d_id));
    return E_OK;
}

/* dml__stp_copy_to_step
 *     Copies the table and/or the layers of one step into another of the
 *     same job, under the placement when given; with copy table and flatten
 *     set, the source's repeats are flattened into the namesake layers
 *     instead. Under a free angle each line is broken into single repeats.
 * Returns 0, 48001 or a callee's status. */
int dml__stp_copy_to_step(int s_stpid, int d_stpid, const dml_trans_sr_struc *place, int copy_sr, int copy_lyrs,
                          int flatten, int undo_id, int undo_stack)
{
    GEN_ASSERT(IS_STP (s_stpid) && IS_STP (d_stpid), DML_STP_STATUS_ARG);
    if (!copy_sr && !copy_lyrs)
        return E_OK;
    GEN_ASSERT(s_stpid != d_stpid, DML_STP_STATUS_ARG);
    GEN_ASSERT(stp_job_of(s_stpid) == stp_job_of(d_stpid), DML_STP_STATUS_ARG);
    const mat_trans_struc *trans = L_PTR(place) ? &place->trans : nullptr;
    if (copy_sr && !flatten) {
        if (undo_id >= 0 && dml_table[s_stpid].ptr.stp->sr.num_s > 0)
            GEN_RAISE(dml__data_undo_save(d_stpid, undo_stack, undo_id, 0, nullptr));
        GEN_RAISE(stp_copy_table(s_stpid, d_stpid, place));
    }
    if (!copy_lyrs && !(copy_sr && flatten))
        return E_OK;
    std::vector<int> kids;
    GEN_RAISE(stp_kids(s_stpid, &kids));
    for (int s_lyrid : kids) {
        if (!IS_LYR(s_lyrid) || dml_table[s_lyrid].temporary)
            continue;
        int32_t exists = 0;
        int d_lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, dml_table[s_lyrid].name, d_stpid, 0, &exists, &d_lyrid));
        if (!exists || !IS_LYR(d_lyrid))
            continue;
        if (undo_id >= 0) {
            GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
            GEN_RAISE(dml__data_undo_save(d_lyrid, undo_stack, undo_id, 0, nullptr));
        }
        if (copy_sr && flatten)
            GEN_RAISE(dml__stp_lyr_flatten_copy(s_lyrid, d_lyrid, trans));
        if (copy_lyrs)
            GEN_RAISE(stp_copy_features(s_lyrid, d_lyrid, trans));
    }
    return E_OK;
}

/* dml__stp_lyr_flatten_copy
 *     Adds to the destination the features of the source layer's nested
 *     repeats (not the source step's own), placed by the transform. */
int dml__stp_lyr_flatten_copy(int s_lyrid, int d_lyrid, const mat_trans_struc *trans)
{
    GEN_ASSERT(IS_LYR (s_lyrid) && IS_LYR (d_lyrid), DML_STP_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(s_lyrid, 1));
    GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
    dml_ftravel_struc ftravel;
    std::memset(&ftravel, 0, sizeof(ftravel));
    ftravel.sr_travel = 1;
    ftravel.sr_only = 1;
    ftravel.text_mode = 1;
    ftravel.cb = stp_flatten_add;
    ftravel.user_data = (void *)(std::intptr_t)d_lyrid;
    GEN_RAISE(dml__ftravel_lyr(s_lyrid, &ftravel, trans));
    return E_OK;
}

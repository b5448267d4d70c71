/* dml_fglobal.cpp
 *     Layer-wide feature operations: every feature of one layer that a travel
 *     mode and selector pick gets one change (delete, copy into another layer
 *     or job, transform, change, symbol scaling, pads to lines or slots), and
 *     the limits of the picked features. Each writing operation runs the
 *     prologue, visits the features in ascending index order through a
 *     working copy and applies the stop rule after each feature. Status
 *     module 46. */
#include "dml_fglobal_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#define IS_BETWEEN(lo, v, hi) ((lo) <= (v) && (v) <= (hi))

/* ---- The common frame ---- */

/* The online checks tests stand in between features (none by default). */
static dml_fglobal_online_rtn dml_fglobal_test_online = nullptr;

/* dml__fglobal_set_online_check
 *     Stands a routine in for the full system's online DRC and net checks:
 *     after each feature it gets the online record and may clear its go-on
 *     flags, as those checks do when they find a fault (tests stop an
 *     operation early); a null routine removes it. */
int dml__fglobal_set_online_check(dml_fglobal_online_rtn rtn)
{
    dml_fglobal_test_online = rtn;
    return E_OK;
}

bool dml_fglobal_stop(dml_f_online_struc *online)
{
    if (!L_PTR(online))
        return false;
    if (dml_fglobal_test_online)
        dml_fglobal_test_online(online);
    return (online->drc_mode == 2 && !online->progress1) || (online->net_mode == 2 && !online->progress2);
}

int dml_fglobal_walk_init(dml_fglobal_walk *w, int lyrid, int mode, const void *sel)
{
    std::memset(w, 0, sizeof(*w));
    w->lyrid = lyrid;
    w->mode = mode;
    if (mode == DML_F_FIND_LIST)
        w->list = (const ind_str *)sel;
    else
        w->filter = (const f_filter *)sel;
    if (L_PTR(w->filter))
        GEN_RAISE(dml__f_filter_is_ext_active(lyrid, w->filter, &w->ext));
    return E_OK;
}

int dml_fglobal_walk_next(dml_fglobal_walk *w, dml_f_struc *f, int *status_p)
{
    *status_p = E_OK;
    while (dml__f_next(w->lyrid, w->mode, &w->cnum, w->list, f, __FILE__, __LINE__)) {
        if (!L_PTR(w->filter))
            return 1;
        uint8_t found = 0;
        int st = dml__f_filter_match(w->lyrid, f, w->filter, 1, w->ext, &found);
        if (st != E_OK || found) {
            if (st == E_OK)
                return 1;
            dml__f_arr_free(f, 1);
            *status_p = st;
            return 0;
        }
        dml__f_arr_free(f, 1);
    }
    return 0;
}

int dml_fglobal_walk_next_ind(dml_fglobal_walk *w, int *f_ind_p, int *status_p)
{
    *status_p = E_OK;
    if (!L_PTR(w->filter))
        return dml__f_next_ind(w->lyrid, w->mode, &w->cnum, w->list, f_ind_p);
    dml_f_struc f;
    if (!dml_fglobal_walk_next(w, &f, status_p))
        return 0;
    *f_ind_p = F_IND(&f);
    dml__f_arr_free(&f, 1);
    return 1;
}

/* dml__fglobal_prologue
 *     Modes 1 and 2 touching at most 40 features leave the online checks
 *     open; otherwise the layer's connectivity buffer and online DRC check
 *     are closed. */
int dml__fglobal_prologue(int lyrid, int mode, const void *sel, int num, dml_f_online_struc *online)
{
    if (mode < 0 || mode > DML_F_FIND_DELETED)
        return E_OK;
    if (mode == DML_F_FIND_SELECT || mode == DML_F_FIND_LIST) {
        int n = num;
        if (n == -1 && mode == DML_F_FIND_SELECT)
            GEN_RAISE(dml__f_num_select(lyrid, &n));
        else if (n == -1)
            n = L_PTR(sel) ? ((const ind_str *)sel)->num_ind : 0;
        if (n <= 40)
            return E_OK;
    }
    GEN_RAISE(dml__fcb_lyr_close(lyrid));
    GEN_RAISE(dml__fdrc_check_online_close(lyrid, online));
    return E_OK;
}

/* ---- Growing lists ---- */

/* A chain number added to the chain list unless it is there; the list
 * grows as needed. */
static void dml_fglobal_chain_add(std::vector<int> *chains, int num)
{
    if (std::find(chains->begin(), chains->end(), num) == chains->end())
        chains->push_back(num);
}

/* The index list and chain list of a mirroring edit: the feature's index,
 * and its chain when it belongs to one. */
static int dml_fglobal_mirror_note(int lyrid, int f_ind, ind_str *inds, std::vector<int> *chains)
{
    GEN_RAISE(dml__f_ind_str_add(inds, f_ind));
    dml_rout_params params;
    std::memset(&params, 0, sizeof(params));
    GEN_RAISE(dml__rout_f_params(lyrid, f_ind, &params));
    if (params.num >= DML_MIN_CHAIN)
        dml_fglobal_chain_add(chains, params.num);
    return E_OK;
}

/* Each chain of the list reversed over the listed features. */
static int dml_fglobal_chains_reverse(int lyrid, const std::vector<int> &chains, const ind_str *inds)
{
    for (int num : chains)
        GEN_RAISE(dml__rout_chain_reverse(lyrid, num, inds));
    return E_OK;
}

/* ---- Delete ---- */

/* dml__fglobal_delete
 *     flag 1 deletes every picked feature, 0 undeletes; count: features
 *     visited. The deletes leave the relations alone one by one; after the
 *     loop the relations that name a deleted feature are given up. */
int dml__fglobal_delete(int lyrid, int mode, const void *sel, int flag, int *count_p, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    int count = 0, ind = -1, status = E_OK;
    bool stopped = false;
    while (dml_fglobal_walk_next_ind(&w, &ind, &status)) {
        status = dml__f_delete(lyrid, ind, flag, 2, online);
        if (status != E_OK)
            break;
        count++;
        if ((stopped = dml_fglobal_stop(online)))
            break;
    }
    if (flag && count > 0) {
        int drop = dml__rel_lyr_drop_deleted(lyrid);
        if (status == E_OK)
            status = drop;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p) && !stopped)
        *count_p = count;
    return E_OK;
}

/* ---- Copy ---- */

/* How many features of a layer carry a system attribute; 0 when the job
 * does not define it. */
static int dml_fglobal_val_count(int lyrid, const char *name, int (*count)(int, int *), int *num_p)
{
    *num_p = 0;
    int atrid = lyrid, num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_name2num_try(atrid, name, DML_ATR_MASK_FEATURE, &num));
    if (num >= 0)
        GEN_RAISE(count(lyrid, num_p));
    return E_OK;
}

/* One row of the symbol translation table of a copy between jobs. */
struct dml_fglobal_sym_row {
    int s_sym_type, s_sym;
    int d_sym_type, d_sym;
};

/* The translation table: one row per distinct (kind, symbol) pair of the
 * picked lines and pads, with the pair in the destination job. */
static int dml_fglobal_sym_table(const dml_fglobal_copy_struc *c, std::vector<dml_fglobal_sym_row> *rows)
{
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, c->s_lyrid, c->mode, c->sel));
    const dml_lyr_struc *lyr = dml_table[c->s_lyrid].ptr.lyr;
    int ind = -1, status = E_OK;
    while (dml_fglobal_walk_next_ind(&w, &ind, &status)) {
        const dml_f_struc *f = DML_LYR_F(lyr) + ind;
        if (F_TYPE(f) != DML_F_TYPE_LINE && F_TYPE(f) != DML_F_TYPE_PAD)
            continue;
        int kind = F_SYM_TYPE(f), sym = f->sym;
        bool seen = std::any_of(rows->begin(), rows->end(), [&](const dml_fglobal_sym_row &r) {
            return r.s_sym_type == kind && r.s_sym == sym;
        });
        if (!seen)
            rows->push_back({kind, sym, kind, sym});
    }
    GEN_RAISE(status);
    for (dml_fglobal_sym_row &r : *rows)
        GEN_RAISE(dml__fsym_copy_to_job(r.s_sym_type, r.s_sym, c->d_lyrid, &r.d_sym_type, &r.d_sym));
    return E_OK;
}

/* The working state of one copy. */
struct dml_fglobal_copy_run {
    const dml_fglobal_copy_struc *c;
    bool across;
    int d_jobid;
    std::vector<dml_fglobal_sym_row> rows;
    int *atr_table;
    int num_atr_table;
    int s_relid, d_relid;
    int last_kind, last_sym, last_d_sym; /* the previous special lookup */
    int count;
};

/* A line or pad of another job takes the destination's special symbol; a
 * text adapts to the destination's font. */
static int dml_fglobal_copy_job_sym(dml_fglobal_copy_run *run, dml_f_struc *f)
{
    int type = F_TYPE(f);
    if (type == DML_F_TYPE_TEXT && !F_TEXT_BAR(f)) {
        GEN_RAISE(dml__f_text_copy_job(f, run->c->s_lyrid, run->c->d_lyrid));
        return E_OK;
    }
    if ((type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD) || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    if (run->last_kind != DML_F_SYM_SPECIAL || run->last_sym != f->sym) {
        size_t i = 0;
        while (i < run->rows.size() &&
               !(run->rows[i].s_sym_type == DML_F_SYM_SPECIAL && run->rows[i].s_sym == f->sym))
            i++;
        int num_s_fsym_hist = (int)run->rows.size();
        GEN_ASSERT((int)i < num_s_fsym_hist, DML_FGLOBAL_STATUS_ARG);
        run->last_kind = DML_F_SYM_SPECIAL;
        run->last_sym = f->sym;
        run->last_d_sym = run->rows[i].d_sym;
    }
    f->sym = run->last_d_sym;
    return E_OK;
}

/* The transform of one copied feature: a zero-length square line under a
 * free angle becomes a pad, a pad under a free angle a rotated symbol. */
static int dml_fglobal_copy_trans(dml_fglobal_copy_run *run, dml_f_struc *f)
{
    const mat_trans_struc *trans = run->c->trans;
    bool free_angle = trans->angle == -1;
    if (free_angle && F_TYPE(f) == DML_F_TYPE_LINE && F_SYM_TYPE(f) == DML_F_SYM_SQUARE &&
        F_LINE_XS(f) == F_LINE_XE(f) && F_LINE_YS(f) == F_LINE_YE(f)) {
        int32_t x = F_LINE_XS(f), y = F_LINE_YS(f);
        F_SET_TYPE(f, DML_F_TYPE_PAD);
        f->f.pad = {x, y};
    }
    if (free_angle && F_TYPE(f) == DML_F_TYPE_PAD) {
        double deg = trans->rad_angle * 57.29577951308232;
        if (F_MIRROR(f))
            deg = 360.0 - deg;
        GEN_RAISE(dml__f_pad_rotate(run->d_jobid, 0, f, deg, F_SYM_TYPE(f), f->sym));
    }
    GEN_RAISE(dml__f_transform(f, trans));
    return E_OK;
}

/* The walk of a copy (step 8): each picked source feature up to the noted
 * last index is appended with its attributes and relations. */
static int dml_fglobal_copy_walk(dml_fglobal_copy_run *run, int s_last)
{
    const dml_fglobal_copy_struc *c = run->c;
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, c->s_lyrid, c->mode, c->sel));
    dml_f_struc f;
    int status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        int s_ind = F_IND(&f);
        if (s_ind > s_last) {
            dml__f_arr_free(&f, 1);
            break;
        }
        if (run->across)
            status = dml_fglobal_copy_job_sym(run, &f);
        if (status == E_OK && L_PTR(c->trans))
            status = dml_fglobal_copy_trans(run, &f);
        int d_ind = -1;
        if (status == E_OK) {
            F_SET_SELECT(&f, 0);
            F_SET_HAS_ATTR(&f, 0);
            F_IND(&f) = -1;
            status = dml__f_add(c->d_lyrid, &f, &d_ind, c->online);
        }
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        run->count++;
        if (dml_fglobal_stop(c->online))
            break;
        GEN_RAISE(dml__fatr_copy_f_lyr(c->s_lyrid, s_ind, c->d_lyrid, d_ind, run->atr_table, run->num_atr_table,
                                       c->online));
        GEN_RAISE(dml__rel_copy_add(run->s_relid, s_ind, run->d_relid, d_ind));
    }
    GEN_RAISE(status);
    return E_OK;
}

/* The job of a layer of a copy; a source or destination that is not a
 * layer is a failed precondition. */
static int dml_fglobal_copy_job(int lyrid, int *jobid_p)
{
    int status = dml__data_jobid_get(lyrid, jobid_p);
    GEN_RAISE(status);
    int type = VALID_ID(lyrid) ? dml_table[lyrid].type : DML_ENT_TYPE_NONE;
    GEN_ASSERT(status == E_OK && type == DML_ENT_TYPE_LYR, DML_FGLOBAL_STATUS_ARG);
    return E_OK;
}

/* dml__fglobal_copy
 *     The picked features of the source appended to the destination; see the
 *     header. The count (optional) receives the features added. */
int dml__fglobal_copy(const dml_fglobal_copy_struc *c)
{
    GEN_ASSERT(L_PTR (c), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(IS_LYR (c->s_lyrid) && IS_LYR (c->d_lyrid), DML_FGLOBAL_STATUS_ARG);
    int s_comp = LYR_COMP_NONE, d_comp = LYR_COMP_NONE;
    GEN_RAISE(dml__eda_get_lyr_comp(c->s_lyrid, &s_comp));
    GEN_RAISE(dml__eda_get_lyr_comp(c->d_lyrid, &d_comp));
    if (s_comp != LYR_COMP_NONE || d_comp != LYR_COMP_NONE)
        return E_OK;
    int s_last = -1, d_last = -1;
    GEN_RAISE(dml__f_last_ind(c->s_lyrid, &s_last));
    GEN_RAISE(dml__f_last_ind(c->d_lyrid, &d_last));
    dml_fglobal_copy_run run;
    run.c = c;
    run.atr_table = nullptr;
    run.num_atr_table = 0;
    run.last_kind = -1, run.last_sym = 0, run.last_d_sym = 0;
    run.count = 0;
    int s_jobid = NULL_DID;
    GEN_RAISE(dml_fglobal_copy_job(c->s_lyrid, &s_jobid));
    GEN_RAISE(dml_fglobal_copy_job(c->d_lyrid, &run.d_jobid));
    run.across = s_jobid != run.d_jobid;
    GEN_RAISE(dml__rel_lyr_relid(c->s_lyrid, &run.s_relid));
    GEN_RAISE(dml__rel_lyr_relid(c->d_lyrid, &run.d_relid));
    GEN_ASSERT(c->mode >= 0 && c->mode <= DML_F_FIND_DELETED, DML_FGLOBAL_STATUS_ARG);
    int num = -1;
    if (c->mode == DML_F_FIND_SELECT)
        GEN_RAISE(dml__f_num_select(c->s_lyrid, &num));
    else if (c->mode == DML_F_FIND_LIST)
        num = L_PTR(c->sel) ? ((const ind_str *)c->sel)->num_ind : 0;
    GEN_RAISE(dml__fglobal_prologue(c->d_lyrid, c->mode, c->sel, num, c->online));
    if (run.across) {
        GEN_RAISE(dml_fglobal_sym_table(c, &run.rows));
        GEN_RAISE(dml__fatr_atr_table(c->s_lyrid, c->d_lyrid, &run.atr_table, &run.num_atr_table));
    }
    int status = dml__rel_copy_begin(c->d_lyrid, c->trans);
    if (status == E_OK)
        status = dml_fglobal_copy_walk(&run, s_last);
    if (run.atr_table)
        GEN_FREE(run.atr_table);
    GEN_RAISE(status);
    if (L_PTR(c->count_p))
        *c->count_p = run.count;
    int num_chain = 0, num_ext = 0;
    GEN_RAISE(dml_fglobal_val_count(c->s_lyrid, ".rout_chain", dml__fatr_val_rout_chain, &num_chain));
    if (num_chain > 0 && d_last >= 0)
        GEN_RAISE(dml__rout_renumber_copied(c->d_lyrid, d_last));
    GEN_RAISE(dml__rel_copy_end());
    GEN_RAISE(dml_fglobal_val_count(c->s_lyrid, ".extended", dml__fatr_val_extended, &num_ext));
    if (num_ext > 0 && d_last >= 0)
        GEN_RAISE(dml__rel_extended_renumber(c->d_lyrid, d_last));
    return E_OK;
}

int dml__fglobal_copy(int s_lyrid, int d_lyrid, const void *filter)
{
    dml_fglobal_copy_struc c = {s_lyrid, d_lyrid, DML_F_FIND_ALL, filter, nullptr, nullptr, nullptr};
    GEN_RAISE(dml__fglobal_copy(&c));
    return E_OK;
}

/* ---- Transform and change ---- */

/* The walk of a transform or change, after its relation hook is open: each
 * picked feature edited, noted in the index and chain lists when the edit
 * mirrors, written back and recorded with add; at the normal end the count
 * is written, the hook closed with end and the touched chains reversed. */
static int dml_fglobal_edit_walk(int lyrid, int mode, const void *sel, bool mirror,
                                 const std::function<int(dml_f_struc *)> &edit, int (*add)(int, int),
                                 int (*end)(int), int *count_p, dml_f_online_struc *online)
{
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    ind_str inds;
    dml__f_ind_str_init(&inds);
    std::vector<int> chains;
    dml_f_struc f;
    int count = 0, status = E_OK;
    bool stopped = false;
    while (status == E_OK && dml_fglobal_walk_next(&w, &f, &status)) {
        int ind = F_IND(&f);
        status = edit(&f);
        if (status == E_OK && mirror)
            status = dml_fglobal_mirror_note(lyrid, ind, &inds, &chains);
        if (status == E_OK)
            status = dml__f_replace(lyrid, &f, 0, 2, online);
        dml__f_arr_free(&f, 1);
        if (status != E_OK)
            break;
        count++;
        if ((stopped = dml_fglobal_stop(online)))
            break;
        status = add(relid, ind);
    }
    if (status == E_OK && !stopped && L_PTR(count_p))
        *count_p = count;
    if (status == E_OK)
        status = end(0);
    if (status == E_OK && !stopped && mirror)
        status = dml_fglobal_chains_reverse(lyrid, chains, &inds);
    dml__f_ind_str_free(&inds);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fglobal_transform
 *     Each picked feature transformed and written back; a mirroring
 *     transform reverses the rout chains it touched. */
int dml__fglobal_transform(int lyrid, int mode, const void *sel, const mat_trans_struc *trans, int *count_p,
                           dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (trans), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    GEN_RAISE(dml__rel_trans_begin(trans));
    auto edit = [trans](dml_f_struc *f) { return dml__f_transform(f, trans); };
    GEN_RAISE(dml_fglobal_edit_walk(lyrid, mode, sel, trans->mirror != 0, edit, dml__rel_trans_add,
                                    dml__rel_trans_end, count_p, online));
    return E_OK;
}

/* One feature of a change: a pad turned by a free angle gets a rotated
 * symbol, except in the editor context, where the pad keeps its symbol and
 * takes the free angle into its orientation (a quarter turn of a standard
 * symbol renames it there, dml__f_rotate_sym); the keep-orientation variant
 * puts the orientation code back. */
static int dml_fglobal_change_one(int jobid, dml_f_struc *f, const dml_f_change_struc *change, bool keep_orient)
{
    if (F_TYPE(f) == DML_F_TYPE_PAD && (change->flags & DML_F_CHANGE_ROTATE) && change->angle != 0.0) {
        mat_trans_struc t;
        std::memset(&t, 0, sizeof(t));
        GEN_RAISE(mat__trans_set_angle(&t, change->angle));
        int editor = 0;
        GEN_RAISE(dml__f_editor_ctx_get(&editor));
        const bool turns = F_SYM_TYPE(f) != DML_F_SYM_ROUND && !(F_SYM_TYPE(f) == DML_F_SYM_SQUARE && f->sym == 0);
        if (t.angle == -1 && editor && turns) {
            GEN_RAISE(dml__trans_f_apply(f, &t));
        } else if (t.angle == -1 && !editor) {
            double deg = keep_orient && F_MIRROR(f) ? 360.0 - change->angle : change->angle;
            GEN_RAISE(dml__f_pad_rotate(jobid, 0, f, deg, F_SYM_TYPE(f), f->sym));
        }
    }
    int orient = F_ORIENT(f);
    GEN_RAISE(dml__f_change(f, change));
    if (keep_orient) {
        f->angle = 0.0;
        F_SET_ORIENT(f, orient);
    }
    return E_OK;
}

static int dml_fglobal_change_do(int lyrid, int mode, const void *sel, const dml_f_change_struc *change,
                                 int *count_p, dml_f_online_struc *online, bool keep_orient)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (!L_PTR(change)) {
        if (L_PTR(count_p))
            *count_p = 0;
        return E_OK;
    }
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(lyrid, &jobid));
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    GEN_RAISE(dml__rel_change_begin(change));
    auto edit = [=](dml_f_struc *f) { return dml_fglobal_change_one(jobid, f, change, keep_orient); };
    GEN_RAISE(dml_fglobal_edit_walk(lyrid, mode, sel, (change->flags & DML_F_CHANGE_MIRROR) != 0, edit,
                                    dml__rel_change_add, dml__rel_change_end, count_p, online));
    return E_OK;
}

/* dml__fglobal_change, dml__fglobal_change_keep_orient
 *     The change record applied to each picked feature and written back. */
int dml__fglobal_change(int lyrid, int mode, const void *sel, const dml_f_change_struc *change, int *count_p,
                        dml_f_online_struc *online)
{
    GEN_RAISE(dml_fglobal_change_do(lyrid, mode, sel, change, count_p, online, false));
    return E_OK;
}

int dml__fglobal_change_keep_orient(int lyrid, int mode, const void *sel, const dml_f_change_struc *change,
                                    int *count_p, dml_f_online_struc *online)
{
    GEN_RAISE(dml_fglobal_change_do(lyrid, mode, sel, change, count_p, online, true));
    return E_OK;
}

/* ---- Limits ---- */

/* dml__fglobal_limits
 *     The box starts empty and receives the union of the picked features'
 *     limits. */
int dml__fglobal_limits(int lyrid, int mode, const void *sel, mat_limits_struc *limits)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    mat_limits_struc *limits_p = limits;
    GEN_ASSERT(L_PTR (limits_p), DML_FGLOBAL_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(limits));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    dml_f_struc f;
    int status = E_OK;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        mat_limits_struc b;
        status = dml__f_limits(&f, &b);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        GEN_RAISE(mat__trans_limits_union(&b, limits));
    }
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Symbol sizes, pads to lines and slots ---- */

/* dml__fglobal_scale_symbols
 *     Round and square sizes times the factor; features that refuse are
 *     left and not counted. */
int dml__fglobal_scale_symbols(int lyrid, int mode, const void *sel, double factor, int *count_p,
                               dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    if (std::fabs(factor - 1.0) <= 1e-6) {
        if (L_PTR(count_p))
            *count_p = 0;
        return E_OK;
    }
    auto edit = [factor](dml_f_struc *f, int *what) {
        if (dml__f_scale_sym(f, factor) == E_OK)
            *what = FG_WRITE | FG_COUNT;
        return E_OK;
    };
    GEN_RAISE(dml_fglobal_rewrite(lyrid, mode, sel, 2, count_p, online, edit));
    return E_OK;
}

/* A pad whose orientation is a quarter turn and whose standard symbol name
 * carries a rotation takes the symbol of the turned name, unturned. */
static int dml_fglobal_pad_unturn(int jobid, int units, dml_f_struc *f)
{
    int orient = F_ORIENT(f);
    if (orient == 0 || orient == DML_F_ORIENT_FREE || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__fsym_get_name(name, units, F_SYM_TYPE(f), f->sym));
    int can = 0;
    GEN_RAISE(dml__f_sym_name_can_modify(units, name, &can));
    if (!can)
        return E_OK;
    GEN_RAISE(dml__f_sym_name_rot(units, name, (orient & 3) * 90));
    int kind = 0, sym = 0;
    GEN_RAISE(dml__fsym_get_by_name(jobid, name, units, 0, &kind, &sym));
    F_SET_SYM_TYPE(f, kind);
    f->sym = sym;
    F_SET_ORIENT(f, 0);
    F_SET_MIRROR(f, 0);
    f->angle = 0.0;
    return E_OK;
}

/* dml__fglobal_pads_to_lines
 *     Each picked pad becomes a line from its point to its point; pads whose
 *     symbol is (still) special stay and make the answer 46007. */
int dml__fglobal_pads_to_lines(int lyrid, int mode, const void *sel, int units, int *count_p,
                               dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(lyrid, &jobid));
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    dml_f_struc f;
    int count = 0, status = E_OK;
    bool special_left = false;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        if (F_TYPE(&f) != DML_F_TYPE_PAD) {
            dml__f_arr_free(&f, 1);
            continue;
        }
        count++;
        status = dml_fglobal_pad_unturn(jobid, units, &f);
        if (status == E_OK && F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL) {
            special_left = true;
        } else if (status == E_OK) {
            int32_t x = f.f.pad.x, y = f.f.pad.y;
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            F_SET_ORIENT(&f, 0);
            F_SET_MIRROR(&f, 0);
            f.angle = 0.0;
            f.f.line = {x, y, x, y};
            status = dml__f_replace(lyrid, &f, 0, 0, online);
        }
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        if (dml_fglobal_stop(online))
            return E_OK;
    }
    GEN_RAISE(status);
    if (L_PTR(count_p))
        *count_p = count;
    if (special_left)
        return DML_FGLOBAL_STATUS_SPECIAL;
    return E_OK;
}

/* dml__fglobal_change_pads
 *     Each picked pad gets a slot line beside it; the pads' indices are
 *     handed out in a list that grows by 1,024 entries. */
int dml__fglobal_change_pads(int lyrid, int mode, const void *sel, int length, int offset, double angle,
                             int line_bits, const char *drill, int line_sym, int *count_p, int **pads_p,
                             dml_f_online_struc *online)
{
    int *num_changed_p = count_p, **pads_array_p = pads_p;
    GEN_ASSERT(IS_LYR (lyrid), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (num_changed_p), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (pads_array_p), DML_FGLOBAL_STATUS_ARG);
    GEN_ASSERT(L_PTR (online), DML_FGLOBAL_STATUS_ARG);
    int len = length;
    GEN_ASSERT(len > 0, DML_FGLOBAL_STATUS_SLOT);
    GEN_ASSERT(IS_BETWEEN(0, angle, 360), DML_FGLOBAL_STATUS_ARG);
    *pads_p = nullptr;
    GEN_RAISE(dml__fglobal_prologue(lyrid, mode, sel, -1, online));
    dml_fglobal_walk w;
    GEN_RAISE(dml_fglobal_walk_init(&w, lyrid, mode, sel));
    int *pads = nullptr, num = 0, alloc = 0, status = E_OK;
    dml_f_struc f;
    while (dml_fglobal_walk_next(&w, &f, &status)) {
        if (F_TYPE(&f) == DML_F_TYPE_PAD) {
            status = dml__f_pad_to_slot(lyrid, &f, length, offset, angle, line_bits, drill, line_sym, online);
            if (status == E_OK && num == alloc) {
                int *_new_buf = (int *)GEN_REALLOC(pads, (size_t)(alloc + 1024) * sizeof(int));
                if (!L_PTR(_new_buf)) {
                    dml__f_arr_free(&f, 1);
                    GEN_FREE(pads);
                    GEN_ASSERT(L_PTR(_new_buf), DML_FGLOBAL_STATUS_ARG);
                }
                pads = _new_buf;
                alloc += 1024;
            }
            if (status == E_OK)
                pads[num++] = F_IND(&f);
        }
        dml__f_arr_free(&f, 1);
        if (status != E_OK)
            break;
        if (dml_fglobal_stop(online)) {
            *pads_p = pads;
            return E_OK;
        }
    }
    if (status != E_OK) {
        if (pads)
            GEN_FREE(pads);
        GEN_RAISE(status);
    }
    *pads_p = pads;
    *count_p = num;
    return E_OK;
}

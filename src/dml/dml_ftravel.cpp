/* dml_ftravel.cpp
 *     Travels a layer as the finished step shows it: the layers of the steps
 *     placed by the step-and-repeat table at every repeat (or once per step),
 *     the layer's own features through the window, the selection or an index
 *     list, special symbols broken at their pads, texts stroked. Each feature
 *     is then scaled, enlarged, outlined, filled or cut into chords and handed
 *     to the caller's routine; collecting into new arrays and breaking one
 *     special-symbol feature are built on it. The drawing traversal of
 *     dml_ftravel_draw.cpp runs the same loops with its own feature step. */
#include "dml_ftravel_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define DML_FTRAVEL_BREAK_EVERY 2000
#define DML_FTRAVEL_DRAW_BREAK_EVERY 5000

/* The stored feature at a slot of a layer (never a copy). */
static const dml_f_struc *dml_ftravel_stored(const dml_lyr_struc *lyr, int i)
{
    return DML_LYR_F(lyr) + i;
}

static int32_t dml_ftravel_round(double v)
{
    return (int32_t)(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

/* A transform counts only when one of its first seven words is set. */
int dml_ftravel_trans_present(const mat_trans_struc *t)
{
    return L_PTR(t) && (t->origin.x || t->origin.y || t->offset.x || t->offset.y || t->angle || t->mirror ||
                        t->negative);
}

/* The placement of a pad (position, orientation, mirror and the given
 * flag word) composed with T (may be null). */
int dml_ftravel_pad_trans(const dml_f_struc *f, int negative, const mat_trans_struc *trans, mat_trans_struc *t)
{
    dml__trans_f_orient(f, t);
    t->offset.x = f->f.pad.x;
    t->offset.y = f->f.pad.y;
    t->negative = negative;
    if (L_PTR(trans))
        GEN_RAISE(mat__trans_compose(t, trans));
    return E_OK;
}

/* The polygon records of a contour, or of a stand-alone polygon (what
 * contourizing one shape may give): [*start_p, *end_p). False for neither. */
bool dml_ftravel_cont_records(const mat_cont_struc *cont, int *start_p, int *end_p)
{
    if (!L_PTR(cont))
        return false;
    if (C_LEGAL_CONT(cont)) {
        *start_p = MAT_CONT_CONT_HDR_NUM;
        *end_p = C_HDR_NREC(cont);
        return true;
    }
    if (C_LEGAL_POLY_UNCHECKED(cont)) {
        *start_p = 0;
        *end_p = MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(cont);
        return true;
    }
    return false;
}

/* Grows an array by add elements; a failed growth frees it and clears its
 * count and capacity. */
int dml_ftravel_grow_by(void **buf, int *num, int *alloc, int size, int add)
{
    void *_new_buf = GEN_REALLOC(*buf, (size_t)size * (size_t)(*alloc + add));
    if (!L_PTR(_new_buf)) {
        if (L_PTR(*buf))
            GEN_FREE(*buf);
        *buf = nullptr;
        *num = *alloc = 0;
        GEN_ASSERT(L_PTR(_new_buf), DML_FTRAVEL_STATUS_ARG);
    }
    *buf = _new_buf;
    *alloc += add;
    return E_OK;
}

/* ---- Corresponding layers of repeated steps ---- */

/* dml__ftravel_sr_lyr
 *     The layer of a step-and-repeat line's step that stands for a layer
 *     name: the name itself, or its flip partner when the line is flipped.
 * Sets *lyrid_p (-1 when the step has no such layer); returns 0, 45001 or
 * the failure of the partner's name or of the search (a flipped line then
 * also carries "Layer %s has no corresponding flip layer"). */
int dml__ftravel_sr_lyr(const dml_sr_line_struc *sr_line, const char *lyr_name, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (sr_line) && L_PTR (lyr_name) && L_PTR (lyrid_p), DML_FTRAVEL_STATUS_ARG);
    *lyrid_p = NULL_DID;
    char name[LEN_NAME + 1];
    gen__str_cpy(name, lyr_name, LEN_NAME);
    if (sr_line->flip)
        GEN_RAISE(dml__lst_flip_lyr_name(sr_line->id, lyr_name, name));
    int32_t exists = 0;
    int id = NULL_DID;
    int status = dml__data_find(DML_ENT_TYPE_LYR, name, sr_line->id, 0, &exists, &id);
    if (status != E_OK) {
        if (sr_line->flip)
            gen__err_ext_set(status, "Layer %s has no corresponding flip layer", lyr_name);
        GEN_RAISE(status);
    }
    if (exists)
        *lyrid_p = id;
    return E_OK;
}

/* ---- The feature loop ---- */

/* The output-attribute rule of one feature: the effective scale flag and
 * the break flag. A pad or line with a special symbol starts from the
 * symbol's own ".out_break" and ".out_scale" (kept on its layer); what the
 * symbol leaves unset comes from the feature's attributes. */
static int dml_ftravel_out_attr(const dml_ftravel_loop *lp, const dml_f_struc *f, int *scale_control_p,
                                int *out_break_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (scale_control_p) && L_PTR (out_break_p), DML_FTRAVEL_STATUS_ARG);
    int type = F_TYPE(f);
    int mode = lp->scale_mode, out_scale = 0, out_break = 0;
    if ((type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE) && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        int sym = f->sym;
        GEN_ASSERT(IS_LYR (sym), DML_FTRAVEL_STATUS_ARG);
        const dml_lyr_struc *sym_lyr = dml_table[sym].ptr.lyr;
        out_scale = sym_lyr->out_scale ? 1 : 0;
        out_break = sym_lyr->out_break ? 1 : 0;
    }
    if ((mode == 2 || mode == 3) && !out_scale)
        GEN_RAISE(dml__fatr_get_out_scale(lp->lyrid, f->ind, &out_scale));
    if (!out_break)
        GEN_RAISE(dml__fatr_get_out_break(lp->lyrid, f->ind, &out_break));
    switch (mode) {
    case 0:
    case 1: *scale_control_p = mode; break;
    case 2: *scale_control_p = out_scale ? 0 : 1; break;
    case 3: *scale_control_p = out_scale ? 1 : 0; break;
    default: GEN_ASSERT(0, DML_FTRAVEL_STATUS_ARG);
    }
    *out_break_p = out_break ? 1 : 0;
    return E_OK;
}

static int dml_ftravel_break_line(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                                  int scale_flag, void *data);

/* Set while a break goes one symbol level deep only. */
static int dml_ftravel_one_level = 0;

/* Breaks a special-symbol pad: the symbol's layer travelled at the pad's
 * placement; plain leaves out the standard-symbol fill and the stored
 * feature (pieces of a special line). */
static int dml_ftravel_break_pad(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                                 int scale_flag, int plain)
{
    int sym = f->sym;
    GEN_ASSERT(IS_LYR (sym), DML_FTRAVEL_STATUS_ARG);
    mat_trans_struc t;
    GEN_RAISE(dml_ftravel_pad_trans(f, F_POLARITY(f), lp->trans, &t));
    dml_ftravel_struc sub = *lp->ft;
    sub.window = nullptr;
    sub.mode = 0;
    sub.ind = nullptr;
    sub.break_sym = dml_ftravel_one_level ? 0 : 1;
    sub.with_extended = 0;
    sub.sym_lines_as_pads = 0;
    sub.ind_as_data = 0;
    if (plain)
        sub.fill_std_sym = sub.sym_f = 0;
    GEN_RAISE(dml__f_lyr_read(sym, 0));
    dml_ftravel_loop lq;
    std::memset(&lq, 0, sizeof(lq));
    lq.ft = &sub;
    lq.lyrid = sym;
    lq.text_lyrid = lp->text_lyrid;
    lq.trans = &t;
    lq.scale_mode = scale_flag;
    lq.scaling = lp->scaling;
    lq.xs = lp->xs;
    lq.ys = lp->ys;
    GEN_RAISE(dml_ftravel_loop_run(run, &lq));
    return E_OK;
}

/* Breaks a line drawn with a special symbol into the pieces along it. */
static int dml_ftravel_break_line(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                                  int scale_flag, void *data)
{
    dml_f_struc *pieces = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_special_line_to_f(f, &pieces, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        const dml_f_struc *p = &pieces[i];
        int type = F_TYPE(p);
        if (F_SYM_TYPE(p) == DML_F_SYM_SPECIAL && type == DML_F_TYPE_PAD)
            status = dml_ftravel_break_pad(run, lp, p, scale_flag, 1);
        else if (F_SYM_TYPE(p) == DML_F_SYM_SPECIAL && type == DML_F_TYPE_LINE)
            status = dml_ftravel_break_line(run, lp, p, scale_flag, data);
        else
            status = run->step(run, lp, p, scale_flag ? 1 : 0, data);
    }
    if (pieces) {
        dml__f_arr_free(pieces, num);
        GEN_FREE(pieces);
    }
    GEN_RAISE(status);
    return E_OK;
}

/* One feature that passed the filters, by kind. */
static int dml_ftravel_kind(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                            int scale_flag, int out_break, void *data)
{
    const dml_ftravel_struc *ft = lp->ft;
    int type = F_TYPE(f);
    if (type == DML_F_TYPE_TEXT && (ft->break_text || out_break)) {
        dml_f_struc text = *f;
        text.sym = lp->text_lyrid;
        dml_f_struc *lines = nullptr;
        int num = 0;
        GEN_RAISE(dml__f_text_to_lines(&text, ft->text_mode, &lines, &num));
        int status = E_OK;
        for (int i = 0; i < num && status == E_OK; i++)
            status = run->step(run, lp, &lines[i], scale_flag, data);
        if (lines) {
            dml__f_arr_free(lines, num);
            GEN_FREE(lines);
        }
        GEN_RAISE(status);
        return E_OK;
    }
    if ((type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE) && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        int brk = out_break;
        if (!brk && type == DML_F_TYPE_LINE && !ft->sym_lines_as_pads) {
            brk = 1;
        } else if (!brk && ft->break_sym) {
            brk = 1;
            if (ft->break_nested_only)
                GEN_RAISE(dml__fsym_nest_get(f->sym, &brk));
        }
        if (brk) {
            if (type == DML_F_TYPE_PAD)
                GEN_RAISE(dml_ftravel_break_pad(run, lp, f, scale_flag, 0));
            else
                GEN_RAISE(dml_ftravel_break_line(run, lp, f, scale_flag, data));
            return E_OK;
        }
    }
    GEN_RAISE(run->step(run, lp, f, scale_flag, data));
    return E_OK;
}

/* Whether a feature outside the inner buckets meets the window. */
static int dml_ftravel_meets(const dml_f_struc *f, const mat_limits_struc *box, int *meets_p)
{
    mat_limits_struc fl;
    GEN_RAISE(dml__f_limits(f, &fl));
    *meets_p = !(fl.x_max < box->x_min || fl.x_min > box->x_max || fl.y_max < box->y_min || fl.y_min > box->y_max);
    return E_OK;
}

/* The slots of a windowed layer from `from` to below num_f that the spatial
 * index finds under the window (every slot there when it cannot serve). */
static int dml_ftravel_window_slots(const dml_ftravel_loop *lp, int from, int num_f, ind_str *cand)
{
    int used = 0;
    GEN_RAISE(dml__fidx_query(lp->lyrid, &lp->box, from, cand, &used));
    if (!used) {
        cand->num_ind = 0;
        for (int i = from; i < num_f; i++)
            GEN_RAISE(dml__f_ind_str_add(cand, i));
    }
    while (cand->num_ind > 0 && cand->ind[cand->num_ind - 1] >= num_f)
        cand->num_ind--;
    return E_OK;
}

/* The feature loop over one layer (a travelled layer or a symbol's layer).
 * A windowed layer's own features come from its spatial index; when any
 * index changes while the break routine lets events through, the rest of
 * the slots are asked for again. */
int dml_ftravel_loop_run(const dml_ftravel_run *run, const dml_ftravel_loop *lp_in)
{
    dml_ftravel_loop here = *lp_in;
    here.present = dml_ftravel_trans_present(here.trans) ? here.trans : nullptr;
    const dml_ftravel_loop *lp = &here;
    const dml_ftravel_struc *ft = lp->ft;
    int lyrid = lp->lyrid;
    int num_ext = 0;
    GEN_RAISE(dml__fatr_val_extended(lyrid, &num_ext));
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    dml_f_struc *filled = nullptr;
    int num_filled = 0, from_fill = 0;
    const dml_f_struc *single = nullptr;
    if (ft->break_sym && ft->fill_std_sym && lyr->standard_fsym) {
        from_fill = 1;
        int status = dml__fsymlib_fill_sym_acc(-1, &lyr->fsym_struc, lyrid, &ft->sym_fill_setup,
                                               ft->fill.brush / 4, &filled, &num_filled);
        if (status != E_OK) {
            gen__err_ext_set(status, "Symbol : %s", dml_table[lyrid].name);
            GEN_RAISE(status);
        }
        /* the fill's array lives until the next fill: travel a copy */
        dml_f_struc *kept = num_filled > 0 ? (dml_f_struc *)GEN_CALLOC(num_filled, sizeof(dml_f_struc)) : nullptr;
        GEN_ASSERT(num_filled == 0 || L_PTR(kept), DML_FTRAVEL_STATUS_ARG);
        for (int i = 0; i < num_filled && status == E_OK; i++)
            status = dml__f_dup(&filled[i], &kept[i], __FILE__, __LINE__);
        filled = kept;
        if (status != E_OK) {
            dml__f_arr_free(filled, num_filled);
            GEN_FREE(filled);
            GEN_RAISE(status);
        }
    } else if (ft->sym_f && L_PTR(lyr->f_cont)) {
        single = (const dml_f_struc *)lyr->f_cont;
    }
    int own = !from_fill && !single;
    int num_f = from_fill ? num_filled : single ? 1 : lyr->num_f;
    int listed = ft->mode == 2;
    int num_items = listed ? (L_PTR(ft->ind) ? ft->ind->num_ind : 0) : num_f;
    int skip_ext = own && num_ext > 0 && (!ft->with_extended || run->draw);
    int status = E_OK;
    ind_str cand = {nullptr, 0, 0};
    int indexed = 0;
    unsigned long long seen = 0;
    if (own && !listed && lp->windowed) {
        status = dml__fidx_query(lyrid, &lp->box, 0, &cand, &indexed);
        while (indexed && cand.num_ind > 0 && cand.ind[cand.num_ind - 1] >= num_f)
            cand.num_ind--;
        if (indexed)
            num_items = cand.num_ind;
        seen = dml__fidx_changes();
    }
    const bool plain = run->draw && own && !listed && !indexed && !lp->windowed && !skip_ext && !ft->out_attr &&
                       ft->mode != 1 && ft->mode != 4 && !ft->ind_as_data;
    if (plain && status == E_OK) {
        /* a whole layer drawn: every stored feature but the deleted ones,
         * with the break routine asked every 5,000 counted features (the
         * count shared with the levels the features open) */
        long long *counted = run->counted, n = *counted;
        /* the features counted before the break routine is asked next */
        auto until_break = [](long long c) {
            return (int)((DML_FTRAVEL_DRAW_BREAK_EVERY - c % DML_FTRAVEL_DRAW_BREAK_EVERY) %
                         DML_FTRAVEL_DRAW_BREAK_EVERY);
        };
        int left = until_break(n);
        void *data = ft->user_data;
        for (int k = 0; k < num_items; k++) {
            if (left == 0) {
                *counted = n + 1;
                status = dml__data_break(DML_FTRAVEL_DRAW_BREAK_EVERY);
                if (status != E_OK)
                    break;
                left = DML_FTRAVEL_DRAW_BREAK_EVERY;
            }
            left--;
            n++;
            const dml_f_struc *f = dml_ftravel_stored(dml_table[lyrid].ptr.lyr, k);
            if (F_DELETE(f))
                continue;
            *counted = n;
            /* a feature that is neither a text nor a special symbol goes
             * straight to the step */
            const int type = F_TYPE(f);
            if (type != DML_F_TYPE_TEXT &&
                !((type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE) && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL))
                status = run->step(run, lp, f, lp->scale_mode, data);
            else
                status = dml_ftravel_kind(run, lp, f, lp->scale_mode, 0, data);
            if (status != E_OK)
                break;
            if (*counted != n) {
                n = *counted;
                left = until_break(n);
            }
        }
        *counted = n;
        num_items = 0;
    }
    for (int k = 0; k < num_items && status == E_OK; k++) {
        int ii = listed ? ft->ind->ind[k] : indexed ? cand.ind[k] : k;
        if (ii == -1 && listed)
            continue;
        if (listed && !IS_BOUNDED(ii, num_f)) {
            gen__log_report("INTERNAL", "(%s) at %s %d\n",
                            run->draw ? "IS_BOUNDED(ii, num_f)" : "IS_BETWEEN(0, ii, num_f-1)", __FILE__, __LINE__);
            gen__err_sound();
            status = DML_FTRAVEL_STATUS_IND;
            break;
        }
        if (run->draw && (*run->counted)++ % DML_FTRAVEL_DRAW_BREAK_EVERY == 0) {
            status = dml__data_break(DML_FTRAVEL_DRAW_BREAK_EVERY);
            if (status != E_OK)
                break;
        }
        if (indexed && dml__fidx_changes() != seen) {
            status = dml_ftravel_window_slots(lp, ii, num_f, &cand);
            seen = dml__fidx_changes();
            num_items = cand.num_ind;
            k = -1;
            continue;
        }
        if (own)
            lyr = dml_table[lyrid].ptr.lyr;
        const dml_f_struc *f = from_fill ? &filled[ii] : single ? single : dml_ftravel_stored(lyr, ii);
        if (F_DELETE(f))
            continue;
        if ((ft->mode == 1 || ft->mode == 4) && !F_SELECT(f))
            continue;
        if (lp->windowed) {
            int meets = 1;
            if (own && (!(f->x_mask & lp->xm) || !(f->y_mask & lp->ym)))
                continue;
            if (!own || !((f->x_mask & lp->xin) && (f->y_mask & lp->yin))) {
                status = dml_ftravel_meets(f, &lp->box, &meets);
                if (status != E_OK || !meets)
                    continue;
            }
        }
        if (skip_ext && F_IND(f) >= 0) {
            int ext = 0;
            status = dml__fatr_get_extended(lyrid, F_IND(f), &ext);
            if (status != E_OK || ext)
                continue;
        }
        int scale_flag = lp->scale_mode, out_break = 0;
        if (ft->out_attr && own && F_IND(f) >= 0) {
            status = dml_ftravel_out_attr(lp, f, &scale_flag, &out_break);
            if (status != E_OK)
                continue;
        }
        if (!run->draw && ++*run->counted % DML_FTRAVEL_BREAK_EVERY == 0) {
            status = dml__data_break(DML_FTRAVEL_BREAK_EVERY);
            if (status != E_OK)
                continue;
        }
        void *data = ft->ind_as_data ? (void *)&f->ind : ft->user_data;
        status = dml_ftravel_kind(run, lp, f, scale_flag, out_break, data);
    }
    dml__f_ind_str_free(&cand);
    if (L_PTR(filled)) {
        dml__f_arr_free(filled, num_filled);
        GEN_FREE(filled);
    }
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Levels: nested steps, then the layer's own features ---- */

/* The nested steps of the layer's step: every repeat, or with once each
 * distinct step once at T. */
static int dml_ftravel_nested(const dml_ftravel_run *run, int lyrid, const dml_ftravel_struc *ft,
                              const mat_trans_struc *trans, int once)
{
    int stpid = ENT_PARENT(lyrid);
    if (!IS_GRP(stpid))
        return E_OK;
    dml_ftravel_struc sub = *ft;
    sub.ind = nullptr;
    sub.sr_only = 0;
    char name[LEN_NAME + 1];
    gen__str_cpy(name, dml_table[lyrid].name, LEN_NAME);
    for (int k = 0; k < dml_table[stpid].ptr.stp->sr.num_s; k++) {
        const dml_sr_line_struc s = dml_table[stpid].ptr.stp->sr.s[k];
        if (once) {
            bool seen = false;
            for (int e = 0; e < k && !seen; e++)
                seen = dml_table[stpid].ptr.stp->sr.s[e].id == s.id;
            if (seen)
                continue;
        }
        int sub_lyr = NULL_DID;
        GEN_RAISE(dml__ftravel_sr_lyr(&s, name, &sub_lyr));
        if (sub_lyr == NULL_DID)
            continue;
        if (once) {
            GEN_RAISE(dml_ftravel_level(run, sub_lyr, &sub, sub_lyr, trans, 1, 0));
            continue;
        }
        for (int i = 0; i < s.nx; i++)
            for (int j = 0; j < s.ny; j++) {
                mat_trans_struc t;
                int sr_stpid = NULL_DID;
                GEN_RAISE(dml__stp_sr_trans(stpid, k, i, j, &sr_stpid, &t, nullptr));
                if (L_PTR(trans))
                    GEN_RAISE(mat__trans_compose(&t, trans));
                GEN_RAISE(dml_ftravel_level(run, sub_lyr, &sub, sub_lyr, &t, 1, 0));
            }
    }
    return E_OK;
}

/* One level of the traversal: layer L of step S at transform T. */
int dml_ftravel_level(const dml_ftravel_run *run, int lyrid, const dml_ftravel_struc *ft, int text_lyrid,
                      const mat_trans_struc *trans, int nested, int once)
{
    int id = lyrid;
    GEN_ASSERT(IS_LYR (id), DML_FTRAVEL_STATUS_NOT_LYR);
    if (ft->sr_travel && (ft->mode == 0 || ft->mode == 4))
        GEN_RAISE(dml_ftravel_nested(run, lyrid, ft, trans, once));
    if (ft->sr_only)
        return E_OK;
    int stpid = ENT_PARENT(lyrid);
    if (nested && ft->skip_sr_leaves && (!IS_GRP(stpid) || dml_table[stpid].ptr.stp->sr.num_s == 0))
        return E_OK;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (lyr->num_f == 0)
        return E_OK;

    dml_ftravel_loop lp;
    std::memset(&lp, 0, sizeof(lp));
    lp.ft = ft;
    lp.lyrid = lyrid;
    lp.text_lyrid = text_lyrid;
    lp.trans = trans;
    lp.top = !nested;
    lp.xs = ft->xscale;
    lp.ys = ft->yscale;
    lp.scaling = ft->scale_mode != 0 && !(ft->xscale == 1.0 && ft->yscale == 1.0);
    lp.scale_mode = lp.scaling ? ft->scale_mode : 0;
    if (lp.scaling && ft->scale_mode == 3) {
        if (std::fabs(ft->xscale) < 1e-6 || std::fabs(ft->yscale) < 1e-6)
            DML_FAIL("!DP_0 (xscale) && !DP_0 (yscale)", DML_FTRAVEL_STATUS_ARG);
        lp.xs = 1.0 / ft->xscale;
        lp.ys = 1.0 / ft->yscale;
    }
    if (L_PTR(ft->window)) {
        mat_limits_struc box = *ft->window;
        if (lp.scaling) {
            double cx = run->cx, cy = run->cy;
            int32_t x1 = (int32_t)(cx + (box.x_min - cx) / lp.xs), x2 = (int32_t)(cx + (box.x_max - cx) / lp.xs);
            int32_t y1 = (int32_t)(cy + (box.y_min - cy) / lp.ys), y2 = (int32_t)(cy + (box.y_max - cy) / lp.ys);
            box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        }
        if (L_PTR(trans))
            mat__trans_limits_rev(&box, trans);
        box.x_min = std::max(box.x_min, lyr->limits.x_min);
        box.y_min = std::max(box.y_min, lyr->limits.y_min);
        box.x_max = std::min(box.x_max, lyr->limits.x_max);
        box.y_max = std::min(box.y_max, lyr->limits.y_max);
        if (box.x_min > box.x_max || box.y_min > box.y_max)
            return E_OK;
        /* a layer wholly inside the window needs no window test */
        lp.windowed = !(box.x_min == lyr->limits.x_min && box.y_min == lyr->limits.y_min &&
                        box.x_max == lyr->limits.x_max && box.y_max == lyr->limits.y_max);
        lp.box = box;
        GEN_RAISE(dml__ff_box_bits(&box, &lyr->ff_limits, lyr->x_ffb, lyr->y_ffb, &lp.xm, &lp.ym));
        GEN_RAISE(dml__ff_inner_bits(lp.xm, lp.ym, &lp.xin, &lp.yin));
    } else {
        lp.xm = lp.ym = lp.xin = lp.yin = 0xffffffffu;
    }
    GEN_RAISE(dml_ftravel_loop_run(run, &lp));
    return E_OK;
}

/* ---- Hand-over of one feature (enlarging, outlines, fills, chords) ---- */

/* Enlarges a feature by the amount of its type. */
static int dml_ftravel_enlarge(dml_f_struc *f, const int32_t *comp, int out_attr)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (comp), DML_FTRAVEL_STATUS_ARG);
    int type = F_TYPE(f);
    GEN_ASSERT(IS_BOUNDED(type, DML_F_TYPES_LEN), DML_FTRAVEL_STATUS_ARG);
    if (comp[type] == 0)
        return E_OK;
    int status = dml__f_resize(f, comp[type], nullptr);
    if (status == E_OK)
        return E_OK;
    mat_limits_struc box;
    GEN_RAISE(dml__f_limits(f, &box));
    gen__log_report("ERROR", "failed to enlarge feature at - %lf, %lf",
                    ((double)box.x_min + box.x_max) / 2 / DML_UNITS_PER_INCH,
                    ((double)box.y_min + box.y_max) / 2 / DML_UNITS_PER_INCH);
    if (type == DML_F_TYPE_SURFACE && out_attr)
        return E_OK;
    GEN_RAISE(status);
    return E_OK;
}

/* Cuts an arc into chords, each handed as a line in place. */
static int dml_ftravel_chords(const dml_ftravel_loop *lp, const dml_f_struc *f, void *data)
{
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_ARC, DML_FTRAVEL_STATUS_ARG);
    mat_shape_struc shape;
    GEN_RAISE(dml__f_to_shape(f, 0, &shape));
    GEN_ASSERT(shape.type == MAT_SHAPE_ARC, DML_FTRAVEL_STATUS_ARG);
    double d = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_to_angles(0, &shape.s.arc.curve, &d, &ang, &sweep));
    double *pts = nullptr;
    int anpoints = 0;
    GEN_RAISE(dml__trans_arc_to_points(shape.s.arc.curve.pc.x, shape.s.arc.curve.pc.y, d, ang * 57.29577951308232,
                                       sweep * 57.29577951308232, &pts, &anpoints));
    /* the chord routine reuses its buffer: callbacks may break arcs too */
    std::vector<double> p(pts, pts + anpoints);
    if (anpoints != 2)
        GEN_ASSERT(anpoints >= 4, DML_FTRAVEL_STATUS_ARG);
    int num = anpoints == 2 ? 1 : anpoints / 2 - 1;
    for (int i = 0; i < num; i++) {
        dml_f_struc line = *f;
        F_SET_TYPE(&line, DML_F_TYPE_LINE);
        int e = anpoints == 2 ? 0 : 2 * (i + 1);
        line.f.line.xs = dml_ftravel_round(p[2 * i]);
        line.f.line.ys = dml_ftravel_round(p[2 * i + 1]);
        line.f.line.xe = dml_ftravel_round(p[e]);
        line.f.line.ye = dml_ftravel_round(p[e + 1]);
        GEN_RAISE(lp->ft->cb(&line, nullptr, lp->lyrid, data));
    }
    return E_OK;
}

/* The edges of a feature's outline, each handed as a line or arc in place. */
static int dml_ftravel_outline(const dml_ftravel_loop *lp, const dml_f_struc *f, const mat_trans_struc *trans,
                               void *data)
{
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__fglobal_f_to_cont(lp->lyrid, f, &cont));
    if (!L_PTR(cont))
        return E_OK;
    int status = L_PTR(trans) ? mat__cont_trans(cont, trans) : E_OK;
    int start = 0, nrec = 0;
    if (!dml_ftravel_cont_records(cont, &start, &nrec))
        nrec = 0;
    for (int r = start; r < nrec && status == E_OK; r++) {
        mat_cont_struc edge = cont[r];
        int type = C_TYPE(&edge);
        if (type == MAT_CONT_TYPE_POLY || type == MAT_CONT_TYPE_LIM || type == MAT_CONT_TYPE_DEL)
            continue;
        mat_shape_struc shape;
        std::memset(&shape, 0, sizeof(shape));
        if (type == MAT_CONT_TYPE_SEG) {
            shape.type = MAT_SHAPE_LINE;
            shape.s.line.seg = {edge.e.seg.ps, edge.e.seg.pe};
        } else if (type == MAT_CONT_TYPE_CURVE) {
            shape.type = MAT_SHAPE_ARC;
            shape.s.arc.curve = edge.e.curve;
        } else {
            mat__cont_free(cont);
            GEN_ASSERT(C_TYPE(&edge) & 0, DML_FTRAVEL_STATUS_ARG);
        }
        dml_f_struc e;
        std::memset(&e, 0, sizeof(e));
        status = dml__f_from_shape(&shape, 0, &e);
        if (status != E_OK)
            break;
        F_SET_POLARITY(&e, F_POLARITY(f));
        e.ind = f->ind;
        if (F_TYPE(&e) == DML_F_TYPE_ARC && lp->ft->arc_to_segs)
            status = dml_ftravel_chords(lp, &e, data);
        else
            status = lp->ft->cb(&e, nullptr, lp->lyrid, data);
        dml__f_arr_free(&e, 1);
    }
    mat__cont_free(cont);
    GEN_RAISE(status);
    return E_OK;
}

/* Hands one feature (f, or the copy of the feature step) over. */
static int dml_ftravel_hand(const dml_ftravel_loop *lp, const dml_f_struc *f, const mat_trans_struc *trans,
                            void *data)
{
    const dml_ftravel_struc *ft = lp->ft;
    int type = F_TYPE(f);
    if (ft->fill.type == DML_FILL_OUTLINE) {
        GEN_RAISE(dml_ftravel_outline(lp, f, trans, data));
        return E_OK;
    }
    int fill = type == DML_F_TYPE_SURFACE && (ft->fill.type != 0 || ft->fill.solid == 1);
    int chords = type == DML_F_TYPE_ARC && ft->arc_to_segs;
    if (!fill && !chords && !(type == DML_F_TYPE_SURFACE && L_PTR(trans))) {
        GEN_RAISE(ft->cb(f, trans, lp->lyrid, data));
        return E_OK;
    }
    /* surfaces, fills and chords reach the routine in place */
    dml_f_struc placed;
    const dml_f_struc *g = f;
    if (L_PTR(trans)) {
        GEN_RAISE(dml__f_dup(f, &placed, __FILE__, __LINE__));
        int status = dml__f_transform(&placed, trans);
        if (status != E_OK) {
            dml__f_arr_free(&placed, 1);
            GEN_RAISE(status);
        }
        g = &placed;
    }
    int status = E_OK;
    if (fill) {
        dml_f_struc *ff = nullptr;
        int num = 0;
        status = dml__f_surface_fill(lp->lyrid, g, &ft->fill, &ff, &num);
        for (int i = 0; i < num && status == E_OK; i++) {
            ff[i].ind = -1;
            status = ft->cb(&ff[i], nullptr, lp->lyrid, data);
        }
        dml__f_arr_free(ff, num);
        GEN_FREE(ff);
    } else if (chords) {
        status = dml_ftravel_chords(lp, g, data);
    } else {
        status = ft->cb(g, nullptr, lp->lyrid, data);
    }
    if (g == &placed)
        dml__f_arr_free(&placed, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* The feature step of the general traversal: transform, scale and enlarge
 * a copy when needed, then hand the feature over. */
static int dml_ftravel_step(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                            int scale_flag, void *data)
{
    const dml_ftravel_struc *ft = lp->ft;
    int scale = scale_flag && lp->scaling;
    if (ft->no_trans && !ft->enlarge) {
        GEN_RAISE(dml_ftravel_hand(lp, f, nullptr, data));
        return E_OK;
    }
    int present = lp->present != nullptr;
    if (!scale && !ft->enlarge && (!present || ft->no_f_dup)) {
        GEN_RAISE(dml_ftravel_hand(lp, f, present ? lp->trans : nullptr, data));
        return E_OK;
    }
    dml_f_struc copy;
    GEN_RAISE(dml__f_dup(f, &copy, __FILE__, __LINE__));
    int status = present ? dml__f_transform(&copy, lp->trans) : E_OK;
    if (status == E_OK && scale)
        status = dml__f_scale(&copy, run->cx, run->cy, lp->xs, lp->ys);
    if (status == E_OK && ft->enlarge)
        status = dml_ftravel_enlarge(&copy, ft->comp, ft->out_attr);
    if (status == E_OK)
        status = dml_ftravel_hand(lp, &copy, nullptr, data);
    dml__f_arr_free(&copy, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__ftravel_lyr
 *     Travels one layer by the settings of the record, handing every feature
 *     to its routine; trans (may be null) places the layer.
 * Returns 0 or the first failure (the routine's, a callee's or its own:
 * 45001, 45002 not a layer, 45003 an index outside the layer). */
int dml__ftravel_lyr(int lyrid, dml_ftravel_struc *ftravel, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR (ftravel) && L_PTR (ftravel->cb), DML_FTRAVEL_STATUS_ARG);
    long long counted = 0;
    dml_ftravel_run run;
    std::memset(&run, 0, sizeof(run));
    run.step = dml_ftravel_step;
    run.counted = &counted;
    if (ftravel->scale_center) {
        run.cx = ftravel->x_center;
        run.cy = ftravel->y_center;
    } else if (L_PTR(trans)) {
        run.cx = trans->origin.x;
        run.cy = trans->origin.y;
    }
    int text_lyrid = ftravel->text_lyr_set ? ftravel->text_lyrid : lyrid;
    if (ftravel->fill.type == 0)
        ftravel->fill.arcs = ftravel->arc_to_segs ? 0 : 1;
    GEN_RAISE(dml__trans_arc_break_k());
    GEN_RAISE(dml_ftravel_level(&run, lyrid, ftravel, text_lyrid, trans, 0, ftravel->sr_once));
    return E_OK;
}

/* ---- Collecting ---- */

/* Whether collected copies lose their index (set by each collect). */
static int dml_ftravel_collect_sr = 0;

struct dml_ftravel_coll {
    dml_f_struc *f;
    int num_f, alloc_f;
    int *lyrids;
    int num_lyrids, alloc_lyrids;
};

static void dml_ftravel_coll_free(dml_ftravel_coll *c)
{
    if (L_PTR(c->f)) {
        dml__f_arr_free(c->f, c->num_f);
        GEN_FREE(c->f);
    }
    if (L_PTR(c->lyrids))
        GEN_FREE(c->lyrids);
    std::memset(c, 0, sizeof(*c));
}

static int dml_ftravel_collect_cb(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    dml_ftravel_coll *c = (dml_ftravel_coll *)user_data;
    int status = E_OK;
    if (c->num_f == c->alloc_f) {
        int add = std::clamp(c->alloc_f * 2, 1000, 1000000);
        void *_new_buf = GEN_REALLOC(c->f, sizeof(dml_f_struc) * (size_t)(c->alloc_f + add));
        if (!L_PTR(_new_buf)) {
            dml_ftravel_coll_free(c);
            GEN_ASSERT(L_PTR(_new_buf), DML_FTRAVEL_STATUS_ARG);
        }
        c->f = (dml_f_struc *)_new_buf;
        c->alloc_f += add;
    }
    if (c->num_lyrids == c->alloc_lyrids)
        status = dml_ftravel_grow_by((void **)&c->lyrids, &c->num_lyrids, &c->alloc_lyrids, (int)sizeof(int),
                                     std::clamp(c->alloc_lyrids * 2, 16, 1000000));
    if (status != E_OK) {
        dml_ftravel_coll_free(c);
        GEN_RAISE(status);
    }
    dml_f_struc *copy = &c->f[c->num_f];
    GEN_RAISE(dml__f_dup(f, copy, __FILE__, __LINE__));
    c->num_f++;
    if (L_PTR(trans))
        GEN_RAISE(dml__f_transform(copy, trans));
    if (dml_ftravel_collect_sr)
        copy->ind = -1;
    c->lyrids[c->num_lyrids++] = lyrid;
    return E_OK;
}

/* Travels with the caller's settings into a collect record. */
static int dml_ftravel_collect_do(int lyrid, const dml_ftravel_struc *ftravel, int index_rule,
                                  dml_ftravel_coll *c)
{
    dml_ftravel_struc rec = *ftravel;
    rec.cb = dml_ftravel_collect_cb;
    rec.user_data = c;
    rec.ind_as_data = 0;
    dml_ftravel_collect_sr = index_rule;
    int status = dml__ftravel_lyr(lyrid, &rec, nullptr);
    if (status != E_OK) {
        dml_ftravel_coll_free(c);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__ftravel_collect
 *     The travelled features as a new array of copies (index -1 when nested
 *     steps are travelled). The caller frees them with dml__f_arr_free and
 *     the array with gen__mem_free.
 * Returns 0, 45001, or the traversal's failure (nothing is handed out). */
int dml__ftravel_collect(int lyrid, dml_ftravel_struc *ftravel, dml_f_struc **f_p, int *num_f_p)
{
    dml_f_struc **f = f_p;
    int *num_f = num_f_p;
    GEN_ASSERT(L_PTR (f) && L_PTR (num_f) && L_PTR (ftravel) && !ftravel->no_f_dup, DML_FTRAVEL_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    dml_ftravel_coll c;
    std::memset(&c, 0, sizeof(c));
    GEN_RAISE(dml_ftravel_collect_do(lyrid, ftravel, ftravel->sr_travel ? 1 : 0, &c));
    if (L_PTR(c.lyrids))
        GEN_FREE(c.lyrids);
    *f_p = c.f;
    *num_f_p = c.num_f;
    return E_OK;
}

/* dml__ftravel_collect_lyrs
 *     As dml__ftravel_collect, keeping the indexes, with the layer of each
 *     copy in a second new array. */
int dml__ftravel_collect_lyrs(int lyrid, dml_ftravel_struc *ftravel, dml_f_struc **f_p, int *num_f_p,
                              int **lyrids_p, int *num_lyrids_p)
{
    dml_f_struc **f = f_p;
    int *num_f = num_f_p;
    GEN_ASSERT(L_PTR (f) && L_PTR (num_f) && L_PTR (ftravel) && !ftravel->no_f_dup, DML_FTRAVEL_STATUS_ARG);
    GEN_ASSERT(L_PTR (lyrids_p) && L_PTR (num_lyrids_p), DML_FTRAVEL_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    *lyrids_p = nullptr;
    *num_lyrids_p = 0;
    dml_ftravel_coll c;
    std::memset(&c, 0, sizeof(c));
    GEN_RAISE(dml_ftravel_collect_do(lyrid, ftravel, 0, &c));
    *f_p = c.f;
    *num_f_p = c.num_f;
    *lyrids_p = c.lyrids;
    *num_lyrids_p = c.num_lyrids;
    return E_OK;
}

/* ---- Breaking one special-symbol feature ---- */

static int dml_ftravel_break_do(const dml_f_struc *f, int text_lyrid, int text_mode, int sym_f, int arc_to_segs,
                                dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (f_p) && L_PTR (num_f_p), DML_FTRAVEL_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    int type = F_TYPE(f);
    if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL || (type != DML_F_TYPE_PAD && type != DML_F_TYPE_LINE)) {
        gen__log_report("INTERNAL", "(F_SYM_TYPE (f) == DML_F_SYM_SPECIAL) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return DML_FTRAVEL_STATUS_NOT_SPECIAL;
    }
    GEN_RAISE(dml__trans_arc_break_k());
    dml_ftravel_coll c;
    std::memset(&c, 0, sizeof(c));
    dml_ftravel_struc rec;
    std::memset(&rec, 0, sizeof(rec));
    rec.break_sym = 1;
    rec.break_text = 1;
    rec.text_mode = text_mode;
    rec.xscale = rec.yscale = 1.0;
    rec.sym_f = (uint8_t)(sym_f != 0);
    rec.arc_to_segs = (uint8_t)(arc_to_segs != 0);
    rec.fill.arcs = rec.arc_to_segs ? 0 : 1;
    rec.cb = dml_ftravel_collect_cb;
    rec.user_data = &c;
    long long counted = 0;
    dml_ftravel_run run;
    std::memset(&run, 0, sizeof(run));
    run.step = dml_ftravel_step;
    run.counted = &counted;
    dml_ftravel_loop lp;
    std::memset(&lp, 0, sizeof(lp));
    lp.ft = &rec;
    lp.lyrid = NULL_DID;
    lp.text_lyrid = text_lyrid;
    dml_ftravel_collect_sr = 0;
    int status = type == DML_F_TYPE_PAD ? dml_ftravel_break_pad(&run, &lp, f, 0, 0)
                                        : dml_ftravel_break_line(&run, &lp, f, 0, &c);
    dml_ftravel_one_level = 0;
    if (status != E_OK) {
        dml_ftravel_coll_free(&c);
        GEN_RAISE(status);
    }
    if (L_PTR(c.lyrids))
        GEN_FREE(c.lyrids);
    *f_p = c.f;
    *num_f_p = c.num_f;
    return E_OK;
}

/* dml__ftravel_break_special
 *     The features of a special-symbol pad or line placed at the feature
 *     (nested special symbols broken, texts stroked literally), as a new
 *     array the caller frees. Returns 0, 45001 or 45004 when the symbol is
 *     not special. */
int dml__ftravel_break_special(const dml_f_struc *f, int sym_f, dml_f_struc **f_p, int *num_f_p)
{
    GEN_RAISE(dml_ftravel_break_do(f, L_PTR(f) ? f->sym : NULL_DID, 1, sym_f, 0, f_p, num_f_p));
    return E_OK;
}

/* dml__ftravel_break_special_ext
 *     As dml__ftravel_break_special, texts expanded against text_lyrid, arcs
 *     as chords when asked. */
int dml__ftravel_break_special_ext(const dml_f_struc *f, int text_lyrid, int sym_f, int arc_to_segs,
                                   dml_f_struc **f_p, int *num_f_p)
{
    GEN_RAISE(dml_ftravel_break_do(f, text_lyrid, 0, sym_f, arc_to_segs, f_p, num_f_p));
    return E_OK;
}

/* dml__ftravel_break_at
 *     As dml__ftravel_break_special with the feature read through symbol word
 *     sym: mode 0 breaks one symbol level (nested special pads stay pads),
 *     1 every level. */
int dml__ftravel_break_at(const dml_f_struc *f, int sym, int zero, int mode, dml_f_struc **f_p, int *num_f_p)
{
    (void)zero;
    GEN_ASSERT(L_PTR (f), DML_FTRAVEL_STATUS_ARG);
    dml_f_struc g = *f;
    g.sym = sym;
    dml_ftravel_one_level = mode == 0;
    int status = dml_ftravel_break_do(&g, sym, 1, 0, 0, f_p, num_f_p);
    dml_ftravel_one_level = 0;
    GEN_RAISE(status);
    return E_OK;
}

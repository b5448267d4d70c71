/* edt_sp_cut.cpp
 *     The sub-panel cut analysis: per layer, whether every repeat of every
 *     step-and-repeat definition holds the same features as the marked
 *     one-up, which features the repeats reproduce and which are extra; and
 *     the result lists of the Preview and Review popups. */
#include "edt.h"

#include <cstdio>
#include <cstring>
#include <vector>

/* Comparison tolerance of a repeat's feature against the one-up's. */
#define EDT_SP_CMP_TOL 10170
/* Longest "No match" text of a result row. */
#define EDT_SP_NO_MATCH_LEN 149

static edt_struc *edt_sp_cut_rec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* The profile polygon with the margin under the transform (none: as it
 * lies) as a contour; 146010 without profile, 146011 without polygon. */
static int edt_sp_area(const edt_sp_struc *sp, const mat_trans_struc *trans, mat_cont_struc **cont_p)
{
    *cont_p = nullptr;
    if (sp->num_shape <= 0)
        return EDT_SP_STATUS_NO_PRF;
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(edt__sp_profile_poly(sp->shapes, sp->num_shape, sp->prf_margin, trans, &poly));
    if (!L_PTR(poly))
        return EDT_SP_STATUS_NO_POLY;
    int status = mat__cont_poly_to_cont(poly, 1, cont_p);
    mat__poly_free(poly);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_area_cont
 *     The contour of the profile grown by the margin, under the transform
 *     (none: as it lies on the panel). The caller frees it. Returns 0, 146010
 *     without profile, 146011 without polygon. */
int edt__sp_area_cont(int edt_num, const mat_trans_struc *trans, mat_cont_struc **cont_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (cont_p), EDT_SP_STATUS_ARG);
    int status = edt_sp_area(&edt->g.sp, trans, cont_p);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_cut_repeat
 *     Matches one repeat: every feature of the one-up layer o_lyrid must find
 *     its own equal feature (within 10,170 units, after the repeat's reverse
 *     transform) among the layer's features inside the repeat's area. On a
 *     match *ok_p is 1, *matched holds the taken features and *extra the
 *     others inside the area; otherwise both are empty. The caller frees
 *     both lists. */
int edt__sp_cut_repeat(int edt_num, int o_lyrid, int lyrid, int line, int ix, int iy, ind_str *matched,
                       ind_str *extra, int *ok_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && IS_LYR (o_lyrid) && IS_LYR (lyrid) && L_PTR (matched) && L_PTR (extra) &&
                   L_PTR (ok_p),
               EDT_SP_STATUS_ARG);
    *ok_p = 0;
    dml__f_ind_str_init(matched);
    dml__f_ind_str_init(extra);
    int n = 0;
    GEN_RAISE(dml__f_num_f(o_lyrid, &n));
    mat_trans_struc t, t_back;
    GEN_RAISE(edt__sp_repeat_trans(edt_num, line, ix, iy, &t));
    GEN_RAISE(mat__trans_inverse(&t, &t_back));
    mat_cont_struc *area = nullptr;
    int status = edt_sp_area(&edt->g.sp, &t, &area);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return status;
    GEN_RAISE(status);
    ind_str k;
    status = edt__sp_feats_inside(lyrid, area, &k);
    mat__cont_free(area);
    GEN_RAISE(status);
    if (k.num_ind < n) {
        dml__f_ind_str_free(&k);
        return E_OK;
    }
    if (k.num_ind == 0) {
        dml__f_ind_str_free(&k);
        *ok_p = 1;
        return E_OK;
    }
    std::vector<uint8_t> taken((size_t)k.num_ind, 0);
    int s = 0, cnum = 0, o_ind = -1;
    bool all_found = true;
    while (status == E_OK && all_found && dml__f_next_ind(o_lyrid, 0, &cnum, nullptr, &o_ind)) {
        const dml_f_struc *o = DML_LYR_F(dml_table[o_lyrid].ptr.lyr) + o_ind;
        int found = -1;
        for (int step = 0; step < k.num_ind && found < 0 && status == E_OK; step++) {
            int pos = (s + step) % k.num_ind;
            if (taken[(size_t)pos])
                continue;
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            status = dml__f_get(lyrid, k.ind[pos], &f, __FILE__, __LINE__);
            if (status != E_OK)
                break;
            int equal = 0;
            status = dml__f_transform(&f, &t_back);
            if (status == E_OK)
                status = dml__f_compare(o, &f, EDT_SP_CMP_TOL, &equal);
            dml__f_arr_free(&f, 1);
            if (status == E_OK && equal)
                found = pos;
        }
        if (found < 0) {
            all_found = false;
            break;
        }
        taken[(size_t)found] = 1;
        s = found + 1 == k.num_ind ? 0 : found + 1;
    }
    for (int pos = 0; status == E_OK && all_found && pos < k.num_ind; pos++)
        status = dml__f_ind_str_add(taken[(size_t)pos] ? matched : extra, k.ind[pos]);
    dml__f_ind_str_free(&k);
    if (status != E_OK || !all_found) {
        dml__f_ind_str_free(matched);
        dml__f_ind_str_free(extra);
        GEN_RAISE(status);
        return E_OK;
    }
    *ok_p = 1;
    return E_OK;
}

/* Merges a list into an accumulated sorted list without duplicates. */
static int edt_sp_union_into(ind_str *acc, const ind_str *add)
{
    ind_str out;
    dml__f_ind_str_init(&out);
    GEN_RAISE(dml__f_ind_str_union(acc, add, &out));
    dml__f_ind_str_free(acc);
    *acc = out;
    return E_OK;
}

/* edt__sp_cut_lyr
 *     Analyses one layer against every repeat of every definition. Complete:
 *     *complete_p 1, *ind the features the repeats reproduce and *ind_add the
 *     extra ones inside the repeat areas (sorted, no duplicates); otherwise 0
 *     and both empty. The caller frees both lists. */
int edt__sp_cut_lyr(int edt_num, int lyrid, ind_str *ind, ind_str *ind_add, uint8_t *complete_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && IS_LYR (lyrid) && L_PTR (ind) && L_PTR (ind_add) && L_PTR (complete_p),
               EDT_SP_STATUS_ARG);
    *complete_p = 0;
    dml__f_ind_str_init(ind);
    dml__f_ind_str_init(ind_add);
    edt_sp_struc *sp = &edt->g.sp;
    mat_cont_struc *area = nullptr;
    int status = edt_sp_area(sp, nullptr, &area);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return status;
    GEN_RAISE(status);
    int o_lyrid = NULL_DID;
    status = edt__sp_tmp_lyr_inside(lyrid, area, &o_lyrid);
    mat__cont_free(area);
    GEN_RAISE(status);
    bool matched_all = true;
    for (int line = 0; status == E_OK && matched_all && line < sp->num_s; line++)
        for (int ix = 0; status == E_OK && matched_all && ix < sp->s[line].nx; ix++)
            for (int iy = 0; status == E_OK && matched_all && iy < sp->s[line].ny; iy++) {
                ind_str m, x;
                int ok = 0;
                status = edt__sp_cut_repeat(edt_num, o_lyrid, lyrid, line, ix, iy, &m, &x, &ok);
                if (status != E_OK)
                    break;
                if (!ok) {
                    matched_all = false;
                    break;
                }
                status = edt_sp_union_into(ind, &m);
                if (status == E_OK)
                    status = edt_sp_union_into(ind_add, &x);
                dml__f_ind_str_free(&m);
                dml__f_ind_str_free(&x);
            }
    dml__data_delete(o_lyrid);
    if (status != E_OK || !matched_all) {
        dml__f_ind_str_free(ind);
        dml__f_ind_str_free(ind_add);
        GEN_RAISE(status);
        return E_OK;
    }
    *complete_p = 1;
    return E_OK;
}

/* edt__sp_cut_analyse
 *     The cut records of the action's layers (0 All, 1 Affected), in layer
 *     order, inside the progress "Cutting Step & Repeat data ...". Fills
 *     *cut_p (free with edt__sp_cut_free) and *num_cut_p. Returns 0, 146013
 *     without definitions, 146020 on cancel, or a callee's status; on any
 *     failure no records are handed out. */
int edt__sp_cut_analyse(int edt_num, int action, edt_sp_cut_struc **cut_p, int *num_cut_p)
{
    edt_struc *edt = edt_sp_cut_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (cut_p) && L_PTR (num_cut_p), EDT_SP_STATUS_ARG);
    *cut_p = nullptr;
    *num_cut_p = 0;
    if (edt->g.sp.num_s == 0)
        return EDT_SP_STATUS_NO_SR;
    edt_sp_ids_struc ids = {nullptr, 0};
    GEN_RAISE(edt__sp_lyr_ids(edt_num, action, &ids));
    if (ids.num_ids == 0) {
        edt__sp_ids_free(&ids);
        return E_OK;
    }
    edt_sp_cut_struc *cut = (edt_sp_cut_struc *)GEN_CALLOC((size_t)ids.num_ids, sizeof(edt_sp_cut_struc));
    if (!L_PTR(cut))
        edt__sp_ids_free(&ids);
    GEN_ASSERT(L_PTR (cut), EDT_SP_STATUS_ARG);
    int num = ids.num_ids;
    gen__com_progress_show(1);
    const char *frame = GEN_NLS_KEY("Cutting Step & Repeat data ...");
    int stop = 0;
    progress_open_frame(frame, num, __FILE__, __LINE__, &stop);
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        status = edt__sp_cut_lyr(edt_num, ids.ids[i], &cut[i].ind, &cut[i].ind_add, &cut[i].complete);
        cut[i].lyrid = ids.ids[i];
        stop = 0;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (status == E_OK && stop)
            status = EDT_SP_STATUS_CANCEL;
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    edt__sp_ids_free(&ids);
    if (status != E_OK) {
        edt__sp_cut_free(&cut, &num);
        if (status == EDT_SP_STATUS_CANCEL)
            return status;
        GEN_RAISE(status);
    }
    *cut_p = cut;
    *num_cut_p = num;
    return E_OK;
}

/* edt__sp_cut_row_text
 *     The row of a result list for one cut record: the layer's name and
 *     "No match", or "Match " / "Match+" (extra features) with the number of
 *     matched features, as "%-18s %s". */
int edt__sp_cut_row_text(const edt_sp_cut_struc *cut, char *text, int text_len)
{
    GEN_ASSERT(L_PTR (cut) && L_PTR (text) && text_len > 0 && IS_LYR (cut->lyrid), EDT_SP_STATUS_ARG);
    char state[EDT_SP_NO_MATCH_LEN + 64];
    if (!cut->complete) {
        const char *no = gen__nls_nlst(GEN_NLS_KEY("No match"));
        if (!GEN_CHECK(std::strlen(no) <= EDT_SP_NO_MATCH_LEN))
            std::snprintf(state, EDT_SP_NO_MATCH_LEN + 1, "%s", no);
        else
            std::snprintf(state, sizeof(state), "%s", no);
    } else {
        const char *word = cut->ind_add.num_ind > 0 ? gen__nls_nlst(GEN_NLS_KEY("Match+"))
                                                    : gen__nls_nlst(GEN_NLS_KEY("Match "));
        std::snprintf(state, sizeof(state), gen__nls_nlst(GEN_NLS_KEY("%s, Num=%d")), word, cut->ind.num_ind);
    }
    std::snprintf(text, (size_t)text_len, "%-18s %s", dml_table[cut->lyrid].name, state);
    return E_OK;
}

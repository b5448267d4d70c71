/* dml_stp_overlap.cpp
 *     The profile overlap check offered to programs that load this one: for
 *     a layer of a panel whose placed steps hold negative data, whether a
 *     placed step's layer reaches beyond that step's profile, and whether a
 *     level of the nesting has features of the layer inside the area of its
 *     placed steps. */
#include "dml.h"
#include "dml_stp_fill.h"

#include <cstdio>
#include <cstring>

namespace {

/* The layer name for the whole check. */
char out_ovl_lyr[65];

const int PRF_OUT_TOL = 5080;
const int MAX_CANDIDATES = 100000;

/* The layer of the check's name in a step; "(ex)" when there is none. */
int ovl_lyr(int stpid, int *lyrid_p)
{
    int32_t ex = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, out_ovl_lyr, stpid, 0, &ex, lyrid_p));
    GEN_ASSERT((ex), DML_STP_STATUS_ARG);
    return E_OK;
}

/* Whether the layer holds a live negative feature. */
int ovl_has_negative(int lyrid, bool *neg_p)
{
    *neg_p = false;
    GEN_RAISE(dml__f_lyr_read(lyrid, 1));
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    const dml_f_struc *f = DML_LYR_F(lyr);
    for (int i = 0; i < lyr->num_f && !*neg_p; i++)
        if (!F_DELETE(&f[i]) && F_POLARITY(&f[i]) == DML_F_POL_NEG)
            *neg_p = true;
    return E_OK;
}

/* Whether the layer's box passes the step's profile box by more than the
 * tolerance on any side; a step without a profile never does. */
int ovl_prf_out(int stpid, int lyrid, bool *out_p)
{
    *out_p = false;
    mat_poly_struc *poly = nullptr;
    dml_f_struc prf;
    GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &prf));
    if (poly == nullptr)
        return E_OK;
    dml__f_arr_free(&prf, 1);
    mat_limits_struc p, l;
    GEN_RAISE(dml__stp_prf_limits(stpid, &p));
    GEN_RAISE(dml__stp_lyrs_limits(stpid, &lyrid, 1, &l));
    if (l.x_min > l.x_max || l.y_min > l.y_max)
        return E_OK;
    *out_p = (long long)p.x_min - l.x_min > PRF_OUT_TOL || (long long)p.y_min - l.y_min > PRF_OUT_TOL ||
             (long long)l.x_max - p.x_max > PRF_OUT_TOL || (long long)l.y_max - p.y_max > PRF_OUT_TOL;
    return E_OK;
}

int ovl_prf_ovr_act(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    (void)stp_trans;
    (void)user_data;
    (void)stop_travel;
    if (dml_table[stpid].ptr.stp->sr.num_s == 0)
        return E_OK;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__stp_prf_union_cont(stpid, 0, 0, 0, -1, 0, &cont));
    mat__cont_free(cont);
    return E_OK;
}

/* Whether a feature of the layer inside the polygon's box also touches
 * the polygon itself (at most MAX_CANDIDATES looked at). */
int ovl_poly_hit(int lyrid, const mat_poly_struc *poly, bool *hit_p)
{
    *hit_p = false;
    mat_cont_struc *pc = nullptr;
    GEN_RAISE(mat__cont_poly_to_cont(poly, 1, &pc));
    mat_limits_struc box;
    int status = mat__cont_limits(pc, &box);
    f_filter by_box, by_poly;
    dml__f_filter_init(&by_box);
    dml__f_filter_init(&by_poly);
    if (status == E_OK)
        status = dml__f_filter_set_box(lyrid, &box, 4, &by_box);
    if (status == E_OK)
        status = dml__f_filter_add_cont(lyrid, pc, 4, &by_poly);
    int cursor = 0;
    for (int n = 0; status == E_OK && n < MAX_CANDIDATES && !*hit_p; n++) {
        int found = 0;
        dml_f_struc f;
        status = dml__f_filter_next(lyrid, 0, &by_box, nullptr, &cursor, nullptr, &found, &f);
        if (status != E_OK || !found)
            break;
        uint8_t pass = 0;
        status = dml__f_filter_match(lyrid, &f, &by_poly, 1, 0, &pass);
        dml__f_arr_free(&f, 1);
        *hit_p = status == E_OK && pass;
    }
    dml__f_filter_free(&by_box);
    dml__f_filter_free(&by_poly);
    mat__cont_free(pc);
    GEN_RAISE(status);
    return E_OK;
}

int ovl_neg_pos_act(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    (void)stp_trans;
    unsigned char *neg_pos = (unsigned char *)user_data;
    if (dml_table[stpid].ptr.stp->sr.num_s == 0)
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(ovl_lyr(stpid, &lyrid));
    GEN_RAISE(dml__f_lyr_read(lyrid, 1));
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__stp_prf_union_cont(stpid, 0, 0, 0, -1, 0, &cont));
    mat_cont_kind kind = UNDEF_C;
    int status = mat__cont_type(cont, &kind);
    int ind = 0;
    mat_poly_struc *poly = nullptr;
    while (status == E_OK && kind != EMPTY_C) {
        status = mat__cont_next_poly(cont, &ind, &poly);
        if (status != E_OK || poly == nullptr)
            break;
        bool hit = false;
        status = ovl_poly_hit(lyrid, poly, &hit);
        if (status == E_OK && hit) {
            *neg_pos = 1;
            *stop_travel = 1;
            break;
        }
    }
    mat__cont_free(cont);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* dml__stp_overlap_pol_all
 *     The overlap check of a panel's layer (see dml__stp_overlap_pol);
 *     with check_all every pass runs even after a flag is set.
 * Returns 0, 48001 (bad arguments, a nested step without the layer), or a
 * callee's status; the flags keep what was written before a failure. */
int dml__stp_overlap_pol_all(int lyrid, int check_all, unsigned char *prf_out, unsigned char *prf_ovr,
                             unsigned char *neg_pos)
{
    GEN_ASSERT((IS_LYR(lyrid) && L_PTR (prf_out) && L_PTR (prf_ovr) && L_PTR (neg_pos)), DML_STP_STATUS_ARG);
    int stpid = dml_table[lyrid].parent;
    int *stpids = nullptr, *counts = nullptr, num = 0;
    GEN_RAISE(dml__stp_nested_stps(stpid, 0, &stpids, &counts, &num));
    if (counts)
        GEN_FREE(counts);
    if (num < 1 && stpids)
        GEN_FREE(stpids);
    GEN_ASSERT((num >= 1), DML_STP_STATUS_ARG);
    (void)GEN_CHECK(std::strlen(dml_table[lyrid].name) <= sizeof(out_ovl_lyr) - 1);
    std::snprintf(out_ovl_lyr, sizeof(out_ovl_lyr), "%s", dml_table[lyrid].name);
    int status = E_OK;
    bool neg = false;
    for (int i = 0; i < num && status == E_OK && !neg; i++) {
        if (stpids[i] == stpid)
            continue;
        int id = NULL_DID;
        status = ovl_lyr(stpids[i], &id);
        if (status == E_OK)
            status = ovl_has_negative(id, &neg);
    }
    *prf_out = *prf_ovr = *neg_pos = 0;
    for (int i = 0; i < num && status == E_OK && neg && !*prf_out; i++) {
        if (stpids[i] == stpid)
            continue;
        int id = NULL_DID;
        bool out = false;
        status = ovl_lyr(stpids[i], &id);
        if (status == E_OK)
            status = ovl_prf_out(stpids[i], id, &out);
        *prf_out = out ? 1 : 0;
    }
    GEN_FREE(stpids);
    GEN_RAISE(status);
    if (!neg || (*prf_out && !check_all))
        return E_OK;
    GEN_RAISE(dml__stp_travel(stpid, 1, 1, ovl_prf_ovr_act, nullptr));
    *prf_ovr = 0;
    GEN_RAISE(dml__stp_travel(stpid, 1, 1, ovl_neg_pos_act, neg_pos));
    return E_OK;
}

/* dml__stp_overlap_pol
 *     For a layer of a panel: prf_out when a placed step's layer passes
 *     that step's profile by more than 5,080 units on a side, neg_pos when
 *     a level of the nesting has features of the layer inside its placed
 *     steps' profiles, prf_ovr always 0; all three 0 (and nothing checked)
 *     when no placed step's layer holds a negative feature. Stops at the
 *     first flag set. */
int dml__stp_overlap_pol(int lyrid, unsigned char *prf_out, unsigned char *prf_ovr, unsigned char *neg_pos)
{
    GEN_RAISE(dml__stp_overlap_pol_all(lyrid, 0, prf_out, prf_ovr, neg_pos));
    return E_OK;
}

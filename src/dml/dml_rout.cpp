/* dml_rout.cpp
 *     Rout chains: listing and finding the chains of a rout layer, keeping
 *     chain numbers unique after a copy, creating, merging and dissolving
 *     chains, pilot holes at the tool's entry points, the order and
 *     direction of a chain's features, and the tool-centre path offset by
 *     half the tool size into another layer, placed by the step-and-repeat
 *     transforms of nested steps. */
#include "dml.h"
#include "dml_rout_seq.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

/* ---- Attribute numbers and values ---- */

/* The numbers of the chain attributes in the table of a layer's job; -1
 * where the table does not define one. */
struct rout_nums {
    int chain = -1, comp = -1, flag = -1, feed = -1, speed = -1, pilot = -1, extended = -1;
};

/* The chain attribute values of one feature (0 where absent). */
struct rout_vals {
    int chain = 0, comp = 0, flag = 0, feed = 0, speed = 0, pilot = 0, extended = 0;
};

int rout_nums_get(int lyrid, rout_nums *n)
{
    *n = rout_nums();
    int jobid = NULL_DID, atrid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(lyrid, &jobid));
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    if (!IS_ATR(atrid))
        return E_OK;
    const int mask = DML_ATR_MASK_FEATURE;
    GEN_RAISE(dml__atr_name2num_try(atrid, ".rout_chain", mask, &n->chain));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".comp", mask, &n->comp));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".rout_flag", mask, &n->flag));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".feed", mask, &n->feed));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".speed", mask, &n->speed));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".pilot_hole", mask, &n->pilot));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".extended", mask, &n->extended));
    return E_OK;
}

dml_lyr_struc *rout_lyr(int lyrid)
{
    return dml_table[lyrid].ptr.lyr;
}

const dml_f_struc *rout_slot(int lyrid, int f_ind)
{
    return DML_LYR_F(rout_lyr(lyrid)) + f_ind;
}

int rout_vals_get(int lyrid, const rout_nums &n, int f_ind, rout_vals *v)
{
    *v = rout_vals();
    if (!F_HAS_ATTR(rout_slot(lyrid, f_ind)))
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, f_ind, &fatr));
    for (int i = 0; i < fatr.num_val; i++) {
        int num = fatr.val[i].atr_num, value = fatr.val[i].u.i;
        if (num < 0)
            continue;
        if (num == n.chain)
            v->chain = value;
        else if (num == n.comp)
            v->comp = value;
        else if (num == n.flag)
            v->flag = value;
        else if (num == n.feed)
            v->feed = value;
        else if (num == n.speed)
            v->speed = value;
        else if (num == n.pilot)
            v->pilot = value;
        else if (num == n.extended)
            v->extended = value;
    }
    return E_OK;
}

bool rout_is_ok(const dml_f_struc *f)
{
    int type = F_TYPE(f), sym_type = F_SYM_TYPE(f);
    return (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC) &&
           (sym_type == DML_F_SYM_ROUND || sym_type == DML_F_SYM_SQUARE);
}

void rout_params_of(const dml_f_struc *f, const rout_vals &v, dml_rout_params *p)
{
    std::memset(p, 0, sizeof(*p));
    if (!rout_is_ok(f))
        return;
    p->num = v.chain;
    p->size = f->sym;
    p->comp = v.comp;
    p->rout_flag = v.flag;
    p->feed = v.feed;
    p->speed = v.speed;
}

/* Adds one integer (or option) value to a value set. */
int rout_fatr_put(dml_fatr_struc *fatr, int atr_num, int value)
{
    GEN_ASSERT(atr_num >= 0 && fatr->num_val < DML_FATR_MAX_VALS, DML_ROUT_STATUS_ARG);
    fatr->val[fatr->num_val].atr_num = atr_num;
    fatr->val[fatr->num_val].u.i = value;
    fatr->num_val++;
    return E_OK;
}

/* Merges the five chain parameters into a feature's attributes. */
int rout_params_merge(int lyrid, const rout_nums &n, int f_ind, const dml_rout_params *p)
{
    GEN_ASSERT(n.chain >= 0 && n.comp >= 0 && n.flag >= 0 && n.feed >= 0 && n.speed >= 0, DML_ROUT_STATUS_ARG);
    dml_fatr_struc fatr;
    fatr.num_val = 0;
    GEN_RAISE(rout_fatr_put(&fatr, n.chain, p->num));
    GEN_RAISE(rout_fatr_put(&fatr, n.comp, p->comp));
    GEN_RAISE(rout_fatr_put(&fatr, n.flag, p->rout_flag));
    GEN_RAISE(rout_fatr_put(&fatr, n.feed, p->feed));
    GEN_RAISE(rout_fatr_put(&fatr, n.speed, p->speed));
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, f_ind, 0, nullptr));
    return E_OK;
}

/* Merges one integer value into a feature's attributes. */
int rout_int_merge(int lyrid, int atr_num, int f_ind, int value)
{
    dml_fatr_struc fatr;
    fatr.num_val = 0;
    GEN_RAISE(rout_fatr_put(&fatr, atr_num, value));
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, f_ind, 0, nullptr));
    return E_OK;
}

/* Reports a missing chain. */
int rout_no_chain(int num)
{
    gen__err_ext_set(DML_ROUT_STATUS_NO_CHAIN, "Chain : %d", num);
    return DML_ROUT_STATUS_NO_CHAIN;
}

/* Unselects a slot that is selected. */
int rout_unselect(int lyrid, int f_ind)
{
    if (F_SELECT(rout_slot(lyrid, f_ind)))
        GEN_RAISE(dml__f_select_plain(lyrid, f_ind, 0));
    return E_OK;
}

/* Renumbers the layer's relations for features that moved. */
int rout_rel_renumber(int lyrid, const std::vector<int> &old_ind, const std::vector<int> &new_ind)
{
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid == NULL_DID || old_ind.empty())
        return E_OK;
    ind_str o = {const_cast<int *>(old_ind.data()), (int)old_ind.size(), (int)old_ind.size()};
    ind_str n = {const_cast<int *>(new_ind.data()), (int)new_ind.size(), (int)new_ind.size()};
    GEN_RAISE(dml__rel_renumber(relid, &o, &n));
    return E_OK;
}

/* The chain number of a live feature that does not carry ".extended" (0
 * otherwise), for the chain-number searches. */
int rout_num_of(int lyrid, const rout_nums &n, int f_ind, int *num_p)
{
    *num_p = 0;
    const dml_f_struc *f = rout_slot(lyrid, f_ind);
    if (F_DELETE(f) || !rout_is_ok(f))
        return E_OK;
    rout_vals v;
    GEN_RAISE(rout_vals_get(lyrid, n, f_ind, &v));
    if (!v.extended)
        *num_p = v.chain;
    return E_OK;
}

} // namespace

/* ---- Chains ---- */

/* dml__rout_f_is_ok
 *     1 for a line, pad or arc with a round or square symbol: a feature that
 *     can belong to a chain. */
int dml__rout_f_is_ok(const dml_f_struc *f, int *is_ok_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(is_ok_p), DML_ROUT_STATUS_ARG);
    *is_ok_p = rout_is_ok(f) ? 1 : 0;
    return E_OK;
}

/* dml__rout_f_params
 *     The chain parameters of feature f_ind; all zero for a feature that
 *     cannot belong to a chain. */
int dml__rout_f_params(int lyrid, int f_ind, dml_rout_params *params_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(params_p), DML_ROUT_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(f_ind, rout_lyr(lyrid)->num_f), DML_ROUT_STATUS_ARG);
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    rout_vals v;
    GEN_RAISE(rout_vals_get(lyrid, n, f_ind, &v));
    rout_params_of(rout_slot(lyrid, f_ind), v, params_p);
    return E_OK;
}

/* dml__rout_chain_arr_free
 *     Frees the index lists of n chain records and zeroes the records. */
int dml__rout_chain_arr_free(dml_rout_chain *chain, int n)
{
    GEN_ASSERT(n == 0 || L_PTR(chain), DML_ROUT_STATUS_ARG);
    for (int i = 0; i < n; i++) {
        dml__f_ind_str_free(&chain[i].ind);
        std::memset(&chain[i], 0, sizeof(chain[i]));
    }
    return E_OK;
}

/* dml__rout_chains_free
 *     Frees every chain's list, the chain array and the unchained list. */
int dml__rout_chains_free(dml_rout_chains *chains_p)
{
    GEN_ASSERT(L_PTR(chains_p), DML_ROUT_STATUS_ARG);
    if (L_PTR(chains_p->chain)) {
        dml__rout_chain_arr_free(chains_p->chain, chains_p->num_chain);
        GEN_FREE(chains_p->chain);
    }
    dml__f_ind_str_free(&chains_p->unchained);
    std::memset(chains_p, 0, sizeof(*chains_p));
    return E_OK;
}

/* dml__rout_chains_get
 *     Lists the chains of a layer (num below 1), or those numbered num,
 *     sorted by number; features of one number but another size,
 *     compensation or flag make records of their own. A record of more than
 *     one feature takes feed and speed from its second feature. Fills
 *     *chains_p (the caller frees it with dml__rout_chains_free). */
int dml__rout_chains_get(int lyrid, int num, dml_rout_chains *chains_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(chains_p), DML_ROUT_STATUS_ARG);
    std::memset(chains_p, 0, sizeof(*chains_p));
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    std::vector<dml_rout_chain> recs;
    std::vector<dml_rout_params> second;
    auto fail = [&](int status) {
        for (auto &r : recs)
            dml__f_ind_str_free(&r.ind);
        dml__f_ind_str_free(&chains_p->unchained);
        GEN_TRACE();
        return status;
    };
    const dml_lyr_struc *lyr = rout_lyr(lyrid);
    int last = -1;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f))
            continue;
        rout_vals v;
        int status = rout_vals_get(lyrid, n, i, &v);
        if (status != E_OK)
            return fail(status);
        if (v.extended)
            continue;
        dml_rout_params p;
        rout_params_of(f, v, &p);
        if (num >= 1 && p.num != num)
            continue;
        if (p.num == 0) {
            status = dml__f_ind_str_add(&chains_p->unchained, i);
            if (status != E_OK)
                return fail(status);
            continue;
        }
        auto same = [&](int k) {
            const dml_rout_params &q = recs[k].params;
            return q.num == p.num && q.size == p.size && q.comp == p.comp && q.rout_flag == p.rout_flag;
        };
        int k = last >= 0 && same(last) ? last : -1;
        for (int j = 0; k < 0 && j < (int)recs.size(); j++)
            if (same(j))
                k = j;
        if (k < 0) {
            dml_rout_chain c;
            std::memset(&c, 0, sizeof(c));
            c.params = p;
            recs.push_back(c);
            second.push_back(p);
            k = (int)recs.size() - 1;
        }
        if (recs[k].ind.num_ind == 1)
            second[k] = p;
        status = dml__f_ind_str_add(&recs[k].ind, i);
        if (status != E_OK)
            return fail(status);
        last = k;
    }
    for (size_t k = 0; k < recs.size(); k++)
        if (recs[k].ind.num_ind > 1) {
            recs[k].params.feed = second[k].feed;
            recs[k].params.speed = second[k].speed;
        }
    std::stable_sort(recs.begin(), recs.end(),
                     [](const dml_rout_chain &a, const dml_rout_chain &b) { return a.params.num < b.params.num; });
    if (!recs.empty()) {
        chains_p->chain = (dml_rout_chain *)GEN_MALLOC(recs.size() * sizeof(dml_rout_chain));
        if (!L_PTR(chains_p->chain)) {
            GEN_CHECK(L_PTR(chains_p->chain));
            return fail(DML_ROUT_STATUS_ARG);
        }
        std::memcpy(chains_p->chain, recs.data(), recs.size() * sizeof(dml_rout_chain));
        chains_p->num_chain = (int)recs.size();
    }
    return E_OK;
}

/* dml__rout_chain_get
 *     A copy of the one record of chain num, *exists_p 0 when no feature
 *     carries num. The caller frees the copy's list with
 *     dml__rout_chain_arr_free. */
int dml__rout_chain_get(int lyrid, int num, dml_rout_chain *chain_p, int *exists_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && num >= DML_MIN_CHAIN && L_PTR(chain_p) && L_PTR(exists_p), DML_ROUT_STATUS_ARG);
    std::memset(chain_p, 0, sizeof(*chain_p));
    *exists_p = 0;
    dml_rout_chains chains;
    GEN_RAISE(dml__rout_chains_get(lyrid, num, &chains));
    if (chains.num_chain == 0) {
        dml__rout_chains_free(&chains);
        return E_OK;
    }
    if (chains.num_chain != 1) {
        dml__rout_chains_free(&chains);
        GEN_ASSERT(chains.num_chain == 1, DML_ROUT_STATUS_ARG);
    }
    *chain_p = chains.chain[0];
    std::memset(&chains.chain[0], 0, sizeof(chains.chain[0]));
    dml__rout_chains_free(&chains);
    *exists_p = 1;
    return E_OK;
}

/* dml__rout_chain_exists
 *     1 when any feature carries chain number num. */
int dml__rout_chain_exists(int lyrid, int num, int *exists_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(exists_p), DML_ROUT_STATUS_ARG);
    *exists_p = 0;
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    for (int i = 0; i < rout_lyr(lyrid)->num_f; i++) {
        int f_num = 0;
        GEN_RAISE(rout_num_of(lyrid, n, i, &f_num));
        if (f_num == num && f_num != 0) {
            *exists_p = 1;
            break;
        }
    }
    return E_OK;
}

/* dml__rout_max_num_to
 *     The highest chain number among the features up to last_ind; 0 when
 *     none. */
int dml__rout_max_num_to(int lyrid, int last_ind, int *max_num_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(max_num_p), DML_ROUT_STATUS_ARG);
    *max_num_p = 0;
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    int end = std::min(last_ind, rout_lyr(lyrid)->num_f - 1);
    for (int i = 0; i <= end; i++) {
        int f_num = 0;
        GEN_RAISE(rout_num_of(lyrid, n, i, &f_num));
        *max_num_p = std::max(*max_num_p, f_num);
    }
    return E_OK;
}

/* dml__rout_min_num_from
 *     The lowest chain number among the features from first_ind on
 *     (negative taken as 0); INT_MAX when none. */
int dml__rout_min_num_from(int lyrid, int first_ind, int *min_num_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(min_num_p), DML_ROUT_STATUS_ARG);
    *min_num_p = INT_MAX;
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    for (int i = std::max(first_ind, 0); i < rout_lyr(lyrid)->num_f; i++) {
        int f_num = 0;
        GEN_RAISE(rout_num_of(lyrid, n, i, &f_num));
        if (f_num > 0)
            *min_num_p = std::min(*min_num_p, f_num);
    }
    return E_OK;
}

/* dml__rout_renumber_copied
 *     After features were copied behind last_ind: the copied chains keep
 *     their order and gaps and the lowest of them becomes one above the
 *     highest number up to last_ind. */
int dml__rout_renumber_copied(int lyrid, int last_ind)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_ROUT_STATUS_ARG);
    int max_num = 0, min_num = INT_MAX;
    GEN_RAISE(dml__rout_max_num_to(lyrid, last_ind, &max_num));
    if (max_num == 0)
        return E_OK;
    GEN_RAISE(dml__rout_min_num_from(lyrid, last_ind + 1, &min_num));
    if (min_num == INT_MAX)
        return E_OK;
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    for (int i = std::max(last_ind + 1, 0); i < rout_lyr(lyrid)->num_f; i++) {
        int f_num = 0;
        GEN_RAISE(rout_num_of(lyrid, n, i, &f_num));
        if (f_num > 0)
            GEN_RAISE(rout_int_merge(lyrid, n.chain, i, f_num + max_num - min_num + 1));
    }
    return E_OK;
}

/* dml__rout_chain_create
 *     Makes a chain of the listed features with the parameters params (a
 *     line shorter than 500 units in x and y is left out), then orders it
 *     from its first feature, or in the list's order when sel_order is set.
 * Returns 223004 when the number is taken, 223005 for a feature that
 * cannot belong to a chain, 223003 when no listed feature joined. */
int dml__rout_chain_create(int lyrid, ind_str *ind, const dml_rout_params *params, int sel_order, int start,
                           int reverse)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(ind) && L_PTR(params), DML_ROUT_STATUS_ARG);
    GEN_ASSERT(ind->num_ind >= 0 && params->num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    if (ind->num_ind == 0)
        return E_OK;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_exists(lyrid, params->num, &exists));
    if (exists) {
        gen__err_ext_set(DML_ROUT_STATUS_EXISTS, "Chain : %d", params->num);
        return DML_ROUT_STATUS_EXISTS;
    }
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    for (int k = 0; k < ind->num_ind; k++) {
        int f_ind = ind->ind[k];
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
        if (F_TYPE(&f) == DML_F_TYPE_LINE && std::abs(F_LINE_XE(&f) - F_LINE_XS(&f)) <= 499 &&
            std::abs(F_LINE_YE(&f) - F_LINE_YS(&f)) <= 499) {
            dml__f_arr_free(&f, 1);
            continue;
        }
        if (!rout_is_ok(&f)) {
            dml__f_arr_free(&f, 1);
            gen__err_ext_set(DML_ROUT_STATUS_BAD_F, "Feature index : %d", f_ind + 1);
            return DML_ROUT_STATUS_BAD_F;
        }
        f.sym = params->size;
        int status = dml__f_replace(lyrid, &f, 0, 0, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        GEN_RAISE(rout_params_merge(lyrid, n, f_ind, params));
    }
    GEN_RAISE(dml__rout_chain_order(lyrid, params->num, 1, ind, sel_order, start, reverse));
    return E_OK;
}

/* dml__rout_chain_merge
 *     Merges chain num_src into chain num_dst behind the destination's
 *     feature after_ind (-1, or an index not in it: at its end). The
 *     features move through the union of both chains' slots.
 * Returns 223009 for a chain merged into itself, 223003 for a missing
 * chain, 223008 when size, compensation or flag differ. */
int dml__rout_chain_merge(int lyrid, int after_ind, int num_src, int num_dst)
{
    GEN_ASSERT(IS_LYR(lyrid) && num_src >= DML_MIN_CHAIN && num_dst >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    if (num_src == num_dst)
        return DML_ROUT_STATUS_SELF;
    dml_rout_chain src, dst;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, num_src, &src, &exists));
    if (!exists)
        return rout_no_chain(num_src);
    int status = dml__rout_chain_get(lyrid, num_dst, &dst, &exists);
    if (status != E_OK || !exists) {
        dml__rout_chain_arr_free(&src, 1);
        GEN_RAISE(status);
        return rout_no_chain(num_dst);
    }
    auto done = [&](int s) {
        dml__rout_chain_arr_free(&src, 1);
        dml__rout_chain_arr_free(&dst, 1);
        return s;
    };
    if (src.params.size != dst.params.size || src.params.comp != dst.params.comp ||
        src.params.rout_flag != dst.params.rout_flag) {
        gen__err_ext_set(DML_ROUT_STATUS_DIFFER, "Chains : %d & %d", num_src, num_dst);
        return done(DML_ROUT_STATUS_DIFFER);
    }
    std::vector<int> order_ind;
    const int *d = dst.ind.ind, nd = dst.ind.num_ind;
    int cut = nd;
    for (int k = 0; after_ind != -1 && k < nd; k++)
        if (d[k] == after_ind)
            cut = k + 1;
    order_ind.insert(order_ind.end(), d, d + cut);
    order_ind.insert(order_ind.end(), src.ind.ind, src.ind.ind + src.ind.num_ind);
    order_ind.insert(order_ind.end(), d + cut, d + nd);
    std::vector<int> slots(order_ind);
    std::sort(slots.begin(), slots.end());
    if (!GEN_CHECK(slots.size() == order_ind.size()))
        return done(DML_ROUT_STATUS_ARG);
    /* copies in slot order; the new order names each by its slot position */
    ind_str slot_list = {slots.data(), (int)slots.size(), (int)slots.size()};
    dml_f_struc *f = nullptr;
    dml_fatr_struc *fatr = nullptr;
    status = dml__rout_f_copies(lyrid, &slot_list, &f, &fatr);
    if (status != E_OK) {
        GEN_TRACE();
        return done(status);
    }
    int n = (int)slots.size();
    int *order = (int *)GEN_MALLOC(n * sizeof(int));
    if (!GEN_CHECK(L_PTR(order))) {
        dml__f_arr_free(f, n);
        GEN_FREE(f);
        GEN_FREE(fatr);
        return done(DML_ROUT_STATUS_ARG);
    }
    for (int k = 0; k < n; k++)
        order[k] = (int)(std::lower_bound(slots.begin(), slots.end(), order_ind[k]) - slots.begin());
    status = dml__rout_chain_write(lyrid, &slot_list, f, fatr, order, n, 0);
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    GEN_FREE(fatr);
    rout_nums nums;
    if (status == E_OK)
        status = rout_nums_get(lyrid, &nums);
    for (int k = 0; status == E_OK && k < n; k++)
        status = rout_int_merge(lyrid, nums.chain, slots[k], num_dst);
    if (status != E_OK)
        GEN_TRACE();
    return done(status);
}

/* dml__rout_chains_merge
 *     Merges the chains list[1..] one by one into list[0] behind after_ind;
 *     the merged chains lose their pilot holes and list[0] keeps its own,
 *     laid again for the merged chain. */
int dml__rout_chains_merge(int lyrid, int after_ind, const int *list, int list_num)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(list) && list_num >= 1, DML_ROUT_STATUS_ARG);
    if (list_num == 1)
        return E_OK;
    int have = 0, size = 0;
    GEN_RAISE(dml__rout_holes_get(lyrid, list[0], &have, &size));
    if (have)
        GEN_RAISE(dml__rout_holes_delete(lyrid, list[0]));
    for (int k = 1; k < list_num; k++) {
        GEN_RAISE(dml__rout_chain_merge(lyrid, after_ind, list[k], list[0]));
        GEN_RAISE(dml__rout_holes_delete(lyrid, list[k]));
    }
    if (have)
        GEN_RAISE(dml__rout_holes_add(lyrid, list[0], size));
    return E_OK;
}

/* The rout display width in units: "edt_rout_display_width" (inches),
 * 101,600 when it has no value. */
static int dml_rout_display_width(int *width_p)
{
    *width_p = 101600;
    double inches = 0;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_rout_display_width", &inches, &found));
    if (found) {
        double v = inches * 1000 * 10160;
        *width_p = (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
    }
    return E_OK;
}

/* dml__rout_chain_unchain
 *     Dissolves the listed features (all of chain num when the list is
 *     empty or missing): their chain parameters become 0 and their symbol
 *     the rout display width; the chain's pilot holes are deleted.
 * Returns 223003 when chain num is missing and no list is given. */
int dml__rout_chain_unchain(int lyrid, int num, const ind_str *ind)
{
    GEN_ASSERT(IS_LYR(lyrid) && num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    ind_str own;
    dml__f_ind_str_init(&own);
    const ind_str *list = ind;
    if (!L_PTR(ind) || ind->num_ind == 0) {
        dml_rout_chain chain;
        int exists = 0;
        GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
        if (!exists)
            return rout_no_chain(num);
        own = chain.ind;
        list = &own;
    }
    int width = 0;
    rout_nums n;
    int status = dml_rout_display_width(&width);
    if (status == E_OK)
        status = rout_nums_get(lyrid, &n);
    dml_rout_params zero;
    std::memset(&zero, 0, sizeof(zero));
    for (int k = 0; status == E_OK && k < list->num_ind; k++) {
        int f_ind = list->ind[k];
        if (f_ind < 0)
            continue;
        status = rout_params_merge(lyrid, n, f_ind, &zero);
        dml_f_struc f;
        if (status == E_OK)
            status = dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__);
        if (status == E_OK) {
            f.sym = width;
            status = dml__f_replace(lyrid, &f, 0, 0, nullptr);
            dml__f_arr_free(&f, 1);
        }
    }
    dml__f_ind_str_free(&own);
    GEN_RAISE(status);
    GEN_RAISE(dml__rout_holes_delete(lyrid, num));
    return E_OK;
}

/* ---- Pilot holes ---- */

/* dml__rout_plunge
 *     0 when the points are at most 500 units apart in x and in y, else 1:
 *     the tool lifts and enters the material again. */
int dml__rout_plunge(int x1, int y1, int x2, int y2, int *plunge_p)
{
    GEN_ASSERT(L_PTR(plunge_p), DML_ROUT_STATUS_ARG);
    *plunge_p = std::llabs((long long)x1 - x2) <= 500 && std::llabs((long long)y1 - y2) <= 500 ? 0 : 1;
    return E_OK;
}

/* dml__rout_hole_add
 *     Adds a pilot hole of chain num: a positive round pad of size at the
 *     compensated start of or_f, carrying ".pilot_hole" num. */
int dml__rout_hole_add(int lyrid, const dml_f_struc *or_f, int num, int size)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(or_f), DML_ROUT_STATUS_ARG);
    dml_f_struc c;
    GEN_RAISE(dml__f_dup(or_f, &c, __FILE__, __LINE__));
    int status = dml__rout_f_comp(lyrid, &c);
    int x = 0, y = 0;
    if (status == E_OK)
        status = dml__rout_f_start(&c, &x, &y);
    dml__f_arr_free(&c, 1);
    GEN_RAISE(status);
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, DML_F_SYM_ROUND);
    pad.sym = size;
    pad.f.pad.x = x;
    pad.f.pad.y = y;
    int f_ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &pad, &f_ind, nullptr));
    GEN_RAISE(dml__fatr_set_pilot_hole(lyrid, f_ind, num));
    return E_OK;
}

/* dml__rout_holes_add
 *     Adds the pilot holes of chain num: at the start of its first feature
 *     and wherever the tool plunges between two of its features.
 * Returns 223003 for a missing chain. */
int dml__rout_holes_add(int lyrid, int num, int size)
{
    GEN_ASSERT(IS_LYR(lyrid) && num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    dml_rout_chain chain;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    int status = E_OK, xe = 0, ye = 0;
    for (int k = 0; status == E_OK && k < chain.ind.num_ind; k++) {
        dml_f_struc f;
        status = dml__f_get(lyrid, chain.ind.ind[k], &f, __FILE__, __LINE__);
        if (status != E_OK)
            break;
        int xs = 0, ys = 0, plunge = 1;
        status = dml__rout_f_start(&f, &xs, &ys);
        if (status == E_OK && k > 0)
            status = dml__rout_plunge(xe, ye, xs, ys, &plunge);
        if (status == E_OK && plunge)
            status = dml__rout_hole_add(lyrid, &f, num, size);
        if (status == E_OK)
            status = dml__rout_f_end(&f, &xe, &ye);
        dml__f_arr_free(&f, 1);
    }
    dml__rout_chain_arr_free(&chain, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* Calls fn (slot) for every live feature of the layer that is a pilot hole
 * of chain num, in index order, until fn gives a status or asks to stop
 * (*stop set). */
template <typename Fn> static int rout_each_pilot(int lyrid, int num, Fn fn)
{
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    if (n.pilot < 0)
        return E_OK;
    for (int i = 0; i < rout_lyr(lyrid)->num_f; i++) {
        if (F_DELETE(rout_slot(lyrid, i)))
            continue;
        rout_vals v;
        GEN_RAISE(rout_vals_get(lyrid, n, i, &v));
        if (v.pilot != num)
            continue;
        bool stop = false;
        GEN_RAISE(fn(i, &stop));
        if (stop)
            break;
    }
    return E_OK;
}

/* dml__rout_holes_get
 *     have_holes 1 and the symbol word of the first pilot hole of chain
 *     num, in index order; 0 when it has none. */
int dml__rout_holes_get(int lyrid, int num, int *have_holes_p, int *size_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(have_holes_p) && L_PTR(size_p), DML_ROUT_STATUS_ARG);
    *have_holes_p = 0;
    return rout_each_pilot(lyrid, num, [&](int i, bool *stop) {
        *have_holes_p = 1;
        *size_p = rout_slot(lyrid, i)->sym;
        *stop = true;
        return E_OK;
    });
}

/* dml__rout_holes_delete
 *     Deletes every pilot hole of chain num. */
int dml__rout_holes_delete(int lyrid, int num)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_ROUT_STATUS_ARG);
    if (num == 0)
        return E_OK;
    return rout_each_pilot(lyrid, num, [&](int i, bool *) { return dml__f_delete(lyrid, i, 1, 0, nullptr); });
}

/* dml__rout_holes_renumber
 *     The pilot holes of chain num become those of new_num. */
int dml__rout_holes_renumber(int lyrid, int num, int new_num)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_ROUT_STATUS_ARG);
    if (num == 0)
        return E_OK;
    return rout_each_pilot(lyrid, num,
                           [&](int i, bool *) { return dml__fatr_set_pilot_hole(lyrid, i, new_num); });
}

/* Lays the pilot holes of a chain again when it has any: its first feature
 * or its plunge points may have moved. */
static int dml_rout_holes_rebuild(int lyrid, int num)
{
    int have = 0, size = 0;
    GEN_RAISE(dml__rout_holes_get(lyrid, num, &have, &size));
    if (!have)
        return E_OK;
    GEN_RAISE(dml__rout_holes_delete(lyrid, num));
    GEN_RAISE(dml__rout_holes_add(lyrid, num, size));
    return E_OK;
}

/* ---- Order and direction ---- */

/* dml__rout_f_start
 *     The start point of a line, pad or arc. */
int dml__rout_f_start(const dml_f_struc *f, int *xs_p, int *ys_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(xs_p) && L_PTR(ys_p), DML_ROUT_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE: *xs_p = f->f.line.xs, *ys_p = f->f.line.ys; return E_OK;
    case DML_F_TYPE_ARC: *xs_p = f->f.arc.xs, *ys_p = f->f.arc.ys; return E_OK;
    case DML_F_TYPE_PAD: *xs_p = f->f.pad.x, *ys_p = f->f.pad.y; return E_OK;
    default: GEN_ASSERT(0, DML_ROUT_STATUS_ARG);
    }
}

/* dml__rout_f_end
 *     The end point of a line or arc; the point of a pad. */
int dml__rout_f_end(const dml_f_struc *f, int *xe_p, int *ye_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(xe_p) && L_PTR(ye_p), DML_ROUT_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE: *xe_p = f->f.line.xe, *ye_p = f->f.line.ye; return E_OK;
    case DML_F_TYPE_ARC: *xe_p = f->f.arc.xe, *ye_p = f->f.arc.ye; return E_OK;
    case DML_F_TYPE_PAD: *xe_p = f->f.pad.x, *ye_p = f->f.pad.y; return E_OK;
    default: GEN_ASSERT(0, DML_ROUT_STATUS_ARG);
    }
}

/* dml__rout_f_reverse
 *     Turns a feature round in its record: a line swaps its points, an arc
 *     also inverts its direction, a pad stays. */
int dml__rout_f_reverse(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(f), DML_ROUT_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        std::swap(f->f.line.xs, f->f.line.xe);
        std::swap(f->f.line.ys, f->f.line.ye);
        return E_OK;
    case DML_F_TYPE_ARC:
        std::swap(f->f.arc.xs, f->f.arc.xe);
        std::swap(f->f.arc.ys, f->f.arc.ye);
        F_SET_ARC_CW(f, !F_ARC_CW(f));
        return E_OK;
    case DML_F_TYPE_PAD: return E_OK;
    default: GEN_ASSERT(0, DML_ROUT_STATUS_ARG);
    }
}

static double dml_rout_dist(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

/* dml__rout_f_dist
 *     The distance from (x, y) to the nearer end of f; change_dir 1 when its
 *     end is nearer than its start; (x_p, y_p) where the tool leaves it. */
int dml__rout_f_dist(int x, int y, const dml_f_struc *f, double *dist_p, int *change_dir_p, int *x_p, int *y_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(dist_p) && L_PTR(change_dir_p) && L_PTR(x_p) && L_PTR(y_p), DML_ROUT_STATUS_ARG);
    int xs = 0, ys = 0, xe = 0, ye = 0;
    GEN_RAISE(dml__rout_f_start(f, &xs, &ys));
    GEN_RAISE(dml__rout_f_end(f, &xe, &ye));
    double ds = dml_rout_dist(x, y, xs, ys), de = dml_rout_dist(x, y, xe, ye);
    *dist_p = std::min(ds, de);
    *change_dir_p = ds > de ? 1 : 0;
    *x_p = *change_dir_p ? xs : xe;
    *y_p = *change_dir_p ? ys : ye;
    return E_OK;
}

/* dml__rout_f_first_dir
 *     chng 1 when f1 must be turned round to lead into f2: the ends of the
 *     two nearest each other include f1's start. */
int dml__rout_f_first_dir(const dml_f_struc *f1, const dml_f_struc *f2, int *chng_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2) && L_PTR(chng_p), DML_ROUT_STATUS_ARG);
    int s1x, s1y, e1x, e1y, s2x, s2y, e2x, e2y;
    GEN_RAISE(dml__rout_f_start(f1, &s1x, &s1y));
    GEN_RAISE(dml__rout_f_end(f1, &e1x, &e1y));
    GEN_RAISE(dml__rout_f_start(f2, &s2x, &s2y));
    GEN_RAISE(dml__rout_f_end(f2, &e2x, &e2y));
    double ss = dml_rout_dist(s1x, s1y, s2x, s2y), se = dml_rout_dist(s1x, s1y, e2x, e2y);
    double es = dml_rout_dist(e1x, e1y, s2x, s2y), ee = dml_rout_dist(e1x, e1y, e2x, e2y);
    double m = std::min(std::min(ss, se), std::min(es, ee));
    *chng_p = m == ss || m == se ? 1 : 0;
    return E_OK;
}

/* dml__rout_f_copies
 *     Working copies of the listed features and of their attribute sets
 *     (a deleted feature is refused). The caller frees both. */
int dml__rout_f_copies(int lyrid, const ind_str *ind, dml_f_struc **f_p, dml_fatr_struc **fatr_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(ind) && L_PTR(f_p) && L_PTR(fatr_p), DML_ROUT_STATUS_ARG);
    *f_p = nullptr;
    *fatr_p = nullptr;
    int n = ind->num_ind;
    dml_f_struc *f = (dml_f_struc *)GEN_CALLOC(n > 0 ? n : 1, sizeof(dml_f_struc));
    dml_fatr_struc *fatr = (dml_fatr_struc *)GEN_CALLOC(n > 0 ? n : 1, sizeof(dml_fatr_struc));
    if (!L_PTR(f) || !L_PTR(fatr)) {
        if (L_PTR(f))
            GEN_FREE(f);
        if (L_PTR(fatr))
            GEN_FREE(fatr);
        GEN_ASSERT(0, DML_ROUT_STATUS_ARG);
    }
    int status = E_OK, k = 0;
    for (; status == E_OK && k < n; k++) {
        status = dml__f_get(lyrid, ind->ind[k], &f[k], __FILE__, __LINE__);
        if (status == E_OK)
            status = dml__fatr_get_f(lyrid, -1, ind->ind[k], &fatr[k]);
        else
            break;
    }
    if (status != E_OK) {
        dml__f_arr_free(f, std::min(k + 1, n));
        GEN_FREE(f);
        GEN_FREE(fatr);
        GEN_RAISE(status);
    }
    *f_p = f;
    *fatr_p = fatr;
    return E_OK;
}

/* dml__rout_chain_write
 *     Writes copy order[k] into slot ind[k], k = 0 to n-1, unselected and
 *     with its own attribute set; the relations follow the moved features.
 *     order is freed unless keep is set. */
int dml__rout_chain_write(int lyrid, const ind_str *ind, dml_f_struc *f, dml_fatr_struc *fatr, int *order, int n,
                          int keep)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(ind) && L_PTR(f) && L_PTR(fatr) && L_PTR(order), DML_ROUT_STATUS_ARG);
    GEN_ASSERT(n >= 0 && n <= ind->num_ind, DML_ROUT_STATUS_ARG);
    std::vector<int> old_ind, new_ind;
    int status = E_OK;
    for (int k = 0; status == E_OK && k < n; k++) {
        dml_f_struc *c = &f[order[k]];
        if (F_IND(c) != ind->ind[k]) {
            old_ind.push_back(F_IND(c));
            new_ind.push_back(ind->ind[k]);
        }
        F_SET_SELECT(c, 0);
        F_IND(c) = ind->ind[k];
        status = dml__f_replace(lyrid, c, 0, 2, nullptr);
        if (status == E_OK)
            status = dml__fatr_set_f_mode(lyrid, &fatr[order[k]], ind->ind[k], 1, nullptr, 1);
        if (status == E_OK)
            status = rout_unselect(lyrid, ind->ind[k]);
    }
    if (status == E_OK)
        status = rout_rel_renumber(lyrid, old_ind, new_ind);
    if (!keep)
        GEN_FREE(order);
    GEN_RAISE(status);
    return E_OK;
}

/* Reverses a working copy and writes it back at its own index at once. */
static int dml_rout_reverse_now(int lyrid, dml_f_struc *f)
{
    GEN_RAISE(dml__rout_f_reverse(f));
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 0, nullptr));
    return E_OK;
}

/* Nearest-neighbour order of n working copies from the first feature. */
static int dml_rout_order_nn(int lyrid, const dml_rout_chain &chain, dml_f_struc *f, int first, int start,
                             int reverse, int *order)
{
    int n = chain.ind.num_ind;
    std::vector<char> placed(n, 0);
    int cur = first ? 0 : n - 1;
    int start_pos = -1;
    for (int k = 0; start >= 0 && k < n; k++)
        if (chain.ind.ind[k] == start)
            start_pos = k;
    if (first && start_pos >= 0)
        cur = start_pos;
    if (reverse == 1 && start_pos >= 0)
        GEN_RAISE(dml_rout_reverse_now(lyrid, &f[start_pos]));
    placed[cur] = 1;
    order[0] = cur;
    int x = 0, y = 0;
    GEN_RAISE(dml__rout_f_end(&f[cur], &x, &y));
    for (int m = 1; m < n; m++) {
        /* the best starts unbounded, so that chains far from the current
         * point can still be ordered */
        double best = std::numeric_limits<double>::infinity();
        int best_k = -1, best_chng = 0, bx = 0, by = 0;
        for (int k = 0; k < n; k++) {
            if (placed[k])
                continue;
            double d = 0;
            int chng = 0, ex = 0, ey = 0;
            GEN_RAISE(dml__rout_f_dist(x, y, &f[k], &d, &chng, &ex, &ey));
            if (d < best || best_k < 0) {
                best = d, best_k = k, best_chng = chng, bx = ex, by = ey;
            }
        }
        GEN_ASSERT(best_k >= 0, DML_ROUT_STATUS_ARG);
        placed[best_k] = 1;
        if (best_chng)
            GEN_RAISE(dml_rout_reverse_now(lyrid, &f[best_k]));
        x = bx, y = by;
        order[m] = best_k;
    }
    return E_OK;
}

/* Order in the selection order: sel_ind must name exactly the chain's
 * features; its entries become positions among the copies. */
static int dml_rout_order_sel(int lyrid, const dml_rout_chain &chain, dml_f_struc *f, ind_str *sel_ind)
{
    int n = chain.ind.num_ind;
    std::vector<int> pos(sel_ind->num_ind, -1);
    std::vector<char> used(n, 0);
    bool exact = sel_ind->num_ind == n;
    for (int k = 0; exact && k < n; k++) {
        const int *p = std::lower_bound(chain.ind.ind, chain.ind.ind + n, sel_ind->ind[k]);
        int at = (int)(p - chain.ind.ind);
        if (at >= n || *p != sel_ind->ind[k] || used[at])
            exact = false;
        else
            used[at] = 1, pos[k] = at;
    }
    if (!exact) {
        gen__err_ext_set(DML_ROUT_STATUS_BAD_F, "Chain : %d", chain.params.num);
        return DML_ROUT_STATUS_BAD_F;
    }
    for (int k = 0; k < n; k++)
        sel_ind->ind[k] = pos[k];
    if (n > 1) {
        int chng = 0;
        GEN_RAISE(dml__rout_f_first_dir(&f[pos[0]], &f[pos[1]], &chng));
        if (chng)
            GEN_RAISE(dml_rout_reverse_now(lyrid, &f[pos[0]]));
    }
    int x = 0, y = 0;
    if (n > 0)
        GEN_RAISE(dml__rout_f_end(&f[pos[0]], &x, &y));
    for (int k = 1; k < n; k++) {
        double d = 0;
        int chng = 0, ex = 0, ey = 0;
        GEN_RAISE(dml__rout_f_dist(x, y, &f[pos[k]], &d, &chng, &ex, &ey));
        if (chng)
            GEN_RAISE(dml_rout_reverse_now(lyrid, &f[pos[k]]));
        x = ex, y = ey;
    }
    return E_OK;
}

/* dml__rout_chain_order
 *     Orders chain num: in the order of sel_ind when sel_order is set (the
 *     list's entries become positions in the chain), else by nearest
 *     neighbour from its first feature (first set: start when the chain
 *     holds it, else its first; first clear: its last), turning features
 *     round where their far end lies nearer.
 * Returns 223003 for a missing chain, 223005 when sel_ind is not exactly
 * the chain's features (nothing changes then). */
int dml__rout_chain_order(int lyrid, int num, int first, ind_str *sel_ind, int sel_order, int start, int reverse)
{
    GEN_ASSERT(IS_LYR(lyrid) && num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    GEN_ASSERT((!sel_order || ((sel_order && L_PTR(sel_ind) && sel_ind->num_ind >= 0) && L_PTR(sel_ind->ind))),
               DML_ROUT_STATUS_ARG);
    dml_rout_chain chain;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    int n = chain.ind.num_ind;
    dml_f_struc *f = nullptr;
    dml_fatr_struc *fatr = nullptr;
    int status = dml__rout_f_copies(lyrid, &chain.ind, &f, &fatr);
    if (status != E_OK) {
        dml__rout_chain_arr_free(&chain, 1);
        GEN_RAISE(status);
    }
    for (int k = 0; k < n; k++)
        F_SET_SELECT(&f[k], 0);
    if (sel_order) {
        status = dml_rout_order_sel(lyrid, chain, f, sel_ind);
        if (status == E_OK)
            status = dml__rout_chain_write(lyrid, &chain.ind, f, fatr, sel_ind->ind, n, 1);
    } else {
        int *order = (int *)GEN_MALLOC((n > 0 ? n : 1) * sizeof(int));
        status = L_PTR(order) ? E_OK : DML_ROUT_STATUS_ARG;
        GEN_CHECK(L_PTR(order));
        if (status == E_OK)
            status = dml_rout_order_nn(lyrid, chain, f, first, start, reverse, order);
        if (status == E_OK)
            status = dml__rout_chain_write(lyrid, &chain.ind, f, fatr, order, n, 0);
        else if (L_PTR(order))
            GEN_FREE(order);
    }
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    GEN_FREE(fatr);
    dml__rout_chain_arr_free(&chain, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__rout_f_chain_reorder
 *     When feature f_ind belongs to a chain, orders that chain by nearest
 *     neighbour from its first feature and lays its pilot holes again. */
int dml__rout_f_chain_reorder(int lyrid, int f_ind)
{
    dml_rout_params p;
    GEN_RAISE(dml__rout_f_params(lyrid, f_ind, &p));
    if (p.num < DML_MIN_CHAIN)
        return E_OK;
    GEN_RAISE(dml__rout_chain_order(lyrid, p.num, 1, nullptr, 0, -1, 0));
    GEN_RAISE(dml_rout_holes_rebuild(lyrid, p.num));
    return E_OK;
}

/* Reverses the feature at f_ind in place (relations updated) and hands a
 * copy of it with its attribute set. */
static int dml_rout_reverse_take(int lyrid, int f_ind, dml_f_struc *f, dml_fatr_struc *fatr)
{
    GEN_RAISE(dml__f_get(lyrid, f_ind, f, __FILE__, __LINE__));
    int status = dml__rout_f_reverse(f);
    if (status == E_OK) {
        F_SET_SELECT(f, 0);
        status = dml__f_replace(lyrid, f, 0, 0, nullptr);
    }
    if (status == E_OK)
        status = rout_unselect(lyrid, f_ind);
    if (status == E_OK)
        status = dml__fatr_get_f(lyrid, -1, f_ind, fatr);
    if (status != E_OK) {
        dml__f_arr_free(f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* Puts feature f (with its values fatr) into slot to: the values merge into
 * the slot's own. */
static int dml_rout_move_to(int lyrid, dml_f_struc *f, dml_fatr_struc *fatr, int to)
{
    F_IND(f) = to;
    GEN_RAISE(dml__f_replace(lyrid, f, 0, 2, nullptr));
    if (fatr->num_val > 0)
        GEN_RAISE(dml__fatr_set_f_mode(lyrid, fatr, to, 0, nullptr, 1));
    return E_OK;
}

/* dml__rout_chain_reverse
 *     Reverses chain num, or only those of its features that ind lists:
 *     each is turned round, and the first and last, second and second last
 *     ... exchange slots. The chain's pilot holes are laid again.
 * Returns 223003 for a missing chain. */
int dml__rout_chain_reverse(int lyrid, int num, const ind_str *ind)
{
    GEN_ASSERT(IS_LYR(lyrid) && num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    dml_rout_chain chain;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    const ind_str *list = L_PTR(ind) ? ind : &chain.ind;
    int status = E_OK;
    /* an entry of a given list counts when its feature is in this chain */
    auto counts = [&](int k, bool *ok) {
        int f_ind = list->ind[k];
        *ok = false;
        if (!L_PTR(ind))
            *ok = true;
        else if (f_ind >= 0 && f_ind < rout_lyr(lyrid)->num_f)
            *ok = std::binary_search(chain.ind.ind, chain.ind.ind + chain.ind.num_ind, f_ind);
        return E_OK;
    };
    std::vector<int> old_ind, new_ind;
    int front = 0, back = list->num_ind - 1;
    while (status == E_OK && front <= back) {
        bool ok_front = false, ok_back = false;
        counts(front, &ok_front);
        if (!ok_front) {
            front++;
            continue;
        }
        counts(back, &ok_back);
        if (!ok_back) {
            back--;
            continue;
        }
        int fi = list->ind[front], bi = list->ind[back];
        dml_f_struc ff, bf;
        dml_fatr_struc ffatr, bfatr;
        status = dml_rout_reverse_take(lyrid, fi, &ff, &ffatr);
        if (status != E_OK)
            break;
        if (front == back || fi == bi) {
            dml__f_arr_free(&ff, 1);
            break;
        }
        status = dml_rout_reverse_take(lyrid, bi, &bf, &bfatr);
        if (status != E_OK) {
            dml__f_arr_free(&ff, 1);
            break;
        }
        status = dml_rout_move_to(lyrid, &ff, &ffatr, bi);
        if (status == E_OK)
            status = dml_rout_move_to(lyrid, &bf, &bfatr, fi);
        if (status == E_OK) {
            old_ind.push_back(fi), new_ind.push_back(bi);
            old_ind.push_back(bi), new_ind.push_back(fi);
        }
        dml__f_arr_free(&ff, 1);
        dml__f_arr_free(&bf, 1);
        front++, back--;
    }
    dml__rout_chain_arr_free(&chain, 1);
    GEN_RAISE(status);
    GEN_RAISE(rout_rel_renumber(lyrid, old_ind, new_ind));
    GEN_RAISE(dml_rout_holes_rebuild(lyrid, num));
    return E_OK;
}

/* ---- Compensation ---- */

/* The settings of the one compensation that runs. */
struct dml_rout_comp_struc {
    char name[65];
    int32_t d_lyrid;
    int32_t stpid;
    uint8_t nested, unchained, chains;
};

static dml_rout_comp_struc comp_struc;

/* The ".comp" value of feature f_ind through the attribute number. */
static int dml_rout_comp_of(int lyrid, int comp_num, int f_ind, int *comp_p)
{
    *comp_p = 0;
    if (comp_num < 0 || !IS_BOUNDED(f_ind, rout_lyr(lyrid)->num_f) || !F_HAS_ATTR(rout_slot(lyrid, f_ind)))
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, comp_num, f_ind, &fatr));
    if (fatr.num_val > 0)
        *comp_p = fatr.val[0].u.o;
    return E_OK;
}

static int dml_rout_comp_num(int lyrid, int *comp_num_p)
{
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    *comp_num_p = n.comp;
    return E_OK;
}

/* dml__rout_dir
 *     The length of a segment and its unit components: sina (x2 - x1) /
 *     length, cosa (y2 - y1) / length; 0 and 1 for a length of 1e-6 or less. */
int dml__rout_dir(double *sina_p, double *cosa_p, double *dist_p, double x1, double y1, double x2, double y2)
{
    GEN_ASSERT(L_PTR(sina_p) && L_PTR(cosa_p) && L_PTR(dist_p), DML_ROUT_STATUS_ARG);
    double d = std::hypot(x2 - x1, y2 - y1);
    *dist_p = d;
    if (d <= 1e-6) {
        *sina_p = 0, *cosa_p = 1;
        return E_OK;
    }
    *sina_p = (x2 - x1) / d;
    *cosa_p = (y2 - y1) / d;
    return E_OK;
}

/* dml__rout_rotate
 *     Maps a point of a segment's local frame (origin at its start (x0, y0),
 *     local y along it) to the world, in place. */
int dml__rout_rotate(double *x_p, double *y_p, double x0, double y0, double sina, double cosa)
{
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p), DML_ROUT_STATUS_ARG);
    double x = *x_p, y = *y_p;
    *x_p = x0 + (y - y0) * sina + (x - x0) * cosa;
    *y_p = y0 + (y - y0) * cosa - (x - x0) * sina;
    return E_OK;
}

/* The offset of an arc or line by h to the side of comp, in place. */
static int dml_rout_f_comp_do(dml_f_struc *f, int comp)
{
    int type = F_TYPE(f);
    if (comp == 0 || (type != DML_F_TYPE_LINE && type != DML_F_TYPE_ARC))
        return E_OK;
    double h = f->sym * 0.5;
    if (type == DML_F_TYPE_LINE) {
        double ux = 0, uy = 0, d = 0;
        GEN_RAISE(dml__rout_dir(&ux, &uy, &d, f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye));
        double dx = comp == 1 ? uy * h : -uy * h, dy = comp == 1 ? -ux * h : ux * h;
        f->f.line.xs = (int32_t)(f->f.line.xs + dx);
        f->f.line.ys = (int32_t)(f->f.line.ys + dy);
        f->f.line.xe = (int32_t)(f->f.line.xe + dx);
        f->f.line.ye = (int32_t)(f->f.line.ye + dy);
        return E_OK;
    }
    double xc = f->f.arc.xc, yc = f->f.arc.yc;
    double r = std::hypot(f->f.arc.xs - xc, f->f.arc.ys - yc);
    int cw = F_ARC_CW(f);
    double nr = (comp == 1 && !cw) || (comp == 2 && cw) ? r + h : r - h;
    double pts[2][2] = {{(double)f->f.arc.xs, (double)f->f.arc.ys}, {(double)f->f.arc.xe, (double)f->f.arc.ye}};
    for (auto &p : pts) {
        double sina = 0, cosa = 0, d = 0;
        GEN_RAISE(dml__rout_dir(&sina, &cosa, &d, xc, yc, p[0], p[1]));
        double x = xc, y = yc + nr;
        GEN_RAISE(dml__rout_rotate(&x, &y, xc, yc, sina, cosa));
        p[0] = x, p[1] = y;
    }
    int32_t xs = (int32_t)pts[0][0], ys = (int32_t)pts[0][1], xe = (int32_t)pts[1][0], ye = (int32_t)pts[1][1];
    if (std::fabs(xs - xc) < 100 && std::fabs(ys - yc) < 100) {
        F_SET_TYPE(f, DML_F_TYPE_LINE);
        F_SET_ARC_CW(f, 0);
        f->f.line.xs = xs, f->f.line.ys = ys, f->f.line.xe = xe, f->f.line.ye = ye;
        return E_OK;
    }
    f->f.arc.xs = xs, f->f.arc.ys = ys, f->f.arc.xe = xe, f->f.arc.ye = ye;
    return E_OK;
}

/* dml__rout_f_comp
 *     Offsets the feature record f in place by half its size to the side
 *     its ".comp" names (1 right of the direction of travel, 2 left); pads,
 *     surfaces, texts and comp 0 stay. An arc whose new start comes within
 *     100 units of its centre becomes a line. */
int dml__rout_f_comp(int lyrid, dml_f_struc *f)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(f), DML_ROUT_STATUS_ARG);
    int comp_num = -1, comp = 0;
    GEN_RAISE(dml_rout_comp_num(lyrid, &comp_num));
    GEN_RAISE(dml_rout_comp_of(lyrid, comp_num, F_IND(f), &comp));
    GEN_RAISE(dml_rout_f_comp_do(f, comp));
    return E_OK;
}

/* dml__rout_line_coef
 *     The line through two points as a y = b x + c: a 1 and the slope when
 *     it is at most 1,000 in magnitude, else a 0, b 1, c -x1 (vertical). */
int dml__rout_line_coef(double *a_p, double *b_p, double *c_p, double x1, double y1, double x2, double y2)
{
    GEN_ASSERT(L_PTR(a_p) && L_PTR(b_p) && L_PTR(c_p), DML_ROUT_STATUS_ARG);
    if (x1 != x2) {
        double slope = (y1 - y2) / (x1 - x2);
        if (std::fabs(slope) <= 1000) {
            *a_p = 1, *b_p = slope, *c_p = (y2 * x1 - y1 * x2) / (x1 - x2);
            return E_OK;
        }
    }
    *a_p = 0, *b_p = 1, *c_p = -x1;
    return E_OK;
}

static const double dml_rout_deg = 3.14159265358979323846 / 180.0;

/* dml__rout_line_line
 *     The intersection of two lines a y = b x + c; 1 when there is none
 *     (parallel, or within 0.2 degrees of it). */
int dml__rout_line_line(double *x_p, double *y_p, double a1, double b1, double c1, double a2, double b2, double c2)
{
    bool v1 = std::fabs(a1) <= 1e-6, v2 = std::fabs(a2) <= 1e-6;
    if (v1 && v2)
        return 1;
    if (v1 || v2) {
        if (v1 && std::fabs(b1) <= 1e-6) {
            GEN_CHECK(!(std::fabs(b1) <= 1e-6));
            return 1;
        }
        if (v2 && std::fabs(b2) <= 1e-6) {
            GEN_CHECK(!(std::fabs(b2) <= 1e-6));
            return 1;
        }
        double x = v1 ? -c1 / b1 : -c2 / b2;
        double m = v1 ? b2 / a2 : b1 / a1, k = v1 ? c2 / a2 : c1 / a1;
        if (std::fabs(m) >= std::tan(89.8 * dml_rout_deg))
            return 1;
        *x_p = x, *y_p = m * x + k;
        return 0;
    }
    double m1 = b1 / a1, m2 = b2 / a2, k1 = c1 / a1, k2 = c2 / a2;
    if (m1 == m2)
        return 1;
    double n = 1 + m1 * m2;
    if (std::fabs(n) > 1e-6 && std::fabs((m2 - m1) / n) <= std::tan(0.2 * dml_rout_deg))
        return 1;
    *x_p = (k2 - k1) / (m1 - m2);
    *y_p = (m1 * k2 - m2 * k1) / (m1 - m2);
    return 0;
}

/* Both roots of A t^2 + B t + C, the larger first; false when none. */
static bool dml_rout_roots(double A, double B, double C, double *t1, double *t2)
{
    double D = B * B - 4 * A * C;
    if (D < 0 || A == 0)
        return false;
    double s = std::sqrt(D);
    *t1 = (-B + s) / (2 * A);
    *t2 = (-B - s) / (2 * A);
    if (*t1 < *t2)
        std::swap(*t1, *t2);
    return true;
}

/* dml__rout_line_circle
 *     Both intersections of the line a y = b x + c with a circle; 1 when
 *     there are none. */
int dml__rout_line_circle(double *x1_p, double *y1_p, double *x2_p, double *y2_p, double a, double b, double c,
                          double xc, double yc, double r)
{
    if (r <= 1e-6)
        return 1;
    if (std::fabs(a) > 1e-6) {
        double m = b / a, k = c / a, t1 = 0, t2 = 0;
        if (!dml_rout_roots(1 + m * m, 2 * (m * (k - yc) - xc), xc * xc + (k - yc) * (k - yc) - r * r, &t1, &t2))
            return 1;
        *x1_p = t1, *y1_p = m * t1 + k, *x2_p = t2, *y2_p = m * t2 + k;
        return 0;
    }
    if (std::fabs(b) <= 1e-6) {
        GEN_CHECK(!(std::fabs(b) <= 1e-6));
        return 1;
    }
    double x = -c / b, t1 = 0, t2 = 0;
    if (!dml_rout_roots(1, -2 * yc, yc * yc + (x - xc) * (x - xc) - r * r, &t1, &t2))
        return 1;
    *x1_p = x, *y1_p = t1, *x2_p = x, *y2_p = t2;
    return 0;
}

/* dml__rout_circle_circle
 *     Both intersections of two circles; 1 when there are none (or their
 *     centres lie within 100 units of each other in x and in y). */
int dml__rout_circle_circle(double *x1_p, double *y1_p, double *x2_p, double *y2_p, double xc1, double yc1,
                            double r1, double xc2, double yc2, double r2)
{
    if (r1 <= 1e-6 || r2 <= 1e-6)
        return 1;
    double dx = xc2 - xc1, dy = yc2 - yc1;
    double K = r1 * r1 - r2 * r2 - xc1 * xc1 + xc2 * xc2 - yc1 * yc1 + yc2 * yc2;
    bool x_of_y = std::fabs(dx) > 100;
    if (!x_of_y && std::fabs(dy) < 100)
        return 1;
    /* the common chord u = p + q v, with (u, v) = (x, y) or (y, x) */
    double p = x_of_y ? K / (2 * dx) : K / (2 * dy), q = x_of_y ? -dy / dx : -dx / dy;
    double uc = x_of_y ? xc1 : yc1, vc = x_of_y ? yc1 : xc1;
    double t1 = 0, t2 = 0;
    if (!dml_rout_roots(q * q + 1, 2 * (q * (p - uc) - vc), (p - uc) * (p - uc) + vc * vc - r1 * r1, &t1, &t2))
        return 1;
    double u1 = p + q * t1, u2 = p + q * t2;
    if (x_of_y)
        *x1_p = u1, *y1_p = t1, *x2_p = u2, *y2_p = t2;
    else
        *x1_p = t1, *y1_p = u1, *x2_p = t2, *y2_p = u2;
    return 0;
}

/* dml__rout_nearer
 *     Of the points a and b the one nearer to r (a on a tie), truncated. */
int dml__rout_nearer(int *x_p, int *y_p, double xa, double ya, double xb, double yb, double xr, double yr)
{
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p), DML_ROUT_STATUS_ARG);
    bool a = std::hypot(xa - xr, ya - yr) <= std::hypot(xb - xr, yb - yr);
    *x_p = (int)(a ? xa : xb);
    *y_p = (int)(a ? ya : yb);
    return E_OK;
}

/* The sweep of an arc in radians, 0 to 2 pi (a full circle when its ends
 * meet). */
static double dml_rout_sweep(const dml_f_struc *f)
{
    double as = std::atan2((double)f->f.arc.ys - f->f.arc.yc, (double)f->f.arc.xs - f->f.arc.xc);
    double ae = std::atan2((double)f->f.arc.ye - f->f.arc.yc, (double)f->f.arc.xe - f->f.arc.xc);
    double s = F_ARC_CW(f) ? as - ae : ae - as;
    while (s <= 0)
        s += 2 * 3.14159265358979323846;
    return s;
}

/* The line coefficients of an offset line feature. */
static int dml_rout_coef_of(const dml_f_struc *f, double *a, double *b, double *c)
{
    return dml__rout_line_coef(a, b, c, f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye);
}

/* The join of two offset features whose compensations are known. */
static int dml_rout_join_do(dml_f_struc *f, const dml_f_struc *f_orig, int f_comp, dml_f_struc *prev,
                            const dml_f_struc *prev_orig, int prev_comp)
{
    int tf = F_TYPE(f), tp = F_TYPE(prev);
    if ((tf != DML_F_TYPE_LINE && tf != DML_F_TYPE_ARC) || (tp != DML_F_TYPE_LINE && tp != DML_F_TYPE_ARC))
        return E_OK;
    double sweep0 = tp == DML_F_TYPE_ARC ? dml_rout_sweep(prev) : 0;
    if (f_comp == 0 || f_comp != prev_comp)
        return E_OK;
    int pxe = 0, pye = 0, fxs = 0, fys = 0;
    GEN_RAISE(dml__rout_f_end(prev_orig, &pxe, &pye));
    GEN_RAISE(dml__rout_f_start(f_orig, &fxs, &fys));
    if (std::llabs((long long)pxe - fxs) > 500 || std::llabs((long long)pye - fys) > 500)
        return E_OK;
    double x = 0, y = 0;
    int mx = 0, my = 0;
    if (tp == DML_F_TYPE_LINE && tf == DML_F_TYPE_LINE) {
        double a1, b1, c1, a2, b2, c2;
        GEN_RAISE(dml_rout_coef_of(prev, &a1, &b1, &c1));
        GEN_RAISE(dml_rout_coef_of(f, &a2, &b2, &c2));
        if (dml__rout_line_line(&x, &y, a1, b1, c1, a2, b2, c2))
            return E_OK;
        mx = (int)x, my = (int)y;
    } else {
        double x1, y1, x2, y2;
        int none = 1;
        if (tp == DML_F_TYPE_ARC && tf == DML_F_TYPE_ARC) {
            double r1 = std::hypot((double)prev->f.arc.xs - prev->f.arc.xc, (double)prev->f.arc.ys - prev->f.arc.yc);
            double r2 = std::hypot((double)f->f.arc.xs - f->f.arc.xc, (double)f->f.arc.ys - f->f.arc.yc);
            none = dml__rout_circle_circle(&x1, &y1, &x2, &y2, prev->f.arc.xc, prev->f.arc.yc, r1, f->f.arc.xc,
                                           f->f.arc.yc, r2);
        } else {
            const dml_f_struc *line = tp == DML_F_TYPE_LINE ? prev : f, *arc = tp == DML_F_TYPE_LINE ? f : prev;
            double a, b, c;
            GEN_RAISE(dml_rout_coef_of(line, &a, &b, &c));
            double r = std::hypot((double)arc->f.arc.xs - arc->f.arc.xc, (double)arc->f.arc.ys - arc->f.arc.yc);
            none = dml__rout_line_circle(&x1, &y1, &x2, &y2, a, b, c, arc->f.arc.xc, arc->f.arc.yc, r);
        }
        if (none)
            return E_OK;
        GEN_RAISE(dml__rout_nearer(&mx, &my, x1, y1, x2, y2, fxs, fys));
    }
    int oxe = 0, oye = 0;
    GEN_RAISE(dml__rout_f_end(prev, &oxe, &oye));
    auto set = [&](int px, int py) {
        if (tp == DML_F_TYPE_LINE)
            prev->f.line.xe = px, prev->f.line.ye = py;
        else
            prev->f.arc.xe = px, prev->f.arc.ye = py;
        if (tf == DML_F_TYPE_LINE)
            f->f.line.xs = px, f->f.line.ys = py;
        else
            f->f.arc.xs = px, f->f.arc.ys = py;
    };
    set(mx, my);
    if (tp == DML_F_TYPE_ARC && sweep0 < 0.1 && dml_rout_sweep(prev) > 3.14159265358979323846)
        set(oxe, oye);
    return E_OK;
}

/* dml__rout_join
 *     Moves the end of the offset feature prev and the start of the offset
 *     feature f that follows it to their meeting point, when both are
 *     lines or arcs of the same non-zero ".comp" and the unshifted prev ends
 *     within 500 units of where the unshifted f starts. */
int dml__rout_join(int lyrid, dml_f_struc *f, const dml_f_struc *f_orig, dml_f_struc *prev,
                   const dml_f_struc *prev_orig)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(f) && L_PTR(f_orig) && L_PTR(prev) && L_PTR(prev_orig), DML_ROUT_STATUS_ARG);
    int comp_num = -1, fc = 0, pc = 0;
    GEN_RAISE(dml_rout_comp_num(lyrid, &comp_num));
    GEN_RAISE(dml_rout_comp_of(lyrid, comp_num, F_IND(f), &fc));
    GEN_RAISE(dml_rout_comp_of(lyrid, comp_num, F_IND(prev), &pc));
    GEN_RAISE(dml_rout_join_do(f, f_orig, fc, prev, prev_orig, pc));
    return E_OK;
}

/* Adds a placed copy of an offset feature to the destination, with the
 * text-table link of its source feature. */
static int dml_rout_output(int lyrid, int d_lyrid, const dml_f_struc *f, const mat_trans_struc *trans)
{
    dml_f_struc c;
    GEN_RAISE(dml__f_dup(f, &c, __FILE__, __LINE__));
    F_SET_SELECT(&c, 0);
    F_SET_HAS_ATTR(&c, 0);
    c.word &= ~(1u << 31);
    int status = L_PTR(trans) ? dml__f_transform(&c, trans) : E_OK;
    int new_ind = -1;
    if (status == E_OK)
        status = dml__f_add(d_lyrid, &c, &new_ind, nullptr);
    dml__f_arr_free(&c, 1);
    GEN_RAISE(status);
    int *tind = nullptr, num = 0;
    GEN_RAISE(dml__f_text_ind_get(lyrid, F_IND(f), &tind, &num));
    if (num > 0 && new_ind >= 0)
        status = dml__f_text_ind_set(d_lyrid, new_ind, tind[0]);
    if (tind)
        GEN_FREE(tind);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__rout_compensate_path
 *     Offsets the features of lyrid (mode 0 all live ones, 2 those of ind)
 *     as one path, joins each to the one before it, and adds them placed by
 *     trans to d_lyrid. Lines shorter than 500 units in x and y are left
 *     out; pads pass unchanged. */
int dml__rout_compensate_path(int lyrid, int d_lyrid, int mode, const ind_str *ind, const mat_trans_struc *trans)
{
    GEN_ASSERT(IS_LYR(lyrid) && IS_LYR(d_lyrid) && (mode == DML_F_FIND_ALL || mode == DML_F_FIND_LIST),
               DML_ROUT_STATUS_ARG);
    int comp_num = -1;
    GEN_RAISE(dml_rout_comp_num(lyrid, &comp_num));
    dml_f_struc prev, prev_orig;
    int prev_comp = 0;
    bool have = false;
    int status = E_OK, cnum = 0;
    dml_f_struc f;
    while (status == E_OK && dml__f_next(lyrid, mode, &cnum, ind, &f, __FILE__, __LINE__)) {
        f.word &= ~(1u << 31);
        if (F_TYPE(&f) == DML_F_TYPE_LINE && std::abs(F_LINE_XE(&f) - F_LINE_XS(&f)) < 500 &&
            std::abs(F_LINE_YE(&f) - F_LINE_YS(&f)) < 500) {
            dml__f_arr_free(&f, 1);
            continue;
        }
        int comp = 0;
        dml_f_struc orig;
        status = dml_rout_comp_of(lyrid, comp_num, F_IND(&f), &comp);
        if (status == E_OK)
            status = dml__f_dup(&f, &orig, __FILE__, __LINE__);
        if (status != E_OK) {
            dml__f_arr_free(&f, 1);
            break;
        }
        status = dml_rout_f_comp_do(&f, comp);
        if (status == E_OK && have) {
            status = dml_rout_join_do(&f, &orig, comp, &prev, &prev_orig, prev_comp);
            if (status == E_OK)
                status = dml_rout_output(lyrid, d_lyrid, &prev, trans);
        }
        if (have) {
            dml__f_arr_free(&prev, 1);
            dml__f_arr_free(&prev_orig, 1);
        }
        prev = f, prev_orig = orig, prev_comp = comp, have = true;
    }
    if (status == E_OK && have)
        status = dml_rout_output(lyrid, d_lyrid, &prev, trans);
    if (have) {
        dml__f_arr_free(&prev, 1);
        dml__f_arr_free(&prev_orig, 1);
    }
    GEN_RAISE(status);
    return E_OK;
}

/* dml__rout_compensate_lyr
 *     Compensates one layer into d_lyrid under trans: with chains, each
 *     chain as one path in number order, then with unchained the features
 *     of no chain copied as they are; without chains, all features as one
 *     path. */
int dml__rout_compensate_lyr(int lyrid, int d_lyrid, const mat_trans_struc *trans, uint8_t unchained,
                             uint8_t chains)
{
    GEN_ASSERT(IS_LYR(lyrid) && IS_LYR(d_lyrid), DML_ROUT_STATUS_ARG);
    if (!chains) {
        GEN_RAISE(dml__rout_compensate_path(lyrid, d_lyrid, DML_F_FIND_ALL, nullptr, trans));
        return E_OK;
    }
    dml_rout_chains list;
    GEN_RAISE(dml__rout_chains_get(lyrid, 0, &list));
    int status = E_OK;
    for (int k = 0; status == E_OK && k < list.num_chain; k++)
        status = dml__rout_compensate_path(lyrid, d_lyrid, DML_F_FIND_LIST, &list.chain[k].ind, trans);
    if (status == E_OK && unchained && list.unchained.num_ind > 0) {
        dml_fglobal_copy_struc c = {lyrid, d_lyrid, DML_F_FIND_LIST, &list.unchained, trans, nullptr, nullptr};
        status = dml__fglobal_copy(&c);
    }
    dml__rout_chains_free(&list);
    GEN_RAISE(status);
    return E_OK;
}

/* The visit of one step: its layer of the source's name, compensated
 * under the visit's transform. */
static int dml_rout_compensate_cb(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop)
{
    (void)user_data;
    if (!comp_struc.nested && stpid != comp_struc.stpid)
        return E_OK;
    if (!comp_struc.nested)
        *stop = 1;
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, comp_struc.name, stpid, 0, &exists, &id));
    if (!exists || !IS_LYR(id) || id == comp_struc.d_lyrid)
        return E_OK;
    if (!dml_table[id].is_read && rout_lyr(id)->read_lyr_f)
        GEN_RAISE(dml__f_lyr_read(id, 0));
    GEN_RAISE(dml__rout_compensate_lyr(id, comp_struc.d_lyrid, &stp_trans->trans, comp_struc.unchained,
                                       comp_struc.chains));
    return E_OK;
}

/* dml__rout_compensate
 *     Empties d_lyrid and fills it with the compensated path of lyrid and,
 *     with nested, of the layers of its name in the steps nested in its
 *     step, each under its repeat transform.
 * Returns 223006 when d_lyrid is lyrid (both stay untouched). */
int dml__rout_compensate(int lyrid, int d_lyrid, uint8_t nested, uint8_t unchained, uint8_t chains)
{
    GEN_ASSERT(IS_LYR(lyrid) && IS_LYR(d_lyrid), DML_ROUT_STATUS_ARG);
    if (d_lyrid == lyrid)
        return DML_ROUT_STATUS_SAME_LYR;
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__data_get_name(lyrid, name));
    int stpid = ENT_PARENT(lyrid);
    GEN_ASSERT(IS_GRP(stpid), DML_ROUT_STATUS_ARG);
    GEN_CHECK(STRLEN(name) <= (sizeof(comp_struc.name) - 1));
    GEN_RAISE(dml__f_lyr_clear(d_lyrid));
    std::memset(&comp_struc, 0, sizeof(comp_struc));
    gen__str_cpy(comp_struc.name, name, sizeof(comp_struc.name) - 1);
    comp_struc.d_lyrid = d_lyrid;
    comp_struc.stpid = stpid;
    comp_struc.nested = nested;
    comp_struc.unchained = unchained;
    comp_struc.chains = chains;
    GEN_RAISE(dml__stp_travel(stpid, 1, 0, dml_rout_compensate_cb, nullptr));
    return E_OK;
}

/* ---- Chain services no path of the viewer calls ---- */

/* dml__rout_f_serial
 *     The feature's chain parameters (copied out when asked) and its place
 *     in its chain (-1 for a feature of no chain).
 * Returns 223003 when the chain is missing, 223005 when the feature is not
 * in it. */
int dml__rout_f_serial(int lyrid, int f_ind, dml_rout_params *params_p, int *serial_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(serial_p), DML_ROUT_STATUS_ARG);
    *serial_p = -1;
    dml_rout_params p;
    GEN_RAISE(dml__rout_f_params(lyrid, f_ind, &p));
    if (L_PTR(params_p))
        *params_p = p;
    if (p.num == 0)
        return E_OK;
    dml_rout_chain chain;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, p.num, &chain, &exists));
    if (!exists)
        return rout_no_chain(p.num);
    for (int k = 0; k < chain.ind.num_ind && *serial_p < 0; k++)
        if (chain.ind.ind[k] == f_ind)
            *serial_p = k;
    dml__rout_chain_arr_free(&chain, 1);
    return *serial_p < 0 ? DML_ROUT_STATUS_BAD_F : E_OK;
}

/* dml__rout_max_num
 *     The highest chain number of the layer, 0 when none. */
int dml__rout_max_num(int lyrid, int *max_num_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(max_num_p), DML_ROUT_STATUS_ARG);
    GEN_RAISE(dml__rout_max_num_to(lyrid, rout_lyr(lyrid)->num_f - 1, max_num_p));
    return E_OK;
}

/* dml__rout_chain_add_f
 *     The listed features join chain num behind its feature after_ind (-1:
 *     at its end) with its parameters; its pilot holes are laid again. An
 *     empty list does nothing. Returns 223003 when chain num is missing. */
int dml__rout_chain_add_f(int lyrid, ind_str *ind, int num, int after_ind)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(ind) && num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    if (ind->num_ind == 0)
        return E_OK;
    dml_rout_chain chain;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    dml_rout_params p = chain.params;
    dml__rout_chain_arr_free(&chain, 1);
    int max_num = 0;
    GEN_RAISE(dml__rout_max_num(lyrid, &max_num));
    p.num = max_num + 1;
    GEN_RAISE(dml__rout_chain_create(lyrid, ind, &p, 0, -1, 0));
    GEN_RAISE(dml__rout_chain_exists(lyrid, p.num, &exists));
    if (exists)
        GEN_RAISE(dml__rout_chain_merge(lyrid, after_ind, p.num, num));
    GEN_RAISE(dml_rout_holes_rebuild(lyrid, num));
    return E_OK;
}

/* dml__rout_chain_set_params
 *     Every feature of chain num gets the size and the five attributes of
 *     params (which may renumber it); its pilot holes are laid again for
 *     the chain params->num. Returns 223004 when params->num is another
 *     chain's number, 223003 when chain num is missing. */
int dml__rout_chain_set_params(int lyrid, int num, const dml_rout_params *params)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(params) && num >= DML_MIN_CHAIN && params->num >= DML_MIN_CHAIN,
               DML_ROUT_STATUS_ARG);
    int exists = 0;
    if (params->num != num) {
        GEN_RAISE(dml__rout_chain_exists(lyrid, params->num, &exists));
        if (exists) {
            gen__err_ext_set(DML_ROUT_STATUS_EXISTS, "Chain : %d", params->num);
            return DML_ROUT_STATUS_EXISTS;
        }
    }
    dml_rout_chain chain;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    int have = 0, size = 0;
    rout_nums n;
    int status = dml__rout_holes_get(lyrid, num, &have, &size);
    if (status == E_OK)
        status = rout_nums_get(lyrid, &n);
    for (int k = 0; status == E_OK && k < chain.ind.num_ind; k++) {
        int f_ind = chain.ind.ind[k];
        dml_f_struc f;
        status = dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__);
        if (status != E_OK)
            break;
        f.sym = params->size;
        status = dml__f_replace(lyrid, &f, 0, 0, nullptr);
        dml__f_arr_free(&f, 1);
        if (status == E_OK)
            status = rout_params_merge(lyrid, n, f_ind, params);
    }
    dml__rout_chain_arr_free(&chain, 1);
    GEN_RAISE(status);
    if (have) {
        GEN_RAISE(dml__rout_holes_delete(lyrid, num));
        GEN_RAISE(dml__rout_holes_add(lyrid, params->num, size));
    }
    return E_OK;
}

/* dml__rout_chain_renumber
 *     Chain num and its pilot holes take the number new_num. Returns 223004
 *     when new_num is taken, 223003 when chain num is missing. */
int dml__rout_chain_renumber(int lyrid, int num, int new_num)
{
    GEN_ASSERT(IS_LYR(lyrid) && num >= DML_MIN_CHAIN && new_num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    if (num == new_num)
        return E_OK;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_exists(lyrid, new_num, &exists));
    if (exists) {
        gen__err_ext_set(DML_ROUT_STATUS_EXISTS, "Chain : %d", new_num);
        return DML_ROUT_STATUS_EXISTS;
    }
    dml_rout_chain chain;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    rout_nums n;
    int status = rout_nums_get(lyrid, &n);
    for (int k = 0; status == E_OK && k < chain.ind.num_ind; k++)
        status = rout_int_merge(lyrid, n.chain, chain.ind.ind[k], new_num);
    dml__rout_chain_arr_free(&chain, 1);
    GEN_RAISE(status);
    GEN_RAISE(dml__rout_holes_renumber(lyrid, num, new_num));
    return E_OK;
}

/* dml__rout_f_set_comp
 *     Merges .comp = comp into the feature's attributes. */
int dml__rout_f_set_comp(int lyrid, int f_ind, int comp)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_ROUT_STATUS_ARG);
    rout_nums n;
    GEN_RAISE(rout_nums_get(lyrid, &n));
    GEN_RAISE(rout_int_merge(lyrid, n.comp, f_ind, comp));
    return E_OK;
}

/* dml__rout_holes_rebuild
 *     The pilot holes of each listed chain laid again with size. */
int dml__rout_holes_rebuild(int lyrid, const int *list, int list_num, int size)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_ROUT_STATUS_ARG);
    GEN_ASSERT((L_PTR(list) && list_num > 0), DML_ROUT_STATUS_ARG);
    for (int k = 0; k < list_num; k++) {
        GEN_RAISE(dml__rout_holes_delete(lyrid, list[k]));
        GEN_RAISE(dml__rout_holes_add(lyrid, list[k], size));
    }
    return E_OK;
}

/* dml__rout_holes_delete_list
 *     The pilot holes of each listed chain deleted. */
int dml__rout_holes_delete_list(int lyrid, const int *list, int list_num)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_ROUT_STATUS_ARG);
    GEN_ASSERT((L_PTR(list) && list_num > 0), DML_ROUT_STATUS_ARG);
    for (int k = 0; k < list_num; k++)
        GEN_RAISE(dml__rout_holes_delete(lyrid, list[k]));
    return E_OK;
}

int dml__rout_seq_next_chain(const dml_rout_seq_struc *seq, int num_seq, int prev, int *next_p, int *found_p)
{
    GEN_ASSERT((L_PTR(seq) || num_seq == 0) && L_PTR(next_p) && L_PTR(found_p), DML_ROUT_STATUS_ARG);
    *found_p = 0;
    for (int i = 0; i < num_seq; i++)
        if (seq[i].num > prev && (!*found_p || seq[i].num < *next_p)) {
            *next_p = seq[i].num;
            *found_p = 1;
        }
    return E_OK;
}

/* Takes, again and again, the entry of the chain with the smallest order
 * above the last one taken (the first on a tie), until none is left or the
 * same feature would follow itself. */
int dml__rout_seq_order(const dml_rout_seq_struc *seq, int num_seq, int num, int **f_ind_p, int *count_p)
{
    GEN_ASSERT((L_PTR(seq) || num_seq == 0) && L_PTR(f_ind_p) && L_PTR(count_p), DML_ROUT_STATUS_ARG);
    std::vector<int> taken;
    long long last_order = LLONG_MIN;
    int last_f = -1;
    for (;;) {
        int best = -1;
        for (int i = 0; i < num_seq; i++)
            if (seq[i].num == num && seq[i].order > last_order && (best < 0 || seq[i].order < seq[best].order))
                best = i;
        if (best < 0 || (!taken.empty() && seq[best].f_ind == last_f))
            break;
        taken.push_back(seq[best].f_ind);
        last_order = seq[best].order;
        last_f = seq[best].f_ind;
    }
    *count_p = (int)taken.size();
    *f_ind_p = (int *)GEN_MALLOC((taken.empty() ? 1 : taken.size()) * sizeof(int));
    GEN_ASSERT(L_PTR(*f_ind_p), DML_ROUT_STATUS_ARG);
    std::copy(taken.begin(), taken.end(), *f_ind_p);
    return E_OK;
}

/* Writes chain num in the order of the features taken from the sequence.
 * 223005 for a feature that is not the chain's or is taken twice. */
static int dml_rout_seq_write(int lyrid, const dml_rout_chain &chain, const int *taken, int n)
{
    int *order = (int *)GEN_MALLOC((n > 0 ? n : 1) * sizeof(int));
    GEN_ASSERT(L_PTR(order), DML_ROUT_STATUS_ARG);
    std::vector<bool> used((size_t)n, false);
    for (int k = 0; k < n; k++) {
        int pos = -1;
        for (int j = 0; j < n && pos < 0; j++)
            if (chain.ind.ind[j] == taken[k] && !used[(size_t)j])
                pos = j;
        if (pos < 0) {
            GEN_FREE(order);
            gen__err_ext_set(DML_ROUT_STATUS_BAD_F, "Feature index : %d", taken[k] + 1);
            return DML_ROUT_STATUS_BAD_F;
        }
        used[(size_t)pos] = true;
        order[k] = pos;
    }
    dml_f_struc *f = nullptr;
    dml_fatr_struc *fatr = nullptr;
    int status = dml__rout_f_copies(lyrid, &chain.ind, &f, &fatr);
    if (status != E_OK) {
        GEN_FREE(order);
        GEN_RAISE(status);
    }
    status = dml__rout_chain_write(lyrid, &chain.ind, f, fatr, order, n, 0);
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    GEN_FREE(fatr);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__rout_chains_resequence
 *     Reorders the chains that the sequence names, in ascending number. A
 *     chain whose entries do not take every one of its features is
 *     dissolved with an ERROR report and the next chain follows.
 * Returns 223003 for a missing chain (the rest left as it is), 223005 for
 * an entry naming a feature outside its chain. */
int dml__rout_chains_resequence(int lyrid, const dml_rout_seq_struc *seq, int num_seq)
{
    GEN_ASSERT(IS_LYR(lyrid) && (L_PTR(seq) || num_seq == 0), DML_ROUT_STATUS_ARG);
    int prev = 0;
    for (;;) {
        int num = 0, found = 0;
        GEN_RAISE(dml__rout_seq_next_chain(seq, num_seq, prev, &num, &found));
        if (!found)
            return E_OK;
        prev = num;
        dml_rout_chain chain;
        int exists = 0;
        GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
        if (!exists)
            return rout_no_chain(num);
        int *taken = nullptr, count = 0;
        int status = dml__rout_seq_order(seq, num_seq, num, &taken, &count);
        if (status == E_OK && count != chain.ind.num_ind) {
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Chain # %d is deleted due to bad data from Image")),
                            num);
            status = dml__rout_chain_unchain(lyrid, num, nullptr);
        } else if (status == E_OK) {
            status = dml_rout_seq_write(lyrid, chain, taken, count);
        }
        if (taken)
            GEN_FREE(taken);
        dml__rout_chain_arr_free(&chain, 1);
        GEN_RAISE(status);
    }
}

/* dml__rout_chain_reorder
 *     Orders chain num by nearest neighbour from its first feature. */
int dml__rout_chain_reorder(int lyrid, int num)
{
    GEN_RAISE(dml__rout_chain_order(lyrid, num, 1, nullptr, 0, -1, 0));
    return E_OK;
}

/* dml__rout_chain_set_first
 *     The first feature of chain num that ind lists (turned round with
 *     reverse) becomes the chain's first, and the chain is ordered from it
 *     by nearest neighbour; its pilot holes are laid again.
 * Returns 223003 for a missing chain, 223007 when no listed feature is in
 * it. */
int dml__rout_chain_set_first(int lyrid, const ind_str *ind, int num, int reverse)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(ind) && num >= DML_MIN_CHAIN, DML_ROUT_STATUS_ARG);
    dml_rout_chain chain;
    int exists = 0;
    GEN_RAISE(dml__rout_chain_get(lyrid, num, &chain, &exists));
    if (!exists)
        return rout_no_chain(num);
    int pos = -1;
    for (int k = 0; k < chain.ind.num_ind && pos < 0; k++)
        for (int j = 0; j < ind->num_ind && pos < 0; j++)
            if (ind->ind[j] == chain.ind.ind[k])
                pos = k;
    if (pos < 0) {
        dml__rout_chain_arr_free(&chain, 1);
        gen__err_ext_set(DML_ROUT_STATUS_NOT_IN, "Chain : %d", num);
        return DML_ROUT_STATUS_NOT_IN;
    }
    int f_ind = chain.ind.ind[pos], first = chain.ind.ind[0];
    dml__rout_chain_arr_free(&chain, 1);
    dml_f_struc f, g;
    dml_fatr_struc fatr, gatr;
    if (reverse) {
        GEN_RAISE(dml_rout_reverse_take(lyrid, f_ind, &f, &fatr));
        dml__f_arr_free(&f, 1);
    }
    if (f_ind != first) {
        GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
        int status = dml__fatr_get_f(lyrid, -1, f_ind, &fatr);
        if (status == E_OK)
            status = dml__f_get(lyrid, first, &g, __FILE__, __LINE__);
        if (status != E_OK) {
            dml__f_arr_free(&f, 1);
            GEN_RAISE(status);
        }
        status = dml__fatr_get_f(lyrid, -1, first, &gatr);
        if (status == E_OK)
            status = dml_rout_move_to(lyrid, &f, &fatr, first);
        if (status == E_OK)
            status = dml_rout_move_to(lyrid, &g, &gatr, f_ind);
        dml__f_arr_free(&f, 1);
        dml__f_arr_free(&g, 1);
        GEN_RAISE(status);
        GEN_RAISE(rout_unselect(lyrid, first));
        GEN_RAISE(rout_unselect(lyrid, f_ind));
        GEN_RAISE(rout_rel_renumber(lyrid, {f_ind, first}, {first, f_ind}));
    }
    GEN_RAISE(dml__rout_chain_order(lyrid, num, 1, nullptr, 0, -1, 0));
    GEN_RAISE(dml_rout_holes_rebuild(lyrid, num));
    return E_OK;
}

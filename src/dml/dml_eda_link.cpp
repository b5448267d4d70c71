/* dml_eda_link.cpp
 *     The links from layer features back to the EDA: the point-back table
 *     (one entry per subnet feature id, sorted by feature number and layer,
 *     searched by bisection), resolving a feature id to a live feature, and
 *     the renumbering tables that map feature numbers to the numbers they
 *     get once deleted features are squeezed out; whether removing a layer
 *     row would take features from the EDA data of a job. */
#include "dml.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

/* The one set of renumbering tables, built for one EDA at a time. */
static dml_eda_f_ref_struc *f_ref_tables = nullptr;
static int num_f_ref_tables = 0;

/* ---- Point backs ---- */

/* Trims a {pointer, count, allocated} array to its count. */
static void dml_eda_trim(void **arr_p, int32_t num, int32_t *alloc_p, size_t elem_size)
{
    if (*alloc_p == num)
        return;
    if (num == 0) {
        if (*arr_p)
            GEN_FREE(*arr_p);
        *arr_p = nullptr;
        *alloc_p = 0;
        return;
    }
    void *p = GEN_REALLOC(*arr_p, (size_t)num * elem_size);
    if (p) {
        *arr_p = p;
        *alloc_p = num;
    }
}

/* dml__eda_cmp_point_back
 *     Orders point backs by feature number, then by layer id. */
int dml__eda_cmp_point_back(const void *pb1, const void *pb2)
{
    const dml_eda_point_back_struc *a = (const dml_eda_point_back_struc *)pb1;
    const dml_eda_point_back_struc *b = (const dml_eda_point_back_struc *)pb2;
    if (a->nf != b->nf)
        return a->nf < b->nf ? -1 : 1;
    if (a->lyrid != b->lyrid)
        return a->lyrid < b->lyrid ? -1 : 1;
    return 0;
}

/* dml__eda_sort_point_backs
 *     Sorts a table that holds at least one entry and marks it sorted. */
int dml__eda_sort_point_backs(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    if (!eda->point_backs || eda->num_point_backs < 1)
        return E_OK;
    std::sort(eda->point_backs, eda->point_backs + eda->num_point_backs,
              [](const dml_eda_point_back_struc &a, const dml_eda_point_back_struc &b) {
                  return dml__eda_cmp_point_back(&a, &b) < 0;
              });
    eda->point_backs_sorted = 1;
    return E_OK;
}

/* dml__eda_add_point_back
 *     Rebuilds the point-back table from every subnet fid with a feature
 *     number of 0 or more, trimming the net, subnet and fid arrays to their
 *     counts on the way, and sorts it. */
int dml__eda_add_point_back(int edaid)
{
    GEN_RAISE(dml__eda_clear_point_backs(edaid));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_trim((void **)&eda->nets, eda->num_nets, &eda->alloc_nets, sizeof(dml_eda_net_struc));
    long long total = 0;
    for (int n = 0; n < eda->num_nets; n++) {
        dml_eda_net_struc *net = &eda->nets[n];
        dml_eda_trim((void **)&net->subnets, net->num_subnets, &net->alloc_subnets, sizeof(dml_eda_subnet_struc));
        for (int s = 0; s < net->num_subnets; s++) {
            dml_eda_subnet_struc *sub = &net->subnets[s];
            dml_eda_trim((void **)&sub->fids, sub->num_fids, &sub->alloc_fids, sizeof(dml_eda_fid_struc));
            total += sub->num_fids;
        }
    }
    GEN_ASSERT(total <= INT32_MAX, DML_EDA_STATUS_ARG);
    eda->alloc_point_backs = (int32_t)total;
    if (total > 0) {
        eda->point_backs =
            (dml_eda_point_back_struc *)GEN_CALLOC((size_t)total, sizeof(dml_eda_point_back_struc));
        if (!eda->point_backs)
            eda->alloc_point_backs = 0;
        GEN_ASSERT(eda->point_backs != NULL, DML_EDA_STATUS_ALLOC);
    }
    for (int n = 0; n < eda->num_nets; n++)
        for (int s = 0; s < eda->nets[n].num_subnets; s++) {
            const dml_eda_subnet_struc *sub = &eda->nets[n].subnets[s];
            for (int i = 0; i < sub->num_fids; i++) {
                const dml_eda_fid_struc *fid = &sub->fids[i];
                if (fid->nf < 0)
                    continue;
                int lyr_num = fid->lyr_num;
                GEN_ASSERT(IS_BOUNDED(lyr_num, eda->num_lyrs), DML_EDA_STATUS_ARG);
                eda->point_backs[eda->num_point_backs++] = {eda->lyrs[lyr_num].lyrid, fid->nf, n, s};
            }
        }
    GEN_ASSERT(eda->num_point_backs <= eda->alloc_point_backs, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_sort_point_backs(eda));
    return E_OK;
}

/* dml__eda_get_feat_link
 *     The net and subnet of feature nf of a layer (-1 when on none) and, for
 *     a toeprint subnet, its component, side and toeprint (else -1, 0, -1).
 *     Any out-pointer may be null; comp_side_p is needed with comp_num_p. */
int dml__eda_get_feat_link(int edaid, int lyrid, int nf, int *net_num_p, int *subnet_num_p, int *comp_num_p,
                           int *comp_side_p, int *toep_num_p)
{
    GEN_ASSERT(!L_PTR(comp_num_p) || L_PTR(comp_side_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!eda->point_backs_sorted)
        GEN_RAISE(dml__eda_sort_point_backs(eda));
    int net = -1, subnet = -1, comp = -1, side = 0, toep = -1;
    if (eda->point_backs && eda->num_point_backs > 0) {
        dml_eda_point_back_struc key = {lyrid, nf, 0, 0};
        dml_eda_point_back_struc *end = eda->point_backs + eda->num_point_backs;
        dml_eda_point_back_struc *it =
            std::lower_bound(eda->point_backs, end, key,
                             [](const dml_eda_point_back_struc &a, const dml_eda_point_back_struc &b) {
                                 return dml__eda_cmp_point_back(&a, &b) < 0;
                             });
        if (it != end && dml__eda_cmp_point_back(it, &key) == 0) {
            net = it->net_num;
            subnet = it->subnet_num;
        }
    }
    if (L_PTR(comp_num_p) && net >= 0 && subnet >= 0) {
        dml_eda_subnet_struc *sub = nullptr;
        GEN_RAISE(dml__eda_get_subnet(edaid, net, subnet, &sub));
        if (sub->type == EDA_SUBNET_TOEP) {
            comp = sub->p1;
            side = sub->p2;
            toep = sub->p3;
        }
    }
    if (L_PTR(net_num_p))
        *net_num_p = net;
    if (L_PTR(subnet_num_p))
        *subnet_num_p = subnet;
    if (L_PTR(comp_num_p))
        *comp_num_p = comp;
    if (L_PTR(comp_side_p))
        *comp_side_p = side;
    if (L_PTR(toep_num_p))
        *toep_num_p = toep;
    return E_OK;
}

/* dml__eda_get_feat_comp
 *     dml__eda_get_feat_link without the toeprint. */
int dml__eda_get_feat_comp(int edaid, int lyrid, int nf, int *net_num_p, int *subnet_num_p, int *comp_num_p,
                           int *comp_side_p)
{
    GEN_RAISE(dml__eda_get_feat_link(edaid, lyrid, nf, net_num_p, subnet_num_p, comp_num_p, comp_side_p, nullptr));
    return E_OK;
}

/* ---- Resolving fids ---- */

/* dml__eda_get_fid_feat_do
 *     The feature number of a fid when it names a live feature, else -1;
 *     with read set the layer is read first and a number past its features
 *     is reported. */
int dml__eda_get_fid_feat_do(int edaid, const dml_eda_fid_struc *fid, int read, int *nf_p, int *warned_p)
{
    GEN_ASSERT(L_PTR(fid) && L_PTR(nf_p), DML_EDA_STATUS_ARG);
    *nf_p = -1;
    if (L_PTR(warned_p))
        *warned_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(fid->lyr_num, eda->num_lyrs), DML_EDA_STATUS_ARG);
    int lyrid = eda->lyrs[fid->lyr_num].lyrid;
    if (!IS_LYR(lyrid))
        return E_OK;
    if (read)
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (IS_BOUNDED(fid->nf, lyr->num_f)) {
        if (!F_DELETE(DML_LYR_F(lyr) + fid->nf))
            *nf_p = fid->nf;
    } else if (read) {
        if (L_PTR(warned_p))
            *warned_p = 1;
        gen__log_report("WARNING", "\nLayer number %d, feature number %d\n", fid->lyr_num, fid->nf);
    }
    return E_OK;
}

int dml__eda_get_fid_feat(int edaid, const dml_eda_fid_struc *fid, int *nf_p)
{
    GEN_RAISE(dml__eda_get_fid_feat_do(edaid, fid, 0, nf_p, nullptr));
    return E_OK;
}

/* ---- Renumbering tables ---- */

/* dml__eda_free_f_ref_tables
 *     Frees the set. */
int dml__eda_free_f_ref_tables(void)
{
    for (int i = 0; i < num_f_ref_tables; i++)
        if (f_ref_tables[i].new_nf)
            GEN_FREE(f_ref_tables[i].new_nf);
    if (f_ref_tables)
        GEN_FREE(f_ref_tables);
    f_ref_tables = nullptr;
    num_f_ref_tables = 0;
    return E_OK;
}

/* dml__eda_build_f_ref_tables
 *     One table per EDA layer (each layer read): the new number of every
 *     live feature, -1 for a deleted one. */
int dml__eda_build_f_ref_tables(int edaid)
{
    GEN_RAISE(dml__eda_free_f_ref_tables());
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int num_lyrs = eda->num_lyrs;
    if (num_lyrs <= 0)
        return E_OK;
    f_ref_tables = (dml_eda_f_ref_struc *)GEN_CALLOC(num_lyrs, sizeof(dml_eda_f_ref_struc));
    GEN_ASSERT(f_ref_tables != NULL, DML_EDA_STATUS_ALLOC);
    for (int i = 0; i < num_lyrs; i++) {
        num_f_ref_tables = i + 1;
        dml_eda_f_ref_struc *f_ref = &f_ref_tables[i];
        int lyrid = DML_EDA_REC(edaid)->lyrs[i].lyrid;
        if (lyrid == NULL_DID) {
            f_ref->num_new_nf = -1;
            continue;
        }
        GEN_ASSERT(IS_LYR (lyrid), DML_EDA_STATUS_ARG);
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
        const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        int n = lyr->num_f;
        if (n <= 0)
            continue;
        f_ref->new_nf = (int32_t *)GEN_MALLOC((size_t)n * sizeof(int32_t));
        GEN_ASSERT(f_ref->new_nf != NULL, DML_EDA_STATUS_ALLOC);
        int count = 0;
        const dml_f_struc *f = DML_LYR_F(lyr);
        for (int k = 0; k < n; k++)
            f_ref->new_nf[k] = F_DELETE(f + k) ? -1 : count++;
        f_ref->num_new_nf = n;
    }
    num_f_ref_tables = num_lyrs;
    return E_OK;
}

/* dml__eda_get_new_nf_do
 *     The new number of feature nf of EDA layer lyr_num; -1 for a deleted
 *     feature or a layer without entity. */
int dml__eda_get_new_nf_do(int lyr_num, int nf, int *nf_p)
{
    GEN_ASSERT(L_PTR(nf_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(lyr_num, num_f_ref_tables), DML_EDA_STATUS_ARG);
    *nf_p = -1;
    const dml_eda_f_ref_struc *f_ref = &f_ref_tables[lyr_num];
    if (f_ref->num_new_nf < 0)
        return E_OK;
    GEN_ASSERT(IS_BOUNDED(nf, f_ref->num_new_nf), DML_EDA_STATUS_ARG);
    *nf_p = f_ref->new_nf[nf];
    return E_OK;
}

int dml__eda_get_new_nf(int lyr_num, int nf, int *nf_p)
{
    GEN_RAISE(dml__eda_get_new_nf_do(lyr_num, nf, nf_p));
    return E_OK;
}

/* dml__eda_renumber_fids_do
 *     Renumbers a fid list, dropping the fids whose feature has no new
 *     number. The new list is made aside and copied over the old one only
 *     when every fid mapped, so a failure leaves the list as it was. */
int dml__eda_renumber_fids_do(int edaid, int other_edaid, dml_eda_fid_struc *fids, int *num_fids_p)
{
    (void)edaid, (void)other_edaid;
    GEN_ASSERT(L_PTR(num_fids_p), DML_EDA_STATUS_ARG);
    int num = *num_fids_p;
    if (num <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(fids), DML_EDA_STATUS_ARG);
    dml_eda_fid_struc *kept = (dml_eda_fid_struc *)GEN_MALLOC((size_t)num * sizeof(dml_eda_fid_struc));
    GEN_ASSERT(kept != NULL, DML_EDA_STATUS_ALLOC);
    int n = 0, status = E_OK;
    for (int i = 0; i < num; i++) {
        int new_nf = -1;
        status = dml__eda_get_new_nf(fids[i].lyr_num, fids[i].nf, &new_nf);
        if (status != E_OK)
            break;
        if (new_nf >= 0)
            kept[n++] = {fids[i].lyr_num, new_nf, fids[i].ftype};
    }
    if (status == E_OK) {
        if (n > 0)
            std::memcpy(fids, kept, (size_t)n * sizeof(dml_eda_fid_struc));
        *num_fids_p = n;
    }
    GEN_FREE(kept);
    GEN_RAISE(status);
    return E_OK;
}

int dml__eda_renumber_fids(int edaid, int other_edaid, dml_eda_fid_struc *fids, int *num_fids_p)
{
    GEN_RAISE(dml__eda_renumber_fids_do(edaid, other_edaid, fids, num_fids_p));
    return E_OK;
}

/* ---- Layers the EDA data leans on ---- */

/* Whether a fid list names a feature of EDA layer lyr_num. */
static bool dml_eda_fids_on_lyr(const dml_eda_fid_struc *fids, int num_fids, int lyr_num)
{
    for (int i = 0; i < num_fids; i++)
        if (fids[i].lyr_num == lyr_num && fids[i].nf >= 0)
            return true;
    return false;
}

/* Whether a subnet or a feature group of an EDA names a feature of EDA
 * layer lyr_num. */
static bool dml_eda_lyr_linked(const dml_eda_struc *eda, int lyr_num)
{
    for (int n = 0; n < eda->num_nets; n++)
        for (int s = 0; s < eda->nets[n].num_subnets; s++) {
            const dml_eda_subnet_struc *sub = &eda->nets[n].subnets[s];
            if (dml_eda_fids_on_lyr(sub->fids, sub->num_fids, lyr_num))
                return true;
        }
    for (int g = 0; g < eda->num_fgroups; g++)
        if (dml_eda_fids_on_lyr(eda->fgroups[g].fids, eda->fgroups[g].num_fids, lyr_num))
            return true;
    return false;
}

/* dml__eda_job_any_link
 *     Sets *relevant_p when removing the layer of a matrix row would take
 *     features from the EDA data of a step of the job: the row is a board
 *     signal, power-ground, mixed or drill layer, and in some step with EDA
 *     data the layer is one of the EDA's layers and a subnet or feature
 *     group names a feature on it. Otherwise the flag is left as it is. */
int dml__eda_job_any_link(int jobid, const dml_lst_elem *lst_elem, int *relevant_p)
{
    GEN_ASSERT(L_PTR(lst_elem) && L_PTR(relevant_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_JOB(jobid), DML_EDA_STATUS_ARG);
    const int copper_drill =
        DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED | DML_LYR_TYPE_DRL;
    const dml_lst_lyr_struc *row = &lst_elem->u.lyr;
    if (lst_elem->type != DML_LST_LYR || row->context != DML_LYR_CONTEXT_BOARD || !(row->type & copper_drill))
        return E_OK;
    const dml_children_struc *children = dml_table[jobid].children;
    for (int i = 0; children && i < children->num_ids; i++) {
        int stpid = children->ids[i];
        if (stpid < 0 || !IS_STP(stpid))
            continue;
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
        if (edaid == NULL_DID)
            continue;
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
        if (!eda)
            continue;
        int32_t found = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, row->name, stpid, 0, &found, &lyrid));
        if (!found)
            continue;
        int nl = -1;
        GEN_RAISE(dml__eda_find_lyr(edaid, lyrid, &nl));
        if (nl >= 0 && dml_eda_lyr_linked(eda, nl)) {
            *relevant_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* ---- Links after a change of the board layers ---- */

namespace {

/* Drops the fids of a gone layer or past their layer's features. */
int refresh_fids(const dml_eda_struc *eda, dml_eda_fid_struc *fids, int32_t *num_fids_p)
{
    int kept = 0;
    for (int i = 0; i < *num_fids_p; i++) {
        const dml_eda_fid_struc *fid = &fids[i];
        bool keep = IS_BOUNDED(fid->lyr_num, eda->num_lyrs);
        if (keep) {
            int lyrid = eda->lyrs[fid->lyr_num].lyrid;
            keep = IS_LYR(lyrid);
            if (keep && dml_table[lyrid].is_read)
                keep = fid->nf < dml_table[lyrid].ptr.lyr->num_f;
        }
        if (keep)
            fids[kept++] = *fid;
    }
    *num_fids_p = kept;
    return E_OK;
}

} // namespace

/* dml__eda_refresh_fid_links
 *     Brings an EDA's feature links up to date after a change of the job's
 *     board layers: each EDA layer is found again by name under the step (-1
 *     when gone), the fids of subnets and feature groups whose layer is gone
 *     or whose feature lies past the layer's features are dropped, the point
 *     backs are rebuilt and the EDA is marked changed. */
int dml__eda_refresh_fid_links(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const int stpid = ENT_PARENT(edaid);
    for (int nl = 0; nl < eda->num_lyrs; nl++) {
        int32_t found = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, eda->lyrs[nl].name, stpid, 0, &found, &lyrid));
        eda->lyrs[nl].lyrid = found && IS_LYR(lyrid) ? lyrid : -1;
    }
    for (int n = 0; n < eda->num_nets; n++)
        for (int s = 0; s < eda->nets[n].num_subnets; s++) {
            dml_eda_subnet_struc *sub = &eda->nets[n].subnets[s];
            GEN_RAISE(refresh_fids(eda, sub->fids, &sub->num_fids));
        }
    for (int g = 0; g < eda->num_fgroups; g++)
        GEN_RAISE(refresh_fids(eda, eda->fgroups[g].fids, &eda->fgroups[g].num_fids));
    GEN_RAISE(dml__eda_add_point_back(edaid));
    GEN_RAISE(dml__data_mark_changed(edaid));
    return E_OK;
}

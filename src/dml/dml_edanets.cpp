/* dml_edanets.cpp
 *     The net-attribute layer of an EDA record: finding or creating it, the
 *     pad of each net on it, a net's attributes through its pad, and the
 *     nets and the layer when an EDA is copied, backed up, restored, cleared
 *     or freed. */
#include "dml.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define DML_EDANETS_DEBUG_NAME "nsoms_iqo_rers"
#define DML_EDANETS_BACKUP_WORD "eda_backup_net_attr_step"

/* Whether the net-attribute layer is the named, saved debug layer. */
static bool dml_edanets_debug(void)
{
    const char *value = std::getenv("NSOMS_IQO_RERS");
    return std::strcmp(value ? value : "", DML_EDANETS_DEBUG_NAME) == 0;
}

/* dml__edanets_reset_net_attr
 *     A new EDA has no net-attribute layer and unchanged net properties. */
int dml__edanets_reset_net_attr(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    eda->net_attr_lyrid = NULL_DID;
    eda->net_attr_lyr_shared = 0;
    eda->net_prp_updated = 0;
    return E_OK;
}

/* dml__edanets_get_net_attr_lyr_create
 *     Makes sure the EDA has its net-attribute layer and gives its id. */
int dml__edanets_get_net_attr_lyr_create(int edaid, int *lyrid_p)
{
    dml_eda_struc *eda = IS_EDA(edaid) ? DML_EDA_REC(edaid) : nullptr;
    GEN_ASSERT(IS_EDA(edaid) && L_PTR(eda), DML_EDA_STATUS_ARG);
    if (eda->net_attr_lyrid == NULL_DID) {
        int stpid = NULL_DID, lyrid = NULL_DID;
        dml_data_arg a = DML_ARG("parent", &stpid);
        GEN_RAISE(dml__data_get(edaid, &a, 1));
        if (dml_edanets_debug()) {
            int exists = 0;
            GEN_RAISE(dml__data_lyr_add(stpid, DML_EDANETS_DEBUG_NAME, nullptr, 0, &exists, &lyrid));
        } else {
            GEN_RAISE(dml__data_tmp_lyr_create(stpid, &lyrid));
        }
        eda = DML_EDA_REC(edaid);
        eda->net_attr_lyrid = lyrid;
        eda->net_attr_lyr_shared = 0;
    }
    GEN_ASSERT(eda->net_attr_lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    if (lyrid_p)
        *lyrid_p = eda->net_attr_lyrid;
    return E_OK;
}

/* dml__edanets_get_net_attr_lyr
 *     The net-attribute layer of a step, or of the step of a layer;
 *     NULL_DID when the step has no EDA data. Never creates the layer. */
int dml__edanets_get_net_attr_lyr(int stp_lyr_id, int *lyrid_p)
{
    GEN_ASSERT(L_PTR(lyrid_p), DML_EDA_STATUS_ARG);
    *lyrid_p = NULL_DID;
    GEN_ASSERT(IS_LYR(stp_lyr_id) || IS_STP(stp_lyr_id), DML_EDA_STATUS_ARG);
    int stpid = IS_LYR(stp_lyr_id) ? ENT_PARENT(stp_lyr_id) : stp_lyr_id;
    GEN_ASSERT(IS_STP(stpid), DML_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (eda)
        *lyrid_p = eda->net_attr_lyrid;
    return E_OK;
}

/* The EDA of a layer's step when the layer is its net-attribute layer,
 * NULL_DID otherwise (also for layers of symbols). */
static int dml_edanets_lyr_eda(int lyrid, int *edaid_p)
{
    *edaid_p = NULL_DID;
    int stpid = ENT_PARENT(lyrid);
    if (!IS_STP(stpid))
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(edaid, &eda));
    if (eda && eda->net_attr_lyrid == lyrid)
        *edaid_p = edaid;
    return E_OK;
}

/* dml__edanets_is_net_attr_lyr
 *     Whether a layer is its step's net-attribute layer. */
int dml__edanets_is_net_attr_lyr(int lyrid, bool *is_p)
{
    GEN_ASSERT(L_PTR(is_p), DML_EDA_STATUS_ARG);
    *is_p = false;
    if (lyrid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml_edanets_lyr_eda(lyrid, &edaid));
    *is_p = edaid != NULL_DID;
    return E_OK;
}

/* dml__edanets_net_attr_lyr_changed
 *     A changed net-attribute layer marks its EDA changed, so that the
 *     step's EDA data is written again. */
int dml__edanets_net_attr_lyr_changed(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml_edanets_lyr_eda(lyrid, &edaid));
    if (edaid != NULL_DID)
        GEN_RAISE(dml__data_mark_changed(edaid));
    return E_OK;
}

/* dml__edanets_net_pad_center
 *     The centre of net k's pad: cells of 0.015 inch, blocks of 10 x 10
 *     cells with one empty cell between them, five blocks a row. */
int dml__edanets_net_pad_center(int net_num, mat_point_struc *pc_p)
{
    GEN_ASSERT(net_num >= 0 && L_PTR(pc_p), DML_EDA_STATUS_ARG);
    int k = net_num;
    long long col = 11LL * ((k / 100) % 5) + (k % 100) % 10;
    long long row = (k % 100) / 10 + 11LL * ((k / 100) / 5);
    long long x = col * DML_EDANETS_PAD_PITCH + DML_EDANETS_PAD_RADIUS;
    long long y = row * DML_EDANETS_PAD_PITCH + DML_EDANETS_PAD_RADIUS;
    GEN_ASSERT(x <= INT_MAX && y <= INT_MAX, DML_EDA_STATUS_ARG);
    *pc_p = {(int32_t)x, (int32_t)y};
    return E_OK;
}

/* dml__edanets_add_net_feature
 *     Appends the pad of the newest net to the net-attribute layer and
 *     keeps its index in the net's dummy_nf. */
int dml__edanets_add_net_feature(int edaid)
{
    dml_eda_struc *eda = IS_EDA(edaid) ? DML_EDA_REC(edaid) : nullptr;
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    GEN_ASSERT(eda->num_nets > 0 && IS_LYR(eda->net_attr_lyrid), DML_EDA_STATUS_ARG);
    int k = eda->num_nets - 1;
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof shape);
    shape.type = MAT_SHAPE_CIRCLE;
    shape.s.circle.r = DML_EDANETS_PAD_RADIUS;
    GEN_RAISE(dml__edanets_net_pad_center(k, &shape.s.circle.pc));
    dml_f_struc f;
    GEN_RAISE(dml__f_from_shape(&shape, 1, &f));
    int nf = -1;
    GEN_RAISE(dml__f_add(eda->net_attr_lyrid, &f, &nf, nullptr));
    DML_EDA_REC(edaid)->nets[k].dummy_nf = nf;
    return E_OK;
}

/* dml__edanets_get_net_fatr
 *     The layer and the pad index of a net: NULL_DID and -1 without an EDA,
 *     the layer and -1 for an EDA without nets. */
int dml__edanets_get_net_fatr(int edaid, int nn, int *lyrid_p, int *nf_p)
{
    GEN_ASSERT(L_PTR(lyrid_p) && L_PTR(nf_p), DML_EDA_STATUS_ARG);
    *lyrid_p = NULL_DID;
    *nf_p = -1;
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *lyrid_p = eda->net_attr_lyrid;
    if (eda->num_nets == 0)
        return E_OK;
    GEN_ASSERT(IS_BOUNDED(nn, eda->num_nets), DML_EDA_STATUS_ARG);
    *nf_p = eda->nets[nn].dummy_nf;
    return E_OK;
}

/* dml__edanets_get_net_atr_vals
 *     The values of one attribute (atr_num) or of all (-1) on a net's pad. */
int dml__edanets_get_net_atr_vals(int edaid, int net_num, int atr_num, dml_fatr_struc *fatr_p)
{
    GEN_ASSERT(L_PTR(fatr_p), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, nf, fatr_p));
    GEN_ASSERT(fatr_p->num_val >= 0, DML_EDA_STATUS_ARG);
    return E_OK;
}

/* dml__edanets_set_net_atr_vals
 *     Assigns a value set to a net's pad; replace goes to the assignment. */
int dml__edanets_set_net_atr_vals(int edaid, int net_num, int replace, dml_fatr_struc *fatr)
{
    GEN_ASSERT(L_PTR(fatr), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
    GEN_RAISE(dml__fatr_set_f(lyrid, fatr, nf, replace, nullptr));
    return E_OK;
}

/* dml__edanets_get_net_atr_text
 *     All attributes of a net (atr_num -1) as "name=value" lines joined by
 *     ",", or the first value of one attribute in inches; empty when the
 *     net does not carry it. */
int dml__edanets_get_net_atr_text(int edaid, int net_num, int atr_num, char *attr_str)
{
    GEN_ASSERT(L_PTR(attr_str), DML_EDA_STATUS_ARG);
    attr_str[0] = '\0';
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
    if (atr_num == -1) {
        GEN_RAISE(dml__fatr_summary(lyrid, nf, INT_MAX, 0, 0, attr_str));
        return E_OK;
    }
    dml_fatr_struc fatr;
    GEN_RAISE(dml__edanets_get_net_atr_vals(edaid, net_num, atr_num, &fatr));
    if (fatr.num_val < 1)
        return E_OK;
    char name[DML_ATR_LEN_NAME + 1], text[DML_FATR_LEN_VAL_TEXT + 1];
    GEN_RAISE(dml__fatr_val2str(lyrid, &fatr.val[0], 0, name, text));
    gen__str_cpy(attr_str, text, DML_EDANETS_ATR_TEXT_MAX);
    return E_OK;
}

/* dml__edanets_get_net_atr_text_by_name
 *     As above for the net attribute of that name. */
int dml__edanets_get_net_atr_text_by_name(int edaid, int net_num, const char *attr_name, char *attr_str)
{
    GEN_ASSERT(L_PTR(attr_name) && L_PTR(attr_str), DML_EDA_STATUS_ARG);
    attr_str[0] = '\0';
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
    int atrid = NULL_DID, attr_num = -1;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    GEN_RAISE(dml__atr_find(atrid, attr_name, DML_ATR_MASK_NET, &attr_num));
    GEN_ASSERT(attr_num >= 0, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__edanets_get_net_atr_text(edaid, net_num, attr_num, attr_str));
    return E_OK;
}

/* dml__edanets_select_net_feature
 *     Selects (select 1) or unselects a net's pad. */
int dml__edanets_select_net_feature(int edaid, int net_num, int select)
{
    if (edaid == NULL_DID)
        return E_OK;
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
    GEN_RAISE(dml__f_select(lyrid, nf, select));
    return E_OK;
}

/* ---- Copying, freeing and clearing nets ---- */

/* A net's scalar fields: name, its hash, its pad. */
static void dml_edanets_copy_scalars(const dml_eda_net_struc *s_net, dml_eda_net_struc *d_net)
{
    d_net->name_ix = s_net->name_ix;
    d_net->hash = s_net->hash;
    d_net->dummy_nf = s_net->dummy_nf;
}

/* Frees the subnets and properties of num nets (the array stays). */
static int dml_edanets_free_net_array(dml_eda_net_struc *nets, int num)
{
    int status = E_OK;
    for (int i = 0; nets && i < num; i++) {
        dml_eda_net_struc *net = &nets[i];
        for (int s = 0; s < net->num_subnets; s++) {
            dml_eda_subnet_struc *subnet = &net->subnets[s];
            if (subnet->fids)
                GEN_FREE(subnet->fids);
            subnet->fids = nullptr;
            subnet->num_fids = subnet->alloc_fids = 0;
        }
        if (net->subnets)
            GEN_FREE(net->subnets);
        net->subnets = nullptr;
        net->num_subnets = net->alloc_subnets = 0;
        int st = dml__eda_free_props(&net->props);
        if (status == E_OK)
            status = st;
    }
    return status;
}

/* dml__edanets_copy_nets
 *     Copies the nets of one EDA into another: the destination gets
 *     exactly num_nets nets; the feature ids are renumbered into the
 *     destination's numbering (the renumbering tables are built by the
 *     caller), fids of deleted features dropped. */
int dml__edanets_copy_nets(int s_edaid, int d_edaid)
{
    dml_eda_struc *s_eda = nullptr, *d_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(s_edaid, &s_eda));
    GEN_RAISE(dml__eda_get_eda(d_edaid, &d_eda));
    int num = s_eda->num_nets;
    if (num > 0) {
        d_eda->nets = (dml_eda_net_struc *)GEN_CALLOC(num, sizeof(dml_eda_net_struc));
        GEN_ASSERT(d_eda->nets != NULL, DML_EDA_STATUS_ALLOC);
    }
    d_eda->num_nets = d_eda->alloc_nets = num;
    for (int i = 0; i < num; i++) {
        const dml_eda_net_struc *s_net = &s_eda->nets[i];
        dml_eda_net_struc *d_net = &d_eda->nets[i];
        dml_edanets_copy_scalars(s_net, d_net);
        d_net->props.kind = EDA_PROPS_NET;
        if (s_net->num_subnets > 0) {
            d_net->subnets = (dml_eda_subnet_struc *)GEN_CALLOC(s_net->num_subnets, sizeof(dml_eda_subnet_struc));
            GEN_ASSERT(d_net->subnets != NULL, DML_EDA_STATUS_ALLOC);
        }
        d_net->num_subnets = d_net->alloc_subnets = s_net->num_subnets;
        for (int s = 0; s < s_net->num_subnets; s++) {
            const dml_eda_subnet_struc *s_subnet = &s_net->subnets[s];
            dml_eda_subnet_struc *d_subnet = &d_net->subnets[s];
            *d_subnet = *s_subnet;
            d_subnet->fids = nullptr;
            d_subnet->num_fids = d_subnet->alloc_fids = 0;
            if (s_subnet->num_fids > 0) {
                size_t size = (size_t)s_subnet->num_fids * sizeof(dml_eda_fid_struc);
                d_subnet->fids = (dml_eda_fid_struc *)GEN_MALLOC(size);
                GEN_ASSERT(d_subnet->fids != NULL, DML_EDA_STATUS_ALLOC);
                std::memcpy(d_subnet->fids, s_subnet->fids, size);
                d_subnet->num_fids = s_subnet->num_fids;
                GEN_RAISE(dml__eda_renumber_fids(s_edaid, d_edaid, d_subnet->fids, &d_subnet->num_fids));
            }
            d_subnet->alloc_fids = d_subnet->num_fids;
        }
        GEN_RAISE(dml__eda_copy_props(&s_net->props, &d_net->props, 1));
    }
    return E_OK;
}

/* dml__edanets_copy_net_attr_lyr
 *     Gives the destination EDA its net-attribute layer: the debug layer of
 *     its step by name; otherwise a copy of the source's layer (features
 *     and attributes, so every dummy_nf stays good) under another step, or
 *     the source's own layer, shared, within the same step. */
int dml__edanets_copy_net_attr_lyr(dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid)
{
    GEN_ASSERT(L_PTR(s_eda) && L_PTR(d_eda), DML_EDA_STATUS_ARG);
    d_eda->net_attr_lyr_shared = 0;
    if (s_eda->net_attr_lyrid == NULL_DID) {
        d_eda->net_attr_lyrid = NULL_DID;
        return E_OK;
    }
    int s_lyrid = s_eda->net_attr_lyrid;
    GEN_ASSERT(IS_LYR(s_lyrid), DML_EDA_STATUS_ARG);
    const char *name = dml_table[s_lyrid].name;
    if (dml_edanets_debug()) {
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name ? name : "", d_stpid, 0, &exists, &lyrid));
        GEN_ASSERT(exists, DML_EDA_STATUS_ARG);
        d_eda->net_attr_lyrid = lyrid;
        return E_OK;
    }
    if (ENT_PARENT(s_lyrid) == d_stpid) {
        d_eda->net_attr_lyrid = s_lyrid;
        d_eda->net_attr_lyr_shared = 1;
        return E_OK;
    }
    int d_lyrid = NULL_DID;
    GEN_RAISE(dml__data_copy(s_lyrid, d_stpid, name, &d_lyrid));
    GEN_ASSERT(IS_LYR(d_lyrid), DML_EDA_STATUS_ARG);
    d_eda->net_attr_lyrid = d_lyrid;
    return E_OK;
}

/* dml__edanets_free_nets
 *     Frees the nets, deletes the net-attribute layer (with its matrix row,
 *     which only the debug layer has) unless the layer is shared from
 *     another EDA, and frees the constraint tables. */
int dml__edanets_free_nets(dml_eda_struc *eda)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    int status = dml_edanets_free_net_array(eda->nets, eda->num_nets);
    if (eda->nets)
        GEN_FREE(eda->nets);
    eda->nets = nullptr;
    eda->num_nets = eda->alloc_nets = 0;
    GEN_RAISE(status);
    int lyrid = eda->net_attr_lyrid;
    if (IS_LYR(lyrid) && !eda->net_attr_lyr_shared) {
        int stpid = ENT_PARENT(lyrid), lstid = NULL_DID;
        if (IS_STP(stpid)) {
            dml_data_arg a = DML_ARG("job_lstid", &lstid);
            GEN_RAISE(dml__data_get(stpid, &a, 1));
        }
        if (lstid != NULL_DID) {
            dml_lst_elem cell;
            bool found = false;
            GEN_RAISE(dml__lst_lyr_cell(lyrid, &cell, &found));
            if (found)
                GEN_RAISE(dml__lst_delete_row(lstid, cell.row));
        }
        if (IS_LYR(lyrid))
            GEN_RAISE(dml__data_delete(lyrid));
    }
    eda->net_attr_lyrid = NULL_DID;
    eda->net_attr_lyr_shared = 0;
    GEN_RAISE(dml__edanets_free_constraints(eda));
    return E_OK;
}

/* dml__edanets_clear_nets
 *     Frees the nets as above and unlinks every toeprint of both sides and
 *     both component-layer forms from its net. */
int dml__edanets_clear_nets(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__edanets_free_nets(eda));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        for (int mode = COMP_FORCE_MODE_CAD; mode <= COMP_FORCE_MODE_RLQ; mode++) {
            int lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, mode, &lyrid));
            if (lyrid == NULL_DID)
                continue;
            GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
            dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
            GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
            for (int c = 0; c < lyr->num_comps; c++)
                for (int t = 0; t < lyr->comps[c].num_toeprints; t++) {
                    lyr->comps[c].toeprints[t].net_num = EDA_NET_NONE;
                    lyr->comps[c].toeprints[t].subnet_num = -1;
                }
        }
    return E_OK;
}

/* ---- Nets backups and the backup step ---- */

/* dml__edanets_free_nets_backup
 *     Frees a nets backup of num_nets nets. */
int dml__edanets_free_nets_backup(dml_eda_net_struc *backup, int num_nets)
{
    if (!backup)
        return E_OK;
    int status = dml_edanets_free_net_array(backup, num_nets);
    GEN_FREE(backup);
    GEN_RAISE(status);
    return E_OK;
}

/* One net into its backup record. */
static int dml_edanets_backup_net(const dml_eda_net_struc *net, dml_eda_net_struc *b_net)
{
    dml_edanets_copy_scalars(net, b_net);
    b_net->props.kind = net->props.kind;
    if (net->alloc_subnets == 0)
        return E_OK;
    GEN_ASSERT(net->alloc_subnets > 0, DML_EDA_STATUS_ARG);
    dml_eda_subnet_struc *subnets =
        (dml_eda_subnet_struc *)GEN_CALLOC(net->alloc_subnets, sizeof(dml_eda_subnet_struc));
    GEN_ASSERT(subnets != NULL, DML_EDA_STATUS_ALLOC);
    b_net->subnets = subnets;
    b_net->alloc_subnets = net->alloc_subnets;
    for (int s = 0; s < net->num_subnets; s++) {
        const dml_eda_subnet_struc *subnet = &net->subnets[s];
        subnets[s] = *subnet;
        subnets[s].fids = nullptr;
        subnets[s].num_fids = subnets[s].alloc_fids = 0;
        if (subnet->alloc_fids > 0) {
            subnets[s].fids = (dml_eda_fid_struc *)GEN_CALLOC(subnet->alloc_fids, sizeof(dml_eda_fid_struc));
            GEN_ASSERT(L_PTR(subnets[s].fids), DML_EDA_STATUS_ALLOC);
            if (subnet->num_fids > 0)
                std::memcpy(subnets[s].fids, subnet->fids, (size_t)subnet->num_fids * sizeof(dml_eda_fid_struc));
            subnets[s].alloc_fids = subnet->alloc_fids;
        }
        subnets[s].num_fids = subnet->num_fids;
        b_net->num_subnets = s + 1;
    }
    GEN_RAISE(dml__eda_copy_props(&net->props, &b_net->props, 1));
    return E_OK;
}

/* dml__edanets_backup_nets
 *     A copy of the net array (NULL for an EDA without net capacity); a
 *     failed copy frees what it had built. */
int dml__edanets_backup_nets(int edaid, dml_eda_net_struc **backup_p)
{
    GEN_ASSERT(L_PTR(backup_p), DML_EDA_STATUS_ARG);
    *backup_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->alloc_nets == 0)
        return E_OK;
    dml_eda_net_struc *nets_backup = (dml_eda_net_struc *)GEN_CALLOC(eda->alloc_nets, sizeof(dml_eda_net_struc));
    GEN_ASSERT(nets_backup != NULL, DML_EDA_STATUS_ALLOC);
    for (int i = 0; i < eda->num_nets; i++) {
        int status = dml_edanets_backup_net(&eda->nets[i], &nets_backup[i]);
        if (status != E_OK) {
            GEN_TRACE();
            dml__edanets_free_nets_backup(nets_backup, i + 1);
            return status;
        }
    }
    *backup_p = nets_backup;
    return E_OK;
}

/* The backup step's name of a step. */
static void dml_edanets_backup_name(int stpid, char *name, size_t size)
{
    std::snprintf(name, size, "%s_%d", DML_EDANETS_BACKUP_WORD, stpid);
}

/* Copies the attributes of every net's pad from one layer to another,
 * pad index for pad index, the attribute numbers translated. */
static int dml_edanets_copy_pad_atrs(const dml_eda_struc *eda, int s_lyrid, int d_lyrid,
                                     const int *s_nets, int num)
{
    int *table = nullptr, num_table = 0;
    GEN_RAISE(dml__fatr_atr_table(s_lyrid, d_lyrid, &table, &num_table));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        if (s_nets[i] < 0)
            continue;
        status = dml__fatr_copy_f_lyr(s_lyrid, s_nets[i], d_lyrid, eda->nets[i].dummy_nf, table, num_table, nullptr);
    }
    if (table)
        GEN_FREE(table);
    GEN_RAISE(status);
    return E_OK;
}

/* The backup EDA's contents: names, nets, layer, pad attributes, tables. */
static int dml_edanets_fill_backup(int edaid, int new_edaid, int new_stpid)
{
    dml_eda_struc *eda = DML_EDA_REC(edaid), *new_eda = DML_EDA_REC(new_edaid);
    if (eda->names.line_len > 0) {
        new_eda->names.line = (char *)GEN_MALLOC(eda->names.line_len);
        GEN_ASSERT(new_eda->names.line != NULL, DML_EDA_STATUS_ALLOC);
        std::memcpy(new_eda->names.line, eda->names.line, (size_t)eda->names.line_len);
        new_eda->names.line_len = new_eda->names.line_alloc = eda->names.line_len;
        new_eda->names.td = 0;
    }
    GEN_RAISE(dml__edanets_copy_nets(edaid, new_edaid));
    GEN_RAISE(dml__edanets_copy_net_attr_lyr(eda, new_eda, new_stpid));
    int num = eda->num_nets;
    int *pads = (int *)GEN_MALLOC((size_t)(num > 0 ? num : 1) * sizeof(int));
    GEN_ASSERT(pads != NULL, DML_EDA_STATUS_ALLOC);
    for (int i = 0; i < num; i++)
        pads[i] = eda->nets[i].dummy_nf;
    int status = dml_edanets_copy_pad_atrs(new_eda, eda->net_attr_lyrid, new_eda->net_attr_lyrid, pads, num);
    GEN_FREE(pads);
    GEN_RAISE(status);
    GEN_RAISE(dml__edanets_copy_constraints(eda, new_eda, new_stpid, 1));
    return E_OK;
}

/* dml__edanets_backup_net_attr
 *     Copies the net attributes and constraint tables of a step into its
 *     backup step (a temporary step of the job with a temporary EDA "eda");
 *     an existing backup step is answered as it is. NULL_DID for an EDA
 *     without net-attribute layer. */
int dml__edanets_backup_net_attr(int edaid, int *backup_edaid_p)
{
    GEN_ASSERT(L_PTR(backup_edaid_p), DML_EDA_STATUS_ARG);
    *backup_edaid_p = NULL_DID;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->net_attr_lyrid == NULL_DID)
        return E_OK;
    int stpid = ENT_PARENT(edaid), jobid = NULL_DID;
    dml_data_arg a = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(stpid, &a, 1));
    char name[LEN_NAME + 1];
    dml_edanets_backup_name(stpid, name, sizeof name);
    int32_t exists = 0;
    int new_stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, jobid, 0, &exists, &new_stpid));
    if (exists) {
        GEN_ASSERT(IS_STP(new_stpid), DML_EDA_STATUS_ARG);
        GEN_RAISE(dml__eda_get_edaid(new_stpid, backup_edaid_p));
        return E_OK;
    }
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, name, jobid, 1, &new_stpid));
    int new_edaid = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_EDA, "eda", new_stpid, 1, &new_edaid));
    dml_eda_struc *new_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda_ptr(new_edaid, &new_eda));
    GEN_ASSERT(L_PTR(new_eda), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_build_f_ref_tables(edaid));
    int status = dml_edanets_fill_backup(edaid, new_edaid, new_stpid);
    dml__eda_free_f_ref_tables();
    GEN_RAISE(status);
    *backup_edaid_p = new_edaid;
    return E_OK;
}

/* dml__edanets_restore_net_attr
 *     Copies the net attributes (by net name) and the constraint tables
 *     back from the backup step, then deletes the backup step. */
int dml__edanets_restore_net_attr(int edaid, int backup_edaid)
{
    if (backup_edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr, *b_eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_get_eda(backup_edaid, &b_eda));
    if (b_eda->net_attr_lyrid == NULL_DID)
        return E_OK;
    int backup_stpid = ENT_PARENT(backup_edaid);
    char assumed_backup_step_name[LEN_NAME + 1];
    dml_edanets_backup_name(ENT_PARENT(edaid), assumed_backup_step_name, sizeof assumed_backup_step_name);
    const char *backup_step_name = dml_table[backup_stpid].name;
    GEN_ASSERT(strcmp(backup_step_name, assumed_backup_step_name) == 0, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__edanets_get_net_attr_lyr_create(edaid, nullptr));
    eda = DML_EDA_REC(edaid);
    int num = eda->num_nets;
    int *pads = (int *)GEN_MALLOC((size_t)(num > 0 ? num : 1) * sizeof(int));
    GEN_ASSERT(pads != NULL, DML_EDA_STATUS_ALLOC);
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        pads[i] = -1;
        const char *net_name = EDA_NAME(eda, eda->nets[i].name_ix);
        if (!GEN_CHECK(L_PTR(net_name))) {
            status = DML_EDA_STATUS_ARG;
            break;
        }
        int b_net = -1;
        status = dml__eda_find_net(backup_edaid, net_name, &b_net);
        if (status != E_OK || b_net < 0)
            continue;
        pads[i] = b_eda->nets[b_net].dummy_nf;
        status = dml__eda_copy_props(&b_eda->nets[b_net].props, &eda->nets[i].props, 1);
    }
    if (status == E_OK)
        status = dml_edanets_copy_pad_atrs(eda, b_eda->net_attr_lyrid, eda->net_attr_lyrid, pads, num);
    GEN_FREE(pads);
    GEN_RAISE(status);
    GEN_RAISE(dml__edanets_copy_constraints(b_eda, eda, ENT_PARENT(edaid), 1));
    GEN_RAISE(dml__data_delete(backup_stpid));
    return E_OK;
}

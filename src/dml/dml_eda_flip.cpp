/* dml_eda_flip.cpp
 *     Keeping a step's EDA data tied to its layers when they change: the
 *     EDA of a flipped step, components moved with their features, the
 *     tests for and the cutting of feature and toeprint links, detaching
 *     the maker-library components from the nets, the count of packages by
 *     library origin, and small accessors of nets and feature links. */
#include "dml.h"

#include <cstring>
#include <vector>

/* ---- Flipped steps ---- */

/* dml__eda_flip_stp_eda
 *     Makes the EDA of a step whose layers were copied flipped consistent:
 *     nets (with their net-attribute layer and constraint tables), feature
 *     groups, EDA layers and point backs go; the top and bottom component
 *     layers change sides and every component's mirror bit is inverted. */
int dml__eda_flip_stp_eda(int source_stpid, int dest_stpid, int edaid)
{
    GEN_ASSERT(IS_STP(source_stpid) && IS_STP(dest_stpid), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__edanets_free_nets(eda));
    GEN_RAISE(dml__eda_free_fgroups(eda));
    GEN_RAISE(dml__eda_free_lyrs(eda));
    eda->net_attr_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_clear_point_backs(edaid));
    int top = eda->side[EDA_SIDE_TOP].lyrid;
    eda->side[EDA_SIDE_TOP].lyrid = eda->side[EDA_SIDE_BOT].lyrid;
    eda->side[EDA_SIDE_BOT].lyrid = top;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = eda->side[side].lyrid;
        if (!IS_LYR(lyrid))
            continue;
        int lyr_comp = side == EDA_SIDE_TOP ? LYR_COMP_TOP : LYR_COMP_BOT;
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        lyr->lyr_comp = lyr_comp;
        if (IS_LYR(lyr->rlq_lyrid))
            dml_table[lyr->rlq_lyrid].ptr.lyr->lyr_comp = lyr_comp;
    }
    for (int force_mode : {COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ})
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
            int num = 0;
            GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, force_mode, 1, &num));
            for (int i = 0; i < num; i++) {
                dml_eda_comp_struc *comp = nullptr;
                GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, i, &comp));
                comp->flags ^= EDA_COMP_MIRROR;
            }
        }
    return E_OK;
}

/* dml__eda_trans_comps
 *     Moves the components of the CAD and parts-library layers of both
 *     sides with the change applied to their features; *num_changed_p is
 *     the number moved on all of them. */
int dml__eda_trans_comps(int edaid, int travel_mode, const dml_f_change_struc *change, const mat_trans_struc *trans,
                         int *num_changed_p)
{
    GEN_ASSERT(IS_EDA(edaid) && L_PTR(num_changed_p), DML_EDA_STATUS_ARG);
    *num_changed_p = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        for (int force_mode : {COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ}) {
            int lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
            if (!IS_LYR(lyrid))
                continue;
            int num = 0;
            GEN_RAISE(dml__eda_trans_lyr_comps(lyrid, travel_mode, change, trans, &num));
            *num_changed_p += num;
        }
    return E_OK;
}

/* ---- Link tests and cutting ---- */

/* dml__eda_point_backs_test
 *     Sets *fid_link_p when the point-back table holds an entry. */
int dml__eda_point_backs_test(int edaid, uint8_t *fid_link_p)
{
    GEN_ASSERT(L_PTR(fid_link_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->point_backs && eda->num_point_backs > 0)
        *fid_link_p = 1;
    return E_OK;
}

/* dml__eda_subnet_links_test
 *     Walks the subnets: a linked toeprint subnet sets *toep_link_p, a
 *     subnet with fids *fid_link_p (each when given); stops once every
 *     asked byte is set. */
int dml__eda_subnet_links_test(int edaid, uint8_t *fid_link_p, uint8_t *toep_link_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    auto done = [&] { return (!fid_link_p || *fid_link_p) && (!toep_link_p || *toep_link_p); };
    for (int n = 0; n < eda->num_nets && !done(); n++) {
        const dml_eda_net_struc *net = &eda->nets[n];
        for (int s = 0; s < net->num_subnets && !done(); s++) {
            const dml_eda_subnet_struc *sub = &net->subnets[s];
            if (toep_link_p && sub->type == EDA_SUBNET_TOEP && (sub->p1 >= 0 || sub->p2 >= 0 || sub->p3 >= 0))
                *toep_link_p = 1;
            if (fid_link_p && sub->num_fids > 0)
                *fid_link_p = 1;
        }
    }
    return E_OK;
}

/* Tests (toep_link_p given) or clears the net links of the toeprints of
 * one component layer; a cleared layer that had links is marked changed. */
static int dml_eda_toeps_of_lyr(int lyrid, uint8_t *toep_link_p)
{
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    bool changed = false;
    for (int c = 0; c < lyr->num_comps; c++) {
        dml_eda_comp_struc *comp = &lyr->comps[c];
        for (int t = 0; t < comp->num_toeprints; t++) {
            dml_eda_toep_struc *toep = &comp->toeprints[t];
            if (toep->net_num == EDA_NET_NONE && toep->subnet_num == -1)
                continue;
            if (toep_link_p) {
                *toep_link_p = 1;
                return E_OK;
            }
            toep->net_num = EDA_NET_NONE;
            toep->subnet_num = -1;
            changed = true;
        }
    }
    if (changed)
        GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__eda_toep_links_test
 *     With toep_link_p: sets it when a toeprint of the side's components
 *     (its parts-library layer's when paired) is on a net; an unread CAD
 *     layer is skipped. Without: every toeprint of the side's CAD layer and
 *     of its partner leaves its net. */
int dml__eda_toep_links_test(int edaid, int side, uint8_t *toep_link_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    int cad_lyrid = eda->side[side].lyrid;
    if (cad_lyrid == NULL_DID)
        return E_OK;
    if (toep_link_p && VALID_ID(cad_lyrid) && !dml_table[cad_lyrid].is_read)
        return E_OK;
    GEN_ASSERT(IS_LYR(cad_lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *comp_lyr = dml_table[cad_lyrid].ptr.lyr;
    GEN_ASSERT(comp_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(cad_lyrid, 0));
    int rlq_lyrid = dml_table[cad_lyrid].ptr.lyr->rlq_lyrid;
    int examined = cad_lyrid;
    if (rlq_lyrid != NULL_DID) {
        if (dml_table[cad_lyrid].is_read) {
            GEN_ASSERT(IS_LYR(rlq_lyrid), DML_EDA_STATUS_ARG);
            comp_lyr = dml_table[rlq_lyrid].ptr.lyr;
            GEN_ASSERT(comp_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
            examined = rlq_lyrid;
        } else {
            gen__log_echo_off();
            GEN_CHECK(rlq_lyrid == NULL_DID);
            gen__log_echo_on();
        }
    }
    GEN_RAISE(dml_eda_toeps_of_lyr(examined, toep_link_p));
    if (!toep_link_p && examined != cad_lyrid)
        GEN_RAISE(dml_eda_toeps_of_lyr(cad_lyrid, nullptr));
    return E_OK;
}

/* dml__eda_links_exist
 *     Whether the EDA has feature links (a point back or a subnet fid) and
 *     toeprint links (a linked toeprint subnet or a toeprint on a net); at
 *     least one out byte must be given. */
int dml__eda_links_exist(int edaid, uint8_t *fid_link_exists, uint8_t *toep_link_exists)
{
    GEN_ASSERT(L_PTR(fid_link_exists) || L_PTR(toep_link_exists), DML_EDA_STATUS_ARG);
    uint8_t *fid_p = L_PTR(fid_link_exists) ? fid_link_exists : nullptr;
    uint8_t *toep_p = L_PTR(toep_link_exists) ? toep_link_exists : nullptr;
    if (fid_p)
        *fid_p = 0;
    if (toep_p)
        *toep_p = 0;
    if (fid_p) {
        GEN_RAISE(dml__eda_point_backs_test(edaid, fid_p));
        if (!*fid_p)
            GEN_RAISE(dml__eda_subnet_links_test(edaid, fid_p, toep_p));
        else if (!toep_p)
            return E_OK;
    }
    if (toep_p && !*toep_p)
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT && !*toep_p; side++)
            GEN_RAISE(dml__eda_toep_links_test(edaid, side, toep_p));
    return E_OK;
}

/* dml__eda_clear_point_backs
 *     Empties the point-back table. */
int dml__eda_clear_point_backs(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->point_backs)
        GEN_FREE(eda->point_backs);
    eda->point_backs = nullptr;
    eda->num_point_backs = eda->alloc_point_backs = 0;
    eda->point_backs_sorted = 0;
    return E_OK;
}

/* dml__eda_clear_links
 *     Cuts every link: the point backs go, toeprint subnets become vias
 *     without component, every subnet loses its fids, and no toeprint
 *     stays on a net. */
int dml__eda_clear_links(int edaid)
{
    GEN_RAISE(dml__eda_clear_point_backs(edaid));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int n = 0; n < eda->num_nets; n++) {
        dml_eda_net_struc *net = &eda->nets[n];
        for (int s = 0; s < net->num_subnets; s++) {
            dml_eda_subnet_struc *sub = &net->subnets[s];
            if (sub->type == EDA_SUBNET_TOEP) {
                sub->p1 = sub->p2 = sub->p3 = -1;
                sub->type = EDA_SUBNET_VIA;
            }
            if (sub->fids)
                GEN_FREE(sub->fids);
            sub->fids = nullptr;
            sub->num_fids = sub->alloc_fids = 0;
        }
    }
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        GEN_RAISE(dml__eda_toep_links_test(edaid, side, nullptr));
    return E_OK;
}

/* dml__eda_clear_fgroup_fids
 *     Frees the fids of every feature group; *had_fids_p (when given) is
 *     set when a group had any. */
int dml__eda_clear_fgroup_fids(int edaid, uint8_t *had_fids_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (L_PTR(had_fids_p))
        *had_fids_p = 0;
    for (int g = 0; g < eda->num_fgroups; g++) {
        dml_eda_fgroup_struc *fgroup = &eda->fgroups[g];
        if (fgroup->num_fids > 0 && L_PTR(had_fids_p))
            *had_fids_p = 1;
        if (fgroup->fids)
            GEN_FREE(fgroup->fids);
        fgroup->fids = nullptr;
        fgroup->num_fids = fgroup->alloc_fids = 0;
    }
    return E_OK;
}

/* dml__eda_delete_tmp_lyr
 *     Deletes a temporary layer; any other id is left alone. */
int dml__eda_delete_tmp_lyr(int lyrid)
{
    if (lyrid == NULL_DID || !VALID_ID(lyrid))
        return E_OK;
    uint8_t temporary = 0;
    GEN_RAISE(dml__data_get_temporary(lyrid, &temporary));
    if (temporary)
        GEN_RAISE(dml__data_delete(lyrid));
    return E_OK;
}

/* ---- Package counts ---- */

/* dml__eda_count_rlq_pkgs
 *     Counts the packages by origin: maker's library (origin 1), user's
 *     library (a name starting with "*"), CAD (the rest). No EDA: zeros. */
int dml__eda_count_rlq_pkgs(int edaid, int *cad_p, int *user_p, int *maker_p)
{
    GEN_ASSERT(L_PTR(cad_p) && L_PTR(user_p) && L_PTR(maker_p), DML_EDA_STATUS_ARG);
    *cad_p = *user_p = *maker_p = 0;
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_pkgs; i++) {
        const dml_eda_pkg_struc *pkg = &eda->pkgs[i];
        const char *name = EDA_NAME(eda, pkg->name_ix);
        if (pkg->pkg_origin == 1)
            (*maker_p)++;
        else if (name && name[0] == '*')
            (*user_p)++;
        else
            (*cad_p)++;
    }
    return E_OK;
}

/* ---- Detaching maker-library components ---- */

/* dml__eda_rlq_lyr_to_cad
 *     Resets every maker-library component of a side's parts-library layer
 *     to its CAD component (package, toeprints, placement). */
int dml__eda_rlq_lyr_to_cad(int edaid, int side)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_RLQ, 1, &num));
    for (int i = 0; i < num; i++) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, i, &comp));
        if (IS_BOUNDED(comp->pkg_num, eda->num_pkgs) && eda->pkgs[comp->pkg_num].pkg_origin == 1)
            GEN_RAISE(dml__eda_reset_rlq_comp(edaid, side, i, 1));
    }
    return E_OK;
}

/* dml__eda_rlq_lyr_finish
 *     Rebuilds the features of a side's parts-library layer from its
 *     components and marks it changed. */
int dml__eda_rlq_lyr_finish(int edaid, int side)
{
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &lyrid));
    if (!IS_LYR(lyrid))
        return E_OK;
    GEN_RAISE(dml__eda_update_comp_lyr(edaid, side, COMP_FORCE_MODE_RLQ, -1, 1));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* Cuts the toeprint links of maker-library components, resets the
 * parts-library layers and turns the unlinked toeprint subnets into vias. */
static int dml_eda_rlq_detach(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    bool read[2] = {false, false};
    for (int n = 0; n < eda->num_nets; n++)
        for (int s = 0; s < eda->nets[n].num_subnets; s++) {
            dml_eda_subnet_struc *sub = &eda->nets[n].subnets[s];
            if (sub->type != EDA_SUBNET_TOEP)
                continue;
            int comp_num = sub->p1, side = sub->p2;
            if (comp_num >= 0 && side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT) {
                if (!read[side]) {
                    int num = 0;
                    GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
                    read[side] = true;
                }
                dml_eda_comp_struc *comp = nullptr;
                GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
                if (!(IS_BOUNDED(comp->pkg_num, eda->num_pkgs) && eda->pkgs[comp->pkg_num].pkg_origin == 1))
                    continue;
            }
            sub->p1 = sub->p2 = sub->p3 = -1;
        }
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        GEN_RAISE(dml__eda_rlq_lyr_to_cad(edaid, side));
    for (int n = 0; n < eda->num_nets; n++)
        for (int s = 0; s < eda->nets[n].num_subnets; s++) {
            dml_eda_subnet_struc *sub = &eda->nets[n].subnets[s];
            if (sub->type == EDA_SUBNET_TOEP && sub->p1 < 0) {
                sub->type = EDA_SUBNET_VIA;
                sub->num_fids = 0;
            }
        }
    return E_OK;
}

/* Puts a nets backup in place of the record's nets. */
static int dml_eda_nets_restore(int edaid, dml_eda_net_struc *backup)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int status = dml__edanets_free_nets_backup(eda->nets, eda->num_nets);
    eda->nets = backup;
    if (!backup)
        eda->num_nets = eda->alloc_nets = 0;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_rlq_detach_begin
 *     Detaches the maker-library components from the nets; *nets_backup_p
 *     receives the nets as they were, for dml__eda_rlq_detach_end. On a
 *     failure the nets are restored and the backup is consumed. */
int dml__eda_rlq_detach_begin(int edaid, dml_eda_net_struc **nets_backup_p)
{
    GEN_ASSERT(L_PTR(nets_backup_p), DML_EDA_STATUS_ARG);
    *nets_backup_p = nullptr;
    dml_eda_net_struc *backup = nullptr;
    GEN_RAISE(dml__edanets_backup_nets(edaid, &backup));
    int status = dml_eda_rlq_detach(edaid);
    if (status != E_OK) {
        GEN_TRACE();
        dml_eda_nets_restore(edaid, backup);
        return status;
    }
    *nets_backup_p = backup;
    return E_OK;
}

/* dml__eda_rlq_detach_end
 *     Puts the nets backup (when given) back in place of the record's nets
 *     and finishes the parts-library layers. */
int dml__eda_rlq_detach_end(int edaid, dml_eda_net_struc *nets_backup)
{
    if (nets_backup)
        GEN_RAISE(dml_eda_nets_restore(edaid, nets_backup));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        GEN_RAISE(dml__eda_rlq_lyr_finish(edaid, side));
    return E_OK;
}

/* ---- Accessors ---- */

/* dml__eda_get_feat_names
 *     The net, component and pin names of a feature's links (each NULL
 *     when it has none); pointers into the name pool. */
int dml__eda_get_feat_names(int edaid, int lyrid, const int *f_ref, const char **net_name_p,
                            const char **comp_name_p, const char **pin_name_p)
{
    GEN_ASSERT(L_PTR(net_name_p) && L_PTR(comp_name_p) && L_PTR(pin_name_p), DML_EDA_STATUS_ARG);
    *net_name_p = *comp_name_p = *pin_name_p = nullptr;
    if (!IS_EDA(edaid) || !IS_LYR(lyrid) || !L_PTR(f_ref))
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int net = -1, subnet = -1, comp_num = -1, side = 0, toep = -1;
    GEN_RAISE(dml__eda_get_feat_link(edaid, lyrid, f_ref[2], &net, &subnet, &comp_num, &side, &toep));
    if (IS_BOUNDED(net, eda->num_nets))
        *net_name_p = EDA_NAME(eda, eda->nets[net].name_ix);
    if (comp_num < 0)
        return E_OK;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    *comp_name_p = EDA_NAME(eda, comp->name_ix);
    if (IS_BOUNDED(toep, comp->num_toeprints))
        *pin_name_p = EDA_NAME(eda, comp->toeprints[toep].name_ix);
    return E_OK;
}

/* dml__eda_get_net_info
 *     A net's number of subnets, name index and name hash (each given
 *     when its pointer is valid). */
int dml__eda_get_net_info(int edaid, int net_num, int *num_subnets_p, int *name_ix_p, int *hash_p)
{
    dml_eda_net_struc *net = nullptr;
    GEN_RAISE(dml__eda_get_net(edaid, net_num, &net));
    if (L_PTR(num_subnets_p))
        *num_subnets_p = net->num_subnets;
    if (L_PTR(name_ix_p))
        *name_ix_p = net->name_ix;
    if (L_PTR(hash_p))
        *hash_p = net->hash;
    return E_OK;
}

/* dml__eda_get_subnet_info
 *     A subnet's kind and number of fids. */
int dml__eda_get_subnet_info(int edaid, int net_num, int subnet_num, int *type_p, int *num_fids_p)
{
    dml_eda_subnet_struc *sub = nullptr;
    GEN_RAISE(dml__eda_get_subnet(edaid, net_num, subnet_num, &sub));
    if (L_PTR(type_p))
        *type_p = sub->type;
    if (L_PTR(num_fids_p))
        *num_fids_p = sub->num_fids;
    return E_OK;
}

/* dml__eda_count_cpn
 *     The number of components of both sides whose BOM part has the given
 *     customer part number (none given: 0). */
int dml__eda_count_cpn(int edaid, const char *cpn, int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), DML_EDA_STATUS_ARG);
    *count_p = 0;
    if (edaid == NULL_DID || !L_PTR(cpn))
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
        for (int i = 0; i < num; i++) {
            dml_eda_comp_struc *comp = nullptr;
            GEN_RAISE(dml__eda_get_comp(edaid, side, i, &comp));
            if (comp->ext.num_cp <= 0 || !comp->ext.cp)
                continue;
            const char *comp_cpn = EDA_NAME(eda, comp->ext.cp[0].cust_part_num.name_ix);
            if (!STREMPTY(comp_cpn) && gen__str_cmp(comp_cpn, cpn) == 0)
                (*count_p)++;
        }
    }
    return E_OK;
}

/* dml__eda_clear_rlq_avl_choice
 *     Clears the parts-library MPN and vendor of every chosen AVL entry of
 *     a component of the side's parts-library layer. */
int dml__eda_clear_rlq_avl_choice(int edaid, int side, int comp_num)
{
    GEN_ASSERT(edaid != NULL_DID, DML_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp));
    if (comp->ext.num_cp <= 0)
        return E_OK;
    dml_eda_cp_struc *cp = comp->ext.cp;
    GEN_ASSERT(L_PTR(cp), DML_EDA_STATUS_ARG);
    for (int m = 0; m < cp->num_mp; m++)
        if (cp->mp[m].chosen) {
            cp->mp[m].rlq_mpn.name_ix = 0;
            cp->mp[m].rlq_vcode.name_ix = 0;
        }
    return E_OK;
}

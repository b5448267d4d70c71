/* dml_eda_lib.cpp
 *     Component layers and their parts-library partners: creating a side's
 *     CAD component layer in the matrix and linking it into the EDA of every
 *     step, creating or refilling the partner from its CAD layer, releasing
 *     components and component layers, and resetting a parts-library
 *     component to its CAD counterpart. */
#include "dml.h"

#include <cstdio>
#include <cstring>

/* ---- Releasing ---- */

static void dml_eda_free_desc(dml_eda_desc_struc *desc)
{
    if (desc->elem)
        GEN_FREE(desc->elem);
    desc->elem = nullptr;
    desc->num = desc->alloc = 0;
}

/* dml__eda_free_comp_ext
 *     Frees a component's BOM part: its description, every AVL entry's
 *     description and the AVL; the part record is cleared. */
int dml__eda_free_comp_ext(dml_eda_comp_struc *comp)
{
    GEN_ASSERT(L_PTR(comp), DML_EDA_STATUS_ARG);
    if (comp->ext.num_cp <= 0 || !comp->ext.cp)
        return E_OK;
    dml_eda_cp_struc *cp = &comp->ext.cp[0];
    dml_eda_free_desc(&cp->desc);
    for (int m = 0; m < cp->num_mp; m++)
        dml_eda_free_desc(&cp->mp[m].desc);
    if (cp->mp)
        GEN_FREE(cp->mp);
    std::memset(cp, 0, sizeof(*cp));
    comp->ext.num_cp = 0;
    return E_OK;
}

/* dml__eda_free_comp_data
 *     Frees what a component owns: toeprints with their properties, its
 *     properties, its BOM part and array, its envelope. */
int dml__eda_free_comp_data(dml_eda_comp_struc *comp)
{
    GEN_ASSERT(L_PTR(comp), DML_EDA_STATUS_ARG);
    for (int t = 0; t < comp->num_toeprints; t++)
        GEN_RAISE(dml__eda_free_props(&comp->toeprints[t].props));
    if (comp->toeprints)
        GEN_FREE(comp->toeprints);
    comp->toeprints = nullptr;
    comp->num_toeprints = comp->alloc_toeprints = 0;
    GEN_RAISE(dml__eda_free_props(&comp->props));
    GEN_RAISE(dml__eda_free_comp_ext(comp));
    if (comp->ext.cp)
        GEN_FREE(comp->ext.cp);
    comp->ext.cp = nullptr;
    comp->ext.num_cp = comp->ext.alloc_cp = 0;
    GEN_RAISE(dml__eda_reset_comp_envelope(comp));
    return E_OK;
}

/* dml__eda_free_comp_lyr
 *     Frees every component of a component layer and empties its array;
 *     the layer's features stay. A layer of another type that holds no
 *     components has nothing to free (the entity store releases every layer
 *     that carries a side this way). */
int dml__eda_free_comp_lyr(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (lyr->type != DML_LYR_TYPE_COMP && lyr->num_comps == 0 && !lyr->comps)
        return E_OK;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    for (int i = 0; i < lyr->num_comps; i++)
        GEN_RAISE(dml__eda_free_comp_data(&lyr->comps[i]));
    if (lyr->comps)
        GEN_FREE(lyr->comps);
    lyr->comps = nullptr;
    lyr->num_comps = lyr->alloc_comps = 0;
    return E_OK;
}

/* ---- The CAD component layer of a side ---- */

/* The matrix row for a side's new component layer: the first board row
 * for the top, the first row after the board rows that is not board for
 * the bottom, else the row after the last. */
static int dml_eda_comp_lyr_row(int lstid, int side, int *row_p)
{
    int pos = 0, row = -1;
    bool found = true, seen_board = false;
    dml_lst_elem e;
    while (found && row < 0) {
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, -1, DML_LYR_CONTEXT_OR_ALL, -1, &pos, &e, &found));
        if (!found)
            break;
        bool board = e.u.lyr.context == DML_LYR_CONTEXT_BOARD;
        if (side == EDA_SIDE_TOP && board)
            row = e.row;
        else if (side == EDA_SIDE_BOT && !board && seen_board)
            row = e.row;
        seen_board = seen_board || board;
    }
    if (row < 0) {
        int last = 0;
        GEN_RAISE(dml__lst_last_row(lstid, &last));
        row = last + 1;
    }
    *row_p = row;
    return E_OK;
}

/* Links the component layer of a side by name into the EDA of a step,
 * creating the EDA when the step has none. */
static int dml_eda_link_comp_lyr(int stpid, int side, const char *name)
{
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID) {
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_EDA, "eda", stpid, 0, &edaid));
        GEN_RAISE(dml__data_mark_changed(edaid));
    }
    int32_t exists = 0;
    int comp_lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &comp_lyrid));
    GEN_ASSERT(comp_lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    dml_data_arg arg = DML_ARG("lyr_comp", side == EDA_SIDE_TOP ? LYR_COMP_TOP : LYR_COMP_BOT);
    GEN_RAISE(dml__data_set(comp_lyrid, &arg, 1));
    GEN_RAISE(dml__eda_set_comp_lyr(edaid, side, comp_lyrid));
    dml_inform_struc inform;
    GEN_RAISE(dml__data_inform_init(comp_lyrid, &inform));
    inform.act = 1;
    GEN_RAISE(dml__data_inform(&inform));
    return E_OK;
}

/* dml__eda_create_comp_lyr
 *     Creates the CAD component layer of a side ("comp_+_top" or
 *     "comp_+_bot") in the matrix, or empties it when it exists, and links
 *     it into the EDA of every step of the job; gives the layer of the
 *     EDA's own step. */
int dml__eda_create_comp_lyr(int edaid, int side, int *lyrid_p)
{
    GEN_ASSERT(L_PTR(lyrid_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(side == EDA_SIDE_TOP || side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    *lyrid_p = NULL_DID;
    int stpid = ENT_PARENT(edaid);
    int lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    GEN_ASSERT(IS_LST(lstid), DML_EDA_STATUS_ARG);

    dml_lst_elem row;
    std::memset(&row, 0, sizeof(row));
    row.type = DML_LST_LYR;
    row.col = 0;
    row.u.lyr.type = DML_LYR_TYPE_COMP;
    row.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    row.u.lyr.polarity = 0;
    char name[LEN_NAME + 1];
    std::snprintf(name, sizeof(name), "%s%s", "comp_+_", side == EDA_SIDE_TOP ? "top" : "bot");
    gen__str_cpy(row.u.lyr.name, name, LEN_NAME);
    GEN_RAISE(dml_eda_comp_lyr_row(lstid, side, &row.row));

    int exists = 0, lyrid = NULL_DID;
    GEN_RAISE(dml__data_lyr_add(stpid, name, &row, 0, &exists, &lyrid));
    if (exists) {
        GEN_RAISE(dml__eda_clear_comp_lyr(lyrid));
        if (dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP)
            GEN_RAISE(dml__eda_free_comp_lyr(lyrid));
    }

    int jobid = ENT_PARENT(stpid);
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++)
        if (IS_STP(kids.ids[i]) && !dml_table[kids.ids[i]].temporary)
            status = dml_eda_link_comp_lyr(kids.ids[i], side, name);
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, lyrid_p));
    return E_OK;
}

/* ---- Parts-library partners ---- */

/* Sets the lyr_comp of a layer record. */
static void dml_eda_set_lyr_comp(int lyrid, int lyr_comp)
{
    dml_table[lyrid].ptr.lyr->lyr_comp = lyr_comp;
}

/* Copies the CAD layer's limits and features into its partner, both
 * layers' sides held off meanwhile and set to the CAD value afterwards. */
static int dml_eda_copy_to_partner(int cad_lyrid, int lyrid)
{
    GEN_RAISE(dml__eda_copy_comp_lyr(cad_lyrid, lyrid));
    int cad_lyr_comp = dml_table[cad_lyrid].ptr.lyr->lyr_comp;
    dml_eda_set_lyr_comp(cad_lyrid, LYR_COMP_NONE);
    dml_eda_set_lyr_comp(lyrid, LYR_COMP_NONE);
    const dml_lyr_struc *cad = dml_table[cad_lyrid].ptr.lyr;
    dml_lyr_struc *rlq = dml_table[lyrid].ptr.lyr;
    rlq->limits = cad->limits;
    rlq->ff_limits = cad->ff_limits;
    rlq->x_ffb = cad->x_ffb;
    rlq->y_ffb = cad->y_ffb;
    int status = dml__fglobal_copy(cad_lyrid, lyrid, nullptr);
    dml_eda_set_lyr_comp(cad_lyrid, cad_lyr_comp);
    dml_eda_set_lyr_comp(lyrid, cad_lyr_comp);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_create_rlq_lyr
 *     The parts-library partner of a side's CAD layer: a temporary layer of
 *     the step, made when missing, emptied when reused; with copy set it
 *     receives the CAD layer's components and features. */
int dml__eda_create_rlq_lyr(int edaid, int side, int copy, int *lyrid_p)
{
    GEN_ASSERT(L_PTR(lyrid_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(side == EDA_SIDE_TOP || side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    *lyrid_p = NULL_DID;
    int cad_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &cad_lyrid));
    GEN_ASSERT(IS_LYR(cad_lyrid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(dml_table[cad_lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    int lyrid = dml_table[cad_lyrid].ptr.lyr->rlq_lyrid;
    if (!IS_LYR(lyrid)) {
        GEN_RAISE(dml__data_tmp_lyr_create(ENT_PARENT(edaid), &lyrid));
        GEN_ASSERT(lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    }
    dml_table[lyrid].ptr.lyr->type = DML_LYR_TYPE_COMP;
    GEN_RAISE(dml__eda_clear_comp_lyr(lyrid));
    GEN_RAISE(dml__eda_free_comp_lyr(lyrid));
    if (copy)
        GEN_RAISE(dml_eda_copy_to_partner(cad_lyrid, lyrid));
    dml_table[cad_lyrid].ptr.lyr->rlq_lyrid = lyrid;
    dml_eda_set_lyr_comp(lyrid, dml_table[cad_lyrid].ptr.lyr->lyr_comp);
    *lyrid_p = lyrid;
    return E_OK;
}

/* Deletes the features of a component's toeprints on a component layer,
 * its side held off meanwhile and restored in every case. */
static int dml_eda_delete_toep_feats(int edaid, int lyrid, const dml_eda_comp_struc *comp)
{
    int lyr_comp = dml_table[lyrid].ptr.lyr->lyr_comp;
    dml_eda_set_lyr_comp(lyrid, LYR_COMP_NONE);
    int status = E_OK;
    for (int t = 0; t < comp->num_toeprints && status == E_OK; t++) {
        int nf = comp->toeprints[t].nf;
        const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        if (nf <= 0 || !IS_BOUNDED(nf, lyr->num_f) || F_DELETE(DML_LYR_F(lyr) + nf))
            continue;
        status = dml__f_delete(lyrid, nf, 1, 0, nullptr);
        if (status == E_OK)
            status = dml__data_mark_changed(edaid);
    }
    dml_eda_set_lyr_comp(lyrid, lyr_comp);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_reset_rlq_comp
 *     Makes a parts-library component a copy of the CAD component of the
 *     same number: its package, its toeprints (without features, nets or
 *     properties) and, with placement set, its mirror, rotation and
 *     position. Its features are built again by the caller. */
int dml__eda_reset_rlq_comp(int edaid, int side, int comp_num, int placement)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp_rlq = nullptr, *comp_cad = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp_rlq));
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, comp_num, &comp_cad));
    GEN_ASSERT(IS_BOUNDED(comp_rlq->pkg_num, eda->num_pkgs), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(comp_cad->pkg_num, eda->num_pkgs), DML_EDA_STATUS_ARG);
    comp_rlq->pkg_num = comp_cad->pkg_num;
    int rlq_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &rlq_lyrid));
    if (IS_LYR(rlq_lyrid))
        GEN_RAISE(dml_eda_delete_toep_feats(edaid, rlq_lyrid, comp_rlq));

    for (int t = 0; t < comp_rlq->num_toeprints; t++)
        GEN_RAISE(dml__eda_free_props(&comp_rlq->toeprints[t].props));
    if (comp_rlq->toeprints)
        GEN_FREE(comp_rlq->toeprints);
    comp_rlq->toeprints = nullptr;
    comp_rlq->num_toeprints = comp_rlq->alloc_toeprints = 0;
    if (comp_cad->num_toeprints > 0) {
        comp_rlq->toeprints =
            (dml_eda_toep_struc *)GEN_CALLOC(comp_cad->num_toeprints, sizeof(dml_eda_toep_struc));
        GEN_ASSERT(comp_rlq->toeprints != NULL, DML_EDA_STATUS_ALLOC);
        comp_rlq->num_toeprints = comp_rlq->alloc_toeprints = comp_cad->num_toeprints;
        for (int t = 0; t < comp_cad->num_toeprints; t++) {
            dml_eda_toep_struc *toep = &comp_rlq->toeprints[t];
            *toep = comp_cad->toeprints[t];
            toep->props.p = nullptr;
            toep->props.num = toep->props.alloc = 0;
            toep->nf = 0;
            toep->net_num = EDA_NET_NONE;
            toep->subnet_num = -1;
        }
    }
    if (placement) {
        comp_rlq->flags = (comp_rlq->flags & ~EDA_COMP_MIRROR) | (comp_cad->flags & EDA_COMP_MIRROR);
        comp_rlq->rotation = comp_cad->rotation;
        comp_rlq->x = comp_cad->x;
        comp_rlq->y = comp_cad->y;
    }
    GEN_RAISE(dml__eda_reset_comp_envelope(comp_rlq));
    return E_OK;
}

/* dml_eda_atr.cpp
 *     Component and net attributes: a component's attributes are those of
 *     its body feature on its component layer, a net's those of its feature
 *     on the EDA's net-attribute layer. Also the part name after the
 *     ".cad_part_override" attribute. */
#include "dml.h"

#include <cstring>

/* dml__eda_get_comp_feat
 *     The component layer of a side under a force mode and the number of
 *     the component's body feature on it. */
int dml__eda_get_comp_feat(int edaid, int side, int force_mode, int comp_num, int *lyrid_p, int *nf_p)
{
    GEN_ASSERT(L_PTR(lyrid_p) && L_PTR(nf_p), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    int nc = comp_num;
    GEN_ASSERT(IS_BOUNDED(nc, lyr->num_comps), DML_EDA_STATUS_ARG);
    *lyrid_p = lyrid;
    *nf_p = lyr->comps[nc].nf;
    return E_OK;
}

/* ---- Component attributes ---- */

/* dml__eda_set_comp_atr_mode
 *     Assigns a value set to the component's feature; with reset set the
 *     feature keeps exactly the given values. */
int dml__eda_set_comp_atr_mode(int edaid, int side, int force_mode, int comp_num, int reset, dml_fatr_struc *atr_set)
{
    GEN_ASSERT(L_PTR(atr_set), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__eda_get_comp_feat(edaid, side, force_mode, comp_num, &lyrid, &nf));
    GEN_RAISE(dml__fatr_set_f(lyrid, atr_set, nf, reset, nullptr));
    return E_OK;
}

int dml__eda_set_comp_atr(int edaid, int side, int comp_num, int reset, dml_fatr_struc *atr_set)
{
    GEN_RAISE(dml__eda_set_comp_atr_mode(edaid, side, 0, comp_num, reset, atr_set));
    return E_OK;
}

/* dml__eda_set_comp_atr_msg_do
 *     As dml__eda_set_comp_atr_mode after the attribute module has checked
 *     the values, its warnings headed "Component" and the component's name. */
int dml__eda_set_comp_atr_msg_do(int edaid, int side, int force_mode, int comp_num, int reset,
                                 dml_fatr_struc *atr_set)
{
    GEN_ASSERT(L_PTR(atr_set), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__eda_get_comp_feat(edaid, side, force_mode, comp_num, &lyrid, &nf));
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__eda_get_comp_name_mode(edaid, side, force_mode, comp_num, name, LEN_NAME));
    GEN_RAISE(dml__fatr_msg(lyrid, atr_set, "Component", name));
    GEN_RAISE(dml__fatr_set_f(lyrid, atr_set, nf, reset, nullptr));
    return E_OK;
}

int dml__eda_set_comp_atr_msg_mode(int edaid, int side, int force_mode, int comp_num, int reset,
                                   dml_fatr_struc *atr_set)
{
    GEN_RAISE(dml__eda_set_comp_atr_msg_do(edaid, side, force_mode, comp_num, reset, atr_set));
    return E_OK;
}

int dml__eda_set_comp_atr_msg(int edaid, int side, int comp_num, int reset, dml_fatr_struc *atr_set)
{
    GEN_RAISE(dml__eda_set_comp_atr_msg_do(edaid, side, 0, comp_num, reset, atr_set));
    return E_OK;
}

/* dml__eda_reset_comp_atr_mode
 *     Removes one attribute (-1: every one) from the component's feature. */
int dml__eda_reset_comp_atr_mode(int edaid, int side, int force_mode, int comp_num, int atr_num)
{
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__eda_get_comp_feat(edaid, side, force_mode, comp_num, &lyrid, &nf));
    GEN_RAISE(dml__fatr_delete_f(lyrid, atr_num, nf, nullptr));
    return E_OK;
}

int dml__eda_reset_comp_atr(int edaid, int side, int comp_num, int atr_num)
{
    GEN_RAISE(dml__eda_reset_comp_atr_mode(edaid, side, 0, comp_num, atr_num));
    return E_OK;
}

/* dml__eda_get_comp_atr_do
 *     The component's values of one attribute (-1: of all); an empty set
 *     when it has none. */
int dml__eda_get_comp_atr_do(int edaid, int side, int force_mode, int comp_num, int atr_num, dml_fatr_struc *atr_set)
{
    GEN_ASSERT(L_PTR(atr_set), DML_EDA_STATUS_ARG);
    atr_set->num_val = 0;
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__eda_get_comp_feat(edaid, side, force_mode, comp_num, &lyrid, &nf));
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, nf, atr_set));
    return E_OK;
}

int dml__eda_get_comp_atr_mode(int edaid, int side, int force_mode, int comp_num, int atr_num, dml_fatr_struc *atr_set)
{
    GEN_RAISE(dml__eda_get_comp_atr_do(edaid, side, force_mode, comp_num, atr_num, atr_set));
    return E_OK;
}

int dml__eda_get_comp_atr(int edaid, int side, int comp_num, int atr_num, dml_fatr_struc *atr_set)
{
    GEN_RAISE(dml__eda_get_comp_atr_do(edaid, side, 0, comp_num, atr_num, atr_set));
    return E_OK;
}

/* ---- Net attributes ---- */

/* The net's feature on the net-attribute layer; the layer must exist. */
static int dml_eda_net_feat(int edaid, int net_num, int *lyrid_p, int *nf_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(net_num, eda->num_nets), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, lyrid_p, nf_p));
    GEN_ASSERT(IS_LYR(*lyrid_p), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(*lyrid_p, 0));
    GEN_ASSERT(IS_BOUNDED(*nf_p, dml_table[*lyrid_p].ptr.lyr->num_f), DML_EDA_STATUS_ARG);
    return E_OK;
}

/* dml__eda_set_net_atr_msg_do
 *     Checks a value set (warnings headed "Net" and the net's name) and
 *     assigns it to the net's feature; no_order goes to the assignment. */
int dml__eda_set_net_atr_msg_do(int edaid, int net_num, int reset, dml_fatr_struc *atr_set, int no_order)
{
    GEN_ASSERT(L_PTR(atr_set), DML_EDA_STATUS_ARG);
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml_eda_net_feat(edaid, net_num, &lyrid, &nf));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const char *name = EDA_NAME(eda, eda->nets[net_num].name_ix);
    GEN_RAISE(dml__fatr_msg(lyrid, atr_set, "Net", name ? name : ""));
    GEN_RAISE(dml__fatr_set_f_mode(lyrid, atr_set, nf, reset, nullptr, no_order));
    return E_OK;
}

int dml__eda_set_net_atr_msg(int edaid, int net_num, int reset, dml_fatr_struc *atr_set)
{
    GEN_RAISE(dml__eda_set_net_atr_msg_do(edaid, net_num, reset, atr_set, 0));
    return E_OK;
}

/* dml__eda_reset_net_atr
 *     Removes an attribute (-1: every one) from the net's feature. */
int dml__eda_reset_net_atr(int edaid, int net_num, int atr_num)
{
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml_eda_net_feat(edaid, net_num, &lyrid, &nf));
    GEN_RAISE(dml__fatr_delete_f(lyrid, atr_num, nf, nullptr));
    return E_OK;
}

/* dml__eda_get_net_prp_updated
 *     Whether the net constraint data changed since reading. */
int dml__eda_get_net_prp_updated(int edaid, int *net_prp_updated_val)
{
    GEN_ASSERT(L_PTR(net_prp_updated_val), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *net_prp_updated_val = eda->net_prp_updated;
    return E_OK;
}

/* ---- Part-name override ---- */

/* The number of ".cad_part_override" in the attribute table that serves
 * lyrid, -1 when the table has none. The number found is kept with its
 * table and taken again while that table still names it so. */
static int dml_eda_override_num(int lyrid, int *atr_num_p)
{
    static int kept_atrid = NULL_DID, kept_num = -1;
    static const char name[] = ".cad_part_override";
    *atr_num_p = -1;
    int atrid = lyrid;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    if (atrid == kept_atrid && kept_num >= 0) {
        const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
        if (IS_BOUNDED(kept_num, atr->num_elem) && std::strcmp(atr->elem[kept_num].name, name) == 0) {
            *atr_num_p = kept_num;
            return E_OK;
        }
    }
    int num = -1;
    GEN_RAISE(dml__atr_find(atrid, name, DML_ATR_MASK_COMPONENT, &num));
    kept_atrid = atrid;
    kept_num = num;
    *atr_num_p = num;
    return E_OK;
}

/* dml__eda_get_cad_part_override_mode
 *     The part name of a component (comp, else number comp_num of the
 *     layer): the text of its feature's ".cad_part_override" value when it
 *     has one, else its stored part name (NULL outside the pool). */
int dml__eda_get_cad_part_override_mode(int edaid, int side, int comp_num, const dml_eda_comp_struc *comp,
                                        int force_mode, const char **part_name_p)
{
    GEN_ASSERT(L_PTR(part_name_p), DML_EDA_STATUS_ARG);
    *part_name_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    if (!comp) {
        int nc = comp_num;
        GEN_ASSERT(IS_BOUNDED(nc, lyr->num_comps), DML_EDA_STATUS_ARG);
        comp = &lyr->comps[nc];
    }
    int atr_num = -1;
    GEN_RAISE(dml_eda_override_num(lyrid, &atr_num));
    if (atr_num >= 0 && IS_BOUNDED(comp->nf, lyr->num_f)) {
        dml_fatr_struc fatr;
        GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, comp->nf, &fatr));
        if (fatr.num_val > 0) {
            GEN_RAISE(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, part_name_p));
            return E_OK;
        }
    }
    *part_name_p = EDA_NAME(eda, comp->part_name_ix);
    return E_OK;
}

int dml__eda_get_cad_part_override(int edaid, int side, int comp_num, const dml_eda_comp_struc *comp,
                                   const char **part_name_p)
{
    GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, comp_num, comp, 0, part_name_p));
    return E_OK;
}

/* dml_eda_lyr.cpp
 *     Component layers of a side: choosing the CAD layer or its
 *     parts-library partner by force mode, recognising a side's layers, the
 *     partner lookups, change marking, and the component number that a pad
 *     or surface of a component layer carries. */
#include "dml.h"

#include <algorithm>
#include <cstring>


/* dml__eda_get_comp_lyr_read
 *     The component layer of a side under a force mode, NULL_DID when there
 *     is none; with read set the CAD layer and the chosen one are read. */
int dml__eda_get_comp_lyr_read(int edaid, int side, int force_mode, int read, int *lyrid_p)
{
    GEN_ASSERT(L_PTR(lyrid_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(side == EDA_SIDE_TOP || side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    *lyrid_p = NULL_DID;
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int lyrid = eda->side[side].lyrid;
    if (lyrid == NULL_DID)
        return E_OK;
    if (read)
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    int rlq = dml_table[lyrid].ptr.lyr->rlq_lyrid;
    int chosen = NULL_DID;
    switch (force_mode) {
    case 0:
        if (rlq == NULL_DID || eda->comp_mode == 0) {
            chosen = lyrid;
        } else if (eda->comp_mode == 1) {
            chosen = rlq;
        } else {
            GEN_ASSERT(eda->comp_mode & 0, DML_EDA_STATUS_ARG);
        }
        break;
    case COMP_FORCE_MODE_CAD:
        chosen = lyrid;
        break;
    case COMP_FORCE_MODE_RLQ:
        chosen = rlq;
        break;
    default:
        GEN_ASSERT(force_mode & 0, DML_EDA_STATUS_ARG);
    }
    *lyrid_p = chosen;
    if (read && chosen != NULL_DID)
        GEN_RAISE(dml__f_lyr_read(chosen, 0));
    return E_OK;
}

int dml__eda_get_comp_lyr_mode(int edaid, int side, int force_mode, int *lyrid_p)
{
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 0, lyrid_p));
    return E_OK;
}

int dml__eda_get_comp_lyr(int edaid, int side, int *lyrid_p)
{
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, 0, 0, lyrid_p));
    return E_OK;
}

/* Which layer of a side lyrid is: 1 the CAD layer, 2 its partner, 0 none. */
static int dml_eda_side_match(int edaid, int side, int lyrid, int *mode_p)
{
    *mode_p = 0;
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->side[side].lyrid == NULL_DID)
        return E_OK;
    if (lyrid == eda->side[side].lyrid) {
        *mode_p = COMP_FORCE_MODE_CAD;
        return E_OK;
    }
    GEN_ASSERT(IS_LYR(eda->side[side].lyrid), DML_EDA_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[eda->side[side].lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    if (lyr->rlq_lyrid != NULL_DID && lyrid == lyr->rlq_lyrid)
        *mode_p = COMP_FORCE_MODE_RLQ;
    return E_OK;
}

/* dml__eda_is_side_comp_lyr
 *     Whether lyrid is the CAD layer of the side or its partner. */
int dml__eda_is_side_comp_lyr(int edaid, int side, int lyrid, int *ok_p)
{
    GEN_ASSERT(L_PTR(ok_p) && lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    GEN_ASSERT(side == EDA_SIDE_TOP || side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    *ok_p = 0;
    int mode = 0;
    GEN_RAISE(dml_eda_side_match(edaid, side, lyrid, &mode));
    *ok_p = mode != 0;
    return E_OK;
}

/* dml__eda_get_lyr_force_mode
 *     1 when lyrid is a side's CAD layer, 2 a side's partner, else 0; top
 *     side first. */
int dml__eda_get_lyr_force_mode(int edaid, int lyrid, int *mode_p)
{
    GEN_ASSERT(L_PTR(mode_p) && lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    *mode_p = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT && *mode_p == 0; side++)
        GEN_RAISE(dml_eda_side_match(edaid, side, lyrid, mode_p));
    return E_OK;
}

/* The EDA record of a component layer's step, or none when the layer is
 * no component layer or its step has no EDA. */
static int dml_eda_of_comp_lyr(int lyrid, dml_eda_struc **eda_p)
{
    *eda_p = nullptr;
    if (dml_table[lyrid].ptr.lyr->lyr_comp == LYR_COMP_NONE)
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
    if (edaid != NULL_DID)
        GEN_RAISE(dml__eda_get_eda(edaid, eda_p));
    return E_OK;
}

/* dml__eda_get_rlq_lyr
 *     The parts-library partner of a side's CAD layer, else NULL_DID. */
int dml__eda_get_rlq_lyr(int cad_lyrid, int *rlq_lyrid_p)
{
    GEN_ASSERT(L_PTR(rlq_lyrid_p), DML_EDA_STATUS_ARG);
    *rlq_lyrid_p = NULL_DID;
    if (cad_lyrid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR(cad_lyrid), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml_eda_of_comp_lyr(cad_lyrid, &eda));
    if (!eda)
        return E_OK;
    for (const dml_eda_side_struc &side : eda->side)
        if (side.lyrid == cad_lyrid) {
            *rlq_lyrid_p = dml_table[cad_lyrid].ptr.lyr->rlq_lyrid;
            return E_OK;
        }
    return E_OK;
}

/* dml__eda_get_cad_lyr
 *     The side's CAD layer whose partner is rlq_lyrid, else NULL_DID. */
int dml__eda_get_cad_lyr(int rlq_lyrid, int *cad_lyrid_p)
{
    GEN_ASSERT(L_PTR(cad_lyrid_p), DML_EDA_STATUS_ARG);
    *cad_lyrid_p = NULL_DID;
    if (rlq_lyrid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR(rlq_lyrid), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml_eda_of_comp_lyr(rlq_lyrid, &eda));
    if (!eda)
        return E_OK;
    for (const dml_eda_side_struc &side : eda->side)
        if (IS_LYR(side.lyrid) && dml_table[side.lyrid].ptr.lyr->rlq_lyrid == rlq_lyrid) {
            *cad_lyrid_p = side.lyrid;
            return E_OK;
        }
    return E_OK;
}

/* dml__eda_get_lyr_comp
 *     The component side a layer carries (LYR_COMP_NONE, 1 top, 2 bottom). */
int dml__eda_get_lyr_comp(int lyrid, int *lyr_comp_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(lyr_comp_p), DML_EDA_STATUS_ARG);
    *lyr_comp_p = dml_table[lyrid].ptr.lyr->lyr_comp;
    return E_OK;
}

/* dml__eda_mark_cad_lyr
 *     A changed partner layer marks its CAD layer changed. */
int dml__eda_mark_cad_lyr(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_EDA_STATUS_ARG);
    int cad = NULL_DID;
    GEN_RAISE(dml__eda_get_cad_lyr(lyrid, &cad));
    if (cad != NULL_DID)
        GEN_RAISE(dml__data_mark_changed(cad));
    return E_OK;
}

/* dml__eda_lyr_changed
 *     A changed layer that the step's EDA names among its layers marks the
 *     EDA changed. */
int dml__eda_lyr_changed(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_lyrs; i++)
        if (eda->lyrs[i].lyrid == lyrid) {
            GEN_RAISE(dml__data_mark_changed(edaid));
            break;
        }
    return E_OK;
}

/* ---- The component number of a feature ---- */

/* Pads and surfaces of a component layer carry their component's number in
 * the word after the pad's position and the surface's contour. */
static constexpr size_t dml_eda_comp_word_at = std::max(2 * sizeof(int32_t), sizeof(void *));
static_assert(dml_eda_comp_word_at + sizeof(int32_t) <= sizeof(dml_f_struc::f), "no room for the component word");

/* dml__eda_set_f_comp_num
 *     Stores a component number in a pad or surface record. */
int dml__eda_set_f_comp_num(dml_f_struc *f, int comp_num)
{
    GEN_ASSERT(L_PTR(f), DML_EDA_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_PAD || F_TYPE(f) == DML_F_TYPE_SURFACE, DML_EDA_STATUS_ARG);
    int32_t word = comp_num;
    std::memcpy((char *)&f->f + dml_eda_comp_word_at, &word, sizeof(word));
    return E_OK;
}

/* dml__eda_get_f_comp_num
 *     The component number that feature nf of a component layer carries. */
int dml__eda_get_f_comp_num(int lyrid, int nf, int *comp_num_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (comp_num_p), DML_F_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_F_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(nf, lyr->num_f), DML_F_STATUS_ARG);
    const dml_f_struc *f = DML_LYR_F(lyr) + nf;
    GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_PAD || F_TYPE(f) == DML_F_TYPE_SURFACE, DML_EDA_STATUS_ARG);
    int32_t word = 0;
    std::memcpy(&word, (const char *)&f->f + dml_eda_comp_word_at, sizeof(word));
    *comp_num_p = word;
    return E_OK;
}

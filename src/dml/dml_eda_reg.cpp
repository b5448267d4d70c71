/* dml_eda_reg.cpp
 *     Registering a layer to the components of a step: the transform that
 *     lays the pad centres of a layer onto the pin centres of the components
 *     of one or both sides (or the other way round), the centre-to-centre
 *     shift of the two limits boxes when none is found, and a transform
 *     applied to the components of a side. */
#include "dml.h"

#include <cstring>

/* Registration parameters: share of matching points and tolerance (1.5 mil). */
#define DML_EDA_REG_CORRELATION 30
#define DML_EDA_REG_TOLERANCE 15240

/* Whether a transform is all zero. */
static bool dml_eda_reg_is_zero(const mat_trans_struc *t)
{
    return t->origin.x == 0 && t->origin.y == 0 && t->offset.x == 0 && t->offset.y == 0 && t->angle == 0 &&
           t->mirror == 0 && t->rad_angle == 0.0;
}

/* The centre of a layer's limits, each coordinate halved toward zero. */
static int dml_eda_reg_centre(int lyrid, mat_point_struc *c_p)
{
    mat_limits_struc box;
    GEN_RAISE(dml__f_lyr_limits(lyrid, &box));
    c_p->x = (int32_t)(((long long)box.x_min + box.x_max) / 2);
    c_p->y = (int32_t)(((long long)box.y_min + box.y_max) / 2);
    return E_OK;
}

/* Tries the sides in turn (top first) until one registers. *fallback_side_p
 * is the first side that took part and has a component layer, -1 when
 * none. */
static int dml_eda_reg_sides(int edaid, int force_mode, dml_eda_reg_act_struc *reg_act, int direction,
                             mat_reg_pt_set *pads, int *ref_ind, mat_trans_struc *trans_p, int *fallback_side_p)
{
    *fallback_side_p = -1;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT && !reg_act->result2; side++) {
        int chosen = side == EDA_SIDE_TOP ? reg_act->top : reg_act->bottom;
        if (!chosen && direction != 1)
            continue;
        int comp_lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &comp_lyrid));
        if (comp_lyrid == NULL_DID) {
            reg_act->result1 = 1;
            continue;
        }
        if (*fallback_side_p < 0)
            *fallback_side_p = side;
        mat_reg_pt_set pins;
        int empty = 1;
        GEN_RAISE(dml__eda_reg_pins_set(edaid, side, force_mode, &pins, &empty));
        if (empty) {
            mat__reg_set_clear(&pins, 2);
            continue;
        }
        mat_trans_struc t;
        std::memset(&t, 0, sizeof(t));
        char match = 0;
        int status = direction == 0 ? mat__reg_register(pads, ref_ind, &pins, DML_EDA_REG_CORRELATION,
                                                        DML_EDA_REG_TOLERANCE, &t, &match)
                                    : mat__reg_register(&pins, ref_ind, pads, DML_EDA_REG_CORRELATION,
                                                        DML_EDA_REG_TOLERANCE, &t, &match);
        mat__reg_set_clear(&pins, 2);
        GEN_RAISE(status);
        if (match && !dml_eda_reg_is_zero(&t)) {
            reg_act->result1 = reg_act->result2 = 1;
            *trans_p = t;
        }
    }
    return E_OK;
}

/* dml__eda_register_lyr
 *     Finds the transform between the pads of reg_act's layer and the pin
 *     centres of the components of the chosen sides (direction 1: both
 *     sides, the pads carried onto the pins; 0: the pins onto the pads).
 *     When none is found, *trans_p shifts one limits box centre onto the
 *     other (the component layer of the first side that took part) and
 *     *fallback_p is set. A step without EDA or a layer without pads gives
 *     the identity. Sets reg_act's result flags. */
int dml__eda_register_lyr(int stpid, int force_mode, dml_eda_reg_act_struc *reg_act, int direction, int *fallback_p,
                          mat_trans_struc *trans_p)
{
    GEN_ASSERT(IS_STP(stpid), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(reg_act), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(fallback_p) && L_PTR(trans_p), DML_EDA_STATUS_ARG);
    reg_act->result1 = reg_act->result2 = 0;
    *fallback_p = 0;
    std::memset(trans_p, 0, sizeof(*trans_p));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;

    int ref_ind = -1;
    GEN_RAISE(mat__reg_time_start(&ref_ind));
    mat_reg_pt_set pads = {nullptr, 0, -1};
    int status = dml__eda_reg_pads_set(reg_act->lyrid, &pads);
    int fallback_side = -1;
    if (status == E_OK && pads.num_pt > 0)
        status = dml_eda_reg_sides(edaid, force_mode, reg_act, direction, &pads, &ref_ind, trans_p, &fallback_side);
    if (status == E_OK && pads.num_pt > 0 && !reg_act->result2) {
        int comp_lyrid = NULL_DID;
        status = dml__eda_get_comp_lyr_mode(edaid, fallback_side < 0 ? EDA_SIDE_TOP : fallback_side, force_mode,
                                            &comp_lyrid);
        mat_point_struc lc = {0, 0}, cc = {0, 0};
        if (status == E_OK)
            status = dml_eda_reg_centre(reg_act->lyrid, &lc);
        if (status == E_OK)
            status = dml_eda_reg_centre(comp_lyrid, &cc);
        if (status == E_OK) {
            trans_p->offset = direction == 1 ? mat_point_struc{cc.x - lc.x, cc.y - lc.y}
                                             : mat_point_struc{lc.x - cc.x, lc.y - cc.y};
            *fallback_p = 1;
        }
    }
    mat__reg_set_clear(&pads, 2);
    mat__reg_time_end(&ref_ind);
    GEN_RAISE(status);
    return E_OK;
}

int dml__eda_register_lyr_dflt(int stpid, dml_eda_reg_act_struc *reg_act, int direction, int *fallback_p,
                               mat_trans_struc *trans_p)
{
    GEN_RAISE(dml__eda_register_lyr(stpid, 0, reg_act, direction, fallback_p, trans_p));
    return E_OK;
}

/* dml__eda_transform_comps_mode
 *     Applies a transform to the components of a side's component layer and
 *     to that layer's features; a step without EDA is left alone. */
int dml__eda_transform_comps_mode(int stpid, int side, int force_mode, const mat_trans_struc *trans)
{
    GEN_ASSERT(IS_STP(stpid), DML_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__eda_transform_comp_lyr(edaid, side, force_mode, trans));
    return E_OK;
}

int dml__eda_transform_comps(int stpid, int side, const mat_trans_struc *trans)
{
    GEN_RAISE(dml__eda_transform_comps_mode(stpid, side, 0, trans));
    return E_OK;
}

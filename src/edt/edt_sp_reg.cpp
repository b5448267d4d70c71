/* edt_sp_reg.cpp
 *     One-up layer registration of the sub-panel tool: a panel layer holding
 *     one one-up is laid onto the reference layer's content inside the
 *     profile (Auto) or moved by the transform found last (Last), and then
 *     copied to every repeat of the step-and-repeat definitions, under one
 *     undo step of the editor. */
#include "edt.h"

#include <cstring>

/* Registration tolerance of the one-up layer (1.5 mil). */
#define EDT_SP_REG_TOLERANCE 15240

static edt_struc *edt_sp_reg_rec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* edt__sp_spread_repeats
 *     Replaces the layer's features by a copy of them at every repeat of
 *     every definition (the one-up's own place included). Returns 0 or a
 *     callee's status; the temporary layer is deleted on every path. */
int edt__sp_spread_repeats(int edt_num, int lyrid)
{
    edt_struc *edt = edt_sp_reg_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && IS_LYR (lyrid), EDT_SP_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int tmp = NULL_DID;
    GEN_RAISE(dml__data_tmp_lyr_create(ENT_PARENT(lyrid), &tmp));
    int status = E_OK;
    const edt_sp_struc *sp = &edt->g.sp;
    for (int line = 0; status == E_OK && line < sp->num_s; line++)
        for (int ix = 0; status == E_OK && ix < sp->s[line].nx; ix++)
            for (int iy = 0; status == E_OK && iy < sp->s[line].ny; iy++) {
                mat_trans_struc t;
                status = edt__sp_repeat_trans(edt_num, line, ix, iy, &t);
                if (status == E_OK) {
                    dml_fglobal_copy_struc copy = {lyrid, tmp, DML_F_FIND_ALL, nullptr, &t, nullptr, nullptr};
                    status = dml__fglobal_copy(&copy);
                }
            }
    int count = 0;
    if (status == E_OK)
        status = dml__fglobal_delete(lyrid, DML_F_FIND_ALL, nullptr, 1, &count, nullptr);
    if (status == E_OK)
        status = dml__fglobal_copy(tmp, lyrid, nullptr);
    dml__data_delete(tmp);
    GEN_RAISE(status);
    return E_OK;
}

/* Marks the layer modified and redraws the editor's displayed layers. */
static int edt_sp_reg_show(int edt_num, int lyrid)
{
    GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}

/* Registers and spreads under the open undo step; the caller undoes it on
 * failure. *registered_p tells whether the layer matched. */
static int edt_sp_register_do(int edt_num, int ref_lyrid, int reg_lyrid, int undo_id, const mat_cont_struc *area,
                              bool *registered_p)
{
    edt_struc *edt = edt_sp_reg_rec(edt_num);
    *registered_p = false;
    GEN_RAISE(dml__f_lyr_read(reg_lyrid, 0));
    GEN_RAISE(dml__f_lyr_read(ref_lyrid, 0));
    int tmp = NULL_DID;
    GEN_RAISE(edt__sp_tmp_lyr_inside(ref_lyrid, area, &tmp));
    dml_reg_struc r;
    std::memset(&r, 0, sizeof(r));
    r.lyrid = reg_lyrid;
    int status = dml__f_lyrs_register_tol(tmp, &r, 1, undo_id, edt_num, EDT_SP_REG_TOLERANCE);
    dml__data_delete(tmp);
    GEN_RAISE(status);
    if (!r.registered && !r.transformed)
        return E_OK;
    *registered_p = true;
    edt->g.sp.reg_valid = 1;
    edt->g.sp.reg_trans = r.transform;
    GEN_RAISE(dml__data_undo_save(reg_lyrid, edt_num, undo_id, 1, nullptr));
    GEN_RAISE(edt__sp_spread_repeats(edt_num, reg_lyrid));
    return E_OK;
}

/* edt__sp_register
 *     Lays the registration layer onto the reference layer's features
 *     inside the profile grown by the margin (tolerance 1.5 mil), keeps the
 *     transform for Last and spreads the layer to every repeat, under one
 *     undo step. The same layer twice does nothing.
 * Returns 0, 146005 (no profile, no polygon, or no registration; nothing
 * changed), or a callee's status after the undo step is undone. */
int edt__sp_register(int edt_num, int ref_lyrid, int reg_lyrid)
{
    edt_struc *edt = edt_sp_reg_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && IS_LYR (ref_lyrid) && IS_LYR (reg_lyrid), EDT_SP_STATUS_ARG);
    if (ref_lyrid == reg_lyrid)
        return E_OK;
    if (edt->g.sp.num_shape <= 0)
        return EDT_SP_STATUS_REG;
    mat_cont_struc *area = nullptr;
    int status = edt__sp_area_cont(edt_num, nullptr, &area);
    if (status == EDT_SP_STATUS_NO_PRF || status == EDT_SP_STATUS_NO_POLY)
        return EDT_SP_STATUS_REG;
    GEN_RAISE(status);
    int undo_id = -1;
    status = dml__data_undo_open(edt_num, &undo_id);
    bool registered = false;
    if (status == E_OK) {
        status = edt_sp_register_do(edt_num, ref_lyrid, reg_lyrid, undo_id, area, &registered);
        if (status != E_OK) {
            int done = 0;
            dml__data_undo(edt_num, undo_id, nullptr, &done);
        }
    }
    mat__cont_free(area);
    GEN_RAISE(status);
    if (!registered)
        return EDT_SP_STATUS_REG;
    GEN_RAISE(edt_sp_reg_show(edt_num, reg_lyrid));
    return E_OK;
}

/* edt__sp_reg_auto
 *     The Auto button: the layers of ref_lyr and reg_lyr registered.
 * Returns 0, 146006 or 146007 for an empty field, 146002 for a name that
 * names no layer, 146013 without definitions, or edt__sp_register's. */
int edt__sp_reg_auto(int edt_num)
{
    edt_struc *edt = edt_sp_reg_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    int ref = NULL_DID, reg = NULL_DID;
    GEN_RAISE(edt__sp_lyr_field_get(edt_num, "ref_lyr", &ref));
    if (ref == NULL_DID || ref == -1)
        return EDT_SP_STATUS_NO_REF;
    GEN_RAISE(edt__sp_lyr_field_get(edt_num, "reg_lyr", &reg));
    if (reg == NULL_DID || reg == -1)
        return EDT_SP_STATUS_NO_REG_LYR;
    if (edt->g.sp.num_s <= 0)
        return EDT_SP_STATUS_NO_SR;
    int status = edt__sp_register(edt_num, ref, reg);
    if (status == EDT_SP_STATUS_REG)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* edt__sp_reg_last
 *     The Last button: the layer of reg_lyr moved by the transform of the
 *     last successful Auto and spread to every repeat, under one undo step.
 * Returns 0, 146007, 146008 before any Auto, 146013 without definitions,
 * or a callee's status after the undo step is undone. */
int edt__sp_reg_last(int edt_num)
{
    edt_struc *edt = edt_sp_reg_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    int reg = NULL_DID;
    GEN_RAISE(edt__sp_lyr_field_get(edt_num, "reg_lyr", &reg));
    if (reg == NULL_DID || reg == -1)
        return EDT_SP_STATUS_NO_REG_LYR;
    if (!edt->g.sp.reg_valid)
        return EDT_SP_STATUS_NO_LAST;
    if (edt->g.sp.num_s <= 0)
        return EDT_SP_STATUS_NO_SR;
    GEN_RAISE(dml__f_lyr_read(reg, 0));
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int status = dml__data_undo_save(reg, edt_num, undo_id, 3, nullptr);
    if (status == E_OK)
        status = dml__data_undo_save(reg, edt_num, undo_id, 1, nullptr);
    int count = 0;
    if (status == E_OK)
        status = dml__fglobal_transform(reg, DML_F_FIND_ALL, nullptr, &edt->g.sp.reg_trans, &count, nullptr);
    if (status == E_OK)
        status = edt__sp_spread_repeats(edt_num, reg);
    if (status != E_OK) {
        int done = 0;
        dml__data_undo(edt_num, undo_id, nullptr, &done);
        GEN_RAISE(status);
    }
    GEN_RAISE(edt_sp_reg_show(edt_num, reg));
    return E_OK;
}

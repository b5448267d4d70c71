/* dml_eda_trans.cpp
 *     What the editor's operations on the selection need of the data model:
 *     the editor context published around a transform, the transform of the
 *     components of a component layer (their records and their features
 *     together) and the refresh of an EDA record after components moved. */
#include "dml.h"

#include <cmath>

/* dml__f_edit_ctx_set, dml__f_edit_ctx_reset
 *     Publish the editor's units and step for the substitution of rotated
 *     standard symbols, and take them back. Return 0. */
int dml__f_edit_ctx_set(int units, int stpid)
{
    return dml__f_editor_ctx_set(units, stpid);
}

int dml__f_edit_ctx_reset(void)
{
    return dml__f_editor_ctx_reset();
}

/* One point moved as a pad there would be by the change about (x, y). */
static int dml_eda_trans_point(const dml_f_change_struc *change, int x, int y, int32_t *px, int32_t *py)
{
    dml_f_struc f{};
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    f.f.pad.x = *px;
    f.f.pad.y = *py;
    dml_f_change_struc c = *change;
    c.about_center = 0;
    c.x = x;
    c.y = y;
    c.flags &= DML_F_CHANGE_ROTATE | DML_F_CHANGE_MIRROR;
    const int status = dml__f_change(&f, &c);
    *px = f.f.pad.x;
    *py = f.f.pad.y;
    return status;
}

/* dml__eda_comp_trans
 *     Applies a change record (none: no change) and then the offset of trans
 *     (none: no offset) to the components of a component layer that the
 *     travel mode gives (0 all, 1 those whose body feature is selected): the
 *     component's and toeprints' positions, rotation and mirror, and its
 *     features in the layer. *count_p: the components changed. Returns 0,
 *     46001 for a layer that is no component layer, or a callee's status. */
int dml__eda_comp_trans(int lyrid, int mode, const dml_f_change_struc *change, const mat_trans_struc *trans,
                        int *count_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (count_p), DML_FGLOBAL_STATUS_ARG);
    *count_p = 0;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->lyr_comp != LYR_COMP_NONE, DML_FGLOBAL_STATUS_ARG);
    const int dx = trans ? trans->offset.x : 0, dy = trans ? trans->offset.y : 0;
    int count = 0;
    for (int c = 0; c < lyr->num_comps; c++) {
        dml_eda_comp_struc *comp = &lyr->comps[c];
        const int nf = comp->nf;
        if (!IS_BOUNDED(nf, lyr->num_f) || F_DELETE(DML_LYR_F(lyr) + nf))
            continue;
        if (mode == 1 && !F_SELECT(DML_LYR_F(lyr) + nf))
            continue;
        ind_str list;
        dml__f_ind_str_init(&list);
        int status = E_OK;
        for (int i = nf; status == E_OK && i <= comp->last_nf && i < lyr->num_f; i++)
            status = dml__f_ind_str_add(&list, i);
        int n = 0;
        if (status == E_OK && change && change->flags) {
            int cx = change->x, cy = change->y;
            if (change->about_center) {
                dml_f_struc body{};
                status = dml__f_get(lyrid, nf, &body, __FILE__, __LINE__);
                if (status == E_OK) {
                    status = dml__f_center(&body, &cx, &cy);
                    dml__f_arr_free(&body, 1);
                }
            }
            dml_f_change_struc c2 = *change;
            c2.about_center = 0;
            c2.x = cx;
            c2.y = cy;
            if (status == E_OK)
                status = dml__fglobal_change(lyrid, DML_F_FIND_LIST, &list, &c2, &n, nullptr);
            if (status == E_OK)
                status = dml_eda_trans_point(&c2, cx, cy, &comp->x, &comp->y);
            for (int t = 0; status == E_OK && t < comp->num_toeprints; t++)
                status = dml_eda_trans_point(&c2, cx, cy, &comp->toeprints[t].x, &comp->toeprints[t].y);
            if (status == E_OK && (change->flags & DML_F_CHANGE_ROTATE)) {
                comp->rotation = std::fmod(comp->rotation + change->angle + 360.0, 360.0);
                for (int t = 0; t < comp->num_toeprints; t++)
                    comp->toeprints[t].rotation = std::fmod(comp->toeprints[t].rotation + change->angle + 360.0, 360.0);
            }
            if (status == E_OK && (change->flags & DML_F_CHANGE_MIRROR)) {
                comp->flags ^= EDA_COMP_MIRROR;
                for (int t = 0; t < comp->num_toeprints; t++)
                    comp->toeprints[t].mirror = !comp->toeprints[t].mirror;
            }
        }
        if (status == E_OK && (dx != 0 || dy != 0)) {
            mat_trans_struc off{};
            off.offset.x = dx;
            off.offset.y = dy;
            status = dml__fglobal_transform(lyrid, DML_F_FIND_LIST, &list, &off, &n, nullptr);
            comp->x += dx;
            comp->y += dy;
            for (int t = 0; t < comp->num_toeprints; t++) {
                comp->toeprints[t].x += dx;
                comp->toeprints[t].y += dy;
            }
        }
        dml__f_ind_str_free(&list);
        GEN_RAISE(status);
        count++;
    }
    *count_p = count;
    return E_OK;
}

/* dml__eda_comps_changed
 *     After components moved or were deleted: their envelopes are out of
 *     date and the record's listeners are told. Returns 0 or a callee's
 *     status. */
int dml__eda_comps_changed(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    eda->side[EDA_SIDE_TOP].envelopes_stale = 1;
    eda->side[EDA_SIDE_BOT].envelopes_stale = 1;
    dml_inform_struc inform;
    GEN_RAISE(dml__data_inform_init(edaid, &inform));
    inform.act = 8;
    GEN_RAISE(dml__data_inform(&inform));
    return E_OK;
}

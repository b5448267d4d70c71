/* dml_tpl.cpp
 *     Reading a package template of the parts library: its pin count,
 *     outline, pins by group and number, pin iteration and pin groups. */
#include "dml_tpl.h"

int dml__tpl_get_pin_count(const dml_tpl_struc *tpl, int *count_p)
{
    // The stored count is handed back as it is, with no check on its sign.
    GEN_ASSERT(L_PTR(tpl) && L_PTR(count_p), DML_EDA_STATUS_ARG);
    *count_p = tpl->num_pins;
    return E_OK;
}

int dml__tpl_get_package_outline(const dml_tpl_struc *tpl, const mat_shape_struc **shape_p)
{
    // The pointer is into the template itself, so it holds only as long as tpl does.
    GEN_ASSERT(L_PTR(tpl) && L_PTR(shape_p), DML_EDA_STATUS_ARG);
    *shape_p = &tpl->outline;
    return E_OK;
}

int dml__tpl_get_pin_outline(const dml_tpl_struc *tpl, int group, int num, const mat_shape_struc **shape_p,
                             mat_point_struc *center_p)
{
    GEN_ASSERT(L_PTR(tpl) && L_PTR(shape_p) && L_PTR(center_p), DML_EDA_STATUS_ARG);
    // Linear scan in iteration order: the first pin matching both group and num wins, so a later
    // duplicate pair is never returned.
    for (int i = 0; i < tpl->num_pins; i++) {
        const dml_tpl_pin_struc *p = &tpl->pins[i];
        if (p->group == group && p->num == num) {
            *shape_p = &p->shape;
            *center_p = {p->x, p->y};
            return E_OK;
        }
    }
    // No pin matched: the same check that guards the arguments fails, so the caller gets
    // DML_EDA_STATUS_ARG and the outputs stay unwritten.
    const bool found = false;
    GEN_ASSERT(found, DML_EDA_STATUS_ARG);
}

int dml__tpl_get_next_pin(const dml_tpl_struc *tpl, int *pos_p, int *group_p, int *num_p, bool *more_p)
{
    GEN_ASSERT(L_PTR(tpl) && L_PTR(pos_p) && L_PTR(group_p) && L_PTR(num_p) && L_PTR(more_p), DML_EDA_STATUS_ARG);
    *more_p = *pos_p >= 0 && *pos_p < tpl->num_pins;
    if (!*more_p)
        return E_OK;
    *group_p = tpl->pins[*pos_p].group;
    *num_p = tpl->pins[*pos_p].num;
    (*pos_p)++;
    return E_OK;
}

int dml__tpl_get_pgroup(const dml_tpl_struc *tpl, int group, const dml_tpl_pgroup_struc **pgroup_p)
{
    // group indexes pgroups directly, so it must pass IS_BOUNDED against num_pgroups; the pointer
    // handed back is into the template's array.
    GEN_ASSERT(L_PTR(tpl) && L_PTR(pgroup_p) && IS_BOUNDED(group, tpl->num_pgroups), DML_EDA_STATUS_ARG);
    *pgroup_p = &tpl->pgroups[group];
    return E_OK;
}

/* dml_rel_apply.cpp
 *     A new dimension applied by moving its destination: undo records under
 *     the relation undo id, the relations downstream marked, the destination
 *     replaced in the relation-following mode (which solves what it drives)
 *     and the affected connections re-formed. */
#include "dml.h"

#include <cstring>

/* dml__rel_set_driving
 *     Marks relation num as the one being applied. */
int dml__rel_set_driving(int relid, int num)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    rel_elem *re = &((rel *)dml_table[relid].ptr.any)->rel[num];
    re->driving = 1;
    re->affected = 1;
    return E_OK;
}

namespace
{

int move_dst(int relid, const rel_elem *re, int num, const dml_f_struc *new_dst, int solve,
             dml_f_online_struc *online)
{
    int lyrid = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &a, 1));
    GEN_RAISE(dml__rel_elem_check(relid, re));
    GEN_RAISE(dml__rel_undo_save(relid, 3, 0, 1));
    GEN_RAISE(dml__rel_undo_save(relid, 1, 0, 1));
    if (solve) {
        GEN_RAISE(dml__rel_set_driving(relid, num));
        GEN_RAISE(dml__rel_mark_affected(relid, re->dim.dst.index, 0, re->dim.dst.mode, online));
    }
    dml_f_struc f;
    GEN_RAISE(dml__f_dup(new_dst, &f, __FILE__, __LINE__));
    int status = dml__f_replace(lyrid, &f, 0, 1, online);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    if (solve)
        GEN_RAISE(dml__rel_reconnect(relid, online));
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

} // namespace

/* dml__rel_dim_move_dst
 *     See the header. */
int dml__rel_dim_move_dst(int relid, const rel_elem *re, int num, const dml_f_struc *new_dst, int solve,
                          dml_f_online_struc *online, int undo_id, int undo_ctx)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR(re) && L_PTR(new_dst), DML_REL_STATUS_ARG);
    GEN_RAISE(dml__rel_undo_set(undo_id, undo_ctx));
    int status = move_dst(relid, re, num, new_dst, solve, online);
    dml__rel_undo_set(-1, undo_ctx);
    GEN_RAISE(status);
    return E_OK;
}

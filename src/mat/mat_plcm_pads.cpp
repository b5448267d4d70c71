/* mat_plcm_pads.cpp
 *     Pin fit: reserving the pads under a component for it, and using the pads
 *     of a placed component so that later fits no longer see them. */
#include "mat.h"
#include "mat_plcm_p.h"

using namespace mat_plcm_in;

/* ==== Reservation and use ==== */

int mat__plcm_reserve_pads(mat_shape_struc *shapes, int num, int comp)
{
    GEN_ASSERT(L_PTR(shapes), PLCM_ARG);
    GEN_ASSERT(IS_PLCM_DATA(&data) && IS_WRKSPC(&data.wspc), PLCM_ARG);
    // The sbset list must be empty on entry. any_type is set to 1 here and is not restored before
    // return, unlike comp.
    GEN_ASSERT(data.sbset.num == 0, PLCM_ARG);
    data.any_type = 1;
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    // With one shape, its box is looked up in the grid first. If the box meets more than one pad,
    // nothing is reserved: a single shape over two pads marks neither.
    if (num == 1) {
        mat_limits_struc l;
        GEN_RAISE(shape_box(&shapes[0], &l));
        GEN_RAISE(grid_query(&l, &data.query));
        if (data.query.num > 1)
            return E_OK;
    }
    // comp is cleared for the pad lookups and restored on every exit, including a failed pin_pad.
    int saved_comp = data.comp;
    data.comp = 0;
    // With three or more shapes, shape 0 (the body) is skipped. With one or two, every shape is
    // looked up: for num 3, i runs 1 and 2.
    for (int i = num > 2 ? 1 : 0; i < num; i++) {
        int pad, found;
        double ex;
        int st = pin_pad(NULL, i, 0, &shapes[i], 0, &pad, &found, &ex);
        if (st != E_OK) {
            data.comp = saved_comp;
            GEN_RAISE(st);
        }
        if (!found)
            continue;
        // A free pad takes comp + 1. A pad that already carries another component's mark becomes
        // -1 (shared). A pad with its own mark or a negative mark is unchanged. For comp 4, a 0
        // mark becomes 5 and a 3 mark becomes -1.
        int &mark = wspc->shapes_id[pad];
        if (mark == 0)
            mark = comp + 1;
        else if (mark > 0 && mark != comp + 1)
            mark = -1;
    }
    data.comp = saved_comp;
    return E_OK;
}

int mat__plcm_use_pads(mat_shape_struc *shapes, int num, int *pin_types, mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(shapes), PLCM_ARG);
    GEN_ASSERT(IS_PLCM_DATA(&data) && IS_WRKSPC(&data.wspc), PLCM_ARG);
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    // The work candidate is emptied, then rebuilt from the shapes.
    GEN_RAISE(mat__plcm_cand_free(&data.work));
    GEN_RAISE(mat__plcm_cand_init(&data.work));
    GEN_RAISE(mat__plcm_cand_build(&data.work, shapes, num, pin_types));
    // The transform is composed and then applied before any lookup, so pins are matched at their
    // placed positions.
    if (trans != NULL)
        GEN_RAISE(cand_compose(&data.work, *trans));
    GEN_RAISE(mat__plcm_cand_apply(&data.work));
    int st = E_OK;
    // The loop ends at the first failing status, which st carries to the end.
    for (int i = 0; i < data.work.pins.num && st == E_OK; i++) {
        int pad, found;
        double ex;
        st = pin_pad(&data.work, i, pin_type_of(&data.work, i), &data.work.pins.arr[i], 1, &pad, &found, &ex);
        if (st != E_OK || !found)
            continue;
        if (!IS_WRKSPC_SHAPE_IND(wspc, pad)) {
            GEN_CHECK(IS_WRKSPC_SHAPE_IND(wspc, pad));
            st = PLCM_ARG;
            break;
        }
        // A shared mark moves one step towards 0: -1 becomes 0, a free pad. Any other found pad is
        // removed from the grid index, so later queries no longer return it.
        if (wspc->shapes_id[pad] < 0)
            wspc->shapes_id[pad]++;
        else
            st = gen__2d_remove(wspc->indx, pad);
    }
    // The work candidate is freed even after a failure. The loop's status is raised before the
    // free's status. On success it is re-initialised so data.work stays usable.
    int st2 = mat__plcm_cand_free(&data.work);
    GEN_RAISE(st);
    GEN_RAISE(st2);
    GEN_RAISE(mat__plcm_cand_init(&data.work));
    return E_OK;
}

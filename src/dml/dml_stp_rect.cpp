/* dml_stp_rect.cpp
 *     How a rectangle lies to a step: to its own profile, to the outlines of
 *     its step-and-repeat (through nested steps when asked), or to both
 *     together. */
#include "dml.h"

/* dml__stp_rect_relation
 *     The relation of a rectangle shape to the step's profile (check_prf)
 *     and/or to its repeats (check_sr, through nested steps with nested):
 *     *state_p 0 none (nothing to compare with), 1 outside, 2 inside, 3
 *     intersect. Returns 0, 48001 for a bad step or shape, or a callee's
 *     status. */
int dml__stp_rect_relation(int stpid, const mat_shape_struc *rect, int check_prf, int check_sr, int nested,
                           int *state_p)
{
    GEN_ASSERT(IS_STP (stpid) && L_PTR (rect) && L_PTR (state_p) && rect->type == MAT_SHAPE_RECT,
               DML_STP_STATUS_ARG);
    *state_p = 0;
    if (!check_prf && !check_sr)
        return E_OK;
    if (check_sr) {
        dml_sr_struc sr = {nullptr, 0};
        dml_data_arg a = DML_ARG("sr", &sr);
        GEN_RAISE(dml__data_get(stpid, &a, 1));
        const int num_s = sr.num_s;
        if (sr.s)
            GEN_FREE(sr.s);
        if (num_s == 0) {
            if (!check_prf)
                return E_OK;
            check_sr = 0;
        }
    }
    GEN_RAISE(dml__stp_prf_check_shape(stpid, rect, check_prf, check_sr, nested, state_p));
    return E_OK;
}

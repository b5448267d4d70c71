/* mat_plcm_p.h
 *     The pin fit's module state, record checks and the inner routines that its
 *     source files share (mat_plcm.cpp, mat_plcm_pads.cpp). */
#ifndef JOX_MAT_PLCM_P_H
#define JOX_MAT_PLCM_P_H

#include "mat.h"

#define IS_PLCM_DATA(d) ((d)->init != 0)
#define IS_WRKSPC(w) ((w)->magic == PLCM_WRKSPC_MAGIC)
#define IS_CANDIDATE(c) (L_PTR(c) && (c)->magic == PLCM_CAND_MAGIC)
#define IS_WRKSPC_SHAPE_IND(w, i) ((i) >= 0 && (i) < (w)->num)
#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

namespace mat_plcm_in {

const int PLCM_ARG = MAT_PLCM_STATUS_ARG;
const int PLCM_ALLOC = MAT_PLCM_STATUS_ALLOC;
const int PLCM_INDEX = MAT_PLCM_STATUS_INDEX;

/* The data block of the one fit that runs at a time. */
extern mat_plcm_data_struc data;

int shape_box(const mat_shape_struc *s, mat_limits_struc *l);
/* The pads whose grid cells meet the box replace the list's content. */
int grid_query(const mat_limits_struc *limits, gen_ind_list_struc *list);
/* Composes t into the pending transform and carries the reference points. */
int cand_compose(mat_plcm_cand_struc *cand, const mat_trans_struc &t);
/* The pad of one pin: *pad_p (-1 none), *found_p, *excess_p (0 inside). */
int pin_pad(mat_plcm_cand_struc *cand, int pin, int pin_type, const mat_shape_struc *pin_shape, int size, int *pad_p,
            int *found_p, double *excess_p);
int pin_type_of(const mat_plcm_cand_struc *cand, int i);

} // namespace mat_plcm_in

#endif

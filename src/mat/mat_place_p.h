/* mat_place_p.h
 *     The panel placement's final check of a result, for the module and its
 *     tests. */
#ifndef JOX_MAT_PLACE_P_H
#define JOX_MAT_PLACE_P_H

#include "mat.h"

int mat__place_check_inside(const mat_place_poly_struc *poly, const mat_place_sr_struc *sr, int num_sr,
                            const mat_place_pack_struc *pack, int num_pack, const mat_limits_struc *limit_p,
                            const mat_place_rect_struc *area, const mat_place_cont_struc *cont, int *inside_p);

#endif

/* mat_decompose_p.h
 *     Records shared by the horizontal-cut decomposition and the tracing of its
 *     faces (private to mat_decompose*.cpp). */
#ifndef JOX_MAT_DECOMPOSE_P_H
#define JOX_MAT_DECOMPOSE_P_H

#include "mat.h"

/* Vertex points from which cuts are made; side in holes-only mode: 1 cut to
 * the right only, 0 to the left only. */
struct dec_vp_struc {
    mat_dpoint_struc *vp_array;
    unsigned char *vp_side;
    int vp_array_num, vp_alloc;
};

/* Critical points and edges of the cut graph. */
struct dec_crit_struc {
    crit_point *cp_array;
    int cp_array_num, cp_alloc;
    crit_edge *ce_array;
    int ce_array_num, ce_alloc;
    cp_control_struc cp_control;
    ce_control_struc ce_control;
};

#define DEC_CP_CUT 0x10 /* a point of a cut edge */

int mat__decompose_critical_points(g_cont *gc, dec_crit_struc *crit);
int mat__decompose_sort_points(dec_crit_struc *crit);
int mat__decompose_trace_polys(g_cont *gc, dec_crit_struc *crit, poly_list *list, unsigned char holes_only,
                               const dec_setup *setup);
int mat__decompose_trace_poly(dec_crit_struc *crit, int np, mat_poly_struc **poly_p, int *num_edge_p,
                              unsigned char holes_only, const dec_setup *setup);
int mat__decompose_next_point(dec_crit_struc *crit, int np, int *cont_np_p, unsigned char holes_only);

#endif

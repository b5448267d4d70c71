/* mat_query_corner.h
 *     Queries (area header of mat.h): the corner where two edges meet or would
 *     meet, a segment cutting it, halves of a shape, a curve cut to a sweep,
 *     and the chain of shortest gaps between shapes.
 * Statuses are those of mat_query: 17001 a failed check; a callee's status is
 * returned unchanged. The gap chain's segment array belongs to the caller. */
#ifndef JOX_MAT_QUERY_CORNER_H
#define JOX_MAT_QUERY_CORNER_H

#define MAT_QUERY_CUT_KEEP_END 1
#define MAT_QUERY_CUT_KEEP_START 2

int mat__query_corner_sin_cos(const mat_shape_struc *shape1_i, const mat_shape_struc *shape2_i, double *sin_p,
                              double *cos_p, char check);
int mat__query_close_seg(const mat_shape_struc *shape1_i, const mat_shape_struc *shape2_i, int d,
                         mat_shape_struc *close_seg_p, char *ok_p);
int mat__query_shape_split_half(mat_shape_struc *shape, mat_shape_struc *out_p);
int mat__query_curve_cut_to(const mat_shape_struc **curve_ref, mat_shape_struc *out_p, int which_end,
                            double max_sweep);
int mat__query_curve_step_point(const mat_shape_struc *curve, mat_point_struc *point_p);
int mat__query_gap_chain(const mat_shape_struc *shapes, int n, int max_gap, int start, int target,
                         mat_shape_struc **segs_p, int *nsegs_p, int *total_p);

#endif

/* mat_util_conn.h
 *     Connecting loose shapes into a profile, sweeping a contour along a
 *     trajectory and filling a contour by outline rings (area header of mat.h,
 *     after mat_util.h).
 * Contours handed out belong to the caller (mat__cont_free). Statuses are
 * mat_util's: 30101 a failed check, 30102 a failed allocation, 30104 no
 * profile could be made, 30105 invalid input; a callee's status is traced
 * and returned unchanged. The connect routines keep intersection sets of
 * the module and are not reentrant. */
#ifndef JOX_MAT_UTIL_CONN_H
#define JOX_MAT_UTIL_CONN_H

/* ==== mat_util_sweep: sweeps and ring fill ==== */

/* The area the contour covers when moved along the trajectory (a seg or a
 * curve) into *ocont; *ocont stays NULL when the contour or the trajectory
 * is NULL. 30105 for a contour without width or area. */
int mat__util_sweep_cont(const mat_cont_struc *cont, const mat_shape_struc *trajectory, mat_cont_struc **ocont);
/* The curve as chord points (*npoints_p doubles) in the geometry core's
 * point buffer, valid until the next conversion; a chord up to 360 is an
 * angle in degrees, above it a length. */
int mat__util_curve_to_points(const mat_curve_struc *curve, double chord, double **pts_p, int *npoints_p);
/* *cont_p grown (width > 0) or shrunk (width < 0) by half the width. */
int mat__util_cont_offset_by_edges(mat_cont_struc **cont_p, int width);
/* fill_lines emptied, then filled with round strokes along rings walking
 * inward from the outline (fill_setup's min_round and max_round). 30105 for
 * apertures that give no spacing. */
int mat__util_fill_by_outlines(const mat_cont_struc *cont, fill_lines *fl, const fill_setup *setup);

/* ==== mat_util_conn: bridges between free ends ==== */

/* Connect types, the entries of a connect order. */
#define MAT_UTIL_CONNECT_VERTICAL 0    /* a vertical line */
#define MAT_UTIL_CONNECT_HORIZONTAL 1  /* a horizontal line */
#define MAT_UTIL_CONNECT_TWO_LINES 2   /* a straight link in two halves or an L */
#define MAT_UTIL_CONNECT_RAYS_MEET 3   /* two rays cut at their crossing */
#define MAT_UTIL_CONNECT_RAY_TO_CONT 4 /* a ray cut where it meets the outline */

/* *int_p: whether the centre line of the line (a MAT_SHAPE_LINE) crosses the
 * shape at two points or more outside both circles. */
int mat__util_line_crosses_cont(const mat_shape_struc *line, const mat_shape_struc *shape,
                                const mat_circle_struc *circ1, const mat_circle_struc *circ2, int *int_p);
/* Types 0 and 1: a vertical or horizontal square-capped line of the circle's
 * width from its centre level with the first other ray start (isolated)
 * whose circle meets the strip across the limits, crossing nothing of cont. */
int mat__util_connect_straight(const mat_circle_struc *circ, const mat_limits_struc *limits,
                               const mat_util_darray_struc *isolated, const mat_cont_struc *cont, int type,
                               char *connected_p, mat_shape_struc *new_shape_p);
/* Type 2: two lines to the nearest ray start they reach without crossing. */
int mat__util_connect_two_lines(const mat_circle_struc *circ, const mat_util_darray_struc *isolated,
                                const mat_cont_struc *cont, char *connected_p, mat_shape_struc *new_shape1_p,
                                mat_shape_struc *new_shape2_p);
/* Type 3: ray id and the ray crossing it nearest to its start, both cut at
 * the crossing (*edge_p ray id, *second_p the other), starts within max_gap. */
int mat__util_connect_rays_meet(int id, const mat_util_darray_struc *isolated, int max_gap,
                                const mat_cont_struc *cont, char *trimmed_p, mat_shape_struc *edge_p,
                                mat_shape_struc *second_p);
/* Type 4: the ray (changed in place) cut where it next meets cont. */
int mat__util_connect_ray_to_cont(mat_shape_struc *ray, const mat_cont_struc *cont, int max_gap, char *connected_p);
/* The crossing of ray id with another ray of the chain nearest to its start:
 * ip holds it (or nothing), shape a copy of that ray, *sol_p its index or -1. */
int mat__util_ray_nearest_crossing(const mat_util_darray_struc *chain, mat_shape_struc *shape, int id,
                                   mat_ip_struc *ip, int *sol_p);

/* ==== mat_util_conn: the profile of loose shapes ==== */

/* One closed profile (one island, along the centre lines) of loose segs,
 * curves, lines and arcs, free ends bridged up to max_gap; 30104 and
 * *prof_p NULL when none can be made, 30105 for bad arguments. */
int mat__util_connect_shapes(const mat_shape_struc *shape_set, int n_shapes, int max_gap, mat_cont_struc **prof_p);
/* One pass: *cont_p the contour of the shapes and the connections found by
 * the first four entries of the connect order. */
int mat__util_connect_pass(const mat_util_darray_struc *in_links, const mat_limits_struc *limit, const int *order,
                           int max_gap, mat_cont_struc **cont_p);
/* The profile of a pass contour: *ok_p 0 with *prof_p, 3 without; *cont_p may
 * be replaced by its island and hole form. */
int mat__util_connect_profile(mat_cont_struc **cont_p, int r, mat_cont_struc **prof_p, int *ok_p);

#endif

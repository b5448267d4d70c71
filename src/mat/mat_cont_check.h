/* mat_cont_check.h
 *     Checks and measures of contours that nothing in the viewer calls yet:
 *     the violation check, the convex hull of a point set. Statuses are those of
 *     mat_cont (19001 bad argument, 19002 allocation). Arrays handed out belong
 *     to the caller, freed with GEN_FREE. */
#ifndef JOX_MAT_CONT_CHECK_H
#define JOX_MAT_CONT_CHECK_H

/* ---- mat_cont_hull: convex hull ---- */

int mat__cont_convex_hull(const mat_point_struc *points, int npoints, mat_point_struc **ch_points_p,
                          int *num_ch_points_p);
int mat__cont_hull_chains(const mat_point_struc **pts, int n);
int mat__cont_hull_chain(const mat_point_struc **pts, int n, int (*cmp)(const void *, const void *));
int mat__cont_hull_ccw(const mat_point_struc **pts, int i, int j, int k);
int mat__cont_hull_cmp_lower(const void *a, const void *b);
int mat__cont_hull_cmp_upper(const void *a, const void *b);

/* ---- mat_cont_viol: violation check ---- */

#define MAT_VIOL_CROSS 1      /* a crossing point */
#define MAT_VIOL_ISL_OUT 2    /* an island that encloses no contour area */
#define MAT_VIOL_HOLE_IN 3    /* a hole that encloses contour area, or a lone hole */
#define MAT_VIOL_SMALL 4      /* a small polygon */

int mat__cont_violations(const mat_cont_struc *cont, int stop, int small_size, int small_mode, int narrow_width,
                         int short_len, int unused, int *num_violations, int **violation_type,
                         mat_shape_struc **violation_mark);
int mat__cont_violation_add_box(mat_cont_viol_list *list, int type, int x_min, int y_min, int x_max, int y_max);
int mat__cont_poly_is_small(mat_poly_struc *poly, int size, int mode, unsigned char *is_small_p);
int mat__cont_poly_inner_point(const mat_poly_struc *poly, mat_point_struc *p);
int mat__cont_cross_points(const mat_cont_struc *cont, int stop, mat_point_struc **points_p, int *numpt);

#endif

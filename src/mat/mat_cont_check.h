/* mat_cont_check.h
 *     Checks, measures and merges of contours that nothing in the viewer calls
 *     yet: the violation check, the convex hull of a point set, the large inner
 *     rectangle, the limits of a pin outside a body, the merge of modified
 *     polygons and the merge of two polygons by splicing. Statuses are those of
 *     mat_cont (19001 bad argument, 19002 allocation) unless a routine says
 *     otherwise. Arrays and contours handed out belong to the caller (arrays
 *     freed with GEN_FREE, contours with mat__cont_free). */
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

/* ---- mat_cont_inner: large inner rectangle ---- */

/* *inner_limits: a large axis-parallel rectangle inside the contour, the empty
 * box when none opens; 19001 when no point inside is found. */
int mat__cont_inner_rect(const mat_cont_struc *cont, mat_limits_struc *inner_limits);
/* *flag 1 when the inner rectangle comes within tol of every side of the limits. */
int mat__cont_is_nearly_box(const mat_cont_struc *cont, int tol, unsigned char *flag);
/* The box as a closed clockwise island polygon. */
int mat__cont_box_to_poly(int x1, int y1, int x2, int y2, mat_poly_struc **polygon);
int mat__cont_inner_seed(const mat_cont_struc *cont, int x_min, int y_min, int x_max, int y_max,
                         mat_point_struc *seed, unsigned char *found);
int mat__cont_inner_grow(const mat_cont_struc *cont, const mat_point_struc *seed_pt, mat_rect_struc *rect_p,
                         unsigned char *ok_p);
/* dir: (1, 0) right, (-1, 0) left, (0, 1) top, (0, -1) bottom. */
int mat__cont_inner_side(const mat_cont_struc *cont, mat_rect_struc *rect, const mat_point_struc *seed_pt, int tol,
                         const int *dir);
int mat__cont_inner_shrink(const mat_cont_struc *cont, const mat_rect_struc *rect, const mat_point_struc *seed_pt,
                           int tol, const int *dir, mat_rect_struc *rect_p, unsigned char *shrunk_p);
int mat__cont_inner_expand(const mat_cont_struc *cont, const mat_rect_struc *rect, int tol, const int *dir,
                           mat_rect_struc *rect_p);

/* ---- mat_cont_pin: limits of a pin outside a component body ---- */

/* The limits of the pin's part outside the body, trimmed to its lead. */
int mat__cont_pin_limits(const mat_poly_struc *body_poly, const mat_poly_struc *pin_poly, int tol,
                         mat_limits_struc *output_limits);
/* The limits of every piece of the pin outside the body's band; nothing is
 * written when there is none. */
int mat__cont_pin_limits_array(const mat_poly_struc *body_poly, const mat_poly_struc *pin_poly,
                               mat_limits_struc **limits_array_p, int *num_limits_p);

/* ---- mat_cont_merge_mod: merge of modified polygons ---- */

/* One contour of islands and holes from island polygons, nested ones by their
 * depth, overlapping ones united; the polygons stay the caller's. */
int mat__cont_merge_modified(mat_poly_struc **mod_poly, int num_modified, mat_cont_struc **new_cont_p);

/* ---- mat_cop_splice: merge of two polygons by splicing ---- */

/* The first polygons of the two contours joined by splicing P2's outline into
 * P1 where one edge (single) or two consecutive edges (pair) of P1 cross it;
 * *ok_p 0 and *res_cont_p NULL when the crossings are not of that form. Without
 * keep P2 is taken reversed; the caller's contours are not changed. */
int mat__cop_poly_merge_single(mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_cont_struc **res_cont_p,
                               unsigned char keep, unsigned char *ok_p);
int mat__cop_poly_merge_pair(mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_cont_struc **res_cont_p,
                             unsigned char keep, unsigned char *ok_p);

#endif

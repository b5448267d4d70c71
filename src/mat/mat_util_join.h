/* mat_util_join.h
 *     Joining a set of shapes into one shape that outlines them (area header of
 *     mat.h): an exact chain of edges, the connect operation, grown edges over
 *     several levels, polylines, and at worst the limits box. Statuses of
 *     mat_util (30101 a failed check or a chain that makes no polygon, 30102 a
 *     failed allocation). A contour shape handed out owns its contour. */
#ifndef JOX_MAT_UTIL_JOIN_H
#define JOX_MAT_UTIL_JOIN_H

/* Flags of the join. */
#define MAT_JOIN_NO_GROW 1    /* no grown-edge levels */
#define MAT_JOIN_NO_CHAIN 2   /* no exact chain */
#define MAT_JOIN_NO_SPREAD 4  /* no spread term in the contact distance; retry by connect */
#define MAT_JOIN_RETRY 8      /* retry by connect */
#define MAT_JOIN_BIG_AREAS 16 /* only large area shapes count; boxes for the area test */

/* The shapes (changed in place: chains reversed where needed; with close set
 * the array has room for one more shape) joined into *out. */
int mat__util_shapes_join(mat_shape_struc *shapes, int n, int tol, int close, int levels, int flags,
                          mat_shape_struc *out);
int mat__util_shapes_join_levels(mat_shape_struc *shapes, int n, int tol, int close, int levels, int flags,
                                 mat_shape_struc *out);
int mat__util_chain_to_poly(const mat_shape_struc *shapes, int n, int tol, mat_shape_struc *out);
int mat__util_join_grown(mat_shape_struc *shapes, int n, int size, int tol, int levels, int flags,
                         mat_shape_struc *out);
/* which 1 the start, 2 the end; a curve's amount is an angle with angle_flag
 * set, else an arc length. */
int mat__util_shape_extend(mat_shape_struc *shape, int which, double amount, int angle_flag);
int mat__util_largest_poly(mat_cont_struc *cont, int flags, double ref_area, mat_cont_struc **out_cont, int *count);
int mat__util_area_ok(const mat_cont_struc *cont, double ref_area, double *area_p, int flags, unsigned char *ok_p);

#endif

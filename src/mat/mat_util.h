/* mat_util.h
 *     Shape utilities (area header of mat.h): the ends, direction and width of
 *     edge shapes, growing, simplifying and comparing shapes within a tolerance;
 *     growable shape arrays with an index of their end points; trimming of ends
 *     that overshoot a crossing and rays cast from free ends; the growth of a
 *     contour by strokes along its edges.
 * A shape array owns its slot block, not the contours of the shapes in it; the
 * caller ends it with mat__util_darray_free and an end index with gen__2d_free.
 * Statuses: mat_util 30101 a failed check, 30102 a failed allocation, 30104 no
 * profile could be made, 30105 invalid input; mat__cont_grow_by_strokes and
 * mat__cont_alloc_plain answer with the mat_cont statuses 19001 and 19002. A
 * callee's status is traced and returned unchanged. The module keeps
 * intersection sets and an index list of its own and is not reentrant. */
#ifndef JOX_MAT_UTIL_H
#define JOX_MAT_UTIL_H

#define MAT_UTIL_STATUS_ARG 30101        /* mat_util: failed check */
#define MAT_UTIL_STATUS_ALLOC 30102      /* mat_util: failed allocation */
#define MAT_UTIL_STATUS_NO_PROFILE 30104 /* mat_util: the shapes give no profile */
#define MAT_UTIL_STATUS_INVALID 30105    /* mat_util: invalid input */

/* Type masks of the edge shapes. */
#define MAT_UTIL_EDGE_TYPES 0x8E     /* seg, curve, line, arc */
#define MAT_UTIL_STRAIGHT_TYPES 0x0A /* seg, line */
#define MAT_UTIL_ROUND_TYPES 0x84    /* curve, arc */

/* ==== mat_util: single shapes ==== */

/* For a seg or line *seg_p points at its (ps, pe) and *curve_p is NULL; for a
 * curve or arc *curve_p points at its curve and *seg_p is NULL. */
int mat__util_shape_edge(mat_shape_struc *shape, mat_seg_struc **seg_p, mat_curve_struc **curve_p);
/* Pointers into the edge shape at its start and end; either out may be NULL. */
int mat__util_shape_ends(mat_shape_struc *shape, mat_point_struc **ps_p, mat_point_struc **pe_p);
/* The end nearest to pt; the end point when both are equally far. */
int mat__util_shape_near_end(const mat_shape_struc *shape, const mat_point_struc *pt, mat_point_struc *out_p);
/* Start and end exchanged; a curve or arc also turns its direction. */
int mat__util_shape_reverse(mat_shape_struc *shape);
/* 0 for a seg or curve, w >> 1 for a line or arc. */
int mat__util_shape_half_width(const mat_shape_struc *edge, int *half_width_p);
/* The centre line: a seg for a seg or line, a curve for a curve or arc. */
int mat__util_shape_strip_width(const mat_shape_struc *edge, mat_shape_struc *shape);
/* shape = edge grown by width; cap -1 adds to a line's or arc's width, any other
 * cap replaces it (a positive cap's bit 0 is the cap of a new line or arc). shape
 * may be edge; a contour shape copied elsewhere gets its own duplicate contour. */
int mat__util_shape_resize(const mat_shape_struc *edge, mat_shape_struc *shape, int width, int cap);
/* width >= 0: whether A grown by width contains B; width < 0: whether A shrunk by
 * -width lies inside B. */
int mat__util_shape_covers(const mat_shape_struc *shape_a, const mat_shape_struc *shape_b, int width, char *flag_p);
/* Whether the two shapes are equal within the tolerance. */
int mat__util_shapes_limits_equal(const mat_shape_struc *shape_a, const mat_shape_struc *shape_b, int tol,
                                  char *flag_p);
/* 0 when the points agree within tol, else bit 0 for x and bit 1 for y; 30101 for
 * a NULL point or a negative tolerance. */
int mat__util_points_cmp(const mat_point_struc *p1, const mat_point_struc *p2, int tol);
/* Replaces the shape by a simpler equal one where one is found: a near-square
 * rectangle by a square, a contour by a rectangle or a circle, a polygon by its
 * simplified form. */
int mat__util_shape_simplify(mat_shape_struc *shape, int tol);
/* 0 when the two edge shapes are the same edge (widths not compared), else 1. */
int mat__util_edges_differ(const mat_shape_struc *shape_a, const mat_shape_struc *shape_b);
/* Whether the boxes of two contour segments come within 40 units on both axes. */
int mat__util_segs_near(const mat_cont_struc *seg1, const mat_cont_struc *seg2, char *overlap);
/* A centre equally far from start and end, near the given one. */
int mat__util_arc_centre_fix(int xs, int ys, int xe, int ye, int xc, int yc, int *new_xc, int *new_yc);

/* ==== mat_util: shape arrays and the end index ==== */

/* A growable array of shapes; its magic is DARRAY_INIT while live, so that
 * DARRAY_LEGAL checks it. */
struct mat_util_darray_struc {
    int32_t magic;   /* DARRAY_INIT while live, 0 once freed */
    int32_t num;     /* shapes held */
    int32_t n_alloc; /* slots allocated */
    mat_shape_struc *s;
};

#define MAT_UTIL_DARRAY_STEP 100    /* growth step of every append here */
#define MAT_UTIL_SHAPE_DELETED (-1) /* type word of a shape marked for removal */
#define MAT_UTIL_MIN_HALF_WIDTH 5080 /* half width given to zero-width lines and arcs */

int mat__util_darray_init(mat_util_darray_struc *sa, int n_alloc);
/* Appends a copy; grows by n_add slots first when num >= n_alloc - 1. */
int mat__util_darray_add(mat_util_darray_struc *sa, const mat_shape_struc *shape, int n_add);
int mat__util_darray_realloc(mat_util_darray_struc *sa, int n_alloc);
int mat__util_darray_copy(const mat_util_darray_struc *from, mat_util_darray_struc *to);
/* NULL and an already empty array are accepted. */
int mat__util_darray_free(mat_util_darray_struc *sa);
/* Segs become zero-width lines, curves zero-width arcs; other shapes as given. */
int mat__util_darray_from_shapes(const mat_shape_struc *shape_set, int n_shapes, mat_util_darray_struc *shapes);
/* The union of the limits, the smallest and largest half width; zero-width lines
 * and arcs get the half width MAT_UTIL_MIN_HALF_WIDTH. */
int mat__util_darray_limits(mat_util_darray_struc *sa, mat_limits_struc *limits_p, int *min_r_p, int *max_r_p);
/* Removes arcs of (nearly) zero radius and shapes whose centre line lies inside
 * another shape; of two equal shapes the first goes. */
int mat__util_darray_drop_degenerate(mat_util_darray_struc *sa);
/* *ind_id_p -1 creates an end index; item 2i is shape i's start, 2i + 1 its end. */
int mat__util_darray_index_ends(const mat_util_darray_struc *sa, int *ind_id_p);
int mat__util_index_shape_ends(const mat_shape_struc *shape, int i, int ind_id);
/* The items near the point, sorted; *list_p points into a list of the module that
 * the next query overwrites. */
int mat__util_index_query_point(const mat_point_struc *pt, int radius, int ind_id, int **list_p, int *n_p);
/* Whether end `which` (0 start, 1 end) of shape id touches another shape. */
int mat__util_end_connected(const mat_util_darray_struc *in_shape, int id, int which, int ind_id,
                            char *connected_p);
/* One contour of the union of all shapes of the array. */
int mat__util_darray_contourize(const mat_util_darray_struc *profile_chain, mat_cont_struc **prof_p);

/* ==== mat_util: trimming overshoots and rays from free ends ==== */

/* Trims every shape of links with a free end, re-indexes links under ind_id and
 * appends one ray per free end to isolated. */
int mat__util_connect_prepare(mat_util_darray_struc *links, const mat_limits_struc *limit, int ind_id,
                              mat_util_darray_struc *isolated);
/* shape (shape id of links) cut back at a crossing in the third next to an end;
 * *ok_p tells whether it changed, *new_shape_p is meaningful only then. */
int mat__util_trim_overshoot(const mat_util_darray_struc *links, int id, const mat_shape_struc *shape,
                             mat_shape_struc *new_shape_p, char *ok_p);
/* A copy of the edge shape with its end (which 1) or start (which 0) at pt;
 * new_shape_p may be in_shape. */
int mat__util_shape_set_end(const mat_shape_struc *in_shape, const mat_point_struc *pt, int which,
                            mat_shape_struc *new_shape_p);
/* The ray (a line) from the start (which 0) or end (which 1) of the shape onward
 * to the border of the limit box grown by 100; *ok_p cleared when there is none. */
int mat__util_end_ray(const mat_shape_struc *shape, int which, const mat_limits_struc *limit,
                      mat_shape_struc *new_edge, char *ok_p);

/* ==== mat_cont: growth by edge strokes ==== */

/* Grows the contour at *cont_p: island outlines out by isl_width, hole outlines
 * in by hole_width, corners round. *ok_p 1 when *cont_p holds the grown contour
 * or both widths are 0; 0 otherwise (a failed contourization included). */
int mat__cont_grow_by_strokes(mat_cont_struc **cont_p, int isl_width, int hole_width, unsigned char *ok_p);
int mat__cont_offset_by_strokes(const mat_cont_struc *cont, int dist, mat_cont_struc **res_p);
/* An empty contour of room for nalloc (>= 2) records. */
int mat__cont_alloc_plain(int nalloc, mat_cont_struc **contour_p);

#endif

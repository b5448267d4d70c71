/* mat_cont_ops.h
 *     Contour operations over the offset and contour engines (area header of
 *     mat.h): resizing and stretching contours island by island, closing a set
 *     of shapes, scaling about a point and the resize that multiplies an area.
 * cont_p points to a contour or a stand-alone polygon; a routine that succeeds
 * may have replaced it and the caller owns the new block. *ok_p (one byte)
 * tells whether a result was produced. Statuses are mat_cont's (19001 a failed
 * check, 19002 a failed allocation, 19005 a cancel) or a callee's. */
#ifndef JOX_MAT_CONT_OPS_H
#define JOX_MAT_CONT_OPS_H

#define MAT_CONT_STATUS_CANCEL 19005 /* mat_cont: cancelled from the progress display */

/* ==== mat_cont_resize: resizing and stretching contours ==== */

/* Islands grow by size_x, holes are pushed into themselves by size_y less
 * the enlargement their filter answers; positive grows the material. */
int mat__cont_resize(mat_cont_struc **cont_p, int size, unsigned char *ok_p);
/* mode 0 or 1: the offset engine's explicit settings, else its defaults. */
int mat__cont_resize_mode(mat_cont_struc **cont_p, int size, int mode, unsigned char *ok_p);
int mat__cont_resize_xy(mat_cont_struc **cont_p, int size_x, int size_y, const mat_poly_filter_struc *filter,
                        int use_default, unsigned char *ok_p);
int mat__cont_resize_sizes(mat_cont_struc **cont_p, int size_x, int size_y, const mat_poly_filter_struc *filter,
                           int use_default, unsigned char *ok_p);
int mat__cont_resize_xy_alt(mat_cont_struc **cont_p, int size_x, int size_y, int use_default, unsigned char *ok_p);
int mat__cont_resize_gen(mat_cont_struc **cont_p, int size_x, int size_y, const mat_poly_filter_struc *filter,
                         int use_default, int second_mode, unsigned char *ok_p);
int mat__cont_resize_island(mat_cont_struc *island_cont, int size_x, int size_y, const mat_poly_filter_struc *filter,
                            int use_default, mat_cont_struc **res_p, unsigned char *ok_p);
/* Stretch by stretch_x on the left and right and stretch_y at the bottom and
 * top, each polygon in proportion to its reach from the contour's centre,
 * under the contour engine's ultra-high precision (its state restored on
 * every way out). A stretch of (0, 0) leaves the contour with *ok_p 0. */
int mat__cont_resize_hi_prec(mat_cont_struc **cont_p, int stretch_x, int stretch_y, unsigned char *ok_p);
int mat__cont_stretch_gen(mat_cont_struc **cont_p, int stretch_x, int stretch_y, unsigned char *ok_p);
int mat__cont_stretch_island(mat_cont_struc *island_cont, int stretch_x, int stretch_y, const mat_point_struc *c,
                             const mat_limits_struc *lim, mat_cont_struc **res_p, unsigned char *ok_p);
/* The holes passed by a filter with an enlargement other than size_y. */
int mat__cont_enlarge_count_reset(void);
int mat__cont_enlarge_count_get(int *n_p);
/* Computes nothing: -1.0 in both answers. */
int mat__cont_axis(const mat_cont_struc *cont, double *axis_p, double *axis_with_holes_p);
/* The union of the shapes grown by dist and shrunk back: gaps below 2 dist close. */
int mat__cont_shapes_close(const mat_shape_struc *shapes, int n, int dist, mat_cont_struc **cont_p);

/* ==== mat_cont_scale: scaling and resizing to an area ==== */

int mat__cont_scale(mat_cont_struc **cont_p, double scale_x, double scale_y, int cx, int cy);
int mat__cont_resize_each(mat_cont_struc **cont_p, int dist, unsigned char *ok_p);
/* *size_p: the change of size (twice the resize distance) that multiplies the
 * contour's area by factor. */
int mat__cont_area_resize(const mat_cont_struc *cont, double factor, int *size_p);

/* ==== mat_cont_nest: nesting island polygons into islands and holes ==== */

/* The island polygons nested into a new contour: those held by an odd number
 * of others are reversed in place into holes; polygons meeting a holder are
 * pulled in (by up to max_shrink in all when it is above 1016). The caller
 * keeps its polygons and owns *cont_p. */
int mat__cont_nest_islands(mat_poly_struc **poly_list, int num_polys, int max_shrink, mat_cont_struc **cont_p);
/* One pass; asked for an alternative list it may hand back, instead of a
 * contour, the polygons with the extra pieces of a pull-in that fell apart. */
int mat__cont_nest_islands_pass(mat_poly_struc **poly_list, int num_polys, int max_shrink, mat_cont_struc **cont_p,
                                mat_poly_struc ***alt_poly_list_pt, int *alt_n_p);
/* The island and hole structure rebuilt from the geometry (21001, 21002). */
int mat__cont_renest(mat_cont_struc **cont_p);

/* One polygon being nested. */
struct mat_cont_nest_entry {
    double area; /* of the limits box */
    int key;     /* order of the result */
    int depth;   /* polygons found to hold this one */
    int parent;  /* entry of the first holder found, -1 none */
    mat_poly_struc *poly;
    mat_limits_struc limits;
    unsigned char owned;  /* poly is a copy released with the entry */
    unsigned char merged; /* merged into another entry */
};
/* The simpler nesting: crossing islands merged first unless no_merge, a
 * polygon meeting its holder shrunk once by 1016, no retry and no warning. */
int mat__cont_nest_islands_merge(mat_poly_struc **poly_list, int num_polys, int no_merge, mat_cont_struc **cont_p);
/* Merges the entries whose outlines cross without either holding the other;
 * *poly_hdl_arr_p (a GEN_MALLOC block) is replaced by the entries left. */
int mat__cont_merge_crossing_islands(mat_cont_nest_entry **poly_hdl_arr_p, int *num_hdls_p);
/* Even-odd nesting: each polygon reversed once per polygon holding it, the
 * result in input order. */
int mat__cont_nest_even_odd(mat_poly_struc **poly_list, int num_polys, mat_cont_struc **cont_p);

/* ==== mat_cont_edit: incremental edits of an indexed island ==== */

/* The touch list: the holes a shape meets, then 2 when it meets or covers the
 * island; *outside_p when it lies wholly outside. With exact, a contact at a
 * single point sets *status_p bit 0 (a hole; the scan stops) or bit 1 (the
 * island's outline). */
int mat__cont_shape_touch_ext(mat_cont_struc *cont, const mat_shape_struc *shape, int exact,
                              gen_ind_list_struc *touch_list, unsigned char *outside_p, int *status_p);
int mat__cont_shape_touch(mat_cont_struc *cont, const mat_shape_struc *shape, gen_ind_list_struc *touch_list,
                          unsigned char *outside_p, int *status_p);
/* Resizes the shape in place (within 90 to 110 % of its size) until it meets
 * the contour nowhere at a single point, then gives its touch list. */
int mat__cont_shape_untouch(mat_cont_struc *cont, mat_shape_struc *shape, gen_ind_list_struc *touch_list,
                            unsigned char *outside_p);
int mat__cont_add_shape_hole(mat_cont_struc **cont_p, const mat_shape_struc *shape);
/* Islands that cannot live inside the contour go to *extra_isls_p (made when NULL). */
int mat__cont_add_hole(mat_cont_struc **cont_p, const mat_shape_struc *shape, mat_cont_struc **extra_isls_p);
int mat__cont_cut_island(mat_cont_struc **cont_p, const mat_shape_struc *shape, mat_cont_struc **extra_isls_p);
/* *main_p: the island whose box area is at least 5 times every other's, else -1. */
int mat__cont_main_island(mat_cont_struc *cont, int *main_p, gen_ind_list_struc *isl_list);
int mat__cont_replace_island(mat_cont_struc **cont_p, const mat_poly_struc *poly);
int mat__cont_add_islands(mat_cont_struc **cont_p, const mat_cont_struc *isls_cont);
int mat__cont_add_island(mat_cont_struc **cont_p, const mat_poly_struc *poly);
int mat__cont_diff_inh(mat_cont_struc **out_cont_p, const mat_cont_struc *inh_cont);
/* The shape merged with the polygons it touches: less the holes, within the
 * island; the shape alone when it touches nothing. The caller owns *res_p. */
int mat__cont_clip_shape(const mat_shape_struc *shape, mat_cont_struc *cont, mat_cont_struc **res_p);
/* Releases the contours of the operation records first to last - 1. */
int mat__cont_op_release(cont_op *ops, int first, int last);

#endif

/* mat_fill_cont.h
 *     Small-polygon removal, contour comparison and local contour edits; the
 *     surface fill driver with its round-hole pre-pass, the fill polygon list
 *     and the strip fill (area header of mat.h).
 * Included in place by mat.h: callers include mat.h.
 *
 * Contract: the removals and edits that may replace a contour take its address
 * and release the old block themselves (mat__cont_edit_hole keeps an indexed
 * contour the caller's). mat__fill_cont, mat__fill_partition and
 * mat__fill_strip put the default setup table back as the current setup on
 * every exit, so no pointer to the caller's record outlives the call. The fill
 * keeps module-level state: one fill, partition or strip runs at a time. */
#ifndef JOX_MAT_FILL_CONT_H
#define JOX_MAT_FILL_CONT_H

/* ==== mat_cont_small: small polygons, comparison, local edits ==== */

#define MAT_CONT_STATUS_REFUSED 19007 /* mat_cont: an edit the check refuses */

/* Size modes of the small-polygon removal (w, h: the polygon's limits). */
#define MAT_CONT_SMALL_W_OR_H 0  /* w <= tol or h <= tol */
#define MAT_CONT_SMALL_W_AND_H 1 /* w <= tol and h <= tol */
#define MAT_CONT_SMALL_AREA 2    /* |area| < tol * tol */

/* Hole edit modes. */
#define CONT_OP_MODE_MOVE 543   /* by dx, dy */
#define CONT_OP_MODE_RESIZE 544 /* by a size */
#define CONT_OP_MODE_REMOVE 545

int mat__cont_remove_small_holes(mat_cont_struc **cont_p, int tol, int mode);
int mat__cont_remove_small_polys(mat_cont_struc **cont_p, int tol, int mode);
int mat__cont_equal(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *equal_p);
int mat__cont_equal_tol(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *equal_p);
int mat__cont_inside_tol(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *inside_p);
int mat__cont_edit_hole(mat_cont_struc **cont_p, const mat_poly_struc *hole_p, int h_ind, int mode, int dx, int dy,
                        int size, int *changed_p);
int mat__cont_move_vertex(mat_cont_struc **cont_p, int index, int idx, int x, int y);
int mat__cont_set_edge_type(mat_cont_struc **cont_p, int index, int new_edge_type, int cw, int xc, int yc,
                            int *changed_p);
/* Outputs that are null are not written; *type_p: MAT_SHAPE_SEG or MAT_SHAPE_CURVE. */
int mat__cont_get_edge(const mat_cont_struc *cont, int index, int *found_p, int *type_p, int *seg_xs, int *seg_ys,
                       int *seg_xe, int *seg_ye, int *curve_xs, int *curve_ys, int *curve_xe, int *curve_ye,
                       int *curve_xc, int *curve_yc, int *curve_cw);
int mat__cont_split_edge(const mat_cont_struc *cont, int index, int x, int y, mat_cont_struc **new_cont_p);


/* ==== mat_fill_cont: the surface fill driver ==== */

/* Test hook: called before each island attempt with its number (0..10);
 * answering non-zero makes the attempt fail as a fill failure would. */
typedef int (*mat_fill_attempt_hook)(int attempt);
extern mat_fill_attempt_hook mat_fill_attempt_fail_hook;

int mat__fill_cont(const mat_cont_struc *contour, fill_lines *fill_lines, fill_setup *fill_setup);
int mat__fill_island(mat_cont_struc *island, fill_lines *fill_lines, const fill_setup *fill_setup);
int mat__fill_island_try(mat_cont_struc *contour, int pre_pass, fill_lines *fill_lines, const fill_setup *fill_setup);
int mat__fill_clean_cont(const mat_cont_struc *cont, mat_cont_struc **clean_cont_p);
int mat__fill_clean_cont_open(const mat_cont_struc *cont, mat_cont_struc **clean_cont_p);
int mat__fill_clean_poly(const mat_poly_struc *poly, mat_poly_struc **clean_poly_p);
/* Writes a contour with the current setup to a new private file in the
 * temporary directory (only when the setup's print or MAT_FILL_PRINT "1" asks);
 * the path is logged and, when path_p is given, copied there (LEN_PATH + 1). */
int mat__fill_dump(const mat_cont_struc *cont);
int mat__fill_dump_path(const mat_cont_struc *cont, char *path_p);
int mat__fill_dump_setup(FILE *fp);
/* The pre-pass switch as the last attempt left it. */
int mat__fill_pre_pass_on(void);
/* The configuration switches of a fill or partition: "edt_ultra_hi_prec" (the
 * contour engine's ultra-high precision) and "round_fill_aperture_in_metric"
 * (the metric flag, the setup when given put on the 200-unit grid); the off
 * routine undoes what was switched on and puts the default table back. */
void mat__fill_switches_on(fill_setup *fill_setup, int *hi_prec_p, int *metric_p);
void mat__fill_switches_off(int hi_prec, int metric);
/* Makes the default table (metric when the metric flag is on) the current setup. */
void mat__fill_default_setup(void);

/* ==== mat_fill_opt: the round-hole pre-pass ==== */

#define MAT_FOPT_STATUS_ARG 276001    /* mat_fopt: failed check */
#define MAT_FOPT_STATUS_ALLOC 276002  /* mat_fopt: failed allocation */
#define MAT_FOPT_STATUS_CANCEL 276003 /* mat_fopt: cancelled */
#define FOPT_LEGAL_COORD(v) ((v) <= 1016000000 && (v) >= -1016000000)

int mat__fopt_begin(void);
int mat__fopt_main(mat_cont_struc **cont_p, const fill_setup *fill_setup, fill_lines *fill_lines);
int mat__fopt_holes(mat_cont_struc **cont_p, const fill_setup *fill_setup, const char *label, fill_lines *fill_lines);
int mat__fopt_fill_corners(int x0, int y0, int xc, int yc, int r, int max_level, int min_radius_brush, int *d,
                           const fill_setup *fill_setup, fill_lines *fill_lines);
int mat__fopt_fill_gap(int emit, int level, int max_level, int min_radius_brush, int x0, int y0, int x_center,
                       int y_center, int r, const fill_setup *fill_setup, fill_lines *fill_lines);
int mat__fopt_fill_corner(int emit, int min_radius_brush, int x0, int y0, int xc, int yc, int r, int *d,
                          const fill_setup *fill_setup, fill_lines *fill_lines);
int mat__fopt_stroke(int xs, int ys, int xe, int ye, int r, int cap, int sign, int mode,
                     const fill_setup *fill_setup, fill_lines *fill_lines);
int mat__fopt_aperture(int *r, int cur, int cap, const fill_setup *fill_setup);
int mat__fopt_add_line(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines);
int mat__fopt_cap(const fill_setup *fill_setup);
int mat__fopt_hole_restore(mat_cont_struc *cont, int h_ind, const int *types, int size_array,
                           const mat_limits_struc *cells);
int mat__fopt_hole_to_circle(mat_cont_struc *cont, int h_ind, const mat_circle_struc *circle,
                             const mat_limits_struc *cells);
int mat__fopt_hole_is_circle(const mat_cont_struc *contour, int h_ind, int *result);

/* ==== mat_fill_part: the fill polygon list ==== */

#define PL_MAGIC 80958

/* Simple polygons without holes (stand-alone checked polygons owned by the list). */
struct mat_fill_poly_list {
    int32_t magic; /* PL_MAGIC once used by mat__fill_partition */
    mat_poly_struc **polys;
    int32_t num, num_alloc;
};

int mat__fill_partition(const mat_cont_struc *cont, int isl_resize, int hole_resize, mat_fill_poly_list *poly_list);
int mat__fill_partition_try(const mat_cont_struc *cont, int isl_resize, int hole_resize, mat_fill_poly_list *poly_list,
                            int hole_cut);
int mat__fill_poly_list_partition(const mat_cont_struc *cont, int isl_resize, int hole_resize, int hole_cut,
                                  mat_fill_poly_list *poly_list);
int mat__fill_copy_cont_resize(const mat_cont_struc *cont, g_cont *g_cont, int isl_resize, int hole_resize,
                               int hole_cut);
int mat__fill_collect_faces(mat_fill_poly_list *poly_list, int hole_cut);
int mat__fill_merge_near_collinear(mat_poly_struc **poly_p);
int mat__fill_poly_list_free(mat_fill_poly_list *poly_list, int free_polys);
int mat__fill_poly_list_clear(mat_fill_poly_list *poly_list);

/* ==== mat_fill_strip: strip fill along a horizontal segment ==== */

/* The edge set's local edges come from the contour engine's pool. */
int mat__fill_strip(int xs, int ys, int xe, int ye, g_cont *edge_set, const fill_setup *fill_setup,
                    fill_lines *fill_lines);
int mat__fill_min_aperture_setup(int *r, int cap, const fill_setup *fill_setup);
int mat__fill_strip_circle_ok(g_cont *edge_set, int x, int y, int radius, int *full_circle_ok);

#endif

/* mat_sip.h
 *     Self-intersecting polygons, contour fitting and the contour engine's
 *     entries over ready edges (area header of mat.h): finding, reporting and
 *     repairing polygons that cross themselves; the orientation of a contour
 *     and its fit to a rectangle, oval, rounded or cut-corner rectangle; the
 *     position of an edge against a contour, the crossings of two segments and
 *     the thin entries into the engine's stages; the relation of two polygons.
 * Contours handed in stay the caller's unless a routine takes their address,
 * in which case it may replace the block (the old one freed) and the caller
 * owns the new one. Statuses: mat_sip 28001 a failed check, 28002 a failed
 * allocation; the fits 19001 a failed check; the engine entries 21001, 16001,
 * 16004; a callee's status is traced and returned unchanged. Everything here
 * keeps module state and is not reentrant. */
#ifndef JOX_MAT_SIP_H
#define JOX_MAT_SIP_H

#define MAT_SIP_STATUS_ALLOC 28002 /* mat_sip: failed allocation */

#define MAT_SIP_VIOL_CROSS 1 /* violation type of a self-crossing */

/* ==== mat_sip: self-intersection finding and repair ==== */

/* A copy of the edge records of every polygon of a contour (or of a polygon),
 * one polygon after the other, into a new array the caller frees with
 * GEN_FREE; *has_curve_p (may be NULL) tells whether a curve is among them. */
int mat__sip_poly_edges(const mat_cont_struc *cont, mat_cont_struc **edges_p, int *num_p, char *has_curve_p);
/* The self-crossings of the contour's polygons as violations (type
 * MAT_SIP_VIOL_CROSS, a MAT_SHAPE_POINT mark), each reported as a warning in
 * inches and millimetres; with stop_at_first at most one. The caller frees
 * both arrays (NULL when there is none) with GEN_FREE. */
int mat__sip_violations(const mat_cont_struc *cont, int stop_at_first, int *num_violations, int **violation_type,
                        mat_shape_struc **violation_mark);
/* *found: some polygon crosses itself (the first crossing is reported). */
int mat__sip_check(const mat_cont_struc *cont, char *found);
/* The local repair of the contour or polygon at *poly_p: degenerate and
 * doubled-back segments and small loops at curve joints removed and the
 * contour rebuilt. *found: something was found; *fixed: a repaired contour
 * was built (it replaces *poly_p) or no edge was left (the input stays).
 * Writes "SIP was found and fixed." or "Repair of SIP failed." when found. */
int mat__sip_fix(mat_cont_struc **poly_p, char *found, char *fixed);
/* The same repair without messages or results. */
int mat__sip_fix_silent(mat_cont_struc **poly_p);
/* The global repair: a copy contourized again on a grid (accuracy as for
 * mat__blaze_recontourize) replaces *poly unless it still crosses itself,
 * which leaves *poly and sets *sip_found. */
int mat__sip_repair(mat_cont_struc **poly, int accuracy, char *sip_found);
/* A cleaned copy: each polygon cut at its self-crossings, the pieces closed
 * into polygons with tol, thin ones dropped, nested into islands and holes. */
int mat__sip_clean_cont(const mat_cont_struc *cont, int tol, mat_cont_struc **clean_cont_p);

/* ==== mat_cont_fit: orientation and standard-shape fitting ==== */

/* Corners of a limits box in the order of the corner arrays. */
#define MAT_FIT_CORNER_TR 0
#define MAT_FIT_CORNER_TL 1
#define MAT_FIT_CORNER_BL 2
#define MAT_FIT_CORNER_BR 3

/* The long axis of a one-polygon contour as a free-angle transform (origin,
 * angle -1, sine and cosine) and the correlation: area / the box area along
 * it. Zero results for any other contour. */
int mat__cont_orientation(const mat_cont_struc *cont, mat_trans_struc *trans, double *cor_p);
/* The fits work on the contour's limits box as it lies. */
int mat__cont_fit_rect(const mat_cont_struc *cont, double *diff_p, int *avr_dist_p, mat_rect_struc *rect_p);
int mat__cont_fit_oval(const mat_cont_struc *cont, double *diff_p, int *avr_dist_p, int *r_p, mat_seg_struc *seg_p);
int mat__cont_fit_round_rect(const mat_cont_struc *cont, int tol, int *avr_dist_p, int *r_p, int *w_p, int *h_p);
/* corners_p: four flags (1 a cut corner), in MAT_FIT_CORNER_* order. */
int mat__cont_fit_rect_corners(const mat_cont_struc *cont, int tol, unsigned char *round_p, int *avr_dist_p, int *r_p,
                               int *w_p, int *h_p, int *corners_p);
/* Steps of the fits. delta in degrees, 0 < delta < 10; tol > 0. */
int mat__cont_orient_refine(const mat_cont_struc *cont, const mat_seg_struc *dir, double delta, double tol,
                            mat_trans_struc *trans, double *cor_p);
int mat__cont_rot_box_area(const mat_cont_struc *cont, const mat_point_struc *center, double sin_fi, double cos_fi,
                           double *area_p);
/* A box 20 units high or less has one diagonal; the second is the first reversed. */
int mat__cont_diagonals(const mat_cont_struc *cont, double angle, mat_seg_struc *diag1, mat_seg_struc *diag2);
/* From the first crossing of first to the last of second (or of first). */
int mat__cont_cross_span(const mat_cont_struc *cont, const mat_seg_struc *first, const mat_seg_struc *second,
                         mat_seg_struc *diag);
int mat__cont_diag_axes(const mat_seg_struc *diag1, const mat_seg_struc *diag2, mat_seg_struc *axis_horiz,
                        mat_seg_struc *axis_vert);
/* rect 1: the box, 0: the oval (stadium) of the box. */
int mat__cont_fit_envelope(const mat_cont_struc *cont, unsigned char rect, int *r_p, mat_seg_struc *sceleton_p,
                           double *diff_p, int *avr_dist_p);
int mat__cont_corners(const mat_cont_struc *cont, int tol, int *corners, int *avr, int *count, unsigned char *ok_p);
/* tol -1.0: 0.01. */
int mat__cont_is_round(const mat_cont_struc *cont, double tol, unsigned char *round_p);

/* ==== mat_cop_entry: the contour engine over ready edges ==== */

/* BV_INSIDE or BV_OUTSIDE of a segment or curve record against a contour, or
 * the value of its middle when both ends lie on the boundary. */
int mat__cop_edge_in_cont(const mat_cont_struc *edge, const mat_cont_struc *cont, int *bv_p);
/* The crossings of two segments (xs, ys, xe, ye each) appended to ip, which
 * is emptied first unless append; each point rounded and in doubles. */
int mat__cop_seg_seg_ip(const double *e1, const double *e2, mat_ip_struc *ip, int append);
/* Entries into the engine's stages, arguments passed on unchanged. */
int mat__cop_point_cmp(const void *a, const void *b);
int mat__cop_edge_new(int *num_edge_p, local_edges_control *control);
int mat__cop_edge_points(const local_edge *edge, int num, cp_control_struc *cp_control, ce_control_struc *ce_control);
int mat__cop_cont_add_edge(g_cont *g_cont, local_edge *edge, int num, int flag, local_edges_control *control);
int mat__cop_point_other(int np, int *other_np_p, cp_control_struc *cp_control, ce_control_struc *ce_control);
int mat__cop_point_use(int np, cp_control_struc *cp_control);
/* The engine state with its contours, pool and index counts filled in; NULL
 * when no merge has set the current operation. */
cop_state_struc *mat__cop_state_get(void);

/* ==== mat_poly: relation of two polygons ==== */

#define MAT_POLY_REL_1_IN_2 1
#define MAT_POLY_REL_2_IN_1 2
#define MAT_POLY_REL_APART 4

/* 1 when poly1 lies inside poly2, 2 the other way, 4 otherwise. */
int mat__poly_relation(const mat_poly_struc *poly1, const mat_poly_struc *poly2, int *rel_p);

#endif

/* mat_fill_class.h
 *     Polygon classes of the surface fill and their fillers (area header of mat.h):
 *     the classification and dispatch, the fillers of circles, circle segments,
 *     lenses, three-edge polygons and four-edge bands, the aperture fitting
 *     toolkit, the mid-line, cont_op, corner and rectangle strokes, the pieces of
 *     thin polygons found without the contour engine and the slider.
 * Every routine returns 0 or a status of the fill module (22001 failed check,
 * 22002 failed allocation, 22003 a failed attempt of the slider or the border
 * pass). Polygons are checked stand-alone polygons; strokes are appended to the
 * caller's fill_lines. The stroke and inside tests run against the fill edge set
 * of the island being filled; the current fill setup gives every size.
 * Included in place by mat.h: callers include mat.h. */
#ifndef JOX_MAT_FILL_CLASS_H
#define JOX_MAT_FILL_CLASS_H

/* ==== mat_fill_class: polygon classes and filler dispatch ==== */

#define FILL_CLASS_CIRCLE 0
#define FILL_CLASS_HALF_DISC 1
#define FILL_CLASS_LENS 2
#define FILL_CLASS_FLAT 19    /* four edges, both horizontal edges on one line: no strokes */
#define FILL_CLASS_GENERAL 20 /* everything no class filler takes */
#define FILL_NUM_CLASSES 21

/* Classifies a polygon into *poly_class (0 to 20). For 1 to 4 edges the
 * convexity bit of every curve edge is written. */
int mat__fill_poly_class(mat_poly_struc *poly, int *poly_class);
/* Adds the strokes of the filler of a class; a general polygon is filled only
 * when it is thin (at most twice min_round high). */
int mat__fill_poly_by_class(mat_poly_struc *poly, int poly_class, fill_lines *fill_lines);
int mat__fill_poly(mat_poly_struc *poly, fill_lines *fill_lines);

/* ==== mat_fill_round: circles, circle segments and lenses ==== */

int mat__fill_circle(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_half_disc(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_lens(mat_poly_struc *poly, fill_lines *fill_lines);

/* ==== mat_fill_tri: three-edge polygons ==== */

int mat__fill_tri(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_tri_convex(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_tri_convex2(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_tri_concave(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_tri_concave2(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_tri_mixed(mat_poly_struc *poly, fill_lines *fill_lines);

/* ==== mat_fill_band: four-edge bands ==== */

int mat__fill_rect(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_trap_right(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_trap(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_convex(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_diag_convex(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_convex2(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_concave(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_diag_concave(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_concave2(mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_band_mixed(mat_poly_struc *poly, fill_lines *fill_lines);

/* ==== mat_fill_fit: aperture fitting toolkit ==== */

#define FILL_MAX_EDGES 4 /* edges of a polygon the class fillers take apart */

/* The polygon's edges in order (edge[i] runs from vp[i] to vp[i + 1]) and min_round. */
int mat__fill_poly_edges(mat_poly_struc *poly, mat_cont_struc **edge, mat_point_struc *vp, int *min_radius);
/* Whether a stroke of radius r - 2 from e to p (straight for a segment edge, on
 * the curve's circle for a curve edge, reversed when dir is 0) touches no
 * boundary edge of the edge set. */
int mat__fill_stroke_clear(const mat_cont_struc *edge, const mat_point_struc *p, const mat_point_struc *e, int dir,
                           int r, g_cont *cont, int cap, int *shape_inside);
/* Parity of a leftward ray from the point against the boundary edges. */
int mat__fill_point_inside(const mat_dpoint_struc *point, g_cont *cont, int *is_inside);
/* Whether a circle of radius r at (x, y) fits inside the island. A curve edge the
 * test circle crosses twice refuses the circle. */
int mat__fill_full_circle_ok(double x, double y, int r, int *full_circle_ok);
/* The circle part of mat__fill_full_circle_ok alone, for a centre known inside. */
int mat__fill_circle_clear(double x, double y, int r, int *clear_p);
/* The same over a list of edges that holds every boundary edge near the circle. */
int mat__fill_circle_clear_among(double x, double y, int r, const int *cand, int num_cand, int *clear_p);
int mat__fill_vertex_coverable(mat_poly_struc *poly, mat_cont_struc **edge, const mat_point_struc *vp, int vertex,
                               int radius, int *is_coverable, mat_point_struc *point);
/* Centres (at most 2) of circles of a radius tangent to both edges and inside the polygon. */
int mat__fill_tangent_circles(mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2,
                              double radius, int *npoints, mat_point_struc *points);
int mat__fill_tangent_circles_inside(mat_poly_struc *poly, const mat_cont_struc *edge1,
                                     const mat_cont_struc *edge2, double radius, int *npoints,
                                     mat_point_struc *points);
int mat__fill_circle_in_poly(mat_poly_struc *poly, const mat_point_struc *point, int radius, int *is_inside);
int mat__fill_tangent_poly(const mat_cont_struc *e1, const mat_cont_struc *e2, double radius, int *npoints,
                           mat_point_struc *points);
/* Radius of the circle tangent to edge index and its two neighbours; split gets the bisectors. */
int mat__fill_edge_radius(mat_poly_struc *poly, const mat_point_struc *vp, int nvp, mat_cont_struc **edge, int index,
                          mat_seg_struc *split, int *radius);
int mat__fill_square_start(mat_poly_struc *poly, mat_cont_struc **edge, int curve_ind, int radius,
                           mat_point_struc *start_sqr_vec, int *left_side, int *upward);
int mat__fill_min_size(int *r, int cap);
int mat__fill_max_aperture(int *r, int cap);
int mat__fill_next_radius(mat_poly_struc *poly, mat_cont_struc **edge, int straight, int radius, int *next_radius,
                          fill_lines *fill_lines);

/* ==== mat_fill_strokes: mid-line, cont_op, corner and rectangle strokes ==== */

int mat__fill_mid_line(mat_poly_struc *poly, int unused, fill_lines *fill_lines);
int mat__fill_cont_op(mat_poly_struc *poly, g_cont *cont, fill_lines *fill_lines);
int mat__fill_cont_op_poly(int unused1, int unused2, int unused3, mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_corner(mat_poly_struc *poly, const mat_point_struc *vp, unsigned char *fill_corner, int pos, int r,
                     fill_lines *fill_lines);
int mat__fill_rect_square(int min_x, int min_y, int max_x, int max_y, mat_poly_struc *poly, fill_lines *fill_lines);
int mat__fill_seg_on_boundary(const mat_cont_struc *side, g_cont *cont, int *on_p);

/* ==== mat_fill_thin: pieces of a thin polygon less strokes, without the engine ==== */

int mat__fill_thin_pieces(const cont_op *ops, int count, g_cont *cont, double hug, mat_limits_struc *pieces, int max,
                          int *num_p, int *direct_p);

/* ==== mat_fill_slider: slider fill between two edges and the border pass ==== */

/* Horizontal strokes of one radius between edge1 and edge2 from ymin to ymax;
 * *next_radius: the radius the border pass starts with, 0 nothing left, -R the
 * band was one stroke of radius R high. */
int mat__fill_slider(mat_poly_struc *poly, const mat_cont_struc *edge1, const mat_cont_struc *edge2, int max_radius,
                     int ymin, int ymax, int *next_radius, fill_lines *fill_lines);
int mat__fill_slider_min(mat_poly_struc *poly, int i1, int i2, mat_cont_struc **edge, int radius,
                         fill_lines *fill_lines);
int mat__fill_poly_border(mat_poly_struc *poly, mat_cont_struc **edge, const mat_point_struc *vp,
                          unsigned char *flags, int radius, fill_lines *fill_lines);
int mat__fill_poly_next_radius(mat_poly_struc *poly, mat_cont_struc **edge, const mat_point_struc *vp,
                               const mat_point_struc *centres, int radius, int *next_radius);
int mat__fill_corner_gap(const mat_shape_struc *circle, const mat_shape_struc *side1, const mat_shape_struc *side2,
                         mat_shape_struc *point);
int mat__fill_bottleneck_split(mat_poly_struc *poly, int bottleneck_y, int radius, fill_lines *fill_lines);
int mat__fill_slider_ends(const mat_cont_struc *edge1, const mat_cont_struc *edge2, int radius, int accuracy,
                          int direction, int mode, int *x1, int *y1, int *x2, int *y2, int *moved, int *skip);
int mat__fill_edge_dist(const mat_cont_struc *edge, const mat_point_struc *point, mat_point_struc *nearest, int *dist);
int mat__fill_edges_upward(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_cont_struc *out);

#endif

/* mat_cont_corner.h
 *     Contours (area header of mat.h): limits of polygons and contours, the box
 *     relation of two polygons, the nearest edge or corner of a contour, corner
 *     removal and the check every one-spot contour edit goes through.
 * Statuses are those of mat_cont: 19001 a failed check, 19002 a failed
 * allocation; the edit results 19006 to 19012 below. A refused edit leaves the
 * caller's contour as it was. */
#ifndef JOX_MAT_CONT_CORNER_H
#define JOX_MAT_CONT_CORNER_H

#define MAT_CONT_STATUS_CORNER 19006    /* the corner cannot be removed */
#define MAT_CONT_STATUS_ILLEGAL 19007   /* the edit would make the contour illegal; no edge found */
#define MAT_CONT_STATUS_GATHER 19008    /* more than 1024 polygons or holes to gather */
#define MAT_CONT_STATUS_HOLE_TOUCH 19009 /* another hole touches the edited hole's new edges */
#define MAT_CONT_STATUS_FEW_EDGES 19010 /* the polygon has fewer than 3 edges */
#define MAT_CONT_STATUS_OPPOSITE 19012  /* two curves of opposite direction meet at the corner */

#define MAT_CONT_CLOSEST_EDGE 1037
#define MAT_CONT_CLOSEST_CORNER 1038

/* Box relation of polygons f and s. */
#define MAT_CONT_BOX_S_HOLDS_F 122 /* s's box contains f's box */
#define MAT_CONT_BOX_F_HOLDS_S 123 /* s's box lies within f's and differs from it */
#define MAT_CONT_BOX_APART 124     /* s's box reaches beyond f's on some side */

/* One edge of a corner: a copy of the edge record, its record index and
 * whether the corner is the edge's start (1) or its end (0). */
struct mat_cont_corner_slot {
    mat_cont_struc edge;
    int32_t rec;
    int32_t is_start;
};

struct mat_cont_corner_struc {
    mat_cont_corner_slot slot[2]; /* the slots always differ in is_start */
    mat_point_struc coords;       /* the corner point */
};

#define CORNER_IS_START(c, k) ((c).slot[k].is_start)

/* ==== mat_cont_corner: limits and box relation ==== */

/* polys: record indices of the polygon headers to recompute, or null for all;
 * the contour's limits become the union of all polygon boxes. */
int mat__cont_calc_limits(mat_cont_struc *cont, const int *polys, int count);
int mat__cont_recalc_limits(mat_cont_struc *cont, const int *polys, int count);
int mat__cont_box_relation(const mat_poly_struc *f_p, const mat_poly_struc *s_p, int *rel_p);
int mat__cont_poly_of_record(const mat_cont_struc *cont, int rec, int *poly_ind_p);
int mat__cont_record_index(const mat_cont_struc *cont, const mat_cont_struc *rec, int *index_p);

/* ==== mat_cont_corner: nearest edge or corner ==== */

int mat__cont_closest(const mat_cont_struc *cont, int x, int y, int mode, int *dist_p, mat_cont_struc *edge,
                      mat_cont_corner_struc *corner);
int mat__cont_closest_edge_step(const mat_cont_struc *cont, int rec, int x, int y, int *best_p, mat_cont_struc *edge);
int mat__cont_closest_corner_step(int poly_ind, const mat_cont_struc *cont, int rec, int x, int y, int *best_p,
                                  mat_cont_corner_struc *corner);
int mat__cont_corner_build(int poly_ind, const mat_cont_struc *cont, int rec, int at_start, int x, int y,
                           mat_cont_corner_struc *corner);
int mat__cont_corner_set(int rec, mat_cont_corner_struc *corner, int at_start, int slot, const mat_cont_struc *edge);
int mat__cont_corner_fix(int x, int y, mat_cont_corner_struc *corner);

/* ==== mat_cont_corner: corner removal and the check of an edit ==== */

int mat__cont_corner_kind(const mat_cont_corner_struc *corner, int *kind_p);
int mat__cont_remove_corner(mat_cont_struc **cont_p, const mat_cont_corner_struc *corner);
int mat__cont_delete_record(mat_cont_struc *cont, int rec, int *poly_ind_p);
int mat__cont_find_edge_poly(const mat_cont_struc *cont, int xs, int ys, int xe, int ye, int *poly_ind_p);
int mat__cont_poly_flipped(const mat_poly_struc *poly, int *flipped_p);

/* mat__cont_edit_validate
 *     Checks an edited copy of *cont_p: edited (owned by this call), the polygon
 * at poly_ind edited, island_copy that polygon before the edit (null for a
 * hole), (xs, ys)-(xe, ye) the ends of an edge of the edited polygon, old_edges
 * and new_edges (up to two each, or null) the edges the edit replaced and made.
 * Returns 0 with *cont_p released and replaced by the checked copy, or an edit
 * status (19007 to 19010) or a failure, with edited released and *cont_p as it was. */
int mat__cont_edit_validate(mat_cont_struc **cont_p, mat_cont_struc *edited, int poly_ind,
                            const mat_poly_struc *island_copy, int xs, int ys, int xe, int ye,
                            const mat_cont_struc *old_edges, int n_old, const mat_cont_struc *new_edges, int n_new);

#endif

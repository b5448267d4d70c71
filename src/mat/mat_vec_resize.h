/* mat_vec_resize.h
 *     Included at the end of mat.h. Three geometry services that reshape or cut
 *     contours edge by edge:
 *     - an island stretched by separate amounts in x and y, its curves first cut
 *       at their extreme points and re-fitted as circular arcs within 200 units,
 *       and the projection of a double point onto a segment (mat_vec, 23000);
 *     - the indexed contour and the repair of holes that poke across a single
 *       edge of another polygon (mat_dcont, 702000; the entry point 19000);
 *     - a segment or curve against a contour: the true crossings sorted from its
 *       start, a touch at a vertex counted as none, and whether the start lies
 *       inside the contour (mat_int, 16000).
 * Results belong to the caller; the input polygon or contour is never changed,
 * except that mat__dcont_fix_crossings replaces the contour behind its address. */
#ifndef JOX_MAT_VEC_RESIZE_H
#define JOX_MAT_VEC_RESIZE_H

/* ==== mat_vec: resizing a polygon in x and y ==== */

#define MAT_VEC_STATUS_ALLOC 23002 /* mat_vec: failed allocation */
#define MAX_RPT_NUM 8              /* split points of one curve */
#define MAT_VEC_RESIZE_MAX_DEV 200 /* largest deviation of a re-fitted curve */

/* The island stretched about the centre of its box (or about centre): its box
 * grows by dx on the left and on the right and by dy at the bottom and the top.
 * *out_cont_p receives null when the island vanishes, a copy of the polygon when
 * the stretch is below 100, an empty contour when the rebuilt edges form no
 * polygon, else a contour of the one rebuilt polygon. The stretch leaves
 * mat_vec_tol and mat_vec_fold_tol set from it. */
int mat__vec_poly_resize_xy(const mat_poly_struc *in_poly, double dx, double dy, mat_cont_struc **out_cont_p);
int mat__vec_poly_resize_xy_at(const mat_poly_struc *in_poly, double dx, double dy, const mat_point_struc *centre,
                               mat_cont_struc **out_cont_p);
/* Cuts every curve at its axis-extreme points and where the lines x = centre.x
 * and y = centre.y cross it; the polygon is rebuilt from its top and replaces
 * *poly_p (unchanged when nothing is cut and edge 0 already starts on top). */
int mat__vec_poly_split_curves(mat_poly_struc **poly_p, const mat_point_struc *centre);
/* The circle through p0, p1, p2 run in the direction cw (MAT_CURVE_CW or 0):
 * *accepted_p is 0 when two points nearly coincide, the three are collinear,
 * or the sweep from p0 to p1 exceeds a quarter turn. */
int mat__vec_arc_fit_3pts(const mat_point_struc *p0, const mat_point_struc *p1, const mat_point_struc *p2,
                          unsigned int cw, mat_point_struc *centre_p, int *accepted_p);
/* The foot of pt on the segment's carrier line in doubles; a point within one
 * unit of an end gives that end. *inside_p is 1 when the foot lies on the
 * segment. */
int mat__vec_seg_project_dpoint(const mat_dpoint_struc *pt, const mat_seg_struc *seg, mat_dpoint_struc *pt_p,
                                unsigned char *inside_p);

/* ==== mat_dcont: indexed contour and holes that cross an edge ==== */

#define MAT_DCONT_STATUS_ARG 702000 /* mat_dcont: failed check */
#define MAT_DCONT_INDEX_MIN 10      /* contours of more edges get a bucket index */

/* One edge in doubles, a curve centre-corrected. */
struct mat_dcont_ind_edge_struc {
    int32_t np;              /* position of its polygon in the polygon list */
    int32_t ne;              /* position within its polygon */
    mat_limits_struc limits; /* of the integer edge */
    int32_t type;            /* MAT_SHAPE_SEG or MAT_SHAPE_CURVE */
    mat_dpoint_struc ps, pe, pc; /* pc zero for a segment */
    int32_t cw;
};

/* Every edge of a contour in island/hole form, polygon after polygon. */
struct mat_dcont_ind_struc {
    int ind_id; /* bucket index, 0 for 10 edges or fewer */
    int npoly;
    int nedge;
    mat_dcont_ind_edge_struc *edge;
    gen_ind_list_struc ind_list; /* box query results, with an index only */
};

int mat__dcont_fix_crossings(mat_cont_struc **cont_p);
int mat__dcont_ind_init(mat_dcont_ind_struc *dcont);
int mat__dcont_ind_set(mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int npoly,
                       mat_dcont_ind_struc *dcont);
int mat__dcont_ind_free(mat_dcont_ind_struc *dcont);
int mat__dcont_ind_query_box(mat_dcont_ind_struc *dcont, const mat_limits_struc *box, gen_ind_list_struc *list);
int mat__dcont_ind_query(mat_dcont_ind_struc *dcont, int x1, int y1, int x2, int y2, gen_ind_list_struc *list);
int mat__dcont_ind_remove(mat_dcont_ind_struc *dcont, int i);
int mat__dcont_candidates(mat_dcont_ind_struc *dcont, const mat_dcont_ind_edge_struc *dedge,
                          gen_ind_list_struc *resp);
int mat__dcont_edge_int(const mat_dcont_ind_edge_struc *de1, const mat_dcont_ind_edge_struc *de2, mat_ip_struc *ip,
                        int append);
int mat__dcont_poly_crossings(mat_dcont_ind_struc *dcont, int npoly, int np_check, gen_ind_list_struc *ind_list,
                              mat_ip_struc *ip);
int mat__dcont_bad_holes(mat_cont_struc *cont, mat_dcont_ind_struc *dcont, const mat_cont_poly_ref *poly_list,
                         int npoly, gen_ind_list_struc *ind_list);
int mat__dcont_ind_rebuild(mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int npoly,
                       const gen_ind_list_struc *ind_list, mat_cont_struc **out_cont_p);

/* ==== mat_int: segment or curve against a contour ==== */

/* Whether the segment's start lies inside the contour's area. */
#define MAT_INT_INOUT_IN 1
#define MAT_INT_INOUT_OUT 2
#define MAT_INT_INOUT_UNDEF 4

/* Bits of the flags argument. */
#define MAT_INT_KEEP_TOUCH 1 /* a touch at a vertex leaves one point, a tangency stays */
#define MAT_INT_INOUT 4      /* compute the inside/outside answer */

#define MAT_INT_MINDIST 4 /* points this close count as one */

/* The true crossings of the edge with the contour, appended to ip (emptied first
 * unless append is set) sorted along the edge from its start. index is a bucket
 * index (cells of 65,536 units) in which every contour edge is entered under
 * (position of its polygon) * nrec + (position in the polygon), nrec being the
 * contour header's record count (a stand-alone polygon's edge count), or
 * negative for none. *inout_p receives MAT_INT_INOUT_* (UNDEF unless asked for,
 * found for a segment, and the first crossing is not nearly parallel). */
int mat__int_seg_cont(const mat_seg_struc *seg, const mat_cont_struc *cont, int append, int flags, int index,
                      mat_ip_struc *ip, int *inout_p);
int mat__int_cont_curve(const mat_cont_struc *cont, const mat_curve_struc *curve, int append, int flags, int index,
                        mat_ip_struc *ip, int *inout_p);
int mat__int_edge_cont(const mat_cont_struc *edge, const mat_cont_struc *cont, int append, int flags, int index,
                       mat_ip_struc *ip, int *inout_p);

#endif

/* mat_fill_scan.h
 *     The surface fill's shared working state, the scan-line partition, the
 *     partition graph with its faces, and the island outline, stroke indexes and
 *     curve check (area header of mat.h).
 * Included in place by mat.h: callers include mat.h.
 *
 * Contract: the state below is module-level and single-threaded; a fill or a
 * partition runs at a time. mat__fill_init_once prepares it once; every
 * partition then empties and rebuilds the edge set, the scan points, the
 * crossings and the partition points, keeping their allocations. */
#ifndef JOX_MAT_FILL_SCAN_H
#define JOX_MAT_FILL_SCAN_H

/* ==== mat_fill_scan: shared state of the fill ==== */

/* Edge modes of the fill edge set, kept in f.bv1, f.bv2 and f.bve alike. */
#define FILL_MODE_SCAN 0     /* a scan segment */
#define FILL_MODE_BOUNDARY 3 /* an edge of the island's boundary */
/* An edge of the island's boundary (the mode of the edge itself not 0). */
#define FILL_EDGE_IS_BOUNDARY(e) ((e)->f.bve != 0)

/* The fill edge set: the island's boundary and the scan segments, with a grid
 * index of cells of 65,536 units (index_id, -1 none) when the setup asks for it.
 * Every filler and inside test of the island works against it. */
extern g_cont mat_fill_edges;
/* Two index lists that the grid queries of the fill fill (1000, step 1000). */
extern gen_ind_list_struc mat_fill_ind_list;
extern gen_ind_list_struc mat_fill_ind_list2;
/* The shared intersection-point set of the fill (created for 2 points). */
extern mat_ip_struc mat_fill_ip;
/* Grid indexes of the line and arc records of the island being filled (-1 none). */
extern int mat_fill_lines_index_id;
extern int mat_fill_arcs_index_id;
/* On when MAT_FILL_PRINT was set, with any value, at the one-time initialisation. */
extern int mat_fill_verbose;

/* The one-time initialisation of the structures above (runs once). */
int mat__fill_init_once(void);
/* Sets the partition's scan point, crossing, point and edge counters to 0. */
int mat__fill_reset_counts(void);
/* The start of every partition: the one-time initialisation, the counters and
 * the grid index of the edge set by the current setup's use_index. */
int mat__fill_prepare_partition(void);

/* ==== mat_fill_scan: scan-line partition ==== */

/* One crossing of a horizontal ray with an edge of the fill edge set. */
struct fill_cross_struc {
    double x, y;
    int edge;      /* the local edge crossed */
    int is_vertex; /* the crossing lies on an end of the edge's y-range */
};

int mat__fill_scan(mat_cont_struc *cont, fill_lines *fill_lines);
/* progress: a "Partitioning..." frame; snap: the hole-cut rule (no scan segment
 * that already exists). */
int mat__fill_partition_scan(fill_lines *fill_lines, int progress, int snap);
int mat__fill_scan_point(const mat_dpoint_struc *p, fill_lines *fill_lines, int snap);
/* The crossing of the horizontal ray from (x, y) towards x_end with a segment
 * or curve edge: appends a crossing record to the module's crossing array and
 * adds the crossings that count (half-open rule: y above the edge's y_min) to
 * *total_int_p. mat__fill_ray_reset empties the array; mat__fill_ray_points
 * gives it. */
int mat__fill_ray_reset(void);
int mat__fill_ray_seg(const local_edge *edge, int num_edge, double x, double y, double x_end, int *total_int_p);
int mat__fill_ray_curve(const local_edge *edge, int num_edge, double x, double y, double x_end, int *total_int_p);
const fill_cross_struc *mat__fill_ray_points(int *num_p);
/* The seam stroke of the scan segment (xs, ys)-(xe, ye) (ys == ye). */
int mat__fill_seam_stroke(int xs, int ys, int xe, int ye, fill_lines *fill_lines);
/* Appends the pieces split off the listed edges that the edge set's grid
 * index does not hold yet: while a partition scans, pieces split off
 * boundary edges join the index only when the scan ends. Every query of the
 * edge set's index during a scan adds them to its list. */
int mat__fill_list_split_pieces(gen_ind_list_struc *ind_list);
/* While a partition scans: the boundary edges of the edge set whose boxes
 * may meet the box (x1, y1)-(x2, y2), each once, into the list, *listed_p 1;
 * otherwise *listed_p 0 and the list is left alone. */
int mat__fill_slab_edges(double x1, double y1, double x2, double y2, gen_ind_list_struc *ind_list, int *listed_p);
/* Whether a scan segment with ends within 1 unit already exists (either way). */
int mat__fill_seg_exists(double xs, double ys, double xe, double ye, int *exists_p);

/* ==== mat_fill_scan_edge: the fill edge set and its scan points ==== */

int mat__fill_copy_cont(const mat_cont_struc *std_cont, g_cont *g_cont, int reverse, int keep, int mode);
/* One segment or curve record of a contour into the edge set (mode 3 or 0); its
 * end points offered to the scan point list. */
int mat__fill_add_edge(const mat_cont_struc *edge, g_cont *g_cont, int reverse, int mode);
/* A segment as a local edge of a mode; with add_points its ends go to the scan
 * point list. Stores the edge's number at *num_edge_p when given. */
int mat__fill_add_seg_edge(g_cont *g_cont, double xs, double ys, double xe, double ye, int mode, int add_points,
                           int *num_edge_p);
/* The end points of a local edge offered to the scan point list. */
int mat__fill_add_scan_points(const local_edge *edge);
/* The scan point list (distinct end points in the order found). */
const mat_dpoint_struc *mat__fill_scan_points(int *num_p);

/* ==== mat_fill_graph: partition graph and faces ==== */

/* The fill's own partition point and edge arrays. */
cp_control_struc *mat__fill_cp_control(void);
ce_control_struc *mat__fill_ce_control(void);
int mat__fill_graph_points(void);
int mat__fill_sort_points(void);
/* The first point from index from on at the location of point np, -1 none. */
int mat__fill_find_point(int np, int from, int *found_p);
/* Moves point from back to position to (to < from); the points between move up. */
int mat__fill_fix_misplaced(int from, int to);
int mat__fill_faces(const fill_setup *fill_setup, fill_lines *fill_lines);
int mat__fill_face_walk(int np, mat_poly_struc **poly_p, int *num_edge_p);
/* The point to leave the location of arrival point np by. */
int mat__fill_next_point(int np, int *cont_np_p);
int mat__fill_face_done(mat_poly_struc *poly);
int mat__fill_print_graph(void);

/* ==== mat_fill_outline: island outline, stroke indexes and curve check ==== */

int mat__fill_outline(mat_cont_struc *in_cont, fill_lines *fill_lines);
int mat__fill_poly_outline(mat_poly_struc *poly, int r, fill_lines *fill_lines);
int mat__fill_lines_index(const fill_lines *fill_lines, int *index_id_p);
int mat__fill_arcs_index(const fill_lines *fill_arcs, int *index_id_p);
int mat__fill_curve_check(mat_poly_struc *poly);

#endif

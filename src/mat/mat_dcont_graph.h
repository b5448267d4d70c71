/* mat_dcont_graph.h
 *     The double-precision contour graph: directed local edges in doubles whose
 *     ends are critical points sorted by position and grouped into vertices, the
 *     edges linked into closed polygon runs. Graphs are addressed by handles from
 *     50000 in one module table. Statuses 709000 (failed check), 709001 (failed
 *     allocation), 709002 (cancel), 709003 (failed attempt), 709004 (inconsistent
 *     intersection, the caller may retry). dshape arrays handed out belong to the
 *     caller (GEN_FREE); contours and polygons are freed with mat__cont_free. */
#ifndef JOX_MAT_DCONT_GRAPH_H
#define JOX_MAT_DCONT_GRAPH_H

/* The five statuses form one consecutive block, 709000 to 709004, so any status in that range
   comes from this graph module. */
#define DCONT_STATUS_ARG 709000   /* failed precondition */
#define DCONT_STATUS_ALLOC 709001 /* failed allocation */
#define DCONT_STATUS_CANCEL 709002
#define DCONT_STATUS_FAIL 709003  /* unconnected point, odd vertex */
#define DCONT_STATUS_RETRY 709004 /* inconsistent intersection */

/* Graph handles start at this value, so a value below it is never a graph handle. The int dcd,
   dcd1 and dcd2 arguments below take such handles, while functions taking a mat_dcont_struc work
   on the record itself. */
#define DCONT_HANDLE_BASE 50000

/* Relations of a point to a graph. */
#define DCONT_REL_NONE 0
/* Point relations use 1 to 3 and shape or graph relations use 4 to 11, so the two sets never share
   a value and one int can hold either. A zeroed relation reads as DCONT_REL_NONE. */
#define DCONT_REL_INSIDE 1
#define DCONT_REL_OUTSIDE 2
#define DCONT_REL_BOUNDARY 3
/* Relations of a shape or a second graph (first) to a graph (second). */
#define DCONT_REL_DISJOINT 4
#define DCONT_REL_TOUCH 5
#define DCONT_REL_IN 6
/* These values read from the first item to the second. IN describes the first as lying in the
   second, and CONTAINS describes the reverse. */
#define DCONT_REL_CONTAINS 7
#define DCONT_REL_IN_TOUCH 8
#define DCONT_REL_CONTAINS_TOUCH 9
#define DCONT_REL_EQUAL 10
#define DCONT_REL_CROSS 11

/* A boundary edge of the other graph on the same place. */
#define BE_NONE 0
/* The values 0 to 2 fit in two bits. SAME and OPPOSITE both need the two edges to share both ends;
   they differ only in which end each edge starts from. */
#define BE_SAME 1     /* same ends, same direction */
#define BE_OPPOSITE 2 /* same ends, opposite direction */

/* Directions of horizontal rays and cuts. */
#define DCONT_LEFT 0
/* mat__dcont_vertex_cut, mat__dcont_ray_hit and mat__dcont_ray_points take one of these two values
   as their dir argument. */
#define DCONT_RIGHT 1

/* Insertion modes: every edge its own chain, or one chain per polygon. */
#define DCONT_MODE_EDGE 0
/* mat__dcont_add_cont_op, mat__dcont_add_cont_edges and mat__dcont_add_dshapes take one of these
   as their mode argument. For a polygon of 5 edges, DCONT_MODE_EDGE gives 5 chains and
   DCONT_MODE_CHAIN gives 1. */
#define DCONT_MODE_CHAIN 1

/* Flags of a critical point; nt (points at the same position) from bit 9. */
#define DCP_CURVE 0x1u
/* The flag bits occupy the low nine bits (0x1 to 0x100), and 0x20 and 0x40 are not defined here.
   Everything from bit 9 up belongs to the nt count, so a new flag must stay below 0x200. */
#define DCP_CW 0x2u
#define DCP_START 0x4u
#define DCP_EXCLUDED 0x8u
#define DCP_CUT 0x10u
#define DCP_OTHER 0x80u
#define DCP_VISITED 0x100u
#define DCP_NT_SHIFT 9
/* This shifts the flags right by nine, so the flag bits drop out. For flags 0x705 it yields 3
   (0x705 >> 9), whichever flags are set. */
#define DCP_NT(cp) ((int)((cp).flags >> DCP_NT_SHIFT))
/* This keeps the nine flag bits (mask 0x1FF) and replaces any earlier count rather than adding to
   it. For example, flags 0x105 with n 3 become 0x105 | 0x600 = 0x705. The cp argument appears
   twice in the expansion, so it must have no side effects. */
#define DCP_SET_NT(cp, n) ((cp).flags = ((cp).flags & 0x1FFu) | ((uint32_t)(n) << DCP_NT_SHIFT))

/* One end of a local edge, stored in the graph's cp_array. The nt count in its flags tells how
   many points share its position. */
struct mat_dcont_cp_struc {
    double x, y;
    /* On this scale 3 is a quarter turn and 6 is a half turn. */
    double dir;           /* bearing in twelfths of a turn, [0, 12) */
    /* Index into local_edges of the edge this point ends. A removed point keeps its slot with -1
       here, so a loop over cp_array has to test for it. */
    int32_t nlocal_edge;  /* -1: removed */
    uint32_t flags;       /* DCP_* and nt */
};

/* Flags of a local edge. */
#define DLE_BV_MASK 0x3Fu /* bv1, bv2, bve: two bits each, all BV_NONE (3) at creation */
#define DLE_HORIZONTAL 0x40u
#define DLE_SLOPED 0x80u
#define DLE_DELETED 0x100u
/* Bits 0x200 and 0x400 are unused, and every DLE flag fits the 16-bit flags field. */
#define DLE_EOP 0x800u

/* One directed local edge. s holds its geometry, d holds numbers derived from that geometry, next
   and prev link it into its run, and ps and pe name the critical points at its ends. */
struct mat_dcont_edge_struc {
    /* Only the member chosen by type holds meaningful data. Reading seg of a curve edge
       reinterprets the curve's bytes. */
    union {
        mat_dseg_struc seg;
        mat_dcurve_struc curve;
    } s;
    mat_dlimits_struc limits;
    /* A segment uses d[0] and d[1] only; a curve uses all three entries. */
    double d[3];       /* slope, intercept; or radius, start angle, sweep */
    /* Indices into the same graph's local_edges that chain the edges of one run; these are the
       links a walk around a polygon follows. */
    int32_t next, prev;
    int32_t spare;
    int32_t ps, pe;    /* critical points, -1 none */
    int16_t type;      /* MAT_CONT_TYPE_SEG or MAT_CONT_TYPE_CURVE */
    uint16_t flags;    /* DLE_* */
};

/* One graph record. Edges live in local_edges and critical points in cp_array, each array with a
   used count and an allocated capacity. first_edge and last_edge bound the edge chain, limits
   holds the graph's box, and index_id holds the grid index that the index functions query. */
struct mat_dcont_struc {
    int32_t first_edge, last_edge;
    int32_t nedges_live;
    int32_t index_id;
    int32_t work1, work2, work3; /* work3: the old last edge while a second graph is appended */
    mat_dlimits_struc limits;
    mat_dcont_cp_struc *cp_array;
    int32_t cp_array_num, alloc_cp_array;
    mat_dcont_edge_struc *local_edges;
    int32_t local_edges_num, alloc_local_edges;
    int32_t poly_cursor;
    int32_t spare;
    unsigned char inited;
};

/* Describes one edge end at a vertex. mat__dcont_cp_vertex_info and mat__dcont_vertex_info return
   these in arrays through info_p and count_p. np is the critical point, nlocal_edge is its edge,
   and dir is a bearing. */
struct mat_dcont_vertex_info_struc {
    int np;
    int pair;
    int nlocal_edge;
    double dir;
    double radius;
    unsigned is_curve : 1;
    unsigned cw : 1;
    unsigned is_start : 1;
};

/* A crossing of a ray with an edge; flags bit 0 at the edge's start, bit 1 at
 * its end. */
struct mat_dcont_int_point_struc {
    mat_dpoint_struc pt;
    /* Index into local_edges of the edge that was crossed. */
    int32_t edge;
    int16_t flags;
};

/* Nesting levels of a graph's runs: nodes sorted by level, then by parent, so
 * that the children of a node are contiguous from its first child. */
struct mat_dcont_dlevel_node_struc {
    int cursor;     /* the polygon iterator's cursor of the run */
    int first_edge;
    int nedges;
    int level;      /* 0 outermost */
    int parent;     /* node, -1 none */
    int child;      /* first child node, -1 none */
    /* Keeps the node's place in the order of mat__dcont_dlevel_cmp_area, so it can still be
       matched with that order after sorting with mat__dcont_dlevel_cmp_level. */
    int orig;       /* index in the order by box area */
    double box[4];
};

/* Holds one node per run of a graph. poly_num nodes are in use out of n_alloc allocated, and
   levels run from 0 up to max_level. */
struct mat_dcont_dlevel_struc {
    mat_dcont_dlevel_node_struc *nodes;
    int index_id;   /* bucket index of the nodes' boxes, 0 none */
    int max_level;
    int poly_num;
    int n_alloc;
};

/* ---- Handles ---- */

int mat__dcont_create(int *dcd_p);
int mat__dcont_free(int dcd);
int mat__dcont_copy(int source_dcd, int *dcd_p);
int mat__dcont_inited(int dcd);
/* Gives the record behind a handle. This is the bridge from the handle functions to the functions
   that work on a mat_dcont_struc directly. */
int mat__dcont_record(int dcd, mat_dcont_struc **dcont_p);
int mat__dcont_add_cont(const mat_cont_struc *cont, int dcd);
int mat__dcont_limits(int dcd, double *limits);

/* ---- Building ---- */

int mat__dcont_init(mat_dcont_struc *dcont);
int mat__dcont_clear(mat_dcont_struc *dcont);
/* Each add function takes an op and one of the DCONT_MODE_* values, which decides how many chains
   the added edges form. */
int mat__dcont_add_cont_op(const cont_op *op_in, mat_dcont_struc *dcont, int mode);
int mat__dcont_add_cont_edges(const mat_cont_struc *cont, int op, mat_dcont_struc *dcont, int mode);
int mat__dcont_add_dshapes(const mat_dshape_struc *dshapes, int n, int op, mat_dcont_struc *dcont, int mode);
int mat__dcont_rebuild(mat_dcont_struc *dcont);
int mat__dcont_walk_polys(mat_dcont_struc *dcont);
int mat__dcont_walk_chains(mat_dcont_struc *dcont);
int mat__dcont_next_cp(mat_dcont_struc *dcont, const mat_dcont_cp_struc *cp, int np, int *cont_np_p);

/* ---- Local edges and grid index ---- */

int mat__dcont_edges_alloc(mat_dcont_struc *dcont, int n);
void mat__dcont_edges_detach(mat_dcont_struc *dcont);
void mat__dcont_edges_free(mat_dcont_struc *dcont);
/* When reverse is nonzero, the edge is built running the other way, so its start and end swap. */
int mat__dcont_edge_from_rec(const mat_cont_struc *rec, int reverse, mat_dcont_edge_struc *local_edge_p);
int mat__dcont_edge_from_dshape(const mat_dshape_struc *dshape_in, int reverse, mat_dcont_edge_struc *local_edge_p);
int mat__dcont_edge_append(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int *num_p);
int mat__dcont_edge_insert_after(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int after, int *num_p);
int mat__dcont_edge_register(mat_dcont_struc *dcont, int num);
int mat__dcont_edge_delete(mat_dcont_struc *dcont, int num, int unlink);
/* Walks the edges with a cursor the caller holds. The caller passes the cursor in and gets back
   the next edge and the advanced cursor. */
int mat__dcont_edge_next(mat_dcont_struc *dcont, int *cursor_p, mat_dcont_edge_struc **edge_p);
/* pieces is a caller array that receives the parts of edge num split at point. */
int mat__dcont_edge_split_at(mat_dcont_struc *dcont, int num, const mat_dpoint_struc *point,
                             mat_dcont_edge_struc *pieces);
int mat__dcont_edges_add(mat_dcont_struc *dcont, const mat_dcont_edge_struc *local_edges, int n, int *first_p);
int mat__dcont_edge_length(const mat_dcont_edge_struc *edge, double *len_p);
int mat__dcont_edge_to_dshape(const mat_dcont_edge_struc *edge, mat_dshape_struc *dshape);
int mat__dcont_rec_limits(const mat_dcont_struc *dcont, double *limits);
int mat__dcont_index_add_edge(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num);
int mat__dcont_index_near_point(mat_dcont_struc *dcont, const mat_dpoint_struc *point, gen_ind_list_struc *ind_list);
int mat__dcont_index_near_box(mat_dcont_struc *dcont, const double *box, gen_ind_list_struc *ind_list);
int mat__dcont_index_in_box(mat_dcont_struc *dcont, const double *box, gen_ind_list_struc *ind_list);

/* ---- Critical points ---- */

typedef int (*mat_dcont_cp_cmp_rtn)(const void *a, const void *b);

int mat__dcont_cp_add_edge(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut);
int mat__dcont_cp_add_start(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut);
int mat__dcont_cp_add_end(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut);
int mat__dcont_cp_unlink(mat_dcont_struc *dcont, int np);
int mat__dcont_cp_sort(mat_dcont_struc *dcont, mat_dcont_cp_cmp_rtn cmp);
int mat__dcont_cp_count_groups(mat_dcont_struc *dcont);
int mat__dcont_cp_relink(mat_dcont_struc *dcont);
int mat__dcont_cp_relink_clear(mat_dcont_struc *dcont);
int mat__dcont_cp_compact(mat_dcont_struc *dcont);
int mat__dcont_cp_merge(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2);
int mat__dcont_cp_vertex_info(mat_dcont_struc *dcont, const mat_dpoint_struc *point,
                              mat_dcont_vertex_info_struc **info_p, int *count_p, int all);
int mat__dcont_cp_x_pass(mat_dcont_struc *dcont, int np, int *pass_p);
int mat__dcont_cp_cmp(const void *a, const void *b);
/* Takes the key point first and an array element second, the order the bsearch helpers pass them
   in when the key is a bare point rather than a critical point. */
int mat__dcont_cp_cmp_point(const void *point, const void *cp);
/* Both searches work on an array already sorted by cmp. Because several critical points can share
   one position, a search for the first match lands at the start of a vertex group. */
int mat__dcont_bsearch_first(const void *array, int n, int size, mat_dcont_cp_cmp_rtn cmp, const void *key,
                             int *index_p);
/* found_p reports whether key is present, and index_p gives where it is or would go, so an
   insertion there keeps the array sorted. */
int mat__dcont_bsearch_insert(const void *array, int n, int size, mat_dcont_cp_cmp_rtn cmp, const void *key,
                              int *index_p, int *found_p);

/* ---- Intersections in doubles and the round line outline ---- */

int mat__dcont_int_dseg_circle(const mat_dseg_struc *dseg, const mat_dcircle_struc *circle, mat_ip_struc *ip);
int mat__dcont_int_circle_circle(const mat_dcircle_struc *circle1, const mat_dcircle_struc *circle2,
                                 mat_ip_struc *ip);
int mat__dcont_int_dseg_dcurve(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, double radius,
                               mat_ip_struc *ip);
int mat__dcont_int_dcurve_dcurve(const mat_dcurve_struc *dcurve1, double radius1, const mat_dcurve_struc *dcurve2,
                                 double radius2, mat_ip_struc *ip);
/* dshapes is a caller array that is filled with the outline of line, and count_p gives how many
   shapes were written. */
int mat__dcont_line_outline(const mat_line_struc *line, mat_dshape_struc *dshapes, int *count_p);

/* ---- Polygons and contours out ---- */

int mat__dcont_poly_next(mat_dcont_struc *dcont, int *cursor_p, int *first_p, int *count_p);
int mat__dcont_npolys(mat_dcont_struc *dcont, int *count_p);
int mat__dcont_run_to_poly(mat_dcont_struc *dcont, int first, int count, mat_poly_struc **poly_p);
int mat__dcont_to_cont(mat_dcont_struc *dcont, mat_cont_struc **cont_p, int tol);
/* The handle forms mirror the record forms: mat__dcont_get_cont takes a dcd where
   mat__dcont_to_cont takes the record. */
int mat__dcont_get_cont(int dcd, mat_cont_struc **cont_p, int tol);
int mat__dcont_get_polys(int dcd, mat_poly_struc ***poly_list_p, int *count_p);
int mat__dcont_next_poly(int dcd, mat_poly_struc **poly_p, int *cursor_p);
int mat__dcont_get_inh_cont(int dcd, mat_cont_struc **cont_p);
int mat__dcont_get_cont_polys(int dcd, mat_cont_struc **cont_p);
int mat__dcont_poly_limits(mat_dcont_struc *dcont, int first, int count, double *limits);
int mat__dcont_next_poly_shapes(int dcd, mat_poly_struc **poly_p, int *cursor_p, mat_dshape_struc **shapes_p,
                                int *count_p, double *limits);
int mat__dcont_vertex_edges(int dcd, const mat_dpoint_struc *point, mat_dshape_struc **shapes_p, int *count_p);
int mat__dcont_vertex_info(int dcd, const mat_dpoint_struc *point, mat_dcont_vertex_info_struc **info_p,
                           int *count_p);
int mat__dcont_near_edges(int dcd, const mat_dpoint_struc *point, mat_dshape_struc **shapes_p, int *count_p);

/* ---- Boxes and point relation ---- */

int mat__dcont_list_dshapes(mat_dcont_struc *dcont, const gen_ind_list_struc *list, const double *box,
                            mat_dshape_struc **shapes_p, int *count_p);
/* Turns the edges near a box, or those named in an index list, into dshape arrays that the caller
   then owns. */
int mat__dcont_box_dshapes(mat_dcont_struc *dcont, const double *box, mat_dshape_struc **shapes_p, int *count_p);
int mat__dcont_box_edges(int dcd, const double *box, mat_dshape_struc **dshapes_p, int *count_p);
/* Writes one of the point relations 0 to 3 to rel_p. mat__dcont_point_rel is the same query
   through a handle. */
int mat__dcont_point_relation(mat_dcont_struc *dcont, const mat_dpoint_struc *dpt, int *rel_p);
int mat__dcont_point_rel(int dcd, const mat_dpoint_struc *dpt, int *rel_p);

/* ---- Curve splits, horizontal cuts and rays ---- */

int mat__dcont_split_curves(int dcd);
int mat__dcont_cut_vertices(int dcd, int selected);
int mat__dcont_limit_poly_edges(int dcd, int max);
int mat__dcont_get_diags(int dcd, mat_dshape_struc **diags_p, int *count_p);
int mat__dcont_is_diag(int dcd, const mat_dshape_struc *dshape, int *is_diag_p);
int mat__dcont_vertex_cuts(mat_dcont_struc *dcont, int selected);
int mat__dcont_vertex_cut(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir);
int mat__dcont_ray_hit(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir, mat_dpoint_struc *hit_p,
                       int *edge_p, int *is_vertex_p, int *on_edge_p, int *found_p);
/* The crossings go to a growable array described by points_p, num_p and alloc_p, the same triple
   that the per-edge forms for segments and curves take. */
int mat__dcont_ray_points(mat_dcont_struc *dcont, const mat_dpoint_struc *pt, int dir,
                          mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p);
int mat__dcont_ray_seg(const mat_dseg_struc *ray, const mat_dcont_edge_struc *edge, int edge_num,
                       mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p);
int mat__dcont_ray_curve(const mat_dseg_struc *ray, const mat_dcont_edge_struc *edge, int edge_num,
                         mat_dcont_int_point_struc **points_p, int *num_p, int *alloc_p, int *total_int_p);
int mat__dcont_split_long_polys(mat_dcont_struc *dcont, int max, int *changed_p);
int mat__dcont_poly_cut_points(const mat_dcont_struc *dcont, int first, int count, int max,
                               mat_dpoint_struc **arr_points_p, int **arr_dir_p, int *alloc_p, int *num_p);
int mat__dcont_poly_y_range(const mat_dcont_struc *dcont, int first, int count, double *y_min_p, double *y_max_p);
int mat__dcont_poly_extremes(const mat_dcont_struc *dcont, int first, int count, double y_min, double y_max,
                             int *min_left_p, int *min_right_p, int *num_min_p, int *max_left_p, int *max_right_p,
                             int *num_max_p);

/* ---- Boundary values, splitting at points, neighbours ---- */

int mat__dcont_bv_edge(mat_dcont_struc *dcont_other, mat_dcont_edge_struc *local_edge, int *bve_p);
int mat__dcont_bv_set(mat_dcont_struc *dcont, mat_dcont_struc *dcont_other);
int mat__dcont_bv_all_outside(mat_dcont_struc *dcont);
int mat__dcont_edge_split_points(mat_dcont_struc *dcont, int num, mat_dcont_int_point_struc *points, int count,
                                 mat_dcont_edge_struc **pieces_p, int *npieces_p);
int mat__dcont_edge_find_twin(mat_dcont_struc *dcont1, int num, mat_dcont_struc *dcont2, int *be_type_p,
                              int *num2_p);
int mat__dcont_edge_next_nb(mat_dcont_struc *dcont, const mat_dcont_edge_struc *local_edge,
                            mat_dcont_edge_struc **edge_p, int *num_p);
int mat__dcont_edge_prev_nb(mat_dcont_struc *dcont, const mat_dcont_edge_struc *local_edge,
                            mat_dcont_edge_struc **edge_p, int *num_p);

/* ---- Crossings of two graphs, merge and "Dcont Contourize" ---- */

#define DCONT_CROSS_MAX 4 /* common points of two edges at most */
int mat__dcont_edge_cross(const mat_dcont_edge_struc *e1, const mat_dcont_edge_struc *e2, mat_ip_struc *ip,
                          mat_dpoint_struc *pts, int *n_p);
/* Produces two parallel arrays of crossing records, one for each graph, with a single count for
   both. */
int mat__dcont_int_points_two(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2,
                              mat_dcont_int_point_struc **int_points1_p, mat_dcont_int_point_struc **int_points2_p,
                              int *count_p);
int mat__dcont_int_points_snap(mat_dcont_struc *dcont, mat_dcont_struc *dcont_other,
                               mat_dcont_int_point_struc **int_points1_p, int *alloc1_p,
                               mat_dcont_int_point_struc **int_points2_p, int *alloc2_p, int *count_p);
int mat__dcont_split_at_points(mat_dcont_struc *dcont, mat_dcont_int_point_struc *points, int count);
int mat__dcont_merge_cps(mat_dcont_struc *dcont, mat_dcont_struc *tdcont);
int mat__dcont_select_edges(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int op, int disjoint);
int mat__dcont_join(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int disjoint);
int mat__dcont_merge(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int op);
int mat__dcont_contourize(const cont_op *ops, int n, mat_cont_struc **res_cont_p, const cop_setup *setup);
int mat__dcont_combine(int dcd1, int dcd2, int op, int *dcd_p);
int mat__dcont_int_points(int dcd1, int dcd2, mat_dcont_int_point_struc **int_points1_p,
                          mat_dcont_int_point_struc **int_points2_p, int *count_p);
int mat__dcont_graphs_int(int dcd1, int dcd2, mat_ip_struc *ip, int first_only);

/* ---- Relations and distances ---- */

int mat__dcont_rel_dconts(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2,
                          const mat_dcont_int_point_struc *int_points1, const mat_dcont_int_point_struc *int_points2,
                          int count, int full, int *relation_p);
int mat__dcont_rel_shape(const mat_shape_struc *shape, mat_dcont_struc *dcont, int full, int *relation_p);
int mat__dcont_rel_seg(const mat_dseg_struc *seg, mat_dcont_struc *dcont, int *relation_p);
int mat__dcont_rel_curve(const mat_dcurve_struc *curve, mat_dcont_struc *dcont, int *relation_p);
int mat__dcont_rel_line(const mat_line_struc *line, mat_dcont_struc *dcont, int full, int *relation_p);
int mat__dcont_rel_arc(const mat_arc_struc *arc, mat_dcont_struc *dcont, int full, int *relation_p);
int mat__dcont_rel_circle(const mat_circle_struc *circle, mat_dcont_struc *dcont, int *relation_p);
int mat__dcont_rel_square(const mat_square_struc *square, mat_dcont_struc *dcont, int full, int *relation_p);
int mat__dcont_rel_rect(const mat_rect_struc *rect, mat_dcont_struc *dcont, int full, int *relation_p);
int mat__dcont_rel_cont(const mat_cont_struc *cont, mat_dcont_struc *dcont, int full, int *relation_p);
/* The handle form of mat__dcont_rel_shape. */
int mat__dcont_shape_rel(const mat_shape_struc *shape, int dcd, int *relation_p);
int mat__dcont_dshape_int_points(mat_dcont_struc *dcont, const mat_dshape_struc *dshape,
                                 mat_dcont_int_point_struc **int_points_p, int *count_p);
int mat__dcont_dist_edges(const mat_dcont_edge_struc *edge1, const mat_dcont_edge_struc *edge2, double *dist_p,
                          mat_dpoint_struc *nearest);
int mat__dcont_dist_dshape(mat_dcont_struc *dcont, const mat_dshape_struc *dshape, mat_dpoint_struc *nearest,
                           double *dist_p);
int mat__dcont_dist_point(mat_dcont_struc *dcont, const mat_dpoint_struc *point, double *dist_p);
int mat__dcont_dist_point_max(mat_dcont_struc *dcont, const mat_dpoint_struc *point, double dist_max, double *dist_p);
int mat__dcont_dist_dconts(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2, int relation, mat_dpoint_struc *nearest,
                           double *dist_p, int *found_p);
int mat__dcont_dist_shape(mat_dcont_struc *dcont, const mat_shape_struc *shape, int relation, mat_dpoint_struc *nearest,
                          double *dist_p);
int mat__dcont_is_near(mat_dcont_struc *dcont, const mat_shape_struc *shape, int tol, int relation, double *dist_p,
                       int *is_near_p);
/* The handle form of the graph-to-graph distance; nearest receives the closest point found. */
int mat__dcont_dist(int dcd1, int dcd2, double *dist_p, double *nearest, int *relation_p, int *found_p);
int mat__dcont_shape_dist(int dcd, const mat_shape_struc *shape, int tol, int *dist_p, int *is_near_p);
int mat__dcont_shape_dist_full(int dcd, const mat_shape_struc *shape, int tol, mat_dist_struc *mat_dist_p,
                               int *is_near_p);
int mat__dcont_point_dist(int dcd, const mat_dpoint_struc *point, double *dist_p);
int mat__dcont_point_dist_max(int dcd, const mat_dpoint_struc *point, double dist_max, double *dist_p);
int mat__dcont_shapes_dist(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *mat_dist,
                           int *is_near_p);
int mat__dcont_cont_normalise(const mat_cont_struc *cont, mat_cont_struc **result_p);

/* ---- Nesting levels ---- */

int mat__dcont_dlevel_init(mat_dcont_struc *dcont, mat_dcont_dlevel_struc *dlevel);
/* Fills the level structure for the graph's runs; mat__dcont_dlevel_free releases what it holds. */
int mat__dcont_dlevel_compute(mat_dcont_struc *dcont, mat_dcont_dlevel_struc *dlevel);
int mat__dcont_dlevel_free(mat_dcont_dlevel_struc *dlevel);
int mat__dcont_dlevel_index(mat_dcont_dlevel_struc *dlevel);
int mat__dcont_dlevel_cmp_area(const void *a, const void *b);
int mat__dcont_dlevel_cmp_level(const void *a, const void *b);
int mat__dcont_rel_polys(mat_dcont_struc *dcont, int first1, int num1, int first2, int num2, int *relation_p);
int mat__dcont_poly_list_free(mat_poly_struc **poly_list, int n, int free_each);

#endif

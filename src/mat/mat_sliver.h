/* mat_sliver.h
 *     Sliver finder (area header of mat.h): narrow gaps (slivers) and narrow
 *     necks of material (bottlenecks) in a set of contours, within and between
 *     islands, each confirmed by a local closing test around its bridge.
 * The caller owns the shape and width arrays of both output lists after the
 * call (free with GEN_FREE; area entries own their contour); the finder frees
 * the key arrays. The finder keeps module-level intersection buffers: one
 * search runs at a time.
 * Statuses: 670000 a failed check, 670001 a failed allocation; a callee's
 * status is traced and returned. */
#ifndef JOX_MAT_SLIVER_H
#define JOX_MAT_SLIVER_H

#define MAT_SLIVER_FIND_SEGMENTS 0
#define MAT_SLIVER_FIND_AREAS 1
#define MAT_SLIVER_FIND_LINES 2
#define MAT_SLIVER_FIND_BOTTLENECKS 3

#define MAT_SLIVER_DIFF_NET_CHECK 0
#define MAT_SLIVER_DIFF_NET_MEASURE 1
#define MAT_SLIVER_DIFF_NET_IGNORE 2

struct mat_sliver_param_struc {
    int32_t mode;          /* MAT_SLIVER_FIND_* */
    int32_t diff_net_mode; /* MAT_SLIVER_DIFF_NET_* */
    int32_t max_dist;      /* widest sliver or neck; margin of every query */
    int32_t perim_min;     /* least outline distance between the two sides */
    int32_t size_min;      /* least size of a reported gap area */
    int32_t window;        /* set by the finder: size_min * 1.2 */
    int32_t grow;          /* growth of reported areas, plus 1016 */
    double dist2sliver_min; /* least ratio of outline distance to width */
};

/* One output list; key is the finder's and is null after the call. */
struct mat_sliver_list_struc {
    mat_shape_struc *arr;
    int *val;
    const void **key;
    int num;
};

/* One island with its polygons as indexed double polygons. */
struct mat_sliver_dicont_struc {
    int ind_id;                   /* polygon index, 0 below 2 polygons */
    int n_dipoly;
    mat_dipoly_struc *dipoly_arr; /* outline first, then holes */
    mat_limits_struc limits;
    gen_ind_list_struc ind_list;  /* polygon query results, 2 or more polygons */
    mat_cont_struc *cont;         /* copy of the island and its holes */
};

/* The outline facts of a candidate inside one polygon. */
struct mat_sliver_perim_struc {
    const mat_dipoly_edge_struc *edge1, *edge2;
    mat_dipoly_struc *dipoly;
    double approx_perim_dist;
    int dir; /* 1 forward from edge1 to edge2, 2 from edge2 round to edge1 */
};

int mat__sliver_find(mat_cont_struc **cont_p_arr, int n, mat_sliver_param_struc *param_p,
                     mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks);
int mat__sliver_preprocess(mat_cont_struc **cont_p_arr, int n, int *index_p, mat_sliver_dicont_struc **dicont_arr_p,
                           int *n_diconts_p);
int mat__sliver_dicont_set(mat_cont_struc *cont_p, mat_sliver_dicont_struc *dicont_p, int n_islands);
int mat__sliver_search(int index, mat_sliver_dicont_struc *dicont_arr, int n_diconts,
                       const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                       mat_sliver_list_struc *necks);
int mat__sliver_free(int index, mat_sliver_dicont_struc *dicont_arr, int n_diconts, mat_sliver_list_struc *slivers,
                     mat_sliver_list_struc *necks);

int mat__sliver_between(mat_sliver_dicont_struc *dicont1_p, mat_sliver_dicont_struc *dicont2_p,
                        const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                        mat_sliver_list_struc *necks);
int mat__sliver_near_edges(mat_sliver_dicont_struc *dicont_p, mat_sliver_dicont_struc *neighbor_p, int max_dist,
                           mat_dist_struc **list_p, int *n_edges_p);
int mat__sliver_edge_near_dicont(const mat_dipoly_edge_struc *edge_p, mat_sliver_dicont_struc *dicont_p,
                                 int max_dist, int *near_p, mat_dist_struc *mat_dist_p);
int mat__sliver_edge_near_poly(const mat_dipoly_edge_struc *edge_p, mat_dipoly_struc *dipoly_p, int max_dist,
                               int *near_p, mat_dist_struc *mat_dist_p);
int mat__sliver_pairs_between(mat_sliver_dicont_struc *dicont_p, mat_sliver_dicont_struc *dicont2_p,
                              const mat_dist_struc *edges_dist_arr, int n, const mat_sliver_param_struc *param_p,
                              mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks);
int mat__sliver_within(mat_sliver_dicont_struc *dicont_p, const mat_sliver_param_struc *param_p,
                       mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks);
int mat__sliver_poly_pair(mat_dipoly_struc *dipoly1_p, mat_dipoly_struc *dipoly2_p,
                          const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                          mat_sliver_list_struc *necks);
int mat__sliver_near_edges_poly(mat_dipoly_struc *dipoly_p, mat_dipoly_struc *neighbor_p, int max_dist,
                                mat_dist_struc **list_p, int *n_edges_p);
int mat__sliver_pairs_poly(mat_dipoly_struc *dipoly_p, const mat_dist_struc *edges_dist_arr, int n,
                           const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                           mat_sliver_list_struc *necks);
int mat__sliver_poly_edges(mat_dipoly_struc *dipoly_p, int is_hole, const mat_sliver_param_struc *param_p,
                           mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks);
int mat__sliver_edge_pair(mat_dipoly_struc *dipoly_p, const mat_dipoly_edge_struc *edge1_p,
                          const mat_dipoly_edge_struc *edge2_p, int is_hole, const mat_sliver_param_struc *param_p,
                          mat_sliver_list_struc *slivers, mat_sliver_list_struc *necks,
                          mat_sliver_perim_struc *sliver_perim);
int mat__sliver_bridge_crosses(const mat_poly_struc *poly, int x1, int y1, int x2, int y2, int *crosses_p);

int mat__sliver_check_two(mat_cont_struc *cont1_p, mat_cont_struc *cont2_p, const mat_dist_struc *report_p,
                          const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                          mat_sliver_list_struc *necks);
int mat__sliver_check_one(mat_cont_struc *cont_p, int is_hole, int perimeter, const mat_dist_struc *report_p,
                          const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                          mat_sliver_list_struc *necks, mat_sliver_perim_struc *sliver_perim);
int mat__sliver_measure(mat_cont_struc *gap_cont, const mat_dist_struc *report_p,
                        const mat_sliver_param_struc *param_p, mat_sliver_list_struc *slivers,
                        mat_sliver_list_struc *necks, int error, int is_hole, int perimeter,
                        mat_sliver_perim_struc *sliver_perim);
int mat__sliver_window(const mat_dist_struc *report_p, int window, mat_cont_struc **cont_p);
int mat__sliver_add(mat_shape_struc *shape, int width, int is_hole, int perimeter, mat_sliver_list_struc *list,
                    const mat_sliver_param_struc *param_p, mat_sliver_perim_struc *sliver_perim);

int mat__sliver_perim_check(mat_shape_struc *shape, int w, int is_hole, int perimeter,
                            const mat_sliver_param_struc *param_p, mat_sliver_perim_struc *sliver_perim,
                            const void **key_p, mat_shape_struc *part1_p, mat_shape_struc *part2_p, int *ok_p);
int mat__sliver_parallel(const mat_dipoly_edge_struc *edge1, const mat_dipoly_edge_struc *edge2,
                         const mat_shape_struc *shape, mat_shape_struc *mid_p, int *code_p);
int mat__sliver_touch_edge(const mat_dipoly_edge_struc *edge, const mat_shape_struc *bridge,
                           mat_point_struc *point_p, int *code_p);
int mat__sliver_edge_part(const mat_dipoly_edge_struc *edge, const mat_point_struc *point, int first,
                          mat_shape_struc *part_p, double *len_p);
int mat__sliver_edge_end(const mat_dipoly_edge_struc *edge, int which, mat_shape_struc *stub_p);
int mat__sliver_edge_extent(const mat_dipoly_edge_struc *edge, const mat_shape_struc *bridge, double *extent_p);
int mat__sliver_near_corner(const mat_dipoly_edge_struc *edge, const mat_shape_struc *bridge, double r,
                            int *near_p);

#endif

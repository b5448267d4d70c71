/* mat_offset.h
 *     The offset engine (area header of mat.h): one polygon moved sideways by a
 *     distance, its edges offset and joined at the corners, the loops the line
 *     cuts off itself kept or dropped, the result assembled and cleaned by
 *     contourization, with the retries of a failed or empty run; and the
 *     polygon grow and shrink entries over it.
 * A positive distance grows an island and shrinks a hole. Results are new
 * blocks the caller frees; NULL is an empty result. The input is never
 * changed. Statuses are those of mat_vec (23001 a failed check, 23003 a
 * coordinate leaving the range) and mat_poly (20001) or a callee's. */
#ifndef JOX_MAT_OFFSET_H
#define JOX_MAT_OFFSET_H

/* ==== mat_vec_offset: entries, runs and retries ==== */

#define MAT_VEC_LINE_ROUNDS 1000 /* rounds of one append before giving up */

int mat__vec_offset_island(const mat_poly_struc *poly, double distance, mat_cont_struc **off_cont_p);
int mat__vec_offset_island_ext(const mat_poly_struc *poly, double distance, double reach_factor,
                               mat_cont_struc **off_cont_p);
int mat__vec_offset_island_nofold(const mat_poly_struc *poly, double distance, mat_cont_struc **off_cont_p);
int mat__vec_offset_island_nofold_ext(const mat_poly_struc *poly, double distance, double reach_factor,
                                      mat_cont_struc **off_cont_p);
int mat__vec_offset_poly_retry(const mat_poly_struc *poly, double distance, int one_poly, mat_cont_struc **off_cont_p);
int mat__vec_offset_poly_ext(const mat_poly_struc *poly, double distance, double reach_factor, int one_poly,
                             mat_cont_struc **off_cont_p);
int mat__vec_offset_poly_nofold(const mat_poly_struc *poly, double distance, int one_poly,
                                mat_cont_struc **off_cont_p);
int mat__vec_offset_poly_nofold_ext(const mat_poly_struc *poly, double distance, double reach_factor, int one_poly,
                                    mat_cont_struc **off_cont_p);
int mat__vec_offset_run(const mat_poly_struc *in_poly, double distance, double reach_factor, int one_poly,
                        int skip_fold, mat_cont_struc **off_cont_p, int find_start);
/* Reach (into mat_vec_reach), working box and whether the polygon vanishes. */
int mat__vec_offset_box(const mat_poly_struc *poly, double distance, double reach_factor, mat_limits_struc *box_p,
                        int *vanish_p);
int mat__vec_offset_circle(const mat_poly_struc *poly0, double distance, mat_cont_struc **off_cont_p);
int mat__vec_result_too_small(const mat_cont_struc *result, int expected, int *small_p);

/* ==== mat_vec_offset_prep: preparing the polygon and starting the line ==== */

int mat__vec_merge_close_vertices(mat_poly_struc *poly);
int mat__vec_remove_folds(mat_poly_struc *poly, int fold_size, double distance);
int mat__vec_find_start_edge(mat_poly_struc *poly, double distance, const mat_limits_struc *box, int *edge_id_p);
int mat__vec_offset_start(const mat_poly_struc *poly, int start, double distance, mat_darray_struc *offset_line,
                          mat_poly_struc **rot_poly_p);

/* ==== mat_vec_offset_line, mat_vec_offset_loop: the offset line, its loops and the result ==== */

/* What one run hands to the line operations. */
struct mat_vec_run_struc {
    const mat_poly_struc *rot_poly; /* the rotated working polygon */
    double distance;
    int grow;      /* distance above 0 */
    int is_island; /* of the polygon */
    int is_auto;   /* reach factor below 0 */
    int one_poly;
    mat_limits_struc box; /* working box */
};

int mat__vec_line_add_edge(const mat_vec_run_struc *run, mat_darray_struc *offset_line, const mat_cont_struc *new_edge,
                           const mat_cont_struc *edge, mat_vec_loop_struc *loop, int is_last);
int mat__vec_line_join(mat_darray_struc *offset_line, const mat_cont_struc *new_edge, mat_cont_struc *first_p,
                       mat_cont_struc *second_p, mat_cont_struc *third_p, int *tri_connect_p, int *connected_p,
                       int start_mode, double distance);
int mat__vec_line_join_segs(mat_darray_struc *offset_line, const mat_cont_struc *last, const mat_cont_struc *new_edge,
                            double distance, mat_cont_struc *first_p, mat_cont_struc *second_p,
                            mat_cont_struc *third_p, int *tri_connect_p);
int mat__vec_join_ext_len(const mat_cont_struc *last, const mat_cont_struc *new_edge, double distance, double *len_p);
int mat__vec_line_append(const mat_vec_run_struc *run, mat_darray_struc *offset_line, const mat_cont_struc *piece,
                         mat_vec_loop_struc *loop, int is_last);
int mat__vec_line_append_once(const mat_vec_run_struc *run, mat_darray_struc *offset_line, mat_cont_struc *piece,
                              mat_vec_loop_struc *loop, int is_last, int *done_p);
int mat__vec_line_loop(const mat_vec_run_struc *run, mat_darray_struc *offset_line, int edge_id,
                       const mat_point_struc *cross, mat_cont_struc *piece, mat_vec_loop_struc *loop, int is_last);
int mat__vec_line_cut_loop(mat_darray_struc *offset_line, int edge_id, const mat_point_struc *cross,
                           mat_cont_struc *piece, mat_darray_struc *new_loop);
int mat__vec_line_close(const mat_vec_run_struc *run, mat_darray_struc *offset_line, const mat_cont_struc *last_edge,
                        mat_vec_loop_struc *loop);
int mat__vec_loops_add(const mat_vec_run_struc *run, mat_vec_loop_struc *loop, mat_darray_struc *new_loop, int force);
int mat__vec_loop_close(mat_darray_struc *loop);
int mat__vec_loop_ok(const mat_vec_run_struc *run, mat_darray_struc *loop, int *ok_p);
int mat__vec_loop_formable(const mat_darray_struc *loop, int *formable_p);
int mat__vec_loop_to_poly(const mat_darray_struc *loop, mat_poly_struc **poly_p);
int mat__vec_loops_result(const mat_vec_run_struc *run, mat_vec_loop_struc *loop, mat_cont_struc **off_cont_p);
int mat__vec_edge_int_kinds(const mat_cont_struc *e1, const mat_cont_struc *e2, mat_ip_struc *ip, int *kinds);
int mat__vec_edge_cross(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip);
int mat__vec_int_near_start(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip);
int mat__vec_int_near_end(const mat_cont_struc *first, const mat_cont_struc *next, mat_ip_struc *ip);
int mat__vec_seg_between(const mat_cont_struc *last, const mat_cont_struc *edge, const mat_cont_struc *new_edge,
                         int *between_p);
int mat__vec_cont_cleanup(mat_cont_struc **cont_p, int force, int allow);

/* ==== mat_poly_grow: growing and shrinking polygons ==== */

int mat__poly_grow(const mat_poly_struc *poly, int dist, mat_poly_struc **out_poly_p);
int mat__poly_shrink(const mat_poly_struc *poly, int dist, mat_poly_struc **out_poly_p);
int mat__poly_shrink_nofold(const mat_poly_struc *poly, int dist, mat_poly_struc **out_poly_p);

#endif

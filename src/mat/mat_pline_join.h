/* mat_pline_join.h
 *     Plines (area header of mat.h): open plines joined at their ends through
 *     the connections between nearby ends, bridging gaps with segments;
 *     overshooting ends trimmed first, or ends closed inside areas.
 * Statuses are those of mat_pline. The reference array that mat__pline_connections
 * allocates belongs to its caller (GEN_FREE). */
#ifndef JOX_MAT_PLINE_JOIN_H
#define JOX_MAT_PLINE_JOIN_H

#define CON_TYPE_NONE (-1)
#define CON_TYPE_END_END 0
#define CON_TYPE_END_START 1
#define CON_TYPE_START_END 2
#define CON_TYPE_START_START 3

int mat__pline_end_index(const mat_pline_set_struc *plines, int tol, mat_pline_p_index_struc *p_index);
int mat__pline_connections(const mat_pline_set_struc *plines, int tol, mat_pline_rel_list_struc *pline_conn,
                           int **ref_p, int *n_ref);
/* Plines taken into a chain leave their slots only once the chain is added,
 * so a failure leaves them in the set. */
int mat__pline_set_join(mat_pline_set_struc *plines, const mat_pline_rel_list_struc *pline_conn, const int *ref,
                        int n_ref, int tol, int split);
int mat__pline_prepend_edge(mat_pline_struc *pline, const mat_cont_struc *new_cont, int id);

/* ==== mat_pline_trim: overshoots trimmed, open ends joined ==== */

int mat__pline_set_trim_join(mat_pline_set_struc *plines, int det_tol, int con_tol, int rad_tol, int split);
int mat__pline_set_trim(mat_pline_set_struc *plines, const mat_pline_rel_list_struc *pline_int, int tol);
int mat__pline_edge_crossings_along(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip);

/* ==== mat_pline_close: open plines closed inside areas ==== */

int mat__pline_set_close_in_polys(mat_pline_set_struc *plines, int t, mat_cont_struc *const *polys, int n_polys,
                                  int split);

#endif

/* mat_tsp.h
 *     Drill path optimiser (area header of mat.h): orders the holes of a drill
 *     layer into a short machine path. Rows, columns and clusters are found and
 *     kept together, a space-filling curve gives the first tour, sequential
 *     exchange passes and crossing removal improve it, and the path may be
 *     pinned to a given start and end point.
 * Every routine returns 0 or 273001 (failed check or allocation, reported as
 * a precondition failure); a callee's status is traced and returned. Routes
 * own their rout arrays (freed with mat__tsp_rout_free); arrays of point
 * records handed back belong to the caller (GEN_FREE). The optimiser keeps
 * module state (direction flag, metric switch, curve table, scratch chains)
 * and is not reentrant. */
#ifndef JOX_MAT_TSP_H
#define JOX_MAT_TSP_H

/* The machine space: the low byte of metric non-zero means straight-line
 * distances, zero the larger of |dx| and |dy| (for judging moves only). */
struct mat_tsp_space_struc {
    int32_t metric;
    int32_t w1, w2, w3, w4;
    int32_t v_max_x;
    int32_t w6;
    int32_t v_max_y;
    int32_t w8;
};

/* Set numbers of a point. */
#define MAT_TSP_SET_CLUSTER 1000000
#define MAT_TSP_SET_COLUMN 2000000
#define MAT_TSP_SET_ROW 3000000
#define MAT_TSP_SET_OTHER 4000000

/* Set types of the expansion (ranges of set numbers). */
#define MAT_TSP_TYPE_NEGATIVE 0 /* below 0 */
#define MAT_TSP_TYPE_FREE 1     /* 0 */
#define MAT_TSP_TYPE_CALLER 2   /* 1 .. 999,999 */
#define MAT_TSP_TYPE_CLUSTER 3  /* 1,000,000 .. 1,999,999 */
#define MAT_TSP_TYPE_GROUP 4    /* 1 .. 1,999,999 */
#define MAT_TSP_TYPE_LINE 5     /* 2,000,000 .. 3,999,999 */
#define MAT_TSP_TYPE_OTHER 6    /* 4,000,000 and above */
#define MAT_TSP_TYPE_AFTER 7    /* every set but 0, columns and rows */

struct mat_tsp_point_struc {
    int32_t id;    /* number in the array it was taken from */
    int32_t set;   /* 0 ungrouped, see MAT_TSP_SET_* */
    int32_t index; /* position in the current tour, -1 off the tour */
    mat_point_struc p;
    int32_t code; /* curve code (compared unsigned) */
};

struct mat_tsp_constr_struc {
    mat_point_struc sp, ep; /* path start and end (INT_MAX/-INT_MAX: none) */
    int32_t reserved;
    int32_t set_dist; /* cluster distance; twice it is the finest curve cell */
};

struct mat_tsp_rout_struc {
    int32_t num;
    double length_act; /* -1.0 not computed */
    double length_2;   /* carried only */
    int32_t *rout;
};

struct mat_tsp_norm_struc {
    double kx, ky, sin_fi, cos_fi;
    int32_t x_off, y_off;
};

struct mat_tsp_sfc_struc {
    mat_tsp_norm_struc w2norm, norm2w;
    int32_t max_code_length;
};

struct mat_tsp_sfc_cell_struc {
    int32_t kind;
    uint16_t low_code, upp_code;
};

struct mat_tsp_sfc_index_struc {
    int32_t cell, code_length, num;
    mat_tsp_sfc_cell_struc *index;
};

struct mat_tsp_interval_struc {
    int32_t lo, hi, len, reversed, next, prev;
};

struct mat_tsp_chain_struc {
    int32_t closed;
    int32_t first_pos, last_pos;
    int32_t first_int, first_int2;
    int32_t n_int;
    int32_t n_alloc;
    mat_tsp_interval_struc *inters;
};

struct mat_tsp_edge_index_struc {
    int32_t id; /* bucket index handle, 0 none */
    int32_t n_alloc;
    int32_t num;
    int32_t *start, *end;
};

/* mat__tsp_drill_path
 *     Orders num_in holes into a short path under the space and constraints,
 *     with at most passes improvement passes (negative: 200) and the least
 *     relative gain min_improve_ratio of a pass.
 * Fills *solution_p with the caller's point numbers in path order and the
 * closed length in inches; the caller's own order 0 .. num_in - 1 stays when
 * the path is not strictly shorter. With ends, holes of sets 4,000,000 and
 * above are left out. Returns 0, 273001 or a callee's status. */
int mat__tsp_drill_path(const mat_tsp_space_struc *space_in, const mat_tsp_point_struc *points_in, int num_in,
                        const mat_tsp_constr_struc *constr, int passes, double min_improve_ratio,
                        mat_tsp_rout_struc *solution_p);

/* mat__tsp_solve
 *     A curve tour of num plain points improved by passes exchange passes.
 * Fills *solution_p; with points_p the route is over the code-sorted records
 * handed back in *points_p (caller frees), without it lists the caller's
 * point numbers. Returns 0 or 273001. */
int mat__tsp_solve(const mat_tsp_space_struc *space, const mat_point_struc *points, int num,
                   const mat_tsp_constr_struc *constr, int passes, mat_tsp_rout_struc *solution_p,
                   mat_tsp_point_struc **points_p);

/* ---- routes ---- */

int mat__tsp_rout_init(mat_tsp_rout_struc *rout);
int mat__tsp_rout_free(mat_tsp_rout_struc *rout);
int mat__tsp_rout_copy(const mat_tsp_rout_struc *rout1, mat_tsp_rout_struc *rout2);
int mat__tsp_rout_from_points(mat_tsp_point_struc *tsp_points, int n, int by_position, int reverse,
                              mat_tsp_rout_struc *rout0);
int mat__tsp_rout_set_index(const mat_tsp_rout_struc *rout, int from, int to, mat_tsp_point_struc *tsp_points,
                            int n);
int mat__tsp_rout_identity(const mat_tsp_point_struc *vertices, int n, mat_tsp_rout_struc *rout);
int mat__tsp_rout_length(mat_tsp_rout_struc *rout, const mat_tsp_point_struc *tsp_points, int n);
int mat__tsp_rout_reverse(mat_tsp_rout_struc *rout);
int mat__tsp_rout_rotate(const mat_tsp_rout_struc *rout, int start, mat_tsp_rout_struc *rout_p);
int mat__tsp_space_scale(const mat_tsp_space_struc *space_in, mat_tsp_point_struc *tsp_points, int n,
                         mat_tsp_space_struc *space_p);
int mat__tsp_points_to_plain(const mat_tsp_point_struc *tsp_points, int n, mat_point_struc **mat_p, int *num_p);
int mat__tsp_rout_check(const mat_tsp_rout_struc *rt);

/* ---- space-filling curve ---- */

int mat__tsp_sfc_init(const mat_tsp_space_struc *space, const mat_point_struc box[2], double dist,
                      mat_tsp_sfc_struc *sfc);
int mat__tsp_w2norm_init(const mat_tsp_space_struc *space, const mat_point_struc box[2],
                         mat_tsp_norm_struc *w2norm);
int mat__tsp_norm_invert(const mat_tsp_norm_struc *w2norm, mat_tsp_norm_struc *norm2w);
int mat__tsp_w2norm_apply(const mat_point_struc *point, const mat_tsp_sfc_struc *sfc, mat_dpoint_struc *norm_pnt);
int mat__tsp_sfc_code_length(int num, int *bits_p);
int mat__tsp_sfc_index_build(int size, int num, mat_tsp_sfc_index_struc *sfc);
int mat__tsp_sfc_code_square(const mat_point_struc *tpt, int size, int code_length, uint32_t *code_p);
int mat__tsp_sfc_code_bits(const mat_point_struc *tpt, int size, int max_code_length, uint32_t code,
                           int n_bits_ready, int kind, uint32_t *code_p);
int mat__tsp_sfc_code(const mat_point_struc *point, const mat_tsp_sfc_struc *sfc, uint32_t *code_p);
/* The module's table (built on first use). */
const mat_tsp_sfc_index_struc *mat__tsp_sfc_table(void);
int mat__tsp_points_make(const mat_tsp_rout_struc *rout, const mat_point_struc *points, int n,
                         const mat_tsp_sfc_struc *sfc, mat_tsp_point_struc **tsp_points_p);
int mat__tsp_points_number(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *tsp_points, int n);
int mat__tsp_points_sort_code(mat_tsp_point_struc *tsp_points, int n, const mat_tsp_sfc_struc *sfc);
int mat__tsp_points_recode(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *tsp_points, int n,
                           const mat_tsp_sfc_struc *sfc);

/* ---- sets ---- */

int mat__tsp_sets_find(mat_tsp_point_struc *points, int columns, int n, int set_dist);
int mat__tsp_sets_sort(mat_tsp_point_struc *points, int n);
int mat__tsp_sets_representatives(mat_tsp_point_struc *points, int n, mat_tsp_point_struc **p_out_p,
                                  int *num_p_out_p);
int mat__tsp_sets_expand(int type, const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *cmp_points,
                         int cmp_num, const mat_tsp_point_struc *all_points, int all_num,
                         mat_tsp_rout_struc *new_rout_p);
int mat__tsp_rout_subset(const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *points, int num,
                         mat_tsp_point_struc **subset_p, int *num_subset_p);

/* ---- interval chain ---- */

int mat__tsp_chain_init(mat_tsp_chain_struc *chain, const mat_tsp_rout_struc *rout);
int mat__tsp_chain_new_interval(mat_tsp_chain_struc *chain, int *id_p);
int mat__tsp_interval_has(int node, const mat_tsp_interval_struc *interval, int *ok_p);
int mat__tsp_chain_find(int node, const mat_tsp_chain_struc *chain, int from, int *id_p);
int mat__tsp_chain_next_node(int node, const mat_tsp_chain_struc *chain, int interval, int *next_p);
int mat__tsp_chain_split(mat_tsp_chain_struc *chain, int node, int side, int *ok_p, int *other_end_p);
int mat__tsp_chain_flip(mat_tsp_chain_struc *chain, int edge_start, int edge_end, int tour_start, int tour_end,
                        int mode);
int mat__tsp_chain_reachable(const mat_tsp_chain_struc *chain, int node1, int node2, int *yes_p);
int mat__tsp_chain_longest(const mat_tsp_chain_struc *chain, int *id_p);
int mat__tsp_chain_turn(mat_tsp_chain_struc *chain, int interval);
int mat__tsp_chain_apply(mat_tsp_chain_struc *chain, mat_tsp_point_struc *points, int num,
                         mat_tsp_rout_struc *help_rout, mat_tsp_rout_struc *rout_p);
int mat__tsp_chain_write(const mat_tsp_chain_struc *chain, int pos, const mat_tsp_rout_struc *orig_rout,
                         mat_tsp_rout_struc *rout_p);
int mat__tsp_chain_copy(const mat_tsp_chain_struc *chain_in, mat_tsp_chain_struc *chain_out);
int mat__tsp_chain_free(mat_tsp_chain_struc *chain);

/* ---- exchange passes ---- */

/* Distance of two points under the module's metric switch. */
double mat__tsp_metric_dist(const mat_point_struc *a, const mat_point_struc *b);
/* The metric switch (set by every curve setting) and the direction flag. */
void mat__tsp_metric_set(int metric);
int mat__tsp_direction_get(void);
void mat__tsp_direction_set(int flag);
/* Neighbours each way that pass number pass looks at among n points. */
int mat__tsp_neighbours(int pass, int n);
int mat__tsp_pass(mat_tsp_point_struc *points, int n, const mat_tsp_sfc_struc *sfc, int pass,
                  mat_tsp_rout_struc *rout_p);
/* The candidate search from node t under the bound in *current_gain_p (which
 * receives the value, -1.0 without a candidate); *y_end_p the chosen node. */
int mat__tsp_y_choose(int t, const mat_tsp_rout_struc *route, mat_tsp_chain_struc *chain,
                      const mat_tsp_point_struc *points, int n, double *current_gain_p, int *y_end_p);
/* The exchange chain search from position t1 on the module's work chain:
 * *k_p its steps (0 when none), *gain_p its gain; the chain in best_chain. */
int mat__tsp_chain_best(int t1, const mat_tsp_rout_struc *route, const mat_tsp_point_struc *points, int n,
                        mat_tsp_chain_struc *best_chain, int *k_p, double *gain_p);
/* One start at the point with array position j; keep_ends drops a chain that
 * would move the route's first or last point. */
int mat__tsp_try_start(mat_tsp_rout_struc *route, int j, mat_tsp_point_struc *points, int n,
                       mat_tsp_chain_struc *best_chain, mat_tsp_rout_struc *help_rout, int keep_ends);
int mat__tsp_pass_run(mat_tsp_point_struc *points, int n, const mat_tsp_sfc_struc *sfc, int pass, int keep_ends,
                      mat_tsp_rout_struc *rout_p);

/* ---- crossings, ends, final stage ---- */

int mat__tsp_uncross(mat_tsp_rout_struc *rout, mat_tsp_point_struc *points, int n);
int mat__tsp_edge_index_build(const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *points, int n,
                              mat_tsp_edge_index_struc *index);
int mat__tsp_edge_index_add(mat_tsp_edge_index_struc *index, const mat_tsp_rout_struc *base_rout,
                            const mat_tsp_point_struc *points, int num, int start_id, int end_id);
int mat__tsp_edge_index_free(mat_tsp_edge_index_struc *index);
/* Tries to uncross the edge from position s to s + 1 of R; *gain_p the gain
 * (not above 0: R unchanged). */
int mat__tsp_uncross_edge(int s, mat_tsp_rout_struc *R, mat_tsp_point_struc *points, int n,
                          mat_tsp_edge_index_struc *index, mat_tsp_rout_struc *help, double *gain_p);
int mat__tsp_uncross_sweeps(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *points, int n,
                            mat_tsp_edge_index_struc *index, mat_tsp_rout_struc *rout_p, int *sweeps_p);
int mat__tsp_ends_apply(mat_tsp_rout_struc *rout, mat_tsp_point_struc **points_p, int *num_p,
                        const mat_point_struc *sp, const mat_point_struc *ep);
int mat__tsp_ends_path(mat_tsp_point_struc **points_p, int *num_p, int entry_id, int exit_id,
                       const mat_tsp_rout_struc *rout, mat_tsp_rout_struc *rout_p);
int mat__tsp_final_stage(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *points, int n, int has_ends,
                         const mat_tsp_sfc_struc *sfc, mat_tsp_rout_struc *result);
int mat__tsp_swap_sweep(const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *points, int n,
                        mat_tsp_rout_struc *rout_p);
/* Polishing passes the final stage runs for a route of n points. */
int mat__tsp_polish_passes(int n);
/* Passes the last mat__tsp_drill_path ran. */
int mat__tsp_passes_run(void);

#endif

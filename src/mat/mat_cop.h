/* mat_cop.h
 *     The contour engine (area header of mat.h): contourization settings, the
 *     attempt driver, the engine's records and entries.
 * Included in place by mat.h: callers include mat.h. */
#ifndef JOX_MAT_COP_H
#define JOX_MAT_COP_H

#include <cmath>

/* ==== mat_cop: contourization settings and the attempt driver's steps ==== */

#define MAT_COP_STATUS_ARG 21001   /* mat_cop: failed check or inconsistent engine state */
#define MAT_COP_STATUS_ALLOC 21002 /* mat_cop: failed allocation */
#define MAT_COP_STATUS_FAIL 21003  /* mat_cop: failed attempt or cancel */

/* Progress routine of a merge: shape index, edges of the merged contour. */
typedef int (*mat_cop_cb_t)(int pos, int num_edges);

struct cop_setup {
    int start_shape;  /* first shape merged by the pipeline (at least first merged + 1) */
    int end_shape;    /* the pipeline merges shapes below min(count, end_shape) */
    int cb_step;      /* shapes merged between progress calls */
    mat_cop_cb_t cb;  /* progress routine or NULL */
    uint8_t use_index; /* keep a bucket index over the merged contour's edges */
    gen_2d_param_struc index_setup;
    uint8_t print_index, print_state;
    int simplify_tol; /* result stage tolerance; grid of the fast method */
    int flatten_tol;  /* curve threshold of the result stage */
    uint8_t inh_merge; /* islands-with-holes pre-pass instead of the hole punch */
};

int mat__cop_setup_init(cop_setup *cop_setup);
const cop_setup *mat__cop_setup_default(void);
int mat__cop_ultra_hi_prec_on(void);
int mat__cop_ultra_hi_prec_off(void);
int mat__cop_ultra_hi_prec_get(int *flag_p);
int mat__cop_ultra_hi_prec_set(int flag);

/* Skip flags of the current input: one byte per shape, set for shapes left out. */
int mat__cop_skip_reset(int count);
int mat__cop_skip_get(int i);
int mat__cop_num_flagged(void);
int mat__cop_mark_degenerate(const cont_op *ops, int count);
int mat__cop_remove_dup_lines(const cont_op *ops, int count, int *num_p);
int mat__cop_glue_lines(cont_op *ops, int count, int *num_p);
int mat__cop_shift_level(int k, int count);
int mat__cop_shift_shapes(cont_op *ops, int count, int k);

/* The attempt driver and the two-contour variants. The caller's shapes are not
 * changed, except that a contour whose hole index moves into the result by the
 * hole punch no longer names it. */
int mat__cop_contourize(const cont_op *ops, int count, const cop_setup *setup, mat_cont_struc **res_cont_p);
int mat__cop_cont_union(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc **res_cont_p, const cop_setup *setup);
int mat__cop_cont_intersect(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc **res_cont_p,
                            const cop_setup *setup);
int mat__cop_cont_diff(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc **res_cont_p, const cop_setup *setup);
const cont_op *mat__cop_input(int *count_p);
int mat__cop_attempt(void);

/* ==== mat_cop: the library's arithmetic without its calls ====
 * Each gives bit for bit what the library routine gives, and answers the
 * common cases of the engine inline: fmin and fmax (the first argument when the
 * two are equal or the second is not a number), round of a whole value, the
 * angle and the length of a vector along an axis. */

inline double mat__cop_fmin(double a, double b)
{
    return (a < b || b != b) ? a : b;
}

inline double mat__cop_fmax(double a, double b)
{
    return (a > b || b != b) ? a : b;
}

inline double mat__cop_round(double v)
{
    if (std::fabs(v) < 4503599627370496.0 && (double)(long long)v == v)
        return v;
    return std::round(v);
}

inline double mat__cop_atan2(double y, double x)
{
    if (y == 0 && x > 0)
        return y;
    if (x == 0 && (y > 0 || y < 0))
        return y > 0 ? M_PI_2 : -M_PI_2;
    if (y == 0 && x < 0)
        return std::signbit(y) ? -M_PI : M_PI;
    return std::atan2(y, x);
}

inline double mat__cop_hypot(double x, double y)
{
    if (x == 0)
        return std::fabs(y);
    if (y == 0)
        return std::fabs(x);
    return std::hypot(x, y);
}

/* ==== mat_cop: engine records, local-edge pool and edge lists ==== */

#define BV_INSIDE 0
#define BV_OUTSIDE 1
#define BV_BOUNDARY 2
#define BV_NONE 3

#define OR_VERTICAL 0
#define OR_HORIZONTAL 1
#define OR_DIAGONAL 2

struct local_edge_flags {
    uint16_t bv1 : 2;    /* start point against the other contour */
    uint16_t bv2 : 2;    /* end point */
    uint16_t bve : 2;    /* the edge */
    uint16_t orient : 2; /* OR_* of a segment */
    uint16_t dropped : 1;
    uint16_t moved : 1;
    uint16_t listed : 1; /* on its contour's candidate list */
};

/* One edge of the engine, in double-precision board units. */
struct local_edge {
    mat_dpoint_struc ps, pe;
    mat_dpoint_struc pc; /* curves */
    uint8_t cw;          /* curves: clockwise */
    double x_min, y_min, x_max, y_max;
    union {
        struct {
            double a, b; /* diagonal segment: y = a x + b */
        } line;
        struct {
            double r, ang_s, sweep;
        } curve;
    } cons;
    int next, prev; /* chain of the contour; next also links the free list */
    int cand_next;  /* candidate list, -1 at the end */
    int16_t type;   /* MAT_CONT_TYPE_SEG or MAT_CONT_TYPE_CURVE */
    local_edge_flags f;
};

/* Engine contour: a chain of local edges. */
struct g_cont {
    int first, last, num; /* first -1: empty */
    int index_id;         /* bucket index over the edge boxes, -1 none */
    int cand_head, num_cand;
    double x_min, y_min, x_max, y_max; /* empty: MAXINT, MAXINT, -MAXINT, -MAXINT */
};

struct local_edges_control {
    int *num_free;
    int *num_alloc;
    int *free_local_edges;
    local_edge **local_edges;
};

local_edges_control *mat__cop_edges_control(void);
/* The engine's one pool of local edges (mat_cop_pool.cpp). */
extern local_edge *mat_cop_pool_edges;
extern int mat_cop_pool_num_alloc;
/* mat__cop_edge
 *     The record of edge num_edge; NULL when the number is not in the pool. */
inline local_edge *mat__cop_edge(int num_edge)
{
    if (num_edge < 0 || num_edge >= mat_cop_pool_num_alloc)
        return NULL;
    return &mat_cop_pool_edges[num_edge];
}
void mat__cop_cont_init(g_cont *cont);
int mat__cop_cont_clear(g_cont *cont);
int mat__cop_edge_alloc(int *num_edge_p, local_edges_control *local_edges_control);
int mat__cop_edge_unlink(g_cont *g_cont, int num_edge, int keep);
int mat__cop_edge_append(g_cont *cont, local_edge *edge, int num_edge, int keep_limits,
                         local_edges_control *local_edges_control);
int mat__cop_edge_index(g_cont *cont, local_edge *edge, int num_edge, int op);

/* ==== mat_cop: shapes into local edges ==== */

void mat__cop_seg_geom(local_edge *e);
void mat__cop_curve_angles(local_edge *e);
int mat__cop_seg_edge(g_cont *g_cont, double xs, double ys, double xe, double ye, int bv, int *num_edge_p);
int mat__cop_rec_to_edge(const mat_cont_struc *record, g_cont *g_cont, int reverse, int bv);

/* ==== mat_cop: engine state, failure note and state print ==== */

/* The engine's working state: the contours being merged, the pool, the last
 * failure and the counters the debug print reads. */
struct cop_state_struc {
    g_cont *g_c1, *g_c2;                /* merged contour, shape being added */
    local_edges_control *control;       /* the pool */
    int num_local_edges;                /* records allocated in the pool */
    int index_items[2];                 /* item counts of g_c1's bucket index */
    mat_cont_struc *fail_poly;          /* edges traced before a failed junction */
    int fail_poly_num;
    double fail_x1, fail_y1, fail_x2, fail_y2; /* last failing edge or step */
    int cur_op;                         /* operation of the shape being merged, 0 none */
    int num_edges_made, num_disjoint, num_no_cross, num_splits, num_result_edges;
};

/* Input elements kept for the debug print: op holds the kind mask (1 an odd
 * junction point, 2 an edge whose conflict stayed). */
struct cop_kept_struc {
    cont_op *ops;
    int num, alloc;
};

cop_state_struc *mat__cop_state(void);
g_cont *mat__cop_engine_cont(int which); /* 0 g_c1, 1 g_c2, 2 and 3 the helpers' */
int mat__cop_state_print(int which);
int mat__cop_cp_print(void);
int mat__cop_fail_note(const local_edge *edge);
int mat__cop_state_reset(void);
int mat__cop_check_res(mat_cont_struc **res_cont_p);
/* The attempt driver's switches read by the back stages. */
int mat__cop_keep_cp_get(void);
int mat__cop_keep_cp_set(int on); /* either way the kept array is emptied */
int mat__cop_retry_debug_get(void);
int mat__cop_retry_debug_set(int on);
cop_kept_struc *mat__cop_kept(void);

/* ==== mat_cop: intersections and splitting of local edges ==== */

#define MAX_NEW_EDGES 10 /* pieces one pair of edges may create in the first contour */
#define COP_ANGLE_COMPUTE 2147483647.0 /* split angle: let the split compute it */

int mat__cop_cand_add(g_cont *g_cont, int num_edge);
int mat__cop_int_conts(g_cont *g_c1, g_cont *g_c2, int *found_p);
int mat__cop_int_edges(g_cont *g_c1, int num_edge1, g_cont *g_c2, int num_edge2, int *split_p, int *new_edges,
                       int *num_new_p);
int mat__cop_int_segs(const local_edge *e1, const local_edge *e2, int *int_code_p, mat_dpoint_struc *points,
                      int *npoints_p);
int mat__cop_split_edge(g_cont *g_cont, int edge_num, const mat_dpoint_struc *point, double angle,
                        local_edges_control *local_edges_control, int *new_edges, int *num_new_edges_p);
int mat__cop_split_edge_two(g_cont *g_cont, int edge_num, const mat_dpoint_struc *points, const double *angles,
                            int *new_edges, int *num_new_p);
int mat__cop_curve_to_seg(local_edge *edge, int *converted_p);

/* ==== mat_cop: boundary conflicts and edge selection ==== */

int mat__cop_select_edges(g_cont *g_c1, g_cont *g_c2, int nop, int op, int final, const cop_setup *setup);
int mat__cop_fix_conflicts(g_cont *g_c1, g_cont *g_c2, const cop_setup *setup);
int mat__cop_fix_conflict(int e_num, int which);
int mat__cop_edge_bv(int e_num, int *bv_p);
int mat__cop_mid_bv(const local_edge *edge, g_cont *g_cont, int *bv_p);
int mat__cop_find_twin(const local_edge *edge, int *twin_p, int *kind_p);
int mat__cop_point_to_curve(const mat_dpoint_struc *point, const local_edge *curve, double radius, double *dist_p,
                            mat_dpoint_struc *near_p);
int mat__cop_curve_update(local_edge *edge);
int mat__cop_kept_add_edge(const local_edge *edge, cop_kept_struc *kept, int kind);
int mat__cop_kept_add(const mat_shape_struc *shape, cop_kept_struc *kept, int kind);

/* ==== mat_cop: result contour from critical points ==== */

/* Bits of a critical point's flags word; bits 9 to 31 hold nt. */
#define CP_CURVE 0x1
#define CP_CW 0x2
#define CP_START 0x4
#define CP_NT_SHIFT 9
#define CP_NT(p) ((int)((unsigned)(p)->flags >> CP_NT_SHIFT))
#define CP_SET_NT(p, n) ((p)->flags = ((p)->flags & ((1 << CP_NT_SHIFT) - 1)) | (int)((unsigned)(n) << CP_NT_SHIFT))

struct crit_point {
    double x, y;
    double dir; /* bearing in [0, 12) in which the edge leaves the point */
    int nedge;  /* its critical edge */
    int flags;  /* CP_* and nt */
};

struct crit_edge {
    int ps, pe;     /* lower and higher point number after sorting */
    int local_edge; /* the local edge it stands for */
};

struct cp_control_struc {
    int *num;
    int *alloc;
    crit_point **array;
};

struct ce_control_struc {
    int *num;
    int *alloc;
    crit_edge **array;
};

cp_control_struc *mat__cop_cp_control(void);
ce_control_struc *mat__cop_ce_control(void);
int mat__cop_cp_add_edge(const local_edge *edge, int edge_num, cp_control_struc *cp_control,
                         ce_control_struc *ce_control);
int mat__cop_cp_reset(void);
int mat__cop_cp_cmp(const void *p1, const void *p2);
int mat__cop_cp_sort(void);
int mat__cop_cp_other_end(int np, int *other_np_p, cp_control_struc *cp_control, ce_control_struc *ce_control);
int mat__cop_cp_consume(int np, cp_control_struc *cp_control);
int mat__cop_cp_next(double x, double y, int np, int *next_p);
int mat__cop_trace_poly(int np, mat_cont_struc **res, int *num_edges_p, const cop_setup *setup);
int mat__cop_result(mat_cont_struc **res_p, const cop_setup *setup);

/* ==== mat_cop: shapes into edges, boundary values and rounding ==== */

void mat__cop_snap_line(mat_line_struc *line);
int mat__cop_shape_to_edges(const mat_shape_struc *shape, g_cont *g_cont, int reverse, int keep, int bv);
int mat__cop_point_bv(const mat_dpoint_struc *point, g_cont *g_cont, int *bv_p, mat_dpoint_struc *new_point);
int mat__cop_move_point(const mat_dpoint_struc *point, const mat_dpoint_struc *new_point, g_cont *g_cont,
                        int no_query);
int mat__cop_cont_bv(g_cont *g_c, g_cont *g_o, int which);
int mat__cop_round_cont(int position, int op);

/* ==== mat_cop: merge pipeline ==== */

int mat__cop_engine_init(void);
int mat__cop_merge(cont_op *ops, int count, mat_cont_struc **res_cont_p, const cop_setup *setup);
int mat__cop_index_setup(g_cont *g_c1, const cop_setup *setup);
int mat__cop_hole_punch(const cont_op *ops, int count, mat_cont_struc **res_p);
int mat__cop_combine(g_cont *g_c1, g_cont *g_c2, int op, int kind, int last);
void mat__cop_cont_mark(g_cont *c, int v);
int mat__cop_cont_delete(g_cont *c, int v);
int mat__cop_cont_move(g_cont *g_c1, g_cont *g_c2, int keep, int v);

/* ==== mat_cop_assemble: contours from ready edges ==== */

/* A contour of islands and holes from count segment and curve records whose
 * chains close; the result (at *cres_p, NULL until success) belongs to the
 * caller. Returns 0, 21001 for a bad pointer, 19001 for a record of another
 * type, or a stage's status. */
int mat__cop_edges_to_cont(const mat_cont_struc *edges, int count, mat_cont_struc **cres_p);

/* ==== mat_cop: debug dump ==== */

int mat__cop_dump_write(const cont_op *ops, int count, FILE *fp);
int mat__cop_dump_cont(const mat_cont_struc *contour, FILE *fp);
void mat__cop_dump(const cont_op *ops, int count);
const char *mat__cop_dump_name(void);
void mat__cop_kept_cp_print(const cont_op *points, int count);

/* ==== mat_cop: islands-with-holes pre-pass ==== */

int mat__cop_inh_prepass(cont_op *ops, int count, mat_cont_struc **res_cont_p, const cop_setup *setup);
int mat__cop_inh_sub_shape(mat_cont_struc **cont_p, const mat_shape_struc *shape, const cop_setup *setup,
                           int *applied_p);
/* The parts of the indexed islands-with-holes contour at *cont_p that lie in
 * the holes of cont2 (one island with holes), united into *add_isls_p: what
 * subtracting cont2 gives back once its island is taken out. *cont_p is not
 * changed. */
int mat__cop_inh_sub_cont(mat_cont_struc **cont_p, const mat_cont_struc *cont2, const cop_setup *setup,
                          mat_cont_struc **add_isls_p);
void mat__cop_first_replaced_set(int on);
int mat__cop_first_replaced(void);
int mat__cop_preserve(const mat_cont_struc *cont);
int mat__cop_restore(mat_cont_struc **cont_p);
int mat__cop_restored(int clear);
void mat__cop_cont_op_free_conts(cont_op *ops, int first, int count);
int mat__cop_cont_op_free(cont_op **cont_op_p, int *num_cont_op_p, int *alloc_cont_op_p);

/* ---- Reporting helpers of the geometry routines ---- */

/* Fails with the given condition text as an "INTERNAL" report, for the places
 * reached only when a record is of no expected kind. */
#define MAT_FAIL(text, ret)                                                          \
    do {                                                                             \
        gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);    \
        gen__err_sound();                                                            \
        return ret;                                                                  \
    } while (0)

#ifndef DP_0
#define DP_0(a) (ABS(a) <= DP_TOL)
#endif

#endif

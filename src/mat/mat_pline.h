/* mat_pline.h
 *     Plines (area header of mat.h): loose segment and curve edges chained end
 *     to end into plines, plines added to, joined, closed, cut at their
 *     self-crossings, and closed plines turned into island polygons and nested
 *     into contours of islands and holes.
 * A pline appended to a set belongs to the set from then on; the caller frees
 * a set with mat__pline_set_free, an edge set with mat__pline_edge_set_free.
 * Statuses: 274001 a failed check (and a failed allocation where stated),
 * 274002 a failed allocation, 274003 a cancel; a callee's status is traced and
 * returned unchanged. The module keeps static state and is not reentrant. */
#ifndef JOX_MAT_PLINE_H
#define JOX_MAT_PLINE_H

#define MAT_PLINE_STATUS_ARG 274001    /* mat_pline: failed check */
#define MAT_PLINE_STATUS_ALLOC 274002  /* mat_pline: failed allocation */
#define MAT_PLINE_STATUS_CANCEL 274003 /* mat_pline: cancelled from the progress display */

/* ==== mat_pline: records ==== */

struct mat_pline_struc {
    int32_t nid;       /* ids in use */
    int32_t nid_alloc; /* ids allocated */
    int32_t *id;       /* id of edge i: its position in the edge set, -1 for a made edge */
    int32_t num;       /* edges */
    int32_t nalloc;    /* edge records allocated */
    int32_t spare[2];  /* -1 after init, carried by the copy */
    unsigned char is_closed;
    unsigned char is_simple;      /* work flag of the self-crossing split */
    unsigned char is_in_poly;     /* turned into a polygon already */
    unsigned char is_split_piece; /* a piece of a pline cut at its self-crossings */
    mat_cont_struc *edge;         /* the edges in chain order */
    int32_t end_attach;           /* ends joined onto polygons: 1 start, 2 end */
};

struct mat_pline_set_struc {
    mat_pline_struc *pline;
    int32_t num;
    int32_t nalloc;
};

/* One end point of an edge of an edge set. */
struct mat_pline_ep_struc {
    int32_t id;          /* edge position */
    unsigned char start; /* 1 the edge's start, 0 its end */
    mat_point_struc pt;
};

/* End-point index of the free edges: entry n is item n of the bucket index. */
struct mat_edge_index_struc {
    int32_t ind_id; /* bucket index, -1 while none is made, 0 when cleared */
    int32_t num;
    int32_t tol;
    mat_pline_ep_struc *elm;
};

struct mat_edge_set_struc {
    int32_t num;
    unsigned char *used;       /* taken by a pline, or dropped */
    unsigned char *overlapped; /* duplicates or overlaps another edge */
    int32_t *f_id;             /* caller's id, -1 */
    int32_t *orig_id;          /* position in the shape array built from */
    mat_cont_struc *edge;
    mat_edge_index_struc index;
};

/* A reference to edge n of pline p, and a relation between two edges. */
struct mat_pline_ind_struc {
    int32_t p;
    int32_t n;
};

struct mat_pline_rel_struc {
    mat_pline_ind_struc ind1;
    mat_pline_ind_struc ind2;
};

/* A zeroed record is an empty list. */
struct mat_pline_rel_list_struc {
    mat_pline_rel_struc *ip;
    int32_t num;
    int32_t n_alloc;
};

struct mat_pline_p_index_struc {
    mat_pline_ind_struc *ind;
    int32_t num;
    int32_t n_alloc;
    int32_t ind_id; /* bucket index, 0 when none */
};

/* The stretch of a free edge: the line or circle it lies on and its interval. */
struct mat_pline_stretch_struc {
    int32_t kind; /* 1 a line, 2 a circle */
    double x, y;  /* the foot of the origin on the line, or the centre */
    union {
        unsigned char through_origin;
        double r;
    } u;
    double start, len;
    double dx, dy; /* a line's unit direction */
    int32_t id;
    int32_t group; /* 1 + position of the group's leader, 0 before grouping */
};

struct mat_pline_stretch_set_struc {
    int32_t num;
    int32_t nalloc;
    mat_pline_stretch_struc *s;
    int32_t ind_id;
};

/* Extra shapes of one polygon for mat__pline_polys_to_conts_ext. */
struct mat_shape_list_struc {
    mat_shape_struc *shape;
    int32_t num;
    int32_t unused;
};

/* The module's tolerances: points meet within mat_pline_tol in x and y. */
extern int mat_pline_tol;
extern int mat_pline_join_tol;
extern int mat_pline_prec_tol;

int mat__pline_init(mat_pline_struc *pline);
int mat__pline_free(mat_pline_struc *pline);
int mat__pline_set_init(mat_pline_set_struc *pset);
int mat__pline_set_free(mat_pline_set_struc *pset);
/* Appends by value (trimming more than 100 spare records); the set owns the arrays. */
int mat__pline_set_add(mat_pline_set_struc *pset, mat_pline_struc *pline);
int mat__pline_copy(const mat_pline_struc *src, mat_pline_struc *dst);
int mat__pline_reverse(mat_pline_struc *pline);
int mat__pline_print(const mat_pline_struc *pline);
int mat__pline_edge_set_free(mat_edge_set_struc *edge_set);
int mat__pline_index_free(mat_edge_index_struc *index);

/* ==== mat_pline: adding, joining and closing ==== */

/* Appends a copy of the edge joined onto the pline's end (reversed when its
 * end lies nearer); an edge shorter than 10 units is dropped. */
int mat__pline_add_edge(mat_pline_struc *pline, const mat_cont_struc *edge, int id);
int mat__pline_append_edge(mat_pline_struc *pline, const mat_cont_struc *edge, int id);
/* *added_p: 1 when the edge was kept. */
int mat__pline_add_edge_check(mat_pline_struc *pline, const mat_cont_struc *edge, int id, int *added_p);
int mat__pline_joint_point(const mat_cont_struc *prv, const mat_cont_struc *next, mat_point_struc *pt);
int mat__pline_append(mat_pline_struc *p1, mat_pline_struc *p2);
/* p1 receives p1 and p2 joined at whichever ends meet; p2 is not changed. */
int mat__pline_join(mat_pline_struc *p1, const mat_pline_struc *p2);
/* mode 0 closes when the gap is below tol, mode 1 adds a closing segment otherwise. */
int mat__pline_close(mat_pline_struc *pline, int tol, int mode, unsigned char *ok_p);
int mat__pline_set_close(mat_pline_set_struc *pset, unsigned char force, int tol);
int mat__pline_set_close_mode(mat_pline_set_struc *pset, int close_mode, int tol);
int mat__pline_ultra_hi_prec_on(void);
int mat__pline_ultra_hi_prec_off(void);
int mat__pline_edge_length(const mat_cont_struc *edge, double *dist_p);
int mat__pline_edge_goes_back(const mat_cont_struc *edge1, const mat_cont_struc *edge2, unsigned char *go_back_flag_p);
/* The meeting and crossing points of two edges (kind[0]: 0 none, 1 crossings,
 * 2 a shared end point; kind[1]: a second point reported). May move a shared
 * end of each edge onto a crossing close to it. */
int mat__pline_edge_crossings(mat_cont_struc *edge1, mat_cont_struc *edge2, mat_ip_struc *ip, int *kind);

/* ==== mat_pline_edges: edge sets, duplicates, end-point index, stretches ==== */

int mat__pline_edge_set_build(mat_shape_struc *s_arr, const int *f_ind, int n, int share, const char *progress_name,
                              mat_edge_set_struc *edge_set, gen_ind_list_struc *zero_list);
int mat__pline_mark_duplicates(mat_edge_set_struc *edge_set, int collect, gen_ind_list_struc *list);
int mat__pline_eps_compare(const void *t1, const void *t2);
int mat__pline_eps_sort(mat_pline_ep_struc *eps, int count);
int mat__pline_index_build(const mat_cont_struc *edge, const unsigned char *used, int num, int tol,
                           mat_edge_index_struc *index);
int mat__pline_index_add_point(const mat_point_struc *p, int tol, int item, int ind_id);
int mat__pline_over_set_build(const mat_edge_set_struc *edge_set, int count, mat_edge_set_struc *over_set);

int mat__pline_merge_overlaps(mat_shape_struc *s_arr, mat_edge_set_struc *in_set, int collect,
                              gen_ind_list_struc *doubles_p, gen_ind_list_struc *changed_p, void *report);
int mat__pline_edge_stretch(const mat_cont_struc *edge, mat_pline_stretch_struc *stretch);
int mat__pline_stretch_set_build(const mat_edge_set_struc *edge_set, mat_pline_stretch_set_struc *stretch_set);
int mat__pline_stretch_set_add(mat_pline_stretch_set_struc *stretch_set, const mat_pline_stretch_struc *stretch);
int mat__pline_stretch_set_free(mat_pline_stretch_set_struc *stretch_set);
int mat__pline_stretch_group(mat_pline_stretch_set_struc *stretch_set);
int mat__pline_stretch_brothers(mat_pline_stretch_set_struc *stretch_set, int num, gen_ind_list_struc *brothers);
int mat__pline_stretch_compare(const void *t1, const void *t2);
int mat__pline_stretch_sort(mat_pline_stretch_set_struc *stretch_set);
int mat__pline_stretch_to_edge(const mat_pline_stretch_struc *stretch, mat_cont_struc *edge);

/* ==== mat_pline_grow: growing plines, chaining loose edges ==== */

int mat__pline_grow(int seed_id, mat_edge_set_struc *edge_set, int T, mat_pline_struc *pline, void *report);
int mat__pline_extend(mat_edge_set_struc *edge_set, int T, mat_pline_struc *pline, void *report);
/* *ci_p: the free edge that continues the pline at its end, or -1. */
int mat__pline_next_edge(mat_edge_set_struc *edge_set, int T, mat_pline_struc *pline, int overlap_search, int *ci_p,
                         void *report);
int mat__pline_input_successor(const mat_pline_struc *pline, const mat_edge_set_struc *edge_set, int *ci_p);
int mat__pline_index_query(const mat_edge_set_struc *edge_set, const mat_point_struc *pt, gen_ind_list_struc *ind_list,
                           int tol);
int mat__pline_choose_edge(mat_pline_struc *pline, mat_edge_set_struc *edge_set, gen_ind_list_struc *list, int T,
                           int *ci_p, void *report);
int mat__pline_edge_point_back(const mat_cont_struc *edge, int step, int i, mat_point_struc *point);
int mat__pline_gap_report(void *report, int id, const mat_point_struc *p1, const mat_point_struc *p2);
/* Sets the look-ahead counter (0 at the start of a run, -1 after it). */
int mat__pline_run_counter(int value);

/* The editor's entry: collect set when dupl_p is given, split off. */
int mat__pline_from_shapes(mat_shape_struc *shapes, const int *ids, int n, int tolerance, mat_pline_set_struc *plines,
                           gen_ind_list_struc *dupl_p);
int mat__pline_from_shapes_ext(mat_shape_struc *shapes, const int *ids, int n, int tolerance, int collect, int flag,
                               int split, mat_pline_set_struc *plines, gen_ind_list_struc *dupl_p);
int mat__pline_chain_edges(mat_shape_struc *s_arr, const int *s_arr_f_ind, int n_in_set, int tolerance, int T,
                           int collect, int split, mat_pline_set_struc *plines, gen_ind_list_struc *dupl_p,
                           gen_ind_list_struc *changed_p);
/* The passes of the chaining; split chooses the splitting append (tolerance tol). */
int mat__pline_input_order_pass(mat_edge_set_struc *es, int split, int tol, mat_pline_set_struc *plines);
int mat__pline_seed_pass(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines);
int mat__pline_final_pass(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines);
int mat__pline_overlap_pass(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines);
int mat__pline_overlap_extend(mat_edge_set_struc *over, int T, int split, int tol, mat_pline_set_struc *plines);
int mat__pline_dissolve_open(mat_edge_set_struc *es, mat_pline_set_struc *plines);
int mat__pline_dissolve_single(mat_edge_set_struc *es, mat_pline_set_struc *plines);
int mat__pline_next_seed(const mat_edge_set_struc *edge_set, int seed, int *next_p);
int mat__pline_report_used(const mat_edge_set_struc *edge_set, int flag, void *report);
int mat__pline_set_gaps(const mat_pline_set_struc *plines, const gen_ind_list_struc *list);

/* ==== mat_pline_cross: crossings and self-crossing split ==== */

int mat__pline_crossings(mat_pline_set_struc *plines, int tolerance, mat_pline_rel_list_struc *pline_int);
int mat__pline_self_crossings(mat_pline_struc *pline, mat_pline_rel_list_struc *pline_int);
int mat__pline_rel_list_add(mat_pline_rel_list_struc *pint, const mat_pline_rel_struc *rel);
int mat__pline_rel_list_sort(mat_pline_rel_list_struc *pint);
int mat__pline_rel_list_copy(const mat_pline_rel_list_struc *src, mat_pline_rel_list_struc *dst);
int mat__pline_rel_list_free(mat_pline_rel_list_struc *pint);
int mat__pline_p_index_free(mat_pline_p_index_struc *ind);

/* The pieces of a pline cut at its self-crossings; S owns them (and the pline's arrays). */
int mat__pline_split_self(mat_pline_struc *pline, int tol, const mat_pline_rel_list_struc *pline_int_in,
                          mat_pline_set_struc *plines);
int mat__pline_cut(const mat_pline_struc *pl, int at_start, int v, const mat_point_struc *pt,
                   mat_pline_struc *pl_out_p);
int mat__pline_edge_cut(const mat_cont_struc *edge, const mat_point_struc *pt, int at_start, mat_cont_struc *new_edge);
int mat__pline_set_compact(mat_pline_set_struc *pset);
int mat__pline_set_add_split(mat_pline_set_struc *pset, int tol, mat_pline_struc *pline);

/* ==== mat_pline_poly: plines to polygons and polygons to contours ==== */

/* One island polygon per closed pline not yet converted; *pline_ids_p names the plines. */
int mat__pline_set_to_polys(mat_pline_set_struc *plines, int unused1, int unused2, mat_poly_struc ***polys_p,
                            int **pline_ids_p, int *n_poly_p);
/* One contour per outermost polygon, the polygons inside it holes and islands by depth. */
int mat__pline_polys_to_conts(mat_poly_struc **polys, int n_poly, int islands_only, mat_cont_struc ***conts_p,
                              int *n_cont_p, gen_ind_list_struc **c_lists_p);
int mat__pline_polys_to_conts_ext(mat_poly_struc **polys, const mat_shape_list_struc *th_edges, int n_poly,
                                  int islands_only, mat_cont_struc ***conts_p, int *n_cont_p,
                                  gen_ind_list_struc **c_lists_p);
int mat__pline_polys_levels(mat_poly_struc **polys, int n_poly, int **level_p);

#endif

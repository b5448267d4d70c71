/* mat_plcm.h
 *     Pin fit (area header of mat.h): lays a component (body and pins) onto the
 *     pads of a layer near a hinted position and angle, scores each placement
 *     (10000 best), reserves and uses pads, fits pad patterns and two-pin parts.
 * The pads are the caller's and must outlive the fit; a response's placement
 * array is handed to the caller, who frees it with GEN_FREE. The fit keeps one
 * module-level data block: one fit runs at a time.
 * Statuses: 279000 a bad argument or broken record, 279001 a failed per-pin or
 * per-pad allocation, 279003 a bad response index, 1001 a vector that cannot
 * grow; a callee's status is traced and returned. */
#ifndef JOX_MAT_PLCM_H
#define JOX_MAT_PLCM_H

#define PLCM_WRKSPC_MAGIC 1234321
#define PLCM_CAND_MAGIC 757575
#define PLCM_VECTOR_STATUS 1001 /* a vector that cannot grow */

/* The pads of a layer with their ownership marks and grid index. */
struct mat_plcm_wrkspc_struc {
    int magic;            /* PLCM_WRKSPC_MAGIC, 0 once freed */
    mat_shape_struc *shapes; /* the caller's pads */
    int *shapes_id;       /* 0 free, k + 1 reserved for component k, < 0 shared */
    int num;              /* pads */
    int indx;             /* grid index id, 0 none */
    int *pad_types;       /* the caller's type bits per pad */
};

struct mat_plcm_dist_entry {
    double d2; /* squared distance from the first pin */
    int ind;   /* shape index */
};

struct mat_plcm_pad_entry {
    double weight; /* 1.0 the pin fits its pad, 1.2 it sticks out */
    int pad;       /* pad index, -1 none */
};

struct mat_plcm_pins_vec {
    mat_shape_struc *arr;
    int num, alloc;
};

struct mat_plcm_dist_vec {
    mat_plcm_dist_entry *arr;
    int num, alloc;
};

struct mat_plcm_pads_vec {
    mat_plcm_pad_entry *arr;
    int num, alloc;
};

/* A component: body outline and pins in fit order. */
struct mat_plcm_cand_struc {
    int magic; /* PLCM_CAND_MAGIC, 0 once freed */
    mat_limits_struc limits;
    mat_shape_struc body;
    mat_plcm_pins_vec pins;
    mat_plcm_dist_vec dist;
    mat_plcm_pads_vec pads;
    int *pin_types;
    mat_point_struc ref[2];  /* centres of the first and second pins */
    mat_trans_struc total;   /* applied since the build */
    mat_trans_struc pending; /* composed, not yet applied */
    int applied;             /* 1 when nothing is pending */
    double misplacement;
};

struct mat_plcm_hints_struc {
    int comp;
    int trans_flag;
    mat_trans_struc trans;
    int shortcut;
    mat_shape_struc *shapes; /* 0 body or area, k the pad of pin k - 1 */
    int num_shapes;
    int tol_given;
    int tol;
    unsigned char first_pad;
    unsigned char any_type;
    unsigned char pin_anchored;
    unsigned char angle_only;
    unsigned char coarse;
    int misses;
};

struct mat_plcm_placement_struc {
    int quality; /* 10000 perfect */
    mat_trans_struc trans;
};

struct mat_plcm_place_vec {
    mat_plcm_placement_struc *arr;
    int num, alloc;
};

struct mat_plcm_resp_struc {
    int ok;   /* a placement with few poorly seated pins was recorded */
    int best; /* smallest first-pin distance recorded, MAXINT none */
    mat_plcm_place_vec r;
};

struct mat_plcm_data_struc {
    int comp; /* component being fitted + 1, 0 none */
    unsigned char init;
    unsigned char any_type;
    unsigned char area;
    unsigned char pad_at_hint;
    int skip4;
    int misses;
    int tol;
    int nhint_m1;
    int hint_x, hint_y;
    double hint_angle;
    mat_plcm_wrkspc_struc wspc;
    gen_ind_list_struc sbset;
    gen_ind_list_struc pad1_list;
    gen_ind_list_struc query;
    mat_plcm_cand_struc cand;
    mat_plcm_cand_struc work;
    mat_plcm_cand_struc rec;
    mat_plcm_resp_struc resp;
    mat_shape_struc *pad1shape;
    double pins_w[5];
};

/* ---- Set-up, pads and response ---- */

/* Zeroes the data block and prepares its workspace, candidates, lists and response. */
int mat__plcm_init(void);
/* Frees everything the data block holds (never the caller's pads). */
int mat__plcm_free(void);
/* mat__plcm_set_pads
 *     Records a layer's pads (kept by pointer), zeroes their marks, copies their
 *     type bits (0 when pad_types is null) and indexes every pad with a box.
 * Returns 0, 279000 for null shapes, 279001 for a failed allocation. */
int mat__plcm_set_pads(mat_shape_struc *shapes, int num, int *pad_types);
/* Marks the pads under the shapes as reserved for component comp. */
int mat__plcm_reserve_pads(mat_shape_struc *shapes, int num, int comp);
/* Marks the pads under a component placed by trans as used: a shared pad
 * loses one claim, any other leaves the index. */
int mat__plcm_use_pads(mat_shape_struc *shapes, int num, int *pin_types, mat_trans_struc *trans);
/* Prints one line per placement to the log. */
int mat__plcm_resp_print(mat_plcm_resp_struc *resp);

/* ---- Fits ---- */

/* mat__plcm_fit
 *     Fits the component (shape 0 body, then pins) near (x, y) at angle
 *     (degrees) with mirror. Writes *resp (placements by decreasing quality,
 *     the caller frees resp->r.arr); num <= 1 returns 0 with *resp untouched. */
int mat__plcm_fit(mat_shape_struc *candidate, int num, int *pin_types, int x, int y, double angle, int mirror,
                  mat_plcm_hints_struc *hints, mat_plcm_resp_struc *resp);
/* Fits a pad pattern at angle 0 around (x, y) within tol; *resp unsorted. */
int mat__plcm_fit_pattern(mat_shape_struc *pattern, int num, int x, int y, int tol, mat_plcm_resp_struc *resp);
/* mat__plcm_fit_two_pins
 *     Fits a two-pin component and finds its pitch: from initial_dist in steps
 *     of dist_delta up to max_dist. Moves the caller's pin shapes; writes *resp
 *     and, when a pitch was accepted, *pin_dist_p. */
int mat__plcm_fit_two_pins(mat_shape_struc *candidate, int num_shps, int *pin_types, int x, int y, double angle,
                           int mirror, mat_plcm_hints_struc *hints, int initial_dist, int dist_delta, int max_dist,
                           mat_plcm_resp_struc *resp, int *pin_dist_p);
/* A quality as a percentage: 100 for 10000, about 0 for -2147483647. */
int mat__plcm_quality_percent(int quality);

/* ---- Inner operations ---- */

/* The module's data block. */
mat_plcm_data_struc *mat__plcm_data(void);
/* Refines the work candidate and appends its scored placement to the response. */
int mat__plcm_record(mat_plcm_data_struc *data, mat_plcm_hints_struc *hints);
int mat__plcm_cand_init(mat_plcm_cand_struc *cand);
int mat__plcm_cand_free(mat_plcm_cand_struc *cand);
int mat__plcm_cand_build(mat_plcm_cand_struc *cand, const mat_shape_struc *shapes, int num_shps,
                         const int *pin_types);
int mat__plcm_cand_copy(mat_plcm_cand_struc *src, mat_plcm_cand_struc *dst);
/* Composes a shift and a turn (degrees) about the first reference point. */
int mat__plcm_cand_move(mat_plcm_cand_struc *cand, int dx, int dy, double angle, int mirror);
int mat__plcm_cand_apply(mat_plcm_cand_struc *cand);
/* The pin weights of a 3- to 5-pin candidate into data->pins_w (else zeros). */
int mat__plcm_pin_weights(mat_plcm_cand_struc *cand);
/* The pad for pin pin of the work candidate: *pad_p (-1 none), *found_p, *excess_p. */
int mat__plcm_pin_pad(int pin, int pin_type, const mat_shape_struc *pin_shape, int size, int *pad_p,
                      int *found_p, double *excess_p);
/* The checks of a trial position of the work candidate; *ok_p. */
int mat__plcm_check(mat_plcm_hints_struc *hints, int *ok_p);
/* Matches every pin of cand; *stopped_at_p, *ok_p. */
int mat__plcm_match_pins(mat_plcm_cand_struc *cand, int *stopped_at_p, int *ok_p);
/* Inconsistencies of a candidate's pad assignment (at most 5 pins scored). */
int mat__plcm_inconsistencies(mat_plcm_cand_struc *cand, int *npads_p);
/* Refinement of the record candidate towards its pads. */
int mat__plcm_optimize(mat_plcm_hints_struc *hints);
/* Side alignment of a candidate of at least 12 pins. */
int mat__plcm_align_sides(mat_plcm_cand_struc *cand, mat_plcm_hints_struc *hints);
/* Debug mask: 1 refinement, 2 pad choice, 4 checks, 8 angles and pads. */
void mat__plcm_set_debug(int mask);

#endif

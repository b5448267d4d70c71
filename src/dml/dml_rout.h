/* dml_rout.h
 *     Rout chains of rout layers (area header of dml.h): a chain is the set
 *     of features that carry one ".rout_chain" number with the cutting
 *     parameters ".comp", ".rout_flag", ".feed" and ".speed"; it has no
 *     record of its own, and the tool travels it in the order of its
 *     features' indexes. Listing, creating, merging and dissolving chains,
 *     their pilot holes, their order and direction (nearest neighbour or a
 *     selection order, reversal), and the tool-centre path compensated by
 *     half the tool size into another layer, through nested steps.
 *     Lists handed out (chains, index lists, working copies) are the
 *     caller's: dml__rout_chains_free, dml__rout_chain_arr_free,
 *     dml__f_arr_free and gen__mem_free release them. Statuses are those
 *     below (module 223); extended texts ride on the status
 *     (gen__err_ext_set).
 * Included at the end of dml.h: callers include dml.h. */
#ifndef JOX_DML_ROUT_H
#define JOX_DML_ROUT_H

#define DML_ROUT_STATUS_ARG 223001      /* failed precondition or internal check, allocation failure */
#define DML_ROUT_STATUS_NO_CHAIN 223003 /* the chain does not exist: "Chain : %d" */
#define DML_ROUT_STATUS_EXISTS 223004   /* a chain with that number exists: "Chain : %d" */
#define DML_ROUT_STATUS_BAD_F 223005    /* a feature that cannot be (or is not) in the chain */
#define DML_ROUT_STATUS_SAME_LYR 223006 /* compensating a layer into itself */
#define DML_ROUT_STATUS_NOT_IN 223007   /* no listed feature belongs to the chain: "Chain : %d" */
#define DML_ROUT_STATUS_DIFFER 223008   /* chains of other size, compensation or flag: "Chains : %d & %d" */
#define DML_ROUT_STATUS_SELF 223009     /* a chain merged into itself */

#define DML_MIN_CHAIN 1

/* The chain parameters of one feature; all zero for a feature that cannot
 * belong to a chain. */
struct dml_rout_params {
    int32_t num; /* .rout_chain; 0: no chain */
    int32_t size; /* symbol word: the tool size */
    int32_t comp; /* 0 none, 1 tool right of the path, 2 left */
    int32_t rout_flag;
    int32_t feed;
    int32_t speed;
};

/* One chain: its parameters and its features in travel order (ascending
 * indexes). */
struct dml_rout_chain {
    dml_rout_params params;
    ind_str ind;
};

/* The chains of a layer sorted by number, and (when all were listed) the
 * features of no chain. */
struct dml_rout_chains {
    dml_rout_chain *chain;
    int32_t num_chain;
    ind_str unchained;
};

/* ---- Chains (dml_rout.cpp) ---- */

int dml__rout_f_is_ok(const dml_f_struc *f, int *is_ok_p);
int dml__rout_f_params(int lyrid, int f_ind, dml_rout_params *params_p);
/* num below 1 lists every chain and the unchained features. */
int dml__rout_chains_get(int lyrid, int num, dml_rout_chains *chains_p);
int dml__rout_chains_free(dml_rout_chains *chains_p);
int dml__rout_chain_arr_free(dml_rout_chain *chain, int n);
/* A copy of the single record of chain num (exists 0: none); two records of
 * one number are an internal fault (223001). */
int dml__rout_chain_get(int lyrid, int num, dml_rout_chain *chain_p, int *exists_p);
int dml__rout_chain_exists(int lyrid, int num, int *exists_p);
int dml__rout_max_num_to(int lyrid, int last_ind, int *max_num_p);
int dml__rout_min_num_from(int lyrid, int first_ind, int *min_num_p);
/* Moves the chain numbers of the features after last_ind behind those up
 * to last_ind (after a copy into the layer). */
int dml__rout_renumber_copied(int lyrid, int last_ind);
int dml__rout_chain_create(int lyrid, ind_str *ind, const dml_rout_params *params, int sel_order, int start,
                           int reverse);
/* after_ind -1: behind the destination's last feature. */
int dml__rout_chain_merge(int lyrid, int after_ind, int num_src, int num_dst);
int dml__rout_chains_merge(int lyrid, int after_ind, const int *list, int list_num);
/* An empty or missing list dissolves every feature of chain num. */
int dml__rout_chain_unchain(int lyrid, int num, const ind_str *ind);

/* ---- Pilot holes (dml_rout.cpp) ---- */

int dml__rout_holes_add(int lyrid, int num, int size);
int dml__rout_holes_get(int lyrid, int num, int *have_holes_p, int *size_p);
int dml__rout_holes_delete(int lyrid, int num);
int dml__rout_holes_renumber(int lyrid, int num, int new_num);
int dml__rout_hole_add(int lyrid, const dml_f_struc *or_f, int num, int size);
int dml__rout_plunge(int x1, int y1, int x2, int y2, int *plunge_p);

/* ---- Order and direction (dml_rout.cpp) ---- */

int dml__rout_f_start(const dml_f_struc *f, int *xs_p, int *ys_p);
int dml__rout_f_end(const dml_f_struc *f, int *xe_p, int *ye_p);
int dml__rout_f_reverse(dml_f_struc *f);
int dml__rout_f_dist(int x, int y, const dml_f_struc *f, double *dist_p, int *change_dir_p, int *x_p, int *y_p);
int dml__rout_f_first_dir(const dml_f_struc *f1, const dml_f_struc *f2, int *chng_p);
/* Working copies of the listed features and their attribute sets; the
 * caller frees both (dml__f_arr_free, gen__mem_free). */
int dml__rout_f_copies(int lyrid, const ind_str *ind, dml_f_struc **f_p, dml_fatr_struc **fatr_p);
/* Writes copy order[k] into slot ind[k]; order is freed unless keep. */
int dml__rout_chain_write(int lyrid, const ind_str *ind, dml_f_struc *f, dml_fatr_struc *fatr, int *order, int n,
                          int keep);
int dml__rout_chain_order(int lyrid, int num, int first, ind_str *sel_ind, int sel_order, int start, int reverse);
int dml__rout_f_chain_reorder(int lyrid, int f_ind);
/* ind (or none): only the listed features of the chain are reversed. */
int dml__rout_chain_reverse(int lyrid, int num, const ind_str *ind);

/* ---- Compensation (dml_rout.cpp) ---- */

int dml__rout_compensate(int lyrid, int d_lyrid, uint8_t nested, uint8_t unchained, uint8_t chains);
int dml__rout_compensate_lyr(int lyrid, int d_lyrid, const mat_trans_struc *trans, uint8_t unchained,
                             uint8_t chains);
int dml__rout_compensate_path(int lyrid, int d_lyrid, int mode, const ind_str *ind, const mat_trans_struc *trans);
int dml__rout_f_comp(int lyrid, dml_f_struc *f);
int dml__rout_join(int lyrid, dml_f_struc *f, const dml_f_struc *f_orig, dml_f_struc *prev,
                   const dml_f_struc *prev_orig);
int dml__rout_dir(double *sina_p, double *cosa_p, double *dist_p, double x1, double y1, double x2, double y2);
int dml__rout_rotate(double *x_p, double *y_p, double x0, double y0, double sina, double cosa);
int dml__rout_line_coef(double *a_p, double *b_p, double *c_p, double x1, double y1, double x2, double y2);
/* The intersection routines return 1 when there is none, else 0. */
int dml__rout_line_line(double *x_p, double *y_p, double a1, double b1, double c1, double a2, double b2, double c2);
int dml__rout_line_circle(double *x1_p, double *y1_p, double *x2_p, double *y2_p, double a, double b, double c,
                          double xc, double yc, double r);
int dml__rout_circle_circle(double *x1_p, double *y1_p, double *x2_p, double *y2_p, double xc1, double yc1,
                            double r1, double xc2, double yc2, double r2);
int dml__rout_nearer(int *x_p, int *y_p, double xa, double ya, double xb, double yb, double xr, double yr);

#endif

/* mat_reg.h
 *     Layer registration (area header of mat.h): the quarter turn, mirror and
 *     shift that carry one point set onto another within a tolerance, so that
 *     a given share of the points coincide.
 * The point sets are the caller's; the reference set's points are put in x, y
 * order in place. Statuses: 29001 a failed argument check of the registration
 * or of clearing a set, 29000 any other failed check or allocation; a callee's
 * status is traced and returned unchanged. The tolerance in force and the run
 * counters are module state: registrations are neither reentrant nor nested. */
#ifndef JOX_MAT_REG_H
#define JOX_MAT_REG_H

/* A registration point set. ind -1: the points are in no order; any other
 * value: they are ordered by x, then y (mat__reg_set_sort sets 1). */
struct mat_reg_pt_set {
    mat_point_struc *pt;
    int32_t num_pt;
    int32_t ind;
};

/* The candidate transforms of a search, by descending quality (internal). */
struct mat_reg_trans_set {
    mat_trans_struc *trans;
    int32_t num;
    int32_t size;
    double *quality;
};

/* mat__reg_time_start
 *     Starts a registration run: zeroes the run's layer count and time.
 * Sets *ind_p to -1 (the caller passes ind_p to each mat__reg_register as
 * reference_ind); returns 0, or 29000 for a null ind_p. */
int mat__reg_time_start(int *ind_p);

/* mat__reg_register
 *     Finds the transform (quarter turns, mirror, origin on a register point,
 *     offset on the reference point it lands on) under which at least
 *     corelation percent (0..100) of the smaller set's points, and at least
 *     one, fall within tolerance (units, >= 0) of a reference point.
 * Orders reference_set's points in place when *reference_ind is -1; leaves
 * register_set alone. Writes *match_p (1 found, 0 not) and *trans_p (the
 * identity when no candidate exists, the last one tried when none passed);
 * an empty set gives 0 with no match and *trans_p untouched. Returns 0, 29001
 * for a bad argument, 29000 for an inner failure. */
int mat__reg_register(mat_reg_pt_set *reference_set, int *reference_ind, const mat_reg_pt_set *register_set,
                      int corelation, int tolerance, mat_trans_struc *trans_p, char *match_p);

/* mat__reg_time_end
 *     Ends a registration run and writes "Time to register %d layers = %5.2f
 *     sec. mat_reg time = %5.2f" to the log. Returns 0. */
int mat__reg_time_end(int *ind_p);

/* ---- The registration's inner operations ---- */

/* Empties a set; option 2 first frees pt (and sets it to null). */
int mat__reg_set_clear(mat_reg_pt_set *set, int option);
/* Orders pt by x, then y, and fills *set_p with pt, num_pt and ind 1. */
int mat__reg_set_sort(mat_point_struc *pt, int num_pt, mat_reg_pt_set *set_p);
/* *inset_p = 1 when p coincides with a point of s (scan for an unordered
 * set, the x window of an ordered one), else 0. */
int mat__reg_inset(const mat_point_struc *p, const mat_reg_pt_set *s, char *inset_p);
/* The correlation test of trans between the ordered s1 and s2. */
int mat__reg_check(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, const mat_trans_struc *trans, int corelation,
                   char *match_p);
/* The candidates of subsets of size depth into *trans_set_p; *quality_p the
 * best quality (0 when there is none). */
int mat__reg_search(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, int depth, mat_reg_trans_set *trans_set_p,
                    double *quality_p);
/* Up to depth outermost points of s into the new set *ref_lim_p (the caller
 * clears it with option 2). */
int mat__reg_extreme_subset(const mat_reg_pt_set *s, int depth, mat_reg_pt_set *ref_lim_p);
/* The candidates of two subsets into trans_set. */
int mat__reg_candidates(const mat_reg_pt_set *s1, const mat_reg_pt_set *s2, mat_reg_trans_set *trans_set);
/* Keeps in place, in order, the points of s1 that trans carries onto s2. */
int mat__reg_matched(mat_reg_pt_set *s1, const mat_reg_pt_set *s2, const mat_trans_struc *trans);
/* *d_p: the signed distance of p from the line through l1 and l2. */
int mat__reg_line_dist(const mat_point_struc *p, const mat_point_struc *l1, const mat_point_struc *l2, double *d_p);
/* Inserts a candidate unless an equal one is held. */
int mat__reg_trans_set_add(const mat_trans_struc *trans, double quality, mat_reg_trans_set *trans_set);
/* Candidate num and its quality (0, *trans_p untouched, past the end). */
int mat__reg_trans_set_get(const mat_reg_trans_set *match_tran, int num, mat_trans_struc *trans_p,
                           double *quality_p);
/* Frees the candidate set's arrays and empties it. */
int mat__reg_trans_set_free(mat_reg_trans_set *trans_set);
/* *eq_p: same turns and mirror, and the probe point carried alike. */
int mat__reg_trans_equal(const mat_trans_struc *t1, const mat_trans_struc *t2, char *eq_p);

#endif

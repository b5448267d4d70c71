/* edt_fselect_trip.h (included from edt.h)
 *     Track edits on the selection: moving bundles of line triplets sideways
 *     with mouse state 123 ("move_triplets", operations 43 and 44) and the
 *     frames the redraw puts around a feature that stopped a track edit
 *     (edt_fselect_trip.cpp); lines and arcs chained into rout outlines
 *     ("sel_design2rout", operation 29) and the cutting data of a layer
 *     ("sel_cut_data", operation 33) (edt_fselect_rout.cpp).
 * No command table of the viewer registers these commands, and the view-only
 * viewer draws no frame. The per-layer move, the limits of a track and the
 * cutting belong to the full system (stubs that write no out-argument).
 * Statuses: 133033 fewer than two selected features; 133034 no work layer;
 * 133035 a negative selected feature; 133036 a selected feature that is not
 * a line; 133037 more than 56 selected lines; 133038 a line without
 * neighbours at both ends (it stays framed); 133039 middle lines that are
 * not parallel; 133040 several affected layers. */
#ifndef JOX_EDT_FSELECT_TRIP_H
#define JOX_EDT_FSELECT_TRIP_H

#include "dml.h"

#include <cstdint>

#define EDT_FSELECT_STATUS_TRI_FEW 133033
#define EDT_FSELECT_STATUS_TRI_NO_WORK 133034
#define EDT_FSELECT_STATUS_TRI_NEG 133035
#define EDT_FSELECT_STATUS_TRI_NOT_LINE 133036
#define EDT_FSELECT_STATUS_TRI_MANY 133037
#define EDT_FSELECT_STATUS_TRI_NO_NEIGHBOUR 133038
#define EDT_FSELECT_STATUS_TRI_NOT_PARALLEL 133039

#define EDT_TRI_MAX 56           /* triplets of one bundle */
#define EDT_TRI_TOL 1024         /* joint tolerance of a triplet search */
#define EDT_TRI_PARALLEL_DEG 20  /* largest difference from the mean angle */
#define EDT_PROBLEM_FRAME_WIDTH 5

/* One triplet: middle line, start and end neighbours, the junction types
 * at the middle line's start and end, two unused words. */
struct edt_tri_entry_struc {
    int32_t mline, sline, eline;
    int32_t sj, ej;
    int32_t unused[2];
};

/* The move-triplets record of an editor (mouse state 123). */
struct edt_mv_tri_bundle_struc {
    int32_t state; /* 0 source point expected, 1 target point */
    int32_t mode;  /* TRI_MODE_FIXLEN or TRI_MODE_FIXANGLE */
    int32_t src_x, src_y;
    int32_t dst_x, dst_y;
    int32_t cur_x, cur_y; /* INT_MAX until the pointer moved in state 1 */
    int32_t num;
    edt_tri_entry_struc tri[EDT_TRI_MAX];
    int32_t first_mline;
    int32_t hl_ind; /* the line to frame after a failure, -1 none */
};

struct edt_ochk_struc;
struct fselect;

/* The record of an open editor, else null; reset when the editor opens. */
edt_mv_tri_bundle_struc *edt__fselect_tri_rec(int edt_num);
int edt__fselect_tri_init(int edt_num);

/* ---- edt_fselect_trip: move triplets ---- */

int edt__fselect_tri_start(int edt_num, int mode);
int edt__fselect_tri_prompt(int edt_num);
int edt__fselect_tri_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *done);
int edt__fselect_tri_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fselect_tri_feedback_cb(int edt_num, int flag);
int edt__fselect_tri_issue(int edt_num);
int edt__fselect_tri_collect(int edt_num);
int edt__fselect_tri_parallel(int edt_num, int *ok_p);
int edt__fselect_tri_feedback(int edt_num, int clear, int moved, int erase);
int edt__fselect_tri_line_feedback(int edt_num, int n, int mode, int dx, int dy, mat_limits_struc *box, int erase,
                                   int *passed_p);
int edt__fselect_tri_draw_lines(int edt_num, const dml_f_struc *mline, const dml_f_struc *sline,
                                const dml_f_struc *eline, int draw_mode);
int edt__fselect_tri_mark(int edt_num, int x, int y, int draw_mode);
int edt__fselect_tri_limits(int edt_num, mat_limits_struc *box);
EDT_FSELECT_WORKER(edt__fselect_tri_bundle);

/* ---- edt_fselect_trip: frames of the features that stopped a track edit ---- */

int edt__fselect_draw_problem_frames(int edt_num, int gd, int mode);
int edt__fselect_problem_frames(int edt_num, int gd, int mode);
int edt__fselect_problem_frame(int edt_num, int gd, const dml_f_struc *f);

/* ---- edt_fselect_rout: design to rout and cutting data ---- */

EDT_FSELECT_WORKER(edt__fselect_design2rout);
EDT_FSELECT_WORKER(edt__fselect_cut_data);
int edt__fselect_design2rout_chains(int lyrid, dml_f_struc *feats, int num, int con_tol, int rad_tol,
                                    edt_ochk_struc *ochk);
int edt__fselect_design2rout_add_poly(int lyrid, mat_poly_struc *poly, const dml_f_struc *ref, edt_ochk_struc *ochk,
                                      const mat_cont_struc *excluded);

#endif

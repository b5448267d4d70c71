/* edt_dim_cmd.h (included from edt_dim.h)
 *     The dimension tool's four recorded commands (edt_dim_cmd.cpp): the
 *     issuers that turn the tool state into "dim_creext", "dim_add",
 *     "dim_change" and "dim_delete", the workers a command table calls with
 *     the command's fields (one undo step each, rolled back on failure),
 *     special pads placed on a line, and the confirmation the relation module
 *     may ask before it gives a relation up.
 * Statuses: 148001 failed precondition (also: no online-check record),
 * 148002 a new element that needs a symbol has none, 148003 a special pad
 * whose copy has no anchor, 148004 no work layer; callees' statuses are
 * passed up. */
#ifndef JOX_EDT_DIM_CMD_H
#define JOX_EDT_DIM_CMD_H

#define EDT_DIM_STATUS_NO_SYM 148002    /* a new element that needs a symbol has none */
#define EDT_DIM_STATUS_NO_ANCHOR 148003 /* a special pad copied without its anchor */

/* The fields of "dim_add" after the editor number, in field order (sizes and
 * positions in world units, options as their index). */
struct edt_dim_add_struc {
    int32_t src_type, src_ind, src_x, src_y, src_mode;
    int32_t dst_type, dst_ind, dst_mode;
    const char *symbol;
    int32_t radius, clockwise, inner_arc;
    int32_t dx, dy;
    double angle;
    int32_t linetype;
    int32_t dim_x, dim_y, ang_x, ang_y;
    int32_t recttype, slottype;
    int32_t a, b, c, d;
    int32_t dim_x2, dim_y2, dim_x3, dim_y3, dim_x4, dim_y4;
    int32_t srcs;
    int32_t src2_type, src2_ind, src2_x, src2_y, src2_mode;
};

/* A yes/no question over an editor (*answer_p 1 for yes); the viewer hands
 * its own at start-up, without one the modal question over the editor. */
typedef int (*edt_dim_question_rtn)(int edt_num, const char *question, int *answer_p);
int edt__dim_set_question_rtn(edt_dim_question_rtn rtn);

/* ---- issuers: the tool state sent as a command and run ---- */

int edt__dim_creext(int edt_num);
/* Reads the popup first; a new element other than a point or extension line
 * without a symbol rings the bell and returns 148002, nothing issued. */
int edt__dim_add(int edt_num);
int edt__dim_change(int edt_num);
int edt__dim_delete(int edt_num);

/* ---- workers: what a command table that registers the commands calls ---- */

/* A new extension point at (x, y); its index into *ind_p. */
int edt__dim_creext_do(int edt_num, int x, int y, int *ind_p);
/* edt__dim_add_do
 *     Adds a dimension (and the new element it dimensions) on the work
 *     layer under one undo step. Needs the editor's online-check record. */
int edt__dim_add_do(int edt_num, int src_type, int src_ind, int src_x, int src_y, int src_mode, int dst_type,
                    int dst_ind, int dst_mode, const char *symbol, int radius, int clockwise, int inner_arc, int dx,
                    int dy, double angle, int linetype, int dim_x, int dim_y, int ang_x, int ang_y, int recttype,
                    int slottype, int a, int b, int c, int d, int dim_x2, int dim_y2, int dim_x3, int dim_y3,
                    int dim_x4, int dim_y4, int srcs, int src2_type, int src2_ind, int src2_x, int src2_y,
                    int src2_mode);
int edt__dim_add_rec(int edt_num, const edt_dim_add_struc *args);
/* New values of dimension index; it takes the editor's current grp_prm. */
int edt__dim_change_do(int edt_num, int index, int dx, int dy, double angle, int dim_x, int dim_y, int ang_x,
                       int ang_y);
/* Marks dimension index deleted; the features stay. */
int edt__dim_delete_do(int edt_num, int index);

/* ---- the steps of an add ---- */

/* One source: the destination element built and dimensioned; *dst_ind_p in
 * and out (the new element's index when it was below 0). */
int edt__dim_create(int edt_num, int relid, const edt_dim_add_struc *args, dml_f_online_struc *check, int undo_id,
                    int *dst_ind_p);
int edt__dim_add_one(int edt_num, int relid, int src_ind, int src_mode, int kind, int *dst_ind_p, int dst_mode, int dx,
                     int dy, double angle, int linetype, int dim_x, int dim_y, int ang_x, int ang_y, int changed,
                     dml_f_struc *dst, int sym_lyrid, dml_f_online_struc *check, int undo_id);
int edt__dim_create_rect(int edt_num, int relid, const edt_dim_add_struc *args, dml_f_online_struc *check, int undo_id);
int edt__dim_create_slot(int edt_num, int relid, const edt_dim_add_struc *args, dml_f_online_struc *check, int undo_id);
/* edt__dim_pad_place
 *     A special pad's copy turned along the line or arc under (x, y) and the
 *     line cut between its break points; with turn_only only *pad is turned.
 *     Nothing when the symbol lacks ".break_away" or no line is near. */
int edt__dim_pad_place(int edt_num, int relid, int x, int y, int turn_only, dml_f_struc *pad, int sym_lyrid,
                       int undo_id, void *check);
int edt__dim_pad_connect(int edt_num, int relid, int line_ind, const ind_str *inds, int undo_id,
                         dml_f_online_struc *check);
/* The destination of the last dimension edt__dim_create added (-1: none). */
int edt__dim_p2p_line(void);

/* ---- confirmation ---- */

/* The relation module's question (dml_rel_confirm_rtn): asked at most once
 * between two arms, only when an editor shows the entity's step with
 * messages on. */
int edt__dim_confirm(const char *msg, int relid, int *answer_p);
/* Lets the confirmation ask again; after every command and selection
 * operation. */
int edt__dim_arm_confirm(void);

/* A worker's failure after its step was opened: the step rolled back, the
 * status passed up. */
int edt__dim_roll_back(int edt_num, int undo_id, int status);

#endif

/* edt_fsingle.h (included from edt.h)
 *     Edits of one feature at a time: the operations on a feature of the
 *     work layer and its match on every other affected layer under one undo
 *     step (edt_fsingle.cpp), the mouse states 4 to 12, 20 and 21 that pick
 *     a feature and show the change on a working copy (edt_fsingle_mouse.cpp),
 *     and the commands they issue with the component edits
 *     (edt_fsingle_cmd.cpp). Statuses 132001-132009. The state owns its two
 *     feature records; the caller owns every record it hands in. */
#ifndef JOX_EDT_FSINGLE_H
#define JOX_EDT_FSINGLE_H

#include "dml.h"

struct edt_ochk_struc;
struct fselect;

#define EDT_FSINGLE_STATUS_ARG 132001       /* failed check, bad operation, cancel at the work layer */
#define EDT_FSINGLE_STATUS_NO_LYR 132002    /* no affected layer or no work layer */
#define EDT_FSINGLE_STATUS_NOT_FOUND 132003 /* no feature at the point on the work layer */
#define EDT_FSINGLE_STATUS_TYPE 132004      /* stretch or break of neither a line nor an arc */
#define EDT_FSINGLE_STATUS_CANCEL 132006    /* cancelled during the other layers */
#define EDT_FSINGLE_STATUS_COMP 132007      /* the state has no edit on a component layer */
#define EDT_FSINGLE_STATUS_NOT_LINE 132008  /* pull of a feature that is not a line */
#define EDT_FSINGLE_STATUS_ONLINE 132009    /* break while the second online check runs */

/* Operations of the single-operation record. */
enum edt_fsingle_oper {
    EDT_FSINGLE_DELETE = 0,
    EDT_FSINGLE_MOVE = 1,
    EDT_FSINGLE_COPY = 2,
    EDT_FSINGLE_STRETCH = 3,
    EDT_FSINGLE_ROTATE = 4,
    EDT_FSINGLE_MIRROR = 5,
    EDT_FSINGLE_INVERT = 6,
    EDT_FSINGLE_BREAK = 7,
    EDT_FSINGLE_PULL = 8
};

/* One operation on one feature: the feature by index (negative: the
 * feature at x, y within tol), and eight parameter words by operation
 * (move, copy: dx, dy; stretch: xs, ys, xe, ye; rotate: a double in the
 * first two words, degrees; break: x, y, half gap; pull: the two lines). */
struct fsingle {
    int32_t oper;
    int32_t index;
    int32_t x, y;
    int32_t tol;
    int32_t prm[8];
};

/* The rotate operation's angle inside the parameter words. */
double edt__fsingle_angle(const fsingle *fs);
void edt__fsingle_set_angle(fsingle *fs, double angle);

/* The single-feature edit state of an editor. */
struct edt_fsingle_state_struc {
    int32_t m_state; /* 0 the working copy follows the pointer, 1 it stays */
    int32_t lyrid;   /* the layer of the edit, -1 after the state ended */
    int32_t picked;
    int32_t x, y;     /* the pick point (the pull point in state 21) */
    dml_f_struc orig; /* the picked feature as the layer holds it */
    dml_f_struc work; /* the working copy; its index names the feature */
    int32_t turns;
    int32_t mirrored;
    int32_t dx, dy; /* displacement; in state 20 dy is the break length */
    int32_t start_moves;
};

/* ---- edt_fsingle: the operations ---- */

int edt__fsingle_apply(int edt_num, fsingle *fs, int trial);
int edt__fsingle_oper(int edt_num, int lyrid, fsingle *fs, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk,
                      mat_limits_struc *limits);
int edt__fsingle_delete(int edt_num, int lyrid, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk);
int edt__fsingle_move(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int dx, int dy, edt_ochk_struc *ochk);
int edt__fsingle_copy(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int dx, int dy, edt_ochk_struc *ochk);
int edt__fsingle_stretch(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int xs, int ys, int xe, int ye,
                         edt_ochk_struc *ochk);
int edt__fsingle_rotate(int edt_num, int lyrid, dml_f_struc *f, int undo_id, double angle, edt_ochk_struc *ochk);
int edt__fsingle_mirror(int edt_num, int lyrid, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk);
int edt__fsingle_invert(int edt_num, int lyrid, dml_f_struc *f, int undo_id, edt_ochk_struc *ochk);
/* Cuts a gap of twice length around (x, y) out of a line or arc: the
 * feature keeps the first piece, the second is appended (its index into
 * *ind_p when asked). 132001 for an arc whose gap is wider than its chord
 * allows (2 length > the diameter of the part broken), before any save. */
int edt__fsingle_break(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int x, int y, int length,
                       edt_ochk_struc *ochk, int *ind_p);
int edt__fsingle_pull(int edt_num, int lyrid, dml_f_struc *f, int undo_id, int x1s, int y1s, int x1e, int y1e, int x2s,
                      int y2s, int x2e, int y2e, edt_ochk_struc *ochk, mat_limits_struc *limits);
int edt__fsingle_undo_save(int edt_num, int lyrid, int undo_id, int kind, const dml_f_struc *f);
/* types: five flags (line, pad, surface, arc, text) or null for all. */
int edt__fsingle_find(int edt_num, int lyrid, int x, int y, const int *types, int start, int tol, dml_f_struc *f,
                      int *found_p);
int edt__fsingle_redraw(int edt_num, const mat_limits_struc *before, const mat_limits_struc *after);
/* The two pieces a break at (x, y) with a half gap of length makes of a
 * line or arc (132004 for other types, 132001 for a gap too wide). */
int edt__fsingle_break_pieces(const dml_f_struc *f, int x, int y, int length, dml_f_struc *first, dml_f_struc *second);

/* ---- edt_fsingle_mouse: mouse states 4-12, 20, 21 (handlers in edt_gdi.h) ---- */

/* After the work layer or the displayed layers changed: ends the edit when
 * the work layer is no longer the edit's layer (the mouse state stays). */
int edt__fsingle_work_changed(int edt_num);
/* Forgets the edit of an editor that closes (its two records freed). */
int edt__fsingle_free(int edt_num);
/* The state of an editor (tests and the command builders). */
edt_fsingle_state_struc *edt__fsingle_state(int edt_num);

/* ---- edt_fsingle_cmd: the commands and the component edits ---- */

int edt__fsingle_delete_cmd(int edt_num, int tol);
int edt__fsingle_move_cmd(int edt_num, int tol);
int edt__fsingle_copy_cmd(int edt_num, int tol);
int edt__fsingle_stretch_cmd(int edt_num, int tol);
int edt__fsingle_rotate_cmd(int edt_num);
int edt__fsingle_mirror_cmd(int edt_num, int tol);
int edt__fsingle_invert_cmd(int edt_num, int tol);
int edt__fsingle_break_cmd(int edt_num, int tol);
int edt__fsingle_pull_cmd(int edt_num, int tol);
int edt__fsingle_comp_oper(int edt_num);
int edt__fsingle_comp_ignore_act(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *count_p);

#endif

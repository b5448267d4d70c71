/* edt_stp_auto.h (included from edt.h)
 *     The panel tools of the step editor: the rout layer, coupons frame,
 *     tools frame, panel size and active area popups with their workers and
 *     the dispatcher of the panel menu entries (edt_stp_rout.cpp); the
 *     automatic step-and-repeat workers and the "Automatic Step & Repeat
 *     Popup" (edt_stp_auto.cpp) with its two drawing areas
 *     (edt_stp_auto_draw.cpp).
 * Contract: the popup's state is the editor record's g.sr_mat; it owns its
 * alternatives and their lines (released by each computation and when the
 * editor closes). The popups that edit line commands are screens; the
 * viewer registers none of their commands. Statuses (module 138): 138001
 * failed precondition, 138002 step not found, 138003 a value out of range or
 * an empty active area, 138005 a step without profile, 138010 a question
 * answered no (silent), 138011 no layer name; callee statuses are passed on
 * with a trace. */
#ifndef JOX_EDT_STP_AUTO_H
#define JOX_EDT_STP_AUTO_H

#include "dml.h"

#include <cstdint>

#define EDT_STP_STATUS_NO_PRF 138005
#define EDT_STP_STATUS_NO 138010
#define EDT_STP_STATUS_EMPTY_LYR_NAME 138011

/* The Automatic Step & Repeat popup's state (one per editor). */
struct edt_sr_mat_struc {
    int32_t pd;     /* the popup's page, -1 while it does not exist */
    int32_t gd;     /* "da", -1 until it reports */
    int32_t gd_stp; /* "da_stp", -1 until it reports */
    dml_sr_mat_struc *sr_mat; /* owned */
    int32_t num_sr_mat;
    char class_[100]; /* the panel-class pattern */
    int32_t sort_mode;
    int32_t num_select; /* -1 none */
    int32_t first;      /* the alternative of the top-left cell, even */
    int32_t area[4];    /* usable box of "da" in its pixels */
    int32_t stpid;      /* the step to repeat, -1 none */
    uint8_t gold;
    int32_t gold_side; /* 0 right, 1 bottom, 2 left, 3 top */
    int32_t mode;      /* 0 panel classes, 1 parameters */
    int32_t num_stps;  /* 0 multiple, 1 single */
    int32_t width, height;
    int32_t top, bottom, left, right;
    int32_t dx, dy;
    int32_t orient;
    int32_t xmin, ymin;
    /* preview scratch */
    mat_trans_struc trans;
    double scale;
    int32_t off_x, off_y;
    int32_t prf_x, prf_y;
};

/* ---- edt_stp_rout: the panel popups and their workers ---- */

int edt__stp_popup(int edt_num, const char *which, int arg);
int edt__stp_rout_popup(int edt_num);
int edt__stp_coupons_popup(int edt_num);
int edt__stp_tools_popup(int edt_num);
int edt__stp_panel_size_popup(int edt_num);
int edt__stp_sr_active_popup(int edt_num);
int edt__stp_rout_layer_chosen(int edt_num, const char *name);
int edt__stp_coupons_step_chosen(int edt_num, const char *name);
int edt__stp_rout_check(int group, int value, int pd, const char *command);
int edt__stp_coupons_check(int group, int value, int pd, const char *command);
int edt__stp_prf_to_rout(int edt_num, const char *layer, int width);
int edt__stp_frame_merge(int edt_num, const char *stp, int redraw);
/* margins: top, bottom, right, left */
int edt__stp_sr_active_set(int edt_num, const int32_t *sr_active);

/* The other panel popups the dispatcher opens (the contour fill and the
 * step-and-repeat fill pattern). */
int edt__stp_fill_popup(int edt_num);
int edt__stp_sr_fill_popup(int edt_num, int arg);

/* ---- edt_stp_auto: the automatic step-and-repeat workers and popup ---- */

int edt__stp_auto_sr_by_params(int edt_num, const char *stp, int num_stps, int xmin, int ymin, int width,
                               int height, int margin, int dx, int dy, int gold, int gold_side, int orient,
                               int compute_only, int individual, int top, int bottom, int left, int right,
                               int *num_repeat_p, double *util_p);
int edt__stp_auto_sr_by_class(int edt_num, const char *stp, const char *pattern, int sort_mode, int *num_repeat_p,
                              double *util_p);
int edt__stp_auto_sr_open(int edt_num);
int edt__stp_auto_sr_popup(int edt_num, int parent_pd, const char *parent_name, int x, int y);
int edt__stp_auto_sr_close(int edt_num);
int edt__stp_auto_sr_update(int edt_num);
int edt__stp_auto_sr_start(int edt_num, const char *stp, int mode, int num_stps, int width, int height, int margin,
                           int dx, int dy, int orient, int xmin, int ymin);
int edt__stp_auto_sr_set_step(int edt_num, const char *name, int force);
int edt__stp_auto_sr_gold_detect(int edt_num, int detect);
int edt__stp_auto_sr_calc(int edt_num);
int edt__stp_auto_sr_recalc(int edt_num);
int edt__stp_auto_sr_read_params(int edt_num);
int edt__stp_auto_sr_show_params(int edt_num);
int edt__stp_auto_sr_apply_class(int edt_num);
int edt__stp_auto_sr_select(int edt_num, int num, int clicks);
int edt__stp_auto_sr_exec(int edt_num);
int edt__stp_auto_sr_check_panel(int width, int height, int top, int bottom, int left, int right);
int edt__stp_auto_sr_scroll(int edt_num, int value);
/* Releases the alternatives (the editor closes). */
int edt__stp_auto_sr_free(int edt_num);

/* ---- edt_stp_auto_draw: the two drawing areas ---- */

int edt__stp_auto_sr_cell_box(int edt_num, int r, int c, int H, int cell[4], int preview[4], int band[4]);
int edt__stp_auto_sr_draw(int edt_num);
int edt__stp_auto_sr_draw_cell(int edt_num, int r, int c);
int edt__stp_auto_sr_draw_panel(int edt_num, const int common[4], const int preview[4], int num);
int edt__stp_auto_sr_highlight(int edt_num, int num, int on);
int edt__stp_auto_sr_draw_step(int edt_num);
int edt__stp_auto_sr_pick_cell(int edt_num, int x, int y);
int edt__stp_auto_sr_pick_side(int edt_num, int x, int y, int *side_p);
int edt__stp_auto_sr_side_press(int edt_num, int x, int y);
/* The panel size of an alternative (its class's, else the popup's). */
int edt__stp_auto_sr_panel_size(int edt_num, int num, int *width_p, int *height_p);

/* ---- edt_stubs: the full system's automatic step-and-repeat ---- */

int edt__comm_sr_auto_exec(int edt_num, const char *stp, int num_stps, int xmin, int ymin, int width, int height,
                           int margin, int dx, int dy, int gold, int gold_side, int orient, int compute_only,
                           int individual, int top, int bottom, int left, int right);

#endif

/* jox_edt_tools.h
 *     The editor window's tools beside the drawing area: the mouse option,
 *     the Snap Popup and the origin history (jox_edt_snap); the Zoom Factor
 *     and Line Options popups, point constraints and typed angles
 *     (jox_edt_zoom); the drawing areas and the pop-view windows
 *     (jox_edt_da). Included at the end of jox_edt.h.
 * Every operation that takes an editor number checks it first (124001 with an
 * "INTERNAL" report). Pop-views are numbered 1 to 19, the lowest free number
 * first: 124003 when all are open, 124004 for a number that is not open. */
#ifndef JOX_JOX_EDT_TOOLS_H
#define JOX_JOX_EDT_TOOLS_H

#include "gui.h"

#define JOX_EDT_ORIGIN_STACK 40 /* origins kept for "Prev Origin" */
#define JOX_EDT_PV_MIN 101600   /* a pop-view box is never made smaller (units) */

/* ---- jox_edt_snap: mouse option, Snap Popup and origin history ---- */

int jox__edt_get_mouse_mode(int edt_num, int *mouse_state_p);
int jox__edt_mouse_mode(int edt_num, int *mouse_state_p);
int jox__edt_apply_mouse_mode(int edt_num);
int jox__edt_set_mouse_mode(int edt_num, int mouse_state);
int jox__edt_mouse_option_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_snap_button_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_snap_popup(int edt_num);
int jox__edt_snap_feat_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_snap_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_snap_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_show_snap_options(int edt_num);
struct edt_snap_set_struc;
int jox__edt_snap_settings(int edt_num, edt_snap_set_struc *set);
int jox__edt_snap_get(int edt_num, int *grid_p, int *mode_p);
int jox__edt_snap_set(int edt_num, int grid, int mode);
int jox__edt_pre_rlq_get(int edt_num, int *flag_p);
int jox__edt_origin_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_prev_origin_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_mark_origin_button(int edt_num, int flag);
int jox__edt_origin_push(int edt_num, int x, int y);
int jox__edt_origin_clear(int edt_num);
int jox__edt_measure_hook(int edt_num);
/* The number of origins on an editor's stack (0 when empty). */
int jox__edt_origin_count(int edt_num);

/* ---- jox_edt_zoom: zoom factor, line options and directions ---- */

int jox__edt_zoom_factor_popup(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_show_zoom_factor(int edt_num);
int jox__edt_zoom_factor_display(int edt_num);
int jox__edt_zoom_factor_text_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_zoom_factor_set(int edt_num, double f1, double f2);
int jox__edt_zoom_factor_zoom_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_zoom_factor_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_line_options_popup(int edt_num);
int jox__edt_line_options_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_line_dir_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_constrain_point(int edt_num, int x0, int y0, int force, int *xp_p, int *yp_p);
int jox__edt_dir_ortho(int x0, int y0, int *xp_p, int *yp_p);
int jox__edt_dir_45(int x0, int y0, int *xp_p, int *yp_p);
int jox__edt_angle_dir(double angle, double *dx, double *dy);
/* Rings of the bell by these tools since start-up (a typed ratio that cannot be used). */
int jox__edt_tools_bells(void);

/* ---- jox_edt_da: drawing areas and pop-views ---- */

int jox__edt_popview_open(int edt_num, int x1, int y1, int x2, int y2, int x_win, int y_win, int w_win, int h_win,
                          int *pv_num);
int jox__edt_popview_set_box(int edt_num, int pv_num, int x1, int y1, int x2, int y2, int frame);
int jox__edt_popview_save(int edt_num, int pv_num, const char *fname);
int jox__edt_popview_close(int edt_num, int pv_num);
int jox__edt_popview_close_all(int edt_num);
int jox__edt_popview_of_page(int edt_num, int pd, int *pv_num);
int jox__edt_popview_button_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_popview_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_popview_draw_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_main_draw_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_overview_draw_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_popview_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_main_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_overview_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_popview_resize_cb(int edt_num);
int jox__edt_main_resize_cb(int edt_num);

#endif

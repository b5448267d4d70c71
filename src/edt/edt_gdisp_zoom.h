/* edt_gdisp_zoom.h (included from edt.h)
 *     The main area's view and the gestures that change it:
 *     - edt_gdisp_zoom.cpp: the view history (20 boxes), zoom in, out, to an
 *       area, to the selected or highlighted features, to a real-size factor
 *       and home (layers, profile or a toggle of both by edt_home_limits); pan
 *       by a percentage, to a centre and to a feature; the snake that walks
 *       the view over the step row by row.
 *     - edt_gdisp_pv.cpp: the pop-views' world boxes (recomputed from their
 *       frames in main-area pixels), their frames and the four connectors to
 *       the pop-view window, drawn on role 5 of the main area.
 *     - edt_gdi_zoom.cpp: the handlers of mouse states 0 (zoom area), 1
 *       (pop-view area and window, or a pop-view's area moved), 3 (feature
 *       highlight) and 100 (graphic origin); each gesture ends in a recorded
 *       command of the editor's group.
 * Every view change pushes the old view first (not zoom_back, zoom_refresh
 * and pan_snake_cr) and ends in a full redraw; an editor without window
 * page changes nothing and succeeds. Statuses: 121001 bad editor or
 * argument (also a pop-view outside 1..19 or a free one), 121004 a zoom
 * factor outside 0.0001 to 10,000; 128001 a bad editor or phase of a
 * gesture handler. Refusals without status ring the bell: a zoom beyond the
 * drawing layer's scales, a snake step beyond its limits, a zoom to the
 * selected or highlighted features when there are none. */
#ifndef JOX_EDT_GDISP_ZOOM_H
#define JOX_EDT_GDISP_ZOOM_H

#define EDT_GDISP_STATUS_FACTOR 121004

#define EDT_PAN_UP 0
#define EDT_PAN_DOWN 1
#define EDT_PAN_RIGHT 2
#define EDT_PAN_LEFT 3

/* Snake directions: 0 not started. */
#define EDT_SNAKE_UP 1
#define EDT_SNAKE_DOWN 2
#define EDT_SNAKE_LEFT 3
#define EDT_SNAKE_RIGHT 4

/* ---- edt_gdisp_zoom: view history, zoom, pan, home, snake ---- */

/* Pushes the main area's view (the oldest goes when 20 are kept); box, when
 * given, receives it. */
int edt__gdisp_view_push(int edt_num, mat_limits_struc *box);
int edt__gdisp_zoom_back(int edt_num);
int edt__gdisp_zoom_refresh(int edt_num);
int edt__gdisp_zoom_in(int edt_num);
int edt__gdisp_zoom_out(int edt_num);
/* The box (any corner order) becomes the view; an empty one is stored by the
 * drawing layer without a new scale. */
int edt__gdisp_zoom_area(int edt_num, const mat_limits_struc *box);
int edt__gdisp_zoom_selected(int edt_num);
int edt__gdisp_zoom_highlighted(int edt_num);
/* The real-size factor (1: the data at its size on the screen); _get gives
 * the current one. */
int edt__gdisp_zoom_factor(int edt_num, double factor);
int edt__gdisp_zoom_factor_get(int edt_num, double *factor);
int edt__gdisp_zoom_home(int edt_num, int redraw);
int edt__gdisp_home_prf_limits(int edt_num, mat_limits_struc *box);

int edt__gdisp_pan(int edt_num, double percent, int direction); /* EDT_PAN_* */
int edt__gdisp_pan_up(int edt_num, double percent);
int edt__gdisp_pan_down(int edt_num, double percent);
int edt__gdisp_pan_left(int edt_num, double percent);
int edt__gdisp_pan_right(int edt_num, double percent);
int edt__gdisp_pan_center(int edt_num, int x, int y);
/* Runs "pan_center" on the world point, journalled. */
int edt__gdisp_cmd_pan_center(int edt_num, int x, int y);
/* Centres (zoom 0) or zooms (1: three times its size, at least 0.3 inch)
 * on a feature; highlight set: shows it highlighted until the next redraw. */
int edt__gdisp_pan_feat(int edt_num, const dml_f_struc *f, int zoom, int highlight);
/* Zooms (factor times the box, each side at least min_side) or only pans
 * (zoom 0) onto a box; redraws. */
int edt__gdisp_view_box(int edt_num, const mat_limits_struc *box, double factor, int min_side, int zoom);
/* Centre the view on the highlighted or the selected features' limits. */
int edt__gdisp_pan_highlighted(int edt_num);
int edt__gdisp_pan_selected(int edt_num);

int edt__gdisp_snake_limits(int edt_num, mat_limits_struc *box);
int edt__gdisp_pan_snake_ll(int edt_num);
int edt__gdisp_pan_snake_ur(int edt_num);
int edt__gdisp_pan_snake_cr(int edt_num);
/* One snake step forward (back 0) or backward (1) by percent of the view. */
int edt__gdisp_pan_snake(int edt_num, int back, int percent);

/* ---- edt_gdisp_pv: pop-views ---- */

int edt__gdisp_pv_limits(int edt_num, int pv_num, mat_limits_struc *w_limits);
int edt__gdisp_pv_set_limits(int edt_num);
int edt__gdisp_pv_at(int edt_num, int x, int y, int *pv_num); /* -1 none */
/* Mode 1 erases, any other mode draws. */
int edt__gdisp_pv_frame_draw(int edt_num, int pv_num, int mode);
/* Every open pop-view's frame but that of the one being moved. */
int edt__gdisp_pv_frames_draw(int edt_num, int mode);
int edt__gdisp_pv_connectors(int edt_num, int pv_num, const mat_limits_struc *r_limits, mat_seg_struc seg[4]);
/* Connectors from the frame r to the window's box p: each from a corner of r
 * (or where the line crosses r) to the same corner of p. */
int edt__gdisp_pv_connector_segs(const mat_limits_struc *r_limits, const mat_limits_struc *p_limits,
                                 mat_seg_struc seg[4]);

/* ---- edt_gdi_zoom: handlers of states 0, 1, 3 and 100 ----
 * Shapes of the mouse-state dispatch: prompt (edt_num); press (edt_num, gd,
 * click count, button, modifiers, &x, &y, &consumed); release (edt_num, gd,
 * button, modifiers, x, y); motion (edt_num, gd, modifiers, x, y); feedback
 * (edt_num, erase); key (edt_num, gd, key symbol, modifiers, x, y); leave
 * (edt_num, same: the state is entered again). */

int edt__gdi_zoom_prompt(int edt_num);
int edt__gdi_zoom_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__gdi_zoom_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__gdi_zoom_feedback(int edt_num, int erase);
int edt__gdi_zoom_leave(int edt_num, int same);

int edt__gdi_pv_prompt(int edt_num);
int edt__gdi_pv_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__gdi_pv_release(int edt_num, int gd, int button, int modifiers, int x, int y);
int edt__gdi_pv_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__gdi_pv_feedback(int edt_num, int erase);
int edt__gdi_pv_leave(int edt_num, int same);
/* "zoom_pv_open" on the chosen area and window. */
int edt__gdi_pv_open(int edt_num);
/* "zoom_pv_move" on the moved area (record 1), or the pop-view's box set
 * without a command (record 0). */
int edt__gdi_pv_move(int edt_num, int record);

int edt__gdi_hl_prompt(int edt_num);
int edt__gdi_hl_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__gdi_hl_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);

int edt__gdi_origin_prompt(int edt_num);
int edt__gdi_origin_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                          int *consumed);
int edt__gdi_origin_leave(int edt_num, int same);

#endif

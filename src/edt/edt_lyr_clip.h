/* edt_lyr_clip.h (included from edt.h)
 *     Clipping the layers of an editor's step by an area: the editor's clip
 *     record, the three workers of the commands clip_area_strt, clip_area_xy
 *     and clip_area_end and the area filter (edt_lyr_clip.cpp); the "Clip
 *     Area Popup" with its preview and the mouse state 114 that draws the
 *     rectangle or polygon (edt_lyr_clip_popup.cpp, edt_lyr_clip_mouse.cpp).
 * The editor record holds the clip record (edt->g.clip), which owns both
 * point arrays; they are freed with the record's other buffers.
 * Statuses: 131001 failed precondition; 131010 the named layer is not in the
 * step (extended text "Layer - %s"); 131013 cancelled; 131015 no affected
 * layer; 131021 a rectangle of fewer than two points or a step without
 * profile; 131022 nothing drawn for the Manual area; 131023 no layer to
 * clip; 139001 the first rectangle corner could not be stored; 44026 (from
 * the features module) a polygon that is no legal closed outline. */
#ifndef JOX_EDT_LYR_CLIP_H
#define JOX_EDT_LYR_CLIP_H

#include "dml.h"
#include "mat.h"

#include <cstdint>

#define EDT_LYR_STATUS_NO_AREA 131021    /* too few rectangle points, or no profile */
#define EDT_LYR_STATUS_NOT_DRAWN 131022  /* the Manual area was not drawn */
#define EDT_LYR_STATUS_NO_CLIP_LYR 131023 /* no layer to clip */
#define EDT_LYR_CLIP_STATUS_ALLOC 139001 /* the first rectangle corner */

/* The clip-area record of an editor. */
struct edt_lyr_clip_struc {
    int32_t page;        /* the Clip Area Popup, -1 until made */
    mat_point_struc *p;  /* the points drawn with the mouse */
    int32_t num_p;
    int32_t area;        /* 0 Manual, 1 Profile */
    int32_t area_type;   /* 0 rectangle, 1 polygon */
    int32_t inout;       /* 0 Inside, 1 Outside */
    int32_t margin;      /* around the profile, world units */
    int32_t drawn;       /* an area was completely drawn */
    mat_point_struc *xy_p; /* the points of clip_area_xy since clip_area_strt */
    int32_t num_xy;
    int32_t contour_cut; /* the popup's option: 0 Yes, 1 No */
};

struct gui_page_resp_struc;

/* ---- edt_lyr_clip: the commands' workers and the area filter ---- */
/* clip_area_strt: forgets the given points. */
int edt__lyr_clip_area_strt(int edt_num);
/* clip_area_xy: appends one point. */
int edt__lyr_clip_area_xy(int edt_num, int x, int y);
/* clip_area_end: clips the affected layers (layers_mode 0) or the named
 * layer by the area, keeping the inside (inout 0) or the outside; crossing
 * features are cut as contours when contour_cut is non-zero. One undo
 * step; a failure or a cancel undoes it. */
int edt__lyr_clip_area_end(int edt_num, int layers_mode, const char *layer, int area, int area_type, int inout,
                           int contour_cut, int margin);
/* The area filter of one layer; the caller frees it (dml__f_filter_free). */
int edt__lyr_clip_filter(int edt_num, int lyrid, int area, int area_type, const mat_point_struc *p, int num_p,
                         int inout, int margin, struct f_filter *f_filter_p);

/* ---- edt_lyr_clip_popup: the Clip Area Popup ---- */

/* Opens the popup (made once per editor); a layer given names the layer. */
int edt__lyr_clip_popup(int edt_num, int lyrid);
/* Writes the margin into the popup in the editor's units (mil or micron). */
int edt__lyr_clip_margin_show(int edt_num);
/* Margin sensitive for Profile, the shape buttons for Manual. */
int edt__lyr_clip_sens(int edt_num);
int edt__lyr_clip_margin_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Marks (flag 1) or unmarks the button of the current shape. */
int edt__lyr_clip_shape_mark(int edt_num, int flag);
/* Forgets the drawn area and leaves mouse state 114. */
int edt__lyr_clip_reset(int edt_num);
int edt__lyr_clip_area_clear(int edt_num);
int edt__lyr_clip_state_leave(int edt_num);
/* The layers to clip: *mode_p the popup's mode; the caller frees ids. */
int edt__lyr_clip_layers(int edt_num, int *mode_p, dml_id_list_struc *list);
/* Ok (client value 0) and Apply (1). */
int edt__lyr_clip_apply(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Issues clip_area_strt, one clip_area_xy per drawn point and clip_area_end. */
int edt__lyr_clip_exec(int edt_num);
int edt__lyr_clip_preview_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* Highlights the drawn outline and, with preview, what a clip would keep. */
int edt__lyr_clip_draw(int edt_num, int preview);
int edt__lyr_clip_preview(int edt_num);
/* Whether the drawn area meets the view, or the user goes on anyway. */
int edt__lyr_clip_display_check(int edt_num, int *pass_p);

/* ---- edt_lyr_clip_mouse: mouse state 114 ---- */

int edt__lyr_clip_prompt(int edt_num);
int edt__lyr_clip_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__lyr_clip_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__lyr_clip_feedback(int edt_num, int erase);
int edt__lyr_clip_end_state(int edt_num, int same);

#endif

/* edt_gdisp_view.h
 *     The editor display's view services and description texts: the overview
 *     area and the coordinates element (edt_gdisp_ovw), drill and graphic
 *     markers (edt_gdisp_mrk), the display transform, width mode, pointer
 *     shape, layer placement and box showing (edt_gdisp_trans), and the texts
 *     that describe features, measurements and jobs (edt_mess).
 *     Statuses: 121001 bad argument, missing or unreadable marker file, 121005
 *     an illegal marker file, 121006 a tool without marker; 123001 bad
 *     argument of a text, 152001 bad editor of the feature prompt and the line
 *     angle. Texts handed out are allocated; the caller frees them with
 *     GEN_FREE. Included from edt.h. */
#ifndef JOX_EDT_GDISP_VIEW_H
#define JOX_EDT_GDISP_VIEW_H

#include "dml.h"
#include "gui.h"

#define EDT_GDISP_STATUS_ARG 121001
#define EDT_GDISP_STATUS_MARKER 121005    /* a marker file without a usable segment box */
#define EDT_GDISP_STATUS_NO_MARKER 121006 /* a tool number without marker file */
#define EDT_MESS_STATUS_ARG 123001
#define EDT_MESS_STATUS_PROMPT 152001

#define EDT_MARKER_SIZE 254000   /* drill marker size until edt_drill_marker_size is set */
#define EDT_MARKER_NAME_LEN 64
#define EDT_MESS_LINE_LEN 499    /* the one-line description */
#define EDT_MESS_INFO_LINES 14   /* the multi-line description has at least this many lines */

/* The editor window's routines that the display and the texts call, handed
 * over by the viewer at start-up; a routine left out is not called. */
struct edt_gdisp_win_rtns_struc {
    int (*message)(int edt_num, const char *text);   /* the main message line */
    int (*info_text)(int edt_num, const char *text); /* the information page's text */
    int (*show_feat_info)(int edt_num, int lyrid, const dml_f_struc *f);
    int (*show_display_options)(int edt_num);
    int (*orient_page)(int edt_num, int *pd_p);  /* the view orientation window, -1 when closed */
    int (*direction_display)(int edt_num, int *on_p); /* the flow-solder and SMT direction option */
    int (*popview_open)(int edt_num, int x1, int y1, int x2, int y2, int x_win, int y_win, int w_win, int h_win,
                        int *pv_num_p);
    int (*popview_set_box)(int edt_num, int pv_num, int x1, int y1, int x2, int y2, int frame);
    int (*comp_message)(int edt_num, int flag); /* the message line describes a component (1) or not */
    /* a window element showing a layer's name in the layer's colour */
    int (*layer_elem)(int edt_num, int lyrid, int pd, const char *name, const char *text);
};

int edt__gdisp_set_win_rtns(const edt_gdisp_win_rtns_struc *rtns);
const edt_gdisp_win_rtns_struc *edt__gdisp_win_rtns(void);
int edt__gdisp_message(int edt_num, const char *text);
int edt__gdisp_page_text(int pd, const char *name, const char *text);

/* ---- edt_gdisp_ovw: overview area and coordinates ---- */

int edt__gdisp_overview_draw(int edt_num);
int edt__gdisp_overview_directions(int stpid, int gd, const mat_limits_struc *box);
int edt__gdisp_direction_mark(int gd, int x, int y, int direction, int role, int mode, const mat_limits_struc *box,
                              int label);
int edt__gdisp_coord_show(int edt_num, int x, int y);

/* ---- edt_gdisp_mrk: drill and graphic markers ---- */

/* One segment of a marker, in the marker's own units. */
struct edt_mrk_seg_struc {
    int32_t x1, y1, x2, y2, width;
};

/* A loaded marker: its name, segments and the size of the segments' box. */
struct edt_marker_struc {
    char name[EDT_MARKER_NAME_LEN + 1];
    edt_mrk_seg_struc *segs;
    int32_t num_segs;
    int32_t xsize, ysize;
};

int edt__gdisp_set_mrk_dir(const gen_arg_struc *args, int num_args);
int edt__gdisp_load_marker(const char *name, int *num);
int edt__gdisp_find_marker(const char *name);
int edt__gdisp_tool_marker(int tool, int *num);
int edt__gdisp_marker_file_name(int number, char *buf);
const edt_marker_struc *edt__gdisp_marker(int num);
int edt__gdisp_draw_marker(int gd, int num, int xsize, int ysize, int x, int y, const mat_trans_struc *trans);
int edt__gdisp_draw_drill_marker(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans,
                                 int polarity_mode, int colour);
int edt__gdisp_marker_icons(void);
int edt__gdisp_marker_icon(int tool);

/* The 85 marker slots (slot 0 unused) that hand tool sizes marker numbers,
 * and a marker's segments made into line features. */
#define EDT_NUM_OF_MARKERS 85
#define EDT_MARKER_FEAT_SYM 40640 /* symbol size of a marker's line features */
int edt__gdisp_marker_slots_init(int value1, int value2, int force);
int edt__gdisp_marker_slot(int size, int *marker);
int edt__gdisp_marker_slot_file(int marker, char *buf);
int edt__gdisp_marker_feats(int num, int xsize, int ysize, int x, int y, dml_f_struc **feats_p, int *num_p);

/* ---- edt_gdisp_trans: display transform, width mode and view placement ---- */

int edt__gdisp_display_transform(int edt_num, int turns, int mirror);
int edt__gdisp_display_transform_reset(int edt_num);
int edt__gdisp_set_lyrs_120(int edt_num);
int edt__gdisp_trans_apply(int edt_num, int turns, int mirror, int redraw);
int edt__gdisp_trans_set(int edt_num, const mat_trans_struc *trans);
int edt__gdisp_trans_show(int edt_num);
int edt__gdisp_view_pixmaps_load(void);
int edt__gdisp_display_width(int edt_num, int mode);
int edt__gdisp_display_profile(int edt_num, int mode);
int edt__gdisp_set_cursor(int edt_num, const gui_x_cursor_struc *cursor_strucp);
int edt__gdisp_display_lyrs(int edt_num, int keep_others, const int *lyrs, int n);
int edt__gdisp_show_box_scaled(int edt_num, int *pv_num_p, int view_mode, const mat_limits_struc *limits,
                               double factor, int min_size);
int edt__gdisp_show_rep_item(int edt_num, int repid, const dml_rep_item_data_struc *idata, int view_mode,
                             int *pv_num_p);
int edt__gdisp_show_box(int edt_num, int *pv_num_p, int view_mode, const mat_limits_struc *limits);
int edt__gdisp_comp_outlines_draw(int edt_num, int gd);

/* ---- edt_mess: description texts ---- */

int edt__mess_feat_prompt(int edt_num, int lyrid, const dml_f_struc *f, int to_message, int to_info);
int edt__mess_feat_line(int edt_num, int lyrid, const dml_f_struc *f, char **text_p);
int edt__mess_feat_info(int edt_num, int lyrid, const dml_f_struc *f, char **text_p);
int edt__mess_measure(int edt_num, int x1, int y1, int x2, int y2, int with_start, char **text_p);
int edt__mess_measure_show(int edt_num, int x1, int y1, int x2, int y2, int with_start, int to_message,
                           int to_info);
int edt__mess_job_line(int edt_num, int jobid);
int edt__mess_lyr_line(int edt_num, int lyrid, int capitalise);
int edt__mess_line_angle(const dml_f_struc *f, double *angle_p, int *sure_p);
int edt__mess_feat_from_line(int edt_num, const char *text, int *lyrid_p, int *ind_p);
int edt__mess_measure_parse(const char *text, int *x1, int *y1, int *x2, int *y2);

#endif

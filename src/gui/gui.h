/* gui.h
 *     The GUI toolkit over Qt and the GUI layer: application object and event
 *     loop, widgets, drawing descriptors, pages, popups and online help.
 * May call gen, csn, mat, dml and iol. Statuses: gui_x 30000, gui_xm 31000,
 * gui_page 32000, gui_util 201000.
 */
#ifndef JOX_GUI_H
#define JOX_GUI_H

#include "gen.h"

/* ---- gui_xm, gui_x, gui_page, gui_util: start-up services (stand-ins) ---- */

typedef int (*gui_xm_before_rtn)(unsigned char outermost);
typedef int (*gui_xm_after_rtn)(void);
typedef int (*gui_xm_timer_rtn)(void);
typedef int (*gui_x_pixmaps_rtn)(char *buf);
typedef int (*gui_x_path_rtn)(int search_type, const char *name, char *path, int size);

int gui__xm_init(int flag, int colors);
void gui__xm_process_events(void);
int gui__xm_read_tips(const char *dir);
int gui__xm_main_loop(int page, gui_xm_before_rtn before, gui_xm_after_rtn after, gui_xm_timer_rtn timer,
                      int period);
int gui__x_set_args(const gen_arg_struc *args, int num_args);
int gui__x_set_pixmaps_rtn(gui_x_pixmaps_rtn rtn);
int gui__x_set_jpeg_rtns(void *write_rtn, void *read_rtn);
int gui__x_set_trans_rtn(void *rtn);
int gui__x_set_path_rtn(gui_x_path_rtn rtn);
int gui__page_init(void *print_rtn, const char *print_prog);
void gui__util_set_viewer(int flag);
int gui__util_help_init(const char *dir);


/* ---- gui_x: drawing refresh (stand-in) ---- */

int gui__x_refresh_level(int flag);
int gui__x_refresh(void);

/* ---- gui_page: the wait cursor (stand-in) ---- */

void gui__page_set_watch_cursor(int flag);

/* ---- gui_util: the progress popup (stand-in) ---- */

int gui__util_progress_init(void);
int gui__util_progress_open(const char *title, int a, int b, int c, int d, int e, int f, int flag3);
int gui__util_progress_update(const char *title, const char *stage, int stage_changed, int flag3, int percent);
int gui__util_progress_close(void);
int gui__util_progress_cancelled(void);

/* ---- stand-ins: the calls they received, for tests ---- */

const char *gui__standin_trail(void);
void gui__standin_trail_clear(void);
void gui__standin_progress_cancel(int flag);

#endif

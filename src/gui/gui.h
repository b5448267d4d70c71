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
int gui__util_progress_init(void);

#endif

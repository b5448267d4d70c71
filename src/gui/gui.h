/* gui.h
 *     The GUI toolkit over Qt and the GUI layer: the application object and its
 *     event loop, the widget classes with their callbacks, fonts, drawing areas,
 *     drawing descriptors, pages, popups and online help.
 * May call gen, csn, mat, dml and iol. Only this module's own sources see the Qt
 * classes (gui_qt_p.h); every other module passes widgets, fonts and pixmaps
 * around as untyped handles.
 * Statuses: gui_x 30000, gui_qt widget module 30501-30505, gui_xm 31000 and the
 * gui_xqt painting module 31501-31503, gui_page 32000, gui_util 201000.
 * A font handed out by gui__xqt_create_fontset belongs to the caller. */
#ifndef JOX_GUI_H
#define JOX_GUI_H

#include "gen.h"

/* ---- Status codes ---- */

#define GUI_QT_STATUS_ARG 30501   /* failed argument or widget-class check */
#define GUI_QT_STATUS_APP 30502   /* the application object cannot be made */
#define GUI_QT_STATUS_THROW 30503 /* a widget's construction threw */
#define GUI_QT_STATUS_PROP 30505  /* a property cannot be read */
#define GUI_XQT_STATUS_ARG 31501  /* failed argument, load or save */

/* ---- gui_x: the GUI layer (stand-in) ---- */

int gui__x_no_display(void);
void gui__x_set_no_display(int flag);

/* ---- gui_qt: toolkit start and main loop ---- */

typedef char (*gui_qt_before_hook)(int input_event);
typedef void (*gui_qt_after_hook)(void);
typedef int (*gui_qt_timer_rtn)(void);

int gui__qt_init(void);
int gui__qt_app_args(char ***argv_p);
int gui__qt_main_loop(void *main_widget, gui_qt_before_hook before, gui_qt_after_hook after, gui_qt_timer_rtn timer_rtn,
                      int interval);
void gui__qt_wait(int *flag, int timeout_ms, void *widget);
void gui__qt_process_one_event(void);
void gui__qt_process_events(void);
void gui__qt_send_event(void *target, void *event, int sync);
int gui__qt_send_motion(void *w, int sync, int x, int y, int state);
int gui__qt_send_click(void *w, int sync, int x, int y, int button, int state, int num_clicks);

/* ---- gui_xqt: painting module: event pump, fonts ---- */

void gui__xqt_process_events(void);

#define GUI_XQT_FONT_NAME 256

/* One font definition: an entry of the font table or a request against it. */
typedef struct {
    char family; /* 'c' courier, 't' times, 'h' helvetica, 'a' application */
    int os;      /* 0..3, 4 every system */
    int lang;    /* 0..11, 12 every language */
    char name[GUI_XQT_FONT_NAME];
    char oldStyleName[GUI_XQT_FONT_NAME];
} gui_xqt_font_def_struc;

#define GUI_XQT_FONTS_NUM 192

int gui__xqt_read_fonts_file(void);
int set_font_comm(const gui_xqt_font_def_struc *font_def, int trace);
int gui__xqt_find_font(const gui_xqt_font_def_struc *font_def);
const gui_xqt_font_def_struc *gui__xqt_font_entry(int index);
int gui__xqt_init_cjk_fonts(void);
int gui__xqt_init_hp_fonts(void);
void gui__xqt_set_app_font(void);
void *gui__xqt_create_fontset(const char *desc, void *old_font_p);
void gui__xqt_free_font(void *font);
void gui__xqt_match_font(const char *family, int latin, int bold, int italic);
int get_os_val(void);
int gui__xqt_print_font(void *font);
int gui__xqt_font_height(void *font, int *height, int *descent);
void gui__xqt_text_extent(void *font, const char *text, int *width, int *height);
int gui__xqt_text_width(void *font, const char *text, int len, int *width_p);
void gui__xqt_text_box(void *font, const char *text, int *width, int *height);
void gui__xqt_font_cell(void *font, int *width, int *height);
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

/* gui.h
 *     The GUI toolkit over Qt and the GUI layer: the application object and its
 *     event loop, the widget classes with their callbacks, fonts, drawing areas.
 * May call gen, csn, mat, dml and iol. Only this module's own sources see the Qt
 * classes (gui_qt_p.h); every other module passes widgets, fonts and pixmaps
 * around as untyped handles.
 * Statuses: gui_qt widget module 30501-30505, gui_xqt painting module 31501-31503.
 * A font handed out by gui__xqt_create_fontset belongs to the caller. */
#ifndef JOX_GUI_H
#define JOX_GUI_H

#include "gen.h"

/* ---- Status codes ---- */

#define GUI_QT_STATUS_ARG 30501     /* failed argument or widget-class check */
#define GUI_QT_STATUS_APP 30502     /* the application object cannot be made */
#define GUI_QT_STATUS_THROW 30503   /* a widget's construction threw */
#define GUI_QT_STATUS_PROP 30505    /* a property cannot be read */
#define GUI_XQT_STATUS_ARG 31501    /* failed argument, load or save */

/* ---- gui_x: the GUI layer (stand-in) ---- */

int gui__x_no_display(void);
void gui__x_set_no_display(int flag);

int gui__x_refresh_level(int flag);
int gui__x_refresh(void);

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

/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     start-up services do nothing and the event loop returns at once; the
 *     JPEG routines are not taken; the drawing refresh, the wait cursor and the
 *     progress popup record their calls for tests. */
#include "gui.h"

#include <cstdio>
#include <string>


int gui__xm_init(int flag, int colors)
{
    (void)flag;
    (void)colors;
    return E_OK;
}

void gui__xm_process_events(void) {}

int gui__xm_read_tips(const char *dir)
{
    (void)dir;
    return E_OK;
}

int gui__xm_main_loop(int page, gui_xm_before_rtn before, gui_xm_after_rtn after, gui_xm_timer_rtn timer, int period)
{
    (void)page;
    (void)before;
    (void)after;
    (void)timer;
    (void)period;
    return E_OK;
}

int gui__x_set_jpeg_rtns(void *write_rtn, void *read_rtn)
{
    (void)write_rtn;
    (void)read_rtn;
    return E_OK;
}

int gui__page_init(void *print_rtn, const char *print_prog)
{
    (void)print_rtn;
    (void)print_prog;
    return E_OK;
}

void gui__util_set_viewer(int flag)
{
    (void)flag;
}

int gui__util_help_init(const char *dir)
{
    (void)dir;
    return E_OK;
}

namespace {
std::string gui_trail;
int refresh_level = 0;
int progress_cancel = 0;

void gui_note(const std::string &s)
{
    gui_trail += s;
    gui_trail += ';';
}
} // namespace

const char *gui__standin_trail(void)
{
    return gui_trail.c_str();
}

void gui__standin_trail_clear(void)
{
    gui_trail.clear();
}

void gui__standin_progress_cancel(int flag)
{
    progress_cancel = flag;
}

/* gui_x: raises (1) or lowers (0) the drawing refresh level. */
int gui__x_refresh_level(int flag)
{
    refresh_level += flag ? 1 : -1;
    gui_note("refresh_level " + std::to_string(refresh_level));
    return refresh_level;
}

/* gui_x: flushes the drawing unless the refresh level holds it. */
int gui__x_refresh(void)
{
    gui_note(refresh_level < 0 ? "refresh held" : "refresh");
    return E_OK;
}

/* gui_page: the wait cursor, recorded only. */
void gui__page_set_watch_cursor(int flag)
{
    gui_note(flag ? "watch_cursor on" : "watch_cursor off");
}

/* gui_util: the progress popup, recorded only. */
int gui__util_progress_init(void)
{
    gui_note("progress_init");
    return E_OK;
}

int gui__util_progress_open(const char *title, int, int, int, int, int, int, int)
{
    gui_note(std::string("progress_open ") + (title ? title : ""));
    return E_OK;
}

int gui__util_progress_update(const char *title, const char *, int, int, int percent)
{
    gui_note(std::string("progress_update ") + (title ? title : "") + " " + std::to_string(percent));
    return E_OK;
}

int gui__util_progress_close(void)
{
    gui_note("progress_close");
    return E_OK;
}

int gui__util_progress_cancelled(void)
{
    return progress_cancel;
}

/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     start-up services do nothing; the JPEG routines are not taken; the wait
 *     cursor and the progress popup record their calls for tests; the option
 *     dialog answers 0 without showing. */
#include "gui.h"

#include <cstdio>
#include <string>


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

/* gui_qt: the modal option dialog, answered with 0 without showing. */
int gui__qt_option_dialog(const char *caption, const char *label, const char *const *options, int style, int *result)
{
    (void)caption;
    (void)label;
    (void)options;
    (void)style;
    if (L_PTR(result))
        *result = 0;
    return E_OK;
}

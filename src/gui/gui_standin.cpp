/* gui_standin.cpp
 *     Stand-ins for GUI-layer services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gui.h"

#include <cstdio>
#include <string>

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

/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     start-up services do nothing and the event loop returns at once; the
 *     no-display flag is a plain flag; the drawing refresh, the wait cursor and
 *     the progress popup record their calls for tests; fonts by description are
 *     made once and kept; pictures are read by path or from the pixmaps folder,
 *     unscaled. */
#include "gui_qt_p.h"

#include <QFile>
#include <QFont>
#include <QPixmap>
#include <map>
#include <string>

#include <cstdio>

static int no_display_flag = 0;

/* gui_x: the global no-display flag. */
int gui__x_no_display(void)
{
    return no_display_flag;
}

/* gui_x: sets the global no-display flag. */
void gui__x_set_no_display(int flag)
{
    no_display_flag = flag;
}

/* ---- Font cache and pictures of the GUI layer ---- */

/* gui_x: the font of a description, made once and kept for the run. */
void *gui__x_font_load(const char *desc)
{
    static std::map<std::string, void *> cache;
    if (desc == nullptr || desc[0] == '\0')
        return nullptr;
    auto it = cache.find(desc);
    if (it != cache.end())
        return it->second;
    void *f = gui__xqt_create_fontset(desc, nullptr);
    if (f != nullptr)
        cache[desc] = f;
    return f;
}

/* gui_x: a picture file by name (a path, or a name in the installation's
 * pixmaps folder, with or without ".xpm"); it keeps its own size. */
void *gui__x_read_pixmap_sized(const char *name, int width, int height, int *width_out, int *height_out)
{
    (void)width;
    (void)height;
    if (name == nullptr || name[0] == '\0' || gui__x_no_display())
        return nullptr;
    QStringList candidates;
    candidates << QString::fromLocal8Bit(name);
    const char *root = gen__kavro_get_root(nullptr);
    if (root != nullptr) {
        const QString dir = QString::fromLocal8Bit(root) + "/all/pixmaps/";
        candidates << dir + QString::fromLocal8Bit(name) << dir + QString::fromLocal8Bit(name) + ".xpm";
    }
    for (const QString &path : candidates) {
        if (!QFile::exists(path))
            continue;
        QPixmap *pm = new QPixmap(path);
        if (pm->isNull()) {
            delete pm;
            continue;
        }
        if (width_out)
            *width_out = pm->width();
        if (height_out)
            *height_out = pm->height();
        return pm;
    }
    return nullptr;
}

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

int gui__x_set_args(const gen_arg_struc *args, int num_args)
{
    (void)args;
    (void)num_args;
    return E_OK;
}

int gui__x_set_pixmaps_rtn(gui_x_pixmaps_rtn rtn)
{
    (void)rtn;
    return E_OK;
}

int gui__x_set_jpeg_rtns(void *write_rtn, void *read_rtn)
{
    (void)write_rtn;
    (void)read_rtn;
    return E_OK;
}

int gui__x_set_trans_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

int gui__x_set_path_rtn(gui_x_path_rtn rtn)
{
    (void)rtn;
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

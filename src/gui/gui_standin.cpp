/* gui_standin.cpp
 *     Stand-ins for GUI-layer services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gui.h"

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

#include "gui_qt_p.h"

#include <QFile>
#include <QFont>
#include <QPixmap>
#include <map>
#include <string>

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

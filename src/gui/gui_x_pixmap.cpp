/* gui_x_pixmap.cpp
 *     Pixmap files read through one cache keyed by name and colours, and the
 *     saving of a descriptor's drawing to an image file. */
#include "gui_qt_p.h"
#include "gui_x_p.h"

#include <QImage>
#include <QPixmap>
#include <map>
#include <vector>
#include <string>
#include <utility>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct pixmap_entry {
    char name[100];
    int fg, bg;
    int width, height;
    void *pixmap;
};
pixmap_entry *cache = nullptr;
int cache_num = 0, cache_alloc = 0;
gui_x_dir_rtn dir_cb = nullptr;
char placeholder;

/* The toolkit pictures gui__x_read_pixmap_sized hands out: one per cached
 * image, and per file named by its full path (read afresh each time) one per
 * content. Callers keep them, so they live as long as the program: held from
 * the heap, not destroyed at its end. */
struct shown_pictures {
    std::map<void *, QPixmap *> by_image;
    std::map<std::string, std::pair<QImage, QPixmap *>> by_file;
    std::vector<QPixmap *> retired; /* replaced, perhaps still in use */
};
shown_pictures &shown()
{
    static shown_pictures *s = new shown_pictures;
    return *s;
}

bool absolute(const char *name)
{
    return name[0] == '/' || (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) &&
                              name[1] == ':');
}

void *read_cached(const char *name, int fg, int bg, int *width, int *height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (!L_PTR(name))
        return nullptr;
    if (gui__x_no_display())
        return &placeholder;
    if (std::strncmp(name, "qttb_", 5) == 0 || std::strncmp(name, "qtsb_", 5) == 0)
        name += 5;
    int fgp = fg == -1 ? -1 : gui__x_color_pixel(fg);
    int bgp = bg == -1 ? -1 : gui__x_color_pixel(bg);
    char file_path[512];
    bool abs = absolute(name);
    if (abs) {
        GEN_CHECK((STRLEN(name) <= (sizeof(file_path) - 1)));
        std::snprintf(file_path, sizeof(file_path), "%s", name);
    } else {
        for (int i = 0; i < cache_num; i++)
            if (std::strcmp(cache[i].name, name) == 0 && (fgp == -1 || (cache[i].fg == fgp && cache[i].bg == bgp))) {
                if (width)
                    *width = cache[i].width;
                if (height)
                    *height = cache[i].height;
                return cache[i].pixmap;
            }
        char dir[512];
        if (gui_x_pixmaps_dir_of(dir) != 0)
            return nullptr;
        const std::string joined = std::string(dir) + "/" + name;
        std::snprintf(file_path, sizeof(file_path), "%s", joined.c_str());
    }
    void *pixmap = nullptr;
    int w = 0, h = 0;
    int status = 1;
    if (!gui__xqt_deep_color()) {
        char path8[520];
        std::snprintf(path8, sizeof(path8), "%s%s", file_path, ".8bit");
        status = gui__xqt_read_pixmap(path8, &w, &h, &pixmap);
    }
    if (status != 0)
        status = gui__xqt_read_pixmap(file_path, &w, &h, &pixmap);
    if (status != 0 || pixmap == nullptr) {
        GEN_CHECK((status == 0));
        gen__log_report("INTERNAL", "Cannot read pixmap %s", file_path);
        return nullptr;
    }
    if (!abs)
        gui_x_pixmap_cache_add(name, fgp, bgp, w, h, pixmap);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return pixmap;
}
} // namespace

/* Enters a pixmap in the cache under a relative name. */
void gui_x_pixmap_cache_add(const char *name, int fg, int bg, int width, int height, void *pixmap)
{
    if (!L_PTR(name))
        return;
    if (cache_num >= cache_alloc) {
        int inc = cache_alloc * 2;
        inc = inc < 50 ? 50 : inc > 1000000 ? 1000000 : inc;
        void *nb = GEN_REALLOC(cache, sizeof(pixmap_entry) * (cache_alloc + inc));
        if (!L_PTR(nb))
            return;
        cache = (pixmap_entry *)nb;
        cache_alloc += inc;
    }
    pixmap_entry *e = &cache[cache_num++];
    std::snprintf(e->name, sizeof(e->name), "%s", name);
    e->fg = fg;
    e->bg = bg;
    e->width = width;
    e->height = height;
    e->pixmap = pixmap;
}

/* Takes a pixmap that is being deleted out of the cache. */
void gui_x_pixmap_cache_drop(void *pixmap)
{
    for (int i = 0; i < cache_num; i++)
        if (cache[i].pixmap == pixmap) {
            cache[i] = cache[--cache_num];
            i--;
        }
}

void *gui__x_read_pixmap(const char *name, int fg, int bg, int *width, int *height)
{
    (void)fg;
    (void)bg;
    return read_cached(name, -1, -1, width, height);
}

void *gui__x_read_pixmap_colors(const char *name, int fg, int bg, int *width, int *height)
{
    return read_cached(name, fg, bg, width, height);
}

/* gui__x_read_pixmap_sized
 *     The picture of gui__x_read_pixmap as the widgets show it (a toolkit
 *     picture made once per cached image); the given size is not applied.
 *     The module keeps every picture it hands out: callers never free one. */
void *gui__x_read_pixmap_sized(const char *name, int width, int height, int *width_out, int *height_out)
{
    (void)width;
    (void)height;
    void *img = read_cached(name, -1, -1, width_out, height_out);
    if (img == nullptr || gui__x_no_display())
        return img;
    shown_pictures &s = shown();
    auto it = s.by_image.find(img);
    if (it != s.by_image.end())
        return it->second;
    bool cached = false;
    for (int i = 0; i < cache_num && !cached; i++)
        cached = cache[i].pixmap == img;
    if (cached) {
        QPixmap *pm = new QPixmap(QPixmap::fromImage(*static_cast<ZDrawPixmap *>(img)));
        s.by_image[img] = pm;
        return pm;
    }
    /* every page built reads its tool bar's files again: the same picture
     * gets the picture handed out before */
    const QImage image = *static_cast<ZDrawPixmap *>(img);
    gui__xqt_free_pixmap(img);
    auto f = s.by_file.find(name);
    if (f != s.by_file.end() && f->second.first == image)
        return f->second.second;
    QPixmap *pm = new QPixmap(QPixmap::fromImage(image));
    if (f != s.by_file.end()) {
        s.retired.push_back(f->second.second);
        f->second = {image, pm};
    } else {
        s.by_file.emplace(name, std::make_pair(image, pm));
    }
    return pm;
}

int gui__x_read_pixmap_raw(const char *name, int unused1, int unused2, void **pixmap_p, int *width, int *height)
{
    (void)unused1;
    (void)unused2;
    GEN_ASSERT(L_PTR(name) && L_PTR(pixmap_p), 30001);
    int w = 0, h = 0;
    *pixmap_p = nullptr;
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__xqt_read_pixmap(name, &w, &h, pixmap_p));
    if (width)
        *width = w;
    if (height)
        *height = h;
    return E_OK;
}

int gui__x_free_pixmap(void *pixmap)
{
    GEN_ASSERT((L_PTR(pixmap)), 30001);
    if (gui__x_no_display() || pixmap == &placeholder)
        return E_OK;
    gui_x_pixmap_cache_drop(pixmap);
    /* its toolkit picture stays (it may be shown), but a later image at the
     * same address must not find it */
    shown_pictures &s = shown();
    auto it = s.by_image.find(pixmap);
    if (it != s.by_image.end()) {
        s.retired.push_back(it->second);
        s.by_image.erase(it);
    }
    return gui__xqt_free_pixmap(pixmap);
}

/* The pixmaps directory: the registered routine's answer, or the one of the
 * start-up arguments. Returns the routine's refusal. */
int gui_x_pixmaps_dir_of(char dir[512])
{
    if (dir_cb)
        return dir_cb(dir);
    std::snprintf(dir, 512, "%s", gui__x_pixmaps_dir());
    return E_OK;
}

int gui__x_set_dir_cb(gui_x_dir_rtn rtn)
{
    dir_cb = rtn;
    return E_OK;
}

bool gui__x_pcmap(void)
{
    return std::getenv("PCMAP") != nullptr;
}

/* ---- saving a drawing ---- */

int gui__x_save(int gd, const char *file_path, const char *format)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    GEN_ASSERT((L_PTR(file_path)), 30001);
    GEN_ASSERT((L_PTR(format)), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    if (draw->kind == GUI_X_KIND_PIXMAP)
        return gui__xqt_save_pixmap(draw->target, file_path, format);
    return gui__xqt_save_window(draw->target, file_path, format);
}

int gui__x_save_xpm(int gd, const char *file_path)
{
    return gui__x_save(gd, file_path, "XPM");
}

int gui__x_save_window_xpm(int gd, const char *file_path)
{
    return gui__x_save(gd, file_path, "XPM");
}

/* gui__x_save_gif
 *     GIF cannot be written by the toolkit: always 31501. */
int gui__x_save_gif(int gd, const char *file_path)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    GEN_ASSERT((L_PTR(file_path)), 30001);
    return GUI_XQT_STATUS_ARG;
}

int gui__x_save_jpeg(int gd, const char *file_path)
{
    return gui__x_save(gd, file_path, "JPEG");
}

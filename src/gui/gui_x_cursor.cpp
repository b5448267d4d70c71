/* gui_x_cursor.cpp
 *     Mouse cursors made from descriptions (standard shapes or a bitmap and a
 *     mask file) through one cache, setting a widget's cursor, and moving the
 *     mouse pointer to a world point or by a pixel offset. */
#include "gui_x_p.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct cursor_entry {
    gui_x_cursor_struc desc;
    void *cursor;
};

cursor_entry *cache = nullptr;
int cache_num = 0, cache_alloc = 0;

void *find(const gui_x_cursor_struc *c)
{
    for (int i = 0; i < cache_num; i++) {
        const gui_x_cursor_struc &e = cache[i].desc;
        if (e.kind != c->kind)
            continue;
        if (c->kind == 0 && e.shape == c->shape)
            return cache[i].cursor;
        if (c->kind == 1 && std::strcmp(e.bitmap, c->bitmap) == 0 && std::strcmp(e.mask, c->mask) == 0 &&
            e.extra1 == c->extra1 && e.extra2 == c->extra2)
            return cache[i].cursor;
    }
    return nullptr;
}

int add(const gui_x_cursor_struc *c, void *cursor)
{
    if (cache_num == cache_alloc) {
        int grow = cache_alloc * 2;
        if (grow < 20)
            grow = 20;
        if (grow > 1000000)
            grow = 1000000;
        cursor_entry *_new_buf = (cursor_entry *)GEN_REALLOC(cache, (size_t)(cache_alloc + grow) * sizeof(cursor_entry));
        GEN_ASSERT(L_PTR(_new_buf), GUI_X_STATUS_ALLOC);
        cache = _new_buf;
        cache_alloc += grow;
    }
    cache[cache_num].desc = *c;
    cache[cache_num].cursor = cursor;
    cache_num++;
    return E_OK;
}

} // namespace

/* gui__x_create_cursor
 *     The cursor of a description: kind 0 a standard shape, kind 1 a bitmap
 *     and a mask file of the pixmaps directory with a hot spot. Made once.
 * Returns 0, 30001 (bad kind, missing file name, no cursor) or 30002. */
int gui__x_create_cursor(const gui_x_cursor_struc *cursor_struc, void **cursor_p)
{
    GEN_ASSERT((L_PTR (cursor_struc) && L_PTR (cursor_p)), GUI_X_STATUS_ARG);
    *cursor_p = nullptr;
    if (gui__x_no_display())
        return E_OK;
    void *cursor = find(cursor_struc);
    if (cursor) {
        *cursor_p = cursor;
        return E_OK;
    }
    if (cursor_struc->kind == 0) {
        cursor = gui__xqt_create_cursor(cursor_struc->shape);
    } else if (cursor_struc->kind == 1) {
        const char *name = cursor_struc->bitmap;
        GEN_ASSERT((name[0] != 0), GUI_X_STATUS_ARG);
        name = cursor_struc->mask;
        GEN_ASSERT((name[0] != 0), GUI_X_STATUS_ARG);
        char dir[512];
        GEN_RAISE(gui_x_pixmaps_dir_of(dir));
        std::string bitmap = std::string(dir) + "/" + cursor_struc->bitmap;
        std::string mask = std::string(dir) + "/" + cursor_struc->mask;
        cursor = gui__xqt_create_bitmap_cursor(mask.c_str(), bitmap.c_str(), cursor_struc->shape, cursor_struc->y);
    } else {
        GEN_ASSERT((0), GUI_X_STATUS_ARG);
    }
    GEN_ASSERT((cursor != NULL), GUI_X_STATUS_ARG);
    *cursor_p = cursor;
    GEN_RAISE(add(cursor_struc, cursor));
    return E_OK;
}

/* gui__x_set_cursor
 *     Gives a widget the cursor, hidden or shown. */
int gui__x_set_cursor(void *win, void *cursor)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((L_PTR (win)), GUI_X_STATUS_ARG);
    GEN_ASSERT((L_PTR (cursor)), GUI_X_STATUS_ARG);
    gui__xqt_set_cursor(win, cursor);
    return E_OK;
}

/* gui__x_warp_pointer
 *     Moves the mouse pointer onto a world point of a window descriptor;
 *     nothing happens when the point is off the 16-bit pixel range. */
int gui__x_warp_pointer(int gd, int x, int y)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), GUI_X_STATUS_ARG);
    const gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), GUI_X_STATUS_ARG);
    gui_x_apply_trans(draw, &x, &y);
    int px, py;
    if (gui_x_to_win(draw, x, y, &px, &py, nullptr, nullptr))
        return E_OK;
    if (draw->kind != GUI_X_KIND_WINDOW)
        return E_OK;
    int gx = 0, gy = 0;
    gui__qt_map_point(draw->target, px, py, &gx, &gy, 0);
    GEN_RAISE(gui__qt_set_pointer(draw->target, gx, gy));
    return E_OK;
}

/* gui__x_move_pointer
 *     Moves the mouse pointer by a pixel offset. */
int gui__x_move_pointer(int gd, int dx, int dy)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), GUI_X_STATUS_ARG);
    const gui_x_draw_struc *draw = gui_x_slot(gd);
    int x = 0, y = 0;
    GEN_RAISE(gui__qt_get_pointer(draw->target, &x, &y));
    GEN_RAISE(gui__qt_set_pointer(draw->target, x + dx, y + dy));
    return E_OK;
}

/* gui__x_is_shown
 *     Whether the descriptor's widget is visible, shown and not hidden. */
int gui__x_is_shown(int gd, bool *shown)
{
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), GUI_X_STATUS_ARG);
    GEN_ASSERT(L_PTR(shown), GUI_X_STATUS_ARG);
    *shown = false;
    if (gui__x_no_display())
        return E_OK;
    const gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->device == GUI_X_DEV_NONE || draw->kind != GUI_X_KIND_WINDOW)
        return E_OK;
    int flag = 0;
    gui__xqt_widget_shown(draw->target, &flag);
    *shown = flag != 0;
    return E_OK;
}

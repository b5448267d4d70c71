/* gui_x_drawing.cpp
 *     Standalone drawing areas: a drawing area of its own (top level or
 *     placed in a parent) with an off-screen buffer and a window descriptor,
 *     drawn in the editor colours, saved to an image file when closed. */
#include "gui_qt_p.h"
#include "gui_x_p.h"

namespace
{

bool defer_delete = false;

/* The editor colours of the colours file on the planes; without a colours
 * file the planes keep their colours. */
void take_colors(void)
{
    int colors[8];
    if (gui__x_read_colors(-1, colors) == E_OK)
        gui__x_set_plane_colors(colors, 8);
}

int open_area(int *gd_p, const int lim[4], int width, int height, void *parent, bool placed, int x, int y,
              void **widget_p, bool *ok_p)
{
    GEN_ASSERT(L_PTR(gd_p), GUI_X_STATUS_ARG);
    GEN_ASSERT(L_PTR(lim), GUI_X_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), GUI_X_STATUS_ARG);
    *gd_p = -1;
    *ok_p = false;
    if (gui__x_no_display())
        return E_OK;
    void *w = nullptr;
    GEN_RAISE(gui__qt_create_draw_area(parent, "da", nullptr, 0, 0, &w, nullptr));
    if (placed) {
        GEN_RAISE(gui__qt_draw_area_check(w));
        GEN_RAISE(gui__qt_draw_area_place(w, x, y));
    }
    GEN_RAISE(gui__qt_draw_area_set_size(w, width, height));
    GEN_RAISE(gui__qt_resize(w, width, height));
    int got_w = 0, got_h = 0;
    gui__xqt_widget_size(w, &got_w, &got_h);
    *ok_p = got_w == width && got_h == height;
    GEN_RAISE(gui__x_create_window(w, 0, 0, gd_p));
    GEN_RAISE(gui__x_update_size(*gd_p));
    GEN_RAISE(gui__x_set_limits(*gd_p, lim));
    take_colors();
    gui__x_refresh();
    gui__x_process_events();
    if (L_PTR(widget_p))
        *widget_p = w;
    return E_OK;
}

} // namespace

/* gui__x_open_drawing
 *     A top-level drawing area of width x height pixels with its descriptor
 *     set to the limits; *ok_p tells whether the buffer got that size. */
int gui__x_open_drawing(int *gd_p, const int lim[4], int width, int height, void **widget_p, bool *ok_p)
{
    return open_area(gd_p, lim, width, height, nullptr, false, 0, 0, widget_p, ok_p);
}

/* gui__x_open_drawing_in
 *     The same, placed at (x, y) of a parent widget. */
int gui__x_open_drawing_in(int *gd_p, const int lim[4], int width, int height, void *parent, int x, int y,
                           void **widget_p, bool *ok_p)
{
    return open_area(gd_p, lim, width, height, parent, true, x, y, widget_p, ok_p);
}

/* gui__x_close_drawing
 *     Saves the drawing (unless no_save), destroys the descriptor and deletes
 *     the area. A failed save or destruction is returned with the area left. */
int gui__x_close_drawing(int gd, const char *file_path, const char *format, bool no_save)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), GUI_X_STATUS_ARG);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), GUI_X_STATUS_ARG);
    void *w = draw->target;
    if (defer_delete)
        gui__qt_draw_area_hand_over(w);
    if (!no_save)
        GEN_RAISE(gui__x_save(gd, file_path, format));
    GEN_RAISE(gui__x_destroy(gd));
    gui__qt_draw_area_set_size(w, 0, 0);
    if (defer_delete)
        gui__qt_destroy(w);
    else
        delete zWidget(w);
    take_colors();
    gui__x_refresh();
    gui__x_process_events();
    return E_OK;
}

/* gui__x_print_drawing
 *     With deferred deletion, hands the area to the toolkit. */
int gui__x_print_drawing(int gd)
{
    if (gui__x_no_display() || !defer_delete)
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), GUI_X_STATUS_ARG);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), GUI_X_STATUS_ARG);
    GEN_RAISE(gui__qt_draw_area_hand_over(draw->target));
    return E_OK;
}

void gui__x_set_defer_delete(bool flag)
{
    defer_delete = flag;
}

bool gui__x_get_defer_delete(void)
{
    return defer_delete;
}

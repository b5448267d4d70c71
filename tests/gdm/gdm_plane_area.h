/* gdm_plane_area.h
 *     A 200 x 200 plane-mode drawing area showing the world box (0, 0) to
 *     (200000, 200000): 1,000 units a pixel, pixel (px, py) at world
 *     (1000 px, 1000 (200 - py)); what each plane holds is read from the
 *     area's planes. Plane colours: black background, planes 1 to 7 in the
 *     editor's built-in colours. */
#ifndef JOX_TEST_GDM_PLANE_AREA_H
#define JOX_TEST_GDM_PLANE_AREA_H

#include "gui/gui_test_app.h"

#include <cstdio>

struct gdm_plane_area {
    ZDrawArea *area = nullptr;
    int gd = -1;

    gdm_plane_area()
    {
        testApp();
        static char dir[LEN_PATH + 1];
        std::snprintf(dir, sizeof(dir), "%s/installation/all/pixmaps", jox_test_source_dir());
        const gen_arg_struc args[1] = {{"Gui_xNpixmapsDir", dir}};
        EXPECT_EQ(gui__x_set_args(args, 1), E_OK);
        const int colors[8] = {0, 990000, 99, 9900, 990099, 999900, 999999, 999999};
        EXPECT_EQ(gui__x_set_plane_colors(colors, 8), E_OK);
        void *w = nullptr;
        EXPECT_EQ(gui__qt_create_draw_area(nullptr, "da", nullptr, 0, 0, &w, nullptr), E_OK);
        area = static_cast<ZDrawArea *>(zWidget(w));
        gui__qt_draw_area_set_size(w, 200, 200);
        area->resize(200, 200);
        EXPECT_EQ(gui__x_create_window(w, 0, 0, &gd), E_OK);
        EXPECT_EQ(gui__x_update_size(gd), E_OK);
        const int box[4] = {0, 0, 200000, 200000};
        EXPECT_EQ(gui__x_set_limits(gd, box), E_OK);
        EXPECT_EQ(gui__x_plane_mode(gd), E_OK);
    }
    ~gdm_plane_area()
    {
        gui__x_destroy(gd);
        delete area;
    }

    /* whether plane n holds pixel (x, y) */
    bool set(int plane, int x, int y) const
    {
        const QImage &b = area->planes[plane].bits;
        return !b.isNull() && (b.pixel(x, y) & 0xffffff) != 0;
    }

    /* the share of set pixels of plane n in a pixel box */
    double share(int plane, int x0, int y0, int x1, int y1) const
    {
        int on = 0, all = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++, all++)
                on += set(plane, x, y);
        return (double)on / all;
    }

    /* plane n fully set, as an earlier drawing could leave it */
    void fill(int plane) const
    {
        EXPECT_EQ(gui__x_set_plane(gd, 1 << (plane - 1)), E_OK);
        EXPECT_EQ(gui__x_set_fg_index(gd, 1 << (plane - 1)), E_OK);
        EXPECT_EQ(gui__x_set_pattern(gd, 0, nullptr), E_OK);
        EXPECT_EQ(gui__x_rect(gd, 0, 0, 200000, 200000, 2), E_OK);
    }
};

#endif

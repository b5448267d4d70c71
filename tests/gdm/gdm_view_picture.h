/* gdm_view_picture.h
 *     What a graphic view shows: the title and the drawing area of the view
 *     in a popup's page, and the nested-step outlines and datum crosses in
 *     its picture, which the views draw in their steps colour 16, the colour
 *     of plane 5. Square outlines are given by their lower left corner and
 *     their side in world units; a panel step is built in memory. */
#ifndef JOX_TEST_GDM_VIEW_PICTURE_H
#define JOX_TEST_GDM_VIEW_PICTURE_H

#include "dml.h"
#include "gdm.h"
#include "gui.h"
#include "gui_qt_p.h"

#include <QImage>
#include <QLabel>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using gdm_test_squares = std::vector<std::array<int, 3>>;

/* The window of a page. */
inline QWidget *gdm_test_page_window(int pd)
{
    void *w = nullptr;
    EXPECT_EQ(gui__page_get_main_widget(pd, &w), E_OK);
    return zWidget(w);
}

/* The text of the "title" label of the view in a page; "<none>" when the
 * view has no title line. */
inline std::string gdm_test_view_title(int pd)
{
    QWidget *window = gdm_test_page_window(pd);
    const QLabel *title = window ? window->findChild<QLabel *>("title") : nullptr;
    return title ? title->text().toStdString() : std::string("<none>");
}

/* The drawing descriptor of a view. */
inline int gdm_test_view_gd(int view)
{
    gdm_view_info_struc info{};
    EXPECT_EQ(gdm__gdisp_view_info(view, &info), E_OK);
    return info.gd;
}

/* The drawing area of the view in a page. */
inline ZDrawArea *gdm_test_view_area(int pd)
{
    QWidget *window = gdm_test_page_window(pd);
    return window ? window->findChild<ZDrawArea *>("da") : nullptr;
}

/* A square profile of a step from (0, 0). */
inline void gdm_test_square_profile(int stpid, int side)
{
    dml_prf_set_struc req = {};
    req.kind = DML_PRF_SET_RECT;
    req.width = req.height = side;
    ASSERT_EQ(dml__stp_prf_set(stpid, &req), E_OK);
}

/* A panel's table: the step placed n x n, the first at (at, at), pitch
 * apart; the squares of the placed profiles (of the side given) are added
 * to *squares. */
inline void gdm_test_place(int panel, int stpid, int at, int pitch, int n, int side, gdm_test_squares *squares)
{
    dml_sr_line_struc line = {};
    line.id = stpid;
    line.x = line.y = at;
    line.dx = line.dy = pitch;
    line.nx = line.ny = n;
    dml_sr_struc sr = {&line, 1};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            squares->push_back({at + i * pitch, at + j * pitch, side});
}

/* The views' steps colour as the picture shows it. */
inline QRgb gdm_test_steps_colour()
{
    int pixel = 0;
    EXPECT_EQ(gui__x_plane_color(5, &pixel), E_OK);
    return (QRgb)pixel & 0xffffff;
}

/* The pixels of the steps colour in a box of window pixels (cut to the
 * picture). */
inline int gdm_test_steps_in(const QImage &pic, int x0, int y0, int x1, int y1)
{
    const QRgb steps = gdm_test_steps_colour();
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, pic.height() - 1); y++)
        for (int x = std::max(x0, 0); x <= std::min(x1, pic.width() - 1); x++)
            n += (pic.pixel(x, y) & 0xffffff) == steps;
    return n;
}

/* The pixels of the steps colour within 3 pixels of a world point. */
inline int gdm_test_steps_near(int gd, const QImage &pic, int x, int y)
{
    int px = 0, py = 0;
    EXPECT_EQ(gui__x_world_to_win(gd, x, y, &px, &py), E_OK);
    return gdm_test_steps_in(pic, px - 3, py - 3, px + 3, py + 3);
}

/* The middles of the left and the top side of each square where the
 * picture shows no outline, as "x,y;" in tenths of an inch (10,160,000
 * world units an inch); empty when every outline shows. */
inline std::string gdm_test_missing_outlines(int gd, const QImage &pic, const gdm_test_squares &squares)
{
    const int tenth = 1016000;
    std::string missing;
    for (const auto &sq : squares) {
        const int sides[2][2] = {{sq[0], sq[1] + sq[2] / 2}, {sq[0] + sq[2] / 2, sq[1] + sq[2]}};
        for (const auto &p : sides)
            if (gdm_test_steps_near(gd, pic, p[0], p[1]) == 0)
                missing += std::to_string(p[0] / tenth) + "," + std::to_string(p[1] / tenth) + ";";
    }
    return missing;
}

#endif

/* The refresh level on a window descriptor in plane mode: held while the
 * level is below 0, the changed planes put back once it is raised to 0. */
#include "gui_test_app.h"

namespace
{

struct window_descriptor {
    ZDrawArea *area = nullptr;
    int gd = -1;
    window_descriptor()
    {
        void *w = nullptr;
        EXPECT_EQ(gui__qt_create_draw_area(nullptr, "da", nullptr, 0, 0, &w, nullptr), 0);
        area = static_cast<ZDrawArea *>(zWidget(w));
        gui__qt_draw_area_set_size(w, 40, 30);
        area->resize(40, 30);
        EXPECT_EQ(gui__x_create_window(w, 0, 0, &gd), 0);
        EXPECT_EQ(gui__x_update_size(gd), 0);
    }
    ~window_descriptor()
    {
        gui__x_destroy(gd);
        delete area;
    }
    QRgb at(int x, int y) const { return area->pixmap.pixel(x, y) & 0xffffff; }
};

} // namespace

TEST(gui_x_refresh, held_below_level_0_and_recombined_when_raised)
{
    testApp();
    const int colors[8] = {999999, 990000, 9900, 99, 999900, 990099, 9999, 505050};
    ASSERT_EQ(gui__x_set_plane_colors(colors, 8), 0);
    window_descriptor a;
    ASSERT_EQ(gui__x_set_plane(a.gd, 1), 0);
    ASSERT_EQ(gui__x_rect(a.gd, 10, 10, 10, 10, 2), 0);
    ASSERT_EQ(gui__x_set_plane(a.gd, 2), 0);
    ASSERT_EQ(gui__x_rect(a.gd, 15, 5, 10, 10, 2), 0);
    const QRgb bg = a.at(1, 1);

    EXPECT_EQ(gui__x_refresh_level(0), -1);
    EXPECT_EQ(gui__x_refresh(), 0);
    EXPECT_EQ(a.at(14, 14), bg) << "a held refresh combines nothing";

    EXPECT_EQ(gui__x_refresh_level(1), 0);
    EXPECT_EQ(gui__x_refresh(), 0);
    const QRgb plane1 = a.at(12, 12), both = a.at(17, 17);
    EXPECT_NE(plane1, bg);
    EXPECT_NE(both, plane1);
    EXPECT_EQ(a.at(1, 1), bg);

    /* the same drawing refreshed at once gives the same window */
    window_descriptor b;
    gui__x_set_plane(b.gd, 1);
    gui__x_rect(b.gd, 10, 10, 10, 10, 2);
    gui__x_set_plane(b.gd, 2);
    gui__x_rect(b.gd, 15, 5, 10, 10, 2);
    EXPECT_EQ(gui__x_refresh(), 0);
    EXPECT_EQ(b.area->pixmap, a.area->pixmap);

    /* a second refresh without drawing changes nothing */
    const QImage before = a.area->pixmap;
    EXPECT_EQ(gui__x_refresh(), 0);
    EXPECT_EQ(a.area->pixmap, before);
}

TEST(gui_x_refresh, an_area_destroyed_with_its_window_is_left_alone_until_its_owner_lets_go)
{
    testApp();
    const int colors[8] = {999999, 990000, 9900, 99, 999900, 990099, 9999, 505050};
    ASSERT_EQ(gui__x_set_plane_colors(colors, 8), 0);
    QWidget *window = new QWidget;
    void *w = nullptr;
    ASSERT_EQ(gui__qt_create_draw_area(window, "da", nullptr, 0, 0, &w, nullptr), 0);
    int gd = -1;
    ASSERT_EQ(gui__x_create_window(w, 0, 0, &gd), 0);
    ASSERT_EQ(gui__x_set_plane(gd, 1), 0);
    ASSERT_EQ(gui__x_rect(gd, 2, 2, 5, 5, 2), 0);
    delete window; /* the area goes with it; its owner still holds gd */
    EXPECT_EQ(gui__x_refresh(), 0) << "the refresh of every area does not touch the dead one";
    EXPECT_EQ(gui__x_rect(gd, 2, 2, 5, 5, 2), 0);
    EXPECT_EQ(gui__x_refresh(), 0);

    /* a new area does not take the number while the owner holds it */
    window_descriptor other;
    EXPECT_NE(other.gd, gd);
    EXPECT_EQ(gui__x_destroy(gd), 0);
    ASSERT_EQ(gui__x_set_plane(other.gd, 1), 0);
    ASSERT_EQ(gui__x_rect(other.gd, 10, 10, 10, 10, 2), 0);
    EXPECT_EQ(gui__x_refresh(), 0);
    EXPECT_NE(other.at(12, 12), other.at(1, 1)) << "the live area still draws";
}

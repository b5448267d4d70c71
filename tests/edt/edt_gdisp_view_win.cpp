/* The view services of a real editor window on the sample job's pcb (0..3
 * inch profile, datum at 0, 0), offscreen: the display transform and its
 * orientation picture, layers placed into the display slots, a box shown in
 * a new pop-view, the overview area and the coordinates element. What the
 * user sees is read from the saved pictures of "main_da" and "overview_da". */
#include "edt_win_util.h"
#include "jox/jox_edt_fixture.h"

#include <QAbstractButton>
#include <cmath>

using namespace edt_fx;

namespace {

class View : public Editor
{
protected:
    /* Shows a world box (inches) in the main area and redraws. */
    void view(double x1, double y1, double x2, double y2)
    {
        const int box[4] = {(int)std::lround(x1 * U), (int)std::lround(y1 * U), (int)std::lround(x2 * U),
                            (int)std::lround(y2 * U)};
        ASSERT_EQ(gui__x_set_limits(edt()->main_da[0].gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
    }
    /* The pixel of a world point (inches) in a drawing area. */
    static QPoint at(int gd, double x, double y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, (int)std::lround(x * U), (int)std::lround(y * U), &px, &py), E_OK);
        return {px, py};
    }
    static QRgb plane(int n)
    {
        int c = 0;
        EXPECT_EQ(gui__x_plane_color(n, &c), E_OK);
        return (QRgb)c & 0xffffff;
    }
    static QRgb rgb(const QImage &img, QPoint p)
    {
        return img.pixel(p) & 0xffffff;
    }
    /* The picture the orientation button shows, and the one of a file. */
    QImage orientation_shown()
    {
        QAbstractButton *b = qobject_cast<QAbstractButton *>(widget("display_trans"));
        EXPECT_NE(b, nullptr);
        return b ? b->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    static QImage orientation_file(const char *name)
    {
        return QImage(QString::fromStdString(std::string(JOX_SOURCE_DIR) + "/installation/all/pixmaps/" + name))
            .convertToFormat(QImage::Format_ARGB32);
    }
};

/* ---- display transform ---- */

TEST_F(View, a_quarter_turn_on_a_mirrored_display_adds_three_turns)
{
    ASSERT_EQ(run_edt("display_transform,angle=0,mirror=yes"), E_OK);
    EXPECT_EQ(edt()->disp_trans.angle, 0);
    EXPECT_EQ(edt()->disp_trans.mirror, 1);
    ASSERT_EQ(run_edt("display_transform,angle=90,mirror=no"), E_OK);
    EXPECT_EQ(edt()->disp_trans.angle, 3);
    EXPECT_EQ(edt()->disp_trans.mirror, 1);
    EXPECT_EQ(orientation_shown(), orientation_file("edt_vieworient_270m"));
    ASSERT_EQ(run_edt("display_transform_reset"), E_OK);
    EXPECT_EQ(edt()->disp_trans.angle, 0);
    EXPECT_EQ(edt()->disp_trans.mirror, 0);
    EXPECT_EQ(orientation_shown(), orientation_file("edt_vieworient_0"));
    EXPECT_NE(orientation_file("edt_vieworient_0"), orientation_file("edt_vieworient_270m"));
}

TEST_F(View, a_turn_with_the_mirror_turns_first_and_keeps_the_view_centre)
{
    view(-0.5, -0.5, 3.5, 3.5);
    const int gd = edt()->main_da[0].gd;
    int cx = 0, cy = 0;
    ASSERT_EQ(gui__x_get_center(gd, &cx, &cy), E_OK);
    const QPoint datum_before = at(gd, 0, 0);
    ASSERT_EQ(run_edt("display_transform,angle=90,mirror=yes"), E_OK);
    EXPECT_EQ(edt()->disp_trans.angle, 1) << "turned while not yet mirrored";
    EXPECT_EQ(edt()->disp_trans.mirror, 1);
    int cx2 = 0, cy2 = 0;
    ASSERT_EQ(gui__x_get_center(gd, &cx2, &cy2), E_OK);
    EXPECT_NEAR(cx2, cx, U / 100);
    EXPECT_NEAR(cy2, cy, U / 100);
    /* the datum mark follows the step to another corner of the screen */
    settle();
    const QImage img = saved("main_da");
    const QPoint datum_after = at(gd, 0, 0);
    EXPECT_GT((datum_after - datum_before).manhattanLength(), 100);
    EXPECT_NE(rgb(img, datum_after), plane0() & 0xffffff);
    ASSERT_EQ(run_edt("display_transform_reset"), E_OK);
}

/* ---- display slots, boxes ---- */

/* Two layers shown while all four slots hold others take the first two
 * slots in list order; without keeping the others, these leave the display. */
TEST_F(View, listed_layers_take_the_first_slots_of_layers_kept_on_display)
{
    int ids[4];
    const char *names[4] = {"top", "bot", "drill", "doc"};
    for (int i = 0; i < 4; i++) {
        ids[i] = NULL_DID;
        ASSERT_EQ(edt__lyr_find_by_name(edt_num, names[i], &ids[i]), E_OK);
        ASSERT_NE(ids[i], NULL_DID) << names[i];
        ASSERT_EQ(edt__glyrs_display_lyr(edt_num, ids[i], 1, i), E_OK);
    }
    int listed[2] = {NULL_DID, NULL_DID};
    for (int &l : listed)
        ASSERT_EQ(dml__data_tmp_lyr_create(PCB, &l), E_OK);
    ASSERT_EQ(edt__gdisp_display_lyrs(edt_num, 1, listed, 2), E_OK);
    EXPECT_EQ(edt()->disp_lyr[0], listed[0]);
    EXPECT_EQ(edt()->disp_lyr[1], listed[1]);
    EXPECT_EQ(edt()->disp_lyr[2], ids[2]);
    EXPECT_EQ(edt()->disp_lyr[3], ids[3]);
    ASSERT_EQ(edt__gdisp_display_lyrs(edt_num, 0, listed, 2), E_OK);
    EXPECT_EQ(edt()->disp_lyr[0], listed[0]);
    EXPECT_EQ(edt()->disp_lyr[1], listed[1]);
    EXPECT_EQ(edt()->disp_lyr[2], NULL_DID);
    EXPECT_EQ(edt()->disp_lyr[3], NULL_DID);
    ASSERT_EQ(edt__glyrs_clear_layers(edt_num), E_OK);
    for (int l : listed)
        dml__data_delete(l);
}

TEST_F(View, a_box_shown_in_a_pop_view_opens_pop_view_one)
{
    int pv = -1;
    const mat_limits_struc box{U / 2, U / 2, U, U};
    ASSERT_EQ(edt__gdisp_show_box(edt_num, &pv, 2, &box), E_OK);
    settle();
    EXPECT_EQ(pv, 1);
    ASSERT_GE(edt()->main_da[1].page, 0);
    int w = 0, h = 0;
    ASSERT_GE(edt()->main_da[1].gd, 0);
    ASSERT_EQ(gui__x_get_size(edt()->main_da[1].gd, &w, &h), E_OK);
    EXPECT_EQ(w, 295);
    EXPECT_EQ(h, 248);
    /* a turn of the display keeps the world region the pop-view shows */
    int cx = 0, cy = 0;
    ASSERT_EQ(gui__x_get_center(edt()->main_da[1].gd, &cx, &cy), E_OK);
    ASSERT_EQ(run_edt("display_transform,angle=90,mirror=no"), E_OK);
    int cx2 = 0, cy2 = 0;
    ASSERT_EQ(gui__x_get_center(edt()->main_da[1].gd, &cx2, &cy2), E_OK);
    EXPECT_NEAR(cx2, cx, U / 50);
    EXPECT_NEAR(cy2, cy, U / 50);
    ASSERT_EQ(run_edt("display_transform_reset"), E_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_show_box(edt_num, &pv, 7, &box), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_show_box(edt_num, &pv, 0, nullptr), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

/* ---- overview and coordinates ---- */

/* The step's limits (the board's profile and what the layers read so far
 * hold, with a margin) outlined on plane 2, the part the main area shows
 * filled on plane 1. */
TEST_F(View, the_overview_outlines_the_step_and_fills_the_visible_part)
{
    mat_limits_struc lim{};
    ASSERT_EQ(edt__data_limits(edt_num, &lim), E_OK);
    const double x0 = (double)lim.x_min / U, y0 = (double)lim.y_min / U;
    const double w = (double)(lim.x_max - lim.x_min) / U, h = (double)(lim.y_max - lim.y_min) / U;
    view(x0 + 0.1 * w, y0 + 0.1 * h, x0 + 0.4 * w, y0 + 0.4 * h);
    const int gd = edt()->overview_gd;
    ASSERT_GE(gd, 0);
    const QImage img = saved("overview_da");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(rgb(img, at(gd, x0 + 0.25 * w, y0 + 0.25 * h)), plane(1)) << "the visible part";
    EXPECT_EQ(rgb(img, at(gd, x0 + 0.8 * w, y0 + 0.8 * h)), plane0() & 0xffffff) << "the rest of the step";
    const QPoint corner = at(gd, x0 + w, y0);
    bool outline = false;
    for (int d = -1; d <= 1 && !outline; d++)
        for (int e = -1; e <= 1 && !outline; e++)
            outline = img.valid(corner + QPoint(d, e)) && rgb(img, corner + QPoint(d, e)) == plane(2);
    EXPECT_TRUE(outline) << "the step's outline in the colour of plane 2";
    EXPECT_EQ(rgb(img, QPoint(1, img.height() / 2)), plane0() & 0xffffff) << "beside the step";
}

TEST_F(View, the_overview_only_marks_a_redraw_while_drawing_is_off)
{
    view(0.25, 0.25, 1.25, 1.25);
    const QImage before = saved("overview_da");
    edt()->draw_enabled = 0;
    edt()->redraw_pending = 0;
    const int box[4] = {2 * U, 2 * U, 3 * U, 3 * U};
    ASSERT_EQ(gui__x_set_limits(edt()->main_da[0].gd, box), E_OK);
    EXPECT_EQ(edt__gdisp_overview_draw(edt_num), E_OK);
    EXPECT_EQ(edt__gdisp_coord_show(edt_num, 0, 0), E_OK);
    EXPECT_EQ(edt()->redraw_pending, 1);
    edt()->draw_enabled = 1;
    EXPECT_EQ(saved("overview_da"), before);
}

/* A leftward filled arrow on role 4 (bottom side), its head left of the
 * point; a symbol never shows arrows, nor a step without direction values. */
TEST_F(View, direction_arrows_point_their_way_and_only_for_steps)
{
    const int gd = edt()->overview_gd;
    ASSERT_GE(gd, 0);
    ASSERT_EQ(gui__x_clear_bg(gd), E_OK);
    int vb[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(gd, vb), E_OK);
    const mat_limits_struc box{vb[0], vb[1], vb[2], vb[3]};
    const int x = box.x_min + (box.x_max - box.x_min) * 7 / 10;
    const int y = box.y_max - (box.y_max - box.y_min) * 7 / 10;
    ASSERT_EQ(edt__gdisp_overview_directions(PCB, gd, &box), E_OK);
    int sym = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "ovw_arrows", JOB, 1, &sym), E_OK);
    ASSERT_EQ(edt__gdisp_overview_directions(sym, gd, &box), E_OK);
    dml__data_delete(sym);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    settle();
    const QImage none = saved("overview_da");
    for (int py = 0; py < none.height(); py += 7)
        for (int px = 0; px < none.width(); px += 7)
            ASSERT_EQ(rgb(none, QPoint(px, py)), plane0() & 0xffffff) << px << "," << py;

    ASSERT_EQ(edt__gdisp_direction_mark(gd, x, y, 2, 4, 2, &box, 4), E_OK);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    settle();
    const QImage img = saved("overview_da");
    const int m = (box.x_max - box.x_min) / 96;
    int hx = 0, hy = 0, tx = 0, ty = 0;
    ASSERT_EQ(gui__x_world_to_win(gd, x - 4 * m, y, &hx, &hy), E_OK);
    ASSERT_EQ(gui__x_world_to_win(gd, x + 5 * m, y + 4 * m, &tx, &ty), E_OK);
    EXPECT_EQ(rgb(img, QPoint(hx, hy)), plane(4)) << "inside the filled head";
    EXPECT_EQ(rgb(img, QPoint(tx, ty)), plane0() & 0xffffff) << "beside the shaft";
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_direction_mark(gd, x, y, 4, 4, 2, &box, 4), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_direction_mark(gd, x, y, 0, 4, 2, &box, 5), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(View, the_coordinates_show_in_the_editors_units)
{
    const int ox = edt()->x_origin, oy = edt()->y_origin;
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    ASSERT_EQ(edt__gdisp_coord_show(edt_num, ox + 5000000, oy - 1200000), E_OK);
    EXPECT_EQ(text_of("coord_xy"), "X = 12.500000mm , Y = -3.000000mm");
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
    ASSERT_EQ(edt__gdisp_coord_show(edt_num, ox + U, oy + U / 2), E_OK);
    EXPECT_EQ(text_of("coord_xy"), "X = 1.000000\" , Y = 0.500000\"");
}

} // namespace

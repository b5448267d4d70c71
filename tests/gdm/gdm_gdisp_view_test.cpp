/* Graphic views in an offscreen test window: a 300 x 300 widget holds the
 * view; keys, buttons and motion reach its drawing area as Qt events, and
 * what the user sees is read from the area's planes, its picture and the
 * labels of the page. Job: step "pcb" with layers "top" (a pad at the
 * centre of 0..2 inch) and "bot", a second step "other" with "top". */
#include "dml/dml_f_fixture.h"
#include "gdm_plane_area.h"
#include "gdm_view_column.h"
#include "gdm_view_picture.h"

#include "gdm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <array>
#include <string>

namespace
{

constexpr int U = 10160000; /* world units per inch */

class View : public DmlF
{
protected:
    QWidget *parent = nullptr;
    int bot = NULL_DID, other = NULL_DID, other_top = NULL_DID;
    std::vector<int> opened;

    void SetUp() override
    {
        DmlF::SetUp();
        gdm_plane_area colours; /* the test application, pixmaps and plane colours */
        ASSERT_EQ(gdm__gdisp_init(nullptr, nullptr), E_OK);
        add_lyr(2, {"bot", DML_LYR_TYPE_SOLDER_MASK});
        bot = lyr_of(pcb, "bot");
        other = add_stp("other", 2);
        other_top = lyr_of(other, "top");
        for (int id : {top, bot, other_top})
            dml_table[id].is_read = 1;
        add_raw(top, dml_test_pad(U, U, U / 5));
        ASSERT_NO_FATAL_FAILURE(new_parent());
    }

    void TearDown() override
    {
        close_all();
        DmlF::TearDown();
    }

    /* a fresh 300 x 300 form like the ones the windows hand over */
    void new_parent()
    {
        close_all();
        void *form = nullptr;
        ASSERT_EQ(gui__qt_create_form(nullptr, "parent", &form, nullptr), E_OK);
        parent = zWidget(form);
        parent->resize(300, 300);
    }

    void close_all()
    {
        for (int v : opened)
            gdm__gdisp_view_close(v);
        opened.clear();
        delete parent;
        parent = nullptr;
    }

    int create(int coords, int list, int units = 0, int owner = -1, int show_steps = 0)
    {
        int v = -1;
        EXPECT_EQ(gdm__gdisp_view_create(parent, -1, -1, -1, owner, -1, coords, list, units, show_steps, &v), E_OK);
        opened.push_back(v);
        parent->show();
        settle();
        return v;
    }

    static void settle()
    {
        for (int i = 0; i < 5; i++)
            QApplication::processEvents();
    }

    ZDrawArea *area(const char *name = "da") { return parent->findChild<ZDrawArea *>(name); }

    static int gd_of(int v) { return gdm_test_view_gd(v); }

    std::string label(const char *name)
    {
        QLabel *l = parent->findChild<QLabel *>(name);
        return l ? l->text().toStdString() : std::string("<none>");
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(area(), &e);
        settle();
    }

    void mouse(QEvent::Type t, QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        sendMouse(area(), t, p, b);
        settle();
    }

    std::array<int, 4> box(int v)
    {
        std::array<int, 4> b{};
        EXPECT_EQ(gui__x_get_view_box(gd_of(v), b.data()), E_OK);
        return b;
    }

    /* shows a world box (fitted to the area's shape) */
    void show_box(int v, int x0, int y0, int x1, int y1)
    {
        const int b[4] = {x0, y0, x1, y1};
        ASSERT_EQ(gui__x_set_limits(gd_of(v), b), E_OK);
    }

    std::pair<int, int> shown(int v)
    {
        int e = -2, l = -2;
        EXPECT_EQ(gdm__gdisp_view_shown(v, &e, &l), E_OK);
        return {e, l};
    }
};

TEST_F(View, without_coordinates_the_title_and_coordinates_line_do_nothing)
{
    const int v = create(0, 0);
    EXPECT_EQ(gdm__gdisp_view_set_title(v, "Step = pcb"), E_OK);
    EXPECT_EQ(label("title"), "<none>");
    EXPECT_EQ(gdm__gdisp_view_coords(v, 10, 10), E_OK);
    EXPECT_EQ(label("coords"), "<none>");
    EXPECT_EQ(gdm__gdisp_view_set_title(v + 100, "x"), GDM_GDISP_STATUS_ARG) << "a number not in use";
}

/* The drawing area takes the height that the title and coordinates lines
 * leave (the row spacing and margins aside) and the width beside the layer
 * list, in the 300 x 300 widget and after it has grown by 140 x 80. */
TEST_F(View, the_area_takes_what_its_lines_leave_at_creation_and_after_a_resize)
{
    struct {
        const char *id;
        int coords, list, lines;
    } cases[] = {
        {"the area alone", 0, 0, 0},
        {"title and coordinates lines", 1, 0, 2},
        {"the lines beside the layer list", 0, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(new_parent());
        const int v = create(c.coords, c.list);
        gdm_view_column first{};
        for (const QSize size : {QSize(300, 300), QSize(440, 380)}) {
            SCOPED_TRACE(size.width());
            parent->resize(size);
            settle();
            const gdm_view_column now = gdm_expect_view_fills(parent, c.lines);
            if (first.free == -1)
                first = now;
        }
        const gdm_view_column last = gdm_view_column_of(parent);
        EXPECT_EQ(last.area - first.area, QSize(140, 80)) << "the area alone grows";
        ASSERT_EQ(gdm__gdisp_view_close(v), E_OK);
        opened.pop_back();
    }
}

TEST_F(View, a_layer_alone_shows_its_step_and_draws_it_fitted)
{
    const int v = create(1, 0);
    ASSERT_GE(gd_of(v), 0) << "the area reported its descriptor";
    ASSERT_EQ(gdm__gdisp_view_set_title(v, "Step = pcb, Layer = top"), E_OK);
    EXPECT_EQ(label("title"), "Step = pcb, Layer = top");

    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    EXPECT_EQ(shown(v), std::make_pair(pcb, top));
    /* home: the pad's box grown by a tenth on each side, the pad in the middle */
    ZDrawArea *a = area();
    int px = 0, py = 0;
    ASSERT_EQ(gui__x_world_to_win(gd_of(v), U, U, &px, &py), E_OK);
    const QImage &plane1 = a->planes[1].bits;
    ASSERT_FALSE(plane1.isNull());
    EXPECT_NE(plane1.pixel(px, py) & 0xffffff, 0u) << "the pad at the centre";
    EXPECT_EQ(plane1.pixel(2, 2) & 0xffffff, 0u) << "the margin stays empty";

    /* a step and a layer of another step: the layer's parent wins */
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, pcb, other_top), E_OK);
    EXPECT_EQ(shown(v), std::make_pair(other, other_top));
    /* a layer is no step: refused, the view keeps what it shows */
    EXPECT_EQ(gdm__gdisp_view_set_ent(v, top, -1), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(shown(v), std::make_pair(other, other_top));
}

/* The home limits stay while layers of one step are compared and are taken
 * again for a layer of another step: pcb's top holds a pad of 0.2 inch at
 * 1, 1 and bot one at 1.5, 0.5; other's top a pad of 2 inches at 6, 6. */
TEST_F(View, a_layer_of_another_step_takes_the_home_again_one_of_the_same_step_keeps_the_zoom)
{
    add_raw(bot, dml_test_pad(3 * U / 2, U / 2, U / 5));
    add_raw(other_top, dml_test_pad(6 * U, 6 * U, 2 * U));
    const int v = create(1, 0);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    key(Qt::Key_PageUp);
    struct {
        const char *id;
        int lyr;
        bool home; /* fitted to the layer, as Home fits it; else the view stays */
    } cases[] = {
        {"bot of the same step: the zoom stays", bot, false},
        {"top of other: its home", other_top, true},
        {"top of pcb again: its home", top, true},
        {"other's top after a zoom in pcb", other_top, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        key(Qt::Key_PageUp);
        const auto before = box(v);
        ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, c.lyr), E_OK);
        settle();
        const auto shown_box = box(v);
        if (!c.home) {
            EXPECT_EQ(shown_box, before);
            continue;
        }
        EXPECT_NE(shown_box, before);
        key(Qt::Key_Home);
        EXPECT_EQ(shown_box, box(v)) << "the box that Home shows";
    }
}

/* The nested-step outlines of a view with show steps, in the views' steps
 * colour 16 (plane 5, 999900 here): pcb gets a square profile from 0 to 2
 * inch, a step "panel" one from 0 to 7 inch and places pcb 2 x 2, at 1 and
 * 4 inch. Every drawing shows them: the first, Home's and a resize's. */
TEST_F(View, every_drawing_of_a_view_with_show_steps_shows_the_step_outlines)
{
    gdm_test_square_profile(pcb, 2 * U);
    const int panel = add_stp("panel", 3), panel_top = lyr_of(panel, "top");
    dml_table[panel_top].is_read = 1;
    gdm_test_square_profile(panel, 7 * U);
    const gdm_test_squares pcb_alone = {{0, 0, 2 * U}};
    gdm_test_squares panel_all = {{0, 0, 7 * U}};
    gdm_test_place(panel, pcb, U, 3 * U, 2, 2 * U, &panel_all);
    struct {
        const char *id;
        int show_steps, entity, layer;
        gdm_test_squares outlines; /* none: no pixel of the steps colour at all */
    } cases[] = {
        {"a layer of pcb", 1, -1, top, pcb_alone},
        {"a layer of the panel", 1, -1, panel_top, panel_all},
        {"the panel without a layer", 1, panel, -1, panel_all},
        {"without show steps", 0, -1, top, {}},
        {"a symbol without show steps", 0, -1, sym_lyr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(new_parent());
        const int v = create(1, 0, 0, -1, c.show_steps);
        ASSERT_EQ(gdm__gdisp_view_set_ent(v, c.entity, c.layer), E_OK);
        settle();
        const auto check = [&](const char *drawing) {
            SCOPED_TRACE(drawing);
            const QImage pic = area()->picture();
            if (c.outlines.empty())
                EXPECT_EQ(gdm_test_steps_in(pic, 0, 0, pic.width(), pic.height()), 0);
            EXPECT_EQ(gdm_test_missing_outlines(gd_of(v), pic, c.outlines), "") << "sides without their outline";
        };
        check("the first drawing");
        key(Qt::Key_Home);
        check("Home");
        const QSize before = area()->size();
        parent->resize(360, 240);
        settle();
        ASSERT_NE(area()->size(), before) << "the area follows its parent";
        check("a resize");
    }
}

TEST_F(View, picking_the_shown_layers_entry_shows_no_layer_and_again_shows_it)
{
    const int v = create(1, 1);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    ZDrawArea *list = area("lyrs_da");
    ASSERT_NE(list, nullptr);
    /* two entries ("top", "bot") of 16 pixels from the top, 5 pixels in */
    const QPoint first(20, 12);
    sendMouse(list, QEvent::MouseButtonPress, first);
    settle();
    EXPECT_EQ(shown(v), std::make_pair(pcb, -1));
    int px = 0, py = 0;
    ASSERT_EQ(gui__x_world_to_win(gd_of(v), U, U, &px, &py), E_OK);
    const QImage &plane1 = area()->planes[1].bits;
    EXPECT_TRUE(plane1.isNull() || (plane1.pixel(px, py) & 0xffffff) == 0) << "nothing drawn without a layer";
    sendMouse(list, QEvent::MouseButtonPress, first);
    settle();
    EXPECT_EQ(shown(v), std::make_pair(pcb, top));
    sendMouse(list, QEvent::MouseButtonPress, QPoint(20, 28));
    settle();
    EXPECT_EQ(shown(v), std::make_pair(pcb, bot));
    /* the shown entry is filled in the layer colour, another in its matrix colour */
    const QRgb shown_px = list->pixmap.pixel(40, 28), other_px = list->pixmap.pixel(40, 12);
    int plane1_px = 0, signal = gui__x_color_pixel(987730);
    ASSERT_EQ(gui__x_plane_color(1, &plane1_px), E_OK);
    EXPECT_EQ(shown_px & 0xffffff, (QRgb)plane1_px & 0xffffff);
    EXPECT_EQ(other_px & 0xffffff, (QRgb)signal & 0xffffff) << "top is a signal layer";
}

TEST_F(View, ctrl_w_three_times_returns_the_width_mode)
{
    const int v = create(0, 0);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    std::vector<int> modes;
    for (int i = 0; i < 3; i++) {
        key(Qt::Key_W, Qt::ControlModifier, "w");
        gdm_view_info_struc info{};
        ASSERT_EQ(gdm__gdisp_view_info(v, &info), E_OK);
        modes.push_back(info.width_mode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
}

TEST_F(View, keys_pan_zoom_and_return_to_a_saved_view)
{
    const int v = create(0, 0);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    show_box(v, 0, 0, 200000, 200000);
    const auto b0 = box(v);
    const int w = b0[2] - b0[0], h = b0[3] - b0[1];
    /* Ctrl+Shift+Space before any Ctrl+Space: a beep, the view unchanged */
    key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, " ");
    EXPECT_EQ(box(v), b0);
    key(Qt::Key_Space, Qt::ControlModifier, " ");
    key(Qt::Key_Right);
    EXPECT_EQ(box(v)[0], b0[0] + (int)(w * 0.9)) << "90 % of the width";
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(box(v)[1], b0[1] + (int)(h * 0.1)) << "10 % with Shift";
    key(Qt::Key_PageUp);
    EXPECT_NEAR(box(v)[2] - box(v)[0], w / 2, 2) << "Prior zooms in by 2";
    key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, " ");
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(box(v)[i], b0[i], 2) << "back to the saved view";
}

TEST_F(View, a_degenerate_zoom_window_zooms_nothing_and_leaves_no_rectangle)
{
    const int v = create(0, 0);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    show_box(v, 0, 0, 200000, 200000);
    ASSERT_EQ(gdm__gdisp_view_redraw(v), E_OK);
    settle();
    const auto b0 = box(v);
    const QImage before = area()->picture();
    mouse(QEvent::MouseButtonPress, QPoint(50, 50));
    mouse(QEvent::MouseMove, QPoint(50, 120));
    EXPECT_NE(area()->picture(), before) << "the rectangle is shown while dragging";
    EXPECT_EQ(area()->pixmap, before) << "over the picture, which stays";
    mouse(QEvent::MouseButtonPress, QPoint(50, 120));
    EXPECT_EQ(box(v), b0);
    EXPECT_EQ(area()->picture(), before) << "the rectangle is erased";

    /* a real rectangle zooms to it */
    int x0 = 0, x1 = 0, y = 0;
    ASSERT_EQ(gui__x_win_to_world(gd_of(v), 50, 50, &x0, &y), E_OK);
    ASSERT_EQ(gui__x_win_to_world(gd_of(v), 150, 100, &x1, &y), E_OK);
    mouse(QEvent::MouseButtonPress, QPoint(50, 50));
    mouse(QEvent::MouseMove, QPoint(150, 100));
    mouse(QEvent::MouseButtonPress, QPoint(150, 100));
    const auto b = box(v);
    EXPECT_NEAR(b[0], x0, (x1 - x0) / 50);
    EXPECT_NEAR(b[2], x1, (x1 - x0) / 50);
}

TEST_F(View, the_middle_button_centres_or_zooms_by_its_drag)
{
    const int v = create(0, 0);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    int w = 0, h = 0;
    ASSERT_EQ(gui__x_get_size(gd_of(v), &w, &h), E_OK);
    struct {
        const char *id;
        int release_dy; /* pixels lower, 1,000 units each */
        double zoom;    /* the view's width afterwards, times its width before */
        int centre_x;   /* in pixels */
    } cases[] = {
        {"same point: centred", 0, 1.0, 40},
        {"1,000 units lower: nothing", 1, 1.0, w / 2},
        {"2,000 units lower: zoom in", 2, 0.5, w / 2},
        {"2,000 units higher: zoom out", -2, 2.0, w / 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        show_box(v, 0, 0, 1000 * w, 1000 * h); /* 1,000 units a pixel */
        mouse(QEvent::MouseButtonPress, QPoint(40, 100), Qt::MiddleButton);
        mouse(QEvent::MouseButtonRelease, QPoint(40, 100 + c.release_dy), Qt::MiddleButton);
        const auto b = box(v);
        EXPECT_NEAR(b[2] - b[0], c.zoom * 1000 * w, 2000);
        EXPECT_NEAR((b[0] + b[2]) / 2, 1000 * c.centre_x, 2000);
    }
}

TEST_F(View, the_coordinates_line_follows_the_units_of_its_editor)
{
    const int v = create(1, 0, 0, 7);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, top), E_OK);
    show_box(v, 0, 0, 2 * U, 2 * U);
    mouse(QEvent::MouseMove, QPoint(100, 100));
    std::string text = label("coords");
    EXPECT_EQ(text.rfind("X = ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '"'), 2) << text;
    ASSERT_EQ(gdm__gdisp_set_units(7, 1), E_OK);
    mouse(QEvent::MouseMove, QPoint(100, 100));
    text = label("coords");
    EXPECT_NE(text.find("mm, Y = "), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "mm") << text;
    EXPECT_EQ(gdm__gdisp_set_units(8, 0), E_OK);
    mouse(QEvent::MouseMove, QPoint(100, 100));
    EXPECT_EQ(label("coords").substr(label("coords").size() - 2), "mm") << "another editor's units";
}

TEST_F(View, type_colours_and_layer_colours)
{
    struct {
        const char *id;
        int context, type, rrggbb;
    } cases[] = {
        {"mask", DML_LYR_CONTEXT_BOARD, 1024, 608585},
        {"not a type", DML_LYR_CONTEXT_BOARD, 3, 608585},
        {"rout", DML_LYR_CONTEXT_BOARD, DML_LYR_TYPE_ROUT, 848484},
        {"misc", DML_LYR_CONTEXT_MISC, DML_LYR_TYPE_SIGNAL, 608585},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int pixel = -1;
        EXPECT_EQ(gdm__gdisp_type_fg_index(c.context, c.type, &pixel), E_OK);
        EXPECT_EQ(pixel, gui__x_color_pixel(c.rrggbb));
    }
    int rrggbb = 0;
    EXPECT_EQ(gdm__gdisp_type_rrggbb(DML_LYR_CONTEXT_BOARD, 1024, &rrggbb), GDM_GDISP_STATUS_ARG);
    int pixel = 0;
    ASSERT_EQ(gdm__gdisp_lyr_fg_index(bot, &pixel), E_OK);
    EXPECT_EQ(pixel, gui__x_color_pixel(6448)) << "bot's row: a solder mask";
    ASSERT_EQ(gdm__gdisp_lyr_fg_index(sym_lyr, &pixel), E_OK);
    EXPECT_EQ(pixel, gui__x_color_pixel(608585)) << "a symbol's layer counts as document";
}

TEST_F(View, deleted_entities_leave_the_views)
{
    const int v = create(1, 1);
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, bot), E_OK);
    ASSERT_EQ(dml__data_delete(bot), E_OK);
    EXPECT_EQ(shown(v), std::make_pair(pcb, -1)) << "the shown layer was deleted";
    /* its entry is gone: the second place picks nothing, the first is "top" */
    sendMouse(area("lyrs_da"), QEvent::MouseButtonPress, QPoint(20, 28));
    settle();
    EXPECT_EQ(shown(v), std::make_pair(pcb, -1));
    sendMouse(area("lyrs_da"), QEvent::MouseButtonPress, QPoint(20, 12));
    settle();
    EXPECT_EQ(shown(v), std::make_pair(pcb, top));
    ASSERT_EQ(gdm__gdisp_view_set_ent(v, -1, other_top), E_OK);
    ASSERT_EQ(dml__data_delete(other), E_OK);
    EXPECT_EQ(shown(v), std::make_pair(-1, -1)) << "the shown step was deleted";
    EXPECT_EQ(gdm__gdisp_view_redraw(v), E_OK);
}

TEST_F(View, side_and_wire_bond_pixmaps)
{
    /* a plain 200 x 200 area in pixels as world units */
    void *w = nullptr;
    ASSERT_EQ(gui__qt_create_draw_area(nullptr, "plain", nullptr, 0, 0, &w, nullptr), E_OK);
    struct {
        ZDrawArea *area;
        int gd = -1;
    } pa;
    pa.area = static_cast<ZDrawArea *>(zWidget(w));
    gui__qt_draw_area_set_size(w, 200, 200);
    pa.area->resize(200, 200);
    ASSERT_EQ(gui__x_create_window(w, 0, 0, &pa.gd), E_OK);
    ASSERT_EQ(gui__x_update_size(pa.gd), E_OK);
    EXPECT_EQ(gdm__gdisp_side_pixmap(pa.gd, 1000, 1000, 2), GDM_GDISP_STATUS_ARG);
    EXPECT_EQ(gdm__gdisp_wb_pixmap(pa.gd, 1000, 1000, -1, 0), GDM_GDISP_STATUS_ARG);
    const int b[4] = {0, 0, 200, 200};
    ASSERT_EQ(gui__x_set_limits(pa.gd, b), E_OK);
    ASSERT_EQ(gui__x_clear(pa.gd, gui__x_color_pixel(0)), E_OK);
    struct {
        const char *id;
        int side, defect;
        QRgb colour; /* of the wire */
    } cases[] = {{"top ok", 0, 0, 0x20a020}, {"bottom defective", 1, 1, 0xc02020}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gdm__gdisp_wb_pixmap(pa.gd, 100, 100, c.side, c.defect), E_OK);
        int wire = 0;
        for (int y = 90; y < 100; y++)
            for (int x = 100; x < 112; x++)
                wire += (pa.area->pixmap.pixel(x, y) & 0xffffff) == c.colour;
        EXPECT_GT(wire, 5);
    }
    ASSERT_EQ(gdm__gdisp_side_pixmap(pa.gd, 20, 20, 0), E_OK);
    EXPECT_EQ(pa.area->pixmap.pixel(25, 200 - 20 - 7) & 0xffffff, 0x2060c0u) << "the T of the top side";
    gui__x_destroy(pa.gd);
    delete pa.area;
}

} // namespace

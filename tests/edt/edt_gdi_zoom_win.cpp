/* The zoom-area, pop-view, highlight and origin gestures in a real editor
 * window on the sample job's pcb, offscreen: presses through the drawing
 * element's event routine, motions, releases and keys as Qt events on the
 * main area; checked are the journal lines, the view, the pop-views and the
 * state the editor is left in. */
#include "edt_view_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>

using namespace edt_fx;

namespace
{

// The Gesture tests below use this with w() to turn inch values into world coordinates.
constexpr int U = 10160000; /* world units per inch */

class Gesture : public MainView
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainView::SetUp());
        // Every test starts from the view of the 0..3 inch square, settled so that pixel mapping
        // and saved pictures match it.
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
        settle();
    }
    // Rounding to the nearest unit keeps values like 1.2 inch exact in world units.
    static int w(double inches) { return (int)std::lround(inches * U); }
    QPoint pixel(int x, int y)
    {
        // A failed mapping leaves the pixel at (0, 0) and is reported by the EXPECT.
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, x, y, &px, &py), E_OK);
        return {px, py};
    }
    /* A press of a button at a world point (modifiers as X11 bits). */
    int press(int x, int y, int button = 1, int mods = 0, std::string *lines = nullptr)
    {
        std::string ignored;
        // When no lines pointer is given, the journal text goes into a local string that is thrown
        // away.
        return journal([&] { return gui__page_draw_send_event(pd(), "main_da", button, mods, 1, x, y); },
                       lines ? lines : &ignored);
    }
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *area = widget("main_da");
        ASSERT_NE(area, nullptr);
        // Qt needs both the widget-local pixel and its global position, so the world point is
        // mapped twice.
        const QPointF p(pixel(x, y));
        QMouseEvent ev(type, p, area->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(area, &ev);
    }
    void motion(int x, int y, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // With the default of no buttons held this is plain hover, which the N key test uses to
        // move the pointer.
        mouse(QEvent::MouseMove, x, y, Qt::NoButton, buttons);
    }
    void release(int x, int y, std::string *lines)
    {
        ASSERT_EQ(journal(
                      [&] {
                          mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
                          return E_OK;
                      },
                      lines),
                  E_OK);
    }
    int rb_items()
    {
        // -1 counts rubber bands of every kind, and the n of -1 is kept if the call fails.
        int n = -1;
        EXPECT_EQ(edt__gdisp_rb_count(edt_num, -1, &n), E_OK);
        return n;
    }
};

/* ---- zoom area ---- */

TEST_F(Gesture, a_zoom_area_click_zooms_in_by_two_by_four_with_shift_and_out_with_ctrl)
{
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
    struct {
        const char *id;
        int mods;
        double scale; /* of the view's width */
    } cases[] = {{"click", 0, 0.5},
                 {"shift", EDT_GDI_SHIFT, 0.25},
                 {"ctrl", EDT_GDI_CONTROL, 2.0},
                 {"ctrl shift", EDT_GDI_CONTROL | EDT_GDI_SHIFT, 4.0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
        const mat_limits_struc v0 = view();
        const int x = w(1.2), y = w(1.7);
        // The first press only arms the gesture at phase 1. The second press at the same point
        // makes it a click, zooming by the case's factor around (1.2, 1.7) inch.
        ASSERT_EQ(press(x, y, 1, c.mods), E_OK);
        EXPECT_EQ(edt()->zoom_gest.phase, 1);
        std::string lines;
        ASSERT_EQ(press(x, y, 1, c.mods, &lines), E_OK);
        EXPECT_EQ(count_of(lines, "zoom_area,"), 1) << lines;
        const mat_limits_struc v = view();
        EXPECT_NEAR(v.x_max - v.x_min, (v0.x_max - v0.x_min) * c.scale, 4);
        // The tolerance of 4 world units absorbs rounding in the midpoint.
        EXPECT_NEAR((v.x_min + (double)v.x_max) / 2, x, 4) << "about the click";
        EXPECT_NEAR((v.y_min + (double)v.y_max) / 2, y, 4);
        EXPECT_EQ(edt()->mouse_state, 0) << "chosen directly, the state stays";
        EXPECT_EQ(edt()->zoom_gest.phase, 0);
    }
}

TEST_F(Gesture, a_zoom_area_drag_shows_its_rectangle_and_zooms_to_it)
{
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
    const QImage before = saved("main_da");
    ASSERT_EQ(press(w(0.5), w(0.5)), E_OK);
    // Moving with the left button held draws the single rectangle rubber band between the press
    // and the pointer.
    motion(w(1.5), w(2.0), Qt::LeftButton);
    settle();
    EXPECT_EQ(rb_items(), 1) << "the rectangle";
    EXPECT_NE(saved("main_da"), before);
    std::string lines;
    ASSERT_EQ(press(w(1.5), w(2.0), 1, 0, &lines), E_OK);
    settle();
    EXPECT_NE(lines.find("zoom_area,x1=0.5"), std::string::npos) << lines;
    EXPECT_EQ(rb_items(), 0);
    const mat_limits_struc v = view();
    // The 1 by 1.5 inch rectangle is fitted by its taller side, and the view centres on (1.0,
    // 1.25), the rectangle's midpoint.
    EXPECT_NEAR((v.y_max - v.y_min) / (double)U, 1.5, 0.001) << "the taller side fits";
    EXPECT_NEAR((v.x_min + (double)v.x_max) / 2 / U, 1.0, 0.001);
    EXPECT_NEAR((v.y_min + (double)v.y_max) / 2 / U, 1.25, 0.001);

    /* a flat drag keeps its width and takes half of the visible height */
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    const mat_limits_struc v0 = view();
    ASSERT_EQ(press(w(0.5), w(1.0)), E_OK);
    // A drag along y = 1 has zero height. Its centre is (1.5, 1.0), and the view keeps at least
    // half of the original height, less 4 units of slack.
    ASSERT_EQ(press(w(2.5), w(1.0), 1, 0, &lines), E_OK);
    EXPECT_NE(lines.find("x1=0.5"), std::string::npos) << lines;
    EXPECT_NE(lines.find("x2=2.5"), std::string::npos) << lines;
    const mat_limits_struc f = view();
    EXPECT_NEAR((f.y_min + (double)f.y_max) / 2 / U, 1.0, 0.001);
    EXPECT_NEAR((f.x_min + (double)f.x_max) / 2 / U, 1.5, 0.001);
    EXPECT_GE(f.y_max - f.y_min, (v0.y_max - v0.y_min) / 2 - 4) << "at least half the height shows";
}

TEST_F(Gesture, a_middle_click_cancels_the_zoom_area)
{
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 0), E_OK);
    const mat_limits_struc v0 = view();
    ASSERT_EQ(press(w(0.5), w(0.5)), E_OK);
    motion(w(1.5), w(2.0), Qt::LeftButton);
    std::string lines;
    // A middle press during the drag drops the phase to 0, erases the rectangle and journals no
    // zoom_ line, so the x limits are unchanged.
    ASSERT_EQ(press(w(1.5), w(2.0), 2, 0, &lines), E_OK);
    EXPECT_EQ(edt()->zoom_gest.phase, 0);
    EXPECT_EQ(rb_items(), 0);
    EXPECT_EQ(lines.find("zoom_"), std::string::npos) << lines;
    const mat_limits_struc v = view();
    EXPECT_EQ(v.x_min, v0.x_min);
    EXPECT_EQ(v.x_max, v0.x_max);
}

/* ---- pop-view ---- */

TEST_F(Gesture, an_area_and_a_window_open_a_pop_view_and_a_drag_moves_it)
{
    // Pop-view presses go through phases 1 and 2 for the source area and phase 3 for the first
    // window corner. The press that follows opens the pop-view and returns to phase 0.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 1), E_OK);
    ASSERT_EQ(press(w(1.0), w(1.0)), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 1);
    // The second press shares the first corner's x = 1.0, which gives no usable area.
    ASSERT_EQ(press(w(1.0), w(2.0)), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 1) << "a second corner level with the first is ignored";
    ASSERT_EQ(press(w(2.0), w(2.0)), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 2);
    ASSERT_EQ(press(w(2.4), w(2.8)), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 3);
    std::string lines;
    ASSERT_EQ(press(w(2.9), w(2.2), 1, 0, &lines), E_OK);
    settle();
    EXPECT_EQ(edt()->pv_gest.phase, 0);
    /* the corner's pixel gives x1 within a pixel of 1 inch */
    const size_t x1_at = lines.find("zoom_pv_open,x1=");
    ASSERT_NE(x1_at, std::string::npos) << lines;
    // 16 is the length of "zoom_pv_open,x1=", so atof reads the number right after it.
    EXPECT_NEAR(std::atof(lines.c_str() + x1_at + 16), 1.0, 0.01) << lines;
    ASSERT_NE(edt()->main_da[1].page, -1);
    mat_limits_struc b{};
    ASSERT_EQ(edt__gdisp_pv_limits(edt_num, 1, &b), E_OK);
    EXPECT_NEAR(b.x_min / (double)U, 1.0, 0.01);
    EXPECT_NEAR(b.y_max / (double)U, 2.0, 0.01);
    const QPoint a = pixel(w(2.4), w(2.8)), c = pixel(w(2.9), w(2.2));
    char want[100];
    // The window geometry is recorded in pixels: the position of the corner at (2.4, 2.8) and the
    // pixel distances to the corner at (2.9, 2.2).
    std::snprintf(want, sizeof(want), "x_win=%d,y_win=%d,w_win=%d,h_win=%d", a.x(), a.y(), c.x() - a.x(),
                  c.y() - a.y());
    EXPECT_NE(lines.find(want), std::string::npos) << lines;

    /* grab the area, drag it a third of an inch right, let go */
    ASSERT_EQ(press(w(1.5), w(1.5)), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 4);
    EXPECT_EQ(press(w(1.5), w(1.5), 2), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 4) << "a middle click does nothing while moving";
    motion(w(1.8), w(1.5), Qt::LeftButton);
    // While moving, the area and its connectors to the window are drawn as separate rubber bands.
    EXPECT_GT(rb_items(), 4) << "the area and its four connectors";
    release(w(1.8), w(1.5), &lines);
    settle();
    EXPECT_EQ(edt()->pv_gest.phase, 0);
    EXPECT_EQ(count_of(lines, "zoom_pv_move,popview=1"), 1) << lines;
    mat_limits_struc moved{};
    ASSERT_EQ(edt__gdisp_pv_limits(edt_num, 1, &moved), E_OK);
    // The 0.3 inch move to the right shows up in x only.
    EXPECT_NEAR((moved.x_min - b.x_min) / (double)U, 0.3, 0.01);
    EXPECT_NEAR((moved.y_min - b.y_min) / (double)U, 0.0, 0.01);
    EXPECT_EQ(rb_items(), 0);
}

TEST_F(Gesture, a_middle_click_cancels_the_choice_of_the_pop_view_area)
{
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 1), E_OK);
    ASSERT_EQ(press(w(1.0), w(1.0)), E_OK);
    ASSERT_EQ(press(w(2.0), w(2.0)), E_OK);
    ASSERT_EQ(edt()->pv_gest.phase, 2);
    std::string lines;
    // A middle press at phase 2 abandons the area. No zoom_pv_open is journalled and the second
    // main area page stays -1.
    ASSERT_EQ(press(w(2.0), w(2.0), 2, 0, &lines), E_OK);
    EXPECT_EQ(edt()->pv_gest.phase, 0);
    EXPECT_EQ(lines.find("zoom_pv_open"), std::string::npos);
    EXPECT_EQ(edt()->main_da[1].page, -1);
}

/* ---- highlight and origin ---- */

TEST_F(Gesture, highlight_clicks_and_the_n_key_pick_the_feature_under_the_point)
{
    // With the drill layer shown, the point (1, 1) inch has a feature to pick.
    ASSERT_EQ(run_edt("display_layer,name=drill,display=yes,number=1"), E_OK);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 3), E_OK);
    // The lambda returns the index count of the pick tag, or 0 when no pick tag exists.
    auto picked = [&] {
        int hl = NULL_DID, num = 0;
        const edt_tag_struc *tags = nullptr;
        EXPECT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num), E_OK);
        for (int i = 0; i < num; i++)
            if (tags[i].tag == EDT_TAG_PICK)
                return tags[i].list.num_ind;
        return 0;
    };
    ASSERT_EQ(press(w(1.0), w(1.0)), E_OK);
    EXPECT_EQ(picked(), 1) << "the pad at (1, 1)";
    ASSERT_EQ(press(w(1.0), w(1.0), 2), E_OK);
    EXPECT_EQ(picked(), 0) << "a middle click resets the pick";
    // Hovering without a button puts the pointer at (1, 1) for the N key that follows.
    motion(w(1.0), w(1.0));
    QWidget *area = widget("main_da");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
    QApplication::sendEvent(area, &key);
    EXPECT_EQ(picked(), 1) << "N picks at the pointer";
    // Passing 'x' through the key handler directly shows that only N picks. The pick from N is
    // left as it was.
    ASSERT_EQ(edt__gdi_hl_key(edt_num, gd, 'x', 0, w(1.0), w(1.0)), E_OK);
    EXPECT_EQ(picked(), 1) << "other keys do nothing";
}

TEST_F(Gesture, the_origin_is_recorded_in_inches_in_a_mm_editor)
{
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 100), E_OK);
    std::string lines;
    // The press at (1, 0.5) inch records the origin in the journal as 25.4 and 12.7 mm, while
    // x_origin and y_origin hold the world values.
    ASSERT_EQ(press(w(1.0), w(0.5), 1, 0, &lines), E_OK);
    /* one inch given, shown in the editor's millimetres, and replayed the same */
    EXPECT_NE(lines.find("origin,x=25.4,y=12.7,push_in_stack=1"), std::string::npos) << lines;
    EXPECT_EQ(edt()->x_origin, w(1.0));
    EXPECT_EQ(edt()->y_origin, w(0.5));
    ASSERT_EQ(run_edt("origin,x=0,y=0"), E_OK);
    testing::internal::CaptureStderr();
    // The recorded line is run again with the origin zeroed and must land on the same world point.
    // Stderr is captured only to keep the output quiet.
    ASSERT_EQ(gen__line_run("origin,x=25.4,y=12.7,push_in_stack=1", edt_num, 1, nullptr, nullptr, 0, nullptr, -1), E_OK)
        << "replayed in the editor's millimetres";
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt()->x_origin, w(1.0));
    EXPECT_EQ(edt()->y_origin, w(0.5));
    EXPECT_EQ(edt()->mouse_state, 0) << "back to the window's mouse mode";
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 100), E_OK);
    // A middle press in state 100 leaves for state 0 without setting or journalling an origin.
    ASSERT_EQ(press(w(2.0), w(2.0), 2, 0, &lines), E_OK);
    EXPECT_EQ(lines.find("origin,"), std::string::npos);
    EXPECT_EQ(edt()->mouse_state, 0);
    EXPECT_EQ(edt()->x_origin, w(1.0));
    // Inch units and a zero origin are restored at the end, so later tests find the editor as the
    // fixture set it up.
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
    ASSERT_EQ(run_edt("origin,x=0,y=0"), E_OK);
}

} // namespace

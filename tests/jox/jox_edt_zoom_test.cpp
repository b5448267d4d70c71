/* The Zoom Factor Popup, the Line Options Popup, point constraints and typed
 * directions of an editor window, offscreen: the scale shown as a ratio,
 * typed ratios and "zoom_factor" read from the journal, the direction modes
 * chosen in the popup, typed angles and the profile centre. */
#include "jox_edt_fixture.h"

#include <cmath>

using namespace edt_fx;

namespace {

// view_at turns millimetres into world units through this: 25.4 mm is one U, so one millimetre is
// 400000 units.
const int U = 10160000; /* world units of one inch */

// Adds two helpers to the Editor fixture. open_zoom brings up the zoom page. view_at sets world
// limits so that jox__edt_show_zoom_factor reads a chosen scale.
class Zoom : public Editor
{
protected:
    // Clicks the zoom_factor button on the editor's page and settles so the popup is shown. It
    // returns the page number the window records, which callers assert is not negative.
    int open_zoom()
    {
        QAbstractButton *b = button("zoom_factor", pd());
        EXPECT_NE(b, nullptr);
        if (b)
            b->click();
        settle();
        return win()->zoom_page;
    }
    /* Shows the main area at a scale: its width on the screen over the
     * world width it shows. */
    void view_at(double scale)
    {
        // The first main drawing area gives both the on-screen size and the limits to set.
        const int gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        int w = 0, h = 0, w_pix = 0, h_pix = 0, w_mm = 0, h_mm = 0;
        ASSERT_EQ(gui__x_get_size(gd, &w, &h), E_OK);
        ASSERT_EQ(gui__x_get_screen_size(&w_pix, &h_pix, &w_mm, &h_mm), E_OK);
        ASSERT_GT(w, 0);
        // The area's width in millimetres on screen, divided by the scale, gives the world width
        // shown. For example, 800 pixels on a 1920-pixel, 480 mm screen is 200 mm. At scale 2.5
        // that is 80 mm of world, so W = 80 / 25.4 * U = 32000000.
        const double world_mm = (double)w * w_mm / w_pix / scale;
        // H keeps the area's width-to-height ratio, so the scale is the same on both axes.
        const int W = (int)std::lround(world_mm / 25.4 * U), H = (int)std::lround((double)W * h / w);
        const int box[4] = {0, 0, W, H};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
    }
};

TEST_F(Zoom, the_popup_shows_the_scale_as_a_ratio)
{
    const int page = open_zoom();
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    void *main = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(page, &main), E_OK);
    EXPECT_EQ(zWidget(main)->window()->windowTitle().toStdString(), "Zoom Factor Popup");
    struct {
        double scale;
        const char *f1, *f2;
    } cases[] = {{2.5, "2.5", "1.0"}, {0.25, "1.0", "4.0"}, {1.0, "1.0", "1.0"}, {0.5, "1.0", "2.0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        view_at(c.scale);
        // Each case sets new limits first; the fields only change when the zoom factor is shown
        // again.
        ASSERT_EQ(jox__edt_show_zoom_factor(edt_num), E_OK);
        EXPECT_EQ(field_text(page, "f1"), c.f1);
        EXPECT_EQ(field_text(page, "f2"), c.f2);
    }
    /* the close button hides it; the next opening shows the same page */
    button("close", page)->click();
    settle();
    EXPECT_FALSE(shown(page));
    // Reopening after close gives the same page number, so the page is reused.
    EXPECT_EQ(open_zoom(), page);
    EXPECT_TRUE(shown(page));
}

TEST_F(Zoom, typed_ratios_are_kept_and_zoom_runs_the_command)
{
    const int page = open_zoom();
    ASSERT_GE(page, 0);
    view_at(2.5);
    ASSERT_EQ(jox__edt_show_zoom_factor(edt_num), E_OK);
    struct {
        const char *f1, *f2;
    } refused[] = {{"0", "2"}, {"abc", "2"}, {"3", "-1"}, {"3 4", "2"}, {"", "2"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.f1 + std::string(" : ") + c.f2);
        ASSERT_EQ(gui__page_set_text(page, "f1", c.f1), E_OK);
        ASSERT_EQ(gui__page_set_text(page, "f2", c.f2), E_OK);
        const int bells = jox__edt_tools_bells();
        std::string lines;
        ASSERT_EQ(journal([&] { return jox__edt_zoom_factor_text_cb(page, "f1", nullptr); }, &lines), E_OK);
        EXPECT_EQ(jox__edt_tools_bells(), bells + 1);
        EXPECT_EQ(field_text(page, "f1"), "2.5") << "the stored values back";
        EXPECT_EQ(field_text(page, "f2"), "1.0");
        EXPECT_EQ(lines, "");
    }
    ASSERT_EQ(gui__page_set_text(page, "f1", "3"), E_OK);
    ASSERT_EQ(gui__page_set_text(page, "f2", "2"), E_OK);
    std::string lines;
    // A valid pair is rewritten to one decimal and only stored. Only the zoom button journals
    // zoom_factor, with both values to six decimals.
    ASSERT_EQ(journal([&] { return jox__edt_zoom_factor_text_cb(page, "f2", nullptr); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "zoom_factor"), 0) << "typing does not zoom: " << lines;
    EXPECT_EQ(field_text(page, "f1"), "3.0");
    EXPECT_EQ(field_text(page, "f2"), "2.0");
    click(button("zoom", page), &lines);
    EXPECT_NE(lines.find("zoom_factor,factor=3.000000:2.000000"), std::string::npos) << lines;
    // Zooming at 3:2 leaves zoom_num over zoom_den at 1.5.
    EXPECT_DOUBLE_EQ(edt()->zoom_num / edt()->zoom_den, 1.5);
}

TEST_F(Zoom, the_line_options_popup_chooses_the_direction_of_second_points)
{
    // The menu action opens the Line Options Popup, whose page the window keeps in line_page.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 406), E_OK);
    settle();
    const int page = win()->line_page;
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    void *main = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(page, &main), E_OK);
    EXPECT_EQ(zWidget(main)->window()->windowTitle().toStdString(), "Line Options Popup");
    /* relative to (x0, y0) = (1000, 2000) */
    struct {
        // mode is the index of the line_dir choice clicked. dx and dy offset the second point from
        // (1000, 2000).
        int mode, dx, dy;
        // A non-zero force gives the 45-degree result even in mode 0, as the last case shows.
        int force;
        int ex, ey;
    } cases[] = {
        {0, 30, 40, 0, 30, 40},    {1, 30, 40, 0, 0, 40},     {2, 30, 40, 0, 30, 0},
        {3, 10, 10, 0, 10, 0},     {3, 10, -11, 0, 0, -11},   {3, -12, 5, 0, -12, 0},
        {4, 100, 60, 0, 82, 82},   {4, 100, 10, 0, 100, 0},   {4, -100, -60, 0, -83, -83}, /* 917.5 truncates to 917 */
        {4, 0, -50, 0, 0, -50},    {4, 0, 0, 0, 0, 0},        {0, 100, 60, 1, 82, 82},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.dx) + " " + std::to_string(c.dy));
        QAbstractButton *b = choice(page, "line_dir", c.mode);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        EXPECT_EQ(win()->line_dir, c.mode);
        int x = 1000 + c.dx, y = 2000 + c.dy;
        ASSERT_EQ(jox__edt_constrain_point(edt_num, 1000, 2000, c.force, &x, &y), E_OK);
        EXPECT_EQ(x - 1000, c.ex);
        EXPECT_EQ(y - 2000, c.ey);
    }
    /* the distance stays for a 45-degree point */
    int x = 100, y = 60;
    // A 45-degree point keeps about the same length: 82 * sqrt 2 is 115.97 against 116.62.
    ASSERT_EQ(jox__edt_dir_45(0, 0, &x, &y), E_OK);
    EXPECT_NEAR(std::hypot(x, y), std::hypot(100, 60), 1.5);
    // The refused calls print to standard error, so it is captured. An unknown mode, a null output
    // and a response with two choices all return the argument status.
    testing::internal::CaptureStderr();
    win()->line_dir = 5;
    EXPECT_EQ(jox__edt_constrain_point(edt_num, 0, 0, 0, &x, &y), JOX_EDT_STATUS_ARG);
    EXPECT_EQ(jox__edt_constrain_point(edt_num, 0, 0, 0, nullptr, &y), JOX_EDT_STATUS_ARG);
    gui_page_resp_struc two = option_resp({1, 2});
    EXPECT_EQ(jox__edt_line_dir_cb(page, "line_dir", &two), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    button("close", page)->click();
    settle();
    EXPECT_FALSE(shown(page));
}

TEST_F(Zoom, typed_angles_give_directions_in_whole_degrees)
{
    struct {
        double angle, dx, dy;
    } cases[] = {
        {-90, 0, -1}, {135, -1, 1}, {0, 1, 0},  {90, 0, 1},           {270, 0, -1},
        {45.4, 1, 1}, {180, -1, 0}, {-45, 1, -1}, {300, 1, -1.7320508}, {89.9999995, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        // Both outputs start at 9, so a missing write would show.
        double dx = 9, dy = 9;
        ASSERT_EQ(jox__edt_angle_dir(c.angle, &dx, &dy), E_OK);
        EXPECT_NEAR(dx, c.dx, 1e-6);
        EXPECT_NEAR(dy, c.dy, 1e-6);
    }
    EXPECT_EQ(jox__edt_angle_dir(30, nullptr, nullptr), E_OK) << "both outputs optional";
}

TEST_F(Zoom, profile_center_needs_a_step)
{
    int job = NULL_DID, sym = NULL_DID, sym_edt = -1;
    ASSERT_EQ(jox__db_get_job_id("demo", &job), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "zoom_b_sym", job, 0, &sym), E_OK);
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__data_open(sym, "", "", "", 0, 1, nullptr, "", "HXT++ Viewer", 0, &sym_edt), E_OK);
    ASSERT_EQ(jox__edt_guide(sym_edt, "Point"), E_OK);
    const int bells = jox__edt_bells();
    // A symbol editor has no profile. The guide spec is refused with one bell, and the guide is
    // cleared.
    EXPECT_EQ(jox__edt_guide_spec_ok(sym_edt, "Profile center"), E_OK);
    EXPECT_EQ(jox__edt_bells(), bells + 1);
    EXPECT_EQ(jox__edt_win(sym_edt)->guide_present, 0);
    /* in the step editor it gives the profile's centre */
    ASSERT_EQ(jox__edt_guide(edt_num, "Point"), E_OK);
    // The step editor accepts it without a bell.
    EXPECT_EQ(jox__edt_guide_spec_ok(edt_num, "Profile center"), E_OK);
    EXPECT_EQ(jox__edt_bells(), bells + 1);
    // The symbol editor is closed before its symbol is deleted, and only then is standard error
    // released.
    edt__data_close(sym_edt);
    dml__data_delete(sym);
    testing::internal::GetCapturedStderr();
}

} // namespace

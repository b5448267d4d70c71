/* The main area's view of a real editor window on the sample job's pcb
 * (profile 0..3 inch; "bot" has a 2-inch line, "drill" 0.01-inch pads),
 * offscreen, driven by line commands: the view history, zoom and pan, home
 * with its toggle, the real-size factor, the snake; and the pop-views'
 * frames and connectors in the main area. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"

#include <cmath>
#include <functional>

using namespace edt_fx;

namespace
{

// Gives a four-int box from the gui layer, ordered x_min, y_min, x_max, y_max, as a limits struct.
mat_limits_struc box_of(const int v[4])
{
    return {v[0], v[1], v[2], v[3]};
}

// Writes the four limits out for failure messages.
std::string str(const mat_limits_struc &b)
{
    return std::to_string(b.x_min) + " " + std::to_string(b.y_min) + " " + std::to_string(b.x_max) + " " +
           std::to_string(b.y_max);
}

class Zoom : public MainView
{
protected:
    void TearDown() override
    {
        // Puts back home mode "1" at the job's level, which the home test changes case by case.
        gen__cfg_set_level("edt_home_limits", "1", GEN_CFG_LEVEL_JOX);
        MainView::TearDown();
    }
    /* The view shows the box fitted to the area: centred on it, holding it,
     * and as wide or as high as it (within tol world units). */
    static ::testing::AssertionResult fits(const mat_limits_struc &v, const mat_limits_struc &b, int tol = 2000)
    {
        // Sums of the two edges, twice the centres, are compared in long long so that large
        // coordinates cannot overflow an int; the tolerance is doubled to match the doubled sums.
        const bool centred = std::abs((v.x_min + (long long)v.x_max) - (b.x_min + (long long)b.x_max)) <= 2 * tol &&
                             std::abs((v.y_min + (long long)v.y_max) - (b.y_min + (long long)b.y_max)) <= 2 * tol;
        const bool holds = v.x_min <= b.x_min + tol && v.x_max >= b.x_max - tol && v.y_min <= b.y_min + tol &&
                           v.y_max >= b.y_max - tol;
        // Fitting keeps the area's shape, so only one side needs to match: a 2 by 2 inch box in a
        // wide area gives equal heights and a wider view.
        const bool one_side = std::abs((v.x_max - v.x_min) - (b.x_max - b.x_min)) <= 2 * tol ||
                              std::abs((v.y_max - v.y_min) - (b.y_max - b.y_min)) <= 2 * tol;
        if (centred && holds && one_side)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "view " << str(v) << " box " << str(b);
    }
    static bool same(const mat_limits_struc &a, const mat_limits_struc &b, int tol = 2)
    {
        // Each of the four edges may differ by tol world units at most.
        return std::abs(a.x_min - b.x_min) <= tol && std::abs(a.y_min - b.y_min) <= tol &&
               std::abs(a.x_max - b.x_max) <= tol && std::abs(a.y_max - b.y_max) <= tol;
    }
    /* Runs an editor line; whether the editor's areas were cleared and
     * drawn again meanwhile. */
    int run_redrawn(const std::string &line, bool *redrawn)
    {
        // The flag is zeroed before the line runs, so a set flag afterwards means this line itself
        // cleared and redrew the areas.
        edt__gdisp_rb_redrawn_set(0);
        const int status = run_edt(line);
        int flag = 0;
        edt__gdisp_rb_redrawn_get(&flag);
        *redrawn = flag != 0;
        return status;
    }
};

/* ---- history ---- */

TEST_F(Zoom, every_view_change_pushes_the_view_and_redraws)
{
    // Starts from home so that every case below changes the view.
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    struct {
        const char *line;
        // +1 when the view is pushed, -1 when zoom_back pops one, and 0 when the history is left
        // alone.
        int pushed; /* history change */
        bool redraw;
    } cases[] = {
        {"zoom_in", 1, true},
        {"pan_right,percent=20", 1, true},
        {"pan_up,percent=10", 1, true},
        {"pan_center,x=1,y=1", 1, true},
        {"zoom_out", 1, true},
        {"zoom_area,x1=0,y1=0,x2=1,y2=2", 1, true},
        {"zoom_factor,factor=1:2", 1, true},
        {"pan_feat,layer=drill,index=1", 1, true},
        {"zoom_home", 1, true},
        {"pan_snake_ll", 1, true},
        {"pan_snake_fw", 1, true},
        {"zoom_back", -1, true},
        {"zoom_refresh", 0, true},
        {"pan_snake_cr", 0, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        const int before = edt()->num_view_hist;
        bool redrawn = false;
        ASSERT_EQ(run_redrawn(c.line, &redrawn), E_OK);
        EXPECT_EQ(edt()->num_view_hist, before + c.pushed);
        EXPECT_EQ(redrawn, c.redraw);
    }
}

TEST_F(Zoom, twenty_one_changes_come_back_through_the_last_twenty_views)
{
    const char *const steps[] = {
        "zoom_in", "pan_right,percent=20", "zoom_out", "pan_up,percent=30", "pan_left,percent=10", "pan_down,percent=5",
        "zoom_in"};
    std::vector<mat_limits_struc> views;
    // views[i] is the view before change i, so after 21 changes views[1] to views[20] are the
    // twenty that the history can still hold.
    for (int i = 0; i < 21; i++) {
        views.push_back(view());
        ASSERT_EQ(run_edt(steps[i % 7]), E_OK) << i;
    }
    // The history stops growing at EDT_VIEW_HIST entries.
    EXPECT_EQ(edt()->num_view_hist, EDT_VIEW_HIST);
    for (int k = 1; k <= 20; k++) {
        SCOPED_TRACE(k);
        ASSERT_EQ(run_edt("zoom_back"), E_OK);
        // The k-th zoom_back returns to views[21 - k]: the first gives views[20], the twentieth
        // views[1].
        EXPECT_TRUE(same(view(), views[21 - k], 4)) << str(view()) << " / " << str(views[21 - k]);
    }
    const mat_limits_struc last = view();
    bool redrawn = true;
    // One more zoom_back has nothing left to pop: the view stays exactly as it was and nothing is
    // redrawn.
    ASSERT_EQ(run_redrawn("zoom_back", &redrawn), E_OK);
    EXPECT_TRUE(same(view(), last, 0)) << "the first view went with the 21st push";
    EXPECT_FALSE(redrawn);
}

/* ---- zoom and pan ---- */

TEST_F(Zoom, zooms_scale_the_view_about_its_centre_and_pans_move_it)
{
    // A 2 by 2 inch box fitted to the area; v0's width and height are the reference for the moves
    // below.
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=2,y2=2"), E_OK);
    const mat_limits_struc v0 = view();
    const int w = v0.x_max - v0.x_min, h = v0.y_max - v0.y_min;
    ASSERT_TRUE(fits(v0, {0, 0, 2 * U, 2 * U}));
    ASSERT_EQ(run_edt("zoom_in"), E_OK);
    // zoom_in halves the view about its centre: a quarter of the width and of the height comes off
    // each side.
    EXPECT_TRUE(fits(view(), {v0.x_min + w / 4, v0.y_min + h / 4, v0.x_max - w / 4, v0.y_max - h / 4}, 4));
    ASSERT_EQ(run_edt("zoom_out"), E_OK);
    EXPECT_TRUE(same(view(), v0, 4));
    /* the drawing layer moves by a share of the visible height */
    ASSERT_EQ(run_edt("pan_down,percent=10"), E_OK);
    EXPECT_NEAR(v0.y_min - view().y_min, h / 10, 2);
    EXPECT_EQ(view().x_min, v0.x_min);
    // Centring on (1.5, -1) moves the view there and keeps its width.
    ASSERT_EQ(run_edt("pan_center,x=1.5,y=-1"), E_OK);
    const mat_limits_struc c = view();
    EXPECT_NEAR((c.x_min + (double)c.x_max) / 2, 1.5 * U, 2);
    EXPECT_NEAR((c.y_min + (double)c.y_max) / 2, -1.0 * U, 2);
    EXPECT_NEAR(c.x_max - c.x_min, w, 2) << "the size stays";
    /* a flat box is refused before the view changes */
    const int pushed = edt()->num_view_hist;
    // A box with x1 equal to x2 has no width; the command is refused with its own status and
    // pushes nothing.
    EXPECT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=0,y2=2"), 126003);
    EXPECT_EQ(edt()->num_view_hist, pushed);
}

TEST_F(Zoom, a_zoom_beyond_the_drawing_layers_scales_changes_nothing)
{
    // Limits of plus and minus a billion units; zooming out from there is refused quietly, and
    // view and history stay as they were.
    const int huge[4] = {-1000000000, -1000000000, 1000000000, 1000000000};
    ASSERT_EQ(gui__x_set_limits(gd, huge), E_OK);
    const mat_limits_struc v = view();
    const int pushed = edt()->num_view_hist;
    ASSERT_EQ(run_edt("zoom_out"), E_OK);
    EXPECT_TRUE(same(view(), v, 0));
    EXPECT_EQ(edt()->num_view_hist, pushed);
}

TEST_F(Zoom, pan_feat_zooms_to_three_times_the_feature_at_least_a_third_of_an_inch)
{
    struct {
        const char *line;
        mat_limits_struc want;
    } cases[] = {
        /* a pad of 0.01 inch at (1, 1) */
        {"pan_feat,layer=drill,index=1,auto_zoom=yes",
         {U - 3 * U / 20, U - 3 * U / 20, U + 3 * U / 20, U + 3 * U / 20}},
        /* a line of 2 inches (0.01 wide) from (0.5, 0.5): three times its 2.01 inches */
        {"pan_feat,layer=bot,index=1,auto_zoom=yes",
         {15 * U / 10 - 3015 * (U / 1000), U / 2 - 3 * U / 20, 15 * U / 10 + 3015 * (U / 1000), U / 2 + 3 * U / 20}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run_edt("zoom_home"), E_OK);
        ASSERT_EQ(run_edt(c.line), E_OK);
        EXPECT_TRUE(fits(view(), c.want, 4));
    }
    const mat_limits_struc v = view();
    // v still holds the line's view from the last case.
    EXPECT_NEAR((v.x_max - v.x_min) / (double)U, 6.03, 0.001) << "a window 6 inches wide";
    /* without the zoom the view keeps its size and centres on the feature */
    ASSERT_EQ(run_edt("pan_feat,layer=drill,index=2,auto_zoom=no"), E_OK);
    const mat_limits_struc c = view();
    EXPECT_NEAR((c.x_min + (double)c.x_max) / 2, 2.0 * U, 2);
    EXPECT_NEAR((c.y_min + (double)c.y_max) / 2, 1.5 * U, 2);
    EXPECT_NEAR(c.x_max - c.x_min, v.x_max - v.x_min, 2);
}

TEST_F(Zoom, zoom_to_nothing_selected_or_highlighted_rings_and_keeps_the_view)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=1,y2=1"), E_OK);
    const mat_limits_struc v = view();
    const int pushed = edt()->num_view_hist;
    // With nothing selected or highlighted, both lines leave the view, the history and the picture
    // untouched.
    for (const char *line : {"zoom_selected", "zoom_highlighted"}) {
        SCOPED_TRACE(line);
        bool redrawn = true;
        ASSERT_EQ(run_redrawn(line, &redrawn), E_OK);
        EXPECT_TRUE(same(view(), v, 0));
        EXPECT_EQ(edt()->num_view_hist, pushed);
        EXPECT_FALSE(redrawn);
    }
    /* a highlighted feature: its limits and a tenth of an inch round them */
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, DML_F_SYM_ROUND);
    pad.sym = U / 10;
    pad.f.pad = {2 * U, 2 * U};
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &pad, EDT_TAG_PICK, 0), E_OK);
    ASSERT_EQ(run_edt("zoom_highlighted"), E_OK);
    EXPECT_TRUE(fits(view(), {2 * U - 3 * U / 20, 2 * U - 3 * U / 20, 2 * U + 3 * U / 20, 2 * U + 3 * U / 20}, 4));
    EXPECT_EQ(edt()->num_view_hist, pushed + 1);
    // A tag of -1 clears every highlight.
    ASSERT_EQ(edt__gdisp_highlight_clear(edt_num, -1, 0), E_OK);
}

/* ---- home ---- */

TEST_F(Zoom, home_toggles_between_the_layers_and_the_profile)
{
    mat_limits_struc layers{}, profile{};
    ASSERT_EQ(edt__data_limits(edt_num, &layers), E_OK);
    ASSERT_EQ(edt__gdisp_home_prf_limits(edt_num, &profile), E_OK);
    // The profile box is 0..3 inches with 5 percent added on each side: 3 * 0.05 = 0.15 = 3U/20.
    EXPECT_TRUE(same(profile, {-3 * U / 20, -3 * U / 20, 3 * U + 3 * U / 20, 3 * U + 3 * U / 20}, 0))
        << "the 3-inch profile and 5 percent";
    /* the step's box holds the profile, and the sample's layers lie inside
     * it: both boxes are the same here (a panel whose repeats reach past its
     * profile shows the toggle between two different boxes, in
     * edt_home_win.cpp) */
    EXPECT_TRUE(same(layers, profile, U / 100));
    struct {
        const char *mode;
        std::vector<mat_limits_struc> homes;
    } cases[] = {
        {"3", {layers, profile, layers}},
        {"1", {layers, layers}},
        {"2", {profile, profile}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode 3 alternates between the layers' box and the profile's, 1 always uses the layers
        // and 2 always the profile.
        ASSERT_EQ(gen__cfg_set_level("edt_home_limits", c.mode, GEN_CFG_LEVEL_JOX), E_OK);
        // Zooming in first means the first zoom_home really changes the view.
        ASSERT_EQ(run_edt("zoom_in"), E_OK);
        for (size_t i = 0; i < c.homes.size(); i++) {
            SCOPED_TRACE(i);
            ASSERT_EQ(run_edt("zoom_home"), E_OK);
            EXPECT_TRUE(fits(view(), c.homes[i]));
        }
    }
}

/* ---- real size ---- */

TEST_F(Zoom, a_real_size_factor_shows_the_data_at_its_size_on_the_screen)
{
    int w_pix = 0, h_pix = 0, w_mm = 0, h_mm = 0;
    ASSERT_EQ(gui__x_get_screen_size(&w_pix, &h_pix, &w_mm, &h_mm), E_OK);
    ASSERT_GT(w_mm, 0);
    int pw = 0, ph = 0;
    ASSERT_EQ(gui__x_get_size(gd, &pw, &ph), E_OK);
    const mat_limits_struc v0 = view();
    ASSERT_EQ(run_edt("zoom_factor,factor=2:1"), E_OK);
    const mat_limits_struc v = view();
    // Inches that the area's width covers on the screen: pixels times millimetres per pixel,
    // divided by 25.4. Worked: 1000 px at 0.25 mm each are 250 mm, about 9.84 inches, so at 2:1
    // the view spans about 4.92 inches of data.
    const double inches = pw * (double)w_mm / w_pix / 25.4;
    EXPECT_NEAR((v.x_max - v.x_min) / (double)U, inches / 2, 0.001);
    EXPECT_NEAR((v.x_min + (double)v.x_max) / 2, (v0.x_min + (double)v0.x_max) / 2, 2) << "the centre stays";
    double factor = 0;
    ASSERT_EQ(edt__gdisp_zoom_factor_get(edt_num, &factor), E_OK);
    EXPECT_NEAR(factor, 2.0, 0.001);
    // The factor is kept as a numerator and a denominator, 2 and 1 here.
    EXPECT_EQ(edt()->zoom_num, 2.0);
    EXPECT_EQ(edt()->zoom_den, 1.0);
    /* refused factors leave view and history */
    const int pushed = edt()->num_view_hist;
    struct {
        const char *line;
        int status;
    } refused[] = {
        {"zoom_factor,factor=1:100000", EDT_GDISP_STATUS_FACTOR},
        {"zoom_factor,factor=100000:1", EDT_GDISP_STATUS_FACTOR},
        {"zoom_factor,factor=1:0", 126004},
        {"zoom_factor,factor=2", 126004},
    };
    for (auto &c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run_edt(c.line), c.status);
        EXPECT_TRUE(same(view(), v, 0));
        EXPECT_EQ(edt()->num_view_hist, pushed);
        EXPECT_EQ(edt()->zoom_num, 2.0);
    }
}

/* ---- snake ---- */

TEST_F(Zoom, the_snake_sweeps_row_by_row_and_rings_at_the_top)
{
    // With no snake direction set, the forward step has no path to follow, so it does nothing.
    edt()->snake_fw = edt()->snake_bw = 0;
    const mat_limits_struc v0 = view();
    const int pushed = edt()->num_view_hist;
    ASSERT_EQ(run_edt("pan_snake_fw"), E_OK);
    EXPECT_TRUE(same(view(), v0, 0)) << "no snake started yet";
    EXPECT_EQ(edt()->num_view_hist, pushed);

    mat_limits_struc s{};
    // s is the box the snake sweeps; the half-inch view then starts at its lower left corner,
    // keeping its size.
    ASSERT_EQ(edt__gdisp_snake_limits(edt_num, &s), E_OK);
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=0.5,y2=0.5"), E_OK);
    mat_limits_struc v = view();
    const int w = v.x_max - v.x_min, h = v.y_max - v.y_min;
    ASSERT_EQ(run_edt("pan_snake_ll"), E_OK);
    EXPECT_TRUE(fits(view(), {s.x_min, s.y_min, s.x_min + w, s.y_min + h}, 4));
    /* right along the bottom row, up at the right edge, then left */
    int steps = 0;
    // At most 50 steps, so a snake that never turns ends the loop instead of hanging the test.
    while (edt()->snake_fw == EDT_SNAKE_RIGHT && steps < 50) {
        const mat_limits_struc before = edt()->snake_box;
        ASSERT_EQ(run_edt("pan_snake_fw"), E_OK);
        const mat_limits_struc after = edt()->snake_box;
        EXPECT_EQ(after.y_min, before.y_min);
        // Each step moves right by 90 percent of the width, or stops at the sweep box's right
        // edge: with a 0.5-inch view that is 0.45 inch a step.
        EXPECT_TRUE(after.x_max == s.x_max || std::abs(after.x_min - before.x_min - (int)(w * 0.9)) <= 2) << steps;
        steps++;
    }
    EXPECT_EQ(edt()->snake_box.x_max, s.x_max);
    // At the right edge the next forward move is up and the backward move goes back left.
    EXPECT_EQ(edt()->snake_fw, EDT_SNAKE_UP);
    EXPECT_EQ(edt()->snake_bw, EDT_SNAKE_LEFT);
    const mat_limits_struc row = edt()->snake_box;
    ASSERT_EQ(run_edt("pan_snake_fw"), E_OK);
    // Up by 90 percent of the row's height, capped at the top of the sweep box; the view keeps its
    // height below the new top.
    const int top = std::min(row.y_max + (int)((row.y_max - row.y_min) * 0.9), s.y_max);
    const mat_limits_struc up = edt()->snake_box;
    EXPECT_EQ(up.y_max, top);
    EXPECT_NEAR(up.y_min, top - h, 2) << "the view's height below it";
    // After the step up the snake runs left, and backward now means down.
    EXPECT_EQ(edt()->snake_fw, EDT_SNAKE_LEFT);
    EXPECT_EQ(edt()->snake_bw, EDT_SNAKE_DOWN);
    /* backward retraces the step up */
    ASSERT_EQ(run_edt("pan_snake_bw"), E_OK);
    // Backward goes down by 90 percent of the height, no lower than the sweep box's bottom.
    EXPECT_EQ(edt()->snake_box.y_min, std::max(up.y_min - (int)((up.y_max - up.y_min) * 0.9), s.y_min));

    /* from the upper right the first step is up: the bell, and the view stays */
    ASSERT_EQ(run_edt("pan_snake_ur"), E_OK);
    EXPECT_EQ(edt()->snake_fw, EDT_SNAKE_UP);
    v = view();
    const int before = edt()->num_view_hist;
    bool redrawn = true;
    ASSERT_EQ(run_redrawn("pan_snake_fw", &redrawn), E_OK);
    EXPECT_TRUE(same(view(), v, 0));
    EXPECT_EQ(edt()->num_view_hist, before);
    EXPECT_FALSE(redrawn);
    EXPECT_EQ(edt()->snake_fw, EDT_SNAKE_UP);
}

/* ---- pop-views ---- */

class Frames : public Zoom
{
protected:
    /* Opens a pop-view on a world box with its window at a pixel of the
     * main area; gives its number. */
    int open(double x1, double y1, double x2, double y2, int x_win, int y_win)
    {
        char line[300];
        // The window is placed at the given pixel of the main area with a size of 200 by 150; the
        // response holds the new pop-view's number.
        std::snprintf(line, sizeof(line),
                      "zoom_pv_open,x1=%.6f,y1=%.6f,x2=%.6f,y2=%.6f,x_win=%d,y_win=%d,w_win=200,h_win=150", x1, y1, x2,
                      y2, x_win, y_win);
        std::string response;
        EXPECT_EQ(run_edt(line, nullptr, &response), E_OK);
        settle();
        return std::atoi(response.c_str());
    }
};

TEST_F(Frames, a_pop_view_number_outside_one_to_nineteen_or_free_fails)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    // The first pop-view opened gets number 1.
    ASSERT_EQ(open(1, 1, 2, 2, 300, 50), 1);
    mat_limits_struc b{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // 0, 20 and -1 lie outside 1 to 19, and 2 is in range but not open; all four are refused by
    // both calls.
    for (int n : {0, 2, 20, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(edt__gdisp_pv_limits(edt_num, n, &b), EDT_GDISP_STATUS_ARG);
        EXPECT_EQ(edt__gdisp_pv_frame_draw(edt_num, n, 2), EDT_GDISP_STATUS_ARG);
    }
    // The message is looked for on both streams, since either one may carry it.
    const std::string err = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("LEGAL_PV (edt, pv_num)"), std::string::npos) << err;
    EXPECT_EQ(edt__gdisp_pv_limits(edt_num, 1, &b), E_OK);
}

TEST_F(Frames, after_a_zoom_the_frame_stays_and_the_pop_view_shows_less)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    ASSERT_EQ(open(1, 1, 2, 2, 400, 20), 1);
    // main_da[1].box holds the frame in pixels of the main area.
    const mat_limits_struc frame_px = edt()->main_da[1].box;
    mat_limits_struc before{};
    ASSERT_EQ(edt__gdisp_pv_limits(edt_num, 1, &before), E_OK);
    EXPECT_TRUE(same(before, {U, U, 2 * U, 2 * U}, U / 100));
    const QImage drawn = saved("main_da");
    // After zoom_in the frame keeps its pixels, so it spans half the world width it had, about the
    // same centre of 1.5.
    ASSERT_EQ(run_edt("zoom_in"), E_OK);
    settle();
    EXPECT_TRUE(same(edt()->main_da[1].box, frame_px, 0)) << "the frame keeps its pixels";
    mat_limits_struc after{};
    ASSERT_EQ(edt__gdisp_pv_limits(edt_num, 1, &after), E_OK);
    EXPECT_NEAR(after.x_max - after.x_min, (before.x_max - before.x_min) / 2.0, U / 100.0);
    EXPECT_NEAR((after.x_min + (double)after.x_max) / 2, 1.5 * U, U / 100.0) << "about the view's centre";
    /* the pop-view's area shows that box */
    int pv[4] = {0, 0, 0, 0};
    // The pop-view's own area must show the new, smaller box.
    ASSERT_EQ(gui__x_get_view_box(edt()->main_da[1].gd, pv), E_OK);
    EXPECT_TRUE(fits(box_of(pv), after, U / 500));
    /* the frame is drawn where it was */
    const QImage zoomed = saved("main_da");
    // A pixel on the frame's left edge at mid height is drawn, and drawn the same as before the
    // zoom.
    const int x = frame_px.x_min, y = (frame_px.y_min + frame_px.y_max) / 2;
    EXPECT_EQ(zoomed.pixel(x, y), drawn.pixel(x, y));
    EXPECT_NE(zoomed.pixel(x, y) & 0xffffff, plane0() & 0xffffff);
}

TEST_F(Frames, a_window_above_right_gets_connectors_from_the_top_and_right_edges)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    int px = 0, py = 0;
    // The window is placed at the pixel of (2.2, 2.8), above and to the right of the frame over
    // 0.5..1.2.
    ASSERT_EQ(gui__x_world_to_win(gd, (int)(2.2 * U), (int)(2.8 * U), &px, &py), E_OK);
    ASSERT_EQ(open(0.5, 0.5, 1.2, 1.2, px, py), 1);
    mat_limits_struc r{};
    ASSERT_EQ(edt__gdisp_pv_limits(edt_num, 1, &r), E_OK);
    mat_seg_struc seg[4];
    ASSERT_EQ(edt__gdisp_pv_connectors(edt_num, 1, &r, seg), E_OK);
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const mat_point_struc s = seg[k].ps, e = seg[k].pe;
        // Each connector starts on the frame's top or right edge, inside its limits, and ends past
        // both its right and its top edge.
        EXPECT_TRUE(s.y == r.y_max || s.x == r.x_max) << s.x << " " << s.y << " frame " << str(r);
        EXPECT_TRUE(s.x >= r.x_min && s.x <= r.x_max && s.y >= r.y_min && s.y <= r.y_max);
        EXPECT_GT(e.x, r.x_max) << "ends at the window";
        EXPECT_GT(e.y, r.y_max);
    }
}

TEST_F(Frames, connector_segments_leave_the_frame_by_the_first_edge_crossed)
{
    const mat_limits_struc r{0, 0, 100, 100};
    struct {
        const char *id;
        mat_limits_struc p;
        mat_point_struc starts[4];
    } cases[] = {
        {"above right", {200, 300, 300, 400}, {{66, 100}, {0, 100}, {100, 100}, {100, 0}}},
        {"right, level", {200, 0, 300, 100}, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
        {"below left", {-300, -400, -200, -300}, {{0, 0}, {0, 100}, {25, 0}, {100, 0}}},
        {"over it", {-50, -50, 150, 150}, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_seg_struc seg[4];
        ASSERT_EQ(edt__gdisp_pv_connector_segs(&r, &c.p, seg), E_OK);
        // The window's corners in the order lower left, upper left, upper right, lower right,
        // matching the frame corners each segment starts from.
        const mat_point_struc ends[4] = {
            {c.p.x_min, c.p.y_min}, {c.p.x_min, c.p.y_max}, {c.p.x_max, c.p.y_max}, {c.p.x_max, c.p.y_min}};
        for (int k = 0; k < 4; k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(seg[k].ps.x, c.starts[k].x);
            EXPECT_EQ(seg[k].ps.y, c.starts[k].y);
            EXPECT_TRUE(PT_EQ_INT(seg[k].pe, ends[k]));
        }
    }
    testing::internal::CaptureStderr();
    mat_seg_struc seg[4];
    // A null window box is refused with the argument status.
    EXPECT_EQ(edt__gdisp_pv_connector_segs(&r, nullptr, seg), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Frames, a_frame_erased_and_drawn_again_leaves_the_picture_as_it_was)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    ASSERT_EQ(open(1, 1, 2, 2, 400, 20), 1);
    ASSERT_EQ(open(1.5, 0.2, 2.5, 0.8, 500, 300), 2);
    int found = -1;
    // A point is tested against the open pop-views; when more than one could match, the lower
    // number is given.
    ASSERT_EQ(edt__gdisp_pv_at(edt_num, (int)(1.7 * U), (int)(1.0 * U), &found), E_OK);
    EXPECT_EQ(found, 1) << "the lower number where two overlap";
    ASSERT_EQ(edt__gdisp_pv_at(edt_num, (int)(2.3 * U), (int)(0.5 * U), &found), E_OK);
    EXPECT_EQ(found, 2);
    // A point in no frame gives -1.
    ASSERT_EQ(edt__gdisp_pv_at(edt_num, -U, -U, &found), E_OK);
    EXPECT_EQ(found, -1);

    const QImage drawn = saved("main_da");
    // Mode 1 erases pop-view 2's frame here and mode 2 draws it back; the refresh comes before
    // settle so the saved picture holds the change.
    ASSERT_EQ(edt__gdisp_pv_frame_draw(edt_num, 2, 1), E_OK);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    settle();
    const QImage erased = saved("main_da");
    EXPECT_NE(erased, drawn);
    const mat_limits_struc f = edt()->main_da[2].box;
    // Taking the larger of the two x edges gives the frame's right edge however the box is
    // ordered.
    const int x = std::max(f.x_min, f.x_max), y = (f.y_min + f.y_max) / 2;
    EXPECT_EQ(erased.pixel(x, y) & 0xffffff, plane0() & 0xffffff) << "the right edge is gone";
    ASSERT_EQ(edt__gdisp_pv_frame_draw(edt_num, 2, 2), E_OK);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    settle();
    // Erasing and then redrawing must leave the picture identical to the one saved before, pixel
    // for pixel.
    EXPECT_EQ(saved("main_da"), drawn);
}

} // namespace

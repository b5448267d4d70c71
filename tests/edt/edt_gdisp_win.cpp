/* The redraw pipeline, the overlay items and the highlights of a real editor
 * window on the sample job's pcb (0..3 inch profile, datum at 0, 0),
 * offscreen, driven by line commands; what the user sees is read from the
 * saved picture of "main_da": layers in their slots mixing their plane
 * colours, the 120-slot mode, an interrupted drawing with its warning, the
 * grid, origin and step outlines, and the highlights. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"

#include <cmath>

using namespace edt_fx;

namespace {

// Fixture over MainView whose helpers take world coordinates in inches, scale them by U into world
// units, and judge pixels of the saved "main_da" picture against the RGB of plane 0, the
// background.
class Gdisp : public MainView
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainView::SetUp());
        // Every picture check below needs redraws that really draw; the disabled-drawing test
        // turns drawing off and back on itself, case by case.
        ASSERT_EQ(edt()->draw_enabled, 1);
    }
    /* Shows a world box (inches) in the main area and redraws. */
    void view(double x1, double y1, double x2, double y2)
    {
        // std::lround rounds each scaled corner to the nearest world unit instead of truncating
        // toward zero, so a product such as 1.1 * U that lands a hair below a whole number keeps
        // its last unit.
        const int box[4] = {(int)std::lround(x1 * U), (int)std::lround(y1 * U), (int)std::lround(x2 * U),
                            (int)std::lround(y2 * U)};
        // The new limits are followed by an explicit redraw, and settle() runs after it so that
        // the saved picture read next already shows the new view.
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
    }
    /* The pixel of a world point (inches). */
    QPoint at(double x, double y)
    {
        int px = 0, py = 0;
        // EXPECT_EQ rather than ASSERT_EQ, because gtest's ASSERT macros return from the function
        // and so only work in functions returning void; a failed conversion is reported and (0, 0)
        // comes back.
        EXPECT_EQ(gui__x_world_to_win(gd, (int)std::lround(x * U), (int)std::lround(y * U), &px, &py), E_OK);
        return {px, py};
    }
    /* Whether anything but the background shows within r pixels of a point. */
    static bool drawn_near(const QImage &img, QPoint p, int r = 1)
    {
        // Scans the (2r+1) by (2r+1) square round p: r = 1 probes 9 pixels, r = 0 only p itself.
        for (int dy = -r; dy <= r; dy++)
            for (int dx = -r; dx <= r; dx++) {
                const QPoint q = p + QPoint(dx, dy);
                // Points off the picture are skipped through valid(), and the alpha byte is masked
                // away so only the RGB is compared with the background.
                if (img.valid(q) && (img.pixel(q) & 0xffffff) != (plane0() & 0xffffff))
                    return true;
            }
        return false;
    }
    /* Columns of a picture's row y that show something. */
    static std::vector<int> drawn_columns(const QImage &img, int y)
    {
        // Walks the whole row, so an empty result means nothing at all was drawn on it.
        std::vector<int> cols;
        for (int x = 0; x < img.width(); x++)
            if ((img.pixel(x, y) & 0xffffff) != (plane0() & 0xffffff))
                cols.push_back(x);
        return cols;
    }
};

/* ---- drawing while disabled, refresh holds ---- */

TEST_F(Gdisp, every_drawing_while_drawing_is_off_only_leaves_a_redraw_pending)
{
    // Half an inch of margin round the 0..3 inch profile puts its right edge at x = 3 well inside
    // the area, where the probe at (3, 1.5) can see it.
    view(-0.5, -0.5, 3.5, 3.5);
    const QImage before = saved("main_da");
    ASSERT_TRUE(drawn_near(before, at(3, 1.5))) << "the profile's right edge";
    // One case for each drawing entry point; each must defer its work the same way.
    struct {
        const char *id;
        std::function<int()> draw;
    } cases[] = {
        {"redraw", [&] { return edt__gdisp_redraw(edt_num); }},
        {"redraw_gd", [&] { return edt__gdisp_redraw_gd(edt_num, gd); }},
        {"draw_items", [&] { return edt__gdisp_draw_items(edt_num); }},
        {"lyrs_redraw", [&] { return edt__gdisp_lyrs_redraw(edt_num); }},
        {"grid", [&] { return edt__gdisp_grid_draw(edt_num, 0); }},
        {"origin", [&] { return edt__gdisp_origin_draw(edt_num, 1); }},
        {"sr", [&] { return edt__gdisp_sr_draw(edt_num, 1); }},
        {"highlight", [&] { return edt__gdisp_highlight_redraw(edt_num, 1); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Drawing goes off and the pending flag is zeroed first, so a flag found set afterwards
        // was raised by this call alone.
        ASSERT_EQ(jox__edt_set_drawing(0), E_OK);
        edt()->redraw_pending = 0;
        // Clearing the background removes the profile, so if it shows up again later it can only
        // come from the deferred redraw.
        ASSERT_EQ(gui__x_clear_bg(gd), E_OK); /* what a drawing would have to draw again */
        ASSERT_EQ(c.draw(), E_OK);
        // The call still succeeds with E_OK while drawing is off; it only records that a redraw is
        // owed.
        EXPECT_EQ(edt()->redraw_pending, 1);
        settle();
        EXPECT_FALSE(drawn_near(saved("main_da"), at(3, 1.5))) << "nothing was drawn";
        // Turning drawing back on must run the owed redraw and drop the flag, which both checks
        // that follow rely on.
        ASSERT_EQ(jox__edt_set_drawing(1), E_OK);
        settle();
        EXPECT_EQ(edt()->redraw_pending, 0);
        EXPECT_TRUE(drawn_near(saved("main_da"), at(3, 1.5))) << "the pending redraw ran once drawing was on";
    }
}

TEST_F(Gdisp, every_hold_of_the_refresh_is_released)
{
    // The probe adds one hold and takes back that one from the level it returns, giving the level
    // before the test; argument 0 then releases the probe's own hold.
    const int level = gui__x_refresh_level(1) - 1;
    gui__x_refresh_level(0);
    // Commands and direct redraws each raise the refresh hold while they draw; the final probe
    // must find the starting level again, so each of them released every hold it took.
    ASSERT_EQ(run_edt("display_grid,mode=net,xgrid=0.5,ygrid=0.5"), E_OK);
    ASSERT_EQ(run_edt("zoom_refresh"), E_OK);
    ASSERT_EQ(run_edt("display_profile,display=no"), E_OK);
    ASSERT_EQ(edt__gdisp_redraw_gd(edt_num, gd), E_OK);
    ASSERT_EQ(edt__gdisp_lyrs_redraw(edt_num), E_OK);
    EXPECT_EQ(gui__x_refresh_level(1) - 1, level);
    gui__x_refresh_level(0);
}

/* ---- slots ---- */

TEST_F(Gdisp, slot_planes_skip_the_item_planes_and_have_no_plane_from_32_on)
{
    // Each case gives the slot count, the slot, its plane and its mask, where the mask is 1 <<
    // (plane - 1). With 4 slots slot 3 takes plane 4 (mask 8); with 120 slots slot 4 jumps to
    // plane 9 (mask 256), skipping planes 5 to 8, slot 26 lands on plane 31 (mask 1 << 30), and
    // slot 27 would need plane 32, so it gets -1 and mask 0.
    struct {
        int max, slot, plane, mask;
    } cases[] = {
        {4, 0, 1, 1}, {4, 3, 4, 8}, {120, 3, 4, 8}, {120, 4, 9, 256}, {120, 26, 31, 1 << 30}, {120, 27, -1, 0},
        {120, 119, -1, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " " + std::to_string(c.slot));
        edt()->max_disp_lyrs = c.max;
        int plane = 0, mask = 0, colour = 0;
        ASSERT_EQ(edt__gdisp_disp_lyr_color(edt_num, c.slot, &plane, &mask, &colour), E_OK);
        EXPECT_EQ(plane, c.plane);
        EXPECT_EQ(mask, c.mask);
        // A slot with a plane draws in the colour of its mask; a slot without one must still get a
        // non-zero colour of its own to be visible.
        if (c.plane > 0)
            EXPECT_EQ(colour, c.mask);
        else
            EXPECT_NE(colour, 0) << "a colour of its own";
    }
    // The refused calls print to stderr, which is captured to keep the test output quiet.
    testing::internal::CaptureStderr();
    edt()->max_disp_lyrs = 4;
    int p = 0, m = 0, c = 0;
    // With 4 slots the legal indexes are 0 to 3, so slot 4 is refused.
    EXPECT_EQ(edt__gdisp_disp_lyr_color(edt_num, 4, &p, &m, &c), EDT_GDISP_STATUS_ARG);
    edt()->max_disp_lyrs = 7;
    // A slot count of 7 makes even slot 0 refused.
    EXPECT_EQ(edt__gdisp_disp_lyr_color(edt_num, 0, &p, &m, &c), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    // Puts back the four-slot count that the cases above changed in the editor's state.
    edt()->max_disp_lyrs = 4;
}

TEST_F(Gdisp, the_area_iterators_give_the_open_areas_then_the_overview)
{
    std::vector<int> got;
    int cur = 0, g = -1;
    // The iterator starts from a cursor of 0, advances it on each call, writes the area into g and
    // returns false after the last one.
    while (edt__gdisp_next_gd(edt_num, &cur, &g))
        got.push_back(g);
    EXPECT_EQ(got, std::vector<int>{gd});
    got.clear();
    cur = 0;
    while (edt__gdisp_next_gd_all(edt_num, &cur, &g))
        got.push_back(g);
    // The plain iterator stops after the main area; the _all one adds the overview area after it,
    // so the overview must exist for the comparison to mean anything.
    ASSERT_GE(edt()->overview_gd, 0);
    EXPECT_EQ(got, (std::vector<int>{gd, edt()->overview_gd}));
}

/* ---- grid ---- */

TEST_F(Gdisp, grid_limits_are_crowded_at_ten_pixels_or_less)
{
    // One-tenth-inch steps from a zero origin, so the spacing in pixels is 1000 / (inches / 0.1).
    edt()->xgrid = edt()->ygrid = U / 10;
    edt()->x_origin = edt()->y_origin = 0;
    struct {
        const char *id;
        // Worked: 20 inches hold 200 steps, 1000 / 200 = 5 px; 10 inches give exactly 10 px, which
        // still counts as crowded; 9.9 inches give 99 steps and about 10.1 px, which does not.
        double inches; /* shown over 1000 pixels */
        int crowded;
    } cases[] = {
        {"20 inches: 5 px a step", 20, 1},
        {"1 inch: 100 px a step", 1, 0},
        {"10 inches: exactly 10 px a step", 10, 1},
        {"9.9 inches: just over 10 px", 9.9, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        const mat_limits_struc box{0, 0, (int)std::lround(c.inches * U), (int)std::lround(c.inches * U)};
        mat_limits_struc g{};
        int crowded = -1;
        // The two 1000s are the area's size in pixels, and 10 is the spacing in pixels at or below
        // which the grid counts as crowded.
        ASSERT_EQ(edt__gdisp_grid_limits(edt_num, &box, 1000, 1000, 10, &g, &crowded), E_OK);
        EXPECT_EQ(crowded, c.crowded);
    }
    /* a box between two grid lines in x has none to draw */
    const mat_limits_struc narrow{U / 100, 0, U / 100 * 9, U};
    mat_limits_struc g{};
    int crowded = 0;
    ASSERT_EQ(edt__gdisp_grid_limits(edt_num, &narrow, 1000, 1000, 10, &g, &crowded), E_OK);
    EXPECT_EQ(crowded, 1);
}

TEST_F(Gdisp, grid_lines_lie_on_the_origin_plus_whole_steps)
{
    edt()->xgrid = edt()->ygrid = U / 10;
    // Lines sit at 0.05 + k * 0.1, so inside the 0..1 inch box the first is 0.05 and the last is
    // 0.95, that is 19 * U / 20.
    edt()->x_origin = edt()->y_origin = U / 20; /* 0.05 inch */
    const mat_limits_struc box{0, 0, U, U};
    mat_limits_struc g{};
    int crowded = 1;
    ASSERT_EQ(edt__gdisp_grid_limits(edt_num, &box, 1000, 1000, 10, &g, &crowded), E_OK);
    ASSERT_EQ(crowded, 0);
    EXPECT_EQ(g.x_min, U / 20);
    EXPECT_EQ(g.y_min, U / 20);
    EXPECT_EQ(g.x_max, U / 20 * 19);
    /* an origin left of the box */
    edt()->x_origin = -U / 20 * 3; /* -0.15 */
    ASSERT_EQ(edt__gdisp_grid_limits(edt_num, &box, 1000, 1000, 10, &g, &crowded), E_OK);
    EXPECT_EQ(g.x_min, U / 20);
    testing::internal::CaptureStderr();
    // A zero step can give no lines, so the call fails with the grid status and prints to stderr.
    edt()->xgrid = 0;
    EXPECT_EQ(edt__gdisp_grid_limits(edt_num, &box, 1000, 1000, 10, &g, &crowded), EDT_GDISP_STATUS_GRID);
    testing::internal::GetCapturedStderr();
}

TEST_F(Gdisp, a_net_shows_its_lines_and_off_removes_them)
{
    // The origin moves to 0.05 without pushing onto the editor's stack, so the lines shift off the
    // round inch values.
    ASSERT_EQ(run_edt("origin,x=0.05,y=0.05,push_in_stack=0"), E_OK);
    view(0.5, 0.5, 1.5, 1.5);
    // Row 0.77 lies between the horizontal lines at 0.75 and 0.85, so whatever it shows comes from
    // vertical lines alone.
    const int y = at(1, 0.77).y();
    ASSERT_EQ(run_edt("display_grid,mode=net,xgrid=0.1,ygrid=0.1"), E_OK);
    settle();
    QImage img = saved("main_da");
    // Each x is 0.05 plus whole tenths and is probed at the exact pixel (radius 0).
    for (double x : {0.55, 0.65, 1.05, 1.45}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(drawn_near(img, QPoint(at(x, 1).x(), y), 0)) << "a line at 0.05 plus whole steps";
    }
    // These sit halfway between lines and are probed with radius 1 to allow for a line drawn one
    // pixel off.
    for (double x : {0.6, 1.0, 1.1}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(drawn_near(img, QPoint(at(x, 1).x(), y), 1)) << "none between";
    }
    ASSERT_EQ(run_edt("display_grid,mode=off,xgrid=0.1,ygrid=0.1"), E_OK);
    settle();
    img = saved("main_da");
    EXPECT_FALSE(drawn_near(img, QPoint(at(1.05, 1).x(), y), 1));
    /* crowded: 0.01 inch steps over an inch of 800 pixels or so */
    ASSERT_EQ(run_edt("display_grid,mode=net,xgrid=0.01,ygrid=0.01"), E_OK);
    settle();
    EXPECT_TRUE(drawn_columns(saved("main_da"), y).empty());
}

/* ---- origin, profile and datum ---- */

TEST_F(Gdisp, moving_the_origin_erases_the_old_mark_and_the_grid_follows)
{
    // A 0..2 inch view with half-inch net lines running from the origin.
    view(0, 0, 2, 2);
    ASSERT_EQ(run_edt("display_grid,mode=net,xgrid=0.5,ygrid=0.5"), E_OK);
    ASSERT_EQ(run_edt("origin,x=0.8,y=0.8,push_in_stack=0"), E_OK);
    settle();
    QImage img = saved("main_da");
    /* the mark's circle is 7 px round the origin; probe its left side */
    const QPoint old_circle = at(0.8, 0.8) - QPoint(7, 0);
    EXPECT_TRUE(drawn_near(img, old_circle, 1));
    // Row 1.72 lies between the horizontal lines at 1.3 and 1.8, and column 1.3 (0.8 + 0.5)
    // carries a vertical line.
    EXPECT_TRUE(drawn_near(img, QPoint(at(1.3, 1).x(), at(1, 1.72).y()), 0)) << "a grid line at 0.8 + 0.5";
    // With the origin at 1.1 the vertical lines move to 0.6, 1.1 and 1.6, so column 1.3 must come
    // out empty and column 1.6 drawn.
    ASSERT_EQ(run_edt("origin,x=1.1,y=1.1,push_in_stack=0"), E_OK);
    settle();
    img = saved("main_da");
    EXPECT_FALSE(drawn_near(img, old_circle, 1)) << "the old mark is gone";
    EXPECT_TRUE(drawn_near(img, at(1.1, 1.1) - QPoint(7, 0), 1)) << "the new mark";
    EXPECT_FALSE(drawn_near(img, QPoint(at(1.3, 1).x(), at(1, 1.72).y()), 0)) << "the old grid line";
    EXPECT_TRUE(drawn_near(img, QPoint(at(1.6, 1).x(), at(1, 1.72).y()), 0)) << "the grid moved to 1.1 + 0.5";
    // The origin is read back from the pcb's own data, not from the editor, to show that the
    // command stored it there.
    int stored = 0;
    dml_data_arg a = DML_ARG("x_origin", &stored);
    ASSERT_EQ(dml__data_get(PCB, &a, 1), E_OK);
    EXPECT_EQ(stored, (int)std::lround(1.1 * U)) << "the origin is kept with the step";
    // Brings the origin back to zero for the tests that follow on the same job.
    ASSERT_EQ(run_edt("origin,x=0,y=0,push_in_stack=0"), E_OK);
}

TEST_F(Gdisp, without_the_profile_the_datum_marks_stay)
{
    view(-0.5, -0.5, 3.5, 3.5);
    QImage img = saved("main_da");
    // The probe five pixels diagonally off the datum pixel lands on one arm of the datum's X,
    // clear of the profile's corner.
    const QPoint right_edge = at(3, 1.5), datum_arm = at(0, 0) + QPoint(5, 5);
    EXPECT_TRUE(drawn_near(img, right_edge));
    EXPECT_TRUE(drawn_near(img, datum_arm));
    // The profile goes off and comes back on; only the edge probe may change in between.
    ASSERT_EQ(run_edt("display_profile,display=no"), E_OK);
    settle();
    img = saved("main_da");
    EXPECT_FALSE(drawn_near(img, right_edge));
    EXPECT_TRUE(drawn_near(img, datum_arm)) << "the datum X stays";
    ASSERT_EQ(run_edt("display_profile,display=yes"), E_OK);
    settle();
    EXPECT_TRUE(drawn_near(saved("main_da"), right_edge));
}

/* ---- highlights and tags ---- */

class Highlight : public Gdisp
{
protected:
    // A round pad of 0.1 inch at (x, 1 inch); ind is the source index that the highlight records
    // under the source tag.
    dml_f_struc pad(int x, int ind)
    {
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        f.sym = U / 10;
        f.ind = ind;
        f.f.pad = {x, U};
        return f;
    }
    /* The list of a tag; empty when the tag has no entry. */
    std::vector<int> list(int tag)
    {
        int lyr = -1, num = 0;
        const edt_tag_struc *tags = nullptr;
        EXPECT_EQ(edt__gdisp_hl_state(edt_num, &lyr, &tags, &num), E_OK);
        std::vector<int> v;
        for (int i = 0; i < num; i++)
            if (tags[i].tag == tag)
                for (int k = 0; k < tags[i].list.num_ind; k++)
                    v.push_back(tags[i].list.ind[k]);
        return v;
    }
    int hl_lyr()
    {
        int lyr = -1;
        // Null pointers for the array and its count ask for the highlight layer only.
        EXPECT_EQ(edt__gdisp_hl_state(edt_num, &lyr, nullptr, nullptr), E_OK);
        return lyr;
    }
    int count()
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(hl_lyr(), &n), E_OK);
        return n;
    }
    int x_of(int ind)
    {
        dml_f_struc f{};
        // Reads a highlight feature by index, keeps its pad x and frees the feature's arrays
        // before returning.
        EXPECT_EQ(dml__f_get(hl_lyr(), ind, &f, __FILE__, __LINE__), E_OK);
        const int x = f.f.pad.x;
        dml__f_arr_free(&f, 1);
        return x;
    }
};

TEST_F(Highlight, clearing_one_tag_keeps_the_others_renumbered)
{
    // Source indexes 7, 8 and 9 tell the pads apart in the source lists; b, the only one tagged
    // for picking, sits at x = 2 inches.
    dml_f_struc a = pad(U, 7), b = pad(2 * U, 8), c = pad(U / 2, 9);
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &a, EDT_TAG_PAN, 0), E_OK);
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &b, EDT_TAG_PICK, 0), E_OK);
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &c, EDT_TAG_NONE, 0), E_OK);
    // a went in first at index 0, so b is highlight feature 1.
    EXPECT_EQ(list(EDT_TAG_PICK), std::vector<int>{1});
    EXPECT_EQ(list(EDT_TAG_PICK_SRC), std::vector<int>{8}) << "the source index beside tag 1";
    const int old = hl_lyr();
    // Clearing the pan tag also drops the untagged pad c and leaves the highlights on a new,
    // compacted layer where b moves down to index 0, which x_of confirms through its x.
    ASSERT_EQ(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PAN, 0), E_OK);
    EXPECT_NE(hl_lyr(), old) << "a compacted layer";
    EXPECT_EQ(count(), 1) << "the untagged highlight went too";
    ASSERT_EQ(list(EDT_TAG_PICK).size(), 1u);
    EXPECT_EQ(x_of(list(EDT_TAG_PICK)[0]), 2 * U) << "tag 1 kept and renumbered";
    EXPECT_EQ(list(EDT_TAG_PICK_SRC), std::vector<int>{8});
    // Clearing the pick tag empties its source list as well.
    ASSERT_EQ(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 0), E_OK);
    EXPECT_TRUE(list(EDT_TAG_PICK).empty());
    EXPECT_TRUE(list(EDT_TAG_PICK_SRC).empty()) << "tag 11 emptied with tag 1";
    // An untagged clear removes every highlight, the tagged one included.
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &c, EDT_TAG_NONE, 0), E_OK);
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &b, EDT_TAG_PICK, 0), E_OK);
    ASSERT_EQ(edt__gdisp_highlight_clear(edt_num, EDT_TAG_NONE, 0), E_OK);
    EXPECT_EQ(count(), 0) << "all cleared";
    EXPECT_TRUE(list(EDT_TAG_PICK).empty());
    mat_limits_struc box{};
    // With nothing highlighted the limits come back inverted, minimum above maximum, rather than
    // as a box of zero size.
    ASSERT_EQ(edt__gdisp_highlight_limits(edt_num, &box), E_OK);
    EXPECT_GT(box.x_min, box.x_max) << "no highlight: the empty box";
}

TEST_F(Highlight, a_text_highlights_as_strokes_carrying_its_index)
{
    int top = NULL_DID;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "top", &top), E_OK);
    // The layer must be read into memory before its features can be counted or fetched.
    ASSERT_EQ(edt__db_lyr_read(edt_num, top), E_OK);
    int n = 0;
    ASSERT_EQ(dml__f_num_f(top, &n), E_OK);
    int text = -1;
    // Stops at the first text feature; the loop condition ends the search as soon as one is found.
    for (int i = 0; i < n && text < 0; i++) {
        int type = -1, st = 0, sym = 0;
        if (dml__f_get_type(top, i, &type, &st, &sym) == E_OK && type == DML_F_TYPE_TEXT)
            text = i;
    }
    ASSERT_GE(text, 0) << "the sample's top layer has a text";
    dml_f_struc f{};
    ASSERT_EQ(dml__f_get(top, text, &f, __FILE__, __LINE__), E_OK);
    // The feature is a copy fetched with dml__f_get, so it is freed right after being highlighted.
    ASSERT_EQ(edt__gdisp_highlight_feat(edt_num, &f, EDT_TAG_PICK, 1), E_OK);
    dml__f_arr_free(&f, 1);
    // A text is highlighted as several line strokes, and each stroke's entry in the source list
    // carries the same text index.
    const std::vector<int> strokes = list(EDT_TAG_PICK);
    ASSERT_GT(strokes.size(), 1u);
    EXPECT_EQ(list(EDT_TAG_PICK_SRC), std::vector<int>(strokes.size(), text));
    for (int i : strokes) {
        dml_f_struc s{};
        ASSERT_EQ(dml__f_get(hl_lyr(), i, &s, __FILE__, __LINE__), E_OK);
        EXPECT_EQ(F_TYPE(&s), DML_F_TYPE_LINE);
        dml__f_arr_free(&s, 1);
    }
    // Leaves no highlight behind for the next test.
    ASSERT_EQ(edt__gdisp_highlight_clear(edt_num, EDT_TAG_NONE, 1), E_OK);
}

/* ---- layers in their slots ----
 * Disabled while the feature renderer reads the rout display width as a
 * text: in a viewer whose configuration knows "edt_rout_display_width" every
 * layer drawing crashes there. They pass once it reads the number. */

int answer_break = 0;
// The drawing's break check receives whatever value the test puts in answer_break; 0 lets the
// drawing run to its end.
int break_rtn(int)
{
    return answer_break;
}

class Lyrs : public Gdisp
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Gdisp::SetUp());
        // Half an inch of margin round the three-inch profile, in world units.
        const int box[4] = {-U / 2, -U / 2, 3 * U + U / 2, 3 * U + U / 2};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        // With every layer taken off, only the layers a test shows itself are drawn.
        ASSERT_EQ(run_edt("clear_layers"), E_OK);
        // Without this the first display would zoom home and replace the view set just above.
        edt()->home_done = 1; /* the view above stays: no zoom home at the first display */
        settle();
    }
    void TearDown() override
    {
        // Resets the break answer and the slot count so that an interrupted drawing or the
        // 120-slot mode does not carry over into the next test.
        answer_break = 0;
        edt()->max_disp_lyrs = 4;
        Gdisp::TearDown();
    }
    static QRgb plane(int n)
    {
        int pixel = 0;
        EXPECT_EQ(gui__x_plane_color(n, &pixel), E_OK);
        // gui__x_plane_color reports the pixel value of one plane, kept here as RGB alone so it
        // can be combined by XOR.
        return (QRgb)pixel & 0xffffff;
    }
    static QRgb rgb(const QImage &img, QPoint p)
    {
        return img.pixel(p) & 0xffffff;
    }
    int show(const char *name, int number)
    {
        // The number is the slot counted from 1, so number 28 is slot index 27.
        return run_edt(std::string("display_layer,name=") + name + ",display=yes,number=" + std::to_string(number));
    }
};

TEST_F(Lyrs, overlapping_slots_show_the_mixed_colour)
{
    ASSERT_EQ(show("top", 1), E_OK);
    ASSERT_EQ(show("bot", 2), E_OK);
    settle();
    const QImage img = saved("main_da");
    const QRgb bg = plane0() & 0xffffff;
    // Layer colours mix by XOR onto the background: where both layers cover (1, 1) the pixel is bg
    // ^ plane 1 ^ plane 2, and where only bot's line lies it is bg ^ plane 2.
    EXPECT_EQ(rgb(img, at(1, 1)), bg ^ plane(1) ^ plane(2)) << "the square pad of both layers";
    EXPECT_EQ(rgb(img, at(2.7, 0.5)), bg) << "nothing there";
    EXPECT_EQ(rgb(img, at(2.25, 0.5)), bg ^ plane(2)) << "bot's line alone";
    EXPECT_EQ(rgb(img, at(0.5, 2)), bg ^ plane(1)) << "top's surface alone";
    EXPECT_EQ(rgb(img, at(1, 2)), bg) << "its hole";
    /* taking a layer off clears its plane */
    ASSERT_EQ(run_edt("display_layer,name=bot,display=no,number=2"), E_OK);
    settle();
    EXPECT_EQ(rgb(saved("main_da"), at(1, 1)), bg ^ plane(1));
}

TEST_F(Lyrs, the_120_slot_mode_draws_slot_5_in_plane_9_and_slots_past_the_planes)
{
    // The many-layer mode switches to 120 slots; the next assertion makes sure it did.
    ASSERT_EQ(run_edt("multi_layer_disp,mode=many,show_board=no"), E_OK);
    ASSERT_EQ(edt()->max_disp_lyrs, 120);
    // Number 5 is slot index 4, which the slot table above maps to plane 9.
    ASSERT_EQ(show("bot", 5), E_OK);
    settle();
    const QRgb bg = plane0() & 0xffffff;
    EXPECT_EQ(rgb(saved("main_da"), at(2.25, 0.5)), bg ^ plane(9));
    ASSERT_EQ(run_edt("display_layer,name=bot,display=no,number=5"), E_OK);
    // Slot 27 has no plane, yet the layer must still draw in its own colour, in this drawing and
    // in the full redraw after it.
    ASSERT_EQ(show("bot", 28), E_OK) << "slot index 27 would have plane 32";
    settle();
    EXPECT_NE(rgb(saved("main_da"), at(2.25, 0.5)), bg) << "it still draws";
    ASSERT_EQ(run_edt("zoom_refresh"), E_OK) << "and a full redraw too";
    settle();
    EXPECT_NE(rgb(saved("main_da"), at(2.25, 0.5)), bg);
}

TEST_F(Lyrs, an_interrupted_drawing_warns_skips_the_items_and_the_next_drawing_removes_the_warning)
{
    // Registers break_rtn by name as the drawing's break hook.
    const dml_data_hook hook{"break_rtn", (void *)break_rtn};
    ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
    ASSERT_EQ(show("top", 1), E_OK);
    settle();
    /* the step lies right of the warning's place */
    const int box[4] = {-6 * U, -6 * U, 3 * U + U / 2, 3 * U + U / 2};
    ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
    ASSERT_EQ(run_edt("zoom_refresh"), E_OK);
    // The search stops 3 px left of the datum's pixel and at column 400 at most; it must still
    // span more than 200 columns.
    const int x_end = std::min(at(0, 0).x() - 3, 400);
    ASSERT_GT(x_end, 200);
    const QRgb bg = plane0() & 0xffffff;
    // The warning is looked for in rows 25 to 50 from column 50 up to x_end; any pixel there that
    // is not background counts.
    auto warning_shown = [&](const QImage &img) {
        for (int y = 25; y <= 50; y++)
            for (int x = 50; x < x_end; x++)
                if (rgb(img, QPoint(x, y)) != bg)
                    return true;
        return false;
    };
    const QPoint right_edge = at(3, 1.5);
    QImage img = saved("main_da");
    ASSERT_FALSE(warning_shown(img));
    ASSERT_NE(rgb(img, right_edge), bg) << "the profile";
    // A non-zero answer makes the break check interrupt the layer drawing.
    answer_break = 30004;
    ASSERT_EQ(run_edt("zoom_refresh"), E_OK) << "an interruption is no failure";
    settle();
    img = saved("main_da");
    EXPECT_TRUE(warning_shown(img)) << "\"Warning ! Partial Display !\" near (50, 50)";
    // After the interruption the overlay items are not drawn, so the profile edge stays background
    // and the editor flags the display as partial.
    EXPECT_EQ(rgb(img, right_edge), bg) << "the items are skipped";
    EXPECT_EQ(edt()->partial_display, 1);
    // With the answer back at 0, drawing another layer runs to its end, erases the warning, draws
    // the items and clears the flag.
    answer_break = 0;
    ASSERT_EQ(show("bot", 2), E_OK);
    settle();
    img = saved("main_da");
    EXPECT_FALSE(warning_shown(img)) << "the next layer drawing removes it";
    EXPECT_NE(rgb(img, right_edge), bg) << "with the items";
    EXPECT_EQ(edt()->partial_display, 0);
    // Registering a null routine under the same name takes the hook away again.
    const dml_data_hook none{"break_rtn", nullptr};
    ASSERT_EQ(dml__data_set_hooks(&none, 1), E_OK);
}

} // namespace

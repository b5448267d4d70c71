/* The step datum state (101) and the step-and-repeat placement state (108)
 * in a real editor window on the sample job's pcb: the second button leaves
 * either state without a command, the first ends the datum state with the
 * viewer's refusal of "datum"; the placement draws the profile outlines of
 * every repeat of its line at each motion (counted as rubber-band items
 * and as separate outlines in the saved picture). pcb gets a table of a step "unit"
 * with a rectangular profile for these tests and loses it afterwards. */
#include "edt_view_fixture.h"

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test a step named unit with a 2540000 by 1270000 rectangular profile, and lets the
// test place it on pcb through set_table. TearDown ends any mouse state the test left open, then
// empties pcb's table again.
class StpWin : public edt_fx::MainView
{
protected:
    // Stays NULL_DID until SetUp finds or creates the step; set_table writes it as the table
    // line's id.
    int unit = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(edt_fx::MainView::SetUp());
        int32_t exists = 0;
        // The step is looked up first, so a unit step left by an earlier test is reused and
        // creation runs only when none exists.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "unit", JOB, 0, &exists, &unit), E_OK);
        if (!exists) {
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "unit", JOB, 0, &unit), E_OK);
        }
        dml_prf_set_struc req = {};
        req.kind = DML_PRF_SET_RECT;
        req.width = 2540000;
        req.height = 1270000;
        // The profile is set on every SetUp, whether the step was found or created, so each test
        // starts from the same rectangle.
        ASSERT_EQ(dml__stp_prf_set(unit, &req), E_OK);
    }
    void TearDown() override
    {
        // This runs only while the editor's record still exists. A state such as 108 that a test
        // left open is ended before pcb's table is emptied.
        if (edt__data_rec(edt_num))
            edt__gdi_apply_mouse_mode(edt_num);
        set_table(0, 0);
        edt_fx::MainView::TearDown();
    }
    // Writes pcb's step-and-repeat table as one line of unit anchored at (1000000, 2000000),
    // stepping 3000000 in x and 2000000 in y, with nx by ny repeats. Example: set_table(3, 2)
    // gives 3 x 2 = 6 repeats, the six outlines the placement tests count.
    void set_table(int nx, int ny)
    {
        dml_sr_line_struc line{};
        line.id = unit;
        line.x = 1000000;
        line.y = 2000000;
        line.dx = 3000000;
        line.dy = 2000000;
        line.nx = nx;
        line.ny = ny;
        // The line count is 1 or 0 by nx alone, so set_table(0, 0) writes a table with no lines.
        dml_sr_struc sr = {&line, nx > 0 ? 1 : 0};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(PCB, &a, 1), E_OK);
    }
    int rb_count()
    {
        // Starts at -1, so a failing count call cannot pass for zero outlines.
        int count = -1;
        EXPECT_EQ(edt__gdisp_rb_count(edt_num, -1, &count), E_OK);
        return count;
    }
    /* A press of a button through the state's own handler, with what it
     * printed on the standard output. */
    int press(int button, int x, int y, std::string *out)
    {
        testing::internal::CaptureStdout();
        // Stderr is captured and dropped as well, which keeps the handler's messages out of the
        // test log.
        testing::internal::CaptureStderr();
        const edt_gdi_state_struc *s = edt__gdi_state(edt()->mouse_state);
        // A state without a press handler gives -1 without calling anything. x and y go by
        // address, so the handler can change only these local copies.
        const int status = s && s->press ? s->press(edt_num, gd, 1, button, 0, &x, &y, nullptr) : -1;
        *out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return status;
    }
};

} // namespace

TEST_F(StpWin, datum_button_2_leaves_without_a_command_button_1_gets_the_refusal)
{
    struct {
        const char *id;
        int button;
        int status;
    } cases[] = {{"M2", 2, E_OK}, {"M1", 1, 8008}, {"M3", 3, E_OK}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 101), E_OK);
        ASSERT_EQ(edt()->mouse_state, 101);
        std::string out;
        EXPECT_EQ(press(c.button, 0, 0, &out), c.status);
        EXPECT_EQ(edt()->mouse_state != 101, c.button != 3) << "buttons 1 and 2 end the state";
    }
}

TEST_F(StpWin, datum_command_moves_the_datum_and_the_prompt_shows_it)
{
    int x = 0, y = 0;
    dml_data_arg datum[2] = {DML_ARG("x_datum", &x), DML_ARG("y_datum", &y)};
    ASSERT_EQ(dml__data_get(PCB, datum, 2), E_OK);
    // The datum is read before the command, so the undo check compares against whatever pcb held
    // rather than a fixed value.
    const int old_x = x, old_y = y;
    ASSERT_EQ(edt__stp_datum_exec(edt_num, 254000, -508000), E_OK);
    ASSERT_EQ(dml__data_get(PCB, datum, 2), E_OK);
    EXPECT_EQ(x, 254000);
    EXPECT_EQ(y, -508000);
    int done = 0;
    int oldest = -1, newest = -1;
    ASSERT_EQ(dml__data_undo_range(edt_num, &oldest, &newest), E_OK);
    // Only the newest recorded step is undone. Both coordinates coming back shows that exec
    // recorded x and y as a single step.
    ASSERT_EQ(dml__data_undo(edt_num, newest, nullptr, &done), E_OK);
    ASSERT_EQ(dml__data_get(PCB, datum, 2), E_OK);
    EXPECT_EQ(x, old_x) << "one undo step";
    EXPECT_EQ(y, old_y);
}

TEST_F(StpWin, placement_draws_every_repeat_at_each_motion)
{
    set_table(1, 1);
    ASSERT_EQ(edt__stp_sr_place_start(edt_num, 0), E_OK);
    ASSERT_EQ(edt()->mouse_state, 108);
    // The number of rubber-band items for a single repeat. The 3 x 2 table must give exactly six
    // times this number.
    const int one = rb_count();
    ASSERT_GT(one, 0);
    ASSERT_EQ(edt__gdi_apply_mouse_mode(edt_num), E_OK);
    EXPECT_EQ(rb_count(), 0) << "leaving the state clears the outlines";

    set_table(3, 2);
    ASSERT_EQ(edt__stp_sr_place_start(edt_num, 0), E_OK);
    // The same count after each motion (500000, then 1000000 in x) shows that a motion replaces
    // the outlines instead of adding to them.
    EXPECT_EQ(rb_count(), 6 * one);
    for (int i = 1; i <= 2; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(edt__stp_sr_place_motion(edt_num, gd, 0, 500000 * i, 0), E_OK);
        EXPECT_EQ(rb_count(), 6 * one);
    }
}

TEST_F(StpWin, placement_button_2_cancels_button_1_hands_the_anchor_on)
{
    set_table(2, 1);
    struct {
        const char *id;
        int button;
        bool changed;
    } cases[] = {{"M2", 2, false}, {"M1", 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__stp_sr_place_start(edt_num, 0), E_OK);
        std::string out;
        // Either button ends 108, so each case starts placement again. Only M1 prints the table
        // change command's name.
        EXPECT_EQ(press(c.button, 100000, 100000, &out), E_OK);
        EXPECT_NE(edt()->mouse_state, 108);
        EXPECT_EQ(rb_count(), 0);
        EXPECT_EQ(out.find("edt__comm_sr_tab_change_exec_hxtv7") != std::string::npos, c.changed) << out;
    }
    const int bells = edt__gdi_bells();
    // The table has one line, index 0, so row 1 is past it. The start rings the bell once and
    // leaves the editor outside 108.
    ASSERT_EQ(edt__stp_sr_place_start(edt_num, 1), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1) << "the empty row cannot be placed";
    EXPECT_NE(edt()->mouse_state, 108);
    const int past = 1;
    testing::internal::CaptureStderr();
    // Drawing outlines for row index 1 of the one-line table returns the argument error. Its
    // stderr message is dropped.
    EXPECT_EQ(edt__stp_sr_outline_draw(edt_num, &past, 1, 0, 0, 0), EDT_STP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

namespace {

/* The number of 8-connected regions of pixels that differ between two
 * pictures of the same size. */
int changed_regions(const QImage &a, const QImage &b)
{
    // Only the overlapping area is compared, and alpha is masked off, so only rgb differences
    // count.
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    std::vector<uint8_t> seen((size_t)w * h, 0);
    auto differs = [&](int x, int y) { return (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff); };
    int n = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Each differing pixel not yet seen starts a new region. Example: two separate
            // rectangles give 2, but if they touch even at a corner they give 1.
            if (seen[(size_t)y * w + x] || !differs(x, y))
                continue;
            n++;
            seen[(size_t)y * w + x] = 1;
            stack.push_back({x, y});
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = cx + dx, ny = cy + dy;
                        // The flood fill marks every differing 8-neighbour inside the picture, so
                        // a whole outline is counted once.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[(size_t)ny * w + nx] || !differs(nx, ny))
                            continue;
                        seen[(size_t)ny * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return n;
}

} // namespace

TEST_F(StpWin, placement_shows_six_separate_outlines_for_three_by_two_at_each_motion)
{
    set_table(3, 2);
    // Each later picture is compared with this one. Outlines moved off the anchor therefore still
    // count as six regions, and after leaving the state the count is 0.
    const QImage before = saved("main_da");
    ASSERT_EQ(edt__stp_sr_place_start(edt_num, 0), E_OK);
    const QImage at_anchor = saved("main_da");
    EXPECT_EQ(changed_regions(before, at_anchor), 6);
    // Moves by 508000 on both axes from the line's anchor (1000000, 2000000).
    ASSERT_EQ(edt__stp_sr_place_motion(edt_num, gd, 0, 1000000 + 508000, 2000000 + 508000), E_OK);
    const QImage moved = saved("main_da");
    EXPECT_NE(moved, at_anchor);
    EXPECT_EQ(changed_regions(before, moved), 6) << "the old outlines are gone, the new ones show";
    ASSERT_EQ(edt__gdi_apply_mouse_mode(edt_num), E_OK);
    EXPECT_EQ(changed_regions(before, saved("main_da")), 0);
}

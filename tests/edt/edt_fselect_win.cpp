/* The selection of a real editor window, offscreen: the job "sel" (step s:
 * on top three pads overlapping at (1, 1), a stack of ten pads at (2, 2),
 * three lines, a surface with a hole and a text; l2, a drill from top to
 * bottom, sm_top and bot) and the sample job's pcb for the pictures. What
 * is checked is the selected flags, the counts, the journal lines, the
 * message line and the pixels of the main area. */
#include "edt_fselect_fixture_util.h"
#include "edt_view_fixture.h"
#include "edt_win_util.h"

#include <QImage>
#include <QProgressDialog>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace edt_fx;

namespace {

/* Opens the job "sel" once per program. */
int sel_step()
{
    // The static id outlives each test, so the job "sel" is opened once and every later test
    // reuses the step that the first call stored.
    static int stp = NULL_DID;
    return fsel_util_fx::step_kept_open(stp, "sel", "sel", "s");
}

// Each test gets the top of step s open, with the graphics descriptor of the first main drawing
// area and a view zoomed to the box from (0, 0) to (4, 4). Because the job stays open from test to
// test, TearDown leaves mouse state 0 and clears the selection, so that no test sees another's
// selection or half-made gesture.
class Sel : public JobEditor
{
protected:
    // Stays -1 until SetUp reads the drawing area; the ASSERT_GE stops a test from driving events
    // at no window.
    int gd = -1;

    void SetUp() override
    {
        open_top("sel", sel_step);
        // A fatal failure in open_top leaves no editor to read main_da from, so SetUp stops here.
        if (HasFatalFailure())
            return;
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        // Click and pixel positions in the tests, such as U or 3 * U + U / 2, fall inside this box
        // only because of this zoom.
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=4,y2=4"), E_OK);
    }
    void TearDown() override
    {
        // The editor record can be missing when SetUp failed before opening it; the reset is
        // skipped then.
        if (edt__data_rec(edt_num)) {
            edt__gdi_enter_mouse_state(edt_num, 0);
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
        }
        JobEditor::TearDown();
    }
    int lyr(const char *name)
    {
        return fsel_util_fx::edt_lyr(edt_num, name);
    }
    /* The selected indices of a layer. */
    std::vector<int> selected(const char *name)
    {
        // Feature indices are zero-based positions in the layer. EXPECT rather than ASSERT lets a
        // failed query return the indices gathered so far instead of aborting the helper.
        const int id = lyr(name);
        int num = 0;
        EXPECT_EQ(dml__f_num_f(id, &num), E_OK);
        std::vector<int> out;
        for (int i = 0; i < num; i++) {
            uint8_t s = 0;
            EXPECT_EQ(dml__f_is_selected(id, i, &s), E_OK);
            if (s)
                out.push_back(i);
        }
        return out;
    }
    int total()
    {
        int n = 0;
        // The count covers every layer of the editor, not one layer as selected() does.
        EXPECT_EQ(edt__fselect_count(edt_num, &n), E_OK);
        return n;
    }
    std::string message()
    {
        // The message may be null, and std::string cannot be built from null, so it becomes the
        // empty string for comparisons.
        return edt()->message ? edt()->message : "";
    }
    // Sends a pointer event into "main_da": button, modifier mask, click count (2 is the second
    // press of a double click) and a position in the same units as U.
    int press(int button, int mods, int clicks, int x, int y)
    {
        return gui__page_draw_send_event(pd(), "main_da", button, mods, clicks, x, y);
    }
    // The tests use 15 for single picks, 16 for the rectangle, as the Actions menu's area entry
    // shows, and 17 for polygons.
    int state(int s)
    {
        return edt__gdi_enter_mouse_state(edt_num, s);
    }
    mat_limits_struc view()
    {
        int v[4] = {0, 0, 0, 0};
        // Read before and after a gesture to prove that it did not pan.
        EXPECT_EQ(gui__x_get_view_box(gd, v), E_OK);
        return {v[0], v[1], v[2], v[3]};
    }
    void also(const char *name, int slot)
    {
        // Each line the helper builds goes through run_edt, so showing a layer in a slot is
        // journalled like any other command.
        fsel_util_fx::show_affected([this](const std::string &l) { return run_edt(l); }, name, slot);
    }
};

using V = std::vector<int>;

/* ---- picks ---- */

TEST_F(Sel, cyclic_picks_take_the_overlap_in_index_order_and_a_fourth_takes_nothing)
{
    // The selection after each of four cyclic picks at (1, 1): the three overlapping pads are
    // added one by one in index order, and the fourth pick finds none left to add.
    const V expected[] = {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2}};
    for (const V &e : expected) {
        ASSERT_EQ(run_edt("sel_single_feat,x=1,y=1,tol=0,cyclic=yes"), E_OK);
        EXPECT_EQ(selected("top"), e);
    }
    /* "unselect" never cycles: the first selected feature within reach */
    ASSERT_EQ(run_edt("sel_single_feat,operation=unselect,x=1,y=1,tol=0,cyclic=yes"), E_OK);
    // Unselect drops the lowest selected index within reach, 0 first and then 1, rather than
    // cycling.
    EXPECT_EQ(selected("top"), (V{1, 2}));
    ASSERT_EQ(run_edt("sel_single_feat,operation=unselect,x=1,y=1,tol=0,cyclic=yes"), E_OK);
    EXPECT_EQ(selected("top"), (V{2}));
}

TEST_F(Sel, three_clicks_journal_cyclic_no_then_yes_each_clearing_first)
{
    // In state 15 a first click journals cyclic=no with no clear; each later click at the same
    // place journals one sel_clear_feat and then cyclic=yes, so only the next pad stays selected.
    ASSERT_EQ(state(15), E_OK);
    const char *cyclic[] = {"cyclic=no", "cyclic=yes", "cyclic=yes"};
    const V expected[] = {{0}, {1}, {2}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        std::string lines;
        ASSERT_EQ(journal([&] { return press(1, 0, 1, U, U); }, &lines), E_OK);
        EXPECT_EQ(count_of(lines, "sel_single_feat"), 1) << lines;
        EXPECT_NE(lines.find(cyclic[i]), std::string::npos) << lines;
        EXPECT_EQ(count_of(lines, "sel_clear_feat"), i == 0 ? 0 : 1) << lines;
        EXPECT_EQ(selected("top"), expected[i]);
    }
    // With a single feature hit, the message line describes it.
    EXPECT_NE(message().find("Pad"), std::string::npos) << "the one hit is described: " << message();
}

TEST_F(Sel, a_zero_tolerance_takes_a_point_inside_a_pad_and_not_one_unit_out)
{
    /* the r50 pad at (1, 1) and the r30 pad at (1.01, 1) share the edge x = 1.025 inch */
    const int edge = U + 254000;
    // With zero tolerance, one unit past the edge hits nothing and one unit inside hits pad 0, so
    // the edge belongs to the pad.
    ASSERT_EQ(edt__ffilter_sel_single(edt_num, 1, 0, edge + 1, U, 0, 0), E_OK);
    EXPECT_TRUE(selected("top").empty());
    ASSERT_EQ(edt__ffilter_sel_single(edt_num, 1, 0, edge - 1, U, 0, 0), E_OK);
    EXPECT_EQ(selected("top"), V{0});
}

TEST_F(Sel, two_shown_affected_layers_are_both_hit_without_a_description)
{
    also("l2", 2);
    // "before" is planted so that the check below can prove a hit on two layers writes no
    // description.
    ASSERT_EQ(jox__edt_message(edt_num, "before"), E_OK);
    ASSERT_EQ(run_edt("sel_single_feat,x=1,y=1,tol=0,cyclic=no"), E_OK);
    EXPECT_EQ(selected("top"), V{0});
    EXPECT_EQ(selected("l2"), V{0});
    EXPECT_EQ(message(), "before");
    /* the status bar follows at the next event, as the event loop's hook does it */
    ASSERT_EQ(jox__edt_show_selected(), E_OK);
    EXPECT_EQ(text_of("select_f", edt()->page), "Selected : 2");
    ASSERT_EQ(run_edt("sel_clear_feat"), E_OK);
    ASSERT_EQ(jox__edt_show_selected(), E_OK);
    EXPECT_EQ(text_of("select_f", edt()->page), "Selected : 0");
}

/* A clock that moves ten seconds a reading, so that every progress step
 * reports; once the progress popup is up it presses Cancel, as a user
 * would while the search runs. */
double cancelling_clock()
{
    // t grows by 10 at each reading, so every progress step finds enough time gone to report, and
    // the visible dialog is cancelled at once.
    static double t = 0;
    t += 10;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible())
            p->cancel();
    }
    return t;
}

TEST_F(Sel, cancelling_the_progress_stops_the_search_after_the_layer_in_hand)
{
    also("l2", 2);
    ASSERT_EQ(gen__com_progress_set_clock(cancelling_clock), E_OK);
    // After the command the clock is set back to nullptr and the progress is reset again, so later
    // tests use the normal clock.
    gen__com_progress_reset(0); /* as the event loop does before each user event */
    const int status = run_edt("sel_single_feat,x=1,y=1,tol=0,cyclic=no");
    gen__com_progress_set_clock(nullptr);
    gen__com_progress_reset(0);
    // The search stops with 139006, keeping what it found on top, the first affected layer, and
    // selecting nothing on l2.
    EXPECT_EQ(status, 139006);
    EXPECT_EQ(selected("top"), V{0});
    EXPECT_EQ(selected("l2"), V{});
}

TEST_F(Sel, the_pile_up_of_ten_opens_no_popup_and_says_so)
{
    // In popup mode a pile of ten features opens no popup; the message says so, and one
    // sel_layer_feat is journalled for the next feature.
    ASSERT_EQ(run_edt("sel_options,feature_select=popup"), E_OK);
    std::string lines;
    ASSERT_EQ(run_edt("sel_single_feat,x=2,y=2,tol=0,cyclic=yes", &lines), E_OK);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(message(), "Too many features to display in pile-up popup");
    EXPECT_EQ(count_of(lines, "sel_layer_feat"), 1) << "the next feature is named: " << lines;
    // Index 3 is the first pad of the stack of ten, which holds indices 3 to 12, as the
    // double-click test shows.
    EXPECT_EQ(selected("top"), V{3});
}

TEST_F(Sel, sel_layer_feat_counts_from_one_and_checks_the_layer)
{
    // The index counts from one: index=1 selects feature 0.
    ASSERT_EQ(run_edt("sel_layer_feat,layer=top,index=1"), E_OK);
    EXPECT_EQ(selected("top"), V{0});
    // An unknown layer gives 126002. A layer that exists but is neither shown nor the work layer
    // gives 139003.
    EXPECT_EQ(run_edt("sel_layer_feat,layer=nosuch,index=1"), 126002);
    EXPECT_EQ(run_edt("sel_layer_feat,layer=bot,index=1"), 139003) << "neither shown nor the work layer";
    EXPECT_NE(run_edt("sel_layer_feat,layer=top,index=500"), E_OK) << "beyond the layer";
}

TEST_F(Sel, no_affected_layer_gives_139007)
{
    // Top is hidden and every layer is made unaffected, and the checks below confirm that no
    // affected layer remains before three commands each expect 139007.
    ASSERT_EQ(run_edt("display_layer,name=top,display=no"), E_OK);
    ASSERT_EQ(run_edt("affected_layer,mode=all,affected=no"), E_OK);
    int n = -1;
    ASSERT_EQ(edt__lyr_affected_next_v(edt_num, &n), E_OK);
    ASSERT_EQ(n, 0);
    EXPECT_EQ(run_edt("sel_single_feat,x=1,y=1"), 139007);
    EXPECT_EQ(run_edt("sel_all_feat"), 139007);
    EXPECT_EQ(run_edt("sel_reverse"), 139007);
}

TEST_F(Sel, shift_m2_unselects_then_clears_everything_and_does_not_pan)
{
    ASSERT_EQ(run_edt("sel_all_feat"), E_OK);
    ASSERT_GT(total(), 0);
    ASSERT_EQ(state(15), E_OK);
    const auto before = view();
    std::string lines;
    ASSERT_EQ(journal(
                  [&] {
                      // The release runs only if the press succeeded, so the first failing status
                      // is what journal sees. The release is two inches away from the press.
                      const int st = press(2, EDT_GDI_SHIFT, 1, U, U);
                      return st != E_OK ? st : edt__gdi_release(edt_num, gd, 2, EDT_GDI_SHIFT, 3 * U, 3 * U);
                  },
                  &lines),
              E_OK);
    EXPECT_NE(lines.find("operation=unselect"), std::string::npos) << lines;
    EXPECT_NE(lines.find("sel_clear_feat"), std::string::npos) << lines;
    // The unselect pick is journalled before the last clear, so the order is unselect first and
    // clear everything second.
    EXPECT_LT(lines.find("sel_single_feat"), lines.rfind("sel_clear_feat"));
    EXPECT_EQ(total(), 0);
    const auto after = view();
    // Equal view corners show that button 2 with Shift did not pan.
    EXPECT_EQ(before.x_min, after.x_min) << "no pan";
    EXPECT_EQ(before.y_min, after.y_min);
}

TEST_F(Sel, sel_clear_feat_clears_under_clear_none)
{
    // Under clear_none, the internal clear called with a final 0 keeps the selection, while the
    // sel_clear_feat command still empties it.
    ASSERT_EQ(run_edt("sel_options,clear_mode=clear_none"), E_OK);
    ASSERT_EQ(run_edt("sel_all_feat"), E_OK);
    ASSERT_EQ(edt__fselect_clear(edt_num, NULL_DID, 0, 0), E_OK);
    EXPECT_GT(total(), 0) << "an operation's clearing keeps it";
    ASSERT_EQ(run_edt("sel_clear_feat"), E_OK);
    EXPECT_EQ(total(), 0);
}

TEST_F(Sel, a_double_click_on_a_pad_selects_its_symbol_and_says_how_many)
{
    ASSERT_EQ(state(15), E_OK);
    std::string lines;
    ASSERT_EQ(journal(
                  [&] {
                      // The single click comes first and the two-click press is second, as a real
                      // double click arrives on the stack at (2, 2).
                      const int st = press(1, 0, 1, 2 * U, 2 * U);
                      return st != E_OK ? st : press(1, 0, 2, 2 * U, 2 * U);
                  },
                  &lines),
              E_OK);
    EXPECT_NE(lines.find("sel_multi_feat"), std::string::npos) << lines;
    EXPECT_NE(lines.find("include_syms=r20"), std::string::npos) << lines;
    // All ten r20 pads of the stack, indices 3 to 12, are selected by symbol.
    EXPECT_EQ(selected("top"), (V{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(message(), "10 r20 Pads were selected");
    // A double click at (3.5, 3.5) hits nothing: the message says so and no symbol selection is
    // journalled.
    ASSERT_EQ(journal([&] { return press(1, 0, 2, 3 * U + U / 2, 3 * U + U / 2); }, &lines), E_OK);
    EXPECT_EQ(message(), "No features selected");
    EXPECT_EQ(count_of(lines, "sel_multi_feat"), 0) << lines;
}

TEST_F(Sel, a_double_click_on_the_surface_names_no_symbol)
{
    ASSERT_EQ(state(15), E_OK);
    std::string lines;
    // (3.1, 0.1) inch lies on the surface, feature 16. A surface has no symbol, so the
    // include_syms list is empty.
    const int x = 3 * U + U / 10, y = U / 10;
    ASSERT_EQ(journal(
                  [&] {
                      const int st = press(1, 0, 1, x, y);
                      return st != E_OK ? st : press(1, 0, 2, x, y);
                  },
                  &lines),
              E_OK);
    EXPECT_NE(lines.find("include_syms= ("), std::string::npos) << lines;
    EXPECT_EQ(selected("top"), V{16});
    EXPECT_EQ(message(), "1 Surfaces were selected");
}

/* ---- gestures ---- */

struct poly_case {
    // Used as the test's name suffix.
    const char *id;
    bool key;           /* closed by "C" with the pointer at D */
    int fixed;          /* fixed points before closing: A, B, C */
    // x of each area point after closing, compared after converting units to tenths: 0.5 inch
    // gives 5.
    std::vector<int> xs; /* the area points, in tenths of an inch */
    // Bells expected while closing, counted from just before the close.
    int beeps;
};

class SelPoly : public Sel, public testing::WithParamInterface<poly_case>
{
};

TEST_P(SelPoly, closing_a_polygon)
{
    const poly_case &c = GetParam();
    // Corners of a square from 0.5 to 3.5 inch: A bottom left, B bottom right, C top right, D top
    // left.
    const int A[2] = {U / 2, U / 2}, B[2] = {3 * U + U / 2, U / 2}, C[2] = {3 * U + U / 2, 3 * U + U / 2},
              D[2] = {U / 2, 3 * U + U / 2};
    const int *pts[3] = {A, B, C};
    ASSERT_EQ(state(17), E_OK);
    for (int i = 0; i < c.fixed; i++) {
        // The motion comes before each press, as a real pointer would move there first.
        ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, pts[i][0], pts[i][1]), E_OK);
        ASSERT_EQ(press(1, 0, 1, pts[i][0], pts[i][1]), E_OK);
    }
    // A baseline taken before closing, so bells from the fixed points are not counted.
    const int bells = edt__gdi_bells();
    std::string lines;
    if (c.key) {
        ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, D[0], D[1]), E_OK);
        ASSERT_EQ(journal([&] { return edt__ffilter_key(edt_num, gd, 'C', 0, D[0], D[1]); }, &lines), E_OK);
    } else {
        ASSERT_EQ(journal([&] { return press(1, 0, 2, C[0], C[1]); }, &lines), E_OK);
    }
    EXPECT_EQ(edt__gdi_bells() - bells, c.beeps);
    // Whether or not an area is built, closing leaves no gesture points behind.
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 0u) << "the points are dropped";
    // With only one fixed point the key builds no area: nothing filter_area_ is journalled and one
    // bell rings.
    if (c.xs.empty()) {
        EXPECT_EQ(count_of(lines, "filter_area_"), 0) << lines;
        return;
    }
    const auto &area = edt__fselect_state(edt_num)->area;
    ASSERT_EQ(area.size(), c.xs.size()) << lines;
    for (size_t i = 0; i < area.size(); i++)
        EXPECT_EQ(area[i].x * 10 / U, c.xs[i]) << i;
    // One filter_area_xy line is journalled per area point, so the journal and the area agree
    // point by point.
    EXPECT_EQ(count_of(lines, "filter_area_xy"), (int)c.xs.size()) << lines;
    EXPECT_NE(lines.find("area_type=polygon"), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(Gestures, SelPoly,
                         testing::Values(poly_case{"double_click", false, 3, {5, 35, 35, 35, 5}, 0},
                                         poly_case{"key_at_D", true, 3, {5, 35, 35, 5}, 0},
                                         poly_case{"key_with_one_point", true, 1, {}, 1}),
                         [](const testing::TestParamInfo<poly_case> &i) { return std::string(i.param.id); });

TEST_F(Sel, a_polygon_point_whose_edge_crosses_is_refused_with_a_bell)
{
    ASSERT_EQ(state(17), E_OK);
    // The fourth point, (0, 2), closes an edge from (2, 0) that crosses the first edge, (0, 0) to
    // (2, 2), at (1, 1).
    const int p[4][2] = {{0, 0}, {2 * U, 2 * U}, {2 * U, 0}, {0, 2 * U}};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, p[i][0], p[i][1]), E_OK);
        ASSERT_EQ(press(1, 0, 1, p[i][0], p[i][1]), E_OK);
    }
    // Three presses leave four gesture entries. The refused press below must leave the same four.
    ASSERT_EQ(edt__fselect_state(edt_num)->gest.size(), 4u);
    const int bells = edt__gdi_bells();
    ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, p[3][0], p[3][1]), E_OK);
    ASSERT_EQ(press(1, 0, 1, p[3][0], p[3][1]), E_OK);
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 4u) << "no point added";
}

TEST_F(Sel, ctrl_at_the_second_corner_intersects_and_shift_keeps_the_selection)
{
    // The surface is selected first, so that keeping it proves Shift keeps the selection.
    ASSERT_EQ(run_edt("sel_single_feat,x=3.2,y=0.2,tol=0"), E_OK); /* the surface */
    ASSERT_EQ(selected("top"), V{16});
    ASSERT_EQ(state(16), E_OK);
    std::string lines;
    ASSERT_EQ(press(1, 0, 1, U / 10, U / 10), E_OK);
    // The second corner carries Control and Shift. Control asks for intersect_area=yes, and Shift
    // suppresses the clear, so nothing is unselected.
    ASSERT_EQ(journal([&] { return press(1, EDT_GDI_CONTROL | EDT_GDI_SHIFT, 1, 2 * U + U / 10, 2 * U + U / 10); },
                      &lines),
              E_OK);
    EXPECT_NE(lines.find("intersect_area=yes"), std::string::npos) << lines;
    EXPECT_EQ(count_of(lines, "sel_clear_feat"), 0) << lines;
    /* inside and crossing: the overlap, the stack; the surface stays */
    EXPECT_EQ(selected("top"), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16}));
    const mat_limits_struc b = edt__fselect_state(edt_num)->sel_area_box;
    EXPECT_EQ(b.x_min, U / 10);
    EXPECT_EQ(b.x_max, 2 * U + U / 10);
}

TEST_F(Sel, a_degenerate_rectangle_runs_and_m2_after_a_corner_cancels)
{
    ASSERT_EQ(state(16), E_OK);
    std::string lines;
    ASSERT_EQ(journal(
                  [&] {
                      const int st = press(1, 0, 1, U, U);
                      // Two clicks at one point still make a rectangle, of zero width, with two
                      // points and one area end.
                      return st != E_OK ? st : press(1, 0, 1, U, U);
                  },
                  &lines),
              E_OK);
    EXPECT_EQ(count_of(lines, "filter_area_end"), 1) << lines;
    EXPECT_EQ(count_of(lines, "filter_area_xy"), 2) << lines;
    const mat_limits_struc b = edt__fselect_state(edt_num)->sel_area_box;
    EXPECT_EQ(b.x_min, U);
    EXPECT_EQ(b.x_max, U);
    // One corner is placed, and then button 2 elsewhere cancels: nothing about the area is
    // journalled and the corner is dropped.
    ASSERT_EQ(press(1, 0, 1, U, U), E_OK);
    ASSERT_EQ(journal([&] { return press(2, 0, 1, 2 * U, 2 * U); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "filter_area"), 0) << lines;
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 0u);
}

struct widen_case {
    const char *id;
    std::vector<std::pair<int, int>> points;
    // Expected area size after widening: 5 for a closed strip, or the input size when nothing is
    // widened.
    size_t after;
};

class SelWiden : public Sel, public testing::WithParamInterface<widen_case>
{
};

TEST_P(SelWiden, two_point_areas_become_a_strip)
{
    // The area is built directly with the area calls, without any mouse gesture, then widened.
    ASSERT_EQ(edt__ffilter_area_strt(edt_num), E_OK);
    for (const auto &[x, y] : GetParam().points)
        ASSERT_EQ(edt__ffilter_area_xy(edt_num, x, y), E_OK);
    const auto before = edt__fselect_state(edt_num)->area;
    ASSERT_EQ(edt__ffilter_area_widen(edt_num), E_OK);
    const auto &area = edt__fselect_state(edt_num)->area;
    ASSERT_EQ(area.size(), GetParam().after);
    // An area that is left as it was, such as c_far with its three points, has no strip bounds to
    // check.
    if (GetParam().after == before.size())
        return;
    int xmin = INT32_MAX, xmax = INT32_MIN, ymin = INT32_MAX, ymax = INT32_MIN;
    for (const auto &p : area) {
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    // The strip is 1016 units each side of the line from (0, U) to (U, U), so it is 2032 high and
    // runs from x = -1016 to U + 1016. The first and last points are equal, closing it.
    EXPECT_EQ(ymax - ymin, 2032) << "a 2,032-unit strip";
    EXPECT_EQ(xmin, 0 - 1016);
    EXPECT_EQ(xmax, U + 1016);
    EXPECT_EQ(area.front().x, area.back().x);
    EXPECT_EQ(area.front().y, area.back().y);
}

INSTANTIATE_TEST_SUITE_P(Areas, SelWiden,
                         testing::Values(widen_case{"a_b_a_b", {{0, U}, {U, U}, {0, U}, {U, U}}, 5},
                                         widen_case{"near_ends", {{0, U}, {U, U}, {1016, U - 1016}}, 5},
                                         widen_case{"c_far", {{0, U}, {U, U}, {2 * U, 2 * U}}, 3}),
                         [](const testing::TestParamInfo<widen_case> &i) { return std::string(i.param.id); });

TEST_F(Sel, leaving_the_rectangle_state_drops_the_corner_and_its_outline)
{
    ASSERT_EQ(state(16), E_OK);
    ASSERT_EQ(press(1, 0, 1, U / 2, U / 2), E_OK);
    settle();
    const QImage clean = saved("main_da");
    // Only after a corner and a motion is there a rubber outline to differ from the clean picture.
    ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, 3 * U, 3 * U), E_OK);
    settle();
    const QImage rubber = saved("main_da");
    EXPECT_NE(rubber, clean) << "the rubber outline shows after a corner and a motion";
    // Leaving state 16 must restore the exact clean picture and drop the corner, and entering
    // again must start with no corner.
    ASSERT_EQ(state(15), E_OK);
    settle();
    EXPECT_EQ(saved("main_da"), clean) << "gone after leaving";
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 0u);
    ASSERT_EQ(state(16), E_OK);
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 0u) << "the next entry starts with no corner";
}

/* ---- areas and filters ---- */

TEST_F(Sel, area_end_checks_and_answers)
{
    std::string resp;
    ASSERT_EQ(run_edt("filter_area_strt"), E_OK);
    for (const char *p : {"x=0,y=0", "x=1,y=1", "x=2,y=0"})
        ASSERT_EQ(run_edt(std::string("filter_area_xy,") + p), E_OK);
    // Three points cannot make a rectangle, so 139001 is returned.
    EXPECT_EQ(run_edt("filter_area_end,area_type=rectangle"), 139001) << "a rectangle of three points";
    // lines_only and ovals_only together give 139018.
    EXPECT_EQ(run_edt("filter_area_end,area_type=none,lines_only=yes,ovals_only=yes"), 139018);
    // A length bound one past EDT_MAX_LEN_BOUND gives 139017.
    EXPECT_EQ(edt__ffilter_area_end(edt_num, NULL_DID, "popup", 1, nullptr, nullptr, 1, 0, 1, EDT_MAX_LEN_BOUND + 1, 0,
                                    0),
              139017)
        << "a length bound over 100 inches";
    ASSERT_EQ(run_edt("filter_area_strt"), E_OK);
    // With no point there is no area, so the answer is every top feature: 18.
    ASSERT_EQ(run_edt("filter_area_end,area_type=rectangle,lines_only=no,ovals_only=no", nullptr, &resp), E_OK)
        << "no point: no area";
    EXPECT_EQ(resp, "18");
    ASSERT_EQ(run_edt("sel_clear_feat"), E_OK);
    // The answer counts only affected layers, and bot is not affected, so it answers 0 and selects
    // nothing there.
    ASSERT_EQ(run_edt("filter_area_end,layer=bot,filter_name=popup", nullptr, &resp), E_OK);
    EXPECT_EQ(resp, "0") << "a layer that is not affected";
    EXPECT_TRUE(selected("bot").empty());
}

TEST_F(Sel, sel_all_feat_answers_the_total_of_the_shown_layers)
{
    also("l2", 2);
    std::string resp;
    ASSERT_EQ(run_edt("sel_all_feat", nullptr, &resp), E_OK);
    // 20 features are counted over the shown layers top and l2.
    EXPECT_EQ(resp, "20");
    EXPECT_EQ(total(), 20);
    /* an affected layer that is not shown is selected but not counted */
    ASSERT_EQ(run_edt("sel_clear_feat"), E_OK);
    // bot is made affected but not shown. Its feature is selected, but the answer stays 20.
    ASSERT_EQ(run_edt("affected_layer,name=bot,mode=single,affected=yes"), E_OK);
    ASSERT_EQ(run_edt("sel_all_feat", nullptr, &resp), E_OK);
    EXPECT_EQ(resp, "20");
    EXPECT_EQ(selected("bot"), V{0});
}

TEST_F(Sel, a_profile_out_filter_on_a_step_without_profile_restricts_nothing)
{
    // The step has no profile, so profile=out excludes nothing and the area end with no points
    // still answers all 18 top features.
    ASSERT_EQ(run_edt("filter_set,filter_name=popup,profile=out"), E_OK);
    std::string resp;
    ASSERT_EQ(run_edt("filter_area_strt"), E_OK);
    ASSERT_EQ(run_edt("filter_area_end", nullptr, &resp), E_OK);
    EXPECT_EQ(resp, "18");
}

TEST_F(Sel, drilled_on_an_inner_layer_borrows_a_drill_copy_and_no_mask)
{
    ASSERT_EQ(run_edt("display_layer,name=l2,display=yes,number=2"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=l2"), E_OK);
    f_filter filter{};
    ASSERT_EQ(dml__f_filter_init(&filter), E_OK);
    // The values 2 are used as they stand; together they make prepare build the drill and mask
    // pair.
    filter.a_filter.drilled = 2;
    filter.a_filter.tbsm = 2;
    const int l2 = lyr("l2");
    int created = 0;
    // created reports that prepare made a temporary drill copy, and it must be handed back to
    // close so that copy is removed.
    ASSERT_EQ(edt__ffilter_cpr2_prepare(edt_num, l2, &filter, &created), E_OK);
    ASSERT_EQ(created, 1);
    const cpr2_drill_and_sm pair = edt__fselect_state(edt_num)->cpr2;
    EXPECT_EQ(pair.cpr_lyr, l2);
    ASSERT_NE(pair.drill_lyr, NULL_DID);
    int num = 0;
    ASSERT_EQ(dml__f_count(pair.drill_lyr, &num), E_OK);
    EXPECT_EQ(num, 2) << "the drill's two holes";
    EXPECT_EQ(pair.sm_lyr, NULL_DID) << "an inner layer has no mask";
    /* a second pass while the pair is filled is refused and leaves it */
    int again = 0;
    // While the pair is filled, a second prepare returns 139001 and leaves the first pair's drill
    // layer in place.
    EXPECT_EQ(edt__ffilter_cpr2_prepare(edt_num, l2, &filter, &again), 139001);
    EXPECT_EQ(edt__fselect_state(edt_num)->cpr2.drill_lyr, pair.drill_lyr);
    ASSERT_EQ(edt__ffilter_cpr2_close(edt_num, l2, created), E_OK);
    EXPECT_EQ(edt__fselect_state(edt_num)->cpr2.drill_lyr, NULL_DID);
    // After close, the id no longer names a layer.
    EXPECT_FALSE(IS_LYR(pair.drill_lyr)) << "the temporary layer is gone";
    /* on top the mask layer is lent */
    ASSERT_EQ(edt__ffilter_cpr2_prepare(edt_num, lyr("top"), &filter, &created), E_OK);
    EXPECT_EQ(edt__fselect_state(edt_num)->cpr2.sm_lyr, lyr("sm_top"));
    ASSERT_EQ(edt__ffilter_cpr2_close(edt_num, lyr("top"), created), E_OK);
    dml__f_filter_free(&filter);
}

TEST_F(Sel, a_failing_pass_still_empties_the_pair)
{
    f_filter filter{};
    ASSERT_EQ(dml__f_filter_init(&filter), E_OK);
    filter.a_filter.drilled = 2;
    const int top = lyr("top");
    int drill = NULL_DID;
    // The callback runs while the pair is filled. It records the drill layer and then fails with
    // 152001, which the pass returns as its own status.
    const int status = edt__ffilter_cpr2_pass(edt_num, top, &filter, [&] {
        drill = edt__fselect_state(edt_num)->cpr2.drill_lyr;
        return 152001;
    });
    EXPECT_EQ(status, 152001);
    EXPECT_NE(drill, NULL_DID);
    const cpr2_drill_and_sm pair = edt__fselect_state(edt_num)->cpr2;
    // Even after the failure the pair is emptied and its temporary drill layer deleted, so the
    // next prepare below is not refused.
    EXPECT_EQ(pair.cpr_lyr, NULL_DID);
    EXPECT_EQ(pair.drill_lyr, NULL_DID);
    EXPECT_FALSE(IS_LYR(drill));
    /* the next pass is not refused */
    int created = 0;
    EXPECT_EQ(edt__ffilter_cpr2_prepare(edt_num, top, &filter, &created), E_OK);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(edt__ffilter_cpr2_close(edt_num, top, created), E_OK);
    dml__f_filter_free(&filter);
}

/* ---- selections over filters ---- */

TEST_F(Sel, lines_by_length_inclusive_and_the_longest_whatever_the_range)
{
    std::string lines;
    // Both bounds are inclusive: lines from 0.5 to 1 inch select 13 and 14.
    ASSERT_EQ(run_edt("sel_lines_length,min_len=0.5,max_len=1"), E_OK);
    EXPECT_EQ(selected("top"), (V{13, 14}));
    // unselect_prev=no keeps 13 and 14 and adds the 0.25 inch line, 15.
    ASSERT_EQ(run_edt("sel_lines_length,min_len=0.25,max_len=0.25,unselect_prev=no"), E_OK);
    EXPECT_EQ(selected("top"), (V{13, 14, 15})) << "the rest kept";
    // longest_only selects the longest line, 13, even though min_len is above max_len.
    ASSERT_EQ(run_edt("sel_lines_length,min_len=2,max_len=1,unselect_prev=yes,longest_only=yes"), E_OK);
    EXPECT_EQ(selected("top"), V{13});
    // Without longest_only a reversed range gives 139015. The direct call with a -1 argument gives
    // 139016.
    EXPECT_EQ(run_edt("sel_lines_length,min_len=2,max_len=1,longest_only=no"), 139015);
    EXPECT_EQ(edt__ffilter_sel_lines_length(edt_num, NULL_DID, nullptr, 1, -1, 1, 1, 0, nullptr), 139016);
}

TEST_F(Sel, an_unknown_user_filter_fails_after_popup_was_reset)
{
    ASSERT_EQ(run_edt("filter_set,filter_name=popup,feat_types=pad"), E_OK);
    // An unknown filter name fails with 139001, after the popup filter has been reset, as the
    // check of types below shows.
    EXPECT_EQ(run_edt("sel_lines_length,filter_name=nosuch,min_len=0,max_len=1"), 139001);
    f_filter *popup = nullptr;
    ASSERT_EQ(edt__ffilter_create(edt_num, "popup", &popup), E_OK);
    EXPECT_EQ(popup->types[0], 1) << "lines pass again: reset";
    EXPECT_TRUE(selected("top").empty());
}

TEST_F(Sel, sel_reverse_twice_restores)
{
    ASSERT_EQ(run_edt("sel_single_feat,x=1,y=1,tol=0"), E_OK);
    ASSERT_EQ(run_edt("sel_reverse"), E_OK);
    // Reversing the single pick selects the other 17 of top's 18 features, and reversing again
    // gives back {0}.
    EXPECT_EQ(selected("top").size(), 17u);
    ASSERT_EQ(run_edt("sel_reverse"), E_OK);
    EXPECT_EQ(selected("top"), V{0});
}

TEST_F(Sel, filter_highlight_checks_its_lengths)
{
    // lines_only with the default min_len of 0 is refused with 139001.
    EXPECT_EQ(run_edt("filter_highlight,lines_only=yes"), 139001) << "min_len 0";
    EXPECT_EQ(run_edt("filter_highlight,lines_only=yes,ovals_only=yes"), 139018);
    EXPECT_EQ(edt__ffilter_highlight(edt_num, NULL_DID, "popup", nullptr, nullptr, 1, 0, 1, EDT_MAX_LEN_BOUND + 1, 0, 0),
              139017);
    EXPECT_EQ(run_edt("filter_highlight,lines_only=yes,ovals_only=no,min_len=0.1,max_len=2,max_angle=360"), E_OK);
    /* without a layer an affected layer that is not shown is skipped */
    ASSERT_EQ(run_edt("affected_layer,name=bot,mode=single,affected=yes"), E_OK);
    // Clears the highlight, highlights with an empty layer name through popup, and answers the
    // number of features in the highlight layer.
    auto lit = [&] {
        EXPECT_EQ(run_edt("clear_highlight"), E_OK);
        EXPECT_EQ(run_edt("filter_highlight,layer=,filter_name=popup,lines_only=no,ovals_only=no"), E_OK);
        int hl = NULL_DID, num_tags = 0, count = 0;
        const edt_tag_struc *tags = nullptr;
        EXPECT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num_tags), E_OK);
        EXPECT_EQ(dml__f_count(hl, &count), E_OK);
        return count;
    };
    const int top_only = lit();
    EXPECT_GT(top_only, 0);
    ASSERT_EQ(run_edt("display_layer,name=bot,display=yes,number=2"), E_OK);
    // Once bot is shown, its one pad joins the highlight.
    EXPECT_EQ(lit(), top_only + 1) << "the bottom's pad once it is shown";
}

TEST_F(Sel, sel_multi_feat_empties_a_running_polygon_and_selects_by_type)
{
    ASSERT_EQ(run_edt("filter_area_strt"), E_OK);
    ASSERT_EQ(run_edt("filter_area_xy,x=1,y=1"), E_OK);
    // The area begun above is emptied by sel_multi_feat, which selects by type: the three lines,
    // 13 to 15.
    ASSERT_EQ(run_edt("sel_multi_feat,feat_types=line"), E_OK);
    EXPECT_TRUE(edt__fselect_state(edt_num)->area.empty());
    EXPECT_EQ(selected("top"), (V{13, 14, 15}));
}

/* ---- the sample job's pcb: what the user sees ---- */

using Pcb = TopView;

TEST_F(Pcb, the_s20_pad_turns_the_selection_colour_inside_its_box_only)
{
    settle();
    const QImage before = saved("main_da");
    ASSERT_EQ(run_edt("sel_single_feat,x=1,y=1,tol=0"), E_OK);
    settle();
    const QImage after = saved("main_da");
    const QRect sel = changed(before, after);
    ASSERT_FALSE(sel.isEmpty());
    // The change stays within the pad's 0.01 inch box plus one pixel of margin.
    EXPECT_TRUE(box(U - U / 100, U - U / 100, U + U / 100, U + U / 100).adjusted(-1, -1, 1, 1).contains(sel))
        << "selection " << sel.x() << "," << sel.y() << " " << sel.width() << "x" << sel.height();
    EXPECT_NE(after.pixel(pix(U, U)), before.pixel(pix(U, U))) << "the pad's middle";
    // The alpha is masked off, so only RGB is compared with the colour of plane 6.
    EXPECT_EQ(after.pixel(pix(U, U)) & 0xffffff, plane_colour(6)) << "in the selection colour, not mixed with top's";
    ASSERT_EQ(run_edt("sel_clear_feat"), E_OK);
    settle();
    // Clearing puts back every pixel.
    EXPECT_TRUE(changed(before, saved("main_da")).isEmpty());
}

TEST_F(Pcb, the_rectangle_over_the_board_selects_its_six_features_as_the_picture_shows)
{
    std::string resp;
    ASSERT_EQ(run_edt("filter_area_strt"), E_OK);
    ASSERT_EQ(run_edt("filter_area_xy,x=0,y=0"), E_OK);
    ASSERT_EQ(run_edt("filter_area_xy,x=3,y=3"), E_OK);
    ASSERT_EQ(run_edt("filter_area_end,area_type=rectangle", nullptr, &resp), E_OK);
    EXPECT_EQ(resp, "6");
    settle();
    const QImage img = saved("main_da");
    const std::string expected = std::string(JOX_TEST_DATA) + "/edt/expected/demo_top_selected.png";
    // With JOX_WRITE_EXPECTED set, the picture is saved as the expected one first, so the
    // comparison then passes against itself.
    if (std::getenv("JOX_WRITE_EXPECTED"))
        img.save(QString::fromStdString(expected));
    const QImage want(QString::fromStdString(expected));
    ASSERT_FALSE(want.isNull()) << expected;
    ASSERT_EQ(want.size(), img.size());
    int differ = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            differ += (img.pixel(x, y) & 0xffffff) != (want.pixel(x, y) & 0xffffff) ? 1 : 0;
    // RGB only is compared, and fewer than one pixel in 200 may differ.
    EXPECT_LT(differ, img.width() * img.height() / 200) << "pixels that differ";
}

TEST_F(Pcb, filter_highlight_with_pads_only_lights_the_two_pads)
{
    settle();
    const QImage before = saved("main_da");
    ASSERT_EQ(run_edt("filter_set,filter_name=popup,feat_types=pad"), E_OK);
    ASSERT_EQ(run_edt("filter_highlight,layer=,filter_name=popup,lines_only=no,ovals_only=no"), E_OK);
    settle();
    const QImage img = saved("main_da");
    const QRect lit = changed(before, img);
    ASSERT_FALSE(lit.isEmpty());
    /* the s20 pad at (1, 1) and the rect20x30 pad at (2, 1.5), turned */
    EXPECT_TRUE(box(U - U / 50, U - U / 50, 2 * U + U / 50, U + U / 2 + U / 50).adjusted(-2, -2, 2, 2).contains(lit))
        << lit.x() << "," << lit.y() << " " << lit.width() << "x" << lit.height();
    /* only the pads' own boxes change, each in the highlight plane's own colour */
    const QRect s20 = box(U - U / 50, U - U / 50, U + U / 50, U + U / 50).adjusted(-1, -1, 1, 1);
    const QRect rect = box(2 * U - U / 50, U + U / 2 - U / 50, 2 * U + U / 50, U + U / 2 + U / 50).adjusted(-1, -1, 1, 1);
    int outside = 0;
    for (int y = lit.top(); y <= lit.bottom(); y++)
        for (int x = lit.left(); x <= lit.right(); x++)
            if ((before.pixel(x, y) & 0xffffff) != (img.pixel(x, y) & 0xffffff) && !s20.contains(x, y) &&
                !rect.contains(x, y))
                outside++;
    EXPECT_EQ(outside, 0) << "lit pixels off the two pads";
    const QPoint c1 = pix(U, U), c2 = pix(2 * U, U + U / 2);
    EXPECT_NE(img.pixel(c1), before.pixel(c1)) << "the s20 pad is lit";
    EXPECT_NE(img.pixel(c2), before.pixel(c2)) << "the turned rect20x30 pad is lit";
    // Both pad centres are in the colour of plane 5, with alpha masked.
    EXPECT_EQ(img.pixel(c1) & 0xffffff, plane_colour(5)) << "the s20 pad in the highlight colour";
    EXPECT_EQ(img.pixel(c2) & 0xffffff, plane_colour(5)) << "the rect20x30 pad in the highlight colour";
    int hl = NULL_DID, num_tags = 0, count = 0;
    const edt_tag_struc *tags = nullptr;
    ASSERT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num_tags), E_OK);
    ASSERT_EQ(dml__f_count(hl, &count), E_OK);
    EXPECT_EQ(count, 2) << "the two pads, the turned rect20x30 one among them";
    // A point on the line, at (1.5, 0.5), keeps its pixel.
    EXPECT_EQ(img.pixel(pix(U + U / 2, U / 2)), before.pixel(pix(U + U / 2, U / 2))) << "the line is not lit";
}

/* ---- tried as a new user ---- */

TEST_F(Pcb, a_new_user_clicks_a_pad_drags_an_area_and_clears)
{
    // A click in mode 15 at (1, 1) selects the one pad and describes it.
    ASSERT_EQ(edt__gdi_enter_mouse_mode(edt_num, 15), E_OK);
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, U, U), E_OK);
    int n = 0;
    ASSERT_EQ(edt__fselect_count(edt_num, &n), E_OK);
    EXPECT_EQ(n, 1);
    EXPECT_NE(std::string(edt()->message).find("Pad"), std::string::npos) << edt()->message;
    /* the "Actions" menu's "Select  area" */
    ASSERT_EQ(edt__gdi_actions_cb(edt_num, 6), E_OK);
    EXPECT_EQ(edt()->mouse_state, 16);
    // Corners at (-0.1, -0.1) and (3.1, 3.1), with a motion between them, enclose the board, so
    // all six features are selected.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, -U / 10, -U / 10), E_OK);
    ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, 3 * U, 3 * U), E_OK);
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 1, 3 * U + U / 10, 3 * U + U / 10), E_OK);
    ASSERT_EQ(edt__fselect_count(edt_num, &n), E_OK);
    EXPECT_EQ(n, 6) << "all six top features";
    /* "Clear Select && Highlight" */
    ASSERT_EQ(edt__gdi_actions_cb(edt_num, 10), E_OK);
    ASSERT_EQ(edt__fselect_count(edt_num, &n), E_OK);
    EXPECT_EQ(n, 0);
}

} // namespace

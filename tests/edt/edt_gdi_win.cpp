/* The mouse states of a real editor window on the sample job's pcb
 * (0..3 inch profile), offscreen: presses through the main area's synthetic
 * events, releases and motion through its input callback, keys as Qt key
 * events on the area; what is checked is the journal, the state, the view
 * and the picture. */
#include "jox/jox_edt_fixture.h"

#include <QKeyEvent>
#include <QMenu>
#include <cmath>

using namespace edt_fx;

namespace {

constexpr int U = 10160000; /* world units per inch */

class Gdi : public Editor
{
protected:
    // It stays -1 until SetUp copies it from the first main area entry. Every helper below that
    // needs it runs after SetUp has asserted it is non-negative.
    int gd = -1;

    void SetUp() override
    {
        // The base editor must be up before main_da and mouse_state can be read. The assertions
        // that follow make every test start from state 0 with a usable main area.
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        ASSERT_EQ(edt()->mouse_state, 0);
    }
    void TearDown() override
    {
        // Only while the editor record still exists, the window is put back into state 0, so that
        // a gesture or temporary state left by a test does not outlive it.
        if (edt__data_rec(edt_num))
            edt__gdi_enter_mouse_state(edt_num, 0);
        Editor::TearDown();
    }
    /* A press in the main area at a world point. */
    int press(int button, int mods, int clicks, int x, int y)
    {
        // Goes through the synthetic event path with world coordinates, so a press can be aimed in
        // inches without mapping to pixels. The return status lets callers chain presses with ?:.
        return gui__page_draw_send_event(pd(), "main_da", button, mods, clicks, x, y);
    }
    /* Any event through the main area's input callback. */
    int event(int type, int button, int mods, int x, int y, int clicks = 0)
    {
        // The event and the response are value-initialised, so every field that is not set here is
        // zero. The click count travels in draw.value and the world point in draw.x and draw.y.
        gui_page_event_struc ev{};
        ev.type = type;
        ev.button = button;
        ev.state = mods;
        gui_page_resp_struc r{};
        r.event = &ev;
        r.r.draw.gd = gd;
        r.r.draw.value = clicks;
        r.r.draw.x = x;
        r.r.draw.y = y;
        return jox__edt_main_input_cb(pd(), "main_da", &r);
    }
    /* A key typed over the main area. */
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *w = widget("main_da");
        ASSERT_NE(w, nullptr);
        // A press and its release are sent as a pair, so an action tied to either half of the key
        // sees a complete stroke.
        QKeyEvent down(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(w, &up);
    }
    std::string keys(std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> ks)
    {
        std::string lines;
        // Every key in the list goes through a single journal call. The returned text holds what
        // the whole sequence recorded, and the lambda always reports E_OK.
        journal(
            [&] {
                for (const auto &[k, m] : ks)
                    key(k, m);
                return E_OK;
            },
            &lines);
        return lines;
    }
    std::array<int, 4> view()
    {
        std::array<int, 4> b{};
        // EXPECT rather than ASSERT is used because the function returns a value. On failure the
        // box stays all zero. Entries 0 and 2 are the x limits and entries 1 and 3 are the y
        // limits, as the tests below use them.
        EXPECT_EQ(gui__x_get_view_box(gd, b.data()), E_OK);
        return b;
    }
    edt_gdi_struc *rec()
    {
        return edt__gdi_rec(edt_num);
    }
    int snap_grid()
    {
        return win()->snap_grid;
    }
    int snap_mode()
    {
        return win()->snap_mode;
    }
};

/* ---- entering and leaving states ---- */

TEST_F(Gdi, a_temporary_zoom_area_returns_to_the_state_it_interrupted)
{
    // Ctrl+A interrupts state 15 with the zoom-area state 0 and parks 15 in saved_state.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 15), E_OK);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edt()->mouse_state, 0);
    EXPECT_EQ(rec()->saved_state, 15);
    EXPECT_EQ(rec()->tmp_zoom, 0) << "only while the key enters the state";
    /* the zoom area done by a click */
    std::string lines;
    // The GNU ?: form runs the second press only when the first returns zero. Two clicks at one
    // point finish one zoom area, which restores state 15 and empties saved_state to -1.
    ASSERT_EQ(journal([&] { return press(1, 0, 1, U, U) ?: press(1, 0, 1, U, U); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "zoom_area"), 1) << lines;
    EXPECT_EQ(edt()->mouse_state, 15);
    EXPECT_EQ(rec()->saved_state, -1);

    /* chosen from the "mouse" option, the zoom area stays */
    ASSERT_EQ(edt__gdi_enter_mouse_mode(edt_num, 0), E_OK);
    EXPECT_EQ(rec()->saved_state, -1);
    // After this reset the window is back in state 0 whatever mode the option left it in.
    ASSERT_EQ(edt__gdi_set_mouse_state(edt_num, 0, 0, 1), E_OK);
    EXPECT_EQ(edt()->mouse_state, 0);
}

// In state 16 one press stores a first corner as two gesture entries. Re-entering 16 keeps them,
// while switching to 17 clears them.
TEST_F(Gdi, entering_the_same_state_again_leaves_it_only_where_the_table_says)
{
    /* a first rectangle corner survives entering 16 again, not entering 17 */
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 16), E_OK);
    ASSERT_EQ(press(1, 0, 1, U, U), E_OK);
    ASSERT_EQ(edt__fselect_state(edt_num)->gest.size(), 2u);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 16), E_OK);
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 2u);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 17), E_OK);
    EXPECT_EQ(edt__fselect_state(edt_num)->gest.size(), 0u);

    // In mode 1 the script input is a rectangle taken in state 117. The press records one corner
    // in scr_corners.
    ASSERT_EQ(edt__gdi_script_mouse_input(edt_num, 1, "Corner", 0, nullptr), E_OK);
    ASSERT_EQ(press(1, 0, 1, U, U), E_OK);
    EXPECT_EQ(rec()->scr_corners, 1);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 117), E_OK);
    EXPECT_EQ(rec()->scr_corners, 0) << "117 restarts";
}

TEST_F(Gdi, numbers_that_are_no_state_are_refused_and_change_nothing)
{
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 3), E_OK);
    // The list mixes gaps between valid states with values past the ends. Stderr is captured only
    // to keep the refusals quiet, and after each one the state must still be 3.
    for (int s : {27, 36, 99, 127, 139, 199, 201, -1}) {
        SCOPED_TRACE(s);
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__gdi_enter_mouse_state(edt_num, s), 128001);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(edt()->mouse_state, 3);
    }
    // An editor number with no record is refused with the same status.
    EXPECT_EQ(edt__gdi_enter_mouse_state(99, 0), 128001);
}

TEST_F(Gdi, a_failing_leave_handler_is_reported_and_the_change_goes_on)
{
    // A lambda without captures converts to the plain function pointer that f_sel_start takes.
    // With 7 and -1 it puts the window into state 102.
    auto cb = [](int, int, int, const void *) { return 0; };
    ASSERT_EQ(edt__gdi_f_sel_start(edt_num, 7, -1, nullptr, cb), E_OK);
    EXPECT_EQ(edt()->mouse_state, 102);
    // The page number points the leave handler of state 102 at a page that no longer exists, so
    // its failing status check lands in the journal text. The switch to 2 still completes and
    // returns E_OK.
    rec()->f_sel_page = 9999; /* a page that is gone */
    std::string err;
    EXPECT_EQ(journal([&] { return edt__gdi_enter_mouse_state(edt_num, 2); }, &err), E_OK);
    EXPECT_EQ(edt()->mouse_state, 2);
    EXPECT_NE(err.find("(status == E_OK)"), std::string::npos) << err;
}

TEST_F(Gdi, every_state_change_takes_the_rubber_bands_off_the_screen)
{
    // The picture is saved before any rubber band exists, so the final comparison proves that
    // erasing restores it pixel for pixel.
    const QImage before = saved("main_da");
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {0, 0, 3 * U, 3 * U, 0, 0, 3};
    // The line runs diagonally across the whole 3 inch profile, so it is sure to change visible
    // pixels once settle() repaints.
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    settle();
    EXPECT_NE(saved("main_da"), before);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 3), E_OK);
    settle();
    int count = -1;
    // A count of -1 asks for all rubber bands, not one kind.
    ASSERT_EQ(edt__gdisp_rb_count(edt_num, -1, &count), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(saved("main_da"), before);
}

/* ---- events ---- */

TEST_F(Gdi, positions_are_clamped_to_the_largest_coordinate)
{
    // Both values lie past 1016000000, which is 100 inches. The cursor is clamped to plus and
    // minus that value independently on each axis.
    ASSERT_EQ(event(6, 0, 0, 2000000000, -2000000000), E_OK);
    EXPECT_EQ(edt()->cursor_x, 1016000000);
    EXPECT_EQ(edt()->cursor_y, -1016000000);
    // A small point right after shows the clamp holds no state.
    EXPECT_EQ(event(6, 0, 0, 5, 6), E_OK);
    EXPECT_EQ(edt()->cursor_x, 5);
}

TEST_F(Gdi, a_middle_drag_pans_or_zooms_by_its_direction)
{
    const std::array<int, 4> b = view();
    // Center and width are taken once from the starting view. Each case first returns to
    // zoom_home, so the same start point holds for every drag.
    const int cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2, w = b[2] - b[0];
    struct Case {
        const char *id;
        // The expected command follows the dominant direction of the drag. For example, 1 right
        // and 10 down counts as a downward drag and gives pan_down, while an equal move of U / 2
        // on both axes gives zoom_in, zoom_out or zoom_area depending on the diagonal.
        int dx, dy; /* from the start to the release */
        const char *command;
    } cases[] = {
        {"down", 1, -10, "pan_down"},   {"up", 0, U, "pan_up"},          {"left", U, 1, "pan_right"},
        {"right", -U, 0, "pan_left"},   {"in", -U / 2, -U / 2, "zoom_in"}, {"out", U / 2, U / 2, "zoom_out"},
        {"area", U / 4, -U / 4, "zoom_area"}, {"click", 0, 0, "pan_center"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(run_edt("zoom_home"), E_OK);
        std::string lines;
        ASSERT_EQ(journal(
                      [&] {
                          // GEN_RAISE returns early when the press fails, so a type 5 event is
                          // never sent without its press.
                          GEN_RAISE(press(2, 0, 1, cx, cy));
                          return event(5, 2, 0, cx + c.dx, cy + c.dy);
                      },
                      &lines),
                  E_OK);
        EXPECT_EQ(count_of(lines, c.command), 1) << lines;
    }
    /* up and to the left: home while the end is in view, back outside it */
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    std::string lines;
    // An up-left drag of a quarter inch ends inside the home view and gives zoom_home. Ending two
    // view widths away lands outside the view and gives zoom_back.
    ASSERT_EQ(journal([&] { return press(2, 0, 1, cx, cy) ?: event(5, 2, 0, cx - U / 4, cy + U / 4); }, &lines),
              E_OK);
    EXPECT_EQ(count_of(lines, "zoom_home"), 1) << lines;
    ASSERT_EQ(journal([&] { return press(2, 0, 1, cx, cy) ?: event(5, 2, 0, cx - 2 * w, cy + 2 * w); }, &lines),
              E_OK);
    EXPECT_EQ(count_of(lines, "zoom_back"), 1) << lines;
}

TEST_F(Gdi, a_middle_release_after_a_state_swallowed_the_middle_button_ends_no_drag)
{
    ASSERT_EQ(edt__gdi_enter_mouse_mode(edt_num, 0), E_OK);
    std::string lines;
    // Under mouse mode 0 the first middle press and release are absorbed without any pan_ line.
    // The swallow flag is back to 0 afterwards, so the identical second drag from (U, U) to (U, 0)
    // pans down.
    ASSERT_EQ(journal([&] { return press(2, 0, 1, U, U) ?: event(5, 2, 0, U, 0); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "pan_"), 0) << lines;
    EXPECT_EQ(rec()->swallow, 0);
    ASSERT_EQ(journal([&] { return press(2, 0, 1, U, U) ?: event(5, 2, 0, U, 0); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "pan_down"), 1) << lines;
}

TEST_F(Gdi, the_right_button_offers_the_actions_and_they_enter_their_states)
{
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 15), E_OK);
    // The right press in state 15 only opens the popup menu, which is then read back through
    // activePopupWidget.
    ASSERT_EQ(press(3, 0, 1, U, U), E_OK);
    EXPECT_EQ(edt()->mouse_state, 15) << "the menu only";
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_TRUE(texts.contains("Measure")) << texts.join("|").toStdString() << menu->actions().size();
    EXPECT_TRUE(texts.contains("Toggle pile-up selection"));
    menu->close();
    // Choosing item 3 enters state 2, and the mouse-mode option is updated to match.
    ASSERT_EQ(gui__xm_menu_cb(nullptr, 3, 0), E_OK);
    EXPECT_EQ(edt()->mouse_state, 2);
    int mode = -1;
    ASSERT_EQ(jox__edt_get_mouse_mode(edt_num, &mode), E_OK);
    EXPECT_EQ(mode, 2) << "the option follows";

    /* not offered outside state 15; refused during a temporary zoom */
    ASSERT_EQ(press(3, 0, 1, U, U), E_OK);
    texts.clear();
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction *a : menu->actions())
        texts << a->text();
    EXPECT_TRUE(texts.contains("Zoom area"));
    menu->close();
    EXPECT_FALSE(texts.contains("Toggle pile-up selection"));
    // tmp_zoom is forced to 1 only to provoke the refusal. It is cleared again before the state
    // check so the teardown runs with it off.
    rec()->tmp_zoom = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdi_actions_cb(edt_num, 1), 128001);
    testing::internal::GetCapturedStderr();
    rec()->tmp_zoom = 0;
    EXPECT_EQ(edt()->mouse_state, 2);
}

/* ---- keys ---- */

TEST_F(Gdi, the_snap_keys_set_the_snap_mode_with_a_second_key)
{
    // S arms a second key. S then S gives snap mode 2 with grid snapping off, and S then C gives
    // mode 1.
    keys({{Qt::Key_S, {}}, {Qt::Key_S, {}}});
    EXPECT_EQ(snap_grid(), 0);
    EXPECT_EQ(snap_mode(), 2);
    keys({{Qt::Key_S, {}}, {Qt::Key_J, {}}, {Qt::Key_G, {}}});
    EXPECT_EQ(snap_grid(), 1) << "J keeps the sequence armed";
    EXPECT_EQ(snap_mode(), 0);
    keys({{Qt::Key_S, {}}, {Qt::Key_C, {}}});
    EXPECT_EQ(snap_grid(), 0);
    EXPECT_EQ(snap_mode(), 1);
    // After X disarms the sequence, B is an ordinary key and journals zoom_back instead of
    // changing the snap mode.
    const std::string lines = keys({{Qt::Key_S, {}}, {Qt::Key_X, {}}, {Qt::Key_B, {}}});
    EXPECT_EQ(snap_mode(), 1) << "X disarms";
    EXPECT_EQ(count_of(lines, "zoom_back"), 1) << lines;
}

TEST_F(Gdi, ctrl_shift_space_without_a_saved_view_only_beeps)
{
    const auto before = view();
    const int bells = edt__gdi_bells();
    // With no view saved the restore key changes nothing and rings exactly one bell.
    keys({{Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(view(), before);
    // Ctrl+Space saves the current view. After zoom_in moves away, Ctrl+Shift+Space brings the
    // saved view back without a further bell.
    keys({{Qt::Key_Space, Qt::ControlModifier}});
    ASSERT_EQ(run_edt("zoom_in"), E_OK);
    EXPECT_NE(view(), before);
    keys({{Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(view(), before);
}

TEST_F(Gdi, the_display_toggles_come_back_to_where_they_started)
{
    const int grid = edt()->grid_mode, width = edt()->width_mode;
    // Grid mode differs after three Ctrl+G presses and matches again after the fourth. Every press
    // journals one display_grid line, which gives 4 in total.
    std::string lines = keys({{Qt::Key_G, Qt::ControlModifier}, {Qt::Key_G, Qt::ControlModifier},
                              {Qt::Key_G, Qt::ControlModifier}});
    EXPECT_NE(edt()->grid_mode, grid);
    lines += keys({{Qt::Key_G, Qt::ControlModifier}});
    EXPECT_EQ(edt()->grid_mode, grid);
    EXPECT_EQ(count_of(lines, "display_grid"), 4) << lines;
    // Width mode differs after two Ctrl+W presses and returns after the third, with one
    // display_width line per press.
    lines = keys({{Qt::Key_W, Qt::ControlModifier}, {Qt::Key_W, Qt::ControlModifier}});
    EXPECT_NE(edt()->width_mode, width);
    lines += keys({{Qt::Key_W, Qt::ControlModifier}});
    EXPECT_EQ(edt()->width_mode, width);
    EXPECT_EQ(count_of(lines, "display_width"), 3) << lines;
}

TEST_F(Gdi, ctrl_m_shows_many_slots_and_still_reaches_the_mouse_state)
{
    ASSERT_EQ(edt()->max_disp_lyrs, 4);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 15), E_OK);
    // Ctrl+Shift+M raises the slot count from 4 to 120 and journals a multi-layer display with the
    // board shown. State 15 stays current, so N still journals its own sel_single_feat.
    const std::string lines = keys({{Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(edt()->max_disp_lyrs, 120);
    EXPECT_NE(lines.find("multi_layer_disp"), std::string::npos) << lines;
    EXPECT_NE(lines.find("show_board=yes"), std::string::npos) << lines;
    EXPECT_NE(keys({{Qt::Key_N, Qt::NoModifier}}).find("sel_single_feat"), std::string::npos)
        << "the state's own key still arrives";
    keys({{Qt::Key_M, Qt::ControlModifier}});
    EXPECT_EQ(edt()->max_disp_lyrs, 4);
}

TEST_F(Gdi, ctrl_d_past_the_bottom_of_the_profile_comes_back_at_its_top)
{
    // The profile limits give the top edge that the wrap must land on and the bottom edge that
    // triggers it.
    mat_limits_struc prf{};
    ASSERT_EQ(dml__stp_prf_limits(PCB, &prf), E_OK);
    bool wrapped = false;
    for (int i = 0; i < 6 && !wrapped; i++) {
        const auto before = view();
        keys({{Qt::Key_D, Qt::ControlModifier}});
        const auto after = view();
        // The sums are taken in long long so that adding two view edges, or multiplying a height
        // by 9, cannot overflow int.
        const int cy = (int)(((long long)after[1] + after[3]) / 2);
        // A wrap is expected when the point 9/10 of the view height below the top edge falls below
        // y_min. For example, a view from -1 to 1 inch reaches 1 - 1.8 = -0.8 inch, which is under
        // 0, so its new center must be within 2 units of y_max.
        if (before[3] - (long long)(before[3] - before[1]) * 9 / 10 < prf.y_min) {
            EXPECT_NEAR(cy, prf.y_max, 2) << i;
            wrapped = true;
        } else {
            EXPECT_LT(cy, (before[1] + before[3]) / 2) << i;
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(Gdi, a_number_typed_over_the_main_area_goes_to_the_guide_line)
{
    // Opening the Point guide is what makes digits typed over the main area reach guide_text.
    ASSERT_EQ(jox__edt_guide(edt_num, "Point"), E_OK);
    QWidget *w = widget("main_da");
    w->setFocus();
    key(Qt::Key_5);
    QWidget *field = widget("guide_text");
    ASSERT_NE(field, nullptr);
    // Focus may rest on the field itself or on a child widget inside it, and either case passes.
    EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == field ||
                (QApplication::focusWidget() && field->isAncestorOf(QApplication::focusWidget())));
}

/* ---- pick, script input, pile-up, strokes ---- */

TEST_F(Gdi, a_pick_that_finds_nothing_beeps_and_a_middle_click_leaves_without_a_call)
{
    // The counter is static because the lambda must stay capture-less to pass as a function
    // pointer. It is reset here in case the test body runs again.
    static int calls = 0;
    calls = 0;
    auto cb = [](int, int, int, const void *) {
        calls++;
        return 0;
    };
    ASSERT_EQ(edt__gdi_f_sel_start(edt_num, 7, -1, nullptr, cb), E_OK);
    const int bells = edt__gdi_bells();
    // A point 50 inches out finds nothing. The press rings one bell and leaves state 102 active.
    ASSERT_EQ(press(1, 0, 1, 50 * U, 50 * U), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(edt()->mouse_state, 102);
    // A middle press leaves state 102 for 0 without invoking the callback.
    ASSERT_EQ(press(2, 0, 1, 50 * U, 50 * U), E_OK);
    EXPECT_EQ(edt()->mouse_state, 0);
    EXPECT_EQ(calls, 0);
    testing::internal::CaptureStderr();
    // Starting without a callback is refused with the same status as an invalid state.
    EXPECT_EQ(edt__gdi_f_sel_start(edt_num, 7, -1, nullptr, nullptr), 128001);
    testing::internal::GetCapturedStderr();
}

TEST_F(Gdi, a_script_rectangle_waits_for_a_corner_off_the_first_ones_lines)
{
    // Both values are static so that the capture-less callback can record into them.
    static std::string text;
    static int done = -1;
    auto cb = [](int, int, int, int d, const char *t) {
        done = d;
        text = t ? t : "";
        return 0;
    };
    ASSERT_EQ(edt__gdi_script_mouse_input(edt_num, 1, "Board corner", 0, cb), E_OK);
    EXPECT_EQ(edt()->mouse_state, 117);
    // The label follows the first 9 characters of the title text.
    EXPECT_EQ(text_of("title", rec()->scr_page).find("Board corner"), 9u) << text_of("title", rec()->scr_page);
    ASSERT_EQ(press(1, 0, 1, 2 * U, 2 * U), E_OK);
    const int bells = edt__gdi_bells();
    // The second corner shares the first corner's x, so it rings one bell and nothing is reported
    // yet.
    ASSERT_EQ(press(1, 0, 1, 2 * U, U), E_OK);
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(done, -1);
    ASSERT_EQ(press(1, 0, 1, U, U), E_OK);
    EXPECT_EQ(done, 1);
    // The corners (2, 2) and (1, 1) inch are reported as minimum then maximum, at seven decimals.
    EXPECT_EQ(text, "1.0000000 1.0000000 2.0000000 2.0000000");
    EXPECT_EQ(edt()->mouse_state, 0) << "back to the window's mouse mode";
    EXPECT_FALSE(shown(rec()->scr_page));

    /* a point, printed without a callback */
    ASSERT_EQ(edt__gdi_script_mouse_input(edt_num, 0, nullptr, 0, nullptr), E_OK);
    testing::internal::CaptureStdout();
    ASSERT_EQ(press(1, 0, 1, U / 2, U / 4), E_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mouse input, Done = Yes, 0.5"), std::string::npos) << out;
}

TEST_F(Gdi, a_pile_up_of_twelve_offers_ten_and_selects_them_all_then_none)
{
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    int lyrid = NULL_DID;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "top", &lyrid), E_OK);
    ASSERT_NE(lyrid, NULL_DID);
    ASSERT_EQ(edt__db_lyr_read(edt_num, lyrid), E_OK);
    std::vector<int> ind(12);
    // Twelve candidates repeat the six features, so both over-ten handling and duplicates are
    // exercised.
    for (int i = 0; i < 12; i++)
        ind[i] = i % 6; /* the layer has six features */
    ASSERT_EQ(edt__gdi_pileup_set(edt_num, lyrid, ind.data(), 12), E_OK);
    EXPECT_EQ(edt__gdi_pileup_overflow(edt_num), 0) << "the option is off";
    // Action 11 switches the overflow flag from 0 to 1. It is called a second time before the menu
    // is shown.
    ASSERT_EQ(edt__gdi_actions_cb(edt_num, 11), E_OK);
    EXPECT_EQ(edt__gdi_pileup_overflow(edt_num), 1);
    ASSERT_EQ(edt__gdi_actions_cb(edt_num, 11), E_OK);
    ASSERT_EQ(edt__gdi_pileup_show(edt_num, U, U), E_OK);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    int offered = 0;
    for (QAction *a : menu->actions())
        offered += a->isSeparator() ? 0 : 1;
    EXPECT_EQ(offered, 11) << "Select All and ten candidates";
    menu->close();
    int sensitive_items = 0;
    // Items 2..16 are polled and exactly ten are sensitive, one per candidate shown.
    for (int item = 2; item <= 16; item++) {
        int sens = 0;
        ASSERT_EQ(edt__gdi_pileup_item(item, nullptr, nullptr, &sens), E_OK);
        sensitive_items += sens;
    }
    EXPECT_EQ(sensitive_items, 10);
    const char *label = nullptr;
    int colour = 0;
    ASSERT_EQ(edt__gdi_pileup_item(1, &label, nullptr, nullptr), E_OK);
    EXPECT_STREQ(label, "Select All");
    // Item k shows candidate k-1. Item 2 is ind[0] = 0, labelled #1, and item 11 is ind[9] = 3,
    // labelled #4.
    ASSERT_EQ(edt__gdi_pileup_item(2, &label, &colour, nullptr), E_OK);
    EXPECT_EQ(std::string(label).rfind("#1,  ", 0), 0u) << label;
    EXPECT_EQ(colour, 999999);

    std::string lines;
    // Item 1 selects all ten shown candidates, journalling ten select lines, and its label flips
    // to Select None.
    ASSERT_EQ(journal([&] { return gui__xm_menu_cb(nullptr, 1, 0); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "sel_layer_feat"), 10) << lines;
    EXPECT_EQ(count_of(lines, "operation=select"), 10) << lines;
    ASSERT_EQ(edt__gdi_pileup_item(1, &label, nullptr, nullptr), E_OK);
    EXPECT_STREQ(label, "Select None");
    ASSERT_EQ(edt__gdi_pileup_item(11, &label, &colour, nullptr), E_OK);
    EXPECT_EQ(std::string(label).rfind("       #4,  ", 0), 0u) << label;
    EXPECT_EQ(colour, 1999900);
    // Through the pile-up callback the same item unselects the ten and restores the Select All
    // label.
    ASSERT_EQ(journal([&] { return edt__gdi_pileup_cb(edt_num, 1); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "operation=unselect"), 10) << lines;
    ASSERT_EQ(edt__gdi_pileup_item(1, &label, nullptr, nullptr), E_OK);
    EXPECT_STREQ(label, "Select All");
}

TEST_F(Gdi, a_stroke_of_fourteen_points_is_not_recognised)
{
    // Every press in state 200 starts a stroke, and the release ends it. Fourteen motion points
    // are reported as unrecognised on stdout, while fifteen print nothing.
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 200), E_OK);
    auto stroke = [&](int n) {
        EXPECT_EQ(press(1, 0, 1, 0, 0), E_OK);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(event(6, 0, 0x100, i * U / 8, (i % 3) * U / 8), E_OK);
        testing::internal::CaptureStdout();
        EXPECT_EQ(event(5, 1, 0, n * U / 8, 0), E_OK);
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(stroke(14), "Un-Recognized mouse stroke !!!\n");
    EXPECT_EQ(stroke(15), "");
    // The cell table of the recognizer is available once strokes have been read.
    ASSERT_NE(edt__gdi_stroke_cells(), nullptr);
    /* a right click draws too: no menu */
    ASSERT_EQ(press(3, 0, 1, U, U), E_OK);
    EXPECT_EQ(edt()->mouse_state, 200);
}

} // namespace

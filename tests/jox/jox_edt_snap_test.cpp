/* The mouse option, the Snap Popup and the origin history of an editor
 * window, offscreen: snap modes and the snap button's picture, feature
 * types, the popup kept across Close, "Origin" and "Prev Origin" read from
 * the journal. */
#include "jox_edt_fixture.h"

#include <QPalette>
#include <cmath>

using namespace edt_fx;

namespace {

const int U = 10160000; /* world units of one inch */

class Snap : public Editor
{
protected:
    /* the step's origin, which the origin tests move, comes back after */
    int x0 = 0, y0 = 0;
    // The step's origin is read into x0 and y0 before any test moves it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        dml_data_arg a[2] = {DML_ARG("x_origin", &x0), DML_ARG("y_origin", &y0)};
        ASSERT_EQ(dml__data_get(PCB, a, 2), E_OK);
    }
    void TearDown() override
    {
        Editor::TearDown();
        // Writes the saved origin back to PCB after the base fixture's teardown.
        dml_data_arg a[2] = {DML_ARG("x_origin", x0), DML_ARG("y_origin", y0)};
        EXPECT_EQ(dml__data_set(PCB, a, 2), E_OK);
    }
    int open_snap()
    {
        // The snap button lives on the editor's own page; clicking it opens or re-shows the popup,
        // whose page number the editor window keeps.
        QAbstractButton *b = button("snap", pd());
        EXPECT_NE(b, nullptr);
        if (b)
            b->click();
        settle();
        return win()->snap_page;
    }
    /* The picture a button shows, as an image. */
    static QImage icon_of(QAbstractButton *b)
    {
        // The icon is rendered at the button's icon size and converted to ARGB32, as picture() is,
        // so the two images compare pixel for pixel.
        return b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    static QImage picture(const char *name)
    {
        return QImage(QString::fromStdString(std::string(JOX_SOURCE_DIR) + "/installation/all/pixmaps/" + name))
            .convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(Snap, snap_modes_set_grid_and_feature_snapping_and_the_button_shows_the_mode)
{
    const int page = open_snap();
    ASSERT_GE(page, 0);
    EXPECT_TRUE(shown(page));
    void *main = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(page, &main), E_OK);
    EXPECT_EQ(zWidget(main)->window()->windowTitle().toStdString(), "Snap Popup");
    QAbstractButton *snap = button("snap", pd());
    ASSERT_NE(snap, nullptr);
    struct {
        const char *label;
        int index, grid, feat;
        const char *pixmap;
    } cases[] = {
        {"Grid", 1, 1, 0, "edt_snap_grid"},         {"Edge", 4, 0, 3, "edt_snap_edge"},
        {"Center", 2, 0, 1, "edt_snap_center"},     {"Between", 8, 0, 7, "edt_snap_between"},
        {"Off", 0, 0, 0, "edt_snap_off"},
    };
    // Each row pairs an option index with the grid flag and feature mode it must set; for example,
    // "Edge" at index 4 gives snap_grid 0 and snap_mode 3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QAbstractButton *b = choice(page, "snap_mode", c.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text().toStdString(), c.label);
        b->click();
        settle();
        EXPECT_EQ(win()->snap_grid, c.grid);
        EXPECT_EQ(win()->snap_mode, c.feat);
        EXPECT_EQ(icon_of(snap), picture(c.pixmap)) << "the snap button shows " << c.pixmap;
    }
    /* grid snap wins over a feature mode held meanwhile */
    win()->snap_grid = 1;
    // Feature mode 5 is set while grid snap is on; the option must still show Grid (index 1).
    win()->snap_mode = 5;
    ASSERT_EQ(jox__edt_show_snap_options(edt_num), E_OK);
    int opt = -1;
    ASSERT_EQ(gui__page_get_option(page, "snap_mode", &opt), E_OK);
    EXPECT_EQ(opt, 1);
    EXPECT_EQ(icon_of(snap), picture("edt_snap_grid"));
    /* values no table row holds are refused */
    win()->snap_grid = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_show_snap_options(edt_num), JOX_EDT_STATUS_ARG);
    win()->snap_grid = 0;
    win()->snap_mode = 8;
    EXPECT_EQ(jox__edt_show_snap_options(edt_num), JOX_EDT_STATUS_ARG);
    // A response naming two choices (1 and 2) and one naming index 9 are both refused.
    gui_page_resp_struc two = option_resp({1, 2}), nine = option_resp({9});
    EXPECT_EQ(jox__edt_snap_mode_cb(page, "snap_mode", &two), JOX_EDT_STATUS_ARG);
    EXPECT_EQ(jox__edt_snap_mode_cb(page, "snap_mode", &nine), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    // The feature mode is reset to 0 so the refused value 8 does not outlive the test.
    win()->snap_mode = 0;
}

TEST_F(Snap, the_popup_is_only_hidden_by_close_and_comes_back_as_it_was)
{
    const int page = open_snap();
    ASSERT_GE(page, 0);
    choice(page, "snap_mode", 4)->click();
    choice(page, "snap_feat", 1)->click();
    settle();
    // The text typed here must not survive the close; reopening shows the editor's grid instead.
    ASSERT_EQ(gui__page_set_text(page, "xgrid", "0.5"), E_OK);
    button("close", page)->click();
    settle();
    EXPECT_FALSE(shown(page));
    // Reopening must reuse the hidden page rather than make a new one.
    EXPECT_EQ(open_snap(), page) << "the same page again";
    EXPECT_TRUE(shown(page));
    int opt = -1;
    ASSERT_EQ(gui__page_get_option(page, "snap_mode", &opt), E_OK);
    EXPECT_EQ(opt, 4);
    EXPECT_TRUE(choice(page, "snap_feat", 1)->isChecked());
    EXPECT_FALSE(choice(page, "snap_feat", 0)->isChecked());
    /* the grid fields show the editor's grid again */
    char sx[64] = "";
    // Formats the editor's x grid the way the field shows it, giving the text the field must hold.
    ASSERT_EQ(edt__size_to_s_inchmm(edt_num, edt()->xgrid, 1, sx), E_OK);
    EXPECT_EQ(field_text(page, "xgrid"), sx);
    /* the hot keys */
    void *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(gui__page_get_widget(page, "help", &outer, &inner), E_OK);
    const std::string help = zWidget(inner ? inner : outer)->property("text").toString().toStdString();
    // Ten line breaks mean eleven lines of hot-key help.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 10) << help;
    EXPECT_NE(help.find("<S>,<E> - Snap Edge"), std::string::npos) << help;
}

TEST_F(Snap, feature_types_follow_the_chosen_buttons)
{
    const int page = open_snap();
    ASSERT_GE(page, 0);
    choice(page, "snap_feat", 0)->click();
    choice(page, "snap_feat", 3)->click();
    settle();
    // Clicking buttons 0 and 3 switches those two types on and leaves the other three off;
    // clicking them again below switches them off.
    const int32_t want[5] = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(win()->snap_feat_types[i] != 0, want[i] != 0) << i;
    choice(page, "snap_feat", 0)->click();
    choice(page, "snap_feat", 3)->click();
    settle();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(win()->snap_feat_types[i], 0) << "no type chosen: " << i;
    /* an index out of range stops the loop; the types before it stay set */
    gui_page_resp_struc bad = option_resp({2, 5, 4});
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_snap_feat_cb(page, "snap_feat", &bad), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(win()->snap_feat_types[2], 1);
    EXPECT_EQ(win()->snap_feat_types[4], 0);
    /* the popup opens on the editor's types */
    for (int i = 0; i < 5; i++)
        win()->snap_feat_types[i] = i == 4;
    ASSERT_EQ(jox__edt_snap_popup(edt_num), E_OK);
    EXPECT_TRUE(choice(page, "snap_feat", 4)->isChecked());
    EXPECT_FALSE(choice(page, "snap_feat", 2)->isChecked());
}

TEST_F(Snap, prev_origin_restores_the_last_forty_origins_newest_first)
{
    const int page = open_snap();
    ASSERT_GE(page, 0);
    QAbstractButton *prev = button("prev_origin", page);
    ASSERT_NE(prev, nullptr);
    std::string lines;
    click(prev, &lines);
    // With no origin stored, Prev Origin writes no origin line to the journal.
    EXPECT_EQ(count_of(lines, "origin"), 0) << "an empty stack runs nothing: " << lines;

    /* 41 origins replaced: 0, 0.01 ... 0.40 inch; the ring keeps the last 40 */
    for (int k = 1; k <= 41; k++) {
        char line[80];
        // k = 1 to 41 gives x = 0.01 to 0.41 inch; each command stores the origin it replaces, 0
        // first.
        std::snprintf(line, sizeof(line), "origin,x=%.2f,y=0", k / 100.0);
        ASSERT_EQ(run_edt(line), E_OK) << line;
    }
    // 0.41 inch is 4165600 world units.
    EXPECT_EQ(edt()->x_origin, (int)std::lround(0.41 * U));
    for (int k = 40; k >= 1; k--) {
        SCOPED_TRACE(k);
        click(prev, &lines);
        EXPECT_EQ(count_of(lines, "origin,"), 1) << lines;
        EXPECT_NE(lines.find("push_in_stack=0"), std::string::npos) << lines;
        // Each click restores the stored origins from 0.40 down to 0.01; for example, k = 40 gives
        // 4064000 units, within 1.
        EXPECT_NEAR(edt()->x_origin, k / 100.0 * U, 1);
    }
    const int x = edt()->x_origin;
    click(prev, &lines);
    // The 41st stored origin (0) was dropped by the 40-entry ring, so this click runs nothing and
    // the origin stays at 0.01 inch.
    EXPECT_EQ(count_of(lines, "origin"), 0) << "the oldest was dropped: " << lines;
    EXPECT_EQ(edt()->x_origin, x);
}

TEST_F(Snap, three_pushes_come_back_in_reverse_and_clearing_empties_the_ring)
{
    const int page = open_snap();
    ASSERT_GE(page, 0);
    for (int i = 1; i <= 3; i++)
        ASSERT_EQ(jox__edt_origin_push(edt_num, i * U, -i * U), E_OK);
    for (int i = 3; i >= 1; i--) {
        ASSERT_EQ(jox__edt_prev_origin_cb(page, "prev_origin", nullptr), E_OK);
        EXPECT_EQ(edt()->x_origin, i * U);
        EXPECT_EQ(edt()->y_origin, -i * U);
    }
    // Three pops after three pushes leave the ring empty.
    EXPECT_EQ(jox__edt_origin_count(edt_num), 0);
    ASSERT_EQ(jox__edt_origin_push(edt_num, U, U), E_OK);
    // Clearing after one push must leave nothing for Prev Origin to restore.
    ASSERT_EQ(jox__edt_origin_clear(edt_num), E_OK);
    std::string lines;
    ASSERT_EQ(journal([&] { return jox__edt_prev_origin_cb(page, "prev_origin", nullptr); }, &lines), E_OK);
    EXPECT_EQ(count_of(lines, "origin"), 0) << lines;
}

TEST_F(Snap, the_origin_button_enters_the_origin_state_and_is_marked)
{
    /* nothing to mark before the popup exists */
    EXPECT_EQ(jox__edt_mark_origin_button(edt_num, 1), E_OK);
    const int page = open_snap();
    ASSERT_GE(page, 0);
    QAbstractButton *origin = button("origin", page);
    ASSERT_NE(origin, nullptr);
    origin->click();
    settle();
    // The origin button puts the editor into mouse state 100.
    EXPECT_EQ(edt()->mouse_state, 100);
    /* marked in 999980 (the colour the hot-key text has) */
    const QColor marked = origin->palette().color(QPalette::Button);
    EXPECT_EQ(marked.rgb() & 0xffffff, (QRgb)gui__x_color_pixel(999980) & 0xffffff);
    ASSERT_EQ(jox__edt_mark_origin_button(edt_num, 0), E_OK);
    /* the origin state is no choice of the mouse option: it stays */
    int opt = -1;
    ASSERT_EQ(gui__page_get_option(pd(), "mouse", &opt), E_OK);
    // Setting state 100 must not change the mouse option, since no choice of it stands for that
    // state.
    ASSERT_EQ(jox__edt_set_mouse_mode(edt_num, 100), E_OK);
    int after = -1;
    ASSERT_EQ(gui__page_get_option(pd(), "mouse", &after), E_OK);
    EXPECT_EQ(after, opt);
    /* "Prev Origin" returns to the option's mode */
    ASSERT_EQ(jox__edt_origin_push(edt_num, U, 0), E_OK);
    button("prev_origin", page)->click();
    settle();
    int state = -1;
    ASSERT_EQ(jox__edt_get_mouse_mode(edt_num, &state), E_OK);
    // After Prev Origin the editor's state must equal the mode the mouse option reports.
    EXPECT_EQ(edt()->mouse_state, state);
}

TEST_F(Snap, the_mouse_option_stands_for_the_editor_mouse_states)
{
    // Maps each mouse-option index to the editor state it must set; for example, index 5 is state
    // 16.
    const int states[7] = {0, 1, 2, 3, 15, 16, 17};
    for (int i = 6; i >= 0; i--) {
        SCOPED_TRACE(i);
        QAbstractButton *b = choice(pd(), "mouse", i);
        ASSERT_NE(b, nullptr);
        b->click();
        settle();
        EXPECT_EQ(edt()->mouse_state, states[i]);
        int state = -1;
        ASSERT_EQ(jox__edt_mouse_mode(edt_num, &state), E_OK);
        EXPECT_EQ(state, states[i]);
    }
    ASSERT_EQ(jox__edt_set_mouse_mode(edt_num, 16), E_OK);
    // Setting state 16 from code must check option 5.
    EXPECT_TRUE(choice(pd(), "mouse", 5)->isChecked());
    /* an editor without its window reports state 0 */
    const int page = edt()->page;
    // With page -1 the editor has no window: the mode reads as 0 and the calls below are refused;
    // the page is put back at the end.
    edt()->page = -1;
    int state = -1;
    EXPECT_EQ(jox__edt_get_mouse_mode(edt_num, &state), E_OK);
    EXPECT_EQ(state, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_set_mouse_mode(edt_num, 1), JOX_EDT_STATUS_ARG);
    EXPECT_EQ(jox__edt_snap_popup(edt_num), JOX_EDT_STATUS_ARG);
    EXPECT_EQ(jox__edt_get_mouse_mode(edt_num, nullptr), JOX_EDT_STATUS_ARG);
    // 49 is used as an editor number with no open editor, so the push is refused.
    EXPECT_EQ(jox__edt_origin_push(49, 0, 0), JOX_EDT_STATUS_ARG) << "no editor";
    testing::internal::GetCapturedStderr();
    edt()->page = page;
}

} // namespace

/* The histogram element on a small page: shown columns and the scroll bar's
 * range, scrolling limits, selection with the mouse, bad handles. */
#include "../gen/gen_report_capture.h"
#include "gui_page_fixture.h"
#include "gui_test_app.h"

#include <QKeyEvent>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Builds an element with no text whose minimum width, maximum width and minimum height are -1 and
// whose maximum height is -2. These are the values page_element gives for layout -1, so both the
// drawing area and the scroll bar may stretch.
gui_page_e_struc element(unsigned int type, const char *name, void *ext, short row)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = e.fg = -1;
    e.row = row;
    e.min_height = -1;
    e.max_height = -2;
    e.min_width = e.max_width = -1;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

/* A page of a 400 by 200 drawing area over a horizontal scroll bar, with a
 * histogram of margins 20 and columns 60 pixels wide. */
class Hist : public ::testing::Test
{
protected:
    // The fixture's first test expects the drawing area to report a width of exactly 400 once the
    // page is shown.
    gui_page_draw_struc area{400, 200, nullptr, 0};
    // This is passed as the scroll bar element's ext; the class comment calls that bar horizontal.
    int horizontal = 1;
    // The page and histogram handles start at -1 and are filled in by gui__page_create_main and
    // gui__hist_create.
    int pd = -1, ghd = -1;
    void *shell = nullptr, *form = nullptr, *da = nullptr, *sb = nullptr;
    gui_hist_setup_struc setup{};

    void SetUp() override
    {
        // The application and the page layer are started before any page is made. The page is
        // shown and settled before its widgets are looked up. The histogram is created last
        // because it names the "area" and "scroll" elements of the existing page.
        testApp();
        gui__page_init(nullptr, "");
        const gui_page_e_struc elements[] = {element(GUI_PAGE_E_DRAW, "area", &area, 0),
                                             element(GUI_PAGE_E_SCROLLBAR, "scroll", &horizontal, 0),
                                             gui_page_e_struc{}};
        gui_page_struc p{};
        p.bg = -1;
        ASSERT_EQ(gui__page_create_main("H", "H", 0, 0, 0, &p, elements, &pd, &shell, &form, 0), 0);
        gui__page_show(pd);
        settle();
        ASSERT_EQ(gui__page_get_widget(pd, "area", nullptr, &da), 0);
        ASSERT_EQ(gui__page_get_widget(pd, "scroll", nullptr, &sb), 0);
        // The layout values drive the expectations below. With margins of 20 on each side of the
        // 400-pixel area, 360 pixels remain, room for 6 columns of 60. Slot k then starts at x =
        // 20 + 60 k, so x = 145 falls in slot 2, x = 25 in slot 0, and x = 5 left of every slot.
        setup.title_font = "cr12";
        setup.title_dist = 5;
        setup.bar_color = 608585;
        setup.sel_color = 990000;
        // label_font is copied into the setup record with strcpy, while title_font is only pointed
        // to.
        std::strcpy(setup.label_font, "cr10");
        setup.h_margin = 20;
        setup.v_margin = 20;
        setup.col_width = 60;
        setup.line_len = 8;
        ASSERT_EQ(gui__hist_create(pd, "area", "scroll", &setup, &ghd), 0);
    }
    void TearDown() override
    {
        // The histogram is deleted before its page is destroyed. settle then runs the deferred
        // deletions so that the next test starts without leftover widgets.
        gui__hist_delete(ghd);
        gui__page_destroy(pd, 1);
        settle();
    }
    int scroll(const char *name) const
    {
        // The result stays -1 if the scroll bar does not report the named property.
        int v = -1;
        const gui_qt_prop_query_struc q = {name, &v};
        gui__xm_get_values(sb, &q, 1);
        return v;
    }
    // Column i gets the name "column i", the value value * (i + 1), the text i + 1 and color -1.
    // For n = 0 the histogram gets no columns.
    void update(int n, double value = 1.0)
    {
        std::vector<gui_hist_col_struc> cols((size_t)n);
        for (int i = 0; i < n; i++) {
            std::snprintf(cols[(size_t)i].name, sizeof(cols[0].name), "column %d", i);
            cols[(size_t)i].value = value * (i + 1);
            std::snprintf(cols[(size_t)i].value_text, sizeof(cols[0].value_text), "%d", i + 1);
            cols[(size_t)i].color = -1;
        }
        gui_hist_data_struc data{};
        std::strcpy(data.title, "Counts");
        data.cols = cols.data();
        data.num_cols = n;
        ASSERT_EQ(gui__hist_update(ghd, &data), 0);
    }
    void key(Qt::Key k, int times)
    {
        // Only key presses are sent, with no releases. The scrolling test counts each press as one
        // step.
        for (int i = 0; i < times; i++) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(zWidget(da), &press);
        }
    }
    std::vector<int> selected()
    {
        int *sel = nullptr, n = 0;
        // The selected indexes come back in an allocated array. The pointer may stay null when
        // nothing is selected, so it is freed only when it was set.
        EXPECT_EQ(gui__hist_get_selected(ghd, &sel, &n), 0);
        std::vector<int> v(sel, sel + n);
        if (sel)
            GEN_FREE(sel);
        return v;
    }
};

} // namespace

TEST_F(Hist, shown_columns_set_the_scroll_range)
{
    int gd = -1;
    ASSERT_EQ(gui__page_get_gd(pd, "area", &gd), 0);
    ASSERT_GE(gd, 0);
    int w = 0, h = 0;
    ASSERT_EQ(gui__x_get_size(gd, &w, &h), 0);
    ASSERT_EQ(w, 400);
    // The scroll maximum is the number of columns that do not fit in the 6 visible slots. For
    // example, 10 columns give 10 - 6 = 4, and 6 or fewer give 0. The value is expected to be 0
    // after every update.
    struct {
        int cols, max;
    } cases[] = {{10, 4}, {6, 0}, {3, 0}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cols);
        update(c.cols);
        EXPECT_EQ(scroll("maxValue"), c.max);
        EXPECT_EQ(scroll("value"), 0);
    }
}

TEST_F(Hist, scrolling_stays_inside_the_columns)
{
    update(10);
    // Nine presses ask for more than the maximum of 4, and thirteen presses back ask for less than
    // 0. Both movements are expected to stop at the ends.
    key(Qt::Key_Right, 9);
    EXPECT_EQ(scroll("value"), 4);
    key(Qt::Key_Left, 13);
    EXPECT_EQ(scroll("value"), 0);
}

TEST_F(Hist, button_one_selects_with_shift_adding)
{
    update(10);
    // After this press, slot s shows column s + 1, so a click in slot 2 selects column 3 and a
    // click in slot 1 selects column 2.
    key(Qt::Key_Right, 1); /* column 1 is now in slot 0 */
    struct {
        const char *id;
        int button, state, clicks, x;
        std::vector<int> sel;
    } cases[] = {
        {"slot 2 alone", 1, 0, 1, 20 + 2 * 60 + 5, {3}},
        {"shift adds slot 0", 1, 1, 1, 25, {1, 3}},
        {"without shift only the new one", 1, 0, 1, 20 + 60, {2}},
        {"left of the slots clears", 1, 0, 1, 5, {}},
        {"button 2 deselects the column under the pointer", 2, 0, 1, 20 + 60, {4}},
        {"a double click of button 2 deselects every column", 2, 0, 2, 20 + 60, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The button 2 cases start from the selection {2, 4}. A single click over column 2 removes
        // only that column and leaves {4}; a double click empties the selection.
        if (c.button == 2) {
            const int some[] = {2, 4};
            ASSERT_EQ(gui__hist_set_selected(ghd, some, 2), 0);
        }
        EXPECT_EQ(gui__page_draw_send_event(pd, "area", c.button, c.state, c.clicks, c.x, 100), 0);
        EXPECT_EQ(selected(), c.sel);
    }
}

TEST_F(Hist, set_selected_ignores_indexes_outside_the_columns)
{
    update(5);
    const int sel[] = {4, -1, 9, 0};
    // With 5 columns, only 0 to 4 are valid, so -1 and 9 are dropped. The remaining 4 and 0 come
    // back in ascending order.
    EXPECT_EQ(gui__hist_set_selected(ghd, sel, 4), 0);
    EXPECT_EQ(selected(), (std::vector<int>{0, 4}));
}

TEST_F(Hist, bad_handles)
{
    // report_capture holds the error reports. 9999, ghd + 1 and ghd + 20 are each expected to
    // return 39001, since only one histogram exists.
    report_capture cap;
    EXPECT_EQ(gui__hist_redraw(9999), 39001);
    EXPECT_EQ(gui__hist_redraw(ghd + 1), 39001);
    EXPECT_EQ(gui__hist_set_col_width(ghd + 20, 10, 1, nullptr), 39001);
}

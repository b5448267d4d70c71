/* The matrix page of the sample job, opened by "open_entity": the geometry
 * of its grid, what it paints, selecting with the mouse, the keys and the
 * information forms, double clicks, the Graphic Viewer Popup and the room
 * that the popups holding a graphic view give its drawing area. */
#include "wox_lst_fixture.h"

#include <QLabel>
#include <functional>

#include "dml.h"
#include "edt_fselect_ops3.h"
#include "edt_lyr.h"
#include "edt_lyr_list.h"
#include "edt_stp.h"
#include "gdm/gdm_view_column.h"

using namespace lst_fx;

namespace {

/* ---- geometry ---- */

TEST_F(Page, boxes_of_heads_rows_and_columns_follow_the_span_width_and_the_first_shown_row)
{
    // Every box below assumes a span column 20 pixels wide. The span head runs from x 5 to 25, and
    // the corner starts at 24, one pixel back, because neighbouring boxes share their border line.
    ASSERT_EQ(lst()->span_w, 20) << "one drill row";
    // Each case sets the first shown row and column and asks for the box of one head or cell as
    // left, top, right, bottom. It also says whether that element is on screen. Column -1 names
    // the span column and row 0 the head row.
    struct {
        const char *id;
        int first_row, first_col, row, col;
        std::array<int, 4> box;
        int shown;
    } cases[] = {
        {"span head", 0, 0, 0, -1, {5, 5, 25, 65}, 1},
        {"span of row 1", 0, 0, 1, -1, {5, 64, 25, 85}, 1},
        {"corner", 0, 0, 0, 0, {24, 5, 330, 65}, 1},
        {"layer head 2", 0, 0, 2, 0, {24, 84, 330, 105}, 1},
        {"step head 1", 0, 0, 0, 1, {329, 5, 410, 65}, 1},
        {"cell 1,2", 0, 0, 1, 2, {409, 64, 490, 85}, 1},
        {"scrolled rows: row 3 first", 2, 0, 3, 0, {24, 64, 330, 85}, 1},
        {"scrolled rows: row 2 above", 2, 0, 2, 1, {329, 44, 410, 65}, 0},
        {"scrolled columns: step 2 first", 0, 1, 0, 2, {329, 5, 410, 65}, 1},
        {"scrolled columns: step 1 left of them", 0, 1, 0, 1, {249, 5, 330, 65}, 0},
    };
    // The head row ends at 65, and rows below it step by 20 pixels (row 1 at 64..85). Step columns
    // step by 80 from 329. With first_row 2, row 3 takes row 1's place and row 2 lands one step
    // above at 44, but it is reported as not shown. Step 1 likewise moves to 249 when first_col is
    // 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        lst()->first_row = c.first_row;
        lst()->first_col = c.first_col;
        int b[4], s = -1;
        // s starts at -1, so a call that never wrote it fails both the shown and the hidden cases.
        ASSERT_EQ(wox__lst_cell_limits(lst_num, c.row, c.col, b, &s), E_OK);
        EXPECT_EQ((std::array<int, 4>{b[0], b[1], b[2], b[3]}), c.box);
        EXPECT_EQ(s, c.shown);
    }
    // Scroll back to the origin and hide the span column to see the whole grid shift left.
    lst()->first_row = lst()->first_col = 0;
    lst()->show_span = 0;
    // With show_span 0 the span column has no shown box, and the corner's left edge moves from 24
    // to 4, the 20 pixels of the span.
    EXPECT_FALSE(shown(1, -1)) << "no span column while it is hidden";
    EXPECT_EQ(box(0, 0)[0], 4);
}

// The hit search scans rows from the top and columns from the span column rightwards, counting
// borders as inside. A point on a shared line therefore goes to the first box that contains it.
TEST_F(Page, hits_include_both_borders_and_search_rows_then_columns_from_the_span)
{
    // Cell 1,1 is the reference box. The points are its centre, its borders and two places away
    // from it.
    const auto b = box(1, 1);
    struct {
        const char *id;
        int x, y, row, col;
    } cases[] = {
        {"inside a cell", (b[0] + b[2]) / 2, (b[1] + b[3]) / 2, 1, 1},
        {"left border shared with the head: the head first", b[0], b[1] + 5, 1, 0},
        {"right border", b[2], b[1] + 5, 1, 1},
        {"bottom border shared with row 2: row 1 first", b[0] + 5, b[3], 1, 1},
        {"the span column", 10, 70, 1, -1},
        {"outside the grid", 2, 2, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Row and col start at -2 and found at -1, so each output is seen to be written, with -1
        // for a miss.
        int row = -2, col = -2, found = -1;
        ASSERT_EQ(wox__lst_hit(lst_num, c.x, c.y, &row, &col, &found), E_OK);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        // found must be 1 exactly when a box was hit. Point 2,2 lies left of the span head at x 5
        // and above the head row at y 5, so it hits nothing.
        EXPECT_EQ(found, c.row != -1);
    }
}

TEST_F(Page, a_small_window_shows_no_rows_or_columns_and_growing_it_brings_row_one_back)
{
    int rows = 0, cols = 0;
    // The matrix's row and column counts give the scroll bars' expected ranges.
    ASSERT_EQ(dml__lst_size(LST, &rows, &cols), E_OK);
    // Rows fit into the height less 70 pixels, 20 pixels each. A height of 89 leaves 19 pixels, so
    // no row is shown, while 90 would show one.
    size(W, 89);
    EXPECT_EQ(lst()->num_disp_rows, 0) << "under 90 pixels high";
    QScrollBar *vs = qobject_cast<QScrollBar *>(widget("vs", pd()));
    ASSERT_NE(vs, nullptr);
    // The vertical bar still spans every row, from 0 to rows - 1, while none is shown.
    EXPECT_EQ(vs->maximum(), rows - 1);
    // 414 pixels is one short of the span width plus 395, the least width that shows a step
    // column.
    size(20 + 394, H);
    EXPECT_EQ(lst()->num_disp_cols, 0) << "narrower than the span width and 395";
    QScrollBar *hs = qobject_cast<QScrollBar *>(widget("hs", pd()));
    ASSERT_NE(hs, nullptr);
    EXPECT_EQ(hs->maximum(), cols - 1);
    EXPECT_EQ(hs->orientation(), Qt::Horizontal);

    // A height of 150 gives (150 - 70) / 20 = 4 shown rows, so some rows remain below to scroll
    // to.
    size(W, 150);
    ASSERT_EQ(lst()->num_disp_rows, 4);
    // This scroll moves first_row from 0 to 2.
    ASSERT_EQ(wox__lst_scroll(lst_num, 1, 2), E_OK);
    EXPECT_EQ(lst()->first_row, 2);
    // 70 + 20 * rows is just tall enough for every row. The page then resets the first shown row
    // to 0 instead of keeping rows scrolled out of sight.
    size(W, 60 + 10 + 20 * rows);
    EXPECT_EQ(lst()->first_row, 0) << "all rows fit again";
}

/* ---- drawing ---- */

TEST_F(Page, the_sample_grid_shows_heads_in_their_colours_cells_with_data_bars_and_the_drill_span)
{
    // image() grabs the page's drawing. Each case samples one pixel at offset dx, dy from the top
    // left of a box and compares it with the case's colour value through rgb().
    const QImage img = image();
    ASSERT_FALSE(img.isNull());
    struct {
        const char *id;
        int row, col, dx, dy, rrggbb;
    } cases[] = {
        {"top head, signal", 2, 0, 150, 3, 987730},
        {"bot head, signal", 3, 0, 150, 3, 987730},
        {"drill head", 5, 0, 150, 3, 607074},
        {"doc head, misc", 6, 0, 150, 3, 608585},
        {"cell top/pcb", 2, 1, 40, 10, 608585},
        {"data bar of top/pcb", 2, 1, 3, 10, 9900},
        {"data bar of doc/pcb", 6, 1, 3, 10, 9900},
        {"step head", 0, 1, 3, 55, 999999},
        {"thumbnail in palette entry 1", 0, 1, 40, 20, 99},
        {"empty row head", 8, 0, 150, 10, 328068},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const auto b = box(c.row, c.col);
        EXPECT_EQ(at(img, b[0] + c.dx, b[1] + c.dy), rgb(c.rrggbb));
    }
    // The step head holds the profile thumbnail. More than 20 pixels of the shadow colour inside
    // its box show that the shadow was drawn.
    const auto step = box(0, 1);
    EXPECT_GT(count(img, 505050, step[0], step[1], step[2], step[3]), 20) << "the profile's shadow";
    /* the drill line runs at x = 15 from the top of top to the bottom of bot */
    const auto top = box(2, 0), bot = box(3, 0);
    // Sample every third pixel down x 15, the middle of the span column (5 to 25). The range keeps
    // 4 pixels clear of the line's two ends, where the ticks are.
    for (int y = top[1] + 4; y < bot[3] - 4; y += 3)
        EXPECT_EQ(at(img, 15, y), rgb(0)) << y;
    // Six pixels below bot's lower edge lies in the next row, where the line must have stopped.
    EXPECT_NE(at(img, 15, bot[3] + 6), rgb(0)) << "nothing below bot";
    // The ticks sit at x 12, left of the line, on the first and last pixel rows of the span.
    EXPECT_EQ(at(img, 12, top[1] + 1), rgb(0)) << "a tick at the top end";
    EXPECT_EQ(at(img, 12, bot[3] - 1), rgb(0)) << "a tick at the bottom end";
    // At least one data-bar pixel must fall within the step column's x range, over the whole image
    // height.
    EXPECT_EQ(count(img, 9900, step[0], 0, step[2], img.height()) > 0, true);
}

TEST_F(Page, a_selected_cell_is_light_with_a_red_frame_and_only_it_is_repainted)
{
    // The picture before the click is the reference for checking that nothing outside the cell was
    // repainted.
    const QImage before = image();
    ASSERT_EQ(click_in(2, 1), E_OK);
    EXPECT_EQ(selected(2, 1), 1);
    const QImage after = image();
    const auto b = box(2, 1);
    // The middle of the cell now shows the selection fill, and one pixel inside its left edge
    // shows the frame colour.
    EXPECT_EQ(at(after, b[0] + 40, b[1] + 10), rgb(999980));
    EXPECT_EQ(at(after, b[0] + 1, b[1] + 10), rgb(990000)) << "the frame";
    // Pixels on the cell's border lines count as inside. Every other pixel must equal the earlier
    // picture, so a repaint of neighbours or heads would be counted here.
    int changed_outside = 0;
    for (int y = 0; y < after.height(); y++)
        for (int x = 0; x < after.width(); x++)
            if ((x < b[0] || x > b[2] || y < b[1] || y > b[3]) && at(before, x, y) != at(after, x, y))
                changed_outside++;
    EXPECT_EQ(changed_outside, 0);
}

TEST_F(Page, scrolling_repaints_only_the_moved_part_without_clearing)
{
    // Four shown rows leave rows below, so a scroll by one row moves real content.
    size(W, 150);
    ASSERT_EQ(lst()->num_disp_rows, 4);
    /* marks in the head row and in the margin below the grid */
    const int gd = lst()->gd;
    ASSERT_EQ(gui__x_set_fg_color(gd, 990000), E_OK);
    const auto head = box(0, 1);
    // gui__x_rect takes y from the bottom of the 150-pixel window, as the reads at 150 - 4 below
    // show. This 5 by 5 mark covers image rows head[1] + 7 to head[1] + 12, inside the step head.
    ASSERT_EQ(gui__x_rect(gd, head[0] + 10, 150 - head[1] - 12, 5, 5, 2), E_OK);
    // A second mark at x 700, in image rows 143 to 148, lies in the bottom margin outside the
    // grid.
    ASSERT_EQ(gui__x_rect(gd, 700, 2, 5, 5, 2), E_OK);
    // Scrolling by one row must move the shown rows and paint only what that exposes, leaving both
    // marks untouched.
    ASSERT_EQ(wox__lst_scroll(lst_num, 1, 1), E_OK);
    const QImage img = image();
    EXPECT_EQ(at(img, head[0] + 12, head[1] + 9), rgb(990000)) << "the head row is not repainted";
    EXPECT_EQ(at(img, 702, 150 - 4), rgb(990000)) << "nothing is cleared";
    const auto top = box(2, 0);
    // After the scroll, top (row 2) sits in the first shown slot, where row 1 was before.
    EXPECT_EQ(at(img, top[0] + 150, top[1] + 3), rgb(987730)) << "top is the first row now";
}

/* ---- selection ---- */

TEST_F(Page, clicks_select_one_element_shift_keeps_the_rest_and_the_margin_selects_nothing)
{
    // A plain click selects one element and makes it current.
    ASSERT_EQ(click_in(1, 1), E_OK);
    EXPECT_EQ(selected(1, 1), 1);
    ASSERT_EQ(click_in(2, 1), E_OK);
    EXPECT_EQ(selected(1, 1), 0) << "a plain click unselects the others";
    EXPECT_EQ(selected(2, 1), 1);
    // This call, with Shift per its message, adds cell 1,1 while cell 2,1 stays selected.
    ASSERT_EQ(click_in(1, 1, 1, 1), E_OK);
    EXPECT_EQ(selected(1, 1), 1);
    EXPECT_EQ(selected(2, 1), 1) << "Shift keeps the others";
    /* neighbours share their border line, so a click on it is strictly
     * inside one of them: the one to the right (below) of the line */
    const auto b = box(1, 1);
    // A click exactly on the right border of cell 1,1 is taken by cell 1,2, and as a plain click
    // it replaces the whole selection.
    ASSERT_EQ(click(b[2], (b[1] + b[3]) / 2), E_OK);
    EXPECT_EQ(selected(1, 1), 0);
    EXPECT_EQ(selected(1, 2), 1);
    // Point 2,2 lies in the margin above and left of every box.
    ASSERT_EQ(click(2, 2), E_OK);
    EXPECT_EQ(selected(1, 2), 0) << "a click outside every box selects nothing";
    // ext.uid -1 means there is no current element after the click in the margin.
    EXPECT_EQ(lst()->ext.uid, -1);
}

TEST_F(Page, a_layer_head_selects_its_row_and_the_last_cell_of_a_row_selects_its_head)
{
    int rows = 0, cols = 0;
    ASSERT_EQ(dml__lst_size(LST, &rows, &cols), E_OK);
    // A click on a layer head selects the whole row: the head in column 0 and every step cell.
    ASSERT_EQ(click_in(2, 0), E_OK);
    for (int c = 0; c < cols; c++)
        EXPECT_EQ(selected(2, c), 1) << c;
    // A plain click on the head of the empty row 8 replaces that selection, so row 3 starts with
    // nothing selected.
    ASSERT_EQ(click_in(8, 8 < rows ? 0 : 0), E_OK);
    // Shift-click each step cell of row 3 in turn. The row head must stay unselected until the
    // last cell has been added.
    for (int c = 1; c < cols; c++) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(shown(3, c));
        EXPECT_EQ(selected(3, 0), 0);
        ASSERT_EQ(click_in(3, c, 1, 1), E_OK);
    }
    // Once every cell of the row is selected, the head is selected with them.
    EXPECT_EQ(selected(3, 0), 1) << "all cells of the row are selected";
}

TEST_F(Page, an_m2_drag_unselects_only_inside_its_box)
{
    // Select everything and repaint, so the drag is the only thing that unselects.
    ASSERT_EQ(dml__lst_select_all(LST, 1, nullptr), E_OK);
    ASSERT_EQ(wox__lst_draw_all(lst_num), E_OK);
    const auto a = box(2, 1), b = box(3, 2);
    // A button 2 drag from inside cell 2,1 to inside cell 3,2 spans rows 2 and 3 and steps 1 and
    // 2. Every cell in that rectangle is unselected, cell 2,2 among them.
    ASSERT_EQ(drag(a[0] + 10, a[1] + 5, b[0] + 10, b[1] + 5, 2), E_OK);
    EXPECT_EQ(selected(2, 1), 0);
    EXPECT_EQ(selected(3, 2), 0);
    EXPECT_EQ(selected(2, 2), 0);
    // Elements outside the rectangle keep their selection: row 5, step 3 and row 6's head.
    EXPECT_EQ(selected(5, 1), 1);
    EXPECT_EQ(selected(2, 3), 1);
    EXPECT_EQ(selected(6, 0), 1);
}

TEST_F(Page, a_mouse_click_in_the_window_reaches_the_grid)
{
    QWidget *da = widget("draw", pd());
    ASSERT_NE(da, nullptr);
    const auto b = box(2, 0);
    const QPoint p((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
    QWidget *win = da->window();
    // childAt on the top-level window checks that no other widget lies over the point. The events
    // then reach the drawing area just as a real click would.
    QWidget *under = win->childAt(da->mapTo(win, p));
    ASSERT_EQ(under, da) << "nothing covers the drawing area";
    // Press and release are sent through Qt's event system to the widget found under the point,
    // not through the fixture's click helpers.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(da->mapToGlobal(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(da->mapToGlobal(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &release);
    // settle() runs the work queued by the release before the selection and the form are read.
    settle();
    EXPECT_EQ(selected(2, 0), 1) << "the top row";
    // The click also makes top the current layer, so the layer form shows its name.
    EXPECT_EQ(field("lyr_name", pd()), "top");
}

/* ---- keys and the current element ---- */

TEST_F(Page, arrows_stop_at_the_first_row_and_column_and_scroll_by_one_row)
{
    // Each case clicks an element, sends the key its label names, and reads back where the current
    // element now is. The first three cases show that movement stops at row 1, at the head row and
    // at column 1.
    struct {
        const char *id;
        int row, col, key, want_row, want_col;
    } cases[] = {
        {"up at row 1", 1, 1, 65362, 1, 1},
        {"down on the head row", 0, 1, 65364, 0, 1},
        {"left at column 1", 1, 1, 65361, 1, 1},
        {"right", 1, 1, 65363, 1, 2},
        {"down", 1, 2, 65364, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(click_in(c.row, c.col), E_OK);
        // The click must have made an element current, or the key has nothing to move.
        ASSERT_NE(lst()->ext.uid, -1);
        ASSERT_EQ(key(c.key), E_OK);
        int row = -1, col = -1;
        bool found = false;
        // The current element's uid is turned back into its row and column.
        ASSERT_EQ(dml__lst_find_uid(LST, lst()->ext.uid, &row, &col, &found), E_OK);
        EXPECT_EQ(row, c.want_row);
        EXPECT_EQ(col, c.want_col);
        EXPECT_EQ(selected(c.want_row, c.want_col), 1);
    }
    // With four shown rows, rows 1 to 4 are visible. Down from row 4 must scroll, making row 5 the
    // last shown row.
    size(W, 150);
    ASSERT_EQ(lst()->num_disp_rows, 4);
    ASSERT_EQ(click_in(4, 1), E_OK);
    ASSERT_EQ(key(65364), E_OK);
    EXPECT_EQ(lst()->first_row, 1) << "exactly one row";
    EXPECT_EQ(selected(5, 1), 1);
}

TEST_F(Page, control_l_refreshes_without_the_drill_span_column)
{
    const int head_x = box(1, 0)[0];
    std::string lines;
    // journal runs the key press and collects the lines the page records. The key with state 4 is
    // the Control chord the test is named after.
    ASSERT_EQ(journal([&] { return key('l', 4); }, &lines), E_OK);
    // The refresh is recorded as a matrix_refresh line naming the job and the matrix.
    EXPECT_NE(lines.find("matrix_refresh,job=demo,matrix=matrix"), std::string::npos) << lines;
    EXPECT_EQ(lst()->show_span, 0);
    // The layer heads move left by the span's 20 pixels.
    EXPECT_EQ(box(1, 0)[0], head_x - 20);
    const QImage img = image();
    // x 15 is where the drill line ran. With the span column gone, that pixel no longer has the
    // line's colour.
    EXPECT_NE(at(img, 15, box(1, 0)[1] + 10), rgb(0)) << "no drill line";
    // The upper-case chord turns the span column back on.
    ASSERT_EQ(key('L', 4), E_OK);
    EXPECT_EQ(lst()->show_span, 1);
}

TEST_F(Page, the_forms_show_the_current_layer_step_or_cell)
{
    ASSERT_EQ(click_in(2, 0), E_OK);
    // Per the messages, form 0 is the layer form, 1 the step form and 2 the cell form. Which one
    // is shown follows the kind of the current element.
    EXPECT_EQ(lst()->ext.form, 0) << "lyr_form";
    EXPECT_EQ(field("lyr_name", pd()), "top");
    struct {
        const char *name;
        int option;
    } options[] = {{"lyr_context", 0}, {"lyr_type", 0}, {"lyr_polarity", 0}};
    // For layer top, each of the three option menus sits at index 0.
    for (const auto &o : options) {
        int index = -1;
        EXPECT_EQ(gui__page_get_option(pd(), o.name, &index), E_OK);
        EXPECT_EQ(index, o.option) << o.name;
    }
    // The doc row is a misc layer of type document, shown as option indices 1 and 8.
    ASSERT_EQ(click_in(6, 0), E_OK);
    int index = -1;
    ASSERT_EQ(gui__page_get_option(pd(), "lyr_context", &index), E_OK);
    EXPECT_EQ(index, 1) << "doc is misc";
    ASSERT_EQ(gui__page_get_option(pd(), "lyr_type", &index), E_OK);
    EXPECT_EQ(index, 8) << "document";

    // The head of step column 1 brings up the step form with pcb's name.
    ASSERT_EQ(click_in(0, 1), E_OK);
    EXPECT_EQ(lst()->ext.form, 1) << "stp_form";
    EXPECT_EQ(field("stp_name", pd()), "pcb");
    // A cell brings up the cell form, whose label names both its step and its layer.
    ASSERT_EQ(click_in(2, 1), E_OK);
    EXPECT_EQ(lst()->ext.form, 2) << "ent_form";
    EXPECT_EQ(text_of("ent_label", pd()), "Step = pcb, Layer = top");
    int flag = -1;
    // The layer form is insensitive while the cell form is shown.
    ASSERT_EQ(gui__page_get_sensitive(pd(), "lyr_form", &flag), E_OK);
    EXPECT_EQ(flag, 0) << "one form at a time";
    // A click in the margin drops the current element, and the page then shows no form at all.
    ASSERT_EQ(click(2, 2), E_OK);
    EXPECT_EQ(lst()->ext.uid, -1);
    EXPECT_EQ(lst()->ext.form, -1) << "no form without a current element";
}

/* ---- opening, double clicks and the Graphic Viewer Popup ---- */

TEST_F(Page, opening_twice_keeps_one_record_and_one_window)
{
    const int page = pd();
    // A second open_entity for the same matrix must find the existing record and page instead of
    // building new ones.
    ASSERT_EQ(run_line("open_entity,job=demo,type=matrix,name=matrix,iconic=no"), E_OK);
    int n = -1;
    // wox__lst_find maps the matrix to its record number, which must still be lst_num.
    ASSERT_EQ(wox__lst_find(LST, &n), E_OK);
    EXPECT_EQ(n, lst_num);
    EXPECT_EQ(pd(), page);
    EXPECT_EQ(caption(), "Job demo Matrix");
    // matrix_page_close only hides the page. The record stays, so the next opening can reuse it.
    ASSERT_EQ(run_line("matrix_page_close,job=demo,matrix=matrix"), E_OK);
    int flag = 1;
    ASSERT_EQ(gui__page_is_shown(page, &flag), E_OK);
    EXPECT_EQ(flag, 0) << "closing only hides";
    EXPECT_NE(wox__lst_rec(lst_num), nullptr);
}

TEST_F(Page, double_clicks_open_the_step_the_viewer_popup_or_nothing)
{
    // d double-clicks the centre of a box with a modifier state and returns the lines the journal
    // recorded.
    const auto d = [&](int row, int col, int state, std::string *lines) {
        const auto b = box(row, col);
        return journal([&] { return double_click((b[0] + b[2]) / 2, (b[1] + b[3]) / 2, state); }, lines);
    };
    std::string lines;
    struct {
        const char *id;
        int row, col;
    } nothing[] = {{"empty row", 8, 0}, {"empty column", 0, 3}, {"corner", 0, 0}, {"cell of an empty row", 8, 1}};
    // Double clicks on an empty row, an empty column, the corner or a cell of the empty row record
    // no open_entity. view_page stays -1, meaning no viewer popup exists.
    for (const auto &c : nothing) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(d(c.row, c.col, 0, &lines), E_OK);
        EXPECT_EQ(lines.find("open_entity"), std::string::npos) << lines;
        EXPECT_EQ(lst()->view_page, -1);
    }
    // A step head opens that step in an editor, recorded as open_entity with type step.
    ASSERT_EQ(d(0, 1, 0, &lines), E_OK);
    EXPECT_NE(lines.find("open_entity,job=demo,type=step,name=pcb,iconic=no"), std::string::npos) << lines;
    int edt_num = -1;
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    EXPECT_NE(edt_num, -1) << "the editor of pcb";

    // A cell opens the Graphic Viewer Popup instead and stores its page in view_page.
    ASSERT_EQ(d(2, 1, 0, &lines), E_OK);
    ASSERT_NE(lst()->view_page, -1);
    int flag = 0;
    ASSERT_EQ(gui__page_is_shown(lst()->view_page, &flag), E_OK);
    EXPECT_EQ(flag, 1);
    /* the view shows the layer, titled with its step */
    auto shown = [&](const char *lyr_name) {
        int32_t exists = 0;
        int lyrid = NULL_DID, ent = -1, lyr = -1;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, PCB, 0, &exists, &lyrid), E_OK);
        EXPECT_EQ(gdm__gdisp_view_shown(lst()->view, &ent, &lyr), E_OK);
        EXPECT_EQ(ent, PCB);
        EXPECT_EQ(lyr, lyrid) << lyr_name;
        QLabel *title = widget("form", lst()->view_page)->findChild<QLabel *>("title");
        return title ? title->text().toStdString() : std::string("<no title>");
    };
    EXPECT_EQ(shown("top"), "Step = pcb, Layer = top");
    QAbstractButton *close = qobject_cast<QAbstractButton *>(widget("close", lst()->view_page));
    ASSERT_NE(close, nullptr);
    // Close hides the popup, while view_page keeps its page number.
    close->click();
    ASSERT_EQ(gui__page_is_shown(lst()->view_page, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    const int page = lst()->view_page;
    // Double-clicking another cell shows the same page again, now displaying bot.
    ASSERT_EQ(d(3, 1, 0, &lines), E_OK);
    EXPECT_EQ(lst()->view_page, page) << "the same popup";
    ASSERT_EQ(gui__page_is_shown(page, &flag), E_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(shown("bot"), "Step = pcb, Layer = bot");
}

/* The first picture of a fresh Graphic Viewer Popup is the one that Close and
 * a second opening show at the same size. The sample's top has a surface from
 * 0.25 to 1.75 by 1.75 to 2.25 inch with a hole from 0.75 to 1.25 by 1.875 to
 * 2.125, and the text "JOX" at 0.5, 2.5 above it; the popup's first drawing
 * runs while its layout still sizes the drawing area. */
TEST_F(Page, a_fresh_viewer_popups_first_picture_is_the_one_it_shows_when_opened_again)
{
    // U acts as one inch in view coordinates, matching the comment above. U / 2, 2 * U is 0.5, 2,
    // inside the surface. U, 2 * U is 1, 2, in the hole. 5 * U / 2, 3 * U / 2 is 2.5, 1.5, outside
    // all features, so it gives the clear colour.
    const int U = 10160000;
    const int top = layer("top"), bot = layer("bot");
    /* a layer whose only feature is top's surface, with a name as short */
    int alone = NULL_DID, num_f = 0;
    // The scratch layer is created under pcb and marked as read, so showing it does not try to
    // read features it never had.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "srf", PCB, 1, &alone), E_OK);
    dml_data_arg is_read = DML_ARG("is_read", 1);
    ASSERT_EQ(dml__data_set(alone, &is_read, 1), E_OK);
    // top's features are read in so they can be walked one by one.
    ASSERT_EQ(dml__f_lyr_read(top, 1), E_OK);
    ASSERT_EQ(dml__f_num_f(top, &num_f), E_OK);
    // Each surface of top is copied into the scratch layer. Every fetched feature is then freed,
    // whatever its type.
    for (int i = 0; i < num_f; i++) {
        dml_f_struc f{};
        ASSERT_EQ(dml__f_get(top, i, &f, __FILE__, __LINE__), E_OK);
        if (F_TYPE(&f) == DML_F_TYPE_SURFACE)
            EXPECT_EQ(dml__f_add_surface(alone, F_SURFACE_CONT(&f)), E_OK);
        dml__f_arr_free(&f, 1);
    }
    ASSERT_EQ(dml__f_num_f(alone, &num_f), E_OK);
    // top has exactly one surface, so the scratch layer ends with a single feature.
    ASSERT_EQ(num_f, 1);
    /* a layer with a cell is opened by a double click on it, the scratch
     * layer directly */
    const auto open = [&](int lyr) {
        if (lyr == alone)
            return wox__lst_viewer_open(lst_num, lyr);
        const auto b = box(lyr == top ? 2 : 3, 1);
        return double_click((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
    };
    struct {
        const char *id;
        std::vector<int> before; /* layers shown first in the fresh popup */
        int lyr;
    } cases[] = {
        {"top", {}, top},
        {"bot first, then top", {bot}, top},
        {"the surface alone", {}, alone},
    };
    // Each case starts from a closed popup, so its first picture comes from a freshly built one.
    // In the second case another layer is shown first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(wox__lst_viewer_close(lst_num), E_OK);
        for (int l : c.before) {
            ASSERT_EQ(open(l), E_OK);
            settle();
        }
        ASSERT_EQ(open(c.lyr), E_OK);
        settle();
        // The three samples show the surface at its place, its hole open and nothing drawn above
        // it.
        const QImage first = view_picture();
        ASSERT_FALSE(first.isNull());
        const QRgb clear = view_pixel(first, 5 * U / 2, 3 * U / 2);
        EXPECT_NE(view_pixel(first, U / 2, 2 * U), clear) << "the surface";
        EXPECT_EQ(view_pixel(first, U, 2 * U), clear) << "its hole";
        EXPECT_EQ(view_pixel(first, 3 * U / 2, 26 * U / 10), clear) << "above the surface";
        QAbstractButton *close = qobject_cast<QAbstractButton *>(widget("close", lst()->view_page));
        ASSERT_NE(close, nullptr);
        // Close, then open the same layer again. The new picture must match the first one pixel
        // for pixel, so the first drawing must already have had the area's final size.
        close->click();
        settle();
        ASSERT_EQ(open(c.lyr), E_OK);
        settle();
        EXPECT_TRUE(view_picture() == first) << "the same picture again";
    }
    // The popup is closed and the scratch layer deleted, so later tests see the sample as it was.
    EXPECT_EQ(wox__lst_viewer_close(lst_num), E_OK);
    EXPECT_EQ(dml__data_delete(alone), E_OK);
}

/* The popups that hold a graphic view, opened through their routines on
 * pcb: the form takes the popup's height less the Close row, the view's page
 * fills the form and the drawing area takes what the view's title and
 * coordinates lines leave, when the popup opens and after it is resized. The
 * Layer display popup and the step display window show the lines their views
 * are created with. */
TEST_F(Page, the_drawing_area_of_each_view_popup_fills_it_when_opened_and_after_a_resize)
{
    // pcb must be open in an editor, because the layer and step display popups are opened on its
    // page.
    ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb,iconic=no"), E_OK);
    int edt_num = -1;
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    edt_struc *edt = edt__data_rec(edt_num);
    ASSERT_NE(edt, nullptr);
    // Each opener stores the page of the popup it made in pd. The layer and step popups' pages and
    // views are also kept for the cleanup at the end.
    int pd = -1, lyr_page = -1, lyr_view = -1, stp_page = -1, stp_view = -1;
    /* each opens its popup and gives its page to pd */
    const auto viewer = [&] {
        const int s = wox__lst_viewer_open(lst_num, layer("top"));
        pd = lst()->view_page;
        return s;
    };
    const auto buffer = [&] {
        const int s = edt__fselect_buffer_display_popup(edt_num);
        pd = edt__fselect_buffer_ed(edt_num)->page;
        return s;
    };
    const auto layer_display = [&] {
        // The popup's parent is the editor's page, and its view comes back in lyr_view.
        const int s =
            edt__lyr_view_popup(edt_num, layer("top"), "Layer display popup", edt->page, nullptr, &lyr_page, &lyr_view);
        pd = lyr_page;
        return s;
    };
    const auto step_display = [&] {
        const int s =
            edt__stp_display_open(edt_num, PCB, "Step display popup", edt->page, nullptr, &stp_page, &stp_view);
        pd = stp_page;
        return s;
    };
    // Each case gives an opening size and a resized size. lines is the number of text lines
    // expected with the view, -1 to skip that check.
    struct {
        const char *id;
        std::function<int()> open;
        QSize size, resized;
        int lines; /* -1: not checked */
    } cases[] = {
        {"Graphic Viewer Popup", viewer, {360, 360}, {600, 520}, 2},
        {"Selection Buffer Display Popup", buffer, {400, 400}, {520, 470}, 2},
        {"Layer display popup", layer_display, {400, 400}, {330, 500}, -1},
        {"step display window", step_display, {450, 350}, {560, 430}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(c.open(), E_OK);
        settle();
        // The popup is the top-level window of the page's form.
        QWidget *popup = widget("form", pd)->window();
        gdm_view_column first{};
        // Both sizes run the same checks, so the layout is verified at opening and again after the
        // resize.
        for (const QSize size : {c.size, c.resized}) {
            SCOPED_TRACE(size.width());
            popup->resize(size);
            settle();
            EXPECT_EQ(popup->size(), size);
            QWidget *form = widget("form", pd);
            // What the form and the Close row leave of the height must lie between 0 and 16
            // pixels.
            const int rest = size.height() - form->height() - widget("close", pd)->height();
            EXPECT_GE(rest, 0);
            EXPECT_LE(rest, 16) << "the form and the Close row share the height";
            // The form may be at most 8 pixels narrower than the popup.
            EXPECT_GE(form->width(), size.width() - 8);
            // gdm_expect_view_fills checks that the view fills the form and returns the column's
            // measures. Those taken at the first size are kept for the comparison below.
            const gdm_view_column now = gdm_expect_view_fills(form, c.lines);
            if (first.free == -1)
                first = now;
        }
        // The area must change by exactly the popup's change: 360 by 360 to 600 by 520 grows it by
        // 240 by 160. Title, coordinates lines and Close row keep their size.
        EXPECT_EQ(gdm_view_column_of(widget("form", pd)).area - first.area, c.resized - c.size)
            << "the area alone grows and shrinks";
        // Hide this popup before the next case opens its own.
        EXPECT_EQ(gui__page_hide(pd), E_OK);
    }
    EXPECT_EQ(wox__lst_viewer_close(lst_num), E_OK);
    // The layer and step display popups do not belong to the matrix record, so their views are
    // closed and their pages destroyed here.
    for (const auto &[view, page] : {std::pair{lyr_view, lyr_page}, std::pair{stp_view, stp_page}}) {
        EXPECT_EQ(gdm__gdisp_view_close(view), E_OK);
        EXPECT_EQ(gui__page_destroy(page, 1), E_OK);
    }
}

/* A graphic view's area shows the cross-hair from its first report: the
 * Graphic Viewer Popup's, the Layer display popup's (both laid out before
 * they are visible) and, as before, the editor's main area. */
TEST_F(Page, view_areas_show_the_cross_hair_as_the_editors_area_does)
{
    // cross_hair compares the widget's cursor with a freshly made cursor 34. Both must be bitmap
    // cursors with equal bitmap, mask and hot spot, because comparing shapes alone cannot tell two
    // bitmap cursors apart.
    const auto cross_hair = [](QWidget *w) {
        QCursor *want = static_cast<QCursor *>(gui__xqt_create_cursor(34));
        const QCursor has = w->cursor();
        const bool same = has.shape() == Qt::BitmapCursor && want->shape() == Qt::BitmapCursor &&
                          has.bitmap().toImage() == want->bitmap().toImage() &&
                          has.mask().toImage() == want->mask().toImage() && has.hotSpot() == want->hotSpot();
        // The created cursor is only needed for its images and is deleted before returning.
        delete want;
        return same;
    };
    const auto pcb = box(0, 1);
    // Double-clicking pcb's step head opens the editor whose main area is the last case.
    ASSERT_EQ(double_click((pcb[0] + pcb[2]) / 2, (pcb[1] + pcb[3]) / 2), E_OK);
    int edt_num = -1;
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    ASSERT_NE(edt_num, -1);
    const int edt_page = edt__data_rec(edt_num)->page;
    int lyr_page = -1, lyr_view = -1;
    struct {
        const char *id;
        std::function<QWidget *()> open;
    } cases[] = {
        {"Graphic Viewer Popup",
         [&]() -> QWidget * {
             EXPECT_EQ(wox__lst_viewer_open(lst_num, layer("top")), E_OK);
             return view_area();
         }},
        {"Layer display popup",
         [&]() -> QWidget * {
             EXPECT_EQ(edt__lyr_view_popup(edt_num, layer("bot"), "Layer display popup", edt_page, nullptr,
                                           &lyr_page, &lyr_view),
                       E_OK);
             // The layer display popup's drawing area is found by its name, da, inside its form.
             return lyr_page == -1 ? nullptr : widget("form", lyr_page)->findChild<ZDrawArea *>("da");
         }},
        {"editor's main area", [&]() -> QWidget * { return widget("main_da", edt_page); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget *area = c.open();
        ASSERT_NE(area, nullptr);
        // settle lets each area be laid out and shown before its visibility and cursor are read.
        settle();
        EXPECT_TRUE(area->isVisible());
        EXPECT_TRUE(cross_hair(area)) << "cursor shape " << (int)area->cursor().shape();
    }
    // The layer popup and the viewer are closed here because the cases opened them.
    EXPECT_EQ(gdm__gdisp_view_close(lyr_view), E_OK);
    EXPECT_EQ(gui__page_destroy(lyr_page, 1), E_OK);
    EXPECT_EQ(wox__lst_viewer_close(lst_num), E_OK);
}

/* A double click that opens the Graphic Viewer Popup under the pointer, its
 * release arriving while the popup is being opened, as the window system
 * gives them: the first move over the popup's area, without a button and
 * without a click in the popup, writes the coordinates line. */
TEST_F(Page, the_viewer_popups_coordinates_follow_the_pointer_from_the_first_move)
{
    QWidget *da = widget("draw", pd());
    ASSERT_NE(da, nullptr);
    const auto b = box(2, 1);
    const QPoint cell((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
    // Start with no popup, so the double click below builds a fresh one.
    ASSERT_EQ(wox__lst_viewer_close(lst_num), E_OK);
    // The events arrive in the order a window system delivers a double click: press, release,
    // press, release, then the double-click event.
    windowMouse(da, QEvent::MouseButtonPress, cell);
    windowMouse(da, QEvent::MouseButtonRelease, cell);
    windowMouse(da, QEvent::MouseButtonPress, cell);
    windowMouse(da, QEvent::MouseButtonRelease, cell, Qt::LeftButton, true);
    windowMouse(da, QEvent::MouseButtonDblClick, cell);
    settle();
    ZDrawArea *area = view_area();
    ASSERT_NE(area, nullptr) << "the popup is open";
    QLabel *coords = widget("form", lst()->view_page)->findChild<QLabel *>("coords");
    ASSERT_NE(coords, nullptr);
    // Before any move, the coordinates line is empty.
    EXPECT_EQ(coords->text().trimmed().toStdString(), "");
    // A single move with no button over the middle of the area must already fill in the X
    // coordinate.
    windowMouse(area, QEvent::MouseMove, QPoint(area->width() / 2, area->height() / 2), Qt::NoButton);
    EXPECT_EQ(coords->text().left(4).toStdString(), "X = ") << coords->text().toStdString();
    EXPECT_EQ(wox__lst_viewer_close(lst_num), E_OK);
}

TEST_F(Page, shift_double_click_opens_the_step_with_the_layer_displayed)
{
    // Row 6 is doc. A shift double click (state 1) on its pcb cell opens pcb with that layer
    // displayed.
    const auto b = box(6, 1);
    std::string lines;
    ASSERT_EQ(journal([&] { return double_click((b[0] + b[2]) / 2, (b[1] + b[3]) / 2, 1); }, &lines), E_OK);
    EXPECT_NE(lines.find("open_entity,job=demo,type=step,name=pcb,iconic=no"), std::string::npos) << lines;
    int edt_num = -1, doc = NULL_DID, slot = -1;
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    ASSERT_NE(edt_num, -1);
    ASSERT_EQ(jox__db_get_entity_id(JOB, "pcb", DML_ENT_TYPE_STP, 0, &doc), E_OK);
    // doc ends up as the id that dml__lst_get_id gives for row 6, column 1. That is the id looked
    // up among the editor's display slots.
    ASSERT_EQ(dml__lst_get_id(LST, 6, 1, &doc), E_OK);
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, doc, &slot), E_OK);
    EXPECT_EQ(slot, 0);
    /* again: the layer stays in its slot */
    ASSERT_EQ(double_click((b[0] + b[2]) / 2, (b[1] + b[3]) / 2, 1), E_OK);
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, doc, &slot), E_OK);
    EXPECT_EQ(slot, 0);
}

} // namespace

/* The editor window's layout as the user sees it, offscreen: the layer list of
 * a job with 40 layers in a small window (it starts at its area's corner,
 * scrolls with its bar and the wheel, every row can be brought into view and
 * shows once, beside the component search form), resizing the window (the
 * drawing area takes the room, nothing is left unpainted, the list keeps its
 * rows), and the Control, Snap, Snake Panning and Features Histogram popups
 * laid out like their siblings. */
#include "jox_edt_fixture.h"
#include "edt.h"
#include "gui_qt_p.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

using namespace edt_fx;

namespace {

/* A copy of the sample job whose step pcb has only the given number of signal
 * layers, "l01" onwards, each a copy of the sample's top layer. */
std::string many_layer_job(const std::string &name, int count)
{
    // The job folder lies under the work folder and is reused when it exists, so both tests that
    // ask for "rows40" share the copy the first one made.
    const std::string job = work() + "/layout/" + name;
    if (fs::exists(job))
        return job;
    fs::create_directories(work() + "/layout");
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", job, fs::copy_options::recursive);
    const std::string layers = job + "/steps/pcb/layers";
    // The step's eda folder is removed along with every layer but top, so the copy holds only the
    // generated signal layers.
    fs::remove_all(job + "/steps/pcb/eda");
    for (const auto &entry : fs::directory_iterator(layers))
        if (entry.path().filename() != "top")
            fs::remove_all(entry.path());
    // The matrix is rebuilt from scratch with one step column; each generated layer then gets its
    // own LAYER block with ROW set to its number.
    std::string matrix = "STEP {\n    COL=1\n    NAME=PCB\n}\n\n";
    for (int i = 1; i <= count; i++) {
        // Eight bytes hold "l01" to "l99" and the terminating zero; for example, i = 7 gives
        // "l07".
        char lyr[8];
        std::snprintf(lyr, sizeof(lyr), "l%02d", i);
        fs::copy(layers + "/top", layers + "/" + lyr, fs::copy_options::recursive);
        // Only the first letter is raised, so "l07" becomes the matrix name "L07" while the folder
        // keeps "l07".
        std::string upper = lyr;
        upper[0] = 'L';
        matrix += "LAYER {\n    ROW=" + std::to_string(i) + "\n    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=" + upper +
                  "\n    POLARITY=POSITIVE\n    START_NAME=\n    END_NAME=\n    OLD_NAME=\n    ADD_TYPE=\n"
                  "    COLOR=0\n}\n\n";
    }
    // Top is removed only after every generated layer has been copied from it.
    fs::remove_all(layers + "/top");
    // The new matrix replaces the sample's, so the job lists exactly count layers.
    std::ofstream(job + "/matrix/matrix") << matrix;
    return job;
}

/* The two widgets of an element: the outer one (frame or scroll view) and
 * the element's own. */
void element_widgets(int page, const char *name, QWidget **outer, QWidget **inner)
{
    // When the page reports no inner widget, the outer one stands for both, so callers can always
    // read *inner.
    void *o = nullptr, *i = nullptr;
    EXPECT_EQ(gui__page_get_widget(page, name, &o, &i), E_OK) << name;
    *outer = zWidget(o);
    *inner = zWidget(i ? i : o);
}

/* A widget's rectangle in its window. */
QRect in_window(QWidget *w)
{
    // Maps the widget's origin into its top-level window, so rectangles of widgets in different
    // parents can be compared.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QRgb rgb(int rrggbb)
{
    // The alpha byte is masked off, so the result compares with QImage pixels that are masked the
    // same way.
    return (QRgb)gui__x_color_pixel(rrggbb) & 0xffffff;
}

/* The pixels of the layer list's view as the user sees them differ from the
 * list's own picture at its place, or from the list's background beside and
 * below it: their number (0 when the list shows once and nothing else). */
int view_differs(QScrollArea *view, QWidget *area, const QImage &list)
{
    // Grabs the viewport as it is shown, scrolled position included.
    const QImage seen = view->viewport()->grab().toImage();
    // The list's origin in viewport coordinates, which is negative once the view has scrolled past
    // it.
    const QPoint at = area->mapTo(view->viewport(), QPoint(0, 0));
    int n = 0;
    for (int y = 0; y < seen.height(); y++)
        for (int x = 0; x < seen.width(); x++) {
            // p is the viewport pixel's position in the list's own picture; for example, with the
            // list at (5,5), viewport pixel (2,2) gives p = (-3,-3), which falls in the frame band
            // and is skipped.
            const QPoint p(x - at.x(), y - at.y());
            const bool on_list = p.x() >= 0 && p.y() >= 0 && p.x() < list.width() && p.y() < list.height();
            // Off the list the pixel must have the colour 328068; on it, the list's own pixel at
            // the same place.
            const QRgb want = on_list ? list.pixel(p) & 0xffffff : rgb(328068);
            /* the list's sunken frame lies around it */
            const bool frame =
                !on_list && p.x() >= -6 && p.y() >= -6 && p.x() < list.width() + 6 && p.y() < list.height() + 6;
            // Each mismatched pixel outside the 6-pixel band around the list counts once, so a
            // second copy or an unpainted strip makes the result nonzero.
            if (!frame && (seen.pixel(x, y) & 0xffffff) != want)
                n++;
        }
    return n;
}

class Layout : public Editor
{
protected:
    // The window that holds the editor's drawing area, resized by the resizing test.
    QWidget *top()
    {
        return widget("main_da")->window();
    }
    /* Opens the step pcb of a job folder in an editor of its own. */
    int open_job(const std::string &folder, const char *name)
    {
        EXPECT_EQ(open_job_folder(folder), E_OK);
        EXPECT_EQ(run_line(std::string("open_entity,job=") + name + ",type=step,name=pcb"), E_OK);
        int job = NULL_DID, stp = NULL_DID, num = -1;
        EXPECT_EQ(jox__db_get_job_id(name, &job), E_OK);
        EXPECT_EQ(jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
        EXPECT_EQ(edt__data_find_stp(stp, &num), E_OK);
        // Called after the open so the later size checks measure the laid-out window.
        edt_fx::settle();
        return num;
    }
    void close_job(int num, const char *name)
    {
        // Whatever closing prints is captured and discarded, keeping the test output quiet.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // The editor is closed only if its record still exists; the job is closed either way.
        if (edt__data_rec(num))
            edt__data_close(num);
        jox__db_close_job(name);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        edt_fx::settle();
    }
    QImage saved_in(int page, const char *name)
    {
        // Any earlier file is removed first, so a failed save cannot hand back a stale picture.
        const std::string path = work() + "/tmp/layout_" + name + ".xpm";
        fs::remove(path);
        EXPECT_EQ(gui__page_draw_save(page, name, path.c_str()), E_OK);
        return QImage(QString::fromStdString(path));
    }
};

/* ---- the layer list ---- */

TEST_F(Layout, forty_layer_rows_in_a_small_window_scroll_into_view_and_show_once)
{
    // Opens the 40-layer copy; num is the editor's number, found through the job and step ids.
    const int num = open_job(many_layer_job("rows40", 40), "rows40");
    ASSERT_GE(num, 0);
    edt_struc *e = edt__data_rec(num);
    ASSERT_EQ(e->num_lyrs, 40);
    QWidget *outer = nullptr, *area = nullptr;
    element_widgets(e->page, "lyrs_da", &outer, &area);
    // The list's outer widget must be a scroll area, or the scrolling checks below have nothing to
    // act on.
    auto *view = qobject_cast<QScrollArea *>(outer);
    ASSERT_NE(view, nullptr);
    // 640 by 420 is too small for 40 rows, so the view has to scroll.
    area->window()->resize(640, 420);
    edt_fx::settle();

    /* the list keeps the size of its rows and starts at the view's corner */
    const int32_t *last = e->lyrs[39].disp;
    // The list's height follows its last row's drawn coordinates rather than the view, so it stays
    // the same whatever the window size.
    EXPECT_EQ(area->height(), last[EDT_ROW_NAME + 1] + 19 + 3) << "the rows' height and 3";
    EXPECT_EQ(area->width(), last[EDT_ROW_NAME + 2] - last[EDT_ROW_WORK] + 2);
    QScrollBar *bar = view->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible()) << "the rows do not fit: a scroll bar";
    // The bar's range must cover at least the part of the list that overflows the viewport.
    EXPECT_GE(bar->maximum(), area->height() - view->viewport()->height());
    bar->setValue(0);
    edt_fx::settle();
    const QPoint corner = area->mapTo(view->viewport(), QPoint(0, 0));
    // The list's top-left corner may sit at most 10 pixels into the viewport once scrolled to the
    // top.
    EXPECT_LE(corner.x(), 10) << "at most the margins and the sunken frame";
    EXPECT_LE(corner.y(), 10);

    /* every row scrolled into view shows in the view as the list draws it,
     * and the view shows the list once */
    const QImage list = saved_in(e->page, "lyrs_da");
    // The saved picture must match the widget size, or pixel positions in it would not line up
    // with the widget.
    ASSERT_EQ(list.size(), area->size());
    for (int i = 0; i < e->num_lyrs; i++) {
        SCOPED_TRACE(i);
        const int32_t *d = e->lyrs[i].disp;
        // The middle of the row's name box, taking the values at EDT_ROW_NAME and EDT_ROW_NAME+2
        // as x and those at +1 and +3 as y; for example, x 10 and 90 give 50.
        const QPoint name((d[EDT_ROW_NAME] + d[EDT_ROW_NAME + 2]) / 2, (d[EDT_ROW_NAME + 1] + d[EDT_ROW_NAME + 3]) / 2);
        // ensureVisible takes coordinates in the scroll area's content widget, so the point is
        // mapped there from the list.
        const QPoint in_form = area->mapTo(view->widget(), name);
        view->ensureVisible(in_form.x(), in_form.y(), 2, 12);
        edt_fx::settle();
        const QPoint seen_at = area->mapTo(view->viewport(), name);
        // After scrolling, the name's centre must lie inside the viewport; otherwise the pixel
        // read below would be off-screen.
        ASSERT_TRUE(view->viewport()->rect().contains(seen_at));
        const QImage seen = view->viewport()->grab().toImage();
        EXPECT_EQ(seen.pixel(seen_at) & 0xffffff, list.pixel(name) & 0xffffff);
        EXPECT_NE(list.pixel(name) & 0xffffff, rgb(328068)) << "a name box is drawn there";
        // The full-view comparison is slow, so it runs only for rows 0, 13, 26 and 39.
        if (i % 13 == 0 || i == e->num_lyrs - 1)
            EXPECT_EQ(view_differs(view, area, list), 0);
    }
    // Bringing row 39 into view must leave the bar within 12 of its maximum.
    EXPECT_GE(bar->value(), bar->maximum() - 12) << "the last row brought the view to its end";

    /* the wheel over the list passes it to the view, which scrolls */
    bar->setValue(0);
    edt_fx::settle();
    // Sends one vertical wheel step 40 pixels down the middle of w and returns whether w accepted
    // it; -120 is one notch toward the end.
    auto wheel = [&](QWidget *w, int delta) {
        const QPointF at(w->width() / 2.0, 40.0);
        QWheelEvent ev(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &ev);
        edt_fx::settle();
        return ev.isAccepted();
    };
    // The list must not accept the wheel, or the event would never reach the view.
    EXPECT_FALSE(wheel(area, -120)) << "the list leaves the wheel to its view";
    EXPECT_TRUE(wheel(view->viewport(), -120));
    EXPECT_GT(bar->value(), 0);
    // One notch back (+120) must return the bar exactly to 0.
    wheel(view->viewport(), 120);
    EXPECT_EQ(bar->value(), 0);
    close_job(num, "rows40");
}

TEST_F(Layout, with_the_component_search_the_list_shares_its_column_without_overlap)
{
    const int num = open_job(many_layer_job("rows40", 40), "rows40");
    ASSERT_GE(num, 0);
    edt_struc *e = edt__data_rec(num);
    QWidget *view = nullptr, *area = nullptr, *overview = nullptr, *search = nullptr, *mouse = nullptr, *in = nullptr;
    element_widgets(e->page, "lyrs_da", &view, &area);
    const QSize list_size = area->size();
    // After menu action 1006 the search element must be reported visible, which the next lines
    // assert.
    ASSERT_EQ(jox__edt_menu_action(num, 1006), E_OK);
    edt_fx::settle();
    int shown = 0;
    ASSERT_EQ(gui__page_element_visible(e->page, "comp_search_da", &shown), E_OK);
    ASSERT_EQ(shown, 1);
    element_widgets(e->page, "overview_da", &overview, &in);
    element_widgets(e->page, "comp_search_da", &search, &in);
    element_widgets(e->page, "mouse", &mouse, &in);
    // The list view, overview, search form and mouse element; the loop checks all 6 pairs of them
    // for overlap.
    const QRect parts[4] = {in_window(view), in_window(overview), in_window(search), in_window(mouse)};
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++)
            EXPECT_FALSE(parts[i].intersects(parts[j])) << i << " and " << j << " overlap";
    EXPECT_LT(parts[0].bottom(), parts[1].top()) << "the list above the overview";
    EXPECT_EQ(area->size(), list_size) << "the list keeps its rows' size, the view scrolls";
    EXPECT_GE(view->height(), 60);
    EXPECT_GE(search->width(), search->minimumSizeHint().width()) << "the search form is not cut";
    // The search form's right edge may not pass the drawing area's left edge.
    EXPECT_LE(in_window(search).right(), in_window(widget("main_da", e->page)).left())
        << "the search form stays left of the drawing area";
    close_job(num, "rows40");
}

TEST_F(Layout, the_layer_areas_hidden_and_shown_again_show_the_list_once)
{
    QWidget *view = nullptr, *area = nullptr, *frame = nullptr, *main = nullptr;
    element_widgets(pd(), "lyrs_da", &view, &area);
    element_widgets(pd(), "main_da", &frame, &main);
    const QSize list_size = area->size();
    // The right edge of the list's column, used as the reference for both the hidden and the shown
    // state.
    const int column_right = in_window(view).right();
    /* Layers and Overview off: the column goes and the drawing area takes its room */
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1000), E_OK);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1001), E_OK);
    edt_fx::settle();
    // With both areas off, the drawing frame must start at least 100 pixels left of where the
    // column ended.
    EXPECT_LT(in_window(frame).left(), column_right - 100);
    /* on again: the column and the list as they were */
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1000), E_OK);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1001), E_OK);
    edt_fx::settle();
    // Turned on again, the column must end within 2 pixels of where it ended before.
    EXPECT_NEAR(in_window(view).right(), column_right, 2);
    EXPECT_GT(in_window(frame).left(), column_right);
    EXPECT_EQ(area->size(), list_size);
    // The list, restored, must show once with nothing stale beside it.
    EXPECT_EQ(view_differs(qobject_cast<QScrollArea *>(view), area, saved("lyrs_da")), 0);
}

/* ---- resizing ---- */

TEST_F(Layout, resizing_gives_the_drawing_area_the_room_and_repaints_every_part)
{
    QWidget *frame = nullptr, *main = nullptr, *view = nullptr, *area = nullptr;
    element_widgets(pd(), "main_da", &frame, &main);
    element_widgets(pd(), "lyrs_da", &view, &area);
    const QSize list_size = area->size();
    struct {
        int w, h;
    } sizes[] = {{560, 380}, {1100, 760}, {640, 300}, {900, 640}};
    // Starting at -1 skips the width-change check for the first size, which has no previous width
    // to compare with.
    int prev_width = -1, prev_top = -1;
    for (const auto &s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        top()->resize(s.w, s.h);
        edt_fx::settle();
        /* the drawing area fills its frame, which reaches the window's right */
        const QRect r = in_window(main), f = in_window(frame);
        EXPECT_LE(f.right(), top()->width());
        // The frame's right edge must lie within 8 pixels of the window's width.
        EXPECT_GE(f.right(), top()->width() - 8);
        EXPECT_LE(r.right(), f.right());
        EXPECT_GE(r.right(), f.right() - 4);
        EXPECT_GE(r.left(), f.left());
        EXPECT_LE(r.left(), f.left() + 4);
        if (prev_width >= 0)
            EXPECT_NEAR(main->width() - prev_width, s.w - prev_top, 4) << "the width change goes to the drawing area";
        prev_width = main->width();
        prev_top = s.w;
        /* its picture covers it and shows the whole profile, away from the edges */
        const QImage img = saved("main_da");
        ASSERT_EQ(img.size(), main->size());
        const QImage shown_img = main->grab().toImage();
        ASSERT_EQ(shown_img.size(), img.size());
        int differ = 0;
        // Counts the pixels where the saved picture and the on-screen grab disagree; any mismatch
        // means part of the area was left unpainted.
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                differ += (img.pixel(x, y) & 0xffffff) != (shown_img.pixel(x, y) & 0xffffff);
        EXPECT_EQ(differ, 0) << "the window shows the area's picture, all of it";
        // Bounding box of every pixel that differs from plane0's colour, that is, the drawn
        // profile.
        int left = img.width(), right = -1, low = img.height(), high = -1;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                if ((img.pixel(x, y) & 0xffffff) != (plane0() & 0xffffff)) {
                    left = std::min(left, x), right = std::max(right, x);
                    low = std::min(low, y), high = std::max(high, y);
                }
        ASSERT_GE(right, 0) << "the profile is drawn";
        // A left above 0 and a right below width-1 mean the profile touches neither side edge.
        EXPECT_GT(left, 0);
        EXPECT_LT(right, img.width() - 1);
        EXPECT_LT(low, high);
        // The left and right margins may differ by at most 40 pixels.
        EXPECT_NEAR(left, img.width() - 1 - right, 40) << "the picture lies in the middle, no band beside it";
        /* the layer list keeps its rows and shows them once */
        EXPECT_EQ(area->size(), list_size);
        EXPECT_EQ(view_differs(qobject_cast<QScrollArea *>(view), area, saved("lyrs_da")), 0);
    }
}

TEST_F(Layout, the_features_histogram_list_takes_the_room_of_its_popup)
{
    // Looks up the id of layer "top" in step PCB; on failure the id stays NULL_DID and the opening
    // below fails.
    const int top_lyr = [&] {
        int32_t found = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", PCB, 0, &found, &id), E_OK);
        return id;
    }();
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, top_lyr), E_OK);
    edt_fx::settle();
    edt_lyr_struc *l = nullptr;
    ASSERT_EQ(edt__lyr_get_struc(edt_num, top_lyr, &l), E_OK);
    // The popup's page number is kept in the layer's record after the opening.
    const int page = l->fhist_page;
    ASSERT_GE(page, 0);
    QWidget *list = widget("text", page), *buttons = widget("buttons_form", page);
    QWidget *popup = list->window();
    const QSize start = popup->size();
    // The first pass, with no growth, checks the start size; the second adds 100 pixels of width
    // (300/3) and 300 of height.
    for (int grow : {0, 300}) {
        SCOPED_TRACE(grow);
        const int before = list->height();
        popup->resize(start.width() + grow / 3, start.height() + grow);
        edt_fx::settle();
        if (grow > 0)
            EXPECT_NEAR(list->height() - before, grow, 4) << "the list grows with the popup";
        const int gap = in_window(buttons).top() - in_window(list).bottom();
        // The list's bottom and the buttons' top may be at most 14 pixels apart.
        EXPECT_LE(gap, 14) << "no empty band between the list and its buttons";
        EXPECT_NEAR(list->width(), popup->width() - 4, 4);
    }
}

/* ---- popups laid out like their siblings ---- */

TEST_F(Layout, the_control_popup_rows_start_their_labels_and_options_alike)
{
    ASSERT_EQ(jox__edt_control_open(edt_num), E_OK);
    edt_fx::settle();
    const int page = win()->control_page;
    const char *rows[] = {"width_mode", "negative_data", "multi_layer", "sr_mode", "units",
                          "display_comp_outline_mode", "display_fs_and_smt_direction"};
    // The first row's label and option-group positions become the reference every other row must
    // match.
    int label_x = -1, group_x = -1;
    for (const char *name : rows) {
        SCOPED_TRACE(name);
        QWidget *outer = nullptr, *inner = nullptr;
        element_widgets(page, name, &outer, &inner);
        QLabel *label = outer->findChild<QLabel *>();
        QGroupBox *group = outer->findChild<QGroupBox *>();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(group, nullptr);
        const int lx = in_window(label).left(), gx = in_window(group).left();
        if (label_x < 0)
            label_x = lx, group_x = gx;
        EXPECT_EQ(lx, label_x);
        EXPECT_EQ(gx, group_x);
        // The option group must start at or right of the label's right edge.
        EXPECT_GE(gx, in_window(label).right()) << "the options after the label";
    }
}

TEST_F(Layout, the_snap_popup_sizes_share_their_row_and_show_their_text)
{
    ASSERT_EQ(jox__edt_snap_popup(edt_num), E_OK);
    edt_fx::settle();
    const int page = win()->snap_page;
    QWidget *x_outer = nullptr, *y_outer = nullptr, *in = nullptr;
    element_widgets(page, "xgrid", &x_outer, &in);
    element_widgets(page, "ygrid", &y_outer, &in);
    QLineEdit *x = x_outer->findChild<QLineEdit *>(), *y = y_outer->findChild<QLineEdit *>();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // Both grid fields must share one top edge.
    EXPECT_EQ(in_window(x).top(), in_window(y).top()) << "one row";
    EXPECT_NEAR(x->width(), y->width(), 1);
    for (QLineEdit *f : {x, y}) {
        SCOPED_TRACE(f == x ? "x" : "y");
        ASSERT_FALSE(f->text().isEmpty());
        // Room for the text is its advance plus the style's frame on both sides and 4 more pixels.
        const int frame = f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, f);
        EXPECT_LE(f->fontMetrics().horizontalAdvance(f->text()) + 2 * frame + 4, f->width()) << "the whole text shows";
    }
}

TEST_F(Layout, the_snake_panning_choices_stand_one_above_the_other_whole)
{
    ASSERT_EQ(jox__edt_pan_snake_cb(pd(), "pan_snake", nullptr), E_OK);
    edt_fx::settle();
    QWidget *outer = nullptr, *in = nullptr;
    element_widgets(edt()->snake_page, "snake_limits", &outer, &in);
    const QList<QRadioButton *> choices = outer->findChildren<QRadioButton *>();
    // Exactly two radio buttons are expected; the checks below index both.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(in_window(choices[0]).left(), in_window(choices[1]).left()) << "the padded texts line up";
    EXPECT_LT(in_window(choices[0]).bottom(), in_window(choices[1]).top());
    for (QRadioButton *b : choices)
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
}

} // namespace

/* Attachment rule for size policies, form rows with stretches, overlay
 * children, and dialogs that report a close request without closing. */
#include "gui_test_app.h"

#include <QScreen>
#include <QSpacerItem>

namespace
{

// Holds attachments in top, bottom, left, right order; data() hands out the address of top so the
// four contiguous ints can be read as the int array that the widget constructors take.
struct Att {
    int top, bottom, left, right;
    const int *data() const { return &top; }
};

// itemAt returns null past the end of a layout, so a null item counts as no stretch rather than
// crashing.
bool isStretch(QLayoutItem *item)
{
    return item != nullptr && item->spacerItem() != nullptr;
}

int lastCallbackValue = 0;
int callbackCalls = 0;

// Stores only the third argument so a test can check which value the dialog passed when it
// reported a close request.
int recordCallback(void *, int, int b)
{
    callbackCalls++;
    lastCallbackValue = b;
    return 0;
}

} // namespace

// Each case gives the four attachments and whether the label's vertical or horizontal size policy
// should become Fixed; a direction that is not fixed must keep the default a plain QLabel gets.
// For example, top 5 with bottom 7 fixes the height, but top 5 with bottom 0 does not.
TEST(gui_zform, attachment_rule_fixes_size_types)
{
    testApp();
    const struct {
        const char *id;
        Att att;
        bool vFixed, hFixed;
    } cases[] = {{"top5 bottom7", {5, 7, 0, 0}, true, false}, {"top5 bottom0", {5, 0, 0, 0}, false, false},
                 {"left -2", {0, 0, -2, 0}, false, true},     {"bottom -2", {0, -2, 0, 0}, true, false},
                 {"left3 right4", {0, 0, 3, 4}, false, true}, {"overlay", {-1, -1, -1, -1}, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ZLabel label("x", nullptr, "l", c.att.data());
        QLabel plain("x");
        QSizePolicy p = label.sizePolicy(), q = plain.sizePolicy();
        EXPECT_EQ(p.verticalPolicy() == QSizePolicy::Fixed, c.vFixed);
        EXPECT_EQ(p.horizontalPolicy() == QSizePolicy::Fixed, c.hFixed);
        if (!c.vFixed) {
            EXPECT_EQ(p.verticalPolicy(), q.verticalPolicy());
        }
        if (!c.hFixed) {
            EXPECT_EQ(p.horizontalPolicy(), q.horizontalPolicy());
        }
    }
    // A null attachment pointer must leave every attachment at zero.
    ZLabel none("x", nullptr, "n", nullptr);
    for (int a : none.attachments)
        EXPECT_EQ(a, 0);
}

// A top attachment of -2 or a positive value should put a stretch above the first row, at index 0
// of rows; a top of 0 should not.
TEST(gui_zform, stretch_above_first_row_from_top_attachment)
{
    testApp();
    const struct {
        const char *id;
        int top;
        bool stretch;
    } cases[] = {{"top -2", -2, true}, {"top 3", 3, true}, {"top 0", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ZForm form(nullptr, "f", nullptr, false, true);
        form.newRow();
        Att a{c.top, 0, 0, 0};
        new ZLabel("a", &form, "a", a.data());
        form.endRow();
        form.endRows();
        EXPECT_EQ(isStretch(form.rows->itemAt(0)), c.stretch);
    }
}

// When a stretch is inserted between the two labels it takes index 1 and pushes the second label
// to index 2. The cases expect a stretch when the first right is -2 or when the two values are
// positive and different, and none when they match or the first right is 0.
TEST(gui_zform, stretch_between_children_of_a_row)
{
    testApp();
    const struct {
        const char *id;
        int firstRight, secondLeft;
        bool stretch;
    } cases[] = {{"-2 then 5", -2, 5, true},
                 {"-2 then -2", -2, -2, true},
                 {"3 then 3", 3, 3, false},
                 {"3 then 4", 3, 4, true},
                 {"0 then 5", 0, 5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ZForm form(nullptr, "f", nullptr, false, true);
        form.newRow();
        Att a{0, 0, 0, c.firstRight}, b{0, 0, c.secondLeft, 0};
        ZLabel *first = new ZLabel("a", &form, "a", a.data());
        ZLabel *second = new ZLabel("b", &form, "b", b.data());
        form.endRow();
        QHBoxLayout *row = form.currentRow;
        ASSERT_EQ(row->indexOf(first), 0);
        EXPECT_EQ(row->indexOf(second), c.stretch ? 2 : 1);
        EXPECT_EQ(isStretch(row->itemAt(1)), c.stretch);
    }
}

// Boundary cases: right 99 and -2 should add a trailing stretch, giving a row count of 2, while
// 100 and 0 leave only the label.
TEST(gui_zform, end_row_stretch_only_for_right_1_to_99_or_minus_2)
{
    testApp();
    const struct {
        const char *id;
        int right;
        bool stretch;
    } cases[] = {{"100", 100, false}, {"99", 99, true}, {"-2", -2, true}, {"0", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ZForm form(nullptr, "f", nullptr, false, true);
        form.newRow();
        Att a{0, 0, 0, c.right};
        new ZLabel("a", &form, "a", a.data());
        form.endRow();
        QHBoxLayout *row = form.currentRow;
        EXPECT_EQ(row->count(), c.stretch ? 2 : 1);
        EXPECT_EQ(isStretch(row->itemAt(row->count() - 1)), c.stretch);
    }
}

// The attachments here would add stretches in a non-expanding form (top -2, right -2, left 5), so
// this checks that setExpand(true) suppresses every one of them.
TEST(gui_zform, expanding_form_adds_no_stretch)
{
    testApp();
    ZForm form(nullptr, "f", nullptr, false, true);
    form.setExpand(true);
    form.newRow();
    Att a{-2, 0, -2, -2}, b{0, 0, 5, 0};
    new ZLabel("a", &form, "a", a.data());
    new ZLabel("b", &form, "b", b.data());
    form.endRow();
    form.endRows();
    for (int i = 0; i < form.rows->count(); i++)
        EXPECT_FALSE(isStretch(form.rows->itemAt(i)));
    for (int i = 0; i < form.currentRow->count(); i++)
        EXPECT_FALSE(isStretch(form.currentRow->itemAt(i)));
}

// A second overlay child should disable both layouts, leave the second label out of the row, and
// put it before the first label in children().
TEST(gui_zform, second_overlay_child_turns_layouts_off)
{
    testApp();
    ZForm form(nullptr, "f", nullptr, false, true);
    form.newRow();
    Att overlay{-1, -1, -1, -1};
    ZLabel *first = new ZLabel("a", &form, "a", overlay.data());
    ZLabel *second = new ZLabel("b", &form, "b", overlay.data());
    form.endRow();
    EXPECT_EQ(form.overlayCount, 2);
    EXPECT_FALSE(form.rows->isEnabled());
    EXPECT_FALSE(form.currentRow->isEnabled());
    EXPECT_EQ(form.currentRow->indexOf(second), -1);
    EXPECT_EQ(form.children().indexOf(second) < form.children().indexOf(first), true);

    // Resizing after show checks that the overlays follow the form's new size, not the size set
    // before showing. processEvents delivers the pending resize so both labels fill the whole
    // 150x90 form.
    form.resize(120, 80);
    form.show();
    form.resize(150, 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 150, 90));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 150, 90));
}

// The first two labels are checked after processing events and without endRow, so their row
// positions must already reflect creation order. The third label goes into the new row at index 0,
// and rowCount reaches 2.
TEST(gui_zform, children_are_placed_in_creation_order)
{
    testApp();
    ZForm form(nullptr, "f", nullptr, true, true);
    form.newRow();
    ZLabel *a = new ZLabel("a", &form, "a", nullptr);
    ZLabel *b = new ZLabel("b", &form, "b", nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.currentRow->indexOf(a), 0);
    EXPECT_EQ(form.currentRow->indexOf(b), 1);
    form.newRow();
    ZLabel *c = new ZLabel("c", &form, "c", nullptr);
    form.endRow();
    EXPECT_EQ(form.currentRow->indexOf(c), 0);
    EXPECT_EQ(form.rowCount, 2);
}

// A negative margin keeps the row's existing margin, which the test expects to be 2; the spacing
// of 4 is applied as given.
TEST(gui_zform, margin_spacing_negative_keeps_value)
{
    testApp();
    ZForm form(nullptr, "f", nullptr, false, true);
    form.newRow();
    form.setMarginSpacing(-1, 4);
    EXPECT_EQ(form.currentRow->spacing(), 4);
    EXPECT_EQ(form.currentRow->contentsMargins().left(), 2);
}

// The counter is reset after show so that only the call caused by close() is counted. close() must
// return false, call the callback once with the dialog's value 17, and leave the dialog visible.
TEST(gui_zform, dialog_close_request_reports_value_and_stays_open)
{
    testApp();
    ZDialog dialog(nullptr, "d", 17, false, Qt::Dialog);
    dialog.setCallback(recordCallback, 3);
    dialog.show();
    callbackCalls = 0;
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(callbackCalls, 1);
    EXPECT_EQ(lastCallbackValue, 17);
    EXPECT_TRUE(dialog.isVisible());
}

// flushChildren should put the label into the column but skip the QMenu child. setExpand(true)
// should make the label Expanding in both directions.
TEST(gui_zform, frame_places_widget_children_but_not_menus)
{
    testApp();
    ZFrame frame(nullptr, "fr", nullptr);
    frame.setExpand(true);
    ZLabel *label = new ZLabel("a", &frame, "a", nullptr);
    QMenu *menu = new QMenu(&frame);
    frame.flushChildren();
    EXPECT_GE(frame.column->indexOf(label), 0);
    EXPECT_EQ(frame.column->indexOf(menu), -1);
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(label->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

namespace
{
// Its preferred size is far larger than the minimum, so a first show that clamps to the desktop
// can be told apart from one that shrinks to the minimum.
class HugeHint : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(5000, 4000); }
    QSize minimumSizeHint() const override { return QSize(10, 10); }
};
} // namespace

// On the first show the window must fit within the primary screen yet stay wider than 100, so it
// is not cut down to the 10x10 minimum. A size set before show must be kept even though the hint
// is larger.
TEST(gui_zform, main_window_first_shown_within_the_desktop)
{
    testApp();
    const QSize desktop = QGuiApplication::primaryScreen()->size();
    ZMainWindow big(nullptr, "big");
    big.setCentralWidget(new HugeHint);
    big.show();
    EXPECT_LE(big.width(), desktop.width());
    EXPECT_LE(big.height(), desktop.height());
    EXPECT_GT(big.width(), 100);

    ZMainWindow sized(nullptr, "sized");
    sized.setCentralWidget(new HugeHint);
    sized.resize(120, 90);
    sized.show();
    EXPECT_EQ(sized.size(), QSize(120, 90));
}

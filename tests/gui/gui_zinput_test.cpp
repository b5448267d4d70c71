/* Input widgets: accepting a field on focus loss, the shared callback guard,
 * list selection modes, combo boxes with unselectable items. */
#include "gui_test_app.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace
{

int zinput_calls = 0;
int lastB = -99;
ZListBox *watchedList = nullptr;
std::vector<int> seenIndex;

// Also logs the watched list's selectedIndex at the moment of the call, so the tests can see the
// selection state the callback observed.
int countCallback(void *, int, int b)
{
    zinput_calls++;
    lastB = b;
    if (watchedList)
        seenIndex.push_back(watchedList->selectedIndex);
    return 0;
}

int changedCalls = 0;
int countChanged(void *, int, int)
{
    changedCalls++;
    return 0;
}

// Treats the callback's first argument as the field itself and replaces its text from inside the
// callback.
int rewriteOwnText(void *w, int, int)
{
    zinput_calls++;
    static_cast<ZLineEdit *>(static_cast<QWidget *>(w))->setText("rewritten");
    return 0;
}

// Delivers a synthetic focus-out straight to the widget, so no real focus change or active window
// is needed.
void focusOut(QWidget *w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Mouse events go to the viewport because that is where item views handle clicks; the row centre
// comes from its visual rect, so the list must already be shown.
void clickRow(QListWidget *list, int row)
{
    QRect r = list->visualItemRect(list->item(row));
    sendMouse(list->viewport(), QEvent::MouseButtonPress, r.center());
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, r.center());
}

} // namespace

// A value of 1 accepts on focus loss, 0 accepts only while zAutoAccept is on, and -1 never
// accepts. A hidden field never accepts, whatever the value. The text edit is added to the same
// window and must give the same count as the line edit.
TEST(gui_zinput, accept_on_focus_loss_by_value_and_switch)
{
    testApp();
    const struct {
        const char *id;
        int value;
        bool autoAccept;
        bool shown;
        int calls;
    } cases[] = {{"0 auto on", 0, true, true, 1},   {"0 auto off", 0, false, true, 0},
                 {"1 auto off", 1, false, true, 1}, {"1 auto on", 1, true, true, 1},
                 {"-1 auto on", -1, true, true, 0}, {"-1 auto off", -1, false, true, 0},
                 {"1 hidden", 1, true, false, 0},   {"0 hidden", 0, true, false, 0}};
    // zAutoAccept is global, so it is saved here and restored after the loop to keep other tests
    // unaffected.
    const bool saved = zAutoAccept;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        zAutoAccept = c.autoAccept;
        QWidget window;
        ZLineEdit *field = new ZLineEdit(&window, "f", countCallback, 5, nullptr);
        field->setAcceptOnFocusLoss(c.value);
        if (c.shown)
            window.show();
        zinput_calls = 0;
        focusOut(field);
        EXPECT_EQ(zinput_calls, c.calls);

        ZTextEdit *text = new ZTextEdit(&window, "t", countCallback, 5, nullptr);
        text->setAcceptOnFocusLoss(c.value);
        zinput_calls = 0;
        focusOut(text);
        EXPECT_EQ(zinput_calls, c.calls);
    }
    zAutoAccept = saved;
}

// The counters are reset after the first setText so its change notification is not counted. The
// rewrite made inside the callback must not run the changed routine, but a later outside setText
// runs it exactly once.
TEST(gui_zinput, callback_rewriting_its_field_runs_no_changed_routine)
{
    testApp();
    ZLineEdit field(nullptr, "f", rewriteOwnText, 1, nullptr);
    field.setChangedRoutine(countChanged);
    field.setText("abc");
    changedCalls = 0;
    zinput_calls = 0;
    emit field.returnPressed();
    EXPECT_EQ(zinput_calls, 1);
    EXPECT_EQ(field.text(), QString("rewritten"));
    EXPECT_EQ(changedCalls, 0);
    field.setText("again");
    EXPECT_EQ(changedCalls, 1);
}

// With no focus, setting text should leave the cursor at 0 so the start of the text is what shows.
TEST(gui_zinput, text_set_without_focus_shows_its_beginning)
{
    testApp();
    ZLineEdit field(nullptr, "f", nullptr, 0, nullptr);
    field.setText("a rather long text for a field");
    EXPECT_EQ(field.cursorPosition(), 0);
}

TEST(gui_zinput, selection_survives_focus_loss)
{
    testApp();
    QWidget window;
    ZLineEdit *field = new ZLineEdit(&window, "f", nullptr, 0, nullptr);
    field->setText("abcdef");
    field->setSelection(1, 3);
    window.show();
    focusOut(field);
    // The cast calls the QLineEdit selectionStart, whatever ZLineEdit itself declares.
    EXPECT_EQ(static_cast<QLineEdit *>(field)->selectionStart(), 1);
    EXPECT_EQ(field->selectedText(), QString("bcd"));
}

class ListModeTest : public ::testing::Test
{
protected:
    // The list is shown so visualItemRect gives real geometry for clicks. watchedList is set last
    // so countCallback can read the selection.
    void SetUp() override
    {
        testApp();
        list = new ZListBox(nullptr, "l", countCallback, 9, nullptr);
        for (const char *t : {"one", "two", "three"})
            list->addItem(t);
        list->resize(200, 200);
        list->show();
        watchedList = list;
        seenIndex.clear();
        zinput_calls = 0;
    }
    // watchedList is cleared before the delete so that no callback fired during teardown reads the
    // deleted list.
    void TearDown() override
    {
        watchedList = nullptr;
        delete list;
    }
    ZListBox *list = nullptr;
};

// In mode 1 a second click on the selected row unselects it. The second callback already sees
// selectedIndex -1, and a single click reports 0 as the third argument.
TEST_F(ListModeTest, mode1_clicking_selected_row_unselects_it)
{
    list->setMode(1);
    clickRow(list, 1);
    clickRow(list, 1);
    EXPECT_EQ(zinput_calls, 2);
    ASSERT_EQ(seenIndex.size(), 2u);
    EXPECT_EQ(seenIndex[0], 1);
    EXPECT_EQ(seenIndex[1], -1);
    EXPECT_FALSE(list->item(1)->isSelected());
    EXPECT_EQ(lastB, 0);
}

// In mode 2 the second click on the same row keeps it selected, so both callbacks see index 2.
TEST_F(ListModeTest, mode2_clicking_selected_row_keeps_it)
{
    list->setMode(2);
    clickRow(list, 2);
    clickRow(list, 2);
    ASSERT_EQ(seenIndex.size(), 2u);
    EXPECT_EQ(seenIndex[1], 2);
}

// The press, release, double-click, release sequence mimics a real double click, which should
// report 1 with row 2 selected.
TEST_F(ListModeTest, double_click_reports_one_and_the_row)
{
    list->setMode(2);
    QRect r = list->visualItemRect(list->item(2));
    sendMouse(list->viewport(), QEvent::MouseButtonPress, r.center());
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, r.center());
    sendMouse(list->viewport(), QEvent::MouseButtonDblClick, r.center());
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, r.center());
    EXPECT_EQ(lastB, 1);
    EXPECT_EQ(list->selectedIndex, 2);
}

// Down on the selected last row leaves the current row at 2 with no callback. Up then moves to row
// 1 and calls back once.
TEST_F(ListModeTest, mode2_down_on_selected_last_row_calls_nothing)
{
    list->setMode(2);
    clickRow(list, 2);
    zinput_calls = 0;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(zinput_calls, 0);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(list, &up);
    EXPECT_EQ(zinput_calls, 1);
    EXPECT_EQ(list->selectedIndex, 1);
}

// Mode 3 is set first so the fallback is seen from a mode other than 1. Only the setMode(7) output
// is captured; it must print the two lines and restore mode 1 with ExtendedSelection.
TEST_F(ListModeTest, unknown_mode_falls_back_to_one)
{
    list->setMode(3);
    testing::internal::CaptureStdout();
    list->setMode(7);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "There is no mode = 7\nMode is set to default!\n");
    EXPECT_EQ(list->mode, 1);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// Clearing ItemIsSelectable turns "heading" into an unselectable row. The cases run in order on
// one box, so an unselectable index (1) or an out-of-range index (5) must leave the previous
// index, 2, in place.
TEST(gui_zinput, combo_box_refuses_unselectable_and_missing_items)
{
    testApp();
    ZComboBox box(false, nullptr, "c", countCallback, 0, nullptr);
    box.addItems({"a", "heading", "c"});
    QStandardItemModel *m = qobject_cast<QStandardItemModel *>(box.model());
    ASSERT_NE(m, nullptr);
    m->item(1)->setFlags(m->item(1)->flags() & ~Qt::ItemIsSelectable);
    const struct {
        const char *id;
        int index, expected;
    } cases[] = {{"selectable", 2, 2}, {"heading", 1, 2}, {"past end", 5, 2}, {"first", 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        box.setCurrentItem(c.index);
        EXPECT_EQ(box.currentIndex(), c.expected);
    }
}

// setRows(0) is raised to 1, while setColumns(0) is ignored and keeps the earlier 12.
TEST(gui_zinput, text_edit_rows_and_columns)
{
    testApp();
    ZTextEdit t(nullptr, "t", nullptr, 0, nullptr);
    t.setRows(0);
    EXPECT_EQ(t.rows, 1);
    t.setColumns(12);
    t.setColumns(0);
    EXPECT_EQ(t.columns, 12);
}

// After a right-click, the next focus loss keeps the cursor where it was. resetCursorOnFocusLoss
// is true again afterwards, so a second focus loss moves the cursor back to 0.
TEST(gui_zinput, right_click_keeps_cursor_on_focus_loss)
{
    testApp();
    QWidget window;
    ZLineEdit *field = new ZLineEdit(&window, "f", nullptr, 0, nullptr);
    field->resize(300, 30);
    window.show();
    field->setText("a long text that does not fit");
    field->setCursorPosition(8);
    sendMouse(field, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    sendMouse(field, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    const int kept = field->cursorPosition();
    focusOut(field);
    EXPECT_EQ(field->cursorPosition(), kept);
    EXPECT_TRUE(field->resetCursorOnFocusLoss);
    field->setCursorPosition(8);
    focusOut(field);
    EXPECT_EQ(field->cursorPosition(), 0);
}

// A shift-click must call back once with 0. The button records the release event's type and keeps
// the Shift modifier in state(); autoDefault stays off.
TEST(gui_zinput, push_button_click_records_how_it_was_made)
{
    testApp();
    ZPushButton button("Go", nullptr, "b", countCallback, 6, nullptr, -1);
    button.resize(60, 30);
    button.show();
    zinput_calls = 0;
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(zinput_calls, 1);
    EXPECT_EQ(lastB, 0);
    EXPECT_EQ(button.type(), (int)QEvent::MouseButtonRelease);
    EXPECT_NE(button.state() & Qt::ShiftModifier, 0);
    EXPECT_FALSE(button.autoDefault());
}

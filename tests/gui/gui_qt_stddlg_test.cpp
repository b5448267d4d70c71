/* The standard dialogs: the option dialog by kind, the message box (buttons,
 * codes, callbacks, close, check box, self-destruct countdown), running a
 * dialog, the colour settings dialog and text fitting. */
#include "gui_modal_answer.h"
#include "gui_test_app.h"
#include "../gen/gen_report_capture.h"

#include <QMessageBox>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// This log is shared by every callback in the file; each test clears it before checking entries.
std::vector<std::string> calls;

// Each call records "data:value" and appends " no widget" when the widget pointer is null, so the
// widget is checked as well as the numbers. It always returns 0.
int recordCall(void *w, int data, int value)
{
    calls.push_back(std::to_string(data) + ":" + std::to_string(value) + (w ? "" : " no widget"));
    return 0;
}

const char *const fourOptions[] = {"alpha", "beta", "gamma", "delta", nullptr};

ZMessageBoxDialog *messageOf(void *h)
{
    // The handle is a QWidget pointer, so the cast goes through QWidget to reach the dialog type.
    return static_cast<ZMessageBoxDialog *>(static_cast<QWidget *>(h));
}

QStringList buttonTexts(QWidget *d)
{
    // Texts are collected in child order, so the comparisons expect the buttons in that order.
    QStringList t;
    for (QPushButton *b : d->findChildren<QPushButton *>())
        t << b->text();
    return t;
}

} // namespace

TEST(gui_qt_stddlg, option_dialog_kinds_and_list_height)
{
    testApp();
    const char *ten[11], *eleven[12];
    static const char *const names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    for (int i = 0; i < 10; i++)
        ten[i] = names[i];
    ten[10] = nullptr;
    for (int i = 0; i < 11; i++)
        eleven[i] = names[i];
    eleven[11] = nullptr;
    // With ten options and 7, only a list box is built, its height is pinned at exactly 11 row
    // heights and the first row is selected.
    ZOptionDialog seven(nullptr, nullptr, ten, 7, nullptr, "o", true, 0x602);
    ASSERT_NE(seven.listBox, nullptr);
    EXPECT_EQ(seven.comboBox, nullptr);
    EXPECT_EQ(seven.radioGroup, nullptr);
    const int h = seven.listBox->sizeHintForRow(0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(seven.listBox->minimumHeight(), 11 * h);
    EXPECT_EQ(seven.listBox->maximumHeight(), 11 * h);
    EXPECT_EQ(seven.listBox->currentRow(), 0);
    ZOptionDialog list(nullptr, nullptr, eleven, 1, nullptr, "o", true, 0x602);
    // With eleven options and kind 1, the list keeps an unbounded maximum height.
    EXPECT_EQ(list.listBox->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(seven.prompt, "Please select one of the following : ");
}

TEST(gui_qt_stddlg, option_dialog_answers_the_choice_plus_one)
{
    testApp();
    const struct {
        const char *id;
        int kind;
        bool cancel;
        int expected;
    } cases[] = {{"combo", 0, false, 3}, {"list", 1, false, 3}, {"radio", 2, false, 3}, {"list cancel", 1, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QString title;
        // The callback works on whichever control this kind created, then presses OK or Cancel,
        // and records the title to check that "Pick" reached the dialog.
        onModalOf<ZOptionDialog>([&c, &title](ZOptionDialog *d) {
            title = d->windowTitle();
            if (d->comboBox)
                d->comboBox->setCurrentIndex(2);
            if (d->listBox)
                d->listBox->setCurrentRow(2);
            if (d->radioGroup)
                d->radioGroup->button(2)->click();
            (c.cancel ? d->pbCancel : d->pbOk)->click();
        });
        int choice = -1;
        gui__qt_option_dialog(0, "Pick", "Which one?", fourOptions, c.kind, &choice);
        EXPECT_EQ(choice, c.expected);
        EXPECT_EQ(title, "Pick");
    }
    // With no display, no dialog is shown and the choice is set to 0.
    gui__x_set_no_display(1);
    int choice = -1;
    gui__qt_option_dialog(0, "Pick", "Which one?", fourOptions, 1, &choice);
    EXPECT_EQ(choice, 0);
    gui__x_set_no_display(0);
    int viaXm = -1;
    // Pressing OK on the untouched list keeps the first row, so the alternative entry point
    // answers 1 and returns 0.
    onModalOf<ZOptionDialog>([](ZOptionDialog *d) { d->pbOk->click(); });
    EXPECT_EQ(gui__xm_option_dialog_ex(0, "Pick", "Which one?", fourOptions, 1, &viaXm), 0);
    EXPECT_EQ(viaXm, 1);
}

TEST(gui_qt_stddlg, message_dialog_buttons)
{
    testApp();
    const struct {
        const char *id;
        const char *t0, *t1, *t2;
        int noButtons;
        QStringList expected;
    } cases[] = {
        {"defaults", nullptr, "", nullptr, 0, {"OK", "Cancel"}},
        {"empty third text", "Yes", "No", "", 0, {"Yes", "No"}},
        {"three", "Yes", "No", "Later", 0, {"Yes", "No", "Later"}},
        {"no buttons", "Yes", "No", "Later", 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        void *d = nullptr;
        ASSERT_EQ(gui__qt_message_dialog_timed(nullptr, "Hello", 0, c.t0, nullptr, c.t1, nullptr, c.t2, nullptr, 0, &d,
                                               1, 0, nullptr, 0, nullptr, c.noButtons),
                  0);
        ZMessageBoxDialog *m = messageOf(d);
        EXPECT_EQ(buttonTexts(m), c.expected);
        EXPECT_EQ(m->lblMessage->text(), "Hello");
        EXPECT_EQ(m->windowTitle(), "Dialog Box");
        // Every variant keeps its pixmap label and the "Dialog Box" title.
        EXPECT_NE(m->lblPixmap, nullptr);
        delete m;
    }
}

TEST(gui_qt_stddlg, modal_codes_callbacks_and_close)
{
    testApp();
    QWidget parent;
    for (int n = 0; n < 3; n++) {
        SCOPED_TRACE(n);
        onModalOf<ZMessageBoxDialog>(
            [n](ZMessageBoxDialog *d) { (n == 0 ? d->pb0 : n == 1 ? d->pb1 : d->pb2)->click(); });
        int result = -1;
        void *d = nullptr;
        ASSERT_EQ(gui__qt_message_dialog(&parent, "Go?", 0, nullptr, nullptr, nullptr, nullptr, "Third", nullptr, 1, &d,
                                         2, &result),
                  0);
        EXPECT_EQ(result, n + 1);
        EXPECT_EQ(static_cast<QWidget *>(d)->parentWidget(), &parent);
        delete static_cast<QWidget *>(d);
    }

    /* A callback on button 0 keeps a modeless box open; it does not wait and has no parent. */
    calls.clear();
    void *d = nullptr;
    int result = -7;
    // Data 42 goes with the button 0 callback; the click below must log "42:0" with the widget
    // pointer present.
    ASSERT_EQ(gui__qt_message_dialog(&parent, "Go?", 42, nullptr, recordCall, nullptr, nullptr, nullptr, nullptr, 0,
                                     &d, 1, &result),
              0);
    ZMessageBoxDialog *m = messageOf(d);
    EXPECT_EQ(result, -7);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->parentWidget(), nullptr);
    m->pb0->click();
    EXPECT_EQ(calls, std::vector<std::string>{"42:0"});
    EXPECT_TRUE(m->isVisible());

    /* Closing through the frame: a modeless box calls its close routine, both end with 0. */
    ASSERT_EQ(gui__qt_set_close_callback(m, recordCall, 7), 0);
    m->pb1->click();
    // Button 1 sets result 2, but the next step shows the box again and closes it through the
    // frame.
    EXPECT_EQ(m->result(), 2);
    m->show();
    m->close();
    EXPECT_EQ(calls.back(), "7:0");
    // The close routine logs "7:0" and the result is set back to 0 from the 2 above.
    EXPECT_EQ(m->result(), 0);
    EXPECT_FALSE(m->isVisible());
    delete m;

    calls.clear();
    // The callback closes the modal box through its frame; the result becomes 0 and the log stays
    // empty, so the close routine registered here is not called.
    onModal([](QWidget *w) {
        gui__qt_set_close_callback(w, recordCall, 8);
        w->close();
    });
    result = -1;
    ASSERT_EQ(gui__qt_message_dialog(nullptr, "Go?", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, &d, 1,
                                     &result),
              0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(calls.empty());
    delete static_cast<QWidget *>(d);

    gui__x_set_no_display(1);
    // The handle and result are preset to non-null and non-zero so the test can prove that
    // no-display mode clears both.
    d = &parent;
    result = 5;
    EXPECT_EQ(gui__qt_message_dialog(nullptr, "Go?", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, &d, 1,
                                     &result),
              0);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(result, 0);
    gui__x_set_no_display(0);
}

TEST(gui_qt_stddlg, check_box_of_a_modal_box)
{
    testApp();
    QString shown;
    onModalOf<ZMessageBoxDialog>([&shown](ZMessageBoxDialog *d) {
        shown = d->chkBox->text();
        d->chkBox->setChecked(true);
        d->pb0->click();
    });
    int result = 0, checked = 0;
    void *d = nullptr;
    // The check box starts with the default "Don't display" text; checking it and pressing button
    // 0 gives result 1 and checked 1.
    ASSERT_EQ(gui__qt_message_dialog_check(nullptr, "Note", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1,
                                           &d, 1, 1, 0, "", &result, &checked),
              0);
    EXPECT_EQ(shown, "Don't display this message again");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(checked, 1);
    delete static_cast<QWidget *>(d);
}

TEST(gui_qt_stddlg, self_destruct_countdown)
{
    testApp();
    void *h = nullptr;
    // The box self-destructs after 90 seconds and shows the time left every 30.
    ASSERT_EQ(gui__qt_message_dialog_timed(nullptr, "Bye", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                           &h, 1, 90, nullptr, 30, nullptr, 0),
              0);
    ZMessageBoxDialog *d = messageOf(h);
    ASSERT_NE(d->lblTimeLeft, nullptr);
    EXPECT_EQ(d->lblTimeoutMessage->text(), "This message will self destruct in: ");
    QTimer *display = d->findChild<QTimer *>("display");
    ASSERT_NE(display, nullptr);

    /* Each second the countdown slot runs; the display slot runs when its delay has passed. */
    std::vector<std::pair<int, QString>> shown = {{0, d->lblTimeLeft->text()}};
    // The timer interval is converted to seconds; -1 means the display slot will not run again.
    int next = display->isActive() ? display->interval() / 1000 : -1;
    // The loop drives the slots by hand instead of waiting 90 real seconds.
    for (int t = 1; t <= 90; t++) {
        d->updateTimeout();
        if (t == next) {
            d->displayTimeout();
            shown.push_back({t, d->lblTimeLeft->text()});
            // The next display is scheduled only while the display timer runs and nextDisplayDelay
            // still gives a positive delay.
            next = display->isActive() && ZMessageBoxDialog::nextDisplayDelay(d->secondsLeft(), d->interval()) > 0
                       ? t + display->interval() / 1000
                       : -1;
        }
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], std::make_pair(0, QString("1 Minute[s]")));
    EXPECT_EQ(shown[1], std::make_pair(30, QString("1 Minute[s]")));
    EXPECT_EQ(shown[2], std::make_pair(60, QString("30 Second[s]")));
    EXPECT_EQ(shown[3], std::make_pair(61, QString("29 Second[s]")));
    EXPECT_EQ(shown.back(), std::make_pair(90, QString("1 Second[s]")));
    // Displays happen at 0, 30 and 60, then every second from 61 to 90. That is 3 + 30 = 33
    // entries, shown as "1 Minute[s]", "1 Minute[s]", "30 Second[s]", then 29 down to 1 second.
    EXPECT_EQ(shown.size(), 3u + 30u);
    EXPECT_EQ(d->secondsLeft(), 0);

    /* When the time is up the first button acts. */
    QTimer *expiry = d->findChild<QTimer *>("selfDestruct");
    ASSERT_NE(expiry, nullptr);
    EXPECT_TRUE(d->isVisible());
    // Starting the expiry timer at 0 and processing events fires it at once. Button 1's result is
    // set and the box is hidden.
    expiry->start(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->result(), 1);
    EXPECT_FALSE(d->isVisible());
    delete d;

    /* Showing the time left without a self-destruct changes nothing. */
    ZMessageBoxDialog plain(nullptr, "x", 0, false, 0, true, "a", nullptr, "b", nullptr, "", nullptr);
    // Without a self-destruct time, showTimeLeft builds no time widget.
    plain.showTimeLeft("", 5);
    EXPECT_EQ(plain.timeWidget, nullptr);
    // 7300 seconds is 2 hours, 1 minute and 40 seconds, and only the whole hours are shown.
    EXPECT_EQ(ZMessageBoxDialog::timeLeftText(7300), "2 Hour[s]");
}

TEST(gui_qt_stddlg, exec_dialog_needs_a_dialog)
{
    testApp();
    QPushButton button;
    report_capture cap;
    // A widget that is not a QDialog, and a null widget, are both refused with GUI_QT_STATUS_ARG,
    // and each failure is reported as captured here.
    EXPECT_EQ(gui__qt_exec_dialog(&button, nullptr), GUI_QT_STATUS_ARG);
    EXPECT_TRUE(cap.has("NONE|Widget does not inherits QDialog"));
    EXPECT_EQ(gui__qt_exec_dialog(nullptr, nullptr), GUI_QT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(widget))"));

    QDialog modal;
    modal.setModal(true);
    onModal([](QWidget *w) { static_cast<QDialog *>(w)->done(4); });
    int result = 0;
    // A modal dialog runs until done(4), and that code comes back as the result.
    EXPECT_EQ(gui__qt_exec_dialog(&modal, &result), 0);
    EXPECT_EQ(result, 4);
    QDialog modeless;
    // A modeless dialog is shown and the call returns 0 without waiting for it.
    EXPECT_EQ(gui__qt_exec_dialog(&modeless, &result), 0);
    EXPECT_TRUE(modeless.isVisible());
}

TEST(gui_qt_stddlg, fit_text)
{
    testApp();
    QLabel label;
    // A monospaced font makes every 'X' the same width x, so label widths can be given in whole
    // characters.
    QFont f("DejaVu Sans Mono");
    f.setPixelSize(16);
    label.setFont(f);
    const int x = QFontMetrics(f).horizontalAdvance(QChar('X'));
    ZTextEdit edit(nullptr, "t", nullptr, 0, nullptr);
    edit.setFont(f);
    edit.resize(40, 40);
    const struct {
        const char *id;
        QWidget *w;
        int width;
        const char *text;
        const char *expected;
        int adjusted;
    } cases[] = {
        {"four fit of twelve", &label, 4 * x, "XXXXXXXXXXXX", "XX", 1},
        {"all fit", &label, 12 * x, "XXXXXXXXXXXX", "XXXXXXXXXXXX", 0},
        {"two characters, none fit", &label, 0, "XX", "", 0},
        {"a text field's own width is not used", &edit, 40, "XXXXXXXXXXXX", "XXXXXXXXXXXX", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.w == &label)
            label.setFixedWidth(c.width);
        // The text is shortened in place, so it needs a writable copy.
        char buf[64];
        std::snprintf(buf, sizeof(buf), "%s", c.text);
        int adjusted = -1;
        ASSERT_EQ(gui__qt_fit_text(c.w, &adjusted, buf), 0);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(adjusted, c.adjusted);
    }
    report_capture cap;
    char buf[8] = "abc";
    // A null adjusted pointer is refused with GUI_QT_STATUS_ARG before the text is touched.
    EXPECT_EQ(gui__qt_fit_text(&label, nullptr, buf), GUI_QT_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(adjusted_p))"));
}

namespace
{

std::vector<int> recalled = {0xffffff, 0x000000, 0x00ff00, 0x0000ff, 0xff0000, 0xffff00, 0x00ffff, 0x808080};
int applied = 0;

// The routine copies the first n recalled values, so n must not exceed the eight entries.
void recallRtn(void *, int *values, int n)
{
    for (int i = 0; i < n; i++)
        values[i] = recalled[(size_t)i];
}

void applyRtn(void *data, int *, int n)
{
    // Each call adds the value count, plus 100 when data is non-null. Eight values with data add
    // 108.
    applied += n + (data ? 100 : 0);
}

QColor pickedColor;
// The chooser ignores the starting colour; an invalid pickedColor plays the role of a cancelled
// chooser.
QColor pick(const QColor &)
{
    return pickedColor;
}

qdlgColorSetExt *openColorSettings(int *colors, gui_qt_color_rtn const *callbacks)
{
    // The dialog is not returned through the call, so it is found as the visible top-level widget
    // named "color_dialog". If none is found, the result is null.
    EXPECT_EQ(gui__qt_color_settings(nullptr, callbacks, colors, colors), 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "color_dialog" && w->isVisible())
            return static_cast<qdlgColorSetExt *>(w);
    return nullptr;
}

} // namespace

TEST(gui_qt_stddlg, color_settings)
{
    testApp();
    int colors[8] = {0x000000, 0xff0000, 0x00ff00, 0x0000ff, 0x101010, 0x202020, 0x303030, 0x404040};
    qdlgColorSetExt *d = openColorSettings(colors, nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->ListBox_Layers->count(), 8);
    EXPECT_EQ(d->ListBox_Layers->item(0)->text(), "BG");
    EXPECT_EQ(d->colors[1], QColor(255, 0, 0));
    EXPECT_EQ(d->findChildren<QFrame *>(QRegularExpression("^SampleLine")).size(), 8);

    /* The black entry shows its name in white. */
    ZColorListItem *black = static_cast<ZColorListItem *>(d->ListBox_Layers->item(0));
    EXPECT_EQ(black->paintedTextColor(), QColor(Qt::white));
    // Selecting row 1 keeps row 0 out of the selection colours, so white pixels in its grabbed
    // rectangle come from the black entry's name.
    d->ListBox_Layers->setCurrentRow(1);
    const QImage list = d->ListBox_Layers->viewport()->grab().toImage();
    const QRect row0 = d->ListBox_Layers->visualItemRect(black);
    int white = 0;
    for (int y = row0.top(); y <= row0.bottom(); y++)
        for (int x = row0.left(); x <= row0.right(); x++)
            white += list.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 5);

    /* A cancelled chooser changes nothing; a choice changes the entry, its bar and the sample. */
    qdlgColorSetExt::chooseColor = pick;
    d->ListBox_Layers->setCurrentRow(2);
    pickedColor = QColor();
    d->PushButton_setColor->click();
    // An invalid colour leaves the entry, its value and the sample as they were.
    EXPECT_EQ(d->colors[2], QColor(0, 255, 0));
    EXPECT_EQ(d->values[2], 0x00ff00);
    EXPECT_EQ(d->FrameSample->palette().color(QPalette::Window), QColor(0, 255, 0));
    pickedColor = QColor(1, 2, 3);
    d->PushButton_setColor->click();
    EXPECT_EQ(d->values[2], 0x010203);
    EXPECT_EQ(d->sampleLines[2]->palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_EQ(d->FrameSample->palette().color(QPalette::Window), QColor(1, 2, 3));

    /* Recall without a routine does nothing; with one the colours follow its values. */
    d->ListBox_Layers->setCurrentRow(3);
    d->PushButton_Recall->click();
    EXPECT_EQ(d->currentEntry, 3);
    EXPECT_EQ(d->colors[1], QColor(255, 0, 0));
    // Slot 6 is refused with 1 and slot 3 stays empty; slot 3 then accepts the recall routine.
    EXPECT_EQ(d->setTypedCallback(recallRtn, 6), 1);
    EXPECT_EQ(d->callbacks[3], nullptr);
    EXPECT_EQ(d->setTypedCallback(recallRtn, 3), 0);
    d->PushButton_Recall->click();
    // Recall loads the eight recalled values and moves back to entry 0, so the sample shows entry
    // 0's white.
    EXPECT_EQ(d->currentEntry, 0);
    EXPECT_EQ(d->colors[1], QColor(0, 0, 0));
    EXPECT_EQ(d->colors[7], QColor(128, 128, 128));
    EXPECT_EQ(d->FrameSample->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(qdlgColorSetExt::pixelToRrggbb(0xffffff), 999999);
    // Each byte becomes two decimal digits: ff gives 99, 80 gives 49 and 00 gives 00.
    EXPECT_EQ(qdlgColorSetExt::pixelToRrggbb(0x80ff00), 499900);

    /* Apply and Ok hand the values over; Ok closes. */
    applied = 0;
    const gui_qt_color_rtn rtns[6] = {applyRtn, applyRtn, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(d->setCallbacks(rtns), 0);
    QPointer<qdlgColorSetExt> alive(d);
    d->PushButton_Apply->click();
    // Apply adds 108 and Ok adds another 108, so each click adds eight values plus 100.
    EXPECT_EQ(applied, 108);
    d->PushButtonOk->click();
    EXPECT_EQ(applied, 216);
    // Ok deletes the dialog later; flushing deferred deletes makes the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());

    int code = 0, changed = -1;
    pickedColor = QColor();
    // A cancelled chooser returns the starting code and changed 0. Picking pure blue gives 99, the
    // two-digit form of 0000ff, and changed 1.
    EXPECT_EQ(gui__qt_choose_color(990000, &code, &changed), 0);
    EXPECT_EQ(code, 990000);
    EXPECT_EQ(changed, 0);
    pickedColor = QColor(0, 0, 255);
    EXPECT_EQ(gui__qt_choose_color(990000, &code, &changed), 0);
    EXPECT_EQ(code, 99);
    EXPECT_EQ(changed, 1);
}

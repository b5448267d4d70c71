/* Item classes, keeping windows on the screen, long tool tips and the text
 * viewer's actions. */
#include "gui_test_app.h"

TEST(gui_qt_items, class_filter)
{
    // At load, classes 2, 4, 8 and 16 must read as shown and class 0 as hidden, before any call to
    // gui__qt_set_item_classes.
    for (int k : {2, 4, 8, 16})
        EXPECT_TRUE(gui__qt_item_class_shown(k)) << "at load every class but 0 is made: " << k;
    EXPECT_FALSE(gui__qt_item_class_shown(0));
    // Each case passes flags for classes 2, 4 and 8 and lists the expected visibility of six
    // classes. Classes 1 and 16 stay shown and class 0 stays hidden in every case, so only 2, 4
    // and 8 follow the flags.
    const struct {
        const char *id;
        char c2, c4, c8;
        bool shown[6]; /* classes 0, 1, 2, 4, 8, 16 */
    } cases[] = {
        {"all three", 1, 1, 1, {false, true, true, true, true, true}},
        {"only class 2", 1, 0, 0, {false, true, true, false, false, true}},
        {"none", 0, 0, 0, {false, true, false, false, false, true}},
    };
    const int classes[] = {0, 1, 2, 4, 8, 16};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gui__qt_set_item_classes(c.c2, c.c4, c.c8);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(gui__qt_item_class_shown(classes[i]) != 0, c.shown[i]) << classes[i];
    }
    // The setting lasts beyond the loop, so switching all three classes off leaves class 2 hidden.
    gui__qt_set_item_classes(0, 0, 0);
    EXPECT_FALSE(gui__qt_item_class_shown(2));
}

TEST(gui_qt_items, windows_are_kept_on_the_screen)
{
    // frame is the window's outer rectangle and own its inner size on a 1280 x 1024 screen with a
    // usable height. The results fit bit 1 for a move and bit 2 for a resize. For example, "too
    // far right" ends at 1500, so x becomes 1280 - 1200 = 80. "too wide" is 720 wider than the
    // screen, so it moves to 0 and the inner width becomes 1990 - 720 = 1270. "under the panel"
    // ends at 1050, past 924, so y becomes 924 - 100 = 824.
    const struct {
        const char *id;
        QRect frame;
        QSize own;
        int usable;
        QPoint pos;
        QSize size;
        int result;
    } cases[] = {
        {"too far right", QRect(300, 10, 1200, 500), QSize(1190, 480), 1024, QPoint(80, 10), QSize(1190, 480), 1},
        {"too wide", QRect(300, 10, 2000, 500), QSize(1990, 480), 1024, QPoint(0, 10), QSize(1270, 480), 3},
        {"above the top", QRect(-20, -5, 100, 100), QSize(90, 80), 1024, QPoint(0, 0), QSize(90, 80), 1},
        {"under the panel", QRect(10, 950, 100, 100), QSize(90, 80), 924, QPoint(10, 824), QSize(90, 80), 1},
        {"in place", QRect(10, 10, 100, 100), QSize(90, 80), 1024, QPoint(10, 10), QSize(90, 80), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QPoint pos;
        QSize size;
        EXPECT_EQ(zKeepOnScreen(c.frame, c.own, QSize(1280, 1024), c.usable, &pos, &size), c.result);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(size, c.size);
    }
}

TEST(gui_qt_items, a_wrapped_tip_keeps_its_whole_text)
{
    testApp();
    QWidget w;
    // The last character is set apart from the rest so the test can see that the tip's end was not
    // cut off.
    std::string text(5000, 'x');
    text[4999] = 'E';
    ASSERT_EQ(gui__qt_set_tool_tip(&w, text.c_str(), (int)text.size()), 0);
    QString tip = w.toolTip();
    // Wrapping only inserts line breaks: once they are removed, all 5000 characters are left.
    EXPECT_TRUE(tip.contains('\n'));
    tip.remove('\n');
    EXPECT_EQ(tip.size(), 5000);
    EXPECT_TRUE(tip.endsWith('E'));
    ASSERT_EQ(gui__qt_set_tool_tip(&w, "short", 5), 0);
    EXPECT_EQ(w.toolTip(), "short");
    // A null widget is rejected with GUI_QT_STATUS_ARG.
    EXPECT_EQ(gui__qt_set_tool_tip(nullptr, "x", 1), GUI_QT_STATUS_ARG);
}

TEST(gui_qt_items, viewer_actions)
{
    testApp();
    void *viewer = nullptr, *text = nullptr;
    ASSERT_EQ(gui__qt_create_text_viewer(nullptr, "v", nullptr, 0, &viewer, &text), 0);
    gui__qt_set_viewer_text(viewer, "a\nb\nc");
    // The handles are QObject pointers passed as void *, so the cast goes through QObject first.
    QTextEdit *te = static_cast<QTextEdit *>(static_cast<QObject *>(text));
    EXPECT_TRUE(te->isReadOnly());
    // After the text is set, the action with 2 and 4 leaves the cursor in block 2, the last of the
    // three lines.
    EXPECT_EQ(gui__qt_viewer_action(viewer, 2, 4, 0), 0);
    EXPECT_EQ(te->textCursor().blockNumber(), 2);
    // With first value 0, a second value of 3 is accepted and 5 is rejected.
    EXPECT_EQ(gui__qt_viewer_action(viewer, 0, 3, 0), 0);
    EXPECT_EQ(gui__qt_viewer_action(viewer, 0, 5, 0), GUI_QT_STATUS_ARG);
    // The viewer has no parent, so the test owns it and deletes it through QWidget.
    delete static_cast<QWidget *>(static_cast<QObject *>(viewer));
}

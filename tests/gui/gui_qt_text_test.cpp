/* Text fields and text calls: the built field, goto line, find, insert,
 * selection and the accept mode. */
#include "gui_test_app.h"
#include "gui_test_util.h"

namespace
{

} // namespace

TEST(gui_qt_text, read_only_password_field_with_dots_button)
{
    testApp();
    QWidget parent;
    gui_page_textf_struc x{};
    x.columns = 10;
    x.rows = 1;
    // Flags 3 give a read-only line edit in password mode. The "..." button takes no focus, and
    // the field gets a label but no units widget.
    x.flags = 3;
    x.label_mode = 2;
    gui_page_e_struc e{};
    e.text = "Password";
    e.ext = &x;
    void *form, *label, *edit, *button, *units;
    ASSERT_EQ(gui__qt_create_text_field(&parent, "pw", &e, nullptr, nullptr, nullptr, 0, 2, "mm", &form, &label, &edit,
                                        &button, &units),
              0);
    ASSERT_TRUE(zIsA(obj(edit), "ZLineEdit"));
    ZLineEdit *le = static_cast<ZLineEdit *>(obj(edit));
    EXPECT_TRUE(le->isReadOnly());
    EXPECT_EQ(le->echoMode(), QLineEdit::Password);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(static_cast<QPushButton *>(obj(button))->text(), "...");
    EXPECT_EQ(static_cast<QWidget *>(obj(button))->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(label, nullptr);
    EXPECT_EQ(units, nullptr) << "units only with decoration 0";

    // Four rows give a ZTextEdit. This call yields no label and no button, but it does yield a
    // units widget.
    x.rows = 4;
    x.flags = 0;
    x.label_mode = 1;
    ASSERT_EQ(gui__qt_create_text_field(&parent, "txt", &e, nullptr, nullptr, nullptr, 0, 0, "mm", &form, &label, &edit,
                                        &button, &units),
              0);
    EXPECT_TRUE(zIsA(obj(edit), "ZTextEdit"));
    EXPECT_EQ(label, nullptr) << "decoration 1 has no label";
    EXPECT_EQ(button, nullptr);
    EXPECT_NE(units, nullptr);
}

TEST(gui_qt_text, goto_line_stays_inside_the_text)
{
    testApp();
    ZTextEdit t(nullptr, "t", nullptr, 0, nullptr);
    gui__qt_set_text(&t, "one\ntwo\nthree");
    const struct {
        const char *id;
        int line, expected;
    } cases[] = {{"zero", 0, 0}, {"negative", -3, 0}, {"second", 2, 1}, {"beyond", 9, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gui__qt_text_goto_line(&t, c.line, 0);
        int line = -1, index = -1;
        gui__qt_text_get_cursor(&t, &line, &index);
        EXPECT_EQ(line, c.expected);
        EXPECT_EQ(index, 0);
    }
    // With the last argument 1, the line is also selected, newline included.
    gui__qt_text_goto_line(&t, 2, 1);
    char *sel = nullptr;
    gui__qt_text_get_selected(&t, &sel);
    EXPECT_STREQ(sel, "two\n");
    gen__mem_free(sel, 1, __FILE__, __LINE__);
    // Null outputs make the call return 1.
    EXPECT_EQ(gui__qt_text_get_cursor(&t, nullptr, nullptr), 1);
}

TEST(gui_qt_text, repeated_finds_step_through_matches)
{
    testApp();
    ZTextEdit t(nullptr, "t", nullptr, 0, nullptr);
    // Each find selects its match, and the next find starts after it: (0,0), (0,3), (1,0).
    gui__qt_set_text(&t, "ab ab\nab");
    gui__qt_text_home_end(&t, 1);
    const int lines[] = {0, 0, 1};
    const int indices[] = {0, 3, 0};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        int found = 0;
        ASSERT_EQ(gui__qt_text_find(&t, "ab", 1, 1, 1, 0, &found), 0);
        EXPECT_EQ(found, 1);
        int sel, fb, tb, fl, tl;
        gui__qt_text_get_selection(&t, &sel, &fb, &tb, &fl, &tl);
        EXPECT_EQ(sel, 1);
        EXPECT_EQ(fl, lines[i]);
        EXPECT_EQ(fb, indices[i]);
        EXPECT_EQ(tb, indices[i] + 2);
    }
    int found = 1;
    // An empty pattern finds nothing. A null result pointer is refused with GUI_QT_STATUS_ARG.
    gui__qt_text_find(&t, "", 1, 1, 1, 0, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(gui__qt_text_find(&t, "ab", 1, 1, 1, 0, nullptr), GUI_QT_STATUS_ARG);
}

TEST(gui_qt_text, insert_at_minus_one)
{
    testApp();
    ZLineEdit le(nullptr, "l", nullptr, 0, nullptr);
    le.setText("abc");
    le.setCursorPosition(0);
    // -1 appends at the end whatever the cursor position; 0 inserts at the start.
    gui__qt_insert_text(&le, "Z", -1);
    EXPECT_EQ(le.text(), "abcZ");
    gui__qt_insert_text(&le, "0", 0);
    EXPECT_EQ(le.text(), "0abcZ");
    ZTextEdit te(nullptr, "t", nullptr, 0, nullptr);
    gui__qt_set_text(&te, "first");
    // In a text edit, -1 adds a new paragraph, so the text reads "first\nsecond", 12 characters.
    gui__qt_insert_text(&te, "second", -1);
    EXPECT_EQ(te.document()->blockCount(), 2);
    char *text = nullptr;
    int len = 0;
    gui__qt_get_text(&te, &text, &len);
    EXPECT_STREQ(text, "first\nsecond");
    EXPECT_EQ(len, 12);
    gen__mem_free(text, 1, __FILE__, __LINE__);
}

TEST(gui_qt_text, accept_mode_range_and_class_checks)
{
    testApp();
    ZLineEdit le(nullptr, "l", nullptr, 0, nullptr);
    le.setAcceptOnFocusLoss(1);
    // 2 is out of range, so it is refused and the mode stays 1; -1 is accepted.
    EXPECT_EQ(gui__qt_set_accept_on_focus_loss(&le, 2), GUI_QT_STATUS_ARG);
    EXPECT_EQ(le.acceptOnFocusLoss, 1);
    EXPECT_EQ(gui__qt_set_accept_on_focus_loss(&le, -1), 0);
    EXPECT_EQ(le.acceptOnFocusLoss, -1);
    int fits = 9;
    // text_fits refuses a line edit with GUI_QT_STATUS_MODE but works on a text edit.
    EXPECT_EQ(gui__qt_text_fits(&le, "x", &fits), GUI_QT_STATUS_MODE);
    ZTextEdit te(nullptr, "t", nullptr, 0, nullptr);
    EXPECT_EQ(gui__qt_text_fits(&te, "x", &fits), 0);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(gui__qt_text_set_mode(&le, 3), GUI_QT_STATUS_ARG);
}

/* Input state in X11 terms: orientation codes, state masks, keysyms, event
 * types, and the class check of a widget's event state. */
#include "gui_test_app.h"

#include <QKeyEvent>

TEST(gui_qt_input, state_masks)
{
    const struct {
        const char *id;
        int state, mask;
    } cases[] = {
        {"control and left button", (int)Qt::ControlModifier | (int)Qt::LeftButton, 260},
        {"meta only", Qt::MetaModifier, 0},
        {"shift", Qt::ShiftModifier, 1},
        {"alt and right button", (int)Qt::AltModifier | (int)Qt::RightButton, 8 | 1024},
        {"middle button", Qt::MiddleButton, 512},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int mask = -1;
        gui__qt_state_to_mask(c.state, &mask);
        EXPECT_EQ(mask, c.mask);
    }
}

TEST(gui_qt_input, keysyms)
{
    const struct {
        const char *id;
        int key, sym;
    } cases[] = {
        {"F12", Qt::Key_F12, 65481},
        {"F1", Qt::Key_F1, 65470},
        {"F35", Qt::Key_F35, 65504},
        {"A", Qt::Key_A, 65},
        {"Backtab", Qt::Key_Backtab, 0},
        {"Escape", Qt::Key_Escape, 65307},
        {"keypad Enter", Qt::Key_Enter, 65293},
        {"Delete", Qt::Key_Delete, 65535},
        {"Shift", Qt::Key_Shift, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int sym = -1;
        gui__qt_key_to_keysym(c.key, &sym);
        EXPECT_EQ(sym, c.sym);
    }
}

TEST(gui_qt_input, event_types_and_buttons)
{
    // Press and double click both map to 4. A type with no counterpart, here Paint, gives -1.
    const int types[][2] = {{QEvent::MouseButtonPress, 4},
                            {QEvent::MouseButtonDblClick, 4},
                            {QEvent::MouseButtonRelease, 5},
                            {QEvent::MouseMove, 6},
                            {QEvent::KeyPress, 2},
                            {QEvent::KeyRelease, 3},
                            {QEvent::Resize, 22},
                            {QEvent::Paint, -1}};
    for (const auto &t : types) {
        SCOPED_TRACE(t[0]);
        int x = 0;
        gui__qt_type_to_x_type(t[0], &x);
        EXPECT_EQ(x, t[1]);
    }
    // Left, middle and right are numbered 1 to 3, and any other button, such as Back, gives 0.
    const int buttons[][2] = {{Qt::LeftButton, 1}, {Qt::MiddleButton, 2}, {Qt::RightButton, 3}, {Qt::BackButton, 0}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b[0]);
        int n = -1;
        gui__qt_button_to_number(b[0], &n);
        EXPECT_EQ(n, b[1]);
    }
}

TEST(gui_qt_input, event_state_of_a_drawing_area_but_not_a_label)
{
    testApp();
    void *area = nullptr;
    gui_page_draw_struc x{40, 30, nullptr, 0};
    gui_page_e_struc e{};
    e.ext = &x;
    // The area is made with no parent, so the test deletes w itself at the end.
    ASSERT_EQ(gui__qt_create_draw_area(nullptr, "d", nullptr, 0, 0, &area, &e), 0);
    QWidget *w = static_cast<QWidget *>(static_cast<QObject *>(area));
    EXPECT_FALSE(static_cast<ZDrawArea *>(w)->offscreen);
    // A control and left-button press at (5, 6) is stored as state 260, as in state_masks, with
    // type 4 and button 1.
    sendMouse(w, QEvent::MouseButtonPress, QPoint(5, 6), Qt::LeftButton, Qt::ControlModifier);
    int mask = 0, px = 0, py = 0, type = 0, button = 0;
    EXPECT_EQ(gui__qt_get_event_state(area, &mask), 0);
    EXPECT_EQ(mask, 260);
    gui__qt_get_event_position(area, &px, &py);
    EXPECT_EQ(px, 5);
    EXPECT_EQ(py, 6);
    gui__qt_get_event_type(area, &type);
    EXPECT_EQ(type, 4);
    gui__qt_get_event_button(area, &button);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(gui__qt_get_event_reason(area), 40);

    ZLabel label("l", nullptr, "l", nullptr);
    int untouched = 77;
    // A label keeps no event state, so the call is refused and the output is left at 77.
    EXPECT_EQ(gui__qt_get_event_state(static_cast<QWidget *>(&label), &untouched), GUI_QT_STATUS_ARG);
    EXPECT_EQ(untouched, 77);
    delete w;
}

TEST(gui_qt_input, translated_mouse_events)
{
    testApp();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::RightButton, Qt::RightButton,
                      Qt::ShiftModifier);
    // Each slot is seeded with 9 so the checks show which slots were written.
    int rec[6] = {9, 9, 9, 9, 9, 9};
    gui__qt_translate_mouse_event(&press, rec);
    // For a shift and right-button press at (3, 4), the record holds type 4, then 3 and 4 from the
    // point. Next come 1 | 1024 for shift and the right button, then 3 for the right-button
    // number, and the last slot is 0.
    const int expected[6] = {4, 3, 4, 1 | 1024, 3, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(rec[i], expected[i]) << i;
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    gui__qt_translate_mouse_event(&dbl, rec);
    // For the double click every slot but the type is 0, so the 3, 4, 1025 and 3 left in rec by
    // the press are cleared.
    const int onlyType[6] = {4, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(rec[i], onlyType[i]) << i;
}

TEST(gui_qt_input, separators)
{
    testApp();
    QWidget parent;
    void *h = nullptr, *v = nullptr;
    // Both separators are made as children of the stack-owned parent, which goes away at the end
    // of the test.
    ASSERT_EQ(gui__qt_create_hseparator(&parent, nullptr, &h), 0);
    ASSERT_EQ(gui__qt_create_vseparator(&parent, nullptr, &v), 0);
    QFrame *hf = static_cast<QFrame *>(static_cast<QObject *>(h));
    QFrame *vf = static_cast<QFrame *>(static_cast<QObject *>(v));
    // The horizontal line caps its height at 4, and the vertical line caps its width at 2.
    EXPECT_EQ(hf->frameShape(), QFrame::HLine);
    EXPECT_EQ(hf->maximumHeight(), 4);
    EXPECT_EQ(vf->frameShape(), QFrame::VLine);
    EXPECT_EQ(vf->maximumWidth(), 2);
}

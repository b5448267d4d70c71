/* Widget creation and life: the no-display answers of the entry points,
 * element colour codes and palettes, tool-bar forms, show, masking and
 * deferred destruction. */
#include "gui_test_app.h"

#include <QToolBar>
#include <cstring>

namespace
{

/* Sets the no-display flag for one test and clears it after. */
class NoDisplay : public ::testing::Test
{
protected:
    void SetUp() override { gui__x_set_no_display(1); }
    void TearDown() override { gui__x_set_no_display(0); }
};

// A non-null sentinel different from GUI_QT_DUMMY, so a test can tell whether a call wrote its out
// pointer at all.
void *const UNSET = (void *)(uintptr_t)7;

} // namespace

// In no-display mode every creating entry point returns 0 and writes the shared GUI_QT_DUMMY
// handle into its out pointer. Each lambda is captureless, so it converts to the plain function
// pointer in Case. The scroll-bar, progress, form and event-receiver calls take no element, so
// their lambdas ignore e.
TEST_F(NoDisplay, creating_calls_store_the_dummy_handle)
{
    gui_page_e_struc e{};
    struct Case {
        const char *id;
        int (*call)(void **out, const gui_page_e_struc *e);
    } cases[] = {
        {"page_form", [](void **o, const gui_page_e_struc *e) { return gui__qt_create_page_form(nullptr, "f", o, e); }},
        {"frame", [](void **o, const gui_page_e_struc *e) { return gui__qt_create_frame(nullptr, "f", o, e); }},
        {"splitter",
         [](void **o, const gui_page_e_struc *e) { return gui__qt_create_splitter(nullptr, "s", o, e, 1); }},
        {"scroll_bar",
         [](void **o, const gui_page_e_struc *) { return gui__qt_create_scroll_bar(nullptr, "s", 2, nullptr, 0, o); }},
        {"hseparator", [](void **o, const gui_page_e_struc *e) { return gui__qt_create_hseparator(nullptr, e, o); }},
        {"draw_area",
         [](void **o, const gui_page_e_struc *e) {
             return gui__qt_create_draw_area(nullptr, "d", nullptr, 0, 0, o, e);
         }},
        {"tool_item",
         [](void **o, const gui_page_e_struc *e) {
             return gui__qt_create_tool_item(nullptr, "b", "t", nullptr, 0, nullptr, o, e);
         }},
        {"label",
         [](void **o, const gui_page_e_struc *e) { return gui__qt_create_label(nullptr, "l", "t", e, nullptr, o, 0); }},
        {"menu_bar",
         [](void **o, const gui_page_e_struc *e) { return gui__qt_create_menu_bar(nullptr, "m", e, nullptr, 0, o); }},
        {"progress", [](void **o, const gui_page_e_struc *) { return gui__qt_progress_create(o, 0, 0); }},
        {"form", [](void **o, const gui_page_e_struc *) { return gui__qt_create_form(nullptr, "f", o, nullptr); }},
        {"tab_widget",
         [](void **o, const gui_page_e_struc *e) { return gui__qt_create_tab_widget(nullptr, "t", o, e); }},
        {"event_receiver", [](void **o, const gui_page_e_struc *) { return gui__qt_get_event_receiver(o); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The sentinel is reset for each case, so a call that skipped writing would still show
        // UNSET rather than the previous case's dummy.
        void *out = UNSET;
        EXPECT_EQ(c.call(&out, &e), 0);
        EXPECT_EQ(out, GUI_QT_DUMMY);
        // The dummy must lie above 1000, because gui__qt_show refuses handles of 1000 and below
        // (see show_refuses_small_handles).
        EXPECT_GT((uintptr_t)out, 1000u);
    }
    // The main window fills two out pointers, for the window and its form, and both get the dummy.
    void *mw = UNSET, *form = UNSET;
    EXPECT_EQ(gui__qt_create_main_window("c", 10, 10, &mw, &form), 0);
    EXPECT_EQ(mw, GUI_QT_DUMMY);
    EXPECT_EQ(form, GUI_QT_DUMMY);
    // List creation hands back three widgets; each slot starts as UNSET so an unwritten one would
    // fail the loop below.
    void *list[3] = {UNSET, UNSET, UNSET};
    EXPECT_EQ(gui__qt_create_list(nullptr, "l", &e, nullptr, nullptr, 0, &list[0], &list[1], &list[2]), 0);
    for (void *p : list)
        EXPECT_EQ(p, GUI_QT_DUMMY);
}

TEST_F(NoDisplay, queries_give_zeros_and_empty_texts)
{
    // Each out value is seeded nonzero so the checks prove the call wrote zero rather than leaving
    // it alone.
    int w = 5, h = 5;
    EXPECT_EQ(gui__qt_get_size(nullptr, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    int x = 3, y = 3;
    EXPECT_EQ(gui__qt_get_pointer(nullptr, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    int sw = 1, sh = 1, mw = 1, mh = 1;
    EXPECT_EQ(gui__xqt_screen_size(&sw, &sh, &mw, &mh), 0);
    EXPECT_EQ(sw + sh + mw + mh, 0);
    char *text = nullptr;
    int len = 9;
    // 4096 is any non-null handle above the small-handle range. The text comes back as an
    // allocated empty string, not null, so the caller frees it with gen__mem_free as with a real
    // answer.
    EXPECT_EQ(gui__qt_get_text((void *)(uintptr_t)4096, &text, &len), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(len, 0);
    gen__mem_free(text, 1, __FILE__, __LINE__);
    char *button = nullptr;
    EXPECT_EQ(gui__qt_get_button_text((void *)(uintptr_t)4096, &button), 0);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button, "");
    gen__mem_free(button, 1, __FILE__, __LINE__);
    // Without a display even the white code 999999 gives pixel 0, whereas
    // colour_parts_and_rrggbb_codes shows it giving 0xFFFFFF once the app exists.
    EXPECT_EQ(gui__xqt_color_pixel(999999), 0);
    EXPECT_EQ(gui__xqt_color_part(50), 0);
}

// These are the calls whose no-display answer is not simply "0 and the dummy". Each SCOPED_TRACE
// stays active to the end of the test, so a failure message lists every label given before it.
TEST_F(NoDisplay, the_named_exceptions)
{
    SCOPED_TRACE("main widget: null out pointer");
    // A null out pointer is refused with GUI_QT_STATUS_ARG even without a display; with a valid
    // pointer the dummy is written.
    EXPECT_EQ(gui__qt_get_main_widget(nullptr), GUI_QT_STATUS_ARG);
    void *w = UNSET;
    EXPECT_EQ(gui__qt_get_main_widget(&w), 0);
    EXPECT_EQ(w, GUI_QT_DUMMY);

    SCOPED_TRACE("option without extension");
    gui_page_e_struc e{};
    // An option element with no extension record is refused, display or not.
    EXPECT_EQ(gui__qt_create_option(nullptr, "o", &e, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              GUI_QT_STATUS_ARG);

    SCOPED_TRACE("top row of a list");
    int top = 0;
    EXPECT_EQ(gui__qt_list_top_item((void *)(uintptr_t)4096, &top), GUI_QT_STATUS_ARG);

    SCOPED_TRACE("progress poll");
    // With no display, the progress poll on a null handle reports cancelled, so a loop polling it
    // stops at once.
    EXPECT_TRUE(gui__qt_progress_cancelled(nullptr));

    SCOPED_TRACE("item state");
    int id = 5;
    // The item-state call succeeds but writes -1 into the id it was given.
    EXPECT_EQ(gui__qt_set_item_state((void *)(uintptr_t)4096, 5, 0, &id), 0);
    EXPECT_EQ(id, -1);

    SCOPED_TRACE("pixmaps");
    EXPECT_EQ(gui__xqt_create_pixmap(10, 10), nullptr);
    int pw = 3, ph = 3;
    void *pm = UNSET;
    // Reading a file gives a zero size and a null pixmap rather than an error status.
    EXPECT_EQ(gui__xqt_read_pixmap("missing.png", &pw, &ph, &pm), 0);
    EXPECT_EQ(pw, 0);
    EXPECT_EQ(ph, 0);
    EXPECT_EQ(pm, nullptr);
}

// A code holds decimal rrggbb, two digits per part. The table expects each part p to map as
// p*255/99 rounded and clamped to 0..255, e.g. 505050 gives 50*255/99 = 128.8, so 129 for each
// part. Codes of 0 or below give black.
TEST(gui_qt_widgets, colour_parts_and_rrggbb_codes)
{
    testApp();
    const struct {
        const char *id;
        int code, r, g, b;
    } codes[] = {
        {"white", 999999, 255, 255, 255}, {"red", 990000, 255, 0, 0},
        {"grey", 505050, 129, 129, 129},  {"zero", 0, 0, 0, 0},
        {"negative", -5, 0, 0, 0},        {"element code", 1999999, 255, 255, 255},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.id);
        int r = -1, g = -1, b = -1;
        const int rgb = gui__qt_rrggbb_rgb(c.code, &r, &g, &b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
        // The return value packs the parts as 0xRRGGBB, red in the top byte.
        EXPECT_EQ(rgb, (c.r << 16) | (c.g << 8) | c.b);
        EXPECT_EQ(gui__xqt_color_pixel(c.code), rgb);
    }
    // The pairs {98,252} and {1,3} show the rounding; -4 clamps to 0 and 120 clamps to 255.
    const int parts[][2] = {{98, 252}, {99, 255}, {1, 3}, {0, 0}, {-4, 0}, {120, 255}};
    for (const auto &p : parts) {
        SCOPED_TRACE(p[0]);
        EXPECT_EQ(gui__xqt_color_part(p[0]), p[1]);
    }
    int r = 7, g = 7;
    // A null blue pointer makes the call skip all three outs, so r keeps its seed of 7.
    gui__qt_rrggbb_rgb(505050, &r, &g, nullptr);
    EXPECT_EQ(r, 7) << "outs are written only when all three are given";
}

// Only a code of the form 1rrggbb recolours a widget. 608585 lacks the leading 1 and leaves the
// window colour as it was, while 1608585 gives 60*255/99 = 155 and 85*255/99 = 219, that is
// QColor(155, 219, 219).
TEST(gui_qt_widgets, only_codes_1rrggbb_change_a_palette)
{
    testApp();
    QWidget w;
    const QColor before = w.palette().color(QPalette::Active, QPalette::Window);
    gui__qt_set_colors(&w, -1, 608585, 0);
    EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Window), before);
    // The explicit-style flag reads 0 both before and after the call that sets colours.
    EXPECT_EQ(gui__qt_explicit_style(), 0);
    gui__qt_set_colors(&w, -1, 1608585, 0);
    EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Window), QColor(155, 219, 219));
    EXPECT_EQ(gui__qt_explicit_style(), 0) << "the explicit-style flag is put back";
    QWidget skipped;
    const QColor s = skipped.palette().color(QPalette::Active, QPalette::Window);
    // The last argument set to 1 makes the call leave the widget's palette unchanged even for a
    // valid 1rrggbb code.
    gui__qt_set_colors(&skipped, -1, 1608585, 1);
    EXPECT_EQ(skipped.palette().color(QPalette::Active, QPalette::Window), s);
    QWidget plain;
    EXPECT_EQ(gui__qt_set_bg_palette(&plain, 1608585, 0), 0) << "palette calls need the explicit-style flag";
}

// For black (1000000) the Light role depends on the global scroll-page flag: white on a plain page
// and grey 170 on a scroll page. Shadow stays black either way.
TEST(gui_qt_widgets, light_and_shadow_of_black_follow_the_scroll_page_flag)
{
    testApp();
    const struct {
        const char *id;
        char scroll;
        QColor light, shadow;
    } cases[] = {
        {"plain page", 0, Qt::white, Qt::black},
        {"scroll page", 1, QColor(170, 170, 170), QColor(0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gui__qt_set_scroll_page(c.scroll);
        QWidget w;
        gui__qt_set_colors(&w, -1, 1000000, 0);
        EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Light), c.light);
        EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Shadow), c.shadow);
        // The Inactive group gets the same Light colour as the Active one.
        EXPECT_EQ(w.palette().color(QPalette::Inactive, QPalette::Light), c.light);
    }
    // The scroll-page flag is global, so it is put back to 0 so it cannot change palettes in later
    // tests.
    gui__qt_set_scroll_page(0);
}

// A page form whose name starts with qttb_ becomes a QToolBar only when its parent is a main
// window's form. The bar is docked at the top and stored in ZMainWindow::toolBar.
TEST(gui_qt_widgets, tool_bar_forms_only_in_main_windows)
{
    testApp();
    void *mw = nullptr, *form = nullptr;
    ASSERT_EQ(gui__qt_create_main_window("Main", 300, 200, &mw, &form), 0);
    // Handles are void pointers to QObjects, so they are cast through QObject before being
    // narrowed to a widget type.
    QMainWindow *main = static_cast<QMainWindow *>(static_cast<QObject *>(mw));
    EXPECT_EQ(main->objectName(), "mainwindow");
    EXPECT_EQ(main->windowTitle(), "Main");
    void *tb = nullptr;
    ASSERT_EQ(gui__qt_create_page_form(form, "qttb_filter_form", &tb, nullptr), 0);
    ASSERT_NE(tb, nullptr);
    QToolBar *bar = qobject_cast<QToolBar *>(static_cast<QObject *>(tb));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(main->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(static_cast<ZMainWindow *>(main)->toolBar, bar);

    void *dialog = nullptr, *dform = nullptr;
    ASSERT_EQ(gui__qt_create_dialog(nullptr, "d", "Dialog", 0, &dform, &dialog, nullptr), 0);
    void *none = UNSET;
    // Under a dialog the same name returns 0 but writes nothing, so the out pointer keeps its
    // sentinel.
    EXPECT_EQ(gui__qt_create_page_form(dform, "qttb_filter_form", &none, nullptr), 0);
    EXPECT_EQ(none, UNSET);
    void *plain = nullptr;
    // Without the prefix, the dialog's page form is an ordinary ZForm.
    EXPECT_EQ(gui__qt_create_page_form(dform, "filter_form", &plain, nullptr), 0);
    EXPECT_TRUE(zIsA(static_cast<QObject *>(plain), "ZForm"));
    // Both top-level widgets have no parent, so the test deletes them itself.
    delete static_cast<QWidget *>(static_cast<QObject *>(dialog));
    delete main;
}

// Null and the value 1000 are both refused with GUI_QT_STATUS_ARG rather than being treated as
// widgets.
TEST(gui_qt_widgets, show_refuses_small_handles)
{
    testApp();
    EXPECT_EQ(gui__qt_show((void *)(uintptr_t)1000), GUI_QT_STATUS_ARG);
    EXPECT_EQ(gui__qt_show(nullptr), GUI_QT_STATUS_ARG);
}

// gui__qt_set_active(w, 0) hides and disables a widget but keeps the room it takes in its layout.
// The test checks this by comparing its neighbour's geometry before and after, once the layout has
// run again.
TEST(gui_qt_widgets, masking_keeps_the_place_in_the_layout)
{
    testApp();
    QWidget top;
    QHBoxLayout *row = new QHBoxLayout(&top);
    QPushButton *a = new QPushButton("a", &top), *b = new QPushButton("b", &top);
    row->addWidget(a);
    row->addWidget(b);
    top.resize(200, 40);
    top.show();
    // The events are processed first so that b has its real geometry before it is recorded.
    QApplication::processEvents();
    const QRect place = b->geometry();
    gui__qt_set_active(static_cast<QWidget *>(a), 0);
    QApplication::processEvents();
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->isEnabled());
    // activate() forces the layout to recompute now, so the check sees any shift the masking would
    // cause.
    top.layout()->activate();
    EXPECT_EQ(b->geometry(), place) << "the masked widget's place is kept";
    gui__qt_set_active(static_cast<QWidget *>(a), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->isEnabled());
    // gui__qt_set_sensitive changes only the enabled state, unlike set_active, which also changes
    // visibility.
    gui__qt_set_sensitive(static_cast<QWidget *>(a), 0);
    EXPECT_TRUE(a->isVisible()) << "sensitivity only enables";
    EXPECT_FALSE(a->isEnabled());
}

/* A widget masked before its window is first shown (a main window's tool
 * bar made insensitive while the window is built) is not shown with the
 * window, and keeps its place like one masked later. */
TEST(gui_qt_widgets, masking_before_the_window_shows_holds)
{
    testApp();
    QWidget early, late;
    QPushButton *a[2], *b[2];
    QWidget *tops[2] = {&early, &late};
    // Two identical windows are built; only the moment a is masked differs, before the first show
    // in early and after it in late.
    for (int i = 0; i < 2; i++) {
        QHBoxLayout *row = new QHBoxLayout(tops[i]);
        a[i] = new QPushButton("a", tops[i]);
        b[i] = new QPushButton("b", tops[i]);
        row->addWidget(a[i]);
        row->addWidget(b[i]);
        tops[i]->resize(200, 40);
    }
    gui__qt_set_active(static_cast<QWidget *>(a[0]), 0);
    early.show();
    late.show();
    QApplication::processEvents();
    gui__qt_set_active(static_cast<QWidget *>(a[1]), 0);
    QApplication::processEvents();
    EXPECT_FALSE(a[0]->isVisible());
    EXPECT_FALSE(a[0]->isEnabled());
    // Both layouts are recomputed before the geometries are compared, so neither check relies on a
    // pending layout pass.
    late.layout()->activate();
    early.layout()->activate();
    EXPECT_EQ(b[0]->geometry(), b[1]->geometry()) << "the same place as when masked later";
    gui__qt_set_active(static_cast<QWidget *>(a[0]), 1);
    EXPECT_TRUE(a[0]->isVisible());
    EXPECT_TRUE(a[0]->isEnabled());
}

// gui__qt_destroy hides a child widget but only schedules deletion of a top-level window. QPointer
// turns null once the window is really deleted, which lets the test see when that happens.
TEST(gui_qt_widgets, destroy_hides_a_child_and_defers_a_window)
{
    testApp();
    QPointer<QWidget> window = new QWidget;
    QLineEdit *edit = new QLineEdit(window);
    QWidget *child = new QWidget(window);
    window->show();
    child->show();
    gui__qt_destroy(static_cast<QWidget *>(child));
    EXPECT_TRUE(child->isHidden());
    QApplication::processEvents();
    EXPECT_FALSE(window.isNull()) << "a child is only hidden";
    window->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Focus may not reach the edit in every test environment, so the check on blocked signals only
    // runs when it did.
    const bool focused = QApplication::focusWidget() == edit;
    // If the window's focused line edit had its signals blocked before the deferred deletion,
    // focus-out signals from the dying window are kept from reaching handlers.
    gui__qt_destroy(static_cast<QWidget *>(window.data()));
    EXPECT_FALSE(window.isNull()) << "deletion waits for the event loop";
    if (focused) {
        EXPECT_TRUE(edit->signalsBlocked());
    }
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

// A close callback can be set only on a main window or dialog. The main window's inner form
// refuses it, and the geometry callback too, with GUI_QT_STATUS_ARG.
TEST(gui_qt_widgets, close_callback_only_for_windows_and_dialogs)
{
    testApp();
    void *mw = nullptr, *form = nullptr;
    ASSERT_EQ(gui__qt_create_main_window("m", 0, 0, &mw, &form), 0);
    EXPECT_EQ(gui__qt_set_close_callback(mw, nullptr, 3), 0);
    EXPECT_EQ(gui__qt_set_close_callback(form, nullptr, 3), GUI_QT_STATUS_ARG);
    EXPECT_EQ(gui__qt_set_geometry_callback(form, nullptr, 1), GUI_QT_STATUS_ARG);
    delete static_cast<QWidget *>(static_cast<QObject *>(mw));
}

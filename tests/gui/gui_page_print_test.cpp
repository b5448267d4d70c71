/* Printing a page window into a PDF file with given settings, the print
 * preview on Control+P, the tool bar's print icon, the wait cursor and the
 * cursors of elements. The first test keeps its PDF next to the test program
 * (build/tests/gui_page_print_a4.pdf) for a look. */
#include "../gen/gen_report_capture.h"
#include "gui_modal_answer.h"
#include "gui_page_p.h"
#include "gui_page_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <cstring>

namespace
{

/* The application's before-hook as start-up installs it, reduced to the
 * offer of each key press to the page layer. */
char key_hook(int input)
{
    // The type starts at -1, so a failed query cannot match the value 2 tested below.
    int type = -1, keysym = 0, state = 0;
    gui__qt_get_app_event_type(&type);
    // A call with input zero, or an event whose type is not 2, returns 1 at once without asking
    // the page layer. Only type 2 goes on to read the key symbol and the modifier state.
    if (!input || type != 2)
        return 1;
    gui__qt_get_app_event_keysym(&keysym);
    gui__qt_get_app_event_state(&state);
    // The event record is zero-initialised, so every field not set below stays zero when the page
    // layer reads it.
    gui_page_event_struc ev{};
    ev.type = type;
    ev.state = state;
    ev.keysym = keysym;
    // A true answer from the page layer gives 1 and a false one gives 0. The same record that
    // carries the key symbol is passed along with it.
    return gui__page_print_key_hook(keysym, &ev) ? 1 : 0;
}

/* A wide page window: a label, a button and a 400 x 150 drawing area. */
class PagePrint : public ::testing::Test
{
protected:
    // The drawing area's description lives in the fixture because the element table built in SetUp
    // points at it, and the page keeps using it for the whole test. The area is 400 by 150 and has
    // no routine.
    gui_page_draw_struc area{400, 150, nullptr, 0};
    // The record index stays -1 until gui__page_create_main fills it in SetUp.
    int pd = -1;
    void *shell = nullptr, *form = nullptr;

    // The print program is set to /usr/bin/lp here, and the first test reads it back. The element
    // table ends with a zeroed record.
    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "/usr/bin/lp");
        const gui_page_e_struc elements[] = {page_element(GUI_PAGE_E_LABELS, "title", nullptr, "Fixture window"),
                                             page_element(GUI_PAGE_E_BUTTON, "button", nullptr, "Press", 1),
                                             page_element(GUI_PAGE_E_DRAW, "area", &area), gui_page_e_struc{}};
        gui_page_struc p{};
        p.bg = -1;
        // The main page is 500 by 260. A failure here aborts SetUp, so no test body runs on a
        // missing page.
        ASSERT_EQ(gui__page_create_main("Print", "Print", 0, 500, 260, &p, elements, &pd, &shell, &form, 0), 0);
        settle();
    }
    void TearDown() override
    {
        // The before-hook is cleared before the page goes, so the hook installed by the Control+P
        // test never sees events of a destroyed page.
        zApp()->setBeforeHook(nullptr);
        gui__page_destroy(pd, 1);
        settle();
    }
    // Returns the inner widget, the fourth argument of gui__page_get_widget, of the named element.
    // A failed lookup records a test failure and returns the wrapper of a null handle.
    QWidget *widget(const char *name)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, nullptr, &w), 0);
        return zWidget(w);
    }
    int print_ex(const QString &path, int paper, int orientation = 0)
    {
        // The QByteArray holds the local 8-bit bytes of the path for the duration of the call,
        // since only its pointer is passed on.
        const QByteArray p = path.toLocal8Bit();
        // Only the orientation, the path and the paper code vary. Every other setting is zero, and
        // the third argument is fixed at 1.
        return gui__page_print_ex(pd, orientation, 1, p.constData(), nullptr, 0, 0, paper, 0, 0, 0, 0, 0, 0, 0);
    }
};

} // namespace

TEST_F(PagePrint, a_wide_window_prints_on_one_a4_landscape_page)
{
    // The global print options are copied before printing, so the byte comparison at the end can
    // show that one print leaves them as they were.
    const gui_page_print_opt_struc before = *gui_page_print_options();
    // No print has run yet in this process, so the defaults are still pending.
    EXPECT_EQ(before.defaults_pending, 1);
    EXPECT_STREQ(gui__page_get_print_prog(), "/usr/bin/lp");
    const QString path = QCoreApplication::applicationDirPath() + "/gui_page_print_a4.pdf";
    // Any file left by an earlier run is removed, so the checks below cannot pass on a stale PDF.
    QFile::remove(path);
    // Paper code 4 must yield the A4 media box checked below. The wide 500 by 260 window comes out
    // landscape without any forced orientation.
    ASSERT_EQ(print_ex(path, 4), 0);
    const QByteArray pdf = fileBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    EXPECT_TRUE(pdfLandscape(pdf));
    /* the A4 sheet in points, wider than tall */
    EXPECT_TRUE(
        QString::fromLatin1(pdf).contains(QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+84[12][.\\d]*\\s+595")))
        << "expected an A4 landscape media box";
    // Printing must not leave its settings in the global options, not even the pending-defaults
    // flag.
    EXPECT_EQ(std::memcmp(&before, gui_page_print_options(), sizeof(before)), 0);
}

TEST_F(PagePrint, forced_orientation_and_unknown_paper)
{
    QTemporaryDir dir;
    const QString portrait = dir.filePath("portrait.pdf");
    // Orientation 1 forces portrait even for this wide window, and pdfLandscape confirms the
    // result.
    ASSERT_EQ(print_ex(portrait, 8, 1), 0);
    EXPECT_FALSE(pdfLandscape(fileBytes(portrait)));

    // The snapshot is taken after the successful print, so the failing call alone is checked for
    // side effects on the options.
    const gui_page_print_opt_struc before = *gui_page_print_options();
    const QString none = dir.filePath("none.pdf");
    // The capture collects the messages written during the refused print, so their text can be
    // checked.
    report_capture cap;
    // Paper code 9 is refused with GUI_QT_STATUS_ARG. No file is created, and the options stay
    // unchanged.
    EXPECT_EQ(print_ex(none, 9), GUI_QT_STATUS_ARG);
    EXPECT_TRUE(cap.has("ERROR|Chosen paper size is not supported"));
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(std::memcmp(&before, gui_page_print_options(), sizeof(before)), 0);
}

/* Without a printer, printing to a printer writes the page into a PDF file
 * at home and says where. */
TEST_F(PagePrint, without_a_printer_the_page_goes_to_a_pdf_file_at_home)
{
    // The fallback to a PDF file only happens when no printer exists, so machines with printers
    // skip the test.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    QTemporaryDir home;
    const QByteArray old_home = qgetenv("HOME");
    // HOME is pointed at a temporary directory so that jox-print.pdf lands there. It is restored
    // before the first assertion, so a failing check cannot leave it changed.
    qputenv("HOME", home.path().toLocal8Bit());
    report_capture cap;
    // An empty path with the third argument 0 asks for a real printer instead of a file.
    const int st = gui__page_print_ex(pd, 0, 0, "", nullptr, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0);
    qputenv("HOME", old_home);
    ASSERT_EQ(st, 0);
    const QString path = QDir(home.path()).filePath("jox-print.pdf");
    EXPECT_TRUE(fileBytes(path).startsWith("%PDF-"));
    EXPECT_TRUE(cap.has("WARNING|No printer found: printed to " + path.toStdString())) << cap.all();
}

TEST_F(PagePrint, control_p_previews_the_focused_widget)
{
    // Without this hook, key presses never reach gui__page_print_key_hook, and Control+P would do
    // nothing.
    zApp()->setBeforeHook(key_hook);
    struct {
        const char *id;
        const char *target;
        Qt::KeyboardModifiers mods;
        bool preview, drawing;
    } cases[] = {
        {"drawing area", "area", Qt::ControlModifier, true, true},
        {"button", "button", Qt::ControlModifier, true, false},
        {"shifted P", "area", Qt::ControlModifier | Qt::ShiftModifier, true, true},
        {"plain p", "area", Qt::NoModifier, false, false},
    };
    // Control+P opens the preview whether or not Shift is held, and plain p opens none. The
    // drawing-area option is enabled only when the drawing area has the focus.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QWidget *target = widget(c.target);
        ASSERT_NE(target, nullptr);
        // The preview is taken from the focused widget, so each case moves the focus before
        // sending the key.
        target->setFocus();
        int previews = 0;
        bool drawing = false;
        QString caption;
        // A modal answer is registered only when a preview is expected. It closes every modal it
        // sees, so sendEvent returns instead of waiting on the dialog.
        if (c.preview)
            onModal([&](QWidget *w) {
                if (ZPrintPreview *d = qobject_cast<ZPrintPreview *>(w)) {
                    previews++;
                    drawing = d->optDrawArea->isEnabled();
                    caption = d->windowTitle();
                }
                w->close();
            });
        // The key text follows Shift, so the shifted case sends "P" and the others send "p".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_P, c.mods, c.mods & Qt::ShiftModifier ? "P" : "p");
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(previews, c.preview ? 1 : 0);
        EXPECT_EQ(drawing, c.drawing);
        if (c.preview) {
            EXPECT_EQ(caption, "Print Preview");
        }
    }
}

TEST_F(PagePrint, preview_of_a_page_or_one_drawing_area)
{
    // The flag starts true, so the page preview must actively report a disabled drawing-area
    // option.
    bool drawing = true;
    onModal([&](QWidget *w) {
        if (ZPrintPreview *d = qobject_cast<ZPrintPreview *>(w))
            drawing = d->optDrawArea->isEnabled();
        w->close();
    });
    // Printing the whole page opens a preview whose drawing-area option is disabled. Printing the
    // area element opens one with that option enabled.
    EXPECT_EQ(gui__page_print_page(pd), 0);
    EXPECT_FALSE(drawing);
    onModal([&](QWidget *w) {
        if (ZPrintPreview *d = qobject_cast<ZPrintPreview *>(w))
            drawing = d->optDrawArea->isEnabled();
        w->close();
    });
    EXPECT_EQ(gui__page_print_element(pd, "area"), 0);
    EXPECT_TRUE(drawing);
    report_capture cap;
    // A button cannot be printed on its own and is refused with GUI_PAGE_STATUS_ARG. The capture
    // takes the message.
    EXPECT_EQ(gui__page_print_element(pd, "button"), GUI_PAGE_STATUS_ARG);
}

TEST_F(PagePrint, cursors_of_one_element_or_all)
{
    // The page is shown before any cursor is set. The hidden case is tested separately below.
    gui__page_show(pd);
    settle();
    gui_x_cursor_struc hand{};
    hand.kind = 0;
    // Shape 58 must come out as Qt's pointing-hand cursor on the named element, while the drawing
    // area keeps its own cursor.
    hand.shape = 58;
    ASSERT_EQ(gui__page_set_cursor(pd, "button", &hand), 0);
    EXPECT_EQ(widget("button")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(widget("area")->cursor().shape(), Qt::PointingHandCursor);
    gui_x_cursor_struc move{};
    move.kind = 0;
    move.shape = 52;
    // A null name applies the cursor to every element of the page. Shape 52 must show as Qt's
    // size-all cursor on all three.
    ASSERT_EQ(gui__page_set_cursor(pd, nullptr, &move), 0);
    for (const char *name : {"title", "button", "area"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(widget(name)->cursor().shape(), Qt::SizeAllCursor);
    }
    void *c = nullptr;
    // Creating a cursor from the same description must return the very handle each element holds.
    // The loop compares it against every element record.
    ASSERT_EQ(gui__x_create_cursor(&move, &c), 0);
    for (int i = 0; i < gui_pages[pd].num_elements; i++)
        EXPECT_EQ(gui_pages[pd].elements[i].cursor, c);
    report_capture cap;
    // An unknown element name is refused with GUI_PAGE_STATUS_ARG.
    EXPECT_EQ(gui__page_set_cursor(pd, "nothing", &move), GUI_PAGE_STATUS_ARG);
}

TEST_F(PagePrint, a_cursor_given_while_the_page_is_hidden_shows_with_it)
{
    gui__page_hide(pd);
    settle();
    ASSERT_FALSE(widget("area")->isVisible());
    gui_x_cursor_struc hand{};
    hand.kind = 0;
    hand.shape = 58;
    // The cursor is accepted while the area is invisible, and it must be in place once the page is
    // shown again.
    ASSERT_EQ(gui__page_set_cursor(pd, "area", &hand), 0);
    gui__page_show(pd);
    settle();
    ASSERT_TRUE(widget("area")->isVisible());
    EXPECT_EQ(widget("area")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PagePrint, wait_cursor_comes_and_goes)
{
    settle();
    // The override cursor already in place is recorded, so the test does not assume there is none.
    QCursor *before = QApplication::overrideCursor();
    gui__page_set_watch_cursor(1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Turning the wait cursor off must bring back exactly the earlier override, which shows the
    // call pushes and pops one override.
    gui__page_set_watch_cursor(0);
    EXPECT_EQ(QApplication::overrideCursor(), before);
}

TEST(gui_page_print, tool_bar_shows_the_print_icon)
{
    testApp();
    // This test has no fixture, so it sets up the application and the page layer itself, here with
    // an empty print program.
    gui__page_init(nullptr, "");
    gui_page_struc p{};
    p.bg = -1;
    p.tool_bar = 3;
    // The pixmap directory is taken from the source tree, so the print icon can be loaded from the
    // installation files.
    std::snprintf(p.pixmap_dir, sizeof(p.pixmap_dir), "%s/installation/all/pixmaps", jox_test_source_dir());
    const gui_page_e_struc elements[] = {page_element(GUI_PAGE_E_LABELS, "a", nullptr, "a"), gui_page_e_struc{}};
    int pd = -1;
    void *shell = nullptr, *form = nullptr;
    ASSERT_EQ(gui__page_create_main("T", "T", 0, 200, 100, &p, elements, &pd, &shell, &form, 0), 0);
    // The tool bar's print button is found by its object name "print" among the shell's children.
    QAbstractButton *print = zWidget(shell)->findChild<QAbstractButton *>("print");
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->icon().isNull());
    // The icon's first available size must be 24 by 24. value(0) returns an empty QSize when there
    // are no sizes, which then fails the comparison.
    EXPECT_EQ(print->icon().availableSizes().value(0), QSize(24, 24));
    // The page is destroyed directly because no fixture TearDown runs for this test.
    gui__page_destroy(pd, 1);
    settle();
}

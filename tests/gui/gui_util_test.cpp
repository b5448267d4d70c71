/* Standard popups: the list chooser (empty list, middle button, joined
 * selection, visible rows, a list that cannot be filled), the colour grid, the
 * text entry, questions, the error box and the progress window. */
#include "gui_modal_answer.h"
#include "gui_page_fixture.h"
#include "gui_page_p.h"
#include "gui_test_app.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

// Each call of the ok routine, as "client:text", with "(null)" for a missing text.
std::vector<std::string> oks;
// Return value of note_ok; a nonzero value keeps the list popup open.
int ok_status = 0;
int note_ok(int client, const char *text)
{
    oks.push_back(std::to_string(client) + ":" + (text ? text : "(null)"));
    return ok_status;
}
int closes = 0;
int note_util_close(int)
{
    closes++;
    return 0;
}
std::vector<int> colors_chosen;
int note_color(int, int rrggbb)
{
    colors_chosen.push_back(rrggbb);
    return 0;
}

// SetUp makes a main page "Parent" with one label to own the popups, and TearDown destroys every
// non-dialog page newest first before resetting the page table.
class Util : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        oks.clear();
        ok_status = 0;
        closes = 0;
        colors_chosen.clear();
        gui_page_e_struc e{};
        e.type = GUI_PAGE_E_LABELS;
        e.name = "label";
        // -1 is given for both colours and for all four size limits.
        e.bg = e.fg = -1;
        e.text = "parent";
        e.min_height = e.max_height = e.min_width = e.max_width = -1;
        e.sensitive = 1;
        // The zeroed second element ends the element list.
        const gui_page_e_struc elems[2] = {e, {}};
        gui_page_struc p{};
        p.bg = -1;
        ASSERT_EQ(gui__page_create_main("Parent", "Parent", 0, 300, 200, &p, elems, &parent, nullptr, nullptr, 0), 0);
    }
    void TearDown() override
    {
        for (int pd = num_gui_pages - 1; pd >= 0; pd--)
            if (gui_pages[pd].busy && !gui_pages[pd].is_dialog)
                gui__page_destroy(pd, 1);
        settle();
        gui__page_init(nullptr, "");
    }
    /* The newest dialog page, -1 when there is none. */
    static int popup()
    {
        for (int pd = num_gui_pages - 1; pd >= 0; pd--)
            if (gui_pages[pd].busy && gui_pages[pd].is_dialog)
                return pd;
        return -1;
    }
    // The inner handle is the one converted to a Qt object; qobject_cast gives nullptr when the
    // widget has another type, which the callers assert on.
    template <typename T> static T *widget(int pd, const char *name)
    {
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, name, &outer, &inner), 0);
        return qobject_cast<T *>(zObject(inner));
    }
    static QListWidget *list_widget(int pd)
    {
        int ie = -1;
        EXPECT_EQ(gui__page_find_element(pd, "list", &ie), 0);
        // A list element keeps its list widget in ext.list.w_list rather than in the handles
        // widget() reads.
        return ie < 0 ? nullptr : qobject_cast<QListWidget *>(zObject(gui_pages[pd].elements[ie].ext.list.w_list));
    }
    static void click(int pd, const char *name)
    {
        QAbstractButton *b = widget<QAbstractButton>(pd, name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        // Settling after the click lets the button's handler and any page destruction finish
        // before the test checks.
        settle();
    }
    int parent = -1;
};

} // namespace

TEST_F(Util, list_popup_ok_without_selection_rings_and_closes)
{
    gui_util_list_ext_struc ext{};
    ext.title = "Choose";
    ext.ok_cb = note_ok;
    ext.close_cb = note_util_close;
    // No items, a count of 0 and client value 7.
    ASSERT_EQ(gui__util_list_popup(parent, nullptr, nullptr, 0, 7, &ext), 0);
    const int pd = popup();
    ASSERT_GE(pd, 0);
    QListWidget *list = list_widget(pd);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    click(pd, "ok");
    EXPECT_EQ(popup(), -1);
    // Ok with nothing chosen calls neither the ok routine nor the close routine, yet the popup is
    // gone.
    EXPECT_TRUE(oks.empty());
    EXPECT_EQ(closes, 0);
}

TEST_F(Util, list_popup_middle_button_needs_routine_and_label)
{
    // The middle button is enabled only when both a routine and a label are given; its label text
    // is checked only then.
    struct {
        const char *id;
        gui_util_text_rtn middle_cb;
        const char *label;
        bool shown;
    } cases[] = {
        {"label without routine", nullptr, "Apply", false},
        {"routine without label", note_ok, nullptr, false},
        {"both", note_ok, "Apply", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        gui_util_list_ext_struc ext{};
        ext.title = "Choose";
        ext.ok_cb = note_ok;
        ext.middle_cb = c.middle_cb;
        ext.middle_label = c.label;
        const char *items[] = {"a"};
        ASSERT_EQ(gui__util_list_popup(parent, nullptr, items, 1, 1, &ext), 0);
        const int pd = popup();
        QAbstractButton *middle = widget<QAbstractButton>(pd, "middle");
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->isEnabled(), c.shown);
        if (c.shown) {
            EXPECT_EQ(middle->text().trimmed(), QString("Apply"));
        }
        // Each case's popup is destroyed so popup() finds the next case's one.
        gui__page_destroy(pd, 1);
        settle();
    }
}

TEST_F(Util, list_popup_passes_the_selection_joined_and_closes)
{
    gui_util_list_ext_struc ext{};
    ext.title = "Choose";
    ext.ok_cb = note_ok;
    ext.sel_mode = 1;
    int selected[] = {0, 1};
    ext.selected = selected;
    ext.num_selected = 2;
    const char *items[] = {"a", "b", "c"};
    // Client value 5 with rows 0 and 1 preselected; num_visible is left at 0 by the zeroed struct.
    ASSERT_EQ(gui__util_list_popup(parent, nullptr, items, 3, 5, &ext), 0);
    const int pd = popup();
    ASSERT_GE(pd, 0);
    /* num_visible 0 gives 20 visible rows */
    ZListBox *list = static_cast<ZListBox *>(list_widget(pd));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->visibleRows, 20);
    /* a failing ok routine leaves the popup open */
    ok_status = 201001;
    click(pd, "ok");
    EXPECT_EQ(popup(), pd);
    ok_status = 0;
    click(pd, "ok");
    ASSERT_EQ(oks.size(), 2u);
    // The selected texts arrive joined by ';' after the client value.
    EXPECT_EQ(oks[1], "5:a;b");
    EXPECT_EQ(popup(), -1);
}

TEST_F(Util, list_popup_that_cannot_be_filled_is_destroyed)
{
    gui_util_list_ext_struc ext{};
    ext.title = "Choose";
    ext.ok_cb = note_ok;
    const char *items[] = {"a", nullptr};
    // A null item within the given count makes filling fail, and the popup is destroyed again.
    EXPECT_NE(gui__util_list_popup(parent, nullptr, items, 2, 1, &ext), 0);
    EXPECT_EQ(popup(), -1);
    /* a failed preselection leaves the popup */
    int selected[] = {9};
    ext.selected = selected;
    ext.num_selected = 1;
    // Preselecting index 9 of a one-item list fails, yet this popup remains open.
    EXPECT_NE(gui__util_list_popup(parent, nullptr, items, 1, 1, &ext), 0);
    EXPECT_GE(popup(), 0);
    /* arguments */
    gui_util_list_ext_struc no_ok{};
    // A missing ok routine or a negative item count is refused with the argument status.
    EXPECT_EQ(gui__util_list_popup(parent, nullptr, items, 1, 1, &no_ok), GUI_UTIL_STATUS_ARG);
    EXPECT_EQ(gui__util_list_popup(parent, nullptr, items, -1, 1, &ext), GUI_UTIL_STATUS_ARG);
}

TEST_F(Util, colour_grid_and_sorted_list)
{
    // Without a list the default colours fill a 5 by 5 grid; a given list ends at -1, so three
    // colours fill one column of three rows.
    struct {
        const char *id;
        std::vector<int> colors;
        size_t columns, rows;
    } cases[] = {
        {"default list", {}, 5, 5},
        {"three", {999999, 0, 505050, -1}, 1, 3},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        gui_util_color_ext_struc ext{};
        ext.title = "Colour";
        ext.ok_cb = note_color;
        ext.close_cb = note_util_close;
        std::vector<int> list = c.colors;
        // A null list asks the popup for its default colours.
        ext.color_list = list.empty() ? nullptr : list.data();
        ASSERT_EQ(gui__util_color_popup(parent, nullptr, 3, &ext), 0);
        const int pd = popup();
        ASSERT_GE(pd, 0);
        settle();
        std::set<int> xs, ys;
        std::vector<QAbstractButton *> buttons;
        // Columns and rows are counted as distinct x and y positions of the "col" buttons in
        // window coordinates.
        for (int i = 0; i < gui_pages[pd].num_elements; i++) {
            const gui_page_elem_struc &e = gui_pages[pd].elements[i];
            if (std::strcmp(e.name, "col") != 0)
                continue;
            QWidget *w = static_cast<QWidget *>(zObject(e.w_int));
            const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
            xs.insert(at.x());
            ys.insert(at.y());
            buttons.push_back(qobject_cast<QAbstractButton *>(w));
        }
        EXPECT_EQ(xs.size(), c.columns);
        EXPECT_EQ(ys.size(), c.rows);
        if (!list.empty()) {
            // The popup sorted the caller's array in place, ascending, with the -1 end mark kept
            // last.
            EXPECT_EQ(list, (std::vector<int>{0, 505050, 999999, -1}));
            ASSERT_EQ(buttons.size(), 3u);
            // After sorting, the third button is 999999, and clicking it passes that value to the
            // ok routine.
            buttons[2]->click();
            EXPECT_EQ(colors_chosen, std::vector<int>{999999});
        }
        click(pd, "close");
        EXPECT_EQ(popup(), -1);
    }
    // The close routine ran once for each case's close button.
    EXPECT_EQ(closes, 2);
    int empty[] = {-1};
    // A colour list holding only the -1 end mark is refused with the argument status.
    gui_util_color_ext_struc ext{"Colour", note_color, nullptr, empty};
    EXPECT_EQ(gui__util_color_popup(parent, nullptr, 3, &ext), GUI_UTIL_STATUS_ARG);
}

TEST_F(Util, text_popup_gives_the_text_or_nothing)
{
    // The answer is registered before the call because the text popup returns only once it has
    // been answered.
    onModal([](QWidget *w) {
        QLineEdit *e = w->findChild<QLineEdit *>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), QString("start"));
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        e->setText("  typed ");
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->text().trimmed() == "Ok")
                b->click();
    });
    char *text = nullptr;
    ASSERT_EQ(gui__util_text_popup(parent, nullptr, "Password", "Enter:", "start", nullptr, 1, nullptr, nullptr, 0,
                                   &text),
              0);
    ASSERT_NE(text, nullptr);
    // The typed text is returned with its blanks kept and belongs to the caller, who frees it with
    // GEN_FREE.
    EXPECT_STREQ(text, "  typed ");
    GEN_FREE(text);
    settle();
    onModal([](QWidget *w) { w->close(); });
    // A non-null start value shows that closing the popup writes nullptr.
    text = reinterpret_cast<char *>(1);
    ASSERT_EQ(gui__util_text_popup(parent, nullptr, "Name", "Name:", nullptr, "a guide", 1, nullptr, nullptr, 1, &text),
              0);
    EXPECT_EQ(text, nullptr);
    settle();
    EXPECT_EQ(popup(), -1);
}

TEST_F(Util, questions_give_the_button_chosen)
{
    struct {
        const char *id;
        int button; /* index among the box's buttons */
        int ok;
    } cases[] = {{"first", 0, 1}, {"second", 1, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        const int button = c.button;
        onModalOf<QMessageBox>([button](QMessageBox *box) {
            const QString want = button == 0 ? "Keep" : "Drop";
            for (QAbstractButton *b : box->buttons())
                if (b->text() == want)
                    b->click();
        });
        int ok = -1;
        ASSERT_EQ(gui__util_question(parent, "Keep it?", "Keep", "Drop", &ok), 0);
        EXPECT_EQ(ok, c.ok);
    }
    onModalOf<QMessageBox>([](QMessageBox *box) {
        EXPECT_EQ(box->buttons().size(), 2);
        for (QAbstractButton *b : box->buttons())
            if (b->text() == "Later")
                b->click();
    });
    int button = 7;
    // An empty middle label leaves two buttons; choosing the third label gives 2, and no parent
    // page (-1) is accepted.
    ASSERT_EQ(gui__util_question3(-1, "Save?", "Now", "", "Later", &button), 0);
    EXPECT_EQ(button, 2);
}

TEST_F(Util, error_box_shows_the_extended_text_unless_already_reported)
{
    const int status = 201001;
    bool shown = false;
    QString text;
    auto answer = [&shown, &text](QWidget *w) {
        shown = true;
        QMessageBox *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->buttons().value(0)->click();
    };
    onModal(answer);
    // The extended text is shown on a line after the message holding the status, then cleared.
    gen__err_ext_set(status, "%s", "the disk is full");
    gui__util_error_box(parent, status);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(text.contains("201001")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nthe disk is full")) << text.toStdString();
    EXPECT_EQ(gen__err_ext_get(status), nullptr);

    shown = false;
    onModal(answer);
    // GUI_UTIL_NO_TEXT marks the status as already reported: no box appears, but the extended text
    // is still cleared.
    gen__err_ext_set(status, "%s", GUI_UTIL_NO_TEXT);
    gui__util_error_box(parent, status);
    // Events are pumped so a box, if one were made, would appear and be answered.
    for (int i = 0; i < 30; i++)
        QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(gen__err_ext_get(status), nullptr);
    /* the viewer shows nothing without a parent page */
    gui__util_set_viewer_mode(1);
    gui__util_error_box(-1, status);
    gui__util_set_viewer_mode(0);
    for (int i = 0; i < 30; i++)
        QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    /* take the pending answer with a box that has nothing to say */
    gen__err_ext_set(status, "%s", "last");
    // The answer registered before the GUI_UTIL_NO_TEXT case is still pending and is used by this
    // box.
    gui__util_error_box(parent, status);
    EXPECT_TRUE(shown);
}

namespace
{
QProgressDialog *progress_dialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "progress")
            return qobject_cast<QProgressDialog *>(w);
    return nullptr;
}

int screen_width()
{
    return QGuiApplication::primaryScreen()->availableGeometry().width();
}
} // namespace

/* The first dialog of a process: an update before it does nothing, and a new
 * dialog opened at the right stands 324 pixels from the screen's right edge. */
TEST(gui_util_progress_DeathTest, first_dialog_of_a_process)
{
    // The threadsafe style runs the test in a fresh process, so no progress dialog exists yet when
    // the block starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testApp();
            bool ok = gui__util_progress_update("early", "main", 1, 1, 50) == 0 && progress_dialog() == nullptr;
            ok = ok && gui__util_progress_open("Reading", 0.0, 1, 0, 1) == 0;
            QProgressDialog *d = progress_dialog();
            ok = ok && d && d->pos().x() == screen_width() - 324 && d->pos().y() == 0;
            if (!ok)
                std::fprintf(stderr, "dialog at %d, screen %d\n", d ? d->pos().x() : -1, screen_width());
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Util, progress_percent_stays_inside_0_to_99_and_the_dialog_moves_right)
{
    ASSERT_EQ(gui__util_progress_init(), 0);
    QProgressDialog *d = progress_dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(gui__util_progress_open("Reading", 0.0, 1, 0, 1), 0);
    // The opened dialog stands 24 pixels left of the screen's right edge, counting its own width.
    EXPECT_EQ(d->pos().x(), screen_width() - d->geometry().width() - 24);
    struct {
        int percent, shown;
    } cases[] = {{100, 99}, {250, 99}, {-1, 0}, {42, 42}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.percent);
        ASSERT_EQ(gui__util_progress_update("Reading layer", "Job", 1, 1, c.percent), 0);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->value(), c.shown);
        EXPECT_EQ(d->windowTitle(), QString("Job"));
        EXPECT_EQ(d->labelText(), QString("Reading layer"));
    }
    // A missing title is refused with the argument status.
    EXPECT_EQ(gui__util_progress_update("x", nullptr, 1, 1, 5), GUI_UTIL_STATUS_ARG);
    // No cancel was pressed, so the query gives 0.
    EXPECT_EQ(gui__util_progress_cancelled(), 0);
    ASSERT_EQ(gui__util_progress_close(), 0);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(Util, lock_wait_shows_the_holders_until_break)
{
    const char *holders[] = {"anna", "ben"};
    // Started at 7 so the change to 1 made by Break is visible.
    int stop = 7;
    QStringList rows;
    QString message;
    // The lock wait runs its own loop until Break, so the reading and the click are queued to fire
    // inside that loop after 50 ms.
    QTimer::singleShot(50, [&rows, &message]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowTitle() != "Waiting")
                continue;
            if (QListWidget *l = w->findChild<QListWidget *>())
                for (int i = 0; i < l->count(); i++)
                    rows << l->item(i)->text();
            for (QLabel *label : w->findChildren<QLabel *>())
                if (label->text().startsWith("Locking"))
                    message = label->text();
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (b->text().trimmed() == "Break")
                    b->click();
        }
    });
    // The label that starts with "Locking" holds only the first text, and each holder gets one
    // list row.
    gui__util_lock_wait("Locking job demo", "\nCurrently Locked :", holders, 2, &stop, nullptr);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(rows, (QStringList{"anna", "ben"}));
    EXPECT_EQ(message, QString("Locking job demo"));
    settle();
    // No visible "Waiting" window remains after Break.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Waiting");
}

TEST_F(Util, element_readers)
{
    gui_util_list_ext_struc ext{};
    ext.title = "Choose";
    ext.ok_cb = note_ok;
    ext.sel_mode = 1;
    const char *items[] = {"first", "second"};
    ASSERT_EQ(gui__util_list_popup(parent, nullptr, items, 2, 1, &ext), 0);
    const int pd = popup();
    // A limit of 3 cuts "second" to "sec" within the 4-byte buffer.
    char buf[4];
    int data = 0;
    ASSERT_EQ(gui__util_get_list_text(pd, "list", buf, 3), 0);
    EXPECT_STREQ(buf, "");
    ASSERT_EQ(gui__util_get_list_data(pd, "list", &data), 0);
    // With nothing selected the text is empty and the data value is -2147483647.
    EXPECT_EQ(data, -2147483647);
    ASSERT_EQ(gui__page_list_select_pos(pd, "list", 1, 1), 0);
    ASSERT_EQ(gui__util_get_list_text(pd, "list", buf, 3), 0);
    EXPECT_STREQ(buf, "sec");
    ASSERT_EQ(gui__util_get_list_data(pd, "list", &data), 0);
    // With the second item selected the data value is its position, 1.
    EXPECT_EQ(data, 1);
    ASSERT_EQ(gui__page_list_select_pos(pd, "list", 0, 1), 0);
    ASSERT_EQ(gui__util_get_list_data(pd, "list", &data), 0);
    // A further selection at position 0 brings back the same value as no selection.
    EXPECT_EQ(data, -2147483647);
    int index = 0;
    // Reading an option from a list element is refused with the argument status.
    EXPECT_EQ(gui__util_get_option(pd, "list", &index), GUI_UTIL_STATUS_ARG);
}

/* The viewer's progress callback, the command language's mode predicates,
 * and the event loop's hooks: F1 opens the help document and Control+P the
 * print preview, both keeping the key from the window; a click runs inside
 * the "Execute..." progress, which the after-hook closes. */
#include "../gen/gen_report_capture.h"
#include "../gui/gui_modal_answer.h"
#include "../gui/gui_page_fixture.h"
#include "csn.h"
#include "gen.h"
#include "gui.h"
#include "jox.h"

#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>


TEST(jox_main_hooks, view_only_predicates_and_login)
{
    for (int code : {32, 44, 45, 0}) {
        EXPECT_EQ(jox__main_isvo(code), 1);
        EXPECT_EQ(jox__main_isdo(code), 0);
    }
    EXPECT_STREQ(jox__main_login_name(), "jox");
}

TEST(jox_main_hooks, progress_without_display_asks_no_stop)
{
    /* without a display the progress popup answers every call at once and
     * never reports a cancel */
    const int was = gui__x_no_display();
    gui__x_set_no_display(1);
    struct {
        const char *id;
        int ended, show;
        double position, total;
    } steps[] = {
        {"hidden progress", 0, 0, 10, 100},
        {"shown opens and updates", 0, 1, 33.5, 100},
        {"past the end", 0, 1, 250, 200},
        {"ended closes", 1, 1, 0, 0},
        {"ended again", 1, 1, 0, 0},
    };
    for (auto &s : steps) {
        SCOPED_TRACE(s.id);
        int stop = 7;
        EXPECT_EQ(jox__main_progress("Reading", 0, s.ended, s.position, s.total, "", 0, s.show, 1, &stop), E_OK);
        EXPECT_EQ(stop, 0);
    }
    gui__x_set_no_display(was);
}

/* ---- the event loop's hooks, checked by what they do to events ---- */

namespace
{

std::vector<std::string> opened; /* documents handed to the desktop */
int note_open(const char *what)
{
    opened.push_back(what);
    return 0;
}

int keys_seen = 0, clicks_seen = 0;
bool execute_open_in_click = false;

/* Whether the before-hook's "Execute..." progress frame is open now. */
bool execute_frame_open()
{
    report_capture cap;
    progress_step_open("Execute...", 100, 0, __FILE__, __LINE__, nullptr);
    return !cap.has("progress_step_open error");
}

int note_input(int, const char *, gui_page_resp_struc *resp)
{
    if (!resp || !resp->event)
        return 0;
    if (resp->event->type == 2)
        keys_seen++;
    if (resp->event->type == 4) {
        clicks_seen++;
        execute_open_in_click = execute_frame_open();
    }
    return 0;
}

/* A window with a drawing area whose input routine counts what reaches it,
 * under the loop's two hooks. */
class Hooks : public ::testing::Test
{
protected:
    gui_page_draw_struc area{300, 120, note_input, 0};
    int pd = -1;
    std::string dir;
    gui_util_open_rtn old_open = nullptr;

    void SetUp() override
    {
        char tmpl[] = "/tmp/jox_hooks_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        /* a home of our own before anything reads the user directory (the
         * one of before comes back after) */
        const char *was = std::getenv("KAVRO_HOME");
        had_home = was != nullptr;
        old_home = was ? was : "";
        setenv("KAVRO_HOME", dir.c_str(), 1);
        testApp();
        /* the page table once per program, never under a started viewer's
         * pages (another suite of this program may have started it) */
        static bool page_inited = false;
        const jox_clipb_struc *main = jox__clipb_record(1);
        if (!page_inited && !(main && main->page >= 0))
            gui__page_init(nullptr, "");
        page_inited = true;
        old_viewer_mode = gui__util_viewer_mode();
        const gui_page_e_struc elements[] = {page_element(GUI_PAGE_E_DRAW, "area", &area), gui_page_e_struc{}};
        gui_page_struc p{};
        p.bg = -1;
        void *shell = nullptr, *form = nullptr;
        ASSERT_EQ(gui__page_create_main("Hooks", "Hooks", 0, 320, 160, &p, elements, &pd, &shell, &form, 0), 0);
        ASSERT_EQ(gui__page_show(pd), 0);
        settle();
        std::ofstream(dir + "/jox.pdf") << "%PDF-1.4\n";
        gui__util_set_viewer_mode(1);
        ASSERT_EQ(gui__util_help_init(dir.c_str()), E_OK);
        old_open = gui__util_set_open_rtn(note_open);
        opened.clear();
        keys_seen = clicks_seen = 0;
        zApp()->setBeforeHook(jox__main_event_before);
        zApp()->setAfterHook(jox__main_event_after);
    }
    void TearDown() override
    {
        zApp()->setBeforeHook(nullptr);
        zApp()->setAfterHook(nullptr);
        gui__util_set_open_rtn(old_open);
        gui__util_set_viewer_mode(old_viewer_mode);
        gui__page_destroy(pd, 1);
        settle();
        /* when nothing had read the user folder before us, it is read into
         * our home, which goes now: the next suite reads it again */
        const bool home_ours = std::string(csn__fwutil_get_user_dir()).rfind(dir, 0) == 0;
        std::filesystem::remove_all(dir);
        if (had_home)
            setenv("KAVRO_HOME", old_home.c_str(), 1);
        else
            unsetenv("KAVRO_HOME");
        if (home_ours)
            csn__fwutil_reset();
    }
    bool had_home = false;
    std::string old_home;
    int old_viewer_mode = 0;
    QWidget *drawing()
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd, "area", nullptr, &w), 0);
        return zWidget(w);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods, const QString &text)
    {
        QWidget *target = drawing();
        target->setFocus();
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &press);
        settle();
    }
};

} // namespace

TEST_F(Hooks, f1_opens_the_help_document_and_the_key_goes_no_further)
{
    key(Qt::Key_F1, Qt::NoModifier, "");
    EXPECT_EQ(opened, std::vector<std::string>{dir + "/jox.pdf"});
    EXPECT_EQ(keys_seen, 0);
    key(Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(keys_seen, 1) << "other keys reach the window";
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Hooks, control_p_shows_the_print_preview_and_the_key_goes_no_further)
{
    int previews = 0;
    onModal([&](QWidget *w) {
        if (qobject_cast<ZPrintPreview *>(w))
            previews++;
        w->close();
    });
    key(Qt::Key_P, Qt::ControlModifier, "p");
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(keys_seen, 0);
    key(Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_EQ(keys_seen, 1) << "a plain p reaches the window";
}

TEST_F(Hooks, a_click_runs_inside_the_execute_progress_that_the_after_hook_closes)
{
    QWidget *area = drawing();
    execute_open_in_click = false;
    sendMouse(area, QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_EQ(clicks_seen, 1);
    EXPECT_TRUE(execute_open_in_click) << "the click is handled inside \"Execute...\"";
    EXPECT_FALSE(execute_frame_open()) << "the after-hook closed it";
    /* many clicks leave no frames behind */
    report_capture cap;
    for (int i = 0; i < 60; i++) {
        sendMouse(area, QEvent::MouseButtonPress, QPoint(20, 20));
        sendMouse(area, QEvent::MouseButtonRelease, QPoint(20, 20));
    }
    EXPECT_FALSE(cap.has("progress_open_frame error")) << cap.all();
}

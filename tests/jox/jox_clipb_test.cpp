/* The job browser and opening jobs, offscreen, on copies of the sample job:
 * the window start-up builds, the list titles and the filter bar, the icons
 * of a job's contents at their cells of the drawing area, a click framing
 * one, double clicks, "Go up", the filters, the refusals of "Entity
 * attributes", the listener's refills, the clock, and jobs opened from a
 * folder, a compressed job, tar and zip archives and files of no known kind. */
#include "../gen/gen_test_util.h"
#include "../gui/gui_modal_answer.h"
#include "../gui/gui_test_app.h"
#include "jox_edt_fixture.h"
#include "../test_tmpdir.h"
#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "jox.h"
#include "wox.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QScrollBar>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string demo_src = std::string(JOX_SOURCE_DIR) + "/samples/demo";
std::string clipb_work; /* a private folder for this program's copies */

/* Runs a shell command of the test's own (never with outside input). */
int sh(const std::string &cmd)
{
    return std::system(cmd.c_str());
}

int pd_main()
{
    int pd = -1;
    EXPECT_EQ(jox__clipb_main_pd(&pd), E_OK);
    return pd;
}

std::string label(const char *name)
{
    void *outer = nullptr, *inner = nullptr;
    EXPECT_EQ(gui__page_get_widget(pd_main(), name, &outer, &inner), E_OK);
    QWidget *w = zWidget(inner ? inner : outer);
    return w ? w->property("text").toString().toStdString() : "<none>";
}

void clipb_settle()
{
    for (int i = 0; i < 3; i++) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

/* The log file, where commands are journalled. */
std::string read_log()
{
    char link[64], path[LEN_PATH + 1] = "";
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", gen__log_fd());
    const ssize_t n = gen__log_fd() >= 0 ? ::readlink(link, path, sizeof(path) - 1) : -1;
    if (n <= 0)
        return "";
    path[n] = '\0';
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const jox_clipb_struc *win()
{
    return jox__clipb_record(1);
}

/* Takes every job out of memory. */
void close_all()
{
    char **names = nullptr;
    int num = 0;
    ASSERT_EQ(jox__db_list_jobs(&names, &num), E_OK);
    for (int i = 0; i < num; i++)
        jox__db_close_job(names[i]);
    gen__str_list_free(names, num);
}

class Browser : public ::testing::Test
{
protected:
    /* The viewer as every fixture of this program starts it, with its main
     * window shown, no job open and a copy of the sample job of its own. */
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(edt_fx::start_toolkit());
        clipb_work = edt_fx::work();
        edt_fx::close_jobs();
        ASSERT_EQ(jox__clipb_show_main(), E_OK);
        clipb_settle();
        if (!fs::exists(clipb_work + "/demo"))
            sh("cp -r '" + demo_src + "' '" + clipb_work + "/demo'");
    }
    /* the jobs these tests opened go with them */
    static void TearDownTestSuite() { edt_fx::close_jobs(); }
    void TearDown() override { clipb_settle(); }

    /* Opens the copy of the sample job from its folder. */
    void open_demo()
    {
        std::string p = clipb_work + "/demo/";
        std::vector<char> buf(p.begin(), p.end());
        buf.push_back('\0');
        ASSERT_EQ(jox__db_open_path(buf.data()), E_OK);
        clipb_settle();
    }

    int draw_pixel(int x, int y)
    {
        void *da = nullptr;
        EXPECT_EQ(gui__page_get_widget(pd_main(), "draw", nullptr, &da), E_OK);
        ZDrawArea *d = static_cast<ZDrawArea *>(zWidget(da));
        return d->pixmap.pixel(x, y) & 0xffffff;
    }
};

TEST_F(Browser, a_start_without_a_job_shows_the_empty_jobs_list)
{
    ASSERT_NE(win(), nullptr);
    /* as at start-up, whatever ran before */
    close_all();
    clipb_settle();
    EXPECT_EQ(win()->type, CLIPB_TYPE_JOBS);
    EXPECT_EQ(label("clipb_title"), "0 Database Jobs");
    void *shell = nullptr;
    ASSERT_EQ(jox__clipb_main_widget(&shell), E_OK);
    EXPECT_EQ(zWidget(shell)->window()->windowTitle().toStdString(), "HXT++ Viewer [Main Window]");
    /* date, two blanks, the time without seconds */
    const std::string t = label("time");
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t.substr(t.size() - 7, 2), "  ");
    EXPECT_EQ(t[t.size() - 3], ':');
}

/* The loop's timer keeps the clock: its first tick after the window is built
 * writes the date and time, a second one within the minute leaves the field
 * alone. (It must run before any other tick of this program.) */
TEST_F(Browser, the_loop_timer_writes_the_clock_at_most_once_a_minute)
{
    const int pd = pd_main();
    const gui_page_res_struc res[1] = {{"text", (intptr_t) "marker"}};
    ASSERT_EQ(gui__page_set_values(pd, "time", 1, nullptr, res, 1), E_OK);
    /* a minute since the last tick whatever ticked before this test */
    static long long now = 0;
    now = (long long)std::time(nullptr);
    ASSERT_EQ(jox__clipb_set_clock([] { return now; }), E_OK);
    jox__main_timer();
    const std::string t = label("time");
    ASSERT_NE(t, "marker");
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t.substr(t.size() - 7, 2), "  ");
    EXPECT_EQ(t[t.size() - 3], ':');
    ASSERT_EQ(gui__page_set_values(pd, "time", 1, nullptr, res, 1), E_OK);
    jox__main_timer();
    EXPECT_EQ(label("time"), "marker");
    now += 60;
    jox__main_timer();
    EXPECT_NE(label("time"), "marker") << "a minute later";
    ASSERT_EQ(jox__clipb_set_clock(nullptr), E_OK);
    ASSERT_EQ(jox__clipb_show_time(), E_OK) << "the clock back for the other tests";
}

TEST_F(Browser, a_job_folder_shows_its_contents_at_the_layout_cells)
{
    open_demo();
    ASSERT_EQ(win()->type, CLIPB_TYPE_STEPS) << "the sample job has one step";
    EXPECT_EQ(label("clipb_title"), "Job : demo, Steps List");
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    clipb_settle();
    EXPECT_EQ(label("clipb_title"), "Job : demo");
    int sens = -1;
    ASSERT_EQ(gui__page_get_sensitive(pd_main(), "filter_form", &sens), E_OK);
    EXPECT_EQ(sens, 0) << "the filter bar is off in a job's contents";
    EXPECT_EQ(win()->num_elem, 5);

    /* the icons' fill colours at their cells: cell width is the widest of the
     * pixmap and the longest title ("attributes") */
    int tw = 0, th = 0;
    ASSERT_EQ(gui__x_text_extent("cbr12", "attributes", &tw, &th), E_OK);
    const int cell_w = tw > 40 ? tw : 40;
    const int fills[5] = {0x2080a0, 0x20a040, 0xc08020, 0x808080, 0x4060a0};
    const int centre_dy[5] = {6, 16, 16, 16, 10};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        const int x = 20 + i * (cell_w + 20);
        EXPECT_EQ(draw_pixel(x + 20, 20 + centre_dy[i]), fills[i]);
    }

    /* a click frames the steps icon in the selection colour */
    const int x1 = 20 + (cell_w + 20);
    const auto frame = [&] {
        std::vector<int> v;
        for (int y = 14; y < 20 + 32 + 6; y++)
            for (int x = x1 - 5; x < x1 - 1; x++)
                v.push_back(draw_pixel(x, y));
        return v;
    };
    const std::vector<int> before = frame();
    void *da = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd_main(), "draw", nullptr, &da), E_OK);
    QWidget *area = zWidget(da);
    sendMouse(area, QEvent::MouseButtonPress, QPoint(x1 + 20, 36));
    sendMouse(area, QEvent::MouseButtonRelease, QPoint(x1 + 20, 36));
    clipb_settle();
    const std::vector<int> after = frame();
    EXPECT_NE(after, before) << "the selection frame appears beside the icon";
    EXPECT_NE(std::count(after.begin(), after.end(), gui__x_color_pixel(990000) & 0xffffff), 0)
        << "framed in the selection colour";
    int count = 0;
    char **titles = nullptr;
    int *udata = nullptr;
    ASSERT_EQ(gui__pixb_get_selected(win()->bid, &count, &titles, &udata), E_OK);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(titles[0], "steps");
    GEN_FREE(titles[0]);
    GEN_FREE(titles);
    if (udata)
        GEN_FREE(udata);
}

TEST_F(Browser, go_up_and_double_click_move_between_lists)
{
    open_demo();
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(win()->type, CLIPB_TYPE_JOB);
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    EXPECT_EQ(win()->type, CLIPB_TYPE_JOB) << "contents only ring the bell";
    ASSERT_EQ(jox__clipb_open_elem(1, "steps"), E_OK);
    /* the one step opened through "open_entity" in an editor */
    int pcb = NULL_DID, edt_num = -1;
    ASSERT_EQ(jox__db_get_entity_id(win()->last_job, "pcb", DML_ENT_TYPE_STP, 0, &pcb), E_OK);
    ASSERT_EQ(edt__data_find_stp(pcb, &edt_num), E_OK);
    EXPECT_GE(edt_num, 0);
    EXPECT_EQ(win()->type, CLIPB_TYPE_STEPS);
    EXPECT_EQ(label("clipb_title"), "Job : demo, Steps List");
    EXPECT_EQ(win()->num_elem, 1);
    EXPECT_EQ(jox__clipb_descend(1, "symbols"), JOX_CLIPB_STATUS_NAV);
    /* the opening was journalled as a command with its fields */
    EXPECT_NE(read_log().find("open_entity,job=demo,type=step,name=pcb,iconic=no"), std::string::npos);
}

TEST_F(Browser, entity_attributes_need_a_selection_and_attributes)
{
    open_demo();
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(jox__clipb_descend(1, "symbols"), E_OK);
    EXPECT_EQ(jox__clipb_attributes(1), JOX_CLIPB_STATUS_NO_SEL);
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(jox__clipb_descend(1, "stackups"), E_OK);
    EXPECT_EQ(jox__clipb_attributes(1), JOX_CLIPB_STATUS_NO_ATTR);
}

TEST_F(Browser, filters_apply_per_list_and_reset_with_another_job)
{
    open_demo();
    ASSERT_EQ(win()->type, CLIPB_TYPE_STEPS);
    const int job = win()->ent;
    ASSERT_EQ(jox__clipb_set_filter(1, "a*", "*", "*"), E_OK);
    EXPECT_EQ(win()->num_elem, 0) << "pcb does not start with a";
    ASSERT_EQ(jox__clipb_set_filter(1, "p*", "*", "*"), E_OK);
    EXPECT_EQ(win()->num_elem, 1);
    ASSERT_EQ(jox__clipb_set_filter(1, "  ", "*", "*"), E_OK);
    EXPECT_STREQ(win()->wild[CLIPB_TYPE_STEPS], "*") << "an empty filter is *";
    ASSERT_EQ(jox__clipb_set_filter(1, "p*", "*", "*"), E_OK);
    /* the jobs list keeps its own filter when another job is shown */
    ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_JOBS, NULL_DID), E_OK);
    ASSERT_EQ(jox__clipb_set_filter(1, "d*", "*", "*"), E_OK);
    EXPECT_EQ(win()->num_elem, 1);
    ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_STEPS, job), E_OK);
    EXPECT_STREQ(win()->wild[CLIPB_TYPE_STEPS], "p*") << "same job: the filter stays";
    /* a new job id resets the lists' filters, not the jobs list's */
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "other", ROOT_ID, 0, &other), E_OK);
    ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_STEPS, other), E_OK);
    EXPECT_STREQ(win()->wild[CLIPB_TYPE_STEPS], "*");
    EXPECT_STREQ(win()->wild[CLIPB_TYPE_JOBS], "d*");
    ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_JOBS, NULL_DID), E_OK);
    ASSERT_EQ(jox__clipb_set_filter(1, "*", "*", "*"), E_OK);
    ASSERT_EQ(jox__db_close_job("other"), E_OK);
}

/* Applying the filter a list already has refills nothing: the title, which
 * every refill writes, stays as it was marked. */
TEST_F(Browser, the_same_filter_twice_refills_once)
{
    open_demo();
    ASSERT_EQ(win()->type, CLIPB_TYPE_STEPS);
    const int pd = pd_main();
    const gui_page_res_struc res[1] = {{"text", (intptr_t) "marker"}};
    ASSERT_EQ(jox__clipb_set_filter(1, "p*", "*", "*"), E_OK);
    ASSERT_EQ(gui__page_set_values(pd, "clipb_title", 1, nullptr, res, 1), E_OK);
    ASSERT_EQ(jox__clipb_set_filter(1, " p* ", "*", "*"), E_OK);
    EXPECT_EQ(label("clipb_title"), "marker") << "same filter: no refill";
    ASSERT_EQ(jox__clipb_set_filter(1, "*", "*", "*"), E_OK);
    EXPECT_EQ(label("clipb_title"), "Job : demo, Steps List") << "a new filter refills";
    close_all();
}

/* A list that cannot be filled leaves the window on its old list; a filter
 * whose refill fails is taken back. */
TEST_F(Browser, failed_refills_keep_the_old_list_and_filter)
{
    open_demo();
    ASSERT_EQ(win()->type, CLIPB_TYPE_STEPS);
    const int job = win()->ent;
    const int no_job = 999999;
    EXPECT_NE(jox__clipb_set(1, CLIPB_TYPE_SYMBOLS, no_job), E_OK);
    EXPECT_EQ(win()->type, CLIPB_TYPE_STEPS);
    EXPECT_EQ(win()->ent, job);
    EXPECT_EQ(win()->last_job, job);
    EXPECT_EQ(label("clipb_title"), "Job : demo, Steps List");
    /* the window's job gone without a notice: the filter's refill fails */
    jox_clipb_struc *w = const_cast<jox_clipb_struc *>(win());
    w->ent = w->last_job = no_job;
    EXPECT_NE(jox__clipb_set_filter(1, "q*", "*", "*"), E_OK);
    EXPECT_STREQ(win()->wild[CLIPB_TYPE_STEPS], "*");
    char shown[100] = "";
    ASSERT_EQ(gui__page_get_text(pd_main(), "filter_name", shown, sizeof(shown)), E_OK);
    EXPECT_STREQ(shown, "*");
    w->ent = w->last_job = job;
    close_all();
}

/* Entering a job from a scrolled jobs list and closing it again shows the
 * jobs list at the row where it was left. */
TEST_F(Browser, the_jobs_list_comes_back_at_its_old_row)
{
    close_all(); /* only the jobs made here are listed */
    static char names[40][8];
    for (int i = 0; i < 40; i++) {
        std::snprintf(names[i], sizeof(names[i]), "j%02d", i);
        int id = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, names[i], ROOT_ID, 0, &id), E_OK);
    }
    ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_JOBS, NULL_DID), E_OK);
    clipb_settle();
    ASSERT_EQ(win()->num_elem, 40);
    void *vs = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd_main(), "vs", nullptr, &vs), E_OK);
    QScrollBar *bar = qobject_cast<QScrollBar *>(zWidget(vs));
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->maximum(), 2) << "the list must be taller than the window";
    bar->setValue(2);
    clipb_settle();
    int row = -1;
    ASSERT_EQ(gui__pixb_get_start_row(win()->bid, &row), E_OK);
    ASSERT_EQ(row, 2);
    ASSERT_EQ(jox__clipb_open_elem(1, "j17"), E_OK);
    ASSERT_EQ(win()->type, CLIPB_TYPE_JOB);
    ASSERT_EQ(gui__pixb_get_start_row(win()->bid, &row), E_OK);
    EXPECT_EQ(row, 0) << "the job's contents start at the top";
    ASSERT_EQ(jox__db_close_job("j17"), E_OK);
    clipb_settle();
    EXPECT_EQ(win()->type, CLIPB_TYPE_JOBS);
    ASSERT_EQ(gui__pixb_get_start_row(win()->bid, &row), E_OK);
    EXPECT_EQ(row, 2);
    close_all();
}

TEST_F(Browser, the_listener_refills_a_shown_steps_list_unless_the_flag_is_off)
{
    open_demo();
    ASSERT_EQ(win()->type, CLIPB_TYPE_STEPS);
    const int job = win()->ent;
    ASSERT_EQ(win()->num_elem, 1);
    int stp = NULL_DID;
    ASSERT_EQ(jox__clipb_set_update(0), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "quiet", job, 0, &stp), E_OK);
    EXPECT_EQ(win()->num_elem, 1) << "update flag off: no refill";
    ASSERT_EQ(jox__clipb_set_update(1), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "added", job, 0, &stp), E_OK);
    EXPECT_EQ(win()->num_elem, 3);
}

TEST_F(Browser, closing_the_shown_job_returns_to_the_jobs_list)
{
    open_demo();
    ASSERT_EQ(jox__db_close_job("demo"), E_OK);
    clipb_settle();
    EXPECT_EQ(win()->type, CLIPB_TYPE_JOBS);
    EXPECT_EQ(label("clipb_title"), "0 Database Jobs");
    EXPECT_EQ(jox__db_close_job("demo"), JOX_MAIN_STATUS_NOT_OPEN);
    EXPECT_STREQ(gen__err_ext_get(JOX_MAIN_STATUS_NOT_OPEN), "job was not opened - demo");
}

TEST_F(Browser, the_clock_changes_at_most_once_a_minute)
{
    ASSERT_EQ(jox__clipb_tick(), E_OK); /* may write */
    const int pd = pd_main();
    const gui_page_res_struc res[1] = {{"text", (intptr_t) "marker"}};
    ASSERT_EQ(gui__page_set_values(pd, "time", 1, nullptr, res, 1), E_OK);
    ASSERT_EQ(jox__clipb_tick(), E_OK);
    EXPECT_EQ(label("time"), "marker");
    ASSERT_EQ(jox__clipb_show_time(), E_OK) << "the clock back for the other tests";
}

/* The viewer windows titled so, closed again. */
int close_windows(const char *title)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) {
            n++;
            w->close();
        }
    clipb_settle();
    return n;
}

/* A user file goes to the desktop program only when the user says "Open" and
 * the file cannot run itself; every other way ends in the "User File
 * Viewer". The desktop program is replaced by a script that notes its
 * arguments. */
TEST_F(Browser, a_user_file_opens_in_a_desktop_program_only_when_confirmed)
{
    open_demo();
    const std::string user = clipb_work + "/demo/user";
    fs::create_directories(user);
    const std::string calls = clipb_work + "/opener_calls";
    const std::string opener = clipb_work + "/opener";
    const auto write_opener = [&](int code) {
        std::ofstream(opener) << "#!/bin/sh\necho \"$#:$1\" >> '" << calls << "'\nexit " << code << "\n";
        chmod(opener.c_str(), 0700);
    };
    std::ofstream(user + "/notes.txt") << "plain notes\n";
    std::ofstream(user + "/run.sh") << "#!/bin/sh\necho hi\n";
    std::ofstream(user + "/tool") << "binary";
    chmod((user + "/tool").c_str(), 0755);
    std::ofstream(user + "/viewer.desktop") << "[Desktop Entry]\nExec=x\n";
    jox__clipb_set_desktop_program(opener.c_str());
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(jox__clipb_descend(1, "user"), E_OK);
    EXPECT_EQ(win()->num_elem, 4);
    struct {
        const char *id, *file;
        const char *answer; /* button clicked, null: no question may come */
        int code;           /* the opener's exit code */
        bool opener_called, viewer;
    } cases[] = {
        {"confirmed", "notes.txt", "Open", 0, true, false},
        {"no program took it", "notes.txt", "Open", 3, true, true},
        {"declined", "notes.txt", "View", 0, false, true},
        {"script", "run.sh", nullptr, 0, false, true},
        {"executable", "tool", nullptr, 0, false, true},
        {"desktop entry", "viewer.desktop", nullptr, 0, false, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove(calls);
        write_opener(c.code);
        if (c.answer) {
            bool asked = false;
            const std::string answer = c.answer;
            onModalOf<QMessageBox>([&asked, answer](QMessageBox *box) {
                asked = true;
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QString::fromStdString(answer))
                        b->click();
            });
            ASSERT_EQ(jox__clipb_open_elem(1, c.file), E_OK);
            clipb_settle();
            EXPECT_TRUE(asked);
        } else {
            const NoModal unasked;
            ASSERT_EQ(jox__clipb_open_elem(1, c.file), E_OK);
            clipb_settle();
        }
        const std::string path = user + "/" + c.file;
        EXPECT_EQ(read_file(calls), c.opener_called ? "1:" + path + "\n" : "");
        EXPECT_EQ(close_windows("User File Viewer"), c.viewer ? 1 : 0);
    }
    jox__clipb_set_desktop_program(nullptr);
    close_all();
}

/* ---- opening jobs from files ---- */

struct archive_case {
    const char *id;
    const char *make; /* command making "in" from the folder "demo" in the work folder */
    const char *file;
};

class Archives : public Browser, public ::testing::WithParamInterface<archive_case>
{
};

TEST_P(Archives, an_archive_becomes_the_job_in_a_new_private_folder)
{
    const archive_case &c = GetParam();
    ASSERT_EQ(sh("cd '" + clipb_work + "' && " + c.make + " >/dev/null 2>&1"), 0);
    std::string p = clipb_work + "/" + c.file;
    std::vector<char> buf(p.begin(), p.end());
    buf.push_back('\0');
    ASSERT_EQ(jox__db_open_path(buf.data()), E_OK);
    int jobid = NULL_DID;
    ASSERT_EQ(jox__db_get_job_id("demo", &jobid), E_OK);
    char dir[LEN_PATH + 1] = "";
    ASSERT_EQ(csn__fwutil_job_path("demo", dir), E_OK);
    const fs::path folder = fs::path(dir).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::path(clipb_work + "/tmp"));
    EXPECT_NE(folder.filename().string().find("tmp_view_job"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(win()->type, CLIPB_TYPE_STEPS);
    close_all();
}

INSTANTIATE_TEST_SUITE_P(kinds, Archives,
                         ::testing::Values(archive_case{"tgz", "tar czf demo.tgz demo", "demo.tgz"},
                                           archive_case{"tar", "tar cf demo.tar demo", "demo.tar"},
                                           archive_case{"zip", "zip -qr demo.zip demo", "demo.zip"}),
                         [](const auto &info) { return std::string(info.param.id); });

TEST_F(Browser, files_that_are_no_job_fail_and_leave_no_folder)
{
    const auto folders = [] {
        int n = 0;
        for (auto &e : fs::directory_iterator(clipb_work + "/tmp"))
            n += e.path().filename().string().find("tmp_view_job") != std::string::npos;
        return n;
    };
    const int before = folders();
    ASSERT_EQ(sh("cd '" + clipb_work + "' && mkdir -p two/a two/b && tar cf two.tar -C two a b && echo hi > notes.txt"),
              0);
    struct {
        const char *file;
        int status;
        const char *text;
    } cases[] = {{"two.tar", JOX_DB_STATUS_ARCHIVE, nullptr}, {"notes.txt", JOX_DB_STATUS_NOT_JOB, "Path: "}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::string p = clipb_work + "/" + c.file;
        std::vector<char> buf(p.begin(), p.end());
        buf.push_back('\0');
        EXPECT_EQ(jox__db_open_path(buf.data()), c.status);
        if (c.text) {
            EXPECT_EQ(std::string(gen__err_ext_get(c.status)), c.text + p);
        }
    }
    EXPECT_EQ(folders(), before);
    /* a broken tar fails even though its folder exists */
    ASSERT_EQ(sh("cd '" + clipb_work + "' && printf 'not a tar' > bad.tar"), 0);
    std::string p = clipb_work + "/bad.tar";
    EXPECT_NE(jox__db_open_path(p.data()), E_OK);
    EXPECT_EQ(folders(), before);
}

/* A compressed HXT++(X) file becomes the job named after the file given,
 * made a legal name before it enters the job list. */
TEST_F(Browser, a_compressed_xml_file_becomes_the_job_of_its_legal_name)
{
    const std::string xml = std::string(JOX_SOURCE_DIR) + "/tests/data/iol/hxtx/board.xml";
    ASSERT_EQ(sh("gzip -c '" + xml + "' > '" + clipb_work + "/odd name.xml.gz'"), 0);
    std::string p = clipb_work + "/odd name.xml.gz";
    ASSERT_EQ(jox__db_open_path(p.data()), E_OK);
    int id = NULL_DID;
    EXPECT_EQ(jox__db_get_job_id("odd-name", &id), E_OK);
    EXPECT_NE(id, NULL_DID);
    char dir[LEN_PATH + 1] = "";
    EXPECT_EQ(csn__fwutil_job_path("odd-name", dir), E_OK);
    EXPECT_NE(std::string(dir).find("tmp_view_job"), std::string::npos) << dir;
    close_all();
}

/* The job pages' listener is on again after a job read that failed as after
 * one that worked: a change then asks for a new Windows menu. */
TEST_F(Browser, the_pages_listener_is_on_again_after_every_read)
{
    const std::string bad = std::string(JOX_SOURCE_DIR) + "/tests/data/iol/malformed/newer";
    ASSERT_EQ(sh("cp -r '" + bad + "' '" + clipb_work + "/newer'"), 0);
    int serial = 0;
    wox_page_menu_item_struc *menu = nullptr;
    for (const char *job : {"newer", "demo"}) {
        SCOPED_TRACE(job);
        std::string p = clipb_work + "/" + job;
        const int status = jox__db_open_path(p.data());
        EXPECT_EQ(status == E_OK, std::string(job) == "demo");
        clipb_settle();
        ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
        ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
        ASSERT_EQ(menu, nullptr) << "nothing changed since the last menu";
        /* an empty job with its attribute table, as the Windows menu wants */
        ASSERT_EQ(jox__db_create_xml_job("listened", (clipb_work + "/listened").c_str()), E_OK);
        ASSERT_EQ(wox__page_win_menu_get(&serial, &menu), E_OK);
        EXPECT_NE(menu, nullptr) << "the listener marked the menu for rebuilding";
        ASSERT_EQ(jox__db_close_job("listened"), E_OK);
    }
    close_all();
}

/* A BOM template opens nothing; a job's user list never makes the folder. */
TEST_F(Browser, templates_open_nothing_and_the_user_list_makes_no_folder)
{
    open_demo();
    fs::remove_all(clipb_work + "/demo/user");
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(jox__clipb_descend(1, "user"), E_OK);
    EXPECT_EQ(win()->num_elem, 0);
    EXPECT_FALSE(fs::exists(clipb_work + "/demo/user"));
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(jox__clipb_descend(1, "bom templates"), E_OK);
    ASSERT_EQ(win()->type, CLIPB_TYPE_BOM_TEMPLATES);
    EXPECT_EQ(jox__clipb_open_elem(1, "any"), E_OK);
    EXPECT_EQ(win()->type, CLIPB_TYPE_BOM_TEMPLATES);
    close_all();
}

TEST_F(Browser, a_second_path_closes_the_first_job)
{
    open_demo();
    ASSERT_EQ(sh("cp -r '" + clipb_work + "/demo' '" + clipb_work + "/second'"), 0);
    std::string p = clipb_work + "/second";
    ASSERT_EQ(jox__db_open_path(p.data()), E_OK);
    int id = NULL_DID;
    EXPECT_EQ(jox__db_get_job_id("demo", &id), JOX_MAIN_STATUS_NOT_OPEN);
    EXPECT_EQ(jox__db_get_job_id("second", &id), E_OK);
    EXPECT_EQ(label("clipb_title"), "Job : second, Steps List");
    close_all();
}

/* ---- failures shown to the user ---- */

/* The main window's menu bar. */
ZMenuBar *menu_bar()
{
    void *shell = nullptr;
    EXPECT_EQ(jox__clipb_main_widget(&shell), E_OK);
    QWidget *w = zWidget(shell);
    return w ? w->window()->findChild<ZMenuBar *>() : nullptr;
}

/* The text of the message box a user action opens (closed again), empty
 * when none opens. */
template <class F> std::string box_of(F action)
{
    std::string shown;
    onModalOf<QMessageBox>([&shown](QMessageBox *box) {
        shown = box->text().toStdString();
        box->accept();
    });
    testing::internal::CaptureStderr();
    action();
    clipb_settle();
    testing::internal::GetCapturedStderr();
    return shown;
}

/* The text the error box shows for a status. */
std::string status_text(int status)
{
    char buf[1000] = "";
    gen__err_status_text(status, buf);
    return gen__nls_nlst(buf);
}

/* A double click on "attributes" in a job's contents fails: the failure
 * reaches the user as a message box with the status text. */
TEST_F(Browser, a_failed_double_click_shows_its_status_in_a_message_box)
{
    open_demo();
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    ASSERT_EQ(win()->type, CLIPB_TYPE_JOB);
    testing::internal::CaptureStderr();
    const int status = jox__clipb_open_elem(1, "attributes");
    gen__err_ext_reset();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(status, E_OK) << "the viewer opens no job attributes";
    int tw = 0, th = 0;
    ASSERT_EQ(gui__x_text_extent("cbr12", "attributes", &tw, &th), E_OK);
    const int cell_w = tw > 40 ? tw : 40;
    const QPoint at(20 + 3 * (cell_w + 20) + 20, 36);
    void *da = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd_main(), "draw", nullptr, &da), E_OK);
    QWidget *area = zWidget(da);
    const std::string shown = box_of([&] {
        sendMouse(area, QEvent::MouseButtonPress, at);
        sendMouse(area, QEvent::MouseButtonRelease, at);
        sendMouse(area, QEvent::MouseButtonDblClick, at);
        sendMouse(area, QEvent::MouseButtonRelease, at);
    });
    ASSERT_FALSE(shown.empty()) << "no message box";
    EXPECT_EQ(shown.rfind(status_text(status), 0), 0u) << shown;
    /* the installation's catalogue gives module, number and text; the
     * extended text follows on its own line, in the box and in the log */
    const std::string expected = "jox-112052-The entity's file does not exist\nPath: " + clipb_work + "/demo/misc/userattr";
    EXPECT_EQ(shown, expected);
    EXPECT_NE(read_log().find(expected), std::string::npos);
    EXPECT_EQ(win()->type, CLIPB_TYPE_JOB);
    close_all();
}

/* "&Open" with "Accept Dir" on a folder that holds no job (an empty one, or
 * one of other files): a message box names the folder, the job that was
 * open stays open and the jobs list and its title stay as they were. */
TEST_F(Browser, a_folder_without_a_job_is_refused_and_changes_nothing)
{
    close_all();
    open_demo();
    ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_JOBS, NULL_DID), E_OK);
    clipb_settle();
    ASSERT_EQ(win()->num_elem, 1);
    ASSERT_EQ(label("clipb_title"), "1 Database Jobs");
    fs::create_directories(clipb_work + "/empty");
    fs::create_directories(clipb_work + "/other");
    std::ofstream(clipb_work + "/other/notes.txt") << "no job here\n";
    ZMenuBar *bar = menu_bar();
    ASSERT_NE(bar, nullptr);
    QAction *open = bar->findItem(103);
    if (open == nullptr)
        for (QAction *a : bar->window()->findChildren<QAction *>())
            if (a->text() == "&Open" || a->text() == "Open")
                open = a;
    ASSERT_NE(open, nullptr);
    for (const char *folder : {"empty", "other"}) {
        SCOPED_TRACE(folder);
        const std::string dir = clipb_work + "/" + folder;
        std::string shown, start_dir, start_dir_shown;
        onModalOf<QFileDialog>([&, dir](QFileDialog *d) {
            /* the directory row names the folder "Accept Dir" would take */
            for (QLineEdit *e : d->findChildren<QLineEdit *>())
                if (e->isReadOnly())
                    start_dir_shown = e->text().toStdString();
            start_dir = d->directory().absolutePath().toStdString();
            d->setDirectory(QString::fromStdString(dir));
            /* the box that follows the dialog */
            onModalOf<QMessageBox>([&shown](QMessageBox *box) {
                shown = box->text().toStdString();
                box->accept();
            });
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text() == "Accept Dir")
                    b->click();
        });
        testing::internal::CaptureStderr();
        open->trigger();
        clipb_settle();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, status_text(JOX_DB_STATUS_NO_PATH) + "\nDirectory: " + dir);
        EXPECT_FALSE(start_dir.empty());
        EXPECT_EQ(start_dir_shown, start_dir);
        int id = NULL_DID;
        EXPECT_EQ(jox__db_get_job_id("demo", &id), E_OK) << "the open job stays";
        EXPECT_EQ(jox__db_get_job_id(folder, &id), JOX_MAIN_STATUS_NOT_OPEN);
        gen__err_ext_reset();
        EXPECT_EQ(win()->type, CLIPB_TYPE_JOBS);
        EXPECT_EQ(win()->num_elem, 1);
        EXPECT_EQ(label("clipb_title"), "1 Database Jobs");
    }
    close_all();
    clipb_settle();
    EXPECT_EQ(label("clipb_title"), std::to_string(win()->num_elem) + " Database Jobs");
}

/* The filter bar in a job's contents is masked, keeping its place: the
 * drawing area below stays where it is in the steps list; after "Go up" as
 * after any other way into the contents. */
TEST_F(Browser, the_filter_bar_is_masked_in_place_in_a_jobs_contents)
{
    open_demo();
    ASSERT_EQ(win()->type, CLIPB_TYPE_STEPS);
    void *bar = nullptr, *da = nullptr;
    ASSERT_EQ(gui__page_get_widget(pd_main(), "filter_form", &bar, nullptr), E_OK);
    ASSERT_EQ(gui__page_get_widget(pd_main(), "draw", nullptr, &da), E_OK);
    QWidget *b = zWidget(bar), *area = zWidget(da);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isEnabled());
    const int top = area->mapTo(area->window(), QPoint(0, 0)).y();
    ASSERT_EQ(jox__clipb_go_up(1), E_OK);
    clipb_settle();
    ASSERT_EQ(win()->type, CLIPB_TYPE_JOB);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(area->mapTo(area->window(), QPoint(0, 0)).y(), top) << "the bar keeps its place";
    ASSERT_EQ(jox__clipb_descend(1, "steps"), E_OK);
    clipb_settle();
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isEnabled());
    close_all();
}

/* The item of a Windows menu reached as the user reaches it: the pointer moves
 * onto the bar's Windows entry (which rebuilds the menu), then down the
 * labels of the path through the submenus. Null when one is missing. */
QAction *windows_item(ZMenuBar *bar, int entry_id, const std::vector<std::string> &path)
{
    auto entry = [bar, entry_id]() -> QAction * {
        for (QAction *a : bar->actions())
            if (a->data().isValid() && a->data().toInt() == entry_id)
                return a;
        return nullptr;
    };
    if (entry() == nullptr)
        return nullptr;
    /* off every entry first, so that the move onto it is a new hover */
    sendMouse(bar, QEvent::MouseMove, QPoint(bar->width() - 2, bar->height() / 2), Qt::NoButton);
    sendMouse(bar, QEvent::MouseMove, bar->actionGeometry(entry()).center(), Qt::NoButton);
    clipb_settle();
    QMenu *menu = entry() ? entry()->menu() : nullptr;
    QAction *found = nullptr;
    for (const std::string &label : path) {
        if (menu == nullptr)
            return nullptr;
        found = nullptr;
        for (QAction *a : menu->actions())
            if (a->text().toStdString() == label)
                found = a;
        if (found == nullptr)
            return nullptr;
        menu = found->menu();
    }
    return found;
}

/* The caption of every shown window. */
std::vector<std::string> shown_windows()
{
    std::vector<std::string> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->windowTitle().isEmpty())
            shown.push_back(w->windowTitle().toStdString());
    return shown;
}

bool is_shown(const std::string &caption)
{
    const std::vector<std::string> all = shown_windows();
    return std::find(all.begin(), all.end(), caption) != all.end();
}

/* Hides the shown windows of that caption. */
void hide_windows(const std::string &caption)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().toStdString() == caption)
            w->hide();
    clipb_settle();
}

/* The entries of a job in the Windows menu of the job browser and of an
 * editor, each chosen from the menu as the user chooses it: "job" shows the
 * job's contents in the browser, "matrix" its matrix page, "attributes" the
 * User Attributes page (or, for a job without the file, a box that says
 * so), "steps" > pcb the step's editor. */
TEST_F(Browser, windows_menu_entries_open_their_entities)
{
    close_all();
    open_demo();
    const std::string editor = "HXT++ Viewer: demo [Step: pcb]";
    const std::string attr_file = clipb_work + "/demo/misc/userattr";
    const std::string attr_page = "User Attributes (Job - demo)";
    ASSERT_TRUE(is_shown(editor)) << "the job's one step opens with it";
    /* the editor's bar is looked up anew: its window goes and comes back */
    auto editor_bar = [](int *edt_num_p) -> ZMenuBar * {
        int job = NULL_DID, pcb = NULL_DID;
        *edt_num_p = -1;
        if (jox__db_get_job_id("demo", &job) != E_OK ||
            jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &pcb) != E_OK ||
            edt__data_find_stp(pcb, edt_num_p) != E_OK || *edt_num_p < 0)
            return nullptr;
        void *bar = nullptr;
        if (gui__page_get_widget(edt__data_rec(*edt_num_p)->page, "menubar", nullptr, &bar) != E_OK)
            return nullptr;
        return static_cast<ZMenuBar *>(zWidget(bar));
    };
    const struct {
        const char *id;
        bool editor;
        int entry;
    } bars[] = {{"editor", true, 9}, {"browser", false, 5}};
    for (const auto &c : bars) {
        SCOPED_TRACE(c.id);
        int edt_num = -1;
        const struct {
            ZMenuBar *bar;
            int entry;
        } b = {c.editor ? editor_bar(&edt_num) : menu_bar(), c.entry};
        ASSERT_NE(b.bar, nullptr);
        auto choose = [&](const std::vector<std::string> &path) {
            QAction *item = windows_item(b.bar, b.entry, path);
            EXPECT_NE(item, nullptr) << path.back();
            if (item)
                item->trigger();
            clipb_settle();
        };

        /* job: the browser leaves the jobs list for the job's contents */
        ASSERT_EQ(jox__clipb_set(1, CLIPB_TYPE_JOBS, NULL_DID), E_OK);
        clipb_settle();
        choose({"demo", "job"});
        EXPECT_EQ(win()->type, CLIPB_TYPE_JOB);
        EXPECT_EQ(label("clipb_title"), "Job : demo");

        /* matrix */
        hide_windows("Job demo Matrix");
        choose({"demo", "matrix"});
        EXPECT_TRUE(is_shown("Job demo Matrix"));

        /* attributes of a job without the file: a box names the file */
        fs::remove(attr_file);
        std::string shown = box_of([&] { choose({"demo", "attributes"}); });
        EXPECT_EQ(shown, status_text(WOX_PAGE_STATUS_NO_FILE) + "\nPath: " + attr_file);
        EXPECT_FALSE(is_shown(attr_page));
        gen__err_ext_reset();
        /* and with it, the page shows the file */
        std::ofstream(attr_file) << "FORCE_LIB=NO\n";
        {
            NoModal no_box;
            choose({"demo", "attributes"});
        }
        EXPECT_TRUE(is_shown(attr_page));
        hide_windows(attr_page);
        fs::remove(attr_file);

        /* steps > pcb: the step's editor, opened again when closed */
        if (!c.editor) {
            editor_bar(&edt_num);
            ASSERT_GE(edt_num, 0);
            ASSERT_EQ(edt__data_close(edt_num), E_OK);
            clipb_settle();
            ASSERT_FALSE(is_shown(editor));
        }
        choose({"demo", "steps", "pcb"});
        EXPECT_TRUE(is_shown(editor));
    }
    close_all();
}

/* The Windows menu is built anew each time the pointer reaches its entry after
 * a change: another job opened in place of the first one is listed instead. */
TEST_F(Browser, windows_menu_follows_the_job_open)
{
    close_all();
    open_demo();
    ZMenuBar *bar = menu_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(windows_item(bar, 5, {"demo", "job"}), nullptr);
    const std::string other = clipb_work + "/demo_other";
    if (!fs::exists(other))
        sh("cp -r '" + demo_src + "' '" + other + "'");
    ASSERT_EQ(edt_fx::open_job_folder(other), E_OK);
    clipb_settle();
    EXPECT_NE(windows_item(bar, 5, {"demo_other", "job"}), nullptr);
    EXPECT_EQ(windows_item(bar, 5, {"demo", "job"}), nullptr);
    close_all();
}

} // namespace

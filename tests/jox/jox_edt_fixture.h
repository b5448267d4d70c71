/* An editor window for the tests of the window and its tools, offscreen: the
 * viewer started once per program with its own home and temporary folder, a
 * copy of the sample job opened, and pcb shown by "open_entity" before each
 * test (with no user colours file); helpers that find widgets, press them,
 * save the drawing areas and read the journal lines an action wrote. */
#ifndef JOX_TESTS_JOX_EDT_FIXTURE_H
#define JOX_TESTS_JOX_EDT_FIXTURE_H

#include "../gui/gui_test_app.h"
#include "../test_tmpdir.h"
#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "jox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace edt_fx {

namespace fs = std::filesystem;

/* The folder of this test program's files. */
inline std::string &work()
{
    static std::string dir;
    return dir;
}

inline void settle()
{
    for (int i = 0; i < 3; i++) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

/* Runs a line of the job-level commands quietly. */
inline int run_line(const std::string &line)
{
    testing::internal::CaptureStderr();
    const int status = gen__line_run(line.c_str(), GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr, -1);
    testing::internal::GetCapturedStderr();
    return status;
}

inline std::string log_path()
{
    char link[64], path[LEN_PATH + 1] = "";
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", gen__log_fd());
    const ssize_t n = gen__log_fd() >= 0 ? ::readlink(link, path, sizeof(path) - 1) : -1;
    if (n > 0)
        path[n] = '\0';
    return n > 0 ? path : "";
}

/* The user's colours file. */
inline std::string colors_file()
{
    char path[LEN_PATH + 1] = "";
    EXPECT_EQ(csn__fwutil_get_path(1, "colors", path, sizeof(path)), E_OK);
    return path;
}

/* The bytes of a file from offset on. */
inline std::string file_from(const std::string &path, std::uintmax_t offset)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg((std::streamoff)offset);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/* Runs an action; gives its status and the journal lines written meanwhile.
 * The log keeps only its newer half when it grows past its limit, so the
 * lines are those after the log's last bytes before the action, wherever
 * the trimming left them. */
template <class F> int journal_of(F f, std::string *lines)
{
    const std::string path = log_path();
    const std::uintmax_t before = fs::exists(path) ? fs::file_size(path) : 0;
    const std::uintmax_t keep = std::min<std::uintmax_t>(before, 4096);
    const std::string tail = file_from(path, before - keep).substr(0, (size_t)keep);
    testing::internal::CaptureStderr();
    const int status = f();
    gen__log_flush_line();
    testing::internal::GetCapturedStderr();
    std::string now = file_from(path, before - keep);
    if (now.compare(0, tail.size(), tail) == 0) {
        *lines = now.substr(tail.size());
        return status;
    }
    now = file_from(path, 0);
    const size_t at = tail.empty() ? std::string::npos : now.find(tail);
    *lines = at == std::string::npos ? now : now.substr(at + tail.size());
    return status;
}

/* The installation the viewer starts with: the checkout's, or, for the
 * window tests of the editor, whose jobs make every attribute definition
 * they use themselves, the same without its system attribute definitions
 * (links to the checkout's files but "all/sysattr" under work()). */
inline std::string test_installation()
{
    const fs::path inst = fs::path(JOX_SOURCE_DIR) / "installation";
#ifndef JOX_TEST_EDIR_WITHOUT_SYSATTR
    return inst.string();
#else
    const fs::path copy = fs::path(work()) / "installation";
    fs::create_directories(copy / "all");
    for (const auto &e : fs::directory_iterator(inst))
        if (e.path().filename() != "all")
            fs::create_directory_symlink(e.path(), copy / e.path().filename());
    for (const auto &e : fs::directory_iterator(inst / "all"))
        if (e.path().filename() != "sysattr")
            fs::create_symlink(e.path(), copy / "all" / e.path().filename());
    return copy.string();
#endif
}

/* Starts the viewer's toolkit once per program (every fixture that needs a
 * started viewer comes here, in any order): its own home and temporary
 * folder under work(), the initialisation chain, the modules and the job
 * browser's main window (not shown). */
inline void start_toolkit()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char tmpl[] = "/tmp/jox_edt_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    work() = tmpl;
    test_remove_at_exit(work());
    fs::create_directories(work() + "/tmp");
    fs::create_directories(work() + "/home");
    /* before anything reads the user's folder (start-up would point it
     * into the installation, which programs running side by side share) */
    setenv("KAVRO_HOME", (work() + "/home").c_str(), 1);
    setenv("JOX_EDIR", test_installation().c_str(), 1);
    setenv("JOX_TMP", (work() + "/tmp").c_str(), 1);
    testApp();
    csn__ver_set("08", "02", "81", "29Mar09", "154735");
    char a0[] = "jox";
    char *av[] = {a0, nullptr};
    int file_type = -1;
    ASSERT_EQ(jox__main_job_path(1, av, &file_type), E_OK);
    setenv("KAVRO_HOME", (work() + "/home").c_str(), 1);
    ASSERT_EQ(jox__main_init(), E_OK);
    ASSERT_EQ(jox__main_modules_init(), E_OK);
    ASSERT_EQ(jox__main_browser_init(), E_OK);
    ASSERT_EQ(jox__clipb_create_main(), E_OK);
    settle();
    ASSERT_EQ(colors_file().rfind(work(), 0), 0u) << colors_file();
}

/* Opens the job in a folder as the viewer opens a path it is given, what
 * the opening writes on stderr kept out of the test's output; the status. */
inline int open_job_folder(const std::string &folder)
{
    std::string p = folder + "/";
    std::vector<char> buf(p.begin(), p.end());
    buf.push_back('\0');
    testing::internal::CaptureStderr();
    const int status = jox__db_open_path(buf.data());
    testing::internal::GetCapturedStderr();
    return status;
}

/* Starts the viewer once per program and opens the editors' copy of the
 * sample job when it is not open (the job browser's tests close every job
 * before and after them). */
inline void start_viewer(int *job_p, int *pcb_p)
{
    *job_p = *pcb_p = NULL_DID;
    ASSERT_NO_FATAL_FAILURE(start_toolkit());
    /* the job-level commands, when a test without the viewer's start-up
     * unregistered them */
    int cnum = -1;
    if (gen__line_find_do("open_entity", GEN_LINE_GROUP_NULL, 1, 0, &cnum) != E_OK) {
        ASSERT_EQ(jox__comm_register_job(), E_OK);
    }
    int job = NULL_DID, pcb = NULL_DID;
    if (jox__db_get_job_id("demo", &job) != E_OK || !VALID_ID(job)) {
        const std::string copy = work() + "/edt/demo";
        if (!fs::exists(copy)) {
            fs::create_directories(work() + "/edt");
            fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", copy, fs::copy_options::recursive);
        }
        ASSERT_EQ(open_job_folder(copy), E_OK);
        ASSERT_EQ(jox__db_get_job_id("demo", &job), E_OK);
    }
    ASSERT_EQ(jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &pcb), E_OK);
    *job_p = job;
    *pcb_p = pcb;
}

/* Closes every open job. */
inline void close_jobs()
{
    char **names = nullptr;
    int num = 0;
    if (jox__db_list_jobs(&names, &num) != E_OK)
        return;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (int i = 0; i < num; i++)
        jox__db_close_job(names[i]);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    gen__str_list_free(names, num);
    settle();
}

class Editor : public ::testing::Test
{
protected:
    int JOB = NULL_DID, PCB = NULL_DID;
    int edt_num = -1;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_viewer(&JOB, &PCB));
        ASSERT_NE(PCB, NULL_DID);
        fs::remove(colors_file());
        ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        keep_origin(PCB);
        settle();
    }
    void TearDown() override
    {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        /* the features a test selected in the shared job go with it */
        if (edt__data_rec(edt_num)) {
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
            edt__data_close(edt_num);
        }
        /* the origin is kept with the step: the next test's editor starts
         * from the one this test found */
        if (kept_stp != NULL_DID && IS_STP(kept_stp))
            dml__stp_origin_set(kept_stp, kept_origin[0], kept_origin[1]);
        kept_stp = NULL_DID;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        settle();
    }

    /* The step's origin as the test found it, put back at its end. */
    int kept_stp = NULL_DID;
    int kept_origin[2] = {0, 0};
    void keep_origin(int stpid)
    {
        kept_stp = NULL_DID;
        if (dml__stp_origin_get(stpid, &kept_origin[0], &kept_origin[1]) == E_OK)
            kept_stp = stpid;
    }

    edt_struc *edt()
    {
        return edt__data_rec(edt_num);
    }
    jox_edt_win_struc *win()
    {
        return jox__edt_win(edt_num);
    }
    int pd()
    {
        return edt()->page;
    }
    QWidget *widget(const char *name, int page = -2)
    {
        void *outer = nullptr, *inner = nullptr;
        EXPECT_EQ(gui__page_get_widget(page == -2 ? pd() : page, name, &outer, &inner), E_OK) << name;
        return zWidget(inner ? inner : outer);
    }
    QAbstractButton *button(const char *name, int page)
    {
        return qobject_cast<QAbstractButton *>(widget(name, page));
    }
    /* The button of an option element's choice. */
    QAbstractButton *choice(int page, const char *name, int index)
    {
        void *b = nullptr;
        EXPECT_EQ(gui__page_get_option_button(&b, page, name, index), E_OK) << name;
        return qobject_cast<QAbstractButton *>(zWidget(b));
    }
    /* The text a widget shows. */
    std::string text_of(const char *name, int page = -2)
    {
        QWidget *w = widget(name, page);
        return w ? w->property("text").toString().toStdString() : "<none>";
    }
    /* The text of a page element as the toolkit gives it. */
    std::string field_text(int page, const char *name)
    {
        char buf[200] = "";
        EXPECT_EQ(gui__page_get_text(page, name, buf, sizeof(buf)), E_OK) << name;
        return buf;
    }
    bool shown(int page)
    {
        int flag = 0;
        EXPECT_EQ(gui__page_is_shown(page, &flag), E_OK);
        return flag != 0;
    }
    /* A drawing area saved as a picture and read back. */
    QImage saved(const char *name)
    {
        const std::string path = work() + "/tmp/" + name + ".xpm";
        fs::remove(path);
        EXPECT_EQ(gui__page_draw_save(pd(), name, path.c_str()), E_OK);
        return QImage(QString::fromStdString(path));
    }
    static QRgb plane0()
    {
        int pixel = 0;
        EXPECT_EQ(gui__x_plane_color(0, &pixel), E_OK);
        return (QRgb)pixel;
    }
    static gui_page_resp_struc option_resp(std::initializer_list<int> opts)
    {
        gui_page_resp_struc r{};
        for (int o : opts)
            r.r.opt.opts[r.r.opt.num++] = o;
        return r;
    }
    /* Runs an action; gives its status and the journal lines written meanwhile. */
    template <class F> int journal(F f, std::string *lines)
    {
        return journal_of(f, lines);
    }
    /* Clicks a button; gives the journal lines the click wrote. */
    void click(QAbstractButton *b, std::string *lines)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(journal(
                      [&] {
                          b->click();
                          return E_OK;
                      },
                      lines),
                  E_OK);
    }
    /* Runs a line of editor commands in this editor; the response stays the
     * command language's. */
    int run_edt(const std::string &line, std::string *lines = nullptr, std::string *response = nullptr)
    {
        std::string ignored;
        char *resp = nullptr;
        const int status = journal(
            [&] { return gen__line_run(line.c_str(), edt_num, 0, nullptr, nullptr, 0, &resp, -1); },
            lines ? lines : &ignored);
        if (response)
            *response = resp ? resp : "<none>";
        return status;
    }
};

/* The number of lines of a journal text that contain a word. */
inline int count_of(const std::string &lines, const std::string &word)
{
    int n = 0;
    for (size_t p = lines.find(word); p != std::string::npos; p = lines.find(word, p + 1))
        n++;
    return n;
}

} // namespace edt_fx

#endif

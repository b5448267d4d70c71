/* The desktop's shell services, the error sound's players, the service
 * wrapper, the alarm and the column and size helpers of the runtime library,
 * with fixture programs first on PATH. */
#include "gen.h"
#include "gen_report_capture.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

/* An environment variable set for a scope, then given back its value. */
struct env_guard {
    // name and old hold the variable and its earlier value; had records whether it existed at all,
    // so the destructor can remove a variable that was absent instead of leaving it set to an
    // empty text.
    std::string name, old;
    bool had;
    // had is computed in the initializer list, before the constructor body calls setenv, so it
    // reflects the environment as it was before the guard.
    env_guard(const char *n, const std::string &value) : name(n), had(std::getenv(n) != nullptr)
    {
        // The value is copied into old before setenv runs, because setenv may change the storage
        // that the pointer from getenv points into.
        if (had)
            old = std::getenv(n);
        setenv(n, value.c_str(), 1);
    }
    // If the variable existed, its old value is put back; otherwise it is unset, so a later getenv
    // returns null again.
    ~env_guard()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

/* A folder of fixture programs put first on PATH for the test's life. */
struct path_fixture {
    test_dir dir;
    std::string saved_path;
    // If PATH is unset, saved_path is empty, and the destructor then leaves PATH set to an empty
    // text rather than unset.
    path_fixture() : saved_path(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        // The fixture folder goes before the saved PATH, so a fixture named like a machine
        // program, such as "paplay", is found ahead of the real one.
        setenv("PATH", (dir.path + ":" + saved_path).c_str(), 1);
    }
    ~path_fixture() { setenv("PATH", saved_path.c_str(), 1); }
    /* a shell script that writes its arguments, one a line, to a file */
    std::string recorder(const std::string &name, const std::string &out, const std::string &extra = "")
    {
        const std::string path = dir / name;
        // The script writes to out.tmp and then renames it to out, so out appears only once it is
        // complete. wait_for, which polls for the file's existence, therefore never sees it half
        // written. The extra text runs before the loop. For example, "paplay /a.snd" leaves out
        // holding "/a.snd\n".
        write_file(path, "#!/bin/sh\n" + extra + "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                             ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
        // The script must be executable (0755) for a lookup through PATH to start it.
        chmod(path.c_str(), 0755);
        return path;
    }
};

/* Only fixture programs on PATH: no player of the machine is found. */
struct bare_path {
    std::string saved;
    // bare_path replaces PATH wholly instead of prepending to it. Given a folder with no programs,
    // no player can be found at all.
    explicit bare_path(const std::string &only) : saved(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", only.c_str(), 1);
    }
    ~bare_path() { setenv("PATH", saved.c_str(), 1); }
};

// count_beep, registered as the beep routine, increments beeps, so the tests can count how often
// the fallback beep ran.
int beeps = 0;
void count_beep(void)
{
    beeps++;
}

TEST(gen_err_sound, player_beep_and_toggle)
{
    path_fixture fx;
    const std::string out = fx.dir / "played";
    // The fixture named paplay writes the sound path it receives to out, which shows that the
    // player was started with the configured file.
    fx.recorder("paplay", out);
    gen_arg_struc args[] = {{"Gen_fsNsoundPath", "/inst/all/error.snd"}};
    ASSERT_EQ(gen__err_sound_init(args, 1), E_OK);
    beeps = 0;
    gen__err_set_beep_rtn(count_beep);
    // The player is found first on PATH, so the beep routine is not called. out is read straight
    // after the call returns.
    gen__err_sound();
    EXPECT_EQ(read_file(out), "/inst/all/error.snd\n"); /* waited for: written when the call returns */
    EXPECT_EQ(beeps, 0);
    {
        /* no player at all: the registered beep, once */
        bare_path none(fx.dir / "empty");
        // With PATH naming only a folder that holds no programs, no player is found, so the call
        // falls back to the registered beep exactly once.
        gen__err_sound();
        EXPECT_EQ(beeps, 1);
    }
    {
        /* registered and off: silent */
        gen__cfg_reset();
        gen__cfg_set_is_jox(0);
        // The row describes one boolean parameter, with default "yes", that may be set at the
        // user, host and system levels. The toggle needs this parameter registered.
        gen_cfg_param_struc row{};
        row.type = GEN_CFG_BOOL;
        row.name = "error_sound_enable";
        row.desc = "Enable internal error sound";
        row.loc_mask = GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_SYS;
        row.def_val = "yes";
        test_dir home;
        // The user file starts empty. Only this file is created; the sys and host paths given next
        // do not exist.
        write_file(home / "config", "");
        ASSERT_EQ(gen__cfg_files((home / "sys").c_str(), (home / "host").c_str(), (home / "config").c_str(), nullptr,
                                 nullptr),
                  E_OK);
        ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
        // The first toggle flips the default "yes" to "no" and writes the new value into the user
        // file.
        ASSERT_EQ(gen__err_sound_toggle(), E_OK);
        EXPECT_EQ(read_file(home / "config"), "error_sound_enable=no\n");
        fs::remove(out);
        bare_path none(fx.dir / "empty");
        // While the sound is off, the call neither plays nor beeps: beeps stays at 1 even though
        // no player is on PATH.
        gen__err_sound();
        EXPECT_EQ(beeps, 1);
        ASSERT_EQ(gen__err_sound_toggle(), E_OK);
        EXPECT_EQ(read_file(home / "config"), "error_sound_enable=yes\n");
        // The configuration is reset again so the parameter is no longer registered. That is why
        // the toggle further down reports GEN_CFG_STATUS_UNKNOWN.
        gen__cfg_reset();
        gen__cfg_set_is_jox(0);
    }
    /* the installation's sound is a short wave file the players take */
    const std::string snd = read_file(std::string(JOX_SOURCE_DIR) + "/installation/all/error.snd");
    // 44 bytes is the size of a canonical WAV header, so a longer file holds sample data. In the
    // RIFF layout, bytes 0 to 3 hold "RIFF" and bytes 8 to 15 hold "WAVEfmt ".
    ASSERT_GT(snd.size(), 44u);
    EXPECT_EQ(snd.substr(0, 4), "RIFF");
    EXPECT_EQ(snd.substr(8, 8), "WAVEfmt ");
    /* not registered: the toggle says so */
    EXPECT_EQ(gen__err_sound_toggle(), GEN_CFG_STATUS_UNKNOWN);
    // The beep routine is unregistered and the sound path set to an empty text, so later tests do
    // not inherit this test's settings.
    gen__err_set_beep_rtn(nullptr);
    gen_arg_struc none[] = {{"Gen_fsNsoundPath", ""}};
    gen__err_sound_init(none, 1);
}

/* ---- choosers ---- */

std::string seen_form, seen_title;
// seen_form, seen_title and seen_save record what gen__windows_file_dialog passed to the
// registered chooser, so the test can compare them afterwards.
int seen_save = -1;
// A start path of "cancel" acts as a cancel: the fake writes "garbage" into path and sets chosen
// to 0. The test expects path to come back as "cancel", so the dialog must keep the caller's path
// when nothing was chosen.
int fake_chooser(void *, const char *, const char *form, int len, const char *title, int save, char *path,
                 char *typed, int *chosen_p)
{
    // form holds several NUL-ended items, so it is copied by its length; a copy that stopped at
    // the first NUL would keep only "Jobs".
    seen_form.assign(form, (size_t)len);
    seen_title = title;
    seen_save = save;
    if (std::string(path) == "cancel") {
        std::snprintf(path, LEN_PATH + 1, "garbage");
        *chosen_p = 0;
        return 0;
    }
    std::snprintf(path, LEN_PATH + 1, "/chosen/file.job");
    std::snprintf(typed, LEN_PATH + 1, "*.job");
    *chosen_p = 1;
    return 0;
}

// The directory chooser always reports nothing chosen, even though it writes "/somewhere" into
// out. The test then expects the caller's buffer to be left unchanged.
int fake_dir(const char *, const char *title, char *out, int *chosen_p)
{
    seen_title = title;
    std::snprintf(out, LEN_PATH + 1, "/somewhere");
    *chosen_p = 0;
    return 0;
}

TEST(gen_windows, choosers)
{
    ASSERT_EQ(gen__windows_set_rtns(fake_chooser, fake_dir), E_OK);
    const char *filters[] = {"Jobs", "*.tgz *.zip", "All", "*", nullptr};
    // kind 10 opens and 11 saves: the title defaults to "Open File..." or "Save File..." unless
    // one is given, and the save flag is set for any kind other than 10.
    struct {
        const char *id;
        int kind;
        const char *title;
        const char *start;
        int chosen;
        const char *path;
        const char *want_title;
    } cases[] = {
        {"open", 10, nullptr, "x", 1, "/chosen/file.job", "Open File..."},
        {"save", 11, nullptr, "x", 1, "/chosen/file.job", "Save File..."},
        {"titled", 10, "Pick", "x", 1, "/chosen/file.job", "Pick"},
        {"cancel", 10, nullptr, "cancel", 0, "cancel", "Open File..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char path[LEN_PATH + 1];
        std::snprintf(path, sizeof(path), "%s", c.start);
        char typed[LEN_PATH + 1] = "";
        int chosen = -1;
        ASSERT_EQ(gen__windows_file_dialog(nullptr, "/tmp", filters, c.title, c.kind, path, typed, &chosen), E_OK);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(seen_title, c.want_title);
        EXPECT_EQ(seen_save, c.kind != 10);
        // The filter list is rebuilt as NUL-ended name and pattern items, with the blank between
        // patterns turned into ';' and one extra NUL at the end: 5 + 12 + 4 + 2 + 1 = 24 bytes.
        EXPECT_EQ(seen_form, std::string("Jobs\0*.tgz;*.zip\0All\0*\0\0", 24));
    }
    char dir[LEN_PATH + 1] = "unchanged";
    int chosen = -1;
    ASSERT_EQ(gen__windows_dir_dialog(nullptr, "/tmp", dir, &chosen), E_OK);
    EXPECT_EQ(chosen, 0);
    // chosen is 0, so dir keeps "unchanged" although the fake wrote "/somewhere" into the dialog's
    // buffer.
    EXPECT_STREQ(dir, "unchanged");
    EXPECT_EQ(seen_title, "Please select or type in a legal directory");
    gen__windows_set_rtns(nullptr, nullptr);
}

/* ---- associations and opening ---- */

struct desktop_site {
    // XDG_DATA_HOME points at data and XDG_DATA_DIRS at a folder that does not exist, so the only
    // mime and application files present are the ones written here.
    path_fixture fx;
    test_dir data;
    env_guard home{"XDG_DATA_HOME", data.path};
    env_guard dirs{"XDG_DATA_DIRS", data / "none"};
    desktop_site()
    {
        fs::create_directories(data / "mime");
        fs::create_directories(data / "applications");
        // Each globs2 line reads weight:type:pattern. Weight 50 beats 10, so a .jxt file maps to
        // application/x-joxtest, not text/plain.
        write_file(data / "mime/globs2", "50:application/x-joxtest:*.jxt\n10:text/plain:*.jxt\n");
        const std::string xdg = fx.dir / "xdg-mime";
        // The fake xdg-mime answers only the exact query for application/x-joxtest, printing
        // joxtest.desktop; for any other arguments it prints nothing.
        write_file(xdg, "#!/bin/sh\n[ \"$1 $2 $3\" = 'query default application/x-joxtest' ] && echo joxtest.desktop\n");
        chmod(xdg.c_str(), 0755);
    }
    void exec_line(const std::string &exec)
    {
        // Each case rewrites the desktop entry, so only the Exec line changes between cases.
        write_file(data / "applications/joxtest.desktop", "[Desktop Entry]\nName=t\nExec=" + exec + "\n");
    }
};

bool wait_for(const std::string &path)
{
    // wait_for polls up to 500 times, 10 ms apart, for about five seconds in all. The opened
    // program runs on its own, so its output may appear only after open_with has returned.
    for (int i = 0; i < 500 && !fs::exists(path); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

TEST(gen_windows, open_with_the_associated_program)
{
    desktop_site site;
    const std::string out = site.fx.dir / "args";
    const std::string rec = site.fx.recorder("viewer-prog", out, "pwd > '" + site.fx.dir.path + "/cwd'\n");
    test_dir tmp;
    // TMPDIR points at a fresh folder, which the test expects to become the started program's
    // working directory.
    env_guard tmpdir("TMPDIR", tmp.path);
    struct {
        const char *id;
        std::string exec;
        std::vector<std::string> args;
    } cases[] = {
        {"placeholder", "viewer-prog --view %f --x", {"--view", "/data/my file.jxt", "--x"}},
        {"quoted placeholder", "viewer-prog \"%f\"", {"/data/my file.jxt"}},
        {"no placeholder", "viewer-prog -a", {"-a", "/data/my file.jxt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        site.exec_line(c.exec);
        fs::remove(out);
        char command[LEN_PATH + 1] = "";
        // The associated command is returned as the Exec line, unchanged, with %f left in place.
        ASSERT_EQ(gen__windows_assoc_command("jxt", command), E_OK);
        EXPECT_EQ(command, c.exec);
        report_capture cap;
        int handled = -1;
        ASSERT_EQ(gen__windows_open_with("/data/my file.jxt", &handled), E_OK);
        EXPECT_EQ(handled, 1);
        ASSERT_TRUE(wait_for(out));
        std::string want;
        for (const std::string &a : c.args)
            want += a + "\n";
        EXPECT_EQ(read_file(out), want);
    }
    EXPECT_EQ(read_file(site.fx.dir / "cwd"), tmp.path + "\n"); /* started in the temporary folder */
    char program[LEN_PATH + 1] = "";
    char path[] = "/data/x.jxt";
    // find_exe yields the full path of the Exec line's first word as found on PATH, which here is
    // the recorder script.
    EXPECT_EQ(gen__windows_find_exe(path, program), E_OK);
    EXPECT_EQ(std::string(program), rec);
}

TEST(gen_windows, nothing_to_open)
{
    desktop_site site;
    site.exec_line("viewer-prog %f");
    struct {
        const char *id;
        const char *path;
    } cases[] = {{"no extension", "/data/jxt"}, {"dot in a folder only", "/data.jxt/file"}, {"unknown", "/d/a.qqq"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int handled = -1;
        // A file with nothing to open it is not an error: the status is E_OK and handled is 0.
        EXPECT_EQ(gen__windows_open_with(c.path, &handled), E_OK);
        EXPECT_EQ(handled, 0);
    }
    char command[LEN_PATH + 1] = "kept";
    report_capture cap;
    // An extension with no association returns GEN_WINDOWS_STATUS_NONE and leaves command as it
    // was.
    EXPECT_EQ(gen__windows_assoc_command("qqq", command), GEN_WINDOWS_STATUS_NONE);
    EXPECT_STREQ(command, "kept");
}

TEST(gen_windows, text_through_file_mapping)
{
    test_dir dir;
    const std::string path = dir / "t";
    // The file holds a NUL at index 3, followed by more bytes.
    write_file(path, std::string("abc\0def", 7));
    char *text = nullptr;
    int size = -1;
    ASSERT_EQ(gen__windows_read_text("m", path.c_str(), &text, &size), E_OK);
    // The text read stops at the first NUL, so size is 3 rather than the file's 7 bytes.
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(size, 3);
    GEN_FREE(text);
    // The write overwrites from the start without truncating, so "XY" over "abc\0def" gives
    // "XYc\0def".
    EXPECT_EQ(gen__windows_write_text("m", path.c_str(), "XY", 2), E_OK);
    EXPECT_EQ(read_file(path), std::string("XYc\0def", 7));
    // Ten bytes do not fit in the 7-byte file: the write fails with GEN_WINDOWS_STATUS_FILE and
    // the content stays as it was.
    EXPECT_EQ(gen__windows_write_text("m", path.c_str(), "0123456789", 10), GEN_WINDOWS_STATUS_FILE);
    EXPECT_EQ(read_file(path), std::string("XYc\0def", 7));
    EXPECT_EQ(gen__windows_read_text("m", (dir / "missing").c_str(), &text, &size), GEN_WINDOWS_STATUS_FILE);
}

/* ---- the service wrapper ---- */

/* Runs the wrapper on one option with the standard output in a file. */
void run_option(const char *opt, const std::string &out)
{
    // stdout is flushed before freopen, so output already buffered does not land in the out file.
    std::fflush(stdout);
    // If the redirect fails, the child exits with 3, which cannot pass as the expected exit code
    // 0.
    if (!freopen(out.c_str(), "w", stdout))
        std::exit(3);
    char a0[] = "srv";
    char o[32];
    // The option is copied into a writable buffer because the wrapper takes char *argv[].
    std::snprintf(o, sizeof(o), "%s", opt);
    char *av[] = {a0, o, nullptr};
    gen__com_service_start(2, av, nullptr, 0);
}

TEST(gen_com_service, options)
{
    char a0[] = "srv";
    // Each option is expected to end the process with code 0. Only the start of its output is
    // compared, since the text after the listed part varies. "/INSTALL" shows that a slash and
    // upper case are accepted as well.
    struct {
        const char *opt;
        std::string want;
    } ends[] = {
        {"-?", "srv -install          to install the service\nsrv -remove           to remove the service\n"
               "srv -debug <params>   to run as a console app for debugging\n"},
        {"/INSTALL", "Unable to install Kavro srv Server - "},
        {"-remove", "OpenSCManager failed - "},
    };
    for (const auto &c : ends) {
        SCOPED_TRACE(c.opt);
        test_dir dir;
        const std::string out = dir / "out";
        // EXPECT_EXIT runs run_option in a child process, so the stdout redirect and the exit
        // never reach this process.
        EXPECT_EXIT(run_option(c.opt, out), testing::ExitedWithCode(0), "");
        // rfind(want, 0) returns 0 only when the output begins with want, which makes it a prefix
        // test.
        EXPECT_EQ(read_file(out).rfind(c.want, 0), 0u) << read_file(out);
    }
    char d1[] = "-debug", p1[] = "job";
    char *av[] = {a0, d1, p1, nullptr};
    fd_capture out(1);
    // -debug prints a note and returns 2 instead of exiting. It also moves the parameters down, so
    // av[1] becomes "job".
    EXPECT_EQ(gen__com_service_start(3, av, nullptr, 0), 2);
    EXPECT_EQ(out.stop(), "Running as an exe.\n");
    EXPECT_STREQ(av[1], "job");
    // After the -debug start, a raised SIGINT still ends the process by that signal. stdout is
    // captured in the child so any text it prints stays out of the test log.
    EXPECT_EXIT(
        {
            fd_capture o(1);
            std::raise(SIGINT);
        },
        testing::KilledBySignal(SIGINT), "");
    // The wrapper's state is reset so later tests start afresh.
    gen__com_service_reset();
}

/* ---- alarm, system version, shell ---- */

TEST(gen_unix, alarm_is_a_timer_that_never_ends_the_process)
{
    // Thirty seconds are set; left > 25 allows for time spent before the query.
    ASSERT_EQ(gen__unix_alarm(30), E_OK);
    double left = 0;
    ASSERT_EQ(gen__unix_alarm_left(&left), E_OK);
    EXPECT_GT(left, 25);
    ASSERT_EQ(gen__unix_alarm(5), E_OK); /* replaces the first */
    ASSERT_EQ(gen__unix_alarm_left(&left), E_OK);
    EXPECT_LE(left, 5);
    // An alarm of 0 cancels the timer, and the time left reads 0.
    ASSERT_EQ(gen__unix_alarm(0), E_OK);
    ASSERT_EQ(gen__unix_alarm_left(&left), E_OK);
    EXPECT_EQ(left, 0);
    int w2k = -1;
    EXPECT_EQ(gen__unix_is_w2k(&w2k), E_OK);
    EXPECT_EQ(w2k, 0);
}

/* ---- columns and sizes ---- */

TEST(gen_str_cols, align_columns)
{
    // Runs of blanks count as one separator. Each column is padded to the widest entry plus
    // num_space blanks; only as many columns are aligned as the first text has, and a line's last
    // column gets no padding. For example, widths 1 and 4 with num_space 1 give "a" plus four
    // blanks.
    struct {
        const char *id;
        std::vector<std::string> in;
        int num_space;
        std::vector<std::string> want;
    } cases[] = {
        {"two columns", {"a bb", "cccc d"}, 1, {"a    bb", "cccc d"}},
        {"runs of blanks", {"x   yy  z", "xx y zz"}, 2, {"x   yy  z", "xx  y   zz"}},
        {"more columns than the first", {"a b", "c d e"}, 0, {"ab", "cd e"}},
        {"fewer columns", {"aa b c", "d"}, 1, {"aa b c", "d"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<char *> texts;
        for (const std::string &s : c.in) {
            // Results can be longer than the inputs ("a bb" becomes "a    bb"), so the routine
            // must store new texts in the array. The inputs therefore come from GEN_MALLOC, and
            // the results are freed with GEN_FREE.
            char *t = (char *)GEN_MALLOC(s.size() + 1);
            std::memcpy(t, s.c_str(), s.size() + 1);
            texts.push_back(t);
        }
        ASSERT_EQ(gen__str_align_columns(texts.data(), (int)texts.size(), ' ', 0, c.num_space), E_OK);
        std::vector<std::string> got;
        for (char *t : texts) {
            got.push_back(t);
            GEN_FREE(t);
        }
        EXPECT_EQ(got, c.want);
    }
}

TEST(gen_str_cols, size_snap)
{
    double x = 0.1, y = 0.095, w = 45;
    ASSERT_EQ(gen__str_text_size_snap(&x, &y, &w, 0), E_OK);
    EXPECT_NEAR(x, 0.1, 0.01);
    EXPECT_NEAR(y, 0.1, 0.01);
    EXPECT_EQ(w, 48); /* the row of a 105 mil text: 96, 64, 48, 32 */
    // Sizes outside the table are expected to come back as these fixed values, and a null width
    // pointer is accepted.
    x = 2, y = 0.001;
    ASSERT_EQ(gen__str_text_size_snap(&x, &y, nullptr, 0), E_OK);
    EXPECT_EQ(x, 1.4);
    EXPECT_EQ(y, 0.00546875);
}

} // namespace

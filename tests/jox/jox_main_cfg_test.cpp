/* Start-up loads the viewer's configuration file from the user directory
 * (JOX_EDIR/.corsane) and reports names it does not register. */
#include "gen.h"
#include "gui.h"
#include "jox.h"
#include "../gen/gen_test_util.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

static void run_cfg_viewer(const std::string &edir, const std::string &tmp, const std::string &jobs)
{
    setenv("JOX_EDIR", edir.c_str(), 1);
    setenv("JOX_TMP", tmp.c_str(), 1);
    setenv("CORSANE_DEBUG", "gen_cfg", 1);
    unsetenv("JOX_LANG");
    unsetenv("KAVRO_HOME");
    /* a child of the test program: forget what the parent read */
    gen__log_debug_reset();
    gen__kavro_reset();
    if (chdir(jobs.c_str()) != 0 || !std::freopen((tmp + "/stdout").c_str(), "w", stdout))
        std::exit(3);
    char a0[] = "jox", a1[] = "demo";
    char *av[] = {a0, a1, nullptr};
    /* without a display the event loop returns at once */
    gui__x_set_no_display(1);
    std::exit(jox__main_run(2, av));
}

TEST(jox_main_cfg, unregistered_name_in_jox_config_is_reported)
{
    test_fresh_death fresh;
    test_death_dir d("jox_main_cfg");
    std::string edir = d / "inst", tmp = d / "tmp";
    if (d.owner) {
        fs::copy(std::string(JOX_SOURCE_DIR) + "/installation", edir, fs::copy_options::recursive);
        fs::create_directories(edir + "/.corsane");
        fs::create_directories(tmp);
        write_file(edir + "/.corsane/jox_config", "scr_history=5\nedt_home_limits=2\n");
        /* a copy of the sample job: reading a job writes into it */
        fs::create_directories(d / "jobs");
        fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", d / "jobs/demo", fs::copy_options::recursive);
    }
    EXPECT_EXIT(run_cfg_viewer(edir, tmp, d / "jobs"), testing::ExitedWithCode(0), "");
    /* the warning goes to the log and, echoed, to the standard output */
    std::string log = read_file(tmp + "/stdout");
    for (auto &e : fs::directory_iterator(tmp))
        if (e.path().filename().string().rfind("log-", 0) == 0)
            log += read_file(e.path());
    EXPECT_NE(log.find("Unrecognized configuration parameter scr_history \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unrecognized configuration parameter edt_home_limits"), std::string::npos);
}

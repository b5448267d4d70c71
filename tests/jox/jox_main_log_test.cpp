/* Start-up makes the log in the temporary folder under a private, fresh
 * temporary name. */
#include "gen.h"
#include "gui.h"
#include "jox.h"
#include "../gen/gen_test_util.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <regex>
#include <sys/stat.h>

static void run_viewer(const std::string &tmp, const std::string &jobs)
{
    setenv("JOX_EDIR", (std::string(JOX_SOURCE_DIR) + "/installation").c_str(), 1);
    setenv("JOX_TMP", tmp.c_str(), 1);
    unsetenv("JOX_LANG");
    if (chdir(jobs.c_str()) != 0)
        std::exit(3);
    char a0[] = "jox", a1[] = "demo";
    char *av[] = {a0, a1, nullptr};
    /* without a display the event loop returns at once */
    gui__x_set_no_display(1);
    std::exit(jox__main_run(2, av));
}

TEST(jox_main_log, log_in_the_temporary_folder)
{
    test_fresh_death fresh;
    test_death_dir d("jox_main_log_tmp");
    /* a copy of the sample job: reading a job writes into it */
    test_death_dir jobs("jox_main_log_jobs");
    if (jobs.owner)
        std::filesystem::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", jobs / "demo",
                          std::filesystem::copy_options::recursive);
    EXPECT_EXIT(run_viewer(d.path, jobs.path), testing::ExitedWithCode(0), "");
    char host[LEN_PATH + 1];
    ASSERT_EQ(gen__unix_hostname(host, sizeof(host)), E_OK);
    gen__kavro_name_correct(host, '-');
    char **list = nullptr;
    int num = 0;
    ASSERT_EQ(gen__fs_dir_list(d.path.c_str(), "*", &list, &num, 0), E_OK);
    ASSERT_EQ(num, 1);
    std::string name = list[0];
    gen__str_list_free(list, num);
    std::string prefix = std::string("log-corsane1.") + host + ".";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    EXPECT_TRUE(std::regex_match(name.substr(prefix.size()), std::regex("[0-9]+"))) << name;
    struct stat st;
    ASSERT_EQ(stat((d / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

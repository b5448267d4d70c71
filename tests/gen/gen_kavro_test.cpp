/* Site paths and entity names. The paths are worked out once per process,
 * so each case that sets the environment runs in a child process, which
 * forgets what the parent worked out before it reads its environment. */
#include "gen.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(gen_kavro, name_check)
{
    struct {
        const char *id;
        std::string name;
        int status;
    } cases[] = {
        {"one letter", "a", E_OK},
        {"dot inside", "a.b", E_OK},
        {"minus and plus inside", "a-b+c_d", E_OK},
        {"64 characters", std::string(64, 'x'), E_OK},
        {"empty", "", GEN_KAVRO_STATUS_NAME},
        {"65 characters", std::string(65, 'x'), GEN_KAVRO_STATUS_NAME},
        {"leading minus", "-a", GEN_KAVRO_STATUS_NAME},
        {"leading dot", ".a", GEN_KAVRO_STATUS_NAME},
        {"trailing dot", "a.", GEN_KAVRO_STATUS_NAME},
        {"upper case", "aB", GEN_KAVRO_STATUS_NAME},
        {"blank", "a b", GEN_KAVRO_STATUS_NAME},
        {"slash", "a/b", GEN_KAVRO_STATUS_NAME},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(gen__kavro_name_check(c.name.c_str()), c.status);
    }
    fd_capture err(2);
    EXPECT_EQ(gen__kavro_name_check(nullptr), GEN_KAVRO_STATUS_ARG);
}

TEST(gen_kavro, name_correct)
{
    struct {
        const char *id;
        std::string name;
        char repl;
        int status;
        std::string out;
    } cases[] = {
        {"upper case only lower-cased", "ABC", 0, E_OK, "abc"},
        {"host name with a blank", "My Host", '-', E_OK, "my-host"},
        {"leading dot", ".job", '_', E_OK, "_job"},
        {"leading minus with minus", "-job", '-', E_OK, "_job"},
        {"trailing dot", "job.", '_', E_OK, "job_"},
        {"legal unchanged", "a.b", '_', E_OK, "a.b"},
        {"65 characters", std::string(65, 'A'), '_', GEN_KAVRO_STATUS_NAME, std::string(65, 'a')},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string buf = c.name;
        fd_capture err(2);
        EXPECT_EQ(gen__kavro_name_correct(buf.data(), c.repl), c.status);
        EXPECT_EQ(buf, c.out);
    }
    /* Without a replacement, an illegal character becomes a legal one. */
    char odd[] = "a#b";
    EXPECT_EQ(gen__kavro_name_correct(odd, 0), E_OK);
    EXPECT_EQ(gen__kavro_name_check(odd), E_OK);
}

TEST(gen_kavro, name_accept_without_correction_parameter)
{
    char name[] = "Job";
    EXPECT_EQ(gen__kavro_name_accept(name), GEN_KAVRO_STATUS_NAME);
    EXPECT_STREQ(name, "Job");
    char good[] = "job";
    EXPECT_EQ(gen__kavro_name_accept(good), E_OK);
}

TEST(gen_kavro, sanitize)
{
    char t[] = "a \"b\",c;d\te";
    gen__kavro_str_sanitize(t);
    EXPECT_STREQ(t, "a_b.c:d_e");
}

static void set_env(const char *name, const std::string &value)
{
    setenv(name, value.c_str(), 1);
}

TEST(gen_kavro, level_search_order)
{
    test_dir d;
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            set_env("CORSANE_DIR", d / "root");
            set_env("KAVRO_HOME", d / "home");
            mkdir((d / "root").c_str(), 0755);
            mkdir((d / "home").c_str(), 0755);
            char path[LEN_PATH + 1];
            int found = -1;
            bool ok = gen__kavro_dir_path(14, "jox_config", path, sizeof(path), &found) == E_OK;
            char host[LEN_PATH + 1];
            gen__unix_hostname(host, sizeof(host));
            ok = ok && found == 0 && std::string(path) == d / "root/sys/jox_config";
            /* The user level wins once the file exists there; the system
             * level is made when missing, the host level never. */
            write_file(d / "home/.corsane/jox_config", "");
            write_file(d / "root/sys/jox_config", "");
            ok = ok && gen__kavro_dir_path(14, "jox_config", path, sizeof(path), &found) == E_OK && found == 1 &&
                 std::string(path) == d / "home/.corsane/jox_config";
            ok = ok && gen__kavro_dir_path(KAVRO_DIR_HOST | KAVRO_DIR_SYS, "jox_config", path, sizeof(path), &found) == E_OK &&
                 found == 1 && std::string(path) == d / "root/sys/jox_config";
            ok = ok && std::string(gen__kavro_host_dir()) == d / "root/hosts/" + host;
            ok = ok && gen__kavro_dir_path(0, "x", path, sizeof(path), &found) == GEN_KAVRO_STATUS_ARG;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(gen_kavro, relative_installation_directory)
{
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            setenv("CORSANE_DIR", "/opt\\corsane", 1);
            setenv("CORSANE_EDIR", "install", 1);
            bool ok = std::string(gen__kavro_get_epath()) == "/opt/corsane/install";
            ok = ok && std::string(gen__kavro_edir_all()) == "/opt/corsane/install/all";
            ok = ok && std::string(gen__kavro_get_root("/logs")) == "/opt/corsane/logs";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            setenv("CORSANE_EDIR", "C:\\kavro\\inst", 1);
            std::exit(std::string(gen__kavro_get_epath()) == "C:/kavro/inst" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            unsetenv("CORSANE_EDIR");
            setenv("CORSANE_DIR", "/r", 1);
            std::exit(std::string(gen__kavro_get_epath()) == "/r/" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "CORSANE_EDIR is not defined");
}

TEST(gen_kavro, temporary_directory)
{
    test_dir d;
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            unsetenv("CORSANE_TMP");
            set_env("CORSANE_DIR", d / "noroot");
            set_env("TMPDIR", d.path);
            std::exit(std::string(gen__kavro_get_tmp()) == d.path ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            unsetenv("CORSANE_TMP");
            unsetenv("TMPDIR");
            set_env("CORSANE_DIR", d / "noroot");
            std::exit(std::string(gen__kavro_get_tmp()) == "/tmp" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            unsetenv("CORSANE_TMP");
            set_env("CORSANE_DIR", d.path);
            mkdir((d / "tmp").c_str(), 0755);
            bool ok = std::string(gen__kavro_get_tmp()) == d / "tmp";
            gen__kavro_set_tmp("/elsewhere");
            ok = ok && std::string(gen__kavro_get_tmp()) == "/elsewhere";
            gen__kavro_set_tmp(nullptr);
            ok = ok && std::string(gen__kavro_get_tmp()) == d / "tmp";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            gen__kavro_reset(); /* the child starts with what the parent worked out */
            setenv("CORSANE_TMP", "/t\\x", 1);
            std::exit(std::string(gen__kavro_get_tmp()) == "/t/x" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

/* The paths are kept until a reset, then read again from the environment. */
TEST(gen_kavro, reset_reads_the_environment_again)
{
    test_dir d;
    EXPECT_EXIT(
        {
            gen__kavro_reset();
            set_env("KAVRO_HOME", d / "a");
            bool ok = std::string(gen__kavro_user_dir()) == d / "a/.corsane";
            set_env("KAVRO_HOME", d / "b");
            ok = ok && std::string(gen__kavro_user_dir()) == d / "a/.corsane";
            gen__kavro_reset();
            ok = ok && std::string(gen__kavro_user_dir()) == d / "b/.corsane";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

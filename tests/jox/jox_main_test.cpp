/* Program entry: options, the command-line job path, the environment mapping
 * and the fatal end of a failing start-up step. */
#include "jox.h"
#include "test_env.h"

#include "csn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

/* In a death-test child: no console input, standard output joined to the
 * error stream so that the expected text can be matched. */
void console_for_child(void)
{
    std::fflush(stdout); /* what the program printed before goes where it was going */
    // Standard input comes from /dev/null, so any read of the console, such as the one behind the
    // Enter prompt that the expected texts end with, meets end of file at once instead of waiting;
    // if the reopen fails, the child aborts and the exit-code check fails.
    if (!std::freopen("/dev/null", "r", stdin))
        std::abort();
    // Descriptor 1 becomes a copy of descriptor 2, so whatever the program prints to standard
    // output reaches standard error, which is the stream EXPECT_EXIT matches against.
    dup2(2, 1);
}

/* The installation of the repository and a private temporary folder, as the
 * run script gives them. */
void installation_for_child(void)
{
    // The third argument 1 overwrites any value inherited from the test run, so the child reads
    // the repository's installation and keeps temporary files under gtest's TempDir().
    setenv("JOX_EDIR", (std::string(JOX_SOURCE_DIR) + "/installation").c_str(), 1);
    setenv("JOX_TMP", testing::TempDir().c_str(), 1);
}

// True both for an unset variable and for one set to the empty string, so the tests hold whichever
// way the code clears it.
bool cleared(const char *name)
{
    const char *v = std::getenv(name);
    return v == nullptr || *v == '\0';
}

// Any non-zero status fails the step; 4242 lets the expected text "fatal error (error = 4242)"
// prove that this routine is the one that stopped start-up.
int failing_step(void)
{
    return 4242;
}

void run_with_failing_init_step(void)
{
    console_for_child();
    installation_for_child();
    int num = 0;
    jox_main_step_struc *steps = jox__main_init_steps(&num);
    // Only the last init step is replaced, so every earlier step runs as usual first; this needs
    // num to be at least 1, and the change lives only in this death-test child.
    steps[num - 1].rtn = failing_step;
    char prog[] = "jox";
    char *av[] = {prog, nullptr};
    jox__main_run(1, av);
    std::exit(99);
}

void run_with_failing_module_step(void)
{
    console_for_child();
    installation_for_child();
    int num = 0;
    jox_main_step_struc *steps = jox__main_modules_steps(&num);
    steps[0].rtn = failing_step;
    char prog[] = "jox";
    char *av[] = {prog, nullptr};
    jox__main_run(1, av);
    std::exit(99);
}

void run_options(const char *a1, const char *a2)
{
    console_for_child();
    // Fixed version fields make the -version text exact: the test expects them as Version 8.2 and
    // Build number 81, with the last two fields printed as the build's date and time.
    csn__ver_set("08", "02", "81", "29Mar09", "154735");
    char prog[] = "jox";
    char *av[] = {prog, const_cast<char *>(a1), const_cast<char *>(a2), nullptr};
    jox__main_options(3, av);
    std::exit(99);
}

// Each case runs from JOX_SOURCE_DIR, so relative arguments like samples/demo resolve against the
// checkout, and TearDown restores the old directory; the empty job added in SetUp makes last_job()
// read empty unless the classified path records a job.
struct jox_main_job_path : testing::Test {
    std::string saved_cwd;
    void SetUp() override
    {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
        saved_cwd = buf;
        ASSERT_EQ(chdir(JOX_SOURCE_DIR), 0);
        setenv("JOX_EDIR", (std::string(JOX_SOURCE_DIR) + "/installation").c_str(), 1);
        csn__fwutil_job_add("", "");
    }
    void TearDown() override { EXPECT_EQ(chdir(saved_cwd.c_str()), 0); }

    int classify(const char *a1, const char *a2, std::string *err)
    {
        char prog[] = "jox";
        char *av[] = {prog, const_cast<char *>(a1), const_cast<char *>(a2), nullptr};
        // ac counts the given arguments: ("-x", "samples/demo") gives 3, ("/no/such", null) gives
        // 2 and (null, null) gives 1, so av[ac] is the null entry main would see.
        int ac = a2 ? 3 : a1 ? 2 : 1;
        int type = -1;
        CaptureStderr();
        EXPECT_EQ(jox__main_job_path(ac, av, &type), E_OK);
        *err = GetCapturedStderr();
        return type;
    }

    std::string last_job()
    {
        char name[LEN_NAME + 1];
        EXPECT_EQ(csn__fwutil_job_last(name), E_OK);
        return name;
    }
};

// 52 asterisks: the rule printed above and below the title when the argument names a job
// directory.
const std::string banner_line(52, '*');

} // namespace

TEST(jox_main, failing_init_step_ends_with_the_prompt_and_code_1)
{
    test_fresh_death fresh;
    EXPECT_EXIT(run_with_failing_init_step(), testing::ExitedWithCode(1),
                "fatal error \\(error = 4242\\)\n(.|\n)*Hit <Enter> to continue>\n$");
}

TEST(jox_main, failing_module_step_ends_with_code_1_and_traces_only)
{
    test_fresh_death fresh;
    EXPECT_EXIT(run_with_failing_module_step(), testing::ExitedWithCode(1),
                "Status raised : module - src/jox/jox_main.cpp(.|\n)*Hit <Enter> to continue>\n$");
}

TEST(jox_main, options)
{
    test_fresh_death fresh;
    // With -help as the second argument, the usage is still printed and the process ends with code
    // 0, so options are found after a leading job path.
    EXPECT_EXIT(run_options("samples/demo", "-help"), testing::ExitedWithCode(0),
                "Usage:\n\tjox -help\n(.|\n)*  -eNAME               : Name of element to open on startup\nHit <Enter> to "
                "continue>\n$");
    EXPECT_EXIT(run_options("-version", nullptr), testing::ExitedWithCode(0),
                "^\nKavro HXT\\+\\+ Viewer System Version 8\\.2 for .*\nBuild number 81 was created on 29 Mar 2009 at "
                "15:47:35\nHit <Enter> to continue>\n$");
    char prog[] = "jox", upper[] = "-HELP", other[] = "-x";
    char *av[] = {prog, upper, other, nullptr};
    // Upper-case -HELP and the unknown -x are not acted on: the call returns E_OK instead of
    // ending the process.
    EXPECT_EQ(jox__main_options(3, av), E_OK);
}

TEST_F(jox_main_job_path, relative_directory_with_trailing_slash)
{
    std::string err;
    EXPECT_EQ(classify("samples/demo/", nullptr, &err), 2);
    EXPECT_EQ(last_job(), "demo");
    EXPECT_EQ(err, "\n" + banner_line + "\n           HXT++ Viewer - view-only job browser\n" + banner_line + "\n");
}

TEST_F(jox_main_job_path, absolute_paths_are_kept)
{
    std::string err;
    std::string abs = std::string(JOX_SOURCE_DIR) + "/samples/demo";
    EXPECT_EQ(classify(abs.c_str(), nullptr, &err), 2);
    EXPECT_EQ(last_job(), "demo");

    std::string file = std::string(JOX_SOURCE_DIR) + "/samples/demo/matrix/matrix";
    EXPECT_EQ(classify(file.c_str(), nullptr, &err), 1);
    EXPECT_EQ(std::string(jox__main_job_file_path()), file);
}

TEST_F(jox_main_job_path, only_the_first_argument_is_a_path)
{
    std::string err;
    // A leading option means no job path at all: type 0, no job recorded, and no banner, since the
    // error text holds no asterisk.
    EXPECT_EQ(classify("-x", "samples/demo", &err), 0);
    EXPECT_EQ(last_job(), "");
    EXPECT_EQ(err.find('*'), std::string::npos);
    EXPECT_EQ(classify(nullptr, nullptr, &err), 0);
}

TEST_F(jox_main_job_path, missing_path_is_reported_and_not_a_job)
{
    std::string err;
    EXPECT_EQ(classify("/no/such", nullptr, &err), 0);
    EXPECT_NE(err.find("Illegal path /no/such \n"), std::string::npos) << err;
    EXPECT_EQ(last_job(), "");
    EXPECT_EQ(classify("no/such/either", nullptr, &err), 0);
    // A relative path that does not exist is reported in absolute form, joined to the directory
    // set in SetUp.
    EXPECT_NE(err.find("Illegal path " + std::string(JOX_SOURCE_DIR) + "/no/such/either \n"), std::string::npos)
        << err;
    /* "/" loses its slash and names the current directory with an empty job name */
    EXPECT_EQ(classify("/", nullptr, &err), 0);
    EXPECT_EQ(err, "illegal job path " + std::string(JOX_SOURCE_DIR) + "/\n");
    EXPECT_EQ(last_job(), "");
}

TEST(jox_main, environment_mapping)
{
    test_env_keep env;
    gen__kavro_reset(); /* the paths are read again from what the mapping sets */
    setenv("JOX_EDIR", "/opt/jox/installation", 1);
    setenv("JOX_TMP", "/var/tmp/jox", 1);
    unsetenv("JOX_LANG");
    unsetenv("CORSANE_LANG");
    setenv("CORSANE_DIR", "/inherited/root", 1);
    setenv("CORSANE_VER", "7", 1);
    // The JOX_ variables feed the CORSANE_ ones: TMP and EDIR are copied, CORSANE_DIR and
    // KAVRO_HOME both become the installation, an inherited CORSANE_VER is cleared, and with
    // JOX_LANG unset CORSANE_LANG stays unset.
    EXPECT_EQ(jox__main_env(), E_OK);
    EXPECT_STREQ(std::getenv("CORSANE_TMP"), "/var/tmp/jox");
    EXPECT_STREQ(std::getenv("CORSANE_EDIR"), "/opt/jox/installation");
    EXPECT_STREQ(std::getenv("CORSANE_DIR"), "/opt/jox/installation");
    EXPECT_STREQ(std::getenv("KAVRO_HOME"), "/opt/jox/installation");
    EXPECT_TRUE(cleared("CORSANE_VER"));
    EXPECT_EQ(std::getenv("CORSANE_LANG"), nullptr);
    EXPECT_STREQ(csn__ver_get_tmp(), "/var/tmp/jox");
}

TEST(jox_main, missing_installation_directory_is_reported)
{
    test_env_keep env;
    unsetenv("JOX_EDIR");
    unsetenv("CORSANE_EDIR");
    setenv("CORSANE_DIR", "/inherited/root", 1);
    /* to the error stream, or echoed from the journal of a viewer another
     * suite of this program started */
    CaptureStderr();
    CaptureStdout();
    // With neither installation variable set, the call still returns E_OK; it reports the problem
    // and clears the inherited CORSANE_DIR.
    EXPECT_EQ(jox__main_env(), E_OK);
    std::string err = GetCapturedStdout();
    err += GetCapturedStderr();
    EXPECT_NE(err.find("(env) at src/jox/jox_main.cpp"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot fing JOX_EDIR/CORSANE_EDIR environment variables\n"), std::string::npos) << err;
    EXPECT_TRUE(cleared("CORSANE_DIR"));
}

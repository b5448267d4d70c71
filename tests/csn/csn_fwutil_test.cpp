/* Site paths and job name resolution in the viewer and in the direct-access
 * mode. */
#include "csn.h"
#include "../gen/gen_report_capture.h"
#include "../gen/gen_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct csn_fwutil_site : ::testing::Test {
    test_dir root;
    void SetUp() override
    {
        // KAVRO_HOME and CORSANE_DIR are pointed into the temporary tree before any lookup, so
        // every site path below resolves inside it. CORSANE_VIEW_LIB_DIR is cleared so the library
        // job uses the CORSANE_DIR layout unless a test sets it.
        setenv("KAVRO_HOME", (root / "home").c_str(), 1);
        setenv("CORSANE_DIR", (root / "root").c_str(), 1);
        unsetenv("CORSANE_VIEW_LIB_DIR");
        fs::create_directories(root / "home/.corsane");
        fs::create_directories(root / "root/sys");
        // Clears jobs registered by earlier tests, so view_job_resolves_every_name can expect that
        // no job exists yet.
        csn__fwutil_reset();
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    }
    // Viewer mode is restored because direct_access_list switches to direct mode, and a mode left
    // set would change how later tests resolve jobs.
    void TearDown() override { csn__ver_set_mode(CSN_VER_MODE_VIEWER); }
    // Returns the resolved path for a search level and records a test failure on any status other
    // than E_OK. The buffer starts empty, so a failed call yields "".
    std::string path_of(int type, const char *name)
    {
        char path[LEN_PATH + 1] = "";
        EXPECT_EQ(csn__fwutil_get_path(type, name, path, sizeof(path)), E_OK);
        return path;
    }
};

// Level 1 is the user folder and level 2 is the system folder, and each path is returned whether
// or not the file exists. Level 0 searches the user folder, then the system folder. With neither
// file present it yields the system path.
TEST_F(csn_fwutil_site, site_path_search)
{
    std::string user = root / "home/.corsane/jox_config", sys = root / "root/sys/jox_config";
    EXPECT_EQ(path_of(1, "jox_config"), user); /* whether or not it exists */
    EXPECT_EQ(path_of(2, "jox_config"), sys);
    EXPECT_EQ(path_of(0, "jox_config"), sys); /* none exists: the last level searched */
    write_file(sys, "");
    EXPECT_EQ(path_of(0, "jox_config"), sys);
    write_file(user, "");
    EXPECT_EQ(path_of(0, "jox_config"), user);
    // Level 5 is not a search level and is refused with 354001. This is the argument status also
    // seen for a bare "$" and for direct calls outside direct mode.
    report_capture cap;
    char path[LEN_PATH + 1];
    EXPECT_EQ(csn__fwutil_get_path(5, "x", path, sizeof(path)), 354001);
}

TEST_F(csn_fwutil_site, view_job_resolves_every_name)
{
    csn_job_struc job;
    report_capture cap;
    // With no job registered, both the lookup and the path query fail with 354003, and the
    // requested name is kept as extended error text.
    EXPECT_EQ(csn__fwutil_job_get("demo", &job), 354003);
    EXPECT_STREQ(gen__err_ext_get(354003), "job: demo");
    char path[LEN_PATH + 1];
    EXPECT_EQ(csn__fwutil_job_path("demo", path), 354003);

    // Registering turns backslashes into slashes in the path and lowercases the stored name, so
    // "Demo" becomes "demo" while the path keeps its case.
    ASSERT_EQ(csn__fwutil_job_add("C:\\jobs\\Demo Job", "Demo"), E_OK);
    char name[LEN_NAME + 1];
    ASSERT_EQ(csn__fwutil_job_last(name), E_OK);
    EXPECT_STREQ(name, "demo");
    // In viewer mode the single view job answers every name, including one with a wildcard. The
    // returned name echoes the request and db stays empty.
    for (const char *n : {"demo", "other", "x*"}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(csn__fwutil_job_get(n, &job), E_OK);
        EXPECT_STREQ(job.path, "C:/jobs/Demo Job");
        EXPECT_STREQ(job.name, n);
        EXPECT_STREQ(job.db, "");
    }
    // A null name also resolves to the view job.
    ASSERT_EQ(csn__fwutil_job_path(nullptr, path), E_OK);
    EXPECT_STREQ(path, "C:/jobs/Demo Job");
    /* a later registration replaces the view job */
    ASSERT_EQ(csn__fwutil_job_add("\"/tmp/second\"", "second"), E_OK);
    // The quotes around the second path are stripped, and the new job answers any name in place of
    // the first.
    ASSERT_EQ(csn__fwutil_job_path("any", path), E_OK);
    EXPECT_STREQ(path, "/tmp/second");
}

TEST_F(csn_fwutil_site, library_job_without_a_view_job)
{
    csn_job_struc job;
    // Without a view job, corsanelib resolves to fw/lib under CORSANE_DIR. When
    // CORSANE_VIEW_LIB_DIR is set, lib is appended to that folder instead. The variable is unset
    // again so later tests see the default.
    ASSERT_EQ(csn__fwutil_job_get("corsanelib", &job), E_OK);
    EXPECT_EQ(std::string(job.path), root / "root/fw/lib");
    setenv("CORSANE_VIEW_LIB_DIR", "/opt/viewlib", 1);
    ASSERT_EQ(csn__fwutil_job_get("corsanelib", &job), E_OK);
    EXPECT_STREQ(job.path, "/opt/viewlib/lib");
    unsetenv("CORSANE_VIEW_LIB_DIR");
}

TEST_F(csn_fwutil_site, expand_path)
{
    char out[LEN_PATH + 1];
    report_capture cap;
    setenv("JOX_TEST_DB_DIR", "/data/db1", 1);
    // A path that is exactly "$NAME" is replaced by the variable's value, and a path without "$"
    // passes through unchanged.
    EXPECT_EQ(csn__fwutil_expand_path("$JOX_TEST_DB_DIR", out), E_OK);
    EXPECT_STREQ(out, "/data/db1");
    EXPECT_EQ(csn__fwutil_expand_path("/plain/path", out), E_OK);
    EXPECT_STREQ(out, "/plain/path");
    unsetenv("JOX_NOPE");
    // An unset variable gives 354008 with "Variable: NAME" as extended text. A "$" with no name
    // after it gives 354001.
    EXPECT_EQ(csn__fwutil_expand_path("$JOX_NOPE", out), 354008);
    EXPECT_STREQ(gen__err_ext_get(354008), "Variable: JOX_NOPE");
    EXPECT_EQ(csn__fwutil_expand_path("$", out), 354001);
}

TEST_F(csn_fwutil_site, direct_access_list)
{
    // Direct mode holds many jobs. Names are compared ignoring case, so ALPHA clashes with alpha,
    // and the report names the refused path rather than the name.
    csn__ver_set_mode(CSN_VER_MODE_DIRECT);
    report_capture cap;
    ASSERT_EQ(csn__fwutil_job_add("/jobs/a", "alpha"), E_OK);
    // The backslash in "/jobs\\b" is stored as a slash, as job_dir shows further down.
    ASSERT_EQ(csn__fwutil_job_add("/jobs\\b", "beta"), E_OK);
    EXPECT_EQ(csn__fwutil_job_add("/jobs/c", "ALPHA"), 354007);
    EXPECT_TRUE(cap.has("Job /jobs/c already exits"));
    char name[LEN_NAME + 1];
    // The last job is beta, the most recent successful registration; the refused ALPHA does not
    // count.
    ASSERT_EQ(csn__fwutil_job_last(name), E_OK);
    EXPECT_STREQ(name, "beta");
    char path[LEN_PATH + 1];
    ASSERT_EQ(csn__fwutil_job_dir("beta", nullptr, path, sizeof(path)), E_OK);
    EXPECT_STREQ(path, "/jobs/b");
    // After the rename, GAMMA finds the renamed job, again ignoring case.
    ASSERT_EQ(csn__fwutil_direct_rename("beta", "gamma"), E_OK);
    ASSERT_EQ(csn__fwutil_direct_path("GAMMA", path), E_OK);
    EXPECT_STREQ(path, "/jobs/b");
    ASSERT_EQ(csn__fwutil_direct_remove("alpha"), E_OK);
    // direct_name_next walks the list from index 0 and advances ix on each call. With alpha
    // removed only gamma is left, so the second call reports got as false.
    int ix = 0;
    bool got = false;
    ASSERT_EQ(csn__fwutil_direct_name_next(&ix, name, &got), E_OK);
    EXPECT_TRUE(got);
    EXPECT_STREQ(name, "gamma");
    ASSERT_EQ(csn__fwutil_direct_name_next(&ix, name, &got), E_OK);
    EXPECT_FALSE(got);
    /* the direct operations belong to the direct-access mode only */
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    EXPECT_EQ(csn__fwutil_direct_path("gamma", path), 354001);
}

TEST_F(csn_fwutil_site, site_file_search_with_a_group)
{
    char path[LEN_PATH + 1];
    // With group cam set and no group file present, level 0 falls back to root/sys. Once
    // root/groups/cam/dblist exists it wins for level 0, while level 1 still gives the user
    // folder.
    ASSERT_EQ(csn__fwutil_set_group("cam"), E_OK);
    ASSERT_EQ(csn__fwutil_find_site_file(0, "dblist", path, sizeof(path)), E_OK);
    EXPECT_EQ(std::string(path), root / "root/sys/dblist");
    fs::create_directories(root / "root/groups/cam");
    write_file(root / "root/groups/cam/dblist", "");
    ASSERT_EQ(csn__fwutil_find_site_file(0, "dblist", path, sizeof(path)), E_OK);
    EXPECT_EQ(std::string(path), root / "root/groups/cam/dblist");
    ASSERT_EQ(csn__fwutil_find_site_file(1, "dblist", path, sizeof(path)), E_OK);
    EXPECT_EQ(std::string(path), root / "home/.corsane/dblist");
}

} // namespace

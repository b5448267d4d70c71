/* The job list and database list files, the framework's job operations and
 * the consistency checker, on small temporary site folders. */
#include "csn.h"
#include "../gen/gen_report_capture.h"
#include "../gen/gen_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/* A site: share directory with "joblist", user directory with "dblist"
 * naming databases under the site folder. The ordinary mode and the full
 * parameter table (not the viewer's nine rows). */
struct csn_site : ::testing::Test {
    // The site uses separate home, root and share folders under one temporary directory, with
    // KAVRO_GROUP_NAME unset. Lists and framework state are reset before csn__cfg_init loads the
    // full table in non-jox mode. Mode INITIAL is set last, after the table is in place.
    test_dir root;
    std::string share, user;
    void SetUp() override
    {
        setenv("KAVRO_HOME", (root / "home").c_str(), 1);
        setenv("CORSANE_DIR", (root / "root").c_str(), 1);
        setenv("CORSANE_SHAREDIR", (root / "share").c_str(), 1);
        unsetenv("KAVRO_GROUP_NAME");
        share = root / "share";
        user = root / "home/.corsane";
        fs::create_directories(share);
        fs::create_directories(user);
        fs::create_directories(root / "root/sys");
        csn__fwutil_reset();
        csn__fwutil_lists_reset();
        csn__fw_reset();
        csn__fw_init();
        gen__cfg_reset();
        gen__cfg_set_is_jox(0);
        ASSERT_EQ(csn__cfg_init(), E_OK);
        csn__ver_set_mode(CSN_VER_MODE_INITIAL);
    }
    // Puts back viewer mode and clears the lists and the table, so the next test starts from the
    // same empty state.
    void TearDown() override
    {
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        gen__cfg_reset();
        gen__cfg_set_is_jox(0);
        csn__fwutil_lists_reset();
        csn__fwutil_reset();
        unsetenv("CORSANE_SHAREDIR");
    }
    /* dblist with databases "name=folder" under the site folder */
    void dblist(const std::vector<std::pair<std::string, std::string>> &dbs)
    {
        std::string text;
        for (const auto &d : dbs) {
            std::string path = d.second[0] == '$' ? d.second : root / d.second;
            text += "DBS {\n    NAME=" + d.first + "\n    PATH=" + path + "\n    ACCESS=\n}\n";
        }
        write_file(user + "/dblist", text);
    }
    // Writes JOBS blocks to the share folder's joblist. The DB value is written as given, even
    // when it names no listed database.
    void joblist(const std::vector<std::pair<std::string, std::string>> &jobs)
    {
        std::string text;
        for (const auto &j : jobs)
            text += "JOBS {\n    NAME=" + j.first + "\n    DB=" + j.second + "\n    ACCESS=\n}\n";
        write_file(share + "/joblist", text);
    }
    // Rereads joblist with the second flag false, so entries after corsanelib are kept, and
    // returns each entry as "name@db" in list order.
    std::vector<std::string> listed()
    {
        EXPECT_EQ(csn__fwutil_joblist_read(true, false), E_OK);
        const csn_joblist_struc *list = nullptr;
        int num = 0;
        csn__fwutil_joblist_entries(&list, &num);
        std::vector<std::string> out;
        for (int i = 0; i < num; i++)
            out.push_back(std::string(list[i].name) + "@" + list[i].db);
        return out;
    }
};

// In viewer mode the joblist and dblist files on disk are ignored. Only the added job is listed,
// under the lower-cased name "demo" with an empty database, and the database list has zero
// entries.
TEST_F(csn_site, viewer_knows_one_job_and_no_database)
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    joblist({{"a", "db1"}, {"b", "db1"}});
    dblist({{"db1", "db1"}});
    ASSERT_EQ(csn__fwutil_job_add((root / "demo").c_str(), "Demo"), E_OK);
    EXPECT_EQ(listed(), std::vector<std::string>{"demo@"});
    ASSERT_EQ(csn__fwutil_dblist_read(), E_OK);
    csn_db_struc *dbs = nullptr;
    int num = -1;
    ASSERT_EQ(csn__fwutil_dblist_get(&dbs, &num), E_OK);
    EXPECT_EQ(num, 0);
    GEN_FREE(dbs);
}

// With the second flag true, reading stops at corsanelib: two entries instead of three, and the
// last entry reported is corsanelib.
TEST_F(csn_site, reads_the_files_and_stops_after_the_library_job)
{
    joblist({{"a", "db1"}, {"corsanelib", "db1"}, {"z", "db2"}});
    EXPECT_EQ(listed(), (std::vector<std::string>{"a@db1", "corsanelib@db1", "z@db2"}));
    ASSERT_EQ(csn__fwutil_joblist_read(true, true), E_OK);
    const csn_joblist_struc *list = nullptr;
    int num = 0;
    csn__fwutil_joblist_entries(&list, &num);
    EXPECT_EQ(num, 2);
    csn_joblist_struc last;
    EXPECT_EQ(csn__fwutil_joblist_last(&last), E_OK);
    EXPECT_STREQ(last.name, "corsanelib");
}

TEST_F(csn_site, writing_keeps_a_copy_only_of_a_non_empty_list)
{
    struct {
        const char *id;
        const char *before; /* nullptr: no file */
        bool bak;
    } cases[] = {{"missing", nullptr, false}, {"empty", "", false}, {"listed", "JOBS {\n    NAME=a\n}\n", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove(share + "/joblist");
        fs::remove(share + "/joblist.BAK");
        if (c.before) {
            write_file(share + "/joblist", c.before);
            ASSERT_EQ(csn__fwutil_joblist_read(true, false), E_OK);
        }
        csn_joblist_struc e = {"newjob", "db1", "acc"};
        ASSERT_EQ(csn__fwutil_joblist_add(&e), E_OK);
        ASSERT_EQ(csn__fwutil_joblist_write(true), E_OK);
        EXPECT_EQ(fs::exists(share + "/joblist.BAK"), c.bak);
        if (c.bak) {
            EXPECT_EQ(read_file(share + "/joblist.BAK"), c.before);
        }
        EXPECT_NE(read_file(share + "/joblist").find("NAME=newjob"), std::string::npos);
    }
}

// fw_list_sort_mode is set at user level and read back through csn__fwutil_sort_mode. "Num"
// compares digit runs as numbers, so job10 comes before job9 (10 > 9), and letters by code in
// descending order: 'j' before 'a' before 'J'. "num" is the reverse. "Db" orders by database d, c,
// b, a.
TEST_F(csn_site, sort_modes)
{
    struct {
        const char *value;
        std::vector<std::string> order;
    } cases[] = {
        {"Num", {"job10", "job9", "alpha", "Job2"}}, /* digit runs by value, letters by code */
        {"num", {"Job2", "alpha", "job9", "job10"}},
        {"asc", {"alpha", "job10", "Job2", "job9"}}, /* without regard to case */
        {"none", {"job9", "alpha", "job10", "Job2"}},
        {"Db", {"job9", "alpha", "Job2", "job10"}}, /* by database, descending */
    };
    joblist({{"job9", "d"}, {"alpha", "c"}, {"job10", "a"}, {"Job2", "b"}});
    dblist({});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(gen__cfg_set_level("fw_list_sort_mode", c.value, GEN_CFG_LEVEL_USER), E_OK);
        char **names = nullptr;
        int num = 0;
        // Empty strings and -1 in the filter let every entry through, so only the sort decides the
        // order.
        csn_fetch_filter_struc filter = {"", -1, ""};
        csn_joblist_struc *list = nullptr;
        ASSERT_EQ(csn__fwutil_joblist_filter(&filter, csn__fwutil_sort_mode(0), &list, &num), E_OK);
        std::vector<std::string> got;
        for (int i = 0; i < num; i++)
            got.push_back(list[i].name);
        GEN_FREE(list);
        EXPECT_EQ(got, c.order);
        (void)names;
    }
}

// Three reads of the same dblist produce the unset-variable warning only once. A path lookup for
// that database then fails with 354008.
TEST_F(csn_site, unset_variable_of_a_database_is_warned_once)
{
    unsetenv("JOX_TEST_UNSET_DB");
    dblist({{"db1", "$JOX_TEST_UNSET_DB"}, {"db2", "d2"}});
    report_capture cap;
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(csn__fwutil_dblist_read(), E_OK);
    int warnings = 0;
    for (const std::string &l : cap.lines)
        if (l.find("Environment variable JOX_TEST_UNSET_DB defining Database db1 is not set") != std::string::npos)
            warnings++;
    EXPECT_EQ(warnings, 1);
    char path[LEN_PATH + 1];
    EXPECT_EQ(csn__fwutil_db_path("db1", "jobs", path), 354008);
}

/* ---- framework job operations ---- */

TEST_F(csn_site, create_a_job)
{
    // Creating over an existing name fails with 96005 and the extension "job: old", and no folder
    // is made. A null database falls back to db1, the only one listed.
    dblist({{"db1", "db1"}});
    joblist({{"old", "db1"}});
    report_capture cap;
    EXPECT_EQ(csn__fw_job_create("old", "db1", nullptr, nullptr), 96005);
    EXPECT_STREQ(gen__err_ext_get(96005), "job: old");
    EXPECT_FALSE(fs::exists(root / "db1/jobs/old"));

    ASSERT_EQ(csn__fw_job_create("fresh", nullptr, nullptr, nullptr), E_OK);
    // A new job gets forms and flows folders, and its entry is appended after the existing one.
    EXPECT_TRUE(fs::is_directory(root / "db1/jobs/fresh/forms"));
    EXPECT_TRUE(fs::is_directory(root / "db1/jobs/fresh/flows"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"old@db1", "fresh@db1"}));

    // A name containing a space and an upper-case letter is refused with GEN_KAVRO_STATUS_NAME.
    EXPECT_EQ(csn__fw_job_create("Bad Name", "db1", nullptr, nullptr), GEN_KAVRO_STATUS_NAME);
}

TEST_F(csn_site, create_without_databases_lists_an_empty_database)
{
    joblist({});
    write_file(user + "/dblist", "");
    fs::create_directories(root / "root/sys");
    /* the job's directory needs a database: none is listed, so the lookup
     * fails; the entry is never written with a made-up database */
    report_capture cap;
    // With an empty dblist the database lookup fails with 354003 and the extension "Database: ",
    // and no entry is written.
    int st = csn__fw_job_create("nodb", nullptr, nullptr, nullptr);
    EXPECT_EQ(st, 354003);
    EXPECT_STREQ(gen__err_ext_get(354003), "Database: ");
    EXPECT_EQ(listed(), std::vector<std::string>{});
}

// Counts its calls through the int behind data and always fails with 777.
int failing_creator(const char *, const char *, void *data)
{
    *(int *)data += 1;
    return 777;
}

TEST_F(csn_site, failing_creator_deletes_the_new_job)
{
    dblist({{"db1", "db1"}});
    joblist({});
    int calls = 0;
    report_capture cap;
    // The creator's own status 777 is returned. By then the folder and the entry made for the job
    // have both been removed.
    EXPECT_EQ(csn__fw_job_create("temp", "db1", &calls, failing_creator), 777);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fs::exists(root / "db1/jobs/temp"));
    EXPECT_EQ(listed(), std::vector<std::string>{});
}

TEST_F(csn_site, unused_names_of_forms)
{
    dblist({{"db1", "db1"}});
    joblist({{"j", "db1"}});
    fs::create_directories(root / "db1/jobs/j/forms/x");
    fs::create_directories(root / "db1/jobs/j/forms/X+1");
    fs::create_directories(root / "db1/jobs/j/flows");
    // For type 2, "x+3" comes back as "x+2", the first suffix after the existing x and X+1. A free
    // name, type 3, "x+0" and "+4" all come back unchanged.
    struct {
        int type;
        const char *name;
        const char *want;
    } cases[] = {{2, "x+3", "x+2"}, {2, "y", "y"}, {3, "x", "x"}, {2, "x+0", "x+0"}, {2, "+4", "+4"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char out[200] = "";
        ASSERT_EQ(csn__fw_dup_name(c.type, c.name, "j", out), E_OK);
        EXPECT_STREQ(out, c.want);
    }
}

TEST_F(csn_site, deleting_a_job_whose_folder_is_gone)
{
    dblist({{"db1", "db1"}});
    joblist({{"gone", "db1"}, {"here", "db1"}});
    fs::create_directories(root / "db1/jobs/here/forms");
    report_capture cap;
    fd_capture out(1);
    // The first delete fails with 96004 because the folder is missing, and it keeps the entry. A
    // second delete succeeds and drops the entry.
    EXPECT_EQ(csn__fw_job_delete("gone"), 96004);
    EXPECT_EQ(std::string(gen__err_ext_get(96004)), "Path " + (root / "db1/jobs/gone") + " does not exist");
    EXPECT_EQ(listed(), (std::vector<std::string>{"gone@db1", "here@db1"}));
    EXPECT_EQ(csn__fw_job_delete("gone"), E_OK);
    EXPECT_EQ(listed(), std::vector<std::string>{"here@db1"});
    EXPECT_EQ(csn__fw_job_delete("here"), E_OK);
    EXPECT_FALSE(fs::exists(root / "db1/jobs/here"));
    EXPECT_EQ(listed(), std::vector<std::string>{});
    /* the removal is announced as a job event through the full system's
     * service, which only names itself here */
    EXPECT_NE(out.stop().find("***** STUB ***** csl__event_send *****"), std::string::npos);
}

TEST_F(csn_site, rename_and_move)
{
    dblist({{"db1", "db1"}, {"db2", "db2"}});
    joblist({{"a", "db1"}, {"b", "db1"}});
    fs::create_directories(root / "db1/jobs/a/forms");
    fs::create_directories(root / "db2/jobs");
    report_capture cap;
    std::string before = read_file(share + "/joblist");
    // Renaming to the same name in the same database is a no-op: the joblist text and the folder
    // stay as they were.
    EXPECT_EQ(csn__fw_job_rename("a", "a", "db1"), E_OK); /* its own database: nothing */
    EXPECT_EQ(read_file(share + "/joblist"), before);
    EXPECT_TRUE(fs::exists(root / "db1/jobs/a"));

    // Renaming onto an existing job fails with 96005. A new name renames the folder, and a new
    // database moves it; the entry keeps its place in the list.
    EXPECT_EQ(csn__fw_job_rename("a", "b", nullptr), 96005);
    EXPECT_EQ(csn__fw_job_rename("a", "c", nullptr), E_OK);
    EXPECT_TRUE(fs::exists(root / "db1/jobs/c/forms"));
    EXPECT_EQ(csn__fw_job_rename("c", "c", "db2"), E_OK);
    EXPECT_TRUE(fs::exists(root / "db2/jobs/c/forms"));
    EXPECT_FALSE(fs::exists(root / "db1/jobs/c"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"c@db2", "b@db1"}));

    // With relative job paths switched on, the same kind of rename fails with 96006.
    ASSERT_EQ(gen__cfg_set_level("fw_relative_job_path", "yes", GEN_CFG_LEVEL_USER), E_OK);
    EXPECT_EQ(csn__fw_job_rename("c", "d", nullptr), 96006);
}

/* ---- the consistency checker ---- */

std::vector<std::string> questions;
// Records each question and always answers yes, so every change the checker offers is made.
int recording_confirm(const char *question, bool *yes_p)
{
    questions.push_back(question);
    *yes_p = true;
    return 0;
}

// Unattended, the checker removes the missing job, the entry with an unknown database and the
// duplicate ok. It adds the unlisted folder and warns that corsanelib is absent.
TEST_F(csn_site, checker_unattended)
{
    dblist({{"db1", "db1"}, {"db2", "db2"}});
    fs::create_directories(root / "db1/jobs/ok");
    fs::create_directories(root / "db1/jobs/unlisted");
    fs::create_directories(root / "db2/jobs");
    joblist({{"ok", "db1"}, {"missing", "db1"}, {"stray", "nodb"}, {"ok", "db1"}});
    report_capture cap;
    ASSERT_EQ(csn__fwutil_check(false, nullptr), E_OK);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ok@db1", "unlisted@db1"}));
    EXPECT_TRUE(cap.has("Warning: corsanelib does not exist in joblist"));
    EXPECT_TRUE(cap.has("Deleting job entry missing"));
    EXPECT_TRUE(cap.has("add job entry unlisted in db db1"));
}

// The questions come in a fixed order: lists, each entry problem, database folders, each database,
// then lock entries. The corsanelib entry is kept without a question or a warning.
TEST_F(csn_site, checker_asks_before_every_change)
{
    dblist({{"db1", "db1"}});
    fs::create_directories(root / "db1/jobs/ok");
    fs::create_directories(root / "db1/lib");
    joblist({{"ok", "db1"}, {"corsanelib", "db1"}, {"gone", "db1"}, {"ok", "db1"}});
    questions.clear();
    report_capture cap;
    ASSERT_EQ(csn__fwutil_check(true, recording_confirm), E_OK);
    std::string jobs_dir = root / "db1";
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "checking dblist entries, continue ?",
                             "checking joblist entries, continue ?",
                             "job gone does not exist in " + jobs_dir + "/jobs/gone, delete entry ?",
                             "job ok has duplicate entries, delete last entry ?",
                             "checking database directories, continue ?",
                             "checking database db1 in " + jobs_dir + ", continue ?",
                             "checking rcs lock entries, continue ?",
                         }));
    EXPECT_EQ(listed(), (std::vector<std::string>{"ok@db1", "corsanelib@db1"}));
    EXPECT_FALSE(cap.has("corsanelib does not exist"));
}

// With no joblist, the very first question offers to create it, and the file is written under the
// share folder.
TEST_F(csn_site, checker_creates_a_missing_list)
{
    dblist({});
    questions.clear();
    report_capture cap;
    ASSERT_EQ(csn__fwutil_check(true, recording_confirm), E_OK);
    EXPECT_EQ(questions.front(), "joblist file does not exist, create ?");
    EXPECT_TRUE(fs::exists(share + "/joblist"));
    EXPECT_TRUE(cap.has("Creating missing joblist file in " + share + "/joblist ..."));
}

} // namespace

/* Saving: what an unchanged save still writes, renames (a swap through a
 * "$" name, a target already on disk, the path of an unsaved rename),
 * deletions kept inside the job, a layer never read, and whether a job has
 * anything to save. */
#include "iol.h"

#include "iol_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using iol_test::read_file;
using iol_test::write_file;

namespace
{

// Every text given to capture, in arrival order. It is a function-local static because capture is
// a plain function pointer with no context to carry a list; SetUp and settle clear it.
std::vector<std::string> &messages()
{
    static std::vector<std::string> m;
    return m;
}

// Serves both as the routine installed with iol__corsane_set_msg_rtn and as the one passed
// straight to iol__corsane_save_job. It ignores its first argument and always returns E_OK, so
// reporting never fails a save.
int capture(int, const char *text)
{
    messages().push_back(text);
    return E_OK;
}

// Lock and unlock calls as "lock <kind> <job>" or "unlock <kind> <job>" text, so a test can
// compare the exact sequence. For example, one save of the job "job" gives {"lock w job", "unlock
// w job"}.
std::vector<std::string> &save_lock_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Only records the call and always returns E_OK, so no save is refused a lock.
int save_lock(const char *kind, int, int, const char *job_name, int)
{
    save_lock_calls().push_back(std::string("lock ") + kind + " " + job_name);
    return E_OK;
}

int save_unlock(const char *kind, int, const char *job_name, int)
{
    save_lock_calls().push_back(std::string("unlock ") + kind + " " + job_name);
    return E_OK;
}

// Builds on iol_job, which supplies job and dir, and adds recorded lock calls and captured
// messages. Tests build entities, call settle, change them and save.
class iol_save : public iol_test::iol_job
{
protected:
    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        ASSERT_EQ(iol__corsane_set_lock_cbs(save_lock, save_unlock), E_OK);
        // The records are cleared after both callbacks are installed, so each test starts with an
        // empty lock sequence.
        save_lock_calls().clear();
        messages().clear();
        iol__corsane_set_msg_rtn(capture, 0);
    }
    void TearDown() override
    {
        // The message routine is removed before the base teardown runs, so anything reported while
        // the job is torn down never reaches messages.
        iol__corsane_set_msg_rtn(nullptr, 0);
        iol_test::iol_job::TearDown();
    }

    int make(int type, const char *name, int parent)
    {
        int id = NULL_DID;
        // EXPECT rather than ASSERT lets the test go on; on failure the returned id stays
        // NULL_DID. The 0 flag is the one iol__corsane_job_changes_test swaps for 1 to make its
        // temporary step.
        EXPECT_EQ(dml__data_create(type, name, parent, 0, &id), E_OK) << iol_test::all_reports();
        return id;
    }

    /* Everything as it was read from disk: no change, on disk. */
    void settle()
    {
        // Both calls pass 1 so they reach the whole tree under job. A later save then sees only
        // the changes a test makes after this point.
        ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
        ASSERT_EQ(dml__data_set_on_disk(job, 1), E_OK);
        fs::create_directories(dir / "misc");
        messages().clear();
        save_lock_calls().clear();
    }

    void rename(int id, const char *name)
    {
        // Only the name in memory changes here; renames_that_do_not_move shows the folder keeps
        // its old path until a save.
        dml_data_arg a = DML_ARG("name", name);
        ASSERT_EQ(dml__data_set(id, &a, 1), E_OK) << iol_test::all_reports();
    }

    int count_messages(const std::string &text)
    {
        // Counts messages equal to text; count_prefix below counts those starting with prefix,
        // since rfind(prefix, 0) only matches at position 0.
        int n = 0;
        for (const auto &m : messages())
            if (m == text)
                n++;
        return n;
    }
    int count_prefix(const std::string &prefix)
    {
        int n = 0;
        for (const auto &m : messages())
            if (m.rfind(prefix, 0) == 0)
                n++;
        return n;
    }
    std::string all_messages()
    {
        std::string s;
        for (const auto &m : messages())
            s += m + "\n";
        return s;
    }
};

TEST_F(iol_save, unchanged_save_writes_only_the_bookkeeping_files)
{
    int step = make(DML_ENT_TYPE_STP, "pcb", job);
    write_file(dir / "steps" / "pcb" / "stephdr", "X_DATUM=0\n");
    (void)step;
    settle();
    // After settle nothing is changed, so no "saving " message may appear, yet one lock/unlock
    // pair is still taken and misc/last_save and misc/info are still written.
    ASSERT_EQ(iol__corsane_save_job(job, capture, 0), E_OK) << iol_test::all_reports();
    EXPECT_EQ(count_prefix("saving "), 0) << all_messages();
    EXPECT_EQ(save_lock_calls(), (std::vector<std::string>{"lock w job", "unlock w job"}));
    EXPECT_TRUE(fs::exists(dir / "misc" / "last_save"));
    EXPECT_TRUE(fs::exists(dir / "misc" / "info"));
    EXPECT_EQ(read_file(dir / "steps" / "pcb" / "stephdr"), "X_DATUM=0\n");
    /* Every file written is a bookkeeping file of the job. */
    for (const auto &m : messages()) {
        if (m.rfind("write file - ", 0) == 0) {
            EXPECT_NE(m.find((dir / "misc").string()), std::string::npos) << m;
        }
    }
}

TEST_F(iol_save, swapped_names_move_through_a_dollar_name)
{
    int a = make(DML_ENT_TYPE_STP, "a", job);
    int b = make(DML_ENT_TYPE_STP, "b", job);
    write_file(dir / "steps" / "a" / "marker", "A");
    write_file(dir / "steps" / "b" / "marker", "B");
    settle();
    // a becomes b and b becomes a, by way of tmp. When a is saved, its target folder b still holds
    // step b, so b is moved aside to b$ first and a's folder then takes the name b.
    rename(a, "tmp");
    rename(b, "a");
    rename(a, "b");
    ASSERT_EQ(iol__corsane_save(a), E_OK) << iol_test::all_reports();
    EXPECT_EQ(read_file(dir / "steps" / "b$" / "marker"), "B") << "the other step waits under b$";
    EXPECT_EQ(read_file(dir / "steps" / "b" / "marker"), "A");
    // Saving b then moves b$ to a. There is exactly one rename message for each of the paths b and
    // b$.
    ASSERT_EQ(iol__corsane_save(b), E_OK) << iol_test::all_reports();
    EXPECT_EQ(read_file(dir / "steps" / "a" / "marker"), "B");
    EXPECT_EQ(read_file(dir / "steps" / "b" / "marker"), "A");
    EXPECT_FALSE(fs::exists(dir / "steps" / "b$"));
    EXPECT_EQ(count_messages("rename file - " + (dir / "steps" / "b").string()), 1) << all_messages();
    EXPECT_EQ(count_messages("rename file - " + (dir / "steps" / "b$").string()), 1) << all_messages();
    for (int id : {a, b}) {
        char name[LEN_NAME + 1] = "", db_name[LEN_NAME + 1] = "";
        dml_data_arg g[2] = {DML_ARG("name", name), DML_ARG("db_name", db_name)};
        // After both saves each step's db_name has caught up with its name.
        ASSERT_EQ(dml__data_get(id, g, 2), E_OK);
        EXPECT_STREQ(name, db_name);
    }
}

TEST_F(iol_save, renames_that_do_not_move)
{
    int c = make(DML_ENT_TYPE_STP, "c", job);
    int e = make(DML_ENT_TYPE_STP, "e", job);
    write_file(dir / "steps" / "c" / "marker", "C");
    fs::create_directories(dir / "steps" / "d");
    write_file(dir / "steps" / "e" / "marker", "E");
    settle();
    // The folder d exists on disk but belongs to no entity, so c cannot move into it. e is renamed
    // too but is later treated as never on disk.
    rename(c, "d");
    rename(e, "f");
    /* Before the save the files stay where they are. */
    char path[LEN_PATH + 1];
    ASSERT_EQ(iol__corsane_ent_path(c, path), E_OK);
    EXPECT_EQ(std::string(path), (dir / "steps" / "c").string());
    // The save fails with IOL_CORSANE_STATUS_EXISTS and one error report naming d. c's files stay
    // put and its change record is kept, so a later save can retry.
    EXPECT_EQ(iol__corsane_save(c), IOL_CORSANE_STATUS_EXISTS);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "entity already exists - " + (dir / "steps" / "d").string()),
              1)
        << iol_test::all_reports();
    EXPECT_EQ(read_file(dir / "steps" / "c" / "marker"), "C");
    uint8_t changed = 0;
    ASSERT_EQ(dml__data_is_changed(c, &changed), E_OK);
    EXPECT_TRUE(changed) << "a failed save keeps the change record";
    /* An entity never on disk has no files to move. */
    ASSERT_EQ(dml__data_set_on_disk(e, 0), E_OK);
    ASSERT_EQ(iol__corsane_save(e), E_OK);
    EXPECT_TRUE(fs::exists(dir / "steps" / "e" / "marker"));
    EXPECT_FALSE(fs::exists(dir / "steps" / "f"));
}

TEST_F(iol_save, layer_never_read_gets_deletions_and_rename_only)
{
    int step = make(DML_ENT_TYPE_STP, "pcb", job);
    int lyr = make(DML_ENT_TYPE_LYR, "top", step);
    int nc = make(DML_ENT_TYPE_NCD, "nc1", lyr);
    fs::path top = dir / "steps" / "pcb" / "layers" / "top";
    write_file(top / "features", "OLD\n");
    write_file(top / "ncd" / "nc1" / "header", "x");
    settle();
    ASSERT_EQ(dml__data_delete(nc), E_OK);
    rename(lyr, "inner");
    ASSERT_EQ(iol__corsane_save(lyr), E_OK) << iol_test::all_reports();
    fs::path inner = dir / "steps" / "pcb" / "layers" / "inner";
    EXPECT_FALSE(fs::exists(top));
    EXPECT_EQ(read_file(inner / "features"), "OLD\n") << "no features file is written";
    EXPECT_FALSE(fs::exists(inner / "ncd" / "nc1"));
    // The delete message names the old top path, so nc1 is removed before the layer folder moves
    // to inner.
    EXPECT_EQ(count_messages("delete file - " + (top / "ncd" / "nc1").string()), 1) << all_messages();
    EXPECT_EQ(count_messages("saving layer - inner"), 1) << all_messages();
    uint8_t changed = 1;
    ASSERT_EQ(dml__data_is_changed(lyr, &changed), E_OK);
    EXPECT_FALSE(changed);
}

TEST_F(iol_save, deletion_stays_inside_the_job)
{
    int step = make(DML_ENT_TYPE_STP, "pcb", job);
    (void)step;
    fs::path outside = dir / "outside";
    write_file(outside / "keep", "keep");
    fs::create_directories(dir / "steps");
    fs::create_symlink(outside, dir / "steps" / "link");
    write_file(dir / "steps" / "old" / "layers" / "top" / "features", "x");
    // Each case deletes one name under steps. Names that are empty, "..", or that leave the job
    // return IOL_CORSANE_STATUS_ARG with no message. The link is removed itself, so outside/keep
    // survives. A missing name succeeds silently.
    struct {
        const char *id;
        const char *name;
        int status;
        bool message;
    } cases[] = {
        {"empty name", "", IOL_CORSANE_STATUS_ARG, false},
        {"parent folder", "..", IOL_CORSANE_STATUS_ARG, false},
        {"path out of the job", "../x", IOL_CORSANE_STATUS_ARG, false},
        {"symbolic link removed, not followed", "link", E_OK, true},
        {"folder with everything in it", "old", E_OK, true},
        {"already gone", "none", E_OK, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        messages().clear();
        EXPECT_EQ(iol__corsane_delete_file(job, DML_ENT_TYPE_STP, c.name), c.status);
        EXPECT_EQ(count_prefix("delete file - "), c.message ? 1 : 0) << all_messages();
        if (c.status == E_OK) {
            // symlink_status looks at the link itself, so a link left behind would still count as
            // existing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "steps" / c.name)));
        }
    }
    EXPECT_EQ(read_file(outside / "keep"), "keep");
    // Deleting entries never removes the steps folder itself.
    EXPECT_TRUE(fs::is_directory(dir / "steps"));
}

TEST_F(iol_save, whether_a_job_has_anything_to_save)
{
    int step = make(DML_ENT_TYPE_STP, "pcb", job);
    int tmp = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "scratch", job, 1, &tmp), E_OK);
    for (int id : {job, step, tmp}) {
        // Marks job, step and tmp as read before any case is checked.
        dml_data_arg r = DML_ARG("is_read", 1);
        ASSERT_EQ(dml__data_set(id, &r, 1), E_OK);
    }
    struct {
        const char *id;
        int (*mark)(int);
        // The cases show that a plain change sets changed, an attribute change sets only obsolete,
        // and a change to a temporary step sets neither.
        int which; /* 0 none, 1 step, 2 temporary step */
        bool changed, obsolete;
    } cases[] = {
        {"nothing changed", nullptr, 0, false, false},
        {"a step changed", dml__data_mark_changed, 1, true, false},
        {"a step out of date on disk", dml__data_mark_changed_attr, 1, false, true},
        {"only a temporary step changed", dml__data_mark_changed, 2, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // settle runs again in each case, so marks from earlier cases do not carry over.
        settle();
        if (c.mark) {
            ASSERT_EQ(c.mark(c.which == 1 ? step : tmp), E_OK);
        }
        // Both outputs start true, so a false result proves the call wrote them.
        bool changed = true, obsolete = true;
        ASSERT_EQ(iol__corsane_job_changes(job, &changed, &obsolete), E_OK);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(obsolete, c.obsolete);
    }
    bool changed = false;
    // A null obsolete pointer is refused with IOL_CORSANE_STATUS_ARG.
    EXPECT_EQ(iol__corsane_job_changes(job, &changed, nullptr), IOL_CORSANE_STATUS_ARG);
}

} // namespace

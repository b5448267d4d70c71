/* Job lock slots and the test whether a path holds a job. */
#include "iol_fixture.h"

namespace
{

using iol_test::iol_dir;


// Counts calls to lock_a, to show that the lock slot still holds lock_a after a second
// registration is refused.
int lock_a_calls = 0;
int lock_a(const char *, int, int, const char *, int)
{
    lock_a_calls++;
    // The return values 77 and 78 differ from those of lock_b and unlock_b (1 and 2), so each
    // result shows which routine ran.
    return 77;
}
int unlock_a(const char *, int, const char *, int) { return 78; }
int lock_b(const char *, int, int, const char *, int) { return 1; }
int unlock_b(const char *, int, const char *, int) { return 2; }

} // namespace

/* One registration per embedding: the order below is the lifetime of the
 * slots, emptied before and after as a new embedding would find them. */
TEST(iol_corsane_lock, slots_empty_then_set_once)
{
    iol__corsane_lock_reset();
    lock_a_calls = 0;
    // With both slots empty, locking and unlocking do nothing and return 0.
    EXPECT_EQ(iol__corsane_lock("r", "job1"), 0);
    EXPECT_EQ(iol__corsane_unlock("w", "job1"), 0);

    // A registration without an unlock routine is refused with 60001 and stores neither routine.
    EXPECT_EQ(iol__corsane_set_lock_cbs(lock_a, nullptr), 60001);
    EXPECT_EQ(iol__corsane_lock("r", "job1"), 0) << "a refused registration leaves the slots empty";

    ASSERT_EQ(iol__corsane_set_lock_cbs(lock_a, unlock_a), 0);
    // Once a pair is registered, a second pair is refused with 60001.
    EXPECT_EQ(iol__corsane_set_lock_cbs(lock_b, unlock_b), 60001);
    EXPECT_EQ(iol__corsane_lock("w", "job1"), 77) << "the first routines stay";
    EXPECT_EQ(iol__corsane_unlock("w", "job1"), 78);
    EXPECT_EQ(lock_a_calls, 1);
    // After a reset the slots are empty again and locking returns 0.
    iol__corsane_lock_reset();
    EXPECT_EQ(iol__corsane_lock("w", "job1"), 0);
}

TEST_F(iol_dir, is_job_path)
{
    // Folder entries are found whatever their case, so Matrix and STEPS count. An entry that is a
    // file counts as well as a folder.
    iol_test::write_file(dir / "both" / "Matrix" / "matrix", "");
    std::filesystem::create_directories(dir / "both" / "STEPS");
    iol_test::write_file(dir / "only" / "matrix", "");
    iol_test::write_file(dir / "files" / "matrix", "");
    iol_test::write_file(dir / "files" / "steps", "");
    const struct {
        const char *id;
        std::string path;
        int status;
    } cases[] = {
        {"tgz capitals", (dir / "x.TGZ").string(), 0},
        {"gz", "/nowhere/a.b/job.gz", 0},
        {"zip", "job.zip", 0},
        {"Z", "job.Z", 0},
        {"tar", "job.tar", 0},
        {"other extension", "job.tgz.txt", 60008},
        {"no dot", (dir / "nodot").string(), 60008},
        {"empty", "", 60008},
        {"folder with Matrix and STEPS", (dir / "both").string(), 0},
        {"folder with matrix only", (dir / "only").string(), 60008},
        {"entries that are files count", (dir / "files").string(), 0},
        {"backslashes", (dir / "both").string() + "\\", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Starts true so that each failing case must set is_job to false.
        bool is_job = true;
        EXPECT_EQ(iol__corsane_is_job_path(c.path.c_str(), &is_job), c.status);
        EXPECT_EQ(is_job, c.status == 0);
    }
}

TEST(iol_corsane_lock, chk_read_mode)
{
    EXPECT_FALSE(iol__corsane_get_chk_read_mode());
    EXPECT_EQ(iol__corsane_set_chk_read_mode(true), 0);
    EXPECT_TRUE(iol__corsane_get_chk_read_mode());
    // Switched back off so later tests find the mode at its default.
    iol__corsane_set_chk_read_mode(false);
}

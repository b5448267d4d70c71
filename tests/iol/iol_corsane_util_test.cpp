/* Job utilities: thermal report path, saves into another folder, writing all
 * symbols, and the simplification pass (mask rows, source symbols and steps
 * marked for saving, temporary steps removed). */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::iol_job;
using iol_test::read_file;

// TearDown clears the message routine and the old-version flag, which the save tests change.
class iol_util : public iol_job
{
protected:
    void SetUp() override
    {
        iol_job::SetUp();
        iol_test_cfg_rows();
    }

    void TearDown() override
    {
        iol__corsane_set_msg_rtn(nullptr, 0);
        iol__corsane_set_old_version_save(false);
        iol_job::TearDown();
    }

    // Reads the job's "dir_path" attribute; the save tests expect it to follow the target folder.
    std::string dir_path()
    {
        char d[LEN_PATH + 1] = "";
        dml_data_arg a = DML_ARG("dir_path", d);
        EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
        return d;
    }
};

// pad_b is derived from pad_a with a resize of 2540. The tests use this to tell a source symbol
// apart from a derived one.
class iol_simplify : public iol_job
{
protected:
    int lyr_a = NULL_DID, lyr_b = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        ASSERT_EQ(dml__fsym_create(job, "pad_a", &lyr_a, 0), E_OK);
        ASSERT_EQ(dml__fsym_create(job, "pad_b", &lyr_b, 0), E_OK);
        dml_stp_struc *b = ENT_PTR(ENT_PARENT(lyr_b)).stp;
        b->dep_orig_id = lyr_a;
        b->dep_orig_type = DML_F_SYM_SPECIAL;
        b->dep_resize = 2540;
    }

    /* Every entity read and saved: no change marks. */
    void settle()
    {
        // Marks every valid entity as read and clears all change marks, so changed() later shows
        // only what the simplify pass marked.
        for (int i = 1; i < num_dml_table; i++)
            if (VALID_ID(i))
                dml_table[i].is_read = 1;
        ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    }

    bool changed(int id)
    {
        uint8_t c = 0;
        EXPECT_EQ(dml__data_is_changed(id, &c), E_OK);
        return c != 0;
    }

    // A temporary of 1 creates a temporary step, which the simplify pass may delete.
    int step(const char *name, int temporary)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, name, job, temporary, &id), E_OK);
        return id;
    }
};

} // namespace

// Without a matrix, the temporary step is deleted. The kept step and the source symbol's parent
// are marked changed, but the derived symbol's parent is not.
TEST_F(iol_simplify, without_a_matrix_temporary_steps_go_and_the_rest_is_marked)
{
    int pcb = step("pcb", 0), tmp = step("tmp", 1);
    settle();
    ASSERT_EQ(iol__corsane_simplify_job(job), E_OK) << iol_test::all_reports();
    EXPECT_FALSE(VALID_ID(tmp));
    EXPECT_TRUE(changed(pcb));
    EXPECT_TRUE(changed(ENT_PARENT(lyr_a))) << "the source of a derived symbol";
    EXPECT_FALSE(changed(ENT_PARENT(lyr_b))) << "a derived symbol itself";
}

TEST_F(iol_simplify, mask_rows_become_misc_documents)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    int lstid = NULL_DID;
    ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK) << iol_test::all_reports();
    dml_lst_elem e;
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lstid, "smt", &e, &found), E_OK);
    ASSERT_TRUE(found);
    // Turns smt into a board mask row; the pass must turn it into a misc document and leave the
    // signal row top alone.
    e.u.lyr.type = DML_LYR_TYPE_MASK;
    e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    ASSERT_EQ(dml__lst_set_elem(lstid, &e), E_OK);
    settle();
    ASSERT_EQ(iol__corsane_simplify_job(job), E_OK) << iol_test::all_reports();
    ASSERT_EQ(dml__lst_find_lyr(lstid, "smt", &e, &found), E_OK);
    EXPECT_EQ(e.u.lyr.type, DML_LYR_TYPE_DOC);
    EXPECT_EQ(e.u.lyr.context, DML_LYR_CONTEXT_MISC);
    ASSERT_EQ(dml__lst_find_lyr(lstid, "top", &e, &found), E_OK);
    EXPECT_EQ(e.u.lyr.type, DML_LYR_TYPE_SIGNAL);
    EXPECT_EQ(e.u.lyr.context, DML_LYR_CONTEXT_BOARD);
}

TEST_F(iol_simplify, a_temporary_step_missing_from_the_matrix_fails)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    int lstid = NULL_DID;
    ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK) << iol_test::all_reports();
    int tmp = step("tmp", 1);
    // A temporary step with no matrix column fails with DML_STP_STATUS_NO_COL, and the step is
    // kept.
    EXPECT_EQ(iol__corsane_simplify_job(job), DML_STP_STATUS_NO_COL);
    EXPECT_TRUE(VALID_ID(tmp));
}

TEST_F(iol_util, thermal_report_path_is_bounded)
{
    char path[LEN_PATH + 1];
    ASSERT_EQ(iol__corsane_thermal_report_path(job, path), E_OK);
    EXPECT_EQ(std::string(path), dir_path() + "/misc/thermal_report");

    // The folder is LEN_PATH-9 characters; adding the 20 characters of "/misc/thermal_report"
    // gives LEN_PATH+11, which is cut back to LEN_PATH.
    std::string long_dir = "/" + std::string(LEN_PATH - 10, 'd');
    dml_data_arg a = DML_ARG("dir_path", long_dir.c_str());
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    ASSERT_EQ(iol__corsane_thermal_report_path(job, path), E_OK);
    EXPECT_EQ(std::strlen(path), (size_t)LEN_PATH);
    EXPECT_EQ(std::string(path), (long_dir + "/misc/thermal_report").substr(0, LEN_PATH));
    EXPECT_EQ(iol__corsane_thermal_report_path(job, nullptr), IOL_CORSANE_STATUS_ARG);
}

TEST_F(iol_util, saves_into_another_folder)
{
    struct {
        const char *id;
        bool old_version;
        const char *minor;
        bool quiet;
    } cases[] = {
        {"current_format_quiet", false, "HXT_VERSION_MAJOR=7\nHXT_VERSION_MINOR=0\n", true},
        {"version_6_3_console", true, "HXT_VERSION_MAJOR=6\nHXT_VERSION_MINOR=3\n", false},
    };
    /* The lock routines can be registered once per process; when an earlier
     * test of this program registered a refusing one, the save must stop at
     * the lock with its status and write nothing. */
    const int lock_status = iol__corsane_lock("w", "job");
    // The probe lock is released at once so the saves below can take it themselves.
    iol__corsane_unlock("w", "job");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::filesystem::path target = dir / c.id;
        std::filesystem::create_directories(target / "misc");
        iol__corsane_set_msg_rtn(c.old_version ? iol__corsane_quiet_message : nullptr, 5);
        // The flag is also set opposite to each case's format. Every save, even one stopped at the
        // lock, must leave it false.
        iol__corsane_set_old_version_save(!c.old_version);
        int status = c.old_version ? iol__corsane_save_as_version_6_3(job, target.string().c_str())
                                   : iol__corsane_save_to_dir(job, target.string().c_str());
        EXPECT_FALSE(iol__corsane_get_old_version_save());
        if (lock_status != E_OK) {
            EXPECT_EQ(status, lock_status);
            EXPECT_FALSE(std::filesystem::exists(target / "misc" / "info"));
            continue;
        }
        ASSERT_EQ(status, E_OK) << iol_test::all_reports();
        // A successful save moves the job to the target folder.
        EXPECT_EQ(dir_path(), target.string());
        EXPECT_NE(read_file(target / "misc" / "info").find(c.minor), std::string::npos)
            << read_file(target / "misc" / "info");
        EXPECT_TRUE(std::filesystem::exists(target / "misc" / "last_save"));
        EXPECT_FALSE(iol__corsane_get_old_version_save());
        EXPECT_EQ(iol__corsane_get_msg_rtn() == iol__corsane_quiet_message, c.quiet);
    }
}

TEST_F(iol_util, a_folder_that_cannot_be_set_keeps_the_job)
{
    const std::string before = dir_path();
    const std::string too_long = "/" + std::string(LEN_PATH + 20, 'x');
    // A folder longer than LEN_PATH, or a null one, fails. The job stays open, keeps its folder,
    // and leaves the flag false.
    EXPECT_NE(iol__corsane_save_to_dir(job, too_long.c_str()), E_OK);
    EXPECT_NE(iol__corsane_save_as_version_6_3(job, too_long.c_str()), E_OK);
    EXPECT_EQ(iol__corsane_save_to_dir(job, nullptr), IOL_CORSANE_STATUS_ARG);
    EXPECT_TRUE(IS_JOB(job));
    EXPECT_EQ(dir_path(), before);
    EXPECT_FALSE(iol__corsane_get_old_version_save());
}

TEST_F(iol_util, every_symbol_of_the_job_is_written)
{
    int lyr = NULL_DID;
    for (const char *name : {"pad_a", "pad_b"})
        ASSERT_EQ(dml__fsym_create(job, name, &lyr, 0), E_OK);
    // Each symbol gets its own folder under symbols in the job folder.
    ASSERT_EQ(iol__corsane_write_job_symbols(job), E_OK) << iol_test::all_reports();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "symbols" / "pad_a"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "symbols" / "pad_b"));
}

/* BOM and report entities, and the job utilities: thermal report path, saves
 * into another folder, writing all symbols. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

class iol_bom : public iol_job
{
protected:
    int pcb = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        iol_test_cfg_rows();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &pcb), E_OK);
    }

    void TearDown() override
    {
        iol__corsane_set_msg_rtn(nullptr, 0);
        iol__corsane_set_old_version_save(false);
        iol_job::TearDown();
    }

    bool exists(int type, const char *name, int parent)
    {
        int32_t found = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(type, name, parent, 0, &found, &id), E_OK);
        return found && id != NULL_DID;
    }

    int is_read(int id)
    {
        int32_t flag = -1;
        dml_data_arg a = DML_ARG("is_read", &flag);
        EXPECT_EQ(dml__data_get(id, &a, 1), E_OK);
        return flag;
    }

    std::string dir_path()
    {
        char d[LEN_PATH + 1] = "";
        dml_data_arg a = DML_ARG("dir_path", d);
        EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
        return d;
    }
};

} // namespace

TEST_F(iol_bom, boms_and_reports_are_read_when_their_file_exists)
{
    write_file(dir / "steps" / "pcb" / "boms" / "bom1", "x\n");
    write_file(dir / "misc" / "reps" / "summary", "x\n");
    write_file(dir / "steps" / "pcb" / "reps" / "drc", "x\n");
    struct {
        const char *id;
        bool bom;
        int parent_is_job;
        const char *name;
        bool file;
    } cases[] = {
        {"bom_with_file", true, 0, "bom1", true},
        {"bom_missing_file", true, 0, "bom2", false},
        {"job_report", false, 1, "summary", true},
        {"step_report", false, 0, "drc", true},
        {"report_missing_file", false, 1, "other", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int parent = c.parent_is_job ? job : pcb;
        int id = 12345;
        int status = c.bom ? iol__corsane_read_bom(parent, c.name, &id) : iol__corsane_read_report(parent, c.name, &id);
        ASSERT_EQ(status, E_OK) << iol_test::all_reports();
        int type = c.bom ? DML_ENT_TYPE_BOM : DML_ENT_TYPE_REP;
        EXPECT_TRUE(exists(type, c.name, parent));
        if (c.file) {
            ASSERT_NE(id, NULL_DID);
            EXPECT_EQ(is_read(id), 1);
            EXPECT_EQ(c.bom ? iol__corsane_write_bom(id) : iol__corsane_write_report(id), E_OK);
        } else {
            EXPECT_EQ(id, NULL_DID);
        }
    }
    EXPECT_EQ(iol__corsane_write_bom(NULL_DID), E_OK);
    EXPECT_EQ(iol__corsane_write_report(NULL_DID), E_OK);
}

TEST_F(iol_bom, a_bom_is_read_again_into_the_same_entity)
{
    write_file(dir / "steps" / "pcb" / "boms" / "bom1", "x\n");
    int first = NULL_DID, second = NULL_DID;
    ASSERT_EQ(iol__corsane_read_bom(pcb, "bom1", &first), E_OK);
    ASSERT_EQ(iol__corsane_read_bom(pcb, "bom1", nullptr), E_OK);
    ASSERT_EQ(iol__corsane_read_bom(pcb, "bom1", &second), E_OK);
    EXPECT_EQ(first, second);
}

TEST_F(iol_bom, null_names_fail_with_the_id_out_cleared)
{
    int id = 77;
    EXPECT_EQ(iol__corsane_read_bom(pcb, nullptr, &id), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(id, NULL_DID);
    id = 77;
    EXPECT_EQ(iol__corsane_read_report(job, nullptr, &id), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(id, NULL_DID);
}

TEST_F(iol_bom, thermal_report_path_is_bounded)
{
    char path[LEN_PATH + 1];
    ASSERT_EQ(iol__corsane_thermal_report_path(job, path), E_OK);
    EXPECT_EQ(std::string(path), dir_path() + "/misc/thermal_report");

    std::string long_dir = "/" + std::string(LEN_PATH - 10, 'd');
    dml_data_arg a = DML_ARG("dir_path", long_dir.c_str());
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    ASSERT_EQ(iol__corsane_thermal_report_path(job, path), E_OK);
    EXPECT_EQ(std::strlen(path), (size_t)LEN_PATH);
    EXPECT_EQ(std::string(path), (long_dir + "/misc/thermal_report").substr(0, LEN_PATH));
    EXPECT_EQ(iol__corsane_thermal_report_path(job, nullptr), IOL_CORSANE_STATUS_ARG);
}

TEST_F(iol_bom, saves_into_another_folder)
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::filesystem::path target = dir / c.id;
        std::filesystem::create_directories(target / "misc");
        iol__corsane_set_msg_rtn(c.old_version ? iol__corsane_quiet_message : nullptr, 5);
        iol__corsane_set_old_version_save(!c.old_version);
        int status = c.old_version ? iol__corsane_save_as_version_6_3(job, target.string().c_str())
                                   : iol__corsane_save_to_dir(job, target.string().c_str());
        ASSERT_EQ(status, E_OK) << iol_test::all_reports();
        EXPECT_EQ(dir_path(), target.string());
        EXPECT_NE(read_file(target / "misc" / "info").find(c.minor), std::string::npos)
            << read_file(target / "misc" / "info");
        EXPECT_TRUE(std::filesystem::exists(target / "misc" / "last_save"));
        EXPECT_FALSE(iol__corsane_get_old_version_save());
        EXPECT_EQ(iol__corsane_get_msg_rtn() == iol__corsane_quiet_message, c.quiet);
    }
}

TEST_F(iol_bom, a_folder_that_cannot_be_set_keeps_the_job)
{
    const std::string before = dir_path();
    const std::string too_long = "/" + std::string(LEN_PATH + 20, 'x');
    EXPECT_NE(iol__corsane_save_to_dir(job, too_long.c_str()), E_OK);
    EXPECT_NE(iol__corsane_save_as_version_6_3(job, too_long.c_str()), E_OK);
    EXPECT_EQ(iol__corsane_save_to_dir(job, nullptr), IOL_CORSANE_STATUS_ARG);
    EXPECT_TRUE(IS_JOB(job));
    EXPECT_EQ(dir_path(), before);
    EXPECT_FALSE(iol__corsane_get_old_version_save());
}

TEST_F(iol_bom, every_symbol_of_the_job_is_written)
{
    int lyr = NULL_DID;
    for (const char *name : {"pad_a", "pad_b"})
        ASSERT_EQ(dml__fsym_create(job, name, &lyr, 0), E_OK);
    ASSERT_EQ(iol__corsane_write_job_symbols(job), E_OK) << iol_test::all_reports();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "symbols" / "pad_a"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "symbols" / "pad_b"));
}

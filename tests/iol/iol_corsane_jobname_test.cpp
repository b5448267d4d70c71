/* misc/last_save and misc/job_name written after a save, and the text-table
 * writer that keeps the case of its texts. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <regex>

namespace
{

using iol_test::iol_job;
using iol_test::read_file;

// Adds the configuration rows on top of the job fixture. TearDown clears y2k_last_saved so the
// value set by the year test cannot reach later tests.
class iol_jobname : public iol_job
{
protected:
    void SetUp() override
    {
        iol_job::SetUp();
        iol_test_cfg_rows();
    }
    void TearDown() override
    {
        gen__cfg_set_level("y2k_last_saved", nullptr, GEN_CFG_LEVEL_JOX);
        iol_job::TearDown();
    }
};

} // namespace

TEST_F(iol_jobname, last_save_year_digits)
{
    std::filesystem::create_directories(dir / "misc");
    struct {
        const char *id;
        const char *y2k;
        const char *form;
    } cases[] = {{"unset", nullptr, "\\d{6}\\.\\d{6}\n"}, {"set", "yes", "\\d{8}\\.\\d{6}\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__cfg_set_level("y2k_last_saved", c.y2k, GEN_CFG_LEVEL_JOX);
        ASSERT_EQ(iol__corsane_write_last_save(job), E_OK);
        const std::string text = read_file(dir / "misc" / "last_save");
        EXPECT_TRUE(std::regex_match(text, std::regex(c.form))) << text;
    }
}

TEST_F(iol_jobname, unopenable_files_fail_with_the_path)
{
    struct {
        const char *id;
        int (*write)(int job);
        const char *file;
    } cases[] = {{"last_save", [](int j) { return iol__corsane_write_last_save(j); }, "last_save"},
                 {"job_name", [](int) { return iol__corsane_write_job_name("job"); }, "job_name"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared so an extension text left by the earlier case cannot satisfy this case.
        gen__err_ext_reset();
        EXPECT_EQ(c.write(job), 60005) << "no misc folder";
        const char *ext = gen__err_ext_get(60005);
        ASSERT_NE(ext, nullptr);
        // With no misc folder, each writer fails with 60005 and records "Path : " followed by the
        // full path of the file it tried to open.
        EXPECT_EQ(std::string(ext), "Path : " + (dir / "misc" / c.file).string());
    }
}

TEST_F(iol_jobname, job_name_holds_the_name)
{
    std::filesystem::create_directories(dir / "misc");
    ASSERT_EQ(iol__corsane_write_job_name("job"), E_OK);
    EXPECT_EQ(read_file(dir / "misc" / "job_name"), "job\n");
    // A name that matches no open job gets DML_DATA_STATUS_NO_JOB_PATH.
    EXPECT_EQ(iol__corsane_write_job_name("not_open"), DML_DATA_STATUS_NO_JOB_PATH);
}

TEST_F(iol_jobname, rename_job_files)
{
    copy_in("job/misc/info", "misc/info");
    ASSERT_EQ(iol__corsane_rename_job_files("job", "newname"), E_OK);
    EXPECT_EQ(read_file(dir / "misc" / "job_name"), "newname\n");
    const std::string info = read_file(dir / "misc" / "info");
    EXPECT_NE(info.find("JOB_NAME=newname\n"), std::string::npos) << info;
    // The info fixture's HXT_SOURCE is read in lower case and written back unchanged.
    EXPECT_NE(info.find("HXT_SOURCE=from customer\n"), std::string::npos) << "read lower-cased, written as held";
}

TEST_F(iol_jobname, case_kept_by_the_writer)
{
    iol_job_info_struc info = {};
    std::strcpy(info.job, "MixedCase");
    std::strcpy(info.source, "Some Source");
    const std::string path = (dir / "x").string();
    ASSERT_EQ(iol__corsane_txt_write(path.c_str(), iol__corsane_info_fields(), &info), E_OK);
    const std::string text = read_file(path);
    // rfind with position 0 tests whether the text starts with the job name line followed by the
    // version line.
    EXPECT_EQ(text.rfind("JOB_NAME=MixedCase\nHXT_VERSION_MAJOR=0\n", 0), 0u) << text;
    EXPECT_NE(text.find("HXT_SOURCE=Some Source\n"), std::string::npos);
    // The text writer also creates a .x.sum companion next to the file.
    EXPECT_TRUE(std::filesystem::exists(dir / ".x.sum"));
}

TEST_F(iol_jobname, new_job_name_goes_beside_the_job)
{
    // The sibling folder dir-new with its misc folder is created before the call, because the
    // writer writes there, beside the job.
    std::filesystem::create_directories(dir.parent_path() / (dir.filename().string() + "-new") / "misc");
    const std::string newname = dir.filename().string() + "-new";
    ASSERT_EQ(iol__corsane_write_new_job_name("job", newname.c_str()), E_OK);
    EXPECT_EQ(read_file(dir.parent_path() / newname / "misc" / "job_name"), newname + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "misc" / "job_name")) << "the job's own folder is not touched";
    // The sibling lies outside dir, so it is removed here.
    std::filesystem::remove_all(dir.parent_path() / newname);
}

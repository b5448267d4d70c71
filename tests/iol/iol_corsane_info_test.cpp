/* misc/info with its version check, and the misc/last_read log. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <regex>
#include <sstream>

namespace
{

using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

// Job fixture plus the config rows from iol_test_cfg_rows. Because TearDown clears "organization"
// at the JOX level, a value set by the last_read test does not reach later tests.
class iol_info : public iol_job
{
protected:
    void SetUp() override
    {
        iol_job::SetUp();
        iol_test_cfg_rows();
    }
    void TearDown() override
    {
        gen__cfg_set_level("organization", nullptr, GEN_CFG_LEVEL_JOX);
        iol_job::TearDown();
    }

    // Reads a job string property into a 2048-byte buffer and returns it as a std::string.
    std::string prop(const char *name)
    {
        char buf[2048] = "";
        dml_data_arg a = DML_ARG(name, buf);
        EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
        return buf;
    }
};

} // namespace

// Version 7.9 is accepted and 8.0 is refused with 60040. HXT_SOURCE is stored lowercased, so
// "Mixed Case" becomes "mixed case". A missing file, or a file without version lines, is accepted
// and leaves the source empty.
TEST_F(iol_info, version_check_on_read)
{
    struct {
        const char *id;
        const char *text; /* null: no file */
        int status;
        const char *source;
    } cases[] = {
        {"7.9", "HXT_VERSION_MAJOR=7\nHXT_VERSION_MINOR=9\nHXT_SOURCE=Mixed Case\nCREATION_DATE=20240102.030405\n",
         E_OK, "mixed case"},
        {"8.0", "HXT_VERSION_MAJOR=8\nHXT_VERSION_MINOR=0\nHXT_SOURCE=x\n", 60040, ""},
        {"no version lines", "JOB_NAME=job\n", E_OK, ""},
        {"no file", nullptr, E_OK, ""},
        {"bad integer", "HXT_VERSION_MAJOR=seven\n", 6001, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // misc is removed in every case, so the "no file" case really has none.
        std::filesystem::remove_all(dir / "misc");
        if (c.text)
            write_file(dir / "misc" / "info", c.text);
        // job_source and job_create are reset, and the error extension is cleared, so every value
        // checked comes from this case.
        dml_data_arg reset[2] = {DML_ARG("job_source", ""), DML_ARG("job_create", "")};
        ASSERT_EQ(dml__data_set(job, reset, 2), E_OK);
        gen__err_ext_reset();
        EXPECT_EQ(iol__corsane_read_info(job), c.status);
        EXPECT_EQ(prop("job_source"), c.source);
        if (c.status == 60040) {
            const char *ext = gen__err_ext_get(60040);
            ASSERT_NE(ext, nullptr);
            EXPECT_STREQ(ext, "\nJob has HXT++ version 8.0 while the application\nsupports only version 7.0.\n");
        }
    }
}

TEST_F(iol_info, save_keeps_creation_and_writes_eight_keys)
{
    struct {
        const char *id;
        bool with_file;
        bool old_version;
    } cases[] = {{"read then saved", true, false}, {"no file before", false, false}, {"old format", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::filesystem::remove_all(dir / "misc");
        std::filesystem::create_directories(dir / "misc");
        dml_data_arg reset[2] = {DML_ARG("job_source", ""), DML_ARG("job_create", "")};
        ASSERT_EQ(dml__data_set(job, reset, 2), E_OK);
        if (c.with_file) {
            copy_in("job/misc/info", "misc/info");
            ASSERT_EQ(iol__corsane_read_info(job), E_OK);
        }
        // The old-version flag makes the save write 6.3 instead of 7.0. It is turned off again
        // straight after, so later saves write the current version.
        iol__corsane_set_old_version_save(c.old_version);
        ASSERT_EQ(iol__corsane_save_info(job), E_OK);
        iol__corsane_set_old_version_save(false);

        const std::string text = read_file(dir / "misc" / "info");
        std::smatch m;
        // regex_match must match the whole text, so the saved file has exactly these lines in this
        // order.
        ASSERT_TRUE(std::regex_match(text, m,
                                     std::regex("JOB_NAME=job\nHXT_VERSION_MAJOR=(\\d+)\nHXT_VERSION_MINOR=(\\d+)\n"
                                                "HXT_SOURCE=(.*)\nCREATION_DATE=(\\d{8}\\.\\d{6})\n"
                                                "SAVE_DATE=(\\d{8}\\.\\d{6})\nSAVE_APP=(.+)\nSAVE_USER=operator\n")))
            << text;
        EXPECT_EQ(m[1].str(), c.old_version ? "6" : "7");
        EXPECT_EQ(m[2].str(), c.old_version ? "3" : "0");
        EXPECT_EQ(m[3].str(), c.with_file ? "from customer" : "");
        // A creation date read from the file is kept. Without one, the creation date equals this
        // save's date.
        EXPECT_EQ(m[4].str(), c.with_file ? std::string("20240102.030405") : m[5].str())
            << "the creation date stays, or a new record is created now";
        EXPECT_TRUE(std::filesystem::exists(dir / "misc" / ".info.sum"));
    }
}

// Without a file, the call still returns E_OK with an empty record. Unlike read_info, the source
// keeps its lettercase. An empty directory string is refused with 60001.
TEST_F(iol_info, get_info_keeps_case)
{
    iol_job_info_struc info;
    ASSERT_EQ(iol__corsane_get_info(dir.c_str(), &info), E_OK);
    EXPECT_STREQ(info.job, "") << "no file gives a zero record";
    copy_in("job/misc/info", "misc/info");
    ASSERT_EQ(iol__corsane_get_info(dir.c_str(), &info), E_OK);
    EXPECT_STREQ(info.source, "From Customer");
    EXPECT_EQ(info.ver_major, 7);
    EXPECT_STREQ(info.save_app, "Kavro Cam 1.0");
    EXPECT_EQ(iol__corsane_get_info("", &info), 60001);
}

// Each call appends one line, so after the n-th call the file has n lines. The organization part
// is empty when none is configured.
TEST_F(iol_info, last_read_appends_one_line_per_read)
{
    std::filesystem::create_directories(dir / "misc");
    const std::regex line("\\d{8}\\.\\d{6} operator@(.*) on (.*) / (.+)");
    struct {
        const char *id;
        const char *org;
        const char *expect_org;
    } cases[] = {{"no organization", nullptr, ""}, {"organization", "acme", "acme"}};
    int lines = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__cfg_set_level("organization", c.org, GEN_CFG_LEVEL_JOX);
        ASSERT_EQ(iol__corsane_append_last_read(job, dir.c_str()), E_OK);
        lines++;
        std::istringstream in(read_file(dir / "misc" / "last_read"));
        std::string l, last;
        int n = 0;
        while (std::getline(in, l)) {
            n++;
            last = l;
        }
        EXPECT_EQ(n, lines);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(last, m, line)) << last;
        EXPECT_EQ(m[1].str(), c.expect_org);
    }
}

// When last_read is a directory, or the job directory does not exist, the call still returns E_OK
// and the directory is left as it was.
TEST_F(iol_info, last_read_that_cannot_be_opened_still_succeeds)
{
    std::filesystem::create_directories(dir / "misc" / "last_read");
    EXPECT_EQ(iol__corsane_append_last_read(job, dir.c_str()), E_OK);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "misc" / "last_read"));
    EXPECT_EQ(iol__corsane_append_last_read(job, (dir / "absent").c_str()), E_OK);
}

// Only JOB_NAME is replaced. HXT_SOURCE and the earlier SAVE_DATE are kept as they were, so
// renaming does not count as a save.
TEST_F(iol_info, rename_puts_the_name_and_keeps_the_rest)
{
    copy_in("job/misc/info", "misc/info");
    ASSERT_EQ(iol__corsane_rename_info("job", job), E_OK);
    std::string text = read_file(dir / "misc" / "info");
    EXPECT_NE(text.find("JOB_NAME=job\n"), std::string::npos);
    EXPECT_NE(text.find("HXT_SOURCE=From Customer\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SAVE_DATE=20240506.070809\n"), std::string::npos) << text;
}

// With job id -1, a fresh record is written: version 7, empty source, creation date equal to save
// date. Given the fixture's job id with the name "not_open", the write fails with 60039. A null
// name fails with 60001.
TEST_F(iol_info, fresh_record_without_a_job)
{
    const std::string path = (dir / "info").string();
    ASSERT_EQ(iol__corsane_write_info(-1, "not_open", path.c_str()), E_OK) << "no job is looked up";
    iol_job_info_struc info;
    ASSERT_EQ(iol__corsane_read_info_file(path.c_str(), true, iol__corsane_info_fields(), &info), E_OK);
    EXPECT_STREQ(info.job, "not_open");
    EXPECT_STREQ(info.source, "");
    EXPECT_STREQ(info.create_date, info.save_date);
    EXPECT_EQ(info.ver_major, 7);
    EXPECT_EQ(iol__corsane_write_info(job, "not_open", path.c_str()), 60039) << "a job id names an open job";
    EXPECT_EQ(iol__corsane_write_info(job, nullptr, path.c_str()), 60001);
}

/* iol_hxtx_fixture.h
 *     A job "board" read from HXT++(X) documents: its folder and the
 *     reader's temporary folder inside the test folder, viewer mode, a login
 *     name and the test attribute definitions of tests/data/iol/hxtx ("attrs"
 *     and the further files a fixture names in attr_files). */
#ifndef JOX_TESTS_IOL_HXTX_FIXTURE_H
#define JOX_TESTS_IOL_HXTX_FIXTURE_H

#include "csn.h"
#include "iol.h"
#include "iol_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace iol_test
{

inline std::filesystem::path hxtx_data()
{
    return std::filesystem::path(JOX_TEST_DATA) / "iol" / "hxtx";
}

class hxtx_job : public iol_dir
{
protected:
    int job = NULL_DID;
    int atrid = NULL_DID;
    std::filesystem::path tmp;
    std::vector<std::string> attr_files = {"attrs"};

    void SetUp() override
    {
        iol_dir::SetUp();
        ASSERT_EQ(used_slots(), 0) << "an earlier test left entities behind";
        tmp = dir / "tmp";
        std::filesystem::create_directories(tmp);
        gen__kavro_set_tmp(tmp.c_str());
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        dml_data_hook hook = {"login_name", (void *)login};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        new_job();
    }

    void TearDown() override
    {
        drop_job();
        EXPECT_EQ(used_slots(), 0);
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        gen__kavro_set_tmp(nullptr);
        iol_dir::TearDown();
    }

    static const char *login() { return "tester"; }

    /* The job as the opener makes it, with the test attribute definitions. */
    void new_job(bool with_attrs = true)
    {
        ASSERT_EQ(dml__data_job_create("board", &job), E_OK);
        std::string d = (dir / "job").string();
        dml_data_arg a = DML_ARG("dir_path", d.c_str());
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        atrid = ENT_PTR(job).job->atrid;
        for (size_t i = 0; with_attrs && i < attr_files.size(); i++) {
            ASSERT_EQ(iol__serv_read_atr(atrid, (hxtx_data() / attr_files[i]).c_str(), 0), E_OK);
        }
    }

    void drop_job()
    {
        if (job != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
        }
        job = NULL_DID;
    }

    /* A new job in place of the old one, its folder emptied, no reports. */
    void fresh_job()
    {
        reports().clear();
        drop_job();
        std::filesystem::remove_all(dir / "job");
        new_job();
    }

    int read_text(const std::string &text)
    {
        std::filesystem::path p = dir / "t.xml";
        write_file(p, text);
        return iol__hxtx_read(p.c_str(), job);
    }

    int step(const char *name = "pcb") { return find_child(DML_ENT_TYPE_STP, name, job); }

    int layer(const char *name, const char *stp = "pcb") { return find_child(DML_ENT_TYPE_LYR, name, step(stp)); }

    bool tmp_empty() { return std::filesystem::is_empty(tmp); }
};

} // namespace iol_test

#endif

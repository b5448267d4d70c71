/* iol_demo_top_fixture.h
 *     A copy of the sample job in the test's scratch folder, opened and
 *     closed as a whole; open_top reads the features of step "pcb", layer
 *     "top"; save_then_read_and_save checks that a saved top reads and saves
 *     back unchanged. */
#ifndef JOX_TESTS_IOL_DEMO_TOP_FIXTURE_H
#define JOX_TESTS_IOL_DEMO_TOP_FIXTURE_H

#include "iol_job_fixture.h"

#include <filesystem>

class iol_demo_top : public iol_test::iol_job_dir
{
protected:
    std::filesystem::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        job = dir / "demo";
        std::filesystem::copy(std::filesystem::path(JOX_SOURCE_DIR) / "samples/demo", job,
                              std::filesystem::copy_options::recursive);
    }

    void TearDown() override
    {
        if (VALID_ID(jobid)) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        iol_test::iol_dir::TearDown();
    }

    int open_top()
    {
        EXPECT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", job.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        int32_t exists = 0;
        int pcb = NULL_DID, top = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", pcb, 0, &exists, &top), E_OK);
        EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK) << iol_test::all_reports();
        return top;
    }

    void close_job()
    {
        ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;
    }

    /* Saves and closes the open job, then reads it and saves it once more:
     * top's features file must not change. */
    void save_then_read_and_save()
    {
        ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
        close_job();
        const std::filesystem::path features = job / "steps" / "pcb" / "layers" / "top" / "features";
        const std::string saved = iol_test::read_file(features);
        open_top();
        ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
        ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
        close_job();
        EXPECT_EQ(iol_test::read_file(features), saved) << "a read and a save change nothing";
    }
};

#endif

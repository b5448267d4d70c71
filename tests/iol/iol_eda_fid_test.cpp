/* A reference of the EDA data file to a feature its layer does not have
 * (left by a save that stopped half-way in earlier versions): reported with
 * the file and line as a warning when the layer is read, dropped, and the
 * job stays saveable; the next save writes the data file without it. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

namespace fs = std::filesystem;

namespace
{

class eda_fid : public iol_test::iol_job_dir
{
protected:
    fs::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        job = dir / "demo";
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples" / "demo", job, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        iol_test::iol_job_dir::TearDown();
    }
    int layer(const char *name)
    {
        int32_t exists = 0;
        int stp = NULL_DID, lyr = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &stp), E_OK);
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stp, 0, &exists, &lyr), E_OK);
        return lyr;
    }
};

TEST_F(eda_fid, a_reference_to_a_missing_feature_is_reported_and_dropped)
{
    /* line 11 of the data file points at feature 40 of "bot", which has far
     * fewer */
    fs::path data = job / "steps/pcb/eda/data";
    std::string text = iol_test::read_file(data);
    size_t at = text.find("FID C 1 1\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "FID C 1 40\n");
    iol_test::write_file(data, text);

    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", job.c_str(), 1, &jobid), E_OK)
        << iol_test::all_reports();
    int bot = layer("bot");
    ASSERT_EQ(dml__f_lyr_read(bot, 0), E_OK) << iol_test::all_reports();
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING,
                                      data.string() + " line 11: feature 40 of layer bot does not exist"),
              1)
        << iol_test::all_reports();

    /* a change of the layer: the save that failed before goes through */
    ASSERT_EQ(dml__f_delete(bot, 0, 1, 0, nullptr), E_OK);
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;

    /* read again: no reference to a missing feature is left */
    iol_test::reports().clear();
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", job.c_str(), 1, &jobid), E_OK)
        << iol_test::all_reports();
    ASSERT_EQ(dml__f_lyr_read(layer("bot"), 0), E_OK);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "does not exist"), 0) << iol_test::all_reports();
}

} // namespace

/* The rout job of tests/data/dml/jobs/rout, read, edited through its chains
 * (two loose lines made a chain, that chain merged into the slot's chain,
 * the round cut-out reversed, pilot holes laid on the outline), saved and
 * read back: the board's rout features file is the expected one and its
 * chains read back as they were left. ROUT_UPDATE=1 rewrites the expected
 * features file. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"
#include "iol_test_util.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace
{

// Source of the job copied into each test's scratch folder.
fs::path job_data() { return fs::path(JOX_TEST_DATA) / "dml" / "jobs" / "rout"; }
fs::path rout_expected()
{
    // Expected rout features file; rewritten only when ROUT_UPDATE is set.
    return fs::path(JOX_TEST_DATA) / "dml" / "expected" / "rout";
}

class rout_round : public iol_test::iol_job_dir
{
protected:
    fs::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        job = dir / "rout";
        fs::copy(job_data(), job, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        // The test deletes the job itself and resets jobid to NULL_DID, so only a job still open
        // is deleted here.
        if (VALID_ID(jobid)) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        // Confirms that deleting the job released every entity it created.
        EXPECT_EQ(iol_test::used_slots(), 0);
        iol_test::iol_dir::TearDown();
    }

    void open_read()
    {
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "rout", job.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        // The rout layer is read after the open, because the chain calls work on its features.
        ASSERT_EQ(dml__f_lyr_read(rout(), 0), E_OK) << iol_test::all_reports();
    }

    // Looked up on each call because the ids change once the job is reopened.
    int rout()
    {
        int32_t exists = 0;
        int pcb = NULL_DID, lyr = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "rout", pcb, 0, &exists, &lyr), E_OK);
        return lyr;
    }

    /* Each chain as "number:size:comp:count". */
    std::vector<std::string> chains()
    {
        // Size is shown in MIL units, e.g. "2:62:2:2" is chain 2, size 62, comp 2, with two
        // features; the last entry counts unchained features.
        dml_rout_chains c;
        EXPECT_EQ(dml__rout_chains_get(rout(), 0, &c), E_OK);
        std::vector<std::string> v;
        for (int k = 0; k < c.num_chain; k++) {
            const dml_rout_chain &ch = c.chain[k];
            v.push_back(std::to_string(ch.params.num) + ":" + std::to_string(ch.params.size / MIL) + ":" +
                        std::to_string(ch.params.comp) + ":" + std::to_string(ch.ind.num_ind));
        }
        v.push_back("unchained:" + std::to_string(c.unchained.num_ind));
        dml__rout_chains_free(&c);
        return v;
    }
};

TEST_F(rout_round, chains_edited_saved_and_read_back)
{
    open_read();
    EXPECT_EQ(chains(), (std::vector<std::string>{"1:100:1:4", "2:62:2:2", "3:62:2:2", "unchained:2"}));
    int lyr = rout();
    std::vector<int> loose{8, 9};
    ind_str l = {loose.data(), 2, 2};
    // A new chain numbered 4, size 62 MIL and comp 2, matching chains 2 and 3 so it can be merged
    // into chain 3.
    dml_rout_params p = {4, 62 * MIL, 2, 0, 0, 0};
    ASSERT_EQ(dml__rout_chain_create(lyr, &l, &p, 0, -1, 0), E_OK) << iol_test::all_reports();
    int merge[2] = {3, 4};
    // Chain 4 is folded into chain 3, which then holds four features, and chain 4 no longer
    // appears after the reread.
    ASSERT_EQ(dml__rout_chains_merge(lyr, -1, merge, 2), E_OK) << iol_test::all_reports();
    ASSERT_EQ(dml__rout_chain_reverse(lyr, 2, nullptr), E_OK) << iol_test::all_reports();
    // Pilot holes of size 20 MIL on chain 1; after the reread they are expected with have 1 and
    // that size.
    ASSERT_EQ(dml__rout_holes_add(lyr, 1, 20 * MIL), E_OK) << iol_test::all_reports();
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    const fs::path saved = job / "steps" / "pcb" / "layers" / "rout" / "features";
    /* ROUT_UPDATE=1 rewrites the expected file */
    if (std::getenv("ROUT_UPDATE")) {
        fs::create_directories(rout_expected());
        fs::copy_file(saved, rout_expected() / "features", fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(iol_test::read_file(saved), iol_test::read_file(rout_expected() / "features"));
    // Deleted by the test itself and jobid reset, so TearDown does not delete it a second time.
    ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;

    open_read();
    EXPECT_EQ(chains(), (std::vector<std::string>{"1:100:1:4", "2:62:2:2", "3:62:2:4", "unchained:1"}));
    int have = 0, size = 0;
    ASSERT_EQ(dml__rout_holes_get(rout(), 1, &have, &size), E_OK);
    EXPECT_EQ(have, 1);
    EXPECT_EQ(size, 20 * MIL);
}

} // namespace

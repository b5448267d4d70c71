/* The sample job's EDA data end to end: read from disk it passes the
 * integrity check, and a copy of its step carries an EDA of its own that
 * names the copy's layers. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The sample job is copied into the test directory and opened, and the fixture finds its pcb step
// and that step's EDA entity before each test.
class eda_demo : public iol_test::iol_dir
{
protected:
    int jobid = NULL_DID, pcb = NULL_DID, edaid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_dir::SetUp();
        // Supplies the login name hook that opening the job needs.
        dml_data_hook hook = {"login_name", (void *)iol_test::login_operator};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        iol_test_cfg_rows();
        iol_test_cfg_rows_files();
        // The sample's compressed files are read through these programs.
        gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                                {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
        ASSERT_EQ(gen__fs_init(args, 2), E_OK);
        // Tests work on the copy, so the sample in the source tree stays untouched.
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples/demo", dir / "demo", fs::copy_options::recursive);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (dir / "demo").c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
        // exists is 0 when the job has no step named "pcb".
        ASSERT_TRUE(exists);
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
    }

    void TearDown() override
    {
        // Deleting the job frees its data before the base TearDown.
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        iol_test::iol_dir::TearDown();
    }

    int num_comps(int id, int side)
    {
        // -1 stays when the call fails, next to the reported failure.
        int n = -1;
        EXPECT_EQ(dml__eda_get_num_comps(id, side, 1, &n), E_OK);
        return n;
    }
};

TEST_F(eda_demo, the_eda_read_from_disk_passes_the_check)
{
    EXPECT_EQ(dml__eda_check(edaid), E_OK) << iol_test::all_reports();
    dml_eda_struc *eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    // The sample has at least one component on one side or the other.
    EXPECT_GT(num_comps(edaid, EDA_SIDE_TOP) + num_comps(edaid, EDA_SIDE_BOT), 0);
    for (int k = 0; k < eda->num_pkgs; k++) {
        SCOPED_TRACE(k);
        // A zero outline type would mean a package without an outline.
        EXPECT_NE(eda->pkgs[k].outline.type, 0) << "every package has an outline after the repair";
        EXPECT_FALSE(STREMPTY(EDA_NAME(eda, eda->pkgs[k].name_ix)));
    }
}

/* Reading a step's EDA data again on the open job gives the components of
 * the first reading, on both sides. */
TEST_F(eda_demo, reading_the_eda_again_gives_the_same_components)
{
    // Collects each component's name on a side, in index order.
    auto names = [&](int side) {
        std::vector<std::string> v;
        for (int c = 0; c < num_comps(edaid, side); c++) {
            char name[LEN_NAME * 4 + 1] = "";
            EXPECT_EQ(dml__eda_get_comp_name(edaid, side, c, name, sizeof(name)), E_OK);
            v.push_back(name);
        }
        return v;
    };
    const std::vector<std::string> top = names(EDA_SIDE_TOP), bot = names(EDA_SIDE_BOT);
    ASSERT_GT(top.size() + bot.size(), 0u);
    // Captured output of the second reading is discarded to keep the log quiet.
    testing::internal::CaptureStderr();
    const int status = iol__eda_read(pcb, (dir / "demo/steps/pcb/eda").c_str(), "layers", "components");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, E_OK) << iol_test::all_reports();
    int again = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(pcb, &again), E_OK);
    // Reading again reuses the step's existing EDA entity instead of creating a new one.
    EXPECT_EQ(again, edaid);
    EXPECT_EQ(names(EDA_SIDE_TOP), top);
    EXPECT_EQ(names(EDA_SIDE_BOT), bot);
    EXPECT_EQ(dml__eda_check(edaid), E_OK) << iol_test::all_reports();
}

TEST_F(eda_demo, a_copied_step_carries_an_eda_naming_its_own_layers)
{
    int copy = NULL_DID;
    // The copy lands in the same job under the name "pcb_copy".
    ASSERT_EQ(dml__data_copy(pcb, jobid, "pcb_copy", &copy), E_OK) << iol_test::all_reports();
    ASSERT_TRUE(IS_STP(copy));
    int copy_eda = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(copy, &copy_eda), E_OK);
    ASSERT_NE(copy_eda, NULL_DID);
    ASSERT_NE(copy_eda, edaid);
    dml_eda_struc *s = nullptr, *d = nullptr;
    ASSERT_EQ(dml__eda_get_eda(edaid, &s), E_OK);
    ASSERT_EQ(dml__eda_get_eda(copy_eda, &d), E_OK);
    ASSERT_EQ(d->num_lyrs, s->num_lyrs);
    for (int i = 0; i < d->num_lyrs; i++) {
        SCOPED_TRACE(d->lyrs[i].name);
        EXPECT_STREQ(d->lyrs[i].name, s->lyrs[i].name);
        // EDA layers without a job layer have nothing to compare.
        if (s->lyrs[i].lyrid == NULL_DID)
            continue;
        ASSERT_TRUE(IS_LYR(d->lyrs[i].lyrid));
        // Each layer named by the copy's EDA must be a layer of the copied step, not of the
        // source.
        EXPECT_EQ(ENT_PARENT(d->lyrs[i].lyrid), copy);
        EXPECT_STREQ(dml_table[d->lyrs[i].lyrid].name, s->lyrs[i].name);
    }
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        SCOPED_TRACE(side);
        int s_lyr = s->side[side].lyrid, d_lyr = d->side[side].lyrid;
        // A side without a component layer in the source has none in the copy either.
        if (s_lyr == NULL_DID) {
            EXPECT_EQ(d_lyr, NULL_DID);
            continue;
        }
        ASSERT_TRUE(IS_LYR(d_lyr));
        EXPECT_EQ(ENT_PARENT(d_lyr), copy);
        EXPECT_STREQ(dml_table[d_lyr].name, dml_table[s_lyr].name);
        EXPECT_EQ(num_comps(copy_eda, side), num_comps(edaid, side));
        int s_nf = 0, d_nf = 0;
        ASSERT_EQ(dml__f_num_f(s_lyr, &s_nf), E_OK);
        ASSERT_EQ(dml__f_num_f(d_lyr, &d_nf), E_OK);
        // Equal feature counts show the component features were copied once, not again on top of
        // the layer copy.
        EXPECT_EQ(d_nf, s_nf) << "the component features are copied once";
    }
    EXPECT_EQ(d->num_nets, s->num_nets);
    EXPECT_EQ(d->num_pkgs, s->num_pkgs);
    EXPECT_EQ(dml__eda_check(copy_eda), E_OK) << iol_test::all_reports();
    // The copy must pass both the general check and the check of its layer list.
    EXPECT_EQ(dml__eda_check_lyrs(copy_eda, d), E_OK);
}

} // namespace

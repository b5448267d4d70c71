/* A step's EDA data on disk: the eda test job read into its step (every
 * feature id linked back to its net and subnet), read again, the forms of
 * the data file on disk, the library job, and the save with its failures. */
#include "iol_eda_fixture.h"

namespace
{

namespace fs = std::filesystem;

// Gives the iol_eda_job fixture a name for these tests; each test works on the fixture's step, its
// EDA entity (eda(), edaid()) and the eda_dir folder as they stand.
class eda_step : public iol_test::iol_eda_job
{
};

// Walks every feature id of every subnet of every net and asks the link look-up, by the id's layer
// and feature number, which net and subnet own it; the answer must be the indices the loops are
// at.
TEST_F(eda_step, every_feature_id_links_back_to_its_net_and_subnet)
{
    dml_eda_struc *e = eda();
    ASSERT_NE(e, nullptr) << iol_test::all_reports();
    EXPECT_EQ(e->num_nets, 3);
    EXPECT_EQ(e->num_pkgs, 2);
    EXPECT_EQ(e->num_fgroups, 1);
    int links = 0;
    for (int n = 0; n < e->num_nets; n++)
        for (int s = 0; s < e->nets[n].num_subnets; s++)
            for (int f = 0; f < e->nets[n].subnets[s].num_fids; f++) {
                const dml_eda_fid_struc &fid = e->nets[n].subnets[s].fids[f];
                // Labels any failure with the net and subnet indices, for example "2/0" for the
                // first subnet of the third net.
                SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(s));
                // All outputs start at -1, so an output the look-up leaves unwritten can never
                // equal an index n or s, which are 0 or more.
                int net = -1, subnet = -1, comp = -1, side = -1, toep = -1;
                ASSERT_EQ(dml__eda_get_feat_link(edaid(), e->lyrs[fid.lyr_num].lyrid, fid.nf, &net, &subnet, &comp,
                                                 &side, &toep),
                          E_OK);
                EXPECT_EQ(net, n);
                EXPECT_EQ(subnet, s);
                links++;
            }
    // The test job holds 8 feature ids in all; the count also keeps the test from passing when the
    // loops find nothing.
    EXPECT_EQ(links, 8);
}

// Reads a shortened copy of the data file into the same step: the EDA entity id must stay the same
// while its contents are replaced.
TEST_F(eda_step, reading_again_keeps_the_entity)
{
    int first = edaid();
    ASSERT_NE(first, NULL_DID);
    std::string text = iol_test::read_file(eda_dir / "data");
    // Cuts the text at the "# NET 1" header and ends it with a "#" line, so only net 0 is left;
    // the checks below show no packages survive the cut.
    text = text.substr(0, text.find("# NET 1\n")) + "#\n";
    ASSERT_EQ(read_text(text), E_OK) << iol_test::all_reports();
    EXPECT_EQ(edaid(), first);
    EXPECT_EQ(eda()->num_nets, 1);
    EXPECT_EQ(eda()->num_pkgs, 0);
    int children = 0;
    // The step's children are counted by type, so a second EDA entity made by the read would show
    // up as 2; the id list is freed only when the call filled it.
    dml_id_list_struc kids = {};
    ASSERT_EQ(dml__data_children_get(stpid, &kids), E_OK);
    for (int i = 0; i < kids.num_ids; i++)
        children += ENT_TYPE(kids.ids[i]) == DML_ENT_TYPE_EDA;
    if (kids.ids)
        GEN_FREE(kids.ids);
    EXPECT_EQ(children, 1);
}

TEST_F(eda_step, forms_of_the_data_file)
{
    std::string text = iol_test::read_file(eda_dir / "data");
    // Packs the fixture's data file with the compress command into data.Z; the test needs that
    // command and expects it to exit with 0.
    ASSERT_EQ(std::system(("compress -c " + (eda_dir / "data").string() + " > " + (eda_dir / "data.Z").string())
                              .c_str()),
              0);
    // Each case names the files put in place before reading (plain data, data.Z, an empty data)
    // and whether an EDA entity must result.
    struct {
        const char *id;
        bool plain, packed, empty_plain;
        bool has_eda;
    } cases[] = {
        {"only data.Z", false, true, false, true},
        {"data and data.Z: data is read", true, true, false, true},
        {"an empty data and data.Z", false, true, true, true},
        {"neither", false, false, false, false},
    };
    std::string packed = iol_test::read_file(eda_dir / "data.Z");
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Removes the entity before each case, and also passes when there is none, as after the
        // "neither" case.
        ASSERT_EQ(dml__data_delete(edaid()) == E_OK || edaid() == NULL_DID, true);
        fs::remove(eda_dir / "data");
        fs::remove(eda_dir / "data.Z");
        if (c.plain)
            iol_test::write_file(eda_dir / "data", text.substr(0, text.find("# NET 0\n")) + "#\n");
        if (c.empty_plain)
            iol_test::write_file(eda_dir / "data", "");
        if (c.packed)
            iol_test::write_file(eda_dir / "data.Z", packed);
        ASSERT_EQ(read_dir(), E_OK) << iol_test::all_reports();
        ASSERT_EQ(edaid() != NULL_DID, c.has_eda);
        if (c.has_eda) {
            // For example, with an empty data beside data.Z the entity has 3 nets, so the empty
            // plain file is passed over.
            EXPECT_EQ(eda()->num_nets, c.plain ? 0 : 3);
        }
        // Reading leaves both files as they were put in place.
        EXPECT_EQ(fs::exists(eda_dir / "data.Z"), c.packed);
        EXPECT_EQ(fs::exists(eda_dir / "data"), c.plain || c.empty_plain);
    }
}

TEST_F(eda_step, steps_of_the_library_job_are_not_read)
{
    // The global library job id is pointed at this test's job and set back afterwards, so later
    // tests see the saved value.
    int saved = dml_data_libid;
    dml_data_libid = jobid;
    ASSERT_EQ(dml__data_delete(edaid()), E_OK);
    EXPECT_EQ(read_dir(), E_OK);
    EXPECT_EQ(edaid(), NULL_DID);
    dml_data_libid = saved;
}

/* Saves into a fresh folder; a property text with a quote cannot be read
 * back and fails the save, leaving the old file. */
TEST_F(eda_step, saving_and_its_failures)
{
    // The output folder starts with an old data.Z and net_prp, so the checks can see each of them
    // replaced.
    fs::path out = dir / "out";
    iol_test::write_file(out / "data.Z", "old compressed");
    iol_test::write_file(out / "net_prp", "constraints");
    // With compression on, the save writes only data.Z; turned off below, it writes a plain data
    // file and data.Z is gone.
    gen__cfg_set_level("iol_compress_hxt_files", "yes", GEN_CFG_LEVEL_JOX);
    ASSERT_EQ(iol__eda_write(edaid(), out.c_str()), E_OK) << iol_test::all_reports();
    EXPECT_FALSE(fs::exists(out / "data"));
    EXPECT_NE(iol_test::read_file(out / "data.Z"), "old compressed");
    gen__cfg_set_level("iol_compress_hxt_files", "no", GEN_CFG_LEVEL_JOX);
    ASSERT_EQ(iol__eda_write(edaid(), out.c_str()), E_OK) << iol_test::all_reports();
    EXPECT_FALSE(fs::exists(out / "data.Z"));
    std::string want = iol_test::read_file(eda_dir / "data");
    std::string got = iol_test::read_file(out / "data");
    // The first line of each file is left out of the comparison; the rest of the saved file must
    // equal the job's data file.
    EXPECT_EQ(got.substr(got.find('\n')), want.substr(want.find('\n')));
    /* the net constraints of the job replace the old file */
    std::string prp = iol_test::read_file(out / "net_prp");
    std::string want_prp = iol_test::read_file(eda_dir / "net_prp");
    EXPECT_EQ(prp.substr(prp.find('\n')), want_prp.substr(want_prp.find('\n')));

    std::string before = iol_test::read_file(out / "data");
    // A property value with a quote makes the next save fail with IOL_EDA_STATUS_ARG, and both
    // data and net_prp must keep the text they had before.
    ASSERT_EQ(dml__eda_add_prop(edaid(), &eda()->props, "NOTE", "it's", nullptr, 0, 0, nullptr), E_OK);
    EXPECT_EQ(iol__eda_write(edaid(), out.c_str()), IOL_EDA_STATUS_ARG);
    EXPECT_EQ(iol_test::read_file(out / "data"), before);
    EXPECT_EQ(iol_test::read_file(out / "net_prp"), prp);
    // Only data, net_prp or names starting with ".data" or ".net_prp" may be in the folder after
    // the failed save.
    for (const fs::directory_entry &f : fs::directory_iterator(out))
        EXPECT_TRUE(f.path().filename() == "data" || f.path().filename() == "net_prp" ||
                    f.path().filename().string().rfind(".data", 0) == 0 ||
                    f.path().filename().string().rfind(".net_prp", 0) == 0)
            << f.path();
}

} // namespace

/* The net properties file of a step's EDA data: the eda test job's
 * "net_prp" read into the constraint tables, texts of the file read and
 * written back (clearance sets, block names, stray lines), and how saving
 * places, replaces and removes the file. */
#include "iol_eda_fixture.h"

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

class eda_net_prp : public iol_test::iol_eda_job
{
protected:
    fs::path out;

    void SetUp() override
    {
        iol_test::iol_eda_job::SetUp();
        out = dir / "out";
        unsetenv("NET_PRP_SAVE_ALL_CLEARANCES");
    }
    void TearDown() override
    {
        unsetenv("NET_PRP_SAVE_ALL_CLEARANCES");
        iol_test::iol_eda_job::TearDown();
    }

    /* Reads the step again with text as its "net_prp". */
    int read_net_prp(const std::string &text)
    {
        iol_test::write_file(eda_dir / "net_prp", text);
        return read_dir();
    }
    /* The "net_prp" a save writes, without its two date lines; "<none>"
     * when the save writes none. */
    std::string saved()
    {
        EXPECT_EQ(iol__eda_write(edaid(), out.c_str()), E_OK) << iol_test::all_reports();
        if (!fs::exists(out / "net_prp"))
            return "<none>";
        std::string text = iol_test::read_file(out / "net_prp");
        EXPECT_EQ(text.substr(0, 2), "# ");
        size_t body = text.find("\n#\n");
        return body == std::string::npos ? text : text.substr(body + 3);
    }
};

const char *const ecset_block = "NET_ELECTRICAL_PARAMS {\n"
                                "    ecset_name = E\n"
                                "    dpair_prim_gap = 0.004000\n"
                                "    dpair_line_width = 0.000000\n"
                                "    dpair_neck_gap = 0.000000\n"
                                "    dpair_neck_width = 0.000000\n"
                                "    dpair_coupled_tol_min = 0.000000\n"
                                "    dpair_coupled_tol_pl = 0.000000\n"
                                "    dpair_minimum_spacing = 0.000000\n"
                                "    dpair_gather_control = 0.000000\n"
                                "    dpair_max_uncoupled_len = 0.000000\n"
                                "    dpair_phase_control = 0.000000\n"
                                "    dpair_phase_tolerance_min = 0.000000\n"
                                "    dpair_phase_tolerance_pl = 0.000000\n"
                                "}\n\n";

TEST_F(eda_net_prp, the_job_file_fills_every_table)
{
    dml_eda_struc *e = eda();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->num_net_type_clearances, 4);
    EXPECT_TRUE(e->has_constr_areas);
    EXPECT_EQ(e->num_net_type_physical_params, 1);
    EXPECT_EQ(e->num_net_electrical_params, 1);
    EXPECT_EQ(e->num_net_electrical_params_entries, 2);
    EXPECT_EQ(e->el_params_entries_sort_mode, MODE_INDEX_EXISTS);
    /* the entries using the set carry its values */
    int sig_pwr = -1;
    for (int i = 0; i < e->num_net_type_clearances; i++)
        if (std::string(e->net_type_clearances[i].type2) == "PWR")
            sig_pwr = i;
    ASSERT_GE(sig_pwr, 0);
    EXPECT_EQ(e->net_type_clearances[sig_pwr].clearances[1], 60960);
    int32_t v = 0;
    ASSERT_EQ(dml__edanets_get_net_num_electrical_param(edaid(), 1, 8, &v, nullptr), E_OK);
    EXPECT_EQ(v, 2540000); /* VCC through the default entry: 0.25 inch */
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, ""), 0) << iol_test::all_reports();
}

TEST_F(eda_net_prp, texts_read_and_written_back)
{
    struct {
        const char *id;
        std::string text;
        bool save_all;
        std::string want;
    } cases[] = {
        {"only electrical sets are still written", std::string("# x\n") + ecset_block, false, ecset_block},
        {"block names match their beginning without regard to case; stray lines and unknown blocks are ignored",
         "stray line\nUNKNOWN_BLOCK {\n    via2via = 1\n}\n"
         "net_type_clearances_x {\n    net_type1 = A\n    net_type2 = B\n    layers = top;nolayer\n"
         "    via2via = 0.001\n}\n}\n@ skipped\n",
         false,
         "NET_TYPE_CLEARANCES {\n    net_type1 = B\n    net_type2 = A\n    layers = top\n"
         "    via2via = 0.001000\n}\n\n"},
        {"a key block using a set never named adds nothing",
         "CNSA_KEY_NET_TYPE_CLEARANCES {\n    constr_area = X\n    net_type1 = A\n    net_type2 = *\n"
         "    layers = *\n    set_name = CSET00007\n}\n" +
             std::string(ecset_block),
         false, ecset_block},
        {"with NET_PRP_SAVE_ALL_CLEARANCES every clearance entry is a full block",
         iol_test::read_file(iol_test::data_dir() / "eda/steps/pcb/eda/net_prp"), true, ""},
        {"an empty file: nothing is written", "# nothing\n", false, "<none>"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.save_all)
            setenv("NET_PRP_SAVE_ALL_CLEARANCES", "1", 1);
        ASSERT_EQ(read_net_prp(c.text), E_OK) << iol_test::all_reports();
        std::string got = saved();
        unsetenv("NET_PRP_SAVE_ALL_CLEARANCES");
        if (!c.save_all) {
            EXPECT_EQ(got, c.want);
            continue;
        }
        EXPECT_EQ(got.find("CNSA_KEY_NET_TYPE_CLEARANCES"), std::string::npos) << got;
        size_t full = 0;
        for (size_t p = got.find("CNSA_NET_TYPE_CLEARANCES {"); p != std::string::npos;
             p = got.find("CNSA_NET_TYPE_CLEARANCES {", p + 1))
            full++;
        EXPECT_EQ(full, 4u) << got;
    }
}

TEST_F(eda_net_prp, bad_lines_and_blocks)
{
    /* an entry line without "=" or without a value is reported and passed
     * over; the block still makes its entry */
    ASSERT_EQ(read_net_prp("NET_ECSET_ENTRY {\n    net_name SIG\n    ecset_name =\n    net_name = SIG\n}\n"), E_OK);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "error while reading eda file"), 2)
        << iol_test::all_reports();
    ASSERT_NE(eda(), nullptr);
    EXPECT_EQ(eda()->num_net_electrical_params_entries, 1);

    /* an electrical set without a name fails the reading of the step */
    EXPECT_EQ(read_net_prp("NET_ELECTRICAL_PARAMS {\n    ecset_name = *\n}\n"), DML_EDA_STATUS_ARG);
}

/* A save writes the file privately and replaces it in one rename; a step
 * whose tables are empty loses its old file; a failed save keeps it. */
TEST_F(eda_net_prp, saving_places_and_removes_the_file)
{
    std::string want = iol_test::read_file(eda_dir / "net_prp");
    want = want.substr(want.find("\n#\n") + 3);
    EXPECT_EQ(saved(), want);
    struct stat st;
    ASSERT_EQ(::stat((out / "net_prp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(out / "net_prp.tmp"));

    ASSERT_EQ(dml__eda_add_prop(edaid(), &eda()->props, "NOTE", "it's", nullptr, 0, 0, nullptr), E_OK);
    iol_test::write_file(out / "net_prp", "old");
    EXPECT_NE(iol__eda_write(edaid(), out.c_str()), E_OK);
    EXPECT_EQ(iol_test::read_file(out / "net_prp"), "old");

    ASSERT_EQ(read_net_prp("# empty\n"), E_OK);
    EXPECT_EQ(saved(), "<none>");
    EXPECT_FALSE(fs::exists(out / ".net_prp.sum"));
}

} // namespace

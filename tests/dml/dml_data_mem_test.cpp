/* dml_data_mem_test.cpp
 *     The memory-usage report: the element tree with its paths and plural
 *     groups, the totals with their children, the figures of HDI netlists,
 *     the partial report after a failure, and the file's private mode. */
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"
#include "test_tmpdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SetUp creates a private directory and points the program's temporary directory at it, so each
// report lands there. TearDown restores the old directory before removing this one.
class DmlDataMem : public DmlF
{
protected:
    std::string dir, old_tmp;
    void SetUp() override
    {
        DmlF::SetUp();
        // mkdtemp needs the trailing XXXXXX, which it replaces in place with a unique suffix.
        char tmpl[] = "/tmp/jox_mem_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        test_remove_at_exit(dir);
        old_tmp = gen__kavro_get_tmp();
        ASSERT_EQ(gen__kavro_set_tmp(dir.c_str()), E_OK);
    }
    void TearDown() override
    {
        gen__kavro_set_tmp(old_tmp.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        DmlF::TearDown();
    }
    // Writes the report for id and expects the status want; a failed report is still read back.
    // The file must be mode 0600 and lie in dir under a name beginning with mem_usage.
    std::string report(int id, int want = E_OK)
    {
        char path[LEN_PATH + 1] = "";
        EXPECT_EQ(dml__data_mem_report(id, path), want);
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        struct stat st;
        EXPECT_EQ(stat(path, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(std::string(path).rfind(dir + "/mem_usage", 0), 0u) << path;
        return ss.str();
    }
};

TEST_F(DmlDataMem, StepOfThreeLayersNestsAsLayers)
{
    add_lyr(2, {"bot"});
    add_lyr(3, {"drl"});
    add_raw(top, dml_test_pad(0, 0, 2540));
    std::string r = report(job);
    // The report opens with an XML declaration.
    EXPECT_EQ(r.rfind("<?xml version = \"1.0\" encoding = \"", 0), 0u);
    EXPECT_NE(r.find("<ENTITY_1 TYPE = \"job\" NAME = \"job\""), std::string::npos);
    EXPECT_NE(r.find("<CHILDREN_1>"), std::string::npos);
    std::smatch m;
    // Entity tags are numbered by path: the job is ENTITY_1 and its children are ENTITY_1_n. The
    // step's path is captured, so its layers can be found as p_1 to p_3.
    ASSERT_TRUE(std::regex_search(r, m, std::regex("<ENTITY_(1_[0-9]+) TYPE = \"step\" NAME = \"pcb\"")));
    std::string p = m[1];
    // The step's layers are grouped inside LAYERS, the first one right after the opening tag. Both
    // LAYERS and the three layers close before the step's CHILDREN element does.
    size_t layers = r.find("<LAYERS>\n<ENTITY_" + p + "_1 TYPE = \"layer\"");
    ASSERT_NE(layers, std::string::npos) << r;
    EXPECT_NE(r.find("<ENTITY_" + p + "_3 TYPE = \"layer\""), std::string::npos);
    EXPECT_LT(r.find("<ENTITY_" + p + "_3 TYPE"), r.find("</LAYERS>\n"));
    EXPECT_LT(r.find("</LAYERS>\n"), r.find("</CHILDREN_" + p + ">"));
    EXPECT_NE(r.find("FEATURES_TOTAL_ALLOCATION = "), std::string::npos);
    EXPECT_NE(r.find("</ENTITY_1>\n"), std::string::npos);
    // A report that succeeds carries no partial-report marker.
    EXPECT_EQ(r.find("PARTITIAL_REPORT"), std::string::npos);
}

TEST_F(DmlDataMem, TotalsIncludeChildren)
{
    add_raw(top, dml_test_pad(0, 0, 2540));
    std::string r = report(pcb);
    /* every total is the own bytes plus the totals of the direct children */
    std::regex total("<ENTITY_([0-9_]+)_TOTAL ALLOCATIONS_INCLUDING_CHILDREN = \"([0-9]+)\"/>");
    std::map<std::string, long long> totals;
    for (auto it = std::sregex_iterator(r.begin(), r.end(), total); it != std::sregex_iterator(); ++it)
        totals[(*it)[1]] = std::stoll((*it)[2]);
    // Captures each entity's path, its initial allocation and the rest of its attributes. Feature
    // bytes found among those attributes count as the entity's own.
    std::regex ent("<ENTITY_([0-9_]+) TYPE = \"[^\"]*\" NAME = \"[^\"]*\" ID = \"[0-9]+\" INITIAL_ALLOCATION = "
                   "\"([0-9]+)\"([^>]*)>");
    int seen = 0;
    for (auto it = std::sregex_iterator(r.begin(), r.end(), ent); it != std::sregex_iterator(); ++it) {
        std::string p = (*it)[1], attrs = (*it)[3];
        long long own = std::stoll((*it)[2]);
        std::smatch f;
        if (std::regex_search(attrs, f, std::regex("FEATURES_TOTAL_ALLOCATION = \"([0-9]+)\"")))
            own += std::stoll(f[1]);
        long long kids = 0;
        // Only direct children count: for p = 1_2, the path 1_2_3 is a child, but 1_2_3_1 is not,
        // because another underscore follows.
        for (auto &[q, t] : totals)
            if (q.rfind(p + "_", 0) == 0 && q.find('_', p.size() + 1) == std::string::npos)
                kids += t;
        EXPECT_EQ(totals[p], own + kids) << p;
        seen++;
    }
    // At least the step and one layer must have been checked.
    EXPECT_GE(seen, 2);
}

TEST_F(DmlDataMem, UserFilterAddsItsLinesToItsOwnTotal)
{
    // The job is made a library only while the filter is built and reported, and the flag is reset
    // right after.
    dml_data_arg lib = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(job, &lib, 1), E_OK);
    int uf = NULL_DID;
    ASSERT_EQ(dml__ufilter_create("two lines", "", &uf), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(uf, "ab"), E_OK);
    ASSERT_EQ(dml__ufilter_add_cmd(uf, "a"), E_OK);
    std::string r = report(uf);
    dml_data_arg nolib = DML_ARG("is_lib", 0);
    EXPECT_EQ(dml__data_set(job, &nolib, 1), E_OK);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r, m, std::regex("<ENTITY_1 TYPE = \"user_filter\" NAME = \"[^\"]*\" ID = \"[0-9]+\" INITIAL_ALLOCATION = "
                         "\"([0-9]+)\" IN_WORK = \"YES\">\n")))
        << r;
    long long initial = std::stoll(m[1]);
    ASSERT_TRUE(std::regex_search(r, m, std::regex("<ENTITY_1_TOTAL ALLOCATIONS_INCLUDING_CHILDREN = \"([0-9]+)\"/>")));
    /* "ab" and "a" with their ends: 5 bytes, and one pointer per line */
    EXPECT_EQ(std::stoll(m[1]), initial + 5 + 2 * (long long)sizeof(char *));
    EXPECT_EQ(dml__data_delete_no_record(uf), E_OK);
}

TEST_F(DmlDataMem, HdiNetlistAndPartialReport)
{
    int hdi = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_HDINET, "hdi_netlist", pcb, 0, &hdi), E_OK);
    std::string r = report(hdi);
    EXPECT_NE(r.find("TYPE = \"hdi_netlist\""), std::string::npos);
    // An empty netlist reports zero for both its total allocation and its used size.
    EXPECT_NE(r.find(" TOTAL_ALLOCATION = \"0\" USED = \"0\">"), std::string::npos) << r;

    /* a surface whose contour is not legal stops the report */
    mat_shape_struc sq;
    // Builds a surface from a square's contour; that contour is then corrupted below.
    std::memset(&sq, 0, sizeof sq);
    sq.type = MAT_SHAPE_SQUARE;
    sq.s.square.r = 10000;
    mat_shape_struc c;
    std::memset(&c, 0, sizeof c);
    c.type = MAT_SHAPE_CONT;
    ASSERT_EQ(mat__cont_shape_to_cont(&sq, &c.s.cont), E_OK);
    dml_f_struc surf;
    ASSERT_EQ(dml__f_from_shape(&c, 0, &surf), E_OK);
    mat__cont_free(c.s.cont);
    int ind = add_raw(top, surf);
    mat_cont_struc *cont = F_SURFACE_CONT(slot(top, ind));
    uint32_t was = cont[0].flags;
    C_SET_TYPE(&cont[0], MAT_CONT_TYPE_SEG);
    // The report returns this status and still writes a file, whose end marks the partial report
    // with the same number.
    r = report(job, 53001);
    cont[0].flags = was;
    EXPECT_NE(r.find("<PARTITIAL_REPORT INTERNAL_ERROR = \"53001\"/>\n"), std::string::npos) << r;
}

} // namespace

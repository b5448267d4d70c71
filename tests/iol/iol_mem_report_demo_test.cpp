/* The memory-usage report of the sample job read from disk with its step
 * travelled: a complete report whose every running total is the entity's
 * own bytes plus its direct children's totals. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include "dml_f_shape_ops.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Fixture that copies the demo sample job from the source tree into the scratch folder and opens
// it, with the library's temporary folder moved inside the scratch folder for the length of each
// test.
class mem_report_demo : public iol_test::iol_job_dir
{
protected:
    // jobid stays NULL_DID when the open fails, so TearDown then deletes nothing; pcb is the step
    // "pcb" that SetUp finds under the job.
    int jobid = NULL_DID, pcb = NULL_DID;
    std::string old_tmp;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        // Set before the open, so any ".Z" file the sample holds can be handled by the system's
        // compress and gzip.
        use_system_compress();
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples/demo", dir / "demo", fs::copy_options::recursive);
        fs::create_directories(dir / "tmp");
        // The temporary folder in force before the test is kept so TearDown can put it back and
        // later tests see the usual setting.
        old_tmp = gen__kavro_get_tmp();
        ASSERT_EQ(gen__kavro_set_tmp((dir / "tmp").c_str()), E_OK);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (dir / "demo").c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        int32_t exists = 0;
        // The step must both be found and exist; the test body travels it, so an unfound step
        // stops the test here.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
        ASSERT_TRUE(exists);
    }

    // The job is deleted before the base teardown, because the next test's SetUp asserts that no
    // entity slot is still in use.
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        gen__kavro_set_tmp(old_tmp.c_str());
        iol_test::iol_job_dir::TearDown();
    }
};

/* The own bytes of an element: its INITIAL_ALLOCATION plus the detailed
 * totals its type adds (features, font characters, EDA, shapelist). */
long long own_bytes(const std::string &attrs, long long initial)
{
    // Starts from INITIAL_ALLOCATION and adds the quoted number of each matching attribute, e.g.
    // initial 100 with ` FEATURES_TOTAL_ALLOCATION = "40" TOTAL_ALLOCATION = "8"` gives 148.
    long long own = initial;
    // The start-or-space anchor keeps TOTAL_ALLOCATION from also matching the tail of
    // FEATURES_TOTAL_ALLOCATION or FONT_CHARACTER_TOTAL_ALLOCATION, so each attribute is counted
    // once; static, so it is compiled once for all calls.
    static const std::regex extra(
        "(?:^| )(FEATURES_TOTAL_ALLOCATION|FONT_CHARACTER_TOTAL_ALLOCATION|TOTAL_ALLOCATION|"
        "ALLOCATED_FOR_[0-9]+_COMPONENTS|ALLOCATION_FOR_DCODES) += \"([0-9]+)\"");
    for (auto it = std::sregex_iterator(attrs.begin(), attrs.end(), extra); it != std::sregex_iterator(); ++it)
        own += std::stoll((*it)[2]);
    return own;
}

TEST_F(mem_report_demo, every_total_is_own_bytes_plus_the_childrens_totals)
{
    // The step is travelled first so that the report also covers read layers and their features,
    // which the checks at the end demand.
    ASSERT_EQ(dml__f_travel_step(pcb, 0), E_OK) << iol_test::all_reports();
    char path[LEN_PATH + 1] = "";
    ASSERT_EQ(dml__data_mem_report(jobid, path), E_OK) << iol_test::all_reports();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string r = ss.str();
    // No partial-report marker, and the root's closing tag ending a line, show that the report was
    // written through to its end.
    EXPECT_EQ(r.find("PARTITIAL_REPORT"), std::string::npos);
    EXPECT_NE(r.find("</ENTITY_1>\n"), std::string::npos);

    // Totals are keyed by the entity's underscore-joined path, such as "1_2_3".
    std::regex total("<ENTITY_([0-9_]+)_TOTAL ALLOCATIONS_INCLUDING_CHILDREN = \"([0-9]+)\"/>");
    std::map<std::string, long long> totals;
    for (auto it = std::sregex_iterator(r.begin(), r.end(), total); it != std::sregex_iterator(); ++it)
        totals[(*it)[1]] = std::stoll((*it)[2]);
    // Groups: 1 the path, 2 the type, 3 INITIAL_ALLOCATION, 4 the remaining attributes up to the
    // tag's end.
    std::regex ent("<ENTITY_([0-9_]+) TYPE = \"([^\"]*)\" NAME = \"[^\"]*\" ID = \"[0-9]+\" INITIAL_ALLOCATION = "
                   "\"([0-9]+)\"([^>]*)>");
    std::map<std::string, int> types;
    int layers_with_features = 0;
    for (auto it = std::sregex_iterator(r.begin(), r.end(), ent); it != std::sregex_iterator(); ++it) {
        std::string p = (*it)[1], type = (*it)[2], attrs = (*it)[4];
        SCOPED_TRACE(p + " " + type);
        types[type]++;
        if (type == "layer" && attrs.find("FEATURES_TOTAL_ALLOCATION") != std::string::npos)
            layers_with_features++;
        long long own = own_bytes(attrs, std::stoll((*it)[3]));
        long long kids = 0;
        // Direct children only: a key that starts with p plus "_" and has no further underscore
        // after that prefix; for p "1_2", "1_2_5" counts, while "1_2_5_1" and "1_20" do not.
        for (auto &[q, t] : totals)
            if (q.rfind(p + "_", 0) == 0 && q.find('_', p.size() + 1) == std::string::npos)
                kids += t;
        // Checked before totals[p] is read, since operator[] would insert a 0 for a missing path.
        ASSERT_EQ(totals.count(p), 1u);
        EXPECT_EQ(totals[p], own + kids);
    }
    /* the walk reached the whole job: its step, its read layers and their features */
    EXPECT_EQ(types["job"], 1);
    EXPECT_GE(types["step"], 1);
    EXPECT_GT(layers_with_features, 0);
    // One total per entity tag: the summed type counts must equal the number of distinct total
    // paths.
    EXPECT_EQ(totals.size(), (size_t)[&] {
        int n = 0;
        for (auto &[t, k] : types)
            n += k;
        return n;
    }());
    // The report file is left in the scratch folder otherwise.
    fs::remove(path);
}

} // namespace

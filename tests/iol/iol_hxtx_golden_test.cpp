/* iol_hxtx_golden_test.cpp
 *     The job folder tests/data/iol/hxtx/small (steps pcb and panel, the
 *     pcb's origin and datum, a step-and-repeat table, fiducials and board
 *     marks on both outer layers, a text attribute of the pcb, a further
 *     file) exported whole in inches and in millimetres: each document
 *     equals its expected text but for the date and time, is well-formed XML
 *     and reads back into a job. JOX_WRITE_EXPECTED=1 rewrites the expected
 *     texts. */
#include "iol_hxtx_fixture.h"
#include "iol_hxtx_xml_check.h"
#include "iol_test_util.h"

#include <cstdlib>
#include <regex>

using namespace iol_test;
namespace fs = std::filesystem;

namespace
{

// Replaces each DATE/TIME stamp with dashes so that exported texts compare equal from run to run.
// The pattern only matches DATE as digits and TIME as digits and colons, written with exactly
// these spaces around the equals signs.
std::string masked(const std::string &doc)
{
    // Static, so the pattern is compiled once and reused by every call.
    static const std::regex stamp("DATE = \"[0-9]*\" TIME = \"[0-9:]*\"");
    return std::regex_replace(doc, stamp, "DATE = \"-\" TIME = \"-\"");
}

} // namespace

// Opens a copy of the small job folder as a job for export. backid holds a second job that only
// document_reads_back creates, and TearDown deletes both.
class hxtx_golden : public iol_job_dir
{
protected:
    int jobid = NULL_DID;
    int backid = NULL_DID;
    fs::path job;

    void SetUp() override
    {
        iol_job_dir::SetUp();
        // A fatal failure in the base SetUp leaves no folder to work in, so the rest of the setup
        // is skipped.
        if (HasFatalFailure())
            return;
        fs::create_directories(dir / "tmp");
        gen__kavro_set_tmp((dir / "tmp").c_str());
        job = dir / "small";
        // Works on a copy so that opening the job, which writes into its folder (misc/last_read,
        // for example), leaves tests/data unchanged.
        fs::copy(hxtx_data() / "small", job, fs::copy_options::recursive);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "small", job.c_str(), 1, &jobid), E_OK)
            << all_reports();
        /* the opening's log of readers differs from run to run */
        fs::remove(job / "misc" / "last_read");
    }

    void TearDown() override
    {
        // Resets the export's global origin flag so that a value set during one test does not
        // carry into later tests.
        iol_hxtx_export_consider_origin = 0;
        // Loops over pointers so that both ids are deleted and reset in the same way; an id still
        // at NULL_DID is skipped.
        for (int *id : {&jobid, &backid}) {
            if (*id != NULL_DID) {
                EXPECT_EQ(dml__data_delete_no_record(*id), E_OK);
            }
            *id = NULL_DID;
        }
        // A non-null global state here means an export or read left its state behind.
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        gen__kavro_set_tmp(nullptr);
        iol_job_dir::TearDown();
    }

    std::string export_doc(int units, const fs::path &path)
    {
        // Units 0 exports in inches and 1 in millimetres, as the cases below use them. The file is
        // read back even if the export fails, so the comparisons show what was written.
        EXPECT_EQ(iol__hxtx_export_job(jobid, path.c_str(), units, 1, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), E_OK)
            << all_reports();
        return read_file(path);
    }
};

TEST_F(hxtx_golden, whole_job_in_inches_and_millimetres)
{
    struct {
        const char *id;
        int units;
        const char *expected;
        // The same board thickness in each unit: 62 in the inch document and 62 × 0.0254 = 1.5748
        // in the millimetre one.
        const char *thickness;
    } cases[] = {
        {"inch", 0, "small_inch.xml", "THICKNESS = \"62\""},
        {"mm", 1, "small_mm.xml", "THICKNESS = \"1.5748\""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        fs::path doc = dir / (std::string("small_") + c.id + ".xml");
        std::string text = masked(export_doc(c.units, doc));
        EXPECT_EQ(xml_error(text), "");
        fs::path expected = hxtx_data() / "expected" / c.expected;
        // Any value of the variable, even "0", rewrites the expected file before the comparison,
        // which then passes trivially.
        if (std::getenv("JOX_WRITE_EXPECTED"))
            write_file(expected, text);
        EXPECT_EQ(text, read_file(expected)) << "differs from " << expected;

        /* what the whole text shows, one fault at a time */
        EXPECT_NE(text.find(c.thickness), std::string::npos);
        // The exact 0,0 location must be the first LOCATION element in the text; if it is missing,
        // npos differs from the first position and the check fails.
        EXPECT_EQ(text.find("<LOCATION X=\"0\" Y=\"0\"/>"), text.find("<LOCATION")) << "pcb's datum at its origin";
        EXPECT_EQ(count(text, "<CAD_STEP NAME = "), 2);
        // Two step-and-repeat rows of the panel, both placing pcb.
        EXPECT_EQ(count(text, "<CAD_STEP_REPEAT BOARD = \"pcb\""), 2);
        EXPECT_NE(text.find("ANGLE = \"90\" MIRROR = \"NO\" FLIP = \"NO\""), std::string::npos);
        EXPECT_NE(text.find("ANGLE = \"45\" MIRROR = \"YES\" FLIP = \"YES\""), std::string::npos);
        // Matches the exact indentation and newline, so the bottom fiducial must be the list's
        // last entry.
        EXPECT_NE(text.find("SIDE = \"BOTTOM\"/>\n          </CAD_GLOBAL_FIDUCIAL_LIST>"), std::string::npos)
            << "the bottom layer's global fiducial last";
        EXPECT_EQ(count(text, "<LF_RD NAME = "), 2);
        size_t bottom_bad = text.find("<CAD_BAD_BOARD_MARK "), good = text.find("<CAD_GOOD_PANEL_MARK ");
        // Finds the first bottom side after the first bad-board mark, then requires it to come
        // before the first good-panel mark.
        bottom_bad = text.find("SIDE = \"BOTTOM\"", bottom_bad);
        EXPECT_LT(bottom_bad, good) << "good-panel marks after every bad-board mark";
        // The ampersand, angle brackets and quotes of the attribute value must all appear as
        // entities.
        EXPECT_NE(text.find("<ATT N=\".customer\" V=\"Acme &amp; Sons &lt;&quot;ltd&quot;&gt;\"/>"), std::string::npos)
            << "a step's text attribute escaped";
        EXPECT_NE(text.find("<FILE NAME = \"notes\">"), std::string::npos);
        EXPECT_EQ(text.find("last_read"), std::string::npos);
    }
}

TEST_F(hxtx_golden, document_reads_back)
{
    fs::path doc = dir / "small.xml";
    export_doc(0, doc);
    // Builds the target job the way hxtx_job::new_job does: its own folder, then the test
    // attribute definitions, before the document is read.
    ASSERT_EQ(dml__data_job_create("back", &backid), E_OK);
    std::string d = (dir / "back").string();
    dml_data_arg a = DML_ARG("dir_path", d.c_str());
    ASSERT_EQ(dml__data_set(backid, &a, 1), E_OK);
    ASSERT_EQ(iol__serv_read_atr(ENT_PTR(backid).job->atrid, (hxtx_data() / "attrs").c_str(), 0), E_OK);
    ASSERT_EQ(iol__hxtx_read(doc.c_str(), backid), E_OK) << all_reports();

    struct {
        const char *step;
        int sr_rows;
    } cases[] = {{"pcb", 0}, {"panel", 2}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.step);
        int32_t exists = 0;
        int stpid = NULL_DID;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, c.step, backid, 0, &exists, &stpid), E_OK);
        ASSERT_TRUE(exists);
        // Zeroed so that GEN_FREE runs only if the get filled in a row array.
        dml_sr_struc sr = {nullptr, 0};
        dml_data_arg b = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_get(stpid, &b, 1), E_OK);
        EXPECT_EQ(sr.num_s, c.sr_rows);
        if (sr.s)
            GEN_FREE(sr.s);
        /* pcb's own profile and panel's rectangle of its limits */
        mat_poly_struc *poly = nullptr;
        dml_f_struc prf;
        // prf is freed only when a polygon came back.
        ASSERT_EQ(dml__stp_prf_poly(stpid, &poly, &prf), E_OK);
        EXPECT_NE(poly, nullptr);
        if (poly)
            dml__f_arr_free(&prf, 1);
    }
}

/* Panel classes, drill tool tables and plot parameters of a job. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::count_reports;
using iol_test::data_dir;
using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

// read writes the given text to misc/pnlclass in the job and reads it back. The new panel-class
// entity id goes into pclid.
class iol_pnlclass : public iol_job
{
protected:
    int pclid = NULL_DID;

    int read(const std::string &text)
    {
        write_file(dir / "misc" / "pnlclass", text);
        return iol__corsane_read_pnlclass(job, "pnlclass", &pclid);
    }

    dml_pcl_elem elem(int index)
    {
        // Zeroed so that a failed get returns zeros rather than stack contents.
        dml_pcl_elem e;
        std::memset(&e, 0, sizeof e);
        EXPECT_EQ(dml__stp_pcl_get(pclid, index, &e), E_OK);
        return e;
    }

    int job_pclid()
    {
        // Starts at -2 so an unchanged value is distinguishable from NULL_DID.
        int id = -2;
        dml_data_arg a = DML_ARG("job_pclid", &id);
        EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
        return id;
    }
};

class iol_tools : public iol_job
{
protected:
    int lstid = NULL_DID, pcb = NULL_DID, drill = NULL_DID, top = NULL_DID;

    // Reads the fixture matrix into the job, then makes sure the pcb step and its drill and top
    // layers exist.
    void SetUp() override
    {
        iol_job::SetUp();
        copy_in("job/matrix/matrix", "matrix/matrix");
        ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK) << iol_test::all_reports();
        /* the matrix brings the step and its layers */
        pcb = find_or_create(DML_ENT_TYPE_STP, "pcb", job);
        drill = find_or_create(DML_ENT_TYPE_LYR, "drill", pcb);
        top = find_or_create(DML_ENT_TYPE_LYR, "top", pcb);
        ASSERT_TRUE(IS_LYR(drill) && IS_LYR(top));
    }

    // Creates the entity only when the lookup does not find it, whether or not the matrix read
    // already made it.
    static int find_or_create(int type, const char *name, int parent)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(type, name, parent, 0, &exists, &id), E_OK);
        if (!exists || id == NULL_DID) {
            EXPECT_EQ(dml__data_create(type, name, parent, 0, &id), E_OK);
        }
        return id;
    }

    void TearDown() override
    {
        // Both layers' tool tables are freed before the base teardown.
        dml__drl_lyr_free_tools(drill);
        dml__drl_lyr_free_tools(top);
        iol_job::TearDown();
    }

    std::filesystem::path tools_path(const char *lyr) { return dir / "steps" / "pcb" / "layers" / lyr / "tools"; }

    dml_drl_tools tools(int lyrid)
    {
        dml_drl_tools t;
        EXPECT_EQ(dml__drl_get_tools(lyrid, 0, &t), E_OK);
        return t;
    }
};

} // namespace

TEST_F(iol_pnlclass, fixture_read_into_units_and_written_back_byte_identical)
{
    const std::string golden = read_file(data_dir() / "job" / "misc" / "pnlclass");
    ASSERT_EQ(read(golden), E_OK) << iol_test::all_reports();
    ASSERT_NE(pclid, NULL_DID);
    EXPECT_EQ(job_pclid(), pclid);
    int num = 0;
    ASSERT_EQ(dml__stp_pcl_num(pclid, &num), E_OK);
    ASSERT_EQ(num, 2);
    /* the classes are kept sorted by name */
    dml_pcl_elem a = elem(1), b = elem(0);
    EXPECT_STREQ(a.name, "small");
    EXPECT_EQ(a.width, 18 * DML_UNITS_PER_INCH);
    EXPECT_EQ(a.height, 24 * DML_UNITS_PER_INCH);
    EXPECT_EQ(a.top_active, 5080000);
    EXPECT_EQ(a.sr_step_margin_x, 1016000);
    EXPECT_EQ(a.sr_active_margin, 2032000);
    EXPECT_EQ(a.orientation, 1);
    EXPECT_DOUBLE_EQ(a.utilization_factor, 0.85);
    EXPECT_STREQ(b.name, "large");
    EXPECT_EQ(b.orientation, 0);

    // The file is removed first, so everything read afterwards comes from the writer.
    std::filesystem::remove(dir / "misc" / "pnlclass");
    ASSERT_EQ(iol__corsane_write_pnlclass(pclid), E_OK) << iol_test::all_reports();
    /* written in table order: LARGE before SMALL */
    const size_t second = golden.find("\nCLASS {", 1);
    ASSERT_NE(second, std::string::npos);
    // The expected text swaps the golden's two blocks. It runs from the newline before the second
    // "CLASS {" up to but not including the golden's last character, then the first block, then a
    // newline.
    EXPECT_EQ(read_file(dir / "misc" / "pnlclass"), golden.substr(second, golden.size() - second - 1) + golden.substr(0, second) + "\n");
    const std::string sum = read_file(dir / "misc" / ".pnlclass.sum");
    // Only the presence of each key in the .pnlclass.sum file is checked.
    for (const char *key : {"SIZE=", "SUM=", "DATE=", "TIME=", "VERSION=", "USER="})
        EXPECT_NE(sum.find(key), std::string::npos) << key;
}

TEST_F(iol_pnlclass, step_margins_default_to_the_common_margin)
{
    // Rule per case: a missing SR_STEP_MARGIN_X takes SR_STEP_MARGIN, and an explicit X, even 0,
    // wins. Y always falls back here. An unstated utilization reads as 1.0, and the writer always
    // writes X out.
    struct {
        const char *id;
        const char *lines;
        int32_t x, y;
        const char *written_x;
    } cases[] = {
        {"no_x_no_y", "    SR_STEP_MARGIN=0.5\n", 5080000, 5080000, "    SR_STEP_MARGIN_X=0.5\n"},
        {"x_given", "    SR_STEP_MARGIN=0.5\n    SR_STEP_MARGIN_X=0.25\n", 2540000, 5080000,
         "    SR_STEP_MARGIN_X=0.25\n"},
        {"x_zero", "    SR_STEP_MARGIN=0.5\n    SR_STEP_MARGIN_X=0\n", 0, 5080000, "    SR_STEP_MARGIN_X=0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(read(std::string("CLASS {\n    NAME=p\n    WIDTH=10\n    HEIGHT=10\n") + c.lines + "}\n"), E_OK)
            << iol_test::all_reports();
        dml_pcl_elem e = elem(0);
        EXPECT_EQ(e.sr_step_margin_x, c.x);
        EXPECT_EQ(e.sr_step_margin_y, c.y);
        EXPECT_DOUBLE_EQ(e.utilization_factor, 1.0);
        ASSERT_EQ(iol__corsane_write_pnlclass(pclid), E_OK);
        EXPECT_NE(read_file(dir / "misc" / "pnlclass").find(c.written_x), std::string::npos);
        // Deleted so the next case reads into a job without a class.
        ASSERT_EQ(dml__data_delete_no_record(pclid), E_OK);
    }
}

TEST_F(iol_pnlclass, refused_classes_fail_the_read_and_leave_no_entity)
{
    struct {
        const char *id;
        const char *text;
        int status;
        const char *report;
    } cases[] = {
        {"same_name_other_case",
         "CLASS {\n    NAME=A\n    WIDTH=1\n    HEIGHT=1\n}\nCLASS {\n    NAME=a\n    WIDTH=2\n    HEIGHT=2\n}\n",
         DML_STP_STATUS_PCL, "panel class already exists - a"},
        {"no_height", "CLASS {\n    NAME=a\n    WIDTH=1\n}\n", DML_STP_STATUS_PCL, nullptr},
        {"negative_active", "CLASS {\n    NAME=a\n    WIDTH=1\n    HEIGHT=1\n    LEFT_ACTIVE=-0.1\n}\n",
         DML_STP_STATUS_PCL, nullptr},
        {"illegal_name", "CLASS {\n    NAME=a/b\n    WIDTH=1\n    HEIGHT=1\n}\n", DML_STP_STATUS_PCL, nullptr},
        {"bad_orientation", "CLASS {\n    NAME=a\n    WIDTH=1\n    HEIGHT=1\n    ORIENTATION=DIAGONAL\n}\n",
         GEN_TXT_STATUS_ARG, nullptr},
    };
    // Every refused file must return its status, use no extra slot and leave job_pclid at
    // NULL_DID. A report is counted only where the case names one.
    const int before = iol_test::used_slots();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        pclid = 12345;
        EXPECT_EQ(read(c.text), c.status);
        EXPECT_EQ(iol_test::used_slots(), before);
        EXPECT_EQ(job_pclid(), NULL_DID);
        if (c.report) {
            EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, c.report), 1) << iol_test::all_reports();
        }
    }
    pclid = NULL_DID;
}

TEST_F(iol_pnlclass, missing_file_gives_no_entity)
{
    const int before = iol_test::used_slots();
    // A missing file is not an error: status E_OK, pclid reset from 7 to NULL_DID, and no slot
    // used. A null file name is refused.
    pclid = 7;
    ASSERT_EQ(iol__corsane_read_pnlclass(job, "pnlclass", &pclid), E_OK);
    EXPECT_EQ(pclid, NULL_DID);
    EXPECT_EQ(iol_test::used_slots(), before);
    EXPECT_EQ(iol__corsane_read_pnlclass(job, nullptr, &pclid), IOL_CORSANE_STATUS_ARG);
}

TEST_F(iol_tools, fixture_read_into_units_and_written_back_byte_identical)
{
    const std::string golden = read_file(data_dir() / "job" / "steps" / "pcb" / "layers" / "drill" / "tools");
    write_file(tools_path("drill"), golden);
    ASSERT_EQ(iol__corsane_read_tools(drill), E_OK) << iol_test::all_reports();
    dml_drl_tools t = tools(drill);
    EXPECT_EQ(t.thickness, 62 * DML_UNITS_PER_MIL);
    EXPECT_STREQ(t.user_params, "customer drill");
    ASSERT_EQ(t.num_tools, 3);
    EXPECT_EQ(t.tools[0].num, 1);
    // 137160 units is 13.5 mil, as DRILL_SIZE=13.5 reads to 137160 in the next test. Tool numbers
    // 1, 2 and 7 are kept as written.
    EXPECT_EQ(t.tools[0].drill_size, 137160);
    EXPECT_EQ(t.tools[0].type2, 1);
    EXPECT_STREQ(t.tools[0].bit, "a1");
    EXPECT_EQ(t.tools[1].num, 2);
    EXPECT_EQ(t.tools[1].type, 1);
    EXPECT_EQ(t.tools[2].num, 7);
    EXPECT_EQ(t.tools[2].type, 2);
    dml__drl_tools_free(&t);

    /* the writer recounts the tools from the features: a layer without drill
     * features keeps its thickness and parameters and no tool */
    std::filesystem::remove(tools_path("drill"));
    dml_table[drill].is_read = 1;
    ASSERT_EQ(iol__corsane_write_tools(drill), E_OK) << iol_test::all_reports();
    // The expected text is the golden up to and including the newline before its first "TOOLS {":
    // the header without any tool. A .tools.sum file is left beside it.
    EXPECT_EQ(read_file(tools_path("drill")), golden.substr(0, golden.find("\nTOOLS {") + 1));
    EXPECT_TRUE(std::filesystem::exists(tools_path("drill").parent_path() / ".tools.sum"));
}

TEST_F(iol_tools, sizes_round_half_away_from_zero)
{
    struct {
        const char *id;
        const char *line;
        int32_t dml_drl_tool::*field;
        int32_t units;
    } cases[] = {
        {"drill_size", "    DRILL_SIZE=13.5\n", &dml_drl_tool::drill_size, 137160},
        /* one unit is below the symbol grid (a negative tolerance is refused) */
        {"tiny_plus_tolerance", "    MAX_TOL=0.00005\n", &dml_drl_tool::max_tol, 0},
        {"off_grid_size", "    DRILL_SIZE=10.0004\n", &dml_drl_tool::drill_size, 101600},
        {"finish", "    FINISH_SIZE=10\n", &dml_drl_tool::finish_size, 101600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case is a one-tool file, NUM=3 plus one line. The field to compare is picked
        // through a pointer to member.
        write_file(tools_path("drill"), std::string("TOOLS {\n    NUM=3\n") + c.line + "}\n");
        ASSERT_EQ(iol__corsane_read_tools(drill), E_OK) << iol_test::all_reports();
        dml_drl_tools t = tools(drill);
        ASSERT_EQ(t.num_tools, 1);
        EXPECT_EQ(t.tools[0].*c.field, c.units);
        dml__drl_tools_free(&t);
    }
}

TEST_F(iol_tools, duplicate_numbers_fail_and_keep_the_old_table)
{
    // A good read leaves tool 4 in place. The second file has tool 5 twice, which fails with
    // DML_DRL_STATUS_DUP and exactly one error report, and tool 4 remains the only entry.
    write_file(tools_path("drill"), "TOOLS {\n    NUM=4\n}\n");
    ASSERT_EQ(iol__corsane_read_tools(drill), E_OK);
    write_file(tools_path("drill"), "TOOLS {\n    NUM=5\n}\nTOOLS {\n    NUM=5\n}\n");
    EXPECT_EQ(iol__corsane_read_tools(drill), DML_DRL_STATUS_DUP);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "multiple tool entries - 5"), 1) << iol_test::all_reports();
    dml_drl_tools t = tools(drill);
    ASSERT_EQ(t.num_tools, 1);
    EXPECT_EQ(t.tools[0].num, 4);
    dml__drl_tools_free(&t);
}

TEST_F(iol_tools, only_drill_and_rout_layers_get_a_file)
{
    /* no file: nothing read, no failure */
    ASSERT_EQ(iol__corsane_read_tools(drill), E_OK);
    EXPECT_EQ(tools(drill).num_tools, 0);
    std::filesystem::create_directories(tools_path("top").parent_path());
    std::filesystem::create_directories(tools_path("drill").parent_path());
    // The top layer gets no tools file even though its folder exists. The drill layer without
    // tools still gets a header with thickness 0 and empty parameters.
    ASSERT_EQ(iol__corsane_write_tools(top), E_OK);
    EXPECT_FALSE(std::filesystem::exists(tools_path("top")));
    dml_table[drill].is_read = 1;
    ASSERT_EQ(iol__corsane_write_tools(drill), E_OK);
    EXPECT_EQ(read_file(tools_path("drill")), "THICKNESS=0\nUSER_PARAMS=\n\n");
}

TEST_F(iol_tools, plot_parameters_are_neither_kept_nor_written)
{
    write_file(tools_path("drill").parent_path() / "lpd", "IS_DEFINED=YES\nXSHIFT=1\n");
    // The drill and top reads, the latter without any lpd file, both succeed. Writing leaves no
    // lpd file. The "MEDIA=FOURTH" line makes the read fail with GEN_TXT_STATUS_ARG.
    EXPECT_EQ(iol__corsane_read_lpd(drill), E_OK);
    EXPECT_EQ(iol__corsane_read_lpd(top), E_OK);
    std::filesystem::remove(tools_path("drill").parent_path() / "lpd");
    EXPECT_EQ(iol__corsane_write_lpd(drill), E_OK);
    EXPECT_FALSE(std::filesystem::exists(tools_path("drill").parent_path() / "lpd"));
    write_file(tools_path("drill").parent_path() / "lpd", "MEDIA=FOURTH\n");
    EXPECT_EQ(iol__corsane_read_lpd(drill), GEN_TXT_STATUS_ARG);
}

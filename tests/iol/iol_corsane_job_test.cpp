/* Whole jobs read from their folders: what a failing part leaves behind,
 * steps read once whatever their step-and-repeat tables name, the step
 * header and profile read and written back, names on disk kept inside the
 * job. */
#include "iol.h"

#include "csn.h"
#include "dml.h"
#include "iol_cfg_rows.h"
#include "iol_fixture.h"
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using iol_test::read_file;
using iol_test::write_file;

namespace
{

// Counts the dml_table entries from index 1 up whose type is not DML_ENT_TYPE_NONE, so index 0 is
// never counted. SetUp and TearDown use it to demand an empty store before and after each test,
// and the failure cases use it to show that nothing of a half-read job stays behind.
int used_slots()
{
    int n = 0;
    for (int i = 1; i < num_dml_table; i++)
        if (dml_table[i].type != DML_ENT_TYPE_NONE)
            n++;
    return n;
}

// Registered below as the "login_name" data hook, so any lookup of that hook during a read gets
// the same fixed text in every test.
const char *login_operator()
{
    return "operator";
}

// Builds a small step header: zero datums, then the extra text, then one STEP-REPEAT block for
// each name in order, with X and Y at 0, DX and DY at 1, and no NX or NY lines. Names are not
// deduplicated, so stephdr({"d", "d"}) writes two blocks for d.
std::string stephdr(const std::vector<std::string> &repeats, const std::string &extra = "")
{
    std::string s = "X_DATUM=0\nY_DATUM=0\n" + extra;
    for (const auto &r : repeats)
        s += "STEP-REPEAT {\n    NAME=" + r + "\n    X=0\n    Y=0\n    DX=1\n    DY=1\n}\n";
    return s;
}

// A profile with one island, a unit square from 0,0 through 0,1, 1,1 and 1,0 back to 0,0, so its
// x_min is 0.
const char *const square_profile = "S P 0\nOB 0 0 I\nOS 0 1\nOS 1 1\nOS 1 0\nOS 0 0\nOE\nSE\n";

// Gives each test a job folder at dir/job that holds a misc folder and a matrix file of two empty
// lines; the tests add steps, symbols and reports on top of it.
class iol_job_read : public iol_test::iol_dir
{
protected:
    // Stays NULL_DID until a read fills it. TearDown deletes only a valid id, so a test that
    // deletes the job itself must set this back to NULL_DID or the job is deleted twice.
    int jobid = NULL_DID;
    fs::path job;

    void SetUp() override
    {
        iol_test::iol_dir::SetUp();
        // Stops here when an earlier test leaked entities; otherwise the slot counts checked later
        // would mix two tests.
        ASSERT_EQ(used_slots(), 0) << "an earlier test left entities behind";
        dml_data_hook hook = {"login_name", (void *)login_operator};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        // Change tracking is on for every read unless a test sets it otherwise.
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        iol_test_cfg_rows();
        iol_test_cfg_rows_files();
        job = dir / "job";
        // The same three items are built again for each failure case, after that loop removes the
        // whole folder.
        fs::create_directories(job / "misc");
        write_file(job / "matrix" / "matrix", "\n\n");
    }

    void TearDown() override
    {
        // Deleting the job is expected to remove every entity the read created, which the count on
        // the next line checks.
        if (VALID_ID(jobid)) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        EXPECT_EQ(used_slots(), 0);
        iol_test::iol_dir::TearDown();
    }

    // The profile file is written only when one is given; the profile cases use this to test a
    // step with no profile file.
    void step(const std::string &name, const std::string &hdr, const char *profile = nullptr)
    {
        write_file(job / "steps" / name / "stephdr", hdr);
        if (profile)
            write_file(job / "steps" / name / "profile", profile);
    }

    // Passes the job name "job" together with its folder; with read_all false the read stops
    // early, as the partial-read test checks. On success jobid receives the new job's id.
    int read(bool read_all = true)
    {
        std::string d = job.string();
        return iol__corsane_job_read("job", d.c_str(), read_all, &jobid);
    }

    // Uses the same scan as used_slots, but counts only the entries of one type.
    int count_type(int type)
    {
        int n = 0;
        for (int i = 1; i < num_dml_table; i++)
            if (dml_table[i].type == type)
                n++;
        return n;
    }
};

} // namespace

TEST_F(iol_job_read, failures_leave_no_job_behind)
{
    // Each case starts from a fresh job, changes it with prepare, and gives the status the read
    // must return. When report is set, some error or plain message must contain that text.
    struct {
        const char *id;
        void (*prepare)(const fs::path &job);
        int status;
        const char *report; /* a part of the reported text */
    } cases[] = {
        {"newer format",
         [](const fs::path &j) { write_file(j / "misc" / "info", "JOB_NAME=job\nHXT_VERSION_MAJOR=8\n"); }, 60040,
         nullptr},
        {"no stephdr", [](const fs::path &j) { fs::create_directories(j / "steps" / "pcb"); }, 60008,
         "file does not exist - "},
        {"no job folder", [](const fs::path &j) { fs::remove_all(j); }, 60018, "job does not exist - "},
        {"repeat named outside the job",
         [](const fs::path &j) {
             // The folder x gets a valid header, so the only reason left to refuse the repeat is
             // the name "../x" itself, which the expected message quotes.
             write_file(j / "steps" / "pcb" / "stephdr", stephdr({"../x"}));
             write_file(j / "x" / "stephdr", stephdr({}));
         },
         12504, "illegal entity name - ../x"},
        {"repeat of a missing step",
         [](const fs::path &j) { write_file(j / "steps" / "pcb" / "stephdr", stephdr({"nothere"})); }, 60008,
         "nothere"},
        {"broken symbol",
         [](const fs::path &j) {
             write_file(j / "steps" / "pcb" / "stephdr", stephdr({}));
             // The step header is valid, so the failure comes from the features file of the
             // symbol.
             write_file(j / "symbols" / "bad_sym" / "features", "$0 r10\nP 0 0 5 P 0 0\n");
         },
         60009, nullptr},
        {"job report that is no entity name",
         [](const fs::path &j) { write_file(j / "misc" / "reps" / "bad name", "x\n"); }, 12504, "bad name"},
        {"step report that is no entity name",
         [](const fs::path &j) {
             write_file(j / "steps" / "pcb" / "stephdr", stephdr({}));
             write_file(j / "steps" / "pcb" / "reps" / "bad name", "x\n");
         },
         12504, "bad name"},
        {"broken profile",
         [](const fs::path &j) {
             write_file(j / "steps" / "pcb" / "stephdr", stephdr({}));
             // A surface that has a segment but no OB or OE contour lines, which the read must
             // refuse.
             write_file(j / "steps" / "pcb" / "profile", "S P 0\nOS 0 0\nSE\n");
         },
         60009, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        // The whole job is removed and built again, so nothing written by an earlier case can
        // change this case.
        fs::remove_all(job);
        fs::create_directories(job / "misc");
        write_file(job / "matrix" / "matrix", "\n\n");
        c.prepare(job);
        // Reset before the read so the check below proves that a failed read leaves the id unset,
        // not that it kept an old one.
        jobid = NULL_DID;
        EXPECT_EQ(read(), c.status) << iol_test::all_reports();
        EXPECT_EQ(jobid, NULL_DID);
        EXPECT_EQ(used_slots(), 0) << "nothing of the job stays in the store";
        if (c.report) {
            // The text may arrive as an error or as a plain message; either one counts.
            EXPECT_GE(iol_test::count_reports(GEN_LOG_TYPE_ERROR, c.report) +
                          iol_test::count_reports(GEN_LOG_TYPE_PLAIN, c.report),
                      1)
                << iol_test::all_reports();
        }
        // Even with the failure cases above, no layers folder may appear under dir/x.
        EXPECT_FALSE(fs::exists(dir / "x" / "layers")) << "nothing is opened outside the job";
    }
}

// a names b and b names a. The expected 48012 comes with no entity left behind, and each header is
// reported read exactly once, so the cycle ends without reading either header again.
TEST_F(iol_job_read, steps_naming_each_other_are_read_once)
{
    /* b is read on behalf of a while a is in the store but unread, so the
     * recursion ends there; a's table then closes the cycle and is refused. */
    step("a", stephdr({"b"}));
    step("b", stephdr({"a"}));
    EXPECT_EQ(read(), 48012);
    EXPECT_EQ(used_slots(), 0);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "steps/a/stephdr"), 1) << iol_test::all_reports();
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "steps/b/stephdr"), 1);
}

TEST_F(iol_job_read, step_named_twice_is_read_once)
{
    // c names d twice, but d must become one step entity with one header read.
    step("c", stephdr({"d", "d"}));
    step("d", stephdr({}));
    ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
    EXPECT_EQ(count_type(DML_ENT_TYPE_STP), 2);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_PLAIN, "steps/d/stephdr"), 1);
    int c = find_child(DML_ENT_TYPE_STP, "c", jobid), d = find_child(DML_ENT_TYPE_STP, "d", jobid);
    // Must start empty. dml__data_get fills s with an array that the test owns and frees with
    // GEN_FREE.
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_get(c, &arg, 1), E_OK);
    ASSERT_EQ(sr.num_s, 2);
    EXPECT_EQ(sr.s[0].id, d);
    // Both lines of the table point to the one entity of d.
    EXPECT_EQ(sr.s[1].id, d);
    EXPECT_EQ(sr.s[0].nx, 1) << "NX and NY default to 1";
    GEN_FREE(sr.s);
}

TEST_F(iol_job_read, partial_read_stops_after_the_panel_classes)
{
    step("pcb", stephdr({}));
    // A partial read succeeds but makes no step and no matrix list entity. It still makes exactly
    // one ATR entity and writes misc/last_read.
    ASSERT_EQ(read(false), E_OK) << iol_test::all_reports();
    EXPECT_EQ(count_type(DML_ENT_TYPE_STP), 0);
    EXPECT_EQ(count_type(DML_ENT_TYPE_LST), 0);
    EXPECT_EQ(count_type(DML_ENT_TYPE_ATR), 1);
    EXPECT_TRUE(fs::exists(job / "misc" / "last_read"));
}

TEST_F(iol_job_read, stephdr_values_are_written_back_as_read)
{
    const std::string hdr = "X_DATUM=0.5\n"
                            "Y_DATUM=-1.25\n"
                            "X_ORIGIN=0\n"
                            "Y_ORIGIN=0\n"
                            "\n"
                            "STEP-REPEAT {\n"
                            "    NAME=PCB\n"
                            "    X=1\n"
                            "    Y=2\n"
                            "    DX=3\n"
                            "    DY=4\n"
                            "    NX=2\n"
                            "    NY=3\n"
                            "    ANGLE=90\n"
                            "    FLIP=NO\n"
                            "    MIRROR=NO\n"
                            "}\n"
                            "\n"
                            "STEP-REPEAT {\n"
                            "    NAME=PCB\n"
                            "    X=0.1\n"
                            "    Y=0.2\n"
                            "    DX=0\n"
                            "    DY=0\n"
                            "    NX=1\n"
                            "    NY=1\n"
                            "    ANGLE=45\n"
                            "    FLIP=YES\n"
                            "    MIRROR=NO\n"
                            "}\n"
                            "\n"
                            "TOP_ACTIVE=0.1\n"
                            "BOTTOM_ACTIVE=0.2\n"
                            "RIGHT_ACTIVE=0.3\n"
                            "LEFT_ACTIVE=0.4\n"
                            "ONLINE_DRC_NAME=CHECKS\n"
                            "ONLINE_DRC_MODE=DEFERRED\n"
                            "ONLINE_DRC_STAT=GREEN\n"
                            "ONLINE_DRC_TIME=7\n"
                            "ONLINE_DRC_BEEP_VOL=2\n"
                            "ONLINE_DRC_BEEP_TONE=500\n"
                            "ONLINE_NET_MODE=IMMEDIATE\n"
                            "ONLINE_NET_STAT=YELLOW\n"
                            "ONLINE_NET_TIME=0\n"
                            "ONLINE_NET_BEEP_VOL=3\n"
                            "ONLINE_NET_BEEP_TONE=1000\n"
                            "AFFECTING_BOM=\n"
                            "AFFECTING_BOM_CHANGED=0\n";
    step("panel", hdr);
    step("pcb", stephdr({}));
    ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
    int panel = find_child(DML_ENT_TYPE_STP, "panel", jobid), pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid);

    dml_sr_struc sr = {nullptr, 0};
    // Header values are stored as integers scaled by 10160000 per unit: X_DATUM 0.5 gives 5080000
    // and Y_DATUM -1.25 gives -12700000.
    int32_t xd = 0, yd = 0;
    dml_data_arg args[3] = {DML_ARG("sr", &sr), DML_ARG("x_datum", &xd), DML_ARG("y_datum", &yd)};
    ASSERT_EQ(dml__data_get(panel, args, 3), E_OK);
    EXPECT_EQ(xd, 5080000);
    EXPECT_EQ(yd, -12700000);
    ASSERT_EQ(sr.num_s, 2);
    EXPECT_EQ(sr.s[0].id, pcb);
    // X=1 gives 1 × 10160000, and DY=4 gives 4 × 10160000 = 40640000.
    EXPECT_EQ(sr.s[0].x, 10160000);
    EXPECT_EQ(sr.s[0].dy, 40640000);
    EXPECT_EQ(sr.s[0].nx, 2);
    EXPECT_EQ(sr.s[0].ny, 3);
    // The second line reads FLIP=YES, so its flip is 1.
    EXPECT_EQ(sr.s[1].flip, 1) << "FLIP=YES";
    if (sr.s)
        GEN_FREE(sr.s);

    // The header is removed first, so the file compared afterwards can only be the one the writer
    // made from the stored values.
    fs::remove(job / "steps" / "panel" / "stephdr");
    ASSERT_EQ(iol__corsane_stphdr_write(panel), E_OK) << iol_test::all_reports();
    EXPECT_EQ(read_file(job / "steps" / "panel" / "stephdr"), hdr);
    // Writing also creates a .stephdr.sum companion beside the header.
    EXPECT_TRUE(fs::exists(job / "steps" / "panel" / ".stephdr.sum"));
}

// A profile file with several islands must give one profile feature with one polygon. A missing
// file gives no feature, and a hole does not add a polygon.
TEST_F(iol_job_read, profile_keeps_its_first_island)
{
    struct {
        const char *id;
        const char *profile; /* nullptr: no file */
        int features;
        int polygons;
    } cases[] = {
        {"none", nullptr, 0, 0},
        {"square", square_profile, 1, 1},
        {"square with a hole",
         "S P 0\nOB 0 0 I\nOS 0 4\nOS 4 4\nOS 4 0\nOS 0 0\nOE\nOB 1 1 H\nOS 2 1\nOS 2 2\nOS 1 2\nOS 1 1\nOE\nSE\n", 1, 1},
        {"two islands",
         "S P 0\nOB 0 0 I\nOS 0 1\nOS 1 1\nOS 1 0\nOS 0 0\nOE\nOB 5 5 I\nOS 5 6\nOS 6 6\nOS 6 5\nOS 5 5\nOE\nSE\n", 1,
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Only the steps folder is removed, so misc and matrix stay while each case gets a fresh
        // pcb step.
        fs::remove_all(job / "steps");
        step("pcb", stephdr({}), c.profile);
        ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
        int pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid);
        int prfid = NULL_DID;
        dml_data_arg a = DML_ARG("prfid", &prfid);
        ASSERT_EQ(dml__data_get(pcb, &a, 1), E_OK);
        int count = 0;
        // prfid is the layer that holds pcb's profile, and its feature count is compared with the
        // case.
        ASSERT_EQ(dml__f_count(prfid, &count), E_OK);
        EXPECT_EQ(count, c.features);
        if (count == 1) {
            int last = -1;
            ASSERT_EQ(dml__f_last_ind(prfid, &last), E_OK);
            dml_f_struc f;
            // Zeroed so dml__f_get starts from an empty structure; dml__f_arr_free later releases
            // what it allocated.
            std::memset(&f, 0, sizeof(f));
            ASSERT_EQ(dml__f_get(prfid, last, &f, __FILE__, __LINE__), E_OK);
            int npoly = 0;
            EXPECT_EQ(mat__cont_npoly(f.f.surface.cont, &npoly), E_OK);
            EXPECT_EQ(npoly, c.polygons);
            mat_limits_struc lim;
            EXPECT_EQ(mat__cont_limits(f.f.surface.cont, &lim), E_OK);
            // In the two-island case the islands start at 0,0 and 5,5, so an x_min of 0 shows the
            // first island is the one kept.
            EXPECT_EQ(lim.x_min, 0);
            dml__f_arr_free(&f, 1);
        }
        // The job is deleted at the end of every case and jobid reset, so the next read makes a
        // new job and TearDown finds nothing left to delete.
        ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;
    }
}

/* The panel job: panel places pcb and sub, sub places pcb turned 45 degrees
 * and flipped; pcb has a profile, a top layer using pad1 and pad1 turned 45
 * degrees, and a compressed drill layer of 1,000 slots. */
class iol_panel_job : public iol_job_read
{
protected:
    void SetUp() override
    {
        iol_job_read::SetUp();
        // The tool paths let the compressed drill layer in the test data be uncompressed when it
        // is read.
        gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                                {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
        ASSERT_EQ(gen__fs_init(args, 2), E_OK);
        // The folder built by the base SetUp is removed first: without overwrite options, fs::copy
        // fails on a file that already exists, such as the matrix file.
        fs::remove_all(job);
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "jobs" / "panel", job, fs::copy_options::recursive);
    }

    // Returns the step's step-and-repeat table; the caller frees s.
    dml_sr_struc table(int stpid)
    {
        dml_sr_struc sr = {nullptr, 0};
        dml_data_arg a = DML_ARG("sr", &sr);
        EXPECT_EQ(dml__data_get(stpid, &a, 1), E_OK);
        return sr;
    }
};

TEST_F(iol_panel_job, steps_are_read_once_and_layers_stay_unread)
{
    ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
    // panel names pcb directly and also through sub, yet each step gets exactly one entity.
    EXPECT_EQ(count_type(DML_ENT_TYPE_STP), 3) << "each step once although panel comes first";
    int panel = find_child(DML_ENT_TYPE_STP, "panel", jobid), sub = find_child(DML_ENT_TYPE_STP, "sub", jobid);
    int pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid);
    ASSERT_NE(pcb, NULL_DID);

    struct {
        int stp;
        std::vector<int> ids;
        std::vector<int> counts; /* nx, ny of each line */
        std::vector<int> flips;
    } tables[] = {{panel, {pcb, sub}, {2, 3, 1, 1}, {0, 0}}, {sub, {pcb}, {2, 2}, {1}}, {pcb, {}, {}, {}}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.stp);
        dml_sr_struc sr = table(t.stp);
        ASSERT_EQ(sr.num_s, (int)t.ids.size());
        for (int i = 0; i < sr.num_s; i++) {
            EXPECT_EQ(sr.s[i].id, t.ids[i]);
            EXPECT_EQ(sr.s[i].nx, t.counts[2 * i]);
            EXPECT_EQ(sr.s[i].ny, t.counts[2 * i + 1]);
            EXPECT_EQ(sr.s[i].flip, t.flips[i]);
            if (t.stp == panel) {
                // An ANGLE of 90 is stored as orient 1. The 45-degree lines of sub are stored as
                // orient -1 with angle in radians, π/4.
                EXPECT_EQ(sr.s[i].orient, 1) << "ANGLE 90 is a quarter turn";
            } else {
                EXPECT_EQ(sr.s[i].orient, -1) << "ANGLE 45 is a free angle";
                EXPECT_NEAR(sr.s[i].angle, M_PI / 4, 1e-12);
            }
        }
        if (sr.s)
            GEN_FREE(sr.s);
    }

    int32_t exists = 0;
    int top = NULL_DID, drill = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", pcb, 0, &exists, &top), E_OK);
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "drill", pcb, 0, &exists, &drill), E_OK);
    ASSERT_TRUE(exists);
    // Both layers of pcb exist after the read but hold no features yet.
    EXPECT_FALSE(dml_table[top].is_read);
    EXPECT_FALSE(dml_table[drill].is_read);
    // Reading on demand uncompresses the drill file and yields its 1000 features.
    ASSERT_EQ(dml__f_lyr_read(drill, 0), E_OK) << iol_test::all_reports();
    int count = 0;
    ASSERT_EQ(dml__f_count(drill, &count), E_OK);
    EXPECT_EQ(count, 1000);
    EXPECT_NE(find_child(DML_ENT_TYPE_SYM, "pad1", jobid), NULL_DID);
    EXPECT_NE(find_child(DML_ENT_TYPE_SYM, "pad1_45", jobid), NULL_DID);
    EXPECT_NE(find_child(DML_ENT_TYPE_LST, "matrix", jobid), NULL_DID);
}

TEST_F(iol_panel_job, step_headers_are_written_back_byte_identical)
{
    ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
    for (const char *name : {"panel", "sub", "pcb"}) {
        SCOPED_TRACE(name);
        fs::path file = job / "steps" / name / "stephdr";
        // The golden text is the header as copied from the test data, before any write.
        const std::string golden = read_file(file);
        fs::remove(file);
        ASSERT_EQ(iol__corsane_stphdr_write(find_child(DML_ENT_TYPE_STP, name, jobid)), E_OK)
            << iol_test::all_reports();
        EXPECT_EQ(read_file(file), golden);
    }
}

TEST_F(iol_job_read, affecting_bom_follows_the_step_header)
{
    struct {
        const char *id;
        // The cases cover a header name whose case differs from the folder name (B2 and b2), an
        // empty name with a lone folder called bom, an empty name with bom beside other folders, a
        // name with no folder, and no BOM folders at all.
        const char *affecting; /* AFFECTING_BOM of pcb */
        std::vector<std::string> folders;
        const char *chosen; /* nullptr: none */
    } cases[] = {
        {"named", "B2", {"b1", "b2"}, "b2"},
        {"only bom", "", {"bom"}, "bom"},
        {"bom among others", "", {"bom", "b1"}, nullptr},
        {"named one missing", "b9", {"b1"}, nullptr},
        {"no boms", "", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove_all(job / "steps");
        /* pcb is read on behalf of panel, whose header comes in between. */
        step("panel", stephdr({"pcb"}, "AFFECTING_BOM=B1\n"));
        step("pcb", stephdr({}, std::string("AFFECTING_BOM=") + c.affecting + "\n"));
        for (const auto &f : c.folders)
            fs::create_directories(job / "steps" / "pcb" / "boms" / f);
        fs::create_directories(job / "steps" / "panel" / "boms" / "b1");
        fs::create_directories(job / "steps" / "panel" / "boms" / "b2");
        ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
        int pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid), panel = find_child(DML_ENT_TYPE_STP, "panel", jobid);
        int bomid = NULL_DID;
        dml_data_arg a = DML_ARG("effect_bomid", &bomid);
        ASSERT_EQ(dml__data_get(panel, &a, 1), E_OK);
        EXPECT_EQ(bomid, find_child(DML_ENT_TYPE_BOM, "b1", panel)) << "panel keeps the name of its own header";
        ASSERT_EQ(dml__data_get(pcb, &a, 1), E_OK);
        if (c.chosen) {
            EXPECT_EQ(bomid, find_child(DML_ENT_TYPE_BOM, c.chosen, pcb));
        } else {
            EXPECT_EQ(bomid, NULL_DID);
        }
        ASSERT_EQ(iol__corsane_stphdr_write(pcb), E_OK);
        // The written line carries the chosen folder name in upper case, or nothing when none is
        // chosen: "b2" gives AFFECTING_BOM=B2, "bom" gives AFFECTING_BOM=BOM, and no choice gives
        // "AFFECTING_BOM=".
        std::string upper = c.chosen ? c.chosen : "";
        for (auto &ch : upper)
            ch = (char)std::toupper((unsigned char)ch);
        EXPECT_NE(read_file(job / "steps" / "pcb" / "stephdr").find("AFFECTING_BOM=" + upper + "\n"),
                  std::string::npos);
        ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;
    }
}

TEST_F(iol_panel_job, turned_symbol_becomes_a_dependent_of_its_base)
{
    ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
    int pad1 = find_child(DML_ENT_TYPE_SYM, "pad1", jobid), pad1_45 = find_child(DML_ENT_TYPE_SYM, "pad1_45", jobid);
    ASSERT_NE(pad1_45, NULL_DID);
    // The turned symbol is marked temporary and its base is not.
    EXPECT_TRUE(dml_table[pad1_45].temporary);
    EXPECT_FALSE(dml_table[pad1].temporary);
    bool dep = false;
    int orig = NULL_DID, orig_type = -1;
    double rotation = 0;
    ASSERT_EQ(dml__data_dependent_orig(pad1_45, &dep, &orig, &orig_type), E_OK);
    ASSERT_EQ(dml__data_dependent_rotation(pad1_45, &rotation), E_OK);
    EXPECT_TRUE(dep);
    EXPECT_EQ(orig_type, DML_F_SYM_SPECIAL);
    int base_lyr = NULL_DID;
    ASSERT_EQ(dml__fsym_get_lyr(pad1, &base_lyr), E_OK);
    // The dependent's original is the layer of pad1, with type DML_F_SYM_SPECIAL and a rotation of
    // 45.
    EXPECT_EQ(orig, base_lyr);
    EXPECT_EQ(rotation, 45);
    // The work copy tmp0 is removed, so exactly two symbol entities remain.
    EXPECT_EQ(find_child(DML_ENT_TYPE_SYM, "tmp0", jobid), NULL_DID) << "the work copy is gone";
    EXPECT_EQ(count_type(DML_ENT_TYPE_SYM), 2);
}

TEST_F(iol_panel_job, nesting_of_the_panel_as_read)
{
    ASSERT_EQ(read(), E_OK) << iol_test::all_reports();
    int panel = find_child(DML_ENT_TYPE_STP, "panel", jobid), sub = find_child(DML_ENT_TYPE_STP, "sub", jobid);
    int pcb = find_child(DML_ENT_TYPE_STP, "pcb", jobid);
    int *ids = nullptr, *counts = nullptr, num = 0;
    ASSERT_EQ(dml__stp_nested_stps(panel, 0, &ids, &counts, &num), E_OK);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < num; i++)
        got.push_back({ids[i], counts[i]});
    GEN_FREE(ids);
    GEN_FREE(counts);
    // pcb is counted 10 times: 2 × 3 placed directly on the panel plus 2 × 2 inside the single
    // sub. sub and panel each count once.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{pcb, 10}, {sub, 1}, {panel, 1}}));

    struct {
        int serial;
        int id;
    } visits[] = {{0, pcb}, {5, pcb}, {6, pcb}, {9, pcb}, {10, sub}, {11, panel}, {12, -1}};
    for (const auto &v : visits) {
        SCOPED_TRACE(v.serial);
        int id = -2;
        // Filled by the call but not checked here.
        dml_stp_trans_struc trans;
        EXPECT_EQ(dml__stp_sr_serial(panel, v.serial, &id, &trans), E_OK);
        EXPECT_EQ(id, v.id);
    }
}

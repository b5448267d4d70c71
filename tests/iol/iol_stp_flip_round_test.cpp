/* A copy of the sample job whose board step is flipped into a new step and
 * saved: jobdump of the saved job shows the flipped step's top with what
 * the board's bottom holds, its limits mirrored, and the board unchanged. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"
#include "iol_jobdump.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

/* The lines of one layer of one step in jobdump's text. */
std::vector<std::string> layer_lines(const std::string &dump, const std::string &step, const std::string &name)
{
    std::istringstream in(dump);
    std::string line;
    std::vector<std::string> out;
    bool in_step = false, inside = false;
    // A line starting with "step " or "check" switches steps; only "step " followed by exactly the
    // requested name turns in_step on.
    while (std::getline(in, line)) {
        if (line.rfind("step ", 0) == 0 || line.rfind("check", 0) == 0)
            in_step = line == "step " + step;
        // Every line without the four-space indent starts a new section, so output collects one
        // layer heading and the indented lines under it.
        if (line.rfind("    ", 0) != 0)
            inside = in_step && line.rfind("  layer " + name + " ", 0) == 0;
        if (inside)
            out.push_back(line);
    }
    return out;
}

std::string line_starting(const std::vector<std::string> &lines, const std::string &head)
{
    for (const std::string &l : lines)
        if (l.rfind(head, 0) == 0)
            return l;
    // The placeholder stands in for a missing line, so the EXPECT comparing two of them fails with
    // a readable value instead of breaking.
    return "<no " + head + ">";
}

class stp_flip_round : public iol_test::iol_job_dir
{
protected:
    fs::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        job = dir / "demo";
        // Each test works on its own copy of samples/demo, so saving never alters the sample.
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples/demo", job, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        // The job is deleted here only if the test stopped before deleting it itself.
        if (VALID_ID(jobid)) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        iol_test::iol_dir::TearDown();
    }
};

TEST_F(stp_flip_round, the_flipped_board_holds_the_bottom_on_top)
{
    // Dumped from the files on disk before the job is opened, so this is the board as first saved.
    const std::string before = iol_test::jobdump(job, dir);
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", job.c_str(), 1, &jobid), E_OK)
        << iol_test::all_reports();
    int32_t exists = 0;
    int pcb = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
    ASSERT_TRUE(exists);
    int flipped = NULL_DID;
    ASSERT_EQ(dml__stp_flip(jobid, "pcb", "pcb.flip", pcb, &flipped, 0), E_OK) << iol_test::all_reports();
    ASSERT_TRUE(IS_STP(flipped));
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    // The job is deleted from memory, so the second dump reads only what was saved, and jobid is
    // reset so TearDown does not delete it again.
    ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;

    const std::string after = iol_test::jobdump(job, dir);
    std::vector<std::string> bot = layer_lines(before, "pcb", "bot");
    std::vector<std::string> top = layer_lines(after, "pcb.flip", "top");
    ASSERT_FALSE(bot.empty()) << before;
    ASSERT_FALSE(top.empty()) << after;
    // counts holds everything after the layer name, so the flipped top must carry exactly the same
    // feature counts as the bottom.
    std::string counts = bot[0].substr(std::string("  layer bot").size());
    EXPECT_EQ(top[0], "  layer top" + counts);
    EXPECT_EQ(line_starting(top, "    symbols"), line_starting(bot, "    symbols"));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(line_starting(bot, "    limits").c_str(), "    limits %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    char want[128];
    // Mirroring in x swaps and negates the x bounds and keeps y: limits 0.5 1 2 3 become -2 1 -0.5
    // 3, printed with %.4f as the dump does.
    std::snprintf(want, sizeof(want), "    limits %.4f %.4f %.4f %.4f", -x1, y0, -x0, y1);
    EXPECT_EQ(line_starting(top, "    limits"), want);
    /* the board itself is saved as it was */
    for (const char *name : {"top", "bot", "drill"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(layer_lines(after, "pcb", name), layer_lines(before, "pcb", name));
    }
}

} // namespace

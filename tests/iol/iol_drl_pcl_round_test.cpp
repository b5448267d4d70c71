/* A job with a drill layer of uncoded and clashing tool codes and two panel
 * classes, read, saved and read back: the tools, features and panel-classes
 * files the save writes are the expected ones (tools recounted from the
 * features, classes sorted by name; the features file keeps its codes), the
 * saved job reads back to the same tables, and jobdump prints the expected
 * text for it. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

extern char **environ;

/* The jobdump program, given by the build (tests/tools). */
const char *jox_test_jobdump_tool(void);

namespace fs = std::filesystem;

namespace
{

fs::path data() { return fs::path(JOX_TEST_DATA) / "dml" / "drl_pcl"; }

/* Runs jobdump on a job folder (an argument vector, no shell) and gives what
 * it prints. */
std::string jobdump(const fs::path &job, const fs::path &scratch)
{
    fs::path out = scratch / "jobdump.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = jox_test_jobdump_tool();
    std::string arg = job.string();
    char *argv[] = {tool.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return "<jobdump did not start>";
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<jobdump failed>\n" + iol_test::read_file(out);
    return iol_test::read_file(out);
}

class drl_pcl_round : public iol_test::iol_dir
{
protected:
    fs::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_dir::SetUp();
        ASSERT_EQ(iol_test::used_slots(), 0) << "an earlier test left entities behind";
        dml_data_hook hook = {"login_name", (void *)iol_test::login_operator};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        iol_test_cfg_rows();
        iol_test_cfg_rows_files();
        job = dir / "drl_pcl";
        fs::copy(data() / "job", job, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        if (VALID_ID(jobid)) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        EXPECT_EQ(iol_test::used_slots(), 0);
        iol_test::iol_dir::TearDown();
    }

    void open_read()
    {
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "drl_pcl", job.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        for (int id = 1; id < num_dml_table; id++) {
            if (dml_table[id].type == DML_ENT_TYPE_LYR && !dml_table[id].temporary &&
                VALID_ID(ENT_PARENT(id)) && ENT_PARENT(ENT_PARENT(id)) == jobid) {
                ASSERT_EQ(dml__f_lyr_read(id, 0), E_OK) << iol_test::all_reports();
            }
        }
    }

    int drill()
    {
        int32_t exists = 0;
        int pcb = NULL_DID, lyr = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "drill", pcb, 0, &exists, &lyr), E_OK);
        return lyr;
    }

    std::vector<int> codes()
    {
        std::vector<int> v;
        const dml_lyr_struc *lyr = dml_table[drill()].ptr.lyr;
        for (int i = 0; i < lyr->num_f; i++)
            v.push_back((int)F_DCODE(DML_LYR_F(lyr) + i));
        return v;
    }
};

TEST_F(drl_pcl_round, saved_and_read_back)
{
    open_read();
    EXPECT_EQ(codes(), (std::vector<int>{1, 1, 0, 1, 0}));
    ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    /* the recount rewrote the codes in memory (the features file keeps the
     * codes it was read with: the save writes the features before the tools) */
    EXPECT_EQ(codes(), (std::vector<int>{2, 2, 3, 1, 1}));
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    const fs::path drill_dir = job / "steps" / "pcb" / "layers" / "drill";
    EXPECT_EQ(iol_test::read_file(drill_dir / "tools"), iol_test::read_file(data() / "expected" / "tools"));
    EXPECT_EQ(iol_test::read_file(drill_dir / "features"), iol_test::read_file(data() / "expected" / "features"));
    EXPECT_EQ(iol_test::read_file(job / "misc" / "pnlclass"), iol_test::read_file(data() / "expected" / "pnlclass"));
    ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;

    open_read();
    dml_drl_tools kept;
    ASSERT_EQ(dml__drl_get_tools(drill(), 0, &kept), E_OK);
    ASSERT_EQ(kept.num_tools, 3);
    EXPECT_EQ(kept.tools[1].num, 2);
    EXPECT_STREQ(kept.tools[1].bit, "a1");
    EXPECT_EQ(kept.tools[2].finish_size, -1);
    dml__drl_tools_free(&kept);
    int num = 0;
    ASSERT_EQ(dml__stp_pcl_num(jobid, &num), E_OK);
    EXPECT_EQ(num, 2);
    ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;

    EXPECT_EQ(jobdump(job, dir), iol_test::read_file(data() / "expected" / "jobdump.txt"));
}

} // namespace

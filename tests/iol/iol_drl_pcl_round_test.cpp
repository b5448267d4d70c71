/* A job with a drill layer of uncoded and clashing tool codes and two panel
 * classes, read, saved and read back: the tools, features and panel-classes
 * files the save writes are the expected ones (tools recounted from the
 * features, classes sorted by name; the features file keeps its codes), the
 * saved job reads back to the same tables, and jobdump prints the expected
 * text for it. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"
#include "iol_jobdump.h"

#include <unistd.h>

namespace fs = std::filesystem;
using iol_test::jobdump;

namespace
{

fs::path data() { return fs::path(JOX_TEST_DATA) / "dml" / "drl_pcl"; }

class drl_pcl_round : public iol_test::iol_job_dir
{
protected:
    fs::path job;
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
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
        int id = drill();
        if (!VALID_ID(id))
            return v;
        const dml_lyr_struc *lyr = dml_table[id].ptr.lyr;
        for (int i = 0; i < lyr->num_f; i++)
            v.push_back((int)F_DCODE(DML_LYR_F(lyr) + i));
        return v;
    }
};

TEST_F(drl_pcl_round, saved_and_read_back)
{
    ASSERT_NO_FATAL_FAILURE(open_read());
    EXPECT_EQ(codes(), (std::vector<int>{1, 1, 0, 1, 0}));
    ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    /* the recount rewrote the codes in memory; the layer was only marked for
     * a full save, not edited, so its features file keeps the codes it was
     * read with */
    EXPECT_EQ(codes(), (std::vector<int>{2, 2, 3, 1, 1}));
    ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    const fs::path drill_dir = job / "steps" / "pcb" / "layers" / "drill";
    EXPECT_EQ(iol_test::read_file(drill_dir / "tools"), iol_test::read_file(data() / "expected" / "tools"));
    EXPECT_EQ(iol_test::read_file(drill_dir / "features"), iol_test::read_file(data() / "expected" / "features"));
    EXPECT_EQ(iol_test::read_file(job / "misc" / "pnlclass"), iol_test::read_file(data() / "expected" / "pnlclass"));
    ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
    jobid = NULL_DID;

    ASSERT_NO_FATAL_FAILURE(open_read());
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

/* Tools 1 and 2 with their own bits and finished sizes, a 30 mil hole
 * without a code beside them. */
const char *const coded_features = "#\n#Num Features\n#\nF 3\n\n#\n#Units\n#\nU INCH\n\n"
                                   "#\n#Feature symbol names\n#\n$0 r10\n$1 r20\n$2 r30\n\n"
                                   "#\n#Layer features\n#\nP 0 0 0 P 1 8 0\nP 0.5 0 1 P 2 8 0\nP 1 0 2 P 0 8 0\n";
const char *const coded_tools =
    "THICKNESS=62\nUSER_PARAMS=\n\n"
    "TOOLS {\n    NUM=1\n    TYPE=PLATED\n    TYPE2=STANDARD\n    MIN_TOL=1\n    MAX_TOL=2\n    BIT=A1\n"
    "    FINISH_SIZE=9\n    DRILL_SIZE=10\n}\n\n"
    "TOOLS {\n    NUM=2\n    TYPE=PLATED\n    TYPE2=STANDARD\n    MIN_TOL=0\n    MAX_TOL=0\n    BIT=B2\n"
    "    FINISH_SIZE=18\n    DRILL_SIZE=20\n}\n";

TEST_F(drl_pcl_round, saved_features_carry_the_codes_of_the_tools_file)
{
    const fs::path drill_dir = job / "steps" / "pcb" / "layers" / "drill";
    struct {
        const char *id;
        bool edit;        /* a 40 mil hole without a code added before the save */
        bool recount;     /* the table recounted before the save */
        std::vector<int> codes; /* read back */
    } cases[] = {{"edited", true, false, {1, 2, 3, 4}},
                 {"recounted and edited", true, true, {1, 2, 3, 4}},
                 {"only marked for a full save", false, false, {1, 2, 0}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        iol_test::write_file(drill_dir / "features", coded_features);
        iol_test::write_file(drill_dir / "tools", coded_tools);
        ASSERT_NO_FATAL_FAILURE(open_read());
        ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
        if (k.recount) {
            dml_drl_tools t;
            ASSERT_EQ(dml__drl_get_tools(drill(), 1, &t), E_OK);
            dml__drl_tools_free(&t);
        }
        if (k.edit) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
            f.sym = 40 * 10160;
            f.f.pad = {1500 * 10160, 0};
            int ind = -1;
            ASSERT_EQ(dml__f_add(drill(), &f, &ind, nullptr), E_OK);
        }
        ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
        if (!k.edit) {
            EXPECT_EQ(iol_test::read_file(drill_dir / "features"), coded_features);
        }
        ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;

        ASSERT_NO_FATAL_FAILURE(open_read());
        EXPECT_EQ(codes(), k.codes);
        dml_drl_tools stored, recounted;
        ASSERT_EQ(dml__drl_get_tools(drill(), 0, &stored), E_OK);
        ASSERT_EQ(dml__drl_get_tools(drill(), 1, &recounted), E_OK);
        /* the tools file's table survives a recount of the features read
         * back: every tool keeps its number, size, bit and finished size */
        if (k.edit) {
            ASSERT_EQ(stored.num_tools, 4);
            ASSERT_EQ(recounted.num_tools, 4);
            for (int i = 0; i < 4; i++) {
                SCOPED_TRACE(i);
                EXPECT_EQ(recounted.tools[i].num, stored.tools[i].num);
                EXPECT_EQ(recounted.tools[i].drill_size, stored.tools[i].drill_size);
                EXPECT_STREQ(recounted.tools[i].bit, stored.tools[i].bit);
                EXPECT_EQ(recounted.tools[i].finish_size, stored.tools[i].finish_size);
                EXPECT_EQ(recounted.tools[i].count, 1);
            }
            EXPECT_STREQ(stored.tools[1].bit, "b2");
            EXPECT_EQ(stored.tools[2].finish_size, -1);
            EXPECT_EQ(stored.tools[3].drill_size, 40 * 10160);
        }
        dml__drl_tools_free(&stored);
        dml__drl_tools_free(&recounted);
        ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;
    }
}

} // namespace

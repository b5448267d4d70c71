/* The check of an entity tree before a save: what is skipped, what fails
 * and how the first bad entity is named. */
#include "dml_fixture.h"

#include <cstring>
#include <string>

/* A job as the reader makes it (matrix, attribute table) with step "pcb",
 * its layer "top", everything read and nothing changed. */
class DmlVal : public ::testing::Test
{
public:
    int job = NULL_DID, pcb = NULL_DID, panel = NULL_DID, top = NULL_DID;

protected:
    void SetUp() override
    {
        ASSERT_EQ(dml_test_used_slots(), 0);
        dml_test_cfg_rows();
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        ASSERT_EQ(dml__data_job_create("valjob", &job), E_OK);
        int lstid = dml_table[job].ptr.job->lstid;
        ASSERT_EQ(dml__lst_add_stp(lstid, "pcb"), E_OK);
        ASSERT_EQ(dml__lst_add_stp(lstid, "panel"), E_OK);
        ASSERT_EQ(dml__lst_add_lyr(lstid, "top"), E_OK);
        pcb = dml_test_find(DML_ENT_TYPE_STP, "pcb", job);
        panel = dml_test_find(DML_ENT_TYPE_STP, "panel", job);
        top = dml_test_find(DML_ENT_TYPE_LYR, "top", pcb);
        ASSERT_TRUE(IS_STP(pcb) && IS_STP(panel) && IS_LYR(top));
        mark_read(job);
        ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    }

    void TearDown() override
    {
        EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
        EXPECT_EQ(dml_test_used_slots(), 0);
    }

public:
    void mark_read(int id)
    {
        dml_table[id].is_read = 1;
        for (int k : dml_test_kids(id))
            mark_read(k);
    }

    /* The walk as the job writer runs it, or over everything. */
    int val(bool changed_only, bool include_temporary, int *bad)
    {
        return dml__data_val(job, changed_only, 1, include_temporary, bad);
    }
};

/* A scratch layer of a changed step pcb with a bad change record. */
static int bad_scratch_layer(DmlVal *t, int *)
{
    int tmp = NULL_DID;
    EXPECT_EQ(dml__data_tmp_lyr_create(t->pcb, &tmp), E_OK);
    dml__data_mark_changed(t->pcb);
    dml_table[tmp].change->num_del = -1;
    return tmp;
}

TEST_F(DmlVal, SkippedAndFailingEntities)
{
    struct val_case {
        const char *id;
        bool changed_only, include_temporary;
        int (*bad)(DmlVal *t, int *undo_ent); /* makes one entity bad; gives it */
        int status;
        bool names_bad;
        const char *text = ""; /* in the reports */
    };
    const val_case cases[] = {
        {"all good", false, false, [](DmlVal *, int *) { return NULL_DID; }, E_OK, false},
        {"temporary layer skipped", true, false, bad_scratch_layer, E_OK, false},
        {"temporary layer checked on request", false, true, bad_scratch_layer, DML_DATA_STATUS_ARG, true},
        {"unchanged step skipped", true, false,
         [](DmlVal *t, int *) {
             dml__data_mark_changed(t->pcb);
             dml_table[t->panel].change->num_del = -1;
             return t->panel;
         },
         E_OK, false},
        {"unchanged step checked without changed-only", false, false,
         [](DmlVal *t, int *) {
             dml_table[t->panel].change->num_del = -1;
             return t->panel;
         },
         DML_DATA_STATUS_ARG, true},
        {"job without matrix", false, false,
         [](DmlVal *t, int *) {
             dml_table[t->job].ptr.job->lstid = NULL_DID;
             return t->job;
         },
         DML_DATA_STATUS_ARG, true, "(IS_LST (job->lstid))"},
    };
    for (const val_case &c : cases) {
        SCOPED_TRACE(c.id);
        int lstid = dml_table[job].ptr.job->lstid;
        int undo = NULL_DID;
        int bad_ent = c.bad(this, &undo);
        int bad = 12345;
        testing::internal::CaptureStderr();
        EXPECT_EQ(val(c.changed_only, c.include_temporary, &bad), c.status);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bad, c.names_bad ? bad_ent : NULL_DID);
        EXPECT_EQ(err.find("Bad entity - ") != std::string::npos, c.names_bad) << err;
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
        /* mend what the case broke */
        dml_table[job].ptr.job->lstid = lstid;
        if (VALID_ID(bad_ent) && bad_ent != job) {
            dml_table[bad_ent].change->num_del = 0;
            if (bad_ent != pcb && bad_ent != panel) {
                ASSERT_EQ(dml__data_delete_no_record(bad_ent), E_OK);
            }
        }
        ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    }
}

TEST_F(DmlVal, BadEntityReportNamesTypeAndName)
{
    /* creation refuses a layer under a job: the record is bent instead */
    dml_table[top].parent = job;
    int bad = NULL_DID;
    testing::internal::CaptureStderr();
    int status = val(false, false, &bad);
    std::string err = testing::internal::GetCapturedStderr();
    dml_table[top].parent = pcb;
    EXPECT_EQ(status, DML_DATA_STATUS_ARG);
    EXPECT_EQ(bad, top);
    EXPECT_NE(err.find("Bad entity - layer : top (fatal error)"), std::string::npos) << err;
    EXPECT_NE(err.find("parent_type == DML_ENT_TYPE_STP"), std::string::npos) << err;
}

/* Creation refuses an etset, so a scratch layer's record is bent into one. */
TEST_F(DmlVal, EtsetAlwaysFails)
{
    int tmp = NULL_DID;
    ASSERT_EQ(dml__data_tmp_lyr_create(pcb, &tmp), E_OK);
    dml_table[tmp].type = DML_ENT_TYPE_ETS;
    int bad = NULL_DID;
    testing::internal::CaptureStderr();
    int status = val(false, true, &bad);
    std::string err = testing::internal::GetCapturedStderr();
    dml_table[tmp].type = DML_ENT_TYPE_LYR;
    EXPECT_EQ(status, DML_DATA_STATUS_ARG);
    EXPECT_EQ(bad, tmp);
    EXPECT_NE(err.find("Bad entity - etset : "), std::string::npos) << err;
}

/* The directory path may fill its whole 512 characters; only a path with no
 * end inside the buffer fails. */
TEST_F(DmlVal, DirPathLength)
{
    char *dir = dml_table[job].ptr.job->dir_path;
    struct path_case {
        const char *id;
        size_t len;
        int status;
    } cases[] = {{"300 characters", 300, E_OK}, {"512 characters", LEN_PATH, E_OK},
                 {"no end", LEN_PATH + 1, DML_DATA_STATUS_ARG}};
    for (const path_case &c : cases) {
        SCOPED_TRACE(c.id);
        std::memset(dir, 'a', c.len);
        if (c.len <= LEN_PATH)
            dir[c.len] = '\0';
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__data_val_job(job), c.status);
        testing::internal::GetCapturedStderr();
    }
    dir[0] = '\0';
}

/* The simplification pass over a job: mask rows, source symbols and steps
 * marked for saving, temporary steps removed. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::iol_job;

class iol_simplify : public iol_job
{
protected:
    int lyr_a = NULL_DID, lyr_b = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        ASSERT_EQ(dml__fsym_create(job, "pad_a", &lyr_a, 0), E_OK);
        ASSERT_EQ(dml__fsym_create(job, "pad_b", &lyr_b, 0), E_OK);
        dml_stp_struc *b = ENT_PTR(ENT_PARENT(lyr_b)).stp;
        b->dep_orig_id = lyr_a;
        b->dep_orig_type = DML_F_SYM_SPECIAL;
        b->dep_resize = 2540;
    }

    /* Every entity read and saved: no change marks. */
    void settle()
    {
        for (int i = 1; i < num_dml_table; i++)
            if (VALID_ID(i))
                dml_table[i].is_read = 1;
        ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    }

    bool changed(int id)
    {
        uint8_t c = 0;
        EXPECT_EQ(dml__data_is_changed(id, &c), E_OK);
        return c != 0;
    }

    int step(const char *name, int temporary)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, name, job, temporary, &id), E_OK);
        return id;
    }
};

} // namespace

TEST_F(iol_simplify, without_a_matrix_temporary_steps_go_and_the_rest_is_marked)
{
    int pcb = step("pcb", 0), tmp = step("tmp", 1);
    settle();
    ASSERT_EQ(iol__corsane_simplify_job(job), E_OK) << iol_test::all_reports();
    EXPECT_FALSE(VALID_ID(tmp));
    EXPECT_TRUE(changed(pcb));
    EXPECT_TRUE(changed(ENT_PARENT(lyr_a))) << "the source of a derived symbol";
    EXPECT_FALSE(changed(ENT_PARENT(lyr_b))) << "a derived symbol itself";
}

TEST_F(iol_simplify, mask_rows_become_misc_documents)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    int lstid = NULL_DID;
    ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK) << iol_test::all_reports();
    dml_lst_elem e;
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lstid, "smt", &e, &found), E_OK);
    ASSERT_TRUE(found);
    e.u.lyr.type = DML_LYR_TYPE_MASK;
    e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    ASSERT_EQ(dml__lst_set_elem(lstid, &e), E_OK);
    settle();
    ASSERT_EQ(iol__corsane_simplify_job(job), E_OK) << iol_test::all_reports();
    ASSERT_EQ(dml__lst_find_lyr(lstid, "smt", &e, &found), E_OK);
    EXPECT_EQ(e.u.lyr.type, DML_LYR_TYPE_DOC);
    EXPECT_EQ(e.u.lyr.context, DML_LYR_CONTEXT_MISC);
    ASSERT_EQ(dml__lst_find_lyr(lstid, "top", &e, &found), E_OK);
    EXPECT_EQ(e.u.lyr.type, DML_LYR_TYPE_SIGNAL);
    EXPECT_EQ(e.u.lyr.context, DML_LYR_CONTEXT_BOARD);
}

TEST_F(iol_simplify, a_temporary_step_missing_from_the_matrix_fails)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    int lstid = NULL_DID;
    ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK) << iol_test::all_reports();
    int tmp = step("tmp", 1);
    EXPECT_EQ(iol__corsane_simplify_job(job), DML_STP_STATUS_NO_COL);
    EXPECT_TRUE(VALID_ID(tmp));
}

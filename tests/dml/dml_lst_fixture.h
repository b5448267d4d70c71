/* dml_lst_fixture.h
 *     A job with its matrix for the matrix and feature tests: job "job",
 *     attribute table "attr" and matrix "matrix" (the job's own), with
 *     helpers that write step columns and layer rows as a reader does. */
#ifndef JOX_TEST_DML_LST_FIXTURE_H
#define JOX_TEST_DML_LST_FIXTURE_H

#include "csn.h"
#include "dml.h"
#include "dml_cfg_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

inline int dml_lst_test_used_slots()
{
    int n = 0;
    for (int i = 1; i < num_dml_table; i++)
        if (dml_table[i].type != DML_ENT_TYPE_NONE)
            n++;
    return n;
}

/* One layer row of a test matrix. */
struct dml_lst_test_row {
    const char *name = "";
    int type = DML_LYR_TYPE_SIGNAL;
    int context = 0; /* 0: board */
    int polarity = 0;
    const char *sub_type = nullptr;
};

class DmlLst : public ::testing::Test
{
protected:
    int job = NULL_DID, attr = NULL_DID, lst = NULL_DID;

    void SetUp() override
    {
        ASSERT_EQ(dml_lst_test_used_slots(), 0) << "an earlier test left entities behind";
        dml_test_cfg_rows();
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job", ROOT_ID, 0, &job), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr), E_OK);
        dml_data_arg a = DML_ARG("job_atrid", attr);
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "matrix", job, 0, &lst), E_OK);
        dml_data_arg l = DML_ARG("job_lstid", lst);
        ASSERT_EQ(dml__data_set(job, &l, 1), E_OK);
    }

    void TearDown() override
    {
        gen__cfg_set_level("single_copper_board_default_side", nullptr, 8);
        gen__cfg_set_level("default_ref_lyrtype", nullptr, 8);
        EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
        EXPECT_EQ(dml_lst_test_used_slots(), 0);
    }

    /* Writes a step column (the step entity is made) and returns its id. */
    int add_stp(const char *name, int col)
    {
        dml_lst_elem e;
        std::memset(&e, 0, sizeof(e));
        e.type = DML_LST_STP;
        e.row = 0;
        e.col = col;
        std::strcpy(e.u.stp.name, name);
        EXPECT_EQ(dml__lst_insert_no_check(lst, &e), E_OK) << name;
        int id = NULL_DID;
        EXPECT_EQ(dml__lst_stp_id(lst, name, &id), E_OK);
        return id;
    }

    /* Writes a layer row (into another job's matrix when given). */
    void add_lyr(int row, const dml_lst_test_row &r, int to_lst = NULL_DID)
    {
        dml_lst_elem e;
        std::memset(&e, 0, sizeof(e));
        e.type = DML_LST_LYR;
        e.row = row;
        e.col = 0;
        std::strcpy(e.u.lyr.name, r.name);
        e.u.lyr.type = r.type;
        e.u.lyr.context = r.context ? r.context : DML_LYR_CONTEXT_BOARD;
        e.u.lyr.polarity = r.polarity;
        if (r.sub_type)
            std::strcpy(e.u.lyr.sub_type, r.sub_type);
        EXPECT_EQ(dml__lst_insert_no_check(to_lst != NULL_DID ? to_lst : lst, &e), E_OK) << r.name;
    }

    void add_lyrs(const std::vector<dml_lst_test_row> &rows)
    {
        for (size_t i = 0; i < rows.size(); i++)
            add_lyr((int)i + 1, rows[i]);
    }

    int side_of(const char *name)
    {
        int side = -1;
        EXPECT_EQ(dml__lst_lyr_side(lst, name, &side), E_OK) << name;
        return side;
    }

    std::string ext_text(int status)
    {
        const char *t = gen__err_ext_get(status);
        return t ? t : "";
    }

    /* The matrix agrees with the entities and every cell holds the layer of
     * its own row and column. */
    void expect_consistent()
    {
        EXPECT_EQ(dml__lst_build(job), E_OK) << ext_text(DML_LST_STATUS_NO_LYR) << ext_text(DML_LST_STATUS_NO_STP);
        const dml_lst_struc *m = DML_LST(lst);
        for (int r = 1; r < m->num_rows; r++)
            for (int c = 1; c < m->num_cols; c++) {
                if (m->elem[r][0].type != DML_LST_LYR || m->elem[0][c].type != DML_LST_STP) {
                    EXPECT_EQ(*m->elem[r][c].u.val, NULL_DID) << r << "," << c;
                    continue;
                }
                int id = *m->elem[r][c].u.val;
                ASSERT_TRUE(IS_LYR(id)) << r << "," << c;
                EXPECT_TRUE(gen__str_eq_nc_not_multibyte(dml_table[id].name, m->elem[r][0].u.lyr->name));
                EXPECT_TRUE(gen__str_eq_nc_not_multibyte(dml_table[dml_table[id].parent].name, m->elem[0][c].u.stp->name));
            }
    }

    /* The layer entity of a row in a step. */
    int lyr_of(int stpid, const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }
};

#endif

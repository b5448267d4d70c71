/* dml_f_fixture.h
 *     Layers for the feature tests: step "pcb" with layer "top" (from the
 *     matrix), a symbol "sym1" and a footprint "fp1" with their layers, and
 *     helpers that make feature records. */
#ifndef JOX_TEST_DML_F_FIXTURE_H
#define JOX_TEST_DML_F_FIXTURE_H

#include "dml_f_records.h"
#include "dml_lst_fixture.h"

inline dml_f_struc dml_test_pad(int x, int y, int size, int sym_type = DML_F_SYM_ROUND)
{
    return ftr_pad(x, y, size, sym_type);
}

inline dml_f_struc dml_test_line(int xs, int ys, int xe, int ye, int size, int sym_type = DML_F_SYM_ROUND)
{
    return ftr_line(xs, ys, xe, ye, size, sym_type);
}

/* A thin line (size 2): distances to it are to its centre line. */
inline dml_f_struc ln(int xs, int ys, int xe, int ye) { return dml_test_line(xs, ys, xe, ye, 2); }

class DmlF : public DmlLst
{
protected:
    int pcb = NULL_DID, top = NULL_DID, sym1 = NULL_DID, sym_lyr = NULL_DID, fp1 = NULL_DID, fp_lyr = NULL_DID;

    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        add_lyr(1, {"top"});
        top = lyr_of(pcb, "top");
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym1", job, 0, &sym1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "sym1", sym1, 0, &sym_lyr), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FTP, "fp1", job, 0, &fp1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "fp1", fp1, 0, &fp_lyr), E_OK);
        /* the symbol's layer is in memory, as one read from a job is */
        dml_table[sym_lyr].is_read = 1;
    }

    void TearDown() override
    {
        dml__f_set_select_cb(nullptr);
        dml__f_set_select_change(nullptr);
        DmlLst::TearDown();
    }

    dml_lyr_struc *lyr(int id) { return dml_table[id].ptr.lyr; }
    dml_f_struc *slot(int id, int i) { return DML_LYR_F(lyr(id)) + i; }

    int add_raw(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(id, &f, &ind), E_OK);
        return ind;
    }
};

/* DmlF with the job's stroke font "standard" (no characters yet). */
class DmlFWithFont : public DmlF
{
protected:
    int fnt = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
    }
};

#endif

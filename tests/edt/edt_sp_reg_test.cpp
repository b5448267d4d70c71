/* One-up layer registration on the flat panel: a layer holding one shifted
 * one-up laid onto layer a and spread to every repeat, a layer already in
 * place spread as it is, the same layer twice, Last, and the refusals that
 * come before any change. */
#include "edt_sp_run_fixture.h"


using spfix::U;

class SpReg : public spfix::panel {
protected:
    void SetUp() override
    {
        spfix::panel::SetUp();
    }

    /* r's entry in the editor's layer table, its refresh flag cleared: a
     * change of r sets it again. */
    edt_lyr_struc *r_entry()
    {
        edt_lyr_struc *l = nullptr;
        EXPECT_EQ(edt__lyr_get_struc(edt_num, r, &l), E_OK);
        EXPECT_EQ(edt__lyr_set_refresh(edt_num, r, 0), E_OK);
        return l;
    }

    /* Copies a's features of the marked one-up into r, shifted. */
    void oneup_into_r(int dx, int dy)
    {
        mat_cont_struc *area = nullptr;
        ASSERT_EQ(edt__sp_area_cont(edt_num, nullptr, &area), E_OK);
        ind_str list;
        ASSERT_EQ(edt__sp_feats_inside(a, area, &list), E_OK);
        mat__cont_free(area);
        ASSERT_EQ(list.num_ind, 20);
        mat_trans_struc t{};
        t.offset = {dx, dy};
        dml_fglobal_copy_struc copy = {a, r, DML_F_FIND_LIST, &list, &t, nullptr, nullptr};
        ASSERT_EQ(dml__fglobal_copy(&copy), E_OK);
        dml__f_ind_str_free(&list);
    }

    /* Whether every pad of a has a pad of r at the same place. */
    bool r_covers_a()
    {
        int cnum = 0, ind = -1;
        while (dml__f_next_ind(a, 0, &cnum, nullptr, &ind)) {
            const dml_f_struc *f = DML_LYR_F(dml_table[a].ptr.lyr) + ind;
            if (F_TYPE(f) == DML_F_TYPE_PAD && pad_at(r, f->f.pad.x, f->f.pad.y) < 0)
                return false;
        }
        return true;
    }
};

TEST_F(SpReg, a_shifted_one_up_is_laid_onto_a_and_spread_to_every_repeat)
{
    oneup_into_r(100000, -50000);
    field("ref_lyr", "a");
    field("reg_lyr", "r");
    edt_lyr_struc *entry = r_entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(edt__sp_reg_auto(edt_num), E_OK);
    EXPECT_EQ(count(r), 13 * 20) << "one copy per repeat";
    EXPECT_TRUE(r_covers_a()) << "every copy lies on a's, the turned one too";
    EXPECT_EQ(sp()->reg_valid, 1);
    EXPECT_EQ(sp()->reg_trans.offset.x - sp()->reg_trans.origin.x, -100000);
    EXPECT_EQ(sp()->reg_trans.offset.y - sp()->reg_trans.origin.y, 50000);
    EXPECT_EQ(entry->refresh, 1) << "the layer is marked modified";

    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    EXPECT_EQ(count(r), 20) << "undo gives back the single one-up";
    EXPECT_FALSE(r_covers_a());
}

TEST_F(SpReg, a_layer_in_place_is_spread_as_it_is_and_last_repeats_the_move)
{
    EXPECT_EQ(edt__sp_reg_last(edt_num), EDT_SP_STATUS_NO_REG_LYR) << "no layer named";
    field("reg_lyr", "r");
    EXPECT_EQ(edt__sp_reg_last(edt_num), EDT_SP_STATUS_NO_LAST) << "Last before any Auto";
    EXPECT_EQ(edt__sp_reg_auto(edt_num), EDT_SP_STATUS_NO_REF);

    oneup_into_r(0, 0);
    field("ref_lyr", "a");
    edt_lyr_struc *entry = r_entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(edt__sp_reg_auto(edt_num), E_OK);
    EXPECT_EQ(count(r), 13 * 20);
    EXPECT_TRUE(r_covers_a());
    EXPECT_EQ(sp()->reg_valid, 1);
    EXPECT_EQ(entry->refresh, 1) << "the layer is marked modified";

    /* Last moves a fresh one-up by the kept transform (none here) and spreads it */
    ASSERT_EQ(dml__f_lyr_clear(r), E_OK);
    oneup_into_r(0, 0);
    ASSERT_EQ(edt__sp_reg_last(edt_num), E_OK);
    EXPECT_EQ(count(r), 13 * 20);
    EXPECT_TRUE(r_covers_a());
}

TEST_F(SpReg, refusals_come_before_any_change)
{
    oneup_into_r(100000, -50000);
    int before = 0;
    ASSERT_EQ(dml__data_undo_open(edt_num, &before), E_OK);

    /* the same layer twice does nothing */
    EXPECT_EQ(edt__sp_register(edt_num, r, r), E_OK);
    EXPECT_EQ(count(r), 20);

    /* no definitions */
    field("ref_lyr", "a");
    field("reg_lyr", "r");
    ASSERT_EQ(edt__sp_sr_reset(edt_num), E_OK);
    EXPECT_EQ(edt__sp_reg_auto(edt_num), EDT_SP_STATUS_NO_SR);
    sp()->reg_valid = 1;
    EXPECT_EQ(edt__sp_reg_last(edt_num), EDT_SP_STATUS_NO_SR);

    /* no profile */
    set_defs({spfix::def(0.5, 0.5, 1.2, 1.0, 4, 3, 0)});
    ASSERT_EQ(edt__sp_profile_cancel(edt_num), E_OK);
    EXPECT_EQ(edt__sp_register(edt_num, a, r), EDT_SP_STATUS_REG);

    /* a layer without registration pads does not register */
    mark_oneup();
    set_defs({spfix::def(0.5, 0.5, 1.2, 1.0, 4, 3, 0)});
    EXPECT_EQ(edt__sp_register(edt_num, a, c), EDT_SP_STATUS_REG);

    EXPECT_EQ(count(r), 20) << "nothing changed";
    int next = 0;
    ASSERT_EQ(dml__data_undo_open(edt_num, &next), E_OK);
    int pushed = 0;
    for (int id = before; id < next; id++) {
        int n = 0;
        ASSERT_EQ(dml__data_undo_count(edt_num, id, &n), E_OK);
        pushed += n;
    }
    EXPECT_EQ(pushed, 0) << "no refusal left an undo entry";
}

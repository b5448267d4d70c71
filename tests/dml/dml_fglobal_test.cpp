/* dml_fglobal_test.cpp
 *     Layer-wide feature operations: copies into the same layer, to component
 *     layers and across jobs, transforms and changes with rout chains, symbol
 *     scaling, pads to lines and slots, and the prologue's closing rule. */
#include "dml_f_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DmlFglobal : public DmlF
{
protected:
    int job2 = NULL_DID, stp2 = NULL_DID, lyr2 = NULL_DID;

    void TearDown() override
    {
        dml_rout_standin_chain_of = nullptr;
        dml__standin_trail_clear();
        if (job2 != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
        }
        DmlF::TearDown();
    }

    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    int live(int id)
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(id, &n), E_OK);
        return n;
    }

    /* A second job with its attribute table, step "pcb" and layer "top". */
    void make_job2()
    {
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
        int attr2 = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
        dml_data_arg a = DML_ARG("job_atrid", attr2);
        ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job2, 0, &stp2), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", stp2, 0, &lyr2), E_OK);
        dml_table[lyr2].is_read = 1;
    }

    /* The symbol entities of a job named name. */
    int syms_named(int jobid, const char *name)
    {
        dml_id_list_struc kids;
        EXPECT_EQ(dml__data_children_get(jobid, &kids), E_OK);
        int n = 0;
        for (int i = 0; i < kids.num_ids; i++)
            n += IS_SYM(kids.ids[i]) && strcasecmp(dml_table[kids.ids[i]].name, name) == 0 ? 1 : 0;
        if (kids.ids)
            GEN_FREE(kids.ids);
        return n;
    }
};

TEST_F(DmlFglobal, CopyIntoItselfDoublesOnce)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_line(0, 0, 5000, 0, 500));
    add(top, dml_test_pad(9000, 0, 2000, DML_F_SYM_SQUARE));
    int count = -1;
    dml_fglobal_copy_struc c = {top, top, DML_F_FIND_ALL, nullptr, nullptr, &count, nullptr};
    ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(live(top), 6);
    for (int i = 0; i < 3; i++) {
        int equal = 0;
        ASSERT_EQ(dml__f_compare(slot(top, i), slot(top, i + 3), 0, &equal), E_OK);
        EXPECT_TRUE(equal) << i;
    }
}

TEST_F(DmlFglobal, CopyIntoItselfOfSelectedStopsAtTheNotedEnd)
{
    for (int i = 0; i < 4; i++)
        add(top, dml_test_pad(i * 3000, 0, 1000));
    ASSERT_EQ(dml__f_select(top, 1, 1), E_OK);
    ASSERT_EQ(dml__f_select(top, 3, 1), E_OK);
    int count = -1;
    dml_fglobal_copy_struc c = {top, top, DML_F_FIND_SELECT, nullptr, nullptr, &count, nullptr};
    ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(live(top), 6);
    EXPECT_EQ(slot(top, 4)->f.pad.x, 3000);
    EXPECT_EQ(slot(top, 5)->f.pad.x, 9000);
}

TEST_F(DmlFglobal, CopyToOrFromComponentLayerChangesNothing)
{
    add(top, dml_test_pad(0, 0, 1000));
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "comp_+_top", pcb, 0, &other), E_OK);
    dml_table[other].is_read = 1;
    add(other, dml_test_pad(0, 0, 1000));
    lyr(other)->lyr_comp = 1;
    for (int dir = 0; dir < 2; dir++) {
        SCOPED_TRACE(dir);
        int count = -1;
        dml_fglobal_copy_struc c = {dir ? other : top, dir ? top : other, DML_F_FIND_ALL, nullptr, nullptr, &count,
                                    nullptr};
        EXPECT_EQ(dml__fglobal_copy(&c), E_OK);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(lyr(top)->num_f, 1);
        EXPECT_EQ(lyr(other)->num_f, 1);
    }
    lyr(other)->lyr_comp = LYR_COMP_NONE;
}

TEST_F(DmlFglobal, CopyAcrossJobsMapsSpecialSymbols)
{
    make_job2();
    add(sym_lyr, dml_test_pad(0, 0, 2000));
    add(top, dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL));
    add(top, dml_test_pad(0, 0, 1500));
    add(top, dml_test_pad(5000, 0, sym_lyr, DML_F_SYM_SPECIAL));
    add(top, dml_test_line(0, 0, 100, 0, 700, DML_F_SYM_SQUARE));
    ASSERT_EQ(syms_named(job2, "sym1"), 0);
    int count = -1;
    dml_fglobal_copy_struc c = {top, lyr2, DML_F_FIND_ALL, nullptr, nullptr, &count, nullptr};
    ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(syms_named(job2, "sym1"), 1);
    ASSERT_EQ(lyr(lyr2)->num_f, 4);
    int d_sym = slot(lyr2, 0)->sym;
    ASSERT_TRUE(IS_LYR(d_sym));
    EXPECT_NE(d_sym, sym_lyr);
    int d_job = NULL_DID;
    ASSERT_EQ(dml__data_jobid_get(d_sym, &d_job), E_OK);
    EXPECT_EQ(d_job, job2);
    EXPECT_EQ(slot(lyr2, 2)->sym, d_sym);
    EXPECT_EQ(F_SYM_TYPE(slot(lyr2, 1)), DML_F_SYM_ROUND);
    EXPECT_EQ(slot(lyr2, 1)->sym, 1500);
    EXPECT_EQ(F_SYM_TYPE(slot(lyr2, 3)), DML_F_SYM_SQUARE);
    EXPECT_EQ(slot(lyr2, 3)->sym, 700);

    /* a second copy finds the symbol there */
    ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
    EXPECT_EQ(syms_named(job2, "sym1"), 1);
    EXPECT_EQ(slot(lyr2, 4)->sym, d_sym);
}

TEST_F(DmlFglobal, CopyUnderFreeAngleMakesPadsOfZeroLengthSquareLines)
{
    add(top, dml_test_line(1000, 2000, 1000, 2000, 800, DML_F_SYM_SQUARE));
    add(top, dml_test_line(0, 0, 3000, 0, 800, DML_F_SYM_SQUARE));
    add(top, dml_test_pad(0, 0, 900, DML_F_SYM_SQUARE));
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "other", pcb, 0, &other), E_OK);
    dml_table[other].is_read = 1;
    struct {
        const char *id;
        double degrees;
        int zero_line_type;
        int pad_sym_type;
    } cases[] = {{"free angle", 30.0, DML_F_TYPE_PAD, DML_F_SYM_SPECIAL},
                 {"quarter turn", 90.0, DML_F_TYPE_LINE, DML_F_SYM_SQUARE}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(other), E_OK);
        mat_trans_struc t;
        std::memset(&t, 0, sizeof(t));
        ASSERT_EQ(mat__trans_set_angle(&t, k.degrees), E_OK);
        dml_fglobal_copy_struc c = {top, other, DML_F_FIND_ALL, nullptr, &t, nullptr, nullptr};
        ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
        ASSERT_EQ(lyr(other)->num_f, 3);
        EXPECT_EQ(F_TYPE(slot(other, 0)), k.zero_line_type);
        EXPECT_EQ(F_TYPE(slot(other, 1)), DML_F_TYPE_LINE);
        EXPECT_EQ(F_TYPE(slot(other, 2)), DML_F_TYPE_PAD);
        EXPECT_EQ(F_SYM_TYPE(slot(other, 2)), k.pad_sym_type);
        if (k.pad_sym_type == DML_F_SYM_SQUARE) {
            EXPECT_EQ(slot(other, 2)->sym, 900);
        }
    }
}

/* Features 0 and 1 in chain 1, 2 in chain 2, 3 in none. */
int test_chain_of(int, int f_ind) { return f_ind < 2 ? 1 : f_ind == 2 ? 2 : 0; }

TEST_F(DmlFglobal, MirroringReversesTouchedChains)
{
    for (int i = 0; i < 4; i++)
        add(top, dml_test_line(i * 1000, 0, i * 1000 + 500, 0, 100));
    dml_rout_standin_chain_of = test_chain_of;
    const std::string two_chains =
        "chain_reverse " + std::to_string(top) + " 1 4;chain_reverse " + std::to_string(top) + " 2 4;";
    struct {
        const char *id;
        int mirror;
        bool by_change;
        std::string trail;
    } cases[] = {{"transform, mirror", 1, false, two_chains},
                 {"transform, no mirror", 0, false, ""},
                 {"change, mirror", 1, true, two_chains},
                 {"change, no mirror", 0, true, ""}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        dml__standin_trail_clear();
        int count = -1;
        if (k.by_change) {
            dml_f_change_struc ch;
            std::memset(&ch, 0, sizeof(ch));
            ch.flags = k.mirror ? DML_F_CHANGE_MIRROR : DML_F_CHANGE_ROTATE;
            ch.angle = 180;
            ASSERT_EQ(dml__fglobal_change(top, DML_F_FIND_ALL, nullptr, &ch, &count, nullptr), E_OK);
        } else {
            mat_trans_struc t;
            std::memset(&t, 0, sizeof(t));
            t.mirror = k.mirror;
            t.offset = {10, 0};
            ASSERT_EQ(dml__fglobal_transform(top, DML_F_FIND_ALL, nullptr, &t, &count, nullptr), E_OK);
        }
        EXPECT_EQ(count, 4);
        EXPECT_EQ(dml__standin_trail(), k.trail);
    }
}

TEST_F(DmlFglobal, NothingToDoCountsZero)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_line(0, 0, 10, 0, 300));
    int count = 99;
    EXPECT_EQ(dml__fglobal_change(top, DML_F_FIND_ALL, nullptr, nullptr, &count, nullptr), E_OK);
    EXPECT_EQ(count, 0);
    count = 99;
    EXPECT_EQ(dml__fglobal_scale_symbols(top, DML_F_FIND_ALL, nullptr, 1.0000005, &count, nullptr), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(slot(top, 0)->sym, 1000);
    EXPECT_EQ(slot(top, 1)->sym, 300);
    count = 99;
    EXPECT_EQ(dml__fglobal_scale_symbols(top, DML_F_FIND_ALL, nullptr, 2.0, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(slot(top, 0)->sym, 2000);
    EXPECT_EQ(slot(top, 1)->sym, 600);
}

TEST_F(DmlFglobal, PadsToLinesLeavesSpecialPads)
{
    add(sym_lyr, dml_test_pad(0, 0, 2000));
    add(top, dml_test_pad(100, 200, 1000));
    add(top, dml_test_pad(300, 400, 1200, DML_F_SYM_SQUARE));
    add(top, dml_test_pad(500, 600, sym_lyr, DML_F_SYM_SPECIAL));
    add(top, dml_test_line(0, 0, 10, 0, 300));
    int count = -1;
    EXPECT_EQ(dml__fglobal_pads_to_lines(top, DML_F_FIND_ALL, nullptr, 0, &count, nullptr), 46007);
    EXPECT_EQ(count, 3);
    const dml_f_struc *f0 = slot(top, 0), *f1 = slot(top, 1);
    EXPECT_EQ(F_TYPE(f0), DML_F_TYPE_LINE);
    EXPECT_EQ(f0->sym, 1000);
    EXPECT_EQ(std::vector<int>({f0->f.line.xs, f0->f.line.ys, f0->f.line.xe, f0->f.line.ye}),
              std::vector<int>({100, 200, 100, 200}));
    EXPECT_EQ(F_TYPE(f1), DML_F_TYPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(f1), DML_F_SYM_SQUARE);
    EXPECT_EQ(F_TYPE(slot(top, 2)), DML_F_TYPE_PAD);
    EXPECT_EQ(F_TYPE(slot(top, 3)), DML_F_TYPE_LINE);
}

TEST_F(DmlFglobal, PadsToSlots)
{
    add(top, dml_test_pad(10000, 20000, 1000));
    add(top, dml_test_line(0, 0, 10, 0, 300));
    dml_f_online_struc online;
    std::memset(&online, 0, sizeof(online));
    int count = -1, *pads = nullptr;
    ASSERT_EQ(dml__fglobal_change_pads(top, DML_F_FIND_ALL, nullptr, 100, 0, 90.0, 0, nullptr, 500, &count, &pads,
                                       &online),
              E_OK);
    ASSERT_EQ(count, 1);
    ASSERT_NE(pads, nullptr);
    EXPECT_EQ(pads[0], 0);
    GEN_FREE(pads);
    ASSERT_EQ(lyr(top)->num_f, 3);
    const dml_f_struc *slotf = slot(top, 2);
    EXPECT_EQ(F_TYPE(slotf), DML_F_TYPE_LINE);
    EXPECT_EQ(slotf->sym, 500);
    EXPECT_EQ(std::vector<int>({slotf->f.line.xs, slotf->f.line.ys, slotf->f.line.xe, slotf->f.line.ye}),
              std::vector<int>({10000, 19950, 10000, 20050}));
    EXPECT_EQ(F_TYPE(slot(top, 0)), DML_F_TYPE_PAD);

    pads = nullptr;
    EXPECT_EQ(dml__fglobal_change_pads(top, DML_F_FIND_ALL, nullptr, 0, 0, 90.0, 0, nullptr, 500, &count, &pads,
                                       &online),
              46004);
    EXPECT_EQ(dml__fglobal_change_pads(top, DML_F_FIND_ALL, nullptr, 100, 0, 361.0, 0, nullptr, 500, &count, &pads,
                                       &online),
              46001);
    EXPECT_EQ(lyr(top)->num_f, 3);
}

TEST_F(DmlFglobal, PrologueClosesOnlineChecksAboveFortySelected)
{
    for (int i = 0; i < 45; i++)
        add(top, dml_test_pad(i * 2000, 0, 1000));
    struct {
        int selected;
        int closes;
    } cases[] = {{40, 0}, {41, 1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.selected);
        ASSERT_EQ(dml__f_unselect_all(top), E_OK);
        for (int i = 0; i < k.selected; i++)
            ASSERT_EQ(dml__f_select(top, i, 1), E_OK);
        int before = dml__stubs_calls("dml__fcb_lyr_close"), count = -1;
        ASSERT_EQ(dml__fglobal_scale_symbols(top, DML_F_FIND_SELECT, nullptr, 2.0, &count, nullptr), E_OK);
        EXPECT_EQ(count, k.selected);
        EXPECT_EQ(dml__stubs_calls("dml__fcb_lyr_close") - before, k.closes);
    }
    int before = dml__stubs_calls("dml__fcb_lyr_close"), count = -1;
    ASSERT_EQ(dml__fglobal_scale_symbols(top, DML_F_FIND_ALL, nullptr, 2.0, &count, nullptr), E_OK);
    EXPECT_EQ(dml__stubs_calls("dml__fcb_lyr_close") - before, 1);
}

TEST_F(DmlFglobal, DeleteUndeleteAndLimits)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_pad(10000, 5000, 2000));
    add(top, dml_test_pad(-4000, 0, 1000));
    ind_str list;
    dml__f_ind_str_init(&list);
    ASSERT_EQ(dml__f_ind_str_add(&list, 2), E_OK);
    ASSERT_EQ(dml__f_ind_str_add(&list, 0), E_OK);
    int count = -1;
    ASSERT_EQ(dml__fglobal_delete(top, DML_F_FIND_LIST, &list, 1, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(live(top), 1);
    mat_limits_struc box = {1, 1, 2, 2};
    ASSERT_EQ(dml__fglobal_limits(top, DML_F_FIND_ALL, nullptr, &box), E_OK);
    EXPECT_EQ(std::vector<int>({box.x_min, box.y_min, box.x_max, box.y_max}),
              std::vector<int>({9000, 4000, 11000, 6000}));
    ASSERT_EQ(dml__fglobal_delete(top, DML_F_FIND_DELETED, nullptr, 0, &count, nullptr), E_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(live(top), 3);
    dml__f_ind_str_free(&list);
    EXPECT_EQ(dml__fglobal_delete(NULL_DID, DML_F_FIND_ALL, nullptr, 1, &count, nullptr), 46001);
}

} // namespace

/* dml_fglobal_test.cpp
 *     Layer-wide feature operations: copies into the same layer, to component
 *     layers and across jobs, transforms and changes, symbol
 *     scaling, pads to lines and slots, the prologue's closing rule, and the
 *     online stop rule. */
#include "dml_f_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture over DmlF that adds a second job for cross-job copies, plus helpers to add features,
// count live ones and count symbols by name.
class DmlFglobal : public DmlF
{
protected:
    // Only make_job2 sets these; while job2 stays NULL_DID, TearDown deletes nothing extra.
    int job2 = NULL_DID, stp2 = NULL_DID, lyr2 = NULL_DID;

    // Deletes job2 before the base teardown, and only if make_job2 created it.
    void TearDown() override
    {
        if (job2 != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
        }
        DmlF::TearDown();
    }

    // f is taken by value, so callers pass temporaries from dml_test_pad and dml_test_line; the
    // slot dml__f_add reports is returned, or -1 if it reports none.
    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    // Counts live features, unlike lyr->num_f: after two of three pads are deleted it returns 1
    // while num_f keeps all slots.
    int live(int id)
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(id, &n), E_OK);
        return n;
    }

    /* A second job with its attribute table, step "pcb" and layer "top". */
    void make_job2()
    {
        // ASSERT_* in a void helper returns from make_job2 only, so the calling test goes on with
        // whatever ids were set.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
        int attr2 = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
        // The attribute table is tied to job2 through the "job_atrid" argument before the step and
        // layer are created under it.
        dml_data_arg a = DML_ARG("job_atrid", attr2);
        ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job2, 0, &stp2), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", stp2, 0, &lyr2), E_OK);
        // is_read is set by hand here, as for every layer these tests create, before features are
        // copied in.
        dml_table[lyr2].is_read = 1;
    }

    /* The symbol entities of a job named name. */
    int syms_named(int jobid, const char *name)
    {
        dml_id_list_struc kids;
        EXPECT_EQ(dml__data_children_get(jobid, &kids), E_OK);
        int n = 0;
        // Names match without regard to case; a count rather than a flag lets a duplicate symbol
        // show as 2.
        for (int i = 0; i < kids.num_ids; i++)
            n += IS_SYM(kids.ids[i]) && strcasecmp(dml_table[kids.ids[i]].name, name) == 0 ? 1 : 0;
        // The child list is allocated by dml__data_children_get and released here with GEN_FREE.
        if (kids.ids)
            GEN_FREE(kids.ids);
        return n;
    }
};

// Copying a layer into itself appends one copy of each of the three originals at slots 3..5; count
// 3 shows the copies are not copied again.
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

// Pads sit at x = 0, 3000, 6000, 9000; only slots 1 and 3 are selected, so the copies land at
// slots 4 and 5 with x 3000 and 9000, and the walk ends at the four original slots.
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

// With lyr_comp set on either side the copy still returns E_OK, but it leaves count at -1 and both
// layers at one feature.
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

// Two special pads refer to sym_lyr in the fixture's job. Copying into job2 must create one symbol
// there (the test looks for it as "sym1"), point both pads at it, and keep round and square sizes
// as they are.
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
    // The mapped symbol is a layer other than sym_lyr, and dml__data_jobid_get places it in job2.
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

// Each case checks one angle: at 30 degrees the zero-length square line becomes a pad and the
// square pad a special-symbol pad; at 90 degrees both keep their type, and the pad keeps size 900.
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
        // other is emptied before each angle, so slots 0..2 always hold this case's three copies.
        ASSERT_EQ(dml__f_lyr_clear(other), E_OK);
        mat_trans_struc t;
        // The transform is zeroed first, so only the angle set next is non-zero; count and online
        // are passed as null.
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

// Operations that alter nothing still write count, which starts at 99 to prove it: a change with
// no arguments gives 0, and a scale of 1.0000005 leaves 1000 and 300 as they are (1000.0005 and
// 300.00015 come back unchanged) and counts 0.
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
    // A real factor of 2 counts both features and doubles 1000 to 2000 and 300 to 600.
    EXPECT_EQ(dml__fglobal_scale_symbols(top, DML_F_FIND_ALL, nullptr, 2.0, &count, nullptr), E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(slot(top, 0)->sym, 2000);
    EXPECT_EQ(slot(top, 1)->sym, 600);
}

// Round and square pads become zero-length lines at the pad centre with the pad's size and shape;
// the special pad stays a pad and the existing line is left alone.
TEST_F(DmlFglobal, PadsToLinesLeavesSpecialPads)
{
    add(sym_lyr, dml_test_pad(0, 0, 2000));
    add(top, dml_test_pad(100, 200, 1000));
    add(top, dml_test_pad(300, 400, 1200, DML_F_SYM_SQUARE));
    add(top, dml_test_pad(500, 600, sym_lyr, DML_F_SYM_SPECIAL));
    add(top, dml_test_line(0, 0, 10, 0, 300));
    int count = -1;
    // The call reports 46007 here, yet it still writes count 3.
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

// With length 100, angle 90 and size 500, the round pad at (10000, 20000) gets a vertical slot
// appended at slot 2, from y 19950 to 20050, centred on the pad. The pad itself stays at slot 0,
// and pads lists its slot for the caller to free.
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

    // Length 0 fails with 46004 and angle 361 with 46001; neither adds a slot, so num_f stays 3.
    pads = nullptr;
    EXPECT_EQ(dml__fglobal_change_pads(top, DML_F_FIND_ALL, nullptr, 0, 0, 90.0, 0, nullptr, 500, &count, &pads,
                                       &online),
              46004);
    EXPECT_EQ(dml__fglobal_change_pads(top, DML_F_FIND_ALL, nullptr, 100, 0, 361.0, 0, nullptr, 500, &count, &pads,
                                       &online),
              46001);
    EXPECT_EQ(lyr(top)->num_f, 3);
}

// The layer-close stub runs once per call only when more than 40 features are selected: 40
// selected gives no close, 41 gives one, and all 45 through DML_F_FIND_ALL give one.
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

// The list holds slots 2 and 0, deleted with flag 1. The limits then cover only the live pad at
// (10000, 5000) of size 2000, so 9000..11000 by 4000..6000; box starts with other values so the
// result must be written.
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
    // DML_F_FIND_DELETED with flag 0 undeletes, bringing all three slots back to life.
    ASSERT_EQ(dml__fglobal_delete(top, DML_F_FIND_DELETED, nullptr, 0, &count, nullptr), E_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(live(top), 3);
    dml__f_ind_str_free(&list);
    // An invalid layer id fails with 46001.
    EXPECT_EQ(dml__fglobal_delete(NULL_DID, DML_F_FIND_ALL, nullptr, 1, &count, nullptr), 46001);
}

/* The online checks' stand-in: on the feature numbered stop_at it clears the
 * go-on flag of the check named by which (1 DRC, 2 net). */
int online_calls = 0, online_stop_at = 0, online_which = 1;

// Counts calls from 1, so a stop_at of 0 never clears a flag; on call stop_at it clears progress1
// when online_which is 1, otherwise progress2.
void clear_go_on(dml_f_online_struc *online)
{
    if (++online_calls != online_stop_at)
        return;
    if (online_which == 1)
        online->progress1 = 0;
    else
        online->progress2 = 0;
}

// Runs each operation on four fresh pads under each check setting. A flag cleared in mode 2 on the
// second call ends the operation after two features with E_OK; it leaves count unwritten, except
// for the copy, which writes 2. Outside mode 2 the cleared flag is ignored and all four features
// are handled.
TEST_F(DmlFglobal, StopRuleEndsWithSuccessAndLeavesCountUnwritten)
{
    struct op {
        const char *id;
        std::function<int(int *, dml_f_online_struc *)> run;
        std::function<int()> handled; /* features the operation has changed */
        bool count_on_stop;           /* the copy writes its count even when stopped */
    };
    int *pads = nullptr;
    // Counts live slots of top that satisfy pred, so deleted originals are not counted.
    auto pads_where = [&](const std::function<bool(const dml_f_struc *)> &pred) {
        int n = 0;
        for (int i = 0; i < lyr(top)->num_f; i++)
            n += !F_DELETE(slot(top, i)) && pred(slot(top, i)) ? 1 : 0;
        return n;
    };
    mat_trans_struc shift;
    std::memset(&shift, 0, sizeof(shift));
    // Pads start at x 0..9000, so a pad with x of at least 100000 has been moved.
    shift.offset = {100000, 0};
    const op ops[] = {
        {"delete", [&](int *c, dml_f_online_struc *o) { return dml__fglobal_delete(top, 0, nullptr, 1, c, o); },
         [&] { return 4 - live(top); }, false},
        {"transform",
         [&](int *c, dml_f_online_struc *o) { return dml__fglobal_transform(top, 0, nullptr, &shift, c, o); },
         [&] { return pads_where([](const dml_f_struc *f) { return f->f.pad.x >= 100000; }); }, false},
        {"scale symbols",
         [&](int *c, dml_f_online_struc *o) { return dml__fglobal_scale_symbols(top, 0, nullptr, 2.0, c, o); },
         [&] { return pads_where([](const dml_f_struc *f) { return f->sym == 2000; }); }, false},
        {"pads to lines",
         [&](int *c, dml_f_online_struc *o) { return dml__fglobal_pads_to_lines(top, 0, nullptr, 0, c, o); },
         [&] { return pads_where([](const dml_f_struc *f) { return F_TYPE(f) == DML_F_TYPE_LINE; }); }, false},
        {"pads to slots",
         [&](int *c, dml_f_online_struc *o) {
             // Slots are appended, so num_f minus the four pads gives the number of pads handled.
             return dml__fglobal_change_pads(top, 0, nullptr, 100, 0, 0.0, 0, nullptr, 500, c, &pads, o);
         },
         [&] { return lyr(top)->num_f - 4; }, false},
        {"copy",
         [&](int *c, dml_f_online_struc *o) {
             dml_fglobal_copy_struc cp = {top, top, 0, nullptr, nullptr, c, o};
             return dml__fglobal_copy(&cp);
         },
         [&] { return live(top) - 4; }, true},
    };
    struct {
        const char *id;
        int drc_mode, net_mode, which, stop_at;
        bool stops;
    } cases[] = {{"DRC check asks to stop", 2, 0, 1, 2, true},
                 {"net check asks to stop", 0, 2, 2, 2, true},
                 {"no check asks", 2, 2, 1, 0, false},
                 {"DRC flag clear outside mode 2", 1, 0, 1, 2, false},
                 {"net flag clear outside mode 2", 0, 1, 2, 2, false}};
    // clear_go_on is the check for every run below; it is unregistered at the end so later tests
    // do not reach it.
    ASSERT_EQ(dml__fglobal_set_online_check(clear_go_on), E_OK);
    for (const op &o : ops) {
        for (const auto &k : cases) {
            SCOPED_TRACE(std::string(o.id) + ", " + k.id);
            ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
            for (int i = 0; i < 4; i++)
                add(top, dml_test_pad(i * 3000, 0, 1000));
            dml_f_online_struc online;
            std::memset(&online, 0, sizeof(online));
            online.drc_mode = k.drc_mode;
            online.net_mode = k.net_mode;
            // The hook's globals are reset each run, because it counts calls across runs.
            online_calls = 0;
            online_stop_at = k.stop_at;
            online_which = k.which;
            int count = -1;
            EXPECT_EQ(o.run(&count, &online), E_OK);
            // Only the pads-to-slots run allocates pads; it is freed after each run, so the next
            // run starts from null.
            if (pads)
                GEN_FREE(pads);
            pads = nullptr;
            EXPECT_EQ(o.handled(), k.stops ? 2 : 4);
            // Expected: -1 when a non-copy operation was stopped, 2 when the copy was stopped, 4
            // when nothing stopped.
            EXPECT_EQ(count, k.stops && !o.count_on_stop ? -1 : k.stops ? 2 : 4);
        }
    }
    ASSERT_EQ(dml__fglobal_set_online_check(nullptr), E_OK);
}

} // namespace

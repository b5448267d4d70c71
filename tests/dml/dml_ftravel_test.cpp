/* Layer traversal: repeats and nested steps, once per step, selection
 * modes, special symbols and their polarity, copies and scaling, stopping
 * routines, failures, collecting, breaking special features, chords,
 * flipped repeats and ".extended" features. */
#include "dml_ftravel_fixture.h"

#include <cmath>
#include <string>

// The panel repeats pcb three times along x at a pitch of 1000 and twice along y at a pitch of
// 2000. With sr_travel set, each of the six placements hands pcb's one pad exactly once, in the
// order checked below.
TEST_F(DmlFtravel, repeats_in_column_then_row_order)
{
    add(top, ftr_pad(10, 20, 100));
    set_table(panel, {dml_test_sr(pcb, 0, 0, 1000, 2000, 3, 2)});
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 6u);
    // The x index is the outer loop. Record 3 is column 1, row 1, so its pad at (10, 20) lands at
    // (10 + 1000, 20 + 2000) = (1010, 2020).
    const int order[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(r.seen[k].has_trans) << "copies are placed";
        EXPECT_EQ(r.seen[k].x, 10 + 1000 * order[k][0]);
        EXPECT_EQ(r.seen[k].y, 20 + 2000 * order[k][1]);
        // Each copy keeps the id of the pcb layer it came from, not the id of the panel layer
        // being walked.
        EXPECT_EQ(r.seen[k].lyrid, top);
    }

    /* without sr_travel only the panel's own (empty) layer */
    r.seen.clear();
    ft.sr_travel = 0;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    EXPECT_TRUE(r.seen.empty());
}

TEST_F(DmlFtravel, nested_step_without_the_layer_adds_nothing)
{
    add(top, ftr_pad(0, 0, 100));
    // The table holds a 2×2 repeat of sub and one pcb at (5000, 0). Only the pcb placement yields
    // a record, its pad moved from x 0 to 5000.
    set_table(panel, {dml_test_sr(sub, 0, 0, 0, 0, 2, 2), dml_test_sr(pcb, 5000, 0, 0, 0, 1, 1)});
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].x, 5000);
}

TEST_F(DmlFtravel, sr_once_travels_a_repeated_step_once)
{
    add(top, ftr_pad(0, 0, 100));
    // Four rows of pcb: a 2×2 repeat, two single placements and a 1×3 repeat, nine placements in
    // all.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 100, 100, 2, 2), dml_test_sr(pcb, 9000, 0, 0, 0, 1, 1),
                      dml_test_sr(pcb, 0, 9000, 0, 0, 1, 3), dml_test_sr(pcb, 9000, 9000, 0, 0, 1, 1)});
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ft.sr_once = 1;
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    t.offset = {7, 8};
    // With sr_once the step is walked a single time, not once per placement. Its pad at (0, 0)
    // comes out at the caller's offset (7, 8), not at any row's origin.
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, &t), E_OK);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].x, 7) << "at the parent's transform";
    EXPECT_EQ(r.seen[0].y, 8);

    r.seen.clear();
    ft.sr_once = 0;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, &t), E_OK);
    // Without sr_once every placement counts: 4 + 1 + 3 + 1 = 9 records.
    EXPECT_EQ(r.seen.size(), 9u);
}

TEST_F(DmlFtravel, modes_one_and_two_never_nest_four_does)
{
    // Pads 1 and 2 lie in pcb's top layer, pads 3 and 4 in the panel's own layer. The features at
    // x 2 and x 4 are selected.
    add(top, ftr_pad(1, 0, 100));
    int sel_nested = add(top, ftr_pad(2, 0, 100));
    add(ptop, ftr_pad(3, 0, 100));
    int sel_own = add(ptop, ftr_pad(4, 0, 100));
    ASSERT_EQ(dml__f_select_plain(top, sel_nested, 1), E_OK);
    ASSERT_EQ(dml__f_select_plain(ptop, sel_own, 1), E_OK);
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1)});
    ind_str list;
    dml__f_ind_str_init(&list);
    // Two entries that both name index 0. The first is then overwritten with -1, so only one live
    // entry remains, naming the panel layer's first feature (x 3).
    dml__f_ind_str_add(&list, 0);
    dml__f_ind_str_add(&list, 0);
    list.ind[0] = -1; /* a removed entry */
    struct {
        const char *id;
        int mode;
        std::vector<int> xs;
    } cases[] = {
        {"all", 0, {1, 2, 3, 4}},
        {"selected of the step", 1, {4}},
        {"listed", 2, {3}},
        {"selected with nested steps", 4, {2, 4}},
    };
    // Mode 0 hands the nested step's features before the panel's own, hence 1, 2, 3, 4. Modes 1
    // and 2 stay on the panel's layer, with the list skipping its -1 entry. Mode 4 takes the
    // selection of both levels.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ftr_rec r;
        dml_ftravel_struc ft = settings(&r);
        ft.sr_travel = 1;
        ft.mode = c.mode;
        // The list is set in every case, but only mode 2 shows its effect.
        ft.ind = &list;
        ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
        std::vector<int> xs;
        for (const ftr_seen &s : r.seen)
            xs.push_back(s.x);
        EXPECT_EQ(xs, c.xs);
    }
    dml__f_ind_str_free(&list);
}

TEST_F(DmlFtravel, special_pads_break_with_their_polarity_in_the_flag_word)
{
    // sym holds one pad at (100, 0). top places sym twice as a special pad: at (1000, 2000) with a
    // last argument of 1, and at (5000, 0) with 0.
    add(sym, ftr_pad(100, 0, 50));
    add(top, ftr_pad(1000, 2000, sym, DML_F_SYM_SPECIAL, 1));
    add(top, ftr_pad(5000, 0, sym, DML_F_SYM_SPECIAL, 0));
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    // no_f_dup asks for stored features by pointer, with a transform, instead of placed copies.
    ft.no_f_dup = 1;

    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 2u) << "break_sym off: pads as they are";
    EXPECT_EQ(r.seen[0].lyrid, top);

    r.seen.clear();
    // Breaking replaces each special pad by its symbol's single pad. The count stays 2, while the
    // layer id switches from top to sym.
    ft.break_sym = 1;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 2u);
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.seen[k].lyrid, sym);
        ASSERT_TRUE(r.seen[k].has_trans);
        // Both records point at the same stored pad of sym; only the transforms differ.
        EXPECT_EQ(r.seen[k].ptr, stored(sym, 0)) << "no copy with no_f_dup";
    }
    EXPECT_EQ(r.seen[0].trans.negative, 1) << "the negative pad marks its symbol's features";
    EXPECT_EQ(r.seen[0].trans.offset.x, 1000);
    EXPECT_EQ(r.seen[0].trans.offset.y, 2000);
    EXPECT_EQ(r.seen[1].trans.negative, 0);

    /* copies come placed, with the polarity inverted by the flag word */
    r.seen.clear();
    ft.no_f_dup = 0;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_FALSE(r.seen[0].has_trans);
    // The copy is placed: the symbol pad's x of 100 plus the special pad's x of 1000 gives 1100.
    EXPECT_EQ(r.seen[0].x, 1100);
    EXPECT_EQ(r.seen[0].negative, 1);
    EXPECT_EQ(r.seen[1].negative, 0);
}

TEST_F(DmlFtravel, unit_scale_copies_nothing_other_scales_copy)
{
    // A pad at (100, 200) in pcb; the panel places pcb at (1000, 0).
    add(top, ftr_pad(100, 200, 50));
    set_table(panel, {dml_test_sr(pcb, 1000, 0, 0, 0, 1, 1)});
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ft.no_f_dup = 1;
    // Scale mode 1 with both factors 1 changes nothing. No copy is made, so the stored pad is
    // handed with a transform.
    ft.scale_mode = 1;
    ft.xscale = ft.yscale = 1.0;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].ptr, stored(top, 0));
    EXPECT_TRUE(r.seen[0].has_trans);

    r.seen.clear();
    ft.xscale = 2.0;
    ft.yscale = 3.0;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 1u);
    // Any other factor forces a placed copy, so the pointer differs from the stored feature.
    EXPECT_NE(r.seen[0].ptr, stored(top, 0));
    EXPECT_FALSE(r.seen[0].has_trans);
    // (100 + 1000) × 2 = 2200 and 200 × 3 = 600.
    EXPECT_EQ(r.seen[0].x, 2200) << "placed, then scaled about (0, 0)";
    EXPECT_EQ(r.seen[0].y, 600);

    /* scale mode 3 scales by the inverse factors */
    r.seen.clear();
    ft.scale_mode = 3;
    ft.xscale = 0.5;
    ft.yscale = 0.25;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 1u);
    // The inverse of 0.5 is 2, giving 1100 × 2 = 2200. The inverse of 0.25 is 4, giving 200 × 4 =
    // 800.
    EXPECT_EQ(r.seen[0].x, 2200);
    EXPECT_EQ(r.seen[0].y, 800);
}

TEST_F(DmlFtravel, a_failing_routine_ends_everything)
{
    add(sym, ftr_pad(0, 0, 50));
    add(sym, ftr_pad(10, 0, 50));
    // pcb's top layer starts with a special pad of sym, which holds two pads. The panel repeats
    // pcb three times and also has a pad of its own.
    add(top, ftr_pad(0, 0, sym, DML_F_SYM_SPECIAL));
    add(top, ftr_pad(0, 0, 100));
    add(ptop, ftr_pad(0, 0, 100));
    set_table(panel, {dml_test_sr(pcb, 0, 0, 100, 0, 3, 1)});
    struct {
        const char *id;
        int break_sym;
    } cases[] = {{"in a nested step", 0}, {"inside a symbol", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ftr_rec r;
        // fail_at makes the recorder fail with status 777 partway through. The walk must pass that
        // status up unchanged, whether the failure happens in a nested step or inside a broken
        // symbol.
        r.fail_at = 1;
        dml_ftravel_struc ft = settings(&r);
        ft.sr_travel = 1;
        ft.break_sym = (uint8_t)c.break_sym;
        report_capture cap;
        EXPECT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), 777);
        // Only one record: nothing from the other repeats, the second symbol pad or the panel's
        // own pad follows the failure.
        ASSERT_EQ(r.seen.size(), 1u);
        // The first record comes from top when the special pad is handed whole, and from sym when
        // it is broken.
        EXPECT_EQ(r.seen[0].lyrid, c.break_sym ? sym : top);
    }
}

TEST_F(DmlFtravel, failures)
{
    add(top, ftr_pad(0, 0, 100));
    ind_str list;
    dml__f_ind_str_init(&list);
    dml__f_ind_str_add(&list, 0);
    dml__f_ind_str_add(&list, 1);
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    {
        report_capture cap;
        // pcb is a step, not a layer, so the walk refuses it with NOT_LYR and an internal report.
        EXPECT_EQ(dml__ftravel_lyr(pcb, &ft, nullptr), DML_FTRAVEL_STATUS_NOT_LYR);
        EXPECT_TRUE(cap.has("INTERNAL|(IS_LYR (id))")) << cap.all();
    }
    {
        report_capture cap;
        ft.mode = 2;
        ft.ind = &list;
        // top holds a single feature, so list index 1 is out of range. Index 0 is handed before
        // the check fails.
        EXPECT_EQ(dml__ftravel_lyr(top, &ft, nullptr), DML_FTRAVEL_STATUS_IND);
        EXPECT_TRUE(cap.has("(IS_BETWEEN(0, ii, num_f-1))")) << cap.all();
        EXPECT_EQ(r.seen.size(), 1u) << "what was handed before stays handed";
    }
    {
        report_capture cap;
        ft.mode = 0;
        ft.scale_mode = 3;
        ft.xscale = 0;
        ft.yscale = 2;
        // Scale mode 3 divides by the factors, so a zero factor is refused as an argument error.
        EXPECT_EQ(dml__ftravel_lyr(top, &ft, nullptr), DML_FTRAVEL_STATUS_ARG);
        EXPECT_TRUE(cap.has("(!DP_0 (xscale) && !DP_0 (yscale))")) << cap.all();
    }
    dml__f_ind_str_free(&list);
}

TEST_F(DmlFtravel, window_uses_buckets_and_limits)
{
    // Ten pads of size 1000, spaced 100000 apart along x; the panel places pcb at x = 5000000.
    for (int i = 0; i < 10; i++)
        add(top, ftr_pad(i * 100000, 0, 1000));
    set_table(panel, {dml_test_sr(pcb, 5000000, 0, 0, 0, 1, 1)});
    // The window spans x 5249990..5550000 in panel coordinates. With a half-width of 500, the pad
    // at 5200000 ends at 5200500, short of the window, and the pad at 5600000 starts at 5599500,
    // past it. That leaves the three pads between.
    mat_limits_struc win = {5000000 + 250000 - 10, -10, 5000000 + 550000, 10};
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ft.window = &win;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    std::vector<int> xs;
    for (const ftr_seen &s : r.seen)
        xs.push_back(s.x);
    EXPECT_EQ(xs, (std::vector<int>{5300000, 5400000, 5500000})) << "window in the panel's coordinates";

    /* a window that misses the layer travels nothing */
    r.seen.clear();
    // A window far from every feature yields no records.
    win = {-9000000, -9000000, -8000000, -8000000};
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    EXPECT_TRUE(r.seen.empty());
}

TEST_F(DmlFtravel, collect_keeps_indexes_unless_nested)
{
    add(top, ftr_pad(0, 0, 100));
    add(top, ftr_pad(10, 0, 100));
    set_table(pcb, {});
    struct {
        const char *id;
        int lyrid, sr_travel, num, ind0;
    } cases[] = {{"own layer", top, 0, 2, 0}, {"nested steps", top, 1, 2, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_ftravel_struc ft;
        // A zeroed structure with no callback, since collect fills an array instead of calling
        // back.
        std::memset(&ft, 0, sizeof(ft));
        ft.sr_travel = (uint8_t)c.sr_travel;
        dml_f_struc *f = nullptr;
        int num = 0;
        ASSERT_EQ(dml__ftravel_collect(c.lyrid, &ft, &f, &num), E_OK);
        ASSERT_EQ(num, c.num);
        // A feature collected from the layer itself keeps its index. With sr_travel it is marked
        // -1.
        EXPECT_EQ(f[0].ind, c.ind0);
        EXPECT_EQ(f[1].f.pad.x, 10);
        // The caller owns the result: free the features' contents first, then the array itself.
        dml__f_arr_free(f, num);
        GEN_FREE(f);
    }
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.no_f_dup = 1;
    dml_f_struc *f = nullptr;
    int num = 0;
    report_capture cap;
    // Collecting returns copies, so no_f_dup is refused as an argument error.
    EXPECT_EQ(dml__ftravel_collect(top, &ft, &f, &num), DML_FTRAVEL_STATUS_ARG);
    EXPECT_TRUE(cap.has("!ftravel->no_f_dup")) << cap.all();

    ft.no_f_dup = 0;
    int *lyrids = nullptr, num_lyrids = 0;
    // Besides the features, collect_lyrs returns one layer id per collected feature: here two, one
    // for each of top's pads.
    ASSERT_EQ(dml__ftravel_collect_lyrs(top, &ft, &f, &num, &lyrids, &num_lyrids), E_OK);
    ASSERT_EQ(num_lyrids, 2);
    EXPECT_EQ(lyrids[1], top);
    EXPECT_EQ(f[1].ind, 1);
    dml__f_arr_free(f, num);
    GEN_FREE(f);
    // Three things to release: the features' contents, the feature array and the layer id array.
    GEN_FREE(lyrids);
}

TEST_F(DmlFtravel, break_special_places_the_symbol_and_refuses_plain_symbols)
{
    add(sym, ftr_pad(100, 0, 50));
    add(sym, ftr_line(0, 0, 0, 100, 20));
    // A special pad at (1000, 1000) with orient 1. sym holds a pad at (100, 0) and a line from (0,
    // 0) to (0, 100).
    dml_f_struc pad = ftr_pad(1000, 1000, sym, DML_F_SYM_SPECIAL);
    F_SET_ORIENT(&pad, 1);
    dml_f_struc *f = nullptr;
    int num = 0;
    ASSERT_EQ(dml__ftravel_break_special(&pad, 0, &f, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(f[0].f.pad.x, 1000);
    // (100, 0) turns to (0, -100); adding the pad's (1000, 1000) gives (1000, 900).
    EXPECT_EQ(f[0].f.pad.y, 900) << "a quarter turn (clockwise) about the pad";
    // The line's end at (0, 100) turns to (100, 0), giving x 1000 + 100.
    EXPECT_EQ(f[1].f.line.xe, 1100);
    dml__f_arr_free(f, num);
    GEN_FREE(f);

    /* a line of the symbol: the symbol at its ends, joined by a square line
     * as high as the symbol's box (y -25..110) */
    dml_f_struc line = ftr_line(0, 0, 5000, 0, sym, DML_F_SYM_SPECIAL);
    ASSERT_EQ(dml__ftravel_break_special(&line, 0, &f, &num), E_OK);
    // The symbol's two features at each end of the line, plus one joining line.
    ASSERT_EQ(num, 5);
    EXPECT_EQ(f[0].f.pad.x, 100);
    // The start copy's pad lies at 0 + 100 and the end copy's at 5000 + 100.
    EXPECT_EQ(f[2].f.pad.x, 5100);
    EXPECT_EQ(F_SYM_TYPE(&f[4]), DML_F_SYM_SQUARE);
    // The width is 110 − (−25) = 135. The pad reaches down to -25 (half of 50), and the line
    // reaches up to 100 + 10 (half of 20).
    EXPECT_EQ(f[4].sym, 135);
    dml__f_arr_free(f, num);
    GEN_FREE(f);

    dml_f_struc round = ftr_pad(0, 0, 100);
    report_capture cap;
    // A plain round pad has no symbol to break, so it is refused and num is reset to 0.
    EXPECT_EQ(dml__ftravel_break_special(&round, 0, &f, &num), DML_FTRAVEL_STATUS_NOT_SPECIAL);
    EXPECT_EQ(num, 0);
}

TEST_F(DmlFtravel, arcs_become_chords_and_a_single_point_a_zero_length_line)
{
    /* a quarter circle of radius 1 inch */
    add(top, ftr_arc(10160000, 0, 0, 10160000, 0, 0, 20));
    /* ends one unit apart on a huge circle: the chord routine gives one point */
    add(top, ftr_arc(100000000, 0, 100000000, 1, 0, 0, 20));
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.arc_to_segs = 1;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    // At least two chords for the quarter circle, plus the one line from the tiny arc.
    ASSERT_GE(r.seen.size(), 3u);
    const ftr_seen &last = r.seen.back();
    EXPECT_EQ(last.type, DML_F_TYPE_LINE);
    EXPECT_EQ(last.x, last.xe) << "zero length";
    EXPECT_EQ(last.y, last.ye);
    // The first chord starts at the arc's start and the second-last ends at its end, (0,
    // 10160000), so the chords run from start to end.
    EXPECT_EQ(r.seen[0].x, 10160000);
    EXPECT_EQ(r.seen[r.seen.size() - 2].xe, 0);
    EXPECT_EQ(r.seen[r.seen.size() - 2].ye, 10160000);
    // Every record before the last is a chord line.
    for (size_t k = 0; k + 1 < r.seen.size(); k++)
        EXPECT_EQ(r.seen[k].type, DML_F_TYPE_LINE);
    EXPECT_EQ(ft.fill.arcs, 0) << "the fill's arcs byte follows arc_to_segs";
}

TEST_F(DmlFtravel, flipped_repeats_use_the_flip_partner)
{
    /* the job's matrix: top and bot pair up, the drill without span stays */
    int lst = NULL_DID;
    // Create a matrix list and attach it to the job through job_lstid.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "matrix", job, 0, &lst), E_OK);
    dml_data_arg l = DML_ARG("job_lstid", lst);
    ASSERT_EQ(dml__data_set(job, &l, 1), E_OK);
    const char *stps[2] = {"pcb", "panel"};
    // One column per step: pcb in column 1, panel in column 2.
    for (int c = 0; c < 2; c++) {
        dml_lst_elem e = {};
        e.type = DML_LST_STP;
        e.col = c + 1;
        std::strcpy(e.u.stp.name, stps[c]);
        ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK);
    }
    const char *rows[3] = {"top", "bot", "drill"};
    // Rows top, bot and drill. top and bot are signal layers; drill is a drill layer.
    for (int r = 0; r < 3; r++) {
        dml_lst_elem e = {};
        e.type = DML_LST_LYR;
        e.row = r + 1;
        std::strcpy(e.u.lyr.name, rows[r]);
        e.u.lyr.type = r == 2 ? DML_LYR_TYPE_DRL : DML_LYR_TYPE_SIGNAL;
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK);
    }
    // pcb_lyrs[1] is the layer the flip maps top onto, as checked further down.
    int bot = pcb_lyrs[1];
    add(bot, ftr_pad(100, 0, 50));
    add(top, ftr_pad(300, 0, 50));
    // A single flipped placement of pcb at the origin.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 0, 1, 1, 0, 1, 0)});
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ASSERT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 1u) << "the flipped pcb shows its bottom layer";
    // bot's pad at x 100 is mirrored to -100. top's own pad at 300 is not handed at all.
    EXPECT_EQ(r.seen[0].x, -100) << "mirrored by the flip";

    const dml_sr_line_struc *line = &dml_table[panel].ptr.stp->sr.s[0];
    int lyrid = 0;
    // sr_lyr maps a layer name through the placement's flip: top goes to bot, while drill stays
    // itself.
    ASSERT_EQ(dml__ftravel_sr_lyr(line, "top", &lyrid), E_OK);
    EXPECT_EQ(lyrid, bot);
    ASSERT_EQ(dml__ftravel_sr_lyr(line, "drill", &lyrid), E_OK);
    EXPECT_EQ(lyrid, pcb_lyrs[2]);

    /* a layer without matrix row has no partner */
    report_capture cap;
    EXPECT_EQ(dml__ftravel_sr_lyr(line, "nosuch", &lyrid), DML_LST_STATUS_NO_LYR);
    // On failure lyrid is set to NULL_DID, and the missing layer is reported by name.
    EXPECT_EQ(lyrid, NULL_DID);
    EXPECT_TRUE(cap.has("layer does not exist - nosuch"));
}

TEST_F(DmlFtravel, extended_features_are_skipped_unless_asked)
{
    // Define the ".extended" integer feature attribute, then refresh the job's attribute table so
    // features can carry it.
    int atr_num = add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 1000000);
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    add(top, ftr_pad(1, 0, 100));
    int ext = add(top, ftr_pad(2, 0, 100));
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = atr_num;
    set.val[0].u.i = 3;
    // Only the second pad, at x 2, gets the attribute, with value 3.
    ASSERT_EQ(dml__fatr_set_f(top, &set, ext, 0, nullptr), E_OK);
    int num = 0;
    // One feature on top now counts as extended.
    ASSERT_EQ(dml__fatr_val_extended(top, &num), E_OK);
    ASSERT_EQ(num, 1);

    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    // By default the extended pad is skipped.
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].x, 1);

    r.seen.clear();
    ft.with_extended = 1;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    // with_extended hands both pads.
    EXPECT_EQ(r.seen.size(), 2u);
}

namespace {
// Collects the index word that each callback receives as its data.
std::vector<int> ftr_inds;
int ftr_note_ind(const dml_f_struc *, const mat_trans_struc *, int, void *data)
{
    // With ind_as_data, data points at an int32 holding the feature's index in its layer.
    ftr_inds.push_back(*(const int32_t *)data);
    return E_OK;
}
} // namespace

TEST_F(DmlFtravel, ind_as_data_hands_the_index_word)
{
    add(top, ftr_pad(1, 0, 100));
    add(top, ftr_pad(2, 0, 100));
    add(top, ftr_line(0, 0, 10, 10, 100));
    // Deleting feature 1 leaves indexes 0 and 2. The walk skips the deleted entry without
    // renumbering the rest.
    ASSERT_EQ(dml__f_delete_one(top, 1, 1, nullptr), E_OK);
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.ind_as_data = 1;
    ft.cb = ftr_note_ind;
    ftr_inds.clear();
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    EXPECT_EQ(ftr_inds, (std::vector<int>{0, 2})) << "deleted features are skipped";
}

namespace {
std::vector<int> ftr_breaks;
// The hook records the count it was asked at and returns 30004, a status other than E_OK, which
// ends the walk.
int ftr_break_rtn(int count)
{
    ftr_breaks.push_back(count);
    return 30004;
}
} // namespace

TEST_F(DmlFtravel, the_break_routine_is_asked_every_2000_features_over_all_repeats)
{
    for (int i = 0; i < 1000; i++)
        add(top, ftr_pad(i * 100, 0, 50));
    // 1000 pads repeated three times make 3000 features, so the count reaches 2000 during the
    // second repeat.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 0, 100000, 1, 3)});
    dml_data_hook on[] = {{"break_rtn", (void *)ftr_break_rtn}};
    // Install the break_rtn hook. It is removed straight after the walk so later tests do not see
    // it.
    ASSERT_EQ(dml__data_set_hooks(on, 1), E_OK);
    ftr_breaks.clear();
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.sr_travel = 1;
    ft.no_f_dup = 1;
    report_capture cap;
    EXPECT_EQ(dml__ftravel_lyr(ptop, &ft, nullptr), 30004);
    dml_data_hook off[] = {{"break_rtn", nullptr}};
    ASSERT_EQ(dml__data_set_hooks(off, 1), E_OK);
    // Asked once, at 2000, counting across repeats. Its failing answer stops the walk, so it is
    // never asked again.
    EXPECT_EQ(ftr_breaks, (std::vector<int>{2000}));
    EXPECT_EQ(r.seen.size(), 1999u) << "the 2,000th feature is not handed";
}

TEST_F(DmlFtravel, enlarging_by_type_and_its_failure)
{
    add(top, ftr_pad(0, 0, 100));
    add(top, ftr_line(0, 0, 1000, 0, 100));
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.enlarge = 1;
    // An enlarge amount per feature type: only lines get 50.
    ft.comp[DML_F_TYPE_LINE] = 50;
    dml_f_struc *f = nullptr;
    int num = 0;
    ASSERT_EQ(dml__ftravel_collect(top, &ft, &f, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(f[0].sym, 100) << "no amount for pads";
    // The line's width grows from 100 to 100 + 50.
    EXPECT_EQ(f[1].sym, 150);
    dml__f_arr_free(f, num);
    GEN_FREE(f);

    /* a special pad whose symbol cannot be shrunk that much */
    add(sym, ftr_pad(0, 0, 50));
    // Clear top so that only the special pad below remains.
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    add(top, ftr_pad(10160000, 20320000, sym, DML_F_SYM_SPECIAL));
    // Shrinking pads by 1000 is more than the symbol's pad of size 50 allows.
    ft.comp[DML_F_TYPE_PAD] = -1000;
    report_capture cap;
    int status = dml__ftravel_lyr(top, &ft, nullptr);
    EXPECT_NE(status, E_OK);
    // The failure is reported with the feature's position, and nothing is handed.
    EXPECT_TRUE(cap.has("ERROR|failed to enlarge feature at - 1.0")) << cap.all();
    EXPECT_TRUE(r.seen.empty());
}

TEST_F(DmlFtravel, break_nested_only_breaks_symbols_that_hold_symbols)
{
    int sym2 = NULL_DID, sym2_lyr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym2", job, 0, &sym2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "sym2", sym2, 0, &sym2_lyr), E_OK);
    dml_table[sym2_lyr].is_read = 1;
    add(sym, ftr_pad(0, 0, 50));
    // sym2's layer holds a special pad of sym, so sym2 nests a symbol, while sym holds only a
    // plain pad.
    add(sym2_lyr, ftr_pad(0, 0, sym, DML_F_SYM_SPECIAL)); /* sym2 nests sym */
    add(top, ftr_pad(0, 0, sym, DML_F_SYM_SPECIAL));
    // The second special pad uses sym2_lyr as its symbol.
    add(top, ftr_pad(500, 0, sym2_lyr, DML_F_SYM_SPECIAL));
    {
        /* the layers' nesting flags are read, not worked out: unset, no
         * symbol is broken */
        ftr_rec r0;
        dml_ftravel_struc ft0 = settings(&r0);
        ft0.break_sym = 1;
        ft0.break_nested_only = 1;
        ASSERT_EQ(dml__ftravel_lyr(top, &ft0, nullptr), E_OK);
        ASSERT_EQ(r0.seen.size(), 2u);
        EXPECT_EQ(r0.seen[0].lyrid, top);
        EXPECT_EQ(r0.seen[1].lyrid, top);
    }
    // Update both symbol layers' nesting flags; only from here on can break_nested_only tell the
    // two apart.
    ASSERT_EQ(dml__fsym_nest_update(sym), E_OK);
    ASSERT_EQ(dml__fsym_nest_update(sym2_lyr), E_OK);
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.break_sym = 1;
    ft.break_nested_only = 1;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0].lyrid, top) << "a plain symbol stays a pad";
    EXPECT_EQ(r.seen[1].lyrid, sym2_lyr) << "the nesting symbol is broken, its nested pad kept";
    // sym2's pad at (0, 0) is placed at the special pad's x of 500.
    EXPECT_EQ(r.seen[1].x, 500);
}

/* With output attributes honoured, a special pad takes its symbol's own
 * ".out_break" and ".out_scale" (kept on the symbol's layer); a plain pad
 * beside it, without attributes, is not touched by them. */
TEST_F(DmlFtravel, a_symbols_output_attributes_break_and_exempt_its_pads)
{
    add(sym, ftr_pad(0, 0, 50));
    add(top, ftr_pad(1000, 0, sym, DML_F_SYM_SPECIAL));
    add(top, ftr_pad(3000, 0, 100));
    // The symbol's layer record carries out_break and out_scale, set per case below.
    dml_lyr_struc *sym_lyr = dml_table[sym].ptr.lyr;
    struct {
        const char *id;
        int out_break, out_scale, scale_mode;
        int x0, x1; /* the two records' x (the first from the symbol when broken) */
    } cases[] = {
        {"nothing set: as they are", 0, 0, 0, 1000, 3000},
        {"out_break breaks the symbol's pads", 1, 0, 0, 1000, 3000},
        {"without .out_scale everything scales", 0, 0, 2, 2000, 6000},
        {"out_scale exempts the symbol's pads", 0, 1, 2, 1000, 6000},
        {"only out_scale pads scale", 0, 1, 3, 2000, 3000},
    };
    // With factor 2, x 1000 becomes 2000 and x 3000 becomes 6000. Mode 3 with 0.5 scales by 1/0.5
    // = 2, but only pads marked out_scale, so the special pad goes to 2000 and the plain pad stays
    // at 3000.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        sym_lyr->out_break = c.out_break;
        sym_lyr->out_scale = c.out_scale;
        ftr_rec r;
        dml_ftravel_struc ft = settings(&r);
        ft.out_attr = 1;
        ft.scale_mode = c.scale_mode;
        ft.xscale = ft.yscale = c.scale_mode == 3 ? 0.5 : 2.0;
        ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
        ASSERT_EQ(r.seen.size(), 2u);
        EXPECT_EQ(r.seen[0].lyrid, c.out_break ? sym : top);
        EXPECT_EQ(r.seen[0].x, c.x0);
        EXPECT_EQ(r.seen[1].x, c.x1);
    }
    // Reset both flags so the symbol is left unmarked.
    sym_lyr->out_break = sym_lyr->out_scale = 0;
}

TEST_F(DmlFtravel, outline_fill_hands_the_edges_in_place)
{
    // sym holds one square pad of size 100.
    add(sym, ftr_pad(0, 0, 100, DML_F_SYM_SQUARE));
    add(top, ftr_pad(1000, 0, sym, DML_F_SYM_SPECIAL));
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    ft.fill.type = DML_FILL_OUTLINE;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    // The square's four edges, handed as lines.
    ASSERT_EQ(r.seen.size(), 4u);
    for (const ftr_seen &s : r.seen) {
        EXPECT_EQ(s.type, DML_F_TYPE_LINE);
        EXPECT_FALSE(s.has_trans);
        // Each edge lies on x = 1000 ± 50 or y = ±50, already placed at the special pad's
        // position.
        EXPECT_TRUE(std::abs(s.x - 1000) == 50 || std::abs(s.y) == 50);
    }
}

/* A text whose font strokes none of its characters breaks into nothing: the
 * traversal hands nothing and frees no empty stroke array (which the memory
 * layer would report on every redraw). */
TEST_F(DmlFtravel, a_text_without_strokes_breaks_into_nothing_quietly)
{
    int fnt = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
    auto *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
    // A font with its sizes set but no strokes for any character.
    font->fnt_xsize = font->fnt_ysize = 1000;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_TEXT);
    ASSERT_EQ(dml__f_text_set(&f, "JOX", 1016000, 1016000, 12.0), E_OK);
    f.fntid = fnt;
    add(top, f);
    ftr_rec r;
    dml_ftravel_struc ft = settings(&r);
    // break_text asks for texts to be handed as their strokes.
    ft.break_text = 1;
    report_capture cap;
    ASSERT_EQ(dml__ftravel_lyr(top, &ft, nullptr), E_OK);
    EXPECT_TRUE(r.seen.empty());
    // No report from the memory layer's free routine.
    EXPECT_FALSE(cap.has("gen__mem_free")) << cap.all();
}

/* dml_f_aclip_test.cpp
 *     Area clip of a layer (whole and cut features, the pieces of a line that
 *     crosses the area twice, special-symbol pads, undo), its preview, the
 *     polarity count and split, and the flatten of a panel. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test starts with a freshly initialised area filter and frees it before the base fixture is
// torn down, in the reverse order of SetUp.
class DmlFAclip : public DmlAtrDefs<DmlF>
{
protected:
    // The area filter that every clip and preview call reads; box() adds areas to it, and it is
    // empty when each test starts.
    f_filter filter;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        // An ASSERT failure here ends SetUp, and gtest then skips the test body.
        ASSERT_EQ(dml__f_filter_init(&filter), E_OK);
    }

    void TearDown() override
    {
        dml__f_filter_free(&filter);
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Takes the feature by value, adds it to layer id and returns the index dml__f_add writes;
    // EXPECT rather than ASSERT lets the test go on, and -1 comes back if no index was written.
    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    /* The live features of a layer, in index order. */
    std::vector<dml_f_struc> live(int id)
    {
        // Skips slots that F_DELETE flags, so after a clip or delete the vector's positions no
        // longer match the layer's slot indices.
        std::vector<dml_f_struc> v;
        for (int i = 0; i < lyr(id)->num_f; i++)
            if (!F_DELETE(slot(id, i)))
                v.push_back(*slot(id, i));
        return v;
    }

    void box(int x1, int y1, int x2, int y2)
    {
        mat_limits_struc b = {x1, y1, x2, y2};
        // Each call adds one more area, which lets the first test build a filter holding two.
        ASSERT_EQ(dml__f_filter_set_box(top, &b, 2, &filter), E_OK);
    }
};

// Only filters with zero or two areas are tried; the loop step of 2 skips the valid single area.
TEST_F(DmlFAclip, a_filter_needs_exactly_one_area)
{
    add(top, dml_test_pad(0, 0, 1000));
    for (int areas = 0; areas < 3; areas += 2) {
        SCOPED_TRACE(areas);
        for (int i = 0; i < areas; i++)
            box(-100, -100, 100, 100);
        testing::internal::CaptureStderr();
        // With no areas and then with two, the clip fails with DML_F_STATUS_ARG, reports the
        // failed condition on stderr and leaves the pad in place.
        int st = dml__f_lyr_clip(top, &filter, 0, 0, 0, 0, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(st, DML_F_STATUS_ARG);
        EXPECT_NE(err.find("(f_filter->num_area == 1)"), std::string::npos) << err;
    }
    EXPECT_EQ(live(top).size(), 1u);
}

TEST_F(DmlFAclip, keeping_outside_deletes_what_lies_inside)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_line(-2000, 0, 2000, 0, 500));
    add(top, dml_test_pad(1000, 1000, 500, DML_F_SYM_SQUARE));
    add(top, dml_test_pad(90000, 0, 1000)); /* far away: not picked */
    box(-10000, -10000, 10000, 10000);
    // A third argument of 1 keeps what lies outside. The pad, the line from -2000 to 2000 and the
    // square pad all lie inside ±10000 and are deleted, and only the pad at 90000 stays.
    ASSERT_EQ(dml__f_lyr_clip(top, &filter, 1, 0, 0, 0, nullptr), E_OK);
    std::vector<dml_f_struc> v = live(top);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].f.pad.x, 90000);
}

TEST_F(DmlFAclip, a_line_crossing_twice_keeps_two_inside_parts_with_its_attributes)
{
    int a_count = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
    // The job's feature attributes are refreshed after the new definition so the later set and get
    // calls can use "count".
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    /* a U: two arms joined at the bottom; the line crosses both arms */
    mat_point_struc u[] = {{0, 0}, {0, 1000}, {100, 1000}, {100, 200}, {200, 200},
                           {200, 1000}, {300, 1000}, {300, 0}, {0, 0}};
    for (mat_point_struc &p : u)
        p = {p.x * 100, p.y * 100};
    int ind = add(top, dml_test_line(-10000, 50000, 40000, 50000, 1000));
    // The polygon has 9 points, the last repeating the first to close the U.
    ASSERT_EQ(dml__f_filter_add_poly(top, u, 9, 2, &filter), E_OK);
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = a_count;
    set.val[0].u.i = 7;
    // Sets count to 7 on the line alone, before the clip, so the test can check that both pieces
    // carry it.
    ASSERT_EQ(dml__fatr_set_f(top, &set, ind, 1, nullptr), E_OK);
    // A third argument of 0 keeps the inside: only the stretches within the two arms remain.
    ASSERT_EQ(dml__f_lyr_clip(top, &filter, 0, 0, 0, 0, nullptr), E_OK);
    std::vector<dml_f_struc> v = live(top);
    ASSERT_EQ(v.size(), 2u);
    /* the first part replaces the line in its slot, the second is new */
    EXPECT_EQ(F_IND(&v[0]), ind);
    std::vector<std::pair<int, int>> spans;
    for (const dml_f_struc &g : v) {
        ASSERT_EQ(F_TYPE(&g), DML_F_TYPE_LINE);
        EXPECT_EQ(g.sym, 1000);
        EXPECT_EQ(g.f.line.ys, 50000);
        spans.push_back({std::min(g.f.line.xs, g.f.line.xe), std::max(g.f.line.xs, g.f.line.xe)});
        dml_fatr_struc got;
        got.num_val = 0;
        // The new piece in its new slot must also answer 7, so the cut copies attributes onto
        // pieces it adds.
        ASSERT_EQ(dml__fatr_get_f(top, a_count, F_IND(&g), &got), E_OK);
        ASSERT_EQ(got.num_val, 1) << F_IND(&g);
        EXPECT_EQ(got.val[0].u.i, 7);
    }
    // Sorting by start makes the check independent of which piece took the original slot.
    std::sort(spans.begin(), spans.end());
    /* the round ends stay inside the arms */
    EXPECT_EQ(spans[0], std::make_pair(500, 9500));
    EXPECT_EQ(spans[1], std::make_pair(20500, 29500));
}

TEST_F(DmlFAclip, special_pads_are_kept_or_deleted_whole_by_their_point)
{
    // The special symbol is a 50000 pad, so it reaches 25000 either side of each special pad's
    // point.
    add_raw(sym_lyr, dml_test_pad(0, 0, 50000));
    dml_f_struc sp = dml_test_pad(9000, 0, 0);
    F_SET_SYM_TYPE(&sp, DML_F_SYM_SPECIAL);
    sp.sym = sym_lyr;
    add(top, sp);         /* its point inside, its symbol reaching out */
    sp.f.pad.x = 12000;
    add(top, sp);         /* its point outside, its symbol reaching in */
    box(-10000, -10000, 10000, 10000);
    // The pad at 9000 is kept whole although its symbol reaches 34000, beyond the box edge at
    // 10000. The pad at 12000 is deleted although its symbol reaches in to -13000. Only the point
    // decides, and neither pad is cut.
    ASSERT_EQ(dml__f_lyr_clip(top, &filter, 0, 0, 0, 0, nullptr), E_OK);
    std::vector<dml_f_struc> v = live(top);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(F_TYPE(&v[0]), DML_F_TYPE_PAD);
    EXPECT_EQ(v[0].f.pad.x, 9000);
    EXPECT_EQ(v[0].sym, sym_lyr);
}

TEST_F(DmlFAclip, undo_gives_the_layer_back)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_line(-20000, 0, 20000, 0, 500));
    add(top, dml_test_pad(5000, 5000, 1000));
    std::vector<dml_f_struc> before = live(top);
    int undo_id = -1;
    // The undo id from here is passed to the clip so its changes are recorded under it.
    ASSERT_EQ(dml__data_undo_open(0, &undo_id), E_OK);
    box(-10000, -1000, 3000, 1000);
    ASSERT_EQ(dml__f_lyr_clip(top, &filter, 0, 0, undo_id, 0, nullptr), E_OK);
    std::vector<dml_f_struc> cut = live(top);
    ASSERT_EQ(cut.size(), 3u) << "the far pad is not picked and stays";
    // The line is cut at the box edge -10000, and its 500 width puts the start of the round end at
    // -10000 + 250 = -9750.
    EXPECT_EQ(cut[1].f.line.xs, -9750) << "the round end stays inside";
    int done = 0;
    // The undo must bring back the same number of live features, each equal under dml__f_compare
    // to its copy taken before the clip.
    ASSERT_EQ(dml__data_undo(0, undo_id, nullptr, &done), E_OK);
    std::vector<dml_f_struc> after = live(top);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); i++) {
        int equal = 0;
        ASSERT_EQ(dml__f_compare(&before[i], &after[i], 0, &equal), E_OK);
        EXPECT_TRUE(equal) << i;
    }
    // The undo is closed only after the check.
    EXPECT_EQ(dml__data_undo_close(0), E_OK);
}

TEST_F(DmlFAclip, the_preview_shows_positive_pieces_and_changes_nothing)
{
    dml_f_struc neg = dml_test_line(-20000, 0, 20000, 0, 500);
    F_SET_POLARITY(&neg, 1);
    add(top, neg);
    // This pad at 40000 lies outside the filter's box and is never picked, so it never appears in
    // the preview.
    add(top, dml_test_pad(40000, 0, 500));
    box(-10000, -1000, 10000, 1000);
    int ids[] = {top};
    for (int inside = 0; inside < 2; inside++) {
        SCOPED_TRACE(inside);
        dml_f_struc *f = nullptr;
        int num = 0;
        // For inside 1 the kept piece of the negative line is returned; for 0 the two stretches
        // beyond ±10000 are returned. Each piece comes back positive.
        ASSERT_EQ(dml__f_clip_preview(ids, 1, &filter, (uint8_t)inside, 0, &f, &num), E_OK);
        ASSERT_EQ(num, inside ? 1 : 2) << "the pad lies outside the filter's box and is not picked";
        for (int i = 0; i < num; i++) {
            EXPECT_EQ(F_POLARITY(&f[i]), 0);
            EXPECT_EQ(F_TYPE(&f[i]), DML_F_TYPE_LINE);
        }
        if (inside) {
            /* the piece keeps its round ends inside the area */
            EXPECT_EQ(std::min(f[0].f.line.xs, f[0].f.line.xe), -9750);
            EXPECT_EQ(std::max(f[0].f.line.xs, f[0].f.line.xe), 9750);
        }
        // The caller owns the preview array: each feature's contents are freed first, then the
        // array itself.
        dml__f_arr_free(f, num);
        GEN_FREE(f);
    }
    // The layer is untouched: both features are still there, and the line in slot 0 is still
    // negative.
    EXPECT_EQ(live(top).size(), 2u);
    EXPECT_EQ(F_POLARITY(slot(top, 0)), 1);
}

/* ---- Polarity ---- */

TEST_F(DmlFAclip, polarity_runs_are_counted_and_split_into_positive_layers)
{
    const int pols[] = {0, 0, 1, 0, 1};
    for (int i = 0; i < 5; i++) {
        dml_f_struc p = dml_test_pad(i * 10000, 0, 1000);
        F_SET_POLARITY(&p, pols[i]);
        add(top, p);
    }
    add(top, dml_test_pad(0, 50000, 1000));
    // The sixth pad is deleted, so its positive polarity after the last negative one adds no run.
    ASSERT_EQ(dml__f_delete(top, 5, 1, 2, nullptr), E_OK); /* deleted: not counted */
    int num = -1;
    ASSERT_EQ(dml__f_num_pol_changes(top, &num), E_OK);
    // The live polarities 0 0 1 0 1 form four runs, so there are three changes.
    EXPECT_EQ(num, 3);
    /* a run layer that exists already is emptied first */
    int stale = NULL_DID, exists = 0;
    ASSERT_EQ(dml__data_lyr_add(pcb, "top_3p", nullptr, 0, &exists, &stale), E_OK);
    // The layer is marked read, as the flatten test does for the layers it creates, before a
    // feature is added to it.
    dml_table[stale].is_read = 1;
    add(stale, dml_test_pad(777, 777, 1000));
    // Each run becomes a layer named with the source name, the "_" separator, the run number and p
    // or n. The stale pad at 777 in top_3p is replaced by that run's pad.
    ASSERT_EQ(dml__f_lyr_split_pol(top, "_"), E_OK);
    struct {
        const char *name;
        std::vector<int> xs;
    } runs[] = {{"top_1p", {0, 10000}}, {"top_2n", {20000}}, {"top_3p", {30000}}, {"top_4n", {40000}}};
    for (const auto &r : runs) {
        SCOPED_TRACE(r.name);
        int id = lyr_of(pcb, r.name);
        ASSERT_NE(id, NULL_DID);
        std::vector<dml_f_struc> v = live(id);
        ASSERT_EQ(v.size(), r.xs.size());
        for (size_t i = 0; i < v.size(); i++) {
            EXPECT_EQ(v[i].f.pad.x, r.xs[i]);
            // Features in the negative runs' layers are also stored positive; the n in the name
            // records the run's polarity.
            EXPECT_EQ(F_POLARITY(&v[i]), 0);
        }
    }
    // There are only four runs, so no fifth layer is made.
    EXPECT_EQ(lyr_of(pcb, "top_5p"), NULL_DID);
}

/* ---- Flatten ---- */

TEST_F(DmlFAclip, flatten_copies_the_panel_and_both_placements)
{
    int panel = add_stp("panel", 2);
    // Each child entity of the panel is marked read before its layers are used.
    for (int k : dml_test_kids(panel))
            dml_table[k].is_read = 1;
    int p_top = lyr_of(panel, "top");
    ASSERT_NE(p_top, NULL_DID);
    int target = NULL_DID, exists = 0;
    ASSERT_EQ(dml__data_lyr_add(panel, "flat", nullptr, 0, &exists, &target), E_OK);
    dml_table[target].is_read = 1;
    // The target's own pad must stay first, ahead of everything flatten appends.
    add(target, dml_test_pad(-5, -5, 100)); /* the target's own */
    add(p_top, dml_test_pad(1, 2, 100));
    add(top, dml_test_line(0, 0, 1000, 0, 200));
    dml_sr_line_struc s = {};
    s.id = pcb;
    s.x = 100000;
    s.y = 200000;
    s.dx = 50000;
    s.nx = 2;
    s.ny = 1;
    // One placement of pcb at (100000, 200000) repeated twice along x with step 50000, giving
    // origins x 100000 and 150000.
    dml_sr_struc sr = {&s, 1};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    // The line from top is copied once per placement, shifted to each origin, and the panel top's
    // own pad comes last. The source layers are not changed.
    ASSERT_EQ(dml__f_lyr_flatten(p_top, target), E_OK);
    std::vector<dml_f_struc> v = live(target);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].f.pad.x, -5);
    /* the nested placements first, the panel's own last */
    EXPECT_EQ(F_TYPE(&v[1]), DML_F_TYPE_LINE);
    EXPECT_EQ(v[1].f.line.xs, 100000);
    EXPECT_EQ(v[1].f.line.xe, 101000);
    EXPECT_EQ(v[1].f.line.ys, 200000);
    EXPECT_EQ(v[2].f.line.xs, 150000);
    EXPECT_EQ(F_TYPE(&v[3]), DML_F_TYPE_PAD);
    EXPECT_EQ(v[3].f.pad.x, 1);
    EXPECT_EQ(live(top).size(), 1u);
}

} // namespace

/* Editing a layer's features: a script of edits on a layer paired with an
 * inverse twin, checked after every step, and the single rules of adding,
 * replacing, cutting and clearing. */
#include "dml_f_fixture.h"

#include <climits>
#include <string>

/* Layer "top" paired by hand with its inverse twin "top_inv". */
class DmlFEdit : public DmlF
{
protected:
    // Inverse twin of top, created and paired in SetUp.
    int twin = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        // The twin starts with one pad in slot 0 that top lacks, so twin slot i + 1 stands for top
        // slot i; check relies on this offset.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top_inv", pcb, 0, &twin), E_OK);
        add_raw(twin, dml_test_pad(0, 0, 1));
        // The pairing is set by hand: stat 1 marks top, stat 2 marks the twin, and each orig_id
        // names the other layer.
        lyr(top)->inv_lyr_stat = 1;
        lyr(top)->inv_lyr_match.orig_id = twin;
        lyr(twin)->inv_lyr_stat = 2;
        lyr(twin)->inv_lyr_match.orig_id = top;
    }

    void TearDown() override
    {
        /* the pairing would delete the twin with its layer */
        if (IS_LYR(top) && lyr(top)->inv_lyr_stat == 1) {
            // Reached only while top still exists and is still paired; the twin-clearing test has
            // already dissolved the pairing.
            lyr(top)->inv_lyr_stat = 0;
            lyr(top)->inv_lyr_match.orig_id = NULL_DID;
        }
        DmlF::TearDown();
    }

    // True when box in lies within box out on all four sides, edges included.
    static bool inside(const mat_limits_struc &in, const mat_limits_struc &out)
    {
        return in.x_min >= out.x_min && in.y_min >= out.y_min && in.x_max <= out.x_max && in.y_max <= out.y_max;
    }

    /* Twin and layer agree slot by slot; counts, bits and limits hold. */
    void check(const char *step)
    {
        SCOPED_TRACE(step);
        const dml_lyr_struc *l = lyr(top), *t = lyr(twin);
        // The twin holds exactly one feature more than top: its extra slot 0.
        ASSERT_EQ(t->num_f, l->num_f + 1);
        int selected = 0;
        for (int i = 0; i < l->num_f; i++) {
            // a and b are matching slots. The x coordinate is read through the pad member whatever
            // the feature type.
            const dml_f_struc *a = DML_LYR_F(l) + i, *b = DML_LYR_F(t) + i + 1;
            EXPECT_EQ(F_IND(a), i);
            EXPECT_EQ(F_IND(b), i + 1);
            EXPECT_EQ(F_TYPE(a), F_TYPE(b)) << i;
            EXPECT_EQ(a->sym, b->sym) << i;
            EXPECT_EQ(a->f.pad.x, b->f.pad.x) << i;
            // The twin holds each feature with the opposite polarity.
            EXPECT_NE(F_POLARITY(a), F_POLARITY(b)) << i;
            EXPECT_EQ(F_DELETE(a), F_DELETE(b)) << i;
            selected += F_SELECT(a);
            // Deleted slots are skipped because deletion does not shrink the limits; every live
            // feature must lie within the stored limits.
            if (!F_DELETE(a)) {
                mat_limits_struc box;
                ASSERT_EQ(dml__f_limits(a, &box), E_OK);
                EXPECT_TRUE(inside(box, l->limits)) << "feature " << i << " outside the stored limits";
            }
        }
        // The stored selection count must equal the selected flags summed over all slots, deleted
        // ones included.
        EXPECT_EQ(l->num_select, selected);
        EXPECT_GE(l->num_select, 0);
    }
};

TEST_F(DmlFEdit, a_script_of_edits_keeps_the_twin_in_step)
{
    int ind = -1;
    // Four pads of size 100 at x = 0, 1000, 2000 and 3000 land in slots 0 to 3.
    for (int i = 0; i < 4; i++) {
        dml_f_struc p = dml_test_pad(i * 1000, 0, 100);
        ASSERT_EQ(dml__f_add(top, &p, &ind, nullptr), E_OK);
        EXPECT_EQ(ind, i);
        EXPECT_EQ(F_POLARITY(&p), 0) << "the caller's polarity is restored";
    }
    check("add");
    dml_f_struc q = dml_test_pad(9000, 0, 100);
    // Adding through the twin also adds to top. The twin already held 1 + 4 = 5 features, so the
    // index returned is 5, while top gets slot 4.
    ASSERT_EQ(dml__f_add(twin, &q, &ind, nullptr), E_OK);
    EXPECT_EQ(ind, 5) << "through the twin: the twin's own index";
    check("add through the twin");

    ASSERT_EQ(dml__f_select(top, 1, 1), E_OK);
    // Deleting slot 1 while it is selected brings num_select back to 0.
    ASSERT_EQ(dml__f_delete(top, 1, 1, 0, nullptr), E_OK);
    check("delete a selected feature");
    EXPECT_EQ(lyr(top)->num_select, 0);
    // Deleting a slot a second time must change nothing.
    ASSERT_EQ(dml__f_delete(top, 1, 1, 0, nullptr), E_OK);
    check("delete a deleted slot");
    mat_limits_struc before = lyr(top)->limits;
    // Twin slot 4 is top slot 3, the pad at x = 3000.
    ASSERT_EQ(dml__f_delete(twin, 4, 1, 0, nullptr), E_OK);
    check("delete through the twin");
    EXPECT_TRUE(lyr(top)->limits.x_max == before.x_max) << "deletion never shrinks the limits";

    /* undeleting regrows limits that were reset meanwhile */
    dml__data_limits_init(&lyr(top)->limits);
    // With the limits reset to empty, undeleting slot 1 (the 100 pad at x = 1000) grows them to
    // x_min 1000 - 50 = 950. The limits are then recomputed so check sees every live feature
    // inside them.
    ASSERT_EQ(dml__f_delete(top, 1, 0, 0, nullptr), E_OK);
    EXPECT_EQ(lyr(top)->limits.x_min, 950);
    ASSERT_EQ(dml__f_lyr_calc_limits(top), E_OK);
    check("undelete");

    ASSERT_EQ(dml__f_select(top, 2, 1), E_OK);
    dml_f_struc r = dml_test_pad(2000, 5000, 300);
    // The index field selects the slot to replace: top slot 2, twin slot 3.
    r.ind = 2;
    ASSERT_EQ(dml__f_replace(top, &r, 0, 0, nullptr), E_OK);
    EXPECT_EQ(F_IND(&r), 2);
    EXPECT_EQ(slot(top, 2)->f.pad.y, 5000);
    EXPECT_EQ(F_SELECT(slot(top, 2)), 1) << "the slot keeps its selection";
    EXPECT_EQ(slot(twin, 3)->f.pad.y, 5000);
    check("replace");

    // Truncating to 2 keeps slots 0 and 1, and check confirms the twin follows.
    ASSERT_EQ(dml__f_lyr_truncate(top, 2), E_OK);
    EXPECT_EQ(lyr(top)->num_f, 2);
    check("truncate");

    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    EXPECT_EQ(lyr(top)->num_f, 0);
    check("clear");
}

TEST_F(DmlFEdit, clearing_the_twin_dissolves_the_pairing_and_leaves_the_layer)
{
    for (int i = 0; i < 3; i++) {
        dml_f_struc p = dml_test_pad(i * 1000, 0, 100);
        ASSERT_EQ(dml__f_add(top, &p, nullptr, nullptr), E_OK);
    }
    // Clearing the twin empties only the twin and resets both stat fields and top's orig_id, so
    // TearDown has no pairing left to undo.
    ASSERT_EQ(dml__f_lyr_clear(twin), E_OK);
    EXPECT_EQ(lyr(twin)->num_f, 0);
    EXPECT_EQ(lyr(top)->num_f, 3);
    EXPECT_EQ(lyr(top)->inv_lyr_stat, 0);
    EXPECT_EQ(lyr(twin)->inv_lyr_stat, 0);
    EXPECT_EQ(lyr(top)->inv_lyr_match.orig_id, NULL_DID);
    dml_f_struc p = dml_test_pad(0, 0, 100);
    ASSERT_EQ(dml__f_add(top, &p, nullptr, nullptr), E_OK);
    EXPECT_EQ(lyr(twin)->num_f, 0) << "no pairing left";
}

TEST_F(DmlF, component_layers_are_not_edited)
{
    // On a layer marked as a component layer, dml__f_add reports E_OK yet stores nothing and
    // leaves the index untouched, hence the -7 sentinel.
    lyr(top)->lyr_comp = LYR_COMP_BOT;
    dml_f_struc p = dml_test_pad(0, 0, 100);
    int ind = -7;
    EXPECT_EQ(dml__f_add(top, &p, &ind, nullptr), E_OK);
    EXPECT_EQ(lyr(top)->num_f, 0);
    EXPECT_EQ(ind, -7);
    // Set back so the rest of the fixture sees an ordinary layer.
    lyr(top)->lyr_comp = LYR_COMP_NONE;
}

TEST_F(DmlF, replacing_keeps_attributes_and_shrinks_a_symbol)
{
    add_raw(sym_lyr, dml_test_pad(0, 0, 100));
    add_raw(sym_lyr, dml_test_pad(5000, 0, 1000));
    F_SET_HAS_ATTR(slot(sym_lyr, 1), 1);
    // x_max 5500 is the 1000 pad at x = 5000 reaching 500 past its centre.
    EXPECT_EQ(lyr(sym_lyr)->limits.x_max, 5500);
    dml_f_struc r = dml_test_pad(100, 0, 100);
    r.ind = 1;
    // Replacing slot 1 with a 100 pad at x = 100 brings the symbol's x_max down to 100 + 50 = 150,
    // and the slot's attribute flag survives.
    ASSERT_EQ(dml__f_replace(sym_lyr, &r, 0, 2, nullptr), E_OK);
    EXPECT_EQ(lyr(sym_lyr)->limits.x_max, 150) << "a symbol's limits are recomputed";
    EXPECT_EQ(F_HAS_ATTR(slot(sym_lyr, 1)), 1);

    add_raw(top, dml_test_pad(5000, 0, 1000));
    r = dml_test_pad(100, 0, 100);
    r.ind = 0;
    // On the step layer the same replacement leaves x_max at 5500, the reach of the pad that was
    // replaced.
    ASSERT_EQ(dml__f_replace(top, &r, 0, 2, nullptr), E_OK);
    EXPECT_EQ(lyr(top)->limits.x_max, 5500) << "a step layer's limits only grow";
}

TEST_F(DmlF, a_refused_replacement_leaves_the_old_feature)
{
    add_raw(top, dml_test_pad(10, 20, 100));
    dml_f_struc r = dml_test_pad(0, 0, 0, DML_F_SYM_SPECIAL);
    r.sym = top; /* not a symbol's layer */
    r.ind = 0;
    testing::internal::CaptureStderr();
    /* validation refuses a special pad whose symbol word is no symbol's layer */
    EXPECT_EQ(dml__f_replace(top, &r, 0, 2, nullptr), DML_F_STATUS_NOT_LYR);
    testing::internal::GetCapturedStderr();
    // The refused replacement leaves slot 0 as it was: a round pad of size 100 at x = 10.
    EXPECT_EQ(F_SYM_TYPE(slot(top, 0)), DML_F_SYM_ROUND);
    EXPECT_EQ(slot(top, 0)->f.pad.x, 10);
    EXPECT_EQ(slot(top, 0)->sym, 100);

    r.sym = sym_lyr;
    ASSERT_EQ(dml__f_replace(top, &r, 0, 2, nullptr), E_OK);
    EXPECT_EQ(slot(top, 0)->sym, sym_lyr);
    // Count taken before the refused add, to show nothing was appended.
    int n = lyr(top)->num_f;
    dml_f_struc bad = r;
    bad.sym = top;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_add(top, &bad, nullptr, nullptr), DML_F_STATUS_NOT_LYR);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lyr(top)->num_f, n) << "a refused record leaves the layer unchanged";
}

TEST_F(DmlF, an_empty_surface_as_replacement_deletes)
{
    add_raw(top, dml_test_pad(10, 20, 100));
    dml_f_struc s;
    std::memset(&s, 0, sizeof(s));
    F_SET_TYPE(&s, DML_F_TYPE_SURFACE);
    // A contour with room allocated but no polygon in it, which makes an empty surface.
    ASSERT_EQ(mat__cont_alloc(2, &s.f.surface.cont, __FILE__, __LINE__), E_OK);
    s.ind = 0;
    // Replacing with the empty surface marks slot 0 deleted and keeps the old pad record in it.
    ASSERT_EQ(dml__f_replace(top, &s, 0, 2, nullptr), E_OK);
    EXPECT_EQ(F_DELETE(slot(top, 0)), 1);
    EXPECT_EQ(F_TYPE(slot(top, 0)), DML_F_TYPE_PAD);
    // The surface record stays with the test and is freed here.
    dml__f_arr_free(&s, 1);
}

TEST_F(DmlF, cutting_and_clearing)
{
    for (int i = 0; i < 3; i++)
        add_raw(top, dml_test_pad(i, 0, 10));
    // Truncating to the current count is allowed and changes nothing. 4 is past the end and is
    // refused with the assertion text checked below.
    ASSERT_EQ(dml__f_lyr_truncate(top, 3), E_OK);
    EXPECT_EQ(lyr(top)->num_f, 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_lyr_truncate(top, 4), DML_F_STATUS_IND);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(IS_BETWEEN(0, ind, lyr->num_f))"), std::string::npos) << err;
    ASSERT_EQ(dml__f_select(top, 2, 1), E_OK);
    // Truncating to 0 releases the array and clears the selection count, even though slot 2 is
    // selected.
    ASSERT_EQ(dml__f_lyr_truncate(top, 0), E_OK);
    EXPECT_EQ(lyr(top)->f, nullptr);
    EXPECT_EQ(lyr(top)->alloc_f, 0);
    EXPECT_EQ(lyr(top)->num_select, 0);

    for (int i = 0; i < 3; i++)
        add_raw(top, dml_test_pad(i, 0, 10));
    ASSERT_EQ(dml__f_select(top, 1, 1), E_OK);
    // Clearing marks the layer as read, empties it, and resets the limits to the empty sentinel
    // with x_min MAXINT.
    dml_table[top].is_read = 0;
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    EXPECT_EQ(dml_table[top].is_read, 1);
    EXPECT_EQ(lyr(top)->num_f, 0);
    EXPECT_EQ(lyr(top)->num_select, 0);
    EXPECT_EQ(lyr(top)->limits.x_min, MAXINT);
    int n = -1;
    ASSERT_EQ(dml__f_count(top, &n), E_OK);
    EXPECT_EQ(n, 0);
}

TEST_F(DmlF, masks_follow_the_grid_as_the_layer_grows)
{
    /* pads spiral outward, so the layer outgrows its fast-find box now and then */
    int regrids = 0;
    mat_limits_struc last_box = lyr(top)->ff_limits;
    for (int i = 0; i < 60; i++) {
        // The radius doubles every four pads, reaching 10000 << 14 at i = 59; the four pads of
        // each radius sit on +x, +y, -x and -y.
        int r = 10000 << (i / 4);
        int x = (i % 4 == 0) ? r : (i % 4 == 2) ? -r : 0, y = (i % 4 == 1) ? r : (i % 4 == 3) ? -r : 0;
        add_raw(top, dml_test_pad(x, y, 100));
        if (i == 30) {
            // Deleting slot 5 midway checks that a deletion also keeps the masks on the current
            // grid.
            ASSERT_EQ(dml__f_delete(top, 5, 1, 2, nullptr), E_OK);
        }
        const dml_lyr_struc *l = lyr(top);
        // Every change of the fast-find box counts as one regrid.
        if (std::memcmp(&last_box, &l->ff_limits, sizeof(last_box)) != 0) {
            regrids++;
            last_box = l->ff_limits;
        }
        // Every slot, deleted ones included, must carry the masks that dml__ff_box_bits gives for
        // its box on the current grid.
        for (int k = 0; k < l->num_f; k++) {
            const dml_f_struc *f = DML_LYR_F(l) + k;
            mat_limits_struc box;
            ASSERT_EQ(dml__f_limits(f, &box), E_OK);
            uint32_t xm = 0, ym = 0;
            ASSERT_EQ(dml__ff_box_bits(&box, &l->ff_limits, l->x_ffb, l->y_ffb, &xm, &ym), E_OK);
            ASSERT_EQ(f->x_mask, xm) << "feature " << k << " after insertion " << i;
            ASSERT_EQ(f->y_mask, ym) << "feature " << k << " after insertion " << i;
        }
    }
    EXPECT_GT(regrids, 1);
    EXPECT_LT(regrids, 30) << "the grid is not set up again on every insertion";
}

TEST_F(DmlF, the_array_check_finds_a_wrong_index)
{
    for (int i = 0; i < 3; i++)
        add_raw(top, dml_test_pad(i, 0, 10));
    EXPECT_EQ(dml__f_lyr_check(top), E_OK);
    // A slot whose stored index differs from its position makes the check fail with the assertion
    // text. The index is then put back so the layer is consistent again.
    slot(top, 1)->ind = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_lyr_check(top), DML_F_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(F_IND (f) == i)"), std::string::npos) << err;
    slot(top, 1)->ind = 1;
}

TEST_F(DmlF, online_record_modes_on_a_board_layer)
{
    // The online modes are exercised on a layer with board context.
    lyr(top)->context = DML_LYR_CONTEXT_BOARD;
    // Bad modes are refused, and the report holds the assertion text shown. Both progress counters
    // are expected to read 1 whatever the status, and net_stat is set when net_mode is 1.
    struct {
        const char *id;
        int drc_mode, net_mode;
        int status;
        const char *report;
    } cases[] = {
        {"area collection", 1, 0, E_OK, nullptr},
        {"net state on", 0, 1, E_OK, nullptr},
        {"bad drc mode", 7, 0, DML_F_STATUS_ARG, "(drc_mode & 0)"},
        {"bad net mode", 0, 5, DML_F_STATUS_ARG, "(net_mode & 0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_online_struc online;
        // Zeroed so every field not set below starts at 0.
        std::memset(&online, 0, sizeof(online));
        online.drc_mode = c.drc_mode;
        online.net_mode = c.net_mode;
        dml_f_struc p = dml_test_pad(0, 0, 100);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_add(top, &p, nullptr, &online), c.status);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(online.progress1, 1);
        EXPECT_EQ(online.progress2, 1);
        if (c.report) {
            EXPECT_NE(err.find(c.report), std::string::npos) << err;
        }
        if (c.net_mode == 1) {
            EXPECT_EQ(online.net_stat, 1);
        }
    }
}

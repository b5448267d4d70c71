/* dml_rout_test.cpp
 *     Rout chains: listing, numbers after a copy, creating, merging,
 *     dissolving, pilot holes, nearest-neighbour and selection order,
 *     reversal, and the compensated tool path through nested steps. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_stp_fixture.h"
#include "dml_rout_seq.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture for the rout tests. It puts the rout attributes on top of the attribute-definition
// fixture, marks the top layer as read, and holds stderr for the whole test so that failed calls
// can be checked against their printed condition.
class DmlRout : public DmlAtrDefs<DmlF>
{
protected:
    // Attribute numbers returned by add_int and add_opt in SetUp; every helper below passes them
    // to the attribute calls, so they are -1 only until SetUp has run.
    int a_chain = -1, a_comp = -1, a_flag = -1, a_feed = -1, a_speed = -1, a_pilot = -1, a_ext = -1;

    // Order matters: the base fixture must exist before attributes can be added, and the job is
    // refreshed only after all seven definitions, before any test adds features.
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_chain = add_int(".rout_chain", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        // Option order fixes the stored values: 0 is none, 1 right and 2 left, which is why the
        // tests pass comp 1 to offset to the right of the travel direction.
        a_comp = add_opt(".comp", {"none", "right", "left"}, 0, DML_ATR_MASK_FEATURE);
        a_flag = add_int(".rout_flag", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        a_feed = add_int(".feed", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        a_speed = add_int(".speed", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        a_pilot = add_int(".pilot_hole", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        // Unlike the others, .extended may go down to -1 and only up to 1000.
        a_ext = add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 1000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        // Each layer the tests write to is marked read in the same way, here and for the bot, out
        // and panel layers below.
        dml_table[top].is_read = 1;
        // Capture stays open for the whole test; a test that reads it early must start a new
        // capture so that TearDown has one to end.
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // Ends the capture opened in SetUp and discards the text, so diagnostics from expected
        // failures do not reach the console.
        testing::internal::GetCapturedStderr();
        DmlAtrDefs<DmlF>::TearDown();
    }

    /* Adds a feature to a layer, in chain num (0: none) with comp and feed. */
    int add(int id, dml_f_struc f, int num = 0, int comp = 0, int feed = 0)
    {
        // Stays -1 unless dml__f_add reports the new slot.
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        // With num 0 the comp and feed arguments are ignored, so an unchained feature reads back 0
        // for all three attributes.
        if (num > 0) {
            // The chain, comp and feed values go into one struct and are written with a single set
            // call on the new index.
            dml_fatr_struc s;
            s.num_val = 0;
            put(&s, a_chain, num);
            put(&s, a_comp, comp);
            put(&s, a_feed, feed);
            EXPECT_EQ(dml__fatr_set_f(id, &s, ind, 0, nullptr), E_OK);
        }
        return ind;
    }

    // Appends one integer value at num_val. The caller must start num_val at 0, as add and the
    // resequence test do.
    static void put(dml_fatr_struc *s, int atr_num, int value)
    {
        s->val[s->num_val].atr_num = atr_num;
        s->val[s->num_val].u.i = value;
        s->num_val++;
    }

    // Reads one attribute of one feature. A feature with no value for it gives 0, so an unchained
    // feature and one explicitly in chain 0 look the same.
    int value(int id, int ind, int atr_num)
    {
        dml_fatr_struc s;
        EXPECT_EQ(dml__fatr_get_f(id, atr_num, ind, &s), E_OK);
        return s.num_val > 0 ? s.val[0].u.i : 0;
    }

    // The layer defaults to top, so most tests pass only the feature index.
    int chain_of(int ind, int id = -1) { return value(id < 0 ? top : id, ind, a_chain); }

    /* A line's points as a vector. */
    std::vector<int> pts(int id, int ind)
    {
        // Pads give their centre as two numbers. Any other type is read through the line fields as
        // start and end, four numbers.
        const dml_f_struc *f = slot(id, ind);
        if (F_TYPE(f) == DML_F_TYPE_PAD)
            return {f->f.pad.x, f->f.pad.y};
        return {f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye};
    }

    std::string ext(int status)
    {
        // Returns the extension text stored for the last status, or an empty string when there is
        // none. The texts checked here name a chain, two chains or a 1-based feature index.
        const char *t = gen__err_ext_get(status);
        return t ? t : "";
    }

    /* The live features of a layer carrying .pilot_hole num. */
    std::vector<int> holes(int num)
    {
        // Scans every slot and skips deleted ones. Because value returns 0 for a missing
        // attribute, holes(0) would also match every feature without a pilot value.
        std::vector<int> out;
        for (int i = 0; i < lyr(top)->num_f; i++)
            if (!F_DELETE(slot(top, i)) && value(top, i, a_pilot) == num)
                out.push_back(i);
        return out;
    }

    // Wraps the vector's storage without copying it, with both the count and the capacity set to
    // its size; the vector must outlive the returned ind_str.
    ind_str list(std::vector<int> &v) { return ind_str{v.data(), (int)v.size(), (int)v.size()}; }
};

// Only a layer with no chains: checks which features are reported as unchained.
TEST_F(DmlRout, listing_without_chains_lists_every_live_feature_unchained)
{
    // Four lines of 50 mil at x = 0, 100, 200 and 300 mil, in slots 0 to 3.
    for (int i = 0; i < 4; i++)
        add(top, dml_test_line(i * MIL * 100, 0, i * MIL * 100 + 50 * MIL, 0, MIL));
    // The pad in slot 4 is marked extended; the expected list below leaves it out.
    int pad = add(top, dml_test_pad(0, 500 * MIL, MIL));
    ASSERT_EQ(dml__fatr_set_extended(top, pad, 1), E_OK);
    // Removes slot 1, as the expected list {0, 2, 3} shows.
    ASSERT_EQ(dml__f_delete(top, 1, 1, 2, nullptr), E_OK);
    dml_rout_chains c;
    ASSERT_EQ(dml__rout_chains_get(top, 0, &c), E_OK);
    EXPECT_EQ(c.num_chain, 0);
    EXPECT_EQ(std::vector<int>(c.unchained.ind, c.unchained.ind + c.unchained.num_ind), (std::vector<int>{0, 2, 3}));
    dml__rout_chains_free(&c);
    // Freeing clears the chain pointer, so a second free or a stray read finds nullptr.
    EXPECT_EQ(c.chain, nullptr);
}

// Three lines of chain 4 with feeds 100, 200 and 100: the record reports 200, the second feature's
// feed, and the tool size is the lines' symbol of 127000.
TEST_F(DmlRout, chain_records_take_feed_from_their_second_feature_and_split_by_size)
{
    add(top, dml_test_line(0, 0, 1000000, 0, 127000), 4, 1, 100);
    add(top, dml_test_line(1000000, 0, 1000000, 1000000, 127000), 4, 1, 200);
    add(top, dml_test_line(1000000, 1000000, 0, 1000000, 127000), 4, 1, 100);
    dml_rout_chain ch;
    int exists = 0;
    ASSERT_EQ(dml__rout_chain_get(top, 4, &ch, &exists), E_OK);
    ASSERT_EQ(exists, 1);
    EXPECT_EQ(ch.ind.num_ind, 3);
    EXPECT_EQ(ch.params.feed, 200);
    EXPECT_EQ(ch.params.comp, 1);
    EXPECT_EQ(ch.params.size, 127000);
    dml__rout_chain_arr_free(&ch, 1);
    // Asking for a chain that does not exist still succeeds and only sets exists to 0.
    ASSERT_EQ(dml__rout_chain_get(top, 7, &ch, &exists), E_OK);
    EXPECT_EQ(exists, 0);

    /* a fourth feature of chain 4 in another size */
    add(top, dml_test_line(0, 1000000, 0, 0, 101600), 4, 1, 100);
    dml_rout_chains c;
    ASSERT_EQ(dml__rout_chains_get(top, 4, &c), E_OK);
    ASSERT_EQ(c.num_chain, 2);
    // The two records come in an order the test does not fix, so only the sum of their sizes is
    // compared.
    EXPECT_EQ(c.chain[0].params.size + c.chain[1].params.size, 127000 + 101600);
    dml__rout_chains_free(&c);
    // A single-chain query on a number that now splits into two records fails with ARG, and the
    // printed condition names the count it needed.
    EXPECT_EQ(dml__rout_chain_get(top, 4, &ch, &exists), DML_ROUT_STATUS_ARG);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(chains.num_chain == 1)"), std::string::npos);
    // Reading the capture ended it, so a new one is started for TearDown.
    testing::internal::CaptureStderr();
}

// Copy from bot to top, where top already has chains 1 to 5.
TEST_F(DmlRout, copied_chains_are_numbered_behind_the_layers_own)
{
    add_lyr(2, {"bot"});
    int bot = lyr_of(pcb, "bot");
    dml_table[bot].is_read = 1;
    for (int n = 1; n <= 5; n++)
        add(top, dml_test_line(0, n * 500000, 400000, n * 500000, 127000), n, 1);
    // Bot has chain 1 of two lines, chain 3 of one line, and an unchained pad.
    add(bot, dml_test_line(0, 0, 400000, 0, 127000), 1, 1);
    add(bot, dml_test_line(400000, 0, 400000, 400000, 127000), 1, 1);
    add(bot, dml_test_line(0, 900000, 400000, 900000, 127000), 3, 1);
    add(bot, dml_test_pad(0, 2000000, 127000));
    dml_fglobal_copy_struc c = {bot, top, DML_F_FIND_ALL, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
    ASSERT_EQ(lyr(top)->num_f, 9);
    std::vector<int> got;
    for (int i = 0; i < 9; i++)
        got.push_back(chain_of(i));
    // Each copied chain is moved past top's highest number 5: bot's 1 becomes 6 for both its
    // lines, 3 becomes 8, and the pad stays unchained at 0.
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 8, 0}));
}

TEST_F(DmlRout, creating_a_chain)
{
    // A line of 400 by 300, so only 500 long, used as the case too short to cut.
    int zero = add(top, dml_test_line(100000, 100000, 100400, 100300, MIL));
    int arc = add(top, ftr_arc(0, 0, 2000000, 0, 1000000, 0, MIL));
    // Of these fields the test checks num 3, size 127000, comp 2 and feed 50; the other two are
    // passed but never checked.
    dml_rout_params p = {3, 127000, 2, 0, 50, 60};
    std::vector<int> v{zero, arc};
    ind_str l = list(v);
    ASSERT_EQ(dml__rout_chain_create(top, &l, &p, 0, -1, 0), E_OK);
    // The short line is left out: no chain, and its 1-mil symbol is kept, while the arc takes the
    // chain's number, comp, feed and size as its symbol.
    EXPECT_EQ(chain_of(zero), 0);
    EXPECT_EQ(slot(top, zero)->sym, MIL);
    EXPECT_EQ(chain_of(arc), 3);
    EXPECT_EQ(value(top, arc, a_comp), 2);
    EXPECT_EQ(value(top, arc, a_feed), 50);
    EXPECT_EQ(slot(top, arc)->sym, 127000);
    /* created chains get no pilot holes */
    EXPECT_TRUE(holes(3).empty());

    /* the number is taken now */
    EXPECT_EQ(dml__rout_chain_create(top, &l, &p, 0, -1, 0), DML_ROUT_STATUS_EXISTS);
    EXPECT_EQ(ext(DML_ROUT_STATUS_EXISTS), "Chain : 3");

    /* a surface in the list stops the creation at it */
    mat_rect_struc r = {{0, 3000000}, 500000, 500000};
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &cont), E_OK);
    ASSERT_EQ(dml__f_add_surface(top, cont), E_OK);
    mat__cont_free(cont);
    int surf = lyr(top)->num_f - 1;
    int line = add(top, dml_test_line(0, 0, 0, 1000000, MIL));
    std::vector<int> v2{line, surf};
    ind_str l2 = list(v2);
    // Each failing case uses a new number so that EXISTS from chain 3 cannot hide the error
    // checked.
    p.num = 4;
    EXPECT_EQ(dml__rout_chain_create(top, &l2, &p, 0, -1, 0), DML_ROUT_STATUS_BAD_F);
    // The reported index is 1-based: slot surf is shown as surf + 1.
    EXPECT_EQ(ext(DML_ROUT_STATUS_BAD_F), "Feature index : " + std::to_string(surf + 1));

    /* only a line too short to cut: no chain */
    std::vector<int> v3{zero};
    ind_str l3 = list(v3);
    p.num = 9;
    EXPECT_EQ(dml__rout_chain_create(top, &l3, &p, 0, -1, 0), DML_ROUT_STATUS_NO_CHAIN);
    EXPECT_EQ(ext(DML_ROUT_STATUS_NO_CHAIN), "Chain : 9");
}

TEST_F(DmlRout, merging_refuses_other_parameters_and_itself)
{
    // Chains 2 and 5 differ only in comp, 1 against 2.
    add(top, dml_test_line(0, 0, 400000, 0, 127000), 2, 1);
    add(top, dml_test_line(0, 500000, 400000, 500000, 127000), 5, 2);
    EXPECT_EQ(dml__rout_chain_merge(top, -1, 2, 5), DML_ROUT_STATUS_DIFFER);
    EXPECT_EQ(ext(DML_ROUT_STATUS_DIFFER), "Chains : 2 & 5");
    EXPECT_EQ(dml__rout_chain_merge(top, -1, 5, 5), DML_ROUT_STATUS_SELF);
    EXPECT_EQ(dml__rout_chain_merge(top, -1, 6, 5), DML_ROUT_STATUS_NO_CHAIN);
    EXPECT_EQ(ext(DML_ROUT_STATUS_NO_CHAIN), "Chain : 6");
    // None of the refused merges changed chain 2.
    EXPECT_EQ(chain_of(0), 2);
}

TEST_F(DmlRout, merged_features_move_through_the_union_of_slots)
{
    // Each case gives the merge position and, for the five chain slots in order, the original
    // index of the feature expected there.
    struct {
        const char *id;
        int after;
        std::vector<int> from; /* the original index now standing in slots 3, 4, 10, 11, 20 */
    } cases[] = {{"behind feature 4", 4, {3, 4, 10, 11, 20}},
                 {"behind feature 3", 3, {3, 10, 11, 4, 20}},
                 {"at the end", -1, {3, 4, 20, 10, 11}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        // Every case starts from an empty layer, because the merge moves features among the slots.
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        /* feature i is a line starting at x = i mm, so that it can be told
         * wherever it stands */
        for (int i = 0; i <= 20; i++) {
            // Chain 5 takes slots 3, 4 and 20, chain 2 takes 10 and 11, and the rest stay
            // unchained.
            int num = (i == 3 || i == 4 || i == 20) ? 5 : (i == 10 || i == 11) ? 2 : 0;
            // The feed is set to i as well, so that a moved feature can be told by its attributes
            // as well as by its x.
            add(top, dml_test_line(i * 400000, 0, i * 400000, 300000, 127000), num, 1, i);
        }
        // Chain 2 is merged into chain 5 behind feature after. For after = 3 the order becomes 3,
        // 10, 11, 4, 20, and for -1 it is appended as 3, 4, 20, 10, 11; in each case the result is
        // written back into the same five slots.
        ASSERT_EQ(dml__rout_chain_merge(top, k.after, 2, 5), E_OK);
        const int slots[5] = {3, 4, 10, 11, 20};
        for (int j = 0; j < 5; j++) {
            EXPECT_EQ(slot(top, slots[j])->f.line.xs, k.from[j] * 400000) << "slot " << slots[j];
            EXPECT_EQ(chain_of(slots[j]), 5);
            /* each feature keeps its own attributes */
            EXPECT_EQ(value(top, slots[j], a_feed), k.from[j]);
        }
        dml_rout_chain ch;
        int exists = 0;
        // After the merge chain 2 no longer exists.
        ASSERT_EQ(dml__rout_chain_get(top, 2, &ch, &exists), E_OK);
        EXPECT_EQ(exists, 0);
    }
}

TEST_F(DmlRout, pilot_holes_mark_every_entry_point)
{
    struct {
        const char *id;
        int gap_x, gap_y;
        int num_holes;
    } cases[] = {{"400 by 300 apart", 400, 300, 1}, {"501 apart in x", 501, 0, 2}, {"touching", 0, 0, 1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        int plunge = -1;
        // Plunge reports 0 for one entry and 1 when the gap from the end point to the next start
        // needs a second one, so it equals the number of holes minus one.
        ASSERT_EQ(dml__rout_plunge(0, 0, k.gap_x, k.gap_y, &plunge), E_OK);
        EXPECT_EQ(plunge, k.num_holes - 1);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add(top, dml_test_line(0, 0, 1000000, 0, 254000), 1, 1);
        // The second line starts gap_x and gap_y away from where the first ends at (1,000,000, 0).
        add(top, dml_test_line(1000000 + k.gap_x, k.gap_y, 1000000 + k.gap_x, 1000000, 254000), 1, 1);
        ASSERT_EQ(dml__rout_holes_add(top, 1, 2 * MIL), E_OK);
        std::vector<int> h = holes(1);
        ASSERT_EQ((int)h.size(), k.num_holes);
        /* the first hole lies at the compensated start: right of +x is -y */
        EXPECT_EQ(pts(top, h[0]), (std::vector<int>{0, -127000}));
        EXPECT_EQ(slot(top, h[0])->sym, 2 * MIL);
        int have = 0, size = 0;
        ASSERT_EQ(dml__rout_holes_get(top, 1, &have, &size), E_OK);
        EXPECT_EQ(have, 1);
        EXPECT_EQ(size, 2 * MIL);
    }
    // Asking for holes on a chain that does not exist fails.
    EXPECT_EQ(dml__rout_holes_add(top, 3, MIL), DML_ROUT_STATUS_NO_CHAIN);
}

TEST_F(DmlRout, merging_a_list_keeps_the_first_chains_holes_only)
{
    add(top, dml_test_line(0, 0, 1000000, 0, 127000), 1, 1);
    add(top, dml_test_line(0, 2000000, 1000000, 2000000, 127000), 2, 1);
    ASSERT_EQ(dml__rout_holes_add(top, 1, MIL), E_OK);
    ASSERT_EQ(dml__rout_holes_add(top, 2, MIL), E_OK);
    int nums[2] = {1, 2};
    // The list is merged into its first number, 1; chain 2's holes go, and the merged chain gets
    // one hole for each line.
    ASSERT_EQ(dml__rout_chains_merge(top, -1, nums, 2), E_OK);
    EXPECT_TRUE(holes(2).empty());
    /* one hole per entry point of the merged chain: both lines are entered
     * from above the material */
    EXPECT_EQ(holes(1).size(), 2u);
    EXPECT_EQ(chain_of(1), 1);
}

TEST_F(DmlRout, dissolving_a_chain)
{
    // Both lines have comp 1 and feed 30, so that clearing them to 0 shows.
    add(top, dml_test_line(0, 0, 1000000, 0, 127000), 1, 1, 30);
    add(top, dml_test_line(1000000, 0, 1000000, 1000000, 127000), 1, 1, 30);
    ASSERT_EQ(dml__rout_holes_add(top, 1, MIL), E_OK);
    // Dissolving clears the chain number, comp and feed, sets the symbol to 101,600, and removes
    // the chain's pilot holes.
    ASSERT_EQ(dml__rout_chain_unchain(top, 1, nullptr), E_OK);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(chain_of(i), 0);
        EXPECT_EQ(value(top, i, a_comp), 0);
        EXPECT_EQ(value(top, i, a_feed), 0);
        EXPECT_EQ(slot(top, i)->sym, 101600);
    }
    EXPECT_TRUE(holes(1).empty());
    // The chain is gone, so a second dissolve fails.
    EXPECT_EQ(dml__rout_chain_unchain(top, 1, nullptr), DML_ROUT_STATUS_NO_CHAIN);
}

/* ---- Order and direction ---- */

TEST_F(DmlRout, nearest_neighbour_order_turns_features_round)
{
    // The feed of each line is its letter's order (a 1, b 2, c 3), so that its slot can be checked
    // after the reorder.
    int a = add(top, dml_test_line(0, 0, 100000, 0, 127000), 1, 1, 1);
    int b = add(top, dml_test_line(200000, 0, 300000, 0, 127000), 1, 1, 2);
    int c = add(top, dml_test_line(100000, 0, 300000, 0, 127000), 1, 1, 3);
    // b is selected first so the test can show that ordering clears every selection.
    ASSERT_EQ(dml__f_select(top, b, 1), E_OK);
    // Starting from a, which ends at 100,000: c starts exactly there and moves into slot b; from
    // c's end at 300,000, b's nearer end is 300,000, so b is reversed and moves into slot c.
    ASSERT_EQ(dml__rout_chain_order(top, 1, 1, nullptr, 0, a, 0), E_OK);
    EXPECT_EQ(pts(top, a), (std::vector<int>{0, 0, 100000, 0}));
    EXPECT_EQ(pts(top, b), (std::vector<int>{100000, 0, 300000, 0}));
    EXPECT_EQ(pts(top, c), (std::vector<int>{300000, 0, 200000, 0}));
    EXPECT_EQ(value(top, b, a_feed), 3);
    EXPECT_EQ(value(top, c, a_feed), 2);
    for (int i : {a, b, c})
        EXPECT_EQ(F_SELECT(slot(top, i)), 0);
}

TEST_F(DmlRout, equal_distances_take_the_lower_index_and_pads_stay)
{
    /* from the pad at the origin, two lines start 1 mm away on either side */
    int p = add(top, dml_test_pad(0, 0, 127000), 1, 1, 1);
    add(top, dml_test_line(0, 400000, 0, 800000, 127000), 1, 1, 2);
    add(top, dml_test_line(0, -400000, 0, -800000, 127000), 1, 1, 3);
    add(top, dml_test_pad(0, 1000000, 127000), 1, 1, 4);
    // From the pad at the origin both line starts are 400,000 away, and the tie goes to slot 1.
    // From its end at 800,000 the second pad is 200,000 away, against 1,200,000 for the other
    // line, so it comes next.
    ASSERT_EQ(dml__rout_chain_order(top, 1, 1, nullptr, 0, -1, 0), E_OK);
    std::vector<int> feeds;
    for (int i = 0; i < 4; i++)
        feeds.push_back(value(top, i, a_feed));
    EXPECT_EQ(feeds, (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(pts(top, p), (std::vector<int>{0, 0}));
    /* the last line is reached from the pad at (0, 1,000,000): its start
     * is the nearer end, so it keeps its direction */
    EXPECT_EQ(pts(top, 3), (std::vector<int>{0, -400000, 0, -800000}));
}

TEST_F(DmlRout, chains_far_apart_can_still_be_ordered)
{
    // The lines are 2e9 apart on each axis; a squared difference of about 4e18 does not fit in a
    // 32-bit int.
    add(top, dml_test_line(-1000000000, -1000000000, -990000000, -1000000000, 127000), 1, 1, 1);
    add(top, dml_test_line(1000000000, 1000000000, 990000000, 1000000000, 127000), 1, 1, 2);
    ASSERT_EQ(dml__rout_chain_order(top, 1, 1, nullptr, 0, -1, 0), E_OK);
    // The second line is reversed to start at 990,000,000, its end nearer the first line's end at
    // -990,000,000.
    EXPECT_EQ(pts(top, 1), (std::vector<int>{990000000, 1000000000, 1000000000, 1000000000}));
}

TEST_F(DmlRout, selection_order)
{
    int a = add(top, dml_test_line(0, 0, 100000, 0, 127000), 1, 1, 1);
    int b = add(top, dml_test_line(500000, 0, 600000, 0, 127000), 1, 1, 2);
    int c = add(top, dml_test_line(300000, 0, 100000, 0, 127000), 1, 1, 3);
    // A line of chain 2, at slot 3, used below as an index that belongs to a different chain.
    add(top, dml_test_line(0, 900000, 100000, 900000, 127000), 2, 1, 9);
    /* a list that is not exactly the chain's features changes nothing */
    for (std::vector<int> bad : {std::vector<int>{a, b}, std::vector<int>{a, b, 3}, std::vector<int>{a, a, b}}) {
        ind_str l = list(bad);
        EXPECT_EQ(dml__rout_chain_order(top, 1, 1, &l, 1, -1, 0), DML_ROUT_STATUS_BAD_F);
        EXPECT_EQ(pts(top, c), (std::vector<int>{300000, 0, 100000, 0}));
    }
    /* selected as b, a, c: b runs toward a, a is turned round, c follows */
    std::vector<int> sel{b, a, c};
    ind_str l = list(sel);
    // The listed order is written into slots 0 to 2, and each feature is turned so that it starts
    // at the end nearer the one before it.
    ASSERT_EQ(dml__rout_chain_order(top, 1, 1, &l, 1, -1, 0), E_OK);
    std::vector<int> feeds{value(top, 0, a_feed), value(top, 1, a_feed), value(top, 2, a_feed)};
    EXPECT_EQ(feeds, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(pts(top, 0), (std::vector<int>{600000, 0, 500000, 0}));
    EXPECT_EQ(pts(top, 1), (std::vector<int>{100000, 0, 0, 0}));
    // c's ends lie at 300,000 and 100,000; from a's end at 0, 100,000 is nearer, so c is turned to
    // start there.
    EXPECT_EQ(pts(top, 2), (std::vector<int>{100000, 0, 300000, 0}));
}

TEST_F(DmlRout, first_direction)
{
    // into ends on l1's start at 0, and from begins at l1's end at 100,000.
    dml_f_struc l1 = dml_test_line(0, 0, 100000, 0, MIL), into = dml_test_line(-100000, 0, 0, 0, MIL),
                from = dml_test_line(100000, 0, 200000, 0, MIL);
    int chng = -1;
    // chng comes back 1 when the other line meets l1 at its start and 0 when it meets l1 at its
    // end.
    ASSERT_EQ(dml__rout_f_first_dir(&l1, &into, &chng), E_OK);
    EXPECT_EQ(chng, 1);
    ASSERT_EQ(dml__rout_f_first_dir(&l1, &from, &chng), E_OK);
    EXPECT_EQ(chng, 0);
}

TEST_F(DmlRout, reversing_five_features)
{
    // Five touching lines from 0 to 5,000,000 with feed i; the pad after them is not in the chain.
    for (int i = 0; i < 5; i++)
        add(top, dml_test_line(i * 1000000, 0, i * 1000000 + 1000000, 0, 127000), 1, 1, i);
    add(top, dml_test_pad(9000000, 0, 127000));
    ASSERT_EQ(dml__rout_holes_add(top, 1, MIL), E_OK);
    // The lines touch end to start, so the chain needs only one pilot hole.
    ASSERT_EQ(holes(1).size(), 1u);
    ASSERT_EQ(dml__rout_chain_reverse(top, 1, nullptr), E_OK);
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        // Slot i now holds the original feature 4 - i, with its feed, and its start and end
        // swapped.
        int from = 4 - i;
        EXPECT_EQ(value(top, i, a_feed), from);
        EXPECT_EQ(pts(top, i), (std::vector<int>{from * 1000000 + 1000000, 0, from * 1000000, 0}));
        EXPECT_EQ(F_SELECT(slot(top, i)), 0);
    }
    /* the one pilot hole moved to the new entry point, right of -x */
    std::vector<int> h = holes(1);
    ASSERT_EQ(h.size(), 1u);
    // The new entry is at x = 5,000,000, offset by half the 127,000 tool, 63,500.
    EXPECT_EQ(pts(top, h[0]), (std::vector<int>{5000000, 63500}));
}

TEST_F(DmlRout, reversing_listed_features_passes_over_other_chains)
{
    for (int i = 0; i < 4; i++)
        add(top, dml_test_line(i * 1000000, 0, i * 1000000 + 1000000, 0, 127000), i == 1 ? 2 : 1, 1, i);
    std::vector<int> v{0, 1, 2};
    ind_str l = list(v);
    // Only listed features of chain 1 are reversed among themselves: slots 0 and 2 swap (feeds 2
    // and 0), slot 1 of chain 2 and the unlisted slot 3 are left as they were.
    ASSERT_EQ(dml__rout_chain_reverse(top, 1, &l), E_OK);
    EXPECT_EQ(value(top, 0, a_feed), 2);
    EXPECT_EQ(value(top, 2, a_feed), 0);
    EXPECT_EQ(pts(top, 1), (std::vector<int>{1000000, 0, 2000000, 0}));
    EXPECT_EQ(pts(top, 3), (std::vector<int>{3000000, 0, 4000000, 0}));
    EXPECT_EQ(dml__rout_chain_reverse(top, 7, nullptr), DML_ROUT_STATUS_NO_CHAIN);
}

TEST_F(DmlRout, reordering_a_features_chain_rebuilds_its_holes)
{
    // Out of order: 0 to 1 mm, 3 to 2 mm, 1 to 2 mm. The gaps of 2 mm and 1 mm between them give
    // three entries, so three holes.
    add(top, dml_test_line(0, 0, 1000000, 0, 127000), 1, 1);
    add(top, dml_test_line(3000000, 0, 2000000, 0, 127000), 1, 1);
    add(top, dml_test_line(1000000, 0, 2000000, 0, 127000), 1, 1);
    ASSERT_EQ(dml__rout_holes_add(top, 1, MIL), E_OK);
    EXPECT_EQ(holes(1).size(), 3u);
    // The chain is found from feature index 2. After the reorder the lines run 0, 1, 2, 3 mm
    // without gaps, and the holes are rebuilt down to one.
    ASSERT_EQ(dml__rout_f_chain_reorder(top, 2), E_OK);
    EXPECT_EQ(pts(top, 1), (std::vector<int>{1000000, 0, 2000000, 0}));
    EXPECT_EQ(pts(top, 2), (std::vector<int>{2000000, 0, 3000000, 0}));
    EXPECT_EQ(holes(1).size(), 1u);
}

TEST_F(DmlRout, renumbering_and_parameters_keep_numbers_unique)
{
    add(top, dml_test_line(0, 0, 1000000, 0, 127000), 1, 1);
    add(top, dml_test_line(1000000, 0, 1000000, 1000000, 127000), 1, 1);
    add(top, dml_test_line(0, 2000000, 1000000, 2000000, 127000), 4, 1);
    ASSERT_EQ(dml__rout_holes_add(top, 1, 2 * MIL), E_OK);
    int max_num = -1;
    ASSERT_EQ(dml__rout_max_num(top, &max_num), E_OK);
    EXPECT_EQ(max_num, 4);
    // Renumbering onto an existing number or from a missing one fails, and the extension names the
    // offending number.
    EXPECT_EQ(dml__rout_chain_renumber(top, 1, 4), DML_ROUT_STATUS_EXISTS);
    EXPECT_EQ(ext(DML_ROUT_STATUS_EXISTS), "Chain : 4");
    EXPECT_EQ(dml__rout_chain_renumber(top, 2, 5), DML_ROUT_STATUS_NO_CHAIN);
    EXPECT_EQ(ext(DML_ROUT_STATUS_NO_CHAIN), "Chain : 2");
    // Renumbering carries the chain's pilot holes with it.
    ASSERT_EQ(dml__rout_chain_renumber(top, 1, 7), E_OK);
    EXPECT_EQ(chain_of(0), 7);
    EXPECT_EQ(chain_of(1), 7);
    EXPECT_EQ(holes(7).size(), 1u);
    EXPECT_TRUE(holes(1).empty());
    // The first field is the new number; 4 is still taken by the third line.
    dml_rout_params p = {4, 254000, 2, 0, 9, 0};
    EXPECT_EQ(dml__rout_chain_set_params(top, 7, &p), DML_ROUT_STATUS_EXISTS);
    p.num = 8;
    // With a free number the whole set is applied: chain 7 becomes 8 and takes the 254,000 size as
    // symbol, comp 2 and feed 9. Its hole keeps its own 2-mil symbol.
    ASSERT_EQ(dml__rout_chain_set_params(top, 7, &p), E_OK);
    EXPECT_EQ(chain_of(0), 8);
    EXPECT_EQ(slot(top, 1)->sym, 254000);
    EXPECT_EQ(value(top, 1, a_comp), 2);
    EXPECT_EQ(value(top, 1, a_feed), 9);
    ASSERT_EQ(holes(8).size(), 1u);
    EXPECT_EQ(slot(top, holes(8)[0])->sym, 2 * MIL);
    dml_rout_params got;
    int serial = -9;
    // serial is the feature's 0-based position in its chain: feature 1 is the second of chain 8.
    ASSERT_EQ(dml__rout_f_serial(top, 1, &got, &serial), E_OK);
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(got.num, 8);
    // Changes comp on a single feature, the line of chain 4.
    ASSERT_EQ(dml__rout_f_set_comp(top, 2, 1), E_OK);
    EXPECT_EQ(value(top, 2, a_comp), 1);
    int lists[2] = {8, 4};
    // Rebuilding builds holes for chain 4, which had none, at 3 mil.
    ASSERT_EQ(dml__rout_holes_rebuild(top, lists, 2, 3 * MIL), E_OK);
    EXPECT_EQ(holes(4).size(), 1u);
    ASSERT_EQ(dml__rout_holes_delete_list(top, lists, 2), E_OK);
    EXPECT_TRUE(holes(4).empty());
    EXPECT_TRUE(holes(8).empty());
    // An empty list of chains is refused.
    EXPECT_EQ(dml__rout_holes_delete_list(top, lists, 0), DML_ROUT_STATUS_ARG);
}

TEST_F(DmlRout, features_added_behind_a_chain_feature)
{
    int a = add(top, dml_test_line(0, 0, 100000, 0, 127000), 3, 1, 5);
    int b = add(top, dml_test_line(100000, 0, 200000, 0, 127000), 3, 1, 5);
    // An unchained 1-mil line, to be added to chain 3.
    int c = add(top, dml_test_line(200000, 0, 300000, 0, MIL));
    std::vector<int> v = {c};
    ind_str l = list(v);
    EXPECT_EQ(dml__rout_chain_add_f(top, &l, 9, -1), DML_ROUT_STATUS_NO_CHAIN);
    // The line is added behind b and takes the chain's number and its 127,000 size as symbol.
    ASSERT_EQ(dml__rout_chain_add_f(top, &l, 3, b), E_OK);
    EXPECT_EQ(chain_of(a), 3);
    EXPECT_EQ(chain_of(c), 3);
    EXPECT_EQ(slot(top, c)->sym, 127000);
    int max_num = 0;
    ASSERT_EQ(dml__rout_max_num(top, &max_num), E_OK);
    // The highest number stays 3; no new chain is made.
    EXPECT_EQ(max_num, 3);
}

TEST_F(DmlRout, an_outside_sequence_reorders_or_dissolves_chains)
{
    /* chain 1: three lines; chain 2: two lines */
    add(top, dml_test_line(0, 0, 100000, 0, 127000), 1);
    add(top, dml_test_line(100000, 0, 200000, 0, 127000), 1);
    add(top, dml_test_line(200000, 0, 300000, 0, 127000), 1);
    add(top, dml_test_line(0, 900000, 100000, 900000, 127000), 2);
    add(top, dml_test_line(100000, 900000, 200000, 900000, 127000), 2);
    // Each case is a sequence of feature, chain and position triples, the expected status, the
    // start x of slots 0 to 4, and the chain numbers then found in slots 0 and 3.
    struct {
        const char *id;
        std::vector<dml_rout_seq_struc> seq;
        int status;
        std::vector<int> first_xs; /* the start x of slots 0 to 4 */
        int chain_of_0, chain_of_3;
    } cases[] = {
        {"both reversed", {{2, 1, 1}, {1, 1, 2}, {0, 1, 3}, {4, 2, 10}, {3, 2, 20}}, E_OK,
         {200000, 100000, 0, 100000, 0}, 1, 2},
        {"two of three", {{2, 1, 1}, {1, 1, 2}, {4, 2, 10}, {3, 2, 20}}, E_OK, {0, 100000, 200000, 100000, 0}, 0,
         2},
        {"a feature outside the chain", {{3, 1, 1}, {1, 1, 2}, {0, 1, 3}}, DML_ROUT_STATUS_BAD_F,
         {0, 100000, 200000, 0, 100000}, 1, 2},
        {"a missing chain", {{0, 6, 1}}, DML_ROUT_STATUS_NO_CHAIN, {0, 100000, 200000, 0, 100000}, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        /* back to the layer as made */
        for (int i = 0; i < 5; i++) {
            dml_f_struc f = *slot(top, i);
            int y = i < 3 ? 0 : 900000;
            int k = i < 3 ? i : i - 3;
            f.f.line = {k * 100000, y, k * 100000 + 100000, y};
            // Replace works on the index stored in the feature, so it is set to the slot being
            // restored.
            F_IND(&f) = i;
            ASSERT_EQ(dml__f_replace(top, &f, 0, 2, nullptr), E_OK);
            dml_fatr_struc s;
            s.num_val = 0;
            put(&s, a_chain, i < 3 ? 1 : 2);
            ASSERT_EQ(dml__fatr_set_f(top, &s, i, 0, nullptr), E_OK);
        }
        // In "two of three" chain 1 lists only two of its three features, so it is dissolved and
        // left in place while chain 2 is still reordered. A feature of another chain, or a missing
        // chain, changes nothing at all.
        EXPECT_EQ(dml__rout_chains_resequence(top, c.seq.data(), (int)c.seq.size()), c.status);
        std::vector<int> xs;
        for (int i = 0; i < 5; i++)
            xs.push_back(slot(top, i)->f.line.xs);
        EXPECT_EQ(xs, c.first_xs);
        EXPECT_EQ(chain_of(0), c.chain_of_0);
        EXPECT_EQ(chain_of(3), c.chain_of_3);
    }
}

TEST_F(DmlRout, a_chosen_feature_becomes_first)
{
    add(top, dml_test_line(0, 0, 100000, 0, 127000), 1);
    add(top, dml_test_line(200000, 0, 300000, 0, 127000), 1);
    add(top, dml_test_line(100000, 0, 200000, 0, 127000), 1);
    // Line of chain 2 in slot 3, used to show a list with nothing from chain 1.
    int other = add(top, dml_test_line(0, 900000, 100000, 900000, 127000), 2);
    std::vector<int> none = {other};
    ind_str l = list(none);
    // A list with no feature of the chain is refused, and the extension names the chain.
    EXPECT_EQ(dml__rout_chain_set_first(top, &l, 1, 0), DML_ROUT_STATUS_NOT_IN);
    EXPECT_EQ(ext(DML_ROUT_STATUS_NOT_IN), "Chain : 1");
    EXPECT_EQ(dml__rout_chain_set_first(top, &l, 5, 0), DML_ROUT_STATUS_NO_CHAIN);
    std::vector<int> pick = {other, 1};
    l = list(pick);
    // The first listed feature of chain 1 is slot 1, 200,000 to 300,000, and the last argument has
    // it reversed.
    ASSERT_EQ(dml__rout_chain_set_first(top, &l, 1, 1), E_OK);
    /* the reversed line from 300,000 runs first, then the nearest ones */
    EXPECT_EQ(pts(top, 0), (std::vector<int>{300000, 0, 200000, 0}));
    EXPECT_EQ(pts(top, 1), (std::vector<int>{200000, 0, 100000, 0}));
    EXPECT_EQ(pts(top, 2), (std::vector<int>{100000, 0, 0, 0}));
    // A plain reorder afterwards keeps the chosen first line in slot 0.
    ASSERT_EQ(dml__rout_chain_reorder(top, 1), E_OK);
    EXPECT_EQ(pts(top, 0), (std::vector<int>{300000, 0, 200000, 0}));
}

TEST_F(DmlRout, mirroring_a_layer_reverses_its_touched_chains)
{
    struct {
        const char *id;
        int mirror;
        // by_change applies the move through the change call, otherwise through a transform.
        bool by_change;
    } cases[] = {{"transform, mirror", 1, false},
                 {"transform, no mirror", 0, false},
                 {"change, mirror", 1, true},
                 {"change, no mirror", 0, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        /* features 0 and 1 in chain 1, 2 in chain 2, 3 in none; chained
         * feature i has feed i */
        for (int i = 0; i < 4; i++)
            add(top, dml_test_line(i * 1000000, 0, i * 1000000 + 500000, 0, 127000), i < 2 ? 1 : i == 2 ? 2 : 0, 1,
                i);
        int count = -1;
        if (k.by_change) {
            dml_f_change_struc ch;
            std::memset(&ch, 0, sizeof(ch));
            // Without mirror the change is a 180-degree rotation, which keeps the chains' order as
            // the feeds below show.
            ch.flags = k.mirror ? DML_F_CHANGE_MIRROR : DML_F_CHANGE_ROTATE;
            ch.angle = 180;
            ASSERT_EQ(dml__fglobal_change(top, DML_F_FIND_ALL, nullptr, &ch, &count, nullptr), E_OK);
        } else {
            mat_trans_struc t;
            std::memset(&t, 0, sizeof(t));
            t.mirror = k.mirror;
            // The transform also shifts by 10 in x, so it is a change even without a mirror.
            t.offset = {10, 0};
            ASSERT_EQ(dml__fglobal_transform(top, DML_F_FIND_ALL, nullptr, &t, &count, nullptr), E_OK);
        }
        // All four features were touched in every case.
        EXPECT_EQ(count, 4);
        std::vector<int> feeds;
        for (int i = 0; i < 4; i++)
            feeds.push_back(value(top, i, a_feed));
        // The mirror reverses chain 1, so its two features swap slots and feeds (1, 0). Chain 2
        // has a single feature, and slot 3 reads 0 because unchained features get no feed.
        EXPECT_EQ(feeds, k.mirror ? (std::vector<int>{1, 0, 2, 0}) : (std::vector<int>{0, 1, 2, 0}));
        if (k.mirror) {
            /* the mirror turned every line to run in -x; the chains' lines
             * were turned back, the loose line was not */
            for (int i = 0; i < 3; i++)
                EXPECT_LT(slot(top, i)->f.line.xs, slot(top, i)->f.line.xe) << i;
            EXPECT_GT(slot(top, 3)->f.line.xs, slot(top, 3)->f.line.xe);
        }
    }
}

/* ---- Compensation ---- */

class DmlRoutComp : public DmlRout
{
protected:
    // Layer that takes the compensated output; a compensation into the source layer itself is
    // refused.
    int out = NULL_DID;

    void SetUp() override
    {
        DmlRout::SetUp();
        // Adds the out layer and marks it read, in the same way the base fixture does for top.
        add_lyr(2, {"out"});
        out = lyr_of(pcb, "out");
        dml_table[out].is_read = 1;
    }

    // Collects the points of every live feature of a layer in slot order, so whole outputs can be
    // compared at once.
    std::vector<std::vector<int>> lines(int id)
    {
        std::vector<std::vector<int>> v;
        for (int i = 0; i < lyr(id)->num_f; i++)
            if (!F_DELETE(slot(id, i)))
                v.push_back(pts(id, i));
        return v;
    }
};

TEST_F(DmlRoutComp, a_square_is_offset_and_joined_at_three_corners)
{
    // H is half the 254,000 tool size, the distance each line is offset.
    const int S = 2540000, H = 127000;
    add(top, dml_test_line(0, 0, S, 0, 2 * H), 1, 1);
    add(top, dml_test_line(S, 0, S, S, 2 * H), 1, 1);
    add(top, dml_test_line(S, S, 0, S, 2 * H), 1, 1);
    add(top, dml_test_line(0, S, 0, 0, 2 * H), 1, 1);
    // Compensating right of travel round a counter-clockwise square puts each side H outside it.
    // The first three corners are joined at (S + H, -H) and the like, while the first start and
    // the last end stay unjoined at (0, -H) and (-H, 0).
    ASSERT_EQ(dml__rout_compensate(top, out, 0, 1, 1), E_OK);
    std::vector<std::vector<int>> want = {{0, -H, S + H, -H},
                                          {S + H, -H, S + H, S + H},
                                          {S + H, S + H, -H, S + H},
                                          {-H, S + H, -H, 0}};
    EXPECT_EQ(lines(out), want);
    // Output into the source layer is refused with SAME_LYR, and neither layer gains features.
    EXPECT_EQ(dml__rout_compensate(top, top, 0, 1, 1), DML_ROUT_STATUS_SAME_LYR);
    EXPECT_EQ(lyr(top)->num_f, 4);
    EXPECT_EQ(lines(out).size(), 4u);
}

TEST_F(DmlRoutComp, joins_and_their_exceptions)
{
    const int H = 127000;
    struct {
        const char *id;
        dml_f_struc first, second;
        int comp2;
        std::vector<std::vector<int>> want;
    } cases[] = {
        {"straight on", dml_test_line(0, 0, 1000000, 0, 2 * H), dml_test_line(1000000, 0, 2000000, 3000, 2 * H), 1,
         {{0, -H, 1000000, -H}, {1000380, -126999, 2000380, -123999}}},
        {"other compensation", dml_test_line(0, 0, 1000000, 0, 2 * H),
         dml_test_line(1000000, 0, 1000000, 1000000, 2 * H), 2, {{0, -H, 1000000, -H}, {1000000 - H, 0, 1000000 - H, 1000000}}},
        {"600 apart", dml_test_line(0, 0, 1000000, 0, 2 * H), dml_test_line(1000600, 0, 1000600, 1000000, 2 * H), 1,
         {{0, -H, 1000000, -H}, {1000600 + H, 0, 1000600 + H, 1000000}}},
        {"a short line is dropped", dml_test_line(0, 0, 1000000, 0, 2 * H), dml_test_line(1000000, 0, 1000300, 200, 2 * H),
         1, {{0, -H, 1000000, -H}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add(top, k.first, 1, 1);
        add(top, k.second, 1, k.comp2);
        ASSERT_EQ(dml__rout_compensate(top, out, 0, 1, 0), E_OK);
        auto got = lines(out);
        ASSERT_EQ(got.size(), k.want.size());
        // A tolerance of 1 allows for rounding of the slanted offsets.
        for (size_t i = 0; i < got.size(); i++)
            for (size_t j = 0; j < got[i].size(); j++)
                EXPECT_NEAR(got[i][j], k.want[i][j], 1) << i << " " << j;
    }
}

TEST_F(DmlRoutComp, a_line_meets_an_arc_on_its_offset_circle)
{
    /* +x, then a clockwise half circle about (2,000,000, 0) turning up:
     * the tool on the right runs inside the arc at radius 1,000,000 - h */
    const int H = 127000;
    add(top, dml_test_line(0, 0, 1000000, 0, 2 * H), 1, 1);
    // ftr_arc takes start, end, centre and size here; the trailing 1 is taken to be clockwise, as
    // the comment above says.
    add(top, ftr_arc(1000000, 0, 3000000, 0, 2000000, 0, 2 * H, 1), 1, 1);
    ASSERT_EQ(dml__rout_compensate(top, out, 0, 1, 1), E_OK);
    ASSERT_EQ(lyr(out)->num_f, 2);
    // Where the offset line y = -H meets the circle of radius 873,000: 2,000,000 - sqrt(873,000² -
    // 127,000²), about 1,136,287.
    int x = (int)(2000000 - std::sqrt((1000000.0 - H) * (1000000.0 - H) - (double)H * H));
    EXPECT_EQ(pts(out, 0), (std::vector<int>{0, -H, x, -H}));
    EXPECT_EQ(F_TYPE(slot(out, 1)), DML_F_TYPE_ARC);
    EXPECT_EQ(slot(out, 1)->f.arc.xs, x);
    EXPECT_EQ(slot(out, 1)->f.arc.ys, -H);
    // The arc's end moves inward along the radius from 3,000,000 to 3,000,000 - H.
    EXPECT_EQ(slot(out, 1)->f.arc.xe, 3000000 - H);
}

TEST_F(DmlRoutComp, an_arc_offset_onto_its_centre_becomes_a_line)
{
    /* ccw half circle of radius 127,050 with the tool left of it: inside */
    add(top, ftr_arc(127050, 0, -127050, 0, 0, 0, 254000), 1, 2);
    // Offset inward by 127,000, the radius of 127,050 leaves only 50, and the output is a straight
    // line between the two offset ends.
    ASSERT_EQ(dml__rout_compensate(top, out, 0, 1, 1), E_OK);
    ASSERT_EQ(lyr(out)->num_f, 1);
    EXPECT_EQ(F_TYPE(slot(out, 0)), DML_F_TYPE_LINE);
    EXPECT_EQ(pts(out, 0), (std::vector<int>{50, 0, -50, 0}));
    /* right of it: the radius grows */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    add(top, ftr_arc(127050, 0, -127050, 0, 0, 0, 254000), 1, 1);
    ASSERT_EQ(dml__rout_compensate(top, out, 0, 1, 1), E_OK);
    ASSERT_EQ(lyr(out)->num_f, 1);
    EXPECT_EQ(F_TYPE(slot(out, 0)), DML_F_TYPE_ARC);
    // Offset outward the radius becomes 127,050 + 127,000 = 254,050.
    EXPECT_EQ(slot(out, 0)->f.arc.xs, 254050);
}

TEST_F(DmlRoutComp, a_panel_compensates_each_repeat_of_the_board)
{
    // Panel step whose step-repeat places the board twice; the expected output shows copies at x =
    // 0 and x = 10,000,000.
    int panel = add_stp("panel", 2);
    int ptop = lyr_of(panel, "top");
    dml_table[ptop].is_read = 1;
    int pout = lyr_of(panel, "out");
    dml_table[pout].is_read = 1;
    dml_sr_line_struc s = dml_test_sr(pcb, 0, 0, 10000000, 0, 2, 1);
    ASSERT_EQ(dml__stp_sr_insert(panel, &s, -1), E_OK);
    add(top, dml_test_line(0, 0, 1000000, 0, 254000), 1, 1);
    // The board's pad is not in a chain, so its copies keep their place uncompensated.
    add(top, dml_test_pad(0, 5000000, 100000));
    add(ptop, dml_test_line(0, -2000000, 1000000, -2000000, 254000), 1, 1);
    // With the step-repeat flag set, the panel's own line comes first, then each repeat's board
    // features in turn. The board line offset to y = -127,000 appears shifted by the repeat
    // offset.
    ASSERT_EQ(dml__rout_compensate(ptop, pout, 1, 1, 1), E_OK);
    std::vector<std::vector<int>> want = {{0, -2127000, 1000000, -2127000},
                                          {0, -127000, 1000000, -127000},
                                          {0, 5000000},
                                          {10000000, -127000, 11000000, -127000},
                                          {10000000, 5000000}};
    EXPECT_EQ(lines(pout), want);
    // With the flag off only the panel's own chain is compensated, and the output replaces the
    // earlier one.
    ASSERT_EQ(dml__rout_compensate(ptop, pout, 0, 1, 1), E_OK);
    EXPECT_EQ(lines(pout), (std::vector<std::vector<int>>{{0, -2127000, 1000000, -2127000}}));
}

} // namespace

/* SMD construction, groups into families: members added to the pad sort in
 * rotations, and groups pruned of what a first family pass took. */
#include "dml_f_fixture.h"
#include "dml_smd_fc_layer.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Fixture adding a sort descriptor to DmlF; TearDown closes it only when a test left it open.
class DmlSmdFamilies : public DmlF
{
protected:
    // Holds -1 while no sort is open. Tests store the descriptor here so TearDown closes it even
    // when an ASSERT returns early; a test that closes the sort itself must reset this to -1.
    int sortd = -1;
    void TearDown() override
    {
        if (sortd >= 0)
            mat__sort_close(sortd);
        DmlF::TearDown();
    }
    // Adds a round line to layer top, 2 mils wide by default, and returns the feature index that
    // add_raw gives back.
    int line(int xs, int ys, int xe, int ye, int w = 2 * MIL) { return add_raw(top, dml_test_line(xs, ys, xe, ye, w)); }
};

TEST_F(DmlSmdFamilies, rotations_turn_the_member_about_the_origin)
{
    /* one group of a horizontal stroke added in each rotation, and the
     * stroke turned by hand as ungrouped pads */
    int nf = line(10 * MIL, 0, 30 * MIL, 0);
    ASSERT_EQ(mat__sort_open(&sortd), E_OK);
    // Group g is added with rots[g], so groups 0 to 3 hold the four rotations in order. The parity
    // check below depends on this order: even groups are the horizontal samples and odd groups the
    // vertical ones.
    const int rots[4] = {1, 2, 4, 8};
    for (int g = 0; g < 4; g++)
        ASSERT_EQ(dml__smd_sort_add_feature(top, nullptr, nf, rots[g], g, 2540, sortd), E_OK);
    /* the turned strokes as ungrouped pads */
    dml_f_struc turned[4] = {dml_test_line(10 * MIL, 0, 30 * MIL, 0, 2 * MIL),
                             dml_test_line(0, 10 * MIL, 0, 30 * MIL, 2 * MIL),
                             dml_test_line(-10 * MIL, 0, -30 * MIL, 0, 2 * MIL),
                             dml_test_line(0, -10 * MIL, 0, -30 * MIL, 2 * MIL)};
    for (int i = 0; i < 4; i++) {
        // Ungrouped pads are known by their ind, so the keys read back from the families must fall
        // in 100..103.
        turned[i].ind = 100 + i;
        ASSERT_EQ(dml__smd_sort_add_feature(top, &turned[i], -1, 1, MAT_SORT_NO_GROUP, 2540, sortd), E_OK);
    }
    mat_sort_family_struc *fam = nullptr;
    int num = 0;
    ASSERT_EQ(mat__sort_families(sortd, 2540, 2540, 0, &fam, &num, 0), E_OK);
    // Four families are expected, and the loop below indexes fam[g] by group number on that basis.
    ASSERT_EQ(num, 4);
    /* a line turned half a turn is the same line: the horizontal strokes
     * (100, 102) are matched by the samples of 0 and 180 degrees, the
     * vertical ones (101, 103) by those of 90 and 270 */
    std::vector<int> keyed_by(4, -1);
    for (int g = 0; g < 4; g++)
        for (int k = 0; k < fam[g].num_groups; k++)
            for (int m = 0; m < fam[g].groups[k].num_keys; m++) {
                int key = fam[g].groups[k].keys[m];
                ASSERT_TRUE(key >= 100 && key < 104) << key;
                // A later match overwrites an earlier one, so a key found in two families keeps
                // the last family index.
                keyed_by[(size_t)(key - 100)] = g;
            }
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        ASSERT_GE(keyed_by[(size_t)i], 0);
        // For example, key 101 (i = 1, the vertical stroke) must land in family 1 or 3.
        EXPECT_EQ(keyed_by[(size_t)i] % 2, i % 2);
    }
    mat__sort_free_families(&fam, &num);
}

TEST_F(DmlSmdFamilies, unknown_rotation_fails)
{
    int nf = line(0, 0, 20 * MIL, 0);
    ASSERT_EQ(mat__sort_open(&sortd), E_OK);
    report_capture cap;
    // None of 3, 0 or 16 is among the rotation values used above; each call must fail with
    // DML_SMD_STATUS_ARG.
    for (int rot : {3, 0, 16}) {
        SCOPED_TRACE(rot);
        EXPECT_EQ(dml__smd_sort_add_feature(top, nullptr, nf, rot, 0, 2540, sortd), DML_SMD_STATUS_ARG);
    }
    // report_capture gathers the reports raised while it lives, and the failed check is matched by
    // its text.
    EXPECT_TRUE(cap.has("(rotation != rotation)"));
}

TEST_F(DmlSmdFamilies, prune_takes_family_keys_out)
{
    std::vector<int> a, b;
    // Group a is four 40-mil strokes at y = 0, 1.5, 3 and 4.5 mils; group b below is three strokes
    // 100 mils to the right at the same heights.
    for (int i = 0; i < 4; i++)
        a.push_back(line(0, i * 15 * MIL / 10, 40 * MIL, i * 15 * MIL / 10));
    for (int i = 0; i < 3; i++)
        b.push_back(line(100 * MIL, i * 15 * MIL / 10, 140 * MIL, i * 15 * MIL / 10));
    gen_ind_list_struc groups[2];
    // Zeroed before init so each list starts from a known empty struct.
    std::memset(groups, 0, sizeof(groups));
    for (int g = 0; g < 2; g++) {
        ASSERT_EQ(gen__sort_ind_list_init(&groups[g], 8, 8), E_OK);
        for (int nf : g ? b : a)
            ASSERT_EQ(gen__sort_ind_list_add(&groups[g], nf), E_OK);
    }
    /* one family whose group took all of group a and one member of b */
    int32_t keys[5] = {a[0], a[1], a[2], a[3], b[0]};
    // A hand-built family on stack storage: one group keyed by all of a plus b[0]. It is never
    // passed to mat__sort_free_families.
    mat_sort_group_struc fg = {};
    fg.keys = keys;
    fg.num_keys = 5;
    mat_sort_family_struc fam = {};
    fam.groups = &fg;
    fam.num_groups = 1;
    int f_count = 0;
    // The number of features on top (7 here) is the bound every family key is checked against.
    ASSERT_EQ(dml__f_num_f(top, &f_count), E_OK);
    struct prune_case {
        const char *id;
        // b_left is how many members of b each case expects after pruning. At limits of 2 mils and
        // a count of 2, b[1] and b[2] stay. Raising the count to 3 or the side to 10 mils empties
        // b.
        int min_side, min_count, b_left;
    } cases[] = {
        {"two_left", 2 * MIL, 2, 2},
        {"too_few_left", 2 * MIL, 3, 0},
        {"too_low_left", 10 * MIL, 2, 0},
    };
    for (const prune_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case prunes a fresh copy, so one case's removals never reach the next case or the
        // bounds check at the end.
        gen_ind_list_struc copy[2];
        std::memset(copy, 0, sizeof(copy));
        for (int g = 0; g < 2; g++)
            ASSERT_EQ(gen__sort_ind_list_copy(&groups[g], &copy[g]), E_OK);
        ASSERT_EQ(dml__smd_groups_prune(top, copy, 2, &fam, 1, c.min_side, c.min_count, f_count), E_OK);
        // Every member of a is a family key, so a empties in every case.
        EXPECT_EQ(copy[0].num, 0);
        EXPECT_EQ(copy[1].num, c.b_left);
        if (c.b_left) {
            // The members left keep their order: b[1] before b[2].
            EXPECT_EQ(copy[1].ind[0], b[1]);
            EXPECT_EQ(copy[1].ind[1], b[2]);
        }
        // The last argument is 0 here, for this stack array, and 1 below for the groups that
        // dml__smd_selected_groups returned.
        dml__smd_group_list_free(copy, 2, 0);
    }
    // A key equal to f_count is one past the last feature index, so the prune must fail with
    // DML_SMD_STATUS_ARG.
    int32_t bad = f_count;
    fg.keys = &bad;
    fg.num_keys = 1;
    report_capture cap;
    EXPECT_EQ(dml__smd_groups_prune(top, groups, 2, &fam, 1, 0, 0, f_count), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("IS_BOUNDED(nf, f_count)"));
    dml__smd_group_list_free(groups, 2, 0);
}

} // namespace

namespace
{

TEST_F(DmlSmdFamilies, selected_features_split_into_connected_groups)
{
    // The scope installs the test connectivity layer for this test and removes it when the test
    // ends.
    smd_fc_scope fc;
    /* two touching strokes, a lone pad far away, a negative stroke touching
     * the pair (it joins them), in a list in no particular order */
    int a = line(0, 0, 40 * MIL, 0);
    // b lies 1.5 mils above a, and with 2-mil widths the two strokes overlap.
    int b = line(0, 15 * MIL / 10, 40 * MIL, 15 * MIL / 10);
    int p = add_raw(top, dml_test_pad(500 * MIL, 0, 20 * MIL));
    // A vertical stroke at x = 20 mils, running from 10 mils below up to a's centre line, so it
    // touches a.
    dml_f_struc neg = dml_test_line(20 * MIL, -10 * MIL, 20 * MIL, 0, 2 * MIL);
    F_SET_POLARITY(&neg, 1);
    int n = add_raw(top, neg);
    // other is left off the list and must appear in no group.
    int other = line(900 * MIL, 0, 940 * MIL, 0); /* not listed */
    (void)other;
    gen_ind_list_struc list;
    std::memset(&list, 0, sizeof(list));
    ASSERT_EQ(gen__sort_ind_list_init(&list, 100, 10), E_OK);
    // The list order is p, a, n, b. Members and groups are sorted before comparing, so output
    // order does not matter.
    for (int nf : {p, a, n, b})
        ASSERT_EQ(gen__sort_ind_list_add(&list, nf), E_OK);
    gen_ind_list_struc *groups = nullptr;
    int num = 0;
    ASSERT_EQ(dml__smd_selected_groups(top, &list, &groups, &num), E_OK);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < num; i++) {
        std::vector<int> g(groups[i].ind, groups[i].ind + groups[i].num);
        std::sort(g.begin(), g.end());
        got.push_back(g);
    }
    std::sort(got.begin(), got.end());
    std::vector<std::vector<int>> want = {{a, b, n}, {p}};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    dml__smd_group_list_free(groups, num, 1);

    // The same list reused with no members must give zero groups and a null array.
    list.num = 0; /* an empty list: no groups */
    ASSERT_EQ(dml__smd_selected_groups(top, &list, &groups, &num), E_OK);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(groups, nullptr);
    gen__sort_ind_list_free(&list);
}

TEST_F(DmlSmdFamilies, special_pad_counts_only_as_one_feature)
{
    /* a pad drawn with a symbol of one feature, then of two */
    struct special_case {
        const char *id;
        int features, families;
    } cases[] = {{"one_feature", 1, 1}, {"two_features", 2, 0}};
    for (const special_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Both layers are cleared so the previous case's symbol features and pad do not carry
        // over.
        ASSERT_EQ(dml__f_lyr_clear(sym_lyr), E_OK);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        for (int i = 0; i < c.features; i++)
            add_raw(sym_lyr, dml_test_pad(i * 30 * MIL, 0, 10 * MIL));
        int nf = add_raw(top, dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL));
        ASSERT_EQ(mat__sort_open(&sortd), E_OK);
        ASSERT_EQ(dml__smd_sort_add_feature(top, nullptr, nf, 1, 0, 2540, sortd), E_OK);
        dml_f_struc single = dml_test_pad(0, 0, 10 * MIL);
        single.ind = 50;
        ASSERT_EQ(dml__smd_sort_add_feature(top, &single, -1, 1, MAT_SORT_NO_GROUP, 2540, sortd), E_OK);
        mat_sort_family_struc *fam = nullptr;
        int num = 0;
        ASSERT_EQ(mat__sort_families(sortd, 1270, 2540, 0, &fam, &num, 0), E_OK);
        EXPECT_EQ(num, c.families);
        mat__sort_free_families(&fam, &num);
        // Closed and reset every round, so the next round opens its own sort and TearDown does not
        // close it twice.
        mat__sort_close(sortd);
        sortd = -1;
    }
}

} // namespace

/* SMD construction, candidate groups: rectangle groups and net groups of a
 * layer read through the test connectivity layer, the sample grid and the
 * net bit array. */
#include "dml_f_fixture.h"
#include "dml_smd_fc_layer.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

TEST(dml_smd_grid_points, clamps_cross_on_a_narrow_box)
{
    // The box is 30000 wide, so the fractions ±0.48 of the width would put points at 600 and
    // 29400. Instead they come out 5320 either side of the centre 15000: the side points are
    // pulled inward on a narrow box.
    mat_limits_struc box = {0, 0, 30000, 100 * MIL};
    mat_shape_struc pts[20];
    int n = 0;
    // Grid type 1 with room for 20 points fills 13 of them. Every point is checked below for its
    // type and its x only.
    ASSERT_EQ(dml__smd_grid_points(&box, 1, 20, pts, &n), E_OK);
    ASSERT_EQ(n, 13);
    /* grid 1: points 1, 2, 5 at rx -0.48; 9, 10 at -0.25; 3, 4, 6 at 0.48;
     * 11, 12 at 0.25; 7, 8, 13 at 0 */
    int want_x[13] = {20320, 20320, 9680, 9680, 20320, 9680, 15000, 15000, 20320, 20320, 9680, 9680, 15000};
    for (int i = 0; i < 13; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pts[i].type, MAT_SHAPE_POINT);
        EXPECT_EQ(pts[i].s.point.x, want_x[i]);
    }
    /* a wide box: the fractions stand, two mils inside the sides at most */
    mat_limits_struc wide = {0, 0, 100 * MIL, 100 * MIL};
    // Grid type 2 is given a buffer of exactly 13 points, which it accepts.
    ASSERT_EQ(dml__smd_grid_points(&wide, 2, 13, pts, &n), E_OK);
    // On this wide box no pulling-in happens: x is the centre minus 0.48 of the width, truncated
    // to int by the cast.
    EXPECT_EQ(pts[0].s.point.x, (int)(50 * MIL - 0.48 * 100 * MIL)); /* (-0.48, 0) */
    EXPECT_EQ(pts[4].s.point.y, 25 * MIL);                            /* (-0.25, -0.25) */

    // The capture collects the failure reports, so the checks below can look for the text of the
    // condition that failed.
    report_capture cap;
    EXPECT_EQ(dml__smd_grid_points(&box, 3, 20, pts, &n), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(grid_type == 1 || grid_type == 2)"));
    // Grid type 1 needs 13 points, so a buffer of 12 is refused with the argument status.
    EXPECT_EQ(dml__smd_grid_points(&box, 1, 12, pts, &n), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(grid_ratio_len <= grid_len)"));
}

// Three words hold bits 0 to 95. Each call reports the bit's old value and then sets it. Bit 96
// and bit -1 lie outside: they report 0 every time and change nothing, as the final word values
// confirm.
TEST(dml_smd_bit_test_set, reports_then_sets_and_ignores_beyond)
{
    uint32_t words[3] = {0, 0, 0};
    struct bit_case {
        int bit, was;
    } cases[] = {{5, 0}, {5, 1}, {95, 0}, {95, 1}, {96, 0}, {96, 0}, {-1, 0}};
    for (const bit_case &c : cases) {
        SCOPED_TRACE(c.bit);
        int was = -1;
        ASSERT_EQ(dml__smd_bit_test_set(words, 3, c.bit, &was), E_OK);
        EXPECT_EQ(was, c.was);
    }
    // Only bits 5 and 95 end up set; the middle word is never touched.
    EXPECT_EQ(words[0], 1u << 5);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 1u << 31);
}

class DmlSmdGroups : public DmlF
{
protected:
    smd_fc_scope *fc = nullptr;
    // This holds the result of the last find. It is freed before the next find and again in
    // TearDown, so repeated calls in one test leak nothing.
    gen_ind_list_struc *groups = nullptr;
    int num = 0;

    void SetUp() override
    {
        DmlF::SetUp();
        fc = new smd_fc_scope;
    }
    void TearDown() override
    {
        if (groups)
            dml__smd_groups_free(groups, num);
        delete fc;
        DmlF::TearDown();
    }
    int line(int xs, int ys, int xe, int ye, int w = 2 * MIL) { return add_raw(top, dml_test_line(xs, ys, xe, ye, w)); }
    // Covers a w by h mil box with horizontal 2 mil strokes, starting and ending one mil inside
    // each side. For h = 12 there are 10 mils of span at a step of about 1.5 mils, so n = 6,
    // giving 7 strokes about 1.67 mils apart that overlap. Returns the new feature indices.
    std::vector<int> painted(int x, int y, int w, int h)
    {
        std::vector<int> nfs;
        int n = (h * MIL - 2 * MIL) / (3 * MIL / 2);
        for (int i = 0; i <= n; i++) {
            int yy = y * MIL + MIL + (i * (h * MIL - 2 * MIL)) / n;
            nfs.push_back(line(x * MIL + MIL, yy, (x + w) * MIL - MIL, yy));
        }
        return nfs;
    }
    int find(int max_size, int min_size, const mat_limits_struc *clip = nullptr)
    {
        if (groups)
            dml__smd_groups_free(groups, num);
        groups = nullptr;
        num = 0;
        return dml__smd_find_groups(top, -1, 2540, clip, max_size, min_size, &groups, &num);
    }
    // Sorts the members within each group, then sorts the groups among themselves, so comparisons
    // don't depend on the order the search returns them in.
    std::vector<std::vector<int>> sorted_groups()
    {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < num; i++) {
            std::vector<int> g(groups[i].ind, groups[i].ind + groups[i].num);
            std::sort(g.begin(), g.end());
            out.push_back(g);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DmlSmdGroups, painted_pads_give_one_group_each)
{
    std::vector<std::vector<int>> want;
    int origins[4][2] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    for (auto &o : origins)
        want.push_back(painted(o[0], o[1], 40, 12));
    // This stroke sits far from the pads, so it cannot join any of their groups.
    line(300 * MIL, 0, 340 * MIL, 0); /* one lone stroke: a group of its own net */
    ASSERT_EQ(find(100 * MIL, 5 * MIL), E_OK);
    std::vector<std::vector<int>> got = sorted_groups();
    std::sort(want.begin(), want.end());
    // At least four groups, not exactly four, because the lone stroke may form a group of its own
    // as well.
    ASSERT_GE(got.size(), 4u);
    for (auto &w : want)
        EXPECT_NE(std::find(got.begin(), got.end(), w), got.end());
    /* no feature in two groups */
    std::vector<int> all;
    for (auto &g : got)
        all.insert(all.end(), g.begin(), g.end());
    std::sort(all.begin(), all.end());
    // After sorting, any feature listed in two groups would sit next to its own copy.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST_F(DmlSmdGroups, nets_that_are_no_pad)
{
    struct net_case {
        const char *id;
        int max_size;
        size_t groups;
    } cases[] = {
        {"one_round_pad_refused", 100, 0},
        {"net_wider_than_max_size", 30, 0},
    };
    for (const net_case &c : cases) {
        SCOPED_TRACE(c.id);
        // The layer is cleared between cases because all cases share one fixture.
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        if (std::string(c.id) == "one_round_pad_refused")
            add_raw(top, dml_test_pad(0, 0, 20 * MIL));
        else /* a chain of small oblique strokes 40 mils long */
            for (int i = 0; i < 4; i++)
                line(i * 10 * MIL, 0, (i + 1) * 10 * MIL, 3 * MIL, 8 * MIL);
        // The 40 mil chain is longer than the 30 mil max_size and is refused. The single round pad
        // is refused even under 100 mils.
        ASSERT_EQ(find(c.max_size * MIL, 5 * MIL), E_OK);
        EXPECT_EQ((size_t)num, c.groups);
    }
}

TEST_F(DmlSmdGroups, no_strokes_no_groups)
{
    ASSERT_EQ(find(100 * MIL, 5 * MIL), E_OK);
    EXPECT_EQ(num, 0);
    // With nothing found, the out pointer stays null rather than pointing to an empty array.
    EXPECT_EQ(groups, nullptr);
}

TEST_F(DmlSmdGroups, missing_out_parameter_fails)
{
    report_capture cap;
    int n = 0;
    // A null groups out-pointer is refused with the argument status; the capture swallows the
    // report.
    EXPECT_EQ(dml__smd_find_groups(top, -1, 2540, nullptr, 100 * MIL, 5 * MIL, nullptr, &n), DML_SMD_STATUS_ARG);
}

} // namespace

/* Intersection-point sets and the segment, circle and curve pairs. */
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// One expected intersection: x and y must equal the integer point exactly, while dx and dy are
// compared with the double point only within a tolerance.
struct want_pt {
    int x, y;
    double dx, dy;
};

/* A set initialised for each test and freed after it. */
class mat_int_set : public ::testing::Test
{
protected:
    // Value-initialised, so every field starts at zero until SetUp gives it ten slots; an ASSERT
    // failure inside SetUp ends the test before its body runs.
    mat_ip_struc ip{};
    void SetUp() override { ASSERT_EQ(mat__int_init(&ip, 10), E_OK); }
    void TearDown() override { mat__int_free(&ip); }

    // The count is asserted before the loop so a short result never indexes want out of range.
    // Points are compared by position, so the order the routine fills the set in is part of what
    // is checked.
    void expect_points(const std::vector<want_pt> &want, double tol = 1e-9)
    {
        ASSERT_EQ(ip.num, (int)want.size());
        for (int i = 0; i < ip.num; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ip.pt[i].x, want[i].x);
            EXPECT_EQ(ip.pt[i].y, want[i].y);
            EXPECT_NEAR(ip.dpt[i].x, want[i].dx, tol);
            EXPECT_NEAR(ip.dpt[i].y, want[i].dy, tol);
        }
    }
};

} // namespace

// Ten slots are taken at init, and the eleventh point grows the capacity from 10 to 210. Freeing
// empties the set and sets magic to IP_MAGIC, and a second free still returns E_OK. A
// zero-initialised set and a null pointer are refused with 16001.
TEST_F(mat_int_set, init_grow_free)
{
    EXPECT_EQ(ip.magic, 161054u);
    EXPECT_EQ(ip.num, 0);
    EXPECT_EQ(ip.num_alloc, 10);
    for (int i = 0; i < 11; i++)
        ASSERT_EQ(mat__int_add_point(&ip, i, -i, i + 0.25, -i - 0.25), E_OK);
    EXPECT_EQ(ip.num_alloc, 210);
    EXPECT_EQ(ip.pt[10].y, -10);
    EXPECT_DOUBLE_EQ(ip.dpt[0].x, 0.25);
    ASSERT_EQ(mat__int_free(&ip), E_OK);
    EXPECT_EQ(ip.num, 0);
    EXPECT_EQ(ip.num_alloc, 0);
    EXPECT_EQ(ip.magic, IP_MAGIC);
    EXPECT_EQ(mat__int_free(&ip), E_OK);

    mat_ip_struc raw{};
    EXPECT_EQ(mat__int_free(&raw), 16001);
    EXPECT_EQ(mat__int_add_point(&raw, 0, 0, 0, 0), 16001);
    EXPECT_EQ(mat__int_init(nullptr, 10), 16001);
    // Puts the fixture set back into an initialised state before TearDown frees it.
    ASSERT_EQ(mat__int_init(&ip, 10), E_OK);
}

// The x values are 1, 2, 1, 1, 3 and dx is x + i/10, giving 1.0, 2.1, 1.2, 1.3, 3.4. The 1.2 and
// 1.3 entries are dropped even though their double x differs from 1.0. So duplicates are matched
// on the integer point, and the first of each survives in its place.
TEST_F(mat_int_set, remove_dup_keeps_first_occurrences_in_order)
{
    const int xs[] = {1, 2, 1, 1, 3};
    for (int i = 0; i < 5; i++)
        ASSERT_EQ(mat__int_add_point(&ip, xs[i], xs[i], xs[i] + i / 10.0, xs[i]), E_OK);
    ASSERT_EQ(mat__int_remove_dup(&ip), E_OK);
    expect_points({{1, 1, 1.0, 1}, {2, 2, 2.1, 2}, {3, 3, 3.4, 3}});
}

// Three points are placed first and tangent is forced to 1. With the last argument 1, the crossing
// (5, 5) is appended as the fourth point and tangent is reset. With 0, the set is emptied before
// the same crossing is added.
TEST_F(mat_int_set, append_keeps_earlier_points)
{
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(mat__int_add_point(&ip, 100 + i, 0, 100 + i, 0), E_OK);
    ip.tangent = 1;
    mat_seg_struc a = {{0, 0}, {10, 10}}, b = {{0, 10}, {10, 0}};
    ASSERT_EQ(mat__int_seg_seg(&a, &b, &ip, 1), E_OK);
    EXPECT_EQ(ip.num, 4);
    EXPECT_EQ(ip.pt[0].x, 100);
    EXPECT_EQ(ip.pt[3].x, 5);
    EXPECT_EQ(ip.tangent, 0);
    ASSERT_EQ(mat__int_seg_seg(&a, &b, &ip, 0), E_OK);
    EXPECT_EQ(ip.num, 1);
}

// Overlapping collinear segments give both ends of the shared part. "zero length on vertical" pins
// the point twice, yet "zero length on horizontal" pins it once. In "slanted and vertical" the
// exact y of 1.5 is stored as integer 2. "boxes meet, lines miss" has overlapping bounding boxes
// but no crossing.
TEST_F(mat_int_set, segment_pairs)
{
    const struct {
        const char *id;
        mat_seg_struc s1, s2;
        std::vector<want_pt> pts;
    } cases[] = {
        {"diagonals cross", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, {{5, 5, 5.0, 5.0}}},
        {"end on the other", {{0, 0}, {0, 10}}, {{-5, 10}, {5, 10}}, {{0, 10, 0, 10}}},
        {"horizontal overlap", {{0, 0}, {10, 0}}, {{5, 0}, {20, 0}}, {{5, 0, 5, 0}, {10, 0, 10, 0}}},
        {"horizontal end to end", {{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{10, 0, 10, 0}}},
        {"horizontal inside", {{0, 0}, {10, 0}}, {{2, 0}, {5, 0}}, {{2, 0, 2, 0}, {5, 0, 5, 0}}},
        {"identical reversed", {{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}, {{0, 0, 0, 0}, {10, 0, 10, 0}}},
        {"zero length on vertical", {{0, 5}, {0, 5}}, {{0, 0}, {0, 10}}, {{0, 5, 0, 5}, {0, 5, 0, 5}}},
        {"zero length on horizontal", {{3, 0}, {3, 0}}, {{0, 0}, {10, 0}}, {{3, 0, 3, 0}}},
        {"vertical overlap", {{0, 0}, {0, 10}}, {{0, 4}, {0, 30}}, {{0, 4, 0, 4}, {0, 10, 0, 10}}},
        {"parallel distinct", {{0, 0}, {10, 1}}, {{0, 1}, {10, 2}}, {}},
        {"collinear touching", {{0, 0}, {4, 4}}, {{4, 4}, {8, 8}}, {{4, 4, 4, 4}}},
        {"collinear overlap", {{0, 0}, {6, 3}}, {{2, 1}, {10, 5}}, {{2, 1, 2, 1}, {6, 3, 6, 3}}},
        {"boxes meet, lines miss", {{0, 0}, {10, 10}}, {{6, 0}, {10, 3}}, {}},
        {"vertical and slanted", {{5, 0}, {5, 10}}, {{0, 0}, {10, 4}}, {{5, 2, 5, 2}}},
        {"slanted and vertical", {{0, 0}, {10, 5}}, {{3, 0}, {3, 10}}, {{3, 2, 3, 1.5}}},
        {"horizontal and slanted", {{0, 3}, {10, 3}}, {{0, 0}, {10, 6}}, {{5, 3, 5, 3}}},
        {"slanted misses vertical", {{5, 0}, {5, 1}}, {{0, 0}, {10, 4}}, {}},
        {"disjoint boxes", {{0, 0}, {1, 1}}, {{5, 5}, {6, 7}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Append flag 0, so each case replaces the previous case's points in the shared set.
        ASSERT_EQ(mat__int_seg_seg(&c.s1, &c.s2, &ip, 0), E_OK);
        expect_points(c.pts);
    }
    // d1 stops 0.4 short of each corner, yet it still crosses d2 at (5, 5).
    mat_dseg_struc d1 = {{0.4, 0.4}, {9.6, 9.6}}, d2 = {{0, 10}, {10, 0}};
    ASSERT_EQ(mat__int_dseg_dseg(&d1, &d2, &ip, 0), E_OK);
    expect_points({{5, 5, 5, 5}});
    EXPECT_EQ(mat__int_seg_seg(nullptr, &cases[0].s2, &ip, 0), 16001);
}

// Points follow the segment's direction, as the reversed case shows. tangent is set for a touching
// line even when the touch lies beyond the segment's end and no point is kept. When the segment's
// box misses the circle, as in "box test first", tangent stays 0. A negative radius gives 16003,
// and an uninitialised set gives 16001.
TEST_F(mat_int_set, segment_and_circle)
{
    const struct {
        const char *id;
        mat_seg_struc s;
        mat_circle_struc c;
        std::vector<want_pt> pts;
        int tangent;
    } cases[] = {
        {"through", {{-20, 0}, {20, 0}}, {{0, 0}, 10}, {{-10, 0, -10, 0}, {10, 0, 10, 0}}, 0},
        {"through reversed", {{20, 0}, {-20, 0}}, {{0, 0}, 10}, {{10, 0, 10, 0}, {-10, 0, -10, 0}}, 0},
        {"touching", {{-20, 10}, {20, 10}}, {{0, 0}, 10}, {{0, 10, 0, 10}}, 1},
        {"touching beyond the end", {{-20, 10}, {-5, 10}}, {{0, 0}, 10}, {}, 1},
        {"box test first", {{-20, 10}, {-15, 10}}, {{0, 0}, 10}, {}, 0},
        {"from the centre", {{0, 0}, {20, 0}}, {{0, 0}, 10}, {{10, 0, 10, 0}}, 0},
        {"far away", {{100, 0}, {200, 0}}, {{0, 0}, 10}, {}, 0},
        {"off the origin",
         {{980, 1000}, {1020, 1000}},
         {{1000, 1000}, 10},
         {{990, 1000, 990, 1000}, {1010, 1000, 1010, 1000}},
         0},
        {"slanted chord", {{-10, -20}, {30, 20}}, {{0, 0}, 10}, {{0, -10, 0, -10}, {10, 0, 10, 0}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__int_seg_circle(&c.s, &c.c, &ip, 0), E_OK);
        expect_points(c.pts, 1e-9);
        EXPECT_EQ(ip.tangent, c.tangent);
    }
    mat_seg_struc s = {{0, 0}, {1, 1}};
    mat_circle_struc bad = {{0, 0}, -1};
    EXPECT_EQ(mat__int_seg_circle(&s, &bad, &ip, 0), 16003);
    mat_ip_struc raw{};
    EXPECT_EQ(mat__int_seg_circle(&s, &cases[0].c, &raw, 0), 16001);
}

// Each curve is start, end, centre and flags. The line y = 7 meets the radius-10 circle at x =
// ±sqrt(51), about ±7.1414. Running counter-clockwise from (8, 6) to (-6, 8) takes in only the
// +7.1414 crossing, and MAT_CURVE_CW takes in only the other. Equal start and end give the whole
// circle. The third curve's end radius is sqrt(109), about 10.44, against 10 at its start.
TEST_F(mat_int_set, segment_and_curve)
{
    const struct {
        const char *id;
        mat_seg_struc s;
        mat_curve_struc c;
        std::vector<want_pt> pts;
    } cases[] = {
        {"only the crossing on the sweep",
         {{-20, 7}, {20, 7}},
         {{8, 6}, {-6, 8}, {0, 0}, 0},
         {{7, 7, 7.1414284285428499, 7}}},
        {"clockwise keeps the other",
         {{-20, 7}, {20, 7}},
         {{8, 6}, {-6, 8}, {0, 0}, MAT_CURVE_CW},
         {{-7, 7, -7.1414284285428499, 7}}},
        {"end radius found on the second attempt", {{2, 10}, {4, 10}}, {{10, 0}, {3, 10}, {0, 0}, 0}, {{3, 10, 3, 10}}},
        {"full circle keeps both",
         {{-20, 0}, {20, 0}},
         {{10, 0}, {10, 0}, {0, 0}, 0},
         {{-10, 0, -10, 0}, {10, 0, 10, 0}}},
        {"rough box misses", {{30, 0}, {40, 0}}, {{10, 0}, {0, 10}, {0, 0}, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__int_seg_curve(&c.s, &c.c, &ip, 0), E_OK);
        expect_points(c.pts, 1e-9);
    }
}

TEST_F(mat_int_set, segment_and_curve_second_attempt_after_points_off_the_sweep)
{
    /* start radius 10, end radius 10.44: the segment crosses the inner circle
     * beyond the end, more than a unit away from it, and the outer circle
     * just before the end */
    mat_dcurve_struc dc = {{10, 0}, {3, 10}, {0, 0}, 0};
    // The inputs carry four decimals, so the double point is checked only to 1e-3.
    mat_dseg_struc ds = {{1.5875, 9.84}, {3.3752, 9.9374}};
    ASSERT_EQ(mat__int_dseg_dcurve(&ds, &dc, &ip, 0), E_OK);
    expect_points({{3, 10, 3.2262, 9.9293}}, 1e-3);
}

TEST_F(mat_int_set, segment_and_curve_snapped_to_shared_end)
{
    mat_dcurve_struc dc = {{10, 0}, {0, 10}, {0, 0}, 0};
    mat_dseg_struc ds = {{10, 0}, {10, 20}};
    /* the circle of this radius meets the segment 1.2 above the curve's start */
    double r = std::sqrt(100 + 1.44);
    // Although the circle of radius r meets the segment at (10, 1.2), both the integer and the
    // double result are exactly the curve's start (10, 0).
    ASSERT_EQ(mat__int_dseg_dcurve_snap(&ds, &dc, r, &ip, 0), E_OK);
    expect_points({{10, 0, 10, 0}});
}

// Radius-10 circles with centres 16 apart cross at x = 8, y = ±sqrt(100 - 64) = ±6. In "one circle
// within 0.1", the second circle's leftmost point is 0.05 - 10.05 = -10. A single point at (-10,
// 0) is returned, with tangent left at 0.
TEST_F(mat_int_set, circle_pairs)
{
    const struct {
        const char *id;
        mat_dcircle_struc c1, c2;
        std::vector<want_pt> pts;
        int tangent;
    } cases[] = {
        {"crossing", {{0, 0}, 10}, {{16, 0}, 10}, {{8, 6, 8, 6}, {8, -6, 8, -6}}, 0},
        {"crossing along y", {{0, 0}, 10}, {{0, 16}, 10}, {{6, 8, 6, 8}, {-6, 8, -6, 8}}, 0},
        {"touching outside", {{0, 0}, 10}, {{20, 0}, 10}, {{10, 0, 10, 0}}, 1},
        {"touching inside", {{0, 0}, 10}, {{5, 0}, 5}, {{10, 0, 10, 0}}, 1},
        {"one circle within 0.1", {{0, 0}, 10}, {{0.05, 0}, 10.05}, {{-10, 0, -10, 0}}, 0},
        {"concentric", {{0, 0}, 10}, {{0, 0}, 5}, {}, 0},
        {"radius 0", {{0, 0}, 0}, {{0, 0}, 5}, {}, 0},
        {"apart", {{0, 0}, 10}, {{30, 0}, 10}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__int_dcircle_dcircle(&c.c1, &c.c2, &ip, 0), E_OK);
        expect_points(c.pts, 1e-9);
        EXPECT_EQ(ip.tangent, c.tangent);
    }
    mat_circle_struc i1 = {{0, 0}, 10}, i2 = {{16, 0}, 10};
    // The integer-circle variant gives the same two crossings as the double one.
    ASSERT_EQ(mat__int_circle_circle(&i1, &i2, &ip, 0), E_OK);
    expect_points({{8, 6, 8, 6}, {8, -6, 8, -6}});
    mat_dcircle_struc neg = {{0, 0}, -1};
    // Here a negative radius is refused with 16001.
    EXPECT_EQ(mat__int_dcircle_dcircle(&neg, &cases[0].c2, &ip, 0), 16001);
}

// When both curves lie on one circle, the result is the ends of their common sweep, (6, 8) then
// (-6, 8), in either argument order. The circles about (0, 0) and (16, 0) cross at (8, ±6). Both
// counter-clockwise half-turns run over the top, so only (8, 6) lies on both. Turning the first
// clockwise moves it to the lower half, which no longer shares a crossing with the second.
TEST_F(mat_int_set, curve_pairs)
{
    const struct {
        const char *id;
        mat_curve_struc c1, c2;
        std::vector<want_pt> pts;
    } cases[] = {
        {"one circle, common part",
         {{6, 8}, {-6, 8}, {0, 0}, 0},
         {{8, -6}, {-8, 6}, {0, 0}, 0},
         {{6, 8, 6, 8}, {-6, 8, -6, 8}}},
        {"one circle, second inside first",
         {{8, -6}, {-8, 6}, {0, 0}, 0},
         {{6, 8}, {-6, 8}, {0, 0}, 0},
         {{6, 8, 6, 8}, {-6, 8, -6, 8}}},
        {"one crossing on both sweeps", {{10, 0}, {-10, 0}, {0, 0}, 0}, {{26, 0}, {6, 0}, {16, 0}, 0}, {{8, 6, 8, 6}}},
        {"crossings off the sweeps", {{10, 0}, {-10, 0}, {0, 0}, MAT_CURVE_CW}, {{26, 0}, {6, 0}, {16, 0}, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__int_curve_curve(&c.c1, &c.c2, &ip, 0), E_OK);
        expect_points(c.pts, 1e-9);
    }

    /* a curve on a given circle gives its ends; another circle its crossings */
    mat_curve_struc arc = {{6, 8}, {-6, 8}, {0, 0}, 0};
    mat_circle_struc same = {{0, 0}, 10}, other = {{0, 16}, 10};
    ASSERT_EQ(mat__int_circle_curve(&same, &arc, &ip, 0), E_OK);
    expect_points({{6, 8, 6, 8}, {-6, 8, -6, 8}});
    // The circle about (0, 16) with radius 10 crosses the arc's circle at (±6, 8), which are the
    // arc's own ends.
    ASSERT_EQ(mat__int_circle_curve(&other, &arc, &ip, 0), E_OK);
    expect_points({{6, 8, 6, 8}, {-6, 8, -6, 8}});
}

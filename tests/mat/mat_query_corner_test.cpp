/* Corners between edges: the corner angle, the closing segment, halves of a
 * shape, curves cut to a sweep, and gap chains through a set of shapes. */
#include <gtest/gtest.h>

#include <cmath>

#include "mat.h"

namespace {

// Builds a segment shape running from (x1,y1) to (x2,y2). The shape is value-initialised, so every
// field not set here is zero.
mat_shape_struc corner_sseg(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

// Builds a curve shape from (x1,y1) to (x2,y2) about the centre (cx,cy). When cw is set the flags
// hold MAT_CURVE_CW; otherwise they are zero and the curve runs the other way.
mat_shape_struc scurve(int x1, int y1, int x2, int y2, int cx, int cy, bool cw)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CURVE;
    s.s.curve = {{x1, y1}, {x2, y2}, {cx, cy}, cw ? MAT_CURVE_CW : 0u};
    return s;
}

// A circle shape centred on the x axis at (x, 0) with radius r, so the discs the gap chain crosses
// lie along a single row.
mat_shape_struc disc(int x, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, 0}, r};
    return s;
}

// Euclidean distance in doubles. The first operand of each subtraction is cast, so the difference
// is taken in double and a wide integer spread cannot overflow int.
double dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

TEST(mat_query_corner, corner_angle)
{
    // Each case gives both shapes, the check flag to pass on, and the expected sine and cosine.
    // Only the sine's magnitude is compared, so these cases leave its sign open.
    struct angle_case {
        const char *id;
        mat_shape_struc s1, s2;
        char check;
        double sin_abs, cos;
    };
    // A straight continuation expects cosine -1, so the cosine is of the angle the two edges
    // enclose at the corner rather than of the turn between them. The curve case is smooth for
    // that reason: the curve leaves (0,100) heading -x, the same way the segment runs.
    const angle_case cases[] = {
        {"right angle at a shared point", corner_sseg(0, 100, 0, 0), corner_sseg(0, 0, 100, 0), 0, 1, 0},
        {"collinear, continuing", corner_sseg(-100, 0, 0, 0), corner_sseg(0, 0, 100, 0), 0, 0, -1},
        /* the angle at the crossing of the lines differs in sign from the one
         * between the ends: it counts only when checked to lie beyond both ends */
        {"right angle, ends apart, checked", corner_sseg(0, 100, 0, 10), corner_sseg(10, 0, 100, 0), 1, 1, 0},
        {"right angle, ends apart, unchecked", corner_sseg(0, 100, 0, 10), corner_sseg(10, 0, 100, 0), 0, 0.99448, -0.10497},
        {"curve running smoothly into a segment", scurve(100, 0, 0, 100, 0, 0, false), corner_sseg(0, 100, -100, 100), 0,
         0, -1},
        {"two vertical segments", corner_sseg(0, 0, 0, 100), corner_sseg(50, 200, 50, 300), 0, 0, 1},
    };
    for (const angle_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Both outputs start at 9, outside [-1,1], so a call that returns E_OK without writing
        // them fails the near checks.
        double s = 9, co = 9;
        ASSERT_EQ(mat__query_corner_sin_cos(&c.s1, &c.s2, &s, &co, c.check), E_OK);
        EXPECT_NEAR(std::fabs(s), c.sin_abs, 1e-3);
        EXPECT_NEAR(co, c.cos, 1e-3);
    }
    mat_shape_struc circle = disc(0, 10);
    const mat_shape_struc seg = corner_sseg(0, 0, 1, 1);
    double s, co;
    // A circle has no ends to form a corner with, so pairing it with a segment returns
    // MAT_QUERY_STATUS_ARG.
    EXPECT_EQ(mat__query_corner_sin_cos(&circle, &seg, &s, &co, 0), MAT_QUERY_STATUS_ARG);
}

TEST(mat_query_corner, closing_segment)
{
    // Worked case: two legs 1000 long meet at a right angle at the origin, and d is 100. Each leg
    // is cut at 100/sqrt(2) = 70.7, which becomes 70, so the closing segment (0,70)-(70,0) is
    // about 99 long.
    const mat_shape_struc a = corner_sseg(0, 1000, 0, 0), b = corner_sseg(0, 0, 1000, 0);
    mat_shape_struc cs{};
    // ok starts at 0, so the EXPECT_TRUE below shows the call set it.
    char ok = 0;
    ASSERT_EQ(mat__query_close_seg(&a, &b, 100, &cs, &ok), E_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cs.type, MAT_SHAPE_SEG);
    EXPECT_TRUE(PT_EQ_INT(cs.s.seg.ps, (mat_point_struc{0, 70})));
    EXPECT_TRUE(PT_EQ_INT(cs.s.seg.pe, (mat_point_struc{70, 0})));

    /* short edges limit the cut to their lengths */
    const mat_shape_struc sa = corner_sseg(0, 30, 0, 0), sb = corner_sseg(0, 0, 1000, 0);
    // The 30-long first edge cannot take a 70 cut. The cut on the 1000-long edge is also held at
    // 30, so the closing segment keeps equal legs and is only about 42 long, less than d.
    ASSERT_EQ(mat__query_close_seg(&sa, &sb, 100, &cs, &ok), E_OK);
    EXPECT_TRUE(PT_EQ_INT(cs.s.seg.ps, (mat_point_struc{0, 30})));
    EXPECT_TRUE(PT_EQ_INT(cs.s.seg.pe, (mat_point_struc{30, 0})));

    /* a segment running into a curve: a segment of length d between the two edges */
    const mat_shape_struc s = corner_sseg(-10000, 10000, 0, 10000), c = scurve(0, 10000, 10000, 0, 0, 0, true);
    // The segment ends at (0,10000) on the curve's circle of radius 10000. The closing segment
    // starts on the segment's row (y stays 10000) and ends on the circle, about 100 from its
    // start.
    ASSERT_EQ(mat__query_close_seg(&s, &c, 100, &cs, &ok), E_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(dist(cs.s.seg.ps, cs.s.seg.pe), 100, 2);
    EXPECT_EQ(cs.s.seg.ps.y, 10000);
    EXPECT_NEAR(dist(cs.s.seg.pe, {0, 0}), 10000, 1);
}

TEST(mat_query_corner, halves_and_cut_curves)
{
    // Splitting changes its first argument in place into the first half and writes the second half
    // to the other shape. Here the midpoint 2.5 is truncated to 2.
    mat_shape_struc seg = corner_sseg(0, 0, 5, 0), second{};
    ASSERT_EQ(mat__query_shape_split_half(&seg, &second), E_OK);
    EXPECT_TRUE(PT_EQ_INT(seg.s.seg.pe, (mat_point_struc{2, 0})));
    EXPECT_TRUE(PT_EQ_INT(second.s.seg.ps, (mat_point_struc{2, 0})));
    EXPECT_TRUE(PT_EQ_INT(second.s.seg.pe, (mat_point_struc{5, 0})));

    // The halves of a counter-clockwise half circle from (1000,0) to (-1000,0) meet at the middle
    // of the sweep, (0,1000), not at the chord's middle (0,0).
    mat_shape_struc half = scurve(1000, 0, -1000, 0, 0, 0, false);
    ASSERT_EQ(mat__query_shape_split_half(&half, &second), E_OK);
    EXPECT_TRUE(PT_EQ_INT(half.s.curve.pe, (mat_point_struc{0, 1000})));
    EXPECT_TRUE(PT_EQ_INT(second.s.curve.ps, (mat_point_struc{0, 1000})));
    EXPECT_TRUE(PT_EQ_INT(second.s.curve.pe, (mat_point_struc{-1000, 0})));

    struct cut_case {
        const char *id;
        int which;
        double limit;
        bool cut;
        mat_point_struc ps, pe;
    };
    // The half circle sweeps pi. A limit of pi/2 leaves a quarter, kept at the end or at the start
    // as asked. A limit of 4 exceeds pi, so the curve is left as it is.
    const cut_case cuts[] = {
        {"keep the end", MAT_QUERY_CUT_KEEP_END, M_PI / 2, true, {0, 1000}, {-1000, 0}},
        {"keep the start", MAT_QUERY_CUT_KEEP_START, M_PI / 2, true, {1000, 0}, {0, 1000}},
        {"sweep within the limit", MAT_QUERY_CUT_KEEP_END, 4, false, {1000, 0}, {-1000, 0}},
    };
    const mat_shape_struc semi = scurve(1000, 0, -1000, 0, 0, 0, false);
    for (const cut_case &c : cuts) {
        SCOPED_TRACE(c.id);
        // ref is both input and output. When the curve is cut, the call points ref at out;
        // otherwise ref still points at semi, which is what the pointer comparison checks.
        const mat_shape_struc *ref = &semi;
        mat_shape_struc out{};
        ASSERT_EQ(mat__query_curve_cut_to(&ref, &out, c.which, c.limit), E_OK);
        EXPECT_EQ(ref == &out, c.cut);
        EXPECT_TRUE(PT_EQ_INT(ref->s.curve.ps, c.ps));
        EXPECT_TRUE(PT_EQ_INT(ref->s.curve.pe, c.pe));
    }
    mat_point_struc p{};
    ASSERT_EQ(mat__query_curve_step_point(&semi, &p), E_OK);
    // The expected point lies on the circle (995 squared plus 100 squared is about 1000 squared),
    // about 100 units of arc past (1000,0) in the curve's direction.
    EXPECT_TRUE(PT_EQ_INT(p, (mat_point_struc{995, 100})));
}

TEST(mat_query_corner, gap_chain_through_discs)
{
    // Discs at x 0, 20 and 40 with radius 5 leave two gaps of 10 each (5..15 and 25..35), both
    // within the 15 allowed. The chain from shape 0 to shape 2 therefore has two segments
    // totalling 20.
    const mat_shape_struc discs[] = {disc(0, 5), disc(20, 5), disc(40, 5)};
    mat_shape_struc *segs = nullptr;
    // n starts at -1 so the count check shows the call wrote it.
    int n = -1, total = 0;
    ASSERT_EQ(mat__query_gap_chain(discs, 3, 15, 0, 2, &segs, &n, &total), E_OK);
    ASSERT_NE(segs, nullptr);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(total, 20);
    // The gap at the far shape comes first in the array. Each segment still runs toward increasing
    // x.
    EXPECT_TRUE(PT_EQ_INT(segs[0].s.seg.ps, (mat_point_struc{25, 0})));
    EXPECT_TRUE(PT_EQ_INT(segs[0].s.seg.pe, (mat_point_struc{35, 0})));
    EXPECT_TRUE(PT_EQ_INT(segs[1].s.seg.pe, (mat_point_struc{15, 0})));
    // The segment array is allocated by the call, and the caller frees it with GEN_FREE.
    GEN_FREE(segs);

    struct none_case {
        const char *id;
        int count, max_gap;
    };
    // With a largest gap of 5, neither 10-wide gap is allowed. A single shape has no gap at all.
    // In both cases the total is MAXINT, no array is returned and the count is 0.
    const none_case none[] = {{"gaps above the largest", 3, 5}, {"a single shape", 1, 15}};
    for (const none_case &c : none) {
        SCOPED_TRACE(c.id);
        segs = nullptr;
        ASSERT_EQ(mat__query_gap_chain(discs, c.count, c.max_gap, 0, c.count - 1, &segs, &n, &total), E_OK);
        EXPECT_EQ(total, MAXINT);
        EXPECT_EQ(segs, nullptr);
        EXPECT_EQ(n, 0);
    }
}

} // namespace

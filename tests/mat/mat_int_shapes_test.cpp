/* Crossings of any two shapes: outline pairs, exact rectangles, lines through
 * segments, shapes against contours and single edge pairs. */
#include "mat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using int_shapes_pts = std::vector<std::pair<int, int>>;

// Holds one crossing list for a single check: the constructor sets it up with mat__int_init and
// the destructor frees it, so each loop pass below starts from an empty list. EXPECT rather than
// ASSERT is used because a constructor cannot return early.
struct ip_set {
    mat_ip_struc ip{};
    ip_set() { EXPECT_EQ(mat__int_init(&ip, 2), E_OK); }
    ~ip_set() { mat__int_free(&ip); }
    // Copies the points in the order the library stored them; tests whose expected output fixes an
    // order or holds repeats compare with this.
    int_shapes_pts list() const
    {
        int_shapes_pts v;
        for (int i = 0; i < ip.num; i++)
            v.push_back({ip.pt[i].x, ip.pt[i].y});
        return v;
    }
    // Order-free view of the same points: repeats are kept, so a duplicated crossing still shows
    // up as a mismatch.
    int_shapes_pts sorted() const
    {
        int_shapes_pts v = list();
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Takes the expected list by value and sorts it, so both sides of a comparison go through the same
// std::sort on (x, y) pairs.
int_shapes_pts sorted(int_shapes_pts v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Each builder value-initialises the tagged shape, then sets its type and the matching union
// member, leaving every other byte zero.
mat_shape_struc int_shapes_seg(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

mat_shape_struc curve(int x1, int y1, int x2, int y2, int cx, int cy, bool cw)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CURVE;
    // A false cw gives flags 0, which these tests treat as counter-clockwise: curve(10, 0, -10, 0,
    // 0, 0, false) runs through (0, 10), the upper half circle.
    s.s.curve = {{x1, y1}, {x2, y2}, {cx, cy}, cw ? MAT_CURVE_CW : 0u};
    return s;
}

mat_shape_struc int_shapes_line(int x1, int y1, int x2, int y2, int r, int cap)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    // The first argument of MAT_W_MAKE acts as the half width: a line along y = 0 made with r = 2
    // is crossed at y = -2 and y = 2.
    s.s.line = {{{x1, y1}, {x2, y2}}, MAT_W_MAKE(r, cap)};
    return s;
}

mat_shape_struc int_shapes_circle(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    // A circle is given by its centre and radius.
    s.s.circle = {{x, y}, r};
    return s;
}

mat_shape_struc int_shapes_square(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SQUARE;
    // A square is given by its centre and half side: square(0, 0, 5) spans -5..5, so a vertical
    // segment at x = 0 meets it at (0, -5) and (0, 5).
    s.s.square = {{x, y}, r};
    return s;
}

mat_shape_struc int_shapes_rect(int x, int y, int w, int h)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    // Unlike the square, a rectangle is given by its lower-left corner, width and height: rect(0,
    // 0, 10, 10) spans 0..10 on both axes.
    s.s.rect = {{x, y}, w, h};
    return s;
}

/* Arc of half width r along a counter-clockwise half circle. */
mat_shape_struc int_shapes_arc(int x1, int y1, int x2, int y2, int cx, int cy, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_ARC;
    // The arc always gets flags 0 and a round cap. big_arc below, with radius 2000 and half width
    // 200, is the band between radii 1800 and 2200.
    s.s.arc = {{{x1, y1}, {x2, y2}, {cx, cy}, 0u}, MAT_W_MAKE(r, MAT_CAP_ROUND)};
    return s;
}

/* A contour shape of one rectangle island, owned by the table below. */
mat_shape_struc cont(int x, int y, int w, int h, std::vector<mat_cont_struc *> &owned)
{
    mat_rect_struc r = {{x, y}, w, h};
    mat_cont_struc *c = NULL;
    // The contour pointer is stored in the case table and also pushed onto owned. The test frees
    // it only after the loop, because the table still refers to it.
    EXPECT_EQ(mat__cont_rect_to_cont(&r, &c), E_OK);
    owned.push_back(c);
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    return s;
}

} // namespace

/* One fixture per pair of types; the crossings must not depend on the order of
 * the two shapes. */
TEST(mat_int_shapes, every_type_pair_both_orders)
{
    // Collects every contour cont() makes while the table is built, for freeing at the end of the
    // test.
    std::vector<mat_cont_struc *> owned;
    // Upper half circle of radius 10 about the origin, shared by many cases.
    const mat_shape_struc upper = curve(10, 0, -10, 0, 0, 0, false);
    const mat_shape_struc big_arc = int_shapes_arc(2000, 0, -2000, 0, 0, 0, 200);
    // Expected points are rounded crossings. For circles of radius 10 centred at x = 0 and x = 10,
    // the crossings are at x = 5, y = ±sqrt(75) ≈ ±8.66, which appear as (5, -9) and (5, 9).
    const struct {
        const char *id;
        mat_shape_struc a, b;
        int_shapes_pts want;
    } cases[] = {
        {"seg seg", int_shapes_seg(0, -20, 0, 20), int_shapes_seg(-20, 5, 20, 5), {{0, 5}}},
        {"seg curve", int_shapes_seg(0, -20, 0, 20), upper, {{0, 10}}},
        {"seg circle", int_shapes_seg(0, -20, 0, 20), int_shapes_circle(0, 0, 10), {{0, -10}, {0, 10}}},
        {"curve curve", upper, curve(20, 0, 0, 0, 10, 0, false), {{5, 9}}},
        {"circle circle", int_shapes_circle(0, 0, 10), int_shapes_circle(10, 0, 10), {{5, -9}, {5, 9}}},
        {"curve circle", upper, int_shapes_circle(10, 0, 10), {{5, 9}}},
        {"line line", int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND), int_shapes_line(0, -20, 0, 20, 2, MAT_CAP_ROUND),
         {{-2, -2}, {-2, 2}, {2, -2}, {2, 2}}},
        {"seg line", int_shapes_seg(0, -20, 0, 20), int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND), {{0, -2}, {0, 2}}},
        {"curve line", upper, int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND), {{-10, 2}, {10, 2}}},
        {"circle line", int_shapes_circle(0, 0, 10), int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND),
         {{-10, -2}, {-10, 2}, {10, -2}, {10, 2}}},
        {"square square", int_shapes_square(0, 0, 5), int_shapes_square(5, 5, 5), {{0, 5}, {5, 0}}},
        {"seg square", int_shapes_seg(0, -20, 0, 20), int_shapes_square(0, 0, 5), {{0, -5}, {0, 5}}},
        {"curve square", upper, int_shapes_square(0, 0, 8), {{-8, 6}, {-6, 8}, {6, 8}, {8, 6}}},
        {"line square", int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND), int_shapes_square(0, 0, 5),
         {{-5, -2}, {-5, 2}, {5, -2}, {5, 2}}},
        {"circle square", int_shapes_circle(0, 0, 10), int_shapes_square(0, 0, 8),
         {{-8, -6}, {-8, 6}, {-6, -8}, {-6, 8}, {6, -8}, {6, 8}, {8, -6}, {8, 6}}},
        {"rect rect", int_shapes_rect(0, 0, 10, 10), int_shapes_rect(5, 5, 10, 10), {{5, 10}, {10, 5}}},
        {"seg rect", int_shapes_seg(-20, 5, 20, 5), int_shapes_rect(-3, -30, 6, 60), {{-3, 5}, {3, 5}}},
        {"curve rect", upper, int_shapes_rect(-3, -30, 6, 60), {{-3, 10}, {3, 10}}},
        {"line rect", int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND), int_shapes_rect(-3, -30, 6, 60),
         {{-3, -2}, {-3, 2}, {3, -2}, {3, 2}}},
        {"circle rect", int_shapes_circle(0, 0, 10), int_shapes_rect(-3, -30, 6, 60), {{-3, -10}, {-3, 10}, {3, -10}, {3, 10}}},
        {"square rect", int_shapes_square(0, 0, 5), int_shapes_rect(-3, -30, 6, 60), {{-3, -5}, {-3, 5}, {3, -5}, {3, 5}}},
        {"arc arc", big_arc, int_shapes_arc(5000, 0, 1000, 0, 3000, 0, 200),
         {{1233, 1311}, {1500, 995}, {1500, 1609}, {1767, 1311}}},
        {"seg arc", int_shapes_seg(0, -3000, 0, 3000), big_arc, {{0, 1800}, {0, 2200}}},
        {"curve arc", curve(3000, 0, 1000, 0, 2000, 0, false), big_arc, {{1560, 898}, {1960, 999}}},
        {"line arc", int_shapes_line(0, -3000, 0, 3000, 200, MAT_CAP_ROUND), big_arc,
         {{-200, 1789}, {-200, 2191}, {200, 1789}, {200, 2191}}},
        {"circle arc", int_shapes_circle(2000, 0, 1000), big_arc, {{1560, 898}, {1960, 999}}},
        {"square arc", int_shapes_square(0, 2000, 300), big_arc, {{-300, 1775}, {-300, 2179}, {300, 1775}, {300, 2179}}},
        {"rect arc", int_shapes_rect(-300, -3000, 600, 6000), big_arc, {{-300, 1775}, {-300, 2179}, {300, 1775}, {300, 2179}}},
        {"cont cont", cont(0, 0, 10, 10, owned), cont(5, 5, 10, 10, owned), {{5, 10}, {10, 5}}},
        {"seg cont", int_shapes_seg(-20, 5, 20, 5), cont(-15, -15, 30, 30, owned), {{-15, 5}, {15, 5}}},
        {"curve cont", upper, cont(-5, -30, 10, 60, owned), {{-5, 9}, {5, 9}}},
        {"line cont", int_shapes_line(-20, 0, 20, 0, 2, MAT_CAP_ROUND), cont(-5, -30, 10, 60, owned),
         {{-5, -2}, {-5, 2}, {5, -2}, {5, 2}}},
        {"circle cont", int_shapes_circle(0, 0, 10), cont(-5, -30, 10, 60, owned), {{-5, -9}, {-5, 9}, {5, -9}, {5, 9}}},
        {"square cont", int_shapes_square(0, 0, 5), cont(-3, -30, 6, 60, owned), {{-3, -5}, {-3, 5}, {3, -5}, {3, 5}}},
        {"rect cont", int_shapes_rect(-3, -30, 6, 60), cont(-5, -5, 10, 10, owned), {{-3, -5}, {-3, 5}, {3, -5}, {3, 5}}},
        {"arc cont", big_arc, cont(-300, -3000, 600, 6000, owned),
         {{-300, 1775}, {-300, 2179}, {300, 1775}, {300, 2179}}},
    };
    // Every pair runs in both orders, each into its own fresh list. Both results are sorted before
    // comparing, so the two orders may store points differently but must yield the same set.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ip_set ab, ba;
        // The last argument 0 replaces the list's contents; 1 appends, as the appending test below
        // shows.
        ASSERT_EQ(mat__int_shapes(&c.a, &c.b, &ab.ip, 0), E_OK);
        ASSERT_EQ(mat__int_shapes(&c.b, &c.a, &ba.ip, 0), E_OK);
        EXPECT_EQ(ab.sorted(), sorted(c.want));
        EXPECT_EQ(ba.sorted(), sorted(c.want));
    }
    // The contours are freed only here, after the last case that refers to them has run.
    for (mat_cont_struc *c : owned)
        mat__cont_free(c);
}

TEST(mat_int_shapes, pairs_without_operation)
{
    // Three vertices for a polygon shape; a point shape and this polygon make up pairs for which
    // the library has no crossing operation.
    mat_point_struc vp[3] = {{0, 0}, {10, 0}, {0, 10}};
    mat_shape_struc point{}, vpoly{};
    point.type = MAT_SHAPE_POINT;
    point.s.point = {0, 0};
    vpoly.type = MAT_SHAPE_POLY;
    vpoly.s.poly = {vp, 3};
    const struct {
        const char *id;
        mat_shape_struc a, b;
    } cases[] = {
        {"point seg", point, int_shapes_seg(-5, 0, 5, 0)},
        {"seg point", int_shapes_seg(-5, 0, 5, 0), point},
        {"point point", point, point},
        {"poly circle", vpoly, int_shapes_circle(0, 0, 5)},
        {"rect poly", int_shapes_rect(0, 0, 5, 5), vpoly},
    };
    // Each case first stores one point (7, 7). With append set to 1, the unsupported pair returns
    // MAT_INT_STATUS_PAIR and the point is kept. With 0, the same status comes back and the list
    // is emptied.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ip_set s;
        ASSERT_EQ(mat__int_add_point(&s.ip, 7, 7, 7, 7), E_OK);
        EXPECT_EQ(mat__int_shapes(&c.a, &c.b, &s.ip, 1), MAT_INT_STATUS_PAIR);
        EXPECT_EQ(s.ip.num, 1); /* appending: left as it was */
        EXPECT_EQ(mat__int_shapes(&c.a, &c.b, &s.ip, 0), MAT_INT_STATUS_PAIR);
        EXPECT_EQ(s.ip.num, 0);
    }
    ip_set s;
    mat_shape_struc sg = int_shapes_seg(0, 0, 1, 1);
    // A NULL shape is reported as MAT_INT_STATUS_ARG rather than as an unsupported pair.
    EXPECT_EQ(mat__int_shapes(NULL, &sg, &s.ip, 0), MAT_INT_STATUS_ARG);
}

TEST(mat_int_shapes, appending_keeps_earlier_points)
{
    ip_set s;
    mat_shape_struc a = int_shapes_circle(0, 0, 10), b = int_shapes_seg(0, -20, 0, 20), c = int_shapes_seg(-20, 0, 20, 0);
    // The circle against the vertical segment gives (0, ±10). Appending the horizontal crossings
    // then gives four points, and the final call with 0 keeps only (±10, 0).
    ASSERT_EQ(mat__int_shapes(&a, &b, &s.ip, 0), E_OK);
    ASSERT_EQ(mat__int_shapes(&a, &c, &s.ip, 1), E_OK);
    EXPECT_EQ(s.sorted(), sorted({{0, -10}, {0, 10}, {-10, 0}, {10, 0}}));
    ASSERT_EQ(mat__int_shapes(&a, &c, &s.ip, 0), E_OK);
    EXPECT_EQ(s.sorted(), sorted({{-10, 0}, {10, 0}}));
}

/* Exact rectangle pairs keep the order of the corner examination and repeats. */
TEST(mat_int_shapes, rectangle_pairs)
{
    // Compared with list(), so the order in which rect_rect examines corners is fixed. "shared
    // side" must report (10, 0) and (10, 10) twice each. "apart", with a gap of 1 unit, and
    // "inside" report nothing.
    const struct {
        const char *id;
        mat_rect_struc a, b;
        int_shapes_pts want;
    } cases[] = {
        {"overlap", {{0, 0}, 10, 10}, {{5, 5}, 10, 10}, {{5, 10}, {10, 5}}},
        {"cross", {{0, 4}, 10, 2}, {{4, 0}, 2, 10}, {{4, 4}, {4, 6}, {6, 4}, {6, 6}}},
        {"inside", {{0, 0}, 10, 10}, {{2, 2}, 3, 3}, {}},
        {"identical", {{0, 0}, 10, 10}, {{0, 0}, 10, 10}, {{0, 0}, {0, 10}, {10, 0}, {10, 10}}},
        {"shared side", {{0, 0}, 10, 10}, {{10, 0}, 5, 10}, {{10, 0}, {10, 10}, {10, 0}, {10, 10}}},
        {"apart", {{0, 0}, 10, 10}, {{11, 0}, 5, 10}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ip_set s;
        ASSERT_EQ(mat__int_rect_rect(&c.a, &c.b, &s.ip, 0), E_OK);
        EXPECT_EQ(s.list(), c.want);
    }
    ip_set s;
    // The square pair covers the same area as the rectangle "overlap" case and must give the same
    // points in the same order.
    mat_square_struc q1 = {{0, 0}, 5}, q2 = {{5, 5}, 5};
    ASSERT_EQ(mat__int_square_square(&q1, &q2, &s.ip, 0), E_OK);
    EXPECT_EQ(s.list(), (int_shapes_pts{{0, 5}, {5, 0}}));
}

// Pins which status each function uses for a negative size. rect_rect reports ARG, while the line
// and square functions report SIZE. The last two calls pass two bad shapes and expect ARG.
TEST(mat_int_shapes, size_checks)
{
    ip_set s;
    mat_rect_struc good = {{0, 0}, 10, 10}, neg_w = {{0, 0}, -1, 10}, neg_h = {{0, 0}, 10, -1};
    mat_line_struc ln = {{{0, 0}, {10, 0}}, MAT_W_MAKE(2, MAT_CAP_ROUND)};
    mat_square_struc neg_sq = {{0, 0}, -1}, sq = {{0, 0}, 5};
    mat_circle_struc neg_c = {{0, 0}, -1};
    EXPECT_EQ(mat__int_rect_rect(&good, &neg_w, &s.ip, 0), MAT_INT_STATUS_ARG);
    EXPECT_EQ(mat__int_line_rect(&ln, &neg_h, &s.ip, 0), MAT_INT_STATUS_SIZE);
    EXPECT_EQ(mat__int_line_circle(&ln, &neg_c, &s.ip, 0), MAT_INT_STATUS_SIZE);
    EXPECT_EQ(mat__int_square_square(&sq, &neg_sq, &s.ip, 0), MAT_INT_STATUS_SIZE);
    EXPECT_EQ(mat__int_square_rect(&neg_sq, &good, &s.ip, 0), MAT_INT_STATUS_SIZE);
    EXPECT_EQ(mat__int_square_circle(&neg_sq, &neg_c, &s.ip, 0), MAT_INT_STATUS_ARG);
    EXPECT_EQ(mat__int_rect_circle(&neg_w, &neg_c, &s.ip, 0), MAT_INT_STATUS_ARG);
}

/* The widened box of a square-capped line reaches 1.42 times its half width
 * past the ends; the outline itself stops at the half width. */
TEST(mat_int_shapes, square_capped_line_box_then_outline)
{
    // Half width 10 with a square cap: the widened box reaches about 14.2 units before x = 0. A
    // segment at x = -13 therefore lies inside the box but past the outline, which ends at x =
    // -10, so it yields no points.
    ip_set s;
    mat_seg_struc sg = {{-13, -50}, {-13, 50}};
    mat_line_struc ln = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    ASSERT_EQ(mat__int_seg_line(&sg, &ln, &s.ip, 0), E_OK);
    EXPECT_EQ(s.ip.num, 0);
    mat_seg_struc through = {{-10, -50}, {-10, 50}};
    // At x = -10 the segment runs along the cap's end side and yields the outline's corners (-10,
    // -10) and (-10, 10).
    ASSERT_EQ(mat__int_seg_line(&through, &ln, &s.ip, 0), E_OK);
    EXPECT_EQ(s.sorted(), sorted({{-10, -10}, {-10, 10}}));
}

/* Member pairs of two outlines never leave the same integer point twice. */
TEST(mat_int_shapes, outline_pairs_hold_no_repeats)
{
    // These two rectangles share the side x = 10, the pair for which rect_rect reports repeats.
    // The outline pair must instead list each integer point once, and at least one.
    mat_outline_struc o1{}, o2{};
    mat_rect_struc r1 = {{0, 0}, 10, 10}, r2 = {{10, 0}, 5, 10};
    ASSERT_EQ(mat__trans_rect_outline(&r1, &o1), E_OK);
    ASSERT_EQ(mat__trans_rect_outline(&r2, &o2), E_OK);
    ip_set s;
    ASSERT_EQ(mat__int_outline_outline(&o1, &o2, &s.ip), E_OK);
    int_shapes_pts got = s.list();
    int_shapes_pts uniq = sorted(got);
    uniq.erase(std::unique(uniq.begin(), uniq.end()), uniq.end());
    EXPECT_EQ(got.size(), uniq.size());
    EXPECT_FALSE(got.empty());
    // A NULL outline is refused with MAT_INT_STATUS_ARG; both outlines are freed afterwards.
    EXPECT_EQ(mat__int_outline_outline(NULL, &o2, &s.ip), MAT_INT_STATUS_ARG);
    mat__trans_outline_free(&o1);
    mat__trans_outline_free(&o2);
}

/* ---- Lines through segments ---- */

TEST(mat_int_shapes, line_through_segment_meets_circle_and_rect)
{
    ip_set s;
    mat_seg_struc sg = {{0, 0}, {40, 0}};
    mat_circle_struc c = {{1000, 0}, 100};
    // The segment is treated as its whole line and is rewritten in place. Its ends move to x =
    // -1080 and x = 1120, on either side of both crossings at 900 and 1100.
    ASSERT_EQ(mat__int_line_of_seg_circle(&sg, &c, &s.ip, 0), E_OK);
    EXPECT_EQ(s.list(), (int_shapes_pts{{900, 0}, {1100, 0}}));
    EXPECT_EQ(sg.ps.x, -1080);
    EXPECT_EQ(sg.pe.x, 1120);

    /* steep: lengthened along y until it spans the circle */
    mat_seg_struc up = {{0, 0}, {0, 50}};
    mat_circle_struc above = {{0, 500}, 100};
    // The same list is reused with append 0, so each call's points replace the last ones. The
    // lengthened segment must bracket y = 400..600.
    ASSERT_EQ(mat__int_line_of_seg_circle(&up, &above, &s.ip, 0), E_OK);
    EXPECT_EQ(s.sorted(), sorted({{0, 400}, {0, 600}}));
    EXPECT_GE(up.pe.y, 600);
    EXPECT_LE(up.ps.y, 400);

    /* running the other way along x */
    mat_seg_struc back = {{40, 0}, {0, 0}};
    mat_rect_struc r = {{-1000, -10}, 20, 20};
    ASSERT_EQ(mat__int_line_of_seg_rect(&back, &r, &s.ip, 0), E_OK);
    // For a segment running from x 40 to x 0, the direction is kept: pe ends below -1000 and ps
    // above -980.
    EXPECT_EQ(s.sorted(), sorted({{-1000, 0}, {-980, 0}}));
    EXPECT_LE(back.pe.x, -1000);
    EXPECT_GE(back.ps.x, -980);

    // A 40-unit segment is accepted, while this 30-unit one gets MAT_INT_STATUS_SHORT from both
    // functions and is left unchanged.
    mat_seg_struc shortseg = {{0, 0}, {30, 0}};
    mat_seg_struc keep = shortseg;
    EXPECT_EQ(mat__int_line_of_seg_circle(&shortseg, &c, &s.ip, 0), MAT_INT_STATUS_SHORT);
    EXPECT_EQ(mat__int_line_of_seg_rect(&shortseg, &r, &s.ip, 0), MAT_INT_STATUS_SHORT);
    EXPECT_EQ(shortseg.pe.x, keep.pe.x);
    EXPECT_EQ(shortseg.ps.x, keep.ps.x);
}

TEST(mat_int_shapes, lines_through_two_segments)
{
    // out1 and out2 say whether the crossing of the two lines lies outside segment a or b (1) or
    // on it (0). For perpendicular, (5, 0) lies on a, but b runs only from y 5 to 10.
    const struct {
        const char *id;
        mat_seg_struc a, b;
        int_shapes_pts want;
        char out1, out2;
    } cases[] = {
        {"perpendicular", {{0, 0}, {10, 0}}, {{5, 5}, {5, 10}}, {{5, 0}}, 0, 1},
        {"parallel", {{0, 0}, {10, 10}}, {{0, 1}, {10, 11}}, {}, 9, 9},
        {"both vertical", {{0, 0}, {0, 10}}, {{5, 0}, {5, 10}}, {}, 9, 9},
        {"first vertical", {{3, 20}, {3, 30}}, {{0, 0}, {10, 10}}, {{3, 3}}, 1, 0},
        {"slanted beyond both", {{0, 0}, {1, 1}}, {{10, 0}, {9, 1}}, {{5, 5}}, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ip_set s;
        // Both flags start at 9, so the parallel and both-vertical cases show that no flag is
        // written and no point is added when the lines do not cross.
        char o1 = 9, o2 = 9;
        ASSERT_EQ(mat__int_seg_lines(&c.a, &c.b, &s.ip, 0, &o1, &o2), E_OK);
        EXPECT_EQ(s.list(), c.want);
        EXPECT_EQ(o1, c.out1);
        EXPECT_EQ(o2, c.out2);
    }
}

/* ---- Shapes against contours ---- */

namespace {

mat_poly_struc *int_shapes_square_poly(int x, int y, int s, bool island)
{
    // Corners in clockwise order: up, right, then down. Islands use them as listed and holes use
    // them reversed, via 3 - i.
    mat_point_struc cwp[4] = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
    mat_poly_struc *poly = NULL;
    EXPECT_EQ(mat__poly_alloc(6, &poly, __FILE__, __LINE__), E_OK);
    // Only each edge's start point is set before mat__poly_add_edges and mat__poly_close are
    // called.
    mat_cont_struc e[4] = {};
    for (int i = 0; i < 4; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        e[i].e.seg.ps = cwp[island ? i : 3 - i];
    }
    EXPECT_EQ(mat__poly_add_edges(&poly, e, 4), E_OK);
    EXPECT_EQ(mat__poly_close(poly), E_OK);
    return poly;
}

/* One island (0,0)-(10^6,10^6) with twelve holes of 20,000 in a row at y 500,000,
 * far enough apart that each lies in its own cells of the hole index. */
mat_cont_struc *island_with_far_holes()
{
    mat_cont_struc *cont = NULL;
    EXPECT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    // The 10^6 square island is added first; each polygon is freed right after it is added to the
    // contour.
    mat_poly_struc *isl = int_shapes_square_poly(0, 0, 1000000, true);
    EXPECT_EQ(mat__cont_add_poly(isl, &cont), E_OK);
    mat__poly_free(isl);
    for (int i = 0; i < 12; i++) {
        // Hole i spans x from 10000 + 80000 * i to 20000 more, and y 500,000 to 520,000. Hole 0
        // covers 10,000..30,000 and hole 11 covers 890,000..910,000.
        mat_poly_struc *h = int_shapes_square_poly(10000 + i * 80000, 500000, 20000, false);
        EXPECT_EQ(mat__cont_add_poly(h, &cont), E_OK);
        mat__poly_free(h);
    }
    // After this call the contour has the IND_INH_ONE_C kind that the hole-index test checks for.
    EXPECT_EQ(mat__cont_to_inh(&cont), E_OK);
    return cont;
}

/* Record index of the header of hole k (0 first) of the contour above. */
int hole_header(const mat_cont_struc *cont, int k)
{
    // Hole k is found by scanning the records after the contour header for a non-island polygon
    // header whose x_min is that hole's left side. The function returns -1 when none matches.
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++)
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&cont[i]) &&
            C_POLY_LIMITS(&cont[i]).x_min == 10000 + k * 80000)
            return i;
    return -1;
}

} // namespace

TEST(mat_int_shapes, segment_against_island)
{
    // A plain rectangle contour. "through two vertices" must report each corner once, although two
    // edges meet at each corner.
    mat_rect_struc r = {{0, 0}, 10, 10};
    mat_cont_struc *c = NULL;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &c), E_OK);
    const struct {
        const char *id;
        mat_seg_struc sg;
        int_shapes_pts want;
    } cases[] = {
        {"across", {{-5, 5}, {15, 5}}, {{0, 5}, {10, 5}}},
        {"through two vertices", {{-5, -5}, {15, 15}}, {{0, 0}, {10, 10}}},
        {"inside", {{2, 2}, {8, 8}}, {}},
        {"far", {{100, 100}, {200, 200}}, {}},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.id);
        ip_set s;
        ASSERT_EQ(mat__int_seg_cont_simple(&cs.sg, c, &s.ip, 0), E_OK);
        EXPECT_EQ(s.sorted(), sorted(cs.want));
    }
    ip_set s;
    mat_circle_struc inside = {{5, 5}, 3};
    // A circle wholly inside the rectangle crosses no edge.
    ASSERT_EQ(mat__int_circle_cont(&inside, c, &s.ip, 0), E_OK);
    EXPECT_EQ(s.ip.num, 0);
    mat__cont_free(c);
}

TEST(mat_int_shapes, contour_pairs)
{
    mat_rect_struc r1 = {{0, 0}, 10, 10}, r2 = {{5, 5}, 10, 10};
    mat_cont_struc *a = NULL, *b = NULL, *empty = NULL;
    ASSERT_EQ(mat__cont_rect_to_cont(&r1, &a), E_OK);
    ASSERT_EQ(mat__cont_rect_to_cont(&r2, &b), E_OK);
    // Allocated but given no polygon, this contour yields E_OK and no points; because append is 0,
    // the earlier two crossings are also cleared.
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    ip_set s;
    ASSERT_EQ(mat__int_cont_cont(a, b, &s.ip, 0), E_OK);
    EXPECT_EQ(s.sorted(), sorted({{5, 10}, {10, 5}}));
    EXPECT_EQ(mat__int_cont_cont(a, empty, &s.ip, 0), E_OK);
    EXPECT_EQ(s.ip.num, 0);
    mat_outline_struc o{};
    mat_seg_struc sg = {{-5, 5}, {15, 5}};
    ASSERT_EQ(mat__trans_seg_outline(&sg, &o), E_OK);
    mat_poly_struc *open = NULL;
    ASSERT_EQ(mat__poly_alloc(6, &open, __FILE__, __LINE__), E_OK);
    // A polygon that was allocated but given no edges is refused with MAT_INT_STATUS_ARG.
    EXPECT_EQ(mat__int_outline_cont(&o, open, &s.ip), MAT_INT_STATUS_ARG);
    mat__poly_free(open);
    mat__trans_outline_free(&o);
    mat__cont_free(a);
    mat__cont_free(b);
    mat__cont_free(empty);
}

/* A contour with a hole index is searched only near the shape: a hole whose
 * header is spoilt fails the search when, and only when, it is visited. */
TEST(mat_int_shapes, hole_index_visits_only_near_holes)
{
    mat_cont_struc *cont = island_with_far_holes();
    mat_cont_kind kind;
    ASSERT_EQ(mat__cont_type(cont, &kind), E_OK);
    ASSERT_EQ(kind, IND_INH_ONE_C);
    // The line x = 15,000 meets the island's bottom at y = 0 and the sides of hole 0 at y 500,000
    // and 520,000. It stops at y 600,000, below the island's top, and passes no other hole.
    const mat_seg_struc sg = {{15000, -5000}, {15000, 600000}};
    const struct {
        const char *id;
        int spoilt; /* hole whose checked flag is cleared, -1 none */
        int status;
    } cases[] = {{"nothing spoilt", -1, E_OK}, {"far hole spoilt", 11, E_OK}, {"near hole spoilt", 0,
                                                                               MAT_INT_STATUS_ARG}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Hole 11 lies far from the segment, so clearing its flag leaves the result alone.
        // Clearing hole 0's flag, the hole the segment crosses, makes the search return
        // MAT_INT_STATUS_ARG.
        int h = c.spoilt >= 0 ? hole_header(cont, c.spoilt) : -1;
        if (c.spoilt >= 0) {
            ASSERT_GT(h, 0);
            cont[h].e.poly.flags &= ~MAT_POLY_CHECKED;
        }
        ip_set s;
        EXPECT_EQ(mat__int_seg_cont_simple(&sg, cont, &s.ip, 0), c.status);
        if (c.status == E_OK) {
            EXPECT_EQ(s.sorted(), sorted({{15000, 0}, {15000, 500000}, {15000, 520000}}));
        }
        // The flag is restored so the next case sees an intact contour.
        if (h > 0)
            cont[h].e.poly.flags |= MAT_POLY_CHECKED;
    }
    mat__cont_free(cont);
}

TEST(mat_int_shapes, edge_pairs_and_tangents)
{
    // Edge records are built directly: two segments crossing at the origin, the upper half circle
    // of radius 10, and a segment along y = 10 that only touches the curve at its top (0, 10).
    mat_cont_struc sa{}, sb{}, tan_seg{}, cv{};
    C_SET_TYPE(&sa, MAT_CONT_TYPE_SEG);
    sa.e.seg = {{-10, 0}, {10, 0}, {}};
    C_SET_TYPE(&sb, MAT_CONT_TYPE_SEG);
    sb.e.seg = {{0, -10}, {0, 10}, {}};
    C_SET_TYPE(&tan_seg, MAT_CONT_TYPE_SEG);
    tan_seg.e.seg = {{-20, 10}, {20, 10}, {}};
    C_SET_TYPE(&cv, MAT_CONT_TYPE_CURVE);
    cv.e.curve = {{10, 0}, {-10, 0}, {0, 0}, 0u};
    const struct {
        const char *id;
        const mat_cont_struc *a, *b;
        int keep;
        int_shapes_pts want;
    } cases[] = {
        {"segments, drop", &sa, &sb, 0, {{0, 0}}},
        {"segments, keep", &sa, &sb, 1, {{0, 0}}},
        {"tangent, drop", &tan_seg, &cv, 0, {}},
        {"tangent, keep", &tan_seg, &cv, 1, {{0, 10}}},
        {"tangent, curve first", &cv, &tan_seg, 0x100, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ip_set plain, fixed;
        // The plain and the other edge function must agree case by case, including the order of
        // points.
        ASSERT_EQ(mat__int_edge_edge_plain(c.a, c.b, &plain.ip, 0, c.keep), E_OK);
        ASSERT_EQ(mat__int_edge_edge(c.a, c.b, &fixed.ip, 0, c.keep), E_OK);
        EXPECT_EQ(plain.list(), c.want);
        EXPECT_EQ(fixed.list(), c.want);
    }
    ip_set s;
    mat_cont_struc hdr{};
    // A value-initialised record, with no edge type set, is refused with MAT_INT_STATUS_ARG.
    EXPECT_EQ(mat__int_edge_edge(&hdr, &sa, &s.ip, 0, 0), MAT_INT_STATUS_ARG);
}

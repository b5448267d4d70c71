/* Shape outlines and the polygon of a square-capped line. */
#include "mat.h"
#include "mat_counting_heap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture that owns one outline per test, created with room for 2 shapes. Every outline call in
// the case loops must leave exactly that case's shapes, so each call replaces what the previous
// one left in ol.
class outline : public ::testing::Test {
  protected:
    mat_outline_struc ol = {};
    void SetUp() override { ASSERT_EQ(mat__trans_outline_init(&ol, 2), E_OK); }
    void TearDown() override { mat__trans_outline_free(&ol); }

    // Lists the type of each of the first num shapes in order, so a case pins both which shapes
    // are emitted and their order.
    std::vector<int> types() const
    {
        std::vector<int> t;
        for (int i = 0; i < ol.num; i++)
            t.push_back(ol.s[i].type);
        return t;
    }
};

// Compares all four sides of a limits box: x1,y1 is the lower left corner and x2,y2 the upper
// right.
void trans_outline_expect_box(const mat_limits_struc &l, int x1, int y1, int x2, int y2)
{
    EXPECT_EQ(l.x_min, x1);
    EXPECT_EQ(l.y_min, y1);
    EXPECT_EQ(l.x_max, x2);
    EXPECT_EQ(l.y_max, y2);
}

} // namespace

TEST_F(outline, lines)
{
    struct {
        const char *id;
        mat_line_struc line;
        std::vector<int> types;
        mat_limits_struc box;
    } cases[] = {
        {"no width", {{{0, 0}, {100, 0}}, 0}, {MAT_SHAPE_SEG}, {0, 0, 100, 0}},
        {"round point", {{{5, 5}, {5, 5}}, MAT_W_MAKE(10, MAT_CAP_ROUND)}, {MAT_SHAPE_CIRCLE}, {-5, -5, 15, 15}},
        {"round horizontal",
         {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_ROUND)},
         {MAT_SHAPE_SEG, MAT_SHAPE_SEG, MAT_SHAPE_CURVE, MAT_SHAPE_CURVE},
         {-10, -10, 110, 10}},
        {"round oblique",
         {{{0, 0}, {100, 50}}, MAT_W_MAKE(10, MAT_CAP_ROUND)},
         {MAT_SHAPE_CURVE, MAT_SHAPE_CURVE, MAT_SHAPE_SEG, MAT_SHAPE_SEG},
         {-10, -10, 110, 60}},
        {"square horizontal",
         {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)},
         {MAT_SHAPE_SEG, MAT_SHAPE_SEG, MAT_SHAPE_SEG, MAT_SHAPE_SEG},
         {-10, -10, 110, 10}},
        {"square diagonal",
         {{{0, 0}, {100, 100}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)},
         {MAT_SHAPE_SEG, MAT_SHAPE_SEG, MAT_SHAPE_SEG, MAT_SHAPE_SEG},
         {-14, -14, 114, 114}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Replaces the outline of the previous case; a failure stops the loop, since later checks
        // would read stale shapes.
        ASSERT_EQ(mat__trans_line_outline(&c.line, &ol), E_OK);
        EXPECT_EQ(types(), c.types);
        trans_outline_expect_box(ol.limits, c.box.x_min, c.box.y_min, c.box.x_max, c.box.y_max);
    }
    /* both half circles of the round horizontal line bulge outwards */
    mat_line_struc h = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_ROUND)};
    ASSERT_EQ(mat__trans_line_outline(&h, &ol), E_OK);
    // Shapes 2 and 3 are the two caps, as the types of the "round horizontal" case place them. The
    // curve box of each cap must reach past its own end by the width.
    for (int i = 2; i < 4; i++) {
        mat_limits_struc l;
        ASSERT_EQ(mat__trans_curve_limits(&ol.s[i].s.curve, &l), E_OK);
        // The cap centred on the start end must reach x = -10; the other cap, on the end at 100,
        // must reach 110.
        if (ol.s[i].s.curve.pc.x == 0)
            EXPECT_EQ(l.x_min, -10);
        else
            EXPECT_EQ(l.x_max, 110);
    }
}

TEST(mat_trans_outline, square_capped_line_shapes)
{
    mat_shape_struc s;
    mat_line_struc h = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    // An axis-parallel line gives a rectangle: the ends 0..100 pushed out by 10 on each side give
    // lower left (-10,-10), width 120 and height 20.
    ASSERT_EQ(mat__trans_line_sq_poly(&h, &s), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_RECT);
    EXPECT_EQ(s.s.rect.pll.x, -10);
    EXPECT_EQ(s.s.rect.pll.y, -10);
    EXPECT_EQ(s.s.rect.w, 120);
    EXPECT_EQ(s.s.rect.h, 20);

    // The diagonal cannot be a rectangle, so it comes back as a four-edge island contour.
    mat_line_struc d = {{{0, 0}, {100, 100}}, MAT_W_MAKE(10, MAT_CAP_SQUARE)};
    ASSERT_EQ(mat__trans_line_sq_poly(&d, &s), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_CONT);
    mat_poly_struc *p = s.s.cont;
    ASSERT_TRUE(C_LEGAL_POLY(p));
    EXPECT_TRUE(C_POLY_ISLAND(p));
    // Expected edge start points, each a line end moved 10 along and 10 across the 45-degree line:
    // from (0,0) that is about (-14.1, 0), truncated to (-14, 0).
    const mat_point_struc want[4] = {{-14, 0}, {100, 114}, {114, 100}, {0, -14}};
    ASSERT_EQ(C_POLY_NEDGE(p), 4);
    // The edges sit from index 2 of the polygon records, after its header entries.
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[2 + i].e.seg.ps.x, want[i].x);
        EXPECT_EQ(p[2 + i].e.seg.ps.y, want[i].y);
    }
    // The contour is released before s is reused, because s.s.cont is the only handle to it here.
    mat__cont_free(p);
    mat_line_struc round = d;
    round.w = MAT_W_MAKE(10, MAT_CAP_ROUND);
    // Only square caps are accepted; a round-capped copy of the same line is refused with
    // MAT_TRANS_STATUS_ARG.
    EXPECT_EQ(mat__trans_line_sq_poly(&round, &s), MAT_TRANS_STATUS_ARG);
}

TEST_F(outline, arcs)
{
    // A closed ring of radius 50 (start equals end) gives an outer circle of 50 plus the width.
    // With 48 only the 98 circle remains; with 40 the inner circle of 50 - 40 = 10 is kept too.
    // The arc with ends (1000,0) and (900,100) collapses into one circle of radius 20. The wide
    // quarter keeps four curves and no circle.
    struct {
        const char *id;
        mat_arc_struc arc;
        std::vector<int> types;
        std::vector<int> radii; /* of the circles, in order */
    } cases[] = {
        {"ring r 48", {{{50, 0}, {50, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(48, MAT_CAP_ROUND)}, {MAT_SHAPE_CIRCLE}, {98}},
        {"ring r 40",
         {{{50, 0}, {50, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(40, MAT_CAP_ROUND)},
         {MAT_SHAPE_CIRCLE, MAT_SHAPE_CIRCLE},
         {90, 10}},
        {"ends 100 apart",
         {{{1000, 0}, {900, 100}, {500, 0}, 0}, MAT_W_MAKE(20, MAT_CAP_ROUND)},
         {MAT_SHAPE_CIRCLE},
         {20}},
        {"plain quarter",
         {{{0, 10000}, {10000, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(500, MAT_CAP_ROUND)},
         {MAT_SHAPE_CURVE, MAT_SHAPE_CURVE, MAT_SHAPE_CURVE, MAT_SHAPE_CURVE},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__trans_arc_outline(&c.arc, &ol), E_OK);
        EXPECT_EQ(types(), c.types);
        std::vector<int> radii;
        for (int i = 0; i < ol.num; i++)
            if (ol.s[i].type == MAT_SHAPE_CIRCLE)
                radii.push_back(ol.s[i].s.circle.r);
        EXPECT_EQ(radii, c.radii);
    }
    /* the midpoint circle of the short arc sits on the truncated middle of its ends */
    mat_arc_struc a = {{{1001, 0}, {900, 101}, {500, 0}, 0}, MAT_W_MAKE(20, MAT_CAP_ROUND)};
    // The ends (1001,0) and (900,101) average to (950.5, 50.5), which is truncated to the circle
    // centre (950, 50).
    ASSERT_EQ(mat__trans_arc_outline(&a, &ol), E_OK);
    EXPECT_EQ(ol.s[0].s.circle.pc.x, 950);
    EXPECT_EQ(ol.s[0].s.circle.pc.y, 50);
    /* the quarter arc's box is its curve box grown by the half width */
    mat_arc_struc q = {{{0, 10000}, {10000, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(500, MAT_CAP_ROUND)};
    // The quarter from (0,10000) to (10000,0) has the curve box 0..10000 on both axes; adding 500
    // on each side gives -500..10500.
    ASSERT_EQ(mat__trans_arc_outline(&q, &ol), E_OK);
    trans_outline_expect_box(ol.limits, -500, -500, 10500, 10500);
}

TEST_F(outline, simple_shapes_and_records)
{
    // A 10 by 20 rectangle at the origin is outlined as four sides; the second side starts at the
    // upper right corner (10,20).
    mat_rect_struc r = {{0, 0}, 10, 20};
    ASSERT_EQ(mat__trans_rect_outline(&r, &ol), E_OK);
    ASSERT_EQ(ol.num, 4);
    EXPECT_EQ(ol.s[1].s.seg.ps.x, 10); /* top side from the upper right corner */
    EXPECT_EQ(ol.s[1].s.seg.ps.y, 20);
    mat_rect_struc bad = {{0, 0}, -1, 5};
    // A negative width is refused with MAT_TRANS_STATUS_ARG.
    EXPECT_EQ(mat__trans_rect_outline(&bad, &ol), MAT_TRANS_STATUS_ARG);
    // 120 single points overflow the initial room of 2 several times, which exercises the growth
    // path.
    for (int i = 0; i < 120; i++) {
        mat_point_struc p = {i, i};
        ASSERT_EQ(mat__trans_outline_add(&p, MAT_SHAPE_POINT, &ol), E_OK);
    }
    EXPECT_EQ(ol.num_alloc % 50, 2); /* grown by 50 from the initial 2 */
    mat_rect_struc rr = {};
    // outline_add takes a point but refuses the rectangle type with MAT_TRANS_STATUS_TYPE.
    EXPECT_EQ(mat__trans_outline_add(&rr, MAT_SHAPE_RECT, &ol), MAT_TRANS_STATUS_TYPE);
    mat_doutline_struc dol = {};
    // The double copy keeps count and order: the last point added, (119,119), is also last there.
    ASSERT_EQ(mat__trans_outline_to_double(&ol, &dol), E_OK);
    EXPECT_EQ(dol.num, ol.num);
    EXPECT_DOUBLE_EQ(dol.s[dol.num - 1].s.point.x, 119.0);
    // The copy's shape array is released with GEN_FREE; ol itself is freed in TearDown.
    GEN_FREE(dol.s);
}

/* Thick arcs whose caps overlap: six curves when there is room between the caps,
 * the arc's own contour when the arc is hardly wider than its width. */
TEST_F(outline, thick_arcs)
{
    // Arc from (1000,0) to (0,-1000) around the origin with width value 750; its box is radius
    // 1000 plus 750 on each side, ±1750.
    mat_arc_struc meet = {{{1000, 0}, {0, -1000}, {0, 0}, 0}, MAT_W_MAKE(750, MAT_CAP_ROUND)};
    ASSERT_EQ(mat__trans_arc_outline(&meet, &ol), E_OK);
    EXPECT_EQ(types(), std::vector<int>(6, MAT_SHAPE_CURVE));
    trans_outline_expect_box(ol.limits, -1750, -1750, 1750, 1750);
    // With width 1000, 1000 - 1000 leaves no inner radius, and the outline drops to three curves.
    mat_arc_struc fat = {{{1000, 0}, {0, -1000}, {0, 0}, 0}, MAT_W_MAKE(1000, MAT_CAP_ROUND)};
    ASSERT_EQ(mat__trans_arc_outline(&fat, &ol), E_OK);
    EXPECT_EQ(types(), std::vector<int>(3, MAT_SHAPE_CURVE));
}

/* A failed growth empties the outline; the next add grows it again instead of
 * writing through the released buffer. */
TEST_F(outline, a_failed_growth_leaves_an_empty_outline_that_grows_again)
{
    mat_point_struc p = {1, 2};
    // Fills the outline to its current capacity, so the next add has to grow it.
    while (ol.num < ol.num_alloc)
        ASSERT_EQ(mat__trans_outline_add(&p, MAT_SHAPE_POINT, &ol), E_OK);
    // Run through with_counting_heap with 0, the add past capacity must fail; afterwards count and
    // capacity must both be 0.
    EXPECT_NE(with_counting_heap(0, [&] { return mat__trans_outline_add(&p, MAT_SHAPE_POINT, &ol); }), E_OK);
    EXPECT_EQ(ol.num, 0);
    EXPECT_EQ(ol.num_alloc, 0);
    // From that empty state the next add must succeed and place the point at index 0.
    ASSERT_EQ(mat__trans_outline_add(&p, MAT_SHAPE_POINT, &ol), E_OK);
    ASSERT_EQ(ol.num, 1);
    EXPECT_EQ(ol.s[0].s.point.x, 1);

    // A zeroed double outline accepts its first add without any init call.
    mat_doutline_struc dol = {};
    mat_dpoint_struc dp = {1.5, 2.5};
    ASSERT_EQ(mat__trans_doutline_add(&dp, MAT_SHAPE_POINT, &dol), E_OK);
    // Same sequence for the double outline: fill it, fail the growth, expect capacity 0, then add
    // again.
    while (dol.num < dol.num_alloc)
        ASSERT_EQ(mat__trans_doutline_add(&dp, MAT_SHAPE_POINT, &dol), E_OK);
    EXPECT_NE(with_counting_heap(0, [&] { return mat__trans_doutline_add(&dp, MAT_SHAPE_POINT, &dol); }), E_OK);
    EXPECT_EQ(dol.num_alloc, 0);
    ASSERT_EQ(mat__trans_doutline_add(&dp, MAT_SHAPE_POINT, &dol), E_OK);
    EXPECT_EQ(dol.num, 1);
    // The double outline's array is released directly with GEN_FREE.
    GEN_FREE(dol.s);
}

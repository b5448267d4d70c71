/* Single-shape utilities: growing shapes by a width, squares from near-square
 * rectangles, comparing points, edges and shapes within a tolerance, ends of
 * edge shapes, near segments and the arc centre correction. */
#include "mat.h"
#include "mat_log_capture.h"
#include "mat_util_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a zero-initialised segment record rather than a shape, because the near-segment check
// takes records. The zero fill leaves the flags and the other union members cleared.
mat_cont_struc util_seg_rec(int x1, int y1, int x2, int y2)
{
    mat_cont_struc r{};
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = {x1, y1};
    r.e.seg.pe = {x2, y2};
    return r;
}

TEST(mat_util_resize, grows_each_kind_of_shape)
{
    {
        // The width of 7 halves to a radius of 3, because the integer half of an odd width drops
        // the remainder.
        SCOPED_TRACE("a point by 7 is a circle of radius 3");
        // A separate output shape lets the last check confirm that the input point is left as it
        // was.
        mat_shape_struc s = ut_point(5, 6), out{};
        ASSERT_EQ(mat__util_shape_resize(&s, &out, 7, 0), E_OK);
        EXPECT_EQ(out.type, MAT_SHAPE_CIRCLE);
        EXPECT_EQ(out.s.circle.pc.x, 5);
        EXPECT_EQ(out.s.circle.pc.y, 6);
        EXPECT_EQ(out.s.circle.r, 3);
        EXPECT_EQ(s.type, MAT_SHAPE_POINT);
    }
    {
        SCOPED_TRACE("a rectangle moves its corner by half and grows by the whole width");
        mat_shape_struc s = ut_rect(0, 0, 10, 20);
        // Input and output are the same shape here, so resizing in place must work. The corner
        // moves by 7 / 2 = 3 while each side grows by the full 7, so the far corner moves out by 4
        // (-3 + 17 = 14 against 10).
        ASSERT_EQ(mat__util_shape_resize(&s, &s, 7, 0), E_OK);
        EXPECT_EQ(s.s.rect.pll.x, -3);
        EXPECT_EQ(s.s.rect.pll.y, -3);
        EXPECT_EQ(s.s.rect.w, 17);
        EXPECT_EQ(s.s.rect.h, 27);
    }
    {
        SCOPED_TRACE("circles and squares grow their radius by half the width");
        mat_shape_struc c = ut_circle(0, 0, 10), q = ut_square(0, 0, 10);
        // A negative width shrinks the shape. Here -9 halves to -4 under truncation toward zero,
        // so the radius goes from 10 to 6, while 8 adds 4 to the square's radius of 10.
        ASSERT_EQ(mat__util_shape_resize(&c, &c, -9, 0), E_OK);
        ASSERT_EQ(mat__util_shape_resize(&q, &q, 8, 0), E_OK);
        EXPECT_EQ(c.s.circle.r, 6);
        EXPECT_EQ(q.s.square.r, 14);
    }
}

TEST(mat_util_resize, line_width_and_cap)
{
    // Each row gives an input edge, a requested width and a cap code, then the kind and the width
    // expected afterwards.
    struct row {
        const char *id;
        mat_shape_struc in;
        int width, cap;
        int type, w;
    } rows[] = {
        {"seg, cap 1: square-capped line", ut_seg(0, 0, 10, 0), 10, 1, MAT_SHAPE_LINE, 11},
        {"seg, cap 2: round", ut_seg(0, 0, 10, 0), 10, 2, MAT_SHAPE_LINE, 10},
        {"seg, cap 0: round", ut_seg(0, 0, 10, 0), 10, 0, MAT_SHAPE_LINE, 10},
        {"seg, cap -1: round", ut_seg(0, 0, 10, 0), 11, -1, MAT_SHAPE_LINE, 10},
        {"curve, cap 3: square-capped arc", ut_curve(10, 0, 0, 10, 0, 0, false), 6, 3, MAT_SHAPE_ARC, 7},
        {"line, cap -1 adds to the width", ut_line(0, 0, 10, 0, 21), 7, -1, MAT_SHAPE_LINE, 27},
        {"line, cap 0 sets the even width, keeps the cap", ut_line(0, 0, 10, 0, 21), 7, 0, MAT_SHAPE_LINE, 7},
        {"round line, cap 1 keeps it round", ut_line(0, 0, 10, 0, 20), 9, 1, MAT_SHAPE_LINE, 8},
    };
    // In the expected widths, an odd requested width counts one lower, and rows named
    // square-capped end odd. The seg at cap 1 gives 10 + 1 = 11, and the line of 21 grown by 7 at
    // cap -1 gives 20 + 6 + 1 = 27.
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        mat_shape_struc s = r.in;
        ASSERT_EQ(mat__util_shape_resize(&s, &s, r.width, r.cap), E_OK);
        EXPECT_EQ(s.type, r.type);
        // Lines and arcs keep their width in different union members, so the member is chosen by
        // the expected kind.
        EXPECT_EQ(r.type == MAT_SHAPE_LINE ? s.s.line.w : s.s.arc.w, r.w);
        mat_point_struc *ps, *pe;
        ASSERT_EQ(mat__util_shape_ends(&s, &ps, &pe), E_OK);
        // The ends of a fresh copy of the row's input are taken because s has been resized in
        // place. Resizing must leave both end points where they were.
        mat_shape_struc orig = r.in;
        mat_point_struc *ops, *ope;
        ASSERT_EQ(mat__util_shape_ends(&orig, &ops, &ope), E_OK);
        EXPECT_TRUE(PT_EQ_INT(*ps, *ops) && PT_EQ_INT(*pe, *ope));
    }
}

TEST(mat_util_resize, contour_copy_owns_its_contour_and_polygon_shapes_fail)
{
    // The square of radius 5000 becomes a contour outline spanning -5000 to 5000, which the shape
    // c then owns.
    mat_shape_struc sq = ut_square(0, 0, 5000), c{};
    c.type = MAT_SHAPE_CONT;
    ASSERT_EQ(mat__cont_shape_to_cont(&sq, &c.s.cont), E_OK);
    mat_shape_struc grown{};
    // Width 2001 with cap -1 grows each side by 2001 / 2 = 1000, giving the limits of ±6000
    // checked below.
    ASSERT_EQ(mat__util_shape_resize(&c, &grown, 2001, -1), E_OK);
    // The grown shape must hold a new contour rather than c's. That is why c still reports x_max
    // 5000 and both contours are freed separately at the end.
    ASSERT_NE(grown.s.cont, c.s.cont);
    mat_limits_struc l{};
    ASSERT_EQ(mat__cont_limits(grown.s.cont, &l), E_OK);
    EXPECT_EQ(l.x_min, -6000);
    EXPECT_EQ(l.x_max, 6000);
    ASSERT_EQ(mat__cont_limits(c.s.cont, &l), E_OK);
    EXPECT_EQ(l.x_max, 5000);
    mat__cont_free(grown.s.cont);
    mat__cont_free(c.s.cont);

    mat_shape_struc poly{};
    poly.type = MAT_SHAPE_POLY;
    // log_capture collects the library's log into g_log so the failed check's text can be searched
    // below.
    log_capture cap;
    // A polygon shape is refused with the argument status rather than resized.
    EXPECT_EQ(mat__util_shape_resize(&poly, &poly, 4, 0), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(edge->type & 0) at "), std::string::npos);
}

TEST(mat_util_simplify, near_square_rectangle_becomes_square)
{
    // The sides of 100 and 104 differ by 4.
    mat_shape_struc s = ut_rect(0, 0, 100, 104);
    // With a tolerance of 3 the difference of 4 is too large and the rectangle stays; at a
    // tolerance of 4 it becomes a square.
    ASSERT_EQ(mat__util_shape_simplify(&s, 3), E_OK);
    EXPECT_EQ(s.type, MAT_SHAPE_RECT);
    ASSERT_EQ(mat__util_shape_simplify(&s, 4), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_SQUARE);
    // The square keeps the rectangle's centre (50, 52) and takes half the mean side, (100 + 104) /
    // 4 = 51, as its radius.
    EXPECT_EQ(s.s.square.pc.x, 50);
    EXPECT_EQ(s.s.square.pc.y, 52);
    EXPECT_EQ(s.s.square.r, 51);
    mat_shape_struc c = ut_circle(1, 2, 3);
    // A circle is not a rectangle, so it stays a circle even under a large tolerance.
    ASSERT_EQ(mat__util_shape_simplify(&c, 100), E_OK);
    EXPECT_EQ(c.type, MAT_SHAPE_CIRCLE);
}

/* A contour shape of the outline of the given shape. */
mat_shape_struc util_cont_of(const mat_shape_struc &area)
{
    // ASSERT cannot be used in a function that returns a value, so the conversion is only checked
    // with EXPECT. The caller owns the returned contour.
    mat_shape_struc c{};
    c.type = MAT_SHAPE_CONT;
    EXPECT_EQ(mat__cont_shape_to_cont(&area, &c.s.cont), E_OK);
    return c;
}

TEST(mat_util_simplify, contours_become_rectangles_circles_or_simpler_polygons)
{
    {
        SCOPED_TRACE("a rectangular contour becomes its rectangle");
        mat_shape_struc c = util_cont_of(ut_rect(1000, 2000, 30000, 10000));
        // A contour traced from a rectangle comes back as exactly that rectangle, with no change
        // to its corner or size.
        ASSERT_EQ(mat__util_shape_simplify(&c, 10), E_OK);
        ASSERT_EQ(c.type, MAT_SHAPE_RECT);
        EXPECT_EQ(c.s.rect.pll.x, 1000);
        EXPECT_EQ(c.s.rect.pll.y, 2000);
        EXPECT_EQ(c.s.rect.w, 30000);
        EXPECT_EQ(c.s.rect.h, 10000);
    }
    {
        SCOPED_TRACE("a round contour becomes a circle");
        mat_shape_struc c = util_cont_of(ut_circle(5000, -5000, 20000));
        // The circle recovered from a contour is checked only within 2 units for the centre and 10
        // for the radius.
        ASSERT_EQ(mat__util_shape_simplify(&c, 10), E_OK);
        ASSERT_EQ(c.type, MAT_SHAPE_CIRCLE);
        EXPECT_NEAR(c.s.circle.pc.x, 5000, 2);
        EXPECT_NEAR(c.s.circle.pc.y, -5000, 2);
        EXPECT_NEAR(c.s.circle.r, 20000, 10);
    }
    {
        SCOPED_TRACE("two islands stay a contour");
        // The square and the circle lie 30000 apart with radii of 5000, so their union has two
        // separate polygons.
        cont_op ops[2] = {{ut_square(0, 0, 5000), CONT_OP_UNION}, {ut_circle(30000, 0, 5000), CONT_OP_UNION}};
        mat_shape_struc c{};
        c.type = MAT_SHAPE_CONT;
        ASSERT_EQ(mat__cop_contourize(ops, 2, NULL, &c.s.cont), E_OK);
        // The pointer is kept to show that a contour which simplify cannot reduce is left in
        // place, not rebuilt.
        mat_cont_struc *before = c.s.cont;
        ASSERT_EQ(mat__util_shape_simplify(&c, 10), E_OK);
        ASSERT_EQ(c.type, MAT_SHAPE_CONT);
        EXPECT_EQ(c.s.cont, before);
        mat__cont_free(c.s.cont);
    }
    {
        SCOPED_TRACE("an L-shaped polygon stays a polygon of the same extent");
        // Six corners of an L: a 20000 square missing its 10000 upper-right quarter, so the area
        // is 20000² - 10000² = 3e8.
        mat_point_struc pts[6] = {{0, 0}, {0, 20000}, {10000, 20000}, {10000, 10000}, {20000, 10000}, {20000, 0}};
        mat_shape_struc c{};
        c.type = MAT_SHAPE_CONT;
        ASSERT_EQ(mat__cont_points_to_poly(pts, 6, 0, &c.s.cont), E_OK);
        ASSERT_EQ(mat__util_shape_simplify(&c, 10), E_OK);
        ASSERT_EQ(c.type, MAT_SHAPE_CONT);
        mat_limits_struc l{};
        ASSERT_EQ(mat__cont_limits(c.s.cont, &l), E_OK);
        EXPECT_EQ(l.x_max, 20000);
        EXPECT_EQ(l.y_max, 20000);
        double area = 0;
        ASSERT_EQ(mat__cont_area(c.s.cont, &area), E_OK);
        // The sign of the area follows the polygon's direction, so only its size is compared.
        EXPECT_NEAR(std::fabs(area), 300000000.0, 1e5);
        mat__cont_free(c.s.cont);
    }
}

TEST(mat_util_compare, points_within_tolerance)
{
    // Against a, point b differs by 5 in x and 9 in y, and point c differs by 6 in x only.
    mat_point_struc a = {0, 0}, b = {5, 9}, c = {6, 0};
    // The results here are 1 when only x is beyond the tolerance, 2 when only y is, 0 when neither
    // is and 3 when both are. At tolerance 5, b's x difference of 5 passes and its y difference of
    // 9 does not.
    EXPECT_EQ(mat__util_points_cmp(&a, &b, 5), 2);
    EXPECT_EQ(mat__util_points_cmp(&a, &b, 9), 0);
    EXPECT_EQ(mat__util_points_cmp(&a, &c, 5), 1);
    EXPECT_EQ(mat__util_points_cmp(&b, &c, 0), 3);
    log_capture cap;
    // A negative tolerance and a null point are refused alike, and one logged check covers both.
    EXPECT_EQ(mat__util_points_cmp(&a, &b, -1), MAT_UTIL_STATUS_ARG);
    EXPECT_EQ(mat__util_points_cmp(NULL, &b, 1), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(p1 != NULL && p2 != NULL && tol >= 0) at "), std::string::npos);
}

TEST(mat_util_compare, edges_differ)
{
    // r and cr start as copies of the seg and the curve, and are reversed in place below.
    mat_shape_struc s = ut_seg(0, 0, 100, 50), r = s, c = ut_curve(100, 0, 0, 100, 0, 0, false), cr = c;
    ASSERT_EQ(mat__util_shape_reverse(&r), E_OK);
    ASSERT_EQ(mat__util_shape_reverse(&cr), E_OK);
    // Reversing a curve sets its clockwise flag, so the counter-clockwise curve becomes clockwise.
    EXPECT_EQ(cr.s.curve.flags & MAT_CURVE_CW, MAT_CURVE_CW);
    mat_shape_struc c2 = c;
    c2.s.curve.pc = {1, 0};
    struct row {
        const char *id;
        mat_shape_struc a, b;
        int differ;
    } rows[] = {
        {"a seg and itself reversed", s, r, 0},
        {"a curve and itself reversed", c, cr, 1},
        {"a curve and itself", c, c, 0},
        {"curves of other centres", c, c2, 1},
        {"lines of other widths", ut_line(0, 0, 9, 9, 10), ut_line(0, 0, 9, 9, 31), 0},
        {"a seg and a line", ut_seg(0, 0, 9, 9), ut_line(0, 0, 9, 9, 10), 1},
        {"segs of other ends", ut_seg(0, 0, 9, 9), ut_seg(0, 0, 9, 8), 1},
    };
    // The rows show three things. A seg matches itself reversed while a curve does not. Line
    // widths are ignored. A seg and a line over the same ends still differ by kind.
    for (const row &w : rows) {
        SCOPED_TRACE(w.id);
        EXPECT_EQ(mat__util_edges_differ(&w.a, &w.b), w.differ);
    }
}

TEST(mat_util_compare, shapes_equal_within_tolerance)
{
    struct row {
        const char *id;
        mat_shape_struc a, b;
        int tol;
        char equal;
    } rows[] = {
        {"a circle and itself", ut_circle(0, 0, 100), ut_circle(0, 0, 100), 2, 1},
        {"circles one unit apart, tolerance 4", ut_circle(0, 0, 100), ut_circle(0, 0, 101), 4, 1},
        {"circles six units apart, tolerance 4", ut_circle(0, 0, 100), ut_circle(0, 0, 106), 4, 0},
        {"a circle and its bounding square", ut_circle(0, 0, 100), ut_square(0, 0, 100), 4, 0},
        {"a square and the same rectangle", ut_square(50, 50, 50), ut_rect(0, 0, 100, 100), 2, 1},
    };
    // Circles one unit apart in radius pass a tolerance of 4, and circles six apart fail it. A
    // circle and its bounding square share their limits yet differ, while a square and the
    // rectangle of the same extent count as equal.
    for (const row &w : rows) {
        SCOPED_TRACE(w.id);
        // eq starts at 7, so the test sees each call set it to 0 or 1.
        char eq = 7;
        ASSERT_EQ(mat__util_shapes_limits_equal(&w.a, &w.b, w.tol, &eq), E_OK);
        EXPECT_EQ(eq, w.equal);
    }
    char flag = 0;
    mat_shape_struc big = ut_circle(0, 0, 100), small = ut_circle(0, 0, 50);
    // The order of the shapes matters. With margin -20, the small circle against the big one gives
    // 1, while the big against the small gives 0.
    ASSERT_EQ(mat__util_shape_covers(&small, &big, 120, &flag), E_OK);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(mat__util_shape_covers(&big, &small, -20, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(mat__util_shape_covers(&small, &big, -20, &flag), E_OK);
    EXPECT_EQ(flag, 1);
}

TEST(mat_util_edges, ends_width_and_near_end)
{
    // The width of 21 halves to 10 under integer division.
    mat_shape_struc l = ut_line(0, 0, 100, 0, 21), out{};
    int hw = -1;
    ASSERT_EQ(mat__util_shape_half_width(&l, &hw), E_OK);
    EXPECT_EQ(hw, 10);
    // Stripping the width turns the line into a bare seg over the same ends.
    ASSERT_EQ(mat__util_shape_strip_width(&l, &out), E_OK);
    EXPECT_EQ(out.type, MAT_SHAPE_SEG);
    EXPECT_EQ(out.s.seg.pe.x, 100);
    // (50, 7) lies as far from (0, 0) as from (100, 0), and the tie goes to the end point.
    mat_point_struc p = {50, 7}, near{};
    ASSERT_EQ(mat__util_shape_near_end(&l, &p, &near), E_OK);
    EXPECT_TRUE(PT_EQ_INT(near, l.s.line.seg.pe)) << "equally far: the end point";
    p = {49, 7};
    ASSERT_EQ(mat__util_shape_near_end(&l, &p, &near), E_OK);
    EXPECT_TRUE(PT_EQ_INT(near, l.s.line.seg.ps));

    mat_shape_struc c = ut_circle(0, 0, 1);
    mat_seg_struc *sp;
    mat_curve_struc *cp;
    log_capture cap;
    // A circle has no edge, ends or width, so both calls are refused and the failed check is
    // logged.
    EXPECT_EQ(mat__util_shape_edge(&c, &sp, &cp), MAT_UTIL_STATUS_ARG);
    EXPECT_EQ(mat__util_shape_half_width(&c, &hw), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(shape->type & 0) at "), std::string::npos);
}

TEST(mat_util_segs_near, forty_units_apart_are_near)
{
    struct row {
        const char *id;
        mat_cont_struc a, b;
        char near;
    } rows[] = {
        {"40 apart on x", util_seg_rec(0, 0, 100, 0), util_seg_rec(140, -5, 200, 5), 1},
        {"41 apart on x", util_seg_rec(0, 0, 100, 0), util_seg_rec(141, -5, 200, 5), 0},
        {"40 apart on y, reversed", util_seg_rec(0, 100, 0, 0), util_seg_rec(0, -40, 10, -90), 1},
        {"41 apart on y", util_seg_rec(0, 0, 0, 100), util_seg_rec(-10, 141, 10, 150), 0},
    };
    // Each pair's gap is 40 or 41 units: the first seg ends at x 100 and the second starts at 140
    // or 141, and in the y rows the gaps run from 0 to -40 and from 100 to 141. A gap of exactly
    // 40 still counts as near.
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        // near starts at 7, so each call must write 0 or 1.
        char near = 7;
        ASSERT_EQ(mat__util_segs_near(&r.a, &r.b, &near), E_OK);
        EXPECT_EQ(near, r.near);
    }
    mat_cont_struc a = util_seg_rec(0, 0, 1, 1), cv{};
    C_SET_TYPE(&cv, MAT_CONT_TYPE_CURVE);
    char near = 0;
    log_capture cap;
    // A curve record is refused, because only segs are compared.
    EXPECT_EQ(mat__util_segs_near(&a, &cv, &near), MAT_UTIL_STATUS_ARG);
}

TEST(mat_util_arc_centre, centre_moves_onto_both_radii)
{
    int xc = 0, yc = 0;
    // Here the radii to the start and the end are hypot(98, 1) ≈ 98.0 and hypot(2, 99) ≈ 99.0,
    // about 1 apart.
    ASSERT_EQ(mat__util_arc_centre_fix(100, 0, 0, 100, 2, 1, &xc, &yc), E_OK);
    EXPECT_EQ(xc, 2) << "radii within 5: unchanged";
    EXPECT_EQ(yc, 1);
    /* start (100, 0), end (0, 100), centre (0, -20): r1 = 102, r2 = 120 */
    ASSERT_EQ(mat__util_arc_centre_fix(100, 0, 0, 100, 0, -20, &xc, &yc), E_OK);
    // The new centre lies 102 from the start and 120 from the end, the two old radii, so it is one
    // of the two crossings of those circles.
    double r1 = std::hypot(xc - 100.0, (double)yc), r2 = std::hypot((double)xc, yc - 100.0);
    EXPECT_NEAR(r1, 102, 1.5);
    EXPECT_NEAR(r2, 120, 1.5);
    // Lying within 60 of (0, -20) picks out the crossing nearer the old centre.
    EXPECT_LT(std::hypot((double)xc, yc + 20.0), 60.0) << "the crossing nearer the old centre";
}

} // namespace

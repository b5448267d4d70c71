/* Preparing a connect pass: overshooting ends cut back at a crossing near
 * them, free ends extended as rays to the border of the extent, and moving
 * one end of an edge shape. */
#include "mat.h"
#include "mat_log_capture.h"
#include "mat_util_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MatUtilTrim, CutsAnOvershootWithinTheLastThird)
{
    // Each row crosses the 1000-long horizontal line with a vertical line of width 20 at cross_x.
    // It states whether the horizontal line is trimmed and where it then ends.
    struct row {
        const char *id;
        int cross_x;
        char trimmed;
        int end_x;
    } rows[] = {
        {"crossed at 900: cut back", 900, 1, 900},
        {"crossed at 500: unchanged", 500, 0, 1000},
        {"crossed at 50: the start is cut", 50, 1, 1000},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        // ut_arr wraps the two shapes in an array, and shape 0 is trimmed against the rest.
        ut_arr a({ut_line(0, 0, 1000, 0, 20), ut_line(r.cross_x, -500, r.cross_x, 500, 20)});
        mat_shape_struc out{};
        char ok = 7;
        // A crossing at 900 leaves the end 100 beyond it, within the last third (past about 667),
        // so the end is cut back. At 500 the crossing is in the middle and nothing changes. At 50
        // the start side is the short one, so the start moves to 50 instead.
        ASSERT_EQ(mat__util_trim_overshoot(&a.a, 0, &a.a.s[0], &out, &ok), E_OK);
        EXPECT_EQ(ok, r.trimmed);
        if (!ok)
            continue;
        EXPECT_EQ(out.type, MAT_SHAPE_LINE);
        // Trimming keeps the line kind and the width of 20.
        EXPECT_EQ(out.s.line.w, 20);
        EXPECT_EQ(out.s.line.seg.pe.x, r.end_x);
        EXPECT_EQ(out.s.line.seg.ps.x, r.cross_x == 50 ? 50 : 0);
    }
    ut_arr alone({ut_line(0, 0, 1000, 0, 20)});
    mat_shape_struc out{};
    char ok = 7;
    // A line with nothing crossing it has nothing to trim, so ok is 0.
    ASSERT_EQ(mat__util_trim_overshoot(&alone.a, 0, &alone.a.s[0], &out, &ok), E_OK);
    EXPECT_EQ(ok, 0);
}

TEST(MatUtilTrim, SetsOneEnd)
{
    // A clockwise quarter curve about the origin, from (100, 0) to (0, 100).
    mat_shape_struc c = ut_curve(100, 0, 0, 100, 0, 0, true), out{};
    mat_point_struc p = {0, -100};
    // Which 1 moves the end to (0, -100), and the start and the clockwise flag are kept.
    ASSERT_EQ(mat__util_shape_set_end(&c, &p, 1, &out), E_OK);
    EXPECT_EQ(out.s.curve.pe.y, -100);
    EXPECT_EQ(out.s.curve.ps.x, 100);
    EXPECT_EQ(out.s.curve.flags, MAT_CURVE_CW);
    // Which 0 moves the start, and writing into the input shape itself is allowed.
    ASSERT_EQ(mat__util_shape_set_end(&c, &p, 0, &c), E_OK);
    EXPECT_EQ(c.s.curve.ps.y, -100);
    mat_shape_struc circle{};
    circle.type = MAT_SHAPE_CIRCLE;
    log_capture cap;
    // A circle has no ends to set, so it is refused and its check is logged.
    EXPECT_EQ(mat__util_shape_set_end(&circle, &p, 0, &out), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(in_shape->type & 0) at "), std::string::npos);
}

TEST(MatUtilRay, LeavesTheGrownBox)
{
    // The box is 1000 by 500 from the origin, and in every row the ray ends 100 beyond the side it
    // leaves through.
    mat_limits_struc box = {0, 0, 1000, 500};
    struct row {
        const char *id;
        mat_shape_struc shape;
        int which;
        int end_x, end_y;
    } rows[] = {
        {"from the end of a line in +x", ut_line(0, 0, 1000, 0, 0), 1, 1100, 0},
        {"from the start of a line in +x", ut_line(200, 100, 1000, 100, 0), 0, -100, 100},
        {"from the end of a counter-clockwise quarter arc", ut_curve(100, 0, 0, 100, 0, 0, false), 1, -100, 100},
        {"from the start of a counter-clockwise quarter arc", ut_curve(100, 0, 0, 100, 0, 0, false), 0, 100, -100},
        {"from the end of a clockwise quarter arc", ut_curve(0, 100, 100, 0, 0, 0, true), 1, 100, -100},
    };
    // The direction is the edge's tangent at the chosen end, reversed at the start. The
    // counter-clockwise arc about the origin runs in -x at its end (0, 100), giving (-100, 100).
    // At its start (100, 0) it runs in +y, so the ray from the start goes in -y to (100, -100).
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        mat_shape_struc ray{};
        char ok = 0;
        ASSERT_EQ(mat__util_end_ray(&r.shape, r.which, &box, &ray, &ok), E_OK);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(ray.type, MAT_SHAPE_LINE);
        EXPECT_EQ(ray.s.line.seg.pe.x, r.end_x);
        EXPECT_EQ(ray.s.line.seg.pe.y, r.end_y);
    }
    mat_shape_struc wide = ut_line(0, 0, 1000, 0, 41), ray{};
    char ok = 0;
    ASSERT_EQ(mat__util_end_ray(&wide, 1, &box, &ray, &ok), E_OK);
    // The ray's width comes from the shape's half width, and 41 halves to 20.
    EXPECT_EQ(MAT_W_R(ray.s.line.w), 20) << "the shape's half width";
    mat_shape_struc dot = ut_line(500, 100, 500, 100, 10);
    // A line from (500, 100) to itself has no direction, so no ray is cast.
    ASSERT_EQ(mat__util_end_ray(&dot, 1, &box, &ray, &ok), E_OK);
    EXPECT_EQ(ok, 0) << "a zero-length line casts no ray";

    log_capture cap;
    mat_limits_struc flat = {0, 0, 1000, 0};
    // A box of zero height is refused.
    EXPECT_EQ(mat__util_end_ray(&wide, 1, &flat, &ray, &ok), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(w > 0 && h > 0) at "), std::string::npos);
}

TEST(MatUtilRay, ExtentBeyondThirtyTwoBits)
{
    /* width + height of this box exceeds 2^31 */
    mat_limits_struc box = {-1000000000, -1000000000, 1000000000, 1000000000};
    mat_shape_struc l = ut_line(0, 0, 1000, 0, 0), ray{};
    char ok = 0;
    ASSERT_EQ(mat__util_end_ray(&l, 1, &box, &ray, &ok), E_OK);
    ASSERT_EQ(ok, 1);
    // The ray still ends 100 past the box, at 1,000,000,100, so the reach is not wrapped by 32-bit
    // arithmetic.
    EXPECT_EQ(ray.s.line.seg.pe.x, 1000000100);
    EXPECT_EQ(ray.s.line.seg.pe.y, 0);
}

TEST(MatUtilPrepare, TrimsOvershootsAndCastsRaysFromFreeEnds)
{
    /* a runs along x and overshoots v; b rises from a's start; v overshoots a. */
    ut_arr links({ut_line(0, 0, 1000, 0, 20), ut_line(0, 0, 0, 500, 20), ut_line(900, -100, 900, 500, 20)});
    // Rays from free ends are gathered in this separate array, not in links.
    mat_util_darray_struc isolated{};
    ASSERT_EQ(mat__util_darray_init(&isolated, MAT_UTIL_DARRAY_STEP), E_OK);
    int id = -1;
    // The index of the edges' ends must be built first. The prepare pass takes its id, and
    // end_connected reads it afterwards.
    ASSERT_EQ(mat__util_darray_index_ends(&links.a, &id), E_OK);
    mat_limits_struc limit = {-100, -200, 1100, 600};
    // a crosses v at x 900, in a's last third, so a's end is cut back. v runs from y -100 to 500
    // and crosses a 100 from its start, so v's start is cut to y 0. b shares a's start.
    ASSERT_EQ(mat__util_connect_prepare(&links.a, &limit, id, &isolated), E_OK);
    ASSERT_EQ(links.a.num, 3);
    EXPECT_EQ(links.a.s[0].s.line.seg.pe.x, 900) << "a cut back to v";
    EXPECT_EQ(links.a.s[0].s.line.seg.ps.x, 0);
    EXPECT_EQ(links.a.s[1].s.line.seg.pe.y, 500) << "b has no overshoot";
    EXPECT_EQ(links.a.s[2].s.line.seg.ps.y, 0) << "v cut back to a";
    // The free ends left are b's top (0, 500) and v's top (900, 500). Each casts a ray upward to
    // 100 past the limit's y_max of 600, with the lines' half width of 10.
    ASSERT_EQ(isolated.num, 2);
    EXPECT_EQ(isolated.s[0].s.line.seg.ps.x, 0);
    EXPECT_EQ(isolated.s[0].s.line.seg.pe.y, 700);
    EXPECT_EQ(isolated.s[1].s.line.seg.ps.x, 900);
    EXPECT_EQ(isolated.s[1].s.line.seg.pe.y, 700);
    EXPECT_EQ(MAT_W_R(isolated.s[1].s.line.w), 10);
    char c = 0;
    ASSERT_EQ(mat__util_end_connected(&links.a, 0, 1, id, &c), E_OK);
    EXPECT_EQ(c, 1) << "the index holds the trimmed ends";
    mat__util_darray_free(&isolated);
    // The end index is freed through its id.
    gen__2d_free(id);
}

TEST(MatUtilPrepare, ClosedRingCastsNoRays)
{
    // Four lines of width 20 joined end to end in a square ring.
    ut_arr links({ut_line(0, 0, 1000, 0, 20), ut_line(1000, 0, 1000, 1000, 20), ut_line(1000, 1000, 0, 1000, 20),
               ut_line(0, 1000, 0, 0, 20)});
    mat_util_darray_struc isolated{};
    ASSERT_EQ(mat__util_darray_init(&isolated, MAT_UTIL_DARRAY_STEP), E_OK);
    int id = -1;
    ASSERT_EQ(mat__util_darray_index_ends(&links.a, &id), E_OK);
    mat_limits_struc limit = {0, 0, 1000, 1000};
    ASSERT_EQ(mat__util_connect_prepare(&links.a, &limit, id, &isolated), E_OK);
    // Every end meets another, so no ray is cast and no edge is trimmed.
    EXPECT_EQ(isolated.num, 0);
    EXPECT_EQ(links.a.s[0].s.line.seg.pe.x, 1000);
    EXPECT_EQ(links.a.s[3].s.line.seg.pe.y, 0);
    mat__util_darray_free(&isolated);
    gen__2d_free(id);
}

} // namespace

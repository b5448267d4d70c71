/* Tests of sweeping a contour along a segment or a curve, of the offset by
 * edge strokes and of the fill by outline rings. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_cont_ops_fixture.h"
#include "mat_log_capture.h"
#include "mat_util_box.h"
#include "mat_util_fixture.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

/* The sweep of the contour along the trajectory. */
mat_cont_struc *swept(const mat_cont_struc *cont, const mat_shape_struc &traj)
{
    // On failure the error is recorded and nullptr is returned, which the callers' ASSERT_NE then
    // catches.
    mat_cont_struc *out = nullptr;
    EXPECT_EQ(mat__util_sweep_cont(cont, &traj, &out), E_OK);
    return out;
}

int poly_count(const mat_cont_struc *c)
{
    int n = 0;
    EXPECT_EQ(mat__cont_npoly(c, &n), E_OK);
    return n;
}

TEST(MatUtilSweep, ZeroLengthSegmentGivesOneCopyAtTheEnd)
{
    // A zero-length trajectory leaves one copy of the square moved by the trajectory point (3000,
    // 4000), so its box is 3000..4000 by 4000..5000.
    mat_cont_struc *sq = fx_cont({isl(0, 0, 1000, 1000)});
    mat_cont_struc *out = swept(sq, ut_seg(3000, 4000, 3000, 4000));
    ASSERT_NE(out, nullptr);
    ut_expect_box(out, 3000, 4000, 4000, 5000, 0);
    /* no opening: the corners stay sharp */
    EXPECT_DOUBLE_EQ(area_of(out), 1e6);
    mat__cont_free(out);
    mat__cont_free(sq);
}

/* Fifty steps of 200 make one 11,000 bar; the opening by 66 rounds its four
 * corners with radius 33. */
TEST(MatUtilSweep, SquareAlongASegmentIsOneOpenedBar)
{
    mat_cont_struc *sq = fx_cont({isl(0, 0, 1000, 1000)});
    // The bar's box is exact: 0..11,000 by 0..1000. Each rounded corner of radius 33 removes 33² -
    // π·33²/4, so the four corners together remove (4 - π)·1089 ≈ 935 from 11e6.
    mat_cont_struc *out = swept(sq, ut_seg(0, 0, 10000, 0));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(mat_valid_contour(out));
    EXPECT_EQ(poly_count(out), 1);
    ut_expect_box(out, 0, 0, 11000, 1000, 0);
    EXPECT_NEAR(area_of(out), 11e6 - (4 - M_PI) * 33 * 33, 20);
    mat__cont_free(out);
    mat__cont_free(sq);
}

/* Chords of 23 degrees on radius 50,000 stray 1000 from the curve, less than
 * the square's half side. The chords are 19,900 long: opened by that length
 * the 4000 wide band would vanish; it is opened by its first chord's own
 * opening instead. */
TEST(MatUtilSweep, SquareAlongAQuarterCircleFollowsIt)
{
    mat_cont_struc *sq = fx_cont({isl(-2000, -2000, 2000, 2000)});
    mat_shape_struc traj{};
    traj.type = MAT_SHAPE_CURVE;
    // A counter-clockwise quarter circle of radius 50,000 about the origin. The square's half side
    // of 2000 sets the box to -2000..52,000 in both directions.
    traj.s.curve = {{50000, 0}, {0, 50000}, {0, 0}, 0u};
    mat_cont_struc *out = swept(sq, traj);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(mat_valid_contour(out));
    EXPECT_EQ(poly_count(out), 1);
    ut_expect_box(out, -2000, -2000, 52000, 52000, 2);
    // Points on the arc at 0, 30, 45, 60 and 90 degrees must lie inside the band, while the centre
    // (0,0), 48,000 in from its inner edge, must not.
    for (int deg : {0, 30, 45, 60, 90}) {
        SCOPED_TRACE(deg);
        mat_point_struc on = {(int)std::lround(50000 * std::cos(deg * M_PI / 180)),
                              (int)std::lround(50000 * std::sin(deg * M_PI / 180))};
        int in = 0;
        ASSERT_EQ(mat__query_point_in_cont(out, &on, &in), E_OK);
        EXPECT_TRUE(in);
    }
    mat_point_struc centre = {0, 0};
    int in = 1;
    ASSERT_EQ(mat__query_point_in_cont(out, &centre, &in), E_OK);
    EXPECT_FALSE(in);
    mat__cont_free(out);
    mat__cont_free(sq);
}

TEST(MatUtilSweep, EmptyAndMissingInputs)
{
    mat_cont_struc *empty = nullptr;
    // A contour with nothing in it; its sweep is a new empty contour, not the input returned.
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    mat_shape_struc traj = ut_seg(0, 0, 5000, 0);
    mat_cont_struc *out = nullptr;
    ASSERT_EQ(mat__util_sweep_cont(empty, &traj, &out), E_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, empty);
    mat_cont_kind kind = UNDEF_C;
    ASSERT_EQ(mat__cont_type(out, &kind), E_OK);
    EXPECT_EQ(kind, EMPTY_C);
    mat__cont_free(out);
    // Reset so that the following calls can be seen to leave out untouched.
    out = nullptr;
    // A null contour or a null trajectory is not an error: the call returns E_OK and writes no
    // contour.
    EXPECT_EQ(mat__util_sweep_cont(nullptr, &traj, &out), E_OK);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(mat__util_sweep_cont(empty, nullptr, &out), E_OK);
    EXPECT_EQ(out, nullptr);
    mat__cont_free(empty);
}

TEST(MatUtilSweep, RefusedInputs)
{
    log_capture cap;
    mat_cont_struc *sq = fx_cont({isl(0, 0, 1000, 1000)});
    mat_shape_struc line{};
    line.type = MAT_SHAPE_LINE;
    line.s.line = {{{0, 0}, {1000, 0}}, 20};
    mat_cont_struc *out = nullptr;
    // A line trajectory is refused with MAT_UTIL_STATUS_ARG, and the failed condition's text is
    // logged.
    EXPECT_EQ(mat__util_sweep_cont(sq, &line, &out), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(trajectory->type & 0)"), std::string::npos);
    mat_shape_struc traj = ut_seg(0, 0, 1000, 0);
    // A null output pointer is refused, and out is never written by either refused call.
    EXPECT_EQ(mat__util_sweep_cont(sq, &traj, nullptr), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(ocont != NULL)"), std::string::npos);
    EXPECT_EQ(out, nullptr);
    mat__cont_free(sq);
}

/* A contour without width or area has no fill ratio: refused instead of a
 * division by zero and an unbounded number of copies. */
TEST(MatUtilSweep, DegenerateContourIsInvalid)
{
    log_capture cap;
    // A polygon made of a single segment has neither width nor area.
    mat_cont_struc *flat = fx_cont({fx_poly(fx_segs({{0, 0}, {1000, 0}}))});
    ASSERT_NE(flat, nullptr);
    mat_shape_struc traj = ut_seg(0, 0, 5000, 3000);
    mat_cont_struc *out = nullptr;
    EXPECT_EQ(mat__util_sweep_cont(flat, &traj, &out), MAT_UTIL_STATUS_INVALID);
    EXPECT_EQ(out, nullptr);
    mat__cont_free(flat);
}

TEST(MatUtilSweep, CurveToPointsChordAngles)
{
    // n counts doubles, two per point, so 2 * 4 means four points. A 90-degree arc in 30-degree
    // steps gives three steps and four points. The third row's 91 points are ninety one-degree
    // steps, and the last row takes the whole quarter in one step. Every row must start at (r,0)
    // and end at (0,r).
    struct row {
        const char *id;
        int r;
        double chord;
        int npoints;
    } rows[] = {
        {"30 degrees", 20000, 30, 2 * 4},
        {"length 10000 on r 20000: 57.3 degrees", 20000, 10000, 2 * 3},
        {"below one degree", 2000000, 10000, 2 * 91},
        {"above 90 degrees", 2000, 10000, 2 * 2},
    };
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        mat_curve_struc c = {{t.r, 0}, {0, t.r}, {0, 0}, 0u};
        double *pts = nullptr;
        int n = 0;
        ASSERT_EQ(mat__util_curve_to_points(&c, t.chord, &pts, &n), E_OK);
        EXPECT_EQ(n, t.npoints);
        EXPECT_NEAR(pts[0], t.r, 1);
        EXPECT_NEAR(pts[1], 0, 1);
        EXPECT_NEAR(pts[n - 2], 0, 1);
        EXPECT_NEAR(pts[n - 1], t.r, 1);
    }
}

TEST(MatUtilSweep, OffsetByEdges)
{
    struct row {
        const char *id;
        int width;
        double area;
    } rows[] = {
        {"grown by 100, round corners", 200, 1200.0 * 1200 - (4 - M_PI) * 100 * 100},
        {"shrunk by 100", -200, 800.0 * 800},
        {"unchanged", 0, 1e6},
    };
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        mat_cont_struc *sq = fx_cont({isl(0, 0, 1000, 1000)});
        mat_cont_struc *before = sq;
        // The contour is passed by address. Width 0 leaves the same pointer, and any other width
        // must replace it.
        ASSERT_EQ(mat__util_cont_offset_by_edges(&sq, t.width), E_OK);
        EXPECT_EQ(sq == before, t.width == 0);
        EXPECT_TRUE(mat_valid_contour(sq));
        EXPECT_NEAR(area_of(sq), t.area, 2);
        mat__cont_free(sq);
    }
}

/* ---- Fill by outline rings ---- */

struct fill_fixture : ::testing::Test {
    // The line list starts with room for 10 lines. min_round and max_round bound the ring spacing
    // used by the fill tests.
    fill_lines fl{};
    fill_setup setup{};
    void SetUp() override
    {
        ASSERT_EQ(mat__fill_lines_init(&fl, 10), E_OK);
        setup.min_round = 1000;
        setup.max_round = 64000;
    }
    void TearDown() override { mat__fill_lines_free(&fl); }
};

TEST_F(fill_fixture, NarrowContourGivesNoStrokes)
{
    // At 1500 wide, the bar is narrower than two rings of min_round 1000 from each side.
    mat_cont_struc *bar = fx_cont({isl(0, 0, 1500, 50000)});
    // One line is added first, yet the count must end at 0, so the fill starts the list over.
    ASSERT_EQ(mat__fill_lines_add(0, 0, 10, 10, 5, 0, &fl), E_OK);
    ASSERT_EQ(mat__util_fill_by_outlines(bar, &fl, &setup), E_OK);
    EXPECT_EQ(fl.num, 0);
    EXPECT_EQ(fl.num_arcs, 0);
    mat__cont_free(bar);
}

/* Rings 1, 2 and 3 min_round in, drawn 2 min_round wide; then the spacing
 * doubles up to max_round / 4 and the strokes are four spacings wide. */
TEST_F(fill_fixture, SquareRingsDoubleTheirSpacing)
{
    mat_cont_struc *sq = fx_cont({isl(0, 0, 100000, 100000)});
    ASSERT_EQ(mat__util_fill_by_outlines(sq, &fl, &setup), E_OK);
    std::set<std::pair<int, int>> rings; /* distance from the outline, stroke width */
    for (int i = 0; i < fl.num; i++) {
        const fill_line &l = fl.lines[i];
        EXPECT_EQ(MAT_W_CAP(l.w), MAT_CAP_ROUND);
        // For a square from 0 to 100,000, a ring's smallest coordinate is its distance from the
        // outline. The pair keeps the whole width word. The last ring is at 49,000, just inside
        // the half side of 50,000, and each of the eight rings has four sides, giving 32 lines.
        rings.insert({std::min({l.ps.x, l.pe.x, l.ps.y, l.pe.y}), l.w});
    }
    EXPECT_EQ(fl.num_arcs, 0);
    std::set<std::pair<int, int>> want = {{1000, 2000},  {2000, 2000},  {3000, 2000},  {5000, 8000},
                                          {9000, 16000}, {17000, 32000}, {33000, 64000}, {49000, 64000}};
    EXPECT_EQ(rings, want);
    EXPECT_EQ(fl.num, 4 * 8);
    mat__cont_free(sq);
}

TEST_F(fill_fixture, HoleGetsItsOwnRings)
{
    mat_cont_struc *c = fx_cont({isl(0, 0, 20000, 20000), hole(8000, 8000, 12000, 12000)});
    ASSERT_EQ(mat__util_fill_by_outlines(c, &fl, &setup), E_OK);
    std::set<int> around_hole; /* left sides of the rings around the hole */
    for (int i = 0; i < fl.num; i++) {
        const fill_line &l = fl.lines[i];
        // This keeps the vertical sides left of the hole whose span stays within y 5000..15000.
        // The rings around the hole sit 1000, 2000 and 3000 outside its left edge at 8000. The
        // outer rings' sides reach y 19,000, so they are excluded.
        if (l.ps.x == l.pe.x && l.ps.x < 8000 && std::min(l.ps.y, l.pe.y) >= 5000 && std::max(l.ps.y, l.pe.y) <= 15000)
            around_hole.insert(l.ps.x);
    }
    EXPECT_EQ(around_hole, (std::set<int>{7000, 6000, 5000}));
    mat__cont_free(c);
}

TEST_F(fill_fixture, ApertureWithoutSpacingIsInvalid)
{
    log_capture cap;
    mat_cont_struc *sq = fx_cont({isl(0, 0, 100000, 100000)});
    // A spacing of zero or below is refused with MAT_UTIL_STATUS_INVALID.
    for (int min_round : {0, -1000}) {
        SCOPED_TRACE(min_round);
        setup.min_round = min_round;
        EXPECT_EQ(mat__util_fill_by_outlines(sq, &fl, &setup), MAT_UTIL_STATUS_INVALID);
    }
    mat__cont_free(sq);
}

} // namespace

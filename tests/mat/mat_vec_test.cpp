/* Single edges as vectors: tolerances, normals, offsets, extensions, bridges,
 * projections, measures and the fold tests. */
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Zero-initialises the whole record first, so fields the segment does not set stay zero and the
// type macro runs on a known record before the two ends are filled in.
mat_cont_struc vec_seg_rec(int x1, int y1, int x2, int y2)
{
    mat_cont_struc r{};
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = {x1, y1};
    r.e.seg.pe = {x2, y2};
    return r;
}

// Start, end and centre go in that order, then the flag word: MAT_CURVE_CW for clockwise, 0 for
// counter-clockwise.
mat_cont_struc vec_curve_rec(int x1, int y1, int x2, int y2, int cx, int cy, bool cw)
{
    mat_cont_struc r{};
    C_SET_TYPE(&r, MAT_CONT_TYPE_CURVE);
    r.e.curve = {{x1, y1}, {x2, y2}, {cx, cy}, cw ? MAT_CURVE_CW : 0u};
    return r;
}

/* An offset run leaves its tolerances for the next run to set: these tests
 * start from the defaults and leave them so. */
struct vec_tols : testing::Test {
    // TearDown runs even when an ASSERT stops a test early, so the defaults come back on every
    // path; SetUp guards against an earlier test that left them changed.
    void SetUp() override { mat__vec_tol_reset(); }
    void TearDown() override { mat__vec_tol_reset(); }
};

} // namespace

// The expected values match half the distance's magnitude held between 10 and 100: 150 and -150
// give 75, 10 gives 10 rather than 5, 0 gives 10, 1000 gives 100 rather than 500, and 199 gives
// 99.5, which appears as 100. The extension base stays 400 whatever the distance.
TEST_F(vec_tols, offset_distance_sets_the_tolerances)
{
    const struct {
        int distance, tol;
    } cases[] = {{150, 75}, {-150, 75}, {10, 10}, {1000, 100}, {0, 10}, {199, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distance);
        mat__vec_tol_set(c.distance);
        EXPECT_EQ(mat_vec_tol, c.tol);
        EXPECT_EQ(mat_vec_fold_tol, c.tol);
        EXPECT_EQ(mat_vec_ext_base, 400.0);
    }
    // After the reset the tolerance is the default 400, larger than any value the cases above
    // produce.
    mat__vec_tol_reset();
    EXPECT_EQ(mat_vec_tol, 400);
}

// The left normal is the direction turned a quarter counter-clockwise: +x gives (0,1) and -y gives
// (1,0). For the curves around the origin, the clockwise ones point outward along the radius and
// the counter-clockwise ones point inward. at_start picks the start end or the finish end.
TEST(mat_vec, left_normals)
{
    const struct {
        const char *id;
        mat_cont_struc e;
        int at_start;
        double nx, ny;
    } cases[] = {
        {"segment +x", vec_seg_rec(0, 0, 10, 0), 1, 0, 1},
        {"segment -y", vec_seg_rec(0, 10, 0, 0), 0, 1, 0},
        {"cw curve start: away from the centre", vec_curve_rec(0, 10, 10, 0, 0, 0, true), 1, 0, 1},
        {"cw curve end", vec_curve_rec(0, 10, 10, 0, 0, 0, true), 0, 1, 0},
        {"ccw curve start: towards the centre", vec_curve_rec(10, 0, 0, 10, 0, 0, false), 1, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dpoint_struc n;
        ASSERT_EQ(mat__vec_edge_normal(&c.e, c.at_start, &n), E_OK);
        EXPECT_NEAR(n.x, c.nx, 1e-12);
        EXPECT_NEAR(n.y, c.ny, 1e-12);
    }
    mat_dpoint_struc n, t;
    mat_cont_struc dot = vec_seg_rec(5, 5, 5, 5);
    // A segment whose two ends coincide has no direction, so it is rejected with the argument
    // status rather than given a zero normal.
    EXPECT_EQ(mat__vec_edge_normal(&dot, 1, &n), MAT_VEC_STATUS_ARG);
    mat_cont_struc s = vec_seg_rec(0, 0, 10, 0);
    ASSERT_EQ(mat__vec_edge_tangent(&s, &t), E_OK);
    EXPECT_NEAR(t.x, 1, 1e-12);
    EXPECT_NEAR(t.y, 0, 1e-12);
}

// Offsetting a segment by 10 moves both ends 10 to its left, so a segment along +x lands at y=10.
TEST_F(vec_tols, offsets_of_edges)
{
    mat_cont_struc out;
    mat_cont_struc s = vec_seg_rec(0, 0, 100, 0);
    ASSERT_EQ(mat__vec_edge_offset(&s, 10, &out), E_OK);
    EXPECT_EQ(out.e.seg.ps.y, 10);
    EXPECT_EQ(out.e.seg.pe.y, 10);
    EXPECT_EQ(C_TYPE(&out), MAT_CONT_TYPE_SEG);

    /* a counter-clockwise curve shrinks; offset past its radius it collapses */
    mat_cont_struc ccw = vec_curve_rec(300, 0, 0, 300, 0, 0, false);
    // The curve has radius 300. Offsetting it by 500 pulls it past its centre, so both ends
    // collapse onto (0,0): ps.x is 0 and pe.y is 0. The edge-level call then gives that collapsed
    // result back as a segment.
    ASSERT_EQ(mat__vec_curve_offset(&ccw, 500, &out), E_OK);
    EXPECT_EQ(out.e.curve.ps.x, 0);
    EXPECT_EQ(out.e.curve.pe.y, 0);
    ASSERT_EQ(mat__vec_edge_offset(&ccw, 500, &out), E_OK);
    EXPECT_EQ(C_TYPE(&out), MAT_CONT_TYPE_SEG);

    /* a clockwise curve grows and stays a curve */
    mat_cont_struc cw = vec_curve_rec(0, 1000, 1000, 0, 0, 0, true);
    // Radius 1000 plus 500 makes 1500, so the ends sit at (0,1500) and (1500,0).
    ASSERT_EQ(mat__vec_edge_offset(&cw, 500, &out), E_OK);
    EXPECT_EQ(C_TYPE(&out), MAT_CONT_TYPE_CURVE);
    EXPECT_EQ(out.e.curve.ps.y, 1500);
    EXPECT_EQ(out.e.curve.pe.x, 1500);

    /* a nearly full small circle stays a curve after shrinking below the tolerance */
    mat_cont_struc ring = vec_curve_rec(1000, 0, 1000, -100, 0, 0, false);
    // The ends are only 100 apart, well under the default 400, yet the sweep is nearly a full
    // turn, so the curve type is kept.
    ASSERT_EQ(mat__vec_edge_offset(&ring, 100, &out), E_OK);
    EXPECT_EQ(C_TYPE(&out), MAT_CONT_TYPE_CURVE);

    mat_cont_struc dot = vec_seg_rec(3, 3, 3, 3);
    EXPECT_EQ(mat__vec_seg_offset(&dot, 5, &out), MAT_VEC_STATUS_ARG);
}

// Flag 1 lengthens past the finish and flag 0 before the start. Only the chosen end moves.
TEST(mat_vec, extensions)
{
    mat_cont_struc out;
    mat_cont_struc s = vec_seg_rec(0, 0, 10, 0);
    ASSERT_EQ(mat__vec_seg_extend(&s, 5, 1, &out), E_OK);
    EXPECT_EQ(out.e.seg.ps.x, 0);
    EXPECT_EQ(out.e.seg.pe.x, 15); /* 10 x 15.5 / 10.5 = 14.76 */
    ASSERT_EQ(mat__vec_seg_extend(&s, 5, 0, &out), E_OK);
    EXPECT_EQ(out.e.seg.ps.x, -5);
    EXPECT_EQ(out.e.seg.pe.x, 10);

    // 2000000000 plus 500000000 exceeds the int range of a coordinate, so the call reports the
    // range status instead of wrapping.
    mat_cont_struc far = vec_seg_rec(0, 0, 2000000000, 0);
    EXPECT_EQ(mat__vec_seg_extend(&far, 500000000, 1, &out), MAT_VEC_STATUS_RANGE);

    /* a curve gives its tangent segment */
    mat_cont_struc cw = vec_curve_rec(0, 100, 100, 0, 0, 0, true);
    // At (0,100) the clockwise tangent is +x, so extending the start by 50 gives a segment from
    // (-50,100) to the start itself. At (100,0) the tangent is -y, so the end extension runs from
    // (100,0) to (100,-50).
    ASSERT_EQ(mat__vec_edge_extend(&cw, 50, 1, &out), E_OK);
    EXPECT_EQ(C_TYPE(&out), MAT_CONT_TYPE_SEG);
    EXPECT_EQ(out.e.seg.ps.x, -50);
    EXPECT_EQ(out.e.seg.ps.y, 100);
    EXPECT_EQ(out.e.seg.pe.x, 0);
    ASSERT_EQ(mat__vec_edge_extend(&cw, 50, 0, &out), E_OK);
    EXPECT_EQ(out.e.seg.ps.x, 100);
    EXPECT_EQ(out.e.seg.pe.x, 100);
    EXPECT_EQ(out.e.seg.pe.y, -50);

    /* two segments that stop short of each other meet once lengthened */
    mat_ip_struc ip{};
    // The intersection store is set up before use and freed at the end. Each segment is 10 short
    // of (100,0), within the extension of 20, so exactly one meeting point is found there.
    ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
    mat_cont_struc a = vec_seg_rec(0, 0, 90, 0), b = vec_seg_rec(100, 10, 100, 100);
    ASSERT_EQ(mat__vec_extended_int(&a, &b, 20, &ip), E_OK);
    ASSERT_EQ(ip.num, 1);
    EXPECT_EQ(ip.pt[0].x, 100);
    EXPECT_EQ(ip.pt[0].y, 0);
    mat__int_free(&ip);
}

TEST_F(vec_tols, curve_repair)
{
    /* chord 399.4: 399.4 + 0.5 is within the default tolerance of 400 */
    mat_cont_struc small = vec_curve_rec(0, 0, 399, 18, 200, -2000, true);
    ASSERT_EQ(mat__vec_edge_fix(&small), E_OK);
    EXPECT_EQ(C_TYPE(&small), MAT_CONT_TYPE_SEG);

    // The chord here is about 1414, far above the tolerance, so the repair keeps a curve. The
    // check that follows requires the centre it leaves to be at nearly equal distance from both
    // ends.
    mat_cont_struc off = vec_curve_rec(1000, 0, 0, 1000, 3, 3, false);
    ASSERT_EQ(mat__vec_edge_fix(&off), E_OK);
    EXPECT_EQ(C_TYPE(&off), MAT_CONT_TYPE_CURVE);
    double rs = std::hypot(1000.0 - off.e.curve.pc.x, 0.0 - off.e.curve.pc.y);
    double re = std::hypot(0.0 - off.e.curve.pc.x, 1000.0 - off.e.curve.pc.y);
    EXPECT_NEAR(rs, re, 1.5);

    mat_cont_struc moved;
    mat_point_struc p = {0, 1200};
    // The result goes into a separate record: moved gets the new end y=1200 while off keeps
    // y=1000.
    ASSERT_EQ(mat__vec_edge_set_point_default(&off, &p, 0, &moved), E_OK);
    EXPECT_EQ(moved.e.curve.pe.y, 1200);
    EXPECT_EQ(off.e.curve.pe.y, 1000);
}

TEST(mat_vec, tangent_circles_and_bridges)
{
    mat_dpoint_struc p1 = {0, 0}, n1 = {0, 1}, p2 = {100, 100}, n2 = {1, 0}, c;
    double r;
    // Both points lie 100 from (0,100), and at each point the given normal lies along the radius,
    // giving the circle that touches both.
    ASSERT_EQ(mat__vec_tangent_circle(&p1, &n1, &p2, &n2, &c, &r), E_OK);
    EXPECT_NEAR(r, 100, 1e-9);
    EXPECT_NEAR(c.x, 0, 1e-9);
    EXPECT_NEAR(c.y, 100, 1e-9);

    /* normals across the chord: no circle */
    mat_dpoint_struc q2 = {100, 0};
    // When no circle fits, the radius is still written, as 2147483647, so a caller never reads it
    // uninitialised. A normal of length 2 is rejected as well.
    ASSERT_EQ(mat__vec_tangent_circle(&p1, &n1, &q2, &n1, &c, &r), MAT_VEC_STATUS_ARG);
    EXPECT_EQ(r, 2147483647.0);
    mat_dpoint_struc not_unit = {0, 2};
    EXPECT_EQ(mat__vec_tangent_circle(&p1, &not_unit, &p2, &n2, &c, &r), MAT_VEC_STATUS_ARG);

    /* a corner of two segments is bridged by a quarter circle */
    mat_cont_struc first = vec_seg_rec(-100, 0, 0, 0), last = vec_seg_rec(100, 100, 100, 200), br;
    int n = -1;
    ASSERT_EQ(mat__vec_bridge(&first, &last, &br, &n), E_OK);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(C_TYPE(&br), MAT_CONT_TYPE_CURVE);
    EXPECT_EQ(br.e.curve.pc.x, 0);
    EXPECT_EQ(br.e.curve.pc.y, 100);
    EXPECT_EQ(br.e.curve.ps.x, 0);
    EXPECT_EQ(br.e.curve.pe.x, 100);
    EXPECT_FALSE(MAT_CURVE_IS_CW(br.e.curve));

    /* parallel edges in line: a straight bridge */
    mat_cont_struc a = vec_seg_rec(0, 0, 10, 0), b = vec_seg_rec(20, 0, 30, 0);
    ASSERT_EQ(mat__vec_bridge(&a, &b, &br, &n), E_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(C_TYPE(&br), MAT_CONT_TYPE_SEG);
    mat_cont_struc dot = vec_seg_rec(5, 5, 5, 5);
    // A zero-length edge still returns success but produces no bridge, and n is 0 to show it.
    ASSERT_EQ(mat__vec_bridge(&dot, &b, &br, &n), E_OK);
    EXPECT_EQ(n, 0);
}

TEST(mat_vec, corners_and_bulges)
{
    mat_point_struc a = {10, 0}, o = {0, 0}, b = {0, 20};
    double s;
    // The legs along +x and +y meet at a right angle, so the sine is 1. A leg of zero length gives
    // the argument status.
    ASSERT_EQ(mat__vec_corner_sine(&a, &o, &b, &s), E_OK);
    EXPECT_NEAR(s, 1, 1e-12);
    EXPECT_EQ(mat__vec_corner_sine(&o, &o, &b, &s), MAT_VEC_STATUS_ARG);
    mat_seg_struc split;
    ASSERT_EQ(mat__vec_corner_bisector(&a, &o, &b, &split), E_OK);
    EXPECT_EQ(split.pe.x, 20); /* the shorter leg stretched to the longer */
    // The leg to (10,0) is stretched to length 20, giving (20,0); adding the other leg (0,20)
    // gives the bisector's end at (20,20).
    EXPECT_EQ(split.pe.y, 20);

    /* clockwise quarter arc of radius 100 from (0,100) to (100,0): height over
     * the chord 100 - 70.71 */
    mat_point_struc p1 = {0, 100}, p2 = {100, 0}, pc = {0, 0};
    double bulge;
    // The ends are swapped and the direction sign flipped between the two calls, so they describe
    // the same arc and must give the same height.
    ASSERT_EQ(mat__vec_arc_to_bulge(&p2, &p1, &pc, -1, &bulge), E_OK);
    EXPECT_NEAR(bulge, 100.5 - 70.7107, 1e-3);
    ASSERT_EQ(mat__vec_arc_to_bulge(&p1, &p2, &pc, 1, &bulge), E_OK);
    EXPECT_NEAR(bulge, 100.5 - 70.7107, 1e-3);

    // Against (100,0), radius 100: an end at radius 109 is accepted, while one at radius 110 is
    // rejected, so two end radii 10 apart are already too far apart to make an arc.
    const struct {
        const char *id;
        mat_point_struc p2;
        int status;
    } radii[] = {{"9 apart", {0, 109}, E_OK}, {"exactly 10 apart", {0, 110}, MAT_VEC_STATUS_ARG}};
    for (const auto &c : radii) {
        SCOPED_TRACE(c.id);
        mat_point_struc q1 = {100, 0};
        EXPECT_EQ(mat__vec_arc_to_bulge(&q1, &c.p2, &pc, 1, &bulge), c.status);
    }
}

// A point this close to the start returns the start itself, not (1,0). Points outside the ends are
// dropped onto the extended line and flagged 0.
TEST(mat_vec, projections)
{
    mat_seg_struc s = {{0, 0}, {100, 0}};
    const struct {
        const char *id;
        mat_point_struc pt, foot;
        int inside;
    } cases[] = {
        {"near start, no projection", {1, -1}, {0, 0}, 1},
        {"middle", {40, 30}, {40, 0}, 1},
        {"before start", {-20, 5}, {-20, 0}, 0},
        {"beyond end", {130, -5}, {130, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_point_struc foot;
        int inside = -1;
        ASSERT_EQ(mat__vec_project_point(&c.pt, &s, &foot, &inside), E_OK);
        EXPECT_EQ(foot.x, c.foot.x);
        EXPECT_EQ(foot.y, c.foot.y);
        EXPECT_EQ(inside, c.inside);
    }
    mat_seg_struc dot = {{0, 0}, {0, 0}};
    mat_point_struc far = {50, 50}, foot;
    int inside;
    EXPECT_EQ(mat__vec_project_point(&far, &dot, &foot, &inside), MAT_VEC_STATUS_ARG);

    /* onto a clockwise quarter from (0,100) to (100,0) */
    mat_curve_struc q = {{0, 100}, {100, 0}, {0, 0}, MAT_CURVE_CW};
    const struct {
        const char *id;
        mat_point_struc pt, foot;
        int inside;
    } arcs[] = {
        {"on the sweep", {200, 200}, {71, 71}, 1},
        {"off the sweep", {-200, -200}, {-71, -71}, 0},
        {"centre gives the middle", {0, 0}, {71, 71}, 1},
    };
    for (const auto &c : arcs) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__vec_curve_project_point(&c.pt, &q, &foot, &inside), E_OK);
        EXPECT_EQ(foot.x, c.foot.x);
        EXPECT_EQ(foot.y, c.foot.y);
        EXPECT_EQ(inside, c.inside);
    }
}

TEST(mat_vec, lengths_and_distances)
{
    double d;
    mat_cont_struc s = vec_seg_rec(0, 0, 30, 40);
    // For the 30-40 triangle the hypotenuse is 50, and the expected length is 50.5.
    ASSERT_EQ(mat__vec_edge_length(&s, &d), E_OK);
    EXPECT_DOUBLE_EQ(d, 50.5);
    // The half circle of radius 100 runs counter-clockwise through (0,100). Its length is 100π,
    // and the top is halfway along it at 50π.
    mat_cont_struc half = vec_curve_rec(100, 0, -100, 0, 0, 0, false);
    ASSERT_EQ(mat__vec_edge_length(&half, &d), E_OK);
    EXPECT_NEAR(d, 100 * M_PI, 1e-9);
    mat_point_struc top = {0, 100};
    ASSERT_EQ(mat__vec_point_along_dist(&top, &half, &d), E_OK);
    EXPECT_NEAR(d, 50 * M_PI, 1e-9);

    mat_point_struc ps = {0, 0}, pe = {10, 0}, left = {5, 3}, right = {5, -3};
    // The distance is signed: positive on the left of ps to pe, negative on the right.
    ASSERT_EQ(mat__vec_point_line_dist(&ps, &pe, &left, &d), E_OK);
    EXPECT_DOUBLE_EQ(d, 3);
    ASSERT_EQ(mat__vec_point_line_dist(&ps, &pe, &right, &d), E_OK);
    EXPECT_DOUBLE_EQ(d, -3);
    /* both ends at one point: no line, distance 0 rather than 0/0 */
    ASSERT_EQ(mat__vec_point_line_dist(&ps, &ps, &left, &d), E_OK);
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(std::isnan(d));
}

/* Three edges where the middle one runs back: the fold is cut out and the third
 * edge starts where the second did. */
TEST(mat_vec, fold_is_cut)
{
    // The second edge runs back 10 units over the first. It is marked deleted in place, and the
    // third edge's start is rewritten through its pointer to 1000, where the second one began.
    mat_cont_struc e1 = vec_seg_rec(0, 0, 1000, 0), e2 = vec_seg_rec(1000, 0, 990, 0), e3 = vec_seg_rec(990, 0, 2000, 0);
    int fold = -1, cut = -1;
    ASSERT_EQ(mat__vec_fold_cut_test(&e1, &e2, &e3, 100, 20, 1, &fold, &cut), E_OK);
    EXPECT_EQ(fold, 1);
    EXPECT_EQ(cut, 1);
    EXPECT_EQ(C_TYPE(&e2), MAT_CONT_TYPE_DEL);
    EXPECT_EQ(e3.e.seg.ps.x, 1000);

    /* a corner is no fold */
    mat_cont_struc f1 = vec_seg_rec(0, 0, 1000, 0), f2 = vec_seg_rec(1000, 0, 1000, 1000), f3 = vec_seg_rec(1000, 1000, 0, 1000);
    // A right-angle turn does not run back over the previous edge, so nothing is reported and the
    // middle edge keeps its segment type.
    ASSERT_EQ(mat__vec_fold_cut_test(&f1, &f2, &f3, 100, 20, 1, &fold, &cut), E_OK);
    EXPECT_EQ(fold, 0);
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(C_TYPE(&f2), MAT_CONT_TYPE_SEG);
}

// Each result is the offset line clipped to the box, given as x1,y1,x2,y2. The line y=x shifted 10
// perpendicular becomes y=x-10√2, which crosses y=-50 at x=-50+10√2 and x=50 at y=50-10√2.
TEST(mat_vec, offset_line_in_box)
{
    const mat_limits_struc lim = {-50, -50, 50, 50};
    const struct {
        const char *id;
        int int_type;
        double x1, y1, x2, y2, u, v;
        int flag, status;
        double want[4];
    } cases[] = {
        {"vertical, to its right", 0, 0, 0, 0, 100, 0, 3, 0, E_OK, {10, -50, 10, 50}},
        {"horizontal, other side", 0, 0, 0, 100, 0, 0, -3, 0, E_OK, {-50, 10, 50, 10}},
        {"slanted, clipped at the bottom", 0, 0, 0, 10, 10, 0, 3, 0, E_OK,
         {-50 + 10 * M_SQRT2, -50, 50, 50 - 10 * M_SQRT2}},
        {"no side, not circle", 0, 0, 0, 0, 100, 2, 2, 0, MAT_VEC_STATUS_ARG, {}},
        {"no side, circle, flag", 1, 0, 0, 0, 100, 2, 2, 1, E_OK, {10, -50, 10, 50}},
        {"no side, circle, no flag", 1, 0, 0, 0, 100, 2, 2, 0, E_OK, {-10, -50, -10, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        double line[4] = {};
        ASSERT_EQ(mat__vec_offset_line_in_box(c.int_type, c.x1, c.y1, c.x2, c.y2, c.u, c.v, c.flag, line, &lim, 2, 5),
                  c.status);
        // A rejected case leaves the line unchecked. When no side can be told, type 0 fails, while
        // type 1 picks the side from flag: flag 1 gives x=10 and flag 0 gives x=-10.
        if (c.status != E_OK)
            continue;
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(line[i], c.want[i], 1e-9) << i;
    }
}

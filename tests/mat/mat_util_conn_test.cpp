/* Tests of connecting loose segments and arcs into a profile: the bridges
 * between free ends, their crossing test and the whole operation. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_cont_ops_fixture.h"
#include "mat_log_capture.h"
#include "mat_util_box.h"
#include "mat_util_fixture.h"

#include <string>
#include <vector>

namespace
{

// Wraps an existing contour in a MAT_SHAPE_CONT shape by storing the pointer only, so the caller
// still frees the contour after the shape is used.
mat_shape_struc conn_cont_shape(mat_cont_struc *c)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    return s;
}

/* A ray: a round-capped line of half width r. */
mat_shape_struc ray(int x0, int y0, int x1, int y1, int r)
{
    // The half width and the round cap are packed into the single width word that ut_line passes
    // through unchanged.
    return ut_line(x0, y0, x1, y1, MAT_W_MAKE(r, MAT_CAP_ROUND));
}

// Compares the four endpoint coordinates exactly through the line member, so it is used on
// MAT_SHAPE_LINE results such as links and trimmed rays.
void expect_seg(const mat_shape_struc &s, int x0, int y0, int x1, int y1)
{
    EXPECT_EQ(s.s.line.seg.ps.x, x0);
    EXPECT_EQ(s.s.line.seg.ps.y, y0);
    EXPECT_EQ(s.s.line.seg.pe.x, x1);
    EXPECT_EQ(s.s.line.seg.pe.y, y1);
}

/* ---- Crossing test ---- */

TEST(MatUtilConn, CrossingCountsPointsOutsideTheEndCircles)
{
    // Each row builds an outline from its islands and gives the crossing count the call must
    // report.
    struct row {
        const char *id;
        std::vector<mat_poly_struc *> polys;
        int crosses;
    } rows[] = {
        {"outline touched only inside the end circles", {isl(-3000, -3000, 3000, 3000), isl(-3000, 97000, 3000, 103000)}, 0},
        {"an island across the middle", {isl(-3000, 40000, 3000, 60000)}, 1},
        {"one crossing only, the end inside an island", {isl(-20000, 90000, 20000, 120000)}, 0},
    };
    // A vertical ray 100,000 long with half width 5080, and circles of the same radius on both
    // ends; crossings inside either circle are not counted. In the first row the islands reach
    // only 3000 from each end, which is inside the 5080 circles, so the count is 0. The middle
    // island is entered and left, two boundary points, and counts 1. In the last row the ray
    // enters at y 90,000, 10,000 from its end and outside the circle, but ends inside the island:
    // that single point gives 0.
    mat_shape_struc l = ray(0, 0, 0, 100000, 5080);
    mat_circle_struc c1 = {{0, 0}, 5080}, c2 = {{0, 100000}, 5080};
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        mat_cont_struc *c = fx_cont(t.polys);
        mat_shape_struc outline = conn_cont_shape(c);
        // Starts at -1 so that a call which never writes the count fails the check.
        int crosses = -1;
        ASSERT_EQ(mat__util_line_crosses_cont(&l, &outline, &c1, &c2, &crosses), E_OK);
        EXPECT_EQ(crosses, t.crosses);
        mat__cont_free(c);
    }
    // The argument check below writes to the log, and the capture collects it in g_log for the
    // find.
    log_capture cap;
    // A plain segment carries no width, so passing it where a line is required is refused with
    // MAT_UTIL_STATUS_ARG.
    mat_shape_struc s = ut_seg(0, 0, 0, 100000);
    mat_cont_struc *c = fx_cont({isl(0, 0, 10, 10)});
    mat_shape_struc outline = conn_cont_shape(c);
    int crosses = 0;
    EXPECT_EQ(mat__util_line_crosses_cont(&s, &outline, &c1, &c2, &crosses), MAT_UTIL_STATUS_ARG);
    EXPECT_NE(g_log.find("(L_PTR(line) && line->type == MAT_SHAPE_LINE)"), std::string::npos);
    mat__cont_free(c);
}

/* ---- Types 0 and 1 ---- */

TEST(MatUtilConn, StraightBridgeVerticalNotHorizontal)
{
    // The free end at (0,0) is the start of the first ray, which runs downward. Going up from
    // (0,0), a vertical bridge meets the second ray at (0,500000). A horizontal bridge along y = 0
    // meets neither ray.
    ut_arr r({ray(0, 0, 0, -600000, 5080), ray(3000, 500000, 600000, 500000, 5080)});
    mat_limits_struc lim = {-10000, -700000, 700000, 600000};
    // This island lies away from both candidate bridges, so it blocks neither one.
    mat_cont_struc *far = fx_cont({isl(300000, -100000, 310000, -90000)});
    mat_circle_struc circ = {{0, 0}, 5080};
    char connected = 0;
    mat_shape_struc link{};
    ASSERT_EQ(mat__util_connect_straight(&circ, &lim, &r.a, far, MAT_UTIL_CONNECT_VERTICAL, &connected, &link), E_OK);
    ASSERT_TRUE(connected);
    EXPECT_EQ(link.type, MAT_SHAPE_LINE);
    expect_seg(link, 0, 0, 0, 500000);
    // The bridge is as wide as the end circle's diameter plus one: 2 * 5080 + 1 = 11,161.
    EXPECT_EQ(link.s.line.w, 2 * 5080 + 1);
    ASSERT_EQ(mat__util_connect_straight(&circ, &lim, &r.a, far, MAT_UTIL_CONNECT_HORIZONTAL, &connected, &link),
              E_OK);
    EXPECT_FALSE(connected);
    mat__cont_free(far);

    // This island spans x from -20,000 to 20,000 at y 200,000, across the vertical bridge, so the
    // same call now reports no connection.
    mat_cont_struc *wall = fx_cont({isl(-20000, 200000, 20000, 210000)});
    ASSERT_EQ(mat__util_connect_straight(&circ, &lim, &r.a, wall, MAT_UTIL_CONNECT_VERTICAL, &connected, &link), E_OK);
    EXPECT_FALSE(connected);
    mat__cont_free(wall);
}

/* ---- Type 2 ---- */

TEST(MatUtilConn, TwoLinesTakeTheFirstLinkThatCrossesNothing)
{
    // The link runs from (0,0), the start of the first ray, to (50,000, 50,000), the start of the
    // second. mx and my give the corner where l1 ends and l2 begins. A straight link is split at
    // its midpoint (25,000, 25,000). The island in the second row sits on the diagonal at (12,000,
    // 12,000), so the route goes along y = 0 first and turns at (50,000, 0). The third row adds an
    // island across y = 0, so the route goes up x = 0 first and turns at (0, 50,000).
    ut_arr r({ray(0, 0, -100000, 0, 1000), ray(50000, 50000, 100000, 50000, 1000)});
    mat_circle_struc circ = {{0, 0}, 1000};
    struct row {
        const char *id;
        std::vector<mat_poly_struc *> polys;
        int mx, my;
    } rows[] = {
        {"straight", {isl(200000, 0, 210000, 10000)}, 25000, 25000},
        {"horizontal leg first", {isl(8000, 10000, 16000, 14000)}, 50000, 0},
        {"vertical leg first", {isl(8000, 10000, 16000, 14000), isl(20000, -2000, 30000, 2000)}, 0, 50000},
    };
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        mat_cont_struc *c = fx_cont(t.polys);
        char connected = 0;
        mat_shape_struc l1{}, l2{};
        ASSERT_EQ(mat__util_connect_two_lines(&circ, &r.a, c, &connected, &l1, &l2), E_OK);
        ASSERT_TRUE(connected);
        expect_seg(l1, 0, 0, t.mx, t.my);
        expect_seg(l2, t.mx, t.my, 50000, 50000);
        // As with the straight bridge, the width is the end circle's diameter plus one.
        EXPECT_EQ(l1.s.line.w, 2 * 1000 + 1);
        mat__cont_free(c);
    }
}

TEST(MatUtilConn, TwoLinesLinkTheNearestRay)
{
    // The start of the third ray, at (0, 40,000), is 40,000 from the free end. The start of the
    // second ray is 90,000 away, so the third ray is linked. The straight link splits at its
    // midpoint, which makes l2 run from (0, 20,000) to (0, 40,000).
    ut_arr r({ray(0, 0, -100000, 0, 1000), ray(90000, 0, 90000, 100000, 1000), ray(0, 40000, 100000, 40000, 1000)});
    mat_circle_struc circ = {{0, 0}, 1000};
    mat_cont_struc *c = fx_cont({isl(200000, 0, 210000, 10000)});
    char connected = 0;
    mat_shape_struc l1{}, l2{};
    ASSERT_EQ(mat__util_connect_two_lines(&circ, &r.a, c, &connected, &l1, &l2), E_OK);
    ASSERT_TRUE(connected);
    expect_seg(l2, 0, 20000, 0, 40000);
    mat__cont_free(c);
}

/* ---- Type 3 ---- */

TEST(MatUtilConn, RaysMeetWithinTheGap)
{
    // The rays cross at (50,000, 0). Their starts are sqrt(50,000² + 30,000²) ≈ 58,310 apart,
    // which is within a max_gap of 100,000 but not within 50,000. When they meet, both are trimmed
    // to end at the crossing.
    ut_arr r({ray(0, 0, 100000, 0, 1000), ray(50000, -30000, 50000, 100000, 1000)});
    // A distant island that neither ray reaches, so no crossing blocks the meeting.
    mat_cont_struc *c = fx_cont({isl(200000, 0, 210000, 10000)});
    struct row {
        const char *id;
        int max_gap;
        bool connected;
    } rows[] = {{"starts 58,310 apart, gap 100,000", 100000, true}, {"gap 50,000", 50000, false}};
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        char trimmed = 0;
        mat_shape_struc e1{}, e2{};
        ASSERT_EQ(mat__util_connect_rays_meet(0, &r.a, t.max_gap, c, &trimmed, &e1, &e2), E_OK);
        ASSERT_EQ((bool)trimmed, t.connected);
        if (trimmed) {
            expect_seg(e1, 0, 0, 50000, 0);
            expect_seg(e2, 50000, -30000, 50000, 0);
        }
    }
    mat__cont_free(c);
}

TEST(MatUtilConn, NearestCrossingOfParallelRaysUsesTheirWidths)
{
    ut_arr r({ray(0, 0, 100000, 0, 1000), ray(0, 1500, 100000, 1500, 1000), ray(60000, -50000, 60000, 50000, 1000)});
    mat_shape_struc other{};
    // Starts at -2 so that an unwritten index fails the check, and ip has room for four points.
    int sol = -2;
    mat_ip_struc ip{};
    ASSERT_EQ(mat__int_init(&ip, 4), E_OK);
    ASSERT_EQ(mat__util_ray_nearest_crossing(&r.a, &other, 0, &ip, &sol), E_OK);
    ASSERT_EQ(ip.num, 1);
    EXPECT_EQ(sol, 1);
    EXPECT_LT(ip.pt[0].x, 60000);
    mat__int_free(&ip);
}

/* ---- Type 4 ---- */

TEST(MatUtilConn, RayToTheOutline)
{
    // The ray starts inside the first island, and the second island's left edge lies at x =
    // 60,000. With a max_gap of 100,000 the ray is cut back to end on that edge. With 50,000 it
    // does not connect and keeps its end at 100,000.
    mat_cont_struc *c = fx_cont({isl(-10000, -5000, 5000, 5000), isl(60000, -20000, 80000, 20000)});
    struct row {
        const char *id;
        int max_gap;
        bool connected;
    } rows[] = {{"reaches the next island", 100000, true}, {"too far", 50000, false}};
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        // Rebuilt on every row because the call changes the ray's end in place.
        mat_shape_struc r = ray(0, 0, 100000, 0, 1000);
        char connected = 0;
        ASSERT_EQ(mat__util_connect_ray_to_cont(&r, c, t.max_gap, &connected), E_OK);
        ASSERT_EQ((bool)connected, t.connected);
        expect_seg(r, 0, 0, t.connected ? 60000 : 100000, 0);
    }
    mat__cont_free(c);
}

/* ---- The whole operation ---- */

/* The four sides of a 100,000 x 50,000 rectangle, each end moved out along
 * its side by `over` (negative: short of the corner). */
std::vector<mat_shape_struc> rectangle(int x0, int y0, int over)
{
    int x1 = x0 + 100000, y1 = y0 + 50000;
    // The sides run bottom, right, top and left, each starting where the one before ends when over
    // is 0, so the segments form one closed chain.
    return {ut_seg(x0 - over, y0, x1 + over, y0), ut_seg(x1, y0 - over, x1, y1 + over), ut_seg(x1 + over, y1, x0 - over, y1),
            ut_seg(x0, y1 + over, x0, y0 - over)};
}

TEST(MatUtilConn, RectangleOfLinesGivesItsCentreLineProfile)
{
    std::vector<mat_shape_struc> corner_missing = rectangle(0, 0, 0);
    corner_missing[0].s.seg.pe.x = 80000; /* bottom side stops short of (100000, 0) */
    corner_missing[1].s.seg.ps.y = 20000; /* right side starts above it */
    std::vector<mat_shape_struc> ring_inside = rectangle(0, 0, 0);
    // Each side is copied, scaled to a tenth about the origin and shifted by (45,000, 22,500).
    // That gives a 10,000 x 5,000 ring around the centre (50,000, 25,000). The expected single
    // polygon with the outer area means the inner ring is not kept.
    for (mat_shape_struc s : rectangle(0, 0, 0)) {
        /* a ring a tenth the size in the middle */
        for (mat_point_struc *p : {&s.s.seg.ps, &s.s.seg.pe})
            *p = {45000 + p->x / 10, 22500 + p->y / 10};
        ring_inside.push_back(s);
    }
    // The right side now runs downward, against the chain's direction.
    std::vector<mat_shape_struc> reversed = rectangle(0, 0, 0);
    std::swap(reversed[1].s.seg.ps, reversed[1].s.seg.pe);
    struct row {
        const char *id;
        std::vector<mat_shape_struc> shapes;
    } rows[] = {
        {"exact", rectangle(0, 0, 0)},
        {"one side reversed", reversed},
        {"overshooting", rectangle(0, 0, 12000)},
        {"a corner missing", corner_missing},
        {"another ring inside", ring_inside},
    };
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        mat_cont_struc *prof = nullptr;
        // A max_gap far larger than any gap in these rows, so no bridge is refused for its length.
        ASSERT_EQ(mat__util_connect_shapes(t.shapes.data(), (int)t.shapes.size(), 304800000, &prof), E_OK);
        ASSERT_NE(prof, nullptr);
        EXPECT_TRUE(mat_valid_contour(prof));
        int npoly = 0;
        ASSERT_EQ(mat__cont_npoly(prof, &npoly), E_OK);
        EXPECT_EQ(npoly, 1);
        // The area must be within 1% of 100,000 x 50,000 = 5e9. The box check below allows 2
        // units, so the 12,000 overshoots are cut back to the corners.
        EXPECT_NEAR(area_of(prof), 100000.0 * 50000, 0.01 * 100000.0 * 50000);
        ut_expect_box(prof, 0, 0, 100000, 50000, 2);
        mat__cont_free(prof);
    }
}

TEST(MatUtilConn, ShapesWithoutAProfile)
{
    // Two closed rectangles 200,000 apart, which are separate rings rather than one profile.
    std::vector<mat_shape_struc> two = rectangle(0, 0, 0);
    for (const mat_shape_struc &s : rectangle(300000, 0, 0))
        two.push_back(s);
    struct row {
        const char *id;
        std::vector<mat_shape_struc> shapes;
        int max_gap;
        int status;
    } rows[] = {
        {"a single line", {ut_seg(0, 0, 100000, 0)}, 304800000, MAT_UTIL_STATUS_NO_PROFILE},
        {"two separate rectangles", two, 304800000, MAT_UTIL_STATUS_NO_PROFILE},
        {"max_gap -1", rectangle(0, 0, 0), -1, MAT_UTIL_STATUS_INVALID},
    };
    log_capture cap;
    for (const row &t : rows) {
        SCOPED_TRACE(t.id);
        // prof starts as a non-null pointer so that the check after the call shows the function
        // set it to nullptr when no profile was found.
        mat_cont_struc *prof = (mat_cont_struc *)&t;
        EXPECT_EQ(mat__util_connect_shapes(t.shapes.data(), (int)t.shapes.size(), t.max_gap, &prof), t.status);
        if (t.max_gap >= 0) {
            EXPECT_EQ(prof, nullptr);
        }
    }
    // The refused max_gap of -1 logs the text of the failed condition.
    EXPECT_NE(g_log.find("(max_gap >= 0)"), std::string::npos);
}

} // namespace

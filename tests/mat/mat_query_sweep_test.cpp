/* Point on a curve's sweep (double, ring and integer forms) and on a segment. */
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

// Returns the point at deg degrees, counted counter-clockwise from the positive x axis, on the
// circle of radius r about the origin; for example deg 90 gives about (0, 100).
static mat_dpoint_struc at_degrees(double deg, double r = 100)
{
    double a = deg * M_PI / 180;
    return {r * std::cos(a), r * std::sin(a)};
}

// The curve runs from (100, 0) to (0, 100) about the origin, so without the flag it covers the
// quarter from 0 to 90 degrees, and with MAT_CURVE_CW it turns clockwise through 270 and 180
// degrees, covering the other three quarters.
TEST(mat_query_sweep, quarter_curve_codes_both_directions)
{
    for (bool cw : {false, true}) {
        SCOPED_TRACE(cw ? "clockwise" : "counter-clockwise");
        mat_dcurve_struc c = {{100, 0}, {0, 100}, {0, 0}, cw ? MAT_CURVE_CW : 0u};
        for (int deg = 15; deg < 360; deg += 15) {
            // 90 degrees is the curve's end point, whose end code is checked after the loop; 0
            // degrees is never reached because the loop starts at 15.
            if (deg == 90)
                continue;
            SCOPED_TRACE(deg);
            mat_dpoint_struc p = at_degrees(deg);
            int code = -1;
            ASSERT_EQ(mat__query_dpoint_on_dcurve(&p, &c, &code), E_OK);
            bool inside = deg < 90;
            // Code 1 marks a point strictly inside the covered sweep and 0 one outside it; for
            // example 45 degrees with cw gives inside true, cw true, so 0 is expected.
            EXPECT_EQ(code, inside != cw ? 1 : 0);
        }
        mat_dpoint_struc start = {100, 0}, end = {0, 100};
        int code = -1;
        ASSERT_EQ(mat__query_dpoint_on_dcurve(&start, &c, &code), E_OK);
        // The two end codes swap with the direction: (100, 0) gives 2 counter-clockwise but 3
        // clockwise, and (0, 100) the reverse.
        EXPECT_EQ(code, cw ? 3 : 2);
        ASSERT_EQ(mat__query_dpoint_on_dcurve(&end, &c, &code), E_OK);
        EXPECT_EQ(code, cw ? 2 : 3);
        /* within 1e-6 of an end still counts as the end */
        mat_dpoint_struc near_end = {-5e-7, 100 + 5e-7};
        // The point is 5e-7 off in each coordinate, about 7.1e-7 from (0, 100), so it falls within
        // the end tolerance.
        ASSERT_EQ(mat__query_dpoint_on_dcurve(&near_end, &c, &code), E_OK);
        EXPECT_EQ(code, cw ? 2 : 3);
    }
}

// The sweep runs from 90 degrees to about 233 degrees, the angle of (-60, -80), so (-100, 0) at
// 180 degrees lies inside, while (100, 0) at 0 and (60, -80) at about -53 degrees lie outside.
TEST(mat_query_sweep, left_half_end_codes)
{
    /* counter-clockwise from the top to the bottom through the left */
    mat_dcurve_struc c = {{0, 100}, {-60, -80}, {0, 0}, 0};
    const struct {
        mat_dpoint_struc p;
        int code;
    } cases[] = {{{0, 100}, 2}, {{-60, -80}, 2}, {{-100, 0}, 1}, {{100, 0}, 0}, {{60, -80}, 0}};
    for (const auto &t : cases) {
        // The x coordinates of the cases are all distinct, so x alone names the failing case.
        SCOPED_TRACE(t.p.x);
        int code = -1;
        ASSERT_EQ(mat__query_dpoint_on_dcurve(&t.p, &c, &code), E_OK);
        EXPECT_EQ(code, t.code);
    }
}

// Equal start and end make a full circle: every sampled point gets the interior code 1, even at 0
// degrees, where the point coincides with the start and end.
TEST(mat_query_sweep, full_circle_covers_every_point)
{
    mat_dcurve_struc c = {{1000, 0}, {1000, 0}, {0, 0}, 0};
    for (int deg = 0; deg < 360; deg += 30) {
        SCOPED_TRACE(deg);
        mat_dpoint_struc p = at_degrees(deg, 1000);
        int code = -1;
        ASSERT_EQ(mat__query_dpoint_on_dcurve(&p, &c, &code), E_OK);
        EXPECT_EQ(code, 1);
        // The near form with 1.0 as its third argument must agree on the full circle too.
        ASSERT_EQ(mat__query_dpoint_near_dcurve(&p, &c, 1.0, &code), E_OK);
        EXPECT_EQ(code, 1);
    }
}

// The integer form reports only on (1) or off (0); both ends count as on whichever way the curve
// turns.
TEST(mat_query_sweep, integer_test_counts_ends)
{
    mat_curve_struc c = {{100, 0}, {0, 100}, {0, 0}, 0};
    const struct {
        mat_point_struc p;
        int cw_off, cw_on;
    } cases[] = {{{100, 0}, 1, 1}, {{0, 100}, 1, 1}, {{60, 80}, 1, 0}, {{-60, 80}, 0, 1}, {{60, -80}, 0, 1}};
    for (const auto &t : cases) {
        // x * 1000 + y gives a distinct key for each case, for example 60080 for (60, 80).
        SCOPED_TRACE(t.p.x * 1000 + t.p.y);
        int on = -1;
        // The flags are set before each call because the same curve is reused for both directions.
        c.flags = 0;
        ASSERT_EQ(mat__query_point_on_curve(&t.p, &c, &on), E_OK);
        EXPECT_EQ(on, t.cw_off);
        c.flags = MAT_CURVE_CW;
        ASSERT_EQ(mat__query_point_on_curve(&t.p, &c, &on), E_OK);
        EXPECT_EQ(on, t.cw_on);
    }
}

// With 1.0 as the third argument, points a little off the radius still count: inside the sweep
// they get code 1, and on the ray of an end they get that end's code.
TEST(mat_query_sweep, ring_test)
{
    mat_dcurve_struc c = {{100, 0}, {0, 100}, {0, 0}, 0};
    const struct {
        const char *id;
        mat_dpoint_struc p;
        int code;
    } cases[] = {
        {"half a unit beyond the radius", {100.5 * std::cos(0.7), 100.5 * std::sin(0.7)}, 1},
        {"near the start along its ray", {100.5, 0}, 2},
        {"near the end along its ray", {0, 99.4}, 3},
        {"off the sweep", {-100, 0}, 0},
        {"off the ring", {50, 50}, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.id);
        int code = -1;
        // For example (0, 99.4) is 0.6 inside the radius on the end's ray and is expected to give
        // 3, while (50, 50), about 70.7 from the centre, is off the ring and gives 0.
        ASSERT_EQ(mat__query_dpoint_near_dcurve(&t.p, &c, 1.0, &code), E_OK);
        EXPECT_EQ(code, t.code);
    }
}

// A point counts as on only if it lies on the closed segment: the ends count, but a point beyond
// an end or one unit aside does not.
TEST(mat_query_sweep, point_on_double_segment)
{
    mat_dseg_struc s = {{0, 0}, {100, 0}};
    mat_dseg_struc slanted = {{0, 0}, {100, 50}};
    const struct {
        const char *id;
        const mat_dseg_struc *s;
        mat_dpoint_struc p;
        int on;
    } cases[] = {
        {"middle", &s, {50, 0}, 1},
        {"end", &s, {100, 0}, 1},
        {"beyond the end", &s, {150, 0}, 0},
        {"one unit off the middle", &s, {50, 1}, 0},
        {"slanted middle", &slanted, {50, 25}, 1},
        {"slanted line beyond start", &slanted, {-50, -25}, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.id);
        int on = -1;
        ASSERT_EQ(mat__query_dpoint_on_dseg(&t.p, t.s, &on), E_OK);
        EXPECT_EQ(on, t.on);
    }
}

/* Sweeps below and above a half turn, far from the origin, in both
 * directions: points spread over the circle and points 1e-7 radians to
 * either side of each end get the code their angle gives. */
TEST(mat_query_sweep, sweep_codes_around_the_circle)
{
    // The centre lies millions of units from the origin, so the angles must hold up for points
    // given in large absolute coordinates.
    const double cx = 7000000, cy = -3000000, r = 5080;
    auto on_circle = [&](double deg) {
        const double a = deg * M_PI / 180;
        return mat_dpoint_struc{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    for (double from : {10.0, 170.0, 200.0, 350.0}) {
        for (double len : {30.0, 179.0, 181.0, 300.0, 359.5}) {
            for (bool cw : {false, true}) {
                SCOPED_TRACE(testing::Message() << from << " + " << len << (cw ? " cw" : " ccw"));
                /* the covered sweep runs counter-clockwise from 'from' to 'from + len' */
                const mat_dpoint_struc f = on_circle(from), t = on_circle(from + len);
                // Clockwise, start and end are swapped, so the clockwise sweep from 'from + len'
                // back to 'from' covers the same arc as the counter-clockwise one.
                mat_dcurve_struc c = {cw ? t : f, cw ? f : t, {cx, cy}, cw ? MAT_CURVE_CW : 0u};
                // This converts 1e-7 radians to degrees, about 5.7e-6; on radius 5080 that is an
                // arc of about 5.1e-4, well beyond the 1e-6 end tolerance, so these probes get
                // interior or exterior codes, not end codes.
                const double eps = 1e-7 * 180 / M_PI;
                // Each probe pairs an angle in degrees with its expected code.
                std::vector<std::pair<double, int>> probes = {
                    {from + eps, 1}, {from - eps, 0}, {from + len - eps, 1}, {from + len + eps, 0}};
                // The 23 further probes lie every 15 degrees from 'from'.
                for (int k = 1; k < 24; k++) {
                    const double off = 360.0 * k / 24;
                    // A probe within 0.01 degrees of the sweep's length would land on the end, so
                    // it is skipped; for len 30 the probe at k 2 is dropped, and for len 300 the
                    // one at k 20.
                    if (std::fabs(off - len) > 0.01)
                        probes.push_back({from + off, off < len ? 1 : 0});
                }
                for (const auto &pr : probes) {
                    SCOPED_TRACE(pr.first);
                    const mat_dpoint_struc p = on_circle(pr.first);
                    int code = -1;
                    ASSERT_EQ(mat__query_dpoint_on_dcurve(&p, &c, &code), E_OK);
                    EXPECT_EQ(code, pr.second);
                }
            }
        }
    }
}

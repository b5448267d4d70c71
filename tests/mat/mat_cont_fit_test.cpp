/* Contour analysis: the orientation of a contour and its fits to a
 * rectangle, an oval, a rounded rectangle and a rectangle with cut corners. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

namespace {

/* A clockwise rectangle island turned by deg degrees about the origin. */
mat_cont_struc *turned_rect(int w, int h, double deg)
{
    // Each corner is rounded to the integer grid, so the turned sides can be off by a unit; the
    // tests allow for this.
    double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    std::vector<std::pair<int, int>> pts;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, h}, {w, h}, {w, 0}})
        pts.push_back({(int)std::lround(x * c - y * s), (int)std::lround(x * s + y * c)});
    return fx_cont({fx_poly(fx_segs(pts))});
}

mat_cont_struc *rect_cont(int x, int y, int w, int h)
{
    return fx_cont({fx_poly(fx_segs({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}))});
}

/* A w x h rectangle with every corner cut by a 45-degree chamfer of leg c. */
mat_cont_struc *chamfered(int w, int h, int c)
{
    // Eight points, two per corner, each inset by c along both sides that meet there.
    return fx_cont({fx_poly(
        fx_segs({{0, c}, {0, h - c}, {c, h}, {w - c, h}, {w, h - c}, {w, c}, {w - c, 0}, {c, 0}}))});
}

} // namespace

/* Anything but one polygon has no orientation; that is no failure. */
TEST(MatContFit, orientation_needs_one_polygon)
{
    mat_cont_struc *two = fx_cont({fx_poly(fx_segs({{0, 0}, {0, 100}, {100, 100}, {100, 0}})),
                                   fx_poly(fx_segs({{500, 0}, {500, 100}, {600, 100}, {600, 0}}))});
    mat_cont_struc *empty = fx_cont({});
    ASSERT_TRUE(two && empty);
    for (mat_cont_struc *c : {two, empty}) {
        mat_trans_struc t;
        // Filling t with a non-zero byte pattern lets the comparison below prove that every byte
        // was cleared.
        std::memset(&t, 0x5a, sizeof t);
        double cor = 7;
        ASSERT_EQ(mat__cont_orientation(c, &t, &cor), E_OK);
        EXPECT_EQ(cor, 0.0);
        mat_trans_struc zero;
        std::memset(&zero, 0, sizeof zero);
        EXPECT_EQ(std::memcmp(&t, &zero, sizeof t), 0);
        mat__cont_free(c);
    }
}

/* A long rectangle at several angles: its axis is found, and turned by the
 * transform it lies axis-parallel again. */
TEST(MatContFit, orientation_of_a_turned_rectangle)
{
    for (double deg : {0.0, 30.0, 75.0, 120.0}) {
        SCOPED_TRACE(deg);
        mat_cont_struc *c = turned_rect(2000, 500, deg);
        ASSERT_NE(c, nullptr);
        mat_trans_struc t;
        double cor = 0;
        ASSERT_EQ(mat__cont_orientation(c, &t, &cor), E_OK);
        // A long thin rectangle scores close to 1. The turn comes back through sin and cos with
        // angle set to -1.
        EXPECT_NEAR(cor, 1.0, 0.01);
        EXPECT_EQ(t.angle, -1);
        EXPECT_NEAR(t.sin_angle * t.sin_angle + t.cos_angle * t.cos_angle, 1.0, 1e-9);
        // Turns the contour by the found sin and cos about the found origin. The rectangle fit
        // should then match it with no difference.
        ASSERT_EQ(mat__cont_rotate_sc(c, &t.origin, t.sin_angle, t.cos_angle), E_OK);
        double diff = 9;
        int avr = 0;
        mat_rect_struc r;
        ASSERT_EQ(mat__cont_fit_rect(c, &diff, &avr, &r), E_OK);
        EXPECT_NEAR(diff, 0.0, 0.01);
        EXPECT_LE(std::abs(avr), 5);
        int lng = std::max(r.w, r.h), sht = std::min(r.w, r.h);
        EXPECT_NEAR(lng, 2000, 30);
        EXPECT_NEAR(sht, 500, 30);
        mat__cont_free(c);
    }
}

TEST(MatContFit, rectangle_and_oval_fits)
{
    {
        SCOPED_TRACE("a 3 x 3 box is too small");
        mat_cont_struc *c = rect_cont(10, 10, 3, 3);
        double diff = 0;
        int avr = 0;
        // The rectangle is preset to non-zero values, so the zeroed result proves it was written.
        mat_rect_struc r = {{5, 5}, 5, 5};
        ASSERT_EQ(mat__cont_fit_rect(c, &diff, &avr, &r), E_OK);
        // A box this small gets the largest int as both difference and average, and an empty
        // rectangle.
        EXPECT_EQ(diff, 2147483647.0);
        EXPECT_EQ(avr, 2147483647);
        EXPECT_EQ(r.pll.x, 0);
        EXPECT_EQ(r.pll.y, 0);
        EXPECT_EQ(r.w, 0);
        EXPECT_EQ(r.h, 0);
        mat__cont_free(c);
    }
    {
        SCOPED_TRACE("a rectangle fits itself");
        mat_cont_struc *c = rect_cont(100, 200, 3000, 1000);
        double diff = 9;
        int avr = 9;
        mat_rect_struc r;
        ASSERT_EQ(mat__cont_fit_rect(c, &diff, &avr, &r), E_OK);
        EXPECT_NEAR(diff, 0.0, 1e-12);
        EXPECT_EQ(avr, 0);
        EXPECT_EQ(r.pll.x, 100);
        EXPECT_EQ(r.pll.y, 200);
        EXPECT_EQ(r.w, 3000);
        EXPECT_EQ(r.h, 1000);
        mat__cont_free(c);
    }
    {
        SCOPED_TRACE("the oval of a 200 x 100 rectangle");
        mat_cont_struc *c = rect_cont(1000, 2000, 200, 100);
        double diff = 0;
        int avr = 0, r = 0;
        mat_seg_struc skel;
        ASSERT_EQ(mat__cont_fit_oval(c, &diff, &avr, &r, &skel), E_OK);
        EXPECT_EQ(r, 50);
        // Radius 50 is half the short side. The oval's area is a 100 x 100 middle plus a full
        // circle of radius 50, 10000 + 2500π ≈ 17854. The rectangle's 20000 gives 1 - 20000/17854
        // ≈ -0.1202.
        EXPECT_NEAR(diff, 1 - 20000 / (10000 + 2500 * M_PI), 1e-9);
        EXPECT_NEAR(diff, -0.1202, 1e-4);
        EXPECT_EQ(avr, -4);
        // The skeleton joins the two end-circle centres, each inset by the radius from the short
        // sides: x 1050 and 1150 at the middle height 2050.
        EXPECT_EQ(skel.ps.x, 1050);
        EXPECT_EQ(skel.ps.y, 2050);
        EXPECT_EQ(skel.pe.x, 1150);
        EXPECT_EQ(skel.pe.y, 2050);
        mat__cont_free(c);
    }
    {
        SCOPED_TRACE("a circle fits its oval");
        mat_circle_struc circle = {{0, 0}, 5000};
        mat_cont_struc *c = nullptr;
        ASSERT_EQ(mat__cont_circle_to_cont(&circle, &c), E_OK);
        double diff = 9;
        int avr = 9, r = 0;
        mat_seg_struc skel;
        ASSERT_EQ(mat__cont_fit_oval(c, &diff, &avr, &r, &skel), E_OK);
        EXPECT_EQ(r, 5000);
        EXPECT_NEAR(diff, 0.0, 1e-3);
        // For a circle the skeleton shrinks to a single point.
        EXPECT_EQ(skel.ps.x, skel.pe.x);
        EXPECT_EQ(skel.ps.y, skel.pe.y);
        unsigned char round = 0;
        ASSERT_EQ(mat__cont_is_round(c, -1.0, &round), E_OK);
        EXPECT_EQ(round, 1);
        mat__cont_free(c);
    }
}

TEST(MatContFit, rounded_rectangle_fit)
{
    {
        SCOPED_TRACE("10 x 1000 is narrower than the tolerance allows");
        mat_cont_struc *c = rect_cont(0, 0, 10, 1000);
        int dev = 0, r = 9, w = 0, h = 0;
        ASSERT_EQ(mat__cont_fit_round_rect(c, 10, &dev, &r, &w, &h), E_OK);
        // The fit gives back the outline's own 10 x 1000 size with radius 0.
        EXPECT_EQ(dev, 11);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(w, 10);
        EXPECT_EQ(h, 1000);
        mat__cont_free(c);
    }
    {
        SCOPED_TRACE("a rounded rectangle gives back its radius");
        mat_point_struc pc = {0, 0};
        mat_cont_struc *c = nullptr;
        ASSERT_EQ(mat__cont_round_rect_to_cont(&pc, 40000, 20000, 5000, &c), E_OK);
        int dev = 0, r = 0, w = 0, h = 0;
        ASSERT_EQ(mat__cont_fit_round_rect(c, 100, &dev, &r, &w, &h), E_OK);
        EXPECT_NEAR(r, 5000, 100);
        EXPECT_NEAR(w, 40000, 200);
        EXPECT_NEAR(h, 20000, 200);
        EXPECT_LE(dev, 100);
        unsigned char round = 0;
        int corners[4] = {9, 9, 9, 9};
        // Every corner of the rounded rectangle reports 1, and round reports a round cut.
        ASSERT_EQ(mat__cont_fit_rect_corners(c, 100, &round, &dev, &r, &w, &h, corners), E_OK);
        EXPECT_EQ(round, 1);
        EXPECT_NEAR(r, 5000, 100);
        for (int k : corners)
            EXPECT_EQ(k, 1);
        mat__cont_free(c);
    }
}

TEST(MatContFit, corners)
{
    {
        SCOPED_TRACE("a plain rectangle has sharp corners");
        mat_cont_struc *c = rect_cont(0, 0, 4000, 2000);
        int corners[4] = {9, 9, 9, 9}, avr = 9, count = 9;
        unsigned char ok = 0;
        ASSERT_EQ(mat__cont_corners(c, 10, corners, &avr, &count, &ok), E_OK);
        EXPECT_EQ(ok, 1);
        // No corner is cut, so the count, the average and every corner entry are 0.
        EXPECT_EQ(count, 0);
        EXPECT_EQ(avr, 0);
        for (int k : corners)
            EXPECT_EQ(k, 0);
        unsigned char round = 0;
        int dev = 9, r = 9, w = 0, h = 0;
        ASSERT_EQ(mat__cont_fit_rect_corners(c, 10, &round, &dev, &r, &w, &h, corners), E_OK);
        EXPECT_EQ(round, 1);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(dev, 0);
        EXPECT_EQ(w, 4000);
        EXPECT_EQ(h, 2000);
        mat__cont_free(c);
    }
    {
        SCOPED_TRACE("chamfered corners");
        mat_cont_struc *c = chamfered(4000, 2000, 400);
        unsigned char round = 1;
        int corners[4] = {}, dev = 9, r = 0, w = 0, h = 0;
        ASSERT_EQ(mat__cont_fit_rect_corners(c, 20, &round, &dev, &r, &w, &h, corners), E_OK);
        // A chamfer reports round = 0, and r comes back as the chamfer's leg, about 400.
        EXPECT_EQ(round, 0);
        EXPECT_NEAR(r, 400, 5);
        EXPECT_LE(dev, 2);
        for (int k : corners)
            EXPECT_EQ(k, 1);
        mat__cont_free(c);
    }
    {
        SCOPED_TRACE("a cut that is not at 45 degrees");
        // The cut runs from (3000, 2000) to (4000, 1500), with legs of 1000 and 500, so it is not
        // a 45-degree chamfer.
        mat_cont_struc *c = fx_cont({fx_poly(fx_segs({{0, 0}, {0, 2000}, {3000, 2000}, {4000, 1500}, {4000, 0}}))});
        int corners[4], avr = 0, count = 0;
        unsigned char ok = 1;
        ASSERT_EQ(mat__cont_corners(c, 20, corners, &avr, &count, &ok), E_OK);
        EXPECT_EQ(ok, 0);
        mat__cont_free(c);
    }
}

TEST(MatContFit, failed_checks)
{
    mat_cont_struc *c = rect_cont(0, 0, 1000, 500);
    log_capture cap;
    double d = 0;
    int a = 0;
    EXPECT_EQ(mat__cont_fit_rect(c, &d, &a, nullptr), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(L_PTR(rect_p))"), std::string::npos) << g_log;
    mat_trans_struc t;
    mat_seg_struc dir = {{0, 250}, {1000, 250}};
    // Delta equal to 10.0 fails the strict upper bound.
    EXPECT_EQ(mat__cont_orient_refine(c, &dir, 10.0, 0.001, &t, &d), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(tol > 0.0 && delta > 0.0 && delta < 10.0)"), std::string::npos) << g_log;
    mat_seg_struc point = {{5, 5}, {5, 5}};
    // A segment of zero length has no direction.
    EXPECT_EQ(mat__cont_orient_refine(c, &point, 5.0, 0.001, &t, &d), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(len > 0)"), std::string::npos) << g_log;
    mat_seg_struc ax, ay;
    EXPECT_EQ(mat__cont_diag_axes(&point, &point, &ax, &ay), MAT_CONT_STATUS_ARG);
    mat_seg_struc off = {{5000, 5000}, {6000, 5000}}, span;
    // The segment y = 5000 lies above the 1000 x 500 rectangle and meets no edge, so the
    // intersection check fails.
    EXPECT_EQ(mat__cont_cross_span(c, &off, nullptr, &span), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(ip_1.num > 0)"), std::string::npos) << g_log;
    mat__cont_free(c);
}

/* A flat outline (20 units high or less) has one diagonal; the second is
 * the first reversed. */
TEST(MatContFit, diagonals_of_a_flat_outline)
{
    // Exactly 20 high, the limit given for a flat outline.
    mat_cont_struc *c = rect_cont(0, 0, 1000, 20);
    mat_seg_struc d1, d2;
    ASSERT_EQ(mat__cont_diagonals(c, 0.0, &d1, &d2), E_OK);
    EXPECT_EQ(d1.ps.x, 0);
    EXPECT_EQ(d1.pe.x, 1000);
    EXPECT_EQ(d2.ps.x, d1.pe.x);
    EXPECT_EQ(d2.ps.y, d1.pe.y);
    EXPECT_EQ(d2.pe.x, d1.ps.x);
    EXPECT_EQ(d2.pe.y, d1.ps.y);
    // A second call at a right angle is only checked for its status.
    ASSERT_EQ(mat__cont_diagonals(c, M_PI / 2, &d1, &d2), E_OK);
    mat__cont_free(c);
}

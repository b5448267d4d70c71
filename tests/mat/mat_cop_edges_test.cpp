/* Tests of segment and curve records made into the contour engine's local edges. */
#include <gtest/gtest.h>

#include <cmath>

#include "mat.h"

namespace {

mat_cont_struc seg_rec(int xs, int ys, int xe, int ye)
{
    mat_cont_struc r = {};
    r.flags = MAT_CONT_TYPE_SEG;
    r.e.seg.ps = {xs, ys};
    r.e.seg.pe = {xe, ye};
    return r;
}

mat_cont_struc curve_rec(int xs, int ys, int xe, int ye, int xc, int yc, bool cw)
{
    mat_cont_struc r = {};
    r.flags = MAT_CONT_TYPE_CURVE;
    r.e.curve = {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
    return r;
}

} // namespace

TEST(mat_cop_edges, segment_orientation_and_constants)
{
    const struct {
        const char *id;
        mat_cont_struc rec;
        int reverse, orient;
        double a, b;
    } cases[] = {
        {"vertical", seg_rec(5, 0, 5, 100), 0, OR_VERTICAL, 0, 0},
        {"horizontal", seg_rec(0, 7, 100, 7), 0, OR_HORIZONTAL, 0, 0},
        {"diagonal", seg_rec(0, 10, 100, 210), 0, OR_DIAGONAL, 2, 10},
        {"diagonal reversed", seg_rec(0, 10, 100, 210), 1, OR_DIAGONAL, 2, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        g_cont g;
        mat__cop_cont_init(&g);
        ASSERT_EQ(mat__cop_rec_to_edge(&c.rec, &g, c.reverse, BV_NONE), E_OK);
        ASSERT_EQ(g.num, 1);
        const local_edge *e = mat__cop_edge(g.first);
        EXPECT_EQ(e->f.orient, c.orient);
        EXPECT_EQ(e->f.bv1, BV_NONE);
        EXPECT_EQ(e->f.bve, BV_NONE);
        const mat_point_struc &s = c.reverse ? c.rec.e.seg.pe : c.rec.e.seg.ps;
        EXPECT_EQ(e->ps.x, s.x);
        EXPECT_EQ(e->ps.y, s.y);
        if (c.orient == OR_DIAGONAL) {
            EXPECT_DOUBLE_EQ(e->cons.line.a, c.a);
            EXPECT_DOUBLE_EQ(e->cons.line.b, c.b);
        }
        EXPECT_EQ(g.x_min, std::min(c.rec.e.seg.ps.x, c.rec.e.seg.pe.x));
        EXPECT_EQ(g.y_max, std::max(c.rec.e.seg.ps.y, c.rec.e.seg.pe.y));
        mat__cop_cont_clear(&g);
    }
}

TEST(mat_cop_edges, curve_sweep_direction_and_reverse)
{
    const double pi = M_PI;
    const struct {
        const char *id;
        mat_cont_struc rec;
        int reverse;
        int cw;
        double ang_s, sweep;
    } cases[] = {
        {"ccw quarter", curve_rec(100, 0, 0, 100, 0, 0, false), 0, 0, 0, pi / 2},
        {"cw three quarters", curve_rec(100, 0, 0, 100, 0, 0, true), 0, 1, 0, -3 * pi / 2},
        {"ccw across the cut", curve_rec(0, 100, 100, 0, 0, 0, false), 0, 0, pi / 2, 3 * pi / 2},
        {"cw across the cut", curve_rec(0, -100, 0, 100, 0, 0, true), 0, 1, -pi / 2, -pi},
        {"reversed flips direction", curve_rec(100, 0, 0, 100, 0, 0, false), 1, 1, pi / 2, -pi / 2},
        {"full circle ccw", curve_rec(100, 0, 100, 0, 0, 0, false), 0, 0, 0, 2 * pi},
        {"full circle cw", curve_rec(100, 0, 100, 0, 0, 0, true), 0, 1, 0, -2 * pi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        g_cont g;
        mat__cop_cont_init(&g);
        ASSERT_EQ(mat__cop_rec_to_edge(&c.rec, &g, c.reverse, BV_OUTSIDE), E_OK);
        ASSERT_EQ(g.num, 1);
        const local_edge *e = mat__cop_edge(g.first);
        EXPECT_EQ(e->type, MAT_CONT_TYPE_CURVE);
        EXPECT_EQ(e->cw, c.cw);
        EXPECT_NEAR(e->cons.curve.r, 100, 1e-9);
        EXPECT_NEAR(e->cons.curve.ang_s, c.ang_s, 1e-9);
        EXPECT_NEAR(e->cons.curve.sweep, c.sweep, 1e-9);
        mat__cop_cont_clear(&g);
    }
}

TEST(mat_cop_edges, degenerate_curves)
{
    g_cont g;
    mat__cop_cont_init(&g);
    mat_cont_struc point = curve_rec(5, 5, 5, 5, 5, 5, false);
    EXPECT_EQ(mat__cop_rec_to_edge(&point, &g, 0, BV_OUTSIDE), E_OK);
    EXPECT_EQ(g.num, 0);
    mat_cont_struc bad = curve_rec(5, 5, 50, 5, 5, 5, false);
    EXPECT_EQ(mat__cop_rec_to_edge(&bad, &g, 0, BV_OUTSIDE), MAT_COP_STATUS_ARG);
    EXPECT_EQ(g.num, 0);
}

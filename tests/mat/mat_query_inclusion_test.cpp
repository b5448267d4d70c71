/* Point inclusion: contours with islands and holes, polygons with segments and
 * curves, outlines, and runs of double-precision shapes. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// A probe point with its expected answer: 1 for inside, 0 for outside.
struct probe {
    int x, y, in;
};

// Queries each probe through the contour inclusion call. ASSERT_EQ stops the remaining probes once
// a query fails.
void expect_probes(mat_cont_struc *cont, const std::vector<probe> &probes)
{
    for (const probe &p : probes) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << "," << p.y << ")");
        mat_point_struc pt = {p.x, p.y};
        int in = -1;
        ASSERT_EQ(mat__query_point_in_cont(cont, &pt, &in), E_OK);
        EXPECT_EQ(in, p.in);
    }
}

/* Every grid point whose reference answer is certain (reference -1 skips it). */
void expect_grid(mat_cont_struc *cont, int lo, int hi, int step, const std::function<int(int, int)> &ref)
{
    // Visits every step-th point with both coordinates in lo..hi inclusive.
    for (int y = lo; y <= hi; y += step)
        for (int x = lo; x <= hi; x += step) {
            int want = ref(x, y);
            if (want < 0)
                continue;
            mat_point_struc pt = {x, y};
            int in = -1;
            ASSERT_EQ(mat__query_point_in_cont(cont, &pt, &in), E_OK);
            EXPECT_EQ(in, want) << "at (" << x << "," << y << ")";
        }
}

mat_poly_struc *incl_square_island()
{
    // This vertex order is asserted to give an island, while the hole's opposite order below is
    // not one.
    return fx_poly({fx_seg(0, 0), fx_seg(0, 100), fx_seg(100, 100), fx_seg(100, 0)});
}

/* The circle of radius 100 about the origin as two half curves. */
mat_poly_struc *two_half_circle()
{
    return fx_poly({fx_curve(100, 0, 0, 0, true), fx_curve(-100, 0, 0, 0, true)});
}

mat_poly_struc *half_disc(bool cw)
{
    // The curve starts at (100,0) about the origin and ends where the closing segment starts,
    // (-100,0). With cw false the disc is the upper half; with cw true it is the lower half.
    return fx_poly({fx_curve(100, 0, 0, 0, cw), fx_seg(-100, 0)});
}

int circle_ref(int x, int y, double r)
{
    double d = std::hypot((double)x, (double)y);
    // Integer points within 1.5 of the circle are skipped (returning -1), because their answer
    // depends on rounding of the curve.
    if (std::fabs(d - r) < 1.5)
        return -1;
    return d < r ? 1 : 0;
}

} // namespace

TEST(mat_query_inclusion, square_island)
{
    mat_poly_struc *sq = incl_square_island();
    ASSERT_TRUE(C_POLY_ISLAND(sq));
    // Every boundary point, corners included, counts as inside the island.
    expect_probes(sq, {{50, 50, 1},
                       {0, 50, 1},
                       {100, 50, 1},
                       {50, 0, 1},
                       {50, 100, 1},
                       {0, 0, 1},
                       {0, 100, 1},
                       {100, 100, 1},
                       {100, 0, 1},
                       {101, 50, 0},
                       {-1, 50, 0},
                       {50, 101, 0},
                       {50, -1, 0}});
    expect_grid(sq, -20, 120, 5, [](int x, int y) { return x >= 0 && x <= 100 && y >= 0 && y <= 100; });
    mat__poly_free(sq);
}

TEST(mat_query_inclusion, island_with_hole)
{
    mat_poly_struc *hole = fx_poly({fx_seg(25, 25), fx_seg(75, 25), fx_seg(75, 75), fx_seg(25, 75)});
    ASSERT_FALSE(C_POLY_ISLAND(hole));
    mat_cont_struc *cont = fx_cont({incl_square_island(), hole});
    ASSERT_NE(cont, nullptr);
    // The hole's own boundary counts as outside, for example (25,50) and (25,25), while the
    // island's boundary stays inside.
    expect_probes(cont, {{50, 50, 0},
                         {10, 50, 1},
                         {25, 50, 0},
                         {75, 50, 0},
                         {50, 25, 0},
                         {25, 25, 0},
                         {75, 75, 0},
                         {0, 50, 1},
                         {100, 100, 1}});
    expect_grid(cont, -20, 120, 5, [](int x, int y) {
        bool in_isl = x >= 0 && x <= 100 && y >= 0 && y <= 100;
        bool in_hole = x >= 25 && x <= 75 && y >= 25 && y <= 75;
        return in_isl && !in_hole;
    });
    mat__cont_free(cont);
}

TEST(mat_query_inclusion, circle_of_two_halves)
{
    mat_poly_struc *c = two_half_circle();
    ASSERT_NE(c, nullptr);
    // (70,70) lies about 99 from the centre and (71,71) about 100.4, so they fall on either side
    // of radius 100.
    std::vector<probe> probes = {{100, 0, 1},  {-100, 0, 1}, {0, 100, 1}, {0, -100, 1}, {101, 0, 0},   {0, 101, 0},
                                 {-101, 0, 0}, {0, -101, 0}, {70, 70, 1}, {71, 71, 0},  {-70, -70, 1}, {-71, 71, 0}};
    // The row y 0 passes through both curve joints at (100,0) and (-100,0), and every point on it
    // must still count as inside.
    for (int x = -100; x <= 100; x += 10)
        probes.push_back({x, 0, 1});
    expect_probes(c, probes);
    expect_grid(c, -120, 120, 3, [](int x, int y) { return circle_ref(x, y, 100); });
    mat__poly_free(c);
}

TEST(mat_query_inclusion, half_disc_both_directions)
{
    mat_poly_struc *up = half_disc(false);
    expect_probes(up, {{0, 50, 1},
                       {0, 99, 1},
                       {-99, 5, 1},
                       {0, -50, 0},
                       {99, -5, 0},
                       {0, 0, 1},
                       {50, 0, 1},
                       {0, 100, 1},
                       {-100, 0, 1},
                       {0, 101, 0},
                       {-120, 0, 0}});
    expect_grid(up, -120, 120, 4, [](int x, int y) { return y < 0 ? 0 : circle_ref(x, y, 100); });
    mat__poly_free(up);

    mat_poly_struc *down = half_disc(true);
    // The lower half disc mirrors the upper one. The chord at y 0 stays inside in both.
    expect_probes(down, {{0, 50, 0}, {0, 99, 0}, {-99, 5, 0}, {0, -50, 1}, {99, -5, 1}, {0, 0, 1}, {50, 0, 1}});
    expect_grid(down, -120, 120, 4, [](int x, int y) { return y > 0 ? 0 : circle_ref(x, y, 100); });
    mat__poly_free(down);
}

TEST(mat_query_inclusion, rays_through_vertices_and_along_edges)
{
    /* an L whose inner corner and steps lie on rows the ray runs along */
    mat_poly_struc *l =
        fx_poly({fx_seg(0, 0), fx_seg(0, 100), fx_seg(50, 100), fx_seg(50, 50), fx_seg(100, 50), fx_seg(100, 0)});
    // The grid rows at 0, 50 and 100 run exactly along horizontal edges, and the inner corner
    // (50,50) lies on one of them.
    expect_grid(l, -10, 110, 5, [](int x, int y) {
        return (x >= 0 && x <= 50 && y >= 0 && y <= 100) || (x >= 0 && x <= 100 && y >= 0 && y <= 50);
    });
    mat__poly_free(l);

    /* a diamond: the rays at y 50 pass the left and right vertices */
    mat_poly_struc *d = fx_poly({fx_seg(0, 50), fx_seg(50, 100), fx_seg(100, 50), fx_seg(50, 0)});
    expect_probes(d, {{20, 50, 1}, {-10, 50, 0}, {0, 50, 1}, {100, 50, 1}, {50, 100, 1}, {50, 0, 1}, {10, 95, 0}});
    expect_grid(d, -10, 110, 5, [](int x, int y) { return std::abs(x - 50) + std::abs(y - 50) <= 50; });
    mat__poly_free(d);

    /* a quarter disc whose curve starts at the circle's top: the ray along the
     * top row passes the start once */
    mat_poly_struc *q = fx_poly({fx_seg(0, 0), fx_curve(0, 100, 0, 0, false), fx_seg(-100, 0)});
    expect_probes(q, {{-50, 100, 0}, {-200, 100, 0}, {0, 100, 1}, {-100, 0, 1}, {-150, 0, 0}, {-1, 99, 1}});
    expect_grid(q, -120, 120, 3, [](int x, int y) { return x > 0 || y < 0 ? 0 : circle_ref(x, y, 100); });
    mat__poly_free(q);

    /* a circle touched by the ray at its top and bottom, with a start at the left */
    mat_poly_struc *c = fx_poly({fx_curve(-100, 0, 0, 0, true)});
    expect_probes(c, {{-200, 100, 0}, {-200, -100, 0}, {0, 100, 1}, {-200, 0, 0}, {-100, 0, 1}, {-99, 0, 1}});
    expect_grid(c, -120, 120, 3, [](int x, int y) { return circle_ref(x, y, 100); });
    mat__poly_free(c);
}

TEST(mat_query_inclusion, box_first_and_refusals)
{
    mat_poly_struc *sq = incl_square_island();
    /* a broken edge record is not visited for a point outside the box */
    C_SET_TYPE(&sq[3], MAT_CONT_TYPE_DEL);
    mat_point_struc out = {200, 50}, in = {50, 50};
    int flag = -1;
    EXPECT_EQ(mat__query_point_in_poly(sq, &out, &flag), E_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(mat__query_point_in_poly(sq, &in, &flag), 17001);
    C_SET_TYPE(&sq[3], MAT_CONT_TYPE_SEG);
    // Clearing MAT_POLY_CHECKED on the header also makes the query refuse, even with every edge
    // restored.
    sq[0].e.poly.flags &= ~MAT_POLY_CHECKED;
    EXPECT_EQ(mat__query_point_in_poly(sq, &in, &flag), 17001);
    EXPECT_EQ(mat__query_point_in_cont(sq, nullptr, &flag), 17001);
    mat__poly_free(sq);
}

TEST(mat_query_inclusion, outlines_of_discs_and_edges)
{
    mat_shape_struc disc;
    disc.type = MAT_SHAPE_CIRCLE;
    disc.s.circle = {{0, 0}, 10};
    // An outline made of one disc, with its box. Points on the circle count as inside, and (8,8),
    // about 11.3 from the centre, is out.
    mat_outline_struc one = {1, 1, &disc, {-10, -10, 10, 10}};
    const probe disc_probes[] = {{10, 0, 1}, {0, -10, 1}, {10, 1, 0}, {7, 7, 1}, {8, 8, 0}};
    for (const probe &p : disc_probes) {
        SCOPED_TRACE(p.x * 100 + p.y);
        mat_point_struc pt = {p.x, p.y};
        int in = -1;
        ASSERT_EQ(mat__query_point_in_outline(&one, &pt, &in), E_OK);
        EXPECT_EQ(in, p.in);
    }

    /* two discs and a square ring of segments about the first; a ray touching a
     * disc adds nothing for it */
    mat_shape_struc s[6];
    s[0].type = s[1].type = MAT_SHAPE_CIRCLE;
    s[0].s.circle = {{0, 0}, 10};
    s[1].s.circle = {{100, 0}, 10};
    const mat_point_struc sq[4] = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}};
    for (int i = 0; i < 4; i++) {
        s[2 + i].type = MAT_SHAPE_SEG;
        s[2 + i].s.seg = {sq[i], sq[(i + 1) % 4]};
    }
    mat_outline_struc many = {6, 6, s, {-50, -50, 110, 50}};
    // The answer is even-odd over the shapes. (0,0) lies within the disc and the ring, so it is 0,
    // and (0,9) likewise. (0,10), on the disc's edge, counts as inside, and (30,0) lies only in
    // the ring.
    const probe probes[] = {{0, 0, 0},   {30, 0, 1}, {100, 0, 1}, {75, 0, 0},
                            {-50, 0, 1}, {0, 10, 1}, {0, 9, 0},   {200, 0, 0}};
    for (const probe &p : probes) {
        SCOPED_TRACE(p.x * 1000 + p.y);
        mat_point_struc pt = {p.x, p.y};
        int in = -1;
        ASSERT_EQ(mat__query_point_in_outline(&many, &pt, &in), E_OK);
        EXPECT_EQ(in, p.in);
    }
    // A line shape in the outline is refused with 17001.
    s[2].type = MAT_SHAPE_LINE;
    mat_point_struc pt = {30, 0};
    int in = -1;
    EXPECT_EQ(mat__query_point_in_outline(&many, &pt, &in), 17001);
}

TEST(mat_query_inclusion, double_shapes)
{
    /* a unit-100 square whose top is a half circle bulging upwards */
    mat_dshape_struc d[4];
    d[0].type = d[1].type = d[3].type = MAT_SHAPE_SEG;
    d[0].s.seg = {{0, 0}, {0, 100}};
    d[2].type = MAT_SHAPE_CURVE;
    d[2].s.curve = {{0, 100}, {100, 100}, {50, 100}, MAT_CURVE_CW};
    // d[1] first copies the curve and is then turned into the right side. The curve is clockwise
    // from (0,100) to (100,100) about (50,100), so it bulges up to (50,150).
    d[1] = d[2];
    d[1].type = MAT_SHAPE_SEG;
    d[1].s.seg = {{100, 100}, {100, 0}};
    d[3].s.seg = {{100, 0}, {0, 0}};
    // The order walks the boundary: up the left side, over the curve, down the right side and back
    // along the bottom.
    mat_dshape_struc shapes[4] = {d[0], d[2], d[1], d[3]};
    const struct {
        double x, y;
        int odd;
        int on;
    } cases[] = {{50, 50, 1, 0}, {50, 140, 1, 0}, {50, 160, 0, 0}, {-5, 50, 0, 0},
                 {0, 50, 0, 1},  {50, 150, 0, 1}, {50.5, 0, 0, 1}, {120, 50, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        mat_dpoint_struc p = {c.x, c.y};
        int count = -1;
        char on = -1;
        ASSERT_EQ(mat__query_dpoint_in_dshapes(&p, shapes, 4, &count, &on), E_OK);
        EXPECT_EQ(on, c.on);
        // For points on the boundary only the on flag is checked, because their crossing count is
        // not fixed by these cases.
        if (!c.on) {
            EXPECT_EQ(count & 1, c.odd);
        }
    }
}

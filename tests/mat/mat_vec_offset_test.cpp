/* Tests of the offset engine: runs and their set-up, corner joins, loops, the
 * retrying entry, the island entries and polygon grow and shrink. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_log_capture.h"
#include "mat_contour_check.h"
#include "mat_poly_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

/* Clockwise (island) and counter-clockwise (hole) rectangles. */
mat_poly_struc *island_rect(int x0, int y0, int x1, int y1)
{
    // Visits (x0, y0), (x0, y1), (x1, y1), (x1, y0), going up the left side first, which is the
    // clockwise order of an island.
    return fx_poly(fx_segs({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}));
}
mat_poly_struc *hole_rect(int x0, int y0, int x1, int y1)
{
    // The same corners in the other order make a hole.
    return fx_poly(fx_segs({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
}

/* A clockwise polygon through points on a circle of radius r about (cx, cy). */
mat_poly_struc *vec_offset_regular(int n, double r, double turn = 0.3, double cx = 0, double cy = 0)
{
    // The angle falls as i rises, so the points run clockwise. turn rotates the first point off
    // the x axis, and each point is rounded to the nearest integer.
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < n; i++) {
        double a = turn - 2 * M_PI * i / n;
        pts.push_back({(int)std::lround(cx + r * std::cos(a)), (int)std::lround(cy + r * std::sin(a))});
    }
    return fx_poly(fx_segs(pts));
}

mat_poly_struc *vec_offset_circle(int r, bool cw = true)
{
    return fx_poly({fx_curve(-r, 0, 0, 0, cw)});
}

/* A star of n spikes whose tips make the given angle in degrees. */
mat_poly_struc *vec_offset_star(int n, double ro, double tip_deg)
{
    // half is half the tip angle, in radians.
    double half = tip_deg / 2 * M_PI / 180;
    // The inner radius follows the sine rule in the triangle of centre, tip and neighbouring inner
    // point. Its angles are π/n at the centre, half at the tip and π - π/n - half at the inner
    // point, so ri / sin(half) = ro / sin(π - π/n - half).
    double ri = ro * std::sin(half) / std::sin(M_PI - M_PI / n - half);
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < 2 * n; i++) {
        // Even indices are tips at ro and odd ones are inner points at ri, with falling angles for
        // a clockwise order.
        double a = -M_PI * i / n, r = i % 2 == 0 ? ro : ri;
        pts.push_back({(int)std::lround(r * std::cos(a)), (int)std::lround(r * std::sin(a))});
    }
    return fx_poly(fx_segs(pts));
}

/* A comb: a bar along y < 0 with teeth of width w, gap g and height h. */
mat_poly_struc *comb(int teeth, int w, int g, int h)
{
    // The outline starts at the bar's lower left, (0, -h). Each tooth adds its left top, right top
    // and right foot, then the foot of the next tooth across the gap; the last tooth has no next
    // foot.
    std::vector<std::pair<int, int>> pts = {{0, -h}};
    int x = 0;
    for (int t = 0; t < teeth; t++) {
        pts.push_back({x, h});
        pts.push_back({x + w, h});
        pts.push_back({x + w, 0});
        if (t + 1 < teeth)
            pts.push_back({x + w + g, 0});
        x += w + g;
    }
    // x has moved on by one gap too many, so the closing corner sits at x - g, below the last
    // tooth's right side. The comb is teeth × w + (teeth - 1) × g wide: 1,999,000 for 1000 teeth
    // of 1000 with gaps of 1000.
    pts.push_back({x - g, -h});
    return fx_poly(fx_segs(pts));
}

// Frees a result contour when it leaves scope, including when a failed ASSERT returns early from
// the test.
struct result_guard {
    mat_cont_struc *r = nullptr;
    ~result_guard()
    {
        if (r)
            mat__cont_free(r);
    }
};

mat_limits_struc limits_of(const mat_cont_struc *c)
{
    // Returns zero limits if the query fails. The failure is recorded by EXPECT, since ASSERT
    // cannot be used in a function returning a value.
    mat_limits_struc l = {0, 0, 0, 0};
    EXPECT_EQ(mat__cont_limits(c, &l), E_OK);
    return l;
}

double vec_offset_area_of(const mat_cont_struc *c)
{
    double a = 0;
    EXPECT_EQ(mat__cont_area(c, &a), E_OK);
    return a;
}

/* The single polygon of a result (a polygon or a contour of one polygon). */
mat_poly_struc *only_poly(mat_cont_struc *c)
{
    // A single-polygon result may come back as a bare polygon. Otherwise the contour is split into
    // its polygons, and null is returned unless there is exactly one.
    if (C_LEGAL_POLY(c))
        return c;
    std::vector<mat_poly_struc *> polys = mat_check_polys(c);
    return polys.size() == 1 ? polys[0] : nullptr;
}

int count_type(const mat_poly_struc *p, int type)
{
    int n = 0;
    // Edge records follow the polygon's MAT_CONT_POLY_HDR_NUM header records.
    for (int i = 0; i < C_POLY_NEDGE(p); i++)
        n += C_TYPE(&p[MAT_CONT_POLY_HDR_NUM + i]) == type;
    return n;
}

} // namespace

/* ---- Runs, reach and working box ---- */

TEST(mat_vec_offset, below_100_units_the_run_gives_an_unchanged_copy)
{
    mat_poly_struc *p = vec_offset_regular(7, 5000);
    ASSERT_NE(p, nullptr);
    result_guard g;
    // A distance of 99 gives an exact copy, equal at tolerance 0, in new storage that the guard
    // frees apart from p.
    ASSERT_EQ(mat__vec_offset_run(p, 99, -1.0, 0, 0, &g.r, 1), E_OK);
    ASSERT_NE(g.r, nullptr);
    EXPECT_NE(g.r, p);
    char equal = 0;
    ASSERT_EQ(mat__cont_equal(g.r, p, 0, &equal), E_OK);
    EXPECT_TRUE(equal);
    mat__poly_free(p);
}

TEST(mat_vec_offset, reach_from_the_factor_or_the_sharpest_corner)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 1000);
    mat_limits_struc box;
    int vanish = 1;
    // With factor 1.0 the reach is 2 × 1000 - 1 = 1999.
    ASSERT_EQ(mat__vec_offset_box(sq, 1000, 1.0, &box, &vanish), E_OK);
    EXPECT_DOUBLE_EQ(mat_vec_reach, 1999.0);
    EXPECT_FALSE(vanish);
    // With factor -1.0 the reach comes from the sharpest corner: the square's right angles give 2
    // × 1000 × √2 ≈ 2828.43.
    ASSERT_EQ(mat__vec_offset_box(sq, 1000, -1.0, &box, &vanish), E_OK);
    EXPECT_NEAR(mat_vec_reach, 2828.43, 0.01);
    /* growing side: 2828.43 x 1.45 + 1998 */
    EXPECT_EQ(box.x_min, -(int)(2828.4271247461903 * 1.45 + 1998));
    /* a 20-degree corner needs more than the floor */
    mat_poly_struc *tri = fx_poly(fx_segs({{0, 0}, {1000, 5671}, {2000, 0}}));
    // The 20-degree apex needs 1000 / sin(10°) ≈ 5759 to its mitre point, which is beyond 5000.
    ASSERT_EQ(mat__vec_offset_box(tri, 1000, -1.0, &box, &vanish), E_OK);
    EXPECT_GT(mat_vec_reach, 5000);
    mat__poly_free(tri);
    mat__poly_free(sq);
}

TEST(mat_vec_offset, vanishing_islands_holes_and_circles_give_nothing)
{
    const struct {
        const char *id;
        std::function<mat_poly_struc *()> make;
        double d;
    } cases[] = {
        {"hole of width 1000 grown by 600", [] { return hole_rect(0, 0, 1000, 1000); }, 600},
        {"island of width 1000 shrunk by 600", [] { return island_rect(0, 0, 1000, 3000); }, -600},
        {"clockwise circle r 300 shrunk by 250", [] { return vec_offset_circle(300, true); }, -250},
        {"counter-clockwise circle r 300 grown by 250", [] { return vec_offset_circle(300, false); }, 250},
    };
    // A hole 1000 wide grown by 600 on each side needs 1200, more than its width, and so does an
    // island 1000 wide shrunk by 600. Each gives no result rather than an error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *p = c.make();
        ASSERT_NE(p, nullptr);
        result_guard g;
        // EXPECT is used rather than ASSERT, so every case is tried and every polygon is freed.
        EXPECT_EQ(mat__vec_offset_run(p, c.d, -1.0, 0, 0, &g.r, 1), E_OK);
        EXPECT_EQ(g.r, nullptr);
        mat__poly_free(p);
    }
    /* 300 - 250 is within the tolerance of the run, half of 250 kept
     * within 10 to 100 */
    EXPECT_EQ(mat_vec_tol, 100);
}

TEST(mat_vec_offset, a_circle_case_keeps_a_circle)
{
    mat_poly_struc *p = vec_offset_circle(1000);
    result_guard g;
    // Growing a single-curve circle of radius 1000 by 250 gives one curve reaching 1250 from the
    // centre.
    ASSERT_EQ(mat__vec_offset_run(p, 250, -1.0, 0, 0, &g.r, 1), E_OK);
    ASSERT_NE(g.r, nullptr);
    mat_poly_struc *r = only_poly(g.r);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(C_POLY_NEDGE(r), 1);
    mat_limits_struc l = limits_of(g.r);
    EXPECT_EQ(l.x_min, -1250);
    EXPECT_EQ(l.y_max, 1250);
    mat__poly_free(p);
}

/* ---- Corners, curves and folds ---- */

TEST(mat_vec_offset, corners_of_a_grown_square_are_mitred)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 1000);
    result_guard g;
    // Factor 1.0 mitres the corners, so the result stays four segs forming a 3000 square. Its area
    // is 3000² = 9e6, with no rounded corners taking area away.
    ASSERT_EQ(mat__vec_offset_island_ext(sq, 1000, 1.0, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    mat_poly_struc *r = only_poly(g.r);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(C_POLY_NEDGE(r), 4);
    EXPECT_EQ(count_type(r, MAT_CONT_TYPE_SEG), 4);
    mat_limits_struc l = limits_of(g.r);
    EXPECT_EQ(l.x_min, -1000);
    EXPECT_EQ(l.y_min, -1000);
    EXPECT_EQ(l.x_max, 2000);
    EXPECT_EQ(l.y_max, 2000);
    EXPECT_DOUBLE_EQ(vec_offset_area_of(g.r), 9e6);
    mat__poly_free(sq);
}

TEST(mat_vec_offset, a_20_degree_corner_is_clipped_at_the_reach)
{
    /* apex at the top: 2 x atan(1000 / 5671) = 20 degrees */
    mat_poly_struc *tri = fx_poly(fx_segs({{0, 0}, {1000, 5671}, {2000, 0}}));
    ASSERT_NE(tri, nullptr);
    result_guard g;
    ASSERT_EQ(mat__vec_offset_island_ext(tri, 1000, 1.0, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    // mat_valid_contour confirms the result is well formed before its edges are counted.
    ASSERT_TRUE(mat_valid_contour(g.r));
    mat_poly_struc *r = only_poly(g.r);
    ASSERT_NE(r, nullptr);
    /* three mitres and the clip segment */
    EXPECT_EQ(C_POLY_NEDGE(r), 4);
    /* the full mitre would reach 5759 above the apex; the offset edges end
     * 174 above it and are lengthened by the reach, 1999, 1969 of it upwards */
    mat_limits_struc l = limits_of(g.r);
    EXPECT_NEAR(l.y_max, 5671 + 174 + 1969, 3);
    mat__poly_free(tri);
}

TEST(mat_vec_offset, segments_meet_tangent_curves_at_the_tangent_points)
{
    /* a 5000 square with corners rounded by 500 */
    mat_poly_struc *p = fx_poly({fx_seg(0, 500), fx_curve(0, 4500, 500, 4500, true), fx_seg(500, 5000),
                                 fx_curve(4500, 5000, 4500, 4500, true), fx_seg(5000, 4500),
                                 fx_curve(5000, 500, 4500, 500, true), fx_seg(4500, 0),
                                 fx_curve(500, 0, 500, 500, true)});
    ASSERT_NE(p, nullptr);
    result_guard g;
    // Each corner curve of radius 500 grows by 300 to 800 about the same centre, and the sides
    // move out to -300 and 5300.
    ASSERT_EQ(mat__vec_offset_island(p, 300, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    mat_poly_struc *r = only_poly(g.r);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(C_POLY_NEDGE(r), 8);
    EXPECT_EQ(count_type(r, MAT_CONT_TYPE_CURVE), 4);
    for (int i = 0; i < 8; i++) {
        const mat_cont_struc *e = &r[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) != MAT_CONT_TYPE_CURVE)
            continue;
        /* radius 800 about the old centres, ends on the offset sides */
        EXPECT_NEAR(std::hypot(e->e.curve.ps.x - e->e.curve.pc.x, e->e.curve.ps.y - e->e.curve.pc.y), 800, 1);
        // Each curve starts on one of the four offset sides, so segs and curves meet at their
        // tangent points without a gap.
        EXPECT_TRUE(e->e.curve.ps.x == -300 || e->e.curve.ps.x == 5300 || e->e.curve.ps.y == -300 ||
                    e->e.curve.ps.y == 5300);
    }
    mat__poly_free(p);
}

TEST(mat_vec_offset, a_semicircle_with_its_diameter_offsets_both_ways)
{
    // A clockwise curve from (-1000, 0) about the origin over the top to (1000, 0), then the
    // diameter back.
    mat_poly_struc *p = fx_poly({fx_curve(-1000, 0, 0, 0, true), fx_seg(1000, 0)});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(C_POLY_NEDGE(p), 2);
    for (double d : {1000.0, -150.0}) {
        SCOPED_TRACE(d);
        result_guard g;
        ASSERT_EQ(mat__vec_offset_run(p, d, -1.0, 0, 0, &g.r, 1), E_OK);
        ASSERT_NE(g.r, nullptr);
        EXPECT_TRUE(mat_valid_contour(g.r));
        mat_limits_struc l = limits_of(g.r);
        if (d > 0) {
            // Grown by 1000, the arc reaches radius 2000 and the diameter moves down to y -1000.
            EXPECT_EQ(l.x_min, -2000);
            EXPECT_EQ(l.y_min, -1000);
            EXPECT_EQ(l.y_max, 2000);
        } else {
            // Shrunk by 150, the diameter moves up to y 150 and the arc's top comes down to 1000 -
            // 150 = 850.
            EXPECT_EQ(l.y_min, 150);
            EXPECT_EQ(l.y_max, 850);
        }
    }
    mat__poly_free(p);
}

TEST(mat_vec_offset, a_one_unit_step_is_merged_away)
{
    // The step from y 1000 to 1001 at x 500 is one unit high.
    mat_poly_struc *p = fx_poly(fx_segs({{0, 0}, {0, 1000}, {500, 1000}, {500, 1001}, {1000, 1001}, {1000, 0}}));
    ASSERT_NE(p, nullptr);
    mat_cont_struc *copy = nullptr;
    ASSERT_EQ(mat__cont_dup(p, &copy, __FILE__, __LINE__), E_OK);
    // Merging close vertices removes the one-unit edge, leaving 5 edges, each longer than 2 units
    // in x or y.
    ASSERT_EQ(mat__vec_merge_close_vertices(copy), E_OK);
    EXPECT_EQ(C_POLY_NEDGE(copy), 5);
    for (int i = 0; i < C_POLY_NEDGE(copy); i++) {
        const mat_cont_struc *e = &copy[MAT_CONT_POLY_HDR_NUM + i];
        EXPECT_GT(std::max(std::abs(e->e.seg.pe.x - e->e.seg.ps.x), std::abs(e->e.seg.pe.y - e->e.seg.ps.y)), 2)
            << "edge " << i;
    }
    mat__cont_free(copy);
    result_guard g;
    // The full offset by 200 also comes back with 5 edges.
    ASSERT_EQ(mat__vec_offset_island(p, 200, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    mat_poly_struc *r = only_poly(g.r);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(C_POLY_NEDGE(r), 5);
    mat__poly_free(p);
}

TEST(mat_vec_offset, a_needle_narrower_than_the_fold_size_goes)
{
    /* a 10000 square with a 6-unit needle standing 5000 above its top */
    mat_poly_struc *p = fx_poly(fx_segs({{0, 0}, {0, 10000}, {5000, 10000}, {5003, 15000}, {5006, 10000},
                                         {10000, 10000}, {10000, 0}}));
    ASSERT_NE(p, nullptr);
    mat_cont_struc *copy = nullptr;
    ASSERT_EQ(mat__cont_dup(p, &copy, __FILE__, __LINE__), E_OK);
    // The tolerance is set for this distance before the folds are removed.
    mat__vec_tol_set(-1000);
    // A fold size of 200 removes the needle, whose base is 6 units wide. No edge reaches above
    // 10000, and at least one of the 7 edges is gone.
    ASSERT_EQ(mat__vec_remove_folds(copy, 200, -1000), E_OK);
    int top = 0;
    for (int i = 0; i < C_POLY_NEDGE(copy); i++) {
        const mat_cont_struc *e = &copy[MAT_CONT_POLY_HDR_NUM + i];
        top = std::max(top, std::max(e->e.seg.ps.y, e->e.seg.pe.y));
    }
    EXPECT_EQ(top, 10000);
    EXPECT_LT(C_POLY_NEDGE(copy), 7);
    mat__cont_free(copy);
    result_guard g;
    ASSERT_EQ(mat__vec_offset_island(p, -1000, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    mat_limits_struc l = limits_of(g.r);
    // Shrunk by 1000, the top moves from 10000 to 9000 and nothing is left of the needle.
    EXPECT_EQ(l.y_max, 9000);
    mat__poly_free(p);
}

TEST(mat_vec_offset, collapsing_curves_keep_or_lose_their_bulge_by_their_turn)
{
    /* a clockwise rounded corner of radius 500 (turning with its
     * neighbours) and a counter-clockwise bite of radius 600 in the top */
    mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 4500), fx_curve(0, 4500, 500, 4500, true), fx_seg(500, 5000),
                                 fx_curve(2000, 5000, 2600, 5000, false), fx_seg(3200, 5000), fx_seg(6000, 5000),
                                 fx_seg(6000, 0)});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(C_LEGAL_POLY(p));
    // These are the edge indices of the rounded corner and the bite. The ASSERTs below confirm
    // both are curves before the copies are changed.
    const int corner = 2, bite = 4;
    ASSERT_EQ(C_TYPE(&p[MAT_CONT_POLY_HDR_NUM + corner]), MAT_CONT_TYPE_CURVE);
    ASSERT_EQ(C_TYPE(&p[MAT_CONT_POLY_HDR_NUM + bite]), MAT_CONT_TYPE_CURVE);
    mat_limits_struc box = {-100000, -100000, 100000, 100000};
    int id = -1;
    {
        SCOPED_TRACE("shrunk by 800: the corner collapses but stays a curve");
        mat_cont_struc *copy = nullptr;
        ASSERT_EQ(mat__cont_dup(p, &copy, __FILE__, __LINE__), E_OK);
        mat__vec_tol_set(-800);
        // find_start_edge changes the copy it is given, which is why each case starts from a fresh
        // duplicate.
        ASSERT_EQ(mat__vec_find_start_edge(copy, -800, &box, &id), E_OK);
        // Shrinking by 800 is more than the corner's radius of 500, yet the corner stays a curve
        // because it turns with its neighbours.
        EXPECT_EQ(C_TYPE(&copy[MAT_CONT_POLY_HDR_NUM + corner]), MAT_CONT_TYPE_CURVE);
        mat__cont_free(copy);
    }
    {
        SCOPED_TRACE("grown by 700: the bite turns against its neighbours and becomes its chord");
        mat_cont_struc *copy = nullptr;
        ASSERT_EQ(mat__cont_dup(p, &copy, __FILE__, __LINE__), E_OK);
        mat__vec_tol_set(700);
        // Growing by 700 is more than the bite's radius of 600, and the bite, turning against its
        // neighbours, becomes a seg.
        ASSERT_EQ(mat__vec_find_start_edge(copy, 700, &box, &id), E_OK);
        EXPECT_EQ(C_TYPE(&copy[MAT_CONT_POLY_HDR_NUM + bite]), MAT_CONT_TYPE_SEG);
        EXPECT_EQ(C_TYPE(&copy[MAT_CONT_POLY_HDR_NUM + corner]), MAT_CONT_TYPE_CURVE);
        mat__cont_free(copy);
    }
    result_guard g;
    ASSERT_EQ(mat__vec_offset_island(p, -800, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    EXPECT_TRUE(mat_valid_contour(g.r));
    mat__poly_free(p);
}

TEST(mat_vec_offset, offset_edges_of_20_units_or_less_give_nothing)
{
    mat_poly_struc *p = island_rect(0, 0, 15, 15);
    result_guard g;
    // Sides 15 long grown by 150 still give no result.
    ASSERT_EQ(mat__vec_offset_run(p, 150, -1.0, 0, 0, &g.r, 1), E_OK);
    EXPECT_EQ(g.r, nullptr);
    mat__poly_free(p);
}

/* ---- The offset line ---- */

TEST(mat_vec_offset, a_thin_loop_makes_no_polygon)
{
    // Three segs are built by hand into a loop rather than taken from an offset.
    mat_darray_struc loop;
    ASSERT_EQ(mat__vec_darray_init(&loop, 10), E_OK);
    // Sets the tolerance for a distance of 200.
    mat__vec_tol_set(200);
    // The far end is only 100 wide, from y 9950 to 10050 at x 10000, so the loop is a sliver.
    const std::vector<std::pair<int, int>> pts = {{0, 0}, {10000, 10050}, {10000, 9950}};
    for (size_t i = 0; i < pts.size(); i++) {
        mat_cont_struc e = fx_record(fx_seg(pts[i].first, pts[i].second));
        e.e.seg.pe = {pts[(i + 1) % pts.size()].first, pts[(i + 1) % pts.size()].second};
        ASSERT_EQ(mat__vec_darray_add(&loop, &e, 10), E_OK);
    }
    // poly starts as a non-null value, so the test sees the call set it to null.
    mat_poly_struc *poly = reinterpret_cast<mat_poly_struc *>(1);
    ASSERT_EQ(mat__vec_loop_to_poly(&loop, &poly), E_OK);
    EXPECT_EQ(poly, nullptr);
    /* the same loop opened wide is a polygon */
    loop.s[1].e.seg.pe = {4000, 9000};
    // Moving the shared corner to (4000, 9000) opens the sliver into a wide triangle.
    loop.s[2].e.seg.ps = {4000, 9000};
    ASSERT_EQ(mat__vec_loop_to_poly(&loop, &poly), E_OK);
    ASSERT_NE(poly, nullptr);
    mat__poly_free(poly);
    mat__vec_darray_free(&loop);
}

TEST(mat_vec_offset, a_crossing_near_the_piece_start_is_the_joint)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 1000);
    // A run over the square with distance 500 and a working box of ±5000.
    mat_vec_run_struc run = {sq, 500, 1, 1, 1, 0, {-5000, -5000, 5000, 5000}};
    // Room for 100 loops, allocated with GEN_CALLOC and freed at the end by mat__vec_loops_free.
    mat_vec_loop_struc loops = {0, 100, static_cast<mat_darray_struc *>(GEN_CALLOC(100, sizeof(mat_darray_struc)))};
    mat_darray_struc line;
    ASSERT_EQ(mat__vec_darray_init(&line, 100), E_OK);
    mat__vec_tol_set(500);
    mat_cont_struc a = fx_record(fx_seg(0, 0));
    a.e.seg.pe = {1000, 0};
    ASSERT_EQ(mat__vec_darray_add(&line, &a, 100), E_OK);
    // The piece rises from (995, -5) and crosses the line's edge at (995, 0), 5 units from its
    // start.
    mat_cont_struc piece = fx_record(fx_seg(995, -5));
    piece.e.seg.pe = {995, 500};
    int done = 0;
    ASSERT_EQ(mat__vec_line_append_once(&run, &line, &piece, &loops, 0, &done), E_OK);
    // A crossing that near the start is taken as the joint: the piece is appended, the line has 2
    // edges and no loop is cut.
    EXPECT_TRUE(done);
    EXPECT_EQ(line.num, 2);
    EXPECT_EQ(loops.num, 0);
    /* farther from the piece's start it cuts a loop and the rest waits */
    line.num = 1;
    // The line is set back to its first edge, and this piece crosses it at (500, 0), 300 units
    // from the piece's start.
    piece.e.seg.ps = {500, -300};
    piece.e.seg.pe = {500, 500};
    ASSERT_EQ(mat__vec_line_append_once(&run, &line, &piece, &loops, 0, &done), E_OK);
    EXPECT_FALSE(done);
    // The line now ends at the crossing, and the piece starts there at (500, 0), still to be
    // appended.
    EXPECT_EQ(line.s[line.num - 1].e.seg.pe.x, 500);
    EXPECT_EQ(piece.e.seg.ps.x, 500);
    EXPECT_EQ(piece.e.seg.ps.y, 0);
    mat__vec_darray_free(&line);
    mat__vec_loops_free(&loops);
    mat__poly_free(sq);
}

/* ---- The retrying entry ---- */

TEST(mat_vec_offset, a_vanishing_square_gives_nothing_without_retry_reports)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 1000);
    result_guard g;
    {
        // The capture is scoped, so it has finished before g_log is searched.
        log_capture cap;
        ASSERT_EQ(mat__vec_offset_poly_retry(sq, -600, 1, &g.r), E_OK);
    }
    EXPECT_EQ(g.r, nullptr);
    // A shrink that vanishes is not retried, so no "Offset params" line is written.
    EXPECT_EQ(g_log.find("Offset params"), std::string::npos) << g_log;
    mat__poly_free(sq);
}

TEST(mat_vec_offset, an_empty_grow_is_retried_with_reports)
{
    // The counter-clockwise circle is a hole, and growing it by 250 closes it, as in the vanishing
    // cases.
    mat_poly_struc *c = vec_offset_circle(300, false);
    result_guard g;
    {
        log_capture cap;
        ASSERT_EQ(mat__vec_offset_poly_retry(c, 250, 1, &g.r), E_OK);
    }
    EXPECT_EQ(g.r, nullptr);
    // The two logged lines show a first try at 250 and a second at 275, 10 percent further.
    EXPECT_NE(g_log.find("Offset params: 250 250 RO"), std::string::npos) << g_log;
    EXPECT_NE(g_log.find("Offset params: 250 275 RO"), std::string::npos) << g_log;
    mat__poly_free(c);
}

TEST(mat_vec_offset, a_result_too_small_in_every_rotation_comes_back_unrotated)
{
    /* an equilateral triangle shrunk to almost its incentre: every rotation
     * leaves a result below a hundredth of the expected size */
    const double s = 1000000, h = s * std::sqrt(3.0) / 2;
    // s is the side and h the height of the equilateral triangle.
    mat_poly_struc *tri = fx_poly(fx_segs({{0, 0}, {(int)(s / 2), (int)h}, {(int)s, 0}}));
    ASSERT_NE(tri, nullptr);
    // The inradius is h / 3 ≈ 288,675, so shrinking by 400 less leaves a triangle of inradius
    // about 400 around the incentre.
    const double inradius = h / 3;
    result_guard g;
    ASSERT_EQ(mat__vec_offset_poly_retry(tri, -(inradius - 400), 1, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    mat_limits_struc l = limits_of(g.r);
    /* around the incentre (s / 2, h / 3), not turned by a rotation */
    EXPECT_NEAR((l.x_min + l.x_max) / 2.0, s / 2, 50);
    EXPECT_NEAR((l.y_min + l.y_max) / 2.0, h / 3 + 100, 300);
    // The result is under 2000 wide and centred on the incentre, which shows the unrotated attempt
    // is the one returned.
    EXPECT_LT(l.x_max - l.x_min, 2000);
    EXPECT_TRUE(C_POLY_ISLAND(g.r));
    mat__poly_free(tri);
}

TEST(mat_vec_offset, too_small_measures_the_islands)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 500);
    int small = -1;
    // The island is 1000 by 500. 50000 gives 500, not above the short side of 500; 50100 gives
    // 501, which is above it and flags the island small.
    ASSERT_EQ(mat__vec_result_too_small(sq, 50000, &small), E_OK);
    EXPECT_FALSE(small); /* 500 >= 500 */
    ASSERT_EQ(mat__vec_result_too_small(sq, 50100, &small), E_OK);
    EXPECT_TRUE(small);
    // A null result counts as too small.
    ASSERT_EQ(mat__vec_result_too_small(nullptr, 100, &small), E_OK);
    EXPECT_TRUE(small);
    mat__poly_free(sq);
}

/* ---- Coordinates at the edge of the range ---- */

TEST(mat_vec_offset, coordinates_near_the_range_end_in_a_status_never_a_wrap)
{
    // M is within 3,647 of the largest 32-bit int, so growing by 1000 or 5000 goes past the range.
    // B ± 200,000,000 also lies beyond it.
    static const int B = 2000000000, M = 2147480000;
    const struct {
        const char *id;
        std::function<mat_poly_struc *()> make;
        double d;
        const char *text; /* the check that must have reported, or null */
    } cases[] = {
        {"island across the whole range", [] { return island_rect(-M, -M, M, M); }, 1000, "MAXINT!=MAXINT"},
        {"hole across the whole range", [] { return hole_rect(-M, -M, M, M); }, 5000, "MAXINT!=MAXINT"},
        {"hole across the whole range, grown", [] { return hole_rect(-M, -M, M, M); }, -5000, "MAXINT!=MAXINT"},
        {"island at 2,000,000,000 grown", [] { return island_rect(-B, -B, B, B); }, 200000000, nullptr},
        {"corner island grown past the range", [] { return island_rect(B - 10000, B - 10000, B, B); }, 200000000,
         nullptr},
        {"far corner island grown past the range", [] { return island_rect(-B, -B, -B + 10000, -B + 10000); },
         200000000, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *p = c.make();
        ASSERT_NE(p, nullptr);
        result_guard g;
        int st;
        {
            log_capture cap;
            // The island entry is tried first, and for a hole the run entry's status replaces it.
            st = mat__vec_offset_island(p, c.d, &g.r);
        }
        if (!C_POLY_ISLAND(p)) {
            log_capture cap;
            st = mat__vec_offset_run(p, c.d, -1.0, 0, 0, &g.r, 1);
        }
        // Either of the two statuses is accepted, and no result may be left behind.
        EXPECT_TRUE(st == 23001 || st == 23003) << st;
        EXPECT_EQ(g.r, nullptr);
        if (c.text) {
            EXPECT_NE(g_log.find(c.text), std::string::npos) << g_log;
        }
        mat__poly_free(p);
    }
    /* inside the range the same islands offset normally */
    mat_poly_struc *p = island_rect(B - 10000, B - 10000, B, B);
    result_guard g;
    ASSERT_EQ(mat__vec_offset_island(p, 1000, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    // 2,000,000,000 + 1000 is still within range, so this island grows normally.
    EXPECT_EQ(limits_of(g.r).x_max, B + 1000);
    mat__poly_free(p);
}

/* ---- Properties ---- */

TEST(mat_vec_offset, convex_islands_and_circles_come_back_from_a_round_trip)
{
    struct shape {
        std::string id;
        mat_poly_struc *p;
        double d;
    };
    std::vector<shape> shapes;
    // Six sizes from 1e3 to 1e8, each offset by a tenth of its size but at least 100.
    for (double size : {1e3, 1e4, 1e5, 1e6, 1e7, 1e8}) {
        double d = std::max(100.0, size / 10);
        for (int n : {3, 4, 5, 8, 20})
            shapes.push_back({std::to_string(n) + "-gon r " + std::to_string((long)size) + " +-d",
                              vec_offset_regular(n, size, 0.1 * n), d});
        shapes.push_back({"circle r " + std::to_string((long)size) + " +-d", vec_offset_circle((int)size), d});
        /* below the inradius: -d then +d */
        shapes.push_back({"hexagon r " + std::to_string((long)size) + " -+d", vec_offset_regular(6, size, 0.2), -size / 4});
        // A hexagon's inradius is about 0.87 of its radius and a circle's equals its radius.
        // Shrinking by a quarter and by half of the radius therefore leaves both with area.
        shapes.push_back({"circle r " + std::to_string((long)size) + " -+d", vec_offset_circle((int)size), -size / 2});
        /* a convex island with unequal corners, all above 10 degrees */
        shapes.push_back({"kite " + std::to_string((long)size),
                          fx_poly(fx_segs({{0, 0}, {(int)(size / 5), (int)size}, {(int)(size / 2), (int)(size / 3)},
                                           {(int)(size / 3), 0}})),
                          std::max(100.0, size / 50)});
    }
    // Each shape is offset by d and then back by -d.
    for (shape &s : shapes) {
        SCOPED_TRACE(s.id);
        ASSERT_NE(s.p, nullptr);
        ASSERT_TRUE(C_POLY_ISLAND(s.p));
        result_guard there, back;
        ASSERT_EQ(mat__vec_offset_island(s.p, s.d, &there.r), E_OK);
        ASSERT_NE(there.r, nullptr);
        // The second offset takes a polygon, so the first result must be a single one.
        mat_poly_struc *mid = only_poly(there.r);
        ASSERT_NE(mid, nullptr);
        ASSERT_EQ(mat__vec_offset_island(mid, -s.d, &back.r), E_OK);
        ASSERT_NE(back.r, nullptr);
        ASSERT_TRUE(mat_valid_contour(back.r));
        double a0 = 0, per = 0;
        ASSERT_EQ(mat__cont_area(s.p, &a0), E_OK);
        ASSERT_EQ(mat__cont_circumference(s.p, &per), E_OK);
        // The area after the round trip may differ from the original by no more than the number
        // equal to the original's perimeter, and the limits by 2 units.
        EXPECT_NEAR(vec_offset_area_of(back.r), a0, per);
        mat_limits_struc l0 = C_POLY_LIMITS(s.p), l1 = limits_of(back.r);
        EXPECT_NEAR(l1.x_min, l0.x_min, 2);
        EXPECT_NEAR(l1.y_min, l0.y_min, 2);
        EXPECT_NEAR(l1.x_max, l0.x_max, 2);
        EXPECT_NEAR(l1.y_max, l0.y_max, 2);
        // Each shape owns its polygon, so it is freed here.
        mat__poly_free(s.p);
    }
}

TEST(mat_vec_offset, tricky_inputs_give_a_valid_contour_or_nothing)
{
    const struct {
        const char *id;
        std::function<mat_poly_struc *()> make;
    } cases[] = {
        {"collinear edges", [] { return fx_poly(fx_segs({{0, 0}, {0, 500}, {0, 1000}, {500, 1000}, {1000, 1000},
                                                       {1000, 0}})); }},
        {"repeated vertex", [] { return fx_poly(fx_segs({{0, 0}, {0, 1000}, {0, 1000}, {1000, 1000}, {1000, 0}})); }},
        {"one 360-degree curve", [] { return vec_offset_circle(1000); }},
        {"two half circles", [] { return fx_poly({fx_curve(-1000, 0, 0, 0, true), fx_curve(1000, 0, 0, 0, true)}); }},
        {"3 x 3 square", [] { return island_rect(0, 0, 3, 3); }},
        {"semicircle", [] { return fx_poly({fx_curve(-1000, 0, 0, 0, true), fx_seg(1000, 0)}); }},
        {"star with 10-degree spikes", [] { return vec_offset_star(12, 100000, 10); }},
        {"comb of 1,000 teeth", [] { return comb(1000, 1000, 1000, 20000); }},
        {"U with a narrow slot", [] { return fx_poly(fx_segs({{0, 0}, {0, 5000}, {2400, 5000}, {2400, 1000},
                                                             {2600, 1000}, {2600, 5000}, {5000, 5000}, {5000, 0}}));
         }},
    };
    for (const auto &c : cases) {
        mat_poly_struc *p = c.make();
        ASSERT_NE(p, nullptr) << c.id;
        // Every input is offset both ways at four distances, through both the island entry and the
        // retrying entry. Any result must be a valid contour.
        for (double d : {150.0, 1000.0, 5000.0, 30000.0, -150.0, -1000.0, -5000.0, -30000.0}) {
            SCOPED_TRACE(std::string(c.id) + " by " + std::to_string((int)d));
            result_guard g;
            ASSERT_EQ(mat__vec_offset_island(p, d, &g.r), E_OK);
            if (g.r) {
                EXPECT_TRUE(mat_valid_contour(g.r));
            }
            result_guard one;
            ASSERT_EQ(mat__vec_offset_poly_retry(p, d, 1, &one.r), E_OK);
            if (one.r) {
                EXPECT_TRUE(mat_valid_contour(one.r));
            }
        }
        mat__poly_free(p);
    }
}

/* Random star-shaped islands with arcs bulging outwards, shrunk deeply
 * (5 to 98 percent of the inner radius, nearly consuming some arc regions):
 * 5,100 offsets by one seed, through the island entry and the single-polygon
 * retrying entry; stars 1154, 1654 and 1671 once came back crossing
 * themselves. Each gives a valid contour or nothing. */
TEST(mat_vec_offset, deep_shrinks_of_random_stars_with_arcs_are_valid_or_nothing)
{
    // A fixed seed makes the 1700 stars the same on every run.
    std::mt19937 rng(4494);
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> corners(5, 12);
    int results = 0;
    for (int i = 0; i < 1700; i++) {
        const double R = 100000 + 900000 * u(rng);
        const int n = corners(rng);
        std::vector<std::pair<int, int>> v;
        double rmin = R;
        for (int k = 0; k < n; k++) {
            // Each corner's angle moves by up to 0.3 of a step from even spacing, and its radius
            // is 0.45 to 1.0 of R.
            double t = -2 * M_PI * (k + (u(rng) - 0.5) * 0.6) / n, r = R * (0.45 + 0.55 * u(rng));
            rmin = std::min(rmin, r);
            v.push_back({(int)std::lround(r * std::cos(t)), (int)std::lround(r * std::sin(t))});
        }
        // rmin is scaled down by cos(1.3π / n) before it sets the shrink distances.
        rmin *= std::cos(M_PI / n * 1.3);
        std::vector<fx_edge> edges;
        for (int k = 0; k < n; k++) {
            auto [ax, ay] = v[(size_t)k];
            auto [bx, by] = v[(size_t)(k + 1) % n];
            if (u(rng) < 0.4) {
                /* the centre right of the travel: a clockwise arc bulging out */
                double dx = bx - ax, dy = by - ay, c = std::hypot(dx, dy), h = (0.05 + 0.4 * u(rng)) * c;
                // h is the arc's height over its chord c, 5 to 45 percent of c. The radius is then
                // ρ = (c²/4 + h²) / (2h); for h = c/2 this gives c/2, a half circle.
                double rho = (c * c / 4 + h * h) / (2 * h);
                // The centre lies ρ - h from the chord's midpoint, along (dy, -dx) / c, the unit
                // normal to the right of travel.
                edges.push_back(fx_curve(ax, ay, (int)std::lround((ax + bx) / 2.0 + dy / c * (rho - h)),
                                         (int)std::lround((ay + by) / 2.0 - dx / c * (rho - h)), true));
            } else {
                edges.push_back(fx_seg(ax, ay));
            }
        }
        double ds[3];
        // Each of the three distances shrinks by 5 to 98 percent of rmin.
        for (double &d : ds)
            d = -(0.05 + 0.93 * u(rng)) * rmin;
        mat_poly_struc *p = fx_poly(edges);
        ASSERT_NE(p, nullptr) << i;
        ASSERT_TRUE(C_POLY_ISLAND(p)) << i;
        for (double d : ds) {
            SCOPED_TRACE("star " + std::to_string(i) + " by " + std::to_string(d));
            result_guard island, one;
            ASSERT_EQ(mat__vec_offset_island(p, d, &island.r), E_OK);
            if (island.r) {
                EXPECT_TRUE(mat_valid_contour(island.r));
                results++;
            }
            // The retrying entry is run on the same star and distance.
            ASSERT_EQ(mat__vec_offset_poly_retry(p, d, 1, &one.r), E_OK);
            if (one.r) {
                EXPECT_TRUE(mat_valid_contour(one.r));
            }
        }
        mat__poly_free(p);
    }
    /* nearly all of them leave something */
    EXPECT_GT(results, 5000);
}

TEST(mat_vec_offset, a_comb_grown_past_its_gaps_fills_them)
{
    // The teeth are 1000 wide with gaps of 1000, so growing by 1000 closes every gap, as each side
    // moves 1000 into it.
    mat_poly_struc *p = comb(1000, 1000, 1000, 20000);
    result_guard g;
    ASSERT_EQ(mat__vec_offset_island(p, 1000, &g.r), E_OK);
    ASSERT_NE(g.r, nullptr);
    EXPECT_TRUE(mat_valid_contour(g.r));
    /* (1,999,000 + 2,000) x (40,000 + 2,000) */
    EXPECT_NEAR(vec_offset_area_of(g.r), 2001000.0 * 42000.0, 1e3);
    result_guard s;
    // Shrinking by 300 leaves each tooth 400 wide and takes 600 off the bar's height.
    ASSERT_EQ(mat__vec_offset_island(p, -300, &s.r), E_OK);
    ASSERT_NE(s.r, nullptr);
    EXPECT_TRUE(mat_valid_contour(s.r));
    /* bar 1,998,400 x 19,400, teeth 400 x 20,000 */
    EXPECT_NEAR(vec_offset_area_of(s.r), 1998400.0 * 19400.0 + 1000 * 400.0 * 20000.0, 1e4);
    mat__poly_free(p);
}

/* A loop of 1,200 edges judged against a wavy polygon of as many (measured
 * through the grid) in a shrink with a fixed reach: the polygon's corners
 * moved 5,000 units toward the centre pass; the same loop with one corner
 * on a corner of the polygon, or one beyond its border, touches or crosses
 * it and fails. */
TEST(mat_vec_offset, a_long_loop_passes_inside_and_fails_touching_or_crossing)
{
    const int n = 1200;
    auto corners = [&](double inward) {
        std::vector<std::pair<int, int>> pts;
        for (int i = 0; i < n; i++) {
            // Each corner's radius wobbles by 400,000 in 29 waves around 9,500,000, less inward.
            const double a = -2 * M_PI * i / n, r = 9500000 + 400000 * std::sin(29.0 * a) - inward;
            pts.push_back({(int)std::lround(r * std::cos(a)), (int)std::lround(r * std::sin(a))});
        }
        return pts;
    };
    const std::vector<std::pair<int, int>> border = corners(0);
    mat_poly_struc *rot = fx_poly(fx_segs(border));
    ASSERT_TRUE(C_POLY_ISLAND(rot));
    // A run with distance -1270 over the border polygon, with a fixed box of ±11,000,000.
    mat_vec_run_struc run = {rot, -1270, 0, 1, 0, 0, {-11000000, -11000000, 11000000, 11000000}};
    // judge builds a closed loop of segs through the points and returns what mat__vec_loop_ok
    // decides, 1 or 0.
    auto judge = [&](const std::vector<std::pair<int, int>> &pts) {
        mat_darray_struc loop;
        EXPECT_EQ(mat__vec_darray_init(&loop, 100), E_OK);
        for (int i = 0; i < n; i++) {
            const auto &a = pts[(size_t)i], &b = pts[(size_t)(i + 1) % n];
            mat_cont_struc e = {};
            C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
            e.e.seg.ps = {a.first, a.second};
            e.e.seg.pe = {b.first, b.second};
            EXPECT_EQ(mat__vec_darray_add(&loop, &e, 100), E_OK);
        }
        int ok = -1;
        EXPECT_EQ(mat__vec_loop_ok(&run, &loop, &ok), E_OK);
        mat__vec_darray_free(&loop);
        return ok;
    };
    std::vector<std::pair<int, int>> inside = corners(5000);
    EXPECT_EQ(judge(inside), 1);
    std::vector<std::pair<int, int>> touching = inside;
    // Corner 640 is put back on the border, so the loop touches the polygon.
    touching[640] = border[640];
    EXPECT_EQ(judge(touching), 0);
    std::vector<std::pair<int, int>> crossing = inside;
    // Corner 100 is moved 5000 outside the border, so the loop crosses it.
    crossing[100] = corners(-5000)[100];
    EXPECT_EQ(judge(crossing), 0);
    mat__poly_free(rot);
}

/* ---- Growing and shrinking polygons ---- */

TEST(mat_poly_grow, wrong_signs_are_refused_with_their_checks)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 1000);
    // out holds a sentinel, so the test can see that refused calls leave it alone.
    mat_poly_struc *out = reinterpret_cast<mat_poly_struc *>(2000);
    {
        log_capture cap;
        // Growing needs a positive distance and both shrinks need a negative one. Each refusal
        // returns 20001 and logs its check.
        EXPECT_EQ(mat__poly_grow(sq, 0, &out), 20001);
        EXPECT_EQ(mat__poly_shrink(sq, 5, &out), 20001);
        EXPECT_EQ(mat__poly_shrink_nofold(sq, 5, &out), 20001);
    }
    EXPECT_NE(g_log.find("(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(out_poly_p) && dist > 0)"), std::string::npos);
    EXPECT_NE(g_log.find("(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(out_poly_p) && dist < 0)"), std::string::npos);
    EXPECT_EQ(out, reinterpret_cast<mat_poly_struc *>(2000));
    mat__poly_free(sq);
}

TEST(mat_poly_grow, grow_and_shrink_give_one_polygon)
{
    mat_poly_struc *sq = island_rect(0, 0, 10000, 6000);
    const struct {
        const char *id;
        std::function<int(mat_poly_struc **)> run;
        mat_limits_struc box;
    } cases[] = {
        {"grow", [&](mat_poly_struc **o) { return mat__poly_grow(sq, 500, o); }, {-500, -500, 10500, 6500}},
        {"shrink", [&](mat_poly_struc **o) { return mat__poly_shrink(sq, -500, o); }, {500, 500, 9500, 5500}},
        {"shrink without folds", [&](mat_poly_struc **o) { return mat__poly_shrink_nofold(sq, -500, o); },
         {500, 500, 9500, 5500}},
        {"shrink by 10 copies", [&](mat_poly_struc **o) { return mat__poly_shrink(sq, -10, o); },
         {0, 0, 10000, 6000}},
    };
    // Growing by 500 moves every side out by 500, and shrinking moves every side in by 500. A
    // shrink by 10 gives the rectangle back unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *out = nullptr;
        ASSERT_EQ(c.run(&out), E_OK);
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(C_LEGAL_POLY(out));
        EXPECT_TRUE(C_POLY_ISLAND(out));
        const mat_limits_struc &l = C_POLY_LIMITS(out);
        EXPECT_EQ(l.x_min, c.box.x_min);
        EXPECT_EQ(l.y_min, c.box.y_min);
        EXPECT_EQ(l.x_max, c.box.x_max);
        EXPECT_EQ(l.y_max, c.box.y_max);
        mat__poly_free(out);
    }
    mat_poly_struc *out = reinterpret_cast<mat_poly_struc *>(2000);
    /* vanishes at -3400 and at the retry's -3060 */
    ASSERT_EQ(mat__poly_shrink(sq, -3400, &out), E_OK);
    // Shrinking the 6000-high rectangle by 3400 from both sides would need 6800, and by 3060 would
    // need 6120, both more than its height. So no polygon comes back and out is set to null.
    EXPECT_EQ(out, nullptr);
    mat__poly_free(sq);
}

TEST(mat_poly_grow, a_hole_shrunk_grows_and_stays_a_hole)
{
    mat_poly_struc *h = hole_rect(0, 0, 1000, 1000);
    mat_poly_struc *out = nullptr;
    // Shrinking a hole moves its sides outward, here by 100.
    ASSERT_EQ(mat__poly_shrink(h, -100, &out), E_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(C_POLY_ISLAND(out));
    EXPECT_EQ(C_POLY_LIMITS(out).x_min, -100);
    EXPECT_EQ(C_POLY_LIMITS(out).y_max, 1100);
    mat__poly_free(out);
    mat__poly_free(h);
}

TEST(mat_vec_offset, a_circle_of_two_halves_starts_at_the_top_of_the_higher_half)
{
    /* clockwise: the upper half from the left, then the lower half */
    mat_poly_struc *p = fx_poly({fx_curve(-1000, 0, 0, 0, true), fx_curve(1000, 0, 0, 0, true)});
    ASSERT_NE(p, nullptr);
    // The tolerance is set for a distance of 500 before the start edge is sought.
    mat__vec_tol_set(500);
    mat_limits_struc box;
    int vanish = 0, start = -1;
    ASSERT_EQ(mat__vec_offset_box(p, 500, -1.0, &box, &vanish), E_OK);
    // Edge 0, the upper half, is the start because it holds the highest point.
    ASSERT_EQ(mat__vec_find_start_edge(p, 500, &box, &start), E_OK);
    EXPECT_EQ(start, 0);
    mat_darray_struc line;
    ASSERT_EQ(mat__vec_darray_init(&line, 100), E_OK);
    mat_poly_struc *rot = nullptr;
    // The rotated copy begins at the top, (0, 1000). The upper half is split there, making 3 edges
    // that start and end at that point.
    ASSERT_EQ(mat__vec_offset_start(p, start, 500, &line, &rot), E_OK);
    ASSERT_NE(rot, nullptr);
    ASSERT_EQ(C_POLY_NEDGE(rot), 3);
    const mat_cont_struc *first = &rot[MAT_CONT_POLY_HDR_NUM], *last = &rot[MAT_CONT_POLY_HDR_NUM + 2];
    EXPECT_EQ(first->e.curve.ps.x, 0);
    EXPECT_EQ(first->e.curve.ps.y, 1000);
    EXPECT_EQ(last->e.curve.pe.x, 0);
    EXPECT_EQ(last->e.curve.pe.y, 1000);
    ASSERT_GT(line.num, 0);
    /* the line starts on the offset circle, at its top */
    EXPECT_EQ(line.s[0].e.curve.ps.y, 1500);
    mat__poly_free(rot);
    mat__vec_darray_free(&line);
    mat__poly_free(p);
}

TEST(mat_vec_offset, a_line_ending_near_its_start_is_judged_without_a_closing_join)
{
    mat_poly_struc *sq = island_rect(0, 0, 1000, 1000);
    mat__vec_tol_set(100); /* tolerance 50: ends within 99 count as closed */
    mat_vec_run_struc run = {sq, 100, 1, 1, 1, 0, {-5000, -5000, 5000, 5000}};
    mat_vec_loop_struc loops = {0, 100, static_cast<mat_darray_struc *>(GEN_CALLOC(100, sizeof(mat_darray_struc)))};
    // The line runs round the square 100 outside it. Its last edge ends gap units short of the
    // start at (-100, -100), instead of at (-40, -100).
    const std::vector<std::pair<int, int>> pts = {{-100, -100}, {-100, 1100}, {1100, 1100}, {1100, -100}, {-40, -100}};
    for (int gap : {60, 150}) {
        SCOPED_TRACE(gap);
        mat_darray_struc line;
        ASSERT_EQ(mat__vec_darray_init(&line, 100), E_OK);
        for (size_t i = 0; i + 1 < pts.size(); i++) {
            mat_cont_struc e = fx_record(fx_seg(pts[i].first, pts[i].second));
            e.e.seg.pe = {pts[i + 1].first, pts[i + 1].second};
            if (i + 2 == pts.size())
                e.e.seg.pe.x = -100 + gap;
            ASSERT_EQ(mat__vec_darray_add(&line, &e, 100), E_OK);
        }
        // The square's edge at index 3 is the polygon edge the line closes against.
        const mat_cont_struc *v_edge = &sq[MAT_CONT_POLY_HDR_NUM + 3];
        int before = loops.num;
        ASSERT_EQ(mat__vec_line_close(&run, &line, v_edge, &loops), E_OK);
        ASSERT_EQ(loops.num, before + 1);
        const mat_darray_struc &kept = loops.loops[loops.num - 1];
        // A gap of 60 is within the 99 that counts as closed, so the loop is stored without a
        // join. A gap of 150 is not, so the line is joined until its last edge reaches the start.
        if (gap < 99) {
            /* stored as it was: its last edge still ends short of the start */
            ASSERT_EQ(kept.num, 4);
            EXPECT_EQ(kept.s[3].e.seg.pe.x, -100 + gap);
        } else {
            /* joined: the last edge now reaches the start */
            EXPECT_EQ(kept.s[kept.num - 1].e.seg.pe.x, kept.s[0].e.seg.ps.x);
            EXPECT_EQ(kept.s[kept.num - 1].e.seg.pe.y, kept.s[0].e.seg.ps.y);
        }
        mat__vec_darray_free(&line);
    }
    mat__vec_loops_free(&loops);
    mat__poly_free(sq);
}

/* Two discs of 48 segments each joined by a neck 40,000 units high, shrunk
 * by 50,000: the neck closes, and the offset line crosses itself at both of
 * its ends, halfway round the polygon and again at its end. The result is
 * the two shrunk discs apart, each about its own centre; a crossing left
 * uncut leaves one polygon over both. */
TEST(mat_vec_offset, a_long_dumbbell_shrinks_into_two_discs)
{
    // t0 is the angle at which a disc of radius 200,000 meets the neck's edge at y ±20,000:
    // asin(0.1), about 5.7 degrees.
    const double R = 200000, h = 20000, t0 = std::asin(h / R);
    const int n = 48;
    std::vector<mat_point_struc> p;
    for (int disc = 0; disc < 2; disc++) {
        // Each disc's 49 points run from the neck round to the neck. The step from the left disc's
        // last point to the right disc's first is the neck's lower side, and closing back is its
        // upper side.
        const double cx = disc == 0 ? -300000 : 300000, from = disc == 0 ? t0 : M_PI + t0;
        for (int i = 0; i <= n; i++) {
            const double a = from + (2 * M_PI - 2 * t0) * i / n;
            p.push_back({(int32_t)std::lround(cx + R * std::cos(a)), (int32_t)std::lround(R * std::sin(a))});
        }
    }
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as built");
        std::vector<mat_point_struc> q = p;
        // The reversed order makes a hole, which is turned back into an island below, so both
        // point orders are tested.
        if (reversed)
            std::reverse(q.begin(), q.end());
        mat_poly_struc *poly = NULL;
        ASSERT_EQ(mat__cont_points_to_poly(q.data(), (int)q.size(), 0, &poly), E_OK);
        ASSERT_GE(C_POLY_NEDGE(poly), 64);
        if (!C_POLY_ISLAND(poly))
            ASSERT_EQ(mat__poly_reverse(poly), E_OK);
        result_guard off;
        // Shrinking by 50,000 is more than the neck's half height of 20,000, so the neck vanishes,
        // and each disc's radius drops from 200,000 to 150,000.
        ASSERT_EQ(mat__vec_offset_island_ext(poly, -50000, 1.0, &off.r), E_OK);
        mat__poly_free(poly);
        ASSERT_NE(off.r, nullptr);
        ASSERT_TRUE(mat_valid_contour(off.r));
        int npoly = 0;
        mat_cont_poly_ref *list = NULL;
        // The list gives each polygon's record index and island flag, and it is freed with
        // GEN_FREE.
        ASSERT_EQ(mat__cont_poly_list(off.r, &list, &npoly), E_OK);
        ASSERT_EQ(npoly, 2);
        int left = 0, right = 0;
        for (int i = 0; i < npoly; i++) {
            EXPECT_TRUE(list[i].is_island);
            const mat_limits_struc &l = C_POLY_LIMITS(&off.r[list[i].rec_ind]);
            // Each polygon is assigned to a disc by the sign of its x_min.
            const double cx = l.x_min < 0 ? -300000 : 300000;
            (cx < 0 ? left : right)++;
            EXPECT_NEAR(l.x_min, cx - 150000, 3000);
            EXPECT_NEAR(l.x_max, cx + 150000, 3000);
            EXPECT_NEAR(l.y_min, -150000, 3000);
            EXPECT_NEAR(l.y_max, 150000, 3000);
        }
        GEN_FREE(list);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(right, 1);
    }
}

/* Tests of polygon simplifying: the circle test, the collinear pass, arc
 * fitting, curve merging, and the property that the result stays within the
 * tolerance of the polygon. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../gen/gen_report_capture.h"
#include "mat.h"
#include "mat_poly_fixture.h"

namespace
{

/* Points on a circle from angle a0 by n steps of da (radians). */
std::vector<fx_edge> arc_points(int cx, int cy, int r, double a0, double da, int n)
{
    std::vector<fx_edge> e;
    for (int i = 0; i < n; i++) {
        double a = a0 + da * i;
        // Each point is rounded to the integer grid, so vertices sit up to half a unit off the
        // exact circle on each axis.
        e.push_back(fx_seg(cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))));
    }
    return e;
}

mat_poly_struc *ngon(int n, int r, bool island)
{
    // A negative step traces the points clockwise; the 64-gon test asserts that this gives an
    // island.
    return fx_poly(arc_points(0, 0, r, 0, (island ? -2 : 2) * M_PI / n, n));
}

struct edge_counts {
    int segs = 0, curves = 0;
};

edge_counts counts(const mat_poly_struc *poly)
{
    edge_counts c;
    // Edges start MAT_CONT_POLY_HDR_NUM records past the header; every edge that is not a curve
    // counts as a segment.
    for (int i = 0; i < C_POLY_NEDGE(poly); i++)
        (C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + i]) == MAT_CONT_TYPE_CURVE ? c.curves : c.segs)++;
    return c;
}

/* Distance from a point to the nearest edge of a polygon. */
double dist_to_poly(const mat_point_struc &p, const mat_poly_struc *poly)
{
    // Starts above any real distance, so the first edge replaces it; a polygon with no edges
    // returns 1e300.
    double best = 1e300;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        mat_point_struc on;
        // The distance comes back as an int; the nearest point in on is not used.
        int d = 0;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            mat__dist_point_curve(&p, &e->e.curve, &on, &d);
        } else {
            mat_seg_struc s = {e->e.seg.ps, e->e.seg.pe};
            mat__dist_point_seg(&p, &s, &on, &d);
        }
        best = std::min(best, (double)d);
    }
    return best;
}

} // namespace

TEST(mat_poly_simplify, a_64_gon_is_a_circle_within_1000_and_stays_within_10)
{
    for (bool island : {true, false}) {
        SCOPED_TRACE(island);
        mat_poly_struc *poly = ngon(64, 100000, island);
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(C_POLY_ISLAND(poly), island);
        mat_poly_struc *before = poly;
        // At tolerance 10 the 64-gon stays as it is and the same block comes back. Its edge
        // midpoints lie about 120 units inside the circle (100000·(1−cos(π/64))), which is more
        // than 10 but less than the 1000 used next.
        ASSERT_EQ(mat__poly_simplify(&poly, 10, 40, 10160000, 0), E_OK);
        EXPECT_EQ(poly, before);
        EXPECT_EQ(C_POLY_NEDGE(poly), 64);

        ASSERT_EQ(mat__poly_simplify(&poly, 1000, 40, 10160000, 0), E_OK);
        // The whole polygon becomes one full-circle curve whose start and end coincide.
        ASSERT_EQ(C_POLY_NEDGE(poly), 1);
        const mat_cont_struc *c = &poly[MAT_CONT_POLY_HDR_NUM];
        ASSERT_EQ(C_TYPE(c), MAT_CONT_TYPE_CURVE);
        EXPECT_EQ(C_POLY_ISLAND(poly), island);
        // The curve's direction follows the polygon's orientation: clockwise exactly when it is an
        // island.
        EXPECT_EQ(MAT_CURVE_IS_CW(c->e.curve), island);
        EXPECT_NEAR(c->e.curve.pc.x, 0, 1);
        EXPECT_NEAR(c->e.curve.pc.y, 0, 1);
        EXPECT_NEAR(std::hypot(c->e.curve.ps.x, c->e.curve.ps.y), 100000, 1000);
        EXPECT_TRUE(PT_EQ_INT(c->e.curve.ps, c->e.curve.pe));
        mat__poly_free(poly);
    }
}

TEST(mat_poly_simplify, a_rectangle_is_no_circle_and_with_nothing_to_drop_stays_the_same_block)
{
    mat_poly_struc *rect = fx_poly({fx_seg(0, 0), fx_seg(0, 5000), fx_seg(10000, 5000), fx_seg(10000, 0)});
    ASSERT_NE(rect, nullptr);
    mat_circle_struc circle;
    int ok = 1;
    // ok starts at 1 so the test shows that the circle check really writes 0 for the rectangle.
    ASSERT_EQ(mat__poly_simplify_circle(rect, 3000, &circle, &ok), E_OK);
    EXPECT_EQ(ok, 0);
    mat_poly_struc *before = rect;
    ASSERT_EQ(mat__poly_simplify(&rect, 3000, 40, 10160000, 0), E_OK);
    EXPECT_EQ(rect, before);
    EXPECT_EQ(C_POLY_NEDGE(rect), 4);
    mat__poly_free(rect);

    report_capture cap;
    mat_poly_struc *none = nullptr;
    // A null polygon pointer fails the entry check; the capture holds the report, including its
    // INTERNAL class and the condition.
    EXPECT_EQ(mat__poly_simplify(&none, 1000, 40, 10160000, 0), 20001);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR(poly_p) && L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p))")) << cap.all();
}

TEST(mat_poly_simplify, two_1000_unit_segments_merge_turning_0_004_and_stay_turning_0_006)
{
    const struct {
        double turn;
        int nedge;
    } cases[] = {{0.004, 3}, {0.006, 4}};
    for (auto c : cases) {
        SCOPED_TRACE(c.turn);
        // (x2, y2) ends a second 1000-unit segment that turns by c.turn. The middle vertex is then
        // only about 1000·sin(turn/2) off the chord, which is 2 or 3 units. Tolerance 100 covers
        // both, so the turn alone separates merging at 0.004 from keeping at 0.006.
        int x2 = 1000 + (int)std::lround(1000 * std::cos(c.turn));
        int y2 = (int)std::lround(1000 * std::sin(c.turn));
        mat_poly_struc *poly = fx_poly({fx_seg(0, 0), fx_seg(1000, 0), fx_seg(x2, y2), fx_seg(1000, -50000)});
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(mat__poly_simplify(&poly, 100, 40, 10160000, 0), E_OK);
        EXPECT_EQ(C_POLY_NEDGE(poly), c.nedge);
        if (c.nedge == 3) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
            // After the merge the first edge runs from the origin straight to (x2, y2), and the
            // vertex at (1000, 0) is gone.
            EXPECT_EQ(e->e.seg.pe.x, x2);
            EXPECT_EQ(e->e.seg.pe.y, y2);
        }
        mat__poly_free(poly);
    }
}

/* A half circle of radius 100,000 as 32 segments, closed by two long edges
 * meeting below it. */
static mat_poly_struc *cone(bool island)
{
    // The 33 points at π/32 steps cover 0 to π inclusive, from (100000, 0) to (−100000, 0). The
    // apex then adds one more vertex, giving 34 edges. Reversing flips the orientation for the
    // island case.
    std::vector<fx_edge> e = arc_points(0, 0, 100000, 0, M_PI / 32, 33);
    e.push_back(fx_seg(0, -300000));
    if (island)
        std::reverse(e.begin(), e.end());
    return fx_poly(e);
}

TEST(mat_poly_simplify, a_32_segment_half_circle_becomes_one_curve_unless_its_radius_is_too_large)
{
    for (bool island : {true, false}) {
        SCOPED_TRACE(island);
        mat_poly_struc *poly = cone(island);
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(C_POLY_NEDGE(poly), 34);
        ASSERT_EQ(mat__poly_simplify(&poly, 1000, 40, 10160000, 0), E_OK);
        edge_counts n = counts(poly);
        // The 32 arc segments fold into one curve, and the two long edges to the apex stay.
        EXPECT_EQ(n.curves, 1);
        EXPECT_EQ(n.segs, 2);
        EXPECT_EQ(C_POLY_ISLAND(poly), island);
        for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
            const mat_cont_struc *c = &poly[MAT_CONT_POLY_HDR_NUM + i];
            if (C_TYPE(c) != MAT_CONT_TYPE_CURVE)
                continue;
            EXPECT_NEAR(std::hypot(c->e.curve.ps.x - c->e.curve.pc.x, c->e.curve.ps.y - c->e.curve.pc.y), 100000,
                        1000);
            EXPECT_EQ(MAT_CURVE_IS_CW(c->e.curve), island);
        }
        mat__poly_free(poly);

        poly = cone(island);
        // The same cone with the radius cap at 50000, below the arc's 100000, gets no curve at
        // all.
        ASSERT_EQ(mat__poly_simplify(&poly, 1000, 40, 50000, 0), E_OK);
        EXPECT_EQ(counts(poly).curves, 0);
        EXPECT_EQ(C_POLY_ISLAND(poly), island);
        mat__poly_free(poly);
    }
}

TEST(mat_poly_simplify, a_zigzag_is_never_fitted)
{
    // Twenty 5000-long steps alternate between heights 0 and 3000. The turns switch sign at every
    // vertex, so no run of them lies on one arc.
    std::vector<fx_edge> e;
    for (int i = 0; i <= 20; i++)
        e.push_back(fx_seg(i * 5000, i % 2 ? 3000 : 0));
    e.push_back(fx_seg(100000, -50000));
    e.push_back(fx_seg(0, -50000));
    mat_poly_struc *poly = fx_poly(e);
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(mat__poly_simplify(&poly, 1000, 40, 10160000, 0), E_OK);
    EXPECT_EQ(counts(poly).curves, 0);
    mat__poly_free(poly);
}

TEST(mat_poly_simplify, curves_of_one_circle_merge_and_curves_forth_and_back_both_go)
{
    /* two quarter circles of one circle, closed by the diameter */
    mat_poly_struc *poly = fx_poly(
        {fx_curve(10000, 0, 0, 0, false), fx_curve(0, 10000, 0, 0, false), fx_seg(-10000, 0)});
    ASSERT_NE(poly, nullptr);
    // The two quarter arcs of one circle become a single curve, and the closing diameter stays a
    // segment.
    ASSERT_EQ(mat__poly_simplify(&poly, 1000, 40, 10160000, 0), E_OK);
    ASSERT_EQ(C_POLY_NEDGE(poly), 2);
    edge_counts n = counts(poly);
    EXPECT_EQ(n.curves, 1);
    EXPECT_EQ(n.segs, 1);
    mat__poly_free(poly);

    /* a square with a spike of one arc traced out and back */
    poly = fx_poly({fx_seg(0, 0), fx_seg(0, 10000), fx_curve(10000, 10000, 15000, 10000, true),
                    fx_curve(15000, 15000, 15000, 10000, false), fx_seg(10000, 10000), fx_seg(10000, 0)});
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(C_POLY_NEDGE(poly), 6);
    // An arc traced out and then back along itself cancels entirely, leaving the square's four
    // segments.
    ASSERT_EQ(mat__poly_simplify(&poly, 1000, 40, 10160000, 0), E_OK);
    EXPECT_EQ(C_POLY_NEDGE(poly), 4);
    EXPECT_EQ(counts(poly).curves, 0);
    mat__poly_free(poly);
}

/* A star-shaped polygon whose edges are long (at least 600 in x or y) and
 * turn by at least 0.02 radians at every vertex; null when the draw has none. */
static mat_poly_struc *random_star(std::mt19937 &rng, bool smooth)
{
    // Smooth stars use 40 to 120 evenly spaced points whose radius varies with a sine. Rough ones
    // use 5 to 60 points with jittered angles and radii between 50000 and 100000. The negative
    // angles make them clockwise.
    std::uniform_int_distribution<int> nd(smooth ? 40 : 5, smooth ? 120 : 60);
    std::uniform_real_distribution<double> u(0, 1);
    int n = nd(rng);
    double k = 1 + std::floor(u(rng) * 5), phase = u(rng) * 6.28, amp = 0.1 + 0.3 * u(rng);
    std::vector<mat_point_struc> pts;
    for (int i = 0; i < n; i++) {
        double a = -2 * M_PI * (i + (smooth ? 0 : 0.4 * u(rng))) / n;
        double r = smooth ? 100000 * (1 + amp * std::sin(k * a + phase)) : 100000 * (0.5 + 0.5 * u(rng));
        pts.push_back({(int)std::lround(r * std::cos(a)), (int)std::lround(r * std::sin(a))});
    }
    for (int i = 0; i < n; i++) {
        const mat_point_struc &a = pts[(i + n - 1) % n], &b = pts[i], &c = pts[(i + 1) % n];
        // Rejects the draw if any edge is shorter than 600 on both axes.
        if (std::max(std::abs(c.x - b.x), std::abs(c.y - b.y)) < 600)
            return nullptr;
        // remainder wraps the change of heading into [−π, π]. For example, headings 3.1 and −3.1
        // give a turn of about 0.083, not −6.2.
        double t = std::remainder(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x), 2 * M_PI);
        if (std::fabs(t) < 0.02)
            return nullptr;
    }
    std::vector<fx_edge> e;
    for (const mat_point_struc &p : pts)
        e.push_back(fx_seg(p.x, p.y));
    return fx_poly(e);
}

TEST(mat_poly_simplify, the_result_stays_within_the_tolerance_of_the_polygon)
{
    // A fixed seed makes the draws, and so any failure, repeatable.
    std::mt19937 rng(3204);
    std::uniform_int_distribution<int> told(501, 3000);
    int tried = 0, edges_in = 0, edges_out = 0; /* of the smooth ones */
    // At most 400 draws; the loop stops once 120 usable stars have been tried.
    for (int round = 0; round < 400 && tried < 120; round++) {
        bool smooth = round % 2 == 0;
        mat_poly_struc *poly = random_star(rng, smooth);
        if (poly == nullptr)
            continue;
        tried++;
        int tol = told(rng);
        bool flag = round % 4 >= 2;
        SCOPED_TRACE(testing::Message() << "round " << round << " tol " << tol << " flag " << flag);
        std::vector<mat_point_struc> verts;
        // The original vertices are saved because simplifying replaces the polygon's edges.
        for (int i = 0; i < C_POLY_NEDGE(poly); i++)
            verts.push_back(poly[MAT_CONT_POLY_HDR_NUM + i].e.seg.ps);
        double area0 = 0, perimeter = 0;
        ASSERT_EQ(mat__poly_area(poly, &area0), E_OK);
        ASSERT_EQ(mat__poly_circumference(poly, &perimeter), E_OK);
        bool island = C_POLY_ISLAND(poly);
        if (smooth)
            edges_in += C_POLY_NEDGE(poly);
        // Every fourth pair of rounds uses the other parameter set: tol also as the second bound,
        // MAXINT as the radius cap, and a final argument of 1.
        int st = flag ? mat__poly_simplify(&poly, tol, tol, MAXINT, 1) : mat__poly_simplify(&poly, tol, 40, 10160000, 0);
        ASSERT_EQ(st, E_OK);
        if (smooth)
            edges_out += C_POLY_NEDGE(poly);
        EXPECT_EQ(C_POLY_ISLAND(poly), island);
        double worst = 0;
        // Every original vertex must lie within tol of the result; the extra unit allows for
        // integer rounding of the distance.
        for (const mat_point_struc &p : verts)
            worst = std::max(worst, dist_to_poly(p, poly));
        EXPECT_LE(worst, tol + 1);
        double area1 = 0;
        ASSERT_EQ(mat__poly_area(poly, &area1), E_OK);
        // Moving the border by at most tol sweeps a band about perimeter·tol in area, which bounds
        // the area change.
        EXPECT_LE(std::fabs(area1 - area0), perimeter * tol);
        mat__poly_free(poly);
    }
    // At least 60 draws must pass the shape filter, and the smooth stars must lose more than half
    // their edges in total.
    EXPECT_GE(tried, 60);
    EXPECT_LT(edges_out, edges_in / 2);
}

/* Below the arc tolerance the simplification is the collinear pass alone,
 * which tells most pairs apart from their chords before measuring them: its
 * result is the polygon rebuilt from the full table and the pass over it, on
 * borders whose turns range from far beyond the collinear bound to well
 * within it, with short, long and zero-length segments. */
TEST(mat_poly_simplify, the_collinear_pass_below_the_arc_tolerance_matches_the_full_table)
{
    const struct {
        unsigned seed;
        double max_turn; /* radians per segment */
    } cases[] = {{1, 0.0005}, {2, 0.002}, {3, 0.01}, {4, 0.2}, {5, 0.00005}};
    for (auto c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<double> turn(-c.max_turn, c.max_turn);
        std::uniform_int_distribution<int> len(0, 5000);
        std::vector<fx_edge> e;
        double x = 0, y = 0, a = 0;
        for (int i = 0; i < 400; i++) {
            e.push_back(fx_seg((int)std::lround(x), (int)std::lround(y)));
            // Every 17th step, including the first, has zero length and so repeats a vertex. Other
            // multiples of 5 are short, under 100, and the rest are up to 5000 long.
            const int l = i % 17 == 0 ? 0 : i % 5 == 0 ? len(rng) / 50 : len(rng);
            a += turn(rng);
            x += l * std::cos(a);
            y += l * std::sin(a);
        }
        /* closed far below the run */
        e.push_back(fx_seg((int)std::lround(x), -3000000));
        e.push_back(fx_seg(0, -3000000));
        mat_poly_struc *poly = fx_poly(e);
        ASSERT_NE(poly, nullptr);
        mat_simp_edge_struc *table = NULL;
        int num = 0, alloc = 0, dropped = 0;
        // The table is built and passed over directly to give the expected result; the caller owns
        // the table and frees it below.
        ASSERT_EQ(mat__poly_simplify_table(poly, &table, &num, &alloc), E_OK);
        ASSERT_EQ(mat__poly_simplify_lines(table, num, &dropped), E_OK);
        mat_poly_struc *expect = NULL;
        // When nothing is dropped the expected polygon is just a copy of the input.
        if (dropped > 0)
            ASSERT_EQ(mat__poly_simplify_rebuild(table, num, &expect), E_OK);
        else
            ASSERT_EQ(mat__cont_dup(poly, &expect, __FILE__, __LINE__), E_OK);
        gen__mem_free(table, 0, __FILE__, __LINE__);
        // Tolerance 254 keeps the simplification below the arc tolerance, so it must reproduce
        // exactly the table-and-pass result, edge by edge.
        ASSERT_EQ(mat__poly_simplify(&poly, 254, 40, 10160000, 0), E_OK);
        ASSERT_EQ(C_POLY_NEDGE(poly), C_POLY_NEDGE(expect));
        for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
            const mat_cont_struc &p = poly[MAT_CONT_POLY_HDR_NUM + i], &q = expect[MAT_CONT_POLY_HDR_NUM + i];
            EXPECT_TRUE(PT_EQ_INT(p.e.seg.ps, q.e.seg.ps) && PT_EQ_INT(p.e.seg.pe, q.e.seg.pe)) << i;
        }
        // With turns of at most 0.0005 per segment, the pass has to drop something.
        if (c.max_turn <= 0.0005)
            EXPECT_GT(dropped, 0);
        mat__poly_free(poly);
        mat__poly_free(expect);
    }
}

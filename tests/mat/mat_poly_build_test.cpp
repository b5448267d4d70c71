/* Building polygons: allocation, appending, closing, reversing, access; and the
 * measures of a polygon: edge boxes, limits and top edge, area, direction. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Checks each bound of the box separately, so a failure names the one bound that differs instead
// of a whole-box mismatch.
static void expect_box(const mat_limits_struc &b, int x0, int y0, int x1, int y1)
{
    EXPECT_EQ(b.x_min, x0);
    EXPECT_EQ(b.y_min, y0);
    EXPECT_EQ(b.x_max, x1);
    EXPECT_EQ(b.y_max, y1);
}

TEST(mat_poly_build, alloc_raises_small_counts)
{
    // n is the count asked for and nalloc the count the header must then report; 0 gives 2 and 1
    // gives 3, while 2 and 40 are kept as asked, so the expected value is not a plain minimum.
    const struct {
        int n, nalloc;
    } cases[] = {{0, 2}, {1, 3}, {2, 2}, {40, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        mat_poly_struc *poly = nullptr;
        ASSERT_EQ(mat__poly_alloc(c.n, &poly, __FILE__, __LINE__), E_OK);
        EXPECT_EQ(poly[0].e.poly.nalloc, c.nalloc);
        // A polygon with no edges that was never closed passes the unchecked legality test but not
        // the checked one, which passes after mat__poly_close succeeds (see the next test).
        EXPECT_TRUE(C_LEGAL_POLY_UNCHECKED(poly));
        EXPECT_FALSE(C_LEGAL_POLY(poly));
        // Top index -1 and ytop -MAXINT mark that no edge has been measured yet, so any real start
        // height lies above it.
        EXPECT_EQ(poly[0].e.poly.ntop, -1);
        EXPECT_EQ(poly[0].e.poly.ytop, -MAXINT);
        EXPECT_EQ(C_POLY_NEXT(poly), -1);
        mat__poly_free(poly);
    }
}

/* Appends segments one at a time from the given starts and closes. */
static mat_poly_struc *segs_one_by_one(const std::vector<std::pair<int, int>> &starts)
{
    mat_poly_struc *poly = nullptr;
    EXPECT_EQ(mat__poly_alloc(0, &poly, __FILE__, __LINE__), E_OK);
    for (auto [x, y] : starts) {
        // fx_record sets only the start point; each edge's end is filled from the next edge's
        // start as that edge is appended, and the last edge's end by mat__poly_close.
        mat_cont_struc e = fx_record(fx_seg(x, y));
        EXPECT_EQ(mat__poly_add_edges(&poly, &e, 1), E_OK);
    }
    EXPECT_EQ(mat__poly_close(poly), E_OK);
    return poly;
}

TEST(mat_poly_build, closing_joins_edges_and_finds_direction_and_top)
{
    // Starts (0,0), (0,10), (10,10): up the left side, across the top and back down the diagonal,
    // which is clockwise with y pointing up.
    mat_poly_struc *poly = segs_one_by_one({{0, 0}, {0, 10}, {10, 10}});
    ASSERT_TRUE(C_LEGAL_POLY(poly));
    ASSERT_EQ(C_POLY_NEDGE(poly), 3);
    // Each row is start x, start y, end x, end y; the last edge ends at (0,0), the first start, so
    // closing joined the ring.
    const int want[3][4] = {{0, 0, 0, 10}, {0, 10, 10, 10}, {10, 10, 0, 0}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        mat_cont_struc *e = nullptr;
        ASSERT_EQ(mat__poly_edge(poly, i, &e), E_OK);
        EXPECT_EQ(C_SEG_XS(e), want[i][0]);
        EXPECT_EQ(C_SEG_YS(e), want[i][1]);
        EXPECT_EQ(C_SEG_XE(e), want[i][2]);
        EXPECT_EQ(C_SEG_YE(e), want[i][3]);
    }
    mat_limits_struc box;
    ASSERT_EQ(mat__poly_limits(poly, &box), E_OK);
    expect_box(box, 0, 0, 10, 10);
    // Edges 1 and 2 both start at the top height 10; ntop names edge 1, the first of them.
    EXPECT_EQ(poly[0].e.poly.ytop, 10);
    EXPECT_EQ(poly[0].e.poly.ntop, 1);
    // Clockwise order is reported as an island; the same three points in the other order below are
    // not.
    EXPECT_TRUE(C_POLY_ISLAND(poly));
    mat__poly_free(poly);

    poly = segs_one_by_one({{0, 0}, {10, 10}, {0, 10}});
    EXPECT_FALSE(C_POLY_ISLAND(poly));
    mat__poly_free(poly);
}

TEST(mat_poly_build, single_curve_closes_into_full_circle)
{
    // fx_curve(0,0,5,0,cw) starts at (0,0) about centre (5,0); as the only edge, closing sets its
    // end back to its own start, a full circle of radius 5, hence the box 0..10 by -5..5 and top 5
    // whichever way it turns.
    for (bool cw : {true, false}) {
        SCOPED_TRACE(cw);
        mat_poly_struc *poly = fx_poly({fx_curve(0, 0, 5, 0, cw)});
        ASSERT_NE(poly, nullptr);
        mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
        EXPECT_EQ(C_CURVE_XE(e), 0);
        EXPECT_EQ(C_CURVE_YE(e), 0);
        // For a lone circle the island flag follows the curve's direction flag.
        EXPECT_EQ(C_POLY_ISLAND(poly), cw);
        expect_box(C_POLY_LIMITS(poly), 0, -5, 10, 5);
        EXPECT_EQ(poly[0].e.poly.ytop, 5);
        mat__poly_free(poly);
    }
}

TEST(mat_poly_build, growth_and_failed_appends)
{
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__poly_alloc(3, &poly, __FILE__, __LINE__), E_OK);
    mat_cont_struc e = fx_record(fx_seg(0, 0));
    ASSERT_EQ(mat__poly_add_edges(&poly, &e, 1), E_OK);
    // The first edge fits in the room asked for, so nalloc stays 3 and no growth happens.
    EXPECT_EQ(poly[0].e.poly.nalloc, 3);
    mat_cont_struc two[2] = {fx_record(fx_seg(0, 10)), fx_record(fx_seg(10, 10))};
    // Two more edges do not fit in 3, so the block grows; the call takes &poly because the block
    // may be replaced, and the test expects nalloc 303 afterwards.
    ASSERT_EQ(mat__poly_add_edges(&poly, two, 2), E_OK);
    EXPECT_EQ(poly[0].e.poly.nalloc, 303);
    EXPECT_EQ(C_POLY_NEDGE(poly), 3);
    // poly[2] is the first edge record, after the header; appending the next edge wrote that
    // edge's start (0,10) as its end.
    EXPECT_EQ(poly[2].e.seg.pe.x, 0);
    EXPECT_EQ(poly[2].e.seg.pe.y, 10);

    /* a record that is not an edge changes nothing */
    mat_cont_struc bad[2] = {fx_record(fx_seg(5, 5)), fx_record(fx_seg(6, 6))};
    C_SET_TYPE(&bad[0], MAT_CONT_TYPE_LIM);
    mat_cont_struc before[5];
    // The five records are the header and the three edges; the refused call must leave every byte,
    // so even the valid second record is not appended.
    std::memcpy(before, poly, sizeof before);
    EXPECT_EQ(mat__poly_add_edges(&poly, bad, 2), 20001);
    EXPECT_EQ(std::memcmp(before, poly, sizeof before), 0);
    // A count of zero is refused too, not treated as a no-op.
    EXPECT_EQ(mat__poly_add_edges(&poly, two, 0), 20001);

    mat_cont_struc *edge = nullptr;
    // Valid indices run from 0 to NEDGE-1, here 0..2, so 3 and -1 are refused.
    EXPECT_EQ(mat__poly_edge(poly, 3, &edge), 20001);
    EXPECT_EQ(mat__poly_edge(poly, -1, &edge), 20001);
    EXPECT_EQ(mat__poly_edge(poly, 2, &edge), E_OK);
    mat__poly_free(poly);

    mat_poly_struc *empty = nullptr;
    ASSERT_EQ(mat__poly_alloc(0, &empty, __FILE__, __LINE__), E_OK);
    // With no edges, close, reverse and limits are all refused, though calc_limits accepts an
    // empty polygon (see curve_bulging_above_its_ends_is_top_edge).
    EXPECT_EQ(mat__poly_close(empty), 20001);
    EXPECT_EQ(mat__poly_reverse(empty), 20001);
    mat_limits_struc box;
    EXPECT_EQ(mat__poly_limits(empty, &box), 20001);
    mat__poly_free(empty);
}

/* Segments appended one at a time make the polygon one call with all of them
 * makes: the same ends, limits and top edge (the first of several at the top
 * height), whether the polygon has room or must grow on the way, and after a
 * last edge that is a curve. */
TEST(mat_poly_build, one_by_one_appends_equal_one_call)
{
    // Two starts share the top height 70, (3,70) at index 2 and (20,70) at index 3, so ntop must
    // pick the earlier one however the edges arrive.
    const std::vector<std::pair<int, int>> starts = {{-9, 0},  {-5, 40}, {3, 70}, {20, 70},  {35, 10},
                                                     {50, 70}, {60, -8}, {45, -30}, {30, -30}, {10, -12}};
    // room 0 makes the polygon grow during the appends, room 40 holds every record, so both paths
    // are compared with the batch call.
    for (int room : {0, 40}) {
        for (bool after_curve : {false, true}) {
            SCOPED_TRACE(std::to_string(room) + (after_curve ? " after a curve" : ""));
            std::vector<mat_cont_struc> recs;
            // The leading curve moves every segment's index up by one, so the expected top edge
            // becomes 3 instead of 2 while the top height stays 70.
            if (after_curve) {
                mat_cont_struc c = {};
                C_SET_TYPE(&c, MAT_CONT_TYPE_CURVE);
                c.e.curve.ps = {10, -40};
                c.e.curve.pc = {0, -40};
                c.e.curve.flags = MAT_CURVE_CW;
                recs.push_back(c);
            }
            for (auto [x, y] : starts)
                recs.push_back(fx_record(fx_seg(x, y)));
            mat_poly_struc *one = nullptr, *all = nullptr;
            ASSERT_EQ(mat__poly_alloc(room, &one, __FILE__, __LINE__), E_OK);
            ASSERT_EQ(mat__poly_alloc(room, &all, __FILE__, __LINE__), E_OK);
            for (const mat_cont_struc &r : recs) {
                mat_cont_struc e = r;
                ASSERT_EQ(mat__poly_add_edges_ext(&one, &e, 0, 0, 1), E_OK);
            }
            std::vector<mat_cont_struc> batch = recs;
            ASSERT_EQ(mat__poly_add_edges_ext(&all, batch.data(), 0, 0, (int)batch.size()), E_OK);
            ASSERT_EQ(C_POLY_NEDGE(one), C_POLY_NEDGE(all));
            // Edges are compared byte for byte, including ends written when a later edge arrived,
            // so appends one at a time must fill ends exactly as one batch does.
            for (int i = 0; i < C_POLY_NEDGE(all); i++)
                EXPECT_EQ(std::memcmp(&one[MAT_CONT_POLY_HDR_NUM + i], &all[MAT_CONT_POLY_HDR_NUM + i],
                                      sizeof(mat_cont_struc)),
                          0)
                    << i;
            const mat_limits_struc &a = C_POLY_LIMITS(one), &b = C_POLY_LIMITS(all);
            expect_box(a, b.x_min, b.y_min, b.x_max, b.y_max);
            EXPECT_EQ(one[0].e.poly.ytop, 70);
            EXPECT_EQ(one[0].e.poly.ytop, all[0].e.poly.ytop);
            EXPECT_EQ(one[0].e.poly.ntop, after_curve ? 3 : 2);
            EXPECT_EQ(one[0].e.poly.ntop, all[0].e.poly.ntop);
            mat__poly_free(one);
            mat__poly_free(all);
        }
    }
}

TEST(mat_poly_build, failed_growth_leaves_polygon_unchanged)
{
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__poly_alloc(3, &poly, __FILE__, __LINE__), E_OK);
    // A clockwise curve from (0,0) about (0,50) with its end set by hand to (0,100): a half circle
    // as the only edge.
    mat_cont_struc e = fx_record(fx_curve(0, 0, 0, 50, true));
    e.e.curve.pe = {0, 100};
    ASSERT_EQ(mat__poly_add_edges(&poly, &e, 1), E_OK);
    mat_cont_struc before[3];
    // Header and the one edge are saved to show that the failed append wrote nothing, not even the
    // curve's end.
    std::memcpy(before, poly, sizeof before);
    mat_poly_struc *block = poly;

    mat_cont_struc two[2] = {fx_record(fx_seg(0, 100)), fx_record(fx_seg(100, 100))};
    // The failing heap is installed only around the one call and removed before any check, so a
    // failed expectation cannot leave later code allocating from it.
    gen__mem_set_heap(&fx_failing_heap);
    fx_heap_failing = true;
    int st = mat__poly_add_edges(&poly, two, 2);
    fx_heap_failing = false;
    gen__mem_set_heap(nullptr);
    // Failed growth gives 20002, unlike the 20001 of refused input, and poly still points at the
    // old block.
    EXPECT_EQ(st, 20002);
    EXPECT_EQ(poly, block);
    EXPECT_EQ(std::memcmp(before, poly, sizeof before), 0);
    // The same append succeeds once the normal heap is back, so the failure left the polygon
    // usable.
    EXPECT_EQ(mat__poly_add_edges(&poly, two, 2), E_OK);
    EXPECT_EQ(C_POLY_NEDGE(poly), 3);
    mat__poly_free(poly);
}

TEST(mat_poly_build, shapes_near_one_unit_are_dropped_among_several)
{
    mat_shape_struc s[3];
    // Three segments around a thin triangle whose middle side runs 1 unit each way, (100,0) to
    // (101,1).
    s[0].type = s[1].type = s[2].type = MAT_SHAPE_SEG;
    s[0].s.seg = {{0, 0}, {100, 0}};
    s[1].s.seg = {{100, 0}, {101, 1}};
    s[2].s.seg = {{101, 1}, {0, 0}};
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__poly_alloc(0, &poly, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__poly_add_shapes(&poly, s, 3), E_OK);
    // Among three shapes that short side is dropped, leaving 2 edges; the same shape added alone
    // below is kept.
    EXPECT_EQ(C_POLY_NEDGE(poly), 2);
    mat__poly_free(poly);

    ASSERT_EQ(mat__poly_alloc(0, &poly, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__poly_add_shapes(&poly, &s[1], 1), E_OK);
    EXPECT_EQ(C_POLY_NEDGE(poly), 1);
    // A circle shape is refused with 20001.
    s[0].type = MAT_SHAPE_CIRCLE;
    EXPECT_EQ(mat__poly_add_shapes(&poly, s, 1), 20001);
    mat__poly_free(poly);
}

TEST(mat_poly_build, reverse_twice_is_identity)
{
    mat_poly_struc *poly =
        fx_poly({fx_seg(0, 0), fx_seg(0, 50), fx_curve(20, 70, 20, 50, true), fx_seg(40, 50), fx_seg(40, 0)});
    ASSERT_NE(poly, nullptr);
    // n counts the two header records plus the edges, so orig holds the whole polygon.
    int n = C_POLY_NEDGE(poly) + 2;
    std::vector<mat_cont_struc> orig(poly, poly + n);
    ASSERT_EQ(mat__poly_reverse(poly), E_OK);
    EXPECT_FALSE(C_POLY_ISLAND(poly));
    // Reversing maps edge i to NEDGE-1-i, and n-3 is NEDGE-1, so ntop follows its edge to the
    // mirrored index.
    EXPECT_EQ(poly[0].e.poly.ntop, n - 3 - orig[0].e.poly.ntop);
    /* the first edge now runs from the old first edge's start backwards */
    EXPECT_EQ(poly[2].e.seg.ps.x, 0);
    EXPECT_EQ(poly[2].e.seg.ps.y, 0);
    // The end at x 40 shows this is the old last edge, (40,0) to (0,0), run backwards.
    EXPECT_EQ(poly[2].e.seg.pe.x, 40);
    // poly[4] is the new edge 2, the curve, whose direction flag flips with the order.
    EXPECT_FALSE(MAT_CURVE_IS_CW(poly[4].e.curve));
    ASSERT_EQ(mat__poly_reverse(poly), E_OK);
    // A second reverse restores every byte of header and edges, flags included.
    EXPECT_EQ(std::memcmp(orig.data(), poly, sizeof(mat_cont_struc) * n), 0);
    mat__poly_free(poly);
}

TEST(mat_poly_build, curve_bulging_above_its_ends_is_top_edge)
{
    /* edge 0 starts at 60, between the curve's ends (50) and its top (70) */
    mat_poly_struc *poly =
        fx_poly({fx_seg(0, 60), fx_seg(0, 50), fx_curve(0, 50, 20, 50, true), fx_seg(40, 50), fx_seg(40, 0)});
    ASSERT_NE(poly, nullptr);
    // The curve from (0,50) about (20,50) clockwise to (40,50) rises to (20,70), above edge 0's
    // start at 60, so the top comes from the arc's highest point and not from any start.
    EXPECT_EQ(poly[0].e.poly.ytop, 70);
    EXPECT_EQ(poly[0].e.poly.ntop, 2);
    EXPECT_EQ(C_POLY_LIMITS(poly).y_max, 70);

    /* recomputing gives the same; two starts at one height keep the earlier */
    poly[0].e.poly.ntop = -1;
    ASSERT_EQ(mat__poly_calc_limits(poly), E_OK);
    EXPECT_EQ(poly[0].e.poly.ntop, 2);
    EXPECT_EQ(poly[0].e.poly.ytop, 70);
    mat__poly_free(poly);

    // Edges 1, 2 and 3 all start at height 10; the earliest, 1, wins.
    poly = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(5, 10), fx_seg(10, 10), fx_seg(10, 0)});
    ASSERT_EQ(mat__poly_calc_limits(poly), E_OK);
    EXPECT_EQ(poly[0].e.poly.ntop, 1);
    mat__poly_free(poly);

    mat_poly_struc *empty = nullptr;
    ASSERT_EQ(mat__poly_alloc(0, &empty, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__poly_calc_limits(empty), E_OK);
    // With no edges the box stays inverted, minimum MAXINT and maximum -MAXINT, and ytop stays
    // -MAXINT.
    expect_box(C_POLY_LIMITS(empty), MAXINT, MAXINT, -MAXINT, -MAXINT);
    EXPECT_EQ(empty[0].e.poly.ytop, -MAXINT);
    mat__poly_free(empty);
}

TEST(mat_poly_measure, area_signs_and_circles)
{
    // A clockwise square with y up, so the signed area is +100; reversing flips only the sign.
    mat_poly_struc *sq = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 10), fx_seg(10, 0)});
    double area = 0;
    ASSERT_EQ(mat__poly_area(sq, &area), E_OK);
    EXPECT_DOUBLE_EQ(area, 100);
    ASSERT_EQ(mat__poly_reverse(sq), E_OK);
    ASSERT_EQ(mat__poly_area(sq, &area), E_OK);
    EXPECT_DOUBLE_EQ(area, -100);
    double len = 0;
    ASSERT_EQ(mat__poly_circumference(sq, &len), E_OK);
    // The circumference, 40, does not depend on direction.
    EXPECT_DOUBLE_EQ(len, 40);
    mat__poly_free(sq);

    const double r = 1000, pi_r2 = M_PI * r * r;
    for (bool cw : {true, false}) {
        SCOPED_TRACE(cw);
        // A full circle of radius 1000 about the origin; the area sign follows the curve's
        // direction and the tolerance is relative, πr² times 1e-9.
        mat_poly_struc *c = fx_poly({fx_curve(-1000, 0, 0, 0, cw)});
        ASSERT_EQ(mat__poly_area(c, &area), E_OK);
        EXPECT_NEAR(area, cw ? pi_r2 : -pi_r2, pi_r2 * 1e-9);
        ASSERT_EQ(mat__poly_circumference(c, &len), E_OK);
        EXPECT_NEAR(len, 2 * M_PI * r, 1e-6);
        mat__poly_free(c);
    }

    /* half disc: a clockwise half circle over the top and the diameter back */
    mat_poly_struc *half = fx_poly({fx_curve(-100, 0, 0, 0, true), fx_seg(100, 0)});
    ASSERT_EQ(mat__poly_area(half, &area), E_OK);
    // π·100²/2 is about 15708: the half circle's whole area counts, closed by the diameter.
    EXPECT_NEAR(area, M_PI * 100 * 100 / 2, 1e-6);
    EXPECT_TRUE(C_POLY_ISLAND(half));
    mat__poly_free(half);
}

TEST(mat_poly_measure, direction_rules)
{
    /* one segment cannot be decided */
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__poly_alloc(0, &poly, __FILE__, __LINE__), E_OK);
    mat_cont_struc e = fx_record(fx_seg(0, 0));
    ASSERT_EQ(mat__poly_add_edges(&poly, &e, 1), E_OK);
    // A lone segment encloses nothing, so closing is refused and the polygon stays unchecked.
    EXPECT_EQ(mat__poly_close(poly), 20001);
    EXPECT_FALSE(C_POLY_CHECKED(poly));
    mat__poly_free(poly);

    /* a large clockwise arc and a shallow counter-clockwise one under it */
    poly = fx_poly({fx_curve(-100, 0, 0, 0, true), fx_curve(100, 0, 0, -1000, false)});
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(C_POLY_ISLAND(poly));
    mat__poly_free(poly);

    /* segment and curve: the curve's direction decides */
    poly = fx_poly({fx_seg(100, 0), fx_curve(-100, 0, 0, 0, false)});
    // Left from (100,0) to (-100,0), then counter-clockwise under the origin back: the lower half
    // disc run counter-clockwise, so no island.
    EXPECT_FALSE(C_POLY_ISLAND(poly));
    mat__poly_free(poly);
}

TEST(mat_poly_measure, edge_boxes_of_curves)
{
    // Each case gives start, centre and end; the box must hold every axis extreme the arc passes,
    // e.g. three quarters clockwise from (100,0) to (0,100) passes south and west, giving the full
    // -100..100 square.
    const struct {
        const char *id;
        fx_edge e;
        int xe, ye;
        int box[4];
    } cases[] = {
        {"vertical half up cw", fx_curve(0, -10, 0, 0, true), 0, 10, {-10, -10, 0, 10}},
        {"vertical half up ccw", fx_curve(0, -10, 0, 0, false), 0, 10, {0, -10, 10, 10}},
        {"vertical half down cw", fx_curve(0, 10, 0, 0, true), 0, -10, {0, -10, 10, 10}},
        {"quarter ccw", fx_curve(100, 0, 0, 0, false), 0, 100, {0, 0, 100, 100}},
        {"three quarters cw", fx_curve(100, 0, 0, 0, true), 0, 100, {-100, -100, 100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc r = fx_record(c.e);
        // fx_record leaves the end at zero, so the end is set here.
        r.e.curve.pe = {c.xe, c.ye};
        mat_limits_struc b;
        ASSERT_EQ(mat__poly_edge_limits(&r, 1, &b), E_OK);
        expect_box(b, c.box[0], c.box[1], c.box[2], c.box[3]);
    }
    mat_cont_struc lim;
    std::memset(&lim, 0, sizeof lim);
    C_SET_TYPE(&lim, MAT_CONT_TYPE_LIM);
    mat_limits_struc b;
    // A record of limits type, with a count of 0, is refused.
    EXPECT_EQ(mat__poly_edge_limits(&lim, 0, &b), 20001);
}

TEST(mat_poly_measure, curve_split_at_quarter_boundaries)
{
    // All arcs have radius 25, since 7, 24 and 25 form a right triangle; n is the piece count when
    // cut at each axis crossing, e.g. clockwise from (24,7) crosses at (25,0), (0,-25), (-25,0)
    // and (0,25) before (7,24): five pieces.
    const struct {
        const char *id;
        fx_edge e;
        int xe, ye;
        int n;
    } cases[] = {
        {"short arc above the centre", fx_curve(24, 7, 0, 0, false), 7, 24, 1},
        {"short arc across the x axis", fx_curve(24, -7, 0, 0, false), 24, 7, 2},
        {"half circle ccw from east", fx_curve(25, 0, 0, 0, false), -25, 0, 2},
        {"full circle", fx_curve(25, 0, 0, 0, true), 25, 0, 4},
        {"most of a circle cw", fx_curve(24, 7, 0, 0, true), 7, 24, 5},
        {"long ccw arc from the fourth quadrant", fx_curve(24, -7, 0, 0, false), 7, -24, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc r = fx_record(c.e);
        r.e.curve.pe = {c.xe, c.ye};
        mat_cont_struc pieces[MAX_FUNC_CURVES];
        int n = 0;
        ASSERT_EQ(mat__poly_curve_split(&r, pieces, &n), E_OK);
        ASSERT_EQ(n, c.n);
        // The full circle is checked only for its count of four.
        if (c.n == 4)
            continue;
        // Each piece must start where the previous one ended, and the last must end at the arc's
        // own end.
        for (int i = 1; i < n; i++)
            EXPECT_TRUE(PT_EQ_INT(pieces[i - 1].e.curve.pe, pieces[i].e.curve.ps));
        EXPECT_EQ(pieces[n - 1].e.curve.pe.x, c.xe);
        EXPECT_EQ(pieces[n - 1].e.curve.pe.y, c.ye);
    }
    /* the cut of the arc across the x axis lands on the axis */
    mat_cont_struc r = fx_record(fx_curve(24, -7, 0, 0, false));
    r.e.curve.pe = {24, 7};
    mat_cont_struc pieces[MAX_FUNC_CURVES];
    int n = 0;
    ASSERT_EQ(mat__poly_curve_split(&r, pieces, &n), E_OK);
    // (25,0) lies exactly on the circle, 25 from the centre.
    EXPECT_EQ(pieces[0].e.curve.pe.x, 25);
    EXPECT_EQ(pieces[0].e.curve.pe.y, 0);
}

TEST(mat_poly_measure, point_line_distance)
{
    // d is signed, positive left of the direction from ps to pe and negative right, and divided by
    // the segment's length, as the unit segment with (0,2) giving 2 shows; coincident ends give 0.
    const struct {
        const char *id;
        mat_point_struc ps, pe, pt;
        double d;
    } cases[] = {
        {"left of x axis", {0, 0}, {10, 0}, {5, 3}, 3},
        {"right of x axis", {0, 0}, {10, 0}, {5, -4}, -4},
        {"short segment divides by d", {0, 0}, {1, 0}, {0, 2}, 2},
        {"coincident ends", {7, 7}, {7, 7}, {0, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // d starts at -99 so a call that writes nothing fails the check.
        double d = -99;
        ASSERT_EQ(mat__poly_point_line_dist(&c.ps, &c.pe, &c.pt, &d), E_OK);
        EXPECT_DOUBLE_EQ(d, c.d);
    }
}

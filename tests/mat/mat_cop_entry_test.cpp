/* The contour engine over ready edges: edges to a contour, an edge against a
 * contour, the crossings of two segments, and the relation of two polygons. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"
#include "mat_pline_fixture.h"
#include "mat_poly_fixture.h"

namespace {

/* Clockwise square island. */
mat_poly_struc *entry_square(int x0, int y0, int side)
{
    // The corners run up the left side, across the top and down the right, so with y growing
    // upwards the walk is clockwise; entry_square(0, 0, 1000) gives (0, 0), (0, 1000), (1000,
    // 1000), (1000, 0).
    return fx_poly(fx_segs({{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}}));
}

} // namespace

// A header record among segment edges must make the whole call fail with MAT_CONT_STATUS_ARG,
// clear the result pointer and log the failed type check.
TEST(MatCopEntry, edges_with_a_header_record_are_refused)
{
    // The three segments close a triangle and are valid alone, so only the inserted header can
    // cause the refusal.
    std::vector<mat_cont_struc> edges = {pl_seg(0, 0, 0, 100), pl_seg(0, 100, 100, 100), pl_seg(100, 100, 0, 0)};
    mat_cont_struc hdr;
    std::memset(&hdr, 0, sizeof hdr);
    C_SET_TYPE(&hdr, MAT_CONT_TYPE_HDR);
    // Inserted at position 1, between the first and second edges, so the check has to look past
    // the first record.
    edges.insert(edges.begin() + 1, hdr);
    // A non-null start value proves that the call itself writes the null checked below.
    mat_cont_struc *res = (mat_cont_struc *)1234;
    log_capture cap;
    EXPECT_EQ(mat__cop_edges_to_cont(edges.data(), (int)edges.size(), &res), MAT_CONT_STATUS_ARG);
    EXPECT_EQ(res, nullptr);
    EXPECT_NE(g_log.find("C_TYPE(edge) == MAT_CONT_TYPE_SEG"), std::string::npos) << g_log;
}

/* Pairs of segments and the points where they meet, rounded and in doubles. */
TEST(MatCopEntry, segment_crossings)
{
    struct {
        const char *id;
        double a[4], b[4];
        std::vector<mat_dpoint_struc> want;
    } cases[] = {
        {"crossing", {0, 0, 100, 100}, {0, 100, 100, 0}, {{50, 50}}},
        {"crossing off the grid", {0, 0, 3, 1}, {0, 1, 3, 0}, {{1.5, 0.5}}},
        {"collinear overlap", {0, 0, 100, 0}, {150, 0, 40, 0}, {{40, 0}, {100, 0}}},
        {"vertical overlap", {7, 0, 7, 100}, {7, 50, 7, 300}, {{7, 50}, {7, 100}}},
        {"parallel apart", {0, 0, 100, 0}, {0, 10, 100, 10}, {}},
        {"apart", {0, 0, 10, 10}, {20, 0, 30, -10}, {}},
    };
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof ip);
    // The set is initialised once and reused by every case; the zeroed set further down shows that
    // a set which skipped this step is refused.
    ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A leftover point and a set tangent flag go in before each call, so the expected count
        // and the tangent of 0 prove that a call with its last argument 0 replaces the set instead
        // of adding to it.
        ASSERT_EQ(mat__int_add_point(&ip, 1, 1, 1, 1), E_OK);
        ip.tangent = 1;
        ASSERT_EQ(mat__cop_seg_seg_ip(c.a, c.b, &ip, 0), E_OK);
        ASSERT_EQ(ip.num, (int)c.want.size());
        EXPECT_EQ(ip.tangent, 0);
        std::vector<mat_dpoint_struc> got(ip.dpt, ip.dpt + ip.num);
        // The order of the points is not fixed, so both lists are compared sorted by x then y; the
        // collinear overlap of 0..100 and 40..150 on the x axis gives (40, 0) then (100, 0).
        std::sort(got.begin(), got.end(), [](auto p, auto q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_NEAR(got[k].x, c.want[k].x, 1e-6);
            EXPECT_NEAR(got[k].y, c.want[k].y, 1e-6);
        }
        for (int k = 0; k < ip.num; k++) {
            // Each integer point is its double rounded half up: the off-grid crossing (1.5, 0.5)
            // is stored as (2, 1).
            EXPECT_EQ(ip.pt[k].x, (int)(ip.dpt[k].x + 0.5));
            EXPECT_EQ(ip.pt[k].y, (int)(ip.dpt[k].y + 0.5));
        }
    }
    /* appending keeps what the set holds and grows it */
    const double a[4] = {0, 0, 100, 100}, b[4] = {0, 100, 100, 0};
    // One replacing call leaves one point and five appending calls add one each, giving 6, the
    // last of them (50, 50).
    ASSERT_EQ(mat__cop_seg_seg_ip(a, b, &ip, 0), E_OK);
    for (int i = 0; i < 5; i++)
        ASSERT_EQ(mat__cop_seg_seg_ip(a, b, &ip, 1), E_OK);
    EXPECT_EQ(ip.num, 6);
    EXPECT_EQ(ip.pt[5].x, 50);
    mat__int_free(&ip);

    mat_ip_struc bad;
    std::memset(&bad, 0, sizeof bad);
    log_capture cap;
    // The segments are valid here, so the zeroed set alone brings MAT_INT_STATUS_ARG; with a null
    // segment the same bad set gives MAT_COP_STATUS_ARG instead, so the segments are checked
    // first.
    EXPECT_EQ(mat__cop_seg_seg_ip(a, b, &bad, 0), MAT_INT_STATUS_ARG);
    EXPECT_EQ(mat__cop_seg_seg_ip(a, nullptr, &bad, 0), MAT_COP_STATUS_ARG);
}

/* An edge against a square and an L shape; an edge with both ends on the
 * outline is judged by its middle. */
TEST(MatCopEntry, edge_against_a_contour)
{
    mat_poly_struc *sq = entry_square(0, 0, 1000);
    // An L shape: the square with its upper right quarter, 500..1000 on both axes, cut away.
    mat_poly_struc *ell = fx_poly(fx_segs({{0, 0}, {0, 1000}, {500, 1000}, {500, 500}, {1000, 500}, {1000, 0}}));
    ASSERT_TRUE(sq && ell);
    // The same square inside a contour with a header, so the last case checks that a full contour
    // is accepted as well as a bare polygon.
    mat_cont_struc *sq_cont = fx_cont({entry_square(0, 0, 1000)});
    struct {
        const char *id;
        const mat_cont_struc *cont;
        mat_cont_struc edge;
        int want;
    } cases[] = {
        {"inside", sq, pl_seg(100, 100, 900, 200), BV_INSIDE},
        {"outside", sq, pl_seg(2000, 100, 2900, 200), BV_OUTSIDE},
        {"start on the outline, end inside", sq, pl_seg(0, 500, 500, 500), BV_INSIDE},
        {"start on the outline, end outside", sq, pl_seg(1000, 500, 1500, 500), BV_OUTSIDE},
        {"diagonal between corners", sq, pl_seg(0, 0, 1000, 1000), BV_INSIDE},
        {"along the outline", sq, pl_seg(0, 200, 0, 800), BV_BOUNDARY},
        {"across the notch", ell, pl_seg(500, 1000, 1000, 500), BV_OUTSIDE},
        {"contour with a header", sq_cont, pl_seg(100, 100, 900, 200), BV_INSIDE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Seeded with -1 so that a result which is never written fails the comparison.
        int bv = -1;
        // An end on the outline decides nothing, so the other end settles the case; with both ends
        // on it the middle does: the diagonal's middle (500, 500) is inside the square, while the
        // notch edge's middle (750, 750) lies in the cut-away quarter, outside the L.
        ASSERT_EQ(mat__cop_edge_in_cont(&c.edge, c.cont, &bv), E_OK);
        EXPECT_EQ(bv, c.want);
    }
    /* curves between two corners of the square, bulging in or out */
    struct {
        const char *id;
        mat_point_struc pc;
        bool cw;
        int want;
    } curves[] = {
        {"clockwise about the lower right", {1000, 0}, true, BV_INSIDE},
        {"counter-clockwise about the upper left", {0, 1000}, false, BV_INSIDE},
        {"the long way round", {1000, 0}, false, BV_OUTSIDE},
    };
    for (const auto &c : curves) {
        SCOPED_TRACE(c.id);
        mat_cont_struc curve;
        std::memset(&curve, 0, sizeof curve);
        C_SET_TYPE(&curve, MAT_CONT_TYPE_CURVE);
        curve.e.curve.ps = {0, 0};
        curve.e.curve.pe = {1000, 1000};
        // All three arcs run from (0, 0) to (1000, 1000) with radius 1000; clockwise about (1000,
        // 0) the middle is near (293, 707), counter-clockwise about (0, 1000) near (707, 293),
        // both inside, while counter-clockwise about (1000, 0) the arc swings below and right, its
        // middle near (1707, -707).
        curve.e.curve.pc = c.pc;
        curve.e.curve.flags = c.cw ? MAT_CURVE_CW : 0u;
        int bv = -1;
        ASSERT_EQ(mat__cop_edge_in_cont(&curve, sq, &bv), E_OK);
        EXPECT_EQ(bv, c.want);
    }
    int bv = -1;

    log_capture cap;
    mat_cont_struc hdr;
    std::memset(&hdr, 0, sizeof hdr);
    // A record whose type was never set is refused with MAT_COP_STATUS_ARG.
    EXPECT_EQ(mat__cop_edge_in_cont(&hdr, sq, &bv), MAT_COP_STATUS_ARG);
    mat__poly_free(sq);
    mat__poly_free(ell);
    mat__cont_free(sq_cont);
}

TEST(MatCopEntry, polygon_relation)
{
    mat_poly_struc *big = entry_square(0, 0, 1000);
    // A pentagon with its peak at (200, 400), well inside the big square.
    mat_poly_struc *small = fx_poly(fx_segs({{100, 100}, {100, 300}, {200, 400}, {300, 300}, {300, 100}}));
    mat_poly_struc *far = entry_square(5000, 0, 100);
    mat_poly_struc *notch_ell = fx_poly(fx_segs({{0, 0}, {0, 1000}, {500, 1000}, {500, 500}, {1000, 500}, {1000, 0}}));
    mat_poly_struc *in_notch = entry_square(600, 600, 300);
    ASSERT_TRUE(big && small && far && notch_ell && in_notch);
    struct {
        const char *id;
        const mat_poly_struc *p1, *p2;
        int want;
    } cases[] = {
        {"small in big", small, big, MAT_POLY_REL_1_IN_2},
        {"big holds small", big, small, MAT_POLY_REL_2_IN_1},
        {"boxes apart", big, far, MAT_POLY_REL_APART},
        {"in the notch, boxes overlap", notch_ell, in_notch, MAT_POLY_REL_APART},
        {"in the notch, the other way", in_notch, notch_ell, MAT_POLY_REL_APART},
    };
    // The order of the pair matters: small against big gives 1_IN_2 and the swapped pair 2_IN_1;
    // the square in the notch, 600..900, sits inside the L's box yet shares no area with it, so
    // both orders give APART.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int rel = -1;
        ASSERT_EQ(mat__poly_relation(c.p1, c.p2, &rel), E_OK);
        EXPECT_EQ(rel, c.want);
    }
    log_capture cap;
    mat_poly_struc unchecked[4];
    // Four records of far are copied and only the copy loses MAT_POLY_CHECKED, so far stays legal
    // for the frees below while the copy fails the legality check on the first polygon.
    std::memcpy(unchecked, far, sizeof unchecked);
    unchecked[0].e.poly.flags &= ~MAT_POLY_CHECKED;
    int rel = 0;
    EXPECT_EQ(mat__poly_relation(unchecked, big, &rel), MAT_POLY_STATUS_ARG);
    EXPECT_NE(g_log.find("(C_LEGAL_POLY(poly1))"), std::string::npos) << g_log;
    for (mat_poly_struc *p : {big, small, far, notch_ell, in_notch})
        mat__poly_free(p);
}

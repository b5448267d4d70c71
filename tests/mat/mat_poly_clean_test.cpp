/* Tests of the polygon clean-up (small segments, fold-backs), the thin test
 * and the needle and short-edge reports. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../gen/gen_report_capture.h"
#include "mat.h"
#include "mat_poly_fixture.h"

namespace
{

// Reads every edge's start through the segment view of the record, curves included, giving the
// polygon's vertices in order.
std::vector<std::pair<int, int>> starts(const mat_poly_struc *poly)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_point_struc &p = poly[MAT_CONT_POLY_HDR_NUM + i].e.seg.ps;
        v.push_back({p.x, p.y});
    }
    return v;
}

/* Every edge ends where the next one starts. */
bool joined(const mat_poly_struc *poly)
{
    int n = C_POLY_NEDGE(poly);
    // (i + 1) % n wraps the last edge back to the first, so the closing join is checked too.
    for (int i = 0; i < n; i++)
        if (!PT_EQ_INT(poly[MAT_CONT_POLY_HDR_NUM + i].e.seg.pe, poly[MAT_CONT_POLY_HDR_NUM + (i + 1) % n].e.seg.ps))
            return false;
    return true;
}

} // namespace

TEST(mat_poly_clean, small_segments_and_fold_backs_go_other_edges_stay)
{
    // in lists the starts before clean-up and out those expected after; e.g. 1-unit steps and a
    // 2-by-2 diagonal go while a 3-by-0 edge stays, and the fold-back (1000,0), (1000,-500),
    // (1000,-200) loses its far vertex.
    const struct {
        const char *id;
        std::vector<std::pair<int, int>> in, out;
    } cases[] = {
        {"1-unit step before a corner", {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 1}, {1000, 0}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 1}}},
        {"1-unit step after a corner", {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {999, 0}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}},
        {"2 by 2 step", {{0, 0}, {0, 1000}, {2, 1002}, {1000, 1000}, {1000, 0}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}},
        {"3 by 0 stays", {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {3, 0}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {3, 0}}},
        {"repeated vertex", {{0, 0}, {0, 1000}, {0, 1000}, {1000, 1000}, {1000, 0}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}},
        {"fold-back A B A'", {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {1000, -500}, {1000, -200}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {1000, -200}}},
        {"spike out and straight back", {{0, 0}, {0, 1000}, {500, 1000}, {500, 3000}, {500, 1000}, {1000, 1000},
                                         {1000, 0}},
         {{0, 0}, {0, 1000}, {500, 1000}, {1000, 1000}, {1000, 0}}},
        /* back along the edge but one unit off it, 5e8 units long: the
         * lengths differ by less than the tolerance though the legs cross */
        {"fold-back one unit off its line at a great length",
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {1000, -1000000000}, {1001, -500000000}},
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {1001, -500000000}}},
        {"collinear continuing stays", {{0, 0}, {0, 500}, {0, 1000}, {1000, 1000}, {1000, 0}},
         {{0, 0}, {0, 500}, {0, 1000}, {1000, 1000}, {1000, 0}}},
        {"only small segments", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *poly = fx_poly(fx_segs(c.in));
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(mat__poly_remove_small_segs(poly), E_OK);
        EXPECT_EQ(starts(poly), c.out);
        // Joins and limits are checked only when edges remain; a polygon of small segments only
        // ends with none.
        if (C_POLY_NEDGE(poly) > 0) {
            EXPECT_TRUE(joined(poly));
            // The expected box is grown from the kept starts, which bound a polygon of segments,
            // so the limits must be recomputed after removal rather than kept from the input.
            mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
            for (auto [x, y] : c.out) {
                mat_point_struc p = {x, y};
                mat__trans_limits_add_point(&box, &p);
            }
            const mat_limits_struc &l = C_POLY_LIMITS(poly);
            EXPECT_EQ(l.x_min, box.x_min);
            EXPECT_EQ(l.y_min, box.y_min);
            EXPECT_EQ(l.x_max, box.x_max);
            EXPECT_EQ(l.y_max, box.y_max);
        }
        mat__poly_free(poly);
    }
}

TEST(mat_poly_clean, a_curve_after_a_small_segment_keeps_its_ends_on_one_circle)
{
    // The segment (0,1000) to (1,1001) is about 1.4 long and goes; the following curve about
    // (1000,1000) takes over its start at (0,1000).
    mat_poly_struc *poly = fx_poly({fx_seg(0, 0), fx_seg(0, 1000), fx_curve(1, 1001, 1000, 1000, true),
                                    fx_seg(2000, 1000), fx_seg(2000, 0)});
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(mat__poly_remove_small_segs(poly), E_OK);
    ASSERT_EQ(C_POLY_NEDGE(poly), 4);
    const mat_cont_struc *c = &poly[MAT_CONT_POLY_HDR_NUM + 1];
    ASSERT_EQ(C_TYPE(c), MAT_CONT_TYPE_CURVE);
    EXPECT_EQ(c->e.curve.ps.x, 0);
    EXPECT_EQ(c->e.curve.ps.y, 1000);
    // Start and end radii must agree within 1, so the curve still lies on one circle after its
    // start moved; (0,1000) and the end (2000,1000) are both 1000 from the centre.
    double rs = std::hypot(c->e.curve.ps.x - c->e.curve.pc.x, c->e.curve.ps.y - c->e.curve.pc.y);
    double re = std::hypot(c->e.curve.pe.x - c->e.curve.pc.x, c->e.curve.pe.y - c->e.curve.pc.y);
    EXPECT_NEAR(rs, re, 1.0);
    EXPECT_TRUE(joined(poly));
    mat__poly_free(poly);
}

TEST(mat_poly_clean, a_repair_that_fails_half_way_leaves_the_polygon_as_it_was)
{
    mat_poly_struc *poly = fx_poly(fx_segs({{0, 0}, {0, 1}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    ASSERT_NE(poly, nullptr);
    /* a record that is no edge stops the repair after the compaction */
    C_SET_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + 3], MAT_CONT_TYPE_DEL);
    int nrec = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    std::vector<mat_cont_struc> before(poly, poly + nrec);
    {
        // The capture lives in its own block so the error report is taken and released before the
        // records are compared.
        report_capture cap;
        EXPECT_NE(mat__poly_remove_small_segs(poly), E_OK);
    }
    EXPECT_EQ(std::memcmp(before.data(), poly, sizeof(mat_cont_struc) * nrec), 0);
    mat__poly_free(poly);

    report_capture cap;
    // A null polygon is refused, and the report names the failed pointer check.
    EXPECT_EQ(mat__poly_remove_small_segs(nullptr), 20001);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR(poly))")) << cap.all();
}

TEST(mat_poly_clean, a_sliver_is_thin_a_square_is_not_and_tol_0_is_refused)
{
    const struct {
        const char *id;
        std::vector<std::pair<int, int>> pts;
        int tol;
        char thin;
    } cases[] = {
        {"1000 x 8", {{0, 0}, {0, 8}, {1000, 8}, {1000, 0}}, 10, 1},
        {"1000 x 8 on the other diagonal", {{0, 1000}, {8, 1000}, {1000, 8}, {992, 0}}, 10, 1},
        {"1000 x 30", {{0, 0}, {0, 30}, {1000, 30}, {1000, 0}}, 10, 0},
        {"square", {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, 10, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *poly = fx_poly(fx_segs(c.pts));
        // ok starts at 7, neither answer, so a call that does not write it fails the check.
        char ok = 7;
        EXPECT_EQ(mat__poly_is_thin(poly, c.tol, &ok), E_OK);
        EXPECT_EQ(ok, c.thin);
        mat__poly_free(poly);
    }
    mat_poly_struc *poly = fx_poly(fx_segs({{0, 0}, {0, 8}, {1000, 8}, {1000, 0}}));
    report_capture cap;
    char ok = 0;
    // tol must be above 0; 0 is refused with a report naming that check.
    EXPECT_EQ(mat__poly_is_thin(poly, 0, &ok), 20001);
    EXPECT_TRUE(cap.has("INTERNAL|(tol > 0)")) << cap.all();
    mat__poly_free(poly);
}

TEST(mat_poly_clean, needle_tips_are_reported_triangles_never)
{
    /* a square with a spike 2 units wide and 4000 long on its top */
    mat_poly_struc *spike =
        fx_poly(fx_segs({{0, 0}, {0, 1000}, {500, 1000}, {500, 5000}, {502, 5000}, {502, 1000}, {1000, 1000}, {1000, 0}}));
    ASSERT_NE(spike, nullptr);
    mat_cont_viol_list list = {};
    // One mark, a point at (501,5000), the middle of the spike's 2-unit top edge.
    ASSERT_EQ(mat__poly_find_needles(spike, 0, 200, 2, &list), E_OK);
    ASSERT_EQ(list.num, 1);
    EXPECT_EQ(list.items[0].type, 7);
    EXPECT_EQ(list.items[0].mark.type, MAT_SHAPE_POINT);
    EXPECT_EQ(list.items[0].mark.s.point.x, 501);
    EXPECT_EQ(list.items[0].mark.s.point.y, 5000);
    int code = -1;
    // Edge 3, the spike's top, gets code 3; edge 0, a side of the square, gets 0.
    EXPECT_EQ(mat__poly_edge_needle(spike, 3, 200, 2, &code), E_OK);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(mat__poly_edge_needle(spike, 0, 200, 2, &code), E_OK);
    EXPECT_EQ(code, 0);
    mat__poly_free(spike);

    /* a sliver triangle whose short edge would be a tip */
    mat_poly_struc *tri = fx_poly(fx_segs({{0, 0}, {5000, 1}, {5000, -1}}));
    ASSERT_NE(tri, nullptr);
    // The triangle's short edge gets a nonzero code on its own, yet find_needles adds nothing for
    // it, so the count is compared with its value before.
    EXPECT_EQ(mat__poly_edge_needle(tri, 1, 200, 2, &code), E_OK);
    EXPECT_NE(code, 0);
    int before = list.num;
    EXPECT_EQ(mat__poly_find_needles(tri, 0, 200, 2, &list), E_OK);
    EXPECT_EQ(list.num, before);
    mat__poly_free(tri);
    // The items belong to the caller and are freed with GEN_FREE; the same list served both
    // polygons.
    GEN_FREE(list.items);
}

TEST(mat_poly_clean, short_edges_are_reported_at_their_middle_and_stop_first_reports_one)
{
    /* a 40-unit segment, and a half circle of radius 20 whose chord is 40 and
     * whose arc is 62 */
    mat_poly_struc *poly = fx_poly({fx_seg(0, 0), fx_seg(0, 1000), fx_seg(40, 1000), fx_seg(1000, 1000),
                                    fx_curve(1000, 40, 1000, 20, true), fx_seg(1000, 0)});
    ASSERT_NE(poly, nullptr);
    mat_cont_viol_list list = {};
    // At limit 50 only the 40-unit segment is short, marked at its middle (20,1000): the half
    // circle is measured by its arc, 62, not its chord, 40.
    ASSERT_EQ(mat__poly_find_short_edges(poly, 0, 50, &list), E_OK);
    ASSERT_EQ(list.num, 1);
    EXPECT_EQ(list.items[0].type, 8);
    EXPECT_EQ(list.items[0].mark.s.point.x, 20);
    EXPECT_EQ(list.items[0].mark.s.point.y, 1000);
    // num is reset so the items array is reused without freeing it.
    list.num = 0;
    // Limit 63 takes the arc too; its mark (1000,20) is the middle of its chord, not a point on
    // the arc.
    ASSERT_EQ(mat__poly_find_short_edges(poly, 0, 63, &list), E_OK);
    ASSERT_EQ(list.num, 2);
    EXPECT_EQ(list.items[1].mark.s.point.x, 1000);
    EXPECT_EQ(list.items[1].mark.s.point.y, 20);
    list.num = 0;
    // With stop-first set only one edge is reported, though every edge is under 1000000.
    ASSERT_EQ(mat__poly_find_short_edges(poly, 1, 1000000, &list), E_OK);
    EXPECT_EQ(list.num, 1);
    GEN_FREE(list.items);

    int len = 0;
    EXPECT_EQ(mat__poly_edge_length(&poly[MAT_CONT_POLY_HDR_NUM + 4], &len), E_OK);
    // π·20, about 62.83, comes back as 62, so the length is truncated, not rounded.
    EXPECT_EQ(len, 62);
    mat_cont_struc hdr = poly[0];
    report_capture cap;
    // A header record is refused with 20001 but, unlike the null polygon, without an INTERNAL
    // report.
    EXPECT_EQ(mat__poly_edge_length(&hdr, &len), 20001);
    EXPECT_FALSE(cap.has("INTERNAL")) << cap.all();
    mat__poly_free(poly);
}

TEST(mat_poly_clean, the_violation_list_grows_past_its_room)
{
    mat_cont_viol_list list = {};
    // 100 points outgrow the first allocation, so alloc must grow with earlier items kept; the
    // last still holds (99,-99).
    for (int i = 0; i < 100; i++) {
        mat_point_struc p = {i, -i};
        ASSERT_EQ(mat__cont_violation_add_point(&list, 8, &p), E_OK);
    }
    ASSERT_EQ(list.num, 100);
    EXPECT_GT(list.alloc, 100);
    EXPECT_EQ(list.items[99].mark.s.point.y, -99);
    GEN_FREE(list.items);
}

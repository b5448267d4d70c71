/* Tests of the indexed polygon and the self-crossing search over it. */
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

/* A regular polygon of n segments. */
mat_poly_struc *regular(int n, int r)
{
    // Collects one segment per vertex; fx_poly then closes them into a polygon.
    std::vector<fx_edge> e;
    for (int i = 0; i < n; i++) {
        // The angle falls as i grows, so the vertices run clockwise; with n = 4 and r = 100 the
        // rounded vertices are (100,0), (0,-100), (-100,0), (0,100).
        double a = -2 * M_PI * i / n;
        e.push_back(fx_seg((int)std::lround(r * std::cos(a)), (int)std::lround(r * std::sin(a))));
    }
    return fx_poly(e);
}

// The outcome of one self-crossing search: the status returned, the count written and the crossing
// points copied out of the array the search hands back.
struct crossing_run {
    int status;
    int num;
    std::vector<mat_point_struc> pts;
};

crossing_run crossings(mat_poly_struc *poly, int flag)
{
    crossing_run r;
    // Seeded with a non-null address that no result array could have, so the check below can tell
    // whether the search wrote null into the out pointer when it found nothing.
    mat_point_struc *pts = (mat_point_struc *)&r; /* must be overwritten */
    // -1 is not a valid count, so a search that leaves the count unwritten shows up in the
    // assertions on num.
    r.num = -1;
    r.status = mat__poly_self_crossings(poly, flag, &pts, &r.num);
    if (r.status == E_OK && r.num > 0) {
        // The points are copied into the vector before GEN_FREE releases the array, so callers of
        // this wrapper own nothing they must free.
        r.pts.assign(pts, pts + r.num);
        GEN_FREE(pts);
    } else if (r.status == E_OK && pts != nullptr) {
        // A success that reports no crossings but leaves a non-null array becomes status -1, which
        // fails every assertion expecting E_OK.
        r.status = -1; /* no crossings must leave a null array */
    }
    return r;
}

} // namespace

TEST(mat_dipoly, figure_eight_crosses_once_at_the_centre_and_a_square_not_at_all)
{
    // The two diagonals (0,0)-(1000,1000) and (1000,0)-(0,1000) cross once, at (500,500); the
    // vertical sides cross nothing.
    mat_poly_struc *eight = fx_poly(fx_segs({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}));
    ASSERT_NE(eight, nullptr);
    // With only one crossing, stopping at the first (flag 1) and searching on (flag 0) must give
    // the same single point.
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        crossing_run r = crossings(eight, flag);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 1);
        EXPECT_EQ(r.pts[0].x, 500);
        EXPECT_EQ(r.pts[0].y, 500);
    }
    int num = -1;
    // A null points argument asks for the count alone.
    EXPECT_EQ(mat__poly_self_crossings(eight, 0, nullptr, &num), E_OK);
    EXPECT_EQ(num, 1);
    mat__poly_free(eight);

    // A convex square has no crossing, so the count is 0 and the wrapper checks that the array was
    // left null.
    mat_poly_struc *square = fx_poly(fx_segs({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    crossing_run r = crossings(square, 0);
    EXPECT_EQ(r.status, E_OK);
    EXPECT_EQ(r.num, 0);
    mat__poly_free(square);
}

TEST(mat_dipoly, the_stop_flag_ends_the_search_at_the_first_crossing)
{
    /* a double figure-eight: two crossings */
    mat_poly_struc *poly =
        fx_poly(fx_segs({{0, 0}, {1000, 1000}, {2000, 0}, {3000, 1000}, {3000, 0}, {2000, 1000}, {1000, 0}, {0, 1000}}));
    ASSERT_NE(poly, nullptr);
    crossing_run all = crossings(poly, 0);
    crossing_run first = crossings(poly, 1);
    ASSERT_EQ(all.status, E_OK);
    ASSERT_EQ(first.status, E_OK);
    // At least two crossings, one in each loop of the double eight; the full search may list more.
    EXPECT_GE(all.num, 2);
    ASSERT_EQ(first.num, 1);
    // The stopping search must return the crossing the full search lists first, not just any of
    // them.
    EXPECT_EQ(first.pts[0].x, all.pts[0].x);
    EXPECT_EQ(first.pts[0].y, all.pts[0].y);
    mat__poly_free(poly);
}

TEST(mat_dipoly, neighbours_folding_back_cross_only_farther_than_9_5_units_from_their_vertex)
{
    /* the second edge runs back along the first by 50 units, or by 5; the third
     * edge starts on the first edge, which touches it in both cases */
    const struct {
        int back;
        int expect;
    } cases[] = {{50, 2}, {5, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.back);
        mat_poly_struc *poly = fx_poly(fx_segs({{0, 0}, {100, 0}, {100 - c.back, 0}, {0, 100}}));
        ASSERT_NE(poly, nullptr);
        crossing_run r = crossings(poly, 0);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, c.expect);
        for (const mat_point_struc &p : r.pts) {
            // Both the overlap and the touch are reported where the second edge ends, (100 - back,
            // 0).
            EXPECT_EQ(p.x, 100 - c.back);
            EXPECT_EQ(p.y, 0);
        }
        mat__poly_free(poly);
    }
}

TEST(mat_dipoly, above_10_edges_an_index_is_built_and_below_queries_leave_the_list)
{
    // 10 edges stays without an index and 11 gets one, so the two runs straddle the threshold.
    for (int n : {10, 11}) {
        SCOPED_TRACE(n);
        mat_poly_struc *poly = regular(n, 100000);
        ASSERT_NE(poly, nullptr);
        mat_dipoly_struc dp;
        mat__dipoly_init(&dp);
        ASSERT_EQ(mat__dipoly_set(&dp, poly), E_OK);
        EXPECT_EQ(dp.nedge, n);
        if (n == 11) {
            EXPECT_NE(dp.ind_id, 0);
            // A box around the 11-gon's vertex (100000, 0), for which the index must return edges.
            mat_limits_struc box = {90000, -1000, 110000, 1000};
            ASSERT_EQ(mat__dipoly_query_box(&dp, &box), E_OK);
            EXPECT_GT(dp.ind_list.num, 0);
        } else {
            EXPECT_EQ(dp.ind_id, 0);
            // A one-entry list on the stack is planted in ind_list; without an index neither the
            // query nor the remove may touch it, as the pointer and count checks below confirm.
            int marker[1] = {7};
            dp.ind_list.ind = marker;
            dp.ind_list.num = 1;
            mat_limits_struc box = {-1000, -1000, 1000, 1000};
            EXPECT_EQ(mat__dipoly_query_box(&dp, &box), E_OK);
            EXPECT_EQ(mat__dipoly_remove(&dp, 3), E_OK);
            EXPECT_EQ(dp.ind_list.ind, marker);
            EXPECT_EQ(dp.ind_list.num, 1);
            // The planted list is cleared before the free so the structure no longer points at the
            // stack array.
            dp.ind_list.ind = nullptr;
            dp.ind_list.num = 0;
        }
        EXPECT_EQ(mat__dipoly_free(&dp), E_OK);
        EXPECT_EQ(dp.edge, nullptr);
        mat__poly_free(poly);
    }
}

TEST(mat_dipoly, lengths_run_along_the_outline_and_a_full_circle_of_radius_1000_is_6283)
{
    mat_cont_struc *circle = nullptr;
    mat_circle_struc c = {{5000, -7000}, 1000};
    ASSERT_EQ(mat__cont_circle_to_cont(&c, &circle), E_OK);
    mat_dipoly_struc dp;
    mat__dipoly_init(&dp);
    ASSERT_EQ(mat__dipoly_set(&dp, circle), E_OK);
    ASSERT_EQ(dp.nedge, 1);
    EXPECT_EQ(dp.edge[0].type, MAT_SHAPE_CURVE);
    // 2 * pi * 1000 = 6283.19, stored as the integer 6283, and the outline length is that one
    // edge.
    EXPECT_EQ(dp.edge[0].length, 6283);
    EXPECT_DOUBLE_EQ(dp.length, 6283);
    mat_shape_struc s;
    ASSERT_EQ(mat__dipoly_edge_to_shape(&dp.edge[0], &s), E_OK);
    EXPECT_EQ(s.type, MAT_SHAPE_CURVE);
    EXPECT_EQ(s.s.curve.pc.x, 5000);
    // The curve starts 1000 left of the centre's x of 5000.
    EXPECT_EQ(s.s.curve.ps.x, 4000);
    mat__dipoly_free(&dp);
    mat__poly_free(circle);

    mat_poly_struc *rect = fx_poly(fx_segs({{0, 0}, {0, 300}, {400, 300}, {400, 0}}));
    mat__dipoly_init(&dp);
    ASSERT_EQ(mat__dipoly_set(&dp, rect), E_OK);
    // Sides of 300, 400, 300 and 400 give start lengths as running sums 0, 300, 700, 1000 and a
    // total of 1400.
    const double starts[] = {0, 300, 700, 1000};
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(dp.edge[i].start_len, starts[i]) << i;
    EXPECT_DOUBLE_EQ(dp.length, 1400);
    mat__dipoly_free(&dp);
    mat__poly_free(rect);
}

TEST(mat_dipoly, edges_across_the_coordinate_range_keep_their_whole_length)
{
    /* sides of 4e9 units and a diagonal of 5.66e9, past what an int holds */
    mat_poly_struc *square = fx_poly(fx_segs(
        {{-2000000000, -2000000000}, {-2000000000, 2000000000}, {2000000000, 2000000000}, {2000000000, -2000000000}}));
    mat_poly_struc *wedge =
        fx_poly(fx_segs({{-2000000000, -2000000000}, {2000000000, 2000000000}, {2000000000, -2000000000}}));
    // Lengths are 64-bit: 4e9 is above INT_MAX (2147483647), and the diagonal is 4e9 * sqrt(2) =
    // 5656854249.49, stored as 5656854249.
    const struct {
        mat_poly_struc *poly;
        std::vector<int64_t> lengths;
    } cases[] = {
        {square, {4000000000LL, 4000000000LL, 4000000000LL, 4000000000LL}},
        {wedge, {5656854249LL, 4000000000LL, 4000000000LL}},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.poly, nullptr);
        mat_dipoly_struc dp;
        mat__dipoly_init(&dp);
        ASSERT_EQ(mat__dipoly_set(&dp, c.poly), E_OK);
        ASSERT_EQ(dp.nedge, (int)c.lengths.size());
        double sum = 0;
        for (int i = 0; i < dp.nedge; i++) {
            EXPECT_EQ(dp.edge[i].length, c.lengths[i]) << i;
            // Each start length is the sum of the lengths before it, accumulated in double as the
            // structure holds it.
            EXPECT_DOUBLE_EQ(dp.edge[i].start_len, sum) << i;
            sum += (double)c.lengths[i];
        }
        EXPECT_DOUBLE_EQ(dp.length, sum);
        mat__dipoly_free(&dp);
        mat__poly_free(c.poly);
    }
}

TEST(mat_dipoly, a_set_with_a_wrong_magic_is_refused_when_the_first_crossing_is_stored)
{
    mat_poly_struc *eight = fx_poly(fx_segs({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}));
    mat_dipoly_struc dp;
    mat__dipoly_init(&dp);
    ASSERT_EQ(mat__dipoly_set(&dp, eight), E_OK);
    mat_ip_struc ip = {};
    ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
    // A magic other than IP_MAGIC makes the crossing search refuse the set with 16001 and report
    // the failed check.
    ip.magic = 1;
    {
        report_capture cap;
        EXPECT_EQ(mat__dipoly_crossings(&dp, 0, &ip), 16001);
        EXPECT_TRUE(cap.has("INTERNAL|(ip->magic == IP_MAGIC)")) << cap.all();
    }
    // With the magic restored, the same set, initialised with room 2, collects the single
    // crossing.
    ip.magic = IP_MAGIC;
    /* the set grows past its room */
    ASSERT_EQ(mat__dipoly_crossings(&dp, 0, &ip), E_OK);
    EXPECT_EQ(ip.num, 1);
    mat__int_free(&ip);
    mat__dipoly_free(&dp);
    mat__poly_free(eight);

    report_capture cap;
    // dp, freed above, is reused: setting a null polygon is refused with 669000 and an internal
    // report.
    EXPECT_EQ(mat__dipoly_set(&dp, nullptr), 669000);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR( poly ))")) << cap.all();
}

/* The crossings of every pair of edges, without the index. */
static std::vector<std::pair<int, int>> all_pairs(mat_dipoly_struc *dp)
{
    // Brute force over every pair of edges, with no index; the points are sorted so the result
    // compares with the indexed search as one sorted list.
    std::vector<std::pair<int, int>> pts;
    mat_ip_struc ip = {};
    mat__int_init(&ip, 4);
    int n = dp->nedge;
    for (int a = 0; a < n - 1; a++)
        for (int b = a + 1; b < n; b++) {
            mat__dipoly_edge_int(&dp->edge[a], &dp->edge[b], &ip, 0);
            for (int k = 0; k < ip.num; k++) {
                int end = 0;
                // The comma operator runs mat__dipoly_is_end first and then tests its output:
                // between neighbours a hit at an end of edge a is their shared vertex, not a
                // crossing.
                if (b == a + 1 && (mat__dipoly_is_end(&dp->edge[a], &ip.dpt[k], &end), end))
                    continue;
                // The first and last edges also share a vertex, where the polygon closes; hits at
                // an end of the last edge are skipped there.
                if (a == 0 && b == n - 1 && (mat__dipoly_is_end(&dp->edge[b], &ip.dpt[k], &end), end))
                    continue;
                pts.push_back({ip.pt[k].x, ip.pt[k].y});
            }
        }
    mat__int_free(&ip);
    std::sort(pts.begin(), pts.end());
    return pts;
}

TEST(mat_dipoly, on_random_polygons_the_index_finds_what_all_pairs_find)
{
    // A fixed seed gives the same random polygons on every run.
    std::mt19937 rng(20261213);
    // Every size is above 10 edges, so each run goes through the index.
    for (int n : {11, 12, 40, 300, 2000}) {
        SCOPED_TRACE(n);
        std::uniform_int_distribution<int> step(-40000, 40000);
        std::vector<fx_edge> e;
        int x = 0, y = 0;
        for (int i = 0; i < n; i++) {
            // One edge in seven (i = 3, 10, 17, ...) is a curve; the rest are segments.
            if (i % 7 == 3) {
                /* a curve bulging from its chord to the next point */
                int nx = x + step(rng), ny = y + step(rng);
                // The centre is offset from the chord's midpoint by the chord turned a quarter: a
                // chord from (0,0) to (100,0) gives centre (50,-100). nx and ny only place the
                // centre; the next vertex comes from the steps below.
                int cx = (x + nx) / 2 + (ny - y), cy = (y + ny) / 2 - (nx - x);
                e.push_back(fx_curve(x, y, cx, cy, i % 2 == 0));
            } else {
                e.push_back(fx_seg(x, y));
            }
            x += step(rng);
            y += step(rng);
        }
        mat_poly_struc *poly = fx_poly(e);
        ASSERT_NE(poly, nullptr);
        mat_dipoly_struc dp;
        mat__dipoly_init(&dp);
        ASSERT_EQ(mat__dipoly_set(&dp, poly), E_OK);
        EXPECT_NE(dp.ind_id, 0);
        mat_ip_struc ip = {};
        ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
        ASSERT_EQ(mat__dipoly_crossings(&dp, 0, &ip), E_OK);
        std::vector<std::pair<int, int>> found;
        for (int k = 0; k < ip.num; k++)
            found.push_back({ip.pt[k].x, ip.pt[k].y});
        std::sort(found.begin(), found.end());
        std::vector<std::pair<int, int>> expect = all_pairs(&dp);
        // The larger polygons must have crossings, so the equality below is not met by two empty
        // lists.
        if (n >= 300) {
            EXPECT_GT(expect.size(), 0u);
        }
        // The indexed search and the brute force must find exactly the same points, repeats
        // included.
        EXPECT_EQ(found, expect);
        mat__int_free(&ip);
        mat__dipoly_free(&dp);
        mat__poly_free(poly);
    }
}

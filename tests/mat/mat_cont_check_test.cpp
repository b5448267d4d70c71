/* Tests of the contour checks and measures nothing in the viewer calls yet:
 * the convex hull and the violation check. */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "mat.h"
#include "mat_counting_heap.h"
#include "mat_poly_fixture.h"

namespace
{

using pts_t = std::vector<std::pair<int, int>>;

mat_poly_struc *square(int x, int y, int s)
{
    return fx_poly(fx_segs({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}));
}

mat_poly_struc *hole_square(int x, int y, int s)
{
    return fx_poly(fx_segs({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}));
}

struct viol_result {
    int st = -1;
    std::vector<int> types;
    std::vector<mat_shape_struc> marks;
    bool null_arrays = false;
};

// Runs mat__cont_violations on one contour with the given stop flag and four further values,
// passing 0 as its seventh argument. It copies the n reported types and markers into vectors and
// frees both output arrays, so each case needs only the returned struct.
viol_result check(const mat_cont_struc *cont, int stop, int b, int c, int d, int e)
{
    viol_result r;
    int n = -1;
    // Both outputs start as the non-null value 1, so a null in either array afterwards can only
    // have been written by the call.
    int *t = reinterpret_cast<int *>(1);
    mat_shape_struc *m = reinterpret_cast<mat_shape_struc *>(1);
    r.st = mat__cont_violations(cont, stop, b, c, d, e, 0, &n, &t, &m);
    r.null_arrays = t == nullptr && m == nullptr;
    // The count and arrays are read only on E_OK; a failing call contributes no entries.
    for (int k = 0; r.st == E_OK && k < n; k++) {
        r.types.push_back(t[k]);
        r.marks.push_back(m[k]);
    }
    if (L_PTR(t))
        GEN_FREE(t);
    if (L_PTR(m))
        GEN_FREE(m);
    return r;
}

} // namespace

// The expected hull starts at the leftmost vertex with the largest y and runs counter-clockwise,
// e.g. square with centre: (0,10), (0,0), (10,0), (10,10), with (5,5) left out. A single point
// comes back twice and collinear or repeated points are dropped.
TEST(mat_cont_hull, hull_vertices_counter_clockwise_from_leftmost_top)
{
    const struct {
        const char *id;
        pts_t in, out;
    } cases[] = {
        {"one point listed twice", {{0, 0}}, {{0, 0}, {0, 0}}},
        {"two points", {{0, 0}, {5, 0}}, {{0, 0}, {5, 0}}},
        {"collinear middle dropped", {{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"square with centre", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        {"repeated point once", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, {{0, 10}, {0, 0}, {10, 0}}},
        {"point on an edge dropped", {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}},
         {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_point_struc> in;
        for (auto [x, y] : c.in)
            in.push_back({x, y});
        // The untouched copy lets the memcmp below show that the hull never reorders or rewrites
        // the caller's points.
        std::vector<mat_point_struc> keep = in;
        mat_point_struc *out = nullptr;
        int n = -1;
        ASSERT_EQ(mat__cont_convex_hull(in.data(), (int)in.size(), &out, &n), E_OK);
        pts_t got;
        for (int k = 0; k < n; k++)
            got.push_back({out[k].x, out[k].y});
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(std::memcmp(keep.data(), in.data(), sizeof(mat_point_struc) * in.size()), 0);
        GEN_FREE(out);
    }
}

TEST(mat_cont_hull, bad_arguments_and_failed_allocations)
{
    mat_point_struc p[2] = {{0, 0}, {1, 1}};
    mat_point_struc *out = nullptr;
    int n = 0;
    // A zero count, a null input array or a null output pointer each give 19001.
    EXPECT_EQ(mat__cont_convex_hull(p, 0, &out, &n), 19001);
    EXPECT_EQ(mat__cont_convex_hull(nullptr, 2, &out, &n), 19001);
    EXPECT_EQ(mat__cont_convex_hull(p, 2, nullptr, &n), 19001);
    // The block count taken here must come back after every refused run, so a failed hull leaks
    // nothing.
    int before = blocks_in_use();
    for (int grant = 0; grant < 2; grant++) {
        SCOPED_TRACE(grant);
        // For both grant values 0 and 1 the hull must report 19002.
        EXPECT_EQ(with_counting_heap(grant, [&] { return mat__cont_convex_hull(p, 2, &out, &n); }), 19002);
        EXPECT_EQ(blocks_in_use(), before);
    }
}

// Case names pair the expected codes: 1 crossing, 2 island inside an island, 3 hole outside any
// island, 4 small polygon, 7 narrow spot, 8 short edge.
TEST(mat_cont_viol, violations_by_case)
{
    /* crosses itself at (5, 5) and (15, 5) */
    auto twice = [] { return fx_poly(fx_segs({{0, 0}, {0, 10}, {10, 0}, {20, 10}, {20, 0}, {10, 10}})); };
    // A 1000 by 1000 square with a spike 2 wide and 4000 tall on top. With d 200 the spike is a
    // narrow spot, and with e 5 its 2-long top edge is a short edge.
    auto spike = [] {
        return fx_poly(fx_segs({{0, 0}, {0, 1000}, {500, 1000}, {500, 5000}, {502, 5000}, {502, 1000}, {1000, 1000},
                                {1000, 0}}));
    };
    // The five ints are passed to check unchanged. With b 10, mode c 2 flags a 10 by 10 square
    // (area 100) but not a 1 by 101 strip (area 101). Mode 0 flags a 10 by 500 strip for one short
    // side, while mode 1 does not.
    const struct {
        const char *id;
        std::vector<mat_poly_struc *> polys;
        int stop, b, c, d, e;
        std::vector<int> types;
    } cases[] = {
        {"clean island", {square(0, 0, 100)}, 0, 10, 0, 10, 10, {}},
        {"lone hole", {hole_square(10, 20, 30)}, 0, 0, 0, 0, 0, {3}},
        {"stop at first crossing, later polygons unexamined", {twice(), hole_square(100, 100, 5)}, 1, 0, 0, 0, 0, {1}},
        {"all crossings without stop", {twice()}, 0, 0, 0, 0, 0, {1, 1}},
        {"mode 2 area 100 is small", {square(0, 0, 10)}, 0, 10, 2, 0, 0, {4}},
        {"mode 2 area 101 is not", {fx_poly(fx_segs({{0, 0}, {0, 101}, {1, 101}, {1, 0}}))}, 0, 10, 2, 0, 0, {}},
        {"mode 0 one side small", {fx_poly(fx_segs({{0, 0}, {0, 500}, {10, 500}, {10, 0}}))}, 0, 10, 0, 0, 0, {4}},
        {"mode 1 needs both sides", {fx_poly(fx_segs({{0, 0}, {0, 500}, {10, 500}, {10, 0}}))}, 0, 10, 1, 0, 0, {}},
        {"narrow spot and short edge", {spike()}, 0, 0, 0, 200, 5, {7, 8}},
        {"narrow and short switched off", {spike()}, 0, 0, 0, 0, 0, {}},
        {"hole outside its island", {square(0, 0, 100), hole_square(200, 0, 50)}, 0, 0, 0, 0, 0, {3}},
        {"island inside a hole of nothing", {square(0, 0, 100), square(10, 10, 20)}, 0, 0, 0, 0, 0, {2}},
        {"island with its hole", {square(0, 0, 100), hole_square(10, 10, 20)}, 0, 0, 0, 0, 0, {}},
        {"polygons crossing each other", {square(0, 0, 100), hole_square(50, 50, 100)}, 1, 0, 0, 0, 0, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        for (mat_poly_struc *p : c.polys)
            ASSERT_NE(p, nullptr);
        mat_cont_struc *cont = fx_cont(c.polys);
        ASSERT_NE(cont, nullptr);
        viol_result r = check(cont, c.stop, c.b, c.c, c.d, c.e);
        EXPECT_EQ(r.st, E_OK);
        EXPECT_EQ(r.types, c.types);
        // Both output arrays must be null exactly when no violation is listed.
        EXPECT_EQ(r.null_arrays, c.types.empty());
        mat__cont_free(cont);
    }
}

// A hole outside any island is marked by its bounding box: corner (10,20), width and height 30.
// Each self-crossing is marked by a point at the crossing.
TEST(mat_cont_viol, markers_are_points_and_boxes)
{
    mat_cont_struc *cont = fx_cont({hole_square(10, 20, 30)});
    viol_result r = check(cont, 0, 0, 0, 0, 0);
    ASSERT_EQ(r.types, std::vector<int>{3});
    EXPECT_EQ(r.marks[0].type, MAT_SHAPE_RECT);
    EXPECT_EQ(r.marks[0].s.rect.pll.x, 10);
    EXPECT_EQ(r.marks[0].s.rect.pll.y, 20);
    EXPECT_EQ(r.marks[0].s.rect.w, 30);
    EXPECT_EQ(r.marks[0].s.rect.h, 30);
    mat__cont_free(cont);

    cont = fx_cont({fx_poly(fx_segs({{0, 0}, {0, 10}, {10, 0}, {20, 10}, {20, 0}, {10, 10}}))});
    r = check(cont, 0, 0, 0, 0, 0);
    ASSERT_EQ(r.types.size(), 2u);
    std::vector<std::pair<int, int>> at;
    for (const auto &m : r.marks) {
        EXPECT_EQ(m.type, MAT_SHAPE_POINT);
        at.push_back({m.s.point.x, m.s.point.y});
    }
    // Sorting makes the comparison independent of the order in which the two crossings are
    // reported.
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{5, 5}, {15, 5}}));
    mat__cont_free(cont);
}

// Grant values 0 to 11 cover runs with different numbers of allocations allowed. Any run that
// reports E_OK must still list the hole, and every run must return the heap to its starting block
// count.
TEST(mat_cont_viol, failed_allocation_is_never_a_clean_result)
{
    mat_cont_struc *cont = fx_cont({hole_square(10, 20, 30)});
    ASSERT_NE(cont, nullptr);
    int before = blocks_in_use();
    for (int grant = 0; grant < 12; grant++) {
        SCOPED_TRACE(grant);
        viol_result r;
        int st = with_counting_heap(grant, [&] {
            r = check(cont, 0, 0, 0, 0, 0);
            return r.st;
        });
        /* a refused request is a failure status, never a clean result */
        if (st == E_OK) {
            EXPECT_EQ(r.types, std::vector<int>{3});
        }
        EXPECT_EQ(blocks_in_use(), before);
    }
    mat__cont_free(cont);
}

TEST(mat_cont_viol, bad_arguments)
{
    int n = 0, *t = nullptr;
    mat_shape_struc *m = nullptr;
    // A null contour, a null count pointer or a null marker pointer each give 19001. A null count
    // output to mat__cont_cross_points does too.
    EXPECT_EQ(mat__cont_violations(nullptr, 0, 0, 0, 0, 0, 0, &n, &t, &m), 19001);
    mat_cont_struc *cont = fx_cont({square(0, 0, 10)});
    EXPECT_EQ(mat__cont_violations(cont, 0, 0, 0, 0, 0, 0, nullptr, &t, &m), 19001);
    EXPECT_EQ(mat__cont_violations(cont, 0, 0, 0, 0, 0, 0, &n, &t, nullptr), 19001);
    mat_point_struc *pts = nullptr;
    EXPECT_EQ(mat__cont_cross_points(cont, 0, &pts, nullptr), 19001);
    unsigned char small = 0;
    // The record after the contour header is passed as a polygon. A null result pointer gives
    // 19001, and mode 7 on the 10-square returns E_OK with small left 0.
    EXPECT_EQ(mat__cont_poly_is_small(&cont[MAT_CONT_CONT_HDR_NUM], 10, 0, nullptr), 19001);
    EXPECT_EQ(mat__cont_poly_is_small(&cont[MAT_CONT_CONT_HDR_NUM], 10, 7, &small), E_OK);
    EXPECT_EQ(small, 0);
    mat__cont_free(cont);
}

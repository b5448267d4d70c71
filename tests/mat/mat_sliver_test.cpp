/* Sliver finder: a slot-shaped hole in an island, two squares joined by a
 * neck, two squares close together and further apart, in every mode; a
 * triangle and strips (one with an outline longer than an int holds) that
 * have no narrow place; the window, null output lists, no contours; the
 * outline test, touch codes and extents; random rectangles measured against
 * their known distances. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "mat.h"

namespace {

mat_cont_struc *sliver_rect_cont(int x, int y, int w, int h)
{
    mat_rect_struc r = {{x, y}, w, h};
    mat_cont_struc *c = NULL;
    EXPECT_EQ(mat__cont_rect_to_cont(&r, &c), E_OK);
    return c;
}

mat_cont_struc *diff(mat_cont_struc *a, mat_cont_struc *b)
{
    mat_cont_struc *r = NULL;
    EXPECT_EQ(mat__cop_cont_diff(a, b, &r, NULL), E_OK);
    mat__cont_free(a);
    mat__cont_free(b);
    return r;
}

mat_cont_struc *unite(mat_cont_struc *a, mat_cont_struc *b)
{
    mat_cont_struc *r = NULL;
    EXPECT_EQ(mat__cop_cont_union(a, b, &r, NULL), E_OK);
    mat__cont_free(a);
    mat__cont_free(b);
    return r;
}

mat_sliver_param_struc params(int mode, int diff_net)
{
    mat_sliver_param_struc p = {};
    p.mode = mode;
    p.diff_net_mode = diff_net;
    p.max_dist = 2540;
    p.perim_min = 10160;
    p.size_min = 5080;
    p.grow = 0;
    p.dist2sliver_min = 4;
    return p;
}

void sliver_release(mat_sliver_list_struc *l)
{
    for (int i = 0; i < l->num; i++)
        if (l->arr[i].type == MAT_SHAPE_CONT)
            mat__cont_free(l->arr[i].s.cont);
    if (l->arr != NULL)
        GEN_FREE(l->arr);
    if (l->val != NULL)
        GEN_FREE(l->val);
    *l = {};
}

/* Runs the finder over its own copies of the contours. */
struct run {
    mat_sliver_list_struc slivers = {}, necks = {};
    int st = -1;
    run(const std::vector<mat_cont_struc *> &conts, mat_sliver_param_struc p)
    {
        std::vector<mat_cont_struc *> cp;
        for (mat_cont_struc *c : conts) {
            mat_cont_struc *d = NULL;
            EXPECT_EQ(mat__cont_dup(c, &d, __FILE__, __LINE__), E_OK);
            cp.push_back(d);
        }
        // Hands the finder the copies rather than the caller's contours, then frees them, so the
        // test's contours stay as they were for later runs whatever the finder does with the array
        // it is given.
        st = mat__sliver_find(cp.data(), (int)cp.size(), &p, &slivers, &necks);
        for (mat_cont_struc *c : cp)
            mat__cont_free(c);
    }
    // Resets the vector tolerances before freeing the lists, so no test inherits tolerances
    // another run left set.
    ~run()
    {
        /* The closing test's resizes leave the vector tolerances set. */
        mat__vec_tol_reset();
        // Releases both lists even when the finder failed; empty lists have NULL arrays and a
        // count of 0.
        sliver_release(&slivers);
        sliver_release(&necks);
    }
};

// Works in double so that coordinate differences near the int range cannot overflow before the
// square root.
double seg_len(const mat_seg_struc &s)
{
    return std::hypot((double)s.pe.x - s.ps.x, (double)s.pe.y - s.ps.y);
}

/* A 200,000 x 100,000 island with a 1,000 x 40,000 slot-shaped hole in its
 * middle: the hole's long sides run from y 30,000 to 70,000 at x 99,500 and
 * 100,500. */
struct slot_fixture : ::testing::Test {
    // Owned by the fixture: built fresh by SetUp for each test and freed by TearDown.
    mat_cont_struc *cont = NULL;
    // Cuts the slot out of the island; diff frees both rectangles, so only the holed contour
    // remains.
    void SetUp() override { cont = diff(sliver_rect_cont(0, 0, 200000, 100000), sliver_rect_cont(99500, 30000, 1000, 40000)); }
    void TearDown() override { mat__cont_free(cont); }
};

TEST_F(slot_fixture, each_sliver_mode_gives_one_entry_for_the_slot)
{
    // Runs each mode over the same slot; SCOPED_TRACE names the mode when a check fails.
    for (int mode : {MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_FIND_AREAS, MAT_SLIVER_FIND_LINES}) {
        SCOPED_TRACE(mode);
        run r({cont}, params(mode, MAT_SLIVER_DIFF_NET_CHECK));
        ASSERT_EQ(r.st, E_OK);
        ASSERT_EQ(r.slivers.num, 1);
        EXPECT_EQ(r.necks.num, 0);
        // The reported value is the slot's width, 100,500 - 99,500 = 1,000, whichever shape the
        // mode reports.
        EXPECT_EQ(r.slivers.val[0], 1000);
        EXPECT_EQ(r.slivers.key, nullptr);
        EXPECT_EQ(r.necks.key, nullptr);
        const mat_shape_struc &s = r.slivers.arr[0];
        // Segment mode bridges the slot across its width at mid-height, y (30,000 + 70,000) / 2 =
        // 50,000.
        if (mode == MAT_SLIVER_FIND_SEGMENTS) {
            ASSERT_EQ(s.type, MAT_SHAPE_SEG);
            EXPECT_NEAR(seg_len(s.s.seg), 1000, 1);
            EXPECT_EQ(std::min(s.s.seg.ps.x, s.s.seg.pe.x), 99500);
            EXPECT_EQ(std::max(s.s.seg.ps.x, s.s.seg.pe.x), 100500);
            EXPECT_NEAR(s.s.seg.ps.y, 50000, 2);
            EXPECT_NEAR(s.s.seg.pe.y, 50000, 2);
        } else if (mode == MAT_SLIVER_FIND_AREAS) {
            ASSERT_EQ(s.type, MAT_SHAPE_CONT);
            mat_limits_struc l;
            ASSERT_EQ(mat__cont_limits(s.s.cont, &l), E_OK);
            /* The gap inside the window round the first bridge, grown by
             * 1,016: wider than the slot by about 2,032, inside its length. */
            EXPECT_NEAR(l.x_max - l.x_min, 1000 + 2032, 100);
            EXPECT_GE(l.y_min, 30000 - 1016 - 100);
            EXPECT_LE(l.y_max, 70000 + 1016);
            EXPECT_GT(l.y_max - l.y_min, 5080);
        } else {
            ASSERT_EQ(s.type, MAT_SHAPE_LINE);
            EXPECT_EQ(MAT_W_CAP(s.s.line.w), MAT_CAP_SQUARE);
            // Line mode reports a square-capped line along the slot's centre, x (99,500 + 100,500)
            // / 2 = 100,000; its half width is half the slot, 500, plus 1,016.
            EXPECT_NEAR(s.s.line.seg.ps.x, 100000, 50);
            EXPECT_NEAR(s.s.line.seg.pe.x, 100000, 50);
            EXPECT_GT(std::abs(s.s.line.seg.pe.y - s.s.line.seg.ps.y), 5080);
            EXPECT_NEAR(MAT_W_R(s.s.line.w), 500 + 1016, 100);
        }
    }
}

TEST_F(slot_fixture, null_output_lists_and_the_window)
{
    std::vector<mat_cont_struc *> cp(1);
    ASSERT_EQ(mat__cont_dup(cont, &cp[0], __FILE__, __LINE__), E_OK);
    mat_sliver_param_struc p = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK);
    // Both output lists may be NULL; the search still runs and returns E_OK.
    EXPECT_EQ(mat__sliver_find(cp.data(), 1, &p, NULL, NULL), E_OK);
    mat__cont_free(cp[0]);
    struct {
        int size_min, window;
    } cases[] = {{1000, 1200}, {5, 6}, {5080, 6096}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.size_min);
        mat_sliver_param_struc q = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK);
        q.size_min = c.size_min;
        mat_sliver_list_struc s = {}, n = {};
        // With no contours (NULL, 0) the window is still written back into the parameters and
        // nothing is reported.
        EXPECT_EQ(mat__sliver_find(NULL, 0, &q, &s, &n), E_OK);
        EXPECT_EQ(q.window, c.window);
        EXPECT_EQ(s.num + n.num, 0);
    }
}

TEST_F(slot_fixture, no_sliver_without_an_outline_ratio)
{
    mat_sliver_param_struc p = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK);
    // With a required outline-to-width ratio of 0, the same slot that every mode reports above
    // gives no entry at all.
    p.dist2sliver_min = 0;
    run r({cont}, p);
    ASSERT_EQ(r.st, E_OK);
    EXPECT_EQ(r.slivers.num + r.necks.num, 0);
}

/* Two 50,000 squares joined by a neck 1,000 wide and 20,000 long (y 24,500 to 25,500). */
mat_cont_struc *neck_cont()
{
    // The squares stand 20,000 apart (x 50,000 to 70,000).
    mat_cont_struc *c = unite(sliver_rect_cont(0, 0, 50000, 50000), sliver_rect_cont(70000, 0, 50000, 50000));
    // The neck spans x 49,000 to 71,000, reaching 1,000 into each square so the union is one
    // contour; 20,000 of it lies between the squares.
    return unite(c, sliver_rect_cont(49000, 24500, 22000, 1000));
}

TEST(mat_sliver, neck_is_a_bottleneck_and_no_sliver)
{
    mat_cont_struc *c = neck_cont();
    {
        // Every neck must cross the neck's 1,000 width, from y 24,500 to 25,500, somewhere between
        // the two squares.
        run r({c}, params(MAT_SLIVER_FIND_BOTTLENECKS, MAT_SLIVER_DIFF_NET_CHECK));
        ASSERT_EQ(r.st, E_OK);
        EXPECT_EQ(r.slivers.num, 0);
        ASSERT_GT(r.necks.num, 0);
        for (int i = 0; i < r.necks.num; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(r.necks.val[i], 1000);
            ASSERT_EQ(r.necks.arr[i].type, MAT_SHAPE_SEG);
            const mat_seg_struc &s = r.necks.arr[i].s.seg;
            EXPECT_GE(std::min(s.ps.x, s.pe.x), 50000);
            EXPECT_LE(std::max(s.ps.x, s.pe.x), 70000);
            EXPECT_EQ(std::min(s.ps.y, s.pe.y), 24500);
            EXPECT_EQ(std::max(s.ps.y, s.pe.y), 25500);
        }
    }
    {
        // Segment mode reports no sliver for the same neck, though its width is the same 1,000.
        run r({c}, params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK));
        ASSERT_EQ(r.st, E_OK);
        EXPECT_EQ(r.slivers.num, 0);
    }
    mat__cont_free(c);
}

TEST(mat_sliver, two_squares_by_spacing_and_island_mode)
{
    struct {
        // A count of -1 means at least one entry is expected; any other count must match exactly.
        int gap, diff_net, slivers, necks;
    } cases[] = {
        {1000, MAT_SLIVER_DIFF_NET_MEASURE, 0, -1}, {1000, MAT_SLIVER_DIFF_NET_IGNORE, 0, 0},
        {1000, MAT_SLIVER_DIFF_NET_CHECK, -1, 0},   {3000, MAT_SLIVER_DIFF_NET_MEASURE, 0, 0},
        {3000, MAT_SLIVER_DIFF_NET_IGNORE, 0, 0},   {3000, MAT_SLIVER_DIFF_NET_CHECK, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "gap " << c.gap << " diff_net " << c.diff_net);
        mat_cont_struc *a = sliver_rect_cont(0, 0, 50000, 50000), *b = sliver_rect_cont(50000 + c.gap, 0, 50000, 50000);
        {
            run r({a, b}, params(MAT_SLIVER_FIND_SEGMENTS, c.diff_net));
            ASSERT_EQ(r.st, E_OK);
            if (c.slivers >= 0)
                EXPECT_EQ(r.slivers.num, c.slivers);
            else
                EXPECT_GT(r.slivers.num, 0);
            if (c.necks >= 0)
                EXPECT_EQ(r.necks.num, c.necks);
            else
                EXPECT_GT(r.necks.num, 0);
            // Each neck spans the gap, from the first square's right side at 50,000 to the
            // second's left side at 50,000 + gap.
            for (int i = 0; i < r.necks.num; i++) {
                EXPECT_EQ(r.necks.val[i], c.gap);
                const mat_seg_struc &s = r.necks.arr[i].s.seg;
                EXPECT_EQ(std::min(s.ps.x, s.pe.x), 50000);
                EXPECT_EQ(std::max(s.ps.x, s.pe.x), 50000 + c.gap);
            }
            for (int i = 0; i < r.slivers.num; i++)
                EXPECT_EQ(r.slivers.val[i], c.gap);
        }
        mat__cont_free(a);
        mat__cont_free(b);
    }
}

TEST(mat_sliver, necks_between_islands_need_measure_or_ignore)
{
    mat_cont_struc *a = sliver_rect_cont(0, 0, 50000, 50000), *b = sliver_rect_cont(51000, 0, 50000, 50000);
    {
        // A bottleneck search over two islands with DIFF_NET_CHECK is refused with an argument
        // error and reports nothing.
        run r({a, b}, params(MAT_SLIVER_FIND_BOTTLENECKS, MAT_SLIVER_DIFF_NET_CHECK));
        EXPECT_EQ(r.st, MAT_SLIVER_STATUS_ARG);
        EXPECT_EQ(r.slivers.num + r.necks.num, 0);
    }
    {
        run r({a, b}, params(MAT_SLIVER_FIND_BOTTLENECKS, MAT_SLIVER_DIFF_NET_MEASURE));
        EXPECT_EQ(r.st, E_OK);
        EXPECT_GT(r.necks.num, 0);
    }
    mat__cont_free(a);
    mat__cont_free(b);
}

TEST(mat_sliver, bad_arguments)
{
    mat_sliver_param_struc p = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK);
    mat_cont_struc *c = sliver_rect_cont(0, 0, 1000, 1000);
    // Missing parameters with a valid contour are refused.
    EXPECT_EQ(mat__sliver_find(&c, 1, NULL, NULL, NULL), MAT_SLIVER_STATUS_ARG);
    // A count of 1 with a NULL contour array is refused.
    EXPECT_EQ(mat__sliver_find(NULL, 1, &p, NULL, NULL), MAT_SLIVER_STATUS_ARG);
    /* The measure with a mode it cannot report in. */
    mat_dist_struc rec = {};
    rec.p1 = {0, 0};
    rec.p2 = {1000, 0};
    rec.dist = 1000;
    // Mode 7 is none of the modes the other tests name.
    mat_sliver_param_struc q = params(7, MAT_SLIVER_DIFF_NET_CHECK);
    q.window = 6096;
    mat_cont_struc *gap = sliver_rect_cont(-500, -3000, 2000, 6000);
    mat_sliver_list_struc s = {}, n = {};
    EXPECT_EQ(mat__sliver_measure(gap, &rec, &q, &s, &n, 0, 0, 0, NULL), MAT_SLIVER_STATUS_ARG);
    /* Without a gap contour only an error, a neck search or a measurement may report. */
    q.mode = MAT_SLIVER_FIND_SEGMENTS;
    EXPECT_EQ(mat__sliver_measure(NULL, &rec, &q, &s, &n, 0, 0, 0, NULL), MAT_SLIVER_STATUS_ARG);
    // With the first integer flag set and no gap contour, the measurement is reported as exactly
    // one neck.
    EXPECT_EQ(mat__sliver_measure(NULL, &rec, &q, &s, &n, 1, 0, 0, NULL), E_OK);
    EXPECT_EQ(n.num, 1);
    sliver_release(&s);
    // This call fills n.key, which sliver_release does not free, so it is freed and cleared here
    // first.
    GEN_FREE(n.key);
    n.key = NULL;
    sliver_release(&n);
    mat__cont_free(gap);
    mat__cont_free(c);
}

mat_cont_struc *triangle_cont()
{
    // A low triangle, 100,000 across and 3,000 high, narrowing to a point at both base corners.
    mat_point_struc pts[] = {{0, 0}, {100000, 0}, {50000, 3000}};
    mat_poly_struc *poly = NULL;
    EXPECT_EQ(mat__cont_points_to_poly(pts, 3, 0, &poly), E_OK);
    mat_cont_struc *c = NULL;
    EXPECT_EQ(mat__cont_poly_to_cont(poly, 1, &c), E_OK);
    // The polygon is freed once the contour is made from it.
    mat__cont_free(poly);
    return c;
}

/* Shapes without a narrow place. A strip of even width has none: at its
 * ends its long sides meet through the short side, the other way round the
 * outline. The long strip's outline, over 211 inches, is longer than an int
 * holds; taken as the largest int, it still lets that short way round be
 * measured. */
TEST(mat_sliver, shapes_without_a_narrow_place_have_nothing)
{
    struct {
        const char *id;
        mat_cont_struc *cont;
        int perim_min;
    } cases[] = {
        {"triangle", triangle_cont(), 10160},
        {"strip", sliver_rect_cont(0, 0, 20000, 1000), 1000},
        {"strip over 105 inches long", sliver_rect_cont(-536870500, 0, 1073741000, 1000), 1000},
    };
    for (auto &c : cases) {
        for (int mode : {MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_FIND_BOTTLENECKS}) {
            SCOPED_TRACE(::testing::Message() << c.id << " mode " << mode);
            mat_sliver_param_struc p = params(mode, MAT_SLIVER_DIFF_NET_CHECK);
            // Lowered for the strips to their 1,000 width.
            p.perim_min = c.perim_min;
            run r({c.cont}, p);
            EXPECT_EQ(r.st, E_OK);
            EXPECT_EQ(r.slivers.num + r.necks.num, 0);
        }
        mat__cont_free(c.cont);
    }
}

/* ---- Outline test pieces ---- */

mat_dipoly_edge_struc sliver_seg_edge(double x1, double y1, double x2, double y2)
{
    // Fills the double and the int copies of the ends alike; the casts truncate, so callers pass
    // whole numbers.
    mat_dipoly_edge_struc e = {};
    e.type = MAT_SHAPE_SEG;
    e.ps = {x1, y1};
    e.pe = {x2, y2};
    e.u.seg.ps = {(int32_t)x1, (int32_t)y1};
    e.u.seg.pe = {(int32_t)x2, (int32_t)y2};
    // Length is rounded to the nearest unit, e.g. (0, 0) to (3, 4) gives 5.
    e.length = (int32_t)std::lround(std::hypot(x2 - x1, y2 - y1));
    // The bounding box as min x, min y, max x, max y of the two ends.
    e.limits = {std::min((int)x1, (int)x2), std::min((int)y1, (int)y2), std::max((int)x1, (int)x2),
                std::max((int)y1, (int)y2)};
    return e;
}

mat_shape_struc bridge(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SEG;
    s.s.seg.ps = {x1, y1};
    s.s.seg.pe = {x2, y2};
    return s;
}

TEST(mat_sliver, touch_codes)
{
    // The edge runs along the x axis from 0 to 10,000.
    mat_dipoly_edge_struc e = sliver_seg_edge(0, 0, 10000, 0);
    struct {
        const char *id;
        mat_shape_struc b;
        int code;
    } cases[] = {
        {"start", bridge(5, 3, 5, 2000), 1},
        {"end", bridge(3000, 2000, 9995, 0), 2},
        {"across", bridge(4000, 5, 4000, 2000), 3},
        {"away", bridge(4000, 500, 4000, 2000), 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int code = -1;
        mat_point_struc pt = {};
        ASSERT_EQ(mat__sliver_touch_edge(&e, &c.b, &pt, &code), E_OK);
        EXPECT_EQ(code, c.code);
        if (code == 3) {
            EXPECT_EQ(pt.x, 4000);
        }
    }
}

TEST(mat_sliver, edge_extent_across_a_bridge)
{
    mat_dipoly_edge_struc e = sliver_seg_edge(0, 0, 0, 3000);
    double ext = 0;
    mat_shape_struc tiny = bridge(5, 5, 5, 5);
    // A bridge of zero length yields exactly 10,160,000.0.
    ASSERT_EQ(mat__sliver_edge_extent(&e, &tiny, &ext), E_OK);
    EXPECT_EQ(ext, 10160000.0);
    // A bridge parallel to the edge gives the edge's whole length, 3,000.
    mat_shape_struc up = bridge(100, 0, 100, 1000);
    ASSERT_EQ(mat__sliver_edge_extent(&e, &up, &ext), E_OK);
    EXPECT_NEAR(ext, 3000, 1e-6);
    // A bridge across the edge gives 0.
    mat_shape_struc across = bridge(0, 100, 1000, 100);
    ASSERT_EQ(mat__sliver_edge_extent(&e, &across, &ext), E_OK);
    EXPECT_NEAR(ext, 0, 1e-6);
}

/* A slot 1,000 wide whose sides are joined by 5,000 of outline: the sides are
 * edges 0 and 2 of a polygon, the bridge ends on both. */
TEST(mat_sliver, perim_check_ratio_of_outline_to_width)
{
    // A 20,000 by 1,000 rectangle; edges 0 and 2 are its long sides, 1,000 apart.
    mat_dipoly_edge_struc edges[4] = {sliver_seg_edge(0, 0, 20000, 0), sliver_seg_edge(20000, 0, 20000, 1000),
                                      sliver_seg_edge(20000, 1000, 0, 1000), sliver_seg_edge(0, 1000, 0, 0)};
    double pos = 0;
    // start_len accumulates along the outline: 0, 20,000, 21,000 and 41,000, so the polygon's
    // length is 42,000.
    for (auto &e : edges) {
        e.start_len = pos;
        pos += e.length;
    }
    mat_dipoly_struc dp = {};
    dp.nedge = 4;
    dp.edge = edges;
    dp.length = pos;
    // A ratio of 4 is accepted and 6 rejected for this 1,000-wide bridge.
    for (double ratio : {4.0, 6.0}) {
        SCOPED_TRACE(ratio);
        mat_sliver_param_struc p = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK);
        p.perim_min = 1000;
        p.dist2sliver_min = ratio;
        mat_sliver_perim_struc sp = {&edges[0], &edges[2], &dp, 3000.0, 1};
        /* The bridge at x 19,000: 1,000 of edge 0 and edge 2 each lie beyond it. */
        mat_shape_struc b = bridge(19000, 0, 19000, 1000);
        // Set only on acceptance, to the polygon the edges belong to.
        const void *key = NULL;
        int ok = -1;
        ASSERT_EQ(mat__sliver_perim_check(&b, 1000, 0, 0, &p, &sp, &key, NULL, NULL, &ok), E_OK);
        EXPECT_EQ(ok, ratio < 5 ? 1 : 0);
        if (ok) {
            EXPECT_EQ(key, &dp);
        }
    }
}

TEST(mat_sliver, curves_three_apart_are_rejected)
{
    /* Two concentric half circles of radii 10,000 and 10,003 in one polygon. */
    mat_dipoly_struc dp = {};
    mat_dipoly_edge_struc e[2] = {};
    for (int k = 0; k < 2; k++) {
        // Radii 3 apart: far below max_dist, yet the pair gives neither sliver nor neck.
        double r = k == 0 ? 10000 : 10003;
        e[k].type = MAT_SHAPE_CURVE;
        e[k].ps = {r, 0};
        e[k].pe = {-r, 0};
        e[k].u.pc = {0, 0};
        e[k].cw = 0;
        // Half-circle length r × pi, truncated: 31,415 and 31,424.
        e[k].length = (int32_t)(r * 3.141592653589793);
        e[k].limits = {(int)-r, 0, (int)r, (int)r};
    }
    dp.nedge = 2;
    dp.edge = e;
    mat_sliver_param_struc p = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_CHECK);
    mat_sliver_list_struc s = {}, n = {};
    mat_sliver_perim_struc sp = {};
    EXPECT_EQ(mat__sliver_edge_pair(&dp, &e[0], &e[1], 0, &p, &s, &n, &sp), E_OK);
    EXPECT_EQ(s.num + n.num, 0);
}

/* Random axis-parallel rectangles, apart in x by known spacings: every pair
 * within max_dist is measured at its distance, and a second run agrees. */
TEST(mat_sliver, measured_spacings_of_random_rectangles)
{
    // A fixed seed makes the layout the same on every run.
    std::mt19937 rng(108);
    std::uniform_int_distribution<int> gap(500, 4000), size(5000, 30000);
    std::vector<mat_cont_struc *> conts;
    std::vector<int> gaps;
    int x = 0;
    for (int k = 0; k < 12; k++) {
        int w = size(rng), h = size(rng);
        // Each rectangle is centred on y 0, and x advances by its width plus the drawn gap.
        conts.push_back(sliver_rect_cont(x, -h / 2, w, h));
        int g = gap(rng);
        gaps.push_back(g);
        x += w + g;
    }
    // The gap after the twelfth rectangle has no neighbour, which leaves 11 gaps.
    gaps.pop_back();
    mat_sliver_param_struc p = params(MAT_SLIVER_FIND_SEGMENTS, MAT_SLIVER_DIFF_NET_MEASURE);
    // Two runs over the same input must agree entry for entry, byte for byte.
    run a(conts, p), b(conts, p);
    ASSERT_EQ(a.st, E_OK);
    ASSERT_EQ(b.st, E_OK);
    ASSERT_EQ(a.necks.num, b.necks.num);
    for (int i = 0; i < a.necks.num; i++) {
        EXPECT_LE(a.necks.val[i], p.max_dist);
        EXPECT_EQ(a.necks.val[i], b.necks.val[i]);
        EXPECT_EQ(std::memcmp(&a.necks.arr[i], &b.necks.arr[i], sizeof(mat_shape_struc)), 0);
    }
    for (int g : gaps) {
        SCOPED_TRACE(g);
        int smallest = INT_MAX;
        // smallest becomes g when any neck measures exactly g, so the check below asks only that
        // some neck has that value.
        for (int i = 0; i < a.necks.num; i++)
            smallest = a.necks.val[i] == g ? g : smallest;
        // Gaps above max_dist (2,540) may go unreported and are not checked.
        if (g <= p.max_dist) {
            EXPECT_EQ(smallest, g);
        }
    }
    EXPECT_EQ(a.slivers.num, 0);
    for (mat_cont_struc *c : conts)
        mat__cont_free(c);
}

} // namespace

/* Tests of the contour graph's relations and distances to shapes and to a
 * second graph. */
#include "mat.h"

#include "mat_log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a rectangle shape anchored at pll = (x, y) with width w and height h, zeroing every other
// field.
mat_shape_struc dcont_graph_rel_rect_shape(int x, int y, int w, int h)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x, y};
    s.s.rect.w = w;
    s.s.rect.h = h;
    return s;
}

/* A graph by handle of the contours of the shapes (added as one contour). */
int dcont_graph_rel_graph_of(const std::vector<mat_shape_struc> &shapes)
{
    // An empty shape list returns a fresh, empty graph without calling the exact engine.
    int dcd = 0;
    EXPECT_EQ(mat__dcont_create(&dcd), E_OK);
    if (shapes.empty())
        return dcd;
    std::vector<cont_op> ops;
    for (const auto &s : shapes)
        ops.push_back({s, CONT_OP_UNION});
    mat_cont_struc *cont = nullptr;
    // The shapes are first united by the exact engine. Overlapping rectangles, such as the U
    // shape's arms and base, therefore enter the graph as one contour.
    EXPECT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &cont), E_OK);
    EXPECT_EQ(mat__dcont_add_cont(cont, dcd), E_OK);
    mat__cont_free(cont);
    return dcd;
}

int graph_rect(int x, int y, int w, int h) { return dcont_graph_rel_graph_of({dcont_graph_rel_rect_shape(x, y, w, h)}); }

// Fetches the graph record behind a handle. The record-level relation call needs it.
mat_dcont_struc *rec(int dcd)
{
    mat_dcont_struc *g = nullptr;
    EXPECT_EQ(mat__dcont_record(dcd, &g), E_OK);
    return g;
}

// Lists the crossing points of the two graphs, then passes them, along with full, to the
// record-level relation. It frees whichever arrays were allocated.
int rel_of_graphs(int d1, int d2, int full)
{
    mat_dcont_int_point_struc *p1 = nullptr, *p2 = nullptr;
    int n = 0, rel = -1;
    EXPECT_EQ(mat__dcont_int_points(d1, d2, &p1, &p2, &n), E_OK);
    EXPECT_EQ(mat__dcont_rel_dconts(rec(d1), rec(d2), p1, p2, n, full, &rel), E_OK);
    if (p1)
        GEN_FREE(p1);
    if (p2)
        GEN_FREE(p2);
    return rel;
}

}  // namespace

TEST(mat_dcont_graph_rel, relation_of_two_graphs)
{
    struct {
        const char *id;
        std::vector<mat_shape_struc> a, b;
        int full;
        int expect;
    } cases[] = {
        {"boxes apart", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(300, 0, 100, 100)}, 1, DCONT_REL_DISJOINT},
        {"empty first graph", {}, {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, 1, DCONT_REL_DISJOINT},
        {"boxes meet, shapes apart",
         {dcont_graph_rel_rect_shape(0, 0, 100, 100), dcont_graph_rel_rect_shape(0, 200, 300, 100)},
         {dcont_graph_rel_rect_shape(200, 0, 100, 100)},
         1,
         DCONT_REL_DISJOINT},
        {"strictly inside", {dcont_graph_rel_rect_shape(25, 25, 50, 50)}, {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, 1, DCONT_REL_IN},
        {"strictly containing", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(25, 25, 50, 50)}, 1, DCONT_REL_CONTAINS},
        {"inside touching", {dcont_graph_rel_rect_shape(0, 25, 50, 50)}, {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, 1, DCONT_REL_IN_TOUCH},
        {"containing touching", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(0, 25, 50, 50)}, 1,
         DCONT_REL_CONTAINS_TOUCH},
        {"side by side", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(100, 0, 100, 100)}, 1, DCONT_REL_TOUCH},
        {"identical with full", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, 1, DCONT_REL_EQUAL},
        {"identical without full", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, 0, DCONT_REL_CROSS},
        {"crossing", {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, {dcont_graph_rel_rect_shape(50, 50, 100, 100)}, 1, DCONT_REL_CROSS},
        {"inside touching without full", {dcont_graph_rel_rect_shape(0, 25, 50, 50)}, {dcont_graph_rel_rect_shape(0, 0, 100, 100)}, 0,
         DCONT_REL_CROSS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int d1 = dcont_graph_rel_graph_of(c.a), d2 = dcont_graph_rel_graph_of(c.b);
        EXPECT_EQ(rel_of_graphs(d1, d2, c.full), c.expect);
        mat__dcont_free(d1);
        mat__dcont_free(d2);
    }
}

TEST(mat_dcont_graph_rel, relation_of_shapes)
{
    // Every shape case is judged against the square from (0, 0) to (1000, 1000).
    int dcd = graph_rect(0, 0, 1000, 1000);
    auto seg = [](int x1, int y1, int x2, int y2) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_SEG;
        s.s.seg = {{x1, y1}, {x2, y2}};
        return s;
    };
    auto line = [](int x1, int y1, int x2, int y2, int r, int cap) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_LINE;
        s.s.line.seg = {{x1, y1}, {x2, y2}};
        s.s.line.w = MAT_W_MAKE(r, cap);
        return s;
    };
    auto curve = [](int xs, int ys, int xe, int ye, int xc, int yc, bool cw) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_CURVE;
        s.s.curve = {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
        return s;
    };
    auto arc = [](int xs, int ys, int xe, int ye, int xc, int yc, int r, int cap) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_ARC;
        s.s.arc.curve = {{xs, ys}, {xe, ye}, {xc, yc}, 0u};
        s.s.arc.w = MAT_W_MAKE(r, cap);
        return s;
    };
    auto circle = [](int x, int y, int r) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_CIRCLE;
        s.s.circle = {{x, y}, r};
        return s;
    };
    auto point = [](int x, int y) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_POINT;
        s.s.point = {x, y};
        return s;
    };
    struct {
        const char *id;
        mat_shape_struc shape;
        int expect;
    } cases[] = {
        {"point inside", point(500, 500), DCONT_REL_INSIDE},
        {"point on an edge", point(0, 500), DCONT_REL_BOUNDARY},
        {"point outside", point(1500, 500), DCONT_REL_OUTSIDE},
        {"segment inside", seg(100, 100, 900, 900), DCONT_REL_IN},
        {"segment inside to the boundary", seg(500, 500, 1000, 500), DCONT_REL_IN_TOUCH},
        {"segment outside", seg(1100, 0, 1200, 1000), DCONT_REL_DISJOINT},
        {"segment across", seg(500, 500, 1500, 500), DCONT_REL_CROSS},
        {"segment along an edge", seg(0, 0, 0, 1000), DCONT_REL_CROSS},
        {"curve inside to the boundary", curve(500, 500, 1000, 500, 750, 500, true), DCONT_REL_CROSS},
        {"curve inside", curve(400, 500, 600, 500, 500, 500, true), DCONT_REL_IN},
        {"curve outside", curve(1100, 500, 1300, 500, 1200, 500, false), DCONT_REL_DISJOINT},
        {"round line at exactly its half width", line(1100, 100, 1100, 900, 100, MAT_CAP_ROUND), DCONT_REL_TOUCH},
        {"round line farther", line(1101, 100, 1101, 900, 100, MAT_CAP_ROUND), DCONT_REL_DISJOINT},
        {"round line nearer", line(1099, 100, 1099, 900, 100, MAT_CAP_ROUND), DCONT_REL_CROSS},
        {"round line inside", line(200, 500, 800, 500, 100, MAT_CAP_ROUND), DCONT_REL_IN},
        {"round line inside touching", line(100, 500, 800, 500, 100, MAT_CAP_ROUND), DCONT_REL_IN_TOUCH},
        /* square caps: the outline (its end reaches 100 beyond) decides */
        {"round line clear of a corner", line(1100, 1100, 1300, 1100, 100, MAT_CAP_ROUND), DCONT_REL_DISJOINT},
        {"square line whose cap corner touches", line(1100, 1100, 1300, 1100, 100, MAT_CAP_SQUARE),
         DCONT_REL_TOUCH},
        {"square-capped arc as round", arc(1250, 950, 1100, 1100, 1100, 950, 100, MAT_CAP_SQUARE),
         DCONT_REL_DISJOINT},
        {"circle centre on an edge", circle(1000, 500, 50), DCONT_REL_CROSS},
        {"circle inside", circle(500, 500, 100), DCONT_REL_IN},
        {"circle inside touching", circle(900, 500, 100), DCONT_REL_IN_TOUCH},
        {"circle outside touching", circle(1100, 500, 100), DCONT_REL_TOUCH},
        {"circle outside", circle(1200, 500, 100), DCONT_REL_DISJOINT},
        {"circle across an edge", circle(1100, 500, 200), DCONT_REL_CROSS},
        {"circle holding the whole graph", circle(500, 500, 1000), DCONT_REL_CONTAINS},
        {"round line holding the whole graph", line(500, 500, 600, 500, 1000, MAT_CAP_ROUND), DCONT_REL_CONTAINS},
        {"rectangle containing the graph", dcont_graph_rel_rect_shape(-100, -100, 1200, 1200), DCONT_REL_CONTAINS},
        {"rectangle crossing", dcont_graph_rel_rect_shape(900, 100, 200, 200), DCONT_REL_CROSS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int rel = -1;
        EXPECT_EQ(mat__dcont_shape_rel(&c.shape, dcd, &rel), E_OK);
        EXPECT_EQ(rel, c.expect);
    }
    mat__dcont_free(dcd);
}

TEST(mat_dcont_graph_rel, segment_leaving_between_inside_ends_crosses)
{
    /* a U shape: both ends of the segment lie in its arms, its middle in the gap */
    int dcd = dcont_graph_rel_graph_of({dcont_graph_rel_rect_shape(0, 0, 100, 300), dcont_graph_rel_rect_shape(200, 0, 100, 300), dcont_graph_rel_rect_shape(0, 0, 300, 100)});
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{50, 200}, {250, 200}};
    int rel = -1;
    EXPECT_EQ(mat__dcont_shape_rel(&s, dcd, &rel), E_OK);
    EXPECT_EQ(rel, DCONT_REL_CROSS);
    mat__dcont_free(dcd);
}

TEST(mat_dcont_graph_rel, refused_arguments)
{
    int dcd = graph_rect(0, 0, 1000, 1000);
    // log_capture keeps the refusal messages out of the test output.
    log_capture log;
    mat_shape_struc circle0{};
    circle0.type = MAT_SHAPE_CIRCLE;
    circle0.s.circle = {{500, 500}, 0};
    mat_shape_struc poly{};
    poly.type = MAT_SHAPE_POLY;
    int rel = -1;
    // A circle of radius 0 and an empty polygon shape are both refused with DCONT_STATUS_ARG.
    EXPECT_EQ(mat__dcont_shape_rel(&circle0, dcd, &rel), DCONT_STATUS_ARG);
    EXPECT_EQ(mat__dcont_shape_rel(&poly, dcd, &rel), DCONT_STATUS_ARG);
    double d = 0;
    mat_dpoint_struc p = {2000, 500};
    // A negative dist_max is refused.
    EXPECT_EQ(mat__dcont_point_dist_max(dcd, &p, -1, &d), DCONT_STATUS_ARG);
    mat__dcont_free(dcd);
}

TEST(mat_dcont_graph_rel, distances)
{
    int dcd = graph_rect(0, 0, 1000, 1000);
    struct {
        const char *id;
        mat_dpoint_struc p;
        double dist_max;
        double expect;
    } cases[] = {
        {"beside an edge", {1300, 500}, 0, 300},
        {"inside", {100, 500}, 0, 100},
        {"diagonal from a corner", {1300, 1400}, 0, 500},
        {"far away still finds an edge", {1000000, 500}, 0, 999000},
        {"within a searched box", {1300, 500}, 400, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        double d = -1;
        // A positive dist_max sends the case to the bounded search. A dist_max of 0 uses the
        // unbounded call.
        if (c.dist_max > 0)
            ASSERT_EQ(mat__dcont_point_dist_max(dcd, &c.p, c.dist_max, &d), E_OK);
        else
            ASSERT_EQ(mat__dcont_point_dist(dcd, &c.p, &d), E_OK);
        EXPECT_NEAR(d, c.expect, 1e-6);
    }
    int empty = 0;
    ASSERT_EQ(mat__dcont_create(&empty), E_OK);
    double d = 0;
    mat_dpoint_struc p = {0, 0};
    // An empty graph still answers E_OK, with the distance set to 2147483647, the largest 32-bit
    // int.
    EXPECT_EQ(mat__dcont_point_dist(empty, &p, &d), E_OK);
    EXPECT_EQ(d, 2147483647.0);
    mat__dcont_free(empty);
    mat__dcont_free(dcd);
}

TEST(mat_dcont_graph_rel, shape_dist_full_and_near_test)
{
    int dcd = graph_rect(0, 0, 1000, 1000);
    struct {
        const char *id;
        mat_shape_struc shape;
        int tol;
        int near;
        int dist, intersect, inclusion;
    } cases[] = {
        {"apart within the tolerance", dcont_graph_rel_rect_shape(1100, 0, 100, 100), 200, 1, 100, 0, MAT_DIST_INC_NONE},
        {"apart beyond the tolerance", dcont_graph_rel_rect_shape(1100, 0, 100, 100), 50, 0, MAXINT, 0, 0},
        {"apart with tolerance 0", dcont_graph_rel_rect_shape(1100, 0, 100, 100), 0, 0, MAXINT, 0, 0},
        {"inside", dcont_graph_rel_rect_shape(100, 100, 100, 100), 0, 1, -100, 0, MAT_DIST_INC_1_IN_2},
        {"crossing", dcont_graph_rel_rect_shape(900, 100, 200, 100), 0, 1, 0, 1, MAT_DIST_INC_NONE},
        {"containing", dcont_graph_rel_rect_shape(-50, -50, 1100, 1100), 0, 1, -50, 0, MAT_DIST_INC_2_IN_1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dist_struc md;
        int near = -1;
        ASSERT_EQ(mat__dcont_shape_dist_full(dcd, &c.shape, c.tol, &md, &near), E_OK);
        EXPECT_EQ(near, c.near);
        EXPECT_EQ(md.dist, c.dist);
        EXPECT_EQ(md.intersect, c.intersect);
        EXPECT_EQ(md.inclusion, c.inclusion);
        int di = -1, near2 = -1;
        // The shorter call must agree on near for every case. Its distance is fetched but not
        // checked.
        ASSERT_EQ(mat__dcont_shape_dist(dcd, &c.shape, c.tol, &di, &near2), E_OK);
        EXPECT_EQ(near2, c.near);
    }
    /* nearest points: on the shape, then on the graph */
    mat_shape_struc s = dcont_graph_rel_rect_shape(1100, 400, 100, 100);
    mat_dist_struc md;
    int near = 0;
    ASSERT_EQ(mat__dcont_shape_dist_full(dcd, &s, 500, &md, &near), E_OK);
    // p1 is the nearest point on the shape (x = 1100), and p2 is the one on the graph (x = 1000).
    // Both lie at the same height.
    EXPECT_EQ(md.p1.x, 1100);
    EXPECT_EQ(md.p2.x, 1000);
    EXPECT_EQ(md.p1.y, md.p2.y);
    mat__dcont_free(dcd);
}

TEST(mat_dcont_graph_rel, distance_between_graphs_gives_points_in_order)
{
    struct {
        const char *id;
        mat_shape_struc a, b;
        int rel;
        double dist;
        double p1x, p2x;
    } cases[] = {
        {"apart", dcont_graph_rel_rect_shape(0, 0, 100, 100), dcont_graph_rel_rect_shape(300, 0, 100, 100), DCONT_REL_DISJOINT, 200, 100, 300},
        {"first inside", dcont_graph_rel_rect_shape(10, 40, 10, 10), dcont_graph_rel_rect_shape(0, 0, 100, 100), DCONT_REL_IN, 10, 10, 0},
        {"second inside", dcont_graph_rel_rect_shape(0, 0, 100, 100), dcont_graph_rel_rect_shape(10, 40, 10, 10), DCONT_REL_CONTAINS, 10, 0, 10},
        {"crossing", dcont_graph_rel_rect_shape(0, 0, 100, 100), dcont_graph_rel_rect_shape(50, 50, 100, 100), DCONT_REL_CROSS, 0, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int d1 = dcont_graph_rel_graph_of({c.a}), d2 = dcont_graph_rel_graph_of({c.b});
        // nearest holds two points as x, y pairs: [0] and [1] on the first graph, [2] and [3] on
        // the second. Only the x values are checked.
        double dist = -1, nearest[4];
        int rel = -1, found = -1;
        ASSERT_EQ(mat__dcont_dist(d1, d2, &dist, nearest, &rel, &found), E_OK);
        EXPECT_EQ(rel, c.rel);
        EXPECT_NEAR(dist, c.dist, 1e-6);
        EXPECT_EQ(found, 1);
        // A negative p1x marks the crossing case, where the nearest points are not compared.
        if (c.p1x >= 0) {
            EXPECT_NEAR(nearest[0], c.p1x, 1e-6);
            EXPECT_NEAR(nearest[2], c.p2x, 1e-6);
        }
        mat__dcont_free(d1);
        mat__dcont_free(d2);
    }
}

TEST(mat_dcont_graph_rel, contour_normalised_through_a_graph)
{
    mat_shape_struc s = dcont_graph_rel_rect_shape(0, 0, 100, 50);
    mat_cont_struc *cont = nullptr, *res = nullptr;
    ASSERT_EQ(mat__cont_shape_to_cont(&s, &cont), E_OK);
    // Passing a rectangle through the graph must keep the magnitude of its area, 100 * 50 = 5000,
    // within 1e-6.
    ASSERT_EQ(mat__dcont_cont_normalise(cont, &res), E_OK);
    double a1 = 0, a2 = 0;
    mat__cont_area(cont, &a1);
    mat__cont_area(res, &a2);
    EXPECT_NEAR(std::fabs(a2), std::fabs(a1), 1e-6);
    mat__cont_free(cont);
    mat__cont_free(res);
}

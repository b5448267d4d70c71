/* Limits and box relation of contours, the nearest edge or corner of a
 * contour, and corner removal with the check every contour edit goes through. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mat.h"
#include "mat/mat_contour_check.h"
#include "mat/mat_fill_cont_fixture.h"

using namespace fill_fx;

namespace {

// Builds a free-standing segment record with the given start and end, for passing to edges_poly.
mat_cont_struc seg(int x1, int y1, int x2, int y2)
{
    mat_cont_struc e{};
    C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
    e.e.seg.ps = {x1, y1};
    e.e.seg.pe = {x2, y2};
    return e;
}

// Shifts every edge of the polygon whose header sits at record index poly by dx, moving curve
// centres too. The stored limits are left stale on purpose, so the limit tests can show they get
// recomputed.
void move_edges(mat_cont_struc *cont, int poly, int dx)
{
    // Edge records follow the polygon header, MAT_CONT_POLY_HDR_NUM records on.
    for (int i = 0; i < C_POLY_NEDGE(&cont[poly]); i++) {
        mat_cont_struc *e = &cont[poly + MAT_CONT_POLY_HDR_NUM + i];
        e->e.seg.ps.x += dx;
        e->e.seg.pe.x += dx;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
            e->e.curve.pc.x += dx;
    }
}

bool box_is(const mat_limits_struc &b, int x1, int y1, int x2, int y2)
{
    return b.x_min == x1 && b.y_min == y1 && b.x_max == x2 && b.y_max == y2;
}

TEST(mat_cont_corner, limits_follow_the_edges_of_the_listed_polygons)
{
    /* square moved by (50, 0) */
    mat_cont_struc *sq = contour_of({rect_poly(0, 0, 100, 100, true)});
    // Record 2 holds the header of the first polygon.
    move_edges(sq, 2, 50);
    ASSERT_EQ(mat__cont_calc_limits(sq, NULL, 0), E_OK);
    EXPECT_TRUE(box_is(C_HDR_LIMITS(sq), 50, 0, 150, 100));
    EXPECT_TRUE(box_is(C_POLY_LIMITS(&sq[2]), 50, 0, 150, 100));
    mat__cont_free(sq);

    /* a one-curve circle; the second entry point leads to the same */
    mat_cont_struc *circ = contour_of({circle_poly(0, 0, 100, true)});
    // Stale boxes are written into the contour and polygon first, so the expected -100 to 100 box
    // can only come from recomputation.
    C_HDR_LIMITS(circ) = C_POLY_LIMITS(&circ[2]) = {0, 0, 1, 1};
    ASSERT_EQ(mat__cont_recalc_limits(circ, NULL, 0), E_OK);
    EXPECT_TRUE(box_is(C_HDR_LIMITS(circ), -100, -100, 100, 100));
    mat__cont_free(circ);

    /* with a list only the listed polygons change; the contour box is the union of all */
    mat_cont_struc *two = contour_of({rect_poly(0, 0, 100, 100, true), rect_poly(1000, 0, 1100, 100, true)});
    // Index of the second polygon header; for a four-edge square this is 2 + 4 + 2 = 8.
    const int second = 2 + C_POLY_NEDGE(&two[2]) + 2;
    move_edges(two, 2, -500);
    move_edges(two, second, 500);
    int list[] = {2};
    // Only polygon 2 is recomputed, so the second square keeps its stale 1000 to 1100 box even
    // though its edges moved to 1500. The contour box is the union -500 to 1100.
    ASSERT_EQ(mat__cont_calc_limits(two, list, 1), E_OK);
    EXPECT_TRUE(box_is(C_POLY_LIMITS(&two[2]), -500, 0, -400, 100));
    EXPECT_TRUE(box_is(C_POLY_LIMITS(&two[second]), 1000, 0, 1100, 100));
    EXPECT_TRUE(box_is(C_HDR_LIMITS(two), -500, 0, 1100, 100));
    mat__cont_free(two);
}

// Relation of s's box to f's box: 122 when s equals or holds f, 123 when s lies inside f, and 124
// for overlapping or disjoint boxes. Passing a whole contour as s gives MAT_CONT_STATUS_ARG.
TEST(mat_cont_corner, box_relation_of_two_polygons)
{
    struct box_case {
        const char *id;
        int s[4];
        int rel;
    };
    const box_case cases[] = {
        {"equal boxes", {0, 0, 100, 100}, 122},
        {"s holds f", {-10, -10, 110, 110}, 122},
        {"s inside f", {10, 10, 90, 90}, 123},
        {"overlapping", {50, 50, 150, 150}, 124},
        {"apart", {500, 500, 600, 600}, 124},
    };
    mat_poly_struc *f = rect_poly(0, 0, 100, 100, true);
    for (const box_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_poly_struc *s = rect_poly(c.s[0], c.s[1], c.s[2], c.s[3], true);
        int rel = 0;
        ASSERT_EQ(mat__cont_box_relation(f, s, &rel), E_OK);
        EXPECT_EQ(rel, c.rel);
        mat__poly_free(s);
    }
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 100, 100, true)});
    int rel = 0;
    EXPECT_EQ(mat__cont_box_relation(f, cont, &rel), MAT_CONT_STATUS_ARG);
    mat__cont_free(cont);
    mat__poly_free(f);
}

/* The square whose edges run (0,0)-(0,100), (0,100)-(100,100), (100,100)-(100,0), (100,0)-(0,0). */
mat_cont_struc *part_square()
{
    mat_cont_struc *c = contour_of(
        {edges_poly({seg(0, 0, 0, 100), seg(0, 100, 100, 100), seg(100, 100, 100, 0), seg(100, 0, 0, 0)}, true)});
    // These two checks pin down that the four edges sit in records 4 to 7, in the listed order,
    // which the slot numbers below rely on.
    EXPECT_TRUE(PT_EQ_INT(c[4].e.seg.ps, (mat_point_struc{0, 0})));
    EXPECT_TRUE(PT_EQ_INT(c[5].e.seg.ps, (mat_point_struc{0, 100})));
    return c;
}

TEST(mat_cont_corner, nearest_corner_and_edge)
{
    mat_cont_struc *sq = part_square();
    mat_cont_corner_struc corner{};
    int dist = 0;
    // From (90,95) the nearest vertex is (100,100), at distance sqrt(100 + 25) = 11.18, reported
    // as 11. Slot 0 is record 5, which ends there, and slot 1 is record 6, which starts there.
    ASSERT_EQ(mat__cont_closest(sq, 90, 95, MAT_CONT_CLOSEST_CORNER, &dist, NULL, &corner), E_OK);
    EXPECT_EQ(dist, 11);
    EXPECT_TRUE(PT_EQ_INT(corner.coords, (mat_point_struc{100, 100})));
    EXPECT_EQ(corner.slot[0].rec, 5);
    EXPECT_EQ(corner.slot[0].is_start, 0);
    EXPECT_EQ(corner.slot[1].rec, 6);
    EXPECT_EQ(corner.slot[1].is_start, 1);

    /* equally far from two vertices: the corner met first in record order */
    ASSERT_EQ(mat__cont_closest(sq, 50, 100, MAT_CONT_CLOSEST_CORNER, &dist, NULL, &corner), E_OK);
    EXPECT_EQ(dist, 50);
    EXPECT_TRUE(PT_EQ_INT(corner.coords, (mat_point_struc{0, 100})));

    /* the first edge of the closing edge pair: slot 1 found as the polygon's last edge */
    ASSERT_EQ(mat__cont_closest(sq, 1, 1, MAT_CONT_CLOSEST_CORNER, &dist, NULL, &corner), E_OK);
    EXPECT_EQ(corner.slot[0].rec, 4);
    EXPECT_EQ(corner.slot[1].rec, 7);

    mat_cont_struc edge{};
    // From (50,90) the nearest edge is the top edge (0,100)-(100,100), 10 away.
    ASSERT_EQ(mat__cont_closest(sq, 50, 90, MAT_CONT_CLOSEST_EDGE, &dist, &edge, NULL), E_OK);
    EXPECT_EQ(dist, 10);
    EXPECT_TRUE(PT_EQ_INT(edge.e.seg.ps, (mat_point_struc{0, 100})));

    // 1036 is neither lookup mode, so the call refuses with MAT_CONT_STATUS_ARG.
    EXPECT_EQ(mat__cont_closest(sq, 0, 0, 1036, &dist, &edge, &corner), MAT_CONT_STATUS_ARG);
    mat__cont_free(sq);

    mat_cont_struc *empty = NULL;
    // A contour of two records and no polygons has no edge to find: the status is
    // MAT_CONT_STATUS_ILLEGAL and dist is set to -MAXINT.
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    dist = 0;
    EXPECT_EQ(mat__cont_closest(empty, 0, 0, MAT_CONT_CLOSEST_EDGE, &dist, &edge, NULL), MAT_CONT_STATUS_ILLEGAL);
    EXPECT_EQ(dist, -MAXINT);
    mat__cont_free(empty);
}

struct remove_case {
    const char *id;
    mat_cont_struc *(*make)();
    mat_point_struc at; /* the corner to remove */
    // Expected status of mat__cont_remove_corner; 0 means the corner was removed.
    int status;
};

// A polygon of one segment and one curve; removing their shared corner would leave a single edge,
// giving 19010.
mat_cont_struc *two_edges()
{
    return contour_of({edges_poly({seg(-100, 0, 100, 0), curve_from(100, 0, 0, 0, true)}, true)});
}
// Vertex (0,50) lies on the straight left side, so its two segments can merge into one.
mat_cont_struc *side_vertex()
{
    return contour_of({points_poly({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}}, true)});
}
// Removing (100,100) joins (0,100) to (100,0). That line meets the notch edge at x 70 at y 30,
// inside its 0 to 50 span.
mat_cont_struc *notched()
{
    return contour_of({points_poly({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {70, 0}, {70, 50}, {30, 50}, {30, 0}}, true)});
}
mat_cont_struc *triangle()
{
    return contour_of({points_poly({{0, 0}, {0, 100}, {100, 0}}, true)});
}
mat_cont_struc *s_curves()
{
    mat_cont_struc a = curve_from(0, 0, 50, 0, true), b = curve_from(100, 0, 150, 0, false);
    return contour_of({edges_poly({a, b, seg(200, 0, 200, -200), seg(200, -200, 0, -200), seg(0, -200, 0, 0)}, true)});
}
// Removing (0,100000) would merge the left segment with the top curve, and the result would leave
// the allowed band: 19006.
mat_cont_struc *bulging_top()
{
    const int s = 100000;
    return contour_of({edges_poly({seg(0, 0, 0, s), curve_from(0, s, s / 2, s, true), seg(s, s, s, 0), seg(s, 0, 0, 0)}, true)});
}
mat_cont_struc *slight_bulge()
{
    /* a short side and a flat curve of radius 2,000,000: both stay in the band */
    return contour_of({edges_poly({seg(0, 0, 0, 8000), curve_from(0, 8000, 100000, 8000 - 1997498, true),
                                   seg(200000, 8000, 200000, 0), seg(200000, 0, 0, 0)},
                                  true)});
}
// Cutting island corner (1000,1000) would leave the hole at 850 to 950 outside the island: 19007.
mat_cont_struc *island_with_hole_in_corner()
{
    return contour_of({rect_poly(0, 0, 1000, 1000, true), rect_poly(850, 850, 950, 950, false)});
}
// Removing the L hole's inner corner (5000,5000) joins (9000,5000) to (5000,1000) along y = x -
// 4000. That line touches the small hole's corner (6000,2000): 19009.
mat_cont_struc *l_hole_and_small_hole()
{
    return contour_of({rect_poly(0, 0, 10000, 10000, true),
                       points_poly({{1000, 1000}, {1000, 9000}, {9000, 9000}, {9000, 5000}, {5000, 5000}, {5000, 1000}}, false),
                       rect_poly(6000, 2000, 8000, 4000, false)});
}
// Vertex (1000,5000) lies on the straight side of the hole, so removal succeeds.
mat_cont_struc *hole_with_side_vertex()
{
    return contour_of({rect_poly(0, 0, 10000, 10000, true),
                       points_poly({{1000, 1000}, {1000, 5000}, {1000, 7000}, {7000, 7000}, {7000, 1000}}, false),
                       rect_poly(8000, 8000, 9000, 9000, false)});
}

TEST(mat_cont_corner, corner_removal_is_refused_unless_the_result_stays_legal)
{
    const remove_case cases[] = {
        {"two edges", two_edges, {100, 0}, 19010},
        {"collinear side vertex", side_vertex, {0, 50}, 0},
        {"new segment crosses the notch", notched, {100, 100}, 19007},
        {"triangle folds flat", triangle, {0, 100}, 19007},
        {"opposite curves", s_curves, {100, 0}, 19012},
        {"segment and curve leave the band", bulging_top, {0, 100000}, 19006},
        {"segment and flat curve merge", slight_bulge, {0, 8000}, 0},
        {"island loses the area of a hole", island_with_hole_in_corner, {1000, 1000}, 19007},
        {"hole edge touches a hole in its box", l_hole_and_small_hole, {5000, 5000}, 19009},
        {"hole side vertex", hole_with_side_vertex, {1000, 5000}, 0},
    };
    for (const remove_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = c.make();
        mat_cont_struc *before = NULL;
        // The copy lets a refused removal be checked for leaving the contour unchanged.
        ASSERT_EQ(mat__cont_dup(cont, &before, __FILE__, __LINE__), E_OK);
        mat_cont_corner_struc corner{};
        int dist = 0;
        ASSERT_EQ(mat__cont_closest(cont, c.at.x, c.at.y, MAT_CONT_CLOSEST_CORNER, &dist, NULL, &corner), E_OK);
        // The corner must sit exactly on a vertex of the case.
        ASSERT_EQ(dist, 0);
        mat_cont_struc *const old = cont;
        EXPECT_EQ(mat__cont_remove_corner(&cont, &corner), c.status);
        // On refusal, both the contour pointer and its content must stay as before.
        if (c.status != 0) {
            EXPECT_EQ(cont, old);
            char equal = 0;
            ASSERT_EQ(mat__cont_equal(cont, before, 0, &equal), E_OK);
            EXPECT_TRUE(equal);
        } else {
            // On success, the contour must stay valid with exactly one fewer legal edge, and no
            // vertex may remain at the removed point.
            EXPECT_TRUE(mat_valid_contour(cont));
            int edges = 0;
            for (int i = 0; i < C_HDR_NREC(cont); i++)
                edges += C_LEGAL_EDGE(&cont[i]);
            int edges_before = 0;
            for (int i = 0; i < C_HDR_NREC(before); i++)
                edges_before += C_LEGAL_EDGE(&before[i]);
            EXPECT_EQ(edges, edges_before - 1);
            mat_cont_struc e{};
            ASSERT_EQ(mat__cont_closest(cont, c.at.x, c.at.y, MAT_CONT_CLOSEST_CORNER, &dist, NULL, &corner), E_OK);
            EXPECT_GT(dist, 0);
            (void)e;
        }
        mat__cont_free(before);
        mat__cont_free(cont);
    }
}

} // namespace

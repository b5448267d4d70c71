/* Edge sets from shapes, repeated edges, the end-point index and the merging
 * of overlapping edges on one line or circle. */
#include "mat.h"
#include "mat_log_capture.h"
#include "mat_pline_fixture.h"

#include <gtest/gtest.h>

namespace {

// The guard owns the edge set and the list of zero-length edges. It frees that list only when its
// magic shows it was initialised, because a list that stays zeroed is left alone.
struct pline_edges_edge_set_guard {
    mat_edge_set_struc es{};
    gen_ind_list_struc zeros{};
    ~pline_edges_edge_set_guard()
    {
        mat__pline_edge_set_free(&es);
        if (zeros.magic == IND_LIST_MAGIC)
            gen__sort_ind_list_free(&zeros);
    }
    int build(std::vector<mat_shape_struc> &shapes)
    {
        // The shape count goes in as an int, and the set is built under the name "edges".
        return mat__pline_edge_set_build(shapes.data(), NULL, (int)shapes.size(), 20, "edges", &es, &zeros);
    }
};

TEST(mat_pline_edges, build_marks_zero_length_segments_and_flattens_arcs)
{
    std::vector<mat_shape_struc> shapes = pl_shapes({pl_seg(0, 0, 8, 5), pl_seg(0, 0, 11, 0),
                                                     pl_arc_deg(0, 0, 200, 0, 10), pl_arc_deg(0, 0, 100000, 0, 10),
                                                     pl_arc_deg(0, 0, 100, 0, 90)});
    pline_edges_edge_set_guard g;
    ASSERT_EQ(g.build(shapes), E_OK);
    ASSERT_EQ(g.es.num, 5);
    // The 8-by-5 segment, about 9.4 long, is marked used and is the only entry in zeros. The
    // 11-unit segment stays free.
    EXPECT_EQ(g.es.used[0], 1);
    EXPECT_EQ(g.es.used[1], 0);
    ASSERT_EQ(g.zeros.num, 1);
    EXPECT_EQ(g.zeros.ind[0], 0);
    EXPECT_EQ(C_TYPE(&g.es.edge[2]), MAT_CONT_TYPE_SEG) << "10 degrees of radius 200: sagitta below 1";
    EXPECT_EQ(C_TYPE(&g.es.edge[3]), MAT_CONT_TYPE_CURVE) << "10 degrees of radius 100,000: sagitta 380";
    EXPECT_EQ(C_TYPE(&g.es.edge[4]), MAT_CONT_TYPE_CURVE) << "a quarter circle never flattens";
    // The last arc keeps its shape index 4 as orig_id, and its f_id is -1.
    EXPECT_EQ(g.es.orig_id[4], 4);
    EXPECT_EQ(g.es.f_id[4], -1);
}

// A single circle among the segments fails the whole build with MAT_PLINE_STATUS_ARG and leaves no
// edges in the set.
TEST(mat_pline_edges, build_refuses_other_shapes)
{
    std::vector<mat_shape_struc> shapes = pl_shapes({pl_seg(0, 0, 1000, 0)});
    mat_shape_struc circle{};
    circle.type = MAT_SHAPE_CIRCLE;
    circle.s.circle = {{0, 0}, 500};
    shapes.push_back(circle);
    pline_edges_edge_set_guard g;
    log_capture cap;
    EXPECT_EQ(g.build(shapes), MAT_PLINE_STATUS_ARG);
    EXPECT_EQ(g.es.num, 0);
    // The log is checked for the text of the failed check.
    EXPECT_NE(g_log.find("(1!=1)"), std::string::npos);
}

// A duplicate marks the later edge in both used and overlapped and adds one entry to the list. The
// two halves of a circle share their ends but differ in sense, so neither is a duplicate. The
// curve and its reverse trace the same arc, so the second one is.
TEST(mat_pline_edges, duplicates)
{
    struct {
        const char *id;
        std::vector<mat_cont_struc> edges;
        std::vector<int> used;
    } cases[] = {
        {"repeated segment", {pl_seg(0, 0, 1000, 0), pl_seg(0, 0, 1000, 0)}, {0, 1}},
        {"reversed segment", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 0, 0)}, {0, 1}},
        {"near repeat", {pl_seg(0, 0, 1000, 0), pl_seg(4, 3, 1006, -2)}, {0, 1}},
        {"two halves of a circle", {pl_curve(0, 0, 2000, 0, 1000, 0, true), pl_curve(0, 0, 2000, 0, 1000, 0, false)},
         {0, 0}},
        {"a curve and its reverse", {pl_curve(0, 0, 2000, 0, 1000, 0, true), pl_curve(2000, 0, 0, 0, 1000, 0, false)},
         {0, 1}},
        {"segment and curve on the same ends", {pl_seg(0, 0, 2000, 0), pl_curve(0, 0, 2000, 0, 1000, 0, true)},
         {0, 0}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_shape_struc> shapes = pl_shapes(c.edges);
        pline_edges_edge_set_guard g;
        ASSERT_EQ(g.build(shapes), E_OK);
        gen_ind_list_struc list{};
        ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
        ASSERT_EQ(mat__pline_mark_duplicates(&g.es, 1, &list), E_OK);
        for (size_t k = 0; k < c.used.size(); k++) {
            EXPECT_EQ(g.es.used[k], c.used[k]) << k;
            EXPECT_EQ(g.es.overlapped[k], c.used[k]) << k;
        }
        // The list gets one entry exactly when the second edge was marked.
        EXPECT_EQ(list.num, c.used[1]);
        gen__sort_ind_list_free(&list);
    }
}

// The 5-unit segment is marked used during the build, so it is left out. Each of the two free
// edges adds two entries, which gives 4. The third entry belongs to edge 2 and has start set to 1.
TEST(mat_pline_edges, index_holds_the_free_edges_only)
{
    std::vector<mat_shape_struc> shapes =
        pl_shapes({pl_seg(0, 0, 1000, 0), pl_seg(0, 0, 5, 5), pl_seg(100000, 0, 100000, 1000)});
    pline_edges_edge_set_guard g;
    ASSERT_EQ(g.build(shapes), E_OK);
    ASSERT_EQ(mat__pline_index_build(g.es.edge, g.es.used, g.es.num, 40, &g.es.index), E_OK);
    ASSERT_EQ(g.es.index.num, 4);
    EXPECT_EQ(g.es.index.elm[2].id, 2);
    EXPECT_EQ(g.es.index.elm[2].start, 1);
    gen_ind_list_struc list{};
    ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    // (1030,20) is about 36 from the end (1000,0), so it is inside the 40 radius. (1041,0) is 41
    // away, so it is outside.
    mat_point_struc near_end = {1030, 20};
    ASSERT_EQ(mat__pline_index_query(&g.es, &near_end, &list, 40), E_OK);
    ASSERT_EQ(list.num, 2) << "both entries of an edge with an end near the point";
    EXPECT_EQ(g.es.index.elm[list.ind[0]].id, 0);
    EXPECT_EQ(g.es.index.elm[list.ind[1]].id, 0);
    mat_point_struc too_far = {1041, 0};
    ASSERT_EQ(mat__pline_index_query(&g.es, &too_far, &list, 40), E_OK);
    EXPECT_EQ(list.num, 0);
    gen__sort_ind_list_free(&list);

    // With every edge marked used, the rebuilt index is empty. It goes into a separate structure,
    // which is then freed.
    for (int k = 0; k < g.es.num; k++)
        g.es.used[k] = 1;
    mat_edge_index_struc empty{};
    ASSERT_EQ(mat__pline_index_build(g.es.edge, g.es.used, g.es.num, 40, &empty), E_OK);
    EXPECT_EQ(empty.num, 0);
    mat__pline_index_free(&empty);
}

/* Runs the overlap merge on the edges; answers the edge set's state. */
struct pline_edges_merge_case {
    // The shapes are held here because the merge rewrites them in place, and the tests read them
    // afterwards.
    std::vector<mat_shape_struc> shapes;
    pline_edges_edge_set_guard g;
    gen_ind_list_struc doubles{}, changed{};
    explicit pline_edges_merge_case(const std::vector<mat_cont_struc> &edges) : shapes(pl_shapes(edges)) {}
    ~pline_edges_merge_case()
    {
        gen__sort_ind_list_free(&doubles);
        gen__sort_ind_list_free(&changed);
    }
    // EXPECT is used instead of ASSERT, so the two lists are initialised even after a failed
    // build. The merge status is returned to the caller.
    int run()
    {
        EXPECT_EQ(g.build(shapes), E_OK);
        EXPECT_EQ(gen__sort_ind_list_init(&doubles, 10, 10), E_OK);
        EXPECT_EQ(gen__sort_ind_list_init(&changed, 10, 10), E_OK);
        return mat__pline_merge_overlaps(shapes.data(), &g.es, 1, &doubles, &changed, NULL);
    }
};

// Collinear segments that overlap or touch become one span in the surviving edge. The other edge
// is marked used and listed in doubles. A gap of one unit prevents the merge but still leaves one
// entry in changed. Two crossing lines through the origin change nothing.
TEST(mat_pline_edges, overlapping_segments_merge_into_the_first)
{
    struct {
        const char *id;
        std::vector<mat_cont_struc> edges;
        std::vector<int> used;
        const char *first;
        int changed;
    } cases[] = {
        {"overlap", {pl_seg(0, 0, 1000, 0), pl_seg(500, 0, 2000, 0)}, {0, 1}, "(0,0)(2000,0)", 1},
        {"touching", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 2000, 0)}, {0, 1}, "(0,0)(2000,0)", 1},
        {"one unit apart", {pl_seg(0, 0, 1000, 0), pl_seg(1001, 0, 2000, 0)}, {0, 0}, "(0,0)(1000,0)", 1},
        {"given backwards", {pl_seg(1000, 0, 0, 0), pl_seg(500, 0, 2000, 0)}, {0, 1}, "(0,0)(2000,0)", 1},
        {"off the origin", {pl_seg(500, 5500, 3000, 8000), pl_seg(0, 5000, 1000, 6000)}, {0, 1},
         "(0,5000)(3000,8000)", 1},
        /* sorted along the line's direction, the second edge comes first */
        {"off the origin, other order", {pl_seg(0, 5000, 1000, 6000), pl_seg(500, 5500, 3000, 8000)}, {1, 0},
         "(0,5000)(3000,8000)", 1},
        {"through the origin, one direction", {pl_seg(-100, -100, 1000, 1000), pl_seg(500, 500, 2000, 2000)}, {0, 1},
         "(-100,-100)(2000,2000)", 1},
        {"through the origin, two directions", {pl_seg(-100, -100, 1000, 1000), pl_seg(-100, 100, 1000, -1000)},
         {0, 0}, "(-100,-100)(1000,1000)", 0},
        {"alone", {pl_seg(0, 0, 1000, 0)}, {0}, "(0,0)(1000,0)", 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        pline_edges_merge_case m(c.edges);
        ASSERT_EQ(m.run(), E_OK);
        for (size_t k = 0; k < c.used.size(); k++) {
            EXPECT_EQ(m.g.es.used[k], c.used[k]) << k;
            EXPECT_EQ(m.g.es.overlapped[k], c.used[k]) << k;
        }
        // keep is the index of the surviving shape. It is 1 when the first edge was the one
        // absorbed.
        int keep = c.used[0] ? 1 : 0;
        const mat_seg_struc &s0 = m.shapes[(size_t)keep].s.seg;
        std::string first = pl_pt(s0.ps) + pl_pt(s0.pe);
        std::string first_rev = pl_pt(s0.pe) + pl_pt(s0.ps);
        // The merged segment may come out in either direction, so both orders are accepted.
        EXPECT_TRUE(first == c.first || first_rev == c.first) << first;
        // When the other edge was absorbed, doubles has one entry and that shape's start point is
        // left as given.
        if (c.used.size() > 1 && c.used[1 - keep]) {
            EXPECT_EQ(m.doubles.num, 1);
            EXPECT_EQ(pl_pt(m.shapes[(size_t)(1 - keep)].s.seg.ps), pl_pt(c.edges[(size_t)(1 - keep)].e.seg.ps))
                << "the absorbed shape is kept";
        }
        EXPECT_EQ(m.changed.num, c.changed);
    }
}

// Arcs from 0 to 100 and from 90 to 180 degrees overlap and merge into one counter-clockwise arc
// from (10000,0) to (-10000,0). The clockwise pair gives the same arc. The last pair spans 270 and
// 210 degrees, 480 in all, and is not merged.
TEST(mat_pline_edges, arcs_of_one_circle_merge_into_one_ccw_arc)
{
    struct {
        const char *id;
        std::vector<mat_cont_struc> edges;
        bool merged;
    } cases[] = {
        {"counter-clockwise", {pl_arc_deg(0, 0, 10000, 0, 100), pl_arc_deg(0, 0, 10000, 90, 180)}, true},
        {"clockwise", {pl_arc_deg(0, 0, 10000, 0, 100), pl_arc_deg(0, 0, 10000, 90, 180)}, true},
        {"more than a full turn", {pl_arc_deg(0, 0, 10000, 0, 270), pl_arc_deg(0, 0, 10000, 90, 300)}, false},
    };
    /* the clockwise case: both arcs reversed */
    for (mat_cont_struc &e : cases[1].edges) {
        // Swapping the ends and toggling the CW flag traces the same arc in the other sense.
        std::swap(e.e.curve.ps, e.e.curve.pe);
        e.e.curve.flags ^= MAT_CURVE_CW;
    }
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        pline_edges_merge_case m(c.edges);
        ASSERT_EQ(m.run(), E_OK);
        EXPECT_EQ(m.g.es.used[1], c.merged ? 1 : 0);
        if (!c.merged)
            continue;
        const mat_cont_struc &e = m.g.es.edge[0];
        ASSERT_EQ(C_TYPE(&e), MAT_CONT_TYPE_CURVE);
        EXPECT_FALSE(MAT_CURVE_IS_CW(e.e.curve));
        EXPECT_EQ(pl_pt(e.e.curve.ps), "(10000,0)");
        EXPECT_EQ(pl_pt(e.e.curve.pe), "(-10000,0)");
        EXPECT_EQ(pl_pt(m.shapes[0].s.curve.pe), "(-10000,0)") << "the shape is rewritten";
    }
}

TEST(mat_pline_edges, stretch_of_a_segment)
{
    mat_pline_stretch_struc s;
    // This is a horizontal segment at y=1000, running from x=2000 to x=0.
    mat_cont_struc e = pl_seg(2000, 1000, 0, 1000);
    ASSERT_EQ(mat__pline_edge_stretch(&e, &s), E_OK);
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.u.through_origin, 0);
    EXPECT_DOUBLE_EQ(s.y, 1000);
    EXPECT_DOUBLE_EQ(s.dx, -1);
    // dx is -1, so the start x of 2000, measured along that direction, gives -2000. The length is
    // the full 2000.
    EXPECT_DOUBLE_EQ(s.start, -2000);
    EXPECT_DOUBLE_EQ(s.len, 2000);
    mat_cont_struc back;
    // Turning the stretch back into an edge gives the original ends in their original order.
    ASSERT_EQ(mat__pline_stretch_to_edge(&s, &back), E_OK);
    EXPECT_EQ(pl_pt(back.e.seg.ps) + pl_pt(back.e.seg.pe), "(2000,1000)(0,1000)");
}

} // namespace

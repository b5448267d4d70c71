/* Tests of the double-precision contour graph: handles, loading contours and
 * dshapes, critical points and vertices, the walk into runs, reading back, and
 * the intersections in doubles with the round line outline. */
#include "mat.h"

#include "mat_contour_check.h"
#include "mat_dcont_fixture.h"
#include "mat_log_capture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

/* A clockwise square island from (x, y) with side s. */
mat_poly_struc *dcont_graph_square(int x, int y, int s)
{
    // The corners run (x, y), (x, y + s), (x + s, y + s), (x + s, y), going up the left side
    // first, which is the order these tests treat as clockwise; s = 10 from the origin gives an
    // island of area 100.
    return fx_poly(fx_segs({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}));
}

/* A graph record loaded with a contour; cleared by the destructor. */
struct dcont_graph_graph {
    // A bare graph record with no handle, for the tests that drive the low-level edge and
    // critical-point routines directly.
    mat_dcont_struc g;
    // Init in the constructor and clear in the destructor give each loop iteration a fresh record,
    // and the arrays are still released when an ASSERT leaves the test early.
    dcont_graph_graph() { mat__dcont_init(&g); }
    ~dcont_graph_graph() { mat__dcont_clear(&g); }
};

// Points that share a position form one group, and DCP_NT of a group's first point gives the
// group's size, so stepping by it counts one per vertex; a square's 8 points in groups of 2 give
// 4.
int count_vertices(const mat_dcont_struc &g)
{
    int v = 0;
    for (int i = 0; i < g.cp_array_num; i += DCP_NT(g.cp_array[i]))
        v++;
    return v;
}

int count_runs(mat_dcont_struc *g)
{
    // Starting at -1 means a count that was never written shows up as -1 in the failing
    // expectation, while EXPECT still lets the caller get the number.
    int n = -1;
    EXPECT_EQ(mat__dcont_npolys(g, &n), E_OK);
    return n;
}

}  // namespace

/* ---- Handles ---- */

TEST(mat_dcont_graph, handles_grow_reuse_and_reject)
{
    // 101 slots: 100 handles made in the loop, plus the one created after probing the table's
    // edge.
    std::vector<int> h(101);
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(mat__dcont_create(&h[i]), E_OK);
        // Handles are expected to be given out one after another from 50000.
        EXPECT_EQ(h[i], 50000 + i);
    }
    bool first_growth; /* the table only grows: a repeated run finds it at 300 */
    {
        log_capture cap;
        // 50100 has not been created yet, so freeing it fails with 709000. The log names the
        // LEGAL_DCD check only if the table has not yet grown past it.
        EXPECT_EQ(mat__dcont_free(50100), 709000);
        first_growth = g_log.find("(LEGAL_DCD(dcd))") != std::string::npos;
    }
    ASSERT_EQ(mat__dcont_create(&h[100]), E_OK);
    // The failed free did not use up a handle, so the next create gets 50100.
    EXPECT_EQ(h[100], 50100);
    {
        log_capture cap;
        EXPECT_EQ(mat__dcont_free(50299), 709000); /* legal, but empty */
        EXPECT_EQ(g_log.find("LEGAL_DCD"), std::string::npos) << g_log;
        g_log.clear();
        // 50300 lies outside the table only on the first growth in the process; otherwise the
        // probe is skipped.
        if (first_growth) {
            EXPECT_EQ(mat__dcont_free(50300), 709000);
            EXPECT_NE(g_log.find("(LEGAL_DCD(dcd))"), std::string::npos) << g_log;
        }
        g_log.clear();
        // A handle below the 50000 base fails the legality check whatever size the table has.
        EXPECT_EQ(mat__dcont_free(49999), 709000);
        EXPECT_NE(g_log.find("(LEGAL_DCD(dcd))"), std::string::npos) << g_log;
    }
    // Freeing clears the inited mark, and the next create reuses that slot instead of growing, so
    // again equals h[5].
    EXPECT_EQ(mat__dcont_free(h[5]), E_OK);
    EXPECT_EQ(mat__dcont_inited(h[5]), 0);
    int again = 0;
    ASSERT_EQ(mat__dcont_create(&again), E_OK);
    EXPECT_EQ(again, h[5]);
    EXPECT_EQ(mat__dcont_inited(again), 1);
    // Each handle in h is freed once here, including the reused h[5] and h[100].
    for (int x : h)
        EXPECT_EQ(mat__dcont_free(x), E_OK);
    {
        log_capture cap;
        // A second free of a handle that is already free fails.
        EXPECT_EQ(mat__dcont_free(h[0]), 709000);
    }
    // Handle 0 is accepted and gives E_OK.
    EXPECT_EQ(mat__dcont_free(0), E_OK);
}

TEST(mat_dcont_graph, empty_graph_reads_out_empty)
{
    int dcd = 0;
    ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
    int copy = -5;
    // Copying an empty graph yields handle 0 rather than a new record; the -5 preset shows that
    // the value was written.
    EXPECT_EQ(mat__dcont_copy(dcd, &copy), E_OK);
    EXPECT_EQ(copy, 0);
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__dcont_get_cont(dcd, &cont, 0), E_OK);
    ASSERT_NE(cont, nullptr);
    // Even with no edges, the contour that comes back holds two records.
    EXPECT_EQ(C_HDR_NREC(cont), 2);
    mat__cont_free(cont);
    // Presetting polys to a non-null value shows that get_polys writes nullptr rather than leaving
    // it unchanged.
    mat_poly_struc **polys = (mat_poly_struc **)1;
    int n = -1;
    EXPECT_EQ(mat__dcont_get_polys(dcd, &polys, &n), E_OK);
    EXPECT_EQ(polys, nullptr);
    EXPECT_EQ(n, 0);
    mat_poly_struc *poly = nullptr;
    int cursor = -1;
    EXPECT_EQ(mat__dcont_next_poly(dcd, &poly, &cursor), E_OK);
    EXPECT_EQ(poly, nullptr);
    EXPECT_EQ(cursor, -1);
    double lim[4];
    ASSERT_EQ(mat__dcont_limits(dcd, lim), E_OK);
    // An empty graph's limits form an inverted box: the minimums hold the largest int value and
    // the maximums hold its negation.
    EXPECT_EQ(lim[0], 2147483647.0);
    EXPECT_EQ(lim[1], 2147483647.0);
    EXPECT_EQ(lim[2], -2147483647.0);
    EXPECT_EQ(lim[3], -2147483647.0);
    EXPECT_EQ(mat__dcont_free(dcd), E_OK);
}

TEST(mat_dcont_graph, copy_reads_back_the_same_contour)
{
    int dcd = 0, copy = 0;
    ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
    // Two separate squares, 100 by 100 at the origin and 50 by 50 at (200, 0), of total area
    // 12500.
    mat_cont_struc *in = fx_cont({dcont_graph_square(0, 0, 100), dcont_graph_square(200, 0, 50)});
    ASSERT_EQ(mat__dcont_add_cont(in, dcd), E_OK);
    ASSERT_EQ(mat__dcont_copy(dcd, &copy), E_OK);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(mat__dcont_free(dcd), E_OK); /* the copy owns its own arrays */
    mat_cont_struc *out = nullptr;
    ASSERT_EQ(mat__dcont_get_cont(copy, &out, 0), E_OK);
    EXPECT_TRUE(mat_valid_contour(out));
    double a_in = 0, a_out = 0;
    mat__cont_area(in, &a_in);
    mat__cont_area(out, &a_out);
    // Equal areas show that both squares came back through the copy.
    EXPECT_DOUBLE_EQ(a_out, a_in);
    mat__cont_free(in);
    mat__cont_free(out);
    EXPECT_EQ(mat__dcont_free(copy), E_OK);
}

/* ---- Critical points ---- */

TEST(mat_dcont_graph, zero_length_segment_adds_no_point)
{
    dcont_graph_graph G;
    mat_dshape_struc d = dseg(5, 5, 5, 5);
    mat_dcont_edge_struc e;
    ASSERT_EQ(mat__dcont_edge_from_dshape(&d, 0, &e), E_OK);
    int num;
    ASSERT_EQ(mat__dcont_edge_append(&G.g, &e, &num), E_OK);
    ASSERT_EQ(mat__dcont_edge_register(&G.g, num), E_OK);
    // A zero-length edge adds no critical point, so cp_array stays empty and ps and pe keep -1 as
    // their no-point marker.
    ASSERT_EQ(mat__dcont_cp_add_edge(&G.g, &G.g.local_edges[num], num, 0), E_OK);
    EXPECT_EQ(G.g.cp_array_num, 0);
    EXPECT_EQ(G.g.local_edges[num].ps, -1);
    EXPECT_EQ(G.g.local_edges[num].pe, -1);
}

TEST(mat_dcont_graph, square_sorts_into_four_vertices_end_first)
{
    // Edge mode gives each of the 4 sides a start point and an end point, so 8 points in 4
    // vertices of 2. Chain mode keeps only the 2 points where the chain starts and closes, a
    // single vertex at the origin.
    struct {
        const char *id;
        int mode;
        int points, vertices;
    } cases[] = {{"edge", DCONT_MODE_EDGE, 8, 4}, {"chain", DCONT_MODE_CHAIN, 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dcont_graph_graph G;
        mat_poly_struc *sq = dcont_graph_square(0, 0, 10);
        ASSERT_EQ(mat__dcont_add_cont_edges(sq, CONT_OP_UNION, &G.g, c.mode), E_OK);
        mat__poly_free(sq);
        EXPECT_EQ(G.g.nedges_live, 4);
        ASSERT_EQ(G.g.cp_array_num, c.points);
        EXPECT_EQ(count_vertices(G.g), c.vertices);
        // Inside each pair the sort puts the end point before the start point.
        for (int i = 0; i < G.g.cp_array_num; i += 2) {
            EXPECT_EQ(DCP_NT(G.g.cp_array[i]), 2);
            EXPECT_FALSE(G.g.cp_array[i].flags & DCP_START);
            EXPECT_TRUE(G.g.cp_array[i + 1].flags & DCP_START);
        }
        if (c.mode == DCONT_MODE_CHAIN) {
            EXPECT_EQ(G.g.cp_array[0].x, 0.0);
            EXPECT_EQ(G.g.cp_array[0].y, 0.0);
        }
        // Each edge's ps or pe must hold the index of its own start or end point after the sort,
        // so sorting has to keep these back-links current.
        for (int i = 0; i < G.g.cp_array_num; i++) {
            const mat_dcont_edge_struc &e = G.g.local_edges[G.g.cp_array[i].nlocal_edge];
            EXPECT_EQ((G.g.cp_array[i].flags & DCP_START) ? e.ps : e.pe, i) << "point " << i;
        }
    }
}

TEST(mat_dcont_graph, three_edge_ends_at_one_point_fail)
{
    dcont_graph_graph G;
    // d[0] ends at (10, 0) and d[1] and d[2] both start there, so three ends meet at one point.
    // The odd count fails the ng % 2 == 0 check and the call returns 709003.
    mat_dshape_struc d[3] = {dseg(0, 0, 10, 0), dseg(10, 0, 10, 10), dseg(10, 0, 20, 0)};
    log_capture cap;
    EXPECT_EQ(mat__dcont_add_dshapes(d, 3, CONT_OP_UNION, &G.g, DCONT_MODE_EDGE), 709003);
    EXPECT_NE(g_log.find("(ng % 2 == 0)"), std::string::npos) << g_log;
}

TEST(mat_dcont_graph, vertex_info_leaves_out_cut_points_unless_all)
{
    dcont_graph_graph G;
    // Edges 0 to 3 are the square's sides. The two cut edges then go out from (0, 0) to (5, 5) and
    // back, added with the last argument 1.
    mat_dshape_struc d[4] = {dseg(0, 0, 0, 10), dseg(0, 10, 10, 10), dseg(10, 10, 10, 0), dseg(10, 0, 0, 0)};
    ASSERT_EQ(mat__dcont_add_dshapes(d, 4, CONT_OP_UNION, &G.g, DCONT_MODE_EDGE), E_OK);
    mat_dshape_struc cut[2] = {dseg(0, 0, 5, 5), dseg(5, 5, 0, 0)};
    for (const mat_dshape_struc &c : cut) {
        mat_dcont_edge_struc e;
        int num;
        ASSERT_EQ(mat__dcont_edge_from_dshape(&c, 0, &e), E_OK);
        ASSERT_EQ(mat__dcont_edge_append(&G.g, &e, &num), E_OK);
        ASSERT_EQ(mat__dcont_edge_register(&G.g, num), E_OK);
        ASSERT_EQ(mat__dcont_cp_add_edge(&G.g, &G.g.local_edges[num], num, 1), E_OK);
    }
    // The sort runs after the hand-added cut points, so that the lookup by position sees all four
    // points at the origin together.
    ASSERT_EQ(mat__dcont_cp_sort(&G.g, mat__dcont_cp_cmp), E_OK);
    struct {
        const char *id;
        int all, count;
    } cases[] = {{"without cuts", 0, 2}, {"all", 1, 4}};
    // At (0, 0) there are the square's 2 points plus 2 cut points. With all = 0 only the square's
    // 2 come back; with all = 1 all 4 do.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dpoint_struc p = {0, 0};
        mat_dcont_vertex_info_struc *info = nullptr;
        int n = 0;
        ASSERT_EQ(mat__dcont_cp_vertex_info(&G.g, &p, &info, &n, c.all), E_OK);
        EXPECT_EQ(n, c.count);
        for (int i = 0; i < n; i++) {
            if (!c.all) {
                // The square's sides were appended first as edges 0 to 3, so without cuts every
                // edge returned has an index below 4.
                EXPECT_LT(info[i].nlocal_edge, 4);
            }
        }
        // The info array is allocated by vertex_info, and the caller frees it with GEN_FREE.
        GEN_FREE(info);
    }
    mat_dpoint_struc away = {50, 50};
    // A position with no vertex gives info = nullptr and n = 0; the presets show that both were
    // written.
    mat_dcont_vertex_info_struc *info = (mat_dcont_vertex_info_struc *)1;
    int n = -1;
    ASSERT_EQ(mat__dcont_cp_vertex_info(&G.g, &away, &info, &n, 1), E_OK);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(n, 0);
}

TEST(mat_dcont_graph, x_pass_tells_a_passing_vertex)
{
    /* clockwise diamond: bottom, left, top, right */
    dcont_graph_graph G;
    // At (-10, 0) the boundary comes up from the bottom vertex and goes on to the top, so it
    // passes the vertex: pass 1. At the lowest and highest vertices it turns back: pass 0. At
    // (100, 100) the square's bottom side arrives horizontally, which also gives 0.
    mat_poly_struc *dia = fx_poly(fx_segs({{0, -10}, {-10, 0}, {0, 10}, {10, 0}}));
    mat_poly_struc *sq = dcont_graph_square(100, 100, 10);
    mat_cont_struc *cont = fx_cont({dia, sq});
    ASSERT_EQ(mat__dcont_add_cont_edges(cont, CONT_OP_UNION, &G.g, DCONT_MODE_EDGE), E_OK);
    mat__cont_free(cont);
    struct {
        const char *id;
        double x, y;
        int pass;
    } cases[] = {{"below to above", -10, 0, 1}, {"lowest vertex", 0, -10, 0}, {"highest vertex", 0, 10, 0},
                 {"horizontal edge", 100, 100, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dpoint_struc p = {c.x, c.y};
        int np = -1;
        // bsearch_first finds the first critical point at p, and the loop checks that both points
        // of that vertex give the same answer.
        ASSERT_EQ(mat__dcont_bsearch_first(G.g.cp_array, G.g.cp_array_num, sizeof(mat_dcont_cp_struc),
                                           mat__dcont_cp_cmp_point, &p, &np),
                  E_OK);
        ASSERT_GE(np, 0);
        for (int k = np; k < np + 2; k++) {
            int pass = -1;
            ASSERT_EQ(mat__dcont_cp_x_pass(&G.g, k, &pass), E_OK);
            EXPECT_EQ(pass, c.pass);
        }
    }
}

TEST(mat_dcont_graph, point_merge_joins_vertices_and_refuses_odd_ones)
{
    // Even: the out-and-back cut adds 4 points, so 8 become 12 and the origin group grows from 2
    // to 4. Odd: a single edge leaves an odd end count, the merge returns 709004, and G1 keeps its
    // 8 points with 2 at the origin.
    struct {
        const char *id;
        std::vector<mat_dshape_struc> second;
        int status, points, nt_at_origin;
    } cases[] = {{"even", {dseg(0, 0, 5, 5), dseg(5, 5, 0, 0)}, E_OK, 12, 4},
                 {"odd", {dseg(0, 0, 5, 5)}, 709004, 8, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dcont_graph_graph G1, G2;
        mat_poly_struc *sq = dcont_graph_square(0, 0, 10);
        ASSERT_EQ(mat__dcont_add_cont_edges(sq, CONT_OP_UNION, &G1.g, DCONT_MODE_EDGE), E_OK);
        mat__poly_free(sq);
        std::vector<mat_dcont_edge_struc> e(c.second.size());
        for (size_t i = 0; i < e.size(); i++)
            ASSERT_EQ(mat__dcont_edge_from_dshape(&c.second[i], 0, &e[i]), E_OK);
        int first = -1;
        ASSERT_EQ(mat__dcont_edges_add(&G2.g, e.data(), (int)e.size(), &first), E_OK);
        if (c.status == E_OK) {
            ASSERT_EQ(mat__dcont_cp_sort(&G2.g, mat__dcont_cp_cmp), E_OK);
        }
        log_capture cap;
        EXPECT_EQ(mat__dcont_cp_merge(&G1.g, &G2.g), c.status);
        EXPECT_EQ(G1.g.cp_array_num, c.points);
        EXPECT_EQ(DCP_NT(G1.g.cp_array[0]), c.nt_at_origin);
        // With or without a successful merge, G1's points must stay in nondecreasing order under
        // the point comparison.
        for (int i = 1; i < G1.g.cp_array_num; i++)
            EXPECT_LE(mat__dcont_cp_cmp_point(&G1.g.cp_array[i - 1].x, &G1.g.cp_array[i]), 0) << i;
    }
}

/* ---- Loading and walking ---- */

TEST(mat_dcont_graph, difference_runs_counter_clockwise)
{
    // Union and intersect keep the square as the island it was given. Difference reverses it, so
    // its run comes back counter-clockwise and C_POLY_ISLAND reads it as not an island.
    struct {
        const char *id;
        int op;
        bool island;
    } cases[] = {{"union", CONT_OP_UNION, true}, {"intersect", CONT_OP_INTERSECT, true}, {"diff", CONT_OP_DIFF, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dcont_graph_graph G;
        mat_poly_struc *sq = dcont_graph_square(0, 0, 10);
        ASSERT_EQ(mat__dcont_add_cont_edges(sq, c.op, &G.g, DCONT_MODE_EDGE), E_OK);
        mat__poly_free(sq);
        // The walk needs a rebuild first. Then poly_next, starting from cursor -1, returns the
        // first run's first edge and its edge count, 4 for the square.
        ASSERT_EQ(mat__dcont_rebuild(&G.g), E_OK);
        int cursor = -1, first = -1, n = 0;
        ASSERT_EQ(mat__dcont_poly_next(&G.g, &cursor, &first, &n), E_OK);
        EXPECT_EQ(n, 4);
        mat_poly_struc *poly = nullptr;
        ASSERT_EQ(mat__dcont_run_to_poly(&G.g, first, n, &poly), E_OK);
        EXPECT_EQ(C_POLY_ISLAND(poly), c.island);
        mat__cont_free(poly);
    }
    dcont_graph_graph G;
    mat_poly_struc *sq = dcont_graph_square(0, 0, 10);
    log_capture cap;
    // Op value 4 is outside the three ops used above and is rejected with 709000.
    EXPECT_EQ(mat__dcont_add_cont_edges(sq, 4, &G.g, DCONT_MODE_EDGE), 709000);
    mat__poly_free(sq);
}

TEST(mat_dcont_graph, squares_touching_at_a_corner_stay_two_runs)
{
    struct {
        const char *id;
        std::vector<std::pair<int, int>> second;
    } cases[] = {{"corner", {{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
                 {"corner below", {{10, -10}, {10, 0}, {20, 0}, {20, -10}}}};
    // The second square touches the first only at (10, 10) or (10, 0), so 8 corners make 7
    // vertices. The walk still gives two runs of 4 edges each, with total area 100 + 100.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int dcd = 0;
        ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
        mat_cont_struc *cont = fx_cont({dcont_graph_square(0, 0, 10), fx_poly(fx_segs(c.second))});
        ASSERT_EQ(mat__dcont_add_cont(cont, dcd), E_OK);
        mat_dcont_struc *g = nullptr;
        // mat__dcont_record exposes the graph behind a handle, so the low-level rebuild and count
        // calls can act on it while the handle keeps owning it.
        ASSERT_EQ(mat__dcont_record(dcd, &g), E_OK);
        EXPECT_EQ(count_vertices(*g), 7);
        ASSERT_EQ(mat__dcont_rebuild(g), E_OK);
        EXPECT_EQ(count_runs(g), 2);
        mat_cont_struc *out = nullptr;
        ASSERT_EQ(mat__dcont_get_cont(dcd, &out, 0), E_OK);
        int holes = -1, isl = -1, edges = -1;
        mat__cont_counts(out, &holes, &isl, &edges);
        EXPECT_EQ(isl, 2);
        EXPECT_EQ(edges, 8);
        EXPECT_EQ(holes, 0);
        double a = 0;
        mat__cont_area(out, &a);
        EXPECT_DOUBLE_EQ(a, 200.0);
        mat__cont_free(out);
        mat__cont_free(cont);
        EXPECT_EQ(mat__dcont_free(dcd), E_OK);
    }
}

TEST(mat_dcont_graph, walk_without_continuation_fails)
{
    /* an open path: its end has no edge leaving */
    dcont_graph_graph G;
    mat_dshape_struc d[2] = {dseg(0, 0, 10, 0), dseg(10, 0, 10, 10)};
    {
        log_capture cap;
        // In chain mode an open path cannot close, and loading fails with 709003.
        ASSERT_EQ(mat__dcont_add_dshapes(d, 2, CONT_OP_UNION, &G.g, DCONT_MODE_CHAIN), 709003);
    }
    dcont_graph_graph H;
    mat_poly_struc *sq = dcont_graph_square(0, 0, 10);
    ASSERT_EQ(mat__dcont_add_cont_edges(sq, CONT_OP_UNION, &H.g, DCONT_MODE_EDGE), E_OK);
    mat__poly_free(sq);
    for (int i = 0; i < H.g.cp_array_num; i++)
        H.g.cp_array[i].flags |= DCP_VISITED; /* every way out already taken */
    int chosen = 7;
    log_capture cap;
    // With every way out of point 0 marked visited, next_cp finds no continuation. It writes -1
    // over the preset 7 and logs "Unconnected point(".
    EXPECT_EQ(mat__dcont_next_cp(&H.g, &H.g.cp_array[0], 0, &chosen), 709003);
    EXPECT_EQ(chosen, -1);
    EXPECT_NE(g_log.find("Unconnected point("), std::string::npos) << g_log;
}

TEST(mat_dcont_graph, flat_runs_give_no_polygon_and_holes_come_back_as_islands)
{
    int dcd = 0;
    ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
    mat_dcont_struc *g = nullptr;
    ASSERT_EQ(mat__dcont_record(dcd, &g), E_OK);
    // The fixture's shapes walk into 2 runs. Only one of them becomes a polygon: the flat run
    // gives none, and the hole's run comes back as an island of area 10000.
    std::vector<mat_dshape_struc> d = hole_and_flat_run();
    ASSERT_EQ(mat__dcont_add_dshapes(d.data(), (int)d.size(), CONT_OP_UNION, g, DCONT_MODE_EDGE), E_OK);
    ASSERT_EQ(mat__dcont_rebuild(g), E_OK);
    EXPECT_EQ(count_runs(g), 2);
    mat_poly_struc **polys = nullptr;
    int n = 0;
    ASSERT_EQ(mat__dcont_get_polys(dcd, &polys, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(C_POLY_ISLAND(polys[0]));
    double a = 0;
    mat__poly_area(polys[0], &a);
    EXPECT_DOUBLE_EQ(a, 10000.0);
    mat__cont_free(polys[0]);
    GEN_FREE(polys);
    EXPECT_EQ(mat__dcont_free(dcd), E_OK);
}

TEST(mat_dcont_graph, round_line_enters_through_its_outline)
{
    struct {
        const char *id;
        int cap;
        int edges;
    } cases[] = {{"round", MAT_CAP_ROUND, 4}, {"square", MAT_CAP_SQUARE, 4}};
    // The line runs 1000 along x with width value 100, so its sides lie at y = ±100. A round cap
    // gives two sides and two semicircle curves; a square cap gives four segments and extends the
    // line by 100 at each end. Wanted areas: 1000·200 + π·100² ≈ 231416 for round, 1200·200 =
    // 240000 for square, within 200.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dcont_graph_graph G;
        cont_op op{};
        op.shape.type = MAT_SHAPE_LINE;
        op.shape.s.line.seg = {{0, 0}, {1000, 0}};
        op.shape.s.line.w = MAT_W_MAKE(100, c.cap);
        op.op = CONT_OP_UNION;
        ASSERT_EQ(mat__dcont_add_cont_op(&op, &G.g, DCONT_MODE_EDGE), E_OK);
        EXPECT_EQ(G.g.nedges_live, c.edges);
        int curves = 0;
        for (int i = 0; i < G.g.local_edges_num; i++)
            curves += G.g.local_edges[i].type == MAT_CONT_TYPE_CURVE;
        EXPECT_EQ(curves, c.cap == MAT_CAP_ROUND ? 2 : 0);
        EXPECT_DOUBLE_EQ(G.g.limits.x_min, c.cap == MAT_CAP_ROUND ? -100.0 : -100.0);
        EXPECT_DOUBLE_EQ(G.g.limits.y_max, 100.0);
        ASSERT_EQ(mat__dcont_rebuild(&G.g), E_OK);
        mat_cont_struc *out = nullptr;
        ASSERT_EQ(mat__dcont_to_cont(&G.g, &out, 0), E_OK);
        EXPECT_TRUE(mat_valid_contour(out));
        double a = 0;
        mat__cont_area(out, &a);
        double want = c.cap == MAT_CAP_ROUND ? 1000.0 * 200 + M_PI * 100 * 100 : 1200.0 * 200;
        EXPECT_NEAR(a, want, 200.0);
        mat__cont_free(out);
    }
}

/* ---- Local edges ---- */

TEST(mat_dcont_graph, flat_curves_become_chords)
{
    /* contour records: centre (0, 0), radius 12 from the start (12, 0), clockwise */
    struct {
        const char *id;
        mat_point_struc pe;
        int type;
    } recs[] = {{"under an eighth, sagitta under a unit", {9, -8}, MAT_CONT_TYPE_SEG},
                {"exactly an eighth", {8, -8}, MAT_CONT_TYPE_CURVE},
                {"over an eighth", {8, -9}, MAT_CONT_TYPE_CURVE},
                {"radius 6 sweep 0.5", {0, 0}, MAT_CONT_TYPE_SEG}};
    // Records of radius 12 become a chord only when the sweep is under an eighth of a turn and the
    // sagitta is under one unit. (9, -8) gives a sweep of about 0.727 and a sagitta of 12(1 − cos
    // 0.364) ≈ 0.78, so it becomes SEG. (8, -8) is exactly an eighth, and (8, -9) goes past it, so
    // both stay CURVE.
    for (const auto &c : recs) {
        SCOPED_TRACE(c.id);
        mat_cont_struc rec{};
        C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
        rec.e.curve.ps = {12, 0};
        rec.e.curve.pe = c.pe;
        if (c.pe.x == 0) { /* 6 (cos 0.5, -sin 0.5) is (5.27, -2.88) */
            rec.e.curve.ps = {6, 0};
            rec.e.curve.pe = {5, -3};
        }
        rec.e.curve.pc = {0, 0};
        rec.e.curve.flags = MAT_CURVE_CW;
        mat_dcont_edge_struc e;
        // The argument 1 builds the edge reversed: its start is the record's end, and the
        // clockwise curve loses MAT_CURVE_CW.
        ASSERT_EQ(mat__dcont_edge_from_rec(&rec, 1, &e), E_OK);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.s.seg.ps.x, (double)rec.e.curve.pe.x); /* reversed */
        if (e.type == MAT_CONT_TYPE_CURVE)
            EXPECT_FALSE(e.s.curve.flags & MAT_CURVE_CW);
        else
            EXPECT_TRUE(e.flags & DLE_SLOPED);
    }
    /* dshapes: also an arc length of at most a unit */
    auto curve_at = [](double r, double sweep) {
        mat_dshape_struc d{};
        d.type = MAT_SHAPE_CURVE;
        d.s.curve = {{r, 0}, {r * std::cos(sweep), -r * std::sin(sweep)}, {0, 0}, MAT_CURVE_CW};
        return d;
    };
    // π/4, one eighth of a turn.
    double eighth = 0.785398163397448279;
    struct {
        const char *id;
        double r, sweep;
        int type;
    } ds[] = {{"radius 6 sweep 0.5", 6, 0.5, MAT_CONT_TYPE_CURVE},
              {"sagitta 0.9, arc over a unit", 0.9 / (1 - std::cos((eighth - 0.001) / 2)), eighth - 0.001,
               MAT_CONT_TYPE_CURVE},
              {"arc under a unit", 1.5, 0.6, MAT_CONT_TYPE_SEG},
              {"an eighth", 1, eighth, MAT_CONT_TYPE_CURVE}};
    // For dshapes the arc length must also be at most one unit. Radius 6 with sweep 0.5 has a
    // 3-unit arc and stays CURVE, though its sagitta is 0.19. The sagitta-0.9 case has radius ≈
    // 11.9 and an arc ≈ 9.3. Radius 1.5 with sweep 0.6 has an arc of 0.9 and a sagitta of 0.07, so
    // it becomes SEG. Radius 1 over an eighth fails the sweep test and stays CURVE.
    for (const auto &c : ds) {
        SCOPED_TRACE(c.id);
        mat_dshape_struc d = curve_at(c.r, c.sweep);
        mat_dcont_edge_struc e;
        ASSERT_EQ(mat__dcont_edge_from_dshape(&d, 0, &e), E_OK);
        EXPECT_EQ(e.type, c.type);
    }
    mat_dshape_struc s = dseg(1, 2, 5, 10);
    mat_dcont_edge_struc e;
    ASSERT_EQ(mat__dcont_edge_from_dshape(&s, 0, &e), E_OK);
    ASSERT_TRUE(e.flags & DLE_SLOPED);
    // For a sloped segment, d holds y = d[0]·x + d[1]. From (1, 2) to (5, 10) that gives slope 2
    // and intercept 0.
    EXPECT_NEAR(e.d[0] * 1 + e.d[1], 2, 1e-9);
    EXPECT_NEAR(e.d[0] * 5 + e.d[1], 10, 1e-9);
}

TEST(mat_dcont_graph, deleting_the_only_edge_empties_the_list)
{
    dcont_graph_graph G;
    mat_dshape_struc d = dseg(0, 0, 10, 0);
    mat_dcont_edge_struc e;
    int num;
    ASSERT_EQ(mat__dcont_edge_from_dshape(&d, 0, &e), E_OK);
    EXPECT_TRUE(e.flags & DLE_HORIZONTAL);
    ASSERT_EQ(mat__dcont_edge_append(&G.g, &e, &num), E_OK);
    ASSERT_EQ(mat__dcont_edge_register(&G.g, num), E_OK);
    EXPECT_EQ(G.g.first_edge, num);
    EXPECT_EQ(G.g.last_edge, num);
    // The delete unlinks the only edge, so first_edge and last_edge fall back to -1 and the live
    // count drops to 0. Its slot stays counted in local_edges_num and is only flagged DLE_DELETED.
    ASSERT_EQ(mat__dcont_edge_delete(&G.g, num, 1), E_OK);
    EXPECT_EQ(G.g.first_edge, -1);
    EXPECT_EQ(G.g.last_edge, -1);
    EXPECT_EQ(G.g.nedges_live, 0);
    EXPECT_EQ(G.g.local_edges_num, 1);
    EXPECT_TRUE(G.g.local_edges[num].flags & DLE_DELETED);
    gen_ind_list_struc list;
    ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    double box[4] = {0, 0, 10, 10};
    // No spatial index was built here; the lookup returns OK with an empty list.
    EXPECT_EQ(mat__dcont_index_in_box(&G.g, box, &list), E_OK); /* no index */
    EXPECT_EQ(list.num, 0);
    gen__sort_ind_list_free(&list);
}

TEST(mat_dcont_graph, curve_split_at_its_start)
{
    dcont_graph_graph G;
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_CURVE;
    d.s.curve = {{-10, 0}, {10, 0}, {0, 0}, MAT_CURVE_CW};
    mat_dcont_edge_struc e, pieces[2];
    int num;
    ASSERT_EQ(mat__dcont_edge_from_dshape(&d, 0, &e), E_OK);
    ASSERT_EQ(mat__dcont_edge_append(&G.g, &e, &num), E_OK);
    mat_dpoint_struc p = {-10, 0};
    // The half circle runs from (-10, 0) over the top to (10, 0). Splitting at its own start gives
    // a zero-length segment first and the whole arc, of length π·10, second.
    ASSERT_EQ(mat__dcont_edge_split_at(&G.g, num, &p, pieces), E_OK);
    EXPECT_EQ(pieces[0].type, MAT_CONT_TYPE_SEG);
    EXPECT_EQ(pieces[0].s.seg.ps.x, pieces[0].s.seg.pe.x);
    EXPECT_EQ(pieces[1].type, MAT_CONT_TYPE_CURVE);
    double l0 = 0, l1 = 0;
    mat__dcont_edge_length(&pieces[0], &l0);
    mat__dcont_edge_length(&pieces[1], &l1);
    EXPECT_DOUBLE_EQ(l0, 0);
    EXPECT_NEAR(l1, M_PI * 10, 1e-9);
}

/* ---- Intersections in doubles ---- */

TEST(mat_dcont_graph, segment_and_circle_points)
{
    // tangent becomes 1 when the line touches the circle and 0 when it crosses it. With no points
    // it keeps the -1 preset. Points come in order from the segment's start, and the segment that
    // ends inside the circle keeps only the crossing at (-2, 0).
    struct {
        const char *id;
        mat_dseg_struc seg;
        mat_dcircle_struc circle;
        std::vector<mat_dpoint_struc> pts;
        int tangent;
    } cases[] = {
        {"tangent", {{-5, 1}, {5, 1}}, {{0, 0}, 1}, {{0, 1}}, 1},
        {"crossing", {{-5, 0}, {5, 0}}, {{0, 0}, 2}, {{-2, 0}, {2, 0}}, 0},
        {"ends inside", {{-5, 0}, {0, 0}}, {{0, 0}, 2}, {{-2, 0}}, 0},
        {"missing", {{-5, 3}, {5, 3}}, {{0, 0}, 2}, {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_ip_struc ip{};
        ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
        ip.tangent = -1;
        ASSERT_EQ(mat__dcont_int_dseg_circle(&c.seg, &c.circle, &ip), E_OK);
        ASSERT_EQ(ip.num, (int)c.pts.size());
        for (int i = 0; i < ip.num; i++) {
            EXPECT_NEAR(ip.dpt[i].x, c.pts[i].x, 1e-9);
            EXPECT_NEAR(ip.dpt[i].y, c.pts[i].y, 1e-9);
        }
        EXPECT_EQ(ip.tangent, c.tangent);
        mat__int_free(&ip);
    }
}

TEST(mat_dcont_graph, circle_and_circle_points)
{
    struct {
        const char *id;
        mat_dcircle_struc c1, c2;
        std::vector<mat_dpoint_struc> pts;
    } cases[] = {
        {"touching", {{0, 0}, 1}, {{2, 0}, 1}, {{1, 0}}},
        {"crossing", {{0, 0}, 5}, {{6, 0}, 5}, {{3, 4}, {3, -4}}},
        {"equal concentric", {{3, 4}, 2}, {{3, 4}, 2}, {{1, 4}}},
        {"unequal concentric", {{3, 4}, 2}, {{3, 4}, 3}, {}},
        {"radius 0", {{0, 0}, 0}, {{0, 0}, 0}, {}},
        {"apart", {{0, 0}, 1}, {{5, 0}, 1}, {}},
    };
    // Radius-5 circles with centres 6 apart meet at x = 3, y = ±4. Equal concentric circles give
    // the single point (1, 4), the centre moved left by the radius. Unequal concentric circles,
    // zero radii and circles far apart give none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_ip_struc ip{};
        ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
        ASSERT_EQ(mat__dcont_int_circle_circle(&c.c1, &c.c2, &ip), E_OK);
        ASSERT_EQ(ip.num, (int)c.pts.size());
        for (int i = 0; i < ip.num; i++) {
            EXPECT_NEAR(ip.dpt[i].x, c.pts[i].x, 1e-6);
            EXPECT_NEAR(ip.dpt[i].y, c.pts[i].y, 1e-6);
            // pt holds the integer rounding of each double point in dpt.
            EXPECT_EQ(ip.pt[i].x, (int)std::lround(c.pts[i].x));
        }
        mat__int_free(&ip);
    }
}

TEST(mat_dcont_graph, point_set_grows_by_two_hundred)
{
    mat_ip_struc ip{};
    ASSERT_EQ(mat__int_init(&ip, 200), E_OK);
    ASSERT_EQ(ip.num_alloc, 200);
    // The preset count fills all 200 slots, so adding the point at (-2, 0) that equal circles give
    // makes the set grow by 200, to 400.
    ip.num = 200;
    mat_dcircle_struc c = {{0, 0}, 2};
    ASSERT_EQ(mat__dcont_int_circle_circle(&c, &c, &ip), E_OK);
    EXPECT_EQ(ip.num, 201);
    EXPECT_EQ(ip.num_alloc, 400);
    EXPECT_EQ(ip.dpt[200].x, -2.0);
    EXPECT_EQ(ip.pt[200].x, -2);
    mat__int_free(&ip);
}

TEST(mat_dcont_graph, curve_intersections_keep_points_within_sweeps)
{
    /* upper half circle of radius 5 about the origin, clockwise from the left */
    mat_dcurve_struc upper = {{-5, 0}, {5, 0}, {0, 0}, MAT_CURVE_CW};
    // The line x = 3 meets the full circle at y = ±4, but only (3, 4) lies within the upper sweep;
    // the 5 passed is the radius.
    mat_ip_struc ip{};
    ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
    mat_dseg_struc vert = {{3, -10}, {3, 10}};
    ASSERT_EQ(mat__dcont_int_dseg_dcurve(&vert, &upper, 5, &ip), E_OK);
    ASSERT_EQ(ip.num, 1);
    EXPECT_NEAR(ip.dpt[0].y, 4, 1e-9);
    mat_dcurve_struc other = {{11, 0}, {1, 0}, {6, 0}, MAT_CURVE_CW}; /* lower half about (6, 0) */
    // The two circles meet at (3, ±4). (3, 4) is off the lower arc about (6, 0), and (3, -4) is
    // off the upper arc, so none are kept; the count falls from 1 to 0 instead of adding to the
    // previous point.
    ASSERT_EQ(mat__dcont_int_dcurve_dcurve(&upper, 5, &other, 5, &ip), E_OK);
    EXPECT_EQ(ip.num, 0);
    mat__int_free(&ip);
}

TEST(mat_dcont_graph, round_line_outline)
{
    mat_line_struc line = {{{0, 0}, {10, 0}}, MAT_W_MAKE(2, MAT_CAP_ROUND)};
    mat_dshape_struc d[4];
    int n = 0;
    // With width value 2, the first shape is the top side at y = 2. Next comes the clockwise cap
    // about (10, 0), down to (10, -2); the lower side and the other cap make 4 shapes.
    ASSERT_EQ(mat__dcont_line_outline(&line, d, &n), E_OK);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(d[0].type, MAT_SHAPE_SEG);
    EXPECT_EQ(d[0].s.seg.ps.x, 0.0);
    EXPECT_EQ(d[0].s.seg.ps.y, 2.0);
    EXPECT_EQ(d[0].s.seg.pe.x, 10.0);
    EXPECT_EQ(d[0].s.seg.pe.y, 2.0);
    EXPECT_EQ(d[1].type, MAT_SHAPE_CURVE);
    EXPECT_EQ(d[1].s.curve.pc.x, 10.0);
    EXPECT_EQ(d[1].s.curve.pe.x, 10.0);
    EXPECT_EQ(d[1].s.curve.pe.y, -2.0);
    EXPECT_TRUE(d[1].s.curve.flags & MAT_CURVE_CW);
    // A zero-length round line becomes a single full circle that starts and ends at (-2, 0); with
    // a square cap the same line is refused with 709000.
    line.seg.pe = line.seg.ps;
    ASSERT_EQ(mat__dcont_line_outline(&line, d, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(d[0].type, MAT_SHAPE_CURVE);
    EXPECT_EQ(d[0].s.curve.ps.x, -2.0);
    EXPECT_EQ(d[0].s.curve.pe.x, -2.0);
    line.w = MAT_W_MAKE(2, MAT_CAP_SQUARE);
    log_capture cap;
    EXPECT_EQ(mat__dcont_line_outline(&line, d, &n), 709000);
}

TEST(mat_dcont_graph, islands_come_back_followed_by_their_holes)
{
    struct {
        const char *id;
        bool hole_as_island; /* the hole given clockwise, as the geometry core's islands are */
    } cases[] = {{"hole", false}, {"hole given as island", true}};
    // The input order is small island, hole, big island. The hole given clockwise must still come
    // back as a hole inside the big square, for area 10000 − 400 + 2500 = 12100.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::pair<int, int>> hole = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
        if (c.hole_as_island)
            hole = {{20, 20}, {20, 40}, {40, 40}, {40, 20}};
        mat_cont_struc *in = fx_cont({dcont_graph_square(200, 0, 50), fx_poly(fx_segs(hole)), dcont_graph_square(0, 0, 100)});
        int dcd = 0;
        ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
        ASSERT_EQ(mat__dcont_add_cont(in, dcd), E_OK);
        mat_dcont_struc *g = nullptr;
        ASSERT_EQ(mat__dcont_record(dcd, &g), E_OK);
        ASSERT_EQ(mat__dcont_rebuild(g), E_OK);
        mat_cont_struc *out = nullptr;
        {
            log_capture cap;
            ASSERT_EQ(mat__dcont_get_inh_cont(dcd, &out), E_OK);
        }
        EXPECT_TRUE(mat_valid_contour(out));
        int holes = -1, isl = -1, edges = -1;
        mat__cont_counts(out, &holes, &isl, &edges);
        EXPECT_EQ(isl, 2);
        EXPECT_EQ(holes, 1);
        double a = 0;
        mat__cont_area(out, &a);
        EXPECT_DOUBLE_EQ(a, 10000.0 - 400 + 2500);
        /* the hole follows the big island directly */
        mat_cont_poly_ref *list = nullptr;
        int npoly = 0;
        ASSERT_EQ(mat__cont_poly_list(out, &list, &npoly), E_OK);
        ASSERT_EQ(npoly, 3);
        // Each hole must follow directly after the island whose x_max is 100, the big square, and
        // a hole in first place fails the k > 0 check.
        for (int k = 0; k < npoly; k++)
            if (!list[k].is_island) {
                ASSERT_GT(k, 0);
                EXPECT_EQ(C_POLY_LIMITS(&out[list[k - 1].rec_ind]).x_max, 100);
            }
        GEN_FREE(list);
        mat__cont_free(out);
        mat__cont_free(in);
        EXPECT_EQ(mat__dcont_free(dcd), E_OK);
    }
}

/* ---- Point relation ---- */

TEST(mat_dcont_graph, point_relation_by_ray_crossings)
{
    /* a square 0..100 with a square hole 40..60; a V-free outline keeps the ray simple */
    mat_cont_struc *in = fx_cont({dcont_graph_square(0, 0, 100), fx_poly(fx_segs({{40, 40}, {60, 40}, {60, 60}, {40, 60}}))});
    int dcd = 0;
    ASSERT_EQ(mat__dcont_create(&dcd), E_OK);
    ASSERT_EQ(mat__dcont_add_cont(in, dcd), E_OK);
    mat__cont_free(in);
    // Points in the hole or beyond the limits are outside, and points on the outer or hole sides
    // are on the boundary. (20, 40) sits level with the hole's bottom corners yet still counts as
    // inside.
    struct {
        const char *id;
        double x, y;
        int rel;
    } cases[] = {
        {"inside", 20, 20, DCONT_REL_INSIDE},
        {"in the hole", 50, 50, DCONT_REL_OUTSIDE},
        {"on an edge", 0, 30, DCONT_REL_BOUNDARY},
        {"on the hole's edge", 50, 40, DCONT_REL_BOUNDARY},
        {"on the top edge", 20, 100, DCONT_REL_BOUNDARY},
        {"ray through the hole's corner", 20, 40, DCONT_REL_INSIDE},
        {"one unit outside the limits", -1, 50, DCONT_REL_OUTSIDE},
        {"one and a half outside", -1.5, 50, DCONT_REL_OUTSIDE},
        {"above", 50, 100.5, DCONT_REL_OUTSIDE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_dpoint_struc p = {c.x, c.y};
        int rel = -1;
        ASSERT_EQ(mat__dcont_point_rel(dcd, &p, &rel), E_OK);
        EXPECT_EQ(rel, c.rel);
    }
    // The box spans x −10 to 30 and y 45 to 55, so it meets the outer square's left side at x = 0
    // but stops short of the hole, which starts at x = 40.
    double box[4] = {-10, 45, 30, 55};
    mat_dshape_struc *d = nullptr;
    int n = 0;
    ASSERT_EQ(mat__dcont_box_edges(dcd, box, &d, &n), E_OK);
    ASSERT_EQ(n, 1); /* the square's left side only */
    EXPECT_EQ(d[0].s.seg.ps.x, 0.0);
    // The returned dshape array is freed by the caller with GEN_FREE.
    GEN_FREE(d);
    EXPECT_EQ(mat__dcont_free(dcd), E_OK);
}

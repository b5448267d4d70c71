/* Growing plines, chaining loose edges into plines, plines to polygons and
 * polygons nested into contours, and the whole road from shuffled edges to
 * contours against the exact contour engine. */
#include "mat.h"
#include "mat_contour_check.h"
#include "mat_cop.h"
#include "mat_log_capture.h"
#include "mat_pline_fixture.h"
#include "mat_cont_ops_fixture.h"
#include "test_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct pline_chain_edge_set_guard {
    // shapes is built from the edges first and kept for the guard's whole life, beside the edge
    // set made from it.
    std::vector<mat_shape_struc> shapes;
    mat_edge_set_struc es{};
    explicit pline_chain_edge_set_guard(const std::vector<mat_cont_struc> &edges, int index_tol)
        : shapes(pl_shapes(edges))
    {
        EXPECT_EQ(mat__pline_edge_set_build(shapes.data(), NULL, (int)shapes.size(), 20, "edges", &es, NULL), E_OK);
        // The end-point index is added only for a positive index_tol; with 0, growth must rely on
        // input order alone.
        if (index_tol > 0) {
            EXPECT_EQ(mat__pline_index_build(es.edge, es.used, es.num, index_tol, &es.index), E_OK);
        }
    }
    ~pline_chain_edge_set_guard() { mat__pline_edge_set_free(&es); }
};

std::vector<mat_cont_struc> square_edges(int x0, int y0, int s)
{
    // Five corners give four edges running counter-clockwise from (x0, y0), the last ending where
    // the first starts.
    return pl_path({{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}, {x0, y0}});
}

TEST(mat_pline_chain, square_in_order_closes_through_the_input_successor)
{
    pline_chain_edge_set_guard g(square_edges(0, 0, 1000), 0); /* no end-point index at all */
    mat_pline_struc pl;
    // With no index, growing from edge 0 can only follow input order; the expected text shows it
    // returns to (0, 0) after four edges.
    ASSERT_EQ(mat__pline_grow(0, &g.es, 40, &pl, NULL), E_OK);
    EXPECT_EQ(pl_points(pl), "(0,0)(1000,0)(1000,1000)(0,1000)(0,0)");
    mat__pline_free(&pl);
}

TEST(mat_pline_chain, choosing_the_next_edge)
{
    // Each case starts from the segment ending at (1000, 0), with candidates named by how far
    // their start lies from that end. At T = 100, starts at 30 and 50 together stop the growth,
    // while 30 and 70 take the nearer one. A lone candidate at 80 is taken and a lone one at 100
    // is not.
    struct {
        const char *id;
        std::vector<mat_cont_struc> edges;
        int T;
        // A segment running back over the first ends the pline. One overlapping the first by 200
        // is cut at the first's end and continues to 2000. At the T-junctions the branch with a
        // further edge wins, or the upward 2000 branch when both go on.
        const char *points;
    } cases[] = {
        {"candidates at 30 and 50", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 30, 1000, 900), pl_seg(1000, -50, 1000, -900)},
         100, "(0,0)(1000,0)"},
        {"candidates at 30 and 70",
         {pl_seg(0, 0, 1000, 0), pl_seg(1000, 30, 1000, 900), pl_seg(1000, -70, 1000, -900)},
         100,
         "(0,0)(1000,0)(1000,900)"},
        {"one candidate at 80", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 80, 1000, 900)}, 100,
         "(0,0)(1000,0)(1000,900)"},
        {"one candidate at 100", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 100, 1000, 900)}, 100, "(0,0)(1000,0)"},
        {"a segment running back along L", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 500, 0)}, 100, "(0,0)(1000,0)"},
        {"an overlap of 200 trimmed at the foot", {pl_seg(0, 0, 1000, 0), pl_seg(800, 0, 2000, 0)}, 100,
         "(0,0)(1000,0)(2000,0)"},
        {"a T-junction: the branch that goes on", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 1000, 2000),
                                                   pl_seg(1000, 0, 1000, -500), pl_seg(1000, 2000, 0, 2000)},
         40, "(0,0)(1000,0)(1000,2000)(0,2000)"},
        {"a T-junction: both go on, the longer chord", {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 1000, 2000),
                                                       pl_seg(1000, 0, 1000, -500), pl_seg(1000, 2000, 0, 2000),
                                                       pl_seg(1000, -500, 0, -500)},
         40, "(0,0)(1000,0)(1000,2000)(0,2000)"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        pline_chain_edge_set_guard g(c.edges, 100);
        /* the input successor is left out: ids far apart */
        for (int k = 0; k < g.es.num; k++)
            g.es.orig_id[k] = 10 * k;
        // The global join tolerance is set to the case's T as well as being passed to grow, so the
        // two agree.
        mat_pline_join_tol = c.T;
        mat_pline_struc pl;
        ASSERT_EQ(mat__pline_grow(0, &g.es, c.T, &pl, NULL), E_OK);
        EXPECT_EQ(pl_points(pl), c.points);
        mat__pline_free(&pl);
    }
}

/* Once a run has spent its 100 look-ahead tries, a junction takes the longest
 * chord instead of failing the run; the note is written once. */
TEST(mat_pline_chain, look_ahead_budget_spent_takes_the_longest_chord)
{
    // Only the downward branch continues, through (1000, -500) to (0, -500). So only the
    // look-ahead can prefer it to the longer upward segment.
    std::vector<mat_cont_struc> edges = {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 1000, 2000),
                                         pl_seg(1000, 0, 1000, -500), pl_seg(1000, -500, 0, -500)};
    for (int spent : {0, 100}) {
        SCOPED_TRACE(spent);
        pline_chain_edge_set_guard g(edges, 40);
        for (int k = 0; k < g.es.num; k++)
            g.es.orig_id[k] = 10 * k;
        mat_pline_join_tol = 40;
        // run_counter presets the spent tries: 0 leaves the whole budget, and 100 spends it before
        // the grow starts. The -1 after the grow is the value this test uses to put it back.
        mat__pline_run_counter(spent);
        mat_pline_struc pl;
        log_capture cap;
        ASSERT_EQ(mat__pline_grow(0, &g.es, 40, &pl, NULL), E_OK);
        mat__pline_run_counter(-1);
        if (spent == 0) {
            EXPECT_EQ(pl_points(pl), "(0,0)(1000,0)(1000,-500)(0,-500)") << "the branch that goes on";
            EXPECT_EQ(g_log.find("look-ahead"), std::string::npos);
        } else {
            EXPECT_EQ(pl_points(pl), "(0,0)(1000,0)(1000,2000)") << "the longer chord";
            size_t at = g_log.find("look-ahead");
            EXPECT_NE(at, std::string::npos);
            // The second search starts one past the first hit, so a repeated note would be found.
            EXPECT_EQ(g_log.find("look-ahead", at + 1), std::string::npos) << "noted once";
        }
        mat__pline_free(&pl);
    }
}

/* Chains the edges as the editor does; answers the plines' point texts. */
std::vector<std::string> pline_chain_chain(const std::vector<mat_cont_struc> &edges, int tol, int *closed_p = nullptr)
{
    // The edges become shapes and go to from_shapes at tol in one call. The plines come back in
    // the set's order, and closed_p, when given, receives how many of them are closed.
    std::vector<mat_shape_struc> shapes = pl_shapes(edges);
    pl_set_guard g;
    EXPECT_EQ(mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), tol, &g.set, NULL), E_OK);
    std::vector<std::string> out;
    int closed = 0;
    for (int i = 0; i < g.set.num; i++) {
        out.push_back(pl_points(g.set.pline[i]));
        closed += g.set.pline[i].is_closed;
    }
    if (closed_p)
        *closed_p = closed;
    return out;
}

TEST(mat_pline_chain, chaining_passes)
{
    std::vector<mat_cont_struc> sq = square_edges(0, 0, 1000);
    int closed = 0;
    EXPECT_EQ(pline_chain_chain(sq, 40, &closed), std::vector<std::string>{"(0,0)(1000,0)(1000,1000)(0,1000)(0,0)"});
    EXPECT_EQ(closed, 1);
    // The edges come in the order 1, 3, 2, 4, so following input order alone would not close the
    // square.
    std::vector<mat_cont_struc> shuffled = {sq[0], sq[2], sq[1], sq[3]};
    std::vector<std::string> got = pline_chain_chain(shuffled, 40, &closed);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(closed, 1) << "the seed pass closes the square given as 1, 3, 2, 4";
    // Only the point count is checked: five points mean four edges and the return to the start,
    // whichever corner that is.
    EXPECT_EQ(std::count(got[0].begin(), got[0].end(), '('), 5) << got[0];

    /* two open chains 30 apart */
    std::vector<mat_cont_struc> open = {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 1000, 1000),
                                        pl_seg(5000, 5000, 6000, 6000), pl_seg(1000, 1030, 0, 1030),
                                        pl_seg(0, 1030, 0, 2000)};
    // The gap of 30 lies between (1000, 1000) and (1000, 1030). At tolerance 20 the two chains
    // stay apart beside the far segment, three plines in all. At 50 they join, and the joined
    // chain may run either way.
    EXPECT_EQ(pline_chain_chain(open, 20).size(), 3u) << "a gap of 30 stays open at tolerance 20";
    got = pline_chain_chain(open, 50);
    ASSERT_EQ(got.size(), 2u) << "and is joined at 50";
    EXPECT_TRUE(got[0] == "(0,0)(1000,0)(1000,1030)(0,1030)(0,2000)" ||
                got[0] == "(0,2000)(0,1030)(1000,1030)(1000,0)(0,0)")
        << got[0];

    /* a segment followed by its reverse vanishes in the pre-filter; apart they are duplicates */
    std::vector<mat_cont_struc> pair = {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 0, 0)};
    // Next to each other, the segment and its reverse cancel and nothing is left. With the far
    // segment between them both survive the pre-filter, and two plines result.
    EXPECT_TRUE(pline_chain_chain(pair, 40).empty());
    std::vector<mat_cont_struc> apart = {pl_seg(0, 0, 1000, 0), pl_seg(5000, 0, 6000, 0), pl_seg(1000, 0, 0, 0)};
    EXPECT_EQ(pline_chain_chain(apart, 40).size(), 2u);

    /* a lone segment is dissolved after the seed pass and ends as a one-edge open pline */
    got = pline_chain_chain({pl_seg(0, 0, 1000, 0)}, 40, &closed);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == "(0,0)(1000,0)" || got[0] == "(1000,0)(0,0)") << got[0];
    EXPECT_EQ(closed, 0);

    /* a full circle, wherever it stands */
    std::vector<mat_cont_struc> circ = {pl_seg(5000, 0, 6000, 0), pl_curve(1000, 0, 1000, 0, 0, 0, false)};
    // The curve starts and ends at (1000, 0) about the origin, a full circle. Beside a far
    // segment, exactly one pline is closed, and the circle is written as its two equal end points.
    got = pline_chain_chain(circ, 40, &closed);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "(1000,0)(1000,0)"), 1);
}

TEST(mat_pline_chain, splitting_append_in_the_chaining)
{
    // The path runs down from (0, 3000), round three sides of the square and on to (-500, 1000),
    // crossing its own first segment at (0, 1000).
    std::vector<mat_shape_struc> shapes =
        pl_shapes(pl_path({{0, 3000}, {0, 0}, {1000, 0}, {1000, 1000}, {-500, 1000}}));
    pl_set_guard g;
    // With the flags given here, exactly one closed split piece comes out: the loop from (0, 1000)
    // round the square and back.
    ASSERT_EQ(mat__pline_from_shapes_ext(shapes.data(), NULL, (int)shapes.size(), 40, 0, 1, 1, &g.set, NULL), E_OK);
    int loops = 0;
    for (int i = 0; i < g.set.num; i++)
        if (g.set.pline[i].is_closed && g.set.pline[i].is_split_piece) {
            loops++;
            EXPECT_EQ(pl_points(g.set.pline[i]), "(0,1000)(0,0)(1000,0)(1000,1000)(0,1000)");
        }
    EXPECT_EQ(loops, 1);
}

TEST(mat_pline_chain, refused_input)
{
    std::vector<mat_shape_struc> shapes = pl_shapes({pl_seg(0, 0, 1000, 0)});
    // A rectangle among the shapes makes the whole call fail with the ARG status.
    mat_shape_struc rect{};
    rect.type = MAT_SHAPE_RECT;
    rect.s.rect = {{0, 0}, 100, 100};
    shapes.push_back(rect);
    pl_set_guard g;
    log_capture cap;
    EXPECT_EQ(mat__pline_from_shapes(shapes.data(), NULL, 2, 40, &g.set, NULL), MAT_PLINE_STATUS_ARG);
    pl_set_guard untouched;
    // With zero shapes the call succeeds and leaves num at 0.
    untouched.set.num = 0;
    EXPECT_EQ(mat__pline_from_shapes_ext(shapes.data(), NULL, 0, 40, 0, 0, 0, &untouched.set, NULL), E_OK);
    // A single segment with -1 as the fourth argument is refused as well.
    EXPECT_EQ(mat__pline_chain_edges(shapes.data(), NULL, 1, -1, 40, 0, 0, &g.set, NULL, NULL),
              MAT_PLINE_STATUS_ARG);
}

/* Cancels once the progress position passes pl_cancel_above (never when negative). */
double pl_cancel_above = -1;
int pl_cancel_cb(const char *, int, int, double position, double, const char *, int, int, int, int *stop)
{
    // Stops only when a stop pointer is given and the threshold is set. At 20.5 the first report
    // past 20.5 cancels; at 0 the first positive position does.
    if (stop && pl_cancel_above >= 0 && position > pl_cancel_above)
        *stop = 1;
    return E_OK;
}

TEST(mat_pline_chain, cancel_in_the_seed_pass_keeps_the_first_pass)
{
    test_progress_callback progress(pl_cancel_cb);
    ASSERT_EQ(progress.status, E_OK);
    std::vector<mat_cont_struc> edges = square_edges(0, 0, 1000);
    // The first square comes in order. The other three, 5000 apart, come as edges 1, 3, 2, 4, the
    // order the earlier test closes in the seed pass.
    for (int x : {5000, 10000, 15000}) {
        std::vector<mat_cont_struc> b = square_edges(x, 0, 1000);
        edges.insert(edges.end(), {b[0], b[2], b[1], b[3]});
    }
    std::vector<mat_shape_struc> shapes = pl_shapes(edges);
    pl_set_guard g;
    pl_cancel_above = 20.5; /* the first stage ends at 20 */
    int st = mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), 40, &g.set, NULL);
    // The threshold is put back before the checks, so an assertion that ends the test leaves later
    // runs uncancelled.
    pl_cancel_above = -1;
    EXPECT_EQ(st, MAT_PLINE_STATUS_CANCEL);
    // At least one pline but fewer than 4, and the square given in order comes first, closed.
    ASSERT_GE(g.set.num, 1);
    EXPECT_LT(g.set.num, 4) << "the run stopped in the seed pass";
    EXPECT_EQ(g.set.pline[0].is_closed, 1);
    EXPECT_EQ(pl_points(g.set.pline[0]), "(0,0)(1000,0)(1000,1000)(0,1000)(0,0)");
    /* the frame was closed: a later run reports from the bottom again */
    pl_set_guard again;
    // A full second run without a threshold yields all four squares.
    EXPECT_EQ(mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), 40, &again.set, NULL), E_OK);
    EXPECT_EQ(again.set.num, 4);
}

/* ---- Plines to polygons, polygons to contours ---- */

struct polys_guard {
    // Owns the polygon array, each polygon in it and the id array, freeing whichever of them were
    // delivered.
    mat_poly_struc **polys = nullptr;
    int *ids = nullptr;
    int n = 0;
    ~polys_guard()
    {
        for (int i = 0; i < n; i++)
            mat__poly_free(polys[i]);
        if (polys)
            GEN_FREE(polys);
        if (ids)
            GEN_FREE(ids);
    }
};

TEST(mat_pline_chain, plines_to_polygons)
{
    // Three plines, each marked closed: the square, a full circle of radius 1000 about (4000, 0),
    // and a single segment from (0, 5000) to (1000, 5000).
    pl_set_guard g;
    for (auto edges : {pl_path({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}),
                       std::vector<mat_cont_struc>{pl_curve(5000, 0, 5000, 0, 4000, 0, true)},
                       pl_path({{0, 5000}, {1000, 5000}})}) {
        mat_pline_struc pl = pl_make(edges);
        pl.is_closed = 1;
        ASSERT_EQ(mat__pline_set_add(&g.set, &pl), E_OK);
    }
    polys_guard p;
    // Only the square and the circle become polygons. ids maps each polygon back to its pline, so
    // ids[1] is 1 for the circle.
    ASSERT_EQ(mat__pline_set_to_polys(&g.set, 0, 0, &p.polys, &p.ids, &p.n), E_OK);
    ASSERT_EQ(p.n, 2) << "a single segment gives no polygon";
    EXPECT_TRUE(C_POLY_ISLAND(p.polys[0])) << "the counter-clockwise square is reversed";
    EXPECT_TRUE(C_POLY_ISLAND(p.polys[1]));
    double a = 0;
    ASSERT_EQ(mat__poly_area(p.polys[1], &a), E_OK);
    // The tolerance, 2π × 1000 or about 6283, is the circle's perimeter.
    EXPECT_NEAR(a, M_PI * 1000 * 1000, 1000 * 2 * M_PI) << "a full circle";
    EXPECT_EQ(p.ids[1], 1);
    polys_guard again;
    // A second call on the same set gives no polygons, and polys stays null while ids is still
    // delivered.
    ASSERT_EQ(mat__pline_set_to_polys(&g.set, 0, 0, &again.polys, &again.ids, &again.n), E_OK);
    EXPECT_EQ(again.n, 0);
    EXPECT_EQ(again.polys, nullptr);
    EXPECT_NE(again.ids, nullptr) << "the index array is delivered when candidates were found";
    mat_pline_set_struc none{};
    polys_guard empty;
    // A zero-filled set yields neither array.
    ASSERT_EQ(mat__pline_set_to_polys(&none, 0, 0, &empty.polys, &empty.ids, &empty.n), E_OK);
    EXPECT_EQ(empty.ids, nullptr);
}

struct conts_guard {
    // When lists is asked for, each contour comes with its own index list; both are freed entry by
    // entry, then the arrays themselves.
    mat_cont_struc **conts = nullptr;
    int n = 0;
    gen_ind_list_struc *lists = nullptr;
    ~conts_guard()
    {
        for (int i = 0; i < n; i++) {
            mat__cont_free(conts[i]);
            if (lists)
                gen__sort_ind_list_free(&lists[i]);
        }
        if (conts)
            GEN_FREE(conts);
        if (lists)
            GEN_FREE(lists);
    }
};

TEST(mat_pline_chain, polygons_to_contours)
{
    // A, B and C are nested squares of side 9000, 7000 and 5000. D and D2 are the same 1000
    // square, far to the right.
    mat_poly_struc *A = isl(0, 0, 9000, 9000), *B = isl(1000, 1000, 8000, 8000), *C = isl(2000, 2000, 7000, 7000);
    mat_poly_struc *D = isl(20000, 0, 21000, 1000), *D2 = isl(20000, 0, 21000, 1000);
    {
        mat_poly_struc *polys[] = {B, C, A};
        int *level = nullptr;
        // Levels follow enclosure whatever the input order: B inside A is 1, C inside B and A is
        // 2, and A is 0.
        ASSERT_EQ(mat__pline_polys_levels(polys, 3, &level), E_OK);
        EXPECT_EQ(level[0], 1);
        EXPECT_EQ(level[1], 2);
        EXPECT_EQ(level[2], 0);
        GEN_FREE(level);
    }
    {
        mat_poly_struc *polys[] = {A, B, C};
        conts_guard c;
        ASSERT_EQ(mat__pline_polys_to_conts(polys, 3, 0, &c.conts, &c.n, &c.lists), E_OK);
        ASSERT_EQ(c.n, 1);
        EXPECT_TRUE(mat_valid_contour(c.conts[0]));
        // Levels alternate between inside and out: A's 81e6, less B's 49e6, plus C's 25e6 gives
        // 57e6.
        EXPECT_DOUBLE_EQ(area_of(c.conts[0]), 81e6 - 49e6 + 25e6);
        ASSERT_EQ(c.lists[0].num, 3);
        // The contour's list names the inputs 1, 2 and 0, that is B, C and then A.
        EXPECT_EQ(c.lists[0].ind[0], 1);
        EXPECT_EQ(c.lists[0].ind[1], 2);
        EXPECT_EQ(c.lists[0].ind[2], 0);
    }
    {
        mat_poly_struc *polys[] = {A, B, C};
        conts_guard c;
        // With the third argument 1 the result keeps only A's outline, an area of 81e6.
        ASSERT_EQ(mat__pline_polys_to_conts(polys, 3, 1, &c.conts, &c.n, NULL), E_OK);
        ASSERT_EQ(c.n, 1);
        EXPECT_TRUE(mat_valid_contour(c.conts[0]));
        EXPECT_DOUBLE_EQ(area_of(c.conts[0]), 81e6) << "A alone";
    }
    {
        mat_poly_struc *polys[] = {D, D2, A};
        conts_guard c;
        // D and D2 coincide, so neither counts as inside the other, and with A lying apart each
        // becomes a contour of its own.
        ASSERT_EQ(mat__pline_polys_to_conts(polys, 3, 0, &c.conts, &c.n, NULL), E_OK);
        ASSERT_EQ(c.n, 3) << "identical polygons nest in neither direction";
        EXPECT_TRUE(C_LEGAL_POLY(c.conts[0])) << "an exact copy";
    }
    {
        conts_guard c;
        // No polygons give no contours: n is 0 and the array null.
        ASSERT_EQ(mat__pline_polys_to_conts(NULL, 0, 0, &c.conts, &c.n, NULL), E_OK);
        EXPECT_EQ(c.n, 0);
        EXPECT_EQ(c.conts, nullptr);
    }
    for (mat_poly_struc *p : {A, B, C, D, D2})
        mat__poly_free(p);
}

TEST(mat_pline_chain, cancel_while_nesting_delivers_nothing)
{
    test_progress_callback progress(pl_cancel_cb);
    ASSERT_EQ(progress.status, E_OK);
    mat_poly_struc *A = isl(0, 0, 9000, 9000), *B = isl(1000, 1000, 8000, 8000);
    mat_poly_struc *polys[] = {A, B};
    conts_guard c;
    // Any progress position above 0 cancels.
    pl_cancel_above = 0;
    int st = mat__pline_polys_to_conts(polys, 2, 0, &c.conts, &c.n, &c.lists);
    pl_cancel_above = -1;
    EXPECT_EQ(st, MAT_PLINE_STATUS_CANCEL);
    // On cancel every output stays empty: no contours, no lists and n 0.
    EXPECT_EQ(c.conts, nullptr);
    EXPECT_EQ(c.lists, nullptr);
    EXPECT_EQ(c.n, 0);
    gen__com_progress_reset(0);
    mat__poly_free(A);
    mat__poly_free(B);
}

/* ---- Shuffled edges to contours ---- */

/* One polygon of the property test: its exact edges and nesting level. */
struct gen_poly {
    // The polygon's edges run counter-clockwise and are exact, before any jitter.
    std::vector<mat_cont_struc> edges;
    // 0 for an outer star, 1 for a hole in it and 2 for an island in the hole; the reference picks
    // union or difference by it.
    int level;
};

/* A star-shaped polygon about (cx, cy) of radius up to R, some edges arcs
 * bulging outwards, running counter-clockwise. */
gen_poly pline_chain_star(std::mt19937 &rng, int cx, int cy, double R, int level)
{
    // Between 6 and 10 corners. Each sits at its step's angle moved by up to a quarter step either
    // way, at 70 to 100 percent of R.
    std::uniform_int_distribution<int> nd(6, 10);
    std::uniform_real_distribution<double> u(0, 1);
    int n = nd(rng);
    std::vector<mat_point_struc> v;
    for (int k = 0; k < n; k++) {
        double t = 2 * M_PI * (k + (u(rng) - 0.5) * 0.5) / n, r = R * (0.7 + 0.3 * u(rng));
        v.push_back({(int)std::lround(cx + r * std::cos(t)), (int)std::lround(cy + r * std::sin(t))});
    }
    gen_poly p{{}, level};
    for (int k = 0; k < n; k++) {
        mat_point_struc a = v[(size_t)k], b = v[(size_t)(k + 1) % n];
        if (u(rng) < 0.35) {
            // The arc's sagitta h is 8 percent of the chord c, and rho is the radius of the circle
            // through both ends with that sagitta. The centre lies rho - h from the chord's middle
            // along the left normal, inside the counter-clockwise polygon, so the arc bulges out.
            // A chord of 1000 gives h 80, rho 1602.5 and a centre 1522.5 inward.
            double dx = b.x - a.x, dy = b.y - a.y, c = std::hypot(dx, dy), h = 0.08 * c;
            double rho = (c * c / 4 + h * h) / (2 * h);
            double mx = (a.x + b.x) / 2.0 - dy / c * (rho - h), my = (a.y + b.y) / 2.0 + dx / c * (rho - h);
            // Corners and centre are rounded to integers, so the ends lie on the circle only to
            // within that rounding.
            p.edges.push_back(pl_curve(a.x, a.y, b.x, b.y, (int)std::lround(mx), (int)std::lround(my), false));
        } else {
            p.edges.push_back(pl_seg(a.x, a.y, b.x, b.y));
        }
    }
    return p;
}

mat_poly_struc *exact_poly(const gen_poly &p)
{
    mat_poly_struc *poly = nullptr;
    // Room for four edges beyond the polygon's own.
    EXPECT_EQ(mat__poly_alloc((int)p.edges.size() + 4, &poly, __FILE__, __LINE__), E_OK);
    // The edges are copied so that p can stay const.
    std::vector<mat_cont_struc> recs = p.edges;
    EXPECT_EQ(mat__poly_add_edges(&poly, recs.data(), (int)recs.size()), E_OK);
    EXPECT_EQ(mat__poly_close(poly), E_OK);
    // Reversed when needed, so every reference polygon is an island whatever its orientation came
    // out as; the level then decides union or difference.
    if (!C_POLY_ISLAND(poly)) {
        EXPECT_EQ(mat__poly_reverse(poly), E_OK);
    }
    return poly;
}

TEST(mat_pline_chain, shuffled_edges_of_nested_polygons_give_the_engines_area)
{
    std::mt19937 rng(4611);
    std::vector<gen_poly> polys;
    for (int cell = 0; cell < 20; cell++) {
        // Twenty cells on a 5 by 4 grid, 200000 apart from (-300000, -250000). Every cell gets an
        // outer star and a hole, and the even cells an island too: 20 + 20 + 10 = 50.
        int cx = (cell % 5) * 200000 - 300000, cy = (cell / 5) * 200000 - 250000;
        polys.push_back(pline_chain_star(rng, cx, cy, 80000, 0));
        polys.push_back(pline_chain_star(rng, cx, cy, 28000, 1));
        if (cell % 2 == 0)
            polys.push_back(pline_chain_star(rng, cx, cy, 9600, 2));
    }
    ASSERT_EQ(polys.size(), 50u);

    /* the exact engine on the originals, level by level */
    std::vector<mat_poly_struc *> exact;
    std::vector<cont_op> ops;
    double perimeter = 0;
    // Polygons go to the engine level by level: all outers first, then the holes subtracted, and
    // the islands added last.
    for (int level = 0; level < 3; level++)
        for (const gen_poly &p : polys) {
            if (p.level != level)
                continue;
            exact.push_back(exact_poly(p));
            double c = 0;
            EXPECT_EQ(mat__poly_circumference(exact.back(), &c), E_OK);
            // The summed perimeter bounds the allowed area difference at the end, one unit of
            // width along every edge.
            perimeter += c;
            cont_op op{};
            op.shape.type = MAT_SHAPE_CONT;
            op.shape.s.cont = exact.back();
            op.op = level == 1 ? CONT_OP_DIFF : CONT_OP_UNION;
            ops.push_back(op);
        }
    mat_cont_struc *ref = nullptr;
    ASSERT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), mat__cop_setup_default(), &ref), E_OK);
    double ref_area = area_of(ref);
    mat__cont_free(ref);
    for (mat_poly_struc *p : exact)
        mat__poly_free(p);

    /* the edges shuffled, half reversed, their ends moved by up to 2 in x and y */
    std::vector<mat_shape_struc> shapes;
    // j moves a coordinate by -1..1 and jy by -2..2, used on the start's y only. coin reverses
    // about half the edges, and kind turns about one in four into a line or arc.
    std::uniform_int_distribution<int> j(-1, 1), jy(-2, 2), coin(0, 1), kind(0, 3);
    for (const gen_poly &p : polys)
        for (mat_cont_struc e : p.edges) {
            e.e.seg.ps.x += j(rng);
            e.e.seg.ps.y += jy(rng);
            e.e.seg.pe.x += j(rng);
            e.e.seg.pe.y += j(rng);
            if (coin(rng)) {
                std::swap(e.e.seg.ps, e.e.seg.pe);
                if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE)
                    e.e.curve.flags ^= MAT_CURVE_CW;
            }
            mat_shape_struc s = pl_shape(e);
            if (kind(rng) == 0) { /* lines and arcs too, their width ignored */
                if (s.type == MAT_SHAPE_SEG) {
                    mat_seg_struc seg = s.s.seg;
                    s.type = MAT_SHAPE_LINE;
                    // Width 250 with round caps; only the centre line is expected to count.
                    s.s.line = {seg, MAT_W_MAKE(250, MAT_CAP_ROUND)};
                } else {
                    mat_curve_struc cv = s.s.curve;
                    s.type = MAT_SHAPE_ARC;
                    s.s.arc = {cv, MAT_W_MAKE(250, MAT_CAP_ROUND)};
                }
            }
            shapes.push_back(s);
        }
    std::shuffle(shapes.begin(), shapes.end(), rng);

    pl_set_guard g;
    // Chained at tolerance 40, far above the jitter of at most 2 per coordinate.
    ASSERT_EQ(mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), 40, &g.set, NULL), E_OK);
    // The set is closed at 40 before conversion, and every one of the 50 stars must then come back
    // as a polygon.
    ASSERT_EQ(mat__pline_set_close(&g.set, 1, 40), E_OK);
    polys_guard p;
    ASSERT_EQ(mat__pline_set_to_polys(&g.set, 0, 40, &p.polys, &p.ids, &p.n), E_OK);
    EXPECT_EQ(p.n, 50);
    conts_guard c;
    // Nesting gives one contour per cell, holding the outer star, the hole and, where present, the
    // island: 20 in all.
    ASSERT_EQ(mat__pline_polys_to_conts(p.polys, p.n, 0, &c.conts, &c.n, NULL), E_OK);
    EXPECT_EQ(c.n, 20);
    double area = 0;
    for (int i = 0; i < c.n; i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(mat_valid_contour(c.conts[i]));
        area += area_of(c.conts[i]);
    }
    // The moved ends shift the area a little; the bound is the summed perimeter of the exact
    // polygons.
    EXPECT_NEAR(area, ref_area, perimeter);
}

TEST(mat_pline_chain, tricky_inputs)
{
    // Each case gives the expected contour count, -1 when unchecked, and an area checked only when
    // exactly one contour is expected.
    struct {
        const char *id;
        std::vector<mat_cont_struc> edges;
        int conts;
        // In the first case the bottom side is covered three times by 0–600, 400–1000 and 300–700,
        // yet one 1e6 square is expected. The second adds a zero-length segment, a doubled right
        // side and a spur 5 long. The 2000000000 square gives 4e18.
        double area;
    } cases[] = {
        {"overlapping collinear strokes",
         {pl_seg(0, 0, 600, 0), pl_seg(1000, 1000, 1000, 0), pl_seg(400, 0, 1000, 0), pl_seg(1000, 1000, 0, 1000),
          pl_seg(0, 1000, 0, 0), pl_seg(300, 0, 700, 0)},
         1,
         1e6},
        {"repeated points and zero-length segments",
         {pl_seg(0, 0, 1000, 0), pl_seg(1000, 0, 1000, 0), pl_seg(1000, 0, 1000, 1000), pl_seg(1000, 1000, 0, 1000),
          pl_seg(1000, 1000, 1000, 0), pl_seg(0, 1000, 0, 0), pl_seg(0, 1000, 3, 1004)},
         1,
         1e6},
        {"a 360 degree arc", {pl_curve(5000, 0, 5000, 0, 0, 0, true)}, 1, M_PI * 25e6},
        {"two half circles", {pl_curve(5000, 0, -5000, 0, 0, 0, false), pl_curve(-5000, 0, 5000, 0, 0, 0, false)}, 1,
         M_PI * 25e6},
        {"tiny", square_edges(0, 0, 50), -1, 2500},
        {"huge", square_edges(-1000000000, -1000000000, 2000000000), 1, 4e18},
        {"zero-length segments only", {pl_seg(0, 0, 0, 0), pl_seg(5, 5, 8, 8)}, 0, 0},
        {"one segment", {pl_seg(0, 0, 1000, 0)}, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_shape_struc> shapes = pl_shapes(c.edges);
        pl_set_guard g;
        ASSERT_EQ(mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), 40, &g.set, NULL), E_OK);
        ASSERT_EQ(mat__pline_set_close(&g.set, 1, 40), E_OK);
        polys_guard p;
        ASSERT_EQ(mat__pline_set_to_polys(&g.set, 0, 40, &p.polys, &p.ids, &p.n), E_OK);
        conts_guard k;
        ASSERT_EQ(mat__pline_polys_to_conts(p.polys, p.n, 0, &k.conts, &k.n, NULL), E_OK);
        // -1 skips the count; only the 50-unit square uses it.
        if (c.conts >= 0) {
            EXPECT_EQ(k.n, c.conts);
        }
        for (int i = 0; i < k.n; i++) {
            EXPECT_TRUE(mat_valid_contour(k.conts[i]));
            // The area check, within 0.1 percent, runs only for cases expecting one contour; the
            // empty cases check only that no contour appears.
            if (c.conts == 1) {
                EXPECT_NEAR(area_of(k.conts[i]), c.area, c.area * 1e-3);
            }
        }
    }
}

} // namespace

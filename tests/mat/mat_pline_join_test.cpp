/* Joining open plines at their ends: connections between nearby ends, the
 * join along them with bridging segments, and prepending an edge. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mat.h"
#include "mat/mat_counting_heap.h"
#include "mat/mat_pline_fixture.h"

namespace {

/* A set of plines, each made of the edges given. */
void fill_set(mat_pline_set_struc *set, const std::vector<std::vector<mat_cont_struc>> &plines)
{
    // An ASSERT that fails here returns only from this helper, so the caller goes on with a partly
    // filled set. Each pline is built by pl_make with ids 0, 1, ... and added in order; the local
    // pline is not freed here, and the tests release everything through mat__pline_set_free.
    ASSERT_EQ(mat__pline_set_init(set), E_OK);
    for (const auto &edges : plines) {
        mat_pline_struc pl = pl_make(edges);
        ASSERT_EQ(mat__pline_set_add(set, &pl), E_OK);
    }
}

// Runs the two steps of a join in order. mat__pline_connections finds the pairs of ends within tol
// and fills conn and the ref array, then mat__pline_set_join joins along them with the same tol.
// Returns the first status that is not E_OK.
int join(mat_pline_set_struc *set, int tol)
{
    mat_pline_rel_list_struc conn{};
    int *ref = nullptr, n_ref = 0;
    int st = mat__pline_connections(set, tol, &conn, &ref, &n_ref);
    // When finding connections fails, the join is skipped, but the cleanup below still runs.
    if (st == E_OK)
        st = mat__pline_set_join(set, &conn, ref, n_ref, tol, 0);
    // ref starts null, so it is freed only if the connections step allocated it.
    if (ref)
        GEN_FREE(ref);
    // conn starts zero-initialized, so it can be freed on every path.
    mat__pline_rel_list_free(&conn);
    return st;
}

// One table row: each inner vector of edges becomes one pline, in order, and result lists the
// set's plines after the join as pl_points prints them.
struct join_case {
    const char *id;
    std::vector<std::vector<mat_cont_struc>> plines;
    int tol;
    std::vector<std::string> result; /* the set's plines by their points */
};

TEST(mat_pline_join, ends_near_each_other_are_joined)
{
    // With a gap of 30 and tol 100, a bridge (1000,0)-(1030,0) is added, giving three edges. With
    // a gap of 5, both ends move to the midpoint, (1000+1005)/2 = 1002 in integers. With a gap of
    // 30 and tol 30, nothing joins, and the first pline's partner ends up behind the far one. In
    // the square each corner gap is about 28, under tol 50, yet one gap stays open: eight points,
    // seven edges.
    const join_case cases[] = {
        {"30 apart, bridged", {{pl_seg(0, 0, 1000, 0)}, {pl_seg(1030, 0, 2000, 0)}}, 100,
         {"(0,0)(1000,0)(1030,0)(2000,0)"}},
        {"5 apart, met at the midpoint", {{pl_seg(0, 0, 1000, 0)}, {pl_seg(1005, 0, 2000, 0)}}, 100,
         {"(0,0)(1002,0)(2000,0)"}},
        {"exactly the tolerance apart: not joined, moved to the end",
         {{pl_seg(0, 0, 1000, 0)}, {pl_seg(5000, 5000, 6000, 5000)}, {pl_seg(1030, 0, 2000, 0)}},
         30,
         {"(0,0)(1000,0)", "(5000,5000)(6000,5000)", "(1030,0)(2000,0)"}},
        {"square with gaps at the corners: open pline of seven edges",
         {{pl_seg(20, 0, 980, 0)},
          {pl_seg(1000, 20, 1000, 980)},
          {pl_seg(980, 1000, 20, 1000)},
          {pl_seg(0, 980, 0, 20)}},
         50,
         {"(0,980)(0,20)(20,0)(980,0)(1000,20)(1000,980)(980,1000)(20,1000)"}},
        {"far and closed plines keep their places in front",
         {{pl_seg(900000, 0, 1100000, 0)},
          {pl_seg(0, 0, 100, 0), pl_seg(100, 0, 100, 100), pl_seg(100, 100, 0, 0)},
          {pl_seg(0, 500000, 1000, 500000)},
          {pl_seg(1040, 500000, 2000, 500000)}},
         100,
         {"(900000,0)(1100000,0)", "(0,0)(100,0)(100,100)(0,0)", "(0,500000)(1000,500000)(1040,500000)(2000,500000)"}},
    };
    for (const join_case &c : cases) {
        SCOPED_TRACE(c.id);
        pl_set_guard g;
        fill_set(&g.set, c.plines);
        // Only the "far and closed" row has a second pline of three edges. That triangle is closed
        // first, with tol 10 and mode 0, so the join sees a closed pline that must keep its place.
        if (c.plines.size() > 1 && c.plines[1].size() == 3) {
            unsigned char ok = 0;
            ASSERT_EQ(mat__pline_close(&g.set.pline[1], 10, 0, &ok), E_OK);
            ASSERT_TRUE(ok);
        }
        ASSERT_EQ(join(&g.set, c.tol), E_OK);
        std::vector<std::string> got;
        // Every pline is collected in set order, so the order is checked as well as the shapes.
        for (int i = 0; i < g.set.num; i++)
            got.push_back(pl_points(g.set.pline[i]));
        EXPECT_EQ(got, c.result);
    }
}

TEST(mat_pline_join, ties_go_to_the_first_relation_and_start_start)
{
    /* two partners equally far from the chain's end: the lower pline number */
    {
        // The chain ends at (1000,0). Both partners start 20 off in x and 20 off in y, so both are
        // sqrt(800), about 28, away and within tol 100. Pline 1 is taken and pline 2 is left as it
        // was.
        pl_set_guard g;
        fill_set(&g.set,
                 {{pl_seg(0, 0, 1000, 0)}, {pl_seg(1020, 20, 2000, 2000)}, {pl_seg(1020, -20, 2000, -2000)}});
        ASSERT_EQ(join(&g.set, 100), E_OK);
        ASSERT_EQ(g.set.num, 2);
        EXPECT_EQ(pl_points(g.set.pline[0]), "(0,0)(1000,0)(1020,20)(2000,2000)");
        EXPECT_EQ(pl_points(g.set.pline[1]), "(1020,-20)(2000,-2000)");
    }
    /* the chain's start equally near the partner's start and end: its start */
    {
        pl_set_guard g;
        // The chain's start (0,0) is sqrt(20*20 + 500*500), about 500, from both the partner's
        // start (-20,500) and its end (-20,-500). The steps are called directly because join()
        // with tol 100 would find no connection at 500.
        fill_set(&g.set, {{pl_seg(0, 0, 1000, 0)}, {pl_seg(-20, 500, -20, -500)}});
        mat_pline_rel_list_struc conn{};
        int *ref = nullptr, n_ref = 0;
        ASSERT_EQ(mat__pline_connections(&g.set, 100000, &conn, &ref, &n_ref), E_OK);
        ASSERT_EQ(mat__pline_set_join(&g.set, &conn, ref, n_ref, 100000, 0), E_OK);
        GEN_FREE(ref);
        mat__pline_rel_list_free(&conn);
        ASSERT_EQ(g.set.num, 1);
        /* the bridge runs from the partner's start to the chain's start */
        EXPECT_EQ(pl_points(g.set.pline[0]), "(-20,-500)(-20,500)(0,0)(1000,0)");
    }
}

TEST(mat_pline_join, connections_of_closed_plines_are_none)
{
    pl_set_guard g;
    fill_set(&g.set, {{pl_seg(0, 0, 100, 0), pl_seg(100, 0, 100, 100), pl_seg(100, 100, 0, 0)}});
    unsigned char ok = 0;
    ASSERT_EQ(mat__pline_close(&g.set.pline[0], 10, 0, &ok), E_OK);
    mat_pline_rel_list_struc conn{};
    int *ref = nullptr, n_ref = 0;
    // A closed pline offers no free ends: no relation is found, and both entries of ref read -1.
    ASSERT_EQ(mat__pline_connections(&g.set, 100, &conn, &ref, &n_ref), E_OK);
    EXPECT_EQ(conn.num, 0);
    ASSERT_EQ(n_ref, 2);
    EXPECT_EQ(ref[0], -1);
    EXPECT_EQ(ref[1], -1);
    GEN_FREE(ref);
    mat__pline_rel_list_free(&conn);
}

TEST(mat_pline_join, finding_connections_gives_back_every_block_it_took)
{
    const struct {
        const char *id;
        std::vector<std::vector<mat_cont_struc>> plines;
    } cases[] = {
        {"empty set", {}},
        {"two open plines", {{pl_seg(0, 0, 1000, 0)}, {pl_seg(1030, 0, 2000, 0)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        pl_set_guard g;
        fill_set(&g.set, c.plines);
        // The block count taken after round 0 is compared with the one taken after round 3, so any
        // block left over by rounds 1 to 3 shows as a difference.
        gen_mem_info_struc before{}, after{};
        /* a viewer joins the plines of every drawing again; the first round
         * may make the module's own query list, which it keeps */
        for (int k = 0; k < 4; k++) {
            if (k == 1)
                ASSERT_EQ(gen__mem_get_info(&before), E_OK);
            mat_pline_rel_list_struc conn{};
            int *ref = nullptr, n_ref = 0;
            ASSERT_EQ(mat__pline_connections(&g.set, 100, &conn, &ref, &n_ref), E_OK);
            GEN_FREE(ref);
            mat__pline_rel_list_free(&conn);
        }
        ASSERT_EQ(gen__mem_get_info(&after), E_OK);
        EXPECT_EQ(after.alloc_num, before.alloc_num);
    }
}

TEST(mat_pline_join, prepending_an_edge)
{
    struct prepend_case {
        const char *id;
        std::vector<mat_cont_struc> pline;
        mat_cont_struc edge;
        std::string result;
    };
    // An edge ending on the pline's start (100,0) goes in front as it is, and one starting there
    // is reversed first. With ends at (96,0) and (100,0), both move to 98. An edge spanning 9 in x
    // and 9 in y is dropped, leaving the pline, or the empty pline, unchanged.
    const prepend_case cases[] = {
        {"end on the start", {pl_seg(100, 0, 200, 0)}, pl_seg(0, 0, 100, 0), "(0,0)(100,0)(200,0)"},
        {"turned to meet the start", {pl_seg(100, 0, 200, 0)}, pl_seg(100, 0, 0, 0), "(0,0)(100,0)(200,0)"},
        {"ends met at the midpoint", {pl_seg(100, 0, 200, 0)}, pl_seg(0, 0, 96, 0), "(0,0)(98,0)(200,0)"},
        {"under 10 units in x and y", {pl_seg(100, 0, 200, 0)}, pl_seg(91, 0, 100, 9), "(100,0)(200,0)"},
        {"under 10 units, empty pline", {}, pl_seg(0, 0, 9, 9), ""},
    };
    for (const prepend_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pline_struc pl = pl_make(c.pline);
        ASSERT_EQ(mat__pline_prepend_edge(&pl, &c.edge, 7), E_OK);
        EXPECT_EQ(pl_points(pl), c.result);
        // In these rows a pline of more than one edge means the edge was kept, and the new first
        // record then carries id 7.
        if (pl.num > 1) {
            EXPECT_EQ(pl.id[0], 7);
        }
        mat__pline_free(&pl);
    }
}

TEST(mat_pline_join, a_failed_join_keeps_the_plines)
{
    /* every allocation refused in turn: the set keeps its plines or is joined whole */
    for (int grant = 0; grant < 40; grant++) {
        SCOPED_TRACE(grant);
        pl_set_guard g;
        // These are three pieces with gaps of 30 under tol 100. A full join adds two bridges, five
        // edges in all, while a refused join must leave the three edges as they were.
        fill_set(&g.set, {{pl_seg(0, 0, 1000, 0)}, {pl_seg(1030, 0, 2000, 0)}, {pl_seg(2030, 0, 3000, 0)}});
        mat_pline_rel_list_struc conn{};
        int *ref = nullptr, n_ref = 0;
        // Connections are found outside the counting heap, so only the join's own allocations are
        // counted against grant.
        ASSERT_EQ(mat__pline_connections(&g.set, 100, &conn, &ref, &n_ref), E_OK);
        // grant rises from 0, and the loop stops at the first pass whose join returns E_OK.
        const int st = with_counting_heap(grant, [&] { return mat__pline_set_join(&g.set, &conn, ref, n_ref, 100, 0); });
        GEN_FREE(ref);
        mat__pline_rel_list_free(&conn);
        int edges = 0;
        for (int i = 0; i < g.set.num; i++)
            edges += g.set.pline[i].num;
        if (st == E_OK) {
            EXPECT_EQ(edges, 5);
            break;
        }
        EXPECT_EQ(edges, 3);
    }
}

} // namespace

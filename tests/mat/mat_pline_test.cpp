/* Plines and pline sets: records, adding edges, joint points, joining and closing. */
#include "mat.h"
#include "mat_log_capture.h"
#include "mat_pline_fixture.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

namespace {

/* A pline of num edges with room for nalloc records. */
mat_pline_struc spare_pline(int num, int nalloc)
{
    // Records are built by hand rather than through mat__pline_add_edge, so nalloc can exceed num.
    // Edge i runs from (100i,0) to (100i+100,0), so the edges meet end to end, and its id is i.
    // num and nid are kept equal.
    mat_pline_struc pl;
    mat__pline_init(&pl);
    pl.edge = (mat_cont_struc *)GEN_CALLOC(nalloc, sizeof(mat_cont_struc));
    pl.id = (int32_t *)GEN_CALLOC(nalloc, sizeof(int32_t));
    pl.nalloc = pl.nid_alloc = nalloc;
    for (int i = 0; i < num; i++) {
        pl.edge[i] = pl_seg(i * 100, 0, i * 100 + 100, 0);
        pl.id[i] = i;
    }
    pl.num = pl.nid = num;
    return pl;
}

TEST(mat_pline, set_add_trims_more_than_100_spare_records)
{
    struct {
        const char *id;
        int nalloc;
        int expect;
    } cases[] = {{"101 spare", 104, 3}, {"100 spare", 103, 103}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        pl_set_guard g;
        mat_pline_struc pl = spare_pline(3, c.nalloc);
        ASSERT_EQ(mat__pline_set_add(&g.set, &pl), E_OK);
        EXPECT_EQ(g.set.pline[0].nalloc, c.expect);
        EXPECT_EQ(g.set.pline[0].nid_alloc, c.expect);
        // Trimming keeps the points and ids of the records in use.
        EXPECT_EQ(pl_points(g.set.pline[0]), "(0,0)(100,0)(200,0)(300,0)");
        EXPECT_EQ(g.set.pline[0].id[2], 2);
    }
}

TEST(mat_pline, set_grows_from_1000_to_3000)
{
    pl_set_guard g;
    for (int i = 0; i < 1000; i++) {
        mat_pline_struc pl;
        mat__pline_init(&pl);
        ASSERT_EQ(mat__pline_set_add(&g.set, &pl), E_OK);
        // With 1000 slots, nalloc is unchanged after the first add and after the 999th; after the
        // 1000th add it reads 3000.
        if (i == 0 || i == 998) {
            EXPECT_EQ(g.set.nalloc, 1000);
        }
    }
    EXPECT_EQ(g.set.nalloc, 3000);
    EXPECT_EQ(g.set.num, 1000);
}

TEST(mat_pline, reverse_copy_free_and_init)
{
    mat_pline_struc pl = pl_make({pl_seg(0, 0, 1000, 0), pl_curve(1000, 0, 2000, 0, 1500, 0, true),
                                  pl_seg(2000, 0, 2000, 1000)});
    // Every flag is set so the copy shows which ones mat__pline_copy carries over. is_closed and
    // is_simple are kept, while is_in_poly, is_split_piece and end_attach come out as 0.
    pl.is_closed = pl.is_simple = pl.is_in_poly = pl.is_split_piece = 1;
    pl.end_attach = 3;
    mat_pline_struc cp;
    ASSERT_EQ(mat__pline_copy(&pl, &cp), E_OK);
    EXPECT_EQ(cp.is_closed + cp.is_simple, 2);
    EXPECT_EQ(cp.is_in_poly + cp.is_split_piece + cp.end_attach, 0);
    // Reversing turns the point order around, clears the middle curve's clockwise flag and
    // reverses the ids, so id 2 comes first.
    ASSERT_EQ(mat__pline_reverse(&cp), E_OK);
    EXPECT_EQ(pl_points(cp), "(2000,1000)(2000,0)(1000,0)(0,0)");
    EXPECT_FALSE(MAT_CURVE_IS_CW(cp.edge[1].e.curve)) << "the middle curve is reversed in place";
    EXPECT_EQ(cp.id[0], 2);
    EXPECT_EQ(cp.id[2], 0);
    // spare[0] reads -1 on the reversed copy; after mat__pline_free, both spare entries read 0.
    EXPECT_EQ(cp.spare[0], -1);
    mat__pline_free(&cp);
    EXPECT_EQ(cp.spare[0], 0);
    EXPECT_EQ(cp.spare[1], 0);
    mat__pline_free(&pl);
}

TEST(mat_pline, add_edge_drops_short_segments_and_late_circles)
{
    mat_pline_struc pl;
    mat__pline_init(&pl);
    // (0,0)-(5,0) is 5 long and is dropped, so the pline stays empty.
    mat_cont_struc short_seg = pl_seg(0, 0, 5, 0);
    ASSERT_EQ(mat__pline_add_edge(&pl, &short_seg, 7), E_OK);
    EXPECT_EQ(pl.num, 0);
    // This curve starts and ends at (1000,0) about (0,0): a full circle of radius 1000, taken only
    // as the first edge.
    mat_cont_struc circle = pl_curve(1000, 0, 1000, 0, 0, 0, false);
    ASSERT_EQ(mat__pline_add_edge(&pl, &circle, 1), E_OK);
    EXPECT_EQ(pl.num, 1);
    ASSERT_EQ(mat__pline_add_edge(&pl, &circle, 2), E_OK);
    EXPECT_EQ(pl.num, 1) << "a full circle is only ever the first edge";
    int added = -1;
    // The segment (3000,0)-(1000,0) ends where the circle ends. mat__pline_add_edge_check turns it
    // to lead on from (1000,0) and sets added to 1.
    mat_cont_struc seg = pl_seg(3000, 0, 1000, 0);
    ASSERT_EQ(mat__pline_add_edge_check(&pl, &seg, 3, &added), E_OK);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(pl_pt(pl.edge[1].e.seg.pe), "(3000,0)") << "an edge ending at the pline's end is reversed";
    mat__pline_free(&pl);
}

TEST(mat_pline, joint_point_of_segments)
{
    // mat_pline_join_tol is a global. It is set to 100 for these cases and put back at the end, so
    // later tests see their own value.
    int saved = mat_pline_join_tol;
    mat_pline_join_tol = 100;
    struct {
        const char *id;
        mat_cont_struc next;
        const char *joint;
    } cases[] = {{"carriers crossing 3 units from the midpoint", pl_seg(1020, 6, 1520, 306), "(1011,0)"},
                 {"parallel carriers", pl_seg(1020, 6, 1520, 6), "(1010,3)"},
                 {"ends within 10 units", pl_seg(1008, 7, 1500, 7), "(1004,3)"}};
    // The first edge ends at (1000,0) on y = 0. Parallel carriers give the midpoint of the ends:
    // (1010,3) from (1000,0) and (1020,6). Ends within 10 units also give the midpoint: (1004,3)
    // from (1000,0) and (1008,7), with 3.5 taken down to 3. When the carriers cross near that
    // midpoint, the joint lies on y = 0 instead.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pline_struc pl = pl_make({pl_seg(0, 0, 1000, 0), c.next});
        ASSERT_EQ(pl.num, 2);
        // Both edges move to the one joint, so the pline stays connected.
        EXPECT_EQ(pl_pt(pl.edge[0].e.seg.pe), c.joint);
        EXPECT_EQ(pl_pt(pl.edge[1].e.seg.ps), c.joint);
        mat__pline_free(&pl);
    }
    mat_pline_join_tol = saved;
}

/* A failure while adding leaves the pline's last curve as it was: not moved,
 * not re-centred. */
TEST(mat_pline, failed_add_leaves_the_last_curve_untouched)
{
    // Room for two records is made before the failing heap is set. The only edge is a quarter
    // circle of radius 1000 about (0,0), from (1000,0) to (0,1000). The next segment starts at
    // (30,1030), 30 off in x and in y from the curve's end.
    mat_pline_struc pl = spare_pline(0, 2);
    pl.edge[0] = pl_curve(1000, 0, 0, 1000, 0, 0, false);
    pl.num = pl.nid = 1;
    mat_cont_struc before = pl.edge[0];
    mat_cont_struc next = pl_seg(30, 1030, -1000, 1030);
    int st;
    {
        log_capture cap;
        // From here every allocation fails; log_capture keeps the failure's log out of the test
        // output.
        gen__mem_set_heap(&fx_failing_heap);
        fx_heap_failing = true;
        st = mat__pline_add_edge(&pl, &next, 1);
        fx_heap_failing = false;
        // The default heap is restored before the checks and before the pline is freed.
        gen__mem_set_heap(NULL);
    }
    EXPECT_NE(st, E_OK);
    EXPECT_EQ(pl.num, 1);
    // The curve is compared byte by byte, so a moved end or a new centre would both show.
    EXPECT_EQ(std::memcmp(&pl.edge[0], &before, sizeof before), 0);
    mat__pline_free(&pl);
}

TEST(mat_pline, join_uses_the_first_rule_that_holds)
{
    // a's start equals b's end, and a's end equals b's start, so two rules hold. The result puts b
    // before a, so the start-of-first to end-of-second rule is tried first.
    mat_pline_struc a = pl_make(pl_path({{0, 0}, {1000, 0}, {1000, 1000}}));
    mat_pline_struc b = pl_make(pl_path({{1000, 1000}, {0, 1000}, {0, 0}}));
    ASSERT_EQ(mat__pline_join(&a, &b), E_OK);
    EXPECT_EQ(pl_points(a), "(1000,1000)(0,1000)(0,0)(1000,0)(1000,1000)") << "start of the first meets end of the second";
    mat_pline_struc c = pl_make(pl_path({{0, 0}, {1000, 0}}));
    // c ends at (1000,0) and d at (1004,6). d is reversed, and both ends move to the midpoint
    // (1002,3).
    mat_pline_struc d = pl_make(pl_path({{5000, 0}, {1004, 6}}));
    ASSERT_EQ(mat__pline_join(&c, &d), E_OK);
    EXPECT_EQ(pl_points(c), "(0,0)(1002,3)(5000,0)") << "end meets end: the second reversed";
    mat_pline_struc e = pl_make(pl_path({{0, 0}, {1000, 0}}));
    // e and f share no ends and lie 6000 apart, so the join is refused with MAT_PLINE_STATUS_ARG
    // and a log line.
    mat_pline_struc f = pl_make(pl_path({{7000, 0}, {8000, 0}}));
    {
        log_capture cap;
        EXPECT_EQ(mat__pline_join(&e, &f), MAT_PLINE_STATUS_ARG);
        EXPECT_NE(g_log.find("(1!=1)"), std::string::npos);
    }
    for (mat_pline_struc *p : {&a, &b, &c, &d, &e, &f})
        mat__pline_free(p);
}

TEST(mat_pline, close_one_pline)
{
    struct {
        const char *id;
        std::vector<mat_cont_struc> edges;
        int tol, mode;
        int closed, ok, num;
    } cases[] = {
        /* r 92: 355 degrees leaves the ends 8 apart */
        {"355 degree curve", {pl_arc_deg(0, 0, 92, 0, 355)}, 10, 0, 1, 1, 1},
        {"260 degree curve", {pl_curve(5, 0, -1, -5, 0, 0, false)}, 10, 0, 0, 0, 1},
        {"one segment", {pl_seg(0, 0, 1000, 0)}, MAXINT, 0, 0, 0, 1},
        {"gap of 500, mode 1", pl_path({{0, 0}, {0, 1000}, {500, 1000}, {500, 0}}), 100, 1, 1, 0, 4},
        {"gap of 500, mode 0", pl_path({{0, 0}, {0, 1000}, {500, 1000}, {500, 0}}), 100, 0, 0, 0, 3},
        {"gap of 50 joined", pl_path({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {50, 0}}), 100, 0, 1, 1, 4},
        {"opposite curves about one centre",
         {pl_curve(0, 0, 2000, 0, 1000, 0, true), pl_curve(2000, 0, 4, 4, 1000, 0, false)},
         100,
         0,
         0,
         0,
         2},
    };
    // The 260 degree curve's ends are about 7.8 apart, yet it stays open under tol 10. One segment
    // never closes, even with tol MAXINT. A gap of 500 over tol 100 is closed by a new edge in
    // mode 1 (four edges, ok 0) but left alone in mode 0. A gap of 50 under tol 100 is closed by
    // moving the ends, so the count stays 4 and ok is 1.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pline_struc pl = pl_make(c.edges);
        // ok starts at 9, so a call that never writes it fails every row.
        unsigned char ok = 9;
        ASSERT_EQ(mat__pline_close(&pl, c.tol, c.mode, &ok), E_OK);
        EXPECT_EQ(pl.is_closed, c.closed);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(pl.num, c.num);
        if (c.ok) {
            // When ok is set, the last edge ends exactly at the first edge's start.
            EXPECT_EQ(pl_pt(pl.edge[pl.num - 1].e.seg.pe), pl_pt(pl.edge[0].e.seg.ps));
        }
        if (c.mode == 1 && c.closed) {
            // In mode 1, the edge added to close the gap carries id -1.
            EXPECT_EQ(pl.id[pl.num - 1], -1);
        }
        mat__pline_free(&pl);
    }
}

TEST(mat_pline, set_close_modes)
{
    pl_set_guard g;
    for (auto pts : {std::vector<std::pair<int, int>>{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}},
                     std::vector<std::pair<int, int>>{{5000, 0}, {9000, 0}}}) {
        mat_pline_struc pl = pl_make(pl_path(pts));
        ASSERT_EQ(mat__pline_set_add(&g.set, &pl), E_OK);
    }
    // The square lacks its side from (1000,0) back to (0,0), a gap of 1000 against tol 10.
    ASSERT_EQ(mat__pline_set_close(&g.set, 1, 10), E_OK);
    EXPECT_EQ(g.set.pline[0].is_closed, 1) << "force closes whatever the gap";
    EXPECT_EQ(g.set.pline[1].is_closed, 0) << "one segment stays open";
    log_capture cap;
    // A mode of 2, and a negative second argument to mat__pline_set_close, are both refused with
    // MAT_PLINE_STATUS_ARG.
    EXPECT_EQ(mat__pline_set_close_mode(&g.set, 2, 10), MAT_PLINE_STATUS_ARG);
    EXPECT_NE(g_log.find("(close_mode != close_mode)"), std::string::npos);
    EXPECT_EQ(mat__pline_set_close(&g.set, 0, -1), MAT_PLINE_STATUS_ARG);
}

TEST(mat_pline, edge_goes_back_and_crossings)
{
    unsigned char back = 9;
    mat_cont_struc a = pl_seg(0, 0, 100, 0), b = pl_seg(100, 0, 0, 0), c = pl_seg(100, 0, 70, 0);
    // a runs along x to (100,0), and b runs straight back over it, so back is 1; c is only 30
    // long.
    ASSERT_EQ(mat__pline_edge_goes_back(&a, &b, &back), E_OK);
    EXPECT_EQ(back, 1);
    ASSERT_EQ(mat__pline_edge_goes_back(&a, &c, &back), E_OK);
    EXPECT_EQ(back, 0) << "an edge shorter than 40 is never measured";

    mat_ip_struc ip{};
    // ip is set up once and reused by the three crossing calls below.
    ASSERT_EQ(mat__int_init(&ip, 4), E_OK);
    int kind[2];
    mat_cont_struc s1 = pl_seg(0, 0, 1000, 1000), s2 = pl_seg(0, 1000, 1000, 0);
    // The diagonals of a 1000 square cross at (500,500), away from every end, which kind[0]
    // reports as 1. The two later pairs share ends, reported as 2.
    ASSERT_EQ(mat__pline_edge_crossings(&s1, &s2, &ip, kind), E_OK);
    EXPECT_EQ(ip.num, 1);
    EXPECT_EQ(kind[0], 1);
    EXPECT_EQ(pl_pt(ip.pt[0]), "(500,500)");
    mat_cont_struc v1 = pl_seg(0, 0, 1000, 0), v2 = pl_curve(1000, 0, 0, 0, 500, 0, false);
    ASSERT_EQ(mat__pline_edge_crossings(&v1, &v2, &ip, kind), E_OK);
    EXPECT_EQ(kind[0], 2);
    EXPECT_EQ(kind[1], 2) << "both ends shared";
    // w1 and w2 share only (1000,0): one point, with kind[0] 2 and kind[1] 0.
    mat_cont_struc w1 = pl_seg(0, 0, 1000, 0), w2 = pl_seg(1000, 0, 500, 500);
    ASSERT_EQ(mat__pline_edge_crossings(&w1, &w2, &ip, kind), E_OK);
    EXPECT_EQ(ip.num, 1);
    EXPECT_EQ(kind[0], 2);
    EXPECT_EQ(kind[1], 0);
    mat__int_free(&ip);
}

TEST(mat_pline, print_of_an_empty_pline_is_the_heading)
{
    mat_pline_struc pl;
    mat__pline_init(&pl);
    log_capture cap;
    // An empty pline still prints its heading and the column titles.
    ASSERT_EQ(mat__pline_print(&pl), E_OK);
    EXPECT_NE(g_log.find("Pline 0 records (0 allocated)"), std::string::npos);
    EXPECT_NE(g_log.find(" Edge Id      X"), std::string::npos);
}

} // namespace

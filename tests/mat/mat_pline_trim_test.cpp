/* Cleaning outlines into plines: overshooting ends trimmed at their crossings
 * before the open ends are joined, and open plines closed inside areas. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mat.h"
#include "mat/mat_log_capture.h"
#include "mat/mat_pline_fixture.h"
#include "test_progress.h"

namespace {

/* Cancels once the progress position passes cancel_above (never when negative). */
double cancel_above = -1;
int last_ended = -1; /* the ended flag of the last report */
// Only ended, position and stop are read. Each report stores ended. stop is set only when a limit
// is given and the position passes it, so with cancel_above at -1 a run is never stopped.
int pline_trim_cancel_cb(const char *, int, int ended, double position, double, const char *, int, int, int, int *stop)
{
    last_ended = ended;
    if (stop && cancel_above >= 0 && position > cancel_above)
        *stop = 1;
    return E_OK;
}

// Each inner vector becomes one pline with ids 0, 1, ..., added to the set in order. An ASSERT
// that fails returns only from this helper.
void pline_trim_fill_set(mat_pline_set_struc *set, const std::vector<std::vector<mat_cont_struc>> &plines)
{
    ASSERT_EQ(mat__pline_set_init(set), E_OK);
    for (const auto &edges : plines) {
        mat_pline_struc pl = pl_make(edges);
        ASSERT_EQ(mat__pline_set_add(set, &pl), E_OK);
    }
}

// One string per pline, in set order, with " closed" added when is_closed is set, so one table
// checks shape and closure together.
std::vector<std::string> pline_trim_points_of(const mat_pline_set_struc &set)
{
    std::vector<std::string> r;
    for (int i = 0; i < set.num; i++)
        r.push_back(pl_points(set.pline[i]) + (set.pline[i].is_closed ? " closed" : ""));
    return r;
}

/* A rectangle's area as a contour. */
mat_cont_struc *area(int x, int y, int w, int h)
{
    // The rectangle starts at (x,y) and is w by h. mat__cont_shape_to_cont hands back the contour
    // through c, which the caller releases with mat__cont_free.
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(mat__cont_shape_to_cont(&s, &c), E_OK);
    return c;
}

} // namespace

TEST(mat_pline_trim, trim_and_join_table)
{
    const struct {
        const char *id;
        std::vector<std::vector<mat_cont_struc>> plines;
        int con_tol;
        std::vector<std::string> result;
    } cases[] = {
        {"overshooting corner: cut back and joined",
         {{pl_seg(0, 0, 1050, 0)}, {pl_seg(1000, -50, 1000, 1000)}},
         100,
         {"(0,0)(1000,0)(1000,1000)"}},
        {"crossing beyond the tolerance from the free end: left as drawn",
         {{pl_seg(0, 0, 1300, 0)}, {pl_seg(1000, -50, 1000, 1000)}},
         100,
         {"(0,0)(1300,0)", "(1000,-50)(1000,1000)"}},
        {"square of overshooting sides closes",
         {{pl_seg(-40, 0, 1040, 0)},
          {pl_seg(1000, -40, 1000, 1040)},
          {pl_seg(1040, 1000, -40, 1000)},
          {pl_seg(0, 1040, 0, -40)}},
         100,
         {"(0,1000)(0,0)(1000,0)(1000,1000)(0,1000) closed"}},
        {"gaps only: joined across them",
         {{pl_seg(0, 0, 1000, 0)}, {pl_seg(1030, 0, 2000, 0)}},
         100,
         {"(0,0)(1000,0)(1030,0)(2000,0)"}},
        {"empty set", {}, 100, {}},
    };
    // (0,0)-(1050,0) runs 50 past the vertical at x 1000, and the vertical starts 50 below y 0.
    // Both overshoots are within con_tol 100, so both are cut at (1000,0) and the two edges
    // joined. At 1300 the crossing is 300 from the free end, and nothing is cut. Each side of the
    // square runs 40 past its corners, so all four are cut and the pline closes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        /* the detail and radius tolerances take no part */
        for (int other : {0, 7, 5000}) {
            SCOPED_TRACE(other);
            pl_set_guard g;
            pline_trim_fill_set(&g.set, c.plines);
            // The second and fourth arguments both take other, while con_tol alone decides each
            // row's result.
            ASSERT_EQ(mat__pline_set_trim_join(&g.set, other, c.con_tol, other, 0), E_OK);
            EXPECT_EQ(pline_trim_points_of(g.set), c.result);
        }
    }
}

TEST(mat_pline_trim, partner_must_cross_back)
{
    /* Q is short; R crosses it near its start, S near its end, P near its end
     * too but farther than S: Q's own crossings are with R and S, so P keeps
     * its end, while R and S, crossed back, are cut. */
    const std::vector<std::vector<mat_cont_struc>> plines = {
        {pl_seg(0, 0, 200, 0)},         /* Q */
        {pl_seg(50, -1000, 50, 60)},    /* R */
        {pl_seg(150, -1000, 150, 30)},  /* S */
        {pl_seg(100, -1000, 100, 40)},  /* P */
    };
    pl_set_guard g;
    pline_trim_fill_set(&g.set, plines);
    mat_pline_rel_list_struc cross{};
    // Crossings are found and ends trimmed as two separate steps, with no join, so the cut pieces
    // stay four separate plines.
    ASSERT_EQ(mat__pline_crossings(&g.set, 100, &cross), E_OK);
    ASSERT_EQ(mat__pline_set_trim(&g.set, &cross, 100), E_OK);
    mat__pline_rel_list_free(&cross);
    // Q is cut to the span between R and S, (50,0) to (150,0). R and S lose their parts above y 0,
    // while P keeps its 40 units past Q.
    const std::vector<std::string> want = {"(50,0)(150,0)", "(50,-1000)(50,0)", "(150,-1000)(150,0)",
                                           "(100,-1000)(100,40)"};
    EXPECT_EQ(pline_trim_points_of(g.set), want);
}

TEST(mat_pline_trim, crossings_along_an_edge)
{
    mat_ip_struc ip{};
    ASSERT_EQ(mat__int_init(&ip, 4), E_OK);
    const struct {
        const char *id;
        mat_cont_struc e, f;
        std::vector<std::string> pts;
    } cases[] = {
        {"one crossing", pl_seg(0, 0, 1000, 0), pl_seg(300, -100, 300, 100), {"(300,0)"}},
        {"overlapping segments: the midpoint", pl_seg(0, 0, 1000, 0), pl_seg(200, 0, 600, 0), {"(400,0)"}},
        {"a circle crossed twice: the farther point first", pl_seg(-2000, 0, 2000, 0),
         pl_curve(-500, 0, -500, 0, 0, 0, false), {"(500,0)", "(-500,0)"}},
        {"no crossing", pl_seg(0, 0, 1000, 0), pl_seg(0, 100, 1000, 100), {}},
    };
    // The overlap of (0,0)-(1000,0) and (200,0)-(600,0) gives one point, its midpoint (400,0). The
    // circle of radius 500 about (0,0) meets the line at x -500 and x 500. (500,0) comes first: it
    // is the one farther from the line's start, (-2000,0).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each call is expected to replace ip's points, since the rows compare whole lists.
        ASSERT_EQ(mat__pline_edge_crossings_along(&c.e, &c.f, &ip), E_OK);
        std::vector<std::string> got;
        for (int i = 0; i < ip.num; i++)
            got.push_back(pl_pt(ip.pt[i]));
        EXPECT_EQ(got, c.pts);
    }
    mat__int_free(&ip);
}

TEST(mat_pline_trim, tolerances_out_of_range_are_refused)
{
    // MAXINT / 2 + 1 is one over the largest accepted value. Each of the three tolerances is tried
    // with it in turn, and the first also with -1. Every call is refused, and the set keeps its
    // two plines.
    const int big = MAXINT / 2 + 1;
    const int tols[][3] = {{big, 10, 10}, {10, big, 10}, {10, 10, big}, {-1, 10, 10}};
    for (const auto &t : tols) {
        SCOPED_TRACE(std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]));
        pl_set_guard g;
        pline_trim_fill_set(&g.set, {{pl_seg(0, 0, 1050, 0)}, {pl_seg(1000, -50, 1000, 1000)}});
        log_capture cap;
        EXPECT_EQ(mat__pline_set_trim_join(&g.set, t[0], t[1], t[2], 0), MAT_PLINE_STATUS_ARG);
        EXPECT_EQ(g.set.num, 2);
    }
    /* the largest tolerance is taken */
    pl_set_guard g;
    pline_trim_fill_set(&g.set, {{pl_seg(0, 0, 1050, 0)}, {pl_seg(1000, -50, 1000, 1000)}});
    // MAXINT / 2 as the first and third tolerance is still accepted.
    EXPECT_EQ(mat__pline_set_trim_join(&g.set, MAXINT / 2, 100, MAXINT / 2, 0), E_OK);
}

TEST(mat_pline_trim, cancel_closes_the_frame)
{
    // cb is built from pline_trim_cancel_cb, and its status must be E_OK before the runs.
    test_progress_callback cb(pline_trim_cancel_cb);
    ASSERT_EQ(cb.status, E_OK);
    pl_set_guard g;
    pline_trim_fill_set(&g.set, {{pl_seg(0, 0, 1050, 0)}, {pl_seg(1000, -50, 1000, 1000)}});
    cancel_above = 0.5; /* cancelled at the first report */
    last_ended = -1;
    // The run is stopped and returns MAT_PLINE_STATUS_CANCEL, yet its last report still has ended
    // set.
    const int st = mat__pline_set_trim_join(&g.set, 0, 100, 0, 0);
    // The limit is cleared at once, so the second run below is never stopped.
    cancel_above = -1;
    EXPECT_EQ(st, MAT_PLINE_STATUS_CANCEL);
    EXPECT_EQ(last_ended, 1) << "the frame was left open";
    /* a new run goes through */
    pl_set_guard again;
    pline_trim_fill_set(&again.set, {{pl_seg(0, 0, 1050, 0)}, {pl_seg(1000, -50, 1000, 1000)}});
    EXPECT_EQ(mat__pline_set_trim_join(&again.set, 0, 100, 0, 0), E_OK);
    EXPECT_EQ(last_ended, 1);
    // The second run cuts and joins the overshooting corner as the table does.
    EXPECT_EQ(pline_trim_points_of(again.set), std::vector<std::string>{"(0,0)(1000,0)(1000,1000)"});
}

/* ---- Closing inside areas ---- */

TEST(mat_pline_close, close_in_polys_table)
{
    const int C = 65536; /* a cell of the end index */
    const struct {
        const char *id;
        std::vector<std::vector<mat_cont_struc>> plines;
        std::vector<std::vector<int>> areas; /* x, y, w, h */
        int t;
        std::vector<std::string> result;
        std::vector<int> end_attach;
    } cases[] = {
        {"both ends 40 apart in one area: closed",
         {pl_path({{480, 500}, {480, 5000}, {520, 5000}, {520, 500}})},
         {{0, 0, 1000, 1000}},
         100,
         {"(500,500)(480,5000)(520,5000)(500,500) closed"},
         {3}},
        {"both ends 500 apart in one area: open, both ends taken, a later area leaves it",
         {pl_path({{C - 250, 500}, {C - 250, 5000}, {C + 250, 5000}, {C + 250, 500}})},
         {{C - 500, 0, 1000, 1000}, {C - 300, 0, 100, 1000}},
         100,
         {"(65286,500)(65286,5000)(65786,5000)(65786,500)"},
         {3}},
        {"two plines ending in one area: bridged and joined",
         {pl_path({{-5000, 500}, {-100, 500}, {400, 500}}), pl_path({{600, 500}, {600, -100}, {600, -5000}})},
         {{0, 0, 1000, 1000}},
         100,
         {"(-5000,500)(-100,500)(400,500)(600,500)(600,-100)(600,-5000)"},
         {0}},
        {"ends 50 outside count at 100",
         {pl_path({{-50, 500}, {-3000, 500}, {-3000, 540}, {-50, 540}})},
         {{0, 0, 1000, 1000}},
         100,
         {"(-50,520)(-3000,500)(-3000,540)(-50,520) closed"},
         {3}},
        {"ends 50 outside do not count at 20",
         {pl_path({{-50, 500}, {-3000, 500}, {-3000, 540}, {-50, 540}})},
         {{0, 0, 1000, 1000}},
         20,
         {"(-50,500)(-3000,500)(-3000,540)(-50,540)"},
         {0}},
        {"a closed pline takes no part",
         {pl_path({{100, 100}, {900, 100}, {900, 900}, {100, 100}})},
         {{0, 0, 1000, 1000}},
         100,
         {"(100,100)(900,100)(900,900)(100,100) closed"},
         {0}},
        {"no areas", {pl_path({{0, 0}, {1000, 0}})}, {}, 100, {"(0,0)(1000,0)"}, {0}},
    };
    // Ends (480,500) and (520,500), 40 apart in one area, meet at (500,500) and close, with
    // end_attach 3. Ends at C - 250 and C + 250 lie 500 apart on either side of the cell boundary
    // at x C, and the pline stays open with end_attach 3. Ends at x -50 are 50 outside the area,
    // within t 100 but not t 20. When counted, they meet at (-50,520).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        pl_set_guard g;
        pline_trim_fill_set(&g.set, c.plines);
        // A pline whose last point is its first is closed beforehand with tol 10 and mode 0; in
        // this table that is only the closed-pline row.
        if (c.plines[0].back().e.seg.pe.x == c.plines[0].front().e.seg.ps.x &&
            c.plines[0].back().e.seg.pe.y == c.plines[0].front().e.seg.ps.y) {
            unsigned char ok = 0;
            ASSERT_EQ(mat__pline_close(&g.set.pline[0], 10, 0, &ok), E_OK);
            ASSERT_TRUE(ok);
        }
        std::vector<mat_cont_struc *> polys;
        for (const auto &a : c.areas)
            polys.push_back(area(a[0], a[1], a[2], a[3]));
        // With no areas, polys.data() may be null, so the address of a null pointer is passed with
        // a count of 0; bad_arguments shows that a null array is refused.
        mat_cont_struc *none = nullptr;
        EXPECT_EQ(mat__pline_set_close_in_polys(&g.set, c.t, polys.empty() ? &none : polys.data(), (int)polys.size(), 0),
                  E_OK);
        EXPECT_EQ(pline_trim_points_of(g.set), c.result);
        std::vector<int> attach;
        // end_attach is read for every pline, in set order.
        for (int i = 0; i < g.set.num; i++)
            attach.push_back(g.set.pline[i].end_attach);
        EXPECT_EQ(attach, c.end_attach);
        for (mat_cont_struc *p : polys)
            mat__cont_free(p);
    }
}

TEST(mat_pline_close, third_free_end_finds_no_partner)
{
    /* Three plines end in one area, their other ends far outside and in
     * cells of their own: the first end in index order is bridged to its
     * nearest partner, the third is left as it is. */
    const int C = 65536;
    pl_set_guard g;
    // The inner ends (400,500), (600,500) and (500,900) lie in the area. The outer ends, 3C =
    // 196608 from the origin, fall in cells of their own.
    pline_trim_fill_set(&g.set, {pl_path({{-3 * C, 500}, {400, 500}}), pl_path({{600, 500}, {600, -3 * C}}),
                      pl_path({{500, 900}, {500, 3 * C}})});
    mat_cont_struc *a = area(0, 0, 1000, 1000);
    // With t 50, the first two inner ends, 200 apart, are bridged, and (500,900) stays a pline of
    // its own.
    ASSERT_EQ(mat__pline_set_close_in_polys(&g.set, 50, &a, 1, 0), E_OK);
    mat__cont_free(a);
    const std::vector<std::string> want = {"(-196608,500)(400,500)(600,500)(600,-196608)",
                                           "(500,900)(500,196608)"};
    EXPECT_EQ(pline_trim_points_of(g.set), want);
}

TEST(mat_pline_close, bad_arguments)
{
    pl_set_guard g;
    pline_trim_fill_set(&g.set, {pl_path({{0, 0}, {1000, 0}})});
    mat_cont_struc *a = area(0, 0, 1000, 1000);
    log_capture cap;
    // A null set, a null area array, an array holding a null contour, and t of 0 are each refused
    // with MAT_PLINE_STATUS_ARG.
    EXPECT_EQ(mat__pline_set_close_in_polys(nullptr, 10, &a, 1, 0), MAT_PLINE_STATUS_ARG);
    EXPECT_EQ(mat__pline_set_close_in_polys(&g.set, 10, nullptr, 1, 0), MAT_PLINE_STATUS_ARG);
    mat_cont_struc *none = nullptr;
    EXPECT_EQ(mat__pline_set_close_in_polys(&g.set, 10, &none, 1, 0), MAT_PLINE_STATUS_ARG);
    EXPECT_EQ(mat__pline_set_close_in_polys(&g.set, 0, &a, 1, 0), MAT_PLINE_STATUS_ARG);
    // None of the refused calls changes the set.
    EXPECT_EQ(pline_trim_points_of(g.set), std::vector<std::string>{"(0,0)(1000,0)"});
    mat__cont_free(a);
}

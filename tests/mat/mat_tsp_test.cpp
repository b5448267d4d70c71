/* Drill path optimiser: route measures and operations, the curve code, sets
 * of columns, rows and clusters, the interval chain, the neighbour sweep, and
 * a table of hole layouts whose result must visit every hole once and never
 * be longer than the caller's order. */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace {

using tsp_pts = std::vector<mat_tsp_point_struc>;

// Builds a hole at (x, y) in the given set. The tests use set 0 for ordinary holes, and they set
// id and index afterwards when a case needs them.
mat_tsp_point_struc P(int x, int y, int set = 0)
{
    return {0, set, -1, {x, y}, 0};
}

// Returns a zeroed space with only the metric and the two axis speeds filled in. Metric 1 measures
// straight-line distance and metric 0 takes the larger of dx and dy, as the trace labels further
// down read.
mat_tsp_space_struc space(int vx = 1000, int vy = 1000, int metric = 1)
{
    mat_tsp_space_struc s = {};
    s.metric = metric;
    s.v_max_x = vx;
    s.v_max_y = vy;
    return s;
}

// Both end points at INT_MAX mean no fixed start or end. set_dist is the spacing that set
// detection uses to tell a cluster from spaced holes.
mat_tsp_constr_struc no_ends(int set_dist = 2540)
{
    return {{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, 0, set_dist};
}

// Copies the route's num entries into a vector so that whole orders can be compared with one
// EXPECT_EQ.
std::vector<int> route_of(const mat_tsp_rout_struc &r)
{
    return std::vector<int>(r.rout, r.rout + r.num);
}

/* 24 points on a circle of radius 40,000,000 about (50,000,000, 50,000,000),
 * in curve order, each point's id its place on the circle; and the square the
 * curve code covers them with. */
tsp_pts ring_of_24()
{
    tsp_pts p;
    for (int i = 0; i < 24; i++) {
        // The angle steps by 15 degrees. Keeping the points in angle order makes the identity
        // route the convex ring.
        double a = i * 2 * M_PI / 24;
        p.push_back(P((int)(50000000 + 40000000 * std::cos(a)), (int)(50000000 + 40000000 * std::sin(a))));
        p.back().id = i;
    }
    return p;
}

// The square 0 .. 100,000,000 holds the whole ring, since every coordinate lies between 10,000,000
// and 90,000,000.
const mat_point_struc ring_box[2] = {{0, 0}, {100000000, 100000000}};

// Recomputes a closed tour's length the way length_act reports it. Each edge, including the one
// from the last point back to the first, is rounded by adding 0.5, and the sum is divided by
// 10,160,000.
double closed_inch(const tsp_pts &p, const mat_tsp_rout_struc &r)
{
    double s = 0;
    for (int i = 0; i < r.num; i++) {
        const mat_point_struc &a = p[r.rout[i]].p, &b = p[r.rout[(i + 1) % r.num]].p;
        s += std::hypot((double)a.x - b.x, (double)a.y - b.y) + 0.5;
    }
    return s / 10160000.0;
}

} // namespace

TEST(mat_tsp, route_lengths_rotation_and_index_checks)
{
    tsp_pts p = {P(0, 0), P(10, 0), P(20, 0)};
    mat_tsp_rout_struc r;
    ASSERT_EQ(mat__tsp_rout_identity(p.data(), 3, &r), E_OK);
    // Right after identity, length_act holds 21.0 rather than a measured length, so it must not be
    // read until rout_length has run.
    EXPECT_DOUBLE_EQ(r.length_act, 21.0);
    ASSERT_EQ(mat__tsp_rout_length(&r, p.data(), 3), E_OK);
    // The closed tour 0 -> 10 -> 20 -> 0 has edges of 10, 10 and 20, and each gains 0.5 before the
    // sum is divided by 10,160,000.
    EXPECT_DOUBLE_EQ(r.length_act, (10.5 + 10.5 + 20.5) / 10160000.0);
    mat__tsp_rout_free(&r);

    log_capture cap;
    tsp_pts q = {P(0, 0), P(1, 1), P(2, 2)};
    q[0].index = 0, q[1].index = 1, q[2].index = 1;
    // Points 1 and 2 share index 1, so the indexes do not form a permutation and building a route
    // from them is refused. log_capture keeps the logged message out of the output.
    EXPECT_EQ(mat__tsp_rout_from_points(q.data(), 3, 1, 0, &r), MAT_TSP_STATUS_ARG);
    mat__tsp_rout_free(&r);

    mat_tsp_rout_struc five = {5, -1, -1, nullptr}, rot;
    int a[5] = {0, 1, 2, 3, 4};
    five.rout = a;
    // Rotating by 2 writes a new route that starts at position 2 and wraps around; the caller's
    // array a is left as it was.
    ASSERT_EQ(mat__tsp_rout_rotate(&five, 2, &rot), E_OK);
    EXPECT_EQ(route_of(rot), (std::vector<int>{2, 3, 4, 0, 1}));
    mat__tsp_rout_free(&rot);
    mat_tsp_rout_struc one = {1, -1, -1, a};
    // Reversing a one-entry route is a no-op that still returns E_OK.
    ASSERT_EQ(mat__tsp_rout_reverse(&one), E_OK);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(mat__tsp_rout_set_index(&one, 0, 0, q.data(), 3), MAT_TSP_STATUS_ARG);
}

TEST(mat_tsp, space_scaling_shrinks_the_faster_axis)
{
    tsp_pts p = {P(3, 5), P(-3, 7)};
    mat_tsp_space_struc in = space(2000, 1000), out;
    // With vx 2000 and vy 1000, x is halved and y is kept. 3 / 2 = 1.5 becomes 2 and -1.5 becomes
    // -2, so halves round away from zero.
    ASSERT_EQ(mat__tsp_space_scale(&in, p.data(), 2, &out), E_OK);
    EXPECT_EQ(p[0].p.x, 2);
    EXPECT_EQ(p[1].p.x, -2);
    EXPECT_EQ(p[0].p.y, 5);
}

TEST(mat_tsp, curve_codes_and_table)
{
    mat_point_struc pt = {6, 1};
    uint32_t code = 0;
    // The point lies in a square of 8 cells per side with 3 bits per axis; the expected code 6
    // comes from the curve's own ordering.
    ASSERT_EQ(mat__tsp_sfc_code_square(&pt, 8, 3, &code), E_OK);
    EXPECT_EQ(code, 6u);
    const int cells[7] = {1, 2, 4, 8, 16, 32, 64};
    for (int i = 0; i < 7; i++) {
        int bits = 0;
        // A power-of-two cell count 2^i needs 2i + 1 bits, so 64 cells give 13 bits.
        ASSERT_EQ(mat__tsp_sfc_code_length(cells[i], &bits), E_OK);
        EXPECT_EQ(bits, 2 * i + 1);
    }
    log_capture cap;
    int bits = 0;
    // 3 is not a power of two, so no code length exists for it and the failed check is written to
    // the log.
    EXPECT_EQ(mat__tsp_sfc_code_length(3, &bits), MAT_TSP_STATUS_ARG);
    EXPECT_NE(g_log.find("(num!=num) at"), std::string::npos);

    /* A box of 0 .. 1,010,000 maps one unit to about half a normalised unit;
     * points on a cell's diagonal take the codes the table gives. */
    const mat_tsp_sfc_index_struc *t = mat__tsp_sfc_table();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cell, 16000);
    mat_tsp_sfc_struc sfc = {};
    sfc.w2norm = {1.0, 1.0, 0.0, 1.0, 0, 0};
    sfc.max_code_length = 11;
    // (8000, 8000) sits halfway along cell (0, 0)'s diagonal with kx = ky = 1. For a kind 0 cell,
    // a point on x = y takes the table's upp_code.
    mat_point_struc diag = {8000, 8000}; /* cell (0, 0), kind 0, on x = y */
    ASSERT_EQ(mat__tsp_sfc_code(&diag, &sfc, &code), E_OK);
    EXPECT_EQ(code, t->index[0].upp_code);
    // In cell (1, 0) the local point is (6000, 10000), and 6000 + 10000 equals the cell size of
    // 16,000, so it lies on the anti-diagonal of a kind 1 cell and takes low_code.
    mat_point_struc anti = {16000 + 6000, 10000}; /* cell (1, 0), kind 1, xl + yl = cell */
    ASSERT_EQ(t->index[1].kind, 1);
    ASSERT_EQ(mat__tsp_sfc_code(&anti, &sfc, &code), E_OK);
    EXPECT_EQ(code, t->index[1].low_code);
    sfc.w2norm.kx = 0.1;
    mat_point_struc edge = {159996, 0}; /* normalised x 15,999.6: cell 0, local x 0 */
    ASSERT_EQ(mat__tsp_sfc_code(&edge, &sfc, &code), E_OK);
    EXPECT_EQ(code, t->index[0].upp_code);

    mat_tsp_space_struc s = space();
    mat_point_struc box[2] = {{0, 0}, {10000000, 1000}};
    ASSERT_EQ(mat__tsp_sfc_init(&s, box, 1.0, &sfc), E_OK);
    // The wider side, 10,000,000, maps onto 512,000 normalised units (32 of the table's 16,000
    // cells) divided by the 1.01 margin, so kx is about 0.0507.
    EXPECT_NEAR(sfc.w2norm.kx * 10000000, 512000 / 1.01, 1);
    // A scale factor of 0 cannot size the square and is refused.
    EXPECT_EQ(mat__tsp_sfc_init(&s, box, 0.0, &sfc), MAT_TSP_STATUS_ARG);
}

TEST(mat_tsp, sets_of_columns_lines_and_clusters)
{
    tsp_pts col;
    for (int i = 0; i < 5; i++)
        col.push_back(P(0, i * 1000000));
    for (size_t i = 0; i < col.size(); i++)
        col[i].id = col[i].index = (int)i;
    // Five holes spaced evenly 1,000,000 apart on x = 0 are found to be a column. Their indexes
    // are left untouched.
    ASSERT_EQ(mat__tsp_sets_find(col.data(), 1, 5, 2540), E_OK);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(col[i].set, MAT_TSP_SET_COLUMN);
        EXPECT_EQ(col[i].index, i);
    }
    mat_tsp_point_struc *reps = nullptr;
    int nreps = 0;
    // A column of five yields one representative, the hole at y = 0.
    ASSERT_EQ(mat__tsp_sets_representatives(col.data(), 5, &reps, &nreps), E_OK);
    ASSERT_EQ(nreps, 1);
    EXPECT_EQ(reps[0].p.y, 0);
    GEN_FREE(reps);

    // Three equally spaced holes are not yet a column. Holes closer than set_dist (1000 < 5000)
    // form a cluster. A last gap 3% longer than the others (1,030,000 against 1,000,000) still
    // leaves four holes a column.
    struct {
        const char *id;
        std::vector<int> ys;
        int set_dist, want;
    } cases[] = {
        {"three no line", {0, 1000000, 2000000}, 2540, 0},
        {"three cluster", {0, 1000, 2000}, 5000, MAT_TSP_SET_CLUSTER},
        {"uneven line", {0, 1000000, 2000000, 3030000}, 2540, MAT_TSP_SET_COLUMN},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        tsp_pts p;
        for (size_t i = 0; i < c.ys.size(); i++) {
            p.push_back(P(0, c.ys[i]));
            p.back().id = p.back().index = (int)i;
        }
        ASSERT_EQ(mat__tsp_sets_find(p.data(), 1, (int)p.size(), c.set_dist), E_OK);
        for (auto &q : p)
            EXPECT_EQ(q.set, c.want);
    }
    tsp_pts caller = {P(0, 0, 7), P(0, 1000000, 7), P(0, 2000000, 7), P(0, 3000000, 7)};
    // A nonzero set given by the caller, here 7, is kept even where the holes would otherwise form
    // a column.
    ASSERT_EQ(mat__tsp_sets_find(caller.data(), 1, 4, 2540), E_OK);
    for (auto &q : caller)
        EXPECT_EQ(q.set, 7);
}

TEST(mat_tsp, chain_split_flip_and_next)
{
    mat_tsp_chain_struc ch = {};
    int a[10];
    for (int i = 0; i < 10; i++)
        a[i] = i;
    mat_tsp_rout_struc r = {10, -1, -1, a};
    ASSERT_EQ(mat__tsp_chain_init(&ch, &r), E_OK);
    int ok = 0, other = -1;
    // Splitting after 3 cuts 0..9 into the intervals 0..3 and 4..9, and other reports the node
    // across the cut, 4.
    ASSERT_EQ(mat__tsp_chain_split(&ch, 3, 0, &ok, &other), E_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(other, 4);
    EXPECT_EQ(ch.n_int, 2);
    // 9 is the last node, so there is nothing after it to cut from and ok comes back false.
    ASSERT_EQ(mat__tsp_chain_split(&ch, 9, 0, &ok, &other), E_OK);
    EXPECT_FALSE(ok);

    // Re-initialising restores the single interval, so the earlier cut does not carry over.
    ASSERT_EQ(mat__tsp_chain_init(&ch, &r), E_OK);
    ASSERT_EQ(mat__tsp_chain_split(&ch, 2, 0, &ok, &other), E_OK);
    // With 1 the cut falls before 7, so other is 6 and the middle interval is 3..6.
    ASSERT_EQ(mat__tsp_chain_split(&ch, 7, 1, &ok, &other), E_OK);
    ASSERT_EQ(other, 6);
    // Flipping the interval 3..6, which sits between 2 and 7, reverses it in place. Writing from
    // node 0 then reads 6, 5, 4, 3.
    ASSERT_EQ(mat__tsp_chain_flip(&ch, 6, 7, 3, 2, 1), E_OK);
    int out_a[10];
    mat_tsp_rout_struc out = {10, -1, -1, out_a};
    ASSERT_EQ(mat__tsp_chain_write(&ch, 0, &r, &out), E_OK);
    EXPECT_EQ(std::vector<int>(out_a, out_a + 10), (std::vector<int>{0, 1, 2, 6, 5, 4, 3, 7, 8, 9}));
    int id = -1, nx = -1;
    ASSERT_EQ(mat__tsp_chain_find(5, &ch, -1, &id), E_OK);
    // After the flip, the node that follows 5 in the written order is 4, not 6.
    ASSERT_EQ(mat__tsp_chain_next_node(5, &ch, id, &nx), E_OK);
    EXPECT_EQ(nx, 4);
    mat__tsp_chain_free(&ch);
}

TEST(mat_tsp, neighbour_sweep_and_pass_sizes)
{
    tsp_pts p = {P(0, 0), P(10, 0), P(20, 0), P(30, 0), P(40, 0)};
    int a[5] = {0, 2, 1, 3, 4};
    mat_tsp_rout_struc r = {5, -1, -1, a}, out;
    // Swapping the neighbours 2 and 1 removes the back-and-forth on the line and gives the sorted
    // order.
    ASSERT_EQ(mat__tsp_swap_sweep(&r, p.data(), 5, &out), E_OK);
    EXPECT_EQ(route_of(out), (std::vector<int>{0, 1, 2, 3, 4}));
    mat__tsp_rout_free(&out);
    // Both 14 and 20 give 300 at 10,000 points, while 14 gives only 51 at 100 points. The
    // candidate count depends on the point count as well as on the first argument.
    EXPECT_EQ(mat__tsp_neighbours(1, 10000), 6);
    EXPECT_EQ(mat__tsp_neighbours(14, 10000), 300);
    EXPECT_EQ(mat__tsp_neighbours(20, 10000), 300);
    EXPECT_EQ(mat__tsp_neighbours(14, 100), 51);
    // Polishing passes stop at 1200 points: 1199 points get 2 passes and 1200 get none.
    EXPECT_EQ(mat__tsp_polish_passes(1199), 2);
    EXPECT_EQ(mat__tsp_polish_passes(1200), 0);
}

TEST(mat_tsp, driver_small_counts_and_errors)
{
    mat_tsp_space_struc s = space();
    mat_tsp_constr_struc c = no_ends();
    tsp_pts p = {P(0, 0), P(1000, 0), P(0, 1000)};
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE(n);
        mat_tsp_rout_struc sol;
        // With 1 to 3 holes, the route comes back in the given order, and its length agrees with
        // closed_inch.
        ASSERT_EQ(mat__tsp_drill_path(&s, p.data(), n, &c, -1, 0.001, &sol), E_OK);
        ASSERT_EQ(sol.num, n);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(sol.rout[i], i);
        EXPECT_NEAR(sol.length_act, closed_inch(p, sol), 1e-12);
        mat__tsp_rout_free(&sol);
    }
    mat_tsp_rout_struc sol;
    // Zero holes is not an error; it returns an empty route.
    EXPECT_EQ(mat__tsp_drill_path(&s, p.data(), 0, &c, -1, 0.001, &sol), E_OK);
    EXPECT_EQ(sol.num, 0);
    log_capture cap;
    // A negative count or a null result pointer is refused.
    EXPECT_EQ(mat__tsp_drill_path(&s, p.data(), -1, &c, -1, 0.001, &sol), MAT_TSP_STATUS_ARG);
    EXPECT_EQ(mat__tsp_drill_path(&s, p.data(), 3, &c, -1, 0.001, nullptr), MAT_TSP_STATUS_ARG);
}

namespace {

// One hole layout for the driver. ends says whether the run fixes a start point and an end point.
struct layout {
    const char *id;
    tsp_pts p;
    bool ends;
};

std::vector<layout> layouts()
{
    std::vector<layout> out;
    // The fixed seed makes every run see the same random layouts.
    std::mt19937 rng(7);
    auto uni = [&](int n) {
        tsp_pts p;
        std::uniform_int_distribution<int> d(0, 200000000);
        for (int i = 0; i < n; i++)
            p.push_back(P(d(rng), d(rng)));
        return p;
    };
    tsp_pts grid;
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++)
            grid.push_back(P(i * 1016000, j * 1016000));
    tsp_pts pins;
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 10; k++)
            pins.push_back(P(k * 254000 + r * 37, r * 5000000));
    tsp_pts clusters;
    for (int c = 0; c < 25; c++)
        for (int k = 0; k < 4; k++)
            clusters.push_back(P(c * 7000000 + k * 500, (c % 5) * 9000000 + k * 300));
    tsp_pts coincident;
    for (int i = 0; i < 100; i++)
        coincident.push_back(P((i % 10) * 1000000, (i / 20) * 1000000));
    tsp_pts line;
    for (int i = 0; i < 100; i++)
        line.push_back(P(i * 1000000, 0));
    tsp_pts caller = uni(100);
    for (int i = 0; i < 100; i++)
        caller[i].set = i % 3 == 0 ? 1 + i % 5 : 0;
    tsp_pts neg = uni(100);
    for (int i = 0; i < 100; i++)
        neg[i].set = i % 4 == 0 ? -1 - i % 3 : (i % 7 == 0 ? MAT_TSP_SET_OTHER + 1 : 0);
    // Each layout is run once without ends and once with them, which gives 22 cases.
    for (bool e : {false, true}) {
        out.push_back({"n4", uni(4), e});
        out.push_back({"n5", uni(5), e});
        out.push_back({"uniform100", uni(100), e});
        out.push_back({"uniform1000", uni(1000), e});
        out.push_back({"grid", grid, e});
        out.push_back({"pins", pins, e});
        out.push_back({"clusters", clusters, e});
        out.push_back({"coincident", coincident, e});
        out.push_back({"line", line, e});
        out.push_back({"caller_sets", caller, e});
        out.push_back({"negative_and_other_sets", neg, e});
    }
    return out;
}

} // namespace

TEST(mat_tsp, every_hole_once_and_never_longer)
{
    mat_tsp_space_struc s = space();
    for (const layout &l : layouts()) {
        SCOPED_TRACE(std::string(l.id) + (l.ends ? " ends" : ""));
        mat_tsp_constr_struc c = no_ends(25400);
        if (l.ends) {
            // The start lies just outside the corner of the layouts and the end beyond their
            // 200,000,000 reach.
            c.sp = {-1000, -1000};
            c.ep = {300000000, 300000000};
        }
        int n = (int)l.p.size();
        mat_tsp_rout_struc sol;
        ASSERT_EQ(mat__tsp_drill_path(&s, l.p.data(), n, &c, -1, 0.001, &sol), E_OK);
        std::vector<int> seen(n, 0);
        for (int i = 0; i < sol.num; i++) {
            ASSERT_TRUE(sol.rout[i] >= 0 && sol.rout[i] < n);
            seen[sol.rout[i]]++;
        }
        for (int i = 0; i < n; i++) {
            // With fixed ends, holes whose set is MAT_TSP_SET_OTHER or above may be left out, so
            // they are seen at most once. Every other hole must appear exactly once.
            bool may_leave = l.ends && l.p[i].set >= MAT_TSP_SET_OTHER;
            if (may_leave)
                EXPECT_LE(seen[i], 1) << i;
            else
                EXPECT_EQ(seen[i], 1) << i;
        }
        // rout_check runs only on a full route, since a route with holes left out is shorter than
        // n.
        if (sol.num == n) {
            mat_tsp_rout_struc chk = sol;
            EXPECT_EQ(mat__tsp_rout_check(&chk), E_OK);
        }
        mat_tsp_rout_struc own;
        ASSERT_EQ(mat__tsp_rout_identity(l.p.data(), n, &own), E_OK);
        ASSERT_EQ(mat__tsp_rout_length(&own, l.p.data(), n), E_OK);
        // The reported length must match a fresh closed-tour measure, and it must not exceed the
        // caller's own order.
        EXPECT_NEAR(sol.length_act, closed_inch(l.p, sol), 1e-9);
        EXPECT_LE(sol.length_act, own.length_act);
        mat__tsp_rout_free(&own);
        mat__tsp_rout_free(&sol);
    }
}

TEST(mat_tsp, one_spaced_line_comes_back_in_order)
{
    mat_tsp_space_struc s = space();
    mat_tsp_constr_struc c = no_ends();
    const int ys[8] = {3, 0, 5, 1, 7, 2, 6, 4};
    tsp_pts p;
    for (int y : ys)
        p.push_back(P(0, y * 1000000));
    mat_tsp_rout_struc sol;
    ASSERT_EQ(mat__tsp_drill_path(&s, p.data(), 8, &c, 0, 0.001, &sol), E_OK);
    // Sorting the holes by y gives up. For example, y = 0 is hole 1 (ys[1] = 0) and y = 1 is hole
    // 3. A tour may run either way along the line.
    std::vector<int> up = {1, 3, 5, 0, 7, 2, 6, 4}, down(up.rbegin(), up.rend());
    std::vector<int> got = route_of(sol);
    EXPECT_TRUE(got == up || got == down) << ::testing::PrintToString(got);
    mat__tsp_rout_free(&sol);
}

TEST(mat_tsp, crossing_removal_keeps_the_ends)
{
    struct {
        const char *id;
        tsp_pts p;
        std::vector<int> want;
    } cases[] = {
        /* the closing edge from the last point to the first crosses (1, 2) */
        {"closing edge", {P(0, 0), P(100, -50), P(100, 50), P(200, 0)}, {0, 1, 2, 3}},
        /* (0, 1) crosses (2, 3): the pair is exchanged, 0 and 4 stay the ends */
        {"middle", {P(0, 0), P(100, 100), P(100, 0), P(0, 100), P(-100, 300)}, {0, 2, 1, 3, 4}},
        {"none", {P(0, 0), P(100, 0), P(200, 0), P(300, 0), P(400, 0)}, {0, 1, 2, 3, 4}},
    };
    // The metric is a global setting and stays at 1 after this test.
    mat__tsp_metric_set(1); /* moves judged by straight-line distances */
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int n = (int)c.p.size();
        mat_tsp_rout_struc r;
        mat__tsp_rout_init(&r);
        r.num = n;
        r.rout = (int32_t *)GEN_CALLOC(n, sizeof(int32_t));
        for (int i = 0; i < n; i++)
            r.rout[i] = i;
        // Writing each point's place on the route into its index must happen before the edge index
        // is built from the route.
        ASSERT_EQ(mat__tsp_rout_set_index(&r, 0, n - 1, c.p.data(), n), E_OK);
        mat_tsp_edge_index_struc index;
        ASSERT_EQ(mat__tsp_edge_index_build(&r, c.p.data(), n, &index), E_OK);
        mat_tsp_rout_struc out;
        int sweeps = 0;
        // The ends 0 and n-1 stay fixed, so an edge through the closing pair is never exchanged.
        // Where nothing is exchanged, a single sweep is enough.
        ASSERT_EQ(mat__tsp_uncross_sweeps(&r, c.p.data(), n, &index, &out, &sweeps), E_OK);
        EXPECT_EQ(route_of(out), c.want);
        if (std::string(c.id) != "middle") {
            EXPECT_EQ(sweeps, 1);
        }
        mat__tsp_edge_index_free(&index);
        mat__tsp_rout_free(&out);
        mat__tsp_rout_free(&r);
    }
}

TEST(mat_tsp, fixed_ends_cut_and_drop)
{
    struct {
        const char *id;
        tsp_pts p;
        int entry, exit;
        std::vector<mat_point_struc> want;
    } cases[] = {
        /* entry and exit the same point: the path ends at the point before it */
        {"same point", {P(0, 0), P(10, 0), P(20, 0), P(30, 0), P(40, 0)}, 2, 2,
         {{20, 0}, {30, 0}, {40, 0}, {0, 0}, {10, 0}}},
        /* a special hole between two ordinary ones is left out */
        {"special dropped",
         {P(0, 0), P(10, 0), P(20, 0, MAT_TSP_SET_OTHER + 3), P(30, 0), P(40, 0)},
         0,
         4,
         {{0, 0}, {10, 0}, {30, 0}, {40, 0}}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int n = (int)c.p.size();
        // ends_path takes the array and its count by address because dropping a hole shrinks num.
        // The array therefore comes from GEN_MALLOC and is released with GEN_FREE.
        mat_tsp_point_struc *arr = (mat_tsp_point_struc *)GEN_MALLOC(sizeof(mat_tsp_point_struc) * n);
        for (int i = 0; i < n; i++)
            arr[i] = c.p[i];
        mat_tsp_rout_struc r, out;
        mat__tsp_rout_init(&r);
        r.num = n;
        r.rout = (int32_t *)GEN_CALLOC(n, sizeof(int32_t));
        for (int i = 0; i < n; i++)
            r.rout[i] = i;
        ASSERT_EQ(mat__tsp_rout_set_index(&r, 0, n - 1, arr, n), E_OK);
        int num = n;
        ASSERT_EQ(mat__tsp_ends_path(&arr, &num, c.entry, c.exit, &r, &out), E_OK);
        ASSERT_EQ(num, (int)c.want.size());
        ASSERT_EQ(out.num, num);
        // Holes are compared by coordinates because positions in arr are no longer the original
        // ones once a hole is dropped.
        for (int k = 0; k < num; k++) {
            EXPECT_EQ(arr[out.rout[k]].p.x, c.want[k].x) << k;
            EXPECT_EQ(arr[out.rout[k]].p.y, c.want[k].y) << k;
        }
        mat__tsp_rout_free(&out);
        mat__tsp_rout_free(&r);
        GEN_FREE(arr);
    }
}

TEST(mat_tsp, passes_end_after_four_low_gain_passes)
{
    /* The first pass always gains on the unmeasured start, so a ratio no
     * pass reaches ends the passes at the fifth. */
    mat_tsp_space_struc s = space();
    // A set_dist of 254 keeps these random holes from being grouped into sets.
    mat_tsp_constr_struc c = no_ends(254);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> d(0, 100000000);
    tsp_pts p;
    for (int i = 0; i < 300; i++)
        p.push_back(P(d(rng), d(rng)));
    struct {
        const char *id;
        int passes;
        double ratio;
        int want;
    } cases[] = {{"huge ratio", -1, 1e9, 5}, {"no pass", 0, 0.001, 0}, {"two passes", 2, 0.0, 2}};
    for (auto &k : cases) {
        SCOPED_TRACE(k.id);
        mat_tsp_rout_struc sol;
        ASSERT_EQ(mat__tsp_drill_path(&s, p.data(), 300, &c, k.passes, k.ratio, &sol), E_OK);
        // passes_run reports how many passes the last drill_path call made. With -1 passes and a
        // ratio of 1e9, the passes stop at 5. With 0 passes, none are made. With 2 passes and
        // ratio 0, exactly 2 are made.
        EXPECT_EQ(mat__tsp_passes_run(), k.want);
        EXPECT_EQ(sol.num, 300);
        EXPECT_EQ(mat__tsp_rout_check(&sol), E_OK);
        mat__tsp_rout_free(&sol);
    }
}

TEST(mat_tsp, ends_pin_the_path_and_half_given_ends_are_none)
{
    mat_tsp_space_struc s = space();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> d(0, 100000000);
    tsp_pts p;
    for (int i = 0; i < 200; i++)
        p.push_back(P(d(rng), d(rng)));
    // half gives only a start point, and it must give the same route as no ends at all.
    mat_tsp_constr_struc none = no_ends(254), half = none, ends = none;
    half.sp = {0, 0};
    ends.sp = {0, 0};
    ends.ep = {100000000, 100000000};
    mat_tsp_rout_struc a, b, e;
    ASSERT_EQ(mat__tsp_drill_path(&s, p.data(), 200, &none, -1, 0.001, &a), E_OK);
    ASSERT_EQ(mat__tsp_drill_path(&s, p.data(), 200, &half, -1, 0.001, &b), E_OK);
    EXPECT_EQ(route_of(a), route_of(b));
    ASSERT_EQ(mat__tsp_drill_path(&s, p.data(), 200, &ends, -1, 0.001, &e), E_OK);
    // The start is (0, 0), so the hole nearest the origin must begin or end the route, depending
    // on which way the route is read.
    int nearest = 0;
    for (int i = 1; i < 200; i++)
        if (std::hypot(p[i].p.x, p[i].p.y) < std::hypot(p[nearest].p.x, p[nearest].p.y))
            nearest = i;
    ASSERT_EQ(e.num, 200);
    EXPECT_TRUE(e.rout[0] == nearest || e.rout[199] == nearest);
    mat__tsp_rout_free(&a);
    mat__tsp_rout_free(&b);
    mat__tsp_rout_free(&e);
}

TEST(mat_tsp, exchange_pass_under_both_metrics)
{
    /* A convex ring in curve order is already optimal: a pass keeps it (read
     * in either direction) and hands back the straight-line length. */
    for (int metric : {1, 0}) {
        SCOPED_TRACE(metric);
        mat_tsp_space_struc s = space(1000, 1000, metric);
        tsp_pts p = ring_of_24();
        mat_tsp_sfc_struc sfc;
        // The scale factor of 5080 sizes the curve square over ring_box.
        ASSERT_EQ(mat__tsp_sfc_init(&s, ring_box, 5080, &sfc), E_OK);
        for (int i = 0; i < 24; i++)
            p[i].index = i;
        mat_tsp_rout_struc ring;
        ASSERT_EQ(mat__tsp_rout_identity(p.data(), 24, &ring), E_OK);
        ASSERT_EQ(mat__tsp_rout_length(&ring, p.data(), 24), E_OK);
        // The direction is global state, and it is reset at the end of the test so that later
        // tests start at 0.
        mat__tsp_direction_set(0);
        mat_tsp_rout_struc out;
        ASSERT_EQ(mat__tsp_pass(p.data(), 24, &sfc, 14, &out), E_OK);
        // Even under metric 0, length_act is measured as straight-line distance, so it equals the
        // ring's measured length.
        EXPECT_NEAR(out.length_act, ring.length_act, 1e-12);
        mat__tsp_rout_free(&out);
        mat__tsp_rout_free(&ring);
    }
    // Restores the defaults for the tests that follow.
    mat__tsp_metric_set(1);
    mat__tsp_direction_set(0);
}

TEST(mat_tsp, exchange_pass_shortens_a_ring_with_crossings)
{
    /* The same ring of 24 visited with crossings: the first pass must
     * shorten the tour, and the given passes must hand back the ring itself
     * (its length); the variant that keeps the ends does so without moving
     * the first and the last point. */
    struct {
        const char *id;
        std::vector<int> tour; /* the points in visiting order */
        int keep_ends;
        int passes;
    } cases[] = {
        {"a reversed run",
         {0, 1, 2, 3, 4, 10, 9, 8, 7, 6, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         0,
         1},
        {"two swapped neighbours",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         0,
         1},
        /* one pass leaves a swapped pair, the next takes it out */
        {"two reversed runs",
         {0, 1, 2, 6, 5, 4, 3, 7, 8, 9, 10, 11, 12, 13, 19, 18, 17, 16, 15, 14, 20, 21, 22, 23},
         0,
         2},
        {"a reversed run, ends kept",
         {0, 1, 2, 3, 4, 10, 9, 8, 7, 6, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         1,
         1},
    };
    for (int metric : {1, 0}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.id) + (metric ? ", straight" : ", larger of dx and dy"));
            mat_tsp_space_struc s = space(1000, 1000, metric);
            tsp_pts p = ring_of_24();
            mat_tsp_sfc_struc sfc;
            ASSERT_EQ(mat__tsp_sfc_init(&s, ring_box, 5080, &sfc), E_OK);
            // A point's index is its position in the crossed tour; for example, in the first case
            // point 10 gets index 5.
            for (int k = 0; k < 24; k++)
                p[c.tour[k]].index = k;
            mat_tsp_rout_struc ring, given;
            ASSERT_EQ(mat__tsp_rout_identity(p.data(), 24, &ring), E_OK);
            ASSERT_EQ(mat__tsp_rout_length(&ring, p.data(), 24), E_OK);
            ASSERT_EQ(mat__tsp_rout_identity(p.data(), 24, &given), E_OK);
            for (int k = 0; k < 24; k++)
                given.rout[k] = c.tour[k];
            ASSERT_EQ(mat__tsp_rout_length(&given, p.data(), 24), E_OK);
            // The crossed tour must be more than 1% longer than the ring, so that a pass that
            // changes nothing would be caught.
            ASSERT_GT(given.length_act, ring.length_act * 1.01);
            mat__tsp_direction_set(0);
            mat_tsp_rout_struc out = {};
            for (int pass = 0; pass < c.passes; pass++) {
                SCOPED_TRACE(pass);
                // Frees the previous pass's route before the next pass writes a new one; the first
                // iteration frees a zeroed struct.
                mat__tsp_rout_free(&out);
                ASSERT_EQ(mat__tsp_pass_run(p.data(), 24, &sfc, 14, c.keep_ends, &out), E_OK);
                ASSERT_EQ(out.num, 24);
                EXPECT_EQ(mat__tsp_rout_check(&out), E_OK);
                // The pass rewrites each point's index to its new place on the route, and the next
                // pass reads those indexes.
                for (int k = 0; k < 24; k++)
                    EXPECT_EQ(p[out.rout[k]].index, k) << "the points' tour positions follow the route";
                if (pass == 0)
                    EXPECT_LT(out.length_act, given.length_act - 1e-6);
            }
            EXPECT_NEAR(out.length_act, ring.length_act, 1e-9) << testing::PrintToString(route_of(out));
            if (c.keep_ends) {
                // Keeping the ends allows the route to come back reversed, so the first and last
                // points may trade places.
                const bool same = out.rout[0] == c.tour.front() && out.rout[23] == c.tour.back();
                const bool swapped = out.rout[0] == c.tour.back() && out.rout[23] == c.tour.front();
                EXPECT_TRUE(same || swapped) << out.rout[0] << " ... " << out.rout[23];
            }
            mat__tsp_rout_free(&out);
            mat__tsp_rout_free(&given);
            mat__tsp_rout_free(&ring);
        }
    }
    mat__tsp_metric_set(1);
    mat__tsp_direction_set(0);
}

namespace {

// Asks for a stop at every progress report, so the driver halts at its first report.
int tsp_cancel_cb(const char *, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (stop)
        *stop = 1;
    return E_OK;
}

/* In a child process of its own (the progress callback stays installed):
 * exit code 0 when a cancel after the first pass still gives a full route. */
void tsp_cancel_child()
{
    // The callback stays installed in this process, which is why the test runs it in a child.
    gen__com_progress_init(tsp_cancel_cb, 0, 0, 1, 1e-9, 100);
    mat_tsp_space_struc s = space();
    mat_tsp_constr_struc c = no_ends(254);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> d(0, 100000000);
    tsp_pts p;
    for (int i = 0; i < 500; i++)
        p.push_back(P(d(rng), d(rng)));
    mat_tsp_rout_struc sol;
    int st = mat__tsp_drill_path(&s, p.data(), 500, &c, -1, 0.0, &sol);
    // A cancelled run must still return E_OK, with exactly one pass made and a full, valid route
    // of all 500 holes.
    bool ok = st == E_OK && mat__tsp_passes_run() == 1 && sol.num == 500 && mat__tsp_rout_check(&sol) == E_OK;
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(mat_tsp, cancel_keeps_the_tour_so_far)
{
    // The threadsafe style re-runs the test binary for the child, so the callback never reaches
    // the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(tsp_cancel_child(), ::testing::ExitedWithCode(0), "");
}

TEST(mat_tsp, first_point_of_a_negative_set_is_a_representative)
{
    // Points 0 and 1 share the negative set -1 and yield one representative, the first of them.
    // The set 0 point and the MAT_TSP_SET_OTHER point each count on their own, which makes 3.
    tsp_pts p = {P(0, 0, -1), P(5, 5, -1), P(9, 9, 0), P(20, 20, MAT_TSP_SET_OTHER)};
    for (int i = 0; i < 4; i++)
        p[i].id = p[i].index = i;
    mat_tsp_point_struc *reps = nullptr;
    int n = 0;
    ASSERT_EQ(mat__tsp_sets_representatives(p.data(), 4, &reps, &n), E_OK);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(reps[0].set, -1);
    EXPECT_EQ(reps[2].set, MAT_TSP_SET_OTHER);
    GEN_FREE(reps);
}

/* dml_f_rpoly_test.cpp
 *     Chains of lines and arcs moved sideways: the chain order and its
 *     flags, the move to the outside of the turn with the joins rebuilt,
 *     the refusals, and the intersections the joins use. */
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class DmlFRpoly : public DmlF
{
protected:
    // Each feature is added to layer top, and its returned index goes into a fresh list that the
    // caller must free. EXPECT is used because ASSERT cannot return from a function that yields a
    // value.
    ind_str list_of(std::initializer_list<dml_f_struc> fs)
    {
        ind_str l;
        dml__f_ind_str_init(&l);
        for (dml_f_struc f : fs)
            EXPECT_EQ(dml__f_ind_str_add(&l, add_raw(top, f)), E_OK);
        return l;
    }
    // Reads a line's start and end as xs, ys, xe, ye so whole features can be compared as vectors.
    std::vector<int> ends(int ind)
    {
        const dml_f_struc *f = slot(top, ind);
        return {f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye};
    }
};

/* Coordinates are far apart against the 2 mil (20,320 units) a chain's
 * ends may miss each other by. */
TEST_F(DmlFRpoly, CollinearLinesMoveToOneSideAndKeepTheirJoint)
{
    // Offset 20000 moves each line by half of it, 10000. Only the magnitude of y is checked
    // because the side depends on the drawn direction. The equal y values across both lines show
    // the joint at x = 100000 stays shared.
    ind_str l = list_of({dml_test_line(0, 0, 100000, 0, 254), dml_test_line(100000, 0, 200000, 0, 254)});
    ASSERT_EQ(dml__f_rpoly_offset(top, &l, 20000, nullptr), E_OK);
    std::vector<int> a = ends(0), b = ends(1);
    EXPECT_EQ(std::abs(a[1]), 10000);
    EXPECT_EQ(a[1], a[3]);
    EXPECT_EQ(b[1], a[1]);
    EXPECT_EQ(b[3], a[1]);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[2], 100000);
    EXPECT_EQ(b[0], 100000);
    EXPECT_EQ(b[2], 200000);
    dml__f_ind_str_free(&l);
}

TEST_F(DmlFRpoly, ChainGivenBackwardsIsReversed)
{
    /* B first; only A's end meets B's start */
    ind_str l = list_of({dml_test_line(100000, 0, 100000, 100000, 254), dml_test_line(0, 0, 100000, 0, 254)});
    ind_str order;
    dml__f_ind_str_init(&order);
    // The flags start at -1 so that each one must be written by the sort.
    int32_t flags[2] = {-1, -1};
    // The sorted order is B then A, both reversed. Walked backwards, B runs from (100000,100000)
    // to (100000,0), and that is where A, walked backwards, starts.
    ASSERT_EQ(dml__f_rpoly_sort(top, &l, &order, flags), E_OK);
    ASSERT_EQ(order.num_ind, 2);
    EXPECT_EQ(order.ind[0], 0);
    EXPECT_EQ(order.ind[1], 1);
    EXPECT_EQ(flags[0], RPOLY_REVERSE);
    EXPECT_EQ(flags[1], RPOLY_REVERSE);
    dml_f_struc *f = nullptr;
    int n = 0;
    // Builds a new array of n copies in chain order with the reversals applied. Each entry's
    // contents are freed with dml__f_arr_free and then the array itself with GEN_FREE.
    ASSERT_EQ(dml__f_rpoly_collect(top, &l, &order, flags, &f, &n), E_OK);
    ASSERT_EQ(n, 2);
    /* along B backwards, then along A backwards */
    EXPECT_EQ(f[0].f.line.xs, 100000);
    EXPECT_EQ(f[0].f.line.ys, 100000);
    EXPECT_EQ(f[0].f.line.ye, 0);
    EXPECT_EQ(f[1].f.line.xs, 100000);
    EXPECT_EQ(f[1].f.line.xe, 0);
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    dml__f_ind_str_free(&order);
    dml__f_ind_str_free(&l);
}

// The square is drawn clockwise: up the left side, across the top, down the right side and back
// along the bottom. Offset 20000 pushes each side 10000 outward, and the sides are extended to
// meet again, so every corner lands on -10000 or 110000.
TEST_F(DmlFRpoly, ClockwiseSquareGrowsOutwardWithCornersRejoined)
{
    const int s = 100000;
    ind_str l = list_of({dml_test_line(0, 0, 0, s, 254), dml_test_line(0, s, s, s, 254),
                         dml_test_line(s, s, s, 0, 254), dml_test_line(s, 0, 0, 0, 254)});
    ASSERT_EQ(dml__f_rpoly_offset(top, &l, 20000, nullptr), E_OK);
    const int lo = -10000, hi = s + 10000;
    EXPECT_EQ(ends(0), (std::vector<int>{lo, lo, lo, hi}));
    EXPECT_EQ(ends(1), (std::vector<int>{lo, hi, hi, hi}));
    EXPECT_EQ(ends(2), (std::vector<int>{hi, hi, hi, lo}));
    EXPECT_EQ(ends(3), (std::vector<int>{hi, lo, lo, lo}));
    dml__f_ind_str_free(&l);
}

TEST_F(DmlFRpoly, ArcOfAClosedChainKeepsItsCentre)
{
    /* a half disc, counter-clockwise: the base line and the arc over it */
    const int r = 100000;
    // The base line runs from -r to r, and the arc runs back from (r,0) to (-r,0) around the
    // origin, closing the chain.
    ind_str l = list_of({dml_test_line(-r, 0, r, 0, 254), ftr_arc(r, 0, -r, 0, 0, 0, 254)});
    ASSERT_EQ(dml__f_rpoly_offset(top, &l, 10000, nullptr), E_OK);
    /* the line moves 5,000 down, the circle grows to 105,000: they meet
     * where x = sqrt(105000^2 - 5000^2) = 104880.88 */
    std::vector<int> line = ends(0);
    const dml_f_struc *a = slot(top, 1);
    const std::vector<int> want = {-104880, -5000, 104880, -5000};
    // A tolerance of 1 allows for the joint 104880.88 being rounded to an integer coordinate.
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(line[k], want[k], 1) << k;
    // The offset changes only the arc's radius, so its centre stays at the origin.
    EXPECT_EQ(a->f.arc.xc, 0);
    EXPECT_EQ(a->f.arc.yc, 0);
    /* the joints are shared */
    EXPECT_EQ(a->f.arc.xs, line[2]);
    EXPECT_EQ(a->f.arc.ys, line[3]);
    EXPECT_EQ(a->f.arc.xe, line[0]);
    EXPECT_EQ(a->f.arc.ye, line[1]);
    dml__f_ind_str_free(&l);
}

TEST_F(DmlFRpoly, RefusalsLeaveTheLayerUntouched)
{
    // tan(0.1 degrees) times 100000 is about 174.5, cast to 174, so the second line below rises
    // 174 over its 100000 run: a 0.1 degree bend.
    const double tenth = std::tan(0.1 * M_PI / 180) * 100000;
    struct kase {
        const char *id;
        std::vector<dml_f_struc> fs;
        int want;
    };
    // Each case pairs a chain with the status it must return, and the ends must then be unchanged.
    // The cases are a 50-unit line, a 0.1 degree bend, a lone line, a 400000-unit gap well past
    // the 20,320 tolerance, and a pad in the chain.
    const std::vector<kase> cases = {
        {"short line", {dml_test_line(0, 0, 100000, 0, 254), dml_test_line(100000, 0, 100050, 0, 254)}, 44039},
        {"0.1 degree", {dml_test_line(0, 0, 100000, 0, 254), dml_test_line(100000, 0, 200000, (int)tenth, 254)},
         44038},
        {"single line", {dml_test_line(0, 0, 100000, 0, 254)}, 44038},
        {"gap", {dml_test_line(0, 0, 100000, 0, 254), dml_test_line(500000, 0, 600000, 0, 254)}, 44038},
        {"pad", {dml_test_line(0, 0, 100000, 0, 254), dml_test_pad(100000, 0, 254)}, 44037},
    };
    for (const kase &c : cases) {
        SCOPED_TRACE(c.id);
        // The layer is cleared per case so the features get indices 0, 1…, which is what ends(i)
        // reads by list position.
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        ind_str l;
        dml__f_ind_str_init(&l);
        for (const dml_f_struc &f : c.fs)
            ASSERT_EQ(dml__f_ind_str_add(&l, add_raw(top, f)), E_OK);
        std::vector<std::vector<int>> before;
        for (int i = 0; i < l.num_ind; i++)
            before.push_back(ends(i));
        EXPECT_EQ(dml__f_rpoly_offset(top, &l, 200, nullptr), c.want);
        for (int i = 0; i < l.num_ind; i++)
            EXPECT_EQ(ends(i), before[i]) << i;
        dml__f_ind_str_free(&l);
    }
    ind_str many;
    dml__f_ind_str_init(&many);
    // A list of 10000 entries, all index 0, is refused by the check step with its own status.
    for (int i = 0; i < 10000; i++)
        ASSERT_EQ(dml__f_ind_str_add(&many, 0), E_OK);
    EXPECT_EQ(dml__f_rpoly_check(top, &many), 44036);
    dml__f_ind_str_free(&many);
    /* an empty list or a size below 2 does nothing */
    ind_str none;
    dml__f_ind_str_init(&none);
    // An empty list returns E_OK and changes nothing.
    EXPECT_EQ(dml__f_rpoly_offset(top, &none, 200, nullptr), E_OK);
    dml__f_ind_str_free(&none);
}

TEST(DmlFIntersect, LinesAndCircles)
{
    double a1, b1, c1, a2, b2, c2;
    // dml__f_line_eq gives the coefficients of the line through two points. A return of 0 from the
    // intersection calls means a point was found and 1 means none. Here y = x and x = 5 cross at
    // (5,5).
    dml__f_line_eq(&a1, &b1, &c1, 0, 0, 10, 10);
    dml__f_line_eq(&a2, &b2, &c2, 5, 0, 5, 10);
    double x = -1, y = -1;
    ASSERT_EQ(dml__f_int_line_line(&x, &y, a1, b1, c1, a2, b2, c2), 0);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    /* parallel and apart */
    dml__f_line_eq(&a2, &b2, &c2, 0, 1, 10, 11);
    EXPECT_EQ(dml__f_int_line_line(&x, &y, a1, b1, c1, a2, b2, c2), 1);

    double x1, y1, x2, y2;
    dml__f_line_eq(&a1, &b1, &c1, -10, 0, 10, 0);
    // The x-axis meets the circle of radius 5 at x = ±5. The line x = 3 meets it at y = ±4 by
    // 3-4-5, and a radius of 2 is missed.
    ASSERT_EQ(dml__f_int_line_circle(&x1, &y1, &x2, &y2, a1, b1, c1, 0, 0, 5), 0);
    EXPECT_NEAR(x1, 5, 1e-9);
    EXPECT_NEAR(x2, -5, 1e-9);
    dml__f_line_eq(&a1, &b1, &c1, 3, -10, 3, 10);
    ASSERT_EQ(dml__f_int_line_circle(&x1, &y1, &x2, &y2, a1, b1, c1, 0, 0, 5), 0);
    EXPECT_NEAR(y1, 4, 1e-9);
    EXPECT_NEAR(y2, -4, 1e-9);
    EXPECT_EQ(dml__f_int_line_circle(&x1, &y1, &x2, &y2, a1, b1, c1, 0, 0, 2), 1);

    // Circles of radius 5 centred 6 apart meet at x = 3, y = ±4. The concentric pair and the pair
    // 10 apart with radius 1 have no point.
    ASSERT_EQ(dml__f_int_circle_circle(&x1, &y1, &x2, &y2, 0, 0, 5, 6, 0, 5), 0);
    EXPECT_NEAR(x1, 3, 1e-9);
    EXPECT_NEAR(std::fabs(y1), 4, 1e-9);
    EXPECT_NEAR(y1, -y2, 1e-9);
    ASSERT_EQ(dml__f_int_circle_circle(&x1, &y1, &x2, &y2, 0, 0, 5, 0, 6, 5), 0);
    EXPECT_NEAR(y1, 3, 1e-9);
    EXPECT_EQ(dml__f_int_circle_circle(&x1, &y1, &x2, &y2, 0, 0, 5, 0, 0, 4), 1);
    EXPECT_EQ(dml__f_int_circle_circle(&x1, &y1, &x2, &y2, 0, 0, 1, 10, 0, 1), 1);

    int32_t nx, ny;
    // Of two candidates, the one nearer the reference point is written, truncated to an integer.
    // With 1.9 and 2.9 both 0.5 from 2.4, the first wins and becomes 1.
    dml__f_nearest_of_two(&nx, &ny, 1.9, 0, 2.9, 0, 2.4, 0);
    EXPECT_EQ(nx, 1); /* equally near: the first, truncated */
    dml__f_nearest_of_two(&nx, &ny, 0, 0, 10, 0, 9, 0);
    EXPECT_EQ(nx, 10);
}

} // namespace

/* Tests of joining shapes into one outline shape: exact chains, closing an
 * open chain, grown edges over gaps, the limits box, and the announcement of
 * large joins. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

/* Resizes leave the offset engine's tolerances set: put the defaults back. */
struct mat_util_join : testing::Test {
    // Runs after every test in this fixture, including failed ones, so each test starts with the
    // default tolerances.
    void TearDown() override { mat__vec_tol_reset(); }
};

mat_shape_struc util_join_seg(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

mat_shape_struc util_join_circle(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

// Returns the bounding box of any shape type, and records a failed call as a non-fatal failure.
mat_limits_struc limits(const mat_shape_struc &s)
{
    mat_limits_struc l;
    EXPECT_EQ(mat__trans_shape_limits(&s, &l), E_OK);
    return l;
}

// Only a contour result holds something to free; rectangle and square results are plain values.
void free_out(mat_shape_struc *s)
{
    if (s->type == MAT_SHAPE_CONT && s->s.cont != nullptr)
        mat__cont_free(s->s.cont);
}

TEST_F(mat_util_join, methods)
{
    // n is the number of shapes passed, which leaves the trailing empty slot for a closing
    // segment. type 0 accepts any outline type, and lim_tol is the allowed error of each limit. In
    // the first case the right and bottom sides are reversed but still chain into a 2000 x 1000
    // rectangle. In the last case every side stops 100 short of its corners, and growing over
    // three levels bridges those gaps to within 300 of the full box.
    struct tcase {
        const char *id;
        std::vector<mat_shape_struc> shapes; /* with room for a closing segment */
        int n, close, levels;
        int type;
        mat_limits_struc lim;
        int lim_tol;
    } cases[] = {
        {"closed rectangle, one side reversed", {util_join_seg(0, 0, 0, 1000), util_join_seg(0, 1000, 2000, 1000),
                                                 util_join_seg(2000, 0, 2000, 1000), util_join_seg(2000, 0, 0, 0), {}},
         4, 0, 1, MAT_SHAPE_RECT, {0, 0, 2000, 1000}, 0},
        {"open chain closed by a fourth segment", {util_join_seg(0, 0, 0, 1000), util_join_seg(0, 1000, 1000, 1000),
                                                   util_join_seg(1000, 1000, 1000, 0), {}},
         3, 1, 5, 0, {0, 0, 1000, 1000}, 0},
        {"two separate circles at level 1: the limits box", {util_join_circle(0, 0, 100), util_join_circle(1000, 0, 100)},
         2, 0, 1, MAT_SHAPE_RECT, {-100, -100, 1100, 100}, 0},
        {"rectangle sides with gaps: grown edges", {util_join_seg(0, 0, 0, 9900), util_join_seg(100, 10000, 19900, 10000),
                                                    util_join_seg(20000, 9900, 20000, 100), util_join_seg(19900, 0, 100, 0), {}},
         4, 0, 3, 0, {0, 0, 20000, 10000}, 300},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_shape_struc out = {};
        // The fourth argument asks for the open chain to be closed, and the fifth gives the number
        // of levels tried.
        ASSERT_EQ(mat__util_shapes_join(c.shapes.data(), c.n, 10, c.close, c.levels, 0, &out), E_OK);
        if (c.type != 0)
            EXPECT_EQ(out.type, c.type);
        else
            EXPECT_TRUE(out.type == MAT_SHAPE_CONT || out.type == MAT_SHAPE_RECT || out.type == MAT_SHAPE_SQUARE)
                << out.type;
        if (out.type == MAT_SHAPE_CONT)
            EXPECT_TRUE(mat_valid_contour(out.s.cont));
        mat_limits_struc l = limits(out);
        EXPECT_NEAR(l.x_min, c.lim.x_min, c.lim_tol);
        EXPECT_NEAR(l.y_min, c.lim.y_min, c.lim_tol);
        EXPECT_NEAR(l.x_max, c.lim.x_max, c.lim_tol);
        EXPECT_NEAR(l.y_max, c.lim.y_max, c.lim_tol);
        free_out(&out);
    }
    /* the closing segment is written into the caller's array */
    std::vector<mat_shape_struc> open = {util_join_seg(0, 0, 0, 1000), util_join_seg(0, 1000, 1000, 1000), util_join_seg(1000, 1000, 1000, 0), {}};
    // The open three-sided square is closed by a segment from the chain's last end (1000,0) back
    // to its first start (0,0), written into the spare slot.
    mat_shape_struc out = {};
    ASSERT_EQ(mat__util_shapes_join(open.data(), 3, 10, 1, 5, 0, &out), E_OK);
    EXPECT_EQ(open[3].type, MAT_SHAPE_SEG);
    EXPECT_EQ(open[3].s.seg.ps.x, 1000);
    EXPECT_EQ(open[3].s.seg.ps.y, 0);
    EXPECT_EQ(open[3].s.seg.pe.x, 0);
    EXPECT_EQ(open[3].s.seg.pe.y, 0);
    free_out(&out);
}

TEST_F(mat_util_join, none_one_and_chains_that_fail)
{
    // out starts as a circle so that the empty call can be seen to clear its type to 0.
    mat_shape_struc out = util_join_circle(1, 1, 1);
    ASSERT_EQ(mat__util_shapes_join(nullptr, 0, 10, 0, 1, 0, &out), E_OK);
    EXPECT_EQ(out.type, 0);
    mat_cont_struc *c = nullptr;
    mat_shape_struc sq = {};
    sq.type = MAT_SHAPE_SQUARE;
    sq.s.square = {{0, 0}, 500};
    ASSERT_EQ(mat__cont_shape_to_cont(&sq, &c), E_OK);
    mat_shape_struc one = {};
    one.type = MAT_SHAPE_CONT;
    one.s.cont = c;
    // One contour in gives a different contour out, so both the result and c are freed.
    ASSERT_EQ(mat__util_shapes_join(&one, 1, 10, 0, 1, 0, &out), E_OK);
    ASSERT_EQ(out.type, MAT_SHAPE_CONT);
    EXPECT_NE(out.s.cont, c);
    free_out(&out);
    mat__cont_free(c);
    /* a bow tie crosses itself; a flat chain has no area */
    std::vector<mat_shape_struc> bow = {util_join_seg(0, 0, 1000, 1000), util_join_seg(1000, 1000, 1000, 0), util_join_seg(1000, 0, 0, 1000),
                                        util_join_seg(0, 1000, 0, 0)};
    std::vector<mat_shape_struc> flat = {util_join_seg(0, 0, 1000, 0), util_join_seg(1000, 0, 0, 0)};
    EXPECT_EQ(mat__util_chain_to_poly(bow.data(), 4, 10, &out), 30101);
    EXPECT_EQ(mat__util_chain_to_poly(flat.data(), 2, 10, &out), 30101);
}

TEST_F(mat_util_join, extend)
{
    // which selects the end, 1 for the start and 2 for the end. With angle 0, amount is a length:
    // the start of (0,0)-(1000,0) moved back by 100 becomes (-100,0).
    struct tcase {
        const char *id;
        mat_shape_struc shape;
        int which;
        double amount;
        int angle;
        mat_point_struc ps, pe;
    } cases[] = {
        {"seg start by a length", util_join_seg(0, 0, 1000, 0), 1, 100, 0, {-100, 0}, {1000, 0}},
        {"seg end by a length", util_join_seg(0, 0, 0, 1000), 2, 250, 0, {0, 0}, {0, 1250}},
        {"zero changes nothing", util_join_seg(0, 0, 0, 1000), 2, 0, 0, {0, 0}, {0, 1000}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mat__util_shape_extend(&c.shape, c.which, c.amount, c.angle), E_OK);
        EXPECT_EQ(c.shape.s.seg.ps.x, c.ps.x);
        EXPECT_EQ(c.shape.s.seg.ps.y, c.ps.y);
        EXPECT_EQ(c.shape.s.seg.pe.x, c.pe.x);
        EXPECT_EQ(c.shape.s.seg.pe.y, c.pe.y);
    }
    /* a quarter circle clockwise from (0, 1000) to (1000, 0), its end moved on by 90 degrees */
    mat_shape_struc cv = {};
    cv.type = MAT_SHAPE_CURVE;
    cv.s.curve = {{0, 1000}, {1000, 0}, {0, 0}, MAT_CURVE_CW};
    ASSERT_EQ(mat__util_shape_extend(&cv, 2, M_PI / 2, 1), E_OK);
    EXPECT_NEAR(cv.s.curve.pe.x, 0, 1);
    EXPECT_NEAR(cv.s.curve.pe.y, -1000, 1);
    EXPECT_EQ(cv.s.curve.ps.x, 0);
    EXPECT_EQ(cv.s.curve.ps.y, 1000);
}

TEST_F(mat_util_join, large_joins_are_announced)
{
    /* a row of touching circles: every one an area shape of the grown join */
    std::vector<mat_shape_struc> shapes;
    // Centres 150 apart with radius 100, so neighbours overlap. The row spans x from -100 to
    // 150,100.
    for (int i = 0; i < 1001; i++)
        shapes.push_back(util_join_circle(i * 150, 0, 100));
    shapes.push_back({});
    mat_shape_struc out = {};
    {
        // The capture ends with this block, so only the join's own messages are searched.
        log_capture cap;
        ASSERT_EQ(mat__util_join_grown(shapes.data(), 1001, 200, 10, 1, 0, &out), E_OK);
        EXPECT_NE(g_log.find("Joining 1001 shapes at "), std::string::npos) << g_log.substr(0, 400);
        EXPECT_NE(g_log.find("Joined 1001 shapes at "), std::string::npos) << g_log.substr(0, 400);
    }
    ASSERT_EQ(out.type, MAT_SHAPE_CONT);
    EXPECT_TRUE(mat_valid_contour(out.s.cont));
    mat_limits_struc l = limits(out);
    // The result must reach past both end circles' inner limits, to below 0 and beyond 149,000.
    EXPECT_LT(l.x_min, 0);
    EXPECT_GT(l.x_max, 149000);
    free_out(&out);
}

} // namespace

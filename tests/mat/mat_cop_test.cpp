/* Tests of the contour engine's settings, the attempt driver's adjustments of the
 * input and the local-edge pool. */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace {

// The width w is taken as already packed, as by MAT_W_MAKE, and op is narrowed to int16_t.
cont_op op_line(int xs, int ys, int xe, int ye, int w, int op = CONT_OP_UNION)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_LINE;
    o.shape.s.line.seg.ps = {xs, ys};
    o.shape.s.line.seg.pe = {xe, ye};
    o.shape.s.line.w = w;
    o.op = (int16_t)op;
    return o;
}

} // namespace

TEST(mat_cop, setup_defaults_follow_ultra_high_precision)
{
    cop_setup s;
    ASSERT_EQ(mat__cop_setup_init(&s), E_OK);
    EXPECT_EQ(s.start_shape, 0);
    EXPECT_EQ(s.end_shape, MAXINT);
    EXPECT_EQ(s.use_index, 1);
    EXPECT_EQ(s.index_setup.sort_num, 30);
    EXPECT_EQ(s.index_setup.alloc_b_step, 10000);
    EXPECT_EQ(s.simplify_tol, 254);
    EXPECT_EQ(s.flatten_tol, 20);
    // Any nonzero value sets the flag, so 7 reads back as 1.
    mat__cop_ultra_hi_prec_set(7);
    int flag = -1;
    mat__cop_ultra_hi_prec_get(&flag);
    EXPECT_EQ(flag, 1);
    // mat__cop_setup_init reads the global flag: with it on, simplify_tol becomes 0 and
    // flatten_tol 1.
    mat__cop_setup_init(&s);
    EXPECT_EQ(s.simplify_tol, 0);
    EXPECT_EQ(s.flatten_tol, 1);
    // The flag is global and outlives this test, so it is turned off and the default checked
    // again.
    mat__cop_ultra_hi_prec_off();
    mat__cop_setup_init(&s);
    EXPECT_EQ(s.simplify_tol, 254);
    EXPECT_EQ(mat__cop_setup_init(NULL), MAT_COP_STATUS_ARG);
}

TEST(mat_cop, degenerate_shapes_are_flagged)
{
    // Flagged are the zero-width line, the zero-radius circle, the zero-height rectangle and the
    // all-zero segment; the width-5 line and the radius-3 square are kept.
    cont_op ops[6] = {op_line(0, 0, 100, 0, MAT_W_MAKE(0, MAT_CAP_SQUARE)), op_line(0, 0, 100, 0, MAT_W_MAKE(5, 0)), {}, {}, {},
                      {}};
    ops[2].shape.type = MAT_SHAPE_CIRCLE;
    ops[2].shape.s.circle.r = 0;
    ops[3].shape.type = MAT_SHAPE_RECT;
    ops[3].shape.s.rect.w = 10;
    ops[3].shape.s.rect.h = 0;
    ops[4].shape.type = MAT_SHAPE_SEG;
    ops[5].shape.type = MAT_SHAPE_SQUARE;
    ops[5].shape.s.square.r = 3;
    ASSERT_EQ(mat__cop_mark_degenerate(ops, 6), E_OK);
    const int want[6] = {1, 0, 1, 1, 1, 0};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mat__cop_skip_get(i), want[i]);
    }
    EXPECT_EQ(mat__cop_num_flagged(), 4);
}

TEST(mat_cop, duplicate_lines_keep_the_last_of_equal_operations)
{
    const int w = MAT_W_MAKE(50, 0);
    // The earlier of two equal lines is flagged and the last kept; the reverse direction counts as
    // equal. A different op, a width differing by one bit, or a line merely crossing the same
    // midpoint is not a duplicate.
    const struct {
        const char *id;
        std::vector<cont_op> ops;
        std::vector<int> flagged;
    } cases[] = {
        {"same", {op_line(0, 0, 100, 0, w), op_line(0, 0, 100, 0, w)}, {1, 0}},
        {"reversed", {op_line(0, 0, 100, 0, w), op_line(100, 0, 0, 0, w)}, {1, 0}},
        {"three", {op_line(0, 0, 100, 0, w), op_line(100, 0, 0, 0, w), op_line(0, 0, 100, 0, w)}, {1, 1, 0}},
        {"other op", {op_line(0, 0, 100, 0, w), op_line(0, 0, 100, 0, w, CONT_OP_DIFF)}, {0, 0}},
        {"other width", {op_line(0, 0, 100, 0, w), op_line(0, 0, 100, 0, w | 1)}, {0, 0}},
        {"same mid", {op_line(0, 0, 100, 0, w), op_line(50, -50, 50, 50, w)}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<cont_op> ops = c.ops;
        int n = (int)ops.size();
        // Skip flags are global and indexed by position, so they are cleared to n entries before
        // each case.
        ASSERT_EQ(mat__cop_skip_reset(n), E_OK);
        int num = 0;
        ASSERT_EQ(mat__cop_remove_dup_lines(ops.data(), n, &num), E_OK);
        int want = 0;
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(mat__cop_skip_get(i), c.flagged[i]) << i;
            want += c.flagged[i];
        }
        EXPECT_EQ(num, want);
    }
}

TEST(mat_cop, gluing_joins_lines_that_continue_each_other)
{
    const int w = MAT_W_MAKE(50, 0);
    const struct {
        const char *id;
        std::vector<cont_op> ops;
        int glued;
        mat_seg_struc first; /* the first line afterwards */
    } cases[] = {
        {"continues", {op_line(0, 0, 1000, 0, w), op_line(1000, 0, 3000, 0, w)}, 1, {{0, 0}, {3000, 0}}},
        {"precedes", {op_line(1000, 0, 3000, 0, w), op_line(0, 0, 1000, 0, w)}, 1, {{0, 0}, {3000, 0}}},
        {"starts meet", {op_line(1000, 0, 3000, 0, w), op_line(1000, 0, 0, 0, w)}, 1, {{0, 0}, {3000, 0}}},
        {"ends meet", {op_line(0, 0, 1000, 0, w), op_line(3000, 0, 1000, 0, w)}, 1, {{0, 0}, {3000, 0}}},
        {"ends within 10", {op_line(0, 0, 1000, 0, w), op_line(1006, 8, 3000, 8, w)}, 1, {{0, 0}, {3000, 8}}},
        {"ends 11 apart", {op_line(0, 0, 1000, 0, w), op_line(1011, 0, 3000, 0, w)}, 0, {{0, 0}, {1000, 0}}},
        {"corner", {op_line(0, 0, 1000, 0, w), op_line(1000, 0, 1000, 1000, w)}, 0, {{0, 0}, {1000, 0}}},
        {"other op", {op_line(0, 0, 1000, 0, w), op_line(1000, 0, 3000, 0, w, CONT_OP_DIFF)}, 0, {{0, 0}, {1000, 0}}},
        {"duplicate", {op_line(0, 0, 1000, 0, w), op_line(1000, 3, 0, 0, w)}, 1, {{0, 0}, {1000, 0}}},
        {"back over a longer one", {op_line(0, 0, 1000, 0, w), op_line(1000, 0, -2000, 0, w)}, 1, {{-2000, 0}, {1000, 0}}},
        {"back over a shorter one", {op_line(0, 0, 3000, 0, w), op_line(3000, 0, 2000, 0, w)}, 1, {{0, 0}, {3000, 0}}},
        {"not neighbours", {op_line(0, 0, 1000, 0, w), op_line(0, 500, 0, 900, w), op_line(1000, 0, 3000, 0, w)}, 0,
         {{0, 0}, {1000, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<cont_op> ops = c.ops;
        int n = (int)ops.size();
        ASSERT_EQ(mat__cop_skip_reset(n), E_OK);
        int num = -1;
        log_capture cap;
        ASSERT_EQ(mat__cop_glue_lines(ops.data(), n, &num), E_OK);
        EXPECT_EQ(num, c.glued);
        // The second line is the one flagged when gluing happens, so its flag equals the count, 0
        // or 1.
        EXPECT_EQ(mat__cop_skip_get(1), c.glued);
        EXPECT_EQ(ops[0].shape.s.line.seg.ps.x, c.first.ps.x);
        EXPECT_EQ(ops[0].shape.s.line.seg.ps.y, c.first.ps.y);
        EXPECT_EQ(ops[0].shape.s.line.seg.pe.x, c.first.pe.x);
        EXPECT_EQ(ops[0].shape.s.line.seg.pe.y, c.first.pe.y);
        char want[80];
        // The log line gives the number of shapes before and after gluing, for example "2 1" when
        // one line is glued.
        std::snprintf(want, sizeof want, "Contourization params: %d %d GL", n, n - c.glued);
        EXPECT_NE(g_log.find(want), std::string::npos) << g_log;
    }
}

TEST(mat_cop, shift_levels_and_zigzag)
{
    // The level depends on k and the shape count: k 1 always gives 1, k 2 gives 2, 6 and 10 for
    // 1000, 5000 and 10000 shapes, and k 3 or -1 with 5000 shapes gives 10.
    const struct {
        int k, count, level;
    } levels[] = {{1, 5, 1}, {3, 1000, 3}, {2, 1000, 2}, {2, 5000, 6}, {2, 10000, 10}, {1, 10000, 1},
                  {-1, 5000, 10}, {3, 5000, 10}};
    for (const auto &l : levels) {
        SCOPED_TRACE(testing::Message() << l.k << " " << l.count);
        EXPECT_EQ(mat__cop_shift_level(l.k, l.count), l.level);
    }
    // Each op gets its move added to x and y alike, starting from ps.x 0 and pe.y 200. k 1 swings
    // by 1 between 2 and -2, k 2 climbs to 5, k 3 descends, k 9 steps by -10, and k 8 or 11 steps
    // by +10.
    const struct {
        int k;
        std::vector<int> moves;
    } zigzags[] = {
        {1, {0, 1, 2, 1, 0, -1, -2, -1}},
        {2, {1, 2, 3, 4, 5, 4, 3, 2, 1, 0, -1, -2}},
        {3, {-1, -2, -3, -4, -5, -4}},
        {9, {-10, -20, -30}},
        {8, {10, 20, 30}},
        {11, {10, 20, 30}},
    };
    for (const auto &z : zigzags) {
        SCOPED_TRACE(z.k);
        std::vector<cont_op> ops;
        for (size_t i = 0; i < z.moves.size(); i++)
            ops.push_back(op_line(0, 100, 1000, 200, 10));
        log_capture cap;
        ASSERT_EQ(mat__cop_shift_shapes(ops.data(), (int)ops.size(), z.k), E_OK);
        for (size_t i = 0; i < ops.size(); i++) {
            EXPECT_EQ(ops[i].shape.s.line.seg.ps.x, z.moves[i]) << i;
            EXPECT_EQ(ops[i].shape.s.line.seg.pe.y, 200 + z.moves[i]) << i;
        }
        // Every shift logs " SK".
        EXPECT_NE(g_log.find(" SK"), std::string::npos);
    }
}

TEST(mat_cop, shift_moves_every_kind_and_skips_points)
{
    std::vector<cont_op> ops(4);
    ops[0].shape.type = MAT_SHAPE_CIRCLE;
    ops[0].shape.s.circle.pc = {10, 10};
    // With k 2 the moves are 1, 2, 3: the circle gets 1, the rectangle 2 and the arc centre 3 (5
    // to 8), so the point used up no step.
    ops[1].shape.type = MAT_SHAPE_POINT; /* not moved, does not advance */
    ops[2].shape.type = MAT_SHAPE_RECT;
    ops[2].shape.s.rect.pll = {0, 0};
    ops[3].shape.type = MAT_SHAPE_ARC;
    ops[3].shape.s.arc.curve = {{0, 0}, {0, 0}, {5, 5}, 0};
    ASSERT_EQ(mat__cop_shift_shapes(ops.data(), 4, 2), E_OK);
    EXPECT_EQ(ops[0].shape.s.circle.pc.x, 11);
    EXPECT_EQ(ops[1].shape.s.point.x, 0);
    EXPECT_EQ(ops[2].shape.s.rect.pll.y, 2);
    EXPECT_EQ(ops[3].shape.s.arc.curve.pc.x, 8);
}

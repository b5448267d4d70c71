/* dml_ff_test.cpp
 *     The fast-find grid: grids of layer boxes, shifts, bucket masks; and the
 *     orientation codes, arc chords and repeat transforms of dml_trans. */
#include "dml.h"
#include "dml_cfg_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

// Each case pairs a layer box with the grid dml__ff_calc_limits must place over it; in every case
// the grid is 166461440 units wide and high at shift 23.
TEST(dml_ff, grid_of_a_layer_box)
{
    struct grid_case {
        const char *id;
        mat_limits_struc box, grid;
    };
    // For the box at the origin the grid starts 20807680 below it; in the third case the far side
    // is 301000000 + 20807680 = 321807680 and the near side one width below; the second case and
    // the empty box both start at 0.
    const grid_case cases[] = {
        {"near the origin", {0, 0, 1016000, 1016000}, {-20807680, -20807680, 145653760, 145653760}},
        {"xmin falls to 0", {100000000, 100000000, 101000000, 101000000}, {0, 0, 166461440, 166461440}},
        {"only the near side moves",
         {300000000, 300000000, 301000000, 301000000},
         {155346240, 155346240, 321807680, 321807680}},
        {"empty box", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {0, 0, 166461440, 166461440}},
    };
    for (const grid_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_limits_struc g;
        int32_t xs = 0, ys = 0;
        ASSERT_EQ(dml__ff_calc_limits(-1, &c.box, &g, &xs, &ys), E_OK);
        EXPECT_EQ(g.x_min, c.grid.x_min);
        EXPECT_EQ(g.y_min, c.grid.y_min);
        EXPECT_EQ(g.x_max, c.grid.x_max);
        EXPECT_EQ(g.y_max, c.grid.y_max);
        // 23 is the least shift whose 32 buckets span the width: 32 << 22 = 134217728 falls short
        // of 166461440, and 32 << 23 = 268435456 covers it.
        EXPECT_EQ(xs, 23);
        EXPECT_EQ(ys, 23);
    }
}

TEST(dml_ff, shifts_span_the_extent)
{
    // A width of 1e9 needs shift 25: 32 << 24 = 536870912 falls short, and 32 << 25 = 1073741824
    // covers it. y stays at 23.
    mat_limits_struc g = {0, 0, 1000000000, 166461440};
    int32_t xs = 0, ys = 0;
    ASSERT_EQ(dml__ff_calc_shifts(&g, &xs, &ys), E_OK);
    EXPECT_EQ(xs, 25);
    EXPECT_EQ(ys, 23);
    EXPECT_GE(32LL << xs, 1000000000LL);

    // With x_max below x_min the width is negative, so the call gives DML_FF_STATUS_ARG and prints
    // the failed condition to stderr.
    g = {10, 0, 0, 10};
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__ff_calc_shifts(&g, &xs, &ys), DML_FF_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(dx >= 0 && dy >= 0)"), std::string::npos) << err;
}

TEST(dml_ff, box_masks)
{
    const mat_limits_struc grid = {0, 0, 166461440, 166461440};
    // Bit i of a mask stands for bucket i, counted from the grid's x_min.
    const int b = 1 << 23; /* bucket width at shift 23 */
    struct mask_case {
        const char *id;
        mat_limits_struc box;
        uint32_t mask, inner;
    };
    // 3b+1 to 5b+7 sets bits 3 to 5 (0x38); left of the grid clamps to bit 0; from 30b it gives
    // bits 30 and 31, although the grid ends near 19.8b, so only the index is capped at 31; the
    // empty box sets none.
    const mask_case cases[] = {
        {"buckets 3 to 5", {3 * b + 1, 3 * b, 5 * b + 7, 5 * b}, 0x38u, 0x10u},
        {"left of the grid", {-1000, -1000, -10, -10}, 0x1u, 0x0u},
        {"beyond the far side", {30 * b, 30 * b, INT_MAX, INT_MAX}, 0xc0000000u, 0x0u},
        {"whole grid and more", {-5, -5, INT_MAX, INT_MAX}, 0xffffffffu, 0x7ffffffeu},
        {"empty box", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 0x0u, 0x0u},
    };
    for (const mask_case &c : cases) {
        SCOPED_TRACE(c.id);
        uint32_t xm = 0, ym = 0, xi = 0, yi = 0;
        ASSERT_EQ(dml__ff_box_bits(&c.box, &grid, 23, 23, &xm, &ym), E_OK);
        EXPECT_EQ(xm, c.mask);
        EXPECT_EQ(ym, c.mask);
        // An inner bit is a set bit whose two neighbours are set: 0x38 keeps bit 4 (0x10),
        // 0xffffffff drops bits 0 and 31, and 0xc0000000 keeps none.
        ASSERT_EQ(dml__ff_inner_bits(xm, ym, &xi, &yi), E_OK);
        EXPECT_EQ(xi, c.inner);
    }
}

TEST(dml_trans, orientation_codes)
{
    const double pi = 3.141592653589793;
    struct orient_case {
        const char *id;
        double angle;
        int code;
    };
    // Codes 0 to 3 are quarter turns (5pi/2 reduces to 1, -pi/2 gives 3), and 7 is any other
    // angle; 1e-6 off still snaps, but 2e-6 off does not.
    const orient_case cases[] = {
        {"just below 0", -0.000001, 0},     {"just below 2 pi", 2 * pi - 0.000001, 0},
        {"off a quarter", pi / 2 + 0.000002, 7}, {"5 pi / 2", 7.853981633974483, 1},
        {"-pi / 2", -pi / 2, 3},            {"pi", pi, 2},
        {"free", 0.5, 7},
    };
    for (const orient_case &c : cases) {
        SCOPED_TRACE(c.id);
        int code = -1;
        ASSERT_EQ(dml__trans_angle_to_orient(c.angle, &code), E_OK);
        EXPECT_EQ(code, c.code);
    }
}

TEST(dml_trans, feature_orientation_under_a_transform)
{
    dml_f_struc f = {};
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_ORIENT(&f, 3);
    mat_trans_struc t = {};
    t.angle = 1;
    // Orientation 3 under angle 1 wraps to 0 (3 + 1 modulo 4), and the free angle stays 0.
    ASSERT_EQ(dml__trans_f_apply(&f, &t), E_OK);
    EXPECT_EQ(F_ORIENT(&f), 0);
    EXPECT_DOUBLE_EQ(f.angle, 0.0);

    // A free angle of 0.5 marks the feature free, and a quarter-turn transform keeps it so.
    ASSERT_EQ(dml__trans_f_set_angle(0.5, &f), E_OK);
    EXPECT_EQ(F_ORIENT(&f), DML_F_ORIENT_FREE);
    ASSERT_EQ(dml__trans_f_apply(&f, &t), E_OK);
    EXPECT_EQ(F_ORIENT(&f), DML_F_ORIENT_FREE);
}

TEST(dml_trans, chord_angles)
{
    dml_test_cfg_rows();
    // The parameter is cleared at level 8 so the break count falls back to its default of 200.
    gen__cfg_set_level("out_break_arc_k", nullptr, 8);
    ASSERT_EQ(dml__trans_arc_break_k(), E_OK);
    EXPECT_EQ(dml__trans_get_arc_break(), 200) << "a missing parameter gives 200";
    struct chord_case {
        const char *id;
        double radius_inch, degrees;
    };
    // Arguments are diameters at 10160000 units per inch: one inch gives 360 / 200 = 1.8 degrees,
    // a radius 100 times smaller only 10 times that, and 4 inches 1 degree.
    const chord_case cases[] = {{"1 inch", 1, 1.8}, {"0.01 inch", 0.01, 18}, {"4 inches", 4, 1}};
    for (const chord_case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_NEAR(dml__trans_chord_angle(2 * c.radius_inch * 10160000), c.degrees, 1e-9);
    }
    gen__cfg_set_level("out_break_arc_k", "50", 8);
    ASSERT_EQ(dml__trans_arc_break_k(), E_OK);
    EXPECT_EQ(dml__trans_get_arc_break(), 50);
    // Clearing and reloading restores the default for later tests.
    gen__cfg_set_level("out_break_arc_k", nullptr, 8);
    ASSERT_EQ(dml__trans_arc_break_k(), E_OK);
}

TEST(dml_trans, arc_to_lines_keeps_symbol_value_as_round)
{
    // The 50 chords below rest on the 1.8 degree step at a one inch radius.
    ASSERT_EQ(dml__trans_arc_break_k(), E_OK);
    dml_f_struc a = {};
    F_SET_TYPE(&a, DML_F_TYPE_ARC);
    F_SET_SYM_TYPE(&a, DML_F_SYM_SQUARE);
    F_SET_POLARITY(&a, 1);
    F_SET_DCODE(&a, 17);
    // Symbol value 50800, polarity 1 and dcode 17 must carry over to every chord, with the square
    // symbol turned round.
    a.sym = 50800;
    a.f.arc = {10160000, 0, 0, 10160000, 0, 0}; /* quarter circle of radius 1 inch, counter-clockwise */
    dml_f_struc *lines = nullptr;
    int n = 0;
    ASSERT_EQ(dml__trans_arc_to_lines(&a, &lines, &n), E_OK);
    EXPECT_EQ(n, 50) << "90 degrees in chords of 1.8 degrees";
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(F_TYPE(&lines[i]), DML_F_TYPE_LINE);
        EXPECT_EQ(F_SYM_TYPE(&lines[i]), DML_F_SYM_ROUND);
        EXPECT_EQ(lines[i].sym, 50800);
        EXPECT_EQ(F_POLARITY(&lines[i]), 1);
        EXPECT_EQ(F_DCODE(&lines[i]), 17);
        // Each chord starts where the previous one ended, so the chords form one unbroken path.
        if (i > 0) {
            EXPECT_EQ(lines[i].f.line.xs, lines[i - 1].f.line.xe);
            EXPECT_EQ(lines[i].f.line.ys, lines[i - 1].f.line.ye);
        }
    }
    // The chords start and end where the quarter circle does: x one inch on the x axis, then y one
    // inch.
    EXPECT_EQ(lines[0].f.line.xs, 10160000);
    EXPECT_EQ(lines[n - 1].f.line.ye, 10160000);
    GEN_FREE(lines);

    dml_f_struc pad = {};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    testing::internal::CaptureStderr();
    // A pad is not an arc and gives DML_TRANS_STATUS_ARG; its report is swallowed from stderr.
    EXPECT_EQ(dml__trans_arc_to_lines(&pad, &lines, &n), DML_TRANS_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST(dml_trans, repeat_lines)
{
    // A 3 by 2 repeat from (1000, 2000), stepped 100 and 300, spans 200 by 300.
    dml_sr_line_struc s = {};
    s.x = 1000;
    s.y = 2000;
    s.dx = 100;
    s.dy = 300;
    s.nx = 3;
    s.ny = 2;
    dml_trans_sr_struc t = {};
    t.trans.angle = 2;
    // The half turn negates the origin and moves it back by the span so the repeat covers the
    // turned positions: -1000 - 200 and -2000 - 300.
    ASSERT_EQ(dml__trans_sr(&s, &t), E_OK);
    EXPECT_EQ(s.x, -1000 - 200) << "x mirrored through 180 degrees, then back by the span";
    EXPECT_EQ(s.y, -2000 - 300);
    EXPECT_EQ(s.orient, 2);

    /* a span of 2^30 units is refused and leaves the line as it was */
    dml_sr_line_struc big = {};
    // The span is 2 * 600000000 = 1.2e9, which exceeds 2^30 = 1073741824; the memcmp shows the
    // line left as it was.
    big.dx = 600000000;
    big.nx = 3;
    big.ny = 1;
    dml_sr_line_struc before = big;
    t = {};
    t.trans.mirror = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__trans_sr(&big, &t), DML_TRANS_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(&big, &before, sizeof(big)), 0);

    t = {};
    // Angle -1 stands for a free angle, which a repeat line refuses.
    t.trans.angle = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__trans_sr(&s, &t), DML_TRANS_STATUS_ARG) << "a free-angle step transform";
    testing::internal::GetCapturedStderr();
}

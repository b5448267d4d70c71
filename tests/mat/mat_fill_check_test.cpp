/* The coverage check of the fill tests finds strokes that leave part of a
 * shape open and strokes that paint outside it. */
#include "mat.h"

#include "mat_fill_check.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

TEST(mat_fill_check, finds_gaps_and_overspill)
{
    /* 100,000 x 20,000 rectangle, clockwise */
    mat_poly_struc *rect = fx_poly(fx_segs({{0, 0}, {0, 20000}, {100000, 20000}, {100000, 0}}));
    ASSERT_NE(rect, nullptr);
    const struct {
        const char *id;
        fill_line stroke;
        bool covers, inside;
    } cases[] = {
        {"one square stroke covers it", {{10000, 10000}, {90000, 10000}, MAT_W_MAKE(10000, MAT_CAP_SQUARE)}, true, true},
        {"a round stroke leaves the corners", {{10000, 10000}, {90000, 10000}, MAT_W_MAKE(10000, MAT_CAP_ROUND)}, false,
         true},
        {"half the rectangle open", {{10000, 10000}, {40000, 10000}, MAT_W_MAKE(10000, MAT_CAP_SQUARE)}, false, true},
        {"a stroke beyond the side", {{10000, 10000}, {95000, 10000}, MAT_W_MAKE(10000, MAT_CAP_SQUARE)}, true, false},
        {"a flash inside", {{50000, 10000}, {50000, 10000}, MAT_W_MAKE(5000, MAT_CAP_ROUND)}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fill_lines fl{};
        ASSERT_EQ(mat__fill_lines_init(&fl, 10), 0);
        fl.lines[fl.num++] = c.stroke;
        EXPECT_EQ((bool)mat_fill_covers(rect, &fl, 2540, 2542), c.covers && c.inside);
        EXPECT_EQ((bool)mat_fill_inside(rect, &fl, 2542), c.inside);
        mat__fill_lines_free(&fl);
    }
    mat__poly_free(rect);
}

TEST(mat_fill_check, arcs_count_as_strokes)
{
    /* a ring of radius 20,000 painted by one arc stroke of radius 5,000 around
     * a flash: a disc of radius 25,000 */
    mat_poly_struc *disc = fx_poly({fx_curve(0, 25000, 0, 0, true)});
    ASSERT_NE(disc, nullptr);
    fill_lines fl{};
    ASSERT_EQ(mat__fill_lines_init(&fl, 10), 0);
    fl.lines[fl.num++] = {{0, 0}, {0, 0}, MAT_W_MAKE(16000, MAT_CAP_ROUND)};
    EXPECT_FALSE(mat_fill_covers(disc, &fl, 2540, 2542));
    fl.arcs[fl.num_arcs++] = {{0, 20000}, {0, 20000}, {0, 0}, 1, MAT_W_MAKE(5000, MAT_CAP_ROUND)};
    EXPECT_TRUE(mat_fill_covers(disc, &fl, 2540, 2542));
    mat__fill_lines_free(&fl);
    mat__poly_free(disc);
}

TEST(mat_fill_check, many_strokes_are_measured_tile_by_tile)
{
    /* a 410,000 x 260,000 rectangle under a grid of 41 x 26 overlapping square
     * flashes: over 1,000 strokes, measured tile by tile */
    mat_poly_struc *rect = fx_poly(fx_segs({{0, 0}, {0, 260000}, {410000, 260000}, {410000, 0}}));
    ASSERT_NE(rect, nullptr);
    fill_lines fl{};
    ASSERT_EQ(mat__fill_lines_init(&fl, 10), 0);
    for (int i = 0; i < 41; i++) {
        for (int j = 0; j < 26; j++) {
            const mat_point_struc c = {5000 + 10000 * i, 5000 + 10000 * j};
            ASSERT_EQ(mat__fill_add_line(c.x, c.y, c.x, c.y, 5500, MAT_CAP_SQUARE, &fl), 0);
        }
    }
    mat_fill_cover m = mat_fill_measure(rect, &fl, 2540, 2542);
    ASSERT_TRUE(m.valid) << m.error;
    EXPECT_EQ(m.missing, 0);
    EXPECT_EQ(m.outside, 0);
    /* one flash left out inside: the 9,000 x 9,000 square none of its
     * neighbours reaches is found */
    const int gone = 20 * 26 + 13;
    fl.lines[gone] = fl.lines[--fl.num];
    m = mat_fill_measure(rect, &fl, 2540, 2542);
    ASSERT_TRUE(m.valid) << m.error;
    EXPECT_NEAR(m.missing, 9000.0 * 9000.0, 1000);
    EXPECT_FALSE(mat_fill_covers(rect, &fl, 2540, 2542));
    /* a flash 5,000 beyond the right side paints 7,958 x 11,000 outside the
     * rectangle grown by 2,542 */
    ASSERT_EQ(mat__fill_add_line(415000, 130000, 415000, 130000, 5500, MAT_CAP_SQUARE, &fl), 0);
    m = mat_fill_measure(rect, &fl, 2540, 2542);
    ASSERT_TRUE(m.valid) << m.error;
    EXPECT_NEAR(m.missing, 9000.0 * 9000.0, 1000);
    EXPECT_NEAR(m.outside, 7958.0 * 11000.0, 1000);
    mat__fill_lines_free(&fl);
    mat__poly_free(rect);
}

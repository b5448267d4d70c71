/* The working pattern and the secondary fill of border cells. */
#include "mat.h"
#include "mat/mat_fill_cont_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

mat_shape_struc pat_circle(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

} // namespace

TEST(MatPatPattern, ExtentOfTwoShapes)
{
    // The circle spans 2000..18000 on both axes; the line of width 6000 reaches 3000 around its
    // axis and past its ends, x -3000..33000 and y 27000..33000; the union gives width 36000,
    // height 31000 and lower left (-3000, 2000).
    mat_shape_struc shapes[2] = {pat_circle(10000, 10000, 8000), {}};
    shapes[1].type = MAT_SHAPE_LINE;
    shapes[1].s.line.seg = {{0, 30000}, {30000, 30000}};
    shapes[1].s.line.w = 6000;
    mat_pat_struc pat = {shapes, 2, 49998, 49998};
    mat_point_struc ll;
    // Writes the extent to the globals PAT_W and PAT_H and the lower left corner to ll.
    ASSERT_EQ(mat__pat_extent(&pat, &ll), E_OK);
    EXPECT_EQ(PAT_W, 36000);
    EXPECT_EQ(PAT_H, 31000);
    EXPECT_EQ(ll.x, -3000);
    EXPECT_EQ(ll.y, 2000);
}

TEST(MatPatPattern, TilingIntoASuperCell)
{
    mat_rect_struc r = {{0, 0}, 100000, 100000};
    mat_cont_struc *island = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &island), E_OK);
    mat_shape_struc s = pat_circle(10, 10, 10);
    const mat_shape_struc before = s;
    mat_pat_struc pat = {&s, 1, 100, 100};
    // Sets PAT_W and PAT_H for this pattern; no corner is wanted, so ll is null.
    ASSERT_EQ(mat__pat_extent(&pat, nullptr), E_OK);
    mat_pat_struc w{};
    // With permission the 100-unit pattern is tiled four by four for the large island: 16 circles
    // and a step of 4 x 100 = 400.
    ASSERT_EQ(mat__pat_normalize(island, &pat, 1, &w), E_OK);
    EXPECT_EQ(w.n_shapes, 16);
    EXPECT_EQ(w.dx, 400);
    EXPECT_EQ(w.dy, 400);
    // Frees the working pattern before w is filled again.
    mat__pat_free(&w);
    /* without permission the pattern stays as it is */
    ASSERT_EQ(mat__pat_extent(&pat, nullptr), E_OK);
    ASSERT_EQ(mat__pat_normalize(island, &pat, 0, &w), E_OK);
    EXPECT_EQ(w.n_shapes, 1);
    mat__pat_free(&w);
    // Neither call may change the caller's shape.
    EXPECT_EQ(0, std::memcmp(&s, &before, sizeof s));
    mat__poly_free(island);
}

/* A square island traced for a two-circle pattern: the secondary fill of its
 * border cells keeps only circles that lie wholly inside the island. */
TEST(MatPatSecondary, BorderCopiesInsideOnly)
{
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_alloc(20, &cont, __FILE__, __LINE__), E_OK);
    mat_rect_struc r = {{0, 0}, 10000, 10000};
    mat_cont_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &poly), E_OK);
    ASSERT_EQ(mat__cont_add_poly(poly, &cont), E_OK);
    mat_shape_struc s[2] = {pat_circle(100, 100, 100), pat_circle(700, 700, 100)};
    mat_pat_struc pat = {s, 2, 998, 998};
    ASSERT_EQ(mat__pat_extent(&pat, nullptr), E_OK);
    LARGE_PATTERN = 0;
    mat_pat_r2p_struc r2p{};
    r2p.r = {-3000, -3000, 16000, 16000};
    r2p.poly = poly;
    mat_pat_bmp_struc bmp{};
    mat_pat_trace_struc *trc = nullptr;
    int n = 0;
    // Traces the island into 1000 by 1000 cells, giving the cell bitmap and the n trace entries
    // every pass below reads.
    ASSERT_EQ(mat__pat_trace_build(&r2p, 1, 1000, 1000, &bmp, &trc, &n), E_OK);
    // Bit 0 keeps partial copies and bit 1 cuts them at the border, so the four passes try each
    // pairing.
    for (int flags = 0; flags < 4; flags++) {
        SCOPED_TRACE(flags);
        mat_pat_const_struc pc{};
        pc.keep_partial = flags & 1;
        pc.cut_at_border = (flags >> 1) & 1;
        mat_shape_struc *out = nullptr;
        int num = 0;
        ASSERT_EQ(mat__pat_secondary_fill(cont, &pat, &pc, trc, n, 1000, 1000, &out, &num), E_OK);
        // The pattern has two circles, so an even count means each kept copy brought both.
        if (flags == 0)
            EXPECT_EQ(num % 2, 0); /* whole copies only */
        else
            EXPECT_GT(num, 0);
        int cut = 0;
        for (int i = 0; i < num; i++) {
            mat_limits_struc l;
            // Cut pieces come back as contours with their own limits; whole circles are bounded by
            // the centre plus or minus the radius 100.
            if (out[i].type == MAT_SHAPE_CONT) {
                cut++;
                ASSERT_EQ(mat__cont_limits(out[i].s.cont, &l), E_OK);
            } else {
                ASSERT_EQ(out[i].type, MAT_SHAPE_CIRCLE);
                l = {out[i].s.circle.pc.x - 100, out[i].s.circle.pc.y - 100, out[i].s.circle.pc.x + 100,
                     out[i].s.circle.pc.y + 100};
            }
            // Every piece stays within 2 units of the island square 0..10000.
            EXPECT_GE(l.x_min, -2);
            EXPECT_GE(l.y_min, -2);
            EXPECT_LE(l.x_max, 10002);
            EXPECT_LE(l.y_max, 10002);
        }
        // Only cutting at the border yields contours.
        if (pc.cut_at_border)
            EXPECT_GT(cut, 0);
        else
            EXPECT_EQ(cut, 0);
        mat__pat_shapes_free(out, num);
    }
    mat__pat_bmp_free(&bmp);
    gen__mem_free(trc, 1, __FILE__, __LINE__);
    mat__poly_free(poly);
    mat__cont_free(cont);
    mat__pat_ip_release();
}

/* A cell reached by an island edge and a hole edge is judged against the
 * whole island, never against one edge: a circle that clears the island's
 * bottom edge but reaches into the hole. */
TEST(MatPatSecondary, TwoPolygonsNeverTakeTheQuickTest)
{
    mat_cont_struc *cont = fill_fx::contour_of(
        {fill_fx::rect_poly(0, 0, 10000, 10000, true), fill_fx::rect_poly(4000, 4000, 6000, 6000, false)});
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    const mat_poly_struc *island = &cont[MAT_CONT_CONT_HDR_NUM];
    // The hole's polygon starts after the island's header and all its edges.
    const mat_poly_struc *hole = island + C_POLY_NEDGE(island) + MAT_CONT_POLY_HDR_NUM;
    ASSERT_TRUE(C_POLY_ISLAND(island));
    ASSERT_FALSE(C_POLY_ISLAND(hole));
    int bottom = -1;
    // Finds the island edge lying on y = 0.
    for (int i = 0; i < C_POLY_NEDGE(island); i++) {
        const mat_cont_struc &e = island[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(&e) == MAT_CONT_TYPE_SEG && e.e.seg.ps.y == 0 && e.e.seg.pe.y == 0)
            bottom = i;
    }
    ASSERT_GE(bottom, 0);
    mat_pat_trace_struc t[2] = {};
    t[0].poly = island;
    t[0].edge = bottom;
    t[1].poly = hole;
    t[1].edge = 0;
    LARGE_PATTERN = 0;
    // The circle spans x 4700..5300 and y 3600..4200: 3600 clear of the bottom edge but 200 into
    // the hole, which starts at y = 4000.
    const mat_shape_struc c = pat_circle(5000, 3900, 300);
    int rel = -1;
    /* one entry: the bottom edge alone says inside */
    ASSERT_EQ(mat__pat_shape_relation(&c, cont, t, 1, 1, &rel), E_OK);
    EXPECT_EQ(rel, MAT_PAT_REL_IN);
    /* both polygons: the whole island says it crosses */
    ASSERT_EQ(mat__pat_shape_relation(&c, cont, t, 2, 1, &rel), E_OK);
    EXPECT_EQ(rel, MAT_PAT_REL_CROSS);
    mat__cont_free(cont);
}

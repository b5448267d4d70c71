/* Occupancy bitmap, region colouring and the trace of pattern cells. */
#include "mat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

mat_poly_struc *bitmap_rect_poly(int x, int y, int w, int h, bool hole = false)
{
    mat_rect_struc r = {{x, y}, w, h};
    mat_cont_struc *p = nullptr;
    EXPECT_EQ(mat__cont_rect_to_cont(&r, &p), E_OK);
    if (hole && p) {
        EXPECT_EQ(mat__poly_reverse(p), E_OK);
    }
    return p;
}

/* A grid rectangle around a polygon with room for the pattern box. */
mat_pat_r2p_struc r2p_of(mat_poly_struc *poly, int dx, int dy)
{
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    mat_pat_r2p_struc r{};
    r.r.x = l.x_min - PAT_W - 2 * dx;
    r.r.y = l.y_min - PAT_H - 2 * dy;
    r.r.w = l.x_max - r.r.x + 2 * dx;
    r.r.h = l.y_max - r.r.y + 2 * dy;
    r.poly = poly;
    return r;
}

struct TraceFixture : ::testing::Test {
    mat_pat_bmp_struc bmp{};
    mat_pat_trace_struc *trc = nullptr;
    int n = 0;
    std::vector<mat_poly_struc *> polys;
    void SetUp() override
    {
        PAT_W = 80;
        PAT_H = 80;
    }
    void TearDown() override
    {
        mat__pat_bmp_free(&bmp);
        if (trc)
            gen__mem_free(trc, 1, __FILE__, __LINE__);
        for (auto *p : polys)
            mat__poly_free(p);
        mat__pat_ip_release();
    }
    int pixel_at(int x, int y)
    {
        mat_point_struc p = {x, y};
        int id = -1;
        EXPECT_EQ(mat__pat_bmp_id(&bmp, &p, &id), E_OK);
        return mat__pat_bmp_get(id, &bmp);
    }
};

} // namespace

TEST(MatPatBitmap, ColumnsRowsAndPacking)
{
    struct {
        int w, h, cols, rows;
    } cases[] = {{1000, 1000, 12, 13}, {1001, 1000, 13, 13}, {1000, 1001, 12, 14}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.w);
        mat_pat_r2p_struc r{{0, 0, c.w, c.h}, nullptr, 0};
        mat_pat_bmp_struc b{};
        ASSERT_EQ(mat__pat_bmp_init(&r, 100, 100, BMP_PIXEL_FREE, &b), E_OK);
        EXPECT_EQ(b.n_cols, c.cols);
        EXPECT_EQ(b.n_row, c.rows);
        EXPECT_EQ(b.max_id, c.cols * c.rows - 1);
        mat_pat_rect_struc rr;
        ASSERT_EQ(mat__pat_bmp_rect(&b, 0, &rr), E_OK);
        EXPECT_EQ(rr.x, -100);
        EXPECT_EQ(rr.y, -100);
        mat__pat_bmp_free(&b);
        EXPECT_EQ(b.bmp, nullptr);
    }
    /* 10 columns: pixel 10 (row 1, column 0) is bit 2 of byte 1 */
    mat_pat_r2p_struc r{{0, 0, 800, 300}, nullptr, 0};
    mat_pat_bmp_struc b{};
    ASSERT_EQ(mat__pat_bmp_init(&r, 100, 100, BMP_PIXEL_FREE, &b), E_OK);
    ASSERT_EQ(b.n_cols, 10);
    mat__pat_bmp_set(10, &b, BMP_PIXEL_BUSY);
    EXPECT_EQ(b.bmp[1], 4);
    EXPECT_EQ(b.bmp[0], 0);
    int row = 0, col = 0;
    mat__pat_bmp_row_col(&b, 10, &row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    /* a point left of x0 by less than dx snaps to x0 */
    mat_point_struc p = {-60, 150}, llc;
    ASSERT_EQ(mat__pat_bmp_snap(&b, &p, &llc), E_OK);
    EXPECT_EQ(llc.x, 0);
    EXPECT_EQ(llc.y, 100);
    mat__pat_bmp_free(&b);
}

TEST(MatPatBitmap, TurnsAndRefusals)
{
    mat_pat_r2p_struc r{{0, 0, 800, 300}, nullptr, 0};
    mat_pat_bmp_struc b{};
    ASSERT_EQ(mat__pat_bmp_init(&r, 100, 100, BMP_PIXEL_FREE, &b), E_OK);
    const int c = 2 * b.n_cols + 4;
    int mx = 0, my = 0;
    /* from west, clockwise with 4 neighbours: north; counter-clockwise: south */
    ASSERT_EQ(mat__pat_bmp_turn(&b, c, c - 1, 1, 4, &mx, &my), E_OK);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 1);
    ASSERT_EQ(mat__pat_bmp_turn(&b, c, c - 1, 0, 4, &mx, &my), E_OK);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, -1);
    /* from north-east, 8 neighbours: east clockwise, north counter-clockwise */
    ASSERT_EQ(mat__pat_bmp_turn_cw(&b, c, c + b.n_cols + 1, &mx, &my), E_OK);
    EXPECT_EQ(mx, 1);
    EXPECT_EQ(my, 0);
    ASSERT_EQ(mat__pat_bmp_turn_ccw(&b, c, c + b.n_cols + 1, &mx, &my), E_OK);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 1);
    /* a neighbour that is not adjacent */
    EXPECT_EQ(mat__pat_bmp_turn(&b, c, c + 2, 1, 8, &mx, &my), MAT_PAT_STATUS_ARG);
    EXPECT_EQ(mat__pat_bmp_turn(&b, c, c + 1, 1, 6, &mx, &my), MAT_PAT_STATUS_ARG);
    mat__pat_bmp_free(&b);
    /* cells of 2 units or a degenerate rectangle */
    EXPECT_EQ(mat__pat_bmp_init(&r, 2, 100, BMP_PIXEL_FREE, &b), MAT_PAT_STATUS_ARG);
    mat_pat_r2p_struc flat{{0, 0, 800, 2}, nullptr, 0};
    EXPECT_EQ(mat__pat_bmp_init(&flat, 100, 100, BMP_PIXEL_FREE, &b), MAT_PAT_STATUS_ARG);
    /* a bitmap whose pixel count passes 32 bits is refused before allocating */
    mat_pat_r2p_struc huge{{-1000000000, -1000000000, 2000000000, 2000000000}, nullptr, 0};
    EXPECT_EQ(mat__pat_bmp_init(&huge, 3, 3, BMP_PIXEL_FREE, &b), MAT_PAT_STATUS_ARG);
    EXPECT_EQ(b.bmp, nullptr);
}

TEST(MatPatBitmap, SizesAboveTheRangeAreRefused)
{
    PAT_W = 1000000;
    PAT_H = 1000000;
    int size = 0;
    /* 1000 x 1000 cells of box times 4000 entries: far above the 32-bit range */
    EXPECT_EQ(mat__pat_trace_size(4.0e6, 1000, 1000, &size), MAT_PAT_STATUS_ARG);
    EXPECT_EQ(mat__pat_trace_size(4.0e9, 10, 10, &size), MAT_PAT_STATUS_ARG);
    PAT_W = 80;
    PAT_H = 80;
    EXPECT_EQ(mat__pat_trace_size(4000, 100, 100, &size), E_OK);
    EXPECT_EQ(size, 1 * 1 * 40 * 2 + 1000);
    EXPECT_EQ(mat__pat_stack_init((int64_t)MAXINT * 2, 0, 1), MAT_PAT_STATUS_ARG);
}

TEST_F(TraceFixture, IslandColouring)
{
    polys.push_back(bitmap_rect_poly(0, 0, 1000, 1000));
    mat_pat_r2p_struc r2p = r2p_of(polys[0], 100, 100);
    ASSERT_EQ(mat__pat_trace_build(&r2p, 1, 100, 100, &bmp, &trc, &n), E_OK);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(mat__pat_bmp_get(trc[i].id, &bmp), BMP_PIXEL_BUSY) << i;
    /* sorted by y, then x; no repeated cell of one edge */
    for (int i = 1; i < n; i++)
        EXPECT_LE(mat__pat_trace_cmp(&trc[i - 1], &trc[i]), 0);
    /* inside: the cells whose copy lies wholly inside stay FREE */
    EXPECT_EQ(pixel_at(450, 450), BMP_PIXEL_FREE);
    EXPECT_EQ(pixel_at(150, 150), BMP_PIXEL_FREE);
    /* outside and the frame */
    EXPECT_EQ(pixel_at(1150, 450), BMP_PIXEL_BUSY);
    EXPECT_EQ(pixel_at(-150, -150), BMP_PIXEL_BUSY);
    for (int c = 0; c < bmp.n_cols; c++) {
        EXPECT_EQ(mat__pat_bmp_get(c, &bmp), BMP_PIXEL_BUSY);
        EXPECT_EQ(mat__pat_bmp_get((bmp.n_row - 1) * bmp.n_cols + c, &bmp), BMP_PIXEL_BUSY);
        EXPECT_EQ(mat__pat_bmp_get((bmp.n_row - 2) * bmp.n_cols + c, &bmp), BMP_PIXEL_BUSY);
    }
    /* every cell whose copy box reaches the outline is traced: the cell at
       (900, 900) holds a copy reaching x 980, y 980 < 1000: free; (-10, .) not */
    EXPECT_EQ(pixel_at(-50, 450), BMP_PIXEL_BUSY);
}

TEST_F(TraceFixture, HoleCellsAndDistances)
{
    polys.push_back(bitmap_rect_poly(0, 0, 2000, 2000));
    polys.push_back(bitmap_rect_poly(800, 800, 400, 400, true));
    mat_pat_r2p_struc r2p[2] = {r2p_of(polys[0], 100, 100), r2p_of(polys[1], 100, 100)};
    /* put the hole's rectangle on the island's grid */
    r2p[1].r.x = r2p[0].r.x + 900;
    r2p[1].r.y = r2p[0].r.y + 900;
    ASSERT_EQ(mat__pat_trace_build(r2p, 2, 100, 100, &bmp, &trc, &n), E_OK);
    double island_max = 0, hole_min = 1e300;
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(mat__pat_bmp_get(trc[i].id, &bmp), BMP_PIXEL_BUSY) << i;
        if (trc[i].poly == polys[0])
            island_max = std::max(island_max, trc[i].dist);
        else
            hole_min = std::min(hole_min, trc[i].dist);
    }
    EXPECT_GE(hole_min, island_max);
    EXPECT_EQ(pixel_at(1000, 1000), BMP_PIXEL_BUSY); /* inside the hole */
    EXPECT_EQ(pixel_at(350, 350), BMP_PIXEL_FREE);   /* between outline and hole */
    EXPECT_EQ(pixel_at(1450, 1450), BMP_PIXEL_FREE);
}

TEST_F(TraceFixture, ShortSegmentAddsNothing)
{
    polys.push_back(bitmap_rect_poly(0, 0, 1000, 1000));
    mat_pat_r2p_struc r2p = r2p_of(polys[0], 100, 100);
    ASSERT_EQ(mat__pat_bmp_init(&r2p, 100, 100, BMP_PIXEL_FREE, &bmp), E_OK);
    int size = 10;
    trc = (mat_pat_trace_struc *)gen__mem_malloc(sizeof(mat_pat_trace_struc) * 10, 1, __FILE__, __LINE__);
    mat_cont_struc e{};
    C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
    e.e.seg.ps = {500, 500};
    e.e.seg.pe = {501, 498 + 3};
    EXPECT_EQ(mat__pat_trace_seg(&e, 0, 0, polys[0], &bmp, BMP_PIXEL_BUSY, &trc, &n, &size), E_OK);
    EXPECT_EQ(n, 0);
    /* a horizontal segment: its start plus one point per column crossed */
    e.e.seg.ps = {0, 500};
    e.e.seg.pe = {1000, 500};
    EXPECT_EQ(mat__pat_trace_seg(&e, 0, 0, polys[0], &bmp, BMP_PIXEL_BUSY, &trc, &n, &size), E_OK);
    EXPECT_GT(n, 10);
    EXPECT_GE(size, n);
    for (int i = 1; i < n; i++)
        EXPECT_GE(trc[i].dist, trc[i - 1].dist);
}

/* A traced row across the bitmap, walked eastward: the pocket search turns
 * clockwise onto the cells north of it and floods them when their corner
 * lies outside the polygon, leaves them when inside; with only 2 entries it
 * does not search at all. */
TEST_F(TraceFixture, PocketsOutsideFloodedInsideKept)
{
    polys.push_back(bitmap_rect_poly(-100, -100, 1300, 550));  /* the cells north of the row are outside */
    polys.push_back(bitmap_rect_poly(-100, -100, 1300, 1300)); /* and here inside */
    struct {
        const char *id;
        int poly, n;
        unsigned char north;
    } cases[] = {
        {"corner outside: flooded", 0, 7, BMP_PIXEL_BUSY},
        {"corner inside: kept", 1, 7, BMP_PIXEL_FREE},
        {"two entries: no search", 0, 2, BMP_PIXEL_FREE},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pat_r2p_struc r{{0, 0, 1000, 1000}, nullptr, 0};
        mat_pat_bmp_struc b{};
        ASSERT_EQ(mat__pat_bmp_init(&r, 100, 100, BMP_PIXEL_FREE, &b), E_OK);
        std::vector<mat_pat_trace_struc> t;
        for (int col = 2; col < 2 + c.n; col++) {
            mat_pat_trace_struc e{};
            e.row = 5;
            e.col = col;
            e.id = 5 * b.n_cols + col;
            e.dist = col;
            e.poly = polys[(size_t)c.poly];
            mat__pat_bmp_set(e.id, &b, BMP_PIXEL_BUSY);
            t.push_back(e);
        }
        ASSERT_EQ(mat__pat_bmp_pockets(&b, BMP_PIXEL_BUSY, BMP_PIXEL_FREE, 1, c.n, t.data(), 2), E_OK);
        EXPECT_EQ(mat__pat_bmp_get(9 * b.n_cols + 5, &b), c.north);
        mat__pat_bmp_free(&b);
    }
}

/* A curve through a cell's lower-right corner leaves it diagonally: the exit
 * lies 2 units right of and below the corner, in the next cell. A crossing
 * right at the curve's start counts. */
TEST_F(TraceFixture, CurveThroughACornerMovesDiagonally)
{
    /* clockwise about the origin, radius 5,000, through (3,000, 4,000) */
    const mat_curve_struc c = {{1400, 4800}, {5000, 0}, {0, 0}, MAT_CURVE_CW};
    const mat_pat_rect_struc cell = {0, 4000, 3000, 3000};
    mat_point_struc e{};
    double len = 0;
    ASSERT_EQ(mat__pat_curve_exit(&cell, &c, &e, &len), E_OK);
    EXPECT_EQ(e.x, 3002);
    EXPECT_EQ(e.y, 3998);
    EXPECT_NEAR(len, 5000 * (std::atan2(4800.0, 1400.0) - std::atan2(4000.0, 3000.0)), 2);
    /* a curve starting on the cell's bottom side and heading down leaves at
       once, 0 along it: the walk goes on in the cell below */
    const mat_curve_struc down = {{4000, 3000}, {5000, 0}, {0, 0}, MAT_CURVE_CW};
    const mat_pat_rect_struc above = {2000, 3000, 3000, 3000};
    ASSERT_EQ(mat__pat_curve_exit(&above, &down, &e, &len), E_OK);
    EXPECT_EQ(e.x, 4000);
    EXPECT_EQ(e.y, 2998);
    EXPECT_EQ(len, 0);
    /* a remaining chord of 20 units or less has no exit */
    const mat_curve_struc tail = {{3000, 4000}, {3012, 3984}, {0, 0}, MAT_CURVE_CW};
    ASSERT_EQ(mat__pat_curve_exit(&cell, &tail, &e, &len), E_OK);
    EXPECT_EQ(e.x, MAXINT);
}

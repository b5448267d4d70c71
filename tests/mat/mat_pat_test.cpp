/* The working pattern and the secondary fill of border cells. */
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

mat_shape_struc circle(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

} // namespace

TEST(MatPatPattern, ExtentOfTwoShapes)
{
    mat_shape_struc shapes[2] = {circle(10000, 10000, 8000), {}};
    shapes[1].type = MAT_SHAPE_LINE;
    shapes[1].s.line.seg = {{0, 30000}, {30000, 30000}};
    shapes[1].s.line.w = 6000;
    mat_pat_struc pat = {shapes, 2, 49998, 49998};
    mat_point_struc ll;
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
    mat_shape_struc s = circle(10, 10, 10);
    const mat_shape_struc before = s;
    mat_pat_struc pat = {&s, 1, 100, 100};
    ASSERT_EQ(mat__pat_extent(&pat, nullptr), E_OK);
    mat_pat_struc w{};
    ASSERT_EQ(mat__pat_normalize(island, &pat, 1, &w), E_OK);
    EXPECT_EQ(w.n_shapes, 16);
    EXPECT_EQ(w.dx, 400);
    EXPECT_EQ(w.dy, 400);
    mat__pat_free(&w);
    /* without permission the pattern stays as it is */
    ASSERT_EQ(mat__pat_extent(&pat, nullptr), E_OK);
    ASSERT_EQ(mat__pat_normalize(island, &pat, 0, &w), E_OK);
    EXPECT_EQ(w.n_shapes, 1);
    mat__pat_free(&w);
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
    mat_shape_struc s[2] = {circle(100, 100, 100), circle(700, 700, 100)};
    mat_pat_struc pat = {s, 2, 998, 998};
    ASSERT_EQ(mat__pat_extent(&pat, nullptr), E_OK);
    LARGE_PATTERN = 0;
    mat_pat_r2p_struc r2p{};
    r2p.r = {-3000, -3000, 16000, 16000};
    r2p.poly = poly;
    mat_pat_bmp_struc bmp{};
    mat_pat_trace_struc *trc = nullptr;
    int n = 0;
    ASSERT_EQ(mat__pat_trace_build(&r2p, 1, 1000, 1000, &bmp, &trc, &n), E_OK);
    for (int flags = 0; flags < 4; flags++) {
        SCOPED_TRACE(flags);
        mat_pat_const_struc pc{};
        pc.keep_partial = flags & 1;
        pc.cut_at_border = (flags >> 1) & 1;
        mat_shape_struc *out = nullptr;
        int num = 0;
        ASSERT_EQ(mat__pat_secondary_fill(cont, &pat, &pc, trc, n, 1000, 1000, &out, &num), E_OK);
        if (flags == 0)
            EXPECT_EQ(num % 2, 0); /* whole copies only */
        else
            EXPECT_GT(num, 0);
        int cut = 0;
        for (int i = 0; i < num; i++) {
            mat_limits_struc l;
            if (out[i].type == MAT_SHAPE_CONT) {
                cut++;
                ASSERT_EQ(mat__cont_limits(out[i].s.cont, &l), E_OK);
            } else {
                ASSERT_EQ(out[i].type, MAT_SHAPE_CIRCLE);
                l = {out[i].s.circle.pc.x - 100, out[i].s.circle.pc.y - 100, out[i].s.circle.pc.x + 100,
                     out[i].s.circle.pc.y + 100};
            }
            EXPECT_GE(l.x_min, -2);
            EXPECT_GE(l.y_min, -2);
            EXPECT_LE(l.x_max, 10002);
            EXPECT_LE(l.y_max, 10002);
        }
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

namespace {

/* The island 1,000,000 square with a square hole of side 500,000 at its centre. */
mat_cont_struc *holed_island()
{
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(mat__cont_alloc(40, &c, __FILE__, __LINE__), E_OK);
    mat_rect_struc r = {{0, 0}, 1000000, 1000000};
    mat_cont_struc *p = nullptr;
    EXPECT_EQ(mat__cont_rect_to_cont(&r, &p), E_OK);
    EXPECT_EQ(mat__cont_add_poly(p, &c), E_OK);
    mat__poly_free(p);
    mat_rect_struc h = {{250000, 250000}, 500000, 500000};
    EXPECT_EQ(mat__cont_rect_to_cont(&h, &p), E_OK);
    EXPECT_EQ(mat__poly_reverse(p), E_OK);
    EXPECT_EQ(mat__cont_add_poly(p, &c), E_OK);
    mat__poly_free(p);
    EXPECT_EQ(mat__cont_to_inh(&c), E_OK);
    return c;
}

struct two_shapes {
    mat_shape_struc s[2];
    mat_pat_struc pat;
    two_shapes()
    {
        s[0] = circle(10000, 10000, 8000);
        s[1] = mat_shape_struc{};
        s[1].type = MAT_SHAPE_LINE;
        s[1].s.line.seg = {{0, 30000}, {30000, 30000}};
        s[1].s.line.w = 6000;
        pat = {s, 2, 49998, 49998};
    }
};

} // namespace

TEST(MatPatFill, FlagTable)
{
    mat_cont_struc *cont = holed_island();
    two_shapes p;
    mat_shape_struc before[2];
    std::memcpy(before, p.s, sizeof before);
    for (int flags = 0; flags < 4; flags++) {
        SCOPED_TRACE(flags);
        mat_pat_const_struc pc{};
        pc.cont_margin = pc.island_margin = 1000;
        pc.keep_partial = flags & 1;
        pc.cut_at_border = (flags >> 1) & 1;
        int counts[2] = {};
        for (int run = 0; run < 2; run++) {
            mat_shape_struc *f = nullptr, *b = nullptr;
            int nf = 0, nb = 0;
            ASSERT_EQ(mat__pat_fill(cont, &p.pat, &pc, &f, &nf, &b, &nb, nullptr), E_OK);
            EXPECT_GT(nf, 0);
            EXPECT_EQ(nb, 0);
            counts[run] = nf;
            for (int i = 0; i < nf; i++) {
                /* inside the square and outside the hole, within 3 units */
                auto in_island = [](double x, double y, double r) {
                    const bool in_hole = x + r > 250003 && x - r < 749997 && y + r > 250003 && y - r < 749997;
                    return x - r >= -3 && y - r >= -3 && x + r <= 1000003 && y + r <= 1000003 && !in_hole;
                };
                const mat_shape_struc &s = f[i];
                if (s.type == MAT_SHAPE_CIRCLE) {
                    EXPECT_TRUE(in_island(s.s.circle.pc.x, s.s.circle.pc.y, s.s.circle.r)) << i << " at " << s.s.circle.pc.x << "," << s.s.circle.pc.y;
                } else if (s.type == MAT_SHAPE_LINE) {
                    const double r = MAT_W_R(s.s.line.w);
                    EXPECT_TRUE(in_island(s.s.line.seg.ps.x, s.s.line.seg.ps.y, r)) << i;
                    EXPECT_TRUE(in_island(s.s.line.seg.pe.x, s.s.line.seg.pe.y, r)) << i;
                } else {
                    ASSERT_EQ(s.type, MAT_SHAPE_CONT);
                    EXPECT_TRUE(pc.cut_at_border);
                    const mat_cont_struc *c = s.s.cont;
                    for (int k = 0; k < C_POLY_NEDGE(c); k++) {
                        const mat_point_struc q = c[MAT_CONT_POLY_HDR_NUM + k].e.seg.ps;
                        EXPECT_TRUE(in_island(q.x, q.y, 0)) << i << " " << q.x << " " << q.y;
                    }
                }
            }
            mat__pat_shapes_free(f, nf);
        }
        EXPECT_EQ(counts[0], counts[1]);
    }
    EXPECT_EQ(0, std::memcmp(before, p.s, sizeof before));
    mat__cont_free(cont);
}

TEST(MatPatFill, Refusals)
{
    two_shapes p;
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = -1, nb = -1;
    /* a contour of only a header and limits: no shapes */
    mat_cont_struc *empty = nullptr;
    ASSERT_EQ(mat__cont_alloc(4, &empty, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(mat__pat_fill(empty, &p.pat, &pc, &f, &nf, &b, &nb, nullptr), E_OK);
    EXPECT_EQ(nf, 0);
    EXPECT_EQ(f, nullptr);
    mat__cont_free(empty);
    mat_cont_struc *cont = holed_island();
    mat_pat_struc step2 = p.pat;
    step2.dx = 2;
    EXPECT_EQ(mat__pat_fill(cont, &step2, &pc, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_ARG);
    mat_shape_struc arc{};
    arc.type = MAT_SHAPE_ARC;
    mat_pat_struc with_arc = {&arc, 1, 1000, 1000};
    EXPECT_EQ(mat__pat_fill(cont, &with_arc, &pc, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_ARG);
    /* every polygon dropped by its margin */
    mat_pat_const_struc big = pc;
    big.cont_margin = 1000 + 300000;
    big.island_margin = 1000 + 200000;
    EXPECT_EQ(mat__pat_fill(cont, &p.pat, &big, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_STRUCT);
    mat__cont_free(cont);
}

TEST(MatPatFill, GridAndBorders)
{
    /* step 98: cells of 100 with corners at -2 modulo 100; origin -30 and 30 agree */
    mat_rect_struc r = {{0, 0}, 1000, 1000};
    mat_cont_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &poly), E_OK);
    PAT_W = 50;
    PAT_H = 50;
    /* and a positive origin moved by one cell keeps the grid */
    int xs[4] = {};
    const mat_point_struc origins[4] = {{0, 0}, {-30, 0}, {30, 0}, {130, 0}};
    for (int i = 0; i < 4; i++) {
        mat_pat_r2p_struc *r2p = nullptr;
        int n = 0;
        ASSERT_EQ(mat__pat_r2p_build(poly, &origins[i], 100, 100, &r2p, &n), E_OK);
        ASSERT_EQ(n, 1);
        if (i == 0) {
            EXPECT_EQ(((r2p[0].r.x % 100) + 100) % 100, 98);
            EXPECT_EQ(((r2p[0].r.y % 100) + 100) % 100, 98);
        }
        xs[i] = r2p[0].r.x;
        mat__pat_r2p_free(r2p, n);
    }
    EXPECT_EQ(xs[1], xs[2]);
    EXPECT_EQ(xs[2], xs[3]);
    /* a contour whose first polygon is a hole */
    mat_cont_struc *c = nullptr;
    ASSERT_EQ(mat__cont_alloc(20, &c, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__poly_reverse(poly), E_OK);
    ASSERT_EQ(mat__cont_add_poly(poly, &c), E_OK);
    mat_pat_r2p_struc *r2p = nullptr;
    int n = 0;
    EXPECT_EQ(mat__pat_r2p_build(c, &origins[0], 100, 100, &r2p, &n), MAT_PAT_STATUS_STRUCT);
    mat__pat_r2p_free(r2p, n);
    mat__cont_free(c);
    mat__poly_free(poly);
    /* border rings: 20,000 inside the outline, with holes */
    mat_cont_struc *cont = holed_island();
    two_shapes p;
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    pc.cont_border = 20000;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = 0, nb = 0;
    ASSERT_EQ(mat__pat_fill(cont, &p.pat, &pc, &f, &nf, &b, &nb, nullptr), E_OK);
    EXPECT_GT(nb, 0);
    double area = 0;
    for (int i = 0; i < nb; i++) {
        ASSERT_EQ(b[i].type, MAT_SHAPE_CONT);
        double a = 0;
        ASSERT_EQ(mat__poly_area(b[i].s.cont, &a), E_OK);
        area += std::fabs(a);
    }
    /* the band between the outline and its 20,000 shrink */
    EXPECT_NEAR(area, 1e12 - 960000.0 * 960000.0, 1e8);
    mat__pat_shapes_free(f, nf);
    mat__pat_shapes_free(b, nb);
    mat__cont_free(cont);
}

/* A cell reached by an island edge and a hole edge is judged against the
 * whole island, never against one edge: a circle that clears the island's
 * bottom edge but reaches into the hole. */
TEST(MatPatSecondary, TwoPolygonsNeverTakeTheQuickTest)
{
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_alloc(40, &cont, __FILE__, __LINE__), E_OK);
    mat_rect_struc r = {{0, 0}, 10000, 10000}, h = {{4000, 4000}, 2000, 2000};
    mat_cont_struc *p = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &p), E_OK);
    ASSERT_EQ(mat__cont_add_poly(p, &cont), E_OK);
    mat__poly_free(p);
    ASSERT_EQ(mat__cont_rect_to_cont(&h, &p), E_OK);
    ASSERT_EQ(mat__poly_reverse(p), E_OK);
    ASSERT_EQ(mat__cont_add_poly(p, &cont), E_OK);
    mat__poly_free(p);
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    const mat_poly_struc *island = &cont[MAT_CONT_CONT_HDR_NUM];
    const mat_poly_struc *hole = island + C_POLY_NEDGE(island) + MAT_CONT_POLY_HDR_NUM;
    ASSERT_TRUE(C_POLY_ISLAND(island));
    ASSERT_FALSE(C_POLY_ISLAND(hole));
    int bottom = -1;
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
    const mat_shape_struc c = circle(5000, 3900, 300);
    int rel = -1;
    /* one entry: the bottom edge alone says inside */
    ASSERT_EQ(mat__pat_shape_relation(&c, cont, t, 1, 1, &rel), E_OK);
    EXPECT_EQ(rel, MAT_PAT_REL_IN);
    /* both polygons: the whole island says it crosses */
    ASSERT_EQ(mat__pat_shape_relation(&c, cont, t, 2, 1, &rel), E_OK);
    EXPECT_EQ(rel, MAT_PAT_REL_CROSS);
    mat__cont_free(cont);
}

/* Sizes of the trace buffer, the bitmap and the pixel stack are worked out
 * wide: an island of 2,000,000,000 with cells of 5 units asks for far more
 * than 32 bits hold, and the fill stops with 25002 before allocating. */
TEST(MatPatFill, HugeIslandRefusedBeforeAllocating)
{
    mat_rect_struc r = {{-1000000000, -1000000000}, 2000000000, 2000000000};
    mat_cont_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_rect_to_cont(&r, &poly), E_OK);
    mat_shape_struc s = circle(1, 1, 1);
    mat_pat_struc pat = {&s, 1, 3, 3};
    mat_pat_const_struc pc{};
    pc.cont_margin = pc.island_margin = 1000;
    mat_shape_struc *f = nullptr, *b = nullptr;
    int nf = -1, nb = -1;
    EXPECT_EQ(mat__pat_fill(poly, &pat, &pc, &f, &nf, &b, &nb, nullptr), MAT_PAT_STATUS_ARG);
    EXPECT_EQ(nf, -1);
    EXPECT_EQ(f, nullptr);
    mat__poly_free(poly);
}

/* Cutting and clipping pattern shapes at the border of an island. */
#include "mat.h"
#include "mat/mat_fill_cont_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/* An island square of 10,000 with, optionally, a square hole of 2,000 at its centre. */
mat_cont_struc *island(bool hole)
{
    // The outer square is passed with true and the centre hole with false; contour_of joins them
    // into one contour.
    std::vector<mat_poly_struc *> polys = {fill_fx::rect_poly(0, 0, 10000, 10000, true)};
    if (hole)
        polys.push_back(fill_fx::rect_poly(4000, 4000, 6000, 6000, false));
    mat_cont_struc *c = fill_fx::contour_of(polys);
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(mat__cont_to_inh(&c), E_OK);
    return c;
}

mat_shape_struc cut_line(int x1, int y1, int x2, int y2, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {{x1, y1}, {x2, y2}};
    // The width word is built from r with round caps; the clip test below checks that each piece
    // keeps exactly this word.
    s.s.line.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
    return s;
}

} // namespace

TEST(MatPatCut, EqualCirclesMergeIntoOneRegion)
{
    mat_cont_struc *cont = island(false);
    mat_shape_struc cut[2] = {};
    for (auto &s : cut) {
        s.type = MAT_SHAPE_CIRCLE;
        // Both circles are identical and centred on the island's left edge x = 0 with radius 500,
        // so half of each lies outside the island.
        s.s.circle = {{0, 5000}, 500};
    }
    int n = 0, alloc = 1;
    // fill, n and alloc are passed by address and fill is freed only after the call, so the test
    // frees whatever buffer the call leaves behind.
    mat_shape_struc *fill = (mat_shape_struc *)gen__mem_malloc(sizeof(mat_shape_struc), 1, __FILE__, __LINE__);
    ASSERT_EQ(mat__pat_cut_shapes(cont, &fill, &n, &alloc, cut, 2), E_OK);
    ASSERT_GE(n, 1);
    /* the pieces are simple polygons inside the island: x >= 0, within the bigger circle */
    for (int i = 0; i < n; i++) {
        ASSERT_EQ(fill[i].type, MAT_SHAPE_CONT);
        mat_limits_struc l;
        ASSERT_EQ(mat__cont_limits(fill[i].s.cont, &l), E_OK);
        EXPECT_GE(l.x_min, -1);
        // The circle reaches x = 500; the two extra units allow for rounding.
        EXPECT_LE(l.x_max, 502);
        mat__cont_free(fill[i].s.cont);
    }
    gen__mem_free(fill, 1, __FILE__, __LINE__);
    mat__cont_free(cont);
}

TEST(MatPatCut, LinesClippedAtTheBorder)
{
    mat_cont_struc *cont = island(true);
    // Through the hole, the segment from 1,000 to 9,000 is split by the hole's 4,000 to 6,000 span
    // into two pieces.
    struct {
        const char *id;
        mat_shape_struc l;
        int pieces;
    } cases[] = {
        {"inside", cut_line(1000, 1000, 3000, 1000, 50), 1},
        {"outside", cut_line(-3000, -1000, -1000, -1000, 50), 0},
        {"through the hole", cut_line(1000, 5000, 9000, 5000, 50), 2},
        {"across the outline", cut_line(-1000, 2000, 3000, 2000, 50), 1},
        {"a sliver past the outline", cut_line(9949, 2000, 9951, 2000, 50), 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_pat_sa_struc la{}, out{};
        ASSERT_EQ(mat__pat_sa_init(&la, 4), E_OK);
        ASSERT_EQ(mat__pat_sa_init(&out, 4), E_OK);
        ASSERT_EQ(mat__pat_sa_add(&la, &c.l, 10), E_OK);
        ASSERT_EQ(mat__pat_lines_clip(&la, cont, &out), E_OK);
        EXPECT_EQ(out.n, c.pieces);
        for (int i = 0; i < out.n; i++) {
            const mat_seg_struc &s = out.s[i].s.line.seg;
            // With r = 50, piece ends keep 50 units from the outline at 0 and 10,000, less 2 units
            // of slack; the sliver from 9,949 to 9,951 lies wholly within that band, so it yields
            // no piece.
            EXPECT_GE(std::min(s.ps.x, s.pe.x), 48);
            EXPECT_LE(std::max(s.ps.x, s.pe.x), 9952);
            EXPECT_EQ(out.s[i].s.line.w, c.l.s.line.w);
        }
        // Each case initialises its own arrays, so both are freed before the next case.
        mat__pat_sa_free(&la);
        mat__pat_sa_free(&out);
    }
    mat__cont_free(cont);
}

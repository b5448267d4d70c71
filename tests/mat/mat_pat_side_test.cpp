/* Side of a pattern shape against one contour edge. */
#include "mat.h"

#include <gtest/gtest.h>

namespace {

// Builds a straight contour edge from (xs, ys) to (xe, ye); the record is zeroed first, so fields
// the type does not use stay zero.
mat_cont_struc seg_edge(int xs, int ys, int xe, int ye)
{
    mat_cont_struc e{};
    C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
    e.e.seg.ps = {xs, ys};
    e.e.seg.pe = {xe, ye};
    return e;
}

// A line shape whose width word comes from MAT_W_MAKE with r and the cap style; every case below
// passes r = 10.
mat_shape_struc pat_side_line(int x1, int y1, int x2, int y2, int r, int cap)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {{x1, y1}, {x2, y2}};
    s.s.line.w = MAT_W_MAKE(r, cap);
    return s;
}

mat_shape_struc pat_side_circle(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

mat_shape_struc pat_side_square(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SQUARE;
    s.s.square = {{x, y}, r};
    return s;
}

} // namespace

/* The edge runs up the left side of a clockwise island: the filled side is x > 0. */
TEST(MatPatSide, SegmentEdge)
{
    // A vertical edge on x = 0 from y = 0 to 1000, so each shape is judged by how far its x extent
    // reaches and must also stay within y 0..1000 along it.
    const mat_cont_struc e = seg_edge(0, 0, 0, 1000);
    // Shapes reaching past y = 1000 (the line to 1200, the circle at 980 reaching 1030) expect
    // UNDEF; the lines at x = 12 and 15 show the square cap reaching further sideways than the
    // round cap's 10.
    struct {
        const char *id;
        mat_shape_struc s;
        int rel;
    } cases[] = {
        {"line inside", pat_side_line(100, 300, 100, 700, 10, MAT_CAP_ROUND), MAT_PAT_REL_IN},
        {"line outside", pat_side_line(-100, 300, -100, 700, 10, MAT_CAP_ROUND), MAT_PAT_REL_OUT},
        {"round cap at 12", pat_side_line(12, 300, 12, 700, 10, MAT_CAP_ROUND), MAT_PAT_REL_IN},
        {"square cap at 12", pat_side_line(12, 300, 12, 700, 10, MAT_CAP_SQUARE), MAT_PAT_REL_CROSS},
        {"square cap at 15", pat_side_line(15, 300, 15, 700, 10, MAT_CAP_SQUARE), MAT_PAT_REL_IN},
        {"line across", pat_side_line(-50, 500, 50, 500, 10, MAT_CAP_ROUND), MAT_PAT_REL_CROSS},
        {"line past the end", pat_side_line(100, 500, 100, 1200, 10, MAT_CAP_ROUND), MAT_PAT_REL_UNDEF},
        {"circle inside", pat_side_circle(100, 500, 50), MAT_PAT_REL_IN},
        {"circle outside", pat_side_circle(-100, 500, 50), MAT_PAT_REL_OUT},
        {"circle across", pat_side_circle(20, 500, 50), MAT_PAT_REL_CROSS},
        {"circle near the end", pat_side_circle(100, 980, 50), MAT_PAT_REL_UNDEF},
        {"square inside", pat_side_square(100, 500, 50), MAT_PAT_REL_IN},
        {"square outside", pat_side_square(-100, 500, 50), MAT_PAT_REL_OUT},
        {"square touching", pat_side_square(50, 500, 50), MAT_PAT_REL_CROSS},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Starts at -1, which is no relation, so a call that leaves rel unset fails the
        // comparison.
        int rel = -1;
        ASSERT_EQ(mat__pat_edge_relation(&c.s, &e, &rel), E_OK);
        EXPECT_EQ(rel, c.rel);
    }
    /* a segment shorter than 2 units decides nothing */
    const mat_cont_struc dot = seg_edge(0, 0, 1, 0);
    int rel = -1;
    const mat_shape_struc c = pat_side_circle(100, 500, 50);
    ASSERT_EQ(mat__pat_edge_relation(&c, &dot, &rel), E_OK);
    EXPECT_EQ(rel, MAT_PAT_REL_UNDEF);
    // An arc shape is refused with an argument status, and a LIM edge with a structure status,
    // instead of a relation.
    mat_shape_struc arc{};
    arc.type = MAT_SHAPE_ARC;
    EXPECT_EQ(mat__pat_edge_relation(&arc, &e, &rel), MAT_PAT_STATUS_ARG);
    mat_cont_struc bad{};
    C_SET_TYPE(&bad, MAT_CONT_TYPE_LIM);
    EXPECT_EQ(mat__pat_edge_relation(&c, &bad, &rel), MAT_PAT_STATUS_STRUCT);
}

TEST(MatPatSide, CurveEdge)
{
    // PAT_W and PAT_H are globals the relation reads; the test ends by setting both to 80.
    PAT_W = 100;
    PAT_H = 100;
    /* a clockwise curve of radius 1000 around the origin: outside takes the cw bit (1) */
    mat_cont_struc e{};
    C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
    // Runs clockwise from (-1000, 0) to (1000, 0) about the origin, over the top through (0,
    // 1000), so the shapes sit on the y axis at 800, 1000 and 1200; the long line passes through
    // the origin and so crosses the arc.
    e.e.curve = {{-1000, 0}, {1000, 0}, {0, 0}, MAT_CURVE_CW};
    struct {
        const char *id;
        mat_shape_struc s;
        int rel;
    } cases[] = {
        {"circle outside", pat_side_circle(0, 1200, 50), 1},
        {"circle inside", pat_side_circle(0, 800, 50), 0},
        {"circle across", pat_side_circle(0, 1000, 50), MAT_PAT_REL_CROSS},
        {"line outside", pat_side_line(-100, 1200, 100, 1200, 10, MAT_CAP_ROUND), 1},
        {"line inside", pat_side_line(-100, 500, 100, 500, 10, MAT_CAP_ROUND), 0},
        {"line over the circle", pat_side_line(-1500, 1100, 1500, -1100, 10, MAT_CAP_ROUND), MAT_PAT_REL_CROSS},
        {"square inside", pat_side_square(0, 500, 50), 0},
        {"square across", pat_side_square(0, 1000, 50), MAT_PAT_REL_CROSS},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int rel = -1;
        ASSERT_EQ(mat__pat_edge_relation(&c.s, &e, &rel), E_OK);
        EXPECT_EQ(rel, c.rel);
    }
    /* a curve tighter than the pattern box decides nothing */
    PAT_W = 1000;
    // With PAT_W now 1000, the same circle that was outside at 100 gets UNDEF.
    int rel = -1;
    const mat_shape_struc c = pat_side_circle(0, 1200, 50);
    ASSERT_EQ(mat__pat_edge_relation(&c, &e, &rel), E_OK);
    EXPECT_EQ(rel, MAT_PAT_REL_UNDEF);
    PAT_W = 80;
    PAT_H = 80;
}

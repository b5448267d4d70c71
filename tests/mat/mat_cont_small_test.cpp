/* Small-polygon removal, contour comparison and local contour edits. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mat.h"
#include "mat/mat_fill_cont_fixture.h"
#include "mat/mat_log_capture.h"

using namespace fill_fx;

namespace {

/* Contours made in a test, freed at its end. */
class ContSmall : public ::testing::Test {
protected:
    // Frees every contour handed to keep, in the order kept.
    void TearDown() override
    {
        for (mat_cont_struc *c : conts)
            mat__cont_free(c);
    }
    // Registers c for freeing at teardown and returns it; a test calls it after any call that may
    // replace the block.
    mat_cont_struc *keep(mat_cont_struc *c)
    {
        conts.push_back(c);
        return c;
    }
    // Returns the island/hole form of c, which may be a different block from the one passed in.
    mat_cont_struc *inh(mat_cont_struc *c)
    {
        EXPECT_EQ(mat__cont_to_inh(&c), E_OK);
        return c;
    }
    // Counts the polygon headers that are not islands, scanning every record after the contour
    // header.
    int holes(const mat_cont_struc *c)
    {
        int n = 0;
        for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(c); i++)
            n += C_TYPE(&c[i]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&c[i]);
        return n;
    }
    std::vector<mat_cont_struc *> conts;
};

// A 200000 square island with one rectangular hole given by its corners.
mat_cont_struc *square_with_hole(int x1, int y1, int x2, int y2)
{
    return contour_of({rect_poly(0, 0, 200000, 200000, true), rect_poly(x1, y1, x2, y2, false)});
}

// A 1 × 1000 hole at tol 10 is kept when both sides must be small and removed when one is; by
// area, 30 × 30 = 900 is under 31² = 961 and goes, while 40 × 40 = 1600 stays.
TEST_F(ContSmall, small_holes_go_by_the_size_mode)
{
    struct hole_case {
        const char *id;
        int w, h, tol, mode;
        bool kept;
    };
    const hole_case cases[] = {
        {"thin hole, width and height", 1, 1000, 10, MAT_CONT_SMALL_W_AND_H, true},
        {"thin hole, width or height", 1, 1000, 10, MAT_CONT_SMALL_W_OR_H, false},
        {"area below tol squared", 30, 30, 31, MAT_CONT_SMALL_AREA, false},
        {"area above tol squared", 40, 40, 31, MAT_CONT_SMALL_AREA, true},
    };
    for (const hole_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = inh(square_with_hole(1000, 1000, 1000 + c.w, 1000 + c.h));
        ASSERT_EQ(mat__cont_remove_small_holes(&cont, c.tol, c.mode), E_OK);
        // Kept only after the call, which may replace the block.
        keep(cont);
        EXPECT_EQ(holes(cont), c.kept ? 1 : 0);
        EXPECT_EQ(cont[0].e.hdr.ndel, 0) << "compacted";
    }
}

// Without conversion to island/hole form the call is refused and the failed check appears in the
// log.
TEST_F(ContSmall, small_holes_need_the_island_hole_form)
{
    mat_cont_struc *cont = keep(square_with_hole(1000, 1000, 1001, 2000));
    log_capture cap;
    EXPECT_EQ(mat__cont_remove_small_holes(&cont, 10, MAT_CONT_SMALL_W_OR_H), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(C_HDR_INH(cont)) at "), std::string::npos) << g_log;
}

// With W_OR_H and 10000 both the 5000 island and its 1000 hole are small, leaving an empty contour
// whose nalloc is still the input's record count; the 200000 island and 50000 hole are not, and
// the same block comes back.
TEST_F(ContSmall, small_polygons_are_dropped_islands_and_holes_alike)
{
    mat_cont_struc *cont =
        contour_of({rect_poly(0, 0, 5000, 5000, true), rect_poly(1000, 1000, 2000, 2000, false)});
    const int nrec = C_HDR_NREC(cont);
    ASSERT_EQ(mat__cont_remove_small_polys(&cont, 10000, MAT_CONT_SMALL_W_OR_H), E_OK);
    keep(cont);
    EXPECT_EQ(C_HDR_NREC(cont), 2) << "nothing is left";
    EXPECT_EQ(cont[0].e.hdr.nalloc, nrec);

    mat_cont_struc *big = keep(square_with_hole(50000, 50000, 100000, 100000));
    mat_cont_struc *same = big;
    ASSERT_EQ(mat__cont_remove_small_polys(&same, 10000, MAT_CONT_SMALL_W_OR_H), E_OK);
    EXPECT_EQ(same, big) << "without small polygons the contour comes back";
}

// A copy with one vertex moved by 1 differs at tolerance 0 and matches at 1; flipping the
// direction of the hole's last curve differs even at 1000, and a record type of 7 is refused with
// the failed check in the log.
TEST_F(ContSmall, record_equality_within_a_tolerance)
{
    mat_cont_struc *a = keep(contour_of({rect_poly(0, 0, 100000, 100000, true), circle_poly(50000, 50000, 20000, false)}));
    mat_cont_struc *b = nullptr;
    ASSERT_EQ(mat__cont_dup(a, &b, __FILE__, __LINE__), E_OK);
    keep(b);
    /* one vertex moved by one unit: the segment's end and the next one's start */
    b[2 + 2].e.seg.pe.x += 1;
    b[2 + 3].e.seg.ps.x += 1;
    char eq = 9;
    ASSERT_EQ(mat__cont_equal(a, b, 0, &eq), E_OK);
    EXPECT_EQ(eq, 0);
    ASSERT_EQ(mat__cont_equal(a, b, 1, &eq), E_OK);
    EXPECT_EQ(eq, 1);
    mat_cont_struc *c = nullptr;
    ASSERT_EQ(mat__cont_dup(a, &c, __FILE__, __LINE__), E_OK);
    keep(c);
    // The last record is the hole circle's final edge, a curve.
    const int curve = C_HDR_NREC(c) - 1;
    ASSERT_EQ(C_TYPE(&c[curve]), MAT_CONT_TYPE_CURVE);
    c[curve].e.curve.flags ^= MAT_CURVE_CW;
    ASSERT_EQ(mat__cont_equal(a, c, 1000, &eq), E_OK);
    EXPECT_EQ(eq, 0) << "the other direction";
    C_SET_TYPE(&c[curve], 7);
    log_capture cap;
    EXPECT_EQ(mat__cont_equal(c, a, 0, &eq), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(type != type) at "), std::string::npos) << g_log;
}

// Against the 100000 square, the same square with its left side split in two matches at tol 10 and
// 100; shifted copies match while the shift is within tol, 5 for 10 and 50 for 100, but not 20 or
// 200.
TEST_F(ContSmall, tolerant_equality_falls_back_on_mutual_inclusion)
{
    mat_cont_struc *square = keep(contour_of({rect_poly(0, 0, 100000, 100000, true)}));
    mat_cont_struc *split =
        keep(contour_of({points_poly({{0, 0}, {0, 50000}, {0, 100000}, {100000, 100000}, {100000, 0}}, true)}));
    struct tol_case {
        const char *id;
        int dx, tol;
        char eq;
    } cases[] = {
        {"side split, tol 10", 0, 10, 1},       {"side split, tol 100", 0, 100, 1},
        {"moved by 5, tol 10", 5, 10, 1},       {"moved by 20, tol 10", 20, 10, 0},
        {"moved by 50, tol 100", 50, 100, 1},   {"moved by 200, tol 100", 200, 100, 0},
    };
    for (const tol_case &c : cases) {
        SCOPED_TRACE(c.id);
        // dx = 0 uses the split square; the other cases build a shifted square.
        mat_cont_struc *other = c.dx == 0 ? split : keep(contour_of({rect_poly(c.dx, 0, 100000 + c.dx, 100000, true)}));
        char eq = 9;
        ASSERT_EQ(mat__cont_equal_tol(square, other, c.tol, &eq), E_OK);
        EXPECT_EQ(eq, c.eq);
    }
}

// Moving the hole by (0, 0) reports no change; by 20000 in x it goes from 50000 to 70000; removing
// it leaves no hole; mode 546 is refused.
TEST_F(ContSmall, one_hole_is_moved_or_removed)
{
    mat_cont_struc *cont = square_with_hole(50000, 50000, 100000, 100000);
    // The hole's polygon header follows the contour header, the island's polygon header and its 4
    // edges.
    const int h_ind = MAT_CONT_CONT_HDR_NUM + 4 + MAT_CONT_POLY_HDR_NUM;
    int changed = 9;
    ASSERT_EQ(mat__cont_edit_hole(&cont, &cont[h_ind], h_ind, CONT_OP_MODE_MOVE, 0, 0, 0, &changed), E_OK);
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(mat__cont_edit_hole(&cont, &cont[h_ind], h_ind, CONT_OP_MODE_MOVE, 20000, 0, 0, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(holes(cont), 1);
    int moved = -1;
    // The hole is looked up again, as the move may leave it at another record.
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++)
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&cont[i]))
            moved = i;
    EXPECT_EQ(C_POLY_LIMITS(&cont[moved]).x_min, 70000);
    ASSERT_EQ(mat__cont_edit_hole(&cont, &cont[moved], moved, CONT_OP_MODE_REMOVE, 0, 0, 0, &changed), E_OK);
    keep(cont);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(holes(cont), 0);
    log_capture cap;
    EXPECT_EQ(mat__cont_edit_hole(&cont, &cont[2], 2, 546, 0, 0, 0, &changed), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(mode == CONT_OP_MODE_MOVE || mode == CONT_OP_MODE_RESIZE || mode == CONT_OP_MODE_REMOVE)"),
              std::string::npos)
        << g_log;
}

// Edges first and first + 1 share first's end point, so moving it changes both; edges with no
// shared vertex are refused, and a move across the opposite side gives MAT_CONT_STATUS_REFUSED;
// both refusals leave the contour equal to its copy.
TEST_F(ContSmall, a_vertex_moves_with_both_its_edges_unless_it_crosses)
{
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 100000, 100000, true)});
    keep(cont);
    const int first = MAT_CONT_CONT_HDR_NUM + MAT_CONT_POLY_HDR_NUM;
    const mat_point_struc shared = cont[first].e.seg.pe;
    // The vector slot is passed, so a replaced block is the one freed at teardown.
    ASSERT_EQ(mat__cont_move_vertex(&conts.back(), first + 1, first, shared.x + 1000, shared.y + 2000), E_OK);
    cont = conts.back();
    EXPECT_EQ(cont[first].e.seg.pe.x, shared.x + 1000);
    EXPECT_EQ(cont[first + 1].e.seg.ps.y, shared.y + 2000);

    mat_cont_struc *before = nullptr;
    ASSERT_EQ(mat__cont_dup(cont, &before, __FILE__, __LINE__), E_OK);
    keep(before);
    char eq = 0;
    {
        log_capture cap;
        /* edges 0 and 2 of the rectangle share no vertex */
        EXPECT_EQ(mat__cont_move_vertex(&conts[0], first, first + 2, 1, 1), MAT_CONT_STATUS_ARG);
        EXPECT_NE(g_log.find("(0) at "), std::string::npos) << g_log;
    }
    ASSERT_EQ(mat__cont_equal(conts[0], before, 0, &eq), E_OK);
    EXPECT_TRUE(eq);
    /* the corner (0, 0) pulled across the opposite side makes a bow-tie */
    ASSERT_TRUE(PT_EQ_INT(conts[0][first + 2].e.seg.pe, (mat_point_struc{0, 0})));
    // (0, 0) is the end of edge first + 2 and the start of first + 3; moving it to (150000, 50000)
    // takes it beyond the side at x = 100000.
    EXPECT_EQ(mat__cont_move_vertex(&conts[0], first + 3, first + 2, 150000, 50000), MAT_CONT_STATUS_REFUSED);
    ASSERT_EQ(mat__cont_equal(conts[0], before, 0, &eq), E_OK);
    EXPECT_TRUE(eq) << "a refused edit leaves the contour";
}

// get_edge on record 4, the circle's first edge, gives a clockwise curve about (0, 0) with the
// segment outputs zeroed, and record 2, the polygon header, is refused; split_edge cuts the
// square's last edge at its midpoint into two edges that meet there.
TEST_F(ContSmall, edges_are_read_and_split)
{
    mat_poly_struc *poly = circle_poly(0, 0, 10000, true);
    mat_cont_struc *circle = keep(contour_of({poly}));
    // The outputs start non-zero so the call must write each one.
    int found = 0, type = 0, xs, ys, xe, ye, cxs, cys, cxe, cye, xc = 1, yc = 1, cw = 9;
    ASSERT_EQ(mat__cont_get_edge(circle, 4, &found, &type, &xs, &ys, &xe, &ye, &cxs, &cys, &cxe, &cye, &xc, &yc, &cw),
              E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(type, MAT_SHAPE_CURVE);
    EXPECT_EQ(xc, 0);
    EXPECT_EQ(yc, 0);
    EXPECT_EQ(cw, 1);
    EXPECT_EQ(xs, 0) << "segment outputs zeroed";
    {
        log_capture cap;
        EXPECT_EQ(mat__cont_get_edge(circle, 2, &found, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr),
                  MAT_CONT_STATUS_ARG);
        EXPECT_NE(g_log.find("(0) at "), std::string::npos) << g_log;
    }
    mat_poly_struc *square = rect_poly(0, 0, 1000, 1000, true);
    keep(square);
    mat_cont_struc *split = nullptr;
    // A lone polygon has no contour header, so the last of its 4 edges is at MAT_CONT_POLY_HDR_NUM
    // + 3.
    const int last = MAT_CONT_POLY_HDR_NUM + 3;
    const mat_point_struc a = square[last].e.seg.ps, b = square[last].e.seg.pe;
    ASSERT_EQ(mat__cont_split_edge(square, last, (a.x + b.x) / 2, (a.y + b.y) / 2, &split), E_OK);
    keep(split);
    EXPECT_EQ(C_POLY_NEDGE(split), 5);
    EXPECT_TRUE(PT_EQ_INT(split[last].e.seg.ps, a));
    EXPECT_TRUE(PT_EQ_INT(split[last + 1].e.seg.pe, b));
    EXPECT_TRUE(PT_EQ_INT(split[last].e.seg.pe, split[last + 1].e.seg.ps));
}

// Turning the first edge into a curve and back each report a change; setting a segment to a
// segment again reports none.
TEST_F(ContSmall, an_edge_becomes_a_curve_and_back)
{
    mat_cont_struc *cont = contour_of({rect_poly(0, 0, 100000, 100000, true)});
    keep(cont);
    const int e = MAT_CONT_CONT_HDR_NUM + MAT_CONT_POLY_HDR_NUM;
    const mat_point_struc ps = cont[e].e.seg.ps, pe = cont[e].e.seg.pe;
    /* bulging outwards: the centre on the far side of the edge from the square */
    const int xc = (ps.x + pe.x) / 2 + (ps.x == pe.x ? (ps.x == 0 ? 100000 : -100000) : 0);
    const int yc = (ps.y + pe.y) / 2 + (ps.y == pe.y ? (ps.y == 0 ? 100000 : -100000) : 0);
    int changed = 0;
    // The contour is passed by its slot in conts, so a replaced block stays tracked for teardown.
    ASSERT_EQ(mat__cont_set_edge_type(&conts[0], e, MAT_CONT_TYPE_CURVE, 1, xc, yc, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(C_TYPE(&conts[0][e]), MAT_CONT_TYPE_CURVE);
    ASSERT_EQ(mat__cont_set_edge_type(&conts[0], e, MAT_CONT_TYPE_SEG, 0, 0, 0, &changed), E_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(C_TYPE(&conts[0][e]), MAT_CONT_TYPE_SEG);
    ASSERT_EQ(mat__cont_set_edge_type(&conts[0], e, MAT_CONT_TYPE_SEG, 0, 0, 0, &changed), E_OK);
    EXPECT_EQ(changed, 0);
}

} // namespace

/* Growth of a contour by strokes along its edges, and the plain allocator of
 * an empty contour. */
#include "mat.h"
#include "mat_cont_ops_fixture.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

/* The curve edges of every polygon of the contour. */
std::vector<mat_cont_struc> curves_of(mat_cont_struc *cont)
{
    // Each polygon's edge records follow its MAT_CONT_POLY_HDR_NUM header records; only curve
    // edges are kept, copied by value into the result.
    std::vector<mat_cont_struc> out;
    for (mat_poly_struc *p : mat_check_polys(cont))
        for (int e = 0; e < C_POLY_NEDGE(p); e++)
            if (C_TYPE(&p[MAT_CONT_POLY_HDR_NUM + e]) == MAT_CONT_TYPE_CURVE)
                out.push_back(p[MAT_CONT_POLY_HDR_NUM + e]);
    return out;
}

double radius(const mat_cont_struc &c)
{
    // A round corner's start point lies on its circle, so its distance to the centre is the
    // radius; the coordinates are widened to double before subtracting.
    return std::hypot((double)c.e.curve.ps.x - c.e.curve.pc.x, (double)c.e.curve.ps.y - c.e.curve.pc.y);
}

TEST(MatContStrokes, WidthsOutsideTheRangeLeaveTheContour)
{
    // ok is the flag each row expects the grow call to report; in every row the polygon must come
    // back as it went in.
    struct row {
        const char *id;
        int isl, hole;
        unsigned char ok;
    } rows[] = {
        {"widths 0 and 0: done, not even normalised", 0, 0, 1},
        {"a negative hole width", 5, -1, 0},
        {"a negative island width", -5, 1, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.id);
        mat_cont_struc *poly = isl(0, 0, 100, 100), *before = poly;
        // ok starts at 7, a value no row expects, so each row proves the call wrote the flag.
        unsigned char ok = 7;
        ASSERT_EQ(mat__cont_grow_by_strokes(&poly, r.isl, r.hole, &ok), E_OK);
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(poly, before);
        EXPECT_TRUE(C_LEGAL_POLY(poly)) << "still the stand-alone polygon";
        EXPECT_EQ(box_of(poly).x_max, 100);
        mat__cont_free(poly);
    }
}

/* Board units are small: a square of side 100 units is below what the contour
 * engine keeps, so the cases run on the shapes scaled by 1000. */
constexpr int K = 1000;

TEST(MatContStrokes, SquareGrowsWithRoundCorners)
{
    // A single island with no hole, so only the island width acts on it.
    mat_cont_struc *cont = isl(0, 0, 100 * K, 100 * K);
    unsigned char ok = 0;
    // Island width 10K pushes every side out by 10K, so the box 0..100K becomes -10K..110K; the
    // hole width 3K has no hole to act on.
    ASSERT_EQ(mat__cont_grow_by_strokes(&cont, 10 * K, 3 * K, &ok), E_OK);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(mat_valid_contour(cont));
    mat_limits_struc b = box_of(cont);
    EXPECT_EQ(b.x_min, -10 * K);
    EXPECT_EQ(b.y_min, -10 * K);
    EXPECT_EQ(b.x_max, 110 * K);
    EXPECT_EQ(b.y_max, 110 * K);
    EXPECT_EQ(mat_check_polys(cont).size(), 1u);
    std::vector<mat_cont_struc> corners = curves_of(cont);
    ASSERT_GE(corners.size(), 4u) << "a corner may come in two pieces";
    for (const mat_cont_struc &c : corners)
        EXPECT_NEAR(radius(c), 10 * K, 1);
    // Worked area: the 120K square loses, at each of its four corners, a 10K by 10K square less a
    // quarter circle of radius 10K, so the loss is (4 - pi) * 100 in units of K squared.
    EXPECT_NEAR(area_of(cont), (120.0 * 120.0 - (4 - std::numbers::pi) * 100) * K * K, 1e-4 * K * K);
    mat__cont_free(cont);
}

TEST(MatContStrokes, RingGrowsOutAndItsHoleShrinks)
{
    mat_cont_struc *cont = fx_cont({isl(0, 0, 1000 * K, 1000 * K), hole(300 * K, 300 * K, 700 * K, 700 * K)});
    unsigned char ok = 0;
    // The island grows out by 10K while the hole wall moves in by 4K, so the hole box 300K..700K
    // becomes 304K..696K, a side of 392K.
    ASSERT_EQ(mat__cont_grow_by_strokes(&cont, 10 * K, 4 * K, &ok), E_OK);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(mat_valid_contour(cont));
    std::vector<mat_poly_struc *> polys = mat_check_polys(cont);
    ASSERT_EQ(polys.size(), 2u);
    // The order of the two polygons after growing is not relied on, so the hole is picked by its
    // flag.
    const mat_poly_struc *h = C_POLY_ISLAND(polys[0]) ? polys[1] : polys[0];
    ASSERT_FALSE(C_POLY_ISLAND(h));
    mat_limits_struc hb = C_POLY_LIMITS(h), b = box_of(cont);
    EXPECT_EQ(b.x_min, -10 * K);
    EXPECT_EQ(b.x_max, 1010 * K);
    EXPECT_EQ(hb.x_min, 304 * K);
    EXPECT_EQ(hb.y_max, 696 * K);
    double outer = 1020.0 * 1020.0 - (4 - std::numbers::pi) * 100;
    double inner = 392.0 * 392.0; /* the hole's corners stay square */
    EXPECT_NEAR(area_of(cont), (outer - inner) * K * K, 1e-4 * K * K);
    mat__cont_free(cont);
}

TEST(MatContStrokes, PlainAllocationIsZeroed)
{
    mat_cont_struc *c = NULL;
    // Six records are allocated, but only the two header records count as used.
    ASSERT_EQ(mat__cont_alloc_plain(6, &c), E_OK);
    ASSERT_TRUE(C_LEGAL_CONT(c));
    EXPECT_EQ(C_HDR_NREC(c), 2);
    EXPECT_EQ(c[0].e.hdr.nalloc, 6);
    EXPECT_EQ(C_HDR_HIND(c), NO_HOLE_IND);
    EXPECT_FALSE(C_HDR_INH(c));
    EXPECT_EQ(c[0].e.hdr.ndel, 0);
    EXPECT_EQ(c[1].e.lim.xff, 0);
    EXPECT_EQ(c[1].e.lim.yff, 0);
    // The limits start as an inverted box, x_min at MAXINT and y_max at -MAXINT, so the first box
    // merged in replaces them.
    EXPECT_EQ(C_HDR_LIMITS(c).x_min, MAXINT);
    EXPECT_EQ(C_HDR_LIMITS(c).y_max, -MAXINT);
    // Every record past the header, up to nalloc, must read as zero in every word.
    for (int r = 2; r < 6; r++)
        for (int w : c[r].e.w)
            EXPECT_EQ(w, 0);
    mat__cont_free(c);

    // Argument failures are logged, and the captured log holds the text of the failed condition.
    log_capture cap;
    // One record is fewer than the two header records any contour needs.
    EXPECT_EQ(mat__cont_alloc_plain(1, &c), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(nalloc >=2) at "), std::string::npos);
    EXPECT_EQ(mat__cont_alloc_plain(4, NULL), MAT_CONT_STATUS_ARG);
    EXPECT_NE(g_log.find("(L_PTR(contour_p)) at "), std::string::npos);
}

} // namespace

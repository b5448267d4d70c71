/* Tests of the merge of two polygons by splicing: one edge crossed twice,
 * two consecutive edges crossed once each, and the cases that give up. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"

#include <cstring>
#include <vector>

namespace
{

// The test goes on with whatever pointer the call leaves; a failed build is recorded by the EXPECT
// rather than stopping the test.
mat_poly_struc *cop_splice_box(int x1, int y1, int x2, int y2)
{
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__cont_box_to_poly(x1, y1, x2, y2, &p), E_OK);
    return p;
}

/* A contour holding the box. */
mat_cont_struc *cop_splice_box_cont(int x1, int y1, int x2, int y2)
{
    mat_poly_struc *p = cop_splice_box(x1, y1, x2, y2);
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(mat__cont_poly_to_cont(p, 0, &c), E_OK);
    // The polygon is freed as soon as it is converted, so the contour returned has to stay usable
    // without it.
    mat__cont_free(p);
    return c;
}

// Returns a raw byte copy of all C_HDR_NREC(c) records, padding included, so a later comparison
// can prove a merge wrote nothing into its inputs.
std::vector<unsigned char> cop_splice_bytes(const mat_cont_struc *c)
{
    const unsigned char *b = reinterpret_cast<const unsigned char *>(c);
    return std::vector<unsigned char>(b, b + sizeof(mat_cont_struc) * C_HDR_NREC(c));
}

// The routine's returned status is E_OK both when it splices and when it gives up; the give-up is
// reported only through the ok flag, and res is then set to null.
TEST(mat_cop_splice, merges)
{
    // Both merge routines share this signature, so a single table can drive single and pair
    // through the same loop.
    typedef int (*merge_rtn)(mat_cont_struc *, const mat_cont_struc *, mat_cont_struc **, unsigned char,
                             unsigned char *);
    const merge_rtn single = mat__cop_poly_merge_single, pair = mat__cop_poly_merge_pair;
    // In each case p2 holds the second box's corners and keep is passed through as the fifth
    // argument. The areas follow from the first box being 1000 by 1000: the 400..600 by 800..1200
    // rectangle overlaps it in a 200 by 200 square, so union adds 40000 and keep 0 removes 40000;
    // the -200..200 by 800..1200 corner box has area 160000 and overlaps 40000, so union gives
    // 1000000 + 160000 - 40000.
    struct tcase {
        const char *id;
        merge_rtn merge;
        int p2[4];
        unsigned char keep;
        int ok;
        double area;
    } cases[] = {
        {"disjoint squares: single", single, {2000, 0, 3000, 1000}, 1, 0, 0},
        {"disjoint squares: pair", pair, {2000, 0, 3000, 1000}, 0, 0, 0},
        {"thin rectangle across a side: union", single, {400, 800, 600, 1200}, 1, 1, 1000000 + 200 * 200},
        {"thin rectangle across a side, reversed: notch", single, {400, 800, 600, 1200}, 0, 1, 1000000 - 200 * 200},
        /* the outline of a box runs bottom, left, top, right side */
        {"covered corner: single gives up", single, {-200, 800, 200, 1200}, 1, 0, 0},
        {"covered corner: pair splices", pair, {-200, 800, 200, 1200}, 1, 1, 1000000 + 400 * 400 - 200 * 200},
        {"covered corner, reversed: corner cut off", pair, {-200, 800, 200, 1200}, 0, 1, 1000000 - 200 * 200},
        {"corner whose second side comes first: pair gives up", pair, {800, -200, 1200, 200}, 1, 0, 0},
        {"rectangle across two opposite sides: single gives up", single, {400, -200, 600, 1200}, 1, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *c1 = cop_splice_box_cont(0, 0, 1000, 1000);
        mat_cont_struc *c2 = cop_splice_box_cont(c.p2[0], c.p2[1], c.p2[2], c.p2[3]);
        const std::vector<unsigned char> c1_before = cop_splice_bytes(c1), c2_before = cop_splice_bytes(c2);
        // res starts as a non-null sentinel and ok as 9, so the checks below prove the routine
        // writes both outputs in every case, including null on give-up.
        mat_cont_struc *res = reinterpret_cast<mat_cont_struc *>(0x1);
        unsigned char ok = 9;
        ASSERT_EQ(c.merge(c1, c2, &res, c.keep, &ok), E_OK);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            ASSERT_NE(res, nullptr);
            EXPECT_TRUE(mat_valid_contour(res));
            double area = 0;
            ASSERT_EQ(mat__cont_area(res, &area), E_OK);
            // The area may differ from the expected one by up to 1.0.
            EXPECT_NEAR(area, c.area, 1.0);
            mat__cont_free(res);
        } else {
            EXPECT_EQ(res, nullptr);
        }
        // Both inputs must be byte-for-byte unchanged whether the merge succeeded or gave up.
        EXPECT_EQ(cop_splice_bytes(c1), c1_before);
        EXPECT_EQ(cop_splice_bytes(c2), c2_before);
        mat__cont_free(c1);
        mat__cont_free(c2);
    }
}

} // namespace

/* Tests of the shared check of a valid contour over tricky inputs, and its
 * refusals. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_poly_fixture.h"

namespace
{

/* Clockwise and counter-clockwise squares. */
mat_poly_struc *island_sq(int x0, int y0, int x1, int y1)
{
    // Corners are visited up the left side, along the top and down the right. For x0 < x1 and y0 <
    // y1 with y growing upward that is clockwise, and the tests use it as an island.
    return fx_poly(fx_segs({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}));
}
mat_poly_struc *hole_sq(int x0, int y0, int x1, int y1)
{
    // The same four corners in the reverse order, which is counter-clockwise; the tests use it as
    // a hole.
    return fx_poly(fx_segs({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
}

mat_poly_struc *circle(int cx, int cy, int r, bool island)
{
    // Start and end are the same point (cx - r, cy) about the centre (cx, cy), so this single
    // curve is a full circle of radius r.
    mat_poly_struc *p = fx_poly({fx_curve(cx - r, cy, cx, cy, true)});
    // A hole is the island circle turned round. The null check lets a failed build reach the
    // caller's ASSERT_NE instead of being reversed.
    if (p && !island)
        mat__poly_reverse(p);
    return p;
}

} // namespace

TEST(mat_contour_check, tricky_valid_contours_pass)
{
    // Each case builds its contour through make only inside the loop, so every case gets a fresh
    // one to check and free. The "near 2,000,000,000" case nests an island, a hole and an island.
    // Its outer square spans 4,000,000,000 units, more than a 32-bit int holds, and only 990 units
    // separate the hole from the inner island.
    const struct {
        const char *id;
        std::function<mat_cont_struc *()> make;
    } cases[] = {
        {"collinear edges", [] { return fx_poly(fx_segs({{0, 0}, {0, 500}, {0, 1000}, {500, 1000}, {1000, 1000},
                                                      {1000, 0}})); }},
        {"repeated vertex", [] { return fx_poly(fx_segs({{0, 0}, {0, 1000}, {0, 1000}, {1000, 1000}, {1000, 0}})); }},
        {"zero-length segment in a hole",
         [] { return fx_cont({island_sq(0, 0, 1000, 1000),
                              fx_poly(fx_segs({{100, 100}, {900, 100}, {900, 100}, {900, 900}, {100, 900}}))}); }},
        {"one 360-degree curve", [] { return circle(0, 0, 1000, true); }},
        {"a ring of two circles", [] { return fx_cont({circle(0, 0, 1000, true), circle(0, 0, 500, false)}); }},
        {"two half circles", [] { return fx_poly({fx_curve(-1000, 0, 0, 0, true), fx_curve(1000, 0, 0, 0, true)}); }},
        {"3 x 3 square", [] { return island_sq(0, 0, 3, 3); }},
        {"near 2,000,000,000",
         [] { return fx_cont({island_sq(-2000000000, -2000000000, 2000000000, 2000000000),
                              hole_sq(-1000000000, -1000000000, 1999999990, 1999999990),
                              island_sq(0, 0, 1999999000, 1999999000)}); }},
        {"two islands apart", [] { return fx_cont({island_sq(0, 0, 100, 100), island_sq(200, 0, 300, 100)}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = c.make();
        // ASSERT_NE returns from the whole test, so a null contour also stops every case after it.
        ASSERT_NE(cont, nullptr);
        // mat_valid_contour yields a testing::AssertionResult, so a failure prints the checker's
        // own reason.
        EXPECT_TRUE(mat_valid_contour(cont));
        mat__cont_free(cont);
    }
}

TEST(mat_contour_check, faulty_contours_are_refused_with_the_reason)
{
    const struct {
        const char *id;
        std::function<mat_cont_struc *()> make;
        const char *reason;
    } cases[] = {
        {"figure-eight", [] { return fx_poly(fx_segs({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}})); }, "crosses itself"},
        {"overlapping islands", [] { return fx_cont({island_sq(0, 0, 100, 100), island_sq(50, 50, 150, 150)}); },
         "meet"},
        {"hole touching its island",
         [] { return fx_cont({island_sq(0, 0, 1000, 1000), hole_sq(0, 100, 500, 500)}); }, "meet"},
        {"hole outside every island",
         [] { return fx_cont({island_sq(0, 0, 100, 100), hole_sq(200, 0, 300, 100)}); }, "lies in no island"},
        {"hole running clockwise",
         [] {
             mat_poly_struc *h = island_sq(100, 100, 200, 200);
             // Clearing MAT_POLY_ISLAND marks the clockwise square as a hole, so its direction
             // contradicts its flag.
             h[0].e.poly.flags &= ~MAT_POLY_ISLAND;
             return fx_cont({island_sq(0, 0, 1000, 1000), h});
         },
         "runs against its flag"},
        {"open polygon",
         [] {
             mat_poly_struc *p = island_sq(0, 0, 100, 100);
             // Index 0 is the polygon header and the edges follow the MAT_CONT_POLY_HDR_NUM header
             // records, so this is the fourth edge, (100, 0) to (0, 0). Its end moves to (1, 0),
             // so it no longer meets the first edge's start.
             p[MAT_CONT_POLY_HDR_NUM + 3].e.seg.pe.x = 1;
             return p;
         },
         "the next starts elsewhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = c.make();
        ASSERT_NE(cont, nullptr);
        testing::AssertionResult r = mat_valid_contour(cont);
        EXPECT_FALSE(r);
        // The reason only has to appear somewhere in the message. The streamed message shows the
        // whole text when it does not.
        EXPECT_NE(std::string(r.message()).find(c.reason), std::string::npos) << r.message();
        mat__cont_free(cont);
    }
}

/* Tests of the merge of modified polygons into one contour: disjoint,
 * nested and crossing polygons, and the inputs it refuses. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

/* Shrinks leave the offset engine's tolerances set: put the defaults back. */
struct mat_cont_merge_mod : testing::Test {
    // Runs after each test of the fixture, even one that stopped on a failed ASSERT.
    void TearDown() override { mat__vec_tol_reset(); }
};

mat_poly_struc *cont_merge_mod_poly_of(std::vector<mat_point_struc> pts)
{
    // Closes the outline by repeating its first corner.
    pts.push_back(pts[0]);
    mat_poly_struc *p = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &p), E_OK);
    return p;
}

mat_poly_struc *cont_merge_mod_square(int x, int y, int s)
{
    // The corners run (x,y), (x,y+s), (x+s,y+s), (x+s,y).
    return cont_merge_mod_poly_of({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}});
}

/* The islands ('i') and holes ('h') of a contour in record order. */
std::string kinds(mat_cont_struc *c)
{
    // Gets one character per polygon.
    std::string k;
    for (mat_poly_struc *p : mat_check_polys(c))
        k += C_POLY_ISLAND(p) ? 'i' : 'h';
    return k;
}

std::vector<unsigned char> cont_merge_mod_bytes(const mat_poly_struc *p)
{
    const unsigned char *b = reinterpret_cast<const unsigned char *>(p);
    // Takes a raw snapshot of the whole polygon record: the header plus one record per edge, each
    // of sizeof(mat_cont_struc) bytes.
    return std::vector<unsigned char>(b, b + sizeof(mat_cont_struc) * (C_POLY_NEDGE(p) + MAT_CONT_POLY_HDR_NUM));
}

TEST_F(mat_cont_merge_mod, merges)
{
    struct tcase {
        const char *id;
        std::vector<mat_poly_struc *> polys;
        std::string kinds;
        double area;
    } cases[] = {
        {"one polygon: a duplicate", {cont_merge_mod_square(0, 0, 1000)}, "i", 1e6},
        {"two disjoint squares: two islands", {cont_merge_mod_square(0, 0, 1000), cont_merge_mod_square(2000, 0, 1000)}, "ii", 2e6},
        {"three nested squares: island, hole, island",
         {cont_merge_mod_square(0, 0, 10000), cont_merge_mod_square(2000, 2000, 6000), cont_merge_mod_square(4000, 4000, 2000)}, "ihi",
         100e6 - 36e6 + 4e6},
        {"nested given inside out", {cont_merge_mod_square(4000, 4000, 2000), cont_merge_mod_square(2000, 2000, 6000), cont_merge_mod_square(0, 0, 10000)}, "ihi",
         100e6 - 36e6 + 4e6},
        {"two overlapping squares united", {cont_merge_mod_square(0, 0, 1000), cont_merge_mod_square(500, 0, 1000)}, "i", 1.5e6},
        /* the square crosses the L's inner corner and lies in its box: shrunk by 1016 first */
        {"crossing a larger polygon whose box holds it",
         {cont_merge_mod_poly_of({{0, 0}, {0, 10000}, {5000, 10000}, {5000, 5000}, {10000, 5000}, {10000, 0}}),
          cont_merge_mod_square(3000, 3000, 4000)},
         "i", 75e6 + 984.0 * 984.0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::vector<unsigned char>> before;
        // The inputs are snapshotted before the merge so that any change to them can be caught
        // afterwards.
        for (mat_poly_struc *p : c.polys)
            before.push_back(cont_merge_mod_bytes(p));
        mat_cont_struc *res = nullptr;
        ASSERT_EQ(mat__cont_merge_modified(c.polys.data(), (int)c.polys.size(), &res), E_OK);
        ASSERT_NE(res, nullptr);
        EXPECT_TRUE(mat_valid_contour(res));
        EXPECT_EQ(kinds(res), c.kinds);
        double area = 0;
        ASSERT_EQ(mat__cont_area(res, &area), E_OK);
        // Nested case: 100e6 - 36e6 + 4e6 = 68e6. The 1e3 margin allows for rounding in the offset
        // and union.
        EXPECT_NEAR(area, c.area, 1e3);
        for (size_t i = 0; i < c.polys.size(); i++) {
            // The merge must leave every input unchanged byte for byte and return a new record,
            // not one of them.
            EXPECT_EQ(cont_merge_mod_bytes(c.polys[i]), before[i]) << i;
            EXPECT_NE(res, c.polys[i]);
            mat__cont_free(c.polys[i]);
        }
        mat__cont_free(res);
    }
}

TEST_F(mat_cont_merge_mod, refused_and_empty)
{
    mat_cont_struc *res = reinterpret_cast<mat_cont_struc *>(0x1);
    // An empty list returns E_OK without writing res, so the sentinel survives.
    ASSERT_EQ(mat__cont_merge_modified(nullptr, 0, &res), E_OK);
    EXPECT_EQ(res, reinterpret_cast<mat_cont_struc *>(0x1));
    mat_poly_struc *hole = cont_merge_mod_square(0, 0, 1000), *isl = cont_merge_mod_square(2000, 0, 1000);
    // Reversing the square turns it into a hole, and a list holding a hole is refused.
    ASSERT_EQ(mat__poly_reverse(hole), E_OK);
    std::vector<mat_poly_struc *> polys = {isl, hole};
    log_capture cap;
    EXPECT_EQ(mat__cont_merge_modified(polys.data(), 2, &res), 19001);
    EXPECT_NE(g_log.find("C_POLY_ISLAND(poly)"), std::string::npos) << g_log;
    // On refusal res is not written either.
    EXPECT_EQ(res, reinterpret_cast<mat_cont_struc *>(0x1));
    mat__cont_free(hole);
    mat__cont_free(isl);
}

} // namespace

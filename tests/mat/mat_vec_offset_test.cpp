/* Tests of the offset engine: runs, corner joins, loops and the retrying entries. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_contour_check.h"
#include "mat_poly_fixture.h"

#include <cmath>
#include <string>

namespace {

mat_poly_struc *square(int x0, int y0, int s)
{
    /* clockwise: an island */
    return fx_poly(fx_segs({{x0, y0}, {x0, y0 + s}, {x0 + s, y0 + s}, {x0 + s, y0}}));
}

void dump(const mat_cont_struc *c)
{
    if (!c) {
        printf("NULL\n");
        return;
    }
    mat__vec_print(c);
}

TEST(mat_vec_offset, square_grown_mitred)
{
    mat_poly_struc *sq = square(0, 0, 1000);
    ASSERT_NE(sq, nullptr);
    mat_cont_struc *res = nullptr;
    ASSERT_EQ(mat__vec_offset_island_ext(sq, 1000, 1.0, &res), E_OK);
    dump(res);
    ASSERT_NE(res, nullptr);
    mat_limits_struc l;
    ASSERT_EQ(mat__cont_limits(res, &l), E_OK);
    EXPECT_EQ(l.x_min, -1000);
    EXPECT_EQ(l.y_min, -1000);
    EXPECT_EQ(l.x_max, 2000);
    EXPECT_EQ(l.y_max, 2000);
    mat__cont_free(res);
    mat__poly_free(sq);
}

} // namespace

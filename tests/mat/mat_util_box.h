/* The box check of a result contour for the tests of the sweeps and the
 * connect operation. */
#ifndef JOX_TESTS_MAT_UTIL_BOX_H
#define JOX_TESTS_MAT_UTIL_BOX_H

#include "mat.h"

#include <gtest/gtest.h>

/* The contour's limits within tol of the box. */
inline void ut_expect_box(const mat_cont_struc *c, int x0, int y0, int x1, int y1, int tol)
{
    mat_limits_struc l = {0, 0, 0, 0};
    ASSERT_EQ(mat__cont_limits(c, &l), E_OK);
    EXPECT_NEAR(l.x_min, x0, tol);
    EXPECT_NEAR(l.y_min, y0, tol);
    EXPECT_NEAR(l.x_max, x1, tol);
    EXPECT_NEAR(l.y_max, y1, tol);
}

#endif

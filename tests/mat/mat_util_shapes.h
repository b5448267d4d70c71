/* Segment and line shapes for the tests of the sweeps and the connect
 * operation, and the box check of a result contour. */
#ifndef JOX_TESTS_MAT_UTIL_SHAPES_H
#define JOX_TESTS_MAT_UTIL_SHAPES_H

#include "mat.h"

#include <gtest/gtest.h>

inline mat_shape_struc ut_seg(int x0, int y0, int x1, int y1)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x0, y0}, {x1, y1}};
    return s;
}

/* A round-capped line of half width r. */
inline mat_shape_struc ut_line(int x0, int y0, int x1, int y1, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line = {{{x0, y0}, {x1, y1}}, MAT_W_MAKE(r, MAT_CAP_ROUND)};
    return s;
}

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

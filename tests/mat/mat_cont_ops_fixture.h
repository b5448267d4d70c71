/* Rectangles, boxes and areas for the tests of the contour operations. */
#ifndef JOX_TESTS_MAT_CONT_OPS_FIXTURE_H
#define JOX_TESTS_MAT_CONT_OPS_FIXTURE_H

#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

/* Clockwise (island) and counter-clockwise (hole) rectangles. */
inline mat_poly_struc *isl(int x0, int y0, int x1, int y1)
{
    return fx_poly(fx_segs({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}));
}
inline mat_poly_struc *hole(int x0, int y0, int x1, int y1)
{
    return fx_poly(fx_segs({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
}
inline mat_limits_struc box_of(const mat_cont_struc *c)
{
    mat_limits_struc l = {0, 0, 0, 0};
    EXPECT_EQ(mat__cont_limits(c, &l), E_OK);
    return l;
}
inline double area_of(const mat_cont_struc *c)
{
    double a = 0;
    EXPECT_EQ(mat__cont_area(c, &a), E_OK);
    return a;
}

/* A contour of an island followed by its holes, in island/hole form with a
 * hole index. */
inline mat_cont_struc *fx_indexed(const std::vector<mat_poly_struc *> &polys)
{
    mat_cont_struc *c = fx_cont(polys);
    c[0].e.hdr.is_inh |= MAT_HDR_INH;
    c[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = MAT_CONT_POLY_NULL;
    const gen_2d_param_struc p = {200, 200, 1000, 200};
    int id = -1;
    EXPECT_EQ(gen__2d_create(NULL, 0, &p, &id), E_OK);
    EXPECT_EQ(mat__cont_build_hole_index(c, id), E_OK);
    return c;
}

#endif

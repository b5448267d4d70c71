/* Shapes and a self-freeing shape array for the tests of the shape utilities. */
#ifndef JOX_TESTS_MAT_UTIL_FIXTURE_H
#define JOX_TESTS_MAT_UTIL_FIXTURE_H

#include "mat.h"

#include <gtest/gtest.h>

#include <initializer_list>

/* Every builder below zero-initialises the whole shape, sets the type tag and fills only the
   matching union member. */
inline mat_shape_struc ut_point(int x, int y)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_POINT;
    s.s.point = {x, y};
    return s;
}

inline mat_shape_struc ut_seg(int x1, int y1, int x2, int y2)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{x1, y1}, {x2, y2}};
    return s;
}

/* w is stored as given; callers pack the half width and cap themselves, for example with
   MAT_W_MAKE. */
inline mat_shape_struc ut_line(int x1, int y1, int x2, int y2, int w)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_LINE;
    s.s.line = {{{x1, y1}, {x2, y2}}, w};
    return s;
}

/* cw sets the MAT_CURVE_CW flag; otherwise the flags are 0. */
inline mat_shape_struc ut_curve(int xs, int ys, int xe, int ye, int xc, int yc, bool cw)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CURVE;
    s.s.curve = {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
    return s;
}

/* A counter-clockwise arc. */
inline mat_shape_struc ut_arc(int xs, int ys, int xe, int ye, int xc, int yc, int w)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_ARC;
    s.s.arc = {{{xs, ys}, {xe, ye}, {xc, yc}, 0u}, w};
    return s;
}

inline mat_shape_struc ut_rect(int x, int y, int w, int h)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    return s;
}

inline mat_shape_struc ut_circle(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

inline mat_shape_struc ut_square(int x, int y, int r)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SQUARE;
    s.s.square = {{x, y}, r};
    return s;
}

/* A shape array holding the given shapes, freed with the object. */
struct ut_arr {
    /* Zero-initialised so that it has a defined state before init runs in the constructor. */
    mat_util_darray_struc a{};
    explicit ut_arr(std::initializer_list<mat_shape_struc> shapes)
    {
        /* EXPECT rather than ASSERT, so a failed init or add is recorded and construction carries
           on. */
        EXPECT_EQ(mat__util_darray_init(&a, 4), E_OK);
        for (const mat_shape_struc &s : shapes)
            EXPECT_EQ(mat__util_darray_add(&a, &s, MAT_UTIL_DARRAY_STEP), E_OK);
    }
    /* Copying is deleted because the destructor frees a; two copies would free the same array
       twice. */
    ut_arr(const ut_arr &) = delete;
    ut_arr &operator=(const ut_arr &) = delete;
    ~ut_arr() { mat__util_darray_free(&a); }
};

#endif

/* Shapes of the rasteriser and fast-contourization tests. */
#ifndef JOX_TESTS_MAT_RASTER_FIXTURE_H
#define JOX_TESTS_MAT_RASTER_FIXTURE_H

#include "mat.h"

/* The rect of lower-left corner (x, y), w wide and h high. */
inline mat_shape_struc raster_rect(int x, int y, int w, int h)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    return s;
}

inline mat_shape_struc raster_circle(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

#endif

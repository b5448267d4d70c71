/* Small dshape fixtures of the contour graph tests. */
#ifndef JOX_TESTS_MAT_DCONT_FIXTURE_H
#define JOX_TESTS_MAT_DCONT_FIXTURE_H

#include "mat.h"

#include <vector>

inline mat_dshape_struc dseg(double x1, double y1, double x2, double y2)
{
    mat_dshape_struc d{};
    d.type = MAT_SHAPE_SEG;
    d.s.seg = {{x1, y1}, {x2, y2}};
    return d;
}

/* A counter-clockwise run 100 by 100 (a hole) and a run 0.4 high beside it. */
inline std::vector<mat_dshape_struc> hole_and_flat_run()
{
    return {dseg(0, 0, 100, 0),     dseg(100, 0, 100, 100),  dseg(100, 100, 0, 100), dseg(0, 100, 0, 0),
            dseg(200, 0, 200, 0.4), dseg(200, 0.4, 210, 0.4), dseg(210, 0.4, 210, 0), dseg(210, 0, 200, 0)};
}

#endif

/* mat_sliver_p.h
 *     The sliver finder's constants and the inner routines that its source
 *     files share (mat_sliver.cpp, mat_sliver_perim.cpp). */
#ifndef JOX_MAT_SLIVER_P_H
#define JOX_MAT_SLIVER_P_H

#include "mat.h"

#include <cmath>
#include <cstring>

#define SLIVER_ARG MAT_SLIVER_STATUS_ARG
#define SLIVER_ALLOC MAT_SLIVER_STATUS_ALLOC

namespace mat_sliver_in {

const int SLIVER_GROW_EXTRA = 1016;  /* added to grow and to the shrink of the closing */
const int SLIVER_WINDOW_EXTRA = 5040; /* added to the window's half side */
const int SLIVER_GAP_BOUND = 2032;   /* bound of the gap island to bridge distance */
const int SLIVER_STUB = 20;          /* length of an end stub */
const double SLIVER_TOUCH = 9.999999;
const double SLIVER_LINE_EXT = 10160000.0;
const double SLIVER_PAR_TIGHT = 0.005;
const double SLIVER_PAR_LOOSE = 0.1745329251994329; /* 10 degrees */
const double SLIVER_TWO_PI = 6.283185307179586;
const double SLIVER_PI = 3.141592653589793;

/* Sets up an intersection buffer of 4 points on first use. */
int ip_ready(mat_ip_struc *ip);

/* The touch code of a bridge against an edge given as a segment or curve shape. */
int touch_shape(const mat_shape_struc *edge, const mat_shape_struc *bridge, mat_point_struc *point_p, int *code_p);

inline double dpt_dist(double x1, double y1, double x2, double y2)
{
    return std::hypot(x1 - x2, y1 - y2);
}

inline mat_shape_struc seg_shape(const mat_point_struc &a, const mat_point_struc &b)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_SEG;
    s.s.seg.ps = a;
    s.s.seg.pe = b;
    return s;
}

inline double angle_of(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    return a < 0 ? a + SLIVER_TWO_PI : a;
}

/* Sweep of a curve from its start to angle a, in its own sense, 0..2pi. */
inline double sweep_to(double a0, double a, int cw)
{
    double s = cw ? a0 - a : a - a0;
    while (s < 0)
        s += SLIVER_TWO_PI;
    while (s >= SLIVER_TWO_PI)
        s -= SLIVER_TWO_PI;
    return s;
}

} // namespace mat_sliver_in

#endif

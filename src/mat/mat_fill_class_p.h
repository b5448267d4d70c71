/* mat_fill_class_p.h
 *     Small helpers shared by the class fillers of the surface fill (private to
 *     the mat_fill_* sources). */
#ifndef JOX_MAT_FILL_CLASS_P_H
#define JOX_MAT_FILL_CLASS_P_H

#include "mat.h"

#include <algorithm>
#include <cmath>

#define FILL_SETUP (mat_fill_cur_setup)

inline int fill_round_half(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

inline bool fill_is_seg(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_SEG;
}

inline bool fill_is_curve(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE;
}

inline bool fill_is_convex(const mat_cont_struc *e)
{
    return (e->e.curve.flags & MAT_CONVEX) != 0;
}

inline bool fill_is_horizontal(const mat_cont_struc *e)
{
    return e->e.seg.ps.y == e->e.seg.pe.y && e->e.seg.ps.x != e->e.seg.pe.x;
}

inline double fill_pdist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* Radius of a curve record: the distance from its centre to its start. */
inline double fill_curve_radius(const mat_cont_struc *e)
{
    return fill_pdist(e->e.curve.ps, e->e.curve.pc);
}

/* An edge record as a segment or curve shape. */
inline mat_shape_struc fill_edge_shape(const mat_cont_struc *e)
{
    mat_shape_struc s{};
    if (fill_is_curve(e)) {
        s.type = MAT_SHAPE_CURVE;
        s.s.curve = e->e.curve;
    } else {
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = e->e.seg.ps;
        s.s.seg.pe = e->e.seg.pe;
    }
    return s;
}

/* The polygon as a contour shape. */
inline mat_shape_struc fill_poly_shape(mat_poly_struc *poly)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = poly;
    return s;
}

/* Rounded onto the round aperture grid of the current setup. */
inline int fill_round_ap(int dir, int size, int *r)
{
    return mat__fill_aperture(r, dir, size, MAT_CAP_ROUND);
}

#endif

/* dml_test_util.h
 *     Units, layer type shorthands and small record makers that many dml
 *     tests share: one definition here, so that the tests compile together
 *     in one unity batch. */
#ifndef JOX_TEST_DML_TEST_UTIL_H
#define JOX_TEST_DML_TEST_UTIL_H

#include "dml.h"
#include "mat.h"

#include <gtest/gtest.h>

#include <cstring>

/* Units: a mil and an inch in database units. */
inline constexpr int MIL = 10160;
inline constexpr int INCH = DML_UNITS_PER_INCH;
inline constexpr double PI = 3.14159265358979323846;

/* Layer types and the misc context, as the matrix rows give them. */
inline constexpr int SIG = DML_LYR_TYPE_SIGNAL, PG = DML_LYR_TYPE_POWER_GROUND, SM = DML_LYR_TYPE_SOLDER_MASK,
                     DRL = DML_LYR_TYPE_DRL, DOC = DML_LYR_TYPE_DOC, CMP = DML_LYR_TYPE_COMP;
inline constexpr int MISC = DML_LYR_CONTEXT_MISC;

/* Runs f() with standard error captured and dropped; returns its status. */
template <typename F> int quiet(F f)
{
    testing::internal::CaptureStderr();
    int st = f();
    testing::internal::GetCapturedStderr();
    return st;
}

/* A circle shape of radius r at (x, y). */
inline mat_shape_struc circle(int x, int y, int r)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle.pc = {x, y};
    s.s.circle.r = r;
    return s;
}

/* A round-capped line shape of width r from (x1, y1) to (x2, y2). */
inline mat_shape_struc line(int x1, int y1, int x2, int y2, int r)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg = {{x1, y1}, {x2, y2}};
    s.s.line.w = MAT_W_MAKE(r, MAT_CAP_ROUND);
    return s;
}

/* The contour of shape s (the caller frees it). */
inline mat_cont_struc *shape_cont(mat_shape_struc s)
{
    mat_cont_struc *c = nullptr;
    EXPECT_EQ(mat__cont_shape_to_cont(&s, &c), E_OK);
    return c;
}

/* A square polygon of side s from (x, y): an island, or a hole (reversed). */
inline mat_poly_struc *square_poly(int x, int y, int s, bool hole)
{
    mat_point_struc p[4] = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
    mat_poly_struc *poly = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(p, 4, 0, &poly), E_OK);
    if (hole && poly) {
        EXPECT_EQ(mat__poly_reverse(poly), E_OK);
        poly[0].e.poly.flags &= ~MAT_POLY_ISLAND;
    }
    return poly;
}

/* Relation records: a feature reference, a dx/dy dimension between two
 * features and a connection of two (or three) features. */
inline rel_f_ref ref(int index, int mode = DML_REL_MODE_ALL)
{
    rel_f_ref r;
    std::memset(&r, 0, sizeof r);
    r.type = DML_REL_REF_FEAT;
    r.index = index;
    r.mode = mode;
    return r;
}

inline rel_elem dim(int src, int dst, int dx = 0, int dy = 0, int src_mode = DML_REL_MODE_ALL,
                    int dst_mode = DML_REL_MODE_ALL)
{
    rel_elem e;
    std::memset(&e, 0, sizeof e);
    e.rel_type = DML_REL_TYPE_DIM;
    e.dim.dmode = DML_REL_DMODE_DXDY;
    e.dim.src = ref(src, src_mode);
    e.dim.dst = ref(dst, dst_mode);
    e.dim.dx = dx;
    e.dim.dy = dy;
    return e;
}

inline rel_elem con(int f1, int mode1, int f2, int mode2, int f3 = -1)
{
    rel_elem e;
    std::memset(&e, 0, sizeof e);
    e.rel_type = DML_REL_TYPE_CON;
    e.con.f1 = ref(f1, mode1);
    e.con.f2 = ref(f2, mode2);
    e.con.f3 = ref(f3);
    return e;
}

#endif

/* Edges, shapes and plines for the tests of the pline module. */
#ifndef JOX_TESTS_MAT_PLINE_FIXTURE_H
#define JOX_TESTS_MAT_PLINE_FIXTURE_H

#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

inline mat_cont_struc pl_seg(int x1, int y1, int x2, int y2)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = {x1, y1};
    r.e.seg.pe = {x2, y2};
    return r;
}

inline mat_cont_struc pl_curve(int x1, int y1, int x2, int y2, int cx, int cy, bool cw)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_CURVE);
    r.e.curve.ps = {x1, y1};
    r.e.curve.pe = {x2, y2};
    r.e.curve.pc = {cx, cy};
    r.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
    return r;
}

/* A counter-clockwise curve of radius r about (cx, cy) from angle a0 to a1 (degrees). */
inline mat_cont_struc pl_arc_deg(int cx, int cy, double r, double a0, double a1)
{
    double t0 = a0 * M_PI / 180, t1 = a1 * M_PI / 180;
    return pl_curve((int)std::lround(cx + r * std::cos(t0)), (int)std::lround(cy + r * std::sin(t0)),
                    (int)std::lround(cx + r * std::cos(t1)), (int)std::lround(cy + r * std::sin(t1)), cx, cy, false);
}

inline mat_shape_struc pl_shape(const mat_cont_struc &e)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE) {
        s.type = MAT_SHAPE_CURVE;
        s.s.curve = e.e.curve;
    } else {
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = e.e.seg.ps;
        s.s.seg.pe = e.e.seg.pe;
    }
    return s;
}

inline std::vector<mat_shape_struc> pl_shapes(const std::vector<mat_cont_struc> &edges)
{
    std::vector<mat_shape_struc> s;
    for (const mat_cont_struc &e : edges)
        s.push_back(pl_shape(e));
    return s;
}

/* Segments through the points, in order (closed when the last equals the first). */
inline std::vector<mat_cont_struc> pl_path(const std::vector<std::pair<int, int>> &pts)
{
    std::vector<mat_cont_struc> e;
    for (size_t i = 0; i + 1 < pts.size(); i++)
        e.push_back(pl_seg(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second));
    return e;
}

/* A pline made by adding the edges one by one with ids 0, 1, ... */
inline mat_pline_struc pl_make(const std::vector<mat_cont_struc> &edges)
{
    mat_pline_struc pl;
    mat__pline_init(&pl);
    for (size_t i = 0; i < edges.size(); i++)
        EXPECT_EQ(mat__pline_add_edge(&pl, &edges[i], (int)i), E_OK);
    return pl;
}

inline std::string pl_pt(const mat_point_struc &p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

/* The pline's points: start, then the end of every edge. */
inline std::string pl_points(const mat_pline_struc &pl)
{
    std::string s;
    if (pl.num > 0)
        s = pl_pt(pl.edge[0].e.seg.ps);
    for (int i = 0; i < pl.num; i++)
        s += pl_pt(pl.edge[i].e.seg.pe);
    return s;
}

/* Frees a set on scope exit. */
struct pl_set_guard {
    mat_pline_set_struc set{};
    ~pl_set_guard() { mat__pline_set_free(&set); }
};

#endif

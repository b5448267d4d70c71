/* Small builders for polygon and contour fixtures of the geometry tests. */
#ifndef JOX_TESTS_MAT_POLY_FIXTURE_H
#define JOX_TESTS_MAT_POLY_FIXTURE_H

#include "mat.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

/* One edge by its start point; curves carry a centre and a direction. */
struct fx_edge {
    int x, y;
    bool curve;
    int cx, cy;
    bool cw;
};

inline fx_edge fx_seg(int x, int y)
{
    return {x, y, false, 0, 0, false};
}
inline fx_edge fx_curve(int x, int y, int cx, int cy, bool cw)
{
    return {x, y, true, cx, cy, cw};
}

/* Segments through the points, in order. */
inline std::vector<fx_edge> fx_segs(const std::vector<std::pair<int, int>> &pts)
{
    std::vector<fx_edge> e;
    for (auto [x, y] : pts)
        e.push_back(fx_seg(x, y));
    return e;
}

inline mat_cont_struc fx_record(const fx_edge &e)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    if (e.curve) {
        C_SET_TYPE(&r, MAT_CONT_TYPE_CURVE);
        r.e.curve.ps = {e.x, e.y};
        r.e.curve.pc = {e.cx, e.cy};
        r.e.curve.flags = e.cw ? MAT_CURVE_CW : 0u;
    } else {
        C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
        r.e.seg.ps = {e.x, e.y};
    }
    return r;
}

/* A closed polygon through the edges' start points, or null on failure. */
inline mat_poly_struc *fx_poly(const std::vector<fx_edge> &edges)
{
    mat_poly_struc *poly = nullptr;
    if (mat__poly_alloc(0, &poly, __FILE__, __LINE__) != E_OK)
        return nullptr;
    std::vector<mat_cont_struc> recs;
    for (const fx_edge &e : edges)
        recs.push_back(fx_record(e));
    if (mat__poly_add_edges(&poly, recs.data(), (int)recs.size()) != E_OK || mat__poly_close(poly) != E_OK) {
        mat__poly_free(poly);
        return nullptr;
    }
    return poly;
}

/* A contour holding copies of the polygons, which are freed. */
inline mat_cont_struc *fx_cont(const std::vector<mat_poly_struc *> &polys)
{
    int n = 2;
    for (mat_poly_struc *p : polys)
        n += C_POLY_NEDGE(p) + MAT_CONT_POLY_HDR_NUM;
    mat_cont_struc *cont = nullptr;
    if (mat__cont_alloc(n, &cont, __FILE__, __LINE__) != E_OK)
        return nullptr;
    for (mat_poly_struc *p : polys) {
        int k = C_POLY_NEDGE(p) + MAT_CONT_POLY_HDR_NUM;
        std::memcpy(&cont[C_HDR_NREC(cont)], p, sizeof(mat_cont_struc) * k);
        C_HDR_NREC(cont) += k;
        mat__trans_limits_union(&C_POLY_LIMITS(p), &C_HDR_LIMITS(cont));
        mat__poly_free(p);
    }
    return cont;
}

/* A heap whose growth and allocation fail while fx_heap_failing is set. */
inline bool fx_heap_failing = false;
inline void *fx_heap_alloc(std::size_t n)
{
    return fx_heap_failing ? nullptr : std::malloc(n);
}
inline void *fx_heap_resize(void *p, std::size_t n)
{
    return fx_heap_failing ? nullptr : std::realloc(p, n);
}
inline void fx_heap_release(void *p)
{
    std::free(p);
}
inline const gen_mem_heap_struc fx_failing_heap = {fx_heap_alloc, fx_heap_resize, fx_heap_release};

#endif

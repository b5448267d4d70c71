/* The check of a valid contour for the geometry tests: every polygon closed and
 * checked, its direction the one its header says, no polygon crossing itself,
 * no two polygons meeting, and every hole running counter-clockwise inside
 * an island. Use as EXPECT_TRUE(mat_valid_contour(cont)). */
#ifndef JOX_TESTS_MAT_CONTOUR_CHECK_H
#define JOX_TESTS_MAT_CONTOUR_CHECK_H

#include "mat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

/* The polygons of a contour, or the polygon itself. */
inline std::vector<mat_poly_struc *> mat_check_polys(mat_cont_struc *cont)
{
    std::vector<mat_poly_struc *> polys;
    int ind = 0;
    /* The walk starts at index 0 and stops at the first failing call or the first NULL polygon. */
    for (;;) {
        mat_poly_struc *poly = nullptr;
        if (mat__cont_next_poly(cont, &ind, &poly) != E_OK || poly == nullptr)
            break;
        polys.push_back(poly);
    }
    return polys;
}

/* One polygon: edges joined end to start, direction as flagged, no crossing. */
inline ::testing::AssertionResult mat_check_poly(mat_poly_struc *poly, int k)
{
    if (!C_LEGAL_POLY(poly))
        return ::testing::AssertionFailure() << "polygon " << k << " is not a checked polygon";
    int n = C_POLY_NEDGE(poly);
    if (n <= 0)
        return ::testing::AssertionFailure() << "polygon " << k << " has no edges";
    for (int i = 0; i < n; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        const mat_cont_struc *next = &poly[MAT_CONT_POLY_HDR_NUM + (i + 1) % n];
        if (!C_LEGAL_EDGE(e))
            return ::testing::AssertionFailure() << "polygon " << k << " edge " << i << " is no edge";
        /* Through the modulo, the last edge is compared with the first, so the ring must close. */
        if (!PT_EQ_INT(e->e.seg.pe, next->e.seg.ps))
            return ::testing::AssertionFailure() << "polygon " << k << " edge " << i << " ends at (" << e->e.seg.pe.x
                                                 << ", " << e->e.seg.pe.y << "), the next starts elsewhere";
    }
    double area = 0;
    if (mat__poly_area(poly, &area) != E_OK)
        return ::testing::AssertionFailure() << "polygon " << k << ": area fails";
    /* The area sign must agree with the header flag: non-negative for an island, negative for a
       hole. */
    if ((area >= 0) != C_POLY_ISLAND(poly))
        return ::testing::AssertionFailure() << "polygon " << k << " runs against its flag (area " << area << ")";
    /* a repeated vertex is no crossing: zero-length segments are left out */
    std::vector<mat_cont_struc> copy(poly, poly + MAT_CONT_POLY_HDR_NUM);
    /* The header records are copied first, then only the edges that are not zero-length segments. */
    for (int i = 0; i < n; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) != MAT_CONT_TYPE_SEG || !PT_EQ_INT(e->e.seg.ps, e->e.seg.pe))
            copy.push_back(*e);
    }
    /* The copy's edge count is set to the kept edges, so the crossing search reads no further. */
    copy[0].e.poly.nedge = (int)copy.size() - MAT_CONT_POLY_HDR_NUM;
    /* Starting at -1 means a search that never writes the count fails the check. */
    int crossings = -1;
    if (mat__poly_self_crossings(copy.data(), 1, nullptr, &crossings) != E_OK)
        return ::testing::AssertionFailure() << "polygon " << k << ": self-crossing search fails";
    if (crossings != 0)
        return ::testing::AssertionFailure() << "polygon " << k << " crosses itself";
    return ::testing::AssertionSuccess();
}

/* Whether two polygons have a point in common. */
inline bool mat_check_polys_meet(const mat_poly_struc *a, const mat_poly_struc *b)
{
    const mat_limits_struc &la = C_POLY_LIMITS(a), &lb = C_POLY_LIMITS(b);
    /* Boxes that only touch still go on to the edge test, since the comparisons are strict. */
    if (la.x_max < lb.x_min || lb.x_max < la.x_min || la.y_max < lb.y_min || lb.y_max < la.y_min)
        return false;
    mat_ip_struc ip;
    /* The intersection buffer is zeroed before it is set up. */
    std::memset(&ip, 0, sizeof ip);
    if (mat__int_init(&ip, 4) != E_OK)
        return true;
    bool meet = false;
    for (int i = 0; i < C_POLY_NEDGE(a) && !meet; i++)
        for (int j = 0; j < C_POLY_NEDGE(b) && !meet; j++) {
            /* A failing edge test also counts as meeting, and both loops stop at the first meeting
               pair. */
            if (mat__int_edge_edge(&a[MAT_CONT_POLY_HDR_NUM + i], &b[MAT_CONT_POLY_HDR_NUM + j], &ip, 0, 1) != E_OK)
                meet = true;
            else
                meet = ip.num > 0;
        }
    mat__int_free(&ip);
    return meet;
}

inline ::testing::AssertionResult mat_valid_contour(mat_cont_struc *cont)
{
    /* A bare checked polygon is accepted as well as a contour. */
    if (cont == nullptr || !C_LEGAL_CP(cont))
        return ::testing::AssertionFailure() << "not a contour or checked polygon";
    std::vector<mat_poly_struc *> polys = mat_check_polys(cont);
    for (size_t k = 0; k < polys.size(); k++) {
        ::testing::AssertionResult r = mat_check_poly(polys[k], (int)k);
        if (!r)
            return r;
    }
    for (size_t k = 0; k < polys.size(); k++)
        for (size_t m = k + 1; m < polys.size(); m++)
            if (mat_check_polys_meet(polys[k], polys[m]))
                return ::testing::AssertionFailure() << "polygons " << k << " and " << m << " meet";
    /* One vertex per hole is enough here, because the previous pass has ruled out any hole meeting
       an island, so each hole is wholly inside or wholly outside each island. */
    for (size_t k = 0; k < polys.size(); k++) {
        if (C_POLY_ISLAND(polys[k]))
            continue;
        const mat_point_struc p = polys[k][MAT_CONT_POLY_HDR_NUM].e.seg.ps;
        bool inside = false;
        for (size_t m = 0; m < polys.size() && !inside; m++) {
            int in = 0;
            /* A failing point query leaves the hole counted as outside that island. */
            if (C_POLY_ISLAND(polys[m]) && mat__query_point_in_poly(polys[m], &p, &in) == E_OK)
                inside = in != 0;
        }
        if (!inside)
            return ::testing::AssertionFailure() << "hole " << k << " lies in no island";
    }
    return ::testing::AssertionSuccess();
}

#endif

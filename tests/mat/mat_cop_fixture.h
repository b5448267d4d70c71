/* A small merge bench for the contour engine's back stages: outlines loaded as
 * engine contours, their ends judged against each other, then intersected,
 * selected and traced into a result contour. */
#ifndef JOX_TESTS_MAT_COP_FIXTURE_H
#define JOX_TESTS_MAT_COP_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "mat.h"

namespace cop_fixture {

using pts = std::vector<std::pair<double, double>>;

/* A closed outline of segment edges, walked backwards with reverse. */
inline void load(g_cont *c, pts p, bool reverse = false)
{
    if (reverse)
        std::reverse(p.begin(), p.end());
    for (size_t i = 0; i < p.size(); i++) {
        const auto &a = p[i], &b = p[(i + 1) % p.size()];
        ASSERT_EQ(mat__cop_seg_edge(c, a.first, a.second, b.first, b.second, BV_OUTSIDE, NULL), E_OK);
    }
}

/* A clockwise circle of two half arcs, counter-clockwise with reverse. */
inline void load_circle(g_cont *c, int xc, int yc, int r, bool reverse = false)
{
    mat_cont_struc rec[2];
    std::memset(rec, 0, sizeof rec);
    for (int i = 0; i < 2; i++) {
        C_SET_TYPE(&rec[i], MAT_CONT_TYPE_CURVE);
        rec[i].e.curve.pc = {xc, yc};
        rec[i].e.curve.flags = MAT_CURVE_CW;
    }
    rec[0].e.curve.ps = rec[1].e.curve.pe = {xc - r, yc};
    rec[0].e.curve.pe = rec[1].e.curve.ps = {xc + r, yc};
    for (int i = 0; i < 2; i++)
        ASSERT_EQ(mat__cop_rec_to_edge(&rec[reverse ? 1 - i : i], c, reverse ? 1 : 0, BV_OUTSIDE), E_OK);
}

/* Clockwise rectangle, as an island is held. */
inline pts rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

/* Value of a point against an engine contour. */
inline int point_value(g_cont *c, double x, double y)
{
    g_cont scratch;
    mat__cop_cont_init(&scratch);
    int bv = -1;
    EXPECT_EQ(mat__cop_seg_edge(&scratch, x, y, x, y, BV_OUTSIDE, NULL), E_OK);
    EXPECT_EQ(mat__cop_mid_bv(mat__cop_edge(scratch.first), c, &bv), E_OK);
    mat__cop_cont_clear(&scratch);
    return bv;
}

/* Judges the ends of c's edges against o; edges with no end outside become
 * candidates. */
inline void mark(g_cont *c, g_cont *o)
{
    for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next) {
        local_edge *e = mat__cop_edge(n);
        int bv1 = point_value(o, e->ps.x, e->ps.y), bv2 = point_value(o, e->pe.x, e->pe.y);
        e = mat__cop_edge(n);
        e->f.bv1 = (uint16_t)bv1;
        e->f.bv2 = (uint16_t)bv2;
        if (bv1 != BV_OUTSIDE && bv2 != BV_OUTSIDE)
            mat__cop_cand_add(c, n);
    }
}

struct summary {
    int islands = 0, holes = 0, edges = 0;
    double area = 0;
    std::vector<mat_limits_struc> boxes;
};

inline summary summarize(mat_cont_struc *res)
{
    summary s;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(res);) {
        mat_cont_struc *p = &res[i];
        double a = 0;
        EXPECT_EQ(mat__poly_area(p, &a), E_OK);
        if (C_POLY_ISLAND(p)) {
            s.islands++;
            s.area += std::fabs(a);
        } else {
            s.holes++;
            s.area -= std::fabs(a);
        }
        s.edges += C_POLY_NEDGE(p);
        s.boxes.push_back(C_POLY_LIMITS(p));
        i += C_POLY_NEDGE(p) + MAT_CONT_POLY_HDR_NUM;
    }
    return s;
}

/* The engine's two contours, emptied before and after. */
struct engine : ::testing::Test {
    g_cont *c1 = mat__cop_engine_cont(0), *c2 = mat__cop_engine_cont(1);
    void SetUp() override
    {
        mat__cop_cont_clear(c1);
        mat__cop_cont_clear(c2);
        mat__cop_cp_reset();
        mat__cop_state_reset();
    }
    void TearDown() override
    {
        mat__cop_cont_clear(c1);
        mat__cop_cont_clear(c2);
        mat__cop_cp_reset();
        mat__cop_state_reset();
    }
    /* c1 and c2 merged by op; the status of the first failing stage. */
    int merge(int op, mat_cont_struc **res)
    {
        *res = NULL;
        mark(c1, c2);
        mark(c2, c1);
        int found = 0;
        int st = mat__cop_int_conts(c1, c2, &found);
        if (st != E_OK)
            return st;
        st = mat__cop_select_edges(c1, c2, 1, op, 1, NULL);
        if (st != E_OK)
            return st;
        return mat__cop_result(res, NULL);
    }
};

} // namespace cop_fixture

#endif

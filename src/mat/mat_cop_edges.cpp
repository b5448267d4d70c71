/* mat_cop_edges.cpp
 *     The contour engine's front stage: segment and curve records become local
 *     edges with their boxes, orientation, line constants or curve angles. */
#include <cmath>

#include "mat.h"

/* mat__cop_seg_geom
 *     Box, orientation, slope and intercept of a segment edge from its ends. */
void mat__cop_seg_geom(local_edge *e)
{
    e->x_min = std::fmin(e->ps.x, e->pe.x);
    e->x_max = std::fmax(e->ps.x, e->pe.x);
    e->y_min = std::fmin(e->ps.y, e->pe.y);
    e->y_max = std::fmax(e->ps.y, e->pe.y);
    if (std::fabs(e->ps.x - e->pe.x) <= DP_TOL) {
        e->f.orient = OR_VERTICAL;
    } else if (std::fabs(e->ps.y - e->pe.y) > DP_TOL) {
        e->f.orient = OR_DIAGONAL;
        e->cons.line.a = (e->ps.y - e->pe.y) / (e->ps.x - e->pe.x);
        e->cons.line.b = e->ps.y - e->cons.line.a * e->ps.x;
    } else {
        e->f.orient = OR_HORIZONTAL;
    }
}

/* mat__cop_curve_angles
 *     Start angle and sweep of a curve edge; equal angles make a full circle. */
void mat__cop_curve_angles(local_edge *e)
{
    double as = std::atan2(e->ps.y - e->pc.y, e->ps.x - e->pc.x);
    double ae = std::atan2(e->pe.y - e->pc.y, e->pe.x - e->pc.x);
    e->cons.curve.ang_s = as;
    if (std::fabs(as - ae) <= DP_TOL) {
        e->cons.curve.sweep = e->cw ? -2 * M_PI : 2 * M_PI;
        return;
    }
    double sweep = ae - as;
    if (as > ae && !e->cw)
        sweep += 2 * M_PI;
    else if (as <= ae && e->cw)
        sweep -= 2 * M_PI;
    e->cons.curve.sweep = sweep;
}

static void set_bv(local_edge *e, int bv)
{
    e->f.bv1 = e->f.bv2 = e->f.bve = (uint16_t)bv;
}

/* mat__cop_seg_edge
 *     Makes a segment edge with all boundary values bv, appended to g_cont when
 * given. Stores its number at *num_edge_p when given; returns 0, 21001 or 21002. */
int mat__cop_seg_edge(g_cont *g_cont, double xs, double ys, double xe, double ye, int bv, int *num_edge_p)
{
    int n;
    GEN_RAISE(mat__cop_edge_alloc(&n, mat__cop_edges_control()));
    local_edge *e = mat__cop_edge(n);
    e->type = MAT_CONT_TYPE_SEG;
    set_bv(e, bv);
    e->ps = {xs, ys};
    e->pe = {xe, ye};
    e->cw = 0;
    mat__cop_seg_geom(e);
    if (L_PTR(g_cont))
        GEN_RAISE(mat__cop_edge_append(g_cont, e, n, 0, mat__cop_edges_control()));
    if (L_PTR(num_edge_p))
        *num_edge_p = n;
    return E_OK;
}

/* mat__cop_rec_to_edge
 *     One segment or curve record of a contour into a local edge appended to
 *     g_cont, walked backwards with reverse. A curve of one point is ignored.
 * Returns 0, 21001 or 21002. */
int mat__cop_rec_to_edge(const mat_cont_struc *record, g_cont *g_cont, int reverse, int bv)
{
    GEN_ASSERT(L_PTR(record) && L_PTR(g_cont), MAT_COP_STATUS_ARG);
    if (C_TYPE(record) == MAT_CONT_TYPE_SEG) {
        mat_point_struc s = record->e.seg.ps, e = record->e.seg.pe;
        if (reverse)
            std::swap(s, e);
        GEN_RAISE(mat__cop_seg_edge(g_cont, s.x, s.y, e.x, e.y, bv, NULL));
        return E_OK;
    }
    GEN_ASSERT(C_TYPE(record) == MAT_CONT_TYPE_CURVE, MAT_COP_STATUS_ARG);
    mat_dcurve_struc dc;
    const mat_curve_struc &c = record->e.curve;
    dc.ps = {(double)c.ps.x, (double)c.ps.y};
    dc.pe = {(double)c.pe.x, (double)c.pe.y};
    dc.pc = {(double)c.pc.x, (double)c.pc.y};
    dc.flags = c.flags & MAT_CURVE_CW;
    if (reverse) {
        std::swap(dc.ps, dc.pe);
        dc.flags ^= MAT_CURVE_CW;
    }
    double xs = dc.ps.x, ys = dc.ps.y, xe = dc.pe.x, ye = dc.pe.y, xc = dc.pc.x, yc = dc.pc.y;
    if (xs == xc && ys == yc) {
        if (xe == xc && ye == yc)
            return E_OK;
        GEN_ASSERT(xe == xc && ye == yc, MAT_COP_STATUS_ARG);
    }
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    double dxs = dc.ps.x - dc.pc.x, dys = dc.ps.y - dc.pc.y, dxe = dc.pe.x - dc.pc.x, dye = dc.pe.y - dc.pc.y;
    GEN_ASSERT((dxs != 0. || dys != 0.) && (dxe != 0. || dye != 0.), MAT_COP_STATUS_ARG);
    mat_dlimits_struc lim;
    GEN_RAISE(mat__trans_dcurve_limits(&dc, r, &lim));
    int n;
    GEN_RAISE(mat__cop_edge_alloc(&n, mat__cop_edges_control()));
    local_edge *e = mat__cop_edge(n);
    e->type = MAT_CONT_TYPE_CURVE;
    set_bv(e, bv);
    e->ps = dc.ps;
    e->pe = dc.pe;
    e->pc = dc.pc;
    e->cw = (dc.flags & MAT_CURVE_CW) ? 1 : 0;
    e->f.orient = 0;
    e->x_min = lim.x_min;
    e->y_min = lim.y_min;
    e->x_max = lim.x_max;
    e->y_max = lim.y_max;
    e->cons.curve.r = r;
    mat__cop_curve_angles(e);
    GEN_RAISE(mat__cop_edge_append(g_cont, e, n, 0, mat__cop_edges_control()));
    return E_OK;
}

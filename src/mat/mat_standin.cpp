/* mat_standin.cpp
 *     Least stand-ins for geometry routines whose real forms are built elsewhere:
 *     enough for curves whose ends lie on their circle. Each keeps the real name
 *     and signature and goes when the real routine lands. */
#include "mat.h"

#include <algorithm>
#include <cmath>

static const double SI_TWO_PI = 6.283185307179586;

static int32_t si_round(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

/* ---- transforms, limits and curves ---- */

int mat__trans_point(mat_point_struc *point, mat_trans_struc *trans)
{
    if (!L_PTR(trans) || !L_PTR(point))
        return E_OK;
    int64_t x = (int64_t)point->x - trans->origin.x, y = (int64_t)point->y - trans->origin.y;
    for (int i = 0; i < (trans->angle & 3); i++) {
        int64_t t = x;
        x = y;
        y = -t;
    }
    if (trans->mirror)
        x = -x;
    point->x = (int32_t)(x + trans->offset.x);
    point->y = (int32_t)(y + trans->offset.y);
    return E_OK;
}

int mat__trans_limits_union(mat_limits_struc *box1, mat_limits_struc *box2)
{
    box2->x_min = std::min(box1->x_min, box2->x_min);
    box2->y_min = std::min(box1->y_min, box2->y_min);
    box2->x_max = std::max(box1->x_max, box2->x_max);
    box2->y_max = std::max(box1->y_max, box2->y_max);
    return E_OK;
}

static bool si_ccw_between(double a, double from, double len)
{
    double off = a - from;
    while (off < 0)
        off += SI_TWO_PI;
    while (off >= SI_TWO_PI)
        off -= SI_TWO_PI;
    return off <= len;
}

int mat__trans_dcurve_limits(mat_dcurve_struc *dcurve, double r, mat_dlimits_struc *dlimits)
{
    bool cw = (dcurve->flags & MAT_CURVE_CW) != 0;
    const mat_dpoint_struc &A = cw ? dcurve->pe : dcurve->ps;
    const mat_dpoint_struc &B = cw ? dcurve->ps : dcurve->pe;
    const mat_dpoint_struc &c = dcurve->pc;
    if (r < 0)
        r = std::hypot(B.x - c.x, B.y - c.y);
    *dlimits = {std::min(A.x, B.x), std::min(A.y, B.y), std::max(A.x, B.x), std::max(A.y, B.y)};
    double len = SI_TWO_PI, from = 0;
    if (!(A.x == B.x && A.y == B.y)) {
        from = std::atan2(A.y - c.y, A.x - c.x);
        len = std::atan2(B.y - c.y, B.x - c.x) - from;
        if (len < 0)
            len += SI_TWO_PI;
    }
    if (si_ccw_between(0, from, len))
        dlimits->x_max = c.x + r;
    if (si_ccw_between(SI_TWO_PI / 4, from, len))
        dlimits->y_max = c.y + r;
    if (si_ccw_between(SI_TWO_PI / 2, from, len))
        dlimits->x_min = c.x - r;
    if (si_ccw_between(3 * SI_TWO_PI / 4, from, len))
        dlimits->y_min = c.y - r;
    return E_OK;
}

int mat__trans_curve_limits(mat_curve_struc *curve, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(limits), MAT_TRANS_STATUS_ARG);
    mat_dcurve_struc d = {{(double)curve->ps.x, (double)curve->ps.y},
                          {(double)curve->pe.x, (double)curve->pe.y},
                          {(double)curve->pc.x, (double)curve->pc.y},
                          curve->flags};
    mat_dlimits_struc dl;
    GEN_RAISE(mat__trans_dcurve_limits(&d, -1, &dl));
    *limits = {si_round(dl.x_min), si_round(dl.y_min), si_round(dl.x_max), si_round(dl.y_max)};
    return E_OK;
}

int mat__trans_dcurve_radius(mat_dcurve_struc *dcurve, double *r_p)
{
    GEN_ASSERT(L_PTR(dcurve) && L_PTR(r_p), MAT_TRANS_STATUS_ARG);
    double rs = std::hypot(dcurve->ps.x - dcurve->pc.x, dcurve->ps.y - dcurve->pc.y);
    double re = std::hypot(dcurve->pe.x - dcurve->pc.x, dcurve->pe.y - dcurve->pc.y);
    *r_p = (rs + re) / 2;
    return E_OK;
}

int mat__trans_curve_angles(int mode, mat_curve_struc *curve, double *w_p, double *ang_p, double *sweep_p)
{
    GEN_ASSERT(L_PTR(curve), MAT_TRANS_STATUS_ARG);
    double cx = curve->pc.x, cy = curve->pc.y;
    if (mode == 1) {
        double r = *w_p / 2, a = *ang_p, sw = *sweep_p;
        curve->ps = {si_round(cx + r * std::cos(a)), si_round(cy + r * std::sin(a))};
        curve->pe = {si_round(cx + r * std::cos(a + sw)), si_round(cy + r * std::sin(a + sw))};
        curve->flags = sw < 0 ? (curve->flags | MAT_CURVE_CW) : (curve->flags & ~MAT_CURVE_CW);
        return E_OK;
    }
    GEN_ASSERT(mode == 0, MAT_TRANS_STATUS_ARG);
    double sx = curve->ps.x - cx, sy = curve->ps.y - cy, ex = curve->pe.x - cx, ey = curve->pe.y - cy;
    if ((std::fabs(sx) <= DP_TOL && std::fabs(sy) <= DP_TOL) || (std::fabs(ex) <= DP_TOL && std::fabs(ey) <= DP_TOL)) {
        *w_p = *ang_p = *sweep_p = 0;
        return E_OK;
    }
    bool cw = MAT_CURVE_IS_CW(*curve);
    double a = std::atan2(sy, sx), ae = std::atan2(ey, ex);
    *ang_p = a;
    *w_p = 2 * std::hypot(sx, sy);
    if (std::fabs(a - ae) > DP_TOL) {
        double sw = ae - a;
        if (!cw && sw < 0)
            sw += SI_TWO_PI;
        if (cw && sw > 0)
            sw -= SI_TWO_PI;
        *sweep_p = sw;
    } else {
        *sweep_p = cw ? -SI_TWO_PI : SI_TWO_PI;
    }
    return E_OK;
}

#define SI_STATIC_POINTS 721
static double si_arc_points[2 * (SI_STATIC_POINTS + 1)];

int mat__trans_arc_to_points(double cx, double cy, double width, double height, double start, double sweep,
                             double chord_angle, double **points_p, int *npoints)
{
    GEN_ASSERT(chord_angle > 0 && L_PTR(npoints), MAT_TRANS_STATUS_ARG);
    int nsegments = (int)(std::fabs(sweep) / chord_angle + 1);
    GEN_ASSERT(nsegments <= SI_STATIC_POINTS, MAT_TRANS_STATUS_ARG);
    double step = sweep < 0 ? -chord_angle : chord_angle;
    double end = start + sweep;
    int n = 0;
    for (int i = 0; i <= nsegments; i++) {
        double a = start + i * step;
        if ((sweep >= 0 && a > end) || (sweep < 0 && a < end))
            a = end;
        double rad = a * SI_TWO_PI / 360;
        si_arc_points[n++] = cx + width / 2 * std::cos(rad);
        si_arc_points[n++] = cy + height / 2 * std::sin(rad);
        if (std::fabs(a - end) <= DP_TOL)
            break;
    }
    *points_p = si_arc_points;
    *npoints = n;
    return E_OK;
}

/* ---- contour basics ---- */

int mat__cont_nrec(mat_cont_struc *cont, int *nrec_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(nrec_p), MAT_CONT_STATUS_ARG);
    *nrec_p = C_LEGAL_CONT(cont) ? C_HDR_NREC(cont) : C_POLY_NEDGE(cont) + MAT_CONT_POLY_HDR_NUM;
    return E_OK;
}

int mat__cont_free(mat_cont_struc *cont)
{
    if (L_PTR(cont))
        GEN_FREE(cont);
    return E_OK;
}

/* ---- keeping the top edge unique ---- */

/* Answers 1 (no tie to resolve) until the distance between shapes is built. */
int mat__poly_top_tie_check(mat_poly_struc *, int, int, int, int *answer_p)
{
    *answer_p = 1;
    return E_OK;
}

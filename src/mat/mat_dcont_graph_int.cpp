/* mat_dcont_graph_int.cpp
 *     Intersections in doubles of segments, circles and curves for the contour
 *     graph, written point by point into an intersection-point set, and the
 *     outline of a round-capped line as dshapes. */
#include "mat.h"

#include <cmath>

/* Appends one point: the double point and its rounding half away from zero. */
static int ip_append(mat_ip_struc *ip, double x, double y)
{
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    if (ip->num >= ip->num_alloc) {
        int n = ip->num_alloc + 200;
        void *_new_buf = GEN_REALLOC(ip->pt, (size_t)n * sizeof(mat_point_struc));
        GEN_ASSERT(L_PTR(_new_buf), MAT_INT_STATUS_GROW);
        ip->pt = (mat_point_struc *)_new_buf;
        _new_buf = GEN_REALLOC(ip->dpt, (size_t)n * sizeof(mat_dpoint_struc));
        GEN_ASSERT(L_PTR(_new_buf), MAT_INT_STATUS_GROW);
        ip->dpt = (mat_dpoint_struc *)_new_buf;
        ip->num_alloc = n;
    }
    ip->pt[ip->num] = {(int32_t)std::round(x), (int32_t)std::round(y)};
    ip->dpt[ip->num] = {x, y};
    ip->num++;
    return E_OK;
}

static void unit_dir(mat_dpoint_struc s, mat_dpoint_struc e, double *ux, double *uy)
{
    double dx = e.x - s.x, dy = e.y - s.y;
    if (std::fabs(dx) < DP_TOL) {
        *ux = 0;
        *uy = dy >= 0 ? 1 : -1;
    } else if (std::fabs(dy) < DP_TOL) {
        *ux = dx > 0 ? 1 : -1;
        *uy = 0;
    } else {
        double len = std::hypot(dx, dy);
        *ux = dx / len;
        *uy = dy / len;
    }
}

/* mat__dcont_int_dseg_circle
 *     Appends the points where the segment meets the circle, in order along it;
 *     the set's tangent flag tells a touching line. */
int mat__dcont_int_dseg_circle(const mat_dseg_struc *dseg, const mat_dcircle_struc *circle, mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(circle), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip) && ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    double ux, uy;
    unit_dir(dseg->ps, dseg->pe, &ux, &uy);
    double cx = circle->pc.x, cy = circle->pc.y, r = circle->r;
    double f = ((ux * (dseg->ps.y - cy) - uy * (dseg->ps.x - cx)) + (ux * (dseg->pe.y - cy) - uy * (dseg->pe.x - cx))) / 2;
    if (std::fabs(f) > r + DP_TOL)
        return E_OK;
    double fx = cx - f * uy, fy = cy + f * ux;
    double h2 = r * r - f * f;
    double h = h2 > 0 ? std::sqrt(h2) : 0;
    mat_dpoint_struc cand[2];
    int n = 0;
    if (h > DP_TOL) {
        cand[n++] = {fx - h * ux, fy - h * uy};
        cand[n++] = {fx + h * ux, fy + h * uy};
        ip->tangent = 0;
    } else {
        cand[n++] = {fx, fy};
        ip->tangent = 1;
    }
    for (int i = 0; i < n; i++) {
        int on = 0;
        GEN_RAISE(mat__query_dpoint_on_dseg(&cand[i], dseg, &on));
        if (on == 1)
            GEN_RAISE(ip_append(ip, cand[i].x, cand[i].y));
    }
    return E_OK;
}

/* mat__dcont_int_circle_circle
 *     Appends the points where two circles meet; equal concentric circles give
 *     their leftmost point. */
int mat__dcont_int_circle_circle(const mat_dcircle_struc *circle1, const mat_dcircle_struc *circle2, mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(circle1) && L_PTR(circle2), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip) && ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    double r1 = circle1->r, r2 = circle2->r;
    if (r1 == 0 || r2 == 0)
        return E_OK;
    double dx = circle2->pc.x - circle1->pc.x, dy = circle2->pc.y - circle1->pc.y;
    if (std::fabs(dx) <= DP_TOL && std::fabs(dy) <= DP_TOL) {
        if (std::fabs(r1 - r2) > DP_TOL)
            return E_OK;
        GEN_RAISE(ip_append(ip, circle1->pc.x - r1, circle1->pc.y));
        return E_OK;
    }
    double d = std::hypot(dx, dy);
    if (d > r1 + r2 + DP_TOL || d < std::fabs(r1 - r2) - DP_TOL)
        return E_OK;
    double ca = r1 / (2 * d) + d / (2 * r1) - r2 * r2 / (2 * r1 * d);
    ca = ca < -1 ? -1 : ca > 1 ? 1 : ca;
    double h = r1 * std::sqrt(1 - ca * ca);
    double ux = dx / d, uy = dy / d;
    double bx = circle1->pc.x + r1 * ca * ux, by = circle1->pc.y + r1 * ca * uy;
    if (std::fabs(h) >= DP_TOL) {
        GEN_RAISE(ip_append(ip, bx - uy * h, by + ux * h));
        GEN_RAISE(ip_append(ip, bx + uy * h, by - ux * h));
    } else {
        GEN_RAISE(ip_append(ip, bx, by));
        ip->tangent = 1;
    }
    return E_OK;
}

/* Keeps the points from `from` on that lie within the curves' sweeps. */
static int keep_on_curves(mat_ip_struc *ip, const mat_dcurve_struc *c1, const mat_dcurve_struc *c2)
{
    int k = 0;
    for (int i = 0; i < ip->num; i++) {
        int code = 0;
        GEN_RAISE(mat__query_dpoint_on_dcurve(&ip->dpt[i], c1, &code));
        bool keep = code != 0;
        if (keep && c2 != NULL) {
            GEN_RAISE(mat__query_dpoint_on_dcurve(&ip->dpt[i], c2, &code));
            keep = code != 0;
        }
        if (keep) {
            ip->pt[k] = ip->pt[i];
            ip->dpt[k] = ip->dpt[i];
            k++;
        }
    }
    ip->num = k;
    return E_OK;
}

/* mat__dcont_int_dseg_dcurve
 *     The points where a segment meets a curve of the given radius; the set is
 *     emptied first. */
int mat__dcont_int_dseg_dcurve(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, double radius,
                               mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(dseg), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcurve), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(ip->num_alloc >= 2, DCONT_STATUS_ARG);
    ip->num = 0;
    mat_dcircle_struc c = {dcurve->pc, radius};
    GEN_RAISE(mat__dcont_int_dseg_circle(dseg, &c, ip));
    GEN_RAISE(keep_on_curves(ip, dcurve, NULL));
    return E_OK;
}

/* mat__dcont_int_dcurve_dcurve
 *     The points where two curves meet; the set is emptied first. */
int mat__dcont_int_dcurve_dcurve(const mat_dcurve_struc *dcurve1, double radius1, const mat_dcurve_struc *dcurve2,
                                 double radius2, mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(dcurve1), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcurve2), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), DCONT_STATUS_ARG);
    GEN_ASSERT(ip->num_alloc >= 2, DCONT_STATUS_ARG);
    ip->num = 0;
    mat_dcircle_struc c1 = {dcurve1->pc, radius1}, c2 = {dcurve2->pc, radius2};
    GEN_RAISE(mat__dcont_int_circle_circle(&c1, &c2, ip));
    GEN_RAISE(keep_on_curves(ip, dcurve1, dcurve2));
    return E_OK;
}

/* mat__dcont_line_outline
 *     The outline of a round-capped line as a clockwise run of dshapes: one full
 *     circle when its ends coincide, else side, cap, side, cap. */
int mat__dcont_line_outline(const mat_line_struc *line, mat_dshape_struc *dshapes, int *count_p)
{
    GEN_ASSERT(L_PTR(line), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dshapes), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(count_p), DCONT_STATUS_ARG);
    GEN_ASSERT(MAT_W_CAP(line->w) == MAT_CAP_ROUND, DCONT_STATUS_ARG);
    *count_p = 0;
    double r = MAT_W_R(line->w);
    mat_dpoint_struc s = {(double)line->seg.ps.x, (double)line->seg.ps.y};
    mat_dpoint_struc e = {(double)line->seg.pe.x, (double)line->seg.pe.y};
    auto curve = [](mat_dshape_struc *d, mat_dpoint_struc a, mat_dpoint_struc b, mat_dpoint_struc c) {
        d->type = MAT_SHAPE_CURVE;
        d->s.curve = {a, b, c, MAT_CURVE_CW};
    };
    if (std::fabs(s.x - e.x) <= DP_TOL && std::fabs(s.y - e.y) <= DP_TOL) {
        curve(&dshapes[0], {s.x - r, s.y}, {s.x - r, s.y}, s);
        *count_p = 1;
        return E_OK;
    }
    double ux, uy;
    unit_dir(s, e, &ux, &uy);
    double nx = -uy, ny = ux;
    mat_dpoint_struc s1 = {s.x + r * nx, s.y + r * ny}, s2 = {s.x - r * nx, s.y - r * ny};
    mat_dpoint_struc e1 = {e.x + r * nx, e.y + r * ny}, e2 = {e.x - r * nx, e.y - r * ny};
    dshapes[0].type = MAT_SHAPE_SEG;
    dshapes[0].s.seg = {s1, e1};
    curve(&dshapes[1], e1, e2, e);
    dshapes[2].type = MAT_SHAPE_SEG;
    dshapes[2].s.seg = {e2, s2};
    curve(&dshapes[3], s2, s1, s);
    *count_p = 4;
    return E_OK;
}

/* mat_standin.cpp
 *     Least stand-ins for geometry routines whose real forms are built elsewhere:
 *     enough for curves whose ends lie on their circle. Each keeps the real name
 *     and signature and goes when the real routine lands. */
 *     Stand-ins for geometry services whose own modules are not built yet: the
 *     least each caller needs, under the real name and signature. Each goes when
 *     its module lands. */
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
static const double SI_PI = 3.14159265358979323846;

/* ---- mat_cont: allocation and copy ---- */

int mat__cont_alloc(int nalloc, mat_cont_struc **contour_p, const char *path, int line)
{
    GEN_ASSERT(L_PTR(contour_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(nalloc >=2, MAT_CONT_STATUS_ARG);
    mat_cont_struc *contour =
        (mat_cont_struc *)gen__mem_malloc((int)sizeof(mat_cont_struc) * nalloc, 1, path, line);
    GEN_ASSERT(L_PTR(contour), MAT_CONT_STATUS_ALLOC);
    std::memset(contour, 0, sizeof(mat_cont_struc) * 2);
    C_SET_TYPE(&contour[0], MAT_CONT_TYPE_HDR);
    contour[0].e.hdr.nrec = 2;
    contour[0].e.hdr.nalloc = nalloc;
    contour[0].e.hdr.h_ind_id = NO_HOLE_IND;
    C_SET_TYPE(&contour[1], MAT_CONT_TYPE_LIM);
    contour[1].e.lim.box = MAT_LIMITS_EMPTY_INIT;
    *contour_p = contour;
    return E_OK;
}

int mat__cont_dup(const mat_cont_struc *contour, mat_cont_struc **dup_cont_p, const char *path, int line)
{
    GEN_ASSERT(L_PTR(contour), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dup_cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(contour) || C_LEGAL_POLY(contour), MAT_CONT_STATUS_ARG);
    int n = C_LEGAL_CONT(contour) ? C_HDR_NREC(contour) : C_POLY_NEDGE(contour) + MAT_CONT_POLY_HDR_NUM;
    mat_cont_struc *dup_cont = (mat_cont_struc *)gen__mem_malloc((int)sizeof(mat_cont_struc) * n, 1, path, line);
    GEN_ASSERT(L_PTR(dup_cont), MAT_CONT_STATUS_ALLOC);
    std::memcpy(dup_cont, contour, sizeof(mat_cont_struc) * (size_t)n);
    if (C_LEGAL_CONT(contour)) {
        dup_cont[0].e.hdr.nalloc = n;
        dup_cont[0].e.hdr.h_ind_id = NO_HOLE_IND;
    } else {
        dup_cont[0].e.poly.nalloc = n;
    }
    *dup_cont_p = dup_cont;
    return E_OK;
}

/* ---- mat_cont: limits and box relation ---- */

static int poly_box(mat_poly_struc *poly)
{
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_edge_limits(&poly[MAT_CONT_POLY_HDR_NUM + i], &l));
        mat__trans_limits_union(&l, &box);
    }
    C_POLY_LIMITS(poly) = box;
    return E_OK;
}

int mat__cont_calc_limits(mat_cont_struc *cont, const int *polys, int count)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        GEN_RAISE(poly_box(cont));
        return E_OK;
    }
    if (polys != NULL)
        for (int k = 0; k < count; k++)
            GEN_RAISE(poly_box(&cont[polys[k]]));
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if (polys == NULL)
            GEN_RAISE(poly_box(&cont[i]));
        mat__trans_limits_union(&C_POLY_LIMITS(&cont[i]), &box);
        i += C_POLY_NEDGE(&cont[i]) + 1;
    }
    C_HDR_LIMITS(cont) = box;
    return E_OK;
}

int mat__cont_recalc_limits(mat_cont_struc *cont)
{
    GEN_RAISE(mat__cont_calc_limits(cont, NULL, 0));
    return E_OK;
}

int mat__cont_box_relation(const mat_poly_struc *f_p, const mat_poly_struc *s_p, int *rel_p)
{
    GEN_ASSERT(L_PTR (f_p) && L_PTR (s_p) && L_PTR (rel_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (f_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (s_p), MAT_CONT_STATUS_ARG);
    const mat_limits_struc &f = C_POLY_LIMITS(f_p), &s = C_POLY_LIMITS(s_p);
    auto inside = [](const mat_limits_struc &a, const mat_limits_struc &b) {
        return a.x_min >= b.x_min && a.y_min >= b.y_min && a.x_max <= b.x_max && a.y_max <= b.y_max;
    };
    *rel_p = inside(f, s) ? 122 : (inside(s, f) ? 123 : 124);
    return E_OK;
}

/* ---- mat_poly: building polygons ---- */

int mat__poly_alloc(int n, mat_poly_struc **poly_p, const char *path, int line)
{
    GEN_ASSERT(L_PTR(poly_p), MAT_POLY_STATUS_ARG);
    if (n <= 1)
        n += 2;
    mat_poly_struc *poly = (mat_poly_struc *)gen__mem_malloc((int)sizeof(mat_cont_struc) * n, 1, path, line);
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ALLOC);
    std::memset(poly, 0, sizeof(mat_cont_struc) * 2);
    C_SET_TYPE(&poly[0], MAT_CONT_TYPE_POLY);
    poly[0].e.poly.nalloc = n;
    poly[0].e.poly.ntop = -1;
    poly[0].e.poly.ytop = -MAXINT;
    poly[0].e.poly.next_isl = -1;
    poly[0].e.poly.flags = MAT_POLY_ISLAND;
    C_SET_TYPE(&poly[1], MAT_CONT_TYPE_LIM);
    poly[1].e.lim.box = MAT_LIMITS_EMPTY_INIT;
    *poly_p = poly;
    return E_OK;
}

int mat__poly_free(mat_poly_struc *poly)
{
    if (poly != NULL)
        GEN_FREE(poly);
    return E_OK;
}

int mat__poly_add_edges(mat_poly_struc **poly_p, mat_cont_struc *edges, int n)
{
    GEN_ASSERT(L_PTR(poly_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(n > 0, MAT_POLY_STATUS_ARG);
    mat_poly_struc *poly = *poly_p;
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    for (int i = 0; i < n; i++)
        GEN_ASSERT(C_LEGAL_EDGE(&edges[i]), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    if (nedge > 0)
        poly[MAT_CONT_POLY_HDR_NUM + nedge - 1].e.seg.pe = edges[0].e.seg.ps;
    for (int i = 0; i + 1 < n; i++)
        edges[i].e.seg.pe = edges[i + 1].e.seg.ps;
    if (poly[0].e.poly.nalloc < nedge + n + 2) {
        int nalloc = nedge + n + 300;
        mat_poly_struc *np = (mat_poly_struc *)GEN_REALLOC(poly, sizeof(mat_cont_struc) * (size_t)nalloc);
        GEN_ASSERT(L_PTR(np), MAT_POLY_STATUS_ALLOC);
        poly = np;
        poly[0].e.poly.nalloc = nalloc;
        *poly_p = poly;
    }
    std::memcpy(&poly[MAT_CONT_POLY_HDR_NUM + nedge], edges, sizeof(mat_cont_struc) * (size_t)n);
    poly[0].e.poly.nedge = nedge + n;
    return E_OK;
}

/* Twice the signed area enclosed by the edges (counter-clockwise positive). */
static double poly_area2(const mat_poly_struc *poly)
{
    double a = 0;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        double xs = e->e.seg.ps.x, ys = e->e.seg.ps.y, xe = e->e.seg.pe.x, ye = e->e.seg.pe.y;
        a += xs * ye - xe * ys;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            double cx = e->e.curve.pc.x, cy = e->e.curve.pc.y;
            double r = std::hypot(xs - cx, ys - cy);
            double sw = std::atan2(ye - cy, xe - cx) - std::atan2(ys - cy, xs - cx);
            bool cw = (e->e.curve.flags & MAT_CURVE_CW) != 0;
            if (xs == xe && ys == ye)
                sw = cw ? -2 * SI_PI : 2 * SI_PI;
            else if (cw && sw > 0)
                sw -= 2 * SI_PI;
            else if (!cw && sw < 0)
                sw += 2 * SI_PI;
            a += r * r * (sw - std::sin(sw));
        }
    }
    return a;
}

int mat__poly_close(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    GEN_ASSERT(nedge > 0, MAT_POLY_STATUS_ARG);
    mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM];
    edge[nedge - 1].e.seg.pe = edge[0].e.seg.ps;
    GEN_RAISE(poly_box(poly));
    poly[0].e.poly.ytop = -MAXINT;
    poly[0].e.poly.ntop = -1;
    for (int i = 0; i < nedge; i++) {
        int h = edge[i].e.seg.ps.y;
        if (C_TYPE(&edge[i]) == MAT_CONT_TYPE_CURVE) {
            mat_limits_struc l;
            GEN_RAISE(mat__trans_edge_limits(&edge[i], &l));
            h = std::max(h, l.y_max);
        }
        if (h > poly[0].e.poly.ytop) {
            poly[0].e.poly.ytop = h;
            poly[0].e.poly.ntop = i;
        }
    }
    bool cw = poly_area2(poly) <= 0;
    if (nedge == 1 && C_TYPE(&edge[0]) == MAT_CONT_TYPE_CURVE)
        cw = (edge[0].e.curve.flags & MAT_CURVE_CW) != 0;
    poly[0].e.poly.flags = (poly[0].e.poly.flags & ~MAT_POLY_ISLAND) | (cw ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    return E_OK;
}

int mat__poly_reverse(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM];
    for (int i = 0; i < nedge; i++) {
        GEN_ASSERT(C_LEGAL_EDGE(&edge[i]), MAT_POLY_STATUS_ARG);
        std::swap(edge[i].e.seg.ps, edge[i].e.seg.pe);
        if (C_TYPE(&edge[i]) == MAT_CONT_TYPE_CURVE)
            edge[i].e.curve.flags ^= MAT_CURVE_CW;
    }
    std::reverse(edge, edge + nedge);
    poly[0].e.poly.flags ^= MAT_POLY_ISLAND;
    if (poly[0].e.poly.ntop >= 0)
        poly[0].e.poly.ntop = nedge - 1 - poly[0].e.poly.ntop;
    return E_OK;
}

int mat__poly_remove_small_segs(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM];
    int k = 0;
    for (int i = 0; i < nedge; i++) {
        const mat_cont_struc *e = &edge[i];
        bool small = C_TYPE(e) == MAT_CONT_TYPE_SEG && nedge - (i - k) > 3 &&
                     std::abs(e->e.seg.pe.x - e->e.seg.ps.x) <= 2 && std::abs(e->e.seg.pe.y - e->e.seg.ps.y) <= 2;
        if (small) {
            if (k > 0)
                edge[k - 1].e.seg.pe = e->e.seg.pe;
            continue;
        }
        edge[k++] = *e;
    }
    poly[0].e.poly.nedge = k;
    return E_OK;
}

int mat__poly_shrink(const mat_poly_struc *poly, int dist, mat_poly_struc **new_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly) && L_PTR(new_p) && dist < 0, MAT_POLY_STATUS_ARG);
    /* Offsetting is not built yet: nothing remains. */
    *new_p = NULL;
    return E_OK;
}

/* ---- mat_int: intersection-point sets ---- */

int mat__int_init(mat_ip_struc *ip, int n)
{
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    if (n < 1)
        n = 1;
    ip->pt = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * (size_t)n);
    ip->dpt = (mat_dpoint_struc *)GEN_MALLOC(sizeof(mat_dpoint_struc) * (size_t)n);
    GEN_ASSERT(L_PTR(ip->pt) && L_PTR(ip->dpt), MAT_INT_STATUS_ARG);
    ip->magic = IP_MAGIC;
    ip->num = 0;
    ip->num_alloc = n;
    ip->tangent = 0;
    return E_OK;
}

static int ip_add(mat_ip_struc *ip, double x, double y)
{
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    if (ip->num >= ip->num_alloc) {
        int n = ip->num_alloc + 200;
        mat_point_struc *pt = (mat_point_struc *)GEN_REALLOC(ip->pt, sizeof(mat_point_struc) * (size_t)n);
        GEN_ASSERT(L_PTR(pt), MAT_INT_STATUS_GROW);
        ip->pt = pt;
        mat_dpoint_struc *dpt = (mat_dpoint_struc *)GEN_REALLOC(ip->dpt, sizeof(mat_dpoint_struc) * (size_t)n);
        GEN_ASSERT(L_PTR(dpt), MAT_INT_STATUS_GROW);
        ip->dpt = dpt;
        ip->num_alloc = n;
    }
    ip->dpt[ip->num] = {x, y};
    ip->pt[ip->num] = {(int)std::round(x), (int)std::round(y)};
    ip->num++;
    return E_OK;
}

int mat__int_dcircle_dcircle(const mat_dcircle_struc *c1, const mat_dcircle_struc *c2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(c1) && L_PTR(c2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
    if (c1->r == 0 || c2->r == 0)
        return E_OK;
    double dx = c2->pc.x - c1->pc.x, dy = c2->pc.y - c1->pc.y;
    double d = std::hypot(dx, dy);
    if (d < 0.1 || d > c1->r + c2->r + 1e-9 || d < std::fabs(c1->r - c2->r) - 1e-9)
        return E_OK;
    double a = (c1->r * c1->r - c2->r * c2->r + d * d) / (2 * d);
    double h2 = c1->r * c1->r - a * a;
    double mx = c1->pc.x + a * dx / d, my = c1->pc.y + a * dy / d;
    if (h2 <= 1e-9) {
        ip->tangent = 1;
        GEN_RAISE(ip_add(ip, mx, my));
        return E_OK;
    }
    double h = std::sqrt(h2);
    GEN_RAISE(ip_add(ip, mx - h * dy / d, my + h * dx / d));
    GEN_RAISE(ip_add(ip, mx + h * dy / d, my - h * dx / d));
    return E_OK;
}

int mat__int_circle_circle(const mat_circle_struc *circle1, const mat_circle_struc *circle2, mat_ip_struc *ip,
                           int append)
{
    GEN_ASSERT(L_PTR(circle1) && L_PTR(circle2), MAT_INT_STATUS_ARG);
    mat_dcircle_struc a = {{(double)circle1->pc.x, (double)circle1->pc.y}, (double)circle1->r};
    mat_dcircle_struc b = {{(double)circle2->pc.x, (double)circle2->pc.y}, (double)circle2->r};
    GEN_RAISE(mat__int_dcircle_dcircle(&a, &b, ip, append));
    return E_OK;
}

static bool dpoint_on_dcurve(double x, double y, const mat_dcurve_struc *c)
{
    if (c->ps.x == c->pe.x && c->ps.y == c->pe.y)
        return true;
    double as = std::atan2(c->ps.y - c->pc.y, c->ps.x - c->pc.x);
    double ae = std::atan2(c->pe.y - c->pc.y, c->pe.x - c->pc.x);
    double ap = std::atan2(y - c->pc.y, x - c->pc.x);
    auto norm = [](double v) {
        while (v < 0)
            v += 2 * SI_PI;
        while (v >= 2 * SI_PI)
            v -= 2 * SI_PI;
        return v;
    };
    if (c->flags & MAT_CURVE_CW)
        return norm(as - ap) <= norm(as - ae) + 1e-9;
    return norm(ap - as) <= norm(ae - as) + 1e-9;
}

int mat__int_dcurve_dcurve(const mat_dcurve_struc *dcurve1, const mat_dcurve_struc *dcurve2, mat_ip_struc *ip,
                           int append)
{
    GEN_ASSERT(L_PTR(dcurve1) && L_PTR(dcurve2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    mat_dcircle_struc a = {dcurve1->pc, std::hypot(dcurve1->ps.x - dcurve1->pc.x, dcurve1->ps.y - dcurve1->pc.y)};
    mat_dcircle_struc b = {dcurve2->pc, std::hypot(dcurve2->ps.x - dcurve2->pc.x, dcurve2->ps.y - dcurve2->pc.y)};
    mat_ip_struc tmp;
    GEN_RAISE(mat__int_init(&tmp, 2));
    int st = mat__int_dcircle_dcircle(&a, &b, &tmp, 0);
    for (int i = 0; st == E_OK && i < tmp.num; i++)
        if (dpoint_on_dcurve(tmp.dpt[i].x, tmp.dpt[i].y, dcurve1) &&
            dpoint_on_dcurve(tmp.dpt[i].x, tmp.dpt[i].y, dcurve2))
            st = ip_add(ip, tmp.dpt[i].x, tmp.dpt[i].y);
    ip->tangent = tmp.tangent;
    GEN_FREE(tmp.pt);
    GEN_FREE(tmp.dpt);
    GEN_RAISE(st);
    return E_OK;
}

int mat__int_curve_curve(const mat_curve_struc *curve1, const mat_curve_struc *curve2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(curve1) && L_PTR(curve2), MAT_INT_STATUS_ARG);
    auto conv = [](const mat_curve_struc *c) {
        return mat_dcurve_struc{{(double)c->ps.x, (double)c->ps.y},
                                {(double)c->pe.x, (double)c->pe.y},
                                {(double)c->pc.x, (double)c->pc.y},
                                c->flags};
    };
    mat_dcurve_struc a = conv(curve1), b = conv(curve2);
    GEN_RAISE(mat__int_dcurve_dcurve(&a, &b, ip, append));
    return E_OK;
}

/* ---- mat_query: points against polygons and curves ---- */

int mat__query_point_on_curve(const mat_point_struc *point, const mat_curve_struc *curve, int *on_p)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(curve) && L_PTR(on_p), MAT_QUERY_STATUS_ARG);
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
    *on_p = dpoint_on_dcurve(point->x, point->y, &d) ? 1 : 0;
    return E_OK;
}

int mat__query_point_in_poly(const mat_poly_struc *poly, const mat_point_struc *point_p, int *inside_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(point_p) && L_PTR(inside_p), MAT_QUERY_STATUS_ARG);
    const mat_limits_struc &l = C_POLY_LIMITS(poly);
    double px = point_p->x, py = point_p->y;
    *inside_p = 0;
    if (px < l.x_min || px > l.x_max || py < l.y_min || py > l.y_max)
        return E_OK;
    /* Curves are followed as fine chords; a point on an edge counts as inside. */
    bool in = false;
    auto cross = [&](double x1, double y1, double x2, double y2) {
        double minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
        if (py >= miny && py <= maxy && px >= minx - 1e-9 && px <= maxx + 1e-9) {
            double cr = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
            if (std::fabs(cr) <= 1e-6 * std::max(1.0, std::hypot(x2 - x1, y2 - y1)))
                return true;
        }
        if ((y1 > py) != (y2 > py)) {
            double x = x1 + (py - y1) * (x2 - x1) / (y2 - y1);
            if (x > px)
                in = !in;
        }
        return false;
    };
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            if (cross(e->e.seg.ps.x, e->e.seg.ps.y, e->e.seg.pe.x, e->e.seg.pe.y)) {
                *inside_p = 1;
                return E_OK;
            }
            continue;
        }
        double cx = e->e.curve.pc.x, cy = e->e.curve.pc.y;
        double xs = e->e.curve.ps.x, ys = e->e.curve.ps.y, xe = e->e.curve.pe.x, ye = e->e.curve.pe.y;
        double r = std::hypot(xs - cx, ys - cy);
        double as = std::atan2(ys - cy, xs - cx), ae = std::atan2(ye - cy, xe - cx);
        bool cw = (e->e.curve.flags & MAT_CURVE_CW) != 0;
        double sw = ae - as;
        if (xs == xe && ys == ye)
            sw = cw ? -2 * SI_PI : 2 * SI_PI;
        else if (cw && sw > 0)
            sw -= 2 * SI_PI;
        else if (!cw && sw < 0)
            sw += 2 * SI_PI;
        int n = std::max(8, (int)(std::fabs(sw) / (SI_PI / 720)));
        double x0 = xs, y0 = ys;
        for (int k = 1; k <= n; k++) {
            double x1 = k == n ? xe : cx + r * std::cos(as + sw * k / n);
            double y1 = k == n ? ye : cy + r * std::sin(as + sw * k / n);
            if (cross(x0, y0, x1, y1)) {
                *inside_p = 1;
                return E_OK;
            }
            x0 = x1;
            y0 = y1;
        }
    }
    *inside_p = in ? 1 : 0;
    return E_OK;
}

int mat__query_line_type(const mat_line_struc *line, int *type_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(type_p), MAT_QUERY_STATUS_ARG);
    *type_p = (line->seg.ps.y != line->seg.pe.y ? 1 : 0) | (line->seg.ps.x != line->seg.pe.x ? 2 : 0);
    return E_OK;
}

int mat__query_ext_point(const mat_point_struc *point1, const mat_point_struc *point2,
                         const mat_query_ext_struc *ext_struc, mat_point_struc *new_point_p)
{
    GEN_ASSERT(L_PTR(point1), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(point2), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(ext_struc), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_point_p), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(ext_struc->type == MAT_QUERY_EXT_TYPE_VALUE, MAT_QUERY_STATUS_ARG);
    const mat_point_struc &P = ext_struc->npoint == 2 ? *point2 : *point1;
    const mat_point_struc &Q = ext_struc->npoint == 2 ? *point1 : *point2;
    double dx = (double)Q.x - P.x, dy = (double)Q.y - P.y;
    double sgn = ext_struc->dir == MAT_QUERY_EXT_DIR_OUTSIDE ? -1 : 1;
    double v = ext_struc->value;
    if (dx == 0) {
        *new_point_p = {P.x, P.y + (int)(sgn * (dy < 0 ? -v : v))};
    } else if (dy == 0) {
        *new_point_p = {P.x + (int)(sgn * (dx < 0 ? -v : v)), P.y};
    } else {
        double len = std::hypot(dx, dy);
        *new_point_p = {(int)(P.x + sgn * v * dx / len), (int)(P.y + sgn * v * dy / len)};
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
/* ---- mat_vec: projection of a point on a segment ---- */

int mat__vec_project_point(const mat_point_struc *pt, const mat_seg_struc *seg, mat_point_struc *foot_p,
                           int *inside_p)
{
    GEN_ASSERT(L_PTR(pt), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(foot_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(inside_p), MAT_VEC_STATUS_ARG);
    double dx = (double)seg->pe.x - seg->ps.x, dy = (double)seg->pe.y - seg->ps.y;
    double len = std::hypot(dx, dy);
    GEN_ASSERT(len >= 1.0, MAT_VEC_STATUS_ARG);
    double sp = (((double)pt->x - seg->ps.x) * dx + ((double)pt->y - seg->ps.y) * dy) / len;
    *foot_p = {seg->ps.x + (int)std::round(sp * dx / len), seg->ps.y + (int)std::round(sp * dy / len)};
    *inside_p = sp >= 0 && sp <= len;
    return E_OK;
}

/* ---- mat_dist: point to polygon ---- */

int mat__dist_shapes(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *result, int mode)
{
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(result), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(mode >= 0 && mode <= 3, MAT_DIST_STATUS_ARG);
    const mat_shape_struc *pt = shape1->type == MAT_SHAPE_POINT ? shape1 : shape2;
    const mat_shape_struc *cs = shape1->type == MAT_SHAPE_POINT ? shape2 : shape1;
    GEN_ASSERT(pt->type == MAT_SHAPE_POINT && cs->type == MAT_SHAPE_CONT && C_LEGAL_POLY(cs->s.cont),
               MAT_DIST_STATUS_ARG);
    const mat_poly_struc *poly = cs->s.cont;
    double best = 1e300;
    mat_point_struc near_pt = pt->s.point;
    double px = pt->s.point.x, py = pt->s.point.y;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        double qx, qy;
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            double x1 = e->e.seg.ps.x, y1 = e->e.seg.ps.y, x2 = e->e.seg.pe.x, y2 = e->e.seg.pe.y;
            double l2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
            double t = l2 > 0 ? std::clamp(((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / l2, 0.0, 1.0) : 0;
            qx = x1 + t * (x2 - x1);
            qy = y1 + t * (y2 - y1);
        } else {
            double cx = e->e.curve.pc.x, cy = e->e.curve.pc.y;
            double r = std::hypot(e->e.curve.ps.x - cx, e->e.curve.ps.y - cy);
            double d = std::hypot(px - cx, py - cy);
            mat_point_struc cand = {(int)std::round(d > 0 ? cx + (px - cx) * r / d : cx + r), 
                                    (int)std::round(d > 0 ? cy + (py - cy) * r / d : cy)};
            int on = 0;
            mat__query_point_on_curve(&cand, &e->e.curve, &on);
            if (on) {
                qx = cand.x;
                qy = cand.y;
            } else {
                double ds = std::hypot(px - e->e.curve.ps.x, py - e->e.curve.ps.y);
                double de = std::hypot(px - e->e.curve.pe.x, py - e->e.curve.pe.y);
                qx = ds < de ? e->e.curve.ps.x : e->e.curve.pe.x;
                qy = ds < de ? e->e.curve.ps.y : e->e.curve.pe.y;
            }
        }
        double d = std::hypot(px - qx, py - qy);
        if (d < best) {
            best = d;
            near_pt = {(int)std::round(qx), (int)std::round(qy)};
        }
    }
    int inside = 0;
    GEN_RAISE(mat__query_point_in_poly(poly, &pt->s.point, &inside));
    std::memset(result, 0, sizeof(*result));
    result->dist = inside ? -(int)std::round(best) : (int)std::round(best);
    result->p1 = shape1 == pt ? pt->s.point : near_pt;
    result->p2 = shape1 == pt ? near_pt : pt->s.point;
    result->inclusion = inside ? (shape1 == pt ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_2_IN_1) : MAT_DIST_INC_NONE;
    return E_OK;
}

/* ---- mat_cop: contourization ---- */

int mat__cop_contourize(const cont_op *ops, int n, mat_cont_struc **cont_p, const void *setup)
{
    (void)setup;
    GEN_ASSERT(L_PTR(ops) && n > 0 && L_PTR(cont_p), MAT_COP_STATUS_BASE + 1);
    /* The contour engine is not built yet: only a single union of one contour is answered. */
    GEN_ASSERT(n == 1 && ops[0].op == CONT_OP_UNION && ops[0].shape.type == MAT_SHAPE_CONT,
               MAT_COP_STATUS_BASE + 1);
    GEN_RAISE(mat__cont_dup(ops[0].shape.s.cont, cont_p, __FILE__, __LINE__));
    return E_OK;
}

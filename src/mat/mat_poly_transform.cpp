/* mat_poly_transform.cpp
 *     Rotating, scaling and snapping one polygon while it stays a closed chain of
 *     integer edges. An in-place rotation or scaling works on a scratch copy and
 *     writes the polygon back only when every step succeeded. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static double pdist(mat_point_struc a, mat_point_struc b)
{
    double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    return mat__query_sqrt(dx * dx + dy * dy);
}

/* A working copy of a polygon's header, limits and edges. */
static std::vector<mat_cont_struc> scratch_of(const mat_poly_struc *poly)
{
    int n = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    return std::vector<mat_cont_struc>(poly, poly + n);
}

static void commit(mat_poly_struc *poly, const std::vector<mat_cont_struc> &work)
{
    std::memcpy(poly, work.data(), sizeof(mat_cont_struc) * work.size());
}

/* Centre correction of a curve record in doubles, all six words rounded back. */
static int recentre(mat_cont_struc *edge)
{
    mat_curve_struc &c = edge->e.curve;
    mat_dcurve_struc d = {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y},
                          {(double)c.pc.x, (double)c.pc.y}, c.flags};
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&d, &r));
    c.ps = {round_half(d.ps.x), round_half(d.ps.y)};
    c.pe = {round_half(d.pe.x), round_half(d.pe.y)};
    c.pc = {round_half(d.pc.x), round_half(d.pc.y)};
    return E_OK;
}

/* ---- Rotation ---- */

static int rotate_work(mat_poly_struc *poly, const mat_point_struc *pc, double sin_fi, double cos_fi)
{
    int nedge = C_POLY_NEDGE(poly);
    mat_cont_struc *edges = &poly[MAT_CONT_POLY_HDR_NUM];
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *e = &edges[i];
        int type = C_TYPE(e);
        if (type == MAT_CONT_TYPE_SEG) {
            mat_seg_struc s = {e->e.seg.ps, e->e.seg.pe}, out;
            GEN_RAISE(mat__trans_seg_rotate(&s, pc, sin_fi, cos_fi, &out));
            e->e.seg.ps = out.ps;
            e->e.seg.pe = out.pe;
            mat__trans_limits_add_point(&box, &out.ps);
            mat__trans_limits_add_point(&box, &out.pe);
        } else if (type == MAT_CONT_TYPE_CURVE) {
            mat_curve_struc out;
            GEN_RAISE(mat__trans_curve_rotate(&e->e.curve, pc, sin_fi, cos_fi, &out));
            e->e.curve = out;
            mat_limits_struc cl;
            GEN_RAISE(mat__trans_curve_limits(&out, &cl));
            mat__trans_limits_union(&cl, &box);
        } else {
            MAT_FAIL("type != type", MAT_POLY_STATUS_ARG);
        }
    }
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *prev = &edges[i == 0 ? nedge - 1 : i - 1];
        edges[i].e.seg.ps = prev->e.seg.pe;
        if (C_TYPE(&edges[i]) == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(recentre(&edges[i]));
    }
    C_POLY_LIMITS(poly) = box;
    return E_OK;
}

/* mat__poly_rotate
 *     Turns a checked polygon clockwise about pc by the angle with the given sine
 *     and cosine; curve centres are fitted to their rounded ends.
 * Returns 0, 20001 for a bad polygon or angle, or a raised status (the polygon
 * then unchanged). */
int mat__poly_rotate(mat_poly_struc *poly, const mat_point_struc *pc, double sin_fi, double cos_fi)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(pc), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    using std::abs;
    GEN_ASSERT(abs(sin_fi*sin_fi +cos_fi*cos_fi -1) < DP_TOL, MAT_POLY_STATUS_ARG);
    std::vector<mat_cont_struc> work = scratch_of(poly);
    GEN_RAISE(rotate_work(work.data(), pc, sin_fi, cos_fi));
    commit(poly, work);
    return E_OK;
}

int mat__poly_rotate_angle(mat_poly_struc *poly, const mat_point_struc *pc, double angle)
{
    GEN_RAISE(mat__poly_rotate(poly, pc, std::sin(angle), std::cos(angle)));
    return E_OK;
}

/* mat__poly_rotate_dir
 *     Turns the polygon so that the direction from (x1, y1) to (x2, y2) comes onto
 *     the positive x axis. */
int mat__poly_rotate_dir(mat_poly_struc *poly, const mat_point_struc *pc, int x1, int y1, int x2, int y2)
{
    double dx = (double)x2 - x1, dy = (double)y2 - y1;
    double len = mat__query_sqrt(dx * dx + dy * dy);
    GEN_ASSERT(len > DP_TOL, MAT_POLY_STATUS_ARG);
    GEN_RAISE(mat__poly_rotate(poly, pc, dy / len, dx / len));
    return E_OK;
}

/* ---- Scaling ---- */

/* mat__poly_dcurve_set_radius
 *     Moves a double curve's centre along the line from its chord's middle so that
 *     its radius becomes new_r, keeping its ends; nothing when the chord is too
 *     long for that radius. */
int mat__poly_dcurve_set_radius(mat_dcurve_struc *dcurve, double old_r, double new_r)
{
    GEN_ASSERT(L_PTR(dcurve) && old_r > 0 && new_r > 0, MAT_POLY_STATUS_ARG);
    double mx = (dcurve->ps.x + dcurve->pe.x) / 2, my = (dcurve->ps.y + dcurve->pe.y) / 2;
    double hx = mx - dcurve->ps.x, hy = my - dcurve->ps.y;
    double h2 = new_r * new_r - (hx * hx + hy * hy);
    if (h2 <= 0)
        return E_OK;
    double vx = mx - dcurve->pc.x, vy = my - dcurve->pc.y;
    double vl = mat__query_sqrt(vx * vx + vy * vy);
    if (vl <= 0)
        return E_OK;
    double h = mat__query_sqrt(h2);
    dcurve->pc = {mx - vx * h / vl, my - vy * h / vl};
    return E_OK;
}

static int scale_point(mat_point_struc *p, double scale_x, double scale_y, int cx, int cy)
{
    double _xx = cx + scale_x * ((double)p->x - cx), _yy = cy + scale_y * ((double)p->y - cy);
    GEN_ASSERT((ABS(_xx) < MAXINT) && (ABS(_yy) < MAXINT), MAT_POLY_STATUS_ARG);
    *p = {round_half(_xx), round_half(_yy)};
    return E_OK;
}

static int edge_scale(const mat_cont_struc *edge, double scale_x, double scale_y, int cx, int cy, bool mirror,
                      mat_cont_struc *out_edge)
{
    GEN_ASSERT(C_LEGAL_EDGE(edge), MAT_POLY_STATUS_ARG);
    mat_cont_struc out = *edge;
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        GEN_RAISE(scale_point(&out.e.seg.ps, scale_x, scale_y, cx, cy));
        GEN_RAISE(scale_point(&out.e.seg.pe, scale_x, scale_y, cx, cy));
        *out_edge = out;
        return E_OK;
    }
    mat_curve_struc &c = out.e.curve;
    bool differ = std::fabs(scale_x - scale_y) > 1e-6;
    double R = 0;
    if (differ)
        R = std::max(pdist(c.ps, c.pc), pdist(c.pe, c.pc)) *
            mat__query_sqrt(scale_x * scale_x / 2 + scale_y * scale_y / 2);
    GEN_RAISE(scale_point(&c.ps, scale_x, scale_y, cx, cy));
    GEN_RAISE(scale_point(&c.pe, scale_x, scale_y, cx, cy));
    GEN_RAISE(scale_point(&c.pc, scale_x, scale_y, cx, cy));
    if (mirror && scale_x * scale_y < 0)
        c.flags ^= MAT_CURVE_CW;
    mat_dcurve_struc d = {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y},
                          {(double)c.pc.x, (double)c.pc.y}, c.flags};
    double r;
    GEN_RAISE(mat__trans_dcurve_radius(&d, &r));
    if (differ && r < R) {
        mat_point_struc ips = {round_half(d.ps.x), round_half(d.ps.y)};
        mat_point_struc ipe = {round_half(d.pe.x), round_half(d.pe.y)};
        mat_point_struc ipc = {round_half(d.pc.x), round_half(d.pc.y)};
        double bulge;
        GEN_RAISE(mat__vec_arc_to_bulge(&ipe, &ips, &ipc, MAT_CURVE_IS_CW(c) ? -1 : 1, &bulge));
        if (bulge + 5 < r)
            GEN_RAISE(mat__poly_dcurve_set_radius(&d, r, R));
    }
    c.ps = {round_half(d.ps.x), round_half(d.ps.y)};
    c.pe = {round_half(d.pe.x), round_half(d.pe.y)};
    c.pc = {round_half(d.pc.x), round_half(d.pc.y)};
    *out_edge = out;
    return E_OK;
}

/* mat__poly_edge_scale
 *     One segment or curve scaled about (cx, cy); a curve scaled unevenly keeps a
 *     radius between the two scalings unless it is nearly a half circle.
 * Returns 0, or 20001 for a record that is not an edge or a point out of range. */
int mat__poly_edge_scale(const mat_cont_struc *edge, double scale_x, double scale_y, int cx, int cy,
                         mat_cont_struc *out_edge)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(out_edge), MAT_POLY_STATUS_ARG);
    GEN_RAISE(edge_scale(edge, scale_x, scale_y, cx, cy, false, out_edge));
    return E_OK;
}

/* mat__poly_edge_scale_mirror
 *     The same for factors of any sign: a curve turns the other way when the
 *     scaling mirrors. */
int mat__poly_edge_scale_mirror(const mat_cont_struc *edge, double scale_x, double scale_y, int cx, int cy,
                                mat_cont_struc *out_edge)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(out_edge), MAT_POLY_STATUS_ARG);
    GEN_RAISE(edge_scale(edge, scale_x, scale_y, cx, cy, true, out_edge));
    return E_OK;
}

/* mat__poly_rejoin
 *     Joins every edge's end to the next edge's start and fits the centre of each
 *     curve to its ends. */
int mat__poly_rejoin(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    mat_cont_struc *edges = &poly[MAT_CONT_POLY_HDR_NUM];
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *prev = &edges[i == 0 ? nedge - 1 : i - 1];
        prev->e.seg.pe = edges[i].e.seg.ps;
        if (C_TYPE(prev) == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(recentre(prev));
    }
    return E_OK;
}

static int scale_edges(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy, bool mirror)
{
    int nedge = C_POLY_NEDGE(poly);
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_LEGAL_EDGE(e))
            GEN_RAISE(edge_scale(e, scale_x, scale_y, cx, cy, mirror, e));
    }
    if (std::fabs(scale_x - scale_y) > 1e-6)
        GEN_RAISE(mat__poly_rejoin(poly));
    GEN_RAISE(mat__poly_calc_limits(poly));
    GEN_RAISE(mat__poly_close(poly));
    return E_OK;
}

/* mat__poly_scale
 *     Scales a checked polygon in place about (cx, cy) by positive factors; when
 *     no point would move by 5080 units or more, the polygon is only moved by the
 *     displacement of its box's middle.
 * Returns 0, 20001, or a raised status (the polygon then unchanged). */
int mat__poly_scale(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy)
{
    GEN_ASSERT(L_PTR(poly)&&C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(scale_x > 0 && scale_y > 0, MAT_POLY_STATUS_ARG);
    const mat_limits_struc box = C_POLY_LIMITS(poly);
    double width = (double)box.x_max - box.x_min, height = (double)box.y_max - box.y_min;
    double v = std::max(std::fabs(scale_x - 1) * width, std::fabs(scale_y - 1) * height);
    std::vector<mat_cont_struc> work = scratch_of(poly);
    if (v < 5080) {
        int mx = (int)(((int64_t)box.x_min + box.x_max) / 2), my = (int)(((int64_t)box.y_min + box.y_max) / 2);
        mat_trans_struc t = {};
        t.offset = {(int32_t)std::trunc(scale_x * ((double)mx - cx) + cx - mx),
                    (int32_t)std::trunc(scale_y * ((double)my - cy) + cy - my)};
        GEN_RAISE(mat__cont_trans(work.data(), &t));
    } else {
        GEN_RAISE(scale_edges(work.data(), scale_x, scale_y, cx, cy, false));
    }
    commit(poly, work);
    return E_OK;
}

/* mat__poly_scale_mirror
 *     Scales in place by factors of any sign; the result is always an island.
 * Returns as mat__poly_scale. */
int mat__poly_scale_mirror(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy)
{
    GEN_ASSERT(L_PTR(poly)&&C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    std::vector<mat_cont_struc> work = scratch_of(poly);
    GEN_RAISE(scale_edges(work.data(), scale_x, scale_y, cx, cy, true));
    if (!C_POLY_ISLAND(work.data()))
        GEN_RAISE(mat__poly_reverse(work.data()));
    commit(poly, work);
    return E_OK;
}

/* mat__poly_scale_copy
 *     A new polygon scaled from poly; edges that come out smaller than 100 units
 *     each way are left out (the closing joins their neighbours).
 * Returns 0, 20001 or 20002; *poly_p is set only on success. */
int mat__poly_scale_copy(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy,
                         mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(poly)&&C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(poly_p), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    std::vector<mat_cont_struc> kept;
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc e;
        GEN_RAISE(mat__poly_edge_scale(&poly[MAT_CONT_POLY_HDR_NUM + i], scale_x, scale_y, cx, cy, &e));
        mat_limits_struc eb;
        GEN_RAISE(mat__trans_edge_limits(&e, &eb));
        int64_t size = std::max<int64_t>({std::llabs((int64_t)e.e.seg.pe.x - e.e.seg.ps.x),
                                 std::llabs((int64_t)e.e.seg.pe.y - e.e.seg.ps.y), (int64_t)eb.x_max - eb.x_min,
                                 (int64_t)eb.y_max - eb.y_min});
        if (size >= 100)
            kept.push_back(e);
    }
    if (kept.empty()) {
        mat_cont_struc e;
        GEN_RAISE(mat__poly_edge_scale(&poly[MAT_CONT_POLY_HDR_NUM], scale_x, scale_y, cx, cy, &e));
        kept.push_back(e);
    }
    mat_poly_struc *copy = NULL;
    GEN_RAISE(mat__poly_alloc(nedge, &copy, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&copy, kept.data(), (int)kept.size());
    if (st == E_OK)
        st = mat__poly_rejoin(copy);
    if (st == E_OK)
        st = mat__poly_calc_limits(copy);
    if (st == E_OK)
        st = mat__poly_close(copy);
    if (st != E_OK) {
        mat__poly_free(copy);
        GEN_RAISE(st);
    }
    *poly_p = copy;
    return E_OK;
}

/* ---- Snapping ---- */

/* mat__poly_point_snap
 *     Snaps each coordinate of a point to the nearest multiple of tol. */
int mat__poly_point_snap(mat_point_struc *pt, double tol)
{
    GEN_ASSERT(L_PTR ( pt ), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(tol >= 1, MAT_POLY_STATUS_ARG);
    auto snap = [tol](int32_t v) {
        double k = (double)round_half(v / tol);
        double s = k * tol;
        return s >= 0 ? (int32_t)(s + 0.5) : (int32_t)(s - 0.5);
    };
    pt->x = snap(pt->x);
    pt->y = snap(pt->y);
    return E_OK;
}

/* mat__poly_snap
 *     Snaps every point of every edge to the grid; curves are not recentred. */
int mat__poly_snap(mat_poly_struc *poly, double tol)
{
    GEN_ASSERT(L_PTR (poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(tol >= 1, MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    for (int i = 0; i < nedge; i++) {
        mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (!C_LEGAL_EDGE(e))
            continue;
        GEN_RAISE(mat__poly_point_snap(&e->e.seg.ps, tol));
        GEN_RAISE(mat__poly_point_snap(&e->e.seg.pe, tol));
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(mat__poly_point_snap(&e->e.curve.pc, tol));
    }
    GEN_RAISE(mat__poly_calc_limits(poly));
    return E_OK;
}

/* mat_vec_resize.cpp
 *     An island stretched by separate amounts in x and in y about a centre: the
 *     side of its box farther from the centre moves by exactly the amount, the
 *     nearer side proportionally less. Every curve is first cut at the extreme
 *     points of its circle and where the centre lines cross it, every vertex is
 *     mapped, segments stay segments, and each mapped curve, an elliptic arc, is
 *     replaced by circular arcs (or segments) within 200 units of it. Also the
 *     projection of a double point onto a segment. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

static const double RS_PI = 3.14159265358979323846;
static const double RS_TWO_PI = 2.0 * RS_PI;

#define RESIZE_MIN 100          /* smaller stretches leave the polygon as it is */
#define RESIZE_GROW 100         /* growth step of the rebuilt edge chain */
#define RESIZE_CONT_NREC 100    /* first room of the result contour */
#define RESIZE_SPLIT_END 9      /* split points this close to a curve end are dropped */
#define RESIZE_SMALL_RADIUS 10  /* curves this close to their centre become segments */
#define RESIZE_SAMPLES 8        /* a curve is sampled at eighths of its sweep */
#define RESIZE_TURN_PIECES 500  /* most pieces of a full turn */
#define RESIZE_ANGLE_EPS 1e-6
#define RESIZE_COLLINEAR 0.0001

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

/* Rounds half away from zero into the coordinate range. */
static int32_t to_coord(double v)
{
    if (v >= (double)MAXINT)
        return MAXINT;
    if (v <= -(double)MAXINT)
        return -MAXINT;
    return round_half(v);
}

static double pdist(double x1, double y1, double x2, double y2)
{
    return mat__query_sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

/* Angle of a point about a centre, growing clockwise, in [0, 2 pi). */
static double cw_angle(double x, double y, double cx, double cy)
{
    double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + RS_TWO_PI : a;
}

/* The end angle brought to the far side of the start in the direction. */
static double sweep_end(double a0, double a1, bool cw)
{
    if (cw && a1 <= a0)
        a1 += RS_TWO_PI;
    else if (!cw && a1 >= a0)
        a1 -= RS_TWO_PI;
    return a1;
}

/* ---- The stretch of one point ---- */

struct resize_map {
    double cx, cy; /* the fixed centre */
    double w, h;   /* its distance to the farther side of the box in x and in y */
    double dx, dy;
};

static mat_point_struc map_point(const resize_map &m, double x, double y)
{
    double fx = m.w > 0 ? (x - m.cx) / m.w * m.dx : 0.0;
    double fy = m.h > 0 ? (y - m.cy) / m.h * m.dy : 0.0;
    return {to_coord(x + fx), to_coord(y + fy)};
}

static mat_point_struc map_ipoint(const resize_map &m, const mat_point_struc &p)
{
    return map_point(m, p.x, p.y);
}

/* ---- Arc through three points ---- */

/* mat__vec_arc_fit_3pts
 *     The centre of the circle through three points, accepted when the points
 *     are apart, not collinear, and the sweep from p0 to p1 in the direction cw
 *     is at most a quarter turn (a centre beyond the coordinate range is not).
 * Returns 0, or 23001 for a bad pointer. */
int mat__vec_arc_fit_3pts(const mat_point_struc *p0, const mat_point_struc *p1, const mat_point_struc *p2,
                          unsigned int cw, mat_point_struc *centre_p, int *accepted_p)
{
    GEN_ASSERT(L_PTR(p0) && L_PTR(p1) && L_PTR(p2), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(centre_p) && L_PTR(accepted_p), MAT_VEC_STATUS_ARG);
    *accepted_p = 0;
    double bx = (double)p1->x - p0->x, by = (double)p1->y - p0->y;
    double ex = (double)p2->x - p1->x, ey = (double)p2->y - p1->y;
    double l01 = mat__query_sqrt(bx * bx + by * by), l12 = mat__query_sqrt(ex * ex + ey * ey);
    if (l01 <= 1 || l12 <= 1)
        return E_OK;
    if (std::fabs((bx / l01) * (ey / l12) - (by / l01) * (ex / l12)) < RESIZE_COLLINEAR)
        return E_OK;
    /* the bisectors' meeting point, relative to p0 */
    double cx2 = (double)p2->x - p0->x, cy2 = (double)p2->y - p0->y;
    double d = 2.0 * (bx * cy2 - by * cx2);
    double b2 = bx * bx + by * by, c2 = cx2 * cx2 + cy2 * cy2;
    double ux = p0->x + (cy2 * b2 - by * c2) / d, uy = p0->y + (bx * c2 - cx2 * b2) / d;
    if (!(std::fabs(ux) < (double)MAXINT && std::fabs(uy) < (double)MAXINT))
        return E_OK;
    mat_point_struc c = {round_half(ux), round_half(uy)};
    double a0 = cw_angle(p0->x, p0->y, c.x, c.y);
    double a1 = sweep_end(a0, cw_angle(p1->x, p1->y, c.x, c.y), (cw & MAT_CURVE_CW) != 0);
    if (std::fabs(a1 - a0) > RS_PI / 2)
        return E_OK;
    *centre_p = c;
    *accepted_p = 1;
    return E_OK;
}

/* ---- Splitting curves ---- */

/* Split points of one curve, ordered from its start. */
struct dev_pts_struc {
    int num;
    mat_point_struc pt[MAX_RPT_NUM];
};

/* Angle travelled from the curve's start to a point, in its direction. */
static double travelled(const mat_curve_struc &c, double x, double y)
{
    double a0 = cw_angle(c.ps.x, c.ps.y, c.pc.x, c.pc.y), a = cw_angle(x, y, c.pc.x, c.pc.y);
    double t = MAT_CURVE_IS_CW(c) ? a - a0 : a0 - a;
    return t < 0 ? t + RS_TWO_PI : t;
}

static int keep_split_point(const mat_curve_struc &c, mat_point_struc p, dev_pts_struc *dev)
{
    int64_t ds = std::max(std::llabs((int64_t)p.x - c.ps.x), std::llabs((int64_t)p.y - c.ps.y));
    int64_t de = std::max(std::llabs((int64_t)p.x - c.pe.x), std::llabs((int64_t)p.y - c.pe.y));
    if (ds <= RESIZE_SPLIT_END || de <= RESIZE_SPLIT_END)
        return E_OK;
    int on = 0;
    GEN_RAISE(mat__query_point_on_curve(&p, &c, &on));
    if (on && dev->num < MAX_RPT_NUM)
        dev->pt[dev->num++] = p;
    return E_OK;
}

/* The points where a centre line crosses the curve's circle, when the line
 * passes strictly inside the curve's extent; vertical for the line x = at. */
static int centre_line_points(const mat_curve_struc &c, const mat_limits_struc &lim, int at, bool vertical,
                              dev_pts_struc *dev)
{
    int32_t own = vertical ? c.pc.x : c.pc.y;
    int32_t lo = vertical ? lim.x_min : lim.y_min, hi = vertical ? lim.x_max : lim.y_max;
    if (at == own || at <= lo || at >= hi)
        return E_OK;
    double r = pdist(c.ps.x, c.ps.y, c.pc.x, c.pc.y) + 0.5;
    double off = (double)at - own, h2 = r * r - off * off;
    if (h2 < 0)
        return E_OK;
    double h = mat__query_sqrt(h2);
    for (double sgn : {1.0, -1.0}) {
        mat_point_struc p = vertical ? mat_point_struc{at, to_coord(c.pc.y + sgn * h)}
                                     : mat_point_struc{to_coord(c.pc.x + sgn * h), at};
        GEN_RAISE(keep_split_point(c, p, dev));
    }
    return E_OK;
}

/* A failed check written to the log only; the work goes on. */
static void log_only(const char *cond, int line)
{
    gen__log_echo_off();
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    gen__log_echo_on();
}

static bool near_centre(const mat_point_struc &p, const mat_point_struc &c)
{
    return std::llabs((int64_t)p.x - c.x) <= 1 && std::llabs((int64_t)p.y - c.y) <= 1;
}

/* The split points of one curve edge: the axis-extreme points of its circle,
 * then the centre-line crossings, ordered from its start. */
static int curve_split_points(const mat_cont_struc *edge, const mat_point_struc &centre, dev_pts_struc *dev)
{
    dev->num = 0;
    const mat_curve_struc &c = edge->e.curve;
    if (near_centre(c.ps, c.pc) || near_centre(c.pe, c.pc)) {
        const mat_point_struc &p = near_centre(c.ps, c.pc) ? c.ps : c.pe;
        int64_t dx = (int64_t)p.x - c.pc.x, dy = (int64_t)p.y - c.pc.y;
        GEN_ASSERT_QUIET(ABS(dx) > 1 || ABS(dy) > 1, E_OK);
    }
    int32_t r = to_coord(pdist(c.ps.x, c.ps.y, c.pc.x, c.pc.y));
    int64_t cx = c.pc.x, cy = c.pc.y;
    const mat_point_struc axis[4] = {{c.pc.x, (int32_t)std::min<int64_t>(cy + r, MAXINT)},
                                     {(int32_t)std::min<int64_t>(cx + r, MAXINT), c.pc.y},
                                     {c.pc.x, (int32_t)std::max<int64_t>(cy - r, -MAXINT)},
                                     {(int32_t)std::max<int64_t>(cx - r, -MAXINT), c.pc.y}};
    for (const mat_point_struc &p : axis)
        GEN_RAISE(keep_split_point(c, p, dev));
    int rpt_num = dev->num;
    GEN_ASSERT(rpt_num <= MAX_RPT_NUM - 4, MAT_VEC_STATUS_ARG);
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_edge_limits(edge, &lim));
    GEN_RAISE(centre_line_points(c, lim, centre.x, true, dev));
    GEN_RAISE(centre_line_points(c, lim, centre.y, false, dev));
    if (dev->num < 2)
        return E_OK;
    double end_ang = PT_EQ_INT(c.ps, c.pe) ? RS_TWO_PI : travelled(c, c.pe.x, c.pe.y);
    std::vector<std::pair<double, mat_point_struc>> order;
    for (int k = 0; k < dev->num; k++) {
        const mat_point_struc &p = dev->pt[k];
        if (near_centre(p, c.pc)) {
            log_only("ABS(dx) > 1 || ABS(dy) > 1", __LINE__);
            continue;
        }
        double start_ang = travelled(c, p.x, p.y);
        if (!(start_ang < end_ang)) {
            log_only("end_ang <= start_ang", __LINE__);
            continue;
        }
        order.push_back({start_ang, p});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    dev->num = (int)order.size();
    for (int k = 0; k < dev->num; k++)
        dev->pt[k] = order[(size_t)k].second;
    return E_OK;
}

/* Appends the pieces of a curve from split point first_dpt to split point
 * last_dpt (-1 standing for the curve's start, num for its end), each fixed. */
static int add_curve_pieces(const mat_cont_struc *edge, const dev_pts_struc &dev, int first_dpt, int last_dpt,
                            std::vector<mat_cont_struc> &out)
{
    GEN_ASSERT(C_TYPE(edge) == MAT_CONT_TYPE_CURVE, MAT_VEC_STATUS_ARG);
    int dpt_num = dev.num;
    if (!(first_dpt >= -1 && first_dpt <= last_dpt && last_dpt <= dpt_num))
        MAT_FAIL("first_dpt < dpt_num && last_dpt < dpt_num", MAT_VEC_STATUS_ARG);
    auto at = [&](int k) { return k < 0 ? edge->e.curve.ps : (k >= dpt_num ? edge->e.curve.pe : dev.pt[k]); };
    for (int k = first_dpt; k < last_dpt; k++) {
        mat_cont_struc piece = *edge;
        piece.e.curve.ps = at(k);
        piece.e.curve.pe = at(k + 1);
        GEN_RAISE(mat__vec_edge_fix(&piece));
        out.push_back(piece);
    }
    return E_OK;
}

/* The edges of the split polygon, from the chosen start around. */
static int split_edges(mat_poly_struc *poly, const dev_pts_struc *dev, int first_edge, int first_dpt,
                       std::vector<mat_cont_struc> &out)
{
    int n = C_POLY_NEDGE(poly);
    for (int j = 0; j < n; j++) {
        int i = (first_edge + j) % n;
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
            out.push_back(*e);
        } else if (dev[i].num == 0) {
            mat_cont_struc fixed = *e;
            GEN_RAISE(mat__vec_edge_fix(&fixed));
            out.push_back(fixed);
        } else if (j == 0 && first_dpt >= 0) {
            GEN_ASSERT(first_dpt < dev[i].num, MAT_VEC_STATUS_ARG);
            GEN_RAISE(add_curve_pieces(e, dev[i], first_dpt, dev[i].num, out));
        } else {
            GEN_RAISE(add_curve_pieces(e, dev[i], -1, dev[i].num, out));
        }
    }
    if (first_dpt >= 0)
        GEN_RAISE(add_curve_pieces(&poly[MAT_CONT_POLY_HDR_NUM + first_edge], dev[first_edge], -1, first_dpt,
                                   out));
    return E_OK;
}

/* The split with the split-point records of every edge. */
static int split_poly(mat_poly_struc **poly_p, const mat_point_struc &centre, dev_pts_struc *dev)
{
    mat_poly_struc *poly = *poly_p;
    int nedges = C_POLY_NEDGE(poly);
    int dpt_total = 0;
    for (int i = 0; i < nedges; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE)
            GEN_RAISE(curve_split_points(e, centre, &dev[i]));
        dpt_total += dev[i].num;
    }
    int32_t y_top = C_POLY_LIMITS(poly).y_max;
    int first_edge = -1, first_dpt = -1;
    for (int i = 0; i < nedges && first_edge < 0; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) == MAT_CONT_TYPE_SEG && e->e.seg.ps.y == y_top)
            first_edge = i;
    }
    for (int i = 0; i < nedges && first_edge < 0; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (C_TYPE(e) != MAT_CONT_TYPE_CURVE)
            continue;
        if (std::llabs((int64_t)e->e.curve.ps.y - y_top) <= 1) {
            first_edge = i;
            break;
        }
        for (int k = 0; k < dev[i].num; k++) {
            if (std::llabs((int64_t)dev[i].pt[k].y - y_top) <= 1) {
                first_edge = i;
                first_dpt = k;
                break;
            }
        }
    }
    if (first_edge < 0)
        first_edge = 0;
    if (first_edge == 0 && first_dpt < 0 && dpt_total == 0)
        return E_OK;
    std::vector<mat_cont_struc> edges;
    edges.reserve((size_t)(nedges + dpt_total));
    GEN_RAISE(split_edges(poly, dev, first_edge, first_dpt, edges));
    mat_poly_struc *new_poly = NULL;
    GEN_RAISE(mat__poly_alloc(nedges + RESIZE_GROW + dpt_total + MAT_CONT_POLY_HDR_NUM, &new_poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&new_poly, edges.data(), (int)edges.size());
    if (st == E_OK)
        st = mat__poly_close(new_poly);
    if (st != E_OK) {
        mat__poly_free(new_poly);
        GEN_RAISE(st);
    }
    mat__poly_free(poly);
    *poly_p = new_poly;
    return E_OK;
}

/* mat__vec_poly_split_curves
 *     Cuts the curves of the polygon at *poly_p at their split points and
 *     rebuilds it from its top: the first segment starting on the top line, else
 *     the first curve whose start (or split point) lies within one unit of it,
 *     else edge 0. Curves that are not cut are fixed (a small one becomes a
 *     segment); the old polygon is freed and *poly_p names the new one.
 * Returns 0, 23001 for a bad argument, 23002 for a failed allocation, or a
 * raised status. */
int mat__vec_poly_split_curves(mat_poly_struc **poly_p, const mat_point_struc *centre)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(*poly_p) && C_LEGAL_POLY(*poly_p) && L_PTR(centre), MAT_VEC_STATUS_ARG);
    mat_poly_struc *poly = *poly_p;
    int nedges = C_POLY_NEDGE(poly);
    GEN_ASSERT_QUIET(nedges > 0, E_OK);
    dev_pts_struc *dev_pts = (dev_pts_struc *)GEN_CALLOC(nedges, sizeof(dev_pts_struc));
    if (!L_PTR(dev_pts))
        MAT_FAIL("dev_pts != NULL", MAT_VEC_STATUS_ALLOC);
    int st = split_poly(poly_p, *centre, dev_pts);
    GEN_FREE(dev_pts);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Approximating one mapped edge ---- */

static mat_cont_struc make_seg(const mat_point_struc &a, const mat_point_struc &b)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = a;
    r.e.seg.pe = b;
    return r;
}

static mat_cont_struc make_arc(const mat_point_struc &a, const mat_point_struc &b, const mat_point_struc &c,
                               unsigned int cw)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_CURVE);
    r.e.curve.ps = a;
    r.e.curve.pe = b;
    r.e.curve.pc = c;
    r.e.curve.flags = cw & MAT_CURVE_CW;
    return r;
}

/* The arc through three points, or the segment from the first to the last when
 * no arc fits. */
static int arc_or_seg(const mat_point_struc &p0, const mat_point_struc &p1, const mat_point_struc &p2, unsigned int cw,
                      mat_cont_struc *edge_p, int *fitted_p)
{
    mat_point_struc c;
    int ok = 0;
    GEN_RAISE(mat__vec_arc_fit_3pts(&p0, &p1, &p2, cw, &c, &ok));
    *edge_p = ok ? make_arc(p0, p2, c, cw) : make_seg(p0, p2);
    if (fitted_p)
        *fitted_p = ok;
    return E_OK;
}

static int arc_dev(const mat_cont_struc &arc, const mat_point_struc &p, int *dev_p)
{
    mat_point_struc foot;
    int d = 0;
    GEN_RAISE(mat__dist_point_curve(&p, &arc.e.curve, &foot, &d));
    *dev_p = std::max(*dev_p, ABS(d));
    return E_OK;
}

/* The curve piece count of the general case, from the deviations of one and of
 * two arcs. */
static int piece_count(int dev1, int dev2, double sweep, const mat_point_struc &a, const mat_point_struc &b,
                       const resize_map &m)
{
    int qh = (2 * dev2) / MAT_VEC_RESIZE_MAX_DEV, q1 = dev1 / MAT_VEC_RESIZE_MAX_DEV;
    int n = qh;
    if (qh < q1 && qh > 4 && m.dx > MAT_VEC_RESIZE_MAX_DEV && m.dy > MAT_VEC_RESIZE_MAX_DEV) {
        double ra = pdist(a.x, a.y, m.cx, m.cy) + 0.5, rb = pdist(b.x, b.y, m.cx, m.cy) + 0.5;
        double rho = ((double)dev2 / dev1) * mat__query_sqrt(std::max(ra, rb) / std::min(ra, rb));
        if (rho < 0.5) {
            double f = rho;
            for (int k = 4; k < qh; k *= 2, f *= rho) {
                if (dev2 * f < MAT_VEC_RESIZE_MAX_DEV) {
                    n = k;
                    break;
                }
            }
        }
    }
    int limit = (int)(std::fabs(sweep) * RESIZE_TURN_PIECES / RS_TWO_PI + 0.5);
    n = std::min(n, limit);
    return std::max(n, 3);
}

/* One edge of the split polygon between its mapped start a and mapped end b,
 * appended to the chain as a segment, one arc, two arcs or n pieces. */
static int approx_edge(const mat_cont_struc *edge, const mat_point_struc &a, const mat_point_struc &b,
                       const resize_map &m, mat_darray_struc *chain)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        mat_cont_struc s = make_seg(a, b);
        GEN_RAISE(mat__vec_darray_add(chain, &s, RESIZE_GROW));
        return E_OK;
    }
    const mat_curve_struc &c = edge->e.curve;
    auto small = [&](const mat_point_struc &p) {
        return std::max(std::llabs((int64_t)p.x - c.pc.x), std::llabs((int64_t)p.y - c.pc.y)) < RESIZE_SMALL_RADIUS;
    };
    double a0 = cw_angle(c.ps.x, c.ps.y, c.pc.x, c.pc.y), a1 = cw_angle(c.pe.x, c.pe.y, c.pc.x, c.pc.y);
    if (small(c.ps) || small(c.pe) || std::fabs(a0 - a1) <= RESIZE_ANGLE_EPS) {
        mat_cont_struc s = make_seg(a, b);
        GEN_RAISE(mat__vec_darray_add(chain, &s, RESIZE_GROW));
        return E_OK;
    }
    unsigned int cw = c.flags & MAT_CURVE_CW;
    double sweep = sweep_end(a0, a1, cw != 0) - a0;
    double R = pdist(c.ps.x, c.ps.y, c.pc.x, c.pc.y) + 0.5;
    auto sample = [&](double ang) { return map_point(m, c.pc.x + R * std::cos(ang), c.pc.y - R * std::sin(ang)); };
    mat_point_struc S[RESIZE_SAMPLES];
    for (int k = 1; k < RESIZE_SAMPLES; k++)
        S[k] = sample(a0 + k * sweep / RESIZE_SAMPLES);

    mat_cont_struc one;
    int fitted = 0;
    GEN_RAISE(arc_or_seg(a, S[4], b, cw, &one, &fitted));
    int dev1 = 0;
    if (fitted) {
        GEN_RAISE(arc_dev(one, S[2], &dev1));
        GEN_RAISE(arc_dev(one, S[6], &dev1));
    }
    if (!fitted || dev1 <= MAT_VEC_RESIZE_MAX_DEV) {
        GEN_RAISE(mat__vec_darray_add(chain, &one, RESIZE_GROW));
        return E_OK;
    }
    mat_cont_struc half[2];
    int ok[2] = {0, 0}, dev2 = 0;
    GEN_RAISE(arc_or_seg(a, S[2], S[4], cw, &half[0], &ok[0]));
    GEN_RAISE(arc_or_seg(S[4], S[6], b, cw, &half[1], &ok[1]));
    if (ok[0]) {
        GEN_RAISE(arc_dev(half[0], S[1], &dev2));
        GEN_RAISE(arc_dev(half[0], S[3], &dev2));
    }
    if (ok[1]) {
        GEN_RAISE(arc_dev(half[1], S[5], &dev2));
        GEN_RAISE(arc_dev(half[1], S[7], &dev2));
    }
    if (dev2 <= MAT_VEC_RESIZE_MAX_DEV) {
        GEN_RAISE(mat__vec_darray_add(chain, &half[0], RESIZE_GROW));
        GEN_RAISE(mat__vec_darray_add(chain, &half[1], RESIZE_GROW));
        return E_OK;
    }
    int n = piece_count(dev1, dev2, sweep, a, b, m);
    mat_point_struc start = a;
    for (int j = 1; j <= n; j++) {
        mat_point_struc end = j == n ? b : sample(a0 + j * sweep / n);
        mat_point_struc mid = sample(a0 + (j - 0.5) * sweep / n);
        mat_cont_struc piece;
        GEN_RAISE(arc_or_seg(start, mid, end, cw, &piece, NULL));
        GEN_RAISE(mat__vec_darray_add(chain, &piece, RESIZE_GROW));
        start = end;
    }
    return E_OK;
}

/* The mapped chain of the split polygon turned into the result contour. */
static int rebuild(const mat_poly_struc *poly, const resize_map &m, mat_darray_struc *chain,
                   mat_cont_struc **out_cont_p)
{
    int n = C_POLY_NEDGE(poly);
    const mat_cont_struc *edges = &poly[MAT_CONT_POLY_HDR_NUM];
    mat_point_struc a = n > 0 ? map_ipoint(m, edges[0].e.seg.ps) : mat_point_struc{0, 0};
    for (int i = 0; i < n; i++) {
        mat_point_struc b = map_ipoint(m, edges[(i + 1) % n].e.seg.ps);
        GEN_RAISE(approx_edge(&edges[i], a, b, m, chain));
        a = b;
    }
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(RESIZE_CONT_NREC, &cont, __FILE__, __LINE__));
    mat_poly_struc *new_poly = NULL;
    int st = mat__vec_loop_to_poly(chain, &new_poly);
    if (st == E_OK && new_poly != NULL)
        st = mat__cont_add_poly(new_poly, &cont);
    mat__poly_free(new_poly);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *out_cont_p = cont;
    return E_OK;
}

/* The stretch shared by both entries, on a checked island. */
static int resize(const mat_poly_struc *in_poly, double dx, double dy, const mat_point_struc &centre,
                  mat_cont_struc **out_cont_p)
{
    mat_cont_struc *copy = NULL;
    GEN_RAISE(mat__cont_dup(in_poly, &copy, __FILE__, __LINE__));
    double d = std::fabs(dx) < std::fabs(dy) ? dy : dx;
    if (std::fabs(d) < RESIZE_MIN) {
        *out_cont_p = copy;
        return E_OK;
    }
    int st = mat__vec_merge_close_vertices(copy);
    if (st != E_OK) {
        mat__cont_free(copy);
        GEN_RAISE(st);
    }
    mat__vec_tol_set(to_coord(d));
    const mat_limits_struc &lim = C_POLY_LIMITS(copy);
    resize_map m;
    m.cx = centre.x;
    m.cy = centre.y;
    m.w = std::max((double)centre.x - lim.x_min, (double)lim.x_max - centre.x);
    m.h = std::max((double)centre.y - lim.y_min, (double)lim.y_max - centre.y);
    m.dx = dx;
    m.dy = dy;
    if (m.w + dx < 0 || m.h + dy < 0) {
        mat__cont_free(copy);
        return E_OK;
    }
    st = mat__vec_poly_split_curves(&copy, &centre);
    if (st != E_OK) {
        mat__cont_free(copy);
        GEN_RAISE(st);
    }
    mat_darray_struc chain;
    std::memset(&chain, 0, sizeof chain);
    st = mat__vec_darray_init(&chain, RESIZE_GROW);
    if (st == E_OK) {
        st = rebuild(copy, m, &chain, out_cont_p);
        mat__vec_darray_free(&chain);
    }
    mat__cont_free(copy);
    if (st != E_OK) {
        GEN_TRACE();
        return MAT_VEC_STATUS_ARG;
    }
    return E_OK;
}

static int resize_check(const mat_poly_struc *in_poly, mat_cont_struc **out_cont_p)
{
    GEN_ASSERT(L_PTR(in_poly) && C_LEGAL_POLY(in_poly), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(out_cont_p), MAT_VEC_STATUS_ARG);
    *out_cont_p = NULL;
    if (!C_POLY_ISLAND(in_poly))
        MAT_FAIL("C_POLY_ISLAND(poly)", MAT_VEC_STATUS_ARG);
    return E_OK;
}

/* mat__vec_poly_resize_xy_at
 *     The island stretched by dx in x and dy in y about centre; see the header
 *     for the results. The input stays unchanged.
 * Returns 0, 23001 for a bad argument, a hole, or a failure while the stretched
 * edges are rebuilt, or a raised status. */
int mat__vec_poly_resize_xy_at(const mat_poly_struc *in_poly, double dx, double dy, const mat_point_struc *centre,
                               mat_cont_struc **out_cont_p)
{
    GEN_RAISE(resize_check(in_poly, out_cont_p));
    GEN_ASSERT(L_PTR(centre), MAT_VEC_STATUS_ARG);
    GEN_RAISE(resize(in_poly, dx, dy, *centre, out_cont_p));
    return E_OK;
}

/* mat__vec_poly_resize_xy
 *     mat__vec_poly_resize_xy_at about the centre of the island's box. */
int mat__vec_poly_resize_xy(const mat_poly_struc *in_poly, double dx, double dy, mat_cont_struc **out_cont_p)
{
    GEN_RAISE(resize_check(in_poly, out_cont_p));
    const mat_limits_struc &lim = C_POLY_LIMITS(in_poly);
    mat_point_struc centre = {(int32_t)(((int64_t)lim.x_min + lim.x_max) / 2),
                              (int32_t)(((int64_t)lim.y_min + lim.y_max) / 2)};
    GEN_RAISE(resize(in_poly, dx, dy, centre, out_cont_p));
    return E_OK;
}

/* ---- Projection ---- */

/* mat__vec_seg_project_dpoint
 *     The foot of pt on the segment's carrier line in doubles; a point within one
 *     unit of an end in x and y gives that end. *inside_p is 1 when the foot lies
 *     on the segment.
 * Returns 0, or 23001 for a bad pointer, a segment shorter than one unit or a
 * foot beyond the coordinate range. */
int mat__vec_seg_project_dpoint(const mat_dpoint_struc *pt, const mat_seg_struc *seg, mat_dpoint_struc *pt_p,
                                unsigned char *inside_p)
{
    GEN_ASSERT(L_PTR(pt), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(inside_p), MAT_VEC_STATUS_ARG);
    for (const mat_point_struc &end : {seg->ps, seg->pe}) {
        if (std::fabs(pt->x - end.x) <= 1 && std::fabs(pt->y - end.y) <= 1) {
            *pt_p = {(double)end.x, (double)end.y};
            *inside_p = 1;
            return E_OK;
        }
    }
    double dx = (double)seg->pe.x - seg->ps.x, dy = (double)seg->pe.y - seg->ps.y;
    double len = mat__query_sqrt(dx * dx + dy * dy);
    GEN_ASSERT(len >= 1.0, MAT_VEC_STATUS_ARG);
    double ux = dx / len, uy = dy / len;
    double sp = (pt->x - seg->ps.x) * ux + (pt->y - seg->ps.y) * uy;
    GEN_ASSERT(ABS(sp) < MAXINT, MAT_VEC_STATUS_ARG);
    *pt_p = {seg->ps.x + sp * ux, seg->ps.y + sp * uy};
    *inside_p = (sp >= 0 && sp <= len) ? 1 : 0;
    return E_OK;
}

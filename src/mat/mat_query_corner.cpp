/* mat_query_corner.cpp
 *     Corners between two edges (segments or curves): the sine and cosine of
 *     the corner angle, a segment of given length that cuts the corner, the
 *     halves of a shape, a curve cut to part of its sweep, and the chain of
 *     shortest gaps that links one shape to another through a set of shapes. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

static const double QC_PI = 3.14159265358979323846;

namespace {

struct dvec {
    double x, y;
};

double len(const dvec &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

dvec sub(const mat_point_struc &a, const mat_point_struc &b)
{
    return {(double)a.x - b.x, (double)a.y - b.y};
}

dvec sub(const mat_point_struc &a, const dvec &b)
{
    return {a.x - b.x, a.y - b.y};
}

bool edge_type_ok(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_SEG || s->type == MAT_SHAPE_CURVE;
}

const mat_point_struc &sh_ps(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_SEG ? s->s.seg.ps : s->s.curve.ps;
}

const mat_point_struc &sh_pe(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_SEG ? s->s.seg.pe : s->s.curve.pe;
}

/* Tangent of a curve at point p, in its direction of travel; a component of
 * magnitude at most 1 is taken as 0. */
dvec travel_tangent(const mat_curve_struc &c, const mat_point_struc &p)
{
    const dvec r = sub(p, c.pc);
    dvec t = MAT_CURVE_IS_CW(c) ? dvec{r.y, -r.x} : dvec{-r.y, r.x};
    if (std::fabs(t.x) <= 1)
        t.x = 0;
    if (std::fabs(t.y) <= 1)
        t.y = 0;
    return t;
}

/* Back vector of shape1 at its end, forward vector of shape2 at its start. */
dvec back_vec(const mat_shape_struc *s1, const mat_point_struc &corner)
{
    if (s1->type == MAT_SHAPE_SEG)
        return sub(s1->s.seg.ps, corner);
    const dvec t = travel_tangent(s1->s.curve, s1->s.curve.pe);
    return {-t.x, -t.y};
}

dvec fwd_vec(const mat_shape_struc *s2, const mat_point_struc &corner)
{
    if (s2->type == MAT_SHAPE_SEG)
        return sub(s2->s.seg.pe, corner);
    return travel_tangent(s2->s.curve, s2->s.curve.ps);
}

void sin_cos(const dvec &b, const dvec &f, double *s, double *c)
{
    const double n = len(b) * len(f);
    if (n == 0) {
        *s = 0;
        *c = 1;
        return;
    }
    *s = (b.x * f.y - b.y * f.x) / n;
    *c = (b.x * f.x + b.y * f.y) / n;
}

int rdist(const mat_point_struc &a, const dvec &b)
{
    return (int)(len(sub(a, b)) + 0.5);
}

/* The intersection of the lines through a1-a2 and b1-b2: 0 none (parallel),
 * 1 found, 2 both vertical. */
int line_cross(const mat_point_struc &a1, const mat_point_struc &a2, const mat_point_struc &b1,
               const mat_point_struc &b2, dvec *x)
{
    const double adx = (double)a2.x - a1.x, bdx = (double)b2.x - b1.x;
    if (adx == 0 && bdx == 0)
        return 2;
    if (adx == 0) {
        const double mb = ((double)b2.y - b1.y) / bdx;
        *x = {(double)a1.x, b1.y + mb * (a1.x - b1.x)};
        return 1;
    }
    const double ma = ((double)a2.y - a1.y) / adx;
    if (bdx == 0) {
        *x = {(double)b1.x, a1.y + ma * (b1.x - a1.x)};
        return 1;
    }
    const double mb = ((double)b2.y - b1.y) / bdx;
    if (std::fabs(ma - mb) <= 1e-6)
        return 0;
    const double xx = (b1.y - a1.y + ma * a1.x - mb * b1.x) / (ma - mb);
    *x = {xx, a1.y + ma * (xx - a1.x)};
    return 1;
}

/* Curves cut near the corner: shape1 keeps its end, shape2 its start. */
int cut_near_corner(const mat_shape_struc *s1, const mat_shape_struc *s2, double sweep, mat_shape_struc *c1,
                    mat_shape_struc *c2)
{
    *c1 = *s1;
    *c2 = *s2;
    const mat_shape_struc *r1 = s1, *r2 = s2;
    if (s1->type == MAT_SHAPE_CURVE) {
        GEN_RAISE(mat__query_curve_cut_to(&r1, c1, MAT_QUERY_CUT_KEEP_END, sweep));
        *c1 = *r1;
    }
    if (s2->type == MAT_SHAPE_CURVE) {
        GEN_RAISE(mat__query_curve_cut_to(&r2, c2, MAT_QUERY_CUT_KEEP_START, sweep));
        *c2 = *r2;
    }
    return E_OK;
}

} // namespace

/* mat__query_corner_sin_cos
 *     The sine and cosine of the corner angle from shape1's back vector to
 *     shape2's forward vector (segments or curves). With check set, a corner
 *     taken where the carrying lines cross must lie beyond shape1's end and
 *     before shape2's start. Returns 0 or 17001. */
int mat__query_corner_sin_cos(const mat_shape_struc *shape1_i, const mat_shape_struc *shape2_i, double *sin_p,
                              double *cos_p, char check)
{
    GEN_ASSERT(L_PTR(shape1_i) && L_PTR(shape2_i) && L_PTR(sin_p) && L_PTR(cos_p), MAT_QUERY_STATUS_ARG);
    const mat_shape_struc *shape1 = shape1_i, *shape2 = shape2_i;
    if (!edge_type_ok(shape1))
        MAT_FAIL("shape1->type != shape1->type", MAT_QUERY_STATUS_ARG);
    if (!edge_type_ok(shape2))
        MAT_FAIL("shape2->type != shape2->type", MAT_QUERY_STATUS_ARG);
    if (PT_EQ_INT(sh_pe(shape1), sh_ps(shape2))) {
        const mat_point_struc c = sh_pe(shape1);
        sin_cos(back_vec(shape1, c), fwd_vec(shape2, c), sin_p, cos_p);
        return E_OK;
    }
    mat_shape_struc c1, c2;
    GEN_RAISE(cut_near_corner(shape1, shape2, QC_PI / 8, &c1, &c2));
    dvec x{};
    const int kind = line_cross(sh_ps(&c1), sh_pe(&c1), sh_ps(&c2), sh_pe(&c2), &x);
    if (kind == 2) {
        *sin_p = 0;
        *cos_p = 1;
        return E_OK;
    }
    const mat_point_struc p1e = sh_pe(&c1), p2s = sh_ps(&c2);
    const dvec m = {(double)((p1e.x + p2s.x) / 2), (double)((p1e.y + p2s.y) / 2)};
    const dvec bm = sub(sh_ps(&c1), m), fm = sub(sh_pe(&c2), m);
    double sm, cm;
    sin_cos(bm, fm, &sm, &cm);
    *sin_p = sm;
    *cos_p = cm;
    if (kind == 0)
        return E_OK;
    double sx, cx;
    sin_cos(sub(sh_ps(&c1), x), sub(sh_pe(&c2), x), &sx, &cx);
    const bool same_signs = (sx < 0) == (sm < 0) && (cx < 0) == (cm < 0);
    bool take_x = same_signs;
    if (!same_signs && check) {
        const int d1e = rdist(p1e, x), d1s = rdist(sh_ps(&c1), x);
        const int d2s = rdist(p2s, x), d2e = rdist(sh_pe(&c2), x);
        take_x = d1e < d1s && d2s < d2e && d1e < len(bm) && d2s < len(fm);
    }
    if (take_x) {
        *sin_p = sx;
        *cos_p = cx;
    }
    return E_OK;
}

namespace {

/* A point at arc length s from the corner along an edge: back along shape1
 * (from its end) or forward along shape2 (from its start). */
mat_point_struc along(const mat_shape_struc *e, bool from_end, double s)
{
    const mat_point_struc from = from_end ? sh_pe(e) : sh_ps(e), to = from_end ? sh_ps(e) : sh_pe(e);
    if (e->type == MAT_SHAPE_SEG) {
        const dvec v = sub(to, from);
        const double l = len(v);
        const double k = l > 0 ? s / l : 0;
        return {mat__dist_round_coord(from.x + v.x * k), mat__dist_round_coord(from.y + v.y * k)};
    }
    const mat_curve_struc &c = e->s.curve;
    const dvec r = sub(from, c.pc);
    const double rad = len(r);
    double a = rad > 0 ? s / rad : 0;
    /* forward along a clockwise curve turns clockwise; backwards the other way */
    const bool cw = MAT_CURVE_IS_CW(c) != from_end;
    if (cw)
        a = -a;
    const double ca = std::cos(a), sa = std::sin(a);
    return {mat__dist_round_coord(c.pc.x + r.x * ca - r.y * sa), mat__dist_round_coord(c.pc.y + r.x * sa + r.y * ca)};
}

double edge_len(const mat_shape_struc *e)
{
    if (e->type == MAT_SHAPE_SEG)
        return len(sub(e->s.seg.pe, e->s.seg.ps));
    mat_curve_struc c = e->s.curve;
    double w = 0, a = 0, sw = 0;
    if (mat__trans_curve_angles(0, &c, &w, &a, &sw) != E_OK)
        return 0;
    return std::fabs(sw) * w / 2;
}

} // namespace

/* mat__query_close_seg
 *     The segment of length d that cuts the corner of shape1 (ending at it)
 *     and shape2 (starting at it); *ok_p 0 when no corner can be formed.
 * Returns 0, 17001, or a raised status. */
int mat__query_close_seg(const mat_shape_struc *shape1_i, const mat_shape_struc *shape2_i, int d,
                         mat_shape_struc *close_seg_p, char *ok_p)
{
    GEN_ASSERT(L_PTR(shape1_i) && L_PTR(shape2_i) && L_PTR(close_seg_p) && L_PTR(ok_p), MAT_QUERY_STATUS_ARG);
    const mat_shape_struc *shape1 = shape1_i, *shape2 = shape2_i;
    if (!edge_type_ok(shape1))
        MAT_FAIL("shape1->type != shape1->type", MAT_QUERY_STATUS_ARG);
    if (!edge_type_ok(shape2))
        MAT_FAIL("shape2->type != shape2->type", MAT_QUERY_STATUS_ARG);
    *ok_p = 1;
    std::memset(close_seg_p, 0, sizeof *close_seg_p);
    close_seg_p->type = MAT_SHAPE_SEG;
    const bool segs = shape1->type == MAT_SHAPE_SEG && shape2->type == MAT_SHAPE_SEG;
    if (!segs) {
        /* A curve takes part: both edges are walked away from the corner by the
         * same arc length until the ends found lie d apart. */
        const double l1 = edge_len(shape1), l2 = edge_len(shape2);
        double lo = 0, hi = std::min(l1, l2);
        const mat_point_struc a0 = along(shape1, true, 0), b0 = along(shape2, false, 0);
        const mat_point_struc ah = along(shape1, true, hi), bh = along(shape2, false, hi);
        if (len(sub(a0, dvec{(double)b0.x, (double)b0.y})) > d || len(sub(ah, dvec{(double)bh.x, (double)bh.y})) < d) {
            *ok_p = 0;
            return E_OK;
        }
        for (int it = 0; it < 60; it++) {
            const double mid = (lo + hi) / 2;
            const mat_point_struc a = along(shape1, true, mid), b = along(shape2, false, mid);
            if (len(sub(a, dvec{(double)b.x, (double)b.y})) < d)
                lo = mid;
            else
                hi = mid;
        }
        close_seg_p->s.seg.ps = along(shape1, true, hi);
        close_seg_p->s.seg.pe = along(shape2, false, hi);
        return E_OK;
    }
    const mat_seg_struc &s1 = shape1->s.seg, &s2 = shape2->s.seg;
    mat_point_struc corner = s1.pe;
    if (!PT_EQ_INT(s1.pe, s2.ps)) {
        dvec x{};
        const int kind = line_cross(s1.ps, s1.pe, s2.ps, s2.pe, &x);
        if (kind != 1) {
            /* Parallel: the nearest points of the two segments. */
            mat_shape_struc p1{}, p2{};
            p1.type = p2.type = MAT_SHAPE_POINT;
            p1.s.point = s1.ps;
            p2.s.point = s2.pe;
            mat_dist_struc d1{}, d2{};
            GEN_RAISE(mat__dist_shapes(&p1, shape2, &d1, DIST_MODE_FULL));
            GEN_RAISE(mat__dist_shapes(&p2, shape1, &d2, DIST_MODE_FULL));
            if (d1.dist <= d2.dist)
                close_seg_p->s.seg = {d1.p1, d1.p2};
            else
                close_seg_p->s.seg = {d2.p2, d2.p1};
            return E_OK;
        }
        if (std::fabs(x.x) >= MAXINT || std::fabs(x.y) >= MAXINT) {
            *ok_p = 0;
            return E_OK;
        }
        corner = {mat__dist_round_coord(x.x), mat__dist_round_coord(x.y)};
    }
    const dvec b = sub(s1.ps, corner), f = sub(s2.pe, corner);
    double sn, cs;
    sin_cos(b, f, &sn, &cs);
    if (std::fabs(sn) > 1 || std::fabs(cs) > 1) {
        *ok_p = 0;
        return E_OK;
    }
    const double theta = cs < 0 ? QC_PI - mat__query_asin(sn) : mat__query_asin(sn);
    const double h = std::fabs(std::sin(theta / 2));
    double l = h > 0 ? (d / 2.0) / h : (double)MAXINT;
    if (l > MAXINT)
        l = MAXINT;
    l = std::min({l, len(b), len(f)});
    mat_query_ext_struc ext{};
    ext.type = MAT_QUERY_EXT_TYPE_VALUE;
    ext.dir = MAT_QUERY_EXT_DIR_INSIDE;
    ext.npoint = 1;
    ext.value = (int)l;
    GEN_RAISE(mat__query_ext_point(&corner, &s1.ps, &ext, &close_seg_p->s.seg.ps));
    GEN_RAISE(mat__query_ext_point(&corner, &s2.pe, &ext, &close_seg_p->s.seg.pe));
    return E_OK;
}

/* mat__query_shape_split_half
 *     The shape keeps its first half and *out_p receives the second half
 *     (segments, lines, curves, arcs; other types are copied unchanged). */
int mat__query_shape_split_half(mat_shape_struc *shape, mat_shape_struc *out_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(out_p), MAT_QUERY_STATUS_ARG);
    *out_p = *shape;
    if (shape->type == MAT_SHAPE_SEG || shape->type == MAT_SHAPE_LINE) {
        mat_seg_struc &s = shape->type == MAT_SHAPE_SEG ? shape->s.seg : shape->s.line.seg;
        mat_seg_struc &o = shape->type == MAT_SHAPE_SEG ? out_p->s.seg : out_p->s.line.seg;
        const mat_point_struc m = {s.ps.x + (s.pe.x - s.ps.x) / 2, s.ps.y + (s.pe.y - s.ps.y) / 2};
        s.pe = m;
        o.ps = m;
    } else if (shape->type == MAT_SHAPE_CURVE || shape->type == MAT_SHAPE_ARC) {
        mat_curve_struc &c = shape->type == MAT_SHAPE_CURVE ? shape->s.curve : shape->s.arc.curve;
        mat_curve_struc &o = shape->type == MAT_SHAPE_CURVE ? out_p->s.curve : out_p->s.arc.curve;
        const mat_point_struc ps = c.ps;
        double w = 0, a = 0, sw = 0;
        GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &a, &sw));
        sw /= 2;
        GEN_RAISE(mat__trans_curve_angles(1, &c, &w, &a, &sw));
        c.ps = ps;
        o.ps = c.pe;
    }
    return E_OK;
}

/* mat__query_curve_cut_to
 *     When the curve at *curve_ref sweeps more than max_sweep, *out_p becomes
 *     the part of that sweep at its end (which_end 1) or start (2) and
 *     *curve_ref points to it; otherwise nothing changes. */
int mat__query_curve_cut_to(const mat_shape_struc **curve_ref, mat_shape_struc *out_p, int which_end,
                            double max_sweep)
{
    GEN_ASSERT(L_PTR(curve_ref) && L_PTR(*curve_ref) && L_PTR(out_p), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(which_end == MAT_QUERY_CUT_KEEP_END || which_end == MAT_QUERY_CUT_KEEP_START, MAT_QUERY_STATUS_ARG);
    const mat_shape_struc *in = *curve_ref;
    GEN_ASSERT(in->type == MAT_SHAPE_CURVE || in->type == MAT_SHAPE_ARC, MAT_QUERY_STATUS_ARG);
    mat_curve_struc c = in->type == MAT_SHAPE_CURVE ? in->s.curve : in->s.arc.curve;
    double w = 0, a0 = 0, s = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &a0, &s));
    if (!(max_sweep < std::fabs(s)))
        return E_OK;
    double sw = MAT_CURVE_IS_CW(c) ? -max_sweep : max_sweep;
    double a = a0;
    if (which_end == MAT_QUERY_CUT_KEEP_END) {
        a = a0 + s - sw;
        if (a > QC_PI)
            a -= 2 * QC_PI;
        else if (a <= -QC_PI)
            a += 2 * QC_PI;
    }
    GEN_RAISE(mat__trans_curve_angles(1, &c, &w, &a, &sw));
    std::memset(out_p, 0, sizeof *out_p);
    out_p->type = MAT_SHAPE_CURVE;
    out_p->s.curve = c;
    *curve_ref = out_p;
    return E_OK;
}

/* mat__query_curve_step_point
 *     The point 0.1 radian along the curve from its start (its end when the
 *     sweep is no longer). */
int mat__query_curve_step_point(const mat_shape_struc *curve, mat_point_struc *point_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(point_p), MAT_QUERY_STATUS_ARG);
    GEN_ASSERT(curve->type == MAT_SHAPE_CURVE || curve->type == MAT_SHAPE_ARC, MAT_QUERY_STATUS_ARG);
    mat_curve_struc c = curve->type == MAT_SHAPE_CURVE ? curve->s.curve : curve->s.arc.curve;
    double w = 0, a = 0, sw = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &a, &sw));
    if (std::fabs(sw) > 0.1) {
        sw = sw < 0 ? -0.1 : 0.1;
        GEN_RAISE(mat__trans_curve_angles(1, &c, &w, &a, &sw));
    }
    *point_p = c.pe;
    return E_OK;
}

/* mat__query_gap_chain
 *     The chain of shortest gaps (each below max_gap) from shapes[start] to
 *     shapes[target]: *segs_p a new array of the *nsegs_p gap segments, the
 *     first at the target, and *total_p their summed length; MAXINT, null and
 *     0 when the target cannot be reached. Returns 0, 17001, or a raised status. */
int mat__query_gap_chain(const mat_shape_struc *shapes, int n, int max_gap, int start, int target,
                         mat_shape_struc **segs_p, int *nsegs_p, int *total_p)
{
    GEN_ASSERT(L_PTR(segs_p) && L_PTR(nsegs_p) && L_PTR(total_p), MAT_QUERY_STATUS_ARG);
    *total_p = MAXINT;
    *segs_p = NULL;
    *nsegs_p = 0;
    if (n < 2)
        return E_OK;
    GEN_ASSERT(L_PTR(shapes) && start >= 0 && start < n && target >= 0 && target < n, MAT_QUERY_STATUS_ARG);
    std::vector<int> state(n, 0), cost(n, MAXINT), pred(n, -1);
    state[start] = 1;
    cost[start] = 0;
    while (true) {
        int u = -1;
        for (int i = 0; i < n; i++)
            if (state[i] == 1 && (u < 0 || cost[i] < cost[u]))
                u = i;
        if (u < 0)
            break;
        state[u] = 2;
        for (int v = 0; v < n; v++) {
            if (state[v] == 2 || v == u)
                continue;
            mat_dist_struc d{};
            d.dist = max_gap;
            GEN_RAISE(mat__dist_shapes(&shapes[u], &shapes[v], &d, DIST_MODE_FULL_BOUNDED));
            if (d.dist >= max_gap)
                continue;
            state[v] = 1;
            const int gap = d.dist < 0 ? 0 : d.dist;
            if ((long)cost[u] + gap < cost[v]) {
                cost[v] = cost[u] + gap;
                pred[v] = u;
            }
        }
    }
    if (cost[target] >= MAXINT)
        return E_OK;
    mat_shape_struc *segs = (mat_shape_struc *)GEN_CALLOC(n, sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(segs), MAT_QUERY_STATUS_ARG);
    int k = 0;
    for (int v = target; pred[v] >= 0 && k < n; v = pred[v]) {
        mat_dist_struc d{};
        const int st = mat__dist_shapes(&shapes[pred[v]], &shapes[v], &d, DIST_MODE_FULL);
        if (st != E_OK) {
            GEN_FREE(segs);
            GEN_RAISE(st);
        }
        segs[k].type = MAT_SHAPE_SEG;
        segs[k].s.seg = {d.p1, d.p2};
        k++;
    }
    *total_p = cost[target];
    *segs_p = segs;
    *nsegs_p = k;
    return E_OK;
}

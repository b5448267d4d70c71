/* dml_int.cpp
 *     The join solver: solution records, the entry point that dispatches on
 *     the pair of feature types, line-line and line-pad joins, the search for
 *     a rounding centre (which is also every join's corner test), rounded
 *     corners and chamfered corners of two lines. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#define DML_INT_COORD_MAX 1016000000
#define DML_INT_RADIUS_CAP 5080000
#define DML_INT_RADIUS_MIN 50800
#define DML_INT_PI 3.141592653589793
#define DML_INT_RIGHT_ANGLE 1.5707973267948965 /* a right angle plus 1e-6 */
#define DML_INT_CONSTRUCT_MAX 715827882.0

static mat_ip_struc dml_int_ip; /* every geometry step of the solver overwrites it */

/* dml_int_ip_ready
 *     Creates the module's intersection set on first use. */
static int dml_int_ip_ready(void)
{
    if (dml_int_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&dml_int_ip, 10));
    return E_OK;
}

static double dml_int_dist(mat_point_struc a, mat_point_struc b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* dml_int_copy_head
 *     A solver record of a source feature: type, symbol kind, symbol,
 *     polarity, word-0 bit 31 and index; every other field zero. */
static void dml_int_copy_head(const dml_f_struc *src, dml_f_struc *dst)
{
    std::memset(dst, 0, sizeof(*dst));
    dst->word = src->word & (0xFu | (0x3u << 4) | (0x1u << 6) | (0x1u << 31));
    dst->sym = src->sym;
    dst->ind = src->ind;
}

static void dml_int_set_line(dml_f_struc *f, mat_point_struc s, mat_point_struc e)
{
    f->f.line = {s.x, s.y, e.x, e.y};
}

static mat_point_struc dml_int_start(const dml_f_struc *f)
{
    return {f->f.line.xs, f->f.line.ys};
}

static mat_point_struc dml_int_end(const dml_f_struc *f)
{
    return {f->f.line.xe, f->f.line.ye};
}

/* dml_int_swap_ends
 *     Exchanges the two ends of a line or arc record. */
static void dml_int_swap_ends(dml_f_struc *f)
{
    std::swap(f->f.line.xs, f->f.line.xe);
    std::swap(f->f.line.ys, f->f.line.ye);
}

static bool dml_int_outside(mat_point_struc p)
{
    return p.x < -DML_INT_COORD_MAX || p.x > DML_INT_COORD_MAX || p.y < -DML_INT_COORD_MAX ||
           p.y > DML_INT_COORD_MAX;
}

/* dml_int_behind
 *     Whether P lies behind the kept end K of a line whose other end is F,
 *     in x or in y. */
int dml__int_behind(const mat_point_struc *k, const mat_point_struc *f, const mat_point_struc *p)
{
    auto one = [](int32_t kk, int32_t ff, int32_t pp) { return (kk < ff && pp < kk) || (ff < kk && kk < pp); };
    return (one(k->x, f->x, p->x) || one(k->y, f->y, p->y)) ? 1 : 0;
}

/* ---- Solution lists ---- */

/* dml__int_add_opt
 *     Grows the list by one all-zero solution at the end. */
int dml__int_add_opt(int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(num_opts_p) && L_PTR(opts_p) && *num_opts_p >= 0, DML_INT_STATUS_ARG);
    int n = *num_opts_p + 1;
    dml_int_opt_struc *opts = (dml_int_opt_struc *)(L_PTR(*opts_p)
                                                        ? GEN_REALLOC(*opts_p, n * sizeof(dml_int_opt_struc))
                                                        : GEN_MALLOC(n * sizeof(dml_int_opt_struc)));
    GEN_ASSERT(L_PTR(opts), DML_INT_STATUS_ARG);
    std::memset(&opts[n - 1], 0, sizeof(opts[n - 1]));
    *opts_p = opts;
    *num_opts_p = n;
    return E_OK;
}

/* dml__int_free_opts
 *     Releases a solution list; nothing when given none. */
int dml__int_free_opts(dml_int_opt_struc *opts)
{
    if (L_PTR(opts))
        GEN_FREE(opts);
    return E_OK;
}

/* ---- Entry point ---- */

/* dml__int_join_opts
 *     The solutions that join two features end to end. On failure the
 *     out-parameters are left unchanged. */
int dml__int_join_opts(const dml_f_struc *f1, const dml_f_struc *f2, const dml_int_mode_struc *int_mode,
                       int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(int_mode), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_opts_p) && L_PTR(opts_p), DML_INT_STATUS_ARG);
    int t1 = F_TYPE(f1), t2 = F_TYPE(f2);
    bool chamfer = int_mode->mode == DML_INT_MODE_CHAMFER;
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    int status;
    if (t1 == DML_F_TYPE_LINE && t2 == DML_F_TYPE_LINE) {
        status = dml__int_line_line(f1, f2, int_mode, &num, &opts);
    } else if ((t1 == DML_F_TYPE_LINE && t2 == DML_F_TYPE_PAD) || (t1 == DML_F_TYPE_PAD && t2 == DML_F_TYPE_LINE)) {
        if (chamfer)
            return DML_INT_STATUS_MODE;
        status = t1 == DML_F_TYPE_LINE ? dml__int_line_pad(f1, f2, int_mode, &num, &opts)
                                       : dml__int_line_pad(f2, f1, int_mode, &num, &opts);
    } else if (t1 == DML_F_TYPE_LINE && t2 == DML_F_TYPE_ARC) {
        status = dml__int_line_arc(f1, f2, int_mode, nullptr, &num, &opts);
    } else if (t1 == DML_F_TYPE_ARC && t2 == DML_F_TYPE_LINE) {
        status = dml__int_line_arc(f2, f1, int_mode, nullptr, &num, &opts);
    } else if ((t1 == DML_F_TYPE_ARC && t2 == DML_F_TYPE_PAD) || (t1 == DML_F_TYPE_PAD && t2 == DML_F_TYPE_ARC)) {
        if (chamfer)
            return DML_INT_STATUS_MODE;
        status = t1 == DML_F_TYPE_PAD ? dml__int_arc_pad(f1, f2, int_mode, &num, &opts)
                                      : dml__int_arc_pad(f2, f1, int_mode, &num, &opts);
    } else if (t1 == DML_F_TYPE_ARC && t2 == DML_F_TYPE_ARC) {
        if (chamfer)
            return DML_INT_STATUS_MODE;
        status = dml__int_arc_arc(f1, f2, int_mode, &num, &opts);
    } else {
        return DML_INT_STATUS_PAIR;
    }
    GEN_RAISE(dml__int_hand_out(status, num, opts, num_opts_p, opts_p));
    return E_OK;
}

/* dml__int_arc_sweeps
 *     The signed sweeps along an arc's circle from its start to two points,
 *     in its direction of travel. */
int dml__int_arc_sweeps(const dml_f_struc *arc, int x1, int y1, int x2, int y2, double *sweep1, double *sweep2)
{
    GEN_ASSERT(L_PTR(arc) && L_PTR(sweep1) && L_PTR(sweep2), DML_INT_STATUS_ARG);
    mat_shape_struc shape;
    GEN_RAISE(dml__f_to_shape(arc, 0, &shape));
    GEN_ASSERT(shape.type == MAT_SHAPE_ARC, DML_INT_STATUS_ARG);
    const int px[2] = {x1, x2}, py[2] = {y1, y2};
    double *out[2] = {sweep1, sweep2};
    for (int i = 0; i < 2; i++) {
        mat_curve_struc c = shape.s.arc.curve;
        c.pe = {px[i], py[i]};
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
        *out[i] = sweep;
    }
    return E_OK;
}

/* ---- Sorting ---- */

/* dml__int_cmp_lengths
 *     Negative when cp1 comes first: the longer total of the two features'
 *     truncated lengths (a pad counts its centre's distance from 0). */
int dml__int_cmp_lengths(const dml_int_opt_struc *cp1, const dml_int_opt_struc *cp2)
{
    if (!GEN_CHECK(cp1->num_f >= 2 && cp2->num_f >= 2))
        return 0;
    auto key = [](const dml_int_opt_struc *o) {
        int64_t k = 0;
        for (int i = 0; i < 2; i++)
            k += (int64_t)dml_int_dist(dml_int_start(&o->f[i]), dml_int_end(&o->f[i]));
        return k;
    };
    int64_t k1 = key(cp1), k2 = key(cp2);
    return k1 > k2 ? -1 : (k1 < k2 ? 1 : 0);
}

static void dml_int_sort_lengths(dml_int_opt_struc *opts, int num)
{
    if (num > 1)
        std::stable_sort(opts, opts + num, [](const dml_int_opt_struc &a, const dml_int_opt_struc &b) {
            return dml__int_cmp_lengths(&a, &b) < 0;
        });
}

/* ---- Rounding-centre search ---- */

/* dml__int_offset_seg
 *     Moves a segment sideways by d, to the left of its direction when left
 *     is set, else to the right. */
int dml__int_offset_seg(mat_seg_struc *seg, int d, int left)
{
    GEN_ASSERT(L_PTR(seg), DML_INT_STATUS_ARG);
    double dx = (double)seg->pe.x - seg->ps.x, dy = (double)seg->pe.y - seg->ps.y;
    double l = std::hypot(dx, dy);
    if (l <= 0)
        return E_OK;
    double s = left ? 1.0 : -1.0;
    double ox = s * d * -dy / l, oy = s * d * dx / l;
    seg->ps = {(int32_t)(seg->ps.x + ox), (int32_t)(seg->ps.y + oy)};
    seg->pe = {(int32_t)(seg->pe.x + ox), (int32_t)(seg->pe.y + oy)};
    return E_OK;
}

/* dml_int_lengthen
 *     Moves the end 'moving' of a segment away from 'fixed' by t times their
 *     difference, t the first power of two that brings a coordinate of the
 *     shift to m or more. */
static void dml_int_lengthen(mat_point_struc *moving, mat_point_struc fixed, int64_t m)
{
    double dx = (double)moving->x - fixed.x, dy = (double)moving->y - fixed.y;
    if (dx == 0 && dy == 0)
        return;
    double t = 1;
    while (std::fabs(std::trunc(dx * t)) < (double)m && std::fabs(std::trunc(dy * t)) < (double)m && t < 1e9)
        t *= 2;
    double nx = moving->x + std::trunc(dx * t), ny = moving->y + std::trunc(dy * t);
    moving->x = (int32_t)std::clamp(nx, -2147483647.0, 2147483647.0);
    moving->y = (int32_t)std::clamp(ny, -2147483647.0, 2147483647.0);
}

static bool dml_int_in_box(mat_point_struc p, const mat_seg_struc &s)
{
    return p.x >= std::min(s.ps.x, s.pe.x) && p.x <= std::max(s.ps.x, s.pe.x) && p.y >= std::min(s.ps.y, s.pe.y) &&
           p.y <= std::max(s.ps.y, s.pe.y);
}

/* One side's locus of centres: an offset segment or a circle. */
struct dml_int_locus {
    bool circle;
    mat_seg_struc seg;
    mat_circle_struc circ;
};

/* dml_int_locus_of
 *     The centres at distance q from the shape s on the side facing the
 *     other feature's (lengthened) tangent g, whose 'far' end is given. */
static int dml_int_locus_of(const mat_shape_struc &s, int r, int q, const mat_seg_struc &g, mat_point_struc far,
                            dml_int_locus *loc)
{
    if (s.type == MAT_SHAPE_CURVE) {
        int on = 0;
        GEN_RAISE(dml__int_foot_on_seg(&s.s.curve.pc, &g.ps, &g.pe, &on));
        int rad = on ? r - q : r + q;
        if (on && rad < 1)
            return DML_INT_STATUS_NOROUND;
        loc->circle = true;
        loc->circ = {s.s.curve.pc, rad};
        return E_OK;
    }
    loc->circle = false;
    mat_seg_struc left = s.s.seg;
    GEN_RAISE(dml__int_offset_seg(&left, q, 1));
    GEN_RAISE(mat__int_seg_lines(&left, &g, &dml_int_ip, 0, nullptr, nullptr));
    if (dml_int_ip.num < 1)
        return DML_INT_STATUS_ARG;
    mat_point_struc x = dml_int_ip.pt[0];
    loc->seg = left;
    if (dml_int_in_box(x, g))
        return E_OK;
    mat_seg_struc right = left;
    GEN_RAISE(dml__int_offset_seg(&right, 2 * q, 0));
    GEN_RAISE(mat__int_seg_lines(&right, &g, &dml_int_ip, 0, nullptr, nullptr));
    if (dml_int_ip.num < 1)
        return DML_INT_STATUS_ARG;
    mat_point_struc x2 = dml_int_ip.pt[0];
    if (dml_int_in_box(x2, g) || !(dml_int_dist(x, far) < dml_int_dist(x2, far)))
        loc->seg = right;
    return E_OK;
}

/* dml_int_arc_touch
 *     The tangency check of a rounding centre on an arc: the circle of
 *     radius q + 100 about Z must meet the arc itself. */
static int dml_int_arc_touch(const mat_shape_struc &s, int r, mat_point_struc z, int q)
{
    mat_circle_struc c = {z, q + 100};
    GEN_RAISE(mat__int_circle_curve(&c, &s.s.curve, &dml_int_ip, 0));
    if (dml_int_ip.num > 0)
        return E_OK;
    mat_circle_struc full = {s.s.curve.pc, r};
    GEN_RAISE(mat__int_circle_circle(&c, &full, &dml_int_ip, 0));
    return dml_int_ip.num > 0 ? DML_INT_STATUS_NOROUND : DML_INT_STATUS_ARG;
}

/* dml__int_round_centre
 *     The centre of a circle of radius q tangent to A (ending at the join)
 *     and B (starting there). An arc feature comes with its tangent segment
 *     at the join. Returns 0 (found, or parallel at the join), 225006 when
 *     no circle of this radius exists, 225001. */
int dml__int_round_centre(const dml_f_struc *fa, const dml_f_struc *fb, int q, int *cx_p, int *cy_p, int *prl_p,
                          int *found_p, const mat_seg_struc *ta, const mat_seg_struc *tb)
{
    GEN_ASSERT(L_PTR(found_p) && L_PTR(prl_p), DML_INT_STATUS_ARG);
    *found_p = 0;
    *prl_p = 0;
    GEN_ASSERT(L_PTR(cx_p) && L_PTR(cy_p), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(fa) && L_PTR(fb), DML_INT_STATUS_ARG);
    GEN_RAISE(dml_int_ip_ready());
    mat_shape_struc shape1, shape2;
    GEN_RAISE(dml__f_to_shape(fa, 1, &shape1));
    GEN_RAISE(dml__f_to_shape(fb, 1, &shape2));
    mat_seg_struc ga, gb;
    int ra = 0, rb = 0;
    if (L_PTR(ta)) {
        GEN_ASSERT(shape1.type == MAT_SHAPE_CURVE, DML_INT_STATUS_ARG);
        ga = *ta;
        ra = (int)dml_int_dist(shape1.s.curve.pc, shape1.s.curve.ps);
    } else {
        GEN_ASSERT(shape1.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
        ga = shape1.s.seg;
    }
    if (L_PTR(tb)) {
        GEN_ASSERT(shape2.type == MAT_SHAPE_CURVE, DML_INT_STATUS_ARG);
        gb = *tb;
        rb = (int)dml_int_dist(shape2.s.curve.pc, shape2.s.curve.ps);
    } else {
        GEN_ASSERT(shape2.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
        gb = shape2.s.seg;
    }
    mat_point_struc ea = shape1.type == MAT_SHAPE_SEG ? shape1.s.seg.pe : shape1.s.curve.pe;
    int64_t m = (int64_t)q + std::max(ra, rb);
    dml_int_lengthen(&ga.ps, ga.pe, m);
    dml_int_lengthen(&gb.pe, gb.ps, m);
    GEN_RAISE(mat__int_seg_lines(&ga, &gb, &dml_int_ip, 0, nullptr, nullptr));
    if (dml_int_ip.num == 0) {
        *prl_p = 1;
        return E_OK;
    }
    dml_int_locus la, lb;
    int status = dml_int_locus_of(shape1, ra, q, gb, gb.pe, &la);
    if (status != E_OK)
        return status;
    status = dml_int_locus_of(shape2, rb, q, ga, ga.ps, &lb);
    if (status != E_OK)
        return status;
    if (!la.circle && !lb.circle)
        GEN_RAISE(mat__int_seg_seg(&la.seg, &lb.seg, &dml_int_ip, 0));
    else if (!la.circle)
        GEN_RAISE(mat__int_seg_circle(&la.seg, &lb.circ, &dml_int_ip, 0));
    else if (!lb.circle)
        GEN_RAISE(mat__int_seg_circle(&lb.seg, &la.circ, &dml_int_ip, 0));
    else
        GEN_RAISE(mat__int_circle_circle(&la.circ, &lb.circ, &dml_int_ip, 0));
    if (dml_int_ip.num == 0)
        return DML_INT_STATUS_NOROUND;
    mat_point_struc z = dml_int_ip.pt[0];
    if (dml_int_ip.num > 1 && dml_int_dist(dml_int_ip.pt[1], ea) < dml_int_dist(z, ea))
        z = dml_int_ip.pt[1];
    if (shape1.type == MAT_SHAPE_CURVE) {
        status = dml_int_arc_touch(shape1, ra, z, q);
        if (status != E_OK)
            return status;
    }
    if (shape2.type == MAT_SHAPE_CURVE) {
        status = dml_int_arc_touch(shape2, rb, z, q);
        if (status != E_OK)
            return status;
    }
    *found_p = 1;
    *cx_p = z.x;
    *cy_p = z.y;
    return E_OK;
}

/* dml_int_touch_point
 *     Where a circle about c of radius rad meets a segment or a curve: the
 *     one point, or the midpoint of two. */
static int dml_int_touch_point(const mat_shape_struc &s, mat_point_struc c, int rad, mat_point_struc *t)
{
    mat_circle_struc circ = {c, rad};
    if (s.type == MAT_SHAPE_SEG)
        GEN_RAISE(mat__int_seg_circle(&s.s.seg, &circ, &dml_int_ip, 0));
    else
        GEN_RAISE(mat__int_circle_curve(&circ, &s.s.curve, &dml_int_ip, 0));
    GEN_ASSERT(dml_int_ip.num > 0, DML_INT_STATUS_ARG);
    *t = dml_int_ip.pt[0];
    if (dml_int_ip.num > 1) {
        mat_point_struc b = dml_int_ip.pt[1];
        *t = {(int32_t)(t->x + ((double)b.x - t->x) / 2), (int32_t)(t->y + ((double)b.y - t->y) / 2)};
    }
    return E_OK;
}

/* dml__int_round_corner
 *     Replaces the corner of a solution by an arc of radius rho about
 *     (cx, cy) tangent to both features. */
int dml__int_round_corner(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode, int rho)
{
    GEN_ASSERT(L_PTR(opt) && L_PTR(int_mode), DML_INT_STATUS_ARG);
    GEN_RAISE(dml_int_ip_ready());
    mat_shape_struc shape1, shape2;
    GEN_RAISE(dml__f_to_shape(&opt->f[0], 1, &shape1));
    GEN_RAISE(dml__f_to_shape(&opt->f[1], 1, &shape2));
    GEN_ASSERT(((shape1.type == MAT_SHAPE_SEG) || (shape1.type == MAT_SHAPE_CURVE)), DML_INT_STATUS_ARG);
    GEN_ASSERT(((shape2.type == MAT_SHAPE_SEG) || (shape2.type == MAT_SHAPE_CURVE)), DML_INT_STATUS_ARG);
    mat_point_struc c = {opt->cx, opt->cy}, t1, t2;
    int rad = (int)((double)rho + 100);
    GEN_RAISE(dml_int_touch_point(shape1, c, rad, &t1));
    GEN_RAISE(dml_int_touch_point(shape2, c, rad, &t2));
    mat_point_struc p = dml_int_end(&opt->f[0]);
    opt->f[0].f.line.xe = t1.x;
    opt->f[0].f.line.ye = t1.y;
    opt->f[1].f.line.xs = t2.x;
    opt->f[1].f.line.ys = t2.y;
    dml_f_struc *arc = &opt->f[2];
    dml_int_copy_head(&opt->f[0], arc);
    F_SET_TYPE(arc, DML_F_TYPE_ARC);
    F_SET_ARC_CW(arc, 0);
    arc->ind = -1;
    arc->f.arc = {t1.x, t1.y, t2.x, t2.y, c.x, c.y};
    mat_curve_struc curve = {t1, t2, c, 0u};
    if (F_TYPE(&opt->f[0]) == DML_F_TYPE_LINE && F_TYPE(&opt->f[1]) == DML_F_TYPE_LINE) {
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &curve, &w, &ang, &sweep));
        if (sweep > DML_INT_PI)
            F_SET_ARC_CW(arc, 1);
    } else {
        mat_seg_struc pc = {p, c};
        GEN_RAISE(mat__int_seg_curve(&pc, &curve, &dml_int_ip, 0));
        if (dml_int_ip.num == 0)
            F_SET_ARC_CW(arc, 1);
    }
    opt->num_f = 3;
    return E_OK;
}

/* ---- Chamfers ---- */

/* dml_int_slope
 *     Truncated slope of a line record; 2147483647 for a vertical one. */
static int64_t dml_int_slope(const dml_f_struc *f)
{
    int64_t dx = (int64_t)f->f.line.xe - f->f.line.xs, dy = (int64_t)f->f.line.ye - f->f.line.ys;
    if (dx == 0)
        return 2147483647;
    return dy / dx;
}

/* dml_int_cut_point
 *     The point at (L - d) / L of the way from 'from' to 'to', truncated. */
static mat_point_struc dml_int_cut_point(mat_point_struc from, mat_point_struc to, double d)
{
    double l = dml_int_dist(from, to);
    double k = (l - d) / l;
    return {(int32_t)(from.x + ((double)to.x - from.x) * k), (int32_t)(from.y + ((double)to.y - from.y) * k)};
}

static void dml_int_add_chamfer_line(dml_int_opt_struc *opt)
{
    dml_f_struc *c = &opt->f[2];
    dml_int_copy_head(&opt->f[0], c);
    F_SET_TYPE(c, DML_F_TYPE_LINE);
    c->ind = -1;
    dml_int_set_line(c, dml_int_end(&opt->f[0]), dml_int_start(&opt->f[1]));
    opt->num_f = 3;
}

/* The two inputs given to f[0] and f[1] by the slope rule: the flatter
 * line takes x. */
struct dml_int_inputs {
    double v0, v1;
    int type0, type1;
};

static dml_int_inputs dml_int_share_inputs(const dml_int_opt_struc *opt, const dml_int_mode_struc *m)
{
    int64_t s0 = dml_int_slope(&opt->f[0]), s1 = dml_int_slope(&opt->f[1]);
    if (std::llabs(s0) < std::llabs(s1))
        return {m->x, m->y, m->type_x, m->type_y};
    return {m->y, m->x, m->type_y, m->type_x};
}

/* dml__int_chamfer_dists
 *     Cuts a corner of two lines by two distances. Returns 225005 when a
 *     distance does not fit on its line. */
int dml__int_chamfer_dists(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode)
{
    GEN_ASSERT(L_PTR(opt) && L_PTR(int_mode), DML_INT_STATUS_ARG);
    dml_int_inputs in = dml_int_share_inputs(opt, int_mode);
    mat_point_struc s0 = dml_int_start(&opt->f[0]), e0 = dml_int_end(&opt->f[0]);
    mat_point_struc s1 = dml_int_start(&opt->f[1]), e1 = dml_int_end(&opt->f[1]);
    if (in.v0 >= dml_int_dist(s0, e0) || in.v1 >= dml_int_dist(s1, e1))
        return DML_INT_STATUS_NOFIT;
    dml_int_set_line(&opt->f[0], s0, dml_int_cut_point(s0, e0, in.v0));
    dml_int_set_line(&opt->f[1], dml_int_cut_point(e1, s1, in.v1), e1);
    dml_int_add_chamfer_line(opt);
    return E_OK;
}

/* dml_int_construct_line
 *     A line through u in the direction t reaching about a either way, its
 *     coordinate offsets kept in the 32-bit range. */
mat_seg_struc dml__int_construct_line(mat_point_struc u, double t, double a)
{
    double fm = std::fmod(t, DML_INT_PI);
    if (std::fabs(fm - DML_INT_PI / 2) < 1e-6 || std::fabs(fm + DML_INT_PI / 2) < 1e-6)
        return {{u.x, (int32_t)(u.y - a)}, {u.x, (int32_t)(u.y + a)}};
    double s = std::tan(t);
    double n = std::max(1.0, std::ceil(a * std::fabs(s) / DML_INT_CONSTRUCT_MAX));
    return {{(int32_t)(u.x - a / n), (int32_t)(u.y - a * s / n)}, {(int32_t)(u.x + a / n), (int32_t)(u.y + a * s / n)}};
}

/* dml_int_angle_cut
 *     Where the two construction lines through u at dir +- ang meet the
 *     segment seg: the meeting point farther from u (the second line wins
 *     only when strictly farther). Returns 225005 when neither meets. */
static int dml_int_angle_cut(mat_point_struc u, double dir, double ang, double a, const mat_seg_struc &seg,
                             mat_point_struc *cut)
{
    int64_t len[2];
    mat_point_struc pt[2] = {{0, 0}, {0, 0}};
    for (int i = 0; i < 2; i++) {
        mat_seg_struc c = dml__int_construct_line(u, i == 0 ? dir + ang : dir - ang, a);
        GEN_RAISE(mat__int_seg_seg(&c, &seg, &dml_int_ip, 0));
        len[i] = -1;
        if (dml_int_ip.num > 0) {
            pt[i] = dml_int_ip.pt[0];
            len[i] = (int64_t)dml_int_dist(u, pt[i]);
        }
    }
    GEN_ASSERT(((len[0] >= (-1)) && (len[1] >= (-1))), DML_INT_STATUS_ARG);
    if (len[0] == -1 && len[1] == -1)
        return DML_INT_STATUS_NOFIT;
    *cut = len[1] > len[0] ? pt[1] : pt[0];
    return E_OK;
}

/* dml__int_chamfer_angle
 *     Cuts a corner of two lines by a distance on one line and an angle
 *     against it at the cut point. */
int dml__int_chamfer_angle(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode)
{
    GEN_ASSERT(L_PTR(opt) && L_PTR(int_mode), DML_INT_STATUS_ARG);
    GEN_RAISE(dml_int_ip_ready());
    dml_int_inputs in = dml_int_share_inputs(opt, int_mode);
    int length1_type = in.type0, length2_type = in.type1;
    GEN_ASSERT((length1_type != length2_type), DML_INT_STATUS_ARG);
    mat_point_struc s0 = dml_int_start(&opt->f[0]), e0 = dml_int_end(&opt->f[0]);
    mat_point_struc s1 = dml_int_start(&opt->f[1]), e1 = dml_int_end(&opt->f[1]);
    mat_shape_struc seg_shape;
    if (in.type0 == DML_INT_INPUT_TYPE_ANGLE) {
        GEN_RAISE(dml__f_to_shape(&opt->f[0], 1, &seg_shape));
        GEN_ASSERT(seg_shape.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
        double a_len = std::trunc(dml_int_dist(s0, e0));
        if (in.v1 >= dml_int_dist(s1, e1))
            return DML_INT_STATUS_NOFIT;
        mat_point_struc u = dml_int_cut_point(e1, s1, in.v1);
        double ang = in.v0 * DML_INT_PI / 180;
        if (ang < -1e-6 || ang > DML_INT_RIGHT_ANGLE)
            return DML_INT_STATUS_MODE;
        double dx = (double)e1.x - u.x, dy = (double)e1.y - u.y;
        GEN_ASSERT(((dy != 0) || (dx != 0)), DML_INT_STATUS_ARG);
        mat_point_struc cut;
        int status = dml_int_angle_cut(u, std::atan2(dy, dx), ang, a_len, seg_shape.s.seg, &cut);
        if (status != E_OK)
            return status;
        dml_int_set_line(&opt->f[0], s0, cut);
        dml_int_set_line(&opt->f[1], u, e1);
    } else {
        GEN_RAISE(dml__f_to_shape(&opt->f[1], 1, &seg_shape));
        GEN_ASSERT(seg_shape.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
        double a_len = std::trunc(2 * dml_int_dist(s1, e1));
        if (in.v0 >= dml_int_dist(s0, e0))
            return DML_INT_STATUS_NOFIT;
        mat_point_struc o = dml_int_cut_point(s0, e0, in.v0);
        double ang = in.v1 * DML_INT_PI / 180;
        if (ang < -1e-6 || ang > DML_INT_RIGHT_ANGLE)
            return DML_INT_STATUS_MODE;
        double dx = (double)o.x - s0.x, dy = (double)o.y - s0.y;
        GEN_ASSERT(((dy != 0) || (dx != 0)), DML_INT_STATUS_ARG);
        mat_point_struc cut;
        int status = dml_int_angle_cut(o, std::atan2(dy, dx), ang, a_len, seg_shape.s.seg, &cut);
        if (status != E_OK)
            return status;
        dml_int_set_line(&opt->f[0], s0, o);
        dml_int_set_line(&opt->f[1], cut, e1);
    }
    dml_int_add_chamfer_line(opt);
    return E_OK;
}

/* ---- Line-line joins ---- */

/* dml__int_corner_radii
 *     The corner test of two segment features: radii from
 *     min(d / 2, 5,080,000) halving down to above 50,800 until the search
 *     finds a centre or the features are parallel at the join. */
int dml__int_corner_radii(const dml_f_struc *fa, const dml_f_struc *fb, int64_t d, mat_point_struc *c, int *prl_p,
                          int *found_p)
{
    GEN_ASSERT(L_PTR(c) && L_PTR(prl_p) && L_PTR(found_p), DML_INT_STATUS_ARG);
    int64_t q = std::min<int64_t>(d / 2, DML_INT_RADIUS_CAP);
    for (;;) {
        int status = dml__int_round_centre(fa, fb, (int)q, &c->x, &c->y, prl_p, found_p, nullptr, nullptr);
        if (status != DML_INT_STATUS_NOROUND)
            GEN_RAISE(status);
        if (*prl_p || *found_p)
            break;
        q /= 2;
        if (q <= DML_INT_RADIUS_MIN)
            break;
    }
    return E_OK;
}

/* dml__int_append_join
 *     Appends a two-feature join solution at p with the second point c. */
int dml__int_append_join(const mat_point_struc *p, const mat_point_struc *c, const dml_f_struc *g0,
                         const dml_f_struc *g1, int ind1, int ind2, int *num_opts_p, dml_int_opt_struc **opts_p,
                         dml_int_opt_struc **opt_p)
{
    GEN_ASSERT(L_PTR(p) && L_PTR(c) && L_PTR(g0) && L_PTR(g1) && L_PTR(opt_p), DML_INT_STATUS_ARG);
    GEN_RAISE(dml__int_add_opt(num_opts_p, opts_p));
    dml_int_opt_struc *opt = &(*opts_p)[*num_opts_p - 1];
    opt->jx = p->x;
    opt->jy = p->y;
    opt->cx = c->x;
    opt->cy = c->y;
    opt->ind1 = ind1;
    opt->ind2 = ind2;
    opt->num_f = 2;
    opt->f[0] = *g0;
    opt->f[1] = *g1;
    *opt_p = opt;
    return E_OK;
}

/* dml__int_hand_out
 *     Hands a finished list to the caller: on success the count and the
 *     list (none when empty); on failure the list is released and the
 *     caller's out-parameters stay as they were. */
int dml__int_hand_out(int status, int num, dml_int_opt_struc *opts, int *num_opts_p, dml_int_opt_struc **opts_p)
{
    if (status != E_OK) {
        dml__int_free_opts(opts);
        GEN_RAISE(status);
    }
    *num_opts_p = num;
    *opts_p = num > 0 ? opts : nullptr;
    if (num == 0)
        dml__int_free_opts(opts);
    return E_OK;
}

/* dml_int_corner_centre
 *     The corner test: in corner and chamfer modes radii from
 *     min(d / 2, 5,080,000) halving down to above 50,800; in round mode the
 *     one radius. 225006 of a try counts as no centre. */
static int dml_int_corner_centre(const dml_f_struc *fa, const dml_f_struc *fb, const dml_int_mode_struc *m, int64_t d,
                                 mat_point_struc *c, int *prl_p, int *found_p, const mat_seg_struc *ta,
                                 const mat_seg_struc *tb, int round_q)
{
    *prl_p = *found_p = 0;
    if (m->mode == DML_INT_MODE_ROUND) {
        int status = dml__int_round_centre(fa, fb, round_q, &c->x, &c->y, prl_p, found_p, ta, tb);
        if (status == DML_INT_STATUS_NOROUND)
            return E_OK;
        GEN_RAISE(status);
        return E_OK;
    }
    GEN_RAISE(dml__int_corner_radii(fa, fb, d, c, prl_p, found_p));
    return E_OK;
}

/* dml__int_line_line_opt
 *     One line-line solution keeping the ends k1 of f1 and k2 of f2, joined
 *     at p; nothing when a remaining piece is 9 units or shorter or the
 *     corner admits no rounding circle. */
int dml__int_line_line_opt(const dml_f_struc *f1, const dml_f_struc *f2, const mat_point_struc *k1,
                           const mat_point_struc *k2, const mat_point_struc *p, const dml_int_mode_struc *int_mode,
                           int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2) && L_PTR(k1) && L_PTR(k2) && L_PTR(p) && L_PTR(int_mode), DML_INT_STATUS_ARG);
    int64_t len1 = (int64_t)dml_int_dist(*k1, *p), len2 = (int64_t)dml_int_dist(*k2, *p);
    if (std::min(len1, len2) <= 9)
        return E_OK;
    dml_f_struc g0, g1;
    dml_int_copy_head(f1, &g0);
    dml_int_set_line(&g0, *k1, *p);
    dml_int_copy_head(f2, &g1);
    dml_int_set_line(&g1, *p, *k2);
    /* a rounded corner of radius 0 is the sharp corner */
    bool sharp_round = int_mode->mode == DML_INT_MODE_ROUND && (int)int_mode->x == 0;
    mat_point_struc c = *p;
    int prl = 0, found = 0;
    if (sharp_round) {
        found = 1;
    } else {
        GEN_RAISE(dml_int_corner_centre(&g0, &g1, int_mode, std::min(len1, len2), &c, &prl, &found, nullptr, nullptr,
                                        (int)int_mode->x));
        if (prl && int_mode->mode == DML_INT_MODE_CORNER)
            c = *p;
        else if (!found)
            return E_OK;
    }
    dml_int_opt_struc *opt = nullptr;
    GEN_RAISE(dml__int_append_join(p, &c, &g0, &g1, F_IND(f1), F_IND(f2), num_opts_p, opts_p, &opt));
    if (int_mode->mode == DML_INT_MODE_ROUND && !sharp_round) {
        GEN_RAISE(dml__int_round_corner(opt, int_mode, (int)int_mode->x));
    } else if (int_mode->mode == DML_INT_MODE_CHAMFER) {
        int status = (int_mode->type_x == DML_INT_INPUT_TYPE_ANGLE || int_mode->type_y == DML_INT_INPUT_TYPE_ANGLE)
                         ? dml__int_chamfer_angle(opt, int_mode)
                         : dml__int_chamfer_dists(opt, int_mode);
        if (status == DML_INT_STATUS_NOFIT) {
            (*num_opts_p)--;
            return E_OK;
        }
        if (status == DML_INT_STATUS_MODE)
            return status;
        GEN_RAISE(status);
    }
    opt->mode1 = 2;
    opt->mode2 = 1;
    opt->mode3 = 0;
    if (!PT_EQ_INT(dml_int_start(&opt->f[0]), dml_int_start(f1))) {
        dml_int_swap_ends(&opt->f[0]);
        opt->mode1 = 1;
    }
    if (!PT_EQ_INT(dml_int_end(&opt->f[1]), dml_int_end(f2))) {
        dml_int_swap_ends(&opt->f[1]);
        opt->mode2 = 2;
    }
    return E_OK;
}

/* dml_int_chamfer_inputs
 *     A chamfer takes at most one angle, from 0 to 90 degrees. */
int dml__int_chamfer_inputs(const dml_int_mode_struc *m, bool need_angle)
{
    if (need_angle) {
        GEN_ASSERT((m->type_x != m->type_y), DML_INT_STATUS_MODE);
    } else {
        GEN_ASSERT(((m->type_x == DML_INT_INPUT_TYPE_DIST) || (m->type_y == DML_INT_INPUT_TYPE_DIST)),
                   DML_INT_STATUS_MODE);
    }
    if (m->type_x == DML_INT_INPUT_TYPE_ANGLE && (m->x < 0 || m->x > 90))
        return DML_INT_STATUS_MODE;
    if (m->type_y == DML_INT_INPUT_TYPE_ANGLE && (m->y < 0 || m->y > 90))
        return DML_INT_STATUS_MODE;
    return E_OK;
}

/* dml__int_line_line
 *     Appends the solutions that join two lines and sorts the list. */
int dml__int_line_line(const dml_f_struc *f1, const dml_f_struc *f2, const dml_int_mode_struc *int_mode,
                       int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2) && L_PTR(int_mode) && L_PTR(num_opts_p) && L_PTR(opts_p), DML_INT_STATUS_ARG);
    if (int_mode->mode == DML_INT_MODE_CHAMFER) {
        int status = dml__int_chamfer_inputs(int_mode, false);
        if (status != E_OK)
            return status;
    }
    GEN_RAISE(dml_int_ip_ready());
    mat_shape_struc shape1, shape2;
    GEN_RAISE(dml__f_to_shape(f1, 1, &shape1));
    GEN_RAISE(dml__f_to_shape(f2, 1, &shape2));
    GEN_ASSERT(shape1.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
    GEN_ASSERT(shape2.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
    mat_ip_struc &mat_int = dml_int_ip;
    GEN_RAISE(mat__int_seg_lines(&shape1.s.seg, &shape2.s.seg, &mat_int, 0, nullptr, nullptr));
    if (mat_int.num == 0)
        return DML_INT_STATUS_NOMEET;
    GEN_ASSERT(mat_int.num == 1, DML_INT_STATUS_ARG);
    mat_point_struc p = mat_int.pt[0];
    if (dml_int_outside(p))
        return E_OK;
    mat_point_struc s1 = shape1.s.seg.ps, e1 = shape1.s.seg.pe, s2 = shape2.s.seg.ps, e2 = shape2.s.seg.pe;
    const mat_point_struc keep[4][4] = {{s1, e1, s2, e2}, {s1, e1, e2, s2}, {e1, s1, e2, s2}, {e1, s1, s2, e2}};
    for (const auto &k : keep) {
        if (dml__int_behind(&k[0], &k[1], &p) || dml__int_behind(&k[2], &k[3], &p))
            continue;
        int status = dml__int_line_line_opt(f1, f2, &k[0], &k[2], &p, int_mode, num_opts_p, opts_p);
        if (status == DML_INT_STATUS_MODE)
            return status;
        GEN_RAISE(status);
    }
    dml_int_sort_lengths(*opts_p, *num_opts_p);
    return E_OK;
}

/* ---- Line-pad joins ---- */

/* dml__int_line_pad_opt
 *     One line-pad solution: the line from its kept end k to the foot p. */
int dml__int_line_pad_opt(const dml_f_struc *line, const dml_f_struc *pad, const mat_point_struc *k,
                          const mat_point_struc *p, const dml_int_mode_struc *int_mode, int *num_opts_p,
                          dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(pad) && L_PTR(k) && L_PTR(p) && L_PTR(int_mode), DML_INT_STATUS_ARG);
    dml_f_struc g0, g1;
    dml_int_copy_head(line, &g0);
    dml_int_set_line(&g0, *k, *p);
    dml_int_copy_head(pad, &g1);
    g1.f.pad = {pad->f.pad.x, pad->f.pad.y};
    if (int_mode->mode == DML_INT_MODE_ROUND || int_mode->mode == DML_INT_MODE_CHAMFER)
        return DML_INT_STATUS_PADMODE;
    GEN_RAISE(dml__int_add_opt(num_opts_p, opts_p));
    dml_int_opt_struc *opt = &(*opts_p)[*num_opts_p - 1];
    opt->jx = opt->cx = p->x;
    opt->jy = opt->cy = p->y;
    opt->ind1 = F_IND(line);
    opt->ind2 = F_IND(pad);
    opt->num_f = 2;
    opt->f[0] = g0;
    opt->f[1] = g1;
    opt->mode1 = 2;
    opt->mode2 = 1;
    opt->mode3 = 0;
    if (!PT_EQ_INT(dml_int_start(&opt->f[0]), dml_int_start(line))) {
        dml_int_swap_ends(&opt->f[0]);
        opt->mode1 = 1;
    }
    return E_OK;
}

/* dml__int_line_pad
 *     Appends the two solutions that bring a line's end to the foot of the
 *     perpendicular from a pad's centre, longer line first. */
int dml__int_line_pad(const dml_f_struc *line, const dml_f_struc *pad, const dml_int_mode_struc *int_mode,
                      int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(pad) && L_PTR(int_mode) && L_PTR(num_opts_p) && L_PTR(opts_p),
               DML_INT_STATUS_ARG);
    GEN_RAISE(dml_int_ip_ready());
    mat_shape_struc shape1;
    GEN_RAISE(dml__f_to_shape(line, 1, &shape1));
    GEN_ASSERT(shape1.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
    mat_point_struc c = {pad->f.pad.x, pad->f.pad.y};
    int32_t dx = shape1.s.seg.pe.x - shape1.s.seg.ps.x, dy = shape1.s.seg.pe.y - shape1.s.seg.ps.y;
    mat_seg_struc perp = {c, {c.x - dy, c.y + dx}};
    mat_ip_struc &mat_int = dml_int_ip;
    GEN_RAISE(mat__int_seg_lines(&perp, &shape1.s.seg, &mat_int, 0, nullptr, nullptr));
    if (mat_int.num == 0)
        return DML_INT_STATUS_NOMEET;
    GEN_ASSERT(mat_int.num == 1, DML_INT_STATUS_ARG);
    mat_point_struc p = mat_int.pt[0];
    const mat_point_struc ends[2] = {shape1.s.seg.ps, shape1.s.seg.pe};
    for (const auto &k : ends) {
        int status = dml__int_line_pad_opt(line, pad, &k, &p, int_mode, num_opts_p, opts_p);
        if (status == DML_INT_STATUS_PADMODE)
            return status;
        GEN_RAISE(status);
    }
    dml_int_sort_lengths(*opts_p, *num_opts_p);
    return E_OK;
}

/* ---- Shared helpers ---- */

/* dml__int_foot_on_seg
 *     Whether the foot of the perpendicular from x falls on the segment
 *     from w to a. */
int dml__int_foot_on_seg(const mat_point_struc *x, const mat_point_struc *w, const mat_point_struc *a, int *on_p)
{
    GEN_ASSERT(L_PTR(x) && L_PTR(w) && L_PTR(a) && L_PTR(on_p), DML_INT_STATUS_ARG);
    GEN_RAISE(dml_int_ip_ready());
    int32_t dx = w->x - a->x, dy = w->y - a->y;
    mat_seg_struc across = {{x->x - dy, x->y + dx}, {x->x + dy, x->y - dx}};
    mat_seg_struc seg = {*w, *a};
    mat_ip_struc &mat_int = dml_int_ip;
    GEN_RAISE(mat__int_seg_seg(&across, &seg, &mat_int, 0));
    GEN_ASSERT(mat_int.num < 2, DML_INT_STATUS_ARG);
    *on_p = mat_int.num == 1 ? 1 : 0;
    return E_OK;
}

/* dml_int_conn.cpp
 *     The join solver's connections between round ends: two arcs or pads
 *     stay where they are and a third feature connects them, a common
 *     tangent line or an arc of a given radius whose stroke touches both;
 *     side codes tell the solutions apart, and trimming cuts each arc back
 *     to where the connector meets it. */
#include "dml_int_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Builds the features that connect two round ends that stay in place. dml__int_connect_opts
// dispatches on the pair. With the low byte of connect_arc set, each feature becomes a round pad
// widened by the stroke half width, and dml__int_pad_pad_arcs places arc centres with
// dml__int_circle_point and appends each arc through dml__int_add_pad_arc. The caller's features
// are then put back, and dml__int_set_sides codes each solution. Otherwise common tangent lines
// come from the arc-pad or arc-arc builders. With trim, dml__int_trim_ends cuts each arc end back
// to the connector before the results are passed to dml__int_hand_out.
static double dml_int_cd(mat_point_struc a, mat_point_struc b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
static int32_t dml_int_half_away(double v)
{
    return (int32_t)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Any type other than arc is read as a pad position.
static mat_point_struc dml_int_centre_of(const dml_f_struc *f)
{
    if (F_TYPE(f) == DML_F_TYPE_ARC)
        return {f->f.arc.xc, f->f.arc.yc};
    return {f->f.pad.x, f->f.pad.y};
}

// Unlike the arc copy elsewhere, this copy leaves out the low four word bits, and it sets the type
// to line.
static void dml_int_conn_line(const dml_f_struc *src, mat_point_struc s, mat_point_struc e, dml_f_struc *dst)
{
    std::memset(dst, 0, sizeof(*dst));
    dst->word = src->word & ((0x3u << 4) | (0x1u << 6) | (0x1u << 31));
    F_SET_TYPE(dst, DML_F_TYPE_LINE);
    dst->sym = src->sym;
    dst->ind = src->ind;
    dst->f.line = {s.x, s.y, e.x, e.y};
}

/* ---- Connecting arcs ---- */

/* dml__int_circle_point
 *     The point at distance a from p1 and b from p2, left of the direction
 *     p1 to p2. Not found when the distances cannot reach, or when the two
 *     points coincide. */
int dml__int_circle_point(const mat_point_struc *p1, const mat_point_struc *p2, double a, double b,
                          mat_point_struc *c, int *found_p)
{
    GEN_ASSERT(L_PTR(p1), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(p2), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(c), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(found_p), DML_INT_STATUS_ARG);
    *found_p = 0;
    // The distance between the points, rounded to whole units.
    double d = std::floor(dml_int_cd(*p1, *p2) + 0.5);
    /* two round ends about one centre have no line between them */
    if (a < 0 || b < 0 || a + b < d || d == 0)
        return E_OK;
    // Heron's formula with s as the half perimeter, so under is the squared triangle area. A
    // negative value makes the assertion below fail with DML_INT_STATUS_ARG.
    double s = (d + a + b) / 2;
    double under = s * (s - d) * (s - a) * (s - b);
    if (under < 0) {
        s = -1;
        GEN_ASSERT(s >= 0, DML_INT_STATUS_ARG);
    }
    // l is the triangle's height over the base p1-p2. For p1 = (0,0), p2 = (6,0), a = b = 5: d =
    // 6, under = 144, l = 4, t = 3, and c = (3,4).
    double l = 2 * std::sqrt(under) / d;
    double t = a;
    // For a height under 1 the foot is taken at distance a along the base.
    if (l >= 1 && a * a - l * l >= 0) {
        t = std::sqrt(a * a - l * l);
        double sb = b * b - l * l > 0 ? std::sqrt(b * b - l * l) : 0;
        // When p2's foot distance exceeds both d and t, the foot lies behind p1, so t turns
        // negative. For p2 = (2,0), a = 5, b = 6: t = 1.75, sb = 3.75, and the foot is at -1.75.
        if (sb > d && sb > t)
            t = -t;
    }
    double dx = (double)p2->x - p1->x, dy = (double)p2->y - p1->y;
    *c = {dml_int_half_away(p1->x + dx * t / d - l * dy / d), dml_int_half_away(p1->y + dy * t / d + l * dx / d)};
    *found_p = 1;
    return E_OK;
}

/* dml__int_arc_through
 *     The arc of radius rad about z from the direction of ca to that of cb,
 *     the shorter way round. */
int dml__int_arc_through(const mat_point_struc *ca, const mat_point_struc *cb, const mat_point_struc *z, double rad,
                         mat_dcurve_struc *dc)
{
    GEN_ASSERT(L_PTR(ca) && L_PTR(cb) && L_PTR(z) && L_PTR(dc), DML_INT_STATUS_ARG);
    auto toward = [&](const mat_point_struc *p) {
        // The extra 0.5 in the divisor avoids division by zero when p equals z, and shortens the
        // result very slightly.
        double k = rad / (dml_int_cd(*p, *z) + 0.5);
        return mat_dpoint_struc{z->x + ((double)p->x - z->x) * k, z->y + ((double)p->y - z->y) * k};
    };
    dc->ps = toward(ca);
    dc->pe = toward(cb);
    dc->pc = {(double)z->x, (double)z->y};
    double cross = (dc->ps.x - dc->pc.x) * (dc->pe.y - dc->pc.y) - (dc->ps.y - dc->pc.y) * (dc->pe.x - dc->pc.x);
    // A positive cross product means the counter-clockwise way is the shorter one. Zero, for
    // opposite points, gives clockwise.
    dc->flags = cross <= 0 ? MAT_CURVE_CW : 0u;
    return E_OK;
}

/* dml__int_add_pad_arc
 *     Appends one connecting-arc solution about z: its centre line at
 *     r - s, drawn with the half width |s|. */
int dml__int_add_pad_arc(const dml_f_struc *circle1, const dml_f_struc *circle2, const mat_point_struc *c1,
                         const mat_point_struc *c2, const mat_point_struc *z, int r, int s, int *num_opts_p,
                         dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(circle1), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(circle2), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(c1), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(opts_p), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_opts_p), DML_INT_STATUS_ARG);
    GEN_ASSERT((*num_opts_p) >= 0, DML_INT_STATUS_ARG);
    mat_dcurve_struc dc;
    // The centre-line radius is r - s. Since s is w or -w, the arc is drawn at r - w or r + w.
    GEN_RAISE(dml__int_arc_through(c1, c2, z, (double)r - s, &dc));
    double rr = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &rr));
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof(shape));
    shape.type = MAT_SHAPE_ARC;
    mat_curve_struc &cv = shape.s.arc.curve;
    cv = {{dml_int_half_away(dc.ps.x), dml_int_half_away(dc.ps.y)},
          {dml_int_half_away(dc.pe.x), dml_int_half_away(dc.pe.y)},
          {dml_int_half_away(dc.pc.x), dml_int_half_away(dc.pc.y)},
          dc.flags & MAT_CURVE_CW};
    shape.s.arc.w = MAT_W_MAKE(std::abs(s), MAT_CAP_ROUND);
    // The copy's sweep is halved and written back, so half.pe is the connector's midpoint, which
    // becomes both the join and the centre point.
    mat_curve_struc half = cv;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_curve_angles(0, &half, &w, &ang, &sweep));
    sweep /= 2;
    GEN_RAISE(mat__trans_curve_angles(1, &half, &w, &ang, &sweep));
    dml_f_struc conn;
    GEN_RAISE(dml__f_from_shape(&shape, 0, &conn));
    // The new entry is the last one in the grown array.
    GEN_RAISE(dml__int_add_opt(num_opts_p, opts_p));
    dml_int_opt_struc *opt = &(*opts_p)[*num_opts_p - 1];
    opt->ind1 = F_IND(circle1);
    opt->ind2 = F_IND(circle2);
    opt->f[0] = *circle1;
    opt->f[1] = *circle2;
    opt->f[2] = conn;
    opt->num_f = 3;
    opt->jx = opt->cx = half.pe.x;
    opt->jy = opt->cy = half.pe.y;
    return E_OK;
}

/* dml__int_pad_pad_arcs
 *     Appends the arcs of radius r and half width w whose stroke touches two
 *     round pads: enclosing both, and outside both, on either side. */
int dml__int_pad_pad_arcs(const dml_f_struc *f1, const dml_f_struc *f2, int r, int w, int *num_opts_p,
                          dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(f2), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(opts_p), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_opts_p), DML_INT_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f1) == DML_F_TYPE_PAD, DML_INT_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f2) == DML_F_TYPE_PAD, DML_INT_STATUS_ARG);
    GEN_ASSERT(F_SYM_TYPE(f1) == DML_F_SYM_ROUND, DML_INT_STATUS_ARG);
    GEN_ASSERT(F_SYM_TYPE(f2) == DML_F_SYM_ROUND, DML_INT_STATUS_ARG);
    GEN_ASSERT(w >= 0, DML_INT_STATUS_ARG);
    mat_shape_struc shape;
    // Flag 0 must give circles. Anything else is an argument error.
    GEN_RAISE(dml__f_to_shape(f1, 0, &shape));
    GEN_ASSERT(shape.type == MAT_SHAPE_CIRCLE, DML_INT_STATUS_ARG);
    mat_point_struc ca = shape.s.circle.pc;
    double ra = shape.s.circle.r;
    GEN_RAISE(dml__f_to_shape(f2, 0, &shape));
    GEN_ASSERT(shape.type == MAT_SHAPE_CIRCLE, DML_INT_STATUS_ARG);
    mat_point_struc cb = shape.s.circle.pc;
    double rb = shape.s.circle.r;
    struct attempt {
        const dml_f_struc *a, *b;
        mat_point_struc pa, pb;
        double da, db;
        int s;
    };
    // The enclosing tries put z at r - ra and r - rb and draw at r - w. With ra = 100, r = 500, w
    // = 20, z is 400 from ca and the stroke spans 460 to 500, touching the pad's far edge at 500.
    // The outside tries put z at r + ra and draw at r + w. Swapping the pads takes the point on
    // the other side of the centre line.
    const attempt tries[4] = {{f1, f2, ca, cb, r - ra, r - rb, w},
                              {f1, f2, ca, cb, r + ra, r + rb, -w},
                              {f2, f1, cb, ca, r - rb, r - ra, w},
                              {f2, f1, cb, ca, r + rb, r + ra, -w}};
    for (const attempt &t : tries) {
        mat_point_struc z;
        int found = 0;
        GEN_RAISE(dml__int_circle_point(&t.pa, &t.pb, t.da, t.db, &z, &found));
        if (found)
            GEN_RAISE(dml__int_add_pad_arc(t.a, t.b, &t.pa, &t.pb, &z, r, t.s, num_opts_p, opts_p));
    }
    return E_OK;
}

/* ---- Side codes ---- */

/* dml__int_set_sides
 *     The side codes of every connecting-arc solution: of the join point,
 *     and of the connector's centre, against the line of the two centres. */
int dml__int_set_sides(int num_opts, dml_int_opt_struc *opts)
{
    GEN_ASSERT(num_opts == 0 || L_PTR(opts), DML_INT_STATUS_ARG);
    for (int i = 0; i < num_opts; i++) {
        dml_int_opt_struc *o = &opts[i];
        mat_point_struc c0 = dml_int_centre_of(&o->f[0]), c1 = dml_int_centre_of(&o->f[1]);
        mat_point_struc j = {o->jx, o->jy}, m = dml_int_centre_of(&o->f[2]);
        // mode1 and mode2 both take the side of the join point. mode3 takes the side of the
        // connector's centre.
        o->mode1 = o->mode2 = dml__int_side(&c0, &c1, &j);
        o->mode3 = dml__int_side(&c0, &c1, &m);
    }
    return E_OK;
}

/* ---- Tangent lines ---- */

static int dml_int_tangent_opt(const dml_f_struc *f1, const dml_f_struc *f2, mat_point_struc s, mat_point_struc e,
                               int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_RAISE(dml__int_add_opt(num_opts_p, opts_p));
    dml_int_opt_struc *o = &(*opts_p)[*num_opts_p - 1];
    mat_point_struc c0 = dml_int_centre_of(f1), c1 = dml_int_centre_of(f2);
    o->ind1 = F_IND(f1);
    o->ind2 = F_IND(f2);
    o->f[0] = *f1;
    o->f[1] = *f2;
    dml_int_conn_line(f1, s, e, &o->f[2]);
    o->num_f = 3;
    // The join and centre points are the line's midpoint. Each end is coded by its own side, and
    // mode3 is 0.
    o->jx = o->cx = (int32_t)(s.x + ((double)e.x - s.x) / 2);
    o->jy = o->cy = (int32_t)(s.y + ((double)e.y - s.y) / 2);
    o->mode1 = dml__int_side(&c0, &c1, &s);
    o->mode2 = dml__int_side(&c0, &c1, &e);
    o->mode3 = 0;
    return E_OK;
}

static int dml_int_segs_cross(mat_point_struc a, mat_point_struc b, mat_point_struc c, mat_point_struc d, int *n_p)
{
    mat_seg_struc s1 = {a, b}, s2 = {c, d};
    // Up to four crossings are collected, and only their count is returned.
    int status = dml_int_cross([&](mat_ip_struc *ip) { return mat__int_seg_seg(&s1, &s2, ip, 0); }, 4, n_p);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__int_arc_arc_tangents
 *     The common tangent lines of two arcs' circles: two outer, and two
 *     inner when the circles lie apart; none when one holds the other. */
int dml__int_arc_arc_tangents(const dml_f_struc *f1, const dml_f_struc *f2, int *num_opts_p,
                              dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2) && L_PTR(num_opts_p) && L_PTR(opts_p), DML_INT_STATUS_ARG);
    mat_point_struc c1 = dml_int_centre_of(f1), c2 = dml_int_centre_of(f2);
    double r1 = dml_int_cd(c1, {f1->f.arc.xs, f1->f.arc.ys}), r2 = dml_int_cd(c2, {f2->f.arc.xs, f2->f.arc.ys});
    double dx = (double)c2.x - c1.x, dy = (double)c2.y - c1.y, d2 = dx * dx + dy * dy;
    // When |r1 - r2| is at least the centre distance, one circle holds the other and nothing is
    // appended.
    if ((r1 - r2) * (r1 - r2) >= d2)
        return E_OK;
    // h divides the centre line in the ratio r1 : r2. Both inner tangents pass through it.
    mat_point_struc h = {(int32_t)(c1.x + dx * r1 / (r1 + r2)), (int32_t)(c1.y + dy * r1 / (r1 + r2))};
    GEN_ASSERT(((d2 - r1 * r1 + 2.0 * r1 * r2) >= 0), DML_INT_STATUS_ARG);
    GEN_ASSERT(((d2 - r2 * r2 + 2.0 * r1 * r2) >= 0), DML_INT_STATUS_ARG);
    mat_ip_struc ip[2];
    std::memset(ip, 0, sizeof(ip));
    GEN_RAISE(mat__int_init(&ip[0], 2));
    GEN_RAISE(mat__int_init(&ip[1], 2));
    mat_circle_struc k1 = {c1, (int32_t)r1}, k2 = {c2, (int32_t)r2};
    // The outer tangent points on k1 lie at distance sqrt(d² - r1² + 2 r1 r2) from c2, that is,
    // the squared tangent length plus r2², so crossing k1 with o2 finds them. o1 does the same for
    // k2.
    mat_circle_struc o2 = {c2, (int32_t)std::sqrt(d2 - r1 * r1 + 2.0 * r1 * r2)};
    mat_circle_struc o1 = {c1, (int32_t)std::sqrt(d2 - r2 * r2 + 2.0 * r1 * r2)};
    int status = mat__int_circle_circle(&k1, &o2, &ip[0], 0);
    if (status == E_OK)
        status = mat__int_circle_circle(&k2, &o1, &ip[1], 0);
    mat_point_struc a[2] = {{0, 0}, {0, 0}}, b[2] = {{0, 0}, {0, 0}};
    bool two = ip[0].num == 2 && ip[1].num == 2;
    if (two) {
        a[0] = ip[0].pt[0];
        a[1] = ip[0].pt[1];
        b[0] = ip[1].pt[0];
        b[1] = ip[1].pt[1];
    }
    // Both results are freed before any status or count failure is raised.
    mat__int_free(&ip[0]);
    mat__int_free(&ip[1]);
    GEN_RAISE(status);
    GEN_ASSERT(two, DML_INT_STATUS_ARG);
    int n = 0;
    // If a0-b0 crosses a1-b1, the endpoints are paired wrongly, so b is swapped to pair each
    // tangent's own points.
    GEN_RAISE(dml_int_segs_cross(a[0], b[0], a[1], b[1], &n));
    if (n > 0)
        std::swap(b[0], b[1]);
    GEN_RAISE(dml_int_tangent_opt(f1, f2, a[0], b[0], num_opts_p, opts_p));
    GEN_RAISE(dml_int_tangent_opt(f1, f2, a[1], b[1], num_opts_p, opts_p));
    mat_point_struc c[2], d[2];
    int nc = 0, nd = 0;
    // Inner tangents exist only when h lies outside both circles, which gives two tangent points
    // on each.
    GEN_RAISE(mat__query_circle_tangents(&k1, &h, c, &nc));
    GEN_RAISE(mat__query_circle_tangents(&k2, &h, d, &nd));
    if (nc == 2 && nd == 2) {
        // Both inner tangents pass through h, so the pairing whose segments cross once is the
        // right one.
        GEN_RAISE(dml_int_segs_cross(c[0], d[1], d[0], c[1], &n));
        if (n == 1) {
            GEN_RAISE(dml_int_tangent_opt(f1, f2, c[0], d[1], num_opts_p, opts_p));
            GEN_RAISE(dml_int_tangent_opt(f1, f2, d[0], c[1], num_opts_p, opts_p));
        } else {
            GEN_RAISE(dml_int_tangent_opt(f1, f2, c[0], d[0], num_opts_p, opts_p));
            GEN_RAISE(dml_int_tangent_opt(f1, f2, d[1], c[1], num_opts_p, opts_p));
        }
    }
    return E_OK;
}

/* dml__int_arc_pad_tangents
 *     The tangent lines from a pad's centre to an arc's circle. */
int dml__int_arc_pad_tangents(const dml_f_struc *f_arc, const dml_f_struc *f_pad, const dml_int_mode_struc *int_mode,
                              int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f_arc) && L_PTR(f_pad) && L_PTR(int_mode) && L_PTR(num_opts_p) && L_PTR(opts_p),
               DML_INT_STATUS_ARG);
    mat_point_struc c = dml_int_centre_of(f_arc), q = dml_int_centre_of(f_pad);
    // The radius is the distance from the centre to the arc's start, truncated.
    mat_circle_struc k = {c, (int32_t)dml_int_cd(c, {f_arc->f.arc.xs, f_arc->f.arc.ys})};
    mat_point_struc t[2];
    int nt = 0;
    GEN_RAISE(mat__query_circle_tangents(&k, &q, t, &nt));
    for (int i = 0; i < nt; i++) {
        GEN_RAISE(dml__int_add_opt(num_opts_p, opts_p));
        dml_int_opt_struc *o = &(*opts_p)[*num_opts_p - 1];
        o->ind1 = F_IND(f_arc);
        o->ind2 = F_IND(f_pad);
        o->f[0] = *f_arc;
        o->f[1] = *f_pad;
        // The line runs from the tangent point to the pad's centre.
        dml_int_conn_line(f_arc, t[i], q, &o->f[2]);
        o->num_f = 3;
        o->cx = t[i].x;
        o->cy = t[i].y;
        // The join point is the arc centre reflected through the tangent point.
        o->jx = 2 * t[i].x - c.x;
        o->jy = 2 * t[i].y - c.y;
        o->mode1 = o->mode2 = 0;
        o->mode3 = dml__int_side(&c, &q, &t[i]);
    }
    return E_OK;
}

/* ---- Trimming ---- */

/* dml__int_trim_arc
 *     Cuts an arc back to where the connector m starts, keeping the piece
 *     that runs on into the connector. */
int dml__int_trim_arc(const mat_curve_struc *a, const mat_curve_struc *m, int line_conn, int sym, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(a) && L_PTR(m) && L_PTR(f), DML_INT_STATUS_ARG);
    double rad = dml_int_cd(a->pc, a->ps);
    // k scales the ray from the arc centre through the connector's start. When that start lies on
    // the arc's circle, k is about 1 and x is about the start itself.
    double d = std::floor(dml_int_cd(a->pc, m->ps) + 0.5);
    double k = rad > 0 ? d / rad : 0;
    mat_point_struc x = {(int32_t)(a->pc.x + ((double)m->ps.x - a->pc.x) * k),
                         (int32_t)(a->pc.y + ((double)m->ps.y - a->pc.y) * k)};
    // Both pieces end at x. first runs from a's start in a's direction, and second from a's end in
    // the reverse direction.
    mat_curve_struc first = {a->ps, x, a->pc, a->flags & MAT_CURVE_CW};
    mat_curve_struc second = {a->pe, x, a->pc, (a->flags & MAT_CURVE_CW) ^ MAT_CURVE_CW};
    double vx, vy;
    uint32_t mcw;
    // For a line, v is the line's direction turned a quarter, and the connector counts as
    // clockwise. For an arc, v is its radius vector at the start, with the arc's own direction.
    if (line_conn) {
        vx = (double)m->ps.y - m->pe.y;
        vy = (double)m->pe.x - m->ps.x;
        mcw = MAT_CURVE_CW;
    } else {
        vx = (double)m->ps.x - m->pc.x;
        vy = (double)m->ps.y - m->pc.y;
        mcw = m->flags & MAT_CURVE_CW;
    }
    // The sign of g tells whether x's radius vector points along v. Together with the direction
    // match, it picks the piece that runs on into the connector.
    double g = ((double)x.x - a->pc.x) * vx + ((double)x.y - a->pc.y) * vy;
    bool same = (first.flags & MAT_CURVE_CW) == mcw;
    const mat_curve_struc &kept = (g > 0) == same ? first : second;
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof(shape));
    shape.type = MAT_SHAPE_ARC;
    shape.s.arc.curve = kept;
    // The half width comes from sym with its low bit cleared. For example, sym 41 gives 20.
    shape.s.arc.w = MAT_W_MAKE((sym & ~1) / 2, MAT_CAP_ROUND);
    GEN_RAISE(dml__f_from_shape(&shape, 0, f));
    return E_OK;
}

static int dml_int_end_curve(const dml_f_struc *f, mat_curve_struc *c)
{
    mat_shape_struc shape;
    GEN_RAISE(dml__f_to_shape(f, 0, &shape));
    if (shape.type == MAT_SHAPE_ARC)
        *c = shape.s.arc.curve;
    else
        *c = {dml_int_centre_of(f), dml_int_centre_of(f), dml_int_centre_of(f), 0u};
    return E_OK;
}

/* dml__int_trim_ends
 *     Cuts the arcs of one connection solution back to its connector. */
int dml__int_trim_ends(dml_int_opt_struc *opt)
{
    GEN_ASSERT(L_PTR(opt), DML_INT_STATUS_ARG);
    // A solution with no features is left unchanged.
    if (opt->num_f <= 0)
        return E_OK;
    GEN_ASSERT(opt->num_f >= 3, DML_INT_STATUS_ARG);
    // The two end features are the two records before the last. The last record is the connector.
    dml_f_struc *f1 = &opt->f[opt->num_f - 3], *f2 = &opt->f[opt->num_f - 2];
    dml_f_struc f_mid = opt->f[opt->num_f - 1];
    GEN_ASSERT(F_TYPE(&f_mid) == DML_F_TYPE_ARC || F_TYPE(&f_mid) == DML_F_TYPE_LINE, DML_INT_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f1) == DML_F_TYPE_ARC || F_TYPE(f1) == DML_F_TYPE_PAD, DML_INT_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f2) == DML_F_TYPE_ARC || F_TYPE(f2) == DML_F_TYPE_PAD, DML_INT_STATUS_ARG);
    bool line_conn = F_TYPE(&f_mid) == DML_F_TYPE_LINE;
    mat_curve_struc m;
    if (line_conn)
        m = {{f_mid.f.line.xs, f_mid.f.line.ys}, {f_mid.f.line.xe, f_mid.f.line.ye}, {INT32_MAX, INT32_MAX}, 0u};
    else
        GEN_RAISE(dml_int_end_curve(&f_mid, &m));
    mat_curve_struc a1, a2;
    GEN_RAISE(dml_int_end_curve(f1, &a1));
    GEN_RAISE(dml_int_end_curve(f2, &a2));
    // The reversed connector lets the end feature at m's end see it as starting there.
    mat_curve_struc rev = {m.pe, m.ps, m.pc, m.flags ^ MAT_CURVE_CW};
    // f1 belongs at the connector's start when its centre is nearer m.ps than m.pe, after
    // rounding.
    bool f1_at_start = std::floor(dml_int_cd(a1.pc, m.ps) + 0.5) < std::floor(dml_int_cd(a1.pc, m.pe) + 0.5);
    dml_f_struc *at_start = f1_at_start ? f1 : f2, *at_end = f1_at_start ? f2 : f1;
    const mat_curve_struc &cs = f1_at_start ? a1 : a2, &ce = f1_at_start ? a2 : a1;
    for (int k = 0; k < 2; k++) {
        dml_f_struc *f = k == 0 ? at_start : at_end;
        // Pads are never cut.
        if (F_TYPE(f) != DML_F_TYPE_ARC)
            continue;
        dml_f_struc cut;
        GEN_RAISE(dml__int_trim_arc(k == 0 ? &cs : &ce, k == 0 ? &m : &rev, line_conn, f->sym, &cut));
        int32_t ind = F_IND(f);
        // Bits 6 and 31 come from the original word, the rest from the cut record, and the index
        // is restored afterward.
        cut.word = (cut.word & ~((0x1u << 6) | (0x1u << 31))) | (f->word & ((0x1u << 6) | (0x1u << 31)));
        *f = cut;
        F_IND(f) = ind;
    }
    return E_OK;
}

/* ---- Entry point ---- */

/* dml_int_round_pad
 *     The round pad record that stands for a feature in the connecting-arc
 *     construction. */
static int dml_int_round_pad(const dml_f_struc *f, int w, dml_f_struc *pad)
{
    if (F_TYPE(f) == DML_F_TYPE_ARC) {
        std::memset(pad, 0, sizeof(*pad));
        F_SET_TYPE(pad, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(pad, DML_F_SYM_ROUND);
        mat_point_struc c = {f->f.arc.xc, f->f.arc.yc};
        // An arc becomes a pad at its centre, with diameter twice the rounded radius plus w.
        // Radius 300 with w = 20 gives sym 640.
        pad->sym = 2 * (dml_int_half_away(dml_int_cd(c, {f->f.arc.xe, f->f.arc.ye})) + w);
        pad->f.pad = {c.x, c.y};
        return E_OK;
    }
    if (F_TYPE(f) == DML_F_TYPE_PAD) {
        *pad = *f;
        // A pad keeps its position and gets sym 2w + 2.
        pad->sym = 2 * w + 2;
        return E_OK;
    }
    return DML_INT_STATUS_PAIR;
}

/* dml__int_connect_opts
 *     The features that connect two round ends: tangent lines, or with
 *     connect_arc the arcs of radius r touching both. With trim the arcs of
 *     every solution are cut back to the connector. */
int dml__int_connect_opts(const dml_f_struc *f1, const dml_f_struc *f2, int connect_arc, int trim,
                          const dml_int_mode_struc *int_mode, int r, int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(int_mode), DML_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_opts_p) && L_PTR(opts_p), DML_INT_STATUS_ARG);
    int t1 = F_TYPE(f1), t2 = F_TYPE(f2);
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    int status = E_OK;
    // Only the low byte of connect_arc selects the connecting-arc branch.
    if (connect_arc & 0xFF) {
        int width;
        // The width comes from the first arc in argument order. Two pads give DML_INT_STATUS_PAIR.
        if (t1 == DML_F_TYPE_ARC)
            width = f1->sym / 2;
        else if (t2 == DML_F_TYPE_ARC)
            width = f2->sym / 2;
        else
            return DML_INT_STATUS_PAIR;
        dml_f_struc pa, pb;
        status = dml_int_round_pad(f1, width, &pa);
        if (status == E_OK)
            status = dml_int_round_pad(f2, width, &pb);
        if (status != E_OK)
            return status;
        // The half width must be below r, so the enclosing arc's centre line r - w stays positive.
        GEN_ASSERT((width < r), DML_INT_STATUS_ARG);
        status = dml__int_pad_pad_arcs(&pa, &pb, r, width, &num, &opts);
        // The pad records used for construction are replaced by the caller's features before the
        // side codes are set.
        for (int i = 0; status == E_OK && i < num; i++) {
            opts[i].f[0] = *f1;
            opts[i].f[1] = *f2;
        }
        if (status == E_OK)
            status = dml__int_set_sides(num, opts);
    } else if ((t1 == DML_F_TYPE_ARC && t2 == DML_F_TYPE_PAD) || (t1 == DML_F_TYPE_PAD && t2 == DML_F_TYPE_ARC)) {
        status = t1 == DML_F_TYPE_ARC ? dml__int_arc_pad_tangents(f1, f2, int_mode, &num, &opts)
                                      : dml__int_arc_pad_tangents(f2, f1, int_mode, &num, &opts);
    } else if (t1 == DML_F_TYPE_ARC && t2 == DML_F_TYPE_ARC) {
        status = dml__int_arc_arc_tangents(f1, f2, &num, &opts);
    } else if ((t1 == DML_F_TYPE_LINE && t2 == DML_F_TYPE_ARC) || (t1 == DML_F_TYPE_ARC && t2 == DML_F_TYPE_LINE)) {
        // A line paired with an arc gives no solutions and no error.
        status = E_OK; /* a line and an arc: no connection */
    } else {
        return DML_INT_STATUS_PAIR;
    }
    // Trimming stops at the first failure, and that status is passed on.
    for (int i = 0; status == E_OK && trim && i < num; i++)
        status = dml__int_trim_ends(&opts[i]);
    GEN_RAISE(dml__int_hand_out(status, num, opts, num_opts_p, opts_p));
    return E_OK;
}

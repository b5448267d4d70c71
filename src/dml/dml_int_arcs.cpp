/* dml_int_arcs.cpp
 *     The join solver's arc-arc joins: both arcs re-cut along their circles
 *     to meet at a crossing of the circles, swings through the point nearest
 *     to or farthest from the other centre refused, and the candidates
 *     ordered so that junctions facing away from the other centre come
 *     first. */
#include "dml_int_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Builds the candidate joins of two arcs that meet where their circles cross. dml__int_arc_arc
// intersects the two circles and, for each crossing inside the coordinate limit, tries four ways
// of keeping one end of each arc and running it to the crossing. Unless no_check is 1,
// dml_int_grows_through refuses a re-cut whose added piece passes the point of its circle nearest
// to or farthest from the other centre. dml_int_arc_arc_opt then shapes each survivor for the
// round or corner mode and appends it. Finally all candidates are stable-sorted with
// dml__int_cmp_arcs. This first limit bounds the crossing coordinates in either axis.
#define DML_INT_COORD_MAX 1016000000
// The offset from the crossing, per unit of choice, used for the corner centre when the two
// tangents are parallel.
#define DML_INT_PARALLEL_STEP 203200
// The fixed sweep magnitude, in the angle units of mat__trans_curve_angles, given to a second arc
// whose source was closed.
#define DML_INT_SWEEP_355 6.19591884457987
// The angle by which the start of a first arc whose source was closed is turned, against its
// running direction.
#define DML_INT_STEP_5 0.0872664625997164739

// Each coordinate is cast to double before subtracting, so int32 differences cannot overflow.
static double dml_int_d(mat_point_struc a, mat_point_struc b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// Carries only start, end, centre and the CW direction bit into the curve.
static mat_curve_struc dml_int_curve_of(const dml_f_struc *a)
{
    return {{a->f.arc.xs, a->f.arc.ys}, {a->f.arc.xe, a->f.arc.ye}, {a->f.arc.xc, a->f.arc.yc},
            F_ARC_CW(a) ? MAT_CURVE_CW : 0u};
}

// memset clears every field first, so only the bits and fields copied below survive from src.
static void dml_int_arc_rec(const dml_f_struc *src, mat_point_struc s, mat_point_struc e, mat_point_struc c, int cw,
                            dml_f_struc *dst)
{
    std::memset(dst, 0, sizeof(*dst));
    // Keeps the low four bits, bits 4 and 5, bit 6 and bit 31 of the source word; the direction
    // bit is then set explicitly.
    dst->word = src->word & (0xFu | (0x3u << 4) | (0x1u << 6) | (0x1u << 31));
    dst->sym = src->sym;
    dst->ind = src->ind;
    F_SET_ARC_CW(dst, cw);
    dst->f.arc = {s.x, s.y, e.x, e.y, c.x, c.y};
}

/* dml__int_side
 *     1 when p lies left of the line from c1 to c2, else 2. */
int dml__int_side(const mat_point_struc *c1, const mat_point_struc *c2, const mat_point_struc *p)
{
    // z of (c2 - c1) x (p - c1). For c1 = (0,0), c2 = (10,0), p = (0,5) it is 50, giving 1;
    // collinear points give 0 and so 2.
    double cross = ((double)c2->x - c1->x) * ((double)p->y - c1->y) - ((double)c2->y - c1->y) * ((double)p->x - c1->x);
    return cross > 0 ? 1 : 2;
}

/* dml__int_arc_turn_check
 *     Whether the added piece of an arc holds the point of its circle
 *     nearest to or farthest from q (or is too small). */
int dml__int_arc_turn_check(const mat_curve_struc *piece, const mat_point_struc *q, int *skip_p)
{
    GEN_ASSERT(L_PTR(piece) && L_PTR(q) && L_PTR(skip_p), DML_INT_STATUS_ARG);
    // The radius is truncated toward zero.
    int64_t r = (int64_t)dml_int_d(piece->pc, piece->ps);
    int64_t dx = (int64_t)piece->pc.x - q->x, dy = (int64_t)piece->pc.y - q->y;
    *skip_p = 1;
    // A radius under 10, or q within 10 of the centre on both axes, leaves skip at 1, so the piece
    // is refused.
    if (r < 10 || (std::llabs(dx) < 10 && std::llabs(dy) < 10))
        return E_OK;
    double f = 1;
    // Doubles f until |dx|*f or |dy|*f reaches r, so the segment below reaches at least 2r beyond
    // the centre on each side and crosses the whole circle. For r = 100, dx = 30, dy = 0 this
    // gives f = 4 and endpoints pc +/- (240, 0).
    while ((double)r > std::llabs(dx) * f && (double)r > std::llabs(dy) * f)
        f *= 2;
    // The line through the centre and q meets the circle exactly at its nearest and farthest
    // points to q, so any crossing with the piece means the piece holds one of them.
    mat_seg_struc seg = {{(int32_t)(piece->pc.x + 2 * f * dx), (int32_t)(piece->pc.y + 2 * f * dy)},
                         {(int32_t)(piece->pc.x - 2 * f * dx), (int32_t)(piece->pc.y - 2 * f * dy)}};
    int num = 0;
    int status = dml_int_cross([&](mat_ip_struc *ip) { return mat__int_seg_curve(&seg, piece, ip, 0); }, 4, &num);
    *skip_p = num > 0 ? 1 : 0;
    GEN_RAISE(status);
    return E_OK;
}

/* dml_int_facing
 *     One facing flag of the sort: whether the foot of x falls on the
 *     tangent segment at point a of the arc about c with direction cw. */
static int dml_int_facing(mat_point_struc x, mat_point_struc a, mat_point_struc c, int64_t r, int cw, int sign,
                          int *flag_p)
{
    // The radius vector from the centre c to the point a.
    double vx = (double)a.x - c.x, vy = (double)a.y - c.y;
    double t = 1;
    // Scales the radius vector up by powers of two until a truncated component reaches r, with t
    // capped at 1e9.
    while (std::fabs(std::trunc(vx * t)) < (double)r && std::fabs(std::trunc(vy * t)) < (double)r && t < 1e9)
        t *= 2;
    // The direction flag and the caller's sign together pick which way along the tangent w lies.
    double s = (cw ? 1 : -1) * sign;
    // Turns v a quarter turn and adds it to a, so w lies on the tangent at a.
    mat_point_struc w = {(int32_t)(a.x + s * t * vy), (int32_t)(a.y - s * t * vx)};
    GEN_RAISE(dml__int_foot_on_seg(&x, &w, &a, flag_p));
    return E_OK;
}

/* dml__int_cmp_arcs
 *     Negative when cp1 comes first: fewer facing flags first, then the
 *     longer two arcs. */
int dml__int_cmp_arcs(const dml_int_opt_struc *cp1, const dml_int_opt_struc *cp2)
{
    // Any candidate with fewer than two features compares equal, so the stable sort leaves it in
    // place.
    if (!GEN_CHECK(cp1->num_f >= 2 && cp2->num_f >= 2))
        return 0;
    int zeros[2] = {0, 0};
    int64_t lens[2] = {0, 0};
    const dml_int_opt_struc *cp[2] = {cp1, cp2};
    int status = E_OK;
    for (int i = 0; i < 2 && status == E_OK; i++) {
        const dml_f_struc *a0 = &cp[i]->f[0], *a1 = &cp[i]->f[1];
        mat_point_struc c0 = {a0->f.arc.xc, a0->f.arc.yc}, c1 = {a1->f.arc.xc, a1->f.arc.yc};
        mat_point_struc e0 = {a0->f.arc.xe, a0->f.arc.ye}, s1 = {a1->f.arc.xs, a1->f.arc.ys};
        mat_point_struc e1 = {a1->f.arc.xe, a1->f.arc.ye};
        int fa = 0, fb = 0;
        int64_t l0 = 0, l1 = 0;
        // fa tests the first arc's centre against the tangent at the second arc's start. fb tests
        // the second centre against the tangent at the first arc's end, with the opposite sign.
        status = dml_int_facing(c0, s1, c1, (int64_t)dml_int_d(c0, e0), F_ARC_CW(a1), 1, &fa);
        if (status == E_OK)
            status = dml_int_facing(c1, e0, c0, (int64_t)dml_int_d(c1, e1), F_ARC_CW(a0), -1, &fb);
        if (status == E_OK)
            status = dml__int_arc_length(a0, &l0);
        if (status == E_OK)
            status = dml__int_arc_length(a1, &l1);
        // Counts the flags that came out zero. The candidate with more zeros sorts first.
        zeros[i] = (fa == 0) + (fb == 0);
        lens[i] = l0 + l1;
    }
    // Any failure makes the pair compare equal.
    if (!GEN_CHECK((status == E_OK)))
        return 0;
    if (zeros[0] != zeros[1])
        return zeros[0] > zeros[1] ? -1 : 1;
    // Ties on the flags put the larger total arc length first.
    return lens[0] > lens[1] ? -1 : (lens[0] < lens[1] ? 1 : 0);
}

/* One arc-arc candidate's givens. */
struct dml_int_aa {
    // The two source records, whose word bits, sym and indices are copied.
    const dml_f_struc *a1, *a2;
    // k1 and k2 are the ends that are kept, c1 and c2 the centres, and p the crossing at which the
    // re-cut arcs meet.
    mat_point_struc k1, c1, k2, c2, p;
    // cw1 and cw2 are the directions of the re-cut arcs, side the dml__int_side code of p, and
    // choice the end pairing, 0 to 3.
    int cw1, cw2, side, choice;
};

/* dml_int_tangent_pow
 *     The smallest power of two R with min(|vx|, |vy|) (at least 1) times R
 *     above 2x. */
static double dml_int_tangent_pow(double vx, double vy, double x)
{
    // For vx = 300, vy = -40, x = 50: xm = 40, and the loop runs 40, 80, 160 until the product
    // exceeds 100, giving 4.
    double xm = std::max(1.0, std::min(std::fabs(vx), std::fabs(vy)));
    double r = 1;
    while (!(xm * r > 2 * x))
        r *= 2;
    return r;
}

static int dml_int_arc_arc_opt(const dml_int_aa &g, const dml_int_mode_struc *m, int *num_opts_p,
                               dml_int_opt_struc **opts_p)
{
    // Five times each radius at the crossing. Their minimum bounds the corner radii.
    double d1 = 5 * dml_int_d(g.c1, g.p), d2 = 5 * dml_int_d(g.c2, g.p);
    // Drops degenerate candidates: a circle radius under 2 units, or a kept end within 10 of the
    // crossing.
    if ((int64_t)d1 < 10 || (int64_t)d2 < 10 || (int64_t)dml_int_d(g.k1, g.p) < 10 ||
        (int64_t)dml_int_d(g.k2, g.p) < 10)
        return E_OK;
    dml_f_struc g0, g1;
    // g0 runs from the kept end of the first arc into p, and g1 runs from p to the kept end of the
    // second, so the two meet at p.
    dml_int_arc_rec(g.a1, g.k1, g.p, g.c1, g.cw1, &g0);
    dml_int_arc_rec(g.a2, g.p, g.k2, g.c2, g.cw2, &g1);
    double ux = (double)g.p.x - g.c1.x, uy = (double)g.p.y - g.c1.y;
    double wx = (double)g.p.x - g.c2.x, wy = (double)g.p.y - g.c2.y;
    // Each tangent is scaled so that it is longer than twice m->x.
    double r1 = dml_int_tangent_pow(ux, uy, m->x), r2 = dml_int_tangent_pow(wx, wy, m->x);
    // t1 ends at p along the direction in which the first re-cut arc arrives, turned a quarter
    // from the radius vector u according to cw1.
    mat_seg_struc t1 = {g.cw1 ? mat_point_struc{(int32_t)(g.p.x - r1 * uy), (int32_t)(g.p.y + r1 * ux)}
                              : mat_point_struc{(int32_t)(g.p.x + r1 * uy), (int32_t)(g.p.y - r1 * ux)},
                        g.p};
    // t2 starts at p along the direction in which the second re-cut arc leaves.
    mat_seg_struc t2 = {g.p, g.cw2 ? mat_point_struc{(int32_t)(g.p.x + r2 * wy), (int32_t)(g.p.y - r2 * wx)}
                                   : mat_point_struc{(int32_t)(g.p.x - r2 * wy), (int32_t)(g.p.y + r2 * wx)}};
    mat_point_struc centre = g.p;
    int prl = 0, found = 0, rho = 0;
    bool sharp_round = false;
    // The chamfer mode yields no arc-arc candidate.
    if (m->mode == DML_INT_MODE_CHAMFER) {
        return E_OK;
    } else if (m->mode == DML_INT_MODE_ROUND) {
        // A mode value above 100 has 100 taken off. For example 250 gives 150, and 60 stays 60.
        rho = m->x > 100 ? (int)(m->x - 100) : (int)m->x;
        /* a rounded corner of radius 0 is the sharp corner */
        sharp_round = rho == 0;
        if (!sharp_round) {
            int status = dml__int_round_centre(&g0, &g1, rho, &centre.x, &centre.y, &prl, &found, &t1, &t2);
            // DML_INT_STATUS_NOROUND only means this candidate has no rounding. It is not an
            // error.
            if (status == DML_INT_STATUS_NOROUND)
                return E_OK;
            GEN_RAISE(status);
            if (!found)
                return E_OK;
        }
    } else if (m->mode == DML_INT_MODE_CORNER) {
        // The two tangents are wrapped as zeroed line records with index -1 so the line-based
        // corner solver can take them.
        dml_f_struc q1, q2;
        std::memset(&q1, 0, sizeof(q1));
        q1.ind = -1;
        q2 = q1;
        q1.f.line = {t1.ps.x, t1.ps.y, t1.pe.x, t1.pe.y};
        q2.f.line = {t2.ps.x, t2.ps.y, t2.pe.x, t2.pe.y};
        GEN_RAISE(dml__int_corner_radii(&q1, &q2, (int64_t)std::min(d1, d2), &centre, &prl, &found));
        // For parallel tangents the centre is moved off p by choice * DML_INT_PARALLEL_STEP, along
        // x or y as chosen by the comparison. Choice 2, for example, moves it 406400.
        if (prl) {
            int32_t step = g.choice * DML_INT_PARALLEL_STEP;
            centre = (g.p.x - g.c2.x > g.p.y - g.c2.y) ? mat_point_struc{g.p.x + step, g.p.y}
                                                       : mat_point_struc{g.p.x, g.p.y + step};
        } else if (!found) {
            return E_OK;
        }
    } else {
        GEN_ASSERT(0, DML_INT_STATUS_ARG);
    }
    dml_int_opt_struc *opt = nullptr;
    GEN_RAISE(dml__int_append_join(&g.p, &centre, &g0, &g1, F_IND(g.a1), F_IND(g.a2), num_opts_p, opts_p, &opt));
    if (m->mode == DML_INT_MODE_ROUND && !sharp_round)
        GEN_RAISE(dml__int_round_corner(opt, m, rho));
    dml_f_struc *a = &opt->f[0], *b = &opt->f[1];
    // A closed first source arc has the start of the candidate's first arc turned by
    // DML_INT_STEP_5 about its centre and rounded.
    if (g.a1->f.arc.xs == g.a1->f.arc.xe && g.a1->f.arc.ys == g.a1->f.arc.ye) {
        mat_curve_struc c = dml_int_curve_of(a);
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
        ang += F_ARC_CW(a) ? -DML_INT_STEP_5 : DML_INT_STEP_5;
        double r = dml_int_d(c.pc, c.ps);
        a->f.arc.xs = (int32_t)std::lround(c.pc.x + r * std::cos(ang));
        a->f.arc.ys = (int32_t)std::lround(c.pc.y + r * std::sin(ang));
    }
    // A closed second source arc gives the candidate's second arc a fixed sweep that keeps the old
    // sign, and its end is taken from the rebuilt curve.
    if (g.a2->f.arc.xs == g.a2->f.arc.xe && g.a2->f.arc.ys == g.a2->f.arc.ye) {
        mat_curve_struc c = dml_int_curve_of(b);
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
        sweep = sweep > 0 ? DML_INT_SWEEP_355 : -DML_INT_SWEEP_355;
        GEN_RAISE(mat__trans_curve_angles(1, &c, &w, &ang, &sweep));
        b->f.arc.xe = c.pe.x;
        b->f.arc.ye = c.pe.y;
    }
    // By default mode1 is 2, mode2 is 1, and mode3 carries the crossing's side code.
    opt->mode1 = 2;
    opt->mode2 = 1;
    opt->mode3 = g.side;
    // An arc whose direction no longer matches its source is reversed so that it runs the source's
    // way. The reversal is reported as mode1 = 1, or as mode2 = 2 in the next block.
    if (F_ARC_CW(a) != F_ARC_CW(g.a1)) {
        std::swap(a->f.arc.xs, a->f.arc.xe);
        std::swap(a->f.arc.ys, a->f.arc.ye);
        F_SET_ARC_CW(a, !F_ARC_CW(a));
        opt->mode1 = 1;
    }
    if (F_ARC_CW(b) != F_ARC_CW(g.a2)) {
        std::swap(b->f.arc.xs, b->f.arc.xe);
        std::swap(b->f.arc.ys, b->f.arc.ye);
        F_SET_ARC_CW(b, !F_ARC_CW(b));
        opt->mode2 = 2;
    }
    return E_OK;
}

/* dml_int_grows_through
 *     Whether re-cutting an arc to new_arc swings it through the turning
 *     point against the other centre q. */
static int dml_int_grows_through(const mat_curve_struc &old_arc, const mat_curve_struc &new_arc, mat_point_struc q,
                                 int *skip_p)
{
    // skip starts at 0, so a re-cut that is not longer, or has no added piece, is always allowed.
    int longer = 0, has_piece = 0;
    mat_curve_struc piece;
    *skip_p = 0;
    GEN_RAISE(dml__int_arc_change(&old_arc, &new_arc, &longer, &has_piece, &piece));
    if (longer && has_piece)
        GEN_RAISE(dml__int_arc_turn_check(&piece, &q, skip_p));
    return E_OK;
}

/* dml__int_arc_arc
 *     Appends the candidates that join two arcs at a crossing of their
 *     circles and sorts them. */
int dml__int_arc_arc(const dml_f_struc *f1, const dml_f_struc *f2, const dml_int_mode_struc *int_mode,
                     int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(f1) && L_PTR(f2) && L_PTR(int_mode) && L_PTR(num_opts_p) && L_PTR(opts_p), DML_INT_STATUS_ARG);
    mat_shape_struc shape1, shape2;
    // Flag 1 asks for the arc as a curve. Anything else is rejected as an argument error.
    GEN_RAISE(dml__f_to_shape(f1, 1, &shape1));
    GEN_RAISE(dml__f_to_shape(f2, 1, &shape2));
    GEN_ASSERT(shape1.type == MAT_SHAPE_CURVE, DML_INT_STATUS_ARG);
    GEN_ASSERT(shape2.type == MAT_SHAPE_CURVE, DML_INT_STATUS_ARG);
    const mat_curve_struc &a1 = shape1.s.curve, &a2 = shape2.s.curve;
    // The radii are truncated to int32.
    mat_circle_struc c1 = {a1.pc, (int32_t)dml_int_d(a1.pc, a1.ps)}, c2 = {a2.pc, (int32_t)dml_int_d(a2.pc, a2.ps)};
    int num = 0;
    mat_point_struc pts[2] = {{0, 0}, {0, 0}};
    int status = dml_int_cross([&](mat_ip_struc *ip) { return mat__int_circle_circle(&c1, &c2, ip, 0); }, 10, &num,
                               pts);
    GEN_RAISE(status);
    // Circles that do not cross give DML_INT_STATUS_NOMEET, and nothing is appended.
    if (num == 0)
        return DML_INT_STATUS_NOMEET;
    GEN_ASSERT(num < 3, DML_INT_STATUS_ARG);
    const int cw1 = MAT_CURVE_IS_CW(a1) ? 1 : 0, cw2 = MAT_CURVE_IS_CW(a2) ? 1 : 0;
    for (int i = 0; i < num; i++) {
        mat_point_struc p = pts[i];
        int side = dml__int_side(&a1.pc, &a2.pc, &p);
        if (std::abs((int64_t)p.x) > DML_INT_COORD_MAX || std::abs((int64_t)p.y) > DML_INT_COORD_MAX)
            continue;
        // Choice 0 keeps start/start, 1 start/end, 2 end/end and 3 end/start. Keeping the first
        // arc's start, or the second arc's end, keeps that arc's direction; the other ends reverse
        // it.
        for (int choice = 0; choice < 4; choice++) {
            mat_point_struc k1 = choice < 2 ? a1.ps : a1.pe;
            mat_point_struc k2 = (choice == 0 || choice == 3) ? a2.ps : a2.pe;
            int n1 = choice < 2 ? cw1 : !cw1;
            int n2 = (choice == 1 || choice == 2) ? cw2 : !cw2;
            if (int_mode->no_check != 1) {
                int skip = 0;
                // The first arc is checked against the second centre. The second is checked only
                // if the first passed.
                GEN_RAISE(dml_int_grows_through(a1, {k1, p, a1.pc, n1 ? MAT_CURVE_CW : 0u}, a2.pc, &skip));
                if (!skip)
                    GEN_RAISE(dml_int_grows_through(a2, {p, k2, a2.pc, n2 ? MAT_CURVE_CW : 0u}, a1.pc, &skip));
                if (skip)
                    continue;
            }
            dml_int_aa g = {f1, f2, k1, a1.pc, k2, a2.pc, p, n1, n2, side, choice};
            GEN_RAISE(dml_int_arc_arc_opt(g, int_mode, num_opts_p, opts_p));
        }
    }
    // The sort covers the whole array from index 0, including entries that were there before this
    // call. Being stable, it keeps equal candidates in append order.
    if (*num_opts_p > 1)
        std::stable_sort(*opts_p, *opts_p + *num_opts_p, [](const dml_int_opt_struc &x, const dml_int_opt_struc &y) {
            return dml__int_cmp_arcs(&x, &y) < 0;
        });
    return E_OK;
}

/* dml_int_arc.cpp
 *     The join solver's cases with an arc: a line or a pad meeting an arc,
 *     the extension checks that refuse swinging an arc through a turning
 *     point, and the chamfer of a line and an arc. */
#include "dml_int_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#define DML_INT_COORD_MAX 1016000000
#define DML_INT_PARALLEL_STEP 203200
#define DML_INT_PI 3.141592653589793
#define DML_INT_RIGHT_ANGLE 1.5707973267948965 /* a right angle plus 1e-6 */
#define DML_INT_SWEEP_355 6.19591884457987

// Euclidean distance between two points, computed in double so that subtracting int32 coordinates
// cannot overflow; callers truncate it where they need an integer.
static double dml_int_arc_dist(mat_point_struc a, mat_point_struc b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// Starts a fresh feature record of the given type. The record is zeroed, only bits 4–5, 6 and 31
// of the source's word are kept, and sym and ind are copied from the source. The geometry stays
// zero for the caller to fill in.
static void dml_int_arc_head(const dml_f_struc *src, int type, dml_f_struc *dst)
{
    std::memset(dst, 0, sizeof(*dst));
    dst->word = src->word & ((0x3u << 4) | (0x1u << 6) | (0x1u << 31));
    F_SET_TYPE(dst, type);
    dst->sym = src->sym;
    dst->ind = src->ind;
}

/* dml__int_arc_length
 *     The length of an arc feature: radius to its end times its sweep,
 *     truncated. */
int dml__int_arc_length(const dml_f_struc *arc, int64_t *len_p)
{
    GEN_ASSERT(L_PTR(arc) && L_PTR(len_p), DML_INT_STATUS_ARG);
    GEN_ASSERT((F_TYPE(arc) == DML_F_TYPE_ARC), DML_INT_STATUS_ARG);
    // The arc's direction is carried into the curve flags, so the sweep read back below has the
    // arc's own sign.
    mat_curve_struc c = {{arc->f.arc.xs, arc->f.arc.ys},
                         {arc->f.arc.xe, arc->f.arc.ye},
                         {arc->f.arc.xc, arc->f.arc.yc},
                         F_ARC_CW(arc) ? MAT_CURVE_CW : 0u};
    double w, ang, sweep;
    // The length is the distance from the centre to the end times the sweep's magnitude. For
    // example, a radius of 1000 and a sweep of pi/2 gives 1570.79, stored as 1570.
    GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
    *len_p = (int64_t)(dml_int_arc_dist(c.pc, c.pe) * std::fabs(sweep));
    return E_OK;
}

/* dml__int_arc_change
 *     Whether the new arc about the same centre is longer than the old one,
 *     and the piece it adds (when the two share an end). */
int dml__int_arc_change(const mat_curve_struc *old_arc, const mat_curve_struc *new_arc, int *longer_p,
                        int *has_piece_p, mat_curve_struc *piece_p)
{
    GEN_ASSERT(L_PTR(old_arc) && L_PTR(new_arc) && L_PTR(longer_p) && L_PTR(has_piece_p) && L_PTR(piece_p),
               DML_INT_STATUS_ARG);
    // Any counter-clockwise arc is turned into the same arc drawn clockwise by swapping its ends.
    // This lets the end comparisons below, and the two angle readings, use one orientation.
    mat_curve_struc o = *old_arc, n = *new_arc;
    for (mat_curve_struc *c : {&o, &n})
        if (!MAT_CURVE_IS_CW(*c)) {
            std::swap(c->ps, c->pe);
            c->flags |= MAT_CURVE_CW;
        }
    double w, ang_o, sw_o, ang_n, sw_n;
    GEN_RAISE(mat__trans_curve_angles(0, &o, &w, &ang_o, &sw_o));
    GEN_RAISE(mat__trans_curve_angles(0, &n, &w, &ang_n, &sw_n));
    *longer_p = std::fabs(sw_n) > std::fabs(sw_o) ? 1 : 0;
    *has_piece_p = 0;
    mat_point_struc from, to;
    // When the starts coincide, the piece runs from the old end to the new end. When the ends
    // coincide, it runs from the old start to the new start.
    if (PT_EQ_INT(o.ps, n.ps)) {
        from = o.pe;
        to = n.pe;
    } else if (PT_EQ_INT(o.pe, n.pe)) {
        from = o.ps;
        to = n.ps;
    } else {
        // With no shared end, only an old end equal to the new start is treated as a bad argument.
        // Otherwise the call succeeds with has_piece_p left 0.
        GEN_ASSERT(!PT_EQ_INT(o.pe, n.ps), DML_INT_STATUS_ARG);
        return E_OK;
    }
    // The piece is clockwise when the arc grew and both arcs read the same ang, or when it did not
    // grow and the ang values differ.
    bool cw = (*longer_p && ang_o == ang_n) || (!*longer_p && ang_o != ang_n);
    *piece_p = {from, to, o.pc, cw ? MAT_CURVE_CW : 0u};
    *has_piece_p = 1;
    return E_OK;
}

/* dml_int_turn_cross
 *     Whether the segment through the piece's centre along (ux, uy), long
 *     enough to cross the piece's circle, meets the piece. */
static int dml_int_turn_cross(const mat_curve_struc *piece, int64_t dx, int64_t dy, double ux, double uy, int *skip_p)
{
    // r is the piece's radius, truncated. skip_p starts at 1, so the early return treats a tiny
    // circle or a tiny direction as a skip.
    int64_t r = (int64_t)dml_int_arc_dist(piece->pc, piece->ps);
    *skip_p = 1;
    if (r < 10 || (std::llabs(dx) < 10 && std::llabs(dy) < 10))
        return E_OK;
    // q doubles until |dx|·q or |dy|·q reaches r, so each half of the segment is at least the
    // radius long. For example, with r=1000, dx=30 and dy=5, q stops at 64.
    double q = 1;
    while ((double)r > std::llabs(dx) * q && (double)r > std::llabs(dy) * q)
        q *= 2;
    mat_seg_struc seg = {{(int32_t)(piece->pc.x + ux * q), (int32_t)(piece->pc.y + uy * q)},
                         {(int32_t)(piece->pc.x - ux * q), (int32_t)(piece->pc.y - uy * q)}};
    int num = 0;
    // skip_p is set from the count before any error is raised, so it reflects whatever crossings
    // were found.
    int status = dml_int_cross([&](mat_ip_struc *ip) { return mat__int_seg_curve(&seg, piece, ip, 0); }, 4, &num);
    *skip_p = num > 0 ? 1 : 0;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__int_line_turn_check
 *     Whether the added piece of an arc holds a point where the arc's
 *     tangent is parallel to the line from e to p (or is too small). */
int dml__int_line_turn_check(const mat_curve_struc *piece, const mat_point_struc *e, const mat_point_struc *p,
                             int *skip_p)
{
    GEN_ASSERT(L_PTR(piece) && L_PTR(e) && L_PTR(p) && L_PTR(skip_p), DML_INT_STATUS_ARG);
    // The differences are taken in int64, so two extreme int32 coordinates cannot overflow.
    int64_t dx = (int64_t)p->x - e->x, dy = (int64_t)p->y - e->y;
    // (dy, −dx) is normal to e→p. A diameter along this normal meets the circle exactly where the
    // tangent is parallel to e→p, so the piece crossing it means the piece holds such a point.
    GEN_RAISE(dml_int_turn_cross(piece, dx, dy, (double)dy, (double)-dx, skip_p));
    return E_OK;
}

/* dml__int_arc_chamfer
 *     Cuts the corner of a line (f[0]) and an arc (f[1]) by a distance on
 *     the line and an angle at the arc. */
int dml__int_arc_chamfer(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode)
{
    GEN_ASSERT(L_PTR(opt) && L_PTR(int_mode), DML_INT_STATUS_ARG);
    // The two inputs must be of different types. The angle, in degrees, is converted to radians;
    // the other input is the distance cut off the line.
    GEN_ASSERT((int_mode->type_x != int_mode->type_y), DML_INT_STATUS_ARG);
    bool x_angle = int_mode->type_x == DML_INT_INPUT_TYPE_ANGLE;
    double ang = (x_angle ? int_mode->x : int_mode->y) * DML_INT_PI / 180;
    double d = x_angle ? int_mode->y : int_mode->x;
    // Angles beyond a right angle, allowing the 1e-6 slack, are rejected with MODE before any
    // geometry is done.
    if (std::fabs(ang) > DML_INT_RIGHT_ANGLE)
        return DML_INT_STATUS_MODE;
    mat_shape_struc curve_shape;
    GEN_RAISE(dml__f_to_shape(&opt->f[1], 1, &curve_shape));
    GEN_ASSERT(curve_shape.type == MAT_SHAPE_CURVE, DML_INT_STATUS_ARG);
    // a_len, twice the arc's radius, is the length given to each cutting line built at o.
    double a_len = 2 * dml_int_arc_dist(curve_shape.s.curve.pc, curve_shape.s.curve.ps);
    mat_point_struc s0 = {opt->f[0].f.line.xs, opt->f[0].f.line.ys}, e0 = {opt->f[0].f.line.xe, opt->f[0].f.line.ye};
    double l0 = dml_int_arc_dist(s0, e0);
    // o lies on the line at distance d back from its end. For example, a line from (0,0) to
    // (1000,0) with d=200 gives k=0.8 and o=(800,0). A d at or beyond the line's length cannot
    // fit.
    if (d >= l0)
        return DML_INT_STATUS_NOFIT;
    double k = (l0 - d) / l0;
    double dx = ((double)e0.x - s0.x) * k, dy = ((double)e0.y - s0.y) * k;
    mat_point_struc o = {(int32_t)(s0.x + dx), (int32_t)(s0.y + dy)};
    GEN_ASSERT(((dy != 0) || (dx != 0)), DML_INT_STATUS_ARG);
    double dir = std::atan2(dy, dx);
    int64_t best[2] = {-1, -1};
    mat_point_struc pt[2] = {{0, 0}, {0, 0}};
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    GEN_RAISE(mat__int_init(&ip, 4));
    int status = E_OK;
    // Two cutting lines leave o, at dir+ang and dir−ang. For each one, the intersection kept is
    // the one that leaves the longest arc when it becomes the arc's start. best starts at −1, so
    // any intersection, even one giving length 0, is recorded.
    for (int i = 0; i < 2 && status == E_OK; i++) {
        mat_seg_struc c = dml__int_construct_line(o, i == 0 ? dir + ang : dir - ang, a_len);
        status = mat__int_seg_curve(&c, &curve_shape.s.curve, &ip, 0);
        for (int j = 0; status == E_OK && j < ip.num; j++) {
            dml_f_struc trial = opt->f[1];
            trial.f.arc.xs = ip.pt[j].x;
            trial.f.arc.ys = ip.pt[j].y;
            int64_t len = 0;
            status = dml__int_arc_length(&trial, &len);
            if (status == E_OK && len > best[i]) {
                best[i] = len;
                pt[i] = ip.pt[j];
            }
        }
    }
    // The intersection set is released before the status is raised, so it is freed on the error
    // path too.
    mat__int_free(&ip);
    GEN_RAISE(status);
    int64_t len11 = best[0], len21 = best[1];
    GEN_ASSERT(((len11 >= (-1)) && (len21 >= (-1))), DML_INT_STATUS_ARG);
    if (len11 == -1 && len21 == -1)
        return DML_INT_STATUS_NOFIT;
    // The dir−ang cut is chosen only when its arc is strictly longer; ties and the case where only
    // the first line met the arc go to dir+ang.
    mat_point_struc cut = len21 > len11 ? pt[1] : pt[0];
    // The line is shortened to o and the arc now starts at the cut. f[2] is a new line between
    // them, with ind −1 and header bits taken from the line.
    opt->f[0].f.line.xe = o.x;
    opt->f[0].f.line.ye = o.y;
    opt->f[1].f.arc.xs = cut.x;
    opt->f[1].f.arc.ys = cut.y;
    dml_f_struc *cl = &opt->f[2];
    dml_int_arc_head(&opt->f[0], DML_F_TYPE_LINE, cl);
    cl->ind = -1;
    cl->f.line = {o.x, o.y, cut.x, cut.y};
    opt->num_f = 3;
    return E_OK;
}

/* One line-arc candidate's givens. */
struct dml_int_la {
    const dml_f_struc *line, *arc, *pad;
    mat_point_struc k1, k2, c, p;
    int cw_new, k, choice;
};

/* dml_int_line_arc_opt
 *     Builds one line-arc candidate; nothing when it is too small or the
 *     corner admits no rounding circle. */
static int dml_int_line_arc_opt(const dml_int_la &g, const dml_int_mode_struc *m, int *num_opts_p,
                                dml_int_opt_struc **opts_p)
{
    // d is the smaller of |k1p| and five radii. A candidate whose d is 9 or less is dropped.
    int64_t d = std::min((int64_t)dml_int_arc_dist(g.k1, g.p), (int64_t)(5 * dml_int_arc_dist(g.c, g.p)));
    if (d <= 9)
        return E_OK;
    dml_f_struc g0, g1;
    dml_int_arc_head(g.line, DML_F_TYPE_LINE, &g0);
    g0.f.line = {g.k1.x, g.k1.y, g.p.x, g.p.y};
    dml_int_arc_head(g.arc, DML_F_TYPE_ARC, &g1);
    F_SET_ARC_CW(&g1, g.cw_new);
    g1.f.arc = {g.p.x, g.p.y, g.k2.x, g.k2.y, g.c.x, g.c.y};
    // v runs from the centre to p, and q is the tangent at p, pointing one way or the other by
    // cw_new. y doubles until min(|vx|,|vy|)·y exceeds 2·m->x. For example, v=(300,400) with
    // x=1000 stops at y=8.
    double vx = (double)g.p.x - g.c.x, vy = (double)g.p.y - g.c.y;
    double xm = std::max(1.0, std::min(std::fabs(vx), std::fabs(vy)));
    double y = 1;
    while (!(xm * y > 2 * m->x))
        y *= 2;
    mat_seg_struc q = {g.p, g.cw_new ? mat_point_struc{(int32_t)(g.p.x + y * vy), (int32_t)(g.p.y - y * vx)}
                                      : mat_point_struc{(int32_t)(g.p.x - y * vy), (int32_t)(g.p.y + y * vx)}};
    mat_point_struc centre = g.p;
    int prl = 0, found = 0;
    bool sharp_round = false;
    int rho = 0;
    if (m->mode == DML_INT_MODE_ROUND) {
        // A radius above 100 has 100 taken off, and any other radius is used as given: 150 gives
        // 50, and 80 stays 80.
        rho = m->x > 100 ? (int)(m->x - 100) : (int)m->x;
        /* a rounded corner of radius 0 is the sharp corner */
        sharp_round = rho == 0;
        if (!sharp_round) {
            // The rounding centre is sought between the line and the arc, with the tangent q
            // passed as the arc side's segment. NOROUND means no candidate rather than an error.
            int status = dml__int_round_centre(&g0, &g1, rho, &centre.x, &centre.y, &prl, &found, nullptr, &q);
            if (status == DML_INT_STATUS_NOROUND)
                return E_OK;
            GEN_RAISE(status);
            if (!found)
                return E_OK;
        }
    } else if (m->mode == DML_INT_MODE_CORNER || m->mode == DML_INT_MODE_CHAMFER) {
        // For corners and chamfers, the tangent q is wrapped as a line feature, with the arc's
        // header, for dml__int_corner_radii.
        dml_f_struc qf;
        dml_int_arc_head(g.arc, DML_F_TYPE_LINE, &qf);
        qf.f.line = {q.ps.x, q.ps.y, q.pe.x, q.pe.y};
        GEN_RAISE(dml__int_corner_radii(&g0, &qf, d, &centre, &prl, &found));
        // With parallel carriers in corner mode, the centre is set off from p by
        // choice·DML_INT_PARALLEL_STEP, along x when vx>vy and along y otherwise. Choice 0 keeps p
        // itself.
        if (prl && m->mode == DML_INT_MODE_CORNER) {
            int32_t step = g.choice * DML_INT_PARALLEL_STEP;
            centre = vx > vy ? mat_point_struc{g.p.x + step, g.p.y} : mat_point_struc{g.p.x, g.p.y + step};
        } else if (!found) {
            return E_OK;
        }
    } else {
        GEN_ASSERT(0, DML_INT_STATUS_ARG);
    }
    dml_int_opt_struc *opt = nullptr;
    GEN_RAISE(dml__int_append_join(&g.p, &centre, &g0, &g1, F_IND(g.line), F_IND(g.arc), num_opts_p, opts_p, &opt));
    if (m->mode == DML_INT_MODE_ROUND && !sharp_round) {
        GEN_RAISE(dml__int_round_corner(opt, m, rho));
    } else if (m->mode == DML_INT_MODE_CHAMFER) {
        int status = dml__int_arc_chamfer(opt, m);
        if (status == DML_INT_STATUS_NOFIT) {
            (*num_opts_p)--;
            return E_OK;
        }
        if (status == DML_INT_STATUS_MODE)
            return status;
        GEN_RAISE(status);
    }
    // By default the join is at the line's end and at the arc's start.
    opt->mode1 = 2;
    opt->mode2 = 1;
    // mode3 carries the intersection number for a line and 0 for a pad.
    opt->mode3 = L_PTR(g.pad) ? 0 : g.k;
    // With a pad, f[0] becomes a pad at k1, and the join is counted as its end 1.
    if (L_PTR(g.pad)) {
        dml_f_struc pf;
        dml_int_arc_head(g.pad, DML_F_TYPE_PAD, &pf);
        pf.f.pad = {g.k1.x, g.k1.y};
        opt->f[0] = pf;
        opt->mode1 = 1;
    } else if (opt->f[0].f.line.xs != g.line->f.line.xs || opt->f[0].f.line.ys != g.line->f.line.ys) {
        std::swap(opt->f[0].f.line.xs, opt->f[0].f.line.xe);
        std::swap(opt->f[0].f.line.ys, opt->f[0].f.line.ye);
        opt->mode1 = 1;
    }
    dml_f_struc *a = &opt->f[1];
    // For a given arc that is closed (start equals end), the new arc's sweep is replaced by
    // ±DML_INT_SWEEP_355, keeping its sign. Mode 1 of mat__trans_curve_angles then rewrites the
    // arc's ends from that sweep.
    if (g.arc->f.arc.xs == g.arc->f.arc.xe && g.arc->f.arc.ys == g.arc->f.arc.ye) {
        mat_curve_struc c = {{a->f.arc.xs, a->f.arc.ys},
                             {a->f.arc.xe, a->f.arc.ye},
                             {a->f.arc.xc, a->f.arc.yc},
                             F_ARC_CW(a) ? MAT_CURVE_CW : 0u};
        double w, ang, sweep;
        GEN_RAISE(mat__trans_curve_angles(0, &c, &w, &ang, &sweep));
        sweep = sweep > 0 ? DML_INT_SWEEP_355 : -DML_INT_SWEEP_355;
        GEN_RAISE(mat__trans_curve_angles(1, &c, &w, &ang, &sweep));
        a->f.arc.xs = c.ps.x;
        a->f.arc.ys = c.ps.y;
        a->f.arc.xe = c.pe.x;
        a->f.arc.ye = c.pe.y;
    }
    // A new arc running against the given direction is reversed, by swapping its ends and flipping
    // its flag. The join point is then its end.
    if (F_ARC_CW(a) != F_ARC_CW(g.arc)) {
        std::swap(a->f.arc.xs, a->f.arc.xe);
        std::swap(a->f.arc.ys, a->f.arc.ye);
        F_SET_ARC_CW(a, !F_ARC_CW(a));
        opt->mode2 = 2;
    }
    return E_OK;
}

/* dml__int_line_arc
 *     Appends the candidates that join a line's end to an arc's end where
 *     the line's carrier meets the arc's circle (widened by 100 units). With
 *     a pad, the line is the auxiliary line from the pad to the arc's centre.
 *     A line too short to extend gives no candidate. */
int dml__int_line_arc(const dml_f_struc *line, const dml_f_struc *arc, const dml_int_mode_struc *int_mode,
                      const dml_f_struc *pad, int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(arc) && L_PTR(int_mode) && L_PTR(num_opts_p) && L_PTR(opts_p), DML_INT_STATUS_ARG);
    // Chamfer inputs are checked first, with an angle required, and their status is returned
    // unchanged.
    if (int_mode->mode == DML_INT_MODE_CHAMFER) {
        int status = dml__int_chamfer_inputs(int_mode, true);
        if (status != E_OK)
            return status;
    }
    mat_shape_struc shape1, shape2;
    GEN_RAISE(dml__f_to_shape(line, 1, &shape1));
    GEN_RAISE(dml__f_to_shape(arc, 1, &shape2));
    GEN_ASSERT(shape1.type == MAT_SHAPE_SEG, DML_INT_STATUS_ARG);
    GEN_ASSERT(shape2.type == MAT_SHAPE_CURVE, DML_INT_STATUS_ARG);
    const mat_curve_struc &curve = shape2.s.curve;
    double r = dml_int_arc_dist(curve.pc, curve.ps);
    // The line's carrier, not just the segment, is met with the arc's circle widened by 100.
    mat_circle_struc circle = {curve.pc, (int32_t)(r + 100)};
    mat_seg_struc seg = shape1.s.seg;
    int num = 0;
    mat_point_struc pts[2] = {{0, 0}, {0, 0}};
    int status = dml_int_cross([&](mat_ip_struc *ip) { return mat__int_line_of_seg_circle(&seg, &circle, ip, 0); },
                               10, &num, pts);
    if (status == MAT_INT_STATUS_SHORT)
        return E_OK; /* a line under 39 units: no candidate */
    GEN_RAISE(status);
    if (num == 0)
        return DML_INT_STATUS_NOMEET;
    GEN_ASSERT(num < 3, DML_INT_STATUS_ARG);
    // t is the half-chord of the widened circle along a line tangent to the true circle, plus 100.
    // Two points closer than 2t merge into their midpoint. For example, r=1000 gives t≈558.
    double t = std::sqrt((r + 100) * (r + 100) - r * r) + 100;
    if (num == 2 && dml_int_arc_dist(pts[0], pts[1]) < 2 * t) {
        pts[0] = {(int32_t)(pts[0].x + ((double)pts[1].x - pts[0].x) / 2),
                  (int32_t)(pts[0].y + ((double)pts[1].y - pts[0].y) / 2)};
        num = 1;
    }
    const mat_point_struc ls = shape1.s.seg.ps, le = shape1.s.seg.pe, as = curve.ps, ae = curve.pe;
    const int arc_cw = F_ARC_CW(arc);
    for (int i = 0; i < num; i++) {
        mat_point_struc p = pts[i];
        // Points beyond DML_INT_COORD_MAX in either coordinate are skipped.
        if (std::abs((int64_t)p.x) > DML_INT_COORD_MAX || std::abs((int64_t)p.y) > DML_INT_COORD_MAX)
            continue;
        // Choices 0 and 1 keep the line's start, and 2 and 3 keep its end. Choices 0 and 3 keep
        // the arc's start with the direction reversed; 1 and 2 keep the arc's end with the same
        // direction.
        for (int choice = 0; choice < 4; choice++) {
            mat_point_struc k1 = choice < 2 ? ls : le, f1 = choice < 2 ? le : ls;
            mat_point_struc k2 = (choice == 0 || choice == 3) ? as : ae;
            int cw_new = (choice == 0 || choice == 3) ? !arc_cw : arc_cw;
            // A choice is dropped whenever dml__int_behind reports nonzero for k1, f1 and p.
            if (dml__int_behind(&k1, &f1, &p))
                continue;
            // Unless no_check is 1, an arc that grows is refused when its added piece crosses a
            // point where its tangent is parallel to k1→p. skip stays 0 for an arc that shrinks or
            // shares no end.
            if (int_mode->no_check != 1) {
                mat_curve_struc old_arc = curve, new_arc = {p, k2, curve.pc, cw_new ? MAT_CURVE_CW : 0u};
                int longer = 0, has_piece = 0, skip = 0;
                mat_curve_struc piece;
                GEN_RAISE(dml__int_arc_change(&old_arc, &new_arc, &longer, &has_piece, &piece));
                if (longer && has_piece)
                    GEN_RAISE(dml__int_line_turn_check(&piece, &k1, &p, &skip));
                if (skip)
                    continue;
            }
            dml_int_la g = {line, arc, pad, k1, k2, curve.pc, p, cw_new, i + 1, choice};
            status = dml_int_line_arc_opt(g, int_mode, num_opts_p, opts_p);
            // A MODE status from a candidate stops the search and is returned; other errors are
            // raised.
            if (status == DML_INT_STATUS_MODE)
                return status;
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* dml__int_arc_pad
 *     Joins a pad to an arc along the line from the pad's centre to the
 *     arc's centre; the pad comes first in every candidate. */
int dml__int_arc_pad(const dml_f_struc *pad, const dml_f_struc *arc, const dml_int_mode_struc *int_mode,
                     int *num_opts_p, dml_int_opt_struc **opts_p)
{
    GEN_ASSERT(L_PTR(pad) && L_PTR(arc), DML_INT_STATUS_ARG);
    dml_f_struc aux;
    // The auxiliary line, with the pad's header, runs from the pad's centre to the arc's centre.
    // Passing the pad makes each candidate's f[0] a pad at its k1.
    dml_int_arc_head(pad, DML_F_TYPE_LINE, &aux);
    aux.f.line = {pad->f.pad.x, pad->f.pad.y, arc->f.arc.xc, arc->f.arc.yc};
    GEN_RAISE(dml__int_line_arc(&aux, arc, int_mode, pad, num_opts_p, opts_p));
    return E_OK;
}

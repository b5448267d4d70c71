/* mat_poly_simplify_arcs.cpp
 *     The passes of polygon simplification above 500 units: runs of segments
 *     that turn steadily one way become fitted curves, short edges are folded
 *     into their neighbours and concentric curves merged, and neighbours are
 *     joined. Every merge is accepted only when the polygon's own edges lie in a
 *     band of half-width tol about the new edge. An entry covers its polygon
 *     edge and the dropped edges after it, up to the next kept entry. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#define ARC_TURN_MIN 0.0001 /* smaller turns do not open a run */
#define ARC_TURN_MAX 0.5    /* larger turns end a run */
#define ARC_TURN_WRAP 0.5   /* turns are brought into (-(2 pi - 0.5), 2 pi - 0.5) */
#define ARC_CW_STEP 0.1     /* clockwise: contributors turn at least this much */
#define ARC_SLOPE_TOL 1e-6
#define ARC_SWEEP_MIN 0.1
#define ARC_SWEEP_MAX 6.2
#define ARC_RESCAN_MIN 7 /* failed runs of more entries are scanned again in parts */
#define ARC_RESCAN_RUN 3 /* a re-scanned run closes above this many entries */
#define ARC_TRIM_RATIO 1.5
#define ARC_OUTLIERS 6 /* from this many centres the two farthest are dropped */
#define SHORT_CENTRE 100
#define SHORT_CORNER 100
#define SHORT_IP 4
#define JOIN_ANGLE 0.1
#define JOIN_SWEEP_MAX 4.2412 /* 1.35 pi */
#define JOIN_SWEEP_TURN 4.7124 /* 1.5 pi */

static const double PI = 3.141592653589793;
static const double TWO_PI = 6.283185307179586;

/* Module state: a mark per entry of the run being fitted and the point set of
 * the short-edge pass, both kept between calls. */
static unsigned char *arc_marks = NULL;
static int arc_marks_alloc = 0;
static mat_ip_struc short_ip;
static bool short_ip_ready = false;

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static double pdist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

static bool dropped(const mat_simp_edge_struc &e)
{
    return e.status == 1;
}

/* The first kept entry after i, or num. */
static int next_kept(const mat_simp_edge_struc *edges, int num, int i)
{
    int j = i + 1;
    while (j < num && dropped(edges[j]))
        j++;
    return j;
}

static bool is_curve(const mat_simp_edge_struc &e)
{
    return e.type == MAT_CONT_TYPE_CURVE || e.status == 3 || e.status == 4;
}

static bool is_cw(const mat_simp_edge_struc &e)
{
    return e.status == 3 || (e.status != 4 && e.cw);
}

/* An entry as a contour edge record. */
static mat_cont_struc entry_record(const mat_simp_edge_struc &e)
{
    mat_cont_struc rec;
    std::memset(&rec, 0, sizeof rec);
    rec.e.seg.ps = e.ps;
    rec.e.seg.pe = e.pe;
    if (is_curve(e)) {
        C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
        rec.e.curve.pc = e.pc;
        rec.e.curve.flags = is_cw(e) ? MAT_CURVE_CW : 0u;
    } else {
        C_SET_TYPE(&rec, MAT_CONT_TYPE_SEG);
    }
    return rec;
}

/* Moves a curve's centre so that both ends lie on one circle, rounded; the
 * radius at its start into *r_p when given. */
static int correct_curve(mat_curve_struc *c, double *r_p)
{
    mat_cont_struc rec;
    std::memset(&rec, 0, sizeof rec);
    C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
    rec.e.curve = *c;
    GEN_RAISE(mat__vec_curve_fit_centre(&rec));
    *c = rec.e.curve;
    if (r_p)
        *r_p = pdist(c->ps, c->pc);
    return E_OK;
}

static int curve_sweep(const mat_curve_struc &c, double *sweep_p)
{
    mat_curve_struc copy = c;
    double w = 0, ang = 0;
    GEN_RAISE(mat__trans_curve_angles(0, &copy, &w, &ang, sweep_p));
    return E_OK;
}

/* Whether the edge lies wholly inside the shape. */
static int edge_inside(const mat_shape_struc *shape, const mat_cont_struc *edge, bool *in_p)
{
    mat_shape_struc es;
    GEN_RAISE(mat__cont_edge_to_shape(edge, &es));
    mat_dist_struc d;
    std::memset(&d, 0, sizeof d);
    GEN_RAISE(mat__dist_shapes(shape, &es, &d, DIST_MODE_FULL));
    *in_p = d.inclusion == MAT_DIST_INC_2_IN_1;
    return E_OK;
}

/* mat__poly_simplify_line_band
 *     Counts the polygon's edges from first (before end) that lie inside the
 *     line of half-width tol along the segment; *fail_p is the first that does
 *     not, or end. Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_simplify_line_band(const mat_poly_struc *poly, int first, int end, const mat_seg_struc *seg, int tol,
                                 int *count_p, int *fail_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(seg) && L_PTR(count_p) && L_PTR(fail_p), MAT_POLY_STATUS_ARG);
    mat_shape_struc line;
    line.type = MAT_SHAPE_LINE;
    line.s.line.seg = *seg;
    line.s.line.w = MAT_W_MAKE(tol, MAT_CAP_ROUND);
    *count_p = 0;
    *fail_p = end;
    for (int i = first; i < end; i++) {
        bool in = false;
        GEN_RAISE(edge_inside(&line, &poly[MAT_CONT_POLY_HDR_NUM + i], &in));
        if (!in) {
            *fail_p = i;
            return E_OK;
        }
        (*count_p)++;
    }
    return E_OK;
}

/* mat__poly_simplify_arc_band
 *     Counts the polygon's edges from first (before end) that lie in the ring
 *     of radii radius - tol and radius + tol about the curve's centre, the
 *     first and the last of the range also inside the arc of half-width tol;
 *     *fail_p is the first that does not, or end.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_simplify_arc_band(const mat_poly_struc *poly, int first, int end, const mat_curve_struc *curve,
                                int radius, int tol, int *count_p, int *fail_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(curve) && L_PTR(count_p) && L_PTR(fail_p), MAT_POLY_STATUS_ARG);
    mat_shape_struc arc;
    arc.type = MAT_SHAPE_ARC;
    arc.s.arc.curve = *curve;
    arc.s.arc.w = MAT_W_MAKE(tol, MAT_CAP_ROUND);
    mat_shape_struc outer;
    outer.type = MAT_SHAPE_CIRCLE;
    outer.s.circle = {curve->pc, (int32_t)std::min<int64_t>((int64_t)radius + tol, MAXINT)};
    double rout = (double)radius + tol;
    *count_p = 0;
    *fail_p = end;
    for (int i = first; i < end; i++) {
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        mat_point_struc on;
        int d = 0;
        bool pass = true;
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
            GEN_RAISE(mat__dist_point_curve(&curve->pc, &e->e.curve, &on, &d));
            pass = d > radius - tol;
            if (pass)
                GEN_RAISE(edge_inside(&outer, e, &pass));
        } else {
            mat_seg_struc s = {e->e.seg.ps, e->e.seg.pe};
            GEN_RAISE(mat__dist_point_seg(&curve->pc, &s, &on, &d));
            pass = d > radius - tol && pdist(s.ps, curve->pc) < rout && pdist(s.pe, curve->pc) < rout;
        }
        if (pass && (i == first || i == end - 1))
            GEN_RAISE(edge_inside(&arc, e, &pass));
        if (!pass) {
            *fail_p = i;
            return E_OK;
        }
        (*count_p)++;
    }
    return E_OK;
}

/* Grows the mark array to n entries; 20002 when it cannot. */
static int marks_room(int n)
{
    if (n <= arc_marks_alloc)
        return E_OK;
    int grow = std::max(std::min(2 * arc_marks_alloc, 1000000), n);
    void *_new_buf = gen__mem_realloc(arc_marks, grow, 0, __FILE__, __LINE__);
    GEN_ASSERT(L_PTR(_new_buf), MAT_POLY_STATUS_ALLOC);
    arc_marks = (unsigned char *)_new_buf;
    arc_marks_alloc = grow;
    return E_OK;
}

/* The centre candidates of the run first..last from the bisectors of
 * consecutive contributing chords; *cut_p is set to the last entry before the
 * candidates spread wider than tol * factor. */
static void centre_candidates(mat_simp_edge_struc *edges, int first, int last, int tol, int factor, int sign,
                              std::vector<mat_dpoint_struc> *cands, int *cut_p)
{
    cands->clear();
    *cut_p = last;
    double sum = 0;
    int n = 0;
    for (int j = first; j <= last; j++)
        if (!dropped(edges[j])) {
            sum += edges[j].len;
            n++;
        }
    double mean = n > 0 ? sum / n : 0;
    double spread = (double)tol * factor;
    mat_dlimits_struc box = {1e300, 1e300, -1e300, -1e300};
    int prev = -1;
    for (int j = first; j <= last; j++) {
        mat_simp_edge_struc &e = edges[j];
        if (e.type != MAT_CONT_TYPE_SEG || dropped(e) || arc_marks[j] || e.len < mean / 2)
            continue;
        if (prev < 0) {
            prev = j;
            continue;
        }
        mat_simp_edge_struc &p = edges[prev];
        double turn = std::fabs(std::remainder(e.angle - p.angle, TWO_PI));
        if (sign < 0 && turn < ARC_CW_STEP) {
            arc_marks[j] = 1;
            continue;
        }
        /* bisectors: m + t (-dy, dx) */
        double m1x = (p.ps.x + (double)p.pe.x) / 2, m1y = (p.ps.y + (double)p.pe.y) / 2;
        double m2x = (e.ps.x + (double)e.pe.x) / 2, m2y = (e.ps.y + (double)e.pe.y) / 2;
        double d1x = -p.dy / p.len, d1y = p.dx / p.len, d2x = -e.dy / e.len, d2y = e.dx / e.len;
        double cross = d1x * d2y - d1y * d2x;
        if (std::fabs(cross) <= ARC_SLOPE_TOL) {
            prev = j;
            continue;
        }
        double t = ((m2x - m1x) * d2y - (m2y - m1y) * d2x) / cross;
        mat_dpoint_struc c = {m1x + t * d1x, m1y + t * d1y};
        mat_dlimits_struc nb = {std::min(box.x_min, c.x), std::min(box.y_min, c.y), std::max(box.x_max, c.x),
                                std::max(box.y_max, c.y)};
        if (nb.x_max - nb.x_min > spread || nb.y_max - nb.y_min > spread) {
            *cut_p = j - 1;
            return;
        }
        box = nb;
        cands->push_back(c);
        prev = j;
    }
}

/* The mean of the candidates, without the two farthest from 6 on. */
static mat_dpoint_struc mean_centre(std::vector<mat_dpoint_struc> cands)
{
    auto mean = [](const std::vector<mat_dpoint_struc> &v) {
        mat_dpoint_struc m = {0, 0};
        for (const mat_dpoint_struc &c : v) {
            m.x += c.x;
            m.y += c.y;
        }
        m.x /= (double)v.size();
        m.y /= (double)v.size();
        return m;
    };
    if (cands.size() >= ARC_OUTLIERS) {
        mat_dpoint_struc m = mean(cands);
        for (int k = 0; k < 2; k++) {
            size_t far = 0;
            double best = -1;
            for (size_t i = 0; i < cands.size(); i++) {
                double d = std::fabs(cands[i].x - m.x) + std::fabs(cands[i].y - m.y);
                if (d > best) {
                    best = d;
                    far = i;
                }
            }
            cands.erase(cands.begin() + (long)far);
        }
    }
    return mean(cands);
}

/* Counts the kept entries first..last. */
static int kept_count(const mat_simp_edge_struc *edges, int first, int last)
{
    int n = 0;
    for (int j = first; j <= last; j++)
        n += !dropped(edges[j]);
    return n;
}

/* One attempt of the fit over first..*last_p; the band may shorten the run. */
static int fit_once(const mat_poly_struc *poly, int num, mat_simp_edge_struc *edges, int tol, int factor,
                    int max_radius, int sign, int *first_p, int *last_p, mat_curve_struc *curve_p, int *radius_p,
                    int *ok_p)
{
    *ok_p = 0;
    std::vector<mat_dpoint_struc> cands;
    for (;;) {
        int first = *first_p, last = *last_p;
        if (kept_count(edges, first, last) < 3)
            return E_OK;
        int cut = last;
        centre_candidates(edges, first, last, tol, factor, sign, &cands, &cut);
        if (cut < last) {
            while (cut > first && dropped(edges[cut]))
                cut--;
            *last_p = last = cut;
            if (kept_count(edges, first, last) < 3)
                return E_OK;
        }
        if (cands.empty())
            return E_OK;
        mat_dpoint_struc c = mean_centre(cands);
        if (std::fabs(c.x) >= MAXINT || std::fabs(c.y) >= MAXINT)
            return E_OK;
        mat_curve_struc curve;
        curve.ps = edges[first].ps;
        curve.pe = edges[last].pe;
        curve.pc = {round_half(c.x), round_half(c.y)};
        curve.flags = sign < 0 ? MAT_CURVE_CW : 0u;
        if (PT_EQ_INT(curve.ps, curve.pe))
            return E_OK;
        double r = 0;
        if (correct_curve(&curve, &r) != E_OK)
            return E_OK;
        double cross = ((double)curve.pe.x - curve.ps.x) * ((double)curve.pc.y - curve.ps.y) -
                       ((double)curve.pe.y - curve.ps.y) * ((double)curve.pc.x - curve.ps.x);
        if ((sign < 0 ? cross >= 0 : cross <= 0) || r > max_radius)
            return E_OK;
        double sweep = 0;
        GEN_RAISE(curve_sweep(curve, &sweep));
        if (std::fabs(sweep) < ARC_SWEEP_MIN || std::fabs(sweep) > ARC_SWEEP_MAX)
            return E_OK;
        int end = next_kept(edges, num, last);
        int count = 0, fail = end;
        GEN_RAISE(mat__poly_simplify_arc_band(poly, first, end, &curve, (int)(r + 0.5), tol, &count, &fail));
        if (fail >= end) {
            *curve_p = curve;
            *radius_p = (int)(r + 0.5);
            *ok_p = 1;
            return E_OK;
        }
        if (fail <= first) {
            *first_p = next_kept(edges, num, first);
            if (*first_p > last)
                return E_OK;
            continue;
        }
        /* the last entry whose edges all passed */
        int k = first, good = -1;
        while (k <= last) {
            int nk = next_kept(edges, num, k);
            if (nk <= fail)
                good = k;
            k = nk;
        }
        if (good < 0 || good >= last)
            return E_OK;
        *last_p = good;
    }
}

/* mat__poly_simplify_fit_arc
 *     Fits one curve to the run of entries first..end (inclusive): centre from
 *     the bisectors of its chords, on the inner side of the turn, no larger
 *     than max_radius, sweeping 0.1 to 6.2 radians, the polygon's edges inside
 *     the band; the run is shortened while the band test fails. On success the
 *     entries covered, the centre and the radius are returned.
 * Returns 0, 20001 for a bad argument, 20002 when the marks cannot grow, or a
 * raised status. */
int mat__poly_simplify_fit_arc(const mat_poly_struc *poly, int first, int end, mat_simp_edge_struc *edges, int tol,
                               int factor, int max_radius, int flag, int sign, int *ok_p, int *act_start_p,
                               int *act_end_p, mat_point_struc *pc, int *radius_p)
{
    (void)flag;
    GEN_ASSERT(L_PTR(poly) && L_PTR(edges) && L_PTR(ok_p) && L_PTR(act_start_p) && L_PTR(act_end_p) && L_PTR(pc),
               MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(radius_p), MAT_POLY_STATUS_ARG);
    int num = C_POLY_NEDGE(poly);
    *ok_p = 0;
    if (first < 0 || end >= num || first >= end)
        return E_OK;
    GEN_RAISE(marks_room(num));
    std::memset(&arc_marks[first], 0, end - first + 1);
    int a = first, b = end, radius = 0;
    mat_curve_struc curve;
    GEN_RAISE(fit_once(poly, num, edges, tol, factor, max_radius, sign, &a, &b, &curve, &radius, ok_p));
    if (!*ok_p)
        return E_OK;
    *act_start_p = a;
    *act_end_p = b;
    *pc = curve.pc;
    *radius_p = radius;
    return E_OK;
}

/* Brings a turn into (-(2 pi - 0.5), 2 pi - 0.5). */
static double norm_turn(double t)
{
    if (t > TWO_PI - ARC_TURN_WRAP)
        t -= TWO_PI;
    else if (t < -(TWO_PI - ARC_TURN_WRAP))
        t += TWO_PI;
    return t;
}

/* Replaces entries a..b by the fitted curve (a segment when its radius is
 * below tol / 4). */
static void apply_arc(const mat_poly_struc *poly, mat_simp_edge_struc *edges, int a, int b, mat_point_struc pc,
                      int radius, int tol4, int sign, int *num_ignored)
{
    (void)poly;
    mat_simp_edge_struc &e = edges[a];
    e.pe = edges[b].pe;
    if (radius < tol4) {
        e.type = MAT_CONT_TYPE_SEG;
    } else {
        e.type = MAT_CONT_TYPE_CURVE;
        e.pc = pc;
        e.status = sign < 0 ? 3 : 4;
        e.cw = sign < 0 ? 1 : 0;
    }
    mat__poly_simp_edge_geom(&e);
    for (int j = a + 1; j <= b; j++)
        if (!dropped(edges[j])) {
            edges[j].status = 1;
            (*num_ignored)++;
        }
}

/* Fits a closed run rs..re; a longer run that fails is trimmed of long ends and
 * tried once more. *found_p and *b_p tell what was covered. */
static int fit_run(const mat_poly_struc *poly, mat_simp_edge_struc *edges, int rs, int re, int cnt,
                   int sign, int tol, int factor, int max_radius, int tol4, int flag, int *found_p, int *b_p,
                   int *num_ignored)
{
    *found_p = 0;
    int ok = 0, a = 0, b = 0, radius = 0;
    mat_point_struc pc;
    GEN_RAISE(mat__poly_simplify_fit_arc(poly, rs, re, edges, tol, factor, max_radius, flag, sign, &ok, &a, &b, &pc,
                                         &radius));
    if (!ok && cnt > 3) {
        std::vector<int> kept;
        for (int j = rs; j <= re; j++)
            if (!dropped(edges[j]))
                kept.push_back(j);
        double l = edges[kept[kept.size() / 2]].len * ARC_TRIM_RATIO;
        size_t lo = 0, hi = kept.size() - 1;
        while (lo < 2 && lo < hi && edges[kept[lo]].len > l)
            lo++;
        while (kept.size() - 1 - hi < 2 && hi > lo && edges[kept[hi]].len > l)
            hi--;
        if (lo > 0 || hi < kept.size() - 1)
            GEN_RAISE(mat__poly_simplify_fit_arc(poly, kept[lo], kept[hi], edges, tol, factor, max_radius, flag, sign,
                                                 &ok, &a, &b, &pc, &radius));
    }
    if (!ok)
        return E_OK;
    apply_arc(poly, edges, a, b, pc, radius, tol4, sign, num_ignored);
    *found_p = 1;
    *b_p = b;
    return E_OK;
}

/* Whether an entry takes part in the turn scan. */
static bool scanned(const mat_simp_edge_struc &e)
{
    return !e.is_short && !dropped(e);
}

/* mat__poly_simplify_arcs
 *     The arc-fitting pass: runs of entries turning steadily one way (each turn
 *     0.0001 to 0.5 radians, at most pi / 2 in all) are handed to the fitter;
 *     a found curve replaces its entries.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_simplify_arcs(const mat_poly_struc *poly_p, mat_simp_edge_struc *edges, int num, int tol, int factor,
                            int max_radius, int tol4, int flag, int *num_ignored)
{
    GEN_ASSERT(C_LEGAL_POLY(poly_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(edges) && L_PTR(num_ignored), MAT_POLY_STATUS_ARG);
    int ref = 0;
    while (ref < num && !scanned(edges[ref]))
        ref++;
    if (ref >= num)
        return E_OK;
    bool open = false, rescan = false;
    int rs = 0, re = 0, cnt = 0, sign = 0, rescan_end = -1;
    double sum = 0;
    int k = ref + 1;
    while (k < num) {
        if (rescan && !open && k > rescan_end)
            rescan = false;
        const mat_simp_edge_struc &e = edges[k];
        bool last = k == num - 1;
        if (!scanned(e) && !(last && open)) {
            k++;
            continue;
        }
        double turn = norm_turn(e.angle - edges[ref].angle);
        if (!open) {
            if (std::fabs(turn) >= ARC_TURN_MIN && std::fabs(turn) <= ARC_TURN_MAX) {
                open = true;
                rs = ref;
                re = k;
                cnt = 2;
                sign = turn < 0 ? -1 : 1;
                sum = turn;
            }
            ref = k;
            k++;
            continue;
        }
        bool same = turn * sign >= 0 && std::fabs(turn) <= ARC_TURN_MAX;
        if (!last && same && std::fabs(sum + turn) <= PI / 2 && !(rescan && cnt > ARC_RESCAN_RUN)) {
            sum += turn;
            cnt++;
            re = k;
            ref = k;
            k++;
            continue;
        }
        if (last && same && scanned(e)) {
            re = k;
            cnt++;
        }
        open = false;
        int found = 0, b = 0;
        if (cnt > 2)
            GEN_RAISE(fit_run(poly_p, edges, rs, re, cnt, sign, tol, factor, max_radius, tol4, flag, &found, &b,
                              num_ignored));
        if (found) {
            ref = b + 1;
            while (ref < num && !scanned(edges[ref]))
                ref++;
            k = ref + 1;
        } else if (!rescan && cnt > ARC_RESCAN_MIN) {
            rescan = true;
            rescan_end = re;
            ref = rs;
            k = rs + 1;
        } else {
            ref = re;
            k = re + 1;
        }
    }
    return E_OK;
}

/* The curve from p's start to q's end about the centre and in the direction
 * of curve entry ce; *ok_p when the polygon's edges first..end lie in its
 * band. */
static int merged_curve(const mat_poly_struc *poly, const mat_simp_edge_struc &p, const mat_simp_edge_struc &q,
                        const mat_simp_edge_struc &ce, int first, int end, int tol, mat_curve_struc *m, bool *ok_p)
{
    *ok_p = false;
    m->ps = p.ps;
    m->pe = q.pe;
    m->pc = ce.pc;
    m->flags = is_cw(ce) ? MAT_CURVE_CW : 0u;
    double r = 0;
    if (PT_EQ_INT(m->ps, m->pe) || correct_curve(m, &r) != E_OK)
        return E_OK;
    int count = 0, fail = end;
    GEN_RAISE(mat__poly_simplify_arc_band(poly, first, end, m, (int)(r + 0.5), tol, &count, &fail));
    *ok_p = fail >= end;
    return E_OK;
}

/* Entry p becomes the merged curve m. */
static void take_curve(mat_simp_edge_struc &p, const mat_curve_struc &m)
{
    p.pe = m.pe;
    p.pc = m.pc;
    p.cw = MAT_CURVE_IS_CW(m) ? 1 : 0;
    p.type = MAT_CONT_TYPE_CURVE;
    p.status = 2;
    mat__poly_simp_edge_geom(&p);
    p.is_short = 0;
}

/* Moves the corner between kept entries p and q where their edges cross, when
 * one of them is a new curve. */
static int recompute_corner(mat_simp_edge_struc &p, mat_simp_edge_struc &q)
{
    mat_cont_struc r1 = entry_record(p), r2 = entry_record(q);
    GEN_RAISE(mat__int_edge_edge(&r1, &r2, &short_ip, 0, 0));
    mat_point_struc to;
    if (short_ip.num == 2) {
        to = pdist(short_ip.pt[0], q.ps) >= pdist(short_ip.pt[1], q.ps) ? short_ip.pt[0] : short_ip.pt[1];
    } else if (short_ip.num == 1 && (std::abs((int64_t)short_ip.pt[0].x - q.ps.x) > SHORT_CORNER ||
                                     std::abs((int64_t)short_ip.pt[0].y - q.ps.y) > SHORT_CORNER)) {
        to = short_ip.pt[0];
    } else {
        return E_OK;
    }
    mat_simp_edge_struc np = p, nq = q;
    np.pe = to;
    nq.ps = to;
    for (mat_simp_edge_struc *e : {&np, &nq}) {
        if (!is_curve(*e))
            continue;
        if (PT_EQ_INT(e->ps, e->pe))
            return E_OK;
        mat_cont_struc rec = entry_record(*e);
        if (correct_curve(&rec.e.curve, NULL) != E_OK)
            return E_OK;
        e->pc = rec.e.curve.pc;
    }
    p = np;
    q = nq;
    mat__poly_simp_edge_geom(&p);
    mat__poly_simp_edge_geom(&q);
    return E_OK;
}

/* mat__poly_simplify_short
 *     Short-edge absorption: corners next to new curves are recomputed, curves
 *     about nearly one centre merged (or, tracing one arc forth and back, both
 *     dropped), and short segments folded into their neighbours.
 * Returns 0, 20001 for a bad argument or two concentric curves of opposite
 * direction that do not cancel, or a raised status. */
int mat__poly_simplify_short(const mat_poly_struc *poly_p, mat_simp_edge_struc *edges, int num, int tol, int flag,
                             int *num_ignored)
{
    GEN_ASSERT(C_LEGAL_POLY(poly_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(edges) && L_PTR(num_ignored), MAT_POLY_STATUS_ARG);
    if (!short_ip_ready) {
        std::memset(&short_ip, 0, sizeof short_ip);
        GEN_RAISE(mat__int_init(&short_ip, SHORT_IP));
        short_ip_ready = true;
    }
    int prv_valid = 0;
    while (prv_valid < num && dropped(edges[prv_valid]))
        prv_valid++;
    int ne = next_kept(edges, num, prv_valid);
    int lim = flag ? tol / 2 : SHORT_CENTRE;
    while (prv_valid < num && ne < num) {
        mat_simp_edge_struc &p = edges[prv_valid], &q = edges[ne];
        if (p.status == 3 || p.status == 4 || q.status == 3 || q.status == 4)
            GEN_RAISE(recompute_corner(p, q));
        bool pc = is_curve(p), qc = is_curve(q);
        if (pc != qc) {
            prv_valid = ne;
        } else if (pc) {
            if (std::abs((int64_t)p.pc.x - q.pc.x) < lim && std::abs((int64_t)p.pc.y - q.pc.y) < lim) {
                if (is_cw(p) == is_cw(q)) {
                    mat_curve_struc m;
                    bool ok = false;
                    GEN_RAISE(merged_curve(poly_p, p, q, p, prv_valid, next_kept(edges, num, ne), tol, &m, &ok));
                    if (ok) {
                        q.status = 1;
                        (*num_ignored)++;
                        take_curve(p, m);
                    } else {
                        prv_valid = ne;
                    }
                } else if (PT_EQ_INT(p.ps, q.pe) && PT_EQ_INT(p.pe, q.ps)) {
                    p.status = 1;
                    q.status = 1;
                    (*num_ignored) += 2;
                    prv_valid = next_kept(edges, num, ne);
                    ne = prv_valid;
                } else {
                    gen__log_echo_off();
                    gen__log_report("INTERNAL", "(edges[ne].cw == edges[prv_valid].cw) at %s %d\n", __FILE__,
                                    __LINE__);
                    gen__log_echo_on();
                    return MAT_POLY_STATUS_ARG;
                }
            } else {
                prv_valid = ne;
            }
        } else if (!q.is_short) {
            if (p.is_short) {
                p.status = 1;
                (*num_ignored)++;
                q.ps = p.ps;
                q.status = 2;
                mat__poly_simp_edge_geom(&q);
            }
            prv_valid = ne;
        } else {
            q.status = 1;
            (*num_ignored)++;
            p.pe = q.pe;
            p.status = 2;
            mat__poly_simp_edge_geom(&p);
        }
        ne = next_kept(edges, num, ne);
    }
    return E_OK;
}

/* The point halfway along a curve. */
static mat_dpoint_struc curve_mid(const mat_curve_struc &c, double sweep)
{
    double ang = std::atan2((double)c.ps.y - c.pc.y, (double)c.ps.x - c.pc.x) + sweep / 2;
    double r = pdist(c.ps, c.pc);
    return {c.pc.x + r * std::cos(ang), c.pc.y + r * std::sin(ang)};
}

static double ddist(const mat_dpoint_struc &a, const mat_point_struc &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/* Whether curve p and segment q (curve_first) or segment p and curve q may be
 * joined into one curve about the curve's centre. */
static int curve_seg_joinable(const mat_simp_edge_struc &p, const mat_simp_edge_struc &q, int tol, bool *ok_p)
{
    *ok_p = false;
    bool curve_first = is_curve(p);
    const mat_simp_edge_struc &ce = curve_first ? p : q, &se = curve_first ? q : p;
    if ((int)(pdist(p.ps, q.pe) + 0.5) < 1)
        return E_OK;
    mat_cont_struc crec = entry_record(ce);
    const mat_curve_struc &c = crec.e.curve;
    const mat_point_struc &far = curve_first ? se.pe : se.ps;
    const mat_point_struc &near = curve_first ? se.ps : se.pe;
    double r1 = curve_first ? pdist(c.pc, c.pe) : pdist(c.pc, c.pe);
    double r2 = pdist(c.pc, far);
    if (std::fabs(r1 - r2) >= tol / 2.0)
        return E_OK;
    mat_dpoint_struc smid = {(se.ps.x + (double)se.pe.x) / 2, (se.ps.y + (double)se.pe.y) / 2};
    if (ddist(smid, c.pc) <= r1 - tol / 2.0)
        return E_OK;
    double sweep = 0;
    GEN_RAISE(curve_sweep(c, &sweep));
    if (std::fabs(sweep) > JOIN_SWEEP_MAX)
        return E_OK;
    mat_dpoint_struc cmid = curve_mid(c, sweep);
    if (std::fabs(sweep) <= JOIN_SWEEP_TURN) {
        if (ddist(cmid, far) <= ddist(cmid, near))
            return E_OK;
    } else {
        const mat_point_struc &other = curve_first ? c.ps : c.pe;
        if (pdist(far, other) >= pdist(near, other))
            return E_OK;
    }
    /* the segment must run on along the curve, not fold back over it */
    mat_cont_struc srec = entry_record(se);
    mat_dpoint_struc tc, ts;
    if (curve_first) {
        GEN_RAISE(mat__vec_edge_tangent(&srec, &ts));
        mat_cont_struc rev = crec;
        std::swap(rev.e.curve.ps, rev.e.curve.pe);
        rev.e.curve.flags ^= MAT_CURVE_CW;
        GEN_RAISE(mat__vec_edge_tangent(&rev, &tc));
        tc = {-tc.x, -tc.y};
    } else {
        GEN_RAISE(mat__vec_edge_tangent(&crec, &tc));
        GEN_RAISE(mat__vec_edge_tangent(&srec, &ts));
    }
    *ok_p = tc.x * ts.x + tc.y * ts.y > 0;
    return E_OK;
}

/* Whether curve q lies on curve p's circle (its end and midpoint within
 * tol / 2), both sweeping at most 1.35 pi. */
static int curves_joinable(const mat_simp_edge_struc &p, const mat_simp_edge_struc &q, int tol, bool *ok_p)
{
    *ok_p = false;
    mat_cont_struc pr = entry_record(p), qr = entry_record(q);
    double sp = 0, sq = 0;
    GEN_RAISE(curve_sweep(pr.e.curve, &sp));
    GEN_RAISE(curve_sweep(qr.e.curve, &sq));
    if (std::fabs(sp) > JOIN_SWEEP_MAX || std::fabs(sq) > JOIN_SWEEP_MAX)
        return E_OK;
    double r = pdist(p.ps, p.pc);
    mat_dpoint_struc qmid = curve_mid(qr.e.curve, sq);
    *ok_p = std::fabs(pdist(q.pe, p.pc) - r) < tol / 2.0 && std::fabs(ddist(qmid, p.pc) - r) < tol / 2.0;
    return E_OK;
}

/* mat__poly_simplify_join
 *     Neighbour joining: nearly collinear segments, a curve and a segment that
 *     runs on along its circle, and two curves on one circle become one edge
 *     when the polygon's edges stay in the band about it.
 * Returns 0, 20001 for a bad argument, or a raised status. */
int mat__poly_simplify_join(const mat_poly_struc *poly_p, mat_simp_edge_struc *edges, int num, int tol,
                            int *num_ignored)
{
    GEN_ASSERT(C_LEGAL_POLY(poly_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(edges) && L_PTR(num_ignored), MAT_POLY_STATUS_ARG);
    int pi = 0;
    while (pi < num && dropped(edges[pi]))
        pi++;
    int qi = next_kept(edges, num, pi);
    while (pi < num && qi < num) {
        mat_simp_edge_struc &p = edges[pi], &q = edges[qi];
        int end = next_kept(edges, num, qi);
        bool merged = false;
        bool pc = is_curve(p), qc = is_curve(q);
        if (!pc && !qc) {
            double diff = std::fabs(p.angle - q.angle);
            if (diff < JOIN_ANGLE || diff > TWO_PI - JOIN_ANGLE) {
                mat_seg_struc s = {p.ps, q.pe};
                int count = 0, fail = end;
                GEN_RAISE(mat__poly_simplify_line_band(poly_p, pi, end, &s, tol, &count, &fail));
                if (fail >= end) {
                    p.pe = q.pe;
                    p.status = 2;
                    mat__poly_simp_edge_geom(&p);
                    merged = true;
                }
            }
        } else {
            bool ok = false;
            if (pc && qc)
                GEN_RAISE(curves_joinable(p, q, tol, &ok));
            else
                GEN_RAISE(curve_seg_joinable(p, q, tol, &ok));
            if (ok) {
                mat_curve_struc m;
                GEN_RAISE(merged_curve(poly_p, p, q, pc ? p : q, pi, end, tol, &m, &merged));
                if (merged)
                    take_curve(p, m);
            }
        }
        if (merged) {
            q.status = 1;
            (*num_ignored)++;
        } else {
            pi = qi;
        }
        qi = end;
    }
    return E_OK;
}

/* mat_cont_fit.cpp
 *     Contour analysis: the direction of a contour's long axis found from its
 *     diagonals and refined by the area of its turned box, and the fits of a
 *     contour to its axis-parallel rectangle, oval (stadium), rounded
 *     rectangle and rectangle with cut corners, each with its measures. None
 *     of the routines changes the contour it is given. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Finds a single-polygon contour's main direction and fits simple shapes to it. The direction
// comes from pairs of diagonals found over twelve turned copies, which give a starting axis;
// mat__cont_orient_refine then searches around that axis for the turn whose box area best matches
// the contour area. Each fit measures the axis-parallel limits box and the contour area, and
// compares the area with a model shape's area or with bounded distances to a model shape.
// mat__cont_cross_span keeps its crossing results in two process-wide sets, so each call
// overwrites what the previous call left there.
#define FIT_PI 3.141592653589793
#define FIT_PI_12 0.2617993877991494
#define FIT_DEG 0.017453292519943295
#define FIT_INV_4_PI 1.1649480915813717 /* 1 / (4 - pi) */
#define FIT_CORNER_AREA 0.21460183660255172 /* (4 - pi) / 4 */
#define FIT_LINE_EXT 100000 /* reach of the crossing lines beyond the box */

/* A failed check of this module: reported, sound played, 19001. */
#define FIT_FAIL(text)                                                               \
    do {                                                                             \
        gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);    \
        gen__err_sound();                                                            \
        return MAT_CONT_STATUS_ARG;                                                  \
    } while (0)

namespace {

// Rounds half up; for example 2.5 gives 3.
int round_add(double v) /* non-negative lengths */
{
    return (int)(v + 0.5);
}

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int round_away(double v)
{
    return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5);
}

double len_of(int dx, int dy)
{
    return std::sqrt((double)dx * dx + (double)dy * dy);
}

int rlen(const mat_point_struc &a, const mat_point_struc &b)
{
    return round_add(len_of(b.x - a.x, b.y - a.y));
}

// Adds in 64 bits so that a + b cannot overflow int. The division truncates toward zero, so
// half(-3, 0) is -1.
int half(int a, int b)
{
    return (int)(((int64_t)a + b) / 2);
}

mat_point_struc mid(const mat_point_struc &a, const mat_point_struc &b)
{
    return {half(a.x, b.x), half(a.y, b.y)};
}

// Each set counts as ready once its magic equals IP_MAGIC. mat__cont_cross_span initialises it on
// first use and refills it on every later call.
mat_ip_struc g_ip_1, g_ip_2; /* crossing sets, kept for the life of the process */

/* The limits box, its width and height, and the area when asked for. */
int fit_limits(const mat_cont_struc *cont, mat_limits_struc *lim, double *w_p, double *h_p, double *area_p = NULL)
{
    GEN_RAISE(mat__cont_limits(cont, lim));
    *w_p = (double)lim->x_max - lim->x_min;
    *h_p = (double)lim->y_max - lim->y_min;
    if (area_p != NULL)
        GEN_RAISE(mat__cont_area(cont, area_p));
    return E_OK;
}

/* A direction held as its sine and cosine, with its fit. */
struct dir_fit {
    // s and c are the sine and cosine of the direction; f is the fit |1 - A / B| that eval_fit
    // fills in.
    double s, c, f, b; /* b: the box area */
};

// Adds the turn (ss, cs) to the direction by the angle-sum rules. The result's fit and box area
// are left at 0 until they are evaluated.
dir_fit turn(const dir_fit &d, double ss, double cs)
{
    return {d.s * cs + d.c * ss, d.c * cs - d.s * ss, 0, 0};
}

/* f = |1 - A / B| at a direction; *zero_p when the box area B is 0. */
int eval_fit(const mat_cont_struc *cont, const mat_point_struc &centre, double area, dir_fit *d, bool *zero_p)
{
    // Sets only d->b when the box area is 0, so f keeps its earlier value and callers must check
    // *zero_p first.
    double b = 0;
    GEN_RAISE(mat__cont_rot_box_area(cont, &centre, d->s, d->c, &b));
    d->b = b;
    *zero_p = b == 0.0;
    if (!*zero_p)
        d->f = std::fabs(1 - area / b);
    return E_OK;
}

void set_trans(mat_trans_struc *trans, const mat_point_struc &centre, double s, double c)
{
    std::memset(trans, 0, sizeof *trans);
    trans->origin = centre;
    // angle -1 goes with sin_angle and cos_angle being set directly; every other field is zeroed
    // by the memset.
    trans->angle = -1;
    trans->sin_angle = s;
    trans->cos_angle = c;
}

/* The distance of the contour to a shape in the bounded mode, the result's
 * distance preset to bound. */
int dist_bounded(const mat_shape_struc *s1, const mat_shape_struc *s2, int bound, mat_dist_struc *d)
{
    // Every field is cleared, and then dist is preset to bound before the bounded call.
    std::memset(d, 0, sizeof *d);
    d->dist = bound;
    GEN_RAISE(mat__dist_shapes(s1, s2, d, DIST_MODE_FULL_BOUNDED));
    return E_OK;
}

mat_shape_struc cont_shape(const mat_cont_struc *cont)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_CONT;
    // Stores the contour's pointer, with const cast away, rather than copying the contour. The
    // shape is only as valid as the contour it wraps.
    s.s.cont = (mat_cont_struc *)cont;
    return s;
}

} // namespace

/* ---- Orientation ---- */

/* mat__cont_rot_box_area
 *     The area of the limits box of the contour turned about the centre.
 * Returns 0, 19001 or a callee's status. */
int mat__cont_rot_box_area(const mat_cont_struc *cont, const mat_point_struc *center, double sin_fi, double cos_fi,
                           double *area_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(center) && L_PTR(area_p), MAT_CONT_STATUS_ARG);
    // Works on a duplicate so the caller's contour is left unchanged. The duplicate is freed
    // before st is raised, so it is released on the failure paths too.
    mat_cont_struc *dup = NULL;
    GEN_RAISE(mat__cont_dup(cont, &dup, __FILE__, __LINE__));
    mat_limits_struc lim;
    int st = mat__cont_rotate_sc(dup, center, sin_fi, cos_fi);
    if (st == E_OK)
        st = mat__cont_limits(dup, &lim);
    mat__cont_free(dup);
    GEN_RAISE(st);
    *area_p = ((double)lim.x_max - lim.x_min) * ((double)lim.y_max - lim.y_min);
    return E_OK;
}

/* mat__cont_cross_span
 *     See mat_sip.h. Returns 0, 19001 (no crossing) or a callee's status. */
int mat__cont_cross_span(const mat_cont_struc *cont, const mat_seg_struc *first, const mat_seg_struc *second,
                         mat_seg_struc *diag)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(first), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diag), MAT_CONT_STATUS_ARG);
    // The two sets are shared by every call. The crossings of one call stay in them only until the
    // next call refills them.
    if (g_ip_1.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&g_ip_1, 10));
    if (g_ip_2.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&g_ip_2, 10));
    int inout = 0;
    // Fails when the first line misses the contour. This guard is what makes pt[0] and pt[num - 1]
    // valid indexes below.
    GEN_RAISE(mat__int_seg_cont(first, cont, 0, 3, -1, &g_ip_1, &inout));
    if (!(g_ip_1.num > 0))
        FIT_FAIL("ip_1.num > 0");
    // With no second line, the span runs from the first to the last crossing of the first line, in
    // the order mat__int_seg_cont returns them.
    if (!L_PTR(second)) {
        *diag = {g_ip_1.pt[0], g_ip_1.pt[g_ip_1.num - 1]};
        return E_OK;
    }
    GEN_RAISE(mat__int_seg_cont(second, cont, 0, 3, -1, &g_ip_2, &inout));
    if (!(g_ip_2.num > 0))
        FIT_FAIL("ip_2.num > 0");
    *diag = {g_ip_1.pt[0], g_ip_2.pt[g_ip_2.num - 1]};
    return E_OK;
}

/* mat__cont_diagonals
 *     See mat_sip.h. Returns 0, 19001 or a callee's status. */
int mat__cont_diagonals(const mat_cont_struc *cont, double angle, mat_seg_struc *diag1, mat_seg_struc *diag2)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diag1), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diag2), MAT_CONT_STATUS_ARG);
    // The contour is turned by angle about the centre of its limits box, then the result is turned
    // back by -angle, so diag1 and diag2 are in the caller's frame.
    double s = std::sin(angle), c = std::cos(angle);
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    mat_point_struc m = {half(lim.x_min, lim.x_max), half(lim.y_min, lim.y_max)};
    mat_cont_struc *dup = NULL;
    GEN_RAISE(mat__cont_dup(cont, &dup, __FILE__, __LINE__));
    mat_seg_struc d1 = {}, d2 = {};
    int st = mat__cont_rotate_sc(dup, &m, s, c);
    mat_limits_struc t = {};
    if (st == E_OK)
        st = mat__cont_limits(dup, &t);
    // Taller than 20 units: two level lines lie 10 units inside the bottom and top of the turned
    // box. d1 runs from the bottom line's first crossing to the top line's last, and d2 from the
    // top line's first crossing to the bottom line's last.
    if (st == E_OK && (int64_t)t.y_max - t.y_min > 20) {
        // Each line reaches FIT_LINE_EXT beyond the box on both sides so that it crosses the whole
        // contour.
        mat_seg_struc bottom = {{t.x_min - FIT_LINE_EXT, t.y_min + 10}, {t.x_max + FIT_LINE_EXT, t.y_min + 10}};
        mat_seg_struc top = {{t.x_min - FIT_LINE_EXT, t.y_max - 10}, {t.x_max + FIT_LINE_EXT, t.y_max - 10}};
        st = mat__cont_cross_span(dup, &bottom, &top, &d1);
        if (st == E_OK)
            st = mat__cont_cross_span(dup, &top, &bottom, &d2);
    } else if (st == E_OK) {
        // A flat contour gets a single line at its mid height. d2 is d1 reversed, so both
        // diagonals share the same two points.
        int y = half(t.y_min, t.y_max);
        mat_seg_struc line = {{t.x_min - FIT_LINE_EXT, y}, {t.x_max + FIT_LINE_EXT, y}};
        st = mat__cont_cross_span(dup, &line, NULL, &d1);
        d2 = {d1.pe, d1.ps};
    }
    mat__cont_free(dup);
    GEN_RAISE(st);
    GEN_RAISE(mat__trans_seg_rotate(&d1, &m, -s, c, diag1));
    GEN_RAISE(mat__trans_seg_rotate(&d2, &m, -s, c, diag2));
    return E_OK;
}

/* mat__cont_diag_axes
 *     See mat_sip.h. Returns 0 or 19001 (diagonals sharing a start). */
int mat__cont_diag_axes(const mat_seg_struc *diag1, const mat_seg_struc *diag2, mat_seg_struc *axis_horiz,
                        mat_seg_struc *axis_vert)
{
    GEN_ASSERT(L_PTR(diag1), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diag2), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(axis_horiz), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(axis_vert), MAT_CONT_STATUS_ARG);
    // a and b are diag1's ends, and p and q are diag2's ends. Each axis joins two midpoints of the
    // ends: horiz joins mid(a, p) and mid(q, b), and vert joins mid(a, q) and mid(p, b).
    const mat_point_struc &a = diag1->ps, &b = diag1->pe, &p = diag2->ps, &q = diag2->pe;
    int d1 = rlen(a, p), d2 = rlen(a, q);
    // Fails when a rounds to the same point as p or q, because one axis would then start at that
    // shared point. mat__cont_orientation skips such pairs before calling this.
    if (!(d1 > 0 && d2 > 0))
        FIT_FAIL("d1 > 0 && d2 > 0");
    *axis_horiz = {mid(a, p), mid(q, b)};
    *axis_vert = {mid(a, q), mid(p, b)};
    return E_OK;
}

/* mat__cont_orient_refine
 *     See mat_sip.h. The direction is bracketed by a plus and a minus end a
 *     step either side and moved or narrowed for at most 20 rounds.
 * Returns 0, 19001 or a callee's status. */
int mat__cont_orient_refine(const mat_cont_struc *cont, const mat_seg_struc *dir, double delta, double tol,
                            mat_trans_struc *trans, double *cor_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dir), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(trans), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cor_p), MAT_CONT_STATUS_ARG);
    if (!(tol > 0.0 && delta > 0.0 && delta < 10.0))
        FIT_FAIL("tol > 0.0 && delta > 0.0 && delta < 10.0");
    double area = 0;
    GEN_RAISE(mat__cont_area(cont, &area));
    // The direction is the unit vector of dir, with s = dy / len and c = dx / len. A zero-length
    // dir therefore has to fail here.
    double len = len_of(dir->pe.x - dir->ps.x, dir->pe.y - dir->ps.y);
    if (!(len > 0))
        FIT_FAIL("len > 0");
    mat_point_struc centre = mid(dir->ps, dir->pe);
    // ss and cs are the sine and cosine of the step of delta degrees. delta must lie strictly
    // between 0 and 10.
    double ss = std::sin(delta * FIT_DEG), cs = std::sqrt(1 - ss * ss);
    dir_fit c0 = {(dir->pe.y - dir->ps.y) / len, (dir->pe.x - dir->ps.x) / len, 0, 0};
    bool zero = false;
    GEN_RAISE(eval_fit(cont, centre, area, &c0, &zero));
    // A zero box area returns E_OK without setting trans or *cor_p. The caller keeps whatever it
    // had there; mat__cont_orientation has already cleared both.
    if (zero)
        return E_OK;
    // If the start direction already fits within tol, its ratio of area to box is reported and no
    // search is made.
    if (c0.f < tol) {
        *cor_p = area / c0.b;
        set_trans(trans, centre, c0.s, c0.c);
        return E_OK;
    }
    // plus and minus bracket the start by one step on either side.
    dir_fit plus = turn(c0, ss, cs), minus = turn(c0, -ss, cs);
    GEN_RAISE(eval_fit(cont, centre, area, &plus, &zero));
    if (zero)
        return E_OK;
    GEN_RAISE(eval_fit(cont, centre, area, &minus, &zero));
    if (zero)
        return E_OK;
    double best = c0.f;
    // Each round either moves the three-point window one step toward the better end, or halves the
    // step around the centre. After 20 rounds the last window is used.
    for (int round = 0; round < 20; round++) {
        best = plus.f < minus.f ? plus.f : minus.f;
        if (!(best < c0.f))
            best = c0.f;
        // The search stops when any point fits within tol, or when both ends are within tol of the
        // centre, which means the fit is flat there.
        if (plus.f < tol || minus.f < tol || c0.f < tol ||
            (std::fabs(plus.f - c0.f) < tol && std::fabs(minus.f - c0.f) < tol))
            break;
        // Half-angle rules give the sine and cosine of half the current step. For delta 5 the
        // steps go 5, 2.5, 1.25 degrees and so on.
        double sh = std::sqrt((1 - cs) * 0.5), ch = std::sqrt((1 + cs) * 0.5);
        // When the centre is best, the worse end moves to the centre and the centre moves half a
        // step toward the better end. Only the new centre needs evaluating.
        if (std::fabs(best - c0.f) < tol / 2) {
            if (plus.f < minus.f) {
                minus = c0;
                c0 = turn(c0, sh, ch);
            } else {
                plus = c0;
                c0 = turn(c0, -sh, ch);
            }
            ss = sh;
            cs = ch;
            GEN_RAISE(eval_fit(cont, centre, area, &c0, &zero));
        } else if (std::fabs(best - plus.f) < tol / 2) {
            minus = c0;
            c0 = plus;
            plus = turn(plus, ss, cs);
            GEN_RAISE(eval_fit(cont, centre, area, &plus, &zero));
        } else {
            plus = c0;
            c0 = minus;
            minus = turn(minus, -ss, cs);
            GEN_RAISE(eval_fit(cont, centre, area, &minus, &zero));
        }
        if (zero)
            break;
    }
    // The pick prefers minus, then plus, then the centre, whichever comes first within a quarter
    // tol of the best fit.
    double threshold = best + tol * 0.25;
    const dir_fit &chosen = minus.f <= threshold ? minus : (plus.f <= threshold ? plus : c0);
    *cor_p = 1 - chosen.f;
    set_trans(trans, centre, chosen.s, chosen.c);
    return E_OK;
}

/* mat__cont_orientation
 *     See mat_sip.h. The direction starts at the axes of the longest pair of
 *     diagonals over twelve angles, or of the limits box when none counts.
 * Returns 0, 19001 or a callee's status. */
int mat__cont_orientation(const mat_cont_struc *cont, mat_trans_struc *trans, double *cor_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(trans), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cor_p), MAT_CONT_STATUS_ARG);
    *cor_p = 0.0;
    std::memset(trans, 0, sizeof *trans);
    // Any contour that is not exactly one polygon returns with trans and *cor_p cleared.
    int npoly = 0;
    GEN_RAISE(mat__cont_npoly(cont, &npoly));
    if (npoly != 1)
        return E_OK;
    int cur_max = 0;
    mat_seg_struc kept1 = {}, kept2 = {};
    double phi = 0.0;
    // Twelve steps of FIT_PI_12 each, the first at angle 0.
    for (int k = 0; k < 12; k++, phi += FIT_PI_12) {
        mat_seg_struc d1, d2;
        GEN_RAISE(mat__cont_diagonals(cont, phi, &d1, &d2));
        // Skips a pair whose diag1 start meets diag2's start or end, since mat__cont_diag_axes
        // would fail on it.
        if (!(rlen(d1.ps, d2.ps) > 0 && rlen(d1.ps, d2.pe) > 0))
            continue;
        // A pair's score is its longer diagonal. The first pair to reach the top score is kept,
        // because later ties do not replace it.
        int score = std::max(rlen(d1.ps, d1.pe), rlen(d2.ps, d2.pe));
        if (score > cur_max) {
            cur_max = score;
            kept1 = d1;
            kept2 = d2;
        }
    }
    mat_seg_struc axis_horiz, axis_vert;
    if (cur_max > 0) {
        GEN_RAISE(mat__cont_diag_axes(&kept1, &kept2, &axis_horiz, &axis_vert));
    } else {
        // The note is logged with echo turned off. The limits box's mid lines then serve as the
        // two axes.
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(cur_max > 0) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        mat_limits_struc lim;
        GEN_RAISE(mat__cont_limits(cont, &lim));
        int xc = half(lim.x_min, lim.x_max), yc = half(lim.y_min, lim.y_max);
        axis_horiz = {{lim.x_min, yc}, {lim.x_max, yc}};
        axis_vert = {{xc, lim.y_min}, {xc, lim.y_max}};
    }
    // The longer axis gives the start direction; when both are equal the vertical one is used. The
    // search starts with 5-degree steps and a tolerance of 0.001.
    const mat_seg_struc &dir =
        rlen(axis_vert.ps, axis_vert.pe) < rlen(axis_horiz.ps, axis_horiz.pe) ? axis_horiz : axis_vert;
    GEN_RAISE(mat__cont_orient_refine(cont, &dir, 5.0, 0.001, trans, cor_p));
    return E_OK;
}

/* ---- Fits ---- */

/* mat__cont_fit_envelope
 *     See mat_sip.h. A box below 10 square units keeps the cleared results
 *     (difference 2147483647.0, average distance 2147483647).
 * Returns 0, 19001 or a callee's status. */
int mat__cont_fit_envelope(const mat_cont_struc *cont, unsigned char rect, int *r_p, mat_seg_struc *sceleton_p,
                           double *diff_p, int *avr_dist_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(r_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(sceleton_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diff_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(avr_dist_p), MAT_CONT_STATUS_ARG);
    *sceleton_p = {};
    *r_p = 0;
    *diff_p = 2147483647.0;
    *avr_dist_p = MAXINT;
    mat_limits_struc lim;
    double w, h, area = 0;
    GEN_RAISE(fit_limits(cont, &lim, &w, &h, &area));
    // A box under 10 square units returns with the cleared values that were set just above.
    if (w * h < 10)
        return E_OK;
    int g;
    double l;
    mat_seg_struc skel;
    // g is half the shorter side, rounded. The skeleton is the stadium's centre line, g in from
    // each end. For w = 30 and h = 10: g = 5, the skeleton is 20 long, and l = 20.
    if (w > h) {
        g = round_away(h / 2);
        skel = {{lim.x_min + g, lim.y_min + g}, {lim.x_max - g, lim.y_min + g}};
        l = w - h;
    } else {
        g = round_away(w / 2);
        skel = {{lim.x_min + g, lim.y_min + g}, {lim.x_min + g, lim.y_max - g}};
        l = h - w;
    }
    double envelop_surf, perim;
    // For that 30 by 10 box, the rectangle has area 300 and perimeter 80. The stadium has area (40
    // + 5 pi) * 5, about 278.5, and perimeter 2 * (5 pi + 20), about 71.4.
    if (rect) {
        envelop_surf = w * h;
        perim = 2 * (w + h);
    } else {
        envelop_surf = (2 * l + FIT_PI * g) * g;
        perim = 2 * (FIT_PI * g + l);
    }
    *sceleton_p = skel;
    // Both values are checked after the skeleton is written, so a failure here still leaves
    // *sceleton_p set.
    if (!(perim > 1.0))
        FIT_FAIL("perim > 1.0");
    if (!(envelop_surf > 1.0))
        FIT_FAIL("envelop_surf > 1.0");
    *r_p = g;
    *diff_p = 1 - area / envelop_surf;
    *avr_dist_p = round_away((envelop_surf - area) / perim);
    return E_OK;
}

/* mat__cont_fit_rect
 *     See mat_sip.h. The rectangle stays zero unless the fit is within a
 *     difference of 1. Returns 0, 19001 or a callee's status. */
int mat__cont_fit_rect(const mat_cont_struc *cont, double *diff_p, int *avr_dist_p, mat_rect_struc *rect_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diff_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(avr_dist_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rect_p), MAT_CONT_STATUS_ARG);
    *rect_p = {};
    int avr = MAXINT, r = 0;
    double diff = 1000.0;
    mat_seg_struc skel;
    // Passing 1 selects the rectangle model. Its skeleton plus r on every side gives back the
    // limits box.
    GEN_RAISE(mat__cont_fit_envelope(cont, 1, &r, &skel, &diff, &avr));
    // A box that is too small keeps the difference 2147483647.0, so the rectangle stays zero. The
    // height comes out as 2 * g, so for an odd height of 9, g = 5 and the height is 10.
    if (std::fabs(diff) < 1 && avr < MAXINT) {
        rect_p->pll = {std::min(skel.ps.x, skel.pe.x) - r, std::min(skel.ps.y, skel.pe.y) - r};
        rect_p->w = std::abs(skel.pe.x - skel.ps.x) + 2 * r;
        rect_p->h = std::abs(skel.pe.y - skel.ps.y) + 2 * r;
    }
    *diff_p = diff;
    *avr_dist_p = avr;
    return E_OK;
}

/* mat__cont_fit_oval
 *     See mat_sip.h. Returns 0, 19001 or a callee's status. */
int mat__cont_fit_oval(const mat_cont_struc *cont, double *diff_p, int *avr_dist_p, int *r_p, mat_seg_struc *seg_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(diff_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(avr_dist_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(r_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(seg_p), MAT_CONT_STATUS_ARG);
    *seg_p = {};
    *avr_dist_p = MAXINT;
    *diff_p = 1000.0;
    *r_p = 0;
    int avr = MAXINT, r = 0;
    double diff = 1000.0;
    mat_seg_struc skel = {};
    // Passing 0 selects the stadium model. The results are copied out unchanged.
    GEN_RAISE(mat__cont_fit_envelope(cont, 0, &r, &skel, &diff, &avr));
    *diff_p = diff;
    *avr_dist_p = avr;
    *r_p = r;
    *seg_p = skel;
    return E_OK;
}

/* mat__cont_fit_round_rect
 *     See mat_sip.h. *avr_dist_p receives the deviation: how far the outline
 *     lies from the rounded rectangle, inside and out.
 * Returns 0, 19001 or a callee's status. */
int mat__cont_fit_round_rect(const mat_cont_struc *cont, int tol, int *avr_dist_p, int *r_p, int *w_p, int *h_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(avr_dist_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(r_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(w_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(h_p), MAT_CONT_STATUS_ARG);
    *avr_dist_p = MAXINT;
    *r_p = *w_p = *h_p = 0;
    mat_limits_struc lim;
    double w, h, area = 0;
    GEN_RAISE(fit_limits(cont, &lim, &w, &h, &area));
    mat_point_struc c = {half(lim.x_min, lim.x_max), half(lim.y_min, lim.y_max)};
    *w_p = (int)w;
    *h_p = (int)h;
    // w and h are reported even when the box is too small to fit.
    if (w * h < 10)
        return E_OK;
    // Four quarter circles of radius r leave out (4 - pi) * r^2 of the box. This inverts that for
    // r^2. For a 100 by 60 box with area 6000 - 100 * (4 - pi), r comes out as 10.
    double radius2 = (w * h - area) * FIT_INV_4_PI;
    if (!(radius2 >= 0))
        FIT_FAIL("radius2 >= 0");
    double r = std::sqrt(radius2);
    // The radius is capped at half of each side.
    if (2 * r > h)
        r = h / 2;
    if (2 * r > w)
        r = w / 2;
    int t = round_away(r);
    // u is the inset of the inner rectangle, at least tol + 1. For r = 10 and tol = 2, u = 10, and
    // the inner rectangle is 80 by 40.
    int u = std::max(tol + 1, t);
    int wi = (int)(w - 2.0 * u), hi = (int)(h - 2.0 * u);
    // If the inset leaves no inner rectangle, the inset itself is reported as the deviation.
    if (wi <= 0 || hi <= 0) {
        *avr_dist_p = u;
        *r_p = t;
        return E_OK;
    }
    mat_shape_struc cs = cont_shape(cont);
    mat_shape_struc inner;
    std::memset(&inner, 0, sizeof inner);
    inner.type = MAT_SHAPE_RECT;
    inner.s.rect = {{lim.x_min + u, lim.y_min + u}, wi, hi};
    mat_dist_struc d;
    GEN_RAISE(dist_bounded(&cs, &inner, 0, &d));
    int e_in, dev;
    // When the inner rectangle lies inside the contour, e_in is the bounded distance plus the
    // inset. Otherwise it counts as twice tol.
    if (d.inclusion == MAT_DIST_INC_2_IN_1) {
        e_in = d.dist + u;
        dev = std::abs(e_in);
    } else {
        e_in = 2 * tol;
        dev = std::abs(2 * tol);
    }
    mat_shape_struc container;
    std::memset(&container, 0, sizeof container);
    container.type = MAT_SHAPE_CONT;
    // The outer model is the rounded rectangle grown by 2 * tol on every side, with its radius
    // grown to match. It is freed before st is raised.
    GEN_RAISE(mat__cont_round_rect_to_cont(&c, (int)w + 4 * tol, (int)h + 4 * tol, t + 2 * tol, &container.s.cont));
    if (!(container.s.cont != NULL))
        FIT_FAIL("container.s.cont != NULL");
    int st = dist_bounded(&container, &cs, 0, &d);
    mat__cont_free(container.s.cont);
    GEN_RAISE(st);
    int e_out;
    // When the contour lies inside the outer model, e_out is the distance less the 2 * tol margin.
    // Otherwise it counts as twice tol.
    if (d.inclusion == MAT_DIST_INC_2_IN_1) {
        e_out = std::abs(d.dist + 2 * tol);
        dev = std::max(dev, e_out);
    } else {
        e_out = 2 * tol;
        dev = 2 * tol;
    }
    // If one side is off by more than tol but the two sides average under tol, the radius and
    // sizes shift by the difference. For e_in = 3, e_out = 0 and tol = 2: m = 1, the shift is -2,
    // and the width and height each shrink by 4.
    if (e_out > tol || e_in > tol) {
        int m = (e_out + e_in) / 2;
        if (m < tol) {
            int shift = m - e_in;
            t += shift;
            *w_p += 2 * shift;
            *h_p += 2 * shift;
            dev = m;
        }
    }
    *avr_dist_p = dev;
    *r_p = t;
    return E_OK;
}

/* mat__cont_corners
 *     See mat_sip.h. corners receives the distance of each box corner from
 *     the contour, then its flag (1 cut, 0 sharp); *ok_p 0 when a cut does
 *     not lie at 45 degrees or the cuts differ by more than tol.
 * Returns 0, 19001 or a callee's status. */
int mat__cont_corners(const mat_cont_struc *cont, int tol, int *corners, int *avr, int *count, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(corners), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(avr) && L_PTR(count), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *avr = 0;
    *count = 0;
    *ok_p = 1;
    mat_limits_struc lim;
    double w, h;
    GEN_RAISE(fit_limits(cont, &lim, &w, &h));
    // The corners are taken in the order (x_max, y_max), (x_min, y_max), (x_min, y_min), (x_max,
    // y_min). corners[i] follows the same order.
    const mat_point_struc pts[4] = {
        {lim.x_max, lim.y_max}, {lim.x_min, lim.y_max}, {lim.x_min, lim.y_min}, {lim.x_max, lim.y_min}};
    // The bound for each distance is half the shorter side.
    int hb = (int)(std::min(w, h) / 2);
    mat_shape_struc cs = cont_shape(cont);
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 4; i++) {
        mat_shape_struc pt;
        std::memset(&pt, 0, sizeof pt);
        pt.type = MAT_SHAPE_POINT;
        pt.s.point = pts[i];
        mat_dist_struc d;
        GEN_RAISE(dist_bounded(&cs, &pt, hb, &d));
        corners[i] = d.dist;
        // A corner closer than tol is sharp. It does not count toward the mean or face the
        // 45-degree test.
        if (d.dist < tol)
            continue;
        double dx = std::fabs((double)pts[i].x - d.p1.x), dy = std::fabs((double)pts[i].y - d.p1.y);
        // The point d.p1 must lie off the corner at a 45-degree slope, within 2 * tol / dist. For
        // dist = 10 and tol = 2, dy / dx may be from 0.6 to 1.4. On failure the later corners keep
        // whatever they held.
        if (dx == 0 || std::fabs(dy / dx - 1) > 2.0 * tol / d.dist) {
            *ok_p = 0;
            *count = n;
            return E_OK;
        }
        sum += d.dist;
        n++;
    }
    double mean = 0;
    if (n > 0) {
        mean = sum / n;
        int tm = (int)mean;
        // This second pass turns distances into flags: 0 for under tol, and 1 for within tol of
        // the truncated mean. A cut outside that range sets *ok_p to 0 and stops, and the corners
        // after it keep their distances.
        for (int i = 0; i < 4; i++) {
            if (corners[i] < tol) {
                corners[i] = 0;
            } else if (std::abs(corners[i] - tm) <= tol) {
                corners[i] = 1;
            } else {
                *ok_p = 0;
                break;
            }
        }
    } else {
        for (int i = 0; i < 4; i++)
            corners[i] = 0;
    }
    *count = n;
    *avr = round_away(mean);
    return E_OK;
}

/* mat__cont_fit_rect_corners
 *     See mat_sip.h. The corners are judged round when a model of quarter
 *     circles matches the area at least as well as one of chamfers.
 * Returns 0, 19001 or a callee's status. */
int mat__cont_fit_rect_corners(const mat_cont_struc *cont, int tol, unsigned char *round_p, int *avr_dist_p, int *r_p,
                               int *w_p, int *h_p, int *corners_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(round_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(avr_dist_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(r_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(w_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(h_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(corners_p), MAT_CONT_STATUS_ARG);
    *round_p = 0;
    std::fill(corners_p, corners_p + 4, 0);
    *avr_dist_p = MAXINT;
    *r_p = *w_p = *h_p = 0;
    mat_limits_struc lim;
    double w, h;
    GEN_RAISE(fit_limits(cont, &lim, &w, &h));
    int corners[4] = {0, 0, 0, 0}, mean = 0, count = 0;
    unsigned char ok = 0;
    GEN_RAISE(mat__cont_corners(cont, tol, corners, &mean, &count, &ok));
    // Any failed corner test returns with every result still cleared.
    if (!ok)
        return E_OK;
    double area = 0;
    GEN_RAISE(mat__cont_area(cont, &area));
    *w_p = (int)w;
    *h_p = (int)h;
    if (w * h < 10)
        return E_OK;
    // n is the mean corner distance. m is n scaled by a fixed factor and is tested against the
    // sides.
    int n = mean;
    double m = n * 1.4142135623730951;
    // The sides may fall short of 2 * m by at most tol / 10, using integer division, so any tol
    // under 10 allows no shortfall at all.
    if (w - 2 * m < -(tol / 10) || h - 2 * m < -(tol / 10))
        return E_OK;
    double side = std::min(w, h);
    // An m larger than half a side is cut down to half the shorter side, and n is recomputed from
    // it.
    if (m > w / 2 || m > h / 2) {
        m = side / 2;
        n = (int)(m * 0.7071067811865476);
    }
    // v is the rounded radius that the round model derives from n. A v more than tol beyond half
    // the shorter side makes the round area twice the box, which leaves the round model out of the
    // running.
    double u = n * 2.4142135623730945;
    int v = round_away(u);
    int ncut = 0;
    for (int i = 0; i < 4; i++)
        ncut += corners[i];
    double round_area;
    if (v > side / 2 + tol) {
        round_area = 2 * w * h - ncut * u * u * FIT_CORNER_AREA;
    } else {
        // A v only slightly over half the side is clamped to it, and n is derived again from v.
        if (v > side / 2) {
            v = (int)(side / 2);
            n = (int)(v * 0.41421356237309515);
        }
        round_area = w * h - ncut * u * u * FIT_CORNER_AREA;
    }
    // Each flagged corner takes n * n off the box in the chamfer model. The model with the smaller
    // area error wins, and the round model also wins a tie.
    double chamfer_area = w * h - ncut * (double)n * n;
    double er = std::fabs(area - round_area), ec = std::fabs(area - chamfer_area);
    // The reported distance is the area error spread over the model's perimeter, truncated. A zero
    // perimeter returns without copying the corners.
    if (er <= ec) {
        double perim = 2 * ((h - 2.0 * v) + (w - 2.0 * v)) + 2 * FIT_PI * v;
        if (perim == 0)
            return E_OK;
        *round_p = 1;
        *avr_dist_p = (int)(er / perim);
        *r_p = v;
    } else {
        double perim = 2 * ((h - 2 * m) + (w - 2 * m)) + 8.0 * n;
        if (perim == 0)
            return E_OK;
        *round_p = 0;
        *avr_dist_p = (int)(ec / perim);
        *r_p = (int)(n * 1.414213562373095);
    }
    // Only the paths that reach here copy out the corner flags.
    std::copy(corners, corners + 4, corners_p);
    return E_OK;
}

/* mat__cont_is_round
 *     See mat_sip.h. A contour of one edge (a full circle) is round; others
 *     by their rectangle fit. Returns 0, 19001 or a callee's status. */
int mat__cont_is_round(const mat_cont_struc *cont, double tol, unsigned char *round_p)
{
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(round_p), MAT_CONT_STATUS_ARG);
    *round_p = 0;
    // A tol of -1 selects the default of 0.01.
    if (tol == -1.0)
        tol = 0.01;
    int nholes = 0, nisls = 0, nedges = 0;
    GEN_RAISE(mat__cont_counts(cont, &nholes, &nisls, &nedges));
    // A contour with a single edge is taken as round without measuring it.
    if (nedges == 1) {
        *round_p = 1;
        return E_OK;
    }
    double d = 0;
    int a = 0;
    mat_rect_struc rect;
    GEN_RAISE(mat__cont_fit_rect(cont, &d, &a, &rect));
    // The rectangle's mean half side serves as r. A failed fit leaves the rectangle zero, so r is
    // 0 and r * tol is 0, and the middle test fails. The tests compare the area ratio 1 - d, the
    // average distance and the difference in sides against fixed factors scaled by tol.
    int r = (rect.w + rect.h) / 4;
    *round_p = std::fabs(1 - d - 0.7853981633974483) < tol && std::abs((int)(a - r * 0.10730091830127586)) < r * tol &&
               std::abs(rect.w - rect.h) < 5 * r * tol;
    return E_OK;
}

/* mat_int_segs.cpp
 *     Where two straight segments meet: nothing, one crossing, or the two ends of
 *     the common part of collinear segments. Axis-parallel pairs are decided in
 *     integers; only pairs with a slanted segment use doubles. */
#include "mat.h"

#include <algorithm>
#include <cmath>

// Segment classes; seg_class tests x first, so a segment whose two ends are the same point counts
// as vertical.
enum { SEG_VERTICAL, SEG_HORIZONTAL, SEG_GENERAL };

// Nearest integer with halves away from zero: the cast truncates toward zero, so 0.5 is added to
// non-negative values and subtracted from negative ones; 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static int seg_class(const mat_seg_struc *s)
{
    if (s->ps.x == s->pe.x)
        return SEG_VERTICAL;
    if (s->ps.y == s->pe.y)
        return SEG_HORIZONTAL;
    return SEG_GENERAL;
}

// For crossings that are exact in integers; the double copy of the point holds the same values.
static int add_exact(mat_ip_struc *ip, int32_t x, int32_t y)
{
    return mat__int_add_point(ip, x, y, (double)x, (double)y);
}

/* Vertical v against horizontal h. */
static int seg_cross_vh(const mat_seg_struc *v, const mat_seg_struc *h, mat_ip_struc *ip)
{
    // The only possible crossing is (v's x, h's y). It is added when h's y lies within v's y range
    // and v's x lies within h's x range, ends included. For v (5,0)-(5,10) and h (0,3)-(8,3) that
    // point is (5,3).
    int32_t vy0 = std::min(v->ps.y, v->pe.y), vy1 = std::max(v->ps.y, v->pe.y);
    int32_t hx0 = std::min(h->ps.x, h->pe.x), hx1 = std::max(h->ps.x, h->pe.x);
    if (h->ps.y >= vy0 && h->ps.y <= vy1 && v->ps.x >= hx0 && v->ps.x <= hx1)
        GEN_RAISE(add_exact(ip, v->ps.x, h->ps.y));
    return E_OK;
}

/* Vertical v against a slanted seg2. */
static int seg_cross_vg(const mat_seg_struc *v, const mat_seg_struc *seg2, mat_ip_struc *ip)
{
    int32_t vy0 = std::min(v->ps.y, v->pe.y), vy1 = std::max(v->ps.y, v->pe.y);
    int32_t gy0 = std::min(seg2->ps.y, seg2->pe.y), gy1 = std::max(seg2->ps.y, seg2->pe.y);
    int32_t gx0 = std::min(seg2->ps.x, seg2->pe.x), gx1 = std::max(seg2->ps.x, seg2->pe.x);
    // Rejects before any slope is worked out: the y ranges must overlap and v's x must lie within
    // seg2's x range.
    if (vy1 < gy0 || gy1 < vy0 || v->ps.x < gx0 || v->ps.x > gx1)
        return E_OK;
    GEN_ASSERT(seg2->ps.x != seg2->pe.x, MAT_INT_STATUS_SIZE);
    double k = ((double)seg2->ps.y - seg2->pe.y) / ((double)seg2->ps.x - seg2->pe.x);
    // y is seg2's line at v's x. For seg2 (0,0)-(4,2), k is 0.5, and v at x 3 gives y 1.5, which
    // is stored as 2 with 1.5 kept as the double.
    double y = seg2->ps.y - k * seg2->ps.x + k * v->ps.x;
    int32_t yr = round_half(y);
    // A crossing of the two lines that falls off v adds nothing.
    if (yr < vy0 || yr > vy1)
        return E_OK;
    GEN_RAISE(mat__int_add_point(ip, v->ps.x, yr, (double)v->ps.x, y));
    return E_OK;
}

/* Horizontal h against a slanted g. */
static int seg_cross_hg(const mat_seg_struc *h, const mat_seg_struc *g, mat_ip_struc *ip)
{
    int32_t hx0 = std::min(h->ps.x, h->pe.x), hx1 = std::max(h->ps.x, h->pe.x);
    int32_t gx0 = std::min(g->ps.x, g->pe.x), gx1 = std::max(g->ps.x, g->pe.x);
    int32_t gy0 = std::min(g->ps.y, g->pe.y), gy1 = std::max(g->ps.y, g->pe.y);
    if (hx1 < gx0 || gx1 < hx0 || h->ps.y < gy0 || h->ps.y > gy1)
        return E_OK;
    // x is found by dividing by k below, so a horizontal g (k zero) or a vertical g (no slope)
    // adds nothing.
    if (g->ps.y == g->pe.y || g->ps.x == g->pe.x)
        return E_OK;
    double k = ((double)g->ps.y - g->pe.y) / ((double)g->ps.x - g->pe.x);
    // Solves h's y = k*x + b for x, with b = g.ps.y - k*g.ps.x. For g (0,0)-(4,2) and h at y 1, k
    // is 0.5, b is 0 and x is 2.
    double x = (h->ps.y - (g->ps.y - k * g->ps.x)) / k;
    int32_t xr = round_half(x);
    if (xr < hx0 || xr > hx1)
        return E_OK;
    GEN_RAISE(mat__int_add_point(ip, xr, h->ps.y, x, (double)h->ps.y));
    return E_OK;
}

/* The two ends of the common part of two overlapping collinear segments, taken
 * along x (along_y false) or y; every point is a whole end point. */
static int seg_common_part(const mat_seg_struc *seg1, const mat_seg_struc *seg2, bool along_y, mat_ip_struc *ip)
{
    // c reads the coordinate along the common line, and lo and hi are the outermost of all four
    // ends. An end strictly between lo and hi is an inner end and so an end of the common part.
    auto c = [along_y](const mat_point_struc &p) { return along_y ? p.y : p.x; };
    int32_t lo = std::min(std::min(c(seg1->ps), c(seg1->pe)), std::min(c(seg2->ps), c(seg2->pe)));
    int32_t hi = std::max(std::max(c(seg1->ps), c(seg1->pe)), std::max(c(seg2->ps), c(seg2->pe)));
    auto inside = [lo, hi](int32_t v) { return v > lo && v < hi; };
    auto at_seg2_end = [&](int32_t v) { return v == c(seg2->ps) || v == c(seg2->pe); };
    int np = 0;
    // seg2's ends are tried first. seg1's ends also count when they equal an end of seg2, so a
    // shared outer end is still taken. For seg1 0..10 and seg2 0..5, seg2 gives 5 and seg1's 0
    // matches seg2's end, which gives 5 and 0.
    const mat_point_struc *cand[4] = {&seg2->ps, &seg2->pe, &seg1->ps, &seg1->pe};
    for (int i = 0; i < 4; i++) {
        int32_t v = c(*cand[i]);
        if (inside(v) || (i >= 2 && at_seg2_end(v))) {
            // At most two points are added; any later match only raises np, and any count other
            // than two fails.
            if (np < 2)
                GEN_RAISE(add_exact(ip, cand[i]->x, cand[i]->y));
            np++;
        }
    }
    GEN_ASSERT(np == 2, MAT_INT_STATUS_ARG);
    return E_OK;
}

/* Collinear overlap of two vertical (along_y) or two horizontal segments. */
static int seg_overlap(const mat_seg_struc *seg1, const mat_seg_struc *seg2, bool along_y, mat_ip_struc *ip)
{
    // A single-point segment classes as vertical, so these checks only apply to two vertical
    // segments with the same x whose boxes meet. The point then lies on the other segment and is
    // added twice, as both ends of the common part.
    if (PT_EQ_INT(seg1->ps, seg1->pe)) {
        GEN_RAISE(add_exact(ip, seg1->ps.x, seg1->ps.y));
        GEN_RAISE(add_exact(ip, seg1->ps.x, seg1->ps.y));
        return E_OK;
    }
    if (PT_EQ_INT(seg2->ps, seg2->pe)) {
        GEN_RAISE(add_exact(ip, seg2->ps.x, seg2->ps.y));
        GEN_RAISE(add_exact(ip, seg2->ps.x, seg2->ps.y));
        return E_OK;
    }
    auto c = [along_y](const mat_point_struc &p) { return along_y ? p.y : p.x; };
    int32_t lo1 = std::min(c(seg1->ps), c(seg1->pe)), hi1 = std::max(c(seg1->ps), c(seg1->pe));
    int32_t lo2 = std::min(c(seg2->ps), c(seg2->pe)), hi2 = std::max(c(seg2->ps), c(seg2->pe));
    // Ranges touching at one value share one point, min(hi1, hi2). Both 0..5 with 5..9 and 5..9
    // with 0..5 give 5. seg1's fixed coordinate completes the point.
    if (hi1 == lo2 || lo1 == hi2) {
        int32_t m = std::min(hi1, hi2);
        if (along_y)
            GEN_RAISE(add_exact(ip, seg1->ps.x, m));
        else
            GEN_RAISE(add_exact(ip, m, seg1->ps.y));
        return E_OK;
    }
    GEN_RAISE(seg_common_part(seg1, seg2, along_y, ip));
    return E_OK;
}

/* Two slanted segments. */
static int seg_cross_gg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_ip_struc *ip)
{
    GEN_ASSERT(seg1->ps.y != seg1->pe.y && seg1->ps.x != seg1->pe.x, MAT_INT_STATUS_ARG);
    GEN_ASSERT(seg2->ps.y != seg2->pe.y && seg2->ps.x != seg2->pe.x, MAT_INT_STATUS_ARG);
    double k1 = ((double)seg1->ps.y - seg1->pe.y) / ((double)seg1->ps.x - seg1->pe.x);
    double b1 = seg1->ps.y - seg1->ps.x * k1;
    double k2 = ((double)seg2->ps.y - seg2->pe.y) / ((double)seg2->ps.x - seg2->pe.x);
    double b2 = seg2->ps.y - seg2->ps.x * k2;
    if (std::fabs(k1 - k2) > DP_TOL) {
        double x = (b2 - b1) / (k1 - k2);
        // y is taken from the line with the smaller slope magnitude, so an error in x is scaled
        // less. With k1 10 and k2 0.5, y is b2 + 0.5*x.
        double y = std::fabs(k1) > std::fabs(k2) ? b2 + k2 * x : b1 + k1 * x;
        const mat_seg_struc *s[2] = {seg1, seg2};
        for (int i = 0; i < 2; i++) {
            double x0 = std::min(s[i]->ps.x, s[i]->pe.x) - DP_TOL, x1 = std::max(s[i]->ps.x, s[i]->pe.x) + DP_TOL;
            double y0 = std::min(s[i]->ps.y, s[i]->pe.y) - DP_TOL, y1 = std::max(s[i]->ps.y, s[i]->pe.y) + DP_TOL;
            // The point lies on both lines. It is on a segment when it falls within that segment's
            // box widened by DP_TOL; one miss adds nothing.
            if (x < x0 || x > x1 || y < y0 || y > y1)
                return E_OK;
        }
        GEN_RAISE(mat__int_add_point(ip, round_half(x), round_half(y), x, y));
        return E_OK;
    }
    // Slopes are equal within DP_TOL: distinct intercepts mean parallel lines that never meet;
    // otherwise the segments are collinear.
    if (std::fabs(b1 - b2) > DP_TOL)
        return E_OK;
    int32_t ylo1 = std::min(seg1->ps.y, seg1->pe.y), yhi1 = std::max(seg1->ps.y, seg1->pe.y);
    int32_t ylo2 = std::min(seg2->ps.y, seg2->pe.y), yhi2 = std::max(seg2->ps.y, seg2->pe.y);
    // Touching y ranges mean one shared end. For seg1 (0,10)-(10,0) and seg2 (10,0)-(20,-10), ylo1
    // 0 equals yhi2, x is min(10, 20) = 10 and y is min(10, 0) = 0, which gives (10,0).
    if (yhi1 == ylo2 || ylo1 == yhi2) {
        int32_t x = std::min(std::max(seg1->ps.x, seg1->pe.x), std::max(seg2->ps.x, seg2->pe.x));
        int32_t y = std::min(yhi1, yhi2);
        GEN_RAISE(add_exact(ip, x, y));
        return E_OK;
    }
    // Slanted segments have distinct x at their ends, so the common part is found along x.
    GEN_RAISE(seg_common_part(seg1, seg2, false, ip));
    return E_OK;
}

/* mat__int_seg_seg
 *     The points where two integer segments meet, into ip (emptied first unless
 *     append is set).
 * Returns 0, 16001 for bad pointers, 16004 when the set cannot grow. */
int mat__int_seg_seg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(seg1) && L_PTR(seg2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    if (!append)
        ip->num = 0;
    ip->tangent = 0;

    // Boxes that do not meet give no point; touching boxes go on.
    if (std::max(seg1->ps.x, seg1->pe.x) < std::min(seg2->ps.x, seg2->pe.x) ||
        std::max(seg2->ps.x, seg2->pe.x) < std::min(seg1->ps.x, seg1->pe.x) ||
        std::max(seg1->ps.y, seg1->pe.y) < std::min(seg2->ps.y, seg2->pe.y) ||
        std::max(seg2->ps.y, seg2->pe.y) < std::min(seg1->ps.y, seg1->pe.y))
        return E_OK;

    int c1 = seg_class(seg1), c2 = seg_class(seg2);
    int st = E_OK;
    // Each pair goes to the routine for its classes, with the vertical or horizontal segment
    // passed first. Two vertical or two horizontal segments are passed on only when they lie on
    // the same line.
    if (c1 == SEG_VERTICAL) {
        if (c2 == SEG_VERTICAL)
            st = seg1->ps.x == seg2->ps.x ? seg_overlap(seg1, seg2, true, ip) : E_OK;
        else if (c2 == SEG_HORIZONTAL)
            st = seg_cross_vh(seg1, seg2, ip);
        else
            st = seg_cross_vg(seg1, seg2, ip);
    } else if (c1 == SEG_HORIZONTAL) {
        if (c2 == SEG_VERTICAL)
            st = seg_cross_vh(seg2, seg1, ip);
        else if (c2 == SEG_HORIZONTAL)
            st = seg1->ps.y == seg2->ps.y ? seg_overlap(seg1, seg2, false, ip) : E_OK;
        else
            st = seg_cross_hg(seg1, seg2, ip);
    } else {
        if (c2 == SEG_VERTICAL)
            st = seg_cross_vg(seg2, seg1, ip);
        else if (c2 == SEG_HORIZONTAL)
            st = seg_cross_hg(seg2, seg1, ip);
        else
            st = seg_cross_gg(seg1, seg2, ip);
    }
    GEN_RAISE(st);
    return E_OK;
}

/* mat__int_dseg_dseg
 *     As mat__int_seg_seg for double segments, rounded to integers first. */
int mat__int_dseg_dseg(const mat_dseg_struc *dseg1, const mat_dseg_struc *dseg2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(dseg1) && L_PTR(dseg2), MAT_INT_STATUS_ARG);
    // Each coordinate is rounded half away from zero, so (1.5, -2.5) becomes (2, -3).
    // mat__int_seg_seg then finds the points and checks ip.
    mat_seg_struc s1 = {{round_half(dseg1->ps.x), round_half(dseg1->ps.y)},
                        {round_half(dseg1->pe.x), round_half(dseg1->pe.y)}};
    mat_seg_struc s2 = {{round_half(dseg2->ps.x), round_half(dseg2->ps.y)},
                        {round_half(dseg2->pe.x), round_half(dseg2->pe.y)}};
    GEN_RAISE(mat__int_seg_seg(&s1, &s2, ip, append));
    return E_OK;
}

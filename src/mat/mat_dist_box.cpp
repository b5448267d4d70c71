/* mat_dist_box.cpp
 *     Distances to filled rectangles and squares and to arcs (curves stroked with
 *     a width): against points, segments, curves, discs and each other, with the
 *     touch tests used when only contact matters. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "mat_dist_p.h"

// Converts a square given by its centre pc and half-side r into a rectangle with lower-left corner
// pc - (r, r) and both sides 2r. For example, centre (10,10) with r = 3 gives pll (7,7) and w = h
// = 6. Every square routine below calls this and then defers to its rectangle counterpart.
static mat_rect_struc square_rect(const mat_square_struc *sq)
{
    mat_rect_struc r = {{sq->pc.x - sq->r, sq->pc.y - sq->r}, 2 * sq->r, 2 * sq->r};
    return r;
}

// Casts to double before subtracting, so the difference of two far-apart int32 coordinates cannot
// overflow. The result is unrounded; callers pass it through mat__dist_round_len or an int cast
// when they need an integer.
static double pdist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* mat__dist_point_rect
 *     Signed distance from a point to a filled rectangle (negative inside), with
 *     the nearest point of its boundary; *inclusion 1 when strictly inside.
 * Returns 0, 15001, or 15003 for a negative size. */
int mat__dist_point_rect(const mat_point_struc *point, const mat_rect_struc *rect, mat_point_struc *p_on_rect,
                         int *dist, int *inclusion)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(rect) && L_PTR(p_on_rect) && L_PTR(dist) && L_PTR(inclusion),
               MAT_DIST_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_DIST_STATUS_GEOM);
    *inclusion = 0;
    *p_on_rect = rect->pll;
    // The offsets from the lower-left corner are held in long long so the subtraction cannot
    // overflow int32.
    long long dx = (long long)point->x - rect->pll.x, dy = (long long)point->y - rect->pll.y;
    // Each axis falls into one of three zones: 0 is before the rectangle, 1 is within it (edges
    // included) and 2 is past it. Indexing xs and ys by zone clamps the point onto the rectangle:
    // index 0 is the low edge, 1 is the point's own coordinate and 2 is the high edge.
    int qx = dx < 0 ? 0 : (dx <= rect->w ? 1 : 2);
    int qy = dy < 0 ? 0 : (dy <= rect->h ? 1 : 2);
    int32_t xs[3] = {rect->pll.x, point->x, rect->pll.x + rect->w};
    int32_t ys[3] = {rect->pll.y, point->y, rect->pll.y + rect->h};
    // When both axes lie outside, the nearest boundary point is a corner. For example, with rect
    // (0,0) 10x5 and point (13,9), the zones are 2 and 2, the corner is (10,5) and the distance is
    // hypot(3,4) = 5.
    if (qx != 1 && qy != 1) {
        *p_on_rect = {xs[qx], ys[qy]};
        *dist = mat__dist_round_len(pdist(*point, *p_on_rect));
    } else if (qx != 1) {
        *p_on_rect = {xs[qx], point->y};
        *dist = (int)std::llabs((long long)point->x - xs[qx]);
    } else if (qy != 1) {
        *p_on_rect = {point->x, ys[qy]};
        *dist = (int)std::llabs((long long)point->y - ys[qy]);
    } else {
        // Inside or on the edge, each axis picks its nearer side using the integer half-size. With
        // w = 10, dx = 3 gives ddx 3 against the left side, while dx = 7 gives ddx 3 against the
        // right side. A point exactly at w/2 goes to the high side.
        long long ddx = dx < rect->w / 2 ? dx : rect->w - dx;
        int32_t sx = dx < rect->w / 2 ? xs[0] : xs[2];
        long long ddy = dy < rect->h / 2 ? dy : rect->h - dy;
        int32_t sy = dy < rect->h / 2 ? ys[0] : ys[2];
        // A tie between axes prefers the vertical side. For rect (0,0) 10x5 and point (3,2), dy =
        // 2 is not below h/2 = 2, so ddy = 3 to the top edge. The result is (0,2) with distance
        // -3. A point on the boundary gets distance 0 and inclusion 0.
        if (ddx <= ddy) {
            *p_on_rect = {sx, point->y};
            *dist = -(int)ddx;
        } else {
            *p_on_rect = {point->x, sy};
            *dist = -(int)ddy;
        }
        *inclusion = *dist != 0;
    }
    return E_OK;
}

/* mat__dist_point_square
 *     mat__dist_point_rect for a filled square. */
int mat__dist_point_square(const mat_point_struc *point, const mat_square_struc *square,
                           mat_point_struc *p_on_square, int *dist, int *inclusion)
{
    // Only the square is checked here; the remaining pointers are checked by mat__dist_point_rect.
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r = square_rect(square);
    GEN_RAISE(mat__dist_point_rect(point, &r, p_on_square, dist, inclusion));
    return E_OK;
}

/* mat__dist_point_arc
 *     Signed distance from a point to an arc's band, with the nearest point of its
 *     boundary; *inclusion 1 when strictly inside the band. An arc narrower than 2
 *     is measured as its curve. Returns 0 or 15001. */
int mat__dist_point_arc(const mat_point_struc *point, const mat_arc_struc *arc, mat_point_struc *p_on_arc, int *dist,
                        int *inclusion)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(arc) && L_PTR(p_on_arc) && L_PTR(dist) && L_PTR(inclusion), MAT_DIST_STATUS_ARG);
    const mat_curve_struc &c = arc->curve;
    // The circle through the curve's start takes its radius as the start-to-centre distance
    // truncated by the int32 cast, not rounded.
    mat_circle_struc circ = {c.pc, (int32_t)pdist(c.ps, c.pc)};
    mat_point_struc q;
    int d = 0, in = 0, on = 0;
    GEN_RAISE(mat__dist_point_circle(point, &circ, &q, &d, &in));
    // The sign from the circle test is dropped, so a point inside the circle and one outside at
    // the same gap are treated alike.
    d = ABS(d);
    GEN_RAISE(mat__query_point_on_curve(&q, &c, &on));
    // When the nearest point of the full circle falls off the curve's span, the nearer endpoint is
    // used instead. On a tie, ps wins.
    if (!on) {
        int ds = mat__dist_round_len(pdist(*point, c.ps)), de = mat__dist_round_len(pdist(*point, c.pe));
        q = de < ds ? c.pe : c.ps;
        d = de < ds ? de : ds;
    }
    // Below width 2 no band is built, so the result is never negative and inclusion stays 0.
    if (arc->w < 2) {
        *inclusion = 0;
        *p_on_arc = q;
        *dist = d;
        return E_OK;
    }
    // The band near q is modelled as a disc of radius MAT_W_R(arc->w) centred on the nearest curve
    // point. Its signed distance and inclusion become the arc's.
    mat_circle_struc disc = {q, MAT_W_R(arc->w)};
    GEN_RAISE(mat__dist_point_circle(point, &disc, p_on_arc, dist, inclusion));
    return E_OK;
}

/* mat__dist_seg_rect
 *     Distance between a segment and a filled rectangle; inclusion 1 when the
 *     segment lies inside. Fills *mat_dist; returns 0, 15001 or 15003. */
int mat__dist_seg_rect(const mat_seg_struc *seg, const mat_rect_struc *rect, int dist_mode, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(rect) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_DIST_STATUS_GEOM);
    // mat__dist_setup must run before shared_ip() is used as the intersection buffer.
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // Unless the mode is DIST_MODE_NON_INT, any intersection point of the segment with the
    // rectangle ends the call through set_crossing, with no distance filled.
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_seg_rect(seg, rect, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    mat_point_struc q;
    int d = 0;
    // The segment is measured from the lower-left corner. A zero there means the segment passes
    // through that corner, which is reported as contact.
    GEN_RAISE(mat__dist_point_seg(&rect->pll, seg, &q, &d));
    if (d == 0) {
        set_touch(mat_dist, rect->pll);
        return E_OK;
    }
    long long dx = (long long)q.x - rect->pll.x, dy = (long long)q.y - rect->pll.y;
    // The zones use strict '<', unlike mat__dist_point_rect. A q lying on the right or top edge
    // therefore falls into zone 2.
    int zx = dx < 0 ? 0 : (dx < rect->w ? 1 : 2);
    int zy = dy < 0 ? 0 : (dy < rect->h ? 1 : 2);
    // DIST_MODE_INT_ONLY only records whether q lies strictly inside the rectangle; no distance or
    // points are written.
    if (dist_mode == DIST_MODE_INT_ONLY) {
        mat_dist->intersect = zx == 1 && zy == 1;
        return E_OK;
    }
    int32_t xs[3] = {rect->pll.x, 0, rect->pll.x + rect->w};
    int32_t ys[3] = {rect->pll.y, 0, rect->pll.y + rect->h};
    // When q lies in the lower-left zone, the corner distance just computed is already the answer.
    if (zx == 0 && zy == 0) {
        mat_dist->p1 = q;
        mat_dist->p2 = rect->pll;
        mat_dist->dist = d;
    } else if (zx != 1 && zy != 1) {
        mat_point_struc corner = {xs[zx], ys[zy]};
        GEN_RAISE(mat__dist_point_seg(&corner, seg, &mat_dist->p1, &mat_dist->dist));
        mat_dist->p2 = corner;
    } else if (zx != 1 || zy != 1) {
        mat_seg_struc side;
        if (zx != 1)
            side = {{xs[zx], ys[0]}, {xs[zx], ys[2]}};
        else
            side = {{xs[0], ys[zy]}, {xs[2], ys[zy]}};
        GEN_RAISE(mat__dist_seg_seg(seg, &side, DIST_MODE_NON_INT, mat_dist));
    } else {
        // When q lies inside, both endpoints are measured. The one nearer the boundary (larger,
        // less negative value) is kept. For example, d1 = -4 and d2 = -1 picks pe with distance
        // -1.
        mat_point_struc q1, q2;
        int d1 = 0, d2 = 0, i1 = 0, i2 = 0;
        GEN_RAISE(mat__dist_point_rect(&seg->ps, rect, &q1, &d1, &i1));
        GEN_RAISE(mat__dist_point_rect(&seg->pe, rect, &q2, &d2, &i2));
        bool pe = d2 > d1;
        mat_dist->p1 = pe ? seg->pe : seg->ps;
        mat_dist->p2 = pe ? q2 : q1;
        int *dist = &mat_dist->dist;
        *dist = pe ? d2 : d1;
        GEN_ASSERT(*dist <= 0, MAT_DIST_STATUS_ARG);
        // A zero depth means the endpoint sits on the boundary, so no inclusion is claimed.
        mat_dist->inclusion = *dist == 0 ? MAT_DIST_INC_NONE : MAT_DIST_INC_1_IN_2;
    }
    // Every branch ending at distance 0 is turned into contact with no inclusion.
    if (mat_dist->dist == 0) {
        mat_dist->intersect = 1;
        mat_dist->inclusion = MAT_DIST_INC_NONE;
    }
    return E_OK;
}

/* mat__dist_seg_square
 *     mat__dist_seg_rect for a filled square. */
int mat__dist_seg_square(const mat_seg_struc *seg, const mat_square_struc *square, int dist_mode,
                         mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r = square_rect(square);
    GEN_RAISE(mat__dist_seg_rect(seg, &r, dist_mode, mat_dist));
    return E_OK;
}

/* mat__dist_rect_rect
 *     Distance between two filled rectangles; inclusion 1 when rect 1 lies inside
 *     rect 2, -1 for the reverse (the larger one counts as enclosing).
 * Fills *mat_dist; returns 0, 15001 or 15003. */
int mat__dist_rect_rect(const mat_rect_struc *rect1, const mat_rect_struc *rect2, int dist_mode,
                        mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(rect1) && L_PTR(rect2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(rect1->w >= 0 && rect1->h >= 0 && rect2->w >= 0 && rect2->h >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    int32_t x1 = rect1->pll.x, y1 = rect1->pll.y, w1 = rect1->w, h1 = rect1->h;
    int32_t x2 = rect2->pll.x, y2 = rect2->pll.y, w2 = rect2->w, h2 = rect2->h;
    // m and n are the centre offsets, in double so that the half sizes keep their fractions.
    double m = ((double)x2 + w2 / 2.0) - ((double)x1 + w1 / 2.0);
    double n = ((double)y2 + h2 / 2.0) - ((double)y1 + h1 / 2.0);
    // The rectangles are apart along x, so rect1's side facing rect2 is measured against rect2.
    // For example, rect1 (0,0) 4x4 and rect2 (10,0) 4x4 give m = 10 > 4; the side is x = 4 and the
    // gap is 6.
    if (std::fabs(m) > ((double)w1 + w2) / 2) {
        int32_t x = m > 0 ? x1 + w1 : x1;
        mat_seg_struc side = {{x, y1}, {x, y1 + h1}};
        GEN_RAISE(mat__dist_seg_rect(&side, rect2, DIST_MODE_NON_INT, mat_dist));
        return E_OK;
    }
    // The same check along y uses rect1's top or bottom edge.
    if (std::fabs(n) > ((double)h1 + h2) / 2) {
        int32_t y = n > 0 ? y1 + h1 : y1;
        mat_seg_struc side = {{x1, y}, {x1 + w1, y}};
        GEN_RAISE(mat__dist_seg_rect(&side, rect2, DIST_MODE_NON_INT, mat_dist));
        return E_OK;
    }
    // Past this point the projections overlap on both axes. A crossing is checked unless the mode
    // is DIST_MODE_NON_INT.
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_rect_rect(rect1, rect2, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    // With no crossing, the rectangle at least as large in both sizes is taken as the container.
    // rect2's vertical side toward m's direction is measured inside rect1. p1 and p2 are then
    // swapped so that p1 stays on rect1.
    if (w1 >= w2 && h1 >= h2) {
        int32_t x = m > 0 ? x2 + w2 : x2;
        mat_seg_struc side = {{x, y2}, {x, y2 + h2}};
        GEN_RAISE(mat__dist_seg_rect(&side, rect1, DIST_MODE_NON_INT, mat_dist));
        std::swap(mat_dist->p1, mat_dist->p2);
        mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
    } else {
        // Otherwise rect1 is the inner one. Its vertical side on the opposite side from m is
        // measured against rect2, giving a negative depth.
        int32_t x = m > 0 ? x1 : x1 + w1;
        mat_seg_struc side = {{x, y1}, {x, y1 + h1}};
        GEN_RAISE(mat__dist_seg_rect(&side, rect2, DIST_MODE_NON_INT, mat_dist));
        mat_dist->inclusion = MAT_DIST_INC_1_IN_2;
    }
    return E_OK;
}

/* mat__dist_square_square
 *     mat__dist_rect_rect for two filled squares. */
int mat__dist_square_square(const mat_square_struc *square1, const mat_square_struc *square2, int dist_mode,
                            mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(square1) && L_PTR(square2), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square1->r >= 0 && square2->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r1 = square_rect(square1), r2 = square_rect(square2);
    GEN_RAISE(mat__dist_rect_rect(&r1, &r2, dist_mode, mat_dist));
    return E_OK;
}

/* mat__dist_square_rect
 *     mat__dist_rect_rect for a filled square and a rectangle. */
int mat__dist_square_rect(const mat_square_struc *square, const mat_rect_struc *rect, int dist_mode,
                          mat_dist_struc *mat_dist)
{
    // The remaining pointers and rect's size are checked by mat__dist_rect_rect.
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r1 = square_rect(square);
    GEN_RAISE(mat__dist_rect_rect(&r1, rect, dist_mode, mat_dist));
    return E_OK;
}

/* mat__dist_rect_rect_touch
 *     Whether two filled rectangles touch or overlap. */
int mat__dist_rect_rect_touch(const mat_rect_struc *rect1, const mat_rect_struc *rect2, int *touch_p)
{
    GEN_ASSERT(L_PTR(rect1) && L_PTR(rect2) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    // The centres and half sizes use integer halving on both sides of the compare. For example,
    // rect1 (0,0) w 4 and rect2 (4,0) w 4 give |2 - 6| = 4 <= 2 + 2, so a shared edge counts as
    // touching.
    long long cx1 = (long long)rect1->pll.x + rect1->w / 2, cy1 = (long long)rect1->pll.y + rect1->h / 2;
    long long cx2 = (long long)rect2->pll.x + rect2->w / 2, cy2 = (long long)rect2->pll.y + rect2->h / 2;
    *touch_p = std::llabs(cx1 - cx2) <= rect1->w / 2 + rect2->w / 2 &&
               std::llabs(cy1 - cy2) <= rect1->h / 2 + rect2->h / 2;
    return E_OK;
}

/* mat__dist_square_square_touch
 *     Whether two filled squares touch or overlap. */
int mat__dist_square_square_touch(const mat_square_struc *square1, const mat_square_struc *square2, int *touch_p)
{
    GEN_ASSERT(L_PTR(square1) && L_PTR(square2) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    // The squares touch when the centre offsets, taken per axis, both stay within the sum of the
    // half-sides. For example, centres (0,0) and (4,3) with r = 2 each touch because 4 <= 4 and 3
    // <= 4.
    long long r = (long long)square1->r + square2->r;
    *touch_p = std::llabs((long long)square1->pc.x - square2->pc.x) <= r &&
               std::llabs((long long)square1->pc.y - square2->pc.y) <= r;
    return E_OK;
}

/* mat__dist_circle_circle_touch
 *     Whether two discs touch or overlap. */
int mat__dist_circle_circle_touch(const mat_circle_struc *circle1, const mat_circle_struc *circle2, int *touch_p)
{
    GEN_ASSERT(L_PTR(circle1) && L_PTR(circle2) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    // Squared lengths in double avoid both a square root and int overflow. Equality counts as
    // touching.
    double r = (double)circle1->r + circle2->r;
    double dx = (double)circle1->pc.x - circle2->pc.x, dy = (double)circle1->pc.y - circle2->pc.y;
    *touch_p = r * r >= dx * dx + dy * dy;
    return E_OK;
}

/* mat__dist_square_circle_touch
 *     Whether a filled square and a disc touch or overlap. */
int mat__dist_square_circle_touch(const mat_square_struc *square, const mat_circle_struc *circle, int *touch_p)
{
    GEN_ASSERT(L_PTR(square) && L_PTR(circle) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    double dx = std::fabs((double)square->pc.x - circle->pc.x), dy = std::fabs((double)square->pc.y - circle->pc.y);
    // d is the rounded distance between the centres.
    double d = mat__dist_round_len(std::hypot(dx, dy));
    double s = square->r, r = circle->r;
    *touch_p = 0;
    // When d is within r + s, the disc reaches the square's inscribed disc. This also covers a
    // disc that encloses the whole square.
    if (r + s >= d) {
        *touch_p = 1;
    } else if (d > s * std::sqrt(2.0) + r || std::max(dx, dy) > r + s) {
        *touch_p = 0;
    } else if (s >= std::min(dx, dy)) {
        *touch_p = 1;
    } else {
        // Only the corner regions are left, and they are settled by the exact square-disc
        // intersection.
        GEN_RAISE(mat__int_square_circle(square, circle, &shared_ip(), 0));
        *touch_p = shared_ip().num > 0;
    }
    return E_OK;
}

/* mat__dist_rect_circle
 *     Distance between a filled rectangle and a disc; inclusion 1 when the
 *     rectangle lies inside the disc, -1 for the reverse.
 * Fills *mat_dist; returns 0, 15001 or 15003. */
int mat__dist_rect_circle(const mat_rect_struc *rect, const mat_circle_struc *circle, int dist_mode,
                          mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(circle) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0 && circle->r >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_rect_circle(rect, circle, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    double r = circle->r;
    double cdx = (double)rect->pll.x - circle->pc.x, cdy = (double)rect->pll.y - circle->pc.y;
    // This branch runs when the rectangle is narrower than the diameter both ways and its
    // lower-left corner lies in the disc. The vertical side away from the centre is then measured
    // with mat__dist_seg_circle, which supplies the sign and inclusion.
    if (rect->w < 2 * r && rect->h < 2 * r && r * r >= cdx * cdx + cdy * cdy) {
        int32_t mid = mat__dist_round_coord(rect->pll.x + rect->w / 2.0);
        int32_t x = mid > circle->pc.x ? rect->pll.x + rect->w : rect->pll.x;
        mat_seg_struc side = {{x, rect->pll.y}, {x, rect->pll.y + rect->h}};
        GEN_RAISE(mat__dist_seg_circle(&side, circle, DIST_MODE_NON_INT, mat_dist));
        return E_OK;
    }
    mat_point_struc q;
    int d = 0, in = 0, inside = 0;
    // Otherwise the nearest boundary point of the rectangle to the disc centre is found, and the
    // distance from it to the disc is measured.
    GEN_RAISE(mat__dist_point_rect(&circle->pc, rect, &q, &d, &in));
    mat_dist->p1 = q;
    GEN_RAISE(mat__dist_point_circle(&q, circle, &mat_dist->p2, &mat_dist->dist, &inside));
    // When the disc centre lies strictly inside the rectangle, the gap is negated and the disc is
    // marked as inside. For example, a gap of 3 becomes -3.
    if (in) {
        mat_dist->dist = -mat_dist->dist;
        mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
    }
    return E_OK;
}

/* mat__dist_square_circle
 *     mat__dist_rect_circle for a filled square. */
int mat__dist_square_circle(const mat_square_struc *square, const mat_circle_struc *circle, int dist_mode,
                            mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r = square_rect(square);
    GEN_RAISE(mat__dist_rect_circle(&r, circle, dist_mode, mat_dist));
    return E_OK;
}

/* mat__dist_rect_curve
 *     Distance between a filled rectangle and a curve; inclusion -1 when the
 *     curve lies inside the rectangle. Fills *mat_dist; returns 0 or a status. */
int mat__dist_rect_curve(const mat_rect_struc *rect, const mat_curve_struc *curve, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(curve) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // The crossing test always runs here, since this routine takes no mode.
    GEN_RAISE(mat__int_rect_curve(rect, curve, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    // The curve's full circle, with its radius rounded, is measured as a disc into a scratch copy.
    mat_circle_struc disc = {curve->pc, mat__dist_round_len(pdist(curve->ps, curve->pc))};
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_rect_circle(rect, &disc, DIST_MODE_FULL, &t));
    int on = 0;
    GEN_RAISE(mat__query_point_on_curve(&t.p2, curve, &on));
    // The disc result is kept only when its nearest disc point lies on the curve. A curve has no
    // area, so a rectangle "inside the disc" is reported as a plain positive gap.
    if (!t.intersect && on) {
        if (t.inclusion == MAT_DIST_INC_1_IN_2) {
            t.inclusion = MAT_DIST_INC_NONE;
            t.dist = ABS(t.dist);
        }
        *mat_dist = t;
        return E_OK;
    }
    mat_point_struc q1, q2;
    int d1 = 0, d2 = 0, i1 = 0, i2 = 0;
    GEN_RAISE(mat__dist_point_rect(&curve->ps, rect, &q1, &d1, &i1));
    GEN_RAISE(mat__dist_point_rect(&curve->pe, rect, &q2, &d2, &i2));
    // Otherwise the endpoint nearer the rectangle's boundary by absolute value is used. For
    // example, d1 = -3 and d2 = 5 pick ps.
    bool pe = ABS(d2) < ABS(d1);
    mat_dist->p1 = pe ? q2 : q1;
    mat_dist->p2 = pe ? curve->pe : curve->ps;
    mat_dist->dist = pe ? d2 : d1;
    // With no crossing, an endpoint inside the rectangle means the curve lies inside it.
    mat_dist->inclusion = mat_dist->dist < 0 ? MAT_DIST_INC_2_IN_1 : MAT_DIST_INC_NONE;
    return E_OK;
}

/* mat__dist_square_curve
 *     mat__dist_rect_curve for a filled square. */
int mat__dist_square_curve(const mat_square_struc *square, const mat_curve_struc *curve, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r = square_rect(square);
    GEN_RAISE(mat__dist_rect_curve(&r, curve, mat_dist));
    return E_OK;
}

/* mat__dist_seg_arc
 *     Distance between a segment and an arc; inclusion 1 when the segment lies
 *     inside the arc's band. Fills *mat_dist; returns 0 or a status. */
int mat__dist_seg_arc(const mat_seg_struc *seg, const mat_arc_struc *arc, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(arc) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // Any crossing between the segment and the band ends the call.
    GEN_RAISE(mat__int_seg_arc(seg, arc, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    mat_dist_struc t = *mat_dist;
    // The segment point nearest the curve, t.p1, is then tested against the band.
    GEN_RAISE(mat__dist_seg_curve(seg, &arc->curve, DIST_MODE_FULL, &t));
    int d = 0, in = 0;
    mat_point_struc pa;
    GEN_RAISE(mat__dist_point_arc(&t.p1, arc, &pa, &d, &in));
    // When that point lies outside or on the band, it gives the answer directly, with the band's
    // inclusion flag.
    if (d >= 0) {
        mat_dist->p1 = t.p1;
        mat_dist->p2 = pa;
        mat_dist->dist = d;
        mat_dist->inclusion = in;
        return E_OK;
    }
    mat_point_struc q1, q2;
    int d1 = 0, d2 = 0, i1 = 0, i2 = 0;
    // When the nearest point lies inside the band, both endpoints are measured. The one nearer the
    // band's edge (larger signed value) is kept.
    GEN_RAISE(mat__dist_point_arc(&seg->ps, arc, &q1, &d1, &i1));
    GEN_RAISE(mat__dist_point_arc(&seg->pe, arc, &q2, &d2, &i2));
    bool pe = d2 > d1;
    mat_dist->p1 = pe ? seg->pe : seg->ps;
    mat_dist->p2 = pe ? q2 : q1;
    mat_dist->dist = pe ? d2 : d1;
    // When that endpoint is strictly inside, the segment is taken as lying inside the band.
    if (pe ? i2 : i1) {
        mat_dist->inclusion = MAT_DIST_INC_1_IN_2;
        return E_OK;
    }
    mat_dist->intersect = 1;
    if (mat_dist->dist == 0)
        return E_OK;
    /* the segment leaves the band without a crossing point found: contact at the
     * disc of the band around the curve point */
    GEN_RAISE(mat__dist_seg_curve(seg, &arc->curve, DIST_MODE_FULL, &t));
    // The disc uses the band radius, centred on the curve point nearest the segment.
    mat_circle_struc disc = {t.p2, MAT_W_R(arc->w)};
    mat_dist_struc c = t;
    GEN_RAISE(mat__dist_seg_circle(seg, &disc, DIST_MODE_FULL, &c));
    // A one-unit depth reported as inclusion is retried with a radius one smaller, so that it
    // resolves as contact.
    if (c.dist == -1 && c.inclusion == MAT_DIST_INC_1_IN_2) {
        disc.r -= 1;
        GEN_RAISE(mat__dist_seg_circle(seg, &disc, DIST_MODE_FULL, &c));
    }
    int int1 = c.intersect;
    int *inclusion = &c.inclusion, *dist = &c.dist;
    // After the retry only a plain contact with zero distance is accepted.
    GEN_ASSERT(int1 && *inclusion == MAT_DIST_INC_NONE && *dist == 0, MAT_DIST_STATUS_ARG);
    set_touch(mat_dist, c.p1);
    return E_OK;
}

/* Checks whether an arc is a closed ring and fills the module's ring contour. */
static int ring_of(const mat_arc_struc *arc, mat_outline_struc *outline, int *is_ring)
{
    // The outline must be filled first, because the ring test reads it. The ring test writes its
    // contour into the module's shared state, which later calls overwrite.
    GEN_RAISE(mat__trans_arc_outline(arc, outline));
    GEN_RAISE(mat__dist_arc_ring_cont(outline, arc, mat__dist_state()->ring, is_ring));
    return E_OK;
}

/* mat__dist_rect_arc
 *     Distance between a filled rectangle and an arc; inclusion 1 when the
 *     rectangle lies inside the band, -1 when the arc lies inside the rectangle.
 * Fills *mat_dist; returns 0 or a status. */
int mat__dist_rect_arc(const mat_rect_struc *rect, const mat_arc_struc *arc, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(arc) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // Any crossing between the rectangle and the band ends the call.
    GEN_RAISE(mat__int_rect_arc(rect, arc, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    // outline[0] and outline[1] are the module's shared scratch outlines. Any later call that
    // fills them overwrites them.
    mat_dist_state_struc *s = mat__dist_state();
    int is_ring = 0;
    GEN_RAISE(ring_of(arc, &s->outline[0], &is_ring));
    GEN_RAISE(mat__trans_rect_outline(rect, &s->outline[1]));
    // A ring arc is measured as the rectangle's outline against the ring contour.
    if (is_ring) {
        GEN_RAISE(mat__dist_outline_cont(&s->outline[1], 1, s->ring, DIST_MODE_NON_INT, 0, mat_dist));
        return E_OK;
    }
    mat_dist_struc t = *mat_dist;
    // In this call p1 lies on the arc's outline and p2 on the rectangle's. They are swapped when
    // stored so that p1 belongs to the rectangle.
    GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &t));
    mat_dist->p1 = t.p2;
    mat_dist->p2 = t.p1;
    mat_dist->dist = t.dist;
    if (t.intersect || t.dist == 0) {
        set_touch(mat_dist, t.p1);
        return E_OK;
    }
    const mat_point_struc &a = t.p1;
    int32_t full = 2 * MAT_W_R(arc->w);
    // When the arc's outline point lies within the rectangle, edges included, the arc is taken as
    // lying inside, with a negative distance.
    if (a.x >= rect->pll.x && a.x <= rect->pll.x + rect->w && a.y >= rect->pll.y && a.y <= rect->pll.y + rect->h) {
        mat_dist->dist = -ABS(t.dist);
        mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
    } else if (rect->w < 2 * full && rect->h < 2 * full && t.dist < full) {
        int d = 0, in = 0;
        mat_point_struc pa;
        GEN_RAISE(mat__dist_point_arc(&t.p2, arc, &pa, &d, &in));
        // mat__dist_point_arc is expected to yield only 0 or 1 here.
        GEN_ASSERT(in != MAT_DIST_INC_2_IN_1, MAT_DIST_STATUS_ARG);
        if (in) {
            mat_dist->p1 = t.p2;
            mat_dist->p2 = pa;
            mat_dist->dist = d;
            mat_dist->inclusion = MAT_DIST_INC_1_IN_2;
        }
    }
    return E_OK;
}

/* mat__dist_square_arc
 *     mat__dist_rect_arc for a filled square. */
int mat__dist_square_arc(const mat_square_struc *square, const mat_arc_struc *arc, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    // The arc and remaining pointers are checked by mat__dist_rect_arc.
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r = square_rect(square);
    GEN_RAISE(mat__dist_rect_arc(&r, arc, mat_dist));
    return E_OK;
}

/* mat__dist_arc_curve
 *     Distance between an arc and a curve; inclusion -1 when the curve runs
 *     inside the band. Fills *mat_dist; returns 0 or a status. */
int mat__dist_arc_curve(const mat_arc_struc *arc, const mat_curve_struc *curve, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(arc) && L_PTR(curve) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    GEN_RAISE(mat__int_arc_curve(arc, curve, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    mat_dist_struc t = *mat_dist;
    // The nearest points of the arc's centre line, t.p1, and of the curve, t.p2, decide the case
    // against the band radius r.
    GEN_RAISE(mat__dist_curve_curve(&arc->curve, curve, DIST_MODE_FULL, &t));
    int r = MAT_W_R(arc->w);
    // A gap equal to the band radius means the curve grazes the band edge.
    if (t.dist == r) {
        set_touch(mat_dist, t.p2);
    } else if (t.dist > r) {
        // A larger gap is measured from the curve point to a disc of radius r on the arc's curve
        // point. For example, D = 12 with r = 5 leaves 7.
        mat_circle_struc disc = {t.p1, r};
        int in = 0;
        mat_dist->p2 = t.p2;
        GEN_RAISE(mat__dist_point_circle(&t.p2, &disc, &mat_dist->p1, &mat_dist->dist, &in));
        GEN_ASSERT(!in, MAT_DIST_STATUS_ARG);
    } else {
        // A smaller gap with no crossing means the curve runs inside the band. The depth comes
        // from the two outlines and is forced negative.
        mat_dist_state_struc *s = mat__dist_state();
        GEN_RAISE(mat__trans_arc_outline(arc, &s->outline[0]));
        GEN_RAISE(mat__trans_curve_outline(curve, &s->outline[1]));
        GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &t));
        mat_dist->p1 = t.p1;
        mat_dist->p2 = t.p2;
        mat_dist->dist = -ABS(t.dist);
        mat_dist->inclusion = mat_dist->dist < 0 ? MAT_DIST_INC_2_IN_1 : MAT_DIST_INC_NONE;
    }
    return E_OK;
}

/* Ends of a path of mat__dist_arc_circle: a touch, a clearance, or a negative
 * distance with an inclusion. */
static int arc_circle_check(mat_dist_struc *md)
{
    // A zero distance, or -1 with no inclusion, is treated as contact at p2. A -1 that carries an
    // inclusion is kept as a depth.
    if (md->dist == 0 || md->dist == -1) {
        if (md->dist == -1 && md->inclusion != MAT_DIST_INC_NONE)
            return E_OK;
        set_touch(md, md->p2);
        return E_OK;
    }
    // Every other outcome must be a clearance or carry an inclusion.
    GEN_ASSERT(md->dist > 0 || md->inclusion != MAT_DIST_INC_NONE, MAT_DIST_STATUS_ARG);
    return E_OK;
}

/* mat__dist_arc_circle
 *     Distance between an arc and a disc; inclusion 1 when the arc lies inside
 *     the disc, -1 when the disc lies inside the band.
 * Fills *mat_dist; returns 0 or a status. */
int mat__dist_arc_circle(const mat_arc_struc *arc, const mat_circle_struc *circle, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(arc) && L_PTR(circle) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(circle->r >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // The intersection routine takes the disc first and the arc second.
    GEN_RAISE(mat__int_circle_arc(circle, arc, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    int wr = MAT_W_R(arc->w);
    const mat_curve_struc &c = arc->curve;
    double dsx = (double)c.ps.x - circle->pc.x, dsy = (double)c.ps.y - circle->pc.y;
    // The squared compare in double tells whether the arc's start lies strictly outside the disc.
    bool ps_out = dsx * dsx + dsy * dsy > (double)circle->r * circle->r;
    // When the band is at least as wide as the disc's radius, or the start is outside, the nearest
    // band point to the disc centre is measured against the disc.
    if (wr >= circle->r || ps_out) {
        mat_point_struc a;
        int da = 0, in_band = 0, in = 0;
        GEN_RAISE(mat__dist_point_arc(&circle->pc, arc, &a, &da, &in_band));
        mat_dist->p1 = a;
        GEN_RAISE(mat__dist_point_circle(&a, circle, &mat_dist->p2, &mat_dist->dist, &in));
        // When the disc centre lies in the band, a negative result means the disc is inside the
        // band. A non-negative result becomes contact.
        if (in_band) {
            mat_dist->dist = -mat_dist->dist;
            if (mat_dist->dist < 0)
                mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
            else
                set_touch(mat_dist, mat_dist->p2);
        } else if (mat_dist->dist < 0) {
            set_touch(mat_dist, mat_dist->p2);
        }
        return E_OK;
    }
    // Otherwise the curve's whole circle is compared with the disc. The flag on records whether
    // the nearest circle point t.p1 lies on the curve's span.
    mat_circle_struc cc = {c.pc, mat__dist_round_len(pdist(c.ps, c.pc))};
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_circle_circle(&cc, circle, DIST_MODE_FULL, &t));
    int on = 0;
    GEN_RAISE(mat__query_point_on_curve(&t.p1, &c, &on));
    // This branch covers a curve circle that is within or crossing the disc, at a depth under the
    // band radius, where the band may reach the disc's edge. It is settled from outlines.
    if ((t.inclusion == MAT_DIST_INC_1_IN_2 || t.intersect) && ABS(t.dist) < wr) {
        mat_dist_state_struc *s = mat__dist_state();
        int is_ring = 0;
        GEN_RAISE(ring_of(arc, &s->outline[0], &is_ring));
        GEN_RAISE(mat__trans_circle_outline(circle, &s->outline[1]));
        mat_dist_struc o = t;
        // When the arc's outline is a single circle, it is measured directly against the disc.
        if (s->outline[0].num == 1 && s->outline[0].s[0].type == MAT_SHAPE_CIRCLE) {
            GEN_RAISE(mat__dist_circle_circle(&s->outline[0].s[0].s.circle, circle, DIST_MODE_FULL, &o));
            *mat_dist = o;
            GEN_RAISE(arc_circle_check(mat_dist));
            return E_OK;
        }
        // A ring is measured as the disc's outline against the ring contour. The points are
        // swapped so that p1 stays on the arc side.
        if (is_ring) {
            GEN_RAISE(mat__dist_outline_cont(&s->outline[1], 1, s->ring, DIST_MODE_FULL, 0, &o));
            std::swap(o.p1, o.p2);
        } else {
            GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &o));
        }
        if (o.intersect || o.dist == 0) {
            set_touch(mat_dist, o.p1);
            return E_OK;
        }
        int in = 0, dd = 0;
        mat_point_struc pp;
        // The arc-side point decides the inclusion. Inside the disc means the arc lies in the
        // disc; otherwise the disc lies in the band.
        GEN_RAISE(mat__dist_point_circle(&o.p1, circle, &pp, &dd, &in));
        mat_dist->p1 = o.p1;
        mat_dist->p2 = o.p2;
        mat_dist->dist = -ABS(o.dist);
        mat_dist->inclusion = in ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_2_IN_1;
        GEN_RAISE(arc_circle_check(mat_dist));
        return E_OK;
    }
    // When the nearest circle point is on the span, a disc of band width there stands in for the
    // arc.
    if ((t.inclusion == MAT_DIST_INC_1_IN_2 || t.intersect) && on) {
        mat_circle_struc disc = {t.p1, wr};
        GEN_RAISE(mat__dist_circle_circle(&disc, circle, DIST_MODE_NON_INT, mat_dist));
        GEN_RAISE(arc_circle_check(mat_dist));
        return E_OK;
    }
    // Otherwise the band's end caps decide. Each is first tested in DIST_MODE_NON_INT, and only a
    // positive gap is measured again in DIST_MODE_FULL. A crossing, or the smaller distance, picks
    // the cap, with ties going to the start cap.
    mat_dist_struc e1 = *mat_dist, e2 = *mat_dist;
    mat_circle_struc ds = {c.ps, wr}, de = {c.pe, wr};
    GEN_RAISE(mat__dist_circle_circle(&ds, circle, DIST_MODE_NON_INT, &e1));
    if (e1.dist > 0)
        GEN_RAISE(mat__dist_circle_circle(&ds, circle, DIST_MODE_FULL, &e1));
    GEN_RAISE(mat__dist_circle_circle(&de, circle, DIST_MODE_NON_INT, &e2));
    if (e2.dist > 0)
        GEN_RAISE(mat__dist_circle_circle(&de, circle, DIST_MODE_FULL, &e2));
    *mat_dist = (e1.intersect || e1.dist <= e2.dist) ? e1 : e2;
    GEN_RAISE(arc_circle_check(mat_dist));
    return E_OK;
}

// An arc counts as closed when its ends coincide within 1e-6 on each axis.
static bool arc_closed(const mat_curve_struc &c)
{
    return std::fabs((double)c.ps.x - c.pe.x) < 1e-6 && std::fabs((double)c.ps.y - c.pe.y) < 1e-6;
}

/* mat__dist_arc_arc
 *     Distance between two arcs; inclusion 1 when arc 1 lies inside arc 2's band,
 *     -1 for the reverse. Fills *mat_dist; returns 0 or a status. */
int mat__dist_arc_arc(const mat_arc_struc *arc1, const mat_arc_struc *arc2, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(arc1) && L_PTR(arc2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    GEN_RAISE(mat__int_arc_arc(arc1, arc2, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    // D is the distance between the two centre lines. m and l are the band radii of arc1 and arc2.
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_curve_curve(&arc1->curve, &arc2->curve, DIST_MODE_FULL, &t));
    long long D = t.dist;
    int m = MAT_W_R(arc1->w), l = MAT_W_R(arc2->w);
    // This reports contact at a point taken from t.p1 toward t.p2 by value through
    // mat__query_ext_point. It stays at t.p1 when the two points are the same.
    auto touch_along = [&](int value) {
        mat_query_ext_struc ext = {};
        ext.type = MAT_QUERY_EXT_TYPE_VALUE;
        ext.dir = MAT_QUERY_EXT_DIR_INSIDE;
        ext.npoint = 1;
        ext.value = value;
        mat_point_struc p = t.p1;
        if (!PT_EQ_INT(t.p1, t.p2))
            GEN_RAISE(mat__query_ext_point(&t.p1, &t.p2, &ext, &p));
        set_touch(mat_dist, p);
        return E_OK;
    };
    // When the bands meet exactly, the result is contact. For example, m = 3, l = 4 and D = 7.
    // This also holds for coinciding centre lines with equal widths.
    if (D == (long long)m + l || (D == 0 && m == l)) {
        GEN_RAISE(touch_along(m));
        return E_OK;
    }
    // Beyond m + l there is a clear gap. Discs of each band's radius at the nearest centre-line
    // points measure it, for example 10 - 3 - 4 = 3.
    if (D > (long long)m + l) {
        mat_circle_struc d1 = {t.p1, m}, d2 = {t.p2, l};
        GEN_RAISE(mat__dist_circle_circle(&d1, &d2, DIST_MODE_NON_INT, mat_dist));
        GEN_ASSERT(mat_dist->inclusion == MAT_DIST_INC_NONE, MAT_DIST_STATUS_ARG);
        return E_OK;
    }
    const mat_curve_struc &c1 = arc1->curve, &c2 = arc2->curve;
    double R1 = pdist(c1.ps, c1.pc), R2 = pdist(c2.ps, c2.pc);
    // Two closed arcs with the same centre occupy the radial ranges [R - m, R + m]. Ranges that
    // overlap without nesting touch. For example, [8,12] and [11,15] touch at the larger ring's
    // leftmost outer point.
    if (arc_closed(c1) && arc_closed(c2)) {
        double lo1 = R1 - m, hi1 = R1 + m, lo2 = R2 - l, hi2 = R2 + l;
        bool overlap = lo1 <= hi2 && lo2 <= hi1;
        bool contain = (lo1 <= lo2 && hi2 <= hi1) || (lo2 <= lo1 && hi1 <= hi2);
        if (overlap && !contain && PT_EQ_INT(c1.pc, c2.pc)) {
            const mat_curve_struc &big = hi1 >= hi2 ? c1 : c2;
            double outer = std::max(hi1, hi2);
            set_touch(mat_dist, {big.pc.x - mat__dist_round_len(outer), big.pc.y});
            return E_OK;
        }
    }
    // An arc counts as nearly closed when its band diameter covers the distance between its ends.
    auto nearly_closed = [](const mat_arc_struc *a) {
        return (double)2 * MAT_W_R(a->w) >= mat__dist_round_len(pdist(a->curve.ps, a->curve.pe));
    };
    if (nearly_closed(arc1) && nearly_closed(arc2)) {
        mat_cont_struc *k1 = NULL, *k2 = NULL;
        GEN_RAISE(mat__cont_arc_to_cont(arc1, &k1));
        // Once k1 exists, both contours are freed before the status of the second conversion or of
        // the distance is raised.
        int status = mat__cont_arc_to_cont(arc2, &k2);
        if (status == E_OK)
            status = mat__dist_cont_cont(k1, k2, mat_dist, DIST_MODE_FULL, 0);
        mat__cont_free(k1);
        mat__cont_free(k2);
        GEN_RAISE(status);
        return E_OK;
    }
    // A gap within 2 of m + l, with D at least the wider band radius, is also taken as contact.
    // For example, m = 3, l = 4 and D = 9.
    if (std::llabs(D - l - m) <= 2 && D >= std::max(m, l)) {
        GEN_RAISE(touch_along(m));
        return E_OK;
    }
    // The thinner band, with arc1 winning ties, is handled as its centre line. The thicker band is
    // handled as its full outline.
    bool thin1 = m <= l;
    const mat_arc_struc *thin = thin1 ? arc1 : arc2, *thick = thin1 ? arc2 : arc1;
    int tr = MAT_W_R(thin->w);
    mat_dist_state_struc *s = mat__dist_state();
    GEN_RAISE(mat__trans_curve_outline(&thin->curve, &s->outline[0]));
    GEN_RAISE(mat__trans_arc_outline(thick, &s->outline[1]));
    mat_dist_struc o = t;
    GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &o));
    // When the thin centre line reaches within tr of the thick outline, a disc at its point grows
    // from tr to at most tr + 1 until it meets the outline. That meeting point is reported as
    // contact.
    if (o.intersect || (o.dist >= 0 && o.dist <= tr)) {
        mat_circle_struc disc = {o.p1, tr};
        for (int k = 0; k < 2; k++) {
            GEN_RAISE(mat__trans_circle_outline(&disc, &s->outline[0]));
            GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &o));
            if (o.intersect || o.dist == 0)
                break;
            disc.r += 1;
        }
        GEN_ASSERT(o.intersect || o.dist == 0, MAT_DIST_STATUS_ARG);
        set_touch(mat_dist, o.p1);
        return E_OK;
    }
    // Otherwise the thin line lies deeper inside the thick band. The thick outline point is
    // measured against a disc of the thin band's radius.
    mat_circle_struc disc = {o.p1, tr};
    mat_point_struc pd;
    int d = 0, in = 0;
    GEN_RAISE(mat__dist_point_circle(&o.p2, &disc, &pd, &d, &in));
    if (d == 0 || d == -1) {
        set_touch(mat_dist, pd);
        return E_OK;
    }
    // p1 is always placed on arc1's side, and the inclusion follows which arc is thin.
    mat_dist->p1 = thin1 ? pd : o.p2;
    mat_dist->p2 = thin1 ? o.p2 : pd;
    mat_dist->dist = -ABS(d);
    mat_dist->inclusion = thin1 ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_2_IN_1;
    return E_OK;
}

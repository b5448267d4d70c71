/* mat_dist_line.cpp
 *     Distances to lines: segments stroked with a width and round or square
 *     caps, against points, segments, discs, rectangles, squares, curves, arcs
 *     and other lines, with the touch tests used when only contact matters. A
 *     square-capped line is measured as its rectangle or 4-edge polygon. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "mat_dist_p.h"

// Re-expresses a result computed with the two shapes in the other order: p1 and p2 trade places
// and inclusion changes sign. Under the signed convention in the function comments (1 one way, -1
// the reverse), this reverses which shape is said to lie inside the other.
static void flip(mat_dist_struc *md)
{
    std::swap(md->p1, md->p2);
    md->inclusion = -md->inclusion;
}

// Only the cap bits of the packed width word are read. Every other cap value takes the round-line
// paths below.
static bool square_cap(const mat_line_struc *line)
{
    return MAT_W_CAP(line->w) == MAT_CAP_SQUARE;
}

/* The shape of a line: itself when round, its rectangle or polygon when square
 * capped (the polygon owned by the caller until sq_free). */
struct wshape {
    // Copied from s.type after conversion, so callers can branch on it without looking inside s.
    // sq_free resets it.
    int type; /* MAT_SHAPE_LINE, MAT_SHAPE_RECT or MAT_SHAPE_CONT */
    mat_shape_struc s;
};

// A round line is copied into the wshape unchanged. A square-capped line is converted by
// mat__trans_line_sq_poly, which decides whether the result is a rectangle or a contour; w->type
// then mirrors that decision.
static int sq_shape(const mat_line_struc *line, wshape *w)
{
    // The zero fill gives every field a known value before either branch runs, including the
    // contour pointer that sq_free tests.
    std::memset(w, 0, sizeof *w);
    if (!square_cap(line)) {
        w->type = MAT_SHAPE_LINE;
        w->s.type = MAT_SHAPE_LINE;
        w->s.s.line = *line;
        return E_OK;
    }
    GEN_RAISE(mat__trans_line_sq_poly(line, &w->s));
    w->type = w->s.type;
    return E_OK;
}

/* Whether the outline of a line or rectangle encloses area: a line without width
 * is its segment. */
static int encloses(const wshape &w)
{
    // Its result is passed as the second argument of mat__dist_outline_cont. Elsewhere that
    // argument is 0 for point, segment and curve outlines and 1 for rectangle, square, circle, arc
    // and line outlines. A round line of radius 0 counts as non-enclosing.
    return w.type != MAT_SHAPE_LINE || MAT_W_R(w.s.s.line.w) > 0;
}

static void sq_free(wshape *w)
{
    // Only a contour is released here; a line or rectangle is held by value inside the wshape.
    if (w->type == MAT_SHAPE_CONT && L_PTR(w->s.s.cont))
        mat__poly_free(w->s.s.cont);
    w->type = 0;
}

/* mat__dist_point_line
 *     Distance from a point to a line; inclusion 1 when the point lies inside.
 *     In DIST_MODE_INT_ONLY only intersect is set.
 * Fills *mat_dist (p1 the point); returns 0, 15001, 15002, or a raised status. */
int mat__dist_point_line(const mat_point_struc *point, const mat_line_struc *line, int dist_mode,
                         mat_dist_struc *mat_dist)
{
    // Argument checks come before mat__dist_setup, so a null pointer fails with
    // MAT_DIST_STATUS_ARG without touching shared state.
    GEN_ASSERT(L_PTR(point) && L_PTR(line) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    // In this mode every branch writes only intersect and returns; p2, dist and inclusion keep
    // whatever the caller left in them.
    bool int_only = dist_mode == DIST_MODE_INT_ONLY;
    // p1 is set before any branch, so every path, including the early returns, reports the point
    // as p1.
    mat_dist->p1 = *point;
    int r = MAT_W_R(line->w);
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        // mat__dist_point_rect gives the nearest boundary point, a signed distance and an
        // inclusion. In int-only mode, d <= 0 counts both touching and lying inside as an
        // intersection.
        if (w.type == MAT_SHAPE_RECT) {
            int d = 0, in = 0;
            mat_point_struc q;
            GEN_RAISE(mat__dist_point_rect(point, &w.s.s.rect, &q, &d, &in));
            if (int_only) {
                mat_dist->intersect = d <= 0;
                return E_OK;
            }
            mat_dist->p2 = q;
            mat_dist->dist = d;
            mat_dist->inclusion = in;
            return E_OK;
        }
        // The point becomes outline slot 0 of the shared dist state, so the next call that uses
        // slot 0 overwrites it. sq_free runs before the status is raised, so the contour is
        // released on failure as well.
        mat_outline_struc *o = &mat__dist_state()->outline[0];
        int status = mat__trans_point_outline(point, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, 0, w.s.s.cont, dist_mode, 0, mat_dist);
        sq_free(&w);
        GEN_RAISE(status);
        return E_OK;
    }
    // The branches below treat kind 0 as a zero-length segment (only ps is used), kind 1 as
    // varying in y, kind 2 as varying in x, and kind 3 as oblique. Any other value fails at the
    // end of the function.
    int kind = 0;
    GEN_RAISE(mat__query_seg_type(&line->seg, &kind));
    mat_point_struc ps = line->seg.ps, pe = line->seg.pe;
    // Measures the point against a disc of radius r about c and fills p2, dist and inclusion. It
    // is used wherever the nearest part of the band is a round end, or the disc about the nearest
    // segment point.
    auto to_disc = [&](const mat_point_struc &c) {
        mat_circle_struc disc = {c, r};
        int in = 0;
        GEN_RAISE(mat__dist_point_circle(point, &disc, &mat_dist->p2, &mat_dist->dist, &in));
        mat_dist->inclusion = in;
        return E_OK;
    };
    // Squared distance computed in double, so differences of int32 coordinates cannot overflow.
    // Int-only tests compare it with r*r and need no square root.
    auto sq = [](const mat_point_struc &a, const mat_point_struc &b) {
        double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
        return dx * dx + dy * dy;
    };
    // A zero-length segment makes the line a disc of radius r about ps. The int-only test uses >=,
    // so a point exactly r away counts as intersecting.
    if (kind == 0) {
        if (int_only) {
            mat_dist->intersect = (double)r * r >= sq(*point, ps);
            return E_OK;
        }
        // The raw width word is compared with 1. At 1 or below, ps is treated as a bare point: the
        // distance is the rounded Euclidean length and inclusion is 0.
        if (line->w > 1) {
            GEN_RAISE(to_disc(ps));
        } else {
            mat_dist->p2 = ps;
            mat_dist->dist = mat__dist_round_len(std::sqrt(sq(*point, ps)));
            mat_dist->inclusion = 0;
        }
        return E_OK;
    }
    // For an axis-aligned segment, the point is split into an along coordinate pa and an across
    // coordinate pn, so all distances follow from integer differences without the general
    // point-to-segment routine.
    if (kind == 1 || kind == 2) {
        bool vert = kind == 1;
        int32_t pa = vert ? point->y : point->x; /* along the segment */
        int32_t pn = vert ? point->x : point->y; /* across */
        int32_t a1 = vert ? ps.y : ps.x, a2 = vert ? pe.y : pe.x;
        int32_t n0 = vert ? ps.x : ps.y;
        // lo and hi are the ends with the smaller and greater along coordinate, so the right round
        // end is chosen whichever way the segment runs.
        const mat_point_struc &lo = a1 <= a2 ? ps : pe;
        const mat_point_struc &hi = a1 <= a2 ? pe : ps;
        int32_t alo = std::min(a1, a2), ahi = std::max(a1, a2);
        // A point beyond either end is nearest to that end's round cap. For example, with a
        // vertical segment spanning y 0..10 and a point at y 15, end hi is measured as a disc.
        if (pa < alo || pa > ahi) {
            const mat_point_struc &end = pa < alo ? lo : hi;
            if (int_only) {
                mat_dist->intersect = (double)r * r >= sq(*point, end);
                return E_OK;
            }
            GEN_RAISE(to_disc(end));
            return E_OK;
        }
        // Signed offset across the segment, computed in long long so subtracting two int32 values
        // cannot overflow.
        long long dn = (long long)pn - n0;
        if (int_only) {
            mat_dist->intersect = r >= std::llabs(dn);
            return E_OK;
        }
        // The nearest band edge lies on the side facing the point, and a point on the centre line
        // (dn 0) uses the +r side. Example: n0 5, r 3, pn 12 gives dn 7, edge 8, dist 4, inclusion
        // 0. With pn 6 it gives dn 1, edge 8, dist -2, inclusion 1.
        int32_t edge = dn >= 0 ? n0 + r : n0 - r;
        mat_dist->p2 = vert ? mat_point_struc{edge, point->y} : mat_point_struc{point->x, edge};
        mat_dist->dist = (int32_t)(std::llabs(dn) - r);
        mat_dist->inclusion = std::llabs(dn) <= r;
        return E_OK;
    }
    // For an oblique segment, the nearest segment point q is found, then the disc of radius r
    // about q is measured. Here the int-only test is strict, so a point exactly r away is not
    // reported as intersecting.
    if (kind == 3) {
        mat_point_struc q;
        int d = 0;
        GEN_RAISE(mat__dist_point_seg(point, &line->seg, &q, &d));
        if (int_only) {
            mat_dist->intersect = (double)r * r > sq(*point, q);
            return E_OK;
        }
        GEN_RAISE(to_disc(q));
        return E_OK;
    }
    // Reached only for a segment type outside 0..3.
    MAT_FAIL("FALSE", MAT_DIST_STATUS_PAIR);
}

/* mat__dist_line_rect_touch
 *     Whether a line and a filled rectangle touch or overlap. */
int mat__dist_line_rect_touch(const mat_line_struc *line, const mat_rect_struc *rect, int *touch_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(rect) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    *touch_p = 0;
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        if (w.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_rect_rect_touch(&w.s.s.rect, rect, touch_p));
            return E_OK;
        }
        // The rectangle goes into outline slot 1, marked as enclosing. In int-only mode, contact
        // is reported when the outlines cross or one shape lies inside the other.
        mat_outline_struc *o = &mat__dist_state()->outline[1];
        mat_dist_struc md = {};
        int status = mat__trans_rect_outline(rect, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, 1, w.s.s.cont, DIST_MODE_INT_ONLY, 0, &md);
        sq_free(&w);
        GEN_RAISE(status);
        *touch_p = md.intersect || md.inclusion;
        return E_OK;
    }
    // Half sizes, rounded down for odd sizes, and the centre of the rectangle. A single
    // point-to-line measurement from the centre then feeds three quick tests.
    int32_t a = rect->w / 2, b = rect->h / 2;
    mat_point_struc c = {rect->pll.x + a, rect->pll.y + b};
    mat_dist_struc md = {};
    GEN_RAISE(mat__dist_point_line(&c, line, DIST_MODE_FULL, &md));
    // If the centre lies inside the band, the shapes overlap.
    if (md.inclusion) {
        *touch_p = 1;
        return E_OK;
    }
    // The band point nearest the centre lies within a horizontally and b vertically of it, so it
    // falls inside the rectangle. Example: a 10x6 rectangle at the origin has a 5, b 3, centre
    // (5,3); a nearest point at (8,1) is inside.
    if ((long long)a + b >= md.dist &&
        std::llabs((long long)md.p2.x - c.x) <= a && std::llabs((long long)md.p2.y - c.y) <= b) {
        *touch_p = 1;
        return E_OK;
    }
    // Every rectangle point lies within the half diagonal of the centre, so a band farther than
    // that cannot touch. Example: a 5, b 3 gives about 5.83 before rounding. Between the bounds,
    // the exact segment-to-rectangle distance is compared with the line's radius.
    if (mat__dist_round_len(std::hypot((double)a, (double)b)) >= md.dist) {
        mat_dist_struc sr = {};
        GEN_RAISE(mat__dist_seg_rect(&line->seg, rect, DIST_MODE_FULL, &sr));
        *touch_p = MAT_W_R(line->w) >= sr.dist;
    }
    return E_OK;
}

/* mat__dist_line_square_touch
 *     Whether a line and a filled square touch or overlap. */
int mat__dist_line_square_touch(const mat_line_struc *line, const mat_square_struc *square, int *touch_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(square) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    *touch_p = 0;
    // The square as a rectangle: lower-left corner at the centre minus r, sides 2r. Example:
    // centre (10,10) and r 4 give corner (6,6) and sides 8.
    mat_rect_struc sr = {{square->pc.x - square->r, square->pc.y - square->r}, 2 * square->r, 2 * square->r};
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        if (w.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_rect_rect_touch(&w.s.s.rect, &sr, touch_p));
            return E_OK;
        }
        mat_outline_struc *o = &mat__dist_state()->outline[1];
        mat_dist_struc md = {};
        // In this branch the square's own outline is used rather than sr, and only a crossing of
        // outlines counts as touching.
        int status = mat__trans_square_outline(square, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, 1, w.s.s.cont, DIST_MODE_INT_ONLY, 0, &md);
        sq_free(&w);
        GEN_RAISE(status);
        *touch_p = md.intersect;
        return E_OK;
    }
    // d is the distance from the square's centre to the line's segment, q the nearest segment
    // point.
    mat_point_struc q;
    int d = 0, wr = MAT_W_R(line->w), kind = 0;
    long long r = square->r;
    GEN_RAISE(mat__dist_point_seg(&square->pc, &line->seg, &q, &d));
    // The square contains the disc of radius r about its centre, so a band reaching within r of
    // the centre touches it. Example: wr 2, r 5, d 7 gives touch.
    if (wr + r >= d) {
        *touch_p = 1;
        return E_OK;
    }
    // No square point lies farther than r*sqrt(2) from the centre, so beyond that plus wr there is
    // no contact.
    if (r * std::sqrt(2.0) + wr < d)
        return E_OK;
    GEN_RAISE(mat__query_seg_type(&line->seg, &kind));
    // Offset from the centre to q. Because d > wr + r >= 0 here, q differs from the centre, which
    // the oblique branch asserts.
    long long dx = (long long)q.x - square->pc.x, dy = (long long)q.y - square->pc.y;
    // For an oblique segment, the corner in the quadrant facing q is tested first. If q lies
    // outside the square's range on either axis, the exact segment-to-rectangle distance decides.
    // Otherwise q lies within the square on both axes, so the segment passes through the square.
    if (kind == 3) {
        GEN_ASSERT((dx != 0 || dy != 0), MAT_DIST_STATUS_ARG);
        mat_point_struc corner = {(int32_t)(square->pc.x + (dx < 0 ? -r : r)),
                                  (int32_t)(square->pc.y + (dy < 0 ? -r : r))};
        mat_point_struc qc;
        int dc = 0;
        GEN_RAISE(mat__dist_point_seg(&corner, &line->seg, &qc, &dc));
        if (wr >= dc) {
            *touch_p = 1;
        } else if (r < std::llabs(dx) || r < std::llabs(dy)) {
            mat_dist_struc md = {};
            GEN_RAISE(mat__dist_seg_rect(&line->seg, &sr, DIST_MODE_FULL, &md));
            *touch_p = wr >= md.dist;
        } else {
            *touch_p = 1;
        }
        return E_OK;
    }
    // For an axis-aligned segment whose nearest point is interior, the offset is perpendicular
    // along one axis, so the gap is d - r - wr, already known to be positive.
    if (!PT_EQ_INT(q, line->seg.ps) && !PT_EQ_INT(q, line->seg.pe))
        return E_OK; /* the nearest point inside the segment */
    // q is an end of the segment. big and small are its larger and smaller absolute offsets from
    // the centre.
    long long big = std::max(std::llabs(dx), std::llabs(dy)), small = std::min(std::llabs(dx), std::llabs(dy));
    // Along the dominant axis the square reaches only r, so an end cap farther than wr beyond that
    // cannot touch.
    if (big > wr + r)
        return E_OK;
    // With the smaller offset inside the square's range, the gap runs along one axis only and
    // equals big - r <= wr.
    if (r >= small) {
        *touch_p = 1;
        return E_OK;
    }
    // Otherwise q lies off a corner. The square side facing q on the dominant axis is crossed with
    // the end-cap disc. Example: centre (0,0), r 4, q (9,6), wr 6 picks the side x = 4.
    mat_seg_struc side;
    if (std::llabs(dx) >= std::llabs(dy)) {
        int32_t x = (int32_t)(square->pc.x + (dx < 0 ? -r : r));
        side = {{x, (int32_t)(square->pc.y - r)}, {x, (int32_t)(square->pc.y + r)}};
    } else {
        int32_t y = (int32_t)(square->pc.y + (dy < 0 ? -r : r));
        side = {{(int32_t)(square->pc.x - r), y}, {(int32_t)(square->pc.x + r), y}};
    }
    mat_circle_struc disc = {q, wr};
    GEN_RAISE(mat__int_seg_circle(&side, &disc, &shared_ip(), 0));
    *touch_p = shared_ip().num > 0;
    return E_OK;
}

/* mat__dist_line_line_touch
 *     Whether two lines touch or overlap. */
int mat__dist_line_line_touch(const mat_line_struc *line1, const mat_line_struc *line2, int *touch_p)
{
    GEN_ASSERT(L_PTR(line1) && L_PTR(line2) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    *touch_p = 0;
    // With both lines round, two segments are closest at an endpoint of one of them unless they
    // cross. So the four end-to-segment distances are compared with the summed radii, and a
    // crossing found by mat__int_seg_seg is the only other way to touch.
    if (!square_cap(line1) && !square_cap(line2)) {
        // The radii are summed in long long so the addition cannot overflow.
        long long R = (long long)MAT_W_R(line1->w) + MAT_W_R(line2->w);
        // The first two ends belong to line2 and are measured against line1's segment; the last
        // two go the other way.
        const mat_point_struc *ends[4] = {&line2->seg.ps, &line2->seg.pe, &line1->seg.ps, &line1->seg.pe};
        for (int k = 0; k < 4; k++) {
            mat_point_struc q;
            int d = 0;
            GEN_RAISE(mat__dist_point_seg(ends[k], k < 2 ? &line1->seg : &line2->seg, &q, &d));
            if (d <= R) {
                *touch_p = 1;
                return E_OK;
            }
        }
        GEN_RAISE(mat__int_seg_seg(&line1->seg, &line2->seg, &shared_ip(), 0));
        *touch_p = shared_ip().num > 0;
        return E_OK;
    }
    wshape w1, w2;
    GEN_RAISE(sq_shape(line1, &w1));
    int status = sq_shape(line2, &w2);
    // If the second conversion fails, the first contour is released before the status is raised.
    if (status != E_OK) {
        sq_free(&w1);
        GEN_RAISE(status);
    }
    // Touching is symmetric, so the swap needs no undo. It leaves at most these pairs: rect with
    // rect, round line with rect, contour with contour, and round line or rect with contour.
    if (w2.type < w1.type)
        std::swap(w1, w2); /* line, rect, cont in that order */
    mat_dist_struc md = {};
    mat_outline_struc *o = &mat__dist_state()->outline[1];
    if (w1.type == MAT_SHAPE_RECT && w2.type == MAT_SHAPE_RECT) {
        status = mat__dist_rect_rect_touch(&w1.s.s.rect, &w2.s.s.rect, touch_p);
    } else if (w1.type == MAT_SHAPE_LINE && w2.type == MAT_SHAPE_RECT) {
        // The lower shape is a round line here, so this call takes its round path and does not
        // come back through the square-cap conversion.
        status = mat__dist_line_rect_touch(&w1.s.s.line, &w2.s.s.rect, touch_p);
    } else if (w1.type == MAT_SHAPE_CONT) {
        status = mat__dist_cont_cont(w1.s.s.cont, w2.s.s.cont, &md, DIST_MODE_INT_ONLY, 0);
        *touch_p = md.intersect || md.inclusion;
    } else {
        // The line or rectangle becomes outline slot 1. encloses tells the contour test whether
        // that outline bounds area.
        status = w1.type == MAT_SHAPE_LINE ? mat__trans_line_outline(&w1.s.s.line, o)
                                           : mat__trans_rect_outline(&w1.s.s.rect, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, encloses(w1), w2.s.s.cont, DIST_MODE_INT_ONLY, 0, &md);
        *touch_p = md.intersect || md.inclusion;
    }
    // Both wshapes are freed on every path before the status is raised.
    sq_free(&w1);
    sq_free(&w2);
    GEN_RAISE(status);
    return E_OK;
}

/* Contact point of a segment whose end leaves a line's band without a crossing
 * point found: the segment thickened is crossed with the line. */
static int thick_contact(const mat_seg_struc *seg, const mat_line_struc *line, int min_d, mat_point_struc *p)
{
    mat_ip_struc &ip = shared_ip();
    // The segment is made into a round line whose width argument is min_d + 1 (at least 2), then
    // crossed with the line. This finds where the segment passes through the band edge when no
    // direct crossing was reported.
    mat_line_struc thick = {*seg, MAT_W_MAKE(min_d > 1 ? min_d + 1 : 2, MAT_CAP_ROUND)};
    GEN_RAISE(mat__int_line_line(&thick, line, &ip, 0));
    // If nothing is found, a retry with width 3 is allowed only when min_d is below 2, and that
    // retry must find a point.
    if (ip.num == 0) {
        GEN_ASSERT(min_d < 2, MAT_DIST_STATUS_ARG);
        thick.w = MAT_W_MAKE(3, MAT_CAP_ROUND);
        GEN_RAISE(mat__int_line_line(&thick, line, &ip, 0));
        GEN_ASSERT(ip.num != 0, MAT_DIST_STATUS_ARG);
    }
    // One crossing is used as it stands; otherwise the first two are averaged in long long to
    // their midpoint.
    if (ip.num == 1)
        *p = ip.pt[0];
    else
        *p = {(int32_t)(((long long)ip.pt[0].x + ip.pt[1].x) / 2), (int32_t)(((long long)ip.pt[0].y + ip.pt[1].y) / 2)};
    return E_OK;
}

/* mat__dist_seg_line
 *     Distance between a segment and a line; inclusion 1 when the segment lies
 *     inside the line. Fills *mat_dist; returns 0 or a status. */
int mat__dist_seg_line(const mat_seg_struc *seg, const mat_line_struc *line, int dist_mode, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(line) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // Unless the caller asks for distance only, a crossing ends the call at once through
    // set_crossing.
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_seg_line(seg, line, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        // Against the rectangle, a zero distance is marked as an intersection. A polygon is
        // matched against the segment's outline in slot 0, passed as non-enclosing.
        if (w.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_seg_rect(seg, &w.s.s.rect, DIST_MODE_NON_INT, mat_dist));
            if (mat_dist->dist == 0)
                mat_dist->intersect = 1;
            return E_OK;
        }
        mat_outline_struc *o = &mat__dist_state()->outline[0];
        int status = mat__trans_seg_outline(seg, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, 0, w.s.s.cont, dist_mode, 0, mat_dist);
        sq_free(&w);
        GEN_RAISE(status);
        return E_OK;
    }
    int r = MAT_W_R(line->w);
    // Both working copies start from the caller's struct, so fields the callees leave alone keep
    // their values.
    mat_dist_struc res = *mat_dist, t = *mat_dist;
    mat_circle_struc ds = {line->seg.ps, r}, de = {line->seg.pe, r};
    // The segment is measured against the disc at the line's start. The end disc is tried only if
    // the start disc neither contains nor meets the segment; a containing disc wins, and otherwise
    // the smaller distance does.
    GEN_RAISE(mat__dist_seg_circle(seg, &ds, DIST_MODE_FULL, &res));
    int save_inclusion = res.inclusion;
    if (!res.inclusion && !res.intersect) {
        GEN_RAISE(mat__dist_seg_circle(seg, &de, DIST_MODE_FULL, &t));
        if (t.inclusion) {
            res = t;
            save_inclusion = t.inclusion;
        } else if (t.dist < res.dist) {
            res = t;
        }
    }
    if (res.dist < 0)
        GEN_ASSERT(save_inclusion != MAT_DIST_INC_NONE, MAT_DIST_STATUS_ARG);
    // inclusion aliases t.inclusion and is read after the next call refills t.
    int *inclusion = &t.inclusion;
    GEN_RAISE(mat__dist_point_line(&seg->ps, line, DIST_MODE_FULL, &t));
    int d1 = t.dist;
    // Once a cap disc contained the segment, the start point must lie inside the band or on its
    // edge, and its measurement replaces res.
    if (save_inclusion) {
        GEN_ASSERT(*inclusion != MAT_DIST_INC_NONE || d1 == 0, MAT_DIST_STATUS_ARG);
        res = t;
    } else if (t.inclusion) {
        res = t;
        save_inclusion = t.inclusion;
    } else if (t.dist < res.dist) {
        res = t;
    }
    GEN_RAISE(mat__dist_point_line(&seg->pe, line, DIST_MODE_FULL, &t));
    int d2 = t.dist;
    int *dist = &res.dist;
    // The segment started inside the band but its end lies outside at a nonzero distance, so it
    // leaves the band. The contact point comes from thick_contact, using the smaller of the two
    // end distances.
    if (save_inclusion && !t.inclusion && d2 != 0) {
        int min_d = std::min(ABS(d1), ABS(d2));
        mat_point_struc p;
        GEN_RAISE(thick_contact(seg, line, min_d, &p));
        set_touch(mat_dist, p);
        return E_OK;
    } else if (save_inclusion) {
        if (t.dist > res.dist)
            res = t;
    } else if (t.inclusion) {
        // The end is inside the band but nothing earlier was. An end on the edge or one unit in
        // (d2 0 or -1), or another measurement one unit away, is reported as a touch; any other
        // case must already be at distance 0.
        if (d2 == 0 || d2 == -1) {
            set_touch(mat_dist, t.p2);
            return E_OK;
        }
        if (res.dist == 1) {
            set_touch(mat_dist, res.p2);
            return E_OK;
        }
        GEN_ASSERT(*dist == 0, MAT_DIST_STATUS_ARG);
    } else if (t.dist < res.dist) {
        res = t;
    }
    // With inclusion, a zero distance becomes -1, so an included segment always reports a negative
    // distance. Without inclusion, zero is marked as an intersection.
    res.inclusion = save_inclusion;
    res.intersect = 0;
    if (res.dist == 0) {
        if (save_inclusion)
            res.dist = -1;
        else
            res.intersect = 1;
    }
    *mat_dist = res;
    return E_OK;
}

/* mat__dist_line_circle
 *     Distance between a line and a disc; inclusion 1 when the line lies inside
 *     the disc, -1 for the reverse. Fills *mat_dist; returns 0 or a status. */
int mat__dist_line_circle(const mat_line_struc *line, const mat_circle_struc *circle, int dist_mode,
                          mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(circle) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(circle->r >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // A zero-radius circle is a point. After the flip, p1 lies on the line and p2 is the centre,
    // and a centre inside the line gives negative inclusion, meaning the disc lies inside the
    // line.
    if (circle->r == 0) {
        GEN_RAISE(mat__dist_point_line(&circle->pc, line, DIST_MODE_FULL, mat_dist));
        flip(mat_dist);
        mat_dist->intersect = 0;
        return E_OK;
    }
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_line_circle(line, circle, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        if (w.type == MAT_SHAPE_RECT) {
            // A polygon is matched against the circle's outline in slot 1, marked as enclosing.
            // The flip puts the line's point in p1.
            GEN_RAISE(mat__dist_rect_circle(&w.s.s.rect, circle, DIST_MODE_NON_INT, mat_dist));
            return E_OK;
        }
        mat_outline_struc *o = &mat__dist_state()->outline[1];
        int status = mat__trans_circle_outline(circle, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, 1, w.s.s.cont, DIST_MODE_NON_INT, 0, mat_dist);
        sq_free(&w);
        GEN_RAISE(status);
        flip(mat_dist);
        return E_OK;
    }
    int r = MAT_W_R(line->w);
    int *inclusion = &mat_dist->inclusion, *dist = &mat_dist->dist;
    // For a line thinner than the circle, the nearest segment point to the circle carries a disc
    // of radius r, which is measured against the circle. That disc is smaller, so it cannot
    // contain the circle; dist 0, or -1 without inclusion, is folded into an intersection at p1.
    if (r < circle->r) {
        mat_dist_struc t = *mat_dist;
        GEN_RAISE(mat__dist_seg_circle(&line->seg, circle, DIST_MODE_NON_INT, &t));
        mat_circle_struc disc = {t.p1, r};
        GEN_RAISE(mat__dist_circle_circle(&disc, circle, DIST_MODE_NON_INT, mat_dist));
        GEN_ASSERT(*inclusion != MAT_DIST_INC_2_IN_1, MAT_DIST_STATUS_ARG);
        if (*dist == 0 || (*dist == -1 && *inclusion == MAT_DIST_INC_NONE)) {
            mat_dist->intersect = 1;
            *dist = 0;
            mat_dist->p2 = mat_dist->p1;
        }
        return E_OK;
    }
    mat_point_struc q;
    int d = 0;
    GEN_RAISE(mat__dist_point_seg(&circle->pc, &line->seg, &q, &d));
    // The centre lies on a segment of nonzero length. Both nearest points are placed along the
    // unit normal, truncated to integers, and the distance is circle radius minus line radius.
    // Example: r 5, circle radius 3 gives -2, so the circle lies inside the line.
    if (d == 0 && !PT_EQ_INT(line->seg.ps, line->seg.pe)) {
        double L = std::hypot((double)line->seg.ps.x - line->seg.pe.x, (double)line->seg.ps.y - line->seg.pe.y);
        double nx = ((double)line->seg.ps.y - line->seg.pe.y) / L, ny = -((double)line->seg.ps.x - line->seg.pe.x) / L;
        mat_dist->p1 = {q.x + (int32_t)(nx * r), q.y + (int32_t)(ny * r)};
        mat_dist->p2 = {q.x + (int32_t)(nx * circle->r), q.y + (int32_t)(ny * circle->r)};
        *dist = circle->r - r;
        if (*dist < 0)
            *inclusion = MAT_DIST_INC_2_IN_1;
        else
            mat_dist->intersect = 1;
        return E_OK;
    }
    // The circle-to-circle measure uses the line's disc about q; dist 0, or -1 without inclusion,
    // counts as touching.
    mat_circle_struc disc = {q, r};
    GEN_RAISE(mat__dist_circle_circle(&disc, circle, DIST_MODE_NON_INT, mat_dist));
    if (*dist == 0 || (*dist == -1 && *inclusion == MAT_DIST_INC_NONE)) {
        set_touch(mat_dist, mat_dist->p1);
        return E_OK;
    }
    if (*dist < 0)
        GEN_ASSERT(*inclusion == MAT_DIST_INC_2_IN_1, MAT_DIST_STATUS_ARG);
    return E_OK;
}

/* The rectangle's outline against a square-capped line's polygon. */
static int rect_outline_poly(const mat_rect_struc *rect, const mat_cont_struc *poly, mat_dist_struc *out)
{
    // The rectangle goes into outline slot 1, marked as enclosing. The result is flipped so p1
    // lies on the line's polygon and p2 on the rectangle.
    mat_outline_struc *o = &mat__dist_state()->outline[1];
    GEN_RAISE(mat__trans_rect_outline(rect, o));
    mat_dist_struc mat_dist = {};
    GEN_RAISE(mat__dist_outline_cont(o, 1, poly, DIST_MODE_NON_INT, 0, &mat_dist));
    *out = mat_dist;
    flip(out);
    if (mat_dist.intersect) {
        /* a contact within rounding of the polygon's corners that the crossing
         * search did not give: a touch, not a failure */
        set_touch(out, out->p1);
    }
    return E_OK;
}

/* mat__dist_line_rect
 *     Distance between a line and a filled rectangle; inclusion 1 when the line
 *     lies inside the rectangle, -1 for the reverse.
 * Fills *mat_dist; returns 0 or a status. */
int mat__dist_line_rect(const mat_line_struc *line, const mat_rect_struc *rect, int dist_mode,
                        mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(rect) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    // Negative sizes fail with a geometry status before any shared state is touched.
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_DIST_STATUS_GEOM);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_line_rect(line, rect, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        if (w.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_rect_rect(&w.s.s.rect, rect, DIST_MODE_NON_INT, mat_dist));
            return E_OK;
        }
        int status = rect_outline_poly(rect, w.s.s.cont, mat_dist);
        sq_free(&w);
        GEN_RAISE(status);
        return E_OK;
    }
    // Corners in order lower-left, upper-left, upper-right, lower-right, each measured against the
    // round line.
    int32_t x0 = rect->pll.x, y0 = rect->pll.y, x1 = x0 + rect->w, y1 = y0 + rect->h;
    mat_point_struc corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    mat_dist_struc cd[4];
    bool some_inside = false;
    for (int k = 0; k < 4; k++) {
        cd[k] = *mat_dist;
        GEN_RAISE(mat__dist_point_line(&corners[k], line, DIST_MODE_FULL, &cd[k]));
        if (cd[k].inclusion)
            some_inside = true;
    }
    // Reached only when the lower-left corner is inside the band or within 2 of its edge and some
    // corner is inside. Distances within 2 of zero snap to 0, and all corners must then agree on
    // their side. Example: -5, -3, -8, -1 becomes -5, -3, -8, 0; the best corner is the last, so
    // the result is an intersection.
    if (cd[0].dist <= 2 && some_inside) {
        bool all_inside = true, all_outside = true;
        for (int k = 0; k < 4; k++) {
            if (ABS(cd[k].dist) <= 2)
                cd[k].dist = 0;
            if (cd[k].dist > 0)
                all_inside = false;
            if (cd[k].dist < 0)
                all_outside = false;
        }
        GEN_ASSERT(all_outside || all_inside, MAT_DIST_STATUS_ARG);
        if (all_inside) {
            int best = 0;
            for (int k = 1; k < 4; k++)
                if (cd[k].dist > cd[best].dist)
                    best = k;
            // The corner nearest the band edge gives the smallest depth. A nonzero depth means the
            // rectangle lies inside the line.
            mat_dist->p1 = cd[best].p2;
            mat_dist->p2 = corners[best];
            mat_dist->dist = cd[best].dist;
            if (mat_dist->dist != 0)
                mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
            else
                mat_dist->intersect = 1;
            return E_OK;
        }
    }
    /* outside: the zone of the line's point nearest the lower-left corner */
    const mat_point_struc &q = cd[0].p2;
    // Zones per axis are 0 below, 1 within and 2 above the rectangle. They place the band point
    // nearest the lower-left corner relative to the rectangle.
    int zx = q.x < x0 ? 0 : (q.x <= x1 ? 1 : 2);
    int zy = q.y < y0 ? 0 : (q.y <= y1 ? 1 : 2);
    bool on_boundary = zx == 1 && zy == 1 && (q.x == x0 || q.x == x1 || q.y == y0 || q.y == y1);
    if (on_boundary) {
        set_touch(mat_dist, q);
        return E_OK;
    }
    // Index 1 is never read, because zone 1 on an axis never picks a single coordinate.
    int32_t xs[3] = {x0, 0, x1}, ys[3] = {y0, 0, y1};
    // With q off a corner, the distance is that corner to the line. p1 is on the band and p2 is
    // the corner.
    if (zx != 1 && zy != 1) {
        mat_point_struc corner = {xs[zx], ys[zy]};
        mat_dist_struc t = *mat_dist;
        GEN_RAISE(mat__dist_point_line(&corner, line, DIST_MODE_FULL, &t));
        mat_dist->p1 = t.p2;
        mat_dist->p2 = corner;
        mat_dist->dist = t.dist;
    } else if (zx != 1 || zy != 1) {
        mat_seg_struc side = zx != 1 ? mat_seg_struc{{xs[zx], y0}, {xs[zx], y1}}
                                     : mat_seg_struc{{x0, ys[zy]}, {x1, ys[zy]}};
        GEN_RAISE(mat__dist_seg_line(&side, line, DIST_MODE_NON_INT, mat_dist));
        flip(mat_dist);
    } else if (zx == 1 && zy == 1) {
        mat_point_struc b1, b2;
        int d1 = 0, d2 = 0, i1 = 0, i2 = 0;
        GEN_RAISE(mat__dist_point_rect(&line->seg.ps, rect, &b1, &d1, &i1));
        GEN_RAISE(mat__dist_point_rect(&line->seg.pe, rect, &b2, &d2, &i2));
        bool pe = d2 < d1;
        mat_circle_struc disc = {pe ? line->seg.pe : line->seg.ps, MAT_W_R(line->w)};
        const mat_point_struc &b = pe ? b2 : b1;
        int in = 0;
        mat_dist->p2 = b;
        GEN_RAISE(mat__dist_point_circle(&b, &disc, &mat_dist->p1, &mat_dist->dist, &in));
        mat_dist->dist = -mat_dist->dist;
        if (mat_dist->dist < 0)
            mat_dist->inclusion = MAT_DIST_INC_1_IN_2;
        else if (mat_dist->dist == 0)
            mat_dist->intersect = 1;
    } else {
        MAT_FAIL("q != q", MAT_DIST_STATUS_ARG);
    }
    return E_OK;
}

/* mat__dist_line_square
 *     mat__dist_line_rect for a filled square. */
int mat__dist_line_square(const mat_line_struc *line, const mat_square_struc *square, int dist_mode,
                          mat_dist_struc *mat_dist)
{
    // Only the square is checked here; the line, result pointer and shared setup are handled by
    // mat__dist_line_rect.
    GEN_ASSERT(L_PTR(square), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_DIST_STATUS_GEOM);
    mat_rect_struc r = {{square->pc.x - square->r, square->pc.y - square->r}, 2 * square->r, 2 * square->r};
    GEN_RAISE(mat__dist_line_rect(line, &r, dist_mode, mat_dist));
    return E_OK;
}

/* mat__dist_line_line
 *     Distance between two lines; inclusion 1 when line 1 lies inside line 2,
 *     -1 for the reverse. Fills *mat_dist; returns 0 or a status. */
int mat__dist_line_line(const mat_line_struc *line1, const mat_line_struc *line2, int dist_mode,
                        mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(line1) && L_PTR(line2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    // Unless the caller asks for distance only, a crossing ends the call at once through
    // set_crossing.
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_line_line(line1, line2, &shared_ip(), 0));
        if (shared_ip().num > 0) {
            set_crossing(mat_dist);
            return E_OK;
        }
    }
    if (square_cap(line1) || square_cap(line2)) {
        wshape w1, w2;
        GEN_RAISE(sq_shape(line1, &w1));
        int status = sq_shape(line2, &w2);
        if (status != E_OK) {
            sq_free(&w1);
            GEN_RAISE(status);
        }
        // Shapes are ordered as in the touch test, and swapped remembers the order so the final
        // flip puts line1's point back in p1. Only the contour-with-contour pair passes the
        // caller's dist_mode on.
        bool swapped = w2.type < w1.type; /* line, rect, cont in that order */
        wshape &a = swapped ? w2 : w1, &b = swapped ? w1 : w2;
        mat_outline_struc *o = &mat__dist_state()->outline[1];
        if (a.type == MAT_SHAPE_RECT && b.type == MAT_SHAPE_RECT) {
            status = mat__dist_rect_rect(&a.s.s.rect, &b.s.s.rect, DIST_MODE_NON_INT, mat_dist);
        } else if (a.type == MAT_SHAPE_LINE && b.type == MAT_SHAPE_RECT) {
            status = mat__dist_line_rect(&a.s.s.line, &b.s.s.rect, DIST_MODE_NON_INT, mat_dist);
        } else if (a.type == MAT_SHAPE_CONT) {
            status = mat__dist_cont_cont(a.s.s.cont, b.s.s.cont, mat_dist, dist_mode, 0);
        } else {
            status = a.type == MAT_SHAPE_LINE ? mat__trans_line_outline(&a.s.s.line, o)
                                              : mat__trans_rect_outline(&a.s.s.rect, o);
            if (status == E_OK)
                status = mat__dist_outline_cont(o, encloses(a), b.s.s.cont, DIST_MODE_NON_INT, 0, mat_dist);
        }
        sq_free(&w1);
        sq_free(&w2);
        GEN_RAISE(status);
        if (swapped)
            flip(mat_dist);
        return E_OK;
    }
    int r1 = MAT_W_R(line1->w), r2 = MAT_W_R(line2->w);
    // With equal radii, the nearest points of the two segments carry equal discs, and the
    // disc-to-disc distance is the line-to-line distance.
    if (r1 == r2) {
        mat_dist_struc t = *mat_dist;
        GEN_RAISE(mat__dist_seg_seg(&line1->seg, &line2->seg, dist_mode, &t));
        mat_circle_struc d1 = {t.p1, r1}, d2 = {t.p2, r2};
        GEN_RAISE(mat__dist_circle_circle(&d1, &d2, DIST_MODE_NON_INT, mat_dist));
        return E_OK;
    }
    bool thin1 = r1 < r2;
    const mat_line_struc *thin = thin1 ? line1 : line2, *thick = thin1 ? line2 : line1;
    int rt = MAT_W_R(thin->w), rk = MAT_W_R(thick->w);
    // Measures a disc of radius r about c against line l into out, which starts as a copy of the
    // caller's struct. A failure in distance-only mode is retried in full mode.
    auto disc_to = [&](const mat_line_struc *l, const mat_point_struc &c, int r, int mode, mat_dist_struc *out) {
        mat_circle_struc disc = {c, r};
        *out = *mat_dist;
        int st = mat__dist_line_circle(l, &disc, mode, out);
        if (st != E_OK && mode == DIST_MODE_NON_INT)
            st = mat__dist_line_circle(l, &disc, DIST_MODE_FULL, out);
        return st;
    };
    mat_dist_struc a, b;
    GEN_RAISE(disc_to(thick, thin->seg.ps, rt, DIST_MODE_NON_INT, &a));
    mat_dist_struc res;
    // The thin line's start disc touches the thick line, so the result is an intersection.
    if (a.dist == 0) {
        res = a;
        res.intersect = 1;
        res.inclusion = MAT_DIST_INC_NONE;
    } else if (a.inclusion == MAT_DIST_INC_2_IN_1) {
        GEN_RAISE(disc_to(thick, thin->seg.pe, rt, DIST_MODE_NON_INT, &b));
        if (b.inclusion == MAT_DIST_INC_2_IN_1 || b.dist == 0) {
            res = b.dist > a.dist ? b : a;
            if (res.dist == 0) {
                res.intersect = 1;
                res.inclusion = MAT_DIST_INC_NONE;
            } else {
                res.inclusion = MAT_DIST_INC_2_IN_1;
            }
        } else {
            // The start disc is inside and the end disc is not, so the thin line must cross the
            // thick one's edge. This is asserted and reported as distance 0.
            GEN_RAISE(disc_to(thick, thin->seg.pe, rt, DIST_MODE_FULL, &b));
            int int1 = b.intersect || b.dist == 0;
            GEN_ASSERT(int1, MAT_DIST_STATUS_ARG);
            res = b;
            res.dist = 0;
            res.intersect = 1;
            res.inclusion = MAT_DIST_INC_NONE;
        }
    } else {
        // Neither start disc is inside. The smaller of the two end-disc distances is taken, then
        // each thick end's disc is measured against the thin line, with points and inclusion
        // swapped back to the (thick, thin) order.
        GEN_RAISE(disc_to(thick, thin->seg.pe, rt, DIST_MODE_NON_INT, &b));
        res = b.dist < a.dist ? b : a;
        /* the thick line's ends against the thin line, mapped to (thick, thin) */
        for (const mat_point_struc *e : {&thick->seg.ps, &thick->seg.pe}) {
            mat_dist_struc c;
            GEN_RAISE(disc_to(thin, *e, rk, DIST_MODE_NON_INT, &c));
            if (c.dist < res.dist) {
                res = c;
                std::swap(res.p1, res.p2);
                res.inclusion = -res.inclusion;
            }
        }
        int *inclusion = &res.inclusion, *dist = &res.dist;
        GEN_ASSERT(*inclusion == MAT_DIST_INC_NONE || *dist == 0, MAT_DIST_STATUS_ARG);
        if (res.dist == 0) {
            res.intersect = 1;
            res.inclusion = MAT_DIST_INC_NONE;
        }
    }
    /* res holds p1 on the thick line, p2 on the thin one */
    *mat_dist = res;
    // When line1 is the thin one, the points are swapped so p1 lies on line1, and
    // thin-inside-thick is renamed 1-in-2. Other inclusion values are left as they are.
    if (thin1) {
        std::swap(mat_dist->p1, mat_dist->p2);
        if (mat_dist->inclusion == MAT_DIST_INC_2_IN_1)
            mat_dist->inclusion = MAT_DIST_INC_1_IN_2;
    }
    return E_OK;
}

/* mat__dist_line_curve
 *     Distance between a line and a curve; inclusion -1 when the curve runs
 *     inside the line. Fills *mat_dist; returns 0 or a status. */
int mat__dist_line_curve(const mat_line_struc *line, const mat_curve_struc *curve, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(curve) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    mat_dist_state_struc *s = mat__dist_state();
    // A polygon is matched against the curve's outline in slot 1, passed as non-enclosing, then
    // flipped so the line's point is p1. The crossing test below is not run on this path.
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        if (w.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_rect_curve(&w.s.s.rect, curve, mat_dist));
            return E_OK;
        }
        int status = mat__trans_curve_outline(curve, &s->outline[1]);
        if (status == E_OK)
            status = mat__dist_outline_cont(&s->outline[1], 0, w.s.s.cont, DIST_MODE_FULL, 0, mat_dist);
        sq_free(&w);
        GEN_RAISE(status);
        flip(mat_dist);
        return E_OK;
    }
    GEN_RAISE(mat__int_line_curve(line, curve, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    int r = MAT_W_R(line->w);
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_seg_curve(&line->seg, curve, DIST_MODE_FULL, &t));
    // The curve stays outside the band. Its nearest point is measured against the disc of radius r
    // about the nearest segment point.
    if (t.dist > r) {
        mat_circle_struc disc = {t.p1, r};
        int in = 0;
        mat_dist->p2 = t.p2;
        GEN_RAISE(mat__dist_point_circle(&t.p2, &disc, &mat_dist->p1, &mat_dist->dist, &in));
        if (mat_dist->dist == 0)
            mat_dist->intersect = 1;
    } else if (t.dist == r) {
        set_touch(mat_dist, t.p2);
    } else {
        GEN_RAISE(mat__trans_line_outline(line, &s->outline[0]));
        GEN_RAISE(mat__trans_curve_outline(curve, &s->outline[1]));
        GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &t));
        mat_dist->p1 = t.p1;
        mat_dist->p2 = t.p2;
        mat_dist->dist = -ABS(t.dist);
        if (mat_dist->dist < 0)
            mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
        else
            mat_dist->intersect = 1;
    }
    return E_OK;
}

/* mat__dist_line_arc
 *     Distance between a line and an arc; inclusion 1 when the line lies inside
 *     the arc's band, -1 when the arc lies inside the line.
 * Fills *mat_dist; returns 0 or a status. */
int mat__dist_line_arc(const mat_line_struc *line, const mat_arc_struc *arc, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(arc) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    clear_flags(mat_dist);
    mat_dist_state_struc *s = mat__dist_state();
    // mat__dist_arc_ring_cont fills the shared ring contour from the arc's outline and sets
    // is_ring when the arc is to be treated as that contour.
    int is_ring = 0;
    if (square_cap(line)) {
        wshape w;
        GEN_RAISE(sq_shape(line, &w));
        if (w.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_rect_arc(&w.s.s.rect, arc, mat_dist));
            return E_OK;
        }
        int status = mat__trans_arc_outline(arc, &s->outline[0]);
        if (status == E_OK)
            status = mat__dist_arc_ring_cont(&s->outline[0], arc, s->ring, &is_ring);
        if (status == E_OK && is_ring) {
            // The polygon is passed first here, so no flip is needed. The other path passes the
            // arc outline first and flips.
            status = mat__dist_cont_cont(w.s.s.cont, s->ring, mat_dist, DIST_MODE_FULL, 0);
        } else if (status == E_OK) {
            status = mat__dist_outline_cont(&s->outline[0], 1, w.s.s.cont, DIST_MODE_FULL, 0, mat_dist);
            flip(mat_dist);
        }
        sq_free(&w);
        GEN_RAISE(status);
        return E_OK;
    }
    GEN_RAISE(mat__int_line_arc(line, arc, &shared_ip(), 0));
    if (shared_ip().num > 0) {
        set_crossing(mat_dist);
        return E_OK;
    }
    // The line's outline goes into slot 1 and the arc's into slot 0; both the ring test and the
    // outline distance below read them.
    GEN_RAISE(mat__trans_line_outline(line, &s->outline[1]));
    GEN_RAISE(mat__trans_arc_outline(arc, &s->outline[0]));
    GEN_RAISE(mat__dist_arc_ring_cont(&s->outline[0], arc, s->ring, &is_ring));
    if (is_ring) {
        GEN_RAISE(mat__dist_outline_cont(&s->outline[1], 1, s->ring, DIST_MODE_FULL, 0, mat_dist));
        if (mat_dist->dist == 0)
            mat_dist->intersect = 1;
        return E_OK;
    }
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_outline_outline(&s->outline[0], &s->outline[1], &t));
    // t.p1 comes from the arc's outline and t.p2 from the line's, so they are swapped to keep the
    // line first.
    mat_dist->p1 = t.p2;
    mat_dist->p2 = t.p1;
    mat_dist->dist = t.dist;
    if (t.intersect || t.dist == 0) {
        set_touch(mat_dist, t.p1);
        return E_OK;
    }
    int lr = MAT_W_R(line->w), ar = MAT_W_R(arc->w);
    // For a line narrower than twice the arc's radius and a gap below that width, the line's
    // outline point is tested against the arc; a negative distance means the line runs inside the
    // arc's band. Example: lr 2, ar 5, gap 4 runs the test.
    if (lr < 2 * ar && t.dist < 2 * ar) {
        mat_point_struc pa;
        int d = 0, in = 0;
        GEN_RAISE(mat__dist_point_arc(&t.p2, arc, &pa, &d, &in));
        if (d < 0) {
            GEN_ASSERT(in == MAT_DIST_INC_1_IN_2, MAT_DIST_STATUS_ARG);
            mat_dist->p1 = t.p2;
            mat_dist->p2 = pa;
            mat_dist->dist = d;
            mat_dist->inclusion = MAT_DIST_INC_1_IN_2;
            return E_OK;
        }
        if (d == 0) {
            set_touch(mat_dist, pa);
            return E_OK;
        }
    }
    // For an arc narrower than the line (raw width words compared) and a gap below the line's
    // radius, the arc's outline point is tested against the line. A negative distance means the
    // arc lies inside the line, and zero means touching.
    if (arc->w < line->w && t.dist < lr) {
        mat_dist_struc pl = *mat_dist;
        GEN_RAISE(mat__dist_point_line(&t.p1, line, DIST_MODE_FULL, &pl));
        if (pl.dist < 0) {
            mat_dist->p1 = pl.p2;
            mat_dist->p2 = t.p1;
            mat_dist->dist = pl.dist;
            mat_dist->inclusion = MAT_DIST_INC_2_IN_1;
        } else if (pl.dist == 0) {
            set_touch(mat_dist, pl.p2);
        }
    }
    return E_OK;
}

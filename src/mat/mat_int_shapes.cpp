/* mat_int_shapes.cpp
 *     Crossings of shapes with width (lines, arcs), squares, rectangles and circles
 *     through their outlines, exact rectangle pairs, the lines through segments and
 *     the dispatcher that picks the pair operation for any two shapes. A widened box
 *     test rejects distant pairs before any outline is built. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/* ---- Widened boxes ---- */

struct wbox {
    // Bounds are kept in 64 bits so that a 32-bit coordinate plus or minus a margin cannot
    // overflow.
    int64_t x_min, y_min, x_max, y_max;
};

static int32_t round_half(double v)
{
    return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

// A square of half-side d about pc. With d 5 about (10,0), it spans x 5..15 and y -5..5.
static wbox box_around(mat_point_struc pc, int64_t d)
{
    return {(int64_t)pc.x - d, (int64_t)pc.y - d, (int64_t)pc.x + d, (int64_t)pc.y + d};
}

// The segment's own box, grown by e on every side; e 0 gives the plain box.
static wbox seg_wbox(const mat_seg_struc *s, int64_t e)
{
    return {(int64_t)std::min(s->ps.x, s->pe.x) - e, (int64_t)std::min(s->ps.y, s->pe.y) - e,
            (int64_t)std::max(s->ps.x, s->pe.x) + e, (int64_t)std::max(s->ps.y, s->pe.y) + e};
}

// The margin is the radius MAT_W_R gives for width w. For a square cap it is times 1.42, since the
// cap's corners reach about the square root of two times the radius from the end point. A radius
// of 100 gives 142 after truncation.
static int64_t line_extent(int32_t w)
{
    int64_t r = MAT_W_R(w);
    return MAT_W_CAP(w) == MAT_CAP_SQUARE ? (int64_t)(r * 1.42) : r;
}

static wbox line_wbox(const mat_line_struc *l)
{
    return seg_wbox(&l->seg, line_extent(l->w));
}

// The half-side is the smaller taxicab distance (|dx| + |dy|) from the centre to either end, plus
// 2. For pc (0,0), ps (3,4) and pe (0,5), the distances are 7 and 5, so the box reaches 7 from pc.
static wbox curve_wbox(const mat_curve_struc *c)
{
    int64_t ms = std::llabs((int64_t)c->ps.x - c->pc.x) + std::llabs((int64_t)c->ps.y - c->pc.y);
    int64_t me = std::llabs((int64_t)c->pe.x - c->pc.x) + std::llabs((int64_t)c->pe.y - c->pc.y);
    return box_around(c->pc, std::min(ms, me) + 2);
}

// The half-side is half of w (shifted as unsigned) plus the rounded distance from ps to the
// centre. w 20 with ps 30 from pc gives 40. The box is centred on pc, so it does not depend on
// where the ends lie on the circle.
static wbox arc_wbox(const mat_arc_struc *a)
{
    int64_t half = (int64_t)((uint32_t)a->w >> 1);
    int64_t rad = round_half(std::hypot((double)a->curve.ps.x - a->curve.pc.x, (double)a->curve.ps.y - a->curve.pc.y));
    return box_around(a->curve.pc, half + rad);
}

static wbox circle_wbox(const mat_circle_struc *c)
{
    return box_around(c->pc, c->r);
}

static wbox square_wbox(const mat_square_struc *s)
{
    return box_around(s->pc, s->r);
}

// The box runs from the lower-left corner pll by w and h, with the far edges summed in 64 bits.
static wbox rect_wbox(const mat_rect_struc *r)
{
    return {r->pll.x, r->pll.y, (int64_t)r->pll.x + r->w, (int64_t)r->pll.y + r->h};
}

// The boxes must overlap on both axes; boxes that only touch still meet.
static bool wbox_meet(const wbox &a, const wbox &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

// The pair operations below call this before their box tests, so a rejected pair leaves an empty
// set when append is 0. tangent is cleared even when appending.
static void start_set(mat_ip_struc *ip, int append)
{
    if (!append)
        ip->num = 0;
    ip->tangent = 0;
}

/* ---- Outlines against outlines ---- */

/* The outline of one shape, built by the routine of its type. */
static int build_outline(int type, const void *data, mat_outline_struc *outline)
{
    // data must point at the structure of the named type. An unknown type fails with the pair
    // status before outline is written.
    switch (type) {
    case MAT_SHAPE_SEG: GEN_RAISE(mat__trans_seg_outline((const mat_seg_struc *)data, outline)); break;
    case MAT_SHAPE_CURVE: GEN_RAISE(mat__trans_curve_outline((const mat_curve_struc *)data, outline)); break;
    case MAT_SHAPE_LINE: GEN_RAISE(mat__trans_line_outline((const mat_line_struc *)data, outline)); break;
    case MAT_SHAPE_CIRCLE: GEN_RAISE(mat__trans_circle_outline((const mat_circle_struc *)data, outline)); break;
    case MAT_SHAPE_SQUARE: GEN_RAISE(mat__trans_square_outline((const mat_square_struc *)data, outline)); break;
    case MAT_SHAPE_RECT: GEN_RAISE(mat__trans_rect_outline((const mat_rect_struc *)data, outline)); break;
    case MAT_SHAPE_ARC: GEN_RAISE(mat__trans_arc_outline((const mat_arc_struc *)data, outline)); break;
    default: MAT_FAIL("FALSE", MAT_INT_STATUS_PAIR);
    }
    return E_OK;
}

/* Steps 3 to 5 of every outline-based pair: box test, both outlines into the
 * operation's own records, then all member pairs. */
static int outline_pair(const wbox &b1, const wbox &b2, int type1, const void *d1, int type2, const void *d2,
                        mat_outline_struc *o1, mat_outline_struc *o2, mat_ip_struc *ip)
{
    // The box test comes first, so distant pairs never build outlines. o1 and o2 belong to the
    // calling operation and are overwritten on each call. Crossing starts only once both outlines
    // are built.
    if (!wbox_meet(b1, b2))
        return E_OK;
    GEN_RAISE(build_outline(type1, d1, o1));
    GEN_RAISE(build_outline(type2, d2, o2));
    GEN_RAISE(mat__int_outline_outline(o1, o2, ip));
    return E_OK;
}

/* mat__int_outline_outline
 *     Crosses every member of one outline with every member of the other and
 *     removes repeated points from the set.
 * Returns 0, 16001 for a missing outline, 16002 for a member of no known type. */
int mat__int_outline_outline(const mat_outline_struc *outline1, const mat_outline_struc *outline2, mat_ip_struc *ip)
{
    // ip is neither emptied nor restarted here; points are appended after whatever it already
    // holds. Members may be segments, curves or circles. Any other member pair fails with the pair
    // status, and the points added so far stay in the set.
    GEN_ASSERT(outline1 != NULL && outline2 != NULL, MAT_INT_STATUS_ARG);
    for (int i = 0; i < outline1->num; i++) {
        const mat_shape_struc *a = &outline1->s[i];
        for (int j = 0; j < outline2->num; j++) {
            const mat_shape_struc *b = &outline2->s[j];
            int ta = a->type, tb = b->type;
            // Mixed pairs go to the routine in its fixed order, segment before curve or circle and
            // circle before curve, whichever outline the member came from.
            if (ta == MAT_SHAPE_SEG && tb == MAT_SHAPE_SEG) {
                GEN_RAISE(mat__int_seg_seg(&a->s.seg, &b->s.seg, ip, 1));
            } else if (ta == MAT_SHAPE_SEG && tb == MAT_SHAPE_CURVE) {
                GEN_RAISE(mat__int_seg_curve(&a->s.seg, &b->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_CURVE && tb == MAT_SHAPE_SEG) {
                GEN_RAISE(mat__int_seg_curve(&b->s.seg, &a->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_SEG && tb == MAT_SHAPE_CIRCLE) {
                GEN_RAISE(mat__int_seg_circle(&a->s.seg, &b->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CIRCLE && tb == MAT_SHAPE_SEG) {
                GEN_RAISE(mat__int_seg_circle(&b->s.seg, &a->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CURVE && tb == MAT_SHAPE_CURVE) {
                GEN_RAISE(mat__int_curve_curve(&b->s.curve, &a->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_CIRCLE && tb == MAT_SHAPE_CIRCLE) {
                GEN_RAISE(mat__int_circle_circle(&a->s.circle, &b->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CURVE && tb == MAT_SHAPE_CIRCLE) {
                GEN_RAISE(mat__int_circle_curve(&b->s.circle, &a->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_CIRCLE && tb == MAT_SHAPE_CURVE) {
                GEN_RAISE(mat__int_circle_curve(&a->s.circle, &b->s.curve, ip, 1));
            } else {
                MAT_FAIL("FALSE", MAT_INT_STATUS_PAIR);
            }
        }
    }
    // Repeats are removed across the whole set, including points it held before the call.
    GEN_RAISE(mat__int_remove_dup(ip));
    return E_OK;
}

/* mat__int_doutline_doutline
 *     The same over two double outlines; repeated points stay.
 * Returns 0, 16001 or 16002 as mat__int_outline_outline. */
int mat__int_doutline_doutline(const mat_doutline_struc *outline1, const mat_doutline_struc *outline2,
                               mat_ip_struc *ip)
{
    // Segment members go through mat__int_dseg_dseg, so their ends are rounded to integers first.
    // In the curve and circle pairs the curve is passed first, and no repeat removal follows the
    // loops.
    GEN_ASSERT(outline1 != NULL && outline2 != NULL, MAT_INT_STATUS_ARG);
    for (int i = 0; i < outline1->num; i++) {
        const mat_dshape_struc *a = &outline1->s[i];
        for (int j = 0; j < outline2->num; j++) {
            const mat_dshape_struc *b = &outline2->s[j];
            int ta = a->type, tb = b->type;
            if (ta == MAT_SHAPE_SEG && tb == MAT_SHAPE_SEG) {
                GEN_RAISE(mat__int_dseg_dseg(&a->s.seg, &b->s.seg, ip, 1));
            } else if (ta == MAT_SHAPE_SEG && tb == MAT_SHAPE_CURVE) {
                GEN_RAISE(mat__int_dseg_dcurve(&a->s.seg, &b->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_CURVE && tb == MAT_SHAPE_SEG) {
                GEN_RAISE(mat__int_dseg_dcurve(&b->s.seg, &a->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_SEG && tb == MAT_SHAPE_CIRCLE) {
                GEN_RAISE(mat__int_dseg_circle(&a->s.seg, &b->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CIRCLE && tb == MAT_SHAPE_SEG) {
                GEN_RAISE(mat__int_dseg_circle(&b->s.seg, &a->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CURVE && tb == MAT_SHAPE_CURVE) {
                GEN_RAISE(mat__int_dcurve_dcurve(&b->s.curve, &a->s.curve, ip, 1));
            } else if (ta == MAT_SHAPE_CIRCLE && tb == MAT_SHAPE_CIRCLE) {
                GEN_RAISE(mat__int_dcircle_dcircle(&a->s.circle, &b->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CURVE && tb == MAT_SHAPE_CIRCLE) {
                GEN_RAISE(mat__int_dcurve_dcircle(&a->s.curve, &b->s.circle, ip, 1));
            } else if (ta == MAT_SHAPE_CIRCLE && tb == MAT_SHAPE_CURVE) {
                GEN_RAISE(mat__int_dcurve_dcircle(&b->s.curve, &a->s.circle, ip, 1));
            } else {
                MAT_FAIL("FALSE", MAT_INT_STATUS_PAIR);
            }
        }
    }
    return E_OK;
}

/* ---- Outline-based pairs ---- */

int mat__int_seg_line(const mat_seg_struc *seg, const mat_line_struc *line, mat_ip_struc *ip, int append)
{
    // Static outlines keep their storage between calls and are shared by every call of this
    // function, so it must not run twice at once. The same holds for each pair below that keeps
    // static outlines.
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(seg) && L_PTR(line) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // The segment's box has no margin; the line's box is widened by line_extent of its width.
    GEN_RAISE(outline_pair(seg_wbox(seg, 0), line_wbox(line), MAT_SHAPE_SEG, seg, MAT_SHAPE_LINE, line, &o1, &o2, ip));
    return E_OK;
}

int mat__int_line_line(const mat_line_struc *line1, const mat_line_struc *line2, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(line1) && L_PTR(line2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(line_wbox(line1), line_wbox(line2), MAT_SHAPE_LINE, line1, MAT_SHAPE_LINE, line2, &o1,
                           &o2, ip));
    return E_OK;
}

int mat__int_line_circle(const mat_line_struc *line, const mat_circle_struc *circle, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(line) && L_PTR(circle) && L_PTR(ip), MAT_INT_STATUS_ARG);
    // A negative radius fails with the size status before the set is touched.
    GEN_ASSERT(circle->r >= 0, MAT_INT_STATUS_SIZE);
    start_set(ip, append);
    GEN_RAISE(outline_pair(line_wbox(line), circle_wbox(circle), MAT_SHAPE_LINE, line, MAT_SHAPE_CIRCLE, circle,
                           &o1, &o2, ip));
    return E_OK;
}

int mat__int_line_square(const mat_line_struc *line, const mat_square_struc *square, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(line) && L_PTR(square) && L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_INT_STATUS_SIZE);
    start_set(ip, append);
    GEN_RAISE(outline_pair(line_wbox(line), square_wbox(square), MAT_SHAPE_LINE, line, MAT_SHAPE_SQUARE, square,
                           &o1, &o2, ip));
    return E_OK;
}

int mat__int_line_rect(const mat_line_struc *line, const mat_rect_struc *rect, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(line) && L_PTR(rect) && L_PTR(ip), MAT_INT_STATUS_ARG);
    // Both sides must be non-negative; a zero side is accepted.
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_INT_STATUS_SIZE);
    start_set(ip, append);
    GEN_RAISE(
        outline_pair(line_wbox(line), rect_wbox(rect), MAT_SHAPE_LINE, line, MAT_SHAPE_RECT, rect, &o1, &o2, ip));
    return E_OK;
}

int mat__int_line_curve(const mat_line_struc *line, const mat_curve_struc *curve, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(line) && L_PTR(curve) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(line_wbox(line), curve_wbox(curve), MAT_SHAPE_LINE, line, MAT_SHAPE_CURVE, curve, &o1,
                           &o2, ip));
    return E_OK;
}

int mat__int_line_arc(const mat_line_struc *line, const mat_arc_struc *arc, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(line) && L_PTR(arc) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // The arc's box is the whole circle of its radius widened by half its width, so it can meet
    // the line's box even where the arc itself lies far away.
    GEN_RAISE(
        outline_pair(line_wbox(line), arc_wbox(arc), MAT_SHAPE_LINE, line, MAT_SHAPE_ARC, arc, &o1, &o2, ip));
    return E_OK;
}

int mat__int_seg_arc(const mat_seg_struc *seg, const mat_arc_struc *arc, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(seg) && L_PTR(arc) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(seg_wbox(seg, 0), arc_wbox(arc), MAT_SHAPE_SEG, seg, MAT_SHAPE_ARC, arc, &o1, &o2, ip));
    return E_OK;
}

int mat__int_seg_rect(const mat_seg_struc *seg, const mat_rect_struc *rect, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(seg) && L_PTR(rect) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // mat__int_line_of_seg_rect also reaches this operation after lengthening its segment.
    GEN_RAISE(outline_pair(seg_wbox(seg, 0), rect_wbox(rect), MAT_SHAPE_SEG, seg, MAT_SHAPE_RECT, rect, &o1, &o2, ip));
    return E_OK;
}

int mat__int_seg_square(const mat_seg_struc *seg, const mat_square_struc *square, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(seg) && L_PTR(square) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(seg_wbox(seg, 0), square_wbox(square), MAT_SHAPE_SEG, seg, MAT_SHAPE_SQUARE, square, &o1,
                           &o2, ip));
    return E_OK;
}

/* The pairs below name no set in their first check; a missing set is refused on
 * its own rather than written through. */
int mat__int_square_circle(const mat_square_struc *square, const mat_circle_struc *circle, mat_ip_struc *ip,
                           int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(square) && L_PTR(circle), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    // A negative size fails here with the argument status, whereas the line pairs use the size
    // status.
    GEN_ASSERT(square->r >= 0 && circle->r >= 0, MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(square_wbox(square), circle_wbox(circle), MAT_SHAPE_SQUARE, square, MAT_SHAPE_CIRCLE,
                           circle, &o1, &o2, ip));
    return E_OK;
}

int mat__int_rect_circle(const mat_rect_struc *rect, const mat_circle_struc *circle, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(rect) && L_PTR(circle), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    // All three sizes are checked before the set is started, so a bad size leaves ip as it was.
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0 && circle->r >= 0, MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(rect_wbox(rect), circle_wbox(circle), MAT_SHAPE_RECT, rect, MAT_SHAPE_CIRCLE, circle, &o1,
                           &o2, ip));
    return E_OK;
}

int mat__int_square_arc(const mat_square_struc *square, const mat_arc_struc *arc, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(square) && L_PTR(arc), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(square_wbox(square), arc_wbox(arc), MAT_SHAPE_SQUARE, square, MAT_SHAPE_ARC, arc, &o1, &o2,
                           ip));
    return E_OK;
}

int mat__int_rect_arc(const mat_rect_struc *rect, const mat_arc_struc *arc, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(rect) && L_PTR(arc), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(rect->w >= 0 && rect->h >= 0, MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // The rectangle's outline fills o1 and the arc's fills o2.
    GEN_RAISE(outline_pair(rect_wbox(rect), arc_wbox(arc), MAT_SHAPE_RECT, rect, MAT_SHAPE_ARC, arc, &o1, &o2, ip));
    return E_OK;
}

int mat__int_arc_curve(const mat_arc_struc *arc, const mat_curve_struc *curve, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(arc) && L_PTR(curve), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(
        outline_pair(arc_wbox(arc), curve_wbox(curve), MAT_SHAPE_ARC, arc, MAT_SHAPE_CURVE, curve, &o1, &o2, ip));
    return E_OK;
}

int mat__int_rect_curve(const mat_rect_struc *rect, const mat_curve_struc *curve, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(rect) && L_PTR(curve) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // The rectangle's sides are not checked here, unlike mat__int_rect_circle.
    GEN_RAISE(outline_pair(rect_wbox(rect), curve_wbox(curve), MAT_SHAPE_RECT, rect, MAT_SHAPE_CURVE, curve, &o1,
                           &o2, ip));
    return E_OK;
}

int mat__int_square_curve(const mat_square_struc *square, const mat_curve_struc *curve, mat_ip_struc *ip,
                          int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(square) && L_PTR(curve) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    GEN_RAISE(outline_pair(square_wbox(square), curve_wbox(curve), MAT_SHAPE_SQUARE, square, MAT_SHAPE_CURVE, curve,
                           &o1, &o2, ip));
    return E_OK;
}

int mat__int_circle_rect(const mat_circle_struc *circle, const mat_rect_struc *rect, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(circle) && L_PTR(rect) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // Unlike mat__int_rect_circle, the circle's outline is built first and no size is checked.
    GEN_RAISE(outline_pair(circle_wbox(circle), rect_wbox(rect), MAT_SHAPE_CIRCLE, circle, MAT_SHAPE_RECT, rect, &o1,
                           &o2, ip));
    return E_OK;
}

int mat__int_circle_arc(const mat_circle_struc *circle, const mat_arc_struc *arc, mat_ip_struc *ip, int append)
{
    static mat_outline_struc o1, o2;
    GEN_ASSERT(L_PTR(circle) && L_PTR(arc) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    // The arc is passed first, so its outline fills o1 and gives the first member of each crossed
    // pair.
    GEN_RAISE(
        outline_pair(arc_wbox(arc), circle_wbox(circle), MAT_SHAPE_ARC, arc, MAT_SHAPE_CIRCLE, circle, &o1, &o2, ip));
    return E_OK;
}

/* ---- Rectangles and squares, exactly ---- */

/* mat__int_rect_rect
 *     The crossings of the sides of two axis-parallel rectangles, in integers:
 *     the corners of their common box that are not a corner of one lying inside
 *     the other. Repeats are kept.
 * Returns 0, or 16001 for a bad pointer or a negative side. */
int mat__int_rect_rect(const mat_rect_struc *rect1, const mat_rect_struc *rect2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(rect1) && L_PTR(rect2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(rect1->w >= 0 && rect1->h >= 0 && rect2->w >= 0 && rect2->h >= 0, MAT_INT_STATUS_ARG);
    start_set(ip, append);
    int64_t ax0 = rect1->pll.x, ax1 = ax0 + rect1->w, ay0 = rect1->pll.y, ay1 = ay0 + rect1->h;
    int64_t bx0 = rect2->pll.x, bx1 = bx0 + rect2->w, by0 = rect2->pll.y, by1 = by0 + rect2->h;
    // Boxes that only touch still go on, so rectangles sharing an edge or a corner get points.
    if (ax1 < bx0 || bx1 < ax0 || ay1 < by0 || by1 < ay0)
        return E_OK;
    // low and high give one bound of the common box and tag where it came from: 1 for rect1, 2 for
    // rect2, 3 when both share it.
    auto low = [](int64_t a, int64_t b, int *tag) {
        *tag = a == b ? 3 : (a > b ? 1 : 2);
        return std::max(a, b);
    };
    auto high = [](int64_t a, int64_t b, int *tag) {
        *tag = a == b ? 3 : (a < b ? 1 : 2);
        return std::min(a, b);
    };
    int tlx, thx, tly, thy;
    int64_t lx = low(ax0, bx0, &tlx), hx = high(ax1, bx1, &thx);
    int64_t ly = low(ay0, by0, &tly), hy = high(ay1, by1, &thy);
    const struct {
        int64_t x, y;
        int tx, ty;
    } corner[4] = {{lx, ly, tlx, tly}, {lx, hy, tlx, thy}, {hx, ly, thx, tly}, {hx, hy, thx, thy}};
    // A corner whose two bounds come from the same rectangle (tags 1,1 or 2,2) is a corner of that
    // rectangle lying inside the other, so it is skipped. For rect1 at (0,0) 10 by 10 and rect2 at
    // (5,5) 10 by 10, the bounds are lx 5 (2), hx 10 (1), ly 5 (2) and hy 10 (1). So (5,10) and
    // (10,5) are added. A rect2 wholly inside rect1 tags every bound 2 and adds nothing.
    for (const auto &c : corner) {
        if (c.tx == c.ty && c.tx != 3)
            continue;
        GEN_RAISE(mat__int_add_point(ip, (int32_t)c.x, (int32_t)c.y, (double)c.x, (double)c.y));
    }
    return E_OK;
}

static mat_rect_struc square_rect(const mat_square_struc *s)
{
    // The lower-left corner is pc minus r and each side is 2r. pc (10,10) with r 3 gives (7,7), 6
    // by 6.
    return {{s->pc.x - s->r, s->pc.y - s->r}, 2 * s->r, 2 * s->r};
}

int mat__int_square_square(const mat_square_struc *square1, const mat_square_struc *square2, mat_ip_struc *ip,
                           int append)
{
    GEN_ASSERT(L_PTR(square1) && L_PTR(square2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(square1->r >= 0 && square2->r >= 0, MAT_INT_STATUS_SIZE);
    start_set(ip, append);
    if (!wbox_meet(square_wbox(square1), square_wbox(square2)))
        return E_OK;
    mat_rect_struc r1 = square_rect(square1), r2 = square_rect(square2);
    // append is 1 because the set was already started here.
    GEN_RAISE(mat__int_rect_rect(&r1, &r2, ip, 1));
    return E_OK;
}

int mat__int_square_rect(const mat_square_struc *square, const mat_rect_struc *rect, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(square) && L_PTR(rect), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(square->r >= 0, MAT_INT_STATUS_SIZE);
    start_set(ip, append);
    // No box test here; mat__int_rect_rect rejects boxes that are apart by itself.
    mat_rect_struc r1 = square_rect(square);
    GEN_RAISE(mat__int_rect_rect(&r1, rect, ip, 1));
    return E_OK;
}

/* ---- Two arcs, in doubles ---- */

static void move_arc(mat_arc_struc *a, int32_t dx, int32_t dy)
{
    // All three points of the arc's curve move; the width is left as it is.
    a->curve.ps.x += dx;
    a->curve.ps.y += dy;
    a->curve.pe.x += dx;
    a->curve.pe.y += dy;
    a->curve.pc.x += dx;
    a->curve.pc.y += dy;
}

/* mat__int_arc_arc
 *     Crossings of the outlines of two arcs, computed in doubles about the middle
 *     of their centres. Repeats are kept.
 * Returns 0, 16001 for a bad pointer, or a status of the outline or pair code. */
int mat__int_arc_arc(const mat_arc_struc *arc1, const mat_arc_struc *arc2, mat_ip_struc *ip, int append)
{
    static mat_doutline_struc d1, d2;
    GEN_ASSERT(L_PTR(arc1) && L_PTR(arc2) && L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    if (!wbox_meet(arc_wbox(arc1), arc_wbox(arc2)))
        return E_OK;
    // first marks where this call's points begin, so only those are moved back. Points appended
    // before the call keep their values.
    int first = append ? ip->num : 0;
    // D and J are the midpoint of the two centres, summed in 64 bits and halved toward zero.
    // Centre x values of 1000 and 1003 give D 1001, which puts the centres at -1 and 2.
    int32_t D = (int32_t)(((int64_t)arc1->curve.pc.x + arc2->curve.pc.x) / 2);
    int32_t J = (int32_t)(((int64_t)arc1->curve.pc.y + arc2->curve.pc.y) / 2);
    // Copies are moved, so the callers' arcs are not changed.
    mat_arc_struc a1 = *arc1, a2 = *arc2;
    move_arc(&a1, -D, -J);
    move_arc(&a2, -D, -J);
    GEN_RAISE(mat__trans_arc_doutline(&a1, &d1));
    GEN_RAISE(mat__trans_arc_doutline(&a2, &d2));
    GEN_RAISE(mat__int_doutline_doutline(&d1, &d2, ip));
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    // Undoes the shift on both the integer and the double copy of each new point.
    for (int i = first; i < ip->num; i++) {
        ip->pt[i].x += D;
        ip->pt[i].y += J;
        ip->dpt[i].x += D;
        ip->dpt[i].y += J;
    }
    return E_OK;
}

/* ---- Lines through segments ---- */

/* Steps k >= 0 by which both ends of a segment move apart along its own direction
 * (d per step, d not 0) until [lo, hi] lies between them on that axis. */
static int64_t span_steps(int64_t s, int64_t e, int64_t d, int64_t lo, int64_t hi)
{
    // Rounds a/b up for b > 0. A non-negative a is raised by b - 1 before dividing, and a negative
    // a is truncated toward zero, which is its ceiling. 7 by 2 gives 4, and -7 by 2 gives -3.
    auto ceil_div = [](int64_t a, int64_t b) { /* b > 0 */
        return a >= 0 ? (a + b - 1) / b : -((-a) / b);
    };
    int64_t k1, k2;
    // With d > 0, the end e grows by k*d until it reaches hi and the start s falls by k*d until it
    // reaches lo; with d < 0 the roles swap. For s 0, e 10, d 10, lo -25 and hi 35, k1 and k2 are
    // both ceil(25/10) = 3, and the ends become -30 and 40.
    if (d > 0) {
        k1 = ceil_div(hi - e, d);
        k2 = ceil_div(s - lo, d);
    } else {
        k1 = ceil_div(e - lo, -d);
        k2 = ceil_div(hi - s, -d);
    }
    // k never goes below 0, so a segment that already spans the range is left as is.
    return std::max<int64_t>({0, k1, k2});
}

/* Lengthens seg along y (steep or vertical) or x until it spans [lo, hi] of that
 * axis. The ends are worked out in 64 bits: an end that would leave the
 * coordinate range is refused (16003) with the segment unchanged. */
static int lengthen_seg(mat_seg_struc *seg, int64_t xlo, int64_t xhi, int64_t ylo, int64_t yhi)
{
    int64_t dx = (int64_t)seg->pe.x - seg->ps.x, dy = (int64_t)seg->pe.y - seg->ps.y;
    // The segment is steep when dx is about zero or the slope is at least 1 in size. Steps then
    // run along y, else along x, so the step is the larger change and is never zero for a segment
    // of non-zero length.
    bool steep = std::fabs((double)dx) < 1e-6 || (double)dy / (double)dx >= 1 || (double)dy / (double)dx <= -1;
    int64_t k = steep ? span_steps(seg->ps.y, seg->pe.y, dy, ylo, yhi) : span_steps(seg->ps.x, seg->pe.x, dx, xlo, xhi);
    // Each end moves k whole steps of (dx, dy), so the segment stays on its line. (0,0)-(10,5)
    // with k 2 becomes (-20,-10)-(30,15).
    int64_t xs = seg->ps.x - k * dx, ys = seg->ps.y - k * dy, xe = seg->pe.x + k * dx, ye = seg->pe.y + k * dy;
    GEN_ASSERT(std::llabs(xs) < MAXINT && std::llabs(ys) < MAXINT && std::llabs(xe) < MAXINT && std::llabs(ye) < MAXINT,
               MAT_INT_STATUS_SIZE);
    seg->ps = {(int32_t)xs, (int32_t)ys};
    seg->pe = {(int32_t)xe, (int32_t)ye};
    return E_OK;
}

static bool seg_too_short(const mat_seg_struc *seg)
{
    // The length is taken from the end differences in doubles, so large differences do not
    // overflow.
    return std::hypot((double)seg->pe.x - seg->ps.x, (double)seg->pe.y - seg->ps.y) < 39;
}

/* mat__int_line_of_seg_circle
 *     Where the line through seg meets the circle; seg is lengthened in place
 *     until it spans the circle.
 * Returns 0, 16001 for a bad pointer, 16005 (seg unchanged) for a segment
 * shorter than 39 units, or a status of the segment-circle pair. */
int mat__int_line_of_seg_circle(mat_seg_struc *seg, const mat_circle_struc *circle, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(circle), MAT_INT_STATUS_ARG);
    // The length check runs first and returns its status directly, so a short seg and the set are
    // left as given.
    if (seg_too_short(seg))
        return MAT_INT_STATUS_SHORT;
    int64_t cx = circle->pc.x, cy = circle->pc.y, r = circle->r;
    // The circle's bounding box is the range to span on the chosen axis. The lengthened segment
    // stays in the caller's seg.
    GEN_RAISE(lengthen_seg(seg, cx - r, cx + r, cy - r, cy + r));
    GEN_RAISE(mat__int_seg_circle(seg, circle, ip, append));
    return E_OK;
}

/* mat__int_line_of_seg_rect
 *     The same for the sides of an axis-parallel rectangle.
 * Returns as mat__int_line_of_seg_circle. */
int mat__int_line_of_seg_rect(mat_seg_struc *seg, const mat_rect_struc *rect, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(rect), MAT_INT_STATUS_ARG);
    if (seg_too_short(seg))
        return MAT_INT_STATUS_SHORT;
    int64_t rx = rect->pll.x, ry = rect->pll.y;
    // The range runs from pll to pll plus w on x and plus h on y.
    GEN_RAISE(lengthen_seg(seg, rx, rx + rect->w, ry, ry + rect->h));
    GEN_RAISE(mat__int_seg_rect(seg, rect, ip, append));
    return E_OK;
}

/* mat__int_seg_lines
 *     The crossing of the lines through two segments; *outside1_p and *outside2_p,
 *     when given, tell whether the point lies outside each segment's box.
 * Returns 0 (no point for parallel lines), or 16001 for a bad pointer. */
int mat__int_seg_lines(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_ip_struc *ip, int append,
                       char *outside1_p, char *outside2_p)
{
    GEN_ASSERT(L_PTR(seg1) && L_PTR(seg2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    start_set(ip, append);
    double dx1 = (double)seg1->pe.x - seg1->ps.x, dx2 = (double)seg2->pe.x - seg2->ps.x;
    // A segment is vertical when its x difference is under 1e-6, which for integer ends means
    // zero. The intercept is taken at pe.
    bool v1 = std::fabs(dx1) < 1e-6, v2 = std::fabs(dx2) < 1e-6;
    double k1 = 0, b1 = 0, k2 = 0, b2 = 0;
    if (!v1) {
        k1 = ((double)seg1->pe.y - seg1->ps.y) / dx1;
        b1 = seg1->pe.y - seg1->pe.x * k1;
    }
    if (!v2) {
        k2 = ((double)seg2->pe.y - seg2->ps.y) / dx2;
        b2 = seg2->pe.y - seg2->pe.x * k2;
    }
    double x, y;
    // Two vertical lines are parallel, so no point is added.
    if (v1 && v2) {
        return E_OK;
    } else if (v1) {
        // One vertical line fixes x, and y comes from the other line.
        x = seg1->ps.x;
        y = k2 * x + b2;
    } else if (v2) {
        x = seg2->ps.x;
        y = k1 * x + b1;
    } else {
        if (std::fabs(k1 - k2) <= 1e-6)
            return E_OK;
        // For seg1 (0,0)-(10,10) (k1 1, b1 0) and seg2 (0,10)-(10,0) (k2 -1, b2 10), x is 10/2 = 5
        // and y is 5.
        x = (b2 - b1) / (k1 - k2);
        y = k1 * x + b1;
    }
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    int32_t xi = round_half(x), yi = round_half(y);
    GEN_RAISE(mat__int_add_point(ip, xi, yi, x, y));
    // Outside is judged on the rounded point against each segment's box, ends included; 1 means
    // outside, 0 inside. Each flag is written only when its pointer is given.
    auto outside = [xi, yi](const mat_seg_struc *s) {
        return (char)(xi < std::min(s->ps.x, s->pe.x) || xi > std::max(s->ps.x, s->pe.x) ||
                      yi < std::min(s->ps.y, s->pe.y) || yi > std::max(s->ps.y, s->pe.y));
    };
    if (L_PTR(outside1_p))
        *outside1_p = outside(seg1);
    if (L_PTR(outside2_p))
        *outside2_p = outside(seg2);
    return E_OK;
}

/* ---- Any two shapes ---- */

/* mat__int_shapes
 *     The crossing points of any two shapes, by the pair operation of their types.
 * Returns 0, 16001 for a bad pointer, 16002 for a pair with a point or vertex
 * polygon, or the status of the pair operation. */
int mat__int_shapes(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_ip_struc *ip, int append)
{
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2), MAT_INT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    // The set is started here and again by the pair operation with the same append, which has the
    // same effect.
    start_set(ip, append);
    const int t1 = shape1->type, t2 = shape2->type;
    /* a and b: the shapes of the two types in the order of the pair operation. */
    auto pick = [&](int first) { return t1 == first ? shape1 : shape2; };
    // pick(first) returns whichever shape has type first, and other returns the remaining one.
    // With shape1 a circle and shape2 a segment, pick(MAT_SHAPE_SEG) gives shape2 and other gives
    // shape1.
    auto other = [&](int first) { return t1 == first ? shape2 : shape1; };
    const mat_shape_struc *a, *b;
    // Switching on t1 | t2 lets one case take both orders of a pair, and a pair of one type hits
    // its single-type case since t | t is t. The compiler rejects repeated case labels, so every
    // combined value must differ.
    switch (t1 | t2) {
    case MAT_SHAPE_SEG: return mat__int_seg_seg(&shape1->s.seg, &shape2->s.seg, ip, append);
    case MAT_SHAPE_CURVE: return mat__int_curve_curve(&shape1->s.curve, &shape2->s.curve, ip, append);
    case MAT_SHAPE_CIRCLE: return mat__int_circle_circle(&shape1->s.circle, &shape2->s.circle, ip, append);
    case MAT_SHAPE_LINE: return mat__int_line_line(&shape1->s.line, &shape2->s.line, ip, append);
    case MAT_SHAPE_SQUARE: return mat__int_square_square(&shape1->s.square, &shape2->s.square, ip, append);
    case MAT_SHAPE_RECT: return mat__int_rect_rect(&shape1->s.rect, &shape2->s.rect, ip, append);
    case MAT_SHAPE_ARC: return mat__int_arc_arc(&shape1->s.arc, &shape2->s.arc, ip, append);
    // The container member is passed as it stands, without taking its address.
    case MAT_SHAPE_CONT: return mat__int_cont_cont(shape1->s.cont, shape2->s.cont, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_CURVE:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_curve(&a->s.seg, &b->s.curve, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_CIRCLE:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_circle(&a->s.seg, &b->s.circle, ip, append);
    case MAT_SHAPE_CURVE | MAT_SHAPE_CIRCLE:
        a = pick(MAT_SHAPE_CIRCLE), b = other(MAT_SHAPE_CIRCLE);
        return mat__int_circle_curve(&a->s.circle, &b->s.curve, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_LINE:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_line(&a->s.seg, &b->s.line, ip, append);
    case MAT_SHAPE_CURVE | MAT_SHAPE_LINE:
        a = pick(MAT_SHAPE_LINE), b = other(MAT_SHAPE_LINE);
        return mat__int_line_curve(&a->s.line, &b->s.curve, ip, append);
    case MAT_SHAPE_CIRCLE | MAT_SHAPE_LINE:
        a = pick(MAT_SHAPE_LINE), b = other(MAT_SHAPE_LINE);
        return mat__int_line_circle(&a->s.line, &b->s.circle, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_SQUARE:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_square(&a->s.seg, &b->s.square, ip, append);
    case MAT_SHAPE_CURVE | MAT_SHAPE_SQUARE:
        a = pick(MAT_SHAPE_SQUARE), b = other(MAT_SHAPE_SQUARE);
        return mat__int_square_curve(&a->s.square, &b->s.curve, ip, append);
    case MAT_SHAPE_LINE | MAT_SHAPE_SQUARE:
        a = pick(MAT_SHAPE_LINE), b = other(MAT_SHAPE_LINE);
        return mat__int_line_square(&a->s.line, &b->s.square, ip, append);
    case MAT_SHAPE_CIRCLE | MAT_SHAPE_SQUARE:
        a = pick(MAT_SHAPE_SQUARE), b = other(MAT_SHAPE_SQUARE);
        return mat__int_square_circle(&a->s.square, &b->s.circle, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_RECT:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_rect(&a->s.seg, &b->s.rect, ip, append);
    case MAT_SHAPE_CURVE | MAT_SHAPE_RECT:
        a = pick(MAT_SHAPE_RECT), b = other(MAT_SHAPE_RECT);
        return mat__int_rect_curve(&a->s.rect, &b->s.curve, ip, append);
    case MAT_SHAPE_LINE | MAT_SHAPE_RECT:
        a = pick(MAT_SHAPE_LINE), b = other(MAT_SHAPE_LINE);
        return mat__int_line_rect(&a->s.line, &b->s.rect, ip, append);
    case MAT_SHAPE_CIRCLE | MAT_SHAPE_RECT:
        a = pick(MAT_SHAPE_CIRCLE), b = other(MAT_SHAPE_CIRCLE);
        return mat__int_circle_rect(&a->s.circle, &b->s.rect, ip, append);
    case MAT_SHAPE_SQUARE | MAT_SHAPE_RECT:
        a = pick(MAT_SHAPE_SQUARE), b = other(MAT_SHAPE_SQUARE);
        return mat__int_square_rect(&a->s.square, &b->s.rect, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_ARC:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_arc(&a->s.seg, &b->s.arc, ip, append);
    case MAT_SHAPE_CURVE | MAT_SHAPE_ARC:
        a = pick(MAT_SHAPE_ARC), b = other(MAT_SHAPE_ARC);
        return mat__int_arc_curve(&a->s.arc, &b->s.curve, ip, append);
    case MAT_SHAPE_LINE | MAT_SHAPE_ARC:
        a = pick(MAT_SHAPE_LINE), b = other(MAT_SHAPE_LINE);
        return mat__int_line_arc(&a->s.line, &b->s.arc, ip, append);
    case MAT_SHAPE_CIRCLE | MAT_SHAPE_ARC:
        a = pick(MAT_SHAPE_CIRCLE), b = other(MAT_SHAPE_CIRCLE);
        return mat__int_circle_arc(&a->s.circle, &b->s.arc, ip, append);
    case MAT_SHAPE_SQUARE | MAT_SHAPE_ARC:
        a = pick(MAT_SHAPE_SQUARE), b = other(MAT_SHAPE_SQUARE);
        return mat__int_square_arc(&a->s.square, &b->s.arc, ip, append);
    case MAT_SHAPE_RECT | MAT_SHAPE_ARC:
        a = pick(MAT_SHAPE_RECT), b = other(MAT_SHAPE_RECT);
        return mat__int_rect_arc(&a->s.rect, &b->s.arc, ip, append);
    case MAT_SHAPE_SEG | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_SEG), b = other(MAT_SHAPE_SEG);
        return mat__int_seg_cont_simple(&a->s.seg, b->s.cont, ip, append);
    case MAT_SHAPE_CURVE | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_CURVE), b = other(MAT_SHAPE_CURVE);
        return mat__int_curve_cont(&a->s.curve, b->s.cont, ip, append);
    case MAT_SHAPE_LINE | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_LINE), b = other(MAT_SHAPE_LINE);
        return mat__int_line_cont(&a->s.line, b->s.cont, ip, append);
    case MAT_SHAPE_CIRCLE | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_CIRCLE), b = other(MAT_SHAPE_CIRCLE);
        return mat__int_circle_cont(&a->s.circle, b->s.cont, ip, append);
    case MAT_SHAPE_SQUARE | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_SQUARE), b = other(MAT_SHAPE_SQUARE);
        return mat__int_square_cont(&a->s.square, b->s.cont, ip, append);
    case MAT_SHAPE_RECT | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_RECT), b = other(MAT_SHAPE_RECT);
        return mat__int_rect_cont(&a->s.rect, b->s.cont, ip, append);
    case MAT_SHAPE_ARC | MAT_SHAPE_CONT:
        a = pick(MAT_SHAPE_ARC), b = other(MAT_SHAPE_ARC);
        return mat__int_arc_cont(&a->s.arc, b->s.cont, ip, append);
    // Any combined value without a case, such as one from an unknown type, fails with the pair
    // status.
    default: MAT_FAIL("FALSE", MAT_INT_STATUS_PAIR);
    }
}

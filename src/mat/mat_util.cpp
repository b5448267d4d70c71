/* mat_util.cpp
 *     Small operations on single shapes: the ends, direction and width of edge
 *     shapes, growing a shape by a width, replacing a shape by a simpler equal
 *     one, and comparing points, edges and shapes within a tolerance. */
#include "mat.h"

#include <cmath>
#include <cstdlib>

#define UTIL_NEAR_GAP 40        /* boxes of near segments come this close */
#define UTIL_CENTRE_FIX_DIFF 5.0 /* radii closer than this need no new centre */
#define UTIL_CENTRE_IP_NUM 4     /* room of the centre correction's point set */
#define UTIL_SIMPLIFY_FACTOR 40  /* second tolerance of the polygon simplification */

/* (4 - pi) / 8: the mean distance by which a circle's fitted box overshoots it,
 * per unit of radius. */
#define UTIL_CIRCLE_BOX_GAP (-0.10730091830127586)

static mat_ip_struc centre_ip; /* the centre correction's intersections, made on first use */

// True only for a positive type all of whose bits lie in MAT_UTIL_EDGE_TYPES.
static bool is_edge_type(int type)
{
    return type > 0 && (type & MAT_UTIL_EDGE_TYPES) == type;
}

static bool is_round_type(int type)
{
    return type == MAT_SHAPE_CURVE || type == MAT_SHAPE_ARC;
}

static int32_t round_away(double d)
{
    return mat__dist_round_coord(d);
}

static double point_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    // std::hypot avoids overflow in the squared differences.
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

// Points exactly one of *seg and *curve into the shape for the four edge types and leaves the
// other NULL, so callers tell straight edges from round ones by which is set. For any other type
// the asserted condition is zero, so the argument status is returned with both outputs NULL.
int mat__util_shape_edge(mat_shape_struc *shape, mat_seg_struc **seg, mat_curve_struc **curve)
{
    GEN_ASSERT(shape != NULL && seg != NULL && curve != NULL, MAT_UTIL_STATUS_ARG);
    *seg = NULL;
    *curve = NULL;
    switch (shape->type) {
    case MAT_SHAPE_SEG:
        *seg = &shape->s.seg;
        break;
    case MAT_SHAPE_LINE:
        *seg = &shape->s.line.seg;
        break;
    case MAT_SHAPE_CURVE:
        *curve = &shape->s.curve;
        break;
    case MAT_SHAPE_ARC:
        *curve = &shape->s.arc.curve;
        break;
    default:
        GEN_ASSERT(shape->type & 0, MAT_UTIL_STATUS_ARG);
    }
    return E_OK;
}

// Either output may be NULL to skip it. The returned pointers point into shape and live only as
// long as it does.
int mat__util_shape_ends(mat_shape_struc *shape, mat_point_struc **ps_p, mat_point_struc **pe_p)
{
    mat_seg_struc *seg;
    mat_curve_struc *curve;
    GEN_RAISE(mat__util_shape_edge(shape, &seg, &curve));
    if (ps_p)
        *ps_p = seg ? &seg->ps : &curve->ps;
    if (pe_p)
        *pe_p = seg ? &seg->pe : &curve->pe;
    return E_OK;
}

int mat__util_shape_near_end(const mat_shape_struc *shape, const mat_point_struc *pt, mat_point_struc *out_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(pt) && L_PTR(out_p), MAT_UTIL_STATUS_ARG);
    // A copy is taken because mat__util_shape_ends needs a mutable shape. Only the chosen point is
    // copied out, so no pointer into the copy escapes.
    mat_shape_struc copy = *shape;
    mat_point_struc *ps, *pe;
    GEN_RAISE(mat__util_shape_ends(&copy, &ps, &pe));
    *out_p = point_dist(*ps, *pt) < point_dist(*pe, *pt) ? *ps : *pe;
    return E_OK;
}

int mat__util_shape_reverse(mat_shape_struc *shape)
{
    mat_seg_struc *seg;
    mat_curve_struc *curve;
    GEN_RAISE(mat__util_shape_edge(shape, &seg, &curve));
    if (seg) {
        std::swap(seg->ps, seg->pe);
    } else {
        std::swap(curve->ps, curve->pe);
        // For a curve, the turning sense is flipped along with the swapped ends, so the same arc
        // is described from the other end.
        curve->flags ^= MAT_CURVE_CW;
    }
    return E_OK;
}

// Plain segments and curves have no width and give 0. Lines and arcs give MAT_W_R of their width
// word.
int mat__util_shape_half_width(const mat_shape_struc *edge, int *half_width_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(half_width_p), MAT_UTIL_STATUS_ARG);
    switch (edge->type) {
    case MAT_SHAPE_SEG:
    case MAT_SHAPE_CURVE:
        *half_width_p = 0;
        break;
    case MAT_SHAPE_LINE:
        *half_width_p = MAT_W_R(edge->s.line.w);
        break;
    case MAT_SHAPE_ARC:
        *half_width_p = MAT_W_R(edge->s.arc.w);
        break;
    default:
        GEN_ASSERT(edge->type & 0, MAT_UTIL_STATUS_ARG);
    }
    return E_OK;
}

int mat__util_shape_strip_width(const mat_shape_struc *edge, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(edge), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(shape) && is_edge_type(edge->type), MAT_UTIL_STATUS_ARG);
    // Zero-initialised so that no field of another union member survives. Lines and arcs keep
    // their geometry and lose only the width.
    mat_shape_struc out{};
    if (edge->type == MAT_SHAPE_SEG || edge->type == MAT_SHAPE_LINE) {
        out.type = MAT_SHAPE_SEG;
        out.s.seg = edge->type == MAT_SHAPE_SEG ? edge->s.seg : edge->s.line.seg;
    } else {
        out.type = MAT_SHAPE_CURVE;
        out.s.curve = edge->type == MAT_SHAPE_CURVE ? edge->s.curve : edge->s.arc.curve;
    }
    *shape = out;
    return E_OK;
}

/* The word w of a new line or arc of width 2c: the cap argument's bit 0 when it
 * is positive, else round. */
static int32_t new_width_word(int c, int cap)
{
    int cap_bit = cap > 0 ? (cap & 1) : MAT_CAP_ROUND;
    // The cap sits in bit 0 above the even value 2c; for example, c 5 with cap 3 gives 10 | 1 =
    // 11.
    return (int32_t)(2 * c) | cap_bit;
}

/* The word w grown (cap -1) or replaced by 2c, its cap kept. */
static int32_t resized_width_word(int32_t w, int c, int cap)
{
    // Bit 0 is masked off before adding, so w 21 grown by c 4 gives full 28, and the cap from
    // MAT_W_CAP(w) is then or-ed back in.
    int32_t full = cap == -1 ? (w & ~1) + 2 * c : 2 * c;
    return (full & ~1) | MAT_W_CAP(w);
}

// Points become circles, and segments and curves become lines and arcs. Lines and arcs grow (cap
// -1) or are set to width, circles and squares grow their radius, and rectangles grow their sides.
// When edge and shape differ, shape starts as a copy, with a duplicated contour so each owns its
// own.
int mat__util_shape_resize(const mat_shape_struc *edge, mat_shape_struc *shape, int width, int cap)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(shape), MAT_UTIL_STATUS_ARG);
    // Integer division truncates, so an odd width loses one unit per side and a negative width
    // shrinks the shape.
    int c = width / 2;
    int type = edge->type;
    if (shape != edge) {
        *shape = *edge;
        if (type == MAT_SHAPE_CONT)
            GEN_RAISE(mat__cont_dup(edge->s.cont, &shape->s.cont, __FILE__, __LINE__));
    }
    switch (type) {
    case MAT_SHAPE_POINT: {
        mat_point_struc pc = shape->s.point;
        shape->type = MAT_SHAPE_CIRCLE;
        shape->s.circle.pc = pc;
        shape->s.circle.r = c;
        break;
    }
    case MAT_SHAPE_SEG:
        shape->type = MAT_SHAPE_LINE;
        shape->s.line.w = new_width_word(c, cap);
        break;
    case MAT_SHAPE_CURVE:
        shape->type = MAT_SHAPE_ARC;
        shape->s.arc.w = new_width_word(c, cap);
        break;
    case MAT_SHAPE_LINE:
        shape->s.line.w = resized_width_word(shape->s.line.w, c, cap);
        break;
    case MAT_SHAPE_ARC:
        shape->s.arc.w = resized_width_word(shape->s.arc.w, c, cap);
        break;
    case MAT_SHAPE_CIRCLE:
        shape->s.circle.r += c;
        break;
    case MAT_SHAPE_SQUARE:
        shape->s.square.r += c;
        break;
    case MAT_SHAPE_RECT:
        shape->s.rect.pll.x -= c;
        shape->s.rect.pll.y -= c;
        shape->s.rect.w += width;
        shape->s.rect.h += width;
        break;
    case MAT_SHAPE_CONT: {
        unsigned char ok = 0;
        int st = mat__cont_resize(&shape->s.cont, c, &ok);
        // On failure, the contour held by shape is freed and set to NULL before the status is
        // raised.
        if (st != E_OK) {
            mat__cont_free(shape->s.cont);
            shape->s.cont = NULL;
            GEN_RAISE(st);
        }
        break;
    }
    default:
        GEN_ASSERT(edge->type & 0, MAT_UTIL_STATUS_ARG);
    }
    return E_OK;
}

// With width >= 0, the flag is set when shape_b lies inside shape_a grown by width; with a
// negative width, it is set when the shrunk shape lies inside shape_b. The grown contour is freed
// before any distance error is raised.
int mat__util_shape_covers(const mat_shape_struc *shape_a, const mat_shape_struc *shape_b, int width, char *flag_p)
{
    GEN_ASSERT(L_PTR(shape_a) && L_PTR(shape_b) && L_PTR(flag_p), MAT_UTIL_STATUS_ARG);
    *flag_p = 0;
    mat_shape_struc grown{};
    GEN_RAISE(mat__util_shape_resize(shape_a, &grown, width, -1));
    mat_dist_struc dist{};
    dist.dist = 0;
    int st = mat__dist_shapes(&grown, shape_b, &dist, DIST_MODE_FULL_BOUNDED);
    if (grown.type == MAT_SHAPE_CONT)
        mat__cont_free(grown.s.cont);
    GEN_RAISE(st);
    *flag_p = (char)(dist.inclusion == (width >= 0 ? MAT_DIST_INC_2_IN_1 : MAT_DIST_INC_1_IN_2));
    return E_OK;
}

// Shapes count as equal within tol when every limit differs by at most tol and each covers the
// other grown by |tol|. With a negative tol every limit difference exceeds it, so the flag stays
// 0.
int mat__util_shapes_limits_equal(const mat_shape_struc *shape_a, const mat_shape_struc *shape_b, int tol,
                                  char *flag_p)
{
    GEN_ASSERT(L_PTR(shape_a) && L_PTR(shape_b) && L_PTR(flag_p), MAT_UTIL_STATUS_ARG);
    *flag_p = 0;
    mat_limits_struc la, lb;
    GEN_RAISE(mat__trans_shape_limits(shape_a, &la));
    GEN_RAISE(mat__trans_shape_limits(shape_b, &lb));
    const int32_t pairs[4][2] = {
        {la.x_max, lb.x_max}, {la.x_min, lb.x_min}, {la.y_max, lb.y_max}, {la.y_min, lb.y_min}};
    // For example, with tol 2, x_max values of 100 and 103 differ by 3 and end the test with flag
    // 0.
    for (const auto &p : pairs)
        if (std::llabs((long long)p[0] - p[1]) > (long long)tol)
            return E_OK;
    int t = std::abs(tol);
    char covers = 0;
    // The reverse cover test runs only if the first one passes.
    GEN_RAISE(mat__util_shape_covers(shape_a, shape_b, t, &covers));
    if (covers)
        GEN_RAISE(mat__util_shape_covers(shape_b, shape_a, t, &covers));
    *flag_p = covers;
    return E_OK;
}

// Returns a bit mask, not an order: bit 0 when x differs by more than tol and bit 1 for y, so
// (0,0) against (5,1) with tol 2 gives 1. long long keeps the differences from overflowing.
int mat__util_points_cmp(const mat_point_struc *p1, const mat_point_struc *p2, int tol)
{
    GEN_ASSERT(p1 != NULL && p2 != NULL && tol >= 0, MAT_UTIL_STATUS_ARG);
    int bits = 0;
    if (std::llabs((long long)p1->x - p2->x) > tol)
        bits |= 1;
    if (std::llabs((long long)p1->y - p2->y) > tol)
        bits |= 2;
    return bits;
}

/* A rectangle of nearly equal sides becomes a square. */
static void simplify_rect(mat_shape_struc *shape, int tol)
{
    // The square keeps the rectangle's centre and takes the mean half side; for example, w 10 and
    // h 12 with tol 2 give r (10 + 12) / 4 = 5.
    mat_rect_struc r = shape->s.rect;
    if (std::llabs((long long)r.w - r.h) > tol)
        return;
    shape->type = MAT_SHAPE_SQUARE;
    shape->s.square.pc.x = r.pll.x + r.w / 2;
    shape->s.square.pc.y = r.pll.y + r.h / 2;
    shape->s.square.r = (int32_t)(((long long)r.w + r.h) / 4);
}

// Only rectangles are changed, and every other type passes through.
int mat__util_shape_simplify(mat_shape_struc *shape, int tol)
{
    GEN_ASSERT(L_PTR(shape), MAT_UTIL_STATUS_ARG);
    if (shape->type == MAT_SHAPE_RECT)
        simplify_rect(shape, tol);
    return E_OK;
}

// Returns 0 for same-type edges with equal ends, where round edges must also share centre and
// turning sense. Only straight edges may also match with their ends swapped. Errors and non-edge
// types give 1.
int mat__util_edges_differ(const mat_shape_struc *shape_a, const mat_shape_struc *shape_b)
{
    GEN_ASSERT(L_PTR(shape_a) && L_PTR(shape_b), 1);
    if (shape_a->type != shape_b->type || !is_edge_type(shape_a->type))
        return 1;
    // Copies are taken because mat__util_shape_edge needs mutable shapes.
    mat_shape_struc a = *shape_a, b = *shape_b;
    mat_seg_struc *sa, *sb;
    mat_curve_struc *ca, *cb;
    if (mat__util_shape_edge(&a, &sa, &ca) != E_OK || mat__util_shape_edge(&b, &sb, &cb) != E_OK)
        return 1;
    if (is_round_type(a.type) &&
        (!PT_EQ_INT(ca->pc, cb->pc) || MAT_CURVE_IS_CW(*ca) != MAT_CURVE_IS_CW(*cb)))
        return 1;
    const mat_point_struc &as = sa ? sa->ps : ca->ps, &ae = sa ? sa->pe : ca->pe;
    const mat_point_struc &bs = sb ? sb->ps : cb->ps, &be = sb ? sb->pe : cb->pe;
    if (mat__util_points_cmp(&as, &bs, 0) == 0 && mat__util_points_cmp(&ae, &be, 0) == 0)
        return 0;
    if (sa && mat__util_points_cmp(&as, &be, 0) == 0 && mat__util_points_cmp(&ae, &bs, 0) == 0)
        return 0;
    return 1;
}

// Sets *overlap when the first segment's box, widened by UTIL_NEAR_GAP on every side, meets the
// second box; for example, x_max 100 against x_min 135 passes in x because 140 >= 135.
int mat__util_segs_near(const mat_cont_struc *seg1, const mat_cont_struc *seg2, char *overlap)
{
    GEN_ASSERT(L_PTR(seg1) && L_PTR(seg2) && C_LEGAL_SEG(seg1) && C_LEGAL_SEG(seg2) && L_PTR(overlap),
               MAT_UTIL_STATUS_ARG);
    mat_seg_struc s1 = {seg1->e.seg.ps, seg1->e.seg.pe}, s2 = {seg2->e.seg.ps, seg2->e.seg.pe};
    mat_limits_struc l1, l2;
    GEN_RAISE(mat__trans_seg_limits(&s1, &l1));
    GEN_RAISE(mat__trans_seg_limits(&s2, &l2));
    long long g = UTIL_NEAR_GAP;
    *overlap = (char)((long long)l1.x_min - g <= l2.x_max && (long long)l1.x_max + g >= l2.x_min &&
                      (long long)l1.y_min - g <= l2.y_max && (long long)l1.y_max + g >= l2.y_min);
    return E_OK;
}

int mat__util_arc_centre_fix(int xs, int ys, int xe, int ye, int xc, int yc, int *new_xc, int *new_yc)
{
    GEN_ASSERT(L_PTR(new_xc) && L_PTR(new_yc), MAT_UTIL_STATUS_ARG);
    *new_xc = xc;
    *new_yc = yc;
    const mat_point_struc ps = {xs, ys}, pe = {xe, ye}, pc = {xc, yc};
    // The radii are rounded by adding 0.5; for example, centre (0,0) with start (10,0) and end
    // (0,20) gives 10.5 and 20.5, which differ by 10 and need a new centre.
    double r1 = point_dist(pc, ps) + 0.5, r2 = point_dist(pc, pe) + 0.5;
    if (std::fabs(r1 - r2) < UTIL_CENTRE_FIX_DIFF)
        return E_OK;
    mat_circle_struc ca = {ps, (int32_t)r1}, cb = {pe, (int32_t)r2};
    if (PT_EQ_INT(ps, pe)) {
        double len = point_dist(pc, ps);
        *new_xc = round_away(xs + (xc - (double)xs) * ca.r / len);
        *new_yc = round_away(ys + (yc - (double)ys) * ca.r / len);
        return E_OK;
    }
    // The centre is moved to the intersection nearest the old centre of the circle of radius r1
    // around the start and the circle of radius r2 around the end, or to the midpoint of the ends
    // when the circles do not meet.
    mat_ip_struc &ip = centre_ip;
    // The intersection set is static, built on first use and shared by every later call.
    if (ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&ip, UTIL_CENTRE_IP_NUM));
    GEN_RAISE(mat__int_circle_circle(&ca, &cb, &ip, 0));
    // Two circles meet in at most two points.
    GEN_ASSERT(ip.num < 3, MAT_UTIL_STATUS_ARG);
    if (ip.num == 0) {
        *new_xc = round_away(((double)xs + xe) / 2.0);
        *new_yc = round_away(((double)ys + ye) / 2.0);
        return E_OK;
    }
    int best = 0;
    long long best_d = -1;
    for (int i = 0; i < ip.num; i++) {
        long long d = (long long)(point_dist(ip.pt[i], pc) + 0.5);
        // Distances are compared rounded to whole units, and on a tie the earlier intersection is
        // kept.
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    *new_xc = ip.pt[best].x;
    *new_yc = ip.pt[best].y;
    return E_OK;
}

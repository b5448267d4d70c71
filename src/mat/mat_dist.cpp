/* mat_dist.cpp
 *     Distance between any two shapes: the module's shared state, the dispatcher
 *     that picks one pair routine by the pair of shape types and finishes the
 *     result, and the variants built on it (layer gap, within-distance test, gap,
 *     distances to the lines through segments). */
#include "mat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

/* ---- module state ---- */

static mat_dist_state_struc dist_state;
static bool dist_need_setup = true;

/* mat__dist_ring_cont_init
 *     Lays out a ring contour in the given area of at least 8 records: a contour
 *     of one island and one hole, each a single curve edge.
 * Returns 0, or 15001 for a bad pointer. */
int mat__dist_ring_cont_init(mat_cont_struc *cont)
{
    GEN_ASSERT(L_PTR(cont), MAT_DIST_STATUS_ARG);
    std::memset(cont, 0, sizeof(mat_cont_struc) * 8);
    C_SET_TYPE(&cont[0], MAT_CONT_TYPE_HDR);
    cont[0].e.hdr.nrec = 8;
    cont[0].e.hdr.nalloc = MAT_DIST_RING_NREC;
    cont[0].e.hdr.h_ind_id = NO_HOLE_IND;
    cont[0].e.hdr.is_inh = MAT_HDR_INH;
    for (int k : {1, 3, 6}) {
        C_SET_TYPE(&cont[k], MAT_CONT_TYPE_LIM);
        cont[k].e.lim.box = MAT_LIMITS_EMPTY_INIT;
    }
    for (int k : {2, 5}) {
        C_SET_TYPE(&cont[k], MAT_CONT_TYPE_POLY);
        cont[k].e.poly.nedge = 1;
        cont[k].e.poly.nalloc = 3;
        cont[k].e.poly.ntop = 0;
        cont[k].e.poly.ytop = -MAXINT;
        cont[k].e.poly.next_isl = MAT_CONT_POLY_NULL;
        cont[k].e.poly.flags = MAT_POLY_CHECKED | (k == 2 ? MAT_POLY_ISLAND : 0u);
    }
    C_SET_TYPE(&cont[4], MAT_CONT_TYPE_CURVE);
    C_SET_TYPE(&cont[7], MAT_CONT_TYPE_CURVE);
    return E_OK;
}

/* mat__dist_setup
 *     Sets up the shared state of the distance routines on first use: the
 *     crossing set, two outlines and the ring contour. A failure is retried on
 *     the next call. Returns 0 or a raised status. */
int mat__dist_setup(void)
{
    if (!dist_need_setup)
        return E_OK;
    mat_dist_state_struc &st = dist_state;
    if (st.ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&st.ip, 4));
    for (mat_outline_struc &o : st.outline)
        if (o.num_alloc < MAT_DIST_OUTLINE_NUM)
            GEN_RAISE(mat__trans_outline_init(&o, MAT_DIST_OUTLINE_NUM));
    GEN_RAISE(mat__dist_ring_cont_init(st.ring));
    dist_need_setup = false;
    return E_OK;
}

/* mat__dist_state
 *     The shared state of the distance routines (valid after mat__dist_setup). */
mat_dist_state_struc *mat__dist_state(void)
{
    return &dist_state;
}

/* ---- touch tests of a segment taken as a line of width 0 ---- */

static mat_line_struc seg_as_line(const mat_seg_struc *seg)
{
    mat_line_struc line = {*seg, 0};
    return line;
}

/* mat__dist_seg_line_touch
 *     Whether a segment touches or crosses a line. Sets *touch_p; returns 0 or a
 *     raised status. */
int mat__dist_seg_line_touch(const mat_seg_struc *seg, const mat_line_struc *line, int *touch_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(line) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    mat_line_struc sl = seg_as_line(seg);
    GEN_RAISE(mat__dist_line_line_touch(&sl, line, touch_p));
    return E_OK;
}

/* mat__dist_seg_square_touch
 *     Whether a segment touches or crosses a filled square. Sets *touch_p;
 *     returns 0 or a raised status. */
int mat__dist_seg_square_touch(const mat_seg_struc *seg, const mat_square_struc *square, int *touch_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(square) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    mat_line_struc sl = seg_as_line(seg);
    GEN_RAISE(mat__dist_line_square_touch(&sl, square, touch_p));
    return E_OK;
}

/* ---- dispatcher ---- */

static bool known_type(int t)
{
    return t > 0 && t <= MAT_SHAPE_CONT && (t & (t - 1)) == 0;
}

/* Outline of a shape without a contour, by type, into the given record. */
static int outline_of(const mat_shape_struc *s, mat_outline_struc *o)
{
    switch (s->type) {
    case MAT_SHAPE_POINT: GEN_RAISE(mat__trans_point_outline(&s->s.point, o)); break;
    case MAT_SHAPE_SEG: GEN_RAISE(mat__trans_seg_outline(&s->s.seg, o)); break;
    case MAT_SHAPE_CURVE: GEN_RAISE(mat__trans_curve_outline(&s->s.curve, o)); break;
    case MAT_SHAPE_LINE: GEN_RAISE(mat__trans_line_outline(&s->s.line, o)); break;
    case MAT_SHAPE_CIRCLE: GEN_RAISE(mat__trans_circle_outline(&s->s.circle, o)); break;
    case MAT_SHAPE_SQUARE: GEN_RAISE(mat__trans_square_outline(&s->s.square, o)); break;
    case MAT_SHAPE_RECT: GEN_RAISE(mat__trans_rect_outline(&s->s.rect, o)); break;
    case MAT_SHAPE_ARC: GEN_RAISE(mat__trans_arc_outline(&s->s.arc, o)); break;
    default: MAT_FAIL("FALSE", MAT_DIST_STATUS_PAIR);
    }
    return E_OK;
}

/* Runs the pair routine for the two shapes (already put in the routine's order)
 * into *md. */
static int dispatch(int t, const mat_shape_struc *a, const mat_shape_struc *b, int mode, int bound,
                    mat_dist_struc *md)
{
    mat_dist_state_struc *st = mat__dist_state();
    int touch = 0;
    bool int_only = mode == DIST_MODE_INT_ONLY;
    switch (t) {
    case MAT_SHAPE_POINT:
        md->p1 = a->s.point;
        md->p2 = b->s.point;
        md->dist = mat__dist_round_len(std::hypot((double)a->s.point.x - b->s.point.x,
                                                  (double)a->s.point.y - b->s.point.y));
        return E_OK;
    case 2:
        GEN_RAISE(mat__dist_seg_seg(&a->s.seg, &b->s.seg, mode, md));
        return E_OK;
    case 3:
        md->p1 = a->s.point;
        GEN_RAISE(mat__dist_point_seg(&a->s.point, &b->s.seg, &md->p2, &md->dist));
        return E_OK;
    case 4:
        GEN_RAISE(mat__dist_curve_curve(&a->s.curve, &b->s.curve, mode, md));
        return E_OK;
    case 5:
        md->p1 = a->s.point;
        GEN_RAISE(mat__dist_point_curve(&a->s.point, &b->s.curve, &md->p2, &md->dist));
        return E_OK;
    case 6:
        GEN_RAISE(mat__dist_seg_curve(&a->s.seg, &b->s.curve, mode, md));
        return E_OK;
    case 8:
        if (int_only) {
            GEN_RAISE(mat__dist_line_line_touch(&a->s.line, &b->s.line, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_line_line(&a->s.line, &b->s.line, mode, md));
        }
        return E_OK;
    case 9:
        GEN_RAISE(mat__dist_point_line(&a->s.point, &b->s.line, mode, md));
        return E_OK;
    case 10:
        if (int_only) {
            GEN_RAISE(mat__dist_seg_line_touch(&a->s.seg, &b->s.line, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_seg_line(&a->s.seg, &b->s.line, mode, md));
        }
        return E_OK;
    case 12:
        GEN_RAISE(mat__dist_line_curve(&a->s.line, &b->s.curve, md));
        return E_OK;
    case 16:
        if (int_only) {
            GEN_RAISE(mat__dist_circle_circle_touch(&a->s.circle, &b->s.circle, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_circle_circle(&a->s.circle, &b->s.circle, mode, md));
        }
        return E_OK;
    case 17: {
        int inside = 0;
        md->p1 = a->s.point;
        GEN_RAISE(mat__dist_point_circle(&a->s.point, &b->s.circle, &md->p2, &md->dist, &inside));
        md->inclusion = inside ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_NONE;
        return E_OK;
    }
    case 18:
        if (int_only) {
            GEN_RAISE(mat__dist_seg_circle_touch(&a->s.seg, &b->s.circle, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_seg_circle(&a->s.seg, &b->s.circle, mode, md));
        }
        return E_OK;
    case 20:
        GEN_RAISE(mat__dist_curve_circle(&a->s.curve, &b->s.circle, mode, md));
        return E_OK;
    case 24:
        if (int_only) {
            GEN_RAISE(mat__dist_line_circle_touch(&a->s.line, &b->s.circle, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_line_circle(&a->s.line, &b->s.circle, mode, md));
        }
        return E_OK;
    case 32:
        if (int_only) {
            GEN_RAISE(mat__dist_square_square_touch(&a->s.square, &b->s.square, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_square_square(&a->s.square, &b->s.square, mode, md));
        }
        return E_OK;
    case 33:
        md->p1 = a->s.point;
        GEN_RAISE(mat__dist_point_square(&a->s.point, &b->s.square, &md->p2, &md->dist, &md->inclusion));
        return E_OK;
    case 34:
        if (int_only) {
            GEN_RAISE(mat__dist_seg_square_touch(&a->s.seg, &b->s.square, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_seg_square(&a->s.seg, &b->s.square, mode, md));
        }
        return E_OK;
    case 36:
        GEN_RAISE(mat__dist_square_curve(&a->s.square, &b->s.curve, md));
        return E_OK;
    case 40:
        if (int_only) {
            GEN_RAISE(mat__dist_line_square_touch(&a->s.line, &b->s.square, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_line_square(&a->s.line, &b->s.square, mode, md));
        }
        return E_OK;
    case 48:
        if (int_only) {
            GEN_RAISE(mat__dist_square_circle_touch(&a->s.square, &b->s.circle, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_square_circle(&a->s.square, &b->s.circle, mode, md));
        }
        return E_OK;
    case 64:
        GEN_RAISE(mat__dist_rect_rect(&a->s.rect, &b->s.rect, mode, md));
        return E_OK;
    case 65:
        md->p1 = a->s.point;
        GEN_RAISE(mat__dist_point_rect(&a->s.point, &b->s.rect, &md->p2, &md->dist, &md->inclusion));
        return E_OK;
    case 66:
        GEN_RAISE(mat__dist_seg_rect(&a->s.seg, &b->s.rect, mode, md));
        return E_OK;
    case 68:
        GEN_RAISE(mat__dist_rect_curve(&a->s.rect, &b->s.curve, md));
        return E_OK;
    case 72:
        if (int_only) {
            GEN_RAISE(mat__dist_line_rect_touch(&a->s.line, &b->s.rect, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_line_rect(&a->s.line, &b->s.rect, mode, md));
        }
        return E_OK;
    case 80:
        if (int_only) {
            GEN_RAISE(mat__dist_rect_circle_touch(&a->s.rect, &b->s.circle, &touch));
            md->intersect = touch;
        } else {
            GEN_RAISE(mat__dist_rect_circle(&a->s.rect, &b->s.circle, mode, md));
        }
        return E_OK;
    case 96:
        GEN_RAISE(mat__dist_square_rect(&a->s.square, &b->s.rect, mode, md));
        return E_OK;
    case 128:
        GEN_RAISE(mat__dist_arc_arc(&a->s.arc, &b->s.arc, md));
        return E_OK;
    case 129:
        md->p1 = a->s.point;
        GEN_RAISE(mat__dist_point_arc(&a->s.point, &b->s.arc, &md->p2, &md->dist, &md->inclusion));
        return E_OK;
    case 130:
        GEN_RAISE(mat__dist_seg_arc(&a->s.seg, &b->s.arc, md));
        return E_OK;
    case 132:
        GEN_RAISE(mat__dist_arc_curve(&a->s.arc, &b->s.curve, md));
        return E_OK;
    case 136:
        GEN_RAISE(mat__dist_line_arc(&a->s.line, &b->s.arc, md));
        return E_OK;
    case 144:
        GEN_RAISE(mat__dist_arc_circle(&a->s.arc, &b->s.circle, md));
        return E_OK;
    case 160:
        GEN_RAISE(mat__dist_square_arc(&a->s.square, &b->s.arc, md));
        return E_OK;
    case 192:
        GEN_RAISE(mat__dist_rect_arc(&a->s.rect, &b->s.arc, md));
        return E_OK;
    case 512:
        GEN_RAISE(mat__dist_cont_cont(a->s.cont, b->s.cont, md, mode, bound));
        return E_OK;
    case 513:
    case 514:
    case 516:
        GEN_RAISE(outline_of(a, &st->outline[0]));
        GEN_RAISE(mat__dist_outline_cont(&st->outline[0], 0, b->s.cont, mode, bound, md));
        return E_OK;
    case 520:
    case 528:
    case 544:
    case 576:
        GEN_RAISE(outline_of(a, &st->outline[0]));
        GEN_RAISE(mat__dist_outline_cont(&st->outline[0], 1, b->s.cont, mode, bound, md));
        return E_OK;
    case 640: {
        int is_ring = 0;
        GEN_RAISE(mat__trans_arc_outline(&a->s.arc, &st->outline[0]));
        GEN_RAISE(mat__dist_arc_ring_cont(&st->outline[0], &a->s.arc, st->ring, &is_ring));
        if (is_ring)
            GEN_RAISE(mat__dist_cont_cont(st->ring, b->s.cont, md, mode, bound));
        else
            GEN_RAISE(mat__dist_outline_cont(&st->outline[0], 1, b->s.cont, mode, bound, md));
        return E_OK;
    }
    default:
        MAT_FAIL("FALSE", MAT_DIST_STATUS_PAIR);
    }
}

/* The type whose shape a pair routine takes first; 0 for pairs taken in call
 * order. */
static int first_type(int t)
{
    switch (t) {
    case 3: case 5: case 9: case 17: case 33: case 65: case 129:
        return MAT_SHAPE_POINT;
    case 6: case 10: case 18: case 34: case 66: case 130:
        return MAT_SHAPE_SEG;
    case 20:
        return MAT_SHAPE_CURVE;
    case 12: case 24: case 40: case 72: case 136:
        return MAT_SHAPE_LINE;
    case 36: case 48: case 96: case 160:
        return MAT_SHAPE_SQUARE;
    case 68: case 80: case 192:
        return MAT_SHAPE_RECT;
    case 132: case 144: case 640:
        return MAT_SHAPE_ARC;
    case 513: case 514: case 516: case 520: case 528: case 544: case 576:
        return -1; /* the shape that is not a contour */
    default:
        return 0;
    }
}

/* mat__dist_shapes
 *     Measures the distance between two shapes, with the nearest point on each
 *     (p1 on shape 1, p2 on shape 2), whether they touch or cross and whether one
 *     lies inside the other. In DIST_MODE_FULL_BOUNDED the incoming dist is the
 *     bound of contour measurements.
 * Fills *mat_dist; returns 0, 15001 for a bad argument or mode, 15002 for a pair
 * of types without a routine, or a raised status. */
int mat__dist_shapes(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *mat_dist,
                     int dist_mode)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    int bound = 0;
    if (dist_mode == DIST_MODE_FULL_BOUNDED) {
        bound = mat_dist->dist;
        dist_mode = DIST_MODE_FULL;
    }
    GEN_ASSERT(dist_mode == DIST_MODE_FULL || dist_mode == DIST_MODE_INT_ONLY || dist_mode == DIST_MODE_NON_INT,
               MAT_DIST_STATUS_ARG);
    mat_dist->inclusion = MAT_DIST_INC_NONE;
    mat_dist->dist = MAXINT;
    mat_dist->intersect = 0;
    if (!known_type(shape1->type) || !known_type(shape2->type))
        MAT_FAIL("FALSE", MAT_DIST_STATUS_PAIR);
    int t = shape1->type | shape2->type;
    const mat_shape_struc *a = shape1, *b = shape2;
    int first = first_type(t);
    bool reversed = false;
    if ((first > 0 && shape1->type != first) || (first < 0 && shape1->type == MAT_SHAPE_CONT)) {
        std::swap(a, b);
        reversed = true;
    }
    GEN_RAISE(dispatch(t, a, b, dist_mode, bound, mat_dist));
    if (dist_mode == DIST_MODE_FULL && mat_dist->dist == 0) {
        mat_dist->intersect = 1;
        return E_OK;
    }
    if (dist_mode == DIST_MODE_INT_ONLY) {
        /* pairs measured in full also in this mode report a contact through dist */
        if (mat_dist->dist == 0)
            mat_dist->intersect = 1;
        if (mat_dist->inclusion != MAT_DIST_INC_NONE) {
            GEN_ASSERT(mat_dist->dist <= 0, MAT_DIST_STATUS_ARG);
            mat_dist->intersect = 1;
        }
        return E_OK;
    }
    if (reversed)
        std::swap(mat_dist->p1, mat_dist->p2);
    if (mat_dist->dist < 0) {
        GEN_ASSERT(mat_dist->inclusion != MAT_DIST_INC_NONE, MAT_DIST_STATUS_ARG);
        if (reversed)
            mat_dist->inclusion = -mat_dist->inclusion;
    }
    return E_OK;
}

/* ---- variants ---- */

/* mat__dist_shapes_layer
 *     mat__dist_shapes for shapes on two layers z apart: the distance d becomes
 *     sqrt(z^2 + d^2), with the sign of d.
 * Fills *mat_dist; returns 0, 15001 for a negative z, or a raised status. */
int mat__dist_shapes_layer(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int z_dim_dist,
                           mat_dist_struc *mat_dist, int dist_mode)
{
    GEN_ASSERT(z_dim_dist >= 0, MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_shapes(shape1, shape2, mat_dist, dist_mode));
    if (z_dim_dist > 0 && dist_mode != DIST_MODE_INT_ONLY) {
        double d = mat_dist->dist;
        int32_t m = mat__dist_round_len(std::sqrt((double)z_dim_dist * z_dim_dist + d * d));
        mat_dist->dist = d < 0 ? -m : m;
    }
    return E_OK;
}

static bool round_line(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_LINE && MAT_W_CAP(s->s.line.w) == MAT_CAP_ROUND;
}

static double centre_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* The shortcut distances of the within and gap tests; *done clear when the pair
 * has none. */
static int shortcut(const mat_shape_struc *s1, const mat_shape_struc *s2, int seg_mode, int *h, bool *done)
{
    *done = true;
    if (s2->type < s1->type)
        std::swap(s1, s2);
    mat_point_struc q;
    int d = 0;
    mat_dist_struc md = {};
    if (s1->type == MAT_SHAPE_POINT && s2->type == MAT_SHAPE_POINT) {
        *h = mat__dist_round_len(centre_dist(s1->s.point, s2->s.point));
    } else if (round_line(s1) && round_line(s2)) {
        md.dist = MAXINT;
        GEN_RAISE(mat__dist_seg_seg(&s1->s.line.seg, &s2->s.line.seg, seg_mode, &md));
        *h = md.intersect ? -MAT_W_R(s1->s.line.w) - MAT_W_R(s2->s.line.w)
                          : md.dist - MAT_W_R(s1->s.line.w) - MAT_W_R(s2->s.line.w);
    } else if (s1->type == MAT_SHAPE_POINT && round_line(s2)) {
        GEN_RAISE(mat__dist_point_seg(&s1->s.point, &s2->s.line.seg, &q, &d));
        *h = d - MAT_W_R(s2->s.line.w);
    } else if (s1->type == MAT_SHAPE_SEG && round_line(s2)) {
        md.dist = MAXINT;
        GEN_RAISE(mat__dist_seg_seg(&s1->s.seg, &s2->s.line.seg, seg_mode, &md));
        *h = (md.intersect ? 0 : md.dist) - MAT_W_R(s2->s.line.w);
    } else if (s1->type == MAT_SHAPE_CIRCLE && s2->type == MAT_SHAPE_CIRCLE) {
        *h = mat__dist_round_len(centre_dist(s1->s.circle.pc, s2->s.circle.pc)) - s1->s.circle.r - s2->s.circle.r;
    } else if (s1->type == MAT_SHAPE_POINT && s2->type == MAT_SHAPE_CIRCLE) {
        *h = mat__dist_round_len(centre_dist(s1->s.point, s2->s.circle.pc)) - s2->s.circle.r;
    } else if (s1->type == MAT_SHAPE_SEG && s2->type == MAT_SHAPE_CIRCLE) {
        GEN_RAISE(mat__dist_point_seg(&s2->s.circle.pc, &s1->s.seg, &q, &d));
        *h = d - s2->s.circle.r;
    } else if (round_line(s1) && s2->type == MAT_SHAPE_CIRCLE) {
        GEN_RAISE(mat__dist_point_seg(&s2->s.circle.pc, &s1->s.line.seg, &q, &d));
        *h = d - MAT_W_R(s1->s.line.w) - s2->s.circle.r;
    } else {
        *done = false;
    }
    return E_OK;
}

/* mat__dist_shapes_within
 *     Whether two shapes lie within max_dist of each other, with the distance
 *     clipped below at 0; mode DIST_MODE_INT_ONLY is refused.
 * Sets *near_p and *dist_p; returns 0, 15001, or a raised status. */
int mat__dist_shapes_within(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int max_dist,
                            int dist_mode, int *near_p, int *dist_p)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(near_p) && L_PTR(dist_p) && dist_mode != DIST_MODE_INT_ONLY,
               MAT_DIST_STATUS_ARG);
    int h = MAXINT;
    bool done = false;
    GEN_RAISE(shortcut(shape1, shape2, dist_mode == DIST_MODE_NON_INT ? dist_mode : DIST_MODE_FULL, &h, &done));
    mat_dist_struc md = {};
    int sub_mode = max_dist < 1 ? DIST_MODE_INT_ONLY : (dist_mode == DIST_MODE_NON_INT ? dist_mode : DIST_MODE_FULL);
    if (!done && shape1->type == MAT_SHAPE_CONT && shape2->type == MAT_SHAPE_CONT) {
        mat_limits_struc l1, l2;
        mat_shape_struc r1, r2;
        GEN_RAISE(mat__trans_shape_limits(shape1, &l1));
        GEN_RAISE(mat__trans_shape_limits(shape2, &l2));
        GEN_RAISE(mat__trans_limits_to_rect(&l1, &r1));
        GEN_RAISE(mat__trans_limits_to_rect(&l2, &r2));
        GEN_RAISE(mat__dist_rect_rect(&r1.s.rect, &r2.s.rect, DIST_MODE_FULL, &md));
        h = MAXINT;
        if (max_dist >= md.dist) {
            md.dist = MAXINT;
            md.intersect = 0;
            md.inclusion = 0;
            GEN_RAISE(mat__dist_cont_cont(shape1->s.cont, shape2->s.cont, &md, sub_mode, max_dist));
            h = (sub_mode == DIST_MODE_INT_ONLY && (md.intersect || md.inclusion)) ? 0 : md.dist;
        }
        done = true;
    } else if (!done && (shape1->type == MAT_SHAPE_CONT || shape2->type == MAT_SHAPE_CONT)) {
        const mat_shape_struc *o = shape1->type == MAT_SHAPE_CONT ? shape2 : shape1;
        const mat_shape_struc *c = shape1->type == MAT_SHAPE_CONT ? shape1 : shape2;
        if (round_line(o) || o->type == MAT_SHAPE_CIRCLE || o->type == MAT_SHAPE_SQUARE) {
            mat_outline_struc *ol = &mat__dist_state()->outline[0];
            GEN_RAISE(outline_of(o, ol));
            md.dist = MAXINT;
            GEN_RAISE(mat__dist_outline_cont(ol, 1, c->s.cont, sub_mode, max_dist, &md));
            h = (sub_mode == DIST_MODE_INT_ONLY && (md.intersect || md.inclusion)) ? 0 : md.dist;
            done = true;
        }
    }
    if (!done) {
        md.dist = max_dist;
        GEN_RAISE(mat__dist_shapes(shape1, shape2, &md, dist_mode));
        h = md.dist;
    }
    *dist_p = h >= 1 ? h : 0;
    *near_p = max_dist >= h;
    return E_OK;
}

/* mat__dist_shapes_gap
 *     The distance between two shapes clipped below at 0.
 * Sets *dist_p; returns 0, 15001, or a raised status. */
int mat__dist_shapes_gap(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int *dist_p)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(dist_p), MAT_DIST_STATUS_ARG);
    int h = MAXINT;
    bool done = false;
    GEN_RAISE(shortcut(shape1, shape2, DIST_MODE_FULL, &h, &done));
    if (!done) {
        mat_dist_struc md = {};
        GEN_RAISE(mat__dist_shapes(shape1, shape2, &md, DIST_MODE_FULL));
        h = md.dist;
    }
    *dist_p = h >= 1 ? h : 0;
    return E_OK;
}

/* mat__dist_point_seg_virt
 *     Distance from a point to the line through a segment, with the foot and a
 *     flag set when the foot lies beyond the segment.
 * Fills the outputs; returns 0 or 15001. */
int mat__dist_point_seg_virt(const mat_point_struc *point, const mat_seg_struc *seg, mat_point_struc *foot_p,
                             int *dist_p, int *ext_p)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(seg) && L_PTR(foot_p) && L_PTR(dist_p) && L_PTR(ext_p), MAT_DIST_STATUS_ARG);
    double x1 = seg->ps.x, y1 = seg->ps.y, x2 = seg->pe.x, y2 = seg->pe.y;
    mat_point_struc f;
    if (std::fabs(x2 - x1) < 1e-6) {
        f = {seg->ps.x, point->y};
    } else if (std::fabs(y2 - y1) < 1e-6) {
        f = {point->x, seg->ps.y};
    } else {
        double o = (y2 - y1) / (x2 - x1);
        double x = (o * x1 - y1 + point->x / o + point->y) / (o + 1 / o);
        double xt = std::trunc(x);
        double y = o * (xt - x1) + y1;
        f = {(int32_t)xt, (int32_t)std::trunc(y)};
    }
    *foot_p = f;
    *dist_p = mat__dist_round_len(centre_dist(*point, f));
    bool in_x = f.x >= std::min(seg->ps.x, seg->pe.x) && f.x <= std::max(seg->ps.x, seg->pe.x);
    bool in_y = f.y >= std::min(seg->ps.y, seg->pe.y) && f.y <= std::max(seg->ps.y, seg->pe.y);
    *ext_p = (in_x || in_y) ? 0 : 1;
    return E_OK;
}

/* mat__dist_seg_seg_virt
 *     Distance between the lines through two segments: their crossing (dist 0),
 *     or for parallel lines the distance from seg1's start to seg2's line; the
 *     flags tell whether each point lies beyond its segment.
 * Fills the outputs; returns 0, 15001, or a raised status. */
int mat__dist_seg_seg_virt(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_point_struc *point1_p,
                           mat_point_struc *point2_p, int *dist_p, int *ext1_p, int *ext2_p)
{
    GEN_ASSERT(L_PTR(seg1) && L_PTR(seg2) && L_PTR(point1_p) && L_PTR(point2_p) && L_PTR(dist_p) && L_PTR(ext1_p) &&
                   L_PTR(ext2_p),
               MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    mat_ip_struc &ip = mat__dist_state()->ip;
    char o1 = 0, o2 = 0;
    GEN_RAISE(mat__int_seg_lines(seg1, seg2, &ip, 0, &o1, &o2));
    if (ip.num > 0) {
        *point1_p = ip.pt[0];
        *point2_p = ip.pt[0];
        *dist_p = 0;
        *ext1_p = o1;
        *ext2_p = o2;
        return E_OK;
    }
    *point1_p = seg1->ps;
    *ext1_p = 0;
    GEN_RAISE(mat__dist_point_seg_virt(&seg1->ps, seg2, point2_p, dist_p, ext2_p));
    return E_OK;
}

/* mat__dist_shapes_virt
 *     Distance between points and the lines through segments, with flags telling
 *     whether the nearest points lie on the extensions (flag pointers may be
 *     null).
 * Fills *mat_dist; returns 0, 15001, 15002 for another shape type. */
int mat__dist_shapes_virt(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *mat_dist,
                          int *ext1_p, int *ext2_p)
{
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    mat_dist->dist = MAXINT;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    int f1 = 0, f2 = 0;
    int t1 = shape1->type, t2 = shape2->type;
    if (t1 == MAT_SHAPE_POINT && t2 == MAT_SHAPE_POINT) {
        mat_dist->p1 = shape1->s.point;
        mat_dist->p2 = shape2->s.point;
        mat_dist->dist = mat__dist_round_len(centre_dist(shape1->s.point, shape2->s.point));
    } else if (t1 == MAT_SHAPE_SEG && t2 == MAT_SHAPE_SEG) {
        GEN_RAISE(mat__dist_seg_seg_virt(&shape1->s.seg, &shape2->s.seg, &mat_dist->p1, &mat_dist->p2,
                                         &mat_dist->dist, &f1, &f2));
    } else if (t1 == MAT_SHAPE_POINT && t2 == MAT_SHAPE_SEG) {
        mat_dist->p1 = shape1->s.point;
        GEN_RAISE(mat__dist_point_seg_virt(&shape1->s.point, &shape2->s.seg, &mat_dist->p2, &mat_dist->dist, &f2));
    } else if (t1 == MAT_SHAPE_SEG && t2 == MAT_SHAPE_POINT) {
        mat_dist->p2 = shape2->s.point;
        GEN_RAISE(mat__dist_point_seg_virt(&shape2->s.point, &shape1->s.seg, &mat_dist->p1, &mat_dist->dist, &f1));
    } else {
        MAT_FAIL("FALSE", MAT_DIST_STATUS_PAIR);
    }
    if (L_PTR(ext1_p))
        *ext1_p = f1;
    if (L_PTR(ext2_p))
        *ext2_p = f2;
    return E_OK;
}

/* A point lying on a shape: its first point. */
static int mat_dist_shape_point(const mat_shape_struc *shape, mat_point_struc *point)
{
    switch (shape->type) {
    case MAT_SHAPE_POINT: *point = shape->s.point; return E_OK;
    case MAT_SHAPE_SEG: *point = shape->s.seg.ps; return E_OK;
    case MAT_SHAPE_CURVE: *point = shape->s.curve.ps; return E_OK;
    case MAT_SHAPE_LINE: *point = shape->s.line.seg.ps; return E_OK;
    case MAT_SHAPE_CIRCLE: *point = shape->s.circle.pc; return E_OK;
    case MAT_SHAPE_SQUARE: *point = shape->s.square.pc; return E_OK;
    case MAT_SHAPE_RECT: *point = shape->s.rect.pll; return E_OK;
    case MAT_SHAPE_ARC: *point = shape->s.arc.curve.ps; return E_OK;
    case MAT_SHAPE_POLY:
    case MAT_SHAPE_CONT: {
        GEN_ASSERT(L_PTR(shape->s.cont), 15001);
        int serial = 0;
        GEN_RAISE(mat__cont_next_point(shape->s.cont, &serial, point));
        return E_OK;
    }
    default:
        GEN_ASSERT(0, 15001);
    }
}

/* mat__dist_shape_in_shape
 *     For two shapes of which at least one is a contour: *in_p 1 when one lies
 *     within the other (a point of the other shape inside the contour; two
 *     contours each tested in the other). With check_crossing, shapes whose
 *     outlines cross are never within one another. */
int mat__dist_shape_in_shape(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int check_crossing,
                             int *in_p)
{
    GEN_ASSERT(L_PTR(shape1) && L_PTR(shape2) && L_PTR(in_p), 15001);
    *in_p = 0;
    bool c1 = shape1->type == MAT_SHAPE_CONT || shape1->type == MAT_SHAPE_POLY;
    bool c2 = shape2->type == MAT_SHAPE_CONT || shape2->type == MAT_SHAPE_POLY;
    GEN_ASSERT(c1 || c2, 15001);
    if (check_crossing) {
        mat_ip_struc ip;
        std::memset(&ip, 0, sizeof(ip));
        GEN_RAISE(mat__int_init(&ip, 4));
        int st = mat__int_shapes(shape1, shape2, &ip, 0);
        int crossing = ip.num > 0;
        mat__int_free(&ip);
        GEN_RAISE(st);
        if (crossing)
            return E_OK;
    }
    /* shape a's point in contour b */
    auto point_in = [](const mat_shape_struc *a, const mat_shape_struc *b, int *in) -> int {
        mat_point_struc pt;
        GEN_RAISE(mat_dist_shape_point(a, &pt));
        GEN_RAISE(mat__query_point_in_cont(b->s.cont, &pt, in));
        return E_OK;
    };
    if (c2) {
        GEN_RAISE(point_in(shape1, shape2, in_p));
        if (*in_p)
            return E_OK;
    }
    if (c1)
        GEN_RAISE(point_in(shape2, shape1, in_p));
    return E_OK;
}

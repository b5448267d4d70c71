/* mat_trans.cpp
 *     Transforms of points, shapes and contours; limits boxes and the boxes and
 *     centres of shapes. Curve arithmetic lives in mat_trans_curve.cpp and shape
 *     outlines in mat_trans_outline.cpp. */
#include "mat.h"

#include <algorithm>
#include <cmath>

static const double M_PI_V = 3.14159265358979323846;
static const double M_2PI_V = 6.283185307179586;
static const double DEG_TO_RAD = 0.017453292519943295;

/* ---- Points ---- */

static bool angle_ok(const mat_trans_struc *trans)
{
    // Codes 0 to 3 are quarter turns and -1 means a free angle held in sin_angle and cos_angle.
    // Any other code fails the GEN_CHECK and the caller leaves the point unchanged.
    if (trans->angle < -1 || trans->angle > 3) {
        GEN_CHECK(trans->angle & 0);
        return false;
    }
    return true;
}

// Rotates clockwise. For example, angle 1 takes (1,0) to (0,-1). For a free angle the result is
// truncated toward zero by the int casts.
static void turn_cw(int *x, int *y, const mat_trans_struc *trans)
{
    int tx = *x, ty = *y;
    switch (trans->angle) {
    case 0: break;
    case 1: *x = ty; *y = -tx; break;
    case 2: *x = -tx; *y = -ty; break;
    case 3: *x = -ty; *y = tx; break;
    default:
        *x = (int)((double)tx * trans->cos_angle + (double)ty * trans->sin_angle);
        *y = (int)((double)ty * trans->cos_angle - (double)tx * trans->sin_angle);
        break;
    }
}

// The steps run in this order: subtract origin, rotate, mirror x, add offset. A null trans leaves
// the point as it is.
void mat__trans_xy(int *x_p, int *y_p, const mat_trans_struc *trans)
{
    if (trans == NULL || !angle_ok(trans))
        return;
    int x = *x_p - trans->origin.x, y = *y_p - trans->origin.y;
    turn_cw(&x, &y, trans);
    if (trans->mirror)
        x = -x;
    *x_p = x + trans->offset.x;
    *y_p = y + trans->offset.y;
}

// Undoes mat__trans_xy by running the steps backwards and rotating counter-clockwise. For example,
// with angle 1 and offset (10,0), the point (1,0) goes forward to (10,-1), and this maps (10,-1)
// back to (1,0).
void mat__trans_xy_rev(int *x_p, int *y_p, const mat_trans_struc *trans)
{
    if (trans == NULL || !angle_ok(trans))
        return;
    int x = *x_p - trans->offset.x, y = *y_p - trans->offset.y;
    if (trans->mirror)
        x = -x;
    int tx = x, ty = y;
    switch (trans->angle) {
    case 0: break;
    case 1: x = -ty; y = tx; break;
    case 2: x = -tx; y = -ty; break;
    case 3: x = ty; y = -tx; break;
    default:
        x = (int)((double)tx * trans->cos_angle - (double)ty * trans->sin_angle);
        y = (int)((double)ty * trans->cos_angle + (double)tx * trans->sin_angle);
        break;
    }
    *x_p = x + trans->origin.x;
    *y_p = y + trans->origin.y;
}

void mat__trans_point(mat_point_struc *pt, const mat_trans_struc *trans)
{
    mat__trans_xy(&pt->x, &pt->y, trans);
}

void mat__trans_point_rev(mat_point_struc *pt, const mat_trans_struc *trans)
{
    mat__trans_xy_rev(&pt->x, &pt->y, trans);
}

// Mirrors before rotating and ignores origin; only offset is added.
void mat__trans_xy_mirror_first(int *x_p, int *y_p, const mat_trans_struc *trans)
{
    if (trans == NULL || !angle_ok(trans))
        return;
    int x = *x_p, y = *y_p;
    if (trans->mirror)
        x = -x;
    turn_cw(&x, &y, trans);
    *x_p = x + trans->offset.x;
    *y_p = y + trans->offset.y;
}

void mat__trans_point_mirror_first(mat_point_struc *pt, const mat_trans_struc *trans)
{
    mat__trans_xy_mirror_first(&pt->x, &pt->y, trans);
}

/* ---- Building and combining ---- */

double mat__trans_angle_norm(double degrees)
{
    // std::fmod keeps the sign of its first argument, so -90 gives -90 and then becomes 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    return a;
}

double mat__trans_angle_neg(double degrees)
{
    // For example, 90 gives 270 and 0 gives 0.
    return mat__trans_angle_norm(360.0 - degrees);
}

int mat__trans_set_angle(mat_trans_struc *trans, double degrees)
{
    GEN_ASSERT(L_PTR(trans), MAT_TRANS_STATUS_ARG);
    // A mirrored transform stores the negated angle. Any angle within 0.1 degree of 0, 90, 180 or
    // 270 snaps to a quarter code, and in that case rad_angle, sin_angle and cos_angle are left as
    // they were.
    double a = mat__trans_angle_norm(trans->mirror ? -degrees : degrees);
    for (int q = 0; q < 4; q++)
        if (std::fabs(a - 90.0 * q) < 0.1) {
            trans->angle = q;
            return E_OK;
        }
    trans->angle = -1;
    trans->rad_angle = a * DEG_TO_RAD;
    trans->sin_angle = std::sin(trans->rad_angle);
    trans->cos_angle = std::cos(trans->rad_angle);
    return E_OK;
}

// When the first transform is mirrored, the second rotation runs the other way and is subtracted.
// For example, ang1 1 mirrored with ang2 3 gives ((1-3)%4+4)%4 = 2. The mirror flags combine by
// exclusive or.
int mat__trans_quarter_compose(int *ang1_p, int *mirror1_p, int ang2, int mirror2)
{
    GEN_ASSERT(*ang1_p >= 0 && *ang1_p <= 3 && ang2 >= 0 && ang2 <= 3, MAT_TRANS_STATUS_ARG);
    if (*mirror1_p)
        *ang1_p = ((*ang1_p - ang2) % 4 + 4) % 4;
    else
        *ang1_p = (*ang1_p + ang2) % 4;
    *mirror1_p = (*mirror1_p != 0) ^ (mirror2 != 0);
    return E_OK;
}

static bool is_identity(const mat_trans_struc *t)
{
    return t->origin.x == 0 && t->origin.y == 0 && t->offset.x == 0 && t->offset.y == 0 && t->angle == 0 &&
           t->mirror == 0 && t->negative == 0;
}

static double angle_rad(const mat_trans_struc *t)
{
    static const double quarter[4] = {0.0, M_PI_V / 2, M_PI_V, 3 * M_PI_V / 2};
    return t->angle >= 0 && t->angle <= 3 ? quarter[t->angle] : t->rad_angle;
}

// Applies t1 and then t2, storing the result in t1. t1's offset is pushed through t2 while t1's
// origin stays. An identity t1 just becomes a copy of t2.
int mat__trans_compose(mat_trans_struc *t1, const mat_trans_struc *t2)
{
    GEN_ASSERT(L_PTR(t1), MAT_TRANS_STATUS_ARG);
    if (t2 == NULL)
        return E_OK;
    if (is_identity(t1)) {
        *t1 = *t2;
        return E_OK;
    }
    mat__trans_point(&t1->offset, t2);
    if (t1->angle >= 0 && t1->angle <= 3 && t2->angle >= 0 && t2->angle <= 3) {
        GEN_RAISE(mat__trans_quarter_compose(&t1->angle, &t1->mirror, t2->angle, t2->mirror));
    } else {
        // Quarter codes turn into radians through angle_rad. The sum is wrapped into [0, 2π), and
        // the result is always stored as a free angle (-1).
        double a = t1->mirror ? angle_rad(t1) - angle_rad(t2) : angle_rad(t1) + angle_rad(t2);
        while (a < 0)
            a += M_2PI_V;
        while (a >= M_2PI_V)
            a -= M_2PI_V;
        t1->angle = -1;
        t1->rad_angle = a;
        t1->sin_angle = std::sin(a);
        t1->cos_angle = std::cos(a);
        t1->mirror = (t1->mirror != 0) ^ (t2->mirror != 0);
    }
    // The negative flags combine by exclusive or, just like mirror.
    t1->negative = t1->negative ^ t2->negative;
    return E_OK;
}

// Swaps origin and offset and clears negative. An unmirrored rotation is negated: quarter q
// becomes (4-q)%4, and a free angle becomes 2π minus itself with sine negated and cosine kept. A
// mirrored rotation is its own inverse, so its angle stays as it is.
int mat__trans_inverse(const mat_trans_struc *trans, mat_trans_struc *trans_p)
{
    GEN_ASSERT(L_PTR (trans) && L_PTR (trans_p), MAT_TRANS_STATUS_ARG);
    mat_trans_struc t = *trans;
    t.origin = trans->offset;
    t.offset = trans->origin;
    t.negative = 0;
    if (!t.mirror) {
        if (t.angle >= 0 && t.angle <= 3) {
            t.angle = (4 - t.angle) % 4;
        } else {
            t.rad_angle = M_2PI_V - t.rad_angle;
            t.sin_angle = -t.sin_angle;
        }
    }
    *trans_p = t;
    return E_OK;
}

// Applies t1 and then the inverse of t2; a null t2 leaves t1 unchanged.
int mat__trans_compose_inverse(mat_trans_struc *t1, const mat_trans_struc *t2)
{
    if (t2 == NULL)
        return E_OK;
    mat_trans_struc inv;
    GEN_RAISE(mat__trans_inverse(t2, &inv));
    GEN_RAISE(mat__trans_compose(t1, &inv));
    return E_OK;
}

static int sgn_int(long long d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Orders two transforms field by field: origin x and y, then offset x and y, each only when they
// differ by more than tol. Next comes rad_angle beyond angle_tol, then the exact angle code,
// mirror and negative. The first difference sets *cvalue_p to -1 or 1, and it is 0 when none is
// found.
int mat__trans_compare(const mat_trans_struc *trans1, const mat_trans_struc *trans2, int tol, double angle_tol,
                       int *cvalue_p)
{
    GEN_ASSERT(L_PTR(trans1) && L_PTR(trans2), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(L_PTR(cvalue_p), MAT_TRANS_STATUS_ARG);
    long long d[4] = {(long long)trans1->origin.x - trans2->origin.x, (long long)trans1->origin.y - trans2->origin.y,
                      (long long)trans1->offset.x - trans2->offset.x, (long long)trans1->offset.y - trans2->offset.y};
    // The differences are taken in long long so that far-apart int coordinates cannot overflow.
    for (long long v : d)
        if ((v < 0 ? -v : v) > tol) {
            *cvalue_p = sgn_int(v);
            return E_OK;
        }
    double da = trans1->rad_angle - trans2->rad_angle;
    if (std::fabs(da) > angle_tol) {
        *cvalue_p = da < 0 ? -1 : 1;
        return E_OK;
    }
    long long e[3] = {(long long)trans1->angle - trans2->angle, (long long)trans1->mirror - trans2->mirror,
                      (long long)trans1->negative - trans2->negative};
    *cvalue_p = 0;
    for (long long v : e)
        if (v != 0) {
            *cvalue_p = sgn_int(v);
            break;
        }
    return E_OK;
}

/* ---- Rotation about a centre ---- */

int mat__trans_point_rotate(const mat_point_struc *pt, const mat_point_struc *pc, double sin_fi, double cos_fi,
                            mat_point_struc *pt_p)
{
    // sin_fi and cos_fi must lie on the unit circle. The point turns clockwise about pc and is
    // rounded to the nearest integer.
    GEN_ASSERT(ABS(sin_fi*sin_fi + cos_fi*cos_fi -1) < DP_TOL, MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(L_PTR(pt) && L_PTR(pc) && L_PTR(pt_p), MAT_TRANS_STATUS_ARG);
    double dx = (double)pt->x - pc->x, dy = (double)pt->y - pc->y;
    double new_x = sin_fi * dy + cos_fi * dx + pc->x;
    double new_y = cos_fi * dy - sin_fi * dx + pc->y;
    // The rotated point must fit in an int before it is rounded.
    GEN_ASSERT(ABS(new_x) < MAXINT && ABS(new_y) < MAXINT, MAT_TRANS_STATUS_ARG);
    pt_p->x = (int)std::round(new_x);
    pt_p->y = (int)std::round(new_y);
    return E_OK;
}

// Both ends turn about pc. If either call fails, *seg_p is not written.
int mat__trans_seg_rotate(const mat_seg_struc *seg, const mat_point_struc *pc, double sin_fi, double cos_fi,
                          mat_seg_struc *seg_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(seg_p), MAT_TRANS_STATUS_ARG);
    mat_seg_struc s;
    GEN_RAISE(mat__trans_point_rotate(&seg->ps, pc, sin_fi, cos_fi, &s.ps));
    GEN_RAISE(mat__trans_point_rotate(&seg->pe, pc, sin_fi, cos_fi, &s.pe));
    *seg_p = s;
    return E_OK;
}

// Ends and centre turn about pc. Flags are copied unchanged, because a rotation keeps the arc's
// direction.
int mat__trans_curve_rotate(const mat_curve_struc *curve, const mat_point_struc *pc, double sin_fi, double cos_fi,
                            mat_curve_struc *curve_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(curve_p), MAT_TRANS_STATUS_ARG);
    mat_curve_struc c = *curve;
    GEN_RAISE(mat__trans_point_rotate(&curve->ps, pc, sin_fi, cos_fi, &c.ps));
    GEN_RAISE(mat__trans_point_rotate(&curve->pe, pc, sin_fi, cos_fi, &c.pe));
    GEN_RAISE(mat__trans_point_rotate(&curve->pc, pc, sin_fi, cos_fi, &c.pc));
    *curve_p = c;
    return E_OK;
}

// The same clockwise rotation as mat__trans_point_rotate, in doubles and without rounding.
void mat__trans_dpoint_rotate(double *x_p, double *y_p, double cx, double cy, double sin_fi, double cos_fi)
{
    double dx = *x_p - cx, dy = *y_p - cy;
    *x_p = sin_fi * dy + cos_fi * dx + cx;
    *y_p = cos_fi * dy - sin_fi * dx + cy;
}

// The angle is measured from the +y axis: sina takes dx over the distance and cosa takes dy. For
// example, (0,0) to (3,4) gives dist 5, sina 0.6 and cosa 0.8. Ends closer than 1e-6 give sina 0
// and cosa 1.
void mat__trans_direction(double *sina, double *cosa, double *dist, double x1, double y1, double x2, double y2)
{
    *dist = std::hypot(x2 - x1, y2 - y1);
    if (*dist > 1e-6) {
        *sina = (x2 - x1) / *dist;
        *cosa = (y2 - y1) / *dist;
    } else {
        *sina = 0;
        *cosa = 1;
    }
}

/* ---- Shapes ---- */

int mat__trans_area_shape(mat_shape_struc *shape, const mat_trans_struc *trans)
{
    // Circles are moved in place. Squares and rects keep their type only under quarter turns, and
    // a rect is rebuilt from its transformed limits. Every other case becomes a contour, which
    // replaces the shape without freeing any contour it held before.
    GEN_ASSERT(L_PTR(shape), MAT_TRANS_STATUS_ARG);
    // A null trans counts as identity, so squares, lines and the like are still converted to
    // contours.
    static const mat_trans_struc identity = {};
    if (trans == NULL)
        trans = &identity;
    bool quarter = trans->angle >= 0 && trans->angle <= 3;
    switch (shape->type) {
    case MAT_SHAPE_CIRCLE:
        mat__trans_point(&shape->s.circle.pc, trans);
        return E_OK;
    case MAT_SHAPE_SQUARE:
        if (quarter) {
            mat__trans_point(&shape->s.square.pc, trans);
            return E_OK;
        }
        break;
    case MAT_SHAPE_RECT:
        if (quarter) {
            mat_limits_struc lim;
            GEN_RAISE(mat__trans_shape_limits(shape, &lim));
            mat__trans_limits(&lim, trans);
            GEN_RAISE(mat__trans_limits_to_rect(&lim, shape));
            return E_OK;
        }
        break;
    case MAT_SHAPE_LINE:
    case MAT_SHAPE_ARC:
    case MAT_SHAPE_CONT:
        break;
    default:
        // Unknown types fail here, because their type is not MAT_SHAPE_CONT.
        GEN_ASSERT(shape->type == MAT_SHAPE_CONT, MAT_TRANS_STATUS_ARG);
    }
    mat_cont_struc *cont = NULL;
    // A line or arc narrower than 2, or a square or rect with a zero side, gets a freshly
    // allocated contour instead of an outline.
    bool empty = (shape->type == MAT_SHAPE_LINE && shape->s.line.w < 2) ||
                 (shape->type == MAT_SHAPE_ARC && shape->s.arc.w < 2) ||
                 (shape->type == MAT_SHAPE_SQUARE && shape->s.square.r == 0) ||
                 (shape->type == MAT_SHAPE_RECT && (shape->s.rect.w == 0 || shape->s.rect.h == 0));
    if (empty) {
        GEN_RAISE(mat__cont_alloc(2, &cont, __FILE__, __LINE__));
    } else {
        GEN_RAISE(mat__cont_shape_to_cont(shape, &cont));
        // If the transform fails, the new contour is freed and the shape keeps its old type and
        // data.
        int st = mat__cont_trans(cont, trans);
        if (st != E_OK) {
            mat__cont_free(cont);
            GEN_RAISE(st);
        }
    }
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = cont;
    return E_OK;
}

int mat__trans_shape_replace(mat_shape_struc *shape, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(shape), MAT_TRANS_STATUS_ARG);
    // The old contour is remembered so it can be freed once the conversion has put a different
    // contour in its place.
    mat_cont_struc *old = shape->type == MAT_SHAPE_CONT ? shape->s.cont : NULL;
    GEN_RAISE(mat__trans_area_shape(shape, trans));
    if (old != NULL && old != shape->s.cont)
        GEN_RAISE(mat__cont_free(old));
    return E_OK;
}

// Shapes made of points are moved point by point and keep their type. Mirroring flips a curve's
// direction flag. Squares, rects and contours go through mat__trans_shape_replace and come back as
// contours or rects. A null trans changes nothing.
int mat__trans_shape(mat_shape_struc *shape, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR(shape), MAT_TRANS_STATUS_ARG);
    if (trans == NULL)
        return E_OK;
    switch (shape->type) {
    case MAT_SHAPE_POINT:
        mat__trans_point(&shape->s.point, trans);
        break;
    case MAT_SHAPE_CIRCLE:
        mat__trans_point(&shape->s.circle.pc, trans);
        break;
    case MAT_SHAPE_SEG:
        mat__trans_point(&shape->s.seg.ps, trans);
        mat__trans_point(&shape->s.seg.pe, trans);
        break;
    case MAT_SHAPE_LINE:
        mat__trans_point(&shape->s.line.seg.ps, trans);
        mat__trans_point(&shape->s.line.seg.pe, trans);
        break;
    case MAT_SHAPE_CURVE:
    case MAT_SHAPE_ARC: {
        mat_curve_struc *c = shape->type == MAT_SHAPE_CURVE ? &shape->s.curve : &shape->s.arc.curve;
        mat__trans_point(&c->ps, trans);
        mat__trans_point(&c->pc, trans);
        mat__trans_point(&c->pe, trans);
        if (trans->mirror)
            c->flags ^= MAT_CURVE_CW;
        break;
    }
    case MAT_SHAPE_POLY:
        for (int i = shape->s.poly.num_p - 1; i >= 0; i--)
            mat__trans_point(&shape->s.poly.p[i], trans);
        break;
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_RECT:
    case MAT_SHAPE_CONT:
        GEN_RAISE(mat__trans_shape_replace(shape, trans));
        break;
    default:
        GEN_ASSERT(shape->type & 0, MAT_TRANS_STATUS_TYPE);
    }
    return E_OK;
}

int mat__trans_point_in_shape_box(const mat_point_struc *point, const mat_shape_struc *shape,
                                  const mat_trans_struc *trans, int *inside_p)
{
    // Works on a copy so the caller's shape is left untouched, and tests the point against the
    // transformed shape's box with inclusive edges.
    GEN_ASSERT(L_PTR(point) && L_PTR(shape) && L_PTR(trans) && L_PTR(inside_p), MAT_TRANS_STATUS_ARG);
    mat_shape_struc copy = *shape;
    GEN_RAISE(mat__trans_area_shape(&copy, trans));
    mat_limits_struc lim;
    int st = mat__trans_shape_limits(&copy, &lim);
    // Only a contour made for the copy is freed, never the caller's own.
    if (copy.type == MAT_SHAPE_CONT && !(shape->type == MAT_SHAPE_CONT && copy.s.cont == shape->s.cont))
        mat__cont_free(copy.s.cont);
    GEN_RAISE(st);
    *inside_p = point->x >= lim.x_min && point->x <= lim.x_max && point->y >= lim.y_min && point->y <= lim.y_max;
    return E_OK;
}

/* ---- Contours ---- */

int mat__cont_trans_ext(mat_cont_struc *cont, const mat_trans_struc *trans, int mirror_first)
{
    // Moves every record's points. Limit records always use the plain order, even when
    // mirror_first is set. Under mirroring, curves flip direction, and each polygon is reversed
    // with its island flag toggled, because a mirror reverses orientation. The limits are
    // recalculated at the end. A null trans changes nothing.
    if (trans == NULL)
        return E_OK;
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    int nrec;
    GEN_RAISE(mat__cont_nrec(cont, &nrec));
    void (*move)(mat_point_struc *, const mat_trans_struc *) =
        mirror_first ? mat__trans_point_mirror_first : mat__trans_point;
    for (int i = 0; i < nrec; i++) {
        mat_cont_struc *rec = &cont[i];
        switch (C_TYPE(rec)) {
        case MAT_CONT_TYPE_LIM:
            mat__trans_limits(&rec->e.lim.box, trans);
            break;
        case MAT_CONT_TYPE_SEG:
            move(&rec->e.seg.ps, trans);
            move(&rec->e.seg.pe, trans);
            break;
        case MAT_CONT_TYPE_CURVE:
            move(&rec->e.curve.ps, trans);
            move(&rec->e.curve.pe, trans);
            move(&rec->e.curve.pc, trans);
            if (trans->mirror)
                rec->e.curve.flags ^= MAT_CURVE_CW;
            break;
        case MAT_CONT_TYPE_HDR:
        case MAT_CONT_TYPE_POLY:
        case MAT_CONT_TYPE_DEL:
            break;
        default:
            GEN_ASSERT(C_TYPE(rec) & 0, MAT_CONT_STATUS_ARG);
        }
    }
    if (trans->mirror) {
        for (int i = 0; i < nrec; i++) {
            mat_cont_struc *rec = &cont[i];
            if (C_TYPE(rec) != MAT_CONT_TYPE_POLY)
                continue;
            GEN_RAISE(mat__poly_reverse(rec));
            rec->e.poly.flags ^= MAT_POLY_ISLAND;
            i += rec->e.poly.nedge + 1;
        }
    }
    GEN_RAISE(mat__cont_calc_limits(cont, NULL, 0));
    return E_OK;
}

int mat__cont_trans(mat_cont_struc *cont, const mat_trans_struc *trans)
{
    GEN_RAISE(mat__cont_trans_ext(cont, trans, 0));
    return E_OK;
}

/* ---- Limits boxes ---- */

int mat__trans_limits_union(const mat_limits_struc *limits1, mat_limits_struc *limits2)
{
    GEN_ASSERT(L_PTR(limits1) && L_PTR(limits2), MAT_TRANS_STATUS_ARG);
    if (limits1->x_min < limits2->x_min) limits2->x_min = limits1->x_min;
    if (limits1->y_min < limits2->y_min) limits2->y_min = limits1->y_min;
    if (limits1->x_max > limits2->x_max) limits2->x_max = limits1->x_max;
    if (limits1->y_max > limits2->y_max) limits2->y_max = limits1->y_max;
    return E_OK;
}

int mat__trans_limits_add_point(mat_limits_struc *limits, const mat_point_struc *p)
{
    GEN_ASSERT(L_PTR(limits) && L_PTR(p), MAT_TRANS_STATUS_ARG);
    if (p->x < limits->x_min) limits->x_min = p->x;
    if (p->y < limits->y_min) limits->y_min = p->y;
    if (p->x > limits->x_max) limits->x_max = p->x;
    if (p->y > limits->y_max) limits->y_max = p->y;
    return E_OK;
}

int mat__trans_limits_grow(mat_limits_struc *limits, int dx, int dy)
{
    GEN_ASSERT(L_PTR(limits), MAT_TRANS_STATUS_ARG);
    limits->x_min -= dx;
    limits->y_min -= dy;
    limits->x_max += dx;
    limits->y_max += dy;
    return E_OK;
}

// A zero-width axis stays as it is. Otherwise each side moves out by d, and a negative d shrinks
// it. A shrink that would cross collapses to the midpoint: for example, lo 0, hi 10 and d -6 give
// 6 > 4, so both become 5.
static void resize_axis(int lo, int hi, int d, int *lo_p, int *hi_p)
{
    if (lo == hi) {
        *lo_p = lo;
        *hi_p = hi;
        return;
    }
    long long nl = (long long)lo - d, nh = (long long)hi + d;
    if (nl > nh) {
        int mid = (int)(((long long)lo + hi) / 2);
        *lo_p = *hi_p = mid;
    } else {
        *lo_p = (int)nl;
        *hi_p = (int)nh;
    }
}

int mat__trans_limits_resize(const mat_limits_struc *limits, int d, mat_limits_struc *out)
{
    GEN_ASSERT(L_PTR(limits) && L_PTR(out), MAT_TRANS_STATUS_ARG);
    mat_limits_struc r;
    resize_axis(limits->x_min, limits->x_max, d, &r.x_min, &r.x_max);
    resize_axis(limits->y_min, limits->y_max, d, &r.y_min, &r.y_max);
    *out = r;
    return E_OK;
}

// Boxes that only touch count as overlapping. lo is written only when they overlap.
int mat__trans_limits_overlap(const mat_limits_struc *l1, const mat_limits_struc *l2, mat_limits_struc *lo,
                              int *overlap_p)
{
    GEN_ASSERT(L_PTR (l1) && L_PTR (l2) && L_PTR (lo) && L_PTR (overlap_p), MAT_TRANS_STATUS_ARG);
    mat_limits_struc o = {std::max(l1->x_min, l2->x_min), std::max(l1->y_min, l2->y_min),
                          std::min(l1->x_max, l2->x_max), std::min(l1->y_max, l2->y_max)};
    *overlap_p = o.x_min <= o.x_max && o.y_min <= o.y_max;
    if (*overlap_p)
        *lo = o;
    return E_OK;
}

int mat__trans_limits_to_rect(const mat_limits_struc *limits, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(limits) && L_PTR(shape), MAT_TRANS_STATUS_ARG);
    shape->type = MAT_SHAPE_RECT;
    shape->s.rect.pll.x = limits->x_min;
    shape->s.rect.pll.y = limits->y_min;
    shape->s.rect.w = limits->x_max - limits->x_min;
    shape->s.rect.h = limits->y_max - limits->y_min;
    return E_OK;
}

// An empty box (x_min MAXINT) or a null trans leaves the box as it is. Under quarter turns two
// opposite corners are enough, with min and max reordered. A free angle takes the bounding box of
// all four moved corners.
static void limits_corners(mat_limits_struc *limits, const mat_trans_struc *trans,
                           void (*move)(int *, int *, const mat_trans_struc *))
{
    if (trans == NULL || limits->x_min == MAXINT)
        return;
    if (trans->angle >= 0 && trans->angle <= 3) {
        int x1 = limits->x_min, y1 = limits->y_min, x2 = limits->x_max, y2 = limits->y_max;
        move(&x1, &y1, trans);
        move(&x2, &y2, trans);
        *limits = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        return;
    }
    mat_limits_struc r = MAT_LIMITS_EMPTY_INIT;
    int xs[2] = {limits->x_min, limits->x_max}, ys[2] = {limits->y_min, limits->y_max};
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            mat_point_struc p = {xs[i], ys[j]};
            move(&p.x, &p.y, trans);
            mat__trans_limits_add_point(&r, &p);
        }
    *limits = r;
}

void mat__trans_limits(mat_limits_struc *limits, const mat_trans_struc *trans)
{
    limits_corners(limits, trans, mat__trans_xy);
}

void mat__trans_limits_rev(mat_limits_struc *limits, const mat_trans_struc *trans)
{
    limits_corners(limits, trans, mat__trans_xy_rev);
}

// Moves only the box's centre and keeps its half sizes, so a rotation does not reshape it. Integer
// halving can shrink odd sizes: for example, x 0..11 gives centre 5 and half size 5, which becomes
// 0..10 before the move.
void mat__trans_limits_move(mat_limits_struc *limits, const mat_trans_struc *trans)
{
    if (trans == NULL || limits->x_min == MAXINT)
        return;
    mat_point_struc c = {(int)(((long long)limits->x_min + limits->x_max) / 2),
                         (int)(((long long)limits->y_min + limits->y_max) / 2)};
    int hx = (int)(((long long)limits->x_max - limits->x_min) / 2);
    int hy = (int)(((long long)limits->y_max - limits->y_min) / 2);
    mat__trans_point(&c, trans);
    *limits = {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

int mat__trans_seg_limits(const mat_seg_struc *seg, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(limits), MAT_TRANS_STATUS_ARG);
    *limits = {std::min(seg->ps.x, seg->pe.x), std::min(seg->ps.y, seg->pe.y), std::max(seg->ps.x, seg->pe.x),
               std::max(seg->ps.y, seg->pe.y)};
    return E_OK;
}

int mat__trans_dseg_limits(const mat_dseg_struc *dseg, mat_dlimits_struc *dlimits)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(dlimits), MAT_TRANS_STATUS_ARG);
    *dlimits = {std::min(dseg->ps.x, dseg->pe.x), std::min(dseg->ps.y, dseg->pe.y),
                std::max(dseg->ps.x, dseg->pe.x), std::max(dseg->ps.y, dseg->pe.y)};
    return E_OK;
}

// Edges other than a segment must be curves; any other record type fails.
int mat__trans_edge_limits(const mat_cont_struc *edge, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(limits), MAT_TRANS_STATUS_ARG);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        mat_seg_struc s = {edge->e.seg.ps, edge->e.seg.pe};
        GEN_RAISE(mat__trans_seg_limits(&s, limits));
        return E_OK;
    }
    GEN_ASSERT(C_TYPE(edge) == MAT_CONT_TYPE_SEG || C_TYPE(edge) == MAT_CONT_TYPE_CURVE, MAT_TRANS_STATUS_ARG);
    GEN_RAISE(mat__trans_curve_limits(&edge->e.curve, limits));
    return E_OK;
}

// A square-capped line that is neither horizontal nor vertical takes its limits from its polygon
// outline. Other lines use the segment's box grown by the half width r. An arc's curve box grows
// by r in the same way.
int mat__trans_shape_limits(const mat_shape_struc *shape, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(limits), MAT_TRANS_STATUS_ARG);
    switch (shape->type) {
    case MAT_SHAPE_POINT:
        *limits = {shape->s.point.x, shape->s.point.y, shape->s.point.x, shape->s.point.y};
        break;
    case MAT_SHAPE_SEG:
        GEN_RAISE(mat__trans_seg_limits(&shape->s.seg, limits));
        break;
    case MAT_SHAPE_CURVE:
        GEN_RAISE(mat__trans_curve_limits(&shape->s.curve, limits));
        break;
    case MAT_SHAPE_LINE: {
        const mat_line_struc *l = &shape->s.line;
        int r = MAT_W_R(l->w);
        if (MAT_W_CAP(l->w) == MAT_CAP_SQUARE && r > 0 && l->seg.ps.x != l->seg.pe.x && l->seg.ps.y != l->seg.pe.y) {
            mat_shape_struc line_shape;
            GEN_RAISE(mat__trans_line_sq_poly(l, &line_shape));
            GEN_ASSERT(line_shape.type == MAT_SHAPE_CONT, MAT_TRANS_STATUS_ARG);
            *limits = C_HDR_LIMITS(line_shape.s.cont);
            mat__cont_free(line_shape.s.cont);
        } else {
            GEN_RAISE(mat__trans_seg_limits(&l->seg, limits));
            GEN_RAISE(mat__trans_limits_grow(limits, r, r));
        }
        break;
    }
    case MAT_SHAPE_CIRCLE:
        *limits = {shape->s.circle.pc.x - shape->s.circle.r, shape->s.circle.pc.y - shape->s.circle.r,
                   shape->s.circle.pc.x + shape->s.circle.r, shape->s.circle.pc.y + shape->s.circle.r};
        break;
    case MAT_SHAPE_SQUARE:
        *limits = {shape->s.square.pc.x - shape->s.square.r, shape->s.square.pc.y - shape->s.square.r,
                   shape->s.square.pc.x + shape->s.square.r, shape->s.square.pc.y + shape->s.square.r};
        break;
    case MAT_SHAPE_RECT:
        *limits = {shape->s.rect.pll.x, shape->s.rect.pll.y, shape->s.rect.pll.x + shape->s.rect.w,
                   shape->s.rect.pll.y + shape->s.rect.h};
        break;
    case MAT_SHAPE_ARC: {
        int r = MAT_W_R(shape->s.arc.w);
        GEN_RAISE(mat__trans_curve_limits(&shape->s.arc.curve, limits));
        GEN_RAISE(mat__trans_limits_grow(limits, r, r));
        break;
    }
    case MAT_SHAPE_POLY:
        *limits = MAT_LIMITS_EMPTY_INIT;
        for (int i = 0; i < shape->s.poly.num_p; i++)
            mat__trans_limits_add_point(limits, &shape->s.poly.p[i]);
        break;
    case MAT_SHAPE_CONT:
        GEN_RAISE(mat__cont_limits(shape->s.cont, limits));
        break;
    default:
        GEN_ASSERT(shape->type & 0, MAT_TRANS_STATUS_ARG);
    }
    return E_OK;
}

// Adds each shape's box into limits, which the caller must set up first. A count of zero or less
// leaves limits untouched.
int mat__trans_shapes_limits(const mat_shape_struc *shapes, int count, mat_limits_struc *limits)
{
    if (count <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(limits) && L_PTR(shapes), MAT_TRANS_STATUS_ARG);
    for (int i = 0; i < count; i++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(&shapes[i], &l));
        mat__trans_limits_union(&l, limits);
    }
    return E_OK;
}

static mat_point_struc mid_of(mat_point_struc a, mat_point_struc b)
{
    return {(int)(((long long)a.x + b.x) / 2), (int)(((long long)a.y + b.y) / 2)};
}

// Segments, curves, lines and arcs use the midpoint of their ends, not of their path. A rect adds
// its halved sides. Polygons and contours use the centre of their box.
int mat__trans_shape_center(const mat_shape_struc *shape, mat_point_struc *center)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(center), MAT_TRANS_STATUS_ARG);
    switch (shape->type) {
    case MAT_SHAPE_POINT: *center = shape->s.point; break;
    case MAT_SHAPE_CIRCLE: *center = shape->s.circle.pc; break;
    case MAT_SHAPE_SQUARE: *center = shape->s.square.pc; break;
    case MAT_SHAPE_SEG: *center = mid_of(shape->s.seg.ps, shape->s.seg.pe); break;
    case MAT_SHAPE_CURVE: *center = mid_of(shape->s.curve.ps, shape->s.curve.pe); break;
    case MAT_SHAPE_LINE: *center = mid_of(shape->s.line.seg.ps, shape->s.line.seg.pe); break;
    case MAT_SHAPE_ARC: *center = mid_of(shape->s.arc.curve.ps, shape->s.arc.curve.pe); break;
    case MAT_SHAPE_RECT:
        *center = {shape->s.rect.pll.x + shape->s.rect.w / 2, shape->s.rect.pll.y + shape->s.rect.h / 2};
        break;
    case MAT_SHAPE_POLY:
    case MAT_SHAPE_CONT: {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(shape, &l));
        *center = mid_of({l.x_min, l.y_min}, {l.x_max, l.y_max});
        break;
    }
    default:
        GEN_ASSERT(shape->type & 0, MAT_TRANS_STATUS_ARG);
    }
    return E_OK;
}

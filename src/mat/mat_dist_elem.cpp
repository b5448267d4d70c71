/* mat_dist_elem.cpp
 *     Distances between the elementary shapes every other measurement reduces
 *     to: points, segments, circular curves and discs, with the nearest points,
 *     crossings and containment; and their double-precision entries. */
#include "mat.h"

#include <cmath>
#include <cstdlib>

// Used only by the end check in mat__dist_seg_circle; each argument may be evaluated twice, so
// pass only plain values with no side effects.
#define MIN(a, b) ((a) < (b) ? (a) : (b))

// Euclidean length of (dx, dy) in double precision; for example (3, 4) gives 5.
static double hyp(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// The first coordinate is cast to double before subtracting, so the difference of two large
// integer coordinates is taken in double and cannot overflow int.
static double pt_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return hyp((double)a.x - b.x, (double)a.y - b.y);
}

/* Writes a crossing into the result: both points the first crossing point. */
static void set_crossing(const mat_ip_struc &ip, mat_dist_struc *mat_dist)
{
    mat_dist->p1 = ip.pt[0];
    mat_dist->p2 = ip.pt[0];
    // A crossing always reports distance 0; inclusion is left as the caller set it, and every
    // caller clears it before calling here.
    mat_dist->dist = 0;
    mat_dist->intersect = 1;
}

/* ---- point to segment ---- */

static int point_vseg(const mat_point_struc *point, const mat_seg_struc *vseg, mat_point_struc *p_on_seg, int *dist)
{
    GEN_ASSERT(vseg->ps.x == vseg->pe.x, MAT_DIST_STATUS_GEOM);
    // lo and hi order the ends by y, so the range test below works whichever end comes first.
    const mat_point_struc &lo = vseg->ps.y <= vseg->pe.y ? vseg->ps : vseg->pe;
    const mat_point_struc &hi = vseg->ps.y <= vseg->pe.y ? vseg->pe : vseg->ps;
    // Outside the y range the nearest point is the nearer end, and the distance is the rounded
    // Euclidean length. Inside it, the nearest point is the foot at the point's own y, and the
    // distance is the exact horizontal gap. For example, point (5,3) against x=2, y=0..10 gives
    // foot (2,3) and distance 3, with the difference taken in long long.
    if (point->y < lo.y || point->y > hi.y) {
        *p_on_seg = point->y < lo.y ? lo : hi;
        *dist = mat__dist_round_len(pt_dist(*point, *p_on_seg));
    } else {
        *p_on_seg = {vseg->ps.x, point->y};
        *dist = (int)std::llabs((long long)point->x - vseg->ps.x);
    }
    return E_OK;
}

static int point_hseg(const mat_point_struc *point, const mat_seg_struc *hseg, mat_point_struc *p_on_seg, int *dist)
{
    // This is the horizontal mirror of point_vseg: ends are ordered by x, and inside the x range
    // the distance is the exact vertical gap.
    GEN_ASSERT(hseg->ps.y == hseg->pe.y, MAT_DIST_STATUS_GEOM);
    const mat_point_struc &lo = hseg->ps.x <= hseg->pe.x ? hseg->ps : hseg->pe;
    const mat_point_struc &hi = hseg->ps.x <= hseg->pe.x ? hseg->pe : hseg->ps;
    if (point->x < lo.x || point->x > hi.x) {
        *p_on_seg = point->x < lo.x ? lo : hi;
        *dist = mat__dist_round_len(pt_dist(*point, *p_on_seg));
    } else {
        *p_on_seg = {point->x, hseg->ps.y};
        *dist = (int)std::llabs((long long)point->y - hseg->ps.y);
    }
    return E_OK;
}

/* Nearest point of a diagonal segment: an end when the perpendicular through the
 * point misses the segment, else the foot rounded half away from zero. */
static int point_dseg(const mat_point_struc *point, const mat_seg_struc *dseg, mat_point_struc *p_on_seg)
{
    // Both coordinates differ, so y1 != y2 keeps the division below defined and a is never zero,
    // which the division by a further down needs.
    GEN_ASSERT(dseg->ps.x != dseg->pe.x && dseg->ps.y != dseg->pe.y, MAT_DIST_STATUS_GEOM);
    double x1 = dseg->ps.x, y1 = dseg->ps.y, x2 = dseg->pe.x, y2 = dseg->pe.y;
    // a is the slope of the line perpendicular to the segment, and b is the intercept of that line
    // through the point.
    double a = -(x1 - x2) / (y1 - y2);
    double b = point->y - a * point->x;
    // s1 and s2 are the vertical offsets of the two ends from that perpendicular line. If they
    // share a sign or one is zero, the line misses the interior, and the end with the smaller
    // offset is nearer the foot. For example, segment (0,0)-(4,4) and point (6,6) give a=-1, b=12,
    // s1=-12, s2=-4, so pe is taken.
    double s1 = y1 - a * x1 - b, s2 = y2 - a * x2 - b;
    if ((s1 <= 0 && s2 <= 0) || (s1 >= 0 && s2 >= 0)) {
        *p_on_seg = std::fabs(s1) < std::fabs(s2) ? dseg->ps : dseg->pe;
        return E_OK;
    }
    // av is the segment's own slope, the negative reciprocal of a, and bv is its intercept through
    // ps.
    double av = -1 / a;
    double bv = y1 - av * x1;
    GEN_ASSERT(a != av, MAT_DIST_STATUS_ARG);
    // x solves a*x+b = av*x+bv. For segment (0,0)-(4,4) and point (0,4): a=-1, b=4, av=1, bv=0, so
    // x=(0-4)/(-2)=2 and y=2, giving the foot (2,2).
    double x = (bv - b) / (a - av);
    double y = a * x + b;
    *p_on_seg = {mat__dist_round_coord(x), mat__dist_round_coord(y)};
    return E_OK;
}

/* mat__dist_point_seg
 *     Distance from a point to a segment, with the nearest point of the segment.
 * Fills *p_on_seg and *dist (at least 0); returns 0, 15001 for a bad pointer. */
int mat__dist_point_seg(const mat_point_struc *point, const mat_seg_struc *seg, mat_point_struc *p_on_seg, int *dist)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(seg) && L_PTR(p_on_seg) && L_PTR(dist), MAT_DIST_STATUS_ARG);
    /* the kind of mat__query_seg_type, without the call */
    const int seg_type = (seg->ps.y != seg->pe.y ? 1 : 0) | (seg->ps.x != seg->pe.x ? 2 : 0);
    switch (seg_type) {
    // A zero-length segment reduces to the distance between two points.
    case 0:
        *p_on_seg = seg->ps;
        *dist = mat__dist_round_len(pt_dist(*point, seg->ps));
        return E_OK;
    case 1:
        GEN_RAISE(point_vseg(point, seg, p_on_seg, dist));
        return E_OK;
    case 2:
        GEN_RAISE(point_hseg(point, seg, p_on_seg, dist));
        return E_OK;
    case 3:
        // point_dseg returns only the foot, so the distance is measured here from the point to
        // that foot after rounding.
        GEN_RAISE(point_dseg(point, seg, p_on_seg));
        *dist = mat__dist_round_len(pt_dist(*point, *p_on_seg));
        return E_OK;
    default:
        // seg_type is built from two bits, so only 0 to 3 can occur and this branch is not
        // reached.
        MAT_FAIL("seg_type != seg_type", MAT_DIST_STATUS_PAIR);
    }
}

/* mat__dist_point_circle
 *     Signed distance from a point to a disc (negative inside), with the point of
 *     the circle nearest to it; a point at the centre is measured in +x.
 * Fills the outputs; returns 0. */
int mat__dist_point_circle(const mat_point_struc *point, const mat_circle_struc *circle, mat_point_struc *p_on_circle,
                           int *dist, int *inside)
{
    // The offsets are taken in double to avoid integer overflow.
    double dx = (double)point->x - circle->pc.x, dy = (double)point->y - circle->pc.y;
    double f = hyp(dx, dy);
    // At the centre every direction is equally near, so +x is used. For example, r=5 and centre
    // (0,0) give the point (5,0), a distance of -5 and inside 1.
    if (f < 1e-6) {
        *p_on_circle = {circle->pc.x + circle->r, circle->pc.y};
        *dist = -circle->r;
        *inside = 1;
        return E_OK;
    }
    // k scales the offset to the radius. For centre (0,0), r=5 and point (6,8): f=10 and k=0.5,
    // giving (3,4) and distance 10-5=5. A point exactly on the circle gives 0 with inside 0,
    // because the test is strict.
    double k = circle->r / f;
    *p_on_circle = {circle->pc.x + mat__dist_round_coord(k * dx), circle->pc.y + mat__dist_round_coord(k * dy)};
    *dist = mat__dist_round_coord(f) - circle->r;
    *inside = *dist < 0;
    return E_OK;
}

/* mat__dist_point_curve
 *     Distance from a point to a curve, with the nearest point of the curve.
 * Fills *p_on_curve and *dist (at least 0); returns 0 or 15001. */
int mat__dist_point_curve(const mat_point_struc *point, const mat_curve_struc *curve, mat_point_struc *p_on_curve,
                          int *dist)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(curve) && L_PTR(p_on_curve) && L_PTR(dist), MAT_DIST_STATUS_ARG);
    // The arc is treated as part of the circle through ps about pc. The radius is truncated by the
    // cast, not rounded.
    mat_circle_struc disc = {curve->pc, (int32_t)pt_dist(curve->ps, curve->pc)};
    mat_point_struc q;
    int d = 0, inside = 0, on = 0;
    GEN_RAISE(mat__dist_point_circle(point, &disc, &q, &d, &inside));
    // If the nearest point of the whole circle lies on the arc, it is the answer. ABS turns an
    // inside (negative) distance into a plain length, because the arc has no interior.
    GEN_RAISE(mat__query_point_on_curve(&q, curve, &on));
    if (on) {
        *p_on_curve = q;
        *dist = ABS(d);
        return E_OK;
    }
    // Otherwise the nearer end is chosen by comparing squared distances, so only one square root
    // is needed. Ties go to pe.
    double ds = (double)(point->x - (double)curve->ps.x) * (point->x - (double)curve->ps.x) +
                (point->y - (double)curve->ps.y) * (point->y - (double)curve->ps.y);
    double de = (double)(point->x - (double)curve->pe.x) * (point->x - (double)curve->pe.x) +
                (point->y - (double)curve->pe.y) * (point->y - (double)curve->pe.y);
    *p_on_curve = ds < de ? curve->ps : curve->pe;
    double m = std::sqrt(ds < de ? ds : de);
    *dist = m >= (double)MAXINT ? MAXINT : (int32_t)m;
    return E_OK;
}

/* ---- pairs ---- */

/* Keeps a candidate of the end-distance searches when strictly nearer. */
static void keep_nearer(mat_dist_struc *best, const mat_point_struc &p1, const mat_point_struc &p2, int d)
{
    // Because the test is strict, ties keep the earlier candidate, so the order of the calls
    // decides which pair is reported at equal distance.
    if (d < best->dist) {
        best->p1 = p1;
        best->p2 = p2;
        best->dist = d;
    }
}

/* mat__dist_seg_seg
 *     Distance between two segments.
 * Fills *mat_dist (no inclusion); returns 0 or a raised status. */
int mat__dist_seg_seg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, int dist_mode, mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(seg1) && L_PTR(seg2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    // ip lives in the state returned by mat__dist_state, not on the stack, so each call overwrites
    // what an earlier call left there. mat__dist_setup must run first.
    mat_ip_struc &ip = mat__dist_state()->ip;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    // DIST_MODE_NON_INT skips the crossing test. DIST_MODE_INT_ONLY returns after a test that
    // finds no crossing and leaves p1, p2 and dist unwritten.
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_seg_seg(seg1, seg2, &ip, 0));
        // Two segments are expected to give at most two crossing points; more is raised as an
        // argument error.
        GEN_ASSERT(ip.num <= 2, MAT_DIST_STATUS_ARG);
        if (ip.num > 0) {
            set_crossing(ip, mat_dist);
            return E_OK;
        }
        if (dist_mode == DIST_MODE_INT_ONLY)
            return E_OK;
    }
    // With no crossing, the nearest pair of two segments includes an end of one of them, so the
    // minimum of the four end-to-segment distances is taken. p1 always stays on seg1 and p2 on
    // seg2, which is why the arguments swap in the last two candidates.
    mat_point_struc q;
    int d = 0;
    GEN_RAISE(mat__dist_point_seg(&seg1->ps, seg2, &q, &d));
    mat_dist->p1 = seg1->ps;
    mat_dist->p2 = q;
    mat_dist->dist = d;
    GEN_RAISE(mat__dist_point_seg(&seg1->pe, seg2, &q, &d));
    keep_nearer(mat_dist, seg1->pe, q, d);
    GEN_RAISE(mat__dist_point_seg(&seg2->ps, seg1, &q, &d));
    keep_nearer(mat_dist, q, seg2->ps, d);
    GEN_RAISE(mat__dist_point_seg(&seg2->pe, seg1, &q, &d));
    keep_nearer(mat_dist, q, seg2->pe, d);
    return E_OK;
}

/* mat__dist_seg_circle
 *     Distance between a segment and a disc; inclusion 1 when the segment lies
 *     inside the disc.
 * Fills *mat_dist; returns 0, 15003 for a negative radius, or 15001. */
int mat__dist_seg_circle(const mat_seg_struc *seg, const mat_circle_struc *circle, int dist_mode,
                         mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(circle) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    mat_ip_struc &ip = mat__dist_state()->ip;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    GEN_ASSERT(circle->r >= 0, MAT_DIST_STATUS_GEOM);
    int d = 0, inside = 0;
    // A zero radius makes the disc its centre, so this is a plain point-to-segment distance. p1 is
    // on the segment and p2 is the centre.
    if (circle->r == 0) {
        mat_dist->p2 = circle->pc;
        GEN_RAISE(mat__dist_point_seg(&circle->pc, seg, &mat_dist->p1, &d));
        mat_dist->dist = d;
        return E_OK;
    }
    // Unlike the other pairs, DIST_MODE_INT_ONLY does not return early here and falls through to
    // the full measurement.
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_seg_circle(seg, circle, &ip, 0));
        if (ip.num > 0) {
            set_crossing(ip, mat_dist);
            return E_OK;
        }
    }
    int d_s = mat__dist_round_len(pt_dist(circle->pc, seg->ps));
    // When ps lies outside, the segment point nearest the centre decides. If it is inside or on
    // the circle, the segment touches the disc. For centre (0,0), r=5 and segment (10,-3)-(10,3):
    // q=(10,0), qc=(5,0) and the distance is 5.
    if (d_s > circle->r) {
        mat_point_struc q, qc;
        GEN_RAISE(mat__dist_point_seg(&circle->pc, seg, &q, &d));
        GEN_RAISE(mat__dist_point_circle(&q, circle, &qc, &d, &inside));
        if (inside || d == 0) {
            mat_dist->intersect = 1;
            mat_dist->dist = 0;
            mat_dist->p1 = qc;
            mat_dist->p2 = qc;
        } else {
            mat_dist->p1 = q;
            mat_dist->p2 = qc;
            mat_dist->dist = d;
        }
        return E_OK;
    }
    mat_point_struc q1, q2;
    int dist_1 = 0, in1 = 0, in2 = 0;
    int dist_2 = 0;
    // dist points at dist_2, so every use of *dist below reads and writes dist_2.
    int *dist = &dist_2;
    GEN_RAISE(mat__dist_point_circle(&seg->ps, circle, &q1, &dist_1, &in1));
    GEN_RAISE(mat__dist_point_circle(&seg->pe, circle, &q2, dist, &in2));
    // A negative product means one end is strictly inside and the other strictly outside even
    // though no crossing was found, so one end must lie within 1 of the circle. The nearer end is
    // reported as touching. The product is taken in double to avoid int overflow.
    if ((double)dist_1 * (double)*dist < 0) {
        GEN_ASSERT(MIN(ABS(dist_1), ABS(*dist)) <= 1, MAT_DIST_STATUS_ARG);
        mat_point_struc e = ABS(*dist) < ABS(dist_1) ? seg->pe : seg->ps;
        mat_dist->p1 = e;
        mat_dist->p2 = e;
        mat_dist->dist = 0;
        mat_dist->intersect = 1;
        mat_dist->inclusion = 0;
        return E_OK;
    }
    // pe is chosen only when it is deeper inside than ps and not outside; otherwise ps is used.
    bool take_pe = dist_1 < *dist && *dist <= 0;
    mat_dist->p1 = take_pe ? seg->pe : seg->ps;
    mat_dist->p2 = take_pe ? q2 : q1;
    *dist = take_pe ? *dist : dist_1;
    // If the chosen end is inside, the segment is reported as included, and dist keeps that end's
    // negative signed distance.
    if (take_pe ? in2 : in1) {
        mat_dist->inclusion = 1;
        mat_dist->dist = *dist;
        return E_OK;
    }
    mat_dist->intersect = 1;
    // The chosen end is neither inside nor outside, so it must lie exactly on the circle.
    GEN_ASSERT(*dist == 0, MAT_DIST_STATUS_ARG);
    mat_dist->dist = 0;
    return E_OK;
}

/* mat__dist_seg_curve
 *     Distance between a segment and a curve.
 * Fills *mat_dist (no inclusion); returns 0 or a raised status. */
int mat__dist_seg_curve(const mat_seg_struc *seg, const mat_curve_struc *curve, int dist_mode,
                        mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(curve) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    mat_ip_struc &ip = mat__dist_state()->ip;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_seg_curve(seg, curve, &ip, 0));
        if (ip.num > 0) {
            set_crossing(ip, mat_dist);
            return E_OK;
        }
        if (dist_mode == DIST_MODE_INT_ONLY)
            return E_OK;
    }
    // The curve is measured first against its full circle, with the radius truncated by the cast.
    mat_circle_struc disc = {curve->pc, (int32_t)pt_dist(curve->ps, curve->pc)};
    // t starts as a copy of mat_dist, so its intersect and inclusion fields begin cleared.
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_seg_circle(seg, &disc, DIST_MODE_FULL, &t));
    int on = 0;
    GEN_RAISE(mat__query_point_on_curve(&t.p2, curve, &on));
    // The answer for the full disc holds only if its circle point lies on the arc. ABS drops the
    // sign of an inside result, since the arc has no interior.
    if (on) {
        mat_dist->p1 = t.p1;
        mat_dist->p2 = t.p2;
        mat_dist->dist = ABS(t.dist);
        mat_dist->intersect = t.intersect;
        return E_OK;
    }
    // Otherwise the minimum of the four end distances is taken, with p1 on the segment and p2 on
    // the curve.
    mat_point_struc q;
    int d = 0;
    GEN_RAISE(mat__dist_point_curve(&seg->ps, curve, &q, &d));
    mat_dist->p1 = seg->ps;
    mat_dist->p2 = q;
    mat_dist->dist = d;
    GEN_RAISE(mat__dist_point_curve(&seg->pe, curve, &q, &d));
    keep_nearer(mat_dist, seg->pe, q, d);
    GEN_RAISE(mat__dist_point_seg(&curve->ps, seg, &q, &d));
    keep_nearer(mat_dist, q, curve->ps, d);
    GEN_RAISE(mat__dist_point_seg(&curve->pe, seg, &q, &d));
    keep_nearer(mat_dist, q, curve->pe, d);
    return E_OK;
}

/* mat__dist_circle_circle
 *     Distance between two discs; inclusion 1 when disc 1 lies inside disc 2, -1
 *     for the reverse (the distance is then minus the clearance).
 * Fills *mat_dist; returns 0, 15003 for a negative radius. */
int mat__dist_circle_circle(const mat_circle_struc *circle1, const mat_circle_struc *circle2, int dist_mode,
                            mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(circle1) && L_PTR(circle2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    mat_ip_struc &ip = mat__dist_state()->ip;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    GEN_ASSERT(circle1->r >= 0 && circle2->r >= 0, MAT_DIST_STATUS_GEOM);
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_circle_circle(circle1, circle2, &ip, 0));
        if (ip.num > 0) {
            set_crossing(ip, mat_dist);
            return E_OK;
        }
    }
    mat_point_struc q1, q2;
    int d12 = 0, d21 = 0, in = 0, d = 0;
    // d12 and d21 are the signed distances of each centre to the other disc. in is reused and
    // ignored.
    GEN_RAISE(mat__dist_point_circle(&circle1->pc, circle2, &q2, &d12, &in));
    GEN_RAISE(mat__dist_point_circle(&circle2->pc, circle1, &q1, &d21, &in));
    if (d12 < 0) {
        // Both centres are inside each other's disc, and disc 1 is at least as large, so disc 2 is
        // nested in disc 1 and the clearance is measured from circle 1 inward.
        if (d21 < 0 && circle1->r >= circle2->r) {
            mat_dist->p1 = q1;
            GEN_RAISE(mat__dist_point_circle(&q1, circle2, &mat_dist->p2, &d, &in));
            mat_dist->inclusion = -1;
        } else {
            // Disc 1 is nested in disc 2. For c1=(0,0), r1=2 and c2=(1,0), r2=10: q2=(-9,0), which
            // is 9-2=7 from circle 1, so dist is -7.
            mat_dist->p2 = q2;
            GEN_RAISE(mat__dist_point_circle(&q2, circle1, &mat_dist->p1, &d, &in));
            mat_dist->inclusion = 1;
        }
        mat_dist->dist = -ABS(d);
        return E_OK;
    }
    if (d21 < 0) {
        mat_dist->p1 = q1;
        GEN_RAISE(mat__dist_point_circle(&q1, circle2, &mat_dist->p2, &d, &in));
        // A residue of 0 or -1 is treated as touching, to allow for rounding.
        if (d == 0 || d == -1) {
            mat_dist->dist = 0;
            mat_dist->intersect = 1;
            mat_dist->p1 = mat_dist->p2;
        } else {
            mat_dist->inclusion = -1;
            mat_dist->dist = -d;
        }
        return E_OK;
    }
    mat_dist->p1 = q1;
    mat_dist->p2 = q2;
    // d12 = D-r2 and d21 = D-r1, so this is D-r1-r2, the gap. For centres (0,0) and (10,0) with
    // radii 3 and 4: (6+7-3-4)/2 = 3. The division truncates toward zero.
    mat_dist->dist = (d12 + d21 - circle1->r - circle2->r) / 2;
    return E_OK;
}

/* mat__dist_curve_curve
 *     Distance between two curves.
 * Fills *mat_dist (no inclusion); returns 0 or a raised status. */
int mat__dist_curve_curve(const mat_curve_struc *curve1, const mat_curve_struc *curve2, int dist_mode,
                          mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(curve1) && L_PTR(curve2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    mat_ip_struc &ip = mat__dist_state()->ip;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    if (dist_mode != DIST_MODE_NON_INT) {
        GEN_RAISE(mat__int_curve_curve(curve1, curve2, &ip, 0));
        if (ip.num > 0) {
            set_crossing(ip, mat_dist);
            return E_OK;
        }
        if (dist_mode == DIST_MODE_INT_ONLY)
            return E_OK;
    }
    // Here the radius is rounded with mat__dist_round_len rather than truncated by a cast.
    mat_circle_struc c1 = {curve1->pc, mat__dist_round_len(pt_dist(curve1->ps, curve1->pc))};
    mat_circle_struc c2 = {curve2->pc, mat__dist_round_len(pt_dist(curve2->ps, curve2->pc))};
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_circle_circle(&c1, &c2, DIST_MODE_FULL, &t));
    // A crossing of the full circles says nothing certain about the arcs, so it falls through to
    // the end search.
    if (!t.intersect) {
        int on1 = 0, on2 = 0;
        GEN_RAISE(mat__query_point_on_curve(&t.p1, curve1, &on1));
        GEN_RAISE(mat__query_point_on_curve(&t.p2, curve2, &on2));
        // The circle answer holds only when both of its points lie on their arcs.
        if (on1 && on2) {
            mat_dist->p1 = t.p1;
            mat_dist->p2 = t.p2;
            mat_dist->dist = ABS(t.dist);
            return E_OK;
        }
    }
    mat_point_struc q;
    int d = 0;
    GEN_RAISE(mat__dist_point_curve(&curve1->ps, curve2, &q, &d));
    mat_dist->p1 = curve1->ps;
    mat_dist->p2 = q;
    mat_dist->dist = d;
    GEN_RAISE(mat__dist_point_curve(&curve1->pe, curve2, &q, &d));
    keep_nearer(mat_dist, curve1->pe, q, d);
    GEN_RAISE(mat__dist_point_curve(&curve2->ps, curve1, &q, &d));
    keep_nearer(mat_dist, q, curve2->ps, d);
    GEN_RAISE(mat__dist_point_curve(&curve2->pe, curve1, &q, &d));
    keep_nearer(mat_dist, q, curve2->pe, d);
    return E_OK;
}

/* mat__dist_curve_circle
 *     Distance between a curve and a disc; inclusion 1 when the curve lies inside
 *     the disc.
 * Fills *mat_dist; returns 0, 15003 for a negative radius. */
int mat__dist_curve_circle(const mat_curve_struc *curve, const mat_circle_struc *circle, int dist_mode,
                           mat_dist_struc *mat_dist)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(circle) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    mat_ip_struc &ip = mat__dist_state()->ip;
    mat_dist->intersect = 0;
    mat_dist->inclusion = 0;
    GEN_ASSERT(circle->r >= 0, MAT_DIST_STATUS_GEOM);
    if (dist_mode != DIST_MODE_NON_INT) {
        // The crossing routine takes the circle first and the curve second.
        GEN_RAISE(mat__int_circle_curve(circle, curve, &ip, 0));
        if (ip.num > 0) {
            set_crossing(ip, mat_dist);
            return E_OK;
        }
        if (dist_mode == DIST_MODE_INT_ONLY)
            return E_OK;
    }
    mat_circle_struc disc = {curve->pc, (int32_t)pt_dist(curve->ps, curve->pc)};
    mat_dist_struc t = *mat_dist;
    GEN_RAISE(mat__dist_circle_circle(&disc, circle, DIST_MODE_FULL, &t));
    int on = 0;
    // Only p1, the point on the curve's circle, needs to lie on the arc, because the disc is a
    // full circle.
    GEN_RAISE(mat__query_point_on_curve(&t.p1, curve, &on));
    if (!t.intersect && on) {
        // When the result reports MAT_DIST_INC_2_IN_1, it becomes a plain positive distance with
        // no inclusion, since only the arc is being measured, not its disc.
        if (t.inclusion == MAT_DIST_INC_2_IN_1) {
            t.dist = ABS(t.dist);
            t.inclusion = MAT_DIST_INC_NONE;
        }
        *mat_dist = t;
        return E_OK;
    }
    mat_point_struc q1, q2;
    int d1 = 0, d2 = 0, in1 = 0, in2 = 0;
    GEN_RAISE(mat__dist_point_circle(&curve->ps, circle, &q1, &d1, &in1));
    GEN_RAISE(mat__dist_point_circle(&curve->pe, circle, &q2, &d2, &in2));
    // The end with the smaller absolute signed distance to the disc is chosen, and ties go to ps.
    bool take_pe = ABS(d2) < ABS(d1);
    mat_dist->p1 = take_pe ? curve->pe : curve->ps;
    mat_dist->p2 = take_pe ? q2 : q1;
    mat_dist->dist = take_pe ? d2 : d1;
    // Inclusion follows in2, the end at pe, whichever end was chosen.
    mat_dist->inclusion = in2 ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_NONE;
    return E_OK;
}

/* ---- double-precision entries ---- */

static mat_point_struc round_dpoint(const mat_dpoint_struc &p)
{
    // Each coordinate is rounded on its own to the integer grid used by the integer routines.
    return {mat__dist_round_coord(p.x), mat__dist_round_coord(p.y)};
}

static mat_seg_struc round_dseg(const mat_dseg_struc &s)
{
    return {round_dpoint(s.ps), round_dpoint(s.pe)};
}

static mat_curve_struc round_dcurve(const mat_dcurve_struc &c)
{
    // Of the curve flags, only the MAT_CURVE_CW bit is carried over.
    mat_curve_struc r = {round_dpoint(c.ps), round_dpoint(c.pe), round_dpoint(c.pc), c.flags & MAT_CURVE_CW};
    return r;
}

/* mat__dist_dpoint_seg
 *     Distance from a double point to a double segment, measured on the
 *     coordinates rounded to integers. Stores it through dist_p when valid;
 *     returns 0 or a raised status. */
int mat__dist_dpoint_seg(const mat_dpoint_struc *dpoint, const mat_dseg_struc *dseg, void *, double *dist_p)
{
    GEN_ASSERT(L_PTR(dpoint) && L_PTR(dseg), MAT_DIST_STATUS_ARG);
    // The distance is measured on the rounded coordinates, so a result can differ by up to a unit
    // from the true double-precision value.
    mat_point_struc p = round_dpoint(*dpoint), q;
    mat_seg_struc s = round_dseg(*dseg);
    int d = 0;
    GEN_RAISE(mat__dist_point_seg(&p, &s, &q, &d));
    // dist_p is optional, and the unnamed pointer parameter is ignored.
    if (L_PTR(dist_p))
        *dist_p = d;
    return E_OK;
}

/* mat__dist_dpoint_curve
 *     The same for a double point and a double curve. */
int mat__dist_dpoint_curve(const mat_dpoint_struc *dpoint, const mat_dcurve_struc *dcurve, void *, double *dist_p)
{
    GEN_ASSERT(L_PTR(dpoint) && L_PTR(dcurve), MAT_DIST_STATUS_ARG);
    mat_point_struc p = round_dpoint(*dpoint), q;
    mat_curve_struc c = round_dcurve(*dcurve);
    int d = 0;
    GEN_RAISE(mat__dist_point_curve(&p, &c, &q, &d));
    if (L_PTR(dist_p))
        *dist_p = d;
    return E_OK;
}

/* mat__dist_dseg_seg
 *     The same for two double segments. */
int mat__dist_dseg_seg(const mat_dseg_struc *dseg1, const mat_dseg_struc *dseg2, void *, void *, double *dist_p)
{
    GEN_ASSERT(L_PTR(dseg1) && L_PTR(dseg2), MAT_DIST_STATUS_ARG);
    mat_seg_struc s1 = round_dseg(*dseg1), s2 = round_dseg(*dseg2);
    // md starts zeroed so that mat__dist_seg_seg begins from cleared flags. In full mode, a
    // crossing gives 0.
    mat_dist_struc md = {};
    GEN_RAISE(mat__dist_seg_seg(&s1, &s2, DIST_MODE_FULL, &md));
    if (L_PTR(dist_p))
        *dist_p = md.dist;
    return E_OK;
}

/* mat__dist_dseg_curve
 *     The same for a double segment and a double curve. */
int mat__dist_dseg_curve(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, void *, void *, double *dist_p)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(dcurve), MAT_DIST_STATUS_ARG);
    mat_seg_struc s = round_dseg(*dseg);
    mat_curve_struc c = round_dcurve(*dcurve);
    // The result is an integer distance converted to double, and a crossing gives 0.
    mat_dist_struc md = {};
    GEN_RAISE(mat__dist_seg_curve(&s, &c, DIST_MODE_FULL, &md));
    if (L_PTR(dist_p))
        *dist_p = md.dist;
    return E_OK;
}

/* mat__dist_dcurve_curve
 *     The same for two double curves. */
int mat__dist_dcurve_curve(const mat_dcurve_struc *dcurve1, const mat_dcurve_struc *dcurve2, void *, void *,
                           double *dist_p)
{
    GEN_ASSERT(L_PTR(dcurve1) && L_PTR(dcurve2), MAT_DIST_STATUS_ARG);
    mat_curve_struc c1 = round_dcurve(*dcurve1), c2 = round_dcurve(*dcurve2);
    // As in the other double entries, only md.dist is passed back; the nearest points and flags
    // are dropped.
    mat_dist_struc md = {};
    GEN_RAISE(mat__dist_curve_curve(&c1, &c2, DIST_MODE_FULL, &md));
    if (L_PTR(dist_p))
        *dist_p = md.dist;
    return E_OK;
}

/* mat_trans_curve.cpp
 *     Curve arithmetic: chord points of arcs, boxes of curves, the radius of a
 *     double curve with centre correction, the (diameter, start angle, sweep)
 *     triple, splitting at quarter circles and segment-curve tangency. */
#include "mat.h"

#include <algorithm>
#include <cmath>

// Converts arcs between their point form (start, end, centre and a clockwise flag) and other
// forms: chord points along an ellipse, bounding boxes, a radius with a corrected centre, a
// (diameter, start angle, sweep) triple, and pieces split at quarter-circle boundaries. It also
// tests segment–arc tangency and finds a circumcentre. The angle triple is the hub: splitting
// computes it in mode 0 and rebuilds each piece in mode 1, and the integer wrapper caches mode 0
// results. The radius routine may move a curve's centre in place, and the tangency test uses the
// centre it leaves. The non-allocating chord-point buffer, the angle cache and the radius helper's
// intersection buffer are static and shared by all calls.
#define NUMBER_OF_STATIC_POINTS 721
#define MAX_FUNC_CURVES 5

static const double M_PI_V = 3.14159265358979323846;
static const double M_PIx2 = 6.283185307179586;

static double round_half(double v)
{
    return mat__cop_round(v);
}

/* ---- Chord points ---- */

void mat__trans_ellipse_point(double width, double height, double degrees, double *x_p, double *y_p)
{
    // Returns the point where the ray at `degrees` from the centre meets an ellipse of the given
    // width and height, as an offset from the centre; a non-positive width yields the centre
    // itself.
    if (width <= 0) {
        *x_p = 0;
        *y_p = 0;
        return;
    }
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    double rad = a * M_PI_V / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    if (std::fabs(c) < 1e-12) {
        /* straight up or down: the tangent is unbounded */
        *x_p = 0;
        *y_p = (s > 0 ? 1 : -1) * height / 2;
        return;
    }
    // With y = x·t on the ray and x²/(w/2)² + y²/(h/2)² = 1, x solves to (h/2)/sqrt((h/w)² + t²).
    // For example, w = h = 2 at 45° gives t = 1 and x = y ≈ 0.707. Signs are then restored from
    // cos and sin.
    double t = s / c;
    double k = height / width;
    double x = (height / 2) / std::sqrt(k * k + t * t);
    double y = x * std::fabs(t);
    *x_p = c < 0 ? -x : x;
    *y_p = s < 0 ? -y : y;
}

static int arc_points(double cx, double cy, double width, double height, double start, double sweep,
                      double chord_angle, double *p, int nsegments)
{
    // Walks from start toward start + sweep in chord_angle steps, clamping the last angle onto
    // end, and writes each ellipse point as an x, y pair. It returns the number of doubles
    // written, two per point. Example: start 0, sweep 90, chord 30 gives angles 0, 30, 60, 90, so
    // 8 doubles.
    double step = sweep < 0 ? -chord_angle : chord_angle;
    double end = start + sweep;
    double *fptr = p;
    for (int i = 0;; i++) {
        double a = start + step * i;
        if ((sweep >= 0 && a > end) || (sweep < 0 && a < end))
            a = end;
        // The buffer holds nsegments + 1 points. The check runs before each pair is written, so a
        // step count drifting past the estimate fails rather than writing past the end.
        GEN_ASSERT(fptr - p < 2*(nsegments+1), MAT_TRANS_STATUS_ARG);
        double x, y;
        mat__trans_ellipse_point(width, height, a, &x, &y);
        *fptr++ = cx + x;
        *fptr++ = cy + y;
        // Stops only once the clamped angle reaches end, so a zero sweep yields a single point.
        if (std::fabs(a - end) < 1e-6)
            break;
    }
    return (int)(fptr - p);
}

int mat__trans_arc_to_points(double cx, double cy, double width, double height, double start, double sweep,
                             double chord_angle, double **points_p, int *npoints)
{
    // Results go to this static buffer, sized for NUMBER_OF_STATIC_POINTS segments. The pointer
    // handed back stays valid only until the next call overwrites it, and *npoints counts doubles,
    // not points.
    static double points[2 * NUMBER_OF_STATIC_POINTS + 2];
    GEN_ASSERT(chord_angle > 0 && L_PTR(npoints), MAT_TRANS_STATUS_ARG);
    // One segment per chord_angle of sweep plus one, truncated. For example, sweep 90 and chord 30
    // give 4, which leaves room for 5 points.
    int nsegments = (int)(std::fabs(sweep) / chord_angle + 1);
    GEN_ASSERT(nsegments <= NUMBER_OF_STATIC_POINTS, MAT_TRANS_STATUS_ARG);
    int n = arc_points(cx, cy, width, height, start, sweep, chord_angle, points, nsegments);
    GEN_ASSERT(n > 0, MAT_TRANS_STATUS_ARG);
    if (points_p != NULL)
        *points_p = points;
    *npoints = n;
    return E_OK;
}

int mat__trans_arc_to_points_alloc(double cx, double cy, double width, double height, double start, double sweep,
                                   double chord_angle, double **points_p, int *npoints)
{
    GEN_ASSERT(chord_angle > 0 && L_PTR(npoints), MAT_TRANS_STATUS_ARG);
    int nsegments = (int)(std::fabs(sweep) / chord_angle + 1);
    // With no points_p, the call only reports the buffer size, 2 * (nsegments + 1) doubles, which
    // bounds what a real call writes.
    if (points_p == NULL) {
        *npoints = 2 * (nsegments + 1);
        return E_OK;
    }
    // The buffer passed back belongs to the caller. If no points come out, it is released here and
    // nothing is stored.
    double *p = (double *)GEN_MALLOC(sizeof(double) * 2 * (size_t)(nsegments + 1));
    GEN_ASSERT(p != NULL, MAT_TRANS_STATUS_ARG);
    int n = arc_points(cx, cy, width, height, start, sweep, chord_angle, p, nsegments);
    if (n <= 0) {
        GEN_FREE(p);
        return MAT_TRANS_STATUS_ARG;
    }
    *points_p = p;
    *npoints = n;
    return E_OK;
}

/* ---- Boxes of curves ---- */

static int quadrant(double dx, double dy)
{
    // Quadrants are numbered counter-clockwise from 0 (x ≥ 0, y ≥ 0), and zero counts as
    // non-negative. So (0, -1) is quadrant 3 and (-1, 0) is quadrant 1.
    if (dx >= 0)
        return dy >= 0 ? 0 : 3;
    return dy >= 0 ? 1 : 2;
}

int mat__trans_dcurve_limits(const mat_dcurve_struc *dcurve, double r, mat_dlimits_struc *dlimits)
{
    GEN_ASSERT(L_PTR(dcurve) && L_PTR(dlimits), MAT_TRANS_STATUS_ARG);
    mat_dpoint_struc A = dcurve->ps, B = dcurve->pe, c = dcurve->pc;
    // Swapping the ends for clockwise arcs lets the rest of the function always walk
    // counter-clockwise from A to B.
    if (dcurve->flags & MAT_CURVE_CW)
        std::swap(A, B);
    // A negative r asks for the radius to be taken from the ends. An end on a horizontal or
    // vertical line through the centre is preferred, so the distance is a plain difference.
    if (r < 0) {
        if (B.x == c.x) r = std::fabs(B.y - c.y);
        else if (B.y == c.y) r = std::fabs(B.x - c.x);
        else if (A.x == c.x) r = std::fabs(A.y - c.y);
        else if (A.y == c.y) r = std::fabs(A.x - c.x);
        else r = mat__cop_hypot(B.x - c.x, B.y - c.y);
    }
    mat_dlimits_struc circle = {c.x - r, c.y - r, c.x + r, c.y + r};
    // Coincident ends mean a full circle. A is still included in case it lies off the computed
    // circle.
    if (A.x == B.x && A.y == B.y) {
        *dlimits = {std::min({circle.x_min, A.x}), std::min({circle.y_min, A.y}), std::max({circle.x_max, A.x}),
                    std::max({circle.y_max, A.y})};
        return E_OK;
    }
    mat_dlimits_struc box = {std::min(A.x, B.x), std::min(A.y, B.y), std::max(A.x, B.x), std::max(A.y, B.y)};
    // The extents also cover the ends, so an end lying a little outside the circle still widens
    // the box.
    double ext_left = std::min({c.x - r, A.x, B.x}), ext_right = std::max({c.x + r, A.x, B.x});
    double ext_low = std::min({c.y - r, A.y, B.y}), ext_top = std::max({c.y + r, A.y, B.y});
    int qa = quadrant(A.x - c.x, A.y - c.y), qb = quadrant(B.x - c.x, B.y - c.y);
    bool full = false;
    // When both ends are in one quadrant and B is ahead of A counter-clockwise (in quadrant 0,
    // further left or higher), the arc stays inside that quadrant. Otherwise it wraps all the way
    // round, and the whole circle's box is used.
    if (qa == qb) {
        bool inside;
        switch (qa) {
        case 0: inside = B.x < A.x || B.y > A.y; break;
        case 1: inside = B.x < A.x || B.y < A.y; break;
        case 2: inside = B.x > A.x || B.y < A.y; break;
        default: inside = B.x > A.x || B.y > A.y; break;
        }
        if (!inside)
            full = true;
    }
    if (full) {
        *dlimits = {ext_left, ext_low, ext_right, ext_top};
        return E_OK;
    }
    // Leaving quadrant q counter-clockwise crosses one axis extreme: 0 passes the top, 1 the left,
    // 2 the bottom and 3 the right. Example with centre at the origin: A = (r, 0) and B = (0, r)
    // both fall in quadrant 0. Since B.x < A.x the arc stays inside, and the box is (0, 0, r, r).
    for (int q = qa; q != qb; q = (q + 1) % 4) {
        switch (q) {
        case 0: box.y_max = ext_top; break;
        case 1: box.x_min = ext_left; break;
        case 2: box.y_min = ext_low; break;
        default: box.x_max = ext_right; break;
        }
    }
    *dlimits = box;
    return E_OK;
}

int mat__trans_curve_limits(const mat_curve_struc *curve, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(limits), MAT_TRANS_STATUS_ARG);
    const mat_point_struc &s = curve->ps, &e = curve->pe, &c = curve->pc;
    // Ends both on the centre's vertical line are handled in integers. Equal ends give the full
    // circle; otherwise the arc is taken as a half circle on the left or right, with r the larger
    // end distance.
    if (s.x == c.x && e.x == c.x) {
        if (s.y == e.y) {
            int r = std::abs(s.y - c.y);
            *limits = {c.x - r, c.y - r, c.x + r, c.y + r};
            return E_OK;
        }
        int r = std::max(std::abs(s.y - c.y), std::abs(e.y - c.y));
        bool cw = (curve->flags & MAT_CURVE_CW) != 0;
        bool down = e.y < s.y;
        // A counter-clockwise arc going downward, or a clockwise one going upward, passes the left
        // side of the centre.
        bool left = (!cw && down) || (cw && !down);
        limits->y_min = std::min(s.y, e.y);
        limits->y_max = std::max(s.y, e.y);
        limits->x_min = left ? c.x - r : c.x;
        limits->x_max = left ? c.x : c.x + r;
        return E_OK;
    }
    mat_dcurve_struc d = {{(double)s.x, (double)s.y}, {(double)e.x, (double)e.y}, {(double)c.x, (double)c.y},
                          curve->flags};
    mat_dlimits_struc dl;
    // All other integer curves go through the double version with the radius taken from the ends,
    // and the box is rounded through round_half.
    GEN_RAISE(mat__trans_dcurve_limits(&d, -1, &dl));
    *limits = {(int)round_half(dl.x_min), (int)round_half(dl.y_min), (int)round_half(dl.x_max),
               (int)round_half(dl.y_max)};
    return E_OK;
}

/* ---- Radius of a double curve ---- */

static int radius_common(mat_dcurve_struc *dcurve, double *r_p, bool keep_axis)
{
    // Intersection buffer for the fallback below. It is created once with room for two points and
    // reused by every later call.
    static mat_ip_struc ip;
    static bool ip_ready = false;
    double rs = mat__cop_hypot(dcurve->ps.x - dcurve->pc.x, dcurve->ps.y - dcurve->pc.y);
    double re = mat__cop_hypot(dcurve->pe.x - dcurve->pc.x, dcurve->pe.y - dcurve->pc.y);
    // If the ends are already within 2.5e-7 of equal distance, the mean is the radius and the
    // curve is left untouched.
    if (std::fabs(rs - re) <= 2.5e-7) {
        *r_p = (rs + re) / 2;
        return E_OK;
    }
    // Otherwise a new centre is sought on the perpendicular bisector of the chord. The work is
    // done in coordinates relative to the old centre, so c = (0, 0) means no move.
    mat_dpoint_struc c0 = dcurve->pc;
    mat_dpoint_struc s = {dcurve->ps.x - c0.x, dcurve->ps.y - c0.y};
    mat_dpoint_struc e = {dcurve->pe.x - c0.x, dcurve->pe.y - c0.y};
    mat_dpoint_struc d = {s.x - e.x, s.y - e.y};
    mat_dpoint_struc mid = {(s.x + e.x) / 2, (s.y + e.y) / 2};
    mat_dpoint_struc c = {0, 0};
    // A near-vertical chord has a horizontal bisector, so only y moves; a near-horizontal chord
    // moves only x.
    if (std::fabs(d.x) < 1e-6) {
        c.y = mid.y;
    } else if (std::fabs(d.y) < 1e-6) {
        c.x = mid.x;
    } else if (!keep_axis) {
        // The bisector is y = G x + H. A steep one is cut with the old centre's horizontal line
        // and a shallow one with its vertical line, so the centre moves along one axis. Example:
        // ps = (10, 0), pe = (0, 10.5), pc = (0, 0) give G ≈ 0.952 and H ≈ 0.488, so c = (0,
        // 0.488) and both ends lie ≈ 10.0119 away.
        double G = -d.x / d.y;
        double H = mid.y - G * mid.x;
        if (std::fabs(G) >= 1)
            c = {-H / G, 0};
        else
            c = {0, H};
    } else {
        // With u the unit chord direction, the bisector is p·u = t. If an end lies on the old
        // centre's vertical (or horizontal) line but not both, the centre stays on that line when
        // t / u.y (or t / u.x) is below 1. Otherwise it moves to t·u, the bisector point nearest
        // the old centre.
        double len = mat__cop_hypot(d.x, d.y);
        mat_dpoint_struc u = {d.x / len, d.y / len};
        double t = mid.x * u.x + mid.y * u.y;
        bool on_vert = std::fabs(s.x) < 1e-6 || std::fabs(e.x) < 1e-6;
        bool on_horz = std::fabs(s.y) < 1e-6 || std::fabs(e.y) < 1e-6;
        if (on_vert && !on_horz && std::fabs(u.y) > 0 && t / u.y < 1)
            c = {0, t / u.y};
        else if (on_horz && !on_vert && std::fabs(u.x) > 0 && t / u.x < 1)
            c = {t / u.x, 0};
        else
            c = {t * u.x, t * u.y};
    }
    rs = mat__cop_hypot(s.x - c.x, s.y - c.y);
    re = mat__cop_hypot(e.x - c.x, e.y - c.y);
    // If rounding still leaves the ends unequal, the points at distance rm from both ends are
    // found as circle intersections. The one nearest the old centre is kept only when it narrows
    // the gap.
    if (std::fabs(rs - re) > 1e-6) {
        if (!ip_ready) {
            GEN_RAISE(mat__int_init(&ip, 2));
            ip_ready = true;
        }
        double rm = (rs + re) / 2;
        mat_dcircle_struc c1 = {s, rm}, c2 = {e, rm};
        GEN_RAISE(mat__int_dcircle_dcircle(&c1, &c2, &ip, 0));
        mat_dpoint_struc best;
        // Without keep_axis exactly two intersections are required; with keep_axis one is accepted
        // but zero is not.
        if (!keep_axis)
            GEN_ASSERT(ip.num == 2, MAT_TRANS_STATUS_ARG);
        else if (ip.num == 0)
            GEN_ASSERT(ip.num != ip.num, MAT_TRANS_STATUS_ARG);
        if (ip.num == 1) {
            best = ip.dpt[0];
        } else {
            double d0 = mat__cop_hypot(ip.dpt[0].x, ip.dpt[0].y);
            double d1 = mat__cop_hypot(ip.dpt[1].x, ip.dpt[1].y);
            best = d0 < d1 ? ip.dpt[0] : ip.dpt[1];
        }
        double rs2 = mat__cop_hypot(s.x - best.x, s.y - best.y), re2 = mat__cop_hypot(e.x - best.x, e.y - best.y);
        if (std::fabs(rs2 - re2) < std::fabs(rs - re)) {
            c = best;
            rs = rs2;
            re = re2;
        }
    }
    // Success needs the end distances within 10 * DP_TOL. The corrected centre is then written
    // back in the caller's coordinates, so the curve is changed in place.
    if (std::fabs(rs - re) < 10 * DP_TOL) {
        dcurve->pc = {c.x + c0.x, c.y + c0.y};
        *r_p = (rs + re) / 2;
        return E_OK;
    }
    dcurve->ps = s;
    dcurve->pe = e;
    dcurve->pc = c;
    if (keep_axis)
        GEN_ASSERT(ABS(rs-re)<10*DP_TOL, MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(ABS(rs-re) < 10*DP_TOL, MAT_TRANS_STATUS_ARG);
    return MAT_TRANS_STATUS_ARG;
}

int mat__trans_dcurve_radius(mat_dcurve_struc *curve, double *r_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(r_p), MAT_TRANS_STATUS_ARG);
    // Radius with free centre correction, so the curve's centre may move.
    GEN_RAISE(radius_common(curve, r_p, false));
    return E_OK;
}

/* mat__trans_dcurve_start_radius
 *     The radius of a double curve as the distance from its centre to its start.
 * Fills *r_p; returns 0 or 18001 for a bad pointer. */
int mat__trans_dcurve_start_radius(const mat_dcurve_struc *curve, double *r_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(r_p), MAT_TRANS_STATUS_ARG);
    *r_p = mat__cop_hypot(curve->ps.x - curve->pc.x, curve->ps.y - curve->pc.y);
    return E_OK;
}

int mat__trans_dcurve_radius_keep_axis(mat_dcurve_struc *curve, double *r_p)
{
    GEN_ASSERT(L_PTR(curve) && L_PTR(r_p), MAT_TRANS_STATUS_ARG);
    // Same, but where possible the centre is kept on an axis line through an end that sits on one.
    GEN_RAISE(radius_common(curve, r_p, true));
    return E_OK;
}

/* ---- Curve and angle triple ---- */

static void dcurve_to_angles(const mat_dcurve_struc *dc, double *w, double *ang, double *sweep)
{
    // ang is the start's angle from the centre, w is twice the start distance, and sweep is the
    // signed angle to the end. A start or end vector of near-zero length gives all zeros.
    mat_dpoint_struc s = {dc->ps.x - dc->pc.x, dc->ps.y - dc->pc.y};
    mat_dpoint_struc e = {dc->pe.x - dc->pc.x, dc->pe.y - dc->pc.y};
    if ((std::fabs(s.x) < 1e-6 && std::fabs(s.y) < 1e-6) || (std::fabs(e.x) < 1e-6 && std::fabs(e.y) < 1e-6)) {
        *w = *ang = *sweep = 0;
        return;
    }
    bool cw = (dc->flags & MAT_CURVE_CW) != 0;
    *ang = mat__cop_atan2(s.y, s.x);
    *w = 2 * mat__cop_hypot(s.x, s.y);
    double angle_e = mat__cop_atan2(e.y, e.x);
    double diff = angle_e - *ang;
    // Ends at the same angle mean either a full circle or an arc too small to register as an angle
    // difference.
    bool short_sweep = std::fabs(diff) > 1e-6;
    if (!short_sweep) {
        double chord = mat__cop_hypot(dc->pe.x - dc->ps.x, dc->pe.y - dc->ps.y);
        // Above a radius of 5e8, coinciding angles are treated as a tiny arc, signed by direction.
        if (*w / 2 > 5e8) {
            *sweep = cw ? -std::fabs(*ang - angle_e) : std::fabs(*ang - angle_e);
            return;
        }
        // Ends at least about one unit apart whose chord-to-diameter ratio is below the angle gap
        // are also a short arc. Anything else falls through to a full turn of ±2π.
        if ((std::fabs(dc->pe.x - dc->ps.x) >= 0.999999 || std::fabs(dc->pe.y - dc->ps.y) >= 0.999999) &&
            chord / *w > 0 && chord / *w < std::fabs(*ang - angle_e))
            short_sweep = true;
    }
    // The raw difference is moved to the side set by direction: a negative one gains 2π
    // counter-clockwise, and a positive one loses 2π clockwise. Example: start angle π/2 and end
    // angle 0 give 3π/2 counter-clockwise and -π/2 clockwise.
    if (short_sweep) {
        if (!cw) {
            *sweep = diff;
            if (*sweep < 0)
                *sweep += M_PIx2;
        } else {
            *sweep = diff;
            if (*sweep > 0)
                *sweep -= M_PIx2;
        }
        return;
    }
    *sweep = cw ? -M_PIx2 : M_PIx2;
}

int mat__trans_dcurve_angles(int mode, mat_dcurve_struc *dcurve, double *w, double *ang, double *sweep)
{
    GEN_ASSERT(L_PTR(dcurve) && L_PTR(w) && L_PTR(ang) && L_PTR(sweep), MAT_TRANS_STATUS_ARG);
    // Mode 0 reads the curve into the triple, and mode 1 writes the curve's ends from the triple
    // and its centre; any other mode fails.
    if (mode == 0) {
        dcurve_to_angles(dcurve, w, ang, sweep);
        return E_OK;
    }
    GEN_ASSERT(mode == 1 || (mode & 0), MAT_TRANS_STATUS_ARG);
    double r = *w / 2;
    // Mode 1 reads only pc. ps and pe are overwritten and rounded through round_half, even though
    // the fields are doubles.
    dcurve->ps.x = round_half(dcurve->pc.x + r * std::cos(*ang));
    dcurve->ps.y = round_half(dcurve->pc.y + r * std::sin(*ang));
    dcurve->pe.x = round_half(dcurve->pc.x + r * std::cos(*ang + *sweep));
    dcurve->pe.y = round_half(dcurve->pc.y + r * std::sin(*ang + *sweep));
    // The clockwise flag follows the sign of sweep, and a zero sweep clears it.
    if (*sweep < 0)
        dcurve->flags |= MAT_CURVE_CW;
    else
        dcurve->flags &= ~MAT_CURVE_CW;
    return E_OK;
}

int mat__trans_curve_angles(int mode, mat_curve_struc *curve, double *w, double *ang, double *sweep)
{
    /* the angles depend only on the ends seen from the centre and on the
     * direction: the last few such shapes are remembered wherever they
     * stood (bands of one shape at other places ask for the same arcs) */
    struct shape_key {
        // Offsets from the centre are widened to long long so subtracting ints cannot overflow.
        // Two curves that differ only by translation share a key.
        long long sx, sy, ex, ey;
        uint32_t flags;
        bool operator==(const shape_key &o) const
        {
            return sx == o.sx && sy == o.sy && ex == o.ex && ey == o.ey && flags == o.flags;
        }
    };
    struct shape_angles {
        shape_key key;
        double w, ang, sweep;
    };
    // Recent results, shared by all calls and consulted only in mode 0.
    static mat_recent<shape_angles, 16> kept;
    GEN_ASSERT(L_PTR(curve), MAT_TRANS_STATUS_ARG);
    if (mode == 0) {
        const shape_key key = {(long long)curve->ps.x - curve->pc.x, (long long)curve->ps.y - curve->pc.y,
                               (long long)curve->pe.x - curve->pc.x, (long long)curve->pe.y - curve->pc.y,
                               curve->flags};
        if (const shape_angles *k = kept.find([&](const shape_angles &a) { return a.key == key; })) {
            // On a hit the output pointers are checked here; on a miss the check happens inside
            // mat__trans_dcurve_angles.
            GEN_ASSERT(L_PTR(w) && L_PTR(ang) && L_PTR(sweep), MAT_TRANS_STATUS_ARG);
            *w = k->w;
            *ang = k->ang;
            *sweep = k->sweep;
            return E_OK;
        }
        mat_dcurve_struc d = mat_dcurve_of(*curve);
        GEN_RAISE(mat__trans_dcurve_angles(0, &d, w, ang, sweep));
        kept.add() = {key, *w, *ang, *sweep};
        return E_OK;
    }
    if (mode != 1)
        GEN_ASSERT(mode & 0, MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(L_PTR(w) && L_PTR(ang) && L_PTR(sweep), MAT_TRANS_STATUS_ARG);
    // Mode 1 builds a double curve from the centre alone. The rebuilt ends are already rounded, so
    // the int casts keep their values, and only the clockwise bit of flags is replaced.
    mat_dcurve_struc d = {{0, 0}, {0, 0}, {(double)curve->pc.x, (double)curve->pc.y}, curve->flags};
    GEN_RAISE(mat__trans_dcurve_angles(1, &d, w, ang, sweep));
    curve->ps = {(int)d.ps.x, (int)d.ps.y};
    curve->pe = {(int)d.pe.x, (int)d.pe.y};
    curve->pc = {(int)round_half(d.pc.x), (int)round_half(d.pc.y)};
    curve->flags = (curve->flags & ~MAT_CURVE_CW) | (d.flags & MAT_CURVE_CW);
    return E_OK;
}

int mat__trans_curve_to_angles(int mode, mat_curve_struc *curve, double *w, double *ang, double *sweep)
{
    GEN_RAISE(mat__trans_curve_angles(mode, curve, w, ang, sweep));
    return E_OK;
}

/* ---- Splitting ---- */

int mat__trans_dcircle_quarters(const mat_dcurve_struc *dcurve, double r, mat_dshape_struc *dshapes, int *n_shape_p)
{
    // Splits a full circle into four quarter arcs starting at the right, bottom, left and top
    // points of radius r. Each keeps the input flags and runs to the next axis point in its
    // direction, so dshapes must hold four entries.
    GEN_ASSERT(L_PTR(dcurve) && L_PTR(dshapes) && L_PTR(n_shape_p), MAT_TRANS_STATUS_ARG);
    const mat_dpoint_struc c = dcurve->pc;
    mat_dpoint_struc right = {c.x + r, c.y}, bottom = {c.x, c.y - r}, left = {c.x - r, c.y}, top = {c.x, c.y + r};
    mat_dpoint_struc from[4] = {right, bottom, left, top};
    bool cw = (dcurve->flags & MAT_CURVE_CW) != 0;
    mat_dpoint_struc to_cw[4] = {bottom, left, top, right};
    mat_dpoint_struc to_ccw[4] = {top, right, bottom, left};
    for (int i = 0; i < 4; i++) {
        dshapes[i].type = MAT_SHAPE_CURVE;
        dshapes[i].s.curve.ps = from[i];
        dshapes[i].s.curve.pe = cw ? to_cw[i] : to_ccw[i];
        dshapes[i].s.curve.pc = c;
        dshapes[i].s.curve.flags = dcurve->flags;
    }
    *n_shape_p = 4;
    return E_OK;
}

int mat__trans_dcurve_split(const mat_dcurve_struc *dcurve_in, mat_dshape_struc *dshapes, int *n_shape_p)
{
    GEN_ASSERT(L_PTR(dcurve_in), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(L_PTR(dshapes), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(L_PTR(n_shape_p), MAT_TRANS_STATUS_ARG);
    mat_dcurve_struc dc = *dcurve_in;
    double w, ang, sweep;
    GEN_RAISE(mat__trans_dcurve_angles(0, &dc, &w, &ang, &sweep));
    double r = w / 2;
    // The sweep must be at most one turn plus DP_TOL. A sweep within 1e-6 of a full turn is handed
    // to the quarter split.
    GEN_ASSERT(ABS(sweep) < M_PIx2 + DP_TOL, MAT_TRANS_STATUS_ARG);
    if (std::fabs(sweep) > M_PIx2 - 1e-6) {
        GEN_RAISE(mat__trans_dcircle_quarters(&dc, r, dshapes, n_shape_p));
        return E_OK;
    }
    // The start angle is folded once into about [0, 2π], so the boundary walk below starts in the
    // expected range.
    if (ang < -1e-6)
        ang += M_PIx2;
    else if (ang > M_PIx2 + 1e-6)
        ang -= M_PIx2;
    bool cw = sweep < 0;
    double end = ang + sweep;
    double cur = ang;
    int n_shape = 0;
    // Boundaries run through quarter turns: from 0 up to 4π counter-clockwise, or from 2π down to
    // -2π clockwise. An arc under one turn starting in [0, 2π] therefore meets its end within nine
    // boundaries. Boundaries not ahead of cur by more than 1e-6 of arc length are skipped.
    for (int k = 0; k < 9; k++) {
        double b = cw ? (M_PIx2 - k * M_PI_V / 2) : k * M_PI_V / 2;
        if (!cw && (b - cur) * r <= 1e-6)
            continue;
        if (cw && (cur - b) * r <= 1e-6)
            continue;
        bool last = cw ? b <= end : b >= end;
        // Each piece ends at the boundary, or at end for the last one. Example: ang π/4 with sweep
        // π counter-clockwise gives pieces π/4 to π/2, π/2 to π, and π to 5π/4.
        double sub_end = last ? end : b;
        double sub_sweep = sub_end - cur;
        // A sweep under one turn covers at most five quarter-aligned pieces.
        GEN_ASSERT(n_shape < MAX_FUNC_CURVES, MAT_POLY_STATUS_ARG);
        mat_dcurve_struc sub = dc;
        // Each piece is rebuilt in mode 1 from the shared centre and w, so its ends are rounded;
        // its flags are then reset to the input's.
        GEN_RAISE(mat__trans_dcurve_angles(1, &sub, &w, &cur, &sub_sweep));
        mat_dshape_struc *ds = &dshapes[n_shape++];
        // A piece whose sweep is under 1e-6 becomes a segment between its rounded ends.
        if (std::fabs(sub_sweep) < 1e-6) {
            ds->type = MAT_SHAPE_SEG;
            ds->s.seg.ps = sub.ps;
            ds->s.seg.pe = sub.pe;
        } else {
            ds->type = MAT_SHAPE_CURVE;
            ds->s.curve = sub;
            ds->s.curve.flags = dc.flags;
        }
        cur = sub_end;
        if (last)
            break;
    }
    *n_shape_p = n_shape;
    return E_OK;
}

/* ---- Tangency ---- */

int mat__trans_dseg_dcircle_tangent(const mat_dseg_struc *dseg, const mat_dcircle_struc *dcircle, int *tangent_p)
{
    GEN_ASSERT(L_PTR(dseg) && L_PTR(dcircle), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(dcircle->r >= 0, MAT_TRANS_STATUS_ARG);
    // Measures the distance from the circle centre to the segment's infinite line, so the
    // segment's ends bound nothing here. Axis-parallel segments use the average of their fixed
    // coordinate.
    double dx = dseg->pe.x - dseg->ps.x, dy = dseg->pe.y - dseg->ps.y;
    double dist;
    if (std::fabs(dx) < 1e-6) {
        dist = std::fabs((dseg->ps.x + dseg->pe.x) / 2 - dcircle->pc.x);
    } else if (std::fabs(dy) < 1e-6) {
        dist = std::fabs((dseg->ps.y + dseg->pe.y) / 2 - dcircle->pc.y);
    } else {
        double len = mat__cop_hypot(dx, dy);
        GEN_ASSERT(!(len < DP_TOL), MAT_TRANS_STATUS_ARG);
        // Signed distances are measured from each end through the cross product with the
        // direction. They agree for a line, and averaging them evens out rounding.
        double d1 = ((dcircle->pc.x - dseg->ps.x) * dy - (dcircle->pc.y - dseg->ps.y) * dx) / len;
        double d2 = ((dcircle->pc.x - dseg->pe.x) * dy - (dcircle->pc.y - dseg->pe.y) * dx) / len;
        dist = std::fabs((d1 + d2) / 2);
    }
    *tangent_p = std::fabs(dist - dcircle->r) < 0.999999;
    return E_OK;
}

int mat__trans_seg_curve_tangent_test(const mat_cont_struc *seg, const mat_cont_struc *curve, int *tangent_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(curve), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(C_TYPE(seg) == MAT_CONT_TYPE_SEG && C_TYPE(curve) == MAT_CONT_TYPE_CURVE, MAT_TRANS_STATUS_ARG);
    mat_dcurve_struc dc = {{(double)curve->e.curve.ps.x, (double)curve->e.curve.ps.y},
                           {(double)curve->e.curve.pe.x, (double)curve->e.curve.pe.y},
                           {(double)curve->e.curve.pc.x, (double)curve->e.curve.pc.y},
                           curve->e.curve.flags};
    double r;
    // The radius call may shift dc.pc, and the circle below uses that corrected centre; the arc's
    // angular extent plays no part.
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    mat_dseg_struc ds = {{(double)seg->e.seg.ps.x, (double)seg->e.seg.ps.y},
                         {(double)seg->e.seg.pe.x, (double)seg->e.seg.pe.y}};
    mat_dcircle_struc circ = {dc.pc, r};
    GEN_RAISE(mat__trans_dseg_dcircle_tangent(&ds, &circ, tangent_p));
    return E_OK;
}

int mat__trans_seg_curve_tangent(const mat_cont_struc *seg, const mat_cont_struc *curve, mat_point_struc *tp_p,
                                 int *tangent_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(curve), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(L_PTR(tp_p), MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(C_TYPE(seg) == MAT_CONT_TYPE_SEG, MAT_TRANS_STATUS_ARG);
    GEN_ASSERT(C_TYPE(curve) == MAT_CONT_TYPE_CURVE, MAT_TRANS_STATUS_ARG);
    *tangent_p = 0;
    tp_p->x = tp_p->y = MAXINT;
    int touch;
    // Three gates in order: the line must touch the full circle, the centre's projection onto the
    // segment must report inside, and that foot point must lie on the curve.
    GEN_RAISE(mat__trans_seg_curve_tangent_test(seg, curve, &touch));
    if (!touch)
        return E_OK;
    mat_seg_struc s = {seg->e.seg.ps, seg->e.seg.pe};
    int inside;
    GEN_RAISE(mat__vec_project_point(&curve->e.curve.pc, &s, tp_p, &inside));
    if (!inside)
        return E_OK;
    int on;
    GEN_RAISE(mat__query_point_on_curve(tp_p, &curve->e.curve, &on));
    *tangent_p = on != 0;
    return E_OK;
}

int mat__trans_circumcenter(const mat_dpoint_struc *p1, const mat_dpoint_struc *p2, const mat_dpoint_struc *p3,
                            mat_dpoint_struc *pc)
{
    // Intersects the perpendicular bisectors of p1p2 and p2p3. Example: for (0, 0), (2, 0), (2,
    // 2), the first bisector is x = 1 and the second y = 1, so the centre is (1, 1).
    GEN_ASSERT(L_PTR(p1) && L_PTR(p2) && L_PTR(p3) && L_PTR(pc), MAT_TRANS_STATUS_ARG);
    /* Each bisector as x = const (vertical) or y = m x + b. */
    struct bis {
        bool vert;
        double x, m, b;
    };
    auto make = [](const mat_dpoint_struc *a, const mat_dpoint_struc *c) {
        mat_dpoint_struc mid = {(a->x + c->x) / 2, (a->y + c->y) / 2};
        double dx = c->x - a->x, dy = c->y - a->y;
        // A chord with dy near zero has a vertical bisector through its midpoint; otherwise the
        // slope is the negative reciprocal, -dx/dy.
        if (std::fabs(dy) < 1e-6)
            return bis{true, mid.x, 0, 0};
        double m = -dx / dy;
        return bis{false, 0, m, mid.y - m * mid.x};
    };
    bis b1 = make(p1, p2), b2 = make(p2, p3);
    // Two vertical bisectors, or two with equal slopes, mean the points are collinear, and no
    // centre is returned.
    if (b1.vert && b2.vert)
        return MAT_TRANS_STATUS_ARG;
    if (b1.vert) {
        *pc = {b1.x, b2.m * b1.x + b2.b};
    } else if (b2.vert) {
        *pc = {b2.x, b1.m * b2.x + b1.b};
    } else {
        GEN_ASSERT(std::fabs(b1.m - b2.m) > 0, MAT_TRANS_STATUS_ARG);
        double x = (b2.b - b1.b) / (b1.m - b2.m);
        *pc = {x, b1.m * x + b1.b};
    }
    return E_OK;
}

/* dml_trans.cpp
 *     Transforms of the data model: orientation codes of features, transforms
 *     of points, boxes, feature orientations and step-and-repeat lines, and
 *     arcs broken into chords by the arc break factor. */
#include "dml.h"

#include <cmath>
#include <cstring>
#include <cstdlib>

#define TRANS_TOL 1.7453292519943294e-6
#define TRANS_2PI 6.283185307179586
#define TRANS_HALF_PI 1.5707963267948966

static int dml_trans_arc_k = 200;
static void *dml_trans_prf_rtn = nullptr;

/* The angle moved into [-tolerance, 2 pi + tolerance). */
static double dml_trans_norm(double angle)
{
    while (angle <= -TRANS_TOL)
        angle += TRANS_2PI;
    while (angle >= 6.283187052508838)
        angle -= TRANS_2PI;
    return angle;
}

static int dml_trans_code(double angle)
{
    if (angle < TRANS_TOL || angle > 6.283183561850334)
        return 0;
    if (std::fabs(angle - TRANS_HALF_PI) < TRANS_TOL)
        return 1;
    if (std::fabs(angle - 3.141592653589793) < TRANS_TOL)
        return 2;
    if (std::fabs(angle - 4.71238898038469) < TRANS_TOL)
        return 3;
    return DML_F_ORIENT_FREE;
}

/* dml__trans_angle_to_orient
 *     The orientation code of an angle in radians: 0 to 3 quarter turns, or 7
 *     for a free angle. Returns 0 or 47001. */
int dml__trans_angle_to_orient(double angle, int *orient_p)
{
    GEN_ASSERT(L_PTR (orient_p), DML_TRANS_STATUS_ARG);
    *orient_p = dml_trans_code(dml_trans_norm(angle));
    return E_OK;
}

/* dml__trans_f_set_angle
 *     Sets a feature's rotation: the normalised angle and its code. */
int dml__trans_f_set_angle(double angle, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (f), DML_TRANS_STATUS_ARG);
    double a = dml_trans_norm(angle);
    f->angle = a;
    F_SET_ORIENT(f, dml_trans_code(a));
    return E_OK;
}

/* dml__trans_set_angle
 *     Sets a transform's rotation from an angle in radians. */
int dml__trans_set_angle(double angle, mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR (trans), DML_TRANS_STATUS_ARG);
    double a = dml_trans_norm(angle);
    int code = dml_trans_code(a);
    if (code != DML_F_ORIENT_FREE) {
        trans->angle = code;
        return E_OK;
    }
    trans->angle = -1;
    trans->rad_angle = a;
    trans->sin_angle = std::sin(a);
    trans->cos_angle = std::cos(a);
    return E_OK;
}

/* dml__trans_f_orient
 *     The transform of a feature's orientation (a quarter turn or its free
 *     angle) and mirror, about the origin; everything else zero. */
void dml__trans_f_orient(const dml_f_struc *f, mat_trans_struc *t)
{
    std::memset(t, 0, sizeof(*t));
    if (F_ORIENT(f) <= 3) {
        t->angle = F_ORIENT(f);
    } else {
        t->angle = -1;
        t->rad_angle = f->angle;
        t->sin_angle = std::sin(f->angle);
        t->cos_angle = std::cos(f->angle);
    }
    t->mirror = F_MIRROR(f);
}

/* dml__trans_f_apply
 *     Applies a transform to a feature's orientation and mirror; its position
 *     is not touched. */
int dml__trans_f_apply(dml_f_struc *f, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (trans), DML_TRANS_STATUS_ARG);
    mat_trans_struc t;
    dml__trans_f_orient(f, &t);
    GEN_RAISE(mat__trans_compose(&t, trans));
    if (t.angle == -1) {
        GEN_RAISE(dml__trans_f_set_angle(t.rad_angle, f));
    } else {
        F_SET_ORIENT(f, t.angle);
        f->angle = t.angle * TRANS_HALF_PI;
    }
    F_SET_MIRROR(f, t.mirror ? 1 : 0);
    return E_OK;
}

/* dml__trans_point, dml__trans_point_rev, dml__trans_point_mirror_first,
 * dml__trans_compose, dml__trans_limits, dml__trans_limits_rev
 *     The geometry core's transforms of points, boxes and transforms. */
int dml__trans_point(int *x_p, int *y_p, const mat_trans_struc *trans)
{
    mat__trans_xy(x_p, y_p, trans);
    return E_OK;
}

int dml__trans_point_rev(int *x_p, int *y_p, const mat_trans_struc *trans)
{
    mat__trans_xy_rev(x_p, y_p, trans);
    return E_OK;
}

int dml__trans_point_mirror_first(int *x_p, int *y_p, const mat_trans_struc *trans)
{
    mat__trans_xy_mirror_first(x_p, y_p, trans);
    return E_OK;
}

int dml__trans_compose(mat_trans_struc *t1, const mat_trans_struc *t2)
{
    GEN_RAISE(mat__trans_compose(t1, t2));
    return E_OK;
}

int dml__trans_limits(mat_limits_struc *limits, const mat_trans_struc *trans)
{
    mat__trans_limits(limits, trans);
    return E_OK;
}

int dml__trans_limits_rev(mat_limits_struc *limits, const mat_trans_struc *trans)
{
    mat__trans_limits_rev(limits, trans);
    return E_OK;
}

/* dml__trans_arc_break_k
 *     Reads "out_break_arc_k" into the arc break factor (200 when the
 *     parameter is missing). */
int dml__trans_arc_break_k(void)
{
    int k = 200;
    bool found = false;
    GEN_RAISE(gen__cfg_get("out_break_arc_k", &k, &found));
    dml_trans_arc_k = found ? k : 200;
    return E_OK;
}

/* dml__trans_get_arc_break
 *     The arc break factor in use. */
int dml__trans_get_arc_break(void)
{
    return dml_trans_arc_k;
}

/* dml__trans_set_arc_break
 *     Sets the factor so that chords of an arc of the given radius (units)
 *     subtend at most the given angle (radians). */
int dml__trans_set_arc_break(double angle, double radius)
{
    GEN_ASSERT(angle > 0 && radius > 0, DML_TRANS_STATUS_ARG);
    dml_trans_arc_k = (int)std::ceil(TRANS_2PI / (std::sqrt(radius * 0.001 * (1.0 / 10160)) * angle));
    return E_OK;
}

/* dml__trans_chord_angle
 *     The chord angle in degrees of an arc of the given diameter (units). */
double dml__trans_chord_angle(double diameter)
{
    double n = dml_trans_arc_k * std::sqrt(diameter * 0.5 * 0.001 * (1.0 / 10160));
    if (n > 0 && 360.0 / n > 1)
        return 360.0 / n;
    return 1.0;
}

/* dml__trans_arc_to_points
 *     Breaks an arc (centre, diameter in units, start and sweep in degrees)
 *     into points (x, y pairs) in a buffer the geometry core reuses. */
int dml__trans_arc_to_points(double xc, double yc, double diameter, double start, double sweep, double **points_p,
                             int *npoints_p)
{
    GEN_ASSERT(L_PTR (points_p) && L_PTR (npoints_p), DML_TRANS_STATUS_ARG);
    double chord = dml__trans_chord_angle(diameter);
    GEN_RAISE(mat__trans_arc_to_points(xc, yc, diameter, diameter, start, sweep, chord, points_p, npoints_p));
    return E_OK;
}

static int32_t dml_trans_round(double v)
{
    return (int32_t)(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

/* dml__trans_arc_to_lines
 *     Breaks an arc feature into round line features with the arc's symbol
 *     value, polarity and d-code. The caller frees *lines_p.
 * Returns 0, or 47001 for a feature that is not an arc or a failed
 * allocation. */
int dml__trans_arc_to_lines(const dml_f_struc *f_arc, dml_f_struc **lines_p, int *num_lines_p)
{
    GEN_ASSERT(L_PTR (f_arc) && L_PTR (lines_p) && L_PTR (num_lines_p), DML_TRANS_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f_arc) == DML_F_TYPE_ARC, DML_TRANS_STATUS_ARG);
    *lines_p = nullptr;
    *num_lines_p = 0;
    mat_shape_struc shape;
    GEN_RAISE(dml__f_to_shape(f_arc, 0, &shape));
    GEN_ASSERT(shape.type == MAT_SHAPE_ARC, DML_TRANS_STATUS_ARG);
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_to_angles(0, &shape.s.arc.curve, &w, &ang, &sweep));
    ang *= 57.29577951308232;
    sweep *= 57.29577951308232;
    double *pts = nullptr;
    int npts = 0;
    GEN_RAISE(dml__trans_arc_to_points(shape.s.arc.curve.pc.x, shape.s.arc.curve.pc.y, w, ang, sweep, &pts, &npts));
    int n = npts / 2;
    GEN_ASSERT(n >= 2, DML_TRANS_STATUS_ARG);
    dml_f_struc *lines = nullptr;
    int alloc = 0, num = 0;
    for (int i = 0; i + 1 < n; i++) {
        if (num == alloc) {
            int grow = std::min(std::max(alloc, 5), 1000000);
            dml_f_struc *p = (dml_f_struc *)GEN_REALLOC(lines, sizeof(dml_f_struc) * (size_t)(alloc + grow));
            if (!p) {
                GEN_FREE(lines);
                GEN_ASSERT(p != nullptr, DML_TRANS_STATUS_ARG);
            }
            lines = p;
            alloc += grow;
        }
        dml_f_struc &l = lines[num++];
        l = dml_f_struc{};
        F_SET_TYPE(&l, DML_F_TYPE_LINE);
        l.sym = f_arc->sym;
        F_SET_POLARITY(&l, F_POLARITY(f_arc));
        F_SET_DCODE(&l, F_DCODE(f_arc));
        l.f.line.xs = dml_trans_round(pts[2 * i]);
        l.f.line.ys = dml_trans_round(pts[2 * i + 1]);
        l.f.line.xe = dml_trans_round(pts[2 * i + 2]);
        l.f.line.ye = dml_trans_round(pts[2 * i + 3]);
    }
    *lines_p = lines;
    *num_lines_p = num;
    return E_OK;
}

/* One correction of a repeat's start; refused when the span cannot be
 * represented. */
static bool dml_trans_span_ok(int32_t n, int32_t d)
{
    return std::fabs(((double)n - 1) * (double)d) < 1073741823.0;
}

/* dml__trans_sr
 *     Carries one step-and-repeat line through a step transform (mirror word,
 *     unused word, transform). The line is changed only on success.
 * Returns 0, or 47001 for a bad argument, a free-angle step transform or a
 * repeat span of 2^30 units or more. */
int dml__trans_sr(dml_sr_line_struc *s, const dml_trans_sr_struc *stp_trans)
{
    GEN_ASSERT(L_PTR (s) && L_PTR (stp_trans), DML_TRANS_STATUS_ARG);
    const mat_trans_struc &st = stp_trans->trans;
    GEN_ASSERT(st.angle >= 0 && st.angle <= 3, DML_TRANS_STATUS_ARG);
    dml_sr_line_struc r = *s;
    mat_trans_struc t = {};
    t.offset.x = r.x;
    t.offset.y = r.y;
    t.angle = r.orient;
    if (r.orient == -1) {
        t.rad_angle = r.angle;
        t.sin_angle = std::sin(r.angle);
        t.cos_angle = std::cos(r.angle);
    }
    t.mirror = (r.mirror ^ r.flip) ? 1 : 0;
    GEN_RAISE(mat__trans_compose(&t, &st));
    r.x = t.offset.x;
    r.y = t.offset.y;
    r.orient = t.angle;
    if (t.angle >= 0)
        r.angle = t.angle * TRANS_HALF_PI;
    else
        GEN_RAISE(dml__stp_sr_set_angle(&r, t.rad_angle));
    r.mirror ^= stp_trans->mirror;
    r.flip ^= (st.mirror ? 1 : 0) ^ stp_trans->mirror;
    bool mirrored = st.mirror != 0;
    switch (st.angle) {
    case 0:
        if (mirrored) {
            GEN_ASSERT(dml_trans_span_ok(r.nx, r.dx), DML_TRANS_STATUS_ARG);
            r.x -= (r.nx - 1) * r.dx;
        }
        break;
    case 1:
        std::swap(r.dx, r.dy);
        std::swap(r.nx, r.ny);
        GEN_ASSERT(dml_trans_span_ok(r.ny, r.dy), DML_TRANS_STATUS_ARG);
        r.y -= (r.ny - 1) * r.dy;
        break;
    case 2:
        GEN_ASSERT(dml_trans_span_ok(r.ny, r.dy), DML_TRANS_STATUS_ARG);
        r.y -= (r.ny - 1) * r.dy;
        if (!mirrored) {
            GEN_ASSERT(dml_trans_span_ok(r.nx, r.dx), DML_TRANS_STATUS_ARG);
            r.x -= (r.nx - 1) * r.dx;
        }
        break;
    default:
        std::swap(r.dx, r.dy);
        std::swap(r.nx, r.ny);
        GEN_ASSERT(dml_trans_span_ok(r.nx, r.dx), DML_TRANS_STATUS_ARG);
        r.x -= (r.nx - 1) * r.dx;
        break;
    }
    *s = r;
    return E_OK;
}

/* dml__trans_set_prf_rtn
 *     Keeps the step-profile reader registered at start-up. */
int dml__trans_set_prf_rtn(void *rtn)
{
    dml_trans_prf_rtn = rtn;
    return E_OK;
}

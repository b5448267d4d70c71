/* dml_fsymlib_thermal.cpp
 *     Thermal families: rings cut by straight gaps, their checks and gap angles,
 *     the workers only thermals use, and the actual gap a thermal symbol records. */
#include "dml.h"

#include <cmath>
#include <cstring>
#include <vector>

/* Some checks are reported with their conditions exactly as written. */
#pragma GCC diagnostic ignored "-Wparentheses"

#define MIN(a, b) ((a) < (b) ? (a) : (b))
#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

/* The check of a notch angle; its text holds a per cent sign, so it cannot go through GEN_ASSERT. */
#define THR_ASSERT_ANGLE_45(angle)                                                                 \
    do {                                                                                           \
        if (!((angle) % 45 == 0)) {                                                                \
            gen__log_report("INTERNAL", "(angle %% 45 == 0) at %s %d\n", __FILE__, __LINE__);      \
            gen__err_sound();                                                                      \
            return DML_FSYMLIB_STATUS_ARG;                                                         \
        }                                                                                          \
    } while (0)

static const double THR_PI = 3.141592653589793;
static const double THR_2PI = 6.283185307179586;
static const double THR_DEG = 0.017453292519943295;
static const double THR_SQRT2 = 1.4142135623730951;

/* Half away from zero. */
static int thr_round(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

static mat_point_struc thr_polar(double r, double ang)
{
    return {thr_round(r * std::cos(ang)), thr_round(r * std::sin(ang))};
}

static int thr_mode_check(int mode, mat_cont_struc **cont_p)
{
    if (mode == DML_FSYMLIB_MODE_CONT)
        GEN_ASSERT(L_PTR(cont_p), DML_FSYMLIB_STATUS_ARG);
    return E_OK;
}

/* First gap's direction in radians. */
static double thr_a0(int angle)
{
    return (angle % 360) * THR_DEG;
}

/* The gap angles of a round ring of diameters outer and inner: the checks, then ga and sa. sa_check
 * refuses gaps that do not fit around the ring; min_spokes is 1, or 0 where an uncut ring is allowed. */
static int thr_gap_angles(int lyr, int mode, int outer, int inner, int gap, int angle, int num_spokes,
                          int min_spokes, bool sa_check, double *ga_p, double *sa_p)
{
    if (mode == DML_FSYMLIB_MODE_FEATURES)
        GEN_RAISE(dml__fsymlib_set_act_gap(lyr, gap));
    double rad = (outer + inner) * 0.25;
    GEN_ASSERT(rad > 0, DML_FSYMLIB_STATUS_ARG);
    double gap2 = gap * 0.5;
    GEN_ASSERT(IS_BETWEEN(0, gap2, rad), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(angle >= 0, DML_FSYMLIB_STATUS_ARG);
    if (min_spokes > 0)
        GEN_ASSERT(num_spokes > 0, DML_FSYMLIB_STATUS_ARG);
    else
        GEN_ASSERT(num_spokes >= 0, DML_FSYMLIB_STATUS_ARG);
    *ga_p = 2 * std::asin(gap2 / rad);
    *sa_p = num_spokes > 0 ? (THR_2PI - num_spokes * *ga_p) / num_spokes : HUGE_VAL;
    if (sa_check && *sa_p < 0)
        GEN_RAISE(DML_FSYMLIB_STATUS_NAME);
    return E_OK;
}

/* The rule of the cut-only thermals: exactly num_spokes islands and no hole, else 42003. */
static int thr_check_out(int lyr, int mode, mat_cont_struc *cont, int num_spokes, mat_cont_struc **cont_p)
{
    int status = dml__fsymlib_ring_check(cont, num_spokes, 0, 1);
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__fsymlib_ring_out(lyr, mode, cont, cont_p));
    return E_OK;
}

static int thr_contourize(const cont_op *ops, int count, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    GEN_RAISE(mat__cop_contourize(ops, count, nullptr, res_p));
    return E_OK;
}

/* ---- Round thermal ---- */

static void thr_arc_f(dml_f_struc *f, int t, double rad, double from, double to)
{
    std::memset(f, 0, sizeof(*f));
    F_SET_TYPE(f, DML_F_TYPE_ARC);
    F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
    f->sym = t;
    mat_point_struc ps = thr_polar(rad, from), pe = thr_polar(rad, to);
    f->f.arc = {ps.x, ps.y, pe.x, pe.y, 0, 0};
}

/* dml__fsymlib_thermal_r_round_do
 *     Round-style THERMAL_R: num_spokes arcs along the ring's centre line whose round ends stop short of
 *     the gaps; features mode first records the clearance measured between the pieces as the actual gap.
 * Returns 0, 42001, 42003 for a result of the wrong shape, or the status of a failing callee. */
int dml__fsymlib_thermal_r_round_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                    int num_spokes, double a0, double ga, double sa)
{
    (void)gap;
    GEN_RAISE(thr_mode_check(mode, cont_p));
    int sym = thr_round((outer - inner) * 0.5);
    GEN_ASSERT(sym >= 0, DML_FSYMLIB_STATUS_ARG);
    double rad = (outer + inner) * 0.25;
    GEN_ASSERT(rad > 0, DML_FSYMLIB_STATUS_ARG);
    double t_sin = (sym * 0.25) / rad;
    GEN_ASSERT(t_sin <= 1.0, DML_FSYMLIB_STATUS_ARG);
    double cc = 2 * std::asin(t_sin);
    int n = num_spokes > 0 ? num_spokes : 0;
    std::vector<dml_f_struc> f(n > 0 ? n : 1);
    for (int i = 0; i < n; i++) {
        double b = i * (ga + sa) + a0;
        thr_arc_f(&f[i], sym, rad, b + ga / 2 + cc, b + ga / 2 + sa - cc);
    }
    if (mode == DML_FSYMLIB_MODE_FEATURES) {
        mat_shape_struc s1, s2;
        std::memset(&s1, 0, sizeof(s1));
        std::memset(&s2, 0, sizeof(s2));
        if (n == 1) {
            s1.type = s2.type = MAT_SHAPE_CIRCLE;
            s1.s.circle = {thr_polar(rad, a0 + ga / 2 + cc), sym / 2};
            s2.s.circle = {thr_polar(rad, a0 + ga / 2 + sa - cc), sym / 2};
        } else if (n >= 2) {
            GEN_RAISE(dml__f_to_shape(&f[0], 0, &s1));
            GEN_RAISE(dml__f_to_shape(&f[1], 0, &s2));
        }
        if (n >= 1) {
            mat_dist_struc dist;
            std::memset(&dist, 0, sizeof(dist));
            GEN_RAISE(mat__dist_shapes(&s1, &s2, &dist, DIST_MODE_FULL));
            GEN_RAISE(dml__fsymlib_set_act_gap(lyr, dist.dist));
        }
        for (int i = 0; i < n; i++)
            GEN_RAISE(dml__f_add(lyr, &f[i], nullptr, nullptr));
        return E_OK;
    }
    ::cont_op *cont_op = (::cont_op *)GEN_CALLOC(n > 0 ? n : 1, sizeof(::cont_op));
    GEN_ASSERT(L_PTR(cont_op), DML_FSYMLIB_STATUS_ARG);
    int status = E_OK;
    for (int i = 0; i < n && status == E_OK; i++) {
        status = dml__f_to_shape(&f[i], 0, &cont_op[i].shape);
        cont_op[i].op = CONT_OP_UNION;
    }
    mat_cont_struc *res = nullptr;
    if (status == E_OK)
        status = thr_contourize(cont_op, n, &res);
    GEN_FREE(cont_op);
    GEN_RAISE(status);
    return thr_check_out(lyr, mode, res, n, cont_p);
}

/* ---- Square thermal with straight gaps ---- */

/* dml__fsymlib_thermal_r_square_do
 *     THERMAL_R of any style but round: num_spokes sectors of the annulus whose sides run parallel to the
 *     gap's centre line. A gap wider than the hole leaves the sectors' inner ends defined only for 2 and 4
 *     spokes; any other count is refused with 42003. Returns 0, 42001, 42003 or the status of a callee. */
int dml__fsymlib_thermal_r_square_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                     int num_spokes, double a0, double ga, double sa)
{
    GEN_RAISE(thr_mode_check(mode, cont_p));
    double irad = inner * 0.5, orad = outer * 0.5;
    GEN_ASSERT(irad > 0 && orad > 0, DML_FSYMLIB_STATUS_ARG);
    double d = gap * 0.5;
    GEN_ASSERT(d >= 0, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(irad <= orad, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(d <= orad, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(num_spokes > 0, DML_FSYMLIB_STATUS_ARG);
    int n = num_spokes;
    double gi = 0, go = 2 * std::asin(d / orad);
    if (n == 4 && irad <= d * THR_SQRT2) {
        gi = THR_PI / 2;
        irad = d * THR_SQRT2;
    } else if (n == 2 && irad <= d) {
        gi = THR_PI;
        irad = d;
    } else if (d > irad) {
        GEN_RAISE(DML_FSYMLIB_STATUS_NAME);
    } else {
        gi = 2 * std::asin(d / irad);
    }
    double si = (THR_2PI - n * gi) / n, so = (THR_2PI - n * go) / n;
    mat_cont_struc *coll = nullptr;
    GEN_RAISE(mat__cont_alloc(20, &coll, __FILE__, __LINE__));
    int status = E_OK;
    for (int i = 0; i < n && status == E_OK; i++) {
        double b = i * (ga + sa) + a0;
        mat_point_struc p1 = thr_polar(orad, b + go / 2 + so), p2 = thr_polar(orad, b + go / 2),
                        p3 = thr_polar(irad, b + gi / 2), p4 = thr_polar(irad, b + gi / 2 + si);
        mat_shape_struc e[4];
        std::memset(e, 0, sizeof(e));
        int ne = 0;
        e[ne].type = MAT_SHAPE_CURVE;
        e[ne++].s.curve = {p1, p2, {0, 0}, MAT_CURVE_CW};
        e[ne].type = MAT_SHAPE_SEG;
        e[ne++].s.seg = {p2, p3};
        /* where the slots cross inside the hole the inner end is a single point */
        if (!PT_EQ_INT(p3, p4)) {
            e[ne].type = MAT_SHAPE_CURVE;
            e[ne++].s.curve = {p3, p4, {0, 0}, 0u};
        }
        e[ne].type = MAT_SHAPE_SEG;
        e[ne++].s.seg = {p4, p1};
        mat_poly_struc *poly = nullptr;
        status = mat__poly_alloc(10, &poly, __FILE__, __LINE__);
        if (status == E_OK)
            status = mat__poly_add_shapes(&poly, e, ne);
        if (status == E_OK)
            status = mat__poly_close(poly);
        if (status == E_OK)
            status = mat__cont_merge_poly(poly, &coll);
        if (poly)
            mat__poly_free(poly);
    }
    if (status != E_OK) {
        mat__cont_free(coll);
        GEN_RAISE(status);
    }
    return thr_check_out(lyr, mode, coll, n, cont_p);
}

/* ---- Builders ---- */

/* dml__fsymlib_build_thermal_r
 *     THERMAL_R: round-ended arcs (style 0) or straight-sided sectors (any other style). */
int dml__fsymlib_build_thermal_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_R, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_r;
    double ga = 0, sa = 0;
    GEN_RAISE(thr_gap_angles(lyr, mode, u.outer, u.inner, u.gap, u.angle, u.num_spokes, 1, false, &ga, &sa));
    int status;
    if (u.style == DML_FSYMLIB_STYLE_ROUND)
        status = dml__fsymlib_thermal_r_round_do(lyr, mode, cont_p, u.outer, u.inner, u.gap, u.num_spokes,
                                                 thr_a0(u.angle), ga, sa);
    else
        status = dml__fsymlib_thermal_r_square_do(lyr, mode, cont_p, u.outer, u.inner, u.gap, u.num_spokes,
                                                  thr_a0(u.angle), ga, sa);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_build_thermal_s
 *     THERMAL_S: straight gaps (style 1) or orthogonal corner notches (style 2). */
int dml__fsymlib_build_thermal_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_S, DML_FSYMLIB_STATUS_ARG);
    int status;
    if (struc->u.thermal_s.style == DML_FSYMLIB_STYLE_SQUARE)
        status = dml__fsymlib_thermal_s_square(lyr, struc, mode, cont_p);
    else if (struc->u.thermal_s.style == DML_FSYMLIB_STYLE_ORTHOG)
        status = dml__fsymlib_thermal_s_orthog(lyr, struc, mode, cont_p);
    else
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_ARG);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_thermal_s_square
 *     Square-style THERMAL_S: a square ring cut by straight gaps; gaps that do not fit give 42003. */
int dml__fsymlib_thermal_s_square(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_S && struc->u.thermal_s.style == DML_FSYMLIB_STYLE_SQUARE,
               DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_s;
    double ga = 0, sa = 0;
    GEN_RAISE(thr_gap_angles(lyr, mode, u.outer, u.inner, u.gap, u.angle, u.num_spokes, 1, true, &ga, &sa));
    int status = dml__fsymlib_thermal_s_square_do(lyr, mode, cont_p, u.outer, u.inner, u.gap, u.num_spokes,
                                                  thr_a0(u.angle), ga, sa);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_thermal_s_orthog
 *     Orthogonal THERMAL_S: a square ring whose corners are cut by square notches; at a multiple of 90
 *     degrees it is the square style. */
int dml__fsymlib_thermal_s_orthog(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_S && struc->u.thermal_s.style == DML_FSYMLIB_STYLE_ORTHOG,
               DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_s;
    if (mode == DML_FSYMLIB_MODE_FEATURES)
        GEN_RAISE(dml__fsymlib_set_act_gap(lyr, u.gap));
    int angle = u.angle % 360;
    if (angle < 0)
        angle += 360;
    int status;
    if (angle % 90 == 0) {
        sym_struc copy = *struc;
        copy.u.thermal_s.style = DML_FSYMLIB_STYLE_SQUARE;
        status = dml__fsymlib_thermal_s_square(lyr, &copy, mode, cont_p);
        if (status == DML_FSYMLIB_STATUS_NAME)
            return status;
        GEN_RAISE(status);
        return E_OK;
    }
    int num_spokes = u.num_spokes, gap = u.gap, outer = u.outer, inner = u.inner;
    THR_ASSERT_ANGLE_45(angle);
    GEN_ASSERT(num_spokes == 1 || num_spokes == 2 || num_spokes == 4, DML_FSYMLIB_STATUS_ARG);
    std::vector<cont_op> ops(2);
    std::memset(ops.data(), 0, 2 * sizeof(cont_op));
    ops[0].shape.type = MAT_SHAPE_SQUARE;
    ops[0].shape.s.square = {{0, 0}, outer / 2};
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_SQUARE;
    ops[1].shape.s.square = {{0, 0}, inner / 2};
    ops[1].op = CONT_OP_DIFF;
    double cosa = std::cos((angle % 90) * THR_DEG);
    GEN_ASSERT(cosa != 0, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(gap >= 0, DML_FSYMLIB_STATUS_ARG);
    double l = (gap * 0.5) / cosa;
    int e = (outer - inner) / 2;
    int k = (int)(l + e) + 100;
    int j = (int)(inner / 2 - l), far = -(outer / 2) - 100;
    for (int i = 0; i < num_spokes; i++) {
        cont_op op;
        std::memset(&op, 0, sizeof(op));
        op.op = CONT_OP_DIFF;
        op.shape.type = MAT_SHAPE_RECT;
        switch ((angle + i * (360 / num_spokes)) % 360) {
        case 45: op.shape.s.rect = {{j, j}, k, k}; break;
        case 135: op.shape.s.rect = {{far, j}, k, k}; break;
        case 225: op.shape.s.rect = {{far, far}, k, k}; break;
        case 315: op.shape.s.rect = {{j, far}, k, k}; break;
        default: GEN_ASSERT(0, DML_FSYMLIB_STATUS_ARG);
        }
        ops.push_back(op);
    }
    mat_cont_struc *res = nullptr;
    GEN_RAISE(thr_contourize(ops.data(), (int)ops.size(), &res));
    return thr_check_out(lyr, mode, res, num_spokes, cont_p);
}

/* dml__fsymlib_build_thermal_sr
 *     THERMAL_SR: a square with a round hole cut by straight gaps; gaps that do not fit give 42003. */
int dml__fsymlib_build_thermal_sr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_SR, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_sr;
    double ga = 0, sa = 0;
    GEN_RAISE(thr_gap_angles(lyr, mode, u.outer, u.inner, u.gap, u.angle, u.num_spokes, 0, true, &ga, &sa));
    int status = dml__fsymlib_thermal_sr_do(lyr, mode, cont_p, u.outer, u.inner, u.gap, u.num_spokes,
                                            thr_a0(u.angle), ga, u.num_spokes > 0 ? sa : 0.0);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_build_thermal_rc
 *     THERMAL_RC: straight gaps (style 1) or orthogonal corner notches (style 2). */
int dml__fsymlib_build_thermal_rc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_RC, DML_FSYMLIB_STATUS_ARG);
    int status;
    if (struc->u.thermal_rc.style == DML_FSYMLIB_STYLE_SQUARE)
        status = dml__fsymlib_thermal_rc_square(lyr, struc, mode, cont_p);
    else if (struc->u.thermal_rc.style == DML_FSYMLIB_STYLE_ORTHOG)
        status = dml__fsymlib_thermal_rc_orthog(lyr, struc, mode, cont_p);
    else
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_ARG);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_thermal_rc_square
 *     Square-style THERMAL_RC: the rectangular ring of line width air_gap with straight cuts. */
int dml__fsymlib_thermal_rc_square(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_RC && struc->u.thermal_rc.style == DML_FSYMLIB_STYLE_SQUARE,
               DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_rc;
    if (mode == DML_FSYMLIB_MODE_FEATURES)
        GEN_RAISE(dml__fsymlib_set_act_gap(lyr, u.gap));
    int status =
        dml__fsymlib_rect_ring_do(lyr, mode, cont_p, u.width, u.height, u.air_gap, u.num_spokes, u.gap, u.angle);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_thermal_rc_orthog
 *     Orthogonal THERMAL_RC: a rectangular ring whose corners are cut by square notches; at a multiple of
 *     90 degrees or with no spoke it is the square style. */
int dml__fsymlib_thermal_rc_orthog(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_RC && struc->u.thermal_rc.style == DML_FSYMLIB_STYLE_ORTHOG,
               DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_rc;
    if (mode == DML_FSYMLIB_MODE_FEATURES)
        GEN_RAISE(dml__fsymlib_set_act_gap(lyr, u.gap));
    int angle = u.angle % 360;
    if (angle < 0)
        angle += 360;
    int num_spokes = u.num_spokes, width = u.width, height = u.height, air_gap = u.air_gap;
    int status;
    if (angle % 90 == 0 || num_spokes == 0) {
        sym_struc copy = *struc;
        copy.u.thermal_rc.style = DML_FSYMLIB_STYLE_SQUARE;
        status = dml__fsymlib_thermal_rc_square(lyr, &copy, mode, cont_p);
        if (status == DML_FSYMLIB_STATUS_NAME)
            return status;
        GEN_RAISE(status);
        return E_OK;
    }
    THR_ASSERT_ANGLE_45(angle);
    GEN_ASSERT(num_spokes == 1 || num_spokes == 2 || num_spokes == 4, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(MIN(width, height) > 2*air_gap, DML_FSYMLIB_STATUS_ARG);
    int m = (int)(u.gap * 0.7071067811865476);
    std::vector<cont_op> ops(2);
    std::memset(ops.data(), 0, 2 * sizeof(cont_op));
    ops[0].shape.type = MAT_SHAPE_RECT;
    ops[0].shape.s.rect = {{-(width / 2), -(height / 2)}, width, height};
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_RECT;
    ops[1].shape.s.rect = {{air_gap - width / 2, air_gap - height / 2}, width - 2 * air_gap, height - 2 * air_gap};
    ops[1].op = CONT_OP_DIFF;
    int side = m + air_gap + 100;
    int xr = width / 2 - m - air_gap, yt = height / 2 - m - air_gap;
    int xl = -(width / 2) - 100, yb = -(height / 2) - 100;
    for (int i = 0; i < num_spokes; i++) {
        cont_op op;
        std::memset(&op, 0, sizeof(op));
        op.op = CONT_OP_DIFF;
        op.shape.type = MAT_SHAPE_RECT;
        switch ((angle + i * (360 / num_spokes)) % 360) {
        case 45: op.shape.s.rect = {{xr, yt}, side, side}; break;
        case 135: op.shape.s.rect = {{xl, yt}, side, side}; break;
        case 225: op.shape.s.rect = {{xl, yb}, side, side}; break;
        case 315: op.shape.s.rect = {{xr, yb}, side, side}; break;
        default: GEN_ASSERT(0, DML_FSYMLIB_STATUS_ARG);
        }
        ops.push_back(op);
    }
    mat_cont_struc *res = nullptr;
    GEN_RAISE(thr_contourize(ops.data(), (int)ops.size(), &res));
    return thr_check_out(lyr, mode, res, num_spokes, cont_p);
}

/* The three thermals drawn by a shared ring worker: their checks, then the worker. */
static int thr_box_check(int lyr, int mode, int num_spokes, int spoke_gap, int angle)
{
    GEN_ASSERT(num_spokes > 0 && spoke_gap > 0, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(angle >= 0, DML_FSYMLIB_STATUS_ARG);
    if (mode == DML_FSYMLIB_MODE_FEATURES)
        GEN_RAISE(dml__fsymlib_set_act_gap(lyr, spoke_gap));
    return E_OK;
}

/* dml__fsymlib_build_thermal_rs
 *     THERMAL_RS: a rounded square ring cut by num_spokes gaps. */
int dml__fsymlib_build_thermal_rs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_RS, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_rs;
    GEN_RAISE(thr_box_check(lyr, mode, u.num_spokes, u.gap, u.angle));
    int status = dml__fsymlib_rrect_ring_do(lyr, mode, cont_p, u.outer, u.outer, (u.outer - u.inner) / 2,
                                            u.corner_rad, u.corners, u.num_spokes, u.gap, thr_a0(u.angle));
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_build_thermal_rrc
 *     THERMAL_RRC: a rounded rectangular ring of line width air_gap cut by num_spokes gaps. */
int dml__fsymlib_build_thermal_rrc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_RRC, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_rrc;
    GEN_RAISE(thr_box_check(lyr, mode, u.num_spokes, u.gap, u.angle));
    int status = dml__fsymlib_rrect_ring_do(lyr, mode, cont_p, u.width, u.height, u.air_gap, u.corner_rad, u.corners,
                                            u.num_spokes, u.gap, thr_a0(u.angle));
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_build_thermal_o
 *     THERMAL_O: an oval ring of line width air_gap cut by num_spokes gaps. */
int dml__fsymlib_build_thermal_o(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_THERMAL_O, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(thr_mode_check(mode, cont_p));
    const auto &u = struc->u.thermal_o;
    GEN_RAISE(thr_box_check(lyr, mode, u.num_spokes, u.gap, u.angle));
    int status = dml__fsymlib_oval_ring_do(lyr, mode, cont_p, u.width, u.height, u.air_gap, u.num_spokes, u.gap,
                                           thr_a0(u.angle));
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

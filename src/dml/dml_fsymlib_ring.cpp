/* dml_fsymlib_ring.cpp
 *     Donut families and the ring workers that donuts and thermals share: a ring,
 *     optionally cut by straight cuts at equal angles, checked for its islands and
 *     holes, and returned as one surface feature or as a contour. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

/* Some checks are reported with their conditions exactly as written. */
#pragma GCC diagnostic ignored "-Wparentheses"

#define MIN(a, b) ((a) < (b) ? (a) : (b))

static const double RING_2PI = 6.283185307179586;
static const double RING_SQRT2 = 1.4142135623730951;

/* Half away from zero. */
static int ring_round(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

static mat_point_struc ring_polar(double r, double ang)
{
    return {ring_round(r * std::cos(ang)), ring_round(r * std::sin(ang))};
}

static void ring_line_f(dml_f_struc *f, int sym_type, int size, int xs, int ys, int xe, int ye)
{
    std::memset(f, 0, sizeof(*f));
    F_SET_TYPE(f, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(f, sym_type);
    f->sym = size;
    f->f.line = {xs, ys, xe, ye};
}

static void ring_line_shape(mat_shape_struc *s, int cap, int half_w, int xs, int ys, int xe, int ye)
{
    std::memset(s, 0, sizeof(*s));
    s->type = MAT_SHAPE_LINE;
    s->s.line.seg = {{xs, ys}, {xe, ye}};
    s->s.line.w = MAT_W_MAKE(half_w, cap);
}

static void ring_rect_shape(mat_shape_struc *s, int x, int y, int w, int h)
{
    std::memset(s, 0, sizeof(*s));
    s->type = MAT_SHAPE_RECT;
    s->s.rect = {{x, y}, w, h};
}

static int ring_mode_check(int mode, mat_cont_struc **cont_p)
{
    if (mode == DML_FSYMLIB_MODE_CONT)
        GEN_ASSERT(L_PTR(cont_p), DML_FSYMLIB_STATUS_ARG);
    return E_OK;
}

static bool ring_empty(const mat_cont_struc *cont)
{
    int isl = 0, hole = 0;
    return !L_PTR(cont) || dml__fsymlib_cont_isl_holes(cont, &isl, &hole) != E_OK || isl + hole == 0;
}

static int ring_contourize(const cont_op *ops, int count, const cop_setup *setup, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    GEN_RAISE(mat__cop_contourize(ops, count, setup, res_p));
    if (ring_empty(*res_p)) {
        if (*res_p)
            mat__cont_free(*res_p);
        *res_p = nullptr;
        return DML_FSYMLIB_STATUS_NAME;
    }
    return E_OK;
}

/* dml__fsymlib_cont_isl_holes
 *     Counts the islands and holes of a contour, or the one polygon of a stand-alone polygon.
 * Returns 0, or 42001 for a bad pointer. */
int dml__fsymlib_cont_isl_holes(const mat_cont_struc *cont, int *num_island_p, int *num_hole_p)
{
    GEN_ASSERT(L_PTR (cont) && L_PTR (num_island_p) && L_PTR (num_hole_p), DML_FSYMLIB_STATUS_ARG);
    *num_island_p = 0;
    *num_hole_p = 0;
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        (C_POLY_ISLAND(cont) ? *num_island_p : *num_hole_p) = 1;
        return E_OK;
    }
    GEN_ASSERT(C_LEGAL_CONT(cont), DML_FSYMLIB_STATUS_ARG);
    int nrec = C_HDR_NREC(cont);
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec; i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if (C_POLY_ISLAND(&cont[i]))
            (*num_island_p)++;
        else
            (*num_hole_p)++;
    }
    return E_OK;
}

/* dml__fsymlib_ring_check
 *     The result rule of a ring: accepted with one island and one hole when it has no cut (n or gap 0,
 *     and only when cut_only is clear), or with no hole and exactly n islands.
 * Returns 0, or 42003 after freeing the contour. */
int dml__fsymlib_ring_check(mat_cont_struc *cont, int num_spokes, int gap, int cut_only)
{
    int isl = 0, hole = 0;
    if (L_PTR(cont) && dml__fsymlib_cont_isl_holes(cont, &isl, &hole) == E_OK && isl + hole > 0) {
        if (!cut_only && (num_spokes == 0 || gap == 0) && isl == 1 && hole == 1)
            return E_OK;
        if (hole == 0 && isl == num_spokes)
            return E_OK;
    }
    if (L_PTR(cont))
        mat__cont_free(cont);
    return DML_FSYMLIB_STATUS_NAME;
}

/* dml__fsymlib_ring_out
 *     Hands a finished ring over: features mode adds one surface around it to the layer (the contour is
 *     freed), contour mode stores it through cont_p. Returns 0 or the status of the addition. */
int dml__fsymlib_ring_out(int lyr, int mode, mat_cont_struc *cont, mat_cont_struc **cont_p)
{
    if (mode == DML_FSYMLIB_MODE_CONT) {
        *cont_p = cont;
        return E_OK;
    }
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&f) = cont;
    int status = dml__f_add(lyr, &f, nullptr, nullptr);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_set_act_gap
 *     Records the actual spoke gap of a standard thermal in its symbol layer. Returns 0 or 42001. */
int dml__fsymlib_set_act_gap(int lyr, int gap)
{
    GEN_ASSERT(IS_LYR(lyr), DML_FSYMLIB_STATUS_ARG);
    dml_table[lyr].ptr.lyr->active_gap = gap;
    return E_OK;
}

/* ---- Donuts ---- */

/* dml__fsymlib_build_donut
 *     DONUT_R as one full-circle arc, DONUT_S as four square lines on the centre square. */
int dml__fsymlib_build_donut(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && (struc->type == DML_FSYMLIB_TYPE_DONUT_R || struc->type == DML_FSYMLIB_TYPE_DONUT_S),
               DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(ring_mode_check(mode, cont_p));
    int outer = struc->u.donut_r.outer, inner = struc->u.donut_r.inner;
    int t = (outer - inner) / 2, c = (outer + inner) / 4;
    dml_f_struc f[4];
    int nf = 0;
    if (struc->type == DML_FSYMLIB_TYPE_DONUT_R) {
        std::memset(&f[0], 0, sizeof(f[0]));
        F_SET_TYPE(&f[0], DML_F_TYPE_ARC);
        F_SET_SYM_TYPE(&f[0], DML_F_SYM_ROUND);
        F_SET_ARC_CW(&f[0], 1);
        f[0].sym = t;
        f[0].f.arc = {c, 0, c, 0, 0, 0};
        nf = 1;
    } else {
        ring_line_f(&f[0], DML_F_SYM_SQUARE, t, -c, -c, -c, c);
        ring_line_f(&f[1], DML_F_SYM_SQUARE, t, -c, c, c, c);
        ring_line_f(&f[2], DML_F_SYM_SQUARE, t, c, c, c, -c);
        ring_line_f(&f[3], DML_F_SYM_SQUARE, t, c, -c, -c, -c);
        nf = 4;
    }
    if (mode == DML_FSYMLIB_MODE_FEATURES) {
        for (int i = 0; i < nf; i++)
            GEN_RAISE(dml__f_add(lyr, &f[i], nullptr, nullptr));
        return E_OK;
    }
    cont_op ops[4];
    std::memset(ops, 0, sizeof(ops));
    for (int i = 0; i < nf; i++) {
        GEN_RAISE(dml__f_to_shape(&f[i], 0, &ops[i].shape));
        ops[i].op = CONT_OP_UNION;
    }
    if (nf == 1) {
        GEN_RAISE(mat__cont_shape_to_cont(&ops[0].shape, cont_p));
        return E_OK;
    }
    mat_cont_struc *res = nullptr;
    GEN_RAISE(mat__cop_contourize(ops, nf, nullptr, &res));
    *cont_p = res;
    return E_OK;
}

/* dml__fsymlib_build_donut_sr
 *     DONUT_SR: a square with a round hole, uncut. */
int dml__fsymlib_build_donut_sr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DONUT_SR, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(ring_mode_check(mode, cont_p));
    GEN_RAISE(dml__fsymlib_thermal_sr_do(lyr, mode, cont_p, struc->u.donut_sr.outer, struc->u.donut_sr.inner, 0, 0,
                                         0.0, 0.0, 0.0));
    return E_OK;
}

/* dml__fsymlib_build_donut_rs
 *     DONUT_RS: a rounded square ring, uncut. */
int dml__fsymlib_build_donut_rs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DONUT_RS, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(ring_mode_check(mode, cont_p));
    const auto &u = struc->u.donut_rs;
    GEN_RAISE(dml__fsymlib_rrect_donut_do(lyr, mode, cont_p, u.outer, u.outer, (u.outer - u.inner) / 2, u.corner_rad,
                                          u.corners, 0, 0, 0.0));
    return E_OK;
}

/* dml__fsymlib_build_donut_rc
 *     DONUT_RC: a rectangular ring, uncut. */
int dml__fsymlib_build_donut_rc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DONUT_RC, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(ring_mode_check(mode, cont_p));
    const auto &u = struc->u.donut_rc;
    GEN_RAISE(dml__fsymlib_rect_ring_do(lyr, mode, cont_p, u.width, u.height, u.line_width, 0, 0, 0));
    return E_OK;
}

/* dml__fsymlib_build_donut_rrc
 *     DONUT_RRC: a rounded rectangular ring, uncut. */
int dml__fsymlib_build_donut_rrc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DONUT_RRC, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(ring_mode_check(mode, cont_p));
    const auto &u = struc->u.donut_rrc;
    GEN_RAISE(dml__fsymlib_rrect_donut_do(lyr, mode, cont_p, u.width, u.height, u.line_width, u.corner_rad, u.corners,
                                          0, 0, 0.0));
    return E_OK;
}

/* dml__fsymlib_build_donut_o
 *     DONUT_O: an oval ring, uncut. */
int dml__fsymlib_build_donut_o(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DONUT_O, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(ring_mode_check(mode, cont_p));
    const auto &u = struc->u.donut_o;
    GEN_RAISE(dml__fsymlib_oval_ring_do(lyr, mode, cont_p, u.width, u.height, u.line_width, 0, 0, 0.0));
    return E_OK;
}

/* ---- Square outlines cut by strips ---- */

/* A strip of width 2d about the cut's centre line at angle b, from radius ri out to radius orad. */
static int ring_strip_add(mat_cont_struc **coll_p, double b, double ri, double orad, double gi, double go)
{
    mat_point_struc p[4] = {ring_polar(orad, b + go / 2), ring_polar(orad, b - go / 2), ring_polar(ri, b - gi / 2),
                            ring_polar(ri, b + gi / 2)};
    mat_shape_struc segs[4];
    std::memset(segs, 0, sizeof(segs));
    for (int k = 0; k < 4; k++) {
        segs[k].type = MAT_SHAPE_SEG;
        segs[k].s.seg = {p[k], p[(k + 1) % 4]};
    }
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__poly_alloc(10, &poly, __FILE__, __LINE__));
    int status = mat__poly_add_shapes(&poly, segs, 4);
    if (status == E_OK)
        status = mat__poly_close(poly);
    if (status == E_OK)
        status = mat__cont_merge_poly(poly, coll_p);
    mat__poly_free(poly);
    GEN_RAISE(status);
    return E_OK;
}

/* Shared by the two square outlines: the outline less the hole less the cut strips, then the rule. */
static int ring_square_cut(int lyr, int mode, mat_cont_struc **cont_p, const mat_shape_struc *hole, int outer,
                           double ri, double orad, double d, int gap, int num_spokes, double dir, double step,
                           int cut_only)
{
    double gi = 2 * std::asin(d / ri), go = 2 * std::asin(d / orad);
    mat_cont_struc *coll = nullptr;
    GEN_RAISE(mat__cont_alloc(20, &coll, __FILE__, __LINE__));
    for (int i = 0; i < num_spokes; i++) {
        int status = ring_strip_add(&coll, i * step + dir, ri, orad, gi, go);
        if (status != E_OK) {
            mat__cont_free(coll);
            GEN_RAISE(status);
        }
    }
    cont_op ops[3];
    std::memset(ops, 0, sizeof(ops));
    ops[0].shape.type = MAT_SHAPE_SQUARE;
    ops[0].shape.s.square = {{0, 0}, (int)(outer * 0.5)};
    ops[0].op = CONT_OP_UNION;
    ops[1].shape = *hole;
    ops[1].op = CONT_OP_DIFF;
    ops[2].shape.type = MAT_SHAPE_CONT;
    ops[2].shape.s.cont = coll;
    ops[2].op = CONT_OP_DIFF;
    mat_cont_struc *res = nullptr;
    int status = ring_contourize(ops, num_spokes > 0 ? 3 : 2, nullptr, &res);
    mat__cont_free(coll);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    status = dml__fsymlib_ring_check(res, num_spokes, gap, cut_only);
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__fsymlib_ring_out(lyr, mode, res, cont_p));
    return E_OK;
}

/* dml__fsymlib_thermal_sr_do
 *     A square of side outer with a round hole of diameter inner, cut by num_spokes strips of width gap
 *     at steps of gap_ang + seg_ang from the direction dir (radians). Returns 0, 42001 for a failed check,
 *     42003 for a result of the wrong shape, or the status of a failing callee. */
int dml__fsymlib_thermal_sr_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                               int num_spokes, double dir, double gap_ang, double seg_ang)
{
    GEN_RAISE(ring_mode_check(mode, cont_p));
    double irad = inner * 0.5, orad = std::sqrt(2.0 * (double)outer * (double)outer);
    GEN_ASSERT(irad > 0 && orad > 0, DML_FSYMLIB_STATUS_ARG);
    double d = gap * 0.5;
    GEN_ASSERT(d >= 0, DML_FSYMLIB_STATUS_ARG);
    double ri = std::max(irad / 2, d);
    GEN_ASSERT(d <= orad, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(num_spokes >= 0, DML_FSYMLIB_STATUS_ARG);
    mat_shape_struc hole;
    std::memset(&hole, 0, sizeof(hole));
    hole.type = MAT_SHAPE_CIRCLE;
    hole.s.circle = {{0, 0}, (int)irad};
    return ring_square_cut(lyr, mode, cont_p, &hole, outer, ri, orad, d, gap, num_spokes, dir, gap_ang + seg_ang, 0);
}

/* dml__fsymlib_thermal_s_square_do
 *     The same on a square hole of side inner; the result must be exactly num_spokes islands. */
int dml__fsymlib_thermal_s_square_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                     int num_spokes, double dir, double gap_ang, double seg_ang)
{
    GEN_RAISE(ring_mode_check(mode, cont_p));
    double irad = inner * 0.5, orad = std::sqrt(2.0 * (double)outer * (double)outer);
    GEN_ASSERT(irad > 0 && orad > 0, DML_FSYMLIB_STATUS_ARG);
    double d = gap * 0.5;
    GEN_ASSERT(d >= 0, DML_FSYMLIB_STATUS_ARG);
    double ri = std::max(irad, d);
    GEN_ASSERT(num_spokes > 0, DML_FSYMLIB_STATUS_ARG);
    mat_shape_struc hole;
    std::memset(&hole, 0, sizeof(hole));
    hole.type = MAT_SHAPE_SQUARE;
    hole.s.square = {{0, 0}, (int)irad};
    return ring_square_cut(lyr, mode, cont_p, &hole, outer, ri, orad, d, gap, num_spokes, dir, gap_ang + seg_ang, 1);
}

/* ---- Cuts through a finished ring ---- */

/* Cuts the ring by n square-capped strokes of width 2 round(gap / 2) from the centre out to radius r. */
static int ring_cut_spokes(mat_cont_struc **ring_p, int num_spokes, int gap, double dir, double r)
{
    cop_setup setup;
    GEN_RAISE(mat__cop_setup_init(&setup));
    setup.simplify_tol = 400;
    int half = ring_round(gap * 0.5);
    for (int i = 0; i < num_spokes; i++) {
        double th = i * RING_2PI / num_spokes + dir;
        cont_op ops[2];
        std::memset(ops, 0, sizeof(ops));
        ops[0].shape.type = MAT_SHAPE_CONT;
        ops[0].shape.s.cont = *ring_p;
        ops[0].op = CONT_OP_UNION;
        ring_line_shape(&ops[1].shape, MAT_CAP_SQUARE, half, 0, 0, ring_round(r * std::cos(th)),
                        ring_round(r * std::sin(th)));
        ops[1].op = CONT_OP_DIFF;
        mat_cont_struc *res = nullptr;
        int status = ring_contourize(ops, 2, &setup, &res);
        mat__cont_free(*ring_p);
        *ring_p = res;
        if (status == DML_FSYMLIB_STATUS_NAME)
            return status;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* The rounded-rectangle ring; donut drops the side strokes that have no length. */
static int ring_rrect(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int air_gap, int r,
                      const int32_t *corners, int num_spokes, int gap, double dir, bool donut)
{
    GEN_RAISE(ring_mode_check(mode, cont_p));
    GEN_ASSERT(MIN(width, height) > 2*air_gap, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(MIN(width, height) >= 2*r, DML_FSYMLIB_STATUS_ARG);
    static const int32_t no_sharp[4] = {0, 0, 0, 0};
    if (!L_PTR(corners))
        corners = no_sharp;
    int d = air_gap / 2;
    int hw = width / 2 - d, hh = height / 2 - d;
    int cx = width / 2 - r, cy = height / 2 - r;
    int x[5], y[5];
    for (int k = 1; k <= 4; k++) {
        x[k] = corners[k - 1] ? hw : hw - r;
        y[k] = corners[k - 1] ? hh : hh - r;
    }
    std::vector<cont_op> ops;
    auto add_line = [&](int xs, int ys, int xe, int ye) {
        cont_op op;
        std::memset(&op, 0, sizeof(op));
        ring_line_shape(&op.shape, MAT_CAP_SQUARE, d, xs, ys, xe, ye);
        op.op = CONT_OP_UNION;
        ops.push_back(op);
    };
    bool horiz = !donut || hw - r >= 0, vert = !donut || hh - r >= 0;
    if (horiz)
        add_line(x[1], hh, -x[2], hh);
    if (vert)
        add_line(-hw, y[2], -hw, -y[3]);
    if (horiz)
        add_line(-x[3], -hh, x[4], -hh);
    if (vert)
        add_line(hw, -y[4], hw, y[1]);
    if (r > 0) {
        static const int sx[5] = {0, 1, -1, -1, 1}, sy[5] = {0, 1, 1, -1, -1};
        for (int k = 1; k <= 4; k++) {
            if (corners[k - 1]) {
                static const int from_corner[5] = {0, 1, 0, 1, 0};
                if (from_corner[k])
                    add_line(sx[k] * hw, sy[k] * hh, sx[k] * d, sy[k] * hh);
                else
                    add_line(sx[k] * d, sy[k] * hh, sx[k] * hw, sy[k] * hh);
                continue;
            }
            cont_op op;
            std::memset(&op, 0, sizeof(op));
            op.op = CONT_OP_UNION;
            mat_point_struc pc = {sx[k] * cx, sy[k] * cy};
            if (r - d > 0) {
                mat_point_struc side = {sx[k] * hw, sy[k] * cy}, cap = {sx[k] * cx, sy[k] * hh};
                op.shape.type = MAT_SHAPE_ARC;
                /* corners 1 and 3 run from the side to the top or bottom, 2 and 4 the other way */
                bool side_first = k == 1 || k == 3;
                op.shape.s.arc.curve = {side_first ? side : cap, side_first ? cap : side, pc, 0u};
                op.shape.s.arc.w = MAT_W_MAKE(d, MAT_CAP_SQUARE);
            } else {
                op.shape.type = MAT_SHAPE_CIRCLE;
                op.shape.s.circle = {pc, r};
            }
            ops.push_back(op);
        }
    }
    mat_cont_struc *ring = nullptr;
    int status = ring_contourize(ops.data(), (int)ops.size(), nullptr, &ring);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    if (num_spokes != 0) {
        status = ring_cut_spokes(&ring, num_spokes, gap, dir, std::sqrt((double)width * width + (double)height * height) * 0.5);
        if (status == DML_FSYMLIB_STATUS_NAME)
            return status;
        GEN_RAISE(status);
    }
    status = dml__fsymlib_ring_check(ring, num_spokes, gap, 0);
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__fsymlib_ring_out(lyr, mode, ring, cont_p));
    return E_OK;
}

/* dml__fsymlib_rrect_ring_do
 *     A rounded-rectangle ring of line width line_width (corners flagged 1 stay sharp), cut by
 *     num_spokes cuts of width gap from the direction dir (radians). Returns 0, 42001, 42003 or the
 *     status of a failing callee. */
int dml__fsymlib_rrect_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                               int corner_rad, const int32_t *corners, int num_spokes, int gap, double dir)
{
    int status = ring_rrect(lyr, mode, cont_p, width, height, line_width, corner_rad, corners, num_spokes, gap, dir,
                            false);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_rrect_donut_do
 *     The same ring; side strokes that the corner radius leaves without length are left out. */
int dml__fsymlib_rrect_donut_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                                int corner_rad, const int32_t *corners, int num_spokes, int gap, double dir)
{
    int status = ring_rrect(lyr, mode, cont_p, width, height, line_width, corner_rad, corners, num_spokes, gap, dir,
                            true);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fsymlib_oval_ring_do
 *     An oval ring (a stadium less a stadium) of line width line_width, cut as the rounded rectangle.
 * Returns 0, 42001, 42003 or the status of a failing callee. */
int dml__fsymlib_oval_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                              int num_spokes, int gap, double dir)
{
    GEN_RAISE(ring_mode_check(mode, cont_p));
    int air_gap = line_width;
    GEN_ASSERT(MIN(width, height) > 2*air_gap, DML_FSYMLIB_STATUS_ARG);
    double e = (width - height) * 0.5, mx = 0, my = e;
    int g = width;
    if (height < width) {
        mx = e;
        my = 0;
        g = height;
    }
    cont_op ops[2];
    std::memset(ops, 0, sizeof(ops));
    int x0 = ring_round(-mx), y0 = ring_round(-my), x1 = ring_round(mx), y1 = ring_round(my);
    ring_line_shape(&ops[0].shape, MAT_CAP_ROUND, ring_round(g * 0.5), x0, y0, x1, y1);
    ops[0].op = CONT_OP_UNION;
    ring_line_shape(&ops[1].shape, MAT_CAP_ROUND, ring_round(g * 0.5 - line_width), x0, y0, x1, y1);
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *ring = nullptr;
    int status = ring_contourize(ops, 2, nullptr, &ring);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    if (num_spokes != 0) {
        status = ring_cut_spokes(&ring, num_spokes, gap, dir, std::max(width, height));
        if (status == DML_FSYMLIB_STATUS_NAME)
            return status;
        GEN_RAISE(status);
    }
    status = dml__fsymlib_ring_check(ring, num_spokes, gap, 0);
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__fsymlib_ring_out(lyr, mode, ring, cont_p));
    return E_OK;
}

/* dml__fsymlib_rect_ring_do
 *     A rectangular ring of line width line_width cut by num_spokes (at most 4) round-capped cuts of width
 *     gap, the first at dir_deg degrees, the others at steps of 360 / num_spokes; each cut must fall on a
 *     side's middle (a multiple of 90) or a corner (an odd multiple of 45). Features mode records gap as
 *     the layer's actual gap. Returns 0, 42001, 42003 (also for a cut at any other angle) or the status of
 *     a failing callee. */
int dml__fsymlib_rect_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                              int num_spokes, int gap, int dir_deg)
{
    GEN_RAISE(ring_mode_check(mode, cont_p));
    if (mode == DML_FSYMLIB_MODE_FEATURES)
        GEN_RAISE(dml__fsymlib_set_act_gap(lyr, gap));
    int d = gap / 2, air_gap = line_width;
    GEN_ASSERT(d >= 0, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(MIN(width, height) > 2*air_gap && num_spokes <= 4, DML_FSYMLIB_STATUS_ARG);
    int hw = width / 2, hh = height / 2;
    std::vector<cont_op> ops(2);
    std::memset(ops.data(), 0, 2 * sizeof(cont_op));
    ring_rect_shape(&ops[0].shape, -hw, -hh, width, height);
    ops[0].op = CONT_OP_UNION;
    ring_rect_shape(&ops[1].shape, line_width - hw, line_width - hh, width - 2 * line_width, height - 2 * line_width);
    ops[1].op = CONT_OP_DIFF;
    if (num_spokes != 0) {
        int step = 360 / num_spokes;
        int cr = line_width + ring_round(d * RING_SQRT2) / 2;
        int spoke_ang = dir_deg;
        for (int i = 0; i < num_spokes; i++) {
            cont_op op;
            std::memset(&op, 0, sizeof(op));
            op.op = CONT_OP_DIFF;
            if (spoke_ang % 90 == 0) {
                GEN_ASSERT((spoke_ang / 90) <= 3, DML_FSYMLIB_STATUS_ARG);
                static const int ex[4] = {1, 0, -1, 0}, ey[4] = {0, 1, 0, -1};
                int q = spoke_ang / 90;
                if (q < 0)
                    GEN_RAISE(DML_FSYMLIB_STATUS_NAME);
                ring_line_shape(&op.shape, MAT_CAP_ROUND, d, 0, 0, ex[q] * hw, ey[q] * hh);
            } else if (spoke_ang % 45 == 0) {
                GEN_ASSERT((spoke_ang / 45) <= 7, DML_FSYMLIB_STATUS_ARG);
                int q = spoke_ang / 45;
                if (q < 0)
                    GEN_RAISE(DML_FSYMLIB_STATUS_NAME);
                int sx = (q == 1 || q == 7) ? 1 : -1, sy = (q == 1 || q == 3) ? 1 : -1;
                ring_line_shape(&op.shape, MAT_CAP_ROUND, d, sx * (hw - cr), sy * (hh - cr), sx * hw, sy * hh);
            } else {
                /* a cut off the multiples of 45 degrees has no end point on this ring */
                GEN_RAISE(DML_FSYMLIB_STATUS_NAME);
            }
            ops.push_back(op);
            spoke_ang = (spoke_ang + step) % 360;
        }
    }
    mat_cont_struc *ring = nullptr;
    int status = ring_contourize(ops.data(), (int)ops.size(), nullptr, &ring);
    if (status == DML_FSYMLIB_STATUS_NAME)
        return status;
    GEN_RAISE(status);
    status = dml__fsymlib_ring_check(ring, num_spokes, gap, 0);
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__fsymlib_ring_out(lyr, mode, ring, cont_p));
    return E_OK;
}

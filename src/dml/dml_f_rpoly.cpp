/* dml_f_rpoly.cpp
 *     A chain of connected lines and arcs moved sideways as one (RPOLY): the
 *     features are put in chain order, each moved by half the size to the
 *     outside of the chain's turn, and neighbours joined again where their
 *     new lines and circles meet. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#define RPOLY_MAX 9999
#define RPOLY_TOUCH 20320 /* 2 mil on each axis */
#define RPOLY_SHORT 100
#define RPOLY_EPS 1e-6
#define RPOLY_TAN_89_8 1.567305668290908
#define RPOLY_TAN_0_2 0.003490658503988659

#define DP_EQ(a, b) (std::fabs((a) - (b)) <= RPOLY_EPS)

static bool rpoly_touch(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return std::llabs((long long)x1 - x2) <= RPOLY_TOUCH && std::llabs((long long)y1 - y2) <= RPOLY_TOUCH;
}

static bool rpoly_trace(const dml_f_struc *f)
{
    return F_TYPE(f) == DML_F_TYPE_LINE || F_TYPE(f) == DML_F_TYPE_ARC;
}

/* Start and end of a line or arc. */
static void rpoly_ends(const dml_f_struc *f, int32_t *xs, int32_t *ys, int32_t *xe, int32_t *ye)
{
    if (F_TYPE(f) == DML_F_TYPE_ARC) {
        *xs = f->f.arc.xs, *ys = f->f.arc.ys, *xe = f->f.arc.xe, *ye = f->f.arc.ye;
    } else {
        *xs = f->f.line.xs, *ys = f->f.line.ys, *xe = f->f.line.xe, *ye = f->f.line.ye;
    }
}

static void rpoly_set_start(dml_f_struc *f, int32_t x, int32_t y)
{
    if (F_TYPE(f) == DML_F_TYPE_ARC)
        f->f.arc.xs = x, f->f.arc.ys = y;
    else
        f->f.line.xs = x, f->f.line.ys = y;
}

static void rpoly_set_end(dml_f_struc *f, int32_t x, int32_t y)
{
    if (F_TYPE(f) == DML_F_TYPE_ARC)
        f->f.arc.xe = x, f->f.arc.ye = y;
    else
        f->f.line.xe = x, f->f.line.ye = y;
}

/* A line or arc turned to run the other way. */
static void rpoly_turn(dml_f_struc *f)
{
    int32_t xs, ys, xe, ye;
    rpoly_ends(f, &xs, &ys, &xe, &ye);
    rpoly_set_start(f, xe, ye);
    rpoly_set_end(f, xs, ys);
    if (F_TYPE(f) == DML_F_TYPE_ARC)
        F_SET_ARC_CW(f, !F_ARC_CW(f));
}

/* The feature at an index of the list. */
static int rpoly_get(int lyrid, const ind_str *list, int pos, dml_f_struc *f)
{
    GEN_ASSERT(IS_BOUNDED(pos, list->num_ind), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_get(lyrid, list->ind[pos], f, __FILE__, __LINE__));
    return E_OK;
}

/* dml__f_rpoly_check
 *     Whether the listed features can form a chain. Returns 0, 44036, 44037,
 *     44038, 44039, 44001 or the status of a missing feature. */
int dml__f_rpoly_check(int lyrid, const ind_str *list)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (list), DML_F_STATUS_ARG);
    if (list->num_ind < 1) {
        GEN_TRACE();
        return DML_F_STATUS_RPOLY_CHAIN;
    }
    if (list->num_ind > RPOLY_MAX) {
        GEN_TRACE();
        return DML_F_STATUS_RPOLY_MANY;
    }
    for (int i = 0; i < list->num_ind; i++) {
        GEN_ASSERT(list->ind[i] >= 0, DML_F_STATUS_ARG);
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        GEN_RAISE(rpoly_get(lyrid, list, i, &f));
        int type = F_TYPE(&f);
        int32_t xs, ys, xe, ye;
        rpoly_ends(&f, &xs, &ys, &xe, &ye);
        dml__f_arr_free(&f, 1);
        if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_ARC)
            return DML_F_STATUS_RPOLY_TYPE;
        if (type == DML_F_TYPE_LINE && list->num_ind < 2)
            return DML_F_STATUS_RPOLY_CHAIN;
        if (type == DML_F_TYPE_LINE && std::llabs((long long)xs - xe) <= RPOLY_SHORT &&
            std::llabs((long long)ys - ye) <= RPOLY_SHORT)
            return DML_F_STATUS_RPOLY_SHORT;
    }
    return E_OK;
}

/* dml__f_rpoly_sort
 *     Puts the listed features in chain order: sort_list gets the positions
 *     in the list in chain order, flags (one per position) whether each runs
 *     forward or reversed. Returns 0, 44038 (not one chain) or 44001. */
int dml__f_rpoly_sort(int lyrid, const ind_str *list, ind_str *sort_list, int32_t *flags)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (list) && L_PTR (sort_list), DML_F_STATUS_ARG);
    GEN_ASSERT(flags != NULL, DML_F_STATUS_ARG);
    int n = list->num_ind;
    GEN_ASSERT(n > 0, DML_F_STATUS_ARG);
    dml_f_struc *f = (dml_f_struc *)GEN_CALLOC(n, sizeof(dml_f_struc));
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    int status = E_OK;
    for (int i = 0; i < n && status == E_OK; i++)
        status = rpoly_get(lyrid, list, i, f + i);
    for (int i = 0; i < n; i++)
        flags[i] = RPOLY_NONE;
    dml__f_ind_str_reset(sort_list);
    if (status == E_OK)
        status = dml__f_ind_str_add(sort_list, 0);
    flags[0] = RPOLY_FORWARD;
    while (status == E_OK && sort_list->num_ind < n) {
        int first = sort_list->ind[0], last = sort_list->ind[sort_list->num_ind - 1];
        int32_t xs, ys, xe, ye, fx, fy, ox = 0, oy = 0;
        rpoly_ends(f + last, &xs, &ys, &xe, &ye);
        fx = flags[last] == RPOLY_FORWARD ? xe : xs;
        fy = flags[last] == RPOLY_FORWARD ? ye : ys;
        bool single = sort_list->num_ind == 1;
        if (single) {
            ox = flags[first] == RPOLY_FORWARD ? xs : xe;
            oy = flags[first] == RPOLY_FORWARD ? ys : ye;
        }
        bool placed = false;
        for (int k = 0; k < n && !placed; k++) {
            if (flags[k] != RPOLY_NONE || list->ind[k] == list->ind[last])
                continue;
            int32_t ks, kys, ke, kye;
            rpoly_ends(f + k, &ks, &kys, &ke, &kye);
            if (rpoly_touch(ks, kys, fx, fy)) {
                flags[k] = RPOLY_FORWARD;
            } else if (rpoly_touch(ke, kye, fx, fy)) {
                flags[k] = RPOLY_REVERSE;
            } else if (single && rpoly_touch(ks, kys, ox, oy)) {
                flags[k] = RPOLY_FORWARD;
                flags[first] = RPOLY_REVERSE;
            } else if (single && rpoly_touch(ke, kye, ox, oy)) {
                flags[k] = RPOLY_REVERSE;
                flags[first] = RPOLY_REVERSE;
            } else {
                continue;
            }
            placed = true;
            status = dml__f_ind_str_add(sort_list, k);
        }
        if (status == E_OK && !placed) {
            GEN_TRACE();
            status = DML_F_STATUS_RPOLY_CHAIN;
        }
    }
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    return status;
}

/* dml__f_rpoly_collect
 *     Copies of the features in chain order, reversed ones turned; the caller
 *     frees the array (dml__f_arr_free and gen__mem_free). Returns 0 or 44001. */
int dml__f_rpoly_collect(int lyrid, const ind_str *list, const ind_str *sort_list, const int32_t *flags,
                         dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (list) && L_PTR (sort_list) && L_PTR (f_p) && L_PTR (num_f_p),
               DML_F_STATUS_ARG);
    GEN_ASSERT(flags != NULL, DML_F_STATUS_ARG);
    GEN_ASSERT(list->num_ind == sort_list->num_ind && list->num_ind > 0, DML_F_STATUS_ARG);
    int n = list->num_ind;
    dml_f_struc *f = (dml_f_struc *)GEN_CALLOC(n, sizeof(dml_f_struc));
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    for (int i = 0; i < n; i++) {
        int pos = sort_list->ind[i];
        int status = IS_BOUNDED(pos, n) && flags[pos] != RPOLY_NONE ? rpoly_get(lyrid, list, pos, f + i)
                                                                     : DML_F_STATUS_ARG;
        if (status != E_OK) {
            dml__f_arr_free(f, i);
            GEN_FREE(f);
            GEN_RAISE(status);
        }
        if (flags[pos] == RPOLY_REVERSE)
            rpoly_turn(f + i);
    }
    *f_p = f;
    *num_f_p = n;
    return E_OK;
}

/* dml__f_rpoly_cw
 *     Whether the chain, as a closed polygon, runs clockwise. Returns 0,
 *     44001, or the geometry's status. */
int dml__f_rpoly_cw(int lyrid, const ind_str *list, const ind_str *sort_list, const int32_t *flags, uint8_t *cw_p)
{
    GEN_ASSERT(L_PTR (list) && L_PTR (sort_list) && L_PTR (cw_p), DML_F_STATUS_ARG);
    GEN_ASSERT(list->num_ind == sort_list->num_ind, DML_F_STATUS_ARG);
    for (int i = 0; i < sort_list->num_ind; i++) {
        int pos = sort_list->ind[i];
        GEN_ASSERT(IS_BOUNDED(pos, list->num_ind), DML_F_STATUS_ARG);
        GEN_ASSERT(flags[pos] != RPOLY_NONE, DML_F_STATUS_ARG);
    }
    *cw_p = 0;
    dml_f_struc *f = nullptr;
    int n = 0;
    GEN_RAISE(dml__f_rpoly_collect(lyrid, list, sort_list, flags, &f, &n));
    mat_poly_struc *poly = nullptr;
    int status = mat__poly_alloc(10, &poly, __FILE__, __LINE__);
    for (int i = 0; i < n && status == E_OK; i++) {
        mat_shape_struc shape;
        status = dml__f_to_shape(f + i, 1, &shape);
        if (status == E_OK)
            status = mat__poly_add_shapes(&poly, &shape, 1);
    }
    if (status == E_OK)
        status = mat__poly_check(poly, 0);
    if (status == E_OK)
        *cw_p = C_POLY_ISLAND(poly) ? 1 : 0;
    if (poly)
        mat__poly_free(poly);
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    GEN_RAISE(status);
    return E_OK;
}

/* The unit direction from (x1, y1) to (x2, y2); (0, 1) for a null one. */
static void rpoly_unit_dir(double x1, double y1, double x2, double y2, double *ux, double *uy)
{
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len <= RPOLY_EPS) {
        *ux = 0, *uy = 1;
        return;
    }
    *ux = dx / len, *uy = dy / len;
}

/* The point (along, across) of a frame at (x0, y0) turned onto (ux, uy). */
static void rpoly_rot_local(double x0, double y0, double ux, double uy, double along, double across, int32_t *x,
                            int32_t *y)
{
    *x = (int32_t)(x0 + along * ux + across * uy);
    *y = (int32_t)(y0 + along * uy - across * ux);
}

/* dml__f_rpoly_offset_f
 *     Moves a line or arc by dist to its right (the left when the chain runs
 *     clockwise); an arc keeps its centre. Returns 0 or 44001. */
int dml__f_rpoly_offset_f(dml_f_struc *f, int dist, uint8_t cw)
{
    GEN_ASSERT(f != NULL, DML_F_STATUS_ARG);
    double d = cw ? -(double)dist : (double)dist;
    if (F_TYPE(f) == DML_F_TYPE_LINE) {
        double ux, uy;
        rpoly_unit_dir(f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye, &ux, &uy);
        /* each end in a frame of its own, so that no length is rounded */
        rpoly_rot_local(f->f.line.xs, f->f.line.ys, ux, uy, 0, d, &f->f.line.xs, &f->f.line.ys);
        rpoly_rot_local(f->f.line.xe, f->f.line.ye, ux, uy, 0, d, &f->f.line.xe, &f->f.line.ye);
        return E_OK;
    }
    GEN_ASSERT(F_TYPE(f) == DML_F_TYPE_ARC, DML_F_STATUS_ARG);
    double xc = f->f.arc.xc, yc = f->f.arc.yc;
    double r = std::hypot(f->f.arc.xs - xc, f->f.arc.ys - yc);
    double nr = F_ARC_CW(f) ? r - d : r + d;
    double ux, uy;
    rpoly_unit_dir(xc, yc, f->f.arc.xs, f->f.arc.ys, &ux, &uy);
    rpoly_rot_local(xc, yc, ux, uy, nr, 0, &f->f.arc.xs, &f->f.arc.ys);
    rpoly_unit_dir(xc, yc, f->f.arc.xe, f->f.arc.ye, &ux, &uy);
    rpoly_rot_local(xc, yc, ux, uy, nr, 0, &f->f.arc.xe, &f->f.arc.ye);
    return E_OK;
}

/* The circle of an arc: its centre and the radius to its start. */
static void rpoly_circle(const dml_f_struc *f, double *xc, double *yc, double *r)
{
    *xc = f->f.arc.xc, *yc = f->f.arc.yc;
    *r = std::hypot(f->f.arc.xs - *xc, f->f.arc.ys - *yc);
}

/* dml__f_rpoly_join
 *     Joins prev and next where their lines or circles meet, the meeting
 *     nearer next's start taken: prev's end and next's start become it.
 *     next_before is next as it was before any join. Returns 0, 44038 (no
 *     meeting) or 44001. */
int dml__f_rpoly_join(dml_f_struc *next, const dml_f_struc *next_before, dml_f_struc *prev)
{
    GEN_ASSERT(L_PTR (next) && L_PTR (next_before) && L_PTR (prev), DML_F_STATUS_ARG);
    int32_t nxs, nys, nxe, nye, pxs, pys, pxe, pye;
    rpoly_ends(next_before, &nxs, &nys, &nxe, &nye);
    rpoly_ends(prev, &pxs, &pys, &pxe, &pye);
    double xr = nxs, yr = nys;
    int32_t x = nxs, y = nys;
    int failed = 0;
    int tp = F_TYPE(prev), tn = F_TYPE(next_before);
    if (tp == DML_F_TYPE_LINE && tn == DML_F_TYPE_LINE) {
        double a1, b1, c1, a2, b2, c2, dx = xr, dy = yr;
        dml__f_line_eq(&a1, &b1, &c1, pxs, pys, pxe, pye);
        dml__f_line_eq(&a2, &b2, &c2, nxs, nys, nxe, nye);
        failed = dml__f_int_line_line(&dx, &dy, a1, b1, c1, a2, b2, c2);
        if (!failed)
            x = (int32_t)dx, y = (int32_t)dy;
    } else if (tp == DML_F_TYPE_ARC && tn == DML_F_TYPE_ARC) {
        double xc1, yc1, r1, xc2, yc2, r2, x1, y1, x2, y2;
        rpoly_circle(prev, &xc1, &yc1, &r1);
        rpoly_circle(next_before, &xc2, &yc2, &r2);
        failed = dml__f_int_circle_circle(&x1, &y1, &x2, &y2, xc1, yc1, r1, xc2, yc2, r2);
        if (!failed)
            dml__f_nearest_of_two(&x, &y, x1, y1, x2, y2, xr, yr);
    } else if ((tp == DML_F_TYPE_LINE && tn == DML_F_TYPE_ARC) || (tp == DML_F_TYPE_ARC && tn == DML_F_TYPE_LINE)) {
        const dml_f_struc *line = tp == DML_F_TYPE_LINE ? prev : next_before;
        const dml_f_struc *arc = tp == DML_F_TYPE_ARC ? prev : next_before;
        double a, b, c, xc, yc, r, x1, y1, x2, y2;
        dml__f_line_eq(&a, &b, &c, line->f.line.xs, line->f.line.ys, line->f.line.xe, line->f.line.ye);
        rpoly_circle(arc, &xc, &yc, &r);
        failed = dml__f_int_line_circle(&x1, &y1, &x2, &y2, a, b, c, xc, yc, r);
        if (!failed)
            dml__f_nearest_of_two(&x, &y, x1, y1, x2, y2, xr, yr);
    } else {
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    if (failed) {
        GEN_TRACE();
        return DML_F_STATUS_RPOLY_CHAIN;
    }
    rpoly_set_end(prev, x, y);
    rpoly_set_start(next, x, y);
    return E_OK;
}

/* dml__f_rpoly_offset_arr
 *     Moves a chain of features (in chain order) by dist to the outside of
 *     its turn and joins every feature to the one before it, the last to
 *     the first when the chain is closed. Returns 0, 44038 or 44001. */
int dml__f_rpoly_offset_arr(dml_f_struc *f, int num_f, int dist, uint8_t cw)
{
    GEN_ASSERT(L_PTR (f) && num_f > 0, DML_F_STATUS_ARG);
    bool closed = false;
    if (num_f > 1) {
        GEN_ASSERT(rpoly_trace(&f[0]) && rpoly_trace(&f[num_f - 1]), DML_F_STATUS_ARG);
        int32_t xs, ys, xe, ye, lxs, lys, lxe, lye;
        rpoly_ends(&f[0], &xs, &ys, &xe, &ye);
        rpoly_ends(&f[num_f - 1], &lxs, &lys, &lxe, &lye);
        closed = rpoly_touch(xs, ys, lxe, lye);
    }
    for (int i = 0; i < num_f; i++)
        GEN_RAISE(dml__f_rpoly_offset_f(f + i, dist, cw));
    dml_f_struc first = f[0];
    for (int i = 1; i < num_f; i++) {
        dml_f_struc before = f[i];
        GEN_RAISE(dml__f_rpoly_join(f + i, &before, f + i - 1));
    }
    if (closed)
        GEN_RAISE(dml__f_rpoly_join(f, &first, f + num_f - 1));
    return E_OK;
}

/* dml__f_rpoly_offset
 *     Moves the listed features, a chain of lines and arcs, sideways by
 *     size/2 and rejoins them in the layer. A failure before the features
 *     are written back leaves the layer untouched. Returns 0, 44036 to 44039,
 *     44001 or the status of a replacement. */
int dml__f_rpoly_offset(int lyrid, const ind_str *list, int size, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (list), DML_F_STATUS_ARG);
    if (list->num_ind == 0 || size / 2 == 0)
        return E_OK;
    GEN_RAISE(dml__f_rpoly_check(lyrid, list));
    int n = list->num_ind;
    int32_t *flags = (int32_t *)GEN_CALLOC(n, sizeof(int32_t));
    GEN_ASSERT(L_PTR (flags), DML_F_STATUS_ARG);
    ind_str order;
    dml__f_ind_str_init(&order);
    uint8_t cw = 0;
    dml_f_struc *f = nullptr;
    int num_f = 0;
    int status = dml__f_rpoly_sort(lyrid, list, &order, flags);
    if (status == E_OK)
        status = dml__f_rpoly_cw(lyrid, list, &order, flags, &cw);
    if (status == E_OK)
        status = dml__f_rpoly_collect(lyrid, list, &order, flags, &f, &num_f);
    if (status == E_OK)
        status = dml__f_rpoly_offset_arr(f, num_f, size / 2, cw);
    for (int i = 0; i < num_f && status == E_OK; i++)
        status = dml__f_replace(lyrid, f + i, 1, 2, online);
    if (f) {
        dml__f_arr_free(f, num_f);
        GEN_FREE(f);
    }
    dml__f_ind_str_free(&order);
    GEN_FREE(flags);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Intersections ---- */

/* dml__f_line_eq
 *     The line a*y = b*x + c through two points. */
void dml__f_line_eq(double *a, double *b, double *c, double x1, double y1, double x2, double y2)
{
    if (x1 == x2) {
        *a = 0, *b = 1, *c = -x1;
        return;
    }
    *a = 1;
    *b = (y1 - y2) / (x1 - x2);
    *c = (x1 * y2 - x2 * y1) / (x1 - x2);
}

/* dml__f_int_line_line
 *     The meeting of two lines into *x, *y (preset by the caller, kept when
 *     the lines are one); 0, or 1 when they do not meet or meet at less than
 *     0.2 degrees. */
int dml__f_int_line_line(double *x, double *y, double a1, double b1, double c1, double a2, double b2, double c2)
{
    if (!(x != NULL && y != NULL)) {
        gen__log_report("INTERNAL", "(x != NULL && y != NULL) at %s %d\n", __FILE__, __LINE__);
        return 1;
    }
    double l1 = std::hypot(a1, b1), l2 = std::hypot(a2, b2);
    if (DP_EQ(l1, 0.0) || DP_EQ(l2, 0.0))
        return 1;
    a1 /= l1, b1 /= l1, c1 /= l1;
    a2 /= l2, b2 /= l2, c2 /= l2;
    if (DP_EQ(a1 * b2 - a2 * b1, 0.0)) {
        if (a1 * a2 + b1 * b2 < 0)
            c2 = -c2;
        return DP_EQ(c1, c2) ? 0 : 1;
    }
    if (DP_EQ(a1, 0.0) && DP_EQ(a2, 0.0))
        return 1;
    if (DP_EQ(a1, 0.0)) {
        if (DP_EQ(b1, 0.0)) {
            gen__log_report("INTERNAL", "(!DP_EQ(b1,0.0)) at %s %d\n", __FILE__, __LINE__);
            return 1;
        }
        if (std::fabs(b2 / a2) >= RPOLY_TAN_89_8)
            return 1;
        *x = -c1 / b1;
        *y = (b2 * *x + c2) / a2;
        return 0;
    }
    if (DP_EQ(a2, 0.0)) {
        if (DP_EQ(b2, 0.0)) {
            gen__log_report("INTERNAL", "(!DP_EQ(b2,0.0)) at %s %d\n", __FILE__, __LINE__);
            return 1;
        }
        if (std::fabs(b1 / a1) >= RPOLY_TAN_89_8)
            return 1;
        *x = -c2 / b2;
        *y = (b1 * *x + c1) / a1;
        return 0;
    }
    double m1 = b1 / a1, k1 = c1 / a1, m2 = b2 / a2, k2 = c2 / a2;
    if (m1 == m2)
        return 1;
    if (!DP_EQ(1 + m1 * m2, 0.0) && !(std::fabs((m2 - m1) / (1 + m1 * m2)) > RPOLY_TAN_0_2))
        return 1;
    *x = (k2 - k1) / (m1 - m2);
    *y = (m1 * k2 - m2 * k1) / (m1 - m2);
    return 0;
}

/* dml__f_int_line_circle
 *     The two meetings of the line a*y = b*x + c and a circle (the +root
 *     first); 0, or 1 when they do not meet. */
int dml__f_int_line_circle(double *x1, double *y1, double *x2, double *y2, double a, double b, double c, double xc,
                           double yc, double r)
{
    if (DP_EQ(r, 0.0))
        return 1;
    if (!DP_EQ(a, 0.0)) {
        double m = b / a, k = c / a;
        double qa = 1 + m * m, qb = 2 * (m * k - xc - m * yc), qc = xc * xc + yc * yc + k * k - 2 * k * yc - r * r;
        double disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            return 1;
        double s = std::sqrt(disc);
        *x1 = (-qb + s) / (2 * qa);
        *x2 = (-qb - s) / (2 * qa);
        *y1 = k + m * *x1;
        *y2 = k + m * *x2;
        return 0;
    }
    if (DP_EQ(b, 0.0)) {
        gen__log_report("INTERNAL", "(!DP_EQ(b,0.0)) at %s %d\n", __FILE__, __LINE__);
        return 1;
    }
    double x = -c / b;
    double qc = yc * yc + (x - xc) * (x - xc) - r * r;
    double disc = 4 * yc * yc - 4 * qc;
    if (disc < 0)
        return 1;
    double s = std::sqrt(disc);
    *x1 = *x2 = x;
    *y1 = (2 * yc + s) / 2;
    *y2 = (2 * yc - s) / 2;
    return 0;
}

/* dml__f_int_circle_circle
 *     The two meetings of two circles (the +root first); 0, or 1 when they do
 *     not meet or share their centre. */
int dml__f_int_circle_circle(double *x1, double *y1, double *x2, double *y2, double xc1, double yc1, double r1,
                             double xc2, double yc2, double r2)
{
    if (DP_EQ(r1, 0.0) || DP_EQ(r2, 0.0))
        return 1;
    /* the radical line: 2(xc2 - xc1) x + 2(yc2 - yc1) y = r1^2 - r2^2 - xc1^2 + xc2^2 - yc1^2 + yc2^2 */
    double p = 2 * (xc2 - xc1), q = 2 * (yc2 - yc1);
    double e = r1 * r1 - r2 * r2 - xc1 * xc1 + xc2 * xc2 - yc1 * yc1 + yc2 * yc2;
    if (std::fabs(xc2 - xc1) > RPOLY_EPS) {
        /* x = (e - q y) / p, put into the first circle, solved for y */
        double u = e / p - xc1, v = -q / p;
        double qa = v * v + 1, qb = 2 * (u * v - yc1), qc = u * u + yc1 * yc1 - r1 * r1;
        double disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            return 1;
        double s = std::sqrt(disc);
        *y1 = (-qb + s) / (2 * qa);
        *y2 = (-qb - s) / (2 * qa);
        *x1 = (e - q * *y1) / p;
        *x2 = (e - q * *y2) / p;
        return 0;
    }
    if (std::fabs(yc2 - yc1) > RPOLY_EPS) {
        double u = e / q - yc1, v = -p / q;
        double qa = v * v + 1, qb = 2 * (u * v - xc1), qc = u * u + xc1 * xc1 - r1 * r1;
        double disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            return 1;
        double s = std::sqrt(disc);
        *x1 = (-qb + s) / (2 * qa);
        *x2 = (-qb - s) / (2 * qa);
        *y1 = (e - p * *x1) / q;
        *y2 = (e - p * *x2) / q;
        return 0;
    }
    return 1;
}

/* dml__f_nearest_of_two
 *     The nearer of two points to a reference, truncated toward zero; the
 *     second only when the first is strictly farther. */
void dml__f_nearest_of_two(int32_t *x, int32_t *y, double x1, double y1, double x2, double y2, double xr, double yr)
{
    double d1 = std::hypot(x1 - xr, y1 - yr), d2 = std::hypot(x2 - xr, y2 - yr);
    if (d1 > d2)
        *x = (int32_t)x2, *y = (int32_t)y2;
    else
        *x = (int32_t)x1, *y = (int32_t)y1;
}

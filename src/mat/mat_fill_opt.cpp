/* mat_fill_opt.cpp
 *     The fill optimiser's pre-pass for round holes: every hole of an island
 *     that is a circle within the setup's accuracy is either squared (strokes
 *     laid in the ring between the circle and a square around it, the square
 *     put in the contour in its place) or, where the square does not fit,
 *     rewritten as an exact full-circle hole. Other holes stay as they are. */
#include "mat.h"
#include "mat_cont_ops_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

/* ---- Angle constants ---- */

static double g_pi, g_pi2, g_pi4, g_pi8, g_sqrt2;
static double g_sin[10], g_tan[10]; /* of pi / 2^k */

static void mat__fopt_trig_init(void)
{
    g_pi = 4 * std::atan(1.0);
    g_pi2 = g_pi / 2;
    g_pi4 = g_pi / 4;
    g_pi8 = g_pi / 8;
    g_sqrt2 = std::sqrt(2.0);
    for (int k = 0; k < 10; k++) {
        const double a = g_pi / (double)(1 << k);
        g_sin[k] = std::sin(a);
        g_tan[k] = k == 1 ? 0 : std::tan(a);
    }
}

#define SIN45 (g_sin[2])
#define TAN22_5 (g_tan[3])

/* ---- Module state ---- */

static mat_cont_struc *contour_current = NULL;
static mat_cont_struc *contour_shadow = NULL;
static int *rec_types = NULL; /* the types of one hole's records while it is deleted */
static int rec_types_alloc = 0;

static const char *const FRAME_MAIN = GEN_NLS_KEY("Fopt-Main");
#define FOPT_PROGRESS_STEP 100

static int mat__fopt_sign(long long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

static int mat__fopt_check(int failed)
{
    return failed ? MAT_FOPT_STATUS_ARG : E_OK;
}

static int trunc_i(double v)
{
    return (int)v;
}

#define FOPT_FAIL(text)                                                           \
    do {                                                                          \
        gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__); \
        gen__err_sound();                                                         \
        return MAT_FOPT_STATUS_ARG;                                               \
    } while (0)

/* mat__fopt_begin
 *     Nothing to prepare. Returns 0. */
int mat__fopt_begin(void)
{
    return mat__fopt_check(0);
}

/* mat__fopt_cap
 *     The cap of the optimiser's square strokes: square unless the setup has
 *     no square apertures at all. */
int mat__fopt_cap(const fill_setup *fill_setup)
{
    return (fill_setup->min_square == 0 && fill_setup->max_square == 0) ? MAT_CAP_ROUND : MAT_CAP_SQUARE;
}

/* mat__fopt_add_line
 *     Appends one line record, growing the container by 1000 records.
 * Returns 0, 276001, 276002. */
int mat__fopt_add_line(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines) && L_PTR(fill_lines->lines), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(fill_lines->magic == FL_MAGIC, MAT_FOPT_STATUS_ARG);
    if (fill_lines->num >= fill_lines->num_alloc) {
        void *_new_buf = GEN_REALLOC(fill_lines->lines, sizeof(fill_line) * (size_t)(fill_lines->num_alloc + 1000));
        GEN_ASSERT(L_PTR(_new_buf), MAT_FOPT_STATUS_ALLOC);
        fill_lines->lines = (fill_line *)_new_buf;
        fill_lines->num_alloc += 1000;
    }
    fill_line &l = fill_lines->lines[fill_lines->num++];
    l.ps = {xs, ys};
    l.pe = {xe, ye};
    l.w = MAT_W_MAKE(r, cap);
    return E_OK;
}

/* mat__fopt_aperture
 *     The aperture of a cap rounded up from cur under the setup; a square
 *     request the setup cannot give takes the round aperture, and a result
 *     below cur goes up to the next multiple of the setup's tolerance.
 * Returns 0, 276001 or a traced status. */
int mat__fopt_aperture(int *r, int cur, int cap, const fill_setup *fill_setup)
{
    GEN_ASSERT(cur > 0, MAT_FOPT_STATUS_ARG);
    GEN_RAISE(mat__fill_aperture_ext(r, 1, cur, cap, fill_setup));
    if (*r == 0 && cap == MAT_CAP_SQUARE)
        GEN_RAISE(mat__fill_aperture_ext(r, 1, cur, MAT_CAP_ROUND, fill_setup));
    GEN_ASSERT((*r > 0) || ((*r) == 0 && cap == MAT_CAP_SQUARE), MAT_FOPT_STATUS_ARG);
    if (*r < cur && fill_setup->tolerance > 0)
        *r = (cur / fill_setup->tolerance + 1) * fill_setup->tolerance;
    return E_OK;
}

/* mat__fopt_stroke
 *     Adds one stroke; a stroke wider than the largest aperture of its cap is
 *     laid as parallel parts that cover it (sign +1 for horizontal, -1 for
 *     vertical and oblique strokes as the callers give it).
 * Returns 0, 276001, 276002 or a traced status. */
int mat__fopt_stroke(int xs, int ys, int xe, int ye, int r, int cap, int sign, int mode,
                     const fill_setup *fill_setup, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(fill_lines) && L_PTR(fill_lines->lines), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(fill_lines->magic == FL_MAGIC, MAT_FOPT_STATUS_ARG);
    if (sign == 0 || (cap == MAT_CAP_SQUARE && r < fill_setup->max_square) ||
        (cap == MAT_CAP_ROUND && r < fill_setup->max_round)) {
        GEN_RAISE(mat__fopt_add_line(xs, ys, xe, ye, r, cap, fill_lines));
        return E_OK;
    }
    const int split_cap = cap == MAT_CAP_SQUARE ? mat__fopt_cap(fill_setup) : MAT_CAP_ROUND;
    const int maxv = split_cap == MAT_CAP_SQUARE ? fill_setup->max_square : fill_setup->max_round;
    const int minv = split_cap == MAT_CAP_SQUARE ? fill_setup->min_square : fill_setup->min_round;
    if (xs == xe || ys == ye) {
        GEN_ASSERT(maxv > 0, MAT_FOPT_STATUS_ARG);
        const int n = r / maxv + 1;
        int ri = r;
        if (n > 1)
            GEN_RAISE(mat__fill_aperture_ext(&ri, 1, r / n + minv / 2, split_cap, fill_setup));
        const int spacing = n > 1 ? 2 * (r - ri) / (n - 1) : 0;
        const int dir = ((xe < xs || ye < ys) ? -1 : 1) * sign;
        const bool round_mode1 = split_cap == MAT_CAP_ROUND && mode == 1;
        if (split_cap == MAT_CAP_ROUND && mode != 0 && mode != 1) {
            const int xs_i = MAXINT, xe_i = MAXINT;
            GEN_ASSERT(xs_i != MAXINT && xe_i != MAXINT, MAT_FOPT_STATUS_ARG);
        }
        for (int k = 0; k < n; k++) {
            if (ys == ye) {
                const int x1 = round_mode1 ? xs - dir * r : xs - dir * (r - ri);
                const int x2 = xe + dir * (r - ri);
                const int y = ys - dir * (r - ri) + k * dir * spacing;
                GEN_RAISE(mat__fopt_add_line(x1, y, x2, y, ri, split_cap, fill_lines));
            } else {
                const int x = xs - dir * (r - ri) + k * dir * spacing;
                const int y1 = round_mode1 ? ys + dir * (r - 2 * ri) : ys + dir * (r - ri);
                const int y2 = ye - dir * (r - ri);
                GEN_RAISE(mat__fopt_add_line(x, y1, x, y2, ri, split_cap, fill_lines));
            }
        }
        return E_OK;
    }
    GEN_ASSERT(cap == MAT_CAP_ROUND, MAT_FOPT_STATUS_ARG);
    int n = r / fill_setup->max_round + 1, ri = r, spacing = 0;
    for (int guard = 0; guard < 100000; guard++, n++) {
        GEN_RAISE(mat__fill_aperture_ext(&ri, 1, r / n + fill_setup->min_round / 2, MAT_CAP_ROUND, fill_setup));
        spacing = n > 1 ? 2 * (r - ri) / (n - 1) : 0;
        if (spacing <= 2 * ri - 1000)
            break;
    }
    const double a = std::atan2((double)ye - ys, (double)xe - xs);
    const double sa = std::fabs(std::sin(a)), ca = std::fabs(std::cos(a));
    const int sx = mat__fopt_sign((long long)xe - xs) * sign, sy = -mat__fopt_sign((long long)ye - ys) * sign;
    const int ox = sx * trunc_i((r - ri) * sa), oy = sy * trunc_i((r - ri) * ca);
    for (int k = 0; k < n; k++) {
        const int dx = ox - sx * trunc_i(k * spacing * sa), dy = oy - sy * trunc_i(k * spacing * ca);
        GEN_RAISE(mat__fopt_add_line(xs + dx, ys + dy, xe + dx, ye + dy, ri, MAT_CAP_ROUND, fill_lines));
    }
    return E_OK;
}

static int legal_coords(int xs, int ys, int xe, int ye)
{
    GEN_ASSERT(FOPT_LEGAL_COORD (xs), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(FOPT_LEGAL_COORD (ys), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(FOPT_LEGAL_COORD (xe), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(FOPT_LEGAL_COORD (ye), MAT_FOPT_STATUS_ARG);
    return E_OK;
}

/* mat__fopt_fill_gap
 *     The gap between a corner point V = (x0, y0) and the hole circle: a round
 *     stroke across the line from V to the centre, touching the circle, then the
 *     two smaller gaps at the ends of its tangent, one level deeper.
 * Returns 0, 276001 or a traced status. */
int mat__fopt_fill_gap(int emit, int level, int max_level, int min_radius_brush, int x0, int y0, int x_center,
                       int y_center, int r, const fill_setup *fill_setup, fill_lines *fill_lines)
{
    GEN_ASSERT(level >= 0, MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(min_radius_brush > 0, MAT_FOPT_STATUS_ARG);
    if (level >= max_level)
        return E_OK;
    GEN_ASSERT(x_center != x0, MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(y_center != y0, MAT_FOPT_STATUS_ARG);
    const double dx = (double)x_center - x0, dy = (double)y_center - y0;
    const double beta = std::atan2(std::fabs(dy), std::fabs(dx));
    const int D = trunc_i(std::fabs(dy) / std::sin(beta));
    const int G = D - r;
    const int rho = trunc_i(0.55 * G);
    if (rho < fill_setup->accuracy / 2 || rho <= 0)
        return E_OK;
    int R = 0;
    GEN_RAISE(mat__fopt_aperture(&R, rho, MAT_CAP_ROUND, fill_setup));
    const int t0x = x0 + trunc_i(dx * G / D), t0y = y0 + trunc_i(dy * G / D);
    const int s_x = x0 + trunc_i(dx * (G - R) / D), s_y = y0 + trunc_i(dy * (G - R) / D);
    const double alpha = g_pi2 - g_pi4 / (double)(1 << level);
    const double T = G * std::tan(alpha);
    const int ux = mat__fopt_sign((long long)x_center - x0), uy = mat__fopt_sign((long long)y_center - y0);
    const int ox = trunc_i(T * std::sin(beta)), oy = trunc_i(T * std::cos(beta));
    const int xs = s_x - uy * ox, ys = s_y + ux * oy, xe = s_x + uy * ox, ye = s_y - ux * oy;
    GEN_RAISE(legal_coords(xs, ys, xe, ye));
    if (emit)
        GEN_RAISE(mat__fopt_stroke(xs, ys, xe, ye, R, MAT_CAP_ROUND, -1, 3, fill_setup, fill_lines));
    const int ax = t0x - uy * ox, ay = t0y + ux * oy, bx = t0x + uy * ox, by = t0y - ux * oy;
    GEN_RAISE(legal_coords(ax, ay, bx, by));
    if (ax != x_center && ay != y_center)
        GEN_RAISE(mat__fopt_fill_gap(1, level + 1, max_level, min_radius_brush, ax, ay, x_center, y_center, r,
                                     fill_setup, fill_lines));
    if (bx != x_center && by != y_center)
        GEN_RAISE(mat__fopt_fill_gap(1, level + 1, max_level, min_radius_brush, bx, by, x_center, y_center, r,
                                     fill_setup, fill_lines));
    return E_OK;
}

/* mat__fopt_fill_corner
 *     The strokes of one corner of a squared hole's box: two square legs along
 *     the corner's sides (when the corner is not small), a round diagonal
 *     stroke touching the circle and, at the lower-left and upper-right
 *     corners, square band strokes just outside two sides of the box. *d is the
 *     ring width the corner needs. With emit 0 nothing is added.
 * Returns 0, 276001 or a traced status. */
int mat__fopt_fill_corner(int emit, int min_radius_brush, int x0, int y0, int xc, int yc, int r, int *d,
                          const fill_setup *fill_setup, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(d), MAT_FOPT_STATUS_ARG);
    const int sx = xc >= x0 ? 1 : -1, sy = yc >= y0 ? 1 : -1;
    const int D = trunc_i(std::fabs(((double)xc - x0) / SIN45));
    const int g = D - r;
    const int A = trunc_i(2 * g * SIN45);
    const double rho = g * TAN22_5;
    const int hh = trunc_i(rho / 2);
    const int m = trunc_i(g_sqrt2 * g - rho);
    *d = 0;
    const bool small = hh < min_radius_brush / 4;
    if (small) {
        *d = min_radius_brush;
        if (!emit)
            return E_OK;
    } else {
        int rr = 0;
        GEN_RAISE(mat__fopt_aperture(&rr, hh + 500, MAT_CAP_SQUARE, fill_setup));
        const int lx = x0 + sx * (2 * hh - rr);
        const int ly1 = y0 + sy * hh, ly2 = y0 + sy * (m - rr);
        const int by = y0 + sy * (2 * hh - rr);
        const int bx1 = x0 + sx * hh, bx2 = x0 + sx * (m - rr);
        GEN_RAISE(legal_coords(lx, ly1, lx, ly2));
        GEN_RAISE(legal_coords(bx1, by, bx2, by));
        if (emit) {
            GEN_RAISE(mat__fopt_stroke(lx, ly1, lx, ly2, rr, MAT_CAP_SQUARE, -1, 1, fill_setup, fill_lines));
            GEN_RAISE(mat__fopt_stroke(bx1, by, bx2, by, rr, MAT_CAP_SQUARE, 1, 1, fill_setup, fill_lines));
        }
    }
    const int h2 = hh + trunc_i(hh / 10.0);
    const int p = trunc_i(A - h2 * SIN45), q = trunc_i(-h2 * SIN45);
    int rr2 = 0;
    GEN_RAISE(mat__fopt_aperture(&rr2, h2 + 500, MAT_CAP_ROUND, fill_setup));
    const int k2 = trunc_i((rr2 - h2) * SIN45);
    const int dxs = x0 + sx * (p - k2), dys = y0 + sy * (q - k2);
    const int dxe = x0 + sx * (q - k2), dye = y0 + sy * (p - k2);
    GEN_RAISE(legal_coords(dxs, dys, dxe, dye));
    if (emit)
        GEN_RAISE(mat__fopt_stroke(dxs, dys, dxe, dye, rr2, MAT_CAP_ROUND, -1, 3, fill_setup, fill_lines));
    if (sx != sy)
        return E_OK;
    const int u = trunc_i((1 + SIN45) * rr2 / 2);
    if (u < min_radius_brush / 4)
        return E_OK;
    int R3 = 0;
    GEN_RAISE(mat__fopt_aperture(&R3, u + 500, MAT_CAP_SQUARE, fill_setup));
    const int hy = y0 - sy * R3, hx1 = x0 - sx * R3, hx2 = x0 + sx * (2 * r + R3);
    const int vx = x0 - sx * R3, vy1 = y0 - sy * R3, vy2 = y0 + sy * (2 * r + R3);
    GEN_RAISE(legal_coords(hx1, hy, hx2, hy));
    GEN_RAISE(legal_coords(vx, vy1, vx, vy2));
    if (emit) {
        GEN_RAISE(mat__fopt_stroke(hx1, hy, hx2, hy, R3, MAT_CAP_SQUARE, 1, 0, fill_setup, fill_lines));
        GEN_RAISE(mat__fopt_stroke(vx, vy1, vx, vy2, R3, MAT_CAP_SQUARE, -1, 0, fill_setup, fill_lines));
    }
    *d = 2 * R3;
    return E_OK;
}

/* mat__fopt_fill_corners
 *     The strokes of the four corners of a squared hole's box, (x0, y0) being
 *     its lower-left corner and (xc, yc) the circle's centre.
 * Returns 0, 276001 or a traced status. */
int mat__fopt_fill_corners(int x0, int y0, int xc, int yc, int r, int max_level, int min_radius_brush, int *d,
                           const fill_setup *fill_setup, fill_lines *fill_lines)
{
    GEN_ASSERT(r > min_radius_brush/4, MAT_FOPT_STATUS_ARG);
    const int corners[4][2] = {{x0, y0}, {2 * xc - x0, y0}, {x0, 2 * yc - y0}, {2 * xc - x0, 2 * yc - y0}};
    for (const auto &c : corners) {
        GEN_RAISE(mat__fopt_fill_gap(0, 0, max_level, min_radius_brush, c[0], c[1], xc, yc, r, fill_setup,
                                     fill_lines));
        GEN_RAISE(mat__fopt_fill_corner(1, min_radius_brush, c[0], c[1], xc, yc, r, d, fill_setup, fill_lines));
    }
    return E_OK;
}

/* ---- Hole records of an indexed contour ---- */

static int hole_records_check(const mat_cont_struc *cont, int h_ind)
{
    GEN_ASSERT(L_PTR(cont), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(C_HDR_INH(cont), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(h_ind < C_HDR_NREC(cont), MAT_FOPT_STATUS_ARG);
    return E_OK;
}

/* mat__fopt_hole_restore
 *     Gives the deleted records of the hole at h_ind their saved types back
 *     (size_array + 1 records) and enters it in the hole index again.
 * Returns 0, 276001 or a traced status. */
int mat__fopt_hole_restore(mat_cont_struc *cont, int h_ind, const int *types, int size_array,
                           const mat_limits_struc *cells)
{
    GEN_RAISE(hole_records_check(cont, h_ind));
    GEN_ASSERT(L_PTR(types) && L_PTR(cells), MAT_FOPT_STATUS_ARG);
    const int nrec_hole = cont[h_ind].e.poly.nedge + MAT_CONT_POLY_HDR_NUM;
    GEN_ASSERT(nrec_hole == (size_array+1), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(h_ind + nrec_hole <= C_HDR_NREC(cont), MAT_FOPT_STATUS_ARG);
    for (int i = h_ind; i < h_ind + nrec_hole; i++) {
        GEN_ASSERT(C_TYPE(&cont[i]) == MAT_CONT_TYPE_DEL, MAT_FOPT_STATUS_ARG);
        C_SET_TYPE(&cont[i], types[i - h_ind]);
    }
    cont[0].e.hdr.ndel -= nrec_hole;
    if (C_HDR_HIND(cont) != NO_HOLE_IND)
        GEN_RAISE(cont_index_add(C_HDR_HIND(cont), *cells, h_ind));
    mat__cont_forget(cont);
    return E_OK;
}

/* mat__fopt_hole_to_circle
 *     Rewrites the first three records of the deleted hole at h_ind as a
 *     full-circle hole (its other records stay deleted).
 * Returns 0, 276001 or a traced status. */
int mat__fopt_hole_to_circle(mat_cont_struc *cont, int h_ind, const mat_circle_struc *circle,
                             const mat_limits_struc *cells)
{
    GEN_RAISE(hole_records_check(cont, h_ind));
    GEN_ASSERT(L_PTR(circle) && L_PTR(cells) && h_ind + 3 <= C_HDR_NREC(cont), MAT_FOPT_STATUS_ARG);
    for (int i = h_ind; i < h_ind + 3; i++)
        GEN_ASSERT(C_TYPE(&cont[i]) == MAT_CONT_TYPE_DEL, MAT_FOPT_STATUS_ARG);
    const int xc = circle->pc.x, yc = circle->pc.y, r = circle->r;
    mat_cont_struc *hdr = &cont[h_ind], *lim = &cont[h_ind + 1], *crv = &cont[h_ind + 2];
    C_SET_TYPE(hdr, MAT_CONT_TYPE_POLY);
    hdr->e.poly.nedge = 1;
    hdr->e.poly.ntop = 0;
    hdr->e.poly.ytop = yc + r;
    hdr->e.poly.next_isl = MAT_CONT_POLY_NULL;
    hdr->e.poly.flags = MAT_POLY_CHECKED;
    C_SET_TYPE(lim, MAT_CONT_TYPE_LIM);
    lim->e.lim.xff = lim->e.lim.yff = 0;
    lim->e.lim.box = {xc - r, yc - r, xc + r, yc + r};
    std::memset(&crv->e, 0, sizeof crv->e);
    C_SET_TYPE(crv, MAT_CONT_TYPE_CURVE);
    crv->e.curve.ps = crv->e.curve.pe = {xc - r, yc};
    crv->e.curve.pc = {xc, yc};
    crv->e.curve.flags = 0;
    cont[0].e.hdr.ndel -= 3;
    if (C_HDR_HIND(cont) != NO_HOLE_IND)
        GEN_RAISE(cont_index_add(C_HDR_HIND(cont), lim->e.lim.box, h_ind));
    (void)cells;
    mat__cont_forget(cont);
    return E_OK;
}

/* mat__fopt_hole_is_circle
 *     1 when the record at h_ind is a polygon header of one curve edge. */
int mat__fopt_hole_is_circle(const mat_cont_struc *contour, int h_ind, int *result)
{
    GEN_ASSERT(L_PTR(contour), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(contour), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(h_ind < C_HDR_NREC(contour), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(L_PTR(result), MAT_FOPT_STATUS_ARG);
    *result = C_TYPE(&contour[h_ind]) == MAT_CONT_TYPE_POLY && contour[h_ind].e.poly.nedge == 1 &&
              h_ind + 2 < C_HDR_NREC(contour) && C_TYPE(&contour[h_ind + 2]) == MAT_CONT_TYPE_CURVE;
    return E_OK;
}

/* ---- The hole loop ---- */

static int measure(const mat_shape_struc &a, const mat_shape_struc &b, mat_dist_struc *d)
{
    *d = {};
    GEN_RAISE(mat__dist_shapes(&a, &b, d, DIST_MODE_FULL));
    return E_OK;
}

static mat_shape_struc rect_shape(const mat_limits_struc &box, int grow)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {box.x_min - grow, box.y_min - grow};
    s.s.rect.w = box.x_max - box.x_min + 2 * grow;
    s.s.rect.h = box.y_max - box.y_min + 2 * grow;
    return s;
}

/* Whether a hole is a circle of radius r about c within the accuracy. */
static int hole_round(const mat_poly_struc *hole, const mat_point_struc &c, int r, int accuracy, bool *round_p)
{
    *round_p = false;
    mat_poly_struc *isl = NULL;
    GEN_RAISE(mat__cont_dup(hole, &isl, __FILE__, __LINE__));
    int st = mat__poly_reverse(isl);
    mat_shape_struc poly{}, in{}, out{};
    poly.type = MAT_SHAPE_CONT;
    poly.s.cont = isl;
    in.type = out.type = MAT_SHAPE_CIRCLE;
    in.s.circle = {c, std::max(1, r - accuracy)};
    out.s.circle = {c, r + accuracy};
    mat_dist_struc d;
    if (st == E_OK)
        st = measure(in, poly, &d);
    if (st == E_OK && d.inclusion == MAT_DIST_INC_1_IN_2) {
        st = measure(out, poly, &d);
        *round_p = st == E_OK && d.inclusion == MAT_DIST_INC_2_IN_1;
    }
    mat__cont_free(isl);
    GEN_RAISE(st);
    return E_OK;
}

static void release_shadow(void)
{
    if (contour_shadow)
        mat__cont_free(contour_shadow);
    contour_shadow = NULL;
}

/* One round hole at record h_ind of the shadow: squared or made an exact circle. */
static int one_hole(int h_ind, int min_radius_brush, int *squared_p, const fill_setup *fill_setup,
                    fill_lines *fill_lines)
{
    const mat_limits_struc box = C_POLY_LIMITS(&contour_shadow[h_ind]);
    const int w = box.x_max - box.x_min, h = box.y_max - box.y_min;
    const mat_point_struc c = {box.x_min + w / 2, box.y_min + h / 2};
    const int r = (w + h) / 4;
    const mat_limits_struc cells = box;
    bool round = false;
    GEN_RAISE(hole_round(&contour_shadow[h_ind], c, r, fill_setup->accuracy, &round));
    if (!round)
        return E_OK;
    int d = 0;
    GEN_RAISE(mat__fopt_fill_corner(0, min_radius_brush, box.x_min, box.y_min, c.x, c.y, r, &d, fill_setup,
                                    fill_lines));
    GEN_ASSERT(C_TYPE(&contour_shadow[h_ind]) == MAT_CONT_TYPE_POLY, MAT_FOPT_STATUS_ARG);
    const int nrec_hole = C_POLY_NEDGE(&contour_shadow[h_ind]) + MAT_CONT_POLY_HDR_NUM;
    GEN_ASSERT(nrec_hole <= rec_types_alloc, MAT_FOPT_STATUS_ARG);
    for (int i = 0; i < nrec_hole; i++)
        rec_types[i] = C_TYPE(&contour_shadow[h_ind + i]);
    const mat_shape_struc E = rect_shape(box, d), F = rect_shape(box, d / 2);
    mat_dist_struc de, df;
    GEN_RAISE(mat__cont_delete_hole(contour_shadow, h_ind));
    mat_shape_struc shadow{}, current{};
    shadow.type = current.type = MAT_SHAPE_CONT;
    shadow.s.cont = contour_shadow;
    GEN_RAISE(measure(E, shadow, &de));
    GEN_RAISE(mat__cont_delete_hole(contour_current, h_ind));
    current.s.cont = contour_current;
    GEN_RAISE(measure(F, current, &df));
    if (r >= min_radius_brush && de.dist < 0 && de.inclusion != MAT_DIST_INC_2_IN_1 &&
        (df.dist != 0 || *squared_p == 0)) {
        GEN_RAISE(mat__fopt_hole_restore(contour_shadow, h_ind, rec_types, nrec_hole - 1, &cells));
        (*squared_p)++;
        GEN_RAISE(mat__cont_add_shape_hole(&contour_current, &F));
        int dd = 0;
        GEN_RAISE(mat__fopt_fill_corners(box.x_min, box.y_min, c.x, c.y, r, 10, min_radius_brush, &dd, fill_setup,
                                         fill_lines));
        return E_OK;
    }
    mat_circle_struc circle = {c, std::max(1, r)};
    int is_circle = 0;
    GEN_RAISE(mat__fopt_hole_is_circle(contour_shadow, h_ind, &is_circle));
    GEN_RAISE(mat__fopt_hole_to_circle(contour_shadow, h_ind, &circle, &cells));
    GEN_RAISE(mat__fopt_hole_is_circle(contour_current, h_ind, &is_circle));
    GEN_RAISE(mat__fopt_hole_to_circle(contour_current, h_ind, &circle, &cells));
    return E_OK;
}

/* mat__fopt_holes
 *     The hole loop of one island in island/hole form (*cont_p): every round
 *     hole squared or made an exact circle; the changed contour handed back
 *     through *cont_p (also on failure and cancel: the contour as it stands).
 * Returns 0, 276001, 276002, 276003 when cancelled, or a traced status. */
int mat__fopt_holes(mat_cont_struc **cont_p, const fill_setup *fill_setup, const char *label, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(cont_p), MAT_FOPT_STATUS_ARG);
    GEN_ASSERT(L_PTR(fill_setup) && L_PTR(fill_lines), MAT_FOPT_STATUS_ARG);
    contour_current = *cont_p;
    int min_radius_brush = fill_setup->min_round;
    if (fill_setup->max_square > 0 && fill_setup->min_square > 0)
        min_radius_brush = std::min(fill_setup->min_round, fill_setup->min_square);
    if (L_PTR(contour_current) && C_LEGAL_POLY(contour_current))
        return E_OK;
    GEN_ASSERT(L_PTR(contour_current) && C_LEGAL_CP(contour_current), MAT_FOPT_STATUS_ARG);
    release_shadow();
    GEN_RAISE(mat__cont_dup(contour_current, &contour_shadow, __FILE__, __LINE__));
    int st = mat__cont_clear_inh(contour_shadow);
    if (st == E_OK)
        st = mat__cont_to_inh(&contour_shadow);
    if (st != E_OK) {
        release_shadow();
        GEN_RAISE(st);
    }
    const int nrec = C_HDR_NREC(contour_shadow);
    if (nrec <= MAT_CONT_CONT_HDR_NUM) {
        release_shadow();
        return E_OK;
    }
    if (rec_types)
        GEN_FREE(rec_types);
    rec_types = (int *)GEN_MALLOC(sizeof(int) * (size_t)nrec);
    rec_types_alloc = rec_types ? nrec : 0;
    if (!L_PTR(rec_types)) {
        release_shadow();
        GEN_ASSERT(L_PTR(rec_types), MAT_FOPT_STATUS_ALLOC);
    }
    int squared = 0, stop = 0;
    for (int j = MAT_CONT_CONT_HDR_NUM; j < nrec && st == E_OK; j++) {
        const bool hole = C_TYPE(&contour_shadow[j]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&contour_shadow[j]);
        if (hole) {
            const int before = squared;
            st = one_hole(j, min_radius_brush, &squared, fill_setup, fill_lines);
            if (st == E_OK && squared > before)
                progress_step_open(label, 1, 1, __FILE__, __LINE__, &stop);
        } else if ((j - MAT_CONT_CONT_HDR_NUM) % FOPT_PROGRESS_STEP == 0) {
            progress_step_open(label, FOPT_PROGRESS_STEP, 1, __FILE__, __LINE__, &stop);
        }
        if (st == E_OK && stop)
            st = MAT_FOPT_STATUS_CANCEL;
    }
    release_shadow();
    if (st == MAT_FOPT_STATUS_CANCEL) {
        GEN_FREE(rec_types);
        rec_types = NULL;
        rec_types_alloc = 0;
    }
    if (st == E_OK && contour_current[0].e.hdr.ndel > 0)
        st = mat__cont_compact(contour_current);
    *cont_p = contour_current;
    contour_current = NULL;
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fopt_main
 *     The pre-pass for one island: *cont_p (island/hole form) is replaced by
 *     the changed contour still to fill; the ring strokes go to fill_lines.
 * Returns 0, 276001, 276002, 276003 when cancelled, or a traced status. */
int mat__fopt_main(mat_cont_struc **cont_p, const fill_setup *fill_setup, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p), MAT_FOPT_STATUS_ARG);
    mat__fopt_trig_init();
    int nrec = 0, stop = 0;
    GEN_RAISE(mat__cont_nrec(*cont_p, &nrec));
    progress_open_frame(FRAME_MAIN, nrec, __FILE__, __LINE__, &stop);
    int st = stop ? MAT_FOPT_STATUS_CANCEL : mat__fopt_holes(cont_p, fill_setup, FRAME_MAIN, fill_lines);
    progress_frame_close(FRAME_MAIN, __FILE__, __LINE__, &stop);
    if (st == E_OK && stop)
        st = MAT_FOPT_STATUS_CANCEL;
    GEN_RAISE(st);
    return E_OK;
}

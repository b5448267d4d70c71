/* mat_fill_ellipse.cpp
 *     Strokes an ellipse centred at the origin with horizontal stadiums (round
 *     strokes along the long axis, each touching the ellipse): the long-axis
 *     stroke, a centre dot, then stadiums in between until the uncovered rims
 *     are within the tolerance. */
#include "mat.h"

#include <algorithm>
#include <cmath>

#define ELLIPSE_MAX_LINES 500

/* Crossing points of two neighbouring strokes; set up on first use and kept. */
static mat_ip_struc ellipse_ip;

static int round_away(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

/* mat__fill_ellipse
 *     Strokes an ellipse of a width and height about the origin. The container
 *     (a private one when fill_lines is null) is initialised here and must hold
 *     no arrays. With result, *result receives the union of the strokes as a
 *     new contour, which the caller frees.
 * Returns 0, 22001, 22002 or a traced status. */
int mat__fill_ellipse(int width, int height, int tolerance, fill_lines *fill_lines, mat_cont_struc **result)
{
    struct fill_lines private_fl = {};
    struct fill_lines *fl = L_PTR(fill_lines) ? fill_lines : &private_fl;
    GEN_RAISE(mat__fill_lines_init(fl, 100));
    int st = mat__fill_ellipse_lines(width, height, tolerance, fl);
    if (st == E_OK && !(fl->num > 0)) {
        gen__log_report("INTERNAL", "(fill_lines->num > 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        st = MAT_FILL_STATUS_ARG;
    }
    if (st == E_OK && L_PTR(result)) {
        cont_op *_new_buf = (cont_op *)GEN_CALLOC(fl->num, sizeof(cont_op));
        if (!GEN_CHECK(L_PTR(_new_buf))) {
            st = MAT_FILL_STATUS_ALLOC;
        } else {
            for (int i = 0; i < fl->num; i++) {
                _new_buf[i].shape.type = MAT_SHAPE_LINE;
                _new_buf[i].shape.s.line.seg.ps = fl->lines[i].ps;
                _new_buf[i].shape.s.line.seg.pe = fl->lines[i].pe;
                _new_buf[i].shape.s.line.w = fl->lines[i].w;
                _new_buf[i].op = CONT_OP_UNION;
            }
            st = mat__cop_contourize(_new_buf, fl->num, NULL, result);
            GEN_FREE(_new_buf);
        }
    }
    if (fl == &private_fl)
        mat__fill_lines_free(fl);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__fill_ellipse_lines
 *     The strokes of an ellipse; a higher-than-wide one gets the strokes of the
 *     turned ellipse turned back a quarter turn (vertical stadiums).
 * Returns 0 or a traced status. */
int mat__fill_ellipse_lines(int width, int height, int tolerance, fill_lines *fill_lines)
{
    if (width < height) {
        GEN_RAISE(mat__fill_ellipse_axes(height, width, tolerance, fill_lines));
        GEN_RAISE(mat__fill_lines_rotate(fill_lines, 90.0));
    } else {
        GEN_RAISE(mat__fill_ellipse_axes(width, height, tolerance, fill_lines));
    }
    return E_OK;
}

/* mat__fill_ellipse_axes
 *     The long-axis stroke and the centre dot of an ellipse at least as wide as
 *     high, then the strokes between them. Returns 0, 22001 or a traced status. */
int mat__fill_ellipse_axes(int width, int height, int tolerance, fill_lines *fill_lines)
{
    const int r_w = width / 2, r_h = height / 2;
    GEN_ASSERT(r_w >= r_h && r_h > tolerance, MAT_FILL_STATUS_ARG);
    const double min_r_w = (double)r_h * r_h / r_w;
    GEN_ASSERT(min_r_w<= r_h, MAT_FILL_STATUS_ARG);
    const int half = r_w - round_away(min_r_w);
    fill_line axis = {{-half, 0}, {half, 0}, MAT_W_MAKE((int)min_r_w, MAT_CAP_ROUND)};
    GEN_RAISE(mat__fill_lines_add(-half, 0, half, 0, (int)min_r_w, MAT_CAP_ROUND, fill_lines));
    const int dot_r = (int)std::min((double)r_h, (double)r_w * r_w / r_h);
    fill_line dot = {{0, 0}, {0, 0}, MAT_W_MAKE(dot_r, MAT_CAP_ROUND)};
    GEN_RAISE(mat__fill_lines_add(0, 0, 0, 0, dot_r, MAT_CAP_ROUND, fill_lines));
    GEN_RAISE(mat__fill_ellipse_refine(r_w, r_h, r_w, 0, &axis, 0, r_h, &dot, tolerance / 2, fill_lines));
    return E_OK;
}

/* mat__fill_ellipse_refine
 *     Adds stadiums between two touching points with their strokes until the
 *     ellipse's rim between them is within the tolerance or the container holds
 *     more than 500 lines. Returns 0 or a traced status. */
int mat__fill_ellipse_refine(int r_w, int r_h, int x1, int y1, const fill_line *stroke1, int x2, int y2,
                             const fill_line *stroke2, int tolerance, fill_lines *fill_lines)
{
    int qx, qy, dist;
    GEN_RAISE(mat__fill_ellipse_tangent_point(r_w, r_h, x1, y1, x2, y2, &qx, &qy, &dist));
    if (std::abs(dist) < tolerance / 8 || fill_lines->num > ELLIPSE_MAX_LINES)
        return E_OK;
    if (ellipse_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&ellipse_ip, 10));
    mat_line_struc l1 = {{stroke1->ps, stroke1->pe}, stroke1->w};
    mat_line_struc l2 = {{stroke2->ps, stroke2->pe}, stroke2->w};
    GEN_RAISE(mat__int_line_line(&l1, &l2, &ellipse_ip, 0));
    const double l = (double)r_w / r_h;
    for (int i = 0; i < ellipse_ip.num; i++) {
        const mat_point_struc c = ellipse_ip.pt[i];
        if (!((long long)c.x * qx >= 0 && (long long)c.y * qy >= 0) || c.x == 0)
            continue;
        const double v = (double)c.y / c.x;
        const double w = std::sqrt(v * v * l * l + 1);
        const double ex = round_away(r_w / w), ey = round_away(v * r_w / w);
        if (round_away(std::hypot(c.x - ex, c.y - ey)) < tolerance)
            return E_OK;
    }
    int x, rad;
    GEN_RAISE(mat__fill_ellipse_stadium(r_w, r_h, qy, &x, &rad));
    fill_line stroke = {{-x, 0}, {x, 0}, MAT_W_MAKE(rad, MAT_CAP_ROUND)};
    GEN_RAISE(mat__fill_lines_add(-x, 0, x, 0, rad, MAT_CAP_ROUND, fill_lines));
    GEN_RAISE(mat__fill_ellipse_refine(r_w, r_h, qx, qy, &stroke, x1, y1, stroke1, tolerance, fill_lines));
    GEN_RAISE(mat__fill_ellipse_refine(r_w, r_h, x2, y2, stroke2, qx, qy, &stroke, tolerance, fill_lines));
    return E_OK;
}

/* mat__fill_ellipse_stadium
 *     The stadium touching the ellipse at height r: its half length and radius.
 * Returns 0 or 22001. */
int mat__fill_ellipse_stadium(int r_w, int r_h, int r, int *half_length_p, int *radius_p)
{
    GEN_ASSERT(r_w > 0 && r_h > 0 && r_w >= r_h && r < r_h, MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(half_length_p) && L_PTR(radius_p), MAT_FILL_STATUS_ARG);
    const double y = r, q = (double)r / r_h, l = (double)r_w / r_h;
    const double d = r_w * std::sqrt(1 - q * q);
    const double e = d / (l * l);
    *half_length_p = round_away(d - e);
    *radius_p = round_away(std::sqrt(y * y + e * e));
    return E_OK;
}

/* mat__fill_ellipse_tangent_point
 *     The point of the ellipse whose tangent runs parallel to the chord from
 *     (x1, y1) to (x2, y2), with its signed distance from the chord.
 * Returns 0 or 22001. */
int mat__fill_ellipse_tangent_point(int r_w, int r_h, int x1, int y1, int x2, int y2, int *x_p, int *y_p,
                                    int *dist_p)
{
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p) && L_PTR(dist_p), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(r_w > 0 && r_h > 0 && r_w >= r_h, MAT_FILL_STATUS_ARG);
    GEN_ASSERT(y2 != y1 && x1 != x2, MAT_FILL_STATUS_ARG);
    GEN_RAISE(mat__fill_ellipse_slope_point(r_w, r_h, x1, y1, x2, y2, x_p, y_p));
    const mat_point_struc q = {*x_p, *y_p}, ps = {x1, y1}, pe = {x2, y2};
    GEN_RAISE(mat__fill_point_line_dist(&q, &ps, &pe, dist_p));
    return E_OK;
}

/* mat__fill_ellipse_slope_point
 *     The point of the ellipse in the half plane of positive y (for falling
 *     chords) whose tangent has the chord's slope. Returns 0 or 22001. */
int mat__fill_ellipse_slope_point(int r_w, int r_h, int x1, int y1, int x2, int y2, int *x_p, int *y_p)
{
    GEN_ASSERT(L_PTR(x_p) && L_PTR(y_p), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(y2 != y1, MAT_FILL_STATUS_ARG);
    const double k = (double)(x2 - x1) / (y2 - y1);
    GEN_ASSERT(k != 0, MAT_FILL_STATUS_ARG);
    const double l = (double)r_w / r_h;
    const double y = -k * r_h / std::sqrt(l * l + k * k);
    *y_p = round_away(y);
    *x_p = round_away(-l * l * y / k);
    return E_OK;
}

/* mat__fill_point_line_dist
 *     The signed distance of a point from the line through ps and pe (0 when
 *     they coincide), rounded half away from zero. Returns 0 or 22001. */
int mat__fill_point_line_dist(const mat_point_struc *pt, const mat_point_struc *ps, const mat_point_struc *pe,
                              int *dist_p)
{
    GEN_ASSERT(L_PTR(pt), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(ps), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(pe), MAT_FILL_STATUS_ARG);
    GEN_ASSERT(L_PTR(dist_p), MAT_FILL_STATUS_ARG);
    const double dx = (double)pe->x - ps->x, dy = (double)pe->y - ps->y;
    const int L = round_away(std::hypot(dx, dy));
    if (L == 0) {
        *dist_p = 0;
        return E_OK;
    }
    *dist_p = round_away((dx * ((double)pt->y - ps->y) - dy * ((double)pt->x - ps->x)) / L);
    return E_OK;
}

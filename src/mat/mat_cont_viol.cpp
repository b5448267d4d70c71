/* mat_cont_viol.cpp
 *     The contour violation check: crossing points inside and between
 *     polygons, islands that enclose no contour area, holes that do, small
 *     polygons, narrow spots and short edges, each with a marker shape. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define VIOL_IP_SIZE 2

static int viol_grow(mat_cont_viol_list *list)
{
    if (list->num + 1 < list->alloc)
        return E_OK;
    int grow = std::max(std::max(32, list->alloc), std::min(2 * list->alloc, 1000000));
    void *_new_buf = GEN_REALLOC(list->items, sizeof(mat_cont_viol_struc) * (list->alloc + grow));
    GEN_ASSERT(L_PTR(_new_buf), 1001);
    list->items = (mat_cont_viol_struc *)_new_buf;
    list->alloc += grow;
    return E_OK;
}

/* mat__cont_violation_add_point
 *     Appends one violation with a point marker.
 * Returns 0, or 1001 when the list cannot grow. */
int mat__cont_violation_add_point(mat_cont_viol_list *list, int type, const mat_point_struc *point)
{
    GEN_ASSERT(L_PTR(list) && L_PTR(point), 1001);
    GEN_RAISE(viol_grow(list));
    mat_cont_viol_struc &v = list->items[list->num++];
    v.type = type;
    v.mark.type = MAT_SHAPE_POINT;
    v.mark.s.point = *point;
    return E_OK;
}

/* mat__cont_violation_add_box
 *     Appends one violation marked by the rectangle of the given box.
 * Returns 0, or 1001 when the list cannot grow. */
int mat__cont_violation_add_box(mat_cont_viol_list *list, int type, int x_min, int y_min, int x_max, int y_max)
{
    GEN_ASSERT(L_PTR(list), 1001);
    GEN_RAISE(viol_grow(list));
    mat_cont_viol_struc &v = list->items[list->num++];
    std::memset(&v.mark, 0, sizeof v.mark);
    v.type = type;
    v.mark.type = MAT_SHAPE_RECT;
    v.mark.s.rect.pll = {x_min, y_min};
    v.mark.s.rect.w = x_max - x_min;
    v.mark.s.rect.h = y_max - y_min;
    return E_OK;
}

static int add_poly_box(mat_cont_viol_list *list, int type, const mat_poly_struc *poly)
{
    const mat_limits_struc &b = C_POLY_LIMITS(poly);
    GEN_RAISE(mat__cont_violation_add_box(list, type, b.x_min, b.y_min, b.x_max, b.y_max));
    return E_OK;
}

/* mat__cont_poly_is_small
 *     The size test: mode 0, either side of the box at most size; mode 1, both;
 *     mode 2, the area at most size squared. A size of 0 or less, or another
 *     mode, is never small.
 * Fills *is_small_p; returns 0, 19001 or a raised status. */
int mat__cont_poly_is_small(mat_poly_struc *poly, int size, int mode, unsigned char *is_small_p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(is_small_p), MAT_CONT_STATUS_ARG);
    *is_small_p = 0;
    if (size <= 0)
        return E_OK;
    const mat_limits_struc &b = C_POLY_LIMITS(poly);
    double w = (double)b.x_max - b.x_min, h = (double)b.y_max - b.y_min;
    if (mode == 0) {
        *is_small_p = (w <= size || h <= size) ? 1 : 0;
    } else if (mode == 1) {
        *is_small_p = (w <= size && h <= size) ? 1 : 0;
    } else if (mode == 2) {
        double area = 0;
        GEN_RAISE(mat__poly_area(poly, &area));
        *is_small_p = std::fabs(area) <= (double)size * size ? 1 : 0;
    }
    return E_OK;
}

/* Tries the four neighbours of pt, then pt; 1 when one lies inside. */
static int inner_near(const mat_poly_struc *poly, const mat_point_struc &pt, mat_point_struc *p, int *found)
{
    static const int nb[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto &d : nb) {
        mat_point_struc q = {pt.x + d[0], pt.y + d[1]};
        int in = 0;
        GEN_RAISE(mat__query_point_in_poly(poly, &q, &in));
        if (in) {
            *p = q;
            *found = 1;
            return E_OK;
        }
    }
    *p = pt;
    GEN_RAISE(mat__query_point_in_poly(poly, &pt, found));
    return E_OK;
}

/* mat__cont_poly_inner_point
 *     A point just inside the polygon near the start of its first edge, else
 *     near its end.
 * Fills *p; returns 0, 19001 or a raised status. */
int mat__cont_poly_inner_point(const mat_poly_struc *poly, mat_point_struc *p)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(p), MAT_CONT_STATUS_ARG);
    const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM];
    int found = 0;
    GEN_RAISE(inner_near(poly, e->e.seg.ps, p, &found));
    if (!found)
        GEN_RAISE(inner_near(poly, e->e.seg.pe, p, &found));
    return E_OK;
}

/* mat__cont_cross_points
 *     The points where edges of different polygons of a contour cross; with
 *     stop only the first found.
 * Fills *points_p (a new array the caller frees, or NULL) and *numpt; returns
 * 0, 19001, 19002 or a raised status. */
int mat__cont_cross_points(const mat_cont_struc *cont, int stop, mat_point_struc **points_p, int *numpt)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(points_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(numpt), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont), MAT_CONT_STATUS_ARG);
    *points_p = NULL;
    *numpt = 0;
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof ip);
    GEN_RAISE(mat__int_init(&ip, VIOL_IP_SIZE));
    int st = E_OK, poly_start = 0, nrec = C_HDR_NREC(cont);
    for (int i = MAT_CONT_CONT_HDR_NUM; i < nrec && st == E_OK && !(stop && ip.num > 0); i++) {
        if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY) {
            poly_start = i;
            continue;
        }
        if (!C_LEGAL_EDGE(&cont[i]))
            continue;
        for (int j = MAT_CONT_CONT_HDR_NUM; j < poly_start && st == E_OK; j++) {
            if (!C_LEGAL_EDGE(&cont[j]))
                continue;
            st = mat__int_edge_edge(&cont[i], &cont[j], &ip, 1, 0);
            if (stop && ip.num > 0)
                break;
        }
    }
    if (st == E_OK && ip.num > 0) {
        mat_point_struc *pts = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * ip.num);
        if (L_PTR(pts)) {
            std::memcpy(pts, ip.pt, sizeof(mat_point_struc) * ip.num);
            *points_p = pts;
            *numpt = ip.num;
        } else {
            st = MAT_CONT_STATUS_ALLOC;
        }
    }
    mat__int_free(&ip);
    GEN_ASSERT(st != MAT_CONT_STATUS_ALLOC, MAT_CONT_STATUS_ALLOC);
    GEN_RAISE(st);
    return E_OK;
}

/* Adds crossing points (only the first with stop) and frees their array. */
static int add_points(mat_cont_viol_list *list, mat_point_struc *pts, int n, int stop)
{
    int st = E_OK;
    for (int k = 0; k < n && st == E_OK && !(stop && list->num > 0); k++)
        st = mat__cont_violation_add_point(list, MAT_VIOL_CROSS, &pts[k]);
    if (pts != NULL)
        GEN_FREE(pts);
    GEN_RAISE(st);
    return E_OK;
}

/* Runs the tests of one polygon, stopping between them once stop holds. */
static int check_poly(const mat_cont_struc *cont, mat_poly_struc *poly, int npoly, int stop, int b, int c, int d,
                      int e, mat_cont_viol_list *list)
{
    auto done = [&]() { return stop && list->num > 0; };
    mat_point_struc *pts = NULL;
    int n = 0;
    GEN_RAISE(mat__poly_self_crossings(poly, stop, &pts, &n));
    GEN_RAISE(add_points(list, pts, n, stop));
    if (done())
        return E_OK;
    if (d > 0)
        GEN_RAISE(mat__poly_find_needles(poly, stop, d, d / 100, list));
    if (done())
        return E_OK;
    if (e > 0)
        GEN_RAISE(mat__poly_find_short_edges(poly, stop, e, list));
    if (done())
        return E_OK;
    if (npoly == 1) {
        if (!C_POLY_ISLAND(poly))
            GEN_RAISE(add_poly_box(list, MAT_VIOL_HOLE_IN, poly));
    } else {
        mat_point_struc p;
        int in = 0;
        GEN_RAISE(mat__cont_poly_inner_point(poly, &p));
        GEN_RAISE(mat__query_point_in_cont(cont, &p, &in));
        if (C_POLY_ISLAND(poly) && !in)
            GEN_RAISE(add_poly_box(list, MAT_VIOL_ISL_OUT, poly));
        else if (!C_POLY_ISLAND(poly) && in)
            GEN_RAISE(add_poly_box(list, MAT_VIOL_HOLE_IN, poly));
    }
    if (done())
        return E_OK;
    unsigned char small = 0;
    if (b > 0)
        GEN_RAISE(mat__cont_poly_is_small(poly, b, c, &small));
    if (small)
        GEN_RAISE(add_poly_box(list, MAT_VIOL_SMALL, poly));
    return E_OK;
}

static int violations_list(const mat_cont_struc *cont, const mat_cont_poly_ref *pl, int npoly, int stop, int b,
                           int c, int d, int e, mat_cont_viol_list *list)
{
    if (npoly > 1 && C_LEGAL_CONT(cont)) {
        mat_point_struc *pts = NULL;
        int n = 0;
        GEN_RAISE(mat__cont_cross_points(cont, stop, &pts, &n));
        GEN_RAISE(add_points(list, pts, n, stop));
    }
    for (int k = 0; k < npoly && !(stop && list->num > 0); k++)
        GEN_RAISE(check_poly(cont, (mat_poly_struc *)&cont[pl[k].rec_ind], npoly, stop, b, c, d, e, list));
    return E_OK;
}

/* mat__cont_violations
 *     Lists what is wrong with a contour (types MAT_VIOL_*, with the needle and
 *     short-edge kinds), each with a point or rectangle marker; with stop, only
 *     the first. A size b, width d or length e of 0 or less switches its test off.
 * Fills *num_violations and two new parallel arrays (caller frees; NULL when
 * there is none); returns 0, 19001, 19002 or a raised status. */
int mat__cont_violations(const mat_cont_struc *cont, int stop, int small_size, int small_mode, int narrow_width,
                         int short_len, int unused, int *num_violations, int **violation_type,
                         mat_shape_struc **violation_mark)
{
    (void)unused;
    GEN_ASSERT(L_PTR(cont), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_violations), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(violation_type), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(violation_mark), MAT_CONT_STATUS_ARG);
    *num_violations = 0;
    *violation_type = NULL;
    *violation_mark = NULL;
    mat_cont_poly_ref *pl = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &pl, &npoly));
    mat_cont_viol_list list = {NULL, 0, 0};
    int st = violations_list(cont, pl, npoly, stop, small_size, small_mode, narrow_width, short_len, &list);
    if (pl != NULL)
        GEN_FREE(pl);
    int *v_t = NULL;
    mat_shape_struc *v_m = NULL;
    if (st == E_OK && list.num > 0) {
        v_t = (int *)GEN_MALLOC(sizeof(int) * list.num);
        v_m = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * list.num);
        if (L_PTR(v_t) && L_PTR(v_m)) {
            for (int k = 0; k < list.num; k++) {
                v_t[k] = list.items[k].type;
                v_m[k] = list.items[k].mark;
            }
        } else {
            st = MAT_CONT_STATUS_ALLOC;
        }
    }
    if (list.items != NULL)
        GEN_FREE(list.items);
    if (st != E_OK) {
        if (L_PTR(v_t))
            GEN_FREE(v_t);
        if (L_PTR(v_m))
            GEN_FREE(v_m);
        GEN_ASSERT(st != MAT_CONT_STATUS_ALLOC, MAT_CONT_STATUS_ALLOC);
        GEN_RAISE(st);
    }
    *num_violations = list.num;
    *violation_type = v_t;
    *violation_mark = v_m;
    return E_OK;
}

/* mat_cont_pin.cpp
 *     The part of a pin outline that lies outside a component body outline:
 *     one limits box trimmed to the pin's lead, or the boxes of every piece
 *     sticking out of the body's band. */
#include "mat.h"

#include <algorithm>

namespace {

const int PIN_CLEAR = 100; /* touching distance, growth and widening of the boxes */

mat_shape_struc cont_shape(const mat_cont_struc *cont)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = (mat_cont_struc *)cont;
    return s;
}

int dist_of(const mat_cont_struc *a, const mat_cont_struc *b, mat_dist_struc *d)
{
    const mat_shape_struc sa = cont_shape(a), sb = cont_shape(b);
    *d = {};
    GEN_RAISE(mat__dist_shapes(&sa, &sb, d, DIST_MODE_FULL));
    return E_OK;
}

/* A contour of the polygon alone. */
int poly_as_cont(const mat_poly_struc *poly, mat_cont_struc **cont_p)
{
    GEN_RAISE(mat__cont_dup(poly, cont_p, __FILE__, __LINE__));
    return E_OK;
}

/* The box less the polygon grown by the clearance: the gaps. */
int box_gaps(const mat_poly_struc *p, const mat_limits_struc &pl, mat_cont_struc **gaps_p)
{
    *gaps_p = NULL;
    mat_cont_struc *grown = NULL, *box = NULL;
    GEN_RAISE(poly_as_cont(p, &grown));
    unsigned char ok = 0;
    int st = mat__cont_resize(&grown, PIN_CLEAR, &ok);
    if (st == E_OK)
        st = mat__cont_box_to_poly(pl.x_min, pl.y_min, pl.x_max, pl.y_max, &box);
    if (st == E_OK)
        st = mat__cop_cont_diff(box, grown, gaps_p, NULL);
    if (L_PTR(box))
        mat__cont_free(box);
    if (L_PTR(grown))
        mat__cont_free(grown);
    GEN_RAISE(st);
    return E_OK;
}

/* Steps 5 to 10 of the single box: the exposed polygon P trimmed to its lead. */
int lead_limits(const mat_poly_struc *body, mat_poly_struc *p, int tol, mat_limits_struc *out)
{
    const mat_limits_struc pl = C_POLY_LIMITS(p);
    *out = pl;
    unsigned char box = 0;
    GEN_RAISE(mat__cont_is_nearly_box(p, tol, &box));
    if (box)
        return E_OK;
    /* the side by which P touches the body: bottom, top, left, right */
    const int xc = (int)(((long long)pl.x_min + pl.x_max) / 2), yc = (int)(((long long)pl.y_min + pl.y_max) / 2);
    const mat_point_struc probe[4] = {{xc, pl.y_min - 10}, {xc, pl.y_max + 10}, {pl.x_min - 10, yc}, {pl.x_max + 10, yc}};
    int side = -1;
    for (int k = 0; k < 4 && side < 0; k++) {
        int in = 0;
        GEN_RAISE(mat__query_point_in_poly(body, &probe[k], &in));
        if (in)
            side = k;
    }
    if (side < 0)
        return E_OK;
    mat_cont_struc *gaps = NULL;
    GEN_RAISE(box_gaps(p, pl, &gaps));
    int ngap = 0;
    int st = L_PTR(gaps) ? mat__cont_npoly(gaps, &ngap) : E_OK;
    mat_limits_struc cut = pl;
    int ind = 0;
    mat_poly_struc *g = NULL;
    for (int k = 0; st == E_OK && ngap > 0; k++) {
        st = mat__cont_next_poly(gaps, &ind, &g);
        if (st != E_OK || g == NULL)
            break;
        const mat_limits_struc gl = C_POLY_LIMITS(g);
        if (side == 0 && gl.y_max == pl.y_max)
            cut.y_max = gl.y_min;
        else if (side == 1 && gl.y_min == pl.y_min)
            cut.y_min = gl.y_max;
        else if (side == 2 && gl.x_max == pl.x_max)
            cut.x_max = gl.x_min;
        else if (side == 3 && gl.x_min == pl.x_min)
            cut.x_min = gl.x_max;
    }
    if (L_PTR(gaps))
        mat__cont_free(gaps);
    GEN_RAISE(st);
    if (ngap == 0 || cut.x_min >= cut.x_max || cut.y_min >= cut.y_max)
        return E_OK;
    mat_limits_struc band = cut;
    if (side <= 1)
        band.x_min -= PIN_CLEAR, band.x_max += PIN_CLEAR;
    else
        band.y_min -= PIN_CLEAR, band.y_max += PIN_CLEAR;
    mat_cont_struc *band_poly = NULL, *rest = NULL;
    GEN_RAISE(mat__cont_box_to_poly(band.x_min, band.y_min, band.x_max, band.y_max, &band_poly));
    st = mat__cop_cont_diff(p, band_poly, &rest, NULL);
    mat__cont_free(band_poly);
    GEN_RAISE(st);
    int nrest = 0;
    st = L_PTR(rest) ? mat__cont_npoly(rest, &nrest) : E_OK;
    if (st == E_OK && nrest == 1) {
        mat_poly_struc *r = NULL;
        st = mat__cont_first_poly(rest, &r);
        if (st == E_OK && L_PTR(r)) {
            mat_limits_struc rl = C_POLY_LIMITS(r);
            if (side == 0)
                rl.y_min = pl.y_min;
            else if (side == 1)
                rl.y_max = pl.y_max;
            else if (side == 2)
                rl.x_min = pl.x_min;
            else
                rl.x_max = pl.x_max;
            *out = rl;
        }
    }
    if (L_PTR(rest))
        mat__cont_free(rest);
    GEN_RAISE(st);
    return E_OK;
}

/* Appends the limits of every polygon of the contour to the array. */
int append_limits(mat_cont_struc *cont, mat_limits_struc **arr_p, int *num_p, int *alloc_p)
{
    if (!L_PTR(cont))
        return E_OK;
    int ind = 0;
    for (;;) {
        mat_poly_struc *p = NULL;
        GEN_RAISE(mat__cont_next_poly(cont, &ind, &p));
        if (p == NULL)
            break;
        if (*num_p >= *alloc_p) {
            int n = *alloc_p + std::min(std::max(2 * *alloc_p, 10), 1000000);
            void *_new_buf = GEN_REALLOC(*arr_p, sizeof(mat_limits_struc) * (size_t)n);
            GEN_ASSERT(L_PTR(_new_buf), MAT_CONT_STATUS_ALLOC);
            *arr_p = (mat_limits_struc *)_new_buf;
            *alloc_p = n;
        }
        (*arr_p)[(*num_p)++] = C_POLY_LIMITS(p);
    }
    return E_OK;
}

/* The pin combined with the box (diff or intersect), its polygons' limits appended. */
int box_op_limits(const mat_poly_struc *pin, mat_limits_struc box, bool diff, mat_limits_struc **arr_p, int *num_p,
                  int *alloc_p)
{
    mat_cont_struc *bp = NULL, *res = NULL;
    GEN_RAISE(mat__cont_box_to_poly(box.x_min, box.y_min, box.x_max, box.y_max, &bp));
    mat_cont_struc *pc = (mat_cont_struc *)pin;
    int st = diff ? mat__cop_cont_diff(pc, bp, &res, NULL) : mat__cop_cont_intersect(pc, bp, &res, NULL);
    mat__cont_free(bp);
    if (st == E_OK)
        st = append_limits(res, arr_p, num_p, alloc_p);
    if (L_PTR(res))
        mat__cont_free(res);
    GEN_RAISE(st);
    return E_OK;
}

} // namespace

/* mat__cont_pin_limits
 *     The limits of the pin's part outside the body into *output_limits: the
 *     pin's own when it is clear of the body, nearly a box, inside the body
 *     grown by 100, or its exposed part is not one polygon; else the exposed
 *     part's, trimmed to its lead where that part is not a plain box. */
int mat__cont_pin_limits(const mat_poly_struc *body_poly, const mat_poly_struc *pin_poly, int tol,
                         mat_limits_struc *output_limits)
{
    GEN_ASSERT(L_PTR(body_poly) && L_PTR(pin_poly) && L_PTR(output_limits), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(body_poly), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(pin_poly), MAT_CONT_STATUS_ARG);
    const mat_limits_struc pin_lim = C_POLY_LIMITS(pin_poly);
    mat_dist_struc d;
    GEN_RAISE(dist_of(pin_poly, body_poly, &d));
    if (!d.intersect && d.dist > PIN_CLEAR) {
        *output_limits = pin_lim;
        return E_OK;
    }
    unsigned char box = 0;
    GEN_RAISE(mat__cont_is_nearly_box(pin_poly, tol, &box));
    if (box) {
        *output_limits = pin_lim;
        return E_OK;
    }
    mat_cont_struc *grown = NULL;
    GEN_RAISE(poly_as_cont(body_poly, &grown));
    unsigned char ok = 0;
    int st = mat__cont_resize(&grown, PIN_CLEAR, &ok);
    if (st == E_OK)
        st = dist_of(pin_poly, grown, &d);
    if (L_PTR(grown))
        mat__cont_free(grown);
    GEN_RAISE(st);
    if (d.inclusion == MAT_DIST_INC_1_IN_2) {
        *output_limits = pin_lim;
        return E_OK;
    }
    mat_cont_struc *exposed = NULL;
    GEN_RAISE(mat__cop_cont_diff((mat_cont_struc *)pin_poly, (mat_cont_struc *)body_poly, &exposed, NULL));
    int n = 0;
    st = L_PTR(exposed) ? mat__cont_npoly(exposed, &n) : E_OK;
    mat_limits_struc out = pin_lim;
    if (st == E_OK && n == 1) {
        mat_poly_struc *p = NULL;
        st = mat__cont_first_poly(exposed, &p);
        if (st == E_OK && L_PTR(p))
            st = lead_limits(body_poly, p, tol, &out);
    }
    if (L_PTR(exposed))
        mat__cont_free(exposed);
    GEN_RAISE(st);
    *output_limits = out;
    return E_OK;
}

/* mat__cont_pin_limits_array
 *     The limits of every piece of the pin outside the body's band above and
 *     below, and beyond its right and left sides; a new array and its length,
 *     written only when there is a piece. */
int mat__cont_pin_limits_array(const mat_poly_struc *body_poly, const mat_poly_struc *pin_poly,
                               mat_limits_struc **limits_array_p, int *num_limits_p)
{
    GEN_ASSERT(L_PTR(body_poly) && L_PTR(pin_poly) && L_PTR(limits_array_p) && L_PTR(num_limits_p),
               MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(body_poly), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(pin_poly), MAT_CONT_STATUS_ARG);
    const mat_limits_struc b = C_POLY_LIMITS(body_poly), p = C_POLY_LIMITS(pin_poly);
    mat_limits_struc *arr = NULL;
    int num = 0, alloc = 0;
    int st = box_op_limits(pin_poly, {p.x_min - PIN_CLEAR, b.y_min, p.x_max + PIN_CLEAR, b.y_max}, true, &arr, &num,
                           &alloc);
    if (st == E_OK && p.x_max > b.x_max)
        st = box_op_limits(pin_poly, {b.x_max, b.y_min, p.x_max + PIN_CLEAR, b.y_max}, false, &arr, &num, &alloc);
    if (st == E_OK && p.x_min < b.x_min)
        st = box_op_limits(pin_poly, {p.x_min - PIN_CLEAR, b.y_min, b.x_min, b.y_max}, false, &arr, &num, &alloc);
    if (st != E_OK || num == 0) {
        if (L_PTR(arr))
            GEN_FREE(arr);
        GEN_RAISE(st);
        return E_OK;
    }
    *limits_array_p = arr;
    *num_limits_p = num;
    return E_OK;
}

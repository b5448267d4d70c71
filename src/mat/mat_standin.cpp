/* mat_standin.cpp
 *     Stand-ins for geometry services whose own modules are not built yet: the
 *     least each caller needs, under the real name and signature. Each goes when
 *     its module lands. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <vector>

static const double SI_PI = 3.14159265358979323846;

/* ---- mat_cont: limits and box relation ---- */

static int poly_box(mat_poly_struc *poly)
{
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < C_POLY_NEDGE(poly); i++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_edge_limits(&poly[MAT_CONT_POLY_HDR_NUM + i], &l));
        mat__trans_limits_union(&l, &box);
    }
    C_POLY_LIMITS(poly) = box;
    return E_OK;
}

int mat__cont_calc_limits(mat_cont_struc *cont, const int *polys, int count)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        GEN_RAISE(poly_box(cont));
        return E_OK;
    }
    if (polys != NULL)
        for (int k = 0; k < count; k++)
            GEN_RAISE(poly_box(&cont[polys[k]]));
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i++) {
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
            continue;
        if (polys == NULL)
            GEN_RAISE(poly_box(&cont[i]));
        mat__trans_limits_union(&C_POLY_LIMITS(&cont[i]), &box);
        i += C_POLY_NEDGE(&cont[i]) + 1;
    }
    C_HDR_LIMITS(cont) = box;
    return E_OK;
}

int mat__cont_recalc_limits(mat_cont_struc *cont)
{
    GEN_RAISE(mat__cont_calc_limits(cont, NULL, 0));
    return E_OK;
}

int mat__cont_box_relation(const mat_poly_struc *f_p, const mat_poly_struc *s_p, int *rel_p)
{
    GEN_ASSERT(L_PTR (f_p) && L_PTR (s_p) && L_PTR (rel_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (f_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY (s_p), MAT_CONT_STATUS_ARG);
    const mat_limits_struc &f = C_POLY_LIMITS(f_p), &s = C_POLY_LIMITS(s_p);
    auto inside = [](const mat_limits_struc &a, const mat_limits_struc &b) {
        return a.x_min >= b.x_min && a.y_min >= b.y_min && a.x_max <= b.x_max && a.y_max <= b.y_max;
    };
    *rel_p = inside(f, s) ? 122 : (inside(s, f) ? 123 : 124);
    return E_OK;
}

/* ---- mat_cop: islands-with-holes pre-pass ---- */

int mat__cop_inh_prepass(cont_op *ops, int count, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    (void)count;
    (void)setup;
    GEN_ASSERT(L_PTR(ops) && L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    /* Not built yet: the pre-pass never applies, the pipeline merges. */
    *res_cont_p = NULL;
    return E_OK;
}

/* ---- mat_cont: record-by-record equality ---- */

/* Equal when both have the same records, coordinates within tol. */
int mat__cont_equal(const mat_cont_struc *cont1, const mat_cont_struc *cont2, int tol, char *equal_p)
{
    GEN_ASSERT(L_PTR(cont1) && C_LEGAL_CP(cont1), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont2) && C_LEGAL_CP(cont2), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(equal_p), MAT_CONT_STATUS_ARG);
    *equal_p = 0;
    int n1, n2;
    GEN_RAISE(mat__cont_nrec(cont1, &n1));
    GEN_RAISE(mat__cont_nrec(cont2, &n2));
    if (n1 != n2)
        return E_OK;
    auto near = [tol](int a, int b) { return std::abs((long long)a - b) <= tol; };
    auto pnear = [&](mat_point_struc a, mat_point_struc b) { return near(a.x, b.x) && near(a.y, b.y); };
    for (int i = 0; i < n1; i++) {
        const mat_cont_struc *a = &cont1[i], *b = &cont2[i];
        int type = C_TYPE(a);
        if (type > MAT_CONT_TYPE_DEL)
            MAT_FAIL("type != type", MAT_CONT_STATUS_ARG);
        if (type != C_TYPE(b))
            return E_OK;
        bool same = true;
        switch (type) {
        case MAT_CONT_TYPE_POLY: same = C_POLY_ISLAND(a) == C_POLY_ISLAND(b); break;
        case MAT_CONT_TYPE_LIM: {
            const mat_limits_struc &la = a->e.lim.box, &lb = b->e.lim.box;
            same = near(la.x_min, lb.x_min) && near(la.y_min, lb.y_min) && near(la.x_max, lb.x_max) &&
                   near(la.y_max, lb.y_max);
            break;
        }
        case MAT_CONT_TYPE_SEG: same = pnear(a->e.seg.ps, b->e.seg.ps) && pnear(a->e.seg.pe, b->e.seg.pe); break;
        case MAT_CONT_TYPE_CURVE:
            same = pnear(a->e.curve.ps, b->e.curve.ps) && pnear(a->e.curve.pe, b->e.curve.pe) &&
                   pnear(a->e.curve.pc, b->e.curve.pc) && MAT_CURVE_IS_CW(a->e.curve) == MAT_CURVE_IS_CW(b->e.curve);
            break;
        default: break;
        }
        if (!same)
            return E_OK;
    }
    *equal_p = 1;
    return E_OK;
}

/* ---- mat_cont: violation list of the contour analysis ---- */

/* Appends one violation with a point marker; the list grows by at least 32
 * entries, doubling up to a step of 1,000,000. */
int mat__cont_violation_add_point(mat_cont_viol_list *list, int type, const mat_point_struc *point)
{
    GEN_ASSERT(L_PTR(list) && L_PTR(point), 1001);
    if (list->num + 1 >= list->alloc) {
        int grow = std::max(std::max(32, list->alloc), std::min(2 * list->alloc, 1000000));
        void *_new_buf = GEN_REALLOC(list->items, sizeof(mat_cont_viol_struc) * (list->alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), 1001);
        list->items = (mat_cont_viol_struc *)_new_buf;
        list->alloc += grow;
    }
    mat_cont_viol_struc &v = list->items[list->num++];
    v.type = type;
    v.mark.type = MAT_SHAPE_POINT;
    v.mark.s.point = *point;
    return E_OK;
}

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

/* ---- mat_cont: the polygon of a record and the check of an edit ---- */

/* The nearest polygon header before record rec. */
int mat__cont_poly_of_record(const mat_cont_struc *cont, int rec, int *poly_ind_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(poly_ind_p), MAT_CONT_STATUS_ARG);
    int i = rec;
    while (i >= 0 && C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY)
        i--;
    GEN_ASSERT(i >= 0, MAT_CONT_STATUS_ARG);
    *poly_ind_p = i;
    return E_OK;
}

/* Refuses (19007) an edited polygon that crosses itself; nothing else is checked. */
int mat__cont_edit_validate(mat_cont_struc **cont_p, mat_cont_struc *edited, int poly_ind,
                            const mat_poly_struc *island_copy)
{
    (void)island_copy;
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(edited) && C_LEGAL_CP(edited) && poly_ind >= 0, MAT_CONT_STATUS_ARG);
    mat_poly_struc *poly = &edited[poly_ind];
    int st = C_TYPE(poly) == MAT_CONT_TYPE_POLY ? E_OK : MAT_CONT_STATUS_ARG;
    if (st == E_OK && C_LEGAL_CONT(edited))
        st = mat__cont_calc_limits(edited, &poly_ind, 1);
    else if (st == E_OK)
        st = mat__cont_calc_limits(edited, NULL, 0);
    int crossings = 0;
    if (st == E_OK)
        st = mat__poly_self_crossings(poly, 1, NULL, &crossings);
    if (st == E_OK && crossings > 0)
        st = MAT_CONT_STATUS_REFUSED;
    if (st != E_OK) {
        mat__cont_free(edited);
        return st;
    }
    mat__cont_free(*cont_p);
    *cont_p = edited;
    return E_OK;
}

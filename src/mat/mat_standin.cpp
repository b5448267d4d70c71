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

/* ---- mat_dcont: nesting levels of a graph's runs ---- */

/* A run's level is the number of runs that hold its start point inside (by the
 * crossings of a ray), its parent the deepest of them. */
int mat__dcont_dlevel_init(mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    *dlevel = {NULL, -1, 0, 0, 0};
    return E_OK;
}

int mat__dcont_dlevel_free(mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    if (dlevel->nodes != NULL)
        GEN_FREE(dlevel->nodes);
    return mat__dcont_dlevel_init(dlevel);
}

int mat__dcont_dlevel_compute(mat_dcont_struc *dcont, mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(dlevel), DCONT_STATUS_ARG);
    std::vector<mat_dcont_dlevel_node_struc> nodes;
    std::vector<std::vector<mat_dshape_struc>> shapes;
    int cursor = -1;
    for (;;) {
        int first, n;
        GEN_RAISE(mat__dcont_poly_next(dcont, &cursor, &first, &n));
        if (cursor == -1)
            break;
        mat_dcont_dlevel_node_struc node = {cursor, first, n, 0, -1, -1, (int)nodes.size(),
                                            {1e300, 1e300, -1e300, -1e300}};
        std::vector<mat_dshape_struc> run;
        for (int e = first, k = 0; e >= 0 && k < n; e = dcont->local_edges[e].next, k++) {
            const mat_dcont_edge_struc *le = &dcont->local_edges[e];
            mat_dshape_struc d;
            GEN_RAISE(mat__dcont_edge_to_dshape(le, &d));
            run.push_back(d);
            node.box[0] = std::min(node.box[0], le->limits.x_min);
            node.box[1] = std::min(node.box[1], le->limits.y_min);
            node.box[2] = std::max(node.box[2], le->limits.x_max);
            node.box[3] = std::max(node.box[3], le->limits.y_max);
        }
        nodes.push_back(node);
        shapes.push_back(run);
    }
    int np = (int)nodes.size();
    std::vector<std::vector<int>> holders(np);
    for (int r = 0; r < np; r++) {
        mat_dpoint_struc p = shapes[r][0].s.seg.ps;
        for (int q = 0; q < np; q++) {
            if (q == r)
                continue;
            int count = 0;
            char on = 0;
            GEN_RAISE(mat__query_dpoint_in_dshapes(&p, shapes[q].data(), (int)shapes[q].size(), &count, &on));
            if (!on && count % 2 == 1)
                holders[r].push_back(q);
        }
        nodes[r].level = (int)holders[r].size();
    }
    for (int r = 0; r < np; r++)
        for (int q : holders[r])
            if (nodes[r].parent < 0 || nodes[q].level > nodes[nodes[r].parent].level)
                nodes[r].parent = q;
    /* level by level, so that every parent has its final place before its children sort */
    int max_level = 0;
    for (const auto &nd : nodes)
        max_level = std::max(max_level, nd.level);
    std::vector<int> pos(np, -1), seq;
    for (int lv = 0; lv <= max_level && np > 0; lv++) {
        std::vector<int> at;
        for (int i = 0; i < np; i++)
            if (nodes[i].level == lv)
                at.push_back(i);
        std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
            int pa = nodes[a].parent < 0 ? -1 : pos[nodes[a].parent];
            int pb = nodes[b].parent < 0 ? -1 : pos[nodes[b].parent];
            return pa < pb;
        });
        for (int i : at) {
            pos[i] = (int)seq.size();
            seq.push_back(i);
        }
    }
    std::vector<mat_dcont_dlevel_node_struc> sorted(seq.size());
    for (size_t i = 0; i < seq.size(); i++) {
        sorted[i] = nodes[seq[i]];
        if (sorted[i].parent >= 0)
            sorted[i].parent = pos[sorted[i].parent];
    }
    np = (int)seq.size();
    for (int i = np - 1; i >= 0; i--)
        if (sorted[i].parent >= 0)
            sorted[sorted[i].parent].child = i;
    GEN_RAISE(mat__dcont_dlevel_free(dlevel));
    if (np == 0)
        return E_OK;
    dlevel->nodes = (mat_dcont_dlevel_node_struc *)GEN_MALLOC((size_t)np * sizeof(mat_dcont_dlevel_node_struc));
    GEN_ASSERT(L_PTR(dlevel->nodes), DCONT_STATUS_ALLOC);
    for (int i = 0; i < np; i++)
        dlevel->nodes[i] = sorted[i];
    dlevel->poly_num = dlevel->n_alloc = np;
    dlevel->max_level = max_level;
    return E_OK;
}

/* mat_dcont_graph_ray.cpp
 *     Questions about a place in the double-precision contour graph: the edges whose
 *     boxes meet a box, and whether a point lies inside, outside or on the graph by
 *     the crossings of a horizontal ray. */
#include "mat.h"

#include <cmath>

#include <cstring>

/* mat__dcont_list_dshapes
 *     The live edges of an index list as a new dshape array (NULL when none);
 *     with a box, only those whose limits meet it. */
int mat__dcont_list_dshapes(mat_dcont_struc *dcont, const gen_ind_list_struc *list, const double *box,
                            mat_dshape_struc **shapes_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(list) && L_PTR(shapes_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *shapes_p = NULL;
    *count_p = 0;
    if (list->num <= 0)
        return E_OK;
    mat_dshape_struc *shapes = (mat_dshape_struc *)GEN_MALLOC((size_t)list->num * sizeof(mat_dshape_struc));
    GEN_ASSERT(shapes, DCONT_STATUS_ALLOC);
    int n = 0, st = E_OK;
    for (int i = 0; st == E_OK && i < list->num; i++) {
        const mat_dcont_edge_struc *e = &dcont->local_edges[list->ind[i]];
        const mat_dlimits_struc &l = e->limits;
        if ((e->flags & DLE_DELETED) ||
            (box != NULL && (l.x_max < box[0] || l.x_min > box[2] || l.y_max < box[1] || l.y_min > box[3])))
            continue;
        st = mat__dcont_edge_to_dshape(e, &shapes[n++]);
    }
    if (st != E_OK || n == 0) {
        GEN_FREE(shapes);
        GEN_RAISE(st);
        return E_OK;
    }
    *shapes_p = shapes;
    *count_p = n;
    return E_OK;
}

/* mat__dcont_box_dshapes
 *     The edges whose boxes meet the box (x_min, y_min, x_max, y_max) as a new
 *     dshape array (NULL when none). */
int mat__dcont_box_dshapes(mat_dcont_struc *dcont, const double *box, mat_dshape_struc **shapes_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(box) && L_PTR(shapes_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *shapes_p = NULL;
    *count_p = 0;
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 100, 100));
    int st = mat__dcont_index_in_box(dcont, box, &list);
    if (st == E_OK)
        st = mat__dcont_list_dshapes(dcont, &list, box, shapes_p, count_p);
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_box_edges
 *     By handle: mat__dcont_box_dshapes. */
int mat__dcont_box_edges(int dcd, const double *box, mat_dshape_struc **dshapes_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dshapes_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *dshapes_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_box_dshapes(dcont, box, dshapes_p, count_p));
    return E_OK;
}

/* mat__dcont_point_relation
 *     DCONT_REL_INSIDE, _OUTSIDE or _BOUNDARY of a point by the crossings of the
 *     ray from it towards larger x. */
int mat__dcont_point_relation(mat_dcont_struc *dcont, const mat_dpoint_struc *dpt, int *rel_p)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dpt), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(rel_p), DCONT_STATUS_ARG);
    *rel_p = DCONT_REL_OUTSIDE;
    const mat_dlimits_struc &l = dcont->limits;
    if (dpt->x < l.x_min - 1 || dpt->x > l.x_max + 1 || dpt->y < l.y_min - 1 || dpt->y > l.y_max + 1)
        return E_OK;
    double box[4] = {dpt->x - DP_TOL, dpt->y - DP_TOL, l.x_max + 100, dpt->y + DP_TOL};
    mat_dshape_struc *shapes = NULL;
    int n = 0;
    GEN_RAISE(mat__dcont_box_dshapes(dcont, box, &shapes, &n));
    if (n == 0)
        return E_OK;
    /* a point level with an end within the tolerance is taken at that end's
     * height, so that the ray meets the vertex exactly and counts it once */
    mat_dpoint_struc q = *dpt;
    for (int i = 0; i < n; i++) {
        const mat_dseg_struc &sg = shapes[i].s.seg;
        for (const mat_dpoint_struc *ep : {&sg.ps, &sg.pe})
            if (ep->x > q.x && std::fabs(ep->y - q.y) <= DP_TOL)
                q.y = ep->y;
    }
    int count = 0;
    char on = 0;
    int st = mat__query_dpoint_in_dshapes(&q, shapes, n, &count, &on);
    GEN_FREE(shapes);
    GEN_RAISE(st);
    *rel_p = on ? DCONT_REL_BOUNDARY : (count % 2 == 1 ? DCONT_REL_INSIDE : DCONT_REL_OUTSIDE);
    return E_OK;
}

/* mat__dcont_point_rel
 *     By handle: mat__dcont_point_relation. */
int mat__dcont_point_rel(int dcd, const mat_dpoint_struc *dpt, int *rel_p)
{
    GEN_ASSERT(L_PTR(rel_p), DCONT_STATUS_ARG);
    *rel_p = DCONT_REL_NONE;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_point_relation(dcont, dpt, rel_p));
    return E_OK;
}

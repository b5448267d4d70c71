/* mat_dcont_graph_out.cpp
 *     Reading the double-precision contour graph back in integer units: its runs
 *     as polygons, the whole graph as one contour. Coordinates are rounded half
 *     away from zero; a run only counts when it is more than one unit high. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static int32_t rnd(double v) { return (int32_t)std::round(v); }

static bool poly_valid(const mat_poly_struc *poly)
{
    return C_LEGAL_POLY(poly) && C_POLY_LIMITS(poly).y_max - C_POLY_LIMITS(poly).y_min > 1;
}

/* mat__dcont_poly_next
 *     The run after the cursor (-1 before the first): its first edge and edge
 *     count; at the end first -1, cursor -1, count 0. */
int mat__dcont_poly_next(mat_dcont_struc *dcont, int *cursor_p, int *first_p, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(cursor_p) && L_PTR(first_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    int first = -1;
    if (*cursor_p == -1) {
        first = dcont->first_edge;
        *cursor_p = first >= 0 ? 0 : -1;
    } else if (*cursor_p >= 0) {
        int nlocal_edge = dcont->poly_cursor;
        GEN_ASSERT(nlocal_edge >= 0 && nlocal_edge < dcont->alloc_local_edges, DCONT_STATUS_ARG);
        while (nlocal_edge >= 0 && !(dcont->local_edges[nlocal_edge].flags & DLE_EOP))
            nlocal_edge = dcont->local_edges[nlocal_edge].next;
        first = nlocal_edge >= 0 ? dcont->local_edges[nlocal_edge].next : -1;
        if (first >= 0)
            (*cursor_p)++;
    }
    if (first < 0) {
        *first_p = -1;
        *cursor_p = -1;
        *count_p = 0;
        return E_OK;
    }
    int n = 0;
    for (int e = first; e >= 0; e = dcont->local_edges[e].next) {
        n++;
        if (dcont->local_edges[e].flags & DLE_EOP)
            break;
    }
    *first_p = first;
    *count_p = n;
    dcont->poly_cursor = first;
    return E_OK;
}

int mat__dcont_npolys(mat_dcont_struc *dcont, int *count_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(count_p), DCONT_STATUS_ARG);
    *count_p = 0;
    if (dcont->nedges_live <= 0)
        return E_OK;
    int cursor = -1, first, n, calls = 0;
    do {
        GEN_RAISE(mat__dcont_poly_next(dcont, &cursor, &first, &n));
        calls++;
    } while (cursor != -1);
    *count_p = calls - 1;
    return E_OK;
}

static void edge_to_rec(const mat_dcont_edge_struc *e, mat_cont_struc *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (e->type == MAT_CONT_TYPE_SEG) {
        C_SET_TYPE(rec, MAT_CONT_TYPE_SEG);
        rec->e.seg.ps = {rnd(e->s.seg.ps.x), rnd(e->s.seg.ps.y)};
        rec->e.seg.pe = {rnd(e->s.seg.pe.x), rnd(e->s.seg.pe.y)};
    } else {
        C_SET_TYPE(rec, MAT_CONT_TYPE_CURVE);
        rec->e.curve.ps = {rnd(e->s.curve.ps.x), rnd(e->s.curve.ps.y)};
        rec->e.curve.pe = {rnd(e->s.curve.pe.x), rnd(e->s.curve.pe.y)};
        rec->e.curve.pc = {rnd(e->s.curve.pc.x), rnd(e->s.curve.pc.y)};
        rec->e.curve.flags = e->s.curve.flags & MAT_CURVE_CW;
    }
}

static int run_build(mat_dcont_struc *dcont, int first, int count, mat_poly_struc **poly_p)
{
    GEN_RAISE(mat__poly_alloc(count + 2, poly_p, __FILE__, __LINE__));
    int num_edges = 0, nedges = count;
    for (int e = first; e >= 0; e = dcont->local_edges[e].next) {
        const mat_dcont_edge_struc *local_edge = &dcont->local_edges[e];
        GEN_ASSERT(local_edge->type == MAT_CONT_TYPE_SEG || local_edge->type == MAT_CONT_TYPE_CURVE,
                   DCONT_STATUS_ARG);
        mat_cont_struc rec;
        edge_to_rec(local_edge, &rec);
        GEN_RAISE(mat__poly_add_edges(poly_p, &rec, 1));
        num_edges++;
        if (local_edge->flags & DLE_EOP)
            break;
    }
    GEN_ASSERT(num_edges == nedges, DCONT_STATUS_ARG);
    GEN_RAISE(mat__poly_close(*poly_p));
    mat_poly_struc *poly = *poly_p;
    if (C_POLY_LIMITS(poly).y_max - C_POLY_LIMITS(poly).y_min <= 1)
        poly[0].e.poly.flags |= MAT_POLY_ISLAND | MAT_POLY_CHECKED;
    return E_OK;
}

/* mat__dcont_run_to_poly
 *     A run as a closed polygon of rounded edges; freed again on failure. */
int mat__dcont_run_to_poly(mat_dcont_struc *dcont, int first, int count, mat_poly_struc **poly_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(poly_p), DCONT_STATUS_ARG);
    *poly_p = NULL;
    int st = run_build(dcont, first, count, poly_p);
    if (st != E_OK) {
        mat__cont_free(*poly_p);
        *poly_p = NULL;
        GEN_RAISE(st);
    }
    return E_OK;
}

/* Closes the open polygon and hands a valid one to the contour. */
static int close_into(mat_poly_struc **poly_p, mat_cont_struc **cont_p, int tol)
{
    int st = mat__poly_close(*poly_p);
    if (st == E_OK && poly_valid(*poly_p)) {
        if (C_POLY_NEDGE(*poly_p) > 8 && tol > 0)
            (void)mat__poly_simplify(poly_p, tol, 40, 10160000, 0);
        if (poly_valid(*poly_p))
            st = mat__cont_add_poly(*poly_p, cont_p);
    } else {
        st = E_OK; /* an empty or flat run adds nothing */
    }
    mat__cont_free(*poly_p);
    *poly_p = NULL;
    return st;
}

static int to_cont(mat_dcont_struc *dcont, mat_cont_struc **cont_p, int tol)
{
    mat_poly_struc *poly = NULL;
    for (int e = dcont->first_edge; e >= 0; e = dcont->local_edges[e].next) {
        const mat_dcont_edge_struc *le = &dcont->local_edges[e];
        mat_cont_struc rec;
        edge_to_rec(le, &rec);
        bool point = C_TYPE(&rec) == MAT_CONT_TYPE_SEG && PT_EQ_INT(rec.e.seg.ps, rec.e.seg.pe);
        if (!point) {
            if (poly == NULL)
                GEN_RAISE(mat__poly_alloc(2, &poly, __FILE__, __LINE__));
            int st = mat__poly_add_edges(&poly, &rec, 1);
            if (st != E_OK) {
                mat__cont_free(poly);
                GEN_RAISE(st);
            }
        }
        if ((le->flags & DLE_EOP) && poly != NULL)
            GEN_RAISE(close_into(&poly, cont_p, tol));
    }
    mat__cont_free(poly);
    return E_OK;
}

/* mat__dcont_to_cont
 *     The whole graph as one contour of its valid runs; runs of more than eight
 *     edges are simplified within tol when tol > 0. */
int mat__dcont_to_cont(mat_dcont_struc *dcont, mat_cont_struc **cont_p, int tol)
{
    GEN_ASSERT(L_PTR(cont_p), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont->inited, DCONT_STATUS_ARG);
    *cont_p = NULL;
    mat_cont_struc *cont = NULL;
    GEN_RAISE(mat__cont_alloc(dcont->nedges_live + 2, &cont, __FILE__, __LINE__));
    int st = to_cont(dcont, &cont, tol);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

int mat__dcont_get_cont(int dcd, mat_cont_struc **cont_p, int tol)
{
    GEN_ASSERT(L_PTR(cont_p), DCONT_STATUS_ARG);
    *cont_p = NULL;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_to_cont(dcont, cont_p, tol));
    return E_OK;
}

/* The next run after the cursor that gives a valid polygon, as an island. */
static int next_valid(mat_dcont_struc *dcont, int *cursor_p, mat_poly_struc **poly_p)
{
    *poly_p = NULL;
    for (;;) {
        int first, n;
        GEN_RAISE(mat__dcont_poly_next(dcont, cursor_p, &first, &n));
        if (*cursor_p == -1)
            return E_OK;
        mat_poly_struc *poly;
        GEN_RAISE(mat__dcont_run_to_poly(dcont, first, n, &poly));
        if (!poly_valid(poly)) {
            mat__cont_free(poly);
            continue;
        }
        if (!C_POLY_ISLAND(poly)) {
            int st = mat__poly_reverse(poly);
            if (st != E_OK) {
                mat__cont_free(poly);
                GEN_RAISE(st);
            }
        }
        *poly_p = poly;
        return E_OK;
    }
}

/* mat__dcont_next_poly
 *     The next valid polygon after the cursor, holes turned into islands; NULL
 *     and cursor -1 at the end. */
int mat__dcont_next_poly(int dcd, mat_poly_struc **poly_p, int *cursor_p)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(cursor_p), DCONT_STATUS_ARG);
    *poly_p = NULL;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(next_valid(dcont, cursor_p, poly_p));
    return E_OK;
}

/* mat__dcont_get_polys
 *     The valid polygons as islands, simplified; the array and the polygons are
 *     the caller's. */
int mat__dcont_get_polys(int dcd, mat_poly_struc ***poly_list_p, int *count_p)
{
    GEN_ASSERT(L_PTR(poly_list_p), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(count_p), DCONT_STATUS_ARG);
    *poly_list_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    int npolys;
    GEN_RAISE(mat__dcont_npolys(dcont, &npolys));
    if (npolys == 0)
        return E_OK;
    mat_poly_struc **poly_list = (mat_poly_struc **)GEN_CALLOC(npolys, sizeof(mat_poly_struc *));
    GEN_ASSERT(L_PTR(poly_list), DCONT_STATUS_ALLOC);
    int n = 0, cursor = -1, st = E_OK;
    while (n < npolys) {
        mat_poly_struc *poly;
        st = next_valid(dcont, &cursor, &poly);
        if (st != E_OK || poly == NULL)
            break;
        (void)mat__poly_simplify(&poly, 800, 40, 10160000, 0);
        poly_list[n++] = poly;
    }
    if (st != E_OK) {
        for (int i = 0; i < n; i++)
            mat__cont_free(poly_list[i]);
        GEN_FREE(poly_list);
        GEN_RAISE(st);
    }
    if (n == 0) {
        GEN_FREE(poly_list);
        return E_OK;
    }
    *poly_list_p = poly_list;
    *count_p = n;
    return E_OK;
}

/* Appends the run of a node to the contour, reversed when its orientation is not
 * the wanted one (an island where a hole belongs is only noted in the log). */
static int inh_add(mat_dcont_struc *dcont, const mat_dcont_dlevel_node_struc *node, bool hole, mat_cont_struc **cont_p)
{
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__dcont_run_to_poly(dcont, node->first_edge, node->nedges, &poly));
    int st = E_OK;
    if (!hole) {
        if (!GEN_CHECK(C_LEGAL_POLY(poly)) || !GEN_CHECK(C_POLY_ISLAND(poly)))
            st = DCONT_STATUS_ARG;
    } else if (C_POLY_ISLAND(poly)) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(!(((mat_cont_struc *) (poly))->e.poly.flags.is_island)) at %s %d\n", __FILE__,
                        __LINE__);
        gen__log_echo_on();
        st = mat__poly_reverse(poly);
    }
    if (st == E_OK)
        st = mat__cont_add_poly(poly, cont_p);
    mat__cont_free(poly);
    return st;
}

static int inh_build(mat_dcont_struc *dcont, const mat_dcont_dlevel_struc *dlevel, mat_cont_struc **cont_p)
{
    for (int nl = 0; nl <= dlevel->max_level; nl += 2)
        for (int np = 0; np < dlevel->poly_num; np++) {
            const mat_dcont_dlevel_node_struc *node = &dlevel->nodes[np];
            if (node->level != nl)
                continue;
            GEN_RAISE(inh_add(dcont, node, false, cont_p));
            if (node->child < 0)
                continue;
            GEN_ASSERT(node->child < dlevel->poly_num && node->child > np, DCONT_STATUS_ARG);
            for (int c = node->child; c < dlevel->poly_num && dlevel->nodes[c].parent == np; c++) {
                const mat_dcont_dlevel_node_struc *node_child = &dlevel->nodes[c];
                GEN_ASSERT(node_child->level == nl + 1, DCONT_STATUS_ARG);
                GEN_RAISE(inh_add(dcont, node_child, true, cont_p));
            }
        }
    return E_OK;
}

/* mat__dcont_get_inh_cont
 *     The graph as one contour in which every island is directly followed by its
 *     holes, by the nesting levels of the runs. */
int mat__dcont_get_inh_cont(int dcd, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p), DCONT_STATUS_ARG);
    *cont_p = NULL;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    mat_dcont_dlevel_struc dlevel;
    GEN_RAISE(mat__dcont_dlevel_init(&dlevel));
    mat_cont_struc *cont = NULL;
    int st = mat__dcont_dlevel_compute(dcont, &dlevel);
    if (st == E_OK)
        st = mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    if (st == E_OK)
        st = inh_build(dcont, &dlevel, &cont);
    mat__dcont_dlevel_free(&dlevel);
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

/* mat__dcont_get_cont_polys
 *     The valid polygons, holes turned into islands, nested by the geometry core
 *     into one contour of islands and holes. */
int mat__dcont_get_cont_polys(int dcd, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont_p), DCONT_STATUS_ARG);
    *cont_p = NULL;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    int npolys;
    GEN_RAISE(mat__dcont_npolys(dcont, &npolys));
    mat_poly_struc **poly_list = NULL;
    if (npolys > 0) {
        poly_list = (mat_poly_struc **)GEN_CALLOC(npolys, sizeof(mat_poly_struc *));
        GEN_ASSERT(L_PTR(poly_list), DCONT_STATUS_ALLOC);
    }
    int n = 0, cursor = -1, st = E_OK;
    while (st == E_OK && n < npolys) {
        mat_poly_struc *poly;
        st = next_valid(dcont, &cursor, &poly);
        if (st != E_OK || poly == NULL)
            break;
        poly_list[n++] = poly;
    }
    if (st == E_OK && n > 0)
        st = mat__cont_nest_islands(poly_list, n, 0, cont_p);
    else if (st == E_OK)
        st = mat__cont_alloc(2, cont_p, __FILE__, __LINE__);
    for (int i = 0; i < n; i++)
        mat__cont_free(poly_list[i]);
    if (poly_list != NULL)
        GEN_FREE(poly_list);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_poly_limits
 *     The union of the limits of a run's edges, from first to its run end. */
int mat__dcont_poly_limits(mat_dcont_struc *dcont, int first, int count, double *limits)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(limits), DCONT_STATUS_ARG);
    limits[0] = limits[1] = MAXINT;
    limits[2] = limits[3] = -MAXINT;
    int k = 0;
    for (int e = first; e >= 0 && k < count; e = dcont->local_edges[e].next, k++) {
        const mat_dcont_edge_struc *le = &dcont->local_edges[e];
        limits[0] = std::min(limits[0], le->limits.x_min);
        limits[1] = std::min(limits[1], le->limits.y_min);
        limits[2] = std::max(limits[2], le->limits.x_max);
        limits[3] = std::max(limits[3], le->limits.y_max);
        if (le->flags & DLE_EOP)
            break;
    }
    return E_OK;
}

static int run_dshapes(mat_dcont_struc *dcont, int first, int count, mat_dshape_struc **shapes_p)
{
    mat_dshape_struc *shapes = (mat_dshape_struc *)GEN_MALLOC((size_t)count * sizeof(mat_dshape_struc));
    GEN_ASSERT(shapes, DCONT_STATUS_ALLOC);
    int k = 0, st = E_OK;
    for (int e = first; st == E_OK && e >= 0 && k < count; e = dcont->local_edges[e].next)
        st = mat__dcont_edge_to_dshape(&dcont->local_edges[e], &shapes[k++]);
    if (st != E_OK) {
        GEN_FREE(shapes);
        GEN_RAISE(st);
    }
    *shapes_p = shapes;
    return E_OK;
}

/* The next run after the cursor with a valid polygon, or checked but flat with a
 * height above the tolerance in doubles (then without a polygon). */
static int next_shapes_run(mat_dcont_struc *dcont, int *cursor_p, mat_poly_struc **poly_p, int *first_p, int *n_p,
                           double *limits)
{
    for (;;) {
        GEN_RAISE(mat__dcont_poly_next(dcont, cursor_p, first_p, n_p));
        if (*cursor_p == -1)
            return E_OK;
        mat_poly_struc *poly;
        GEN_RAISE(mat__dcont_run_to_poly(dcont, *first_p, *n_p, &poly));
        GEN_RAISE(mat__dcont_poly_limits(dcont, *first_p, *n_p, limits));
        if (poly_valid(poly)) {
            int st = C_POLY_ISLAND(poly) ? E_OK : mat__poly_reverse(poly);
            if (st != E_OK) {
                mat__cont_free(poly);
                GEN_RAISE(st);
            }
            *poly_p = poly;
            return E_OK;
        }
        bool flat = C_LEGAL_POLY(poly) && limits[3] - limits[1] > DP_TOL;
        mat__cont_free(poly);
        if (flat)
            return E_OK;
    }
}

/* mat__dcont_next_poly_shapes
 *     Like mat__dcont_next_poly, with the run's edges as a new dshape array and
 *     its limits; a run too flat for a polygon but higher than the tolerance comes
 *     without a polygon. At the end no polygon, no dshapes, cursor -1. */
int mat__dcont_next_poly_shapes(int dcd, mat_poly_struc **poly_p, int *cursor_p, mat_dshape_struc **shapes_p,
                                int *count_p, double *limits)
{
    GEN_ASSERT(L_PTR(poly_p) && L_PTR(cursor_p) && L_PTR(shapes_p) && L_PTR(count_p) && L_PTR(limits),
               DCONT_STATUS_ARG);
    *poly_p = NULL;
    *shapes_p = NULL;
    *count_p = 0;
    limits[0] = limits[1] = MAXINT;
    limits[2] = limits[3] = -MAXINT;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    int first = -1, n = 0;
    GEN_RAISE(next_shapes_run(dcont, cursor_p, poly_p, &first, &n, limits));
    if (*cursor_p == -1) {
        limits[0] = limits[1] = MAXINT;
        limits[2] = limits[3] = -MAXINT;
        return E_OK;
    }
    int st = run_dshapes(dcont, first, n, shapes_p);
    if (st != E_OK) {
        mat__cont_free(*poly_p);
        *poly_p = NULL;
        GEN_RAISE(st);
    }
    *count_p = n;
    return E_OK;
}

/* mat__dcont_vertex_info
 *     By handle: the vertex information records at a point, cut points included. */
int mat__dcont_vertex_info(int dcd, const mat_dpoint_struc *point, mat_dcont_vertex_info_struc **info_p, int *count_p)
{
    GEN_ASSERT(L_PTR(info_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *info_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_cp_vertex_info(dcont, point, info_p, count_p, 1));
    return E_OK;
}

/* mat__dcont_vertex_edges
 *     The edges that have an end at the point, as a new dshape array. */
int mat__dcont_vertex_edges(int dcd, const mat_dpoint_struc *point, mat_dshape_struc **shapes_p, int *count_p)
{
    GEN_ASSERT(L_PTR(shapes_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *shapes_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    mat_dcont_vertex_info_struc *info = NULL;
    int n = 0;
    GEN_RAISE(mat__dcont_cp_vertex_info(dcont, point, &info, &n, 1));
    if (n == 0)
        return E_OK;
    mat_dshape_struc *shapes = (mat_dshape_struc *)GEN_MALLOC((size_t)n * sizeof(mat_dshape_struc));
    int st = GEN_CHECK(shapes) ? E_OK : DCONT_STATUS_ALLOC;
    for (int i = 0; st == E_OK && i < n; i++)
        st = mat__dcont_edge_to_dshape(&dcont->local_edges[info[i].nlocal_edge], &shapes[i]);
    GEN_FREE(info);
    if (st != E_OK) {
        if (shapes != NULL)
            GEN_FREE(shapes);
        GEN_RAISE(st);
    }
    *shapes_p = shapes;
    *count_p = n;
    return E_OK;
}

/* mat__dcont_near_edges
 *     The edges the grid index lists in the cells about the point (at least the
 *     nearest ones when the graph has any), as a new dshape array. */
int mat__dcont_near_edges(int dcd, const mat_dpoint_struc *point, mat_dshape_struc **shapes_p, int *count_p)
{
    GEN_ASSERT(L_PTR(shapes_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *shapes_p = NULL;
    *count_p = 0;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 100, 100));
    int st = mat__dcont_index_near_point(dcont, point, &list);
    if (st == E_OK)
        st = mat__dcont_list_dshapes(dcont, &list, NULL, shapes_p, count_p);
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    return E_OK;
}

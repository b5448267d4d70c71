/* mat_dcont_graph_level.cpp
 *     Nesting levels of a contour graph's polygon runs: how deep each run lies
 *     inside the others, with its parent and first child. Even levels are
 *     islands, odd levels holes. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Boxes are bucketed into cells 2^16 = 65536 units wide.
#define DLEVEL_CELL_SHIFT 16
#define DLEVEL_PI 3.14159265358979323846

// Widens the box by one unit before bucketing, so a box edge near a cell border lands in both
// cells. Example: x_min 65536.5 gives (65536 - 1) >> 16 = 0, and x_max 65536.5 gives (65536 + 1)
// >> 16 = 1.
static int level_cell_lo(double v) { return ((int)v - 1) >> DLEVEL_CELL_SHIFT; }
static int level_cell_hi(double v) { return ((int)v + 1) >> DLEVEL_CELL_SHIFT; }

// Box layout is x_min, y_min, x_max, y_max, so this is the bounding box's area.
static double node_area(const mat_dcont_dlevel_node_struc *n) { return (n->box[2] - n->box[0]) * (n->box[3] - n->box[1]); }

// Orders by descending box area; areas within DP_TOL of each other compare equal.
int mat__dcont_dlevel_cmp_area(const void *a, const void *b)
{
    double aa = node_area((const mat_dcont_dlevel_node_struc *)a);
    double ab = node_area((const mat_dcont_dlevel_node_struc *)b);
    if (aa > ab + DP_TOL)
        return -1;
    if (aa >= ab - DP_TOL)
        return 0;
    return 1;
}

// Orders by ascending level, then by ascending parent index, so siblings end up next to each
// other.
int mat__dcont_dlevel_cmp_level(const void *a, const void *b)
{
    const mat_dcont_dlevel_node_struc *na = (const mat_dcont_dlevel_node_struc *)a;
    const mat_dcont_dlevel_node_struc *nb = (const mat_dcont_dlevel_node_struc *)b;
    if (na->level != nb->level)
        return na->level < nb->level ? -1 : 1;
    if (na->parent != nb->parent)
        return na->parent < nb->parent ? -1 : 1;
    return 0;
}

/* mat__dcont_dlevel_init
 *     One node per polygon run of the graph, all outermost; a graph without live
 *     edges leaves the record empty. */
int mat__dcont_dlevel_init(mat_dcont_struc *dcont, mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    // Zeroing first gives a NULL node array and a zero index handle, which mat__dcont_dlevel_free
    // accepts on the early returns below.
    std::memset(dlevel, 0, sizeof(*dlevel));
    if (dcont->nedges_live <= 0)
        return E_OK;
    int n = 0;
    GEN_RAISE(mat__dcont_npolys(dcont, &n));
    if (n <= 0)
        return E_OK;
    dlevel->nodes = (mat_dcont_dlevel_node_struc *)GEN_MALLOC((size_t)n * sizeof(mat_dcont_dlevel_node_struc));
    GEN_ASSERT(L_PTR(dlevel->nodes), DCONT_STATUS_ALLOC);
    dlevel->n_alloc = n;
    // A cursor of -1 asks mat__dcont_poly_next for the first run, and it returns -1 again when the
    // runs are exhausted.
    int cursor = -1, num = 0, st = E_OK;
    for (;;) {
        int first = -1, count = 0;
        st = mat__dcont_poly_next(dcont, &cursor, &first, &count);
        if (st != E_OK || cursor == -1)
            break;
        if (!GEN_CHECK(num < dlevel->n_alloc)) {
            st = DCONT_STATUS_ARG;
            break;
        }
        mat_dcont_dlevel_node_struc *node = &dlevel->nodes[num];
        *node = {cursor, first, count, 0, -1, -1, num, {0, 0, 0, 0}};
        st = mat__dcont_poly_limits(dcont, first, count, node->box);
        if (st != E_OK)
            break;
        num++;
    }
    // A failure part way through frees the nodes filled so far and leaves the record zeroed.
    if (st != E_OK) {
        mat__dcont_dlevel_free(dlevel);
        GEN_RAISE(st);
    }
    dlevel->poly_num = num;
    dlevel->max_level = 0;
    return E_OK;
}

// Each node is entered under its array position, so the index is only valid for the node order
// current at the time it is built.
int mat__dcont_dlevel_index(mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    if (dlevel->poly_num <= 0)
        return E_OK;
    gen_2d_param_struc param = {dlevel->poly_num, 30, dlevel->poly_num, 30};
    GEN_RAISE(gen__2d_create(NULL, 0, &param, &dlevel->index_id));
    for (int i = 0; i < dlevel->poly_num; i++) {
        const double *b = dlevel->nodes[i].box;
        GEN_RAISE(gen__2d_add(dlevel->index_id, level_cell_lo(b[0]), level_cell_lo(b[1]), level_cell_hi(b[2]),
                              level_cell_hi(b[3]), i));
    }
    GEN_RAISE(gen__2d_sort(dlevel->index_id, 1));
    return E_OK;
}

/* A point of the run for the inclusion test: its start point, or, when that lies
 * on the other run (runs of one graph may meet at a vertex), the middle of the
 * first edge that does not. */
static mat_dpoint_struc edge_mid(const mat_dcont_edge_struc *e)
{
    // A segment gives its midpoint. A curve gives the point at half its signed sweep from the
    // start angle. Example: start angle 0, end angle pi/2, clockwise: ccw = pi/2, sweep = -3pi/2,
    // middle at -3pi/4. Equal ends give a full turn.
    if (e->type == MAT_CONT_TYPE_SEG)
        return {(e->s.seg.ps.x + e->s.seg.pe.x) / 2, (e->s.seg.ps.y + e->s.seg.pe.y) / 2};
    const mat_dcurve_struc &c = e->s.curve;
    double r = std::hypot(c.ps.x - c.pc.x, c.ps.y - c.pc.y);
    double a0 = std::atan2(c.ps.y - c.pc.y, c.ps.x - c.pc.x);
    double a1 = std::atan2(c.pe.y - c.pc.y, c.pe.x - c.pc.x);
    double ccw = a1 - a0;
    while (ccw <= DP_TOL)
        ccw += 2 * DLEVEL_PI;
    double sweep = (c.flags & MAT_CURVE_CW) ? -(2 * DLEVEL_PI - ccw) : ccw;
    if (std::fabs(sweep) <= DP_TOL)
        sweep = (c.flags & MAT_CURVE_CW) ? -2 * DLEVEL_PI : 2 * DLEVEL_PI;
    double am = a0 + sweep / 2;
    return {c.pc.x + r * std::cos(am), c.pc.y + r * std::sin(am)};
}

static int run_shapes(mat_dcont_struc *dcont, int first, int num, mat_dshape_struc **shapes_p)
{
    // At least one slot is allocated even for num 0. The walk follows next links and stops after
    // num edges or at the list end.
    mat_dshape_struc *shapes = (mat_dshape_struc *)GEN_MALLOC((size_t)(num > 0 ? num : 1) * sizeof(mat_dshape_struc));
    GEN_ASSERT(L_PTR(shapes), DCONT_STATUS_ALLOC);
    int k = 0, st = E_OK;
    for (int e = first; st == E_OK && e >= 0 && k < num; e = dcont->local_edges[e].next)
        st = mat__dcont_edge_to_dshape(&dcont->local_edges[e], &shapes[k++]);
    if (st != E_OK) {
        GEN_FREE(shapes);
        GEN_RAISE(st);
    }
    *shapes_p = shapes;
    return E_OK;
}

/* Whether run 1 lies inside run 2: the first of its points (start, then edge
 * middles) that is off run 2 decides; *inside_p -1 when every one is on it. */
static int run_in_run(mat_dcont_struc *dcont, int first1, int num1, int first2, int num2, int *inside_p)
{
    mat_dshape_struc *shapes = NULL;
    GEN_RAISE(run_shapes(dcont, first2, num2, &shapes));
    *inside_p = -1;
    int st = E_OK;
    int e = first1;
    // Step k = -1 tests the first edge's start point, and each later step tests the middle of the
    // next edge. Only a point strictly off run 2 decides, by crossing parity: an odd count means
    // inside.
    for (int k = -1; st == E_OK && k < num1 && e >= 0; k++) {
        mat_dpoint_struc p = k < 0 ? dcont->local_edges[first1].s.seg.ps : edge_mid(&dcont->local_edges[e]);
        int count = 0;
        char on = 0;
        st = mat__query_dpoint_in_dshapes(&p, shapes, num2, &count, &on);
        if (st == E_OK && !on) {
            *inside_p = count % 2;
            break;
        }
        if (k >= 0)
            e = dcont->local_edges[e].next;
    }
    GEN_FREE(shapes);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__dcont_rel_polys
 *     Relation of two polygon runs of one graph: DCONT_REL_DISJOINT when their
 *     boxes are apart or neither holds the other, DCONT_REL_IN when run 1 lies
 *     inside run 2, DCONT_REL_CONTAINS when run 2 lies inside run 1. */
int mat__dcont_rel_polys(mat_dcont_struc *dcont, int first1, int num1, int first2, int num2, int *relation_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(relation_p), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(first1 >= 0 && first2 >= 0 && num1 > 0 && num2 > 0, DCONT_STATUS_ARG);
    double b1[4], b2[4];
    GEN_RAISE(mat__dcont_poly_limits(dcont, first1, num1, b1));
    GEN_RAISE(mat__dcont_poly_limits(dcont, first2, num2, b2));
    *relation_p = DCONT_REL_DISJOINT;
    // Boxes apart by more than DP_TOL settle the relation as disjoint without any point tests.
    if (b1[2] < b2[0] - DP_TOL || b1[0] > b2[2] + DP_TOL || b1[3] < b2[1] - DP_TOL || b1[1] > b2[3] + DP_TOL)
        return E_OK;
    int in = 0;
    GEN_RAISE(run_in_run(dcont, first1, num1, first2, num2, &in));
    if (in == 1) {
        *relation_p = DCONT_REL_IN;
        return E_OK;
    }
    int out_in = 0;
    GEN_RAISE(run_in_run(dcont, first2, num2, first1, num1, &out_in));
    // Both tests returning -1 means every sampled point of each run lies on the other run; this
    // case is reported as an argument error.
    GEN_ASSERT_QUIET(in != -1 || out_in != -1, DCONT_STATUS_ARG);
    // in 0 with out_in 0 or -1 leaves the relation at DCONT_REL_DISJOINT.
    if (out_in == 1)
        *relation_p = DCONT_REL_CONTAINS;
    return E_OK;
}

/* mat__dcont_dlevel_compute
 *     Levels, parents and first children of the runs; the nodes end sorted by
 *     level, then by parent, so that a node's children follow its first child. */
int mat__dcont_dlevel_compute(mat_dcont_struc *dcont, mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    int n = dlevel->poly_num;
    if (n <= 0)
        return E_OK;
    // Sorting by descending area puts a run before any run it can contain. This works because a
    // container's box is at least as large as the box of what it holds.
    std::stable_sort(dlevel->nodes, dlevel->nodes + n, [](const auto &a, const auto &b) {
        return mat__dcont_dlevel_cmp_area(&a, &b) < 0;
    });
    GEN_RAISE(mat__dcont_dlevel_index(dlevel));
    // orig records the area-sorted position that parent values refer to until they are remapped
    // after the level sort.
    for (int i = 0; i < n; i++)
        dlevel->nodes[i].orig = i;
    dlevel->max_level = 0;
    gen_ind_list_struc list;
    GEN_RAISE(gen__sort_ind_list_init(&list, 100, 100));
    int st = E_OK;
    // Containers of node j are met in order of shrinking area, so the last assignment comes from
    // the smallest one, which is the direct parent. Its level is already final by then, because
    // every container of i has a smaller index than i.
    for (int i = 0; st == E_OK && i < n; i++) {
        mat_dcont_dlevel_node_struc *ni = &dlevel->nodes[i];
        const double *b = ni->box;
        list.num = 0;
        st = gen__2d_query_near(dlevel->index_id, level_cell_lo(b[0]), level_cell_lo(b[1]), level_cell_hi(b[2]),
                                level_cell_hi(b[3]), 0, &list);
        for (int k = 0; st == E_OK && k < list.num; k++) {
            int j = list.ind[k];
            // Only runs later in area order can be inside run i.
            if (j <= i)
                continue;
            mat_dcont_dlevel_node_struc *nj = &dlevel->nodes[j];
            int relation = DCONT_REL_NONE;
            st = mat__dcont_rel_polys(dcont, ni->first_edge, ni->nedges, nj->first_edge, nj->nedges, &relation);
            if (st != E_OK)
                break;
            if (relation == DCONT_REL_DISJOINT || relation == DCONT_REL_TOUCH)
                continue;
            if (relation == DCONT_REL_CONTAINS || relation == DCONT_REL_CONTAINS_TOUCH) {
                nj->parent = i;
                nj->level = ni->level + 1;
                continue;
            }
            // Any other relation, such as DCONT_REL_IN, stops the scan with DCONT_STATUS_ARG.
            if (!GEN_CHECK(relation != relation))
                st = DCONT_STATUS_ARG;
        }
    }
    gen__sort_ind_list_free(&list);
    GEN_RAISE(st);
    std::stable_sort(dlevel->nodes, dlevel->nodes + n, [](const auto &a, const auto &b) {
        return mat__dcont_dlevel_cmp_level(&a, &b) < 0;
    });
    // Nodes are sorted by ascending level, so the last node holds the deepest level.
    dlevel->max_level = dlevel->nodes[n - 1].level;
    if (dlevel->max_level == 0)
        return E_OK;
    // Each group of nodes sharing a level and an old parent is contiguous. For each group, the
    // parent's new position is found through orig, its child field is set to the group's first
    // node, and the group's parent fields are rewritten. Example: [A l0 orig0, B l0 orig1, C l1
    // parent0, D l1 parent0] gives A.child 2, and C and D get parent 0.
    for (int i = 0; i < n;) {
        mat_dcont_dlevel_node_struc *node = &dlevel->nodes[i];
        if (node->level == 0) {
            i++;
            continue;
        }
        int old_parent = node->parent, found = -1;
        for (int p = 0; p < n && found < 0; p++)
            if (dlevel->nodes[p].level == node->level - 1 && dlevel->nodes[p].orig == old_parent)
                found = p;
        GEN_ASSERT(found >= 0, DCONT_STATUS_ARG);
        dlevel->nodes[found].child = i;
        int lv = node->level;
        // The loop always advances at least once, because node i matches its own level and parent.
        for (; i < n && dlevel->nodes[i].level == lv && dlevel->nodes[i].parent == old_parent; i++)
            dlevel->nodes[i].parent = found;
    }
    return E_OK;
}

// Zeroing after the frees means a second call finds nothing to release.
int mat__dcont_dlevel_free(mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    if (dlevel->nodes != NULL)
        GEN_FREE(dlevel->nodes);
    if (dlevel->index_id != 0 && gen__2d_is_legal(dlevel->index_id))
        gen__2d_free(dlevel->index_id);
    std::memset(dlevel, 0, sizeof(*dlevel));
    return E_OK;
}

// free_each decides whether the listed contours are freed too or only the array that holds them.
int mat__dcont_poly_list_free(mat_poly_struc **poly_list, int n, int free_each)
{
    GEN_ASSERT(L_PTR(poly_list), DCONT_STATUS_ARG);
    if (free_each)
        for (int i = 0; i < n; i++)
            mat__cont_free(poly_list[i]);
    GEN_FREE(poly_list);
    return E_OK;
}

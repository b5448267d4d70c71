/* mat_cop_pool.cpp
 *     The contour engine's pool of local edges: taking records, chaining them into
 *     engine contours, unlinking them, and keeping a contour's bucket index over
 *     its edge boxes. Records are addressed by number and never move in meaning;
 *     the pool grows by half its size (at least 1000 records) and never shrinks,
 *     so that a large working set is not copied again every 1000 records. */
#include "mat.h"

#define POOL_STEP 1000

/* The pool itself: read inline by mat__cop_edge. */
local_edge *mat_cop_pool_edges = NULL;
int mat_cop_pool_num_alloc = 0;

namespace {

int g_num_free = 0;
int g_free_head = -1;
local_edges_control g_control = {&g_num_free, &mat_cop_pool_num_alloc, &g_free_head, &mat_cop_pool_edges};

} // namespace

/* mat__cop_edges_control
 *     The control record of the engine's one pool. */
local_edges_control *mat__cop_edges_control(void)
{
    return &g_control;
}

/* mat__cop_cont_init
 *     Sets an engine contour empty, without an index. */
void mat__cop_cont_init(g_cont *cont)
{
    cont->first = cont->last = -1;
    cont->num = 0;
    cont->index_id = -1;
    cont->cand_head = -1;
    cont->num_cand = 0;
    cont->x_min = cont->y_min = MAXINT;
    cont->x_max = cont->y_max = -MAXINT;
}

/* mat__cop_cont_clear
 *     Gives the whole chain of an engine contour back to the pool at once and
 *     empties it; its index is cleared, not freed. Returns 0 or 21001. */
int mat__cop_cont_clear(g_cont *cont)
{
    GEN_ASSERT(L_PTR(cont), MAT_COP_STATUS_ARG);
    if (cont->index_id >= 0)
        GEN_RAISE(gen__2d_clear(cont->index_id));
    if (cont->first >= 0) {
        int last = cont->last;
        local_edges_control *local_edges_control = &g_control;
        GEN_ASSERT(last >= 0 && last < *(local_edges_control->num_alloc), MAT_COP_STATUS_ARG);
        mat_cop_pool_edges[last].next = g_free_head;
        g_free_head = cont->first;
        g_num_free += cont->num;
    }
    int index_id = cont->index_id;
    mat__cop_cont_init(cont);
    cont->index_id = index_id;
    return E_OK;
}

/* mat__cop_edge_alloc
 *     Takes a record from the pool, growing it when none is free: the new
 *     records are taken in number order, as the pool's order of numbers does
 *     not depend on the size of a growth step.
 * Stores its number; returns 0, 21001 or 21002. */
int mat__cop_edge_alloc(int *num_edge_p, local_edges_control *local_edges_control)
{
    GEN_ASSERT(L_PTR(num_edge_p) && L_PTR(local_edges_control), MAT_COP_STATUS_ARG);
    struct local_edges_control *c = local_edges_control;
    if (*c->free_local_edges < 0) {
        int old = *c->num_alloc;
        GEN_ASSERT(old < MAXINT / 2, MAT_COP_STATUS_ALLOC);
        const int step = old / 2 > POOL_STEP ? old / 2 : POOL_STEP;
        local_edge *_new_buf =
            (local_edge *)GEN_REALLOC(*c->local_edges, sizeof(local_edge) * ((size_t)old + (size_t)step));
        GEN_ASSERT(L_PTR(_new_buf), MAT_COP_STATUS_ALLOC);
        *c->local_edges = _new_buf;
        for (int i = old; i < old + step; i++)
            _new_buf[i].next = i + 1;
        _new_buf[old + step - 1].next = *c->free_local_edges;
        *c->free_local_edges = old;
        *c->num_alloc = old + step;
        *c->num_free += step;
    }
    int *free_local_edges = c->free_local_edges, *alloc_local_edges = c->num_alloc;
    GEN_ASSERT(*free_local_edges < *alloc_local_edges, MAT_COP_STATUS_ARG);
    int n = *c->free_local_edges;
    local_edge *e = &(*c->local_edges)[n];
    *c->free_local_edges = e->next;
    *c->num_free -= 1;
    e->f.dropped = e->f.moved = e->f.listed = 0;
    e->next = e->prev = e->cand_next = -1;
    *num_edge_p = n;
    return E_OK;
}

/* mat__cop_edge_unlink
 *     Unlinks edge num_edge from its contour; with keep 0 the record goes back to
 *     the pool. Returns 0 or 21001. */
int mat__cop_edge_unlink(g_cont *g_cont, int num_edge, int keep)
{
    int alloc_local_edges = mat_cop_pool_num_alloc;
    local_edge *local_edges = mat_cop_pool_edges;
    GEN_ASSERT(L_PTR(g_cont), MAT_COP_STATUS_ARG);
    GEN_ASSERT(num_edge >= 0 && num_edge <alloc_local_edges, MAT_COP_STATUS_ARG);
    local_edge *e = &local_edges[num_edge];
    if (g_cont->index_id >= 0)
        GEN_RAISE(mat__cop_edge_index(g_cont, e, num_edge, 1));
    int num_prev = e->prev, num_next = e->next;
    if (num_prev >= 0) {
        GEN_ASSERT(num_prev < alloc_local_edges, MAT_COP_STATUS_ARG);
        GEN_ASSERT(local_edges[num_prev].next == num_edge, MAT_COP_STATUS_ARG);
        local_edges[num_prev].next = num_next;
    }
    if (num_next >= 0) {
        GEN_ASSERT(num_next < alloc_local_edges, MAT_COP_STATUS_ARG);
        GEN_ASSERT(local_edges[num_next].prev == num_edge, MAT_COP_STATUS_ARG);
        local_edges[num_next].prev = num_prev;
    }
    if (g_cont->last == num_edge) {
        GEN_ASSERT(num_next == -1, MAT_COP_STATUS_ARG);
        g_cont->last = num_prev;
    }
    if (g_cont->first == num_edge) {
        GEN_ASSERT(num_prev == -1, MAT_COP_STATUS_ARG);
        g_cont->first = num_next;
    }
    if (e->f.listed)
        g_cont->num_cand--;
    g_cont->num--;
    if (!keep) {
        e->next = g_free_head;
        g_free_head = num_edge;
        g_num_free++;
    }
    return E_OK;
}

/* mat__cop_edge_append
 *     Appends edge num_edge at the end of the contour; with keep_limits 0 the
 *     contour's box grows by the edge's box. Returns 0, 21001 or the index's status. */
int mat__cop_edge_append(g_cont *cont, local_edge *edge, int num_edge, int keep_limits,
                         local_edges_control *local_edges_control)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(edge) && L_PTR(local_edges_control), MAT_COP_STATUS_ARG);
    local_edge *pool = *local_edges_control->local_edges;
    int last = cont->last;
    if (last == -1) {
        GEN_ASSERT(cont->first == -1, MAT_COP_STATUS_ARG);
        cont->first = num_edge;
    } else {
        GEN_ASSERT(last < *(local_edges_control->num_alloc), MAT_COP_STATUS_ARG);
        pool[last].next = num_edge;
    }
    edge->next = -1;
    edge->prev = last;
    cont->last = num_edge;
    /* counted as soon as it is in the chain: when its index entry fails, the
     * contour's clearing still gives it back to the pool with the rest */
    cont->num++;
    if (!keep_limits) {
        if (edge->x_min < cont->x_min) cont->x_min = edge->x_min;
        if (edge->y_min < cont->y_min) cont->y_min = edge->y_min;
        if (edge->x_max > cont->x_max) cont->x_max = edge->x_max;
        if (edge->y_max > cont->y_max) cont->y_max = edge->y_max;
    }
    if (cont->index_id >= 0)
        GEN_RAISE(mat__cop_edge_index(cont, edge, num_edge, 0));
    return E_OK;
}

/* mat__cop_edge_index
 *     op 0 enters the edge's cell box in the contour's bucket index, op 1 removes
 *     the edge. Returns 0, 21001 or the index's status. */
int mat__cop_edge_index(g_cont *cont, local_edge *edge, int num_edge, int op)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(edge), MAT_COP_STATUS_ARG);
    GEN_ASSERT(cont->index_id >= 0, MAT_COP_STATUS_ARG);
    if (op == 0) {
        int xmin = ((int)edge->x_min - 1) >> 16;
        int ymin = ((int)edge->y_min - 1) >> 16;
        int xmax = ((int)edge->x_max + 1) >> 16;
        int ymax = ((int)edge->y_max + 1) >> 16;
        GEN_ASSERT_QUIET(ymax >= ymin, MAT_COP_STATUS_ARG);
        GEN_RAISE(gen__2d_add(cont->index_id, xmin, ymin, xmax, ymax, num_edge));
        return E_OK;
    }
    if (op == 1) {
        GEN_RAISE(gen__2d_remove(cont->index_id, num_edge));
        return E_OK;
    }
    MAT_FAIL("op != op", MAT_COP_STATUS_ARG);
}

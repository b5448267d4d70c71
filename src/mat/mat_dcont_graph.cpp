/* mat_dcont_graph.cpp
 *     The double-precision contour graph: the handle table, the graph record's
 *     initialisation and release, loading contours, shapes and dshapes, and the
 *     walk that relinks the local edges into closed polygon runs. */
#include "mat.h"

#include <cmath>
#include <cstring>
#include <vector>

// Two doubles count as the same coordinate when they differ by at most DP_TOL. Every test for a
// coincident point in the walks below uses this, so points a little apart still share a vertex.
#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)

/* ---- Handle table ---- */

static struct {
    // Number of slots in graphs, used or free.
    int size;
    // Count of slots that hold a graph; create raises it and free lowers it.
    int in_use;
    // One graph record per slot; NULL marks a free slot, and create takes the lowest one.
    mat_dcont_struc **graphs;
} dcont_handle_table = {0, 0, NULL};

// A handle is its slot number plus DCONT_HANDLE_BASE. This checks only the range, not whether the
// slot holds a graph.
#define LEGAL_DCD(dcd) ((dcd) - DCONT_HANDLE_BASE >= 0 && (dcd) - DCONT_HANDLE_BASE < dcont_handle_table.size)

// Does no range check; every caller tests LEGAL_DCD first or holds a handle that create has just
// returned.
static mat_dcont_struc *dcd_graph(int dcd) { return dcont_handle_table.graphs[dcd - DCONT_HANDLE_BASE]; }

/* mat__dcont_record
 *     The graph record behind a handle. Returns 0 or 709000. */
int mat__dcont_record(int dcd, mat_dcont_struc **dcont_p)
{
    // The output pointer is checked first so that *dcont_p can be cleared; after any later failure
    // the caller sees NULL.
    GEN_ASSERT(L_PTR(dcont_p), DCONT_STATUS_ARG);
    *dcont_p = NULL;
    // The checks run in order: handle in range, slot in use, record initialised.
    GEN_ASSERT(LEGAL_DCD(dcd), DCONT_STATUS_ARG);
    mat_dcont_struc *dcont = dcd_graph(dcd);
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont->inited, DCONT_STATUS_ARG);
    *dcont_p = dcont;
    return E_OK;
}

/* mat__dcont_create
 *     A new empty graph in the lowest free slot. Fills *dcd_p (0 on failure). */
int mat__dcont_create(int *dcd_p)
{
    GEN_ASSERT(L_PTR(dcd_p), DCONT_STATUS_ARG);
    *dcd_p = 0;
    // Linear scan for the lowest free slot; it relies on free slots holding NULL.
    int slot = 0;
    while (slot < dcont_handle_table.size && dcont_handle_table.graphs[slot] != NULL)
        slot++;
    if (slot == dcont_handle_table.size) {
        // The table grows by twice its size, kept between 100 and 1,000,000 slots. From 0 it grows
        // to 100, then to 300, then to 900.
        int add = 2 * dcont_handle_table.size;
        add = add < 100 ? 100 : add > 1000000 ? 1000000 : add;
        int n = dcont_handle_table.size + add;
        // Reallocates through a temporary pointer, so a failed growth leaves the old table and its
        // size untouched.
        void *_new_buf = GEN_REALLOC(dcont_handle_table.graphs, (size_t)n * sizeof(mat_dcont_struc *));
        GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
        dcont_handle_table.graphs = (mat_dcont_struc **)_new_buf;
        // The new slots are set to NULL so the scan for a free slot, and free, see them as empty.
        for (int i = dcont_handle_table.size; i < n; i++)
            dcont_handle_table.graphs[i] = NULL;
        dcont_handle_table.size = n;
    }
    mat_dcont_struc *dcont = (mat_dcont_struc *)GEN_CALLOC(1, sizeof(mat_dcont_struc));
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    // If initialisation fails, the record is freed before any slot is taken, so the table is left
    // unchanged.
    int st = mat__dcont_init(dcont);
    if (st != E_OK) {
        GEN_FREE(dcont);
        GEN_RAISE(st);
    }
    dcont_handle_table.graphs[slot] = dcont;
    dcont_handle_table.in_use++;
    *dcd_p = slot + DCONT_HANDLE_BASE;
    return E_OK;
}

/* mat__dcont_free
 *     Releases a graph and its slot; handle 0 does nothing. */
int mat__dcont_free(int dcd)
{
    // Handle 0 is what create and copy leave on failure, so freeing it is allowed and does
    // nothing.
    if (dcd == 0)
        return E_OK;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    // The record is cleared first so its index, point array and edges are released before the
    // record itself.
    GEN_RAISE(mat__dcont_clear(dcont));
    GEN_FREE(dcont);
    // Nulling the slot lets a later create reuse it.
    dcont_handle_table.graphs[dcd - DCONT_HANDLE_BASE] = NULL;
    dcont_handle_table.in_use--;
    return E_OK;
}

static int index_rebuild(mat_dcont_struc *dcont)
{
    // A fresh index with fixed parameters; its growth value 200 matches the one used when contours
    // are loaded.
    gen_2d_param_struc param = {200, 200, 1000, 200};
    GEN_RAISE(gen__2d_create(NULL, 0, &param, &dcont->index_id));
    // Follows the live list through next from first_edge and adds each edge under its own number.
    // Edges not on the list get no entry.
    for (int e = dcont->first_edge; e >= 0; e = dcont->local_edges[e].next)
        GEN_RAISE(mat__dcont_index_add_edge(dcont, &dcont->local_edges[e], e));
    // The index is sorted after all adds, the same order the loaders use.
    GEN_RAISE(gen__2d_sort(dcont->index_id, 1));
    return E_OK;
}

/* mat__dcont_copy
 *     A new graph with the source's edges, points, limits and index. A source
 *     without live edges gives *dcd_p 0 and no new graph. */
int mat__dcont_copy(int source_dcd, int *dcd_p)
{
    GEN_ASSERT(L_PTR(dcd_p), DCONT_STATUS_ARG);
    *dcd_p = 0;
    mat_dcont_struc *sdcont;
    GEN_RAISE(mat__dcont_record(source_dcd, &sdcont));
    // A source with no live edges makes no graph, and *dcd_p stays 0.
    if (sdcont->nedges_live <= 0)
        return E_OK;
    int dcd;
    GEN_RAISE(mat__dcont_create(&dcd));
    // The handle is legal here, because create has just filled its slot.
    mat_dcont_struc *tdcont = dcd_graph(dcd);
    // The scalar state is copied as is; the new record's index_id keeps the -1 from init until the
    // index is rebuilt.
    tdcont->first_edge = sdcont->first_edge;
    tdcont->last_edge = sdcont->last_edge;
    tdcont->nedges_live = sdcont->nedges_live;
    tdcont->work1 = sdcont->work1;
    tdcont->work2 = sdcont->work2;
    tdcont->work3 = sdcont->work3;
    tdcont->limits = sdcont->limits;
    if (sdcont->cp_array_num > 0) {
        // Only the used points are copied, and the allocated count is set equal to that count, so
        // the copy has no spare room.
        tdcont->cp_array = (mat_dcont_cp_struc *)GEN_MALLOC((size_t)sdcont->cp_array_num * sizeof(mat_dcont_cp_struc));
        if (!GEN_CHECK(L_PTR(tdcont->cp_array))) {
            // Freeing through the handle also releases whatever was copied so far and empties the
            // slot.
            mat__dcont_free(dcd);
            return DCONT_STATUS_ALLOC;
        }
        std::memcpy(tdcont->cp_array, sdcont->cp_array, (size_t)sdcont->cp_array_num * sizeof(mat_dcont_cp_struc));
        tdcont->cp_array_num = tdcont->alloc_cp_array = sdcont->cp_array_num;
    }
    // Room is sized to the source's allocation, but only the used entries are copied; calloc
    // leaves the rest zeroed.
    tdcont->local_edges =
        (mat_dcont_edge_struc *)GEN_CALLOC(sdcont->alloc_local_edges, sizeof(mat_dcont_edge_struc));
    if (!GEN_CHECK(L_PTR(tdcont->local_edges))) {
        mat__dcont_free(dcd);
        return DCONT_STATUS_ALLOC;
    }
    std::memcpy(tdcont->local_edges, sdcont->local_edges,
                (size_t)sdcont->local_edges_num * sizeof(mat_dcont_edge_struc));
    tdcont->alloc_local_edges = sdcont->alloc_local_edges;
    tdcont->local_edges_num = sdcont->local_edges_num;
    // The source's index handle cannot be shared. When the source has a legal index, the copy gets
    // its own one.
    if (sdcont->index_id >= 0 && gen__2d_is_legal(sdcont->index_id)) {
        /* the copy's index is built afresh over its live edges: the same items */
        int st = index_rebuild(tdcont);
        if (st != E_OK) {
            mat__dcont_free(dcd);
            GEN_RAISE(st);
        }
    }
    *dcd_p = dcd;
    return E_OK;
}

/* mat__dcont_inited
 *     The graph's initialised byte; 0 for an illegal handle or a free slot. */
int mat__dcont_inited(int dcd)
{
    // Lets a caller probe any integer; it never fails.
    if (!LEGAL_DCD(dcd) || dcd_graph(dcd) == NULL)
        return 0;
    return dcd_graph(dcd)->inited;
}

/* mat__dcont_add_cont
 *     Loads a contour or polygon into an empty graph, every edge its own chain. */
int mat__dcont_add_cont(const mat_cont_struc *cont, int dcd)
{
    GEN_ASSERT(L_PTR(cont), DCONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), DCONT_STATUS_ARG);
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    // In edge mode every edge is loaded as both first and last, so each edge gets a start point
    // and an end point.
    GEN_RAISE(mat__dcont_add_cont_edges(cont, CONT_OP_UNION, dcont, DCONT_MODE_EDGE));
    return E_OK;
}

/* mat__dcont_limits
 *     The graph's limits as x_min, y_min, x_max, y_max. */
int mat__dcont_limits(int dcd, double *limits)
{
    GEN_ASSERT(L_PTR(limits), DCONT_STATUS_ARG);
    // The limits are preset to an empty box before the handle lookup, so a failed lookup still
    // leaves an empty box.
    limits[0] = limits[1] = MAXINT;
    limits[2] = limits[3] = -MAXINT;
    mat_dcont_struc *dcont;
    GEN_RAISE(mat__dcont_record(dcd, &dcont));
    GEN_RAISE(mat__dcont_rec_limits(dcont, limits));
    return E_OK;
}

/* ---- Record ---- */

static void limits_empty(mat_dcont_struc *dcont)
{
    // An empty box has its minimum at MAXINT and its maximum at -MAXINT, so the first point added
    // sets both bounds.
    dcont->limits = {(double)MAXINT, (double)MAXINT, -(double)MAXINT, -(double)MAXINT};
}

int mat__dcont_init(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    dcont->cp_array = NULL;
    dcont->cp_array_num = dcont->alloc_cp_array = 0;
    // The edge storage is detached, not freed. Init is meant for a fresh record; clear is the call
    // that releases storage.
    mat__dcont_edges_detach(dcont);
    // -1 means no edge, no index or no cursor.
    dcont->first_edge = dcont->last_edge = dcont->index_id = dcont->poly_cursor = -1;
    dcont->work1 = dcont->work3 = dcont->spare = -1;
    dcont->nedges_live = dcont->work2 = 0;
    limits_empty(dcont);
    // The flag is set last; record and clear both require it.
    dcont->inited = 1;
    return E_OK;
}

int mat__dcont_clear(mat_dcont_struc *dcont)
{
    // The record stays initialised after clearing, so it can be loaded again.
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(dcont->inited, DCONT_STATUS_ARG);
    // The index is freed only when it exists and the index module still accepts its id.
    if (dcont->index_id >= 0 && gen__2d_is_legal(dcont->index_id))
        GEN_RAISE(gen__2d_free(dcont->index_id));
    dcont->index_id = dcont->first_edge = dcont->last_edge = dcont->work1 = dcont->work3 = -1;
    dcont->nedges_live = dcont->work2 = 0;
    dcont->poly_cursor = -1;
    limits_empty(dcont);
    if (dcont->cp_array != NULL)
        GEN_FREE(dcont->cp_array);
    dcont->cp_array = NULL;
    dcont->cp_array_num = dcont->alloc_cp_array = 0;
    mat__dcont_edges_free(dcont);
    return E_OK;
}

/* ---- Loading ---- */

static int graph_prepare(mat_dcont_struc *dcont, int n, int grow)
{
    // Loading needs an empty graph: no live edges, no edges and no point array.
    GEN_ASSERT(dcont->nedges_live == 0 && dcont->local_edges == NULL && dcont->cp_array == NULL,
               DCONT_STATUS_ARG);
    // The last parameter is the index growth: 200 for contour loads and 30 for dshape loads.
    gen_2d_param_struc param = {200, 200, 1000, grow};
    GEN_RAISE(gen__2d_create(NULL, 0, &param, &dcont->index_id));
    // At least one slot is reserved, so a load with no edges still has an index to sort.
    GEN_RAISE(gen__2d_set_alloc(dcont->index_id, n > 0 ? n : 1));
    if (n > 0) {
        // Room for two points per edge, its start and its end, which is the most add_local_edge
        // gives.
        dcont->cp_array = (mat_dcont_cp_struc *)GEN_MALLOC((size_t)2 * n * sizeof(mat_dcont_cp_struc));
        GEN_ASSERT(dcont->cp_array, DCONT_STATUS_ALLOC);
        dcont->alloc_cp_array = 2 * n;
    }
    GEN_RAISE(mat__dcont_edges_alloc(dcont, n));
    return E_OK;
}

/* Adds one built local edge with the points its role asks for. */
static int add_local_edge(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, bool first, bool last)
{
    int num;
    // The edge is appended and then registered before its points are made, so the points can name
    // its number.
    GEN_RAISE(mat__dcont_edge_append(dcont, edge, &num));
    GEN_RAISE(mat__dcont_edge_register(dcont, num));
    const mat_dcont_edge_struc *le = &dcont->local_edges[num];
    // A segment whose two ends coincide within tolerance keeps its edge record but gets no points.
    // A walk can never reach it.
    bool point = le->type == MAT_CONT_TYPE_SEG && ADP_EQ(le->s.seg.ps.x, le->s.seg.pe.x) &&
                 ADP_EQ(le->s.seg.ps.y, le->s.seg.pe.y);
    if (point)
        return E_OK;
    // A chain's first edge gets a start point and its last edge an end point; an edge that is both
    // gets both. In chain mode a 4-edge polygon gives a start point on edge 0, an end point on
    // edge 3, and none on edges 1 and 2.
    if (first && last)
        GEN_RAISE(mat__dcont_cp_add_edge(dcont, le, num, 0));
    else if (first)
        GEN_RAISE(mat__dcont_cp_add_start(dcont, le, num, 0));
    else if (last)
        GEN_RAISE(mat__dcont_cp_add_end(dcont, le, num, 0));
    return E_OK;
}

static int graph_finish(mat_dcont_struc *dcont)
{
    // Sorting puts coincident points next to each other; the vertex scans in walk_continue and
    // mat__dcont_next_cp depend on that.
    GEN_RAISE(mat__dcont_cp_sort(dcont, mat__dcont_cp_cmp));
    GEN_RAISE(gen__2d_sort(dcont->index_id, 1));
    return E_OK;
}

static int op_reverse(int op, int *reverse)
{
    // Only the difference operation reverses; union and intersection keep the orientation.
    GEN_ASSERT(op == CONT_OP_UNION || op == CONT_OP_INTERSECT || op == CONT_OP_DIFF, DCONT_STATUS_ARG);
    *reverse = op == CONT_OP_DIFF;
    return E_OK;
}

static int add_polys(const mat_cont_struc *cont, const mat_cont_poly_ref *list, int npoly, int reverse,
                     mat_dcont_struc *dcont, int mode)
{
    GEN_ASSERT(C_LEGAL_CP(cont), DCONT_STATUS_ARG);
    for (int p = 0; p < npoly; p++) {
        // rec_ind is the polygon's header record, and its edges follow after MAT_CONT_POLY_HDR_NUM
        // records.
        const mat_cont_struc *poly = &cont[list[p].rec_ind];
        int n = C_POLY_NEDGE(poly);
        int added = 0;
        for (int k = 0; k < n; k++) {
            // When reversed, the edges are read back to front: with n = 3, k = 0 reads edge 2,
            // which mat__dcont_edge_from_rec also turns.
            const mat_cont_struc *rec = &poly[MAT_CONT_POLY_HDR_NUM + (reverse ? n - 1 - k : k)];
            mat_dcont_edge_struc e;
            GEN_RAISE(mat__dcont_edge_from_rec(rec, reverse, &e));
            // added counts the edges loaded so far, so added == 0 marks the polygon's first edge;
            // the last is k == n - 1.
            bool first = mode == DCONT_MODE_EDGE || added == 0;
            bool last = mode == DCONT_MODE_EDGE || k == n - 1;
            GEN_RAISE(add_local_edge(dcont, &e, first, last));
            added++;
        }
        // The edge at last_edge is flagged as the end of its polygon.
        if (added > 0)
            dcont->local_edges[dcont->last_edge].flags |= DLE_EOP;
    }
    return E_OK;
}

/* mat__dcont_add_cont_edges
 *     Loads the polygons of a contour into an empty graph: operation 3 reverses
 *     them; then the points are sorted and grouped (an odd vertex gives 709003). */
int mat__dcont_add_cont_edges(const mat_cont_struc *cont, int op, mat_dcont_struc *dcont, int mode)
{
    GEN_ASSERT(L_PTR(cont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), DCONT_STATUS_ARG);
    int reverse;
    GEN_RAISE(op_reverse(op, &reverse));
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &npoly));
    // The total edge count of all polygons sizes the index, the point array and the edges in one
    // step.
    int n = 0;
    for (int p = 0; p < npoly; p++)
        n += C_POLY_NEDGE(&cont[list[p].rec_ind]);
    int st = graph_prepare(dcont, n, 200);
    if (st == E_OK)
        st = add_polys(cont, list, npoly, reverse, dcont, mode);
    // The polygon list is freed whether or not loading failed; the status is raised afterwards.
    if (list != NULL)
        GEN_FREE(list);
    GEN_RAISE(st);
    // Points and index are sorted only after every edge has loaded.
    GEN_RAISE(graph_finish(dcont));
    return E_OK;
}

/* mat__dcont_add_dshapes
 *     Loads dshapes as one closed run into an empty graph. */
int mat__dcont_add_dshapes(const mat_dshape_struc *dshapes, int n, int op, mat_dcont_struc *dcont, int mode)
{
    GEN_ASSERT(L_PTR(dshapes), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    // No dshapes means no index and no edges.
    if (n == 0)
        return E_OK;
    int reverse;
    GEN_RAISE(op_reverse(op, &reverse));
    GEN_RAISE(graph_prepare(dcont, n, 30));
    for (int k = 0; k < n; k++) {
        mat_dcont_edge_struc e;
        // Reversing reads the dshapes back to front, matching the order used for contour polygons.
        GEN_RAISE(mat__dcont_edge_from_dshape(&dshapes[reverse ? n - 1 - k : k], reverse, &e));
        GEN_RAISE(add_local_edge(dcont, &e, mode == DCONT_MODE_EDGE || k == 0, mode == DCONT_MODE_EDGE || k == n - 1));
    }
    // The whole set is one polygon, so only the final edge ends it.
    dcont->local_edges[dcont->last_edge].flags |= DLE_EOP;
    GEN_RAISE(graph_finish(dcont));
    return E_OK;
}

/* mat__dcont_add_cont_op
 *     Loads one shape with its operation: a round-capped line through its outline
 *     in doubles, any other shape through its contour. */
int mat__dcont_add_cont_op(const cont_op *op_in, mat_dcont_struc *dcont, int mode)
{
    const cont_op *cont_op = op_in;
    GEN_ASSERT(L_PTR(cont_op), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    if (cont_op->shape.type == MAT_SHAPE_LINE && MAT_W_CAP(cont_op->shape.s.line.w) == MAT_CAP_ROUND) {
        // The outline of a round-capped line holds at most four dshapes.
        mat_dshape_struc ds[4];
        int n = 0;
        GEN_RAISE(mat__dcont_line_outline(&cont_op->shape.s.line, ds, &n));
        GEN_RAISE(mat__dcont_add_dshapes(ds, n, cont_op->op, dcont, mode));
        return E_OK;
    }
    mat_cont_struc *cont = NULL;
    // Any other shape is turned into a temporary contour, loaded, and freed before its status is
    // raised.
    GEN_RAISE(mat__cont_shape_to_cont(&cont_op->shape, &cont));
    int st = mat__dcont_add_cont_edges(cont, cont_op->op, dcont, mode);
    mat__cont_free(cont);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Walks ---- */

static bool cp_at(const mat_dcont_cp_struc &cp, double x, double y) { return ADP_EQ(cp.x, x) && ADP_EQ(cp.y, y); }

static int walk_append(mat_dcont_struc *dcont, int num)
{
    // Appends an edge to the live list; its next and end-of-polygon flag are cleared, so only the
    // walk's closing step marks a polygon end.
    mat_dcont_edge_struc *e = &dcont->local_edges[num];
    e->prev = dcont->last_edge;
    e->next = -1;
    e->flags &= ~DLE_EOP;
    // The first edge appended also becomes first_edge.
    if (dcont->last_edge >= 0)
        dcont->local_edges[dcont->last_edge].next = num;
    else
        dcont->first_edge = num;
    dcont->last_edge = num;
    return E_OK;
}

/* Turns an edge walked from its end: geometry, points and their roles swapped. */
static void edge_turn(mat_dcont_struc *dcont, mat_dcont_edge_struc *e)
{
    // Swaps the geometry ends through the segment view, then swaps the point numbers.
    mat_dpoint_struc t = e->s.seg.ps;
    e->s.seg.ps = e->s.seg.pe;
    e->s.seg.pe = t;
    int tp = e->ps;
    e->ps = e->pe;
    e->pe = tp;
    // A curve walked the other way changes its turning sense.
    if (e->type == MAT_CONT_TYPE_CURVE)
        e->s.curve.flags ^= MAT_CURVE_CW;
    // Each linked point swaps its start role, and on a curve its CW bit too, so point flags stay
    // in step with the turned edge.
    for (int np : {e->ps, e->pe})
        if (np >= 0) {
            dcont->cp_array[np].flags ^= DCP_START;
            if (e->type == MAT_CONT_TYPE_CURVE)
                dcont->cp_array[np].flags ^= DCP_CW;
        }
}

/* The continuation at the vertex of arrival point a. A chain is never walked
 * backwards: over chains the ends of other chains at the vertex are no
 * continuation. */
static int walk_continue(mat_dcont_struc *dcont, int a, int *next_p, bool chains)
{
    const mat_dcont_cp_struc &A = dcont->cp_array[a];
    // A vertex with two points: the other one sits next to a in sorted order. Over chains, only a
    // start point may be taken.
    if (DCP_NT(A) == 2) {
        for (int k : {a + 1, a - 1})
            if (k >= 0 && k < dcont->cp_array_num && cp_at(dcont->cp_array[k], A.x, A.y) &&
                !(dcont->cp_array[k].flags & DCP_VISITED) && (!chains || (dcont->cp_array[k].flags & DCP_START))) {
                *next_p = k;
                return E_OK;
            }
    }
    std::vector<int> hidden;
    // Over chains, unvisited end points at the vertex are marked visited for a moment, so
    // mat__dcont_next_cp cannot pick them.
    if (chains) {
        for (int step : {-1, 1})
            for (int k = a + step; k >= 0 && k < dcont->cp_array_num && cp_at(dcont->cp_array[k], A.x, A.y);
                 k += step) {
                uint32_t &f = dcont->cp_array[k].flags;
                if (!(f & DCP_START) && !(f & DCP_VISITED)) {
                    f |= DCP_VISITED;
                    hidden.push_back(k);
                }
            }
    }
    // The hidden marks are undone before the status is raised, so a failed choice leaves the flags
    // as they were.
    int st = mat__dcont_next_cp(dcont, &A, a, next_p);
    for (int k : hidden)
        dcont->cp_array[k].flags &= ~DCP_VISITED;
    GEN_RAISE(st);
    return E_OK;
}

static int walk(mat_dcont_struc *dcont, bool chains)
{
    // The live list is rebuilt from nothing; each run is appended in walk order.
    dcont->first_edge = dcont->last_edge = -1;
    // A run starts at each start point that is not yet visited and not excluded.
    for (int s = 0; s < dcont->cp_array_num; s++) {
        const uint32_t f = dcont->cp_array[s].flags;
        if ((f & DCP_VISITED) || !(f & DCP_START) || (f & DCP_EXCLUDED))
            continue;
        // The run closes when an arrival point coincides with this position.
        double sx = dcont->cp_array[s].x, sy = dcont->cp_array[s].y;
        int nps = s;
        // The previous chain's last edge in this run, or -1 when there is none.
        int prev_last = -1;
        for (;;) {
            dcont->cp_array[nps].flags |= DCP_VISITED;
            int nlocal_edge = dcont->cp_array[nps].nlocal_edge;
            GEN_ASSERT(nlocal_edge >= 0, DCONT_STATUS_ARG);
            mat_dcont_edge_struc *le = &dcont->local_edges[nlocal_edge];
            // In a run, a chain's start point and the previous chain's end point are unlinked, so
            // the joins between chains carry no points.
            if (chains && nps != s) {
                /* inside a polygon only its start keeps points */
                mat__dcont_cp_unlink(dcont, nps);
                le->ps = -1;
                if (prev_last >= 0) {
                    mat_dcont_edge_struc *pl = &dcont->local_edges[prev_last];
                    mat__dcont_cp_unlink(dcont, pl->pe);
                    pl->pe = -1;
                }
            }
            int np_next;
            if (chains) {
                /* follow the chain's stored links to its last edge */
                int cur = nlocal_edge;
                for (;;) {
                    mat_dcont_edge_struc *local_edge = &dcont->local_edges[cur];
                    // Saved before walk_append clears next.
                    int chain_next = local_edge->next;
                    GEN_RAISE(walk_append(dcont, cur));
                    // Only the chain's last edge keeps an end point, so pe >= 0 marks the chain
                    // end.
                    if (local_edge->pe >= 0)
                        break;
                    // The saved link is put back only to assert that the chain goes on, then
                    // cleared; the next append relinks it.
                    local_edge->next = chain_next;
                    GEN_ASSERT(local_edge->next >= 0, DCONT_STATUS_ARG);
                    local_edge->next = -1;
                    cur = chain_next;
                }
                le = &dcont->local_edges[cur];
                np_next = le->pe;
                prev_last = cur;
            } else {
                // In polygon mode the point reached must belong to this edge. If it is the edge's
                // end, the edge is turned so the walk runs from start to end.
                GEN_ASSERT(nps == le->ps || nps == le->pe, DCONT_STATUS_ARG);
                if (nps == le->pe)
                    edge_turn(dcont, le);
                GEN_RAISE(walk_append(dcont, nlocal_edge));
                np_next = le->pe;
            }
            GEN_ASSERT(np_next >= 0, DCONT_STATUS_ARG);
            // The arrival point is marked so no later run starts from it and no vertex choice
            // picks it.
            dcont->cp_array[np_next].flags |= DCP_VISITED;
            // Returning to the start position closes the run: its last edge ends the polygon and
            // ends the list for now.
            if (cp_at(dcont->cp_array[np_next], sx, sy)) {
                le->flags |= DLE_EOP;
                le->next = -1;
                break;
            }
            // The leaving point at the arrival vertex becomes the next point of departure.
            GEN_RAISE(walk_continue(dcont, np_next, &nps, chains));
        }
    }
    return E_OK;
}

/* mat__dcont_walk_polys
 *     Relinks the live list into closed runs, every edge its own chain. */
int mat__dcont_walk_polys(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_RAISE(walk(dcont, false));
    return E_OK;
}

/* mat__dcont_walk_chains
 *     The same over chains: only a polygon's start keeps critical points. */
int mat__dcont_walk_chains(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_RAISE(walk(dcont, true));
    return E_OK;
}

/* mat__dcont_rebuild
 *     Sorts and groups the points, walks the runs afresh and regroups. */
int mat__dcont_rebuild(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    // Sorting groups coincident points first, which the walk's vertex choice relies on, and the
    // groups are counted again after the walk.
    GEN_RAISE(mat__dcont_cp_sort(dcont, mat__dcont_cp_cmp));
    GEN_RAISE(mat__dcont_walk_polys(dcont));
    GEN_RAISE(mat__dcont_cp_count_groups(dcont));
    return E_OK;
}

/* ---- Choice at a vertex ---- */

static int rank(uint32_t f)
{
    // Segments rank 1. A curve point ranks 0 when its start flag differs from its CW flag, else 2:
    // a start point on a CW curve ranks 2, and one on a counter-clockwise curve ranks 0.
    if (!(f & DCP_CURVE))
        return 1;
    bool st = (f & DCP_START) != 0, cw = (f & DCP_CW) != 0;
    return st != cw ? 0 : 2;
}

// The z part of the 2-D cross product; it is positive when b turns counter-clockwise from a.
static double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

/* mat__dcont_next_cp
 *     Chooses the point by which a walk leaves the vertex where it arrived at point
 *     np: the sharpest turn, ties broken by edge kind, radius and side. Fills
 *     *cont_np_p; returns 709003 when no point is left. */
int mat__dcont_next_cp(mat_dcont_struc *dcont, const mat_dcont_cp_struc *cp, int np, int *cont_np_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(cp) && L_PTR(cont_np_p), DCONT_STATUS_ARG);
    double x = cp->x, y = cp->y, dA = cp->dir;
    int k0 = np, k1 = np;
    // Widens from np to the whole run of sorted points that coincide with it.
    while (k0 > 0 && cp_at(dcont->cp_array[k0 - 1], x, y))
        k0--;
    while (k1 + 1 < dcont->cp_array_num && cp_at(dcont->cp_array[k1 + 1], x, y))
        k1++;
    // With k == 2 the vertex has only one other point, so the first eligible one is taken with no
    // comparison.
    int k = k1 - k0 + 1;
    int cont_np = -1;
    // Starts below every normalised turn, so the first candidate always wins.
    double best = -2147483647.0;
    for (int c = k0; c <= k1; c++) {
        const mat_dcont_cp_struc &C = dcont->cp_array[c];
        // Skipped: the arrival point, visited points, points with no edge, and end points marked
        // cut.
        if (c == np || (C.flags & DCP_VISITED) || C.nlocal_edge < 0)
            continue;
        if (!(C.flags & DCP_START) && (C.flags & DCP_CUT))
            continue;
        if (k == 2) {
            cont_np = c;
            break;
        }
        // Directions repeat every 12 units, and the difference is brought into about [0, 12). With
        // dA = 11 and C.dir = 1, w becomes -10 + 12 = 2.
        double w = C.dir - dA;
        if (w > 12 - DP_TOL)
            w -= 12;
        if (w < -DP_TOL)
            w += 12;
        // A candidate leaving in the arrival's own direction gets w = 12, above every other value,
        // in these cases: a curve ranked 0; a segment after a curve ranked 2; or a segment start
        // after a segment end whose far ends lie counter-clockwise.
        if (std::fabs(w) <= DP_TOL) {
            bool c_curve = (C.flags & DCP_CURVE) != 0, a_curve = (cp->flags & DCP_CURVE) != 0;
            bool back = false;
            if (c_curve && rank(C.flags) == 0)
                back = true;
            else if (!c_curve && a_curve && rank(cp->flags) == 2)
                back = true;
            else if (!c_curve && !a_curve && !(cp->flags & DCP_START) && (C.flags & DCP_START)) {
                const mat_dcont_edge_struc *local_edge1 = &dcont->local_edges[cp->nlocal_edge];
                const mat_dcont_edge_struc *local_edge2 = &dcont->local_edges[C.nlocal_edge];
                GEN_ASSERT(local_edge1->type == MAT_CONT_TYPE_SEG, DCONT_STATUS_ARG);
                GEN_ASSERT(local_edge2->type == MAT_CONT_TYPE_SEG, DCONT_STATUS_ARG);
                const mat_dseg_struc *seg1 = &local_edge1->s.seg, *seg2 = &local_edge2->s.seg;
                GEN_ASSERT(ADP_EQ(seg1->pe.x, x) && ADP_EQ(seg1->pe.y, y), DCONT_STATUS_ARG);
                GEN_ASSERT(ADP_EQ(seg2->ps.x, x) && ADP_EQ(seg2->ps.y, y), DCONT_STATUS_ARG);
                back = cross(seg1->ps.x - x, seg1->ps.y - y, seg2->pe.x - x, seg2->pe.y - y) > DP_TOL;
            }
            if (back)
                w = 12;
        }
        // A turn larger by more than the tolerance takes the lead outright.
        if (w > best + DP_TOL) {
            best = w;
            cont_np = c;
            continue;
        }
        // Only a candidate within the tie band of the best goes on to the tie-breaks; every other
        // one loses.
        if (!(w > best - 1e-5 && w <= best + DP_TOL))
            continue;
        const mat_dcont_cp_struc &B = dcont->cp_array[cont_np];
        // Among tied candidates the higher rank wins.
        int rc = rank(C.flags), rb = rank(B.flags);
        if (rc > rb) {
            cont_np = c;
            continue;
        }
        if (rc < rb)
            continue;
        const mat_dcont_edge_struc *eb = &dcont->local_edges[B.nlocal_edge];
        const mat_dcont_edge_struc *ec = &dcont->local_edges[C.nlocal_edge];
        // Two tied curves are compared by d[0] only at directions 3 and 9: the smaller wins at 3
        // and the larger at 9. At any other direction the earlier one stays.
        if ((C.flags & DCP_CURVE) && (B.flags & DCP_CURVE)) {
            if (ADP_EQ(dA, 3) && ec->d[0] < eb->d[0])
                cont_np = c;
            else if (ADP_EQ(dA, 9) && ec->d[0] > eb->d[0])
                cont_np = c;
        } else if (!(C.flags & DCP_CURVE) && !(B.flags & DCP_CURVE) && (C.flags & DCP_START) &&
                   (B.flags & DCP_START)) {
            const mat_dseg_struc *seg1 = &eb->s.seg, *seg2 = &ec->s.seg;
            GEN_ASSERT(ADP_EQ(seg1->ps.x, x) && ADP_EQ(seg1->ps.y, y), DCONT_STATUS_ARG);
            GEN_ASSERT(ADP_EQ(seg2->ps.x, x) && ADP_EQ(seg2->ps.y, y), DCONT_STATUS_ARG);
            if (cross(seg1->pe.x - seg1->ps.x, seg1->pe.y - seg1->ps.y, seg2->pe.x - seg2->ps.x,
                      seg2->pe.y - seg2->ps.y) < -DP_TOL) {
                cont_np = c;
                best = w;
            }
        }
    }
    *cont_np_p = cont_np;
    // No eligible point: *cont_np_p is left at -1, the vertex is reported to the log, and
    // DCONT_STATUS_FAIL is returned.
    if (cont_np < 0) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(cont_np >= 0) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        gen__log_report("INTERNAL", "Unconnected point(%d): (%f %f)", np, x, y);
        return DCONT_STATUS_FAIL;
    }
    return E_OK;
}

/* mat_dcont_graph_cp.cpp
 *     Critical points of the double-precision contour graph: the start and end
 *     records of every local edge, sorted by position so that the points where
 *     edges meet form vertices; sort, grouping, compaction, vertex information. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)

/* ---- Adding ---- */

static int cp_grow(mat_dcont_struc *dcont, int need)
{
    // Grows only when the `need` new points would reach the allocation, so at least one slot is
    // always left spare. The step is double the current size, clamped to between 2000 and 1000000;
    // an empty array gets 2000, and one of 5000 grows to 15000. One step is enough because `need`
    // is at most 2.
    if (dcont->cp_array_num + need < dcont->alloc_cp_array)
        return E_OK;
    int add = 2 * dcont->alloc_cp_array;
    add = add < 2000 ? 2000 : add > 1000000 ? 1000000 : add;
    int n = dcont->alloc_cp_array + add;
    // `cp_array` and its size are replaced only after the new buffer passes the check; on failure
    // both fields keep their old values.
    void *_new_buf = GEN_REALLOC(dcont->cp_array, (size_t)n * sizeof(mat_dcont_cp_struc));
    GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
    dcont->cp_array = (mat_dcont_cp_struc *)_new_buf;
    dcont->alloc_cp_array = n;
    return E_OK;
}

// Coordinates come from the start or end of `edge`. All flags are reset first, so any group count
// bits stored in `flags` start at zero until the points are grouped again.
static void cp_fill(mat_dcont_cp_struc *cp, const mat_dcont_edge_struc *edge, int num, bool start, double dir, int cut)
{
    cp->x = start ? edge->s.seg.ps.x : edge->s.seg.pe.x;
    cp->y = start ? edge->s.seg.ps.y : edge->s.seg.pe.y;
    cp->dir = dir;
    cp->nlocal_edge = num;
    cp->flags = 0;
    if (edge->type == MAT_CONT_TYPE_CURVE) {
        cp->flags |= DCP_CURVE;
        if (edge->s.curve.flags & MAT_CURVE_CW)
            cp->flags |= DCP_CW;
    }
    if (start)
        cp->flags |= DCP_START;
    if (cut)
        cp->flags |= DCP_CUT;
}

// A clockwise curve passes -1 to the tangent query and any other edge passes 0; only curves pass
// their centre.
static int edge_dirs(const mat_dcont_edge_struc *edge, double *ds, double *de)
{
    const mat_dcurve_struc &c = edge->s.curve;
    int cw = edge->type == MAT_CONT_TYPE_CURVE && (c.flags & MAT_CURVE_CW) ? -1 : 0;
    GEN_RAISE(mat__query_edge_tangents(edge->type, &c.ps, &c.pe, edge->type == MAT_CONT_TYPE_CURVE ? &c.pc : NULL,
                                       cw, ds, de));
    return E_OK;
}

// Only a segment can count as a point. A curve whose two ends coincide within tolerance is not
// treated as one.
static bool edge_is_point(const mat_dcont_edge_struc *edge)
{
    return edge->type == MAT_CONT_TYPE_SEG && ADP_EQ(edge->s.seg.ps.x, edge->s.seg.pe.x) &&
           ADP_EQ(edge->s.seg.ps.y, edge->s.seg.pe.y);
}

/* Adds the start (which & 1) and the end (which & 2) point of edge num. */
static int cp_add(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut, int which)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge), DCONT_STATUS_ARG);
    // Room is reserved for two points when both ends are added, and for one otherwise.
    GEN_RAISE(cp_grow(dcont, which == 3 ? 2 : 1));
    double ds = 0, de = 0;
    // A zero-length segment skips the tangent query, so its points carry direction 0.
    if (!edge_is_point(edge))
        GEN_RAISE(edge_dirs(edge, &ds, &de));
    // The links go into the graph's own edge `num`, while the coordinates and type come from the
    // `edge` argument. Each point and `local_edges[num]` end up pointing at each other.
    mat_dcont_edge_struc *le = &dcont->local_edges[num];
    if (which & 1) {
        cp_fill(&dcont->cp_array[dcont->cp_array_num], edge, num, true, ds, cut);
        le->ps = dcont->cp_array_num++;
    }
    if (which & 2) {
        cp_fill(&dcont->cp_array[dcont->cp_array_num], edge, num, false, de, cut);
        le->pe = dcont->cp_array_num++;
    }
    return E_OK;
}

/* mat__dcont_cp_add_edge
 *     Appends the start and end points of local edge num (unsorted); a zero-length
 *     segment adds none. */
int mat__dcont_cp_add_edge(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge), DCONT_STATUS_ARG);
    if (edge_is_point(edge))
        return E_OK;
    GEN_RAISE(cp_add(dcont, edge, num, cut, 3));
    return E_OK;
}

// Unlike `mat__dcont_cp_add_edge`, this adds the start point even for a zero-length segment.
int mat__dcont_cp_add_start(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut)
{
    GEN_RAISE(cp_add(dcont, edge, num, cut, 1));
    return E_OK;
}

int mat__dcont_cp_add_end(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num, int cut)
{
    GEN_RAISE(cp_add(dcont, edge, num, cut, 2));
    return E_OK;
}

// A point is marked removed by clearing its edge link. It stays in the array until a sort with a
// comparator or `mat__dcont_cp_compact` drops it. An index out of range is ignored.
int mat__dcont_cp_unlink(mat_dcont_struc *dcont, int np)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    if (np >= 0 && np < dcont->cp_array_num)
        dcont->cp_array[np].nlocal_edge = -1;
    return E_OK;
}

/* ---- Order ---- */

/* Position order: x, then y, values within 1e-6 equal. */
static int pos_cmp(double px, double py, double qx, double qy)
{
    // With x values 1.0 and 1.0000005 the x test gives no order, so y decides.
    if (px < qx - DP_TOL)
        return -1;
    if (px > qx + DP_TOL)
        return 1;
    if (py < qy - DP_TOL)
        return -1;
    if (py > qy + DP_TOL)
        return 1;
    return 0;
}

// At one position, end points sort before start points, so at a vertex the records of edges
// arriving there come first.
int mat__dcont_cp_cmp(const void *a, const void *b)
{
    const mat_dcont_cp_struc *p = (const mat_dcont_cp_struc *)a, *q = (const mat_dcont_cp_struc *)b;
    int c = pos_cmp(p->x, p->y, q->x, q->y);
    if (c != 0)
        return c;
    bool ps = (p->flags & DCP_START) != 0, qs = (q->flags & DCP_START) != 0;
    if (!ps && qs)
        return -1;
    if (ps && !qs)
        return 1;
    return 0;
}

// The key is a bare point and comes first, matching the argument order in the two binary searches
// below.
int mat__dcont_cp_cmp_point(const void *point, const void *cp)
{
    const mat_dpoint_struc *p = (const mat_dpoint_struc *)point;
    const mat_dcont_cp_struc *q = (const mat_dcont_cp_struc *)cp;
    return pos_cmp(p->x, p->y, q->x, q->y);
}

static const void *elem(const void *array, int i, int size) { return (const char *)array + (size_t)i * size; }

/* mat__dcont_bsearch_first
 *     The first element equal to the key in a sorted array, or -1. */
int mat__dcont_bsearch_first(const void *array, int n, int size, mat_dcont_cp_cmp_rtn cmp, const void *key,
                             int *index_p)
{
    GEN_ASSERT(L_PTR(index_p) && L_PTR(cmp), DCONT_STATUS_ARG);
    *index_p = -1;
    // Returns early without searching when the key lies before the first element or after the
    // last.
    if (n <= 0 || cmp(key, elem(array, 0, size)) < 0 || cmp(key, elem(array, n - 1, size)) > 0)
        return E_OK;
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = cmp(key, elem(array, mid, size));
        if (c == 0) {
            // After any equal element is hit, walks back one step at a time to the first element
            // of the equal run.
            while (mid > 0 && cmp(key, elem(array, mid - 1, size)) == 0)
                mid--;
            *index_p = mid;
            return E_OK;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return E_OK;
}

/* mat__dcont_bsearch_insert
 *     The index of an equal element (*found_p 1) or where the key belongs (0). */
int mat__dcont_bsearch_insert(const void *array, int n, int size, mat_dcont_cp_cmp_rtn cmp, const void *key,
                              int *index_p, int *found_p)
{
    GEN_ASSERT(L_PTR(index_p) && L_PTR(found_p) && L_PTR(cmp), DCONT_STATUS_ARG);
    *found_p = 0;
    // An empty array or a key before the first element gives index 0; a key after the last gives
    // n.
    if (n <= 0 || cmp(key, elem(array, 0, size)) < 0) {
        *index_p = 0;
        return E_OK;
    }
    if (cmp(key, elem(array, n - 1, size)) > 0) {
        *index_p = n;
        return E_OK;
    }
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = cmp(key, elem(array, mid, size));
        if (c == 0) {
            *index_p = mid;
            *found_p = 1;
            return E_OK;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    *index_p = lo;
    return E_OK;
}

/* Groups equal positions; with check every group must be even (709003). */
static int count_groups(mat_dcont_struc *dcont, bool check)
{
    mat_dcont_cp_struc *a = dcont->cp_array;
    int n = dcont->cp_array_num;
    for (int i = 0; i < n;) {
        int j = i + 1;
        // Each candidate is compared with the group's first point, not the one before it, so a
        // chain of near points can split into several groups.
        while (j < n && ADP_EQ(a[j].x, a[i].x) && ADP_EQ(a[j].y, a[i].y))
            j++;
        int ng = j - i;
        if (check && ng % 2 != 0) {
            gen__log_report("INTERNAL", "(ng %% 2 == 0) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            return DCONT_STATUS_FAIL;
        }
        // Every member stores its group's size. For example, three points at one place each get 3,
        // and with `check` set they fail the parity test first.
        for (int k = i; k < j; k++)
            DCP_SET_NT(a[k], ng);
        i = j;
    }
    return E_OK;
}

static int relink(mat_dcont_struc *dcont, int from)
{
    // `from` lets compaction skip points whose index did not change. Removed points are left
    // unlinked.
    for (int i = from; i < dcont->cp_array_num; i++) {
        int nlocal_edge = dcont->cp_array[i].nlocal_edge;
        if (nlocal_edge < 0)
            continue;
        GEN_ASSERT(nlocal_edge < dcont->alloc_local_edges, DCONT_STATUS_ARG);
        if (dcont->cp_array[i].flags & DCP_START)
            dcont->local_edges[nlocal_edge].ps = i;
        else
            dcont->local_edges[nlocal_edge].pe = i;
    }
    return E_OK;
}

/* Drops removed points keeping the order; *moved the first index that moved. */
static void drop_removed(mat_dcont_struc *dcont, int *moved)
{
    // For live, removed, live, the second live point moves to index 1, so `moved` is 1 and the
    // count becomes 2. With nothing removed, `moved` stays at the old count.
    int k = 0;
    *moved = dcont->cp_array_num;
    for (int i = 0; i < dcont->cp_array_num; i++) {
        if (dcont->cp_array[i].nlocal_edge < 0)
            continue;
        if (k != i && *moved > k)
            *moved = k;
        dcont->cp_array[k++] = dcont->cp_array[i];
    }
    dcont->cp_array_num = k;
}

/* mat__dcont_cp_sort
 *     Sorts the points by cmp (NULL: no sort), drops removed ones, relinks the edges
 *     and counts the points of each vertex; an odd vertex gives 709003. */
int mat__dcont_cp_sort(mat_dcont_struc *dcont, mat_dcont_cp_cmp_rtn cmp)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    if (dcont->cp_array_num > 0)
        GEN_ASSERT(L_PTR(dcont->cp_array), DCONT_STATUS_ARG);
    if (cmp != NULL && dcont->cp_array_num > 0) {
        /* stable so that equal points keep a reproducible order between platforms */
        std::stable_sort(dcont->cp_array, dcont->cp_array + dcont->cp_array_num,
                         [cmp](const mat_dcont_cp_struc &a, const mat_dcont_cp_struc &b) { return cmp(&a, &b) < 0; });
        // Clears the visited flag and every bit from `DCP_NT_SHIFT` up, so the group counts are
        // set again from the new order.
        for (int i = 0; i < dcont->cp_array_num; i++)
            dcont->cp_array[i].flags &= ~(DCP_VISITED | (~0u << DCP_NT_SHIFT));
        int moved;
        drop_removed(dcont, &moved);
        // Relinks from index 0 because sorting can move any point. Without a comparator there is
        // no drop and no relink, only the count.
        GEN_RAISE(relink(dcont, 0));
    }
    GEN_RAISE(count_groups(dcont, true));
    return E_OK;
}

// Same grouping as after a sort but without the parity check, so an odd vertex is accepted.
int mat__dcont_cp_count_groups(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont) && dcont->inited, DCONT_STATUS_ARG);
    GEN_RAISE(count_groups(dcont, false));
    return E_OK;
}

int mat__dcont_cp_relink(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_RAISE(relink(dcont, 0));
    return E_OK;
}

int mat__dcont_cp_relink_clear(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    // Requires that no point is removed, and resets the other-graph and visited marks before
    // relinking.
    for (int i = 0; i < dcont->cp_array_num; i++) {
        GEN_ASSERT(dcont->cp_array[i].nlocal_edge >= 0, DCONT_STATUS_ARG);
        dcont->cp_array[i].flags &= ~(DCP_OTHER | DCP_VISITED);
    }
    GEN_RAISE(relink(dcont, 0));
    return E_OK;
}

int mat__dcont_cp_compact(mat_dcont_struc *dcont)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    int moved;
    drop_removed(dcont, &moved);
    // Points before `moved` kept their index, so only the rest are relinked.
    GEN_RAISE(relink(dcont, moved));
    return E_OK;
}

/* ---- Vertex queries ---- */

/* mat__dcont_cp_vertex_info
 *     The points at a position as vertex information records (excluded points, and
 *     cut points unless all is set, left out). *info_p is the caller's to free. */
int mat__dcont_cp_vertex_info(mat_dcont_struc *dcont, const mat_dpoint_struc *point,
                              mat_dcont_vertex_info_struc **info_p, int *count_p, int all)
{
    GEN_ASSERT(L_PTR(dcont) && dcont->inited, DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(point) && L_PTR(info_p) && L_PTR(count_p), DCONT_STATUS_ARG);
    *info_p = NULL;
    *count_p = 0;
    int first;
    GEN_RAISE(mat__dcont_bsearch_first(dcont->cp_array, dcont->cp_array_num, sizeof(mat_dcont_cp_struc),
                                       mat__dcont_cp_cmp_point, point, &first));
    if (first < 0)
        return E_OK;
    const mat_dcont_cp_struc *cp_start = &dcont->cp_array[first];
    GEN_ASSERT(DCP_NT(*cp_start) > 0, DCONT_STATUS_ARG);
    // The buffer is sized by the group count of the first matching point. Skipped excluded or cut
    // points leave it partly filled, and `*count_p` gives the filled part.
    int nt = DCP_NT(*cp_start);
    mat_dcont_vertex_info_struc *vertex_info =
        (mat_dcont_vertex_info_struc *)GEN_CALLOC(nt, sizeof(mat_dcont_vertex_info_struc));
    GEN_ASSERT(L_PTR(vertex_info), DCONT_STATUS_ALLOC);
    int n = 0;
    for (int k = first; k < first + nt && k < dcont->cp_array_num; k++) {
        const mat_dcont_cp_struc &cp = dcont->cp_array[k];
        if ((cp.flags & DCP_EXCLUDED) || ((cp.flags & DCP_CUT) && !all))
            continue;
        if (!GEN_CHECK(cp.nlocal_edge >= 0 && cp.nlocal_edge < dcont->alloc_local_edges)) {
            GEN_FREE(vertex_info);
            return DCONT_STATUS_ARG;
        }
        mat_dcont_vertex_info_struc &vi = vertex_info[n++];
        vi.np = k;
        vi.pair = -1;
        vi.nlocal_edge = cp.nlocal_edge;
        vi.dir = cp.dir;
        // A curve's radius is read from `d[0]` of its edge; segments get 0.
        vi.radius = (cp.flags & DCP_CURVE) ? dcont->local_edges[cp.nlocal_edge].d[0] : 0;
        vi.is_curve = (cp.flags & DCP_CURVE) != 0;
        vi.cw = (cp.flags & DCP_CW) != 0;
        vi.is_start = (cp.flags & DCP_START) != 0;
    }
    // If every point at the position was skipped, nothing is returned and the buffer is freed.
    if (n == 0) {
        GEN_FREE(vertex_info);
        return E_OK;
    }
    *info_p = vertex_info;
    *count_p = n;
    return E_OK;
}

/* mat__dcont_cp_x_pass
 *     For a vertex of two points: 1 when its edges leave towards opposite sides in y
 *     (the contour passes the vertex's row), 0 otherwise. */
int mat__dcont_cp_x_pass(mat_dcont_struc *dcont, int np, int *pass_p)
{
    GEN_ASSERT(L_PTR(dcont) && dcont->inited && L_PTR(pass_p), DCONT_STATUS_ARG);
    GEN_ASSERT(np >= 0 && np < dcont->cp_array_num, DCONT_STATUS_ARG);
    *pass_p = 0;
    double x = dcont->cp_array[np].x, y = dcont->cp_array[np].y;
    int k0 = np;
    // `np` may be any member of its vertex, so this walks back to the group's first point.
    while (k0 > 0 && ADP_EQ(dcont->cp_array[k0 - 1].x, x) && ADP_EQ(dcont->cp_array[k0 - 1].y, y))
        k0--;
    if (DCP_NT(dcont->cp_array[k0]) != 2)
        return E_OK;
    int np_in = -1, np_out = -1;
    for (int k = k0; k < k0 + 2; k++) {
        GEN_ASSERT(k < dcont->cp_array_num, DCONT_STATUS_ARG);
        GEN_ASSERT(ADP_EQ(dcont->cp_array[k].x, x) && ADP_EQ(dcont->cp_array[k].y, y), DCONT_STATUS_ARG);
        // One of the two records must be a start and the other an end; two of the same kind fail
        // the check below.
        if (dcont->cp_array[k].flags & DCP_START)
            np_out = k;
        else
            np_in = k;
    }
    GEN_ASSERT(np_in >= 0 && np_out >= 0, DCONT_STATUS_ARG);
    double din = dcont->cp_array[np_in].dir, dout = dcont->cp_array[np_out].dir;
    auto horiz = [](double d) { return ADP_EQ(d, 3) || ADP_EQ(d, 9); };
    auto down = [](double d) { return d > 3 && d < 9; };
    // A direction of exactly 3 or 9 on either side gives 0. Otherwise the pass needs one side
    // inside the open range between them and the other outside it: `din` 2 with `dout` 5 gives 1,
    // while 2 and 11 gives 0.
    if (horiz(din) || horiz(dout))
        return E_OK;
    if (down(din) == down(dout))
        return E_OK;
    *pass_p = 1;
    return E_OK;
}

/* ---- Merge of a second graph's points ---- */

static int merge_fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    gen__err_sound();
    // Failures here return the retry status instead of a plain failure.
    return DCONT_STATUS_RETRY;
}

/* The run of live points at the position of a[*i], from *i on; *i moves past it. */
static int take_run(const mat_dcont_cp_struc *a, int n, int *i, mat_dcont_cp_struc *run)
{
    // Removed points are skipped before the run and consumed inside it without being copied, so
    // `run` holds only live points.
    while (*i < n && a[*i].nlocal_edge < 0)
        (*i)++;
    if (*i >= n)
        return 0;
    double x = a[*i].x, y = a[*i].y;
    int k = 0;
    while (*i < n && ADP_EQ(a[*i].x, x) && ADP_EQ(a[*i].y, y)) {
        if (a[*i].nlocal_edge >= 0)
            run[k++] = a[*i];
        (*i)++;
    }
    return k;
}

/* mat__dcont_cp_merge
 *     Merges graph 2's sorted points into graph 1's sorted array; a position held
 *     by both becomes one vertex. An odd vertex gives 709004, on which the merge
 *     of the graphs tries again; the caller relinks the edges. */
int mat__dcont_cp_merge(mat_dcont_struc *dcont1, mat_dcont_struc *dcont2)
{
    GEN_ASSERT(L_PTR(dcont1) && L_PTR(dcont2), DCONT_STATUS_ARG);
    // With no live edges in graph 2, graph 1 is only compacted.
    if (dcont2->nedges_live <= 0) {
        GEN_RAISE(mat__dcont_cp_compact(dcont1));
        return E_OK;
    }
    int n1 = dcont1->cp_array_num, n2 = dcont2->cp_array_num;
    if (n1 + n2 >= dcont1->alloc_cp_array) {
        int a = dcont1->alloc_cp_array;
        // Grows by double the old size, capped at 1000000, or by the shortfall plus at least 2000,
        // whichever is more. For an allocation of 3000 with 2500 + 800 points, the step is 6000
        // and the new size 9000.
        int by1 = 2 * a < 1000000 ? 2 * a : 1000000;
        int shortfall = n1 + n2 - a + 1;
        int by2 = shortfall > 2000 ? shortfall : 2000;
        int n = a + (by1 > by2 ? by1 : by2);
        void *_new_buf = GEN_REALLOC(dcont1->cp_array, (size_t)n * sizeof(mat_dcont_cp_struc));
        GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
        dcont1->cp_array = (mat_dcont_cp_struc *)_new_buf;
        dcont1->alloc_cp_array = n;
    }
    // The merge goes into a separate buffer because its result overwrites `dcont1->cp_array`,
    // which is still being read.
    mat_dcont_cp_struc *out = (mat_dcont_cp_struc *)GEN_MALLOC((size_t)(n1 + n2 + 1) * sizeof(mat_dcont_cp_struc));
    GEN_ASSERT(L_PTR(out), DCONT_STATUS_ALLOC);
    mat_dcont_cp_struc *run1 = (mat_dcont_cp_struc *)GEN_MALLOC((size_t)(n1 + 1) * sizeof(mat_dcont_cp_struc));
    mat_dcont_cp_struc *run2 = (mat_dcont_cp_struc *)GEN_MALLOC((size_t)(n2 + 1) * sizeof(mat_dcont_cp_struc));
    if (!GEN_CHECK(L_PTR(run1) && L_PTR(run2))) {
        GEN_FREE(out);
        if (run1)
            GEN_FREE(run1);
        if (run2)
            GEN_FREE(run2);
        return DCONT_STATUS_ALLOC;
    }
    int i1 = 0, i2 = 0, nout = 0, st = E_OK;
    int k1 = take_run(dcont1->cp_array, n1, &i1, run1);
    int k2 = take_run(dcont2->cp_array, n2, &i2, run2);
    while (st == E_OK && (k1 > 0 || k2 > 0)) {
        // `c` picks the next run: below 0 takes graph 1's run alone, above 0 graph 2's alone, and
        // 0 a position held by both.
        int c = k1 == 0 ? 1 : k2 == 0 ? -1 : mat__dcont_cp_cmp_point(&run1[0].x, &run2[0]);
        int nt = (c <= 0 ? k1 : 0) + (c >= 0 ? k2 : 0);
        // Only a run from graph 2 alone is checked for parity here; a run from graph 1 alone is
        // copied without the check.
        if (c > 0 && k2 % 2 != 0) {
            st = merge_fail("nt2 % 2 == 0", __LINE__);
            break;
        }
        if (c == 0 && nt % 2 != 0) {
            st = merge_fail("(nt1 + nt2) % 2 == 0", __LINE__);
            break;
        }
        // When one point from each graph meets and graph 2's is an end point, graph 2's point goes
        // first. This keeps the end-before-start order of `mat__dcont_cp_cmp`, for example an end
        // from graph 2 followed by a start from graph 1.
        bool two_first = c == 0 && nt == 2 && !(run2[0].flags & DCP_START);
        int start = nout;
        if (c >= 0 && two_first)
            for (int k = 0; k < k2; k++)
                out[nout++] = run2[k];
        if (c <= 0)
            for (int k = 0; k < k1; k++)
                out[nout++] = run1[k];
        if (c >= 0 && !two_first)
            for (int k = 0; k < k2; k++)
                out[nout++] = run2[k];
        // Every point of the merged run gets the combined count.
        for (int k = start; k < nout; k++)
            DCP_SET_NT(out[k], nt);
        // Only the runs that were just written are replaced by their successors.
        if (c <= 0)
            k1 = take_run(dcont1->cp_array, n1, &i1, run1);
        if (c >= 0)
            k2 = take_run(dcont2->cp_array, n2, &i2, run2);
    }
    // Graph 1's array changes only when the merge succeeded; on failure it keeps its old contents,
    // though it may have grown.
    if (st == E_OK) {
        std::memcpy(dcont1->cp_array, out, (size_t)nout * sizeof(mat_dcont_cp_struc));
        dcont1->cp_array_num = nout;
    }
    GEN_FREE(out);
    GEN_FREE(run1);
    GEN_FREE(run2);
    return st;
}

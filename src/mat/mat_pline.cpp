/* mat_pline.cpp
 *     Plines and pline sets: the records with their initialise, free, copy,
 *     reverse, append-to-set and print, and the edge-level work on a pline:
 *     adding an edge at its end, the joint point of two edges, appending and
 *     joining plines, closing them, and the edge measures of the module. */
#include "mat.h"
#include "mat_pline_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Points within this distance count as near: in joint_point, add_edge and the degenerate-segment
// test.
int mat_pline_tol = 10;
// joint_point extends edges by twice this before intersecting them.
int mat_pline_join_tol = 1;
// Set to 40 by mat__pline_ultra_hi_prec_on and back to 1016 by mat__pline_ultra_hi_prec_off.
int mat_pline_prec_tol = 1016;

// mat__pline_set_add trims a pline's arrays when more than this many edge slots are unused.
#define PL_SPARE_TRIM 100
// joint_point rejects an intersection point farther than this from the midpoint of the gap.
#define PL_FAR_JOINT 1016
// mat__pline_edge_crossings reports a crossing at least this far from the shared end as a second
// point, instead of moving the ends onto it.
#define PL_FAR_CROSSING 2500
// mat__pline_edge_goes_back ignores edges shorter than this.
#define PL_MIN_GOES_BACK 40

/* The module's point sets of four, made on first use and kept. */
int mat_pline_ip4(mat_ip_struc **ip_p, int which)
{
    // The six sets are static, so a set handed out is reused by the next caller of the same index.
    // Its points stay valid only until then. joint_point uses set 0 and edge_crossings uses set 1.
    // Each set is initialised for 4 points on first use, detected by its magic, and every call
    // resets its count to 0.
    static mat_ip_struc sets[6];
    GEN_ASSERT(which >= 0 && which < 6, PL_ARG);
    if (sets[which].magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&sets[which], 4));
    sets[which].num = 0;
    *ip_p = &sets[which];
    return E_OK;
}

/* ---- Records ---- */

/* An edge array and an id array of the given sizes, both or neither. */
static int alloc_arrays(int n_edge, int n_id, mat_cont_struc **e_p, int32_t **id_p, int fail_status)
{
    // A count of zero still allocates one element, so both pointers are non-null on success.
    mat_cont_struc *e = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * (size_t)std::max(n_edge, 1));
    int32_t *id = (int32_t *)GEN_MALLOC(sizeof(int32_t) * (size_t)std::max(n_id, 1));
    // If either allocation fails, both are freed. The assertion on a null pointer then always
    // raises fail_status.
    if (!L_PTR(e) || !L_PTR(id)) {
        if (L_PTR(e))
            GEN_FREE(e);
        if (L_PTR(id))
            GEN_FREE(id);
        void *_new_buf = NULL;
        GEN_ASSERT(L_PTR(_new_buf), fail_status);
    }
    *e_p = e;
    *id_p = id;
    return E_OK;
}

int mat__pline_init(mat_pline_struc *pline)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    // spare -1 marks no spare entry.
    std::memset(pline, 0, sizeof(*pline));
    pline->spare[0] = pline->spare[1] = -1;
    return E_OK;
}

int mat__pline_free(mat_pline_struc *pline)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    // Arrays are freed only when their allocated counts are positive. The zeroed record then reads
    // as empty.
    if (pline->nid_alloc > 0 && pline->id)
        GEN_FREE(pline->id);
    if (pline->nalloc > 0 && pline->edge)
        GEN_FREE(pline->edge);
    std::memset(pline, 0, sizeof(*pline));
    return E_OK;
}

int mat__pline_set_init(mat_pline_set_struc *pset)
{
    GEN_ASSERT(L_PTR(pset), PL_ARG);
    std::memset(pset, 0, sizeof(*pset));
    return E_OK;
}

int mat__pline_set_free(mat_pline_set_struc *pset)
{
    GEN_ASSERT(L_PTR(pset), PL_ARG);
    for (int i = 0; i < pset->num; i++)
        GEN_RAISE(mat__pline_free(&pset->pline[i]));
    if (pset->nalloc > 0 && pset->pline)
        GEN_FREE(pset->pline);
    std::memset(pset, 0, sizeof(*pset));
    return E_OK;
}

int mat__pline_set_add(mat_pline_set_struc *pset, mat_pline_struc *pline)
{
    GEN_ASSERT(L_PTR(pset), PL_ARG);
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    // The trimmed arrays hold exactly num entries, with ids past nid set to -1. For num 50 and
    // nalloc 200, 150 slots are unused, so both arrays shrink to 50.
    if (pline->nalloc - pline->num > PL_SPARE_TRIM) {
        int n = pline->num;
        mat_cont_struc *e = NULL;
        int32_t *id = NULL;
        GEN_RAISE(alloc_arrays(n, n, &e, &id, PL_ALLOC));
        if (n > 0)
            std::memcpy(e, pline->edge, sizeof(mat_cont_struc) * (size_t)n);
        for (int i = 0; i < n; i++)
            id[i] = (i < pline->nid && pline->id) ? pline->id[i] : -1;
        if (pline->edge)
            GEN_FREE(pline->edge);
        if (pline->id)
            GEN_FREE(pline->id);
        pline->edge = e;
        pline->id = id;
        pline->nalloc = pline->nid_alloc = n;
        pline->nid = std::min(pline->nid, n);
    }
    // The set grows when num + 1 reaches nalloc, so one slot beyond the last pline is always
    // allocated.
    if (pset->num + 1 >= pset->nalloc)
        GEN_RAISE(pl_grow_array(&pset->pline, &pset->nalloc, 1000, PL_ALLOC));
    // This is a struct copy: the set's entry and the caller's record point at the same edge and id
    // arrays.
    pset->pline[pset->num++] = *pline;
    return E_OK;
}

int mat__pline_copy(const mat_pline_struc *src, mat_pline_struc *dst)
{
    GEN_ASSERT(L_PTR(src), PL_ARG);
    // dst is initialised, not freed, so arrays it held are not released here. join frees p1 before
    // copying into it.
    GEN_RAISE(mat__pline_init(dst));
    mat_cont_struc *e = NULL;
    int32_t *id = NULL;
    // The copy gets 10 spare edge and id slots. The spare ids are -1.
    GEN_RAISE(alloc_arrays(src->num + 10, src->nid + 10, &e, &id, PL_ARG));
    if (src->num > 0)
        std::memcpy(e, src->edge, sizeof(mat_cont_struc) * (size_t)src->num);
    if (src->nid > 0)
        std::memcpy(id, src->id, sizeof(int32_t) * (size_t)src->nid);
    for (int i = src->nid; i < src->nid + 10; i++)
        id[i] = -1;
    dst->edge = e;
    dst->nalloc = src->num + 10;
    dst->id = id;
    dst->nid_alloc = src->nid + 10;
    dst->num = src->num;
    dst->nid = src->nid;
    dst->spare[0] = src->spare[0];
    dst->spare[1] = src->spare[1];
    dst->is_closed = src->is_closed;
    dst->is_simple = src->is_simple;
    return E_OK;
}

int mat__pline_reverse(mat_pline_struc *pline)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    int n = pline->num;
    if (n <= 0)
        return E_OK;
    // The edge order and each edge's direction are both reversed, so the pline runs from its old
    // end to its old start.
    std::reverse(pline->edge, pline->edge + n);
    for (int i = 0; i < n; i++)
        pl_edge_reverse(&pline->edge[i]);
    if (pline->id && pline->nid > 0) {
        /* ids follow their edges; ids beyond nid stay -1 */
        int m = std::min(pline->nid, n);
        std::reverse(pline->id, pline->id + m);
        if (m < n) {
            std::vector<int32_t> ids((size_t)n, -1);
            for (int i = 0; i < m; i++)
                ids[(size_t)(n - m + i)] = pline->id[i];
            if (pline->nid_alloc >= n) {
                std::copy(ids.begin(), ids.end(), pline->id);
                pline->nid = n;
            }
        }
    }
    return E_OK;
}

int mat__pline_print(const mat_pline_struc *pline)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    // Coordinates are printed divided by 10160. Each edge line shows its start point (and centre
    // for curves). The last edge's end is printed after the loop so the final point appears.
    const double inch = 10160.0;
    gen__log_print_raw("\n -------> Pline %d records (%d allocated)  <-------- \n", pline->num, pline->nalloc);
    gen__log_print_raw(" Edge Id      X          Y         CX         CW    Direct. \n");
    for (int i = 0; i < pline->num; i++) {
        const mat_cont_struc *e = &pline->edge[i];
        int id = i < pline->nid && pline->id ? pline->id[i] : -1;
        if (pl_is_curve(e))
            gen__log_print_raw(" %7d %10.6f %10.6f %10.6f %10.6f  %s\n", id, e->e.curve.ps.x / inch,
                               e->e.curve.ps.y / inch, e->e.curve.pc.x / inch, e->e.curve.pc.y / inch,
                               pl_is_cw(e) ? " cw" : "ccw");
        else
            gen__log_print_raw(" %7d %10.6f %10.6f \n", id, e->e.seg.ps.x / inch, e->e.seg.ps.y / inch);
    }
    if (pline->num > 0) {
        int last = pline->num - 1;
        int id = last < pline->nid && pline->id ? pline->id[last] : -1;
        gen__log_print_raw(" %7d %10.6f %10.6f \n", id, pline->edge[last].e.seg.pe.x / inch,
                           pline->edge[last].e.seg.pe.y / inch);
    }
    return E_OK;
}

int mat__pline_index_free(mat_edge_index_struc *index)
{
    GEN_ASSERT(L_PTR(index), PL_ARG);
    // elm is freed only when num is positive. The grid index is freed only when its id is
    // positive.
    if (index->num > 0) {
        GEN_ASSERT(L_PTR(index->elm), PL_ARG);
        GEN_FREE(index->elm);
    }
    if (index->ind_id > 0)
        GEN_RAISE(gen__2d_free(index->ind_id));
    std::memset(index, 0, sizeof(*index));
    return E_OK;
}

void mat_pline_edge_arrays_free(mat_edge_set_struc *s)
{
    // Each of the five arrays is freed when non-null, and every pointer is nulled afterwards.
    void *arrays[] = {s->edge, s->used, s->overlapped, s->f_id, s->orig_id};
    for (void *a : arrays)
        if (L_PTR(a))
            GEN_FREE(a);
    s->edge = NULL;
    s->used = s->overlapped = NULL;
    s->f_id = s->orig_id = NULL;
}

int mat__pline_edge_set_free(mat_edge_set_struc *edge_set)
{
    GEN_ASSERT(L_PTR(edge_set), PL_ARG);
    // The edge arrays are freed only when num is positive. The index is freed in either case.
    if (edge_set->num > 0)
        mat_pline_edge_arrays_free(edge_set);
    GEN_RAISE(mat__pline_index_free(&edge_set->index));
    std::memset(edge_set, 0, sizeof(*edge_set));
    return E_OK;
}

/* ---- Joint point ---- */

static mat_point_struc midpoint(const mat_point_struc &a, const mat_point_struc &b)
{
    // The sum is taken in long long so two large int32 coordinates cannot overflow before halving.
    // The division truncates towards zero: the midpoint of -3 and 0 is -1.
    return {(int32_t)(((long long)a.x + b.x) / 2), (int32_t)(((long long)a.y + b.y) / 2)};
}

static mat_circle_struc curve_circle(const mat_cont_struc *c)
{
    mat_circle_struc circ;
    circ.pc = c->e.curve.pc;
    // The radius is the start point's distance from the centre, cast to int32.
    circ.r = (int32_t)pl_rdist(c->e.curve.pc, c->e.curve.ps);
    return circ;
}

int mat__pline_joint_point(const mat_cont_struc *prv, const mat_cont_struc *next, mat_point_struc *pt)
{
    GEN_ASSERT(L_PTR(prv) && L_PTR(next) && L_PTR(pt), PL_ARG);
    mat_point_struc e = pe_of(prv), s = ps_of(next);
    mat_point_struc m = midpoint(e, s);
    *pt = m;
    // The midpoint is the default answer. It is kept outright when the two ends are within
    // mat_pline_tol.
    if (pl_near(e, s, mat_pline_tol))
        return E_OK;
    // D is half the gap plus 0.5. A candidate point must lie closer than D to the midpoint. For a
    // gap of 100, D is about 50.5: a point 30 away is taken, one 60 away is not.
    double D = pl_dist(m, e) + 0.5;
    mat_ip_struc *ip = NULL;
    GEN_RAISE(mat_pline_ip4(&ip, 0));
    int tp = C_TYPE(prv), tn = C_TYPE(next);
    // For two segments, a single extended crossing replaces the midpoint without the D and
    // PL_FAR_JOINT checks. Zero or two crossings keep the midpoint.
    if (tp == MAT_CONT_TYPE_SEG && tn == MAT_CONT_TYPE_SEG) {
        GEN_RAISE(mat__vec_extended_int(prv, next, 2.0 * mat_pline_join_tol, ip));
        if (ip->num == 1)
            *pt = ip->pt[0];
        return E_OK;
    }
    if (tp == MAT_CONT_TYPE_CURVE && tn == MAT_CONT_TYPE_CURVE) {
        mat_circle_struc c1 = curve_circle(prv), c2 = curve_circle(next);
        // For two curves, their whole circles are intersected.
        GEN_RAISE(mat__int_circle_circle(&c1, &c2, ip, 0));
    } else {
        GEN_ASSERT((C_TYPE(prv) == MAT_CONT_TYPE_CURVE && C_TYPE(next) == MAT_CONT_TYPE_SEG) ||
                       (C_TYPE(prv) == MAT_CONT_TYPE_SEG && C_TYPE(next) == MAT_CONT_TYPE_CURVE),
                   PL_ARG);
        const mat_cont_struc *seg = tp == MAT_CONT_TYPE_SEG ? prv : next;
        const mat_cont_struc *curve = tp == MAT_CONT_TYPE_SEG ? next : prv;
        mat_cont_struc longer;
        // The segment is lengthened by twice mat_pline_join_tol and cut against the curve's whole
        // circle. The flag tells the extender whether the segment is the next edge.
        GEN_RAISE(mat__vec_edge_extend(seg, 2.0 * mat_pline_join_tol, seg == next, &longer));
        mat_circle_struc c = curve_circle(curve);
        GEN_RAISE(mat__int_seg_circle(reinterpret_cast<const mat_seg_struc *>(&longer.e.seg), &c, ip, 0));
    }
    if (ip->num == 2) {
        double u = pl_dist(m, ip->pt[0]) + 0.5, v = pl_dist(m, ip->pt[1]) + 0.5;
        // The midpoint is kept when both points are beyond PL_FAR_JOINT or both are at least D
        // away. Otherwise the nearer point is taken. That point then always lies within
        // PL_FAR_JOINT and closer than D.
        if ((u > PL_FAR_JOINT && v > PL_FAR_JOINT) || (u >= D && v >= D))
            return E_OK;
        *pt = u < v ? ip->pt[0] : ip->pt[1];
    } else if (ip->num == 1) {
        double u = pl_dist(m, ip->pt[0]) + 0.5;
        if (!(u > PL_FAR_JOINT || u >= D))
            *pt = ip->pt[0];
    }
    return E_OK;
}

/* ---- Adding edges ---- */

static int grow_edges(mat_pline_struc *pline, int need)
{
    // After growing, need is below nalloc. Growth is at least need - nalloc + 1, so need == nalloc
    // adds at least one slot.
    if (need < pline->nalloc)
        return E_OK;
    int grow = std::max(pl_grow_by(pline->nalloc, 100), need - pline->nalloc + 1);
    mat_cont_struc *_new_buf =
        (mat_cont_struc *)GEN_REALLOC(pline->edge, sizeof(mat_cont_struc) * (size_t)(pline->nalloc + grow));
    GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
    pline->edge = _new_buf;
    pline->nalloc += grow;
    return E_OK;
}

static int grow_ids(mat_pline_struc *pline, int need)
{
    if (need < pline->nid_alloc)
        return E_OK;
    int grow = std::max(pl_grow_by(pline->nid_alloc, 100), need - pline->nid_alloc + 1);
    int32_t *_new_buf = (int32_t *)GEN_REALLOC(pline->id, sizeof(int32_t) * (size_t)(pline->nid_alloc + grow));
    GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
    pline->id = _new_buf;
    // New id slots are set to -1, meaning no id.
    for (int i = pline->nid_alloc; i < pline->nid_alloc + grow; i++)
        pline->id[i] = -1;
    pline->nid_alloc += grow;
    return E_OK;
}

static bool degenerate_seg(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_SEG && pl_near(ps_of(e), pe_of(e), mat_pline_tol);
}

/* mat__pline_add_edge
 *     Appends a copy of the edge at the pline's end, both ends moved onto their
 *     joint point. The moved edges are worked out on scratch records and written
 *     only when every re-centring succeeded, so a failure leaves the pline as
 *     it was. Returns 0, 274001, or a callee's status. */
int mat__pline_add_edge(mat_pline_struc *pline, const mat_cont_struc *edge, int id)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    GEN_ASSERT(L_PTR(edge), PL_ARG);
    GEN_ASSERT(pline->num >= 0, PL_ARG);
    mat_cont_struc copy = *edge;
    // An edge whose ends are near is dropped when it is a segment, or when the pline already has
    // edges. Only a curve with near ends can start an empty pline.
    if (pl_near_strict(ps_of(&copy), pe_of(&copy), mat_pline_tol) &&
        (C_TYPE(&copy) == MAT_CONT_TYPE_SEG || pline->num > 0))
        return E_OK;
    // Both arrays grow before any edge is written, so a growth failure leaves the pline's edges as
    // they were.
    GEN_RAISE(grow_edges(pline, pline->num + 1));
    GEN_RAISE(grow_ids(pline, pline->num + 1));
    int num = pline->num;
    if (num > 0) {
        mat_cont_struc last = pline->edge[num - 1];
        mat_point_struc E = pe_of(&last);
        // The copy is turned round when its end lies nearer the pline's end than its start does.
        if (pl_rdist(ps_of(&copy), E) > pl_rdist(pe_of(&copy), E))
            pl_edge_reverse(&copy);
        mat_point_struc J;
        GEN_RAISE(mat__pline_joint_point(&last, &copy, &J));
        // Flag 0 moves the last edge's end and flag 1 moves the copy's start, so both meet at J.
        GEN_RAISE(pl_move_end(&last, J, 0));
        GEN_RAISE(pl_move_end(&copy, J, 1));
        // If both edges became degenerate, nothing is written. If only the copy did, only the
        // moved last edge is written. If only the last did, the copy takes its slot: with 3 edges
        // and a degenerate last, the copy goes to index 2 and num stays 3.
        bool last_deg = degenerate_seg(&last), copy_deg = degenerate_seg(&copy);
        if (last_deg && copy_deg)
            return E_OK;
        if (copy_deg) {
            pline->edge[num - 1] = last;
            return E_OK;
        }
        if (last_deg)
            num--;
        else
            pline->edge[num - 1] = last;
    }
    pline->edge[num] = copy;
    pline->id[num] = id;
    // nid is set equal to num.
    pline->nid = pline->num = num + 1;
    return E_OK;
}

int mat__pline_append_edge(mat_pline_struc *pline, const mat_cont_struc *edge, int id)
{
    GEN_RAISE(mat__pline_add_edge(pline, edge, id));
    return E_OK;
}

int mat__pline_add_edge_check(mat_pline_struc *pline, const mat_cont_struc *edge, int id, int *added_p)
{
    GEN_ASSERT(L_PTR(added_p), PL_ARG);
    *added_p = 0;
    int before = L_PTR(pline) ? pline->num : 0;
    GEN_RAISE(mat__pline_add_edge(pline, edge, id));
    /* an edge that took the place of a degenerate last one counts as kept */
    (void)before;
    *added_p = pline->num > 0 && pline->nid >= pline->num && pline->id[pline->num - 1] == id;
    return E_OK;
}

/* ---- Joining plines ---- */

int mat__pline_append(mat_pline_struc *p1, mat_pline_struc *p2)
{
    GEN_ASSERT(L_PTR(p1) && L_PTR(p2), PL_ARG);
    // Both plines must have edges and p1's end must meet p2's start, else PL_ARG. Both ends move
    // to their midpoint, and p2's first edge is rewritten in place.
    GEN_ASSERT(p1->num > 0 && p2->num > 0, PL_ARG);
    mat_point_struc pe = pl_end(p1), ps = pl_start(p2);
    PL_ASSERT_MSG(pl_meet(pe, ps), "POINT_EQ_EXACTLY(&pe,&ps)", PL_ARG);
    mat_point_struc M = midpoint(pe, ps);
    mat_cont_struc first = p2->edge[0], last = p1->edge[p1->num - 1];
    GEN_RAISE(pl_move_end(&first, M, 1));
    GEN_RAISE(pl_move_end(&last, M, 0));
    p2->edge[0] = first;
    p1->edge[p1->num - 1] = last;
    if (p1->num + p2->num >= p1->nalloc) {
        // Growth is at least p2->num + 10, or the doubled allocation capped at 1000000. For nalloc
        // 50 and p2->num 30, this grows by 100 to 150.
        int grow = std::max(p2->num + 10, std::min(2 * p1->nalloc, 1000000));
        mat_cont_struc *_new_buf =
            (mat_cont_struc *)GEN_REALLOC(p1->edge, sizeof(mat_cont_struc) * (size_t)(p1->nalloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
        p1->edge = _new_buf;
        p1->nalloc += grow;
    }
    if (p1->nid + p2->nid >= p1->nid_alloc) {
        int grow = std::max(p2->nid + 10, std::min(2 * p1->nid_alloc, 1000000));
        int32_t *_new_buf = (int32_t *)GEN_REALLOC(p1->id, sizeof(int32_t) * (size_t)(p1->nid_alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
        p1->id = _new_buf;
        for (int i = p1->nid_alloc; i < p1->nid_alloc + grow; i++)
            p1->id[i] = -1;
        p1->nid_alloc += grow;
    }
    std::memcpy(p1->edge + p1->num, p2->edge, sizeof(mat_cont_struc) * (size_t)p2->num);
    if (p2->nid > 0)
        std::memcpy(p1->id + p1->nid, p2->id, sizeof(int32_t) * (size_t)p2->nid);
    p1->num += p2->num;
    p1->nid += p2->nid;
    return E_OK;
}

/* first followed by second into *p1 (p1 freed and replaced). */
static int join_into(mat_pline_struc *p1, const mat_pline_struc *first, bool reverse_first,
                     mat_pline_struc *second)
{
    mat_pline_struc res;
    // The result is built in res, and p1 is freed only after success, so a failure leaves p1
    // unchanged. second may be p1 itself, which is read before the free.
    GEN_RAISE(mat__pline_copy(first, &res));
    int st = reverse_first ? mat__pline_reverse(&res) : E_OK;
    if (st == E_OK)
        st = mat__pline_append(&res, second);
    if (st != E_OK) {
        mat__pline_free(&res);
        GEN_RAISE(st);
    }
    mat__pline_free(p1);
    *p1 = res;
    return E_OK;
}

int mat__pline_join(mat_pline_struc *p1, const mat_pline_struc *p2)
{
    GEN_ASSERT(L_PTR(p1) && L_PTR(p2), PL_ARG);
    if (p2->num <= 0)
        return E_OK;
    if (p1->num <= 0) {
        GEN_RAISE(mat__pline_free(p1));
        GEN_RAISE(mat__pline_copy(p2, p1));
        return E_OK;
    }
    mat_point_struc s1 = pl_start(p1), e1 = pl_end(p1), s2 = pl_start(p2), e2 = pl_end(p2);
    // Four ways to meet are tried in order. p2's end at p1's start gives p2 then p1. p1's end at
    // p2's start appends p2. Two ends meeting appends p2 reversed. Two starts meeting puts p2
    // reversed before p1. No match raises PL_ARG.
    if (pl_meet(s1, e2)) {
        GEN_RAISE(join_into(p1, p2, false, p1));
        return E_OK;
    }
    if (pl_meet(e1, s2)) {
        mat_pline_struc tmp;
        // p2 is copied before appending because mat__pline_append rewrites the first edge of its
        // second pline.
        GEN_RAISE(mat__pline_copy(p2, &tmp));
        int st = mat__pline_append(p1, &tmp);
        mat__pline_free(&tmp);
        GEN_RAISE(st);
        return E_OK;
    }
    if (pl_meet(e1, e2)) {
        mat_pline_struc tmp;
        GEN_RAISE(mat__pline_copy(p2, &tmp));
        int st = mat__pline_reverse(&tmp);
        if (st == E_OK)
            st = mat__pline_append(p1, &tmp);
        mat__pline_free(&tmp);
        GEN_RAISE(st);
        return E_OK;
    }
    if (pl_meet(s1, s2)) {
        GEN_RAISE(join_into(p1, p2, true, p1));
        return E_OK;
    }
    PL_ASSERT_MSG(false, "1!=1", PL_ARG);
    return E_OK;
}

/* ---- Closing ---- */

/* The pline's last edge ends and its first edge starts at their joint point;
 * both are written only when both re-centrings succeeded. */
int mat_pline_meet_ends(mat_pline_struc *pl)
{
    // The pline must have at least one edge. That is not checked here.
    mat_cont_struc last = pl->edge[pl->num - 1], first = pl->edge[0];
    mat_point_struc J;
    GEN_RAISE(mat__pline_joint_point(&last, &first, &J));
    GEN_RAISE(pl_move_end(&last, J, 0));
    GEN_RAISE(pl_move_end(&first, J, 1));
    pl->edge[pl->num - 1] = last;
    pl->edge[0] = first;
    return E_OK;
}

static int curve_sweep(const mat_cont_struc *e, double *w, double *sweep)
{
    mat_curve_struc c = e->e.curve;
    double ang;
    GEN_RAISE(mat__trans_curve_angles(0, &c, w, &ang, sweep));
    return E_OK;
}

int mat__pline_close(mat_pline_struc *pline, int tol, int mode, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    GEN_ASSERT(L_PTR(ok_p), PL_ARG);
    *ok_p = 0;
    if (pline->num <= 0)
        return E_OK;
    mat_point_struc S = pl_start(pline), E = pl_end(pline);
    long long G = pl_rdist(S, E);
    // A gap of at least tol closes the pline only in mode 1, by adding a segment from end to
    // start. That path sets is_closed but leaves *ok_p at 0.
    if (G >= tol) {
        if (mode != 1)
            return E_OK;
        mat_cont_struc seg{};
        C_SET_TYPE(&seg, MAT_CONT_TYPE_SEG);
        seg.e.seg.ps = E;
        seg.e.seg.pe = S;
        GEN_RAISE(mat__pline_add_edge(pline, &seg, -1));
        pline->is_closed = 1;
        return E_OK;
    }
    mat_cont_struc *first = &pline->edge[0], *last = &pline->edge[pline->num - 1];
    // A single segment stays open. A single curve whose ends differ closes only when it sweeps
    // more than 3π/2. Its end is then moved onto its start.
    if (pline->num == 1) {
        if (!pl_is_curve(first))
            return E_OK;
        if (!PT_EQ_INT(ps_of(first), pe_of(first))) {
            double w, sweep;
            GEN_RAISE(curve_sweep(first, &w, &sweep));
            if (std::fabs(sweep) <= 4.71238898038469)
                return E_OK;
            GEN_RAISE(pl_move_end(first, ps_of(first), 0));
        }
    } else if (pline->num == 2 && pl_is_curve(first) && pl_is_curve(last) &&
               pl_meet(first->e.curve.pc, last->e.curve.pc) && pl_is_cw(first) != pl_is_cw(last)) {
        return E_OK;
    } else {
        GEN_RAISE(mat_pline_meet_ends(pline));
    }
    pline->is_closed = 1;
    *ok_p = 1;
    return E_OK;
}

int mat__pline_set_close(mat_pline_set_struc *pset, unsigned char force, int tol)
{
    GEN_ASSERT(L_PTR(pset), PL_ARG);
    PL_ASSERT_MSG(tol >= 0 && tol <= MAXINT / 2, "tolerance>= 0 && tolerance <= MAXINT/2", PL_ARG);
    // tol 0 means 40. force passes MAXINT, so in mode 0 any gap below MAXINT has its ends met and
    // no segment is ever added.
    if (tol == 0)
        tol = 40;
    for (int i = 0; i < pset->num; i++) {
        if (pset->pline[i].is_closed)
            continue;
        unsigned char ok;
        GEN_RAISE(mat__pline_close(&pset->pline[i], force ? MAXINT : tol, 0, &ok));
    }
    return E_OK;
}

int mat__pline_set_close_mode(mat_pline_set_struc *pset, int close_mode, int tol)
{
    if (close_mode == 0) {
        GEN_RAISE(mat__pline_set_close(pset, 0, tol));
        return E_OK;
    }
    // Mode 1 does not default tol: with tol 0 every open pline takes the segment path, where
    // add_edge drops a segment whose ends are near.
    PL_ASSERT_MSG(close_mode == 1, "close_mode != close_mode", PL_ARG);
    GEN_ASSERT(L_PTR(pset), PL_ARG);
    for (int i = 0; i < pset->num; i++) {
        if (pset->pline[i].is_closed)
            continue;
        unsigned char ok;
        GEN_RAISE(mat__pline_close(&pset->pline[i], tol, 1, &ok));
    }
    return E_OK;
}

int mat__pline_ultra_hi_prec_on(void)
{
    mat_pline_prec_tol = 40;
    return E_OK;
}

int mat__pline_ultra_hi_prec_off(void)
{
    mat_pline_prec_tol = 1016;
    return E_OK;
}

/* ---- Edge measures ---- */

int mat__pline_edge_length(const mat_cont_struc *edge, double *dist_p)
{
    GEN_ASSERT(L_PTR(edge), PL_ARG);
    GEN_ASSERT(L_PTR(dist_p), PL_ARG);
    *dist_p = 0;
    // Meeting ends give 0. A segment's length is its straight distance plus 0.5. A curve's length
    // is half of w times the absolute sweep.
    if (pl_meet(ps_of(edge), pe_of(edge)))
        return E_OK;
    if (!pl_is_curve(edge)) {
        *dist_p = pl_dist(ps_of(edge), pe_of(edge)) + 0.5;
        return E_OK;
    }
    double w, sweep;
    GEN_RAISE(curve_sweep(edge, &w, &sweep));
    *dist_p = w / 2 * std::fabs(sweep);
    return E_OK;
}

/* The unit direction of travel at the start or end of an edge. */
static int travel_dir(const mat_cont_struc *edge, int at_start, mat_dpoint_struc *t)
{
    mat_dpoint_struc n;
    GEN_RAISE(mat__vec_edge_normal(edge, at_start, &n));
    *t = {n.y, -n.x};
    return E_OK;
}

int mat__pline_edge_goes_back(const mat_cont_struc *edge1, const mat_cont_struc *edge2,
                              unsigned char *go_back_flag_p)
{
    GEN_ASSERT(L_PTR(edge1), PL_ARG);
    GEN_ASSERT(L_PTR(edge2), PL_ARG);
    GEN_ASSERT(L_PTR(go_back_flag_p), PL_ARG);
    *go_back_flag_p = 0;
    // Edges of different types never go back, nor do curves turning the same way. An edge2 whose
    // ends meet always does.
    if (C_TYPE(edge1) != C_TYPE(edge2))
        return E_OK;
    if (pl_is_curve(edge1) && pl_is_cw(edge1) == pl_is_cw(edge2))
        return E_OK;
    if (pl_meet(ps_of(edge2), pe_of(edge2))) {
        *go_back_flag_p = 1;
        return E_OK;
    }
    double l1, l2;
    GEN_RAISE(mat__pline_edge_length(edge1, &l1));
    GEN_RAISE(mat__pline_edge_length(edge2, &l2));
    if (l1 < PL_MIN_GOES_BACK || l2 < PL_MIN_GOES_BACK)
        return E_OK;
    mat_dpoint_struc t1, t2;
    GEN_RAISE(travel_dir(edge1, 0, &t1));
    GEN_RAISE(travel_dir(edge2, 1, &t2));
    // The directions at edge1's end and edge2's start must be antiparallel. For t1 (1, 0) and t2
    // (-1, 0), the cross product is 0 and the dot product is -1, so the flag is set.
    if (std::fabs(t1.x * t2.y - t1.y * t2.x) < 0.01 && t1.x * t2.x + t1.y * t2.y < 0)
        *go_back_flag_p = 1;
    return E_OK;
}

static void put_points(mat_ip_struc *ip, const mat_point_struc *pts, int n)
{
    // The count is clamped to the set's capacity, and dpt is filled in step when present.
    int k = std::min(n, ip->num_alloc);
    for (int i = 0; i < k; i++) {
        ip->pt[i] = pts[i];
        if (ip->dpt)
            ip->dpt[i] = {(double)pts[i].x, (double)pts[i].y};
    }
    ip->num = k;
}

int mat__pline_edge_crossings(mat_cont_struc *edge1, mat_cont_struc *edge2, mat_ip_struc *ip, int *kind)
{
    GEN_ASSERT(L_PTR(edge1) && C_LEGAL_EDGE(edge1), PL_ARG);
    GEN_ASSERT(L_PTR(edge2) && C_LEGAL_EDGE(edge2), PL_ARG);
    GEN_ASSERT(MAT_INT_LEGAL(ip), PL_ARG);
    GEN_ASSERT(L_PTR(kind), PL_ARG);
    kind[0] = kind[1] = 0;
    ip->num = 0;
    const mat_point_struc s1 = ps_of(edge1), e1 = pe_of(edge1), s2 = ps_of(edge2), e2 = pe_of(edge2);
    // Shared ends are judged by exact integer equality. When both of edge1's ends are shared, both
    // points are reported as kind 2 without intersecting.
    bool start_shared = PT_EQ_INT(s1, s2) || PT_EQ_INT(s1, e2);
    bool end_shared = PT_EQ_INT(e1, s2) || PT_EQ_INT(e1, e2);
    if (start_shared && end_shared) {
        mat_point_struc both[2] = {s1, e1};
        put_points(ip, both, 2);
        kind[0] = kind[1] = 2;
        return E_OK;
    }
    mat_ip_struc *cr = NULL;
    GEN_RAISE(mat_pline_ip4(&cr, 1));
    GEN_RAISE(mat__int_edge_edge(edge1, edge2, cr, 0, 1));
    int n = cr->num;
    // With no shared end, up to two crossings are reported as kind 1.
    if (!start_shared && !end_shared) {
        if (n == 0)
            return E_OK;
        put_points(ip, cr->pt, std::min(n, 2));
        kind[0] = 1;
        kind[1] = n == 2 ? 1 : 0;
        return E_OK;
    }
    mat_point_struc S = start_shared ? s1 : e1;
    kind[0] = 2;
    if (n == 1) {
        mat_point_struc C = cr->pt[0];
        if (PT_EQ_INT(C, S)) {
            put_points(ip, &S, 1);
            return E_OK;
        }
        // A crossing at least PL_FAR_CROSSING from the shared end S is reported as a second point.
        if (pl_rdist(C, S) >= PL_FAR_CROSSING) {
            mat_point_struc two[2] = {S, C};
            put_points(ip, two, 2);
            kind[1] = 1;
            return E_OK;
        }
        /* the shared end of each edge moved onto the crossing */
        mat_cont_struc n1, n2;
        // A crossing nearer than PL_FAR_CROSSING replaces the shared ends of both edges, which are
        // rewritten in place. The old point S is still what is reported.
        GEN_RAISE(mat__vec_edge_set_point_default(edge1, &C, start_shared ? 1 : 0, &n1));
        // edge2's shared end is its start when that equals S, else its end.
        int at2 = PT_EQ_INT(s2, S) ? 1 : 0;
        GEN_RAISE(mat__vec_edge_set_point_default(edge2, &C, at2, &n2));
        *edge1 = n1;
        *edge2 = n2;
        put_points(ip, &S, 1);
        return E_OK;
    }
    if (n == 2) {
        mat_point_struc second;
        // The second point is the crossing that is not S or, when neither equals S, the one
        // farther from S.
        if (PT_EQ_INT(cr->pt[0], S))
            second = cr->pt[1];
        else if (PT_EQ_INT(cr->pt[1], S))
            second = cr->pt[0];
        else
            second = pl_dist(cr->pt[1], S) > pl_dist(cr->pt[0], S) ? cr->pt[1] : cr->pt[0];
        mat_point_struc two[2] = {S, second};
        put_points(ip, two, 2);
        kind[1] = 1;
        return E_OK;
    }
    // No crossing, or more than two, leaves only S.
    put_points(ip, &S, 1);
    return E_OK;
}

/* The plain or the splitting append. */
int mat_pline_set_put(mat_pline_set_struc *pset, int split, int tol, mat_pline_struc *pline)
{
    // split chooses mat__pline_set_add_split with tol; otherwise the pline is added whole.
    if (split)
        GEN_RAISE(mat__pline_set_add_split(pset, tol, pline));
    else
        GEN_RAISE(mat__pline_set_add(pset, pline));
    return E_OK;
}

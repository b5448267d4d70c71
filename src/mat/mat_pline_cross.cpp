/* mat_pline_cross.cpp
 *     Crossings of plines recorded as relations between their edges (near
 *     the ends of open plines, or of one pline with itself), and the split of
 *     a pline that crosses itself into pieces that do not: each crossing cuts
 *     out the loop it closes. Also the cutting of plines and edges at a point
 *     and the compaction of a pline set. */
#include "mat.h"
#include "mat_pline_p.h"

#include <algorithm>
#include <cstring>

// Candidate list shared by every call of crossings_run; its magic field shows whether it has been
// initialised, and each query refills it, so it keeps no result between calls.
static gen_ind_list_struc cross_cands; /* candidates of a search, made on first use */

/* ---- Relation lists ---- */

int mat__pline_rel_list_add(mat_pline_rel_list_struc *pint, const mat_pline_rel_struc *rel)
{
    GEN_ASSERT(L_PTR(pint), PL_ARG);
    GEN_ASSERT(L_PTR(rel), PL_ARG);
    // Growth happens when num + 1 reaches n_alloc, so one slot always stays free past the last
    // entry. For example, with n_alloc 100 and num 99 the array grows before index 99 is written.
    if (pint->num + 1 >= pint->n_alloc)
        GEN_RAISE(pl_grow_array(&pint->ip, &pint->n_alloc, 100, PL_ARG));
    pint->ip[pint->num++] = *rel;
    return E_OK;
}

int mat__pline_rel_list_sort(mat_pline_rel_list_struc *pint)
{
    GEN_ASSERT(L_PTR(pint), PL_ARG);
    if (pint->num > 1)
        std::sort(pint->ip, pint->ip + pint->num, [](const mat_pline_rel_struc &a, const mat_pline_rel_struc &b) {
            if (a.ind1.p != b.ind1.p)
                return a.ind1.p < b.ind1.p;
            if (a.ind1.n != b.ind1.n)
                return a.ind1.n < b.ind1.n;
            if (a.ind2.p != b.ind2.p)
                return a.ind2.p < b.ind2.p;
            return a.ind2.n < b.ind2.n;
        });
    return E_OK;
}

int mat__pline_rel_list_copy(const mat_pline_rel_list_struc *src, mat_pline_rel_list_struc *dst)
{
    GEN_ASSERT(L_PTR(src), PL_ARG);
    GEN_ASSERT(L_PTR(dst), PL_ARG);
    // dst is overwritten without looking at what it held before. An empty source leaves dst all
    // zero, with no buffer.
    std::memset(dst, 0, sizeof(*dst));
    if (src->num <= 0)
        return E_OK;
    // Exactly num entries are allocated, so n_alloc equals num, and the next add grows the array
    // at once.
    mat_pline_rel_struc *_new_buf = (mat_pline_rel_struc *)GEN_MALLOC(sizeof(mat_pline_rel_struc) * (size_t)src->num);
    GEN_ASSERT(L_PTR(_new_buf), PL_ARG);
    std::memcpy(_new_buf, src->ip, sizeof(mat_pline_rel_struc) * (size_t)src->num);
    dst->ip = _new_buf;
    dst->num = dst->n_alloc = src->num;
    return E_OK;
}

int mat__pline_rel_list_free(mat_pline_rel_list_struc *pint)
{
    GEN_ASSERT(L_PTR(pint), PL_ARG);
    // The buffer is freed only when both a capacity and a pointer are present. The record is then
    // zeroed, so it can be filled again or freed a second time.
    if (pint->n_alloc > 0 && L_PTR(pint->ip))
        GEN_FREE(pint->ip);
    std::memset(pint, 0, sizeof(*pint));
    return E_OK;
}

int mat__pline_p_index_free(mat_pline_p_index_struc *ind)
{
    GEN_ASSERT(L_PTR(ind), PL_ARG);
    /* an index of no ends still holds its one-entry array */
    if (L_PTR(ind->ind))
        GEN_FREE(ind->ind);
    // The id is read before the memset because the memset clears it. The 2-D index is freed only
    // for a positive id.
    int id = ind->ind_id;
    std::memset(ind, 0, sizeof(*ind));
    if (id > 0)
        GEN_RAISE(gen__2d_free(id));
    return E_OK;
}

/* ---- Crossing index ---- */

static int p_index_add(mat_pline_p_index_struc *pi, int p, int n, const mat_cont_struc *edge)
{
    // Stores (p, n) at position num and registers the edge's box under that same position, so
    // every 2-D query result is a position in pi->ind.
    PL_ASSERT_MSG(p >= 0 && n >= 0, "pl_num >= 0 && edge_num >= 0", PL_ARG);
    if (pi->num >= pi->n_alloc)
        GEN_RAISE(pl_grow_array(&pi->ind, &pi->n_alloc, 100, PL_ARG));
    mat_limits_struc l;
    GEN_RAISE(mat__trans_edge_limits(edge, &l));
    // The stored box is one unit larger on each side than the edge's limits. crossings_run queries
    // with a box one unit smaller on each side.
    GEN_RAISE(gen__2d_add(pi->ind_id, pl_cell((long long)l.x_min - 1), pl_cell((long long)l.y_min - 1),
                          pl_cell((long long)l.x_max + 1), pl_cell((long long)l.y_max + 1), pi->num));
    pi->ind[pi->num++] = {p, n};
    return E_OK;
}

/* The edges of the start and end regions of every open pline. */
static int p_index_build(mat_pline_set_struc *plines, int t, mat_pline_p_index_struc *pi)
{
    // pi is zeroed before anything can fail, so the caller can free it on every path.
    std::memset(pi, 0, sizeof(*pi));
    GEN_RAISE(gen__2d_create(NULL, 0, NULL, &pi->ind_id));
    long long count = 0;
    for (int p = 0; p < plines->num; p++) {
        const mat_pline_struc *pl = &plines->pline[p];
        // Closed plines are never indexed, so they yield no relations at all.
        if (pl->is_closed)
            continue;
        GEN_ASSERT(pl->num > 0, PL_ARG);
        count += pl->num;
    }
    if (count > 0)
        GEN_RAISE(gen__2d_set_alloc(pi->ind_id, (int)std::min<long long>(count, MAXINT / 4)));
    for (int p = 0; p < plines->num; p++) {
        mat_pline_struc *pl = &plines->pline[p];
        if (pl->is_closed)
            continue;
        GEN_ASSERT(L_PTR(pl->edge), PL_ARG);
        mat_point_struc s = pl_start(pl), e = pl_end(pl);
        int last = pl->num - 1, start_end = 0; /* the start region is 0..start_end */
        // Edge 0 is always indexed. Edge k then follows while the end of edge k-1 lies within t of
        // the pline's start. The end region walks back from the last edge only down to start_end +
        // 1, so no edge is added twice. Example: with t = MAXINT the start loop reaches the last
        // edge, last > start_end fails, and every edge is indexed exactly once.
        GEN_RAISE(p_index_add(pi, p, 0, &pl->edge[0]));
        while (start_end < last && pl_rdist(s, pe_of(&pl->edge[start_end])) <= t) {
            start_end++;
            GEN_RAISE(p_index_add(pi, p, start_end, &pl->edge[start_end]));
        }
        if (last > start_end) {
            GEN_RAISE(p_index_add(pi, p, last, &pl->edge[last]));
            // Edge j-1 is added while the start of edge j lies within t of the pline's end.
            for (int j = last; j - 1 > start_end && pl_rdist(e, ps_of(&pl->edge[j])) <= t; j--)
                GEN_RAISE(p_index_add(pi, p, j - 1, &pl->edge[j - 1]));
        }
    }
    // The index is sorted once, before any query in crossings_run.
    GEN_RAISE(gen__2d_sort(pi->ind_id, 1));
    return E_OK;
}

static int crossings_run(mat_pline_set_struc *plines, mat_pline_p_index_struc *pi, mat_pline_rel_list_struc *out)
{
    if (cross_cands.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&cross_cands, 100, 100));
    mat_ip_struc *ip = NULL;
    GEN_RAISE(mat_pline_ip4(&ip, 2));
    // Every indexed edge queries every other indexed edge. A crossing between two indexed edges is
    // therefore found from each side and recorded twice, with ind1 and ind2 swapped.
    for (int k = 0; k < pi->num; k++) {
        mat_pline_ind_struc e = pi->ind[k];
        GEN_ASSERT(e.p >= 0 && e.p < plines->num, PL_ARG);
        mat_pline_struc *pl = &plines->pline[e.p];
        GEN_ASSERT(e.n >= 0 && e.n < pl->num, PL_ARG);
        mat_cont_struc *E = &pl->edge[e.n];
        mat_limits_struc l;
        GEN_RAISE(mat__trans_edge_limits(E, &l));
        // Shrinking can turn a box upside down. For example, x_min = x_max = 5 gives x1 = 6 and x2
        // = 4, so the min/max calls below reorder the range to 4..6 before it is passed to
        // gen__2d_query.
        int x1 = pl_cell((long long)l.x_min + 1), x2 = pl_cell((long long)l.x_max - 1);
        int y1 = pl_cell((long long)l.y_min + 1), y2 = pl_cell((long long)l.y_max - 1);
        GEN_RAISE(gen__2d_query(pi->ind_id, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                                1, &cross_cands));
        for (int c = 0; c < cross_cands.num; c++) {
            int int_id = cross_cands.ind[c];
            PL_ASSERT_MSG(int_id >= 0 && int_id < pi->num, "int_id >= 0 && int_id < p_index.num", PL_ARG);
            // An edge is never related to itself, so later code can rely on ind1 and ind2 being
            // different edges.
            if (int_id == k)
                continue;
            mat_pline_ind_struc o = pi->ind[int_id];
            GEN_ASSERT(o.p >= 0 && o.p < plines->num, PL_ARG);
            mat_pline_struc *opl = &plines->pline[o.p];
            GEN_ASSERT(o.n >= 0 && o.n < opl->num, PL_ARG);
            int kind[2];
            GEN_RAISE(mat__pline_edge_crossings(E, &opl->edge[o.n], ip, kind));
            if (ip->num == 0)
                continue;
            // Neighbouring edges of one pline share their joint vertex, and a single common point
            // there is not a crossing. The pair is skipped even when the point is not an end of E;
            // that case is only logged. Edge 0 and the last edge are not neighbours in this test,
            // so a pline that returns to its start yields a relation between them.
            if (o.p == e.p && (o.n == e.n - 1 || o.n == e.n + 1) && ip->num == 1) {
                if (!pl_meet(ip->pt[0], ps_of(E)) && !pl_meet(ip->pt[0], pe_of(E)))
                    gen__log_report("INTERNAL",
                                    "(( POINT_EQ_EXACTLY(&ip.pt[0], &ps) || POINT_EQ_EXACTLY(&ip.pt[0], &pe) )) "
                                    "at %s %d\n",
                                    __FILE__, __LINE__);
                continue;
            }
            mat_pline_rel_struc rel = {e, o};
            GEN_RAISE(mat__pline_rel_list_add(out, &rel));
        }
    }
    return E_OK;
}

/* mat__pline_crossings
 *     Appends the crossings between the edges near the ends of the open plines
 *     (within tolerance along the chain) to pline_int, each seen from both
 *     sides, and sorts the list. Returns 0, 274001, or a callee's status. */
int mat__pline_crossings(mat_pline_set_struc *plines, int tolerance, mat_pline_rel_list_struc *pline_int)
{
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(L_PTR(pline_int), PL_ARG);
    GEN_ASSERT(tolerance >= 0, PL_ARG);
    mat_pline_p_index_struc pi;
    // The index is built and freed here on every path. The run is skipped when no open pline was
    // indexed.
    int st = p_index_build(plines, tolerance, &pi);
    if (st == E_OK && pi.num > 0)
        st = crossings_run(plines, &pi, pline_int);
    mat__pline_p_index_free(&pi);
    GEN_RAISE(st);
    // Relations are appended to whatever pline_int already holds, and the whole list is then
    // sorted.
    GEN_RAISE(mat__pline_rel_list_sort(pline_int));
    return E_OK;
}

int mat__pline_self_crossings(mat_pline_struc *pline, mat_pline_rel_list_struc *pline_int)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    GEN_ASSERT(L_PTR(pline_int), PL_ARG);
    // A pline with fewer than two edges cannot cross itself and is left untouched.
    if (pline->num < 2)
        return E_OK;
    mat_pline_set_struc tmp;
    mat__pline_set_init(&tmp);
    GEN_RAISE(mat__pline_set_add(&tmp, pline));
    *pline = tmp.pline[0]; /* the append may have trimmed the arrays */
    // With tolerance MAXINT, every edge of an open pline is indexed, so every pair of its edges is
    // tested.
    int st = mat__pline_crossings(&tmp, MAXINT, pline_int);
    // Emptying the set before freeing it leaves the arrays with *pline, which was given them just
    // above.
    tmp.num = 0;
    mat__pline_set_free(&tmp);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- Cutting ---- */

int mat__pline_edge_cut(const mat_cont_struc *edge, const mat_point_struc *pt, int at_start, mat_cont_struc *new_edge)
{
    GEN_ASSERT(L_PTR(edge), PL_ARG);
    GEN_ASSERT(L_PTR(pt), PL_ARG);
    GEN_ASSERT(L_PTR(new_edge), PL_ARG);
    mat_point_struc x;
    int inside;
    GEN_RAISE(mat__vec_edge_project_point(pt, edge, &x, &inside));
    mat_cont_struc res;
    // The result goes through a local record, so new_edge may be the same record as edge, as
    // cut_loop uses it.
    GEN_RAISE(mat__vec_edge_set_point_default(edge, &x, at_start, &res));
    *new_edge = res;
    return E_OK;
}

static int id_of(const mat_pline_struc *pl, int i)
{
    // Gives -1 when the pline has no id array or i lies past its nid entries.
    return pl->id && i < pl->nid ? pl->id[i] : -1;
}

int mat__pline_cut(const mat_pline_struc *pl, int at_start, int v, const mat_point_struc *pt,
                   mat_pline_struc *pl_out_p)
{
    GEN_ASSERT(L_PTR(pl), PL_ARG);
    GEN_ASSERT(pt == NULL || L_PTR(pt), PL_ARG);
    GEN_ASSERT(L_PTR(pl_out_p), PL_ARG);
    GEN_ASSERT(v >=0 && v < pl->num, PL_ARG);
    // Without pt, the cut point is the end of edge v.
    mat_cont_struc E = pl->edge[v], E2;
    mat_point_struc X = pe_of(&E);
    if (pt) {
        int inside;
        GEN_RAISE(mat__vec_edge_project_point(pt, &E, &X, &inside));
    }
    GEN_RAISE(mat__vec_edge_set_point_default(&E, &X, at_start ? 1 : 0, &E2));
    mat_pline_struc out;
    mat__pline_init(&out);
    int st = E_OK;
    // at_start 0 keeps edges 0..v-1 plus edge v up to X. at_start 1 keeps edge v from X plus edges
    // v+1 onward. Example: with 5 edges and v = 2, both choices give 3 edges.
    if (!at_start) {
        for (int i = 0; i < v && st == E_OK; i++)
            st = mat__pline_add_edge(&out, &pl->edge[i], id_of(pl, i));
        if (st == E_OK)
            st = mat__pline_add_edge(&out, &E2, id_of(pl, v));
    } else {
        st = mat__pline_add_edge(&out, &E2, id_of(pl, v));
        for (int i = v + 1; i < pl->num && st == E_OK; i++)
            st = mat__pline_add_edge(&out, &pl->edge[i], id_of(pl, i));
    }
    // On failure the partial output is freed and *pl_out_p is left as it was.
    if (st != E_OK) {
        mat__pline_free(&out);
        GEN_RAISE(st);
    }
    *pl_out_p = out;
    return E_OK;
}

int mat__pline_set_compact(mat_pline_set_struc *pset)
{
    if (!L_PTR(pset))
        return E_OK;
    int k = 0;
    // Plines with no edges are dropped and the others keep their order. The vacated tail is
    // zeroed. Example: edge counts [3,0,2] become [3,2] with num 2.
    for (int i = 0; i < pset->num; i++)
        if (pset->pline[i].num > 0)
            pset->pline[k++] = pset->pline[i];
    for (int i = k; i < pset->num; i++)
        std::memset(&pset->pline[i], 0, sizeof(mat_pline_struc));
    pset->num = k;
    return E_OK;
}

/* ---- Self-crossing split ---- */

/* The remainder R (P with the loop between edges lo and hi taken out) and
 * the loop O closed at the crossing. */
static int cut_loop(mat_pline_struc *P, int lo, int hi, mat_pline_struc *R, mat_pline_struc *O)
{
    mat__pline_init(R);
    mat__pline_init(O);
    mat_ip_struc *ip = NULL;
    GEN_RAISE(mat_pline_ip4(&ip, 4));
    int kind[2];
    // lo < hi, and X is where edge lo meets edge hi. When kind[0] is 2 and kind[1] is 1, the
    // second reported point is taken as X.
    GEN_RAISE(mat__pline_edge_crossings(&P->edge[lo], &P->edge[hi], ip, kind));
    GEN_ASSERT(ip->num > 0, PL_ARG);
    mat_point_struc X = kind[0] == 2 && kind[1] == 1 ? ip->pt[1] : ip->pt[0];
    // Example: for edges 0..5 with lo = 1 and hi = 4, R first holds 0,1,2,3 and 4 up to X. O then
    // takes 1 from X, 2, 3 and 4 up to X. R becomes 0 plus 1 up to X, and then gains 4 from X and
    // 5, giving 0,1,4,5.
    GEN_RAISE(mat__pline_cut(P, 0, hi, &X, R));
    int st = E_OK;
    if (lo < R->num) {
        st = mat__pline_cut(R, 1, lo, &X, O);
        if (st == E_OK)
            st = mat__pline_edge_cut(&R->edge[lo], &X, 0, &R->edge[lo]);
        if (st == E_OK) {
            R->num = lo + 1;
            R->nid = std::min(R->nid, lo + 1);
            // If edge lo collapsed to a point at X, it is dropped from R.
            if (pl_meet(ps_of(&R->edge[lo]), pe_of(&R->edge[lo]))) {
                R->num = lo;
                R->nid = std::min(R->nid, lo);
            }
        }
    }
    if (st == E_OK) {
        mat_cont_struc h;
        st = mat__pline_edge_cut(&P->edge[hi], &X, 1, &h);
        // The tail of edge hi is appended only if it still has length.
        if (st == E_OK && !pl_meet(ps_of(&h), pe_of(&h)))
            st = mat__pline_add_edge(R, &h, id_of(P, hi));
        for (int i = hi + 1; i < P->num && st == E_OK; i++)
            st = mat__pline_add_edge(R, &P->edge[i], id_of(P, i));
    }
    if (st != E_OK) {
        mat__pline_free(R);
        mat__pline_free(O);
        GEN_RAISE(st);
    }
    // The remainder is marked simple, so split_pass never examines it again; the loop O keeps the
    // flag mat__pline_init gave it.
    R->is_simple = 1;
    return E_OK;
}

static bool one_crossing_both_sides(const mat_pline_rel_list_struc *list)
{
    // True for a single relation, or for two relations that are one edge pair seen from both
    // sides, as crossings_run records it.
    return list->num == 1 ||
           (list->num == 2 && list->ip[0].ind1.n == list->ip[1].ind2.n && list->ip[0].ind2.n == list->ip[1].ind1.n);
}

/* One pass over S; *found_p: a crossing was cut or marked in the pline
 * examined last; *remaining_p: plines left to examine. */
static int split_pass(mat_pline_set_struc *S, int t, mat_pline_rel_list_struc *list, int *found_p, int *remaining_p)
{
    *found_p = 0;
    *remaining_p = 0;
    mat_ip_struc *ip = NULL;
    GEN_RAISE(mat_pline_ip4(&ip, 3));
    // Plines are taken in order, and the pass returns after the first one that is cut or marked.
    for (int i = 0; i < S->num; i++) {
        mat_pline_struc *P = &S->pline[i];
        if (P->is_simple)
            continue;
        // A pline with one edge, or with two straight edges, is marked simple without a search.
        if (P->num <= 1 || (P->num == 2 && !pl_is_curve(&P->edge[0]) && !pl_is_curve(&P->edge[1]))) {
            P->is_simple = 1;
            continue;
        }
        // The list is reused for each pline; only its count is reset, and its buffer is kept.
        list->num = 0;
        GEN_RAISE(mat__pline_self_crossings(P, list));
        if (list->num == 0) {
            P->is_simple = 1;
            continue;
        }
        // The relation with the lowest smaller edge index is chosen; on ties the first one wins.
        // Cutting the earliest loop first keeps the edge numbers of the rest of the pline
        // meaningful for later passes.
        int best = -1, best_lo = 0, best_hi = 0, last = P->num - 1;
        for (int r = 0; r < list->num; r++) {
            const mat_pline_rel_struc *rel = &list->ip[r];
            GEN_ASSERT(rel->ind1.p == rel->ind2.p, PL_ARG);
            int min_in_rel = std::min(rel->ind1.n, rel->ind2.n), max_in_rel = std::max(rel->ind1.n, rel->ind2.n);
            GEN_ASSERT(min_in_rel >= 0 && min_in_rel < P->num, PL_ARG);
            GEN_ASSERT(max_in_rel >= 0 && max_in_rel < P->num, PL_ARG);
            // A relation between the first and the last edge of a pline whose end meets its start
            // may be only its closing joint. If that is the only crossing, the pline is marked
            // simple. Otherwise the relation counts only when the two edges meet in at least two
            // points.
            if (min_in_rel == 0 && max_in_rel == last && pl_meet(pl_end(P), pl_start(P))) {
                if (list->num == 1 || (P->num == 2 && list->ip[0].ind1.n == list->ip[1].ind2.n)) {
                    P->is_simple = 1;
                    *found_p = 1;
                    *remaining_p = S->num - i - 1;
                    return E_OK;
                }
                int kind[2];
                GEN_RAISE(mat__pline_edge_crossings(&P->edge[0], &P->edge[last], ip, kind));
                if (ip->num < 2)
                    continue;
            }
            if (best < 0 || min_in_rel < best_lo) {
                best = r;
                best_lo = min_in_rel;
                best_hi = max_in_rel;
            }
        }
        if (best < 0)
            continue;
        // crossings_run never relates an edge to itself, so lo and hi differ.
        GEN_ASSERT(best_lo != best_hi, PL_ARG);
        mat_pline_struc R, O;
        GEN_RAISE(cut_loop(P, best_lo, best_hi, &R, &O));
        *found_p = 1;
        *remaining_p = S->num - i;
        if (one_crossing_both_sides(list)) {
            O.is_simple = 1;
            (*remaining_p)--;
        }
        // R and O are new plines built from copies of P's edges, so P's arrays are no longer
        // needed.
        mat__pline_free(P);
        double l0 = 0, l1 = 0;
        if (R.num == 2) {
            GEN_RAISE(mat__pline_edge_length(&R.edge[0], &l0));
            GEN_RAISE(mat__pline_edge_length(&R.edge[1], &l1));
        }
        // A remainder of one edge, or of two edges with one shorter than t, is dropped, and the
        // loop takes slot i. Otherwise R stays in slot i and a non-empty O is appended at the end
        // of S, where a later pass will examine it.
        if (R.num == 1 || (R.num == 2 && (l0 < t || l1 < t))) {
            S->pline[i] = O;
            mat__pline_free(&R);
        } else {
            S->pline[i] = R;
            if (O.num > 0) {
                int st = mat__pline_set_add(S, &O);
                if (st != E_OK) {
                    mat__pline_free(&O);
                    GEN_RAISE(st);
                }
            } else {
                mat__pline_free(&O);
            }
        }
        return E_OK;
    }
    return E_OK;
}

/* mat__pline_split_self
 *     Cuts a pline at its self-crossings into plines that do not cross
 *     themselves; plines receives the pieces, the first in the pline's place,
 *     and owns the pline's arrays from then on.
 * Returns 0, 274001, or a callee's status (the set is freed then). */
int mat__pline_split_self(mat_pline_struc *pline, int tol, const mat_pline_rel_list_struc *pline_int_in,
                          mat_pline_set_struc *plines)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(pline_int_in == NULL || L_PTR(pline_int_in), PL_ARG);
    mat_pline_rel_list_struc list{};
    // Given relations are copied, so the caller's list is left untouched. Otherwise they are
    // computed here, which may rewrite *pline through mat__pline_self_crossings.
    if (pline_int_in)
        GEN_RAISE(mat__pline_rel_list_copy(pline_int_in, &list));
    else
        GEN_RAISE(mat__pline_self_crossings(pline, &list));
    // plines is set up only once the relations are known, so an early failure leaves it untouched.
    mat__pline_set_init(plines);
    int st = mat__pline_set_add(plines, pline);
    if (st != E_OK) {
        mat__pline_rel_list_free(&list);
        GEN_RAISE(st);
    }
    // Each pass cuts at most one crossing, so the first relation count bounds the number of
    // passes.
    int passes = list.num;
    if (pline->num >= 2 && passes > 0) {
        for (int k = 0; k < passes && st == E_OK; k++) {
            int found = 0, remaining = 0;
            st = split_pass(plines, tol, &list, &found, &remaining);
            // Stops when a pass found nothing to cut, or when no pline is left to examine.
            if (!found || remaining <= 0)
                break;
        }
    }
    mat__pline_rel_list_free(&list);
    if (st != E_OK) {
        mat__pline_set_free(plines);
        GEN_RAISE(st);
    }
    return E_OK;
}

int mat__pline_set_add_split(mat_pline_set_struc *pset, int tol, mat_pline_struc *pline)
{
    GEN_ASSERT(L_PTR(pset), PL_ARG);
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    mat_pline_set_struc tmp;
    GEN_RAISE(mat__pline_split_self(pline, tol, NULL, &tmp));
    // Pieces are flagged only when the pline really split into two or more.
    int many = tmp.num >= 2;
    for (int i = 0; i < tmp.num; i++) {
        if (many)
            tmp.pline[i].is_split_piece = 1;
        int st = mat__pline_set_add(pset, &tmp.pline[i]);
        if (st != E_OK) {
            // On failure, the pieces from i onward are freed, while the ones already added stay in
            // pset.
            for (int j = i; j < tmp.num; j++)
                mat__pline_free(&tmp.pline[j]);
            tmp.num = 0;
            mat__pline_set_free(&tmp);
            GEN_RAISE(st);
        }
    }
    // The pieces now belong to pset, so only the temporary array itself is freed.
    tmp.num = 0;
    mat__pline_set_free(&tmp);
    return E_OK;
}

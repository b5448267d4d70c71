/* mat_pline_join.cpp
 *     Joining open plines at their ends: an index of the open plines' ends,
 *     the connections between ends that lie near each other, and the join
 *     that follows them, bridging gaps with segments and closing chains that
 *     come back to their start. */
#include "mat.h"
#include "mat_pline_p.h"

#include <cstring>
#include <vector>

/* Query results of the connection search, kept for the run of the program. */
static gen_ind_list_struc join_list;
static bool join_list_made = false;

/* mat__pline_end_index
 *     The end-point index of the open plines with edges: entries (p, 0) and
 *     (p, num - 1), each entered with its point grown by tol + 1. */
int mat__pline_end_index(const mat_pline_set_struc *plines, int tol, mat_pline_p_index_struc *p_index)
{
    GEN_ASSERT(L_PTR(plines) && L_PTR(p_index), PL_ARG);
    std::memset(p_index, 0, sizeof *p_index);
    const int n = 2 * plines->num;
    p_index->ind = (mat_pline_ind_struc *)GEN_MALLOC(sizeof(mat_pline_ind_struc) * (size_t)(n > 0 ? n : 1));
    GEN_ASSERT(L_PTR(p_index->ind), PL_ALLOC);
    p_index->n_alloc = n;
    for (int k = 0; k < n; k++)
        p_index->ind[k] = {-1, -1};
    int st = gen__2d_create(PL_POINT_GROUPS, NULL, &p_index->ind_id);
    int j = 0;
    for (int p = 0; p < plines->num && st == E_OK; p++) {
        const mat_pline_struc *pl = &plines->pline[p];
        if (pl->is_closed || pl->num <= 0)
            continue;
        GEN_ASSERT(j < p_index->n_alloc, PL_ARG);
        const mat_point_struc s = pl_start(pl), e = pl_end(pl);
        p_index->ind[j] = {p, 0};
        st = mat__pline_index_add_point(&s, tol, j, p_index->ind_id);
        j++;
        if (st == E_OK) {
            p_index->ind[j] = {p, pl->num - 1};
            st = mat__pline_index_add_point(&e, tol, j, p_index->ind_id);
            j++;
        }
    }
    if (st == E_OK)
        st = gen__2d_sort(p_index->ind_id, 0);
    if (st != E_OK) {
        mat__pline_p_index_free(p_index);
        GEN_RAISE(st);
    }
    p_index->num = j;
    return E_OK;
}

/* The connections of one end (p, v) at pt: every other indexed end whose grown
 * box reaches pt's cell. */
static int point_connections(const mat_point_struc *pt, int p, int v, const mat_pline_p_index_struc *p_index,
                             mat_pline_rel_list_struc *pline_int)
{
    GEN_ASSERT(L_PTR(pt), PL_ARG);
    GEN_ASSERT(L_PTR(p_index), PL_ARG);
    GEN_ASSERT(L_PTR(pline_int), PL_ARG);
    if (!join_list_made) {
        GEN_RAISE(gen__sort_ind_list_init(&join_list, 100, 100));
        join_list_made = true;
    }
    GEN_RAISE(gen__sort_ind_list_reset(&join_list));
    GEN_RAISE(gen__2d_query(p_index->ind_id, pl_cell(pt->x), pl_cell(pt->y), pl_cell(pt->x), pl_cell(pt->y), 1,
                            &join_list));
    const mat_pline_ind_struc *prev = NULL;
    for (int i = 0; i < join_list.num; i++) {
        const int int_id = join_list.ind[i];
        GEN_ASSERT(int_id >= 0 && int_id < p_index->num, PL_ARG);
        const mat_pline_ind_struc *e = &p_index->ind[int_id];
        if (prev && prev->p == e->p && prev->n == e->n)
            continue;
        prev = e;
        if (e->p == p && e->n == v)
            continue;
        const mat_pline_rel_struc rel = {{p, v}, *e};
        GEN_RAISE(mat__pline_rel_list_add(pline_int, &rel));
    }
    return E_OK;
}

/* mat__pline_connections
 *     The connections of every open pline end, sorted, into pline_conn, and
 *     the reference array (*ref_p, *n_ref entries): the group of pline p's
 *     start at 2p, of its end at 2p + 1, -1 for none. The array belongs to the
 *     caller from its allocation on. */
int mat__pline_connections(const mat_pline_set_struc *plines, int tol, mat_pline_rel_list_struc *pline_conn,
                           int **ref_p, int *n_ref)
{
    GEN_ASSERT(L_PTR(ref_p), PL_ARG);
    *ref_p = NULL;
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(L_PTR(pline_conn), PL_ARG);
    GEN_ASSERT(L_PTR(n_ref), PL_ARG);
    const int n = 2 * plines->num;
    int *ref = (int *)GEN_MALLOC(sizeof(int) * (size_t)(n > 0 ? n : 1));
    GEN_ASSERT(L_PTR(ref), PL_ALLOC);
    for (int k = 0; k < n; k++)
        ref[k] = -1;
    *ref_p = ref;
    *n_ref = n;
    pline_conn->num = 0;
    mat_pline_p_index_struc index;
    GEN_RAISE(mat__pline_end_index(plines, tol, &index));
    int st = E_OK;
    for (int p = 0; p < plines->num && index.num > 0 && st == E_OK; p++) {
        const mat_pline_struc *pl = &plines->pline[p];
        if (pl->num <= 0 || pl->is_closed)
            continue;
        const mat_point_struc s = pl_start(pl), e = pl_end(pl);
        int before = pline_conn->num;
        st = point_connections(&s, p, 0, &index, pline_conn);
        ref[2 * p] = pline_conn->num > before ? before : -1;
        before = pline_conn->num;
        if (st == E_OK)
            st = point_connections(&e, p, pl->num - 1, &index, pline_conn);
        ref[2 * p + 1] = pline_conn->num > before ? before : -1;
    }
    const int st2 = mat__pline_p_index_free(&index);
    GEN_RAISE(st);
    GEN_RAISE(st2);
    GEN_RAISE(mat__pline_rel_list_sort(pline_conn));
    return E_OK;
}

namespace {

struct join_ctx {
    mat_pline_set_struc *plines;
    const mat_pline_rel_list_struc *conn;
    const int *ref;
    int n_ref;
    int org;
    int tol;
    std::vector<char> taken; /* in the chain being built or in one added */
};

bool live(const join_ctx &c, int q)
{
    return q >= 0 && q < c.plines->num && c.plines->pline[q].num > 0 && !(q < c.org && c.taken[q]);
}

/* The connection of group g nearest to the chain's ends, below tol. */
int choose_conn(const join_ctx &c, const mat_pline_struc *chain, int g, int *cont_num_p, int *conn_type_p)
{
    *cont_num_p = -1;
    *conn_type_p = CON_TYPE_NONE;
    const mat_pline_ind_struc key = c.conn->ip[g].ind1;
    const mat_point_struc S = pl_start(chain), E = pl_end(chain);
    long long best = -1;
    int n_choice = 0;
    for (int k = g; k < c.conn->num; k++) {
        const mat_pline_rel_struc *rel = &c.conn->ip[k];
        if (rel->ind1.p != key.p || rel->ind1.n != key.n)
            break;
        GEN_ASSERT(rel->ind2.p >= 0 && rel->ind2.p < c.plines->num, PL_ARG);
        if (!live(c, rel->ind2.p))
            continue;
        n_choice++;
        const mat_pline_struc *q = &c.plines->pline[rel->ind2.p];
        const mat_point_struc QS = pl_start(q), QE = pl_end(q);
        const long long d[4] = {pl_rdist(S, QS), pl_rdist(S, QE), pl_rdist(E, QS), pl_rdist(E, QE)};
        const int types[4] = {CON_TYPE_START_START, CON_TYPE_START_END, CON_TYPE_END_START, CON_TYPE_END_END};
        int kbest = 0;
        for (int i = 1; i < 4; i++)
            if (d[i] < d[kbest])
                kbest = i;
        if (best < 0 || d[kbest] < best) {
            best = d[kbest];
            *cont_num_p = k;
            *conn_type_p = types[kbest];
        }
    }
    if (n_choice == 0 || best >= c.tol) {
        *cont_num_p = -1;
        *conn_type_p = CON_TYPE_NONE;
    }
    return E_OK;
}

int group_check(const join_ctx &c, int g)
{
    GEN_ASSERT(g >= 0 && g < c.conn->num, PL_ARG);
    const int c_pl_num = c.conn->ip[g].ind1.p;
    GEN_ASSERT(c_pl_num>=0 && c_pl_num <c.org, PL_ARG);
    for (int k = g + 1; k < c.conn->num; k++) {
        const mat_pline_rel_struc *rel = &c.conn->ip[k];
        if (rel->ind1.p != c_pl_num || rel->ind1.n != c.conn->ip[g].ind1.n)
            break;
        const int oth_pl_num = rel->ind2.p;
        GEN_ASSERT(oth_pl_num>=0 && oth_pl_num <c.org, PL_ARG);
    }
    return E_OK;
}

mat_cont_struc bridge(const mat_point_struc &a, const mat_point_struc &b)
{
    mat_cont_struc e;
    std::memset(&e, 0, sizeof e);
    C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
    e.e.seg.ps = a;
    e.e.seg.pe = b;
    return e;
}

/* One join at group *x: the nearest partner joined onto the chain (a copy of
 * the partner when the bridge goes onto it); *x the group to follow next. */
int join_step(join_ctx &c, mat_pline_struc *chain, int *x)
{
    const int g = *x;
    *x = -1;
    int cont_num = -1, conn_type = CON_TYPE_NONE;
    GEN_RAISE(choose_conn(c, chain, g, &cont_num, &conn_type));
    if (cont_num < 0)
        return E_OK;
    GEN_ASSERT(conn_type != CON_TYPE_NONE, PL_ARG);
    GEN_ASSERT(cont_num < c.conn->num, PL_ARG);
    const mat_pline_rel_struc *rel = &c.conn->ip[cont_num];
    const int next_p_num = rel->ind2.p;
    const mat_pline_struc *q = &c.plines->pline[next_p_num];
    GEN_ASSERT(rel->ind2.n == 0 || rel->ind2.n == q->num-1, PL_ARG);
    const mat_point_struc S = pl_start(chain), E = pl_end(chain), QS = pl_start(q), QE = pl_end(q);
    mat_pline_struc partner;
    GEN_RAISE(mat__pline_copy(q, &partner));
    int st = E_OK;
    switch (conn_type) {
    case CON_TYPE_END_END:
        if (!pl_meet(E, QE)) {
            const mat_cont_struc b = bridge(E, QE);
            st = mat__pline_add_edge(chain, &b, -1);
        }
        break;
    case CON_TYPE_END_START:
        if (!pl_meet(E, QS)) {
            const mat_cont_struc b = bridge(E, QS);
            st = mat__pline_add_edge(chain, &b, -1);
        }
        break;
    case CON_TYPE_START_END:
        if (!pl_meet(S, QE)) {
            const mat_cont_struc b = bridge(QE, S);
            st = mat__pline_add_edge(&partner, &b, -1);
        }
        break;
    case CON_TYPE_START_START:
        if (!pl_meet(S, QS)) {
            const mat_cont_struc b = bridge(QS, S);
            st = mat__pline_prepend_edge(chain, &b, -1);
        }
        break;
    default:
        gen__log_report("INTERNAL", "(0 == 1) at %s %d\n", __FILE__, __LINE__);
        st = PL_ARG;
    }
    if (st == E_OK)
        st = mat__pline_join(chain, &partner);
    mat__pline_free(&partner);
    GEN_RAISE(st);
    const mat_point_struc S2 = pl_start(chain), E2 = pl_end(chain);
    int next;
    if (!pl_meet(QS, S2) && !pl_meet(QS, E2)) {
        if (!pl_meet(QE, S2) && !pl_meet(QE, E2)) {
            gen__log_report("INTERNAL", "(1 != 1) at %s %d\n", __FILE__, __LINE__);
            return PL_ARG;
        }
        GEN_ASSERT(2 * next_p_num + 1 < c.n_ref, PL_ARG);
        next = c.ref[2 * next_p_num + 1];
    } else {
        GEN_ASSERT(2 * next_p_num < c.n_ref, PL_ARG);
        next = c.ref[2 * next_p_num];
    }
    c.taken[next_p_num] = 1;
    *x = next;
    return E_OK;
}

/* The chain of pline p, built on a copy; p and its partners leave their slots
 * once the chain is in the set. */
int join_chain(join_ctx &c, int p, int split)
{
    GEN_ASSERT(p >= 0 && p < c.org, PL_ARG);
    GEN_ASSERT(c.org >= 0 && c.org <= c.plines->num, PL_ARG);
    std::vector<char> before = c.taken;
    mat_pline_struc chain;
    GEN_RAISE(mat__pline_copy(&c.plines->pline[p], &chain));
    c.taken[p] = 1;
    int s = c.ref[2 * p], e = c.ref[2 * p + 1];
    int st = E_OK;
    for (int k = 0; k < c.org && st == E_OK; k++) {
        if (chain.num > 0 && pl_meet(pl_end(&chain), pl_start(&chain))) {
            unsigned char ok = 0;
            st = mat__pline_close(&chain, MAXINT, 0, &ok);
            break;
        }
        if (s >= 0 && chain.num > 0) {
            st = group_check(c, s);
            if (st == E_OK)
                st = join_step(c, &chain, &s);
        } else if (e >= 0 && chain.num > 0) {
            st = group_check(c, e);
            if (st == E_OK)
                st = join_step(c, &chain, &e);
        } else {
            break;
        }
    }
    if (st == E_OK)
        st = mat_pline_set_put(c.plines, split, c.tol, &chain);
    if (st != E_OK) {
        mat__pline_free(&chain);
        c.taken = before;
        GEN_RAISE(st);
    }
    /* The chain is in the set: the plines it took leave their slots. */
    for (int q = 0; q < c.org; q++)
        if (c.taken[q] && !before[q])
            mat__pline_free(&c.plines->pline[q]);
    return E_OK;
}

} // namespace

/* mat__pline_set_join
 *     Follows the connections: every pline that owns one starts a chain that
 *     joins the nearest partners within tol at its free ends; chains are
 *     appended to the set (split: through the splitting append) and the set
 *     is compacted. Returns 0, 274001, or a raised status; on a failure the
 *     plines of the unfinished chain stay in the set. */
int mat__pline_set_join(mat_pline_set_struc *plines, const mat_pline_rel_list_struc *pline_conn, const int *ref,
                        int n_ref, int tol, int split)
{
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(L_PTR(pline_conn), PL_ARG);
    GEN_ASSERT(L_PTR(ref) || pline_conn->num == 0, PL_ARG);
    join_ctx c{plines, pline_conn, ref, n_ref, plines->num, tol, std::vector<char>((size_t)plines->num, 0)};
    GEN_ASSERT(n_ref >= 2 * c.org || pline_conn->num == 0, PL_ARG);
    for (int k = 0; k < pline_conn->num; k++) {
        const int cp_line = pline_conn->ip[k].ind1.p;
        GEN_ASSERT(cp_line>=0 && cp_line < plines->num, PL_ARG);
        if (!live(c, cp_line))
            continue;
        GEN_RAISE(group_check(c, k));
        GEN_RAISE(join_chain(c, cp_line, split));
    }
    GEN_RAISE(mat__pline_set_compact(plines));
    return E_OK;
}

/* mat__pline_prepend_edge
 *     Puts a copy of the edge before the pline's first edge, turned so that
 *     its end meets that start, both moved to their midpoint; an edge under
 *     10 units in x and y is not added. */
int mat__pline_prepend_edge(mat_pline_struc *pline, const mat_cont_struc *new_cont, int id)
{
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    GEN_ASSERT(L_PTR(new_cont), PL_ARG);
    GEN_ASSERT(pline->num >= 0, PL_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(new_cont), PL_ARG);
    mat_cont_struc e = *new_cont;
    if (pl_near_strict(ps_of(&e), pe_of(&e), mat_pline_tol))
        return E_OK;
    if (pline->num + 1 >= pline->nalloc)
        GEN_RAISE(pl_grow_array(&pline->edge, &pline->nalloc, 100, PL_ARG));
    if (pline->nid + 1 >= pline->nid_alloc) {
        const int old = pline->nid_alloc;
        GEN_RAISE(pl_grow_array(&pline->id, &pline->nid_alloc, 100, PL_ARG));
        for (int k = old; k < pline->nid_alloc; k++)
            pline->id[k] = -1;
    }
    if (pline->num == 0) {
        pline->edge[0] = e;
        pline->id[0] = id;
        pline->num = pline->nid = 1;
        return E_OK;
    }
    mat_cont_struc *F = &pline->edge[0];
    const mat_point_struc fs = ps_of(F);
    if (!pl_meet(fs, pe_of(&e)))
        pl_edge_reverse(&e);
    else if (pl_meet(fs, ps_of(&e)) && pl_rdist(pe_of(&e), fs) > pl_rdist(ps_of(&e), fs))
        pl_edge_reverse(&e);
    const mat_point_struc M = {(int32_t)(((long long)pe_of(&e).x + fs.x) / 2),
                               (int32_t)(((long long)pe_of(&e).y + fs.y) / 2)};
    mat_cont_struc f2 = *F;
    GEN_RAISE(pl_move_end(&f2, M, 1));
    GEN_RAISE(pl_move_end(&e, M, 0));
    *F = f2;
    std::memmove(&pline->edge[1], &pline->edge[0], sizeof(mat_cont_struc) * (size_t)pline->num);
    std::memmove(&pline->id[1], &pline->id[0], sizeof(int32_t) * (size_t)pline->nid);
    pline->edge[0] = e;
    pline->id[0] = id;
    pline->num++;
    pline->nid++;
    return E_OK;
}

/* mat_pline_trim.cpp
 *     Cleaning drawn outlines of overshoots: the dangling ends of open plines
 *     are cut back to the crossing where they meet a partner that crosses
 *     them back, and the remaining open ends are joined within the connection
 *     tolerance, so that the outlines close into loops. */
#include "mat.h"
#include "mat_pline_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define TRIM_FRAME "Chains to contours..."

/* mat__pline_edge_crossings_along
 *     The crossings of edges E and F (at most two) into ip, ordered for the
 *     trimming: overlapping segments give the midpoint of their two points,
 *     curves of one circle the point of E halfway between them, otherwise the
 *     point farther along E comes first. */
int mat__pline_edge_crossings_along(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(edge1), PL_ARG);
    GEN_ASSERT(L_PTR(edge2), PL_ARG);
    GEN_ASSERT(C_LEGAL_EDGE(edge1) && C_LEGAL_EDGE(edge2), PL_ARG);
    GEN_ASSERT(L_PTR(ip), PL_ARG);
    /* the crossing search may move shared ends: it works on copies */
    mat_cont_struc E = *edge1, F = *edge2;
    int kind[2];
    GEN_RAISE(mat__pline_edge_crossings(&E, &F, ip, kind));
    GEN_ASSERT(ip->num <= 2, PL_ARG);
    if (ip->num < 2)
        return E_OK;
    const bool segs = C_TYPE(edge1) == MAT_CONT_TYPE_SEG && C_TYPE(edge2) == MAT_CONT_TYPE_SEG;
    const bool curves = pl_is_curve(edge1) && pl_is_curve(edge2);
    mat_point_struc a = ip->pt[0], b = ip->pt[1], r;
    if (segs) {
        r = {(int32_t)(((long long)a.x + b.x) / 2), (int32_t)(((long long)a.y + b.y) / 2)};
    } else if (curves && pl_meet(edge1->e.curve.pc, edge2->e.curve.pc)) {
        double w[2], ang[2], sweep[2];
        const mat_point_struc pts[2] = {a, b};
        for (int k = 0; k < 2; k++) {
            mat_curve_struc c = edge1->e.curve;
            c.pe = pts[k];
            GEN_RAISE(mat__trans_curve_angles(0, &c, &w[k], &ang[k], &sweep[k]));
        }
        PL_ASSERT_MSG(std::fabs(w[1] - w[0]) < 10, "ABS(w1-w0) < EXACT_COINCIDENCE", PL_ARG);
        mat_curve_struc c = edge1->e.curve;
        double mid = (sweep[0] + sweep[1]) / 2;
        GEN_RAISE(mat__trans_curve_angles(1, &c, &w[0], &ang[0], &mid));
        r = c.pe;
    } else {
        double da = 0, db = 0;
        GEN_RAISE(mat__vec_point_along(&a, edge1, &da));
        GEN_RAISE(mat__vec_point_along(&b, edge1, &db));
        if (db > da) {
            ip->pt[0] = b;
            ip->pt[1] = a;
            if (ip->dpt)
                std::swap(ip->dpt[0], ip->dpt[1]);
        }
        return E_OK;
    }
    ip->pt[0] = r;
    if (ip->dpt)
        ip->dpt[0] = {(double)r.x, (double)r.y};
    ip->num = 1;
    return E_OK;
}

namespace {

struct trim_ctx {
    mat_pline_set_struc *plines;
    const mat_pline_rel_list_struc *rel;
    int t;
    int *first_int = NULL, *last_int = NULL;
    mat_point_struc *first_pt = NULL, *last_pt = NULL;
    ~trim_ctx()
    {
        if (first_int)
            GEN_FREE(first_int);
        if (first_pt)
            GEN_FREE(first_pt);
    }
};

/* The run of relations of pline p from list position s: [s, *end_p). */
int run_of(const trim_ctx &c, int s, int *end_p)
{
    GEN_ASSERT(s >= 0 && s < c.rel->num, PL_ARG);
    const int p = c.rel->ip[s].ind1.p;
    int e = s;
    while (e < c.rel->num && c.rel->ip[e].ind1.p == p)
        e++;
    *end_p = e;
    return E_OK;
}

/* The first (last) crossing of pline p whose relations stand at [s, e). */
int end_crossing(trim_ctx &c, int p, int s, int e, bool last)
{
    const mat_pline_struc *pl = &c.plines->pline[p];
    bool self = false;
    for (int k = s; k < e; k++)
        self = self || c.rel->ip[k].ind2.p == p;
    auto counts = [&](const mat_pline_rel_struc &r) {
        if (self)
            return r.ind2.p == p;
        return r.ind2.p != p && r.ind2.p >= 0 && r.ind2.p < c.plines->num && !c.plines->pline[r.ind2.p].is_closed;
    };
    int v = -1;
    for (int k = s; k < e; k++) {
        const mat_pline_rel_struc &r = c.rel->ip[k];
        if (!counts(r))
            continue;
        if (v < 0 || (last ? r.ind1.n > v : r.ind1.n < v))
            v = r.ind1.n;
    }
    if (v < 0)
        return E_OK;
    GEN_ASSERT(v < pl->num, PL_ARG);
    mat_cont_struc E = pl->edge[v];
    if (last)
        pl_edge_reverse(&E);
    const mat_point_struc Q = last ? pl_end(pl) : pl_start(pl);
    mat_ip_struc *ip = NULL;
    GEN_RAISE(mat_pline_ip4(&ip, 5));
    long long best = 2LL * c.t;
    int best_k = -1;
    mat_point_struc best_pt = {0, 0};
    for (int k = s; k < e; k++) {
        const mat_pline_rel_struc &r = c.rel->ip[k];
        if (r.ind1.n != v || !counts(r))
            continue;
        const mat_pline_struc *opl = &c.plines->pline[r.ind2.p];
        GEN_ASSERT(r.ind2.n >= 0 && r.ind2.n < opl->num, PL_ARG);
        GEN_RAISE(mat__pline_edge_crossings_along(&E, &opl->edge[r.ind2.n], ip));
        PL_ASSERT_MSG(ip->num > 0, "ip.num > 0", PL_ARG);
        double d = 0;
        GEN_RAISE(mat__vec_point_along(&ip->pt[0], &E, &d));
        if (d <= c.t && d < best) {
            best = (long long)d;
            best_k = k;
            best_pt = ip->pt[0];
        }
    }
    if (best_k < 0 || best > c.t || pl_rdist(Q, best_pt) > c.t)
        return E_OK;
    (last ? c.last_int : c.first_int)[p] = best_k;
    (last ? c.last_pt : c.first_pt)[p] = best_pt;
    return E_OK;
}

/* Whether the partner of relation int_id (seen from pline p) crosses p back
 * at one of its own recorded ends. */
bool partner_accepts(const trim_ctx &c, int p, int int_id)
{
    const int s_pl = c.rel->ip[int_id].ind2.p;
    if (s_pl < 0 || s_pl >= c.plines->num)
        return false;
    const int f = c.first_int[s_pl], l = c.last_int[s_pl];
    if (f >= 0 && c.rel->ip[f].ind2.p == p)
        return true;
    return l >= 0 && c.rel->ip[l].ind2.p == p;
}

/* Pline i cut back to its recorded crossing at its end (at_start 0) or start. */
int trim_one(trim_ctx &c, int i, int at_start)
{
    const int int_id = at_start ? c.first_int[i] : c.last_int[i];
    PL_ASSERT_MSG(int_id >= 0 && int_id < c.rel->num, "int_id >=0 && int_id < pline_int->num", PL_ARG);
    const mat_pline_rel_struc *rel = &c.rel->ip[int_id];
    PL_ASSERT_MSG(rel->ind1.p == i, "rel->ind1.p == pl_id", PL_ARG);
    if (!partner_accepts(c, i, int_id))
        return E_OK;
    mat_pline_struc *pl = &c.plines->pline[i];
    const int v = rel->ind1.n;
    PL_ASSERT_MSG(pl->num > v && v >= 0, "plines->pline[pline_id].num > v_num && v_num >= 0", PL_ARG);
    const mat_point_struc pt = at_start ? c.first_pt[i] : c.last_pt[i];
    mat_pline_struc out;
    GEN_RAISE(mat__pline_cut(pl, at_start, v, &pt, &out));
    mat__pline_free(pl);
    *pl = out;
    return E_OK;
}

} // namespace

/* mat__pline_set_trim
 *     Cuts the dangling ends of the open plines back to their crossings
 *     within tol of the free end (pline_int: the sorted crossings of
 *     mat__pline_crossings), where the partner crosses them back. */
int mat__pline_set_trim(mat_pline_set_struc *plines, const mat_pline_rel_list_struc *pline_int, int tol)
{
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(L_PTR(pline_int), PL_ARG);
    if (pline_int->num <= 0 || plines->num <= 0)
        return E_OK;
    trim_ctx c;
    c.plines = plines;
    c.rel = pline_int;
    c.t = tol;
    const size_t n = (size_t)plines->num;
    c.first_int = (int *)GEN_MALLOC(sizeof(int) * 2 * n);
    GEN_ASSERT(L_PTR(c.first_int), PL_ALLOC);
    c.first_pt = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * 2 * n);
    GEN_ASSERT(L_PTR(c.first_pt), PL_ALLOC);
    c.last_int = c.first_int + n;
    c.last_pt = c.first_pt + n;
    for (size_t k = 0; k < 2 * n; k++) {
        c.first_int[k] = -1;
        c.first_pt[k] = {0, 0};
    }
    for (int s = 0; s < pline_int->num;) {
        int e = s;
        GEN_RAISE(run_of(c, s, &e));
        const int p = pline_int->ip[s].ind1.p;
        PL_ASSERT_MSG(p >= 0 && p < plines->num, "pline_id >= 0 && pline_id < plines->num", PL_ARG);
        if (!plines->pline[p].is_closed && plines->pline[p].num > 0) {
            GEN_RAISE(end_crossing(c, p, s, e, false));
            GEN_RAISE(end_crossing(c, p, s, e, true));
        }
        s = e;
    }
    for (int i = 0; i < plines->num; i++) {
        if (plines->pline[i].num <= 0)
            continue;
        if (c.last_int[i] >= 0)
            GEN_RAISE(trim_one(c, i, 0));
        if (c.first_int[i] >= 0)
            GEN_RAISE(trim_one(c, i, 1));
    }
    return E_OK;
}

namespace {

/* One unit of progress in the frame; true when the user cancelled. */
bool trim_step()
{
    int stop = 0;
    progress_step_open(TRIM_FRAME, 1, 1, __FILE__, __LINE__, &stop);
    return stop != 0;
}

int trim_join_run(mat_pline_set_struc *plines, int con_tol, int split, mat_pline_rel_list_struc *cross,
                  mat_pline_rel_list_struc *conn, int **ref_p)
{
    if (plines->num > 0)
        GEN_RAISE(mat__pline_crossings(plines, con_tol, cross));
    if (trim_step())
        return PL_CANCEL;
    GEN_RAISE(mat__pline_set_trim(plines, cross, con_tol));
    GEN_RAISE(mat__pline_set_close(plines, 0, mat_pline_tol));
    if (trim_step())
        return PL_CANCEL;
    mat_pline_join_tol = con_tol;
    int n_ref = 0;
    GEN_RAISE(mat__pline_connections(plines, con_tol, conn, ref_p, &n_ref));
    if (trim_step())
        return PL_CANCEL;
    GEN_RAISE(mat__pline_set_join(plines, conn, *ref_p, n_ref, con_tol, split));
    if (trim_step())
        return PL_CANCEL;
    GEN_RAISE(mat__pline_set_close(plines, 0, con_tol));
    return E_OK;
}

} // namespace

/* mat__pline_set_trim_join
 *     Cleans the set of overshoots and joins the open ends within con_tol
 *     (split: joined plines cut at their self-crossings). det_tol and rad_tol
 *     are checked only. Returns 0, 274001, 274003 on a cancel, or a raised
 *     status; the progress frame is closed on every way out. */
int mat__pline_set_trim_join(mat_pline_set_struc *plines, int det_tol, int con_tol, int rad_tol, int split)
{
    PL_ASSERT_MSG(det_tol >= 0 && det_tol <= MAXINT / 2, "det_tol>= 0 && det_tol <= MAXINT/2", PL_ARG);
    PL_ASSERT_MSG(con_tol >= 0 && con_tol <= MAXINT / 2, "con_tol>= 0 && con_tol <= MAXINT/2", PL_ARG);
    PL_ASSERT_MSG(rad_tol >= 0 && rad_tol <= MAXINT / 2, "rad_tol>= 0 && rad_tol <= MAXINT/2", PL_ARG);
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    mat_pline_join_tol = con_tol;
    GEN_RAISE(mat__pline_set_compact(plines));
    GEN_RAISE(mat__pline_set_close(plines, 0, mat_pline_tol));
    mat_pline_rel_list_struc cross{}, conn{};
    int *ref = NULL;
    int st;
    {
        gen_progress_frame frame(TRIM_FRAME, 6);
        st = trim_join_run(plines, con_tol, split, &cross, &conn, &ref);
    }
    mat__pline_rel_list_free(&cross);
    mat__pline_rel_list_free(&conn);
    if (ref)
        GEN_FREE(ref);
    GEN_RAISE(st);
    return E_OK;
}

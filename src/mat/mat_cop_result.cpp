/* mat_cop_result.cpp
 *     The contour engine's result stage: every kept edge becomes two critical
 *     points and a critical edge; the points are sorted into junctions and closed
 *     polygons are traced by taking, at every junction, the sharpest turn in one
 *     fixed sense. The rounded polygons make the result contour. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mat.h"

#define CP_STEP 3000
#define CE_STEP 1500
#define POLY_ROOM 300
#define MIN_POLY_SIZE 50 /* a polygon this wide or high, or less, is dropped */

namespace {

crit_point *g_cp = NULL;
int g_cp_num = 0, g_cp_alloc = 0;
crit_edge *g_ce = NULL;
int g_ce_num = 0, g_ce_alloc = 0;
cp_control_struc g_cpc = {&g_cp_num, &g_cp_alloc, &g_cp};
ce_control_struc g_cec = {&g_ce_num, &g_ce_alloc, &g_ce};

/* The order of mat__cop_cp_cmp on keys worked out once a point: the point's
 * place, its direction turned as the comparison turns it, its class, and
 * the point's number. */
struct cp_key {
    double x, y, k;
    int c, i;
};

/* Sort buffers, kept between runs. */
std::vector<cp_key> g_sort_keys;
std::vector<crit_point> g_sort_copy;

int rnd(double v)
{
    if (std::fabs(v) < 2147483648.0 && (double)(int)v == v)
        return (int)v; /* a whole value, as lround gives it */
    return (int)std::lround(v);
}

bool near_pt(const crit_point &a, const crit_point &b)
{
    return std::fabs(a.x - b.x) <= DP_TOL && std::fabs(a.y - b.y) <= DP_TOL;
}

/* Class of a point: 1 a segment's; a curve's 0 when exactly one of its start
 * and clockwise bits is set, else 2. */
int cp_class(const crit_point *p)
{
    if (!(p->flags & CP_CURVE))
        return 1;
    int s = (p->flags & CP_START) ? 1 : 0, c = (p->flags & CP_CW) ? 1 : 0;
    return (s ^ c) ? 0 : 2;
}

/* Sets ps and pe of every critical edge from the sorted points. */
int link_edges(void)
{
    for (int i = 0; i < g_ce_num; i++)
        g_ce[i].ps = g_ce[i].pe = -1;
    int ce_array_num = g_ce_num;
    for (int i = 0; i < g_cp_num; i++) {
        int nedge = g_cp[i].nedge;
        GEN_ASSERT(nedge >= 0 && nedge < ce_array_num, MAT_COP_STATUS_ARG);
        if (g_ce[nedge].ps == -1)
            g_ce[nedge].ps = i;
        else
            g_ce[nedge].pe = i;
    }
    return E_OK;
}

/* Moves point from to position to (to < from), the points between moving up by
 * one, and links the critical edges again. */
int move_point(int from, int to)
{
    crit_point p = g_cp[from];
    std::memmove(&g_cp[to + 1], &g_cp[to], sizeof(crit_point) * (size_t)(from - to));
    g_cp[to] = p;
    GEN_RAISE(link_edges());
    return E_OK;
}

/* Room for need more points (or one more edge below): the arrays grow by
 * their step or by half their size, whichever is more. */
int grow_cp(cp_control_struc *cpc, int need)
{
    if (*cpc->num + need <= *cpc->alloc)
        return E_OK;
    int n = *cpc->alloc + std::max(CP_STEP, *cpc->alloc / 2);
    crit_point *_new_buf = (crit_point *)GEN_REALLOC(*cpc->array, sizeof(crit_point) * (size_t)n);
    GEN_ASSERT(L_PTR(_new_buf), MAT_COP_STATUS_ALLOC);
    *cpc->array = _new_buf;
    *cpc->alloc = n;
    return E_OK;
}

int grow_ce(ce_control_struc *cec)
{
    if (*cec->num < *cec->alloc)
        return E_OK;
    int n = *cec->alloc + std::max(CE_STEP, *cec->alloc / 2);
    crit_edge *_new_buf = (crit_edge *)GEN_REALLOC(*cec->array, sizeof(crit_edge) * (size_t)n);
    GEN_ASSERT(L_PTR(_new_buf), MAT_COP_STATUS_ALLOC);
    *cec->array = _new_buf;
    *cec->alloc = n;
    return E_OK;
}

/* Keeps the traced edges of a failed polygon for the state print. */
int save_failed(const mat_poly_struc *poly)
{
    cop_state_struc *st = mat__cop_state();
    if (L_PTR(st->fail_poly))
        GEN_FREE(st->fail_poly);
    st->fail_poly = NULL;
    st->fail_poly_num = 0;
    int n = C_POLY_NEDGE(poly);
    if (n <= 0)
        return E_OK;
    mat_cont_struc *_new_buf = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * (size_t)n);
    GEN_ASSERT(L_PTR(_new_buf), MAT_COP_STATUS_ALLOC);
    std::memcpy(_new_buf, &poly[MAT_CONT_POLY_HDR_NUM], sizeof(mat_cont_struc) * (size_t)n);
    st->fail_poly = _new_buf;
    st->fail_poly_num = n;
    return E_OK;
}

/* Closing a traced polygon: the small and degenerate ones are dropped, long ones
 * simplified, the rest appended to the result. Frees the polygon. */
int close_poly(mat_poly_struc *poly, mat_cont_struc **res, const cop_setup *setup)
{
    int nedge = C_POLY_NEDGE(poly);
    bool keep = nedge > 0;
    int st = E_OK;
    if (keep) {
        st = mat__poly_close(poly);
        if (st != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
    }
    const mat_cont_struc *e0 = &poly[MAT_CONT_POLY_HDR_NUM], *e1 = &poly[MAT_CONT_POLY_HDR_NUM + 1];
    if (keep && !C_POLY_CHECKED(poly) && nedge >= 2 && C_TYPE(e0) == MAT_CONT_TYPE_SEG &&
        C_TYPE(e1) == MAT_CONT_TYPE_SEG)
        keep = false;
    if (keep) {
        const mat_limits_struc &b = C_POLY_LIMITS(poly);
        if ((double)b.x_max - b.x_min <= MIN_POLY_SIZE || (double)b.y_max - b.y_min <= MIN_POLY_SIZE)
            keep = false;
    }
    if (keep && nedge == 2) {
        if (C_TYPE(e0) == MAT_CONT_TYPE_SEG && C_TYPE(e1) == MAT_CONT_TYPE_SEG)
            keep = false;
        else if (C_TYPE(e0) == MAT_CONT_TYPE_CURVE && C_TYPE(e1) == MAT_CONT_TYPE_CURVE &&
                 PT_EQ_INT(e0->e.curve.pc, e1->e.curve.pc) &&
                 MAT_CURVE_IS_CW(e0->e.curve) != MAT_CURVE_IS_CW(e1->e.curve))
            keep = false;
    }
    /* A straight side traced through many shapes arrives in many pieces: merged
     * first, so that only a polygon with more than 8 real corners is simplified
     * (the simplifier's circle test would take a small square of many pieces
     * for a circle within its tolerance). */
    if (keep && nedge > 8) {
        st = mat__poly_merge_edges(&poly);
        if (st != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
    }
    if (keep && C_POLY_NEDGE(poly) > 8) {
        st = mat__poly_simplify(&poly, setup->simplify_tol, 40, 10160000, 0);
        if (st != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
        const mat_cont_struc *s0 = &poly[MAT_CONT_POLY_HDR_NUM], *s1 = &poly[MAT_CONT_POLY_HDR_NUM + 1];
        if (C_POLY_NEDGE(poly) == 2 && C_TYPE(s0) == MAT_CONT_TYPE_SEG && C_TYPE(s1) == MAT_CONT_TYPE_SEG)
            keep = false;
    }
    if (keep)
        st = mat__cont_add_poly(poly, res);
    mat__poly_free(poly);
    GEN_RAISE(st);
    return E_OK;
}

} // namespace

/* mat__cop_cp_control
 *     The control record of the engine's critical points. */
cp_control_struc *mat__cop_cp_control(void)
{
    return &g_cpc;
}

/* mat__cop_ce_control
 *     The control record of the engine's critical edges. */
ce_control_struc *mat__cop_ce_control(void)
{
    return &g_cec;
}

/* mat__cop_cp_add_edge
 *     Adds local edge edge_num as its start and end point and one critical edge;
 *     a segment without length adds nothing. Returns 0, 21001 or 21002. */
int mat__cop_cp_add_edge(const local_edge *edge, int edge_num, cp_control_struc *cp_control,
                         ce_control_struc *ce_control)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(cp_control) && L_PTR(ce_control), MAT_COP_STATUS_ARG);
    crit_point **cp_array_p = cp_control->array;
    crit_edge **ce_array_p = ce_control->array;
    GEN_ASSERT(L_PTR(cp_array_p) && L_PTR(ce_array_p), MAT_COP_STATUS_ARG);
    if (edge->type == MAT_CONT_TYPE_SEG && std::fabs(edge->ps.x - edge->pe.x) <= DP_TOL &&
        std::fabs(edge->ps.y - edge->pe.y) <= DP_TOL)
        return E_OK;
    GEN_RAISE(grow_cp(cp_control, 2));
    GEN_RAISE(grow_ce(ce_control));
    double ds, de;
    int is_curve = edge->type == MAT_CONT_TYPE_CURVE;
    GEN_RAISE(mat__query_edge_tangents(edge->type, &edge->ps, &edge->pe, &edge->pc, is_curve && edge->cw, &ds, &de));
    int bits = is_curve ? (CP_CURVE | (edge->cw ? CP_CW : 0)) : 0;
    int ne = *ce_control->num;
    crit_point *p = &(*cp_array_p)[*cp_control->num];
    p[0] = crit_point{edge->ps.x, edge->ps.y, ds, ne, bits | CP_START};
    p[1] = crit_point{edge->pe.x, edge->pe.y, de, ne, bits};
    CP_SET_NT(&p[0], 1);
    CP_SET_NT(&p[1], 1);
    *cp_control->num += 2;
    (*ce_array_p)[ne] = crit_edge{-1, -1, edge_num};
    *ce_control->num += 1;
    return E_OK;
}

/* mat__cop_cp_reset
 *     Empties the engine's critical points and edges. Returns 0. */
int mat__cop_cp_reset(void)
{
    g_cp_num = 0;
    g_ce_num = 0;
    return E_OK;
}

/* The direction of a point as the comparison orders it: from the opposite
 * bearing on, a point's own bearing last unless it is of class 2. */
static double cp_turned_dir(const crit_point *p, int c)
{
    double k = p->dir - 6;
    if (k < 0)
        k += 12;
    if (k == 0 && c != 2)
        k = 12;
    return k;
}

/* mat__cop_cp_cmp
 *     Order of two critical points: x, y, the turn key of the direction, then
 *     the class. Returns -1, 0 or 1. */
int mat__cop_cp_cmp(const void *p1, const void *p2)
{
    const crit_point *a = (const crit_point *)p1, *b = (const crit_point *)p2;
    if (a->x != b->x)
        return a->x < b->x ? -1 : 1;
    if (a->y != b->y)
        return a->y < b->y ? -1 : 1;
    int ca = cp_class(a), cb = cp_class(b);
    double ka = cp_turned_dir(a, ca), kb = cp_turned_dir(b, cb);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    if (ca != cb)
        return ca < cb ? -1 : 1;
    return 0;
}

/* mat__cop_cp_sort
 *     Sorts the critical points, links the critical edges to them, groups the
 *     junctions (an odd one takes the next coinciding point from further on) and
 *     sets nt of every point. Returns 0, 21001 for a junction left odd, or 21002. */
int mat__cop_cp_sort(void)
{
    if (g_cp_num <= 0)
        return E_OK;
    /* the keys go through the same sort as the points would under
     * mat__cop_cp_cmp, with the same comparisons, and so end in the same order */
    g_sort_keys.resize((size_t)g_cp_num);
    g_sort_copy.assign(g_cp, g_cp + g_cp_num);
    for (int i = 0; i < g_cp_num; i++) {
        const crit_point *p = &g_cp[i];
        const int c = cp_class(p);
        g_sort_keys[(size_t)i] = {p->x, p->y, cp_turned_dir(p, c), c, i};
    }
    std::sort(g_sort_keys.begin(), g_sort_keys.end(), [](const cp_key &a, const cp_key &b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        if (a.k != b.k)
            return a.k < b.k;
        return a.c < b.c;
    });
    for (int i = 0; i < g_cp_num; i++)
        g_cp[i] = g_sort_copy[(size_t)g_sort_keys[(size_t)i].i];
    GEN_RAISE(link_edges());

    int failed = E_OK;
    int i = 0;
    while (i < g_cp_num) {
        int j = i + 1;
        while (j < g_cp_num && near_pt(g_cp[j], g_cp[i]))
            j++;
        int ng = j - i;
        if (ng % 2 != 0) {
            int k = j;
            while (k < g_cp_num && !near_pt(g_cp[k], g_cp[i]))
                k++;
            if (k < g_cp_num) {
                GEN_RAISE(move_point(k, j));
                j++;
                ng++;
            } else {
                gen__log_echo_off();
                gen__log_report("INTERNAL", "((ng %% 2) == 0) at %s %d\n", __FILE__, __LINE__);
                gen__log_echo_on();
                if (!mat__cop_keep_cp_get())
                    return MAT_COP_STATUS_ARG;
                for (int m = i; m < j; m++) {
                    mat_shape_struc s;
                    std::memset(&s, 0, sizeof s);
                    s.type = MAT_SHAPE_POINT;
                    s.s.point = {rnd(g_cp[m].x), rnd(g_cp[m].y)};
                    GEN_RAISE(mat__cop_kept_add(&s, mat__cop_kept(), 1));
                }
                failed = MAT_COP_STATUS_ARG;
                const char *dbg = std::getenv("MAT_COP_ERR_DEBUG");
                mat__cop_retry_debug_set(dbg != NULL);
                if (dbg != NULL && std::strcmp(dbg, "1") == 0) {
                    int count = 0;
                    const cont_op *ops = mat__cop_input(&count);
                    mat__cop_dump(ops, count);
                }
            }
        }
        for (int m = i; m < j; m++)
            CP_SET_NT(&g_cp[m], ng);
        i = j;
    }
    return failed;
}

/* mat__cop_cp_other_end
 *     The critical point at the other end of np's edge. Returns 0 or 21001. */
int mat__cop_cp_other_end(int np, int *other_np_p, cp_control_struc *cp_control, ce_control_struc *ce_control)
{
    GEN_ASSERT(np >= 0 && L_PTR(other_np_p) && L_PTR(cp_control) && L_PTR(ce_control) && np < *(cp_control->num),
               MAT_COP_STATUS_ARG);
    int nedge = (*cp_control->array)[np].nedge;
    GEN_ASSERT(nedge >= 0 && nedge < *(ce_control->num), MAT_COP_STATUS_ARG);
    const crit_edge &ce = (*ce_control->array)[nedge];
    int other_np = ce.ps == np ? ce.pe : ce.ps;
    GEN_ASSERT(other_np >= 0 && other_np < *(cp_control->num), MAT_COP_STATUS_ARG);
    *other_np_p = other_np;
    return E_OK;
}

/* mat__cop_cp_consume
 *     Lowers nt of np and of every point at exactly its place by one. Returns 0
 *     or 21001. */
int mat__cop_cp_consume(int np, cp_control_struc *cp_control)
{
    GEN_ASSERT(L_PTR(cp_control) && np >= 0 && np < *(cp_control->num), MAT_COP_STATUS_ARG);
    crit_point *cp_array = *cp_control->array;
    int cp_array_num = *cp_control->num;
    GEN_ASSERT(L_PTR(cp_array) && cp_array_num > 0, MAT_COP_STATUS_ARG);
    const double x = cp_array[np].x, y = cp_array[np].y;
    auto lower = [&](int k) {
        int nt = CP_NT(&cp_array[k]);
        if (nt > 0)
            CP_SET_NT(&cp_array[k], nt - 1);
    };
    lower(np);
    int k = np;
    for (;;) {
        k = k == 0 ? cp_array_num - 1 : k - 1;
        if (k == np || cp_array[k].x != x || cp_array[k].y != y)
            break;
        lower(k);
    }
    int stop = k;
    k = np;
    for (;;) {
        k = k == cp_array_num - 1 ? 0 : k + 1;
        if (k == np || k == stop || cp_array[k].x != x || cp_array[k].y != y)
            break;
        lower(k);
    }
    return E_OK;
}

/* mat__cop_cp_next
 *     The junction choice at arrival point np (x, y: the point before it): the
 *     unused point of the junction whose edge makes the greatest turn, ties
 *     settled by class. Stores it; returns 0 or 21001 when none is left. */
int mat__cop_cp_next(double x, double y, int np, int *next_p)
{
    int cp_array_num = g_cp_num;
    int *cont_np_p = next_p;
    GEN_ASSERT(np >= 0 && np < cp_array_num && L_PTR(cont_np_p), MAT_COP_STATUS_ARG);
    const crit_point *a = &g_cp[np];
    float h = (float)a->dir;
    bool bending = (a->flags & CP_CURVE) && (((a->flags & CP_START) != 0) == ((a->flags & CP_CW) != 0));
    float l = -1.f;
    int best = -1, best_class = -1;
    auto consider = [&](int k) {
        const crit_point *c = &g_cp[k];
        if (CP_NT(c) < 1)
            return;
        double t = c->dir - h;
        if (t < 0)
            t += 12;
        int cls = cp_class(c);
        if (std::fabs(t) < DP_TOL && (((c->flags & CP_CURVE) && cls == 0) || bending))
            t = 12;
        /* The arrival's own bend only orders candidates that leave along the
         * arrival's tangent; among others leaving side by side in another
         * direction their own bends decide (a straight side leaving between
         * two tangent arcs would otherwise be taken against its sense). */
        if (bending && cls != 1 && (t < 0.001 || t > 12 - 0.001))
            cls = 2 - cls;
        if (best < 0 || std::fabs(l - t) >= 0.001) {
            if (best < 0 || t > l) {
                best = k;
                best_class = cls;
                l = (float)t;
            }
            return;
        }
        if (cls > best_class) {
            best = k;
            best_class = cls;
        } else if (cls == best_class && t > l) {
            best = k;
            l = (float)t;
        }
    };
    int k = np, stop = np;
    for (;;) {
        k = k == 0 ? cp_array_num - 1 : k - 1;
        if (k == np || !near_pt(g_cp[k], *a))
            break;
        consider(k);
        stop = k;
    }
    k = np;
    for (;;) {
        k = k == cp_array_num - 1 ? 0 : k + 1;
        if (k == np || (k == stop && stop != np) || !near_pt(g_cp[k], *a))
            break;
        consider(k);
    }
    if (best < 0) {
        if (mat__cop_retry_debug_get())
            gen__log_report("INTERNAL", "Unconnected point(%d): (%f %f)", np, a->x, a->y);
        cop_state_struc *st = mat__cop_state();
        st->fail_x1 = x;
        st->fail_y1 = y;
        st->fail_x2 = a->x;
        st->fail_y2 = a->y;
        return MAT_COP_STATUS_ARG;
    }
    *next_p = best;
    return E_OK;
}

/* mat__cop_trace_poly
 *     Traces one polygon from point np, in integer units, and appends it to the
 *     result contour unless it is dropped. Counts its edges in *num_edges_p.
 * Returns 0, 21001 when a junction leaves the walk without a way on, 21002. */
int mat__cop_trace_poly(int np, mat_cont_struc **res, int *num_edges_p, const cop_setup *setup)
{
    int cp_array_num = g_cp_num, ce_array_num = g_ce_num;
    GEN_ASSERT(np >= 0 && np < cp_array_num, MAT_COP_STATUS_ARG);
    GEN_ASSERT(L_PTR(res) && L_PTR(setup), MAT_COP_STATUS_ARG);
    mat_poly_struc *poly;
    GEN_RAISE(mat__poly_alloc(POLY_ROOM, &poly, __FILE__, __LINE__));
    const double sx = g_cp[np].x, sy = g_cp[np].y;
    mat_point_struc at = {rnd(sx), rnd(sy)};
    int c = np;
    int alloc_local_edges = *mat__cop_edges_control()->num_alloc;
    for (;;) {
        int f, st;
        GEN_RAISE(mat__cop_cp_consume(c, &g_cpc));
        CP_SET_NT(&g_cp[c], 0);
        if ((st = mat__cop_cp_other_end(c, &f, &g_cpc, &g_cec)) != E_OK) {
            mat__poly_free(poly);
            GEN_RAISE(st);
        }
        GEN_RAISE(mat__cop_cp_consume(f, &g_cpc));
        CP_SET_NT(&g_cp[f], 0);

        const crit_point *cp = &g_cp[c], *fp = &g_cp[f];
        mat_point_struc to = {rnd(fp->x), rnd(fp->y)};
        mat_cont_struc edge;
        std::memset(&edge, 0, sizeof edge);
        bool skip = false;
        if (cp->flags & CP_CURVE) {
            int nedge = cp->nedge;
            GEN_ASSERT(nedge >= 0 && nedge < ce_array_num, MAT_COP_STATUS_ARG);
            int nlocal_edge = g_ce[nedge].local_edge;
            GEN_ASSERT(nlocal_edge >= 0 && nlocal_edge < alloc_local_edges, MAT_COP_STATUS_ARG);
            const local_edge *le = mat__cop_edge(nlocal_edge);
            int cw = (cp->flags & CP_START) ? le->cw : !le->cw;
            double sweep = std::fabs(le->cons.curve.sweep);
            if (PT_EQ_INT(at, to) && sweep <= M_PI) {
                skip = true;
            } else if (sweep < M_PI / 4 && (1 - std::cos(sweep / 2)) * le->cons.curve.r < setup->flatten_tol) {
                C_SET_TYPE(&edge, MAT_CONT_TYPE_SEG);
                edge.e.seg.ps = at;
                edge.e.seg.pe = to;
                skip = PT_EQ_INT(at, to);
            } else {
                C_SET_TYPE(&edge, MAT_CONT_TYPE_CURVE);
                edge.e.curve.ps = at;
                edge.e.curve.pe = to;
                edge.e.curve.pc = {rnd(le->pc.x), rnd(le->pc.y)};
                edge.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
            }
        } else {
            C_SET_TYPE(&edge, MAT_CONT_TYPE_SEG);
            edge.e.seg.ps = at;
            edge.e.seg.pe = to;
            skip = PT_EQ_INT(at, to);
        }
        if (!skip) {
            if ((st = mat__poly_add_edges(&poly, &edge, 1)) != E_OK) {
                mat__poly_free(poly);
                GEN_RAISE(st);
            }
            mat__cop_state()->num_result_edges++;
            if (L_PTR(num_edges_p))
                (*num_edges_p)++;
        }
        at = to;
        if (fp->x == sx && fp->y == sy)
            break;
        int next;
        if (mat__cop_cp_next(cp->x, cp->y, f, &next) != E_OK) {
            if (std::fabs(fp->x - sx) <= DP_TOL && std::fabs(fp->y - sy) <= DP_TOL)
                break;
            int saved = save_failed(poly);
            mat__poly_free(poly);
            GEN_RAISE(saved);
            return MAT_COP_STATUS_ARG;
        }
        c = next;
    }
    if (C_POLY_NEDGE(poly) == 0) {
        mat__poly_free(poly);
        return E_OK;
    }
    GEN_RAISE(close_poly(poly, res, setup));
    return E_OK;
}

/* mat__cop_result
 *     Builds the result contour from the critical points and edges; *res_p is
 *     NULL on failure. Returns 0, 21001 or 21002. */
int mat__cop_result(mat_cont_struc **res_p, const cop_setup *setup)
{
    GEN_ASSERT(L_PTR(res_p), MAT_COP_STATUS_ARG);
    *res_p = NULL;
    if (!L_PTR(setup))
        setup = mat__cop_setup_default();
    int st = mat__cop_cp_sort();
    if (st != E_OK) {
        if (setup->print_state) {
            mat__cop_state_print(0);
            mat__cop_cp_print();
        }
        GEN_RAISE(st);
    }
    mat_cont_struc *res;
    GEN_RAISE(mat__cont_alloc(g_ce_num + 20, &res, __FILE__, __LINE__));
    for (int i = 0; i < g_cp_num; i++) {
        const crit_point *p = &g_cp[i];
        if (CP_NT(p) < 2 || !(p->flags & CP_START))
            continue;
        int num_edges = 0;
        st = mat__cop_trace_poly(i, &res, &num_edges, setup);
        if (st != E_OK) {
            if (setup->print_state) {
                mat__cop_state_print(0);
                mat__cop_cp_print();
            }
            mat__cont_free(res);
            GEN_RAISE(st);
        }
    }
    cop_state_struc *state = mat__cop_state();
    if (L_PTR(state->fail_poly))
        GEN_FREE(state->fail_poly);
    state->fail_poly = NULL;
    state->fail_poly_num = 0;
    *res_p = res;
    return E_OK;
}

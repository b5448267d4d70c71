/* mat_cop_state.cpp
 *     The contour engine's working state: the engine contours, the record of the
 *     last failure and the counters, the attempt driver's debug switches with the
 *     array of kept points and edges, and the print of all of it to the log. */
#include <cmath>

#include "mat.h"

namespace {

g_cont g_conts[4] = {{-1, -1, 0, -1, -1, 0, MAXINT, MAXINT, -MAXINT, -MAXINT},
                     {-1, -1, 0, -1, -1, 0, MAXINT, MAXINT, -MAXINT, -MAXINT},
                     {-1, -1, 0, -1, -1, 0, MAXINT, MAXINT, -MAXINT, -MAXINT},
                     {-1, -1, 0, -1, -1, 0, MAXINT, MAXINT, -MAXINT, -MAXINT}};
cop_state_struc g_state = {};
int g_keep_cp = 0;
int g_retry_debug = 0;
cop_kept_struc g_kept = {NULL, 0, 0};

const char *LINE = "---------------------------------------\n";

int rnd(double v)
{
    return (int)std::lround(v);
}

char bv_char(int bv)
{
    switch (bv) {
    case BV_INSIDE:
        return 'I';
    case BV_OUTSIDE:
        return 'O';
    case BV_BOUNDARY:
        return 'B';
    default:
        return '?';
    }
}

int print_cont(int number, const g_cont *c)
{
    gen__log_print(0, " c%d (%d edges) lim=(%d %d) (%d %d) \n-------------------------------------\n", number, c->num,
                   rnd(c->x_min), rnd(c->y_min), rnd(c->x_max), rnd(c->y_max));
    int count = 0;
    for (int n = c->first; n >= 0;) {
        local_edge *e = mat__cop_edge(n);
        GEN_ASSERT(L_PTR(e), MAT_COP_STATUS_ARG);
        if (e->type == MAT_CONT_TYPE_SEG)
            gen__log_print(0, "%2d s%2d : %-5d %-5d %-5d %-5d bv1=%c bv2=%c bve=%c\n", count, n, rnd(e->ps.x),
                           rnd(e->ps.y), rnd(e->pe.x), rnd(e->pe.y), bv_char(e->f.bv1), bv_char(e->f.bv2),
                           bv_char(e->f.bve));
        else if (e->type == MAT_CONT_TYPE_CURVE)
            gen__log_print(0, "%2d c%2d : %-5d %-5d %-5d %-5d %-5d %-5d %s bv1=%c bv2=%c bve=%c\n", count, n,
                           rnd(e->ps.x), rnd(e->ps.y), rnd(e->pe.x), rnd(e->pe.y), rnd(e->pc.x), rnd(e->pc.y),
                           e->cw ? "CW" : "CCW", bv_char(e->f.bv1), bv_char(e->f.bv2), bv_char(e->f.bve));
        if (n == c->last)
            GEN_ASSERT(e->next == -1, MAT_COP_STATUS_ARG);
        n = e->next;
        count++;
    }
    return E_OK;
}

} // namespace

/* mat__cop_state
 *     The engine's state record. */
cop_state_struc *mat__cop_state(void)
{
    return &g_state;
}

/* mat__cop_engine_cont
 *     Engine contour which: 0 the merged contour, 1 the shape being added, 2 and 3
 *     those of the entries over ready edges. NULL for another number. */
g_cont *mat__cop_engine_cont(int which)
{
    if (which < 0 || which > 3)
        return NULL;
    return &g_conts[which];
}

/* mat__cop_state_print
 *     Prints the engine contours with their edges' boundary values to the log:
 *     which 0 both, the saved failed polygon and the pool counts; 1 and 2 one of
 *     them. Returns 0, or 21001 for a broken chain. */
int mat__cop_state_print(int which)
{
    gen__log_print(0, "%s", LINE);
    if (which == 0 || which == 1)
        GEN_RAISE(print_cont(1, &g_conts[0]));
    if (which == 0 || which == 2)
        GEN_RAISE(print_cont(2, &g_conts[1]));
    if (which != 0)
        return E_OK;
    if (g_state.fail_poly_num > 0 && L_PTR(g_state.fail_poly)) {
        gen__log_print(0, "res (%d edges)\n", g_state.fail_poly_num);
        for (int j = 0; j < g_state.fail_poly_num; j++) {
            const mat_cont_struc *r = &g_state.fail_poly[j];
            if (C_TYPE(r) == MAT_CONT_TYPE_SEG) {
                gen__log_print(0, "s%d : ", j);
                gen__log_print(0, "(%-5d %-5d) (%-5d %-5d)", r->e.seg.ps.x, r->e.seg.ps.y, r->e.seg.pe.x,
                               r->e.seg.pe.y);
            } else if (C_TYPE(r) == MAT_CONT_TYPE_CURVE) {
                gen__log_print(0, "c%d : ", j);
                gen__log_print(0, "(%-5d %-5d) (%-5d %-5d) c=(%-5d %-5d) %s", r->e.curve.ps.x, r->e.curve.ps.y,
                               r->e.curve.pe.x, r->e.curve.pe.y, r->e.curve.pc.x, r->e.curve.pc.y,
                               (r->e.curve.flags & MAT_CURVE_CW) ? "CW" : "CCW");
            }
            gen__log_print(0, "\n");
        }
    }
    local_edges_control *c = mat__cop_edges_control();
    gen__log_print(0, "GLOBAL : alloc = %d num_free = %d\n", *c->num_alloc, *c->num_free);
    return E_OK;
}

/* mat__cop_cp_print
 *     Prints the critical points and edges of the result stage to the log. */
int mat__cop_cp_print(void)
{
    cp_control_struc *cpc = mat__cop_cp_control();
    ce_control_struc *cec = mat__cop_ce_control();
    gen__log_print(0, "%s", LINE);
    for (int i = 0; i < *cpc->num; i++) {
        const crit_point *p = &(*cpc->array)[i];
        gen__log_print(0, "P%-4d: (%-5d %-5d) e=%4d nt=%d %s %c %s\n", i, rnd(p->x), rnd(p->y), p->nedge, CP_NT(p),
                       (p->flags & CP_START) ? "Start" : "End  ", (p->flags & CP_CURVE) ? 'A' : 'S',
                       (p->flags & CP_CW) ? "CW " : "CCW");
    }
    for (int i = 0; i < *cec->num; i++) {
        const crit_edge *e = &(*cec->array)[i];
        gen__log_print(0, "E%-4d: ps = %-4d pe = %-4d  local_edge=%-4d\n", i, e->ps, e->pe, e->local_edge);
    }
    return E_OK;
}

/* mat__cop_fail_note
 *     Notes an edge's start and end as the last failure (zeros for an edge that
 *     is neither a segment nor a curve). Returns 0. */
int mat__cop_fail_note(const local_edge *edge)
{
    if (L_PTR(edge) && (edge->type == MAT_CONT_TYPE_SEG || edge->type == MAT_CONT_TYPE_CURVE)) {
        g_state.fail_x1 = edge->ps.x;
        g_state.fail_y1 = edge->ps.y;
        g_state.fail_x2 = edge->pe.x;
        g_state.fail_y2 = edge->pe.y;
    } else {
        g_state.fail_x1 = g_state.fail_y1 = g_state.fail_x2 = g_state.fail_y2 = 0.;
    }
    return E_OK;
}

/* mat__cop_state_reset
 *     Frees the saved failed polygon and clears the state record. Returns 0. */
int mat__cop_state_reset(void)
{
    if (L_PTR(g_state.fail_poly))
        GEN_FREE(g_state.fail_poly);
    g_state = cop_state_struc{};
    return E_OK;
}

/* mat__cop_check_res
 *     Checks the result pointer of a contourization. Returns 0 or 21001. */
int mat__cop_check_res(mat_cont_struc **res_cont_p)
{
    GEN_ASSERT(L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    return E_OK;
}

/* mat__cop_keep_cp_get
 *     Whether the back stages keep failing points and edges for the debug print. */
int mat__cop_keep_cp_get(void)
{
    return g_keep_cp;
}

/* mat__cop_keep_cp_set
 *     Switches keeping on or off; either way the kept array is emptied. Returns 0. */
int mat__cop_keep_cp_set(int on)
{
    g_keep_cp = on ? 1 : 0;
    if (L_PTR(g_kept.ops))
        GEN_FREE(g_kept.ops);
    g_kept = cop_kept_struc{NULL, 0, 0};
    return E_OK;
}

/* mat__cop_retry_debug_get
 *     Whether the debug switch was set at the last failed attempt. */
int mat__cop_retry_debug_get(void)
{
    return g_retry_debug;
}

/* mat__cop_retry_debug_set
 *     Sets or clears the retry-debug flag. Returns 0. */
int mat__cop_retry_debug_set(int on)
{
    g_retry_debug = on ? 1 : 0;
    return E_OK;
}

/* mat__cop_kept
 *     The driver's array of kept points and edges. */
cop_kept_struc *mat__cop_kept(void)
{
    return &g_kept;
}

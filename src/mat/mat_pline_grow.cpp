/* mat_pline_grow.cpp
 *     Growing plines out of the free edges of an edge set (choosing at each
 *     end the edge that continues it: the input successor, the nearest end in
 *     the end-point index, a look-ahead, the longest chord, or an overlapping
 *     piece of the same stroke), and the chaining of loose segment and curve
 *     shapes into plines through a fixed series of passes. */
#include "mat.h"
#include "mat_pline_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Grows plines through the free edges of an edge set and chains arrays of segment and curve shapes
// into a pline set. mat__pline_grow adds a seed edge, and mat__pline_extend then asks
// mat__pline_next_edge for one edge at a time: first the input successor, then an end-point index
// query judged by mat__pline_choose_edge, then, if enabled, an overlap search back along the last
// edge. After that, the seed is grown backwards and the two halves are joined.
// mat__pline_chain_edges runs the passes in a fixed order: input order, duplicate marking, closing
// and dissolving open plines, overlap merge, index build, seed pass, dissolving one-edge plines,
// overlap pass and final pass. The edge set's used flags mark taken edges and are cleared again
// when plines are dissolved. The static query and exact lists are shared by every search and must
// first be set up by lists_ready.
#define PL_LOOK_AHEAD_MAX 100
// Replaces a zero tolerance in mat__pline_chain_edges and is the lowest T given to the overlap and
// final passes.
#define PL_MIN_CHAIN_TOL 40
// Gap handed to mat__pline_set_close each time the pline set is closed before plines are dissolved
// or extended.
#define PL_CLOSE_GAP 10
// Default walking step of mat__pline_edge_point_back when the caller passes a step of zero or
// less.
#define PL_POINT_BACK_STEP 1016

// The same pointer names the progress frame in every open, step and close call of a run.
static const char *const chain_frame = "Bring edges into chains ...";

// While this is negative, choose_look_ahead neither counts its tries nor stops at
// PL_LOOK_AHEAD_MAX.
static int look_ahead_count = -1;       /* tries of the current run, -1 outside a run */
static bool look_ahead_logged = false;  /* the budget's note written in this run */
// Filled by mat__pline_next_edge and overlap_search, and read by mat__pline_choose_edge and
// overlap_candidate. A nested look-ahead search overwrites it.
static gen_ind_list_struc query_list;   /* end-point index answers */
static gen_ind_list_struc exact_list;   /* candidates meeting the pline's end */

static int lists_ready(void)
{
    // The lists are detected as uninitialised by their magic field, so the set-up happens once and
    // later calls only check.
    if (query_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&query_list, 100, 100));
    if (exact_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&exact_list, 100, 100));
    return E_OK;
}

int mat__pline_run_counter(int value)
{
    // mat__pline_from_shapes_ext sets 0 before a chaining run and -1 after it. Each new run may
    // therefore write the budget note to the log again.
    look_ahead_count = value;
    look_ahead_logged = false;
    return E_OK;
}

int mat__pline_gap_report(void *report, int id, const mat_point_struc *p1, const mat_point_struc *p2)
{
    (void)report;
    (void)id;
    (void)p1;
    (void)p2;
    // All arguments are ignored. mat__pline_report_used reaches this call only when a report is
    // given.
    return E_OK;
}

static int last_id(const mat_pline_struc *pl)
{
    // Yields -1 when the pline has no edges, no id array, or fewer ids than edges, so callers can
    // test for a missing id with k < 0.
    return pl->id && pl->nid >= pl->num && pl->num > 0 ? pl->id[pl->num - 1] : -1;
}

/* ---- Next edge ---- */

int mat__pline_input_successor(const mat_pline_struc *pline, const mat_edge_set_struc *edge_set, int *ci_p)
{
    // Takes the edge stored right after the pline's last edge in the set only when it is unused,
    // starts where the pline ends, has an orig_id exactly one higher and does not turn back on the
    // last edge. Otherwise *ci_p stays -1.
    GEN_ASSERT(L_PTR(pline) && L_PTR(edge_set) && L_PTR(ci_p), PL_ARG);
    *ci_p = -1;
    if (pline->num <= 0)
        return E_OK;
    int k = last_id(pline);
    // k + 1 must be a valid, unused slot. Storage order alone is not enough: the orig_id check
    // below also requires the two to be neighbours in the input.
    if (k < 0 || k + 1 >= edge_set->num || edge_set->used[k + 1])
        return E_OK;
    const mat_cont_struc *L = &pline->edge[pline->num - 1], *C = &edge_set->edge[k + 1];
    if (!pl_meet(ps_of(C), pe_of(L)) || edge_set->orig_id[k + 1] - edge_set->orig_id[k] != 1)
        return E_OK;
    unsigned char back;
    GEN_RAISE(mat__pline_edge_goes_back(L, C, &back));
    if (!back)
        *ci_p = k + 1;
    return E_OK;
}

// Leaves in ind_list positions into index->elm, not edge ids; callers map them through
// elm[...].id. The list is emptied first, so an index id of 0 or an empty index gives an empty
// answer.
int mat__pline_index_query(const mat_edge_set_struc *edge_set, const mat_point_struc *pt, gen_ind_list_struc *ind_list,
                           int tol)
{
    GEN_ASSERT(L_PTR(pt), PL_ARG);
    GEN_ASSERT(L_PTR(ind_list), PL_ARG);
    const mat_edge_index_struc *index = &edge_set->index;
    GEN_ASSERT(L_PTR(index), PL_ARG);
    GEN_ASSERT(index->ind_id>=0, PL_ARG);
    ind_list->num = 0;
    if (index->ind_id == 0 || index->num == 0)
        return E_OK;
    // Widening tol makes pt ± tol be computed in 64 bits before it is turned into grid cells.
    long long t = tol;
    GEN_RAISE(gen__2d_query(index->ind_id, pl_cell(pt->x - t), pl_cell(pt->y - t), pl_cell(pt->x + t),
                            pl_cell(pt->y + t), 1, ind_list));
    int kept = 0;
    // The cell box can return ends lying outside the tolerance, so each entry is checked again
    // against both ends of its edge and the kept ones are compacted in place, in their original
    // order.
    for (int i = 0; i < ind_list->num; i++) {
        int _v = ind_list->ind[i];
        PL_ASSERT_MSG(_v >= 0 && _v < (edge_set)->index.num, "_v >= 0 && _v < (edge_set)->index.num", PL_ARG);
        int _id_i = index->elm[_v].id;
        PL_ASSERT_MSG(_id_i >= 0 && _id_i < (edge_set)->num, "_id_i >= 0 && _id_i < (edge_set)->num", PL_ARG);
        const mat_cont_struc *e = &edge_set->edge[_id_i];
        if (pl_near(ps_of(e), *pt, tol) || pl_near(pe_of(e), *pt, tol))
            ind_list->ind[kept++] = _v;
    }
    ind_list->num = kept;
    return E_OK;
}

/* A curve whose ends meet made a segment when it is nearly flat. */
static int flatten_closed_curve(mat_cont_struc *e)
{
    // Only curves whose two ends meet are changed. Segments and open curves return untouched.
    if (!pl_is_curve(e) || !pl_meet(ps_of(e), pe_of(e)))
        return E_OK;
    // The curve is recentred on a copy, so a failed bulge conversion returns E_OK and leaves e
    // exactly as it was.
    mat_cont_struc scratch = *e;
    GEN_RAISE(pl_recentre(&scratch));
    double bulge = 0;
    if (mat__vec_arc_to_bulge(&scratch.e.curve.ps, &scratch.e.curve.pe, &scratch.e.curve.pc, pl_is_cw(&scratch) ? 1 : 0,
                              &bulge) != E_OK)
        return E_OK;
    *e = scratch;
    // The recentred geometry is kept either way. Only the type switches to segment, and only when
    // the bulge magnitude is below 10.
    if (std::fabs(bulge) < 10)
        C_SET_TYPE(e, MAT_CONT_TYPE_SEG);
    return E_OK;
}

static bool same_ends(const mat_cont_struc *a, const mat_cont_struc *b, bool *reversed)
{
    // *reversed is written only when true is returned. Callers must read it only after a true
    // result.
    if (pl_meet(ps_of(a), ps_of(b)) && pl_meet(pe_of(a), pe_of(b))) {
        *reversed = false;
        return true;
    }
    if (pl_meet(ps_of(a), pe_of(b)) && pl_meet(pe_of(a), ps_of(b))) {
        *reversed = true;
        return true;
    }
    return false;
}

static int choose_input_neighbour(const std::vector<int> &exact, const mat_edge_set_struc *es, int k)
{
    // Takes the first exact candidate whose orig_id is one above or one below k. For example, with
    // k = 7 and candidates of orig_id 3 and 8, the one with 8 is returned.
    if (k < 0)
        return -1;
    for (int c : exact)
        if (es->orig_id[c] - k == 1 || k - es->orig_id[c] == 1)
            return c;
    return -1;
}

/* The one exact candidate after which the chain can go on, or -1. When the
 * run's budget of tries is spent, no more look-ahead is made (noted once in
 * the log) and the choice falls to the longest chord. */
static int choose_look_ahead(const std::vector<int> &exact, mat_edge_set_struc *es, int T,
                             const mat_pline_struc *pline, int *ci_p)
{
    *ci_p = -1;
    // Each candidate is tried on a copy of the pline. The answer is kept only when exactly one
    // candidate lets mat__pline_next_edge (without overlap search) find a further edge.
    int found = -1, n_found = 0;
    for (int c : exact) {
        if (look_ahead_count >= 0) {
            look_ahead_count++;
            // Once the budget is exceeded, the function returns with *ci_p = -1 even if a
            // candidate earlier in this loop had passed. The caller then takes the longest chord.
            if (look_ahead_count > PL_LOOK_AHEAD_MAX) {
                if (!look_ahead_logged)
                    gen__log_report("NONE", "Chaining: look-ahead budget of %d tries spent, longest chords taken\n",
                                    PL_LOOK_AHEAD_MAX);
                look_ahead_logged = true;
                return E_OK;
            }
        }
        mat_pline_struc copy;
        GEN_RAISE(mat__pline_copy(pline, &copy));
        int st = mat__pline_add_edge(&copy, &es->edge[c], es->orig_id[c]);
        int next = -1;
        if (st == E_OK) {
            // The candidate is marked used only for the nested search, so that search cannot
            // return it again. It is cleared afterwards so the trial leaves the set as found.
            es->used[c] = 1;
            st = mat__pline_next_edge(es, T, &copy, 0, &next, NULL);
            es->used[c] = 0;
        }
        // The copy is freed before the status is raised, so a failing nested call does not leave
        // the copy allocated.
        mat__pline_free(&copy);
        GEN_RAISE(st);
        if (next >= 0) {
            found = c;
            n_found++;
        }
    }
    // Zero or several continuable candidates are both treated as undecided and leave -1.
    if (n_found == 1)
        *ci_p = found;
    return E_OK;
}

static int choose_longest(const std::vector<int> &exact, const mat_edge_set_struc *es, const mat_cont_struc *L)
{
    // Skips a candidate that only retraces L: a segment of the same type with L's two ends, or a
    // curve with L's ends, L's centre and the same turning sense along the same path. Among the
    // rest, the largest end-to-end distance wins. The first one wins a tie, and -1 is returned if
    // all are skipped.
    int best = -1;
    long long best_len = -1;
    for (int c : exact) {
        const mat_cont_struc *C = &es->edge[c];
        bool reversed;
        if (C_TYPE(C) == C_TYPE(L) && same_ends(C, L, &reversed)) {
            if (!pl_is_curve(C))
                continue;
            if (pl_meet(C->e.curve.pc, L->e.curve.pc) &&
                ((!reversed && pl_is_cw(C) == pl_is_cw(L)) || (reversed && pl_is_cw(C) != pl_is_cw(L))))
                continue;
        }
        // This is the chord between the ends, so for a curve it is not the arc length.
        long long len = pl_rdist(ps_of(C), pe_of(C));
        if (len > best_len) {
            best_len = len;
            best = c;
        }
    }
    return best;
}

static bool folds_back_segment(const mat_cont_struc *L, const mat_cont_struc *C, bool forward)
{
    // True when C, taken in its forward sense from L's end, lies on L's line but points back along
    // it. Slopes are compared on the axis both edges mostly run along; mixed cases return false.
    // Example: L (0,0)->(100,0) and C (100,0)->(50,0) give slopes 0 and 0 and a dot product of
    // -5000, so true.
    double dx = (double)pe_of(L).x - ps_of(L).x, dy = (double)pe_of(L).y - ps_of(L).y;
    double cx = (double)pe_of(C).x - ps_of(C).x, cy = (double)pe_of(C).y - ps_of(C).y;
    if (!forward) {
        cx = -cx;
        cy = -cy;
    }
    double diff;
    if (std::fabs(dx) > std::fabs(dy) && std::fabs(cx) >= std::fabs(cy))
        diff = std::fabs(dy / dx - cy / cx);
    else if (std::fabs(dx) < std::fabs(dy) && std::fabs(cx) <= std::fabs(cy))
        diff = std::fabs(dx / dy - cx / cy);
    else
        return false;
    return diff < 0.0001 && dx * cx + dy * cy < 0;
}

// Picks the next edge for pline among the index entries in list. For an empty pline, the first
// unused entry is taken. Otherwise the choice goes in this order: a single candidate meeting the
// end; among several, the input neighbour, then the look-ahead, then the longest chord; failing
// those, the nearest candidate if it is under T and is either the only one or at most half as far
// as the next.
int mat__pline_choose_edge(mat_pline_struc *pline, mat_edge_set_struc *edge_set, gen_ind_list_struc *list, int T,
                           int *ci_p, void *report)
{
    (void)report;
    GEN_ASSERT(L_PTR(pline) && L_PTR(edge_set) && L_PTR(list) && L_PTR(ci_p), PL_ARG);
    *ci_p = -1;
    const mat_edge_index_struc *index = &edge_set->index;
    if (pline->num == 0) {
        for (int i = 0; i < list->num; i++) {
            int id = index->elm[list->ind[i]].id;
            if (!edge_set->used[id]) {
                *ci_p = id;
                return E_OK;
            }
        }
        return E_OK;
    }
    mat_cont_struc *L = &pline->edge[pline->num - 1];
    // The pline's last edge is changed in place when it is a nearly flat closed curve.
    GEN_RAISE(flatten_closed_curve(L));
    mat_point_struc S = pl_start(pline), E = pe_of(L);
    // A pline whose ends already meet is closed, and nothing is added to it.
    if (pl_meet(E, S))
        return E_OK;
    int k = last_id(pline);
    exact_list.num = 0;
    int last_registered = -1, best = -1, n_registered = 0;
    double best_dist = 1e300, runner_up = 1e300;
    for (int i = 0; i < list->num; i++) {
        int id = index->elm[list->ind[i]].id;
        // Skipped: used edges, other pieces of the last edge's input shape (same orig_id) and an
        // edge listed again right after it was registered.
        if (edge_set->used[id] || edge_set->orig_id[id] == k || id == last_registered)
            continue;
        mat_cont_struc *C = &edge_set->edge[id];
        // An equal distance counts as forward, so C is kept as stored.
        bool forward = pl_rdist(E, ps_of(C)) <= pl_rdist(E, pe_of(C));
        // Closed curves in the set are flattened in place. A closed piece whose ends lie strictly
        // within mat_pline_tol is then no candidate at all.
        if (pl_is_curve(C) && pl_meet(ps_of(C), pe_of(C))) {
            GEN_RAISE(flatten_closed_curve(C));
            if (pl_near_strict(ps_of(C), pe_of(C), mat_pline_tol))
                continue;
        }
        // For an edge of L's type, these checks reject a segment folding back along L and a curve
        // on L's centre turning the other way, since either would retrace L.
        if (C_TYPE(C) == C_TYPE(L)) {
            if (!pl_is_curve(C)) {
                if (folds_back_segment(L, C, forward))
                    continue;
            } else if (pl_meet(C->e.curve.pc, L->e.curve.pc)) {
                if (forward ? pl_is_cw(C) != pl_is_cw(L) : pl_is_cw(C) == pl_is_cw(L))
                    continue;
            }
            // C is reversed in place in the edge set so that it starts near E. The reversal stays
            // even if C is rejected below.
            if (!forward) {
                pl_edge_reverse(C);
                forward = true;
            }
            unsigned char back;
            GEN_RAISE(mat__pline_edge_goes_back(L, C, &back));
            if (back)
                continue;
            // A segment ending exactly on L's start would close the pair back onto L itself.
            if (!pl_is_curve(L) && PT_EQ_INT(ps_of(L), pe_of(C)))
                continue;
        }
        last_registered = id;
        n_registered++;
        // An edge meeting E at either end is an exact candidate. It goes to exact_list and does
        // not take part in the distance ranking.
        if (pl_meet(ps_of(C), E) || pl_meet(pe_of(C), E)) {
            GEN_RAISE(gen__sort_ind_list_add(&exact_list, id));
            continue;
        }
        // Distance to the end nearest E. Best and runner-up are tracked; for example, distances 30
        // and 80 give a ratio of 2.67, so 30 is taken, while 30 and 50 give 1.67 and nothing is
        // chosen.
        double d = (double)pl_rdist(E, forward ? ps_of(C) : pe_of(C));
        if (d < best_dist) {
            runner_up = best_dist;
            best_dist = d;
            best = id;
        } else if (d < runner_up) {
            runner_up = d;
        }
    }
    if (exact_list.num == 1) {
        *ci_p = exact_list.ind[0];
        return E_OK;
    }
    if (exact_list.num > 1) {
        // The exact ids are copied first because a look-ahead re-enters mat__pline_choose_edge,
        // which clears and refills the static exact_list.
        std::vector<int> exact(exact_list.ind, exact_list.ind + exact_list.num);
        int c = choose_input_neighbour(exact, edge_set, k);
        if (c < 0)
            GEN_RAISE(choose_look_ahead(exact, edge_set, T, pline, &c));
        if (c < 0)
            c = choose_longest(exact, edge_set, L);
        *ci_p = c;
        return E_OK;
    }
    // No exact candidate exists, so the nearest one is used only if it lies closer than T.
    if (n_registered == 0 || best < 0 || best_dist >= T)
        return E_OK;
    if (n_registered == 1) {
        *ci_p = best;
        return E_OK;
    }
    // The ratio test below divides by best_dist.
    GEN_ASSERT(best_dist > 0, PL_ARG);
    // runner_up still at 1e300 means only one distance was ranked.
    if (runner_up < 1e300 && runner_up / best_dist >= 2.0)
        *ci_p = best;
    return E_OK;
}

// Returns the point at distance i * step back from the edge's end towards its start, along the
// segment or the arc, and returns the start once that distance reaches the length or the sweep.
// For example, with S = (0,0), E = (1000,0), step 100 and i = 3: s = 300, len = 1000.5, and x =
// 1000 - 300 * 1000 / 1000.5 ≈ 700.15, which rounds to (700,0).
int mat__pline_edge_point_back(const mat_cont_struc *edge, int step, int i, mat_point_struc *point)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(point), PL_ARG);
    double s = (double)i * (step > 0 ? step : PL_POINT_BACK_STEP);
    const mat_point_struc E = pe_of(edge), S = ps_of(edge);
    if (!pl_is_curve(edge)) {
        // The added 0.5 keeps len above zero. For a zero-length segment, i = 0 gives E and any
        // later i gives S.
        double len = pl_dist(S, E) + 0.5;
        if (s >= len) {
            *point = S;
            return E_OK;
        }
        *point = {pl_round(E.x + s * ((double)S.x - E.x) / len), pl_round(E.y + s * ((double)S.y - E.y) / len)};
        return E_OK;
    }
    const mat_point_struc C = edge->e.curve.pc;
    double r0 = pl_dist(C, E), r = r0 + 0.5;
    GEN_ASSERT(r > 0, PL_ARG);
    double w, ang, sweep;
    mat_curve_struc cc = edge->e.curve;
    GEN_RAISE(mat__trans_curve_angles(0, &cc, &w, &ang, &sweep));
    // The walked distance is turned into an angle in radians. For example, r = 1000 and s = 500
    // give 0.5, which is compared with the curve's sweep.
    double a = s / r;
    if (std::fabs(a) >= std::fabs(sweep)) {
        *point = S;
        return E_OK;
    }
    // The sign of the turn depends on the edge's direction, so E is rotated about the centre back
    // towards the start.
    if (!pl_is_cw(edge))
        a = -a;
    double ex = (double)E.x - C.x, ey = (double)E.y - C.y;
    double px = ex * std::cos(a) - ey * std::sin(a), py = ex * std::sin(a) + ey * std::cos(a);
    double r1 = std::hypot(px, py);
    // A rotation keeps the radius, so this only checks for numeric drift.
    GEN_ASSERT(ABS(r0-r1) < DP_TOL * (1 + r0), PL_ARG);
    *point = {pl_round(C.x + px), pl_round(C.y + py)};
    return E_OK;
}

/* The foot of pt on the edge, with whether it lies on the edge. */
static int foot_on(const mat_point_struc &pt, const mat_cont_struc *e, mat_point_struc *foot, bool *inside)
{
    int in = 0;
    GEN_RAISE(mat__vec_edge_project_point(&pt, e, foot, &in));
    *inside = in != 0;
    // For a curve, the projection must also pass the on-curve query before the foot counts as
    // lying on the edge.
    if (*inside && pl_is_curve(e)) {
        int on = 0;
        GEN_RAISE(mat__query_point_on_curve(foot, &e->e.curve, &on));
        *inside = on != 0;
    }
    return E_OK;
}

// Scans query_list for an end point of an unused edge from another input shape that lies within a
// of L. C is turned to start at that point, and L's end must project onto C within a. The length
// of L left beyond the first foot must equal C's length up to the second foot within 1%. C is then
// trimmed to start at that foot. Example: L (0,0)->(1000,0) and C (600,5)->(1600,5) give 400 and
// 400, so C becomes (1000,5)->(1600,5).
static int overlap_candidate(mat_edge_set_struc *es, const mat_cont_struc *L, int k, int a, int *ci_p)
{
    *ci_p = -1;
    const mat_point_struc E = pe_of(L);
    for (int i = 0; i < query_list.num; i++) {
        const mat_pline_ep_struc &ep = es->index.elm[query_list.ind[i]];
        int id = ep.id;
        if (es->used[id] || es->orig_id[id] == k || pl_meet(ep.pt, E))
            continue;
        mat_point_struc f1;
        bool in1;
        GEN_RAISE(foot_on(ep.pt, L, &f1, &in1));
        if (!in1 || pl_dist(ep.pt, f1) > a)
            continue;
        mat_cont_struc *C = &es->edge[id];
        // The point is C's end rather than its start, so C is reversed in place in the set.
        if (!PT_EQ_INT(ps_of(C), ep.pt) && PT_EQ_INT(pe_of(C), ep.pt))
            pl_edge_reverse(C);
        if (pl_meet(ps_of(C), pe_of(C)))
            continue;
        mat_point_struc Q;
        bool in2;
        GEN_RAISE(foot_on(E, C, &Q, &in2));
        if (!in2 || pl_dist(E, Q) > a)
            continue;
        double along_l = 0, len_l = 0, len_c = 0;
        GEN_RAISE(mat__vec_point_along_dist(&f1, L, &along_l));
        GEN_RAISE(mat__vec_edge_length(L, &len_l));
        GEN_RAISE(mat__vec_point_along_dist(&Q, C, &len_c));
        double len1 = len_l - along_l, big = std::max(len1, len_c);
        // A C that already starts at Q needs no trimming and is not taken here.
        if (big > 0 && std::fabs(len1 - len_c) <= 0.01 * big && !pl_meet(Q, ps_of(C))) {
            GEN_RAISE(pl_move_end(C, Q, 1));
            *ci_p = id;
            return E_OK;
        }
    }
    return E_OK;
}

// Walks back from L's end in steps of 4T, querying the index in a box of ±4T around each point and
// testing with a = T/4 rounded. Example: T = 40 and a length of 1000 give a = 10, steps of 160 and
// n = 25, but the start is reached at i = 7 and the walk stops there.
static int overlap_search(mat_edge_set_struc *es, int T, const mat_pline_struc *pline, int *ci_p)
{
    *ci_p = -1;
    const mat_cont_struc *L = &pline->edge[pline->num - 1];
    if (pl_meet(ps_of(L), pe_of(L)) || T <= 0)
        return E_OK;
    double dist;
    GEN_RAISE(mat__pline_edge_length(L, &dist));
    GEN_ASSERT(dist > 0, PL_ARG);
    double nd = std::floor(dist / T + 0.5);
    // Guards the conversion of the step count to int.
    if (nd > 2147483646.0)
        return E_OK;
    int n = (int)nd, k = last_id(pline), a = (int)(T / 4.0 + 0.5);
    long long box = 4LL * T;
    for (int i = 0; i <= n; i++) {
        mat_point_struc P;
        GEN_RAISE(mat__pline_edge_point_back(L, (int)std::min<long long>(box, MAXINT), i, &P));
        GEN_RAISE(gen__2d_query(es->index.ind_id, pl_cell(P.x - box), pl_cell(P.y - box), pl_cell(P.x + box),
                                pl_cell(P.y + box), 1, &query_list));
        GEN_RAISE(overlap_candidate(es, L, k, a, ci_p));
        if (*ci_p >= 0 || PT_EQ_INT(P, ps_of(L)))
            return E_OK;
    }
    return E_OK;
}

int mat__pline_next_edge(mat_edge_set_struc *edge_set, int T, mat_pline_struc *pline, int overlap_search_on, int *ci_p,
                         void *report)
{
    GEN_ASSERT(L_PTR(edge_set) && L_PTR(pline) && L_PTR(ci_p), PL_ARG);
    GEN_RAISE(lists_ready());
    *ci_p = -1;
    // The input successor is tried first. If it answers, the index is not queried.
    if (pline->num > 0) {
        GEN_RAISE(mat__pline_input_successor(pline, edge_set, ci_p));
        if (*ci_p >= 0)
            return E_OK;
    }
    // Without a built index, only the input successor could have answered.
    if (edge_set->index.num <= 0 || edge_set->index.ind_id <= 0)
        return E_OK;
    mat_point_struc E = pline->num > 0 ? pl_end(pline) : mat_point_struc{0, 0};
    GEN_RAISE(mat__pline_index_query(edge_set, &E, &query_list, edge_set->index.tol));
    GEN_RAISE(mat__pline_choose_edge(pline, edge_set, &query_list, T, ci_p, report));
    if (*ci_p < 0 && overlap_search_on && pline->num > 0)
        GEN_RAISE(overlap_search(edge_set, T, pline, ci_p));
    return E_OK;
}

// The pline must hold exactly its seed. The loop runs at most edge_set->num times and stops when
// no edge is offered, when the same edge is refused twice in a row, or when the ends lie less than
// 9.5 apart, since distance + 0.5 < 10.
int mat__pline_extend(mat_edge_set_struc *edge_set, int T, mat_pline_struc *pline, void *report)
{
    GEN_ASSERT(L_PTR(edge_set) && L_PTR(pline), PL_ARG);
    GEN_ASSERT(pline->num == 1, PL_ARG);
    GEN_ASSERT(edge_set->num > 0, PL_ARG);
    int refused = -1;
    for (int it = 0; it < edge_set->num; it++) {
        int ci = -1;
        GEN_RAISE(mat__pline_next_edge(edge_set, T, pline, 1, &ci, report));
        if (ci < 0)
            break;
        GEN_ASSERT(ci < edge_set->num, PL_ARG);
        int added = 0;
        GEN_RAISE(mat__pline_add_edge_check(pline, &edge_set->edge[ci], edge_set->orig_id[ci], &added));
        if (!added) {
            /* the same answer again would add nothing either */
            if (ci == refused)
                break;
            // A refused edge is not marked used, so mat__pline_next_edge may offer it again.
            refused = ci;
            continue;
        }
        refused = -1;
        edge_set->used[ci] = 1;
        if (pline->num > 1 && pl_dist(pl_end(pline), pl_start(pline)) + 0.5 < 10)
            break;
    }
    return E_OK;
}

/* The joint made at the front's start: its first edge starts where the back
 * pline's first edge (the front's first edge reversed, grown backwards) now
 * ends, and the back pline loses that edge. */
static int behead(mat_pline_struc *front, mat_pline_struc *back)
{
    // Flag 1 moves the first edge's start, so the front meets the back where the back's first edge
    // ends.
    GEN_RAISE(pl_move_end(&front->edge[0], pe_of(&back->edge[0]), 1));
    // The back's first edge is dropped by shifting the rest down by one, and its id is dropped too
    // when ids are present. nid never goes below 0.
    std::memmove(back->edge, back->edge + 1, sizeof(mat_cont_struc) * (size_t)(back->num - 1));
    if (back->nid > 0)
        std::memmove(back->id, back->id + 1, sizeof(int32_t) * (size_t)(back->nid - 1));
    back->num--;
    back->nid = std::max(back->nid - 1, 0);
    return E_OK;
}

/* mat__pline_grow
 *     A new pline grown from the seed forwards and then backwards.
 * Returns 0, 274001, or a callee's status. */
int mat__pline_grow(int seed_id, mat_edge_set_struc *edge_set, int T, mat_pline_struc *pline, void *report)
{
    GEN_ASSERT(L_PTR(edge_set), PL_ARG);
    GEN_ASSERT(L_PTR(edge_set->edge), PL_ARG);
    GEN_ASSERT(L_PTR(pline), PL_ARG);
    GEN_ASSERT(edge_set->num >=0, PL_ARG);
    GEN_ASSERT(seed_id >=0 && seed_id < edge_set->num, PL_ARG);
    mat_pline_struc A, B;
    mat__pline_init(&A);
    mat__pline_init(&B);
    // A closed curve seed becomes a one-edge pline and is not extended. Any other seed grows
    // forwards in A and, unless A closes, backwards in B from the reversed seed.
    mat_cont_struc *seed = &edge_set->edge[seed_id];
    int id = edge_set->orig_id[seed_id], st = E_OK;
    if (pl_is_curve(seed) && pl_meet(ps_of(seed), pe_of(seed))) {
        st = mat__pline_add_edge(&B, seed, id);
        edge_set->used[seed_id] = 1;
    } else {
        st = mat__pline_add_edge(&A, seed, id);
        edge_set->used[seed_id] = 1;
        if (st == E_OK && A.num == 1)
            st = mat__pline_extend(edge_set, T, &A, report);
        if (st == E_OK && A.num > 1 && pl_meet(pl_end(&A), pl_start(&A))) {
            // A's arrays move into B as they are, and A is reset so that a later free of A does
            // not release them.
            B = A;
            mat__pline_init(&A);
        } else if (st == E_OK && A.num > 0) {
            // The seed is reversed in place in the edge set. It is already marked used, so no
            // search offers it again.
            pl_edge_reverse(seed);
            st = mat__pline_add_edge(&B, seed, id);
            if (st == E_OK && B.num == 1)
                st = mat__pline_extend(edge_set, T, &B, report);
            if (st == E_OK && B.num > 0) {
                // Both halves start with the seed. behead keeps one copy, and the backward half is
                // joined before the forward half.
                st = behead(&A, &B);
                if (st == E_OK)
                    st = mat__pline_join(&B, &A);
            }
            mat__pline_free(&A);
        }
    }
    // A small remaining gap is closed. For example, with T = 40 a start-to-end gap of 25 makes the
    // ends meet, while a gap of 0 or of 40 or more is left.
    if (st == E_OK && B.num >= 2) {
        long long G = pl_rdist(pl_start(&B), pl_end(&B));
        if (G > 0 && G < T)
            st = mat_pline_meet_ends(&B);
    }
    // On failure both halves are freed and *pline is left untouched.
    if (st != E_OK) {
        mat__pline_free(&A);
        mat__pline_free(&B);
        GEN_RAISE(st);
    }
    *pline = B;
    return E_OK;
}

/* ---- Chaining ---- */

int mat__pline_next_seed(const mat_edge_set_struc *edge_set, int seed, int *next_p)
{
    GEN_ASSERT(L_PTR(edge_set) && L_PTR(next_p), PL_ARG);
    GEN_ASSERT(seed >= 0 && seed < edge_set->num, PL_ARG);
    GEN_ASSERT(L_PTR(edge_set->index.elm), PL_ARG);
    *next_p = -1;
    // Returns the first index from seed on that is unused and is not a segment with meeting ends.
    // Closed curves stay valid seeds. Returns -1 when none is left.
    for (int i = seed; i < edge_set->num; i++) {
        const mat_cont_struc *e = &edge_set->edge[i];
        if (edge_set->used[i] || (!pl_is_curve(e) && pl_meet(ps_of(e), pe_of(e))))
            continue;
        *next_p = i;
        return E_OK;
    }
    return E_OK;
}

int mat__pline_report_used(const mat_edge_set_struc *edge_set, int flag, void *report)
{
    (void)flag;
    // Without a report nothing is done. mat__pline_chain_edges passes NULL, so the call there
    // returns at once.
    if (!report || !L_PTR(edge_set))
        return E_OK;
    for (int i = 0; i < edge_set->num; i++)
        if (edge_set->used[i] && edge_set->f_id[i] >= 0)
            GEN_RAISE(mat__pline_gap_report(report, edge_set->f_id[i], &ps_of(&edge_set->edge[i]),
                                            &pe_of(&edge_set->edge[i])));
    return E_OK;
}

int mat__pline_set_gaps(const mat_pline_set_struc *plines, const gen_ind_list_struc *list)
{
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    for (int i = 0; i < plines->num; i++) {
        const mat_pline_struc *pl = &plines->pline[i];
        if (pl->is_in_poly || pl->num <= 0)
            continue;
        bool listed = false;
        for (int j = 0; L_PTR(list) && j < list->num && !listed; j++)
            listed = list->ind[j] == last_id(pl) || (pl->nid > 0 && list->ind[j] == pl->id[0]);
        if (!listed)
            (void)pl_rdist(pl_start(pl), pl_end(pl));
    }
    return E_OK;
}

static bool degenerate(const mat_cont_struc *e)
{
    return pl_meet(ps_of(e), pe_of(e));
}

// Chains runs of edges that follow each other in storage order. Each pair is oriented end to
// start, and edges are appended while each one meets the pline's end without turning back. A run
// stops at a used edge, a break, an error or closure, and the pline goes into the set.
int mat__pline_input_order_pass(mat_edge_set_struc *es, int split, int tol, mat_pline_set_struc *plines)
{
    int num = es->num, i = 0;
    while (i < num - 1) {
        mat_cont_struc *a = &es->edge[i], *b = &es->edge[i + 1];
        if (es->used[i] || es->used[i + 1] || degenerate(a) || degenerate(b)) {
            i++;
            continue;
        }
        // When b meets neither end of a, a is reversed once to try its other end. That reversal
        // stays even if the pair is then skipped.
        if (!pl_meet(pe_of(a), ps_of(b)) && !pl_meet(pe_of(a), pe_of(b))) {
            pl_edge_reverse(a);
            if (!pl_meet(pe_of(a), ps_of(b)) && !pl_meet(pe_of(a), pe_of(b))) {
                i++;
                continue;
            }
        }
        if (pl_meet(pe_of(a), pe_of(b)) && !pl_meet(pe_of(a), ps_of(b)))
            pl_edge_reverse(b);
        unsigned char back;
        GEN_RAISE(mat__pline_edge_goes_back(a, b, &back));
        if (back) {
            i++;
            continue;
        }
        mat_pline_struc pl;
        mat__pline_init(&pl);
        int st = mat__pline_add_edge(&pl, a, es->orig_id[i]);
        es->used[i] = 1;
        int p = i + 1;
        for (; st == E_OK && p < num && !es->used[p]; p++) {
            mat_cont_struc *c = &es->edge[p];
            mat_point_struc end = pl_end(&pl);
            if (!pl_meet(ps_of(c), end)) {
                if (!pl_meet(pe_of(c), end))
                    break;
                pl_edge_reverse(c);
            }
            st = mat__pline_edge_goes_back(&pl.edge[pl.num - 1], c, &back);
            if (st != E_OK || back)
                break;
            int added = 0;
            st = mat__pline_add_edge_check(&pl, c, es->orig_id[p], &added);
            // A refused edge stays unused and the next stored edge is tried against the same end.
            if (st != E_OK || !added)
                continue;
            es->used[p] = 1;
            if (pl.num > 1 && pl_meet(pl_end(&pl), pl_start(&pl)))
                break;
        }
        if (st != E_OK) {
            mat__pline_free(&pl);
            GEN_RAISE(st);
        }
        st = mat_pline_set_put(plines, split, tol, &pl);
        if (st != E_OK) {
            if (!split) /* a failed split has released the pieces */
                mat__pline_free(&pl);
            GEN_RAISE(st);
        }
        // Scanning resumes at the first edge not taken. For example, i = 4 with 5 and 6 taken and
        // a break at 7 gives i = 7, and the max keeps i moving forward.
        i = std::max(p, i + 1);
    }
    return E_OK;
}

/* Gives the edges of the chosen plines back to the edge set and drops them. */
template <class Pred> static int dissolve(mat_edge_set_struc *es, mat_pline_set_struc *plines, Pred pred)
{
    // Only open plines chosen by pred are released. Each recorded id other than -1 must be in
    // range and marked used; it is cleared so seeding can take it again. The freed plines are then
    // removed by compacting the set.
    for (int i = 0; i < plines->num; i++) {
        mat_pline_struc *pl = &plines->pline[i];
        if (pl->is_closed || !pred(pl))
            continue;
        for (int j = 0; j < pl->nid && j < pl->num; j++) {
            int id = pl->id[j];
            if (id == -1)
                continue;
            GEN_ASSERT(id>=0 && id<es->num, PL_ARG);
            GEN_ASSERT(es->used[id], PL_ARG);
            es->used[id] = 0;
        }
        GEN_RAISE(mat__pline_free(pl));
    }
    GEN_RAISE(mat__pline_set_compact(plines));
    return E_OK;
}

int mat__pline_dissolve_open(mat_edge_set_struc *es, mat_pline_set_struc *plines)
{
    // Every open pline is given back. Closed ones stay in the set.
    GEN_RAISE(dissolve(es, plines, [](const mat_pline_struc *) { return true; }));
    return E_OK;
}

int mat__pline_dissolve_single(mat_edge_set_struc *es, mat_pline_set_struc *plines)
{
    // Only open plines of a single edge are given back.
    GEN_RAISE(dissolve(es, plines, [](const mat_pline_struc *pl) { return pl->num == 1; }));
    return E_OK;
}

/* The seed pass (with progress) and the final pass (without, the position
 * moving past each seed). */
static int seed_passes(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines, bool final)
{
    // c is the number of grown edges per progress step. For example, 400 edges give c = 5, and
    // plines of 3 and 4 edges give d = 7, so one step is reported and 2 are carried over.
    int c = std::max(es->num / 80, 1), d = 0, pos = 0, pass = 0;
    GEN_ASSERT(c>0, PL_ARG);
    while (pos < es->num) {
        int seed = -1;
        GEN_RAISE(mat__pline_next_seed(es, pos, &seed));
        if (seed < 0)
            break;
        // Each loop grows one pline, so more passes than edges would mean the seeds are not being
        // used up.
        PL_ASSERT_MSG(++pass <= es->num, "pass <= edge_set->num", PL_ARG);
        mat_pline_struc pl;
        GEN_RAISE(mat__pline_grow(seed, es, T, &pl, NULL));
        int n = pl.num;
        int st = mat_pline_set_put(plines, split, tol, &pl);
        if (st != E_OK) {
            if (!split)
                mat__pline_free(&pl);
            GEN_RAISE(st);
        }
        // mat__pline_grow marks the seed used, so restarting at the seed itself still moves on to
        // a new seed.
        pos = final ? seed + 1 : seed;
        if (final)
            continue;
        d += n;
        if (d >= c) {
            int stop = 0;
            progress_step_open(chain_frame, d / c, 1, __FILE__, __LINE__, &stop);
            // Plines put before a cancel stay in the set.
            if (stop)
                return PL_CANCEL;
            d %= c;
        }
    }
    return E_OK;
}

int mat__pline_seed_pass(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines)
{
    GEN_RAISE(seed_passes(es, T, split, tol, plines, false));
    return E_OK;
}

int mat__pline_final_pass(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines)
{
    GEN_RAISE(seed_passes(es, T, split, tol, plines, true));
    return E_OK;
}

// Regrows both ends of each open pline that was in the set before the loop, using the edges of
// over. The last edge is extended into Q and replaces P's last edge. The reversed first edge is
// extended into R and joined at the front as in mat__pline_grow. The result replaces the original
// only when it has more edges.
int mat__pline_overlap_extend(mat_edge_set_struc *over, int T, int split, int tol, mat_pline_set_struc *plines)
{
    GEN_RAISE(mat__pline_set_close(plines, 0, PL_CLOSE_GAP));
    int n0 = plines->num;
    for (int i = 0; i < n0; i++) {
        if (plines->pline[i].is_closed || plines->pline[i].num <= 0)
            continue;
        mat_pline_struc P, Q, R;
        GEN_ASSERT(L_PTR(plines->pline[i].edge), PL_ARG);
        GEN_RAISE(mat__pline_copy(&plines->pline[i], &P));
        mat__pline_init(&Q);
        mat__pline_init(&R);
        int st = mat__pline_add_edge(&Q, &P.edge[P.num - 1], last_id(&P));
        if (st == E_OK && Q.num == 1)
            st = mat__pline_extend(over, T, &Q, NULL);
        if (st == E_OK && Q.num > 1) {
            P.num--;
            // nid is reduced with num so that the id list never outruns the edges.
            P.nid = std::min(P.nid, P.num);
            st = mat__pline_join(&P, &Q);
        }
        mat__pline_free(&Q);
        if (st == E_OK && P.num > 0 && !pl_meet(pl_start(&P), pl_end(&P))) {
            mat_cont_struc first = P.edge[0];
            pl_edge_reverse(&first);
            st = mat__pline_add_edge(&R, &first, P.nid > 0 ? P.id[0] : -1);
            if (st == E_OK && R.num == 1)
                st = mat__pline_extend(over, T, &R, NULL);
            if (st == E_OK && R.num > 1) {
                st = behead(&P, &R);
                if (st == E_OK)
                    st = mat__pline_join(&P, &R);
            }
        }
        mat__pline_free(&R);
        if (st == E_OK && P.num > plines->pline[i].num) {
            // The old pline is freed in place and the longer one is put into the set. Compacting
            // at the end removes the freed entry.
            mat__pline_free(&plines->pline[i]);
            st = mat_pline_set_put(plines, split, tol, &P);
            if (st != E_OK && !split)
                mat__pline_free(&P);
        } else {
            mat__pline_free(&P);
        }
        GEN_RAISE(st);
    }
    GEN_RAISE(mat__pline_set_compact(plines));
    return E_OK;
}

int mat__pline_overlap_pass(mat_edge_set_struc *es, int T, int split, int tol, mat_pline_set_struc *plines)
{
    int K = 0;
    bool any = false;
    // K counts the edges still free or still marked overlapped. The pass runs only if one of them
    // is a curve or a segment whose ends do not meet.
    for (int i = 0; i < es->num; i++) {
        if (es->used[i] && !es->overlapped[i])
            continue;
        K++;
        const mat_cont_struc *e = &es->edge[i];
        any = any || pl_is_curve(e) || !pl_meet(ps_of(e), pe_of(e));
    }
    if (!any)
        return E_OK;
    GEN_RAISE(mat__pline_set_close(plines, 0, PL_CLOSE_GAP));
    bool all_closed = true;
    // An empty pline set counts as all closed, and the pass returns early.
    for (int i = 0; i < plines->num && all_closed; i++)
        all_closed = plines->pline[i].is_closed != 0;
    if (all_closed)
        return E_OK;
    mat_edge_set_struc over;
    GEN_RAISE(mat__pline_over_set_build(es, K, &over));
    // The overlap index is built with T as its tolerance.
    int st = mat__pline_index_build(over.edge, over.used, over.num, T, &over.index);
    if (st == E_OK && over.index.num > 0)
        st = mat__pline_overlap_extend(&over, T, split, tol, plines);
    // Each over edge taken by a pline is mapped back through f_id to the main set, where it is
    // marked used and no longer overlapped.
    for (int j = 0; st == E_OK && j < over.num; j++) {
        if (!over.used[j])
            continue;
        int id = over.f_id[j];
        if (!(id >= 0 && id < es->num)) {
            gen__log_report("INTERNAL", "(id>=0 && id<edge_set->num) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            st = PL_ARG;
            break;
        }
        es->used[id] = 1;
        es->overlapped[id] = 0;
    }
    mat__pline_edge_set_free(&over);
    GEN_RAISE(st);
    return E_OK;
}

/* ---- The driver ---- */

/* Everything a run must release however it ends. */
struct chain_run {
    // Value-initialised, so the destructor can free the set even when building it failed.
    mat_edge_set_struc es{};
    // Set only after the frame is opened, so the destructor closes the frame only once it exists.
    bool frame_open = false;
    ~chain_run()
    {
        mat__pline_edge_set_free(&es);
        if (frame_open)
            progress_frame_close(chain_frame, __FILE__, __LINE__, nullptr);
    }
};

/* mat__pline_chain_edges
 *     Chains the segment and curve shapes into plines appended to plines
 *     (initialised here; the caller frees it whatever the status).
 * Returns 0, 274001, 274002, 274003 (cancel) or a callee's status. */
int mat__pline_chain_edges(mat_shape_struc *s_arr, const int *s_arr_f_ind, int n_in_set, int tolerance, int T,
                           int collect, int split, mat_pline_set_struc *plines, gen_ind_list_struc *dupl_p,
                           gen_ind_list_struc *changed_p)
{
    GEN_ASSERT(L_PTR(s_arr), PL_ARG);
    GEN_ASSERT(L_PTR(plines), PL_ARG);
    GEN_ASSERT(n_in_set>= 0, PL_ARG);
    GEN_ASSERT(tolerance>= 0 && tolerance <= MAXINT/2, PL_ARG);
    if (dupl_p)
        GEN_ASSERT(L_PTR(dupl_p), PL_ARG);
    if (changed_p)
        GEN_ASSERT(L_PTR(changed_p), PL_ARG);
    if (s_arr_f_ind)
        GEN_ASSERT(L_PTR(s_arr_f_ind), PL_ARG);
    // A zero tolerance is replaced by PL_MIN_CHAIN_TOL; T is not changed.
    if (tolerance == 0)
        tolerance = PL_MIN_CHAIN_TOL;
    // The set is initialised before anything else, so an empty input returns an empty, valid set.
    GEN_RAISE(mat__pline_set_init(plines));
    if (n_in_set == 0)
        return E_OK;
    GEN_RAISE(lists_ready());
    chain_run run;
    int stop = 0;
    progress_open_frame(chain_frame, 100, __FILE__, __LINE__, &stop);
    run.frame_open = true;
    // The join tolerance is a global and stays at T after the run.
    mat_pline_join_tol = T;
    progress_step_open(chain_frame, 20, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return PL_CANCEL;
    GEN_RAISE(mat__pline_edge_set_build(s_arr, s_arr_f_ind, n_in_set, 20, chain_frame, &run.es, dupl_p));
    GEN_RAISE(mat__pline_input_order_pass(&run.es, split, tolerance, plines));
    GEN_RAISE(mat__pline_mark_duplicates(&run.es, collect, dupl_p));
    // Small gaps are closed first, so only plines that closed survive the dissolve and the edges
    // of all others become free again.
    GEN_RAISE(mat__pline_set_close(plines, 0, PL_CLOSE_GAP));
    GEN_RAISE(mat__pline_dissolve_open(&run.es, plines));
    GEN_RAISE(mat__pline_merge_overlaps(s_arr, &run.es, collect, dupl_p, changed_p, NULL));
    GEN_RAISE(mat__pline_index_build(run.es.edge, run.es.used, run.es.num, tolerance, &run.es.index));
    progress_step_close(chain_frame, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return PL_CANCEL;
    progress_step_open(chain_frame, 80, 0, __FILE__, __LINE__, &stop);
    if (stop)
        return PL_CANCEL;
    if (run.es.index.num > 0) {
        GEN_RAISE(mat__pline_seed_pass(&run.es, T, split, tolerance, plines));
        GEN_RAISE(mat__pline_set_close(plines, 0, PL_CLOSE_GAP));
    }
    // One-edge plines are given back, so the overlap and final passes can use their edges again.
    GEN_RAISE(mat__pline_dissolve_single(&run.es, plines));
    // For example, T = 25 gives T2 = 40.
    int T2 = T > PL_MIN_CHAIN_TOL ? T : PL_MIN_CHAIN_TOL;
    GEN_RAISE(mat__pline_overlap_pass(&run.es, T2, split, tolerance, plines));
    GEN_RAISE(mat__pline_set_compact(plines));
    if (run.es.index.num > 0)
        GEN_RAISE(mat__pline_final_pass(&run.es, T2, split, tolerance, plines));
    GEN_RAISE(mat__pline_report_used(&run.es, 0, NULL));
    progress_step_close(chain_frame, 0, __FILE__, __LINE__, &stop);
    // A cancel at this last step frees the plines. The earlier cancels return with the set left
    // for the caller to free.
    if (stop) {
        mat__pline_set_free(plines);
        return PL_CANCEL;
    }
    return E_OK;
}

static bool is_seg_shape(const mat_shape_struc &s)
{
    return s.type == MAT_SHAPE_SEG || s.type == MAT_SHAPE_LINE;
}
static bool is_curve_shape(const mat_shape_struc &s)
{
    return s.type == MAT_SHAPE_CURVE || s.type == MAT_SHAPE_ARC;
}
static const mat_seg_struc &seg_of(const mat_shape_struc &s)
{
    // Must be called only for segment or line shapes, since any other type reads the line member.
    return s.type == MAT_SHAPE_SEG ? s.s.seg : s.s.line.seg;
}
static const mat_curve_struc &curve_of(const mat_shape_struc &s)
{
    // Must be called only for curve or arc shapes, in the same way as seg_of.
    return s.type == MAT_SHAPE_CURVE ? s.s.curve : s.s.arc.curve;
}
static bool shape_ends_meet(const mat_shape_struc &s)
{
    if (is_seg_shape(s))
        return pl_meet(seg_of(s).ps, seg_of(s).pe);
    if (is_curve_shape(s))
        return pl_meet(curve_of(s).ps, curve_of(s).pe);
    return false;
}
static bool reverse_follows(const mat_shape_struc *shapes, int n, int i)
{
    // True when shape i + 1 is the same segment as shape i with its ends swapped.
    if (i + 1 >= n || !is_seg_shape(shapes[i]) || !is_seg_shape(shapes[i + 1]))
        return false;
    const mat_seg_struc &a = seg_of(shapes[i]), &b = seg_of(shapes[i + 1]);
    return pl_meet(b.pe, a.ps) && pl_meet(b.ps, a.pe);
}

// When any shape closes on itself, or any segment is followed by its reverse, a filtered copy is
// chained instead: closed segments are dropped, closed curves are moved to the end, and a segment
// followed by its reverse is dropped together with it. For example, [s0, reverse of s0, s2] leaves
// only s2.
int mat__pline_from_shapes_ext(mat_shape_struc *shapes, const int *ids, int n, int tolerance, int collect, int flag,
                               int split, mat_pline_set_struc *plines, gen_ind_list_struc *dupl_p)
{
    (void)flag;
    if (n <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(shapes), PL_ARG);
    bool filter = false;
    for (int i = 0; i < n && !filter; i++)
        filter = shape_ends_meet(shapes[i]) || reverse_follows(shapes, n, i);
    mat_shape_struc *arr = shapes;
    const int *id_arr = ids;
    std::vector<mat_shape_struc> tmp_arr;
    std::vector<int> tmp_ind_arr;
    if (filter) {
        std::vector<int> held;
        for (int i = 0; i < n; i++) {
            if (is_curve_shape(shapes[i]) && shape_ends_meet(shapes[i])) {
                held.push_back(i);
                continue;
            }
            if (is_seg_shape(shapes[i]) && shape_ends_meet(shapes[i]))
                continue;
            if (reverse_follows(shapes, n, i)) {
                // The extra step also skips the reversed twin.
                i++;
                continue;
            }
            tmp_arr.push_back(shapes[i]);
            if (ids)
                tmp_ind_arr.push_back(ids[i]);
        }
        for (int i : held) {
            tmp_arr.push_back(shapes[i]);
            if (ids)
                tmp_ind_arr.push_back(ids[i]);
        }
        // If filtering leaves nothing, nf is 0, so mat__pline_chain_edges returns an empty set
        // without reading arr.
        arr = tmp_arr.empty() ? shapes : tmp_arr.data();
        id_arr = ids ? tmp_ind_arr.data() : NULL;
    }
    int nf = filter ? (int)tmp_arr.size() : n;
    // The look-ahead budget counts only during this run. The status is held until the counter is
    // set back to -1, so a failure also turns counting off. The same tolerance serves as both
    // tolerance and T.
    mat__pline_run_counter(0);
    int st = mat__pline_chain_edges(arr, id_arr, nf, tolerance, tolerance, collect, split, plines, dupl_p, NULL);
    mat__pline_run_counter(-1);
    GEN_RAISE(st);
    return E_OK;
}

int mat__pline_from_shapes(mat_shape_struc *shapes, const int *ids, int n, int tolerance, mat_pline_set_struc *plines,
                           gen_ind_list_struc *dupl_p)
{
    // Duplicates are collected only when dupl_p is given, with split off.
    GEN_RAISE(mat__pline_from_shapes_ext(shapes, ids, n, tolerance, dupl_p != NULL, 0, 0, plines, dupl_p));
    return E_OK;
}

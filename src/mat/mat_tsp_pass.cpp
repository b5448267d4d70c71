/* mat_tsp_pass.cpp
 *     Improvement of a drill tour: sequential exchange passes over curve
 *     neighbours, crossing removal through a bucket index of the edges, the
 *     fixed start and end of the path, and the final polishing and cut. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Status handed to every GEN_ASSERT in this file when a condition fails.
#define TSP_ST MAT_TSP_STATUS_ARG

// Nonzero selects the Euclidean distance in mat__tsp_metric_dist and zero selects the largest axis
// difference. It is shared by every distance the chain search measures.
int tsp_metric = 1;
// Handed to mat__tsp_rout_from_points as the direction of the starting route. It is read and
// written only through the get and set functions below.
int tsp_direction = 0;
// Row of neighbour_table read by mat__tsp_y_choose. mat__tsp_pass_run sets it from the pass number
// before any search, so candidate counts depend on that call order.
int tsp_depth = 0;
int tsp_check = 0; /* test every applied move as a permutation; off */
// Scratch chain reused by every mat__tsp_chain_best call and reinitialised from the route at each
// first step. Only what is copied into the caller's best chain outlives a call.
mat_tsp_chain_struc work_chain = {0, 0, 0, 0, 0, 0, 0, nullptr};

/* Neighbours each way by depth; the row count also caps the depth. */
const int neighbour_table[15] = {60, 6, 12, 24, 32, 50, 60, 20, 100, 30, 150, 30, 200, 30, 300};
// Clamping the depth to both 14 and neighbour_rows - 1 keeps the index inside the table; for
// example, pass 20 uses entry 14, which is 300.
const int neighbour_rows = 15;

// An interval covers route positions lo..hi and is walked from hi down to lo when reversed, so its
// first node is then hi.
int first_node(const mat_tsp_interval_struc &i)
{
    return i.reversed ? i.hi : i.lo;
}

int last_node(const mat_tsp_interval_struc &i)
{
    return i.reversed ? i.lo : i.hi;
}

/* Distance of the points at two nodes of a route. */
double node_dist(const mat_tsp_rout_struc *r, const mat_tsp_point_struc *pts, int a, int b)
{
    // a and b are route positions, mapped to point numbers through rout before measuring.
    return mat__tsp_metric_dist(&pts[r->rout[a]].p, &pts[r->rout[b]].p);
}

/* The node before a node that is not the first of its interval. */
int node_before(const mat_tsp_interval_struc &i, int node)
{
    // In a reversed interval the walk goes downward, so the preceding node has the next higher
    // position. The result stays inside the interval only when node is not its first node.
    return i.reversed ? node + 1 : node - 1;
}

} // namespace

double mat__tsp_metric_dist(const mat_point_struc *a, const mat_point_struc *b)
{
    // Coordinates are widened to double before subtracting, so the difference of large integer
    // coordinates cannot overflow.
    double dx = std::fabs((double)a->x - b->x), dy = std::fabs((double)a->y - b->y);
    // For dx 3 and dy 4, the Euclidean metric gives 5 and the other gives 4.
    return tsp_metric ? std::sqrt(dx * dx + dy * dy) : std::max(dx, dy);
}

void mat__tsp_metric_set(int metric)
{
    tsp_metric = metric;
}

int mat__tsp_direction_get(void)
{
    return tsp_direction;
}

void mat__tsp_direction_set(int flag)
{
    tsp_direction = flag;
}

// Uses the same depth clamp as mat__tsp_pass_run and limits the count to n / 2 + 1 so the two
// sides cannot wrap onto each other; for example, pass 3 with n 20 gives min(24, 11) = 11.
int mat__tsp_neighbours(int pass, int n)
{
    int depth = pass < 0 ? 0 : std::min(pass, std::min(14, neighbour_rows - 1));
    return std::min(neighbour_table[depth], n / 2 + 1);
}

/* ==== the candidate search and the chain search ==== */

int mat__tsp_y_choose(int t, const mat_tsp_rout_struc *route, mat_tsp_chain_struc *chain, const mat_tsp_point_struc *points,
             int n, double *current_gain_p, int *y_end_p)
{
    // Candidates are the point numbers within 'each' of t's point number a on either side,
    // wrapping modulo n, mapped back to route positions through their index fields.
    int a = route->rout[t];
    GEN_ASSERT(a >= 0 && a < n, TSP_ST);
    // B is the gain still available. A candidate qualifies only if its new edge from t is shorter
    // than B. On success, B minus that edge is returned; otherwise -1 is returned.
    double B = *current_gain_p;
    int each = std::min(neighbour_table[tsp_depth], n / 2 + 1);
    int choice = -1;
    double best = 0;
    for (int s = 1; s <= each; s++)
        for (int side = 0; side < 2; side++) {
            int q = side == 0 ? (a + s) % n : ((a - s) % n + n) % n;
            int pq = points[q].index;
            // Skips points without a route position and the route neighbours of t, whose edge to t
            // already exists.
            if (pq < 0 || pq >= route->num || ABS(pq - t) <= 1)
                continue;
            int iv = -1;
            GEN_RAISE(mat__tsp_chain_find(pq, chain, -1, &iv));
            GEN_ASSERT(iv >= 0, TSP_ST);
            const mat_tsp_interval_struc &I = chain->inters[iv];
            // node_before below needs a node that is not first in its interval, so first nodes are
            // skipped.
            if (pq == first_node(I))
                continue;
            // At an interval's last node, the chain's next node is checked, and the candidate is
            // dropped if that node is t itself.
            if (pq == last_node(I)) {
                int nx = -1;
                GEN_RAISE(mat__tsp_chain_next_node(pq, chain, iv, &nx));
                if (nx == t)
                    continue;
            }
            double dy = node_dist(route, points, t, pq);
            if (dy < B) {
                double dx = node_dist(route, points, pq, node_before(I, pq));
                // The candidate maximising dx - dy (removed edge minus added edge) wins. The first
                // qualifying candidate is taken even when its difference is negative.
                if (choice < 0 || dx - dy > best) {
                    best = dx - dy;
                    choice = pq;
                }
            }
        }
    if (choice >= 0) {
        *current_gain_p = B - node_dist(route, points, t, choice);
        *y_end_p = choice;
    } else {
        *current_gain_p = -1.0;
    }
    return E_OK;
}

// Searches a sequence of edge exchanges from route position t1 in work_chain, copying each closed
// state whose gain is at least the best so far into best_chain. *k_p gets that state's exchange
// count, or 0 when no closed positive gain was found, and *gain_p always gets G.
int mat__tsp_chain_best(int t1, const mat_tsp_rout_struc *route, const mat_tsp_point_struc *points, int n,
               mat_tsp_chain_struc *best_chain, int *k_p, double *gain_p)
{
    mat_tsp_chain_struc *ch = &work_chain;
    // A floor that any real gain exceeds.
    double G = -2147483647.0;
    int K = -1;
    double running = -1.0, closing = -1.0;
    int x_end = -1, y_end = -1, t3a = -1, t4a = -1;
    int ok = 0, t2 = -1;
    auto D = [&](int a, int b) { return node_dist(route, points, a, b); };
    /* the standard first step */
    GEN_RAISE(mat__tsp_chain_init(ch, route));
    GEN_RAISE(mat__tsp_chain_split(ch, t1, 0, &ok, &t2));
    if (ok) {
        double d1 = D(t1, t2);
        // The first new edge may be up to ten times the removed one, capped at a fixed large
        // value.
        double b = std::min(10 * d1, 4.6116860141324206e18);
        int t3 = -1;
        GEN_RAISE(mat__tsp_y_choose(t2, route, ch, points, n, &b, &t3));
        if (b > 0 && t3 >= 0) {
            double g1 = d1 - D(t2, t3);
            int t4 = -1;
            GEN_RAISE(mat__tsp_chain_split(ch, t3, 1, &ok, &t4));
            if (ok) {
                double d2 = D(t3, t4);
                GEN_RAISE(mat__tsp_chain_flip(ch, t4, t3, t2, t1, 1));
                double v = d2;
                int y = -1;
                // If a further y edge fits within d2, the running gain is g1 plus its remainder.
                // Otherwise the search is retried with the bound g1 + d2, and running stays -1 if
                // even that finds nothing.
                GEN_RAISE(mat__tsp_y_choose(t4, route, ch, points, n, &v, &y));
                if (v > 0) {
                    running = g1 + v;
                } else {
                    v = g1 + d2;
                    y = -1;
                    GEN_RAISE(mat__tsp_y_choose(t4, route, ch, points, n, &v, &y));
                    running = y >= 0 ? v : -1.0;
                }
                // Gain of stopping after two exchanges by joining t4 back to t1; for example, d1
                // 10, D(t2,t3) 4, d2 8 and D(t4,t1) 9 give 6 + 8 - 9 = 5.
                closing = g1 + d2 - D(t4, t1);
                x_end = t4;
                y_end = y;
            }
        }
    }
    // A nonnegative two-exchange gain becomes the first recorded best, with K 2.
    if (closing >= 0) {
        G = closing;
        K = 2;
        GEN_RAISE(mat__tsp_chain_copy(ch, best_chain));
    }
    double total;
    // Tried only when the standard step's closing gain is at most zero and still above its running
    // gain.
    if (running < closing && closing <= 0) {
        /* the alternative first step, which splits the tour for a while */
        running = -1.0;
        GEN_RAISE(mat__tsp_chain_init(ch, route));
        GEN_RAISE(mat__tsp_chain_split(ch, t1, 0, &ok, &t2));
        if (ok) {
            double d1 = D(t1, t2);
            double b = d1;
            int t3 = -1;
            GEN_RAISE(mat__tsp_y_choose(t2, route, ch, points, n, &b, &t3));
            int t4 = -1;
            if (b > 0 && t3 >= 0)
                GEN_RAISE(mat__tsp_chain_split(ch, t3, 0, &ok, &t4));
            else
                ok = 0;
            if (ok) {
                double d2 = D(t3, t4);
                // h is the gain of swapping edges (t1,t2),(t3,t4) for (t1,t4),(t2,t3). Only a
                // positive h goes on, and the chain is marked open until a later exchange
                // reconnects it.
                double h = d2 + d1 - D(t1, t4) - D(t2, t3);
                if (h > 0) {
                    GEN_RAISE(mat__tsp_chain_flip(ch, t3, t4, t2, t1, 0));
                    ch->closed = 0;
                    // Remembered so that the main loop can test when the chain becomes closed
                    // again.
                    t3a = t3;
                    t4a = t4;
                    double v = d2;
                    int y = -1;
                    GEN_RAISE(mat__tsp_y_choose(t4, route, ch, points, n, &v, &y));
                    if (v > 0) {
                        running = v + h;
                        x_end = t4;
                        y_end = y;
                    }
                }
            }
        }
        total = std::max(running, -1.0);
        if (running < 0)
            ch->closed = 1; /* nothing more is built on the split chain */
    } else {
        total = running;
    }
    int k = 2;
    // Each round breaks the edge at y_end, tests closing to t1 and seeks a new y edge. It stops
    // when no candidate is left, when the cumulative gain no longer exceeds G, or after route->num
    // + 10 exchanges.
    while (running >= 0 && total > G && y_end >= 0 && k < route->num + 10) {
        int t2i = -1;
        GEN_RAISE(mat__tsp_chain_split(ch, y_end, 1, &ok, &t2i));
        // A candidate returned by mat__tsp_y_choose must be splittable here, and a failure is
        // reported as the argument status.
        GEN_ASSERT(ok == 1, TSP_ST);
        k++;
        double dx = D(y_end, t2i);
        GEN_RAISE(mat__tsp_chain_flip(ch, t2i, y_end, x_end, t1, 1));
        x_end = t2i;
        // A split chain counts as closed again once mat__tsp_chain_reachable reports t3a and t4a
        // connected, and only closed chains are recorded.
        if (!ch->closed) {
            int yes = 0;
            GEN_RAISE(mat__tsp_chain_reachable(ch, t3a, t4a, &yes));
            if (yes)
                ch->closed = 1;
        }
        // cg is the gain if the chain were closed now by linking t2i to t1: the total so far plus
        // the removed edge dx minus the closing edge.
        double cg = dx - D(t1, t2i) + total;
        // Because of >=, a later equal gain replaces the recorded chain with a longer one.
        if (cg > 0 && cg >= G && ch->closed) {
            G = cg;
            K = k;
            GEN_RAISE(mat__tsp_chain_copy(ch, best_chain));
        }
        double v = dx;
        int y = -1;
        GEN_RAISE(mat__tsp_y_choose(t2i, route, ch, points, n, &v, &y));
        running = v;
        total += v;
        y_end = y;
    }
    if (ch->closed && G > 0) {
        *k_p = K;
        *gain_p = G;
    } else {
        *k_p = 0;
        *gain_p = G;
    }
    return E_OK;
}

int mat__tsp_try_start(mat_tsp_rout_struc *route, int j, mat_tsp_point_struc *points, int n,
                       mat_tsp_chain_struc *best_chain, mat_tsp_rout_struc *help_rout, int keep_ends)
{
    // Without keep_ends, a closed gaining chain is applied at once. With keep_ends, the last route
    // position is never a start, and a result is kept only if the route's two end points stay at
    // the ends, in either order.
    int start_id = points[j].index;
    GEN_ASSERT(start_id >= 0 && start_id < route->num, TSP_ST);
    if (keep_ends && start_id == route->num - 1)
        return E_OK;
    int k = 0;
    double gain = 0;
    GEN_RAISE(mat__tsp_chain_best(start_id, route, points, n, best_chain, &k, &gain));
    if (k < 2 || !best_chain->closed)
        return E_OK;
    GEN_ASSERT(gain > 0, TSP_ST);
    if (!keep_ends) {
        GEN_RAISE(mat__tsp_chain_apply(best_chain, points, n, help_rout, route));
        if (tsp_check)
            GEN_RAISE(mat__tsp_rout_check(route));
        return E_OK;
    }
    int f = route->rout[0], l = route->rout[route->num - 1];
    // The chain is written into help_rout first so the ends can be compared before route is
    // replaced.
    GEN_RAISE(mat__tsp_chain_write(best_chain, 0, route, help_rout));
    int hf = help_rout->rout[0], hl = help_rout->rout[help_rout->num - 1];
    if ((hf == f && hl == l) || (hf == l && hl == f)) {
        // Route positions 0..num-1 are written back into the points' index fields, which later
        // searches use to map points to positions.
        GEN_RAISE(mat__tsp_rout_set_index(help_rout, 0, help_rout->num - 1, points, n));
        // Swapping the structures keeps both buffers owned and reuses the old route as the next
        // help.
        std::swap(*route, *help_rout);
    }
    return E_OK;
}

// Builds the starting route, then tries every point once as a chain start in index order and
// recomputes the length. On failure, the route is freed and *rout_p is left untouched; on success,
// the caller owns the route.
int mat__tsp_pass_run(mat_tsp_point_struc *points, int n, const mat_tsp_sfc_struc *sfc, int pass, int keep_ends,
                      mat_tsp_rout_struc *rout_p)
{
    GEN_ASSERT(L_PTR(points) && L_PTR(sfc) && L_PTR(rout_p), TSP_ST);
    GEN_ASSERT(n > 3, TSP_ST);
    tsp_depth = pass < 0 ? 0 : std::min(pass, std::min(14, neighbour_rows - 1));
    mat_tsp_chain_struc best = {0, 0, 0, 0, 0, 0, 0, nullptr};
    mat_tsp_rout_struc route, help;
    mat__tsp_rout_init(&route);
    mat__tsp_rout_init(&help);
    int st = mat__tsp_rout_from_points(points, n, 1, tsp_direction, &route);
    if (st == E_OK)
        st = mat__tsp_rout_length(&route, points, n);
    if (st == E_OK)
        st = mat__tsp_rout_copy(&route, &help);
    // The loop stops at the first non-OK status, so the cleanup below still runs.
    for (int j = 0; st == E_OK && j < n; j++)
        st = mat__tsp_try_start(&route, j, points, n, &best, &help, keep_ends);
    if (st == E_OK)
        st = mat__tsp_rout_length(&route, points, n);
    mat__tsp_chain_free(&best);
    mat__tsp_rout_free(&help);
    if (st != E_OK) {
        mat__tsp_rout_free(&route);
        GEN_RAISE(st);
    }
    *rout_p = route;
    return E_OK;
}

int mat__tsp_pass(mat_tsp_point_struc *points, int n, const mat_tsp_sfc_struc *sfc, int pass,
                  mat_tsp_rout_struc *rout_p)
{
    GEN_ASSERT(L_PTR(points) && L_PTR(rout_p), TSP_ST);
    GEN_ASSERT(n > 0, TSP_ST);
    // Three or fewer points get the identity order, since mat__tsp_pass_run requires more than
    // three.
    if (n <= 3)
        GEN_RAISE(mat__tsp_rout_identity(points, n, rout_p));
    else
        GEN_RAISE(mat__tsp_pass_run(points, n, sfc, pass, 0, rout_p));
    return E_OK;
}

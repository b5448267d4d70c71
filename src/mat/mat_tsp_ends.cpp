/* mat_tsp_ends.cpp
 *     The last stages of a drill path: crossing removal with the path's ends
 *     kept, the path pinned to a given start and end point, and the final
 *     polishing passes, neighbour swaps and the cut at the longest edge. */
#include "mat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

#define TSP_ST MAT_TSP_STATUS_ARG

// Work state shared by every crossing removal: the chain rebuilt for each edge tried, the segment
// intersection results and the box query results, the last two set up on first use. Being
// module-wide, they make crossing removal non-reentrant.
mat_tsp_chain_struc uncross_chain = {0, 0, 0, 0, 0, 0, 0, nullptr};
mat_ip_struc uncross_ip = {0, 0, 0, nullptr, nullptr, 0};
gen_ind_list_struc query_list = {nullptr, 0, 0, 0, 0};
int query_ready = 0;

// Frees up to three routes when the scope ends, skipping null slots; each must have been
// initialised so freeing is valid on any early return.
struct rout_guard {
    mat_tsp_rout_struc *r[3];
    ~rout_guard()
    {
        for (mat_tsp_rout_struc *x : r)
            if (x)
                mat__tsp_rout_free(x);
    }
};

// Box of a segment in cells of 65536 units, widened by one unit each way before the shift so a
// segment touching a cell border is filed in the neighbouring cell too: x from 100 to 70000 gives
// cells 0 to 1, and an end exactly at 65536 still reaches cell 0.
void seg_box(const mat_point_struc &a, const mat_point_struc &b, int box[4])
{
    box[0] = (std::min(a.x, b.x) - 1) >> 16;
    box[1] = (std::min(a.y, b.y) - 1) >> 16;
    box[2] = (std::max(a.x, b.x) + 1) >> 16;
    box[3] = (std::max(a.y, b.y) + 1) >> 16;
}

// True when the segments have at least one intersection point; the intersection call's status goes
// to *st and a failure counts as no crossing.
bool crosses(const mat_point_struc &a, const mat_point_struc &b, const mat_point_struc &c, const mat_point_struc &d,
             int *st)
{
    mat_seg_struc s1 = {a, b}, s2 = {c, d};
    *st = mat__int_seg_seg(&s1, &s2, &uncross_ip, 0);
    return *st == E_OK && uncross_ip.num > 0;
}

// Coincidence with a tolerance of 10 units in x and 9 in y.
bool point_eq(const mat_point_struc &a, const mat_point_struc &b)
{
    return ABS((long)a.x - b.x) <= 10 && ABS((long)a.y - b.y) <= 9;
}

// Straight-line distance rounded half up: a gap of (3, 4) gives 5, one of (1, 1) gives 1.
int round_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return (int)std::floor(std::sqrt(dx * dx + dy * dy) + 0.5);
}

} // namespace

/* ==== crossing removal ==== */

int mat__tsp_edge_index_free(mat_tsp_edge_index_struc *index)
{
    // Releases both edge arrays and the bucket index (only with a positive handle) and zeroes the
    // record, so a second call finds nothing to free.
    GEN_ASSERT(L_PTR(index), TSP_ST);
    if (L_PTR(index->start))
        GEN_FREE(index->start);
    if (L_PTR(index->end))
        GEN_FREE(index->end);
    if (index->id > 0)
        gen__2d_free(index->id);
    *index = {0, 0, 0, nullptr, nullptr};
    return E_OK;
}

int mat__tsp_edge_index_add(mat_tsp_edge_index_struc *index, const mat_tsp_rout_struc *base_rout,
                            const mat_tsp_point_struc *points, int num, int start_id, int end_id)
{
    // Appends edge k from the point at route position start_id to the one at end_id and files its
    // box under handle k. Edges are stored by point number, so later rotations and reversals of
    // the route leave them valid. Growth is at least 100 and at most 1,000,000, else doubling.
    // Removed edges stay in the arrays; only the bucket index drops them.
    GEN_ASSERT(L_PTR(index) && L_PTR(base_rout) && L_PTR(points), TSP_ST);
    GEN_ASSERT(start_id>=0 && start_id < base_rout->num, TSP_ST);
    GEN_ASSERT(end_id>=0 && end_id < base_rout->num, TSP_ST);
    int start_node = base_rout->rout[start_id], end_node = base_rout->rout[end_id];
    GEN_ASSERT(start_node>=0 && start_node < num, TSP_ST);
    GEN_ASSERT(end_node>=0 && end_node < num, TSP_ST);
    if (index->num >= index->n_alloc) {
        int grow = std::max(100, std::min(2 * index->n_alloc, 1000000));
        void *s = GEN_REALLOC(index->start, sizeof(int32_t) * (index->n_alloc + grow));
        GEN_ASSERT(L_PTR(s), TSP_ST);
        index->start = (int32_t *)s;
        void *e = GEN_REALLOC(index->end, sizeof(int32_t) * (index->n_alloc + grow));
        GEN_ASSERT(L_PTR(e), TSP_ST);
        index->end = (int32_t *)e;
        index->n_alloc += grow;
    }
    int k = index->num++;
    index->start[k] = start_node;
    index->end[k] = end_node;
    int box[4];
    seg_box(points[start_node].p, points[end_node].p, box);
    GEN_RAISE(gen__2d_add(index->id, box[0], box[1], box[2], box[3], k));
    return E_OK;
}

int mat__tsp_edge_index_build(const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *points, int n,
                              mat_tsp_edge_index_struc *index)
{
    // Indexes a closed route: one edge per neighbouring pair plus the closing edge from the last
    // position to the first, then sorts the buckets. Room for twice the edge count is reserved,
    // since each crossing removed adds two edges. On any failure the partial index is freed before
    // the status returns.
    GEN_ASSERT(L_PTR(rout) && L_PTR(points) && L_PTR(index), TSP_ST);
    int num = n;
    GEN_ASSERT(rout->num>=0, TSP_ST);
    GEN_ASSERT(rout->num <= num, TSP_ST);
    *index = {0, 0, 0, nullptr, nullptr};
    int cap = std::max(2 * rout->num, 1);
    index->start = (int32_t *)GEN_MALLOC(sizeof(int32_t) * cap);
    index->end = (int32_t *)GEN_MALLOC(sizeof(int32_t) * cap);
    if (!L_PTR(index->start) || !L_PTR(index->end)) {
        mat__tsp_edge_index_free(index);
        GEN_ASSERT(L_PTR( index->start) && L_PTR( index->end), TSP_ST);
    }
    index->n_alloc = cap;
    int st = gen__2d_create(nullptr, 0, nullptr, &index->id);
    for (int k = 0; st == E_OK && k < rout->num; k++)
        st = mat__tsp_edge_index_add(index, rout, points, n, k, (k + 1) % rout->num);
    if (st == E_OK)
        st = gen__2d_sort(index->id, 0);
    if (st != E_OK) {
        mat__tsp_edge_index_free(index);
        GEN_RAISE(st);
    }
    return E_OK;
}

// Edges whose boxes meet this edge's box are tested for a real crossing, and the best gain of
// replacing (a,b), (x,y) by (a,x), (b,y) wins. points[].index must hold each point's route
// position. The work chain is rebuilt from R on each call, so its nodes are R's current positions.
int mat__tsp_uncross_edge(int s, mat_tsp_rout_struc *R, mat_tsp_point_struc *points, int n,
                          mat_tsp_edge_index_struc *index, mat_tsp_rout_struc *help, double *gain_p)
{
    *gain_p = -1;
    GEN_RAISE(mat__tsp_chain_init(&uncross_chain, R));
    if (uncross_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&uncross_ip, 10));
    if (!query_ready) {
        GEN_RAISE(gen__sort_ind_list_init(&query_list, 100, 100));
        query_ready = 1;
    }
    int a = R->rout[s], b = R->rout[s + 1];
    int box[4];
    seg_box(points[a].p, points[b].p, box);
    GEN_RAISE(gen__2d_query(index->id, box[0], box[1], box[2], box[3], 1, &query_list));
    if (query_list.num == 0)
        return E_OK;
    double dab = mat__tsp_metric_dist(&points[a].p, &points[b].p);
    int own = -1, bx = -1, by = -1, be = -1;
    double best = -1;
    int last = R->num - 1;
    auto P = [&](int pos) -> const mat_point_struc & { return points[R->rout[pos]].p; };
    // Each live entry joins two route neighbours; c, the smaller point number, sits at position p,
    // so the entry is (p, p + 1) or (p - 1, p) and both route segments at p are tested.
    for (int q = 0; q < query_list.num; q++) {
        int e = query_list.ind[q];
        GEN_ASSERT(e >=0 && e < index->num, TSP_ST);
        int c = std::min(index->start[e], index->end[e]);
        // The edge being improved turns up in its own query; it must, since its entry is removed
        // when a move is made.
        if ((c == a || c == b) &&
            ((index->start[e] == a && index->end[e] == b) || (index->start[e] == b && index->end[e] == a))) {
            own = e;
            continue;
        }
        int p = points[c].index;
        // Points off the route or at its last position are skipped, which keeps p + 1 inside the
        // route.
        if (p < 0 || p == last)
            continue;
        int st = E_OK;
        int x = -1, y = -1;
        // A distance of at least 2 from s means the tested segment shares no end with the edge
        // from s to s + 1.
        if (ABS(p - s) >= 2 && crosses(points[a].p, points[b].p, P(p), P(p + 1), &st)) {
            x = p;
            y = p + 1;
        } else if (p != 0 && ABS(p - 1 - s) >= 2 && crosses(points[a].p, points[b].p, P(p - 1), P(p), &st)) {
            x = p - 1;
            y = p;
        }
        GEN_RAISE(st);
        if (x < 0)
            continue;
        // Gain truncated toward zero: a = (0,0), b = (10,10), x = (0,10), y = (10,0) under
        // straight-line distances give 14.14 + 14.14 - 10 - 10, so 8; under the
        // larger-of-|dx|-and-|dy| metric it is 10 + 10 - 10 - 10 = 0 and no move is made.
        double G = std::trunc(mat__tsp_metric_dist(&P(x), &P(y)) + dab - mat__tsp_metric_dist(&points[a].p, &P(x)) -
                              mat__tsp_metric_dist(&points[b].p, &P(y)));
        if (G > best) {
            best = G;
            bx = x;
            by = y;
            be = e;
        }
    }
    // Without the edge's own index entry no move is made and *gain_p gets -1.
    if (own < 0)
        best = -1;
    *gain_p = best;
    if (best <= 0)
        return E_OK;
    // Cutting after s and after bx and flipping reverses the stretch between them, so the route
    // gets the edges (s, bx) and (s + 1, by) whichever of s and bx comes first.
    int ok = 0, other = -1;
    GEN_RAISE(mat__tsp_chain_split(&uncross_chain, s, 0, &ok, &other));
    GEN_ASSERT(ok && other == s + 1, TSP_ST);
    GEN_ASSERT(be >=0 && own >= 0, TSP_ST);
    GEN_RAISE(mat__tsp_chain_split(&uncross_chain, bx, 0, &ok, &other));
    GEN_ASSERT(ok && other == by, TSP_ST);
    GEN_RAISE(mat__tsp_chain_flip(&uncross_chain, bx, by, s + 1, s, 1));
    GEN_RAISE(gen__2d_remove(index->id, own));
    GEN_RAISE(gen__2d_remove(index->id, be));
    // The new edges are filed before chain_apply rewrites R, because start_id and end_id are
    // positions in R as it stands now.
    GEN_RAISE(mat__tsp_edge_index_add(index, R, points, n, s, bx));
    GEN_RAISE(mat__tsp_edge_index_add(index, R, points, n, s + 1, by));
    GEN_RAISE(gen__2d_sort(index->id, 0));
    GEN_RAISE(mat__tsp_chain_apply(&uncross_chain, points, n, help, R));
    return E_OK;
}

// Repeats sweeps over every edge but the closing one while the previous sweep gained, at most 1000
// sweeps, keeping first point F and last point L at the ends. rout is only copied; the result,
// length computed, goes to *rout_p, which then owns it. help is the scratch copy chain_apply
// needs.
int mat__tsp_uncross_sweeps(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *points, int n,
                            mat_tsp_edge_index_struc *index, mat_tsp_rout_struc *rout_p, int *sweeps_p)
{
    GEN_ASSERT(L_PTR(rout) && L_PTR(points) && L_PTR(index) && L_PTR(rout_p), TSP_ST);
    int num = n;
    GEN_ASSERT(num > 0, TSP_ST);
    GEN_ASSERT(rout->num > 0, TSP_ST);
    mat_tsp_rout_struc R, help, tmp;
    mat__tsp_rout_init(&R);
    mat__tsp_rout_init(&help);
    mat__tsp_rout_init(&tmp);
    int F = rout->rout[0], L = rout->rout[rout->num - 1];
    int st = mat__tsp_rout_copy(rout, &R);
    if (st == E_OK)
        st = mat__tsp_rout_copy(rout, &help);
    // best starts above 0 so the first sweep runs.
    double best = 1.0;
    int sweeps = 0;
    while (st == E_OK && best > 0 && sweeps < 1000) {
        sweeps++;
        best = -1.0;
        for (int s = 0; st == E_OK && s < R.num - 1; s++) {
            double g = -1;
            st = mat__tsp_uncross_edge(s, &R, points, n, index, &help, &g);
            if (st != E_OK)
                break;
            if (g > best)
                best = g;
            // A move can carry F or L off the ends; the route is then reversed if needed and
            // rotated so F is first again.
            if (R.rout[0] == F && R.rout[R.num - 1] == L)
                continue;
            int pf = points[F].index, pl = points[L].index;
            bool nb = ABS(pf - pl) == 1;
            // When F and L are array neighbours with F before L, reversal puts L just before F, so
            // rotating to F leaves L last; when they are not neighbours and F is not first, the
            // route is reversed before rotating. Reversal maps position pf to num - 1 - pf: with
            // 10 points, 3 becomes 6.
            if ((nb && pf < pl) || (!nb && pf != 0)) {
                mat__tsp_rout_reverse(&R);
                pf = R.num - pf - 1;
            }
            // Rotation builds a new route in tmp, so R's array is freed and replaced and every
            // point index is refreshed for the next edge tried.
            st = mat__tsp_rout_rotate(&R, pf, &tmp);
            if (st == E_OK) {
                mat__tsp_rout_free(&R);
                R = tmp;
                mat__tsp_rout_init(&tmp);
                st = mat__tsp_rout_set_index(&R, 0, R.num - 1, points, n);
            }
        }
    }
    mat__tsp_rout_free(&help);
    if (st == E_OK)
        st = mat__tsp_rout_length(&R, points, n);
    if (st != E_OK) {
        mat__tsp_rout_free(&R);
        GEN_RAISE(st);
    }
    if (L_PTR(sweeps_p))
        *sweeps_p = sweeps;
    *rout_p = R;
    return E_OK;
}

// Routes of fewer than four points cannot hold two edges without a shared end and return
// unchanged. Indices are set first because the edge tries read each point's position from them.
int mat__tsp_uncross(mat_tsp_rout_struc *rout, mat_tsp_point_struc *points, int n)
{
    GEN_ASSERT(L_PTR(rout) && L_PTR(points), TSP_ST);
    if (rout->num < 4)
        return E_OK;
    GEN_RAISE(mat__tsp_rout_set_index(rout, 0, rout->num - 1, points, n));
    mat_tsp_edge_index_struc index;
    GEN_RAISE(mat__tsp_edge_index_build(rout, points, n, &index));
    mat_tsp_rout_struc out;
    int st = mat__tsp_uncross_sweeps(rout, points, n, &index, &out, nullptr);
    mat__tsp_edge_index_free(&index);
    GEN_RAISE(st);
    mat__tsp_rout_free(rout);
    *rout = out;
    return E_OK;
}

/* ==== fixed start and end ==== */

namespace {

// True for set numbers from MAT_TSP_SET_OTHER up; ends_path drops these points.
bool special(const mat_tsp_point_struc &p)
{
    return p.set >= MAT_TSP_SET_OTHER;
}

} // namespace

/* When no run offers a usable end, the nearest run is taken anyway (the exit
 * end avoided where possible), so coincident holes never stop the chaining. */
int mat__tsp_ends_path(mat_tsp_point_struc **points_p, int *num_p, int entry_id, int exit_id,
                       const mat_tsp_rout_struc *rout, mat_tsp_rout_struc *rout_p)
{
    // Rotates the closed route to start at entry_id, splits it into runs of ordinary points,
    // chains the runs greedily by nearest free end, and writes the result over a compacted point
    // array. *points_p and *num_p are replaced and the returned route numbers the compacted array.
    GEN_ASSERT(L_PTR(points_p) && L_PTR(num_p) && L_PTR(rout) && L_PTR(rout_p), TSP_ST);
    mat_tsp_point_struc *points = *points_p;
    int num = *num_p;
    GEN_ASSERT(entry_id >= 0 && entry_id < num, TSP_ST);
    GEN_ASSERT(exit_id >= 0 && exit_id < num, TSP_ST);
    // The last occurrence of entry_id counts if it appears more than once.
    int epos = -1;
    for (int i = 0; i < rout->num; i++)
        if (rout->rout[i] == entry_id)
            epos = i;
    GEN_ASSERT(epos >= 0, TSP_ST);
    mat_tsp_rout_struc tmp;
    mat__tsp_rout_init(&tmp);
    GEN_RAISE(mat__tsp_rout_rotate(rout, epos, &tmp));
    rout_guard g = {{&tmp, nullptr, nullptr}};
    GEN_ASSERT(tmp.rout[0] >= 0 && tmp.rout[0] < num, TSP_ST);
    int xpos = tmp.num - 1;
    // With distinct ends the exit's last position is used; with one point for both, the rotated
    // route's last point becomes the exit.
    if (exit_id != entry_id) {
        for (int i = 0; i < tmp.num; i++)
            if (tmp.rout[i] == exit_id)
                xpos = i;
    } else {
        exit_id = tmp.rout[xpos];
    }
    mat_point_struc fp = points[tmp.rout[0]].p, xp = points[exit_id].p, np = points[entry_id].p;
    GEN_ASSERT(point_eq(points[entry_id].p, fp), TSP_ST);
    /* runs */
    std::vector<mat_tsp_interval_struc> runs;
    // A run is a maximal stretch of points all special or all not, and an ordinary run is also cut
    // just before the exit position. Only ordinary runs are kept: positions 0..2 ordinary, 3..4
    // special and 5..9 ordinary with xpos 7 give runs 0..2, 5..6 and 7..9.
    for (int pos = 0; pos < tmp.num;) {
        int end = pos;
        bool kind = special(points[tmp.rout[pos]]);
        while (end + 1 < tmp.num && special(points[tmp.rout[end + 1]]) == kind && (kind || end + 1 != xpos))
            end++;
        if (!kind)
            runs.push_back({pos, end, end - pos + 1, 0, 0, 0});
        pos = end + 1;
    }
    int count = 0;
    for (const auto &r : runs)
        count += r.len;
    auto P = [&](int node) { return points[tmp.rout[node]].p; };
    // The end of run H (hi, or lo when read backward) is the reference, and the later run with the
    // nearest hi or lo end by rounded distance follows, read backward when entered at hi. Ends on
    // the exit point are never chosen, ends on the entry point only in a second round. Ties keep
    // the earlier run and its hi end.
    for (size_t H = 0; H + 1 < runs.size(); H++) {
        const mat_tsp_interval_struc &ref_run = runs[H];
        mat_point_struc ref = P(ref_run.reversed ? ref_run.lo : ref_run.hi);
        int best = -1, best_rev = 0, best_d = INT_MAX;
        // Example: run H ends at (100,0); a later run with lo at (500,0) and hi at (120,0) is 20
        // away at hi, so it comes next, read from hi down to lo.
        for (int pass = 0; pass < 2 && best < 0; pass++)
            for (size_t c = H + 1; c < runs.size(); c++)
                for (int endk = 0; endk < 2; endk++) {
                    int node = endk == 0 ? runs[c].hi : runs[c].lo;
                    mat_point_struc q = P(node);
                    if (point_eq(q, xp) || (pass == 0 && point_eq(q, np)))
                        continue;
                    int d = round_dist(ref, q);
                    if (d < best_d) {
                        best_d = d;
                        best = (int)c;
                        best_rev = endk == 0;
                    }
                }
        // Without any usable end the next run in order follows; it is read backward only when its
        // lo sits on the exit point and it has more than one point.
        if (best < 0) {
            best = (int)H + 1;
            best_rev = point_eq(P(runs[best].lo), xp) && runs[best].len > 1;
        }
        // The chosen run moves to H + 1; the run it displaces stays among later candidates.
        std::swap(runs[H + 1], runs[best]);
        runs[H + 1].reversed = best_rev;
    }
    mat_tsp_rout_struc out;
    mat__tsp_rout_init(&out);
    out.num = count;
    out.rout = (int32_t *)GEN_CALLOC(std::max(count, 1), sizeof(int32_t));
    GEN_ASSERT(L_PTR( out.rout), TSP_ST);
    int c_v = 0;
    for (const auto &r : runs)
        for (int k = 0; k < r.len; k++)
            out.rout[c_v++] = tmp.rout[r.reversed ? r.hi - k : r.lo + k];
    // Indices become path positions, -1 marking dropped points, and the array is compacted in its
    // old order; the index fields carry the path order to the new array positions, from which the
    // route is rebuilt, since out numbered the old array.
    for (int i = 0; i < num; i++)
        points[i].index = -1;
    for (int k = 0; k < out.num; k++)
        points[out.rout[k]].index = k;
    int c_i = 0;
    for (int i = 0; i < num; i++)
        if (points[i].index != -1)
            points[c_i++] = points[i];
    mat__tsp_rout_free(&out);
    GEN_ASSERT(c_i == count, TSP_ST);
    // The array shrinks only when points were dropped; it may move, so earlier pointers into it
    // may not stay valid.
    if (c_i > 0 && c_i < num) {
        void *shr = GEN_REALLOC(points, sizeof(mat_tsp_point_struc) * c_i);
        GEN_ASSERT(L_PTR(shr), TSP_ST);
        points = (mat_tsp_point_struc *)shr;
    }
    GEN_RAISE(mat__tsp_rout_from_points(points, c_i, 1, 0, rout_p));
    *points_p = points;
    *num_p = c_i;
    return E_OK;
}

int mat__tsp_ends_apply(mat_tsp_rout_struc *rout, mat_tsp_point_struc **points_p, int *num_p,
                        const mat_point_struc *sp, const mat_point_struc *ep)
{
    // Picks the points nearest to sp and to ep by rounded distance, the first of equal distances
    // winning, pins the path to them and removes crossings with both ends kept. rout and the point
    // array are replaced.
    GEN_ASSERT(L_PTR(rout) && L_PTR(points_p) && L_PTR(num_p) && L_PTR(sp) && L_PTR(ep), TSP_ST);
    int num = *num_p;
    GEN_ASSERT(num > 0 && rout->num>0 && rout->num <= num, TSP_ST);
    int sp_id = -1, ep_id = -1, ds = INT_MAX, de = INT_MAX;
    for (int i = 0; i < num; i++) {
        int a = round_dist((*points_p)[i].p, *sp), b = round_dist((*points_p)[i].p, *ep);
        if (a < ds)
            ds = a, sp_id = i;
        if (b < de)
            de = b, ep_id = i;
    }
    GEN_ASSERT(ep_id >=0 && sp_id >= 0, TSP_ST);
    mat_tsp_rout_struc path;
    GEN_RAISE(mat__tsp_ends_path(points_p, num_p, sp_id, ep_id, rout, &path));
    mat__tsp_rout_free(rout);
    *rout = path;
    GEN_RAISE(mat__tsp_uncross(rout, *points_p, *num_p));
    return E_OK;
}

/* ==== final stage ==== */

int mat__tsp_polish_passes(int n)
{
    // Fewer points get more passes: 100 points get 15, 300 get 5, 1200 and more get none.
    return n < 150 ? 15 : n < 250 ? 10 : n < 500 ? 5 : n < 1200 ? 2 : 0;
}

int mat__tsp_swap_sweep(const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *points, int n,
                        mat_tsp_rout_struc *rout_p)
{
    // Slides a window of four points i..i+3 along the input and swaps the middle two in rout_p
    // when that shortens it: A+B+C becomes D+B+E, so C+A is tested against E+D. Positions 0 and m
    // - 1 never move, so pinned ends survive. Distances are read from the input; after a swap the
    // displaced point stays in the window's first two slots, so the carried values still match
    // rout_p.
    GEN_ASSERT(L_PTR(rout ), TSP_ST);
    GEN_ASSERT(L_PTR(points ), TSP_ST);
    GEN_ASSERT(L_PTR(rout_p ), TSP_ST);
    GEN_ASSERT(rout->num <= n, TSP_ST);
    GEN_RAISE(mat__tsp_rout_copy(rout, rout_p));
    int m = rout->num;
    // Routes of up to four points come back unchanged; with four the loop below does not run.
    if (m <= 3)
        return E_OK;
    auto d = [&](int i, int j) { return mat__tsp_metric_dist(&points[rout->rout[i]].p, &points[rout->rout[j]].p); };
    double A = d(0, 1), B = d(1, 2), C = d(2, 3), D = d(0, 2), E = d(1, 3);
    for (int i = 0; i < m - 4; i++) {
        double oA = A, oB = B, oC = C, oD = D, oE = E;
        (void)oA;
        (void)oD;
        // Example: (0,0), (20,0), (10,0), (30,0) give A 20, B 10, C 20, D 10, E 10; 40 > 20, so
        // the middle pair swaps and the stretch shrinks from 50 to 30.
        if (C + A > E + D) {
            std::swap(rout_p->rout[i + 1], rout_p->rout[i + 2]);
            // After a swap the next window is old i+2, i+1, i+3, i+4, so its A is old B, its D old
            // C and its B old E.
            A = oB;
            D = oC;
            B = oE;
            C = d(i + 3, i + 4);
            E = d(i + 1, i + 4);
        } else {
            A = oB;
            B = oC;
            D = oE;
            C = d(i + 3, i + 4);
            E = d(i + 2, i + 4);
        }
    }
    return E_OK;
}

int mat__tsp_final_stage(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *points, int n, int has_ends,
                         const mat_tsp_sfc_struc *sfc, mat_tsp_rout_struc *result)
{
    // Polishing passes run only when the route holds all n points and n exceeds 3, keeping the
    // ends; a neighbour swap sweep follows. Without fixed ends the tour is cut at its longest
    // edge. The guard frees the three work routes on every return; result gets a copy with indices
    // and length set.
    GEN_ASSERT(L_PTR(rout) && L_PTR(points) && L_PTR(sfc) && L_PTR(result), TSP_ST);
    mat_tsp_rout_struc work, swept, res;
    mat__tsp_rout_init(&work);
    mat__tsp_rout_init(&swept);
    mat__tsp_rout_init(&res);
    rout_guard g = {{&work, &swept, &res}};
    if (rout->num >= 2)
        GEN_RAISE(mat__tsp_rout_set_index(rout, 0, rout->num - 1, points, n));
    int passes = rout->num == n && n > 3 ? mat__tsp_polish_passes(n) : 0;
    if (passes == 0) {
        GEN_RAISE(mat__tsp_rout_copy(rout, &work));
    } else {
        // The flag is set to 1 so the toggle below makes the first pass run with 0, then
        // alternate.
        mat__tsp_direction_set(1);
        for (int p = 0; p < passes; p++) {
            mat__tsp_rout_free(&work);
            mat__tsp_direction_set(!mat__tsp_direction_get());
            // Every polishing pass is pass number 15 with keep_ends 1; work is freed first because
            // each pass fills it anew.
            GEN_RAISE(mat__tsp_pass_run(points, n, sfc, 15, 1, &work));
        }
    }
    GEN_RAISE(mat__tsp_swap_sweep(&work, points, n, &swept));
    mat__tsp_rout_free(&work);
    if (has_ends || swept.num < 2) {
        GEN_RAISE(mat__tsp_rout_copy(&swept, &res));
    } else {
        // Straight-line lengths here, whatever the metric switch.
        auto d = [&](int i, int j) {
            double dx = (double)points[swept.rout[i]].p.x - points[swept.rout[j]].p.x;
            double dy = (double)points[swept.rout[i]].p.y - points[swept.rout[j]].p.y;
            return std::sqrt(dx * dx + dy * dy);
        };
        double longest = -1.0;
        int start = 0;
        // The point after the longest edge comes first, so that edge drops out of the open path:
        // edges 5, 30, 8 and a closing edge of 12 give start 2. The closing edge wins only when
        // strictly longest, and start 0 then keeps the order.
        for (int i = 0; i + 1 < swept.num; i++)
            if (d(i, i + 1) > longest) {
                longest = d(i, i + 1);
                start = i + 1;
            }
        if (d(swept.num - 1, 0) > longest)
            start = 0;
        GEN_RAISE(mat__tsp_rout_rotate(&swept, start, &res));
    }
    if (res.num >= 2)
        GEN_RAISE(mat__tsp_rout_set_index(&res, 0, res.num - 1, points, n));
    GEN_RAISE(mat__tsp_rout_length(&res, points, n));
    GEN_RAISE(mat__tsp_rout_copy(&res, result));
    return E_OK;
}

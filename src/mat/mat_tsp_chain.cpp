/* mat_tsp_chain.cpp
 *     The interval chain of a drill tour: the tour as a cyclic list of
 *     stretches of a base route, each read forward or backward, so that an
 *     exchange move reverses stretches without rewriting the route. */
#include "mat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

#define TSP_ST MAT_TSP_STATUS_ARG

// An interval covers base-route positions lo..hi; read forward it starts at lo, read backward
// (reversed set) at hi.
int first_node(const mat_tsp_interval_struc &i)
{
    return i.reversed ? i.hi : i.lo;
}

// The node an interval ends on in tour order, the mirror of first_node.
int last_node(const mat_tsp_interval_struc &i)
{
    return i.reversed ? i.lo : i.hi;
}

// Reverses one interval in place: its reading direction toggles and next/prev swap, so walking
// next afterwards visits flipped stretches in the opposite order. Callers flip every interval of a
// run to reverse that whole run of the tour.
void flip_one(mat_tsp_interval_struc &i)
{
    i.reversed = !i.reversed;
    std::swap(i.next, i.prev);
}

} // namespace

// Resets the chain to one forward interval covering every position of rout, linked to itself, so
// the chain reads exactly the base route. Chain nodes are positions in that route, not point
// numbers. A buffer of 100 slots is allocated only when none is held; a freed chain has n_alloc -1
// and so gets a new one.
int mat__tsp_chain_init(mat_tsp_chain_struc *chain, const mat_tsp_rout_struc *rout)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    if (chain->n_alloc < 2 || !L_PTR(chain->inters)) {
        chain->inters = (mat_tsp_interval_struc *)GEN_CALLOC(100, sizeof(mat_tsp_interval_struc));
        GEN_ASSERT(L_PTR(chain->inters), TSP_ST);
        chain->n_alloc = 100;
    }
    chain->n_int = 1;
    chain->inters[0] = {0, rout->num - 1, rout->num, 0, 0, 0};
    chain->closed = 1;
    chain->first_pos = 0;
    chain->last_pos = rout->num - 1;
    chain->first_int = chain->first_int2 = 0;
    return E_OK;
}

// Hands out the next free slot. Growth happens while one slot is still spare and adds at least 100
// and at most 1,000,000 slots, otherwise the current size: 100 slots become 300, then 900. The
// buffer may move, so callers must reload pointers into inters after this call.
int mat__tsp_chain_new_interval(mat_tsp_chain_struc *chain, int *id_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(id_p), TSP_ST);
    if (chain->n_int + 1 >= chain->n_alloc) {
        int grow = std::max(100, std::min(2 * chain->n_alloc, 1000000));
        void *_new_buf = GEN_REALLOC(chain->inters, sizeof(mat_tsp_interval_struc) * (chain->n_alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), TSP_ST);
        chain->inters = (mat_tsp_interval_struc *)_new_buf;
        chain->n_alloc += grow;
    }
    *id_p = chain->n_int++;
    return E_OK;
}

// Membership is by position range only; the reading direction does not matter.
int mat__tsp_interval_has(int node, const mat_tsp_interval_struc *interval, int *ok_p)
{
    GEN_ASSERT(L_PTR(interval), TSP_ST);
    GEN_ASSERT(L_PTR(ok_p), TSP_ST);
    *ok_p = interval->lo <= node && node <= interval->hi;
    return E_OK;
}

// Finds the interval holding node by trying the hint from, then its prev, then the cycle from its
// next, and finally a scan of all intervals. When no interval holds node, *id_p is left unchanged,
// so callers preset it to -1 and check.
int mat__tsp_chain_find(int node, const mat_tsp_chain_struc *chain, int from, int *id_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(id_p), TSP_ST);
    auto has = [&](int i) { return i >= 0 && i < chain->n_int && chain->inters[i].lo <= node && node <= chain->inters[i].hi; };
    if (from >= 0 && from < chain->n_int) {
        if (has(from)) {
            *id_p = from;
            return E_OK;
        }
        if (has(chain->inters[from].prev)) {
            *id_p = chain->inters[from].prev;
            return E_OK;
        }
        int i = chain->inters[from].next;
        // The walk stops after n_int steps or on an out-of-range link, so a broken cycle cannot
        // loop forever.
        for (int c = 0; c < chain->n_int && i != from && i >= 0 && i < chain->n_int; c++) {
            if (has(i)) {
                *id_p = i;
                return E_OK;
            }
            i = chain->inters[i].next;
        }
    }
    for (int i = 0; i < chain->n_int; i++)
        if (has(i)) {
            *id_p = i;
            return E_OK;
        }
    return E_OK;
}

// Successor of node in tour order: the next position inside its interval in its reading direction,
// or, at the interval's last node, the first node of the following interval.
int mat__tsp_chain_next_node(int node, const mat_tsp_chain_struc *chain, int interval, int *next_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(next_p), TSP_ST);
    GEN_ASSERT(interval >= 0 && interval < chain->n_int, TSP_ST);
    const mat_tsp_interval_struc &i = chain->inters[interval];
    if (!i.reversed && node < i.hi)
        *next_p = node + 1;
    else if (i.reversed && node > i.lo)
        *next_p = node - 1;
    else
        *next_p = first_node(chain->inters[i.next]);
    return E_OK;
}

// Cuts the interval holding node so that node ends a piece (side 0) or starts one (side 1). The
// earlier part in tour order keeps slot i and the new slot j is linked in after it; *other_end_p
// gets the node across the cut. When node already lies on that boundary nothing changes and *ok_p
// stays 0.
int mat__tsp_chain_split(mat_tsp_chain_struc *chain, int node, int side, int *ok_p, int *other_end_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(ok_p), TSP_ST);
    GEN_ASSERT(L_PTR(other_end_p), TSP_ST);
    *ok_p = 0;
    int i = -1;
    GEN_RAISE(mat__tsp_chain_find(node, chain, -1, &i));
    GEN_ASSERT(i >= 0, TSP_ST);
    if (side == 0 && node == last_node(chain->inters[i]))
        return E_OK;
    if (side == 1 && node == first_node(chain->inters[i]))
        return E_OK;
    int j = -1;
    GEN_RAISE(mat__tsp_chain_new_interval(chain, &j));
    mat_tsp_interval_struc *in = chain->inters;
    in[j] = in[i];
    int hi = in[i].hi, lo = in[i].lo;
    // Forward example: 0..9 split at 4 with side 0 leaves i = 0..4 and j = 5..9, other end 5; with
    // side 1 it leaves 0..3 and 4..9, other end 3.
    if (!in[i].reversed) {
        int cut = side == 0 ? node : node - 1;
        in[i].hi = cut;
        in[j].lo = cut + 1;
        in[j].hi = hi;
        *other_end_p = side == 0 ? node + 1 : node - 1;
    } else {
        int cut = side == 0 ? node : node + 1;
        in[i].lo = cut;
        in[i].hi = hi;
        in[j].lo = lo;
        in[j].hi = cut - 1;
        *other_end_p = side == 0 ? node - 1 : node + 1;
    }
    // When i was the only interval its links point to itself; then j's next and i's prev become
    // each other so the cycle has two members.
    int old_next = in[i].next;
    bool self = in[i].prev == i;
    in[i].next = j;
    in[j].prev = i;
    in[j].next = old_next == i ? i : old_next;
    if (old_next != i)
        in[old_next].prev = j;
    if (self)
        in[i].prev = j;
    in[i].len = in[i].hi - in[i].lo + 1;
    in[j].len = in[j].hi - in[j].lo + 1;
    *ok_p = 1;
    return E_OK;
}

// Walks the next links from the interval of node1 for at most one round and reports whether some
// interval on the way holds node2; node1 must be in the chain.
int mat__tsp_chain_reachable(const mat_tsp_chain_struc *chain, int node1, int node2, int *yes_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(yes_p), TSP_ST);
    int start = -1;
    for (int i = 0; i < chain->n_int && start < 0; i++)
        if (chain->inters[i].lo <= node1 && node1 <= chain->inters[i].hi)
            start = i;
    bool ok = start >= 0;
    GEN_ASSERT(ok, TSP_ST);
    *yes_p = 0;
    int i = start;
    for (int c = 0; c <= chain->n_int; c++) {
        if (chain->inters[i].lo <= node2 && node2 <= chain->inters[i].hi) {
            *yes_p = 1;
            return E_OK;
        }
        i = chain->inters[i].next;
        if (i == start)
            break;
    }
    return E_OK;
}

// Reconnects the tour after the edges edge_start/edge_end and tour_end/tour_start are cut,
// reversing the intervals between. All four nodes must be interval ends as asserted, so callers
// split first. Mode 1 flips the run from tour_start's interval forward to edge_start's interval
// and relinks it between tour_end's interval and the one that followed edge_start; other modes
// flip the run walking prev from edge_start's interval back to tour_start's.
int mat__tsp_chain_flip(mat_tsp_chain_struc *chain, int edge_start, int edge_end, int tour_start, int tour_end,
                        int mode)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    int id_edge_start = -1, id_tour_start = -1, id_tour_end = -1, id_edge_end = -1;
    GEN_RAISE(mat__tsp_chain_find(edge_start, chain, -1, &id_edge_start));
    GEN_RAISE(mat__tsp_chain_find(tour_start, chain, -1, &id_tour_start));
    GEN_RAISE(mat__tsp_chain_find(tour_end, chain, id_tour_start, &id_tour_end));
    GEN_RAISE(mat__tsp_chain_find(edge_end, chain, id_edge_start, &id_edge_end));
    mat_tsp_interval_struc *in = chain->inters;
#define IS_START_OF_INTERVAL(n, i) ((n) == first_node(i))
#define IS_END_OF_INTERVAL(n, i) ((n) == last_node(i))
    GEN_ASSERT(id_edge_start >= 0 && id_edge_end >= 0, TSP_ST);
    GEN_ASSERT(IS_START_OF_INTERVAL(edge_start, in[id_edge_start]) || IS_END_OF_INTERVAL(edge_start, in[id_edge_start]), TSP_ST);
    GEN_ASSERT(id_tour_start >= 0 && IS_START_OF_INTERVAL(tour_start, chain->inters[id_tour_start]), TSP_ST);
    GEN_ASSERT(id_tour_end >= 0 && IS_END_OF_INTERVAL(tour_end, chain->inters[id_tour_end]), TSP_ST);
    GEN_ASSERT(IS_START_OF_INTERVAL(edge_start, chain->inters[id_edge_start]) || IS_START_OF_INTERVAL(edge_end, chain->inters[id_edge_end]) || IS_END_OF_INTERVAL (tour_start, chain->inters[id_tour_start]) || IS_END_OF_INTERVAL (tour_end, chain->inters[id_tour_end]), TSP_ST);
    // Example: positions 0..9 split after 2 and after 6 give 0..2, 3..6, 7..9; mode 1 with
    // edge_start 6, edge_end 7, tour_start 3, tour_end 2 reverses 3..6, so the tour reads 0 1 2 6
    // 5 4 3 7 8 9 and edges (2,3), (6,7) become (2,6), (3,7).
    std::vector<int> run;
    if (mode == 1) {
        int reach = 1;
        // Only a chain that is not closed checks reachability; when edge_start cannot be reached
        // from tour_start the run starts at edge_end's interval and is linked after it.
        if (!chain->closed)
            GEN_RAISE(mat__tsp_chain_reachable(chain, tour_start, edge_start, &reach));
        int from = reach ? id_tour_start : id_edge_end;
        for (int i = from, c = 0;; i = in[i].next, c++) {
            GEN_ASSERT(c <= chain->n_int, TSP_ST);
            run.push_back(i);
            if (i == id_edge_start)
                break;
        }
        // F is read before the flips, because flipping moves edge_start's next link into prev.
        int F = in[id_edge_start].next;
        for (int i : run)
            flip_one(in[i]);
        if (reach) {
            in[F].prev = id_tour_start;
            in[id_tour_start].next = F;
        } else {
            in[id_edge_end].next = id_tour_start;
            in[id_tour_start].prev = id_edge_end;
        }
        in[id_edge_start].prev = id_tour_end;
        in[id_tour_end].next = id_edge_start;
    } else {
        for (int i = id_edge_start, c = 0;; i = in[i].prev, c++) {
            GEN_ASSERT(c <= chain->n_int, TSP_ST);
            run.push_back(i);
            if (i == id_tour_start)
                break;
        }
        for (int i : run)
            flip_one(in[i]);
        in[id_edge_start].prev = id_tour_start;
        in[id_tour_start].next = id_edge_start;
        in[id_edge_end].prev = id_tour_end;
        in[id_tour_end].next = id_edge_end;
    }
    return E_OK;
}

// Picks the interval with the most positions, counting a forward interval that starts at position
// 0 together with a forward prev ending at last_pos (and the reversed mirror with next), since
// such a pair is one stretch wrapping round the route's end. Ties keep the lowest slot; an empty
// chain yields -1.
int mat__tsp_chain_longest(const mat_tsp_chain_struc *chain, int *id_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(id_p), TSP_ST);
    GEN_ASSERT(chain->closed, TSP_ST);
    int best = -1, best_len = -1;
    const mat_tsp_interval_struc *in = chain->inters;
    for (int i = 0; i < chain->n_int; i++) {
        int len = in[i].len;
        if (in[i].lo == 0 && !in[i].reversed) {
            const mat_tsp_interval_struc &p = in[in[i].prev];
            if (in[i].prev != i && !p.reversed && p.hi == chain->last_pos)
                len += p.len;
        } else if (in[i].lo == 0 && in[i].reversed) {
            const mat_tsp_interval_struc &nx = in[in[i].next];
            if (in[i].next != i && nx.reversed && nx.hi == chain->last_pos)
                len += nx.len;
        }
        if (len > best_len) {
            best_len = len;
            best = i;
        }
    }
    *id_p = best;
    return E_OK;
}

// Reverses the whole cycle by flipping each interval once; next is read before the flip because
// the flip swaps the links.
int mat__tsp_chain_turn(mat_tsp_chain_struc *chain, int interval)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(chain->closed, TSP_ST);
    GEN_ASSERT(interval >= 0 && interval < chain->n_int, TSP_ST);
    int i = interval;
    for (int c = 0; c < chain->n_int; c++) {
        int nx = chain->inters[i].next;
        flip_one(chain->inters[i]);
        i = nx;
        if (i == interval)
            break;
    }
    return E_OK;
}

// Rewrites rout_p, the route whose positions the chain's nodes are, into tour order in place and
// sets each moved point's index. The longest interval keeps its positions (the chain is turned
// first if it is reversed) and the rest are laid out backward from just before it. help_rout must
// match rout_p in size; it receives a copy of the stretches about to be read, because a write may
// land on a position still to be read.
int mat__tsp_chain_apply(mat_tsp_chain_struc *chain, mat_tsp_point_struc *points, int num,
                         mat_tsp_rout_struc *help_rout, mat_tsp_rout_struc *rout_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(points), TSP_ST);
    GEN_ASSERT(L_PTR(help_rout), TSP_ST);
    GEN_ASSERT(L_PTR(rout_p), TSP_ST);
    GEN_ASSERT(rout_p->num == help_rout->num, TSP_ST);
    GEN_ASSERT(help_rout->num <= num, TSP_ST);
    int id0 = -1;
    GEN_RAISE(mat__tsp_chain_longest(chain, &id0));
    GEN_ASSERT(id0 >= 0, TSP_ST);
    if (chain->inters[id0].reversed)
        GEN_RAISE(mat__tsp_chain_turn(chain, id0));
    mat_tsp_interval_struc *in = chain->inters;
    int n = rout_p->num;
    for (int id = in[id0].prev, c = 0; id != id0; id = in[id].prev, c++) {
        GEN_ASSERT(id >= 0 && id < chain->n_int && c < chain->n_int, TSP_ST);
        std::memcpy(help_rout->rout + in[id].lo, rout_p->rout + in[id].lo, sizeof(int32_t) * in[id].len);
    }
    // Writing starts just before the longest interval's lo; at lo 0 it wraps to the route's last
    // position.
    int c_v = in[id0].lo - 1;
    if (c_v < 0)
        c_v = n - 1;
    for (int id = in[id0].prev; id != id0; id = in[id].prev) {
        GEN_ASSERT(id >= 0 && id < chain->n_int, TSP_ST);
        const mat_tsp_interval_struc &I = in[id];
        // A forward interval already ending where the backward write stands is in place and is
        // skipped, so an unchanged stretch costs no writes and its points keep their indices.
        if (!I.reversed && I.hi == c_v) {
            c_v = I.lo - 1;
            if (c_v < 0)
                c_v = n - 1;
            continue;
        }
        // Walking prev reads each interval from its tour end: a forward one from hi down, a
        // reversed one from lo up.
        for (int k = 0; k < I.len; k++) {
            int node = I.reversed ? I.lo + k : I.hi - k;
            GEN_ASSERT(c_v < rout_p->num && c_v >= 0, TSP_ST);
            int v = help_rout->rout[node];
            rout_p->rout[c_v] = v;
            GEN_ASSERT(v >= 0 && v < num, TSP_ST);
            points[v].index = c_v;
            c_v = c_v - 1 < 0 ? n - 1 : c_v - 1;
        }
    }
    return E_OK;
}

// Writes the tour into rout_p from index 0, starting with the first node of the interval holding
// pos (not pos itself) and going once round the cycle; each node is a position looked up in
// orig_rout. rout_p must hold the chain's total length.
int mat__tsp_chain_write(const mat_tsp_chain_struc *chain, int pos, const mat_tsp_rout_struc *orig_rout,
                         mat_tsp_rout_struc *rout_p)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    GEN_ASSERT(L_PTR(orig_rout), TSP_ST);
    GEN_ASSERT(L_PTR(rout_p), TSP_ST);
    int start = -1;
    GEN_RAISE(mat__tsp_chain_find(pos, chain, -1, &start));
    GEN_ASSERT(start >= 0, TSP_ST);
    int c_v = 0, id = start;
    for (int c = 0; c < chain->n_int; c++) {
        const mat_tsp_interval_struc &I = chain->inters[id];
        for (int k = 0; k < I.len; k++) {
            int node = I.reversed ? I.hi - k : I.lo + k;
            GEN_ASSERT(c_v < rout_p->num, TSP_ST);
            rout_p->rout[c_v++] = orig_rout->rout[node];
        }
        id = I.next;
        if (id == start)
            break;
    }
    return E_OK;
}

// Copies chain_in's fields and intervals while chain_out keeps its own buffer, grown when smaller
// than chain_in's n_int: a buffer of 100 meeting 150 intervals grows by max(50, 200) to 300. A
// chain_out without a buffer gets a fresh one.
int mat__tsp_chain_copy(const mat_tsp_chain_struc *chain_in, mat_tsp_chain_struc *chain_out)
{
    GEN_ASSERT(L_PTR(chain_in), TSP_ST);
    GEN_ASSERT(L_PTR(chain_out), TSP_ST);
    if (chain_out->n_alloc < chain_in->n_int || !L_PTR(chain_out->inters)) {
        int have = chain_out->n_alloc > 0 && L_PTR(chain_out->inters) ? chain_out->n_alloc : 0;
        int grow = std::max(chain_in->n_int - have, std::min(2 * have, 1000000));
        void *_new_buf = GEN_REALLOC(have ? chain_out->inters : nullptr, sizeof(mat_tsp_interval_struc) * (have + grow));
        GEN_ASSERT(L_PTR(_new_buf), TSP_ST);
        chain_out->inters = (mat_tsp_interval_struc *)_new_buf;
        chain_out->n_alloc = have + grow;
    }
    mat_tsp_interval_struc *keep = chain_out->inters;
    int alloc = chain_out->n_alloc;
    *chain_out = *chain_in;
    chain_out->inters = keep;
    chain_out->n_alloc = alloc;
    std::memcpy(keep, chain_in->inters, sizeof(mat_tsp_interval_struc) * chain_in->n_int);
    return E_OK;
}

// Releases the buffer and sets counts and positions to -1, which makes the next chain_init
// allocate again.
int mat__tsp_chain_free(mat_tsp_chain_struc *chain)
{
    GEN_ASSERT(L_PTR(chain), TSP_ST);
    if (L_PTR(chain->inters))
        GEN_FREE(chain->inters);
    chain->inters = nullptr;
    chain->n_int = chain->n_alloc = -1;
    chain->first_int = chain->first_int2 = -1;
    chain->first_pos = chain->last_pos = -1;
    return E_OK;
}

/* mat_standin.cpp
 *     Stand-ins for geometry services whose own modules are not built yet: the
 *     least each caller needs, under the real name and signature. Each goes when
 *     its module lands. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <vector>

/* ---- mat_dcont: nesting levels of a graph's runs ---- */

/* A run's level is the number of runs that hold its start point inside (by the
 * crossings of a ray), its parent the deepest of them. */
int mat__dcont_dlevel_init(mat_dcont_dlevel_struc *dlevel)
{
    // Sets the fields to their empty state, with a null nodes pointer, so that free and compute
    // can tell there is nothing to release.
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    *dlevel = {NULL, -1, 0, 0, 0};
    return E_OK;
}

// Re-initialising after the release leaves the nodes pointer null, so a second free or a later
// compute does not release the same block again.
int mat__dcont_dlevel_free(mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dlevel), DCONT_STATUS_ARG);
    if (dlevel->nodes != NULL)
        GEN_FREE(dlevel->nodes);
    return mat__dcont_dlevel_init(dlevel);
}

// Gathers every run with its edges as dshapes and its bounding box, then counts, for each run, the
// other runs that hold its start point. That count is the run's level and the deepest holder is
// its parent. The nodes are then ordered level by level, parent indices are remapped to the new
// order, child links are set and the result is copied into dlevel.
int mat__dcont_dlevel_compute(mat_dcont_struc *dcont, mat_dcont_dlevel_struc *dlevel)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(dlevel), DCONT_STATUS_ARG);
    std::vector<mat_dcont_dlevel_node_struc> nodes;
    std::vector<std::vector<mat_dshape_struc>> shapes;
    // A cursor of -1 starts the walk, and mat__dcont_poly_next sets it back to -1 once no run is
    // left.
    int cursor = -1;
    for (;;) {
        int first, n;
        GEN_RAISE(mat__dcont_poly_next(dcont, &cursor, &first, &n));
        if (cursor == -1)
            break;
        // Level starts at 0 and parent and child at -1; the original index is kept. The box starts
        // inverted so that the first edge's limits replace it.
        mat_dcont_dlevel_node_struc node = {cursor, first, n, 0, -1, -1, (int)nodes.size(),
                                            {1e300, 1e300, -1e300, -1e300}};
        std::vector<mat_dshape_struc> run;
        // The walk stops after n edges or at a negative next link, whichever comes first.
        for (int e = first, k = 0; e >= 0 && k < n; e = dcont->local_edges[e].next, k++) {
            const mat_dcont_edge_struc *le = &dcont->local_edges[e];
            mat_dshape_struc d;
            GEN_RAISE(mat__dcont_edge_to_dshape(le, &d));
            run.push_back(d);
            node.box[0] = std::min(node.box[0], le->limits.x_min);
            node.box[1] = std::min(node.box[1], le->limits.y_min);
            node.box[2] = std::max(node.box[2], le->limits.x_max);
            node.box[3] = std::max(node.box[3], le->limits.y_max);
        }
        nodes.push_back(node);
        shapes.push_back(run);
    }
    int np = (int)nodes.size();
    std::vector<std::vector<int>> holders(np);
    for (int r = 0; r < np; r++) {
        mat_dpoint_struc p = shapes[r][0].s.seg.ps;
        for (int q = 0; q < np; q++) {
            if (q == r)
                continue;
            int count = 0;
            char on = 0;
            GEN_RAISE(mat__query_dpoint_in_dshapes(&p, shapes[q].data(), (int)shapes[q].size(), &count, &on));
            // An odd number of ray crossings means inside. A point lying on q's boundary does not
            // make q a holder.
            if (!on && count % 2 == 1)
                holders[r].push_back(q);
        }
        nodes[r].level = (int)holders[r].size();
    }
    // The holder with the highest level wins, and on a tie the first one found stays. For example,
    // with runs nested A in B in C, A's holders are B (level 1) and C (level 0), so B becomes A's
    // parent.
    for (int r = 0; r < np; r++)
        for (int q : holders[r])
            if (nodes[r].parent < 0 || nodes[q].level > nodes[nodes[r].parent].level)
                nodes[r].parent = q;
    /* level by level, so that every parent has its final place before its children sort */
    int max_level = 0;
    for (const auto &nd : nodes)
        max_level = std::max(max_level, nd.level);
    std::vector<int> pos(np, -1), seq;
    for (int lv = 0; lv <= max_level && np > 0; lv++) {
        std::vector<int> at;
        for (int i = 0; i < np; i++)
            if (nodes[i].level == lv)
                at.push_back(i);
        // Roots map to -1 and sort first. The stable sort keeps the original order among runs that
        // share a parent.
        std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
            int pa = nodes[a].parent < 0 ? -1 : pos[nodes[a].parent];
            int pb = nodes[b].parent < 0 ? -1 : pos[nodes[b].parent];
            return pa < pb;
        });
        for (int i : at) {
            pos[i] = (int)seq.size();
            seq.push_back(i);
        }
    }
    // Parent indices still refer to the original order, so pos translates each one into its sorted
    // place.
    std::vector<mat_dcont_dlevel_node_struc> sorted(seq.size());
    for (size_t i = 0; i < seq.size(); i++) {
        sorted[i] = nodes[seq[i]];
        if (sorted[i].parent >= 0)
            sorted[i].parent = pos[sorted[i].parent];
    }
    np = (int)seq.size();
    // Going backwards means the last write wins, so each parent's child is its lowest-placed
    // child.
    for (int i = np - 1; i >= 0; i--)
        if (sorted[i].parent >= 0)
            sorted[sorted[i].parent].child = i;
    // The old contents are released first, so with no runs dlevel is left empty and E_OK is
    // returned.
    GEN_RAISE(mat__dcont_dlevel_free(dlevel));
    if (np == 0)
        return E_OK;
    dlevel->nodes = (mat_dcont_dlevel_node_struc *)GEN_MALLOC((size_t)np * sizeof(mat_dcont_dlevel_node_struc));
    GEN_ASSERT(L_PTR(dlevel->nodes), DCONT_STATUS_ALLOC);
    for (int i = 0; i < np; i++)
        dlevel->nodes[i] = sorted[i];
    dlevel->poly_num = dlevel->n_alloc = np;
    dlevel->max_level = max_level;
    return E_OK;
}

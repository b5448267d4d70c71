/* mat_dcont_graph_edges.cpp
 *     Local edges of the double-precision contour graph: made from contour records
 *     and dshapes (flat curves become their chords), kept in one growable array,
 *     chained into the live list and registered in the grid index by their boxes. */
#include "mat.h"

#include <cmath>
#include <cstring>

#ifndef FALSE
// Used in assertions that are meant to fail always.
#define FALSE 0
#endif

// π/4. Curves sweeping this much or more are never replaced by chords.
static const double LE_QUARTER_PI = 0.785398163397448279;

/* ---- Construction ---- */

static void edge_clear(mat_dcont_edge_struc *e)
{
    // Zeroes everything, sets all DLE_BV_MASK flag bits, and uses -1 for the list links, spare and
    // both critical-point indices to mean none.
    std::memset(e, 0, sizeof(*e));
    e->flags = DLE_BV_MASK;
    e->next = e->prev = e->spare = e->ps = e->pe = -1;
}

// For a segment, both dx and dy beyond DP_TOL mark it sloped, with d[0] the slope and d[1] the
// intercept of y = d[0]x + d[1]. Only dx beyond it marks it horizontal; vertical or degenerate
// segments get no flag. Example: (0,1)-(2,5) gives slope 2 and intercept 1.
static int edge_finish(mat_dcont_edge_struc *e)
{
    if (e->type == MAT_CONT_TYPE_SEG) {
        const mat_dseg_struc &s = e->s.seg;
        double dx = s.pe.x - s.ps.x, dy = s.pe.y - s.ps.y;
        if (std::fabs(dx) > DP_TOL && std::fabs(dy) > DP_TOL) {
            e->flags |= DLE_SLOPED;
            e->d[0] = dy / dx;
            e->d[1] = s.ps.y - e->d[0] * s.ps.x;
        } else if (std::fabs(dx) > DP_TOL) {
            e->flags |= DLE_HORIZONTAL;
        }
        GEN_RAISE(mat__trans_dseg_limits(&e->s.seg, &e->limits));
    } else {
        // Curve limits use d[0], the radius that edge_from_dcurve stored, so that must run first.
        GEN_RAISE(mat__trans_dcurve_limits(&e->s.curve, e->d[0], &e->limits));
    }
    return E_OK;
}

/* Fills e from a curve; chord_arc adds the arc-length bound of double input. */
static int edge_from_dcurve(const mat_dcurve_struc *c, int reverse, bool chord_arc, mat_dcont_edge_struc *e)
{
    // Working copy for the trans calls.
    mat_dcurve_struc dc = *c;
    double r = 0, w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_dcurve_start_radius(&dc, &r));
    // sweep is the signed angle of the curve; the w from this call is replaced below by the
    // diameter.
    GEN_RAISE(mat__trans_dcurve_angles(0, &dc, &w, &ang, &sweep));
    w = 2 * r;
    // w*(1-cos(as/2))*0.5 is r(1-cos(as/2)), the gap between the arc's midpoint and its chord.
    // Example: radius 10 and sweep 0.4 give a gap of about 0.199.
    double as = std::fabs(sweep);
    bool chord;
    // Double input also needs w*as*0.5, the arc length r*as, to be within 1 + DP_TOL. So radius 10
    // with sweep 0.4 (length 4) stays a curve despite its small gap.
    if (chord_arc)
        chord = as < LE_QUARTER_PI && w * (1 - std::cos(as / 2)) * 0.5 - 1 <= DP_TOL && w * as * 0.5 - 1 <= DP_TOL;
    else
        chord = as < LE_QUARTER_PI && w * (1 - std::cos(as / 2)) * 0.5 <= 1;
    // A chord keeps only the two endpoints, swapped when reversed; edge_finish then fills in the
    // segment data.
    if (chord) {
        e->type = MAT_CONT_TYPE_SEG;
        e->s.seg.ps = reverse ? c->pe : c->ps;
        e->s.seg.pe = reverse ? c->ps : c->pe;
        return E_OK;
    }
    e->type = MAT_CONT_TYPE_CURVE;
    e->s.curve = *c;
    // Only the clockwise bit is kept. Reversing swaps the ends and flips that bit, so the same arc
    // is traced the other way.
    e->s.curve.flags &= MAT_CURVE_CW;
    if (reverse) {
        e->s.curve.ps = c->pe;
        e->s.curve.pe = c->ps;
        e->s.curve.flags ^= MAT_CURVE_CW;
    }
    // Stored as radius, angle from the trans call, and signed sweep; mat__dcont_edge_length reads
    // d[0] and d[2].
    e->d[0] = r;
    e->d[1] = ang;
    e->d[2] = sweep;
    return E_OK;
}

// Writes a segment, swapping the ends when reverse is set.
static void dseg_set(mat_dcont_edge_struc *e, mat_dpoint_struc ps, mat_dpoint_struc pe, int reverse)
{
    e->type = MAT_CONT_TYPE_SEG;
    e->s.seg.ps = reverse ? pe : ps;
    e->s.seg.pe = reverse ? ps : pe;
}

/* mat__dcont_edge_from_rec
 *     A local edge from a segment or curve record of a contour, reversed on request.
 * Fills *local_edge_p; returns 0 or 709000. */
int mat__dcont_edge_from_rec(const mat_cont_struc *rec, int reverse, mat_dcont_edge_struc *local_edge_p)
{
    GEN_ASSERT(L_PTR(rec), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(local_edge_p), DCONT_STATUS_ARG);
    // Cleared first, so links and flags start from the none defaults before the geometry is set.
    edge_clear(local_edge_p);
    if (C_TYPE(rec) == MAT_CONT_TYPE_SEG) {
        // Integer record coordinates are widened to doubles.
        dseg_set(local_edge_p, {(double)rec->e.seg.ps.x, (double)rec->e.seg.ps.y},
                 {(double)rec->e.seg.pe.x, (double)rec->e.seg.pe.y}, reverse);
    } else if (C_TYPE(rec) == MAT_CONT_TYPE_CURVE) {
        // Record curves use the plain gap test only (chord_arc false).
        mat_dcurve_struc dc = mat_dcurve_of(rec->e.curve);
        GEN_RAISE(edge_from_dcurve(&dc, reverse, false, local_edge_p));
    } else {
        // Any other record type raises DCONT_STATUS_ARG.
        GEN_ASSERT(FALSE, DCONT_STATUS_ARG);
    }
    GEN_RAISE(edge_finish(local_edge_p));
    return E_OK;
}

/* mat__dcont_edge_from_dshape
 *     A local edge from a segment or curve dshape, reversed on request.
 * Fills *local_edge_p; returns 0 or 709000. */
int mat__dcont_edge_from_dshape(const mat_dshape_struc *dshape_in, int reverse, mat_dcont_edge_struc *local_edge_p)
{
    GEN_ASSERT(L_PTR(dshape_in), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(local_edge_p), DCONT_STATUS_ARG);
    edge_clear(local_edge_p);
    if (dshape_in->type == MAT_SHAPE_SEG)
        dseg_set(local_edge_p, dshape_in->s.seg.ps, dshape_in->s.seg.pe, reverse);
    else if (dshape_in->type == MAT_SHAPE_CURVE)
        GEN_RAISE(edge_from_dcurve(&dshape_in->s.curve, reverse, true, local_edge_p));
    else
        GEN_ASSERT(FALSE, DCONT_STATUS_ARG);
    GEN_RAISE(edge_finish(local_edge_p));
    return E_OK;
}

/* mat__dcont_edge_to_dshape
 *     The edge's geometry as a dshape. Returns 0 or 709000 for another type. */
int mat__dcont_edge_to_dshape(const mat_dcont_edge_struc *edge, mat_dshape_struc *dshape)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(dshape), DCONT_STATUS_ARG);
    // The dshape is zeroed first; any edge type other than segment or curve raises
    // DCONT_STATUS_ARG.
    std::memset(dshape, 0, sizeof(*dshape));
    if (edge->type == MAT_CONT_TYPE_SEG) {
        dshape->type = MAT_SHAPE_SEG;
        dshape->s.seg = edge->s.seg;
    } else if (edge->type == MAT_CONT_TYPE_CURVE) {
        dshape->type = MAT_SHAPE_CURVE;
        dshape->s.curve = edge->s.curve;
    } else {
        GEN_ASSERT(edge->type != edge->type, DCONT_STATUS_ARG);
    }
    return E_OK;
}

/* ---- Array ---- */

int mat__dcont_edges_alloc(mat_dcont_struc *dcont, int n)
{
    GEN_ASSERT(L_PTR(dcont) && n >= 0, DCONT_STATUS_ARG);
    // With n 0 the array stays NULL with capacity 0; otherwise GEN_CALLOC gives zeroed entries.
    dcont->local_edges = NULL;
    dcont->alloc_local_edges = 0;
    if (n == 0)
        return E_OK;
    dcont->local_edges = (mat_dcont_edge_struc *)GEN_CALLOC(n, sizeof(mat_dcont_edge_struc));
    GEN_ASSERT(L_PTR(dcont->local_edges), DCONT_STATUS_ALLOC);
    dcont->alloc_local_edges = n;
    return E_OK;
}

// Forgets the array without freeing it and resets both counts.
void mat__dcont_edges_detach(mat_dcont_struc *dcont)
{
    dcont->local_edges = NULL;
    dcont->local_edges_num = 0;
    dcont->alloc_local_edges = 0;
}

// Frees the array when there is one, then resets it through the detach.
void mat__dcont_edges_free(mat_dcont_struc *dcont)
{
    if (dcont->local_edges != NULL)
        GEN_FREE(dcont->local_edges);
    mat__dcont_edges_detach(dcont);
}

// Grows only when full, adding twice the current capacity clamped between 1000 and 1,000,000.
// Example: 0 becomes 1000, 1000 becomes 3000, 800000 becomes 1,800,000.
static int edges_grow(mat_dcont_struc *dcont)
{
    if (dcont->local_edges_num < dcont->alloc_local_edges)
        return E_OK;
    int add = 2 * dcont->alloc_local_edges;
    add = add < 1000 ? 1000 : add > 1000000 ? 1000000 : add;
    int n = dcont->alloc_local_edges + add;
    // The realloc can move the array, so pointers into local_edges taken before this call must be
    // taken again afterwards.
    void *_new_buf = GEN_REALLOC(dcont->local_edges, (size_t)n * sizeof(mat_dcont_edge_struc));
    GEN_ASSERT(L_PTR(_new_buf), DCONT_STATUS_ALLOC);
    dcont->local_edges = (mat_dcont_edge_struc *)_new_buf;
    // The new tail is zeroed to match the zeroed start from GEN_CALLOC.
    std::memset(dcont->local_edges + dcont->alloc_local_edges, 0, (size_t)add * sizeof(mat_dcont_edge_struc));
    dcont->alloc_local_edges = n;
    return E_OK;
}

/* mat__dcont_edge_append
 *     Copies the edge to the end of the array, linked after the last live edge;
 *     the caller registers it. Fills *num_p with its index. */
int mat__dcont_edge_append(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int *num_p)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge), DCONT_STATUS_ARG);
    GEN_RAISE(edges_grow(dcont));
    int num = dcont->local_edges_num;
    mat_dcont_edge_struc *e = &dcont->local_edges[num];
    *e = *edge;
    e->prev = -1;
    e->next = -1;
    // The edge is linked after last_edge only while live edges exist; otherwise it starts unlinked
    // and mat__dcont_edge_register makes it first.
    if (dcont->nedges_live > 0 && dcont->last_edge >= 0) {
        mat_dcont_edge_struc *last_edge = &dcont->local_edges[dcont->last_edge];
        // The last live edge must end the list.
        GEN_ASSERT(last_edge->next == -1, DCONT_STATUS_ARG);
        last_edge->next = num;
        e->prev = dcont->last_edge;
    }
    // The count goes up here, but the live count, limits and index wait for
    // mat__dcont_edge_register.
    dcont->local_edges_num++;
    if (num_p != NULL)
        *num_p = num;
    return E_OK;
}

/* mat__dcont_edge_insert_after
 *     Copies the edge to the end of the array, linked after edge `after`;
 *     after < 0 inserts nothing (*num_p -1). */
int mat__dcont_edge_insert_after(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int after, int *num_p)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(edge) && L_PTR(num_p), DCONT_STATUS_ARG);
    *num_p = -1;
    if (after < 0)
        return E_OK;
    int edge_num_in = after;
    // after is only checked against the capacity.
    GEN_ASSERT(edge_num_in < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    GEN_RAISE(edges_grow(dcont));
    int num = dcont->local_edges_num++;
    mat_dcont_edge_struc *e = &dcont->local_edges[num];
    *e = *edge;
    // Splices the new edge between after and its successor, updating the successor's prev when
    // there is one; last_edge is set later by the register call.
    int next_num = dcont->local_edges[after].next;
    e->next = next_num;
    e->prev = after;
    dcont->local_edges[after].next = num;
    if (next_num >= 0) {
        GEN_ASSERT(next_num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
        dcont->local_edges[next_num].prev = num;
    }
    *num_p = num;
    return E_OK;
}

/* mat__dcont_edge_register
 *     Completes an append or insert: list ends, grid index, limits, live count. */
int mat__dcont_edge_register(mat_dcont_struc *dcont, int num)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    int edge_num = num;
    GEN_ASSERT(edge_num >= 0 && edge_num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    mat_dcont_edge_struc *e = &dcont->local_edges[num];
    // The first registration sets first_edge. An edge with no successor becomes last_edge, so an
    // insert after the old tail moves it.
    if (dcont->first_edge == -1)
        dcont->first_edge = num;
    if (e->next == -1)
        dcont->last_edge = num;
    if (dcont->index_id >= 0)
        GEN_RAISE(mat__dcont_index_add_edge(dcont, e, num));
    // The graph limits only grow; deleting an edge never shrinks them.
    mat_dlimits_struc &l = dcont->limits;
    l.x_min = std::fmin(l.x_min, e->limits.x_min);
    l.y_min = std::fmin(l.y_min, e->limits.y_min);
    l.x_max = std::fmax(l.x_max, e->limits.x_max);
    l.y_max = std::fmax(l.y_max, e->limits.y_max);
    dcont->nedges_live++;
    return E_OK;
}

/* mat__dcont_edge_delete
 *     Removes an edge from the live count and the index, unlinking it on request;
 *     the record stays in the array marked deleted and its points lose their edge. */
int mat__dcont_edge_delete(mat_dcont_struc *dcont, int num, int unlink)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(num >= 0 && num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    mat_dcont_edge_struc *e = &dcont->local_edges[num];
    // Unlinking patches the neighbours and list ends. Without it the links stay, and only the
    // deleted flag hides the edge from walks that check it.
    if (unlink) {
        int next_edge_num = e->next, prev_edge_num = e->prev;
        if (next_edge_num >= 0) {
            GEN_ASSERT(next_edge_num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
            dcont->local_edges[next_edge_num].prev = prev_edge_num;
        }
        if (prev_edge_num >= 0) {
            GEN_ASSERT(prev_edge_num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
            dcont->local_edges[prev_edge_num].next = next_edge_num;
        }
        if (dcont->first_edge == num)
            dcont->first_edge = next_edge_num;
        if (dcont->last_edge == num)
            dcont->last_edge = prev_edge_num;
    }
    // The live count and the deleted flag change whether or not the edge is unlinked.
    dcont->nedges_live--;
    e->flags |= DLE_DELETED;
    if (dcont->index_id >= 0 && gen__2d_is_legal(dcont->index_id))
        GEN_RAISE(gen__2d_remove(dcont->index_id, num));
    // Critical points in range lose their reference to this edge.
    if (e->ps >= 0 && e->ps < dcont->cp_array_num)
        dcont->cp_array[e->ps].nlocal_edge = -1;
    if (e->pe >= 0 && e->pe < dcont->cp_array_num)
        dcont->cp_array[e->pe].nlocal_edge = -1;
    return E_OK;
}

/* mat__dcont_edge_next
 *     Iterates the live list: cursor -1 starts it. Returns 1 with *edge_p while
 *     there is an edge, 0 at the end (cursor -1, *edge_p NULL). */
int mat__dcont_edge_next(mat_dcont_struc *dcont, int *cursor_p, mat_dcont_edge_struc **edge_p)
{
    // Cursor -1 starts at first_edge; otherwise the walk follows next from the current edge. The
    // deleted flag is not checked, so only unlinked edges drop out.
    int n = *cursor_p < 0 ? dcont->first_edge : dcont->local_edges[*cursor_p].next;
    // The walk ends at -1 or at an index beyond the used part of the array.
    if (n < 0 || n >= dcont->local_edges_num) {
        *cursor_p = -1;
        *edge_p = NULL;
        return 0;
    }
    *cursor_p = n;
    *edge_p = &dcont->local_edges[n];
    return 1;
}

/* mat__dcont_edge_split_at
 *     The edge split at the point into two local edges written to pieces[0..1]. */
int mat__dcont_edge_split_at(mat_dcont_struc *dcont, int num, const mat_dpoint_struc *point,
                             mat_dcont_edge_struc *pieces)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(point) && L_PTR(pieces), DCONT_STATUS_ARG);
    GEN_ASSERT(num >= 0 && num < dcont->alloc_local_edges, DCONT_STATUS_ARG);
    const mat_dcont_edge_struc *e = &dcont->local_edges[num];
    mat_dshape_struc d[2];
    std::memset(d, 0, sizeof(d));
    // Piece 0 runs from the start to the point and piece 1 from the point to the end; curve pieces
    // keep the centre and direction.
    for (int k = 0; k < 2; k++) {
        mat_dpoint_struc a = k == 0 ? e->s.seg.ps : *point;
        mat_dpoint_struc b = k == 0 ? *point : e->s.seg.pe;
        if (e->type == MAT_CONT_TYPE_CURVE) {
            d[k].type = MAT_SHAPE_CURVE;
            d[k].s.curve = e->s.curve;
            d[k].s.curve.ps = a;
            d[k].s.curve.pe = b;
            double w, ang, sweep;
            GEN_RAISE(mat__trans_dcurve_angles(0, &d[k].s.curve, &w, &ang, &sweep));
            // A curve piece whose ends coincide and whose sweep is a full turn, which happens when
            // the point is at an end, becomes a zero-length segment instead of a full circle.
            if (std::fabs(std::fabs(sweep) - 2 * M_PI) < DP_TOL && std::fabs(a.x - b.x) < DP_TOL &&
                std::fabs(a.y - b.y) < DP_TOL) {
                d[k].type = MAT_SHAPE_SEG;
                d[k].s.seg.ps = a;
                d[k].s.seg.pe = b;
            }
        } else {
            d[k].type = MAT_SHAPE_SEG;
            d[k].s.seg.ps = a;
            d[k].s.seg.pe = b;
        }
        // Each piece goes through the dshape path, so a flat curve piece may become its chord.
        GEN_RAISE(mat__dcont_edge_from_dshape(&d[k], 0, &pieces[k]));
    }
    return E_OK;
}

/* mat__dcont_edges_add
 *     Appends n local edges with both their critical points; *first_p the index of
 *     the first appended. */
int mat__dcont_edges_add(mat_dcont_struc *dcont, const mat_dcont_edge_struc *local_edges, int n, int *first_p)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(local_edges), DCONT_STATUS_ARG);
    *first_p = 0;
    if (n == 0)
        return E_OK;
    // The graph is initialised on first use.
    if (!dcont->inited)
        GEN_RAISE(mat__dcont_init(dcont));
    // Append, register, then add critical points, in that order. The edge pointer is taken again
    // from the array because the append may have reallocated it.
    for (int i = 0; i < n; i++) {
        int num;
        GEN_RAISE(mat__dcont_edge_append(dcont, &local_edges[i], &num));
        GEN_RAISE(mat__dcont_edge_register(dcont, num));
        GEN_RAISE(mat__dcont_cp_add_edge(dcont, &dcont->local_edges[num], num, 0));
        if (i == 0)
            *first_p = num;
    }
    return E_OK;
}

// A segment's Euclidean length, or a curve's |sweep × radius| from d[]; -1 for any other type.
int mat__dcont_edge_length(const mat_dcont_edge_struc *edge, double *len_p)
{
    GEN_ASSERT(L_PTR(edge) && L_PTR(len_p), DCONT_STATUS_ARG);
    if (edge->type == MAT_CONT_TYPE_SEG)
        *len_p = std::hypot(edge->s.seg.pe.x - edge->s.seg.ps.x, edge->s.seg.pe.y - edge->s.seg.ps.y);
    else if (edge->type == MAT_CONT_TYPE_CURVE)
        *len_p = std::fabs(edge->d[2] * edge->d[0]);
    else
        *len_p = -1;
    return E_OK;
}

int mat__dcont_rec_limits(const mat_dcont_struc *dcont, double *limits)
{
    GEN_ASSERT(L_PTR(dcont) && L_PTR(limits), DCONT_STATUS_ARG);
    // Same x_min, y_min, x_max, y_max layout as the query boxes.
    limits[0] = dcont->limits.x_min;
    limits[1] = dcont->limits.y_min;
    limits[2] = dcont->limits.x_max;
    limits[3] = dcont->limits.y_max;
    return E_OK;
}

/* ---- Grid index ---- */

static int cell_lo(double v) { return ((int)v - 1) >> 16; }
// Cells are 65536 units wide. Coordinates are truncated to int, widened by one unit, then shifted.
// Example: x 65536 gives low cell 0 and high cell 1, so an edge on a boundary is registered in
// both cells.
static int cell_hi(double v) { return ((int)v + 1) >> 16; }

// Registers the edge under its array index in every cell its limits span; the graph must have an
// index.
int mat__dcont_index_add_edge(mat_dcont_struc *dcont, const mat_dcont_edge_struc *edge, int num)
{
    mat_dcont_struc *cont = dcont;
    GEN_ASSERT(cont->index_id >= 0, DCONT_STATUS_ARG);
    const mat_dlimits_struc &l = edge->limits;
    GEN_RAISE(gen__2d_add(cont->index_id, cell_lo(l.x_min), cell_lo(l.y_min), cell_hi(l.x_max), cell_hi(l.y_max),
                          num));
    return E_OK;
}

// The result list must be empty. A missing or invalid index returns no candidates, and the box
// goes through the same cell rule as registration.
static int index_query(mat_dcont_struc *dcont, const double *box, gen_ind_list_struc *ind_list, bool near)
{
    GEN_ASSERT(L_PTR(dcont), DCONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ind_list), DCONT_STATUS_ARG);
    GEN_ASSERT(ind_list->num == 0, DCONT_STATUS_ARG);
    if (dcont->index_id < 0 || !gen__2d_is_legal(dcont->index_id))
        return E_OK;
    int x1 = cell_lo(box[0]), y1 = cell_lo(box[1]), x2 = cell_hi(box[2]), y2 = cell_hi(box[3]);
    // near selects gen__2d_query_near, otherwise gen__2d_query; both are passed 0 as the sixth
    // argument.
    if (near)
        GEN_RAISE(gen__2d_query_near(dcont->index_id, x1, y1, x2, y2, 0, ind_list));
    else
        GEN_RAISE(gen__2d_query(dcont->index_id, x1, y1, x2, y2, 0, ind_list));
    return E_OK;
}

int mat__dcont_index_near_point(mat_dcont_struc *dcont, const mat_dpoint_struc *point, gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(L_PTR(point), DCONT_STATUS_ARG);
    // A point is queried as a zero-size box.
    double box[4] = {point->x, point->y, point->x, point->y};
    GEN_RAISE(index_query(dcont, box, ind_list, true));
    return E_OK;
}

int mat__dcont_index_near_box(mat_dcont_struc *dcont, const double *box, gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(L_PTR(box), DCONT_STATUS_ARG);
    // Near query over a box; used by the distance searches.
    GEN_RAISE(index_query(dcont, box, ind_list, true));
    return E_OK;
}

int mat__dcont_index_in_box(mat_dcont_struc *dcont, const double *box, gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(L_PTR(box), DCONT_STATUS_ARG);
    // Query limited to the cells overlapping the box; used by mat__dcont_dist_point_max.
    GEN_RAISE(index_query(dcont, box, ind_list, false));
    return E_OK;
}

/* mat_decompose_trace.cpp
 *     The faces of the cut graph traced into polygons: critical points of every
 *     edge sorted and grouped into junctions, then a walk from each unused
 *     start point that keeps to one face by its choice at every junction; small
 *     and degenerate faces dropped, collinear edges merged. */
#include "mat_decompose_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define ADP_EQ(a, b) (std::fabs((a) - (b)) <= DP_TOL)
#define TRACE_NREC 300

// Points both control records at this struct's own count, capacity and array fields, so the
// mat__cop_ helpers can append to and grow the arrays in place; the struct must stay at the same
// address while they are in use.
static void controls(dec_crit_struc *crit)
{
    crit->cp_control = {&crit->cp_array_num, &crit->cp_alloc, &crit->cp_array};
    crit->ce_control = {&crit->ce_array_num, &crit->ce_alloc, &crit->ce_array};
}

/* mat__decompose_critical_points
 *     Two points and one critical edge for every edge of the graph; the points
 *     of cut edges carry DEC_CP_CUT. */
int mat__decompose_critical_points(g_cont *gc, dec_crit_struc *crit)
{
    GEN_ASSERT(L_PTR(gc), DEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(crit), DEC_STATUS_ARG);
    controls(crit);
    // Initial capacity is set only on first use; existing arrays and their counts are reused as
    // they are.
    if (crit->cp_array == NULL) {
        crit->cp_alloc = 1000;
        crit->cp_array = (crit_point *)GEN_MALLOC((size_t)crit->cp_alloc * sizeof(crit_point));
        GEN_ASSERT(L_PTR(crit->cp_array), DEC_STATUS_ALLOC);
        crit->ce_alloc = 500;
        crit->ce_array = (crit_edge *)GEN_MALLOC((size_t)crit->ce_alloc * sizeof(crit_edge));
        GEN_ASSERT(L_PTR(crit->ce_array), DEC_STATUS_ALLOC);
    }
    local_edges_control *le = mat__cop_edges_control();
    // Follows the edge chain from gc->first through each edge's next index until a negative index
    // ends it.
    for (int n = gc->first; n >= 0; n = (*le->local_edges)[n].next) {
        const local_edge *e = &(*le->local_edges)[n];
        // Points appended for this edge occupy indices from before to the new count; only those
        // are flagged, DEC_CP_CUT for BV_INSIDE edges and cleared otherwise.
        int before = crit->cp_array_num;
        GEN_RAISE(mat__cop_edge_points(e, n, &crit->cp_control, &crit->ce_control));
        for (int k = before; k < crit->cp_array_num; k++) {
            if (e->f.bve == BV_INSIDE)
                crit->cp_array[k].flags |= DEC_CP_CUT;
            else
                crit->cp_array[k].flags &= ~DEC_CP_CUT;
        }
    }
    return E_OK;
}

/* mat__decompose_sort_points
 *     Sorts the points, links the critical edges to them and groups junctions;
 *     an odd junction gives 920001. */
int mat__decompose_sort_points(dec_crit_struc *crit)
{
    GEN_ASSERT(L_PTR(crit), DEC_STATUS_ARG);
    if (crit->cp_array_num <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(crit->cp_array), DEC_STATUS_ARG);
    // Sorting moves points, so every edge's point links are rebuilt afterwards from each point's
    // nedge.
    std::qsort(crit->cp_array, (size_t)crit->cp_array_num, sizeof(crit_point), mat__cop_point_cmp);
    for (int k = 0; k < crit->ce_array_num; k++)
        crit->ce_array[k].ps = crit->ce_array[k].pe = -1;
    // For each edge, the first of its points in sorted order becomes ps and any later one becomes
    // pe.
    for (int j = 0; j < crit->cp_array_num; j++) {
        int nedge = crit->cp_array[j].nedge;
        GEN_ASSERT(nedge >= 0 && nedge < crit->ce_array_num, DEC_STATUS_ARG);
        if (crit->ce_array[nedge].ps < 0)
            crit->ce_array[nedge].ps = j;
        else
            crit->ce_array[nedge].pe = j;
    }
    // The sort leaves coincident points adjacent; a group is every following point within DP_TOL
    // of the group's first point.
    for (int i = 0; i < crit->cp_array_num;) {
        int j = i + 1;
        while (j < crit->cp_array_num && ADP_EQ(crit->cp_array[j].x, crit->cp_array[i].x) &&
               ADP_EQ(crit->cp_array[j].y, crit->cp_array[i].y))
            j++;
        int ng = j - i;
        // Each junction must gather an even number of edge ends; three points at one position give
        // ng = 3 and fail here.
        if (ng % 2 != 0) {
            gen__log_echo_off();
            gen__log_report("INTERNAL", "((ng %% 2) == 0) at %s %d\n", __FILE__, __LINE__);
            gen__log_echo_on();
            return DEC_STATUS_ARG;
        }
        // Each point in the group records the group size; tracing later sets it to 0 to mark the
        // point as used.
        for (int k = i; k < j; k++)
            CP_SET_NT(&crit->cp_array[k], ng);
        i = j;
    }
    return E_OK;
}

// Tie-break rank: 2 for a curve whose CP_START and CP_CW flags agree, 1 for a segment, 0 for a
// curve walked against its stored turn.
static int cls(const crit_point *p)
{
    if (!(p->flags & CP_CURVE))
        return 1;
    return ((p->flags & CP_START) != 0) == ((p->flags & CP_CW) != 0) ? 2 : 0;
}

// Resolves a point through its critical edge to the shared local edge that holds its geometry.
static const local_edge *point_edge(const dec_crit_struc *crit, int np)
{
    local_edges_control *le = mat__cop_edges_control();
    return &(*le->local_edges)[crit->ce_array[crit->cp_array[np].nedge].local_edge];
}

/* mat__decompose_next_point
 *     The continuation at the junction of arrival point np. */
int mat__decompose_next_point(dec_crit_struc *crit, int np, int *cont_np_p, unsigned char holes_only)
{
    GEN_ASSERT(np >= 0 && np < crit->cp_array_num && L_PTR(cont_np_p), DEC_STATUS_ARG);
    const crit_point *a = &crit->cp_array[np];
    // True when the arrival curve is walked against its stored turn, using the same flag test as
    // rank 0 in cls.
    bool reversed = (a->flags & CP_CURVE) && (((a->flags & CP_CW) != 0) != ((a->flags & CP_START) != 0));
    double best_value = -2147483647.0;
    int cont_np = -1, best_class = -1;
    int n = crit->cp_array_num;
    // Scores candidate k by turn angle from the arrival direction on a 0 to 12 scale and keeps the
    // highest score; used points and cut points that are not start points are skipped.
    auto consider = [&](int k) -> int {
        const crit_point *c = &crit->cp_array[k];
        if (CP_NT(c) <= 0 || ((c->flags & DEC_CP_CUT) && !(c->flags & CP_START)))
            return E_OK;
        double d = c->dir - a->dir;
        // A difference within 1e-5 of a full turn counts as no turn.
        if (12 - d < 1e-5)
            d -= 12;
        double value = d;
        // Negative differences wrap into range: arrival 9 and candidate 3 give d = -6, value 6;
        // arrival 2 and candidate 5 give 3.
        if (d < -1e-5)
            value = d + 12;
        else if (std::fabs(d) < 1e-5) {
            // On an equal direction, a reversed candidate curve, or a segment met after a reversed
            // arrival, is pushed to about 12 so it wins.
            bool c_rev = (c->flags & CP_CURVE) && (((c->flags & CP_CW) != 0) != ((c->flags & CP_START) != 0));
            bool c_seg = !(c->flags & CP_CURVE), a_seg = !(a->flags & CP_CURVE);
            if (c_rev || (c_seg && reversed))
                value = holes_only ? 12 : d + 12;
            // Two collinear segments, arriving at an end and leaving from a start: the sign of
            // their cross product sets the score to 12 or 0.
            if (!holes_only && a_seg && c_seg && !(a->flags & CP_START) && (c->flags & CP_START)) {
                const local_edge *s1 = point_edge(crit, np), *s2 = point_edge(crit, k);
                double cr = (s1->ps.x - s1->pe.x) * (s2->pe.y - s2->ps.y) - (s1->ps.y - s1->pe.y) * (s2->pe.x - s2->ps.x);
                value = cr > 1e-6 ? 12 : 0;
            }
        }
        int ck = cls(c);
        if (value > best_value + 1e-5) {
            cont_np = k;
            best_value = value;
            best_class = ck;
        } else if (std::fabs(value - best_value) <= 1e-5) {
            if (ck > best_class) {
                cont_np = k;
                best_class = ck;
            } else if (ck == best_class && (c->flags & CP_CURVE) && (crit->cp_array[cont_np].flags & CP_CURVE)) {
                double r1 = point_edge(crit, k)->cons.curve.r, r0 = point_edge(crit, cont_np)->cons.curve.r;
                if ((ADP_EQ(a->dir, 9) && r1 > r0) || (ADP_EQ(a->dir, 3) && r1 < r0))
                    cont_np = k;
            }
        }
        return E_OK;
    };
    // Scans backwards from np over coincident points, wrapping past index 0; stop keeps the last
    // index reached so the forward scan does not revisit points already seen across the wrap.
    int k = np, stop = np;
    for (;;) {
        k = k == 0 ? n - 1 : k - 1;
        if (k == np || !ADP_EQ(crit->cp_array[k].x, a->x) || !ADP_EQ(crit->cp_array[k].y, a->y))
            break;
        GEN_RAISE(consider(k));
        stop = k;
    }
    // When k returned to np, every point lies at this junction and the backward scan has already
    // seen them all.
    if (k != np) {
        k = np;
        for (;;) {
            k = k == n - 1 ? 0 : k + 1;
            if (k == np || (k == stop && stop != np) || !ADP_EQ(crit->cp_array[k].x, a->x) ||
                !ADP_EQ(crit->cp_array[k].y, a->y))
                break;
            GEN_RAISE(consider(k));
        }
    }
    // No unused candidate at the junction means the face cannot be continued.
    if (cont_np < 0) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(cont_np >= 0) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("INTERNAL", "Unconnected point(%d): (%f %f)", np, a->x, a->y);
        gen__log_echo_on();
        return DEC_STATUS_ARG;
    }
    *cont_np_p = cont_np;
    return E_OK;
}

static int32_t rnd(double v) { return (int32_t)std::round(v); }

// Size threshold min_size / (2 * div), with div defaulting to 16; with no setup it is 1270 / 32 =
// 39.
static int small_size(const dec_setup *setup)
{
    int div = setup && setup->min_size_div > 0 ? setup->min_size_div : 16;
    return (setup ? setup->min_size : 1270) / (2 * div);
}

static int trace_walk(dec_crit_struc *crit, int s, mat_poly_struc **poly_p, int *num_edge_p, unsigned char holes_only,
                      int sz)
{
    int cur = s;
    // At most 2n + 2 steps, so a walk that never reaches its start again fails instead of looping.
    int guard = 2 * crit->cp_array_num + 2;
    for (;;) {
        GEN_ASSERT(guard-- > 0, DEC_STATUS_ARG);
        // Both ends of the edge being walked are marked used and get a count of 0, which excludes
        // them from later candidate searches and start points.
        GEN_RAISE(mat__cop_point_use(cur, &crit->cp_control));
        CP_SET_NT(&crit->cp_array[cur], 0);
        int other = -1;
        GEN_RAISE(mat__cop_point_other(cur, &other, &crit->cp_control, &crit->ce_control));
        GEN_RAISE(mat__cop_point_use(other, &crit->cp_control));
        CP_SET_NT(&crit->cp_array[other], 0);
        const crit_point *a = &crit->cp_array[cur], *b = &crit->cp_array[other];
        mat_point_struc ps = {rnd(a->x), rnd(a->y)}, pe = {rnd(b->x), rnd(b->y)};
        mat_cont_struc rec;
        std::memset(&rec, 0, sizeof(rec));
        bool make = false;
        if (!(a->flags & CP_CURVE)) {
            // Segments whose ends round to the same integer point are dropped.
            if (!PT_EQ_INT(ps, pe)) {
                C_SET_TYPE(&rec, MAT_CONT_TYPE_SEG);
                rec.e.seg.ps = ps;
                rec.e.seg.pe = pe;
                make = true;
            }
        } else {
            int nedge = a->nedge;
            GEN_ASSERT(nedge >= 0 && nedge < crit->ce_array_num, DEC_STATUS_ARG);
            const local_edge *e = point_edge(crit, cur);
            // A curve with equal rounded ends is kept only when its sweep exceeds pi, so a full
            // circle survives.
            if (!(PT_EQ_INT(ps, pe) && std::fabs(e->cons.curve.sweep) <= M_PI)) {
                C_SET_TYPE(&rec, MAT_CONT_TYPE_CURVE);
                rec.e.curve.ps = ps;
                rec.e.curve.pe = pe;
                rec.e.curve.pc = {rnd(e->pc.x), rnd(e->pc.y)};
                /* walked from its end the curve turns the other way */
                bool cw = e->cw != 0;
                if (!(a->flags & CP_START))
                    cw = !cw;
                rec.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
                make = true;
            }
        }
        if (make) {
            GEN_RAISE(mat__poly_add_edges_ext(poly_p, &rec, 0, 0, 1));
            (*num_edge_p)++;
        }
        const crit_point *sp = &crit->cp_array[s];
        // The walk ends when the far end reaches the start point's coordinates within tolerance,
        // not necessarily the same index.
        if (ADP_EQ(b->x, sp->x) && ADP_EQ(b->y, sp->y))
            break;
        int next = -1;
        GEN_RAISE(mat__decompose_next_point(crit, other, &next, holes_only));
        cur = next;
    }
    if (*num_edge_p > 0) {
        GEN_RAISE(mat__poly_close_last(*poly_p));
        mat_limits_struc l = C_POLY_LIMITS(*poly_p);
        int w = l.x_max - l.x_min, h = l.y_max - l.y_min;
        // mat__poly_check runs only for faces that pass the size and flatness test in keep_face,
        // so the faces kept later have been checked.
        if ((w > sz || h > sz) && w != 0 && h != 0)
            GEN_RAISE(mat__poly_check(*poly_p, 0));
    }
    return E_OK;
}

/* mat__decompose_trace_poly
 *     One face from start point np. */
int mat__decompose_trace_poly(dec_crit_struc *crit, int np, mat_poly_struc **poly_p, int *num_edge_p,
                              unsigned char holes_only, const dec_setup *setup)
{
    // Outputs are cleared first, so a failing call leaves *poly_p NULL and *num_edge_p 0.
    GEN_ASSERT(np >= 0 && np < crit->cp_array_num && L_PTR(poly_p) && L_PTR(num_edge_p), DEC_STATUS_ARG);
    *poly_p = NULL;
    *num_edge_p = 0;
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(TRACE_NREC, &poly, __FILE__, __LINE__));
    // trace_walk may replace poly while adding edges, which is why its address is passed; on
    // failure the partial polygon is freed here.
    int st = trace_walk(crit, np, &poly, num_edge_p, holes_only, small_size(setup));
    if (st != E_OK) {
        mat__cont_free(poly);
        GEN_RAISE(st);
    }
    *poly_p = poly;
    return E_OK;
}

static bool keep_face(mat_poly_struc *poly, int s, int height_limit)
{
    if (C_POLY_NEDGE(poly) <= 0)
        return false;
    mat_limits_struc l = C_POLY_LIMITS(poly);
    int w = l.x_max - l.x_min, h = l.y_max - l.y_min;
    // Example with s = 39: a 30 by 50 face passes the size test, is kept with height limit 10 and
    // is dropped in holes-only mode, where the limit is 100.
    if ((w <= s && h <= s) || w == 0 || h == 0 || h <= height_limit)
        return false;
    // A face of exactly two segments encloses no area and is dropped.
    if (C_POLY_NEDGE(poly) == 2 && C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM]) == MAT_CONT_TYPE_SEG &&
        C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + 1]) == MAT_CONT_TYPE_SEG)
        return false;
    return true;
}

static int append_island(mat_poly_struc *poly, poly_list *list)
{
    GEN_ASSERT_QUIET(C_POLY_ISLAND(poly), DEC_STATUS_ARG);
    GEN_RAISE(mat__poly_list_add(list, poly));
    return E_OK;
}

/* A kept face: collinear edges merged, appended as one or more islands. */
static int keep_traced(mat_poly_struc *poly, int s, int height_limit, poly_list *list)
{
    GEN_ASSERT(C_LEGAL_POLY(poly) && C_POLY_CHECKED(poly), DEC_STATUS_ARG);
    mat_poly_struc *merged = poly;
    // Merging may replace the pointer; a result that is still one legal polygon is appended
    // unchanged.
    GEN_RAISE(mat__poly_merge_edges(&merged));
    if (C_LEGAL_POLY(merged)) {
        int st = append_island(merged, list);
        if (st != E_OK)
            mat__cont_free(merged);
        GEN_RAISE(st);
        return E_OK;
    }
    // Otherwise the merged container is split: each island entry is copied, filtered again with
    // keep_face and appended, and non-island entries are skipped.
    mat_cont_poly_ref *entries = NULL;
    int num = 0;
    int st = mat__cont_poly_list(merged, &entries, &num);
    for (int k = 0; st == E_OK && k < num; k++) {
        if (!entries[k].is_island)
            continue;
        mat_poly_struc *p = NULL, *clean_poly = NULL;
        st = mat__cont_poly_get(merged, entries[k].rec_ind, &p);
        if (st == E_OK)
            st = mat__cont_dup(p, &clean_poly, __FILE__, __LINE__);
        if (st != E_OK)
            break;
        if (!keep_face(clean_poly, s, height_limit)) {
            mat__cont_free(clean_poly);
            continue;
        }
        if (!GEN_CHECK(C_LEGAL_POLY(clean_poly) && C_POLY_CHECKED(clean_poly)))
            st = DEC_STATUS_ARG;
        if (st == E_OK)
            st = mat__poly_list_add(list, clean_poly);
        if (st != E_OK)
            mat__cont_free(clean_poly);
    }
    if (entries)
        GEN_FREE(entries);
    // Appended copies are separate from the container, which is freed along with the entry table.
    mat__cont_free(merged);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__decompose_trace_polys
 *     Every face traced; the kept ones appended to the list. */
int mat__decompose_trace_polys(g_cont *gc, dec_crit_struc *crit, poly_list *list, unsigned char holes_only,
                               const dec_setup *setup)
{
    (void)gc;
    GEN_ASSERT(L_PTR(list), DEC_STATUS_ARG);
    // Marks where this call's additions begin, so a failure removes only the polygons appended by
    // this call.
    int start = list->num;
    // Holes-only mode drops faces up to 100 units high; otherwise the limit is 10.
    int height_limit = holes_only ? 100 : 10;
    int s = small_size(setup);
    int st = E_OK;
    for (int j = 0; st == E_OK && j < crit->cp_array_num; j++) {
        const crit_point *p = &crit->cp_array[j];
        // Walks start only from start points not yet consumed by an earlier face.
        if (!(p->flags & CP_START) || CP_NT(p) < 2)
            continue;
        mat_poly_struc *poly = NULL;
        int nedges = 0;
        st = mat__decompose_trace_poly(crit, j, &poly, &nedges, holes_only, setup);
        if (st != E_OK)
            break;
        if (!keep_face(poly, s, height_limit)) {
            mat__cont_free(poly);
            continue;
        }
        st = keep_traced(poly, s, height_limit, list);
    }
    if (st != E_OK) {
        mat__poly_list_truncate(start, list);
        GEN_RAISE(st);
    }
    return E_OK;
}

/* mat_dist_cont.cpp
 *     Distances between contours, and between a contour and the outline of any
 *     other shape: edge pairs (filtered by a bound when asked), inclusion with
 *     holes taken into account, contours with a hole grid index, closed arcs as
 *     ring contours, and the touch tests of pairs with a contour. */
#include "mat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

// Computes distances and touch relations between contours (polygon lists with islands and holes),
// shape outlines and discs, reporting closest points, distance, an intersect flag and an inclusion
// sign in a mat_dist_struc. Contour-contour and outline-contour measurement loops over edge pairs,
// optionally only over candidate edges near the other shape's box grown by the bound, and stops at
// the first touching pair. Point-in tests on first vertices or edge midpoints then decide
// inclusion, where a negative distance means one shape lies inside the other and holes of the
// outer contour are checked for overlapping the inner one. Contours with a hole grid index are
// measured against their first island, then only against holes near the other shape, through a
// shared hole loop. Candidate and hole lists, an outline scratch area and an intersection buffer
// live in the distance state from mat__dist_state, so the measuring entries call mat__dist_setup
// before use.
#define CAND_ALLOC 100
#define CAND_STEP 100
#define HOLES_ALLOC 10

// Accessor for the shared distance state; the candidate lists, hole lists, outline scratch,
// intersection buffer and nesting depth used below all come from it.
static mat_dist_state_struc *st()
{
    return mat__dist_state();
}

// Record 0 decides the layout: a stand-alone polygon (its header records followed directly by
// edges) or a contour whose records mix polygon headers and edges.
static bool is_poly(const mat_cont_struc *c)
{
    return C_TYPE(&c[0]) == MAT_CONT_TYPE_POLY;
}

// For a polygon the record count is its edge count plus MAT_CONT_POLY_HDR_NUM header records, so
// loops from MAT_CONT_POLY_HDR_NUM up to the count visit exactly the edges; with H header records
// and 4 edges the count is 4 + H.
static int rec_count(const mat_cont_struc *c, int *n)
{
    if (is_poly(c)) {
        int ne = 0;
        GEN_RAISE(mat__poly_nedge(c, &ne));
        *n = ne + MAT_CONT_POLY_HDR_NUM;
    } else {
        GEN_RAISE(mat__cont_nrec(c, n));
    }
    return E_OK;
}

// Record 1 holds the limits box for both layouts; every box test in this file reads it there.
static const mat_limits_struc &box_of(const mat_cont_struc *c)
{
    return c[1].e.lim.box;
}

// Closed intervals: boxes that share only an edge or a corner count as overlapping, so touching
// shapes, which have distance 0, are not filtered out.
static bool boxes_overlap(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

// Inclusive on all four sides; equal boxes are inside each other.
static bool box_inside(const mat_limits_struc &in, const mat_limits_struc &out)
{
    return in.x_min >= out.x_min && in.y_min >= out.y_min && in.x_max <= out.x_max && in.y_max <= out.y_max;
}

// Moves each side outwards by d, or inwards for negative d. The sums are taken in long long and
// clamped to plus or minus MAXINT, so a large bound cannot wrap; for example x_max = MAXINT - 5
// grown by 10 stays MAXINT.
static mat_limits_struc grown(const mat_limits_struc &b, int d)
{
    auto add = [](int32_t v, long long e) {
        long long r = v + e;
        return (int32_t)(r > MAXINT ? MAXINT : (r < -MAXINT ? -MAXINT : r));
    };
    return {add(b.x_min, -(long long)d), add(b.y_min, -(long long)d), add(b.x_max, d), add(b.y_max, d)};
}

// A list whose magic is not set is initialised on first use; later calls only empty it and keep
// its storage.
static int list_ready(gen_ind_list_struc *l, int alloc)
{
    if (l->magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(l, alloc, CAND_STEP));
    else
        GEN_RAISE(gen__sort_ind_list_reset(l));
    return E_OK;
}

/* Whether an edge record is a candidate against the window. */
static bool edge_candidate(const mat_cont_struc *e, const mat_limits_struc &w)
{
    if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
        const mat_seg_struc s = {e->e.seg.ps, e->e.seg.pe};
        mat_limits_struc b = {std::min(s.ps.x, s.pe.x), std::min(s.ps.y, s.pe.y), std::max(s.ps.x, s.pe.x),
                              std::max(s.ps.y, s.pe.y)};
        return boxes_overlap(b, w);
    }
    if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
        const mat_curve_struc &c = e->e.curve;
        long long es = std::llabs((long long)c.ps.x - c.pc.x) + std::llabs((long long)c.ps.y - c.pc.y);
        long long ee = std::llabs((long long)c.pe.x - c.pc.x) + std::llabs((long long)c.pe.y - c.pc.y);
        long long h = std::min(es, ee) + 2;
        return c.pc.x - h <= w.x_max && w.x_min <= c.pc.x + h && c.pc.y - h <= w.y_max && w.y_min <= c.pc.y + h;
    }
    return false;
}

/* Candidate edges of a contour against the other shape's box. */
static int candidates(const mat_cont_struc *c, int nrec, const mat_limits_struc &other, int mode, int bound,
                      gen_ind_list_struc *list)
{
    // With DIST_MODE_INT_ONLY only real overlap matters, so the other box is used as it is; other
    // modes grow it by the bound so edges within bound of it remain. The scan starts after the
    // header records.
    mat_limits_struc w = mode == DIST_MODE_INT_ONLY ? other : grown(other, bound);
    for (int i = MAT_CONT_POLY_HDR_NUM; i < nrec; i++)
        if (edge_candidate(&c[i], w))
            GEN_RAISE(gen__sort_ind_list_add(list, i));
    return E_OK;
}

static int edge_box(const mat_cont_struc *e, mat_limits_struc *b)
{
    GEN_RAISE(mat__trans_edge_limits(e, b));
    return E_OK;
}

/* Distance between two edge records with the caller's mode; points in order. */
static int edge_pair(const mat_cont_struc *e1, const mat_cont_struc *e2, int mode, mat_dist_struc *md)
{
    md->dist = MAXINT;
    md->intersect = 0;
    md->inclusion = 0;
    const mat_seg_struc sg1 = {e1->e.seg.ps, e1->e.seg.pe}, sg2 = {e2->e.seg.ps, e2->e.seg.pe};
    const mat_seg_struc *s1 = &sg1, *s2 = &sg2;
    bool seg1 = C_TYPE(e1) == MAT_CONT_TYPE_SEG, seg2 = C_TYPE(e2) == MAT_CONT_TYPE_SEG;
    if (seg1 && seg2) {
        GEN_RAISE(mat__dist_seg_seg(s1, s2, mode, md));
    } else if (seg1) {
        GEN_RAISE(mat__dist_seg_curve(s1, &e2->e.curve, mode, md));
    } else if (seg2) {
        GEN_RAISE(mat__dist_seg_curve(s2, &e1->e.curve, mode, md));
        std::swap(md->p1, md->p2);
    } else {
        GEN_RAISE(mat__dist_curve_curve(&e1->e.curve, &e2->e.curve, mode, md));
    }
    return E_OK;
}

// Records a touching result: distance 0, intersect 1 and no inclusion; every caller returns right
// after it.
static void set_touch(mat_dist_struc *md, const mat_point_struc &p1, const mat_point_struc &p2)
{
    md->p1 = p1;
    md->p2 = p2;
    md->dist = 0;
    md->intersect = 1;
    md->inclusion = MAT_DIST_INC_NONE;
}

/* mat__dist_cont_npoly
 *     The number of polygons of a contour (1 for a stand-alone polygon). */
int mat__dist_cont_npoly(const mat_cont_struc *cont)
{
    int n = 0;
    if (mat__cont_npoly(cont, &n) != E_OK)
        return 0;
    return n;
}

/* mat__dist_poly_first_point
 *     The start of the first edge of the next non-empty polygon at or after the
 *     cursor; the cursor moves to that edge. *found_p is 0 when there is none.
 * Returns 0 or 15001. */
int mat__dist_poly_first_point(const mat_cont_struc *cont, int *cursor_p, mat_point_struc *point_p, int *found_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(cursor_p) && L_PTR(point_p) && L_PTR(found_p), MAT_DIST_STATUS_ARG);
    int nrec = 0;
    GEN_RAISE(rec_count(cont, &nrec));
    *found_p = 0;
    int i = *cursor_p;
    if (i < 0 || i >= nrec)
        return E_OK;
    if (is_poly(cont)) {
        if (i > 0 || C_POLY_NEDGE(cont) == 0)
            return E_OK;
        *point_p = cont[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
        *cursor_p = MAT_CONT_POLY_HDR_NUM;
        *found_p = 1;
        return E_OK;
    }
    for (; i < nrec; i++) {
        // Edge records fail the type test, so resuming from inside a polygon's edges moves on to
        // the next polygon header with at least one edge.
        if (C_TYPE(&cont[i]) != MAT_CONT_TYPE_POLY || C_POLY_NEDGE(&cont[i]) == 0)
            continue;
        *point_p = cont[i + MAT_CONT_POLY_HDR_NUM].e.seg.ps;
        *cursor_p = i + MAT_CONT_POLY_HDR_NUM;
        *found_p = 1;
        return E_OK;
    }
    return E_OK;
}

/* Relation of every polygon's first vertex to a region tested by in(point). */
template <class In> static int polys_rel(const mat_cont_struc *cont, int n_poly, int *mixed_p, int *rel_p, In in)
{
    GEN_ASSERT(n_poly > 0, MAT_DIST_STATUS_ARG);
    GEN_ASSERT(L_PTR(rel_p), MAT_DIST_STATUS_ARG);
    *mixed_p = 0;
    *rel_p = 0;
    int cursor = 0, found = 0, first = 1;
    mat_point_struc pt;
    for (;;) {
        GEN_RAISE(mat__dist_poly_first_point(cont, &cursor, &pt, &found));
        if (!found)
            break;
        int r = 0;
        GEN_RAISE(in(pt, &r));
        if (first) {
            *rel_p = r;
            first = 0;
        } else if (r != *rel_p) {
            *mixed_p = 1;
            break;
        }
        // Steps past the edge just found so the next call searches beyond this polygon's header.
        cursor++;
    }
    return E_OK;
}

/* mat__dist_cont_outline_rel
 *     Whether the first vertex of the contour's first polygon lies inside the
 *     outline (*rel_p), and whether another polygon's first vertex differs
 *     (*mixed_p). Returns 0, 15001, or a raised status. */
int mat__dist_cont_outline_rel(const mat_cont_struc *cont, mat_outline_struc *outline, int n_poly, int *mixed_p,
                               int *rel_p)
{
    GEN_ASSERT(L_PTR(outline), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(L_PTR(mixed_p), MAT_DIST_STATUS_ARG);
    // The lambda forwards each first vertex to the point-in-outline query.
    GEN_RAISE(polys_rel(cont, n_poly, mixed_p, rel_p, [&](const mat_point_struc &p, int *r) {
        return mat__query_point_in_outline(outline, &p, r);
    }));
    return E_OK;
}

/* mat__dist_cont_cont_rel
 *     The same against another contour. */
int mat__dist_cont_cont_rel(const mat_cont_struc *cont, const mat_cont_struc *other, int n_poly, int *mixed_p,
                            int *rel_p)
{
    GEN_ASSERT(L_PTR(other), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(L_PTR(mixed_p), MAT_DIST_STATUS_ARG);
    // Same walk, but each first vertex is queried against the other contour.
    GEN_RAISE(polys_rel(cont, n_poly, mixed_p, rel_p, [&](const mat_point_struc &p, int *r) {
        return mat__query_point_in_cont(other, &p, r);
    }));
    return E_OK;
}

/* A point in the middle of a curve edge, on the curve's side of its chord. */
static int curve_middle(const mat_curve_struc &c, mat_point_struc *out)
{
    double mx = ((double)c.ps.x + c.pe.x) / 2, my = ((double)c.ps.y + c.pe.y) / 2;
    mat_point_struc m = {(int32_t)mx, (int32_t)my};
    int r = mat__dist_round_len(std::hypot((double)c.ps.x - c.pc.x, (double)c.ps.y - c.pc.y));
    int dist = mat__dist_round_len(std::hypot((double)m.x - c.pc.x, (double)m.y - c.pc.y));
    GEN_ASSERT(r >= 0, MAT_DIST_STATUS_ARG);
    GEN_ASSERT(dist >= 0, MAT_DIST_STATUS_ARG);
    // A chord midpoint cannot lie outside the circle except by rounding, so 2 units of slack are
    // allowed and the distance is then clamped to r.
    GEN_ASSERT(dist <= r+2, MAT_DIST_STATUS_ARG);
    if (dist > r)
        dist = r;
    double cx = (double)c.pe.x - c.ps.x, cy = (double)c.pe.y - c.ps.y; /* chord */
    double clen = std::hypot(cx, cy);
    bool cw = MAT_CURVE_IS_CW(c);
    /* the arc lies right of the chord ps->pe when counter-clockwise, left when clockwise */
    auto arc_side = [&](const mat_point_struc &p) {
        double cr = cx * ((double)p.y - c.ps.y) - cy * ((double)p.x - c.ps.x);
        return cw ? cr >= 0 : cr <= 0;
    };
    if (dist <= 1) {
        // (cy, -cx) over the chord length is the right normal; it is flipped for clockwise curves
        // to point to the arc's side by the rule above. A zero-length chord divides by 1 instead
        // of 0.
        double nx = cy / (clen > 0 ? clen : 1), ny = -cx / (clen > 0 ? clen : 1); /* right normal */
        if (cw) {
            nx = -nx;
            ny = -ny;
        }
        *out = {c.pc.x + mat__dist_round_coord(nx * r), c.pc.y + mat__dist_round_coord(ny * r)};
        return E_OK;
    }
    if (dist + 1 >= r) {
        *out = m;
        return E_OK;
    }
    double k = (double)r / dist;
    mat_point_struc p = {c.pc.x + mat__dist_round_coord(((double)m.x - c.pc.x) * k),
                         c.pc.y + mat__dist_round_coord(((double)m.y - c.pc.y) * k)};
    // Distance of the pushed point from the chord line. In the example above it is |-10*7 -
    // 10*(7-10)| / 14.14, about 2.83, so p is kept. Points within 1 of the chord, or chords under
    // 10 in both axes, fall back to ps.
    double off = clen > 0 ? std::fabs(cx * ((double)p.y - c.ps.y) - cy * ((double)p.x - c.ps.x)) / clen : 0;
    if (off <= 1 || (std::fabs(cx) < 10 && std::fabs(cy) < 10)) {
        *out = c.ps;
        return E_OK;
    }
    // The bisector point on the wrong side is reflected through the centre, which puts it on the
    // other half of the same bisector.
    if (!arc_side(p))
        p = {2 * c.pc.x - p.x, 2 * c.pc.y - p.y};
    *out = p;
    return E_OK;
}

/* mat__dist_edge_point_in
 *     Whether a point in the middle of the first edge at or after start lies
 *     inside the other contour. Sets *inter_p; returns 0, 15001, or a raised
 *     status. */
int mat__dist_edge_point_in(const mat_cont_struc *cont, int nrec, const mat_cont_struc *other, int start,
                            int *inter_p)
{
    GEN_ASSERT(L_PTR(inter_p), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_DIST_STATUS_ARG);
    *inter_p = 0;
    int i = start;
    while (i < nrec && !C_LEGAL_EDGE(&cont[i]))
        i++;
    if (i >= nrec)
        return E_OK;
    const mat_cont_struc *e = &cont[i];
    mat_point_struc p;
    if (C_TYPE(e) == MAT_CONT_TYPE_SEG)
        p = {(int32_t)(((long long)e->e.seg.ps.x + e->e.seg.pe.x) / 2),
             (int32_t)(((long long)e->e.seg.ps.y + e->e.seg.pe.y) / 2)};
    else
        GEN_RAISE(curve_middle(e->e.curve, &p));
    GEN_RAISE(mat__query_point_in_cont(other, &p, inter_p));
    return E_OK;
}

/* Index of the first edge record of a contour or polygon. */
static int first_edge(const mat_cont_struc *c, int nrec)
{
    for (int i = MAT_CONT_POLY_HDR_NUM; i < nrec; i++)
        if (C_LEGAL_EDGE(&c[i]))
            return i;
    return nrec;
}

/* mat__dist_cont_cont
 *     Distance between two contours or checked polygons; inclusion 1 when
 *     contour 1 lies inside contour 2. With a bound above 0 (or in
 *     DIST_MODE_INT_ONLY) only edges near the other contour's box are measured.
 * Fills *mat_dist; returns 0, 15001, or a raised status. */
int mat__dist_cont_cont(const mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_dist_struc *mat_dist,
                        int dist_mode, int bound)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(cont1) && (C_LEGAL_CONT(cont1) || C_LEGAL_POLY(cont1)) && L_PTR(cont2) &&
                   (C_LEGAL_CONT(cont2) || C_LEGAL_POLY(cont2)),
               MAT_DIST_STATUS_ARG);
    GEN_ASSERT(L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    // DIST_MODE_FULL_BOUNDED is measured as DIST_MODE_FULL, so the bound argument alone decides
    // whether edges are filtered.
    if (dist_mode == DIST_MODE_FULL_BOUNDED)
        dist_mode = DIST_MODE_FULL;
    bool int_only = dist_mode == DIST_MODE_INT_ONLY;
    mat_dist->dist = MAXINT;
    mat_dist->intersect = 0;
    mat_dist->inclusion = MAT_DIST_INC_NONE;
    // Disjoint boxes end the call at once in DIST_MODE_INT_ONLY with dist MAXINT. In other modes
    // they still allow a distance but rule out inclusion.
    bool overlap = boxes_overlap(box_of(cont1), box_of(cont2));
    if (!overlap && int_only)
        return E_OK;
    int nrec1 = 0, nrec2 = 0;
    GEN_RAISE(rec_count(cont1, &nrec1));
    GEN_RAISE(rec_count(cont2, &nrec2));
    // Only full contours can carry a hole index; stand-alone polygons are left at 0.
    unsigned char ind1 = 0, ind2 = 0;
    if (!is_poly(cont1))
        GEN_RAISE(mat__cont_is_ind_inh(cont1, &ind1));
    if (!is_poly(cont2))
        GEN_RAISE(mat__cont_is_ind_inh(cont2, &ind2));
    if (ind1 || ind2) {
        // mat__dist_cont_ind_inh takes the indexed contour second. When only cont1 is indexed, or
        // both are and cont2 has fewer records, the roles are swapped and the result mirrored:
        // points swapped and inclusion negated, so it still reads from cont1's side.
        if ((ind1 && !ind2) || (ind1 && ind2 && nrec2 < nrec1)) {
            GEN_RAISE(mat__dist_cont_ind_inh(cont2, cont1, dist_mode, bound, mat_dist));
            std::swap(mat_dist->p1, mat_dist->p2);
            mat_dist->inclusion = -mat_dist->inclusion;
        } else {
            GEN_RAISE(mat__dist_cont_ind_inh(cont1, cont2, dist_mode, bound, mat_dist));
        }
        return E_OK;
    }
    mat_dist_struc best = *mat_dist;
    // Filtering is used in DIST_MODE_INT_ONLY or with a bound above 0; DIST_MODE_FULL with bound 0
    // measures every pair.
    bool use_cand = int_only || bound > 0;
    // Both lists are shared state and are read again in the inclusion step below, so they must
    // still hold this call's candidates at that point.
    gen_ind_list_struc *c1 = &st()->cand_cc[0], *c2 = &st()->cand_cc[1];
    // If either side has no records beyond the header, no pair is measured and the result stays at
    // MAXINT with no inclusion, because the inclusion step also requires a non-empty pair.
    bool empty = nrec1 <= MAT_CONT_POLY_HDR_NUM || nrec2 <= MAT_CONT_POLY_HDR_NUM;
    if (!empty) {
        if (use_cand) {
            GEN_RAISE(list_ready(c1, CAND_ALLOC));
            GEN_RAISE(list_ready(c2, CAND_ALLOC));
            GEN_RAISE(candidates(cont1, nrec1, box_of(cont2), dist_mode, bound, c1));
            GEN_RAISE(candidates(cont2, nrec2, box_of(cont1), dist_mode, bound, c2));
            static std::vector<mat_limits_struc> b2; /* kept between calls: no allocation once grown */
            // Boxes of cont2's candidates are computed once and reused for every cont1 candidate.
            b2.resize(c2->num);
            for (int j = 0; j < c2->num; j++)
                GEN_RAISE(edge_box(&cont2[c2->ind[j]], &b2[j]));
            for (int i = 0; i < c1->num; i++) {
                const mat_cont_struc *e1 = &cont1[c1->ind[i]];
                mat_limits_struc b1;
                GEN_RAISE(edge_box(e1, &b1));
                // Growing e1's box by the bound keeps only pairs whose boxes come within bound of
                // each other; DIST_MODE_INT_ONLY requires real overlap.
                b1 = grown(b1, int_only ? 0 : bound);
                for (int j = 0; j < c2->num; j++) {
                    if (!boxes_overlap(b1, b2[j]))
                        continue;
                    mat_dist_struc pr;
                    GEN_RAISE(edge_pair(e1, &cont2[c2->ind[j]], dist_mode, &pr));
                    // The first pair that intersects or touches ends the search with distance 0.
                    if (pr.intersect || pr.dist == 0) {
                        set_touch(mat_dist, pr.p1, pr.p2);
                        return E_OK;
                    }
                    if (pr.dist < best.dist)
                        best = pr;
                }
            }
        } else {
            // Without filtering every edge of cont1 is paired with every edge of cont2; polygon
            // header records inside contours are skipped on both sides.
            for (int i = MAT_CONT_POLY_HDR_NUM; i < nrec1; i++) {
                const mat_cont_struc *e1 = &cont1[i];
                if (!C_LEGAL_EDGE(e1))
                    continue;
                for (int j = MAT_CONT_POLY_HDR_NUM; j < nrec2; j++) {
                    const mat_cont_struc *e2 = &cont2[j];
                    if (!C_LEGAL_EDGE(e2))
                        continue;
                    mat_dist_struc pr;
                    GEN_RAISE(edge_pair(e1, e2, dist_mode, &pr));
                    if (pr.intersect || pr.dist == 0) {
                        set_touch(mat_dist, pr.p1, pr.p2);
                        return E_OK;
                    }
                    if (pr.dist < best.dist)
                        best = pr;
                }
            }
        }
    }
    // Clears flags the nearest pair may have carried; inclusion is decided below.
    best.intersect = 0;
    best.inclusion = MAT_DIST_INC_NONE;
    if (overlap && !empty) {
        int n1 = mat__dist_cont_npoly(cont1), n2 = mat__dist_cont_npoly(cont2);
        int inc = 0;
        // With several polygons, the first vertex of each polygon is tested against the other
        // contour in both directions. If they disagree the contours cross, and the result is
        // intersect 1 with the nearest pair's distance and points kept.
        if (n1 > 1 || n2 > 1) {
            int mixed = 0, rel1 = 0, rel2 = 0;
            GEN_RAISE(mat__dist_cont_cont_rel(cont1, cont2, n1, &mixed, &rel1));
            if (!mixed)
                GEN_RAISE(mat__dist_cont_cont_rel(cont2, cont1, n2, &mixed, &rel2));
            if (mixed) {
                best.intersect = 1;
                *mat_dist = best;
                return E_OK;
            }
            // 1 when cont1's polygons lie in cont2, -1 when cont2's lie in cont1, 0 otherwise; the
            // first direction wins.
            inc = rel1 ? 1 : (rel2 ? -1 : 0);
        } else {
            const mat_limits_struc &l1 = box_of(cont1), &l2 = box_of(cont2);
            int in = 0;
            // Containment needs box containment, so the edge midpoint tests run only then: cont1's
            // first edge midpoint in cont2 gives 1, otherwise cont2's in cont1 gives -1.
            if (box_inside(l1, l2) || box_inside(l2, l1)) {
                GEN_RAISE(mat__dist_edge_point_in(cont1, nrec1, cont2, first_edge(cont1, nrec1), &in));
                if (in) {
                    inc = 1;
                } else {
                    GEN_RAISE(mat__dist_edge_point_in(cont2, nrec2, cont1, first_edge(cont2, nrec2), &in));
                    inc = in ? -1 : 0;
                }
            } else if (use_cand) {
                for (int i = 0; i < c1->num; i++) {
                    GEN_RAISE(mat__dist_edge_point_in(cont1, nrec1, cont2, c1->ind[i], &in));
                    if (in) {
                        set_touch(mat_dist, best.p1, best.p2);
                        return E_OK;
                    }
                }
                for (int j = 0; j < c2->num; j++) {
                    GEN_RAISE(mat__dist_edge_point_in(cont2, nrec2, cont1, c2->ind[j], &in));
                    if (in) {
                        set_touch(mat_dist, best.p1, best.p2);
                        return E_OK;
                    }
                }
            }
        }
        // Inclusion turns the distance negative, for example nearest distance 12 becomes -12.
        if (inc != 0) {
            best.inclusion = inc;
            best.dist = -best.dist;
            // In DIST_MODE_INT_ONLY containment counts as intersection and is reported as dist -1
            // with intersect set.
            if (int_only) {
                best.dist = -1;
                best.intersect = 1;
                *mat_dist = best;
                return E_OK;
            }
            // The inner contour may still overlap a hole of the outer one. For each hole of a full
            // outer contour (not an island, with edges) whose box holds the inner box, a first
            // vertex inside the inner contour is reported as a touch at that vertex. A stand-alone
            // polygon outer has no holes, so the loop does not run.
            const mat_cont_struc *outer = inc == 1 ? cont2 : cont1;
            const mat_cont_struc *inner = inc == 1 ? cont1 : cont2;
            int nrec_o = inc == 1 ? nrec2 : nrec1;
            for (int i = MAT_CONT_POLY_HDR_NUM; i < nrec_o && !is_poly(outer); i++) {
                const mat_cont_struc *h = &outer[i];
                if (C_TYPE(h) != MAT_CONT_TYPE_POLY || C_POLY_ISLAND(h) || C_POLY_NEDGE(h) == 0)
                    continue;
                if (!box_inside(box_of(inner), C_POLY_LIMITS(h)))
                    continue;
                const mat_cont_struc *e = &h[MAT_CONT_POLY_HDR_NUM];
                // The record after a hole header must be an edge; otherwise the call fails with
                // the argument status.
                if (!C_LEGAL_EDGE(e))
                    MAT_FAIL("FALSE", MAT_DIST_STATUS_ARG);
                int in = 0;
                GEN_RAISE(mat__query_point_in_cont(inner, &e->e.seg.ps, &in));
                if (in) {
                    set_touch(mat_dist, e->e.seg.ps, e->e.seg.ps);
                    return E_OK;
                }
            }
        }
    }
    *mat_dist = best;
    return E_OK;
}

/* Holes of an indexed contour whose boxes touch the box, into the list. */
static int touched_holes(const mat_cont_struc *indinh, const mat_limits_struc &box, gen_ind_list_struc *list)
{
    GEN_RAISE(mat__cont_touch_holes(indinh, &box, list));
    return E_OK;
}

/* The hole loop shared by the indexed variants: measure(hole, &result). */
template <class Measure>
static int hole_loop(const mat_cont_struc *indinh, const mat_limits_struc &box, gen_ind_list_struc *list,
                     const mat_dist_struc &island, mat_dist_struc *mat_dist, Measure measure)
{
    GEN_RAISE(touched_holes(indinh, box, list));
    int nrec = C_HDR_NREC(indinh);
    mat_dist_struc least = {};
    least.dist = MAXINT;
    for (int k = 0; k < list->num; k++) {
        int h = list->ind[k];
        // Hole indexes outside the record range fail with the argument status.
        GEN_ASSERT(h >= 3 && h < nrec, MAT_DIST_STATUS_ARG);
        mat_dist_struc r = {};
        GEN_RAISE(measure(&indinh[h], &r));
        if (r.intersect || r.dist == 0) {
            set_touch(mat_dist, r.p1, r.p2);
            return E_OK;
        }
        if (r.inclusion == MAT_DIST_INC_2_IN_1) {
            set_touch(mat_dist, r.p1, r.p1);
            return E_OK;
        }
        if (r.inclusion == MAT_DIST_INC_1_IN_2) {
            r.inclusion = MAT_DIST_INC_NONE;
            r.dist = ABS(r.dist);
            *mat_dist = r;
            return E_OK;
        }
        if (r.dist < least.dist)
            least = r;
    }
    // The island distance is negative here because the shape lies inside the island, so its
    // absolute value is compared.
    if (least.dist != MAXINT && least.dist < ABS(island.dist)) {
        least.dist = -least.dist;
        least.inclusion = MAT_DIST_INC_1_IN_2;
        *mat_dist = least;
    } else {
        *mat_dist = island;
    }
    return E_OK;
}

/* mat__dist_cont_ind_inh
 *     Distance between a contour and a contour in island/hole form with a hole
 *     grid index: the first island, then the holes near the contour.
 * Fills *mat_dist; returns 0, 15001, or a raised status. */
int mat__dist_cont_ind_inh(const mat_cont_struc *cont, const mat_cont_struc *indinh, int dist_mode, int bound,
                           mat_dist_struc *mat_dist)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(cont) && L_PTR(indinh) && L_PTR(mat_dist) && C_LEGAL_IND_INH(indinh), MAT_DIST_STATUS_ARG);
    // DIST_MODE_INT_ONLY is measured as DIST_MODE_FULL with bound 1, and DIST_MODE_FULL_BOUNDED as
    // DIST_MODE_FULL with the given bound.
    if (dist_mode == DIST_MODE_INT_ONLY || dist_mode == DIST_MODE_FULL_BOUNDED) {
        if (dist_mode == DIST_MODE_INT_ONLY)
            bound = 1;
        dist_mode = DIST_MODE_FULL;
    }
    mat_dist_struc island = {};
    // The first island is the record at MAT_CONT_CONT_HDR_NUM.
    GEN_RAISE(mat__dist_cont_cont(cont, &indinh[MAT_CONT_CONT_HDR_NUM], &island, dist_mode, bound));
    if (island.inclusion != MAT_DIST_INC_1_IN_2) {
        *mat_dist = island;
        return E_OK;
    }
    mat_dist_state_struc *s = st();
    gen_ind_list_struc local = {};
    gen_ind_list_struc *list = &s->holes_cc;
    // The measuring callback calls mat__dist_cont_cont, which can come back here. A depth above 0
    // means an outer call is still using holes_cc, so this call uses its own list.
    if (s->ind_depth > 0) {
        GEN_RAISE(gen__sort_ind_list_init(&local, HOLES_ALLOC, CAND_STEP));
        list = &local;
    } else {
        GEN_RAISE(list_ready(list, HOLES_ALLOC));
    }
    s->ind_depth++;
    // The status is kept, not raised, so the depth is restored and any local list freed even when
    // the loop fails; only then is it raised.
    int status = hole_loop(indinh, grown(box_of(cont), bound), list, island, mat_dist,
                           [&](const mat_cont_struc *hole, mat_dist_struc *r) {
                               return mat__dist_cont_cont(cont, hole, r, dist_mode, bound);
                           });
    s->ind_depth--;
    if (list == &local)
        gen__sort_ind_list_free(&local);
    GEN_RAISE(status);
    return E_OK;
}

/* Test point of an outline: its first shape's point. */
static int outline_test_point(const mat_outline_struc *o, mat_point_struc *p)
{
    const mat_shape_struc &s = o->s[0];
    switch (s.type) {
    case MAT_SHAPE_POINT: *p = s.s.point; break;
    case MAT_SHAPE_SEG: *p = s.s.seg.ps; break;
    case MAT_SHAPE_CURVE: *p = s.s.curve.ps; break;
    case MAT_SHAPE_CIRCLE: *p = {s.s.circle.pc.x + s.s.circle.r, s.s.circle.pc.y}; break;
    default: MAT_FAIL("FALSE", MAT_DIST_STATUS_ARG);
    }
    return E_OK;
}

/* Distance between an outline shape (first) and a contour edge (second). */
static int shape_edge(const mat_shape_struc &s, const mat_cont_struc *e, int mode, mat_dist_struc *md, bool *usable)
{
    md->dist = MAXINT;
    md->intersect = 0;
    md->inclusion = 0;
    bool seg_edge = C_TYPE(e) == MAT_CONT_TYPE_SEG;
    const mat_seg_struc eseg = {e->e.seg.ps, e->e.seg.pe};
    const mat_seg_struc *es = &eseg;
    const mat_curve_struc *ec = &e->e.curve;
    switch (s.type) {
    case MAT_SHAPE_POINT:
        *usable = false;
        md->p1 = s.s.point;
        if (seg_edge)
            GEN_RAISE(mat__dist_point_seg(&s.s.point, es, &md->p2, &md->dist));
        else
            GEN_RAISE(mat__dist_point_curve(&s.s.point, ec, &md->p2, &md->dist));
        break;
    case MAT_SHAPE_SEG:
        if (seg_edge)
            GEN_RAISE(mat__dist_seg_seg(&s.s.seg, es, mode, md));
        else
            GEN_RAISE(mat__dist_seg_curve(&s.s.seg, ec, mode, md));
        break;
    case MAT_SHAPE_CURVE:
        if (seg_edge) {
            GEN_RAISE(mat__dist_seg_curve(es, &s.s.curve, mode, md));
            std::swap(md->p1, md->p2);
        } else {
            GEN_RAISE(mat__dist_curve_curve(&s.s.curve, ec, mode, md));
        }
        break;
    case MAT_SHAPE_CIRCLE:
        if (seg_edge) {
            *usable = false;
            if (mode == DIST_MODE_INT_ONLY) {
                int touch = 0;
                GEN_RAISE(mat__dist_seg_circle_touch(es, &s.s.circle, &touch));
                md->intersect = touch;
            } else {
                GEN_RAISE(mat__dist_seg_circle(es, &s.s.circle, mode, md));
                std::swap(md->p1, md->p2);
                md->inclusion = -md->inclusion;
            }
        } else {
            if (mode != DIST_MODE_INT_ONLY)
                *usable = false;
            GEN_RAISE(mat__dist_curve_circle(ec, &s.s.circle, mode, md));
            std::swap(md->p1, md->p2);
            md->inclusion = -md->inclusion;
        }
        break;
    default:
        break;
    }
    return E_OK;
}

/* mat__dist_outline_cont
 *     Distance between a shape's outline (p1) and a contour (p2); has_area tells
 *     whether the outline encloses area. Inclusion 1 when the shape lies inside
 *     the contour.
 * Fills *mat_dist; returns 0, 15001, or a raised status. */
int mat__dist_outline_cont(const mat_outline_struc *outline, int has_area, const mat_cont_struc *cont, int dist_mode,
                           int bound, mat_dist_struc *mat_dist)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(outline), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(cont), MAT_DIST_STATUS_ARG);
    if (dist_mode == DIST_MODE_FULL_BOUNDED)
        dist_mode = DIST_MODE_FULL;
    bool int_only = dist_mode == DIST_MODE_INT_ONLY;
    mat_dist->dist = MAXINT;
    mat_dist->intersect = 0;
    mat_dist->inclusion = MAT_DIST_INC_NONE;
    // In DIST_MODE_INT_ONLY disjoint boxes mean no intersection and end the call.
    if (int_only && !boxes_overlap(outline->limits, box_of(cont)))
        return E_OK;
    unsigned char ind = 0;
    if (!is_poly(cont))
        GEN_RAISE(mat__cont_is_ind_inh(cont, &ind));
    // A contour with a hole index is handled entirely by mat__dist_outline_ind_inh.
    if (ind) {
        GEN_RAISE(mat__dist_outline_ind_inh(outline, has_area, cont, dist_mode, bound, mat_dist));
        return E_OK;
    }
    int nrec = 0;
    GEN_RAISE(rec_count(cont, &nrec));
    // An empty contour or outline gives dist MAXINT with no inclusion.
    if (nrec <= MAT_CONT_POLY_HDR_NUM || outline->num <= 0)
        return E_OK;
    gen_ind_list_struc *cand = &st()->cand_oc;
    bool use_cand = int_only || bound > 0;
    if (use_cand) {
        GEN_RAISE(list_ready(cand, CAND_ALLOC));
        GEN_RAISE(candidates(cont, nrec, outline->limits, dist_mode, bound, cand));
    }
    // k runs over candidate positions 0..num when filtering, else over record indexes from the
    // header to nrec.
    int n_edges = use_cand ? cand->num : nrec;
    mat_dist_struc best = *mat_dist;
    bool usable = true;
    for (int k = use_cand ? 0 : MAT_CONT_POLY_HDR_NUM; k < n_edges; k++) {
        const mat_cont_struc *e = &cont[use_cand ? cand->ind[k] : k];
        if (!C_LEGAL_EDGE(e))
            continue;
        for (int j = 0; j < outline->num; j++) {
            mat_dist_struc pr;
            GEN_RAISE(shape_edge(outline->s[j], e, dist_mode, &pr, &usable));
            if (pr.intersect || pr.dist == 0) {
                set_touch(mat_dist, pr.p1, pr.p2);
                return E_OK;
            }
            // MAXINT marks a pair that was not measured; it neither sets nor changes best.
            if (pr.dist == MAXINT)
                continue;
            // A negative distance from the shape routines marks inclusion. A negative best
            // followed by a positive pair, or the reverse, means part of the contour is inside and
            // part is not, so they cross; it is reported as a touch at the contour-side point.
            // Example: best -5 and pair 3 gives a touch at best.p2.
            if (best.dist < 0 && pr.dist > 0) {
                set_touch(mat_dist, best.p2, best.p2);
                return E_OK;
            }
            if (best.dist >= 0 && best.dist != MAXINT && pr.dist < 0) {
                set_touch(mat_dist, pr.p2, pr.p2);
                return E_OK;
            }
            // When both are negative the one nearer zero is kept, for example -3 over -8.
            if (best.dist < 0 && pr.dist < 0) {
                if (pr.dist > best.dist)
                    best = pr;
            } else if (pr.dist < best.dist) {
                best = pr;
            }
        }
    }
    mat_point_struc tp;
    GEN_RAISE(outline_test_point(outline, &tp));
    int in = 0;
    GEN_RAISE(mat__query_point_in_cont(cont, &tp, &in));
    // The outline's test point inside the contour puts the shape inside it: the distance is
    // negated and inclusion set to 1-in-2.
    if (in) {
        best.dist = -best.dist;
        best.inclusion = MAT_DIST_INC_1_IN_2;
        if (has_area) {
            if (int_only) {
                best.dist = -1;
                best.intersect = 1;
                *mat_dist = best;
                return E_OK;
            }
            // An outline with area inside the contour may cover a hole. Holes whose box holds the
            // outline box and whose first vertex lies inside the outline are reported as a touch
            // at that vertex.
            for (int i = MAT_CONT_POLY_HDR_NUM; i < nrec && !is_poly(cont); i++) {
                const mat_cont_struc *h = &cont[i];
                if (C_TYPE(h) != MAT_CONT_TYPE_POLY || C_POLY_ISLAND(h) || C_POLY_NEDGE(h) == 0)
                    continue;
                if (!box_inside(outline->limits, C_POLY_LIMITS(h)))
                    continue;
                const mat_point_struc &v = h[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
                int vin = 0;
                GEN_RAISE(mat__query_point_in_outline((mat_outline_struc *)outline, &v, &vin));
                if (vin) {
                    set_touch(mat_dist, v, v);
                    return E_OK;
                }
            }
        }
    } else if (!has_area) {
        best.inclusion = MAT_DIST_INC_NONE;
    } else if (usable) {
        int npoly = mat__dist_cont_npoly(cont);
        if (npoly == 1) {
            int cursor = 0, found = 0, vin = 0;
            mat_point_struc v;
            GEN_RAISE(mat__dist_poly_first_point(cont, &cursor, &v, &found));
            if (found)
                GEN_RAISE(mat__query_point_in_outline((mat_outline_struc *)outline, &v, &vin));
            if (vin) {
                best.inclusion = MAT_DIST_INC_2_IN_1;
                best.dist = -best.dist;
            }
        } else if (npoly > 1) {
            int mixed = 0, rel = 0;
            GEN_RAISE(mat__dist_cont_outline_rel(cont, (mat_outline_struc *)outline, npoly, &mixed, &rel));
            if (mixed) {
                set_touch(mat_dist, best.p1, best.p1);
                return E_OK;
            }
            if (rel) {
                best.inclusion = MAT_DIST_INC_2_IN_1;
                best.dist = -best.dist;
            }
        }
    }
    // In DIST_MODE_INT_ONLY any inclusion is reported as intersection with dist -1.
    if (int_only && best.inclusion != MAT_DIST_INC_NONE) {
        best.dist = -1;
        best.intersect = 1;
    }
    *mat_dist = best;
    return E_OK;
}

/* mat__dist_outline_ind_inh
 *     mat__dist_outline_cont against a contour with a hole grid index. */
int mat__dist_outline_ind_inh(const mat_outline_struc *outline, int has_area, const mat_cont_struc *indinh,
                              int dist_mode, int bound, mat_dist_struc *mat_dist)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(outline), MAT_DIST_STATUS_ARG);
    GEN_ASSERT(L_PTR(indinh) && L_PTR(mat_dist) && C_LEGAL_IND_INH(indinh), MAT_DIST_STATUS_ARG);
    // Modes are rewritten as in mat__dist_cont_ind_inh: DIST_MODE_INT_ONLY becomes DIST_MODE_FULL
    // with bound 1.
    if (dist_mode == DIST_MODE_INT_ONLY || dist_mode == DIST_MODE_FULL_BOUNDED) {
        if (dist_mode == DIST_MODE_INT_ONLY)
            bound = 1;
        dist_mode = DIST_MODE_FULL;
    }
    mat_dist_struc island = {};
    GEN_RAISE(mat__dist_outline_cont(outline, has_area, &indinh[MAT_CONT_CONT_HDR_NUM], dist_mode, bound, &island));
    if (island.inclusion != MAT_DIST_INC_1_IN_2 || !box_inside(outline->limits, box_of(indinh))) {
        *mat_dist = island;
        return E_OK;
    }
    gen_ind_list_struc *list = &st()->holes_oc;
    GEN_RAISE(list_ready(list, HOLES_ALLOC));
    GEN_RAISE(hole_loop(indinh, grown(outline->limits, bound), list, island, mat_dist,
                        [&](const mat_cont_struc *hole, mat_dist_struc *r) {
                            return mat__dist_outline_cont(outline, has_area, hole, dist_mode, bound, r);
                        }));
    return E_OK;
}

/* Distance between two outline members, p1 on the first. */
static int member_pair(const mat_shape_struc &a, const mat_shape_struc &b, mat_dist_struc *md)
{
    md->dist = MAXINT;
    md->intersect = 0;
    md->inclusion = 0;
    bool swapped = false;
    const mat_shape_struc *x = &a, *y = &b;
    auto rank = [](int t) {
        return t == MAT_SHAPE_POINT ? 0 : t == MAT_SHAPE_SEG ? 1 : t == MAT_SHAPE_CURVE ? 2 : t == MAT_SHAPE_CIRCLE ? 3 : 9;
    };
    if (rank(x->type) > rank(y->type)) {
        std::swap(x, y);
        swapped = true;
    }
    int in = 0;
    switch (x->type | y->type) {
    case MAT_SHAPE_POINT:
        md->p1 = x->s.point;
        md->p2 = y->s.point;
        md->dist = mat__dist_round_len(std::hypot((double)x->s.point.x - y->s.point.x,
                                                  (double)x->s.point.y - y->s.point.y));
        break;
    case 3:
        md->p1 = x->s.point;
        GEN_RAISE(mat__dist_point_seg(&x->s.point, &y->s.seg, &md->p2, &md->dist));
        break;
    case 2:
        GEN_RAISE(mat__dist_seg_seg(&x->s.seg, &y->s.seg, DIST_MODE_FULL, md));
        break;
    case 5:
        md->p1 = x->s.point;
        GEN_RAISE(mat__dist_point_curve(&x->s.point, &y->s.curve, &md->p2, &md->dist));
        break;
    case 6:
        GEN_RAISE(mat__dist_seg_curve(&x->s.seg, &y->s.curve, DIST_MODE_FULL, md));
        break;
    case 4:
        GEN_RAISE(mat__dist_curve_curve(&x->s.curve, &y->s.curve, DIST_MODE_FULL, md));
        break;
    case 17:
        md->p1 = x->s.point;
        GEN_RAISE(mat__dist_point_circle(&x->s.point, &y->s.circle, &md->p2, &md->dist, &in));
        break;
    case 18:
        GEN_RAISE(mat__dist_seg_circle(&x->s.seg, &y->s.circle, DIST_MODE_FULL, md));
        break;
    case 20:
        GEN_RAISE(mat__dist_curve_circle(&x->s.curve, &y->s.circle, DIST_MODE_FULL, md));
        break;
    case 16:
        GEN_RAISE(mat__dist_circle_circle(&x->s.circle, &y->s.circle, DIST_MODE_FULL, md));
        break;
    default:
        MAT_FAIL("FALSE", MAT_DIST_STATUS_PAIR);
    }
    // Inclusion is always cleared, and the inside flag from the point-circle routine is not used.
    md->inclusion = 0;
    if (swapped)
        std::swap(md->p1, md->p2);
    return E_OK;
}

/* mat__dist_outline_outline
 *     Distance between two outlines (p1 on outline 1); never an inclusion.
 * Fills *mat_dist; returns 0, 15001, 15002, or a raised status. */
int mat__dist_outline_outline(const mat_outline_struc *outline1, const mat_outline_struc *outline2,
                              mat_dist_struc *mat_dist)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(outline1) && L_PTR(outline2) && L_PTR(mat_dist), MAT_DIST_STATUS_ARG);
    mat_dist_struc best = {};
    best.p1 = mat_dist->p1;
    best.p2 = mat_dist->p2;
    best.dist = MAXINT;
    for (int i = 0; i < outline1->num; i++)
        for (int j = 0; j < outline2->num; j++) {
            mat_dist_struc pr;
            GEN_RAISE(member_pair(outline1->s[i], outline2->s[j], &pr));
            // The first touching pair ends the search with distance 0.
            if (pr.intersect || pr.dist == 0) {
                set_touch(mat_dist, pr.p1, pr.p2);
                return E_OK;
            }
            if (pr.dist < best.dist)
                best = pr;
        }
    *mat_dist = best;
    return E_OK;
}

/* mat__dist_arc_ring_cont
 *     Whether an arc closes into a ring (its outline two discs, or six shapes);
 *     if so the ring contour is filled with its island and hole.
 * Sets *is_ring_p; returns 0, 15001, or a raised status. */
int mat__dist_arc_ring_cont(const mat_outline_struc *outline, const mat_arc_struc *arc, mat_cont_struc *ring,
                            int *is_ring_p)
{
    GEN_ASSERT(L_PTR(outline) && L_PTR(arc) && L_PTR(ring) && L_PTR(is_ring_p), MAT_DIST_STATUS_ARG);
    *is_ring_p = 0;
    if (outline->num == 6) {
        mat_cont_struc *tmp = NULL;
        GEN_RAISE(mat__cont_arc_to_cont(arc, &tmp));
        int n = C_HDR_NREC(tmp);
        if (n > MAT_DIST_RING_NREC) {
            /* more than the ring area holds: measured as an outline instead */
            mat__cont_free(tmp);
            return E_OK;
        }
        std::memcpy(ring, tmp, sizeof(mat_cont_struc) * n);
        ring[0].e.hdr.nalloc = MAT_DIST_RING_NREC;
        ring[0].e.hdr.h_ind_id = NO_HOLE_IND;
        mat__cont_free(tmp);
        *is_ring_p = 1;
        return E_OK;
    }
    if (outline->num != 2 || outline->s[0].type != MAT_SHAPE_CIRCLE || outline->s[1].type != MAT_SHAPE_CIRCLE)
        return E_OK;
    // The template is built only when ring does not already hold an 8-record contour with a
    // header, so later calls only patch its values.
    if (C_HDR_NREC(ring) != 8 || C_TYPE(&ring[0]) != MAT_CONT_TYPE_HDR)
        GEN_RAISE(mat__dist_ring_cont_init(ring));
    const mat_circle_struc &a = outline->s[0].s.circle, &b = outline->s[1].s.circle;
    int r1 = std::max(a.r, b.r), r2 = std::min(a.r, b.r);
    mat_point_struc c = a.pc;
    // Both circles use the first circle's centre. Equal radii fail the assertion. Example: radii
    // 10 and 4 at (0,0) give d = 6, an outer curve starting and ending at (-10,0), an inner one at
    // (-4,0), ytop 10 and 4, and the inner box shrunk by 6.
    int d = r1 - r2;
    GEN_ASSERT(d > 0, MAT_DIST_STATUS_ARG);
    ring[1].e.lim.box = outline->limits;
    ring[3].e.lim.box = outline->limits;
    ring[6].e.lim.box = grown(outline->limits, -d);
    ring[4].e.curve.ps = ring[4].e.curve.pe = {c.x - r1, c.y};
    ring[4].e.curve.pc = c;
    ring[4].e.curve.flags = 0;
    ring[7].e.curve.ps = ring[7].e.curve.pe = {c.x - r2, c.y};
    ring[7].e.curve.pc = c;
    ring[7].e.curve.flags = 0;
    ring[2].e.poly.ytop = c.y + r1;
    ring[5].e.poly.ytop = c.y + r2;
    *is_ring_p = 1;
    return E_OK;
}

/* mat__dist_outline_of_shape
 *     The outline of a shape that is not a contour, by type.
 * Returns 0, 15001 for another type, or a raised status. */
int mat__dist_outline_of_shape(const mat_shape_struc *shape, mat_outline_struc *outline)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(outline), MAT_DIST_STATUS_ARG);
    switch (shape->type) {
    case MAT_SHAPE_POINT: GEN_RAISE(mat__trans_point_outline(&shape->s.point, outline)); break;
    case MAT_SHAPE_SEG: GEN_RAISE(mat__trans_seg_outline(&shape->s.seg, outline)); break;
    case MAT_SHAPE_CURVE: GEN_RAISE(mat__trans_curve_outline(&shape->s.curve, outline)); break;
    case MAT_SHAPE_LINE: GEN_RAISE(mat__trans_line_outline(&shape->s.line, outline)); break;
    case MAT_SHAPE_CIRCLE: GEN_RAISE(mat__trans_circle_outline(&shape->s.circle, outline)); break;
    case MAT_SHAPE_SQUARE: GEN_RAISE(mat__trans_square_outline(&shape->s.square, outline)); break;
    case MAT_SHAPE_RECT: GEN_RAISE(mat__trans_rect_outline(&shape->s.rect, outline)); break;
    case MAT_SHAPE_ARC: GEN_RAISE(mat__trans_arc_outline(&shape->s.arc, outline)); break;
    default: MAT_FAIL("FALSE", MAT_DIST_STATUS_ARG);
    }
    return E_OK;
}

/* mat__dist_shapes_touch
 *     Whether two shapes, at least one a contour, touch: by their crossing
 *     points when crossing is set, else by the relation of polygons' first
 *     vertices. Sets *touch_p; returns 0, 15001, or a raised status. */
int mat__dist_shapes_touch(const mat_shape_struc *shp1, const mat_shape_struc *shp2, int crossing, int *touch_p)
{
    GEN_RAISE(mat__dist_setup());
    GEN_ASSERT(L_PTR(shp1) && L_PTR(shp2) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    *touch_p = 0;
    mat_dist_state_struc *s = st();
    if (crossing) {
        GEN_RAISE(mat__int_shapes(shp1, shp2, &s->ip, 0));
        if (s->ip.num > 0) {
            *touch_p = 1;
            return E_OK;
        }
    }
    bool c1 = shp1->type == MAT_SHAPE_CONT, c2 = shp2->type == MAT_SHAPE_CONT;
    int mixed = 0, rel = 0;
    if (c1 != c2) {
        const mat_shape_struc *cs = c1 ? shp1 : shp2, *os = c1 ? shp2 : shp1;
        // The outline is built into shared scratch outline[0], so it is overwritten by the next
        // call that uses it.
        GEN_RAISE(mat__dist_outline_of_shape(os, &s->outline[0]));
        int n = mat__dist_cont_npoly(cs->s.cont);
        if (n == 0)
            return E_OK;
        GEN_RAISE(mat__dist_cont_outline_rel(cs->s.cont, &s->outline[0], n, &mixed, &rel));
        *touch_p = mixed;
        return E_OK;
    }
    if (c1 && c2) {
        int n1 = mat__dist_cont_npoly(shp1->s.cont), n2 = mat__dist_cont_npoly(shp2->s.cont);
        if (n1 == 0 || n2 == 0)
            return E_OK;
        GEN_RAISE(mat__dist_cont_cont_rel(shp1->s.cont, shp2->s.cont, n1, &mixed, &rel));
        if (!mixed)
            GEN_RAISE(mat__dist_cont_cont_rel(shp2->s.cont, shp1->s.cont, n2, &mixed, &rel));
        *touch_p = mixed;
        return E_OK;
    }
    MAT_FAIL("shp1->type != shp1->type", MAT_DIST_STATUS_ARG);
}

/* ---- touch tests with a disc ---- */

/* mat__dist_line_circle_touch
 *     Whether a line and a disc touch or overlap. Sets *touch_p; returns 0 or a
 *     raised status. */
int mat__dist_line_circle_touch(const mat_line_struc *line, const mat_circle_struc *circle, int *touch_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(circle) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    *touch_p = 0;
    if (MAT_W_CAP(line->w) == MAT_CAP_SQUARE) {
        mat_shape_struc sq = {};
        GEN_RAISE(mat__trans_line_sq_poly(line, &sq));
        if (sq.type == MAT_SHAPE_RECT) {
            GEN_RAISE(mat__dist_rect_circle_touch(&sq.s.rect, circle, touch_p));
            return E_OK;
        }
        mat_outline_struc *o = &st()->outline[0];
        mat_dist_struc md = {};
        int status = mat__trans_circle_outline(circle, o);
        if (status == E_OK)
            status = mat__dist_outline_cont(o, 1, sq.s.cont, DIST_MODE_INT_ONLY, 0, &md);
        mat__poly_free(sq.s.cont);
        GEN_RAISE(status);
        *touch_p = md.intersect || md.inclusion;
        return E_OK;
    }
    mat_point_struc q;
    int d = 0;
    // Other caps: the disc touches when the distance from its centre to the segment is at most
    // MAT_W_R plus r. Example: d 15, MAT_W_R 5, r 10 gives a touch. The sum is taken in long long.
    GEN_RAISE(mat__dist_point_seg(&circle->pc, &line->seg, &q, &d));
    *touch_p = (long long)MAT_W_R(line->w) + circle->r >= d;
    return E_OK;
}

/* mat__dist_seg_circle_touch
 *     Whether a segment and a disc touch or overlap. */
int mat__dist_seg_circle_touch(const mat_seg_struc *seg, const mat_circle_struc *circle, int *touch_p)
{
    GEN_ASSERT(L_PTR(seg) && L_PTR(circle) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    mat_line_struc line = {*seg, 0};
    GEN_RAISE(mat__dist_line_circle_touch(&line, circle, touch_p));
    return E_OK;
}

/* mat__dist_rect_circle_touch
 *     Whether a filled rectangle and a disc touch or overlap. */
int mat__dist_rect_circle_touch(const mat_rect_struc *rect, const mat_circle_struc *circle, int *touch_p)
{
    GEN_ASSERT(L_PTR(rect) && L_PTR(circle) && L_PTR(touch_p), MAT_DIST_STATUS_ARG);
    GEN_RAISE(mat__dist_setup());
    double a = rect->w / 2, b = rect->h / 2, r = circle->r;
    double f = std::fabs((double)circle->pc.x - (rect->pll.x + rect->w / 2));
    double g = std::fabs((double)circle->pc.y - (rect->pll.y + rect->h / 2));
    double d2 = f * f + g * g;
    double reach = std::sqrt(a * a + b * b) + r;
    *touch_p = 0;
    if (d2 > reach * reach)
        return E_OK;
    if (std::sqrt(d2) < std::max(std::min(a, b), r)) {
        *touch_p = 1;
    } else if (f < a) {
        *touch_p = b + r >= g;
    } else if (b < g) {
        // The corner case fills the shared intersection buffer, so its previous contents are lost.
        mat_ip_struc &ip = st()->ip;
        GEN_RAISE(mat__int_rect_circle(rect, circle, &ip, 0));
        *touch_p = ip.num > 0;
    } else {
        *touch_p = a + r >= f;
    }
    return E_OK;
}

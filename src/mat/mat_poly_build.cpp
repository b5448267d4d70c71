/* mat_poly_build.cpp
 *     Building stand-alone polygons: allocation, appending edges and shapes with
 *     the limits and top edge kept up to date, closing with the direction decided,
 *     reversing, and the small accessors the rest of the system uses. */
#include "mat.h"

#include <algorithm>
#include <utility>

#define POLY_GROW_SPARE 300 /* a grown polygon holds nedge + n + 300 records */

/* mat__poly_alloc
 *     A new empty, unchecked polygon of n records (at least 2 more than 1).
 * Stores it through *poly_p; returns 0, 20001 for a bad pointer, 20002 when the
 * allocation fails. */
int mat__poly_alloc(int n, mat_poly_struc **poly_p, const char *file, int line)
{
    GEN_ASSERT(L_PTR(poly_p), MAT_POLY_STATUS_ARG);
    if (n < 2)
        n += 2;
    mat_poly_struc *poly = (mat_poly_struc *)gen__mem_malloc((int)(sizeof(mat_cont_struc) * n), 1, file, line);
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ALLOC);
    mat__poly_set_empty(poly, n);
    *poly_p = poly;
    return E_OK;
}

/* mat__poly_set_empty
 *     Makes the header of a polygon of nalloc records that of an empty island. */
void mat__poly_set_empty(mat_poly_struc *poly, int nalloc)
{
    std::memset(poly, 0, sizeof(mat_cont_struc) * 2);
    C_SET_TYPE(&poly[0], MAT_CONT_TYPE_POLY);
    poly[0].e.poly.nedge = 0;
    poly[0].e.poly.nalloc = nalloc;
    poly[0].e.poly.ntop = -1;
    poly[0].e.poly.ytop = -MAXINT;
    poly[0].e.poly.next_isl = -1;
    poly[0].e.poly.flags = MAT_POLY_ISLAND;
    C_SET_TYPE(&poly[1], MAT_CONT_TYPE_LIM);
    poly[1].e.lim.box = MAT_LIMITS_EMPTY_INIT;
}

/* mat__poly_free
 *     Releases a polygon; null is ignored. Returns 0. */
int mat__poly_free(mat_poly_struc *poly)
{
    if (L_PTR(poly))
        GEN_FREE(poly);
    return E_OK;
}

/* Height that an edge reaches: its start, or the top of a curve that bulges above
 * both its ends. */
static int32_t edge_height(const mat_cont_struc *edge, const mat_limits_struc &ext)
{
    int32_t h = edge->e.seg.ps.y;
    if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE && ext.y_max > edge->e.curve.ps.y && ext.y_max > edge->e.curve.pe.y)
        h = ext.y_max;
    return h;
}

/* The tie rule of the keep-top-unique option, for the polygon's last edge A just
 * joined to the new edges and its top edge B. */
static int top_tie_rule(mat_poly_struc *poly, int32_t a_height, mat_cont_struc *new_edge0)
{
    mat_cont_poly_struc &hdr = poly[0].e.poly;
    int na = hdr.nedge - 1, nb = hdr.ntop;
    if (a_height != hdr.ytop || nb < 0 || nb > hdr.nedge - 3)
        return E_OK;
    mat_cont_struc *a = &poly[MAT_CONT_POLY_HDR_NUM + na];
    mat_cont_struc *b = &poly[MAT_CONT_POLY_HDR_NUM + nb];
    mat_cont_struc *first = &poly[MAT_CONT_POLY_HDR_NUM];
    if (nb == 0 && PT_EQ_INT(a->e.seg.pe, first->e.seg.ps))
        return E_OK;
    int answer = 1;
    GEN_RAISE(mat__poly_top_tie_check(poly, na, nb, hdr.ytop, &answer));
    if (answer != 0)
        return E_OK;
    mat_cont_struc *before = &poly[MAT_CONT_POLY_HDR_NUM + na - 1];
    if (C_TYPE(b) == MAT_CONT_TYPE_CURVE && C_TYPE(a) == MAT_CONT_TYPE_SEG && a->e.seg.ps.y == a->e.seg.pe.y &&
        C_TYPE(before) == MAT_CONT_TYPE_SEG) {
        before->e.seg.pe.y += 1;
        a->e.seg.ps.y += 1;
        a->e.seg.pe.y += 1;
        new_edge0->e.seg.ps.y += 1;
        C_POLY_LIMITS(poly).y_max += 1;
        hdr.ytop += 1;
        hdr.ntop = na;
    } else if (C_TYPE(b) == MAT_CONT_TYPE_SEG && C_TYPE(a) == MAT_CONT_TYPE_CURVE &&
               a->e.curve.ps.y == a->e.curve.pe.y && a->e.curve.pc.y == a->e.curve.ps.y) {
        a->e.curve.pc.y -= 10;
    } else {
        hdr.next_isl = hdr.ntop;
    }
    return E_OK;
}

/* Computes an edge's extent (with centre correction when fix is set) and merges it
 * into the polygon's limits; returns the extent through *ext. */
static inline int merge_edge_limits(mat_poly_struc *poly, mat_cont_struc *edge, int fix, mat_limits_struc *ext)
{
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        /* a segment's box as mat__poly_edge_limits makes it, without the call */
        const mat_cont_seg_struc &s = edge->e.seg;
        *ext = {std::min(s.ps.x, s.pe.x), std::min(s.ps.y, s.pe.y), std::max(s.ps.x, s.pe.x), std::max(s.ps.y, s.pe.y)};
    } else {
        GEN_RAISE(mat__poly_edge_limits(edge, (char)fix, ext));
    }
    mat_limits_struc &lim = C_POLY_LIMITS(poly);
    lim.x_min = std::min(lim.x_min, ext->x_min);
    lim.y_min = std::min(lim.y_min, ext->y_min);
    lim.x_max = std::max(lim.x_max, ext->x_max);
    lim.y_max = std::max(lim.y_max, ext->y_max);
    return E_OK;
}

/* mat__poly_add_edges_ext
 *     Appends n edge records to the polygon at *poly_p, each edge's end joined to
 *     the next one's start, keeping limits and top edge up to date; optionally with
 *     curve centres corrected and the top edge kept unique. The edge array is
 *     changed in place. Room is made first, so a failed growth changes nothing.
 * Returns 0, 20001 for a bad argument, 20002 when the polygon cannot grow. */
static int add_edges_general(mat_poly_struc **poly_p, mat_cont_struc *edges, char correct_centres,
                             char keep_top_unique, int num_edges);

int mat__poly_add_edges_ext(mat_poly_struc **poly_p, mat_cont_struc *edges, char correct_centres, char keep_top_unique,
                            int num_edges)
{
    /* The common case, one edge after a segment (or none) in a polygon with
     * room, by the same steps as the general way below; any other case, and
     * every failure, goes that way. */
    mat_poly_struc *poly = L_PTR(poly_p) ? *poly_p : NULL;
    if (num_edges != 1 || !L_PTR(poly) || !C_LEGAL_POLY_UNCHECKED(poly) ||
        poly[0].e.poly.nalloc < C_POLY_NEDGE(poly) + 1 + MAT_CONT_POLY_HDR_NUM)
        return add_edges_general(poly_p, edges, correct_centres, keep_top_unique, num_edges);
    const int nedge = C_POLY_NEDGE(poly);
    mat_cont_poly_struc &hdr = poly[0].e.poly;
    if (nedge > 0) {
        mat_cont_struc *a = &poly[MAT_CONT_POLY_HDR_NUM + nedge - 1];
        if (C_TYPE(a) != MAT_CONT_TYPE_SEG)
            return add_edges_general(poly_p, edges, correct_centres, keep_top_unique, num_edges);
        mat_cont_seg_struc &s = a->e.seg;
        s.pe = edges[0].e.seg.ps;
        mat_limits_struc &lim = C_POLY_LIMITS(poly);
        lim.x_min = std::min(lim.x_min, std::min(s.ps.x, s.pe.x));
        lim.y_min = std::min(lim.y_min, std::min(s.ps.y, s.pe.y));
        lim.x_max = std::max(lim.x_max, std::max(s.ps.x, s.pe.x));
        lim.y_max = std::max(lim.y_max, std::max(s.ps.y, s.pe.y));
        const int32_t h = s.ps.y; /* a segment's height is its start's */
        if (h > hdr.ytop) {
            hdr.ytop = h;
            hdr.ntop = nedge - 1;
        }
        if (keep_top_unique && h == hdr.ytop)
            GEN_RAISE(top_tie_rule(poly, h, &edges[0]));
    }
    if (edges[0].e.seg.ps.y > hdr.ytop) {
        hdr.ytop = edges[0].e.seg.ps.y;
        hdr.ntop = nedge;
    }
    std::memcpy(&poly[MAT_CONT_POLY_HDR_NUM + nedge], edges, sizeof(mat_cont_struc));
    hdr.nedge = nedge + 1;
    return E_OK;
}

/* mat__poly_add_edges_ext for any number of edges and any polygon. */
static int __attribute__((noinline)) add_edges_general(mat_poly_struc **poly_p, mat_cont_struc *edges,
                                                       char correct_centres, char keep_top_unique, int num_edges)
{
    GEN_ASSERT(L_PTR(poly_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(num_edges > 0, MAT_POLY_STATUS_ARG);
    mat_poly_struc *poly = *poly_p;
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    if (nedge > 0 && !C_LEGAL_EDGE(&poly[MAT_CONT_POLY_HDR_NUM + nedge - 1]))
        MAT_FAIL("C_TYPE(edge) != C_TYPE(edge)", MAT_POLY_STATUS_ARG);
    for (int i = 0; i < num_edges - 1; i++)
        if (!C_LEGAL_EDGE(&edges[i]))
            MAT_FAIL("C_TYPE(edge) != C_TYPE(edge)", MAT_POLY_STATUS_ARG);

    if (poly[0].e.poly.nalloc < nedge + num_edges + MAT_CONT_POLY_HDR_NUM) {
        int nalloc = nedge + num_edges + POLY_GROW_SPARE;
        void *grown = GEN_REALLOC(poly, sizeof(mat_cont_struc) * nalloc);
        if (!L_PTR(grown))
            MAT_FAIL("L_PTR(poly)", MAT_POLY_STATUS_ALLOC);
        poly = (mat_poly_struc *)grown;
        poly[0].e.poly.nalloc = nalloc;
        *poly_p = poly;
    }

    mat_cont_poly_struc &hdr = poly[0].e.poly;
    mat_limits_struc ext;
    if (nedge > 0) {
        mat_cont_struc *a = &poly[MAT_CONT_POLY_HDR_NUM + nedge - 1];
        a->e.seg.pe = edges[0].e.seg.ps;
        GEN_RAISE(merge_edge_limits(poly, a, correct_centres, &ext));
        int32_t h = edge_height(a, ext);
        if (h > hdr.ytop) {
            hdr.ytop = h;
            hdr.ntop = nedge - 1;
        }
        if (keep_top_unique)
            GEN_RAISE(top_tie_rule(poly, h, &edges[0]));
    }
    for (int i = 0; i < num_edges; i++) {
        mat_cont_struc *e = &edges[i];
        if (e->e.seg.ps.y > hdr.ytop) {
            hdr.ytop = e->e.seg.ps.y;
            hdr.ntop = nedge + i;
        }
        if (i == num_edges - 1)
            break;
        e->e.seg.pe = edges[i + 1].e.seg.ps;
        GEN_RAISE(merge_edge_limits(poly, e, correct_centres, &ext));
        if (C_TYPE(e) == MAT_CONT_TYPE_CURVE && ext.y_max > hdr.ytop) {
            hdr.ytop = ext.y_max;
            hdr.ntop = nedge + i;
        }
    }
    if (num_edges == 1) /* one record, copied without the call */
        std::memcpy(&poly[MAT_CONT_POLY_HDR_NUM + nedge], edges, sizeof(mat_cont_struc));
    else
        std::memcpy(&poly[MAT_CONT_POLY_HDR_NUM + nedge], edges, sizeof(mat_cont_struc) * num_edges);
    hdr.nedge = nedge + num_edges;
    return E_OK;
}

/* mat__poly_add_edges
 *     mat__poly_add_edges_ext with curve centres corrected and no top-edge rule. */
int mat__poly_add_edges(mat_poly_struc **poly_p, mat_cont_struc *edges, int num_edges)
{
    GEN_RAISE(mat__poly_add_edges_ext(poly_p, edges, 1, 0, num_edges));
    return E_OK;
}

/* mat__poly_add_shapes
 *     Appends segment and curve shapes as edges, one by one; among several shapes
 *     one whose ends lie within one unit of each other is dropped.
 * Returns 0, 20001 for a shape of another type, or a raised status. */
int mat__poly_add_shapes(mat_poly_struc **poly_p, mat_shape_struc *shapes, int num_shapes)
{
    for (int i = 0; i < num_shapes; i++) {
        mat_shape_struc *s = &shapes[i];
        mat_cont_struc edge;
        std::memset(&edge, 0, sizeof edge);
        if (s->type == MAT_SHAPE_SEG) {
            C_SET_TYPE(&edge, MAT_CONT_TYPE_SEG);
            edge.e.seg.ps = s->s.seg.ps;
            edge.e.seg.pe = s->s.seg.pe;
        } else if (s->type == MAT_SHAPE_CURVE) {
            C_SET_TYPE(&edge, MAT_CONT_TYPE_CURVE);
            edge.e.curve = s->s.curve;
        } else {
            GEN_ASSERT(0, MAT_POLY_STATUS_ARG);
        }
        if (num_shapes > 1 && ABS(edge.e.seg.ps.x - edge.e.seg.pe.x) <= 1 &&
            ABS(edge.e.seg.ps.y - edge.e.seg.pe.y) <= 1)
            continue;
        GEN_RAISE(mat__poly_add_edges(poly_p, &edge, 1));
    }
    return E_OK;
}

/* mat__poly_check
 *     Closes a polygon: joins the last edge to the first, completes the limits and
 *     the top edge, sets is_island from the direction and marks it checked.
 * Returns 0, 20001 for a bad or empty polygon, or a raised status. */
int mat__poly_check(mat_poly_struc *poly, char correct_centres)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    GEN_ASSERT(nedge > 0, MAT_POLY_STATUS_ARG);
    mat_cont_poly_struc &hdr = poly[0].e.poly;
    mat_cont_struc *last = &poly[MAT_CONT_POLY_HDR_NUM + nedge - 1];
    last->e.seg.pe = poly[MAT_CONT_POLY_HDR_NUM].e.seg.ps;
    mat_limits_struc ext;
    GEN_RAISE(merge_edge_limits(poly, last, correct_centres, &ext));
    if (C_TYPE(last) == MAT_CONT_TYPE_CURVE && ext.y_max > hdr.ytop) {
        hdr.ytop = ext.y_max;
        hdr.ntop = nedge - 1;
    }
    int is_island = 1;
    char decided = 0;
    if (nedge <= 2)
        GEN_RAISE(mat__poly_orient_quick(poly, &is_island, &decided));
    if (!decided)
        GEN_RAISE(mat__poly_orient_area(poly, &is_island));
    hdr.flags = (hdr.flags & ~MAT_POLY_ISLAND) | (is_island ? MAT_POLY_ISLAND : 0u) | MAT_POLY_CHECKED;
    return E_OK;
}

/* mat__poly_close
 *     mat__poly_check with curve centres corrected. */
int mat__poly_close(mat_poly_struc *poly)
{
    GEN_RAISE(mat__poly_check(poly, 1));
    return E_OK;
}

/* mat__poly_reverse
 *     Reverses a checked polygon in place: edge order, ends and curve directions;
 *     is_island toggles and ntop follows its edge.
 * Returns 0, or 20001 for a bad polygon or a record that is not an edge. */
int mat__poly_reverse(mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(poly) && C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    int nedge = C_POLY_NEDGE(poly);
    mat_cont_struc *edges = &poly[MAT_CONT_POLY_HDR_NUM];
    for (int i = 0; i < nedge; i++)
        if (!C_LEGAL_EDGE(&edges[i]))
            MAT_FAIL("FALSE", MAT_POLY_STATUS_ARG);
    for (int i = 0; i < nedge; i++) {
        std::swap(edges[i].e.seg.ps, edges[i].e.seg.pe);
        if (C_TYPE(&edges[i]) == MAT_CONT_TYPE_CURVE)
            edges[i].e.curve.flags ^= MAT_CURVE_CW;
    }
    for (int i = 0; i < nedge / 2; i++)
        std::swap(edges[i], edges[nedge - 1 - i]);
    mat_cont_poly_struc &hdr = poly[0].e.poly;
    hdr.flags ^= MAT_POLY_ISLAND;
    hdr.ntop = nedge - 1 - hdr.ntop;
    return E_OK;
}

/* mat__poly_limits
 *     Copies the box of a checked polygon. Returns 0, or 20001. */
int mat__poly_limits(mat_poly_struc *poly, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(limits), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_POLY_STATUS_ARG);
    *limits = C_POLY_LIMITS(poly);
    return E_OK;
}

/* mat__poly_nedge
 *     The edge count of a polygon, checked or not. Returns 0, or 20001. */
int mat__poly_nedge(const mat_poly_struc *poly, int *nedge_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(nedge_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    *nedge_p = C_POLY_NEDGE(poly);
    return E_OK;
}

/* mat__poly_edge
 *     A pointer to edge ne of a polygon, valid until it grows or is freed.
 * Returns 0, or 20001 for a bad argument or an index out of range. */
int mat__poly_edge(mat_poly_struc *poly, int ne, mat_cont_struc **edge_p)
{
    GEN_ASSERT(L_PTR(poly), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge_p), MAT_POLY_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY_UNCHECKED(poly), MAT_POLY_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(ne>=0 && ne < C_POLY_NEDGE(poly), MAT_POLY_STATUS_ARG);
    // clang-format on
    *edge_p = &poly[MAT_CONT_POLY_HDR_NUM + ne];
    return E_OK;
}

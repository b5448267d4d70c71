/* mat_pat_prep.cpp
 *     Contour preparation for the pattern fill (one-circle polygons split in
 *     two half circles, island and hole margins) and the border rings inside
 *     island outlines and around holes, cut into simple polygons. */
#include "mat.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#define P_STR 25001
#define P_ARG 25002

// Splits one full-circle curve edge into a closed polygon of two half-circle curves about the same
// centre pc, with radius d, the distance from pc to pe. The first half runs from the top point
// straight above the centre to the bottom point, and the second runs back; both keep the original
// curve flags. Example: pc (0,0) and pe (3,4) give d 5, top (0,5) and bottom (0,-5). On failure
// the new polygon is freed; on success the caller owns *poly_p.
int mat__pat_circle_split(const mat_cont_struc *edge, mat_poly_struc **poly_p)
{
    GEN_ASSERT(C_TYPE(edge) == MAT_CONT_TYPE_CURVE, P_ARG);
    const mat_point_struc pc = edge->e.curve.pc;
    const double d = std::hypot((double)edge->e.curve.pe.x - pc.x, (double)edge->e.curve.pe.y - pc.y);
    const mat_point_struc top = {pc.x, (int)(pc.y + d + 0.5)}, bot = {pc.x, (int)(pc.y - d - 0.5)};
    mat_cont_struc e[2] = {};
    for (int i = 0; i < 2; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_CURVE);
        e[i].e.curve.pc = pc;
        e[i].e.curve.flags = edge->e.curve.flags;
    }
    e[0].e.curve.ps = top;
    e[0].e.curve.pe = bot;
    e[1].e.curve.ps = bot;
    e[1].e.curve.pe = top;
    mat_poly_struc *poly = NULL;
    GEN_RAISE(mat__poly_alloc(10, &poly, __FILE__, __LINE__));
    int st = mat__poly_add_edges(&poly, e, 2);
    if (st == E_OK)
        st = mat__poly_close(poly);
    if (st != E_OK) {
        mat__poly_free(poly);
        GEN_RAISE(st);
    }
    *poly_p = poly;
    return E_OK;
}

// Appends a polygon to the contour in *new_cont_p. A polygon that is anything other than exactly
// one curve edge is added unchanged. A one-curve polygon (a full circle) is first split by
// mat__pat_circle_split into two half circles. The temporary split polygon is freed after the add,
// whether or not the add succeeded.
int mat__pat_poly_add(const mat_poly_struc *poly, mat_cont_struc **new_cont_p)
{
    GEN_ASSERT(C_LEGAL_POLY(poly), P_ARG);
    GEN_ASSERT(C_LEGAL_CONT(*new_cont_p), P_ARG);
    if (C_POLY_NEDGE(poly) != 1 || C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM]) != MAT_CONT_TYPE_CURVE) {
        GEN_RAISE(mat__cont_add_poly(poly, new_cont_p));
        return E_OK;
    }
    mat_poly_struc *two = NULL;
    GEN_RAISE(mat__pat_circle_split(&poly[MAT_CONT_POLY_HDR_NUM], &two));
    // When the original is a hole but the split polygon comes out as an island, it is reversed so
    // the circle is added with the orientation it had.
    if (!C_POLY_ISLAND(poly) && C_POLY_ISLAND(two))
        mat__poly_reverse(two);
    const int st = mat__cont_add_poly(two, new_cont_p);
    mat__poly_free(two);
    GEN_RAISE(st);
    return E_OK;
}

// Copies one polygon, or every polygon of a contour, into a newly allocated contour through
// mat__pat_poly_add, so full circles become half-circle pairs. On success the caller owns *cont_p;
// on any failure the new contour is freed and *cont_p is left untouched.
int mat__pat_cont_prepare(const mat_cont_struc *cont, mat_cont_struc **cont_p)
{
    GEN_ASSERT(C_LEGAL_CP(cont), P_ARG);
    GEN_ASSERT(L_PTR(cont_p), P_ARG);
    // Record estimate: a contour's header count, or a lone polygon's edge count plus 2. The extra
    // 100 records give headroom, for instance for the second edge each split circle adds.
    const int nrec = C_LEGAL_CONT(cont) ? C_HDR_NREC(cont) : C_POLY_NEDGE(cont) + 2;
    mat_cont_struc *nc = NULL;
    GEN_RAISE(mat__cont_alloc(nrec + 100, &nc, __FILE__, __LINE__));
    int st = E_OK;
    if (C_LEGAL_POLY(cont)) {
        st = mat__pat_poly_add(cont, &nc);
    } else {
        mat_cont_poly_ref *list = NULL;
        int poly_num = 0;
        st = mat__cont_poly_list(cont, &list, &poly_num);
        // A contour that yields no polygons is an error (P_STR), not an empty result.
        if (st == E_OK && !GEN_CHECK(poly_num>0))
            st = P_STR;
        for (int i = 0; i < poly_num && st == E_OK; i++)
            st = mat__pat_poly_add(&cont[list[i].rec_ind], &nc);
        if (L_PTR(list))
            GEN_FREE(list);
    }
    if (st != E_OK) {
        mat__cont_free(nc);
        GEN_RAISE(st);
    }
    *cont_p = nc;
    return E_OK;
}

static void free_polys(std::vector<mat_poly_struc *> &v)
{
    for (auto *p : v)
        mat__poly_free(p);
    v.clear();
}

// Builds the contour offset by the margins. Each island outline is offset by cont_margin - 1000
// and each hole by island_margin - 1000, so 1000 means no offset. The offset outlines are then
// rejoined, islands by union and holes by difference. On success the caller owns *new_cont_p;
// errors return P_STR after every offset polygon made so far is freed.
int mat__pat_cont_margins(const mat_cont_struc *cont, const mat_pat_const_struc *pat_const,
                          mat_cont_struc **new_cont_p)
{
    GEN_ASSERT(C_LEGAL_CP(cont), P_ARG);
    GEN_ASSERT(L_PTR(pat_const), P_ARG);
    GEN_ASSERT(L_PTR(new_cont_p), P_ARG);
    GEN_ASSERT(pat_const->cont_margin>=0 &&pat_const->island_margin>=0, P_STR);
    // With both margins at 1000 every offset is zero, so the input is only duplicated.
    if (pat_const->cont_margin == 1000 && pat_const->island_margin == 1000) {
        GEN_RAISE(mat__cont_dup(cont, new_cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    mat_pat_poly_list pl;
    GEN_RAISE(mat__cont_poly_list(cont, &pl.list, &pl.num));
    const mat_cont_poly_ref *list = pl.list;
    const int poly_num = pl.num;
    GEN_ASSERT(poly_num>0, P_STR);
    // The first polygon in the list must be an island; a contour listed with a hole first is
    // rejected.
    GEN_ASSERT(list[0].is_island, P_STR);
    std::vector<mat_poly_struc *> kept;
    std::vector<int> ops;
    for (int i = 0; i < poly_num; i++) {
        const mat_poly_struc *poly = &cont[list[i].rec_ind];
        // Example: cont_margin 1010 on an island gives t = 10 and a call to mat__poly_shrink with
        // -10. island_margin 990 on a hole gives t = -10 and a call to mat__poly_grow with 10.
        const int t = (list[i].is_island ? pat_const->cont_margin : pat_const->island_margin) - 1000;
        const mat_limits_struc &l = C_POLY_LIMITS(poly);
        const int64_t w = (int64_t)l.x_max - l.x_min, h = (int64_t)l.y_max - l.y_min;
        // A polygon is left out when four times its offset is not below the smaller side of its
        // bounding box. Example: t = 10 on a 30 by 50 box tests 40 < 30, which is false, so it is
        // skipped. The 64-bit sizes keep wide limits from overflowing.
        if (!(4 * (int64_t)std::abs(t) < std::min(w, h)))
            continue;
        mat_poly_struc *r = NULL;
        int st = E_OK;
        if (t > 0)
            st = mat__poly_shrink(poly, -t, &r);
        else if (t < 0)
            st = mat__poly_grow(poly, -t, &r);
        if (st != E_OK) {
            GEN_TRACE();
            free_polys(kept);
            return P_STR;
        }
        // A zero offset, or an offset call that returns no polygon, falls back to an unchanged
        // copy of the original.
        if (!L_PTR(r) && mat__cont_dup(poly, &r, __FILE__, __LINE__) != E_OK) {
            free_polys(kept);
            return P_STR;
        }
        // An offset hole that came out as an island is reversed, so it enters the difference as a
        // hole.
        if (!list[i].is_island && C_POLY_ISLAND(r))
            mat__poly_reverse(r);
        kept.push_back(r);
        ops.push_back(list[i].is_island ? CONT_OP_UNION : CONT_OP_DIFF);
    }
    // Every polygon was too small for its offset, so there is nothing to return.
    if (kept.empty()) {
        GEN_TRACE();
        return P_STR;
    }
    mat_cont_struc *res = NULL;
    int st = E_OK;
    // A single survivor needs no Boolean step. It goes through mat__pat_poly_add, which also
    // splits a lone full circle.
    if (kept.size() == 1) {
        st = mat__cont_alloc(C_POLY_NEDGE(kept[0]) + 10, &res, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__pat_poly_add(kept[0], &res);
    } else {
        std::vector<cont_op> co(kept.size());
        for (size_t i = 0; i < kept.size(); i++) {
            co[i] = cont_op{};
            co[i].shape.type = MAT_SHAPE_CONT;
            co[i].shape.s.cont = kept[i];
            co[i].op = (int16_t)ops[i];
        }
        st = mat__cop_contourize(co.data(), (int)co.size(), NULL, &res);
    }
    free_polys(kept);
    if (st != E_OK || !L_PTR(res)) {
        if (L_PTR(res))
            mat__cont_free(res);
        GEN_TRACE();
        return P_STR;
    }
    *new_cont_p = res;
    return E_OK;
}

// Partitions the contour into simple polygons with mat__fill_partition and appends each one as a
// contour shape to *shapes_p. When an add succeeds, the polygon belongs to the array, so its list
// entry is set to NULL. Cleanup then frees only the polygons that were not handed over.
int mat__pat_cont_to_shapes(const mat_cont_struc *cont, mat_pat_sa_struc *shapes_p)
{
    GEN_ASSERT(L_PTR(shapes_p), P_ARG);
    mat_fill_poly_list list = {};
    int st = mat__fill_partition(cont, 0, 0, &list);
    for (int i = 0; i < list.num && st == E_OK; i++) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_CONT;
        s.s.cont = list.polys[i];
        st = mat__pat_sa_add(shapes_p, &s, 100);
        if (st == E_OK)
            list.polys[i] = NULL;
    }
    // The magic value marks a list that the partition filled; otherwise there is nothing to
    // release.
    if (list.magic == PL_MAGIC) {
        for (int i = 0; i < list.num; i++)
            if (list.polys[i] != NULL)
                mat__poly_free(list.polys[i]);
        mat__fill_poly_list_free(&list, 0);
    }
    GEN_RAISE(st);
    return E_OK;
}

// Builds the border ring of one polygon: the outline plus a reversed offset copy, turned into one
// contour by mat__cont_to_inh, so the ring is the area between them. Width 0 gives a NULL ring. A
// negative width always shrinks by width; a positive width grows an island or shrinks a hole by
// -width. The caller owns *ring_p.
int mat__pat_ring(const mat_poly_struc *poly, int width, mat_cont_struc **ring_p)
{
    GEN_ASSERT(C_LEGAL_POLY(poly), P_ARG);
    GEN_ASSERT(L_PTR(ring_p), P_ARG);
    *ring_p = NULL;
    if (width == 0)
        return E_OK;
    /* The offsets move an outline relative to its filled side: a hole's
       outline is moved out of the hole, into the filled area around it, by
       its shrink. */
    mat_poly_struc *off = NULL;
    if (width < 0)
        GEN_RAISE(mat__poly_shrink(poly, width, &off));
    else if (C_POLY_ISLAND(poly))
        GEN_RAISE(mat__poly_grow(poly, width, &off));
    else
        GEN_RAISE(mat__poly_shrink(poly, -width, &off));
    mat_cont_struc *ring = NULL;
    int st = E_OK;
    if (L_PTR(off)) {
        // Reversing the offset outline gives it the opposite orientation to the original, so the
        // two outlines enclose the band between them.
        st = mat__poly_reverse(off);
        if (st == E_OK)
            st = mat__cont_alloc(2 * (C_POLY_NEDGE(poly) + C_POLY_NEDGE(off)) + 10, &ring, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__cont_add_poly(poly, &ring);
        if (st == E_OK)
            st = mat__cont_add_poly(off, &ring);
        if (st == E_OK)
            st = mat__cont_to_inh(&ring);
        mat__poly_free(off);
    } else {
        /* nothing is left of the offset: the ring is the whole polygon */
        st = mat__cont_alloc(C_POLY_NEDGE(poly) + 10, &ring, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__cont_add_poly(poly, &ring);
    }
    if (st != E_OK) {
        if (L_PTR(ring))
            mat__cont_free(ring);
        GEN_RAISE(st);
    }
    *ring_p = ring;
    return E_OK;
}

// Turns the border ring of one island outline into simple polygons appended to *border_p. The
// temporary ring is freed whatever the outcome; width 0 adds nothing.
int mat__pat_border_island(const mat_poly_struc *poly, int width, mat_pat_sa_struc *border_p)
{
    GEN_ASSERT(C_LEGAL_POLY(poly), P_ARG);
    GEN_ASSERT(L_PTR(border_p), P_ARG);
    if (width == 0)
        return E_OK;
    mat_cont_struc *ring = NULL;
    GEN_RAISE(mat__pat_ring(poly, width, &ring));
    const int st = mat__pat_cont_to_shapes(ring, border_p);
    mat__cont_free(ring);
    GEN_RAISE(st);
    return E_OK;
}

// Appends a duplicate of every polygon of cont whose island flag equals is_island to the growable
// array *cont_set_p. Its count *n_p and capacity *n_alloc_p carry over between calls, so several
// contours can be gathered into one array. Duplicated holes are reversed. The caller frees each
// polygon and the array.
int mat__pat_cont_polys(const mat_cont_struc *cont, int is_island, mat_poly_struc ***cont_set_p, int *n_p,
                        int *n_alloc_p)
{
    mat_cont_poly_ref *list = NULL;
    int poly_num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &poly_num));
    int st = GEN_CHECK(poly_num>0) ? E_OK : P_STR;
    for (int i = 0; i < poly_num && st == E_OK; i++) {
        if (list[i].is_island != is_island)
            continue;
        if (*n_p >= *n_alloc_p) {
            // Growing by this contour's whole polygon count leaves room for every remaining match,
            // so each call reallocates at most once.
            const int want = *n_alloc_p + poly_num;
            mat_poly_struc **cont_set =
                (mat_poly_struc **)GEN_REALLOC(*cont_set_p, sizeof(mat_poly_struc *) * (size_t)want);
            if (!GEN_CHECK(L_PTR(cont_set))) {
                st = P_ARG;
                break;
            }
            *cont_set_p = cont_set;
            *n_alloc_p = want;
        }
        mat_poly_struc *dup = NULL;
        st = mat__cont_dup(&cont[list[i].rec_ind], &dup, __FILE__, __LINE__);
        if (st == E_OK && !is_island)
            st = mat__poly_reverse(dup);
        if (st == E_OK)
            (*cont_set_p)[(*n_p)++] = dup;
        else if (L_PTR(dup))
            mat__poly_free(dup);
    }
    if (L_PTR(list))
        GEN_FREE(list);
    GEN_RAISE(st);
    return E_OK;
}

// Merges the hole rings into one contour. The islands of all rings are gathered ahead of any
// holes, then mat__cop_contourize unions the islands and subtracts the holes. All gathered
// polygons and both arrays are freed on every path; the caller owns *cont_p.
int mat__pat_rings_merge(mat_cont_struc **cont, int n, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(cont), P_ARG);
    GEN_ASSERT(L_PTR(cont_p), P_ARG);
    for (int i = 0; i < n; i++)
        GEN_ASSERT(C_LEGAL_CONT(cont[i]), P_ARG);
    mat_poly_struc **isl = NULL, **hol = NULL;
    int ni = 0, nia = 0, nh = 0, nha = 0, st = E_OK;
    for (int i = 0; i < n && st == E_OK; i++) {
        st = mat__pat_cont_polys(cont[i], 1, &isl, &ni, &nia);
        if (st == E_OK && C_LEGAL_CONT(cont[i]))
            st = mat__pat_cont_polys(cont[i], 0, &hol, &nh, &nha);
    }
    std::vector<cont_op> co;
    if (st == E_OK) {
        co.resize((size_t)(ni + nh));
        for (int i = 0; i < ni + nh; i++) {
            co[(size_t)i] = cont_op{};
            co[(size_t)i].shape.type = MAT_SHAPE_CONT;
            co[(size_t)i].shape.s.cont = i < ni ? isl[i] : hol[i - ni];
            co[(size_t)i].op = i < ni ? CONT_OP_UNION : CONT_OP_DIFF;
        }
        st = mat__cop_contourize(co.data(), (int)co.size(), NULL, cont_p);
    }
    for (int i = 0; i < ni; i++)
        mat__poly_free(isl[i]);
    for (int i = 0; i < nh; i++)
        mat__poly_free(hol[i]);
    if (L_PTR(isl))
        GEN_FREE(isl);
    if (L_PTR(hol))
        GEN_FREE(hol);
    GEN_RAISE(st);
    return E_OK;
}

// Fills *border_p with border polygons. Each island outline gets its inner ring of width
// -cont_border, added at once. Hole rings of width island_border are collected and merged first,
// so overlapping rings are joined before partition. The array is set up here; it is freed, and so
// left empty, when both widths are 0 or on any error.
int mat__pat_borders(const mat_cont_struc *cont, const mat_pat_const_struc *pat_const, mat_pat_sa_struc *border_p)
{
    GEN_ASSERT(C_LEGAL_CP(cont), P_ARG);
    GEN_ASSERT(L_PTR(pat_const), P_ARG);
    GEN_ASSERT(L_PTR(border_p), P_ARG);
    GEN_ASSERT(pat_const->cont_margin>=0 &&pat_const->island_margin>=0, P_STR);
    mat_pat_poly_list pl;
    GEN_RAISE(mat__cont_poly_list(cont, &pl.list, &pl.num));
    const mat_cont_poly_ref *list = pl.list;
    const int poly_num = pl.num;
    GEN_ASSERT(poly_num>0, P_STR);
    GEN_RAISE(mat__pat_sa_init(border_p, poly_num + 100));
    if (pat_const->cont_border == 0 && pat_const->island_border == 0) {
        mat__pat_sa_free(border_p);
        return E_OK;
    }
    std::vector<mat_cont_struc *> rings;
    int st = E_OK;
    for (int i = 0; i < poly_num && st == E_OK; i++) {
        const mat_poly_struc *poly = &cont[list[i].rec_ind];
        if (list[i].is_island) {
            st = mat__pat_border_island(poly, -pat_const->cont_border, border_p);
        } else {
            mat_cont_struc *ring = NULL;
            st = mat__pat_ring(poly, pat_const->island_border, &ring);
            if (st == E_OK && L_PTR(ring))
                rings.push_back(ring);
        }
    }
    if (st == E_OK && !rings.empty()) {
        mat_cont_struc *merged = NULL;
        st = mat__pat_rings_merge(rings.data(), (int)rings.size(), &merged);
        // A merged contour holding only its header records has no polygons to partition.
        if (st == E_OK && L_PTR(merged) && C_HDR_NREC(merged) > MAT_CONT_CONT_HDR_NUM)
            st = mat__pat_cont_to_shapes(merged, border_p);
        if (L_PTR(merged))
            mat__cont_free(merged);
    }
    for (auto *r : rings)
        mat__cont_free(r);
    if (st != E_OK) {
        mat__pat_sa_free(border_p);
        GEN_RAISE(st);
    }
    return E_OK;
}

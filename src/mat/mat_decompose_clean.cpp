/* mat_decompose_clean.cpp
 *     Two stages on the finished result list of the decomposition: the
 *     clean-up (holes-only mode) that repairs pieces crossing themselves and
 *     drops small or degenerate ones, and the overlap stage that replaces every
 *     piece by the part of the whole contour within half the overlap distance
 *     of it. Both collect their pieces in a list of their own and move them
 *     into the caller's list at the end. */
#include "mat.h"

#include <cstring>

// Resolution handed to mat__blaze_recontourize when a piece that crosses itself is rebuilt in
// clean_crossing.
#define DEC_RECONT_RES 2540
#define DEC_OVERLAP_SIZE 400 /* pieces no larger either way are left out */
// Holes of up to this size are removed from an overlap result, and the overlap distance is halved
// only while it is still above this value.
#define DEC_SMALL_HOLE 200
// size_passes drops every polygon whose height is at most this, whatever its width.
#define DEC_MIN_HEIGHT_CLEAN 100

// Small-polygon size as min_size / (2 * div), in integer division. Without a setup it is 1270 / 32
// = 39. A setup whose min_size_div is not positive still supplies min_size but uses a divisor of
// 16.
static int small_size(const dec_setup *setup)
{
    int div = setup && setup->min_size_div > 0 ? setup->min_size_div : 16;
    int min_size = setup ? setup->min_size : 1270;
    return min_size / (2 * div);
}

/* Whether the clean-up's size filter keeps a polygon. */
static bool size_passes(mat_poly_struc *poly, int s)
{
    // Three rejections: both box sides no larger than s (with s = 39, a 30 x 500 piece passes this
    // test); a zero width or a height of at most DEC_MIN_HEIGHT_CLEAN (a 500 x 80 piece fails);
    // and a two-edge polygon made of two segments, which can enclose no area.
    mat_limits_struc l = C_POLY_LIMITS(poly);
    int w = l.x_max - l.x_min, h = l.y_max - l.y_min;
    if (w <= s && h <= s)
        return false;
    if (w == 0 || h == 0 || h <= DEC_MIN_HEIGHT_CLEAN)
        return false;
    int n = C_POLY_NEDGE(poly);
    if (n == 2 && C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM]) == MAT_CONT_TYPE_SEG &&
        C_TYPE(&poly[MAT_CONT_POLY_HDR_NUM + 1]) == MAT_CONT_TYPE_SEG)
        return false;
    return true;
}

/* Moves the new list's polygons into the caller's list, freeing the old ones. */
static void list_release(poly_list *list, char free_polys)
{
    // Only frees storage, and only when the list has been allocated. free_polys goes on as the
    // free flag of mat__poly_list_free.
    if (list->polys != NULL)
        mat__poly_list_free(list, free_polys);
}

// Ownership transfer into the caller's list. The caller's old polygons are freed first, so if an
// add fails the caller's list holds only the pieces moved so far.
static int refill(poly_list *list, poly_list *fresh)
{
    int st = list->polys != NULL ? mat__poly_list_free(list, 1) : E_OK;
    int k = 0;
    while (st == E_OK && k < fresh->num) {
        st = mat__poly_list_add(list, fresh->polys[k]);
        // The slot is cleared once the caller's list owns the polygon, so the final release with
        // flag 0 cannot free it a second time.
        if (st == E_OK)
            fresh->polys[k++] = NULL;
    }
    // Pieces not yet moved are freed here and the count zeroed, so none is freed twice and none is
    // lost.
    if (st != E_OK) {
        for (; k < fresh->num; k++)
            mat__cont_free(fresh->polys[k]);
        fresh->num = 0;
    }
    list_release(fresh, 0);
    GEN_RAISE(st);
    return E_OK;
}

static int add_dup_filtered(mat_poly_struc *poly, int s, poly_list *fresh)
{
    mat_cont_struc *dup = NULL;
    // The piece is copied before filtering, so the source list's polygon is never consumed. Both a
    // rejected copy and one that fails to be added are freed.
    GEN_RAISE(mat__cont_dup(poly, &dup, __FILE__, __LINE__));
    if (!size_passes(dup, s)) {
        mat__cont_free(dup);
        return E_OK;
    }
    int st = mat__poly_list_add(fresh, dup);
    if (st != E_OK)
        mat__cont_free(dup);
    GEN_RAISE(st);
    return E_OK;
}

/* One polygon that crosses itself, re-contourized into the new list. */
static int clean_crossing(mat_poly_struc *poly, int s, int h, int max_edges, unsigned char holes_only, int method,
                          int unused, const dec_setup *setup, poly_list *fresh)
{
    // Works on a copy. When re-contourizing yields one legal polygon it goes straight into the new
    // list and is owned there. Otherwise the result is split: islands only gives each island
    // through the size filter; islands with holes are decomposed again. A NULL result or one
    // without islands adds nothing, so the piece is dropped.
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__cont_dup(poly, &res, __FILE__, __LINE__));
    int st = mat__blaze_recontourize(&res, DEC_RECONT_RES);
    if (st == E_OK && res != NULL && C_LEGAL_POLY(res)) {
        st = mat__poly_list_add(fresh, res);
        if (st == E_OK)
            return E_OK;
    }
    // Reached also when adding the single polygon failed; st then skips every branch and res is
    // freed below, since the list never took it.
    int nholes = 0, nisls = 0, nedges = 0;
    if (st == E_OK && res != NULL)
        st = mat__cont_counts(res, &nholes, &nisls, &nedges);
    if (st == E_OK && res != NULL && nisls > 0 && nholes == 0) {
        mat_cont_poly_ref *entries = NULL;
        int num = 0;
        st = mat__cont_poly_list(res, &entries, &num);
        for (int k = 0; st == E_OK && k < num; k++) {
            // The no-holes branch expects every entry to be an island; any hole entry ends the
            // split with DEC_STATUS_ARG.
            if (!GEN_CHECK(entries[k].is_island)) {
                st = DEC_STATUS_ARG;
                break;
            }
            mat_poly_struc *p = NULL;
            st = mat__cont_poly_get(res, entries[k].rec_ind, &p);
            if (st == E_OK)
                st = add_dup_filtered(p, s, fresh);
        }
        if (entries)
            GEN_FREE(entries);
    } else if (st == E_OK && res != NULL && nisls > 0) {
        // mat__decompose_break_islands receives res in inh form and adds its pieces to the new
        // list, while res itself stays owned and freed here.
        st = mat__cont_to_inh(&res);
        if (st == E_OK)
            st = mat__decompose_break_islands(res, h, max_edges, holes_only, method, unused, setup, fresh);
    }
    mat__cont_free(res);
    GEN_RAISE(st);
    return E_OK;
}

/* mat__decompose_clean_list
 *     Holes-only mode: pieces that cross themselves re-contourized, small,
 *     flat and slit pieces dropped. */
int mat__decompose_clean_list(poly_list *list, int h, int max_edges, unsigned char holes_only, int method,
                              int unused, const dec_setup *setup)
{
    GEN_ASSERT(L_PTR(list), DEC_STATUS_ARG);
    // An empty list, or a mode other than holes-only, leaves the caller's list untouched.
    if (list->num == 0 || !holes_only)
        return E_OK;
    int s = small_size(setup);
    poly_list fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    int st = E_OK;
    for (int i = 0; st == E_OK && i < list->num; i++) {
        mat_poly_struc *poly = list->polys[i];
        mat_point_struc *pts = NULL;
        int npts = 0;
        // Only the number of crossings is used; the crossing points are freed at once.
        st = mat__poly_self_crossings(poly, 1, &pts, &npts);
        if (pts)
            GEN_FREE(pts);
        if (st != E_OK)
            break;
        if (npts == 0) {
            mat_cont_struc *dup = NULL;
            st = mat__cont_dup(poly, &dup, __FILE__, __LINE__);
            if (st == E_OK && !size_passes(dup, s)) {
                mat__cont_free(dup);
                continue;
            }
            if (st == E_OK) {
                st = mat__poly_list_add(&fresh, dup);
                if (st != E_OK)
                    mat__cont_free(dup);
            }
        } else {
            st = clean_crossing(poly, s, h, max_edges, holes_only, method, unused, setup, &fresh);
        }
    }
    // On any failure the new list is freed with its polygons and the caller's list is left as it
    // was. Every failure status, allocation included, is reported as DEC_STATUS_ARG.
    if (st != E_OK) {
        GEN_TRACE();
        list_release(&fresh, 1);
        return DEC_STATUS_ARG;
    }
    GEN_RAISE(refill(list, &fresh));
    return E_OK;
}

/* mat__decompose_largest_island
 *     The record index of the entry's island of largest area, -1 when none. */
int mat__decompose_largest_island(mat_cont_struc *cont, const mat_cont_poly_ref *entries, int num, int *rec_ind_p)
{
    // Hole entries are skipped. An island wins only when its area exceeds the best so far by more
    // than DP_TOL, so the first of equal areas stays. With areas 10, 10, 12 the first 10 gives way
    // to 12. No island of area at most DP_TOL is ever chosen.
    GEN_ASSERT(L_PTR(cont) && L_PTR(rec_ind_p), DEC_STATUS_ARG);
    *rec_ind_p = -1;
    double best = 0.0;
    for (int k = 0; k < num; k++) {
        if (!entries[k].is_island)
            continue;
        mat_poly_struc *poly = NULL;
        GEN_RAISE(mat__cont_poly_get(cont, entries[k].rec_ind, &poly));
        double area = 0;
        GEN_RAISE(mat__poly_area(poly, &area));
        if (area > best + DP_TOL) {
            best = area;
            *rec_ind_p = entries[k].rec_ind;
        }
    }
    return E_OK;
}

/* The contour's part within d of one piece: *res_p NULL when nothing is kept. */
static int overlap_piece(mat_cont_struc *cont, mat_poly_struc *poly, int d, const dec_setup *setup,
                         mat_cont_struc **res_p)
{
    *res_p = NULL;
    mat_cont_struc *grown = NULL;
    // The piece is grown by d in x and y: by mat__cont_resize_xy when cont_tol is positive, else
    // by the alternative routine. A grown shape that is not ok or not legal is freed and fails the
    // piece.
    GEN_RAISE(mat__cont_dup(poly, &grown, __FILE__, __LINE__));
    unsigned char ok = 0;
    int st = setup->cont_tol > 0 ? mat__cont_resize_xy(&grown, d, d, NULL, 1, &ok)
                                 : mat__cont_resize_xy_alt(&grown, d, d, 1, &ok);
    if (st == E_OK && (!ok || grown == NULL || !C_LEGAL_CP(grown)))
        st = DEC_STATUS_ARG;
    if (st != E_OK) {
        mat__cont_free(grown);
        GEN_RAISE(st);
    }
    cop_setup cs;
    mat__cop_setup_init(&cs);
    cs.simplify_tol = setup->cont_tol;
    // Intersecting the whole contour with the grown piece keeps only the contour within d of the
    // piece, simplified with cont_tol.
    cont_op ops[2];
    std::memset(ops, 0, sizeof(ops));
    ops[0].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = cont;
    ops[0].op = CONT_OP_INTERSECT;
    ops[1].shape.type = MAT_SHAPE_CONT;
    ops[1].shape.s.cont = grown;
    ops[1].op = CONT_OP_INTERSECT;
    mat_cont_struc *res = NULL;
    st = mat__cop_contourize(ops, 2, &cs, &res);
    mat__cont_free(grown);
    GEN_RAISE(st);
    // An illegal intersection counts as empty, so the caller drops the piece.
    if (res != NULL && !C_LEGAL_CP(res)) {
        mat__cont_free(res);
        res = NULL;
    }
    *res_p = res;
    return E_OK;
}

static int add_dup(mat_poly_struc *poly, poly_list *fresh)
{
    mat_cont_struc *dup = NULL;
    GEN_RAISE(mat__cont_dup(poly, &dup, __FILE__, __LINE__));
    int st = mat__poly_list_add(fresh, dup);
    if (st != E_OK)
        mat__cont_free(dup);
    GEN_RAISE(st);
    return E_OK;
}

static int overlap_one(mat_cont_struc *cont, mat_poly_struc *poly, int overlap, const dec_setup *setup,
                       poly_list *fresh)
{
    // Pieces no larger than DEC_OVERLAP_SIZE in both directions never reach the new list, so they
    // disappear from the result.
    mat_limits_struc l = C_POLY_LIMITS(poly);
    if (l.x_max - l.x_min <= DEC_OVERLAP_SIZE && l.y_max - l.y_min <= DEC_OVERLAP_SIZE)
        return E_OK;
    // Starts at half the overlap. An overlap of 1000 gives 500; while holes survive it tries 250,
    // then 125. At 125, no longer above DEC_SMALL_HOLE, the holes are kept and the result is
    // decomposed.
    int d = overlap / 2;
    for (;;) {
        mat_cont_struc *res = NULL;
        GEN_RAISE(overlap_piece(cont, poly, d, setup, &res));
        if (res == NULL)
            return E_OK;
        int nholes = 0, nisls = 0, nedges = 0;
        int st = mat__cont_counts(res, &nholes, &nisls, &nedges);
        if (st == E_OK && nisls == 0) {
            mat__cont_free(res);
            return E_OK;
        }
        if (st == E_OK && nholes > 0) {
            st = mat__cont_to_inh(&res);
            if (st == E_OK)
                st = mat__cont_remove_small_holes(&res, DEC_SMALL_HOLE, 0);
            if (st == E_OK)
                st = mat__cont_counts(res, &nholes, &nisls, &nedges);
            if (st == E_OK && nholes > 0) {
                if (d > DEC_SMALL_HOLE) {
                    mat__cont_free(res);
                    d /= 2;
                    continue;
                }
                // Fixed arguments for this fallback: h 100, max_edges -1, holes-only mode and
                // method 1, whatever the caller's mode was.
                st = mat__decompose_break_islands(res, 100, -1, 1, 1, 0, setup, fresh);
                mat__cont_free(res);
                GEN_RAISE(st);
                return E_OK;
            }
        }
        // Reached with the counts refreshed after small holes were removed. One island is copied
        // whole; with several, only the largest is kept and the others are lost.
        if (st == E_OK && nisls == 1) {
            mat_poly_struc *first = NULL;
            st = mat__cont_first_poly(res, &first);
            if (st == E_OK)
                st = add_dup(first, fresh);
        } else if (st == E_OK) {
            mat_cont_poly_ref *entries = NULL;
            int num = 0, rec = -1;
            st = mat__cont_poly_list(res, &entries, &num);
            if (st == E_OK)
                st = mat__decompose_largest_island(res, entries, num, &rec);
            mat_poly_struc *p = NULL;
            if (st == E_OK && rec >= 0)
                st = mat__cont_poly_get(res, rec, &p);
            if (st == E_OK && p != NULL)
                st = add_dup(p, fresh);
            if (entries)
                GEN_FREE(entries);
        }
        mat__cont_free(res);
        GEN_RAISE(st);
        return E_OK;
    }
}

/* mat__decompose_overlap_polys
 *     Every piece replaced by the part of the working contour within half the
 *     overlap of it. */
int mat__decompose_overlap_polys(mat_cont_struc *cont, int overlap, const dec_setup *setup, poly_list *list)
{
    GEN_ASSERT(L_PTR(list), DEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(cont) && L_PTR(setup), DEC_STATUS_ARG);
    // With fewer than two pieces there is nothing to overlap, so the list stays as it is.
    if (list->num < 2)
        return E_OK;
    poly_list fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    int st = E_OK;
    for (int i = 0; st == E_OK && i < list->num; i++)
        st = overlap_one(cont, list->polys[i], overlap, setup, &fresh);
    // Same failure rule as the clean-up: the caller's list is unchanged and the status is
    // DEC_STATUS_ARG.
    if (st != E_OK) {
        GEN_TRACE();
        list_release(&fresh, 1);
        return DEC_STATUS_ARG;
    }
    GEN_RAISE(refill(list, &fresh));
    return E_OK;
}

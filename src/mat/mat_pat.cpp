/* mat_pat.cpp
 *     The working pattern of the pattern fill: its box, the tiling into a
 *     super-cell, moving shapes and freeing a pattern's shapes. The working
 *     pattern owns its shapes and contours; the caller's pattern is never
 *     changed. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#define EPS MAT_PAT_EPS
// Status returned by every failed check and allocation in this file.
#define P_ARG 25002

// Writes into dst a copy of src shifted by (x, y); src is never changed. A contour shape gets a
// duplicated, translated contour, so dst owns a contour of its own, and a call with (0, 0) yields
// an owning deep copy. dst is written only on success. Any type other than the five handled
// asserts.
int mat__pat_shape_move(const mat_shape_struc *src, int x, int y, mat_shape_struc *dst)
{
    // Until it is replaced below, s.s.cont still points at src's contour.
    mat_shape_struc s = *src;
    switch (src->type) {
    case MAT_SHAPE_LINE:
        s.s.line.seg.ps.x += x;
        s.s.line.seg.ps.y += y;
        s.s.line.seg.pe.x += x;
        s.s.line.seg.pe.y += y;
        break;
    case MAT_SHAPE_CIRCLE:
        s.s.circle.pc.x += x;
        s.s.circle.pc.y += y;
        break;
    case MAT_SHAPE_SQUARE:
        s.s.square.pc.x += x;
        s.s.square.pc.y += y;
        break;
    case MAT_SHAPE_RECT:
        s.s.rect.pll.x += x;
        // Width and height are sizes, so only the lower-left corner moves.
        s.s.rect.pll.y += y;
        break;
    case MAT_SHAPE_CONT: {
        mat_cont_struc *c = NULL;
        // Only the duplicate is translated, which keeps src's contour untouched.
        GEN_RAISE(mat__cont_dup(src->s.cont, &c, __FILE__, __LINE__));
        mat_trans_struc t{};
        t.offset = {x, y};
        const int st = mat__cont_trans(c, &t);
        // If the translation fails, the duplicate is freed and dst stays unwritten.
        if (st != E_OK) {
            mat__cont_free(c);
            GEN_RAISE(st);
        }
        s.s.cont = c;
        break;
    }
    default:
        // clang-format off
        GEN_ASSERT(1==0, P_ARG);
        // clang-format on
    }
    *dst = s;
    return E_OK;
}

// Moves an array in place. Each contour shape gets a fresh translated contour, and the old one is
// released. If a move fails part-way, the entries before it stay moved and every entry still owns
// exactly one contour.
int mat__pat_shapes_move(mat_shape_struc *shapes, int n, int x, int y)
{
    for (int i = 0; i < n; i++) {
        mat_shape_struc moved{};
        GEN_RAISE(mat__pat_shape_move(&shapes[i], x, y, &moved));
        // The old contour can only be freed after the move has succeeded, because the move
        // duplicates it.
        if (shapes[i].type == MAT_SHAPE_CONT)
            mat__cont_free(shapes[i].s.cont);
        shapes[i] = moved;
    }
    return E_OK;
}

// A null array is accepted. Only the first n entries are checked for contours, and null contours
// are skipped.
int mat__pat_shapes_free(mat_shape_struc *shapes, int n)
{
    if (!L_PTR(shapes))
        return E_OK;
    for (int i = 0; i < n; i++)
        if (shapes[i].type == MAT_SHAPE_CONT && L_PTR(shapes[i].s.cont))
            mat__cont_free(shapes[i].s.cont);
    GEN_FREE(shapes);
    return E_OK;
}

// shapes and n_shapes are reset so that a repeated call frees nothing; dx and dy are kept.
int mat__pat_free(mat_pat_struc *pat)
{
    GEN_ASSERT(L_PTR(pat), P_ARG);
    mat__pat_shapes_free(pat->shapes, pat->n_shapes);
    pat->shapes = NULL;
    pat->n_shapes = 0;
    return E_OK;
}

/* A copy of a pattern that owns its shapes. */
static int pat_copy(const mat_pat_struc *pat, mat_pat_struc *dpat_c)
{
    *dpat_c = *pat;
    dpat_c->shapes = (mat_shape_struc *)GEN_CALLOC(pat->n_shapes, sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(dpat_c->shapes), P_ARG);
    for (int i = 0; i < pat->n_shapes; i++) {
        const int st = mat__pat_shape_move(&pat->shapes[i], 0, 0, &dpat_c->shapes[i]);
        if (st != E_OK) {
            // Only entries 0..i-1 hold duplicated contours. Cutting the count to i keeps the free
            // from touching the zeroed slots after them.
            dpat_c->n_shapes = i;
            mat__pat_free(dpat_c);
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

// Grows a running box, held as a centre (rcx, rcy) and half sizes (hw, hh), over each shape's own
// centre and half sizes. It stores the full size in the module's PAT_W and PAT_H and can also
// return the lower-left corner. It needs at least one shape.
int mat__pat_extent(const mat_pat_struc *pat, mat_point_struc *ll_p)
{
    GEN_ASSERT(L_PTR(pat)&&pat->n_shapes >0, P_ARG);
    int64_t hw = 0, hh = 0, rcx = 0, rcy = 0, xmin = 0, ymin = 0;
    for (int i = 0; i < pat->n_shapes; i++) {
        const mat_shape_struc &s = pat->shapes[i];
        int64_t cx = 0, cy = 0, hx = 0, hy = 0;
        switch (s.type) {
        case MAT_SHAPE_LINE: {
            const int64_t r = MAT_W_R(s.s.line.w);
            // Halves are taken with integer division, so an odd length loses its half unit.
            cx = ((int64_t)s.s.line.seg.ps.x + s.s.line.seg.pe.x) / 2;
            cy = ((int64_t)s.s.line.seg.ps.y + s.s.line.seg.pe.y) / 2;
            hx = std::llabs(s.s.line.seg.ps.x - cx) + r;
            hy = std::llabs(s.s.line.seg.ps.y - cy) + r;
            break;
        }
        case MAT_SHAPE_CIRCLE:
            cx = s.s.circle.pc.x;
            cy = s.s.circle.pc.y;
            hx = hy = s.s.circle.r;
            break;
        case MAT_SHAPE_SQUARE:
            cx = s.s.square.pc.x;
            cy = s.s.square.pc.y;
            hx = hy = s.s.square.r;
            break;
        case MAT_SHAPE_RECT:
            hx = s.s.rect.w / 2;
            hy = s.s.rect.h / 2;
            cx = s.s.rect.pll.x + hx;
            cy = s.s.rect.pll.y + hy;
            break;
        case MAT_SHAPE_CONT: {
            mat_limits_struc l;
            GEN_RAISE(mat__cont_limits(s.s.cont, &l));
            cx = ((int64_t)l.x_min + l.x_max) / 2;
            cy = ((int64_t)l.y_min + l.y_max) / 2;
            hx = ((int64_t)l.x_max - l.x_min) / 2;
            hy = ((int64_t)l.y_max - l.y_min) / 2;
            break;
        }
        default:
            // clang-format off
            GEN_ASSERT(1==0, P_ARG);
            // clang-format on
        }
        // The first shape seeds the centre with hw = hh = 0, so the max/min below gives exactly
        // that shape's box.
        if (i == 0) {
            rcx = cx;
            rcy = cy;
        }
        // Example: a circle at (10,10) with r 5 gives x from 5 to 15, rcx 10, hw 5. A square at
        // (30,10) with r 2 then gives xmax 32, xmin 5, rcx 18, hw 14. That is a width of 28 for a
        // span of 27, because the centre rounds down.
        const int64_t xmax = std::max(cx + hx, rcx + hw), ymax = std::max(cy + hy, rcy + hh);
        xmin = std::min(cx - hx, rcx - hw);
        ymin = std::min(cy - hy, rcy - hh);
        // Keeping every bound below MAXINT/2 lets the int casts and the doubled sizes below fit.
        GEN_ASSERT((ABS(xmax) < MAXINT/2) && (ABS(ymax) < MAXINT/2) && (ABS(xmin) < MAXINT/2) && (ABS(ymin) < MAXINT/2), P_ARG);
        rcx = (xmin + xmax) / 2;
        rcy = (ymin + ymax) / 2;
        hw = xmax - rcx;
        hh = ymax - rcy;
    }
    // These module values are read by mat__pat_tile and by mat__pat_fill_island, so extent must
    // run on a pattern before it is tiled.
    PAT_W = (int)(2 * hw);
    PAT_H = (int)(2 * hh);
    if (ll_p != NULL)
        *ll_p = {(int)xmin, (int)ymin};
    return E_OK;
}

// Builds a super-cell from kx by ky copies of the pattern, each shifted by multiples of dx and dy,
// with the step scaled to match. The copy counts come from PAT_W and PAT_H of the last extent
// call. The result owns its contours; on failure the partial result is freed.
int mat__pat_tile(const mat_pat_struc *pat, mat_pat_struc *new_pat)
{
    // Copies per axis are ceil(size/d) + 1. Example: PAT_W 25 with dx 10 gives ceil(2.5) + 1 = 4
    // copies and a new step of 40. A negative k or a step at or above the limit gives a single
    // copy.
    auto copies = [](int size, int d) {
        int64_t k = (int64_t)std::ceil((double)size / d);
        if (k < 0 || d >= 71582788)
            k = 0;
        return k + 1;
    };
    const int64_t kx = copies(PAT_W, pat->dx), ky = copies(PAT_H, pat->dy);
    const int64_t n = kx * ky * pat->n_shapes;
    // Confirms that the allocation size and the new steps fit in int before the casts below.
    GEN_ASSERT(n * (int64_t)sizeof(mat_shape_struc) < MAXINT && kx * pat->dx < MAXINT && ky * pat->dy < MAXINT, P_ARG);
    mat_pat_struc np{};
    np.shapes = (mat_shape_struc *)GEN_CALLOC((int)n, sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(np.shapes), P_ARG);
    for (int64_t i = 0; i < kx; i++)
        for (int64_t j = 0; j < ky; j++)
            for (int k = 0; k < pat->n_shapes; k++) {
                const int st = mat__pat_shape_move(&pat->shapes[k], (int)(i * pat->dx), (int)(j * pat->dy),
                                                   &np.shapes[np.n_shapes]);
                if (st != E_OK) {
                    mat__pat_free(&np);
                    GEN_RAISE(st);
                }
                // The count rises only after a successful move, so the free on failure releases
                // only the filled entries.
                np.n_shapes++;
            }
    np.dx = (int)(kx * pat->dx);
    np.dy = (int)(ky * pat->dy);
    *new_pat = np;
    return E_OK;
}

// Works on an owning copy of pat. When tile is set, it keeps tiling while the smaller of the
// step-to-contour ratios is below 0.012 and there are fewer than 15 shapes, for at most 10 rounds.
// Example: one shape grows to 4, then 16, and the loop stops at the 15-shape limit.
int mat__pat_normalize(const mat_cont_struc *cont, const mat_pat_struc *pat, int tile, mat_pat_struc *dpat)
{
    mat_limits_struc limits;
    GEN_RAISE(mat__cont_limits(cont, &limits));
    // A positive width and height keep the divisions by w and h nonzero.
    GEN_ASSERT(limits.x_max-limits.x_min>0 && limits.y_max-limits.y_min>0, P_ARG);
    mat_pat_struc dpat_c{};
    GEN_RAISE(pat_copy(pat, &dpat_c));
    const double w = (double)limits.x_max - limits.x_min, h = (double)limits.y_max - limits.y_min;
    for (int rep = 0; tile && rep < 10; rep++) {
        const double r = std::min(dpat_c.dx / w, dpat_c.dy / h);
        if (r >= 0.012 || dpat_c.n_shapes >= 15)
            break;
        mat_pat_struc t{};
        int st = mat__pat_tile(&dpat_c, &t);
        // The old copy is released before st is checked; on failure mat__pat_tile has already
        // freed its own partial result.
        mat__pat_free(&dpat_c);
        GEN_RAISE(st);
        dpat_c = t;
        // Refreshes PAT_W and PAT_H so that the next round tiles from the new box.
        st = mat__pat_extent(&dpat_c, NULL);
        if (st != E_OK) {
            mat__pat_free(&dpat_c);
            GEN_RAISE(st);
        }
    }
    *dpat = dpat_c;
    return E_OK;
}

/* ==== Island fill and entry ==== */

static int check_outs(mat_shape_struc **fill_shape_p, int *num_fill_shape_p, mat_shape_struc **border_shape_p,
                      int *num_border_shape_p, mat_pat_disp_rtn disp_shape_ptr)
{
    // Every output pointer must be non-null; the display routine alone may be null.
    GEN_ASSERT(L_PTR(fill_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(num_fill_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(border_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(num_border_shape_p), P_ARG);
    GEN_ASSERT(disp_shape_ptr == NULL || L_PTR(disp_shape_ptr), P_ARG);
    return E_OK;
}

// Fills one island. It first sizes the pattern and sets LARGE_PATTERN, then builds a working
// pattern whose box starts at (0,0). A large pattern only lays out trace cells over the island's
// box. Otherwise it builds grid rectangles, the cell trace and bitmap, and the primary fill. The
// secondary fill over the trace cells and the border rings follow. Working data is freed on every
// path.
int mat__pat_fill_island(mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                         const mat_point_struc *origin, mat_shape_struc **fill_shape_p, int *num_fill_shape_p,
                         mat_shape_struc **border_shape_p, int *num_border_shape_p, mat_pat_disp_rtn disp_shape_ptr)
{
    GEN_ASSERT(L_PTR(cont)&&C_LEGAL_CP(cont), P_ARG);
    GEN_ASSERT(L_PTR(pat) &&pat->n_shapes>0 &&pat->dx>MAT_PAT_EPS &&pat->dy>MAT_PAT_EPS, P_ARG);
    GEN_ASSERT(L_PTR(pat_const), P_ARG);
    GEN_RAISE(check_outs(fill_shape_p, num_fill_shape_p, border_shape_p, num_border_shape_p, disp_shape_ptr));
    for (int i = 0; i < pat->n_shapes; i++)
        GEN_ASSERT(pat->shapes[i].type == MAT_SHAPE_CIRCLE || pat->shapes[i].type == MAT_SHAPE_RECT || pat->shapes[i].type == MAT_SHAPE_SQUARE || pat->shapes[i].type == MAT_SHAPE_CONT || pat->shapes[i].type == MAT_SHAPE_LINE, P_ARG);
    // Sets PAT_W and PAT_H from the caller's pattern; they are used below and by the first tiling
    // round in mat__pat_normalize.
    GEN_RAISE(mat__pat_extent(pat, NULL));
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    const int64_t W = (int64_t)lim.x_max - lim.x_min, H = (int64_t)lim.y_max - lim.y_min;
    // Example: an island box of 100 by 100 against a pattern box of 110 by 110 satisfies 100 ≤
    // 108, so the pattern counts as large.
    LARGE_PATTERN = (W <= PAT_W - 2 && H <= PAT_H - 2) || (PAT_W > MAXINT / 15 && PAT_H > MAXINT / 15);
    mat_pat_struc w{};
    mat_pat_bmp_struc bmp{};
    mat_pat_trace_struc *trc = NULL;
    mat_pat_r2p_struc *r2p = NULL;
    // Everything starts null or zero so that the cleanup below can run from any failure point.
    int n_trace = 0, num_r2p = 0, cdx = 0, cdy = 0;
    mat_shape_struc *prim = NULL, *sec = NULL;
    int n_prim = 0, n_sec = 0;
    mat_pat_sa_struc border{};
    int st = mat__pat_normalize(cont, pat, pat_const->keep_partial, &w);
    mat_point_struc ll{};
    if (st == E_OK)
        st = mat__pat_extent(&w, &ll);
    if (st == E_OK)
        st = mat__pat_shapes_move(w.shapes, w.n_shapes, -ll.x, -ll.y);
    if (st == E_OK && LARGE_PATTERN) {
        cdx = w.dx;
        cdy = w.dy;
        if (!GEN_CHECK(cdx > MAT_PAT_EPS && cdy > MAT_PAT_EPS)) {
            st = P_ARG;
        } else {
            // This is a grid of cells of one step each from the island's lower-left corner.
            // Example: W 250 with cdx 100 gives m = 3 columns, at x_min, x_min + 100 and x_min +
            // 200; 10 spare entries are allocated on top.
            const int64_t m = W / cdx + 1, n = H / cdy + 1;
            if (!GEN_CHECK((m * n + 10) * (int64_t)sizeof(mat_pat_trace_struc) < MAXINT)) {
                st = P_ARG;
            } else {
                trc = (mat_pat_trace_struc *)GEN_CALLOC((int)(m * n + 10), sizeof(mat_pat_trace_struc));
                if (!GEN_CHECK(L_PTR(trc))) {
                    trc = NULL;
                    st = P_ARG;
                } else {
                    for (int64_t i = 0; i < m; i++)
                        for (int64_t j = 0; j < n; j++) {
                            trc[n_trace].x = (int)(lim.x_min + i * cdx);
                            trc[n_trace].y = (int)(lim.y_min + j * cdy);
                            n_trace++;
                        }
                }
            }
        }
    } else if (st == E_OK) {
        cdx = w.dx + 2;
        cdy = w.dy + 2;
        st = mat__pat_r2p_build(cont, origin, cdx, cdy, &r2p, &num_r2p);
        // LARGE_PATTERN is false in this branch, so the check requires at least one grid
        // rectangle.
        if (st == E_OK && !GEN_CHECK(LARGE_PATTERN || num_r2p>0))
            st = P_ARG;
        if (st == E_OK)
            st = mat__pat_trace_build(r2p, num_r2p, cdx, cdy, &bmp, &trc, &n_trace);
        if (st == E_OK && !GEN_CHECK(bmp.dx >0 && bmp.dy >0 && L_PTR(bmp.bmp) && bmp.bmp_length > 0 && bmp.bmp_length < MAXINT))
            st = P_ARG;
        if (st == E_OK)
            st = mat__pat_primary_fill(&w, &bmp, pat_const, &prim, &n_prim);
    }
    // Runs in both branches, on the trace cells; with no trace entries it is skipped.
    if (st == E_OK && n_trace > 0)
        st = mat__pat_secondary_fill(cont, &w, pat_const, trc, n_trace, cdx, cdy, &sec, &n_sec);
    mat_shape_struc *all = NULL;
    if (st == E_OK && n_prim + n_sec > 0) {
        // Entries are copied by value, so contour ownership moves into all. The two source arrays
        // are then freed without their contours.
        all = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)(n_prim + n_sec));
        if (!GEN_CHECK(L_PTR(all))) {
            all = NULL;
            st = P_ARG;
        } else {
            for (int i = 0; i < n_prim; i++)
                all[i] = prim[i];
            for (int i = 0; i < n_sec; i++)
                all[n_prim + i] = sec[i];
            if (L_PTR(prim))
                GEN_FREE(prim);
            if (L_PTR(sec))
                GEN_FREE(sec);
            prim = sec = NULL;
        }
    }
    // Kept apart so that a border failure returns its own status, while any earlier failure
    // returns P_ARG.
    int border_st = E_OK;
    if (st == E_OK) {
        border_st = mat__pat_borders(cont, pat_const, &border);
        st = border_st;
    }
    mat__pat_free(&w);
    mat__pat_bmp_free(&bmp);
    if (L_PTR(trc))
        GEN_FREE(trc);
    mat__pat_r2p_free(r2p, num_r2p);
    // Either the merged array or the separate arrays still hold shapes. Whichever was not used is
    // null, and freeing a null array is accepted.
    if (st != E_OK) {
        GEN_TRACE();
        mat__pat_shapes_free(prim, n_prim);
        mat__pat_shapes_free(sec, n_sec);
        mat__pat_shapes_free(all, n_prim + n_sec);
        return border_st != E_OK ? border_st : P_ARG;
    }
    *fill_shape_p = all;
    *num_fill_shape_p = all ? n_prim + n_sec : 0;
    *border_shape_p = border.n > 0 ? border.s : NULL;
    *num_border_shape_p = border.n;
    // An empty border array is released, and the caller gets null in its place.
    if (border.n == 0 && L_PTR(border.s))
        GEN_FREE(border.s);
    return E_OK;
}

/* Appends an island's shapes behind the running ones; the island's array is consumed. */
static int append_shapes(mat_shape_struc **run_p, int *n_run_p, mat_shape_struc *add, int n_add)
{
    // Nothing is appended for an empty island array.
    if (n_add <= 0)
        return E_OK;
    // The first non-empty array is adopted as it is, with no copy.
    if (*run_p == NULL) {
        *run_p = add;
        *n_run_p = n_add;
        return E_OK;
    }
    GEN_ASSERT(((int64_t)*n_run_p + n_add) * (int64_t)sizeof(mat_shape_struc) < MAXINT, P_ARG);
    mat_shape_struc *s = (mat_shape_struc *)GEN_REALLOC(*run_p, sizeof(mat_shape_struc) * (size_t)(*n_run_p + n_add));
    if (!L_PTR(s)) {
        // On failure the island's shapes and their contours are freed, since they will never be
        // appended.
        mat__pat_shapes_free(add, n_add);
        return P_ARG;
    }
    for (int i = 0; i < n_add; i++)
        s[*n_run_p + i] = add[i];
    // Only the array is freed, because its contours now belong to the copied entries.
    GEN_FREE(add);
    *run_p = s;
    *n_run_p += n_add;
    return E_OK;
}

// Fills each island of the contour and collects the shapes. It sets the display routine for the
// run and clears it at the end. It prepares the contour, applies the margins, brings it to the
// form whose islands can be taken one by one, then fills each island and appends its fill and
// border shapes to the running arrays. The first failure stops the loop.
int mat__pat_fill(const mat_cont_struc *in_cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                  mat_shape_struc **fill_shape_p, int *num_fill_shape_p, mat_shape_struc **border_shape_p,
                  int *num_border_shape_p, mat_pat_disp_rtn disp_shape_ptr)
{
    GEN_ASSERT(L_PTR(in_cont)&&C_LEGAL_CP(in_cont), P_ARG);
    GEN_ASSERT(L_PTR(pat) &&pat->n_shapes>0 &&pat->dx>EPS &&pat->dy>EPS, P_ARG);
    // Both margins are biased by 1000, so a negative value is rejected.
    GEN_ASSERT(L_PTR(pat_const) &&pat_const->cont_margin>=0 &&pat_const->island_margin>=0, P_ARG);
    GEN_RAISE(check_outs(fill_shape_p, num_fill_shape_p, border_shape_p, num_border_shape_p, disp_shape_ptr));
    mat__pat_disp_set(disp_shape_ptr);
    // A contour with no more records than its header holds nothing to fill, so empty outputs are
    // returned.
    if (C_LEGAL_CONT(in_cont) && C_HDR_NREC(in_cont) <= MAT_CONT_CONT_HDR_NUM) {
        *fill_shape_p = *border_shape_p = NULL;
        *num_fill_shape_p = *num_border_shape_p = 0;
        return E_OK;
    }
    mat_cont_struc *prep = NULL, *work = NULL;
    mat_shape_struc *fill = NULL, *border = NULL;
    int n_fill = 0, n_border = 0, nisl = 0;
    // mat__pat_ip_release runs both before and after the island loop.
    mat__pat_ip_release();
    int st = mat__pat_cont_prepare(in_cont, &prep);
    if (st == E_OK)
        st = mat__pat_cont_margins(prep, pat_const, &work);
    // A polygon-form result is copied into a fresh contour sized for its edges plus 10. The old
    // contour is freed whatever the outcome, and the cleanup below frees work if it is set.
    if (st == E_OK && C_LEGAL_POLY(work)) {
        mat_cont_struc *c = NULL;
        st = mat__cont_alloc(C_POLY_NEDGE(work) + 10, &c, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__cont_add_poly(work, &c);
        mat__cont_free(work);
        work = c;
    }
    if (st == E_OK)
        st = mat__cont_to_inh(&work);
    if (st == E_OK)
        st = mat__cont_nisl(work, &nisl);
    for (int k = 0; k < nisl && st == E_OK; k++) {
        mat_cont_struc *isl = NULL;
        st = mat__cont_get_island(work, k, &isl);
        if (st != E_OK)
            break;
        mat_shape_struc *f = NULL, *b = NULL;
        int nf = 0, nb = 0;
        st = mat__pat_fill_island(isl, pat, pat_const, &pat_const->origin, &f, &nf, &b, &nb, disp_shape_ptr);
        // The island contour is freed before st is checked, so it is released on both paths.
        mat__cont_free(isl);
        if (st != E_OK)
            break;
        st = append_shapes(&fill, &n_fill, f, nf);
        // append_shapes has already consumed f; b is freed here because it will never be appended.
        if (st != E_OK) {
            gen__log_report("INTERNAL", "(L_PTR(fill_shape)) at %s %d\n", __FILE__, __LINE__);
            mat__pat_shapes_free(b, nb);
            break;
        }
        st = append_shapes(&border, &n_border, b, nb);
        if (st != E_OK)
            gen__log_report("INTERNAL", "(L_PTR(border_shape)) at %s %d\n", __FILE__, __LINE__);
    }
    // Cleanup mirrors the start: the release runs again, and the prepared and working contours are
    // freed on every path.
    mat__pat_ip_release();
    if (L_PTR(prep))
        mat__cont_free(prep);
    if (L_PTR(work))
        mat__cont_free(work);
    mat__pat_disp_set(NULL);
    // On failure everything collected so far is freed, and the caller's output pointers are left
    // unwritten.
    if (st != E_OK) {
        GEN_TRACE();
        mat__pat_shapes_free(fill, n_fill);
        mat__pat_shapes_free(border, n_border);
        return st;
    }
    *fill_shape_p = fill;
    *num_fill_shape_p = n_fill;
    *border_shape_p = border;
    *num_border_shape_p = n_border;
    return E_OK;
}

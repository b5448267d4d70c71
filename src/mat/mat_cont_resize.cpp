/* mat_cont_resize.cpp
 *     Resizing and stretching contours island by island: every island with its
 *     holes goes polygon by polygon through the offset engine, the pieces are
 *     merged again by the contour engine; closing a set of shapes. */
#include "mat.h"
#include "mat_cop.h"

#include <cmath>
#include <vector>

// Counts the holes that passed the filter in mat__cont_resize_island with an amount e different
// from size_y; it is kept across calls until mat__cont_enlarge_count_reset clears it, and
// mat__cont_enlarge_count_get reads it.
static int enlarge_count = 0; /* holes passed with an enlargement other than size_y */

/* ---- helpers ---- */

static bool is_empty(const mat_cont_struc *cont)
{
    // A NULL pointer, or a legal contour with no records beyond its header and limits, counts as
    // nothing; a polygon is never empty here.
    return !L_PTR(cont) || (C_LEGAL_CONT(cont) && C_HDR_NREC(cont) <= MAT_CONT_CONT_HDR_NUM);
}

// The vector owns the contours its records point to: each one is freed here, and the vector is
// left empty for reuse.
static void ops_release(std::vector<cont_op> &ops)
{
    for (cont_op &op : ops)
        if (L_PTR(op.shape.s.cont))
            mat__cont_free(op.shape.s.cont);
    ops.clear();
}

// The record takes the pointer as it is, so whoever releases the vector frees the contour.
static cont_op cont_record(mat_cont_struc *cont, int op)
{
    cont_op rec{};
    rec.shape.type = MAT_SHAPE_CONT;
    rec.shape.s.cont = cont;
    rec.op = (int16_t)op;
    return rec;
}

static int new_empty(mat_cont_struc **cont_p)
{
    // Using the header count as nalloc gives exactly the header and empty limits records, which is
    // the smallest size mat__cont_alloc accepts.
    GEN_RAISE(mat__cont_alloc(MAT_CONT_CONT_HDR_NUM, cont_p, __FILE__, __LINE__));
    return E_OK;
}

/* The offset engine leaves a polygon as it is for distances below this. */
#define RESIZE_ENGINE_MIN 100

/* A polygon offset by dist with the entry point the settings and mode choose;
 * distances the offset engine would ignore go through round edge strokes. */
static int offset_poly(const mat_poly_struc *poly, int dist, int use_default, int second_mode, mat_cont_struc **res_p)
{
    *res_p = NULL;
    double d = (double)dist;
    // Only non-zero distances strictly between -100 and 100 go to strokes: dist 99 or -99 uses
    // strokes, while 100, -100 and 0 go to the offset engine.
    if (dist != 0 && dist > -RESIZE_ENGINE_MIN && dist < RESIZE_ENGINE_MIN)
        GEN_RAISE(mat__cont_offset_by_strokes(poly, dist, res_p));
    else if (second_mode)
        GEN_RAISE(use_default ? mat__vec_offset_island_nofold(poly, d, res_p)
                              : mat__vec_offset_island_nofold_ext(poly, d, 1.0, res_p));
    else
        GEN_RAISE(use_default ? mat__vec_offset_island(poly, d, res_p) : mat__vec_offset_island_ext(poly, d, 1.0, res_p));
    // An empty result becomes NULL, so callers only need to test the pointer.
    if (L_PTR(*res_p) && is_empty(*res_p)) {
        mat__cont_free(*res_p);
        *res_p = NULL;
    }
    return E_OK;
}

/* Merges the records; a result that is nothing comes back NULL. */
static int merge_records(const std::vector<cont_op> &ops, mat_cont_struc **res_p)
{
    *res_p = NULL;
    GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), NULL, res_p));
    if (L_PTR(*res_p) && is_empty(*res_p)) {
        mat__cont_free(*res_p);
        *res_p = NULL;
    }
    if (L_PTR(*res_p)) {
        // The merged contour is converted to inh form here; if that fails, it is freed so the
        // caller never holds a half-converted result.
        int st = mat__cont_to_inh(res_p);
        if (st != E_OK) {
            mat__cont_free(*res_p);
            *res_p = NULL;
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

/* Closes a progress frame and answers 19005 when it was cancelled on the way. */
static int frame_close(const char *frame, int status)
{
    int stop = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &stop);
    // The frame always closes, but a cancel only replaces success; an earlier error status is
    // kept.
    if (status == E_OK && stop)
        status = MAT_CONT_STATUS_CANCEL;
    return status;
}

/* One polygon's piece becomes a record (a hole's for the difference) and its
 * progress step closes; an empty piece is dropped. */
static int keep_piece(const char *frame, int st, mat_cont_struc *res, bool hole, std::vector<cont_op> &ops,
                      bool *island_rec_p)
{
    // The piece is either handed to ops or freed, never both; island_rec becomes true once any
    // island polygon contributes, and holes alone never set it.
    if (st == E_OK && L_PTR(res) && !is_empty(res)) {
        ops.push_back(cont_record(res, hole ? CONT_OP_DIFF : CONT_OP_UNION));
        *island_rec_p = *island_rec_p || !hole;
    } else if (L_PTR(res)) {
        mat__cont_free(res);
    }
    // The step closes only on success, and its stop flag is ignored; a cancel is caught at the
    // next step open or at frame close.
    if (st == E_OK) {
        int stop = 0;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    }
    return st;
}

/* The records of one island merged into *res_p when one comes from an island;
 * the records released and the progress frame closed on every way out. */
static int island_finish(const char *frame, int st, bool island_rec, std::vector<cont_op> &ops,
                         mat_cont_struc **res_p, unsigned char *ok_p)
{
    // With no island record there is nothing for the hole differences to cut, so *res_p stays NULL
    // and *ok_p stays 0.
    if (st == E_OK && island_rec) {
        st = merge_records(ops, res_p);
        if (st == E_OK && L_PTR(*res_p))
            *ok_p = 1;
    }
    ops_release(ops);
    st = frame_close(frame, st);
    // A cancel found only when the frame closes still discards an island that was already merged.
    if (st != E_OK && L_PTR(*res_p)) {
        mat__cont_free(*res_p);
        *res_p = NULL;
        *ok_p = 0;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* Every polygon of one island, under a progress frame of one step each, made
 * into a piece by piece (poly, &res) (a hole's piece is the difference); the
 * pieces are merged as island_finish does. A cancel gives 19005. */
template <class Piece>
static int island_run(mat_cont_struc *island_cont, const char *frame, mat_cont_struc **res_p, unsigned char *ok_p,
                      Piece piece)
{
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    // rec_ind in each list entry indexes island_cont's records, so each polygon is read where it
    // lies and can be changed in place.
    GEN_RAISE(mat__cont_poly_list(island_cont, &list, &npoly));
    int stop = 0, st = E_OK;
    // The frame has one step per polygon, and each step opens with weight 1.
    progress_open_frame(frame, npoly, __FILE__, __LINE__, &stop);
    std::vector<cont_op> ops;
    ops.reserve((size_t)npoly);
    bool island_rec = false;
    for (int k = 0; k < npoly && st == E_OK; k++) {
        progress_step_open(frame, 1, 1, __FILE__, __LINE__, &stop);
        if (stop) {
            st = MAT_CONT_STATUS_CANCEL;
            break;
        }
        mat_poly_struc *poly = &island_cont[list[k].rec_ind];
        bool hole = !C_POLY_ISLAND(poly);
        mat_cont_struc *res = NULL;
        st = piece(poly, &res);
        // keep_piece frees the piece on error, and the loop then stops with that status.
        st = keep_piece(frame, st, res, hole, ops, &island_rec);
    }
    GEN_FREE(list);
    // island_finish releases ops and closes the frame on both success and error, so nothing is
    // left open after the loop.
    GEN_RAISE(island_finish(frame, st, island_rec, ops, res_p, ok_p));
    return E_OK;
}

/* Replaces a stand-alone polygon by what the per-polygon operation gives. */
template <class Op> static int replace_poly(mat_cont_struc **cont_p, unsigned char *ok_p, Op op)
{
    mat_cont_struc *res_cont = NULL;
    GEN_RAISE(op(*cont_p, &res_cont));
    // A NULL result replaces the polygon with an empty contour but leaves *ok_p at 0.
    if (!L_PTR(res_cont)) {
        mat_cont_struc *empty = NULL;
        GEN_RAISE(new_empty(&empty));
        mat__cont_free(*cont_p);
        *cont_p = empty;
        return E_OK;
    }
    // An illegal result is freed and the original polygon is kept; the status is returned directly
    // rather than raised.
    if (!GEN_CHECK(C_LEGAL_CP(res_cont))) {
        mat__cont_free(res_cont);
        return MAT_CONT_STATUS_ARG;
    }
    mat__cont_free(*cont_p);
    *cont_p = res_cont;
    *ok_p = 1;
    return E_OK;
}

/* Runs the island operation over every island of the contour, merges what
 * they give and installs it; no result leaves the contour as it was. */
template <class Island> static int per_island(mat_cont_struc **cont_p, unsigned char *ok_p, Island island)
{
    // The island count and island extraction below work on the inh form, so the contour is
    // converted in place first.
    if (!C_HDR_INH(*cont_p))
        GEN_RAISE(mat__cont_to_inh(cont_p));
    mat_cont_struc *cont = *cont_p;
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(cont, &nisl));
    std::vector<cont_op> ops;
    ops.reserve((size_t)nisl);
    int st = E_OK;
    for (int n = 0; n < nisl && st == E_OK; n++) {
        mat_cont_struc *isl = NULL;
        // Each island is a separate copy, freed right after the island operation, whatever the
        // outcome.
        st = mat__cont_get_island(cont, n, &isl);
        mat_cont_struc *res = NULL;
        unsigned char ok = 0;
        if (st == E_OK)
            st = island(isl, &res, &ok);
        if (L_PTR(isl))
            mat__cont_free(isl);
        if (st == E_OK && ok && L_PTR(res)) {
            if (C_LEGAL_CONT(res))
                res[0].e.hdr.is_inh &= ~MAT_HDR_INH;
            ops.push_back(cont_record(res, CONT_OP_UNION));
        } else if (L_PTR(res)) {
            mat__cont_free(res);
        }
    }
    // When no island gives a result, the contour is left as it was and *ok_p stays 0.
    if (st != E_OK || ops.empty()) {
        ops_release(ops);
        GEN_RAISE(st);
        return E_OK;
    }
    mat_cont_struc *res_cont = NULL;
    st = merge_records(ops, &res_cont);
    ops_release(ops);
    GEN_RAISE(st);
    if (L_PTR(res_cont) && C_LEGAL_POLY(res_cont)) {
        mat_cont_struc *wrap = NULL;
        // A merged result that is a bare polygon is wrapped in a contour. Its nedge + 2 records
        // plus the two contour header records make nedge + 4; for example, 4 edges need 8 records.
        st = mat__cont_alloc(C_POLY_NEDGE(res_cont) + 4, &wrap, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__cont_add_poly(res_cont, &wrap);
        if (st == E_OK)
            wrap[0].e.hdr.is_inh |= MAT_HDR_INH;
        mat__cont_free(res_cont);
        res_cont = wrap;
        if (st != E_OK) {
            mat__cont_free(wrap);
            GEN_RAISE(st);
        }
    } else if (L_PTR(res_cont) && !GEN_CHECK(C_LEGAL_CP(res_cont))) {
        mat__cont_free(res_cont);
        return MAT_CONT_STATUS_ARG;
    }
    // Unlike replace_poly, a merge that yields nothing installs an empty contour and reports *ok_p
    // = 1.
    if (!L_PTR(res_cont))
        GEN_RAISE(new_empty(&res_cont));
    mat__cont_free(*cont_p);
    *cont_p = res_cont;
    *ok_p = 1;
    return E_OK;
}

/* ---- resize ---- */

int mat__cont_resize_island(mat_cont_struc *island_cont, int size_x, int size_y, const mat_poly_filter_struc *filter,
                            int use_default, mat_cont_struc **res_p, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(island_cont) && C_LEGAL_CP(island_cont) && L_PTR(res_p) && L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    *res_p = NULL;
    GEN_RAISE(island_run(island_cont, "Enlarging...", res_p, ok_p, [&](mat_poly_struc *poly, mat_cont_struc **res_p) {
        unsigned char passed = 1;
        int e = 0;
        // size_y goes by address, so any value the filter leaves there holds for this polygon and
        // the rest of the island.
        int st = mat__cont_poly_filter(poly, filter, &passed, &size_y, &e);
        bool hole = !C_POLY_ISLAND(poly);
        if (st == E_OK && !hole) {
            st = offset_poly(poly, size_x, use_default, 0, res_p);
        } else if (st == E_OK) {
            // A hole gets size_y - e, or 0 when it fails the filter. For example, size_y 200 and e
            // 50 give 150. The reversed hole is then offset by -150, and its piece is subtracted
            // from the island.
            int d = passed ? size_y - e : 0;
            if (passed && e != size_y)
                enlarge_count++;
            // Reversing makes the hole read as an island for the offset; it is reversed back below
            // even when the offset fails, and the first error wins.
            st = mat__poly_reverse(poly);
            if (st == E_OK)
                st = d == 0 ? mat__cont_poly_to_cont(poly, 1, res_p) : offset_poly(poly, -d, use_default, 0, res_p);
            int st2 = mat__poly_reverse(poly);
            if (st == E_OK)
                st = st2;
        }
        // Each non-empty piece goes through mat__sip_fix_silent before it becomes a record.
        if (st == E_OK && L_PTR(*res_p))
            st = mat__sip_fix_silent(res_p);
        return st;
    }));
    return E_OK;
}

int mat__cont_resize_gen(mat_cont_struc **cont_p, int size_x, int size_y, const mat_poly_filter_struc *filter,
                         int use_default, int second_mode, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p) && L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    // With no sizes and no filter there is nothing to do: the contour is untouched and still
    // reports ok.
    if (size_x == 0 && size_y == 0 && filter == NULL) {
        *ok_p = 1;
        return E_OK;
    }
    if (C_LEGAL_POLY(*cont_p)) {
        // A stand-alone polygon ignores size_y and the filter; size_x 0 leaves it unchanged with
        // ok at 0.
        if (size_x == 0)
            return E_OK;
        // second_mode affects only stand-alone polygons; the per-island path always offsets with
        // mode 0.
        GEN_RAISE(replace_poly(cont_p, ok_p, [&](mat_cont_struc *poly, mat_cont_struc **res_p) {
            return offset_poly(poly, size_x, use_default, second_mode, res_p);
        }));
        return E_OK;
    }
    GEN_RAISE(per_island(cont_p, ok_p, [&](mat_cont_struc *isl, mat_cont_struc **res_p, unsigned char *isl_ok_p) {
        return mat__cont_resize_island(isl, size_x, size_y, filter, use_default, res_p, isl_ok_p);
    }));
    return E_OK;
}

int mat__cont_resize(mat_cont_struc **cont_p, int size, unsigned char *ok_p)
{
    GEN_RAISE(mat__cont_resize_gen(cont_p, size, size, NULL, 1, 0, ok_p));
    return E_OK;
}

int mat__cont_resize_mode(mat_cont_struc **cont_p, int size, int mode, unsigned char *ok_p)
{
    // Modes 0 and 1 select the _ext engine entry points with factor 1.0, and any other mode
    // selects the default ones.
    GEN_RAISE(mat__cont_resize_gen(cont_p, size, size, NULL, mode == 0 || mode == 1 ? 0 : 1, 0, ok_p));
    return E_OK;
}

int mat__cont_resize_xy(mat_cont_struc **cont_p, int size_x, int size_y, const mat_poly_filter_struc *filter,
                        int use_default, unsigned char *ok_p)
{
    GEN_RAISE(mat__cont_resize_gen(cont_p, size_x, size_y, filter, use_default, 0, ok_p));
    return E_OK;
}

int mat__cont_resize_sizes(mat_cont_struc **cont_p, int size_x, int size_y, const mat_poly_filter_struc *filter,
                           int use_default, unsigned char *ok_p)
{
    GEN_RAISE(mat__cont_resize_gen(cont_p, size_x, size_y, filter, use_default, 0, ok_p));
    return E_OK;
}

int mat__cont_resize_xy_alt(mat_cont_struc **cont_p, int size_x, int size_y, int use_default, unsigned char *ok_p)
{
    // This is the only resize entry point that passes second_mode 1, which selects the nofold
    // offsets for a stand-alone polygon.
    GEN_RAISE(mat__cont_resize_gen(cont_p, size_x, size_y, NULL, use_default, 1, ok_p));
    return E_OK;
}

int mat__cont_enlarge_count_reset(void)
{
    enlarge_count = 0;
    return E_OK;
}

int mat__cont_enlarge_count_get(int *n_p)
{
    GEN_ASSERT(L_PTR (n_p), MAT_CONT_STATUS_ARG);
    *n_p = enlarge_count;
    return E_OK;
}

int mat__cont_axis(const mat_cont_struc *cont, double *axis_p, double *axis_with_holes)
{
    GEN_ASSERT(L_PTR(axis_with_holes) && C_LEGAL_CP(cont), MAT_CONT_STATUS_ARG);
    // Both outputs are always -1.0; axis_p is optional.
    if (L_PTR(axis_p))
        *axis_p = -1.0;
    *axis_with_holes = -1.0;
    return E_OK;
}

/* ---- stretch ---- */

/* The polygon's own amount on one axis: the stretch in proportion to how far
 * its far side reaches from the centre towards the contour's edge. A contour
 * without extent on the axis has no proportion: 19001 before any division. */
static int axis_amount(int c, int p_min, int p_max, int l_min, int l_max, int stretch, double *f_p)
{
    // For example, c 50, polygon 60..90, limits 0..100 and stretch 20 give d1 -10 and d2 40. The
    // far side is on the right, so div is 100 - 50 = 50 and the amount is 20 * 40 / 50 = 16.
    double d1 = (double)c - p_min, d2 = (double)p_max - c;
    double div = d1 >= d2 ? (double)c - l_min : (double)l_max - c;
    GEN_ASSERT(div != 0.0, MAT_CONT_STATUS_ARG);
    *f_p = stretch * (d1 >= d2 ? d1 : d2) / div;
    return E_OK;
}

int mat__cont_stretch_island(mat_cont_struc *island_cont, int stretch_x, int stretch_y, const mat_point_struc *c,
                             const mat_limits_struc *lim, mat_cont_struc **res_p, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(island_cont) && C_LEGAL_CP(island_cont) && L_PTR(c) && L_PTR(lim) && L_PTR(res_p) && L_PTR(ok_p),
               MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    *res_p = NULL;
    GEN_RAISE(island_run(island_cont, "Stretch...", res_p, ok_p, [&](mat_poly_struc *poly, mat_cont_struc **res_p) {
        bool hole = !C_POLY_ISLAND(poly);
        // A hole is reversed so the resize treats it like an island, and it is restored afterwards
        // in every case.
        int st = hole ? mat__poly_reverse(poly) : E_OK;
        const mat_limits_struc &pl = C_POLY_LIMITS(poly);
        double size_x_pol = 0, size_y_pol = 0;
        if (st == E_OK)
            st = axis_amount(c->x, pl.x_min, pl.x_max, lim->x_min, lim->x_max, stretch_x, &size_x_pol);
        if (st == E_OK)
            st = axis_amount(c->y, pl.y_min, pl.y_max, lim->y_min, lim->y_max, stretch_y, &size_y_pol);
        double size_x = stretch_x, size_y = stretch_y;
        // The polygon's own amount must have the same sign as the requested stretch, or the piece
        // fails with 19001.
        if (st == E_OK && !GEN_CHECK(size_x_pol * size_x >= 0))
            st = MAT_CONT_STATUS_ARG;
        if (st == E_OK && !GEN_CHECK(size_y_pol * size_y >= 0))
            st = MAT_CONT_STATUS_ARG;
        if (st == E_OK)
            st = mat__vec_poly_resize_xy_at(poly, size_x_pol, size_y_pol, c, res_p);
        if (hole) {
            int st2 = mat__poly_reverse(poly);
            if (st == E_OK)
                st = st2;
        }
        return st;
    }));
    return E_OK;
}

int mat__cont_stretch_gen(mat_cont_struc **cont_p, int stretch_x, int stretch_y, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p) && L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    // Zero stretch returns with *ok_p at 0, unlike the zero-size case of mat__cont_resize_gen.
    if (stretch_x == 0 && stretch_y == 0)
        return E_OK;
    if (C_LEGAL_POLY(*cont_p)) {
        GEN_RAISE(replace_poly(cont_p, ok_p, [&](mat_cont_struc *poly, mat_cont_struc **res_p) {
            // A stand-alone polygon gets the full stretch directly, with no proportion to any
            // limits.
            int st = mat__vec_poly_resize_xy(poly, (double)stretch_x, (double)stretch_y, res_p);
            if (st == E_OK && L_PTR(*res_p) && is_empty(*res_p)) {
                mat__cont_free(*res_p);
                *res_p = NULL;
            }
            return st;
        }));
        return E_OK;
    }
    if (!C_HDR_INH(*cont_p))
        GEN_RAISE(mat__cont_to_inh(cont_p));
    // The limits and centre are taken once, from the whole contour after conversion, and every
    // island is scaled against them; integer division floors the centre, so limits 0..101 give 50.
    mat_limits_struc lim = C_HDR_LIMITS(*cont_p);
    mat_point_struc c = {(lim.x_min + lim.x_max) / 2, (lim.y_min + lim.y_max) / 2};
    GEN_RAISE(per_island(cont_p, ok_p, [&](mat_cont_struc *isl, mat_cont_struc **res_p, unsigned char *isl_ok_p) {
        return mat__cont_stretch_island(isl, stretch_x, stretch_y, &c, &lim, res_p, isl_ok_p);
    }));
    return E_OK;
}

int mat__cont_resize_hi_prec(mat_cont_struc **cont_p, int stretch_x, int stretch_y, unsigned char *ok_p)
{
    int before = 0;
    GEN_RAISE(mat__cop_ultra_hi_prec_get(&before));
    GEN_RAISE(mat__cop_ultra_hi_prec_on());
    int st = mat__cont_stretch_gen(cont_p, stretch_x, stretch_y, ok_p);
    // The previous precision setting is restored even when the stretch fails, and the stretch's
    // error is reported before the restore's.
    int st2 = mat__cop_ultra_hi_prec_set(before);
    GEN_RAISE(st);
    GEN_RAISE(st2);
    return E_OK;
}

/* ---- closing a set of shapes ---- */

int mat__cont_shapes_close(const mat_shape_struc *shapes, int n, int dist, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(shapes) && n > 0 && L_PTR(cont_p), MAT_CONT_STATUS_ARG);
    std::vector<cont_op> cont_op;
    cont_op.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        ::cont_op rec{};
        rec.shape = shapes[i];
        rec.op = CONT_OP_UNION;
        cont_op.push_back(rec);
    }
    mat_cont_struc *cont = NULL;
    // All shapes are united into one contour before the closing.
    GEN_RAISE(mat__cop_contourize(cont_op.data(), n, NULL, &cont));
    if (!L_PTR(cont))
        GEN_RAISE(new_empty(&cont));
    if (C_LEGAL_POLY(cont)) {
        mat_cont_struc *wrap = NULL;
        int st = mat__cont_alloc(C_POLY_NEDGE(cont) + 4, &wrap, __FILE__, __LINE__);
        if (st == E_OK)
            st = mat__cont_add_poly(cont, &wrap);
        mat__cont_free(cont);
        cont = wrap;
        if (st != E_OK) {
            mat__cont_free(wrap);
            GEN_RAISE(st);
        }
    }
    unsigned char ok = 0;
    // The union is first grown by dist with holes left at size_y 0, then shrunk by dist on both
    // sizes, so gaps the growth filled stay filled. The shrink runs only when the growth reported
    // ok.
    int st = mat__cont_resize_gen(&cont, dist, 0, NULL, 0, 1, &ok);
    if (st == E_OK && ok)
        st = mat__cont_resize_gen(&cont, -dist, -dist, NULL, 0, 1, &ok);
    // A closing that is not ok, or that leaves nothing, is logged and answered with 19001.
    if (st == E_OK && (!ok || is_empty(cont))) {
        gen__log_report("INTERNAL", "(ok) at %s %d\n", __FILE__, __LINE__);
        st = MAT_CONT_STATUS_ARG;
    }
    if (st == E_OK)
        st = mat__cont_to_inh(&cont);
    // On any failure the work contour is freed and *cont_p is not written.
    if (st != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    *cont_p = cont;
    return E_OK;
}

/* dml_eda_cenv.cpp
 *     The envelope of a placed component: its placed package body united
 *     with the toeprint pads of the outer copper layer that its pins stand
 *     on (in the exposed mode only where the solder mask leaves them open),
 *     computed on demand and kept until it is invalidated. Rows of more than
 *     two pads are first grouped into one shape per row. */
#include "dml.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Builds and caches the outline that a placed component occupies. A request checks the side and
// invalidates a stale side's envelopes. It then computes at ultra-high contour precision: the
// package outline is placed, each placed pin queries the outer copper layer's feature cache, and
// the pads found are sorted into three lists by how they lie against the body. Pads that contain
// the body replace it, rows of pads are grouped, pads lying apart are joined to the body, and the
// union's first island, holes dropped, is stored in the component record. A separate routine
// collects toeprint pad features by box matching.
#define CENV_MAX_UNION 1000
// Step by which pad lists and the toeprint arrays grow once they are full, so a list preallocated
// to 8 pins grows to 108 on its ninth entry.
#define CENV_GROW_STEP 100
// Slack in coordinate units for a pad to fall inside a group rectangle or to count as the end at
// one of its edges; it is also the least spread two ends must have.
#define CENV_GROUP_TOL 10
// Distance each bridge reaches into the group rectangle past the nearest points of the end pads;
// it is also added to the bridge thickness.
#define CENV_BRIDGE_REACH 100
// Slack allowed when testing whether one bounding box lies within another in toeprint matching.
#define CENV_TOEP_TOL 10160
// Fraction of either box's area that the overlap of a pad box and a pin box must reach for the two
// to match.
#define CENV_TOEP_AREA 0.666666

/* The index lists of the feature cache, kept for the life of the program. */
static ind_str cenv_outer_list = {nullptr, 0, 0};
// cenv_outer_list holds the hits of each pin query in cenv_pin_pads; this list holds the
// solder-mask hits for one pad, and the next one holds the toeprint hits for one pin.
static ind_str cenv_mask_list = {nullptr, 0, 0};
static ind_str cenv_toep_list = {nullptr, 0, 0};

// Only the count is reset, so the index buffer is kept and reused by the next filter call.
static void cenv_list_empty(ind_str *list)
{
    list->num_ind = 0;
}

// Rectangle from its lower-left corner and size; the rest of the struct is zeroed, so it owns no
// contour and needs no free.
static mat_shape_struc cenv_rect_shape(int x, int y, int w, int h)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x, y};
    s.s.rect.w = w, s.s.rect.h = h;
    return s;
}

/* Reports a failed allocation by its condition text; returns 230002. */
static int cenv_alloc_fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    gen__err_sound();
    return DML_EDA_STATUS_ALLOC;
}

/* One union entry. */
static cont_op cenv_op(const mat_shape_struc &s)
{
    // The shape struct is copied, but a contour pointer in it stays shared, so the op never owns
    // what it points to and must not be freed on its own.
    cont_op op;
    op.shape = s;
    op.op = CONT_OP_UNION;
    return op;
}

// Frees the first num shapes, then the array, and zeroes the counters so a later free or add
// starts from an empty list.
static void cenv_pads_free(dml_eda_pads_struc *pads)
{
    for (int i = 0; i < pads->num; i++)
        dml_eda_shape_free(&pads->toeps[i]);
    if (pads->toeps)
        GEN_FREE(pads->toeps);
    pads->toeps = nullptr;
    pads->num = pads->alloc = 0;
}

/* Appends a shape (its contour handed over) to a pad list growing by 100. */
static int cenv_pads_add(dml_eda_pads_struc *pads, const mat_shape_struc *s)
{
    // A full list grows by 100 entries, for example from 0 to 100 or from 100 to 200; if realloc
    // fails the list is left as it was and the shape remains the caller's.
    if (pads->num >= pads->alloc) {
        int alloc = pads->alloc + CENV_GROW_STEP;
        mat_shape_struc *grown = (mat_shape_struc *)GEN_REALLOC(pads->toeps, sizeof(mat_shape_struc) * (size_t)alloc);
        if (grown == NULL)
            return DML_EDA_STATUS_ALLOC;
        pads->toeps = grown;
        pads->alloc = alloc;
    }
    // Shallow copy: the list now owns the contour, and the caller must not free it.
    pads->toeps[pads->num++] = *s;
    return E_OK;
}

/* The feature that hit ind of a feature-cache query stands for, read from
 * lyrid into *f (the caller frees it); *skip_p when the cache marks the hit
 * to be passed over (nothing read then). */
static int cenv_hit_feature(int fcid, int ind, int lyrid, dml_f_struc *f, int *f_ind_p, bool *skip_p)
{
    // The layer of the hit is read but ignored; the feature is always read from lyrid. Zeroing f
    // up front means a skipped or failed hit leaves nothing for the caller to free.
    int hit_lyrid = NULL_DID, skip = 0;
    std::memset(f, 0, sizeof(*f));
    int status = dml__fcg_get_info_by_fc(fcid, ind, &hit_lyrid, f_ind_p, &skip);
    *skip_p = skip != 0;
    if (status != E_OK || *skip_p)
        return status;
    return dml__f_get(lyrid, *f_ind_p, f, __FILE__, __LINE__);
}

/* ---- Pads against the body ---- */

/* dml__eda_pad_body_relation
 *     How a pad lies against the body: PAD_INSIDE_BODY, PAD_INCLUDE_BODY
 *     (the body inside the pad), PAD_OUTSIDE_BODY or PAD_OVERLAP_BODY. A pad
 *     meeting a rectangular body's box always overlaps it.
 * Writes *relation_p; returns 0, 230001 or a callee's status. */
int dml__eda_pad_body_relation(const mat_shape_struc *body, const mat_limits_struc *body_limits,
                               const mat_shape_struc *pad, int *relation_p)
{
    GEN_ASSERT(L_PTR(body) && L_PTR(body_limits) && L_PTR(pad) && L_PTR(relation_p), DML_EDA_STATUS_ARG);
    const mat_limits_struc &B = *body_limits;
    mat_limits_struc P;
    GEN_RAISE(mat__trans_shape_limits(pad, &P));
    // Only for a rectangle or square body does the bounding box equal the shape, so containment in
    // the box proves the pad is inside the body.
    bool box_body = body->type == MAT_SHAPE_RECT || body->type == MAT_SHAPE_SQUARE;
    if (box_body && P.x_min >= B.x_min && P.y_min >= B.y_min && P.x_max <= B.x_max && P.y_max <= B.y_max) {
        *relation_p = PAD_INSIDE_BODY;
        return E_OK;
    }
    // Disjoint boxes prove disjoint shapes for any body outline, so no distance call is needed.
    if (P.x_min > B.x_max || P.y_min > B.y_max || P.x_max < B.x_min || P.y_max < B.y_min) {
        *relation_p = PAD_OUTSIDE_BODY;
        return E_OK;
    }
    if (box_body) {
        *relation_p = PAD_OVERLAP_BODY;
        return E_OK;
    }
    mat_dist_struc d;
    // The pad is the first argument, so inclusion 2-in-1 means the body lies inside the pad, and
    // 1-in-2 means the pad lies inside the body.
    GEN_RAISE(mat__dist_shapes(pad, body, &d, DIST_MODE_FULL));
    // Crossing edges take precedence over any inclusion result.
    if (d.intersect)
        *relation_p = PAD_OVERLAP_BODY;
    else if (d.inclusion == MAT_DIST_INC_2_IN_1)
        *relation_p = PAD_INCLUDE_BODY;
    else if (d.inclusion == MAT_DIST_INC_1_IN_2)
        *relation_p = PAD_INSIDE_BODY;
    else
        *relation_p = PAD_OUTSIDE_BODY;
    return E_OK;
}

/* dml__eda_classify_pad
 *     Appends the pad to the list of its relation to the body; a pad inside
 *     the body is dropped. The pad's contour goes to the list or is freed.
 * Returns 0, 230001, 230002 or a callee's status. */
int dml__eda_classify_pad(const mat_shape_struc *body, const mat_limits_struc *body_limits, mat_shape_struc *pad,
                          dml_eda_pads_struc *outside, dml_eda_pads_struc *overlap, dml_eda_pads_struc *include)
{
    GEN_ASSERT(L_PTR(pad) && L_PTR(outside) && L_PTR(overlap) && L_PTR(include), DML_EDA_STATUS_ARG);
    int relation = 0;
    // On failure the pad's contour is freed before the status is raised, so the caller must not
    // free it again.
    int status = dml__eda_pad_body_relation(body, body_limits, pad, &relation);
    if (status != E_OK) {
        dml_eda_shape_free(pad);
        GEN_RAISE(status);
    }
    // Picks the target list from the relation; only PAD_INSIDE_BODY, or an unknown value, maps to
    // no list.
    dml_eda_pads_struc *list = relation == PAD_OUTSIDE_BODY ? outside
                               : relation == PAD_OVERLAP_BODY ? overlap
                               : relation == PAD_INCLUDE_BODY ? include
                                                              : nullptr;
    // A pad inside the body adds nothing to the union, so it is freed. The assert then rejects any
    // other value with status 230001, after the pad has already been freed.
    if (list == nullptr) {
        dml_eda_shape_free(pad);
        GEN_ASSERT(relation == PAD_INSIDE_BODY, DML_EDA_STATUS_ARG);
        return E_OK;
    }
    // A failed append frees the pad here, and the logged condition names the list that could not
    // grow.
    if (cenv_pads_add(list, pad) != E_OK) {
        dml_eda_shape_free(pad);
        return cenv_alloc_fail(list == outside   ? "(L_PTR(pads_outside_body->toeps))"
                               : list == overlap ? "(L_PTR(pads_overlap_body->toeps))"
                                                 : "(L_PTR(pads_include_body->toeps))",
                               __LINE__);
    }
    return E_OK;
}

/* Unites cont_op entries with the default setup, progress suspended. */
static int cenv_unite(const cont_op *ops, int num, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    // Progress reporting stays off only for the contourize call. It is switched back on before a
    // failure is raised, so an error cannot leave it suspended.
    gen__com_progress_suspend(1, __FILE__, __LINE__);
    cop_setup setup;
    int status = mat__cop_setup_init(&setup);
    if (status == E_OK)
        status = mat__cop_contourize(ops, num, &setup, res_p);
    gen__com_progress_suspend(0, __FILE__, __LINE__);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__eda_classify_exposed_pad
 *     Classifies the parts of a pad that the solder-mask openings over it
 *     leave exposed; a pad with no mask feature over it does not count. The
 *     pad itself stays the caller's.
 * Returns 0, 230002 or a callee's status. */
int dml__eda_classify_exposed_pad(const mat_shape_struc *body, const mat_limits_struc *body_limits,
                                  mat_shape_struc *pad, dml_eda_pads_struc *outside, dml_eda_pads_struc *overlap,
                                  dml_eda_pads_struc *include, int sm_lyrid, int sm_fcid)
{
    GEN_ASSERT(L_PTR(pad), DML_EDA_STATUS_ARG);
    // The static mask list is shared, so it is emptied before each query to drop the hits of the
    // previous pad.
    cenv_list_empty(&cenv_mask_list);
    dml_fcg_query query;
    std::memset(&query, 0, sizeof(query));
    query.mode = 2;
    // The solder-mask cache is searched with the pad's bounding box.
    GEN_RAISE(mat__trans_shape_limits(pad, &query.limits));
    GEN_RAISE(dml__fcg_filter(sm_fcid, &query, &cenv_mask_list));
    // When no mask feature lies over the pad, the pad is not classified at all and so adds nothing
    // to the envelope.
    if (cenv_mask_list.num_ind <= 0)
        return E_OK;
    std::vector<cont_op> ops;
    int status = E_OK;
    // The loop ends at the first failure. A feature that fails to convert is not added; its status
    // still stops the loop.
    for (int i = 0; i < cenv_mask_list.num_ind && status == E_OK; i++) {
        int f_ind = -1;
        bool skip = false;
        dml_f_struc f;
        status = cenv_hit_feature(sm_fcid, cenv_mask_list.ind[i], sm_lyrid, &f, &f_ind, &skip);
        if (status != E_OK)
            break;
        if (skip)
            continue;
        cont_op op;
        std::memset(&op, 0, sizeof(op));
        // The contour made for each mask feature is owned by ops and freed after the union,
        // whether or not the union succeeds.
        status = dml__f_to_cont(&f, &op.shape);
        dml__f_arr_free(&f, 1);
        if (status == E_OK) {
            op.op = CONT_OP_UNION;
            ops.push_back(op);
        }
    }
    mat_cont_struc *mask = nullptr, *common = nullptr;
    // If every hit was skipped, ops is empty, mask stays null and the pad adds nothing.
    if (status == E_OK && !ops.empty())
        status = cenv_unite(ops.data(), (int)ops.size(), &mask);
    for (cont_op &op : ops)
        dml_eda_shape_free(&op.shape);
    GEN_RAISE(status);
    if (mask == nullptr)
        return E_OK;
    // Union of the mask openings followed by intersection with the pad yields the part of the pad
    // the mask leaves open. The pad is copied shallowly into the op, so its contour stays the
    // caller's.
    cont_op two[2];
    std::memset(two, 0, sizeof(two));
    two[0].shape.type = MAT_SHAPE_CONT;
    two[0].shape.s.cont = mask;
    two[0].op = CONT_OP_UNION;
    two[1].shape = *pad;
    two[1].op = CONT_OP_INTERSECT;
    status = cenv_unite(two, 2, &common);
    mat__cont_free(mask);
    GEN_RAISE(status);
    int npoly = 0;
    // After conversion to the inherited form, each island polygon becomes a separate piece. Hole
    // polygons are skipped, and each piece's contour is handed to dml__eda_classify_pad, which
    // either keeps or frees it.
    status = mat__cont_to_inh(&common);
    if (status == E_OK)
        status = mat__cont_npoly(common, &npoly);
    // A failed polygon read sets status, which ends the loop through its condition; the common
    // contour is still freed below.
    for (int k = 0; k < npoly && status == E_OK; k++) {
        mat_poly_struc *poly = nullptr;
        status = mat__cont_poly_get(common, k, &poly);
        if (status != E_OK || !C_POLY_ISLAND(poly))
            continue;
        mat_shape_struc piece;
        std::memset(&piece, 0, sizeof(piece));
        piece.type = MAT_SHAPE_CONT;
        status = mat__cont_poly_to_cont(poly, 1, &piece.s.cont);
        if (status == E_OK)
            status = dml__eda_classify_pad(body, body_limits, &piece, outside, overlap, include);
    }
    mat__cont_free(common);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Pad groups ---- */

/* The y (vertical group) or x of an end where it faces side S, with the
 * range across S widened by the end's nearest points. */
struct cenv_end {
    // False when the end pad is a rectangle or square; then its position comes from rect alone and
    // it does not widen the bridge's cross range.
    bool has_shape;
    mat_shape_struc shape; /* the pad's shape, or its rectangle */
    // The end pad's original bounding box taken from rects_sav.
    dml_eda_rect_struc rect;
};

// A box end gives the centre of its rectangle along the row and leaves lo and hi unchanged. For
// example, for a vertical group, a box at y 100 with height 40 gives 120. A shaped end uses its
// nearest points to S: the first end takes the smaller along-coordinate and the second the larger,
// so the bridge spans the gap between the two ends.
static int cenv_end_along(const cenv_end &e, const mat_shape_struc &S, bool vertical, bool first, long long *lo,
                          long long *hi, long long *along)
{
    if (!e.has_shape) {
        *along = vertical ? e.rect.y + e.rect.h / 2 : e.rect.x + e.rect.w / 2;
        return E_OK;
    }
    mat_dist_struc d;
    GEN_RAISE(mat__dist_shapes(&e.shape, &S, &d, DIST_MODE_FULL));
    long long a1 = vertical ? d.p1.x : d.p1.y, a2 = vertical ? d.p2.x : d.p2.y;
    *lo = std::min({*lo, a1, a2});
    *hi = std::max({*hi, a1, a2});
    long long b1 = vertical ? d.p1.y : d.p1.x, b2 = vertical ? d.p2.y : d.p2.x;
    *along = first ? std::min(b1, b2) : std::max(b1, b2);
    return E_OK;
}

/* The shape of one row group (R the group rectangle), appended to the new
 * list. */
static int cenv_group_shape(const dml_eda_pads_struc *pads, const dml_eda_rect_struc *rects_sav,
                            std::vector<char> &checked, const dml_eda_rect_struc &R, mat_shape_struc *out)
{
    // The far edges are kept in long long so that x + w cannot overflow int.
    long long x0 = R.x, x1 = (long long)R.x + R.w, y0 = R.y, y1 = (long long)R.y + R.h;
    int left = -1, right = -1, top = -1, bottom = -1;
    // Collects every unchecked pad whose original box lies within R widened by 10 on each side. It
    // marks each one checked, so no later group takes it, and records the first pad found at each
    // edge of R as that edge's end.
    for (int i = 0; i < pads->num; i++) {
        const dml_eda_rect_struc &r = rects_sav[i];
        if (checked[(size_t)i] || r.x < x0 - CENV_GROUP_TOL || (long long)r.x + r.w > x1 + CENV_GROUP_TOL ||
            r.y < y0 - CENV_GROUP_TOL || (long long)r.y + r.h > y1 + CENV_GROUP_TOL)
            continue;
        checked[(size_t)i] = 1;
        if (left < 0 && std::llabs(r.x - x0) < CENV_GROUP_TOL)
            left = i;
        if (right < 0 && std::llabs((long long)r.x + r.w - x1) < CENV_GROUP_TOL)
            right = i;
        if (top < 0 && std::llabs((long long)r.y + r.h - y1) < CENV_GROUP_TOL)
            top = i;
        if (bottom < 0 && std::llabs(r.y - y0) < CENV_GROUP_TOL)
            bottom = i;
    }
    // d is the x spread between the left and right ends, and g the y spread between the top and
    // bottom ends. A spread below 10 drops that pair; for example, left at x 0 and right at x 4
    // give d 4, so both are cleared.
    long long d = 0, g = 0;
    if (left >= 0 && right >= 0) {
        d = (long long)rects_sav[right].x - rects_sav[left].x;
        if (d < CENV_GROUP_TOL)
            d = 0, left = right = -1;
    }
    if (top >= 0 && bottom >= 0) {
        g = (long long)rects_sav[top].y - rects_sav[bottom].y;
        if (g < CENV_GROUP_TOL)
            g = 0, top = bottom = -1;
    }
    // The group counts as vertical when its y spread exceeds its x spread. For example, a single
    // column with d 0 and g 500 joins its bottom and top pads.
    bool vertical = d < g;
    int e1 = vertical ? bottom : left, e2 = vertical ? top : right;
    *out = cenv_rect_shape(R.x, R.y, R.w, R.h);
    if (e1 < 0 || e2 < 0)
        return E_OK;
    cenv_end ends[2];
    int idx[2] = {e1, e2};
    bool box_ended = false;
    for (int k = 0; k < 2; k++) {
        const mat_shape_struc &ps = pads->toeps[idx[k]];
        ends[k].rect = rects_sav[idx[k]];
        ends[k].has_shape = !(ps.type == MAT_SHAPE_RECT || ps.type == MAT_SHAPE_SQUARE);
        if (ends[k].has_shape)
            ends[k].shape = ps;
        else {
            ends[k].shape = cenv_rect_shape(ends[k].rect.x, ends[k].rect.y, ends[k].rect.w, ends[k].rect.h);
            // With at least one box end, the island's edges are merged below instead of having its
            // holes dropped.
            box_ended = true;
        }
    }
    if (!ends[0].has_shape && !ends[1].has_shape)
        return E_OK;

    // At most four entries: the two ends and up to two bridges.
    cont_op ops[4];
    int num_ops = 0;
    auto add = [&](const mat_shape_struc &s) {
        ops[num_ops].shape = s;
        ops[num_ops].op = CONT_OP_UNION;
        num_ops++;
    };
    mat_shape_struc S;
    std::memset(&S, 0, sizeof(S));
    // S is a segment running along one side of the group rectangle, and the nearest points of each
    // end are measured against it.
    S.type = MAT_SHAPE_SEG;
    /* bridge 1 along the right (top) side, bridge 2 along the left (bottom) */
    mat_shape_struc bridge[2];
    bool have_bridge[2] = {false, false};
    // Bridge 0 runs along x1 (vertical) or y1, and bridge 1 along x0 or y0.
    for (int b = 0; b < 2; b++) {
        long long side = vertical ? (b == 0 ? x1 : x0) : (b == 0 ? y1 : y0);
        if (vertical)
            S.s.seg = {{(int32_t)side, (int32_t)y0}, {(int32_t)side, (int32_t)y1}};
        else
            S.s.seg = {{(int32_t)x0, (int32_t)side}, {(int32_t)x1, (int32_t)side}};
        // Worked example for a vertical group: on side x1 = 1000 with nearest points at 980, lo is
        // 980 and hi is 1000, so bridge 0 starts at 880 with thickness 120. On side x0 = 0 with
        // points at 20, lo is 0 and hi is 20, so bridge 1 starts at 0 with thickness 120. Either
        // way the bridge reaches 100 into the rectangle.
        long long lo = side, hi = side, a1 = 0, a2 = 0;
        GEN_RAISE(cenv_end_along(ends[0], S, vertical, true, &lo, &hi, &a1));
        GEN_RAISE(cenv_end_along(ends[1], S, vertical, false, &lo, &hi, &a2));
        long long start = b == 0 ? lo - CENV_BRIDGE_REACH : lo;
        long long thick = hi - lo + CENV_BRIDGE_REACH;
        // A non-positive length along the row means the ends do not leave a gap in that direction,
        // so that bridge is left out.
        long long len = a2 - a1;
        if (len <= 0)
            continue;
        bridge[b] = vertical ? cenv_rect_shape((int)start, (int)a1, (int)thick, (int)len)
                             : cenv_rect_shape((int)a1, (int)start, (int)len, (int)thick);
        have_bridge[b] = true;
    }
    add(ends[0].shape);
    if (have_bridge[0])
        add(bridge[0]);
    add(ends[1].shape);
    if (have_bridge[1])
        add(bridge[1]);

    mat_cont_struc *res = nullptr;
    // Only a union that gives exactly one island replaces the rectangle; with none or several
    // islands, isl stays null and out keeps the rectangle.
    GEN_RAISE(cenv_unite(ops, num_ops, &res));
    int status = mat__cont_to_inh(&res);
    int nisl = 0;
    if (status == E_OK)
        status = mat__cont_nisl(res, &nisl);
    mat_cont_struc *isl = nullptr;
    if (status == E_OK && nisl == 1)
        status = mat__cont_get_island(res, 0, &isl);
    // The island is a separate contour, freed on its own later, so the full result can be released
    // now.
    if (res)
        mat__cont_free(res);
    GEN_RAISE(status);
    if (isl == nullptr)
        return E_OK;
    // Only polygon 0 of the island is copied, passed through mat__poly_merge_edges and rebuilt as
    // a contour. Any other polygon of the island is not carried over.
    if (box_ended) {
        mat_poly_struc *poly = nullptr;
        status = mat__cont_poly_get(isl, 0, &poly);
        mat_poly_struc *outer = nullptr;
        if (status == E_OK)
            status = mat__cont_dup(poly, &outer, __FILE__, __LINE__);
        if (status == E_OK)
            status = mat__poly_merge_edges(&outer);
        mat_cont_struc *merged = nullptr;
        if (status == E_OK)
            status = mat__cont_poly_to_cont(outer, 1, &merged);
        // The copied polygon is released on every path; merged is freed only when a later step
        // fails.
        if (outer)
            mat__cont_free(outer);
        if (status == E_OK)
            status = mat__cont_to_inh(&merged);
        mat__cont_free(isl);
        if (status != E_OK) {
            if (merged)
                mat__cont_free(merged);
            GEN_RAISE(status);
        }
        isl = merged;
    } else {
        status = dml__eda_envelope_drop_holes(isl);
        if (status != E_OK) {
            mat__cont_free(isl);
            GEN_RAISE(status);
        }
    }
    // out held only a rectangle, which owns no contour, so overwriting it loses nothing.
    std::memset(out, 0, sizeof(*out));
    out->type = MAT_SHAPE_CONT;
    out->s.cont = isl;
    return E_OK;
}

/* dml__eda_group_pads
 *     Replaces the pads that stand in a row by one shape per row: the row's
 *     two end pads joined by two bridges along the row, or the row's
 *     rectangle when its ends are boxes. Lists of fewer than 3 pads, and
 *     every list while "edt_highest_accuracy_envelope" is yes, stay.
 * Updates *pads; returns 0, 230001, 230002 or a callee's status. */
int dml__eda_group_pads(dml_eda_pads_struc *pads)
{
    GEN_ASSERT(L_PTR(pads), DML_EDA_STATUS_ARG);
    int n = pads->num;
    if (n < 3)
        return E_OK;
    // rects may be rewritten by the row merge, while rects_sav keeps each pad's own box.
    // rects_index maps each resulting rectangle to its pad, and a negative index marks a merged
    // row.
    std::vector<dml_eda_rect_struc> rects((size_t)n), rects_sav((size_t)n);
    std::vector<int> rects_index((size_t)n);
    std::vector<char> checked((size_t)n, 0);
    for (int i = 0; i < n; i++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(&pads->toeps[i], &l));
        // Width and height are the limit spans, for example x 100 to 160 giving width 60.
        rects[(size_t)i] = {l.x_min, l.y_min, l.x_max - l.x_min, l.y_max - l.y_min};
        rects_sav[(size_t)i] = rects[(size_t)i];
        rects_index[(size_t)i] = i;
    }
    bool accurate = false;
    GEN_RAISE(dml__data_cfg_flag("edt_highest_accuracy_envelope", &accurate));
    int m = n;
    // After the merge, m counts the resulting rectangles; with the accuracy flag set, the merge is
    // skipped and m stays n.
    if (!accurate)
        GEN_RAISE(dml__eda_merge_rect_rows(rects.data(), rects_index.data(), &m));
    // Nothing was merged, so the pads are left as they are.
    if (m == n)
        return E_OK;
    int num_rects = m, num_pads = n;
    GEN_ASSERT(num_rects <= num_pads, DML_EDA_STATUS_ARG);

    std::vector<mat_shape_struc> fresh;
    fresh.reserve((size_t)m);
    int status = E_OK;
    // A rectangle standing for one pad gets a copy of that pad, and a merged row gets its group
    // shape. checked marks the pads already taken.
    for (int w = 0; w < m && status == E_OK; w++) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof(s));
        int ix = rects_index[(size_t)w];
        if (ix >= 0) {
            status = dml_eda_shape_dup(&pads->toeps[ix], &s);
            checked[(size_t)ix] = 1;
        } else {
            status = cenv_group_shape(pads, rects_sav.data(), checked, rects[(size_t)w], &s);
        }
        if (status == E_OK)
            fresh.push_back(s);
    }
    // On failure the shapes built so far are freed and the original pads remain untouched.
    if (status != E_OK) {
        for (mat_shape_struc &s : fresh)
            dml_eda_shape_free(&s);
        GEN_RAISE(status);
    }
    // The originals are freed only after every new shape exists. m is at most n, as asserted
    // above, so the new shapes fit into the existing array.
    for (int i = 0; i < n; i++)
        dml_eda_shape_free(&pads->toeps[i]);
    for (int w = 0; w < m; w++)
        pads->toeps[w] = fresh[(size_t)w];
    pads->num = m;
    return E_OK;
}

/* ---- The component envelope ---- */

static int cenv_check_side(int edaid, int comp_side, dml_eda_struc **eda_p)
{
    GEN_ASSERT(comp_side == EDA_SIDE_TOP || comp_side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(eda->side[comp_side].lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    *eda_p = eda;
    return E_OK;
}

/* A stale side has every envelope invalidated before the next request. */
static int cenv_unstale(int edaid, dml_eda_struc *eda, int comp_side)
{
    // The stale flag is cleared only after the reset succeeds, so a failed reset is retried on the
    // next request.
    if (eda->side[comp_side].envelopes_stale) {
        GEN_RAISE(dml__eda_reset_comps_envelope(edaid, comp_side));
        eda->side[comp_side].envelopes_stale = 0;
    }
    return E_OK;
}

/* Computes a component's envelope into its record when it is not. */
static int cenv_compute(int edaid, dml_eda_struc *eda, int comp_side, dml_eda_comp_struc *comp)
{
    // The magic value marks a stored envelope, so a second request returns at once without
    // recomputing.
    if (comp->envelope.magic == EDA_MAGIC_ENVELOPE)
        return E_OK;
    int saved = 0;
    // Ultra-high precision is forced for the computation, and the previous setting is restored
    // before any status is raised. If the restore fails, a computed shape is freed and nothing is
    // stored.
    GEN_RAISE(mat__cop_ultra_hi_prec_get(&saved));
    GEN_RAISE(mat__cop_ultra_hi_prec_set(1));
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof(shape));
    int status = dml__eda_comp_envelope_shape(edaid, eda, comp_side, comp, &shape);
    int restore = mat__cop_ultra_hi_prec_set(saved);
    if (status == E_OK && restore != E_OK)
        dml_eda_shape_free(&shape);
    GEN_RAISE(status);
    GEN_RAISE(restore);
    // The component record now owns the contour until dml__eda_reset_comp_envelope frees it.
    comp->envelope.shape = shape;
    comp->envelope.magic = EDA_MAGIC_ENVELOPE;
    return E_OK;
}

/* dml__eda_get_comp_envelope
 *     The envelope of a component, computed when it is not (a stale side's
 *     envelopes invalidated first).
 * Writes *envelope with the contour shared with the component; returns 0,
 * 230001 or the status of the computation (nothing stored). */
int dml__eda_get_comp_envelope(int edaid, int comp_side, int comp_num, mat_shape_struc *envelope)
{
    GEN_ASSERT(L_PTR(envelope), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(cenv_check_side(edaid, comp_side, &eda));
    GEN_RAISE(cenv_unstale(edaid, eda, comp_side));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, comp_side, comp_num, &comp));
    GEN_RAISE(cenv_compute(edaid, eda, comp_side, comp));
    *envelope = comp->envelope.shape;
    return E_OK;
}

/* dml__eda_calc_comp_envelope_mode
 *     Computes the envelope of a component of the side's component layer
 *     under the force mode into the component's record. */
int dml__eda_calc_comp_envelope_mode(int edaid, int comp_side, int comp_num, int force_mode)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(cenv_check_side(edaid, comp_side, &eda));
    GEN_RAISE(cenv_unstale(edaid, eda, comp_side));
    int comp_lyrid = NULL_DID;
    // The force mode selects the component layer, and the component is then taken directly from
    // that layer's array rather than looked up by side.
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, comp_side, force_mode, &comp_lyrid));
    GEN_ASSERT(IS_LYR(comp_lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *comp_lyr = dml_table[comp_lyrid].ptr.lyr;
    GEN_ASSERT(comp_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    // Rejects a component number outside the layer's component count.
    GEN_ASSERT(IS_BOUNDED(comp_num, comp_lyr->num_comps), DML_EDA_STATUS_ARG);
    GEN_RAISE(cenv_compute(edaid, eda, comp_side, &comp_lyr->comps[comp_num]));
    return E_OK;
}

/* dml__eda_calc_comp_envelope
 *     Computes the envelope of a component when it is not. */
int dml__eda_calc_comp_envelope(int edaid, int comp_side, int comp_num)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(cenv_check_side(edaid, comp_side, &eda));
    GEN_RAISE(cenv_unstale(edaid, eda, comp_side));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, comp_side, comp_num, &comp));
    GEN_RAISE(cenv_compute(edaid, eda, comp_side, comp));
    return E_OK;
}

/* dml__eda_reset_comps_envelope
 *     Invalidates the envelope of every component of a side (the side's
 *     component layer read first when needed). */
int dml__eda_reset_comps_envelope(int edaid, int comp_side)
{
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps(edaid, comp_side, 1, &num));
    // The first failure stops the loop; components before it are already invalidated.
    for (int i = 0; i < num; i++) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp(edaid, comp_side, i, &comp));
        GEN_RAISE(dml__eda_reset_comp_envelope(comp));
    }
    return E_OK;
}

/* dml__eda_reset_comp_envelope
 *     Invalidates a component's envelope, releasing its contour. */
int dml__eda_reset_comp_envelope(dml_eda_comp_struc *comp)
{
    GEN_ASSERT(L_PTR(comp), DML_EDA_STATUS_ARG);
    // Only a stored envelope is freed, and clearing the magic makes the next request recompute it.
    if (comp->envelope.magic == EDA_MAGIC_ENVELOPE) {
        dml_eda_shape_free(&comp->envelope.shape);
        comp->envelope.magic = 0;
    }
    return E_OK;
}

/* The working memory of one component envelope, released on every path. */
struct cenv_work {
    // The placed package outline, later replaced by the pads that contain it; body_owned turns
    // true once the copy exists so the destructor frees only a real contour.
    mat_shape_struc body;
    bool body_owned = false;
    // Pads outside, overlapping and containing the body, each taking ownership of its contours.
    dml_eda_pads_struc outside = {nullptr, 0, 0}, overlap = {nullptr, 0, 0}, include = {nullptr, 0, 0};
    // Shallow copies of shapes owned elsewhere, so the destructor does not free their contours.
    std::vector<cont_op> ops;
    std::vector<mat_shape_struc> owned; /* shapes made for the union */
    // Union result; an island taken from it is a separate contour, so freeing res leaves the
    // envelope intact.
    mat_cont_struc *res = nullptr;

    ~cenv_work()
    {
        if (body_owned)
            dml_eda_shape_free(&body);
        cenv_pads_free(&outside);
        cenv_pads_free(&overlap);
        cenv_pads_free(&include);
        for (mat_shape_struc &s : owned)
            dml_eda_shape_free(&s);
        if (res)
            mat__cont_free(res);
    }
};

/* The envelope is the body (a copy). */
static int cenv_body_result(cenv_work &w, mat_shape_struc *envelope)
{
    // A copy is returned because the destructor of w frees the body.
    GEN_RAISE(dml_eda_shape_dup(&w.body, envelope));
    return E_OK;
}

/* Pads of a feature of the outer layer: the shapes its symbol draws,
 * placed by the pad's position, rotation and mirror. */
static int cenv_feature_pads(const dml_f_struc *f, std::vector<mat_shape_struc> &out)
{
    // A symbol that is not special gives one shape, which must be a circle or square; any other
    // type is freed and the assert returns 230001.
    if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL) {
        mat_shape_struc s;
        std::memset(&s, 0, sizeof(s));
        GEN_RAISE(dml__f_to_shape(f, 0, &s));
        mat_shape_struc pad_shape = s;
        if (!(pad_shape.type == MAT_SHAPE_CIRCLE || pad_shape.type == MAT_SHAPE_SQUARE)) {
            dml_eda_shape_free(&s);
            GEN_ASSERT((pad_shape.type == MAT_SHAPE_CIRCLE || pad_shape.type == MAT_SHAPE_SQUARE),
                       DML_EDA_STATUS_ARG);
        }
        out.push_back(s);
        return E_OK;
    }
    // A special symbol expands into several shapes, each moved by the pad's orientation and then
    // offset to the pad's position.
    mat_shape_struc *shapes = nullptr;
    int num = 0;
    GEN_RAISE(dml__fsym_to_shapes(F_SYM_TYPE(f), f->sym, &shapes, &num));
    mat_trans_struc t;
    dml__trans_f_orient(f, &t);
    t.offset = {f->f.pad.x, f->f.pad.y};
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        mat_shape_struc &s = shapes[i];
        // Lines and arcs of width at most 1 are skipped, as they cover almost no area.
        if ((s.type == MAT_SHAPE_LINE && s.s.line.w <= 1) || (s.type == MAT_SHAPE_ARC && s.s.arc.w <= 1))
            continue;
        mat_shape_struc placed;
        status = dml_eda_shape_dup(&s, &placed);
        if (status == E_OK)
            status = mat__trans_area_shape(&placed, &t);
        if (status != E_OK) {
            dml_eda_shape_free(&placed);
            break;
        }
        // A shape that is not a contour goes to out unchanged, and out takes ownership of it.
        if (placed.type != MAT_SHAPE_CONT) {
            out.push_back(placed);
            continue;
        }
        // A contour is split into its islands, one piece each; hole polygons are skipped and the
        // placed contour is freed after the pieces are made.
        int npoly = 0;
        status = mat__cont_to_inh(&placed.s.cont);
        if (status == E_OK)
            status = mat__cont_npoly(placed.s.cont, &npoly);
        for (int k = 0; k < npoly && status == E_OK; k++) {
            mat_poly_struc *poly = nullptr;
            status = mat__cont_poly_get(placed.s.cont, k, &poly);
            if (status != E_OK || !C_POLY_ISLAND(poly))
                continue;
            mat_shape_struc piece;
            std::memset(&piece, 0, sizeof(piece));
            piece.type = MAT_SHAPE_CONT;
            status = mat__cont_poly_to_cont(poly, 1, &piece.s.cont);
            if (status == E_OK)
                out.push_back(piece);
        }
        dml_eda_shape_free(&placed);
    }
    // The symbol shapes and their array are freed on every path. Pieces already in out stay there
    // for the caller.
    for (int i = 0; i < num; i++)
        dml_eda_shape_free(&shapes[i]);
    if (shapes)
        GEN_FREE(shapes);
    GEN_RAISE(status);
    return E_OK;
}

/* Gathers the toeprint pads of one placed pin into the three lists. */
static int cenv_pin_pads(cenv_work &w, const mat_limits_struc &B, const mat_shape_struc &pin, int outer_lyrid,
                         int outer_fcid, bool exposed, int sm_lyrid, int sm_fcid)
{
    // The shared outer list is emptied per pin so that hits from the previous pin are not reused.
    cenv_list_empty(&cenv_outer_list);
    dml_fcg_query query;
    std::memset(&query, 0, sizeof(query));
    query.mode = 2;
    // The outer copper cache is searched with the placed pin's bounding box.
    GEN_RAISE(mat__trans_shape_limits(&pin, &query.limits));
    GEN_RAISE(dml__fcg_filter(outer_fcid, &query, &cenv_outer_list));
    for (int i = 0; i < cenv_outer_list.num_ind; i++) {
        int f_ind = -1;
        bool skip = false;
        dml_f_struc f;
        GEN_RAISE(cenv_hit_feature(outer_fcid, cenv_outer_list.ind[i], outer_lyrid, &f, &f_ind, &skip));
        if (skip)
            continue;
        int usage = 0, status = E_OK;
        // Only pad features whose usage is 0 contribute shapes; other features are read and freed.
        if (F_TYPE(&f) == DML_F_TYPE_PAD)
            status = dml__fatr_get_pad_usage(outer_lyrid, f_ind, &usage);
        std::vector<mat_shape_struc> shapes;
        if (status == E_OK && F_TYPE(&f) == DML_F_TYPE_PAD && usage == 0)
            status = cenv_feature_pads(&f, shapes);
        // The feature record is freed once its shapes exist, because each shape owns its own
        // contour.
        dml__f_arr_free(&f, 1);
        for (size_t k = 0; k < shapes.size(); k++) {
            mat_shape_struc &s = shapes[k];
            mat_dist_struc d;
            // Each shape is tested against the placed pin. A shape that neither crosses the pin
            // nor contains or lies in it is freed, and after a failure every remaining shape is
            // freed as well.
            if (status == E_OK)
                status = mat__dist_shapes(&s, &pin, &d, DIST_MODE_FULL);
            if (status != E_OK || !(d.intersect || d.inclusion != MAT_DIST_INC_NONE)) {
                dml_eda_shape_free(&s);
                continue;
            }
            // In the exposed mode only the open parts are classified, and the original shape stays
            // here and is freed. Otherwise the shape itself is handed over to the lists.
            if (exposed) {
                status = dml__eda_classify_exposed_pad(&w.body, &B, &s, &w.outside, &w.overlap, &w.include, sm_lyrid,
                                                       sm_fcid);
                dml_eda_shape_free(&s);
            } else {
                status = dml__eda_classify_pad(&w.body, &B, &s, &w.outside, &w.overlap, &w.include);
            }
        }
        GEN_RAISE(status);
    }
    return E_OK;
}

static int cenv_core(int edaid, dml_eda_struc *eda, int comp_side, const dml_eda_comp_struc *comp, cenv_work &w,
                     mat_shape_struc *envelope)
{
    (void)edaid;
    mat_trans_struc trans;
    // One placement transform is used both for the body and for every pin.
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    GEN_RAISE(dml_eda_shape_dup(&pkg->outline, &w.body));
    w.body_owned = true;
    GEN_RAISE(mat__trans_area_shape(&w.body, &trans));
    // A package without pins has no pads to add, so the envelope is the placed body.
    if (pkg->num_pins <= 0)
        return cenv_body_result(w, envelope);

    // The parent of the side's component layer is used to look up that side's outer copper layer;
    // if there is none, the body alone is returned.
    int stpid = ENT_PARENT(eda->side[comp_side].lyrid);
    int outer_lyrid = NULL_DID;
    GEN_RAISE(dml__lst_side_lyr(stpid, comp_side, DML_LYR_TYPE_COPPER, &outer_lyrid));
    if (outer_lyrid == NULL_DID)
        return cenv_body_result(w, envelope);
    GEN_RAISE(dml__f_lyr_read(outer_lyrid, 0));
    int outer_fcid = NULL_DID;
    GEN_RAISE(dml__fcb_lyr_create(outer_lyrid, 1, 0, &outer_fcid));

    bool exposed = false;
    int sm_lyrid = NULL_DID, sm_fcid = NULL_DID;
    int mode = 1;
    bool found = false;
    // Mode 2 selects the exposed handling, but only when the side has a solder-mask layer.
    // Otherwise the full pads are used.
    GEN_RAISE(gen__cfg_get("edt_t_envelope_mode", &mode, &found));
    if (found && mode == 2) {
        GEN_RAISE(dml__lst_side_lyr(stpid, comp_side, DML_LYR_TYPE_SOLDER_MASK, &sm_lyrid));
        if (sm_lyrid != NULL_DID) {
            exposed = true;
            GEN_RAISE(dml__f_lyr_read(sm_lyrid, 0));
            GEN_RAISE(dml__fcb_lyr_create(sm_lyrid, 1, 0, &sm_fcid));
        }
    }

    mat_limits_struc B;
    GEN_RAISE(mat__trans_shape_limits(&w.body, &B));
    int n = pkg->num_pins;
    dml_eda_pads_struc *lists[3] = {&w.outside, &w.overlap, &w.include};
    for (dml_eda_pads_struc *l : lists) {
        // Each list starts at the pin count and grows by 100 when needed. A failed allocation
        // returns after all three attempts, and the destructor frees any list that did get memory.
        l->toeps = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)n);
        l->alloc = n;
    }
    if (w.outside.toeps == NULL)
        return cenv_alloc_fail("(pads_outside_body.toeps != NULL)", __LINE__);
    if (w.overlap.toeps == NULL)
        return cenv_alloc_fail("(pads_overlap_body.toeps != NULL)", __LINE__);
    if (w.include.toeps == NULL)
        return cenv_alloc_fail("(pads_include_body.toeps != NULL)", __LINE__);

    // Each pin is copied, placed and freed after its pads are gathered, including on failure.
    for (int i = 0; i < n; i++) {
        mat_shape_struc pin;
        GEN_RAISE(dml_eda_shape_dup(&pkg->pins[i].shape, &pin));
        int status = mat__trans_area_shape(&pin, &trans);
        if (status == E_OK)
            status = cenv_pin_pads(w, B, pin, outer_lyrid, outer_fcid, exposed, sm_lyrid, sm_fcid);
        dml_eda_shape_free(&pin);
        GEN_RAISE(status);
    }

    bool body_changed = false;
    // Pads that contain the body take its place. One pad is copied; several are united, and the
    // first island without holes is used. If the union has no island, the body stays.
    if (w.include.num == 1) {
        dml_eda_shape_free(&w.body);
        GEN_RAISE(dml_eda_shape_dup(&w.include.toeps[0], &w.body));
        body_changed = true;
    } else if (w.include.num > 1) {
        std::vector<cont_op> ops((size_t)w.include.num);
        for (int i = 0; i < w.include.num; i++)
            ops[(size_t)i] = cenv_op(w.include.toeps[i]);
        mat_cont_struc *u = nullptr;
        GEN_RAISE(cenv_unite(ops.data(), (int)ops.size(), &u));
        int status = mat__cont_to_inh(&u);
        int nisl = 0;
        if (status == E_OK)
            status = mat__cont_nisl(u, &nisl);
        mat_cont_struc *isl = nullptr;
        if (status == E_OK && nisl > 0)
            status = mat__cont_get_island(u, 0, &isl);
        if (status == E_OK && isl)
            status = dml__eda_envelope_drop_holes(isl);
        if (u)
            mat__cont_free(u);
        if (status != E_OK && isl)
            mat__cont_free(isl);
        GEN_RAISE(status);
        if (isl) {
            dml_eda_shape_free(&w.body);
            w.body.type = MAT_SHAPE_CONT;
            w.body.s.cont = isl;
            body_changed = true;
        }
    }
    // With no pad overlapping or lying outside, the possibly replaced body is the whole envelope.
    if (w.overlap.num == 0 && w.outside.num == 0)
        return cenv_body_result(w, envelope);

    // Reset before grouping. Once a callee leaves it nonzero, any remaining disjoint outside pads
    // are left out of the envelope.
    dml_eda_envelope_problems = 0;
    // Only lists of 3 or more pads can hold a row, the same limit dml__eda_group_pads applies.
    if (w.overlap.num > 2)
        GEN_RAISE(dml__eda_group_pads(&w.overlap));
    if (w.outside.num > 2)
        GEN_RAISE(dml__eda_group_pads(&w.outside));
    // The body was replaced, so its box must be recomputed before pads are tested against it
    // again.
    if (body_changed)
        GEN_RAISE(mat__trans_shape_limits(&w.body, &B));

    // Room for the body, every overlapping pad, and up to three entries for each outside pad: the
    // pad and two connectors.
    w.ops.reserve((size_t)(w.overlap.num + 3 * w.outside.num + 1));
    w.ops.push_back(cenv_op(w.body));
    for (int i = 0; i < w.overlap.num; i++) {
        // Against a replaced body, an overlapping pad may now lie inside it and is then skipped.
        if (body_changed) {
            int relation = 0;
            GEN_RAISE(dml__eda_pad_body_relation(&w.body, &B, &w.overlap.toeps[i], &relation));
            if (relation == PAD_INSIDE_BODY)
                continue;
        }
        w.ops.push_back(cenv_op(w.overlap.toeps[i]));
    }
    for (int i = 0; i < w.outside.num; i++) {
        const mat_shape_struc &pad = w.outside.toeps[i];
        mat_dist_struc d;
        // Outside pads are tested against the current body. A pad that crosses it or contains it
        // is added directly, a disjoint pad is joined by up to two connectors, and a pad now
        // inside the body is dropped.
        GEN_RAISE(mat__dist_shapes(&pad, &w.body, &d, DIST_MODE_FULL));
        if (d.intersect || d.inclusion == MAT_DIST_INC_2_IN_1) {
            w.ops.push_back(cenv_op(pad));
        } else if (d.inclusion == MAT_DIST_INC_NONE) {
            if (dml_eda_envelope_problems != 0)
                continue;
            mat_shape_struc conn[2];
            int num = 0;
            int status = dml__eda_connect_pad_to_body(&pad, &w.body, &B, &d, conn, &num);
            // Only argument and allocation failures abort the envelope; any other failure just
            // leaves that pad out.
            if (status == DML_EDA_STATUS_ARG || status == DML_EDA_STATUS_ALLOC)
                GEN_RAISE(status);
            if (dml_eda_envelope_problems == 0 && status == E_OK && (num == 1 || num == 2)) {
                w.ops.push_back(cenv_op(pad));
                for (int k = 0; k < num; k++)
                    w.ops.push_back(cenv_op(conn[k]));
            }
        }
    }

    // Above 1000 entries no union is run; the envelope becomes the box around all the shapes, for
    // example 1001 entries giving a single rectangle.
    if ((int)w.ops.size() > CENV_MAX_UNION) {
        GEN_RAISE(dml__eda_shapes_limits_rect(w.ops.data(), (int)w.ops.size(), envelope));
        return E_OK;
    }
    GEN_RAISE(cenv_unite(w.ops.data(), (int)w.ops.size(), &w.res));
    GEN_RAISE(mat__cont_to_inh(&w.res));
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(w.res, &nisl));
    // An empty union gives the body as the envelope.
    if (nisl == 0)
        return cenv_body_result(w, envelope);
    mat_cont_struc *isl = nullptr;
    // Only island 0 is kept, so pieces of the union that are not connected to it are dropped.
    GEN_RAISE(mat__cont_get_island(w.res, 0, &isl));
    int status = dml__eda_envelope_drop_holes(isl);
    if (status != E_OK) {
        mat__cont_free(isl);
        GEN_RAISE(status);
    }
    // The island is handed to the caller, and w.res is freed by the destructor.
    std::memset(envelope, 0, sizeof(*envelope));
    envelope->type = MAT_SHAPE_CONT;
    envelope->s.cont = isl;
    return E_OK;
}

/* dml__eda_comp_envelope_shape
 *     The envelope of a placed component: its placed body united with the
 *     toeprint pads of the side's outer copper layer under its pins.
 * Writes *envelope (the caller owns a contour); returns 0, 230001, 230002
 * or a callee's status (envelope left empty). */
int dml__eda_comp_envelope_shape(int edaid, dml_eda_struc *eda, int comp_side, const dml_eda_comp_struc *comp,
                                 mat_shape_struc *envelope)
{
    GEN_ASSERT(L_PTR(envelope), DML_EDA_STATUS_ARG);
    GEN_ASSERT(comp_side == EDA_SIDE_TOP || comp_side == EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda) && L_PTR(comp), DML_EDA_STATUS_ARG);
    GEN_ASSERT(eda->side[comp_side].lyrid != NULL_DID, DML_EDA_STATUS_ARG);
    // Zeroed first so a failure can never return a stale shape.
    std::memset(envelope, 0, sizeof(*envelope));
    if (cenv_outer_list.ind == nullptr)
        cenv_list_empty(&cenv_outer_list);
    cenv_work w;
    std::memset(&w.body, 0, sizeof(w.body));
    int status = cenv_core(edaid, eda, comp_side, comp, w, envelope);
    // Clears anything written before the failure, so the caller gets an empty shape.
    if (status != E_OK)
        std::memset(envelope, 0, sizeof(*envelope));
    return status;
}

/* ---- Toeprint features ---- */

static long long cenv_box_area(const mat_limits_struc &l)
{
    // The +1 counts both end coordinates, so x 0 to 9 by y 0 to 9 has area 100.
    return ((long long)l.x_max - l.x_min + 1) * ((long long)l.y_max - l.y_min + 1);
}

static bool cenv_within(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min >= b.x_min - CENV_TOEP_TOL && a.y_min >= b.y_min - CENV_TOEP_TOL &&
           a.x_max <= b.x_max + CENV_TOEP_TOL && a.y_max <= b.y_max + CENV_TOEP_TOL;
}

/* Whether a pad's box and a pin's box match: one within the other (10160
 * slack), or an overlap of two thirds of either box. */
static bool cenv_toep_match(const mat_limits_struc &pad, const mat_limits_struc &pin)
{
    // Containment either way, with the slack, is enough for a match.
    if (cenv_within(pad, pin) || cenv_within(pin, pad))
        return true;
    // The overlap size is clamped at 0 when the boxes do not meet. Example: pad and pin both
    // 0..29999 in x, pad 0..29999 in y, pin 15000..44999 in y. Neither lies within the other, and
    // the overlap of 30000 × 15000 is below two thirds of either area, 900000000, so there is no
    // match.
    long long ox = std::max(0LL, (long long)std::min(pad.x_max, pin.x_max) - std::max(pad.x_min, pin.x_min) + 1);
    long long oy = std::max(0LL, (long long)std::min(pad.y_max, pin.y_max) - std::max(pad.y_min, pin.y_min) + 1);
    double overlap = (double)ox * (double)oy;
    return overlap >= CENV_TOEP_AREA * (double)cenv_box_area(pad) || overlap >= CENV_TOEP_AREA * (double)cenv_box_area(pin);
}

/* dml__eda_get_comp_toeprint_feats
 *     The pads of the outer layer that a component's pins stand on (one per
 *     feature), with the pin each was found for.
 * Writes *toeprints (feature records, the caller frees them with
 * dml__f_arr_free and the array), *num_toeprints and, when pins_p is given,
 * the pin numbers; returns 0, 230001, 230002 or a callee's status. */
int dml__eda_get_comp_toeprint_feats(int edaid, int outer_lyrid, const dml_eda_comp_struc *comp, int comp_num,
                                     dml_f_struc **toeprints, int *num_toeprints, int **pins_p)
{
    GEN_ASSERT(edaid != NULL_DID && outer_lyrid != NULL_DID && L_PTR(comp) && L_PTR(toeprints) &&
                   L_PTR(num_toeprints),
               DML_EDA_STATUS_ARG);
    *toeprints = nullptr;
    *num_toeprints = 0;
    if (pins_p)
        *pins_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    // A package without pins yields no toeprints and allocates nothing.
    if (pkg->num_pins <= 0)
        return E_OK;
    GEN_RAISE(dml__f_lyr_read(outer_lyrid, 0));
    int fcid = NULL_DID;
    GEN_RAISE(dml__fcb_lyr_create(outer_lyrid, 1, 0, &fcid));
    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));

    // Both arrays start at the pin count and grow together by 100.
    int alloc = pkg->num_pins, num = 0;
    dml_f_struc *toeps = (dml_f_struc *)GEN_CALLOC(alloc, sizeof(dml_f_struc));
    GEN_ASSERT(toeps != NULL, DML_EDA_STATUS_ALLOC);
    int *pins = (int *)GEN_MALLOC(sizeof(int) * (size_t)alloc);
    // If the pins array fails, toeps is freed before the assert returns 230002.
    if (pins == NULL)
        GEN_FREE(toeps);
    GEN_ASSERT(pins != NULL, DML_EDA_STATUS_ALLOC);
    // Sorted feature indices already taken, searched by binary search, so a feature lying under
    // several pins is returned once, for the first pin that finds it.
    std::vector<int> toeps_nf;
    int status = E_OK;
    for (int p = 0; p < pkg->num_pins && status == E_OK; p++) {
        mat_shape_struc pin;
        status = dml_eda_shape_dup(&pkg->pins[p].shape, &pin);
        if (status != E_OK)
            break;
        status = mat__trans_area_shape(&pin, &trans);
        mat_limits_struc pl;
        if (status == E_OK)
            status = mat__trans_shape_limits(&pin, &pl);
        dml_eda_shape_free(&pin);
        if (status != E_OK)
            break;
        // The shared toeprint list is emptied for each pin's query.
        cenv_list_empty(&cenv_toep_list);
        dml_fcg_query query;
        std::memset(&query, 0, sizeof(query));
        query.mode = 2;
        query.limits = pl;
        status = dml__fcg_filter(fcid, &query, &cenv_toep_list);
        for (int i = 0; i < cenv_toep_list.num_ind && status == E_OK; i++) {
            int f_ind = -1;
            bool skip = false;
            dml_f_struc f;
            status = cenv_hit_feature(fcid, cenv_toep_list.ind[i], outer_lyrid, &f, &f_ind, &skip);
            if (status != E_OK)
                break;
            if (skip)
                continue;
            int usage = -1;
            bool keep = F_TYPE(&f) == DML_F_TYPE_PAD;
            if (keep)
                status = dml__fatr_get_pad_usage(outer_lyrid, f_ind, &usage);
            // Only pad features with usage 0, 2 or 3 are kept.
            keep = keep && status == E_OK && (usage == 0 || usage == 2 || usage == 3);
            // A comp_num of -1 skips the ownership check; otherwise the feature must belong to
            // that component on the component's own side.
            if (keep && comp_num != -1) {
                int net = -1, second = -1, fcomp = -1, fside = -1;
                status = dml__eda_get_feat_comp(edaid, outer_lyrid, f_ind, &net, &second, &fcomp, &fside);
                keep = status == E_OK && fcomp == comp_num && fside == comp->side;
            }
            mat_limits_struc fl;
            // The feature's box must match the placed pin's box.
            if (keep && (status = dml__f_limits(&f, &fl)) == E_OK)
                keep = cenv_toep_match(fl, pl);
            auto pos = std::lower_bound(toeps_nf.begin(), toeps_nf.end(), f_ind);
            if (keep && pos != toeps_nf.end() && *pos == f_ind)
                keep = false;
            // A rejected feature, or one whose check failed, is freed here; after a failure the
            // loop condition then ends the scan.
            if (!keep || status != E_OK) {
                dml__f_arr_free(&f, 1);
                continue;
            }
            // Inserting at the search position keeps the index list sorted.
            toeps_nf.insert(pos, f_ind);
            if (num >= alloc) {
                int grown_alloc = alloc + CENV_GROW_STEP;
                dml_f_struc *gt = (dml_f_struc *)GEN_REALLOC(toeps, sizeof(dml_f_struc) * (size_t)grown_alloc);
                // pins grows only if toeps grew. Each pointer is updated as soon as its realloc
                // succeeds, so the cleanup below frees the live blocks.
                int *gp = gt ? (int *)GEN_REALLOC(pins, sizeof(int) * (size_t)grown_alloc) : nullptr;
                if (gt)
                    toeps = gt;
                if (gp)
                    pins = gp;
                if (!gt || !gp) {
                    dml__f_arr_free(&f, 1);
                    gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
                    status = DML_EDA_STATUS_ALLOC;
                    break;
                }
                alloc = grown_alloc;
            }
            // The array now owns the feature record, and pins records which pin found it.
            toeps[num] = f;
            pins[num] = p;
            num++;
        }
    }
    // On failure every stored record and both arrays are freed, and the outputs keep their null
    // and zero values.
    if (status != E_OK) {
        dml__f_arr_free(toeps, num);
        GEN_FREE(toeps);
        GEN_FREE(pins);
        GEN_RAISE(status);
    }
    *toeprints = toeps;
    *num_toeprints = num;
    // The pin array is freed when the caller does not ask for it.
    if (pins_p)
        *pins_p = pins;
    else
        GEN_FREE(pins);
    return E_OK;
}

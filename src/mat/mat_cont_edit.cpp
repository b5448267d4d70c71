/* mat_cont_edit.cpp
 *     Incremental editing of an indexed island with holes: which holes and
 *     whether the island a shape meets, nudging a shape off single-point
 *     contacts, adding shapes as holes, cutting the island, replacing it while
 *     its holes stay, adding islands and a wholesale difference. The hole
 *     grid index is kept up to date throughout. */
#include "mat.h"
#include "mat_cop.h"
#include "mat_cont_ops_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

// When mat__cont_add_island finds more than this many holes whose boxes meet the new island's box,
// it drops the hole index and moves none of those holes.
#define EDIT_MAX_TOUCHED 100 /* holes one added island may move before the index goes */

// Shared by every mat__cont_add_island call; list_ready empties it first, so its contents last
// only until the next call.
static gen_ind_list_struc isl_touch_list; /* holes under an added island */
// Initialised on its first use by crossings, with room for 100 points, and reused after that; num
// holds the count from the latest test only.
static mat_ip_struc edit_ip;            /* crossing points of the exact test */

// Initialises the list on first use, which it detects by the magic field, then empties it in every
// case so the caller starts from zero entries.
static int list_ready(gen_ind_list_struc *list)
{
    if (list->magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(list, 10, 100));
    GEN_RAISE(gen__sort_ind_list_reset(list));
    return E_OK;
}

/* The number of crossing points of two shapes. */
static int crossings(const mat_shape_struc *a, const mat_shape_struc *b, int *n_p)
{
    if (edit_ip.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&edit_ip, 100));
    GEN_RAISE(mat__int_shapes(a, b, &edit_ip, 0));
    *n_p = edit_ip.num;
    return E_OK;
}

// The result is zeroed and dist preset before measuring; callers pass 0 with DIST_MODE_INT_ONLY
// and 1 with DIST_MODE_FULL_BOUNDED.
static int measure(const mat_shape_struc *a, const mat_shape_struc *b, int mode, int preset, mat_dist_struc *d)
{
    *d = mat_dist_struc{};
    d->dist = preset;
    GEN_RAISE(mat__dist_shapes(a, b, d, mode));
    return E_OK;
}

// Needs a legal contour with a hole index and the INH flag. It fills touch_list with the hole
// records whose boxes meet the shape's limits and which truly intersect it, then adds the island's
// record index if the island meets the shape. With exact set, a single-point contact sets a status
// bit instead of being listed: bit 1 for a hole, bit 2 for the island.
int mat__cont_shape_touch_ext(mat_cont_struc *cont, const mat_shape_struc *shape, int exact,
                              gen_ind_list_struc *touch_list, unsigned char *outside_p, int *status_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(shape) && L_PTR(touch_list) && L_PTR(outside_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(cont) && C_HDR_HIND(cont) != NO_HOLE_IND && C_HDR_INH(cont), MAT_CONT_STATUS_ARG);
    *outside_p = 0;
    if (L_PTR(status_p))
        *status_p = 0;
    int status = 0;
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_shape_limits(shape, &lim));
    if (touch_list->magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(touch_list, 10, 100));
    GEN_RAISE(gen__sort_ind_list_reset(touch_list));
    // Gives only candidates found by the box test; the loop below keeps the true intersections and
    // compacts them to the front of the list.
    GEN_RAISE(mat__cont_touch_holes(cont, &lim, touch_list));
    int kept = 0;
    for (int k = 0; k < touch_list->num; k++) {
        int t_ind = touch_list->ind[k];
        // Hole records must lie past the contour header and the first island's header and inside
        // the record count.
        GEN_ASSERT(t_ind > MAT_CONT_CONT_HDR_NUM && t_ind < C_HDR_NREC(cont), MAT_CONT_STATUS_ARG);
        mat_shape_struc hole = cont_as_shape(&cont[t_ind]);
        mat_dist_struc d;
        // Only the intersect flag of this quick measure is read; holes that do not meet the shape
        // are dropped.
        GEN_RAISE(measure(&hole, shape, DIST_MODE_INT_ONLY, 0, &d));
        if (!d.intersect)
            continue;
        if (exact) {
            int n = 0;
            GEN_RAISE(crossings(&hole, shape, &n));
            // One crossing point is a touch at a single spot. With no crossings but an
            // intersection, the full measure decides: when neither shape contains the other, that
            // also counts as a touch.
            bool tangent = n == 1;
            if (n == 0) {
                GEN_RAISE(measure(&hole, shape, DIST_MODE_FULL_BOUNDED, 1, &d));
                tangent = d.inclusion == MAT_DIST_INC_NONE;
            }
            if (tangent) {
                status |= 1;
                // Stops at the first touching hole. That hole is not kept, later holes are not
                // examined, and the island test below still runs.
                break;
            }
        }
        touch_list->ind[kept++] = t_ind;
    }
    touch_list->num = kept;
    mat_shape_struc island = cont_as_shape(&cont[MAT_CONT_CONT_HDR_NUM]);
    mat_dist_struc d;
    // Island and shape are measured the same way, with the island first, so the inclusion values
    // refer to the island as 1 and the shape as 2.
    GEN_RAISE(measure(&island, shape, DIST_MODE_FULL_BOUNDED, 1, &d));
    // No intersection and no MAT_DIST_INC_1_IN_2. If MAT_DIST_INC_2_IN_1 is also absent, the
    // shapes lie apart: no hole can be listed and outside is set. With MAT_DIST_INC_2_IN_1,
    // nothing is added and outside stays 0.
    if (!d.intersect && d.inclusion != MAT_DIST_INC_1_IN_2) {
        if (d.inclusion != MAT_DIST_INC_2_IN_1) {
            GEN_ASSERT(touch_list->num == 0, MAT_CONT_STATUS_ARG);
            *outside_p = 1;
        }
    } else {
        bool tangent = false;
        // Tangency is tested only when the outlines meet without inclusion. Zero or one crossing
        // counts as a touch, so the island is not listed.
        if (exact && d.intersect && d.inclusion == MAT_DIST_INC_NONE) {
            int n = 0;
            GEN_RAISE(crossings(&island, shape, &n));
            tangent = n <= 1;
        }
        if (tangent)
            status |= 2;
        else
            GEN_RAISE(gen__sort_ind_list_add(touch_list, MAT_CONT_CONT_HDR_NUM));
    }
    if (L_PTR(status_p))
        *status_p = status;
    return E_OK;
}

// Runs without the exact test, so no status bit is ever set.
int mat__cont_shape_touch(mat_cont_struc *cont, const mat_shape_struc *shape, gen_ind_list_struc *touch_list,
                          unsigned char *outside_p, int *status_p)
{
    GEN_RAISE(mat__cont_shape_touch_ext(cont, shape, 0, touch_list, outside_p, status_p));
    return E_OK;
}

/* The base size of a shape, -1 when it has none. */
static int base_size(const mat_shape_struc *shape, int *b_p)
{
    *b_p = -1;
    switch (shape->type) {
    // Line and arc widths give twice the radius; a rectangle gives its shorter side, so a 40 by
    // 100 rectangle gives 40.
    case MAT_SHAPE_LINE: *b_p = 2 * MAT_W_R(shape->s.line.w); break;
    case MAT_SHAPE_ARC: *b_p = 2 * MAT_W_R(shape->s.arc.w); break;
    case MAT_SHAPE_CIRCLE: *b_p = 2 * shape->s.circle.r; break;
    case MAT_SHAPE_SQUARE: *b_p = 2 * shape->s.square.r; break;
    case MAT_SHAPE_RECT: *b_p = std::min(shape->s.rect.w, shape->s.rect.h); break;
    // A contour's size is the shorter side of its bounding box.
    case MAT_SHAPE_CONT: {
        mat_limits_struc l;
        GEN_RAISE(mat__cont_limits(shape->s.cont, &l));
        *b_p = std::min(l.x_max - l.x_min, l.y_max - l.y_min);
        break;
    }
    default: break;
    }
    return E_OK;
}

/* Applies a new base size b reached by the step e; *gone_p when a contour
 * shape's resize leaves nothing. */
static int apply_size(mat_shape_struc *shape, int b, int e, int *gone_p)
{
    *gone_p = 0;
    switch (shape->type) {
    case MAT_SHAPE_LINE: shape->s.line.w = MAT_W_MAKE(b / 2, MAT_W_CAP(shape->s.line.w)); break;
    case MAT_SHAPE_ARC: shape->s.arc.w = MAT_W_MAKE(b / 2, MAT_W_CAP(shape->s.arc.w)); break;
    case MAT_SHAPE_CIRCLE: shape->s.circle.r = b / 2; break;
    case MAT_SHAPE_SQUARE: shape->s.square.r = b / 2; break;
    case MAT_SHAPE_RECT:
        shape->s.rect.pll.x += e;
        shape->s.rect.pll.y += e;
        shape->s.rect.w -= 2 * e;
        shape->s.rect.h -= 2 * e;
        break;
    // The contour is resized on a duplicate by -2e. The duplicate replaces the shape only if the
    // resize reports success and gives a legal result with more than two records. Otherwise the
    // original stays and *gone_p is set, even when the resize also returned an error.
    case MAT_SHAPE_CONT: {
        mat_cont_struc *copy = NULL;
        GEN_RAISE(mat__cont_dup(shape->s.cont, &copy, __FILE__, __LINE__));
        unsigned char ok = 0;
        int st = mat__cont_resize(&copy, -2 * e, &ok);
        if (st == E_OK && ok && C_LEGAL_CP(copy) && !(C_LEGAL_CONT(copy) && C_HDR_NREC(copy) <= 2)) {
            mat__cont_free(shape->s.cont);
            shape->s.cont = copy;
        } else {
            mat__cont_free(copy);
            *gone_p = 1;
        }
        GEN_RAISE(st);
        break;
    }
    default: break;
    }
    return E_OK;
}

// Makes up to 10 exact touch tests. A touching hole shrinks the base size by 50. A touching island
// grows it by 50 for contours and by 5 for other shapes. The size may stay only within 10% of its
// start.
int mat__cont_shape_untouch(mat_cont_struc *cont, mat_shape_struc *shape, gen_ind_list_struc *touch_list,
                            unsigned char *outside_p)
{
    GEN_ASSERT(L_PTR(cont) && L_PTR(shape) && L_PTR(touch_list) && L_PTR(outside_p), MAT_CONT_STATUS_ARG);
    int b = -1;
    GEN_RAISE(base_size(shape, &b));
    // A negative step grows the shape, because b -= e adds to it; this is how the shape is pushed
    // off an island outline.
    int step_island = shape->type == MAT_SHAPE_CONT ? -50 : -5;
    int lo = 0, hi = 0;
    // Shapes without a base size keep lo = hi = 0. The first step then puts b outside, either to
    // -51 or to 4, so such shapes are never resized.
    if (b > 0) {
        lo = (int)std::lround(0.9 * b);
        hi = (int)std::lround(1.1 * b);
    }
    for (int attempt = 0; attempt < 10; attempt++) {
        int status = 0;
        GEN_RAISE(mat__cont_shape_touch_ext(cont, shape, 1, touch_list, outside_p, &status));
        if (status == 0)
            return E_OK;
        // For a circle of radius 500, b is 1000 and the range is 900 to 1100. Two hole touches
        // give radii 475 and then 450; a third step gives b = 850, which ends the loop.
        int e = (status & 2) ? step_island : 50;
        b -= e;
        if (b < lo || b > hi)
            break;
        int gone = 0;
        GEN_RAISE(apply_size(shape, b, e, &gone));
        if (gone)
            break;
    }
    // Reached when the attempts or the size range ran out. A plain test refreshes touch_list and
    // outside for the shape as it now stands, and any remaining touch goes unreported.
    GEN_RAISE(mat__cont_shape_touch_ext(cont, shape, 0, touch_list, outside_p, NULL));
    return E_OK;
}

/* The one polygon of a conversion (a polygon or a contour's first). */
static mat_poly_struc *first_poly(mat_cont_struc *conv)
{
    // A conversion is either a lone polygon or a contour; for a contour, the first polygon follows
    // the contour header.
    if (C_LEGAL_POLY(conv))
        return conv;
    if (C_LEGAL_CONT(conv) && C_HDR_NREC(conv) > MAT_CONT_CONT_HDR_NUM)
        return &conv[MAT_CONT_CONT_HDR_NUM];
    return NULL;
}

static bool limits_overlap(const mat_limits_struc *a, const mat_limits_struc *b)
{
    // Closed intervals are used, so boxes that share only an edge or a corner count as
    // overlapping.
    return a->x_min <= b->x_max && b->x_min <= a->x_max && a->y_min <= b->y_max && b->y_min <= a->y_max;
}
#define LIMITS_OVERLAP(a, b) limits_overlap(a, b)

/* Appends the hole polygon (running as a hole) and enters it in the index. */
static int append_hole(mat_cont_struc **cont_p, mat_poly_struc *poly)
{
    mat_cont_struc *cont = *cont_p;
    // The index entry uses the record count from before the append, which is the index the
    // appended polygon takes at the end of the array.
    if (C_HDR_HIND(cont) != NO_HOLE_IND) {
        const mat_limits_struc &l = C_POLY_LIMITS(poly);
        GEN_RAISE(cont_index_add(C_HDR_HIND(cont), l, C_HDR_NREC(cont)));
    }
    GEN_RAISE(mat__cont_add_poly(poly, cont_p));
    (*cont_p)[0].e.hdr.is_inh |= MAT_HDR_INH;
    return E_OK;
}

// The shape must convert to exactly one polygon, either a lone polygon or a contour holding only
// it, and its box must meet the contour's box. It is reversed to run as a hole and appended.
int mat__cont_add_shape_hole(mat_cont_struc **cont_p, const mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(shape) && L_PTR(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_HDR_INH(*cont_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *conv = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &conv));
    mat_poly_struc *poly = first_poly(conv);
    int st = E_OK;
    bool one = poly && (C_LEGAL_POLY(conv) || C_HDR_NREC(conv) == C_POLY_NEDGE(poly) + 4);
    if (!GEN_CHECK(one))
        st = MAT_CONT_STATUS_ARG;
    if (st == E_OK && !GEN_CHECK(LIMITS_OVERLAP(& C_HDR_LIMITS(*cont_p), &C_POLY_LIMITS(poly))))
        st = MAT_CONT_STATUS_ARG;
    if (st == E_OK)
        st = mat__poly_reverse(poly);
    if (st == E_OK)
        st = append_hole(cont_p, poly);
    // The polygon lies inside conv, so conv is freed only after the append, and on every path.
    mat__cont_free(conv);
    GEN_RAISE(st);
    return E_OK;
}

// The extra-island contour is allocated with 300 records only when a caller's pointer is still
// null.
static int extra_ready(mat_cont_struc **extra_isls_p)
{
    if (!L_PTR(*extra_isls_p))
        GEN_RAISE(mat__cont_alloc(300, extra_isls_p, __FILE__, __LINE__));
    return E_OK;
}

// The conversion's first polygon becomes a hole. If a polygon follows it in a converted contour,
// that polygon must be a hole of the shape; it is reversed into an island and added to
// *extra_isls_p.
int mat__cont_add_hole(mat_cont_struc **cont_p, const mat_shape_struc *shape, mat_cont_struc **extra_isls_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(shape) && L_PTR(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_HDR_INH(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_HDR_HIND(*cont_p) != NO_HOLE_IND, MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(extra_isls_p), MAT_CONT_STATUS_ARG);
    mat_cont_struc *conv = NULL;
    GEN_RAISE(mat__cont_shape_to_cont(shape, &conv));
    mat_poly_struc *first = first_poly(conv);
    mat_poly_struc *hole = NULL;
    int st = first ? E_OK : MAT_CONT_STATUS_ARG;
    if (st == E_OK && !GEN_CHECK(LIMITS_OVERLAP(& C_HDR_LIMITS(*cont_p), &C_POLY_LIMITS(first))))
        st = MAT_CONT_STATUS_ARG;
    if (st == E_OK)
        st = mat__cont_dup(first, &hole, __FILE__, __LINE__);
    if (st == E_OK && C_LEGAL_CONT(conv)) {
        // The record index of the polygon that follows the first: the contour header plus the
        // first polygon's edges and header.
        int next = MAT_CONT_CONT_HDR_NUM + C_POLY_NEDGE(first) + MAT_CONT_POLY_HDR_NUM;
        if (next < C_HDR_NREC(conv)) {
            mat_poly_struc *inner = &conv[next];
            if (!GEN_CHECK(!C_POLY_ISLAND(inner)))
                st = MAT_CONT_STATUS_ARG;
            if (st == E_OK)
                st = mat__poly_reverse(inner);
            if (st == E_OK)
                st = extra_ready(extra_isls_p);
            if (st == E_OK)
                st = mat__cont_add_poly(inner, extra_isls_p);
        }
    }
    mat__cont_free(conv);
    if (st == E_OK)
        st = mat__poly_reverse(hole);
    if (st == E_OK)
        st = append_hole(cont_p, hole);
    if (L_PTR(hole))
        mat__poly_free(hole);
    GEN_RAISE(st);
    return E_OK;
}

// Lists every polygon, each asserted to be an island, and picks the one with the largest box area.
// It is the main island only if every other island's box area is non-zero and at most a fifth of
// it; the main island is then removed from the list.
int mat__cont_main_island(mat_cont_struc *cont, int *main_p, gen_ind_list_struc *isl_list)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CONT(cont) && L_PTR(main_p) && L_PTR(isl_list), MAT_CONT_STATUS_ARG);
    *main_p = -1;
    if (isl_list->magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(isl_list, 10, 100));
    GEN_RAISE(gen__sort_ind_list_reset(isl_list));
    int best = -1;
    double best_area = -1;
    std::vector<double> areas;
    for (int nr = MAT_CONT_CONT_HDR_NUM; nr < C_HDR_NREC(cont); nr += C_POLY_NEDGE(&cont[nr]) + 2) {
        GEN_ASSERT_QUIET((((mat_cont_struc *) (&cont[nr]))->e.poly.flags & MAT_POLY_ISLAND), MAT_CONT_STATUS_ARG);
        GEN_RAISE(gen__sort_ind_list_add(isl_list, nr));
        const mat_limits_struc &l = C_POLY_LIMITS(&cont[nr]);
        // Boxes of 100 by 100 and 40 by 40 give a ratio of 6.25, so the first becomes main; a 50
        // by 50 box gives 4, so *main_p stays -1 and the list keeps every island.
        double a = ((double)l.x_max - l.x_min) * ((double)l.y_max - l.y_min);
        areas.push_back(a);
        // A strict comparison keeps the first of equal areas; the second then has ratio 1 and
        // blocks any main island.
        if (a > best_area) {
            best_area = a;
            best = nr;
        }
    }
    if (best < 0)
        return E_OK;
    for (int k = 0; k < isl_list->num; k++)
        if (isl_list->ind[k] != best && !(areas[(size_t)k] > 0 && best_area / areas[(size_t)k] >= 5))
            return E_OK;
    *main_p = best;
    GEN_RAISE(gen__sort_ind_list_remove(isl_list, best));
    return E_OK;
}

// Copies poly over the first island in place. It uses the old island's records plus the deleted
// records right after them, and frees more by moving holes that are in the way to the end. Needs
// an indexed contour with the INH flag.
int mat__cont_replace_island(mat_cont_struc **cont_p, const mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(poly) && L_PTR(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_IND_INH(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_POLY(poly), MAT_CONT_STATUS_ARG);
    const int hdr = MAT_CONT_CONT_HDR_NUM;
    int N = C_POLY_NEDGE(poly) + MAT_CONT_POLY_HDR_NUM;
    int O = C_POLY_NEDGE(&(*cont_p)[hdr]) + MAT_CONT_POLY_HDR_NUM;
    int D = 0;
    while (hdr + O + D < C_HDR_NREC(*cont_p) && C_TYPE(&(*cont_p)[hdr + O + D]) == MAT_CONT_TYPE_DEL)
        D++;
    int room = O + D, freed = 0, nrec_old = O, ndel = (*cont_p)[0].e.hdr.ndel;
    if (N > room) {
        int i = hdr + room;
        while (freed < N - room && i < C_HDR_NREC(*cont_p)) {
            mat_cont_struc *cont = *cont_p;
            if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_DEL) {
                freed++;
                i++;
                continue;
            }
            int size = C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM;
            // A hole in the way is appended as a copy, indexed under its new record, and deleted
            // in place, which frees its records. Islands are stepped over without adding to freed.
            if (C_TYPE(&cont[i]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&cont[i])) {
                int at = C_HDR_NREC(cont);
                GEN_RAISE(mat__cont_append_copy(i, cont_p));
                cont = *cont_p;
                const mat_limits_struc &l = C_POLY_LIMITS(&cont[at]);
                GEN_RAISE(cont_index_add(C_HDR_HIND(cont), l, at));
                cont[0].e.hdr.is_inh |= MAT_HDR_INH;
                GEN_RAISE(mat__cont_delete_hole(cont, i));
                freed += size;
            }
            i += size;
        }
    }
    mat_cont_struc *cont = *cont_p;
    // When the new polygon is shorter, the old island's leftover records are marked deleted.
    if (N < O)
        for (int i = hdr + N; i < hdr + O; i++)
            C_SET_TYPE(&cont[i], MAT_CONT_TYPE_DEL);
    // Without enough room, the contour may hold only the old island and deleted records. It is
    // then rewritten in place if the allocation allows; otherwise it is cut back to its header and
    // the polygon is appended.
    if (N > room + freed) {
        if (!GEN_CHECK(nrec_old+MAT_CONT_CONT_HDR_NUM+ndel == C_HDR_NREC(*cont_p)))
            return MAT_CONT_STATUS_ARG;
        if (N + hdr < cont[0].e.hdr.nalloc) {
            std::copy(poly, poly + N, &cont[hdr]);
            C_HDR_NREC(cont) = N + hdr;
        } else {
            C_HDR_NREC(cont) = hdr;
            GEN_RAISE(mat__cont_add_poly(poly, cont_p));
            cont = *cont_p;
            cont[0].e.hdr.is_inh |= MAT_HDR_INH;
        }
    } else {
        std::copy(poly, poly + N, &cont[hdr]);
    }
    // The new island ends the island chain, and the contour's limits become its limits.
    cont[hdr].e.poly.next_isl = MAT_CONT_POLY_NULL;
    C_HDR_LIMITS(cont) = C_POLY_LIMITS(poly);
    mat__cont_forget(cont);
    return E_OK;
}

// Subtracts the shape from the first island only. A single resulting polygon replaces it. With
// several, a dominant main island replaces it and the rest go to *extra_isls_p. Otherwise the hole
// index is dropped, the old island is deleted, and every piece is appended to the contour.
int mat__cont_cut_island(mat_cont_struc **cont_p, const mat_shape_struc *shape, mat_cont_struc **extra_isls_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(shape) && L_PTR(*cont_p) && C_LEGAL_IND_INH(*cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(extra_isls_p), MAT_CONT_STATUS_ARG);
    cont_op ops[2] = {};
    ops[0].shape = cont_as_shape(&(*cont_p)[MAT_CONT_CONT_HDR_NUM]);
    ops[0].op = CONT_OP_UNION;
    ops[1].shape = *shape;
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *merge = NULL;
    GEN_RAISE(mat__cop_contourize(ops, 2, NULL, &merge));
    int st = E_OK;
    if (L_PTR(merge) && C_LEGAL_POLY(merge)) {
        st = mat__cont_replace_island(cont_p, merge);
    } else if (L_PTR(merge) && C_HDR_NREC(merge) > MAT_CONT_CONT_HDR_NUM &&
               C_HDR_NREC(merge) == C_POLY_NEDGE(&merge[MAT_CONT_CONT_HDR_NUM]) + 4) {
        st = mat__cont_replace_island(cont_p, &merge[MAT_CONT_CONT_HDR_NUM]);
    } else {
        // An empty result becomes an empty contour, which yields no main island, so the old island
        // is deleted and nothing is added.
        if (!L_PTR(merge))
            st = mat__cont_alloc(MAT_CONT_CONT_HDR_NUM, &merge, __FILE__, __LINE__);
        // Shared across calls and refilled by mat__cont_main_island each time.
        static gen_ind_list_struc isl_list;
        int main = -1;
        if (st == E_OK)
            st = mat__cont_main_island(merge, &main, &isl_list);
        if (st == E_OK && main >= 0) {
            st = mat__cont_replace_island(cont_p, &merge[main]);
            for (int k = 0; st == E_OK && k < isl_list.num; k++) {
                st = extra_ready(extra_isls_p);
                if (st == E_OK)
                    st = mat__cont_add_poly(&merge[isl_list.ind[k]], extra_isls_p);
            }
        } else if (st == E_OK) {
            mat_cont_struc *cont = *cont_p;
            // Without a main island, the pieces are appended directly, so the hole index is freed
            // and the INH flag cleared before the old island's records are marked deleted and
            // squeezed out.
            gen__2d_free(C_HDR_HIND(cont));
            C_HDR_HIND(cont) = NO_HOLE_IND;
            cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
            int n = C_POLY_NEDGE(&cont[MAT_CONT_CONT_HDR_NUM]) + MAT_CONT_POLY_HDR_NUM;
            for (int i = MAT_CONT_CONT_HDR_NUM; i < MAT_CONT_CONT_HDR_NUM + n; i++)
                C_SET_TYPE(&cont[i], MAT_CONT_TYPE_DEL);
            cont[0].e.hdr.ndel += n;
            for (int k = 0; st == E_OK && k < isl_list.num; k++)
                st = mat__cont_add_poly(&merge[isl_list.ind[k]], cont_p);
            if (st == E_OK)
                st = mat__cont_squeeze_deleted(*cont_p, MAT_CONT_CONT_HDR_NUM);
            if (st == E_OK)
                st = mat__cont_recalc_limits(*cont_p, NULL, 0);
        }
    }
    if (L_PTR(merge))
        mat__cont_free(merge);
    GEN_RAISE(st);
    return E_OK;
}

// Follows next_isl from the first island to the last one, appends poly, and links it as the new
// last. When the contour is indexed, each hole that lies wholly inside the new island is moved to
// the end.
int mat__cont_add_island(mat_cont_struc **cont_p, const mat_poly_struc *poly)
{
    GEN_ASSERT(L_PTR(cont_p) && C_LEGAL_CONT(*cont_p) && L_PTR(poly) && C_LEGAL_POLY(poly) && C_POLY_ISLAND(poly),
               MAT_CONT_STATUS_ARG);
    int last = MAT_CONT_CONT_HDR_NUM;
    while ((*cont_p)[last].e.poly.next_isl != MAT_CONT_POLY_NULL)
        last = (*cont_p)[last].e.poly.next_isl;
    int at = C_HDR_NREC(*cont_p);
    GEN_RAISE(mat__cont_add_poly(poly, cont_p));
    mat_cont_struc *cont = *cont_p;
    cont[last].e.poly.next_isl = at;
    cont[at].e.poly.next_isl = MAT_CONT_POLY_NULL;
    if (C_HDR_HIND(cont) == NO_HOLE_IND)
        return E_OK;
    cont[0].e.hdr.is_inh |= MAT_HDR_INH;
    GEN_RAISE(list_ready(&isl_touch_list));
    GEN_RAISE(mat__cont_touch_holes(cont, &C_POLY_LIMITS(&cont[at]), &isl_touch_list));
    if (isl_touch_list.num > EDIT_MAX_TOUCHED) {
        cont[0].e.hdr.is_inh &= ~MAT_HDR_INH;
        gen__2d_free(C_HDR_HIND(cont));
        C_HDR_HIND(cont) = NO_HOLE_IND;
        return E_OK;
    }
    // The indices are copied first. The loop re-reads *cont_p each round because
    // mat__cont_append_copy takes the pointer by address and may replace it.
    std::vector<int> holes(isl_touch_list.ind, isl_touch_list.ind + isl_touch_list.num);
    for (int h : holes) {
        cont = *cont_p;
        mat_poly_struc *hole = &cont[h];
        GEN_ASSERT(C_LEGAL_POLY(hole) && !C_POLY_ISLAND(hole), MAT_CONT_STATUS_ARG);
        mat_shape_struc s_isl = cont_as_shape(&cont[at]), s_hole = cont_as_shape(hole);
        mat_dist_struc d;
        GEN_RAISE(measure(&s_isl, &s_hole, DIST_MODE_FULL_BOUNDED, 1, &d));
        // The island is measured first, so MAT_DIST_INC_2_IN_1 selects holes lying within it.
        if (d.inclusion != MAT_DIST_INC_2_IN_1)
            continue;
        GEN_RAISE(mat__cont_append_copy(h, cont_p));
        (*cont_p)[0].e.hdr.is_inh |= MAT_HDR_INH;
        GEN_RAISE(mat__cont_delete_hole(*cont_p, h));
    }
    return E_OK;
}

// Walks isls_cont with the cursor ind starting at 0; a null polygon ends the walk. A failed check
// returns MAT_COP_STATUS_ARG rather than the contour status.
int mat__cont_add_islands(mat_cont_struc **cont_p, const mat_cont_struc *isls_cont)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && L_PTR(isls_cont) && C_LEGAL_CONT(isls_cont) && C_LEGAL_IND_INH(*cont_p),
               MAT_COP_STATUS_ARG);
    int ind = 0;
    for (;;) {
        mat_poly_struc *poly = NULL;
        GEN_RAISE(mat__cont_next_poly((mat_cont_struc *)isls_cont, &ind, &poly));
        if (!poly)
            break;
        GEN_RAISE(mat__cont_add_island(cont_p, poly));
    }
    return E_OK;
}

int mat__cont_diff_inh(mat_cont_struc **out_cont_p, const mat_cont_struc *inh_cont)
{
    GEN_ASSERT(L_PTR(out_cont_p) && L_PTR(*out_cont_p) && C_LEGAL_IND_INH(*out_cont_p) && L_PTR(inh_cont) && C_LEGAL_CONT(inh_cont),
               MAT_CONT_STATUS_ARG);
    // The hole index is freed before the contourization. On failure, *out_cont_p stays in place
    // but without its index.
    gen__2d_free(C_HDR_HIND(*out_cont_p));
    C_HDR_HIND(*out_cont_p) = NO_HOLE_IND;
    cont_op ops[2] = {};
    ops[0].shape = cont_as_shape(*out_cont_p);
    ops[0].op = CONT_OP_UNION;
    ops[1].shape = cont_as_shape((mat_cont_struc *)inh_cont);
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *merge = NULL;
    GEN_RAISE(mat__cop_contourize(ops, 2, NULL, &merge));
    // The old contour is freed and replaced by the engine's result, which carries no index set
    // here.
    mat__cont_free(*out_cont_p);
    *out_cont_p = merge;
    return E_OK;
}

static gen_ind_list_struc clip_touch_list; /* what the clipped shape touches */
static std::vector<cont_op> clip_ops;      /* the shape and the touched polygons */

// Frees the contour shapes of entries first up to but not including last, and nulls the pointer of
// every entry in that range.
int mat__cont_op_release(cont_op *ops, int first, int last)
{
    GEN_ASSERT(L_PTR(ops) && first >= 0 && first <= last, MAT_CONT_STATUS_ARG);
    for (int i = first; i < last; i++) {
        if (ops[i].shape.type == MAT_SHAPE_CONT && L_PTR(ops[i].shape.s.cont))
            mat__cont_free(ops[i].shape.s.cont);
        ops[i].shape.s.cont = NULL;
    }
    return E_OK;
}

// Returns the shape alone when it touches nothing. Otherwise it is united, each touched hole is
// reversed and subtracted, and the island is intersected. For holes 40 and 75 plus the island, the
// list is: shape, -40, -75, then the island.
int mat__cont_clip_shape(const mat_shape_struc *shape, mat_cont_struc *cont, mat_cont_struc **res_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(cont) && L_PTR(res_p), MAT_CONT_STATUS_ARG);
    unsigned char outside = 0;
    GEN_RAISE(mat__cont_shape_touch(cont, shape, &clip_touch_list, &outside, NULL));
    if (clip_touch_list.num == 0) {
        GEN_RAISE(mat__cont_shape_to_cont(shape, res_p));
        return E_OK;
    }
    int num = clip_touch_list.num;
    clip_ops.assign((size_t)num + 1, cont_op{});
    clip_ops[0].shape = *shape;
    clip_ops[0].op = CONT_OP_UNION;
    int made = 1, st = E_OK;
    for (int ntc = 0; ntc < num && st == E_OK; ntc++) {
        int rec = clip_touch_list.ind[ntc];
        mat_poly_struc *copy = NULL;
        st = mat__cont_dup(&cont[rec], &copy, __FILE__, __LINE__);
        if (st != E_OK)
            break;
        cont_op &op = clip_ops[(size_t)made++];
        op.shape = cont_as_shape(copy);
        if (!C_POLY_ISLAND(copy)) {
            st = mat__poly_reverse(copy);
            op.op = CONT_OP_DIFF;
        } else {
            // mat__cont_shape_touch adds the island record after all the holes, so an island entry
            // must be the last one.
            if (!GEN_CHECK(ntc == (clip_touch_list.num-1)))
                st = MAT_CONT_STATUS_ARG;
            op.op = CONT_OP_INTERSECT;
        }
    }
    if (st == E_OK)
        st = mat__cop_contourize(clip_ops.data(), made, NULL, res_p);
    // Starts at 1 so the caller's shape in entry 0 is never freed; only the duplicated polygons
    // are released.
    mat__cont_op_release(clip_ops.data(), 1, made);
    GEN_RAISE(st);
    return E_OK;
}

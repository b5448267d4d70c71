/* mat_util_arr.cpp
 *     Growable shape arrays: their life, the conversion of a caller's shapes
 *     into lines and arcs, extent and width range, removal of degenerate and
 *     covered shapes, contourization of a whole array; and the bucket index of
 *     all shape ends with the question whether an end touches another shape. */
#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define IS_BOUNDED(id, num) ((id) >= 0 && (id) < (num))

#define ARR_MIN_ARC_RADIUS 2.0     /* arcs with an end nearer their centre are dropped */
#define ARR_INDEX_SHIFT 16         /* one index cell spans 65,536 units */
#define ARR_LIST_ALLOC 1000        /* first room and growth of the query list */
#define ARR_ZERO_WIDTH_WORD 10160  /* width word given to zero-width lines and arcs */

// Created lazily by the first end query and never freed; each query refills it, so the list
// pointer handed out stays valid only until the next query.
static gen_ind_list_struc query_list; /* result of the last end query, made on first use */

// Gives a pointer to the width word of a line or arc so callers can read or rewrite it in place;
// every other shape type gets NULL, meaning it has no width.
static int32_t *width_word(mat_shape_struc *s)
{
    if (s->type == MAT_SHAPE_LINE)
        return &s->s.line.w;
    if (s->type == MAT_SHAPE_ARC)
        return &s->s.arc.w;
    return NULL;
}

// Works in double so that coordinate differences near the int limits cannot overflow before the
// square root.
static double point_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* A cell coordinate of the end index. */
static int cell(long long v)
{
    // Clamping keeps the later plus or minus half width and radius sums within int range before
    // the shift. For example, 70000 lands in cell 1 and 131072 in cell 2.
    v = std::clamp(v, (long long)-MAXINT, (long long)MAXINT);
    return (int)(v >> ARR_INDEX_SHIFT);
}

int mat__util_darray_init(mat_util_darray_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa) && n_alloc > 0, MAT_UTIL_STATUS_ARG);
    std::memset(sa, 0, sizeof(*sa));
    // Zero-filled, so unused slots hold type 0 until something is appended.
    sa->s = (mat_shape_struc *)GEN_CALLOC(n_alloc, sizeof(mat_shape_struc));
    if (!L_PTR(sa->s))
        sa->s = NULL;
    GEN_ASSERT(sa->s != NULL, MAT_UTIL_STATUS_ALLOC);
    sa->n_alloc = n_alloc;
    sa->magic = DARRAY_INIT;
    return E_OK;
}

int mat__util_darray_realloc(mat_util_darray_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa) && n_alloc > 0, MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(sa->magic == DARRAY_INIT, MAT_UTIL_STATUS_ARG);
    mat_shape_struc *tsa = (mat_shape_struc *)GEN_REALLOC(sa->s, (size_t)n_alloc * sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(tsa), MAT_UTIL_STATUS_ARG);
    // Only the newly gained slots are zeroed; on a shrink, the num cap below drops shapes that no
    // longer fit.
    if (n_alloc > sa->n_alloc)
        std::memset(tsa + sa->n_alloc, 0, (size_t)(n_alloc - sa->n_alloc) * sizeof(mat_shape_struc));
    sa->s = tsa;
    sa->n_alloc = n_alloc;
    sa->num = std::min(sa->num, n_alloc);
    return E_OK;
}

int mat__util_darray_add(mat_util_darray_struc *sa, const mat_shape_struc *shape, int n_add)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(shape) && n_add > 0, MAT_UTIL_STATUS_ARG);
    // Growth starts when one free slot is left, so at least one slot always stays spare after an
    // append.
    if (sa->num >= sa->n_alloc - 1)
        GEN_RAISE(mat__util_darray_realloc(sa, sa->n_alloc + n_add));
    sa->s[sa->num++] = *shape;
    return E_OK;
}

int mat__util_darray_copy(const mat_util_darray_struc *from, mat_util_darray_struc *to)
{
    GEN_ASSERT(DARRAY_LEGAL(from) && L_PTR(to), MAT_UTIL_STATUS_ARG);
    GEN_RAISE(mat__util_darray_init(to, from->n_alloc));
    // Copies every allocated slot, including the unused ones, so `to` has the same room and
    // contents as `from`.
    std::memcpy(to->s, from->s, (size_t)from->n_alloc * sizeof(mat_shape_struc));
    to->num = from->num;
    return E_OK;
}

int mat__util_darray_free(mat_util_darray_struc *sa)
{
    // A NULL pointer, or an array already zeroed by a previous free, returns at once, so a second
    // free is harmless.
    if (sa == NULL || (sa->s == NULL && sa->n_alloc == 0))
        return E_OK;
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_UTIL_STATUS_ARG);
    GEN_FREE(sa->s);
    // Zeroing clears magic, so DARRAY_LEGAL rejects the array from here on.
    std::memset(sa, 0, sizeof(*sa));
    return E_OK;
}

int mat__util_darray_from_shapes(const mat_shape_struc *shape_set, int n_shapes, mat_util_darray_struc *shapes)
{
    GEN_ASSERT(L_PTR(shape_set) && n_shapes >= 0, MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(shapes), MAT_UTIL_STATUS_ARG);
    GEN_RAISE(mat__util_darray_init(shapes, n_shapes));
    for (int i = 0; i < n_shapes; i++) {
        const mat_shape_struc &in = shape_set[i];
        // Value-initialised, so a seg or curve turned into a line or arc gets width word 0, which
        // is the zero-width case that the limits pass widens later.
        mat_shape_struc s{};
        if (in.type == MAT_SHAPE_SEG) {
            s.type = MAT_SHAPE_LINE;
            s.s.line.seg = in.s.seg;
        } else if (in.type == MAT_SHAPE_CURVE) {
            s.type = MAT_SHAPE_ARC;
            s.s.arc.curve = in.s.curve;
        } else {
            s = in;
        }
        GEN_RAISE(mat__util_darray_add(shapes, &s, MAT_UTIL_DARRAY_STEP));
    }
    return E_OK;
}

int mat__util_darray_limits(mat_util_darray_struc *sa, mat_limits_struc *limits_p, int *min_r_p, int *max_r_p)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(limits_p) && L_PTR(min_r_p) && L_PTR(max_r_p), MAT_UTIL_STATUS_ARG);
    *limits_p = MAT_LIMITS_EMPTY_INIT;
    *min_r_p = MAXINT;
    *max_r_p = -1;
    for (int i = 0; i < sa->num; i++) {
        mat_shape_struc *s = &sa->s[i];
        // A type that is zero, negative or outside the edge mask hits an assert whose condition is
        // always 0, so the call fails with 30101.
        if (s->type <= 0 || (s->type & MAT_UTIL_EDGE_TYPES) != s->type)
            GEN_ASSERT(sa->s[i].type & 0, MAT_UTIL_STATUS_ARG);
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(s, &l));
        limits_p->x_min = std::min(limits_p->x_min, l.x_min);
        limits_p->y_min = std::min(limits_p->y_min, l.y_min);
        limits_p->x_max = std::max(limits_p->x_max, l.x_max);
        limits_p->y_max = std::max(limits_p->y_max, l.y_max);
        int32_t *w = width_word(s);
        if (w) {
            // The shape is rewritten in place: a width word below 2 becomes the fixed zero-width
            // word and keeps its cap bits. The array therefore changes as a side effect of asking
            // for its limits.
            if (*w < 2)
                *w = ARR_ZERO_WIDTH_WORD | MAT_W_CAP(*w);
            *min_r_p = std::min(*min_r_p, (int)MAT_W_R(*w));
            *max_r_p = std::max(*max_r_p, (int)MAT_W_R(*w));
        } else {
            *min_r_p = 0;
        }
    }
    return E_OK;
}

/* Whether an end of a curve or arc lies less than 2 units from its centre. */
static bool tiny_arc(const mat_shape_struc &s)
{
    if (s.type != MAT_SHAPE_ARC && s.type != MAT_SHAPE_CURVE)
        return false;
    const mat_curve_struc &c = s.type == MAT_SHAPE_ARC ? s.s.arc.curve : s.s.curve;
    // The 0.5 rounds before the compare, so an arc is dropped when either end lies less than 1.5
    // units from its centre.
    return point_dist(c.ps, c.pc) + 0.5 < ARR_MIN_ARC_RADIUS || point_dist(c.pe, c.pc) + 0.5 < ARR_MIN_ARC_RADIUS;
}

int mat__util_darray_drop_degenerate(mat_util_darray_struc *sa)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_UTIL_STATUS_ARG);
    for (int i = 0; i < sa->num; i++) {
        if (tiny_arc(sa->s[i])) {
            // Marked here and compacted after the loop, so indices stay stable while the other
            // shapes are tested.
            sa->s[i].type = MAT_UTIL_SHAPE_DELETED;
            continue;
        }
        mat_shape_struc centre;
        GEN_RAISE(mat__util_shape_strip_width(&sa->s[i], &centre));
        for (int j = 0; j < sa->num; j++) {
            // Marked shapes no longer count as containers. Of two equal shapes, the first is
            // marked on its own turn, so the second survives.
            if (j == i || sa->s[j].type == MAT_UTIL_SHAPE_DELETED)
                continue;
            mat_dist_struc dist{};
            GEN_RAISE(mat__dist_shapes(&centre, &sa->s[j], &dist, DIST_MODE_FULL));
            if (dist.inclusion == MAT_DIST_INC_1_IN_2) {
                sa->s[i].type = MAT_UTIL_SHAPE_DELETED;
                break;
            }
        }
    }
    // The compaction keeps the survivors in their original order.
    int kept = 0;
    for (int i = 0; i < sa->num; i++)
        if (sa->s[i].type != MAT_UTIL_SHAPE_DELETED)
            sa->s[kept++] = sa->s[i];
    sa->num = kept;
    return E_OK;
}

int mat__util_index_shape_ends(const mat_shape_struc *shape, int i, int ind_id)
{
    GEN_ASSERT(L_PTR(shape) && i >= 0, MAT_UTIL_STATUS_ARG);
    mat_shape_struc s = *shape;
    mat_point_struc *ends[2];
    GEN_RAISE(mat__util_shape_ends(&s, &ends[0], &ends[1]));
    int h = 0;
    GEN_RAISE(mat__util_shape_half_width(&s, &h));
    // A seg or curve has half width 0; the floor of 1 still gives its end a box of nonzero size.
    h = std::max(h, 1);
    for (int k = 0; k < 2; k++) {
        const mat_point_struc &p = *ends[k];
        // Each end goes in as a box of its point grown by the half width, measured in cells, under
        // item 2i + k. For example, the end of shape 3 is item 7.
        GEN_RAISE(gen__2d_add(ind_id, cell((long long)p.x - h), cell((long long)p.y - h), cell((long long)p.x + h),
                              cell((long long)p.y + h), 2 * i + k));
    }
    return E_OK;
}

int mat__util_darray_index_ends(const mat_util_darray_struc *sa, int *ind_id_p)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(ind_id_p) && (*ind_id_p) >= -1, MAT_UTIL_STATUS_ARG);
    if (*ind_id_p == -1)
        GEN_RAISE(gen__2d_create(NULL, 0, NULL, ind_id_p));
    for (int i = 0; i < sa->num; i++) {
        int st = mat__util_index_shape_ends(&sa->s[i], i, *ind_id_p);
        if (st != E_OK) {
            // On failure the index is freed and reset to -1, even when the caller passed in an
            // index that already existed.
            gen__2d_free(*ind_id_p);
            *ind_id_p = -1;
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

int mat__util_index_query_point(const mat_point_struc *pt, int radius, int ind_id, int **list_p, int *n_p)
{
    GEN_ASSERT(L_PTR(pt) && L_PTR(list_p) && L_PTR(n_p), MAT_UTIL_STATUS_ARG);
    *list_p = NULL;
    *n_p = 0;
    if (query_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&query_list, ARR_LIST_ALLOC, ARR_LIST_ALLOC));
    long long r = radius;
    // The query box is the point grown by radius, in cells. Items come back by cell overlap, so
    // callers still check true distances.
    GEN_RAISE(gen__2d_query(ind_id, cell(pt->x - r), cell(pt->y - r), cell(pt->x + r), cell(pt->y + r), 1,
                            &query_list));
    *list_p = query_list.ind;
    *n_p = query_list.num;
    return E_OK;
}

/* The chosen end (0 start, 1 end) and the half width of an edge shape. */
static int end_and_width(const mat_shape_struc &shape, int which, mat_point_struc *p, int *h)
{
    mat_shape_struc s = shape;
    mat_point_struc *ps, *pe;
    GEN_RAISE(mat__util_shape_ends(&s, &ps, &pe));
    GEN_RAISE(mat__util_shape_half_width(&s, h));
    *p = which == 0 ? *ps : *pe;
    return E_OK;
}

int mat__util_end_connected(const mat_util_darray_struc *in_shape, int id, int which, int ind_id,
                            char *connected_p)
{
    GEN_ASSERT(DARRAY_LEGAL(in_shape), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(connected_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(id, in_shape->num), MAT_UTIL_STATUS_ARG);
    *connected_p = 0;
    mat_point_struc p;
    int h = 0;
    GEN_RAISE(end_and_width(in_shape->s[id], which, &p, &h));
    int *items = NULL, n = 0;
    GEN_RAISE(mat__util_index_query_point(&p, h, ind_id, &items, &n));
    for (int k = 0; k < n; k++) {
        // Item halves map back to the shape index and item parity picks the end. Items from other
        // indexes that fall outside the array are skipped.
        int other = items[k] / 2;
        if (other == id || !IS_BOUNDED(other, in_shape->num))
            continue;
        mat_point_struc q;
        int g = 0;
        GEN_RAISE(end_and_width(in_shape->s[other], items[k] % 2, &q, &g));
        // Two ends touch when their gap, rounded up by 0.5, is within the sum of their half
        // widths. For example, with p (0,0) h 5 and q (7,0) g 3, 7.5 <= 8, so they touch; at
        // (8,0), 8.5 > 8, so they do not.
        if (point_dist(p, q) + 0.5 <= (double)g + h) {
            *connected_p = 1;
            return E_OK;
        }
    }
    // The second stage tests the bare end point against every other whole shape, catching an end
    // that lies on the middle of an edge rather than near its end.
    mat_shape_struc pt{};
    pt.type = MAT_SHAPE_POINT;
    pt.s.point = p;
    for (int j = 0; j < in_shape->num; j++) {
        if (j == id)
            continue;
        mat_dist_struc dist{};
        GEN_RAISE(mat__dist_shapes(&pt, &in_shape->s[j], &dist, DIST_MODE_FULL));
        if (dist.inclusion == MAT_DIST_INC_1_IN_2) {
            *connected_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

int mat__util_darray_contourize(const mat_util_darray_struc *profile_chain, mat_cont_struc **prof_p)
{
    GEN_ASSERT(L_PTR(prof_p), MAT_UTIL_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(profile_chain), MAT_UTIL_STATUS_ARG);
    *prof_p = NULL;
    int num = profile_chain->num;
    // At least one record is allocated, so an empty array still gets a valid block to pass to
    // contourization.
    struct cont_op *cont_op = (struct cont_op *)GEN_CALLOC(std::max(num, 1), sizeof(struct cont_op));
    if (!L_PTR(cont_op))
        cont_op = NULL;
    GEN_ASSERT(cont_op != NULL, MAT_UTIL_STATUS_ALLOC);
    for (int i = 0; i < num; i++) {
        cont_op[i].shape = profile_chain->s[i];
        cont_op[i].op = CONT_OP_UNION;
    }
    // The status is kept until after the free, so the operation block is released on success and
    // failure alike.
    int st = mat__cop_contourize(cont_op, num, NULL, prof_p);
    GEN_FREE(cont_op);
    GEN_RAISE(st);
    return E_OK;
}

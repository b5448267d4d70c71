/* dml_smd.cpp
 *     SMD pads: the test whether a connectivity layer holds a shape, the
 *     release of group lists, the rows formed by pad or pin rectangles
 *     (horizontal, vertical and slanted runs of equal, equally spaced
 *     rectangles), packages of facing rows, the side of a pin within its
 *     package and the pitch of a set of shapes. */
#include "dml.h"
#include "dml_smd_build.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

/* The module's fixed values: one, two and four mils, two inches, and the
 * smallest member count of a pad family group. */
static const int32_t dml_smd_consts[5] = {10160, 20320, 40640, 20320000, 2};
#define SMD_MIL dml_smd_consts[0]
#define SMD_TWO_MILS dml_smd_consts[1]
#define SMD_FOUR_MILS dml_smd_consts[2]
#define SMD_TWO_INCHES dml_smd_consts[3]

#define SMD_SHRINK 2540     /* what the shape test takes off a shape */
#define SMD_SHRINK_MIN 5080 /* a box side up to this keeps its size */

#define SMD_ACROSS_TOL 50800 /* row search: across-size tolerance */

#define MAX(a, b) ((a) > (b) ? (a) : (b))

/* ================= Shape test and groups ================= */


/* The items the shape test's query met: made on first use, emptied on every
 * later one, kept for the process. */
static ind_str dml_smd_query_list;

/* Replaces the two queries of the shape test among the construction's
 * connectivity calls; null restores the data model's own. */
int dml__smd_set_fc_rtns(const dml_smd_fc_rtns_struc *rtns)
{
    dml_smd_fc_all.filter = rtns ? rtns->filter : dml__fcg_filter;
    dml_smd_fc_all.get_shape = rtns ? rtns->get_shape : dml__fcg_get_shape_by_fc;
    return E_OK;
}

/* Half a width or radius shrunk: less SMD_SHRINK, or halved when that is
 * at most SMD_SHRINK. */
static int32_t dml_smd_shrink_r(int32_t r)
{
    return r <= SMD_SHRINK ? r / 2 : r - SMD_SHRINK;
}

/* One side of a rectangle shrunk about its middle: SMD_SHRINK off both ends
 * of a side longer than SMD_SHRINK_MIN, halved otherwise. */
static void dml_smd_shrink_side(int32_t *start, int32_t *len)
{
    int32_t cut = *len > SMD_SHRINK_MIN ? SMD_SHRINK : *len / 4;
    *start += cut;
    *len -= 2 * cut;
}

/* dml__smd_shape_on_layer
 *     Whether some item of the connectivity layer fcid meets the shape
 *     shrunk a little (2540 off its box ends and sizes). Writes *found_p and,
 *     when item_p is given, the first item met in query order (-1 none). */
int dml__smd_shape_on_layer(const mat_shape_struc *shape, int fcid, int *item_p, int *found_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(found_p), DML_SMD_STATUS_ARG);
    *found_p = 0;
    if (L_PTR(item_p))
        *item_p = -1;

    mat_limits_struc box;
    GEN_RAISE(mat__trans_shape_limits(shape, &box));
    if ((int64_t)box.x_max - box.x_min > SMD_SHRINK_MIN) {
        box.x_min += SMD_SHRINK;
        box.x_max -= SMD_SHRINK;
    }
    if ((int64_t)box.y_max - box.y_min > SMD_SHRINK_MIN) {
        box.y_min += SMD_SHRINK;
        box.y_max -= SMD_SHRINK;
    }

    GEN_RAISE(dml__smd_scratch_ready(&dml_smd_query_list));
    dml_fcg_query query;
    std::memset(&query, 0, sizeof(query));
    query.mode = 2;
    query.limits = box;
    GEN_RAISE(dml_smd_fc_all.filter(fcid, &query, &dml_smd_query_list));
    if (dml_smd_query_list.num_ind <= 0)
        return E_OK;

    mat_shape_struc small = *shape;
    switch (small.type) {
    case MAT_SHAPE_LINE:
        small.s.line.w = MAT_W_MAKE(dml_smd_shrink_r(MAT_W_R(small.s.line.w)), MAT_W_CAP(small.s.line.w));
        break;
    case MAT_SHAPE_ARC:
        small.s.arc.w = MAT_W_MAKE(dml_smd_shrink_r(MAT_W_R(small.s.arc.w)), MAT_W_CAP(small.s.arc.w));
        break;
    case MAT_SHAPE_CIRCLE:
        small.s.circle.r = dml_smd_shrink_r(small.s.circle.r);
        break;
    case MAT_SHAPE_SQUARE:
        small.s.square.r = dml_smd_shrink_r(small.s.square.r);
        break;
    case MAT_SHAPE_RECT:
        dml_smd_shrink_side(&small.s.rect.pll.x, &small.s.rect.w);
        dml_smd_shrink_side(&small.s.rect.pll.y, &small.s.rect.h);
        break;
    default:
        break;
    }

    for (int i = 0; i < dml_smd_query_list.num_ind; i++) {
        int item = dml_smd_query_list.ind[i];
        mat_shape_struc other;
        std::memset(&other, 0, sizeof(other));
        GEN_RAISE(dml_smd_fc_all.get_shape(fcid, item, &other));
        mat_dist_struc dist;
        std::memset(&dist, 0, sizeof(dist));
        GEN_RAISE(mat__dist_shapes(&small, &other, &dist, DIST_MODE_FULL_BOUNDED));
        if (dist.intersect) {
            *found_p = 1;
            if (L_PTR(item_p))
                *item_p = item;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__smd_groups_free
 *     Frees the index list of every group, then the group array. */
int dml__smd_groups_free(gen_ind_list_struc *ind_lists, int num_ind_lists)
{
    GEN_ASSERT(L_PTR(ind_lists), DML_SMD_STATUS_ARG);
    for (int i = 0; i < num_ind_lists; i++)
        if (ind_lists[i].magic == IND_LIST_MAGIC)
            gen__sort_ind_list_free(&ind_lists[i]);
    GEN_FREE(ind_lists);
    return E_OK;
}

/* ================= Pad rows ================= */

/* A grown array's new capacity: twice the old, within [least, least of the
 * old plus 1,000,000]. */
static int dml_smd_grow(int alloc, int least)
{
    int64_t want = (int64_t)alloc * 2;
    want = std::max<int64_t>(want, (int64_t)alloc + least);
    want = std::min<int64_t>(want, (int64_t)alloc + 1000000);
    return (int)want;
}

/* The state of one row search. */
struct dml_smd_rows_ctx {
    dml_smd_row_pad_struc *pads;   /* input order: the authority */
    dml_smd_row_pad_struc *pads_x; /* by x, then y, then index */
    dml_smd_row_pad_struc *pads_y; /* by y, then x, then index */
    std::vector<int> pos_x, pos_y; /* a pad's position in either copy */
    int num_pads;
    const dml_smd_rect_struc *rects;
    dml_smd_row_struc *temp_rows; /* per row number its kind */
    int num_temp_rows, alloc_temp_rows;
    std::vector<int> row_lo, row_hi; /* per row number the span of its members in its kind's array */
    int mode, max_dist, across_tol, along_tol, spacing_tol;
};

static int32_t &dml_smd_row_num(dml_smd_row_pad_struc *p, int kind)
{
    return kind == DML_SMD_ROW_HORIZ ? p->row_num_horiz : kind == DML_SMD_ROW_VERT ? p->row_num_vert : p->row_num_diag;
}

/* Along a row kind and across it. */
static int32_t dml_smd_along_size(const dml_smd_row_pad_struc *p, int kind)
{
    return kind == DML_SMD_ROW_VERT ? p->height : p->width;
}
static int32_t dml_smd_across_size(const dml_smd_row_pad_struc *p, int kind)
{
    return kind == DML_SMD_ROW_VERT ? p->width : p->height;
}
static int32_t dml_smd_along_c(const dml_smd_row_pad_struc *p, int kind)
{
    return kind == DML_SMD_ROW_VERT ? p->y : p->x;
}
static int32_t dml_smd_across_c(const dml_smd_row_pad_struc *p, int kind)
{
    return kind == DML_SMD_ROW_VERT ? p->x : p->y;
}
static int64_t dml_smd_across_lo(const dml_smd_row_pad_struc *p, int kind)
{
    return (int64_t)dml_smd_across_c(p, kind) - dml_smd_across_size(p, kind) / 2;
}
static int64_t dml_smd_across_hi(const dml_smd_row_pad_struc *p, int kind)
{
    return (int64_t)dml_smd_across_c(p, kind) + dml_smd_across_size(p, kind) / 2;
}

/* The straight distance of two centres, rounded half up. */
static int64_t dml_smd_straight(const dml_smd_row_pad_struc *a, const dml_smd_row_pad_struc *b)
{
    double dx = (double)a->x - b->x, dy = (double)a->y - b->y;
    return (int64_t)(std::sqrt(dx * dx + dy * dy) + 0.5);
}

static dml_smd_row_pad_struc *dml_smd_kind_array(dml_smd_rows_ctx *ctx, int kind)
{
    return kind == DML_SMD_ROW_VERT ? ctx->pads_y : ctx->pads_x;
}
static int dml_smd_kind_pos(dml_smd_rows_ctx *ctx, int kind, int index)
{
    return kind == DML_SMD_ROW_VERT ? ctx->pos_y[(size_t)index] : ctx->pos_x[(size_t)index];
}

/* A row number written to the master and to the kind's sorted copy. */
static void dml_smd_set_row_num(dml_smd_rows_ctx *ctx, int kind, int index, int num)
{
    dml_smd_row_num(&ctx->pads[index], kind) = num;
    dml_smd_row_num(&dml_smd_kind_array(ctx, kind)[dml_smd_kind_pos(ctx, kind, index)], kind) = num;
}

/* A new row number of a kind (the count of rows so far). */
static int dml_smd_new_row(dml_smd_rows_ctx *ctx, int kind, int *num_p)
{
    if (ctx->num_temp_rows >= ctx->alloc_temp_rows) {
        int alloc = dml_smd_grow(ctx->alloc_temp_rows, 200);
        void *_new_buf = GEN_REALLOC(ctx->temp_rows, (size_t)alloc * sizeof(dml_smd_row_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
        ctx->temp_rows = (dml_smd_row_struc *)_new_buf;
        ctx->alloc_temp_rows = alloc;
    }
    dml_smd_row_struc *row = &ctx->temp_rows[ctx->num_temp_rows];
    std::memset(row, 0, sizeof(*row));
    row->link = -1;
    row->f.orientation = (uint16_t)kind;
    ctx->row_lo.push_back(ctx->num_pads);
    ctx->row_hi.push_back(-1);
    *num_p = ctx->num_temp_rows++;
    return E_OK;
}

/* dml_smd_next_in_row
 *     The neighbour of the pad at position pos of arr in direction step, for
 *     a row kind: a counting pad of no row of that kind, of like sizes, at a
 *     distance in [min_dist, max_dist] and aligned with it. *next_p gets its
 *     position (-1 none) and *dist_p its along distance. */
static int dml_smd_next_in_row(dml_smd_rows_ctx *ctx, dml_smd_row_pad_struc *arr, int pos, int step, int kind,
                               int64_t min_dist, int64_t max_dist, int *next_p, int64_t *dist_p)
{
    *next_p = -1;
    *dist_p = 0;
    const dml_smd_row_pad_struc *c = &arr[pos];
    double threshold = ctx->mode == 1 ? 0.05 : 0.15;
    int best = -1;
    int64_t best_k = 0, best_main = 0;
    for (int j = pos + step; j >= 0 && j < ctx->num_pads; j += step) {
        dml_smd_row_pad_struc *q = &arr[j];
        /* The array is sorted along the kind's axis, so the along distance
         * only grows from here on. */
        int64_t d_main = std::llabs((int64_t)dml_smd_along_c(q, kind) - dml_smd_along_c(c, kind));
        if (d_main > max_dist)
            break;
        if (!(q->flags & DML_SMD_ROW_PAD_COUNTS) || dml_smd_row_num(q, kind) >= 0)
            continue;
        if (kind != DML_SMD_ROW_DIAG) {
            if (std::llabs((int64_t)dml_smd_along_size(q, kind) - dml_smd_along_size(c, kind)) > ctx->along_tol)
                continue;
            if (std::llabs((int64_t)dml_smd_across_size(q, kind) - dml_smd_across_size(c, kind)) > ctx->across_tol)
                continue;
            if (!(dml_smd_across_hi(c, kind) > dml_smd_across_lo(q, kind) &&
                  dml_smd_across_lo(c, kind) < dml_smd_across_hi(q, kind)))
                continue;
        } else {
            int64_t tol = std::max(ctx->along_tol, ctx->across_tol);
            if (std::llabs((int64_t)q->width - c->width) > tol || std::llabs((int64_t)q->height - c->height) > tol)
                continue;
        }
        int64_t d = d_main;
        if (kind == DML_SMD_ROW_DIAG) {
            if (std::llabs((int64_t)dml_smd_across_c(q, kind) - dml_smd_across_c(c, kind)) > max_dist)
                continue;
            d = dml_smd_straight(c, q);
        }
        if (d < min_dist)
            continue;
        int64_t d_sec = std::llabs(dml_smd_across_lo(c, kind) - dml_smd_across_lo(q, kind));
        // clang-format off
        GEN_ASSERT(MAX(d_sec,d_main) > 0, DML_SMD_STATUS_ARG);
        // clang-format on
        double ratio = (double)std::min(d_sec, d_main) / (double)std::max(d_sec, d_main);
        if (kind != DML_SMD_ROW_DIAG) {
            if (ratio < threshold) {
                *next_p = j;
                *dist_p = d_main;
                return E_OK;
            }
            continue;
        }
        if (ratio < threshold)
            continue;
        if (best < 0 || d < best_k) {
            best = j;
            best_k = d;
            best_main = d_main;
        }
    }
    if (best >= 0) {
        *next_p = best;
        *dist_p = best_main;
    }
    return E_OK;
}

/* The distance of two pads of an array as a row kind measures it: along, or
 * straight (rounded half up) for slanted rows. */
static int64_t dml_smd_kind_dist(const dml_smd_row_pad_struc *a, const dml_smd_row_pad_struc *b, int kind)
{
    if (kind == DML_SMD_ROW_DIAG)
        return dml_smd_straight(a, b);
    return std::llabs((int64_t)dml_smd_along_c(a, kind) - dml_smd_along_c(b, kind));
}

/* dml_smd_rows_walk
 *     Seeds and walks the rows of one kind over its sorted array. */
static int dml_smd_rows_walk(dml_smd_rows_ctx *ctx, int kind)
{
    dml_smd_row_pad_struc *arr = dml_smd_kind_array(ctx, kind);
    for (int pos = 0; pos < ctx->num_pads; pos++) {
        dml_smd_row_pad_struc *c = &arr[pos];
        if (!(c->flags & DML_SMD_ROW_PAD_COUNTS) || dml_smd_row_num(c, kind) >= 0)
            continue;
        int64_t min_dist = dml_smd_along_size(c, kind == DML_SMD_ROW_HORIZ ? kind : DML_SMD_ROW_VERT) / 2;
        int back = -1, fwd = -1;
        int64_t d_back = 0, d_fwd = 0;
        GEN_RAISE(dml_smd_next_in_row(ctx, arr, pos, -1, kind, min_dist, ctx->max_dist, &back, &d_back));
        if (back < 0)
            continue;
        GEN_RAISE(dml_smd_next_in_row(ctx, arr, pos, 1, kind, min_dist, ctx->max_dist, &fwd, &d_fwd));
        if (ctx->mode == 0) {
            if (fwd < 0 || std::llabs(d_back - d_fwd) > ctx->spacing_tol)
                continue;
        } else if (fwd >= 0) {
            int64_t m_back = dml_smd_kind_dist(c, &arr[back], kind), m_fwd = dml_smd_kind_dist(c, &arr[fwd], kind);
            if (std::llabs(m_back - m_fwd) > SMD_MIL && m_fwd <= m_back)
                continue;
        }

        int row = -1;
        GEN_RAISE(dml_smd_new_row(ctx, kind, &row));
        int64_t pitch = kind == DML_SMD_ROW_DIAG ? dml_smd_straight(c, &arr[back]) : d_back;
        ctx->temp_rows[row].pitch = (int32_t)std::min<int64_t>(pitch, MAXINT);
        dml_smd_set_row_num(ctx, kind, c->index, row);
        int num_pads_in_row = 1, lo = pos, hi = pos;
        for (int step = -1; step <= 1; step += 2) {
            int cur = pos;
            for (;;) {
                int next = -1;
                int64_t d = 0;
                GEN_RAISE(dml_smd_next_in_row(ctx, arr, cur, step, kind, pitch - SMD_MIL, pitch + SMD_MIL, &next, &d));
                if (next < 0)
                    break;
                dml_smd_set_row_num(ctx, kind, arr[next].index, row);
                num_pads_in_row++;
                lo = std::min(lo, next);
                hi = std::max(hi, next);
                cur = next;
            }
        }
        GEN_ASSERT(num_pads_in_row >= 2, DML_SMD_STATUS_ARG);
        ctx->temp_rows[row].num = (int16_t)std::min(num_pads_in_row, 32767);
        ctx->row_lo[(size_t)row] = lo;
        ctx->row_hi[(size_t)row] = hi;

        if (kind == DML_SMD_ROW_DIAG)
            continue;
        /* The band all members share across the row becomes their across
         * size in the master. */
        int64_t e0 = INT64_MIN, e1 = INT64_MAX;
        for (int j = lo; j <= hi; j++)
            if (dml_smd_row_num(&arr[j], kind) == row) {
                e0 = std::max(e0, dml_smd_across_lo(&arr[j], kind));
                e1 = std::min(e1, dml_smd_across_hi(&arr[j], kind));
            }
        int32_t band = (int32_t)std::llabs(e1 - e0);
        for (int j = lo; j <= hi; j++)
            if (dml_smd_row_num(&arr[j], kind) == row) {
                dml_smd_row_pad_struc *m = &ctx->pads[arr[j].index];
                if (kind == DML_SMD_ROW_HORIZ)
                    m->height = band;
                else
                    m->width = band;
            }
    }
    return E_OK;
}

/* dml_smd_row_neighbour_dist
 *     The distance of the master pad index to its nearest fellow in its row
 *     of a kind; -MAXINT when it has none. */
static int64_t dml_smd_row_neighbour_dist(dml_smd_rows_ctx *ctx, int index, int kind)
{
    dml_smd_row_pad_struc *arr = dml_smd_kind_array(ctx, kind);
    int pos = dml_smd_kind_pos(ctx, kind, index);
    int rn = dml_smd_row_num(&arr[pos], kind);
    int lo = ctx->row_lo[(size_t)rn], hi = ctx->row_hi[(size_t)rn];
    int64_t best = -MAXINT;
    for (int step = -1; step <= 1; step += 2)
        for (int j = pos + step; j >= lo && j <= hi; j += step) {
            dml_smd_row_pad_struc *q = &arr[j];
            if (!(q->flags & DML_SMD_ROW_PAD_COUNTS) || dml_smd_row_num(q, kind) != rn)
                continue;
            int64_t d = dml_smd_kind_dist(&arr[pos], q, kind);
            if (d <= 0)
                continue;
            if (best == -MAXINT || d < best)
                best = d;
            break;
        }
    return best;
}

/* dml_smd_row_split
 *     Takes the master pad index (and the pads of the same centre beside it)
 *     out of its row of a kind; the row's pads after it get a new number. */
static int dml_smd_row_split(dml_smd_rows_ctx *ctx, int index, int kind)
{
    dml_smd_row_pad_struc *arr = dml_smd_kind_array(ctx, kind);
    int pos = dml_smd_kind_pos(ctx, kind, index);
    int rn = dml_smd_row_num(&arr[pos], kind);
    int32_t cx = arr[pos].x, cy = arr[pos].y;
    int first = pos, last = pos;
    while (first > 0 && arr[first - 1].x == cx && arr[first - 1].y == cy)
        first--;
    while (last + 1 < ctx->num_pads && arr[last + 1].x == cx && arr[last + 1].y == cy)
        last++;
    for (int j = first; j <= last; j++)
        if (dml_smd_row_num(&arr[j], kind) == rn)
            dml_smd_set_row_num(ctx, kind, arr[j].index, -1);
    int fresh = -1, hi = ctx->row_hi[(size_t)rn];
    for (int j = last + 1; j <= hi; j++) {
        if (!(arr[j].flags & DML_SMD_ROW_PAD_COUNTS) || dml_smd_row_num(&arr[j], kind) != rn)
            continue;
        if (fresh < 0) {
            GEN_RAISE(dml_smd_new_row(ctx, kind, &fresh));
            ctx->row_lo[(size_t)fresh] = j;
            ctx->row_hi[(size_t)fresh] = hi;
        }
        dml_smd_set_row_num(ctx, kind, arr[j].index, fresh);
    }
    ctx->row_hi[(size_t)rn] = std::min(hi, first - 1);
    return E_OK;
}

/* dml_smd_rows_resolve
 *     Leaves every pad in one row: of a horizontal and a vertical row it
 *     keeps the one where its nearest fellow is closer (horizontal on ties),
 *     then the same between that and a slanted row. */
static int dml_smd_rows_resolve(dml_smd_rows_ctx *ctx)
{
    for (int i = 0; i < ctx->num_pads; i++) {
        dml_smd_row_pad_struc *p = &ctx->pads[i];
        if (!(p->flags & DML_SMD_ROW_PAD_COUNTS))
            continue;
        if (p->row_num_horiz >= 0 && p->row_num_vert >= 0) {
            int64_t h = dml_smd_row_neighbour_dist(ctx, i, DML_SMD_ROW_HORIZ);
            int64_t v = dml_smd_row_neighbour_dist(ctx, i, DML_SMD_ROW_VERT);
            if (v < 1 || (h >= 0 && v >= h))
                GEN_RAISE(dml_smd_row_split(ctx, i, DML_SMD_ROW_VERT));
            else
                GEN_RAISE(dml_smd_row_split(ctx, i, DML_SMD_ROW_HORIZ));
        }
        if (p->row_num_diag >= 0 && (p->row_num_horiz >= 0 || p->row_num_vert >= 0)) {
            int other = p->row_num_horiz >= 0 ? DML_SMD_ROW_HORIZ : DML_SMD_ROW_VERT;
            int64_t d = dml_smd_row_neighbour_dist(ctx, i, DML_SMD_ROW_DIAG);
            int64_t o = dml_smd_row_neighbour_dist(ctx, i, other);
            if (d < 1 || (o >= 0 && d >= o))
                GEN_RAISE(dml_smd_row_split(ctx, i, DML_SMD_ROW_DIAG));
            else
                GEN_RAISE(dml_smd_row_split(ctx, i, other));
        }
    }
    return E_OK;
}

/* What the final pass gathers of one row number. */
struct dml_smd_row_acc {
    int kind = -1, num = 0, first = -1;
    int64_t lo_c = INT64_MAX, hi_c = INT64_MIN; /* smallest and largest centre along */
    int64_t band_lo = INT64_MIN, band_hi = INT64_MAX;
    int lo_pad = -1, hi_pad = -1; /* slanted: the pads of least and greatest x */
    int64_t pitch = 0;
};

/* dml_smd_rows_collect
 *     Turns the row numbers of the master into the result rows (rows of two
 *     or more members, in the order of their numbers). */
static int dml_smd_rows_collect(dml_smd_rows_ctx *ctx, dml_smd_row_struc **rows_p, int *num_rows_p)
{
    int num_rects = ctx->num_pads;
    std::vector<dml_smd_row_acc> acc((size_t)ctx->num_temp_rows);
    for (int np = 0; np < num_rects; np++) {
        const dml_smd_row_pad_struc *p = &ctx->pads[np];
        GEN_ASSERT(!(p->row_num_horiz >= 0 && p->row_num_vert >= 0 && p->row_num_diag >= 0), DML_SMD_STATUS_ARG);
        int kind = p->row_num_horiz >= 0  ? DML_SMD_ROW_HORIZ
                   : p->row_num_vert >= 0 ? DML_SMD_ROW_VERT
                   : p->row_num_diag >= 0 ? DML_SMD_ROW_DIAG
                                          : -1;
        if (kind < 0)
            continue;
        int rn = dml_smd_row_num(&ctx->pads[np], kind);
        GEN_ASSERT(IS_BOUNDED(rn, ctx->num_temp_rows), DML_SMD_STATUS_ARG);
        dml_smd_row_acc *a = &acc[(size_t)rn];
        a->kind = kind;
        a->num++;
        if (a->first < 0)
            a->first = np;
        int64_t along = dml_smd_along_c(p, kind);
        a->lo_c = std::min(a->lo_c, along);
        a->hi_c = std::max(a->hi_c, along);
        a->band_lo = std::max(a->band_lo, dml_smd_across_lo(p, kind));
        a->band_hi = std::min(a->band_hi, dml_smd_across_hi(p, kind));
        if (a->lo_pad < 0 || p->x < ctx->pads[a->lo_pad].x)
            a->lo_pad = np;
        if (a->hi_pad < 0 || p->x > ctx->pads[a->hi_pad].x)
            a->hi_pad = np;
        int64_t d = std::llabs(along - dml_smd_along_c(&ctx->pads[a->first], kind));
        if (d > 0 && (a->pitch == 0 || d < a->pitch))
            a->pitch = d;
    }
    int num_rows = 0;
    for (const dml_smd_row_acc &a : acc)
        if (a.num >= 2)
            num_rows++;
    if (num_rows == 0)
        return E_OK;
    dml_smd_row_struc *rows = (dml_smd_row_struc *)GEN_CALLOC(num_rows, sizeof(dml_smd_row_struc));
    GEN_ASSERT(L_PTR(rows), DML_SMD_STATUS_ALLOC);
    int nr = 0;
    for (const dml_smd_row_acc &a : acc) {
        if (a.num < 2)
            continue;
        dml_smd_row_struc *r = &rows[nr++];
        r->link = -1;
        r->num = (int16_t)std::min(a.num, 32767);
        r->f.orientation = (uint16_t)a.kind;
        r->f.several = 1;
        int32_t mid = (int32_t)((a.band_lo + a.band_hi) / 2);
        if (a.kind == DML_SMD_ROW_HORIZ) {
            r->x1 = (int32_t)a.lo_c;
            r->x2 = (int32_t)a.hi_c;
            r->y1 = r->y2 = mid;
            r->pitch = (int32_t)a.pitch;
        } else if (a.kind == DML_SMD_ROW_VERT) {
            r->y1 = (int32_t)a.lo_c;
            r->y2 = (int32_t)a.hi_c;
            r->x1 = r->x2 = mid;
            r->pitch = (int32_t)a.pitch;
        } else {
            r->x1 = ctx->pads[a.lo_pad].x;
            r->y1 = ctx->pads[a.lo_pad].y;
            r->x2 = ctx->pads[a.hi_pad].x;
            r->y2 = ctx->pads[a.hi_pad].y;
            r->pitch = MAXINT;
        }
    }
    *rows_p = rows;
    *num_rows_p = num_rows;
    return E_OK;
}

/* dml_smd_rows_find_do
 *     The row search over a prepared context. */
static int dml_smd_rows_find_do(dml_smd_rows_ctx *ctx, dml_smd_row_struc **rows_p, int *num_rows_p)
{
    int n = ctx->num_pads;
    for (int gnp = 0; gnp < n; gnp++) {
        const dml_smd_rect_struc *r = &ctx->rects[gnp];
        dml_smd_row_pad_struc *p = &ctx->pads[gnp];
        p->index = gnp;
        p->x = (int32_t)(r->x + r->w / 2);
        p->y = (int32_t)(r->y + r->h / 2);
        p->width = r->w;
        p->height = r->h;
        p->row_num_vert = p->row_num_horiz = p->row_num_diag = -1;
        p->flags = DML_SMD_ROW_PAD_COUNTS;
    }
    std::memcpy(ctx->pads_x, ctx->pads, (size_t)n * sizeof(dml_smd_row_pad_struc));
    std::memcpy(ctx->pads_y, ctx->pads, (size_t)n * sizeof(dml_smd_row_pad_struc));
    std::sort(ctx->pads_x, ctx->pads_x + n, [](const dml_smd_row_pad_struc &a, const dml_smd_row_pad_struc &b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.index < b.index;
    });
    std::sort(ctx->pads_y, ctx->pads_y + n, [](const dml_smd_row_pad_struc &a, const dml_smd_row_pad_struc &b) {
        return a.y != b.y ? a.y < b.y : a.x != b.x ? a.x < b.x : a.index < b.index;
    });
    ctx->pos_x.assign((size_t)n, 0);
    ctx->pos_y.assign((size_t)n, 0);
    for (int i = 0; i < n; i++) {
        ctx->pos_x[(size_t)ctx->pads_x[i].index] = i;
        ctx->pos_y[(size_t)ctx->pads_y[i].index] = i;
    }

    /* A pad lying inside another (grown by a mil) takes part in no row; of
     * two equal boxes the one earlier in x order goes. */
    for (int i = 0; i < n; i++) {
        int gi = ctx->pads_x[i].index;
        if (!(ctx->pads[gi].flags & DML_SMD_ROW_PAD_COUNTS))
            continue;
        const dml_smd_rect_struc *a = &ctx->rects[gi];
        int64_t ax2 = (int64_t)a->x + a->w, ay2 = (int64_t)a->y + a->h;
        for (int j = i + 1; j < n; j++) {
            int gj = ctx->pads_x[j].index;
            const dml_smd_rect_struc *b = &ctx->rects[gj];
            int64_t bx2 = (int64_t)b->x + b->w, by2 = (int64_t)b->y + b->h;
            bool a_in_b = a->x >= (int64_t)b->x - SMD_MIL && a->y >= (int64_t)b->y - SMD_MIL && ax2 <= bx2 + SMD_MIL &&
                          ay2 <= by2 + SMD_MIL;
            bool b_in_a = b->x >= (int64_t)a->x - SMD_MIL && b->y >= (int64_t)a->y - SMD_MIL && bx2 <= ax2 + SMD_MIL &&
                          by2 <= ay2 + SMD_MIL;
            if ((ctx->pads[gj].flags & DML_SMD_ROW_PAD_COUNTS) && a_in_b) {
                ctx->pads[gi].flags &= ~DML_SMD_ROW_PAD_COUNTS;
                break;
            }
            if (b_in_a)
                ctx->pads[gj].flags &= ~DML_SMD_ROW_PAD_COUNTS;
            if (b->x > ax2)
                break;
        }
    }
    for (int i = 0; i < n; i++) {
        ctx->pads_x[i].flags = ctx->pads[ctx->pads_x[i].index].flags;
        ctx->pads_y[i].flags = ctx->pads[ctx->pads_y[i].index].flags;
    }

    GEN_RAISE(dml_smd_rows_walk(ctx, DML_SMD_ROW_HORIZ));
    GEN_RAISE(dml_smd_rows_walk(ctx, DML_SMD_ROW_VERT));
    if (ctx->mode == 1)
        GEN_RAISE(dml_smd_rows_walk(ctx, DML_SMD_ROW_DIAG));
    GEN_RAISE(dml_smd_rows_resolve(ctx));
    GEN_RAISE(dml_smd_rows_collect(ctx, rows_p, num_rows_p));
    return E_OK;
}

/* dml__smd_pad_rows_tol
 *     The rows among the rectangles with the given tolerances of size across
 *     and along a row and of spacing. Fills *rows_p (owned by the caller,
 *     null when there is none) and *num_rows_p. */
int dml__smd_pad_rows_tol(const dml_smd_rect_struc *rects, int num_rects, int max_dist, dml_smd_row_struc **rows_p,
                          int *num_rows_p, int rows_mode, int across_tol, int along_tol, int spacing_tol)
{
    GEN_ASSERT(L_PTR(rows_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_rows_p), DML_SMD_STATUS_ARG);
    *rows_p = nullptr;
    *num_rows_p = 0;
    if (num_rects <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(rects), DML_SMD_STATUS_ARG);
    if (rows_mode != 0 && rows_mode != 1)
        GEN_ASSERT(rows_mode & 0, DML_SMD_STATUS_ARG);

    dml_smd_rows_ctx ctx;
    ctx.rects = rects;
    ctx.num_pads = num_rects;
    ctx.mode = rows_mode;
    ctx.max_dist = max_dist;
    ctx.across_tol = across_tol;
    ctx.along_tol = along_tol;
    ctx.spacing_tol = spacing_tol;
    ctx.num_temp_rows = 0;
    ctx.alloc_temp_rows = num_rects;
    size_t size = (size_t)num_rects * sizeof(dml_smd_row_pad_struc);
    dml_smd_row_pad_struc *pads = (dml_smd_row_pad_struc *)GEN_MALLOC(size);
    dml_smd_row_pad_struc *pads_x = pads ? (dml_smd_row_pad_struc *)GEN_MALLOC(size) : nullptr;
    dml_smd_row_pad_struc *pads_y = pads_x ? (dml_smd_row_pad_struc *)GEN_MALLOC(size) : nullptr;
    dml_smd_row_struc *temp_rows =
        pads_y ? (dml_smd_row_struc *)GEN_MALLOC((size_t)num_rects * sizeof(dml_smd_row_struc)) : nullptr;
    ctx.pads = pads;
    ctx.pads_x = pads_x;
    ctx.pads_y = pads_y;
    ctx.temp_rows = temp_rows;
    int status = E_OK;
    if (!GEN_CHECK(L_PTR(pads)) || !GEN_CHECK(L_PTR(pads_x)) || !GEN_CHECK(L_PTR(pads_y)) ||
        !GEN_CHECK(L_PTR(temp_rows)))
        status = DML_SMD_STATUS_ALLOC;
    else
        status = dml_smd_rows_find_do(&ctx, rows_p, num_rows_p);
    if (ctx.temp_rows)
        GEN_FREE(ctx.temp_rows);
    if (pads_y)
        GEN_FREE(pads_y);
    if (pads_x)
        GEN_FREE(pads_x);
    if (pads)
        GEN_FREE(pads);
    if (status != E_OK) {
        if (*rows_p)
            GEN_FREE(*rows_p);
        *rows_p = nullptr;
        *num_rows_p = 0;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__smd_pad_rows
 *     The rows among the rectangles with the standard tolerances (see
 *     dml__smd_pad_rows_tol). */
int dml__smd_pad_rows(const dml_smd_rect_struc *rects, int num_rects, int max_dist, dml_smd_row_struc **rows_p,
                      int *num_rows_p, int rows_mode)
{
    GEN_RAISE(dml__smd_pad_rows_tol(rects, num_rects, max_dist, rows_p, num_rows_p, rows_mode, SMD_ACROSS_TOL, SMD_MIL,
                                    SMD_MIL));
    return E_OK;
}

/* ================= Packages from rows ================= */

static bool dml_smd_within(int64_t a, int64_t b, int64_t tol)
{
    return std::llabs(a - b) <= tol;
}

static bool dml_smd_in_range(int64_t v, int64_t lo, int64_t hi)
{
    return v >= lo && v <= hi;
}

/* Appends a package to the growing array. */
static int dml_smd_pkg_add(dml_smd_package_struc **pkgs, int *num, int *alloc, const dml_smd_package_struc *pkg)
{
    if (*num >= *alloc) {
        int new_alloc = dml_smd_grow(*alloc, 250);
        void *_new_buf = GEN_REALLOC(*pkgs, (size_t)new_alloc * sizeof(dml_smd_package_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
        *pkgs = (dml_smd_package_struc *)_new_buf;
        *alloc = new_alloc;
    }
    (*pkgs)[(*num)++] = *pkg;
    return E_OK;
}

static void dml_smd_pkg_box(dml_smd_package_struc *p, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    p->x1 = x1;
    p->y1 = y1;
    p->x2 = x2;
    p->y2 = y2;
    p->cx = (int32_t)(((int64_t)x1 + x2) / 2);
    p->cy = (int32_t)(((int64_t)y1 + y2) / 2);
}

static dml_smd_package_struc dml_smd_pkg_new(int kind, int orientation)
{
    dml_smd_package_struc p;
    std::memset(&p, 0, sizeof(p));
    p.ntop = p.nbottom = p.nleft = p.nright = -1;
    p.flags.kind = (uint16_t)kind;
    p.flags.orientation = (uint16_t)orientation;
    p.flags.alive = 1;
    return p;
}

/* dml_smd_packages_pair
 *     Two-row packages: facing vertical rows (left and right), then facing
 *     horizontal rows (top and bottom). */
static int dml_smd_packages_pair(dml_smd_row_struc *rows, int num_rows, dml_smd_package_struc **pkgs, int *num,
                                 int *alloc)
{
    for (int i = 0; i < num_rows; i++) {
        dml_smd_row_struc *ri = &rows[i];
        if (ri->f.orientation != DML_SMD_ROW_VERT || ri->link != -1)
            continue;
        for (int k = i + 1; k < num_rows; k++) {
            dml_smd_row_struc *rk = &rows[k];
            if ((int64_t)rk->x1 - ri->x1 > SMD_TWO_INCHES)
                break;
            if (rk->f.orientation == DML_SMD_ROW_VERT && dml_smd_within(rk->y1, ri->y1, SMD_TWO_MILS) &&
                dml_smd_within(rk->y2, ri->y2, SMD_TWO_MILS)) {
                dml_smd_package_struc p = dml_smd_pkg_new(DML_SMD_PKG_TWO_ROWS, DML_SMD_PKG_LEFT_RIGHT);
                p.nleft = ri->x1 < rk->x1 ? i : k;
                p.nright = ri->x1 < rk->x1 ? k : i;
                const dml_smd_row_struc *l = &rows[p.nleft], *r = &rows[p.nright];
                dml_smd_pkg_box(&p, l->x1, l->y1, r->x2, r->y2);
                ri->link = rk->link = *num;
                GEN_RAISE(dml_smd_pkg_add(pkgs, num, alloc, &p));
            }
            if (dml_smd_in_range(rk->y1, ri->y1, ri->y2) || dml_smd_in_range(rk->y2, ri->y1, ri->y2))
                break;
        }
    }
    for (int i = 0; i < num_rows; i++) {
        dml_smd_row_struc *ri = &rows[i];
        if (ri->f.orientation != DML_SMD_ROW_HORIZ || ri->link != -1)
            continue;
        for (int n = i + 1; n < num_rows; n++) {
            dml_smd_row_struc *rn = &rows[n];
            if ((int64_t)rn->y1 - ri->y1 > SMD_TWO_INCHES)
                break;
            if (rn->f.orientation == DML_SMD_ROW_HORIZ && dml_smd_within(rn->x1, ri->x1, SMD_TWO_MILS) &&
                dml_smd_within(rn->x2, ri->x2, SMD_TWO_MILS)) {
                dml_smd_package_struc p = dml_smd_pkg_new(DML_SMD_PKG_TWO_ROWS, DML_SMD_PKG_TOP_BOTTOM);
                p.ntop = rn->y1 > ri->y1 ? n : i;
                p.nbottom = rn->y1 > ri->y1 ? i : n;
                const dml_smd_row_struc *b = &rows[p.nbottom], *t = &rows[p.ntop];
                dml_smd_pkg_box(&p, b->x1, b->y1, t->x2, t->y2);
                ri->link = rn->link = *num;
                GEN_RAISE(dml_smd_pkg_add(pkgs, num, alloc, &p));
                break;
            }
            if (dml_smd_in_range(rn->x1, ri->x1, ri->x2) || dml_smd_in_range(rn->x2, ri->x1, ri->x2))
                break;
        }
    }
    return E_OK;
}

/* dml_smd_packages_quad
 *     A top/bottom and a left/right package about one centre, each within
 *     the other's extent across, become one four-row package. */
static int dml_smd_packages_quad(dml_smd_row_struc *rows, int num_rows, dml_smd_package_struc **pkgs, int *num,
                                 int *alloc)
{
    std::sort(*pkgs, *pkgs + *num, [](const dml_smd_package_struc &a, const dml_smd_package_struc &b) {
        return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy;
    });
    int before = *num;
    for (int np = 0; np < before; np++) {
        if (!(*pkgs)[np].flags.alive)
            continue;
        for (int nq = np + 1; nq < before; nq++) {
            dml_smd_package_struc *p = &(*pkgs)[np], *q = &(*pkgs)[nq];
            if (!q->flags.alive || q->flags.orientation == p->flags.orientation ||
                !dml_smd_within(p->cx, q->cx, SMD_FOUR_MILS) || !dml_smd_within(p->cy, q->cy, SMD_FOUR_MILS))
                continue;
            dml_smd_package_struc *tb = p->flags.orientation == DML_SMD_PKG_TOP_BOTTOM ? p : q;
            dml_smd_package_struc *lr = tb == p ? q : p;
            if (!(tb->x1 >= lr->x1 && lr->x2 >= tb->x2 && lr->y1 >= tb->y1 && tb->y2 >= lr->y2))
                continue;
            GEN_ASSERT(lr->nleft >= 0 && lr->nright >= 0, DML_SMD_STATUS_ARG);
            GEN_ASSERT(tb->nbottom >= 0, DML_SMD_STATUS_ARG);
            dml_smd_package_struc quad = dml_smd_pkg_new(DML_SMD_PKG_FOUR_ROWS, DML_SMD_PKG_TOP_BOTTOM);
            int32_t ntop = quad.ntop = tb->ntop, nbottom = quad.nbottom = tb->nbottom;
            int32_t nleft = quad.nleft = lr->nleft, nright = quad.nright = lr->nright;
            GEN_ASSERT(ntop < num_rows && nbottom < num_rows && nleft < num_rows && nright < num_rows,
                       DML_SMD_STATUS_ARG);
            GEN_ASSERT(nright >= 0, DML_SMD_STATUS_ARG);
            dml_smd_pkg_box(&quad, rows[nleft].x1, rows[nbottom].y1, rows[nright].x2,
                            ntop >= 0 ? rows[ntop].y2 : rows[nbottom].y2);
            p->flags.alive = 0;
            q->flags.alive = 0;
            int index = *num;
            GEN_RAISE(dml_smd_pkg_add(pkgs, num, alloc, &quad)); /* may move the array */
            for (int r : {ntop, nbottom, nleft, nright})
                if (r >= 0)
                    rows[r].link = index;
        }
    }
    return E_OK;
}

/* dml__smd_packages
 *     Sorts the rows (x1, then y1) and makes packages of facing rows: two
 *     rows facing each other, then two such packages crossing about one
 *     centre as a four-row package. Fills *packages_p (owned by the caller,
 *     null when none) and *num_packages_p; a row in a package holds its
 *     index as link. */
int dml__smd_packages(dml_smd_row_struc *rows, int num_rows, dml_smd_package_struc **packages_p, int *num_packages_p)
{
    GEN_ASSERT(L_PTR(packages_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_packages_p), DML_SMD_STATUS_ARG);
    *packages_p = nullptr;
    *num_packages_p = 0;
    if (num_rows <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(rows), DML_SMD_STATUS_ARG);
    std::sort(rows, rows + num_rows, [](const dml_smd_row_struc &a, const dml_smd_row_struc &b) {
        return a.x1 != b.x1 ? a.x1 < b.x1 : a.y1 < b.y1;
    });

    dml_smd_package_struc *pkgs = nullptr;
    int num = 0, alloc = 0;
    int status = dml_smd_packages_pair(rows, num_rows, &pkgs, &num, &alloc);
    if (status == E_OK)
        status = dml_smd_packages_quad(rows, num_rows, &pkgs, &num, &alloc);
    if (status != E_OK) {
        if (pkgs)
            GEN_FREE(pkgs);
        GEN_RAISE(status);
    }
    /* Keep the alive packages; the rows' links follow them to their places. */
    int kept = 0;
    for (int i = 0; i < num; i++) {
        if (!pkgs[i].flags.alive)
            continue;
        pkgs[kept] = pkgs[i];
        for (int r : {pkgs[kept].ntop, pkgs[kept].nbottom, pkgs[kept].nleft, pkgs[kept].nright})
            if (IS_BOUNDED(r, num_rows))
                rows[r].link = kept;
        kept++;
    }
    if (kept == 0) {
        if (pkgs)
            GEN_FREE(pkgs);
        return E_OK;
    }
    *packages_p = pkgs;
    *num_packages_p = kept;
    return E_OK;
}

/* ================= Pin sides and pitch ================= */

static void dml_smd_rect_centre(const dml_smd_rect_struc *r, int64_t *x, int64_t *y)
{
    *x = (int64_t)r->x + r->w / 2;
    *y = (int64_t)r->y + r->h / 2;
}

/* Side from a pair of aligned pins: beside the box's middle. */
static int dml_smd_pair_side(bool vertical_pair, int64_t cx, int64_t cy, const int32_t box[4])
{
    int64_t mx = ((int64_t)box[0] + box[2]) / 2, my = ((int64_t)box[1] + box[3]) / 2;
    if (vertical_pair)
        return cx >= mx ? DML_SMD_SIDE_RIGHT : DML_SMD_SIDE_LEFT;
    return cy < my ? DML_SMD_SIDE_BOTTOM : DML_SMD_SIDE_TOP;
}

/* The side of a three-pin package's pin from the two others. */
static int dml_smd_side_three(const dml_smd_rect_struc *rects, const dml_eda_pkg_struc *pkg, int pin_num)
{
    int64_t cx, cy;
    dml_smd_rect_centre(&rects[pin_num], &cx, &cy);
    int others[2] = {(pin_num + 1) % 3, (pin_num + 2) % 3};
    int64_t ox[2], oy[2];
    for (int k = 0; k < 2; k++)
        dml_smd_rect_centre(&rects[others[k]], &ox[k], &oy[k]);
    for (int k = 0; k < 2; k++) {
        bool in_x = std::llabs(ox[k] - cx) < SMD_MIL, in_y = std::llabs(oy[k] - cy) < SMD_MIL;
        if (!in_x && !in_y)
            continue;
        int rest = 1 - k;
        if (std::llabs(ox[rest] - cx) < SMD_MIL || std::llabs(oy[rest] - cy) < SMD_MIL)
            return DML_SMD_SIDE_NONE;
        return dml_smd_pair_side(in_x, cx, cy, pkg->box);
    }
    if (std::llabs(ox[0] - ox[1]) < SMD_MIL)
        return dml_smd_pair_side(true, cx, cy, pkg->box);
    if (std::llabs(oy[0] - oy[1]) < SMD_MIL)
        return dml_smd_pair_side(false, cx, cy, pkg->box);
    return DML_SMD_SIDE_NONE;
}

/* The side of a pin of four or more from the outline's limits, else from
 * the gaps between the pin and the package box. */
static int dml_smd_side_many(const dml_smd_rect_struc *rects, const dml_eda_pkg_struc *pkg, int pin_num, int *side_p)
{
    const dml_smd_rect_struc *r = &rects[pin_num];
    int64_t cx, cy;
    dml_smd_rect_centre(r, &cx, &cy);
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_shape_limits(&pkg->outline, &lim));
    *side_p = DML_SMD_SIDE_NONE;
    if (cx > lim.x_min && cx < lim.x_max) {
        if (cy > lim.y_max)
            *side_p = DML_SMD_SIDE_TOP;
        else if (cy < lim.y_min)
            *side_p = DML_SMD_SIDE_BOTTOM;
    } else if (cy > lim.y_min && cy < lim.y_max) {
        if (cx > lim.x_max)
            *side_p = DML_SMD_SIDE_RIGHT;
        else if (cx < lim.x_min)
            *side_p = DML_SMD_SIDE_LEFT;
    }
    if (*side_p != DML_SMD_SIDE_NONE)
        return E_OK;

    int64_t right = (int64_t)pkg->box[2] - ((int64_t)r->x + r->w), left = (int64_t)r->x - pkg->box[0];
    int64_t top = (int64_t)pkg->box[3] - ((int64_t)r->y + r->h), bottom = (int64_t)r->y - pkg->box[1];
    if (pkg->num_pins >= 8 && r->h > r->w)
        right = left = MAXINT;
    else if (pkg->num_pins >= 8 && r->w > r->h)
        top = bottom = MAXINT;
    int lr_side = right < left ? DML_SMD_SIDE_RIGHT : DML_SMD_SIDE_LEFT;
    int64_t lr_gap = std::min(right, left);
    int tb_side = top < bottom ? DML_SMD_SIDE_TOP : DML_SMD_SIDE_BOTTOM;
    int64_t tb_gap = std::min(top, bottom);
    if (std::llabs(lr_gap - tb_gap) < SMD_MIL)
        *side_p = r->w > r->h ? lr_side : tb_side;
    else
        *side_p = tb_gap < lr_gap ? tb_side : lr_side;
    return E_OK;
}

/* dml__smd_pin_side
 *     The side of pin pin_num within its package, rects holding one
 *     rectangle per pin: by the pin count's rule, else by the sector of the
 *     package box (split by its diagonals) that holds the pin's centre.
 *     Writes *orientation (DML_SMD_SIDE_*). */
int dml__smd_pin_side(const dml_smd_rect_struc *rects, const dml_eda_pkg_struc *pkg, int pin_num, int *orientation)
{
    GEN_ASSERT(L_PTR(rects) && L_PTR(orientation), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(pkg), DML_SMD_STATUS_ARG);
    *orientation = DML_SMD_SIDE_NONE;
    int num_rects = pkg->num_pins;
    GEN_ASSERT(IS_BOUNDED(pin_num, num_rects), DML_SMD_STATUS_ARG);
    int64_t cx, cy;
    dml_smd_rect_centre(&rects[pin_num], &cx, &cy);

    int side = DML_SMD_SIDE_NONE;
    if (num_rects == 2) {
        int64_t ox, oy;
        dml_smd_rect_centre(&rects[1 - pin_num], &ox, &oy);
        int64_t dx = cx - ox, dy = cy - oy;
        if (std::llabs(dx) > std::llabs(dy))
            side = dx >= 0 ? DML_SMD_SIDE_RIGHT : DML_SMD_SIDE_LEFT;
        else
            side = dy < 0 ? DML_SMD_SIDE_BOTTOM : DML_SMD_SIDE_TOP;
    } else if (num_rects == 3) {
        side = dml_smd_side_three(rects, pkg, pin_num);
    } else if (num_rects >= 4) {
        GEN_RAISE(dml_smd_side_many(rects, pkg, pin_num, &side));
    }

    if (side == DML_SMD_SIDE_NONE) {
        /* The box's diagonals split it into four sectors. A box without
         * width has none: the signs of the offset decide. */
        int64_t w = (int64_t)pkg->box[2] - pkg->box[0], h = (int64_t)pkg->box[3] - pkg->box[1];
        int64_t dx = cx - ((int64_t)pkg->box[0] + pkg->box[2]) / 2;
        int64_t dy = cy - ((int64_t)pkg->box[1] + pkg->box[3]) / 2;
        if (w == 0) {
            side = dx > 0   ? DML_SMD_SIDE_RIGHT
                   : dx < 0 ? DML_SMD_SIDE_LEFT
                   : dy > 0 ? DML_SMD_SIDE_TOP
                            : DML_SMD_SIDE_BOTTOM;
        } else {
            int64_t d = (h * dx) / w;
            if (dy > d && dy > -d)
                side = DML_SMD_SIDE_TOP;
            else if (dy > -d && dy <= d)
                side = DML_SMD_SIDE_RIGHT;
            else if (dy <= -d && dy > d)
                side = DML_SMD_SIDE_LEFT;
            else
                side = DML_SMD_SIDE_BOTTOM;
        }
    }
    *orientation = side;
    return E_OK;
}

/* dml__smd_min_pitch
 *     The pitch of a set of shapes: the least distance between two distinct
 *     centres of their limits boxes (halves truncated), truncated. Writes
 *     *pitch_p, 0 with fewer than two shapes or no two distinct centres;
 *     230002 when the centres cannot be held. */
int dml__smd_min_pitch(const mat_shape_struc *shapes, int count, int unused, int *pitch_p)
{
    (void)unused;
    GEN_ASSERT(L_PTR(pitch_p), DML_SMD_STATUS_ARG);
    *pitch_p = 0;
    if (count < 2)
        return E_OK;
    GEN_ASSERT(L_PTR(shapes), DML_SMD_STATUS_ARG);
    mat_point_struc *points = (mat_point_struc *)GEN_MALLOC((size_t)count * sizeof(mat_point_struc));
    GEN_ASSERT(L_PTR(points), DML_EDA_STATUS_ALLOC);
    for (int i = 0; i < count; i++) {
        mat_limits_struc box;
        int status = mat__trans_shape_limits(&shapes[i], &box);
        if (status != E_OK) {
            GEN_FREE(points);
            GEN_RAISE(status);
        }
        points[i].x = (int32_t)(((int64_t)box.x_min + box.x_max) / 2);
        points[i].y = (int32_t)(((int64_t)box.y_min + box.y_max) / 2);
    }
    double best = -1;
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++) {
            double dx = (double)points[i].x - points[j].x, dy = (double)points[i].y - points[j].y;
            double d2 = dx * dx + dy * dy;
            if (d2 > 0 && (best < 0 || d2 < best))
                best = d2;
        }
    GEN_FREE(points);
    if (best > 0)
        *pitch_p = (int)std::sqrt(best);
    return E_OK;
}

/* mat_fill_class_p.h
 *     Small helpers shared by the class fillers of the surface fill (private to
 *     the mat_fill_* sources). */
#ifndef JOX_MAT_FILL_CLASS_P_H
#define JOX_MAT_FILL_CLASS_P_H

#include "mat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define FILL_SETUP (mat_fill_cur_setup)

inline int fill_round_half(double v)
{
    return (int)(v >= 0 ? v + 0.5 : v - 0.5);
}

/* The square root of a number that is not negative: the processor's own,
 * without the library call that is there only to report a negative one. */
[[gnu::always_inline]] inline double fill_root(double v)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v)));
#else
    return std::sqrt(v);
#endif
}

inline bool fill_is_seg(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_SEG;
}

inline bool fill_is_curve(const mat_cont_struc *e)
{
    return C_TYPE(e) == MAT_CONT_TYPE_CURVE;
}

inline bool fill_is_convex(const mat_cont_struc *e)
{
    return (e->e.curve.flags & MAT_CONVEX) != 0;
}

inline bool fill_is_horizontal(const mat_cont_struc *e)
{
    return e->e.seg.ps.y == e->e.seg.pe.y && e->e.seg.ps.x != e->e.seg.pe.x;
}

inline double fill_pdist(const mat_point_struc &a, const mat_point_struc &b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}

/* Radius of a curve record: the distance from its centre to its start. */
inline double fill_curve_radius(const mat_cont_struc *e)
{
    return fill_pdist(e->e.curve.ps, e->e.curve.pc);
}

/* An edge record as a segment or curve shape. */
inline mat_shape_struc fill_edge_shape(const mat_cont_struc *e)
{
    mat_shape_struc s{};
    if (fill_is_curve(e)) {
        s.type = MAT_SHAPE_CURVE;
        s.s.curve = e->e.curve;
    } else {
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = e->e.seg.ps;
        s.s.seg.pe = e->e.seg.pe;
    }
    return s;
}

/* The polygon as a contour shape. */
inline mat_shape_struc fill_poly_shape(mat_poly_struc *poly)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = poly;
    return s;
}

/* Rounded onto the round aperture grid of the current setup. */
inline int fill_round_ap(int dir, int size, int *r)
{
    return mat__fill_aperture(r, dir, size, MAT_CAP_ROUND);
}

/* The answers of one grid index to queries by cells, kept while the index
 * keeps its version: the fillers of one place ask for the same cells again
 * and again, and the index answers the same items in the same order until it
 * changes. The answers stay in their lists when the memo is emptied, for
 * their room, and a table of cell keys (open, linear probing) finds them.
 * The last answers given are looked at first: the table is read at random,
 * mostly from memory, and most look-ups ask again for one of the last few;
 * a look-up whose first slot is free (the bits of the slots in use tell,
 * from far less memory) does not read the table. */
#define FILL_MEMO_RECENT 8
struct fill_index_memo {
    struct recent_answer {
        uint64_t key;
        const std::vector<int> *items;
    };
    int id = -1;
    uint64_t version = 0;
    std::deque<std::vector<int>> answers; /* a deque keeps each list in place */
    std::vector<uint64_t> keys;           /* the cells of each answer in use */
    std::vector<int> table;               /* answer + 1 by key hash, 0 free */
    std::vector<uint64_t> taken;          /* a bit for each slot in use */
    int used = 0;
    mat_recent<recent_answer, FILL_MEMO_RECENT> recent; /* the last answers given */
};

inline size_t fill_memo_slot(uint64_t key, size_t mask)
{
    return (size_t)((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

/* Makes the table of the memo twice as large (or its first size). */
inline void fill_memo_grow(fill_index_memo &memo)
{
    const size_t size = memo.table.empty() ? 1024 : memo.table.size() * 2, mask = size - 1;
    memo.table.assign(size, 0);
    memo.taken.assign(size / 64, 0);
    for (int k = 0; k < memo.used; k++) {
        size_t at = fill_memo_slot(memo.keys[k], mask);
        while (memo.table[at] != 0)
            at = (at + 1) & mask;
        memo.table[at] = k + 1;
        memo.taken[at / 64] |= 1ULL << (at % 64);
    }
}

/* The items of index id whose boxes meet the cells (x1, y1)-(x2, y2), in the
 * order gen__2d_query reports them, from the memo or asked of the index into
 * scratch; *items_p stays valid until the memo is next emptied. *emptied_p
 * (may be null) tells whether the memo was emptied for a new index or
 * version, *asked_p (may be null) whether the index was asked. */
inline int fill_memo_answer(fill_index_memo &memo, int id, int x1, int y1, int x2, int y2,
                            gen_ind_list_struc *scratch, const std::vector<int> **items_p, bool *emptied_p,
                            bool *asked_p)
{
    uint64_t version = 0;
    GEN_RAISE(gen__2d_version(id, &version));
    const bool emptied = memo.id != id || memo.version != version;
    if (emptied) {
        if (memo.used > 0) {
            std::fill(memo.table.begin(), memo.table.end(), 0);
            std::fill(memo.taken.begin(), memo.taken.end(), 0);
        }
        memo.used = 0;
        memo.keys.clear();
        memo.recent.clear();
        memo.id = id;
        memo.version = version;
    }
    if (emptied_p)
        *emptied_p = emptied;
    if (asked_p)
        *asked_p = false;
    /* the index takes cells as 16-bit numbers */
    const uint64_t key = (uint64_t)(uint16_t)x1 | (uint64_t)(uint16_t)y1 << 16 | (uint64_t)(uint16_t)x2 << 32 |
                         (uint64_t)(uint16_t)y2 << 48;
    if (const fill_index_memo::recent_answer *r =
            memo.recent.find([key](const fill_index_memo::recent_answer &a) { return a.key == key; })) {
        *items_p = r->items;
        return E_OK;
    }
    if (memo.table.empty())
        fill_memo_grow(memo);
    size_t mask = memo.table.size() - 1, at = fill_memo_slot(key, mask);
    if (memo.taken[at / 64] & 1ULL << (at % 64))
        for (int k; (k = memo.table[at]) != 0; at = (at + 1) & mask)
            if (memo.keys[k - 1] == key) {
                *items_p = &memo.answers[k - 1];
                memo.recent.add() = {key, *items_p};
                return E_OK;
            }
    GEN_RAISE(gen__2d_query(id, x1, y1, x2, y2, 0, scratch));
    /* a first query may sort the index's pending items */
    GEN_RAISE(gen__2d_version(id, &memo.version));
    if ((size_t)memo.used >= memo.answers.size())
        memo.answers.emplace_back();
    std::vector<int> &items = memo.answers[memo.used];
    items.assign(scratch->ind, scratch->ind + scratch->num);
    memo.keys.push_back(key);
    memo.used++;
    if (2 * (size_t)memo.used > memo.table.size()) {
        fill_memo_grow(memo);
    } else {
        memo.table[at] = memo.used;
        memo.taken[at / 64] |= 1ULL << (at % 64);
    }
    memo.recent.add() = {key, &items};
    if (asked_p)
        *asked_p = true;
    *items_p = &items;
    return E_OK;
}

/* Whether no stroke of radius r the fill gives a piece can start inside the
 * box (x1, y1)-(x2, y2), every point of it lying well within r - 4 of the
 * boundary of the edge set (mat_fill_strokes.cpp). */
int mat__fill_box_no_stroke(g_cont *cont, int r, double x1, double y1, double x2, double y2, int *none_p);

#endif

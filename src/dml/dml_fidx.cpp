/* dml_fidx.cpp
 *     The spatial index of a layer's features: packed R-trees of the boxes
 *     of the live slots, one for each part of consecutive slots, built on
 *     the first query after the layer was filled and kept by the edits of
 *     single features, which note the new box of the slot they touch in a
 *     short loose list. Boxes are kept in 15-bit cells of
 *     the layer's extent (rounded outwards), so a query answers a superset of
 *     the features that meet its box: callers keep their own exact tests.
 *     A value of a tree (ten bytes) stands for a run of up to sixteen
 *     consecutive slots whose boxes fill at least half of the box around
 *     them (a file lists neighbours one after another): its box is that box,
 *     its number the first slot's offset in its part with a bit set when the
 *     run holds more slots, and a bit per slot of the layer tells that the
 *     next slot is in the same run.
 *     Beside it, the span of slots selected since a layer's selection was
 *     last cleared, so that the next clearing walks only that span. */
#include "dml.h"
#include "dml_fidx_p.h"

/* Boost's geometry headers still include one of Boost's own deprecated
 * headers, which says so on every build. */
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <unordered_map>
#include <utility>
#include <vector>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace
{

typedef bg::model::point<int16_t, 2, bg::cs::cartesian> fidx_point;
typedef bg::model::box<fidx_point> fidx_box;
typedef std::pair<fidx_box, uint16_t> fidx_value;

/* The storage of a layer's trees: blocks of the project's allocator, one
 * of the estimated size of each tree, else growing from 16 KB to 1 MB,
 * carved one node after another. A packed tree
 * is never changed, so what a tree gives back stays carved until the whole
 * index is freed; a node costs no block of its own (framing, table entry
 * and heap header). */
struct fidx_arena {
    std::vector<char *> blocks;
    char *next = nullptr, *end = nullptr;
    long long bytes = 0; /* the bytes carved (the rest of the last block is never written) */
    std::size_t hint = 0; /* the size of the next block when set (what is about to be carved) */
    int grown = 0;        /* the blocks made since the last one of a hint's size */

    fidx_arena() = default;
    fidx_arena(const fidx_arena &) = delete;
    fidx_arena &operator=(const fidx_arena &) = delete;
    ~fidx_arena()
    {
        for (char *b : blocks)
            GEN_FREE(b);
    }
    void *take(std::size_t n)
    {
        n = (n + 7) & ~(std::size_t)7;
        if ((std::size_t)(end - next) < n) {
            const std::size_t size = std::max(n, hint ? hint : (std::size_t)16384 << std::min(grown, 6));
            grown = hint ? 0 : grown + 1;
            hint = 0;
            if (size > (std::size_t)INT_MAX)
                throw std::bad_alloc();
            blocks.reserve(blocks.size() + 1);
            char *b = (char *)GEN_MALLOC(size);
            if (!L_PTR(b))
                throw std::bad_alloc();
            blocks.push_back(b);
            next = b;
            end = b + size;
        }
        void *p = next;
        next += n;
        bytes += (long long)n;
        return p;
    }
};

/* The tree's allocator: carves from the index's arena. */
template <class T> struct fidx_alloc {
    typedef T value_type;
    fidx_arena *arena;
    explicit fidx_alloc(fidx_arena *a) : arena(a) {}
    template <class U> fidx_alloc(const fidx_alloc<U> &o) : arena(o.arena) {}
    T *allocate(std::size_t n) { return (T *)arena->take(n * sizeof(T)); }
    void deallocate(T *, std::size_t) {}
    template <class U> bool operator==(const fidx_alloc<U> &o) const { return arena == o.arena; }
    template <class U> bool operator!=(const fidx_alloc<U> &o) const { return arena != o.arena; }
};

/* The allocator of the arrays that live only while a tree is built (the
 * values and the library's packing entries): each is mapped from the
 * system and unmapped when freed, so that its pages are given back at once
 * instead of staying with the process as free heap after the build. */
template <class T> struct fidx_scratch {
    typedef T value_type;
    fidx_scratch() = default;
    template <class U> fidx_scratch(const fidx_scratch<U> &) {}
    T *allocate(std::size_t n)
    {
#if defined(__linux__)
        void *p = mmap(nullptr, std::max<std::size_t>(n, 1) * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return (T *)p;
#else
        return (T *)::operator new(n * sizeof(T));
#endif
    }
    void deallocate(T *p, std::size_t n)
    {
#if defined(__linux__)
        munmap(p, std::max<std::size_t>(n, 1) * sizeof(T));
#else
        (void)n;
        ::operator delete(p);
#endif
    }
    template <class U> bool operator==(const fidx_scratch<U> &) const { return true; }
    template <class U> bool operator!=(const fidx_scratch<U> &) const { return false; }
};

/* The tree's parameters: 64 values a node (a wide window reads fewer,
 * longer leaves), the linear split. */
struct fidx_params : bgi::linear<64, 16> {
};

} // namespace

/* Nodes whose elements are allocated apart at the count a packed node
 * holds (the library's default gives every node room for the most elements
 * of the larger kind). */
namespace boost::geometry::index::detail::rtree
{
template <> struct options_type<fidx_params> {
    typedef options<fidx_params, insert_default_tag, choose_by_content_diff_tag, split_default_tag, linear_tag,
                    node_variant_dynamic_tag>
        type;
};
} // namespace boost::geometry::index::detail::rtree

namespace
{

typedef bgi::rtree<fidx_value, fidx_params, bgi::indexable<fidx_value>, bgi::equal_to<fidx_value>,
                   fidx_alloc<fidx_value>>
    fidx_tree;

/* A slot noted by an edit since the tree was built, with its exact box. */
struct fidx_loose {
    mat_limits_struc box;
    int32_t slot;
};

/* The index of one layer: the layer record and slot count it was kept for,
 * the cell grid (origin and shift), the trees, the bits of the runs and the
 * loose slots. The slots are indexed in parts of FIDX_PART slots, a tree a
 * part (null for a part without a slot to index), so that a value's number
 * is 16 bits; the packing holds an entry for each value of the tree it
 * builds, so that parts also keep what a build holds beside the layer
 * small. */
struct fidx_rec {
    const dml_lyr_struc *lyr;
    int num_f;
    long long x0, y0;
    int shift;
    fidx_arena arena; /* the storage of the trees and of joined, freed after them */
    uint64_t *joined; /* bit s: slot s + 1 is in the run of slot s */
    std::vector<fidx_tree *> trees;
    std::vector<fidx_loose> loose;
};

/* The index of every indexed layer. Held from the heap and never destroyed:
 * layers still open when the program ends keep their indexes to the end. */
std::unordered_map<int, fidx_rec *> &fidx_table = *new std::unordered_map<int, fidx_rec *>();

/* The span of the slots selected since the layer's selection was cleared
 * (lo > hi: none); a layer without one has selected slots anywhere. */
struct fidx_sel {
    int lo, hi;
};
std::unordered_map<int, fidx_sel> fidx_sel_table;
/* The layer a span was last looked up for and its span (null: none kept);
 * selections come in long runs on one layer. */
int fidx_sel_last_lyr = NULL_DID;
fidx_sel *fidx_sel_last = nullptr;
unsigned long long fidx_changes = 0;
int fidx_off = 0;

/* Past this many loose slots (or a 32nd of the layer) the tree is built
 * again on the next query. */
const int FIDX_LOOSE_MIN = 4096;

/* A query box covering more than this share of the layer's limits walks
 * the whole array instead. */
const double FIDX_MAX_SHARE = 0.25;

/* The slots of a part: a value's number is the offset of its first slot,
 * with FIDX_RUN_BIT when the run holds more than that slot (a lone slot is
 * answered without looking at the run bits). */
const int FIDX_PART = 1 << 15;
const int FIDX_RUN_BIT = 1 << 15;

/* The slots of a run at most, and how much of the run's box its slots'
 * boxes fill at least (a query near a run takes all its slots). */
const int FIDX_RUN = 16;
const double FIDX_RUN_FILL = 0.5;

inline bool fidx_joined(const uint64_t *joined, int s)
{
    return (joined[s >> 6] >> (s & 63)) & 1;
}

void fidx_free(fidx_rec *r)
{
    for (fidx_tree *t : r->trees)
        delete t;
    delete r;
}

/* The box a feature is indexed under: its limits with the points the clip
 * tests read (a pad's or text's place, a line's or arc's ends); the whole
 * plane when the limits cannot be found. */
void fidx_f_box(const dml_f_struc *f, const mat_limits_struc *limits, mat_limits_struc *box)
{
    mat_limits_struc b;
    if (L_PTR(limits))
        b = *limits;
    else if (dml__f_limits(f, &b) != E_OK || b.x_min > b.x_max || b.y_min > b.y_max) {
        *box = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        return;
    }
    if (b.x_min > b.x_max || b.y_min > b.y_max)
        b = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    auto add = [&b](int32_t x, int32_t y) {
        b.x_min = std::min(b.x_min, x), b.y_min = std::min(b.y_min, y);
        b.x_max = std::max(b.x_max, x), b.y_max = std::max(b.y_max, y);
    };
    switch (F_TYPE(f)) {
    case DML_F_TYPE_PAD: add(f->f.pad.x, f->f.pad.y); break;
    case DML_F_TYPE_TEXT: add(f->f.text.x, f->f.text.y); break;
    case DML_F_TYPE_LINE:
        add(f->f.line.xs, f->f.line.ys);
        add(f->f.line.xe, f->f.line.ye);
        break;
    case DML_F_TYPE_ARC:
        add(f->f.arc.xs, f->f.arc.ys);
        add(f->f.arc.xe, f->f.arc.ye);
        break;
    default: break;
    }
    if (b.x_min > b.x_max)
        *box = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    else
        *box = b;
}

/* A coordinate's cell: 32,768 cells across the layer, centred on 0 (the
 * library's packing takes differences of coordinates in their own type). */
int16_t fidx_cell(long long v, long long v0, int shift)
{
    long long c = (v - v0) >> shift;
    c = std::max(0LL, std::min(32767LL, c));
    return (int16_t)(c - 16384);
}

/* The runs a build puts in the tree, walked by a four-byte iterator (the
 * run's first slot) whose value is made from the features each time it is
 * read: the library's packing keeps one iterator beside each value's
 * centre, and reads every value two or three times while it fills the
 * leaves. The last value made is kept, as the packing reads the same one
 * again at once. */
struct fidx_feed {
    const dml_f_struc *arr;
    int num_f;
    const int32_t *skip; /* slots indexed loose, ascending */
    size_t num_skip;
    const uint64_t *joined;
    int base; /* the first slot of the part */
    long long x0, y0;
    int shift;
    int32_t last;
    fidx_value value;
};

fidx_feed *fidx_feed_now = nullptr;

/* A slot the tree takes: a live one not indexed loose. */
bool fidx_feed_takes(const fidx_feed &d, int32_t i)
{
    return !F_DELETE(&d.arr[i]) && !std::binary_search(d.skip, d.skip + d.num_skip, i);
}

struct fidx_feed_iter {
    typedef std::forward_iterator_tag iterator_category;
    typedef fidx_value value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const fidx_value *pointer;
    typedef const fidx_value &reference;
    int32_t slot;

    fidx_feed_iter &operator++()
    {
        const fidx_feed &d = *fidx_feed_now;
        while (slot >= 0 && slot < d.num_f && fidx_joined(d.joined, slot))
            slot++;
        do
            slot++;
        while (slot < d.num_f && !fidx_feed_takes(d, slot));
        return *this;
    }
    fidx_feed_iter operator++(int)
    {
        fidx_feed_iter was = *this;
        ++*this;
        return was;
    }
    bool operator==(const fidx_feed_iter &o) const { return slot == o.slot; }
    bool operator!=(const fidx_feed_iter &o) const { return slot != o.slot; }
    reference operator*() const
    {
        fidx_feed &d = *fidx_feed_now;
        if (d.last != slot) {
            mat_limits_struc b, m;
            fidx_f_box(&d.arr[slot], nullptr, &b);
            for (int s = slot; fidx_joined(d.joined, s); s++) {
                fidx_f_box(&d.arr[s + 1], nullptr, &m);
                b.x_min = std::min(b.x_min, m.x_min), b.y_min = std::min(b.y_min, m.y_min);
                b.x_max = std::max(b.x_max, m.x_max), b.y_max = std::max(b.y_max, m.y_max);
            }
            d.value = {fidx_box(fidx_point(fidx_cell(b.x_min, d.x0, d.shift), fidx_cell(b.y_min, d.y0, d.shift)),
                                fidx_point(fidx_cell(b.x_max, d.x0, d.shift), fidx_cell(b.y_max, d.y0, d.shift))),
                       (uint16_t)((slot - d.base) | (fidx_joined(d.joined, slot) ? FIDX_RUN_BIT : 0))};
            d.last = slot;
        }
        return d.value;
    }
    pointer operator->() const { return &**this; }
};

/* The room of a box for the runs' fill: its sides plus one, so that a box
 * of no width or height counts. */
double fidx_room(const mat_limits_struc &b)
{
    return ((double)b.x_max - b.x_min + 1) * ((double)b.y_max - b.y_min + 1);
}

/* Builds the index of a layer; a layer that cannot be indexed gets none.
 * The boxes are found once for the extent that fixes the cells and the
 * runs, and again whenever the packing reads a value, so that no array of
 * boxes or values is held beside the trees while they are built. */
fidx_rec *fidx_build(int lyrid)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const dml_f_struc *arr = DML_LYR_F(lyr);
    fidx_rec *r = new (std::nothrow) fidx_rec();
    if (!r)
        return nullptr;
    r->lyr = lyr;
    r->num_f = lyr->num_f;
    long long x1 = LLONG_MAX, y1 = LLONG_MAX, x2 = LLONG_MIN, y2 = LLONG_MIN;
    try {
        const std::size_t words = (std::size_t)lyr->num_f / 64 + 1;
        r->arena.hint = words * sizeof(uint64_t);
        r->joined = (uint64_t *)r->arena.take(words * sizeof(uint64_t));
        std::memset(r->joined, 0, words * sizeof(uint64_t));
        std::vector<int32_t> skip;
        std::vector<int> values((std::size_t)(lyr->num_f / FIDX_PART + 1), 0);
        /* the run the last slot taken is in: its box, its slots' room */
        mat_limits_struc run = {0, 0, 0, 0};
        double run_room = 0;
        int run_len = 0, prev = -2;
        for (int i = 0; i < lyr->num_f; i++) {
            if (F_DELETE(&arr[i]))
                continue;
            mat_limits_struc b;
            fidx_f_box(&arr[i], nullptr, &b);
            if (b.x_min == INT_MIN && b.x_max == INT_MAX) {
                r->loose.push_back({b, i});
                skip.push_back(i);
                continue;
            }
            x1 = std::min(x1, (long long)b.x_min), y1 = std::min(y1, (long long)b.y_min);
            x2 = std::max(x2, (long long)b.x_max), y2 = std::max(y2, (long long)b.y_max);
            mat_limits_struc u = {std::min(run.x_min, b.x_min), std::min(run.y_min, b.y_min),
                                  std::max(run.x_max, b.x_max), std::max(run.y_max, b.y_max)};
            const double room = fidx_room(b);
            if (prev == i - 1 && i % FIDX_PART != 0 && run_len < FIDX_RUN &&
                (run_room + room) >= FIDX_RUN_FILL * fidx_room(u)) {
                r->joined[prev >> 6] |= 1ULL << (prev & 63);
                run = u;
                run_room += room;
                run_len++;
            } else {
                run = b;
                run_room = room;
                run_len = 1;
                values[(std::size_t)(i / FIDX_PART)]++;
            }
            prev = i;
        }
        if (x1 > x2)
            x1 = x2 = y1 = y2 = 0;
        r->x0 = x1, r->y0 = y1;
        long long span = std::max(x2 - x1, y2 - y1);
        while ((span >> r->shift) > 32767)
            r->shift++;
        fidx_feed feed = {arr, lyr->num_f, skip.data(), skip.size(), r->joined, 0, r->x0, r->y0, r->shift, -1,
                          fidx_value()};
        fidx_feed_now = &feed;
        struct unset {
            ~unset() { fidx_feed_now = nullptr; }
        } unset_feed;
        r->trees.reserve((size_t)(lyr->num_f / FIDX_PART + 1));
        for (long long lo = 0; lo < lyr->num_f; lo += FIDX_PART) {
            const int hi = (int)std::min((long long)lyr->num_f, lo + FIDX_PART);
            feed.num_f = hi;
            feed.base = (int)lo;
            feed.last = -1;
            fidx_feed_iter first = {(int32_t)lo - 1}, last = {hi};
            ++first;
            r->trees.push_back(nullptr);
            if (first != last) {
                /* the tree's nodes in one block where the estimate holds */
                const std::size_t n = (std::size_t)values[(std::size_t)(lo / FIDX_PART)];
                r->arena.hint = n * (sizeof(fidx_value) + 1) + 4096;
                r->trees.back() = new fidx_tree(first, last, fidx_params(), bgi::indexable<fidx_value>(),
                                                bgi::equal_to<fidx_value>(), fidx_alloc<fidx_value>(&r->arena),
                                                fidx_scratch<void>());
            }
        }
    } catch (...) {
        fidx_free(r);
        return nullptr;
    }
    return r;
}

/* The kept index of a layer, built again when the layer is not the one it
 * was kept for; null when none can be had. */
fidx_rec *fidx_get(int lyrid)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    auto it = fidx_table.find(lyrid);
    if (it != fidx_table.end()) {
        fidx_rec *r = it->second;
        if (r->lyr == lyr && r->num_f == lyr->num_f &&
            (int)r->loose.size() <= std::max(FIDX_LOOSE_MIN, lyr->num_f / 32))
            return r;
        fidx_free(r);
        fidx_table.erase(it);
        fidx_changes++;
    }
    fidx_rec *r = fidx_build(lyrid);
    if (r) {
        try {
            fidx_table[lyrid] = r;
        } catch (...) {
            fidx_free(r);
            return nullptr;
        }
    }
    return r;
}

bool fidx_meets(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return !(a.x_max < b.x_min || a.x_min > b.x_max || a.y_max < b.y_min || a.y_min > b.y_max);
}

/* Appends an index to a list, growing it. */
int fidx_list_add(ind_str *list, int ind)
{
    if (list->num_ind == list->alloc_ind) {
        int alloc = std::max(64, list->alloc_ind * 2);
        void *p = GEN_REALLOC(list->ind, sizeof(int) * (size_t)alloc);
        GEN_ASSERT(L_PTR(p), DML_F_STATUS_ARG);
        list->ind = (int *)p;
        list->alloc_ind = alloc;
    }
    list->ind[list->num_ind++] = ind;
    return E_OK;
}

/* The lowest and highest slot a query put in its list. */
struct fidx_span {
    int lo = INT_MAX, hi = INT_MIN;
    void add(int s)
    {
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
};

/* Visits the tree's values meeting a cell box without building a result
 * set of the library's own. */
struct fidx_out {
    ind_str *list;
    const uint64_t *joined;
    int base; /* the first slot of the tree's part */
    int from, to;
    int *status; /* the iterator is copied: the status and spans are kept outside */
    fidx_span *span;
    ind_str *inner; /* when set, the values strictly inside q go there */
    fidx_span *inner_span;
    fidx_box q;
    fidx_out &operator*() { return *this; }
    fidx_out &operator++() { return *this; }
    fidx_out &operator++(int) { return *this; }
    fidx_out &operator=(const fidx_value &v)
    {
        if (*status != E_OK)
            return *this;
        const fidx_point &lo = v.first.min_corner(), &hi = v.first.max_corner();
        ind_str *l = list;
        fidx_span *sp = span;
        if (inner && bg::get<0>(lo) > bg::get<0>(q.min_corner()) && bg::get<1>(lo) > bg::get<1>(q.min_corner()) &&
            bg::get<0>(hi) < bg::get<0>(q.max_corner()) && bg::get<1>(hi) < bg::get<1>(q.max_corner()))
            l = inner, sp = inner_span;
        int s = base + (v.second & (FIDX_RUN_BIT - 1));
        if (!(v.second & FIDX_RUN_BIT)) {
            if (s >= from && s < to) {
                if (l->num_ind < l->alloc_ind)
                    l->ind[l->num_ind++] = s;
                else
                    *status = fidx_list_add(l, s);
                sp->add(s);
            }
            return *this;
        }
        /* the slots of a run, from `from` on */
        const int first = std::max(s, from);
        while (fidx_joined(joined, s))
            s++;
        const int last = std::min(s, to - 1);
        for (int k = first; k <= last && *status == E_OK; k++)
            if (l->num_ind < l->alloc_ind)
                l->ind[l->num_ind++] = k;
            else
                *status = fidx_list_add(l, k);
        if (first <= last)
            sp->add(first), sp->add(last);
        return *this;
    }
};

/* Puts a list of slots (between span.lo and span.hi) in ascending order
 * without repeats: a short list sorted, a long one through a bit per slot. */
std::vector<uint64_t> fidx_bits;

int fidx_order(ind_str *list, bool repeats, const fidx_span &span)
{
    int *b = list->ind, *e = list->ind + list->num_ind;
    if (list->num_ind <= 256) {
        std::sort(b, e);
        if (repeats)
            list->num_ind = (int)(std::unique(b, e) - b);
        return E_OK;
    }
    int lo = span.lo, hi = span.hi;
    try {
        if (fidx_bits.size() <= (size_t)(hi >> 6))
            fidx_bits.resize((size_t)(hi >> 6) + 1, 0);
    } catch (...) {
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    for (int *p = b; p < e; p++)
        fidx_bits[(size_t)(*p >> 6)] |= 1ULL << (*p & 63);
    int n = 0;
    for (int w = lo >> 6; w <= (hi >> 6); w++) {
        uint64_t bits = fidx_bits[(size_t)w];
        fidx_bits[(size_t)w] = 0;
        while (bits) {
            list->ind[n++] = (w << 6) + __builtin_ctzll(bits);
            bits &= bits - 1;
        }
    }
    list->num_ind = n;
    return E_OK;
}

} // namespace

/* The query of dml__fidx_query; with inner set, the tree's slots whose
 * cells lie strictly inside the box's go there instead (ascending, none
 * that an edit noted since the tree was built). */
static int fidx_query_do(int lyrid, const mat_limits_struc *box, int from, ind_str *list, ind_str *inner, int *used_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (box) && L_PTR (list) && L_PTR (used_p), DML_F_STATUS_ARG);
    list->num_ind = 0;
    *used_p = 0;
    if (fidx_off)
        return E_OK;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const mat_limits_struc &ll = lyr->limits;
    if (box->x_min > box->x_max || box->y_min > box->y_max) {
        *used_p = 1;
        return E_OK;
    }
    if (ll.x_min <= ll.x_max && ll.y_min <= ll.y_max) {
        double lw = (double)ll.x_max - ll.x_min + 1, lh = (double)ll.y_max - ll.y_min + 1;
        double bw = (double)std::min(box->x_max, ll.x_max) - std::max(box->x_min, ll.x_min) + 1;
        double bh = (double)std::min(box->y_max, ll.y_max) - std::max(box->y_min, ll.y_min) + 1;
        if (bw > 0 && bh > 0 && bw * bh > FIDX_MAX_SHARE * lw * lh)
            return E_OK;
    }
    fidx_rec *r = fidx_get(lyrid);
    if (!r)
        return E_OK;
    int to = lyr->num_f;
    from = std::max(0, from);
    fidx_span span, inner_span;
    long long qx2 = (long long)box->x_max - r->x0, qy2 = (long long)box->y_max - r->y0;
    if (qx2 >= 0 && qy2 >= 0) {
        fidx_box q(fidx_point(fidx_cell(box->x_min, r->x0, r->shift), fidx_cell(box->y_min, r->y0, r->shift)),
                   fidx_point(fidx_cell(box->x_max, r->x0, r->shift), fidx_cell(box->y_max, r->y0, r->shift)));
        int status = E_OK;
        fidx_out out = {list, r->joined, 0, from, to, &status, &span, inner, &inner_span, q};
        /* the parts from the one holding `from` on */
        for (size_t k = (size_t)(from / FIDX_PART); k < r->trees.size() && status == E_OK; k++)
            if (r->trees[k]) {
                out.base = (int)k * FIDX_PART;
                r->trees[k]->query(bgi::intersects(q), out);
            }
        GEN_RAISE(status);
    }
    if (inner && inner->num_ind > 0) {
        GEN_RAISE(fidx_order(inner, false, inner_span));
        if (!r->loose.empty()) {
            /* a slot an edit noted has its tree box no more */
            std::vector<int> noted;
            try {
                noted.reserve(r->loose.size());
                for (const fidx_loose &l : r->loose)
                    noted.push_back(l.slot);
            } catch (...) {
                GEN_ASSERT(0, DML_F_STATUS_ARG);
            }
            std::sort(noted.begin(), noted.end());
            int kept = 0;
            for (int k = 0; k < inner->num_ind; k++)
                if (!std::binary_search(noted.begin(), noted.end(), inner->ind[k]))
                    inner->ind[kept++] = inner->ind[k];
            inner->num_ind = kept;
        }
    }
    bool loose = false;
    for (const fidx_loose &l : r->loose)
        if (l.slot >= from && l.slot < to && fidx_meets(l.box, *box)) {
            GEN_RAISE(fidx_list_add(list, l.slot));
            span.add(l.slot);
            loose = true;
        }
    GEN_RAISE(fidx_order(list, loose, span));
    *used_p = 1;
    return E_OK;
}

/* dml__fidx_query
 *     The slots of the layer from `from` on whose features may meet the box:
 *     every live feature whose limits, or whose place or line ends, meet it
 *     is among them (deleted slots and features beside the box may be too).
 *     Fills list (emptied first) in ascending order without repeats and sets
 *     *used_p 1; sets *used_p 0 and leaves the list empty when the box covers
 *     so much of the layer that walking the whole array is as quick. */
int dml__fidx_query(int lyrid, const mat_limits_struc *box, int from, ind_str *list, int *used_p)
{
    GEN_RAISE(fidx_query_do(lyrid, box, from, list, nullptr, used_p));
    return E_OK;
}

/* dml__fidx_query_inner
 *     dml__fidx_query from slot 0, the list in two parts: its first *inner_p
 *     slots are features whose limits, place and line ends lie strictly
 *     inside the box, the rest may meet it; each part ascending, no slot
 *     twice. */
int dml__fidx_query_inner(int lyrid, const mat_limits_struc *box, ind_str *list, int *inner_p, int *used_p)
{
    GEN_ASSERT(L_PTR(inner_p), DML_F_STATUS_ARG);
    *inner_p = 0;
    ind_str inner = {nullptr, 0, 0};
    int status = fidx_query_do(lyrid, box, 0, list, &inner, used_p);
    if (status == E_OK && inner.num_ind > 0) {
        const int n = inner.num_ind + list->num_ind;
        if (n > list->alloc_ind) {
            void *p = GEN_REALLOC(list->ind, sizeof(int) * (size_t)n);
            if (L_PTR(p)) {
                list->ind = (int *)p;
                list->alloc_ind = n;
            } else {
                status = DML_F_STATUS_ARG;
            }
        }
        if (status == E_OK) {
            std::memmove(list->ind + inner.num_ind, list->ind, sizeof(int) * (size_t)list->num_ind);
            std::memcpy(list->ind, inner.ind, sizeof(int) * (size_t)inner.num_ind);
            list->num_ind = n;
            *inner_p = inner.num_ind;
        }
    }
    dml__f_ind_str_free(&inner);
    if (status != E_OK)
        list->num_ind = 0;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fidx_note
 *     An edit gave the slot F_IND(f) of the layer the record f (its limits
 *     in limits, or null): the kept index takes its box. A slot past the end
 *     of what the index knows, other than the next one, drops the index. */
void dml__fidx_note(int lyrid, const dml_f_struc *f, const mat_limits_struc *limits)
{
    if (F_SELECT(f))
        dml__fidx_sel_note(lyrid, F_IND(f));
    auto it = fidx_table.find(lyrid);
    if (it == fidx_table.end())
        return;
    fidx_changes++;
    fidx_rec *r = it->second;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    int slot = F_IND(f);
    bool keep = r->lyr == lyr && slot >= 0 && slot < lyr->num_f &&
                (slot < r->num_f ? r->num_f == lyr->num_f : slot == r->num_f && lyr->num_f == slot + 1);
    if (keep) {
        mat_limits_struc b;
        fidx_f_box(f, limits, &b);
        try {
            r->loose.push_back({b, slot});
            r->num_f = lyr->num_f;
            return;
        } catch (...) {
        }
    }
    fidx_free(r);
    fidx_table.erase(it);
}

/* dml__fidx_drop
 *     Frees the kept index of a layer (its array was filled, cut, emptied or
 *     freed); the next query builds it again. */
void dml__fidx_drop(int lyrid)
{
    fidx_sel_table.erase(lyrid);
    fidx_sel_last_lyr = NULL_DID;
    auto it = fidx_table.find(lyrid);
    if (it == fidx_table.end())
        return;
    fidx_changes++;
    fidx_free(it->second);
    fidx_table.erase(it);
}

/* dml__fidx_changes
 *     A count that moves whenever any kept index changes: a walk over a
 *     query's slots that lets events through asks again when it moved. */
unsigned long long dml__fidx_changes(void)
{
    return fidx_changes;
}

/* dml__fidx_mem
 *     The bytes held by the kept index of a layer (tree nodes and loose
 *     slots; 0 when none is kept). */
long long dml__fidx_mem(int lyrid)
{
    auto it = fidx_table.find(lyrid);
    if (it == fidx_table.end())
        return 0;
    const fidx_rec *r = it->second;
    long long trees = (long long)(r->trees.capacity() * sizeof(fidx_tree *));
    for (const fidx_tree *t : r->trees)
        trees += t ? (long long)sizeof(fidx_tree) : 0;
    return r->arena.bytes + (long long)(r->arena.blocks.capacity() * sizeof(char *)) + (long long)sizeof(fidx_rec) +
           trees + (long long)(r->loose.capacity() * sizeof(fidx_loose));
}

/* dml__fidx_set_off
 *     With off 1 no query is served (every caller walks the whole array, as
 *     the tests and benchmarks compare); returns the previous setting. */
int dml__fidx_set_off(int off)
{
    int was = fidx_off;
    fidx_off = off;
    return was;
}

/* dml__fidx_sel_note
 *     The slot of the layer was selected: the span of its selected slots
 *     takes it. */
void dml__fidx_sel_note(int lyrid, int slot)
{
    if (lyrid != fidx_sel_last_lyr) {
        auto it = fidx_sel_table.find(lyrid);
        fidx_sel_last = it == fidx_sel_table.end() ? nullptr : &it->second;
        fidx_sel_last_lyr = lyrid;
    }
    if (!fidx_sel_last)
        return;
    fidx_sel_last->lo = std::min(fidx_sel_last->lo, slot);
    fidx_sel_last->hi = std::max(fidx_sel_last->hi, slot);
}

/* dml__fidx_sel_span
 *     The span of slots of the layer that may be selected: returns 1 with
 *     *lo_p and *hi_p (lo > hi: none), or 0 when any slot may be. */
int dml__fidx_sel_span(int lyrid, int *lo_p, int *hi_p)
{
    auto it = fidx_sel_table.find(lyrid);
    if (it == fidx_sel_table.end())
        return 0;
    *lo_p = it->second.lo;
    *hi_p = it->second.hi;
    return 1;
}

/* dml__fidx_sel_none
 *     The layer's selection was cleared whole: no slot is selected. */
void dml__fidx_sel_none(int lyrid)
{
    fidx_sel_last_lyr = NULL_DID;
    try {
        fidx_sel_table[lyrid] = {INT_MAX, INT_MIN};
    } catch (...) {
        fidx_sel_table.erase(lyrid);
    }
}

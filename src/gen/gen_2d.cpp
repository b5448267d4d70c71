/* gen_2d.cpp
 *     The two-dimensional bucket index: which items have a cell box that meets a
 *     given box. Boxes are collected while loading, sorted into per-axis bucket
 *     arrays grouped by extent at the first query past a threshold, and later
 *     additions are merged in batches; smaller batches are scanned linearly. */
#include "gen.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#define NO_KEY (-2147483647)
#define B_PRESENT 0x1
#define B_PENDING 0x2
#define B_FLAGS 0x3
#define STAMP_MAX 0x3FFF

static const int default_groups[] = {20, 40, 60, 80, 100, 200, 400, 2000, 65535};
static const gen_2d_param_struc default_param = {200, 200, 1000, 200};

static gen_2d_indx_struc *indx_tab = NULL;
static int indx_used = 0;
static int indx_alloc = 0;
static uint64_t last_version = 0; /* the latest version handed to an index */

/* Gives the index a new version: what its queries find may have changed. */
static void new_version(gen_2d_indx_struc *indx)
{
    indx->version = ++last_version;
}

#define LEGAL_ID(id) ((id) - GEN_2D_ID_BASE >= 0 && (id) - GEN_2D_ID_BASE < indx_used)

static int grow_array(void **arr, int elem, int new_num)
{
    void *_new_buf = GEN_REALLOC(*arr, (size_t)elem * (size_t)(new_num > 0 ? new_num : 1));
    GEN_ASSERT(L_PTR(_new_buf), GEN_2D_STATUS_ALLOC);
    *arr = _new_buf;
    return E_OK;
}

static void reset_memory(gen_2d_indx_struc *indx)
{
    for (int g = 0; g < indx->num_d_groups; g++) {
        indx->d_group_x[g].last_key = NO_KEY;
        indx->d_group_x[g].last_pos = 0;
        indx->d_group_y[g].last_key = NO_KEY;
        indx->d_group_y[g].last_pos = 0;
    }
}

/* Position within the group of the last entry whose start is at most key, -1 if none. */
static int group_search(const gen_2d_b_ind_struc *arr, const gen_2d_group_struc *grp, int key)
{
    const gen_2d_b_ind_struc *first = arr + grp->b_ind_start;
    const gen_2d_b_ind_struc *last = first + grp->num;
    const gen_2d_b_ind_struc *it =
        std::upper_bound(first, last, key, [](int k, const gen_2d_b_ind_struc &e) { return k < e.start; });
    return (int)(it - first) - 1;
}

static int group_of(const gen_2d_indx_struc *indx, const gen_2d_group_struc *groups, int d)
{
    int nd = 0;
    while (nd < indx->num_d_groups && groups[nd].d_max < d)
        nd++;
    return nd;
}

static void make_entries(const gen_2d_b_struc *b, int ind, gen_2d_b_ind_struc *ex, gen_2d_b_ind_struc *ey)
{
    ex->start = b->x;
    ex->d = b->dx;
    ex->min = b->y;
    ex->max = (int16_t)(b->y + b->dy);
    ex->ind = ind;
    ex->num_insert = 0;
    ey->start = b->y;
    ey->d = b->dy;
    ey->min = b->x;
    ey->max = (int16_t)(b->x + b->dx);
    ey->ind = ind;
    ey->num_insert = 0;
}

static void free_pending(gen_2d_indx_struc *indx)
{
    if (indx->b_unsort_array != NULL)
        GEN_FREE(indx->b_unsort_array);
    indx->b_unsort_array = NULL;
    indx->num_b_unsort = 0;
    indx->alloc_b_unsort = 0;
}

/* cut_groups when the extents and the starts the groups use take few
 * buckets: a stable counting pass by extent over the entries in item order
 * (order gives their positions in it; up and down tell that the entries are
 * in item order or in its reverse) and then one by group and start give the
 * same order as the key sort, without the keys. Returns false when it does
 * not apply (nothing is changed then). */
static bool cut_groups_counted(gen_2d_indx_struc *indx, gen_2d_b_ind_struc *arr, gen_2d_group_struc *groups, bool up,
                               bool down, const int *order)
{
    const int n = indx->num_index, ng = indx->num_d_groups;
    static std::vector<uint16_t> group;
    static std::vector<uint32_t> tmp_bucket;
    static std::vector<gen_2d_b_ind_struc> tmp;
    static std::vector<uint32_t> count;
    group.resize((size_t)n);
    int d_lo = 0xFFFF, d_hi = 0, s_lo = 0xFFFF, s_hi = 0;
    for (int i = 0; i < n; i++) {
        const gen_2d_b_ind_struc &e = arr[i];
        const int g = group_of(indx, groups, e.d);
        group[(size_t)i] = (uint16_t)g;
        d_lo = std::min<int>(d_lo, e.d);
        d_hi = std::max<int>(d_hi, e.d);
        if (g < ng) {
            s_lo = std::min(s_lo, e.start + 32768);
            s_hi = std::max(s_hi, e.start + 32768);
        }
    }
    const int64_t span = s_hi >= s_lo ? s_hi - s_lo + 1 : 1;
    const int64_t room = 4 * (int64_t)n + 1024;
    if (d_hi - d_lo >= room || span * (ng + 1) >= room)
        return false;
    /* by extent, the entries taken in item order */
    count.assign((size_t)(d_hi - d_lo) + 2, 0);
    for (int i = 0; i < n; i++)
        count[(size_t)(arr[i].d - d_lo) + 1]++;
    for (size_t v = 1; v < count.size(); v++)
        count[v] += count[v - 1];
    /* each entry's bucket by group and start goes with it; the entries past
     * the last group share one bucket */
    tmp.resize((size_t)n);
    tmp_bucket.resize((size_t)n);
    for (int k = 0; k < n; k++) {
        const int i = up ? k : down ? n - 1 - k : order[k];
        const uint32_t at = count[(size_t)(arr[i].d - d_lo)]++;
        const int64_t g = group[(size_t)i];
        tmp[at] = arr[i];
        tmp_bucket[at] = (uint32_t)(g < ng ? g * span + (arr[i].start + 32768 - s_lo) : (int64_t)ng * span);
    }
    /* by group and start */
    count.assign((size_t)(ng * span) + 2, 0);
    for (size_t k = 0; k < (size_t)n; k++)
        count[tmp_bucket[k] + 1]++;
    for (size_t v = 1; v < count.size(); v++)
        count[v] += count[v - 1];
    for (int g = 0; g < ng; g++) {
        groups[g].b_ind_start = (int)count[(size_t)(g * span)];
        groups[g].num = (int)(count[(size_t)((g + 1) * span)] - count[(size_t)(g * span)]);
        groups[g].num_new = 0;
    }
    for (size_t k = 0; k < (size_t)n; k++)
        arr[count[tmp_bucket[k]]++] = tmp[k];
    return true;
}

/* cut_groups by packed keys, for entries in any order (up and down tell
 * whether they are in item order or in its reverse). */
static void cut_groups_keyed(gen_2d_indx_struc *indx, gen_2d_b_ind_struc *arr, gen_2d_group_struc *groups, bool up,
                             bool down)
{
    struct keyed {
        uint64_t key;
        int pos;
    };
    const int n = indx->num_index, ng = indx->num_d_groups;
    static std::vector<keyed> keys, spare;
    static std::vector<gen_2d_b_ind_struc> copy;
    keys.resize((size_t)n);
    spare.resize((size_t)n);
    for (int i = 0; i < n; i++)
        keys[(size_t)i].pos = down && !up ? n - 1 - i : i;
    if (!up && !down && indx->alloc_b <= 4 * n + 1024) {
        /* item numbers are below alloc_b and each is used once */
        static std::vector<int> at;
        at.assign((size_t)indx->alloc_b, -1);
        for (int i = 0; i < n; i++)
            at[(size_t)arr[i].ind] = i;
        int k = 0;
        for (int v : at)
            if (v >= 0)
                keys[(size_t)k++].pos = v;
    } else if (!up && !down) {
        std::sort(keys.begin(), keys.end(),
                  [arr](const keyed &a, const keyed &b) { return arr[a.pos].ind < arr[b.pos].ind; });
    }
    uint64_t any = 0;
    for (int i = 0; i < n; i++) {
        const gen_2d_b_ind_struc &e = arr[keys[(size_t)i].pos];
        const uint64_t g = (uint64_t)group_of(indx, groups, e.d);
        const uint64_t start = g < (uint64_t)ng ? (uint64_t)(e.start + 32768) : 0;
        keys[(size_t)i].key = g << 32 | start << 16 | e.d;
        any |= keys[(size_t)i].key;
    }
    if (n < 256) /* few entries: a merge sort costs less than the byte passes */
        std::stable_sort(keys.begin(), keys.end(), [](const keyed &a, const keyed &b) { return a.key < b.key; });
    for (int shift = 0; n >= 256 && shift < 64 && (any >> shift) != 0; shift += 8) {
        size_t count[257] = {};
        for (int i = 0; i < n; i++)
            count[((keys[(size_t)i].key >> shift) & 0xFF) + 1]++;
        if (n == 0 || count[((keys[0].key >> shift) & 0xFF) + 1] == (size_t)n)
            continue; /* one value of this byte throughout */
        for (int v = 0; v < 256; v++)
            count[v + 1] += count[v];
        for (int i = 0; i < n; i++)
            spare[count[(keys[(size_t)i].key >> shift) & 0xFF]++] = keys[(size_t)i];
        keys.swap(spare);
    }
    copy.assign(arr, arr + n);
    for (int i = 0; i < n; i++)
        arr[i] = copy[(size_t)keys[(size_t)i].pos];
    int pos = 0;
    for (int g = 0; g < ng; g++) {
        int start = pos;
        while (pos < n && (int)(keys[(size_t)pos].key >> 32) == g)
            pos++;
        groups[g].b_ind_start = start;
        groups[g].num = pos - start;
        groups[g].num_new = 0;
    }
}

/* Sorts the entries into their groups, each group by start and then by extent
 * and item (entries past the last group stay at the end by extent and item),
 * and records where each group begins (up and down tell that the entries are
 * in item order or in its reverse). The order is total: the entries are
 * put in item order, then sorted stably by group, start and extent (by
 * counting when they come in item order or its reverse and take few
 * buckets, else by one packed key a byte at a time from the lowest, unless
 * they are few). */
static void cut_groups(gen_2d_indx_struc *indx, gen_2d_b_ind_struc *arr, gen_2d_group_struc *groups, bool up,
                       bool down)
{
    const int n = indx->num_index;
    if (n >= 256 && (up || down) && cut_groups_counted(indx, arr, groups, up, down, NULL))
        return;
    if (n >= 256 && !up && !down && indx->alloc_b <= 4 * n + 1024) {
        /* item numbers are below alloc_b and each is used once */
        static std::vector<int> at, order;
        at.assign((size_t)indx->alloc_b, -1);
        for (int i = 0; i < n; i++)
            at[(size_t)arr[i].ind] = i;
        order.clear();
        for (int v : at)
            if (v >= 0)
                order.push_back(v);
        if (cut_groups_counted(indx, arr, groups, false, false, order.data()))
            return;
    }
    cut_groups_keyed(indx, arr, groups, up, down);
}

/* The highest end (start + extent) of the bucket entries of each run of 16
 * entries of both arrays: a query passes over a run that ends before its low
 * side at once. Behind the ends (from alloc_block_end on) each run's span on
 * the other axis, the lowest min and the highest max packed in one int: a
 * query passes over a run none of whose entries meets its other side too.
 * Behind the spans (from 2 alloc_block_end on) the largest extent of each
 * group's entries: a group's entries that start farther below a query's low
 * side end before it, so that the query stops there rather than at the
 * group's largest extent allowed. */
#define BLOCK_SHIFT 4
static int pack_span(int lo, int hi)
{
    return (int)((uint32_t)(uint16_t)lo | (uint32_t)(uint16_t)hi << 16);
}
static int span_lo(int span)
{
    return (int16_t)((uint32_t)span & 0xFFFF);
}
static int span_hi(int span)
{
    return (int16_t)((uint32_t)span >> 16);
}

static int block_ends(gen_2d_indx_struc *indx)
{
    const int n = indx->num_index, nb = (n + (1 << BLOCK_SHIFT) - 1) >> BLOCK_SHIFT;
    if (nb > indx->alloc_block_end) {
        GEN_RAISE(grow_array((void **)&indx->block_end_x, sizeof(int), 2 * nb + indx->num_d_groups));
        GEN_RAISE(grow_array((void **)&indx->block_end_y, sizeof(int), 2 * nb + indx->num_d_groups));
        indx->alloc_block_end = nb;
    }
    if (indx->alloc_block_end == 0)
        return E_OK;
    const gen_2d_b_ind_struc *arrs[2] = {indx->b_ind_x, indx->b_ind_y};
    int *ends[2] = {indx->block_end_x, indx->block_end_y};
    const gen_2d_group_struc *groups[2] = {indx->d_group_x, indx->d_group_y};
    for (int a = 0; a < 2; a++) {
        int *group_d = ends[a] + 2 * indx->alloc_block_end;
        for (int g = 0; g < indx->num_d_groups; g++) {
            const gen_2d_group_struc &grp = groups[a][g];
            int d = 0;
            for (int k = grp.b_ind_start; k < grp.b_ind_start + grp.num; k++)
                d = std::max<int>(d, arrs[a][k].d);
            group_d[g] = std::min<int>(d, grp.d_max);
        }
        int *spans = ends[a] + indx->alloc_block_end;
        for (int b = 0; b < nb; b++) {
            const int lo = b << BLOCK_SHIFT, hi = std::min(n, lo + (1 << BLOCK_SHIFT));
            int end = arrs[a][lo].start + arrs[a][lo].d;
            int omin = arrs[a][lo].min, omax = arrs[a][lo].max;
            for (int k = lo + 1; k < hi; k++) {
                end = std::max(end, arrs[a][k].start + arrs[a][k].d);
                omin = std::min<int>(omin, arrs[a][k].min);
                omax = std::max<int>(omax, arrs[a][k].max);
            }
            ends[a][b] = end;
            spans[b] = pack_span(omin, omax);
        }
    }
    return E_OK;
}

static int first_sort(gen_2d_indx_struc *indx)
{
    int cap = indx->param.alloc_unsort_step + indx->num_b_unsort;
    if (cap == 0)
        return E_OK;
    GEN_RAISE(grow_array((void **)&indx->b_ind_x, sizeof(gen_2d_b_ind_struc), cap));
    GEN_RAISE(grow_array((void **)&indx->b_ind_y, sizeof(gen_2d_b_ind_struc), cap));
    indx->alloc_index = cap;
    int n = 0;
    /* both arrays take the items in one order: whether it is the items'
     * order or its reverse is told once for both */
    bool up = true, down = true;
    int last_ind = 0;
    for (int i = indx->num_b_unsort - 1; i >= 0; i--) {
        int ind = indx->b_unsort_array[i].ind;
        GEN_ASSERT(ind >= 0 && ind < indx->alloc_b, GEN_2D_STATUS_ARG);
        gen_2d_b_struc *b = &indx->b_array[ind];
        if ((b->flags & B_FLAGS) != B_FLAGS)
            continue;
        b->flags &= (uint16_t)~B_PENDING;
        make_entries(b, ind, &indx->b_ind_x[n], &indx->b_ind_y[n]);
        if (n > 0) {
            up = up && last_ind < ind;
            down = down && last_ind > ind;
        }
        last_ind = ind;
        n++;
    }
    indx->num_index = n;
    cut_groups(indx, indx->b_ind_x, indx->d_group_x, up, down);
    cut_groups(indx, indx->b_ind_y, indx->d_group_y, up, down);
    GEN_RAISE(block_ends(indx));
    reset_memory(indx);
    free_pending(indx);
    indx->num_sorts = 1;
    indx->sorted = 1;
    new_version(indx);
    return E_OK;
}

/* Inserts the new entries of one axis group by group, each group kept in start
 * order (an old entry before a new one of the same start), in place: the new
 * entries are ordered by group and start, and the groups move up by the
 * number of new entries below them, from the last group down, each merged
 * from its end. The array has room for all of them. */
static void merge_axis(gen_2d_indx_struc *indx, gen_2d_b_ind_struc *arr, gen_2d_group_struc *groups,
                       std::vector<gen_2d_b_ind_struc> &fresh)
{
    const int ng = indx->num_d_groups;
    std::vector<int> first_new((size_t)ng + 1, 0);
    std::vector<std::pair<int, gen_2d_b_ind_struc>> keyed;
    keyed.reserve(fresh.size());
    for (const gen_2d_b_ind_struc &e : fresh) {
        const int g = group_of(indx, groups, e.d);
        keyed.push_back({g, e});
        first_new[(size_t)g + 1]++;
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.start < b.second.start;
    });
    for (int g = 0; g < ng; g++)
        first_new[(size_t)g + 1] += first_new[(size_t)g];
    for (int g = ng - 1; g >= 0; g--) {
        const int s = groups[g].b_ind_start, n = groups[g].num;
        const int f0 = first_new[(size_t)g], f1 = first_new[(size_t)g + 1];
        const int new_s = s + f0;
        int i = s + n - 1, j = f1 - 1, k = new_s + n + (f1 - f0) - 1;
        while (j >= f0) {
            if (i >= s && arr[i].start > keyed[(size_t)j].second.start)
                arr[k--] = arr[i--];
            else
                arr[k--] = keyed[(size_t)j--].second;
        }
        if (f0 > 0 && i >= s)
            std::memmove(arr + new_s, arr + s, sizeof(gen_2d_b_ind_struc) * (size_t)(i - s + 1));
        groups[g].b_ind_start = new_s;
        groups[g].num = n + (f1 - f0);
        groups[g].num_new = 0;
    }
}

static int merge(gen_2d_indx_struc *indx)
{
    std::vector<gen_2d_b_ind_struc> fx, fy;
    for (int i = indx->num_b_unsort - 1; i >= 0; i--) {
        gen_2d_unsort_struc *u = &indx->b_unsort_array[i];
        u->index_loc[0] = u->index_loc[1] = -1;
        int ind = u->ind;
        GEN_ASSERT(ind >= 0 && ind < indx->alloc_b, GEN_2D_STATUS_ARG);
        gen_2d_b_struc *b = &indx->b_array[ind];
        if ((b->flags & B_FLAGS) != B_FLAGS)
            continue;
        b->flags &= (uint16_t)~B_PENDING;
        gen_2d_b_ind_struc ex, ey;
        make_entries(b, ind, &ex, &ey);
        fx.push_back(ex);
        fy.push_back(ey);
    }
    int used = (int)fx.size();
    if (indx->num_index + used > indx->alloc_index) {
        /* by half the room at least, so that merges of a growing index do not
         * copy both arrays each time */
        int cap = std::max(indx->num_index + 2 * used, indx->alloc_index + indx->alloc_index / 2);
        GEN_RAISE(grow_array((void **)&indx->b_ind_x, sizeof(gen_2d_b_ind_struc), cap));
        GEN_RAISE(grow_array((void **)&indx->b_ind_y, sizeof(gen_2d_b_ind_struc), cap));
        indx->alloc_index = cap;
    }
    merge_axis(indx, indx->b_ind_x, indx->d_group_x, fx);
    merge_axis(indx, indx->b_ind_y, indx->d_group_y, fy);
    reset_memory(indx);
    indx->num_index += used;
    GEN_RAISE(block_ends(indx));
    free_pending(indx);
    indx->num_sorts++;
    new_version(indx);
    return E_OK;
}

static int take_slot(int *slot_p)
{
    for (int i = 0; i < indx_used; i++)
        if (!indx_tab[i].busy) {
            *slot_p = i;
            return E_OK;
        }
    if (indx_used >= indx_alloc) {
        int grow = std::min(std::max(2 * indx_alloc, 20), 1000000);
        gen_2d_indx_struc *_new_buf =
            (gen_2d_indx_struc *)GEN_REALLOC(indx_tab, sizeof(gen_2d_indx_struc) * (size_t)(indx_alloc + grow));
        GEN_ASSERT(L_PTR(_new_buf), GEN_2D_STATUS_ALLOC);
        indx_tab = _new_buf;
        std::memset(indx_tab + indx_alloc, 0, sizeof(gen_2d_indx_struc) * (size_t)grow);
        indx_alloc += grow;
    }
    *slot_p = indx_used++;
    return E_OK;
}

int gen__2d_create(const int *d_groups, int num_d_groups, const gen_2d_param_struc *params, int *id_p)
{
    GEN_ASSERT(L_PTR(id_p), GEN_2D_STATUS_ARG);
    if (d_groups == NULL) {
        d_groups = default_groups;
        num_d_groups = (int)(sizeof(default_groups) / sizeof(default_groups[0]));
    } else {
        GEN_ASSERT(num_d_groups > 0 && d_groups[num_d_groups - 1] == 0xFFFF, GEN_2D_STATUS_ARG);
    }
    int slot;
    GEN_RAISE(take_slot(&slot));
    gen_2d_indx_struc *indx = &indx_tab[slot];
    std::memset(indx, 0, sizeof(*indx));
    indx->param = params != NULL ? *params : default_param;
    indx->alloc_hint = indx->param.alloc_b_step;
    indx->next_alloc_b = indx->param.alloc_b_step;
    indx->d_group_x = (gen_2d_group_struc *)GEN_CALLOC(num_d_groups, sizeof(gen_2d_group_struc));
    indx->d_group_y = (gen_2d_group_struc *)GEN_CALLOC(num_d_groups, sizeof(gen_2d_group_struc));
    if (!L_PTR(indx->d_group_x) || !L_PTR(indx->d_group_y)) {
        if (indx->d_group_x != NULL)
            GEN_FREE(indx->d_group_x);
        if (indx->d_group_y != NULL)
            GEN_FREE(indx->d_group_y);
        std::memset(indx, 0, sizeof(*indx));
        GEN_ASSERT(L_PTR(indx->d_group_x), GEN_2D_STATUS_ALLOC);
    }
    indx->num_d_groups = num_d_groups;
    for (int g = 0; g < num_d_groups; g++) {
        indx->d_group_x[g].d_max = (uint16_t)d_groups[g];
        indx->d_group_y[g].d_max = (uint16_t)d_groups[g];
    }
    reset_memory(indx);
    indx->touched_lo = 2147483647;
    indx->touched_hi = -1;
    indx->busy = 1;
    new_version(indx);
    *id_p = GEN_2D_ID_BASE + slot;
    return E_OK;
}

int gen__2d_set_alloc(int id, int num)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    indx->alloc_hint = (num + 99) / 100 * 100;
    if (indx->alloc_b == 0)
        indx->next_alloc_b = indx->alloc_hint;
    return E_OK;
}

int gen__2d_set_mode(int id, int mode)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    indx_tab[id - GEN_2D_ID_BASE].auto_sort = (uint8_t)mode;
    new_version(&indx_tab[id - GEN_2D_ID_BASE]);
    return E_OK;
}

int gen__2d_add(int id, int x1, int y1, int x2, int y2, int ind)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    GEN_ASSERT(ind >= 0, GEN_2D_STATUS_ARG);
    new_version(indx);
    int sx1 = (int16_t)x1, sy1 = (int16_t)y1, sx2 = (int16_t)x2, sy2 = (int16_t)y2;
    int dx = sx2 - sx1, dy = sy2 - sy1;
    GEN_ASSERT(dx >= 0 && dy >= 0, GEN_2D_STATUS_ARG);
    if (ind >= indx->alloc_b) {
        int n = ind + indx->next_alloc_b;
        GEN_RAISE(grow_array((void **)&indx->b_array, sizeof(gen_2d_b_struc), n));
        std::memset(indx->b_array + indx->alloc_b, 0, sizeof(gen_2d_b_struc) * (size_t)(n - indx->alloc_b));
        indx->alloc_b = n;
        indx->next_alloc_b = indx->param.alloc_b_step;
    }
    indx->touched_lo = std::min(indx->touched_lo, ind);
    indx->touched_hi = std::max(indx->touched_hi, ind);
    gen_2d_b_struc *b = &indx->b_array[ind];
    if (!(b->flags & B_PRESENT)) {
        b->x = (int16_t)sx1;
        b->dx = (uint16_t)dx;
        b->y = (int16_t)sy1;
        b->dy = (uint16_t)dy;
        b->flags |= B_FLAGS;
    } else {
        int bx2 = b->x + b->dx, by2 = b->y + b->dy;
        if (sx1 >= b->x && sx2 <= bx2 && sy1 >= b->y && sy2 <= by2)
            return E_OK;
        /* A present item given a box beyond its own keeps the union of both, so
         * queries meet the old and the new area alike. */
        int nx1 = std::min<int>(sx1, b->x), ny1 = std::min<int>(sy1, b->y);
        int nx2 = std::max(sx2, bx2), ny2 = std::max(sy2, by2);
        b->x = (int16_t)nx1;
        b->dx = (uint16_t)(nx2 - nx1);
        b->y = (int16_t)ny1;
        b->dy = (uint16_t)(ny2 - ny1);
        b->flags |= B_PENDING;
    }
    if (indx->num_b_unsort >= indx->alloc_b_unsort) {
        int step = indx->auto_sort ? indx->param.alloc_unsort_step
                                   : (indx->num_b_unsort == 0 ? indx->alloc_hint : indx->next_alloc_b);
        int grow = std::max(step, std::min(2 * indx->alloc_b_unsort, 1000000));
        GEN_RAISE(grow_array((void **)&indx->b_unsort_array, sizeof(gen_2d_unsort_struc),
                             indx->alloc_b_unsort + grow));
        indx->alloc_b_unsort += grow;
    }
    gen_2d_unsort_struc *u = &indx->b_unsort_array[indx->num_b_unsort++];
    std::memset(u, 0, sizeof(*u));
    u->ind = ind;
    if (indx->auto_sort) {
        if (!indx->sorted && indx->num_b_unsort >= indx->param.sort_num)
            GEN_RAISE(first_sort(indx));
        else if (indx->sorted && indx->num_b_unsort >= indx->param.merge_num)
            GEN_RAISE(merge(indx));
    }
    return E_OK;
}

int gen__2d_remove(int id, int ind)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    GEN_ASSERT(ind >= 0 && ind < indx->alloc_b, GEN_2D_STATUS_ARG);
    indx->b_array[ind].flags &= (uint16_t)~B_PRESENT;
    new_version(indx);
    return E_OK;
}

int gen__2d_sort(int id, int release)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    if (indx->num_b_unsort > 0) {
        if (!indx->sorted)
            GEN_RAISE(first_sort(indx));
        else
            GEN_RAISE(merge(indx));
    }
    if (release == 1)
        free_pending(indx);
    new_version(indx);
    return E_OK;
}

/* Adds an item to a query's answer once (the query's stamp marks it). Inlined
 * into the query's walk, which calls it for every entry that meets the box. */
[[gnu::always_inline]] static inline int report(gen_2d_indx_struc *indx, int ind, gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(ind >= 0 && ind < indx->alloc_b, GEN_2D_STATUS_ARG);
    gen_2d_b_struc *b = &indx->b_array[ind];
    if (!(b->flags & B_PRESENT) || (b->flags >> 2) == indx->query_stamp)
        return E_OK;
    b->flags = (uint16_t)((b->flags & B_FLAGS) | (indx->query_stamp << 2));
    GEN_RAISE(gen__sort_ind_list_add(ind_list, ind));
    return E_OK;
}

int gen__2d_query(int id, int x1, int y1, int x2, int y2, int sort, gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(ind_list != NULL && ind_list->magic == IND_LIST_MAGIC, GEN_2D_STATUS_ARG);
    x1 = (int16_t)x1;
    y1 = (int16_t)y1;
    x2 = (int16_t)x2;
    y2 = (int16_t)y2;
    if (!indx->auto_sort) {
        indx->auto_sort = 1;
        if (!indx->sorted && indx->num_b_unsort > 0 && indx->num_b_unsort >= indx->param.sort_num)
            GEN_RAISE(first_sort(indx));
        else if (indx->sorted && indx->num_b_unsort > 0 && indx->num_b_unsort >= indx->param.merge_num)
            GEN_RAISE(merge(indx));
    }
    indx->query_stamp++;
    if (indx->query_stamp > STAMP_MAX) {
        for (int i = 0; i < indx->alloc_b; i++)
            indx->b_array[i].flags &= B_FLAGS;
        indx->query_stamp = 1;
    }
    ind_list->num = 0;
    if (indx->num_index > 0) {
        bool on_x = x2 - x1 < y2 - y1;
        gen_2d_b_ind_struc *arr = on_x ? indx->b_ind_x : indx->b_ind_y;
        gen_2d_group_struc *groups = on_x ? indx->d_group_x : indx->d_group_y;
        const int *block_end = on_x ? indx->block_end_x : indx->block_end_y;
        const int *block_span = block_end + indx->alloc_block_end;
        const int *group_d = block_end + 2 * indx->alloc_block_end;
        int lo = on_x ? x1 : y1, hi = on_x ? x2 : y2;
        int olo = on_x ? y1 : x1, ohi = on_x ? y2 : x2;
        for (int g = 0; g < indx->num_d_groups; g++) {
            gen_2d_group_struc *grp = &groups[g];
            if (grp->num == 0)
                continue;
            int start = grp->b_ind_start, num = grp->num, num_index = indx->num_index;
            GEN_ASSERT(start + num <= num_index, GEN_2D_STATUS_ARG);
            int p;
            if (grp->last_key == hi) {
                p = grp->last_pos;
            } else {
                p = group_search(arr, grp, hi);
                grp->last_key = hi;
                grp->last_pos = p;
            }
            int reach = lo - group_d[g];
            bool done = false;
            for (int k = p; k >= 0 && !done;) {
                /* the group's entries from k down to the first of k's run */
                const int at = start + k;
                const int k0 = std::max(0, ((at >> BLOCK_SHIFT) << BLOCK_SHIFT) - start);
                const int span = block_span[at >> BLOCK_SHIFT];
                if (block_end[at >> BLOCK_SHIFT] < lo || span_lo(span) > ohi || span_hi(span) < olo) {
                    /* the run ends before lo, or lies beside the other side:
                     * none of them is reported */
                    if (arr[start + k0].start < reach)
                        break;
                    k = k0 - 1;
                    continue;
                }
                for (; k >= k0; k--) {
                    const gen_2d_b_ind_struc *e = &arr[start + k];
                    if (e->min > ohi || e->max < olo || lo - e->start > e->d) {
                        if (e->start < reach) {
                            done = true;
                            break;
                        }
                        continue;
                    }
                    GEN_RAISE(report(indx, e->ind, ind_list));
                }
            }
        }
    }
    for (int i = 0; i < indx->num_b_unsort; i++) {
        int ind = indx->b_unsort_array[i].ind;
        if (ind < 0 || ind >= indx->alloc_b)
            continue;
        const gen_2d_b_struc *b = &indx->b_array[ind];
        if ((b->flags & B_PRESENT) && b->x <= x2 && b->x + b->dx >= x1 && b->y <= y2 && b->y + b->dy >= y1)
            GEN_RAISE(report(indx, ind, ind_list));
    }
    if (sort && ind_list->num > 1)
        std::sort(ind_list->ind, ind_list->ind + ind_list->num);
    return E_OK;
}

int gen__2d_query_near(int id, int x1, int y1, int x2, int y2, int sort, gen_ind_list_struc *ind_list)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    x1 = (int16_t)x1;
    y1 = (int16_t)y1;
    x2 = (int16_t)x2;
    y2 = (int16_t)y2;
    int lo_x = -32767, hi_x = 32767, lo_y = -32767, hi_y = 32767;
    int best = 2147483647;
    for (int i = 0; i < indx->alloc_b; i++) {
        const gen_2d_b_struc *b = &indx->b_array[i];
        if (!(b->flags & B_PRESENT))
            continue;
        int bx2 = b->x + b->dx, by2 = b->y + b->dy;
        int gx = bx2 < x1 ? x1 - bx2 : (b->x > x2 ? b->x - x2 : 0);
        int gy = by2 < y1 ? y1 - by2 : (b->y > y2 ? b->y - y2 : 0);
        if (gx == 0 && gy == 0)
            continue;
        if (gx + gy < best) {
            best = gx + gy;
            if (bx2 < x1)
                lo_x = bx2;
            if (b->x > x2)
                hi_x = b->x;
            if (b->y > y2)
                hi_y = b->y;
            if (by2 < y1)
                lo_y = by2;
        }
    }
    if (lo_x > -32767)
        lo_x -= 2;
    if (lo_y > -32767)
        lo_y -= 2;
    if (hi_x < 32767)
        hi_x = std::min(hi_x + 2, 32767);
    if (hi_y < 32767)
        hi_y = std::min(hi_y + 2, 32767);
    GEN_RAISE(gen__2d_query(id, lo_x, lo_y, hi_x, hi_y, sort, ind_list));
    return E_OK;
}

int gen__2d_clear(int id)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    indx->num_index = 0;
    indx->sorted = 0;
    indx->auto_sort = 0;
    free_pending(indx);
    for (int g = 0; g < indx->num_d_groups; g++) {
        indx->d_group_x[g].b_ind_start = indx->d_group_x[g].num = indx->d_group_x[g].num_new = 0;
        indx->d_group_y[g].b_ind_start = indx->d_group_y[g].num = indx->d_group_y[g].num_new = 0;
    }
    reset_memory(indx);
    if (indx->alloc_hint > 0 && indx->alloc_b > indx->alloc_hint) {
        /* An index cleared and filled again with the same large item numbers
         * (the contour engine's edges) keeps its item array: only the items
         * added since the last clear are set empty, as every other item is. */
        if (indx->touched_hi >= indx->touched_lo)
            std::memset(indx->b_array + indx->touched_lo, 0,
                        sizeof(gen_2d_b_struc) * (size_t)(indx->touched_hi - indx->touched_lo + 1));
    } else if (indx->alloc_hint > 0) {
        GEN_RAISE(grow_array((void **)&indx->b_array, sizeof(gen_2d_b_struc), indx->alloc_hint));
        std::memset(indx->b_array, 0, sizeof(gen_2d_b_struc) * (size_t)indx->alloc_hint);
        indx->alloc_b = indx->alloc_hint;
    } else {
        if (indx->b_array != NULL)
            GEN_FREE(indx->b_array);
        indx->b_array = NULL;
        indx->alloc_b = 0;
    }
    indx->touched_lo = 2147483647;
    indx->touched_hi = -1;
    indx->next_alloc_b = indx->param.alloc_b_step;
    new_version(indx);
    return E_OK;
}

static void free_arrays(gen_2d_indx_struc *indx)
{
    void *arrs[] = {indx->b_ind_x,   indx->b_ind_y,        indx->b_array,     indx->d_group_x,
                    indx->d_group_y, indx->b_unsort_array, indx->block_end_x, indx->block_end_y};
    for (void *a : arrs)
        if (a != NULL)
            GEN_FREE(a);
    std::memset(indx, 0, sizeof(*indx));
}

int gen__2d_free(int id)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    free_arrays(indx);
    return E_OK;
}

int gen__2d_free_p(int *id_p)
{
    if (!L_PTR(id_p))
        return E_OK;
    int id = *id_p;
    *id_p = 0;
    if (LEGAL_ID(id) && indx_tab[id - GEN_2D_ID_BASE].busy)
        GEN_RAISE(gen__2d_free(id));
    return E_OK;
}

int gen__2d_version(int id, uint64_t *version_p)
{
    GEN_ASSERT(LEGAL_ID(id) && L_PTR(version_p), GEN_2D_STATUS_ARG);
    *version_p = indx_tab[id - GEN_2D_ID_BASE].version;
    return E_OK;
}

int gen__2d_is_legal(int id)
{
    return LEGAL_ID(id) ? 1 : 0;
}

int gen__2d_info(int id, gen_2d_info_struc *info_p)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    GEN_ASSERT(L_PTR(info_p), GEN_2D_STATUS_ARG);
    info_p->num_index = indx->num_index;
    info_p->alloc_index = indx->alloc_index;
    info_p->num_d_groups = indx->num_d_groups;
    info_p->num_b_unsort = indx->num_b_unsort;
    info_p->alloc_b_unsort = indx->alloc_b_unsort;
    info_p->num_sorts = indx->num_sorts;
    info_p->reserved = indx->reserved;
    return E_OK;
}

int gen__2d_mem_info(int id, long *mem_alloc_p, long *mem_used_p)
{
    GEN_ASSERT(L_PTR(mem_alloc_p) && L_PTR(mem_used_p), GEN_2D_STATUS_ARG);
    *mem_alloc_p = 0;
    *mem_used_p = 0;
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    gen_2d_indx_struc *indx = &indx_tab[id - GEN_2D_ID_BASE];
    GEN_ASSERT(indx->busy, GEN_2D_STATUS_ARG);
    long fixed = (long)sizeof(gen_2d_indx_struc) + (long)sizeof(gen_2d_b_struc) * indx->alloc_b +
                 2L * (long)sizeof(gen_2d_group_struc) * indx->num_d_groups;
    *mem_alloc_p = fixed + 2L * (long)sizeof(gen_2d_b_ind_struc) * indx->alloc_index +
                   (long)sizeof(gen_2d_unsort_struc) * indx->alloc_b_unsort +
                   4L * (long)sizeof(int) * indx->alloc_block_end +
                   (indx->alloc_block_end > 0 ? 2L * (long)sizeof(int) * indx->num_d_groups : 0);
    *mem_used_p = fixed + 2L * (long)sizeof(gen_2d_b_ind_struc) * indx->num_index +
                  (long)sizeof(gen_2d_unsort_struc) * indx->num_b_unsort +
                  4L * (long)sizeof(int) * ((indx->num_index + (1 << BLOCK_SHIFT) - 1) >> BLOCK_SHIFT) +
                  (indx->alloc_block_end > 0 ? 2L * (long)sizeof(int) * indx->num_d_groups : 0);
    return E_OK;
}

static int copy_array(void **dst, const void *src, size_t bytes)
{
    *dst = GEN_MALLOC(bytes);
    if (!L_PTR(*dst))
        return GEN_2D_STATUS_ALLOC;
    std::memcpy(*dst, src, bytes);
    return E_OK;
}

int gen__2d_copy(int id, int *new_id_p)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_2D_STATUS_ARG);
    GEN_ASSERT(L_PTR(new_id_p), GEN_2D_STATUS_ARG);
    int slot;
    GEN_RAISE(take_slot(&slot));
    gen_2d_indx_struc *src = &indx_tab[id - GEN_2D_ID_BASE];
    gen_2d_indx_struc *dst = &indx_tab[slot];
    *dst = *src;
    dst->b_ind_x = dst->b_ind_y = NULL;
    dst->b_array = NULL;
    dst->d_group_x = dst->d_group_y = NULL;
    dst->b_unsort_array = NULL;
    dst->block_end_x = dst->block_end_y = NULL;
    dst->alloc_block_end = 0;
    dst->busy = 1;
    new_version(dst);
    int st = E_OK;
    if (!GEN_CHECK(src->alloc_index > 0) || !GEN_CHECK(src->alloc_b > 0) || !GEN_CHECK(src->num_d_groups > 0) ||
        !GEN_CHECK(src->num_b_unsort > 0))
        st = GEN_2D_STATUS_ALLOC;
    if (st == E_OK)
        st = copy_array((void **)&dst->b_ind_x, src->b_ind_x, sizeof(gen_2d_b_ind_struc) * (size_t)src->alloc_index);
    if (st == E_OK)
        st = copy_array((void **)&dst->b_ind_y, src->b_ind_y, sizeof(gen_2d_b_ind_struc) * (size_t)src->alloc_index);
    if (st == E_OK)
        st = copy_array((void **)&dst->b_array, src->b_array, sizeof(gen_2d_b_struc) * (size_t)src->alloc_b);
    if (st == E_OK)
        st = copy_array((void **)&dst->d_group_x, src->d_group_x,
                        sizeof(gen_2d_group_struc) * (size_t)src->num_d_groups);
    if (st == E_OK)
        st = copy_array((void **)&dst->d_group_y, src->d_group_y,
                        sizeof(gen_2d_group_struc) * (size_t)src->num_d_groups);
    if (st == E_OK)
        st = copy_array((void **)&dst->b_unsort_array, src->b_unsort_array,
                        sizeof(gen_2d_unsort_struc) * (size_t)src->alloc_b_unsort);
    if (st == E_OK)
        st = block_ends(dst);
    if (st != E_OK) {
        free_arrays(dst);
        return st;
    }
    *new_id_p = GEN_2D_ID_BASE + slot;
    return E_OK;
}

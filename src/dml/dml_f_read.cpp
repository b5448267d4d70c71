/* dml_f_read.cpp
 *     What the job database's features reader and writer need of a layer:
 *     room for features, records rebuilt from their shape, the source line
 *     of every feature, a symbol layer prepared for writing and a step's
 *     layers travelled once. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

/* ---- Room ---- */

/* dml__f_reserve
 *     Room for num more features in a layer's array; nothing for num <= 0.
 * Returns 0, 44001 or 44002. */
int dml__f_reserve(int lyrid, int num)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    if (num <= 0)
        return E_OK;
    GEN_RAISE(dml__f_lyr_alloc(lyrid, num));
    return E_OK;
}

/* ---- Rebuilding a record ---- */

/* dml__f_rebuild
 *     Makes a record again from its own shape: its owned parts are freed and
 *     the record is the feature of the shape (a pad stays a pad), keeping
 *     its index, polarity, d-code and flags. A text, or a line, pad or arc
 *     with a special symbol, has no shape and is left as it is.
 * Returns 0, 44001, or the status of the geometry. */
int dml__f_rebuild(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof shape);
    GEN_RAISE(dml__f_to_shape(f, 0, &shape));
    int pad = F_TYPE(f) == DML_F_TYPE_PAD;
    /* a square pad at a free angle gives a contour of its own */
    bool own = pad && shape.type == MAT_SHAPE_CONT;
    dml_f_struc g;
    int status = dml__f_from_shape(&shape, pad, &g);
    if (own)
        mat__cont_free(shape.s.cont);
    GEN_RAISE(status);
    const uint32_t geom = 0xFu | (3u << 4) | (7u << 7) | (1u << 10) | (1u << 11);
    g.word = (g.word & geom) | (f->word & ~geom);
    if (F_TYPE(&g) != DML_F_TYPE_PAD) {
        g.word &= ~((7u << 7) | (1u << 10));
        g.angle = 0;
    } else if (!own) {
        F_SET_ORIENT(&g, F_ORIENT(f));
        F_SET_MIRROR(&g, F_MIRROR(f));
        g.angle = f->angle;
    }
    F_IND(&g) = F_IND(f);
    dml__f_arr_free(f, 1);
    *f = g;
    return E_OK;
}

/* ---- Source lines ---- */

/* The source lines of a layer, kept as runs of features whose line is the
 * index plus one offset, a run starting at its first index; a feature in a
 * run of DML_F_SRC_NONE or past the last one set has none (-1). A file read
 * in order adds a run only where a record spans more than one line, and the
 * runs are packed: every 32nd run whole in a checkpoint, the others as two
 * variable-length deltas (a byte or two each), so that a layer holds a
 * fraction of a byte per feature. The runs of every layer are kept here by
 * layer id and go with the layer. */
#define DML_F_SRC_NONE INT32_MIN
#define DML_F_SRC_BLOCK 32

namespace {
struct dml_f_src_run {
    int32_t f_ind;
    int32_t offset;
};
struct dml_f_src_cp {
    int32_t f_ind, offset; /* the run at a checkpoint */
    int32_t pos;           /* where the runs after it start in the bytes */
};
struct dml_f_src_runs {
    uint8_t *bytes = nullptr;
    int32_t num_bytes = 0, alloc_bytes = 0;
    dml_f_src_cp *cps = nullptr;
    int32_t num_cps = 0, alloc_cps = 0;
    int32_t num = 0;                       /* runs */
    int32_t last_f = -1, last_off = 0;     /* the last run */
    int32_t max_set = -1;                  /* the largest index set */
};
/* The runs of every layer, by layer id. Held from the heap and never
 * destroyed: layers still open when the program ends keep their runs. */
std::vector<dml_f_src_runs> &dml_f_src_table = *new std::vector<dml_f_src_runs>();

dml_f_src_runs *dml_f_src_of(int lyrid, bool make)
{
    if ((size_t)lyrid >= dml_f_src_table.size()) {
        if (!make)
            return nullptr;
        dml_f_src_table.resize((size_t)lyrid + 1 + lyrid / 2);
    }
    return &dml_f_src_table[(size_t)lyrid];
}

void dml_f_src_clear(dml_f_src_runs *r)
{
    if (r->bytes)
        GEN_FREE(r->bytes);
    if (r->cps)
        GEN_FREE(r->cps);
    *r = dml_f_src_runs();
}

int dml_f_src_put_byte(dml_f_src_runs *r, uint8_t b)
{
    if (r->num_bytes >= r->alloc_bytes) {
        int alloc = std::max(64, r->alloc_bytes + r->alloc_bytes / 4);
        uint8_t *grown = (uint8_t *)GEN_REALLOC(r->bytes, (size_t)alloc);
        GEN_ASSERT(L_PTR (grown), DML_F_STATUS_ARG);
        r->bytes = grown;
        r->alloc_bytes = alloc;
    }
    r->bytes[r->num_bytes++] = b;
    return E_OK;
}

int dml_f_src_put_var(dml_f_src_runs *r, uint64_t v)
{
    while (v >= 0x80) {
        GEN_RAISE(dml_f_src_put_byte(r, (uint8_t)(v | 0x80)));
        v >>= 7;
    }
    GEN_RAISE(dml_f_src_put_byte(r, (uint8_t)v));
    return E_OK;
}

uint64_t dml_f_src_get_var(const uint8_t *b, int *pos)
{
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t c = b[(*pos)++];
        v |= (uint64_t)(c & 0x7f) << shift;
        if (!(c & 0x80))
            return v;
    }
}

uint64_t zig(int64_t v) { return ((uint64_t)v << 1) ^ (uint64_t)(v >> 63); }
int64_t unzig(uint64_t v) { return (int64_t)(v >> 1) ^ -(int64_t)(v & 1); }

/* Appends a run after the last one (f_ind above its start). */
int dml_f_src_append(dml_f_src_runs *r, int32_t f_ind, int32_t offset)
{
    if (r->num % DML_F_SRC_BLOCK == 0) {
        if (r->num_cps >= r->alloc_cps) {
            int alloc = std::max(8, r->alloc_cps * 2);
            auto *grown = (dml_f_src_cp *)GEN_REALLOC(r->cps, (size_t)alloc * sizeof(dml_f_src_cp));
            GEN_ASSERT(L_PTR (grown), DML_F_STATUS_ARG);
            r->cps = grown;
            r->alloc_cps = alloc;
        }
        r->cps[r->num_cps++] = {f_ind, offset, r->num_bytes};
    } else {
        GEN_RAISE(dml_f_src_put_var(r, (uint64_t)((int64_t)f_ind - r->last_f)));
        GEN_RAISE(dml_f_src_put_var(r, zig((int64_t)offset - r->last_off)));
    }
    r->num++;
    r->last_f = f_ind;
    r->last_off = offset;
    return E_OK;
}

/* Every run, unpacked. */
std::vector<dml_f_src_run> dml_f_src_unpack(const dml_f_src_runs *r)
{
    std::vector<dml_f_src_run> out;
    out.reserve((size_t)r->num);
    for (int c = 0; c < r->num_cps; c++) {
        dml_f_src_run run = {r->cps[c].f_ind, r->cps[c].offset};
        out.push_back(run);
        int pos = r->cps[c].pos, end = c + 1 < r->num_cps ? r->cps[c + 1].pos : r->num_bytes;
        while (pos < end) {
            run.f_ind = (int32_t)(run.f_ind + (int64_t)dml_f_src_get_var(r->bytes, &pos));
            run.offset = (int32_t)(run.offset + unzig(dml_f_src_get_var(r->bytes, &pos)));
            out.push_back(run);
        }
    }
    return out;
}

/* The offset of the run that holds f_ind (DML_F_SRC_NONE before the first). */
int32_t dml_f_src_lookup(const dml_f_src_runs *r, int f_ind)
{
    if (r->num == 0 || f_ind > r->max_set)
        return DML_F_SRC_NONE;
    if (f_ind >= r->last_f)
        return r->last_off;
    const dml_f_src_cp *b = r->cps, *e = b + r->num_cps;
    const dml_f_src_cp *p = std::upper_bound(b, e, f_ind, [](int v, const dml_f_src_cp &c) { return v < c.f_ind; });
    if (p == b)
        return DML_F_SRC_NONE;
    --p;
    int32_t f = p->f_ind, off = p->offset;
    int pos = p->pos, end = p + 1 < e ? (p + 1)->pos : r->num_bytes;
    while (pos < end) {
        int32_t nf = (int32_t)(f + (int64_t)dml_f_src_get_var(r->bytes, &pos));
        if (nf > f_ind)
            break;
        f = nf;
        off = (int32_t)(off + unzig(dml_f_src_get_var(r->bytes, &pos)));
    }
    return off;
}
} // namespace

/* A reader appending on the offset of the last run only moves its end:
 * whether feature f_ind of the layer went that way. */
static inline bool dml_f_src_extend(int lyrid, int f_ind, int32_t want)
{
    if (lyrid < 0 || (size_t)lyrid >= dml_f_src_table.size())
        return false;
    dml_f_src_runs *last = &dml_f_src_table[(size_t)lyrid];
    if (f_ind != last->max_set + 1 || last->num == 0 || last->last_off != want)
        return false;
    last->max_set = f_ind;
    return true;
}

/* dml__f_set_src_line
 *     Records the source line of a feature (-1 or less: none).
 * Returns 0, 44001 or 44002. */
int dml__f_set_src_line(int lyrid, int f_ind, int line)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(f_ind >= 0 && f_ind < INT_MAX, DML_F_STATUS_ARG);
    int32_t want = line < 0 ? DML_F_SRC_NONE : (int32_t)((long long)line - f_ind);
    if (dml_f_src_extend(lyrid, f_ind, want))
        return E_OK;
    dml_f_src_runs *r = dml_f_src_of(lyrid, want != DML_F_SRC_NONE);
    if (!r)
        return E_OK;
    if (f_ind > r->max_set) {
        /* a reader appends: a run only where the offset changes */
        if (f_ind > r->max_set + 1 && r->num > 0 && r->last_off != DML_F_SRC_NONE)
            GEN_RAISE(dml_f_src_append(r, r->max_set + 1, DML_F_SRC_NONE));
        int32_t have = r->num > 0 ? r->last_off : DML_F_SRC_NONE;
        if (have != want || r->num == 0) {
            if (!(r->num == 0 && want == DML_F_SRC_NONE))
                GEN_RAISE(dml_f_src_append(r, f_ind, want));
        }
        r->max_set = f_ind;
        return E_OK;
    }
    if (dml_f_src_lookup(r, f_ind) == want)
        return E_OK;
    /* a change inside: unpacked, changed and packed again */
    std::vector<dml_f_src_run> runs = dml_f_src_unpack(r);
    int max_set = r->max_set;
    auto at = std::upper_bound(runs.begin(), runs.end(), f_ind,
                               [](int v, const dml_f_src_run &x) { return v < x.f_ind; });
    int k = (int)(at - runs.begin()) - 1;
    int32_t have = k >= 0 ? runs[(size_t)k].offset : DML_F_SRC_NONE;
    if (f_ind + 1 <= max_set && (k + 1 >= (int)runs.size() || runs[(size_t)k + 1].f_ind != f_ind + 1))
        runs.insert(runs.begin() + (k + 1), {f_ind + 1, have});
    if (k >= 0 && runs[(size_t)k].f_ind == f_ind)
        runs[(size_t)k].offset = want;
    else
        runs.insert(runs.begin() + (++k), {f_ind, want});
    std::vector<dml_f_src_run> merged;
    for (const dml_f_src_run &x : runs)
        if (merged.empty() ? x.offset != DML_F_SRC_NONE : merged.back().offset != x.offset)
            merged.push_back(x);
    dml_f_src_clear(r);
    for (const dml_f_src_run &x : merged)
        GEN_RAISE(dml_f_src_append(r, x.f_ind, x.offset));
    r->max_set = max_set;
    return E_OK;
}

/* dml__f_read_src_line
 *     dml__f_set_src_line for a record of the layer a reader fills: a record
 *     appended on the offset of the last run only moves the run's end.
 * Returns 0, 44001 or 44002. */
int dml__f_read_src_line(const dml_f_read_struc *rd, int f_ind, int line)
{
    GEN_ASSERT(L_PTR (rd), DML_F_STATUS_ARG);
    if (line >= 0 && f_ind >= 0 && dml_f_src_extend(rd->lyrid, f_ind, (int32_t)((long long)line - f_ind)))
        return E_OK;
    GEN_RAISE(dml__f_set_src_line(rd->lyrid, f_ind, line));
    return E_OK;
}

/* dml__f_get_src_line
 *     The source line of a feature, -1 when none was recorded.
 * Returns 0, 44001 or 44002. */
int dml__f_get_src_line(int lyrid, int f_ind, int *line_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(L_PTR (line_p) && f_ind >= 0, DML_F_STATUS_ARG);
    *line_p = -1;
    const dml_f_src_runs *r = dml_f_src_of(lyrid, false);
    if (!r)
        return E_OK;
    int32_t offset = dml_f_src_lookup(r, f_ind);
    *line_p = offset == DML_F_SRC_NONE ? -1 : (int)(offset + f_ind);
    return E_OK;
}

/* dml__f_src_lines_num
 *     How many runs hold the source lines of a layer. */
int dml__f_src_lines_num(int lyrid)
{
    const dml_f_src_runs *r = dml_f_src_of(lyrid, false);
    return r ? r->num : 0;
}

/* dml__f_src_lines_free
 *     Forgets the source lines of a layer (emptied or deleted). */
void dml__f_src_lines_free(int lyrid)
{
    dml_f_src_runs *r = dml_f_src_of(lyrid, false);
    if (r)
        dml_f_src_clear(r);
}

/* ---- Writing symbols ---- */

/* dml__f_sym_lyr_prepare
 *     Prepares a symbol layer's features for writing: every special symbol
 *     they use is prepared for saving (dml__fsym_save_prepare), and the
 *     features of a symbol that is saved under another symbol's layer (a
 *     standard symbol the format cannot name) draw with that layer.
 * Returns 0, 44001, 44002 or a passed status. */
int dml__f_sym_lyr_prepare(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    int num = dml_table[lyrid].ptr.lyr->num_f;
    std::vector<int> done;
    for (int i = 0; i < num; i++) {
        const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + i;
        if (F_DELETE(f) || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL || F_TYPE(f) == DML_F_TYPE_SURFACE ||
            F_TYPE(f) == DML_F_TYPE_TEXT)
            continue;
        int sym = f->sym;
        if (!IS_LYR(sym) || sym == lyrid || std::find(done.begin(), done.end(), sym) != done.end())
            continue;
        done.push_back(sym);
        int symid = ENT_PARENT(sym);
        if (!IS_SYM(symid))
            continue;
        int saved = NULL_DID;
        GEN_RAISE(dml__fsym_save_prepare(symid, &saved, nullptr, 1));
        if (!IS_LYR(saved) || saved == sym)
            continue;
        /* the table may have moved while symbols were made */
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        for (int k = i; k < lyr->num_f; k++) {
            dml_f_struc *g = DML_LYR_F(lyr) + k;
            if (!F_DELETE(g) && F_SYM_TYPE(g) == DML_F_SYM_SPECIAL && F_TYPE(g) != DML_F_TYPE_SURFACE &&
                F_TYPE(g) != DML_F_TYPE_TEXT && g->sym == sym)
                g->sym = saved;
        }
        done.push_back(saved);
    }
    return E_OK;
}

/* ---- Travelling a step ---- */

/* dml__f_travel_step
 *     Reads every layer of a step (with the symbols they use) and walks its
 *     features once, so that the whole step is in memory.
 * Returns 0, 44001, or the status of a layer's reading. */
int dml__f_travel_step(int stpid, int flag)
{
    (void)flag;
    GEN_ASSERT(IS_GRP (stpid), DML_F_STATUS_ARG);
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stpid, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int lyrid = kids.ids[i];
        if (!IS_LYR(lyrid))
            continue;
        status = dml__f_lyr_read(lyrid, 1);
        int state = 0, f_ind = -1;
        while (status == E_OK && dml__f_next_ind(lyrid, 0, &state, nullptr, &f_ind))
            ;
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

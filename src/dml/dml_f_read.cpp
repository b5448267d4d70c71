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

/* The source lines of a layer: runs of features whose line is the index
 * plus one offset, each run starting at its first index; a feature before
 * the first run or in a run of DML_F_SRC_NONE has none (-1). A file read in
 * order gives one run per record that spans more than one line, so a layer
 * holds a few bytes per such record, nothing per feature. The runs of every
 * layer are kept here by layer id and go with the layer. */
#define DML_F_SRC_NONE INT32_MIN

namespace {
struct dml_f_src_run {
    int32_t f_ind;
    int32_t offset;
};
struct dml_f_src_runs {
    dml_f_src_run *runs = nullptr;
    int32_t num = 0, alloc = 0;
};
std::vector<dml_f_src_runs> dml_f_src_table;

dml_f_src_runs *dml_f_src_of(int lyrid, bool make)
{
    if ((size_t)lyrid >= dml_f_src_table.size()) {
        if (!make)
            return nullptr;
        dml_f_src_table.resize((size_t)lyrid + 1 + lyrid / 2);
    }
    return &dml_f_src_table[(size_t)lyrid];
}
} // namespace

/* The run that holds f_ind, -1 when f_ind lies before every run. */
static int dml_f_src_run_at(const dml_f_src_runs *lyr, int f_ind)
{
    /* a reader appends: the last run first */
    if (lyr->num > 0 && lyr->runs[lyr->num - 1].f_ind <= f_ind)
        return lyr->num - 1;
    const dml_f_src_run *b = lyr->runs, *e = b + lyr->num;
    const dml_f_src_run *p =
        std::upper_bound(b, e, f_ind, [](int v, const dml_f_src_run &r) { return v < r.f_ind; });
    return (int)(p - b) - 1;
}

static int dml_f_src_insert(dml_f_src_runs *lyr, int pos, int f_ind, int32_t offset)
{
    if (lyr->num >= lyr->alloc) {
        int alloc = std::max(16, lyr->alloc * 2);
        dml_f_src_run *grown = (dml_f_src_run *)GEN_REALLOC(lyr->runs, (size_t)alloc * sizeof(dml_f_src_run));
        GEN_ASSERT(L_PTR (grown), DML_F_STATUS_ARG);
        lyr->runs = grown;
        lyr->alloc = alloc;
    }
    dml_f_src_run *r = lyr->runs;
    std::memmove(r + pos + 1, r + pos, (size_t)(lyr->num - pos) * sizeof(dml_f_src_run));
    r[pos].f_ind = f_ind;
    r[pos].offset = offset;
    lyr->num++;
    return E_OK;
}

static void dml_f_src_remove(dml_f_src_runs *lyr, int pos)
{
    dml_f_src_run *r = lyr->runs;
    std::memmove(r + pos, r + pos + 1, (size_t)(lyr->num - pos - 1) * sizeof(dml_f_src_run));
    lyr->num--;
}

static int32_t dml_f_src_offset(const dml_f_src_runs *lyr, int run)
{
    return run < 0 ? DML_F_SRC_NONE : lyr->runs[run].offset;
}

/* dml__f_set_src_line
 *     Records the source line of a feature (-1 or less: none).
 * Returns 0, 44001 or 44002. */
int dml__f_set_src_line(int lyrid, int f_ind, int line)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(f_ind >= 0 && f_ind < INT_MAX, DML_F_STATUS_ARG);
    int32_t want = line < 0 ? DML_F_SRC_NONE : (int32_t)((long long)line - f_ind);
    dml_f_src_runs *lyr = dml_f_src_of(lyrid, want != DML_F_SRC_NONE);
    if (!lyr)
        return E_OK;
    int run = dml_f_src_run_at(lyr, f_ind);
    int32_t have = dml_f_src_offset(lyr, run);
    if (have == want)
        return E_OK;
    /* the feature after it keeps its line */
    if (run + 1 >= lyr->num || lyr->runs[run + 1].f_ind != f_ind + 1)
        GEN_RAISE(dml_f_src_insert(lyr, run + 1, f_ind + 1, have));
    if (run >= 0 && lyr->runs[run].f_ind == f_ind) {
        lyr->runs[run].offset = want;
    } else {
        run++;
        GEN_RAISE(dml_f_src_insert(lyr, run, f_ind, want));
    }
    /* neighbours with the same offset are one run */
    if (lyr->runs[run + 1].offset == want)
        dml_f_src_remove(lyr, run + 1);
    if (dml_f_src_offset(lyr, run - 1) == want)
        dml_f_src_remove(lyr, run);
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
    const dml_f_src_runs *lyr = dml_f_src_of(lyrid, false);
    if (!lyr)
        return E_OK;
    int32_t offset = dml_f_src_offset(lyr, dml_f_src_run_at(lyr, f_ind));
    *line_p = offset == DML_F_SRC_NONE ? -1 : (int)(offset + f_ind);
    return E_OK;
}

/* dml__f_src_lines_num
 *     How many runs hold the source lines of a layer. */
int dml__f_src_lines_num(int lyrid)
{
    const dml_f_src_runs *lyr = dml_f_src_of(lyrid, false);
    return lyr ? lyr->num : 0;
}

/* dml__f_src_lines_free
 *     Forgets the source lines of a layer (emptied or deleted). */
void dml__f_src_lines_free(int lyrid)
{
    dml_f_src_runs *lyr = dml_f_src_of(lyrid, false);
    if (!lyr)
        return;
    if (lyr->runs)
        GEN_FREE(lyr->runs);
    lyr->runs = nullptr;
    lyr->num = lyr->alloc = 0;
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

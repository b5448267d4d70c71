/* dml_f_slot_hist.cpp
 *     The slot histogram of a set of layers: lines and oval pads grouped by
 *     symbol, polarity, length and direction (drill layers), or by symbol,
 *     polarity and twelve bins of the layer's length range (other layers);
 *     and the check of the length and angle ranges of a slot highlight. */
#include "dml.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define MODE_DRILL_LYR 122
#define MODE_NO_DRILL_CALC 123
#define MODE_NO_DRILL_INSERT 124
#define DML_F_LHIST_BINS 12
#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))
#define TYP_LINE_OR_PAD(t) ((t) == DML_F_TYPE_LINE || (t) == DML_F_TYPE_PAD)

/* The length range of a layer's slots and its bins. */
struct dml_f_lhist_range {
    int nlines;
    int min_len, max_len;
    int step;
};

/* dml__f_is_line_or_oval */
int dml__f_is_line_or_oval(const dml_f_struc *f, uint8_t *flag_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(flag_p), DML_F_STATUS_ARG);
    *flag_p = 0;
    if (F_DELETE(f))
        return E_OK;
    if (F_TYPE(f) == DML_F_TYPE_LINE) {
        *flag_p = 1;
        return E_OK;
    }
    GEN_RAISE(dml__f_is_oval(f, flag_p));
    return E_OK;
}

/* Room for one more record: twice the allocated length, at least one, at
 * most 1,000,000 more per step. */
static int dml_f_lhist_grow(l_hist **l_hist_p, int num, int *alloc_p)
{
    if (num < *alloc_p)
        return E_OK;
    int more = *alloc_p < 1 ? 1 : *alloc_p;
    if (more > 1000000)
        more = 1000000;
    l_hist *_new_buf = (l_hist *)GEN_REALLOC(*l_hist_p, (size_t)(*alloc_p + more) * sizeof(l_hist));
    GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
    *l_hist_p = _new_buf;
    *alloc_p += more;
    return E_OK;
}

static bool dml_f_lhist_len_takes(const l_hist *h, int len)
{
    return IS_BETWEEN(h->min_len, len, h->max_len) || std::abs(len - h->min_len) < 30 || std::abs(len - h->max_len) < 30;
}

static bool dml_f_lhist_ang_takes(const l_hist *h, double a)
{
    return IS_BETWEEN(h->min_angle, a, h->max_angle) || std::fabs(a - h->min_angle) < 0.05 ||
           std::fabs(a - h->max_angle) < 0.05;
}

static int dml_f_lhist_bin(const dml_f_lhist_range *r, int len)
{
    if (r->step <= 0)
        return 0;
    int bin = (int)(((long long)len - r->min_len) / r->step);
    return bin < DML_F_LHIST_BINS ? bin : DML_F_LHIST_BINS - 1;
}

/* dml__f_lhist_add
 *     Counts a slot into the first record of its symbol, kind and polarity
 *     whose ranges take it (a drill layer: within 30 units of its length
 *     range and 0.05 degree of its angle range; other layers: the same
 *     length bin), else appends a record. */
static int dml__f_lhist_add(const dml_f_struc *f, const dml_f_lhist_range *bins, l_hist **l_hist_p, int *num_p,
                            int *alloc_p)
{
    int len = 0;
    double angle = 0;
    uint8_t line_or_oval = 0;
    GEN_RAISE(dml__f_is_line_or_oval(f, &line_or_oval));
    GEN_ASSERT(line_or_oval, DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_len_angle(f, &len, &angle));
    int type = F_TYPE(f), kind = F_SYM_TYPE(f), neg = F_POLARITY(f) == DML_F_POL_NEG;
    for (int i = 0; i < *num_p; i++) {
        l_hist *h = *l_hist_p + i;
        if (h->type != type || h->sym != f->sym || h->sym_type != kind || h->negative != neg)
            continue;
        bool takes = bins ? dml_f_lhist_bin(bins, h->min_len) == dml_f_lhist_bin(bins, len)
                          : dml_f_lhist_len_takes(h, len) && dml_f_lhist_ang_takes(h, angle);
        if (!takes)
            continue;
        h->count++;
        h->min_len = len < h->min_len ? len : h->min_len;
        h->max_len = len > h->max_len ? len : h->max_len;
        h->min_angle = angle < h->min_angle ? angle : h->min_angle;
        h->max_angle = angle > h->max_angle ? angle : h->max_angle;
        return E_OK;
    }
    int status = dml_f_lhist_grow(l_hist_p, *num_p, alloc_p);
    if (status != E_OK) {
        if (*l_hist_p)
            GEN_FREE(*l_hist_p);
        *l_hist_p = nullptr;
        *num_p = *alloc_p = 0;
        GEN_RAISE(status);
    }
    l_hist *h = *l_hist_p + *num_p;
    std::memset(h, 0, sizeof(*h));
    h->type = type;
    h->count = 1;
    h->sym_type = kind;
    h->sym = f->sym;
    h->negative = neg;
    h->min_len = h->max_len = len;
    h->min_angle = h->max_angle = angle;
    (*num_p)++;
    return E_OK;
}

/* dml__f_lhist_scan
 *     Visits the layer's slots in index order: counts them (drill layer),
 *     finds their length range, or counts them into the length bins;
 *     slots of zero length are left out of the bins. */
static int dml__f_lhist_scan(int lyrid, const f_filter *filter, int basic, int ext, int find_mode, int mode,
                             dml_f_lhist_range *range, l_hist **l_hist_p, int *num_p, int *alloc_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_F_STATUS_ARG);
    GEN_ASSERT(mode == MODE_DRILL_LYR || mode == MODE_NO_DRILL_CALC || mode == MODE_NO_DRILL_INSERT,
               DML_F_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (!L_PTR(lyr->f))
        return E_OK;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f) || (find_mode == DML_F_FIND_SELECT && !F_SELECT(f)))
            continue;
        uint8_t slot = 0;
        GEN_RAISE(dml__f_is_line_or_oval(f, &slot));
        if (!slot)
            continue;
        if (filter) {
            uint8_t found = 0;
            GEN_RAISE(dml__f_filter_match(lyrid, f, filter, basic, ext, &found));
            if (!found)
                continue;
        }
        if (mode == MODE_DRILL_LYR) {
            GEN_RAISE(dml__f_lhist_add(f, nullptr, l_hist_p, num_p, alloc_p));
            continue;
        }
        int len = 0;
        GEN_RAISE(dml__f_len_angle(f, &len, nullptr));
        if (len <= 0)
            continue;
        if (mode == MODE_NO_DRILL_CALC) {
            range->nlines++;
            range->min_len = len < range->min_len ? len : range->min_len;
            range->max_len = len > range->max_len ? len : range->max_len;
        } else {
            GEN_RAISE(dml__f_lhist_add(f, range, l_hist_p, num_p, alloc_p));
        }
    }
    return E_OK;
}

/* dml__f_lhist_lyr
 *     Adds one layer's slots to the list. */
static int dml__f_lhist_lyr(int lyrid, const f_filter *filter, int find_mode, l_hist **l_hist_p, int *num_p,
                            int *alloc_p, uint8_t drill)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (l_hist_p) && L_PTR (num_p) && L_PTR (alloc_p), DML_F_STATUS_ARG);
    GEN_ASSERT(find_mode == DML_F_FIND_SELECT || find_mode == DML_F_FIND_ALL, DML_F_STATUS_ARG);
    if (find_mode == DML_F_FIND_SELECT) {
        int num_select = 0;
        GEN_RAISE(dml__f_num_select(lyrid, &num_select));
        if (num_select == 0)
            return E_OK;
    }
    int basic = 0, ext = 0;
    if (filter) {
        GEN_RAISE(dml__f_filter_is_active(lyrid, filter, &basic));
        GEN_RAISE(dml__f_filter_is_ext_active(lyrid, filter, &ext));
    }
    dml_f_lhist_range range = {0, INT_MAX, 0, 0};
    if (drill) {
        GEN_RAISE(dml__f_lhist_scan(lyrid, filter, basic, ext, find_mode, MODE_DRILL_LYR, &range, l_hist_p, num_p,
                                    alloc_p));
        return E_OK;
    }
    GEN_RAISE(dml__f_lhist_scan(lyrid, filter, basic, ext, find_mode, MODE_NO_DRILL_CALC, &range, l_hist_p, num_p,
                                alloc_p));
    if (range.nlines == 0)
        return E_OK;
    GEN_ASSERT(range.max_len >= range.min_len && range.min_len > 0, DML_F_STATUS_ARG);
    range.step = (range.max_len - range.min_len) / DML_F_LHIST_BINS;
    GEN_RAISE(dml__f_lhist_scan(lyrid, filter, basic, ext, find_mode, MODE_NO_DRILL_INSERT, &range, l_hist_p, num_p,
                                alloc_p));
    return E_OK;
}

/* dml__f_lhist_cmp
 *     By symbol word, then positive before negative. */
static int dml_f_lhist_status = E_OK;
int dml__f_lhist_cmp(const void *p1, const void *p2)
{
    const l_hist *h1 = (const l_hist *)p1, *h2 = (const l_hist *)p2;
    if (!(TYP_LINE_OR_PAD(h1->type) && TYP_LINE_OR_PAD(h2->type))) {
        gen__log_report("INTERNAL", "(TYP_LINE_OR_PAD(l_hist1->type) && TYP_LINE_OR_PAD(l_hist2->type)) at %s %d\n",
                        __FILE__, __LINE__);
        dml_f_lhist_status = DML_F_STATUS_ARG;
        return 0;
    }
    int c = dml__f_hist_sym_cmp(h1->sym_type, h1->sym, h2->sym_type, h2->sym);
    if (c != 0)
        return c;
    return h1->negative - h2->negative;
}

/* dml__f_lhist_lyrs
 *     The slot histogram of the layers, sorted; on a failure the list is
 *     freed and left empty. */
int dml__f_lhist_lyrs(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode, l_hist **l_hist_p,
                      int *num_l_hist_p, int *alloc_l_hist_p, uint8_t drill)
{
    GEN_ASSERT(L_PTR(l_hist_p) && L_PTR(num_l_hist_p) && L_PTR(alloc_l_hist_p), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR(lyrids) || num_lyrids == 0, DML_F_STATUS_ARG);
    *l_hist_p = nullptr;
    *num_l_hist_p = *alloc_l_hist_p = 0;
    for (int i = 0; i < num_lyrids; i++) {
        int status = dml__f_lhist_lyr(lyrids[i], filter, find_mode, l_hist_p, num_l_hist_p, alloc_l_hist_p, drill);
        if (status != E_OK) {
            if (*l_hist_p)
                GEN_FREE(*l_hist_p);
            *l_hist_p = nullptr;
            *num_l_hist_p = *alloc_l_hist_p = 0;
            GEN_RAISE(status);
        }
    }
    if (*num_l_hist_p > 1) {
        dml_f_lhist_status = E_OK;
        std::qsort(*l_hist_p, (size_t)*num_l_hist_p, sizeof(l_hist), dml__f_lhist_cmp);
        GEN_RAISE(dml_f_lhist_status);
    }
    return E_OK;
}

/* dml__f_filter_set_len_angle
 *     The ranges of a slot highlight: min length up to max length, both
 *     angles within [0, 360] and in order. */
int dml__f_filter_set_len_angle(int min_len, int max_len, double min_angle, double max_angle)
{
    GEN_ASSERT((min_len) <= (max_len), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0, (min_angle), 360), DML_F_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0, (max_angle), 360), DML_F_STATUS_ARG);
    GEN_ASSERT((min_angle) <= (max_angle), DML_F_STATUS_ARG);
    return E_OK;
}

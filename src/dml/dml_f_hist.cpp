/* dml_f_hist.cpp
 *     Feature and symbol histograms of layers: how many features of each
 *     appearance (type, symbol, polarity, angle, resize) or of each symbol a
 *     set of layers holds, over every placement of nested steps too, and the
 *     symbol list text that the feature filter takes. Layers are taken as
 *     they are in memory; nothing is changed. */
#include "dml.h"

#include <cstdlib>
#include <cstring>

// Largest number of records one grow adds at once, so a big list grows by at most a million
// records per reallocation.
#define DML_F_HIST_MAX_STEP 1000000

/* Grows a caller-owned record array when it is full: by twice its length,
 * at least min_step and at most a million records at a time. */
template <typename T> static int hist_grow(T **list_p, int num, int *alloc_p, int min_step)
{
    // Nothing is done while there is room, so callers may call this before every append. Example
    // with min_step 20: alloc 0 grows to 20, then 20 to 60, then 60 to 180.
    if (num < *alloc_p)
        return E_OK;
    int step = *alloc_p * 2;
    if (step < min_step)
        step = min_step;
    if (step > DML_F_HIST_MAX_STEP)
        step = DML_F_HIST_MAX_STEP;
    // *list_p and *alloc_p are updated only after the new buffer is checked, so the caller's
    // pointer and capacity change together.
    T *_new_buf = (T *)GEN_REALLOC(*list_p, (size_t)(*alloc_p + step) * sizeof(T));
    GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
    *list_p = _new_buf;
    *alloc_p += step;
    return E_OK;
}

// Frees the list and zeroes its count and capacity, so a caller sees an empty list rather than
// partial counts.
template <typename T> static void hist_reset(T **list_p, int *num_p, int *alloc_p)
{
    if (*list_p)
        GEN_FREE(*list_p);
    *list_p = nullptr;
    *num_p = 0;
    *alloc_p = 0;
}

/* dml__f_sym_rot_resize
 *     The rotation in degrees (less sub_angle, radians) and the resize
 *     offset of a feature's symbol; for a derived special symbol the angle
 *     adds the derivation's rotation, which also goes to *base_rot_p. */
int dml__f_sym_rot_resize(const dml_f_struc *f, int *resize_p, double *angle_p, double *base_rot_p,
                          double sub_angle)
{
    // Resize and angle are cleared first, so every early return reports 0 for them.
    GEN_ASSERT(L_PTR(f) && L_PTR(resize_p), DML_F_STATUS_ARG);
    *resize_p = 0;
    if (angle_p)
        *angle_p = 0;
    // Surfaces carry no symbol orientation, so both outputs stay 0.
    if (F_TYPE(f) == DML_F_TYPE_SURFACE)
        return E_OK;
    // 57.29577951308232 is 180/π, so this converts the sub angle from radians to degrees.
    double sub_deg = sub_angle * 57.29577951308232;
    mat_trans_struc trans;
    std::memset(&trans, 0, sizeof(trans));
    // The trans angle set here is read below as a count of quarter turns, and only when it is not
    // negative.
    GEN_RAISE(mat__trans_set_angle(&trans, sub_deg));
    // An orient of 7 takes the feature's own angle in radians. Any other orient counts quarter
    // turns, e.g. orient 2 gives 180.
    double angle = F_ORIENT(f) == 7 ? f->angle * 57.29577951308232 : F_ORIENT(f) * 90.0;
    if (F_TYPE(f) == DML_F_TYPE_TEXT) {
        // Texts drop the sub angle and return before any symbol lookup, so their resize stays 0.
        // Example: a free angle of π/2 (90°) with a sub angle of π/2 gives 90 − 90 = 0.
        if (F_ORIENT(f) == 7 || sub_angle != 0)
            angle = mat__trans_angle_norm(angle - sub_deg);
        if (angle_p)
            *angle_p = angle;
        return E_OK;
    }
    // Other types subtract the sub rotation in quarter turns. Example: orient 1 (90°) with a trans
    // angle of 1 gives 0.
    if (trans.angle >= 0 && sub_angle != 0)
        angle = mat__trans_angle_norm(angle - trans.angle * 90.0);
    // For non-special symbols *angle_p keeps the 0 set above; the computed angle reaches the
    // caller only for texts and special symbols.
    if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return E_OK;
    int offset = 0;
    double rotation = 0;
    // The derivation's resize offset and rotation come from the special symbol's base lookup.
    GEN_RAISE(dml__fsym_base(f->sym, 0, nullptr, nullptr, &offset, &rotation, nullptr));
    *resize_p = offset;
    if (base_rot_p)
        *base_rot_p = rotation;
    // The sum is not normalised, e.g. a rotation of 45 and an angle of 315 give 360.
    if (angle_p)
        *angle_p = rotation + angle;
    return E_OK;
}

/* dml__f_hist_add
 *     Counts a feature into the feature histogram: the first record of the
 *     same appearance gains one, else a record is appended. */
int dml__f_hist_add(const dml_f_struc *f, f_hist **f_hist_p, int *num_f_hist_p, int *alloc_f_hist_p)
{
    int resize = 0;
    double angle = 0;
    // A sub angle of 0 means no sub rotation is removed; the angle is the feature's own.
    GEN_RAISE(dml__f_sym_rot_resize(f, &resize, &angle, nullptr, 0));
    int type = (int)F_TYPE(f), kind = (int)F_SYM_TYPE(f), neg = (int)F_POLARITY(f);
    f_hist *list = *f_hist_p;
    // This is a linear search over the records, and the first matching record takes the count.
    for (int i = 0; i < *num_f_hist_p; i++) {
        f_hist *h = list + i;
        // Type and polarity must match for every kind of feature.
        if (h->type != type || h->negative != neg)
            continue;
        bool same = true;
        // Texts match on angle alone. Surfaces skip both branches, so all surfaces of one polarity
        // share a single record.
        if (type == DML_F_TYPE_TEXT)
            same = h->angle == angle;
        else if (type != DML_F_TYPE_SURFACE) {
            // Lines, arcs and pads need the same symbol and symbol kind. Pads must also match
            // angle, and special symbols must also match resize.
            same = h->sym == f->sym && h->sym_type == kind;
            if (same && type == DML_F_TYPE_PAD)
                same = h->angle == angle;
            if (same && kind == DML_F_SYM_SPECIAL)
                same = h->resize == resize;
        }
        if (same) {
            h->count++;
            return E_OK;
        }
    }
    // A min_step of 1 still grows an empty list, because the step is the larger of twice the
    // capacity and 1.
    GEN_RAISE(hist_grow(f_hist_p, *num_f_hist_p, alloc_f_hist_p, 1));
    f_hist *h = *f_hist_p + *num_f_hist_p;
    // Zeroing makes resize and angle read 0 for the types that do not set them below, which keeps
    // later comparisons consistent.
    std::memset(h, 0, sizeof(*h));
    h->type = type;
    h->count = 1;
    h->sym_type = kind;
    h->sym = f->sym;
    h->negative = neg;
    h->is_surface = type == DML_F_TYPE_SURFACE;
    if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC || type == DML_F_TYPE_PAD)
        h->resize = resize;
    if (type == DML_F_TYPE_PAD || type == DML_F_TYPE_TEXT)
        h->angle = angle;
    (*num_f_hist_p)++;
    return E_OK;
}

/* The filter flags of one layer pass, taken once. */
struct hist_pass {
    // The filter, plus its basic and extended activity flags, are computed once per layer instead
    // of once per feature.
    const f_filter *filter;
    int basic, ext;
};

// In select mode, a layer with no selected features is reported empty, so its features are never
// scanned.
static int hist_pass_start(int lyrid, const f_filter *filter, int find_mode, hist_pass *pass, bool *empty_p)
{
    *empty_p = false;
    pass->filter = filter;
    pass->basic = pass->ext = 0;
    if (find_mode == DML_F_FIND_SELECT) {
        int num_select = 0;
        GEN_RAISE(dml__f_num_select(lyrid, &num_select));
        if (num_select == 0) {
            *empty_p = true;
            return E_OK;
        }
    }
    // Without a filter both flags stay 0, and the match step is skipped per feature.
    if (filter) {
        GEN_RAISE(dml__f_filter_is_active(lyrid, filter, &pass->basic));
        GEN_RAISE(dml__f_filter_is_ext_active(lyrid, filter, &pass->ext));
    }
    return E_OK;
}

/* Whether a feature of a pass counts; symbols skip surfaces and texts. */
static int hist_pass_takes(int lyrid, const dml_f_struc *f, int find_mode, bool symbols, const hist_pass *pass,
                           bool *takes_p)
{
    *takes_p = false;
    // Deleted features never count, whatever the mode.
    if (F_DELETE(f))
        return E_OK;
    if (find_mode == DML_F_FIND_SELECT && !F_SELECT(f))
        return E_OK;
    // Symbol passes skip surfaces and texts, so these never appear in a symbol histogram.
    if (symbols && (F_TYPE(f) == DML_F_TYPE_SURFACE || F_TYPE(f) == DML_F_TYPE_TEXT))
        return E_OK;
    if (pass->filter) {
        uint8_t found = 0;
        // The flags from hist_pass_start are passed back in, so filter activity is not re-derived
        // for each feature.
        GEN_RAISE(dml__f_filter_match(lyrid, f, pass->filter, pass->basic, pass->ext, &found));
        if (!found)
            return E_OK;
    }
    *takes_p = true;
    return E_OK;
}

// Appends to the caller's list without clearing or sorting it, so several layers can accumulate
// into one histogram.
int dml__f_hist_lyr(int lyrid, const f_filter *filter, int find_mode, f_hist **f_hist_p, int *num_f_hist_p,
                    int *alloc_f_hist_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f_hist_p) && L_PTR (num_f_hist_p) && L_PTR (alloc_f_hist_p),
               DML_F_STATUS_ARG);
    hist_pass pass;
    bool empty = false;
    GEN_RAISE(hist_pass_start(lyrid, filter, find_mode, &pass, &empty));
    if (empty)
        return E_OK;
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (F_DELETE(f))
            continue;
        // Only the all and select modes are accepted. The check runs once a live feature is
        // reached, so a layer with no live features passes with any mode.
        GEN_ASSERT(find_mode == DML_F_FIND_ALL || find_mode == DML_F_FIND_SELECT, DML_F_STATUS_ARG);
        bool takes = false;
        GEN_RAISE(hist_pass_takes(lyrid, f, find_mode, false, &pass, &takes));
        if (takes)
            GEN_RAISE(dml__f_hist_add(f, f_hist_p, num_f_hist_p, alloc_f_hist_p));
    }
    return E_OK;
}

/* The original of a dependent special symbol, else the symbol itself. */
static int hist_sym_orig(int *sym_type_p, int *sym_p)
{
    // Only special symbols whose id is a layer are looked up; any other symbol is returned
    // unchanged.
    if (*sym_type_p != DML_F_SYM_SPECIAL || !IS_LYR(*sym_p))
        return E_OK;
    int is_dep = 0, orig = -1, orig_type = -1, offset = 0;
    double rotation = 0;
    GEN_RAISE(dml__data_dependent_get(ENT_PARENT(*sym_p), &is_dep, &orig, &orig_type, &offset, &rotation));
    if (!is_dep)
        return E_OK;
    // When the original is itself a special symbol, the base lookup replaces it with the final
    // base symbol.
    if (orig_type == DML_F_SYM_SPECIAL) {
        int base_sym = *sym_p;
        GEN_RAISE(dml__fsym_base(*sym_p, 0, nullptr, nullptr, nullptr, nullptr, &base_sym));
        orig = base_sym;
    }
    *sym_type_p = orig_type;
    *sym_p = orig;
    return E_OK;
}

// Orders first by symbol type number, then by id for non-special symbols and by name for special
// ones. A failed name lookup makes the two compare equal.
static int hist_kind_cmp(int sym_type1, int sym1, int sym_type2, int sym2)
{
    if (sym_type1 != sym_type2)
        return sym_type1 < sym_type2 ? -1 : 1;
    if (sym_type1 != DML_F_SYM_SPECIAL)
        return sym1 < sym2 ? -1 : (sym1 > sym2 ? 1 : 0);
    char name1[LEN_NAME + 1], name2[LEN_NAME + 1];
    int status = dml__fsym_get_name(name1, 0, sym_type1, sym1);
    if (status == E_OK)
        status = dml__fsym_get_name(name2, 0, sym_type2, sym2);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    return gen__str_cmp(name1, name2);
}

/* dml__f_hist_sym_cmp
 *     Symbol order of the feature histogram: a derived special symbol sorts
 *     as its original; round, square, special; sizes, then names. */
int dml__f_hist_sym_cmp(int sym_type1, int sym1, int sym_type2, int sym2)
{
    // Both sides are resolved to their originals first, so a derived symbol sorts beside the
    // symbol it came from.
    int status = hist_sym_orig(&sym_type1, &sym1);
    if (status == E_OK)
        status = hist_sym_orig(&sym_type2, &sym2);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    return hist_kind_cmp(sym_type1, sym1, sym_type2, sym2);
}

int dml__f_hist_cmp(const void *p1, const void *p2)
{
    const f_hist *f_hist1 = (const f_hist *)p1, *f_hist2 = (const f_hist *)p2;
    // A type above text is reported and compared as equal to anything.
    if (f_hist1->type > DML_F_TYPE_TEXT) {
        gen__log_report("INTERNAL", "(f_hist1->type & 0)\n");
        return 0;
    }
    if (f_hist1->type != f_hist2->type)
        return f_hist1->type < f_hist2->type ? -1 : 1;
    // Only lines, pads and arcs compare by symbol. Texts or surfaces that differ only in angle
    // compare equal, and qsort leaves their order unspecified.
    if (f_hist1->type == DML_F_TYPE_LINE || f_hist1->type == DML_F_TYPE_PAD || f_hist1->type == DML_F_TYPE_ARC) {
        int c = dml__f_hist_sym_cmp(f_hist1->sym_type, f_hist1->sym, f_hist2->sym_type, f_hist2->sym);
        if (c != 0)
            return c;
    }
    // Polarity decides last, as the difference of the negative flags.
    return f_hist1->negative - f_hist2->negative;
}

int dml__f_fsym_hist_cmp(const void *p1, const void *p2)
{
    const dml_fsym_hist_struc *h1 = (const dml_fsym_hist_struc *)p1, *h2 = (const dml_fsym_hist_struc *)p2;
    // Unlike the feature order, derived special symbols are not resolved to their originals here.
    return hist_kind_cmp(h1->sym_type, h1->sym, h2->sym_type, h2->sym);
}

/* Runs a per-layer pass over every layer; a failure frees the list. */
template <typename T, typename Pass>
static int hist_lyrs(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode, T **list_p,
                     int *num_p, int *alloc_p, Pass pass, int (*cmp)(const void *, const void *))
{
    // The outputs are cleared before the passes run, so any list the caller already held in them
    // must be freed beforehand.
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_p) && L_PTR(alloc_p) && (num_lyrids == 0 || L_PTR(lyrids)),
               DML_F_STATUS_ARG);
    *list_p = nullptr;
    *num_p = 0;
    *alloc_p = 0;
    for (int i = 0; i < num_lyrids; i++) {
        // Every layer appends into the same list, so equal records from different layers merge
        // into one count.
        int status = pass(lyrids[i], filter, find_mode, list_p, num_p, alloc_p);
        if (status != E_OK) {
            // A failure on any layer drops everything gathered so far.
            hist_reset(list_p, num_p, alloc_p);
            return status;
        }
    }
    // The list is sorted once, after all layers, and only when it has at least two records.
    if (*num_p > 1)
        std::qsort(*list_p, (size_t)*num_p, sizeof(T), cmp);
    return E_OK;
}

int dml__f_hist_lyrs(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode, f_hist **f_hist_p,
                     int *num_f_hist_p, int *alloc_f_hist_p)
{
    return hist_lyrs(lyrids, num_lyrids, filter, find_mode, f_hist_p, num_f_hist_p, alloc_f_hist_p,
                     dml__f_hist_lyr, dml__f_hist_cmp);
}

/* A symbol histogram pass: base form or plain. */
static int fsym_hist_pass(int lyrid, const f_filter *filter, int find_mode, bool base,
                          dml_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int *alloc_fsym_hist_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fsym_hist_p) && L_PTR (num_fsym_hist_p) && L_PTR (alloc_fsym_hist_p),
               DML_F_STATUS_ARG);
    // Any mode other than select counts all features; the feature histogram pass instead rejects
    // other modes.
    if (find_mode != DML_F_FIND_SELECT)
        find_mode = DML_F_FIND_ALL;
    hist_pass pass;
    bool empty = false;
    GEN_RAISE(hist_pass_start(lyrid, filter, find_mode, &pass, &empty));
    if (empty)
        return E_OK;
    const dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    // The index of the last matched record, so a run of features with the same symbol skips the
    // search.
    int last = -1;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        bool takes = false;
        GEN_RAISE(hist_pass_takes(lyrid, f, find_mode, true, &pass, &takes));
        if (!takes)
            continue;
        int kind = (int)F_SYM_TYPE(f), sym = f->sym;
        dml_fsym_hist_struc *list = *fsym_hist_p;
        if (!base) {
            if (last >= 0 && list[last].sym_type == kind && list[last].sym == sym) {
                list[last].count++;
                continue;
            }
            // The search leaves last at the matching record, or at the count, which is where a new
            // record is appended.
            for (last = 0; last < *num_fsym_hist_p; last++)
                if (list[last].sym_type == kind && list[last].sym == sym)
                    break;
            if (last < *num_fsym_hist_p) {
                list[last].count++;
                continue;
            }
            GEN_RAISE(hist_grow(fsym_hist_p, *num_fsym_hist_p, alloc_fsym_hist_p, 20));
            (*fsym_hist_p)[last] = {kind, sym, 1, 0, 0};
            (*num_fsym_hist_p)++;
            continue;
        }
        int base_type = kind, base_sym = sym;
        bool is_dep = false;
        if (kind == DML_F_SYM_SPECIAL) {
            int orig = NULL_DID, orig_type = -1;
            // A dependent special symbol is keyed by its original's type and symbol.
            GEN_RAISE(dml__data_dependent_orig(ENT_PARENT(sym), &is_dep, &orig, &orig_type));
            if (is_dep) {
                base_type = orig_type;
                base_sym = orig;
                if (orig_type == DML_F_SYM_SPECIAL)
                    GEN_RAISE(dml__fsym_base(sym, 0, nullptr, nullptr, nullptr, nullptr, &base_sym));
            }
        }
        int j = 0;
        for (; j < *num_fsym_hist_p; j++) {
            dml_fsym_hist_struc *h = list + j;
            // A record matches on kind or base type, and on symbol or base symbol; a base symbol
            // of −1 never matches. Example: special symbol 12 derived from round 5 has base round
            // 5, so it joins a plain round 5 record, whose base fields are its own type and
            // symbol.
            if ((h->sym_type == kind || h->base_type == base_type) &&
                (h->sym == sym || (base_sym != -1 && base_sym == h->base_sym)))
                break;
        }
        if (j < *num_fsym_hist_p) {
            // A non-dependent feature takes the record over, so the record names the plain symbol
            // rather than a derived one.
            if (!is_dep) {
                list[j].sym_type = kind;
                list[j].sym = sym;
            }
            list[j].count++;
            continue;
        }
        GEN_RAISE(hist_grow(fsym_hist_p, *num_fsym_hist_p, alloc_fsym_hist_p, 20));
        (*fsym_hist_p)[j] = {kind, sym, 1, base_sym, base_type};
        (*num_fsym_hist_p)++;
    }
    return E_OK;
}

int dml__f_fsym_hist_lyr(int lyrid, const f_filter *filter, int find_mode, dml_fsym_hist_struc **fsym_hist_p,
                         int *num_fsym_hist_p, int *alloc_fsym_hist_p)
{
    return fsym_hist_pass(lyrid, filter, find_mode, false, fsym_hist_p, num_fsym_hist_p, alloc_fsym_hist_p);
}

int dml__f_fsym_hist_base_lyr(int lyrid, const f_filter *filter, int find_mode, dml_fsym_hist_struc **fsym_hist_p,
                              int *num_fsym_hist_p, int *alloc_fsym_hist_p)
{
    return fsym_hist_pass(lyrid, filter, find_mode, true, fsym_hist_p, num_fsym_hist_p, alloc_fsym_hist_p);
}

int dml__f_fsym_hist(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode,
                     dml_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int *alloc_fsym_hist_p)
{
    return hist_lyrs(lyrids, num_lyrids, filter, find_mode, fsym_hist_p, num_fsym_hist_p, alloc_fsym_hist_p,
                     dml__f_fsym_hist_lyr, dml__f_fsym_hist_cmp);
}

int dml__f_fsym_hist_base(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode,
                          dml_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int *alloc_fsym_hist_p)
{
    return hist_lyrs(lyrids, num_lyrids, filter, find_mode, fsym_hist_p, num_fsym_hist_p, alloc_fsym_hist_p,
                     dml__f_fsym_hist_base_lyr, dml__f_fsym_hist_cmp);
}

/* The travel of dml__f_hist_sr: the wanted layer of each visited step. */
struct hist_sr_ctx {
    // The layer name sought in each step, and the growing list of matching layer ids.
    const char *name;
    int *ids;
    int num, alloc;
};

// The stop flag is never set, so the travel visits every step.
static int dml__f_hist_sr_collect(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop)
{
    (void)stop;
    hist_sr_ctx *ctx = (hist_sr_ctx *)user_data;
    char flip_name[LEN_NAME + 1];
    const char *want = ctx->name;
    // In a flipped placement the wanted layer name is mapped through the step's flip name.
    if (stp_trans && stp_trans->flip) {
        GEN_RAISE(dml__lst_flip_lyr_name(stpid, ctx->name, flip_name));
        want = flip_name;
    }
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(stpid, &list));
    int status = E_OK;
    for (int i = 0; i < list.num_ids && status == E_OK; i++) {
        int id = list.ids[i];
        // The name compare ignores case, and only layer children are taken. A layer reached by
        // more than one visit is appended each time, so its features are counted once per visit.
        if (!IS_LYR(id) || gen__str_cmp_nc(dml_table[id].name, want) != 0)
            continue;
        status = hist_grow(&ctx->ids, ctx->num, &ctx->alloc, 20);
        if (status == E_OK)
            ctx->ids[ctx->num++] = id;
    }
    // The children list is freed on both the success and the failure path.
    if (list.ids)
        GEN_FREE(list.ids);
    return status;
}

/* dml__f_hist_sr
 *     The feature histogram of a layer and of the same-named layers of
 *     every placement of the nested steps of its step. */
int dml__f_hist_sr(int lyrid, f_hist **f_hist_p, int *num_f_hist_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (f_hist_p) && L_PTR (num_f_hist_p), DML_F_STATUS_ARG);
    *f_hist_p = nullptr;
    *num_f_hist_p = 0;
    hist_sr_ctx ctx = {dml_table[lyrid].name, nullptr, 0, 0};
    int status = dml__stp_travel(ENT_PARENT(lyrid), 1, 0, dml__f_hist_sr_collect, &ctx);
    // The capacity stays local, so the caller gets only the list and its count.
    int alloc = 0;
    if (status == E_OK)
        status = dml__f_hist_lyrs(ctx.ids, ctx.num, nullptr, DML_F_FIND_ALL, f_hist_p, num_f_hist_p, &alloc);
    // The collected ids are freed whether or not the travel or the histogram failed.
    if (ctx.ids)
        GEN_FREE(ctx.ids);
    return status;
}

/* dml__f_fsym_hist_to_str
 *     The records' symbol names joined by ";", a derived special symbol
 *     under its base's name; the caller frees the string. */
int dml__f_fsym_hist_to_str(const dml_fsym_hist_struc *fsym_hist, int num_fsym_hist, int units, char **str_p)
{
    GEN_ASSERT(num_fsym_hist >= 0 && L_PTR (str_p), DML_F_STATUS_ARG);
    GEN_ASSERT(num_fsym_hist == 0 || L_PTR (fsym_hist), DML_F_STATUS_ARG);
    // Each record gets 65 bytes, for its name and a ';', plus one byte for the terminator. An
    // empty list yields a one-byte empty string.
    char *str = (char *)GEN_MALLOC((size_t)num_fsym_hist * 65 + 1);
    GEN_ASSERT(str != NULL, DML_F_STATUS_ARG);
    // Zeroing makes the buffer an empty string, so the first strcat starts at its beginning.
    std::memset(str, 0, (size_t)num_fsym_hist * 65 + 1);
    for (int i = 0; i < num_fsym_hist; i++) {
        char name[LEN_NAME + 1] = "";
        int has_base = 0;
        int status = E_OK;
        // A special symbol with a base is written under its base's name; any other record uses its
        // own name.
        if (fsym_hist[i].sym_type == DML_F_SYM_SPECIAL)
            status = dml__fsym_base(fsym_hist[i].sym, units, name, &has_base, nullptr, nullptr, nullptr);
        if (status == E_OK && !has_base)
            status = dml__fsym_get_name(name, units, fsym_hist[i].sym_type, fsym_hist[i].sym);
        // On failure the buffer is freed and *str_p is left untouched.
        if (status != E_OK) {
            GEN_FREE(str);
            return status;
        }
        std::strcat(str, name);
        // Separators go only between names, e.g. three records give "a;b;c".
        if (i + 1 < num_fsym_hist)
            std::strcat(str, ";");
    }
    *str_p = str;
    return E_OK;
}

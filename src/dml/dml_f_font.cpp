/* dml_f_font.cpp
 *     Stroke fonts (the characters of a font entity and their upkeep) and
 *     text features: stroking a text into lines with its font, the boxes of
 *     texts, the string of a text and moving a text to another job. */
#include "dml.h"

#include <climits>
#include <cmath>
#include <cstring>

#define DML_FNT(id) ((dml_fnt_struc *)dml_table[(id)].ptr.any)
#define DML_FNT_MAX_GROW 1000000

static const mat_limits_struc dml_fnt_empty_box = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};

/* Releases the first num records of an array and the array. */
static void dml_fnt_records_free(dml_f_struc *f, int num)
{
    if (!f)
        return;
    dml__f_arr_free(f, num);
    GEN_FREE(f);
}

/* The symbol size a stroke has after the width factor; surfaces have none. */
static int32_t dml_fnt_width(const dml_f_struc *f)
{
    int type = F_TYPE(f);
    if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC)
        return f->sym;
    return 0;
}

/* A character feature brought to a text size: its symbol scaled by the
 * width factor, then its centre lines shrunk so that the stroke's outer
 * edges span the size. */
static int dml_fnt_fit(dml_f_struc *f, const dml_fnt_struc *fnt, int xsize, int ysize, double width_factor)
{
    if (width_factor != 1.0)
        GEN_RAISE(dml__f_scale_sym(f, width_factor));
    double w = dml_fnt_width(f);
    GEN_RAISE(dml__f_scale(f, 0, 0, (xsize - w) / fnt->fnt_xsize, (ysize - w) / fnt->fnt_ysize));
    return E_OK;
}

/* ---- Font characters ---- */

/* dml__f_fnt_check_fs
 *     Checks features meant for a character of a font: lines, pads and
 *     surfaces with round or square symbols and computable limits.
 * 0, or 44016, 44017 or the validation's status. */
int dml__f_fnt_check_fs(int fntid, dml_f_struc *f, int num_f)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(num_f == 0 || L_PTR (f), DML_F_STATUS_ARG);
    for (int i = 0; i < num_f; i++) {
        int type = F_TYPE(&f[i]);
        if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD && type != DML_F_TYPE_SURFACE)
            return DML_F_STATUS_FNT_TYPE;
        if (type != DML_F_TYPE_SURFACE && F_SYM_TYPE(&f[i]) == DML_F_SYM_SPECIAL)
            return DML_F_STATUS_FNT_SPECIAL;
        int status = dml__f_check(NULL_DID, &f[i]);
        if (status != E_OK)
            return status;
        mat_limits_struc box;
        GEN_RAISE(dml__f_limits(&f[i], &box));
    }
    return E_OK;
}

/* dml__f_fnt_check
 *     The consistency check of a font: its sizes and every character's
 *     features. */
int dml__f_fnt_check(int fntid)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_ARG);
    dml_fnt_struc *fnt = DML_FNT(fntid);
    GEN_ASSERT(IS_BOUNDED(fnt->fnt_xsize, DML_MAX_COORD) && IS_BOUNDED(fnt->fnt_ysize, DML_MAX_COORD) &&
                   IS_BOUNDED(fnt->fnt_offset, DML_MAX_COORD),
               DML_F_STATUS_ARG);
    for (int c = 0; c < DML_FNT_NUM_CHARS; c++) {
        int status = dml__f_fnt_check_fs(fntid, fnt->chars[c].f, fnt->chars[c].num_f);
        if (status != E_OK)
            return status;
    }
    return E_OK;
}

/* dml__f_fnt_char
 *     Adds a copy of the feature to character c of the font (the feature is
 *     validated first, and may be normalised in place). */
int dml__f_fnt_char(int fntid, int c, dml_f_struc *f)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(LEGAL_FONT_CHAR (c), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    int status = dml__f_fnt_check_fs(fntid, f, 1);
    if (status != E_OK)
        return status;
    dml_fnt_char_struc *ch = &DML_FNT(fntid)->chars[c];
    if (!ch->f)
        ch->box = dml_fnt_empty_box;
    mat_limits_struc box;
    GEN_RAISE(dml__f_limits(f, &box));
    if (ch->num_f >= ch->capacity) {
        int grow = ch->capacity * 2;
        grow = grow < 5 ? 5 : grow > DML_FNT_MAX_GROW ? DML_FNT_MAX_GROW : grow;
        dml_f_struc *_new_buf =
            (dml_f_struc *)GEN_REALLOC(ch->f, (size_t)(ch->capacity + grow) * sizeof(dml_f_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
        ch->f = _new_buf;
        ch->capacity += grow;
    }
    GEN_RAISE(dml__f_dup(f, &ch->f[ch->num_f], __FILE__, __LINE__));
    ch->num_f++;
    GEN_RAISE(mat__trans_limits_union(&box, &ch->box));
    GEN_RAISE(dml__data_mark_changed(fntid));
    return E_OK;
}

/* Copies n records into a new array; a failed copy releases what was made. */
static int dml_fnt_copy_records(const dml_f_struc *f, int n, dml_f_struc **out_p, int fail_status)
{
    *out_p = nullptr;
    if (n == 0)
        return E_OK;
    dml_f_struc *nf = (dml_f_struc *)GEN_MALLOC((size_t)n * sizeof(dml_f_struc));
    GEN_ASSERT(nf != NULL, fail_status);
    for (int i = 0; i < n; i++) {
        int status = dml__f_dup(&f[i], &nf[i], __FILE__, __LINE__);
        if (status != E_OK) {
            dml_fnt_records_free(nf, i);
            return status;
        }
    }
    *out_p = nf;
    return E_OK;
}

/* dml__f_fnt_char_get
 *     Copies of the features of character c; the caller releases them with
 *     dml__f_arr_free and the array with gen__mem_free. An empty character
 *     gives null and 0. */
int dml__f_fnt_char_get(int fntid, int c, dml_f_struc **f, int *num_f)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(L_PTR (f) && L_PTR (num_f), DML_F_STATUS_ARG);
    GEN_ASSERT(LEGAL_FONT_CHAR (c), DML_F_STATUS_ARG);
    *f = nullptr;
    *num_f = 0;
    const dml_fnt_char_struc *ch = &DML_FNT(fntid)->chars[c];
    GEN_RAISE(dml_fnt_copy_records(ch->f, ch->num_f, f, DML_DATA_STATUS_ARG));
    *num_f = ch->num_f;
    return E_OK;
}

/* dml__f_fnt_char_clear
 *     Releases the features of character c; its box stays until the next
 *     addition restarts it. */
int dml__f_fnt_char_clear(int fntid, int c)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(LEGAL_FONT_CHAR (c), DML_F_STATUS_ARG);
    dml_fnt_char_struc *ch = &DML_FNT(fntid)->chars[c];
    dml_fnt_records_free(ch->f, ch->num_f);
    ch->f = nullptr;
    ch->num_f = 0;
    ch->capacity = 0;
    return E_OK;
}

/* dml__f_fnt_char_set
 *     Character c becomes copies of the given features. */
int dml__f_fnt_char_set(int fntid, int c, dml_f_struc *f, int num_f)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    GEN_ASSERT(LEGAL_FONT_CHAR (c), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (f) && num_f >= 0, DML_F_STATUS_ARG);
    int status = dml__f_fnt_check_fs(fntid, f, num_f);
    if (status != E_OK)
        return status;
    mat_limits_struc box = dml_fnt_empty_box;
    for (int i = 0; i < num_f; i++) {
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits(&f[i], &b));
        GEN_RAISE(mat__trans_limits_union(&b, &box));
    }
    dml_f_struc *nf = nullptr;
    if (num_f > 0) {
        GEN_RAISE(dml_fnt_copy_records(f, num_f, &nf, DML_F_STATUS_ARG));
        GEN_ASSERT(nf != NULL, DML_F_STATUS_ARG);
    }
    GEN_RAISE(dml__f_fnt_char_clear(fntid, c));
    dml_fnt_char_struc *ch = &DML_FNT(fntid)->chars[c];
    ch->f = nf;
    ch->num_f = num_f;
    ch->capacity = num_f;
    ch->box = box;
    GEN_RAISE(dml__data_mark_changed(fntid));
    return E_OK;
}

/* dml__f_fnt_free
 *     Releases every character of the font (the font entity's release). */
int dml__f_fnt_free(int fntid)
{
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    for (int c = 0; c < DML_FNT_NUM_CHARS; c++)
        GEN_RAISE(dml__f_fnt_char_clear(fntid, c));
    return E_OK;
}

/* dml__f_fnt_copy
 *     The target font gets copies of the source's characters and sizes. */
int dml__f_fnt_copy(int s_fntid, int d_fntid)
{
    GEN_ASSERT(IS_FNT (s_fntid) && IS_FNT (d_fntid), DML_F_STATUS_ARG);
    if (s_fntid == d_fntid)
        return E_OK;
    const dml_fnt_struc *s_fnt = DML_FNT(s_fntid);
    dml_fnt_struc *d_fnt = DML_FNT(d_fntid);
    for (int i = 0; i < DML_FNT_NUM_CHARS; i++) {
        int status = dml__f_fnt_char_clear(d_fntid, i);
        GEN_ASSERT(status == E_OK, DML_F_STATUS_ARG);
        const dml_fnt_char_struc *s = &s_fnt->chars[i];
        if (s->num_f <= 0)
            continue;
        d_fnt->chars[i].f = (dml_f_struc *)GEN_MALLOC((size_t)s->num_f * sizeof(dml_f_struc));
        GEN_ASSERT(L_PTR (d_fnt->chars[i].f), DML_F_STATUS_ARG);
        for (int k = 0; k < s->num_f; k++) {
            status = dml__f_dup(&s->f[k], &d_fnt->chars[i].f[k], __FILE__, __LINE__);
            if (status != E_OK) {
                dml_fnt_records_free(d_fnt->chars[i].f, k);
                d_fnt->chars[i].f = nullptr;
            }
            GEN_ASSERT(status == E_OK, status);
        }
        d_fnt->chars[i].num_f = s->num_f;
        d_fnt->chars[i].capacity = s->num_f;
        d_fnt->chars[i].box = s->box;
    }
    d_fnt->fnt_xsize = s_fnt->fnt_xsize;
    d_fnt->fnt_ysize = s_fnt->fnt_ysize;
    d_fnt->fnt_offset = s_fnt->fnt_offset;
    return E_OK;
}

/* dml__f_fnt_first_char
 *     The first character of the string that the font defines; *found_p is
 *     0 when it defines none of them. */
int dml__f_fnt_first_char(int fntid, const char *str, int *c_p, int *found_p)
{
    GEN_ASSERT(IS_FNT (fntid) && L_PTR (str) && L_PTR (c_p), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (found_p), DML_F_STATUS_ARG);
    *found_p = 0;
    const dml_fnt_struc *fnt = DML_FNT(fntid);
    for (const char *p = str; *p; p++) {
        int c = (unsigned char)*p;
        if (LEGAL_FONT_CHAR(c) && fnt->chars[c].num_f > 0) {
            *c_p = c;
            *found_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__f_fnt_char_limits
 *     The box of character c drawn at a text size and width factor. */
int dml__f_fnt_char_limits(int fntid, int c, int xsize, int ysize, double width_factor, mat_limits_struc *limits_p)
{
    GEN_ASSERT(IS_FNT (fntid) && L_PTR (limits_p) && LEGAL_FONT_CHAR (c), DML_F_STATUS_ARG);
    const dml_fnt_struc *fnt = DML_FNT(fntid);
    GEN_ASSERT(xsize > 0 && ysize > 0, DML_F_STATUS_FNT_SIZE);
    GEN_ASSERT(fnt->fnt_xsize > 0 && fnt->fnt_ysize > 0, DML_F_STATUS_FNT_SIZE);
    const dml_fnt_char_struc *ch = &fnt->chars[c];
    dml_f_struc *nf = nullptr;
    GEN_RAISE(dml_fnt_copy_records(ch->f, ch->num_f, &nf, DML_DATA_STATUS_ARG));
    int status = E_OK;
    for (int i = 0; i < ch->num_f && status == E_OK; i++)
        status = dml_fnt_fit(&nf[i], fnt, xsize, ysize, width_factor);
    if (status == E_OK)
        status = dml__f_arr_limits(nf, ch->num_f, limits_p);
    dml_fnt_records_free(nf, ch->num_f);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Strings of texts ---- */

/* dml__f_text_get_str
 *     A new copy of the text's string: the stored one in mode 1 or for a
 *     text without a layer, else the string with its fields expanded. */
int dml__f_text_get_str(const dml_f_struc *f, int mode, int marker, char **string)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (string), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_TEXT, DML_F_STATUS_ARG);
    const char *str = F_TEXT_STR(f);
    GEN_ASSERT(L_PTR (str), DML_F_STATUS_ARG);
    *string = nullptr;
    if (mode == 1 || f->sym <= 0) {
        *string = GEN_STRDUP(str);
        GEN_ASSERT((*string) != NULL, 2);
        return E_OK;
    }
    GEN_RAISE(dml__f_text_expand(f, str, f->sym, marker, string));
    return E_OK;
}

/* dml__f_text_freeze
 *     Replaces the stored string by the expanded one when they differ. */
int dml__f_text_freeze(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (f) && F_TYPE (f) == DML_F_TYPE_TEXT, DML_F_STATUS_ARG);
    if (!F_TEXT_STR(f))
        return E_OK;
    char *expanded = nullptr;
    GEN_RAISE(dml__f_text_get_str(f, 0, 0, &expanded));
    if (std::strcmp(expanded, F_TEXT_STR(f)) != 0) {
        dml__f_text_str_free(f);
        F_TEXT_STR(f) = expanded;
    } else {
        GEN_FREE(expanded);
    }
    return E_OK;
}

/* ---- Stroking ---- */

/* The string of a text in a string mode, copied only where it must be: the
 * stored one in mode 1, for a text without a layer, or when it holds no
 * field marker ("$$", "$#") and is well within the expander's length, as
 * expanding then gives the same characters; else the expanded string, left
 * in *owned_p for the caller to free. */
static int dml_fnt_text_str(const dml_f_struc *f, int mode, const char **str_p, char **owned_p)
{
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_TEXT, DML_F_STATUS_ARG);
    const char *str = F_TEXT_STR(f);
    GEN_ASSERT(L_PTR (str), DML_F_STATUS_ARG);
    *str_p = str;
    *owned_p = nullptr;
    if (mode == 1 || f->sym <= 0)
        return E_OK;
    size_t n = 0;
    for (; str[n]; n++)
        if (str[n] == '$' && (str[n + 1] == '$' || str[n + 1] == '#'))
            break;
    if (!str[n] && n < 256)
        return E_OK;
    GEN_RAISE(dml__f_text_expand(f, str, f->sym, 0, owned_p));
    *str_p = *owned_p;
    return E_OK;
}

/* The transform that places a text's strokes: its position, orientation,
 * mirror and polarity. */
static void dml_fnt_place(const dml_f_struc *f, mat_trans_struc *t)
{
    dml__trans_f_orient(f, t);
    t->offset = {f->f.text.x, f->f.text.y};
    t->negative = F_POLARITY(f) ? 1 : 0;
}

/* The box of the reference character at the text's size; an empty box when
 * it has no features. */
static int dml_fnt_ref_box(const dml_fnt_struc *fnt, int c, int xsize, int ysize, double wf, mat_limits_struc *box)
{
    *box = dml_fnt_empty_box;
    const dml_fnt_char_struc *ch = &fnt->chars[c];
    for (int k = 0; k < ch->num_f; k++) {
        dml_f_struc g;
        GEN_RAISE(dml__f_dup(&ch->f[k], &g, __FILE__, __LINE__));
        mat_limits_struc b;
        int status = dml_fnt_fit(&g, fnt, xsize, ysize, wf);
        if (status == E_OK)
            status = dml__f_limits(&g, &b);
        dml__f_arr_free(&g, 1);
        GEN_RAISE(status);
        GEN_RAISE(mat__trans_limits_union(&b, box));
    }
    return E_OK;
}

/* dml__f_text_to_lines
 *     The strokes of a text in a string mode, as a new array owned by the
 *     caller (dml__f_arr_free, then gen__mem_free). Characters advance by a
 *     fixed pitch; the reference character ("M" under the version flag, else
 *     the first one the font defines) sets the base line and left edge.
 *     No strokes, status 0, for an empty string or a font that defines none
 *     of its characters. */
int dml__f_text_to_lines(const dml_f_struc *f, int mode, dml_f_struc **bf, int *num_bf)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (bf) && L_PTR (num_bf), DML_DATA_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_TEXT, DML_F_STATUS_TYPE);
    *bf = nullptr;
    *num_bf = 0;
    dml_f_struc checked = *f;
    int status = dml__f_check(NULL_DID, &checked);
    if (status != E_OK)
        return status;
    if (F_TEXT_BAR(f))
        return dml__f_bar_to_lines(f, mode, bf, num_bf);
    int fntid = f->fntid;
    GEN_ASSERT(IS_FNT (fntid), DML_F_STATUS_NOT_LYR);
    const dml_fnt_struc *fnt = DML_FNT(fntid);
    int xsize = F_TEXT_PARAM(f)->xsize, ysize = F_TEXT_PARAM(f)->ysize;
    double wf = F_TEXT_PARAM(f)->width_factor;
    GEN_ASSERT(xsize > 0 && ysize > 0, DML_F_STATUS_FNT_SIZE);
    GEN_ASSERT(fnt->fnt_xsize > 0 && fnt->fnt_ysize > 0, DML_F_STATUS_FNT_SIZE);
    int gap = (int)((double)xsize / fnt->fnt_xsize * fnt->fnt_offset);
    long long pitch = (long long)xsize + gap;

    const char *str = nullptr;
    char *owned = nullptr;
    GEN_RAISE(dml_fnt_text_str(f, mode, &str, &owned));
    if (!*str) {
        if (owned)
            GEN_FREE(owned);
        return E_OK;
    }
    int first = 0, found = 0;
    status = dml__f_fnt_first_char(fntid, str, &first, &found);
    long long n = 0;
    for (const char *p = str; status == E_OK && found && *p; p++) {
        int c = (unsigned char)*p;
        if (!GEN_CHECK(LEGAL_FONT_CHAR (c)))
            status = DML_F_STATUS_ARG;
        else
            n += fnt->chars[c].num_f;
    }
    if (status != E_OK || !found || n == 0) {
        if (owned)
            GEN_FREE(owned);
        return status;
    }
    /* A font without "M" lays out versioned texts by their first character. */
    int ref = F_TEXT_FLAG(f) && fnt->chars[(unsigned char)'M'].num_f > 0 ? 'M' : first;
    mat_limits_struc box;
    status = dml_fnt_ref_box(fnt, ref, xsize, ysize, wf, &box);
    dml_f_struc *nf = nullptr;
    if (status == E_OK) {
        nf = (dml_f_struc *)GEN_MALLOC((size_t)n * sizeof(dml_f_struc));
        if (!GEN_CHECK(L_PTR (nf)))
            status = DML_F_STATUS_ARG;
    }
    mat_trans_struc place;
    dml_fnt_place(f, &place);
    long long m = 0;
    for (int i = 0; status == E_OK && str[i]; i++) {
        const dml_fnt_char_struc *ch = &fnt->chars[(unsigned char)str[i]];
        long long dx = i * pitch - box.x_min;
        for (int k = 0; status == E_OK && k < ch->num_f; k++) {
            dml_f_struc *g = &nf[m];
            status = dml__f_dup(&ch->f[k], g, __FILE__, __LINE__);
            if (status != E_OK)
                break;
            m++;
            status = dml_fnt_fit(g, fnt, xsize, ysize, wf);
            if (status == E_OK)
                status = dml__f_move(g, (int)dx, -box.y_min);
            if (status == E_OK)
                status = dml__f_transform(g, &place);
        }
    }
    if (owned)
        GEN_FREE(owned);
    if (status == E_OK && m != n)
        status = DML_F_STATUS_ARG;
    if (status != E_OK) {
        GEN_CHECK(0);
        dml_fnt_records_free(nf, (int)m);
        return status;
    }
    *bf = nf;
    *num_bf = (int)n;
    return E_OK;
}

/* ---- Boxes of texts ---- */

/* dml__f_text_limits_one
 *     The box of the text's strokes in one string mode; a text without
 *     strokes gives the point box at its position. */
int dml__f_text_limits_one(const dml_f_struc *f, int mode, mat_limits_struc *limits_p)
{
    GEN_ASSERT(L_PTR (limits_p), DML_F_STATUS_ARG);
    dml_f_struc *bf = nullptr;
    int num_bf = 0;
    GEN_RAISE(dml__f_text_to_lines(f, mode, &bf, &num_bf));
    if (num_bf == 0) {
        *limits_p = {f->f.text.x, f->f.text.y, f->f.text.x, f->f.text.y};
        return E_OK;
    }
    int status = dml__f_arr_limits_mode(bf, num_bf, mode, limits_p);
    dml_fnt_records_free(bf, num_bf);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_text_limits
 *     The box of a text: mode 0 with its fields expanded, mode 1 of its
 *     stored string, mode 2 of both. */
int dml__f_text_limits(const dml_f_struc *f, int mode, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (limits), DML_F_STATUS_ARG);
    *limits = dml_fnt_empty_box;
    switch (mode) {
    case 0:
    case 1:
        GEN_RAISE(dml__f_text_limits_one(f, mode, limits));
        return E_OK;
    case 2: {
        GEN_RAISE(dml__f_text_limits_one(f, 1, limits));
        const char *expanded = nullptr;
        char *owned = nullptr;
        GEN_RAISE(dml_fnt_text_str(f, 0, &expanded, &owned));
        bool differs = std::strcmp(expanded, F_TEXT_STR(f)) != 0;
        if (owned)
            GEN_FREE(owned);
        if (differs) {
            mat_limits_struc b;
            GEN_RAISE(dml__f_text_limits_one(f, 0, &b));
            GEN_RAISE(mat__trans_limits_union(&b, limits));
        }
        return E_OK;
    }
    default:
        break;
    }
    GEN_ASSERT(0, DML_F_STATUS_ARG);
}

/* ---- Texts between jobs ---- */

/* dml__f_text_copy_job
 *     Gives a text moving from layer lyrid to a layer of another job the
 *     font of the same name in that job; 44024, with an error, when that
 *     job lacks it (the text is left unchanged). */
int dml__f_text_copy_job(dml_f_struc *f, int lyrid, int new_lyrid)
{
    GEN_ASSERT(L_PTR (f) && F_TYPE (f) == DML_F_TYPE_TEXT && !F_TEXT_BAR (f) && IS_LYR (lyrid) && IS_LYR (new_lyrid),
               DML_F_STATUS_ARG);
    int status = dml__f_check(lyrid, f);
    if (status != E_OK)
        return status;
    char fnt_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(f->fntid, fnt_name));
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(new_lyrid, &jobid));
    int32_t exists = 0;
    int fntid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_FNT, fnt_name, jobid, 0, &exists, &fntid));
    if (!exists) {
        char job_name[LEN_NAME + 1] = "";
        dml__data_get_name(jobid, job_name);
        gen__log_report("ERROR", "font does not exist in the target job.\nJob = %s, Font = %s", job_name, fnt_name);
        return DML_F_STATUS_FNT_MISSING;
    }
    f->fntid = fntid;
    return E_OK;
}

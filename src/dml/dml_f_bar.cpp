/* dml_f_bar.cpp
 *     Barcode records: the type of a barcode name and the making of a
 *     barcode feature (a text record whose barcode bit is set, with the
 *     barcode word in its parameter block). */
#include "dml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

static const char *const dml_bar_type_names[] = {"UPC39"};

/* dml__f_bar_type
 *     The barcode type of a name, case ignored ("UPC39" is 0).
 * Returns 0 or 44001 for a name not in the list. */
int dml__f_bar_type(const char *name, int *type_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (type_p), DML_F_STATUS_ARG);
    for (int i = 0; i < LENGTH(dml_bar_type_names); i++) {
        if (gen__str_cmp_nc(name, dml_bar_type_names[i]) == 0) {
            *type_p = i;
            return E_OK;
        }
    }
    GEN_ASSERT(0, DML_F_STATUS_ARG);
    return DML_F_STATUS_ARG;
}

/* dml__f_bar_set
 *     The reader's barcode: dml__f_text_build_bar with the flags taken from
 *     bits 3 to 7 of bar_flags; the record keeps its feature index. flag is
 *     0 for every caller.
 * Returns 0, 44024 when the font does not exist ("font does not exist - %s"),
 * 44001 for a type other than 0, or the status of validation. */
int dml__f_bar_set(int jobid, dml_f_struc *f, int lyrid, const char *font, int type, int x, int y, int width,
                   int height, const char *text, int negative, double angle, int mirror, int bar_flags, int flag)
{
    (void)flag;
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_text_build_bar(jobid, f, lyrid, font, type, x, y, width, height, text, negative, angle, mirror,
                                    (bar_flags >> 3) & 1, (bar_flags >> 4) & 1, (bar_flags >> 5) & 1,
                                    (bar_flags >> 6) & 1, (bar_flags >> 7) & 1, f->ind));
    return E_OK;
}

/* A length in tenths of a mil in units, rounded half away from zero; 44001
 * for a length past the int range. */
static int dml_f_bar_units(int tmil, int *units_p)
{
    double v = tmil * 0.1 * 10160;
    if (!(std::fabs(v) <= INT_MAX - 1)) {
        gen__log_report("INTERNAL", "(barcode length in range) at %s %d\n", __FILE__, __LINE__);
        return DML_F_STATUS_ARG;
    }
    *units_p = (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
    return E_OK;
}

/* A rectangle in tenths of a mil as a feature in units; its box is added
 * to *box. */
static int dml_f_bar_rect(const mat_shape_struc *r, dml_f_struc *f, mat_limits_struc *box)
{
    GEN_ASSERT(r->type == MAT_SHAPE_RECT, DML_F_STATUS_ARG);
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_RECT;
    GEN_RAISE(dml_f_bar_units(r->s.rect.pll.x, &s.s.rect.pll.x));
    GEN_RAISE(dml_f_bar_units(r->s.rect.pll.y, &s.s.rect.pll.y));
    GEN_RAISE(dml_f_bar_units(r->s.rect.w, &s.s.rect.w));
    GEN_RAISE(dml_f_bar_units(r->s.rect.h, &s.s.rect.h));
    /* the far corner too lies in the int range */
    int64_t far_x = (int64_t)s.s.rect.pll.x + s.s.rect.w, far_y = (int64_t)s.s.rect.pll.y + s.s.rect.h;
    if (std::max(std::llabs(far_x), std::llabs(far_y)) > INT_MAX - 1) {
        gen__log_report("INTERNAL", "(barcode length in range) at %s %d\n", __FILE__, __LINE__);
        return DML_F_STATUS_ARG;
    }
    if (box) {
        box->x_min = std::min(box->x_min, s.s.rect.pll.x);
        box->y_min = std::min(box->y_min, s.s.rect.pll.y);
        box->x_max = std::max(box->x_max, s.s.rect.pll.x + s.s.rect.w);
        box->y_max = std::max(box->y_max, s.s.rect.pll.y + s.s.rect.h);
    }
    std::memset(f, 0, sizeof(*f));
    GEN_RAISE(dml__f_from_shape(&s, 0, f));
    f->ind = -1;
    return E_OK;
}

/* The readable text placed above or below the bars, as strokes appended to
 * the array. */
static int dml_f_bar_text(const dml_f_struc *f, int jobid, const char *fnt_name, const mat_limits_struc *bars,
                          dml_f_struc **bf_p, int *num_p, mat_limits_struc *tbox)
{
    const dml_f_text_param_struc *par = F_TEXT_PARAM(f);
    int s = par->ysize / 3, g = par->ysize / 6;
    /* the readable text: a plain text of the barcode's font and stored
     * string, positive and unturned, at the bars' lower-left corner */
    dml_f_struc text;
    GEN_RAISE(dml__f_text_make(jobid, &text, f->sym, fnt_name, bars->x_min, bars->y_min, s, s,
                               (float)(s * 9.84252e-7), F_TEXT_STR(f), 0, 0, 0, 0, 1));
    dml_f_struc *strokes = nullptr;
    int num = 0;
    int status = dml__f_break(&text, 1, &strokes, &num);
    dml__f_arr_free(&text, 1);
    GEN_RAISE(status);
    if (num == 0)
        return E_OK;
    status = dml__f_arr_limits(strokes, num, tbox);
    if (status == E_OK) {
        mat_trans_struc t;
        std::memset(&t, 0, sizeof(t));
        t.offset.x = (tbox->x_min + bars->x_max - tbox->x_max - bars->x_min) / 2;
        t.offset.y = (par->bar_word & 128) ? tbox->y_min - tbox->y_max - g : g + bars->y_max;
        for (int i = 0; i < num && status == E_OK; i++)
            status = dml__f_transform(&strokes[i], &t);
        tbox->x_min += t.offset.x, tbox->x_max += t.offset.x;
        tbox->y_min += t.offset.y, tbox->y_max += t.offset.y;
    }
    dml_f_struc *_new_buf = nullptr;
    if (status == E_OK) {
        _new_buf = (dml_f_struc *)GEN_REALLOC(*bf_p, (size_t)(*num_p + num) * sizeof(dml_f_struc));
        if (!L_PTR(_new_buf)) {
            gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
            status = DML_F_STATUS_ARG;
        }
    }
    if (status != E_OK) {
        dml__f_arr_free(strokes, num);
        GEN_FREE(strokes);
        GEN_RAISE(status);
    }
    std::memcpy((void *)(_new_buf + *num_p), (const void *)strokes, (size_t)num * sizeof(dml_f_struc));
    GEN_FREE(strokes);
    *bf_p = _new_buf;
    *num_p += num;
    return E_OK;
}

/* Whether the box, turned, mirrored and moved as t places the bars, stays
 * inside the int range; 44001 otherwise. (Bars may reach past the data's
 * coordinate bound: a wide code near its edge is kept as written.) */
static int dml_f_bar_placed_in_bound(const mat_limits_struc &b, const mat_trans_struc &t)
{
    for (int corner = 0; corner < 4; corner++) {
        double x = (double)((corner & 1) ? b.x_max : b.x_min) - t.origin.x;
        double y = (double)((corner & 2) ? b.y_max : b.y_min) - t.origin.y;
        double tx = x, ty = y;
        switch (t.angle) {
        case 0: break;
        case 1: tx = y, ty = -x; break;
        case 2: tx = -x, ty = -y; break;
        case 3: tx = -y, ty = x; break;
        default:
            tx = x * t.cos_angle + y * t.sin_angle;
            ty = y * t.cos_angle - x * t.sin_angle;
            break;
        }
        if (t.mirror)
            tx = -tx;
        if (!(std::fabs(tx + t.offset.x) <= INT_MAX - 1 && std::fabs(ty + t.offset.y) <= INT_MAX - 1)) {
            gen__log_report("INTERNAL", "(barcode placed in range) at %s %d\n", __FILE__, __LINE__);
            return DML_F_STATUS_ARG;
        }
    }
    return E_OK;
}

/* dml__f_bar_to_lines
 *     A barcode as features: its background of the opposite polarity (bit
 *     5), the bars and the strokes of its readable text (bit 6), in this
 *     order, placed by the barcode. An empty string gives none. Returns 0,
 *     44001, or the status of validation, the bar generator or the text. */
int dml__f_bar_to_lines(const dml_f_struc *f, int mode, dml_f_struc **bf_p, int *num_bf_p)
{
    GEN_ASSERT(L_PTR (f) && F_TYPE (f) == DML_F_TYPE_TEXT && F_TEXT_BAR (f) && L_PTR (bf_p) && L_PTR (num_bf_p),
               DML_F_STATUS_ARG);
    *bf_p = nullptr;
    *num_bf_p = 0;
    dml_f_struc chk;
    GEN_RAISE(dml__f_dup(f, &chk, __FILE__, __LINE__));
    int status = dml__f_check(NULL_DID, &chk);
    dml__f_arr_free(&chk, 1);
    GEN_RAISE(status);
    GEN_ASSERT(VALID_ID(f->fntid) && L_PTR(F_TEXT_PARAM(f)), DML_F_STATUS_ARG);
    int fntid = f->fntid, jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(fntid, &jobid));
    const char *fnt_name = dml_table[fntid].name;
    char *str = nullptr;
    GEN_RAISE(dml__f_text_get_str(f, mode, 0, &str));
    if (!L_PTR(str) || !str[0]) {
        if (str)
            GEN_FREE(str);
        return E_OK;
    }
    const dml_f_text_param_struc *par = F_TEXT_PARAM(f);
    int word = par->bar_word;
    if ((word & 7) != 0) {
        GEN_FREE(str);
        GEN_ASSERT((F_TEXT_PARAM (f)->bar_word & 7) == 0, DML_F_STATUS_ARG);
    }
    mat_barcode_struc setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.type = (word & 8) ? MAT_BAR_CODE39_ASCII : MAT_BAR_CODE39;
    setup.height = (int)((double)par->ysize / 10160 * 10);
    setup.width_mode = 3;
    setup.width = (int)((double)par->xsize / 10160 * 10);
    setup.ratio = 0;
    setup.check = (word & 16) ? 1 : 0;
    setup.substitute = 1;
    int num_shape = 0;
    mat_shape_struc *shape = nullptr, bb;
    std::memset(&bb, 0, sizeof(bb));
    status = mat__bar_shapes(str, &setup, &num_shape, &shape, nullptr, &bb);
    GEN_FREE(str);
    GEN_RAISE(status);
    if (num_shape <= 0) {
        if (shape)
            GEN_FREE(shape);
        GEN_ASSERT(num_shape > 0, DML_F_STATUS_ARG);
    }
    dml_f_struc *bf = (dml_f_struc *)GEN_CALLOC(num_shape, sizeof(dml_f_struc));
    int num = 0;
    mat_limits_struc bars = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    status = L_PTR(bf) ? E_OK : DML_F_STATUS_ARG;
    for (int i = 0; i < num_shape && status == E_OK; i++) {
        status = dml_f_bar_rect(&shape[i], &bf[i], &bars);
        num += status == E_OK ? 1 : 0;
    }
    GEN_FREE(shape);
    mat_limits_struc tbox = {0, 0, 0, 0};
    bool text = false;
    if (status == E_OK && (word & 64)) {
        int before = num;
        status = dml_f_bar_text(f, jobid, fnt_name, &bars, &bf, &num, &tbox);
        text = num > before;
    }
    mat_trans_struc t;
    dml__trans_f_orient(f, &t);
    t.offset.x = f->f.text.x;
    t.offset.y = f->f.text.y;
    t.negative = F_POLARITY(f);
    if (status == E_OK && num > 0) {
        mat_limits_struc all = bars;
        if (text) {
            all.x_min = std::min(all.x_min, tbox.x_min), all.y_min = std::min(all.y_min, tbox.y_min);
            all.x_max = std::max(all.x_max, tbox.x_max), all.y_max = std::max(all.y_max, tbox.y_max);
        }
        status = dml_f_bar_placed_in_bound(all, t);
    }
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml__f_transform(&bf[i], &t);
    if (status == E_OK && (word & 32)) {
        mat_shape_struc back = bb;
        dml_f_struc bg;
        mat_limits_struc bbox = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        status = dml_f_bar_rect(&back, &bg, &bbox);
        if (status == E_OK && text) {
            bbox.x_min = std::min(bbox.x_min, tbox.x_min), bbox.y_min = std::min(bbox.y_min, tbox.y_min);
            bbox.x_max = std::max(bbox.x_max, tbox.x_max), bbox.y_max = std::max(bbox.y_max, tbox.y_max);
            mat_shape_struc r;
            std::memset(&r, 0, sizeof(r));
            r.type = MAT_SHAPE_RECT;
            r.s.rect.pll = {bbox.x_min, bbox.y_min};
            r.s.rect.w = bbox.x_max - bbox.x_min;
            r.s.rect.h = bbox.y_max - bbox.y_min;
            dml__f_arr_free(&bg, 1);
            std::memset(&bg, 0, sizeof(bg));
            status = dml__f_from_shape(&r, 0, &bg);
            bg.ind = -1;
        }
        if (status == E_OK) {
            status = dml_f_bar_placed_in_bound(bbox, t);
            if (status == E_OK)
                status = dml__f_transform(&bg, &t);
            if (status != E_OK)
                dml__f_arr_free(&bg, 1);
        }
        if (status == E_OK) {
            F_SET_POLARITY(&bg, F_POLARITY(f) ? DML_F_POL_POS : DML_F_POL_NEG);
            dml_f_struc *_new_buf = (dml_f_struc *)GEN_REALLOC(bf, (size_t)(num + 1) * sizeof(dml_f_struc));
            if (!L_PTR(_new_buf)) {
                gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
                dml__f_arr_free(&bg, 1);
                status = DML_F_STATUS_ARG;
            } else {
                bf = _new_buf;
                std::memmove((void *)(bf + 1), (const void *)bf, (size_t)num * sizeof(dml_f_struc));
                bf[0] = bg;
                num++;
            }
        }
    }
    if (status != E_OK) {
        if (bf) {
            dml__f_arr_free(bf, num);
            GEN_FREE(bf);
        }
        GEN_RAISE(status);
    }
    *bf_p = bf;
    *num_bf_p = num;
    return E_OK;
}

/* dml_f_textb.cpp
 *     The text and barcode builders of the job readers: the font is looked
 *     up by name in the job, the record and its parameter block filled and
 *     validated for the layer. */
#include "dml.h"

#include <cmath>
#include <cstring>

/* The part both builders share: font, record, string, position, layer,
 * polarity, orientation, mirror and index. */
static int dml_textb_common(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int x, int y,
                            const char *str, int polarity, double angle, int mirror, int f_ind)
{
    int32_t exists = 0;
    int fntid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_FNT, fontname, jobid, 0, &exists, &fntid));
    if (!exists) {
        gen__log_report("ERROR", "font does not exist - %s", fontname);
        return DML_F_STATUS_FNT_MISSING;
    }
    std::memset(f, 0, sizeof(*f));
    F_SET_TYPE(f, DML_F_TYPE_TEXT);
    if (!L_PTR(str))
        return 2;
    GEN_RAISE(dml__f_text_par_str_alloc(f, str, __FILE__, __LINE__));
    f->fntid = fntid;
    f->f.text.x = x;
    f->f.text.y = y;
    f->sym = lyrid;
    F_SET_POLARITY(f, polarity ? DML_F_POL_NEG : DML_F_POL_POS);
    GEN_RAISE(dml__trans_f_set_angle(angle, f));
    F_SET_MIRROR(f, mirror ? 1 : 0);
    f->ind = f_ind;
    return E_OK;
}

/* The strict check against the layer; a refused record is released. */
static int dml_textb_check(int lyrid, dml_f_struc *f)
{
    int status = dml__f_check(lyrid, f);
    if (status != E_OK) {
        dml__f_arr_free(f, 1);
        std::memset(f, 0, sizeof(*f));
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__f_text_build_plain
 *     A plain text of the named font of the job: sizes and width factor in
 *     the parameter block, the text flag in bit 30. */
int dml__f_text_build_plain(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int x, int y, int xsize,
                            int ysize, float width_factor, const char *str, int polarity, double angle, int mirror,
                            int f_ind, int text_flag)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (fontname) && L_PTR (str), DML_F_STATUS_ARG);
    GEN_RAISE(dml_textb_common(jobid, f, lyrid, fontname, x, y, str, polarity, angle, mirror, f_ind));
    F_SET_TEXT_BAR(f, 0);
    F_SET_TEXT_FLAG(f, text_flag ? 1 : 0);
    F_TEXT_PARAM(f)->xsize = xsize;
    F_TEXT_PARAM(f)->ysize = ysize;
    F_TEXT_PARAM(f)->width_factor = width_factor;
    GEN_RAISE(dml_textb_check(lyrid, f));
    return E_OK;
}

/* dml__f_text_build_bar
 *     A barcode: the type in bits 0-2 of the barcode word (0 only), the five
 *     flags in bits 3 to 7, the narrow-bar width and bar height as sizes. */
int dml__f_text_build_bar(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int bar_type, int x, int y,
                          int xsize, int ysize, const char *str, int polarity, double angle, int mirror,
                          int full_ascii, int check_char, int background, int readable, int text_below, int f_ind)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (str), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (fontname), DML_F_STATUS_ARG);
    GEN_RAISE(dml_textb_common(jobid, f, lyrid, fontname, x, y, str, polarity, angle, mirror, f_ind));
    F_SET_TEXT_BAR(f, 1);
    if (bar_type != 0) {
        dml__f_arr_free(f, 1);
        std::memset(f, 0, sizeof(*f));
        GEN_ASSERT((0), DML_F_STATUS_ARG);
    }
    dml_f_text_param_struc *par = F_TEXT_PARAM(f);
    par->bar_word = (bar_type & 7) | ((full_ascii ? 1 : 0) << 3) | ((check_char ? 1 : 0) << 4) |
                    ((background ? 1 : 0) << 5) | ((readable ? 1 : 0) << 6) | ((text_below ? 1 : 0) << 7);
    par->xsize = xsize;
    par->ysize = ysize;
    GEN_RAISE(dml_textb_check(lyrid, f));
    return E_OK;
}

/* dml__f_text_build_bar_quarter
 *     dml__f_text_build_bar with the angle as quarter turns. */
int dml__f_text_build_bar_quarter(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int bar_type, int x,
                                  int y, int xsize, int ysize, const char *str, int polarity, int quarters,
                                  int mirror, int full_ascii, int check_char, int background, int readable,
                                  int text_below, int f_ind)
{
    GEN_RAISE(dml__f_text_build_bar(jobid, f, lyrid, fontname, bar_type, x, y, xsize, ysize, str, polarity,
                                    quarters * (M_PI / 2), mirror, full_ascii, check_char, background, readable,
                                    text_below, f_ind));
    return E_OK;
}

/* dml__f_text_make
 *     A plain text at q quarter turns. */
int dml__f_text_make(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int x, int y, int xsize, int ysize,
                     float width_factor, const char *str, int polarity, int quarters, int mirror, int f_ind,
                     int ver)
{
    GEN_RAISE(dml__f_text_build_plain(jobid, f, lyrid, fontname, x, y, xsize, ysize, width_factor, str, polarity,
                                      quarters * (M_PI / 2), mirror, f_ind, ver));
    return E_OK;
}

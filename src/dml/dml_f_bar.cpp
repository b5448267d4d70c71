/* dml_f_bar.cpp
 *     Barcode records: the type of a barcode name and the making of a
 *     barcode feature (a text record whose barcode bit is set, with the
 *     barcode word in its parameter block). */
#include "dml.h"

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
 *     Fills f as a barcode of the job's font: position, narrow-bar width and
 *     bar height (units), string, polarity, angle (radians), mirror, and the
 *     flags of bits 3 to 7 of the barcode word; the symbol word holds the
 *     layer. flag is 0 for every caller.
 * Returns 0, 44024 when the font does not exist ("font does not exist - %s"),
 * or the status of the text record. */
int dml__f_bar_set(int jobid, dml_f_struc *f, int lyrid, const char *font, int type, int x, int y, int width,
                   int height, const char *text, int negative, double angle, int mirror, int bar_flags, int flag)
{
    (void)flag;
    GEN_ASSERT(L_PTR (f) && L_PTR (font) && L_PTR (text), DML_F_STATUS_ARG);
    int32_t exists = 0;
    int fntid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_FNT, font, jobid, 0, &exists, &fntid));
    if (!exists) {
        gen__log_report("ERROR", "font does not exist - %s", font);
        return DML_F_STATUS_FNT_MISSING;
    }
    F_SET_TYPE(f, DML_F_TYPE_TEXT);
    GEN_RAISE(dml__f_text_set(f, text, width, height, 12.0));
    f->sym = lyrid;
    f->f.text.x = x;
    f->f.text.y = y;
    f->f.text.fntid = fntid;
    F_TEXT_PARAM(f)->bar_word = (type & 7) | (bar_flags & 0xf8);
    F_SET_TEXT_BAR(f, 1);
    F_SET_POLARITY(f, negative ? DML_F_POL_NEG : DML_F_POL_POS);
    F_SET_MIRROR(f, mirror & 1);
    if (angle != 0)
        GEN_RAISE(dml__trans_f_set_angle(angle, f));
    return E_OK;
}

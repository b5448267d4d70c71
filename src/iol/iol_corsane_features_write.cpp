/* iol_corsane_features_write.cpp
 *     Writes a layer's feature array as a features file: the count, units,
 *     symbol and attribute sections, then one record per live feature with
 *     its attribute part and, for surfaces, the contour lines. */
#include "dml.h"
#include "iol.h"
#include "mat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <initializer_list>

// Tolerance used by sym_matches for every kind except special symbols, and the bound is inclusive:
// an entry of 1000 matches features of 990 through 1010 but not 1011.
#define IOL_SYM_MATCH_TOL 10 /* units a round or square size may differ from its list entry */

namespace
{

/* The line buffer of line and pad records, appended raw. */
struct rec_buf {
    // Holds at most 511 characters plus the terminator; anything longer is cut off silently by
    // buf_add.
    char text[512];
    // Count of characters held, excluding the terminator; buf_add keeps it at or below 511.
    int len;
};

// Appends as much of s as fits and keeps the text terminated. With len 505 and a 10-character s,
// 505 + 10 >= 512, so n becomes 512 - 1 - 505 = 6 and len ends at 511.
void buf_add(rec_buf *b, const char *s)
{
    size_t n = std::strlen(s);
    if (b->len + n >= sizeof(b->text))
        n = sizeof(b->text) - 1 - (size_t)b->len;
    std::memcpy(b->text + b->len, s, n);
    b->len += (int)n;
    b->text[b->len] = 0;
}

// Writes the whole terminated string through the raw writer and turns any negative result into the
// write status.
int put(iol_out_struc *out, const char *s)
{
    if (iol__corsane_out_write_raw(out, s, (int)std::strlen(s)) < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

/* A coordinate or length in the file's units, trailing zeros removed. */
int coord_str(int32_t v, int units, char *s)
{
    // A nonzero units value means millimetres and zero means inches. For v = 10160000, inches give
    // 1.0 and millimetres give 25.4. Millimetres are formatted with 6 decimals and inches with 8.
    double x = units ? (double)v * 25.4 / 1000 / 10160 : (double)v / 1000 / 10160;
    GEN_RAISE(dml__data_num2str(x, units ? 6 : 8, 1, s));
    return E_OK;
}

/* An angle in degrees as "%g" would print it in the "C" locale. */
void angle_str(double deg, char *s, size_t size)
{
    // One byte is kept back for the terminator. If the value does not fit, to_chars returns the
    // end it was given, so the terminator still lands in that reserved byte. to_chars ignores the
    // locale.
    auto r = std::to_chars(s, s + size - 1, deg, std::chars_format::general, 6);
    *r.ptr = 0;
}

// Fixed notation with exactly the given number of decimals, so 0.5 with 5 decimals gives
// "0.50000". Overflow ends the same way as in angle_str.
void fixed_str(double v, int decimals, char *s, size_t size)
{
    auto r = std::to_chars(s, s + size - 1, v, std::chars_format::fixed, decimals);
    *r.ptr = 0;
}

char pol_char(const dml_f_struc *f)
{
    // Any polarity other than positive is written as 'N'.
    return F_POLARITY(f) == DML_F_POL_POS ? 'P' : 'N';
}

/* The angle of a pad, text or barcode in degrees. */
double f_angle_deg(const dml_f_struc *f)
{
    // A free orientation is stored in radians and converted here. Any other orientation value is
    // multiplied by 90, so a value of 2 gives 180 degrees.
    if (F_ORIENT(f) == DML_F_ORIENT_FREE)
        return f->angle * 180.0 / M_PI;
    return F_ORIENT(f) * 90.0;
}

/* The state of one layer being written. */
struct write_state {
    int lyrid;
    // Zero means inches and nonzero means millimetres, both for coordinates and for the "U"
    // section.
    int units;
    // Selects the older record layouts: no count or units sections, and an orientation code
    // instead of an angle for pads, texts and barcodes.
    bool old_format;
    const iol_fsym_struc *fsyms;
    // Kept at zero when fsyms is null, so no line, pad or arc can then find an entry.
    int num_fsyms;
    // Filled by iol__corsane_write_sym_table and indexed in step with fsyms. It is freed by
    // iol__corsane_write_features.
    iol_fsym_ex_struc *fsyms_ex;
    int last_entry; /* entry of the previous line, pad or arc; -1 none */
    // Filled by iol__corsane_write_atr_tables only when the layer has attributes, then passed to
    // every feature's attribute part.
    iol_atr_num_struc *atr_nums;
    int num_atr_nums;
};

// Kinds must be equal; special symbols also need the exact number, while other kinds only need to
// lie within IOL_SYM_MATCH_TOL.
bool sym_matches(const iol_fsym_struc *e, const dml_f_struc *f)
{
    if (e->sym_type != F_SYM_TYPE(f))
        return false;
    if (e->sym_type == DML_F_SYM_SPECIAL)
        return e->sym == f->sym;
    return std::abs((int64_t)e->sym - f->sym) <= IOL_SYM_MATCH_TOL;
}

/* The symbol list entry of a line, pad or arc; the previous one is kept
 * while kind and symbol stay the same. */
int find_entry(write_state *st, const dml_f_struc *f, const iol_fsym_ex_struc **ex_p)
{
    // The cached entry is reused only when its kind and number equal the feature's exactly. If
    // entry 1000 was chosen for a feature of 1005, the next 1005 feature searches again and finds
    // the same entry.
    int k = st->last_entry;
    if (k < 0 || st->fsyms[k].sym_type != F_SYM_TYPE(f) || st->fsyms[k].sym != f->sym) {
        k = -1;
        // Entries of negative kind are skipped, and the first match wins, so when several entries
        // lie within tolerance the lowest index is used.
        for (int i = 0; i < st->num_fsyms && k < 0; i++)
            if (st->fsyms[i].sym_type >= 0 && sym_matches(&st->fsyms[i], f))
                k = i;
    }
    // With no matching entry the function fails with the argument status, and last_entry keeps its
    // earlier value.
    GEN_ASSERT(k >= 0, IOL_CORSANE_STATUS_ARG);
    st->last_entry = k;
    *ex_p = &st->fsyms_ex[k];
    return E_OK;
}

/* The symbol field: the entry number, or -1, the number and the base offset. */
int sym_field(const write_state *st, const iol_fsym_ex_struc *ex, rec_buf *b)
{
    char s[64];
    // A nonzero base offset gives "-1 num offset" and otherwise just "num", for example "3". No
    // trailing space is added, so each caller supplies its own separator.
    if (ex->base_offset != 0) {
        std::snprintf(s, sizeof(s), "-1 %d ", (int)ex->num);
        buf_add(b, s);
        GEN_RAISE(dml__data_val2str(ex->base_offset, st->units, 1, 1, s));
        buf_add(b, s);
    } else {
        std::snprintf(s, sizeof(s), "%d", (int)ex->num);
        buf_add(b, s);
    }
    return E_OK;
}

} // namespace

/* iol__corsane_dbl2str
 *     A length in units as inches with twelve decimals, trailing zeros and a
 *     bare trailing point removed. str holds at least 64 characters. */
int iol__corsane_dbl2str(double value, char *str)
{
    // For 5080000 the fixed text is "0.500000000000", which becomes "0.5"; 10160000 becomes "1".
    // Zeros are stripped only when a point is present, so an integer such as "10" is never
    // shortened.
    GEN_ASSERT(L_PTR (str), IOL_CORSANE_STATUS_ARG);
    fixed_str(value / 1000 / 10160, 12, str, 64);
    if (std::strchr(str, '.')) {
        size_t len = std::strlen(str);
        while (len > 0 && str[len - 1] == '0')
            str[--len] = 0;
        if (len > 0 && str[len - 1] == '.')
            str[--len] = 0;
    }
    return E_OK;
}

/* iol__corsane_write_contour
 *     Writes the contour lines of a surface: for every polygon with edges
 *     "OB", its edges as "OS" or "OC", and "OE".
 * Returns 0, 60001 for an illegal contour or an edge of another kind, 60025
 * for a failed write. */
int iol__corsane_write_contour(iol_out_struc *out, mat_cont_struc *contour, int units)
{
    GEN_ASSERT(L_PTR (out) && L_PTR (contour), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP (contour), IOL_CORSANE_STATUS_ARG);
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    // The list allocated here is freed below on every path that reaches the end of the loop,
    // including errors.
    GEN_RAISE(mat__cont_poly_list(contour, &list, &num));
    int status = E_OK;
    char a[64], b[64], c[64], d[64];
    // The loop stops at the first error, and status carries that error out to the single cleanup
    // point.
    for (int i = 0; i < num && status == E_OK; i++) {
        mat_poly_struc *poly = nullptr;
        if ((status = mat__cont_poly_get(contour, list[i].rec_ind, &poly)) != E_OK)
            break;
        int nedge = C_POLY_NEDGE(poly);
        // A polygon without edges writes nothing, not even the "OB" and "OE" lines.
        if (nedge <= 0)
            continue;
        // Edges follow the polygon's header entries. The start point of the first edge, whether a
        // curve or a segment, becomes the "OB" point.
        const mat_cont_struc *first = &poly[MAT_CONT_POLY_HDR_NUM];
        int32_t x = C_TYPE(first) == MAT_CONT_TYPE_CURVE ? C_CURVE_XS(first) : C_SEG_XS(first);
        int32_t y = C_TYPE(first) == MAT_CONT_TYPE_CURVE ? C_CURVE_YS(first) : C_SEG_YS(first);
        if ((status = coord_str(x, units, a)) != E_OK || (status = coord_str(y, units, b)) != E_OK)
            break;
        // 'I' marks an island polygon and 'H' any other polygon.
        if (iol__corsane_out_write(out, "OB %s %s %c\n", a, b, C_POLY_ISLAND(poly) ? 'I' : 'H') < 0) {
            status = IOL_CORSANE_STATUS_WRITE;
            break;
        }
        for (int k = 0; k < nedge && status == E_OK; k++) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + k];
            int len = 0;
            if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
                if ((status = coord_str(C_SEG_XE(e), units, a)) != E_OK ||
                    (status = coord_str(C_SEG_YE(e), units, b)) != E_OK)
                    break;
                // A segment needs only its end point, because its start is the previous end or the
                // "OB" point.
                len = iol__corsane_out_write(out, "OS %s %s\n", a, b);
            } else if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
                if ((status = coord_str(C_CURVE_XE(e), units, a)) != E_OK ||
                    (status = coord_str(C_CURVE_YE(e), units, b)) != E_OK ||
                    (status = coord_str(e->e.curve.pc.x, units, c)) != E_OK ||
                    (status = coord_str(e->e.curve.pc.y, units, d)) != E_OK)
                    break;
                // Fields are the end point, then the centre, then 'Y' when the curve runs
                // clockwise.
                len = iol__corsane_out_write(out, "OC %s %s %s %s %c\n", a, b, c, d,
                                             MAT_CURVE_IS_CW(e->e.curve) ? 'Y' : 'N');
            } else {
                // Any edge kind other than segment or curve is logged and ends the whole contour
                // with the argument status.
                gen__log_report("INTERNAL", "(%s) at %s %d\n", "C_LEGAL_EDGE (e)", __FILE__, __LINE__);
                status = IOL_CORSANE_STATUS_ARG;
                break;
            }
            if (len < 0)
                status = IOL_CORSANE_STATUS_WRITE;
        }
        // "OE" is written only after every edge of the polygon was written successfully.
        if (status == E_OK && iol__corsane_out_write(out, "OE\n") < 0)
            status = IOL_CORSANE_STATUS_WRITE;
    }
    if (list)
        GEN_FREE(list);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

namespace
{

// Builds "L xs ys xe ye sym pol dcode " in a line buffer. No newline is added, because write_f
// appends the attribute part and the line end.
int write_line_rec(write_state *st, iol_out_struc *out, const dml_f_struc *f)
{
    const iol_fsym_ex_struc *ex = nullptr;
    GEN_RAISE(find_entry(st, f, &ex));
    rec_buf b = {"", 0};
    char s[64];
    buf_add(&b, "L ");
    // Each coordinate is followed by a space, so the symbol field that comes next needs no
    // separator of its own.
    for (int32_t v : {f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye}) {
        GEN_RAISE(coord_str(v, st->units, s));
        buf_add(&b, s);
        buf_add(&b, " ");
    }
    GEN_RAISE(sym_field(st, ex, &b));
    // The trailing space leaves the record ready for whatever write_f appends after it.
    std::snprintf(s, sizeof(s), " %c %d ", pol_char(f), F_DCODE(f));
    buf_add(&b, s);
    GEN_RAISE(put(out, b.text));
    return E_OK;
}

// Builds "P x y sym pol dcode" followed by the orientation fields of the chosen format.
int write_pad_rec(write_state *st, iol_out_struc *out, const dml_f_struc *f)
{
    const iol_fsym_ex_struc *ex = nullptr;
    GEN_RAISE(find_entry(st, f, &ex));
    rec_buf b = {"", 0};
    char s[64];
    buf_add(&b, "P ");
    GEN_RAISE(coord_str(f->f.pad.x, st->units, s));
    buf_add(&b, s);
    buf_add(&b, " ");
    GEN_RAISE(coord_str(f->f.pad.y, st->units, s));
    buf_add(&b, s);
    buf_add(&b, " ");
    GEN_RAISE(sym_field(st, ex, &b));
    if (st->old_format) {
        // The old code packs the quarter turns into the low two bits and adds 4 when mirrored, so
        // one quarter turn mirrored gives 5.
        std::snprintf(s, sizeof(s), " %c %d %d", pol_char(f), F_DCODE(f), (F_ORIENT(f) & 3) + 4 * F_MIRROR(f));
        buf_add(&b, s);
    } else {
        // The new format writes 9 for mirrored or 8 otherwise, then the angle in degrees plus the
        // entry's rotation. A free angle of pi/2 with a rotation of 45 gives "135".
        std::snprintf(s, sizeof(s), " %c %d %d ", pol_char(f), F_DCODE(f), F_MIRROR(f) ? 9 : 8);
        buf_add(&b, s);
        double angle = f_angle_deg(f);
        if (ex->rotation != 0)
            angle += ex->rotation;
        angle_str(angle, s, sizeof(s));
        buf_add(&b, s);
    }
    GEN_RAISE(put(out, b.text));
    return E_OK;
}

// Writes the entry number directly rather than through sym_field, so no base offset ever appears
// in an arc record. 'Y' marks a clockwise arc.
int write_arc_rec(write_state *st, iol_out_struc *out, const dml_f_struc *f)
{
    const iol_fsym_ex_struc *ex = nullptr;
    GEN_RAISE(find_entry(st, f, &ex));
    char v[6][64];
    const int32_t c[6] = {f->f.arc.xs, f->f.arc.ys, f->f.arc.xe, f->f.arc.ye, f->f.arc.xc, f->f.arc.yc};
    for (int i = 0; i < 6; i++)
        GEN_RAISE(coord_str(c[i], st->units, v[i]));
    if (iol__corsane_out_write(out, "A %s %s %s %s %s %s %d %c %d %c", v[0], v[1], v[2], v[3], v[4], v[5],
                               (int)ex->num, pol_char(f), F_DCODE(f), F_ARC_CW(f) ? 'Y' : 'N') < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

// The surface record carries only polarity and dcode; write_f writes its contour after the line
// end.
int write_surface_rec(iol_out_struc *out, const dml_f_struc *f)
{
    if (iol__corsane_out_write(out, "S %c %d", pol_char(f), F_DCODE(f)) < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

// Reads the font's "name" into the caller's buffer of LEN_PATH + 1 characters. A failure is logged
// and reported as the font status.
int font_name(const dml_f_struc *f, char *name)
{
    dml_data_arg a = DML_ARG("name", name);
    if (dml__data_get(f->fntid, &a, 1) != E_OK) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", "dml__data_get (fntid, name) == 0", __FILE__, __LINE__);
        return IOL_CORSANE_STATUS_FONT;
    }
    return E_OK;
}

int write_text_rec(write_state *st, iol_out_struc *out, const dml_f_struc *f)
{
    // Barcodes are rejected here because write_f sends them to write_barcode_rec instead.
    GEN_ASSERT(L_PTR (F_TEXT_STR (f)) && L_PTR (F_TEXT_PARAM (f)) && !F_TEXT_BAR (f), IOL_CORSANE_STATUS_FORMAT);
    char name[LEN_PATH + 1] = "";
    GEN_RAISE(font_name(f, name));
    const dml_f_text_param_struc *par = F_TEXT_PARAM(f);
    char x[64], y[64], xs[64], ys[64], w[64], ang[64];
    GEN_RAISE(coord_str(f->f.text.x, st->units, x));
    GEN_RAISE(coord_str(f->f.text.y, st->units, y));
    GEN_RAISE(coord_str(par->xsize, st->units, xs));
    GEN_RAISE(coord_str(par->ysize, st->units, ys));
    // The width field is the width factor times 12 with five decimals, so a factor of 1.0 gives
    // "12.00000".
    fixed_str(par->width_factor * 12.0, 5, w, sizeof(w));
    int len;
    if (st->old_format) {
        len = iol__corsane_out_write(out, "T %s %s %s %c %d %s %s %s '%s' %d", x, y, name, pol_char(f),
                                     (F_ORIENT(f) & 3) + 4 * F_MIRROR(f), xs, ys, w, F_TEXT_STR(f), F_TEXT_FLAG(f));
    } else {
        angle_str(f_angle_deg(f), ang, sizeof(ang));
        len = iol__corsane_out_write(out, "T %s %s %s %c %d %s %s %s %s '%s' %d", x, y, name, pol_char(f),
                                     F_MIRROR(f) ? 9 : 8, ang, xs, ys, w, F_TEXT_STR(f), F_TEXT_FLAG(f));
    }
    if (len < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

/* The fields of a barcode record; only the type UPC39 (0) is known. */
int write_bar_rec(write_state *st, iol_out_struc *out, const dml_f_struc *f, const char *font)
{
    const dml_f_text_param_struc *par = F_TEXT_PARAM(f);
    int word = par->bar_word;
    // The low three bits hold the barcode type, and only type 0 passes this check.
    GEN_ASSERT((word & 7) == 0, IOL_CORSANE_STATUS_ARG);
    char x[64], y[64], w[64], h[64], ang[64];
    GEN_RAISE(coord_str(f->f.text.x, st->units, x));
    GEN_RAISE(coord_str(f->f.text.y, st->units, y));
    GEN_RAISE(coord_str(par->xsize, st->units, w));
    GEN_RAISE(coord_str(par->ysize, st->units, h));
    auto yn = [word](int bit) { return (word >> bit) & 1 ? 'Y' : 'N'; };
    char pos = (word >> 7) & 1 ? 'B' : 'T';
    int len;
    if (st->old_format) {
        len = iol__corsane_out_write(out, "B %s %s %s %s %c %d E %s %s %c %c %c %c %c '%s'", x, y, "UPC39", font,
                                     pol_char(f), (F_ORIENT(f) & 3) + 4 * F_MIRROR(f), w, h, yn(3), yn(4), yn(5),
                                     yn(6), pos, F_TEXT_STR(f));
    } else {
        angle_str(f_angle_deg(f), ang, sizeof(ang));
        len = iol__corsane_out_write(out, "B %s %s %s %s %c %d %s E %s %s %c %c %c %c %c '%s'", x, y, "UPC39", font,
                                     pol_char(f), F_MIRROR(f) ? 9 : 8, ang, w, h, yn(3), yn(4), yn(5), yn(6), pos,
                                     F_TEXT_STR(f));
    }
    if (len < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}

int write_barcode_rec(write_state *st, iol_out_struc *out, const dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (F_TEXT_STR (f)) && L_PTR (F_TEXT_PARAM (f)), IOL_CORSANE_STATUS_FORMAT);
    char name[LEN_PATH + 1] = "";
    GEN_RAISE(font_name(f, name));
    GEN_RAISE(write_bar_rec(st, out, f, name));
    return E_OK;
}

/* One live feature: its record, attribute part and line end; for a surface
 * its contour. A text without string writes nothing and takes no number. */
int write_f(write_state *st, iol_out_struc *out, dml_f_struc *f, int f_ind, int *rec_num_p)
{
    // Every feature is checked against the layer before any of its record is written.
    GEN_RAISE(dml__f_check(st->lyrid, f));
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        GEN_RAISE(write_line_rec(st, out, f));
        break;
    case DML_F_TYPE_PAD:
        GEN_RAISE(write_pad_rec(st, out, f));
        break;
    case DML_F_TYPE_SURFACE:
        GEN_RAISE(write_surface_rec(out, f));
        break;
    case DML_F_TYPE_ARC:
        GEN_RAISE(write_arc_rec(st, out, f));
        break;
    case DML_F_TYPE_TEXT:
        // A missing or empty text string returns before the attribute part, the line end and the
        // index map, so record numbers stay contiguous over the records actually written.
        if (!L_PTR(F_TEXT_STR(f)) || !F_TEXT_STR(f)[0])
            return E_OK;
        if (F_TEXT_BAR(f))
            GEN_RAISE(write_barcode_rec(st, out, f));
        else
            GEN_RAISE(write_text_rec(st, out, f));
        break;
    default:
        GEN_TRACE();
        return IOL_CORSANE_STATUS_FORMAT;
    }
    if (F_HAS_ATTR(f))
        GEN_RAISE(iol__corsane_write_atr_vals(st->lyrid, out, f_ind, st->atr_nums, st->num_atr_nums));
    GEN_RAISE(put(out, "\n"));
    // Maps the feature index to its record number. If features 0, 1 and 2 are read and 1 is an
    // empty text, the map holds 0 to 0 and 2 to 1.
    GEN_RAISE(iol__corsane_ind_map_set(st->lyrid, f_ind, *rec_num_p));
    (*rec_num_p)++;
    // The contour lines come after the "S" line has been ended, and "SE" closes the surface.
    if (F_TYPE(f) == DML_F_TYPE_SURFACE) {
        GEN_RAISE(iol__corsane_write_contour(out, F_SURFACE_CONT(f), st->units));
        GEN_RAISE(put(out, "SE\n"));
    }
    return E_OK;
}

// Order of output: count and units (new format only), the symbol heading when the list is not
// empty, the symbol table, the attribute tables when the layer has attributes, and then the
// features.
int write_sections(write_state *st, iol_out_struc *out)
{
    int count = 0;
    GEN_RAISE(dml__f_count(st->lyrid, &count));
    if (!st->old_format) {
        if (iol__corsane_out_write(out, "#\n#Num Features\n#\nF %d\n\n", count) < 0 ||
            iol__corsane_out_write(out, "#\n#Units\n#\nU %s\n\n", st->units ? "MM" : "INCH") < 0) {
            GEN_TRACE();
            return IOL_CORSANE_STATUS_WRITE;
        }
    }
    if (st->num_fsyms > 0)
        GEN_RAISE(put(out, "#\n#Feature symbol names\n#\n"));
    // Called even for an empty list, because it is what allocates fsyms_ex for find_entry.
    GEN_RAISE(iol__corsane_write_sym_table(st->fsyms, st->num_fsyms, st->units, out, &st->fsyms_ex));
    int has = 0;
    GEN_RAISE(dml__fatr_lyr_has(st->lyrid, -1, &has));
    if (has)
        GEN_RAISE(iol__corsane_write_atr_tables(st->lyrid, out, &st->atr_nums, &st->num_atr_nums, false));
    // With no features, the file ends after the tables and has no features heading.
    if (count <= 0)
        return E_OK;
    GEN_RAISE(put(out, "#\n#Layer features\n#\n"));
    int cnum = 0, rec_num = 0;
    dml_f_struc f;
    // The record starts zeroed before the first dml__f_next call fills it.
    std::memset(&f, 0, sizeof(f));
    while (dml__f_next(st->lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int status = write_f(st, out, &f, cnum - 1, &rec_num);
        // The feature's arrays are released before any error return, so f can be reused by the
        // next call.
        dml__f_arr_free(&f, 1);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
    return E_OK;
}

} // namespace

/* iol__corsane_write_features
 *     Writes the layer lyrid to the features file path; fsyms is the layer's
 *     symbol list (entries of negative kind skipped; none for a profile).
 *     The file is written through its temporary name, so a failure leaves
 *     the previous file in place.
 * Returns 0, 60001 for a feature whose symbol is not in the list, 60005
 * when the file cannot be opened, 60009 for a text without string, 60023
 * when a font name cannot be read, 60025 for a failed write. */
int iol__corsane_write_features(const char *path, int lyrid, const iol_fsym_struc *fsyms, int num_fsyms)
{
    // Validates the path and layer, registers the readers, sets up the index map and state, then
    // writes the sections through a buffered output.
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), IOL_CORSANE_STATUS_ARG);
    std::intptr_t read_f = 0, read_text = 0;
    dml_data_arg g[2] = {DML_ARG("read_lyr_f", &read_f), DML_ARG("read_text_file", &read_text)};
    GEN_RAISE(dml__data_get(lyrid, g, 2));
    // Readers already set on the layer are kept; only missing ones are set to this module's
    // functions.
    if (!read_f) {
        dml_data_arg s = DML_ARG("read_lyr_f", (std::intptr_t)iol__corsane_lyr_f_read);
        GEN_RAISE(dml__data_set(lyrid, &s, 1));
    }
    if (!read_text) {
        dml_data_arg s = DML_ARG("read_text_file", (std::intptr_t)iol__corsane_lyr_text_file);
        GEN_RAISE(dml__data_set(lyrid, &s, 1));
    }
    // The index map must be initialised before write_f records any feature in it.
    GEN_RAISE(iol__corsane_ind_map_init(lyrid));
    write_state st;
    st.lyrid = lyrid;
    st.units = 0;
    GEN_RAISE(dml__data_lyr_units(lyrid, &st.units));
    st.old_format = iol__corsane_get_old_version_save();
    st.fsyms = fsyms;
    // With a null list the count becomes zero, so any line, pad or arc fails in find_entry with
    // the argument status.
    st.num_fsyms = L_PTR(fsyms) ? num_fsyms : 0;
    st.fsyms_ex = nullptr;
    st.last_entry = -1;
    st.atr_nums = nullptr;
    st.num_atr_nums = 0;

    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_OPEN;
    }
    iol_out_struc *out = (iol_out_struc *)GEN_MALLOC(sizeof(iol_out_struc));
    // If allocation fails, the file opened above is closed through the error path.
    if (!GEN_CHECK(out != NULL)) {
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_ALLOC;
    }
    out->fp = fp;
    out->size = 0;
    int status = write_sections(&st, out);
    // Both tables are freed whatever the status, since write_sections may have filled them before
    // failing.
    if (st.fsyms_ex)
        GEN_FREE(st.fsyms_ex);
    if (st.atr_nums)
        GEN_FREE(st.atr_nums);
    // The final call with a null format is made only on success, and a negative result counts as a
    // failed write.
    if (status == E_OK && iol__corsane_out_write(out, NULL) < 0)
        status = IOL_CORSANE_STATUS_WRITE;
    GEN_FREE(out);
    if (status != E_OK) {
        // The error path closes through iol__corsane_file_close_err, while success goes through
        // iol__corsane_file_close, whose status is returned.
        iol__corsane_file_close_err(fp);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

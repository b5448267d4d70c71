/* iol_eda_pkg.cpp
 *     Packages of the EDA files: the records PKG, PIN and PIN_EXT and the
 *     outline line (CR, SQ, RC, or CT with contour lines up to CE) that
 *     follows every PKG and PIN line, read from the data file or from the
 *     parts-library package text and written into either. */
#include "iol.h"

#include <cstring>
#include <string>

// Counts the elements of a true array; `read_outline` uses it to bound the search in
// `shape_types`.
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace
{

// The four outline keywords, kept in step with `shape_bits` by index. `read_outline` relies on
// this order: index 2 (RC) reads four lengths, index 3 (CT) reads none, and the rest read three.
const char *const shape_types[4] = {"CR", "SQ", "RC", "CT"};
const int shape_bits[4] = {MAT_SHAPE_CIRCLE, MAT_SHAPE_SQUARE, MAT_SHAPE_RECT, MAT_SHAPE_CONT};

// On a false condition it logs the condition text with this source position, reports the input
// line (or the package-text error), and returns status from the calling function. It may only be
// used in functions that return a status.
#define EDA_PKG_ASSERT(cond, path, line, status)                                        \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__); \
            iol__eda_report_pkg_line(path, line);                                       \
            return status;                                                              \
        }                                                                               \
    } while (0)

// Evaluates expr once; any status other than E_OK is traced, the input line is reported, and that
// same status is returned from the calling function.
#define EDA_PKG_RAISE(expr, path, line)                                                 \
    do {                                                                                \
        int eda_pkg_st_ = (expr);                                                       \
        if (eda_pkg_st_ != E_OK) {                                                      \
            GEN_TRACE();                                                                \
            iol__eda_report_pkg_line(path, line);                                       \
            return eda_pkg_st_;                                                         \
        }                                                                               \
    } while (0)

// Skips blanks and returns the next character, moving past it. It takes any character, so on "ABC"
// it gives 'A' and leaves "BC". At the end of the text it returns '\0' and does not move, so later
// calls keep giving '\0'.
char next_letter(const char **p)
{
    while (**p == ' ' || **p == '\t')
        (*p)++;
    char c = **p;
    if (c)
        (*p)++;
    return c;
}

// Builds one whole output line: the prefix, then each value as a length text after a single blank,
// then a newline. For example, prefix "CR" with three values gives "CR x y r\n", handed to the
// sink in one write.
int sink_len(const iol_eda_sink *sink, const char *prefix, const int32_t *values, int n)
{
    std::string line = prefix;
    for (int i = 0; i < n; i++) {
        char text[32];
        iol__eda_len_str(values[i], text);
        line += ' ';
        line += text;
    }
    line += '\n';
    GEN_RAISE(iol__eda_write_text(sink, line.c_str()));
    return E_OK;
}

} // namespace

// Text read from the parts-library package string has no file line to point at, so a fixed error
// message is logged and E_OK is returned. Otherwise the file path and line are reported through
// `iol__eda_report_line`.
int iol__eda_report_pkg_line(const char *path, int line)
{
    if (iol_eda_rd.read_from_string) {
        gen__log_report("ERROR", "%s", gen__nls_nlst(GEN_NLS_KEY("error while reading the parts-library package file rlq_pkgs")));
        return E_OK;
    }
    return iol__eda_report_line(path, line);
}

/* ---- Reading ---- */

/* iol__eda_read_pkg
 *     A package appended to the record, with its outline from the next line;
 *     its property list becomes the current one. */
int iol__eda_read_pkg(FILE *fp, const char **text_p, bool pkg_flag, const char *rest, const char *path,
                      int *line_count_p, int edaid)
{
    (void)pkg_flag;
    // The PKG line's own number, kept because `read_outline` moves *line_count_p on to the outline
    // line.
    int line = *line_count_p;
    dml_eda_pkg_struc *pkg = nullptr;
    int pkg_num = -1;
    // The package is added before its name and lengths are parsed.
    EDA_PKG_RAISE(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), path, line);
    const char *p = rest;
    char pkg_name[IOL_EDA_NAME_MAX + 1];
    EDA_PKG_RAISE(iol__eda_next_word(&p, pkg_name, IOL_EDA_NAME_MAX), path, line);
    EDA_PKG_ASSERT(STRLEN(pkg_name) > 0, path, line, IOL_EDA_STATUS_ARG);
    int name_ix = 0, hash = 0;
    EDA_PKG_RAISE(dml__eda_add_name(edaid, pkg_name, &name_ix, &hash), path, line);
    // Five lengths follow the name: the pitch, then the four values of the box.
    int32_t v[5] = {0, 0, 0, 0, 0};
    for (int32_t &value : v)
        EDA_PKG_RAISE(iol__eda_read_len(&p, &value), path, line);
    // The package is found again by its index rather than through the pointer from
    // `dml__eda_add_pkg`, because names have been added since.
    pkg = &DML_EDA_REC(edaid)->pkgs[pkg_num];
    pkg->name_ix = name_ix;
    pkg->hash = hash;
    // 0 for a name that does not start with '*'. For a '*' name, 1 when read from the package text
    // and 2 when read from a file.
    pkg->pkg_origin = pkg_name[0] != '*' ? 0 : iol_eda_rd.read_from_string ? 1 : 2;
    pkg->pitch = v[0];
    for (int i = 0; i < 4; i++)
        pkg->box[i] = v[i + 1];
    GEN_RAISE(iol__eda_read_outline(fp, text_p, path, line_count_p, &pkg->outline));
    // Later property lines of this package go to this list. It is looked up by index after the
    // outline has been read.
    iol_eda_rd.cur_props = &DML_EDA_REC(edaid)->pkgs[pkg_num].props;
    return E_OK;
}

/* iol__eda_read_pin
 *     A pin appended to the last package, with its outline from the next
 *     line. An unknown type letter fails; unknown electrical type and mount
 *     letters read as unknown, each warned about once a reading. */
int iol__eda_read_pin(FILE *fp, const char **text_p, bool pkg_flag, const char *rest, const char *path,
                      int *line_count_p, int edaid, iol_eda_tables_struc *tables)
{
    (void)pkg_flag;
    GEN_ASSERT(L_PTR(tables), IOL_EDA_STATUS_ARG);
    int line = *line_count_p;
    dml_eda_struc *eda = nullptr;
    EDA_PKG_RAISE(dml__eda_get_eda(edaid, &eda), path, line);
    // The pin goes to the last package added.
    int pkg_num = eda->num_pkgs - 1;
    dml_eda_pin_struc *pin = nullptr;
    int pin_num = -1;
    EDA_PKG_RAISE(dml__eda_add_pin(edaid, pkg_num, &pin, &pin_num), path, line);
    const char *p = rest;
    char pin_name[IOL_EDA_NAME_MAX + 1];
    EDA_PKG_RAISE(iol__eda_next_word(&p, pin_name, IOL_EDA_NAME_MAX), path, line);
    EDA_PKG_ASSERT(STRLEN(pin_name) > 0, path, line, IOL_EDA_STATUS_ARG);
    // The line order is name, type letter, three lengths (x, y, size), electrical type letter,
    // mount letter. A missing electrical type or mount reads as 'U'.
    char type_letter[2] = {next_letter(&p), '\0'};
    int32_t v[3] = {0, 0, 0};
    for (int32_t &value : v)
        EDA_PKG_RAISE(iol__eda_read_len(&p, &value), path, line);
    char etype_letter[2] = {next_letter(&p), '\0'};
    char mount_letter[2] = {next_letter(&p), '\0'};
    if (!etype_letter[0])
        etype_letter[0] = 'U';
    if (!mount_letter[0])
        mount_letter[0] = 'U';
    int name_ix = 0, hash = 0;
    EDA_PKG_RAISE(dml__eda_add_name(edaid, pin_name, &name_ix, &hash), path, line);
    // The pin is looked up again by package and pin index after the name was added.
    pin = &DML_EDA_REC(edaid)->pkgs[pkg_num].pins[pin_num];
    pin->name_ix = name_ix;
    pin->hash = hash;
    pin->x = v[0];
    pin->y = v[1];
    pin->size = v[2];
    // A missing type letter fails only after the pin already holds its name and lengths.
    if (!type_letter[0]) {
        iol__eda_report_line(path, line);
        return IOL_EDA_STATUS_ARG;
    }
    // After this call an emptied letter is taken as unrecognized. An emptied type letter fails; an
    // emptied electrical type or mount letter only gives a warning.
    GEN_RAISE(dml__eda_pin_codes(pin, type_letter, etype_letter, nullptr, mount_letter));
    if (!type_letter[0]) {
        iol__eda_report_line(path, line);
        return IOL_EDA_STATUS_ARG;
    }
    // The flags live in `tables`, so each warning is given at most once for as long as that object
    // lasts, however many pins are affected.
    if (!etype_letter[0] && !tables->etype_warned) {
        tables->etype_warned = true;
        gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Unrecognized pin type is treated as unknown")));
    }
    if (!mount_letter[0] && !tables->mount_warned) {
        tables->mount_warned = true;
        gen__log_report("WARNING", "%s", gen__nls_nlst(GEN_NLS_KEY("Unrecognized pin mount is treated as unknown")));
    }
    GEN_RAISE(iol__eda_read_outline(fp, text_p, path, line_count_p, &pin->shape));
    return E_OK;
}

/* iol__eda_read_pin_ext
 *     The extension of the last pin of the last package: DIRECTION, LENGTH
 *     and FORM in any order; any other word is skipped with the word after it. */
int iol__eda_read_pin_ext(const char *rest, int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    // Needs at least one package whose last pin exists; the extension always belongs to that pin.
    GEN_ASSERT(eda->num_pkgs > 0 && eda->pkgs[eda->num_pkgs - 1].num_pins > 0, IOL_EDA_STATUS_ARG);
    dml_eda_pkg_struc *pkg = &eda->pkgs[eda->num_pkgs - 1];
    dml_eda_pin_struc *pin = &pkg->pins[pkg->num_pins - 1];
    const char *p = rest;
    char name[IOL_EDA_NAME_MAX + 1];
    GEN_RAISE(iol__eda_next_word(&p, name, IOL_EDA_NAME_MAX));
    GEN_ASSERT(STRLEN(name) > 0, IOL_EDA_STATUS_ARG);
    // The first word must equal that pin's name exactly, or the line fails.
    GEN_ASSERT(EDA_NAME(eda, pin->name_ix) && std::strcmp(EDA_NAME(eda, pin->name_ix), name) == 0,
               IOL_EDA_STATUS_ARG);
    // Reads keyword/value pairs until no word is left. DIRECTION and FORM take one letter, with a
    // missing letter read as 'U'. LENGTH takes a length, and any other keyword consumes the
    // following word as its value.
    for (;;) {
        char word[IOL_EDA_NAME_MAX + 1];
        GEN_RAISE(iol__eda_next_word(&p, word, IOL_EDA_NAME_MAX));
        if (!word[0])
            break;
        int kw = iol__eda_keyword(word);
        if (kw == IOL_EDA_KW_DIRECTION || kw == IOL_EDA_KW_FORM) {
            char letter[2] = {next_letter(&p), '\0'};
            if (!letter[0])
                letter[0] = 'U';
            if (kw == IOL_EDA_KW_DIRECTION)
                GEN_RAISE(dml__eda_pin_direction_code(pin, letter));
            else
                GEN_RAISE(dml__eda_pin_form_code(pin, letter));
        } else if (kw == IOL_EDA_KW_LENGTH) {
            GEN_RAISE(iol__eda_read_len(&p, &pin->length));
        } else {
            GEN_RAISE(iol__eda_next_word(&p, word, IOL_EDA_NAME_MAX));
            if (!word[0])
                break;
        }
    }
    return E_OK;
}

/* iol__eda_read_outline
 *     The outline line after a PKG or PIN line. */
int iol__eda_read_outline(FILE *fp, const char **text_p, const char *path, int *line_count_p,
                          mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(line_count_p), IOL_EDA_STATUS_ARG);
    std::memset(shape, 0, sizeof(*shape));
    // The buffer is 1024 bytes and the read is bounded at 1023 characters, for both file and text
    // input.
    char line[1024];
    /* A package or pin without its outline line cannot be written back: the
     * end of the input here fails the reading. */
    bool ended = fp ? !std::fgets(line, 1023, fp) : !L_PTR(text_p) || !*text_p;
    EDA_PKG_ASSERT(!ended, path, *line_count_p, IOL_EDA_STATUS_ARG);
    // From the package text, the line is taken from *text_p, which moves past it.
    if (!fp)
        GEN_RAISE(iol__eda_str_line(text_p, line, 1023));
    // The line count now includes the outline line, and the reports below name this line.
    int num = ++(*line_count_p);
    const char *p = line;
    char word[IOL_EDA_WORD_MAX + 1];
    EDA_PKG_RAISE(iol__eda_next_word(&p, word, IOL_EDA_WORD_MAX), path, num);
    int ns = 0;
    while (ns < LENGTH(shape_types) && std::strcmp(word, shape_types[ns]) != 0)
        ns++;
    EDA_PKG_ASSERT(ns < LENGTH(shape_types), path, num, IOL_EDA_STATUS_ARG);
    int32_t v[4] = {0, 0, 0, 0};
    // RC has four lengths (corner x, y, width, height). CT has none, since its contour follows on
    // the next lines. CR and SQ have three (centre x, y, and r). Example: "RC 0 0 10 5" gives pll
    // (0,0), w 10, h 5.
    int n = ns == 2 ? 4 : ns == 3 ? 0 : 3;
    for (int i = 0; i < n; i++)
        EDA_PKG_RAISE(iol__eda_read_len(&p, &v[i]), path, num);
    switch (shape_bits[ns]) {
    case MAT_SHAPE_CIRCLE:
        shape->s.circle.pc = {v[0], v[1]};
        shape->s.circle.r = v[2];
        break;
    case MAT_SHAPE_SQUARE:
        shape->s.square.pc = {v[0], v[1]};
        shape->s.square.r = v[2];
        break;
    case MAT_SHAPE_RECT:
        shape->s.rect.pll = {v[0], v[1]};
        shape->s.rect.w = v[2];
        shape->s.rect.h = v[3];
        break;
    // The contour lines come from the file through the record parser, or from the text through
    // `iol__eda_read_contour_str`. Both keep *line_count_p current.
    default: {
        mat_cont_struc *cont = nullptr;
        if (fp)
            EDA_PKG_RAISE(iol__corsane_rec_parse(fp, 0, line_count_p, &cont), path, *line_count_p);
        else
            EDA_PKG_RAISE(iol__eda_read_contour_str(text_p, line_count_p, &cont), path, *line_count_p);
        shape->s.cont = cont;
        break;
    }
    }
    // The type is set only after the values are in place. An early return leaves the shape zeroed
    // as at the start.
    shape->type = shape_bits[ns];
    return E_OK;
}

/* iol__eda_read_contour_str
 *     The contour lines of a CT outline in the package text, up to and with
 *     the line that ends them, through the job database's contour reader. */
int iol__eda_read_contour_str(const char **text_p, int *line_count_p, mat_cont_struc **contour_p)
{
    GEN_ASSERT(L_PTR(text_p) && L_PTR(line_count_p) && L_PTR(contour_p), IOL_EDA_STATUS_ARG);
    *contour_p = nullptr;
    // No text left means the contour cannot be read.
    if (!*text_p)
        return IOL_CORSANE_STATUS_FORMAT;
    size_t len = std::strlen(*text_p);
    // The rest of the text is opened as a read-only stream, so the same record parser used for
    // files can read it.
    FILE *fp = fmemopen((void *)*text_p, len, "r");
    GEN_ASSERT(fp != NULL, IOL_EDA_STATUS_ALLOC);
    int status = iol__corsane_rec_parse(fp, 0, line_count_p, contour_p);
    // The stream position tells how many bytes the parser took. Example: with 100 bytes left and
    // 40 used, *text_p moves on by 40. If everything was used or the position is unknown, *text_p
    // becomes null, marking the end of the text.
    long used = std::ftell(fp);
    std::fclose(fp);
    GEN_RAISE(status);
    *text_p = used >= 0 && (size_t)used < len ? *text_p + used : nullptr;
    return E_OK;
}

/* ---- Writing ---- */

int iol__eda_write_text(const iol_eda_sink *sink, const char *text)
{
    GEN_ASSERT(L_PTR(text), IOL_EDA_STATUS_ARG);
    // The text goes through "%s", so '%' characters in it are written as they are.
    GEN_RAISE(iol__eda_sink_write(sink, "%s", text));
    return E_OK;
}

/* iol__eda_out_name
 *     A package or pin name as one word: white space and control characters
 *     become "_", "," becomes ".", double quotes go. */
int iol__eda_out_name(const char *in_name, char *name)
{
    GEN_ASSERT(L_PTR(name), IOL_EDA_STATUS_ARG);
    if (!GEN_CHECK(!STREMPTY(in_name))) {
        std::strcpy(name, "??");
        return E_OK;
    }
    GEN_CHECK(STRLEN(in_name) <= (64 + 1));
    int n = 0;
    // At most IOL_EDA_NAME_MAX + 1 input characters are looked at. Dropped quotes still count
    // toward that limit, so the output needs IOL_EDA_NAME_MAX + 2 bytes. Example: `A B,"C` gives
    // `A_B.C`.
    for (const char *s = in_name; *s && s - in_name < IOL_EDA_NAME_MAX + 1; s++) {
        unsigned char c = (unsigned char)*s;
        if (c == '"')
            continue;
        name[n++] = c <= ' ' || c == 0x7f ? '_' : c == ',' ? '.' : (char)c;
    }
    name[n] = '\0';
    return E_OK;
}

int iol__eda_write_outline(const iol_eda_sink *sink, const mat_shape_struc *outline)
{
    GEN_ASSERT(L_PTR(outline), IOL_EDA_STATUS_ARG);
    // Writes the same layouts that `read_outline` reads: CR/SQ as x y r, RC as x y w h, and CT
    // followed by the contour and then CE.
    switch (outline->type) {
    case MAT_SHAPE_CIRCLE: {
        int32_t v[3] = {outline->s.circle.pc.x, outline->s.circle.pc.y, outline->s.circle.r};
        GEN_RAISE(sink_len(sink, "CR", v, 3));
        break;
    }
    case MAT_SHAPE_SQUARE: {
        int32_t v[3] = {outline->s.square.pc.x, outline->s.square.pc.y, outline->s.square.r};
        GEN_RAISE(sink_len(sink, "SQ", v, 3));
        break;
    }
    case MAT_SHAPE_RECT: {
        int32_t v[4] = {outline->s.rect.pll.x, outline->s.rect.pll.y, outline->s.rect.w, outline->s.rect.h};
        GEN_RAISE(sink_len(sink, "RC", v, 4));
        break;
    }
    case MAT_SHAPE_CONT:
        GEN_ASSERT(L_PTR(outline->s.cont), IOL_EDA_STATUS_ARG);
        GEN_RAISE(iol__eda_write_text(sink, "CT\n"));
        GEN_RAISE(iol__eda_write_contour(sink, outline->s.cont));
        GEN_RAISE(iol__eda_write_text(sink, "CE\n"));
        break;
    default:
        // The condition is always false, so any other shape type fails with IOL_EDA_STATUS_ARG.
        GEN_ASSERT(outline->type & 0, IOL_EDA_STATUS_ARG);
    }
    return E_OK;
}

int iol__eda_write_contour(const iol_eda_sink *sink, const mat_cont_struc *contour)
{
    GEN_ASSERT(L_PTR(contour), IOL_EDA_STATUS_ARG);
    // `mat__cont_poly_list` and `mat__cont_poly_get` take a non-const contour.
    mat_cont_struc *cont = const_cast<mat_cont_struc *>(contour);
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    // The polygon list is freed at the end, whether the loop succeeded or failed.
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    std::string text;
    int status = E_OK;
    char a[64], b[64], c[64], d[64];
    for (int i = 0; i < num && status == E_OK; i++) {
        mat_poly_struc *poly = nullptr;
        if ((status = mat__cont_poly_get(cont, list[i].rec_ind, &poly)) != E_OK)
            break;
        // A polygon with no edges is left out entirely, with neither OB nor OE.
        int nedge = C_POLY_NEDGE(poly);
        if (nedge <= 0)
            continue;
        const mat_cont_struc *first = &poly[MAT_CONT_POLY_HDR_NUM];
        bool curve = C_TYPE(first) == MAT_CONT_TYPE_CURVE;
        iol__corsane_dbl2str(curve ? C_CURVE_XS(first) : C_SEG_XS(first), a);
        iol__corsane_dbl2str(curve ? C_CURVE_YS(first) : C_SEG_YS(first), b);
        text += std::string("OB ") + a + " " + b + (C_POLY_ISLAND(poly) ? " I\n" : " H\n");
        // Each segment is written as its end point (OS). Each curve is written as end point,
        // centre, and Y for clockwise or N otherwise (OC).
        for (int k = 0; k < nedge; k++) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + k];
            if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
                iol__corsane_dbl2str(C_SEG_XE(e), a);
                iol__corsane_dbl2str(C_SEG_YE(e), b);
                text += std::string("OS ") + a + " " + b + "\n";
            } else if (C_TYPE(e) == MAT_CONT_TYPE_CURVE) {
                iol__corsane_dbl2str(C_CURVE_XE(e), a);
                iol__corsane_dbl2str(C_CURVE_YE(e), b);
                iol__corsane_dbl2str(e->e.curve.pc.x, c);
                iol__corsane_dbl2str(e->e.curve.pc.y, d);
                text += std::string("OC ") + a + " " + b + " " + c + " " + d +
                        (MAT_CURVE_IS_CW(e->e.curve) ? " Y\n" : " N\n");
            } else {
                // An edge of any other type logs an internal error and stops the polygon loop.
                gen__log_report("INTERNAL", "(%s) at %s %d\n", "C_TYPE(edge) & 0", __FILE__, __LINE__);
                status = IOL_EDA_STATUS_ARG;
                break;
            }
        }
        // OE is appended even after a broken edge loop, but then status is not E_OK and nothing is
        // written.
        text += "OE\n";
    }
    if (list)
        GEN_FREE(list);
    // All polygons are built in memory and written in one call, only when every polygon succeeded,
    // so a failure writes no partial contour.
    GEN_RAISE(status);
    GEN_RAISE(iol__eda_write_text(sink, text.c_str()));
    return E_OK;
}

/* iol__eda_write_pkg
 *     One package with its outline, properties and pins (each with outline
 *     and, when it has any, its extension), into the data file or the text. */
int iol__eda_write_pkg(const iol_eda_sink *sink, int edaid, const dml_eda_pkg_struc *pkg, int pkg_num)
{
    GEN_ASSERT(L_PTR(sink) && L_PTR(pkg), IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    // Sized for `iol__eda_out_name`, which can give IOL_EDA_NAME_MAX + 1 characters plus the
    // terminator.
    char name[IOL_EDA_NAME_MAX + 2];
    GEN_RAISE(iol__eda_out_name(EDA_NAME(eda, pkg->name_ix), name));
    char head[IOL_EDA_NAME_MAX + 40];
    // A "# PKG <index>" comment line comes before the PKG record; `sink_len` then adds the pitch
    // and the four box values.
    std::snprintf(head, sizeof(head), "# PKG %d\nPKG %s", pkg_num, name);
    int32_t v[5] = {pkg->pitch, pkg->box[0], pkg->box[1], pkg->box[2], pkg->box[3]};
    GEN_RAISE(sink_len(sink, head, v, 5));
    GEN_RAISE(iol__eda_write_outline(sink, &pkg->outline));
    GEN_RAISE(iol__eda_write_prp(sink, edaid, &pkg->props));
    for (int k = 0; k < pkg->num_pins; k++) {
        // A copy of the pin, since the code functions below take a non-const pin.
        dml_eda_pin_struc pin = pkg->pins[k];
        GEN_RAISE(iol__eda_out_name(EDA_NAME(eda, pin.name_ix), name));
        char type[4] = "", etype[4] = "", mount[4] = "", direction[4] = "", form[4] = "";
        GEN_RAISE(dml__eda_pin_codes(&pin, type, etype, nullptr, mount));
        GEN_RAISE(dml__eda_pin_direction_code(&pin, direction));
        GEN_RAISE(dml__eda_pin_form_code(&pin, form));
        char x[32], y[32], size[32];
        iol__eda_len_str(pin.x, x);
        iol__eda_len_str(pin.y, y);
        iol__eda_len_str(pin.size, size);
        // The field order matches what `iol__eda_read_pin` reads. Only the first letter of each
        // code is written.
        GEN_RAISE(iol__eda_sink_write(sink, "PIN %s %c %s %s %s %c %c\n", name, type[0], x, y, size, etype[0],
                                      mount[0]));
        GEN_RAISE(iol__eda_write_outline(sink, &pin.shape));
        // The @PIN_EXT line is left out when direction and form are 'U' and length is 0. These are
        // the same defaults the reader uses for missing values, so a read-back pin is unchanged.
        if (direction[0] == 'U' && form[0] == 'U' && pin.length == 0)
            continue;
        std::string ext = std::string("@PIN_EXT ") + name + " ";
        if (direction[0] != 'U')
            ext += std::string("DIRECTION ") + direction[0] + " ";
        if (pin.length != 0) {
            char length[32];
            iol__eda_len_str(pin.length, length);
            ext += std::string("LENGTH ") + length + " ";
        }
        if (form[0] != 'U')
            ext += std::string("FORM ") + form[0] + " ";
        ext += "\n";
        GEN_RAISE(iol__eda_write_text(sink, ext.c_str()));
    }
    // A lone "#" line closes the package.
    GEN_RAISE(iol__eda_write_text(sink, "#\n"));
    return E_OK;
}

/* iol__eda_write_outline_file
 *     One outline to an open file through an output buffer of its own. */
int iol__eda_write_outline_file(FILE *fp, const mat_shape_struc *outline)
{
    GEN_ASSERT(L_PTR(fp), IOL_EDA_STATUS_ARG);
    // A zeroed output with only the file set, private to this call.
    iol_out_struc *out = (iol_out_struc *)GEN_CALLOC(1, sizeof(iol_out_struc));
    GEN_ASSERT(out != NULL, IOL_EDA_STATUS_ALLOC);
    out->fp = fp;
    iol_eda_sink sink = {out, nullptr};
    int status = iol__eda_write_outline(&sink, outline);
    // A null format flushes the buffered text. A flush failure is reported only when the outline
    // itself was written without error. The output is freed either way, and the file stays open
    // for the caller.
    if (iol__corsane_out_write(out, nullptr) < 0 && status == E_OK)
        status = IOL_EDA_STATUS_ARG;
    GEN_FREE(out);
    GEN_RAISE(status);
    return E_OK;
}

/* iol_serv_font.cpp
 *     Stroke font files: the characters of a font entity as line strokes and
 *     filled polygons in inches, read into the font's characters and written
 *     back in character order. */
#include "iol.h"

#include "dml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#define FONT_LINE_LEN 499
#define FONT_WORD_LEN 49
#define FONT_POINTS_START 10

namespace
{

struct font_reader {
    FILE *fp;
    int fntid;
    int line_no;
    char line[FONT_LINE_LEN + 1];
    char word[FONT_WORD_LEN + 1];
    const char *rest; /* the text after the keyword */
};

/* Reads the next statement: blanks and tabs trimmed, comments and empty
 * lines skipped, the keyword split off. false at the end of the file. */
bool next_statement(font_reader *rd)
{
    for (;;) {
        if (!std::fgets(rd->line, sizeof(rd->line), rd->fp))
            return false;
        rd->line_no++;
        char *b = rd->line;
        while (*b == ' ' || *b == '\t')
            b++;
        size_t len = std::strlen(b);
        while (len > 0 && (b[len - 1] == ' ' || b[len - 1] == '\t' || b[len - 1] == '\n' || b[len - 1] == '\r'))
            b[--len] = '\0';
        if (len == 0 || b[0] == '#')
            continue;
        size_t w = 0;
        while (b[w] && b[w] != ' ' && b[w] != '\t')
            w++;
        size_t n = w < FONT_WORD_LEN ? w : FONT_WORD_LEN;
        std::memcpy(rd->word, b, n);
        rd->word[n] = '\0';
        rd->rest = b + w;
        return true;
    }
}

bool is_word(const font_reader *rd, const char *keyword)
{
    return strcasecmp(rd->word, keyword) == 0;
}

int32_t to_units(double inch)
{
    double u = std::round(inch * DML_UNITS_PER_INCH);
    if (u > 2147483647.0)
        return 2147483647;
    if (u < -2147483647.0)
        return -2147483647;
    return (int32_t)u;
}

/* The next operand as a length in units. */
int get_length(const char **rest, int32_t *units)
{
    double v = 0;
    GEN_RAISE(gen__str_to_num(*rest, &v, rest));
    if (!*rest)
        *rest = "";
    *units = to_units(v);
    return E_OK;
}

/* The next operand's first letter, lower-cased. */
int get_letter(const char **rest, char *letter)
{
    char word[FONT_WORD_LEN + 1];
    GEN_RAISE(gen__str_get_word(*rest, word, FONT_WORD_LEN, rest));
    if (!*rest)
        *rest = "";
    GEN_ASSERT(word[0] != '\0', IOL_SERV_STATUS_ARG);
    *letter = (char)std::tolower((unsigned char)word[0]);
    return E_OK;
}

int read_line_stroke(font_reader *rd, int c)
{
    const char *p = rd->rest;
    int32_t x1, y1, x2, y2, width;
    char pol, shape;
    GEN_RAISE(get_length(&p, &x1));
    GEN_RAISE(get_length(&p, &y1));
    GEN_RAISE(get_length(&p, &x2));
    GEN_RAISE(get_length(&p, &y2));
    GEN_RAISE(get_letter(&p, &pol));
    GEN_RAISE(get_letter(&p, &shape));
    GEN_RAISE(get_length(&p, &width));
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&f, shape == 'r' ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE);
    F_SET_POLARITY(&f, pol == 'p' ? DML_F_POL_POS : DML_F_POL_NEG);
    f.sym = width;
    f.ind = -1;
    f.f.line = {x1, y1, x2, y2};
    GEN_RAISE(dml__f_fnt_char(rd->fntid, c, &f));
    return E_OK;
}

/* Corners up to "EPOLYGON" (capitals only) become one surface of the
 * character; a polygon cut off by the end of the file is dropped. */
int read_polygon(font_reader *rd, int c)
{
    const char *p = rd->rest;
    int32_t x, y;
    char pol;
    GEN_RAISE(get_length(&p, &x));
    GEN_RAISE(get_length(&p, &y));
    GEN_RAISE(get_letter(&p, &pol));
    int alloc = FONT_POINTS_START, num = 0;
    mat_point_struc *pts = (mat_point_struc *)GEN_MALLOC(alloc * sizeof(mat_point_struc));
    GEN_ASSERT(L_PTR(pts), IOL_SERV_STATUS_ARG);
    pts[num++] = {x, y};
    int status = E_OK;
    while (status == E_OK && next_statement(rd)) {
        if (std::strcmp(rd->word, "EPOLYGON") == 0) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            status = dml__f_surface_from_cont(&f, pts, num);
            if (status == E_OK) {
                F_SET_POLARITY(&f, pol == 'p' ? DML_F_POL_POS : DML_F_POL_NEG);
                status = dml__f_fnt_char(rd->fntid, c, &f);
                dml__f_arr_free(&f, 1);
            }
            GEN_FREE(pts);
            GEN_RAISE(status);
            return E_OK;
        }
        if (!is_word(rd, "LPOLYGON"))
            continue;
        const char *q = rd->rest;
        status = get_length(&q, &x);
        if (status == E_OK)
            status = get_length(&q, &y);
        if (status != E_OK)
            break;
        if (num == alloc) {
            mat_point_struc *_new_buf = (mat_point_struc *)GEN_REALLOC(pts, 2 * alloc * sizeof(mat_point_struc));
            if (!L_PTR(_new_buf))
                GEN_FREE(pts);
            GEN_ASSERT(L_PTR(_new_buf), IOL_SERV_STATUS_ARG);
            pts = _new_buf;
            alloc *= 2;
        }
        pts[num++] = {x, y};
    }
    GEN_FREE(pts);
    GEN_RAISE(status);
    return E_OK;
}

int read_character(font_reader *rd, int c)
{
    while (next_statement(rd)) {
        if (is_word(rd, "ECHAR"))
            return E_OK;
        if (is_word(rd, "LINE"))
            GEN_RAISE(read_line_stroke(rd, c));
        else if (is_word(rd, "POLYGON"))
            GEN_RAISE(read_polygon(rd, c));
    }
    return E_OK;
}

int set_size(int fntid, const char *prop, const char *rest, int status_missing)
{
    double v = 0;
    if (gen__str_to_num(rest, &v, NULL) != E_OK) {
        GEN_TRACE();
        return status_missing;
    }
    dml_data_arg a = DML_ARG(prop, to_units(v));
    GEN_RAISE(dml__data_set(fntid, &a, 1));
    return E_OK;
}

int read_font(font_reader *rd)
{
    while (next_statement(rd)) {
        if (is_word(rd, "XSIZE")) {
            GEN_RAISE(set_size(rd->fntid, "fnt_xsize", rd->rest, IOL_SERV_STATUS_FNT_SIZE));
        } else if (is_word(rd, "YSIZE")) {
            GEN_RAISE(set_size(rd->fntid, "fnt_ysize", rd->rest, IOL_SERV_STATUS_FNT_SIZE));
        } else if (is_word(rd, "OFFSET")) {
            GEN_RAISE(set_size(rd->fntid, "fnt_offset", rd->rest, IOL_SERV_STATUS_FNT_OFFSET));
        } else if (is_word(rd, "CHAR")) {
            const char *p = rd->rest;
            while (*p == ' ' || *p == '\t')
                p++;
            if (*p == '\0') {
                GEN_TRACE();
                return IOL_SERV_STATUS_FNT_CHAR;
            }
            GEN_RAISE(read_character(rd, (unsigned char)*p));
        }
    }
    return E_OK;
}

/* A length in inches with six decimals, whatever the locale. */
std::string inch6(int32_t units)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, units / (double)DML_UNITS_PER_INCH, std::chars_format::fixed, 6);
    *r.ptr = '\0';
    return buf;
}

int put(FILE *fp, const std::string &text)
{
    if (std::fputs(text.c_str(), fp) < 0 || text.empty()) {
        GEN_TRACE();
        return IOL_SERV_STATUS_FNT_WRITE;
    }
    return E_OK;
}

char pol_letter(const dml_f_struc *f)
{
    return F_POLARITY(f) == DML_F_POL_NEG ? 'N' : 'P';
}

int write_polygon(FILE *fp, const dml_f_struc *f)
{
    mat_cont_struc *cont = F_SURFACE_CONT(f);
    GEN_ASSERT(L_PTR(cont), IOL_SERV_STATUS_ARG);
    int num_poly_list = 0;
    GEN_RAISE(mat__cont_npoly(cont, &num_poly_list));
    GEN_ASSERT(num_poly_list == 1, IOL_SERV_STATUS_ARG);
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__cont_first_poly(cont, &poly));
    int nedges = C_POLY_NEDGE(poly);
    GEN_ASSERT(nedges > 0, IOL_SERV_STATUS_ARG);
    const mat_cont_struc *edges = &poly[MAT_CONT_POLY_HDR_NUM];
    for (int i = 0; i < nedges; i++)
        if (C_TYPE(&edges[i]) != MAT_CONT_TYPE_SEG)
            GEN_ASSERT(0, IOL_SERV_STATUS_ARG);
    char x[64], y[64];
    GEN_RAISE(dml__data_val2str(edges[0].e.seg.ps.x, 0, 0, 0, x));
    GEN_RAISE(dml__data_val2str(edges[0].e.seg.ps.y, 0, 0, 0, y));
    GEN_RAISE(put(fp, std::string("POLYGON ") + x + " " + y + " " + pol_letter(f) + "\n"));
    for (int i = 0; i < nedges; i++) {
        GEN_RAISE(dml__data_val2str(edges[i].e.seg.pe.x, 0, 0, 0, x));
        GEN_RAISE(dml__data_val2str(edges[i].e.seg.pe.y, 0, 0, 0, y));
        GEN_RAISE(put(fp, std::string("LPOLYGON ") + x + " " + y + "\n"));
    }
    GEN_RAISE(put(fp, "EPOLYGON\n"));
    return E_OK;
}

int write_feature(FILE *fp, const dml_f_struc *f)
{
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        GEN_RAISE(put(fp, "LINE " + inch6(F_LINE_XS(f)) + " " + inch6(F_LINE_YS(f)) + " " + inch6(F_LINE_XE(f)) + " " +
                              inch6(F_LINE_YE(f)) + " " + pol_letter(f) + " " +
                              (F_SYM_TYPE(f) == DML_F_SYM_ROUND ? 'R' : 'S') + " " + inch6(f->sym) + "\n"));
        return E_OK;
    case DML_F_TYPE_SURFACE:
        GEN_RAISE(write_polygon(fp, f));
        return E_OK;
    default:
        break;
    }
    GEN_ASSERT(0, IOL_SERV_STATUS_FNT_TYPE);
}

int write_font(FILE *fp, int fntid, int32_t xsize, int32_t ysize, int32_t offset)
{
    GEN_RAISE(put(fp, "XSIZE  " + inch6(xsize) + "\n"));
    GEN_RAISE(put(fp, "YSIZE  " + inch6(ysize) + "\n"));
    GEN_RAISE(put(fp, "OFFSET " + inch6(offset) + "\n"));
    GEN_RAISE(put(fp, "\n\n"));
    for (int c = 0; c < DML_FNT_NUM_CHARS; c++) {
        dml_f_struc *f = nullptr;
        int num = 0;
        GEN_RAISE(dml__f_fnt_char_get(fntid, c, &f, &num));
        if (num == 0)
            continue;
        int status = put(fp, std::string("CHAR ") + (char)c + "\n");
        for (int i = 0; i < num && status == E_OK; i++)
            status = write_feature(fp, &f[i]);
        if (status == E_OK)
            status = put(fp, "ECHAR\n\n");
        dml__f_arr_free(f, num);
        GEN_FREE(f);
        GEN_RAISE(status);
    }
    return E_OK;
}

} // namespace

/* iol__serv_read_font
 *     Reads a stroke font file into a font entity and marks it read.
 * Returns 0, 314502 for a file that cannot be opened, 314505 to 314507 for
 * a size, spacing or character without its operand, or the status of the
 * number reader or the data model; a failure is reported with the line
 * reached and leaves what was read before it in the font. */
int iol__serv_read_font(int fntid, const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_SERV_STATUS_ARG);
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to open file - %s")), path);
        return IOL_SERV_STATUS_FNT_OPEN;
    }
    font_reader rd;
    std::memset(&rd, 0, sizeof(rd));
    rd.fp = fp;
    rd.fntid = fntid;
    int status = read_font(&rd);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (status != E_OK) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("error while reading font file - %s, line - %d")), path,
                        rd.line_no);
        return status;
    }
    dml_data_arg a = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(fntid, &a, 1));
    return E_OK;
}

/* iol__serv_write_font
 *     Writes a font entity to a stroke font file: sizes, then every
 *     character that has features, in code order.
 * Returns 0, 314504 for an entity that is no font or a feature that is
 * neither stroke nor polygon, 314501 for a polygon that is not one closed run
 * of straight edges, 314502 for a file that cannot be opened, 314503 for a
 * failed write. */
int iol__serv_write_font(int fntid, const char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_SERV_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE;
    dml_data_arg t = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(fntid, &t, 1));
    if (type != DML_ENT_TYPE_FNT) {
        GEN_TRACE();
        return IOL_SERV_STATUS_FNT_TYPE;
    }
    int32_t xsize = 0, ysize = 0, offset = 0;
    dml_data_arg a[3] = {DML_ARG("fnt_xsize", &xsize), DML_ARG("fnt_ysize", &ysize), DML_ARG("fnt_offset", &offset)};
    GEN_RAISE(dml__data_get(fntid, a, 3));
    FILE *fp = gen__fs_fopen(path, "w", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to open file - %s")), path);
        return IOL_SERV_STATUS_FNT_OPEN;
    }
    int status = write_font(fp, fntid, xsize, ysize, offset);
    if (status == E_OK && std::fflush(fp) != 0)
        status = IOL_SERV_STATUS_FNT_WRITE;
    gen__fs_fclose(fp, __FILE__, __LINE__);
    GEN_RAISE(status);
    return E_OK;
}

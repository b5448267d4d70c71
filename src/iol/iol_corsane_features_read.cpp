/* iol_corsane_features_read.cpp
 *     Reads a layer's features file into its feature array: the symbol,
 *     attribute-name and attribute-text tables, the feature records with their
 *     attribute parts, and the contour lines of surfaces.
 *
 *     The file is read in large blocks into one buffer that is kept from file
 *     to file and grows only for a line longer than itself; lines are walked
 *     and cut in place, numbers are read without copying, and a record makes
 *     no heap allocation of its own beyond the parts the layer keeps. */
#include "dml.h"
#include "iol.h"
#include "mat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <sys/stat.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <vector>

#define IOL_MAX_WORD 199
#define IOL_MAX_CONTOUR_LINE 511
#define IOL_MAX_COORD 1016000000.0

/* The size of one block read from the file. */
#define IOL_READ_BLOCK (1 << 18)

/* No record of a feature is shorter than this many bytes with its line end,
 * so a file of n bytes holds at most n / IOL_MIN_RECORD features. */
#define IOL_MIN_RECORD 8

/* A file of at least this many bytes has the parts its records keep
 * (text strings and parameters, surface contours) carved from a memory
 * pool of its own instead of the heap one by one. */
#define IOL_POOL_FILE_SIZE (1 << 20)

/* A file of at least this many bytes gets a pool of large chunks from the
 * first block (a few percent of the file at most, in huge pages where the
 * system has them). */
#define IOL_POOL_LARGE_FILE_SIZE (32 << 20)

/* Fraction digits whose quotients the number reader keeps in a table. */
#define IOL_FRAC_DIGITS 24

namespace
{

/* The largest "$" line number but one. */
constexpr int MAX_SYM_LINE_NUM = 10000000;

struct iol_fsym_entry {
    int32_t kind; /* -1 unfilled */
    int32_t sym;
};

/* The blocks a reader keeps from surface to surface, and an empty polygon
 * and contour as a new block of ten records starts, copied into a spare to
 * use it again: a spare holds at least that many records, and whatever
 * needs more grows it as it would grow a new block, so the records built in
 * it are those a new block would hold. */
struct iol_contour_spares {
    mat_poly_struc *poly;
    mat_cont_struc *cont;
    mat_poly_struc *empty_poly;
    mat_cont_struc *empty_cont;
    int pool; /* the memory pool of the contours kept, -1 the heap */
};

/* The state of one file being read. */
struct iol_read_state {
    const char *path;
    int lyrid;
    int jobid;
    int atrid;
    int units; /* 0 inch, 1 mm */
    std::vector<iol_fsym_entry> syms;
    iol_atr_num_struc *atr_nums;
    int num_atr_nums;
    int *tinds;
    int num_tinds;
    iol_fsym_ex_struc *ext; /* the extension table, one entry per symbol-table entry */
    bool ext_stale;         /* a "$" line came after it was built */
    int64_t file_size;      /* bounds the room an "F" line reserves */
    std::vector<char> text; /* the quoted text of a text record, reused */
    dml_f_read_struc fill;  /* the layer being filled */
    /* the last attribute part read and its value set, while the tables it
     * was read with stand and it warned of nothing */
    std::string atr_part;
    bool atr_part_ok;
    dml_fatr_struc atr_vals;
    /* the last font found */
    std::string font;
    int fntid;
    /* the orientation codes of pads turned by a quarter, half and three
     * quarters, as the data model gives them (-1 not asked yet) */
    int quarter_code[4];
    /* the polygon and contour blocks reused by every surface */
    iol_contour_spares spares;
};

/* The block buffer, grown as needed and kept from file to file. */
char *iol_line_buf = nullptr;
size_t iol_line_alloc = 0;

/* Lines of an open file, walked in place in the block buffer: the unread
 * bytes are [begin, end); the first `scanned` of them hold no line end. */
struct iol_line_reader {
    FILE *fp;
    size_t begin, end, scanned;
    bool eof;
    size_t len; /* the bytes of the last line given, to its line end */
    /* of the last line given by next_record_line: whether its first ";"
     * before any NUL byte was looked for, and where it is (null: none) */
    bool semi_known;
    char *semi;
};

/* Gives the line that ends at nl (a line end in the buffer), its line end
 * replaced by a NUL, and moves the reader past it. */
[[gnu::always_inline]] inline void take_line(iol_line_reader *r, char *nl, char **line_p)
{
    *nl = 0;
    *line_p = iol_line_buf + r->begin;
    r->len = (size_t)(nl - *line_p);
    r->begin = (size_t)(nl - iol_line_buf) + 1;
    r->scanned = 0;
}

/* next_line past the bytes in the buffer: reads blocks until a line end
 * comes or the file ends. */
[[gnu::noinline]] int next_line_read(iol_line_reader *r, char **line_p, int *eof_p)
{
    *eof_p = 0;
    for (;;) {
        size_t from = r->begin + r->scanned;
        char *nl = from < r->end ? (char *)std::memchr(iol_line_buf + from, '\n', r->end - from) : nullptr;
        if (nl) {
            take_line(r, nl, line_p);
            return E_OK;
        }
        r->scanned = r->end - r->begin;
        if (r->eof) {
            if (r->begin == r->end) {
                *eof_p = 1;
                return E_OK;
            }
            iol_line_buf[r->end] = 0;
            *line_p = iol_line_buf + r->begin;
            r->len = r->end - r->begin;
            r->begin = r->end;
            r->scanned = 0;
            return E_OK;
        }
        /* the part of a line left at the end of the block moves to the front;
         * a line that fills the whole buffer makes it grow */
        if (r->begin > 0) {
            std::memmove(iol_line_buf, iol_line_buf + r->begin, r->end - r->begin);
            r->end -= r->begin;
            r->begin = 0;
        }
        if (iol_line_alloc < IOL_READ_BLOCK || iol_line_alloc - r->end < 2) {
            size_t n = iol_line_alloc < IOL_READ_BLOCK ? IOL_READ_BLOCK : iol_line_alloc * 2;
            GEN_ASSERT(n < (size_t)INT32_MAX, IOL_CORSANE_STATUS_ALLOC);
            char *b = (char *)GEN_REALLOC(iol_line_buf, n);
            GEN_ASSERT(b != NULL, IOL_CORSANE_STATUS_ALLOC);
            iol_line_buf = b;
            iol_line_alloc = n;
        }
        size_t got = std::fread(iol_line_buf + r->end, 1, iol_line_alloc - r->end - 1, r->fp);
        if (got == 0) {
            if (std::ferror(r->fp)) {
                GEN_TRACE();
                return IOL_CORSANE_STATUS_READ;
            }
            r->eof = true;
        }
        r->end += got;
    }
}

/* The first line end in [p, end), null when the bytes hold none; sixteen
 * bytes are looked at together while that many are left. */
[[gnu::always_inline]] inline char *find_line_end(char *p, char *end)
{
#if defined(__SSE2__)
    const __m128i nl = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const unsigned m = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)p), nl));
        if (m)
            return p + __builtin_ctz(m);
    }
#endif
    for (; p < end; p++)
        if (*p == '\n')
            return p;
    return nullptr;
}

/* Gives the next line, its line end replaced by a NUL (the text of a line
 * ends at its first NUL byte); *eof_p set at the end of the file. The line
 * stays valid until the next call. A line whose end is in the buffer is
 * found here, without a call. */
[[gnu::always_inline]] inline int next_line(iol_line_reader *r, char **line_p, int *eof_p)
{
    size_t from = r->begin + r->scanned;
    char *nl = from < r->end ? find_line_end(iol_line_buf + from, iol_line_buf + r->end) : nullptr;
    if (!nl)
        return next_line_read(r, line_p, eof_p);
    *eof_p = 0;
    take_line(r, nl, line_p);
    return E_OK;
}

/* The first line end in [p, end), null when the bytes hold none; with one,
 * *semi_p is the first ";" before it and before any NUL byte (null when
 * there is none). Sixteen bytes are looked at together while that many are
 * left, so that a record's line is walked once for both. */
[[gnu::always_inline]] inline char *scan_line(char *p, char *end, char **semi_p)
{
    char *semi = nullptr;
    bool looking = true;
#if defined(__SSE2__)
    const __m128i nl = _mm_set1_epi8('\n'), sc = _mm_set1_epi8(';'), zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128((const __m128i *)p);
        const unsigned m_nl = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl));
        if (looking) {
            const unsigned m_stop =
                (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, sc), _mm_cmpeq_epi8(v, zero)));
            const int at = m_stop ? __builtin_ctz(m_stop) : 16;
            if (at < 16 && (!m_nl || at < __builtin_ctz(m_nl))) {
                looking = false;
                if (p[at] == ';')
                    semi = p + at;
            }
        }
        if (m_nl) {
            *semi_p = semi;
            return p + __builtin_ctz(m_nl);
        }
    }
#endif
    for (; p < end; p++) {
        const char c = *p;
        if (c == '\n') {
            *semi_p = semi;
            return p;
        }
        if (looking && (c == ';' || c == 0)) {
            looking = false;
            if (c == ';')
                semi = p;
        }
    }
    return nullptr;
}

/* next_line for a record line: the line's first ";" before any NUL byte is
 * found on the way where the line end is in the buffer (r->semi_known). */
[[gnu::always_inline]] inline int next_record_line(iol_line_reader *r, char **line_p, int *eof_p)
{
    size_t from = r->begin + r->scanned;
    char *semi = nullptr;
    char *nl = from < r->end ? scan_line(iol_line_buf + from, iol_line_buf + r->end, &semi) : nullptr;
    if (!nl) {
        r->semi_known = false;
        return next_line_read(r, line_p, eof_p);
    }
    /* a walk that began inside the line (its start was read before) has not
     * seen all of it */
    r->semi_known = r->scanned == 0;
    r->semi = semi;
    *eof_p = 0;
    take_line(r, nl, line_p);
    return E_OK;
}

/* The quotients digit / divisor of the number reader for the first fraction
 * digits, made by the very operations gen__str_to_num performs, so that a
 * number read here is the same double to the last bit. */
struct iol_frac_table {
    double q[IOL_FRAC_DIGITS][10];
    double div_after; /* the divisor of the digit after the table's */
    iol_frac_table()
    {
        double div = 10;
        for (int k = 0; k < IOL_FRAC_DIGITS; k++) {
            for (int d = 0; d < 10; d++)
                q[k][d] = d / div;
            div *= 10;
        }
        div_after = div;
    }
};

const iol_frac_table iol_frac;

/* Reads a number as gen__str_to_num does ("[sign]digits[.digits]" after
 * white space, the same arithmetic); *rest_p is where reading stopped (the
 * terminating NUL at the end). 0, or 3 when there is no number.
 *
 * Up to 15 whole digits are gathered as an integer: every partial value
 * below 10^15 is exact in a double, so the double is the one digit-by-digit
 * multiplying gives; longer whole parts go on in doubles as that does. */
inline int scan_num(const char *p, double *value_p, const char **rest_p)
{
    while (*p == ' ' || (unsigned)(unsigned char)*p - '\t' <= (unsigned)('\r' - '\t'))
        p++;
    bool neg = false;
    if (*p == '-' || *p == '+')
        neg = *p++ == '-';
    const char *from = p;
    uint64_t whole = 0;
    unsigned d;
    while ((d = (unsigned)(unsigned char)*p - '0') <= 9 && p - from < 15) {
        whole = whole * 10 + d;
        p++;
    }
    double v = (double)whole;
    while ((d = (unsigned)(unsigned char)*p - '0') <= 9) {
        v = v * 10 + (int)d;
        p++;
    }
    bool digits = p != from;
    if (*p == '.') {
        from = ++p;
        for (int k = 0; k < IOL_FRAC_DIGITS && (d = (unsigned)(unsigned char)*p - '0') <= 9; k++) {
            v += iol_frac.q[k][d];
            p++;
        }
        if ((d = (unsigned)(unsigned char)*p - '0') <= 9) {
            double div = iol_frac.div_after;
            while ((d = (unsigned)(unsigned char)*p - '0') <= 9) {
                v += (int)d / div;
                div *= 10;
                p++;
            }
        }
        digits = digits || p != from;
        if (*p == '.')
            return 3;
    }
    /* a sign after the number ends it, as any other character does */
    if (!digits)
        return 3;
    *value_p = neg ? -v : v;
    *rest_p = p;
    return E_OK;
}

/* The upper case of a letter of a record's or contour line's kind: only
 * ASCII letters name a kind. */
inline char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

inline bool ascii_letter(char c)
{
    return (unsigned)((c | 0x20) - 'a') <= (unsigned)('z' - 'a');
}

bool iol_keep_poly_dir = false;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char *skip_blanks(const char *p)
{
    while (*p && is_blank(*p))
        p++;
    return p;
}

/* Reads one number field. */
inline int next_num(const char **p, double *v)
{
    int status = scan_num(*p, v, p);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* A whole number in any form the number reader takes. */
[[gnu::noinline]] int next_int_num(const char **p, int *v)
{
    double d = 0;
    GEN_RAISE(next_num(p, &d));
    GEN_ASSERT(std::fabs(d) < 2147483647.0, IOL_CORSANE_STATUS_ARG);
    *v = (int)d;
    return E_OK;
}

/* The start of a number: past the blanks and its sign, with the character
 * there in *c_p; whether the sign was a minus. */
[[gnu::always_inline]] inline bool number_start(const unsigned char **s_p, unsigned *c_p)
{
    const unsigned char *s = *s_p;
    unsigned c = *s;
    while (c == ' ')
        c = *++s;
    const bool neg = c == '-';
    if (c == '-' || c == '+')
        c = *++s;
    *s_p = s;
    *c_p = c;
    return neg;
}

[[gnu::always_inline]] inline int next_int(const char **p, int *v)
{
    /* the common form, at most nine digits and no point, needs no double */
    const unsigned char *s = (const unsigned char *)*p;
    unsigned c;
    const bool neg = number_start(&s, &c);
    const unsigned char *from = s;
    int n = 0;
    unsigned d;
    while ((d = c - '0') <= 9 && s - from < 9) {
        n = n * 10 + (int)d;
        c = *++s;
    }
    if (s != from && c - '0' > 9 && c != '.') {
        *v = neg ? -n : n;
        *p = (const char *)s;
        return E_OK;
    }
    return next_int_num(p, v);
}

/* Reads one word of at most IOL_MAX_WORD characters; an empty word is an error. */
int next_word(const char **p, char *word)
{
    const char *s = skip_blanks(*p);
    int n = 0;
    while (s[n] && !is_blank(s[n]) && n < IOL_MAX_WORD) {
        word[n] = s[n];
        n++;
    }
    word[n] = 0;
    *p = s + n;
    while (**p && !is_blank(**p))
        (*p)++;
    GEN_ASSERT(n > 0, IOL_CORSANE_STATUS_ARG);
    return E_OK;
}

[[gnu::always_inline]] inline char next_char(const char **p)
{
    const char *s = skip_blanks(*p);
    char c = *s;
    if (c)
        s++;
    while (*s && !is_blank(*s))
        s++;
    *p = s;
    return c;
}

double round_away(double v)
{
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

/* A coordinate or length of the file in units, rounded half away from
 * zero; beyond the coordinate bound it is refused. Within the bound the
 * conversion to an integer truncates as trunc does, so no library call is
 * needed: |trunc(r)| <= bound exactly when |r| < bound + 1. */
inline int to_units(double v, int units, int32_t *out)
{
    double u = units ? v / 25.4 * 1000 * 10160 : v * 1000 * 10160;
    double r = u >= 0 ? u + 0.5 : u - 0.5;
    if (!(std::fabs(r) < IOL_MAX_COORD + 1)) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_FORMAT;
    }
    *out = (int32_t)r;
    return E_OK;
}

/* The units in one step of the last fraction digit, by units and number
 * of fraction digits, while that is a whole number. */
const int64_t iol_coord_step[2][6] = {{10160000, 1016000, 101600, 10160, 1016, 0},
                                      {400000, 40000, 4000, 400, 40, 4}};

/* A coordinate of at most ten whole digits and as many fraction digits as
 * keep its exact value in units whole (four in inches, five in mm) is that
 * whole number: the double reading and rounding give it too, as their error
 * stays far below half a unit. Other forms go the double way. */
[[gnu::always_inline]] inline int next_coord(const char **p, int units, int32_t *out)
{
    /* the character under the cursor is kept in c as the cursor moves */
    const unsigned char *s = (const unsigned char *)*p;
    unsigned c;
    const bool neg = number_start(&s, &c);
    const unsigned char *from = s;
    uint64_t n = 0;
    unsigned d;
    /* digits past the form's limits only send the number the double way */
    while ((d = c - '0') <= 9) {
        n = n * 10 + d;
        c = *++s;
    }
    size_t whole = (size_t)(s - from), k = 0;
    if (c == '.') {
        const unsigned char *f = ++s;
        c = *s;
        while ((d = c - '0') <= 9) {
            n = n * 10 + d;
            c = *++s;
        }
        k = (size_t)(s - f);
    }
    if (whole <= 10 && k <= (size_t)(units ? 5 : 4) && (whole | k) != 0 && c != '.') {
        uint64_t u = n * (uint64_t)iol_coord_step[units ? 1 : 0][k];
        if (u > (uint64_t)IOL_MAX_COORD) {
            GEN_TRACE();
            return IOL_CORSANE_STATUS_FORMAT;
        }
        *out = (int32_t)(neg ? -(int64_t)u : (int64_t)u);
        *p = (const char *)s;
        return E_OK;
    }
    double v = 0;
    GEN_RAISE(next_num(p, &v));
    GEN_RAISE(to_units(v, units, out));
    return E_OK;
}

/* A resize factor in mils or microns, in units. */
int32_t resize_units(double v, int units)
{
    return (int32_t)round_away(units ? v * 400 : v * 10160);
}

[[gnu::always_inline]] inline int sym_entry(const iol_read_state *st, int num, iol_fsym_entry *e)
{
    if (num < 0 || num >= (int)st->syms.size() || st->syms[num].kind < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_FORMAT;
    }
    *e = st->syms[num];
    return E_OK;
}

bool is_pos(char c)
{
    return c == 'P' || c == 'p';
}

bool is_yes(char c)
{
    return c == 'Y' || c == 'y';
}

/* The orientation field: a code below 8 carries quarter turns and the
 * mirror bit, 8 and above the mirror and an angle in degrees. The angle is
 * taken modulo whole turns (exactly), so that a number of any size names an
 * angle the turn's normalisation reaches in a step; a number past the range
 * of a double is refused. */
[[gnu::noinline]] int read_orient_free(const char **p, int code, int *mirror, double *angle);

[[gnu::always_inline]] inline int read_orient(const char **p, int *mirror, double *angle)
{
    int code = 0;
    GEN_RAISE(next_int(p, &code));
    if (code < 8) {
        *mirror = (code & 4) ? 1 : 0;
        *angle = (code & 3) * 90.0;
        return E_OK;
    }
    return read_orient_free(p, code, mirror, angle);
}

/* read_orient for a code of 8 and above: the angle follows. */
int read_orient_free(const char **p, int code, int *mirror, double *angle)
{
    *mirror = (code - 8) & 1;
    GEN_RAISE(next_num(p, angle));
    if (!std::isfinite(*angle)) {
        gen__log_report("ERROR", "Illegal angle - a number past the range of angles");
        return IOL_CORSANE_STATUS_ARG;
    }
    *angle = std::fmod(*angle, 360.0);
    return E_OK;
}

void init_f(dml_f_struc *f, int type)
{
    std::memset(f, 0, sizeof(*f));
    F_SET_TYPE(f, type);
    f->ind = -1;
}

void set_deleted_line(dml_f_struc *f)
{
    init_f(f, DML_F_TYPE_LINE);
    F_SET_DELETE(f, 1);
}

int fsym_line(iol_read_state *st, const char *rest)
{
    const char *p = rest;
    int num = 0;
    GEN_RAISE(next_int(&p, &num));
    if (num < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_SYM_NUM;
    }
    /* the number indexes a table grown to it: a short line must not ask
     * for gigabytes (a written file numbers its symbols from 0 in order) */
    if (num >= MAX_SYM_LINE_NUM) {
        gen__log_report("ERROR", "Illegal symbol number - %d (0 to %d)", num, MAX_SYM_LINE_NUM - 1);
        return IOL_CORSANE_STATUS_ARG;
    }
    char name[IOL_MAX_WORD + 1];
    GEN_RAISE(next_word(&p, name));
    for (char *c = name; *c; c++)
        *c = (char)std::tolower((unsigned char)*c);
    int units = st->units;
    char u = next_char(&p);
    if (u == 'M' || u == 'm')
        units = 1;
    else if (u == 'I' || u == 'i')
        units = 0;
    int kind = -1, sym = 0;
    int status = dml__fsym_get_by_name(st->jobid, name, units, 1, &kind, &sym);
    if (status == DML_FSYM_STATUS_NO_SYM) {
        /* A special symbol that is not in memory: its name becomes a folder of
         * the job, so it must be a legal entity name first. */
        GEN_RAISE(dml__data_check_name(name));
        int symid = NULL_DID;
        GEN_RAISE(iol__corsane_sym_read(st->jobid, name, &symid));
        status = dml__fsym_get_by_name(st->jobid, name, 0, 1, &kind, &sym);
    }
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    if (num >= (int)st->syms.size())
        st->syms.resize((size_t)num + 10, iol_fsym_entry{-1, 0});
    st->syms[num] = {kind, sym};
    return E_OK;
}

int read_line_rec(iol_read_state *st, const char *rest, dml_f_struc *f)
{
    const char *p = rest;
    init_f(f, DML_F_TYPE_LINE);
    int32_t xs, ys, xe, ye;
    GEN_RAISE(next_coord(&p, st->units, &xs));
    GEN_RAISE(next_coord(&p, st->units, &ys));
    GEN_RAISE(next_coord(&p, st->units, &xe));
    GEN_RAISE(next_coord(&p, st->units, &ye));
    int num = 0;
    double resize = 0;
    GEN_RAISE(next_int(&p, &num));
    if (num < 0) {
        GEN_RAISE(next_int(&p, &num));
        GEN_RAISE(next_num(&p, &resize));
    }
    char pol = next_char(&p);
    int dcode = 0;
    GEN_RAISE(next_int(&p, &dcode));
    iol_fsym_entry e;
    GEN_RAISE(sym_entry(st, num, &e));
    F_SET_SYM_TYPE(f, e.kind);
    f->sym = e.sym;
    F_SET_POLARITY(f, is_pos(pol) ? DML_F_POL_POS : DML_F_POL_NEG);
    F_SET_DCODE(f, dcode);
    f->f.line = {xs, ys, xe, ye};
    int32_t r = resize != 0 ? resize_units(resize, st->units) : 0;
    if (r != 0)
        GEN_RAISE(dml__f_resize(f, r, NULL));
    return E_OK;
}

/* Builds the extension table from the symbol table read so far, when a
 * "$" line came after the last one. */
int build_ext(iol_read_state *st)
{
    if (!st->ext_stale)
        return E_OK;
    if (st->ext)
        GEN_FREE(st->ext);
    st->ext = nullptr;
    std::vector<iol_fsym_struc> list(st->syms.size());
    for (size_t i = 0; i < st->syms.size(); i++)
        list[i] = {st->syms[i].kind, st->syms[i].sym};
    GEN_RAISE(iol__corsane_write_sym_table(list.data(), (int)list.size(), st->units, nullptr, &st->ext));
    st->ext_stale = false;
    return E_OK;
}

int read_pad_rec(iol_read_state *st, const char *rest, dml_f_struc *f)
{
    const char *p = rest;
    init_f(f, DML_F_TYPE_PAD);
    int32_t x, y;
    GEN_RAISE(next_coord(&p, st->units, &x));
    GEN_RAISE(next_coord(&p, st->units, &y));
    int num = 0;
    double resize = 0;
    GEN_RAISE(next_int(&p, &num));
    if (num == -1) {
        GEN_RAISE(next_int(&p, &num));
        GEN_RAISE(next_num(&p, &resize));
    }
    iol_fsym_entry e;
    GEN_RAISE(sym_entry(st, num, &e));
    GEN_RAISE(build_ext(st));
    const iol_fsym_ex_struc *ex = st->ext ? &st->ext[num] : nullptr;
    int32_t base_offset = 0;
    if (ex && e.kind == DML_F_SYM_SPECIAL) {
        e.kind = ex->sym_type;
        e.sym = ex->sym;
    }
    if (ex && resize == 0)
        base_offset = ex->base_offset;
    char pol = next_char(&p);
    int dcode = 0;
    GEN_RAISE(next_int(&p, &dcode));
    int mirror = 0;
    double angle = 0;
    GEN_RAISE(read_orient(&p, &mirror, &angle));
    if (ex && st->syms[num].kind == DML_F_SYM_SPECIAL)
        angle += ex->rotation;
    F_SET_SYM_TYPE(f, e.kind);
    f->sym = e.sym;
    F_SET_POLARITY(f, is_pos(pol) ? DML_F_POL_POS : DML_F_POL_NEG);
    F_SET_DCODE(f, dcode);
    F_SET_MIRROR(f, mirror);
    f->f.pad = {x, y};
    int32_t r = resize != 0 ? resize_units(resize, st->units) : base_offset;
    if (r != 0)
        GEN_RAISE(dml__f_resize(f, r, NULL));
    if (angle != 0) {
        const int k = angle == 90.0 ? 1 : angle == 180.0 ? 2 : angle == 270.0 ? 3 : 0;
        int code = k ? st->quarter_code[k] : -1;
        if (code < 0) {
            GEN_RAISE(dml__trans_angle_to_orient(angle * M_PI / 180.0, &code));
            if (k)
                st->quarter_code[k] = code;
        }
        if (code == DML_F_ORIENT_FREE)
            GEN_RAISE(dml__f_pad_rotate(st->jobid, st->units, f, angle, F_SYM_TYPE(f), f->sym));
        else
            F_SET_ORIENT(f, code);
    }
    return E_OK;
}

int read_arc_rec(iol_read_state *st, const char *rest, dml_f_struc *f)
{
    const char *p = rest;
    init_f(f, DML_F_TYPE_ARC);
    int32_t v[6];
    for (int i = 0; i < 6; i++)
        GEN_RAISE(next_coord(&p, st->units, &v[i]));
    int num = 0, dcode = 0;
    GEN_RAISE(next_int(&p, &num));
    char pol = next_char(&p);
    GEN_RAISE(next_int(&p, &dcode));
    char cw = next_char(&p);
    iol_fsym_entry e;
    GEN_RAISE(sym_entry(st, num, &e));
    F_SET_SYM_TYPE(f, e.kind);
    f->sym = e.sym;
    F_SET_POLARITY(f, is_pos(pol) ? DML_F_POL_POS : DML_F_POL_NEG);
    F_SET_DCODE(f, dcode);
    F_SET_ARC_CW(f, is_yes(cw) ? 1 : 0);
    f->f.arc = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return E_OK;
}

/* Appends a straight or arc edge from the current point. */
int add_edge(mat_poly_struc **poly, mat_point_struc *cur, const int32_t *v, bool arc, bool cw)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    if (arc) {
        s.type = MAT_SHAPE_CURVE;
        s.s.curve.ps = *cur;
        s.s.curve.pe = {v[0], v[1]};
        s.s.curve.pc = {v[2], v[3]};
        s.s.curve.flags = cw ? MAT_CURVE_CW : 0;
    } else {
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = *cur;
        s.s.seg.pe = {v[0], v[1]};
    }
    GEN_RAISE(mat__poly_add_shapes(poly, &s, 1));
    *cur = {v[0], v[1]};
    return E_OK;
}

/* Ends an open polygon: drops it when it is tiny, else appends it. The
 * polygon is released, or with spare_p kept there to be used again. */
int end_polygon(mat_poly_struc **poly_p, bool hole, mat_cont_struc **cont_p, mat_poly_struc **spare_p)
{
    mat_poly_struc *poly = *poly_p;
    *poly_p = nullptr;
    struct keep_or_free {
        mat_poly_struc *poly, **spare_p;
        ~keep_or_free()
        {
            if (spare_p)
                *spare_p = poly;
            else
                mat__poly_free(poly);
        }
    } release = {poly, spare_p};
    int nedge = 0;
    int status = mat__poly_remove_small_segs(poly);
    if (status == E_OK)
        status = mat__poly_nedge(poly, &nedge);
    bool closed = status == E_OK;
    if (closed && nedge > 0)
        closed = mat__poly_close(poly) == E_OK;
    mat_limits_struc lim = {0, 0, 0, 0};
    if (closed && nedge > 0)
        closed = mat__poly_limits(poly, &lim) == E_OK;
    bool keep = closed && nedge > 0 && (int64_t)lim.x_max - lim.x_min >= 10 && (int64_t)lim.y_max - lim.y_min >= 10;
    if (keep && iol_keep_poly_dir) {
        int is_island = 0;
        status = mat__poly_orient_area(poly, &is_island);
        if (status == E_OK && (is_island != 0) == hole)
            status = mat__poly_reverse(poly);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
    if (keep) {
        status = mat__cont_add_poly(poly, cont_p);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
    return E_OK;
}

} // namespace

/* iol__corsane_set_keep_poly_dir
 *     Sets whether the reader turns polygons whose direction disagrees with
 *     their island or hole word. */
int iol__corsane_set_keep_poly_dir(bool flag)
{
    iol_keep_poly_dir = flag;
    return E_OK;
}

/* iol__corsane_quoted_text
 *     Copies the characters between the first apostrophe of str and the last
 *     one after it; *new_str_p points after the closing one.
 * Returns 0, or 60032 when either apostrophe is missing. */
int iol__corsane_quoted_text(const char *str, char *text, const char **new_str_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (text) && L_PTR (new_str_p), IOL_CORSANE_STATUS_ARG);
    const char *first = std::strchr(str, '\'');
    const char *last = first ? std::strrchr(first + 1, '\'') : nullptr;
    if (!first || !last) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_QUOTE;
    }
    size_t n = (size_t)(last - first - 1);
    std::memcpy(text, first + 1, n);
    text[n] = 0;
    *new_str_p = last + 1;
    return E_OK;
}

namespace
{

/* A contour being built from its lines. With spares the polygon and the
 * contour blocks are kept there when they end and used again (the caller
 * gets an exact copy of the contour); else each contour and polygon is a
 * block of its own. */
struct iol_contour_build {
    int units;
    mat_cont_struc *cont;
    mat_poly_struc *poly;
    bool hole;
    mat_point_struc cur;
    iol_contour_spares *spares;
};

/* One contour line, trimmed; *end_p set for the line that ends the contour. */
int contour_line(iol_contour_build *b, const char *line, bool *end_p)
{
    *end_p = false;
    if (!line[0] || line[0] == '#')
        return E_OK;
    if (line[0] != 'O' && line[0] != 'o') {
        *end_p = true;
        return E_OK;
    }
    char kind = ascii_upper(line[1]);
    const char *p = line + 2;
    if (kind == 'B') {
        if (b->poly) {
            GEN_TRACE();
            return IOL_CORSANE_STATUS_FORMAT;
        }
        int32_t x = 0, y = 0;
        GEN_RAISE(next_coord(&p, b->units, &x));
        GEN_RAISE(next_coord(&p, b->units, &y));
        char w = next_char(&p);
        b->hole = w == 'h' || w == 'H';
        iol_contour_spares *sp = b->spares;
        if (!b->cont && sp && sp->cont) {
            b->cont = sp->cont;
            sp->cont = nullptr;
            mat__cont_forget(b->cont);
            std::memcpy(b->cont, sp->empty_cont, 2 * sizeof(mat_cont_struc));
        } else if (!b->cont) {
            GEN_RAISE(mat__cont_alloc(10, &b->cont, __FILE__, __LINE__));
        }
        if (sp && sp->poly) {
            b->poly = sp->poly;
            sp->poly = nullptr;
            std::memcpy(b->poly, sp->empty_poly, 2 * sizeof(mat_cont_struc));
        } else {
            GEN_RAISE(mat__poly_alloc(10, &b->poly, __FILE__, __LINE__));
        }
        b->cur = {x, y};
    } else if (kind == 'S' || kind == 'C') {
        if (!b->poly) {
            GEN_TRACE();
            return IOL_CORSANE_STATUS_FORMAT;
        }
        int32_t v[4] = {0, 0, 0, 0};
        int n = kind == 'S' ? 2 : 4;
        for (int i = 0; i < n; i++)
            GEN_RAISE(next_coord(&p, b->units, &v[i]));
        bool cw = kind == 'C' && is_yes(next_char(&p));
        GEN_RAISE(add_edge(&b->poly, &b->cur, v, kind == 'C', cw));
    } else if (kind == 'E') {
        if (!b->poly) {
            GEN_TRACE();
            return IOL_CORSANE_STATUS_FORMAT;
        }
        GEN_RAISE(end_polygon(&b->poly, b->hole, &b->cont, b->spares ? &b->spares->poly : nullptr));
    }
    return E_OK;
}

/* Ends the lines of a contour: a polygon still open is an error; on any
 * failure the contour is freed. */
int contour_finish(iol_contour_build *b, int status, mat_cont_struc **contour_p)
{
    if (status == E_OK && b->poly) {
        GEN_TRACE();
        status = IOL_CORSANE_STATUS_FORMAT;
    }
    iol_contour_spares *sp = b->spares;
    if (b->poly && sp && !sp->poly)
        sp->poly = b->poly;
    else if (b->poly)
        mat__poly_free(b->poly);
    b->poly = nullptr;
    if (sp && b->cont) {
        /* the caller gets an exact copy; the block stays for the next contour */
        mat_cont_struc *cont = b->cont;
        b->cont = nullptr;
        if (!sp->cont)
            sp->cont = cont;
        else
            mat__cont_free(cont);
        if (status == E_OK) {
            int before = gen__mem_pool_use(sp->pool);
            status = mat__cont_dup(sp->cont, contour_p, __FILE__, __LINE__);
            gen__mem_pool_use(before);
        }
        return status;
    }
    if (status != E_OK) {
        if (b->cont)
            mat__cont_free(b->cont);
        b->cont = nullptr;
        return status;
    }
    *contour_p = b->cont;
    return E_OK;
}

/* Counts one contour line and takes it in without its leading white
 * space (white space at its end changes nothing a contour line says); true
 * when the contour ends there or the line fails (*status_p). */
bool contour_take(iol_contour_build *b, char *line, int *line_count_p, int *status_p)
{
    (*line_count_p)++;
    const char *p = line;
    /* a letter is never white space, whatever the character set */
    while (*p && (*p == ' ' || (!ascii_letter(*p) && gen__str_is_space((unsigned char)*p))))
        p++;
    bool end = false;
    *status_p = contour_line(b, p, &end);
    return *status_p != E_OK || end;
}

/* The contour lines after an S record, walked in place; the polygon and
 * contour blocks are taken from and left in spares. */
int rec_parse_lines(iol_line_reader *r, int units, int *line_count_p, iol_contour_spares *spares,
                    mat_cont_struc **contour_p)
{
    *contour_p = nullptr;
    if (!spares->empty_poly)
        GEN_RAISE(mat__poly_alloc(10, &spares->empty_poly, __FILE__, __LINE__));
    if (!spares->empty_cont)
        GEN_RAISE(mat__cont_alloc(10, &spares->empty_cont, __FILE__, __LINE__));
    iol_contour_build b = {units, nullptr, nullptr, false, {0, 0}, spares};
    int status = E_OK;
    for (;;) {
        char *line = nullptr;
        int eof = 0;
        if ((status = next_line(r, &line, &eof)) != E_OK || eof)
            break;
        /* a contour line is read to at most its first 512 characters (past
         * a NUL byte before them the cut changes nothing) */
        if (r->len > IOL_MAX_CONTOUR_LINE + 1)
            line[IOL_MAX_CONTOUR_LINE + 1] = 0;
        if (contour_take(&b, line, line_count_p, &status))
            break;
    }
    GEN_RAISE(contour_finish(&b, status, contour_p));
    return E_OK;
}

} // namespace

/* iol__corsane_rec_parse
 *     Reads contour lines from fp into a new contour (the caller frees it);
 *     NULL when no polygon began. The line after the last contour line is
 *     consumed. Returns 0, 60009 for lines out of order, or a raised status. */
int iol__corsane_rec_parse(FILE *fp, int units, int *line_count_p, mat_cont_struc **contour_p)
{
    GEN_ASSERT(L_PTR (fp) && L_PTR (line_count_p) && L_PTR (contour_p), IOL_CORSANE_STATUS_ARG);
    *contour_p = nullptr;
    iol_contour_build b = {units, nullptr, nullptr, false, {0, 0}, nullptr};
    char line[IOL_MAX_CONTOUR_LINE + 2];
    int status = E_OK;
    for (;;) {
        if (!std::fgets(line, sizeof(line), fp))
            break;
        size_t len = std::strlen(line);
        if (len > 0 && line[len - 1] != '\n' && !std::feof(fp)) {
            /* the rest of an overlong line is not read as a line of its own */
            int c;
            while ((c = std::fgetc(fp)) != EOF && c != '\n') {
            }
        }
        if (contour_take(&b, line, line_count_p, &status))
            break;
    }
    GEN_RAISE(contour_finish(&b, status, contour_p));
    return E_OK;
}

namespace
{

int read_surface_rec(iol_read_state *st, const char *rest, iol_line_reader *r, int *line_count_p, dml_f_struc *f)
{
    const char *p = rest;
    init_f(f, DML_F_TYPE_SURFACE);
    char pol = next_char(&p);
    int dcode = 0;
    GEN_RAISE(next_int(&p, &dcode));
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(rec_parse_lines(r, st->units, line_count_p, &st->spares, &cont));
    if (!cont) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_FORMAT;
    }
    mat_cont_kind kind = UNDEF_C;
    int status = mat__cont_type(cont, &kind);
    if (status != E_OK) {
        mat__cont_free(cont);
        GEN_TRACE();
        return status;
    }
    if (kind == EMPTY_C) {
        mat__cont_free(cont);
        set_deleted_line(f);
        return E_OK;
    }
    /* the layer keeps the contour at its exact size */
    if (C_LEGAL_CONT(cont) && cont[0].e.hdr.nalloc > cont[0].e.hdr.nrec) {
        void *fit = GEN_REALLOC(cont, (size_t)cont[0].e.hdr.nrec * sizeof(mat_cont_struc));
        if (fit) {
            cont = (mat_cont_struc *)fit;
            cont[0].e.hdr.nalloc = cont[0].e.hdr.nrec;
        }
    }
    F_SET_POLARITY(f, is_pos(pol) ? DML_F_POL_POS : DML_F_POL_NEG);
    F_SET_DCODE(f, dcode);
    F_SURFACE_CONT(f) = cont;
    return E_OK;
}

/* Whether two texts are the same; inline, as the texts compared for each
 * record (a font name, an attribute part) are short. */
[[gnu::always_inline]] inline bool same_text(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

/* The font of a text; the last one found is kept until a symbol line. */
int font_id(iol_read_state *st, const char *font, int *fntid)
{
    if (st->fntid != NULL_DID && same_text(st->font.c_str(), font)) {
        *fntid = st->fntid;
        return E_OK;
    }
    int32_t exists = 0;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_FNT, font, st->jobid, 0, &exists, fntid));
    if (!exists) {
        gen__log_report("ERROR", "font does not exist - %s", font);
        return DML_F_STATUS_FNT_MISSING;
    }
    st->font = font;
    st->fntid = *fntid;
    return E_OK;
}

/* A text or barcode record; last_quote is the line's last apostrophe. */
int read_text_rec(iol_read_state *st, const char *rest, dml_f_struc *f, bool bar, const char *last_quote)
{
    const char *p = rest;
    init_f(f, DML_F_TYPE_TEXT);
    int32_t x, y;
    GEN_RAISE(next_coord(&p, st->units, &x));
    GEN_RAISE(next_coord(&p, st->units, &y));
    char bar_name[IOL_MAX_WORD + 1] = "";
    if (bar)
        GEN_RAISE(next_word(&p, bar_name));
    char font[IOL_MAX_WORD + 1];
    GEN_RAISE(next_word(&p, font));
    char pol = next_char(&p);
    int mirror = 0;
    double angle = 0;
    GEN_RAISE(read_orient(&p, &mirror, &angle));
    int32_t xsize = 0, ysize = 0;
    double width = 0;
    int bar_bits = 0;
    if (bar) {
        char e = next_char(&p);
        GEN_ASSERT(e == 'E' || e == 'e', IOL_CORSANE_STATUS_ARG);
        GEN_RAISE(next_coord(&p, st->units, &xsize));
        GEN_RAISE(next_coord(&p, st->units, &ysize));
        for (int bit = 3; bit <= 6; bit++)
            if (is_yes(next_char(&p)))
                bar_bits |= 1 << bit;
        char pos = next_char(&p);
        if (pos != 'T' && pos != 't')
            bar_bits |= 1 << 7;
    } else {
        GEN_RAISE(next_coord(&p, st->units, &xsize));
        GEN_RAISE(next_coord(&p, st->units, &ysize));
        GEN_RAISE(next_num(&p, &width));
    }
    /* the text runs from the first apostrophe to the last one after it, as
     * iol__corsane_quoted_text takes it; the last is the line's, found with
     * the line (the attribute part cut off comes after it) */
    const char *first = std::strchr(p, '\'');
    if (!first || first >= last_quote) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_QUOTE;
    }
    const size_t n = (size_t)(last_quote - first - 1);
    if (st->text.size() < n + 1)
        st->text.resize(n + 1);
    char *text = st->text.data();
    std::memcpy(text, first + 1, n);
    text[n] = 0;
    const char *after = last_quote + 1;
    int version = 0;
    if (!bar) {
        double v = 0;
        const char *q = skip_blanks(after);
        /* a number past the int range is no version, as a field that is no
         * number is none */
        if (*q && scan_num(q, &v, &q) == E_OK && std::fabs(v) < 2147483647.0)
            version = (int)v;
    }
    if (bar) {
        int type = 0;
        GEN_RAISE(dml__f_bar_type(bar_name, &type));
        GEN_RAISE(dml__f_bar_set(st->jobid, f, st->lyrid, font, type, x, y, xsize, ysize, text, !is_pos(pol),
                                 angle * M_PI / 180.0, mirror, bar_bits, 0));
        return E_OK;
    }
    int fntid = NULL_DID;
    GEN_RAISE(font_id(st, font, &fntid));
    int before = gen__mem_pool_use(st->spares.pool);
    int status = dml__f_text_set(f, text, xsize, ysize, width);
    gen__mem_pool_use(before);
    GEN_RAISE(status);
    f->f.text.x = x;
    f->f.text.y = y;
    f->fntid = fntid;
    F_SET_POLARITY(f, is_pos(pol) ? DML_F_POL_POS : DML_F_POL_NEG);
    F_SET_MIRROR(f, mirror);
    F_SET_TEXT_FLAG(f, version & 1);
    if (angle != 0)
        GEN_RAISE(dml__trans_f_set_angle(angle * M_PI / 180.0, f));
    return E_OK;
}

/* Appends a parsed record; an unstorable one leaves a deleted line so the
 * layer keeps one slot per record of the file. */
int store_f(iol_read_state *st, dml_f_struc *f, int line_no, const char *atr_part, int watch_num)
{
    int ind = -1;
    if (dml__f_read_add(&st->fill, f, &ind) != E_OK) {
        int status = dml__f_rebuild(f);
        if (status != E_OK) {
            /* the record's own blocks (a text's string and parameters) go
             * with it */
            dml__f_arr_free(f, 1);
            GEN_TRACE();
            return status;
        }
        if (dml__f_read_add(&st->fill, f, &ind) != E_OK) {
            dml__f_arr_free(f, 1);
            set_deleted_line(f);
            GEN_RAISE(dml__f_read_add(&st->fill, f, &ind));
        }
    }
    GEN_RAISE(dml__f_read_src_line(&st->fill, ind, line_no));
    if (atr_part) {
        /* records of one attribute part get one value set */
        if (!st->atr_part_ok || !same_text(st->atr_part.c_str(), atr_part)) {
            st->atr_part_ok = false;
            int warnings = iol__corsane_str2fatr_warnings();
            st->atr_vals.num_val = 0;
            GEN_RAISE(iol__corsane_str2fatr_num(st->lyrid, st->atrid, ind, atr_part, st->atr_nums, st->num_atr_nums,
                                                st->tinds, st->num_tinds, watch_num, nullptr, &st->atr_vals));
            if (iol__corsane_str2fatr_warnings() == warnings) {
                st->atr_part = atr_part;
                st->atr_part_ok = true;
            }
        }
        if (st->atr_vals.num_val > 0)
            GEN_RAISE(dml__fatr_read_set(&st->fill, &st->atr_vals, ind));
    }
    return E_OK;
}

int read_lines(iol_read_state *st, iol_line_reader *r, int *line_count_p, int watch_num)
{
    for (;;) {
        int eof = 0;
        char *line = nullptr;
        GEN_RAISE(next_record_line(r, &line, &eof));
        if (eof)
            return E_OK;
        (*line_count_p)++;
        int line_no = *line_count_p - 1;
        while (*line && is_blank(*line))
            line++;
        if (!*line || *line == '#')
            continue;
        char kind = ascii_upper(*line);
        char *rest = line + 1;
        switch (kind) {
        case 'F': {
            char *s = rest;
            gen__str_trim_space(s);
            bool digits = *s != 0;
            for (char *c = s; *c; c++)
                if (!std::strchr("-0123456789", *c))
                    digits = false;
            if (digits) {
                /* the room is never more than the file can hold */
                long n = std::strtol(s, nullptr, 10);
                if (n >= 1 && n < INT32_MAX)
                    n = (long)std::min<int64_t>(n, st->file_size / IOL_MIN_RECORD);
                if (n >= 1 && n < INT32_MAX)
                    GEN_RAISE(dml__f_reserve(st->lyrid, (int)n));
            }
            continue;
        }
        case 'U': {
            const char *p = skip_blanks(rest);
            if (*p == 'M' || *p == 'm')
                st->units = 1;
            else if (*p == 'I' || *p == 'i')
                st->units = 0;
            dml_table[st->lyrid].ptr.lyr->units = (uint8_t)st->units;
            continue;
        }
        case '$':
            st->fntid = NULL_DID; /* a symbol read may bring fonts */
            GEN_RAISE(fsym_line(st, rest));
            st->ext_stale = true;
            continue;
        case '@':
            st->atr_part_ok = false;
            GEN_RAISE(iol__corsane_str2atr_nums(st->lyrid, rest, &st->atr_nums, &st->num_atr_nums));
            continue;
        case '&':
            st->atr_part_ok = false;
            GEN_RAISE(iol__corsane_str2txt_inds(st->lyrid, rest, &st->tinds, &st->num_tinds));
            continue;
        case 'L':
        case 'P':
        case 'A':
        case 'S':
        case 'T':
        case 'B':
            break;
        default:
            continue;
        }
        /* the attribute part: after the text's last apostrophe for a text or
         * barcode, else after the first ";" */
        char *semi = nullptr, *q = nullptr;
        if (kind == 'T' || kind == 'B') {
            q = std::strrchr(rest, '\'');
            GEN_ASSERT(q != NULL, IOL_CORSANE_STATUS_ARG);
            /* the line's first ";" is the first after the text when it
             * follows the text or there is none */
            if (r->semi_known && (!r->semi || r->semi > q))
                semi = r->semi;
            else
                semi = std::strchr(q + 1, ';');
        } else {
            /* blanks and the kind letter hold no ";" */
            semi = r->semi_known ? r->semi : std::strchr(rest, ';');
        }
        const char *atr_part = nullptr;
        if (semi) {
            *semi = 0;
            atr_part = semi + 1;
        }
        dml_f_struc f;
        init_f(&f, DML_F_TYPE_LINE);
        int status = E_OK;
        switch (kind) {
        case 'L':
            status = read_line_rec(st, rest, &f);
            break;
        case 'P':
            status = read_pad_rec(st, rest, &f);
            break;
        case 'A':
            status = read_arc_rec(st, rest, &f);
            break;
        case 'S':
            status = read_surface_rec(st, rest, r, line_count_p, &f);
            break;
        default:
            status = read_text_rec(st, rest, &f, kind == 'B', q);
            break;
        }
        if (status != E_OK) {
            dml__f_arr_free(&f, 1);
            GEN_TRACE();
            return status;
        }
        status = store_f(st, &f, line_no, atr_part, watch_num);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
}

} // namespace

/* iol__corsane_read_features
 *     Reads the features file at path into the layer lyrid, whose feature
 *     array is empty. Reading is not counted as a change.
 * Returns 0; 60008 for a missing file, 60005 when it cannot be opened; any
 * failure leaves the layer empty and unread, reported with the line. */
int iol__corsane_read_features(const char *path, int lyrid)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid), IOL_CORSANE_STATUS_ARG);
    iol_read_state st;
    st.path = path;
    st.lyrid = lyrid;
    st.jobid = NULL_DID;
    st.atrid = NULL_DID;
    st.units = 0;
    st.atr_nums = nullptr;
    st.num_atr_nums = 0;
    st.tinds = nullptr;
    st.num_tinds = 0;
    st.ext = nullptr;
    st.ext_stale = false;
    st.file_size = 0;
    std::memset(&st.fill, 0, sizeof st.fill);
    st.atr_part_ok = false;
    st.atr_vals.num_val = 0;
    st.fntid = NULL_DID;
    std::fill(st.quarter_code, st.quarter_code + 4, -1);
    st.spares = {nullptr, nullptr, nullptr, nullptr, -1};
    GEN_RAISE(dml__data_job_resolve(lyrid, &st.jobid));
    dml_data_arg a = DML_ARG("job_atrid", &st.atrid);
    GEN_RAISE(dml__data_get(st.jobid, &a, 1));
    /* an attribute table without ".extended" watches nothing */
    int watch_num = -1;
    if (st.atrid != NULL_DID && dml__atr_name2num_try(st.atrid, ".extended", DML_ATR_MASK_FEATURE, &watch_num) != E_OK)
        watch_num = -1;

    struct stat sb;
    if (stat(path, &sb) != 0) {
        gen__log_report("ERROR", "file not found - %s", path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    st.file_size = (int64_t)sb.st_size;
    if (st.file_size >= IOL_POOL_LARGE_FILE_SIZE)
        GEN_RAISE(gen__mem_pool_open_large(&st.spares.pool));
    else if (st.file_size >= IOL_POOL_FILE_SIZE)
        GEN_RAISE(gen__mem_pool_open(&st.spares.pool));
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp) {
        if (st.spares.pool >= 0)
            gen__mem_pool_close(st.spares.pool);
        GEN_TRACE();
        return IOL_CORSANE_STATUS_OPEN;
    }
    iol_line_reader reader = {fp, 0, 0, 0, false, 0, false, nullptr};
    int track = 0;
    dml__data_get_track(&track);
    dml__data_set_track(0);
    int line_count = 0;
    int status = dml__f_read_begin(lyrid, &st.fill);
    if (status == E_OK)
        status = read_lines(&st, &reader, &line_count, watch_num);
    if (status == E_OK)
        status = dml__f_read_end(&st.fill);
    dml__f_read_free(&st.fill);
    dml__data_set_track(track);
    if (st.atr_nums)
        GEN_FREE(st.atr_nums);
    if (st.tinds)
        GEN_FREE(st.tinds);
    if (st.ext)
        GEN_FREE(st.ext);
    mat__poly_free(st.spares.poly);
    mat__cont_free(st.spares.cont);
    mat__poly_free(st.spares.empty_poly);
    mat__cont_free(st.spares.empty_cont);
    if (st.spares.pool >= 0)
        gen__mem_pool_close(st.spares.pool);
    if (status != E_OK) {
        if (dml__f_lyr_clear(lyrid) != E_OK)
            gen__log_report("INTERNAL", "(dml__f_lyr_clear (lyrid) == 0) at %s %d\n", __FILE__, __LINE__);
        iol__corsane_file_close_err(fp);
        gen__log_report("ERROR", "error while reading features file (path - %s, line - %d)\n", path, line_count);
        dml_table[lyrid].is_read = 0;
        return status;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    GEN_RAISE(dml__fatr_lyr_fit(lyrid));
    return E_OK;
}

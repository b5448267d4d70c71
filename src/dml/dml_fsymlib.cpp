/* dml_fsymlib.cpp
 *     Standard symbol names: the 34 name forms of the 32 families parsed into
 *     sym_struc records and records formatted back into names, in mils or
 *     microns; the standard flag and record of a symbol layer. */
#include "dml.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#define ST_ARG DML_FSYMLIB_STATUS_ARG
#define ST_NAME DML_FSYMLIB_STATUS_NAME

/* ---- Scanning by the rules of formatted input ---- */

namespace {

enum scan_kind { SCAN_DOUBLE, SCAN_INT, SCAN_CHAR, SCAN_STR };

struct scan_value {
    scan_kind kind;
    double d;
    int i;
    char c;
    const char *s; /* start of a "%s" text */
    int s_len;
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}


int scan_int(const char *p, int *v)
{
    const char *q = p;
    bool neg = false;
    if (*q == '+' || *q == '-') {
        neg = *q == '-';
        q++;
    }
    const char *digits = q;
    long long x = 0;
    while (*q >= '0' && *q <= '9') {
        if (x < 10000000000LL)
            x = x * 10 + (*q - '0');
        q++;
    }
    if (q == digits)
        return 0;
    x = neg ? -x : x;
    *v = (int)std::max((long long)INT_MIN, std::min((long long)INT_MAX, x));
    return (int)(q - p);
}

/* Scans text by a pattern of literal characters and the conversions "%lf",
 * "%d", "%c" and "%s"; returns the number of conversions made, -1 when the
 * text ended before the first. */
int scan(const char *text, const char *pattern, scan_value *vals, int max_vals)
{
    const char *t = text;
    int n = 0;
    for (const char *f = pattern; *f; f++) {
        if (*f != '%') {
            if (*t != *f)
                return n;
            t++;
            continue;
        }
        f++;
        if (n >= max_vals)
            return n;
        scan_value &v = vals[n];
        if (*f == 'c') {
            if (!*t)
                return n ? n : -1;
            v.kind = SCAN_CHAR;
            v.c = *t++;
            n++;
            continue;
        }
        while (is_space(*t))
            t++;
        if (!*t)
            return n ? n : -1;
        if (*f == 'l' && f[1] == 'f') {
            f++;
            int len = dml__fsymlib_scan_double(t, &v.d);
            if (len == 0 || !std::isfinite(v.d))
                return n;
            v.kind = SCAN_DOUBLE;
            t += len;
        } else if (*f == 'd') {
            int len = scan_int(t, &v.i);
            if (len == 0)
                return n;
            v.kind = SCAN_INT;
            t += len;
        } else {
            v.kind = SCAN_STR;
            v.s = t;
            while (*t && !is_space(*t))
                t++;
            v.s_len = (int)(t - v.s);
        }
        n++;
    }
    return n;
}

/* A size of a name in units: mils, or microns (millimetres without the
 * small-units flag) when metric; rounded half away from zero. */
int32_t size_to_units(double v, int units, int small)
{
    if (units == 1)
        v = small ? v * 0.03937007874015748 : (v * 1000) * 0.03937007874015748;
    double u = v * 10160;
    u = u >= 0 ? u + 0.5 : u - 0.5;
    if (u >= (double)INT_MAX)
        return INT_MAX;
    if (u <= (double)INT_MIN)
        return INT_MIN;
    return (int32_t)u;
}

/* Norm kinds of the name forms. */
enum { NORM_NONE, NORM_STRICT, NORM_FIT };
/* Letter kinds: the "th" style letter, the hole's plating letter. */
enum { LETTER_NONE, LETTER_TH, LETTER_HOLE };

/* One name form in the order of trial: its prefix, family, scan pattern
 * (before separator conversion; NULL for the null form), the conversion
 * counts that match, the record word of each conversion in name order (-1
 * for the letter), the word of the radius and of the first corner flag, the
 * fixed style and its word, and how the record is normalised. */
struct form_def {
    const char *prefix;
    int type;
    const char *pattern;
    bool strip;
    int count_lo, count_hi;
    int map[8];
    int radius_word, corner_word;
    int letter;
    int style_word, style;
    int norm;
};

const form_def forms[] = {
    {"r", DML_FSYMLIB_TYPE_ROUND, "r%lf%s", false, 1, 1, {0}, -1, -1, LETTER_NONE, -1, 0, NORM_NONE},
    {"s", DML_FSYMLIB_TYPE_SQUARE, "s%lf%s", false, 1, 1, {0}, -1, -1, LETTER_NONE, -1, 0, NORM_NONE},
    {"oval", DML_FSYMLIB_TYPE_OVAL, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"rect", DML_FSYMLIB_TYPE_RECT, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"rect", DML_FSYMLIB_TYPE_RECT_R, "%lfx%lfxr%lf%s", true, 3, 4, {0, 1, 2}, 2, 3, LETTER_NONE, -1, 0, NORM_FIT},
    {"rect", DML_FSYMLIB_TYPE_RECT_C, "%lfx%lfxc%lf%s", true, 3, 4, {0, 1, 2}, 2, 3, LETTER_NONE, -1, 0, NORM_FIT},
    {"di", DML_FSYMLIB_TYPE_DIAMOND, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"oct", DML_FSYMLIB_TYPE_OCTAGON, "%lfx%lfx%lf%s", true, 3, 3, {0, 1, 2}, -1, -1, LETTER_NONE, -1, 0,
     NORM_STRICT},
    {"donut_r", DML_FSYMLIB_TYPE_DONUT_R, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"donut_s", DML_FSYMLIB_TYPE_DONUT_S, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"donut_sr", DML_FSYMLIB_TYPE_DONUT_SR, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0,
     NORM_STRICT},
    {"donut_s", DML_FSYMLIB_TYPE_DONUT_RS, "%lfx%lfxr%lf%s", true, 3, 4, {0, 1, 2}, 2, 3, LETTER_NONE, -1, 0,
     NORM_FIT},
    {"donut_rc", DML_FSYMLIB_TYPE_DONUT_RC, "%lfx%lfx%lf%s", true, 3, 3, {0, 1, 2}, -1, -1, LETTER_NONE, -1, 0,
     NORM_STRICT},
    {"donut_rc", DML_FSYMLIB_TYPE_DONUT_RRC, "%lfx%lfx%lfxr%lf%s", true, 4, 5, {0, 1, 2, 3}, 3, 4, LETTER_NONE, -1,
     0, NORM_FIT},
    {"donut_o", DML_FSYMLIB_TYPE_DONUT_O, "%lfx%lfx%lf%s", true, 3, 3, {0, 1, 2}, -1, -1, LETTER_NONE, -1, 0,
     NORM_STRICT},
    {"hex_l", DML_FSYMLIB_TYPE_HEXAGON_L, "%lfx%lfx%lf%s", true, 3, 3, {0, 1, 2}, -1, -1, LETTER_NONE, -1, 0,
     NORM_STRICT},
    {"hex_s", DML_FSYMLIB_TYPE_HEXAGON_S, "%lfx%lfx%lf%s", true, 3, 3, {0, 1, 2}, -1, -1, LETTER_NONE, -1, 0,
     NORM_STRICT},
    {"bfr", DML_FSYMLIB_TYPE_BFR, "bfr%lf%s", false, 1, 1, {0}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"bfs", DML_FSYMLIB_TYPE_BFS, "bfs%lf%s", false, 1, 1, {0}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"tri", DML_FSYMLIB_TYPE_TRIANGLE, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"oval_h", DML_FSYMLIB_TYPE_OVAL_H, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_FIT},
    {"th", DML_FSYMLIB_TYPE_THERMAL_R, "%c%lfx%lfx%dx%dx%lf%s", true, 6, 6, {-1, 0, 1, 2, 3, 4}, -1, -1, LETTER_TH,
     5, 0, NORM_STRICT},
    {"s_th", DML_FSYMLIB_TYPE_THERMAL_S, "s%lfx%lfx%dx%dx%lf%s", true, 5, 5, {0, 1, 2, 3, 4}, -1, -1, LETTER_NONE,
     5, DML_FSYMLIB_STYLE_SQUARE, NORM_STRICT},
    {"s_th", DML_FSYMLIB_TYPE_THERMAL_S, "o%lfx%lfx%dx%dx%lf%s", true, 5, 5, {0, 1, 2, 3, 4}, -1, -1, LETTER_NONE,
     5, DML_FSYMLIB_STYLE_ORTHOG, NORM_STRICT},
    {"sr_ths", DML_FSYMLIB_TYPE_THERMAL_SR, "%lfx%lfx%dx%dx%lf%s", true, 5, 5, {0, 1, 2, 3, 4}, -1, -1,
     LETTER_NONE, -1, 0, NORM_STRICT},
    {"rc_th", DML_FSYMLIB_TYPE_THERMAL_RC, "s%lfx%lfx%dx%dx%lfx%lf%s", true, 6, 6, {0, 1, 2, 3, 4, 5}, -1, -1,
     LETTER_NONE, 6, DML_FSYMLIB_STYLE_SQUARE, NORM_STRICT},
    {"rc_th", DML_FSYMLIB_TYPE_THERMAL_RC, "o%lfx%lfx%dx%dx%lfx%lf%s", true, 6, 6, {0, 1, 2, 3, 4, 5}, -1, -1,
     LETTER_NONE, 6, DML_FSYMLIB_STYLE_ORTHOG, NORM_STRICT},
    {"s_ths", DML_FSYMLIB_TYPE_THERMAL_RS, "%lfx%lfx%dx%dx%lfxr%lf%s", true, 6, 7, {0, 1, 7, 8, 9, 2}, 2, 3,
     LETTER_NONE, -1, 0, NORM_FIT},
    {"rc_ths", DML_FSYMLIB_TYPE_THERMAL_RRC, "%lfx%lfx%dx%dx%lfx%lfxr%lf%s", true, 7, 8, {0, 1, 7, 8, 9, 10, 2}, 2,
     3, LETTER_NONE, -1, 0, NORM_FIT},
    {"o_ths", DML_FSYMLIB_TYPE_THERMAL_O, "%lfx%lfx%dx%dx%lfx%lf%s", true, 6, 6, {0, 1, 2, 3, 4, 5}, -1, -1,
     LETTER_NONE, -1, 0, NORM_NONE},
    {"el", DML_FSYMLIB_TYPE_ELLIPSE, "%lfx%lf%s", true, 2, 2, {0, 1}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
    {"moire", DML_FSYMLIB_TYPE_MORIE, "%lfx%lfx%dx%lfx%lfx%d%s", true, 6, 6, {0, 1, 2, 3, 4, 5}, -1, -1,
     LETTER_NONE, -1, 0, NORM_STRICT},
    {"hole", DML_FSYMLIB_TYPE_HOLE, "%lfx%cx%lfx%lf%s", true, 4, 4, {0, -1, 2, 3}, -1, -1, LETTER_HOLE, 1, 0,
     NORM_STRICT},
    {"null", DML_FSYMLIB_TYPE_NULL, nullptr, false, 0, 0, {0}, -1, -1, LETTER_NONE, -1, 0, NORM_STRICT},
};

/* The outcome of one form: success, no match, or a status. */
constexpr int FORM_NO_MATCH = -1;

} // namespace

/* dml__fsymlib_scan_double
 *     Scans a floating number by the formatted-input rules: sign, digits
 *     with a point, an exponent; no white space before it.
 * Fills *v; returns the characters read, 0 when no number starts here. */
int dml__fsymlib_scan_double(const char *p, double *v)
{
    const char *q = p;
    bool neg = false;
    if (*q == '+' || *q == '-') {
        neg = *q == '-';
        q++;
    }
    const char *digits = q;
    while (*q >= '0' && *q <= '9')
        q++;
    bool any = q > digits;
    if (*q == '.') {
        q++;
        const char *f = q;
        while (*q >= '0' && *q <= '9')
            q++;
        any = any || q > f;
    }
    if (!any)
        return 0;
    if (*q == 'e' || *q == 'E') {
        const char *e = q + 1;
        if (*e == '+' || *e == '-')
            e++;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                e++;
            q = e;
        }
    }
    double x = 0;
    auto r = std::from_chars(digits, q, x, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        x = HUGE_VAL;
    else if (r.ec != std::errc() || r.ptr != q)
        return 0;
    *v = neg ? -x : x;
    return (int)(q - p);
}

/* dml__fsymlib_has_prefix
 *     Whether a text begins with a prefix, character by character. */
bool dml__fsymlib_has_prefix(const char *str, const char *prefix)
{
    if (!L_PTR(str) || !L_PTR(prefix))
        return false;
    return std::strncmp(str, prefix, std::strlen(prefix)) == 0;
}

/* dml__fsymlib_str_replace_chr
 *     Replaces every character c1 of a text by c2, in place. */
int dml__fsymlib_str_replace_chr(char *str, char c1, char c2)
{
    GEN_ASSERT(L_PTR (str), ST_ARG);
    for (char *p = str; *p; p++)
        if (*p == c1)
            *p = c2;
    return E_OK;
}

/* dml__fsymlib_conv_name, dml__fsymlib_conv_format
 *     The separator "x" of a name or scan pattern becomes "$". */
int dml__fsymlib_conv_name(char *name)
{
    return dml__fsymlib_str_replace_chr(name, 'x', '$');
}

int dml__fsymlib_conv_format(char *format)
{
    return dml__fsymlib_str_replace_chr(format, 'x', '$');
}

/* dml__fsymlib_str_to_corners
 *     The corner flags of a corner text ("$" and increasing corner numbers):
 *     listed corners 0, the others 1; every flag 0 for a radius of 0 or less
 *     or an empty text. Returns 0, or 42003 for a malformed text. */
int dml__fsymlib_str_to_corners(const char *str, int32_t radius, int32_t *corners)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (corners), ST_ARG);
    for (int i = 0; i < 4; i++)
        corners[i] = 0;
    if (radius <= 0 || str[0] == '\0')
        return E_OK;
    size_t len = std::strlen(str);
    if (len > 5 || str[0] != '$')
        return ST_NAME;
    for (int i = 0; i < 4; i++)
        corners[i] = 1;
    int last = 0;
    for (const char *p = str + 1; *p; p++) {
        int c = *p - '0';
        if (c < 1 || c > 4 || c <= last) {
            for (int i = 0; i < 4; i++)
                corners[i] = 0;
            return ST_NAME;
        }
        corners[c - 1] = 0;
        last = c;
    }
    return E_OK;
}

/* dml__fsymlib_corners_to_str
 *     The corner text of four flags: "x" and the numbers of the corners whose
 *     flag is 0, empty when none or all are; *count_p gets their count. */
int dml__fsymlib_corners_to_str(const int32_t *corners, char *str, int *count_p)
{
    GEN_ASSERT(L_PTR (corners) && L_PTR (str) && L_PTR (count_p), ST_ARG);
    int n = 0;
    char buf[8] = "x";
    for (int i = 0; i < 4; i++)
        if (corners[i] == 0)
            buf[1 + n++] = (char)('1' + i);
    buf[1 + n] = '\0';
    *count_p = n;
    if (n == 0 || n == 4)
        str[0] = '\0';
    else
        std::strcpy(str, buf);
    return E_OK;
}

/* Tries one name form on the lower-cased name. */
static int dml_fsymlib_parse_form(const form_def &fd, const char *name, int units, int small, sym_struc *struc)
{
    if (fd.type == DML_FSYMLIB_TYPE_NULL) {
        const char *p = name + 4;
        while (is_space(*p))
            p++;
        size_t n = 0;
        while (p[n] && !is_space(p[n]))
            n++;
        if (n + 4 > 64)
            return FORM_NO_MATCH;
        std::memset(&struc->u, 0, sizeof(struc->u));
        struc->type = DML_FSYMLIB_TYPE_NULL;
        std::memcpy(struc->u.null.ext, p, n);
        struc->u.null.ext[n] = '\0';
        int st = dml__fsymlib_struc_norm(struc, units);
        if (st != E_OK) {
            GEN_TRACE();
            return st;
        }
        return E_OK;
    }
    char rest[200];
    char pattern[64];
    gen__str_cpy(pattern, fd.pattern, (int)sizeof(pattern) - 1);
    if (fd.strip) {
        gen__str_cpy(rest, name + std::strlen(fd.prefix), (int)sizeof(rest) - 1);
        dml__fsymlib_conv_name(rest);
        dml__fsymlib_conv_format(pattern);
    } else {
        gen__str_cpy(rest, name, (int)sizeof(rest) - 1);
    }
    scan_value vals[10];
    int n = scan(rest, pattern, vals, 10);
    if (n < fd.count_lo || n > fd.count_hi)
        return FORM_NO_MATCH;
    const char *corner_text = "";
    char corner_buf[200] = "";
    if (fd.corner_word >= 0 && n == fd.count_hi) {
        const scan_value &cv = vals[n - 1];
        if (cv.s[0] == '_')
            return FORM_NO_MATCH;
        std::memcpy(corner_buf, cv.s, (size_t)cv.s_len);
        corner_buf[cv.s_len] = '\0';
        corner_text = corner_buf;
    }
    std::memset(&struc->u, 0, sizeof(struc->u));
    struc->type = fd.type;
    int nconv = fd.count_lo;
    for (int i = 0; i < nconv; i++) {
        const scan_value &v = vals[i];
        int word = fd.map[i];
        if (v.kind == SCAN_CHAR) {
            if (fd.letter == LETTER_TH) {
                if (v.c != 'r' && v.c != 's') {
                    GEN_TRACE();
                    return ST_NAME;
                }
                struc->u.w[fd.style_word] = v.c == 'r' ? DML_FSYMLIB_STYLE_ROUND : DML_FSYMLIB_STYLE_SQUARE;
            } else {
                const char *letters = "pnv";
                const char *at = v.c ? std::strchr(letters, v.c) : nullptr;
                if (!at) {
                    GEN_TRACE();
                    return ST_NAME;
                }
                struc->u.w[fd.style_word] = (int32_t)(at - letters);
            }
        } else if (v.kind == SCAN_DOUBLE) {
            struc->u.w[word] = size_to_units(v.d, units, small);
        } else {
            struc->u.w[word] = v.i;
        }
    }
    if (fd.style_word >= 0 && fd.letter == LETTER_NONE)
        struc->u.w[fd.style_word] = fd.style;
    if (fd.corner_word >= 0) {
        int st = dml__fsymlib_str_to_corners(corner_text, struc->u.w[fd.radius_word], &struc->u.w[fd.corner_word]);
        if (st != E_OK)
            return st;
    }
    if ((fd.type == DML_FSYMLIB_TYPE_ROUND || fd.type == DML_FSYMLIB_TYPE_SQUARE) && struc->u.w[0] < 0)
        return DML_FSYMLIB_STATUS_SIZE;
    if (fd.norm != NORM_NONE) {
        int st = fd.norm == NORM_FIT ? dml__fsymlib_struc_norm_fit(struc, units) : dml__fsymlib_struc_norm(struc, units);
        if (st != E_OK) {
            GEN_TRACE();
            return st;
        }
    }
    return E_OK;
}

/* dml__fsymlib_name_to_struc_ext
 *     Parses a standard symbol name (any case) into a record; metric numbers
 *     are microns with the small-units flag, millimetres without.
 * Returns 0, 42001 on a bad argument or a name of 199 characters or more,
 * 42003 for a name that is no standard name, or the normaliser's status. */
int dml__fsymlib_name_to_struc_ext(const char *s_name, int units, int small, sym_struc *struc)
{
    char name[200];
    GEN_ASSERT(L_PTR (s_name) && L_PTR (struc) && STRLEN (s_name) < sizeof (name) - 1, ST_ARG);
    gen__str_cpy(name, s_name, (int)sizeof(name) - 1);
    gen__str_lower(name);
    for (const form_def &fd : forms) {
        if (!dml__fsymlib_has_prefix(name, fd.prefix))
            continue;
        int st = dml_fsymlib_parse_form(fd, name, units, small, struc);
        if (st == FORM_NO_MATCH)
            continue;
        if (st != E_OK && st != ST_NAME)
            GEN_TRACE();
        return st;
    }
    return ST_NAME;
}

/* dml__fsymlib_name_to_struc
 *     dml__fsymlib_name_to_struc_ext with metric numbers read as microns. */
int dml__fsymlib_name_to_struc(const char *name, int units, sym_struc *struc)
{
    return dml__fsymlib_name_to_struc_ext(name, units, 1, struc);
}

/* ---- Formatting ---- */

namespace {

/* How a family is written: prefix, the letter (1 the "th" style, 2 the
 * square or orthogonal style, 3 the hole's plating) and its word, the words
 * in name order with 'S' for a size and 'D' for an integer, and for the
 * corner families the radius letter, radius word and first corner word. */
struct format_def {
    const char *prefix;
    int letter;
    int letter_word;
    const char *kinds;
    int words[8];
    char corner_letter;
    int radius_word, corner_word;
};

const format_def formats[32] = {
    {"r", 0, -1, "S", {0}, 0, -1, -1},
    {"s", 0, -1, "S", {0}, 0, -1, -1},
    {"rect", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"rect", 0, -1, "SS", {0, 1}, 'r', 2, 3},
    {"rect", 0, -1, "SS", {0, 1}, 'c', 2, 3},
    {"oval", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"di", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"oct", 0, -1, "SSS", {0, 1, 2}, 0, -1, -1},
    {"donut_r", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"donut_s", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"donut_sr", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"donut_s", 0, -1, "SS", {0, 1}, 'r', 2, 3},
    {"donut_rc", 0, -1, "SSS", {0, 1, 2}, 0, -1, -1},
    {"donut_rc", 0, -1, "SSS", {0, 1, 2}, 'r', 3, 4},
    {"donut_o", 0, -1, "SSS", {0, 1, 2}, 0, -1, -1},
    {"hex_l", 0, -1, "SSS", {0, 1, 2}, 0, -1, -1},
    {"hex_s", 0, -1, "SSS", {0, 1, 2}, 0, -1, -1},
    {"bfr", 0, -1, "S", {0}, 0, -1, -1},
    {"bfs", 0, -1, "S", {0}, 0, -1, -1},
    {"tri", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"oval_h", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"th", 1, 5, "SSDDS", {0, 1, 2, 3, 4}, 0, -1, -1},
    {"s_th", 2, 5, "SSDDS", {0, 1, 2, 3, 4}, 0, -1, -1},
    {"sr_ths", 0, -1, "SSDDS", {0, 1, 2, 3, 4}, 0, -1, -1},
    {"rc_th", 2, 6, "SSDDSS", {0, 1, 2, 3, 4, 5}, 0, -1, -1},
    {"s_ths", 0, -1, "SSDDS", {0, 1, 7, 8, 9}, 'r', 2, 3},
    {"rc_ths", 0, -1, "SSDDSS", {0, 1, 7, 8, 9, 10}, 'r', 2, 3},
    {"o_ths", 0, -1, "SSDDSS", {0, 1, 2, 3, 4, 5}, 0, -1, -1},
    {"el", 0, -1, "SS", {0, 1}, 0, -1, -1},
    {"moire", 0, -1, "SSDSSD", {0, 1, 2, 3, 4, 5}, 0, -1, -1},
    {"hole", 3, 1, "SLSS", {0, 1, 2, 3}, 0, -1, -1},
    {"null", 0, -1, "", {0}, 0, -1, -1},
};

int32_t round4(int32_t size)
{
    double q = size * 0.25;
    q = q >= 0 ? std::floor(q + 0.5) : -std::floor(-q + 0.5);
    double r = q * 4;
    r = r >= 0 ? std::floor(r + 0.5) : -std::floor(-r + 0.5);
    return (int32_t)r;
}

} // namespace

/* Appends the text of one size. */
static int dml_fsymlib_put_size(std::string &out, int32_t size, int units, int small)
{
    if (units != 0)
        size = round4(size);
    char buf[64];
    GEN_RAISE(dml__data_dval2str((double)size, units, small, 1, buf));
    out += buf;
    return E_OK;
}

/* dml__fsymlib_struc_to_name_ext
 *     The name of a record, sizes in mils or microns (inches or millimetres
 *     without the small-units flag); the record itself is not changed. Units
 *     -1 skips the normalisation.
 * Fills name (LEN_NAME + 1 at least); returns 0, 42001, 42002 or the
 * normaliser's status. */
int dml__fsymlib_struc_to_name_ext(const sym_struc *struc, int units, int small, char *name)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (name), ST_ARG);
    sym_struc c = *struc;
    int st = dml__fsymlib_struc_norm(&c, units);
    if (st != E_OK)
        return st;
    if (c.type < 0 || c.type > DML_FSYMLIB_TYPE_NULL) {
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_TYPE);
    }
    const format_def &fd = formats[c.type];
    std::string out = fd.prefix;
    if (c.type == DML_FSYMLIB_TYPE_NULL) {
        char ext[sizeof(c.u.null.ext)];
        std::memcpy(ext, c.u.null.ext, sizeof(ext));
        ext[sizeof(ext) - 1] = '\0';
        out += ext;
    } else {
        if (fd.letter == 1)
            out += c.u.w[fd.letter_word] == DML_FSYMLIB_STYLE_ROUND ? 'r' : 's';
        else if (fd.letter == 2)
            out += c.u.w[fd.letter_word] == DML_FSYMLIB_STYLE_SQUARE ? 's' : 'o';
        for (int i = 0; fd.kinds[i]; i++) {
            if (i > 0)
                out += 'x';
            int32_t v = c.u.w[fd.words[i]];
            if (fd.kinds[i] == 'S') {
                GEN_RAISE(dml_fsymlib_put_size(out, v, units, small));
            } else if (fd.kinds[i] == 'L') {
                out += v == 2 ? 'v' : v == 1 ? 'n' : 'p';
            } else {
                char buf[16];
                auto r = std::to_chars(buf, buf + sizeof(buf), v);
                out.append(buf, r.ptr);
            }
        }
        if (fd.corner_letter) {
            char corners[8];
            int count = 0;
            GEN_RAISE(dml__fsymlib_corners_to_str(&c.u.w[fd.corner_word], corners, &count));
            if (c.u.w[fd.radius_word] >= 1 && count > 0) {
                out += 'x';
                out += fd.corner_letter;
                GEN_RAISE(dml_fsymlib_put_size(out, c.u.w[fd.radius_word], units, small));
                out += corners;
            }
        }
    }
    gen__str_cpy(name, out.c_str(), LEN_NAME);
    return E_OK;
}

/* dml__fsymlib_struc_to_name
 *     dml__fsymlib_struc_to_name_ext in mils or microns. */
int dml__fsymlib_struc_to_name(const sym_struc *struc, int units, char *name)
{
    return dml__fsymlib_struc_to_name_ext(struc, units, 1, name);
}

/* dml__fsymlib_lyr_struc
 *     Whether a symbol layer holds a standard symbol, and then its record.
 * Sets *is_standard_p (and *struc_p when set); returns 0 or 42001. */
int dml__fsymlib_lyr_struc(int sym, char *is_standard_p, sym_struc *struc_p)
{
    GEN_ASSERT(IS_LYR (sym) && L_PTR (is_standard_p) && L_PTR (struc_p), ST_ARG);
    const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    *is_standard_p = (char)(lyr->standard_fsym ? 1 : 0);
    if (*is_standard_p)
        *struc_p = lyr->fsym_struc;
    return E_OK;
}

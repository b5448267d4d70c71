/* gen_str_buf.cpp
 *     The second half of the string library: growing print buffers, lists of
 *     texts and the store of texts by offset, numbers read and written without
 *     regard to the user's locale, dates and times, Base64, wrapping and the
 *     special characters that texts carry as two-character escapes. */
#include "gen.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <ctime>
#include <locale.h>
#include <string>
#include <vector>

/* ---- Formatting in the "C" locale ---- */

static locale_t str_c_locale(void)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

/* vsnprintf with the "C" locale's numbers whatever the user's locale. */
static int str_c_vsnprintf(char *buf, size_t size, const char *fmt, va_list ap)
{
    locale_t c = str_c_locale();
    locale_t old = c ? uselocale(c) : (locale_t)0;
    int n = std::vsnprintf(buf, size, fmt, ap);
    if (c)
        uselocale(old);
    return n;
}

static int str_c_snprintf(char *buf, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = str_c_vsnprintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

/* ---- Growing print buffer ---- */

int gen__str_sprintf_init(gen_str_sprintf_struc *str_sprintf)
{
    GEN_ASSERT(L_PTR(str_sprintf), 1);
    std::memset(str_sprintf, 0, sizeof(*str_sprintf));
    str_sprintf->magic = STR_SPRINTF_MAGIC;
    return E_OK;
}

/* gen__str_sprintf_reset
 *     Empties the text, keeping its allocation; a record without a text is
 *     initialised. */
int gen__str_sprintf_reset(gen_str_sprintf_struc *str_sprintf)
{
    GEN_ASSERT(L_PTR(str_sprintf), 1);
    if (str_sprintf->magic != STR_SPRINTF_MAGIC || !str_sprintf->line)
        return gen__str_sprintf_init(str_sprintf);
    str_sprintf->line_len = 0;
    str_sprintf->line[0] = '\0';
    return E_OK;
}

int gen__str_sprintf_free(gen_str_sprintf_struc *str_sprintf)
{
    GEN_ASSERT(L_PTR(str_sprintf), 1);
    GEN_ASSERT(str_sprintf->magic == STR_SPRINTF_MAGIC, 1);
    GEN_FREE(str_sprintf->line);
    str_sprintf->line = nullptr;
    str_sprintf->line_len = 0;
    str_sprintf->line_alloc = 0;
    return E_OK;
}

static int str_append(gen_str_sprintf_struc *str_sprintf, const char *text, int n)
{
    int line_len = str_sprintf->line_len, line_alloc = str_sprintf->line_alloc;
    GEN_ASSERT(line_len <= line_alloc, 1);
    int new_len = line_len + n;
    if (new_len + 1 >= line_alloc) {
        char *line = (char *)GEN_REALLOC(str_sprintf->line, new_len + 10001);
        if (!L_PTR(line)) {
            GEN_FREE(str_sprintf->line);
            str_sprintf->line = nullptr;
            str_sprintf->line_len = str_sprintf->line_alloc = 0;
            GEN_ASSERT(L_PTR(line), 2);
        }
        str_sprintf->line = line;
        str_sprintf->line_alloc = new_len + 10001;
    }
    std::memcpy(str_sprintf->line + line_len, text, (size_t)n);
    str_sprintf->line[new_len] = '\0';
    str_sprintf->line_len = new_len;
    return E_OK;
}

/* gen__str_sprintf
 *     Appends formatted text (under 20,000 characters per call) to the buffer;
 *     numbers are written in the "C" locale. 0, 1 for a bad record, 2 when the
 *     text cannot grow (it is then freed). */
int gen__str_sprintf(gen_str_sprintf_struc *str_sprintf, const char *fmt, ...)
{
    GEN_ASSERT(L_PTR(str_sprintf), 1);
    GEN_ASSERT(str_sprintf->magic == STR_SPRINTF_MAGIC, 1);
    GEN_ASSERT(L_PTR(fmt), 1);
    char buf[20000];
    va_list ap;
    va_start(ap, fmt);
    int n = str_c_vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    n = std::clamp(n, 0, (int)sizeof(buf) - 1);
    return str_append(str_sprintf, buf, n);
}

/* gen__str_sprintf_big
 *     The same for output of about size characters, which may be long. */
int gen__str_sprintf_big(gen_str_sprintf_struc *str_sprintf, int size, const char *fmt, ...)
{
    GEN_ASSERT(L_PTR(str_sprintf), 1);
    GEN_ASSERT(str_sprintf->magic == STR_SPRINTF_MAGIC, 1);
    GEN_ASSERT(L_PTR(fmt), 1);
    std::vector<char> buf((size_t)std::max(size, 0) + 2000);
    va_list ap;
    va_start(ap, fmt);
    int n = str_c_vsnprintf(buf.data(), buf.size(), fmt, ap);
    va_end(ap);
    n = std::clamp(n, 0, (int)buf.size() - 1);
    return str_append(str_sprintf, buf.data(), n);
}

/* ---- Lists ---- */

static int list_push(char ***list, int *num, int *alloc, const std::string &s)
{
    if (*num >= *alloc) {
        int grow = std::max(10, std::min(2 * *alloc, 1000000));
        if (*alloc == 0)
            grow = 10;
        void *_new_buf = GEN_REALLOC(*list, (size_t)(*alloc + grow) * sizeof(char *));
        GEN_ASSERT(L_PTR(_new_buf), 2);
        *list = (char **)_new_buf;
        *alloc += grow;
    }
    char *copy = (char *)GEN_MALLOC(s.size() + 1);
    char **l = *list;
    int num_l = *num;
    l[num_l] = copy;
    GEN_ASSERT(L_PTR (l[num_l]), 2);
    std::memcpy(copy, s.c_str(), s.size() + 1);
    (*num)++;
    return E_OK;
}

static std::string str_trim_blanks(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

static int str_split_do(const char *str, const char *delims, char ***list, int *num_list, bool keep)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (list) && L_PTR (num_list), 1);
    GEN_ASSERT(L_PTR(delims), 1);
    *list = nullptr;
    *num_list = 0;
    int alloc = 0;
    /* Runs of delimiters separate one piece from the next, as a tokeniser does. */
    std::string s(str);
    size_t pos = 0;
    while (pos < s.size()) {
        pos = s.find_first_not_of(delims, pos);
        if (pos == std::string::npos)
            break;
        size_t end = s.find_first_of(delims, pos);
        if (end == std::string::npos)
            end = s.size();
        std::string piece = str_trim_blanks(s.substr(pos, end - pos));
        if (keep || !piece.empty()) {
            int st = list_push(list, num_list, &alloc, piece);
            if (st != E_OK) {
                gen__str_list_free(*list, *num_list);
                *list = nullptr;
                *num_list = 0;
                return st;
            }
        }
        pos = end;
    }
    return E_OK;
}

/* gen__str_split
 *     Splits a text at any of delims into a new list of trimmed, non-empty
 *     pieces (freed with gen__str_list_free). 0, 1, 2. */
int gen__str_split(const char *str, const char *delims, char ***list, int *num_list)
{
    return str_split_do(str, delims, list, num_list, false);
}

/* gen__str_split_keep
 *     The same keeping pieces that are empty once trimmed. */
int gen__str_split_keep(const char *str, const char *delims, char ***list, int *num_list)
{
    return str_split_do(str, delims, list, num_list, true);
}

/* gen__str_split_tokens
 *     The same keeping empty fields between two delimiters and before a
 *     leading one; a trailing delimiter gives no empty last field. */
int gen__str_split_tokens(const char *str, const char *delims, char ***list, int *num_list)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (list) && L_PTR (num_list), 1);
    GEN_ASSERT(L_PTR(delims), 1);
    std::string t;
    t.reserve(std::strlen(str) * 2);
    bool prev_delim = true;
    for (const char *c = str; *c; c++) {
        bool d = std::strchr(delims, *c) != nullptr;
        if (d && prev_delim)
            t += ' ';
        t += *c;
        prev_delim = d;
    }
    return gen__str_split_keep(t.c_str(), delims, list, num_list);
}

/* gen__str_split_inplace
 *     Splits at the character sep by writing NULs into str; the list points
 *     into str and only the list itself is freed. Every piece counts. */
int gen__str_split_inplace(char *str, char sep, char ***list, int *num_list)
{
    GEN_ASSERT(L_PTR (list) && L_PTR (num_list), 1);
    *list = nullptr;
    *num_list = 0;
    if (!str)
        return E_OK;
    int n = 1;
    for (char *c = str; *c; c++)
        if (*c == sep)
            n++;
    char **l = (char **)GEN_MALLOC((size_t)n * sizeof(char *));
    GEN_ASSERT(L_PTR(l), 2);
    int i = 0;
    l[i++] = str;
    for (char *c = str; *c; c++)
        if (*c == sep) {
            *c = '\0';
            l[i++] = c + 1;
        }
    *list = l;
    *num_list = n;
    return E_OK;
}

/* gen__str_list_join
 *     One new text of total texts joined with sep; null when total < 1. */
int gen__str_list_join(char **list, int total, char sep, char **str_p)
{
    GEN_ASSERT(L_PTR (str_p), 1);
    *str_p = nullptr;
    if (total < 1)
        return E_OK;
    GEN_ASSERT(L_PTR (list), 1);
    std::string s;
    for (int i = 0; i < total; i++) {
        GEN_ASSERT(L_PTR (list[i]), 1);
        if (i)
            s += sep;
        s += list[i];
    }
    *str_p = (char *)GEN_MALLOC(s.size() + 1);
    GEN_ASSERT(L_PTR(*str_p), 2);
    std::memcpy(*str_p, s.c_str(), s.size() + 1);
    return E_OK;
}

/* gen__str_list_free
 *     Frees each text of a list and the list; 0. */
int gen__str_list_free(char **list, int count)
{
    if (!list)
        return E_OK;
    for (int i = 0; i < count; i++)
        if (list[i])
            GEN_FREE(list[i]);
    GEN_FREE(list);
    return E_OK;
}

/* ---- Store of texts ---- */

/* gen__str_strings_add
 *     Stores a text and gives its offset; the empty text is offset 0 and, with
 *     a text table, a text stored before gives its first offset. */
int gen__str_strings_add(gen_str_strings_struc *strings, const char *text, int *str_ix)
{
    GEN_ASSERT(L_PTR(strings) && L_PTR(str_ix), 1);
    if (!strings->line) {
        strings->line = (char *)GEN_CALLOC(1000, 1);
        GEN_ASSERT(strings->line != NULL, 2);
        strings->line_alloc = 1000;
        strings->line_len = 1;
    }
    if (strings->td == -1) {
        int td = 0;
        GEN_RAISE(gen__sort_ttable_create(&td, "Strings", 1000, 1));
        strings->td = td;
    }
    if (!L_PTR(text) || *text == '\0') {
        *str_ix = 0;
        return E_OK;
    }
    if (strings->td != 0) {
        int value = 0, found = 0;
        GEN_RAISE(gen__sort_ttable_find(strings->td, text, &value, &found));
        if (found) {
            *str_ix = value;
            return E_OK;
        }
    }
    int n = (int)std::strlen(text);
    if (strings->line_len + n + 1 >= strings->line_alloc) {
        int grow = std::max(std::min(2 * strings->line_alloc, 1000000), std::max(n + 1, 1000));
        void *_new_buf = GEN_REALLOC(strings->line, strings->line_alloc + grow);
        GEN_ASSERT(L_PTR(_new_buf), 2);
        strings->line = (char *)_new_buf;
        strings->line_alloc += grow;
    }
    int ix = strings->line_len;
    std::memcpy(strings->line + ix, text, (size_t)n + 1);
    strings->line_len += n + 1;
    if (strings->td != 0)
        GEN_RAISE(gen__sort_ttable_add(strings->td, strings->line + ix, ix));
    *str_ix = ix;
    return E_OK;
}

int gen__str_strings_free(gen_str_strings_struc *strings)
{
    if (!L_PTR(strings))
        return E_OK;
    if (strings->line)
        GEN_FREE(strings->line);
    if (strings->td > 0)
        gen__sort_ttable_free(strings->td);
    std::memset(strings, 0, sizeof(*strings));
    return E_OK;
}

/* ---- Numbers ---- */

/* gen__str_to_num
 *     Reads a decimal number ("[sign]digits[.digits]") after white space;
 *     *rest_p (optional) where reading stopped, null at the end. 0, or 3 when
 *     there is no number (the value is then not stored). */
int gen__str_to_num(const char *str, double *value_p, const char **rest_p)
{
    GEN_ASSERT(L_PTR(str) && L_PTR(value_p), 1);
    const char *p = str;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    bool neg = false, sign = false, digits = false, point = false;
    double v = 0, div = 10;
    for (; *p; p++) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            if (point) {
                v += (c - '0') / div;
                div *= 10;
            } else
                v = v * 10 + (c - '0');
            digits = true;
        } else if (c == '.') {
            if (point)
                return 3;
            point = true;
        } else if ((c == '-' || c == '+') && !sign && !digits && !point) {
            sign = true;
            neg = (c == '-');
        } else if (c == '-' || c == '+') {
            if (!digits)
                return 3;
            break;
        } else
            break;
    }
    if (!digits)
        return 3;
    *value_p = neg ? -v : v;
    if (L_PTR(rest_p))
        *rest_p = *p ? p : nullptr;
    return E_OK;
}

/* gen__str_to_int
 *     When every character of a non-empty text is one of "-0123456789", its
 *     value into *i_p and *is_int_p set; else *is_int_p cleared. */
int gen__str_to_int(const char *str, int *i_p, int *is_int_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (i_p) && L_PTR (is_int_p), 1);
    *is_int_p = 0;
    if (*str == '\0' || std::strspn(str, "-0123456789") != std::strlen(str))
        return E_OK;
    const char *b = str;
    if (*b == '-')
        b++;
    long long v = 0;
    for (const char *c = b; *c >= '0' && *c <= '9'; c++)
        v = std::min(v * 10 + (*c - '0'), (long long)INT32_MAX + 1);
    if (*str == '-')
        v = -v;
    *i_p = (int)std::clamp(v, (long long)INT32_MIN, (long long)INT32_MAX);
    *is_int_p = 1;
    return E_OK;
}

/* gen__str_get_int
 *     Reads the next blank-delimited word (at most 19 characters) as an
 *     integer; 1 when it is none. */
int gen__str_get_int(const char *str, int *i_p, const char **rest_p)
{
    GEN_ASSERT(L_PTR(str) && L_PTR(i_p), 1);
    const char *p = str;
    while (*p && std::isspace((unsigned char)*p))
        p++;
    const char *b = p;
    while (*p && !std::isspace((unsigned char)*p))
        p++;
    if (p - b > 19)
        return 3;
    char word[20];
    std::memcpy(word, b, (size_t)(p - b));
    word[p - b] = '\0';
    if (L_PTR(rest_p))
        *rest_p = p;
    int is_int = 0;
    gen__str_to_int(word, i_p, &is_int);
    GEN_ASSERT(is_int, 1);
    return E_OK;
}

/* gen__str_is_number
 *     Whether a text is digits with an optional leading sign and, with
 *     allow_point 1, at most one "."; a text with a point needs two digits. */
int gen__str_is_number(const char *str, int allow_point)
{
    if (!L_PTR(str))
        return 0;
    const char *p = str;
    if (*p == '-' || *p == '+')
        p++;
    int digits = 0, points = 0;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9')
            digits++;
        else if (*p == '.' && allow_point == 1 && points == 0)
            points++;
        else
            return 0;
    }
    if (digits < 1 || (points && digits < 2))
        return 0;
    return 1;
}

/* gen__str_scan_double
 *     Reads a floating number with an optional exponent; 3 when there is none. */
int gen__str_scan_double(const char *str, double *value_p, const char **rest_p)
{
    GEN_ASSERT(L_PTR(str) && L_PTR(value_p), 1);
    const char *p = str;
    while (*p && std::isspace((unsigned char)*p))
        p++;
    const char *b = p;
    if (*p == '+')
        p++, b++;
    double v = 0;
    auto r = std::from_chars(b, b + std::strlen(b), v, std::chars_format::general);
    if (r.ec != std::errc())
        return 3;
    *value_p = v;
    if (L_PTR(rest_p))
        *rest_p = r.ptr;
    return E_OK;
}

/* The decimal texts of 0 to 9,999. */
static char num_cache[10000][5];
static bool num_cache_done = false;

static void num_cache_init(void)
{
    for (int i = 0; i < 10000; i++)
        std::to_chars(num_cache[i], num_cache[i] + 4, i);
    num_cache_done = true;
}

/* gen__str_int_to_text
 *     The decimal text of an integer into buf (12 bytes); *len_p its length. */
int gen__str_int_to_text(int value, char *buf, int *len_p)
{
    if (!num_cache_done)
        num_cache_init();
    char *p = buf;
    unsigned int u = (unsigned int)value;
    if (value < 0) {
        *p++ = '-';
        u = 0u - u;
    }
    if (u < 10000) {
        const char *c = num_cache[u];
        while (*c)
            *p++ = *c++;
    } else {
        char tmp[12];
        int n = 0;
        unsigned int low = u % 10000;
        unsigned int high = u / 10000;
        while (high) {
            tmp[n++] = (char)('0' + high % 10);
            high /= 10;
        }
        while (n)
            *p++ = tmp[--n];
        const char *c = num_cache[low];
        int len = (int)std::strlen(c);
        for (int k = len; k < 4; k++)
            *p++ = '0';
        while (*c)
            *p++ = *c++;
    }
    *p = '\0';
    if (L_PTR(len_p))
        *len_p = (int)(p - buf);
    return E_OK;
}

/* gen__str_double_to_text
 *     Fixed-point text of a value with decimals places, rounded half away from
 *     zero; with strip, trailing zeros and a trailing point removed. 0 is "0". */
int gen__str_double_to_text(double value, int decimals, int strip, char *buf, int *len_p)
{
    GEN_ASSERT(L_PTR(buf), 1);
    if (value == 0) {
        std::strcpy(buf, "0");
        if (L_PTR(len_p))
            *len_p = 1;
        return E_OK;
    }
    int len;
    if (decimals <= 0) {
        double t = std::trunc(value);
        if (std::fabs(t) < 9.2e18) {
            char *e = std::to_chars(buf, buf + 40, (long long)t).ptr;
            *e = '\0';
            len = (int)(e - buf);
        } else
            len = str_c_snprintf(buf, 400, "%.0f", t);
    } else {
        decimals = std::min(decimals, 15);
        double scale = std::pow(10.0, decimals);
        double r = value + (value > 0 ? 0.5 : -0.5) / scale;
        bool neg = r < 0;
        double a = std::fabs(r);
        double ip = std::floor(a);
        double frac = a - ip + 1e-10;
        if (frac >= 1) {
            ip += 1;
            frac -= 1;
        }
        long long f = (long long)(frac * scale);
        char ibuf[400];
        if (ip < 9.2e18) {
            char *e = std::to_chars(ibuf, ibuf + 40, (long long)ip).ptr;
            *e = '\0';
        } else
            str_c_snprintf(ibuf, sizeof(ibuf), "%.0f", ip);
        len = std::sprintf(buf, "%s%s.%0*lld", neg ? "-" : "", ibuf, decimals, f);
        if (strip) {
            while (len > 0 && buf[len - 1] == '0')
                buf[--len] = '\0';
            if (len > 0 && buf[len - 1] == '.')
                buf[--len] = '\0';
        }
    }
    if (L_PTR(len_p))
        *len_p = len;
    return E_OK;
}

/* gen__str_format_double
 *     printf of one value with fmt (default "%.6f") in the "C" locale, then
 *     trailing zeros after the point removed, and the point when bare. */
int gen__str_format_double(double value, const char *fmt, char *buf)
{
    GEN_ASSERT(L_PTR(buf), 1);
    int n = str_c_snprintf(buf, 400, L_PTR(fmt) ? fmt : "%.6f", value);
    if (n < 0)
        n = 0;
    if (std::strchr(buf, '.')) {
        while (n > 0 && buf[n - 1] == '0')
            buf[--n] = '\0';
        if (n > 0 && buf[n - 1] == '.')
            buf[--n] = '\0';
    }
    return E_OK;
}

/* ---- Dates and times ---- */

static const char *str_today(void)
{
    return gen__nls_nlst(GEN_NLS_KEY("today"));
}

/* strftime in the "C" locale for the fixed styles. */
static void str_c_strftime(char *buf, size_t size, const char *fmt, const struct tm *t)
{
    locale_t c = str_c_locale();
    locale_t old = c ? uselocale(c) : (locale_t)0;
    if (std::strftime(buf, size, fmt, t) == 0)
        buf[0] = '\0';
    if (c)
        uselocale(old);
}

/* gen__str_date_text
 *     The date text of a time value by style (1 "%m/%d/%Y", 2 "%d/%m/%Y",
 *     3 "%d %b %Y", 4 "%Y/%m/%d", 5 "%Y%m%d", 6 the locale's, other as 2),
 *     two-digit years unless four_digit_year; 0 the empty text, -6 "today",
 *     other negatives "??????". A module buffer. */
const char *gen__str_date_text(long long time, int style, int four_digit_year)
{
    static char buf[20];
    if (time == 0) {
        buf[0] = '\0';
        return buf;
    }
    if (time == -6) {
        std::snprintf(buf, sizeof(buf), "%s", str_today());
        return buf;
    }
    if (time < 0) {
        std::strcpy(buf, "??????");
        return buf;
    }
    static const char *const four[] = {"%d/%m/%Y", "%m/%d/%Y", "%d/%m/%Y", "%d %b %Y", "%Y/%m/%d", "%Y%m%d"};
    static const char *const two[] = {"%d/%m/%y", "%m/%d/%y", "%d/%m/%y", "%d %b %y", "%y/%m/%d", "%y%m%d"};
    std::time_t t = (std::time_t)time;
    struct tm tmv;
    localtime_r(&t, &tmv);
    if (style == 6) {
        if (std::strftime(buf, sizeof(buf), "%x", &tmv) == 0)
            buf[0] = '\0';
        return buf;
    }
    int k = (style >= 1 && style <= 5) ? style : 0;
    str_c_strftime(buf, sizeof(buf), four_digit_year ? four[k] : two[k], &tmv);
    return buf;
}

/* gen__str_text_to_date
 *     The time value (local midnight) of a date text in a style of
 *     gen__str_date_text; "" gives 0, "today" -6, a text starting with "?" -1.
 *     Years 0-68 mean 2000-2068, 69-99 1969-1999. 0, or 1 with the reason as
 *     an assertion or the extended error text. */
int gen__str_text_to_date(const char *text, int style, long long *time_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(time_p), 1);
    if (*text == '\0') {
        *time_p = 0;
        return E_OK;
    }
    if (strcasecmp(text, str_today()) == 0) {
        *time_p = -6;
        return E_OK;
    }
    if (*text == '?') {
        *time_p = -1;
        return E_OK;
    }
    int day = 0, month = 0, year = 0, status = 0;
    int date_format = style;
    switch (style) {
    case 1:
        status = std::sscanf(text, "%d%*c%d%*c%d", &month, &day, &year);
        break;
    case 2:
        status = std::sscanf(text, "%d%*c%d%*c%d", &day, &month, &year);
        break;
    case 3: {
        char mon[64] = "";
        status = std::sscanf(text, "%d %63s %d", &day, mon, &year);
        if (status == 3) {
            static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                "jul", "aug", "sep", "oct", "nov", "dec"};
            char m3[4] = {0};
            for (int i = 0; i < 3 && mon[i]; i++)
                m3[i] = (char)std::tolower((unsigned char)mon[i]);
            for (int i = 0; i < 12; i++)
                if (!std::strcmp(m3, names[i]))
                    month = i + 1;
            if (month == 0) {
                gen__err_ext_set(1, "Unrecognized month: %s", mon);
                return 1;
            }
        }
        break;
    }
    case 4:
        status = std::sscanf(text, "%d%*c%d%*c%d", &year, &month, &day);
        break;
    case 5:
        status = std::sscanf(text, "%4d%2d%2d", &year, &month, &day);
        break;
    default:
        GEN_ASSERT(date_format != date_format, 1);
    }
    GEN_ASSERT_QUIET(status == 3, 1);
    GEN_ASSERT_QUIET(day > 0 && day <= 31, 1);
    GEN_ASSERT_QUIET(month > 0 && month <= 12, 1);
    GEN_ASSERT_QUIET(year >= 0, 1);
    if (year < 69)
        year += 2000;
    else if (year <= 1900)
        year += 1900;
    struct tm tmv;
    std::memset(&tmv, 0, sizeof(tmv));
    tmv.tm_mday = day;
    tmv.tm_mon = month - 1;
    tmv.tm_year = year - 1900;
    tmv.tm_isdst = -1;
    std::time_t t = std::mktime(&tmv);
    if (t == (std::time_t)-1) {
        gen__err_ext_set(1, "Cannot convert date: %s", text);
        return 1;
    }
    *time_p = (long long)t;
    return E_OK;
}

/* gen__str_time_text
 *     The time of day by style (1 "%I:%M %p", 3 "%I:%M:%S %p", 4 "%H:%M:%S",
 *     5 "%H%M%S", 6 the locale's, other "%H:%M"); a module buffer. */
const char *gen__str_time_text(long long time, int style)
{
    static char buf[20];
    std::time_t t = (std::time_t)time;
    struct tm tmv;
    localtime_r(&t, &tmv);
    const char *fmt = style == 1 ? "%I:%M %p" : style == 3 ? "%I:%M:%S %p" : style == 4 ? "%H:%M:%S"
                    : style == 5 ? "%H%M%S" : "%H:%M";
    if (style == 6) {
        if (std::strftime(buf, sizeof(buf), "%X", &tmv) == 0)
            buf[0] = '\0';
    } else
        str_c_strftime(buf, sizeof(buf), fmt, &tmv);
    return buf;
}

/* gen__str_now_text
 *     The current local time as "%d%b%Y.%H%M" (two-digit year unless asked). */
const char *gen__str_now_text(int four_digit_year)
{
    static char buf[20];
    std::time_t t = std::time(nullptr);
    struct tm tmv;
    localtime_r(&t, &tmv);
    str_c_strftime(buf, sizeof(buf), four_digit_year ? "%d%b%Y.%H%M" : "%d%b%y.%H%M", &tmv);
    return buf;
}

/* ---- Other texts ---- */

/* gen__str_replace
 *     A new text with every occurrence of s1 (not empty) replaced by s2. */
int gen__str_replace(const char *source, const char *s1, const char *s2, char **out_p)
{
    GEN_ASSERT(L_PTR(source) && L_PTR(s1) && L_PTR(s2), 1);
    GEN_ASSERT(L_PTR(out_p) && *s1, 1);
    std::string out;
    size_t n1 = std::strlen(s1);
    const char *p = source;
    for (const char *f; (f = std::strstr(p, s1)) != nullptr; p = f + n1) {
        out.append(p, (size_t)(f - p));
        out.append(s2);
    }
    out.append(p);
    *out_p = (char *)GEN_MALLOC(out.size() + 1);
    GEN_ASSERT(L_PTR(*out_p), 2);
    std::memcpy(*out_p, out.c_str(), out.size() + 1);
    return E_OK;
}

/* gen__str_escape_newlines
 *     A new text with every line feed written as a backslash and "n". */
int gen__str_escape_newlines(const char *text, char **out_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(out_p), 1);
    char *out = nullptr;
    int st = gen__str_replace(text, "\n", "\\n", &out);
    if (st != E_OK)
        return 2;
    *out_p = out;
    return E_OK;
}

static const char b64_alpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/* gen__str_base64_encode
 *     Standard Base64 of len bytes as a new text (no line breaks). */
int gen__str_base64_encode(const unsigned char *buf, char **out_p, int len)
{
    GEN_ASSERT(L_PTR(out_p) && len >= 0 && (len == 0 || L_PTR(buf)), 1);
    size_t n = ((size_t)len + 2) / 3 * 4;
    char *out = (char *)GEN_MALLOC(n + 1);
    GEN_ASSERT(L_PTR(out), 2);
    char *o = out;
    for (int i = 0; i < len; i += 3) {
        unsigned v = (unsigned)buf[i] << 16;
        if (i + 1 < len)
            v |= (unsigned)buf[i + 1] << 8;
        if (i + 2 < len)
            v |= buf[i + 2];
        *o++ = b64_alpha[(v >> 18) & 63];
        *o++ = b64_alpha[(v >> 12) & 63];
        *o++ = (i + 1 < len) ? b64_alpha[(v >> 6) & 63] : '=';
        *o++ = (i + 2 < len) ? b64_alpha[v & 63] : '=';
    }
    *o = '\0';
    *out_p = out;
    return E_OK;
}

/* gen__str_base64_decode
 *     Decodes at most len characters of a Base64 text into a new buffer and its
 *     length. A character outside the alphabet, or a text that ends inside a
 *     group, gives 1. */
int gen__str_base64_decode(const char *text, unsigned char **out_p, int len, int *out_len_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(out_p) && L_PTR(out_len_p), 1);
    *out_p = nullptr;
    *out_len_p = 0;
    unsigned char *out = (unsigned char *)GEN_MALLOC((size_t)len / 4 * 3 + 4);
    GEN_ASSERT(L_PTR(out), 2);
    int n = 0, i = 0;
    while (i < len && text[i]) {
        int vals[4], pad = 0;
        int k;
        for (k = 0; k < 4 && i < len && text[i]; k++, i++) {
            char c = text[i];
            if (c == '=') {
                vals[k] = 0;
                pad++;
                continue;
            }
            const char *f = std::strchr(b64_alpha, c);
            if (!f || c == '\0') {
                gen__log_report("ERROR", "Illegal character '%c' in input buf.\n", c);
                GEN_FREE(out);
                return 1;
            }
            vals[k] = (int)(f - b64_alpha);
        }
        if (k != 4) {
            GEN_FREE(out);
            GEN_ASSERT(i == 0, 1);
        }
        unsigned v = ((unsigned)vals[0] << 18) | ((unsigned)vals[1] << 12) | ((unsigned)vals[2] << 6) | (unsigned)vals[3];
        out[n++] = (unsigned char)(v >> 16);
        if (pad < 2)
            out[n++] = (unsigned char)(v >> 8);
        if (pad < 1)
            out[n++] = (unsigned char)v;
        if (pad)
            break;
    }
    *out_p = out;
    *out_len_p = n;
    return E_OK;
}

/* gen__str_wrap
 *     Inserts line feeds so that no line is longer than lmax: at the last blank
 *     of the line, else "-" and a line feed (the buffer has room for two more
 *     characters per such break). */
int gen__str_wrap(char *text, int lmax)
{
    GEN_ASSERT(lmax > 0, 1);
    if (!L_PTR(text))
        return E_OK;
    int count = 0;
    char *blank = nullptr;
    for (char *p = text; *p; p++) {
        if (*p == '\n') {
            count = 0;
            blank = nullptr;
            continue;
        }
        count++;
        if (count > lmax) {
            if (blank) {
                *blank = '\n';
                count = (int)(p - blank);
                blank = nullptr;
            } else {
                std::memmove(p + 2, p, std::strlen(p) + 1);
                p[0] = '-';
                p[1] = '\n';
                p++;
                count = 0;
                blank = nullptr;
                continue;
            }
        }
        if (*p == ' ')
            blank = p;
    }
    return E_OK;
}

/* ---- Special characters ---- */

typedef struct special_char_struc {
    int id;
    char escape[3];
    char chr[3];
} special_char_struc;

static special_char_struc special_char_ttab[5];
static bool special_done = false;

/* gen__str_special_init
 *     Fills the table of special characters for the current language. */
int gen__str_special_init(void)
{
    static const char *const esc[5] = {"[:", "[{", "[}", "[<", "[>"};
    static const unsigned char single[5] = {164, 216, 215, 181, 177};
    static const unsigned char pairs[7][5][2] = {
        {}, {},
        {{131, 182}, {131, 179}, {131, 180}, {131, 202}, {129, 125}}, /* Shift_JIS */
        {{166, 184}, {165, 213}, {165, 214}, {165, 236}, {161, 190}}, /* code 3 */
        {},
        {{166, 184}, {166, 213}, {166, 182}, {166, 204}, {161, 192}}, /* code 5 */
        {{163, 91}, {163, 88}, {163, 89}, {163, 103}, {161, 211}},    /* Big5 */
    };
    int code = gen__nls_code();
    bool single_byte = gen__nls_single_byte();
    for (int i = 0; i < 5; i++) {
        special_char_struc *s = &special_char_ttab[i];
        s->id = i;
        std::memcpy(s->escape, esc[i], 3);
        if (single_byte) {
            s->chr[0] = (char)single[i];
            s->chr[1] = '\0';
        } else if (code == 2 || code == 3 || code == 5 || code == 6) {
            s->chr[0] = (char)pairs[code][i][0];
            s->chr[1] = (char)pairs[code][i][1];
            s->chr[2] = '\0';
        } else
            std::memcpy(s->chr, esc[i], 3);
    }
    special_done = true;
    return E_OK;
}

/* gen__str_special_expand
 *     Copies in_str to out_str with every special character written as its
 *     escape (out_str has room for twice the input). */
int gen__str_special_expand(const char *in_str, char *out_str)
{
    GEN_ASSERT(L_PTR(in_str) && L_PTR(out_str), 1);
    if (!special_done)
        gen__str_special_init();
    std::string out;
    for (const char *p = in_str; *p;) {
        bool hit = false;
        for (const special_char_struc &s : special_char_ttab) {
            size_t n = std::strlen(s.chr);
            if (n && std::strncmp(p, s.chr, n) == 0 && std::strcmp(s.chr, s.escape) != 0) {
                out += s.escape;
                p += n;
                hit = true;
                break;
            }
        }
        if (!hit)
            out += *p++;
    }
    std::memcpy(out_str, out.c_str(), out.size() + 1);
    return E_OK;
}

/* gen__str_special_decode
 *     Copies in_str to out_str with every escape written as the language's
 *     character. */
int gen__str_special_decode(const char *in_str, char *out_str)
{
    GEN_ASSERT(L_PTR(in_str) && L_PTR(out_str), 1);
    if (!special_done)
        gen__str_special_init();
    std::string out;
    for (const char *p = in_str; *p;) {
        bool hit = false;
        if (p[0] == '[' && p[1]) {
            for (const special_char_struc &s : special_char_ttab)
                if (p[1] == s.escape[1]) {
                    out += s.chr;
                    p += 2;
                    hit = true;
                    break;
                }
        }
        if (!hit)
            out += *p++;
    }
    std::memcpy(out_str, out.c_str(), out.size() + 1);
    return E_OK;
}

/* gen__str_wide_to_ascii
 *     In multibyte mode, full-width digits, letters and the space become their
 *     ASCII forms (letters in capitals), in place; nothing in byte mode. */
int gen__str_wide_to_ascii(char *text, int *len_p)
{
    if (!L_PTR(text))
        return E_OK;
    if (!gen__nls_single_byte()) {
        int code = gen__nls_code();
        unsigned char *in = (unsigned char *)text, *out = in;
        while (*in) {
            unsigned a = in[0], b = in[1];
            int r = -1;
            if (b) {
                if (code == 1 || code == 3 || code == 5) {
                    if (a == 161 && b == 161) r = ' ';
                    else if (a == 163 && b >= 176 && b <= 185) r = '0' + (int)(b - 176);
                    else if (a == 163 && b >= 193 && b <= 218) r = 'A' + (int)(b - 193);
                    else if (a == 163 && b >= 225 && b <= 250) r = 'A' + (int)(b - 225);
                } else if (code == 2) {
                    if (a == 129 && b == 64) r = ' ';
                    else if (a == 130 && b >= 79 && b <= 88) r = '0' + (int)(b - 79);
                    else if (a == 130 && b >= 96 && b <= 121) r = 'A' + (int)(b - 96);
                    else if (a == 130 && b >= 129 && b <= 154) r = 'A' + (int)(b - 129);
                } else if (code == 6) {
                    if (a == 161 && b == 64) r = ' ';
                    else if (a == 162 && b >= 175 && b <= 184) r = '0' + (int)(b - 175);
                    else if (a == 162 && b >= 207 && b <= 232) r = 'A' + (int)(b - 207);
                    else if (a == 162 && b >= 233) r = 'a' + (int)(b - 233) - 32;
                    else if (a == 163 && b >= 64 && b <= 67) r = 'W' + (int)(b - 64);
                }
            }
            if (r >= 0) {
                *out++ = (unsigned char)r;
                in += 2;
            } else if (a >= 128 && b) {
                *out++ = *in++;
                *out++ = *in++;
            } else
                *out++ = *in++;
        }
        *out = '\0';
    }
    if (L_PTR(len_p))
        *len_p = (int)std::strlen(text);
    return E_OK;
}

/* gen__str_circle_c_sign
 *     A new text holding the circled C sign: byte 169, or "(c)" in multibyte
 *     mode. */
int gen__str_circle_c_sign(char **out_p)
{
    GEN_ASSERT(L_PTR(out_p), 1);
    const char *s = gen__nls_single_byte() ? "\xA9" : "(c)";
    *out_p = (char *)GEN_MALLOC(std::strlen(s) + 1);
    GEN_ASSERT(L_PTR(*out_p), 2);
    std::strcpy(*out_p, s);
    return E_OK;
}

/* gen__str_bits_text
 *     The eight binary digits of a byte, most significant first. */
const char *gen__str_bits_text(unsigned char byte)
{
    static char buf[9];
    for (int i = 0; i < 8; i++)
        buf[i] = (byte & (0x80 >> i)) ? '1' : '0';
    buf[8] = '\0';
    return buf;
}

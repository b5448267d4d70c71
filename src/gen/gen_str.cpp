/* gen_str.cpp
 *     The string library: bounded copy and append, comparisons with and without
 *     case, natural order, name filters and wildcards, trimming, case, tokens,
 *     character classes and the checksums that key the message catalogue.
 *     The multibyte switch sends the wrappers to the character routines of
 *     the multibyte module for multibyte languages. */
#include "gen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{

/* The not-multibyte switch: set means byte mode. */
int not_multibyte = 1;

/* The tokeniser's saved position. */
char *tok_saved = nullptr;

// Weights applied by byte position, cycling every ten bytes, so the same bytes at different
// positions give different checksums.
const int checksum_weights[10] = {7, 331, 551, 747, 991, 2121, 3331, 7701, 8701, 9703};

// The ctype functions need a non-negative value for a byte, so every byte passed to them goes
// through this cast first.
inline unsigned char uc(char c)
{
    return (unsigned char)c;
}

inline int lower_ascii(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

inline bool is_blank_tab(char c)
{
    return c == ' ' || c == '\t';
}

int sign_of(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

/* A "~" filter is a regular expression; the last one compiled is kept with
 * its text (up to 64 characters), so a list of names compiles it once. */
char filter_text[LEN_NAME + 1] = "";
// Owned by this file: replaced whenever a different expression arrives, and released after use
// when the expression is too long to be kept in filter_text.
gen_regexp_struc *filter_prog = nullptr;

// Matches name against a regular expression, compiling it only when the kept program does not
// match the expression text. A failed compile returns false and leaves nothing kept.
bool match_regular_expression(const char *name, const char *expression)
{
    std::size_t len = std::strlen(expression);
    // An expression longer than filter_text can hold is never stored, so it misses the cache every
    // time and is compiled afresh.
    if (!filter_prog || len > LEN_NAME || std::strcmp(filter_text, expression) != 0) {
        if (filter_prog)
            GEN_FREE(filter_prog);
        filter_prog = nullptr;
        filter_text[0] = '\0';
        if (gen__regexp_comp(expression, &filter_prog) != E_OK)
            return false;
        if (len <= LEN_NAME)
            std::memcpy(filter_text, expression, len + 1);
    }
    int ok = 0;
    gen__regexp_exec(filter_prog, name, &ok);
    bool result = ok != 0;
    // An over-long expression has no kept text to compare against, so its program is freed now
    // rather than left kept.
    if (len > LEN_NAME) {
        GEN_FREE(filter_prog);
        filter_prog = nullptr;
    }
    return result;
}

} // namespace

/* ---- the multibyte switch ---- */

int gen__str_set_not_multibyte(int flag)
{
    // Tells the multibyte module too, so both modules agree on the mode.
    not_multibyte = flag ? 1 : 0;
    gen__i18n_set_single_byte(not_multibyte);
    return E_OK;
}

// Opens a stretch of forced byte mode and returns the earlier setting, which
// gen__str_not_multibyte_end must be given to restore it.
int gen__str_not_multibyte_begin(void)
{
    int saved = not_multibyte;
    not_multibyte = 1;
    return saved;
}

// Restores the mode saved by gen__str_not_multibyte_begin and returns the mode that was in effect
// during the stretch.
int gen__str_not_multibyte_end(int saved)
{
    int replaced = not_multibyte;
    not_multibyte = saved ? 1 : 0;
    return replaced;
}

/* ---- wrappers of the byte routines ---- */

char *gen__str_chr(const char *s, int c)
{
    return not_multibyte ? const_cast<char *>(std::strchr(s, c)) : gen__i18n_strchr(s, c);
}
char *gen__str_rchr(const char *s, int c)
{
    return not_multibyte ? const_cast<char *>(std::strrchr(s, c)) : gen__i18n_strrchr(s, c);
}
char *gen__str_str(const char *s1, const char *s2)
{
    return not_multibyte ? const_cast<char *>(std::strstr(s1, s2)) : gen__i18n_strstr(s1, s2);
}
std::size_t gen__str_spn(const char *s1, const char *s2)
{
    return not_multibyte ? std::strspn(s1, s2) : gen__i18n_strspn(s1, s2);
}
std::size_t gen__str_cspn(const char *s1, const char *s2)
{
    return not_multibyte ? std::strcspn(s1, s2) : gen__i18n_strcspn(s1, s2);
}
char *gen__str_pbrk(const char *s1, const char *s2)
{
    return not_multibyte ? const_cast<char *>(std::strpbrk(s1, s2)) : gen__i18n_strpbrk(s1, s2);
}
int gen__str_ncmp(const char *s1, const char *s2, std::size_t n)
{
    return not_multibyte ? std::strncmp(s1, s2, n) : gen__i18n_strncmp(s1, s2, n);
}
char *gen__str_ncpy(char *dest, const char *src, std::size_t n)
{
    return not_multibyte ? std::strncpy(dest, src, n) : gen__i18n_strncpy_bytes(dest, src, n);
}
char *gen__str_ncat(char *dest, const char *src, std::size_t n)
{
    return not_multibyte ? std::strncat(dest, src, n) : gen__i18n_strncat_bytes(dest, src, n);
}

// In byte mode the position is kept in a function-local static, so only one byte-mode scan can be
// in progress at a time; a non-null s1 starts a new one.
char *gen__str_tok(char *s1, const char *s2)
{
    GEN_ASSERT(L_PTR(s2), nullptr);
    static char *saved = nullptr;
    if (!not_multibyte)
        return gen__i18n_strtok(s1, s2);
    return strtok_r(s1, s2, &saved);
}

int gen__str_ncmp_nc(const char *s1, const char *s2, int n)
{
    // The multibyte routine takes an unsigned count, so a negative n is passed as 0.
    if (!not_multibyte)
        return gen__i18n_strncasecmp(s1, s2, n < 0 ? 0 : (std::size_t)n);
    return gen__str_ncmp_nc_not_multibyte(s1, s2, n);
}

/* ---- character classes ---- */

bool gen__str_is_alpha(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_isalpha(p) != 0;
    return std::isalpha(uc(*p)) != 0;
}
bool gen__str_is_alnum(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_isalnum(p) != 0;
    return std::isalnum(uc(*p)) != 0;
}
bool gen__str_is_cntrl(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_iscntrl(p) != 0;
    return std::iscntrl(uc(*p)) != 0;
}
bool gen__str_is_print(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_isprint(p) != 0;
    return std::isprint(uc(*p)) != 0;
}
bool gen__str_is_graph(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_isgraph(p) != 0;
    return std::isgraph(uc(*p)) != 0;
}
bool gen__str_is_punct(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_ispunct(p) != 0;
    return std::ispunct(uc(*p)) != 0;
}
bool gen__str_is_upper(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_isupper(p) != 0;
    return std::isupper(uc(*p)) != 0;
}
bool gen__str_is_lower(const char *p)
{
    if (!not_multibyte)
        return gen__i18n_islower(p) != 0;
    return std::islower(uc(*p)) != 0;
}

// Byte mode range-checks c before isspace, so 0 and values outside a byte are never space.
// Multibyte mode counts only codes 9 to 13 and 32.
bool gen__str_is_space(int c)
{
    if (not_multibyte)
        return c > 0 && c < 256 && std::isspace(c) != 0;
    return (c >= 9 && c <= 13) || c == 32;
}

bool gen__str_is_digit(int c)
{
    if (not_multibyte)
        return c >= 0 && c < 256 && std::isdigit(c) != 0;
    return c >= '0' && c <= '9';
}

/* ---- case ---- */

int gen__str_tolower(int c)
{
    // Only 0 to 127 are changed, so bytes with the high bit set keep their value whatever the
    // locale.
    return (c >= 0 && c < 128) ? std::tolower(c) : c;
}
int gen__str_toupper(int c)
{
    return (c >= 0 && c < 128) ? std::toupper(c) : c;
}

// Handles one byte and returns 1 as the number of bytes written to out.
int gen__str_lower_char(char *out, const char *p)
{
    out[0] = (char)gen__str_tolower(uc(*p));
    return 1;
}

int gen__str_upper_char(char *out, const char *p)
{
    out[0] = (char)gen__str_toupper(uc(*p));
    return 1;
}

char *gen__str_lower(char *text)
{
    if (!L_PTR(text))
        return text;
    for (char *p = text; *p; p++)
        *p = (char)gen__str_tolower(uc(*p));
    return text;
}

char *gen__str_upper(char *text)
{
    if (!L_PTR(text))
        return text;
    for (char *p = text; *p; p++)
        *p = (char)gen__str_toupper(uc(*p));
    return text;
}

char *gen__str_lower_copy(char *out, const char *text)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(text), nullptr);
    char *o = out;
    for (; *text; text++)
        *o++ = (char)gen__str_tolower(uc(*text));
    *o = '\0';
    return out;
}

/* ---- copy and append ---- */

/* gen__str_cpy
 *     Copies at most n bytes of src into dest, which holds n + 1 bytes, and
 *     ends it with a NUL; a longer source is cut without a report.
 * Returns dest. */
char *gen__str_cpy(char *dest, const char *src, int n)
{
    // dest must hold n + 1 bytes; a null src leaves dest empty.
    GEN_ASSERT(L_PTR(dest) && n >= 0, dest);
    int i = 0;
    if (L_PTR(src))
        for (; i < n && src[i]; i++)
            dest[i] = src[i];
    dest[i] = '\0';
    return dest;
}

/* gen__str_cat
 *     Appends src to the text in buf, which holds n + 1 bytes. A source that
 *     does not fit is reported and cut at n bytes.
 * Returns buf. */
char *gen__str_cat(char *buf, const char *s2, int n)
{
    GEN_ASSERT(L_PTR(buf) && n >= 0, buf);
    if (!L_PTR(s2))
        return buf;
    // A text already longer than n is treated as n bytes long, so the append starts at buf[n] and
    // writes only the closing NUL.
    std::size_t len = std::strlen(buf);
    if (len > (std::size_t)n)
        len = (std::size_t)n;
    // clang-format off
    GEN_CHECK(STRLEN(s2) <= n-len);
    // clang-format on
    std::size_t i = 0;
    // Copying stops at n bytes in total, so "abc" appended to "xy" with n = 4 gives "xyab".
    for (; len + i < (std::size_t)n && s2[i]; i++)
        buf[len + i] = s2[i];
    buf[len + i] = '\0';
    // Closes the buffer at its last byte whatever the copy did.
    buf[n] = '\0';
    return buf;
}

/* gen__str_dup
 *     A heap copy of text for the caller at file, line; null for a null text
 *     or a failed allocation. The caller frees it with gen__mem_free. */
char *gen__str_dup(const char *text, const char *file, int line)
{
    if (!L_PTR(text))
        return nullptr;
    std::size_t n = std::strlen(text);
    // Allocates the length plus one for the NUL, with the caller's file and line passed on for the
    // allocator.
    char *copy = static_cast<char *>(gen__mem_malloc((int)n + 1, 1, file, line));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, n + 1);
    return copy;
}

char *gen__str_dup_plain(const char *text)
{
    return gen__str_dup(text, __FILE__, __LINE__);
}

/* ---- comparison ---- */

/* gen__str_cmp
 *     Byte order -1, 0, 1; an invalid text counts as empty. */
int gen__str_cmp(const char *a, const char *b)
{
    const char *s1 = L_PTR(a) ? a : "";
    const char *s2 = L_PTR(b) ? b : "";
    // strcmp may return any magnitude; sign_of reduces it to -1, 0 or 1.
    return sign_of(std::strcmp(s1, s2));
}

int gen__str_cmp_bytes(const char *a, const char *b)
{
    return sign_of(std::strcmp(a, b));
}

/* gen__str_cmp_nc
 *     Comparison without regard to case, -1, 0, 1. */
int gen__str_cmp_nc(const char *s1, const char *s2)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 0);
    for (;; s1++, s2++) {
        // Only A to Z fold, so bytes above 127 compare by value.
        int c1 = lower_ascii(uc(*s1));
        int c2 = lower_ascii(uc(*s2));
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (c1 == 0)
            return 0;
    }
}

bool gen__str_eq(const char *s1, const char *s2)
{
    // Two null texts count as equal and one null text as unequal.
    if (!GEN_CHECK(L_PTR(s1) && L_PTR(s2)))
        return !L_PTR(s1) && !L_PTR(s2);
    return std::strcmp(s1, s2) == 0;
}

bool gen__str_eq_nc_not_multibyte(const char *s1, const char *s2)
{
    if (!GEN_CHECK(L_PTR(s1) && L_PTR(s2)))
        return !L_PTR(s1) && !L_PTR(s2);
    for (;; s1++, s2++) {
        if (lower_ascii(uc(*s1)) != lower_ascii(uc(*s2)))
            return false;
        if (!*s1)
            return true;
    }
}

int gen__str_ncmp_nc_not_multibyte(const char *s1, const char *s2, int n)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 0);
    // Compares at most n bytes and stops early at a shared end of text; n of 0 or less gives 0.
    for (int i = 0; i < n; i++) {
        int c1 = lower_ascii(uc(s1[i]));
        int c2 = lower_ascii(uc(s2[i]));
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (c1 == 0)
            return 0;
    }
    return 0;
}

namespace
{

/* Natural order; `digits_last` negates a prefix difference where one prefix
 * is empty, so digits sort after letters. */
int cmp_num(const char *a, const char *b, bool digits_last)
{
    // Walks both texts as alternating runs of non-digits and digits. For "a2" and "a10", the
    // prefixes "a" and "a" match, then 2 and 10 compare as numbers, giving -1.
    const char *s1 = L_PTR(a) ? a : "";
    const char *s2 = L_PTR(b) ? b : "";
    while (*s1 && *s2) {
        std::size_t l1 = 0, l2 = 0;
        while (s1[l1] && !(s1[l1] >= '0' && s1[l1] <= '9'))
            l1++;
        while (s2[l2] && !(s2[l2] >= '0' && s2[l2] <= '9'))
            l2++;
        // Compares over the longer prefix so a shorter prefix that is a head of the longer one
        // still differs, at the point where one text has a digit or its end.
        int d = std::strncmp(s1, s2, l1 > l2 ? l1 : l2);
        if (d != 0) {
            d = sign_of(d);
            // For "1a" against "b", l1 is 0 and strncmp gives -1 ('1' before 'b'); negated it
            // becomes 1, so the digit-led text sorts after.
            if (digits_last && (l1 == 0 || l2 == 0))
                d = -d;
            return d;
        }
        s1 += l1;
        s2 += l2;
        // Digit runs are summed as doubles, so long runs do not overflow but leading zeros are
        // ignored: "a07" and "a7" compare equal at this step.
        double n1 = 0, n2 = 0;
        while (*s1 >= '0' && *s1 <= '9')
            n1 = n1 * 10 + (*s1++ - '0');
        while (*s2 >= '0' && *s2 <= '9')
            n2 = n2 * 10 + (*s2++ - '0');
        if (n1 != n2)
            return n1 < n2 ? -1 : 1;
    }
    // When one text runs out, the rest is settled by plain byte order, so "a" sorts before "a1".
    return gen__str_cmp(s1, s2);
}

} // namespace

/* gen__str_cmp_num
 *     Natural order: digit runs compare as numbers, so a2 sorts before a10. */
int gen__str_cmp_num(const char *a, const char *b)
{
    return cmp_num(a, b, false);
}

int gen__str_cmp_num_last(const char *a, const char *b)
{
    return cmp_num(a, b, true);
}

// Scans count fixed-size records of size bytes, each starting with a text, for str without regard
// to case. Not found, or a null list, still returns 0 with *index_p at -2147483647.
int gen__str_list_find_nc(const void *list, int size, int count, const char *str, int *index_p)
{
    GEN_ASSERT(L_PTR(index_p) && size > 0 && L_PTR(str) && (list == NULL || L_PTR(list)), 1);
    *index_p = -2147483647;
    if (!list)
        return E_OK;
    const char *rec = static_cast<const char *>(list);
    for (int i = 0; i < count; i++, rec += size)
        if (gen__str_cmp_nc(rec, str) == 0) {
            *index_p = i;
            return E_OK;
        }
    return E_OK;
}

// Takes the first blank-separated word of text and returns its index in the null-ended list, or
// -1. *rest_p then points past the word and one blank after it.
int gen__str_list_find_word(const char *const *list, const char *text, const char **rest_p)
{
    if (!L_PTR(list) || !L_PTR(text))
        return -1;
    const char *w = text;
    while (*w == ' ')
        w++;
    std::size_t len = 0;
    while (w[len] && w[len] != ' ')
        len++;
    for (int i = 0; list[i]; i++)
        if (std::strlen(list[i]) == len && std::strncmp(list[i], w, len) == 0) {
            if (rest_p)
                *rest_p = w[len] ? w + len + 1 : w + len;
            return i;
        }
    return -1;
}

/* ---- search ---- */

char *gen__str_find(const char *s1, const char *s2)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), nullptr);
    return const_cast<char *>(std::strstr(s1, s2));
}

char *gen__str_find_last(const char *s1, const char *s2)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), nullptr);
    const char *last = nullptr;
    // Each later search starts one byte after the last hit, so overlapping hits count: "aa" in
    // "aaa" ends at offset 1.
    for (const char *p = std::strstr(s1, s2); p; p = *p ? std::strstr(p + 1, s2) : nullptr)
        last = p;
    return const_cast<char *>(last);
}

char *gen__str_find_nc(const char *s1, const char *s2)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), nullptr);
    std::size_t n = std::strlen(s2);
    // Tries every position including the end of s1, so an empty s2 matches at the start.
    for (const char *p = s1;; p++) {
        if (gen__str_ncmp_nc_not_multibyte(p, s2, (int)n) == 0)
            return const_cast<char *>(p);
        if (!*p)
            return nullptr;
    }
}

char *gen__str_str_bytes(const char *s1, const char *s2)
{
    return const_cast<char *>(std::strstr(s1, s2));
}

char *gen__str_nchr(const char *s, int len, int c)
{
    // clang-format off
    GEN_ASSERT(L_PTR (s) && len >= 0, nullptr);
    // clang-format on
    return static_cast<char *>(const_cast<void *>(std::memchr(s, c, (std::size_t)len)));
}

bool gen__str_has_non_ascii(const char *text)
{
    if (!L_PTR(text))
        return false;
    for (; *text; text++)
        if (uc(*text) & 0x80)
            return true;
    return false;
}

/* ---- name filters ---- */

bool gen__str_is_pattern(const char *filter)
{
    // Empty, any "*", or a leading "~" marks a filter that may match more than one name.
    return STREMPTY(filter) || std::strchr(filter, '*') || filter[0] == '~';
}

/* gen__str_match_wild
 *     Wildcard matching with "*" only, without regard to case; blanks and tabs
 *     around the pattern (and around a text matched without "*") are ignored. */
bool gen__str_match_wild(const char *text, const char *pattern)
{
    static char my_wild[7000];
    static char my_text[7000];
    if (!L_PTR(text) || !L_PTR(pattern))
        return false;
    std::size_t wild_len = std::strlen(pattern);
    std::size_t text_len = std::strlen(text);
    // Both texts are lowered into fixed static buffers, so longer texts fail the check; the
    // statics also mean the function is not reentrant.
    GEN_ASSERT(wild_len < sizeof(my_wild), false);
    GEN_ASSERT(text_len < sizeof(my_text), false);
    gen__str_lower_copy(my_wild, pattern);
    gen__str_lower_copy(my_text, text);
    gen__str_trim(my_wild);
    if (!std::strchr(my_wild, '*')) {
        gen__str_trim(my_text);
        return std::strcmp(my_text, my_wild) == 0;
    }
    const char *t = my_text;
    char *part = my_wild;
    bool first = true;
    // Without a leading "*" the first part must sit at the start of the text.
    bool anchored = my_wild[0] != '*';
    while (true) {
        char *star = std::strchr(part, '*');
        // The last part after the final "*" must end the text; an empty last part, as in "ab*",
        // accepts any rest.
        if (!star) {
            /* the last part must end the text */
            if (!*part)
                return true;
            std::size_t pl = std::strlen(part);
            std::size_t tl = std::strlen(t);
            if (tl < pl)
                return false;
            // Only reached for a pattern without "*", which returns earlier, so in practice the
            // tail comparison below decides.
            if (first && anchored)
                return tl == pl && std::strcmp(t, part) == 0;
            return std::strcmp(t + tl - pl, part) == 0;
        }
        *star = '\0';
        if (*part) {
            // Middle parts are found left to right, each searched after the previous one. For
            // "ab*cd" against "abxcd", "ab" is found at the start and "cd" then ends the text.
            const char *f = std::strstr(t, part);
            if (!f || (first && anchored && f != t))
                return false;
            t = f + std::strlen(part);
        }
        first = false;
        part = star + 1;
    }
}

bool gen__str_match_wild_simple(const char *text, const char *pattern)
{
    if (!L_PTR(text) || !L_PTR(pattern))
        return false;
    const char *star = std::strchr(pattern, '*');
    if (!star)
        return gen__str_cmp_nc(text, pattern) == 0;
    // Only the first "*" splits the pattern, into a head that must start the text and the whole
    // rest that must end it.
    std::size_t head = (std::size_t)(star - pattern);
    std::size_t tail = std::strlen(star + 1);
    std::size_t tl = std::strlen(text);
    // Head and tail may not overlap: "ab*bc" needs at least four characters, so "abc" fails.
    if (tl < head + tail)
        return false;
    return gen__str_ncmp_nc_not_multibyte(text, pattern, (int)head) == 0 &&
           gen__str_ncmp_nc_not_multibyte(text + tl - tail, star + 1, (int)tail) == 0;
}

bool gen__str_match_list(const char *text, const char *list)
{
    if (!L_PTR(text) || !L_PTR(list))
        return false;
    char one[200];
    const char *p = list;
    while (*p) {
        // The list is separated by ";"; a piece of 200 or more characters is skipped rather than
        // cut.
        std::size_t n = std::strcspn(p, ";");
        if (n < sizeof(one)) {
            std::memcpy(one, p, n);
            one[n] = '\0';
            if (gen__str_match_wild_simple(text, one))
                return true;
        }
        p += n;
        if (*p == ';')
            p++;
    }
    return false;
}

/* gen__str_match
 *     Whether a name passes a filter: empty or "*" passes everything, "~..." is
 *     a regular expression, a filter with "*" a wildcard, any other filter the
 *     same name in any case. */
bool gen__str_match(const char *name, const char *filter)
{
    // The empty and "*" filters pass before the name is checked, so even a null name passes them.
    if (STREMPTY(filter) || std::strcmp(filter, "*") == 0)
        return true;
    if (!L_PTR(name))
        return false;
    if (filter[0] == '~')
        return match_regular_expression(name, filter + 1);
    if (std::strchr(filter, '*'))
        return gen__str_match_wild(name, filter);
    return gen__str_cmp_nc(name, filter) == 0;
}

/* ---- trimming and line ends ---- */

namespace
{

// Cuts trailing then leading characters for which is_trim holds, moving the rest to the front.
// Returns the new length: "  ab \t" with blanks and tabs gives "ab" and 2.
int trim_by(char *text, bool (*is_trim)(char))
{
    if (!L_PTR(text))
        return 0;
    std::size_t len = std::strlen(text);
    while (len > 0 && is_trim(text[len - 1]))
        len--;
    text[len] = '\0';
    std::size_t start = 0;
    while (start < len && is_trim(text[start]))
        start++;
    if (start)
        std::memmove(text, text + start, len - start + 1);
    return (int)(len - start);
}

bool space_char(char c)
{
    return gen__str_is_space(uc(c));
}

} // namespace

int gen__str_trim(char *text)
{
    return trim_by(text, is_blank_tab);
}

int gen__str_trim_space(char *text)
{
    return trim_by(text, space_char);
}

char *gen__str_remove_space(char *text)
{
    if (!L_PTR(text))
        return text;
    char *o = text;
    for (char *p = text; *p; p++)
        if (!space_char(*p))
            *o++ = *p;
    *o = '\0';
    return text;
}

// Drops leading blanks, keeps only the last blank of each run, and drops trailing blanks: "  a   b
// " becomes "a b". Tabs are left alone.
char *gen__str_squeeze_blanks(char *text)
{
    if (!L_PTR(text))
        return text;
    char *o = text;
    const char *p = text;
    while (*p == ' ')
        p++;
    for (; *p; p++)
        if (*p != ' ' || (p[1] != ' ' && p[1] != '\0'))
            *o++ = *p;
    *o = '\0';
    return text;
}

char *gen__str_chop_newline(char *text)
{
    if (!L_PTR(text))
        return text;
    std::size_t len = std::strlen(text);
    // Only a text that ends in a newline loses its carriage returns, so a lone trailing "\r"
    // stays.
    if (len > 0 && text[len - 1] == '\n') {
        text[--len] = '\0';
        while (len > 0 && text[len - 1] == '\r')
            text[--len] = '\0';
    }
    return text;
}

char *gen__str_chop_lf(char *text)
{
    if (!L_PTR(text))
        return text;
    std::size_t len = std::strlen(text);
    if (len > 0 && text[len - 1] == '\n')
        text[len - 1] = '\0';
    return text;
}

// Turns a trailing run of carriage returns followed by a newline into one newline and returns the
// new length: "ab\r\r\n" becomes "ab\n" and 3. A text not ending in a newline is untouched and its
// length returned.
int gen__str_chop_cr(char *text)
{
    if (!L_PTR(text))
        return 0;
    std::size_t len = std::strlen(text);
    if (len == 0 || text[len - 1] != '\n')
        return (int)len;
    std::size_t end = len - 1;
    while (end > 0 && text[end - 1] == '\r')
        end--;
    text[end] = '\n';
    text[end + 1] = '\0';
    return (int)end + 1;
}

char *gen__str_remove_nbsp(char *text)
{
    if (!L_PTR(text))
        return text;
    char *o = text;
    for (char *p = text; *p; p++)
        if (uc(*p) != 160)
            *o++ = *p;
    *o = '\0';
    return text;
}

char *gen__str_nbsp_to_space(char *text)
{
    if (!L_PTR(text))
        return text;
    for (char *p = text; *p; p++)
        if (uc(*p) == 160)
            *p = ' ';
    return text;
}

int gen__str_printable(char *buf)
{
    GEN_ASSERT(L_PTR(buf), 1);
    for (char *p = buf; *p; p++)
        if (*p != '\n' && !gen__str_is_print(p))
            *p = ' ';
    return E_OK;
}

char *gen__str_replace_char(char *text, int from, int to)
{
    if (!L_PTR(text))
        return text;
    for (char *p = text; *p; p++)
        if (*p == (char)from)
            *p = (char)to;
    return text;
}

/* gen__str_strip_amp
 *     Copies a menu label without its first ampersand into out_str.
 * Returns 0, or 1 for invalid arguments or a label that does not fit. */
int gen__str_strip_amp(const char *in_str, char *out_str, int out_len)
{
    GEN_ASSERT(L_PTR(in_str) && L_PTR(out_str), 1);
    const char *amp = std::strchr(in_str, '&');
    // Only the first ampersand is removed, so "A&&B" becomes "A&B"; out_str must hold len + 1
    // bytes.
    int len = (int)std::strlen(in_str) - (amp ? 1 : 0);
    GEN_ASSERT(len < out_len, 1);
    if (!amp) {
        std::memcpy(out_str, in_str, (std::size_t)len + 1);
        return E_OK;
    }
    std::size_t head = (std::size_t)(amp - in_str);
    std::memcpy(out_str, in_str, head);
    std::strcpy(out_str + head, amp + 1);
    return E_OK;
}

/* ---- tokens and words ---- */

/* gen__str_tok_quoted
 *     Tokeniser with quotes: a non-null str starts a scan, null continues it.
 *     Quotes open and close stretches in which sep is ordinary; the quotes
 *     themselves are removed. Returns the token, or null when there is none. */
char *gen__str_tok_quoted(char *str, char sep)
{
    if (str)
        tok_saved = str;
    if (!tok_saved)
        return nullptr;
    char *start = tok_saved;
    char *p = start;
    char open = 0;
    while (*p) {
        // Inside a stretch only the opening kind of quote closes it, so 'say "hi"' keeps its
        // double quotes. Each quote is removed by moving the rest of the text left.
        if ((*p == '\'' || *p == '"') && (open == 0 || open == *p)) {
            open = open ? 0 : *p;
            std::memmove(p, p + 1, std::strlen(p + 1) + 1);
            continue;
        }
        // Each separator outside quotes ends the token; with sep ',' the text a,'b,c',d gives a,
        // then b,c, then d.
        if (!open && *p == sep) {
            *p = '\0';
            tok_saved = p + 1;
            return start;
        }
        p++;
    }
    return start;
}

int gen__str_get_word(const char *str, char *ostr, int ostr_len, const char **rest_p)
{
    GEN_ASSERT(str != NULL && ostr != NULL && ostr_len > 0, 3);
    // Blanks are found by gen__str_is_space, so the current mode decides what counts as space.
    while (*str && gen__str_is_space(uc(*str)))
        str++;
    int n = 0;
    while (str[n] && !gen__str_is_space(uc(str[n])))
        n++;
    // The rest is set even when the word does not fit, so a caller can skip over it.
    if (rest_p)
        *rest_p = str + n;
    if (n > ostr_len) {
        ostr[0] = '\0';
        return 3;
    }
    std::memcpy(ostr, str, (std::size_t)n);
    ostr[n] = '\0';
    return E_OK;
}

int gen__str_get_char(const char *str, char *out, const char **rest_p)
{
    // A null or all-space text yields a blank and a null rest, which callers can use as the end of
    // input.
    if (!L_PTR(str)) {
        *out = ' ';
        if (rest_p)
            *rest_p = nullptr;
        return E_OK;
    }
    while (*str && gen__str_is_space(uc(*str)))
        str++;
    if (!*str) {
        *out = ' ';
        if (rest_p)
            *rest_p = nullptr;
        return E_OK;
    }
    *out = *str;
    if (rest_p)
        *rest_p = str[1] ? str + 1 : nullptr;
    return E_OK;
}

int gen__str_get_quoted_word(const char *str, char *ostr, int ostr_len, const char **rest_p)
{
    GEN_ASSERT(str != NULL && ostr != NULL && ostr_len > 0, 3);
    while (*str == '\'')
        str++;
    int n = 0;
    while (str[n] && str[n] != '\'')
        n++;
    // The rest lies past the closing quote if there was one.
    if (rest_p)
        *rest_p = str[n] ? str + n + 1 : str + n;
    if (n > ostr_len)
        return 3;
    std::memcpy(ostr, str, (std::size_t)n);
    ostr[n] = '\0';
    return E_OK;
}

int gen__str_skip_space(const char *str, const char **rest_p)
{
    GEN_ASSERT(str != NULL, 3);
    while (*str && gen__str_is_space(uc(*str)))
        str++;
    if (rest_p)
        *rest_p = str;
    return E_OK;
}

/* gen__str_get_pair
 *     Reads "(" name "=" value ")" at *cursor_p and moves the cursor past it.
 * Returns 0 (an empty name at the end of the text), or 1 for another form. */
int gen__str_get_pair(const char **cursor_p, char *name, int name_len, char *value, int value_len)
{
    GEN_ASSERT(L_PTR(cursor_p) && L_PTR(*cursor_p) && L_PTR(name) && L_PTR(value), 1);
    name[0] = '\0';
    value[0] = '\0';
    const char *p = *cursor_p;
    while (*p == ' ' || *p == '\t')
        p++;
    if (!*p) {
        *cursor_p = p;
        return E_OK;
    }
    if (*p != '(')
        return 1;
    p++;
    // Only the first "=" and the first ")" after it count, so a name cannot hold "=" and a value
    // cannot hold ")".
    const char *eq = std::strchr(p, '=');
    const char *close = eq ? std::strchr(eq, ')') : nullptr;
    if (!eq || !close)
        return 1;
    int nl = (int)(eq - p);
    int vl = (int)(close - eq - 1);
    // Lengths are checked before trimming, so blanks around a name or value count against its
    // limit.
    if (nl > name_len || vl > value_len)
        return 1;
    std::memcpy(name, p, (std::size_t)nl);
    name[nl] = '\0';
    gen__str_trim(name);
    std::memcpy(value, eq + 1, (std::size_t)vl);
    value[vl] = '\0';
    gen__str_trim(value);
    *cursor_p = close + 1;
    return E_OK;
}

int gen__str_get_ints(const char *str, int count, int *values, int *num_p)
{
    GEN_ASSERT(L_PTR(str) && L_PTR(values) && L_PTR(num_p), 1);
    *num_p = 0;
    const char *p = str;
    // Reads at most count values; more numbers after that are left unread without an error.
    while (*p && *num_p < count) {
        // Any of blank, ";", ",", ":" or "." separates numbers, so "3, 14;-2" gives 3, 14 and -2,
        // and "1.5" gives 1 and 5.
        std::size_t skip = std::strspn(p, " ;,:.");
        p += skip;
        if (!*p)
            break;
        std::size_t n = std::strcspn(p, " ;,:.");
        char *end = nullptr;
        long v = std::strtol(p, &end, 10);
        // The whole piece must parse as a number: "12a" returns 1, with *num_p holding the values
        // read before it.
        if (end != p + n || n == 0)
            return 1;
        values[(*num_p)++] = (int)v;
        p += n;
    }
    return E_OK;
}

char *gen__str_quote(const char *text, char *out)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(out), nullptr);
    char *o = out;
    *o++ = '"';
    for (; *text; text++) {
        if (*text == '"')
            *o++ = '\\';
        *o++ = *text;
    }
    *o = '"';
    o[1] = '\0';
    // Returns the position of the closing quote, not the start of out.
    return o;
}

int gen__str_unquote(const char *text, char **new_str, const char *quotes)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(new_str), 1);
    char q0 = '"', q1 = '"';
    // A one-character quotes string uses that character at both ends; "()" unwraps "(x)" to "x".
    if (quotes && quotes[0]) {
        q0 = quotes[0];
        q1 = quotes[1] ? quotes[1] : quotes[0];
    }
    std::size_t len = std::strlen(text);
    // At most one opening and one closing quote are removed, and each only if present; the copy is
    // allocated for the caller.
    std::size_t start = (len > 0 && text[0] == q0) ? 1 : 0;
    std::size_t end = len;
    if (end > start && text[end - 1] == q1)
        end--;
    *new_str = static_cast<char *>(GEN_MALLOC(end - start + 1));
    GEN_ASSERT(*new_str != NULL, 2);
    std::memcpy(*new_str, text + start, end - start);
    (*new_str)[end - start] = '\0';
    return E_OK;
}

/* Within stretches between two `quote` characters, every `inner` becomes
 * `repl`; a character after `escape` is kept as it is. */
int gen__str_quote_swap(char *text, char quote, char repl, char inner, char escape)
{
    GEN_ASSERT(L_PTR(text), 1);
    bool in = false;
    for (char *p = text; *p; p++) {
        // An escape skips the next character, so an escaped quote neither opens nor closes a
        // stretch.
        if (escape && *p == escape && p[1]) {
            p++;
            continue;
        }
        // For the text a "b c" d with quote '"', inner ' ' and repl '_', the result is a "b_c" d.
        if (*p == quote)
            in = !in;
        else if (in && *p == inner)
            *p = repl;
    }
    return E_OK;
}

/* ---- checksums ---- */

int gen__str_sum(const char *text)
{
    // Bytes are read as signed, so bytes above 127 lower the sum.
    int sum = 0;
    if (L_PTR(text))
        for (; *text; text++)
            sum += (signed char)*text;
    return sum;
}

int gen__str_hash_nc(const char *text)
{
    int sum = 0;
    if (L_PTR(text))
        for (; *text; text++)
            sum += (signed char)gen__str_tolower(uc(*text));
    return sum;
}

/* gen__str_checksum
 *     The weighted checksum that keys the message catalogue.
 * Fills *cs_p; returns 0, or 1 for invalid pointers. */
int gen__str_checksum(const char *buf, int *cs_p)
{
    // clang-format off
    GEN_ASSERT(L_PTR (buf) && L_PTR (cs_p), 1);
    // clang-format on
    std::uint32_t sum = 0;
    // Unsigned arithmetic wraps on overflow, which signed arithmetic may not. "AB" gives 65 * 7 +
    // 66 * 331 = 22301.
    for (int i = 0; buf[i]; i++)
        sum += (std::uint32_t)(std::int32_t)(signed char)buf[i] * (std::uint32_t)checksum_weights[i % 10];
    *cs_p = (int)sum;
    return E_OK;
}

static const char *scan_skip_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

/* gen__str_scan_group
 *     Blanks, "(", the key up to "=" (trimmed, at most key_len characters),
 *     blanks, the value up to ")" (at most value_len characters), blanks, ")".
 *     0 with the cursor after the group, or at the end of the text with
 *     nothing read; 1 for a malformed group. */
int gen__str_scan_group(const char **cursor_p, char *key, int key_len, char *value, int value_len)
{
    GEN_ASSERT(L_PTR(cursor_p) && L_PTR(*cursor_p) && L_PTR(key) && L_PTR(value) && key_len > 0 && value_len > 0, 1);
    key[0] = value[0] = '\0';
    // Only blanks and tabs are skipped, not other white space.
    const char *p = scan_skip_blanks(*cursor_p);
    // An empty rest is the normal end of a list of groups: 0 with an empty key tells it apart from
    // a group read.
    if (*p == '\0') {
        *cursor_p = p;
        return E_OK;
    }
    if (*p != '(')
        return 1;
    p = scan_skip_blanks(p + 1);
    const char *eq = std::strchr(p, '=');
    if (!eq)
        return 1;
    const char *kend = eq;
    // The key is trimmed at both ends before its length is checked, unlike gen__str_get_pair.
    while (kend > p && (kend[-1] == ' ' || kend[-1] == '\t'))
        kend--;
    if (kend - p > key_len)
        return 1;
    std::memcpy(key, p, (size_t)(kend - p));
    key[kend - p] = '\0';
    p = scan_skip_blanks(eq + 1);
    // The first ")" after the "=" ends the value, so values cannot contain ")". For "( k = v ) x",
    // the key is "k", the value "v", and the cursor is left at " x".
    const char *close = std::strchr(p, ')');
    if (!close)
        return 1;
    const char *vend = close;
    while (vend > p && (vend[-1] == ' ' || vend[-1] == '\t'))
        vend--;
    if (vend - p > value_len)
        return 1;
    std::memcpy(value, p, (size_t)(vend - p));
    value[vend - p] = '\0';
    *cursor_p = close + 1;
    return E_OK;
}

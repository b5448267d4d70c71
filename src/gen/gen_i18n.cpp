/* gen_i18n.cpp
 *     Multibyte text: versions of the standard string, memory and character
 *     class routines that never split a character of the locale's multibyte
 *     code, switched to the plain byte routines by the single-byte flag; and
 *     the conversions between Shift_JIS and EUC-JP. */
#include "gen.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Starts true, so every routine takes the plain byte path until gen__i18n_set_single_byte(0) is
// called; all routines below read this one flag.
bool single_byte = true;

// State kept between calls of the multibyte gen__i18n_strtok: tok_next is where the next token
// search starts, and tok_end is the end of the string given on the last call with a non-null s.
char *tok_next = nullptr;
char *tok_end = nullptr;

// Turns a byte into 0..255, so the ctype routines and the byte comparisons never see the negative
// value a byte above 0x7F has in a signed char.
inline unsigned char uc(char c)
{
    return (unsigned char)c;
}

int sign_of(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

/* Collation of two single characters given by pointer and length. */
int collate_chars(const char *a, int la, const char *b, int lb)
{
    // Zeroed buffers with at most 7 bytes copied keep each character terminated for strcoll; for
    // la 2 only the two bytes are copied and the rest stay 0.
    char x[8] = {}, y[8] = {};
    std::memcpy(x, a, (size_t)std::min(la, 7));
    std::memcpy(y, b, (size_t)std::min(lb, 7));
    return sign_of(std::strcoll(x, y));
}

/* A character of s (length l) that occurs in set, whole. */
bool in_set(const char *s, int l, const char *set)
{
    // Steps over set by whole characters, so a match needs equal length and equal bytes; a byte
    // inside a multibyte set character never matches a one-byte character of s.
    for (const char *p = set; *p; p = gen__i18n_next(p)) {
        int lp = gen__i18n_char_len(p);
        if (lp == l && std::memcmp(p, s, (size_t)l) == 0)
            return true;
    }
    return false;
}

int upper_char(const char *s, char *out)
{
    // Only a one-byte character is uppercased; a multibyte one is copied as it is. out needs room
    // for the length plus the terminator, and the length is returned.
    int l = gen__i18n_char_len(s);
    if (l == 1)
        out[0] = (char)std::toupper(uc(*s));
    else
        std::memcpy(out, s, (size_t)l);
    out[l] = '\0';
    return l;
}

/* Character-wise comparison within n bytes (limit_bytes) or n characters,
 * each pair of characters by the locale's collation. */
int compare_chars(const char *s1, const char *s2, size_t n, bool limit_bytes, bool fold, bool stop_at_nul)
{
    // used counts the bytes of s1 (the limit when limit_bytes) and count counts characters (the
    // limit otherwise).
    size_t used = 0, count = 0;
    const char *p = s1, *q = s2;
    while (limit_bytes ? used < n : count < n) {
        // With stop_at_nul a string that ends first sorts first: "ab" against "abc" meets NUL only
        // in s1 at the third step and gives -1.
        if (stop_at_nul && (!*p || !*q))
            return !*p && !*q ? 0 : !*p ? -1 : 1;
        int l1 = gen__i18n_char_len(p), l2 = gen__i18n_char_len(q);
        // When either next character would cross n bytes the comparison ends there: 0 for equal
        // lengths, -1 when s1's character is longer, else 1; with n 3, used 2, l1 2 and l2 1 it
        // gives -1.
        if (limit_bytes && (used + (size_t)l1 > n || used + (size_t)l2 > n))
            return l1 == l2 ? 0 : l1 > l2 ? -1 : 1;
        char a[8], b[8];
        if (fold) {
            upper_char(p, a);
            upper_char(q, b);
        } else {
            std::memcpy(a, p, (size_t)l1);
            a[l1] = '\0';
            std::memcpy(b, q, (size_t)l2);
            b[l2] = '\0';
        }
        // When the collation calls two different characters equal, the order falls back to length
        // and then to bytes, so only identical characters give 0.
        int r = collate_chars(a, l1, b, l2);
        if (r == 0 && (l1 != l2 || std::memcmp(a, b, (size_t)l1) != 0))
            r = l1 != l2 ? (l1 < l2 ? -1 : 1) : (std::memcmp(a, b, (size_t)l1) < 0 ? -1 : 1);
        if (r != 0)
            return r;
        // Only s1's bytes count toward the byte limit; s2 advances by its own character length.
        used += (size_t)l1;
        count++;
        p += l1;
        q += l2;
    }
    return 0;
}

} // namespace

/* gen__i18n_set_single_byte
 *     Sets the single-byte flag (byte routines for every text). */
void gen__i18n_set_single_byte(int flag)
{
    single_byte = flag != 0;
}

int gen__i18n_is_single_byte(void)
{
    return single_byte ? 1 : 0;
}

/* gen__i18n_mblen: the locale's mblen of s (1 in single-byte mode). */
int gen__i18n_mblen(const char *s)
{
    // Unlike gen__i18n_char_len, mblen's result goes back as it is, so the caller can see -1 for
    // an invalid sequence or 0 at the terminator.
    GEN_ASSERT(L_PTR(s), 0);
    if (single_byte)
        return 1;
    return std::mblen(s, MB_CUR_MAX);
}

/* gen__i18n_char_len: the length of the character at s, at least 1. */
int gen__i18n_char_len(const char *s)
{
    // Never less than 1, so every loop that advances by it makes progress; an invalid byte and the
    // terminator each count as one byte.
    if (single_byte || !L_PTR(s))
        return 1;
    int l = std::mblen(s, MB_CUR_MAX);
    return l <= 0 ? 1 : l;
}

const char *gen__i18n_next(const char *s)
{
    GEN_ASSERT(L_PTR(s), s);
    return s + gen__i18n_char_len(s);
}

const char *gen__i18n_advance(const char *s, int n)
{
    GEN_ASSERT(L_PTR(s), s);
    // In single-byte mode this is plain pointer arithmetic; otherwise each of the n characters is
    // measured in turn.
    if (single_byte)
        return s + n;
    for (int i = 0; i < n; i++)
        s += gen__i18n_char_len(s);
    return s;
}

const char *gen__i18n_prev(const char *pStart, const char *pc)
{
    GEN_ASSERT(L_PTR(pStart) && L_PTR(pc), pc);
    if (single_byte || pc == pStart)
        return pc - 1;
    // Walking backwards cannot tell a trailing byte from a lead byte, so the scan restarts at
    // pStart; with pStart "aXXb" (XX one two-byte character) and pc at b, last ends at the X at
    // offset 1.
    const char *p = pStart, *last = pStart;
    while (p < pc) {
        last = p;
        p += gen__i18n_char_len(p);
    }
    return last;
}

const char *gen__i18n_back(const char *pStart, const char *pc, int n)
{
    GEN_ASSERT(L_PTR(pStart) && L_PTR(pc), pc);
    if (single_byte)
        return pc - n;
    // lead runs over the characters up to pc and trail starts moving only once lead is n
    // characters ahead, so trail stops n characters before pc: for n 2 and characters a, b, c
    // before pc, trail ends at b. With fewer than n characters trail stays at pStart.
    const char *lead = pStart, *trail = pStart;
    int ahead = 0;
    while (lead < pc) {
        lead += gen__i18n_char_len(lead);
        if (ahead < n)
            ahead++;
        else
            trail += gen__i18n_char_len(trail);
    }
    return trail;
}

size_t gen__i18n_strlen(const char *s)
{
    if (!L_PTR(s))
        return 0;
    if (single_byte)
        return std::strlen(s);
    // In multibyte mode the count is of characters, not bytes.
    size_t n = 0;
    for (; *s; s += gen__i18n_char_len(s))
        n++;
    return n;
}

int gen__i18n_has_multibyte(const char *s)
{
    GEN_ASSERT(L_PTR(s), 0);
    if (single_byte)
        return 0;
    for (; *s; s += gen__i18n_char_len(s))
        if (gen__i18n_char_len(s) > 1)
            return 1;
    return 0;
}

int gen__i18n_is_valid(const char *s)
{
    GEN_ASSERT(L_PTR(s), 0);
    // Resets mblen's shift state before the scan; this check uses mblen even in single-byte mode,
    // and the first sequence mblen rejects gives 0.
    std::mblen(nullptr, 0);
    while (*s) {
        int l = std::mblen(s, MB_CUR_MAX);
        if (l < 0)
            return 0;
        s += l;
    }
    return 1;
}

/* ---- copying and appending ---- */

char *gen__i18n_strncpy(char *dst, const char *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (dst == src)
        return dst;
    if (single_byte)
        return std::strncpy(dst, src, n);
    // n counts characters here and whole characters are copied; unlike strncpy, at most one
    // terminator is written, and none when n characters are copied before src ends.
    char *d = dst;
    for (size_t i = 0; i < n; i++) {
        if (!*src) {
            *d = '\0';
            return dst;
        }
        int l = gen__i18n_char_len(src);
        std::memcpy(d, src, (size_t)l);
        d += l;
        src += l;
    }
    return dst;
}

char *gen__i18n_strncpy_term(char *dst, const char *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (dst == src)
        return dst;
    // The terminator goes at dst[n], so in single-byte mode dst needs n+1 bytes.
    if (single_byte) {
        std::strncpy(dst, src, n);
        dst[n] = '\0';
        return dst;
    }
    char *d = dst;
    for (size_t i = 0; i < n && *src; i++) {
        int l = gen__i18n_char_len(src);
        std::memcpy(d, src, (size_t)l);
        d += l;
        src += l;
    }
    *d = '\0';
    return dst;
}

char *gen__i18n_strncpy_bytes(char *dst, const char *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (dst == src)
        return dst;
    if (single_byte)
        return std::strncpy(dst, src, n);
    // n counts bytes and copying stops before a character that would cross it; with n 3 over
    // "aXXYY" (XX and YY two-byte characters) 3 bytes are copied and, as used equals n with src
    // not ended, no terminator is written.
    size_t used = 0;
    while (*src) {
        size_t l = (size_t)gen__i18n_char_len(src);
        if (used + l > n)
            break;
        std::memcpy(dst + used, src, l);
        used += l;
        src += l;
    }
    if (!*src || used < n)
        dst[used] = '\0';
    return dst;
}

char *gen__i18n_strncat(char *dst, const char *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (single_byte)
        return std::strncat(dst, src, n);
    // Appends at most n characters at the current end and always terminates.
    gen__i18n_strncpy_term(dst + std::strlen(dst), src, n);
    return dst;
}

char *gen__i18n_strncat_bytes(char *dst, const char *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (single_byte)
        return std::strncat(dst, src, n);
    // Appends whole characters within n bytes and always terminates, so dst needs strlen(dst)+n+1
    // bytes.
    char *d = dst + std::strlen(dst);
    size_t used = 0;
    while (*src) {
        size_t l = (size_t)gen__i18n_char_len(src);
        if (used + l > n)
            break;
        std::memcpy(d + used, src, l);
        used += l;
        src += l;
    }
    d[used] = '\0';
    return dst;
}

void *gen__i18n_memcpy(void *dst, const void *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (dst == src)
        return dst;
    if (single_byte)
        return std::memcpy(dst, src, n);
    // Copies the longest run of whole characters that fits n bytes; a character that n would split
    // is left out, so over "aXXYY" with n 4 only 3 bytes are copied.
    const char *s = (const char *)src;
    size_t used = 0;
    while (used < n) {
        size_t l = (size_t)gen__i18n_char_len(s + used);
        if (used + l > n)
            break;
        used += l;
    }
    return std::memcpy(dst, src, used);
}

void *gen__i18n_memmove(void *dst, const void *src, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), dst);
    if (dst == src)
        return dst;
    if (single_byte)
        return std::memmove(dst, src, n);
    // The source goes through a copy, so overlapping ranges are read before dst is written; the
    // added NUL gives the length scan a terminated buffer.
    std::vector<char> tmp((const char *)src, (const char *)src + n);
    tmp.push_back('\0');
    size_t used = 0;
    while (used < n) {
        size_t l = (size_t)gen__i18n_char_len(tmp.data() + used);
        if (used + l > n)
            break;
        used += l;
    }
    std::memcpy(dst, tmp.data(), used);
    return dst;
}

void *gen__i18n_memccpy(void *dst, const void *src, int c, size_t n)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(src), nullptr);
    if (single_byte)
        return ::memccpy(dst, src, c, n);
    // Stops just after a copied one-byte character equal to c and returns the position after it; a
    // byte equal to c inside a multibyte character does not stop the copy. nullptr when no such
    // character lies within n bytes.
    const char *s = (const char *)src;
    char *d = (char *)dst;
    size_t used = 0;
    while (used < n) {
        size_t l = (size_t)gen__i18n_char_len(s + used);
        if (used + l > n)
            break;
        std::memcpy(d + used, s + used, l);
        used += l;
        if (l == 1 && uc(s[used - 1]) == (unsigned char)c)
            return d + used;
    }
    return nullptr;
}

char *gen__i18n_strrev(char *s)
{
    GEN_ASSERT(L_PTR(s), s);
    // Reverses the order of characters while keeping each character's bytes in order, then writes
    // the same number of bytes back with the terminator.
    std::string out;
    std::vector<std::string> chars;
    for (const char *p = s; *p; p += gen__i18n_char_len(p))
        chars.emplace_back(p, (size_t)gen__i18n_char_len(p));
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        out += *it;
    std::memcpy(s, out.c_str(), out.size() + 1);
    return s;
}

/* ---- searching ---- */

char *gen__i18n_strchr(const char *s, int c)
{
    GEN_ASSERT(L_PTR(s), nullptr);
    if (single_byte)
        return const_cast<char *>(std::strchr(s, c));
    // Only a one-byte character matches c; the test comes before the end check, so c 0 finds the
    // terminator as strchr does.
    for (;; s += gen__i18n_char_len(s)) {
        if (gen__i18n_char_len(s) == 1 && uc(*s) == (unsigned char)c)
            return const_cast<char *>(s);
        if (!*s)
            return nullptr;
    }
}

char *gen__i18n_strrchr(const char *s, int c)
{
    GEN_ASSERT(L_PTR(s), nullptr);
    if (single_byte)
        return const_cast<char *>(std::strrchr(s, c));
    // Keeps the last match seen; the terminator is tested too, so c 0 gives the end of s.
    const char *found = nullptr;
    for (;; s += gen__i18n_char_len(s)) {
        if (gen__i18n_char_len(s) == 1 && uc(*s) == (unsigned char)c)
            found = s;
        if (!*s)
            return const_cast<char *>(found);
    }
}

void *gen__i18n_memchr(const void *s, int c, size_t n)
{
    GEN_ASSERT(L_PTR(s), nullptr);
    if (single_byte)
        return const_cast<void *>(std::memchr(s, c, n));
    // In multibyte mode n counts characters, not bytes.
    const char *p = (const char *)s;
    for (size_t i = 0; i < n; i++) {
        int l = gen__i18n_char_len(p);
        if (l == 1 && uc(*p) == (unsigned char)c)
            return const_cast<char *>(p);
        p += l;
    }
    return nullptr;
}

char *gen__i18n_strstr(const char *s, const char *pat)
{
    GEN_ASSERT(L_PTR(s) && L_PTR(pat), nullptr);
    if (single_byte)
        return const_cast<char *>(std::strstr(s, pat));
    // The pattern is compared by its character count at each character boundary of s, so a match
    // never starts inside a multibyte character; an empty pattern matches at s.
    size_t chars = gen__i18n_strlen(pat);
    for (;; s += gen__i18n_char_len(s)) {
        if (gen__i18n_strncmp_chars(s, pat, chars) == 0)
            return const_cast<char *>(s);
        if (!*s)
            return nullptr;
    }
}

size_t gen__i18n_strspn(const char *s, const char *set)
{
    GEN_ASSERT(L_PTR(s) && L_PTR(set), 0);
    if (single_byte)
        return std::strspn(s, set);
    // The result is a byte count, although the scan steps by characters.
    const char *p = s;
    while (*p && in_set(p, gen__i18n_char_len(p), set))
        p += gen__i18n_char_len(p);
    return (size_t)(p - s);
}

size_t gen__i18n_strcspn(const char *s, const char *set)
{
    GEN_ASSERT(L_PTR(s) && L_PTR(set), 0);
    if (single_byte)
        return std::strcspn(s, set);
    const char *p = s;
    while (*p && !in_set(p, gen__i18n_char_len(p), set))
        p += gen__i18n_char_len(p);
    return (size_t)(p - s);
}

char *gen__i18n_strpbrk(const char *s, const char *set)
{
    GEN_ASSERT(L_PTR(s) && L_PTR(set), nullptr);
    if (single_byte)
        return const_cast<char *>(std::strpbrk(s, set));
    // A span that reaches the whole byte length means no character of set occurs.
    size_t n = gen__i18n_strcspn(s, set);
    return n == std::strlen(s) ? nullptr : const_cast<char *>(s + n);
}

char *gen__i18n_strtok(char *s, const char *delim)
{
    GEN_ASSERT(L_PTR(delim), nullptr);
    if (single_byte) {
        // The single-byte path keeps its own saved position, apart from tok_next, so a change of
        // mode between calls does not carry a tokenization over.
        static char *saved = nullptr;
        return strtok_r(s, delim, &saved);
    }
    if (L_PTR(s)) {
        tok_next = s;
        tok_end = s + std::strlen(s);
    }
    // tok_end keeps a continuing call from searching past the end of the string after the last
    // token.
    if (!tok_next || tok_next >= tok_end)
        return nullptr;
    char *p = tok_next + gen__i18n_strspn(tok_next, delim);
    if (!*p) {
        tok_next = nullptr;
        return nullptr;
    }
    char *e = p + gen__i18n_strcspn(p, delim);
    // The delimiter's first byte becomes the terminator and the next search starts after the whole
    // delimiter character, so a multibyte delimiter is skipped in full.
    if (*e) {
        int l = gen__i18n_char_len(e);
        *e = '\0';
        tok_next = e + l;
    } else {
        // At the end of the string tok_next equals tok_end, so the next continuing call gives
        // nullptr.
        tok_next = e;
    }
    return p;
}

/* ---- comparing ---- */

int gen__i18n_strcmp(const char *s1, const char *s2)
{
    // Single-byte mode compares bytes; multibyte mode collates the whole strings, taking a null
    // pointer as an empty string.
    if (single_byte) {
        GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 1);
        return sign_of(std::strcmp(s1, s2));
    }
    return sign_of(std::strcoll(L_PTR(s1) ? s1 : "", L_PTR(s2) ? s2 : ""));
}

int gen__i18n_strncmp(const char *s1, const char *s2, size_t n)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 1);
    // In single-byte mode strncmp's own value is returned, not reduced to -1, 0 or 1.
    if (single_byte)
        return std::strncmp(s1, s2, n);
    return compare_chars(s1, s2, n, true, false, true);
}

int gen__i18n_strncmp_chars(const char *s1, const char *s2, size_t n)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 1);
    if (single_byte)
        return std::strncmp(s1, s2, n);
    return compare_chars(s1, s2, n, false, false, true);
}

int gen__i18n_strncasecmp(const char *s1, const char *s2, size_t n)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 1);
    // The length is capped at INT_MAX to fit the int parameter.
    if (single_byte)
        return gen__str_ncmp_nc_not_multibyte(s1, s2, (int)std::min(n, (size_t)INT_MAX));
    return compare_chars(s1, s2, n, true, true, true);
}

int gen__i18n_strncasecmp_chars(const char *s1, const char *s2, size_t n)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 1);
    if (single_byte)
        return gen__str_ncmp_nc_not_multibyte(s1, s2, (int)std::min(n, (size_t)INT_MAX));
    return compare_chars(s1, s2, n, false, true, true);
}

int gen__i18n_memcmp(const void *s1, const void *s2, size_t n)
{
    GEN_ASSERT(L_PTR(s1) && L_PTR(s2), 1);
    if (single_byte)
        return sign_of(std::memcmp(s1, s2, n));
    // stop_at_nul is off, so NUL bytes are compared as characters like any other.
    return compare_chars((const char *)s1, (const char *)s2, n, true, false, false);
}

/* ---- character classes and case ---- */

#define I18N_CLASS(name, fn, multi)                                                                                  \
    int gen__i18n_##name(const char *s)                                                                            \
    {                                                                                                                \
        GEN_ASSERT(L_PTR(s), 0);                                                                                     \
        if (gen__i18n_char_len(s) > 1)                                                                               \
            return multi;                                                                                            \
        return fn(uc(*s)) != 0;                                                                                      \
    }

// A multibyte character counts as alpha, alnum, print and graph (1) but never as digit, punct,
// lower, upper or cntrl (0).
I18N_CLASS(isalpha, std::isalpha, 1)
I18N_CLASS(isalnum, std::isalnum, 1)
I18N_CLASS(isprint, std::isprint, 1)
I18N_CLASS(isgraph, std::isgraph, 1)
I18N_CLASS(isdigit, std::isdigit, 0)
I18N_CLASS(ispunct, std::ispunct, 0)
I18N_CLASS(islower, std::islower, 0)
I18N_CLASS(isupper, std::isupper, 0)
I18N_CLASS(iscntrl, std::iscntrl, 0)

int gen__i18n_isspace(const char *s)
{
    GEN_ASSERT(L_PTR(s), 0);
    // Only the first byte is tested, without the multibyte length check of the other classes.
    return std::isspace(uc(*s)) != 0;
}

int gen__i18n_toupper(char *out, const char *s)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(s), 0);
    // out is not terminated; the return value is the number of bytes written.
    int l = gen__i18n_char_len(s);
    if (l == 1)
        out[0] = (char)std::toupper(uc(*s));
    else
        std::memcpy(out, s, (size_t)l);
    return l;
}

int gen__i18n_tolower(char *out, const char *s)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(s), 0);
    int l = gen__i18n_char_len(s);
    if (l == 1)
        out[0] = (char)std::tolower(uc(*s));
    else
        std::memcpy(out, s, (size_t)l);
    return l;
}

/* ---- Japanese encodings ---- */

int gen__i18n_sjis_len(const char *s)
{
    GEN_ASSERT(L_PTR(s), 1);
    unsigned char c = uc(*s);
    // A lead byte in 0x80..0x9F or 0xE0..0xEF marks a two-byte character; every other byte is one
    // byte.
    return ((c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) ? 2 : 1;
}

int gen__i18n_euc_len(const char *s)
{
    GEN_ASSERT(L_PTR(s), 1);
    unsigned char c = uc(*s);
    // 0x8F starts a three-byte character; 0x8E and 0xA1..0xFE start two-byte ones.
    if (c == 0x8F)
        return 3;
    return (c == 0x8E || (c >= 0xA1 && c <= 0xFE)) ? 2 : 1;
}

/* gen__i18n_sjis_to_euc
 *     Converts a Shift_JIS text into EUC-JP while the source bytes used stay
 *     within n; the output is terminated. */
char *gen__i18n_sjis_to_euc(char *euc, const char *sjis, size_t n)
{
    GEN_ASSERT(L_PTR(euc) && L_PTR(sjis), euc);
    size_t used = 0;
    unsigned char *o = (unsigned char *)euc;
    while (sjis[used]) {
        unsigned char s1 = uc(sjis[used]);
        int l = gen__i18n_sjis_len(sjis + used);
        // A two-byte lead just before the terminator is taken as one byte, so the trail byte is
        // never read past the end.
        if (l == 2 && !sjis[used + 1])
            l = 1;
        // Stops before a character that would take the source past n bytes; a one-byte 0xA1..0xDF
        // grows to two output bytes, so euc may need more room than the source.
        if (used + (size_t)l > n)
            break;
        if (l == 1) {
            if (s1 >= 0xA1 && s1 <= 0xDF)
                *o++ = 0x8E;
            *o++ = s1;
        } else {
            unsigned char s2 = uc(sjis[used + 1]);
            // For s1 0x88 and s2 0x9F: adj 1, e1 = 2*136-97+1 = 0xB0 and e2 = 0x9F+2 = 0xA1,
            // giving B0 A1.
            int adj = s2 >= 0x9F ? 1 : 0;
            int e1 = s1 < 0xA0 ? 2 * s1 - 97 + adj : 2 * s1 + 31 - 256 + adj;
            int e2 = s2 >= 0x9F ? s2 + 2 : s2 >= 0x80 ? s2 + 96 : s2 + 97;
            *o++ = (unsigned char)(e1 & 0xFF);
            *o++ = (unsigned char)(e2 & 0xFF);
        }
        used += (size_t)l;
    }
    *o = '\0';
    return euc;
}

/* gen__i18n_euc_to_sjis
 *     Converts an EUC-JP text into Shift_JIS while the source bytes used stay
 *     within n; a three-byte character has no Shift_JIS form and is dropped
 *     with a report. The output is terminated. */
char *gen__i18n_euc_to_sjis(char *sjis, const char *euc, size_t n)
{
    GEN_ASSERT(L_PTR(sjis) && L_PTR(euc), sjis);
    size_t used = 0;
    unsigned char *o = (unsigned char *)sjis;
    while (euc[used]) {
        unsigned char e1 = uc(euc[used]);
        int l = gen__i18n_euc_len(euc + used);
        // A terminator inside the character cuts it to one byte, so no read passes the end.
        for (int k = 1; k < l; k++)
            if (!euc[used + (size_t)k])
                l = 1;
        if (used + (size_t)l > n)
            break;
        if (l == 3) {
            // GEN_CHECK reports the character; nothing is written for it, but used still moves
            // past its three bytes.
            GEN_CHECK(0);
        } else if (l == 2 && e1 == 0x8E) {
            *o++ = uc(euc[used + 1]);
        } else if (l == 2) {
            unsigned char e2 = uc(euc[used + 1]);
            // B0 A1 gives s1 = 177/2+48 = 0x88 and, e1 being even, s2 = 0xA1-2 = 0x9F, the reverse
            // of the example above; an odd e1 such as 0xB1 with e2 0xA1 gives 0x89 and 0x40.
            int s1 = (e1 + 1) / 2 + (e1 < 0xDF ? 48 : 112);
            int s2 = (e1 % 2 == 0) ? e2 - 2 : (e2 >= 0xE0 ? e2 - 96 : e2 - 97);
            *o++ = (unsigned char)(s1 & 0xFF);
            *o++ = (unsigned char)(s2 & 0xFF);
        } else {
            *o++ = e1;
        }
        used += (size_t)l;
    }
    *o = '\0';
    return sjis;
}

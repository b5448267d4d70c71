/* gen_standin.cpp
 *     Stand-ins for runtime services whose modules are not built yet: each is
 *     the least its callers need and goes when its module lands. */
#include "gen.h"

#include <cstring>

static const char *gen_standin_skip_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

/* gen__str_scan_group: blanks, "(", the key up to "=" (trimmed, at most
 * key_len characters), blanks, the value up to ")" (at most value_len
 * characters), blanks, ")". 0 with the cursor after the group, or at the end
 * of the text with nothing read; 1 for a malformed group. */
int gen__str_scan_group(const char **cursor_p, char *key, int key_len, char *value, int value_len)
{
    GEN_ASSERT(L_PTR(cursor_p) && L_PTR(*cursor_p) && L_PTR(key) && L_PTR(value) && key_len > 0 && value_len > 0, 1);
    key[0] = value[0] = '\0';
    const char *p = gen_standin_skip_blanks(*cursor_p);
    if (*p == '\0') {
        *cursor_p = p;
        return E_OK;
    }
    if (*p != '(')
        return 1;
    p = gen_standin_skip_blanks(p + 1);
    const char *eq = std::strchr(p, '=');
    if (!eq)
        return 1;
    const char *kend = eq;
    while (kend > p && (kend[-1] == ' ' || kend[-1] == '\t'))
        kend--;
    if (kend - p > key_len)
        return 1;
    std::memcpy(key, p, (size_t)(kend - p));
    key[kend - p] = '\0';
    p = gen_standin_skip_blanks(eq + 1);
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

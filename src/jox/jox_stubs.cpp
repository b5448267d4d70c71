/* jox_stubs.cpp
 *     The two routines of the stubs module that are not stubs: a routine that
 *     only returns 0, and the numeric-text check of the page layer. The stub
 *     printer itself sits in the runtime library (gen_stubs.cpp). Below them
 *     the stubs of the full system's interface, script and SQL modules. */
#include "jox.h"

#include <cstdio>
#include <cstring>

/* jox__stubs_zero
 *     Returns 0; given where a routine is required and nothing is to be done. */
int jox__stubs_zero(void *)
{
    return E_OK;
}

/* jox__stubs_check_num
 *     Accepts a text that is wholly a number (trailing line ends removed, the
 *     text lower-cased in place). Fills *value and *out_str (a heap copy) when
 *     given; returns 0, 173001 for a missing or empty text, 173002 otherwise. */
int jox__stubs_check_num(char *in_str, int, char **out_str, double *value)
{
    GEN_ASSERT(L_PTR(in_str) && STRLEN(in_str) > 0, JOX_STUBS_STATUS_ARG);
    size_t n = std::strlen(in_str);
    while (n > 0 && (in_str[n - 1] == '\n' || in_str[n - 1] == '\r'))
        in_str[--n] = '\0';
    for (char *p = in_str; *p; p++)
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');
    double v = 0;
    const char *rest = nullptr;
    if (gen__str_to_num(in_str, &v, &rest) != E_OK || rest != nullptr) {
        GEN_TRACE();
        return JOX_STUBS_STATUS_NUM;
    }
    if (L_PTR(value))
        *value = v;
    if (L_PTR(out_str)) {
        *out_str = (char *)GEN_MALLOC(n + 1);
        GEN_ASSERT((*out_str) != NULL, 2);
        std::memcpy(*out_str, in_str, n + 1);
    }
    return E_OK;
}

/* ---- the full system's interface translators, scripts and SQL ---- */

int aif__fatf_set_params(void)
{
    jox__stubs_print("aif__fatf_set_params");
    return E_OK;
}

int aif__gencad_set_params(void)
{
    jox__stubs_print("aif__gencad_set_params");
    return E_OK;
}

int aif__idf_set_params(void)
{
    jox__stubs_print("aif__idf_set_params");
    return E_OK;
}

int scr__page_get_partial_menu(void)
{
    jox__stubs_print("scr__page_get_partial_menu");
    return E_OK;
}

int sql__gen_set_print(void)
{
    jox__stubs_print("sql__gen_set_print");
    return E_OK;
}

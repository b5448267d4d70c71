/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/* gen_err: silent error sound. */
void gen__err_sound(void) {}

/* gen_err: text of the current error number. */
const char *gen__err_sys_text(void)
{
    return std::strerror(errno);
}

/* gen_log: a message with a data word, written as plain text. */
int gen__log_print_data(int type, const char *data, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int st = gen__log_vprint(type, data, 0, fmt, ap);
    va_end(ap);
    return st;
}

/* gen_err: the extended error text and the status it belongs to. */
static char *standin_err_ext = nullptr;
static int standin_err_ext_status = -1;

int gen__err_ext_set(int status, const char *fmt, ...)
{
    if (!L_PTR(fmt))
        return 0;
    char buf[10000];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    std::free(standin_err_ext);
    standin_err_ext = strdup(buf);
    standin_err_ext_status = standin_err_ext ? status : -1;
    return (int)std::strlen(buf) + 1;
}

const char *gen__err_ext_get(int status)
{
    return status == standin_err_ext_status ? standin_err_ext : nullptr;
}

void gen__err_ext_reset(void)
{
    std::free(standin_err_ext);
    standin_err_ext = nullptr;
    standin_err_ext_status = -1;
}

/* gen_kavro: entity-name check without correction (the correcting parameter
 * is off until configuration lands). */
int gen__kavro_name_accept(char *name)
{
    static const char legal[] = "abcdefghijklmnopqrstuvwxyz0123456789+-_.";
    if (!L_PTR(name))
        return 12501;
    size_t n = std::strlen(name);
    if (n < 1 || n > LEN_NAME || std::strspn(name, legal) != n || name[0] == '.' || name[0] == '-' ||
        name[n - 1] == '.')
        return 12504;
    return E_OK;
}

/* gen_str: a decimal number with an optional sign; 3 when there is none. */
int gen__str_to_num(const char *text, double *value_p, const char **rest_p)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        p++;
    int sign = 1, digits = 0, point = 0;
    double v = 0, div = 10;
    if (*p == '-' || *p == '+')
        sign = *p++ == '-' ? -1 : 1;
    for (;; p++) {
        if (*p >= '0' && *p <= '9') {
            if (point) {
                v += (*p - '0') / div;
                div *= 10;
            } else {
                v = v * 10 + (*p - '0');
            }
            digits++;
        } else if (*p == '.') {
            if (point)
                return 3;
            point = 1;
        } else {
            break;
        }
    }
    if (!digits)
        return 3;
    if (value_p)
        *value_p = sign * v;
    if (rest_p)
        *rest_p = *p ? p : nullptr;
    return E_OK;
}

/* gen_mem: the statistics line without an allocation table. */
void gen__mem_print_info(void)
{
    std::printf("%6d Segs - %10u bytes - %10u highest\n", 0, 0u, 0u);
    std::fflush(stdout);
}

/* gen_log: a message of a given type without a data word. */
int gen__log_print(int type, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int st = gen__log_vprint(type, nullptr, 0, fmt, ap);
    va_end(ap);
    return st;
}

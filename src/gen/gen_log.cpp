/* gen_log.cpp
 *     The reporter: every message of the system passes through gen__log_report.
 *     First cut: messages go to the console error stream. */
#include "gen.h"

#include <cstdio>

static int log_echo = 1;

int gen__log_vprint(int type, const char *data, int raw, const char *fmt, va_list args)
{
    (void)type;
    (void)data;
    if (!L_PTR(fmt))
        return GEN_LOG_STATUS_ARG;
    char buf[10000];
    int n = std::vsnprintf(buf, sizeof(buf), fmt, args);
    if (n < 0)
        n = 0;
    if (n > (int)sizeof(buf) - 1)
        n = (int)sizeof(buf) - 1;
    std::fwrite(buf, 1, (size_t)n, stderr);
    if (raw)
        std::fputc('\r', stderr);
    else if (n == 0 || buf[n - 1] != '\n')
        std::fputc('\n', stderr);
    return E_OK;
}

int gen__log_report(const char *tag, const char *fmt, ...)
{
    (void)tag;
    va_list ap;
    va_start(ap, fmt);
    int st = gen__log_vprint(2, nullptr, 0, fmt, ap);
    va_end(ap);
    return st;
}

void gen__log_status_break(void) {}
void gen__log_echo_off(void) { log_echo = 0; }
void gen__log_echo_on(void) { log_echo = 1; }

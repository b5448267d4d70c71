/* Collects the reports written while a log_capture lives into g_log, one
 * line each, for the geometry tests that look at report texts. */
#ifndef JOX_TESTS_MAT_LOG_CAPTURE_H
#define JOX_TESTS_MAT_LOG_CAPTURE_H

#include "gen.h"

#include <cstdarg>
#include <cstdio>
#include <string>

inline std::string g_log;

inline void mat_test_log_collect(int, const char *, const char *fmt, va_list args)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    g_log += buf;
    g_log += '\n';
}

struct log_capture {
    log_capture()
    {
        g_log.clear();
        gen__log_set_redirect(mat_test_log_collect);
    }
    ~log_capture() { gen__log_set_redirect(NULL); }
};

#endif

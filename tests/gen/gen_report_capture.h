/* Collects the reporter's messages (tag data word and formatted text) while
 * a capture is alive; outside a capture they go to the error stream. */
#ifndef JOX_GEN_REPORT_CAPTURE_H
#define JOX_GEN_REPORT_CAPTURE_H

#include "gen.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace report_capture_detail {
inline std::vector<std::string> *active = nullptr;
inline void rtn(int type, const char *data, const char *fmt, va_list args)
{
    char buf[GEN_LOG_BUF_SIZE];
    std::vsnprintf(buf, sizeof(buf), gen__nls_nlst(fmt), args);
    /* the tag as reported: the data word, else the message type's name */
    std::string tag = data ? data : type == 1 ? "NONE" : type == 3 ? "ACTION" : type == 4 ? "WARNING"
                                                   : type == 5 ? "ERROR" : "";
    if (active)
        active->push_back(tag + "|" + buf);
    else
        std::fprintf(stderr, "[%d %s] %s", type, data ? data : "", buf);
}
} // namespace report_capture_detail

struct report_capture {
    std::vector<std::string> lines;
    report_capture()
    {
        gen__log_set_redirect(report_capture_detail::rtn);
        report_capture_detail::active = &lines;
    }
    /* the messages go back to the writer */
    ~report_capture()
    {
        report_capture_detail::active = nullptr;
        gen__log_set_redirect(nullptr);
    }
    /* Whether some message holds the text. */
    bool has(const std::string &text) const
    {
        for (const std::string &l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string all() const
    {
        std::string s;
        for (const std::string &l : lines)
            s += l + "\n";
        return s;
    }
};

#endif

/* gen_log.cpp
 *     The reporter: every message of the system passes through gen__log_report
 *     or one of its siblings. Composes the header line, translates the format,
 *     keeps the printf line buffer, the debug switches and the progress-rate lines.
 *     Where a composed message goes is decided by the log file module. */
#include "gen.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>

namespace {

/* Version fields of the header, stored once by gen__log_set_info. */
int global_major = 0;
int global_minor = 0;
int global_local = 0;
char global_asc_date[20] = "";
char global_asc_time[20] = "";
char global_asc_patch_id[10] = "";
char global_asc_osname[80] = "";

gen_log_redirect_rtn redirect_rtn = nullptr;

/* The printf line buffer and its re-entry guard. */
char line_buf[GEN_LOG_BUF_SIZE];
int line_len = 0;
bool line_flushing = false;

bool debug_read = false;
char debug_list[100] = "";

/* Progress-rate state. */
int rate_last_total = -1;
int rate_start_done = 0;
double rate_start_time = 0.0;
int rate_lines = 0;

const char *const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void copy_cut(char *dest, const char *src, std::size_t size)
{
    std::size_t n = 0;
    if (src)
        for (; n + 1 < size && src[n]; n++)
            dest[n] = src[n];
    dest[n] = '\0';
}

/* The local time stamp with milliseconds: 29Mar2009.154735.042 */
int time_stamp(char *buf, std::size_t size)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    std::time_t secs = tv.tv_sec;
    struct tm lt;
    localtime_r(&secs, &lt);
    return std::snprintf(buf, size, "%02d%s%d.%02d%02d%02d.%03d", lt.tm_mday, month_names[lt.tm_mon],
                         lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec, (int)(tv.tv_usec / 1000));
}

int compose_header(const char *severity, const char *data, char *buf, int *len)
{
    char stamp[64];
    time_stamp(stamp, sizeof(stamp));
    const char *proc_name = "";
    const char *login = "";
    int pid = 0;
    gen__log_proc_info(&proc_name, &pid, &login);
    int n = std::snprintf(buf, GEN_LOG_BUF_SIZE, "*********** %s %s %s %s %d %s %d.%d%s(%d) %s\n", severity,
                          data ? data : "", stamp, proc_name ? proc_name : "", pid, login ? login : "",
                          global_major, global_minor, global_asc_patch_id, global_local, global_asc_osname);
    if (n < 0)
        n = 0;
    if (n > GEN_LOG_BUF_SIZE - 1)
        n = GEN_LOG_BUF_SIZE - 1;
    *len = n;
    return E_OK;
}

/* Writes the pending line buffer as one type-0 message. */
void write_line_buf(void)
{
    if (line_len == 0 || line_flushing)
        return;
    line_flushing = true;
    line_buf[line_len] = '\0';
    gen__log_print(GEN_LOG_TYPE_PRINTF, "%s", line_buf);
    line_len = 0;
    line_flushing = false;
}

void line_append(const char *text, int n)
{
    int room = (int)sizeof(line_buf) - 1 - line_len;
    if (n > room)
        n = room;
    if (n > 0) {
        std::memcpy(line_buf + line_len, text, (std::size_t)n);
        line_len += n;
    }
}

} // namespace

/* gen__log_msg_type
 *     Turns a report tag into a message type and a data word.
 * Fills *type_p and *data_p (null when the tag has no data word); returns 0. */
int gen__log_msg_type(const char *tag, int *type_p, const char **data_p)
{
    struct tag_row {
        const char *tag;
        int type;
        const char *data;
    };
    static const tag_row rows[] = {
        {"NONE", 1, nullptr},          {"ACTION", 3, nullptr},  {"WARNING", 4, nullptr},
        {"ERROR", 5, nullptr},         {"INTERNAL", 5, "INTERNAL"}, {"SQL", 3, "SQL"},
        {"MEMORY", 3, "MEMORY"},
    };
    *type_p = GEN_LOG_TYPE_PLAIN;
    *data_p = nullptr;
    if (!tag || !*tag)
        return E_OK;
    for (const tag_row &r : rows)
        if (std::strcmp(tag, r.tag) == 0) {
            *type_p = r.type;
            *data_p = r.data;
            return E_OK;
        }
    int log_msg_type = GEN_LOG_TYPE_PLAIN;
    GEN_CHECK(log_msg_type != log_msg_type);
    *type_p = log_msg_type;
    return E_OK;
}

/* gen__log_report
 *     Reports one message under a tag ("NONE", "ACTION", "WARNING", "ERROR",
 *     "INTERNAL", "SQL", "MEMORY", or null for plain log text).
 * Returns 0, or the writer's status. */
int gen__log_report(const char *tag, const char *fmt, ...)
{
    int type;
    const char *data;
    gen__log_msg_type(tag, &type, &data);
    va_list args;
    va_start(args, fmt);
    int status = gen__log_vprint(type, data, 0, fmt, args);
    va_end(args);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

int gen__log_print(int type, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int status = gen__log_vprint(type, nullptr, 0, fmt, args);
    va_end(args);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

int gen__log_print_data(int type, const char *data, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int status = gen__log_vprint(type, data, 0, fmt, args);
    va_end(args);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* gen__log_print_raw
 *     Console text without an added newline, followed by a carriage return. */
int gen__log_print_raw(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int status = gen__log_vprint(GEN_LOG_TYPE_TRACE, nullptr, 1, fmt, args);
    va_end(args);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* gen__log_printf
 *     printf into the line buffer; each completed line is written as console text. */
int gen__log_printf(const char *fmt, ...)
{
    GEN_ASSERT(L_PTR(fmt), GEN_LOG_STATUS_ARG);
    char text[1000];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    if (n < 0)
        n = 0;
    if (n > (int)sizeof(text) - 1)
        n = (int)sizeof(text) - 1;
    const char *last_nl = nullptr;
    for (int i = 0; i < n; i++)
        if (text[i] == '\n')
            last_nl = text + i;
    if (!last_nl) {
        line_append(text, n);
        return E_OK;
    }
    int head = (int)(last_nl - text) + 1;
    line_append(text, head);
    write_line_buf();
    line_len = 0;
    line_append(last_nl + 1, n - head);
    return E_OK;
}

/* gen__log_flush_line
 *     Writes the pending part of the line buffer as one message and empties it. */
int gen__log_flush_line(void)
{
    write_line_buf();
    return E_OK;
}

int gen__log_header_named(const char *severity, const char *data, char *buf, int *len)
{
    GEN_ASSERT(L_PTR(buf) && L_PTR(len), GEN_LOG_STATUS_ARG);
    return compose_header(severity ? severity : "", data, buf, len);
}

/* gen__log_header
 *     Writes the header line of a message type into buf (at least 10,000 bytes;
 *     nothing for types 0 to 2) and its length into *len.
 * Returns 0, or 4001 for invalid pointers. */
int gen__log_header(int type, const char *data, char *buf, int *len)
{
    GEN_ASSERT(L_PTR(buf) && L_PTR(len), GEN_LOG_STATUS_ARG);
    *len = 0;
    buf[0] = '\0';
    const char *severity;
    switch (type) {
    case GEN_LOG_TYPE_NOTICE:
        severity = data ? "" : "NOTICE";
        break;
    case GEN_LOG_TYPE_WARNING:
        severity = "WARNING";
        break;
    case GEN_LOG_TYPE_ERROR:
        severity = "ERROR";
        break;
    case GEN_LOG_TYPE_FATAL:
        severity = "FATAL";
        break;
    default:
        if (type > GEN_LOG_TYPE_FATAL) {
            const char *severity = nullptr;
            GEN_CHECK(severity != severity);
        }
        return E_OK;
    }
    return compose_header(severity, data, buf, len);
}

/* gen__log_vprint
 *     The writer behind every report: header, translated text, routing.
 * Returns 0, or 4001 for an invalid format. */
int gen__log_vprint(int type, const char *data, int raw, const char *fmt, va_list args)
{
    if (!line_flushing)
        write_line_buf();
    GEN_ASSERT(L_PTR(fmt), GEN_LOG_STATUS_ARG);
    if (redirect_rtn) {
        redirect_rtn(type, data, fmt, args);
        return E_OK;
    }
    char buf[GEN_LOG_BUF_SIZE];
    int len = 0;
    gen__log_header(type, data, buf, &len);
    const char *text_fmt = gen__nls_nlst(fmt);
    if (!L_PTR(text_fmt))
        text_fmt = fmt;
    int n = std::vsnprintf(buf + len, (std::size_t)(GEN_LOG_BUF_SIZE - len), text_fmt, args);
    if (n < 0)
        n = 0;
    if (n > GEN_LOG_BUF_SIZE - 1 - len)
        n = GEN_LOG_BUF_SIZE - 1 - len;
    char *text = buf + len;
    const char *p = std::strstr(text, GEN_NLS_MARKER);
    GEN_CHECK(p == NULL);
    len += n;
    if (!raw && (n == 0 || buf[len - 1] != '\n')) {
        if (len < GEN_LOG_BUF_SIZE - 1)
            len++;
        buf[len - 1] = '\n';
        buf[len] = '\0';
    }
    int fd = 2;
    if (gen__log_route(type, data, text) == 1 && gen__log_fd() >= 0)
        fd = gen__log_fd();
    gen__log_write(fd, buf, len);
    if (raw)
        gen__log_write(fd, "\r", 1);
    return E_OK;
}

/* gen__log_status_break
 *     Called after every "Status raised" trace; a place for a debugger to stop. */
void gen__log_status_break(void) {}

/* gen__log_set_redirect
 *     From now on every message goes to rtn (type, data word, untranslated
 *     format, arguments) instead of the writer; null gives them back to the
 *     writer. Any other invalid pointer is ignored. */
void gen__log_set_redirect(gen_log_redirect_rtn rtn)
{
    if (rtn == nullptr || L_PTR(rtn))
        redirect_rtn = rtn;
}

/* gen__log_debug_on
 *     True when the section name occurs in CORSANE_DEBUG (read once). */
bool gen__log_debug_on(const char *section)
{
    if (!debug_read) {
        debug_read = true;
        const char *env = std::getenv("CORSANE_DEBUG");
        GEN_CHECK(STRLEN(((env)?(env):"")) <= (sizeof(debug_list)-1));
        copy_cut(debug_list, env ? env : "", sizeof(debug_list));
    }
    if (!L_PTR(section))
        return false;
    return std::strstr(debug_list, section) != nullptr;
}

/* gen__log_debug_reset
 *     Forgets the sections read, so that the next question reads
 *     CORSANE_DEBUG again; for a test program that runs many start-ups in
 *     one process. */
void gen__log_debug_reset(void)
{
    debug_read = false;
    debug_list[0] = '\0';
}

/* gen__log_now
 *     Wall-clock time in seconds. */
double gen__log_now(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (double)tv.tv_sec + (double)tv.tv_usec * 1e-6;
}

/* gen__log_progress_rate
 *     Prints a progress line for every `every`-th item of `total`, and the rate
 *     line at the steps from the last full multiple on (none for a total below
 *     the step).
 * Returns true when a progress line was printed. */
bool gen__log_progress_rate(int done, int every, const char *unit, int total, const char *fmt, ...)
{
    if (total < -every)
        return false;
    if (!unit)
        unit = "";
    double shown_elapsed = 0.0;
    if (every > 0) {
        if (total != rate_last_total) {
            rate_last_total = total;
            rate_start_done = done;
            rate_start_time = gen__log_now();
            rate_lines = 0;
        }
        /* the rate line at the steps from the last full multiple on, as the
         * progress lines: a total below the step has none */
        const int last_full = every * (total / every);
        if (last_full > 0 && done >= last_full && done % every == 0) {
            double elapsed = gen__log_now() - rate_start_time;
            if (elapsed <= 0.0)
                elapsed = 1e-6;
            char line[200];
            std::snprintf(line, sizeof(line), "Processed %5d %s in %.1f sec. (%.1f a sec.)", done, unit, elapsed,
                          done / elapsed);
            std::size_t l = std::strlen(line);
            while (l < 79 && l + 1 < sizeof(line))
                line[l++] = ' ';
            line[l] = '\0';
            if (done == total - 1 && elapsed > 2.0)
                gen__log_report(nullptr, "%s", line);
            else
                gen__log_print_raw("%s", line);
            shown_elapsed = elapsed;
        }
    }
    if (every != 0 && done % every != 0)
        return false;
    double remaining = shown_elapsed;
    if (every > 0 && done > rate_start_done) {
        double elapsed = gen__log_now() - rate_start_time;
        remaining = elapsed * (total - done) / (done - rate_start_done);
    }
    char text[1000] = "";
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(text, sizeof(text), fmt, args);
        va_end(args);
    }
    rate_lines++;
    if (rate_lines % 10 == 1) {
        int width = 32 - (int)std::strlen(unit);
        int l = (int)std::strlen(text);
        int pad = width - l;
        while (pad-- > 0 && l + 1 < (int)sizeof(text))
            text[l++] = ' ';
        text[l] = '\0';
    }
    double percent = total != 0 ? done * 100.0 / total : 0.0;
    gen__log_print_raw("Processed %5d %s of %d (%4.2f%%, T-%.1f) %s", done, unit, total, percent, remaining, text);
    return true;
}

/* gen__log_set_info
 *     Stores the version fields and system name shown in every header line.
 * Always returns 0; an over-long text is reported and cut. */
int gen__log_set_info(int major, int minor, int local, const char *asc_date, const char *asc_time,
                      const char *asc_patch_id, const char *asc_osname)
{
    global_major = major;
    global_minor = minor;
    global_local = local;
    GEN_CHECK(STRLEN(asc_date) <= (sizeof(global_asc_date)-1));
    copy_cut(global_asc_date, asc_date, sizeof(global_asc_date));
    GEN_CHECK(STRLEN(asc_time) <= (sizeof(global_asc_time)-1));
    copy_cut(global_asc_time, asc_time, sizeof(global_asc_time));
    GEN_CHECK(STRLEN(asc_patch_id) <= (sizeof(global_asc_patch_id)-1));
    copy_cut(global_asc_patch_id, asc_patch_id, sizeof(global_asc_patch_id));
    GEN_CHECK(STRLEN(asc_osname) <= (sizeof(global_asc_osname)-1));
    copy_cut(global_asc_osname, asc_osname, sizeof(global_asc_osname));
    return E_OK;
}

/* gen_log_file.cpp
 *     The process's log file: opening, routing every message either to the
 *     log (echoed to standard output) or to the console error stream, keeping
 *     the file under its size limit, closing with an optional saved copy, and
 *     a reporter that limits how often one kind of message repeats. */
#include "gen.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define LOG_SIZE_LIMIT 1000000

static int log_fd = -1;
static char my_log_name[200];
static long long log_size = 0;
static char my_proc_name[10];
static int my_pid = 0;
static char my_login_name[65];
static int log_echo_file = 1;
static int log_print_off = 0;
static int log_trimming = 0;

/* gen__log_echo_off, gen__log_echo_on: copying of log lines to standard output. */
void gen__log_echo_off(void) { log_echo_file = 0; }
void gen__log_echo_on(void) { log_echo_file = 1; }

/* gen__log_proc_info
 *     The process name, process id and login of the log's opening (empty
 *     texts and 0 before it); each out pointer optional. */
void gen__log_proc_info(const char **proc_name_p, int *pid_p, const char **login_p)
{
    if (L_PTR(proc_name_p))
        *proc_name_p = my_proc_name;
    if (L_PTR(pid_p))
        *pid_p = my_pid;
    if (L_PTR(login_p))
        *login_p = my_login_name;
}

/* gen__log_fd
 *     The open log's descriptor, -1 when no log is open. */
int gen__log_fd(void) { return log_fd; }

static void log_set_headers(const char *proc_name, int pid, const char *login_name)
{
    GEN_CHECK(STRLEN(proc_name) <= (sizeof(my_proc_name)-1));
    std::snprintf(my_proc_name, sizeof(my_proc_name), "%s", proc_name);
    my_pid = pid;
    GEN_CHECK(STRLEN(login_name) <= (sizeof(my_login_name)-1));
    std::snprintf(my_login_name, sizeof(my_login_name), "%s", login_name);
}

/* gen__log_open_mode
 *     Opens (creating when missing, never through a symbolic link) and appends
 *     to the log with the given permission bits, unless a log is open; then
 *     stores the header values. 0, 4001, 4004. */
int gen__log_open_mode(const char *log_name, const char *proc_name, int pid, const char *login_name, int, int mode)
{
    GEN_ASSERT(L_PTR(log_name) && L_PTR(proc_name) && L_PTR(login_name), GEN_LOG_STATUS_ARG);
    if (log_fd < 0) {
        GEN_CHECK(STRLEN(log_name) <= (sizeof(my_log_name)-1));
        std::snprintf(my_log_name, sizeof(my_log_name), "%s", log_name);
        int fd = open(my_log_name, O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW, (mode_t)mode);
        if (fd < 0 && errno == EEXIST)
            fd = open(my_log_name, O_RDWR | O_APPEND | O_NOFOLLOW);
        if (fd < 0) {
            GEN_SYS_ERROR("log file open");
            gen__err_sound();
            return GEN_LOG_STATUS_OPEN;
        }
        log_fd = fd;
        long long size = 0;
        int status = gen__unix_fd_size(fd, &size);
        if (status != 0) {
            gen__log_report("INTERNAL", "(status == 0) at %s %d\n", __FILE__, __LINE__);
            GEN_SYS_ERROR("fstat");
            return GEN_LOG_STATUS_OPEN;
        }
        log_size = size;
    }
    log_set_headers(proc_name, pid, login_name);
    return E_OK;
}

/* gen__log_open
 *     Opens the log (private to the user, mode 0600) unless one is open, and
 *     stores process name, process id and login name for the header lines. */
int gen__log_open(const char *log_name, const char *proc_name, int pid, const char *login_name)
{
    return gen__log_open_mode(log_name, proc_name, pid, login_name, 0, 0600);
}

int gen__log_set_login(const char *login_name)
{
    if (L_PTR(login_name)) {
        GEN_CHECK(STRLEN(login_name) <= (sizeof(my_login_name)-1));
        std::snprintf(my_login_name, sizeof(my_login_name), "%s", login_name);
    }
    return E_OK;
}

/* gen__log_init
 *     Takes name/value pairs; "Gen_logNlogPrintOff" sets the print-off flag. */
int gen__log_init(const gen_arg_struc *args, int num_args)
{
    GEN_ASSERT(L_PTR(args) && num_args >= 0, -1);
    for (int i = 0; i < num_args; i++) {
        if (L_PTR(args[i].name) && !std::strcmp(args[i].name, "Gen_logNlogPrintOff")) {
            const char *v = L_PTR(args[i].val) ? args[i].val : "";
            log_print_off = (!strcasecmp(v, "1") || !strcasecmp(v, "true") || !strcasecmp(v, "yes") ||
                             !strcasecmp(v, "on"));
            continue;
        }
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("INTERNAL", "variable does not exist - %s", L_PTR(args[i].name) ? args[i].name : "");
    }
    return E_OK;
}

/* gen__log_name
 *     The log's path, or the empty text when no log is open. */
const char *gen__log_name(void)
{
    if (log_fd < 0)
        return "";
    fsync(log_fd);
    return my_log_name;
}

/* gen__log_close
 *     Closes the log; with a path other than the log's own name the log is
 *     copied there and deleted. 0, or the failed copy's or deletion's status. */
int gen__log_close(const char *path)
{
    if (log_fd < 0)
        return E_OK;
    close(log_fd);
    log_fd = -1;
    if (!L_PTR(path) || std::strcmp(path, my_log_name) == 0)
        return E_OK;
    GEN_RAISE(gen__fs_copy_file(my_log_name, path));
    if (gen__unix_unlink(my_log_name) != 0) {
        GEN_SYS_ERROR("unlink");
        gen__fs_error_path(my_log_name);
        GEN_TRACE();
        return GEN_FS_STATUS_UNLINK;
    }
    return E_OK;
}

/* gen__log_reset, gen__log_reset_silent
 *     Forget the open log without closing it; the second also turns every
 *     console print off. */
int gen__log_reset(void)
{
    log_fd = -1;
    return E_OK;
}

int gen__log_reset_silent(void)
{
    log_fd = -1;
    log_print_off = 1;
    return E_OK;
}

/* gen__log_route
 *     0 for the console error stream (console text, traces, raw prints, SQL
 *     selections), 1 for the log. */
int gen__log_route(int type, const char *data, const char *text)
{
    if (type == 0 || type == 1)
        return 0;
    if (L_PTR(data) && !std::strcmp(data, "SQL") && L_PTR(text) && !std::strncmp(text, "SELECT", 6))
        return 0;
    return 1;
}

static void log_write_all(int fd, const char *bytes, int length)
{
    int done = 0;
    while (done < length) {
        ssize_t n = write(fd, bytes + done, (size_t)(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += (int)n;
    }
}

/* gen__log_write
 *     Writes one block to a destination: nothing to a console stream while
 *     printing is off; a block for the log is echoed to standard output (while
 *     the echo is on) and counted, and the log is trimmed past its limit. */
int gen__log_write(int fd, const char *bytes, int length)
{
    if (fd >= 0 && fd <= 2 && fd != log_fd && log_print_off)
        return E_OK;
    log_write_all(fd, bytes, length);
    if (fd >= 0 && fd == log_fd) {
        if (log_echo_file)
            log_write_all(1, bytes, length);
        log_size += length;
        if (log_size > LOG_SIZE_LIMIT && !log_trimming) {
            log_trimming = 1;
            gen__log_trim(log_fd, log_size);
            log_trimming = 0;
        }
    }
    return E_OK;
}

/* gen__log_trim
 *     Keeps the newer half of the log: the rest after half its size is read,
 *     the file truncated and the rest written back. 0 or 4001. */
int gen__log_trim(int fd, long long size)
{
    long long status = gen__unix_lseek(fd, size / 2, SEEK_SET);
    if (!(status >= 0)) {
        gen__log_report("INTERNAL", "(status >= 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("lseek");
        return GEN_LOG_STATUS_ARG;
    }
    long long rest = size - size / 2;
    char *buf = (char *)GEN_MALLOC(rest + 1);
    GEN_ASSERT(L_PTR(buf), GEN_LOG_STATUS_ARG);
    long long actual = 0;
    while (actual < rest) {
        ssize_t n = read(fd, buf + actual, (size_t)(rest - actual));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            actual = -1;
            break;
        }
        if (n == 0)
            break;
        actual += n;
    }
    if (!(actual >= 0)) {
        gen__log_report("INTERNAL", "(actual >= 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("read");
        GEN_FREE(buf);
        return GEN_LOG_STATUS_ARG;
    }
    close(fd);
    if (fd == log_fd)
        log_fd = -1;
    fd = open(my_log_name, O_RDWR | O_TRUNC | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
    if (!(fd >= 0)) {
        gen__log_report("INTERNAL", "(fd >= 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("open");
        GEN_FREE(buf);
        return GEN_LOG_STATUS_ARG;
    }
    log_fd = fd;
    long long written = 0;
    while (written < actual) {
        ssize_t n = write(fd, buf + written, (size_t)(actual - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    GEN_FREE(buf);
    log_size = written;
    if (written < actual) {
        gen__log_report("INTERNAL", "(actual >= 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("write");
        return GEN_LOG_STATUS_ARG;
    }
    return E_OK;
}

/* gen__log_file_error
 *     Reports a message of a parsed file at most rec->max_text times per text
 *     and rec->max_format times per format, counting in the record's text
 *     table; "ERROR" under a non-zero status, "WARNING" under 0. The record's
 *     status, or a table status. */
int gen__log_file_error(gen_log_msg_count_struc *rec, const char *fmt, ...)
{
    GEN_ASSERT(L_PTR(rec) && L_PTR(fmt), GEN_LOG_STATUS_ARG);
    char text[2000];
    va_list ap;
    va_start(ap, fmt);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof(text), gen__nls_nlst(fmt), ap);
#pragma GCC diagnostic pop
    va_end(ap);
    int count = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(rec->td, fmt, &count, &found));
    count++;
    GEN_RAISE(gen__sort_ttable_add(rec->td, fmt, count));
    if (count > rec->max_format)
        return rec->status;
    GEN_RAISE(gen__sort_ttable_find(rec->td, text, &count, &found));
    if (std::strcmp(text, fmt) != 0) {
        count++;
        GEN_RAISE(gen__sort_ttable_add(rec->td, text, count));
    }
    if (count > rec->max_text)
        return rec->status;
    if (L_PTR(rec->file) && *rec->file)
        gen__err_ext_set(rec->status, GEN_NLS_KEY("%s at line %d of file %s"), text, rec->line, rec->file);
    else
        gen__err_ext_set(rec->status, "%s", text);
    gen__log_report(rec->status ? "ERROR" : "WARNING", "%s", gen__err_ext_get(rec->status));
    return rec->status;
}

/* gen__log_file_error_summary
 *     Reports every text counted more often than the record's format limit. */
int gen__log_file_error_summary(gen_log_msg_count_struc *rec)
{
    GEN_ASSERT(L_PTR(rec), GEN_LOG_STATUS_ARG);
    int pos = 0;
    for (;;) {
        const char *text = nullptr;
        int value = 0;
        GEN_RAISE(gen__sort_ttable_next(rec->td, &pos, &text, &value));
        if (!text)
            return E_OK;
        if (value > rec->max_format)
            gen__log_report("WARNING", "Error \"%s\" occurred %d times", text, value);
    }
}

/* gen_unix.cpp
 *     The small POSIX layer the rest of the system is written against: path
 *     conventions, stat-style tests, the process runner, directory streams,
 *     host and user names, and the flat parse of a directory tree. */
#include "gen.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

/* ---- Paths ---- */

/* gen__unix_path_convert
 *     Copies a path with backslashes turned into slashes; a path in single
 *     quotes loses the quotes and everything after the closing one.
 * out holds LEN_PATH + 1 bytes and may be the input itself; always 0. */
int gen__unix_path_convert(const char *path, char *out)
{
    if (!L_PTR(out))
        return E_OK;
    if (!L_PTR(path)) {
        out[0] = '\0';
        return E_OK;
    }
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    if (!s.empty() && s[0] == '\'') {
        s.erase(0, 1);
        size_t q = s.find('\'');
        if (q != std::string::npos)
            s.resize(q);
    }
    if (s.size() > LEN_PATH)
        s.resize(LEN_PATH);
    std::memcpy(out, s.c_str(), s.size() + 1);
    return E_OK;
}

/* gen__unix_path_convert_plain
 *     Copies a path with backslashes turned into slashes and nothing else. */
int gen__unix_path_convert_plain(const char *path, char *out)
{
    if (!L_PTR(out))
        return E_OK;
    if (!L_PTR(path)) {
        out[0] = '\0';
        return E_OK;
    }
    size_t n = std::min(std::strlen(path), (size_t)LEN_PATH);
    std::memmove(out, path, n);
    out[n] = '\0';
    std::replace(out, out + n, '\\', '/');
    return E_OK;
}

/* gen__unix_path_native
 *     The platform's own form of a path; on this platform it is the same. */
char *gen__unix_path_native(char *path)
{
    return path;
}

const char *gen__unix_last_sep(const char *path)
{
    if (!L_PTR(path))
        return nullptr;
    const char *a = std::strrchr(path, '/');
    const char *b = std::strrchr(path, '\\');
    return (a > b) ? a : b;
}

const char *gen__unix_first_sep(const char *path)
{
    if (!L_PTR(path))
        return nullptr;
    const char *a = std::strchr(path, '/');
    const char *b = std::strchr(path, '\\');
    if (!a)
        return b;
    if (!b)
        return a;
    return (a < b) ? a : b;
}

/* ---- Mechanical wrappers ---- */

int gen__unix_access(const char *path, int mode) { return access(path, mode); }
int gen__unix_access_read(const char *path) { return access(path, R_OK); }
int gen__unix_access_write(const char *path) { return access(path, W_OK); }
int gen__unix_open(const char *path, int flags, int mode) { return open(path, flags, (mode_t)mode); }
int gen__unix_mkdir(const char *path, int mode) { return mkdir(path, (mode_t)mode); }
int gen__unix_rmdir(const char *path) { return rmdir(path); }
int gen__unix_close(int fd) { return close(fd); }
long gen__unix_read(int fd, void *buf, long len) { return (long)read(fd, buf, (size_t)len); }
long gen__unix_write(int fd, const void *buf, long len) { return (long)write(fd, buf, (size_t)len); }
long long gen__unix_lseek(int fd, long long offset, int whence) { return (long long)lseek(fd, (off_t)offset, whence); }
int gen__unix_dup(int fd) { return dup(fd); }
int gen__unix_dup2(int fd, int fd2) { return dup2(fd, fd2); }
int gen__unix_chmod(const char *path, int mode) { return chmod(path, (mode_t)mode); }
int gen__unix_unlink(const char *path) { return unlink(path); }
int gen__unix_chdir(const char *path) { return chdir(path); }
int gen__unix_socket_close(int fd) { return close(fd); }
int gen__unix_stat(const char *path, struct stat *st) { return stat(path, st); }
int gen__unix_stub_zero(void) { return 0; }
int gen__unix_stub_zero2(void) { return 0; }

/* gen__unix_sleep
 *     Sleeps whole seconds, also across interrupting signals; 0. */
int gen__unix_sleep(int seconds)
{
    unsigned left = seconds > 0 ? (unsigned)seconds : 0u;
    while (left > 0)
        left = sleep(left);
    return E_OK;
}

/* gen__unix_exit
 *     Ends the process at once with code 0. */
void gen__unix_exit(void)
{
    std::fflush(nullptr);
    _exit(0);
}

/* gen__unix_getenv
 *     The value of an environment variable, or null when it is absent or empty. */
const char *gen__unix_getenv(const char *name)
{
    if (!L_PTR(name))
        return nullptr;
    const char *v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

int gen__unix_fd_size(int fd, long long *size_p)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    if (L_PTR(size_p))
        *size_p = (long long)st.st_size;
    return 0;
}

/* ---- Stat-style tests ---- */

/* gen__unix_rename
 *     Renames in one system call: an existing destination is replaced
 *     atomically, never deleted first. The call's own result. */
int gen__unix_rename(const char *from, const char *to)
{
    return rename(from, to);
}

int gen__unix_stat_exists(const char *path, int *ex_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(ex_p), GEN_UNIX_STATUS_FAIL);
    *ex_p = (access(path, F_OK) == 0);
    return E_OK;
}

/* gen__unix_stat_type
 *     Classifies a path: GEN_UNIX_DIR_NEXIST, GEN_UNIX_FILE_IS_DIR or
 *     GEN_UNIX_FILE_OTHER into *result_p; 0 or 14501. */
int gen__unix_stat_type(const char *path, int *result_p)
{
    GEN_ASSERT(path != NULL, GEN_UNIX_STATUS_FAIL);
    GEN_ASSERT(result_p != NULL, GEN_UNIX_STATUS_FAIL);
    struct stat st;
    if (stat(path, &st) != 0)
        *result_p = GEN_UNIX_DIR_NEXIST;
    else if (S_ISDIR(st.st_mode))
        *result_p = GEN_UNIX_FILE_IS_DIR;
    else
        *result_p = GEN_UNIX_FILE_OTHER;
    return E_OK;
}

int gen__unix_file_size(const char *path, long long *size_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(size_p), GEN_UNIX_STATUS_FAIL);
    struct stat st;
    *size_p = (stat(path, &st) == 0) ? (long long)st.st_size : -1;
    return E_OK;
}

/* gen__unix_stat_info
 *     Size, mode and the three times of a path, each out pointer optional.
 * A failed stat is reported and gives 0 with the size -1. */
int gen__unix_stat_info(const char *path, long long *size_p, int *mode_p, long long *atime_p,
                        long long *mtime_p, long long *ctime_p)
{
    GEN_ASSERT(L_PTR(path), GEN_UNIX_STATUS_FAIL);
    struct stat st;
    if (stat(path, &st) != 0) {
        GEN_SYS_ERROR("stat");
        if (L_PTR(size_p))
            *size_p = -1;
        return E_OK;
    }
    if (L_PTR(size_p))
        *size_p = (long long)st.st_size;
    if (L_PTR(mode_p))
        *mode_p = (int)st.st_mode;
    if (L_PTR(atime_p))
        *atime_p = (long long)st.st_atime;
    if (L_PTR(mtime_p))
        *mtime_p = (long long)st.st_mtime;
    if (L_PTR(ctime_p))
        *ctime_p = (long long)st.st_ctime;
    return E_OK;
}

int gen__unix_same_path(const char *path1, const char *path2, int *same_p)
{
    GEN_ASSERT(L_PTR (path1) && L_PTR (path2) && L_PTR (same_p), GEN_UNIX_STATUS_FAIL);
    *same_p = (strcasecmp(path1, path2) == 0);
    return E_OK;
}

/* gen__unix_same_file
 *     Whether two paths name the same place once made absolute; 0 also when
 *     either cannot be made absolute (match 0). */
int gen__unix_same_file(const char *path1, const char *path2, int *match_p)
{
    const char *src_path = L_PTR(path1) ? path1 : "";
    const char *dest_path = L_PTR(path2) ? path2 : "";
    GEN_ASSERT(!STREMPTY(src_path) && !STREMPTY(dest_path) && L_PTR(match_p), GEN_UNIX_STATUS_FAIL);
    *match_p = 0;
    char a[PATH_MAX], b[PATH_MAX];
    if (!realpath(src_path, a) || !realpath(dest_path, b))
        return E_OK;
    if (std::strlen(a) > LEN_PATH || std::strlen(b) > LEN_PATH)
        return E_OK;
    *match_p = (std::strcmp(a, b) == 0);
    return E_OK;
}

/* gen__unix_path_type
 *     0 missing, 1 file, 2 directory. */
int gen__unix_path_type(const char *path)
{
    struct stat st;
    if (!L_PTR(path) || stat(path, &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

/* gen__unix_temp_dir
 *     The system's temporary directory (TMPDIR, else "/tmp") into a buffer of
 *     LEN_PATH + 1 bytes; 0 or 14501. */
int gen__unix_temp_dir(char *buf)
{
    GEN_ASSERT(L_PTR(buf), GEN_UNIX_STATUS_FAIL);
    const char *t = gen__unix_getenv("TMPDIR");
    if (!t)
        t = "/tmp";
    bool ok = std::strlen(t) <= LEN_PATH;
    GEN_ASSERT(ok, GEN_UNIX_STATUS_FAIL);
    gen__unix_path_convert(t, buf);
    size_t n = std::strlen(buf);
    if (n > 1 && buf[n - 1] == '/')
        buf[n - 1] = '\0';
    return E_OK;
}

/* gen__unix_cwd
 *     The current directory in a module buffer, or null. */
const char *gen__unix_cwd(void)
{
    static char cwd[LEN_PATH + 1];
    if (!getcwd(cwd, sizeof(cwd)))
        return nullptr;
    return cwd;
}

/* gen__unix_setenv
 *     Sets an environment variable; an empty value clears it (the variable
 *     stays, empty, which gen__unix_getenv treats as absent). 0 or 14501. */
int gen__unix_setenv(const char *name, const char *value)
{
    const char *env = L_PTR(name) ? name : "";
    GEN_ASSERT(!STREMPTY(env), GEN_UNIX_STATUS_FAIL);
    int rc = setenv(name, L_PTR(value) ? value : "", 1);
    if (rc != 0) {
        GEN_SYS_ERROR("putenv");
        return GEN_UNIX_STATUS_FAIL;
    }
    return E_OK;
}

/* gen__unix_hostname
 *     The host name, read once; 0, 14501 for a buffer too small, 14503 when
 *     the system gives none. */
int gen__unix_hostname(char *name, int len)
{
    static char host[LEN_PATH + 1];
    static int hostname_len = -1;
    if (hostname_len < 0) {
        char tmp[LEN_PATH + 1] = {0};
        if (gethostname(tmp, LEN_PATH) != 0 || tmp[0] == '\0') {
            GEN_TRACE();
            return GEN_UNIX_STATUS_NO_HOST;
        }
        std::memcpy(host, tmp, sizeof(host));
        hostname_len = (int)std::strlen(host);
    }
    GEN_ASSERT(L_PTR(name) && len > hostname_len, GEN_UNIX_STATUS_FAIL);
    std::memcpy(name, host, (size_t)hostname_len + 1);
    return E_OK;
}

/* gen__unix_user_name
 *     The login name (at most 100 characters) into name, empty when none; 0. */
int gen__unix_user_name(char *name)
{
    if (!L_PTR(name))
        return E_OK;
    name[0] = '\0';
    const char *u = nullptr;
    struct passwd *pw = getpwuid(getuid());
    if (pw && pw->pw_name)
        u = pw->pw_name;
    if (!u)
        u = gen__unix_getenv("LOGNAME");
    if (!u)
        u = gen__unix_getenv("USER");
    if (u) {
        std::strncpy(name, u, 100);
        name[100] = '\0';
    }
    return E_OK;
}

static const char *unix_locale_text(const char *fmt, char *buf, size_t size)
{
    std::time_t now = std::time(nullptr);
    struct tm tmv;
    if (!localtime_r(&now, &tmv) || std::strftime(buf, size, fmt, &tmv) == 0) {
        gen__log_report("", "Could not get time string: INSUFFICIENT_BUFFER");
        return nullptr;
    }
    return buf;
}

/* gen__unix_time_text, gen__unix_date_text
 *     The current time without seconds, the current date in the locale's form;
 *     module buffers, or null. */
const char *gen__unix_time_text(void)
{
    static char buf[200];
    return unix_locale_text("%H:%M", buf, sizeof(buf));
}

const char *gen__unix_date_text(void)
{
    static char buf[200];
    return unix_locale_text("%x", buf, sizeof(buf));
}

int gen__unix_tool_path(const char *edir, const char *prog, char *buf)
{
    GEN_ASSERT(L_PTR(edir) && L_PTR(prog) && L_PTR(buf), GEN_UNIX_STATUS_FAIL);
    char tmp[LEN_PATH * 2 + 16];
    std::snprintf(tmp, sizeof(tmp), "%s/qz/bin/%s", edir, prog);
    gen__unix_path_convert(tmp, buf);
    return E_OK;
}

/* ---- Process runner ---- */

static int unix_run_do(const char *cmd, int fdin, int fdout, char *const argv[], int wait, int *code_p)
{
    *code_p = 0;
    GEN_ASSERT(fdin == -1 && fdout == -1, GEN_UNIX_STATUS_FAIL);
    GEN_ASSERT(L_PTR(cmd) && *cmd, GEN_UNIX_STATUS_FAIL);
    char *const own_argv[] = {const_cast<char *>(cmd), nullptr};
    char *const *args = L_PTR(argv) ? argv : own_argv;
    pid_t pid;
    int rc = posix_spawnp(&pid, cmd, nullptr, nullptr, args, environ);
    if (rc != 0) {
        errno = rc;
        GEN_SYS_ERROR("posix_spawn");
        return GEN_UNIX_STATUS_FAIL;
    }
    if (!wait)
        return E_OK;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) {
            GEN_SYS_ERROR("waitpid");
            return GEN_UNIX_STATUS_FAIL;
        }
    }
    if (WIFEXITED(st))
        *code_p = WEXITSTATUS(st);
    else
        *code_p = GEN_UNIX_STATUS_FAIL;
    return E_OK;
}

/* gen__unix_run
 *     Starts a program by its argument vector (never through a shell); with
 *     wait, waits for it. Redirection is not supported: both descriptors must
 *     be -1. 0, or 14501 for a refused call, a failed start or a non-zero exit. */
int gen__unix_run(const char *cmd, int fdin, int fdout, char *const argv[], int wait)
{
    int code;
    int st = unix_run_do(cmd, fdin, fdout, argv, wait, &code);
    if (st != E_OK)
        return st;
    return code == 0 ? E_OK : GEN_UNIX_STATUS_FAIL;
}

/* gen__unix_run_wait
 *     As gen__unix_run, but a non-zero exit code is returned as the status. */
int gen__unix_run_wait(const char *cmd, int fdin, int fdout, char *const argv[], int wait)
{
    int code;
    int st = unix_run_do(cmd, fdin, fdout, argv, wait, &code);
    if (st != E_OK)
        return st;
    return code;
}

/* gen__unix_popen
 *     Starts a program by its argument vector with its standard output and
 *     error into one pipe and its standard input from another; the parent's
 *     ends become a read stream and a write stream in *pipe_p. *opened_p
 *     (optional) says whether it started. 0 or 14501. */
int gen__unix_popen(const char *cmd, char *const argv[], gen_unix_pipe_struc *pipe_p, int *opened_p)
{
    GEN_ASSERT(L_PTR(cmd) && *cmd && L_PTR(pipe_p), GEN_UNIX_STATUS_FAIL);
    if (L_PTR(opened_p))
        *opened_p = 0;
    std::memset(pipe_p, 0, sizeof(*pipe_p));
    pipe_p->read_fd = pipe_p->write_fd = -1;
    int out[2], in[2];
    if (pipe(out) != 0) {
        GEN_SYS_ERROR("pipe");
        return GEN_UNIX_STATUS_FAIL;
    }
    if (pipe(in) != 0) {
        GEN_SYS_ERROR("pipe");
        close(out[0]);
        close(out[1]);
        return GEN_UNIX_STATUS_FAIL;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    for (int fd : {out[0], out[1], in[0], in[1]})
        posix_spawn_file_actions_addclose(&fa, fd);
    char *const own_argv[] = {const_cast<char *>(cmd), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, cmd, &fa, nullptr, L_PTR(argv) ? argv : own_argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(in[0]);
    if (rc != 0) {
        errno = rc;
        GEN_SYS_ERROR("posix_spawn");
        close(out[0]);
        close(in[1]);
        return GEN_UNIX_STATUS_FAIL;
    }
    pipe_p->pid = (int)pid;
    pipe_p->read_fd = out[0];
    pipe_p->write_fd = in[1];
    pipe_p->read_fp = fdopen(out[0], "r");
    pipe_p->write_fp = fdopen(in[1], "w");
    if (!pipe_p->read_fp || !pipe_p->write_fp) {
        GEN_SYS_ERROR("fdopen");
        return GEN_UNIX_STATUS_FAIL;
    }
    if (L_PTR(opened_p))
        *opened_p = 1;
    return E_OK;
}

/* gen__unix_pclose
 *     Closes both streams of a pipe record and waits for its program; the
 *     program's exit code, or 14501. */
int gen__unix_pclose(gen_unix_pipe_struc *pipe_p)
{
    GEN_ASSERT(L_PTR(pipe_p), GEN_UNIX_STATUS_FAIL);
    if (pipe_p->write_fp)
        std::fclose(pipe_p->write_fp);
    else if (pipe_p->write_fd >= 0)
        close(pipe_p->write_fd);
    if (pipe_p->read_fp)
        std::fclose(pipe_p->read_fp);
    else if (pipe_p->read_fd >= 0)
        close(pipe_p->read_fd);
    int st = 0;
    if (pipe_p->pid <= 0 || waitpid((pid_t)pipe_p->pid, &st, 0) < 0)
        return GEN_UNIX_STATUS_FAIL;
    std::memset(pipe_p, 0, sizeof(*pipe_p));
    return WIFEXITED(st) ? WEXITSTATUS(st) : GEN_UNIX_STATUS_FAIL;
}

/* ---- Directory streams ---- */

struct gen_unix_dir_struc {
    DIR *dir;
    std::string names;           /* the names read so far, NUL-separated */
    gen_unix_dirent_struc entry; /* the entry handed out last */
};

/* gen__unix_opendir
 *     Opens a directory stream; null with errno ENOENT, ENOMEM or EINVAL. */
gen_unix_dir_struc *gen__unix_opendir(const char *path)
{
    if (!L_PTR(path) || std::strlen(path) > LEN_PATH) {
        errno = EINVAL;
        return nullptr;
    }
    DIR *d = opendir(path);
    if (!d) {
        if (errno != ENOENT && errno != ENOMEM)
            errno = EINVAL;
        return nullptr;
    }
    gen_unix_dir_struc *s = new (std::nothrow) gen_unix_dir_struc;
    if (!s) {
        closedir(d);
        errno = ENOMEM;
        return nullptr;
    }
    s->dir = d;
    s->entry = {0, 0, nullptr};
    return s;
}

/* gen__unix_readdir
 *     The next entry of a stream, or null after the last. The entry stays
 *     valid until the next call on the stream. */
gen_unix_dirent_struc *gen__unix_readdir(gen_unix_dir_struc *dir)
{
    if (!L_PTR(dir))
        return nullptr;
    struct dirent *e = readdir(dir->dir);
    if (!e)
        return nullptr;
    dir->entry.offset = (int)dir->names.size();
    dir->entry.length = (int)std::strlen(e->d_name);
    dir->names.clear();
    dir->names.append(e->d_name);
    dir->entry.name = dir->names.c_str();
    return &dir->entry;
}

void gen__unix_rewinddir(gen_unix_dir_struc *dir)
{
    if (L_PTR(dir))
        rewinddir(dir->dir);
}

int gen__unix_closedir(gen_unix_dir_struc *dir)
{
    if (!L_PTR(dir))
        return -1;
    int rc = closedir(dir->dir);
    delete dir;
    return rc;
}

/* ---- Small services ---- */

int gen__unix_str_crypt(const char *, const char *src, char *dest)
{
    if (L_PTR(src) && L_PTR(dest))
        std::memmove(dest, src, std::strlen(src) + 1);
    return E_OK;
}

int gen__unix_str_decrypt(const char *, const char *src, char *dest)
{
    if (L_PTR(src) && L_PTR(dest)) {
        std::strncpy(dest, src, 64);
        dest[64] = '\0';
    }
    return E_OK;
}

int gen__unix_uname(gen_unix_uname_struc *rec)
{
    if (!L_PTR(rec))
        return E_OK;
    std::memset(rec, 0, sizeof(*rec));
    struct utsname u;
    if (uname(&u) != 0)
        return E_OK;
    std::snprintf(rec->sysname, sizeof(rec->sysname), "%s", u.sysname);
    std::snprintf(rec->nodename, sizeof(rec->nodename), "%s", u.nodename);
    std::snprintf(rec->release, sizeof(rec->release), "%s", u.release);
    std::snprintf(rec->version, sizeof(rec->version), "%s", u.version);
    std::snprintf(rec->machine, sizeof(rec->machine), "%s", u.machine);
    return E_OK;
}

/* ---- Tree parse ---- */

static int parse_debug(void)
{
    return gen__log_debug_on("fs_parse_dir");
}

/* fs_parse_dir
 *     Adds the record of path (with the given level, id and parent id) to the
 *     array and, unless the limit forbids it, the records of everything below
 *     it. A limit of 0 or more enters directories only below that level; a
 *     negative limit L enters none once the count exceeds -L. 0, 2004, 2001,
 *     2019 or 14502. */
int fs_parse_dir(const char *path, gen_fs_parse_dir_struc **recs_p, int *count_p, int *alloc_p,
                 int level, int limit, int id, int parent_id)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(recs_p) && L_PTR(count_p) && L_PTR(alloc_p), GEN_FS_STATUS_ARG);
    int result;
    gen__unix_stat_type(path, &result);
    if (parse_debug())
        gen__log_report("NONE", "gen__unix_do_parse_dir %s id=%d parent_id=%d result=%d", path, id,
                        parent_id, result);
    if (result == GEN_UNIX_DIR_NEXIST) {
        gen__log_report("INTERNAL", "(result != GEN_UNIX_DIR_NEXIST) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        gen__fs_error_path(path);
        return GEN_FS_STATUS_NO_PATH;
    }
    if (*count_p >= *alloc_p) {
        int n = *alloc_p + 200;
        gen_fs_parse_dir_struc *parse_dir =
            (gen_fs_parse_dir_struc *)GEN_REALLOC(*recs_p, (size_t)n * sizeof(gen_fs_parse_dir_struc));
        GEN_ASSERT(parse_dir != NULL, GEN_FS_STATUS_ALLOC);
        *recs_p = parse_dir;
        *alloc_p = n;
    }
    int parse_dir_len = *count_p;
    GEN_ASSERT(id == parse_dir_len, GEN_FS_STATUS_ARG);

    struct stat st;
    if (stat(path, &st) != 0) {
        GEN_SYS_ERROR("stat");
        gen__fs_error_path(path);
        return GEN_UNIX_STATUS_VANISHED;
    }
    gen_fs_parse_dir_struc *r = &(*recs_p)[id];
    std::memset(r, 0, sizeof(*r));
    const char *sep = gen__unix_last_sep(path);
    const char *leaf = sep ? sep + 1 : path;
    GEN_CHECK(STRLEN(leaf) <= (sizeof(r->name)-1));
    std::snprintf(r->name, sizeof(r->name), "%s", leaf);
    r->id = (short)id;
    r->level = (short)level;
    r->parent_id = (short)parent_id;
    r->is_dir = (result == GEN_UNIX_FILE_IS_DIR);
    r->size = (int)st.st_size;
    r->atime = (int)st.st_atime;
    r->mtime = (int)st.st_mtime;
    (*count_p)++;
    if (parse_debug())
        gen__log_report("NONE", "1: (%s %d) %s - %d level=%d(%d)", r->is_dir ? "directory" : "file", id,
                        path, r->size, level, limit);
    if (!r->is_dir)
        return E_OK;
    if (limit >= 0 ? level >= limit : *count_p > -limit)
        return E_OK;

    DIR *d = opendir(path);
    if (!d) {
        GEN_SYS_ERROR("opendir");
        gen__fs_error_path(path);
        return GEN_FS_STATUS_ARG;
    }
    std::vector<std::string> files, dirs;
    for (struct dirent *e; (e = readdir(d)) != nullptr;) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        std::string sub = std::string(path) + "/" + e->d_name;
        struct stat es;
        bool is_dir = (stat(sub.c_str(), &es) == 0 && S_ISDIR(es.st_mode));
        (is_dir ? dirs : files).push_back(e->d_name);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    long long total = st.st_size;
    for (auto *group : {&files, &dirs}) {
        for (const std::string &name : *group) {
            std::string sub = std::string(path) + "/" + name;
            if (sub.size() > 999) {
                GEN_CHECK(sub.size() <= 999);
                sub.resize(999);
            }
            int child = *count_p;
            if (parse_debug())
                gen__log_report("NONE", "2: Add from %d - %s (%d) - Now %d", id, sub.c_str(), child, *count_p);
            GEN_RAISE(fs_parse_dir(sub.c_str(), recs_p, count_p, alloc_p, level + 1, limit, child, id));
            total += (*recs_p)[child].size;
        }
    }
    r = &(*recs_p)[id];
    r->size = (int)total;
    r->atime = (int)st.st_atime;
    r->mtime = (int)st.st_mtime;
    if (parse_debug())
        gen__log_report("NONE", "3: (dir %d) %s - %d", id, path, r->size);
    return E_OK;
}

/* gen__fs_parse_dir
 *     Parses a whole tree into a new array (freed by the caller); one trailing
 *     separator is removed from path in place. */
int gen__fs_parse_dir(char *path, gen_fs_parse_dir_struc **recs_p, int *count_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(recs_p) && L_PTR(count_p), GEN_FS_STATUS_ARG);
    size_t n = std::strlen(path);
    if (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\'))
        path[n - 1] = '\0';
    *recs_p = nullptr;
    *count_p = 0;
    int alloc = 0;
    int st = fs_parse_dir(path, recs_p, count_p, &alloc, 0, INT_MAX, 0, -1);
    if (st != E_OK) {
        GEN_FREE(*recs_p);
        *recs_p = nullptr;
        *count_p = 0;
        GEN_TRACE();
        return st;
    }
    return E_OK;
}

/* gen__fs_path_levels
 *     The path of a record from the root of its parse, as a new text. */
int gen__fs_path_levels(const gen_fs_parse_dir_struc *recs, int, int index, char **path_p)
{
    GEN_ASSERT(L_PTR(recs) && L_PTR(path_p) && index >= 0, GEN_FS_STATUS_ARG);
    int levels[512];
    int num_levels = 0;
    int nf = index;
    for (;;) {
        GEN_ASSERT(num_levels < (int)(sizeof(levels) / sizeof(levels[0])), GEN_FS_STATUS_ARG);
        levels[num_levels++] = nf;
        int pnf = recs[nf].parent_id;
        if (pnf < 0)
            break;
        GEN_ASSERT(pnf < nf, GEN_FS_STATUS_ARG);
        nf = pnf;
    }
    std::string p;
    for (int i = num_levels - 1; i >= 0; i--) {
        std::string name = recs[levels[i]].name;
        if (name.size() > 299)
            name.resize(299);
        if (!p.empty())
            p += "/";
        p += name;
    }
    if (p.size() > 511)
        p.resize(511);
    *path_p = (char *)GEN_MALLOC(p.size() + 1);
    GEN_ASSERT((*path_p) != NULL, 2);
    std::memcpy(*path_p, p.c_str(), p.size() + 1);
    return E_OK;
}

/* ---- installation shell, system version and the alarm ---- */

namespace
{
char shell_path[LEN_PATH + 1] = "";
bool alarm_made = false;
bool alarm_armed = false;
timer_t alarm_timer;
} // namespace

/* gen__unix_shell_path
 *     The installation's shell, "%s/qz/bin/csh" of the installation folder
 *     (LEN_PATH + 1 bytes), found once; a missing one is reported ("%s does
 *     not exist") with 14501 and looked for again on the next call. */
int gen__unix_shell_path(char *path)
{
    GEN_ASSERT(L_PTR(path), GEN_UNIX_STATUS_FAIL);
    if (!shell_path[0]) {
        const char *edir = gen__kavro_get_epath();
        GEN_ASSERT(L_PTR(edir) && edir[0], GEN_UNIX_STATUS_FAIL);
        char candidate[LEN_PATH + 1];
        std::snprintf(candidate, sizeof(candidate), "%s/qz/bin/csh", edir);
        if (::access(candidate, F_OK) != 0) {
            gen__log_report("ERROR", "%s does not exist", candidate);
            return GEN_UNIX_STATUS_FAIL;
        }
        std::snprintf(shell_path, sizeof(shell_path), "%s", candidate);
    }
    std::snprintf(path, LEN_PATH + 1, "%s", shell_path);
    return E_OK;
}

/* gen__unix_is_w2k: *flag_p 0; this system is never that platform version. */
int gen__unix_is_w2k(int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), GEN_UNIX_STATUS_FAIL);
    *flag_p = 0;
    return E_OK;
}

/* gen__unix_alarm
 *     A timer of the given seconds that replaces any earlier one; 0 or
 *     less cancels it. Its expiry is only recorded: it never ends or
 *     interrupts the process. 14501 when it cannot be made. */
int gen__unix_alarm(int seconds)
{
    if (!alarm_made) {
        struct sigevent ev;
        std::memset(&ev, 0, sizeof(ev));
        ev.sigev_notify = SIGEV_NONE;
        bool made = timer_create(CLOCK_MONOTONIC, &ev, &alarm_timer) == 0;
        GEN_ASSERT(made, GEN_UNIX_STATUS_FAIL);
        alarm_made = true;
    }
    struct itimerspec expiry;
    std::memset(&expiry, 0, sizeof(expiry));
    expiry.it_value.tv_sec = seconds > 0 ? seconds : 0;
    bool set = timer_settime(alarm_timer, 0, &expiry, nullptr) == 0;
    GEN_ASSERT(set, GEN_UNIX_STATUS_FAIL);
    alarm_armed = seconds > 0;
    return E_OK;
}

/* gen__unix_alarm_left: the seconds left of the alarm (0 when none runs). */
int gen__unix_alarm_left(double *seconds_p)
{
    GEN_ASSERT(L_PTR(seconds_p), GEN_UNIX_STATUS_FAIL);
    *seconds_p = 0;
    /* a cancelled timer is not asked: some kernels report a disarmed timer
     * without a signal with its old time */
    if (!alarm_made || !alarm_armed)
        return E_OK;
    struct itimerspec expiry;
    if (timer_gettime(alarm_timer, &expiry) == 0)
        *seconds_p = (double)expiry.it_value.tv_sec + expiry.it_value.tv_nsec * 1e-9;
    return E_OK;
}

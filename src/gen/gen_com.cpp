/* gen_com.cpp
 *     External programs and the outside world: start-up of the process's
 *     talking to the outside, programs run from argument vectors (never
 *     through a shell), the editor launchers and a small TCP layer. */
#include "gen.h"
#include "gen_fs_io.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/socket.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

int short_delay = 5;
bool gen_com_system_enabled = true;
char host_address[32];

/* Argument vector with backslashes turned into slashes when asked, the
 * program's leading blanks skipped. */
std::vector<std::string> prepare_args(const char *const argv[], int convert)
{
    std::vector<std::string> args;
    for (int i = 0; argv[i]; i++) {
        std::string a = argv[i];
        if (i == 0)
            a.erase(0, a.find_first_not_of(' ') == std::string::npos ? a.size() : a.find_first_not_of(' '));
        if (convert)
            for (char &c : a)
                if (c == '\\')
                    c = '/';
        args.push_back(a);
    }
    return args;
}

} // namespace

/* gen__com_spawn
 *     Starts argv[0] (searched in PATH when it has no "/") with argv, the
 *     standard input from in_path and the standard output into out_path when
 *     given (created or truncated, 0600). With wait, waits and gives the exit
 *     code in *code_p (-1 for a death by signal). 0, or 5001 when the files
 *     cannot be opened or the program cannot start. */
int gen__com_spawn(const char *const argv[], const char *in_path, const char *out_path, int wait, int *code_p)
{
    GEN_ASSERT(L_PTR(argv) && L_PTR(argv[0]), GEN_COM_STATUS_ARG);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int fin = -1, fout = -1;
    if (L_PTR(in_path)) {
        fin = ::open(in_path, O_RDONLY | O_CLOEXEC);
        if (fin < 0) {
            GEN_SYS_ERROR("open");
            posix_spawn_file_actions_destroy(&fa);
            return GEN_COM_STATUS_ARG;
        }
        posix_spawn_file_actions_adddup2(&fa, fin, 0);
    }
    if (L_PTR(out_path)) {
        fout = ::open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fout < 0) {
            GEN_SYS_ERROR("open");
            if (fin >= 0)
                ::close(fin);
            posix_spawn_file_actions_destroy(&fa);
            return GEN_COM_STATUS_ARG;
        }
        posix_spawn_file_actions_adddup2(&fa, fout, 1);
    }
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (fin >= 0)
        ::close(fin);
    if (fout >= 0)
        ::close(fout);
    if (rc != 0) {
        errno = rc;
        GEN_SYS_ERROR("posix_spawn");
        return GEN_COM_STATUS_ARG;
    }
    if (!wait) {
        if (L_PTR(code_p))
            *code_p = 0;
        return E_OK;
    }
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) {
            GEN_SYS_ERROR("waitpid");
            return GEN_COM_STATUS_ARG;
        }
    }
    if (L_PTR(code_p))
        *code_p = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return E_OK;
}

/* gen__com_run_child
 *     Runs argv[0] (searched in PATH) as gen__com_spawn does with wait, as
 *     a child that ends with this process: a save killed while its filter
 *     runs leaves no program writing into the job. The file layer's table is
 *     told the child's id once it runs. *code_p gets the exit code (-1 for a
 *     death by signal). 0, or 5001 when the files cannot be opened or the
 *     program cannot start. */
int gen__com_run_child(const char *const argv[], const char *in_path, const char *out_path, int *code_p)
{
    GEN_ASSERT(L_PTR(argv) && L_PTR(argv[0]) && L_PTR(code_p), GEN_COM_STATUS_ARG);
    int fin = -1, fout = -1;
    if (L_PTR(in_path) && (fin = ::open(in_path, O_RDONLY | O_CLOEXEC)) < 0) {
        GEN_SYS_ERROR("open");
        return GEN_COM_STATUS_ARG;
    }
    if (L_PTR(out_path) && (fout = ::open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) < 0) {
        GEN_SYS_ERROR("open");
        if (fin >= 0)
            ::close(fin);
        return GEN_COM_STATUS_ARG;
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        GEN_SYS_ERROR("pipe");
        if (fin >= 0)
            ::close(fin);
        if (fout >= 0)
            ::close(fout);
        return GEN_COM_STATUS_ARG;
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        /* Only calls that are safe between fork and exec. */
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if ((fin >= 0 && ::dup2(fin, 0) < 0) || (fout >= 0 && ::dup2(fout, 1) < 0))
            ::_exit(127);
        ::execvp(argv[0], const_cast<char *const *>(argv));
        int err = errno;
        (void)!::write(ready[1], &err, sizeof(err));
        ::_exit(127);
    }
    int fork_err = errno;
    ::close(ready[1]);
    if (fin >= 0)
        ::close(fin);
    if (fout >= 0)
        ::close(fout);
    if (pid < 0) {
        ::close(ready[0]);
        errno = fork_err;
        GEN_SYS_ERROR("fork");
        return GEN_COM_STATUS_ARG;
    }
    /* The pipe closes on exec; a number on it is exec's error. */
    int err = 0;
    ssize_t got;
    while ((got = ::read(ready[0], &err, sizeof(err))) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    if (got == (ssize_t)sizeof(err))
        gen__fs_io_child(-1);
    else
        gen__fs_io_child((int)pid);
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) {
            GEN_SYS_ERROR("waitpid");
            return GEN_COM_STATUS_ARG;
        }
    }
    if (got == (ssize_t)sizeof(err)) {
        errno = err;
        GEN_SYS_ERROR("execvp");
        return GEN_COM_STATUS_ARG;
    }
    *code_p = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return E_OK;
}

/* gen__com_init
 *     Start-up: the short delay from KAVRO_SHORT_DELAY (1 to 99, else 5).
 *     The argument is ignored; no sockets start-up is needed and the search
 *     path is left as it is (tool paths are absolute). */
int gen__com_init(const char *epath)
{
    (void)epath;
    short_delay = 5;
    const char *env = gen__unix_getenv("KAVRO_SHORT_DELAY");
    if (!STREMPTY(env)) {
        const char *p = env;
        while (*p == ' ' || *p == '\t')
            p++;
        int v = 0;
        if (*p == '+')
            p++;
        auto r = std::from_chars(p, p + std::strlen(p), v);
        if (r.ec == std::errc() && v >= 1 && v <= 99)
            short_delay = v;
    }
    return E_OK;
}

/* gen__com_short_delay: the short delay in seconds. */
int gen__com_short_delay(void)
{
    return short_delay;
}

int gen__com_system_disable(void)
{
    gen_com_system_enabled = false;
    return E_OK;
}

int gen__com_system_enable(void)
{
    gen_com_system_enabled = true;
    return E_OK;
}

/* gen__com_run
 *     Runs a program from its argument vector (null-terminated) and waits.
 *     convert turns backslashes into slashes; with exit_code a non-zero exit
 *     code is the status, else it gives 14501. 5001 for a bad argument. */
int gen__com_run(const char *const argv[], int convert, int exit_code)
{
    GEN_ASSERT(L_PTR(argv) && L_PTR(argv[0]), GEN_COM_STATUS_ARG);
    GEN_CHECK(gen_com_system_enabled);
    std::vector<std::string> args = prepare_args(argv, convert);
    std::vector<const char *> v;
    for (const std::string &a : args)
        v.push_back(a.c_str());
    v.push_back(nullptr);
    int code = 0;
    int st = gen__com_spawn(v.data(), nullptr, nullptr, 1, &code);
    if (st != E_OK) {
        GEN_TRACE();
        return GEN_UNIX_STATUS_FAIL;
    }
    if (code != 0) {
        GEN_TRACE();
        return exit_code && code > 0 ? code : GEN_UNIX_STATUS_FAIL;
    }
    return E_OK;
}

/* gen__com_system: gen__com_run with the conversion and without the exit code. */
int gen__com_system(const char *const argv[])
{
    GEN_RAISE(gen__com_run(argv, 1, 0));
    return E_OK;
}

/* gen__com_run_script
 *     Runs a script file directly (its first line names its interpreter). */
int gen__com_run_script(const char *command)
{
    GEN_ASSERT(L_PTR(command), GEN_COM_STATUS_ARG);
    const char *argv[] = {command, nullptr};
    GEN_RAISE(gen__com_system(argv));
    return E_OK;
}

/* gen__com_escape
 *     Puts a backslash before every blank, single quote and backslash; out
 *     needs twice the text's length plus one. */
int gen__com_escape(const char *text, char *out)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(out), GEN_COM_STATUS_ARG);
    char *o = out;
    for (const char *p = text; *p; p++) {
        if (*p == ' ' || *p == '\'' || *p == '\\')
            *o++ = '\\';
        *o++ = *p;
    }
    *o = '\0';
    return E_OK;
}

namespace
{
int launch(const char *program, const char *file, int background)
{
    std::string prog(program), path(file);
    for (char &c : prog)
        if (c == '\\')
            c = '/';
    for (char &c : path)
        if (c == '\\')
            c = '/';
    const char *argv[] = {prog.c_str(), path.c_str(), nullptr};
    if (background) {
        int code;
        GEN_RAISE(gen__com_spawn(argv, nullptr, nullptr, 0, &code));
        return E_OK;
    }
    GEN_RAISE(gen__com_run(argv, 0, 0));
    return E_OK;
}
} // namespace

/* gen__com_edit_text
 *     Opens a file in the text editor of "csn_editor_text", in the background
 *     when asked. */
int gen__com_edit_text(const char *path, int ignored, int background)
{
    (void)ignored;
    GEN_ASSERT(L_PTR(path), GEN_COM_STATUS_ARG);
    const char *editor = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("csn_editor_text", &editor, &found));
    GEN_ASSERT(found && !STREMPTY(editor), GEN_COM_STATUS_ARG);
    GEN_RAISE(launch(editor, path, background));
    return E_OK;
}

/* gen__com_edit_icon: opens a file in the icon editor of "csn_editor_icon",
 * without waiting. */
int gen__com_edit_icon(const char *path)
{
    GEN_ASSERT(L_PTR(path), GEN_COM_STATUS_ARG);
    const char *editor = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("csn_editor_icon", &editor, &found));
    GEN_ASSERT(found && !STREMPTY(editor), GEN_COM_STATUS_ARG);
    GEN_RAISE(launch(editor, path, 1));
    return E_OK;
}

/* gen__com_open_sheet
 *     Opens a file in the program that the lookup routine associates with
 *     "xls". */
int gen__com_open_sheet(const char *path, int ignored, int background, gen_com_assoc_rtn lookup)
{
    (void)ignored;
    GEN_ASSERT(L_PTR(path) && L_PTR(lookup), GEN_COM_STATUS_ARG);
    GEN_ASSERT(STRLEN(path) <= 2559, GEN_COM_STATUS_ARG);
    char program[LEN_PATH + 1] = "";
    GEN_RAISE(lookup("xls", program, (int)sizeof(program)));
    GEN_ASSERT(!STREMPTY(program), GEN_COM_STATUS_ARG);
    gen__log_report("ACTION", "command: %s\n", program);
    GEN_RAISE(launch(program, path, background));
    return E_OK;
}

/* ---- TCP layer ---- */

/* gen__com_is_dotted: whether a text reads as four numbers "%u.%u.%u.%u". */
bool gen__com_is_dotted(const char *text)
{
    if (!L_PTR(text))
        return false;
    unsigned a, b, c, d;
    return std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) == 4;
}

/* gen__com_host_ip
 *     KAVRO_IP_ADDRESS when set, else the dotted IPv4 address of a host
 *     (module storage), or null. */
const char *gen__com_host_ip(const char *host)
{
    const char *env = gen__unix_getenv("KAVRO_IP_ADDRESS");
    if (!STREMPTY(env)) {
        gen__str_cpy(host_address, env, (int)sizeof(host_address) - 1);
        return host_address;
    }
    if (!L_PTR(host))
        return nullptr;
    struct addrinfo hints = {}, *res = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res)
        return nullptr;
    const unsigned char *b = (const unsigned char *)&((struct sockaddr_in *)res->ai_addr)->sin_addr;
    std::snprintf(host_address, sizeof(host_address), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    freeaddrinfo(res);
    return host_address;
}

/* gen__com_tcp_listen
 *     Binds a stream socket on the loopback address to the first free port
 *     from first_port (below end_port; one port is always tried) and listens.
 *     5003 socket, 5004 no free port. */
int gen__com_tcp_listen(int first_port, int end_port, int *port_p, int *sock_p)
{
    GEN_ASSERT(L_PTR(port_p) && L_PTR(sock_p), GEN_COM_STATUS_ARG);
    int ms = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ms < 0) {
        GEN_SYS_ERROR("socket");
        return GEN_COM_STATUS_SOCKET;
    }
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = first_port;
    while (true) {
        addr.sin_port = htons((uint16_t)port);
        if (::bind(ms, (struct sockaddr *)&addr, sizeof(addr)) == 0)
            break;
        if (errno != EADDRINUSE || port + 1 >= end_port) {
            if (errno == EADDRINUSE)
                gen__log_report("WARNING", "Port %d is busy\n", port);
            GEN_SYS_ERROR("bind");
            ::close(ms);
            return GEN_COM_STATUS_PORT;
        }
        gen__log_report("WARNING", "Port %d is busy\n", port);
        port++;
    }
    if (::listen(ms, 5) != 0) {
        GEN_SYS_ERROR("listen");
        ::close(ms);
        return GEN_COM_STATUS_SOCKET;
    }
    *port_p = port;
    *sock_p = ms;
    return E_OK;
}

/* gen__com_tcp_accept
 *     Accepts a connection, with the peer's host name ("Unknown" without
 *     one), keep-alive on. 5007 accept, 5003 socket option. */
int gen__com_tcp_accept(int ms, int *sock_p, char *peer, int peer_size)
{
    GEN_ASSERT(L_PTR(sock_p) && L_PTR(peer) && peer_size > 0, GEN_COM_STATUS_ARG);
    struct sockaddr_in addr = {};
    socklen_t len = sizeof(addr);
    int s;
    while ((s = ::accept4(ms, (struct sockaddr *)&addr, &len, SOCK_CLOEXEC)) < 0) {
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            GEN_SYS_ERROR("accept");
            return GEN_COM_STATUS_ACCEPT;
        }
    }
    char host[NI_MAXHOST];
    if (getnameinfo((struct sockaddr *)&addr, len, host, sizeof(host), nullptr, 0, NI_NAMEREQD) != 0)
        std::snprintf(host, sizeof(host), "Unknown");
    GEN_CHECK((int)std::strlen(host) <= peer_size - 1);
    std::snprintf(peer, (size_t)peer_size, "%s", host);
    int on = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0) {
        GEN_SYS_ERROR("setsockopt");
        ::close(s);
        return GEN_COM_STATUS_SOCKET;
    }
    *sock_p = s;
    return E_OK;
}

namespace
{
int tcp_tries(int timeout, int num_retries, const char *hostname, int port, int *sd_p, bool probe)
{
    GEN_ASSERT(num_retries >= 0, GEN_COM_STATUS_ARG);
    GEN_ASSERT(timeout >= 0, GEN_COM_STATUS_ARG);
    GEN_ASSERT(L_PTR(hostname), GEN_COM_STATUS_ARG);
    GEN_ASSERT(L_PTR(sd_p), GEN_COM_STATUS_ARG);
    std::string ip = hostname;
    if (!gen__com_is_dotted(hostname)) {
        const char *a = gen__com_host_ip(hostname);
        if (!a) {
            GEN_TRACE();
            return GEN_COM_STATUS_ARG;
        }
        ip = a;
    }
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    if (inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1)
        return GEN_COM_STATUS_ARG;
    for (int i = 0; i < num_retries; i++) {
        int sd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (sd < 0) {
            GEN_SYS_ERROR("socket");
            return GEN_COM_STATUS_SOCKET;
        }
        if (::connect(sd, (struct sockaddr *)&addr, sizeof(addr)) == 0) {
            if (probe)
                ::close(sd);
            *sd_p = sd;
            return E_OK;
        }
        ::close(sd);
    }
    if (probe) {
        *sd_p = -1;
        return E_OK;
    }
    gen__log_report("INTERNAL", "connect:%s", gen__err_sys_text());
    return GEN_COM_STATUS_CONNECT;
}
} // namespace

/* gen__com_tcp_connect
 *     Up to num_retries connects to host and port; the socket into *sd_p.
 *     5009 when none succeeded. The time-out is only checked. */
int gen__com_tcp_connect(int timeout, int num_retries, const char *hostname, int port, int *sd_p)
{
    return tcp_tries(timeout, num_retries, hostname, port, sd_p, false);
}

/* gen__com_tcp_probe
 *     As connect, closing each socket: *result_p the closed socket's number
 *     after the first success, -1 when none succeeded; 0 in both cases. */
int gen__com_tcp_probe(int timeout, int num_retries, const char *hostname, int port, int *result_p)
{
    return tcp_tries(timeout, num_retries, hostname, port, result_p, true);
}

/* gen__com_recv
 *     Receives exactly len bytes, waiting at most the short delay for each
 *     piece. 5010 time-out or peer gone, 5005 receive error. */
int gen__com_recv(int sd, void *buf, int len)
{
    GEN_ASSERT(L_PTR(buf) && len >= 0, GEN_COM_STATUS_ARG);
    char *p = (char *)buf;
    int got = 0;
    while (got < len) {
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(sd, &rd);
        struct timeval tv = {short_delay, 0};
        int r = ::select(sd + 1, &rd, nullptr, nullptr, &tv);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return GEN_COM_STATUS_GONE;
        ssize_t n = ::recv(sd, p + got, (size_t)(len - got), 0);
        if (n == 0)
            return GEN_COM_STATUS_GONE;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return GEN_COM_STATUS_RECV;
        }
        got += (int)n;
    }
    return E_OK;
}

/* gen__com_send
 *     Sends exactly len bytes. 5010 broken pipe, 5011 would block, 5008
 *     another error. */
int gen__com_send(int sd, const void *data, int len)
{
    GEN_ASSERT(L_PTR(data) && len >= 0, GEN_COM_STATUS_ARG);
    const char *p = (const char *)data;
    int sent = 0;
    while (sent < len) {
        ssize_t n = ::send(sd, p + sent, (size_t)(len - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                return GEN_COM_STATUS_GONE;
            GEN_SYS_ERROR("write");
            return (errno == EAGAIN || errno == EWOULDBLOCK) ? GEN_COM_STATUS_BLOCK : GEN_COM_STATUS_SEND;
        }
        sent += (int)n;
    }
    return E_OK;
}

/* gen__com_usleep: waits the given microseconds. */
int gen__com_usleep(long usec)
{
    struct timeval tv = {usec / 1000000, usec % 1000000};
    ::select(0, nullptr, nullptr, nullptr, &tv);
    return E_OK;
}

/* gen_windows.cpp
 *     The desktop's shell services: the open and save file choosers and the
 *     folder chooser (the toolkit's own, registered at start-up), the
 *     program the desktop associates with a file (the shared MIME database
 *     and "xdg-mime query default"), opening a file with it as a detached
 *     process, and text through file mapping. */
#include "gen.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

gen_windows_file_rtn file_rtn = nullptr;
gen_windows_dir_rtn dir_rtn = nullptr;
intptr_t main_window = -1;

std::vector<std::string> data_dirs(void)
{
    std::vector<std::string> dirs;
    const char *home = std::getenv("XDG_DATA_HOME");
    if (home && *home)
        dirs.push_back(home);
    else if (const char *h = std::getenv("HOME"))
        dirs.push_back(std::string(h) + "/.local/share");
    const char *sys = std::getenv("XDG_DATA_DIRS");
    std::string list = (sys && *sys) ? sys : "/usr/local/share:/usr/share";
    for (size_t from = 0; from <= list.size();) {
        size_t to = list.find(':', from);
        if (to == std::string::npos)
            to = list.size();
        if (to > from)
            dirs.push_back(list.substr(from, to - from));
        from = to + 1;
    }
    return dirs;
}

/* The MIME type of an extension from the shared MIME database's globs
 * ("weight:type:*.ext" lines); the heaviest wins. */
std::string mime_of_extension(const char *ext)
{
    std::string best;
    int best_weight = -1;
    const std::string glob = std::string("*.") + ext;
    for (const std::string &dir : data_dirs()) {
        std::ifstream in(dir + "/mime/globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos)
                continue;
            std::string pat = line.substr(b + 1);
            size_t c = pat.find(':');
            if (c != std::string::npos)
                pat = pat.substr(0, c);
            if (strcasecmp(pat.c_str(), glob.c_str()) != 0)
                continue;
            int w = std::atoi(line.substr(0, a).c_str());
            if (w > best_weight) {
                best_weight = w;
                best = line.substr(a + 1, b - a - 1);
            }
        }
    }
    return best;
}

/* Runs a program by argument vector and gives its first output line. */
std::string first_output_line(const char *const argv[])
{
    char tmpl[LEN_PATH + 1];
    const char *tmp = std::getenv("TMPDIR");
    std::snprintf(tmpl, sizeof(tmpl), "%s/jox-shell-XXXXXX", (tmp && *tmp) ? tmp : "/tmp");
    int fd = ::mkstemp(tmpl);
    if (fd < 0)
        return "";
    ::close(fd);
    int code = -1;
    std::string line;
    if (gen__com_spawn(argv, "/dev/null", tmpl, 1, &code) == E_OK && code == 0) {
        std::ifstream in(tmpl);
        std::getline(in, line);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
    }
    ::unlink(tmpl);
    return line;
}

/* The Exec line of a desktop file in the applications folders. */
std::string desktop_exec(const std::string &desktop)
{
    for (const std::string &dir : data_dirs()) {
        std::ifstream in(dir + "/applications/" + desktop);
        if (!in)
            continue;
        std::string line;
        bool entry = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[')
                entry = line == "[Desktop Entry]";
            else if (entry && line.rfind("Exec=", 0) == 0)
                return line.substr(5);
        }
    }
    return "";
}

/* Splits a command into words at blanks, keeping double-quoted parts. */
std::vector<std::string> split_words(const std::string &cmd)
{
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (size_t i = 0; i < cmd.size(); i++) {
        char c = cmd[i];
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '\\' && quoted && i + 1 < cmd.size()) {
            cur += cmd[++i];
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any || !cur.empty())
                words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.empty())
        words.push_back(cur);
    return words;
}

std::string which(const std::string &prog)
{
    if (prog.find('/') != std::string::npos)
        return ::access(prog.c_str(), X_OK) == 0 ? prog : "";
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        std::string cand = (to > from ? dirs.substr(from, to - from) : ".") + "/" + prog;
        if (::access(cand.c_str(), X_OK) == 0)
            return cand;
        from = to + 1;
    }
    return "";
}

/* Starts a program detached (its own session, not waited for) in a folder. */
bool start_detached(const std::vector<std::string> &args, const char *dir)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0)
        return false;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return false;
    }
    if (pid == 0) {
        ::setsid();
        pid_t second = ::fork();
        if (second != 0)
            ::_exit(second < 0 ? 1 : 0);
        if (dir && ::chdir(dir) != 0) {
            /* stays in the current folder */
        }
        ::execvp(argv[0], argv.data());
        char failed = 1;
        if (::write(pipefd[1], &failed, 1) < 0) {
            /* nothing more to tell */
        }
        ::_exit(127);
    }
    ::close(pipefd[1]);
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR)
        ;
    char failed = 0;
    ssize_t n;
    while ((n = ::read(pipefd[0], &failed, 1)) < 0 && errno == EINTR)
        ;
    ::close(pipefd[0]);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 && n == 0;
}

} // namespace

/* gen__windows_set_rtns: the toolkit's file and folder choosers. */
int gen__windows_set_rtns(gen_windows_file_rtn file, gen_windows_dir_rtn dir)
{
    file_rtn = file;
    dir_rtn = dir;
    return E_OK;
}

int gen__windows_set_main(intptr_t window)
{
    main_window = window;
    return E_OK;
}

int gen__windows_reset_main(void)
{
    main_window = -1;
    return E_OK;
}

intptr_t gen__windows_get_main(void)
{
    return main_window;
}

/* gen__windows_file_filter
 *     The chooser's filter form of a list of description and pattern texts
 *     ended by none: each text and a NUL, one more NUL at the end; blanks in
 *     the patterns become ";". */
std::string gen__windows_file_filter(const char *const *filters)
{
    std::string form;
    for (int i = 0; L_PTR(filters) && filters[i]; i++) {
        std::string t = filters[i];
        if (i % 2 == 1)
            for (char &c : t)
                if (c == ' ')
                    c = ';';
        form += t;
        form += '\0';
    }
    form += '\0';
    return form;
}

/* gen__windows_file_dialog
 *     The open (kind 10) or save chooser: *chosen_p 1 and the path in path
 *     (512 bytes) on acceptance, 0 and path unchanged on cancel; the user's
 *     own filter into typed_filter when given. */
int gen__windows_file_dialog(void *owner, const char *dir, const char *const *filters, const char *title, int kind,
                             char *path, char *typed_filter, int *chosen_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(chosen_p), GEN_WINDOWS_STATUS_ARG);
    *chosen_p = 0;
    const char *t = L_PTR(title) ? title : kind == 10 ? "Open File..." : "Save File...";
    if (!file_rtn)
        return E_OK;
    const std::string form = gen__windows_file_filter(filters);
    char chosen[LEN_PATH + 1];
    std::snprintf(chosen, sizeof(chosen), "%s", path);
    char typed[LEN_PATH + 1] = "";
    int ok = 0;
    GEN_RAISE(file_rtn(owner, dir, form.data(), (int)form.size(), t, kind != 10, chosen, typed, &ok));
    if (ok) {
        std::snprintf(path, LEN_PATH + 1, "%s", chosen);
        if (L_PTR(typed_filter) && typed[0])
            std::snprintf(typed_filter, LEN_PATH + 1, "%s", typed);
        *chosen_p = 1;
    }
    return E_OK;
}

/* gen__windows_dir_dialog
 *     The folder chooser: *chosen_p 1 and the folder in out on acceptance,
 *     0 and out unchanged on cancel. */
int gen__windows_dir_dialog(void *owner, const char *dir, char *out, int *chosen_p)
{
    (void)owner;
    GEN_ASSERT(L_PTR(out) && L_PTR(chosen_p), GEN_WINDOWS_STATUS_ARG);
    *chosen_p = 0;
    if (!dir_rtn)
        return E_OK;
    char chosen[LEN_PATH + 1] = "";
    int ok = 0;
    GEN_RAISE(dir_rtn(dir, "Please select or type in a legal directory", chosen, &ok));
    if (ok) {
        std::snprintf(out, LEN_PATH + 1, "%s", chosen);
        *chosen_p = 1;
    }
    return E_OK;
}

/* gen__windows_assoc_command
 *     The command the desktop opens files of an extension with (the
 *     desktop file's Exec line, LEN_PATH + 1 bytes); 13502 when none. */
int gen__windows_assoc_command(const char *ext, char *command)
{
    GEN_ASSERT(L_PTR(ext), GEN_WINDOWS_STATUS_ARG);
    const std::string mime = mime_of_extension(ext);
    std::string exec;
    if (!mime.empty() && !which("xdg-mime").empty()) {
        const char *argv[] = {"xdg-mime", "query", "default", mime.c_str(), nullptr};
        const std::string desktop = first_output_line(argv);
        if (!desktop.empty() && desktop.find('/') == std::string::npos)
            exec = desktop_exec(desktop);
    }
    if (exec.empty()) {
        GEN_TRACE();
        return GEN_WINDOWS_STATUS_NONE;
    }
    if (L_PTR(command))
        std::snprintf(command, LEN_PATH + 1, "%s", exec.c_str());
    return E_OK;
}

/* gen__windows_find_exe
 *     The program that opens the file: its extension's association, whose
 *     program must be found as an executable; 13502 when none. */
int gen__windows_find_exe(char *path, char *program)
{
    GEN_ASSERT(L_PTR(path), GEN_WINDOWS_STATUS_ARG);
    const char *dot = std::strrchr(path, '.');
    const char *slash = std::strrchr(path, '/');
    char command[LEN_PATH + 1];
    if (!dot || (slash && dot < slash) || gen__windows_assoc_command(dot + 1, command) != E_OK)
        return GEN_WINDOWS_STATUS_NONE;
    const std::vector<std::string> words = split_words(command);
    const std::string prog = words.empty() ? "" : which(words[0]);
    if (prog.empty())
        return GEN_WINDOWS_STATUS_NONE;
    if (L_PTR(program))
        std::snprintf(program, LEN_PATH + 1, "%s", prog.c_str());
    return E_OK;
}

/* gen__windows_open_with
 *     Opens a file with the program associated with its extension: the
 *     path goes as one argument in place of a "%" placeholder of the
 *     command, else after it; the program starts detached in the
 *     temporary folder. *handled_p 1 when it started. */
int gen__windows_open_with(const char *user_path, int *handled_p)
{
    GEN_ASSERT(L_PTR(user_path) && L_PTR(handled_p), GEN_WINDOWS_STATUS_ARG);
    *handled_p = 0;
    const char *dot = std::strrchr(user_path, '.');
    const char *slash = std::strrchr(user_path, '/');
    if (!dot || (slash && dot < slash))
        return E_OK;
    char command[LEN_PATH + 1];
    if (gen__windows_assoc_command(dot + 1, command) != E_OK)
        return E_OK;
    std::vector<std::string> words = split_words(command);
    if (words.empty())
        return E_OK;
    std::vector<std::string> args;
    bool placed = false;
    for (const std::string &w : words) {
        size_t pct = w.find('%');
        if (pct == std::string::npos) {
            args.push_back(w);
            continue;
        }
        /* a field code: the file's place for the first, dropped after it */
        if (!placed && pct + 1 < w.size() && std::strchr("fFuU", w[pct + 1])) {
            args.push_back(w.substr(0, pct) + user_path + w.substr(pct + 2));
            placed = true;
        }
    }
    if (!placed)
        args.push_back(user_path);
    std::string shown;
    for (const std::string &a : args)
        shown += (shown.empty() ? "" : " ") + a;
    gen__log_report("ACTION", "(1) %s\n", shown.c_str());
    const char *tmp = std::getenv("TMPDIR");
    if (start_detached(args, (tmp && *tmp) ? tmp : "/tmp"))
        *handled_p = 1;
    return E_OK;
}

/* gen__windows_read_text
 *     The text of a file up to its first NUL, read through a read-only
 *     mapping, in a new terminated buffer (*size_p its length); 13504 when
 *     the file cannot be opened or mapped. */
int gen__windows_read_text(const char *name, const char *path, char **text_p, int *size_p)
{
    (void)name;
    GEN_ASSERT(L_PTR(path) && L_PTR(text_p) && L_PTR(size_p), GEN_WINDOWS_STATUS_ARG);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return GEN_WINDOWS_STATUS_FILE;
    struct stat sb;
    if (::fstat(fd, &sb) != 0) {
        ::close(fd);
        return GEN_WINDOWS_STATUS_FILE;
    }
    size_t len = (size_t)sb.st_size;
    const char *map = nullptr;
    if (len > 0) {
        void *m = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd, 0);
        if (m == MAP_FAILED) {
            ::close(fd);
            return GEN_WINDOWS_STATUS_FILE;
        }
        map = (const char *)m;
    }
    ::close(fd);
    size_t n = 0;
    while (n < len && map[n] != '\0')
        n++;
    char *text = (char *)GEN_MALLOC(n + 1);
    if (text) {
        if (n)
            std::memcpy(text, map, n);
        text[n] = '\0';
    }
    if (map && ::munmap(const_cast<char *>(map), len) != 0) {
        if (text)
            GEN_FREE(text);
        return GEN_WINDOWS_STATUS_FILE;
    }
    GEN_ASSERT(text != nullptr, GEN_WINDOWS_STATUS_FILE);
    *text_p = text;
    *size_p = (int)n;
    return E_OK;
}

/* gen__windows_write_text
 *     Copies a text to the start of a file through a writable mapping of
 *     the file's current size; a text longer than the file is refused
 *     (13504) and the file left as it was. */
int gen__windows_write_text(const char *name, const char *path, const char *text, int length)
{
    (void)name;
    GEN_ASSERT(L_PTR(path) && L_PTR(text) && length >= 0, GEN_WINDOWS_STATUS_ARG);
    int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return GEN_WINDOWS_STATUS_FILE;
    struct stat sb;
    if (::fstat(fd, &sb) != 0 || (long long)length > (long long)sb.st_size) {
        ::close(fd);
        return GEN_WINDOWS_STATUS_FILE;
    }
    if (length == 0) {
        ::close(fd);
        return E_OK;
    }
    void *m = ::mmap(nullptr, (size_t)sb.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED)
        return GEN_WINDOWS_STATUS_FILE;
    std::memcpy(m, text, (size_t)length);
    if (::munmap(m, (size_t)sb.st_size) != 0)
        return GEN_WINDOWS_STATUS_FILE;
    return E_OK;
}

/* gen_line_exec.cpp
 *     Running line-mode commands: every command runs as a text line that is
 *     journalled, parsed back into the command's fields and handed to its
 *     handler between its pre and post hook scripts; also the response text,
 *     the mode predicates and the busy routine. */
#include "gen.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

static gen_line_mode_rtn isvo_rtn = nullptr;
static gen_line_mode_rtn isdo_rtn = nullptr;
static gen_line_busy_rtn busy_rtn = nullptr;
static gen_line_pre_rtn pre_rtn = nullptr;

static gen_line_hook_rtn hook_runner = nullptr;
static gen_line_units_rtn units_rtn = nullptr;
static char scr_dir_path[LEN_PATH + 1] = "";

struct hook_entry {
    std::string name;      /* the command name, compared without regard to case */
    std::string pre_file;  /* the script file names as found (empty: no hook) */
    std::string post_file;
};
static std::vector<hook_entry> hooks;

static int skip_pre_once = 0;
static int in_pre_hook = 0;
static int in_post_hook = 0;
static char *skip_comm_p = nullptr;

static int running = 0;
static int script_pos = -1;

static char *cmd_response = nullptr;
static int response_size = 0;
static int response_len = 0;

static char *assign_buf = nullptr;
static int assign_size = 0;

static int mem_trace = -1; /* not read yet, 0 off, 1 on */

static std::string trim_blanks(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

/* Every comma of a value becomes "\,": the value is split at its commas and
 * its non-empty pieces joined again. */
static std::string join_pieces(const std::string &s, char sep, const char *joiner)
{
    std::string out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t e = s.find(sep, start);
        std::string piece = s.substr(start, e == std::string::npos ? std::string::npos : e - start);
        if (!piece.empty()) {
            if (!out.empty())
                out += joiner;
            out += piece;
        }
        if (e == std::string::npos)
            break;
        start = e + 1;
    }
    return out;
}

gen_line_units_rtn gen__line_units_rtn(void)
{
    return units_rtn;
}

/* gen__line_is_vo
 *     Asks the view-mode predicate; no predicate answers no. */
int gen__line_is_vo(int code)
{
    return isvo_rtn ? (isvo_rtn(code) ? 1 : 0) : 0;
}

/* gen__line_set_mode_rtns
 *     Stores the view-mode predicate and its companion. */
int gen__line_set_mode_rtns(gen_line_mode_rtn isvo, gen_line_mode_rtn isdo)
{
    GEN_ASSERT(L_PTR (isvo), GEN_LINE_STATUS_ARG);
    GEN_ASSERT(L_PTR (isdo), GEN_LINE_STATUS_ARG);
    isvo_rtn = isvo;
    isdo_rtn = isdo;
    return E_OK;
}

/* gen__line_set_busy_rtn
 *     Stores the routine called with 1 before and 0 after every handler. */
int gen__line_set_busy_rtn(gen_line_busy_rtn rtn)
{
    busy_rtn = rtn;
    return E_OK;
}

/* gen__line_set_pre_rtn
 *     Stores the routine called with the line and the row before a handler. */
int gen__line_set_pre_rtn(gen_line_pre_rtn rtn)
{
    pre_rtn = rtn;
    return E_OK;
}

/* gen__line_format
 *     Formats a command and its marked fields into a new heap line
 *     "name,field=value,..."; commas inside values are written "\,". */
int gen__line_format(int cnum, int units, char **line)
{
    GEN_ASSERT(L_PTR (line), GEN_LINE_STATUS_ARG);
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    gen_line_comm_struc *c = gen__line_comm(cnum);
    int resolved;
    GEN_RAISE(gen__line_units(c->group, units, &resolved));
    std::string out = c->name;
    for (int i = 0; i < c->num_fields; i++) {
        gen_line_field_struc *f = &c->fields[i];
        if (!(f->type & GEN_LINE_GIVEN))
            continue;
        GEN_ASSERT(L_TYPE (f->type & ~GEN_LINE_GIVEN), GEN_LINE_STATUS_ARG);
        char *text = nullptr;
        GEN_RAISE(gen__line_format_value(f, resolved, c->group, &text));
        out += ',';
        out += f->name;
        out += '=';
        out += join_pieces(text, ',', "\\,");
        GEN_FREE(text);
    }
    char *pp = (char *)GEN_MALLOC(out.size() + 1);
    GEN_ASSERT(pp != NULL, GEN_LINE_STATUS_ARG);
    std::memcpy(pp, out.c_str(), out.size() + 1);
    *line = pp;
    return E_OK;
}

/* gen__line_exec_cnum
 *     Runs a command with the values its fields hold: the marked fields are
 *     formatted into a line, which is run in the command's group. */
int gen__line_exec_cnum(int cnum, int units, void *a, void *b)
{
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    int group = gen__line_comm(cnum)->group;
    int resolved;
    GEN_RAISE(gen__line_units(group, units, &resolved));
    char *line = nullptr;
    GEN_RAISE(gen__line_format(cnum, resolved, &line));
    int status = gen__line_run(line, group, resolved, a, b, 0, nullptr, -1);
    GEN_FREE(line);
    GEN_RAISE(status);
    return E_OK;
}

/* gen__line_assign
 *     Parses one assignment "field=value" into the command's field and marks
 *     it given; 8009 without "=", 8007 for an unknown field. */
int gen__line_assign(const char *str, int units, gen_line_comm_struc *comm)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (comm), GEN_LINE_STATUS_ARG);
    int len = (int)std::strlen(str);
    if (len + 1 > assign_size) {
        char *temp = (char *)GEN_REALLOC(assign_buf, (size_t)(2 * len + 2));
        GEN_ASSERT(temp != NULL, GEN_LINE_STATUS_ARG);
        assign_buf = temp;
        assign_size = 2 * len + 2;
    }
    std::memcpy(assign_buf, str, (size_t)len + 1);
    char *eq = std::strchr(assign_buf, '=');
    if (!eq) {
        gen__line_bad_syntax(comm->name, str);
        gen__err_ext_set(GEN_LINE_STATUS_ASSIGN, GEN_NLS_KEY("Illegal field assignment in %s command: %s"), comm->name, str);
        return GEN_LINE_STATUS_ASSIGN;
    }
    *eq = '\0';
    std::string name = trim_blanks(assign_buf);
    std::string value = trim_blanks(eq + 1);
    if (value.size() >= 2 && value.back() == '\r')
        value.pop_back();
    int index;
    int status = gen__line_field_find(name.c_str(), comm, &index);
    if (status != E_OK)
        return status;
    gen_line_field_struc *f = &comm->fields[index];
    status = gen__line_parse_value(f, value.c_str(), units, comm->group);
    if (status != E_OK)
        return status;
    f->type |= GEN_LINE_GIVEN;
    return E_OK;
}

static void strip_lf(std::string &s)
{
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
}

/* The part of a run that parses, checks and calls the handler; the running
 * flag is cleared by the caller on every return. */
static int run_found(int cnum, const std::string &buf, size_t comma, int units, int defaults,
                     char **response)
{
    gen_line_comm_struc *comm = gen__line_comm(cnum);
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    if (defaults)
        GEN_RAISE(gen__line_set_defaults(cnum));
    if (gen__line_is_vo(45) && !comm->view_ok)
        return GEN_LINE_STATUS_VIEW;
    unsigned char su = 0;
    GEN_RAISE(gen__priv_get_su(&su));
    if (!su && !comm->enabled) {
        GEN_TRACE();
        return GEN_LINE_STATUS_DISABLED;
    }
    if (comma != std::string::npos) {
        std::string rest = buf.substr(comma + 1);
        std::string pending;
        bool joining = false;
        size_t start = 0;
        while (true) {
            size_t e = rest.find(',', start);
            std::string piece = trim_blanks(rest.substr(start, e == std::string::npos ? std::string::npos : e - start));
            strip_lf(piece);
            pending = joining ? pending + piece : piece;
            joining = false;
            if (!pending.empty() && pending.back() == '\\' && e != std::string::npos) {
                pending.back() = ',';
                joining = true;
            } else {
                if (!pending.empty() && pending.back() == '\\')
                    pending.back() = ',';
                int status = gen__line_assign(pending.c_str(), units, gen__line_comm(cnum));
                if (status != E_OK)
                    return status;
            }
            if (e == std::string::npos)
                break;
            start = e + 1;
        }
    }
    running = 1;
    if (pre_rtn)
        GEN_RAISE(pre_rtn(buf.c_str(), gen__line_comm(cnum)));
    if (response)
        *response = nullptr;
    comm = gen__line_comm(cnum);
    if (!comm->rtn)
        return E_OK;
    if (skip_pre_once) {
        skip_pre_once = 0;
    } else {
        char skip_comm = 0;
        in_pre_hook = 1;
        skip_comm_p = &skip_comm;
        int status = gen__line_hook_run(cnum, 1, units);
        in_pre_hook = 0;
        skip_comm_p = nullptr;
        if (status != E_OK)
            return status;
        if (skip_comm)
            return E_OK;
    }
    comm = gen__line_comm(cnum);
    response_len = 0;
    if (busy_rtn)
        busy_rtn(1);
    int status = comm->rtn(cnum, comm->group);
    if (busy_rtn)
        busy_rtn(0);
    if (response)
        *response = response_len >= 1 ? cmd_response : nullptr;
    GEN_RAISE(status);
    if (L_CNUM (cnum)) {
        in_post_hook = 1;
        status = gen__line_hook_run(cnum, 0, units);
        in_post_hook = 0;
        if (status != E_OK)
            return status;
    }
    return E_OK;
}

/* gen__line_run
 *     Runs a command line in a group: journals it, finds the command, applies
 *     the view-mode and privilege rules, parses the assignments, and calls the
 *     hooks and the handler. *response (when given) receives the handler's
 *     response text (module-owned) or none. */
int gen__line_run(const char *line, int group, int units, void *, void *, int defaults, char **response,
                  int script_pos_in)
{
    GEN_ASSERT(L_PTR (line), GEN_LINE_STATUS_ARG);
    gen__log_print_data(3, "COMMAND", "%s (%d)\n", line, group);
    int resolved;
    GEN_RAISE(gen__line_units(group, units, &resolved));
    script_pos = script_pos_in;
    GEN_RAISE(gen__line_group(0, &group));
    char *buf = (char *)GEN_MALLOC(std::strlen(line) + 1);
    GEN_ASSERT((buf) != NULL, 2);
    std::strcpy(buf, line);
    std::string work = trim_blanks(buf);
    GEN_FREE(buf);
    if (work.empty()) {
        gen__line_bad_syntax(line, nullptr);
        return GEN_LINE_STATUS_EMPTY;
    }
    size_t comma = work.find(',');
    std::string name = trim_blanks(work.substr(0, comma));
    strip_lf(name);
    if (name.empty()) {
        gen__line_bad_syntax(line, nullptr);
        return GEN_LINE_STATUS_EMPTY;
    }
    int cnum;
    int status = gen__line_find_do(name.c_str(), group, 0, 1, &cnum);
    if (status != E_OK)
        return status;
    status = run_found(cnum, work, comma, resolved, defaults, response);
    running = 0;
    if (status != E_OK)
        return status;
    if (mem_trace < 0) {
        const char *env = std::getenv("CORSANE_DEBUG_TRACE_MEM");
        mem_trace = (env && env[0] == '1') ? 1 : 0;
    }
    if (mem_trace == 1) {
        gen__log_report("MEMORY", "%s (%d)\n", work.c_str(), group);
        gen__mem_print_info();
    }
    return E_OK;
}

/* gen__line_is_running
 *     Whether a command's handler phase runs. */
int gen__line_is_running(void)
{
    return running;
}

/* gen__line_script_pos
 *     The script position given to the latest run (-1 for none). */
int gen__line_script_pos(void)
{
    return script_pos;
}

/* gen__line_response_set
 *     Sets the running command's response text. */
int gen__line_response_set(const char *response)
{
    GEN_ASSERT(L_PTR (response), GEN_LINE_STATUS_ARG);
    int len = (int)std::strlen(response);
    if (response_size < len + 1) {
        char *_new_buf = (char *)GEN_REALLOC(cmd_response, (size_t)len + 1);
        if (!L_PTR(_new_buf)) {
            GEN_CHECK(L_PTR(_new_buf));
            if (cmd_response)
                GEN_FREE(cmd_response);
            cmd_response = nullptr;
            response_size = 0;
            return GEN_LINE_STATUS_ARG;
        }
        cmd_response = _new_buf;
        response_size = len + 1;
    }
    std::memcpy(cmd_response, response, (size_t)len + 1);
    response_len = len + 1;
    return E_OK;
}

/* gen__line_response_get
 *     Gives the response buffer (module-owned). */
int gen__line_response_get(char **response_p)
{
    GEN_ASSERT(L_PTR(response_p) && L_PTR(cmd_response), GEN_LINE_STATUS_ARG);
    *response_p = cmd_response;
    return E_OK;
}

/* ---- hook scripts ---- */

/* gen__line_set_scripts
 *     Stores the hook runner, the script directory and the units routine; with
 *     a runner and a directory the directory is scanned for hook scripts;
 *     without them no hook is armed. */
int gen__line_set_scripts(gen_line_hook_rtn runner, const char *dir, gen_line_units_rtn units_p)
{
    hook_runner = runner;
    units_rtn = units_p;
    if (dir) {
        const char *scr_dir_path_p = dir;
        GEN_CHECK(STRLEN(scr_dir_path_p) <= (sizeof(scr_dir_path)-1));
        std::snprintf(scr_dir_path, sizeof(scr_dir_path), "%s", scr_dir_path_p);
    }
    GEN_RAISE(gen__line_hooks_init());
    return E_OK;
}

static bool ends_with_nocase(const std::string &s, const char *tail)
{
    size_t n = std::strlen(tail);
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

/* gen__line_hooks_init
 *     Scans the script directory: every "<command>.pre" and "<command>.post"
 *     arms that hook of the command. */
int gen__line_hooks_init(void)
{
    hooks.clear();
    if (!scr_dir_path[0] || !hook_runner || access(scr_dir_path, R_OK | X_OK) != 0)
        return E_OK;
    std::error_code ec;
    std::vector<std::string> names;
    for (auto &ent : std::filesystem::directory_iterator(scr_dir_path, ec))
        names.push_back(ent.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string &fname : names) {
        bool pre = ends_with_nocase(fname, ".pre");
        if (!pre && !ends_with_nocase(fname, ".post"))
            continue;
        size_t dot = fname.rfind('.');
        const char *p = dot == std::string::npos ? nullptr : fname.c_str() + dot;
        if (!GEN_CHECK(p != NULL)) {
            hooks.clear();
            return GEN_LINE_STATUS_ARG;
        }
        std::string name = fname.substr(0, dot);
        hook_entry *h = nullptr;
        for (hook_entry &e : hooks)
            if (strcasecmp(e.name.c_str(), name.c_str()) == 0)
                h = &e;
        if (!h) {
            hooks.push_back({name, "", ""});
            h = &hooks.back();
        }
        (pre ? h->pre_file : h->post_file) = fname;
    }
    return E_OK;
}


/* gen__line_hook_run
 *     Runs the pre (or post) hook script of a command when it has one: the
 *     command's fields go into a variables file ("lnPARAM=<field>" and
 *     "lnVAL=<value>" lines) handed to the runner with the script's path.
 *     A missing script is reported and counts as none. */
int gen__line_hook_run(int cnum, int pre, int units)
{
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    gen_line_comm_struc *c = gen__line_comm(cnum);
    const hook_entry *h = nullptr;
    for (const hook_entry &e : hooks)
        if (strcasecmp(e.name.c_str(), c->name) == 0)
            h = &e;
    if (!h || (pre ? h->pre_file : h->post_file).empty() || !hook_runner)
        return E_OK;
    std::string script = std::string(scr_dir_path) + "/" + (pre ? h->pre_file : h->post_file);
    struct stat st;
    if (lstat(script.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        gen__log_report("ERROR", GEN_NLS_KEY("the line mode hook does not exist - %s"), script.c_str());
        return E_OK;
    }
    std::string vars;
    for (int i = 0; i < c->num_fields; i++) {
        gen_line_field_struc *f = &c->fields[i];
        GEN_ASSERT(L_TYPE (f->type & ~GEN_LINE_GIVEN), GEN_LINE_STATUS_ARG);
        vars += "lnPARAM=";
        vars += f->name;
        vars += "\nlnVAL=";
        if (f->type & GEN_LINE_GIVEN) {
            char *text = nullptr, *value = nullptr;
            GEN_RAISE(gen__line_format_value(f, units, c->group, &text));
            GEN_RAISE(gen__line_hook_value(text, &value));
            vars += value;
            GEN_FREE(value);
        } else {
            vars += f->def;
        }
        vars += '\n';
    }
    std::string path = std::string(gen__kavro_get_tmp()) + "/lnscr-corsaneXXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) {
        gen__log_report("ERROR", GEN_NLS_KEY("unable to open source script - %s"), path.c_str());
        return GEN_LINE_STATUS_ARG;
    }
    size_t done = 0;
    while (done < vars.size()) {
        ssize_t n = write(fd, vars.data() + done, vars.size() - done);
        if (n <= 0) {
            GEN_SYS_ERROR("write");
            close(fd);
            unlink(path.c_str());
            return GEN_LINE_STATUS_ARG;
        }
        done += (size_t)n;
    }
    close(fd);
    int status = hook_runner(script.c_str(), path.c_str());
    unlink(path.c_str());
    GEN_RAISE(status);
    return E_OK;
}

/* gen__line_hook_exec
 *     The hook runner: starts the script with its variables file as the one
 *     argument (an argument vector, no shell) and waits; a script that cannot
 *     start or ends with a non-zero code gives 8001. */
int gen__line_hook_exec(const char *script, const char *vars_file)
{
    GEN_ASSERT(L_PTR (script) && L_PTR (vars_file), GEN_LINE_STATUS_ARG);
    char *argv[] = {(char *)script, (char *)vars_file, nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, script, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        errno = rc;
        GEN_SYS_ERROR("posix_spawn");
        return GEN_LINE_STATUS_ARG;
    }
    int wst = 0;
    while (waitpid(pid, &wst, 0) < 0) {
        if (errno != EINTR) {
            GEN_SYS_ERROR("waitpid");
            return GEN_LINE_STATUS_ARG;
        }
    }
    if (!WIFEXITED(wst) || WEXITSTATUS(wst) != 0)
        return GEN_LINE_STATUS_ARG;
    return E_OK;
}

/* gen__line_hook_value
 *     Takes over a formatted value (and frees it): commas become "\," and line
 *     feeds "~"; *result is a new heap text. */
int gen__line_hook_value(char *text, char **result)
{
    GEN_ASSERT(L_PTR (text) && L_PTR (result), GEN_LINE_STATUS_ARG);
    std::string v = join_pieces(text, ',', "\\,");
    GEN_FREE(text);
    v = join_pieces(v, '\n', "~");
    char *out = (char *)GEN_MALLOC(v.size() + 1);
    GEN_ASSERT(L_PTR (out), GEN_LINE_STATUS_ARG);
    std::memcpy(out, v.c_str(), v.size() + 1);
    *result = out;
    return E_OK;
}

/* gen__line_hook_skip
 *     Inside a pre hook: asks that the command itself be skipped (flag 1). */
int gen__line_hook_skip(int flag)
{
    if (!in_pre_hook || !skip_comm_p) {
        gen__err_ext_set(GEN_LINE_STATUS_ARG, GEN_NLS_KEY("Command may only be called inside a \"pre\" hook."));
        return GEN_LINE_STATUS_ARG;
    }
    *skip_comm_p = (char)flag;
    return E_OK;
}

/* gen__line_skip_pre_hook
 *     The next command runs without its pre hook. */
int gen__line_skip_pre_hook(void)
{
    skip_pre_once = 1;
    return E_OK;
}

/* gen__line_in_hook
 *     Whether a pre or post hook runs now. */
int gen__line_in_hook(int *yes)
{
    GEN_ASSERT(L_PTR (yes), GEN_LINE_STATUS_ARG);
    *yes = (in_pre_hook || in_post_hook) ? 1 : 0;
    return E_OK;
}

/* gen_kavro.cpp
 *     Where the installation, the site levels and the temporary files are,
 *     and whether a text is a legal entity name. Paths are worked out on first
 *     use and kept for the life of the process. */
#include "gen.h"

#include <cctype>
#include <cstdlib>
#include <string>

static char root_path[LEN_PATH + 1];
static bool root_done = false;
static char edir_path[LEN_PATH + 1];
static bool edir_done = false;
static char tmp_path[LEN_PATH + 1];
static bool tmp_done = false;
static char user_path[LEN_PATH + 1];
static bool user_done = false;
static char host_path[LEN_PATH + 1];
static bool host_done = false;
static char sys_path[LEN_PATH + 1];
static bool sys_done = false;
static char all_path[LEN_PATH + 1];
static bool all_done = false;
static char root_sub_path[LEN_PATH + 1];
static char *tmp_override = nullptr;

/* Copies an environment value cut to LEN_PATH after its assertion. */
static std::string kavro_env(const char *name)
{
    const char *env = std::getenv(name);
    if (!env)
        return std::string();
    GEN_CHECK(STRLEN(env) <= LEN_PATH);
    std::string s(env);
    if (s.size() > LEN_PATH)
        s.resize(LEN_PATH);
    return s;
}

/* gen__kavro_get_root
 *     The root directory (CORSANE_DIR, else "/corsane"), or the root followed
 *     by sub_path (which brings its own leading "/"); the latter in a buffer
 *     that the next such call reuses. */
const char *gen__kavro_get_root(const char *sub_path)
{
    if (!root_done) {
        std::string r = kavro_env("CORSANE_DIR");
        if (r.empty())
            r = "/corsane";
        gen__unix_path_convert(r.c_str(), root_path);
        root_done = true;
    }
    if (!L_PTR(sub_path))
        return root_path;
    std::string s = std::string(root_path) + sub_path;
    if (s.size() > LEN_PATH)
        s.resize(LEN_PATH);
    gen__unix_path_convert(s.c_str(), root_sub_path);
    return root_sub_path;
}

/* gen__kavro_get_epath
 *     The installation directory (CORSANE_EDIR, made absolute against the
 *     root when relative). */
const char *gen__kavro_get_epath(void)
{
    if (edir_done)
        return edir_path;
    edir_done = true;
    std::string e = kavro_env("CORSANE_EDIR");
    if (std::getenv("CORSANE_EDIR") == nullptr)
        gen__log_report("ERROR", "$CORSANE_EDIR is not defined");
    char conv[LEN_PATH + 1];
    gen__unix_path_convert(e.c_str(), conv);
    bool absolute = conv[0] == '/' || (std::isalpha((unsigned char)conv[0]) && conv[1] == ':');
    std::string full = absolute ? std::string(conv) : std::string(gen__kavro_get_root(nullptr)) + "/" + conv;
    if (full.size() > LEN_PATH - 1)
        full.resize(LEN_PATH - 1);
    std::snprintf(edir_path, sizeof(edir_path), "%s", full.c_str());
    return edir_path;
}

/* gen__kavro_set_epath
 *     Puts CORSANE_EDIR with the given directory into the environment. */
int gen__kavro_set_epath(const char *edir)
{
    GEN_ASSERT(L_PTR(edir), GEN_KAVRO_STATUS_ARG);
    GEN_RAISE(gen__unix_setenv("CORSANE_EDIR", edir));
    return E_OK;
}

/* gen__kavro_get_tmp
 *     The temporary directory: an override when set, else CORSANE_TMP, else
 *     the root's "tmp" folder when it exists, else the system's. Not created. */
const char *gen__kavro_get_tmp(void)
{
    if (tmp_override)
        return tmp_override;
    if (tmp_done)
        return tmp_path;
    std::string t = kavro_env("CORSANE_TMP");
    if (t.empty()) {
        t = gen__kavro_get_root("/tmp");
        if (gen__fs_path_type(t.c_str()) == 0) {
            char sys_tmp[LEN_PATH + 1];
            if (gen__unix_temp_dir(sys_tmp) == E_OK) {
                t = sys_tmp;
            } else {
                GEN_CHECK(0);
                t = "/tmp";
            }
        }
    }
    gen__unix_path_convert(t.c_str(), tmp_path);
    tmp_done = true;
    return tmp_path;
}

/* gen__kavro_set_tmp
 *     Sets (or, with null, clears) a temporary directory that overrides every
 *     other rule; 0, or 2 when the copy cannot be made. */
int gen__kavro_set_tmp(const char *dir)
{
    if (tmp_override)
        GEN_FREE(tmp_override);
    tmp_override = nullptr;
    if (!L_PTR(dir))
        return E_OK;
    size_t n = std::strlen(dir);
    tmp_override = (char *)GEN_MALLOC(n + 1);
    if (!tmp_override)
        return 2;
    std::memcpy(tmp_override, dir, n + 1);
    return E_OK;
}

/* gen__kavro_user_dir
 *     The user level: KAVRO_HOME, else HOME, followed by "/.corsane";
 *     created (0755) when missing. */
const char *gen__kavro_user_dir(void)
{
    if (user_done)
        return user_path;
    const char *home = std::getenv("KAVRO_HOME");
    if (!home)
        home = std::getenv("HOME");
    if (home == nullptr) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(home != ((void *)0)) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        gen__err_sound();
        home = "";
    }
    GEN_CHECK(STRLEN(home) <= LEN_PATH);
    std::string h(home);
    if (h.size() > LEN_PATH)
        h.resize(LEN_PATH);
    if (!h.empty() && h.back() == '/')
        h.pop_back();
    h += "/.corsane";
    if (h.size() > LEN_PATH)
        h.resize(LEN_PATH);
    gen__unix_path_convert(h.c_str(), user_path);
    if (gen__fs_path_type(user_path) == 0)
        gen__fs_mkdir(user_path, 0755, 0, nullptr);
    user_done = true;
    return user_path;
}

/* gen__kavro_host_dir
 *     The host level: the root's "hosts" folder and the computer name. */
const char *gen__kavro_host_dir(void)
{
    if (host_done)
        return host_path;
    char host[LEN_PATH + 1] = "";
    gen__unix_hostname(host, sizeof(host));
    host[100] = '\0';
    std::string p = std::string(gen__kavro_get_root("/hosts")) + "/" + host;
    if (p.size() > LEN_PATH)
        p.resize(LEN_PATH);
    gen__unix_path_convert(p.c_str(), host_path);
    host_done = true;
    return host_path;
}

/* gen__kavro_sys_dir
 *     The system level: the root's "sys" folder, created (0755) when missing. */
const char *gen__kavro_sys_dir(void)
{
    if (sys_done)
        return sys_path;
    gen__unix_path_convert(gen__kavro_get_root("/sys"), sys_path);
    if (gen__fs_path_type(sys_path) == 0)
        gen__fs_mkdir(sys_path, 0755, 0, nullptr);
    sys_done = true;
    return sys_path;
}

const char *gen__kavro_sys_dir2(void)
{
    return gen__kavro_sys_dir();
}

/* gen__kavro_edir_all
 *     The installation's shared folder "all". */
const char *gen__kavro_edir_all(void)
{
    if (!all_done) {
        std::string a = std::string(gen__kavro_get_epath()) + "/all";
        if (a.size() > LEN_PATH)
            a.resize(LEN_PATH);
        std::snprintf(all_path, sizeof(all_path), "%s", a.c_str());
        all_done = true;
    }
    return all_path;
}

/* gen__kavro_reset
 *     Forgets the paths worked out so far, so that the next use reads the
 *     environment again; the temporary override stays. For a test program
 *     that runs many start-ups in one process. */
void gen__kavro_reset(void)
{
    root_done = edir_done = tmp_done = user_done = host_done = sys_done = all_done = false;
}

/* gen__kavro_dir_path
 *     The first existing "<level>/<name>" over the levels in mode (user, host,
 *     system, installation "all", in that order) into path; *found_p (optional)
 *     1 then. When none exists the last candidate tried is given with found 0.
 *     0, or 12501 for bad arguments. */
int gen__kavro_dir_path(int mode, const char *name, char *path, int path_size, int *found_p)
{
    GEN_ASSERT(L_PTR(path) && path_size > 0, GEN_KAVRO_STATUS_ARG);
    GEN_ASSERT(mode & KAVRO_DIR_ALL, GEN_KAVRO_STATUS_ARG);
    const char *sep = (L_PTR(name) && *name) ? "/" : "";
    const char *nm = L_PTR(name) ? name : "";
    if (L_PTR(found_p))
        *found_p = 0;
    struct {
        int bit;
        const char *(*dir)(void);
    } levels[] = {{KAVRO_DIR_USER, gen__kavro_user_dir},
                  {KAVRO_DIR_HOST, gen__kavro_host_dir},
                  {KAVRO_DIR_SYS, gen__kavro_sys_dir},
                  {KAVRO_DIR_EDIR, gen__kavro_edir_all}};
    std::string cand;
    for (auto &l : levels) {
        if (!(mode & l.bit))
            continue;
        cand = std::string(l.dir()) + sep + nm;
        if (gen__unix_access(cand.c_str(), 0) == 0) {
            GEN_CHECK((int)cand.size() <= path_size - 1);
            std::snprintf(path, (size_t)path_size, "%s", cand.c_str());
            if (L_PTR(found_p))
                *found_p = 1;
            return E_OK;
        }
    }
    GEN_CHECK((int)cand.size() <= path_size - 1);
    std::snprintf(path, (size_t)path_size, "%s", cand.c_str());
    return E_OK;
}

/* gen__kavro_name_check
 *     0 for a legal entity name (1 to 64 characters of KAVRO_LEGAL_CHARS, not
 *     beginning with "." or "-", not ending with "."), 12504 for an illegal
 *     one, 12501 for an invalid pointer. */
int gen__kavro_name_check(const char *name)
{
    GEN_ASSERT(L_PTR (name), GEN_KAVRO_STATUS_ARG);
    size_t n = std::strlen(name);
    if (n < 1 || n > LEN_NAME)
        return GEN_KAVRO_STATUS_NAME;
    for (size_t i = 0; i < n; i++)
        if (!std::strchr(KAVRO_LEGAL_CHARS, name[i]))
            return GEN_KAVRO_STATUS_NAME;
    if (name[0] == '.' || name[0] == '-' || name[n - 1] == '.')
        return GEN_KAVRO_STATUS_NAME;
    return E_OK;
}

/* gen__kavro_name_correct
 *     Makes a name legal in place: lower case, every other illegal character
 *     replaced by repl (0: a legal character chosen from its code), a leading
 *     "." or "-" and a trailing "." replaced. 0, or 12504 when the name cannot
 *     be made legal (its length is outside 1 to 64). */
int gen__kavro_name_correct(char *name, char repl)
{
    GEN_ASSERT(L_PTR (name), GEN_KAVRO_STATUS_ARG);
    if (gen__kavro_name_check(name) == E_OK)
        return E_OK;
    for (char *c = name; *c; c++)
        if ((unsigned char)*c < 128)
            *c = (char)std::tolower((unsigned char)*c);
    size_t n = std::strlen(name);
    if (n < 1 || n > LEN_NAME)
        return GEN_KAVRO_STATUS_NAME;
    static const char legal[] = KAVRO_LEGAL_CHARS;
    for (size_t i = 0; i < n; i++) {
        if (std::strchr(legal, name[i]) && name[i] != '\0')
            continue;
        if (repl)
            name[i] = repl;
        else {
            int c = (signed char)name[i];
            name[i] = legal[(c < 0 ? -c : c) % 40];
        }
    }
    if (repl == 0)
        repl = '_';
    for (int k = 0; k < 2 && (name[0] == '.' || name[0] == '-'); k++)
        name[0] = (k == 0) ? repl : '_';
    for (int k = 0; k < 2 && name[n - 1] == '.'; k++)
        name[n - 1] = (k == 0) ? repl : '_';
    if (gen__kavro_name_check(name) != E_OK) {
        GEN_TRACE();
        return GEN_KAVRO_STATUS_NAME;
    }
    return E_OK;
}

/* gen__kavro_name_accept
 *     0 for a legal name; an illegal one is corrected with "_" only when the
 *     parameter "ent_name_correct" is on, else 12504. */
int gen__kavro_name_accept(char *name)
{
    int st = gen__kavro_name_check(name);
    if (st != GEN_KAVRO_STATUS_NAME)
        return st;
    bool correct = false, found = false;
    gen__cfg_get("ent_name_correct", &correct, &found);
    if (found && correct)
        return gen__kavro_name_correct(name, '_');
    return GEN_KAVRO_STATUS_NAME;
}

/* gen__kavro_str_sanitize
 *     Makes a text safe for one-line listings in place: double quotes dropped,
 *     white space and control characters "_", "," ".", ";" ":"; 0. */
int gen__kavro_str_sanitize(char *text)
{
    if (!L_PTR(text))
        return E_OK;
    char *out = text;
    for (char *c = text; *c; c++) {
        unsigned char u = (unsigned char)*c;
        if (u == '"')
            continue;
        if (u < 32 || std::isspace(u))
            *out++ = '_';
        else if (u == ',')
            *out++ = '.';
        else if (u == ';')
            *out++ = ':';
        else
            *out++ = (char)u;
    }
    *out = '\0';
    return E_OK;
}

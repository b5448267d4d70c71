/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <strings.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

/* ---- gen_log_file: routing as with no log open ---- */

namespace {
int standin_echo = 1;
}

int gen__log_route(int type, const char *data, const char *text)
{
    if (type == 0 || type == 1)
        return 0;
    if (data && std::strcmp(data, "SQL") == 0 && text && std::strncmp(text, "SELECT", 6) == 0)
        return 0;
    return 1;
}

int gen__log_fd(void)
{
    return -1;
}

int gen__log_write(int fd, const char *bytes, int length)
{
    if (fd < 0 || !bytes || length <= 0)
        return E_OK;
    ssize_t r = ::write(fd, bytes, (size_t)length);
    (void)r;
    return E_OK;
}

void gen__log_proc_info(const char **proc_name_p, int *pid_p, const char **login_p)
{
    if (proc_name_p)
        *proc_name_p = "";
    if (pid_p)
        *pid_p = 0;
    if (login_p)
        *login_p = "";
}

void gen__log_echo_off(void) { standin_echo = 0; }
void gen__log_echo_on(void) { standin_echo = 1; }

int gen__log_open(const char *log_name, const char *proc_name, int pid, const char *login_name)
{
    (void)log_name;
    (void)proc_name;
    (void)pid;
    (void)login_name;
    return E_OK;
}

/* ---- gen_nls: keys cut to their default text ---- */

int gen__nls_init(void)
{
    return E_OK;
}

const char *gen__nls_nlst(const char *in_str)
{
    if (!L_PTR(in_str) || std::strncmp(in_str, GEN_NLS_MARKER, 4) != 0)
        return in_str;
    const char *p = in_str;
    for (int i = 0; i < 4; i++) {
        p = std::strstr(p, GEN_NLS_MARKER);
        if (!p)
            return in_str;
        p += 4;
    }
    return p;
}

/* ---- gen_err: silent error sound ---- */

void gen__err_sound(void) {}

const char *gen__err_sys_text(void)
{
    return std::strerror(errno);
}

/* gen_err: the extended error text and the status it belongs to. */
static char *standin_err_ext = nullptr;
static int standin_err_ext_status = -1;

int gen__err_ext_set(int status, const char *fmt, ...)
{
    if (!L_PTR(fmt))
        return 0;
    char buf[10000];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), gen__nls_nlst(fmt), ap);
    va_end(ap);
    std::free(standin_err_ext);
    standin_err_ext = strdup(buf);
    standin_err_ext_status = standin_err_ext ? status : -1;
    return (int)std::strlen(buf) + 1;
}

const char *gen__err_ext_get(int status)
{
    return status == standin_err_ext_status ? standin_err_ext : nullptr;
}

void gen__err_ext_reset(void)
{
    std::free(standin_err_ext);
    standin_err_ext = nullptr;
    standin_err_ext_status = -1;
}

/* gen_str: a decimal number with an optional sign; 3 when there is none. */
int gen__str_to_num(const char *text, double *value_p, const char **rest_p)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        p++;
    int sign = 1, digits = 0, point = 0;
    double v = 0, div = 10;
    if (*p == '-' || *p == '+')
        sign = *p++ == '-' ? -1 : 1;
    for (;; p++) {
        if (*p >= '0' && *p <= '9') {
            if (point) {
                v += (*p - '0') / div;
                div *= 10;
            } else {
                v = v * 10 + (*p - '0');
            }
            digits++;
        } else if (*p == '.') {
            if (point)
                return 3;
            point = 1;
        } else {
            break;
        }
    }
    if (!digits)
        return 3;
    if (value_p)
        *value_p = sign * v;
    if (rest_p)
        *rest_p = *p ? p : nullptr;
    return E_OK;
}

/* gen_nls: the language named by CORSANE_LANG, English when it names none. */
int gen__nls_lang_id(void)
{
    static const char *const folders[] = {"C",  "JA", "TW", "GB", "KO", "GR",
                                          "FR", "IT", "SP", "DU", "SW", "BIG5"};
    const char *lang = std::getenv("CORSANE_LANG");
    if (lang == nullptr)
        return 0;
    for (int i = 0; i < (int)(sizeof(folders) / sizeof(folders[0])); i++)
        if (strcasecmp(lang, folders[i]) == 0)
            return i;
    return 0;
}

/* gen_fs: one whole line, line feed kept, into a buffer that grows. */
int gen__fs_read_line(FILE *fp, char **line_p, int *len_p)
{
    GEN_ASSERT(L_PTR(fp) && L_PTR(line_p) && L_PTR(len_p), 2001);
    if (*line_p == nullptr) {
        *line_p = (char *)GEN_CALLOC(256, 1);
        GEN_ASSERT(*line_p != NULL, 2019);
        *len_p = 256;
    }
    GEN_ASSERT(L_PTR(*line_p) && *len_p > 0, 2001);
    int off = 0;
    (*line_p)[0] = '\0';
    for (;;) {
        if (std::fgets(*line_p + off, *len_p - off, fp) == nullptr)
            return 0;
        int got = off + (int)std::strlen(*line_p + off);
        if ((got > 0 && (*line_p)[got - 1] == '\n') || std::feof(fp))
            return 0;
        char *bigger = (char *)GEN_REALLOC(*line_p, *len_p + 256);
        GEN_ASSERT(L_PTR(bigger), 2019);
        *line_p = bigger;
        *len_p += 256;
        off = got;
    }
}

/* gen_str: frees a list of heap texts and the list. */
int gen__str_list_free(char **list, int count)
{
    if (!L_PTR(list))
        return 0;
    for (int i = 0; i < count; i++)
        if (L_PTR(list[i]))
            GEN_FREE(list[i]);
    GEN_FREE(list);
    return 0;
}

/* gen_kavro: the entity-name rule. */
static const char gen_kavro_legal[] = "abcdefghijklmnopqrstuvwxyz0123456789+-_.";

int gen__kavro_name_check(const char *name)
{
    GEN_ASSERT(L_PTR(name), GEN_KAVRO_STATUS_PTR);
    size_t len = strlen(name);
    if (len < 1 || len > LEN_NAME)
        return GEN_KAVRO_STATUS_NAME;
    for (size_t i = 0; i < len; i++)
        if (!strchr(gen_kavro_legal, name[i]))
            return GEN_KAVRO_STATUS_NAME;
    if (name[0] == '.' || name[0] == '-' || name[len - 1] == '.')
        return GEN_KAVRO_STATUS_NAME;
    return 0;
}

/* gen_kavro: makes an illegal name legal in place. */
int gen__kavro_name_correct(char *name, char repl)
{
    GEN_ASSERT(L_PTR(name), GEN_KAVRO_STATUS_PTR);
    if (gen__kavro_name_check(name) == 0)
        return 0;
    size_t len = strlen(name);
    if (len < 1 || len > LEN_NAME)
        return GEN_KAVRO_STATUS_NAME;
    for (size_t i = 0; i < len; i++) {
        name[i] = (char)tolower((unsigned char)name[i]);
        if (!strchr(gen_kavro_legal, name[i]) || name[i] == '\0') {
            int c = (signed char)name[i];
            name[i] = repl ? repl : gen_kavro_legal[(c < 0 ? -c : c) % 40];
        }
    }
    char r = repl ? repl : '_';
    for (int k = 0; k < 2 && (name[0] == '.' || name[0] == '-'); k++)
        name[0] = k == 0 ? r : '_';
    for (int k = 0; k < 2 && name[len - 1] == '.'; k++)
        name[len - 1] = k == 0 ? r : '_';
    if (gen__kavro_name_check(name) != 0) {
        GEN_TRACE();
        return GEN_KAVRO_STATUS_NAME;
    }
    return 0;
}

/* gen_cfg: a small table of text parameters a test may set. */
#include <map>
#include <string>

static std::map<std::string, std::string> &gen_cfg_standin_table()
{
    static std::map<std::string, std::string> table;
    return table;
}

int gen__cfg_get(const char *name, void *val, bool *found)
{
    auto &t = gen_cfg_standin_table();
    auto it = L_PTR(name) ? t.find(name) : t.end();
    if (L_PTR(found))
        *found = it != t.end();
    if (it != t.end() && L_PTR(val))
        *(const char **)val = it->second.c_str();
    return 0;
}

int gen__cfg_set_level(const char *name, const char *value, int level)
{
    (void)level;
    if (!L_PTR(name))
        return 172001;
    if (L_PTR(value))
        gen_cfg_standin_table()[name] = value;
    else
        gen_cfg_standin_table().erase(name);
    return 0;
}

/* gen_kavro: a name is accepted as it is, or corrected when configured so. */
int gen__kavro_name_accept(char *name)
{
    int st = gen__kavro_name_check(name);
    if (st != GEN_KAVRO_STATUS_NAME)
        return st;
    const char *v = nullptr;
    bool found = false;
    gen__cfg_get("ent_name_correct", &v, &found);
    if (found && v && (strcasecmp(v, "yes") == 0 || strcmp(v, "1") == 0))
        return gen__kavro_name_correct(name, '_');
    return GEN_KAVRO_STATUS_NAME;
}


/* ---- gen_fs: current directory and path type ---- */

namespace {
char start_cwd[LEN_PATH + 1] = "";
char cwd_buf[LEN_PATH + 1] = "";
}

int gen__fs_set_cwd(void)
{
    if (!getcwd(start_cwd, sizeof(start_cwd)))
        start_cwd[0] = '\0';
    return E_OK;
}

const char *gen__fs_get_cwd(void)
{
    if (!getcwd(cwd_buf, sizeof(cwd_buf)))
        return nullptr;
    return cwd_buf;
}

int gen__fs_path_type(const char *path)
{
    struct stat st;
    if (!L_PTR(path) || ::stat(path, &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

int gen__fs_temp_name(const char *dir, const char *name, char *path)
{
    if (!L_PTR(path))
        return 2001;
    std::snprintf(path, LEN_PATH, "%s/%s-corsane1.host.%d", dir ? dir : "/tmp", name ? name : "tmp", (int)getpid());
    return E_OK;
}

/* ---- gen_unix: environment and sleep ---- */

int gen__unix_setenv(const char *name, const char *value)
{
    if (STREMPTY(name))
        return 14501;
    if (::setenv(name, value ? value : "", 1) != 0)
        return 14501;
    return E_OK;
}

int gen__unix_sleep(int seconds)
{
    (void)seconds;
    return 0;
}

/* ---- gen_kavro: installation, root and temporary directories ---- */

namespace {
char kavro_buf[LEN_PATH + 1];
char kavro_root[LEN_PATH + 1];
char kavro_edir[LEN_PATH + 1];
char kavro_tmp[LEN_PATH + 1];
}

const char *gen__kavro_get_root(const char *sub)
{
    const char *env = std::getenv("CORSANE_DIR");
    std::snprintf(kavro_root, sizeof(kavro_root), "%s", STREMPTY(env) ? "/corsane" : env);
    if (!sub)
        return kavro_root;
    std::snprintf(kavro_buf, sizeof(kavro_buf), "%s%s", kavro_root, sub);
    return kavro_buf;
}

const char *gen__kavro_get_epath(void)
{
    const char *env = std::getenv("CORSANE_EDIR");
    std::snprintf(kavro_edir, sizeof(kavro_edir), "%s", env ? env : "");
    return kavro_edir;
}

const char *gen__kavro_get_tmp(void)
{
    const char *env = std::getenv("CORSANE_TMP");
    std::snprintf(kavro_tmp, sizeof(kavro_tmp), "%s", STREMPTY(env) ? "/tmp" : env);
    return kavro_tmp;
}

/* ---- gen_cfg: viewer flag ---- */

int gen__cfg_set_is_jox(int flag)
{
    (void)flag;
    return E_OK;
}

/* ---- start-up services of later modules: each does nothing ---- */

int gen__log_close(const char *path)
{
    (void)path;
    return E_OK;
}

int gen__err_sound_init(const gen_arg_struc *args, int num_args)
{
    (void)args;
    (void)num_args;
    return E_OK;
}

int gen__err_load(const char *path, const char *wildcard)
{
    (void)path;
    (void)wildcard;
    return E_OK;
}

int gen__fs_temp_cleanup(const char *dir_path)
{
    (void)dir_path;
    return E_OK;
}

int gen__fs_init(const gen_arg_struc *args, int num_args)
{
    (void)args;
    (void)num_args;
    return E_OK;
}

int gen__com_init(const char *epath)
{
    (void)epath;
    return E_OK;
}




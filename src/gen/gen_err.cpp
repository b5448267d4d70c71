/* gen_err.cpp
 *     The error catalogue (a text and a module name for every status, with a
 *     translation per language), the one extended error text a routine may
 *     attach to the status it returns, and the error sound after assertions. */
#include "gen.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

extern char **environ;

typedef struct err_pool_struc {
    char *buf;
    int used;
    int size;
} err_pool_struc;

static err_pool_struc errs_pool = {nullptr, 0, 0};
static err_pool_struc trans_pool = {nullptr, 0, 0};
/* The pools' text buffers under their usual names. */
#define errs_buf (errs_pool.buf)
#define trans_buf (trans_pool.buf)
static gen_err_page_struc *errs_table = nullptr;
static int num_errs_table = 0;

static char *err_ext = nullptr;
static int err_ext_status = -1;

static char audio_path[512];
static char sound_path[512];

#define IS_BOUNDED(i, n) ((i) >= 0 && (i) < (n))

/* gen__err_sys_text
 *     The platform's text for the current error number. */
const char *gen__err_sys_text(void)
{
    return std::strerror(errno);
}

/* gen__err_sound_init
 *     Takes the sound paths from name/value pairs ("Gen_fsNaudioPath",
 *     "Gen_fsNsoundPath"); 0, -1 for bad arguments. */
int gen__err_sound_init(const gen_arg_struc *args, int num_args)
{
    GEN_ASSERT(args != NULL && num_args >= 0, -1);
    for (int i = 0; i < num_args; i++) {
        if (!L_PTR(args[i].name) || !L_PTR(args[i].val))
            continue;
        if (!strcasecmp(args[i].name, "Gen_fsNaudioPath")) {
            GEN_CHECK(STRLEN(args[i].val) <= (sizeof (audio_path) - 1));
            std::snprintf(audio_path, sizeof(audio_path), "%s", args[i].val);
        } else if (!strcasecmp(args[i].name, "Gen_fsNsoundPath")) {
            GEN_CHECK(STRLEN(args[i].val) <= (sizeof (sound_path) - 1));
            std::snprintf(sound_path, sizeof(sound_path), "%s", args[i].val);
        }
    }
    return E_OK;
}

/* The toolkit's beep, registered at start-up: the sound when no player
 * program is found. */
static gen_err_beep_rtn beep_rtn = nullptr;

int gen__err_set_beep_rtn(gen_err_beep_rtn rtn)
{
    beep_rtn = rtn;
    return E_OK;
}

/* The full path of a program found in PATH, or empty. Nothing is reported:
 * this runs inside the reporting of a failure. */
static std::string err_find_program(const char *name)
{
    const char *path = std::getenv("PATH");
    if (!path)
        return "";
    std::string dirs(path);
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        std::string dir = dirs.substr(from, to - from);
        std::string cand = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (::access(cand.c_str(), X_OK) == 0)
            return cand;
        from = to + 1;
    }
    return "";
}

/* gen__err_sound
 *     Called after every assertion report: unless "error_sound_enable" is
 *     registered and off, plays the sound file with the first player found
 *     ("paplay", else "aplay"; by argument vector, waited for), else rings
 *     the registered beep. */
void gen__err_sound(void)
{
    static bool playing = false;
    if (playing)
        return;
    bool enable = true, found = false;
    if (gen__cfg_get("error_sound_enable", &enable, &found) != E_OK)
        return;
    if (found && !enable)
        return;
    char path[LEN_PATH + 1] = "";
    if (sound_path[0] && gen__unix_path_convert(sound_path, path) != E_OK)
        return;
    playing = true;
    bool played = false;
    for (const char *player : {"paplay", "aplay"}) {
        const std::string prog = err_find_program(player);
        if (prog.empty() || !path[0])
            continue;
        char *const argv[] = {const_cast<char *>(player), path, nullptr};
        pid_t pid;
        if (posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ) == 0) {
            int st = 0;
            while (::waitpid(pid, &st, 0) < 0 && errno == EINTR)
                ;
            played = true;
        }
        break;
    }
    if (!played && beep_rtn)
        beep_rtn();
    playing = false;
}

/* gen__err_sound_toggle
 *     Turns "error_sound_enable" from yes to no or back at the user level
 *     and saves it; the configuration's status when it is not registered. */
int gen__err_sound_toggle(void)
{
    bool enable = true, found = false;
    GEN_RAISE(gen__cfg_get("error_sound_enable", &enable, &found));
    if (!found)
        return GEN_CFG_STATUS_UNKNOWN;
    GEN_RAISE(gen__cfg_save("error_sound_enable", enable ? "no" : "yes", GEN_CFG_LEVEL_USER));
    return E_OK;
}

static int err_pool_add(err_pool_struc *pool, const char *text)
{
    int n = (int)std::strlen(text);
    if (pool->used + n + 1 >= pool->size) {
        int grow = n + 10000;
        void *_new_buf = GEN_REALLOC(pool->buf, pool->size + grow);
        if (!_new_buf)
            return -1;
        pool->buf = (char *)_new_buf;
        std::memset(pool->buf + pool->size, 0, (size_t)grow);
        pool->size += grow;
    }
    int ix = pool->used;
    std::memcpy(pool->buf + ix, text, (size_t)n + 1);
    pool->used += n + 1;
    return ix;
}

static int err_grow_slots(int **arr, int *num, int index)
{
    int n = index + 20;
    void *_new_buf = GEN_REALLOC(*arr, (size_t)n * sizeof(int));
    if (!_new_buf)
        return -1;
    *arr = (int *)_new_buf;
    for (int i = *num; i < n; i++)
        (*arr)[i] = -1;
    *num = n;
    return 0;
}

/* gen__err_add
 *     Stores the English text (translated 0) or the translation (1) of a
 *     status; a number added twice keeps the later text. 0 or -1. */
int gen__err_add(int number, const char *module, const char *text, int translated)
{
    int page_num = number / PAGE_MAX_ERRS;
    int err_num = number % PAGE_MAX_ERRS;
    const char *mess = text;
    GEN_ASSERT(page_num >= 0 && IS_BOUNDED(err_num, PAGE_MAX_ERRS) && mess != NULL, -1);
    err_pool_struc *pool = translated ? &trans_pool : &errs_pool;
    int ix = err_pool_add(pool, text);
    if (ix < 0) {
        if (translated)
            GEN_ASSERT(trans_buf != NULL, -1);
        GEN_ASSERT(errs_buf != NULL, -1);
        return -1;
    }
    if (page_num >= num_errs_table) {
        int n = page_num + 10;
        void *_new_buf = GEN_REALLOC(errs_table, (size_t)n * sizeof(gen_err_page_struc));
        errs_table = _new_buf ? (gen_err_page_struc *)_new_buf : errs_table;
        GEN_ASSERT(_new_buf != NULL, -1);
        std::memset(errs_table + num_errs_table, 0, (size_t)(n - num_errs_table) * sizeof(gen_err_page_struc));
        num_errs_table = n;
    }
    gen_err_page_struc *page_errs = &errs_table[page_num];
    if (L_PTR(module)) {
        GEN_CHECK(STRLEN(module) <= (sizeof (page_errs->module) - 1));
        std::snprintf(page_errs->module, sizeof(page_errs->module), "%s", module);
    }
    if (translated) {
        if (err_num >= page_errs->num_trans && err_grow_slots(&page_errs->trans, &page_errs->num_trans, err_num) != 0)
            GEN_ASSERT(page_errs->trans != NULL, -1);
        page_errs->trans[err_num] = ix;
    } else {
        if (err_num >= page_errs->num_errs && err_grow_slots(&page_errs->errs, &page_errs->num_errs, err_num) != 0)
            GEN_ASSERT(page_errs->errs != NULL, -1);
        page_errs->errs[err_num] = ix;
    }
    return E_OK;
}

static void err_strip(std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(" \t");
    s = s.substr(b, e - b + 1);
}

/* The largest status a catalogue entry may give: every module's base lies
 * below it, and it bounds the page table a catalogue line can make grow. */
#define ERR_MAX_NUMBER 999999

/* The status number at the start of text (blanks before it skipped, as
 * "%d" reads): true with the number and the characters read, false when
 * no number begins there. A number beyond the int range reads as a number
 * out of range, never as a wrapped one. */
static bool err_read_number(const char *text, long *num_p, int *consumed_p)
{
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        v = v < 0 ? (long)INT_MIN : (long)ERR_MAX_NUMBER + 1;
    *num_p = v;
    *consumed_p = (int)(end - text);
    return true;
}

/* Reads one catalogue file; combined files carry "$module $number text"
 * entry lines, per-module files "$number text" with the module from the file
 * name. -1 when the file cannot be opened; a bad entry (a negative number, a
 * number past every module's page) ends the reading with -1 after its
 * report, the entries before it kept. */
static int err_read_file(const char *path, bool combined, int translated)
{
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", "unable to open errors file - %s", path);
        GEN_SYS_ERROR("fopen");
        return -1;
    }
    std::string module;
    if (!combined) {
        const char *sep = gen__unix_last_sep(path);
        module = sep ? sep + 1 : path;
        size_t dot = module.rfind('.');
        if (dot != std::string::npos)
            module.resize(dot);
    }
    bool convert = combined && !gen__nls_native_encoding() && translated;
    int number = -1;
    std::string entry, entry_module;
    int status = E_OK;
    auto flush = [&]() -> int {
        if (number < 0)
            return E_OK;
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
            entry.pop_back();
        int st = gen__err_add(number, entry_module.c_str(), entry.c_str(), translated);
        number = -1;
        entry.clear();
        return st;
    };
    char *line = nullptr;
    int len = 0;
    for (;;) {
        if (gen__fs_read_line(fp, &line, &len) != E_OK || line[0] == '\0')
            break;
        std::string l(line);
        if (l.size() > 498)
            l.resize(498);
        if (convert) {
            char *conv = nullptr;
            if (gen__nls_str_to_native(l.c_str(), &conv) == E_OK) {
                char buf[500];
                const char *sjis_buf = conv;
                GEN_CHECK(STRLEN(sjis_buf) <= (sizeof(buf)-1));
                l = conv;
                if (l.size() > 499)
                    l.resize(499);
                GEN_FREE(conv);
            }
        }
        std::string stripped = l;
        err_strip(stripped);
        std::string bare = stripped;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r'))
            bare.pop_back();
        err_strip(bare);
        if (bare.empty() || bare[0] == '#')
            continue;
        char mod[100];
        long num = 0;
        int consumed = 0;
        bool starts = false;
        if (combined) {
            int at = 0;
            if (std::sscanf(stripped.c_str(), "$%99s $%n", mod, &at) == 1 && at > 0 &&
                err_read_number(stripped.c_str() + at, &num, &consumed)) {
                consumed += at;
                starts = true;
            }
        } else if (stripped[0] == '$' && err_read_number(stripped.c_str() + 1, &num, &consumed)) {
            consumed += 1;
            starts = true;
        }
        if (starts) {
            if ((status = flush()) != E_OK)
                break;
            /* a negative number is refused by gen__err_add, which reports it */
            if (num < 0) {
                status = gen__err_add((int)num, nullptr, "", translated);
                break;
            }
            if (!GEN_CHECK(num <= ERR_MAX_NUMBER)) {
                status = -1;
                break;
            }
            number = (int)num;
            entry_module = combined ? std::string(mod) : module;
            std::string rest = stripped.substr((size_t)consumed);
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
                rest.erase(0, 1);
            if (combined) {
                size_t end = rest.find_last_not_of("\r\n");
                std::string line_end = (end == std::string::npos) ? rest : rest.substr(end + 1);
                rest.resize(end == std::string::npos ? 0 : end + 1);
                err_strip(rest);
                rest += line_end;
            }
            entry = rest;
        } else if (number >= 0) {
            if (entry.size() + stripped.size() > 499)
                stripped.resize(499 - std::min<size_t>(499, entry.size()));
            entry += stripped;
        }
    }
    if (status == E_OK)
        status = flush();
    GEN_FREE(line);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return status;
}

static int err_load_side(const char *dir, const char *wild, int translated)
{
    char all[LEN_PATH * 2];
    std::snprintf(all, sizeof(all), "%s/ALL_ERRS", dir);
    if (gen__fs_path_type(all) != 0) {
        int st = err_read_file(all, true, translated);
        return translated ? st : (st == -1 ? E_OK : st);
    }
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(gen__fs_dir_list(dir, wild, &list, &num, 0));
    for (int i = 0; i < num; i++) {
        char path[LEN_PATH * 2];
        std::snprintf(path, sizeof(path), "%s/%s", dir, list[i]);
        if (err_read_file(path, false, translated) != E_OK)
            gen__log_report("ERROR", translated ? "error while reading translated errors file - %s"
                                                : "error while reading errors file - %s",
                            path);
    }
    gen__str_list_free(list, num);
    return E_OK;
}

/* gen__err_load
 *     Loads the English catalogue from dir (the file "ALL_ERRS", else every
 *     file matching wild) and, for a multibyte language, its translation.
 *     0, -1 for null arguments, or a failed step's status. */
int gen__err_load(const char *dir, const char *wild)
{
    const char *path = dir;
    GEN_ASSERT(path != NULL && wild != NULL, -1);
    /* A missing catalogue leaves the statuses without texts. */
    if (gen__fs_path_type(dir) != 2)
        return E_OK;
    GEN_RAISE(err_load_side(dir, wild, 0));
    if (gen__nls_single_byte())
        return E_OK;
    char trans_path[1024];
    GEN_CHECK(STRLEN(gen__nls_err_path()) <= (sizeof(trans_path)-1));
    std::snprintf(trans_path, sizeof(trans_path), "%s", gen__nls_err_path());
    if (gen__fs_path_type(trans_path) != 2)
        return E_OK;
    GEN_RAISE(err_load_side(trans_path, wild, 1));
    return E_OK;
}

/* gen__err_text
 *     The text of a status ("OK" for 0) and, through page_p (optional), its
 *     page record, whose first field is the module name; null after an
 *     assertion when the status has no text. */
const char *gen__err_text(int status, gen_err_page_struc **page_p)
{
    static gen_err_page_struc empty_page;
    if (status == 0)
        return "OK";
    gen_err_page_struc *local = nullptr;
    gen_err_page_struc **pp = L_PTR(page_p) ? page_p : &local;
    std::memset(&empty_page, 0, sizeof(empty_page));
    *pp = &empty_page;
    int page_num = status / PAGE_MAX_ERRS;
    int err_num = status % PAGE_MAX_ERRS;
    GEN_ASSERT(IS_BOUNDED(page_num, num_errs_table), NULL);
    gen_err_page_struc *page_errs = &errs_table[page_num];
    if (!gen__nls_single_byte() && page_errs->trans != NULL && IS_BOUNDED(err_num, page_errs->num_trans) &&
        page_errs->trans[err_num] >= 0) {
        *pp = page_errs;
        return trans_buf + page_errs->trans[err_num];
    }
    GEN_ASSERT(page_errs->errs != NULL && IS_BOUNDED(err_num, page_errs->num_errs) && page_errs->errs[err_num] >= 0, NULL);
    *pp = page_errs;
    return errs_buf + page_errs->errs[err_num];
}

/* gen__err_status_text
 *     "<module>-<status>-<text>" into buf (LEN_DESC + 1 bytes), or the
 *     translated "Error status = %d" when the status has no text. */
int gen__err_status_text(int status, char *buf)
{
    char *mess_p = buf;
    GEN_ASSERT(L_PTR (mess_p), -1);
    gen_err_page_struc *page = nullptr;
    /* A status without a text is expected here: no loud report. */
    const char *err_text = nullptr;
    int page_num = status / PAGE_MAX_ERRS, err_num = status % PAGE_MAX_ERRS;
    bool has = status == 0 ||
               (IS_BOUNDED(page_num, num_errs_table) &&
                ((errs_table[page_num].errs && IS_BOUNDED(err_num, errs_table[page_num].num_errs) &&
                  errs_table[page_num].errs[err_num] >= 0) ||
                 (!gen__nls_single_byte() && errs_table[page_num].trans &&
                  IS_BOUNDED(err_num, errs_table[page_num].num_trans) && errs_table[page_num].trans[err_num] >= 0)));
    if (has)
        err_text = gen__err_text(status, &page);
    if (!L_PTR(err_text)) {
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(((unsigned int)(err_text) > 1000)) at %s %d\n", __FILE__, __LINE__);
        gen__log_echo_on();
        std::snprintf(buf, LEN_DESC + 1, gen__nls_nlst(GEN_NLS_KEY("Error status = %d")), status);
        return E_OK;
    }
    std::snprintf(buf, LEN_DESC + 1, "%s-%d-%s", page ? page->module : "", status, err_text);
    return E_OK;
}

/* gen__err_ext_set
 *     Sets the extended error text (translated, formatted) and makes status
 *     its owner; the length + 1. */
int gen__err_ext_set(int status, const char *fmt, ...)
{
    GEN_ASSERT(L_PTR(fmt), 0);
    char buf[10000];
    va_list ap;
    va_start(ap, fmt);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::vsnprintf(buf, sizeof(buf), gen__nls_nlst(fmt), ap);
#pragma GCC diagnostic pop
    va_end(ap);
    if (n < 0)
        buf[0] = '\0';
    const char *p = std::strstr(buf, GEN_NLS_MARKER);
    GEN_CHECK(p == NULL);
    size_t len = std::strlen(buf);
    char *err_ext = (char *)GEN_MALLOC(len + 1);
    GEN_ASSERT(L_PTR(err_ext), 0);
    std::memcpy(err_ext, buf, len + 1);
    if (::err_ext)
        GEN_FREE(::err_ext);
    ::err_ext = err_ext;
    err_ext_status = status;
    return (int)len + 1;
}

/* gen__err_ext_get
 *     The extended error text when it belongs to status, else null. */
const char *gen__err_ext_get(int status)
{
    if (!err_ext || err_ext_status != status)
        return nullptr;
    return err_ext;
}

/* gen__err_ext_reset
 *     Empties the extended error text and detaches it from its status. */
void gen__err_ext_reset(void)
{
    if (err_ext)
        GEN_FREE(err_ext);
    err_ext = nullptr;
    err_ext_status = -1;
}

/* gen__err_free
 *     Frees the English texts and the page table with its pages' arrays: no
 *     status has a text until the next load. */
int gen__err_free(void)
{
    if (errs_pool.buf)
        GEN_FREE(errs_pool.buf);
    errs_pool = {nullptr, 0, 0};
    /* pages without entries of a side have no array of it */
    for (int i = 0; i < num_errs_table; i++) {
        if (errs_table[i].errs)
            GEN_FREE(errs_table[i].errs);
        if (errs_table[i].trans)
            GEN_FREE(errs_table[i].trans);
    }
    if (errs_table)
        GEN_FREE(errs_table);
    errs_table = nullptr;
    num_errs_table = 0;
    return E_OK;
}

int gen__err_list_untranslated(void)
{
    int count = 0;
    for (int p = 0; p < num_errs_table; p++)
        for (int i = 0; i < errs_table[p].num_errs; i++)
            if (errs_table[p].errs[i] >= 0 &&
                !(errs_table[p].trans && i < errs_table[p].num_trans && errs_table[p].trans[i] >= 0))
                gen__log_report("NONE", "%4d) Module - %15s, Num - %3d, Error - %s\n", ++count, errs_table[p].module,
                                i, errs_buf + errs_table[p].errs[i]);
    return E_OK;
}

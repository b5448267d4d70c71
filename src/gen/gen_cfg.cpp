/* gen_cfg.cpp
 *     Configuration parameters: a registered table of named, typed rows, their
 *     values at the system, host and user (or viewer) levels, the effective
 *     value with its change routines, and the reading and rewriting of the
 *     level files. */
#include "gen.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{

struct cfg_type_ops {
    int (*set)(const char *text, gen_cfg_param_struc *prm);
    int (*get)(void *out, const gen_cfg_param_struc *prm);
};

gen_cfg_param_struc *params = nullptr;
int num_params = 0;
int alloc_params = 0;

char cfg_sys_file[LEN_PATH + 1] = "";
char cfg_host_file[LEN_PATH + 1] = "";
char cfg_user_file[LEN_PATH + 1] = "";
gen_cfg_lock_rtn lock_rtn = nullptr;
gen_cfg_lock_rtn unlock_rtn = nullptr;
int is_jox = 0;

/* Leading blanks, one sign, digits; the rest ignored. */
bool read_int(const char *text, long long *out)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    long long v = 0;
    auto res = std::from_chars(p, p + std::strlen(p), v);
    if (res.ec != std::errc() || (*p < '0' || *p > '9'))
        return false;
    *out = neg ? -v : v;
    return true;
}

/* Replaces the parameter's stored value by a new block holding v. */
template <typename T> int store_value(gen_cfg_param_struc *prm, T v)
{
    T *val = (T *)GEN_MALLOC(sizeof(T));
    GEN_ASSERT(L_PTR(val), GEN_CFG_STATUS_ALLOC);
    *val = v;
    if (L_PTR(prm->val))
        GEN_FREE(prm->val);
    prm->val = val;
    return E_OK;
}

bool read_real(const char *text, double *out)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    if (*p == '+' || *p == '-')
        return false;
    double v = 0;
    auto res = std::from_chars(p, p + std::strlen(p), v, std::chars_format::general);
    if (res.ec != std::errc())
        return false;
    *out = neg ? -v : v;
    return true;
}

int int_set(const char *text, gen_cfg_param_struc *prm)
{
    long long v = 0;
    if (!read_int(text, &v)) {
        gen__err_ext_set(GEN_CFG_STATUS_INT, "illegal integer value (%s) for config param %s", text, prm->name);
        return GEN_CFG_STATUS_INT;
    }
    if ((double)v < prm->min || (double)v > prm->max) {
        gen__err_ext_set(GEN_CFG_STATUS_INT, "out of bounds integer value (%s) for config param %s", text,
                         prm->name);
        return GEN_CFG_STATUS_INT;
    }
    return store_value<int>(prm, (int)v);
}

int int_get(void *out, const gen_cfg_param_struc *prm)
{
    GEN_ASSERT(L_PTR(prm->val), GEN_CFG_STATUS_ARG);
    *(int *)out = *(const int *)prm->val;
    return E_OK;
}

int real_set(const char *text, gen_cfg_param_struc *prm)
{
    double v = 0;
    if (!read_real(text, &v)) {
        gen__err_ext_set(GEN_CFG_STATUS_REAL, "illegal float value (%s) for config param %s", text, prm->name);
        return GEN_CFG_STATUS_REAL;
    }
    if (v < prm->min || v > prm->max) {
        gen__err_ext_set(GEN_CFG_STATUS_REAL, "out of bounds float value (%s) for config param %s", text,
                         prm->name);
        return GEN_CFG_STATUS_REAL;
    }
    return store_value<double>(prm, v);
}

int real_get(void *out, const gen_cfg_param_struc *prm)
{
    GEN_ASSERT(L_PTR(prm->val), GEN_CFG_STATUS_ARG);
    *(double *)out = *(const double *)prm->val;
    return E_OK;
}

int bool_set(const char *text, gen_cfg_param_struc *prm)
{
    bool v;
    if (strcasecmp(text, "yes") == 0)
        v = true;
    else if (strcasecmp(text, "no") == 0)
        v = false;
    else {
        gen__err_ext_set(GEN_CFG_STATUS_BOOL, "illegal boolean value (%s) for config param %s", text, prm->name);
        return GEN_CFG_STATUS_BOOL;
    }
    return store_value<bool>(prm, v);
}

int bool_get(void *out, const gen_cfg_param_struc *prm)
{
    GEN_ASSERT(L_PTR(prm->val), GEN_CFG_STATUS_ARG);
    *(bool *)out = *(const bool *)prm->val;
    return E_OK;
}

int text_set(const char *text, gen_cfg_param_struc *prm)
{
    int len = (int)std::strlen(text);
    if (len < prm->min_len || len > prm->max_len) {
        gen__err_ext_set(GEN_CFG_STATUS_TEXT, "text length out of bounds (%s) for config param %s", text,
                         prm->name);
        return GEN_CFG_STATUS_TEXT;
    }
    if (L_PTR(prm->legal_chars) && std::strspn(text, prm->legal_chars) != (size_t)len) {
        gen__err_ext_set(GEN_CFG_STATUS_TEXT, "text (%s) contains illegal chars for config param %s", text,
                         prm->name);
        return GEN_CFG_STATUS_TEXT;
    }
    char *val = GEN_STRDUP(text);
    GEN_ASSERT(L_PTR(val), 2);
    if (L_PTR(prm->val))
        GEN_FREE(prm->val);
    prm->val = val;
    return E_OK;
}

int text_get(void *out, const gen_cfg_param_struc *prm)
{
    *(const char **)out = (const char *)prm->val;
    return E_OK;
}

const cfg_type_ops gen_cfg_type_ops[] = {
    {int_set, int_get}, {real_set, real_get}, {bool_set, bool_get}, {text_set, text_get}};

/* Runs the type's set operation; on success the row's check routine. The
 * typed value is replaced only on success, so a refused text keeps the old. */
int cfg_check_and_set(const char *text, gen_cfg_param_struc *prm, bool store)
{
    GEN_ASSERT(prm->type >= GEN_CFG_INT && prm->type <= GEN_CFG_TEXT, GEN_CFG_STATUS_ARG);
    gen_cfg_param_struc probe = *prm;
    probe.val = nullptr;
    int st = gen_cfg_type_ops[prm->type].set(text, &probe);
    if (st == E_OK && L_PTR(prm->check_rtn))
        st = prm->check_rtn(prm->name, text);
    if (st != E_OK || !store) {
        if (L_PTR(probe.val))
            GEN_FREE(probe.val);
        return st;
    }
    if (L_PTR(prm->val))
        GEN_FREE(prm->val);
    prm->val = probe.val;
    return E_OK;
}

const char *effective_text(const gen_cfg_param_struc *prm)
{
    if (L_PTR(prm->user_val))
        return prm->user_val;
    if (L_PTR(prm->host_val))
        return prm->host_val;
    if (L_PTR(prm->sys_val))
        return prm->sys_val;
    return L_PTR(prm->def_val) ? prm->def_val : "";
}

/* gen__cfg_apply: parses the given text, or the effective one, into val. */
int cfg_apply(const char *text, gen_cfg_param_struc *prm)
{
    return cfg_check_and_set(L_PTR(text) ? text : effective_text(prm), prm, true);
}

char *dup_field(const char *text, const char *field)
{
    if (!L_PTR(text))
        return nullptr;
    char *copy = GEN_STRDUP(text);
    if (!L_PTR(copy))
        gen__log_report("INTERNAL", "(copy of %s) at %s %d\n", field, __FILE__, __LINE__);
    return copy;
}

char *level_file(int level)
{
    switch (level) {
    case GEN_CFG_LEVEL_USER:
    case GEN_CFG_LEVEL_JOX:
        return cfg_user_file;
    case GEN_CFG_LEVEL_HOST:
        return cfg_host_file;
    case GEN_CFG_LEVEL_SYS:
        return cfg_sys_file;
    default:
        return nullptr;
    }
}

char **level_value(gen_cfg_param_struc *prm, int level)
{
    switch (level) {
    case GEN_CFG_LEVEL_USER:
    case GEN_CFG_LEVEL_JOX:
        return &prm->user_val;
    case GEN_CFG_LEVEL_HOST:
        return &prm->host_val;
    default:
        return &prm->sys_val;
    }
}

/* Takes the file locks of the levels (system, host, user); the viewer level
 * takes none. A failure releases those already taken. */
int cfg_lock(int levels, int mode)
{
    if (!L_PTR(lock_rtn))
        return E_OK;
    const int order[] = {GEN_CFG_LEVEL_SYS, GEN_CFG_LEVEL_HOST, GEN_CFG_LEVEL_USER};
    int taken = 0;
    for (int bit : order) {
        if (!(levels & bit))
            continue;
        int st = lock_rtn(level_file(bit), mode);
        if (st != E_OK) {
            for (int b2 : order)
                if ((taken & b2) && L_PTR(unlock_rtn))
                    unlock_rtn(level_file(b2), mode);
            GEN_TRACE();
            return st;
        }
        taken |= bit;
    }
    return E_OK;
}

int cfg_unlock(int levels, int mode)
{
    if (!L_PTR(unlock_rtn))
        return E_OK;
    int last = E_OK;
    const int order[] = {GEN_CFG_LEVEL_SYS, GEN_CFG_LEVEL_HOST, GEN_CFG_LEVEL_USER};
    for (int bit : order) {
        if (!(levels & bit))
            continue;
        int st = unlock_rtn(level_file(bit), mode);
        if (st != E_OK)
            last = st;
    }
    return last;
}

bool is_one_level(int level)
{
    return level == GEN_CFG_LEVEL_USER || level == GEN_CFG_LEVEL_HOST || level == GEN_CFG_LEVEL_SYS ||
           level == GEN_CFG_LEVEL_JOX;
}

void strip_blanks(std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    s = s.substr(b, e - b + 1);
}

} // namespace

/* gen__cfg_set_is_jox
 *     Sets the viewer flag: only rows allowing the viewer level register. */
int gen__cfg_set_is_jox(int flag)
{
    is_jox = flag ? 1 : 0;
    return E_OK;
}

/* gen__cfg_files
 *     Stores the three level files and the lock and unlock routines. */
int gen__cfg_files(const char *sys_file, const char *host_file, const char *user_file, gen_cfg_lock_rtn lock,
                   gen_cfg_lock_rtn unlock)
{
    GEN_ASSERT(L_PTR(sys_file) && L_PTR(host_file) && L_PTR(user_file), GEN_CFG_STATUS_ARG);
    GEN_CHECK(STRLEN(sys_file) <= (sizeof(cfg_sys_file) - 1));
    GEN_CHECK(STRLEN(host_file) <= (sizeof(cfg_host_file) - 1));
    GEN_CHECK(STRLEN(user_file) <= (sizeof(cfg_user_file) - 1));
    gen__str_cpy(cfg_sys_file, sys_file, (int)sizeof(cfg_sys_file) - 1);
    gen__str_cpy(cfg_host_file, host_file, (int)sizeof(cfg_host_file) - 1);
    gen__str_cpy(cfg_user_file, user_file, (int)sizeof(cfg_user_file) - 1);
    lock_rtn = lock;
    unlock_rtn = unlock;
    return E_OK;
}

/* gen__cfg_user_file
 *     The viewer's one file; requires the viewer flag. */
int gen__cfg_user_file(const char *user_file)
{
    GEN_ASSERT(is_jox, GEN_CFG_STATUS_ARG);
    GEN_ASSERT(L_PTR(user_file), GEN_CFG_STATUS_ARG);
    GEN_CHECK(STRLEN(user_file) <= (sizeof(cfg_user_file) - 1));
    gen__str_cpy(cfg_user_file, user_file, (int)sizeof(cfg_user_file) - 1);
    return E_OK;
}

/* gen__cfg_find
 *     Index of a registered parameter (names compared without case), or -1. */
int gen__cfg_find(const char *name)
{
    if (!L_PTR(name))
        return -1;
    for (int i = 0; i < num_params; i++)
        if (strcasecmp(params[i].name, name) == 0)
            return i;
    return -1;
}

/* gen__cfg_params_set
 *     Registers a table of rows: copies them, applies the defaults and runs the
 *     change routines; the table is then sorted by name. 172004 for a name
 *     registered already (rows before it stay). */
int gen__cfg_params_set(const gen_cfg_param_struc *prm_list, int num_prm_list)
{
    GEN_ASSERT(L_PTR(prm_list) && num_prm_list > 0, GEN_CFG_STATUS_ARG);
    for (int i = 0; i < num_prm_list; i++) {
        const gen_cfg_param_struc *src = &prm_list[i];
        GEN_ASSERT(L_PTR(src->name), GEN_CFG_STATUS_ARG);
        if (is_jox && !(src->loc_mask & GEN_CFG_LEVEL_JOX))
            continue;
        if (gen__cfg_find(src->name) >= 0) {
            gen__log_report("ERROR", "Configuration param %s appears twice\n", src->name);
            return GEN_CFG_STATUS_TWICE;
        }
        if (num_params == alloc_params) {
            int grow = std::min(std::max(alloc_params * 2, 20), 1000000);
            auto *n = (gen_cfg_param_struc *)GEN_REALLOC(params, sizeof(gen_cfg_param_struc) *
                                                                     (size_t)(alloc_params + grow));
            GEN_ASSERT(L_PTR(n), GEN_CFG_STATUS_ALLOC);
            params = n;
            alloc_params += grow;
        }
        gen_cfg_param_struc *row = &params[num_params];
        *row = *src;
        row->user_val = row->host_val = row->sys_val = nullptr;
        row->val = nullptr;
        row->set_mask = 0;
        row->name = dup_field(src->name, "name");
        row->desc = dup_field(src->desc, "desc");
        row->legal_chars = dup_field(src->legal_chars, "legal_chars");
        row->def_val = dup_field(src->def_val, "def_val");
        if (!L_PTR(row->name) || (L_PTR(src->desc) && !L_PTR(row->desc)) ||
            (L_PTR(src->legal_chars) && !L_PTR(row->legal_chars)) ||
            (L_PTR(src->def_val) && !L_PTR(row->def_val)))
            return 2;
        num_params++;
        GEN_RAISE(cfg_apply(nullptr, row));
        if (L_PTR(row->change_rtn))
            GEN_RAISE(row->change_rtn(row->name, L_PTR(row->def_val) ? row->def_val : ""));
    }
    std::sort(params, params + num_params, [](const gen_cfg_param_struc &a, const gen_cfg_param_struc &b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    return E_OK;
}

/* gen__cfg_params_get
 *     Hands out the registered table and its count (owned by the module). */
int gen__cfg_params_get(gen_cfg_param_struc **prm_list_p, int *num_prms_p)
{
    GEN_ASSERT(L_PTR(prm_list_p) && L_PTR(num_prms_p), GEN_CFG_STATUS_ARG);
    *prm_list_p = params;
    *num_prms_p = num_params;
    return E_OK;
}

/* gen__cfg_get
 *     Copies the typed value of a parameter into val (int, double, bool or a
 *     text pointer valid until the parameter is next set). An unregistered
 *     name sets *found false, leaves val untouched and returns 0. */
int gen__cfg_get(const char *name, void *val, bool *found)
{
    int ix = gen__cfg_find(name);
    if (L_PTR(found))
        *found = ix >= 0;
    if (gen__log_debug_on("gen_cfg"))
        gen__log_report("NONE", "Used configuration parameter #%d %s\n", ix, L_PTR(name) ? name : "");
    if (ix < 0)
        return E_OK;
    GEN_ASSERT(L_PTR(val), GEN_CFG_STATUS_ARG);
    GEN_RAISE(gen_cfg_type_ops[params[ix].type].get(val, &params[ix]));
    return E_OK;
}

/* gen__cfg_get_text
 *     The effective value of a parameter as text, whatever its type: an
 *     integer in decimal, a real as "%.15g" (locale-free), a yes/no switch as
 *     "yes" or "no", a text as it is. *found_p is set when the name is
 *     registered and the text is not empty. */
int gen__cfg_get_text(const char *name, std::string *val, bool *found_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(val) && L_PTR(found_p), GEN_CFG_STATUS_ARG);
    val->clear();
    *found_p = false;
    const int ix = gen__cfg_find(name);
    if (ix < 0)
        return E_OK;
    bool found = false;
    switch (params[ix].type) {
    case GEN_CFG_INT: {
        int v = 0;
        GEN_RAISE(gen__cfg_get(name, &v, &found));
        *val = std::to_string(v);
        break;
    }
    case GEN_CFG_REAL: {
        double d = 0;
        GEN_RAISE(gen__cfg_get(name, &d, &found));
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::general, 15);
        val->assign(buf, res.ptr);
        break;
    }
    case GEN_CFG_BOOL: {
        bool b = false;
        GEN_RAISE(gen__cfg_get(name, &b, &found));
        *val = b ? "yes" : "no";
        break;
    }
    default: {
        const char *t = nullptr;
        GEN_RAISE(gen__cfg_get(name, &t, &found));
        if (L_PTR(t))
            *val = t;
        break;
    }
    }
    *found_p = found && !val->empty();
    return E_OK;
}

/* gen__cfg_check_value
 *     Checks a value text against the parameter's type, bounds and check
 *     routine without storing it; 172003 for an unregistered name. */
int gen__cfg_check_value(const char *name, const char *value)
{
    int ix = gen__cfg_find(name);
    if (ix < 0)
        return GEN_CFG_STATUS_UNKNOWN;
    GEN_ASSERT(L_PTR(value), GEN_CFG_STATUS_ARG);
    return cfg_check_and_set(value, &params[ix], false);
}

/* gen__cfg_level_legal
 *     0 when every given level is allowed, 172009 when not, 172003 when the
 *     name is not registered. */
int gen__cfg_level_legal(const char *name, int levels)
{
    int ix = gen__cfg_find(name);
    if (ix < 0)
        return GEN_CFG_STATUS_UNKNOWN;
    return (levels & ~params[ix].loc_mask) ? GEN_CFG_STATUS_LEVEL : E_OK;
}

/* gen__cfg_set_level
 *     Sets a value text at one level (none clears the level); the change
 *     routine runs when the effective value changes. An unregistered name or
 *     a level the row does not allow is ignored with 0. */
int gen__cfg_set_level(const char *name, const char *value, int level)
{
    GEN_ASSERT(is_one_level(level), GEN_CFG_STATUS_ARG);
    int ix = gen__cfg_find(name);
    if (ix < 0) {
        if (gen__log_debug_on("gen_cfg"))
            gen__log_report("WARNING", "Unrecognized configuration parameter %s \n", L_PTR(name) ? name : "");
        return E_OK;
    }
    gen_cfg_param_struc *prm = &params[ix];
    if (!(prm->loc_mask & level)) {
        gen__log_report("WARNING", "Illegal mode for parameter %s, ignored\n", prm->name);
        return E_OK;
    }
    bool given = L_PTR(value);
    if (given)
        GEN_RAISE(cfg_check_and_set(value, prm, false));

    char **slot = level_value(prm, level);
    bool changed;
    auto differs = [&](const char *old) {
        if (!L_PTR(old))
            return given;
        if (!given)
            return true;
        return std::strcmp(old, value) != 0;
    };
    if (level == GEN_CFG_LEVEL_USER || level == GEN_CFG_LEVEL_JOX)
        changed = differs(prm->user_val);
    else if (level == GEN_CFG_LEVEL_HOST)
        changed = !L_PTR(prm->user_val) && differs(prm->host_val);
    else
        changed = !L_PTR(prm->user_val) && !L_PTR(prm->host_val) && differs(prm->sys_val);

    if (changed && L_PTR(prm->before_rtn))
        GEN_RAISE(prm->before_rtn(prm->name, given ? value : ""));

    char *copy = nullptr;
    if (given) {
        copy = GEN_STRDUP(value);
        GEN_ASSERT(L_PTR(copy), 2);
    }
    if (L_PTR(*slot))
        GEN_FREE(*slot);
    *slot = copy;
    int bit = level == GEN_CFG_LEVEL_JOX ? GEN_CFG_LEVEL_USER : level;
    if (given)
        prm->set_mask |= bit;
    else
        prm->set_mask &= ~bit;
    GEN_RAISE(cfg_apply(nullptr, prm));
    if (changed && L_PTR(prm->change_rtn))
        GEN_RAISE(prm->change_rtn(prm->name, given ? value : ""));
    return E_OK;
}

/* gen__cfg_read_file
 *     Reads one level's file: "name = value" lines, "#" comments; a missing
 *     file is no error. A refused value is traced and reading goes on. */
int gen__cfg_read_file(int level)
{
    GEN_ASSERT(is_one_level(level), GEN_CFG_STATUS_ARG);
    const char *path = level_file(level);
    if (STREMPTY(path) || gen__unix_access(path, 0) != 0)
        return E_OK;
    int lock_levels = level == GEN_CFG_LEVEL_JOX ? 0 : level;
    GEN_RAISE(cfg_lock(lock_levels, 'r'));
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("INTERNAL", "(fp != NULL) at %s %d\n", __FILE__, __LINE__);
        cfg_unlock(lock_levels, 'r');
        return GEN_CFG_STATUS_ARG;
    }
    char piece[499];
    while (std::fgets(piece, sizeof(piece), fp)) {
        std::string line(piece);
        strip_blanks(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        strip_blanks(name);
        strip_blanks(value);
        if (!GEN_CHECK(name.size() <= 199))
            name.resize(199);
        if (!GEN_CHECK(value.size() <= 199))
            value.resize(199);
        if (gen__cfg_set_level(name.c_str(), value.c_str(), level) != E_OK)
            GEN_TRACE();
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    cfg_unlock(lock_levels, 'r');
    return E_OK;
}

/* gen__cfg_write_file
 *     Rewrites one level's file with every parameter holding a value there,
 *     sorted by name, after a ".BAK" copy of the old file. Nothing is written
 *     when no parameter holds a value at the level. */
int gen__cfg_write_file(int level)
{
    GEN_ASSERT(is_one_level(level), GEN_CFG_STATUS_ARG);
    int bit = level == GEN_CFG_LEVEL_JOX ? GEN_CFG_LEVEL_USER : level;
    bool any = false;
    for (int i = 0; i < num_params; i++)
        if (params[i].set_mask & bit)
            any = true;
    if (!any)
        return E_OK;
    const char *path = level_file(level);
    GEN_ASSERT(!STREMPTY(path), GEN_CFG_STATUS_ARG);
    if (gen__unix_access(path, 0) == 0) {
        std::string bak = std::string(path) + ".BAK";
        GEN_RAISE(gen__fs_copy_file(path, bak.c_str()));
    }
    FILE *fp = gen__fs_fopen(path, "w", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("INTERNAL", "(fp != NULL) at %s %d\n", __FILE__, __LINE__);
        return GEN_CFG_STATUS_ARG;
    }
    bool failed = false;
    for (int i = 0; i < num_params; i++) {
        gen_cfg_param_struc *prm = &params[i];
        if (!(prm->set_mask & bit))
            continue;
        if (!GEN_CHECK(prm->loc_mask & level))
            continue;
        if (std::fprintf(fp, "%s=%s\n", prm->name, *level_value(prm, level)) < 0)
            failed = true;
    }
    if (gen__fs_fclose(fp, __FILE__, __LINE__) != E_OK || failed) {
        GEN_SYS_ERROR("write");
        return GEN_CFG_STATUS_ARG;
    }
    return E_OK;
}

/* gen__cfg_load
 *     Reads the files of the given levels: the viewer level alone when bit 8
 *     is present, else system, host and user in that order. */
int gen__cfg_load(int levels)
{
    if (levels & GEN_CFG_LEVEL_JOX) {
        GEN_RAISE(gen__cfg_read_file(GEN_CFG_LEVEL_JOX));
        return E_OK;
    }
    if (levels & GEN_CFG_LEVEL_SYS)
        GEN_RAISE(gen__cfg_read_file(GEN_CFG_LEVEL_SYS));
    if (levels & GEN_CFG_LEVEL_HOST)
        GEN_RAISE(gen__cfg_read_file(GEN_CFG_LEVEL_HOST));
    if (levels & GEN_CFG_LEVEL_USER)
        GEN_RAISE(gen__cfg_read_file(GEN_CFG_LEVEL_USER));
    return E_OK;
}

/* gen__cfg_save
 *     Sets one level's value and rewrites that level's file under the locks:
 *     the file is read again first. 172003 unregistered, 172009 not allowed. */
int gen__cfg_save(const char *name, const char *value, int level)
{
    GEN_ASSERT(is_one_level(level), GEN_CFG_STATUS_ARG);
    int ix = gen__cfg_find(name);
    if (ix < 0)
        return GEN_CFG_STATUS_UNKNOWN;
    if (!(params[ix].loc_mask & level))
        return GEN_CFG_STATUS_LEVEL;
    int lock_levels = level == GEN_CFG_LEVEL_JOX ? 0 : level;
    GEN_RAISE(cfg_lock(lock_levels, 'w'));
    int st = gen__cfg_read_file(level);
    if (st == E_OK)
        st = gen__cfg_set_level(name, value, level);
    if (st == E_OK)
        st = gen__cfg_write_file(level);
    int ust = cfg_unlock(lock_levels, 'w');
    if (st == E_OK)
        st = ust;
    if (st != E_OK)
        GEN_TRACE();
    return st;
}

namespace
{
int illegal_value(const char *name, const char *value)
{
    gen__err_ext_set(GEN_CFG_STATUS_TEXT, "Illegal value %s for config param %s", L_PTR(value) ? value : "",
                     L_PTR(name) ? name : "<unknown>");
    return GEN_CFG_STATUS_TEXT;
}
} // namespace

/* gen__cfg_check_lyrtype
 *     Check routine: "sig", "sp" or "sm" in any case, else 172008. */
int gen__cfg_check_lyrtype(const char *name, const char *value)
{
    if (L_PTR(value) && (strcasecmp(value, "sig") == 0 || strcasecmp(value, "sp") == 0 ||
                         strcasecmp(value, "sm") == 0))
        return E_OK;
    return illegal_value(name, value);
}

/* gen__cfg_check_no_underscore
 *     Check routine: any value without "_", else 172008. */
int gen__cfg_check_no_underscore(const char *name, const char *value)
{
    if (L_PTR(value) && !std::strchr(value, '_'))
        return E_OK;
    return illegal_value(name, value);
}

/* gen__cfg_reset
 *     Drops every registered row and the file paths (for tests that build
 *     their own table). */
int gen__cfg_reset(void)
{
    for (int i = 0; i < num_params; i++) {
        gen_cfg_param_struc *p = &params[i];
        for (void *m : {(void *)p->name, (void *)p->desc, (void *)p->legal_chars, (void *)p->def_val,
                        (void *)p->user_val, (void *)p->host_val, (void *)p->sys_val, p->val})
            if (L_PTR(m))
                GEN_FREE(m);
    }
    if (L_PTR(params))
        GEN_FREE(params);
    params = nullptr;
    num_params = alloc_params = 0;
    cfg_sys_file[0] = cfg_host_file[0] = cfg_user_file[0] = '\0';
    lock_rtn = unlock_rtn = nullptr;
    is_jox = 0;
    return E_OK;
}

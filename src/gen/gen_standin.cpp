/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

/* ---- gen_cfg: viewer flag ---- */

int gen__cfg_set_is_jox(int flag)
{
    (void)flag;
    return E_OK;
}

/* ---- gen_cfg: a small table of parameters a test may set ---- */

static std::map<std::string, std::string> &gen_cfg_standin_table()
{
    static std::map<std::string, std::string> table;
    return table;
}

/* The boolean parameters the runtime library reads; every other one is a text. */
static bool gen_cfg_standin_is_bool(const std::string &name)
{
    static const char *const names[] = {"ent_name_correct", "error_sound_enable", "wox_user_dir_mask",
                                        "iol_compress_hxt_files"};
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

int gen__cfg_get(const char *name, void *val, bool *found)
{
    auto &t = gen_cfg_standin_table();
    auto it = L_PTR(name) ? t.find(name) : t.end();
    if (L_PTR(found))
        *found = it != t.end();
    if (it == t.end() || !L_PTR(val))
        return 0;
    if (gen_cfg_standin_is_bool(it->first)) {
        const char *v = it->second.c_str();
        *(bool *)val = !strcasecmp(v, "yes") || !strcasecmp(v, "true") || !strcmp(v, "1");
    } else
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

/* ---- start-up services of later modules: each does nothing ---- */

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

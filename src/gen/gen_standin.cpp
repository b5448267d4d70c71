/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

/* ---- gen_cfg: viewer flag ---- */

int gen__cfg_set_is_jox(int flag)
{
    (void)flag;
    return E_OK;
}

/* ---- gen_cfg: no parameter is registered ---- */

int gen__cfg_get(const char *name, void *val, bool *found)
{
    (void)name;
    (void)val;
    if (L_PTR(found))
        *found = false;
    return E_OK;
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

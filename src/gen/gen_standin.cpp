/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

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

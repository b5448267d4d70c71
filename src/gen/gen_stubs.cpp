/* gen_stubs.cpp
 *     The full system's privilege and shell-script list routines, which this
 *     system carries as stubs: every command is enabled, nobody is superuser,
 *     and the list routines only report that they were reached. */
#include "gen.h"

#include <cstdio>

static void stub_print(const char *name)
{
    std::printf("***** STUB ***** %s *****\n", name);
    std::fflush(stdout);
}

/* gen__priv_comm2enable
 *     Every command is enabled: writes true through enable_p. */
int gen__priv_comm2enable(const char *, int, unsigned char *enable_p)
{
    if (L_PTR(enable_p))
        *enable_p = 1;
    return E_OK;
}

/* gen__priv_get_su
 *     The user is not the superuser: writes false through su_p. */
int gen__priv_get_su(unsigned char *su_p)
{
    if (L_PTR(su_p))
        *su_p = 0;
    return E_OK;
}

int gen__csh_list_reset(void *)
{
    stub_print("gen__csh_list_reset");
    return E_OK;
}

int gen__csh_list_val_add(void *, const char *, const char *)
{
    stub_print("gen__csh_list_val_add");
    return E_OK;
}

int gen__csh_list_out(FILE *, void *)
{
    stub_print("gen__csh_list_out");
    return E_OK;
}

int gen__csh_list_free(void *)
{
    stub_print("gen__csh_list_free");
    return E_OK;
}

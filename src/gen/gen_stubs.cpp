/* gen_stubs.cpp
 *     Stubs of the full system's functions: the report every printing stub
 *     makes, and the privilege and shell-script list routines, which this
 *     system carries as stubs: every command is enabled, nobody is superuser,
 *     and the list routines only report that they were reached. */
#include "gen.h"

#include <cstdio>

/* jox__stubs_print
 *     Reports that a stub of the full system was reached: one line with its
 *     name on standard output. */
void jox__stubs_print(const char *name)
{
    std::printf("***** STUB ***** %s *****\n", name ? name : "");
    std::fflush(stdout);
}

/* jox__stubs_silent
 *     A stub that reports nothing. */
void jox__stubs_silent(const char *)
{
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
    jox__stubs_print("gen__csh_list_reset");
    return E_OK;
}

int gen__csh_list_val_add(void *, const char *, const char *)
{
    jox__stubs_print("gen__csh_list_val_add");
    return E_OK;
}

int gen__csh_list_out(FILE *, void *)
{
    jox__stubs_print("gen__csh_list_out");
    return E_OK;
}

int gen__csh_list_free(void *)
{
    jox__stubs_print("gen__csh_list_free");
    return E_OK;
}

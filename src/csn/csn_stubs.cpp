/* csn_stubs.cpp
 *     The full system's lock and login services: each names itself and
 *     succeeds. */
#include "csn.h"

int csn__lock_lock(int mode, int kind, int type, const char *name, int flags)
{
    (void)mode, (void)kind, (void)type, (void)name, (void)flags;
    jox__stubs_print("csn__lock_lock");
    return E_OK;
}

int csn__lock_unlock(int mode, int type, const char *name, int flags)
{
    (void)mode, (void)type, (void)name, (void)flags;
    jox__stubs_print("csn__lock_unlock");
    return E_OK;
}

int csn__login_check_autologout_config(int flag)
{
    (void)flag;
    jox__stubs_print("csn__login_check_autologout_config");
    return E_OK;
}

int csn__login_get_user(char ***names_p, int *num_p)
{
    (void)names_p, (void)num_p;
    jox__stubs_print("csn__login_get_user");
    return E_OK;
}

int csn__login_name(char *name)
{
    (void)name;
    jox__stubs_print("csn__login_name");
    return E_OK;
}

int csn__lock_checkinout_comm(int, int, const char *, int)
{
    jox__stubs_print("csn__lock_checkinout_comm");
    return E_OK;
}

int csn__lock_checkinout(int, const char *, int *, char *)
{
    jox__stubs_print("csn__lock_checkinout");
    return E_OK;
}

int csn__lock_show_checks(int, const char *, int, const char *)
{
    jox__stubs_print("csn__lock_show_checks");
    return E_OK;
}

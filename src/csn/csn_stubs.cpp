/* csn_stubs.cpp
 *     The full system's lock, login, form, flow, privilege, communication,
 *     event and revision-control services: each names itself and
 *     succeeds. */
#include "csn.h"

// Every argument is cast to void because none is read; the call only prints its own name through
// jox__stubs_print and returns E_OK, so no lock is ever taken or refused.
int csn__lock_lock(int mode, int kind, int type, const char *name, int flags)
{
    (void)mode, (void)kind, (void)type, (void)name, (void)flags;
    jox__stubs_print("csn__lock_lock");
    return E_OK;
}

// This unlocks nothing and returns E_OK for any name or mode, so it needs no matching earlier lock
// call.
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

// Neither names_p nor num_p is written, so a caller sees only the values it set before calling.
int csn__login_get_user(char ***names_p, int *num_p)
{
    (void)names_p, (void)num_p;
    jox__stubs_print("csn__login_get_user");
    return E_OK;
}

// The name buffer is left as the caller passed it.
int csn__login_name(char *name)
{
    (void)name;
    jox__stubs_print("csn__login_name");
    return E_OK;
}

// The parameters are unnamed, so they need no void casts; like the others, this prints its name
// and returns E_OK.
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

// Returns E_OK for any privilege code, so every privilege check passes.
int csn__priv_check(int)
{
    jox__stubs_print("csn__priv_check");
    return E_OK;
}

// Returns E_OK without reading the user or password text, so any pair is accepted.
int csn__login_pass(const char *, const char *)
{
    jox__stubs_print("csn__login_pass");
    return E_OK;
}

// The output buffer is not written and keeps its earlier contents.
int csn__lock_type2name(int, char *)
{
    jox__stubs_print("csn__lock_type2name");
    return E_OK;
}

int csn__flow_auto_update(const char *, const char *)
{
    jox__stubs_print("csn__flow_auto_update");
    return E_OK;
}

int csn__flow_delete(const char *, const char *)
{
    jox__stubs_print("csn__flow_delete");
    return E_OK;
}

int csn__flow_close_comm(int, int)
{
    jox__stubs_print("csn__flow_close_comm");
    return E_OK;
}

int csn__form_close_comm(int, int)
{
    jox__stubs_print("csn__form_close_comm");
    return E_OK;
}

int csn__form_auto_update(const char *, const char *)
{
    jox__stubs_print("csn__form_auto_update");
    return E_OK;
}

int csn__form_rename_do(const char *, const char *, const char *)
{
    jox__stubs_print("csn__form_rename_do");
    return E_OK;
}

/* ---- the full system's communication, event and revision-control services ---- */

int csl__com_get_my_id(void *)
{
    // The id out-pointer is not written.
    jox__stubs_print("csl__com_get_my_id");
    return E_OK;
}

// The list and count outputs stay as the caller set them.
int csl__com_user_list(char ***, int *)
{
    jox__stubs_print("csl__com_user_list");
    return E_OK;
}

int csl__com_user_list_free(char **, int)
{
    jox__stubs_print("csl__com_user_list_free");
    return E_OK;
}

int csl__event_list(char ***, int *)
{
    jox__stubs_print("csl__event_list");
    return E_OK;
}

int csl__event_add(const char *, void *)
{
    jox__stubs_print("csl__event_add");
    return E_OK;
}

int csl__event_remove(const char *)
{
    jox__stubs_print("csl__event_remove");
    return E_OK;
}

// No event is sent; all six arguments are ignored.
int csl__event_send(const char *, const void *, int, const char *, const char *, const char *)
{
    jox__stubs_print("csl__event_send");
    return E_OK;
}

// Neither the lock list nor its count is written.
int csl__rcs_get_mode(const char *, csl_rcs_lock_struc **, int *)
{
    jox__stubs_print("csl__rcs_get_mode");
    return E_OK;
}

int csl__rcs_checkout(const char *)
{
    jox__stubs_print("csl__rcs_checkout");
    return E_OK;
}

// Check-in, like check-out, returns E_OK for any path without reading it.
int csl__rcs_checkin(const char *)
{
    jox__stubs_print("csl__rcs_checkin");
    return E_OK;
}

/* dml_data_hook.cpp
 *     The application's routines, registered by name at start-up, and the
 *     small wrappers through which the data model calls them; the two
 *     optional layer callbacks. */
#include "dml.h"

#include <strings.h>

enum {
    DML_HOOK_BREAK,
    DML_HOOK_LIB_LIST,
    DML_HOOK_LIB_READ,
    DML_HOOK_SYM_SYMS_LIST,
    DML_HOOK_LYR_SYMS_LIST,
    DML_HOOK_LYRS_LIST,
    DML_HOOK_STP_STPS_LIST,
    DML_HOOK_LOGIN_NAME,
    DML_HOOK_GROUP_NAME,
    DML_HOOK_LOCK,
    DML_HOOK_SELECT_CHANGE,
    DML_HOOK_SELECT_CB,
    DML_HOOK_STP_ONLINE,
    DML_HOOK_ATTR_EXISTS,
    DML_HOOK_JOB_PATH,
    DML_HOOK_NUM
};

static const char *const dml_data_hook_names[DML_HOOK_NUM] = {
    "break_rtn", "lib_list",   "lib_read",  "sym_syms_list", "lyr_syms_list", "lyrs_list",       "stp_stps_list",
    "login_name", "group_name", "lock_rtn", "select_change", "select_cb",     "stp_online",      "attr_exists_rtn",
    "job_path_rtn"};

static void *dml_data_hooks[DML_HOOK_NUM];
static dml_lyr_cb_rtn dml_data_lyr_cb = nullptr;
static dml_lyr_cb_rtn dml_data_lyr_cb2 = nullptr;

/* dml__data_set_hooks
 *     Registers {name, routine} pairs; names are compared without regard to
 *     case. An unknown name is reported and skipped. Returns 0 or 40001. */
int dml__data_set_hooks(const dml_data_hook *args, int num_args)
{
    GEN_ASSERT(args != NULL && num_args >= 0, DML_DATA_STATUS_ARG);
    for (int i = 0; i < num_args; i++) {
        int slot = -1;
        for (int k = 0; k < DML_HOOK_NUM && slot < 0; k++)
            if (L_PTR(args[i].name) && strcasecmp(args[i].name, dml_data_hook_names[k]) == 0)
                slot = k;
        if (slot < 0) {
            GEN_CHECK(0);
            gen__log_report("INTERNAL", "variable does not exist - %s", L_PTR(args[i].name) ? args[i].name : "");
            continue;
        }
        if (slot == DML_HOOK_SELECT_CHANGE)
            GEN_RAISE(dml__f_set_select_change(args[i].routine));
        else if (slot == DML_HOOK_SELECT_CB)
            GEN_RAISE(dml__f_set_select_cb(args[i].routine));
        else
            dml_data_hooks[slot] = args[i].routine;
    }
    return E_OK;
}

/* dml__data_break
 *     Non-zero when the user asked to stop; 0 without a "break_rtn". */
int dml__data_break(int count)
{
    dml_break_rtn rtn = (dml_break_rtn)dml_data_hooks[DML_HOOK_BREAK];
    return rtn ? rtn(count) : 0;
}

/* dml__data_sym_syms_list
 *     Names of the symbols a symbol uses on disk; the empty list for a job
 *     never saved or without the hook. The caller frees the list. */
int dml__data_sym_syms_list(int jobid, const char *sym_name, char ***list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR(list_p) && L_PTR(num_list_p), DML_DATA_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    uint8_t on_disk = 0;
    GEN_RAISE(dml__data_get_on_disk(jobid, &on_disk));
    dml_sym_syms_list_rtn sym_syms_list = (dml_sym_syms_list_rtn)dml_data_hooks[DML_HOOK_SYM_SYMS_LIST];
    if (!on_disk || !sym_syms_list)
        return E_OK;
    GEN_RAISE(sym_syms_list(jobid, sym_name, list_p, num_list_p));
    return E_OK;
}

/* dml__data_lyr_syms_list
 *     Names of the symbols a layer's features file on disk uses. */
int dml__data_lyr_syms_list(int jobid, const char *stp_name, const char *lyr_name, char ***list_p,
                            int *num_list_p)
{
    dml_lyr_syms_list_rtn lyr_syms_list = (dml_lyr_syms_list_rtn)dml_data_hooks[DML_HOOK_LYR_SYMS_LIST];
    GEN_ASSERT(L_PTR (lyr_syms_list), DML_DATA_STATUS_ARG);
    GEN_RAISE(lyr_syms_list(jobid, stp_name, lyr_name, list_p, num_list_p));
    return E_OK;
}

/* dml__data_lyrs_list
 *     Names of the layers of a step on disk. */
int dml__data_lyrs_list(int jobid, const char *stp_name, char ***list_p, int *num_list_p)
{
    dml_lyrs_list_rtn lyrs_list = (dml_lyrs_list_rtn)dml_data_hooks[DML_HOOK_LYRS_LIST];
    GEN_ASSERT(L_PTR (lyrs_list), DML_DATA_STATUS_ARG);
    GEN_RAISE(lyrs_list(jobid, stp_name, list_p, num_list_p));
    return E_OK;
}

/* dml__data_stp_stps_list
 *     Names of the steps a step on disk places in its step-and-repeat table. */
int dml__data_stp_stps_list(int jobid, const char *stp_name, char ***list_p, int *num_list_p)
{
    dml_lyrs_list_rtn stp_stps_list = (dml_lyrs_list_rtn)dml_data_hooks[DML_HOOK_STP_STPS_LIST];
    GEN_ASSERT(L_PTR (stp_stps_list), DML_DATA_STATUS_ARG);
    GEN_RAISE(stp_stps_list(jobid, stp_name, list_p, num_list_p));
    return E_OK;
}

static void dml_data_name_copy(const char *text, char *name_p)
{
    gen__str_cpy(name_p, L_PTR(text) ? text : "", LEN_NAME);
}

/* dml__data_login_name
 *     The user's login name into a buffer of 65 characters (empty when the
 *     hook gives none). Returns 0 or 40001 without the hook. */
int dml__data_login_name(char *name_p)
{
    dml_name_rtn login_name = (dml_name_rtn)dml_data_hooks[DML_HOOK_LOGIN_NAME];
    GEN_ASSERT(L_PTR (login_name), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (name_p), DML_DATA_STATUS_ARG);
    dml_data_name_copy(login_name(), name_p);
    return E_OK;
}

/* dml__data_group_name
 *     The user's group name, as the login name. */
int dml__data_group_name(char *name_p)
{
    dml_name_rtn group_name = (dml_name_rtn)dml_data_hooks[DML_HOOK_GROUP_NAME];
    GEN_ASSERT(L_PTR (group_name), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (name_p), DML_DATA_STATUS_ARG);
    dml_data_name_copy(group_name(), name_p);
    return E_OK;
}

/* dml__data_lib_read
 *     Reads an entity of the library job through the "lib_read" hook. */
int dml__data_lib_read(int type, const char *name, int *id_p)
{
    dml_lib_read_rtn lib_read = (dml_lib_read_rtn)dml_data_hooks[DML_HOOK_LIB_READ];
    GEN_ASSERT(L_PTR (lib_read), DML_DATA_STATUS_ARG);
    int libid = dml_data_libid;
    if (!GEN_CHECK(IS_JOB (libid))) {
        gen__log_report("ERROR", "the library id was not set");
        return DML_DATA_STATUS_ARG;
    }
    return lib_read(libid, type, name, id_p);
}

/* dml__data_lib_list_disk
 *     The names of the library's entities of a type on disk through the
 *     "lib_list" hook; *registered_p = 0 (and an empty list) without it. */
int dml__data_lib_list_disk(int libid, int type, char ***list_p, int *num_list_p, bool *registered_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p) && L_PTR (registered_p), DML_DATA_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    dml_lib_list_rtn lib_list = (dml_lib_list_rtn)dml_data_hooks[DML_HOOK_LIB_LIST];
    *registered_p = lib_list != nullptr;
    if (!lib_list)
        return E_OK;
    GEN_RAISE(lib_list(libid, type, list_p, num_list_p));
    return E_OK;
}

/* dml__data_job_path_hook
 *     The application's directory of a job that is not open ("job_path_rtn");
 *     *registered_p = 0 without it. */
int dml__data_job_path_hook(const char *job_name, char *path, bool *registered_p)
{
    GEN_ASSERT(L_PTR (registered_p), DML_DATA_STATUS_ARG);
    dml_job_path_rtn job_path = (dml_job_path_rtn)dml_data_hooks[DML_HOOK_JOB_PATH];
    *registered_p = job_path != nullptr;
    return job_path ? job_path(job_name, path) : E_OK;
}

static int dml_data_job_name(int id, char *name)
{
    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    GEN_RAISE(dml__data_get_name(jobid, name));
    return E_OK;
}

/* dml__data_job_lock
 *     Locks the job of an entity through the "lock_rtn" hook. */
int dml__data_job_lock(int id, int kind)
{
    dml_lock_rtn lock_rtn = (dml_lock_rtn)dml_data_hooks[DML_HOOK_LOCK];
    GEN_ASSERT(L_PTR (lock_rtn), DML_DATA_STATUS_ARG);
    char name[LEN_NAME + 1];
    GEN_RAISE(dml_data_job_name(id, name));
    return lock_rtn(1, kind == 0 ? 1 : 0, name);
}

/* dml__data_job_unlock
 *     Unlocks the job of an entity through the "lock_rtn" hook. */
int dml__data_job_unlock(int id)
{
    dml_lock_rtn lock_rtn = (dml_lock_rtn)dml_data_hooks[DML_HOOK_LOCK];
    GEN_ASSERT(L_PTR (lock_rtn), DML_DATA_STATUS_ARG);
    char name[LEN_NAME + 1];
    GEN_RAISE(dml_data_job_name(id, name));
    return lock_rtn(0, 0, name);
}

/* dml__data_stp_online
 *     Hands a step and its online-check settings to the application; 40001
 *     while no routine is registered. */
int dml__data_stp_online(int stpid, void *record)
{
    GEN_ASSERT(IS_STP(stpid), DML_DATA_STATUS_ARG);
    dml_stp_online_rtn stp_online = (dml_stp_online_rtn)dml_data_hooks[DML_HOOK_STP_ONLINE];
    GEN_ASSERT(L_PTR (stp_online), DML_DATA_STATUS_ARG);
    GEN_RAISE(stp_online(stpid, record));
    return E_OK;
}

/* dml__data_attr_exists
 *     Whether a layer's features file on disk uses one of the named
 *     attributes; 40001 while no routine is registered. */
int dml__data_attr_exists(int lyrid, char **names, int num_names, uint8_t *exists_p)
{
    dml_attr_exists_rtn attr_exists_rtn = (dml_attr_exists_rtn)dml_data_hooks[DML_HOOK_ATTR_EXISTS];
    GEN_ASSERT(L_PTR (attr_exists_rtn), DML_DATA_STATUS_ARG);
    return attr_exists_rtn(lyrid, names, num_names, exists_p);
}

/* ---- Layer callbacks ---- */

int dml__data_set_lyr_cb(dml_lyr_cb_rtn routine)
{
    dml_data_lyr_cb = routine;
    return E_OK;
}

int dml__data_set_lyr_cb2(dml_lyr_cb_rtn routine)
{
    dml_data_lyr_cb2 = routine;
    return E_OK;
}

int dml__data_lyr_cb_call(int id, int value)
{
    if (!dml_data_lyr_cb)
        return E_OK;
    GEN_RAISE(dml_data_lyr_cb(id, value));
    return E_OK;
}

int dml__data_lyr_cb2_call(int id, int value)
{
    if (!dml_data_lyr_cb2)
        return E_OK;
    GEN_RAISE(dml_data_lyr_cb2(id, value));
    return E_OK;
}

/* dml__data_lyr_cb2_board
 *     Calls the second layer callback for the step of a board layer that is
 *     not mask, silk screen, paste or document. Returns 0 or 44002. */
int dml__data_lyr_cb2_board(int lyrid, int value)
{
    GEN_ASSERT(IS_LYR (lyrid), 44002);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (lyr->context != DML_LYR_CONTEXT_BOARD || (lyr->type & (8 | 16 | 32 | 256)))
        return E_OK;
    int parent = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    return dml__data_lyr_cb2_call(parent, value);
}

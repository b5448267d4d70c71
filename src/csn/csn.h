/* csn.h
 *     The framework: the version record and application mode, the configuration
 *     parameter table, site directories and job lists.
 * Calls gen only. Statuses: csn_fw 96000, csn_ver 99000, csn_cfg 351000,
 * csn_fwutil 354000. Configuration change routines reach the application
 * through the routines handed to csn__cfg_set_rtns. Texts returned by csn__ver_* live in module storage and
 * are not freed by the caller. */
#ifndef JOX_CSN_H
#define JOX_CSN_H

#include "gen.h"

/* ---- csn_ver: the version record ---- */

#define CSN_VER_STATUS_ARG 99001 /* invalid out-pointer or argument */

#define CSN_VER_MODE_VIEWER 0 /* the viewer (view-only) */
#define CSN_VER_MODE_INITIAL 2
#define CSN_VER_MODE_DIRECT 3 /* direct access to job directories */

typedef struct {
    char csn_ver_major[20];
    char csn_ver_minor[20];
    char csn_ver_local[20];
    char csn_ver_date[20]; /* ddMmmyy */
    char csn_ver_time[20]; /* hhmmss */
    char patch_id[10];
    char os_name[80];
    char os_info[200];
    char title[LEN_DESC + 1];
    char edition[LEN_NAME + 1];
    int mode;
    int edition_type;
    int edition_flags[3];
    int error_versions[3];
} csn_ver_struc;

/* One entry of a caller's component version table. */
typedef struct {
    char proc_name[4];
    char major[11];
    char minor[11];
    char local[11];
    char date[21];
    char time[21];
} csn_ver_comp_struc;

typedef struct {
    int word;
    csn_ver_comp_struc entries[50];
} csn_ver_comp_table_struc;

typedef int (*csn_ver_about_rtn)(int major, const char *version, const char *os_name, const char *date,
                                 const char *title, const char *maker, const char *notice1, const char *notice2,
                                 const char *splash, const char *logo, const char *pixmaps_dir);

int csn__ver_set(const char *asc_ver_major, const char *asc_ver_minor, const char *asc_ver_local,
                 const char *asc_ver_date, const char *asc_ver_time);
int csn__ver_get_version(char *major, char *minor, char *local, char *date, char *time, int *major_n, int *minor_n,
                         int *local_n);
int csn__ver_get_patch_id(const char **patch_id_p);
int csn__ver_get_os_name(const char **os_name_p);
int csn__ver_get_os_info(const char **os_info_p);
int csn__ver_text(const char *title, char *buf);
int csn__ver_about_parts(int *major_p, char *version, char *os_name, char *date, char *title_out, char *maker,
                         const char *title);
int csn__ver_show_about(const char *title, csn_ver_about_rtn show_about_cb);
const char *csn__ver_title(const char *text);
int csn__ver_register(const char *name, csn_ver_comp_table_struc *table, const char *major, const char *minor,
                      const char *local, const char *date, const char *time);
int csn__ver_print(const char *name);
int csn__ver_error_text(int status, char *buf, int size);
void csn__ver_set_mode(int mode);
bool csn__ver_is_view_only(int code);
bool csn__ver_is_direct_access(int code);
const char *csn__ver_get_root(const char *sub);
const char *csn__ver_get_tmp(void);
const char *csn__ver_get_epath(void);
const char *csn__ver_get_edition(int form);
void csn__ver_set_edition_type(int kind);
void csn__ver_set_edition_flags(int flag1, int flag2, int flag3);

/* ---- csn_fw: framework job operations and messages ---- */

#define CSN_FW_STATUS_ARG 96001      /* bad argument (an empty job name among others) */
#define CSN_FW_STATUS_NO_PATH 96004  /* a path does not exist ("Path %s does not exist") */
#define CSN_FW_STATUS_EXISTS 96005   /* the job exists already ("job: %s") */
#define CSN_FW_STATUS_RELATIVE 96006 /* not allowed while job paths are relative */

typedef void (*csn_fw_err_rtn)(int a, int b, int c);
/* The checker's question before a change: (question, in/out yes flag, true on entry). */
typedef int (*csn_fw_confirm_rtn)(const char *question, bool *yes_p);
/* A new job's creator: (name, directory, user data). */
typedef int (*csn_fw_creator_rtn)(const char *name, const char *dir, void *data);

int csn__fw_init(void);
int csn__fw_lock_cb(int mode, const char *name);
int csn__fw_unlock_cb(int mode, const char *name);
int csn__fw_set_err_rtn(csn_fw_err_rtn rtn);
int csn__fw_err(int a, int b, int c);
int csn__fw_db_list(const char *pattern, char ***list_p, int *num_p, bool sort);
int csn__fw_job_create(const char *name, const char *db, void *data, csn_fw_creator_rtn creator);
int csn__fw_job_rename(const char *name, const char *new_name, const char *new_db);
int csn__fw_job_set_access(const char *name, const char *access);
int csn__fw_job_copy(const char *name, const char *new_name);
int csn__fw_job_delete(const char *name);
int csn__fw_job_remove(const char *name, bool with_dir);
int csn__fw_job_import(const char *dir, const char *db, int mode);
int csn__fw_dup_name(int type, const char *name, const char *job, char *out);
int csn__fw_basic_name(const char *name, char *out);
int csn__fw_send_message(const char *text, const char *dests);
int csn__fw_check(bool interactive, csn_fw_confirm_rtn confirm);
/* csn__fw_reset: forgets the remembered missing path (tests). */
void csn__fw_reset(void);

/* ---- csn_cfg: configuration parameter table ---- */

typedef int (*csn_cfg_rtn)(int value);

int csn__cfg_init(void);
int csn__cfg_jox_init(void);
int csn__cfg_init_files(void);
int csn__cfg_set_rtns(csn_cfg_rtn units, csn_cfg_rtn layer_matrix, csn_cfg_rtn accept, csn_cfg_rtn envelope,
                      csn_cfg_rtn fifth);
int csn__cfg_lock_cb(const char *path, int mode);
int csn__cfg_unlock_cb(const char *path, int mode);
int csn__cfg_auto_focus_cb(const char *name, const char *value);
int csn__cfg_auto_accept_cb(const char *name, const char *value);
int csn__cfg_autologout_cb(const char *name, const char *value);
int csn__cfg_units_cb(const char *name, const char *value);
int csn__cfg_matrix_name_len_cb(const char *name, const char *value);
int csn__cfg_accept_messages_cb(const char *name, const char *value);
int csn__cfg_envelope_mode_cb(const char *name, const char *value);
int csn__cfg_lyr_comment_cb(const char *name, const char *value);
void csn__cfg_toolkit_settings(int *auto_accept_p, int *auto_focus_p);
int csn__cfg_set_toolkit_rtns(csn_cfg_rtn accept, csn_cfg_rtn focus);
void csn__cfg_reset_rtns(void);

/* ---- csn_cfg: the commands of the configuration popup ----
 * The popup itself lives with the viewer's windows (jox); after a saved
 * value it is refreshed through the routine handed to
 * csn__cfg_set_popup_refresh (the parameter's name). */

#define CSN_CFG_STATUS_ARG 351001      /* bad argument or menu code */
#define CSN_CFG_STATUS_UNKNOWN 351003  /* parameter not registered, or no name */
#define CSN_CFG_STATUS_ONE_ROW 351004  /* not exactly one list row selected */

typedef int (*csn_cfg_refresh_rtn)(const char *name);

int csn__cfg_popup_register(void);
int csn__cfg_edit_comm(int cnum, int group);
int csn__cfg_get_comm(int cnum, int group);
int csn__cfg_level_of_mode(int mode, int *level_p);
int csn__cfg_set_popup_refresh(csn_cfg_refresh_rtn rtn);
/* The value text shown last in the edit screen (module storage). */
const char *csn__cfg_edit_value(void);
void csn__cfg_set_edit_value(const char *value);

/* ---- csn_fwutil: site directories and job name resolution ---- */

#define CSN_FWUTIL_STATUS_ARG 354001       /* bad argument or precondition */
#define CSN_FWUTIL_STATUS_ALLOC 354002     /* allocation failed */
#define CSN_FWUTIL_STATUS_NOT_FOUND 354003 /* job or database not found ("job: %s", "Database: %s") */
#define CSN_FWUTIL_STATUS_EXISTS 354005    /* the job's directory exists */
#define CSN_FWUTIL_STATUS_LISTED 354007    /* the job name is listed already */
#define CSN_FWUTIL_STATUS_VARIABLE 354008  /* a path's environment variable is not set ("Variable: %s") */

#define CSN_FWUTIL_MAX_DIRECT 100 /* entries of the direct job list */

typedef struct csn_job_struc {
    char name[LEN_NAME + 1];
    char db[LEN_NAME + 1];
    char path[LEN_PATH + 1];
    char access[300];
} csn_job_struc;

typedef struct csn_db_struc {
    char name[LEN_NAME + 1];
    char path[LEN_PATH + 1]; /* a leading "$" names an environment variable */
    char access[300];
} csn_db_struc;

/* One entry of the job list file "joblist". */
typedef struct csn_joblist_struc {
    char name[LEN_NAME + 1];
    char db[LEN_NAME + 1];
    char access[300];
} csn_joblist_struc;

#define CSN_FETCH_JOB 1
#define CSN_FETCH_FORM 2
#define CSN_FETCH_FLOW 3

/* One entry of a fetch list, and the filter that selects them. */
typedef struct csn_fetch_struc {
    int type;
    char name_parent[LEN_NAME + 1];
    char name[LEN_NAME + 1];
} csn_fetch_struc;

typedef struct csn_fetch_filter_struc {
    char name_parent[LEN_NAME + 1];
    int type;          /* -1 every type */
    char pattern[129]; /* empty: "*" */
} csn_fetch_filter_struc;

/* The job list's lock and unlock routines: (mode 'r' or 'w', "joblist"). */
typedef int (*csn_fwutil_lock_rtn)(int mode, const char *name);

const char *csn__fwutil_get_user_dir(void);
const char *csn__fwutil_get_host_dir(void);
const char *csn__fwutil_get_share_dir(void);
int csn__fwutil_get_path(int search_type, const char *name, char *path, int size);
int csn__fwutil_set_group(const char *name);
int csn__fwutil_find_site_file(int search_type, const char *name, char *path, int size);
int csn__fwutil_job_add(const char *path, const char *name);
int csn__fwutil_job_last(char *name);
int csn__fwutil_direct_name_next(int *index_p, char *text, bool *got_p);
int csn__fwutil_direct_path_next(int *index_p, char *text, bool *got_p);
int csn__fwutil_direct_path(const char *name, char *path);
int csn__fwutil_direct_rename(const char *name, const char *new_name);
int csn__fwutil_direct_remove(const char *name);
int csn__fwutil_expand_path(const char *in, char *out);
int csn__fwutil_db_path(const char *db, const char *name, char *path);
int csn__fwutil_job_dir(const char *name, const char *db, char *path, int size);
int csn__fwutil_job_get(const char *name, csn_job_struc *job);
int csn__fwutil_job_get_last(const char *name, csn_job_struc *job);
int csn__fwutil_job_path(const char *name, char *path);
int csn__fwutil_job_dir_free(const char *name, char *path);
void csn__fwutil_reset(void);

int csn__fwutil_find_update_file(int flags, const char *name, const char *job, char *path, int size, int *place_p);

/* ---- csn_fwlist: the job list and database list files ----
 * The lists live in module memory from one reading to the next. Lists handed
 * out by the *_get, _names, _paths, _filter, _list routines are new arrays
 * that the caller frees (name lists with gen__str_list_free). */

#define CSN_JOBLIST_ADD 1
#define CSN_JOBLIST_REPLACE 2
#define CSN_JOBLIST_REMOVE 3

int csn__fwutil_set_lock_rtns(csn_fwutil_lock_rtn lock, csn_fwutil_lock_rtn unlock);
int csn__fwutil_get_lock_rtns(csn_fwutil_lock_rtn *lock_p, csn_fwutil_lock_rtn *unlock_p);
int csn__fwutil_joblist_read(bool lock, bool stop_at_lib);
int csn__fwutil_joblist_remove_last(const char *name);
int csn__fwutil_dblist_read(void);
int csn__fwutil_joblist_write(bool lock);
int csn__fwutil_trans_start(void);
int csn__fwutil_trans_end(void);
/* csn__fwutil_joblist_entries: the job list as read last (module storage). */
int csn__fwutil_joblist_entries(const csn_joblist_struc **list_p, int *num_p);
int csn__fwutil_joblist_update(int op, const char *name, const char *new_name, const char *db, const char *access,
                               bool lock);
int csn__fwutil_joblist_add(const csn_joblist_struc *entry);
int csn__fwutil_joblist_replace(const char *name, const csn_joblist_struc *entry);
int csn__fwutil_joblist_remove(const char *name);
int csn__fwutil_joblist_find(const char *name);
int csn__fwutil_db_find(const char *name);
int csn__fwutil_dblist_get(csn_db_struc **list_p, int *num_p);
int csn__fwutil_db_names(const char *pattern, char ***list_p, int *num_p);
int csn__fwutil_db_paths(const char *pattern, char ***list_p, int *num_p);
int csn__fwutil_job_names(const char *name_pattern, const char *db_pattern, const char *user_pattern, char ***list_p,
                          int *num_p);
int csn__fwutil_joblist_filter(const csn_fetch_filter_struc *filter, int sort, csn_joblist_struc **list_p,
                               int *num_p);
int csn__fwutil_joblist_filter_db(const csn_fetch_filter_struc *filter, int sort, bool db_filter,
                                  csn_joblist_struc **list_p, int *num_p);
int csn__fwutil_joblist_last(csn_joblist_struc *entry);
int csn__fwutil_job_listed(const char *name);
int csn__fwutil_job_name_list(char ***list_p, int *num_p);
int csn__fwutil_fetch_list(int kind, const csn_fetch_filter_struc *filter, int sort, csn_fetch_struc **list_p,
                           int *num_p);
int csn__fwutil_fetch_jobs(const csn_fetch_filter_struc *filter, int sort, csn_fetch_struc **list_p, int *num_p);
int csn__fwutil_fetch_entities(const csn_fetch_filter_struc *filter, int sort, csn_fetch_struc **list_p,
                               int *num_p);
int csn__fwutil_sort_mode(int def);
void csn__fwutil_sort_jobs(csn_joblist_struc *list, int num, int mode);
bool csn__fwutil_is_lib(const char *name);
/* csn__fwutil_lists_reset: empties both lists and the warning flag (tests). */
void csn__fwutil_lists_reset(void);

/* ---- csn_fwchk: the job list consistency checker ---- */

int csn__fwutil_check(bool interactive, csn_fw_confirm_rtn confirm);

/* ---- csn_stubs: the full system's lock, login, event and revision services ---- */

/* One lock of the revision-control service. */
typedef struct csl_rcs_lock_struc {
    char kind; /* 'j' a job */
    int mode;  /* 1 checked out */
    char name[LEN_NAME + 1];
    char user[LEN_NAME + 1];
} csl_rcs_lock_struc;

int csl__event_send(const char *event, const void *data, int size, const char *user, const char *display,
                    const char *process);
int csl__event_list(char ***events_p, int *num_p);
int csl__event_add(const char *event, void *rtn);
int csl__event_remove(const char *event);
/* The locks matching a pattern: the caller's list and count are left as they are. */
int csl__rcs_get_mode(const char *pattern, csl_rcs_lock_struc **locks_p, int *num_p);
int csl__rcs_checkout(const char *job);
int csl__rcs_checkin(const char *job);
/* The sender identity (200 bytes) of a message: left as the caller gave it. */
int csl__com_get_my_id(void *id);
int csl__com_user_list(char ***users_p, int *num_p);
int csl__com_user_list_free(char **users, int num);
int csn__priv_check(int level);

int csn__lock_lock(int mode, int kind, int type, const char *name, int flags);
int csn__lock_unlock(int mode, int type, const char *name, int flags);
int csn__login_check_autologout_config(int flag);
/* The known user names (a new list and its count) and the login name: the
 * caller's values are left as they are. */
int csn__login_get_user(char ***names_p, int *num_p);
int csn__login_name(char *name);
int csn__lock_checkinout_comm(int out, int flags, const char *job, int mode);
/* The check-out state of a job (request 2): flag and holder (LEN_NAME + 1);
 * the caller initialises both. */
int csn__lock_checkinout(int request, const char *job, int *checked_out_p, char *holder_p);
int csn__lock_show_checks(int pd, const char *name, int type, const char *pattern);

#endif

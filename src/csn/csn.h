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
void csn__ver_set_mode(int mode);
bool csn__ver_is_view_only(int code);
bool csn__ver_is_direct_access(int code);
const char *csn__ver_get_root(const char *sub);
const char *csn__ver_get_tmp(void);
const char *csn__ver_get_epath(void);
const char *csn__ver_get_edition(int form);
void csn__ver_set_edition_type(int kind);
void csn__ver_set_edition_flags(int flag1, int flag2, int flag3);

/* ---- csn_fw: site framework ---- */

int csn__fw_init(void);

/* ---- csn_cfg: configuration parameter table ---- */

typedef int (*csn_cfg_rtn)(int value);

int csn__cfg_init(void);
int csn__cfg_popup(void);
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
void csn__cfg_reset_rtns(void);

/* ---- csn_cfg (stand-in): the configuration popup's commands ---- */

int csn__cfg_popup_register(void);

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
    char path[LEN_PATH + 1];
} csn_db_struc;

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

/* ---- csn_fwutil (stand-ins): job list and database list files ---- */

int csn__fwutil_joblist_read(csn_job_struc **jobs_p, int *num_p);
int csn__fwutil_dblist_read(csn_db_struc **dbs_p, int *num_p);

/* ---- csn_stubs: the full system's lock and login services ---- */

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

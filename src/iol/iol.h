/* iol.h
 *     The job database on disk, the EDA files and the XML job variant.
 * May call gen, csn, mat and dml. Statuses: iol_corsane 60000 and the other
 * iol modules as listed with the reporter. Paths handed out are written into
 * the caller's buffers of LEN_PATH + 1 bytes; nothing here is freed by callers
 * unless a routine says so.
 */
#ifndef JOX_IOL_H
#define JOX_IOL_H

#include "gen.h"

#include <cstdio>

/* ---- iol_corsane: statuses of the job database ---- */

#define IOL_CORSANE_STATUS_ARG 60001     /* failed argument or precondition */
#define IOL_CORSANE_STATUS_RENAME 60003  /* failed rename */
#define IOL_CORSANE_STATUS_OPEN 60005    /* a file that cannot be opened */
#define IOL_CORSANE_STATUS_MISSING 60008 /* a missing file; not a job */
#define IOL_CORSANE_STATUS_CANCEL 60012  /* the user cancelled a doubtful file */
#define IOL_CORSANE_STATUS_SPLIT 60013   /* a path without a file name */
#define IOL_CORSANE_STATUS_CANCEL2 60014 /* the user cancelled an unknown layer type */
#define IOL_CORSANE_STATUS_WRITE 60025   /* a failed write */
#define IOL_CORSANE_STATUS_READ 60033    /* a failed or short read */
#define IOL_CORSANE_STATUS_VERSION 60040 /* a job of a newer format version */

/* ---- iol_corsane_lock: job locks, checklist read mode, job paths ---- */

/* lock (kind "r" or "w", 1, 0, job name, 0); unlock (kind, 0, job name, 0). */
typedef int (*iol_corsane_lock_rtn)(const char *kind, int a, int b, const char *job_name, int c);
typedef int (*iol_corsane_unlock_rtn)(const char *kind, int a, const char *job_name, int b);

int iol__corsane_set_lock_cbs(iol_corsane_lock_rtn lock_cb_p, iol_corsane_unlock_rtn unlock_cb_p);
int iol__corsane_lock(const char *kind, const char *job_name);
int iol__corsane_unlock(const char *kind, const char *job_name);
int iol__corsane_set_chk_read_mode(bool flag);
bool iol__corsane_get_chk_read_mode(void);
int iol__corsane_quiet_message(int client, const char *text);
int iol__corsane_is_job_path(const char *in_path, bool *is_job);

/* ---- iol_corsane_uncompress: validated uncompression, checksum companions ---- */

typedef struct iol_checksum_struc {
    int size; /* bytes when written */
    int sum;  /* -1 checksums off, 0 empty file */
    char date[20];
    char time[20];
    char version[50];
    char user[50];
} iol_checksum_struc;

/* (parent, text, out: true for OK) status */
typedef int (*iol_corsane_question_rtn)(int parent, const char *text, bool *ok);
/* (compressed path, output path) status */
typedef int (*iol_corsane_uncompress_rtn)(const char *in_path, const char *out_path);

int iol__corsane_set_question_cb(iol_corsane_question_rtn rtn);
int iol__corsane_set_uncompress_rtn(iol_corsane_uncompress_rtn rtn);
int iol__corsane_unhide_file(const char *path);
FILE *iol__corsane_fopen_visible(const char *path, const char *mode);
int iol__corsane_uncompress_file(const char *path, char *temp_path);
int iol__corsane_read_checksum(const char *path, iol_checksum_struc *cs);
const gen_txt_field_struc *iol__corsane_checksum_fields(void);

/* ---- iol: start-up services (stand-ins) ---- */

int iol__set_question_rtn(void *rtn);

/* ---- iol_corsane: path and message services of the job files (stand-ins) ---- */

int iol__corsane_message(int level, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int iol__corsane_split_path(const char *path, char *dir, char *name);
int iol__corsane_checksum_path(const char *dir, const char *name, char *path);

#endif

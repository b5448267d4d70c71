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

#include <cstdarg>
#include <cstdint>
#include <cstdio>

/* ---- iol_corsane: statuses of the job database ---- */

#define IOL_CORSANE_STATUS_ARG 60001     /* failed argument or precondition */
#define IOL_CORSANE_STATUS_STAT 60002    /* a written file that cannot be examined */
#define IOL_CORSANE_STATUS_RENAME 60003  /* failed rename */
#define IOL_CORSANE_STATUS_OPEN 60005    /* a file that cannot be opened */
#define IOL_CORSANE_STATUS_MISSING 60008 /* a missing file; not a job */
#define IOL_CORSANE_STATUS_FORMAT 60009  /* a features record naming no symbol, contour lines out of order,
                                           a coordinate out of bounds */
#define IOL_CORSANE_STATUS_CANCEL 60012  /* the user cancelled a doubtful file */
#define IOL_CORSANE_STATUS_SPLIT 60013   /* a path without a file name */
#define IOL_CORSANE_STATUS_CANCEL2 60014 /* the user cancelled an unknown layer type */
#define IOL_CORSANE_STATUS_SYM_NUM 60024 /* a "$" line with a negative number */
#define IOL_CORSANE_STATUS_WRITE 60025   /* a failed write */
#define IOL_CORSANE_STATUS_QUOTE 60032   /* a quoted text without its closing apostrophe */
#define IOL_CORSANE_STATUS_READ 60033    /* a failed or short read */
#define IOL_CORSANE_STATUS_VERSION 60040 /* a job of a newer format version */
#define IOL_CORSANE_STATUS_NOT_OPEN 60039 /* the job named in a save is not open */
#define IOL_CORSANE_STATUS_ALLOC 314002  /* a failed allocation */

/* Formats a path into a buffer of LEN_PATH + 1 bytes; a path that does not
 * fit is reported and answered 60001. */
inline int iol_path_fmt(char *path, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
inline int iol_path_fmt(char *path, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int len = std::vsnprintf(path, LEN_PATH + 1, fmt, ap);
    va_end(ap);
    GEN_ASSERT(len >= 0 && len <= LEN_PATH, IOL_CORSANE_STATUS_ARG);
    return E_OK;
}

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
iol_corsane_question_rtn iol__corsane_get_question_cb(void);
int iol__corsane_set_uncompress_rtn(iol_corsane_uncompress_rtn rtn);
int iol__corsane_unhide_file(const char *path);
FILE *iol__corsane_fopen_visible(const char *path, const char *mode);
int iol__corsane_uncompress_file(const char *path, char *temp_path);
int iol__corsane_read_checksum(const char *path, iol_checksum_struc *cs);
const gen_txt_field_struc *iol__corsane_checksum_fields(void);

/* ---- iol_corsane_matrix: the matrix file ---- */

typedef struct iol_lst_stp_struc {
    int32_t col; /* from 1 */
    char name[LEN_NAME + 1];
} iol_lst_stp_struc;

typedef struct iol_lst_lyr_struc {
    int32_t row; /* from 1 */
    int32_t context;
    int32_t type; /* one layer type bit; written */
    char name[LEN_NAME + 1];
    int32_t polarity;
    char start_name[LEN_NAME + 1];
    char end_name[LEN_NAME + 1];
    char old_name[LEN_NAME + 1];
    char type_name[LEN_NAME + 1]; /* the type as read */
    char sub_type[LEN_NAME + 1];
    int32_t color;
} iol_lst_lyr_struc;

/* The file image: growing arrays freed with GEN_FREE. */
typedef struct iol_lst_struc {
    iol_lst_stp_struc *lst_stp;
    int32_t num_lst_stp;
    iol_lst_lyr_struc *lst_lyr;
    int32_t num_lst_lyr;
} iol_lst_struc;

int iol__corsane_read_matrix(int parent, const char *name, int *lstid_p);
int iol__corsane_write_matrix(int lstid);
int iol__corsane_read_lyr_types(int lstid);
int iol__corsane_read_lyr_types_file(int lstid, const char *path);
int iol__corsane_lyr_type_val(const char *type_name, const char *lyr_name, int *type_val, int *context);
int iol__corsane_set_lyr_type_field(const gen_txt_field_struc *field);
int iol__corsane_matrix_names(const char *job_path, int kind, char ***list_p, int *num_p);

/* ---- iol_corsane_info: misc/info and misc/last_read ---- */

typedef struct iol_job_info_struc {
    char job[LEN_NAME + 1];
    int32_t ver_major;
    int32_t ver_minor;
    char create_date[20]; /* "%Y%m%d.%H%M%S" */
    char save_date[20];
    char save_app[100];
    char save_user[50];
    char source[500];
} iol_job_info_struc;

const gen_txt_field_struc *iol__corsane_info_fields(void);
int iol__corsane_set_old_version_save(bool flag);
bool iol__corsane_get_old_version_save(void);
int iol__corsane_read_info(int jobid);
int iol__corsane_save_info(int jobid);
int iol__corsane_write_info(int jobid, const char *job, const char *path);
int iol__corsane_rename_info(const char *job, int jobid);
int iol__corsane_get_info(const char *job_path, iol_job_info_struc *info_p);
int iol__corsane_read_info_file(const char *path, bool data_file, const gen_txt_field_struc *fields, void *data);
int iol__corsane_append_last_read(int jobid, const char *job_path);

/* ---- iol_corsane_jobname: last_save, job_name, the case-keeping text-table writer, eda folder ---- */

int iol__corsane_txt_write(const char *path, const gen_txt_field_struc *fields, const void *data);
int iol__corsane_write_last_save(int jobid);
int iol__corsane_write_job_name(const char *job);
int iol__corsane_write_new_job_name(const char *job, const char *name);
int iol__corsane_rename_job_files(const char *job, const char *name);
int iol__corsane_eda_dir(int edaid, char *path);
int iol__corsane_eda_path(int stpid);
int iol__corsane_write_eda(int edaid);

/* ---- iol_corsane_attr: attribute definition tables and attribute lists ---- */

int iol__corsane_read_sysattr(int jobid, const char *name, int *atrid_p);
int iol__corsane_write_sysattr(int atrid);
int iol__corsane_read_attrlist(int id);
int iol__corsane_write_attrlist(int etrid);

/* ---- iol_corsane_features: features files (iol_corsane_features_*.cpp) ---- */

struct dml_fatr_struc;
struct mat_cont_struc;

/* An entry of the attribute-number table of a features file: the "@" name
 * and its definition (atr_num and type -1 when unknown or unusable). */
typedef struct iol_atr_num_struc {
    char name[65];
    int32_t atr_num;
    int32_t type;
    int32_t zero;
} iol_atr_num_struc;

int iol__corsane_read_features(const char *path, int lyrid);
int iol__corsane_set_keep_poly_dir(bool flag);
int iol__corsane_quoted_text(const char *str, char *text, const char **new_str_p);
int iol__corsane_rec_parse(FILE *fp, int units, int *line_count_p, mat_cont_struc **contour_p);

int iol__corsane_str2atr_nums(int lyrid, const char *str, iol_atr_num_struc **atr_nums_p, int *num_atr_nums_p);
int iol__corsane_str2txt_inds(int lyrid, const char *str, int **tind_p, int *num_tind_p);
int iol__corsane_str2fatr_num(int lyrid, int atrid, int f_num, const char *str, const iol_atr_num_struc *atr_nums,
                              int num_atr_nums, const int *tinds, int num_tinds, int watch_num, bool *found_p,
                              dml_fatr_struc *fatr_p);
int iol__corsane_file_has_atrs(const char *path, const char *const *names, int num_names, bool *exists_p);
int iol__corsane_attr_exists(int lyrid, const char *const *names, int num_names, bool *exists_p);
int iol__corsane_str2fatr(int lyrid, int atrid, int f_num, const char *str, const iol_atr_num_struc *atr_nums,
                          int num_atr_nums, const int *tinds, int num_tinds, dml_fatr_struc *fatr_p);

/* ---- iol_corsane: special symbols read from the job's folder (stand-in: none is found, 43005) ---- */

int iol__corsane_sym_read(int jobid, const char *name);

/* ---- iol: start-up services (stand-ins) ---- */

int iol__set_question_rtn(void *rtn);

/* ---- iol_corsane: path and message services of the job files (stand-ins) ---- */

int iol__corsane_message(int level, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int iol__corsane_split_path(const char *path, char *dir, char *name);
int iol__corsane_checksum_path(const char *dir, const char *name, char *path);

/* ---- iol_corsane: checksum-aware job files, text tables, entity paths (stand-ins) ---- */

/* Writes go to "<name>.tmp"; a good close writes the companion and moves the
 * file into place, the close after an error deletes the temporary file. */
FILE *iol__corsane_file_open(const char *path, const char *mode);
int iol__corsane_file_close(FILE *fp);
int iol__corsane_file_close_err(FILE *fp);
/* Texts lower-cased; data_file: through the checksum-aware routines. */
int iol__corsane_txt_read(const char *path, bool data_file, const gen_txt_field_struc *fields, void *data);
/* Texts in capitals, through the checksum-aware routines. */
int iol__corsane_txt_write_upper(const char *path, const gen_txt_field_struc *fields, const void *data);
int iol__corsane_job_dir_path(int jobid, char *path);
int iol__corsane_ent_dir(int id, char *path);
int iol__corsane_ent_path(int id, char *path);
int iol__corsane_matrix_path(int lstid, char *path);
int iol__corsane_userattr_path(int atrid, char *path);

/* ---- iol_serv: attribute definition files (stand-ins: nothing is read or written) ---- */

int iol__serv_read_atr(int atrid, const char *path, int apply_force_lib);
int iol__serv_write_atr(int atrid, const char *path);

/* ---- iol_eda: a step's EDA data files (stand-ins: nothing is read or written) ---- */

int iol__eda_read(int stpid, const char *path, const char *lyrs_name, const char *comps_name);
int iol__eda_write(int edaid, const char *path);

#endif

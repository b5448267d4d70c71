/* iol.h
 *     The job database on disk, the EDA files and the XML job variant.
 * May call gen, csn, mat and dml. Statuses: iol_corsane 60000 and the other
 * iol modules as listed with the reporter. Paths handed out are written into
 * the caller's buffers of LEN_PATH + 1 bytes; nothing here is freed by callers
 * unless a routine says so.
 */
#ifndef JOX_IOL_H
#define JOX_IOL_H

#include "dml.h"
#include "gen.h"

#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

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
#define IOL_CORSANE_STATUS_IS_READ 60019 /* the layer is read already */
#define IOL_CORSANE_STATUS_CANCEL2 60014 /* the user cancelled an unknown layer type */
#define IOL_CORSANE_STATUS_FONT 60023   /* the font name of a written text cannot be read */
#define IOL_CORSANE_STATUS_SYM_NUM 60024 /* a "$" line with a negative number */
#define IOL_CORSANE_STATUS_WRITE 60025   /* a failed write */
#define IOL_CORSANE_STATUS_EXISTS 60027  /* a rename onto files that exist */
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

/* Reads a configuration parameter as a flag or a number whatever the form of
 * its row (boolean, integer, or a text "yes", "no" or digits); false when the
 * configuration does not hold it or its text is empty. */
inline bool iol_cfg_value(const char *name, bool *flag_p, int *num_p)
{
    int ix = gen__cfg_find(name);
    gen_cfg_param_struc *prms = NULL;
    int num_prms = 0;
    if (ix < 0 || gen__cfg_params_get(&prms, &num_prms) != E_OK || ix >= num_prms)
        return false;
    bool found = false;
    if (prms[ix].type != GEN_CFG_TEXT && !L_PTR(prms[ix].val))
        return false;
    switch (prms[ix].type) {
    case GEN_CFG_BOOL: {
        bool v = false;
        if (gen__cfg_get(name, &v, &found) != E_OK || !found)
            return false;
        if (flag_p)
            *flag_p = v;
        if (num_p)
            *num_p = v ? 1 : 0;
        return true;
    }
    case GEN_CFG_INT: {
        int v = 0;
        if (gen__cfg_get(name, &v, &found) != E_OK || !found)
            return false;
        if (flag_p)
            *flag_p = v != 0;
        if (num_p)
            *num_p = v;
        return true;
    }
    case GEN_CFG_TEXT: {
        const char *v = NULL;
        if (gen__cfg_get(name, &v, &found) != E_OK || !found || STREMPTY(v))
            return false;
        bool yes = std::strcmp(v, "no") != 0 && std::strcmp(v, "NO") != 0 && std::strcmp(v, "0") != 0;
        if (flag_p)
            *flag_p = yes;
        if (num_p) {
            int n = 0;
            const char *end = v + std::strlen(v);
            auto r = std::from_chars(v, end, n);
            if (r.ec != std::errc() || r.ptr != end)
                return false;
            *num_p = n;
        }
        return true;
    }
    default:
        return false;
    }
}

/* ---- iol_corsane_lock: job locks, checklist read mode, job paths ---- */

/* lock (kind "r" or "w", 1, 0, job name, 0); unlock (kind, 0, job name, 0). */
typedef int (*iol_corsane_lock_rtn)(const char *kind, int a, int b, const char *job_name, int c);
typedef int (*iol_corsane_unlock_rtn)(const char *kind, int a, const char *job_name, int b);

int iol__corsane_set_lock_cbs(iol_corsane_lock_rtn lock_cb_p, iol_corsane_unlock_rtn unlock_cb_p);
void iol__corsane_lock_reset(void);
int iol__corsane_lock(const char *kind, const char *job_name);
int iol__corsane_unlock(const char *kind, const char *job_name);
int iol__corsane_set_chk_read_mode(bool flag);
bool iol__corsane_get_chk_read_mode(void);
int iol__corsane_quiet_message(int client, const char *text);
int iol__corsane_is_job_path(const char *in_path, bool *is_job);

/* ---- iol_corsane_uncompress: validated uncompression, checksum companions ---- */

typedef struct iol_sum_struc {
    int size; /* bytes when written */
    int sum;  /* -1 checksums off, 0 empty file */
    char date[20];
    char time[20];
    char version[50];
    char user[50];
} iol_sum_struc;

/* (parent, text, out: true for OK) status */
typedef int (*iol_corsane_question_rtn)(int parent, const char *text, bool *ok);
/* (compressed path, output path) status */
typedef int (*iol_corsane_uncompress_rtn)(const char *in_path, const char *out_path);

int iol__corsane_set_question_cb(iol_corsane_question_rtn rtn);
iol_corsane_question_rtn iol__corsane_get_question_cb(void);
int iol__corsane_set_uncompress_rtn(iol_corsane_uncompress_rtn rtn);
int iol__corsane_unhide_file(const char *path);
FILE *iol__corsane_fopen_visible(const char *path, const char *mode);
int iol__corsane_temp_file(char *temp_path);
int iol__corsane_uncompress_file(const char *path, char *temp_path);
int iol__corsane_read_checksum(const char *path, iol_sum_struc *cs);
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
int iol__corsane_txt_write_upper(const char *path, const gen_txt_field_struc *fields, const void *data);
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

/* ---- iol_corsane_file: messages, entity lists, folders, plain files ---- */

/* (client value, text) status; none: messages go to the log */
typedef int (*iol_corsane_msg_rtn)(int client, const char *text);

int iol__corsane_set_msg_rtn(iol_corsane_msg_rtn rtn, int client);
iol_corsane_msg_rtn iol__corsane_get_msg_rtn(void);
int iol__corsane_msg(int ignored, const char *format, ...) GEN_PRINTF_LIKE(2, 3);
int iol__corsane_ent_list(int jobid, int type, char ***list_p, int *num_list_p);
int iol__corsane_ent_exists(int parent, int type, const char *name, bool *exists_p);
int iol__corsane_mkdir(const char *path);
int iol__corsane_path_split(const char *path, char *dir, char *file);
FILE *iol__corsane_fopen(const char *path, const char *mode);

/* ---- iol_corsane_data: data files with checksum companions, buffered output ---- */

#define IOL_OUT_BUF_SIZE 32000

/* The buffered output of one file; the caller owns it, sets fp and size 0,
 * and flushes it (fmt NULL) before closing. */
typedef struct iol_out_struc {
    FILE *fp;
    int32_t size; /* bytes held */
    char buf[IOL_OUT_BUF_SIZE];
} iol_out_struc;

/* Writes go to "<file>.tmp"; a good close writes the companion ".<file>.sum"
 * and renames the file into place, the close after an error deletes the
 * temporary file and leaves the old file as it was. */
FILE *iol__corsane_file_open(const char *path, const char *mode);
int iol__corsane_file_close(FILE *fp);
int iol__corsane_file_close_err(FILE *fp);
int iol__corsane_file_stat(const char *path, int *state_p);
int iol__corsane_tmp_path(const char *dir, const char *file, char *path);
int iol__corsane_sum_path(const char *dir, const char *file, char *path);
int iol__corsane_date_time(time_t when, char *date_str, char *time_str);
int iol__corsane_out_write(iol_out_struc *out, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int iol__corsane_out_write_raw(iol_out_struc *out, const void *data, int size);
int iol__corsane_fclose_rtn(FILE *fp);
int iol__corsane_file_match(iol_sum_struc expected, const char *path, bool *bmatch, iol_sum_struc *actual_p);
/* Texts lower-cased; data_file: through the checksum-aware routines. */
int iol__corsane_txt_read(const char *path, bool data_file, const gen_txt_field_struc *fields, void *data);
int iol__corsane_save_ufilters(int ufid);
int iol__corsane_save_rsets(int rsid);
int iol__corsane_save_hdinet(int id);
int iol__corsane_save_font(int fntid);
int iol__corsane_open_font(int jobid, const char *name, int *fntid_p);

/* ---- iol_corsane_path: the job directory tree and entity paths ---- */

/* Each writes into a buffer of LEN_PATH + 1 bytes. */
int iol__corsane_ent_path(int id, char *path);
int iol__corsane_job_path(int id, char *path);
int iol__corsane_stp_path(int id, char *path);
int iol__corsane_lyr_path(int id, char *path);
int iol__corsane_stk_path(int id, char *path);
int iol__corsane_font_path(int id, char *path);
int iol__corsane_whl_path(int id, char *path);
int iol__corsane_lst_path(int id, char *path);
int iol__corsane_chk_path(int id, char *path);
int iol__corsane_atr_path(int id, char *path);
int iol__corsane_pcl_path(int id, char *path);
int iol__corsane_wtp_path(int id, char *path);
int iol__corsane_net_path(int id, char *path);
int iol__corsane_etr_path(int id, char *path);
int iol__corsane_ncd_path(int id, char *path);
int iol__corsane_rel_path(int id, char *path);
int iol__corsane_cam_path(int id, char *path);
int iol__corsane_ncr_path(int id, char *path);
int iol__corsane_not_path(int id, char *path);
int iol__corsane_flms_path(int id, char *path);
int iol__corsane_1flm_path(int id, char *path);
int iol__corsane_aoi_path(int id, char *path);
int iol__corsane_etset_path(int parent, const char *etset_name, char *path);
int iol__corsane_et_path(int id, char *path);
int iol__corsane_bom_path(int id, char *path);
int iol__corsane_rep_path(int id, char *path);
int iol__corsane_btp_path(int id, char *path);
int iol__corsane_hdinet_path(int id, char *path);
int iol__corsane_rset_path(int id, char *path, bool with_name);
int iol__corsane_ufilter_path(int id, char *path, bool with_name);
int iol__corsane_db_name_path(int parent, int type, const char *db_name, char *path_p);
int iol__corsane_input_dir(int id, char *path);
int iol__corsane_output_dir(int id, char *path);
int iol__corsane_user_dir(int id, char *path);
int iol__corsane_input_reports_dir(int id, int ignored, char *path);
int iol__corsane_lines_dir(int stpid, bool create, char *path);
int iol__corsane_is_job_dir(const char *dir, int ignored, bool *ok_p);

/* ---- iol_corsane_lyr: layers on disk ---- */

/* One symbol of a layer's list; a negative kind marks an empty slot. */
typedef struct iol_fsym_struc {
    int32_t sym_type;
    int32_t sym;
} iol_fsym_struc;

int iol__corsane_lyr_open(int parent, const char *name, bool read_now, int *lyrid_p, bool with_notes);
int iol__corsane_lyr_f_read(int lyrid);
int iol__corsane_lyr_read(int lyrid);
int iol__corsane_lyr_comp_read(int lyrid);
int iol__corsane_lyr_dir_read(const char *dir, int lyrid);
/* Stored in a layer's read_text_file property (called with these arguments). */
int iol__corsane_lyr_text_file(int lyrid, char *path, bool *delete_file_p);
int iol__corsane_lyr_db_data_set(int lyrid);
int iol__corsane_lyr_f_path(int lyrid, char *path_p, bool *uncompress_p);
int iol__corsane_dir_f_path(const char *dir, char *path_p, bool *uncompress_p);
int iol__corsane_write_features_dir(int lyrid, const char *dir);
int iol__corsane_comp_f_path(int jobid, const char *step_name, int side, int force_mode, char *path_p,
                             bool *uncompress_p);
int iol__corsane_tmp_lyr_read(int parent, const char *dir, bool read, int *lyrid_p);
int iol__corsane_lyr_write(int lyrid);
int iol__corsane_shapes_write(const char *path, int lyrid);
int iol__corsane_lyr_init(int lyrid);
int iol__corsane_lyr_write_init(int lyrid);

/* ---- iol_corsane_pnlclass: panel classes, drill tools, plot parameters ---- */

int iol__corsane_read_pnlclass(int jobid, const char *name, int *pclid_p);
int iol__corsane_write_pnlclass(int pclid);
int iol__corsane_read_tools(int lyrid);
int iol__corsane_write_tools(int lyrid);
/* The tool recount of an edited drill or rout layer, run before its
 * features file is written so that both files carry the same tool codes. */
int iol__corsane_recount_tools(int lyrid);
int iol__corsane_tools_lyr(int lyrid, bool *is_tools_p);
int iol__corsane_read_lpd(int lyrid);
int iol__corsane_write_lpd(int lyrid);
int iol__corsane_pnlclass_dummy(void);

/* ---- iol_serv_atr: attribute definition files ---- */

#define IOL_SERV_STATUS_ARG 314501 /* failed argument or precondition */

int iol__serv_read_atr(int atrid, const char *path, int apply_force_lib);
int iol__serv_write_atr(int atrid, const char *path);
int iol__serv_read_atr_array(const char *path, struct dml_atr_elem **elems_p, int *num_p);

/* ---- iol_serv_font: stroke font files ---- */

#define IOL_SERV_STATUS_FNT_OPEN 314502   /* the font file cannot be opened */
#define IOL_SERV_STATUS_FNT_WRITE 314503  /* a failed write */
#define IOL_SERV_STATUS_FNT_TYPE 314504   /* not a font, or a feature a font file cannot hold */
#define IOL_SERV_STATUS_FNT_SIZE 314505   /* "XSIZE" or "YSIZE" without a number */
#define IOL_SERV_STATUS_FNT_OFFSET 314506 /* "OFFSET" without a number */
#define IOL_SERV_STATUS_FNT_CHAR 314507   /* "CHAR" without a character */

int iol__serv_read_font(int fntid, const char *path);
int iol__serv_write_font(int fntid, const char *path);

/* ---- iol_corsane_symtab: the symbol table of a features file ---- */

/* The table entry of one symbol of the list: its "$" number and, for a
 * derived user symbol, the source symbol with the base offset and rotation. */
typedef struct iol_fsym_ex_struc {
    int32_t num;
    int32_t base_offset;
    int32_t sym;
    int32_t sym_type;
    double rotation;
} iol_fsym_ex_struc;

int iol__corsane_write_sym_table(const iol_fsym_struc *fsyms, int num_fsyms, int units, struct iol_out_struc *out,
                                 iol_fsym_ex_struc **fsyms_ex_p);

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
int iol__corsane_str2fatr_warnings(void);
int iol__corsane_file_has_atrs(const char *path, const char *const *names, int num_names, bool *exists_p);
int iol__corsane_attr_exists(int lyrid, const char *const *names, int num_names, bool *exists_p);
int iol__corsane_str2fatr(int lyrid, int atrid, int f_num, const char *str, const iol_atr_num_struc *atr_nums,
                          int num_atr_nums, const int *tinds, int num_tinds, dml_fatr_struc *fatr_p);
int iol__corsane_write_atr_tables(int lyrid, iol_out_struc *out, iol_atr_num_struc **atr_nums_p, int *num_atr_nums_p,
                                  bool comment);
int iol__corsane_write_atr_vals(int lyrid, iol_out_struc *out, int f_ind, const iol_atr_num_struc *atr_nums,
                                int num_atr_nums);
/* The old-format switch is the one of iol__corsane_set_old_version_save. */
int iol__corsane_write_features(const char *path, int lyrid, const iol_fsym_struc *fsyms, int num_fsyms);
int iol__corsane_write_contour(iol_out_struc *out, mat_cont_struc *contour, int units);
int iol__corsane_dbl2str(double value, char *str);

/* ---- iol_corsane_job: reading and writing a whole job ---- */

#define IOL_CORSANE_STATUS_NO_JOB 60018 /* the job directory does not exist */

int iol__corsane_job_read(const char *name, const char *dir_path, bool read_all, int *jobid_p);
int iol__corsane_fonts_read(int jobid);
int iol__corsane_ufilters_read(int jobid);
int iol__corsane_ufilter_read(int jobid, const char *name, int *id_p);
int iol__corsane_rsets_read(int jobid);
int iol__corsane_rset_read(int jobid, const char *name);
int iol__corsane_stps_read(int jobid);
int iol__corsane_whls_read(int jobid);
int iol__corsane_job_write(int jobid);
int iol__corsane_job_mkdirs(int jobid);

/* ---- iol_corsane_stp: steps, step headers, profiles, reports ---- */

int iol__corsane_stp_read(int jobid, const char *name, bool read_layers, bool read_now, int *stpid_p);
int iol__corsane_stphdr_read(int stpid);
int iol__corsane_stphdr_sr_names(const char *path, char ***list_p, int *num_p);
int iol__corsane_stphdr_write(int stpid);
int iol__corsane_prf_read(int stpid);
int iol__corsane_prf_write(int stpid);
int iol__corsane_stp_write(int stpid);
/* kind 0: the job's reports (misc/reps), 1: the step's (reps). */
int iol__corsane_reps_read(int id, int kind);

/* ---- iol_corsane_sym: symbols and footprints on disk ---- */

#define IOL_CORSANE_STATUS_FTP_LIB 60015    /* footprints asked for outside the library */
#define IOL_CORSANE_STATUS_GLOBAL_SYM 60038 /* a global special symbol missing from the library */

int iol__corsane_syms_read(int jobid);
int iol__corsane_ftps_read(int jobid);
int iol__corsane_syms_reload(const char *job_name);
int iol__corsane_ftps_reload(const char *job_name);
int iol__corsane_sym_read(int jobid, const char *name, int *symid_p);
int iol__corsane_sym_derived_check(int jobid, int symid, int lyrid, int base_sym, int base_value, int base_kind,
                                   int offset, double rotation);
int iol__corsane_ftp_read(int jobid, const char *name, int *ftpid_p);
int iol__corsane_sym_write(int symid);
int iol__corsane_ftp_write(int ftpid);
/* The name lists are freed by the caller with gen__str_list_free. */
int iol__corsane_sym_syms_list(int jobid, const char *name, char ***list_p, int *num_list_p);
int iol__corsane_lyr_syms_list(int jobid, const char *stp, const char *lyr, char ***list_p, int *num_list_p);
int iol__corsane_f_syms_list(const char *path, char ***list_p, int *num_list_p);

/* ---- iol_corsane_open: opening entities and the data model's disk hooks ---- */

/* *id is NULL_DID when nothing was produced. */
int iol__corsane_open(int parent, int type, const char *name, const char *dir_path, int flag, int *id);
int iol__corsane_open_lyr_dir(int stpid, const char *layers_dir, const char *name, int *id_p);
/* Hooks "lib_list", "lib_read", "lyrs_list", "stp_stps_list"; lists are freed
 * by the caller with gen__str_list_free. */
int iol__corsane_lib_list(int jobid, int type, char ***list_p, int *num_list_p);
int iol__corsane_lib_read(int parent, int type, const char *name, int *id_p);
int iol__corsane_lyrs_list(int jobid, const char *stp, char ***list_p, int *num_list_p);
int iol__corsane_stp_stps_list(int jobid, const char *stp, char ***list_p, int *num_list_p);

/* ---- iol_corsane_save: saving and change tracking ---- */

struct dml_change_struc;

int iol__corsane_set_prev_format(bool flag);
int iol__corsane_save_job(int id, iol_corsane_msg_rtn msg_rtn, int msg_data);
int iol__corsane_save_job_prev(int id, iol_corsane_msg_rtn msg_rtn, int msg_data);
int iol__corsane_save(int id);
int iol__corsane_save_ent(int id);
int iol__corsane_ent_msg(bool flag, int id);
int iol__corsane_save_deleted(int id, const dml_change_struc *change);
int iol__corsane_delete_file(int parent, int type, const char *db_name);
int iol__corsane_save_renamed(int id, const dml_change_struc *change);
int iol__corsane_rename_file(int parent, int type, const char *name, const char *new_name);
int iol__corsane_ent_changes(int id, bool *changed, bool *obsolete);
int iol__corsane_job_changes(int job_id, bool *changed, bool *obsolete);


/* ---- iol_hdinets: the HDI netlist file of a step ---- */

#define IOL_HDINETS_STATUS_CONTENT 812003 /* a bad record in the file */
#define IOL_HDINETS_STATUS_ARG 812501     /* failed argument check */
#define IOL_HDINETS_STATUS_ALLOC 812502   /* failed allocation */

/* Reads the step's netlist file into its "hdi_netlist" entity (made, or
 * emptied first); a missing or empty file deletes the entity. */
int iol__hdinets_read(int stpid);
/* Writes the netlist entity netid to path through a private temporary
 * sibling renamed into place; the old file stays on a failure. */
int iol__hdinets_write(int netid, const char *path);

/* ---- iol_question: the question routine of the job database ---- */

/* The GUI's question: (page, message, out flag: 1 OK, 0 Cancel). */
typedef int (*iol_question_rtn)(int pd, const char *message, int *ok_p);
int iol__set_question_rtn(iol_question_rtn rtn);

/* ---- iol_corsane_path: report paths (J/misc/reps/D, S/reps/D) ---- */

int iol__corsane_report_path(int repid, char *path);

/* ---- iol: the full system's BOM and report readers and writers (stubs) ---- */

int iol__bom_read(int bomid, const char *path, const char *name);
int iol__bom_write(int bomid, const char *path);
int iol__rep_read(int repid, const char *path);
int iol__rep_write(int repid, const char *path);
/* The layer rows of a job's input files: no array comes back here. */
int iol__inp_files2lst(int jobid, char **names, int num_names, int *formats, int flags, dml_lst_elem **elems_p);

/* ---- iol_corsane_bom: BOM and report entities ---- */

int iol__corsane_read_bom(int stpid, const char *name, int *bomid_p);
int iol__corsane_write_bom(int bomid);
int iol__corsane_read_report(int parent, const char *name, int *repid_p);
int iol__corsane_write_report(int repid);

/* ---- iol_corsane_util: job utilities ---- */

int iol__corsane_thermal_report_path(int jobid, char *path);
int iol__corsane_save_to_dir(int jobid, const char *dir);
int iol__corsane_save_as_version_6_3(int jobid, const char *dir);
int iol__corsane_write_job_symbols(int jobid);
int iol__corsane_simplify_job(int jobid);

/* ---- iol_eda_rlq: whether a step needs the parts-library package file, the
 * package order before a save, both component layers saved together ---- */
int iol__eda_has_rlq_pkgs(int edaid, bool *needed_p);
int iol__eda_reorder_pkgs(int edaid);
int iol__eda_mark_comp_lyrs(int edaid);

/* ---- iol_xml: the tag-table XML reader ----
 * The whole input is tokenized in place (tokens are offsets into one buffer,
 * each ended by a NUL written into it) and then walked once, calling the
 * handlers of the tag tables. Token texts live only during the read. A handler
 * may start a nested read; the outer one resumes when it ends. Statuses 647501
 * (argument, structure, reference, an unclosed element), 647502 (allocation),
 * 647503 (a character the tokenizer cannot take), 647504 (cancel). */

#define IOL_XML_STATUS_ARG 647501
#define IOL_XML_STATUS_ALLOC 647502
#define IOL_XML_STATUS_CHAR 647503
#define IOL_XML_STATUS_CANCEL 647504

#define MAX_XML_LEVEL 20
#define IOL_XML_MAX_FILE_SIZE 2147483646LL /* the largest input accepted */

/* Token kinds. */
#define T_STAG 0
#define T_ETAG 1
#define T_ATTR 2
#define T_ATTRVAL 3
#define T_TEXT 4
#define T_COMMENT 5
#define T_DECL 6
#define T_PI 7

typedef int (*iol_xml_handler)(void);
typedef int (*iol_xml_attr_handler)(int ref);
typedef int (*iol_xml_event_rtn)(int event);

/* An attribute row; "the_text" in the first row of a table receives the
 * element's text. A null handler accepts and ignores the attribute. */
typedef struct iol_xml_attr_struc {
    const char *name;
    iol_xml_attr_handler handler;
} iol_xml_attr_struc;

/* A tag-table row; a table ends with a row whose name is null. */
typedef struct iol_xml_tag_struc {
    const char *name;
    const iol_xml_attr_struc *attributes;
    const struct iol_xml_tag_struc *children;
    iol_xml_handler start;
    iol_xml_handler end;
} iol_xml_tag_struc;

/* len -1: path_or_str is a file path; else a text of len characters. */
int iol__xml_read(const char *path_or_str, int len, const iol_xml_tag_struc *tags_root_table,
                  iol_xml_event_rtn event_cb);
int iol__xml_read_file(const char *path, const iol_xml_tag_struc *tags_root_table, iol_xml_event_rtn event_cb);
int iol__xml_read_str(const char *str, int len, const iol_xml_tag_struc *tags_root_table, iol_xml_event_rtn event_cb);
/* The text of a token of the current read (0 < ref < file size). */
int iol__xml_get_text(int ref, char **text_p);
/* The line (from 1) of the token being processed in the current read; 0 when
 * no read runs. */
int iol__xml_cur_line(void);
/* The line (from 1) of a token reference of the current read; 0 when none. */
int iol__xml_ref_line(int ref);
/* Whether a read is running (a state is current). */
bool iol__xml_reading(void);
/* Reads up to size bytes of an open file into buf, through interruptions;
 * the number of bytes read (short at the end of the file or on an error). */
long long iol__xml_read_fd(int fd, char *buf, long long size);


/* ---- iol_hxtx: the HXT++(X) reader ----
 * iol__hxtx_read fills an empty job from one HXT++(X) file through the XML
 * reader and the tag tables of the element tree. The reader's state exists
 * only during a read (one at a time); the handlers reach it directly.
 * Statuses 647001 (argument, precondition), 647002 (allocation), 647003
 * (rejected input, reported with a text beginning "Error"), 647008 (not an
 * HXT++(X) file); the XML reader's 6475xx pass through. */

#define IOL_HXTX_STATUS_ARG 647001
#define IOL_HXTX_STATUS_ALLOC 647002
#define IOL_HXTX_STATUS_DATA 647003
#define IOL_HXTX_STATUS_CANCEL 647006
#define IOL_HXTX_STATUS_TOEPRINT 647010 /* a subnet past its component's toeprints */
#define E_IOL_HXTX_FILE_ERR 647007
#define IOL_HXTX_STATUS_NOT_XML 647008

#define IOL_HXTX_NUM_SLOTS 18

/* Grows a record array that is full by twice its capacity, at least min_more
 * and at most 1,000,000 records; a failed growth is reported and answered
 * with status. */
template <class T> int iol_grow(T **arr, int32_t count, int32_t *alloc, int32_t min_more, int status)
{
    if (count < *alloc)
        return E_OK;
    int32_t more = *alloc > min_more ? *alloc : min_more;
    more = more < 1000000 ? more : 1000000;
    void *_new_buf = GEN_REALLOC(*arr, (size_t)(*alloc + more) * sizeof(T));
    GEN_ASSERT(L_PTR(_new_buf), status);
    *arr = (T *)_new_buf;
    *alloc += more;
    return E_OK;
}
#define IOL_HXTX_SYMBOLS_SLOTS 4000
#define IOL_HXTX_MAX_EMPTY_STEPS 100
#define IOL_HXTX_ATTR_BATCH 100

/* One attribute of a list: its name and a copy of its value text. */
typedef struct iol_hxtx_attr_struc {
    char name[LEN_NAME + 1];
    char *value;
} iol_hxtx_attr_struc;

typedef struct iol_hxtx_attr_list_struc {
    iol_hxtx_attr_struc *attrs;
    int32_t num_attrs;
    int32_t alloc_attrs;
} iol_hxtx_attr_list_struc;

/* A value of an attribute the job's table does not define yet, kept until
 * the job's own definitions (misc/userattr, embedded at the end of the file)
 * are read: the entity as for iol_hxtx_assign_attrs, the line of its element,
 * the name and a copy of the value text. */
typedef struct iol_hxtx_pending_attr_struc {
    int32_t target, index, mode;
    int32_t line;
    iol_hxtx_attr_struc attr;
} iol_hxtx_pending_attr_struc;

/* A layer of the file's layer list. */
typedef struct iol_hxtx_layer_struc {
    iol_hxtx_attr_list_struc attrs; /* the layer's attributes in the current step */
    int32_t lyrid;                  /* in the current step, NULL_DID until bound */
    int32_t context;
    int32_t type;
    int32_t polarity;
    int32_t side;
    char start_lname[LEN_NAME + 1];
    char end_lname[LEN_NAME + 1];
    char name[LEN_NAME + 1];
} iol_hxtx_layer_struc;

/* A symbol of the reader's table: kind 0 round, 1 square, 2 special; value
 * the size or the symbol's layer; family the standard family (31: none). */
typedef struct iol_hxtx_symbol_struc {
    int32_t kind;
    int32_t value;
    int32_t family;
} iol_hxtx_symbol_struc;

/* A property collected from CAD_PRP: token references and its numbers. */
typedef struct iol_hxtx_prop_struc {
    int32_t name_ref;
    int32_t value_ref;
    int32_t first_val;
    int32_t num_vals;
} iol_hxtx_prop_struc;

/* A pin of a package being read: centre in units, the type codes of the
 * file, its outline about the centre (owned until the package is created)
 * and its name (a text of the input). */
typedef struct iol_hxtx_pin_struc {
    int32_t x, y;
    int32_t type;  /* UNKNOWN 0, THRU 1, BLIND 2, SURFACE 3 */
    int32_t etype; /* U 0, E 1, M 2 */
    int32_t mount; /* U 0, S 1, SR 2, T 3, TR 4, P 5, H 6, N 7 */
    mat_poly_struc *outline;
    const char *name;
} iol_hxtx_pin_struc;

/* A package being read; pkg_num -1 until it is created in the EDA data. */
typedef struct iol_hxtx_package_struc {
    mat_poly_struc *outline;
    iol_hxtx_pin_struc *pins;
    int32_t num_pins, alloc_pins;
    const char *name;
    int32_t first_prop, end_prop;
    int32_t pkg_num;
} iol_hxtx_package_struc;

#define IOL_HXTX_MAX_DESCS 20 /* description references kept per part */
#define IOL_HXTX_BOM_DESCS 10 /* descriptions handed to the data model */

/* A vendor part of a parts-library component: token references. */
typedef struct iol_hxtx_vendor_part_struc {
    int32_t avl_mpn, avl_vendor, rlq_mpn, rlq_vendor;
    int32_t qualify; /* 1 yes, -1 no, 0 neither */
    int32_t chosen;
    int32_t priority;
    int32_t descs[IOL_HXTX_MAX_DESCS];
    int32_t num_descs;
} iol_hxtx_vendor_part_struc;

/* A component being read (CAD or parts-library list); comp_num -1 until
 * it is created in its component layer. Texts point into the input. */
typedef struct iol_hxtx_comp_struc {
    iol_hxtx_attr_list_struc attrs;
    char *part_name;
    int32_t side; /* 0 top, 1 bottom */
    int32_t x, y;
    double rotation; /* degrees */
    int32_t mirror;
    int32_t height;
    const char *pkg_name;
    int32_t pkg_num;
    int32_t comp_num;
    const char *name;
    int32_t first_prop, end_prop;
    int32_t cpn, bom_pkg, ipn; /* token references, 0 none */
    int32_t descs[IOL_HXTX_MAX_DESCS];
    int32_t num_descs;
    iol_hxtx_vendor_part_struc *vparts;
    int32_t num_vparts, alloc_vparts;
} iol_hxtx_comp_struc;

/* A growing text (the encoded block of parts-library packages). */
typedef struct iol_hxtx_text_struc {
    char *data;
    int32_t len, alloc;
} iol_hxtx_text_struc;

/* The feature being added and the settings that CAD_SET gives it. */
typedef struct iol_hxtx_feature_struc {
    int32_t f_mode; /* 0 into a layer, 1 into a symbol */
    char lyr_name[LEN_NAME + 1];
    int32_t target;     /* the layer (a symbol's layer) that receives features */
    int32_t player_num; /* the layer record, -1 none */
    char sym_name[LEN_NAME + 1];
    char saved_sym_name[LEN_NAME + 1];
    struct {
        char name[LEN_NAME + 1];
        int32_t num; /* record of the symbol table, -1 none */
    } last_sym;
    int32_t polarity;
    int32_t net;       /* -1 none */
    int32_t pad_usage; /* -1 none */
    int32_t test_point;
    int32_t plated;
    char geom_name[LEN_NAME + 1];
    char *text;
    int32_t subnet;     /* subnet link of the next pad, -1 none */
    int32_t subnet_net; /* the EDA net of that subnet */
    iol_hxtx_attr_list_struc attrs;
    dml_f_struc f; /* the record being built */
} iol_hxtx_feature_struc;

/* A net of the step's logical nets: its serial number in the step and its
 * EDA net number. */
typedef struct iol_hxtx_net_struc {
    int32_t serial;
    int32_t num;
} iol_hxtx_net_struc;

#define IOL_HXTX_KEY_LEN 1100 /* a subnet key: "T", a component name, ":" and a pin */
#define IOL_HXTX_MAX_DESC 20  /* descriptions of a BOM item or vendor part */
#define IOL_HXTX_MAX_ALIASES 40

/* A located text of a BOM or AVL section: token references of the text,
 * its line and its file in the BOM file it came from (0 none). */
typedef struct iol_hxtx_located_struc {
    int32_t text;
    int32_t line;
    int32_t file;
} iol_hxtx_located_struc;

/* The BOM item being read. */
typedef struct iol_hxtx_bom_item_struc {
    iol_hxtx_located_struc cpn;
    iol_hxtx_located_struc *rds; /* reference designators */
    int32_t num_rds, alloc_rds;
    int32_t ipn, pkg, qnt, serial, fqnt; /* token references, 0 absent */
    iol_hxtx_located_struc desc[IOL_HXTX_MAX_DESC];
    int32_t num_desc;
} iol_hxtx_bom_item_struc;

/* A vendor part of the AVL item being read. */
typedef struct iol_hxtx_avl_mp_struc {
    iol_hxtx_located_struc mpn, vendor;
    int32_t rlq_mpn, rlq_vendor, qualify, chosen, priority; /* token references */
    iol_hxtx_located_struc desc[IOL_HXTX_MAX_DESC];
    int32_t num_desc;
} iol_hxtx_avl_mp_struc;

typedef struct iol_hxtx_avl_item_struc {
    iol_hxtx_located_struc cpn;
    iol_hxtx_avl_mp_struc *mps;
    int32_t num_mps, alloc_mps;
} iol_hxtx_avl_item_struc;

/* The embedded file being written and the text buffer of ENCODE elements. */
typedef struct iol_hxtx_file_struc {
    char path[LEN_PATH + 1]; /* the current folder */
    char *data;              /* the collected encoded text, NUL-terminated */
    int64_t len, alloc;      /* its length and capacity (without the NUL) */
    int32_t fd;              /* the temporary file being filled, -1 none */
    int32_t write;           /* whether the current FILE is written */
    char tmp_path[LEN_PATH + 1];   /* the temporary sibling */
    char final_path[LEN_PATH + 1]; /* where it goes when complete */
} iol_hxtx_file_struc;

/* What belongs to the step being read; the layer records survive steps. */
typedef struct iol_hxtx_local_state_struc {
    int32_t comp_mode;
    int32_t step_open;
    int32_t stpid;
    char stp_name[LEN_NAME + 1];
    int32_t edaid;
    dml_eda_struc *eda;
    iol_hxtx_layer_struc *players;
    int32_t num_players;
    int32_t alloc_players;
    int32_t cur_lyr_ind; /* the layer the last CAD_LAYER_ATT made current, -1 none */
    iol_hxtx_package_struc *packages;
    int32_t num_packages;
    int32_t alloc_packages;
    int32_t num_packages_created;
    int32_t pin_open; /* a CAD_PIN is being read: the pin after the counted ones */
    iol_hxtx_comp_struc *components; /* CAD components */
    int32_t num_components;
    int32_t alloc_components;
    iol_hxtx_comp_struc *components2; /* parts-library components */
    int32_t num_components2;
    int32_t alloc_components2;
    int32_t rlq_pkg_read;     /* the step holds encoded parts-library data */
    int32_t rlq_pkg_counts[3]; /* CAD, user and maker-library package counts */
    iol_hxtx_text_struc rlq_text;
    int32_t td_pkg_names, td_comp_names, td_net_names; /* name pools, 0 none */
    int32_t num_nets;
    iol_hxtx_feature_struc feature;
    char tmp_dir[LEN_PATH + 1]; /* the step's temporary folder, empty when none */
    int32_t td_nets, td_net_pins, td_net_toeprints, td_subnets, td_strings, td_geoms; /* text tables, 0 none */
    int32_t last_eda_lyrid; /* the last layer looked up for net linking */
    int32_t last_eda_lyr_ind;
    /* nets, toeprints and the physical netlist (iol_hxtx_net.cpp) */
    iol_hxtx_net_struc *nets;
    int32_t alloc_nets;
    int32_t cur_net;    /* the EDA net of the open CAD_LNET, -1 none */
    int32_t none_nets;  /* the running number of "$none$" nets */
    int32_t pnet_count; /* nets of the open physical netlist */
    /* BOM and AVL sections (iol_hxtx_bom.cpp) */
    int32_t bomid;
    iol_hxtx_bom_item_struc cur_bom_ent;
    iol_hxtx_avl_item_struc cur_avl_ent;
    iol_hxtx_located_struc located;
    int32_t alias_lang;
    int32_t aliases[IOL_HXTX_MAX_ALIASES];
    int32_t num_aliases;
    /* embedded files (iol_hxtx_file.cpp) */
    iol_hxtx_file_struc cur_file;
} iol_hxtx_local_state_struc;

/* The reader's state during one read. */
typedef struct iol_hxtx_global_state_struc {
    int32_t jobid;
    int32_t lstid;
    int32_t atrid;
    int32_t netlist_holder;
    char job_name[LEN_NAME + 1];
    char bom_name[LEN_NAME + 1];
    char sym_name[LEN_NAME + 1];
    int32_t units;        /* 0 metric, 1 imperial */
    double units_factor;  /* database units per file unit, 0 before UNITS */
    int32_t units_set;
    int32_t atr_geometry, atr_pad_usage, atr_drill, atr_test_point, atr_nomenclature, atr_string; /* -1 absent */
    int32_t atr_ecmp_layer_tech;
    iol_hxtx_local_state_struc *local_state;
    /* the value slots: token references of the element being opened, 0 absent */
    int32_t name, value, x, x2, x3, y, y2, y3;
    int32_t attr[10]; /* attr1 .. attr10 */
    iol_hxtx_symbol_struc *symbols;
    int32_t num_symbols;
    int32_t alloc_symbols;
    int32_t td_symbols;
    cont_op *conts; /* the surface being built */
    int32_t num_conts;
    int32_t alloc_conts;
    int32_t cur_op;
    mat_poly_struc *poly; /* the polygon in progress */
    int32_t poly_closed;
    double last_x, last_y; /* the last polygon point in file units */
    iol_hxtx_attr_list_struc attr_list;
    iol_hxtx_attr_list_struc *cur_attr_list; /* the list that ATT adds to */
    iol_hxtx_prop_struc *props;
    int32_t num_props;
    int32_t alloc_props;
    double *prop_vals;
    int32_t num_prop_vals;
    int32_t alloc_prop_vals;
    int32_t datum_x, datum_y;
    char emb_dir[LEN_PATH + 1];
    int32_t empty_steps[IOL_HXTX_MAX_EMPTY_STEPS];
    int32_t num_empty_steps;
    int32_t missing_warned[7]; /* one warning per system attribute the table lacks */
    iol_hxtx_pending_attr_struc *pending_attrs;
    int32_t num_pending_attrs;
    int32_t alloc_pending_attrs;
    int32_t user_attrs_done; /* the job's own definitions read (or never coming) */
    int32_t message_line;    /* when > 0, the line messages report */
} iol_hxtx_global_state_struc;

/* The reader's state, null between reads. */
extern iol_hxtx_global_state_struc *iol_hxtx_global_state;

/* The file test: whether a path names an HXT++(X) file. */
int iol__hxtx_is_xml(const char *path, int *is_xml_p);
/* Reads the HXT++(X) file at path into the (empty) job jobid. */
int iol__hxtx_read(const char *path, int jobid);
int iol_hxtx_event(int event);
int iol__hxtx_cleanup_lists(bool free_local);
int iol__hxtx_cleanup_state(void);
int iol_hxtx_attr_list_free(iol_hxtx_attr_list_struc *list, bool free_array);
/* The root tag table of the element tree. */
extern const iol_xml_tag_struc iol_hxtx_root_tags[];
/* The routine called after a read with (job name, 1), registered by
 * iol__hxtx_set_save_job_cb; none in the viewer. */
typedef int (*iol_hxtx_save_job_rtn)(const char *job_name, int flag);
extern iol_hxtx_save_job_rtn iol_hxtx_save_job;

/* Value services (iol_hxtx_val.cpp). */
int iol_hxtx_nop(void);
int iol_hxtx_slot_name(int ref);
int iol_hxtx_slot_value(int ref);
int iol_hxtx_slot_x(int ref);
int iol_hxtx_slot_x2(int ref);
int iol_hxtx_slot_x3(int ref);
int iol_hxtx_slot_y(int ref);
int iol_hxtx_slot_y2(int ref);
int iol_hxtx_slot_y3(int ref);
int iol_hxtx_slot_attr1(int ref);
int iol_hxtx_slot_attr2(int ref);
int iol_hxtx_slot_attr3(int ref);
int iol_hxtx_slot_attr4(int ref);
int iol_hxtx_slot_attr5(int ref);
int iol_hxtx_slot_attr6(int ref);
int iol_hxtx_slot_attr7(int ref);
int iol_hxtx_slot_attr8(int ref);
int iol_hxtx_slot_attr9(int ref);
int iol_hxtx_slot_attr10(int ref);
int iol_hxtx_get_text(int ref, char **text_p);
/* A decimal text to units, rounded half away from zero; 647003 for a
 * non-number, a non-finite value, a value beyond the coordinate bound or
 * one read before UNITS. */
int iol_hxtx_to_units(const char *text, int32_t *value_p);
int iol_hxtx_get_coord(int ref, int32_t *value_p);
int iol_hxtx_get_point(const char *x_text, const char *y_text, mat_point_struc *point_p);
int iol_hxtx_get_angle(int ref, double *radians_p, int *orient_p);
int iol_hxtx_get_int(int ref, int *value_p);
int iol_hxtx_check_name(char *name, bool strict);
int iol_hxtx_set_ent_attr(int ent_kind, const char *ent_name, const char *lyr_name, const char *attr_name,
                          const char *value);
int iol_hxtx_add_attr(iol_hxtx_attr_list_struc *list, const char *attr_name, const char *value);
int iol_hxtx_add_props(dml_eda_props_struc *target, int start, int end);
int iol_hxtx_message(int severity);
/* Attribute values waiting for the job's own definitions. */
int iol_hxtx_pend_attr(int target, int index, int mode, const iol_hxtx_attr_struc *attr);
int iol_hxtx_pending_drop_layer(int lyrid);
int iol_hxtx_user_attrs(const char *path);
void iol_hxtx_pending_free(void);

/* Keyword and symbol services (iol_hxtx_val.cpp). */
typedef struct iol_hxtx_keyword_struc {
    const char *text;
    int value;
} iol_hxtx_keyword_struc;

int iol_hxtx_get_yes_no(int ref, int *flag_p);
int iol_hxtx_get_keyword(const iol_hxtx_keyword_struc *table, int count, int slot, int *value_p);
int iol_hxtx_find_keyword(const iol_hxtx_keyword_struc *table, int count, int slot, int *value_p, bool *found_p);
int iol_hxtx_check_blank_free(const char *name);
int iol_hxtx_add_symbol(const char *name, int kind, int value, int family);
int iol_hxtx_std_symbol(const char *name, int units, sym_struc *struc_p, bool *is_std_p);
int iol_hxtx_std_prefix(char *name, bool *prefixed_p);
int iol_hxtx_resolve_symbol(int *kind_p, int *value_p, int *family_p);
int iol_hxtx_sym_fits_type(int f_type, int f_special, int kind, int value, int family, bool *ok_p);

/* Header, steps, layers, symbols and features (iol_hxtx_cad.cpp). */
int iol_hxtx_feature_reset(void);
int iol_hxtx_add_feature(int *index_p);
int iol_hxtx_assign_attrs(int target, int index, const iol_hxtx_attr_list_struc *list, int mode);
int iol_hxtx_geom_num(int lyrid, const char *geom_name, int *num_p);
int iol_hxtx_polygon_check(void);
int iol_hxtx_version(int ref);
int iol_hxtx_comment(int ref);
int iol_hxtx_units(int ref);
int iol_hxtx_thickness(int ref);
int iol_hxtx_cad_header_end(void);
int iol_hxtx_step_list_end(void);
int iol_hxtx_step_start(void);
int iol_hxtx_step_end(void);
int iol_hxtx_step_att_list_end(void);
int iol_hxtx_step_prp_list_end(void);
int iol_hxtx_datum_start(void);
int iol_hxtx_datum_location(void);
int iol_hxtx_datum_end(void);
int iol_hxtx_profile_start(void);
int iol_hxtx_profile_end(void);
int iol_hxtx_layer_start(void);
int iol_hxtx_layer_list_end(void);
int iol_hxtx_layer_att_start(void);
int iol_hxtx_layer_att_list_start(void);
int iol_hxtx_lyr_f_list_start(void);
int iol_hxtx_lyr_f_start(void);
int iol_hxtx_att_list_start(void);
int iol_hxtx_att_start(void);
int iol_hxtx_prp_list_start(void);
int iol_hxtx_prp_start(void);
int iol_hxtx_val_start(void);
int iol_hxtx_symbol_start(void);
int iol_hxtx_symbol_att_list_end(void);
int iol_hxtx_set_net(int ref);
int iol_hxtx_set_sym(int ref);
int iol_hxtx_set_pol(int ref);
int iol_hxtx_set_usage(int ref);
int iol_hxtx_set_text(int ref);
int iol_hxtx_set_tp(int ref);
int iol_hxtx_set_geom(int ref);
int iol_hxtx_set_plt(int ref);
int iol_hxtx_line_start(void);
int iol_hxtx_pad_start(void);
int iol_hxtx_arc_start(void);
int iol_hxtx_att_reset_start(void);
int iol_hxtx_surface_start(void);
int iol_hxtx_surface_end(void);
int iol_hxtx_island_start(void);
int iol_hxtx_hole_start(void);
int iol_hxtx_island_end(void);
int iol_hxtx_ob_start(void);
int iol_hxtx_os_start(void);
int iol_hxtx_oc_start(void);
int iol_hxtx_oe_start(void);
int iol_hxtx_outline_start(void);

/* A step's EDA data, packages, pins, components with their BOM parts,
 * the encoded parts-library packages and step-and-repeat lines
 * (iol_hxtx_eda.cpp). */
int iol_hxtx_eda_begin(void);
int iol_hxtx_eda_end(void);
int iol_hxtx_create_pkg(int index);
int iol_hxtx_simplify_outline(mat_shape_struc *shape);
int iol_hxtx_step_repeat_start(void);
int iol_hxtx_pkg_list_start(void);
int iol_hxtx_pkg_list_end(void);
int iol_hxtx_rlq_pkg_list_end(void);
int iol_hxtx_pkg_start(void);
int iol_hxtx_pkg_outline_end(void);
int iol_hxtx_pkg_prp_list_start(void);
int iol_hxtx_pkg_prp_list_end(void);
int iol_hxtx_pin_start(void);
int iol_hxtx_pin_end(void);
int iol_hxtx_pin_location(void);
int iol_hxtx_pin_outline_end(void);
int iol_hxtx_comp_list_start(void);
int iol_hxtx_comp_list_end(void);
int iol_hxtx_rlq_comp_list_start(void);
int iol_hxtx_rlq_comp_list_end(void);
int iol_hxtx_ext_rlq_comp_list_end(void);
int iol_hxtx_rlq_pkg_data_start(void);
int iol_hxtx_rlq_pkg_data_end(void);
int iol_hxtx_rlq_encode_start(void);
int iol_hxtx_rlq_cad_num_start(void);
int iol_hxtx_rlq_user_num_start(void);
int iol_hxtx_rlq_maker_num_start(void);
int iol_hxtx_cur_comp(iol_hxtx_comp_struc **comp_p);
int iol_hxtx_comp_start(void);
int iol_hxtx_comp_end(void);
int iol_hxtx_comp_location(void);
int iol_hxtx_comp_att_list_start(void);
int iol_hxtx_comp_prp_list_start(void);
int iol_hxtx_comp_prp_list_end(void);
int iol_hxtx_bom_item_start(void);
int iol_hxtx_bom_desc_start(void);
int iol_hxtx_vmpn_start(void);
int iol_hxtx_avl_mpn_desc_start(void);
int iol_hxtx_create_comp(int index, int list);
int iol_hxtx_comp_attrs(void);
/* The largest text of an encoded package block, and of what it unpacks to. */
#define IOL_HXTX_RLQ_MAX_TEXT (256 * 1024 * 1024)
int iol_hxtx_eda_free_lists(iol_hxtx_local_state_struc *ls);
/* The tag table of the document inside an encoded package block, and the
 * children of a step's package list. */
extern const iol_xml_tag_struc iol_hxtx_rlq_pkg_tags[];
extern const iol_xml_tag_struc iol_hxtx_pkg_list_children[];


/* Nets, toeprints and the physical netlist (iol_hxtx_net.cpp). Subnet types
 * are the EDA model's (EDA_SUBNET_TOEP, _VIA, _TRC, _PLN); net arguments are
 * EDA net numbers, -1 none. */
int iol_hxtx_get_net(const char *name, bool create, int *index_p, int *serial_p, int *num_p);
int iol_hxtx_get_subnet(int net, int type, int comp_num, int side, int toeprint_num, int force_mode, int x, int y,
                        int *subnet_p);
/* key holds IOL_HXTX_KEY_LEN + 1 bytes. */
int iol_hxtx_subnet_key(int type, const char *comp_name, const char *pin_text, int net, int x, int y, char *key);
int iol_hxtx_make_toeprints(int side, int force_mode, int comp_num);
int iol_hxtx_eda_lyr_num(int lyrid, int *lyr_num_p);
int iol_hxtx_lnet_start(void);
int iol_hxtx_lnet_att_list_end(void);
int iol_hxtx_lnet_prp_list_end(void);
int iol_hxtx_lnet_list_end(void);
int iol_hxtx_lnp_start(void);
int iol_hxtx_pnet_group_start(void);
int iol_hxtx_pnet_start(void);
int iol_hxtx_pnp_start(void);

/* BOM and AVL sections (iol_hxtx_bom.cpp). */
int iol_hxtx_located_text(const iol_hxtx_located_struc *located, const char **text_p, int *line_p,
                          const char **file_p);
int iol_hxtx_bom_header_start(void);
int iol_hxtx_bom_data_header_start(void);
int iol_hxtx_bom_lang_start(void);
int iol_hxtx_bom_aliases_start(void);
int iol_hxtx_bom_aliases_end(void);
int iol_hxtx_bom_alias_start(void);
int iol_hxtx_bom_part_start(void);
int iol_hxtx_bom_part_end(void);
int iol_hxtx_located_name_start(void);
int iol_hxtx_located_value_start(void);
int iol_hxtx_file_loc_start(void);
int iol_hxtx_bom_cpn_end(void);
int iol_hxtx_bom_rd_start(void);
int iol_hxtx_bom_desc_list_start(void);
int iol_hxtx_bom_desc_end(void);
int iol_hxtx_bom_file_list_start(void);
int iol_hxtx_bom_file_list_end(void);
int iol_hxtx_avl_data_header_start(void);
int iol_hxtx_avl_item_start(void);
int iol_hxtx_avl_item_end(void);
int iol_hxtx_avl_cpn_end(void);
int iol_hxtx_avl_vmpn_start(void);
int iol_hxtx_avl_vmpn_end(void);
int iol_hxtx_avl_mpn_end(void);
int iol_hxtx_avl_vendor_end(void);
int iol_hxtx_avl_mpn_desc_list_start(void);
int iol_hxtx_avl_mpn_desc_end(void);

/* Embedded files (iol_hxtx_file.cpp). The text buffer of ENCODE elements
 * lives in the local state's cur_file from iol_hxtx_file_buffer_new to
 * iol_hxtx_file_buffer_free; names of folders and files are single path
 * components (647003 otherwise). */
int iol_hxtx_file_buffer_new(void);
int iol_hxtx_file_buffer_free(void);
int iol_hxtx_file_release(void);
int iol_hxtx_file_name_check(const char *name);
int iol_hxtx_file_list_start(void);
int iol_hxtx_file_list_end(void);
int iol_hxtx_dir_start(void);
int iol_hxtx_dir_end(void);
int iol_hxtx_file_start(void);
int iol_hxtx_file_end(void);
int iol_hxtx_encode_start(void);

#include "iol_rel.h"
#include "iol_chk.h"
#include "iol_corsane_files.h"

#include "iol_eda.h"
#include "iol_eda_comp.h"
#include "iol_ufilter.h"
#include "iol_corsane_ecmp.h"
#include "iol_hxtx_write.h"

#endif

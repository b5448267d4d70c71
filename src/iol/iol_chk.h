/* iol_chk.h
 *     The checklists of a step on disk: the tree S/chk/<checklist>/actions/<n>
 *     with the definition ("def"), results ("res") and online results
 *     ("ol_res") of every action, each file plain or in its protected "_p"
 *     form. Checklists are read into and written from the action model of
 *     the data model (dml_act.h). Paths are written into buffers of
 *     LEN_PATH + 1 bytes. Included from iol.h.
 */
#ifndef JOX_IOL_CHK_H
#define JOX_IOL_CHK_H

#include "dml.h"
#include "gen.h"

#include <cstdio>

/* Reading modes of a checklist and types of an action read. */
#define IOL_CHK_MODE_DEF 0        /* the definitions */
#define IOL_CHK_MODE_RES 1        /* results, then online results */
#define IOL_CHK_MODE_DEF_RES 2    /* definitions and results, then online results */
#define IOL_CHK_MODE_OL_RES 3     /* online results, then results */
#define IOL_CHK_MODE_NO_ACTS 4    /* the checklist entity without actions */
#define IOL_CHK_MODE_NONE (-111)  /* no second pass */

/* The mode word bit of protected checklist files that asks for compression. */
#define IOL_CHK_CRYPT_COMPRESS 0x1000

/* Result kinds: 0 the run ("res"), 1 the online run ("ol_res"). */
#define IOL_CHK_RES_RUN 0
#define IOL_CHK_RES_ONLINE 1

/* ---- iol_corsane_chk: the tree, whole checklists, reading and saving ---- */

int iol__corsane_chk_open(int stpid, const char *name, int mode, int *chkid_p);
int iol__corsane_chk_read(int stpid, const char *name, int mode, int *chkid_p);
int iol__corsane_chk_reread_results(int stpid, const char *name);
int iol__corsane_chk_save(int chkid);
int iol__corsane_chk_save_range(int chkid, int first_act, int last_act);
int iol__corsane_chk_write(int chkid, bool all, int first_act, int last_act);
int iol__corsane_chk_write_act(int chkid, const char *root, dml_act_struc *act, int act_count);
int iol__corsane_chk_read_act(int chkid, const char *path, const char *num_act, int type);
int iol__corsane_chk_read_act_twice(int chkid, const char *path, const char *num_act, int mode);
int iol__corsane_chk_second_mode(int mode);
int iol__corsane_chk_sort_acts(char **list, int num);
int iol__corsane_chk_count_acts(int stpid, const char *name, int *nact_p);
int iol__corsane_chk_act_path(int chkid, int nact, const char *root_path, char *path);
int iol__corsane_chk_act_kinds(int chkid, bool *only_others_p);
/* Whether the checklist is written in protected form, and its key. */
int iol__corsane_chk_needs_update(int chkid, bool *update_p);
int iol__corsane_chk_update(int chkid);
int iol__corsane_chk_has_plain(const char *acts_path, bool *flag_p);
int iol__corsane_chk_res_has_plain(const char *res_path, bool *flag_p);
int iol__corsane_chk_res_all_protected(const char *res_path, bool *flag_p);

/* A file of a checklist being written: plain to a FILE (through the
 * checksum-aware routines when sum is set), protected into a growing text
 * written enciphered by iol_chk_out_close. */
typedef struct iol_chk_out_struc {
    FILE *fp;
    gen_str_sprintf_struc *buf;
    bool prot;
    bool sum;
    char path[LEN_PATH + 1];
} iol_chk_out_struc;

int iol_chk_out_open(iol_chk_out_struc *out, gen_str_sprintf_struc *buf, const char *path, bool prot, bool sum);
int iol_chk_printf(iol_chk_out_struc *out, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int iol_chk_out_close(iol_chk_out_struc *out, int kind);
void iol_chk_out_abort(iol_chk_out_struc *out);

/* A file of a checklist being read, line by line: the protected form when
 * it exists (deciphered text), else the plain one (through the
 * checksum-aware routines when sum is set; a ".Z" form of it uncompressed
 * into a temporary file when z_form is set). */
#define IOL_CHK_LINE_LEN 498

typedef struct iol_chk_src_struc {
    FILE *fp;
    bool sum;
    char *text;
    const char *pos;
    bool prot;
    int line; /* number of the last line given */
    char path[LEN_PATH + 1]; /* the file named in messages */
    char temp[LEN_PATH + 1]; /* a temporary file to delete, empty when none */
} iol_chk_src_struc;

/* *found_p false: neither form exists (nothing reported). */
int iol_chk_src_open(iol_chk_src_struc *src, int kind, const char *dir, const char *plain_name,
                     const char *prot_name, bool sum, bool z_form, bool *found_p);
/* *end_p true after the last line. */
int iol_chk_src_line(iol_chk_src_struc *src, char *line, int size, bool *end_p);
void iol_chk_src_close(iol_chk_src_struc *src);
/* Reports a line of a checklist file that cannot be read ("error while
 * reading checklist <what> file"), with its line number unless protected. */
int iol_chk_file_error(const char *what, const char *path, int line, bool prot);
/* The first word of a line, true when it has one. */
bool iol_chk_first_word(const char *line, char *word, int size, const char **rest_p);
/* The value of an item line: from two characters after its first "=" (within
 * 500 characters), line end removed; false without "=". */
bool iol_chk_item_value(const char *line, char *value, int size);
/* Compresses a written plain file into its ".Z" form when the configuration
 * asks for it, keeping one of the two; what names the kind of file in the
 * announcement ("compressing <what> file - <path>"). */
int iol_chk_compress_plain(const char *path, const char *what);

/* ---- iol_corsane_chk_def: the definition header ---- */

int iol__corsane_chk_def_path(int chkid, int nact, const char *root, char *path);
int iol__corsane_chk_write_def(int chkid, const char *root, dml_act_struc *act, int nact, bool prot);
int iol__corsane_chk_read_def(int chkid, int nact, const char *path);
int iol__corsane_chk_write_params(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                  dml_act_struc *act, int set);
int iol__corsane_chk_write_online_values(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                         dml_act_struc *act);
int iol__corsane_chk_write_ranges(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                  dml_act_struc *act);
int iol__corsane_chk_write_variables(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                     dml_act_struc *act);
int iol__corsane_chk_def_hdr_error(const char *path, int line, bool prot);
int iol__corsane_chk_def_error(const char *path, const char *text, bool prot);

/* ---- iol_corsane_chk_res: results header, report and tags ---- */

int iol__corsane_chk_res_path(int chkid, int nact, const char *root, char *path, int res_type);
int iol__corsane_chk_report_path(int chkid, int nact, const char *root, char *path);
int iol__corsane_chk_write_res(int chkid, const char *root, dml_act_struc *act, int nact, int res_type, bool prot);
int iol__corsane_chk_write_report(int chkid, const char *root, dml_act_struc *act, int nact, bool prot);
int iol__corsane_chk_read_res(int chkid, int nact, const char *path, int res_type);
int iol__corsane_chk_read_res_hdr(int chkid, int nact, int flag, const char *path, int res_type);
int iol__corsane_chk_read_report(int chkid, int nact, const char *path);
int iol__corsane_chk_res_hdr_error(const char *path, int line, bool prot);
int iol__corsane_chk_report_error(const char *path, int line, bool prot);

/* ---- iol_corsane_chk_sres: layer results (display and measurement files) ---- */

int iol__corsane_chk_sres_path(int chkid, int nact, const char *root, char *path, int res_type);
int iol__corsane_chk_write_sres(int chkid, const char *root, dml_act_struc *act, int nact, int res_type, bool prot);
int iol__corsane_chk_read_sres(int chkid, int nact, const char *path, const char *name, int res_type);
int iol__corsane_chk_write_shape(const mat_shape_struc *shape, FILE *fp, gen_str_sprintf_struc *buf, bool prot,
                                 int units);
int iol__corsane_chk_put_shape(FILE *fp, const mat_shape_struc *shape);
int iol__corsane_chk_read_shape(const char *buf, const char *path, const int *counter, bool prot,
                                mat_shape_struc *shape_p, int units);
int iol__corsane_chk_get_shape(const char *buf, const char *path, const int *counter, mat_shape_struc *shape_p);
int iol__corsane_chk_meas_error(const char *path, int line, bool prot);

#endif

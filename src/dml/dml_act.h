/* dml_act.h
 *     The checklist action model: the actions of a checklist entity with
 *     their definitions and the results of their last runs, as the job
 *     database hands them over when it reads a checklist and walks them when
 *     it writes one. Block texts ("((name=value)...)") are parsed as far as
 *     the files need them. The store owns every text and array of its
 *     records; records handed out stay the store's. Statuses 58001 (argument,
 *     precondition, a value out of range), 58008 (a definition the model
 *     cannot build, so the caller builds a default one).
 * Included from dml.h. */
#ifndef JOX_DML_ACT_H
#define JOX_DML_ACT_H

#include <cstdint>

#define DML_ACT_STATUS_ARG 58001    /* failed argument, precondition or value */
#define DML_ACT_STATUS_NO_DEF 58008 /* a definition that cannot be built */

#define DML_ACT_NUM_SETS 3              /* parameter sets 0, 1 (online) and 2 (last) */
#define DML_ACT_MAX_RANGE 10            /* range values of one entry */
#define DML_ACT_NO_ONLINE 508000000     /* an entry without online value (50 inches) */
#define DML_ACT_PARAM_TEXT_MAX 2000     /* a formatted parameter value with its zero */
#define DML_ACT_KAVRO_PREFIX "kavro_"   /* actions asking for the protected form */

/* Result codes of the model: 0 the last run, 2 the last online run. */
#define DML_ACT_RES_RUN 0
#define DML_ACT_RES_ONLINE 2

/* A parameter: its name and its value in each set (null: absent there). */
struct dml_act_param_struc {
    char *name;
    char *val[DML_ACT_NUM_SETS];
};

struct dml_act_var_struc {
    char *name;
    char *value;
};

/* A range entry: range values and the online value in units. */
struct dml_act_erf_entry_struc {
    char *name;
    int32_t range[DML_ACT_MAX_RANGE];
    int32_t num_range;
    int32_t online; /* DML_ACT_NO_ONLINE: none */
};

struct dml_act_erf_struc {
    char name[LEN_NAME + 1];
    uint8_t metric;
    dml_act_var_struc *vars;
    int32_t num_vars;
    dml_act_erf_entry_struc *entries;
    int32_t num_entries;
    uint8_t online;
};

struct dml_act_def_struc {
    char title[129];
    dml_act_param_struc *params;
    int32_t num_params;
    dml_act_erf_struc *erfs;
    int32_t num_erfs;
    int32_t cur_erf;
    int32_t erf_mode; /* 0 none, 1 ranges and variables kept, 2 not in the file */
};

#define DML_ACT_DESC_LEN 76

struct dml_act_cat_struc {
    char name[257];
    char title[513];
    char (*desc)[DML_ACT_DESC_LEN];
    int32_t num_desc;
    int32_t sort_order;
    int32_t range_ind; /* range entry of the current ERF, -1 none */
    int32_t range_offset;
    char range_text[200]; /* as read, until the ranges are resolved */
};

struct dml_act_attr_struc {
    char name[257];
    char value[LEN_NAME + 1];
};

struct dml_act_tag_struc {
    int32_t n1, n2;
    int32_t x, y;
    int32_t n3, n4;
};

/* Up to four layers shown with a layer result; an empty name is a free slot. */
struct dml_act_disp_struc {
    char lyr[4][LEN_NAME + 1];
};

/* End kinds of a measurement. */
#define DML_ACT_END_FEATURE 0
#define DML_ACT_END_COMP 1
#define DML_ACT_END_NET 2
#define DML_ACT_END_NET_D 3
#define DML_ACT_END_LETTER 4
#define DML_ACT_END_NUMBER 5
#define DML_ACT_END_TEXT 6

struct dml_act_meas_end_struc {
    int32_t kind;
    int32_t sym;      /* feature: symbol value */
    uint8_t f_type;   /* feature: 0 line, 1 pad, 2 surface, 3 arc, 4 text */
    uint8_t sym_type; /* feature: symbol kind */
    int32_t edaid;    /* component, net */
    int32_t num;      /* component or net number */
    int32_t side;     /* component: 0 top */
    char letter;      /* letter end */
    char *text;       /* letter and text ends; owned by the record */
    double value;     /* number end */
    int32_t selector; /* number end: 0 "V", 1 "U", 2 "Q" */
};

/* Flag bits of a measurement. */
#define DML_ACT_MEAS_HIDDEN 0x1
#define DML_ACT_MEAS_A 0x2
#define DML_ACT_MEAS_MINUS 0x8
#define DML_ACT_MEAS_VALUE 0x20
#define DML_ACT_MEAS_VAL_U 0x40
#define DML_ACT_MEAS_VAL_S 0x80

struct dml_act_meas_struc {
    uint16_t n1, n2;
    uint16_t flags;
    mat_shape_struc shape;
    dml_act_meas_end_struc end[2];
    float value;
};

struct dml_act_lyr_res_struc {
    char name[LEN_NAME + 1];
    dml_act_meas_struc *meas;
    int32_t num_meas;
    int32_t alloc_meas;
    dml_act_disp_struc *disp;
    int32_t num_disp;
    int32_t units; /* 0 inch */
};

struct dml_act_res_struc {
    int16_t stat; /* 1 U, 2 O, 3 D, 4 A, 5 E */
    int16_t severity;
    int32_t last_time;
    int32_t duration;
    dml_act_cat_struc *cats;
    int32_t num_cats;
    dml_act_lyr_res_struc **lyrs;
    int32_t num_lyrs;
    char *rep;
    int32_t rep_len;
    dml_act_tag_struc *tags;
    int32_t num_tags;
    dml_act_attr_struc *attrs;
    int32_t read;
    int32_t num_attrs;
};

#define DML_ACT_DEF_READ 0x1

struct dml_act_struc {
    char name[LEN_NAME + 1];
    dml_act_def_struc def;
    dml_act_res_struc res;
    int32_t number;
    int32_t row;
    uint8_t flags;
    dml_act_res_struc ol_res;
    char src_dir[LEN_NAME + 1]; /* the action folder it was read from, empty when none */
    uint8_t res_loaded;         /* its results were read from that folder */
};

/* Checklists. */
int dml__act_chk_create(const char *name, int stpid, int flags, int *chkid_p);
int dml__act_chk_protect(int chkid, const char *key);
int dml__act_chk_get_key(int chkid, const char **key_p);
int dml__act_chk_set_no_acts(int chkid, bool flag);
int dml__act_chk_no_acts(int chkid, bool *flag_p);
int dml__act_chk_read_done(int chkid, int step);
int dml__act_num(int chkid, int *num_p);
int dml__act_free(int chkid);

/* Actions. */
int dml__act_create(const char *name, const char *params0, const char *params2, const char *params1,
                    const char *erf_name, dml_act_struc *act, int a, int b);
int dml__act_create_default(const char *name, const char *erf_name, int a, dml_act_struc *act);
int dml__act_free_rec(dml_act_struc *act);
int dml__act_add(int chkid, dml_act_struc *act);
int dml__act_get(int chkid, int index, dml_act_struc **act_p);
int dml__act_get_next(int chkid, int *index_p, dml_act_struc **act_p);
int dml__act_set_src_dir(int chkid, int index, const char *dir_name);
int dml__act_param_text(const dml_act_param_struc *param, int set, char *text, int text_max, int a, int b);
int dml__act_get_erf_mode(int chkid, int index, int *mode_p);
int dml__act_set_erf_mode(int chkid, int index, int mode);
int dml__act_set_units(int chkid, int index, int units);
int dml__act_set_variables(int chkid, int index, const char *text);
int dml__act_set_ranges(int chkid, int index, const char *text, int a);
int dml__act_set_online_values(int chkid, int index, const char *text);
int dml__act_def_done(int chkid, int index);

/* Results. */
int dml__act_reset_res(int chkid, int all, int first, int last, int code);
int dml__act_res_updatable(int chkid, int index, bool *flag_p);
int dml__act_add_res_cat(int chkid, int index, int code, const char *name, const char *title, const char *desc,
                         int sort_order, const char *range);
int dml__act_add_res_attr(int chkid, int index, int code, const char *name, const char *value);
int dml__act_res_ranges_done(int chkid, int index);
int dml__act_add_res_rep(int chkid, int index, const char *text, int a, int b, int c);
int dml__act_add_res_tag(int chkid, int index, int n1, int n2, mat_point_struc point, int n3, int n4);
int dml__act_add_res_lyr(int chkid, int index, int code, const char *lyr_name, dml_act_lyr_res_struc **lyr_p,
                         int *lyr_index_p);
int dml__act_set_lyr_disp(dml_act_lyr_res_struc *lyr, const dml_act_disp_struc *disp, int *disp_index_p);
int dml__act_add_lyr_meas(dml_act_lyr_res_struc *lyr, dml_act_meas_struc *meas);
int dml__act_free_meas(dml_act_meas_struc *meas);

#endif

/* dml.h
 *     The data model: the entity store (jobs as trees of typed entities in one
 *     id-addressed table), properties by name, application hooks, names and
 *     name lists, change tracking and change listeners.
 * May call gen, csn and mat. Statuses: dml_data 40000, dml_f 44000, dml_lst 57000,
 * dml_atr 59000, dml_fatr 210000, dml_etr 219000, dml_notes 233000.
 * Entities are held by id, never by pointer: the table grows (and moves) inside
 * any call that may create an entity. Lists and arrays handed out by a getter
 * belong to the caller (gen__mem_free, or gen__str_list_free for name lists). */
#ifndef JOX_DML_H
#define JOX_DML_H

#include "gen.h"
#include "mat.h"

#include <cstdint>

/* ---- dml_data: entity table and entity types ---- */

#define DML_DATA_STATUS_ARG 40001      /* failed argument or precondition, failed allocation */
#define DML_DATA_STATUS_ID 40002       /* invalid id, owner cannot be resolved */
#define DML_DATA_STATUS_EXISTS 40004   /* an entity of that type and name exists */
#define DML_DATA_STATUS_DATUM 40005    /* datum outside the legal coordinates */
#define DML_DATA_STATUS_FNT_SIZE 40013 /* negative font character size */
#define DML_DATA_STATUS_FNT_OFF 40014  /* negative font character spacing */
#define DML_DATA_STATUS_RESERVED 40018 /* symbol name reserved for standard symbols */
#define DML_DATA_STATUS_FILL 40019     /* negative fill pitch */
#define DML_DATA_STATUS_ORIGIN 40025   /* origin outside the legal coordinates */

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define NULL_DID (-1)
#define ROOT_ID (-1)

#define DML_MAX_COORD 1016000000
#define DML_LEGAL_COORD(v) ((v) >= -DML_MAX_COORD && (v) <= DML_MAX_COORD)

#define DML_ENT_TYPE_NONE (-1)
#define DML_ENT_TYPE_JOB 0
#define DML_ENT_TYPE_STP 1
#define DML_ENT_TYPE_SYM 2
#define DML_ENT_TYPE_LYR 3
#define DML_ENT_TYPE_STK 4
#define DML_ENT_TYPE_FNT 5
#define DML_ENT_TYPE_WHL 6
#define DML_ENT_TYPE_LST 7
#define DML_ENT_TYPE_CHK 8
#define DML_ENT_TYPE_ATR 9
#define DML_ENT_TYPE_PCL 10
#define DML_ENT_TYPE_WTP 11
#define DML_ENT_TYPE_NET 12
#define DML_ENT_TYPE_FCL 13
#define DML_ENT_TYPE_ETR 14
#define DML_ENT_TYPE_NCD 15
#define DML_ENT_TYPE_REL 16
#define DML_ENT_TYPE_CAM 17
#define DML_ENT_TYPE_NCR 18
#define DML_ENT_TYPE_EDA 19
#define DML_ENT_TYPE_NOT 20
#define DML_ENT_TYPE_FLMS 21
#define DML_ENT_TYPE_1FLM 22
#define DML_ENT_TYPE_AOI 23
#define DML_ENT_TYPE_ETS 24
#define DML_ENT_TYPE_BOM 25
#define DML_ENT_TYPE_REP 26
#define DML_ENT_TYPE_BTP 27
#define DML_ENT_TYPE_FTP 28
#define DML_ENT_TYPE_RSET 29
#define DML_ENT_TYPE_HDINET 30
#define DML_ENT_TYPE_UFILTER 31
#define DML_ENT_TYPE_NUM 32

#define DML_LYR_CONTEXT_BOARD 1
#define DML_LYR_CONTEXT_MISC 2
#define DML_LYR_TYPE_SIGNAL 1

struct dml_job_struc;
struct dml_stp_struc;
struct dml_lyr_struc;

/* The child list of an entity: cells holding -1 are holes. */
struct dml_children_struc {
    int32_t *ids;
    int32_t num_ids;
};

/* An id list handed to a caller (children, etrids, changed ids). */
typedef dml_children_struc dml_id_list_struc;

typedef int (*dml_user_data_free_rtn)(int tag, std::intptr_t data);

struct dml_user_data_struc {
    int32_t tag;
    std::intptr_t data;
    dml_user_data_free_rtn free_rtn;
};

struct dml_change_del_struc {
    int32_t type;
    char db_name[LEN_NAME + 1];
};

/* Change flags of an entity. */
#define DML_CHANGE_RENAMED 1
#define DML_CHANGE_TREE 2
#define DML_CHANGE_DATA 4
#define DML_CHANGE_DEL 8
#define DML_CHANGE_ATTR 16

struct dml_change_struc {
    int32_t flags;
    uint8_t changed;
    dml_change_del_struc *del;
    int32_t num_del;
};

/* The undo record of an entity; its entries belong to the undo module. */
struct dml_undo_struc {
    int32_t undo_num;
    void *entries;
    int32_t num_entries;
    int32_t alloc_entries;
};

/* Acts of an inform record. */
#define DML_INFORM_CREATED 1
#define DML_INFORM_DELETING 2
#define DML_INFORM_DELETED 4
#define DML_INFORM_CHANGED 8

struct dml_inform_struc {
    int32_t act;
    int32_t id;
    int32_t jobid;
    int32_t parent;
    int32_t type;
    char name[LEN_NAME + 1];
    int32_t temporary;
};

typedef int (*dml_inform_rtn)(dml_inform_struc *inform);

/* Pointer to an entity's type record, by type; records of types the store
 * does not interpret are plain zero-filled blocks. */
union dml_ent_ptr {
    void *any;
    dml_job_struc *job;
    dml_stp_struc *stp;
    dml_lyr_struc *lyr;
};

struct dml_ent_struc {
    int32_t type;
    char *name;
    char *db_name;
    int32_t parent;
    dml_ent_ptr ptr;
    dml_children_struc *children;
    int32_t is_read;
    uint8_t temporary;
    dml_user_data_struc *user_data;
    int32_t num_user_data;
    dml_undo_struc *undo_stack;
    dml_change_struc *change;
    int32_t etrid;
    int32_t name_cs;
    int32_t on_disk;
};

extern dml_ent_struc *dml_table;
extern int num_dml_table;

#define IS_BOUNDED(id, num) ((id) >= 0 && (id) < (num))
#define VALID_ID(id) ((id) > 0 && (id) < num_dml_table && dml_table[(id)].type != DML_ENT_TYPE_NONE)
#define ENT_TYPE(id) (dml_table[(id)].type)
#define ENT_PARENT(id) (dml_table[(id)].parent)
#define ENT_PTR(id) (dml_table[(id)].ptr)
#define ENT_USER_DATA(id) (dml_table[(id)].user_data)
#define ENT_NUM_USER_DATA(id) (dml_table[(id)].num_user_data)
#define IS_ROOT(id) ((id) == ROOT_ID)
#define DML_IS_TYPE(id, t) (VALID_ID(id) && ENT_TYPE(id) == (t))
#define IS_JOB(id) DML_IS_TYPE(id, DML_ENT_TYPE_JOB)
#define IS_STP(id) DML_IS_TYPE(id, DML_ENT_TYPE_STP)
#define IS_SYM(id) DML_IS_TYPE(id, DML_ENT_TYPE_SYM)
#define IS_LYR(id) DML_IS_TYPE(id, DML_ENT_TYPE_LYR)
#define IS_FNT(id) DML_IS_TYPE(id, DML_ENT_TYPE_FNT)
#define IS_WHL(id) DML_IS_TYPE(id, DML_ENT_TYPE_WHL)
#define IS_LST(id) DML_IS_TYPE(id, DML_ENT_TYPE_LST)
#define IS_CHK(id) DML_IS_TYPE(id, DML_ENT_TYPE_CHK)
#define IS_ATR(id) DML_IS_TYPE(id, DML_ENT_TYPE_ATR)
#define IS_PCL(id) DML_IS_TYPE(id, DML_ENT_TYPE_PCL)
#define IS_ETR(id) DML_IS_TYPE(id, DML_ENT_TYPE_ETR)
#define IS_REL(id) DML_IS_TYPE(id, DML_ENT_TYPE_REL)
#define IS_EDA(id) DML_IS_TYPE(id, DML_ENT_TYPE_EDA)
#define IS_NOT(id) DML_IS_TYPE(id, DML_ENT_TYPE_NOT)
#define IS_AOI(id) DML_IS_TYPE(id, DML_ENT_TYPE_AOI)
#define IS_BOM(id) DML_IS_TYPE(id, DML_ENT_TYPE_BOM)
#define IS_REP(id) DML_IS_TYPE(id, DML_ENT_TYPE_REP)
#define IS_RSET(id) DML_IS_TYPE(id, DML_ENT_TYPE_RSET)
#define IS_HDINET(id) DML_IS_TYPE(id, DML_ENT_TYPE_HDINET)
#define IS_UFILTER(id) DML_IS_TYPE(id, DML_ENT_TYPE_UFILTER)
#define IS_FTP(id) DML_IS_TYPE(id, DML_ENT_TYPE_FTP)
#define IS_GRP(id) (IS_STP(id) || IS_SYM(id) || IS_FTP(id))

/* Type names ("job", "step" ...) and plurals, indexed by type code. */
extern const char *const dml_ent_type_names[DML_ENT_TYPE_NUM];
extern const char *const dml_ent_type_plurals[DML_ENT_TYPE_NUM];

int dml__data_find(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p);
int dml__data_find_do(int type, const char *name, int parent, int flags, int outermost,
                      dml_id_list_struc *lib_ids_p, bool *lib_del_p, int32_t *exists_p, int *id_p);
int dml__data_db_name_exists(int type, const char *db_name, int parent, int32_t *exists_p, int *id_p);
int dml__data_check_id(int id);
int dml__data_slot_alloc(int *id_p);
int dml__data_slot_free(int id);
int dml__data_child_add(int parent, int child);
int dml__data_child_remove(int parent, int child);
int dml__data_jobid_get(int id, int *jobid_p);

/* ---- dml_data: job, step and layer records ---- */

/* Online check settings of a group: the words after the name are the check
 * entity id, drc_mode, drc_stat and further words. */
struct dml_online_drc_struc {
    char chklist_name[LEN_NAME + 1];
    int32_t chkid;
    int32_t drc_mode;
    int32_t drc_stat;
    int32_t w4, w5, w6, w7, w8;
};

struct dml_online_net_struc {
    int32_t net_mode;
    int32_t net_stat;
    int32_t w3, w4, w5, w6, w7;
};

/* One step-and-repeat line: the step placed, its first position, spacing,
 * counts, orientation and flags. */
struct dml_sr_line_struc {
    int32_t stpid;
    int32_t x, y;
    int32_t dx, dy;
    int32_t nx, ny;
    int32_t orient;
    int32_t mirror;
    int32_t flags;
};

struct dml_sr_struc {
    dml_sr_line_struc *s;
    int32_t num_s;
};

struct dml_sr_active_struc {
    int32_t left, right, top, bottom;
};

struct dml_job_struc {
    char dir_path[LEN_PATH + 1];
    int32_t lstid;
    int32_t atrid;
    int32_t pclid;
    int32_t net_saved;
    char *source;
    char *create_time;
};

struct dml_stp_struc {
    uint8_t standard_fsym;
    int32_t profile;
    int32_t x_datum, y_datum;
    int32_t x_origin, y_origin;
    dml_sr_struc sr;
    dml_sr_active_struc sr_active;
    int32_t netlists[4];
    dml_online_drc_struc online_drc;
    dml_online_net_struc online_net;
    int32_t refresh;
    int32_t edaid;
    int32_t effect_bomid;
    int32_t affect_bom_chg;
    int32_t dep_orig_id;
    int32_t dep_orig_type;
    int32_t dep_resize;
    int32_t dep_unused;
    double dep_rotation;
};

typedef int (*dml_read_lyr_rtn)(int lyrid);
typedef int (*dml_read_text_rtn)(int lyrid);

/* The parsed form of a standard symbol: its family and sizes in units. */
#define DML_SYM_STRUC_WORDS 16
struct dml_sym_words_struc {
    int32_t w[DML_SYM_STRUC_WORDS];
};

struct dml_lyr_struc {
    std::intptr_t db_data;
    dml_read_lyr_rtn read_lyr_f;
    void *f;
    int32_t num_f;
    int32_t alloc_f;
    int32_t atrid;
    void *fatr;
    dml_read_text_rtn read_text_file;
    void *text_index;
    mat_limits_struc limits;
    mat_limits_struc ff_limits;
    int32_t x_ffb, y_ffb;
    int32_t num_select;
    int32_t shapelist;
    void *drl_tools;
    int32_t num_drl_tools;
    int32_t netlist;
    uint8_t is_symbol;
    uint8_t is_symbol2;
    uint8_t standard_fsym;
    uint8_t units;
    uint8_t sym_edited;
    dml_sym_words_struc fsym_struc;
    int32_t context;
    int32_t type;
    int32_t polarity;
    void *f_cont;
    void *f2;
    int32_t num_f2;
    int32_t inv_lyr_stat;
    struct {
        int32_t orig_id;
    } inv_lyr_match;
    int32_t active_gap;
    int32_t lyr_comp;
    int32_t lyr_rels;
    int32_t comp_pair[2];
};

/* Units override of new layers: -1 reads "get_def_units", 0 inches, 1 mm. */
extern int dml_data_units_override;

/* ---- dml_data: application hooks ---- */

typedef int (*dml_hook_rtn)();

struct dml_data_hook {
    const char *name;
    void *routine;
};

typedef int (*dml_break_rtn)(int count);
typedef int (*dml_lib_list_rtn)(int libid, int type, char ***list_p, int *num_list_p);
typedef int (*dml_lib_read_rtn)(int libid, int type, const char *name, int *id_p);
typedef int (*dml_sym_syms_list_rtn)(int jobid, const char *sym_name, char ***list_p, int *num_list_p);
typedef int (*dml_lyr_syms_list_rtn)(int jobid, const char *stp_name, const char *lyr_name, char ***list_p,
                                     int *num_list_p);
typedef int (*dml_lyrs_list_rtn)(int jobid, const char *stp_name, char ***list_p, int *num_list_p);
typedef const char *(*dml_name_rtn)();
typedef int (*dml_lock_rtn)(int op, int mode, const char *job_name);
typedef int (*dml_stp_online_rtn)(int stpid, void *record);
typedef int (*dml_attr_exists_rtn)(int lyrid, char **names, int num_names, uint8_t *exists_p);
typedef int (*dml_lyr_cb_rtn)(int id, int value);

int dml__data_set_hooks(const dml_data_hook *args, int num_args);
int dml__data_break(int count);
int dml__data_sym_syms_list(int jobid, const char *sym_name, char ***list_p, int *num_list_p);
int dml__data_lyr_syms_list(int jobid, const char *stp_name, const char *lyr_name, char ***list_p,
                            int *num_list_p);
int dml__data_lyrs_list(int jobid, const char *stp_name, char ***list_p, int *num_list_p);
int dml__data_stp_stps_list(int jobid, const char *stp_name, char ***list_p, int *num_list_p);
int dml__data_login_name(char *name_p);
int dml__data_group_name(char *name_p);
int dml__data_lib_read(int type, const char *name, int *id_p);
int dml__data_job_lock(int id, int kind);
int dml__data_job_unlock(int id);
int dml__data_stp_online(int stpid, void *record);
int dml__data_attr_exists(int lyrid, char **names, int num_names, uint8_t *exists_p);
int dml__data_set_lyr_cb(dml_lyr_cb_rtn routine);
int dml__data_set_lyr_cb2(dml_lyr_cb_rtn routine);
int dml__data_lyr_cb_call(int id, int value);
int dml__data_lyr_cb2_call(int id, int value);
int dml__data_lyr_cb2_board(int lyrid, int value);

/* ---- dml_data: entity names and name lists ---- */

int dml__data_check_name(const char *name);
int dml__data_check_new_name(const char *name);
int dml__data_valid_name(const char *inp_name, char repl, char *valid_name_p, bool trim);
int dml__data_valid_name_dash(const char *inp_name, char *valid_name_p);
int dml__data_dup_name(int parent, int type, const char *name, char *dup_name_p);
int dml__data_basic_name(const char *name, char *basic_p);
int dml__data_is_dup(const char *name, const char *basic, uint8_t *is_dup_p);
int dml__data_dup_list(int parent, const char *name, int type, char ***list_p, int *num_list_p);
int dml__data_list_names(int parent, int type, const char *pattern, bool lib, bool marks, char ***list_p,
                         int *num_list_p);
int dml__data_list_name2name(const char *list_name, char *name_p);
int dml__data_get_name(int id, char *name_p);
int dml__data_get_parent(int id, int *parent_p, char *name_p);
int dml__data_name_path(int id, char ***names_p, int *num_names_p);
int dml__data_jobs(dml_id_list_struc *list_p);
int dml__data_set_list_sort(int mode);
int dml__data_sort_names(char **list, int num);

/* ---- dml_data: creating and deleting entities ---- */

int dml__data_create(int type, const char *ent_name, int parent, int temporary, int *id_p);
int dml__data_create_aoi(int type, const char *ent_name, int parent, int temporary, int *id_p);
int dml__data_delete(int id);
int dml__data_delete_no_record(int id);
int dml__data_delete_do(int id, int top, int record);

/* ---- dml_data: property schema ---- */

/* One argument of a get or set: for a set the value itself, for a get the
 * address that receives it. */
struct dml_data_arg {
    const char *name;
    std::intptr_t value;
};

#define DML_ARG(n, v) dml_data_arg{(n), (std::intptr_t)(v)}

int dml__data_get(int id, const dml_data_arg *args, int num_args);
int dml__data_set(int id, const dml_data_arg *args, int num_args);
int dml__data_job_resolve(int id, int *jobid);
int dml__data_grp_resolve(int id, int *grpid);
int dml__data_lyr_resolve(int id, int *lyrid);
int dml__data_fnt_resolve(int id, int *fntid);
int dml__data_children_get(int id, dml_id_list_struc *list);
int dml__data_user_data_get(int id, dml_user_data_struc *user_data_p);
int dml__data_user_data_add(int id, const dml_user_data_struc *user_data_p);
int dml__data_user_data_free(int id);
int dml__data_grp_num_lyrs(int grpid, int *num);
int dml__data_limits_init(mat_limits_struc *limits);
int dml__data_get_libid(int *libid_p);

/* The library job, NULL_DID when none. */
extern int dml_data_libid;

/* ---- dml_data: change tracking and change listeners ---- */

int dml__data_mark_changed(int id);
int dml__data_mark_changed_tree(int id);
int dml__data_mark_changed_attr(int id);
int dml__data_change_add_del(int id, int parent, int type, const char *db_name, int record);
int dml__data_change_reset(int id, int tree);
int dml__data_set_track(int flag);
int dml__data_get_track(int *flag_p);
int dml__data_change_update(int id);
int dml__data_change_update_do(int id, uint8_t *changed_p);
int dml__data_is_changed(int id, uint8_t *changed_p);
int dml__data_num_changed(int id, int *num_p);
int dml__data_changed_ids(int id, int mask, int skip_tree, dml_id_list_struc *list);
int dml__data_changed_children(int id, dml_id_list_struc *list);
int dml__data_deleted_list(int id, int recurse, dml_change_del_struc **child_p, int *num_child_p, int **parent_p);
int dml__data_get_on_disk(int id, uint8_t *od_p);
int dml__data_set_on_disk(int id, int flag);
int dml__data_set_on_disk_one(int id, int flag);
int dml__data_find_db_name(int parent_id, int type, const char *ent_db_name, int *id_p, uint8_t *is_none_p);
int dml__data_lib_reset(void);
int dml__data_inform_add(dml_inform_rtn act);
int dml__data_inform_enable(dml_inform_rtn act, int flag);
int dml__data_inform_init(int id, dml_inform_struc *inform_p);
int dml__data_inform(dml_inform_struc *inform_p);
int dml__data_inform_do(dml_inform_struc *inform_p);

/* ---- dml_data: scratch layers ---- */

int dml__data_tmp_lyr_create(int grpid, int *lyrid_p);

/* ---- dml_lst: matrix elements (records shared with the matrix) ---- */

#define DML_LST_LYR 1
#define DML_LST_STP 2
#define DML_LST_ENT 4

struct dml_lst_lyr_struc {
    int32_t type;
    int32_t context;
    char name[LEN_NAME + 1];
    int32_t polarity;
    char start_name[LEN_NAME + 1];
    char end_name[LEN_NAME + 1];
    char old_name[LEN_NAME + 1];
    char sub_type[LEN_NAME + 1];
    int32_t color;
};

struct dml_lst_stp_struc {
    char name[LEN_NAME + 1];
};

/* The caller-owned copy of one matrix element. */
struct dml_lst_elem {
    int32_t type;
    int32_t row;
    int32_t col;
    union {
        dml_lst_lyr_struc lyr;
        dml_lst_stp_struc stp;
        int32_t val;
    } u;
    int32_t select;
};

/* ---- dml_atr: attribute values (records shared with the attribute module) ---- */

struct dml_atr_val {
    int32_t atr_num;
    union {
        int32_t b;
        char *t;
        int32_t o;
        int32_t i;
        float f;
    } u;
};

struct dml_eda_struc;

/* ---- dml_fsym: symbols ---- */

#define DML_FSYM_STATUS_ARG 43001   /* failed argument check */
#define DML_FSYM_STATUS_NOSYM 43003 /* the entity is not a symbol */

int dml__fsym_find_lyr(int symid, int *lyrid_p);

/* ---- dml_stubs: functions of the full system that only report their name ---- */

int dml__bom_init(int id);
int dml__bom_free(int id);
int dml__btp_free(int id);
int dml__ncr_init(int id);
int dml__ncr_free(int id);
int dml__whl_free(int id);
int dml__wtp_free(int id);
int dml__rep_free(int id);
int dml__act_free(int id);
int dml__net_close(int id);
int dml__net_type_of(int i);
int dml__fcb_lyr_close(int lyrid);
int dml__lpd_lyr_init(int lyrid);
int dml__lpd_free(int lyrid);

/* ---- Stand-ins (dml_standin.cpp): routines of data-model Parts not built yet ---- */

/* dml_lst */
int dml__lst_init(int lstid);
int dml__lst_free(int lstid);
int dml__lst_find_lyr(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_stp(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
/* dml_atr */
int dml__atr_init(int atrid);
int dml__atr_free(int atrid);
int dml__atr_name2num(int atrid, const char *name, int mask, int *atr_num_p);
int dml__atr_free_val(int atrid, dml_atr_val *val);
/* dml_etr */
int dml__etr_init(int etrid);
int dml__etr_free(int etrid);
int dml__etr_type_active(int type, uint8_t *active_p);
int dml__etr_complete_up(int id);
int dml__etr_get_val_by_name(int id, const char *name, dml_atr_val *val_p);
int dml__etr_set_val(int id, const dml_atr_val *val);
/* dml_notes */
int dml__notes_init(int notid);
int dml__notes_free(int notid);
/* dml_f, dml_fatr */
int dml__f_fnt_free(int fntid);
int dml__fatr_lyr_init(int lyrid);
int dml__fatr_lyr_free(int lyrid);
int dml__f_arr_free(int lyrid);
int dml__f_lyr_read(int lyrid);
int dml__f_set_select_change(void *routine);
int dml__f_set_select_cb(void *routine);
int dml__ff_grp_limits(int grpid, mat_limits_struc *ff_limits, int32_t *x_ffb_p, int32_t *y_ffb_p);
/* dml_rset, dml_ufilter */
int dml__rset_free(int id);
int dml__ufilter_free(int id);
/* dml_data: undo, dependents, inverse layers, library job */
int dml__data_undo_free_do(int id);
int dml__data_is_dependent(int id, bool *is_dep_p);
int dml__data_dependent_clear(int id, int temporary);
int dml__data_dependents(int id, dml_id_list_struc *list);
int dml__data_inv_lyr_set(int lyrid);
int dml__data_lib_find(int type, const char *name, int parent, int outermost, dml_id_list_struc *lib_ids_p,
                       bool *lib_del_p, int32_t *exists_p, int *id_p);
int dml__data_lib_exists(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p);
int dml__data_lib_list(int type, char ***list_p, int *num_list_p);
/* dml_fsymlib */
int dml__fsymlib_is_std_name(const char *name, bool *is_std_p);
/* dml_stp */
int dml__stp_sr_remove_refs(int jobid, int stpid);
int dml__stp_mark_sr_users(int stpid);
int dml__stp_sr_check(int grpid, const dml_sr_struc *tsr);
int dml__stp_sr_active_check(const dml_sr_active_struc *active);
int dml__stp_online_drc_check(int grpid, const dml_online_drc_struc *rec);
int dml__stp_online_net_check(int grpid, const dml_online_net_struc *rec);
int dml__stp_pcl_free(int pclid);
/* dml_eda, dml_edanets */
int dml__eda_create(int edaid);
int dml__eda_free(int edaid);
int dml__eda_get_cad_lyr(int lyrid, int *cad_lyr_p);
int dml__eda_get_rlq_lyr(int lyrid, int *rlq_lyr_p);
int dml__eda_mark_cad_lyr(int lyrid);
int dml__eda_free_comp_lyr(int lyrid);
int dml__eda_get_eda(int edaid, dml_eda_struc **eda_p);
int dml__edanets_create_net_attr(int lyrid);
int dml__edanets_free_net_attr(int edaid, int lyrid);
int dml__hdinets_free(int id);
/* start-up services of the step, EDA, transform and feature-attribute modules */
int dml__stp_set_profile_rtn(void *rtn);
int dml__eda_register(void);
int dml__trans_arc_break_k(void);
int dml__fatr_set_icon_rtn(void *rtn);
/* dml_rel */
int dml__rel_init(int relid);
int dml__rel_free(int relid);
int dml__rel_lyr_relid(int lyrid, int *relid_p);

#endif

/* dml.h
 *     The data model: the entity store (jobs as trees of typed entities in one
 *     id-addressed table), properties by name, application hooks, names and
 *     name lists, change tracking and change listeners.
 * May call gen, csn and mat. Statuses: dml_data 40000, dml_ff 41000, dml_fsymlib 42000,
 * dml_fsym 43000, dml_f 44000, dml_ftravel 45000, dml_trans 47000, dml_lst 57000,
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

/* One step-and-repeat line: the step placed (id), where the datum of its
 * column 0, row 0 lands, the spacing, the counts, the rotation (orient 0..3
 * quarter turns, -1 a free angle in radians) and the flip and mirror words;
 * a repeat is mirrored when mirror and flip differ. */
struct dml_sr_line_struc {
    int32_t id;
    int32_t x, y;
    int32_t dx, dy;
    int32_t nx, ny;
    int32_t orient;
    double angle = 0;
    int32_t flip;
    int32_t mirror;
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

/* ---- dml_fsymlib: the standard symbol record ---- */

/* Families of standard symbols. */
#define DML_FSYMLIB_TYPE_ROUND 0
#define DML_FSYMLIB_TYPE_SQUARE 1
#define DML_FSYMLIB_TYPE_RECT 2
#define DML_FSYMLIB_TYPE_RECT_R 3
#define DML_FSYMLIB_TYPE_RECT_C 4
#define DML_FSYMLIB_TYPE_OVAL 5
#define DML_FSYMLIB_TYPE_DIAMOND 6
#define DML_FSYMLIB_TYPE_OCTAGON 7
#define DML_FSYMLIB_TYPE_DONUT_R 8
#define DML_FSYMLIB_TYPE_DONUT_S 9
#define DML_FSYMLIB_TYPE_DONUT_SR 10
#define DML_FSYMLIB_TYPE_DONUT_RS 11
#define DML_FSYMLIB_TYPE_DONUT_RC 12
#define DML_FSYMLIB_TYPE_DONUT_RRC 13
#define DML_FSYMLIB_TYPE_DONUT_O 14
#define DML_FSYMLIB_TYPE_HEXAGON_L 15
#define DML_FSYMLIB_TYPE_HEXAGON_S 16
#define DML_FSYMLIB_TYPE_BFR 17
#define DML_FSYMLIB_TYPE_BFS 18
#define DML_FSYMLIB_TYPE_TRIANGLE 19
#define DML_FSYMLIB_TYPE_OVAL_H 20
#define DML_FSYMLIB_TYPE_THERMAL_R 21
#define DML_FSYMLIB_TYPE_THERMAL_S 22
#define DML_FSYMLIB_TYPE_THERMAL_SR 23
#define DML_FSYMLIB_TYPE_THERMAL_RC 24
#define DML_FSYMLIB_TYPE_THERMAL_RS 25
#define DML_FSYMLIB_TYPE_THERMAL_RRC 26
#define DML_FSYMLIB_TYPE_THERMAL_O 27
#define DML_FSYMLIB_TYPE_ELLIPSE 28
#define DML_FSYMLIB_TYPE_MORIE 29
#define DML_FSYMLIB_TYPE_HOLE 30
#define DML_FSYMLIB_TYPE_NULL 31

#define DML_FSYMLIB_STYLE_ROUND 0
#define DML_FSYMLIB_STYLE_SQUARE 1
#define DML_FSYMLIB_STYLE_ORTHOG 2

/* A standard symbol: its family and parameters (sizes in units, angles in
 * whole degrees); corner flag 0 takes the corner size, 1 stays sharp. */
struct sym_struc {
    int32_t type;
    union {
        int32_t w[17];
        struct { int32_t size; } round, square, bfr, bfs;
        struct { int32_t width, height; } rect, oval, diamond, oval_h, ellipse;
        struct { int32_t width, height, corner_rad, corners[4]; } rect_r;
        struct { int32_t width, height, corner_size, corners[4]; } rect_c;
        struct { int32_t width, height, corner_size; } octagon, hexagon_l, hexagon_s;
        struct { int32_t outer, inner; } donut_r, donut_s, donut_sr;
        struct { int32_t outer, inner, corner_rad, corners[4]; } donut_rs;
        struct { int32_t width, height, line_width; } donut_rc, donut_o;
        struct { int32_t width, height, line_width, corner_rad, corners[4]; } donut_rrc;
        struct { int32_t base, height; } triangle;
        struct { int32_t outer, inner, angle, num_spokes, gap, style; } thermal_r, thermal_s;
        struct { int32_t outer, inner, angle, num_spokes, gap; } thermal_sr;
        struct { int32_t width, height, angle, num_spokes, gap, air_gap, style; } thermal_rc;
        struct { int32_t outer, inner, corner_rad, corners[4], angle, num_spokes, gap; } thermal_rs;
        struct { int32_t width, height, corner_rad, corners[4], angle, num_spokes, gap, air_gap; } thermal_rrc;
        struct { int32_t width, height, angle, num_spokes, gap, air_gap; } thermal_o;
        struct { int32_t ring_width, ring_gap, num_rings, line_width, line_length, line_angle; } morie;
        struct { int32_t diameter, plating, tol_plus, tol_minus; } hole;
        struct { char ext[65]; } null;
    } u;
};

/* ---- dml_fatr: the feature-attribute store a layer record holds ---- */

/* One value of a feature: text values are indexes into the layer's text table. */
union dml_fatr_u {
    int32_t b;
    int32_t tind;
    int32_t o;
    int32_t i;
    float f;
};

struct dml_fatr_val {
    int32_t atr_num;
    dml_fatr_u u;
};

/* An entry of the layer's text table: offset in the string store (0 the
 * empty text) and the plain sum of its character codes. */
struct dml_fatr_txt {
    int32_t str_ix;
    int32_t sum;
};

/* A feature's value of one attribute; a deleted pair keeps its place. */
struct dml_fatr_pair {
    int32_t f_ind : 31;
    uint32_t deleted : 1;
    dml_fatr_u u;
};

/* The pairs of one attribute on a layer: val_sort ascending by f_ind,
 * val_add appended out of order. */
struct dml_fatr_list_struc {
    int32_t special;
    dml_fatr_pair *val_sort;
    int32_t num_sort, alloc_sort;
    dml_fatr_pair *val_add;
    int32_t num_add, alloc_add;
};

/* The store: the text table with its characters, one list per attribute
 * number, and an open-addressed index of the text table (text index + 1 per
 * cell, 0 empty) that finds a text without walking the table. */
struct dml_fatr_lyr_struc {
    dml_fatr_txt *txt;
    int32_t num_txt;
    int32_t alloc_txt;
    gen_str_strings_struc strings;
    dml_fatr_list_struc *list;
    int32_t num_list;
    int32_t *txt_index;
    int32_t alloc_index;
};

/* The layer record keeps a whole copy of its standard symbol's record. */
typedef sym_struc dml_sym_words_struc;

struct dml_lyr_struc {
    std::intptr_t db_data;
    dml_read_lyr_rtn read_lyr_f;
    void *f;
    int32_t num_f;
    int32_t alloc_f;
    int32_t atrid;
    dml_fatr_lyr_struc fatr_lyr;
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
    uint8_t referenced; /* a feature of another layer refers to this symbol layer */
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
    int32_t active_gap; /* actual spoke gap of a standard thermal symbol */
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

/* ---- dml_atr: attribute-definition tables ---- */

#define DML_ATR_STATUS_ARG 59001    /* failed argument or precondition check */
#define DML_ATR_STATUS_NOATR 59002  /* attribute does not exist */
#define DML_ATR_STATUS_EXISTS 59004 /* attribute already exists */
#define DML_ATR_STATUS_VALUE 59005  /* illegal value or value outside its definition */
#define DML_ATR_STATUS_NOOPT 59006  /* not an option attribute */

#define DML_ATR_TYPE_BOL 0
#define DML_ATR_TYPE_TXT 1
#define DML_ATR_TYPE_OPT 2
#define DML_ATR_TYPE_INT 3
#define DML_ATR_TYPE_FLT 4

/* Entity-mask bits that name classes of values rather than entity types. */
#define DML_ATR_MASK_FEATURE 0x40000000
#define DML_ATR_MASK_COMPONENT 0x20000000
#define DML_ATR_MASK_NET 0x10000000
#define DML_ATR_MASK_EALL 0x8fffffffu

#define DML_ATR_LEN_NAME 64

/* One attribute definition; its number is its index in the table. */
struct dml_atr_elem {
    int32_t type;
    char name[DML_ATR_LEN_NAME + 1];
    char prompt[DML_ATR_LEN_NAME + 1];
    char group[DML_ATR_LEN_NAME + 1];
    uint8_t changed;
    uint32_t ent_mask;
    union {
        struct {
            int32_t def;
        } b;
        struct {
            char *def;
            int32_t min_len, max_len;
        } t;
        struct {
            int32_t def;
            char **opts;
            int32_t num_opts;
            int32_t *del;
        } o;
        struct {
            int32_t def, min_val, max_val;
        } i;
        struct {
            float def, min_val, max_val;
            int32_t units;
        } f;
    } u;
};

/* The type record of an attribute-definition table. */
struct dml_atr_struc {
    dml_atr_elem *elem;
    int32_t num_elem;
    int32_t comp_num;
    int32_t force_lib;
    dml_atr_elem *del_elem;
    int32_t num_del_elem;
    int32_t base;
    int32_t match_lib;
};

int dml__atr_get_atrid(int *atrid_p);
int dml__atr_init(int atrid);
int dml__atr_val(int atrid);
int dml__atr_free(int atrid);
int dml__atr_free_val(int atrid, dml_atr_val *val);
int dml__atr_name2num(int atrid, const char *name, int mask, int *atr_num_p);
int dml__atr_get_elem(int atrid, int atr_num, dml_atr_elem **elem_p);
int dml__atr_get_type(int atrid, int atr_num, int *atr_type_p);
int dml__atr_next_elem(int atrid, int with_system, int mask, int *num_p, dml_atr_elem **elem_p);
int dml__atr_num_elem(int atrid, int with_system, int mask, int *num_p);
int dml__atr_find(int atrid, const char *name, int mask, int *num_p);
int dml__atr_lookup(int atrid, const char *name, int mask, int *num_p);
int dml__atr_find_prompt(int atrid, const char *prompt, int mask, int *num_p);
int dml__atr_prompt2num(int atrid, const char *prompt, int mask, int *atr_num_p);
int dml__atr_name2num_try(int atrid, const char *name, int mask, int *atr_num_p);
int dml__atr_comp_type(int atrid, int mask, int *atr_num_p);
int dml__atr_comp_name(int atrid, char *name, int *atr_num_p);
int dml__atr_is_system(const char *name, int *is_system_p);
int dml__atr_is_system_name(const char *name, int *is_system_p);
int dml__atr_get_def(int atrid, int atr_num, dml_atr_val *val_p);
int dml__atr_elem_def(const dml_atr_elem *elem, int atr_num, dml_atr_val *val_p);
int dml__atr_def2str(const dml_atr_elem *elem, int mode, char *str);
int dml__atr_str2val(int atrid, int atr_num, const char *str, dml_atr_val *val_p);
int dml__atr_str_is_legal(int atrid, int atr_num, const char *str, int *ok_p);
int dml__atr_val2str(int atrid, const dml_atr_val *val, char *str);
int dml__atr_val2str_do(int atrid, const dml_atr_val *val, char *str, int mode);
int dml__atr_elem_val2str(const dml_atr_elem *elem, const dml_atr_val *val, char *str, int mode);
int dml__atr_check_val(int atrid, dml_atr_val *val);
int dml__atr_check_val_do(int atrid, dml_atr_val *val, dml_atr_val *out_val, int correct);
int dml__atr_fix_val(int atrid, dml_atr_val *val);
int dml__atr_opt_text(int atrid, int atr_num, int index, char *str);
int dml__atr_opt_index(int atrid, int atr_num, const char *str, int *opt_p);
int dml__atr_copy_val(int atrid, const dml_atr_val *val, dml_atr_val *val_p);
int dml__atr_str2mask(const char *str, uint32_t *ent_mask_p);
int dml__atr_mask2str(uint32_t ent_mask, char *str);
int dml__atr_init_cfg(void);
int dml__atr_get_value_correct(void);
void dml__atr_set_corrected(int flag);
int dml__atr_get_corrected(void);

/* ---- dml_etr: entity attributes ---- */

#define DML_ETR_STATUS_ARG 219001   /* failed argument or precondition, failed allocation */
#define DML_ETR_STATUS_NOVAL 219002 /* the entity has no value for the attribute */

/* The type record of an ent_attributes entity. */
struct dml_etr_struc {
    dml_atr_val *val;
    int32_t num_val;
};

int dml__etr_init(int etrid);
int dml__etr_free(int etrid);
int dml__etr_free_vals(int etrid, dml_atr_val *vals, int num);
int dml__etr_copy(int s_etrid, int d_etrid);
int dml__etr_val(int etrid);
int dml__etr_type_active(int type, uint8_t *active_p);
int dml__etr_get_etrid(int id, int *etrid_p);
int dml__etr_num_vals(int id, int *num_p);
int dml__etr_next(int id, int *num_p, int *atr_num_p);
int dml__etr_get_val(int id, int atr_num, dml_atr_val *val_p);
int dml__etr_get_val_by_name(int id, const char *name, dml_atr_val *val_p);
int dml__etr_get_str(int id, int atr_num, char *str_p);
int dml__etr_get_str_mode(int id, int atr_num, char *str_p, int mode);
int dml__etr_get_str_by_name(int id, const char *name, char *str_p, int *found_p);
int dml__etr_set_val(int id, const dml_atr_val *val);
int dml__etr_set_val_check(int id, const dml_atr_val *val);
int dml__etr_set_str(int id, int atr_num, const char *text);
int dml__etr_set_str_check(int id, int atr_num, const char *text);
int dml__etr_names(int id, char ***names_p, int *num_names_p);
int dml__etr_complete(int etrid);
int dml__etr_complete_up(int id);
int dml__etr_complete_job(int id);
int dml__etr_call_actions(int etrid, const dml_atr_val *val);
int dml__etr_call_actions_all(int etrid);

struct dml_eda_struc;

/* ---- dml_fatr: feature attribute store ---- */

#define DML_FATR_STATUS_ARG 210001    /* failed argument or precondition check, failed allocation */
#define DML_FATR_STATUS_TXT 210002    /* illegal characters in a text */
#define DML_FATR_STATUS_FILTER 210003 /* a filter value outside its definition */

#define DML_FATR_MAX_VALS 100

/* The values of one feature, in the caller's hands (usually on the stack). */
struct dml_fatr_struc {
    dml_fatr_val val[DML_FATR_MAX_VALS];
    int32_t num_val;
};

struct dml_f_struc;
struct dml_f_online_struc;
struct ind_str;

int dml__fatr_lyr_init(int lyrid);
int dml__fatr_lyr_refresh(int lyrid);
int dml__fatr_job_refresh(int id);
int dml__fatr_lyr_free(int lyrid);
int dml__fatr_lyr_fit(int lyrid);
int dml__fatr_txt_dedup(int lyrid, int on);
int dml__fatr_check_txt(int lyrid, const char *txt, int *tind_p);
void dml__fatr_check_txt_reset(void);
int dml__fatr_find_txt(int lyrid, const char *txt, int *tind_p, int check);
int dml__fatr_find_txt_do(dml_fatr_lyr_struc *fatr_lyr, const char *str, int add, int *tind_p, int check);
int dml__fatr_get_txt(int lyrid, int tind, const char **txt_p);
int dml__fatr_txt_entry(dml_fatr_lyr_struc *fatr_lyr, int tind, dml_fatr_txt **fatr_txt_p);
int dml__fatr_num_txts(int lyrid, int *num_txts_p);
int dml__atr_txt_key_find(int td, const char *string, int lyrid, int *tind_p);
void dml__atr_txt_legal(char *text, char ch);
int dml__fatr_clear(dml_fatr_struc *fatr_p);
int dml__fatr_add_val(int lyrid, dml_fatr_val *fatr_val, dml_fatr_struc *fatr_p, int check);
int dml__fatr_val2atr(int lyrid, const dml_fatr_val *fatr_val, dml_atr_val *atr_val_p);
int dml__fatr_get_f(int lyrid, int atr_num, int f_ind, dml_fatr_struc *fatr_p);
int dml__fatr_set_f(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online);
int dml__fatr_set_f_mode(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online,
                         int no_order);
int dml__fatr_set_f_do(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online,
                       int order);
int dml__fatr_delete_f(int lyrid, int atr_num, int f_ind, dml_f_online_struc *online);
int dml__fatr_delete_f_do(int lyrid, int atr_num, int f_ind, dml_f_online_struc *online);
int dml__fatr_assign(int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, const dml_fatr_val *fatr_val, int f_ind,
                     dml_f_online_struc *online, int order);
int dml__fatr_remove(int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind,
                     dml_f_online_struc *online, int order);
int dml__fatr_find_pair(dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind, dml_fatr_pair **pair_p, int *sorted_p);
int dml__fatr_sort(dml_fatr_list_struc *list);
int dml__fatr_lyr_find_val(dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind, dml_fatr_val *fatr_val_p,
                           int *found_p);
int dml__fatr_f_changed(int lyrid, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind, dml_f_online_struc *online);
int dml__fatr_comp_flag(int lyrid, dml_f_struc *f, int atrid, const dml_fatr_val *fatr_val);
int dml__fatr_lyr_has(int lyrid, int atr_num, int *is_f_p);
int dml__fatr_atr_has(const dml_fatr_lyr_struc *fatr_lyr, int atr_num, int *is_f_p);
int dml__fatr_lyr_ind(int lyrid, int atr_num, ind_str *ind_p);
int dml__fatr_atr_ind(const dml_fatr_lyr_struc *fatr_lyr, int atr_num, ind_str *ind_p);
int dml__fatr_lyr_reset(int lyrid, int atr_num);
int dml__fatr_atr_reset(dml_fatr_lyr_struc *fatr_lyr, int atr_num);
int dml__fatr_affected(int lyrid, const dml_fatr_struc *fatr, int *affected_p);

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
int dml__ftp_is_comp_layer(int lyrid, bool *flag_p);
/* The checklist-action lookup of the online DRC: never finds one. */
int dml__act_chklist_find(const char *name, int stpid, int *found_p, int *other_p, int *chkid_p);
/* whether a wheel or footprint of the job uses a symbol: never in the viewer */
int dml__whl_sym_exists_all(int jobid, const char *symname, int *exists_p);
int dml__ftp_sym_exists_all(int jobid, const char *symname, int *exists_p);

/* ---- dml_stubs_f: connectivity and online-check functions of the full system ---- */

struct dml_f_online_struc;

int dml__fcb_f_add(int lyrid, int f_ind, dml_f_online_struc *online);
int dml__fcb_f_del(int lyrid, int f_ind, dml_f_online_struc *online);
int dml__fcb_f_chg(int lyrid, int f_ind, dml_f_online_struc *online);
int dml__fcb_f_select(int lyrid, int f_ind, int select);
int dml__fcb_fc_select(int lyrid, const void *none, int flag);
int dml__fdrc_exec(dml_f_online_struc *online, const mat_limits_struc *box, int lyrid, int flag);
int dml__fdrc_check_online_close(int lyrid, dml_f_online_struc *online);
int dml__fdrc_lyr_refresh(int lyrid, int flag1, int flag2, int flag3);

/* A failed check whose condition text is given, for the places where the
 * failure is found after the fact (a partly built array is released first). */
#define DML_FAIL(text, ret)                                                          \
    do {                                                                             \
        gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);    \
        gen__err_sound();                                                            \
        return ret;                                                                  \
    } while (0)

/* ---- dml_data_len: length texts and metric snap ---- */

#define DML_UNITS_PER_INCH 10160000
#define DML_UNITS_PER_MIL 10160
#define DML_UNITS_PER_MM 400000

int dml__data_val2str(int32_t val, int units, int small, int trim, char *str);
int dml__data_dval2str(double val, int units, int small, int trim, char *str);
int dml__data_num2str(double x, int num_digits, int trim, char *str);
int dml__data_snap_metric(int32_t *val_p);
int dml__data_snap_metric_d(double *val_p, int units_flag);
int dml__data_snap_metric_wrap(int32_t *val_p);
int dml__data_cfg_flag(const char *name, bool *on_p);
int dml__data_sym_hi_prec(void);
int dml__data_sym_hi_prec_reset(void);
int dml__data_inchmm2str(int inchmm_flag, const double *val_p, char *str);
int dml__data_milmicron2str(int metric_flag, const double *val_p, char *str);

/* ---- dml_lst: the job matrix ---- */

#define DML_LST_STATUS_ARG 57001      /* failed check, failed growth of a table or list */
#define DML_LST_STATUS_LYR_EXISTS 57002 /* a layer row of that name exists */
#define DML_LST_STATUS_SPAN 57004     /* a drill span names only one of its ends */
#define DML_LST_STATUS_REF_TYPE 57005 /* "default_ref_lyrtype" names no known kind */
#define DML_LST_STATUS_LYR_TYPE 57005 /* a layer row of the wrong type */
#define DML_LST_STATUS_NO_LYR 57007   /* no layer row of that name */
#define DML_LST_STATUS_NO_STP 57008   /* no step column of that name */
#define DML_LST_STATUS_STP_EXISTS 57010 /* a step column of that name exists */
#define DML_LST_STATUS_ALLOC 57017    /* failed first allocation of rows or name lists */

/* Element kinds (one bit each). */
#define DML_LST_LYR_VAL 8
#define DML_LST_STP_VAL 16
#define DML_LST_LYR_EMP 32
#define DML_LST_STP_EMP 64
#define DML_LST_CORNER 128

/* Layer types, contexts, polarities and sides. */
#define DML_LYR_TYPE_POWER_GROUND 2
#define DML_LYR_TYPE_MIXED 4
#define DML_LYR_TYPE_SOLDER_MASK 8
#define DML_LYR_TYPE_SILK_SCREEN 16
#define DML_LYR_TYPE_SOLDER_PASTE 32
#define DML_LYR_TYPE_DRL 64
#define DML_LYR_TYPE_ROUT 128
#define DML_LYR_TYPE_DOC 256
#define DML_LYR_TYPE_COMP 512
#define DML_LYR_TYPE_MASK 1024
#define DML_LYR_TYPE_COPPER (1 | 2 | 4)
#define DML_LYR_TYPE_OR_ALL 2047
#define DML_LYR_CONTEXT_OR_ALL 3
#define DML_LYR_POL_POSITIVE 0
#define DML_LYR_POL_NEGATIVE 1
#define DML_LYR_SIDE_TOP 1
#define DML_LYR_SIDE_BOTTOM 2
#define DML_LYR_SIDE_INNER 4
#define DML_LYR_SIDE_NONE 8
#define LYR_COMP_NONE 0
#define LYR_COMP_TOP 1
#define LYR_COMP_BOT 2

/* Sub-type codes. */
#define DML_LYR_SUB_TYPE_NONE 1
#define DML_LYR_SUB_TYPE_OTHER 2
#define DML_LYR_SUB_TYPE_EMBEDDED_R 4
#define DML_LYR_SUB_TYPE_EMBEDDED_C 8
#define DML_LYR_SUB_TYPE_WIRE_BONDING 16

/* The colour of a pair of layer type and sub type that has no entry. */
#define DML_LST_DEFAULT_COLOR 608585

/* Row change flags handed to row listeners. */
#define DML_LST_ROW_CONTEXT 1
#define DML_LST_ROW_TYPE 2
#define DML_LST_ROW_POLARITY 4
#define DML_LST_ROW_SPAN 8
#define DML_LST_ROW_INSERTED 16
#define DML_LST_ROW_DELETED 32
#define DML_LST_ROW_MOVED 64
#define DML_LST_ROW_MOVED_BOARD 128

/* Names of the code tables, by bit number (layer types) or code. */
extern const char *const dml_lst_lyr_type_names[11];
extern const char *const dml_lst_lyr_type_short[11];
extern const char *const dml_lst_context_names[2];
extern const char *const dml_lst_polarity_names[2];
extern const char *const dml_lst_side_names[4];

/* One stored element of the matrix: its data by kind, owned by the matrix. */
struct dml_lst_stored_struc {
    int32_t type;
    int32_t select;
    int32_t uid;
    union {
        void *any;
        dml_lst_lyr_struc *lyr;
        dml_lst_stp_struc *stp;
        int32_t *val;
    } u;
};

struct dml_lst_color_struc {
    int32_t lyr_type;
    int32_t color;
    char sub_type[LEN_NAME + 1];
};

/* The type record of a matrix entity. */
struct dml_lst_struc {
    int32_t num_rows;
    int32_t num_cols;
    dml_lst_stored_struc **elem;
    int32_t num_colors;
    int32_t alloc_colors;
    dml_lst_color_struc *colors;
};

#define DML_LST(id) ((dml_lst_struc *)dml_table[(id)].ptr.any)
#define L_ROW(lstid, row) IS_BOUNDED((row), DML_LST(lstid)->num_rows)
#define L_COL(lstid, col) IS_BOUNDED((col), DML_LST(lstid)->num_cols)

/* An id list handed to listeners and callers. */
struct dml_lst_ids_struc {
    int32_t *items;
    int32_t count;
};

typedef int (*dml_lst_change_rtn)(int key, int flags, const dml_lst_ids_struc *stpids);
typedef int (*dml_lst_row_rtn)(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags);
typedef int (*dml_lst_select_rtn)(int lstid, const dml_lst_elem *elem);

int dml__lst_init(int lstid);
int dml__lst_free(int lstid);
int dml__lst_copy(int s_lstid, int d_lstid);
int dml__lst_val(int lstid);
int dml__lst_new_uid(int *uid_p);
int dml__lst_size(int lstid, int *num_rows_p, int *num_cols_p);
int dml__lst_get_elem(int lstid, int row, int col, dml_lst_elem *lst_elem_p);
int dml__lst_check_elem(int lstid, const dml_lst_elem *lst_elem, int mode);
int dml__lst_set_elem(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_get_id(int lstid, int row, int col, int *id_p);
int dml__lst_find_lyr(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_lyr_do(int lstid, const char *name, int mode, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_lyr_job(int jobid, char *name);
int dml__lst_lyr_row(int lstid, const char *name, int *row_p);
int dml__lst_last_row(int lstid, int *row_p);
int dml__lst_next_lyr(int lstid, const char *name, int type_mask, int context_mask, int side_mask, int *pos_p,
                      dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_count_lyrs(int lstid, const char *name, int type_mask, int context_mask, int side_mask, int *num_p);
int dml__lst_lyr_match(int lstid, const dml_lst_elem *elem, const char *name, int type_mask, int context_mask,
                       int side_mask, bool *match_p);
int dml__lst_find_stp(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_find_stp_do(int lstid, const char *name, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_next_stp(int lstid, int *pos_p, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_num_stps(int lstid, int *num_p);
int dml__lst_stp_col(int lstid, const char *name, int *col_p);
int dml__lst_find_uid(int lstid, int uid, int *row_p, int *col_p, bool *found_p);
int dml__lst_find_uid_elem(int lstid, int uid, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_get_uid(int lstid, int row, int col, int *uid_p);
int dml__lst_rows_uids(int lstid, const int *rows, int count, int **uids_p);
int dml__lst_cols_uids(int lstid, const int *cols, int count, int **uids_p);
int dml__lst_job_of(int lstid, int *jobid_p, bool *used_p);
int dml__lst_stp_id(int lstid, const char *name, int *id_p);
int dml__lst_stp_ids(int lstid, dml_lst_ids_struc *ids);
int dml__lst_lyr_color(int lstid, const char *sub_type, int lyr_type, int color, int keep, int *act_color_p);
int dml__lst_color_find(int lstid, int lyr_type, const char *sub_type, int *color_p, bool *found_p);
int dml__lst_color_count(int lstid, int lyr_type, int *num_p);
int dml__lst_color_get(int lstid, int index, char *sub_type_p, int *lyr_type_p, int *color_p);
int dml__lst_sub_types(int lstid, int lyr_type, char ***names_p, int *num_p);
int dml__lst_add_change_cb(dml_lst_change_rtn routine, int key);
int dml__lst_add_row_cb(dml_lst_row_rtn routine);
int dml__lst_inform(int lstid);
int dml__lst_row_changed(int lstid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags);

/* ---- dml_lst_select: matrix selection ---- */

int dml__lst_get_select(int lstid, int row, int col, int *select_p);
int dml__lst_set_select(int lstid, int row, int col, int select, dml_lst_select_rtn routine);
int dml__lst_select_all(int lstid, int select, dml_lst_select_rtn routine);
int dml__lst_select_heads(int lstid, dml_lst_select_rtn routine);
int dml__lst_select_do(int lstid, int row, int col, int select, int spread, dml_lst_select_rtn routine);
int dml__lst_rows(int lstid, int with_head, int **rows_p, int *num_rows_p);
int dml__lst_cols(int lstid, int with_head, int **cols_p, int *num_cols_p);
int dml__lst_selected_ids(int lstid, dml_lst_ids_struc *ids);
int dml__lst_selected_stp_names(int lstid, char ***names_p, int *num_names_p);

/* ---- dml_lst_lyr: layer properties and sides ---- */

int dml__lst_lyr_elem(int lyrid, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_lyr_cell(int lyrid, dml_lst_elem *lst_elem_p, bool *found_p);
int dml__lst_lyr_type(int lyrid, int *type_p);
int dml__lst_lyr_context(int lyrid, int *context_p);
int dml__lst_lyr_polarity(int lyrid, int *pol_p);
int dml__lst_lyr_sub_type(int lyrid, int *sub_type_p);
int dml__lst_lyr_sub_type_text(int lyrid, char *text_p);
int dml__lst_lyr_sub_type_name(int code, const char **name_p);
int dml__lst_lyr_sub_type_legal(int lyrid, int *sub_type_p, bool *legal_p);
int dml__lst_is_wire_bond(const char *sub_type, bool *is_wb_p);
int dml__lst_is_wire_bond_row(const dml_lst_lyr_struc *row, bool *is_wirebond_p);
int dml__lst_lyr_side(int lstid, const char *name, int *side_p);
int dml__lst_wire_bond_side(const dml_lst_struc *lst, int row, int *side_p, bool *side_found_p);
int dml__lst_copper_side(int lstid, const char *name, int stk_type, int *side_p);
int dml__lst_lyr_is_board(int lstid, const char *name, bool *board_p);
int dml__lst_lyr_text(int lstid, const char *name, char *str_p);
int dml__lst_side_lyr(int stpid, int side, int type_mask, int *lyrid_p);
int dml__lst_default_ref_lyr(int stpid, int side, int *lyrid_p, char *lyrname);
int dml__lst_set_comp_lyrs(int jobid, int lstid);
int dml__lst_stp_lyr_ids(int lstid, const char *name, int selected_only, dml_lst_ids_struc *ids);
int dml__lst_filter_stp_lyrs(int lstid, int stpid, const char *name, int type_mask, int context_mask,
                             int side_mask, int *num_p, int **lyrids_p, char ***names_p);

/* ---- dml_f: the feature record and layer feature arrays ---- */

#define DML_F_STATUS_ARG 44001      /* failed check or allocation */
#define DML_F_STATUS_NOT_LYR 44002  /* not a layer; special symbol that is not a symbol layer */
#define DML_F_STATUS_SIZE 44003     /* symbol size out of range, special symbol of another job */
#define DML_F_STATUS_SQ_ARC 44005   /* square arc */
#define DML_F_STATUS_SPECIAL 44007  /* special symbol on a line or arc, bad symbol kind */
#define DML_F_STATUS_COORD 44008    /* coordinate out of bounds */
#define DML_F_STATUS_CONT 44009     /* surface without a contour or with an empty one */
#define DML_F_STATUS_TYPE 44010     /* bad feature type */
#define DML_F_STATUS_RADII 44011    /* arc radii differ too much */
#define DML_F_STATUS_IND 44012      /* index out of range or deleted slot */
#define DML_F_STATUS_NO_READER 44034 /* layer without a reading routine */
#define DML_F_STATUS_FONT 44020      /* text font that is not a font of the layer's job */
#define DML_F_STATUS_NO_STR 44021    /* text without a string */
#define DML_F_STATUS_LOOP 44031      /* a symbol that would contain itself */
#define DML_F_STATUS_TEXT_SIZE 44032 /* text size out of 1 to 1,016,000,000 */
#define DML_F_STATUS_WFACTOR 44033   /* text width factor of 0 or less */
#define DML_F_STATUS_ARC_LIM 44041   /* arc whose limits are empty or out of bounds */
#define DML_F_STATUS_SIP 44042       /* self-intersecting surface refused */

#define DML_F_TYPE_LINE 0
#define DML_F_TYPE_PAD 1
#define DML_F_TYPE_SURFACE 2
#define DML_F_TYPE_ARC 3
#define DML_F_TYPE_TEXT 4
#define DML_F_TYPES_LEN 5

#define DML_F_SYM_ROUND 0
#define DML_F_SYM_SQUARE 1
#define DML_F_SYM_SPECIAL 2

#define DML_F_POL_POS 0
#define DML_F_POL_NEG 1

#define DML_F_ORIENT_FREE 7
#define DML_F_MAX_SYM 508000000
#define DML_F_MAX_DCODE 8191

extern const char *const dml_f_type_names[DML_F_TYPES_LEN];

/* The parameter block of a text feature; kind 1 also owns a contour and the
 * text in the system encoding. */
struct dml_f_text_param_struc {
    int32_t kind;
    int32_t xsize, ysize;
    int32_t bar_word;
    double width_factor;
    mat_cont_struc *cont;
    char *sys_enc;
};

/* One feature: the word of bit fields, the symbol word, its own index, the
 * fast-find masks, the free angle and the geometry by type. A record owns its
 * surface contour, text string and text parameter block. */
struct dml_f_struc {
    uint32_t word;
    int32_t sym;
    int32_t ind;
    uint32_t x_mask, y_mask;
    double angle;
    union {
        struct {
            int32_t xs, ys, xe, ye;
        } line;
        struct {
            int32_t x, y;
        } pad;
        struct {
            mat_cont_struc *cont;
        } surface;
        struct {
            int32_t xs, ys, xe, ye, xc, yc;
        } arc;
        struct {
            int32_t x, y;
            char *str;
            int32_t fntid;
            dml_f_text_param_struc *par;
        } text;
    } f;
};

#define DML_F_BITS(f, shift, width) ((int)(((f)->word >> (shift)) & ((1u << (width)) - 1u)))
#define DML_F_SET_BITS(f, shift, width, v)                                                   \
    ((f)->word = ((f)->word & ~(((1u << (width)) - 1u) << (shift))) |                     \
                 (((uint32_t)(v) & ((1u << (width)) - 1u)) << (shift)))

#define F_TYPE(f) DML_F_BITS(f, 0, 4)
#define F_SET_TYPE(f, v) DML_F_SET_BITS(f, 0, 4, v)
#define F_SYM_TYPE(f) DML_F_BITS(f, 4, 2)
#define F_SET_SYM_TYPE(f, v) DML_F_SET_BITS(f, 4, 2, v)
#define F_POLARITY(f) DML_F_BITS(f, 6, 1)
#define F_SET_POLARITY(f, v) DML_F_SET_BITS(f, 6, 1, v)
#define F_ORIENT(f) DML_F_BITS(f, 7, 3)
#define F_SET_ORIENT(f, v) DML_F_SET_BITS(f, 7, 3, v)
#define F_MIRROR(f) DML_F_BITS(f, 10, 1)
#define F_SET_MIRROR(f, v) DML_F_SET_BITS(f, 10, 1, v)
#define F_ARC_CW(f) DML_F_BITS(f, 11, 1)
#define F_SET_ARC_CW(f, v) DML_F_SET_BITS(f, 11, 1, v)
#define F_DELETE(f) DML_F_BITS(f, 12, 1)
#define F_SET_DELETE(f, v) DML_F_SET_BITS(f, 12, 1, v)
#define F_SELECT(f) DML_F_BITS(f, 13, 1)
#define F_SET_SELECT(f, v) DML_F_SET_BITS(f, 13, 1, v)
#define F_HAS_ATTR(f) DML_F_BITS(f, 15, 1)
#define F_SET_HAS_ATTR(f, v) DML_F_SET_BITS(f, 15, 1, v)
#define F_DCODE(f) DML_F_BITS(f, 16, 13)
#define F_SET_DCODE(f, v) DML_F_SET_BITS(f, 16, 13, v)
#define F_TEXT_BAR(f) DML_F_BITS(f, 29, 1)
#define F_SET_TEXT_BAR(f, v) DML_F_SET_BITS(f, 29, 1, v)
#define F_TEXT_FLAG(f) DML_F_BITS(f, 30, 1)
#define F_SET_TEXT_FLAG(f, v) DML_F_SET_BITS(f, 30, 1, v)

#define F_IND(p_) ((p_)->ind)
#define F_LINE_XS(p_) ((p_)->f.line.xs)
#define F_LINE_YS(p_) ((p_)->f.line.ys)
#define F_LINE_XE(p_) ((p_)->f.line.xe)
#define F_LINE_YE(p_) ((p_)->f.line.ye)
#define F_SURFACE_CONT(p_) ((p_)->f.surface.cont)
#define F_TEXT_STR(p_) ((p_)->f.text.str)
#define F_TEXT_PARAM(p_) ((p_)->f.text.par)
#define F_TEXT_SYS_ENC(p_) ((p_)->f.text.par->sys_enc)

/* The feature array of a layer record. */
#define DML_LYR_F(lyr) ((dml_f_struc *)(lyr)->f)

/* A growable list of feature indices; -1 marks a removed entry. */
struct ind_str {
    int *ind;
    int num_ind;
    int alloc_ind;
};

typedef int (*dml_f_select_rtn)(int id);

int dml__f_lyr_read(int lyrid, int nested);
int dml__f_lyr_read_one(int lyrid);
int dml__f_lyr_unread(int lyrid);
int dml__f_lyr_sr_lyrids(int lyrid, int **ids_p, int *num_p);
int dml__f_lyr_limits(int lyrid, mat_limits_struc *limits);
int dml__f_lyr_limits_mode(int lyrid, int mode, mat_limits_struc *limits);
int dml__f_lyr_calc_limits(int lyrid);
int dml__f_lyr_limits_ext(int lyrid, mat_limits_struc *limits);
int dml__f_lyr_ff_setup(int lyrid);
int dml__f_lyr_alloc(int lyrid, int num);
int dml__f_lyr_check(int lyrid);
int dml__f_get(int lyrid, int f_ind, dml_f_struc *f, const char *file, int line);
int dml__f_get_any(int lyrid, int f_ind, dml_f_struc *f, const char *file, int line);
int dml__f_exists(int lyrid, int f_ind, int *exists_p);
int dml__f_get_type(int lyrid, int f_ind, int *type_p, int *sym_type_p, int *sym_p);
int dml__f_dup(const dml_f_struc *f1, dml_f_struc *f2, const char *file, int line);
int dml__f_arr_free(dml_f_struc *f, int num_f);
int dml__f_text_par_alloc(dml_f_struc *f);
void dml__f_ind_str_init(ind_str *list);
void dml__f_ind_str_reset(ind_str *list);
void dml__f_ind_str_free(ind_str *list);
int dml__f_ind_str_add(ind_str *list, int ind);
int dml__f_ind_str_remove(ind_str *list, int ind);
int dml__f_ind_str_copy(const ind_str *src, ind_str *dst);
int dml__f_ind_str_union(const ind_str *list1, const ind_str *list2, ind_str *out);
int dml__f_ind_str_merge(ind_str *list1, const ind_str *list2);
int dml__f_ind_cmp(const void *a, const void *b);

/* ---- dml_f_edit: editing a layer's features ---- */

/* The online-check record an editor hands to feature edits (read here: the
 * modes and flags; written: the two progress flags). */
#define DML_F_ONLINE_MAX_AREAS 100
#define DML_F_ONLINE_MAX_LYRS 20

/* One changed area of an online-check record. */
struct dml_f_online_area_struc {
    int32_t lyrid;
    mat_limits_struc box;
};

struct dml_f_online_struc {
    int32_t drc_mode;
    int32_t area_check;
    int32_t net_mode;
    int32_t net_stat;
    int32_t net_handle;
    int32_t area_mode;
    int32_t progress1;
    int32_t progress2;
    dml_f_online_area_struc areas[DML_F_ONLINE_MAX_AREAS];
    int32_t num_areas;                   /* INT_MAX: everything counts as changed */
    int32_t lyrs[DML_F_ONLINE_MAX_LYRS]; /* layers a change affects */
    int32_t num_lyrs;
    uint8_t lyrs_complete;               /* cleared when the layer list is not complete */
};

/* ---- dml_f_online: the online-check record of feature edits ---- */

int dml__f_online_add_area(dml_f_online_struc *online, const mat_limits_struc *limits, int lyrid, int *changed_p);
int dml__f_online_add_lyrs(dml_f_online_struc *online, int lyrid);

int dml__f_add(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online);
int dml__f_add_raw(int lyrid, dml_f_struc *f, int *f_ind_p);
int dml__f_insert(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online, int copy);
int dml__f_delete(int lyrid, int f_ind, int del, int rel_mode, dml_f_online_struc *online);
int dml__f_delete_one(int lyrid, int f_ind, int del, dml_f_online_struc *online);
int dml__f_replace(int lyrid, dml_f_struc *f, int keep, int rel_mode, dml_f_online_struc *online);
int dml__f_replace_one(int lyrid, dml_f_struc *f, int keep, dml_f_online_struc *online);
int dml__f_lyr_truncate(int lyrid, int start);
int dml__f_lyr_truncate_one(int lyrid, int start);
int dml__f_lyr_clear(int lyrid);
int dml__f_lyr_set_f_cont(int lyrid, const dml_f_struc *f);
int dml__f_ff_update(int lyrid, dml_lyr_struc *lyr, dml_f_struc *f, int grow);

/* ---- dml_f_travel: feature iteration and selection ---- */

int dml__f_next(int lyrid, int type, int *cnum, const ind_str *list, dml_f_struc *f, const char *file, int line);
int dml__f_prev(int lyrid, int type, int *cnum, const ind_str *list, dml_f_struc *f, const char *file, int line);
int dml__f_next_ind(int lyrid, int type, int *cnum, const ind_str *list, int *f_ind_p);
int dml__f_prev_ind(int lyrid, int type, int *cnum, const ind_str *list, int *f_ind_p);
int dml__f_last_ind(int lyrid, int *last_ind);
int dml__f_count(int lyrid, int *count_p);
int dml__f_num_f(int lyrid, int *count_p);
int dml__f_select(int lyrid, int f_ind, int select);
int dml__f_select_plain(int lyrid, int f_ind, int select);
int dml__f_select_one(int lyrid, int f_ind, int select, int connect);
int dml__f_is_selected(int lyrid, int f_ind, uint8_t *select_p);
int dml__f_unselect_all(int lyrid);
int dml__f_num_select(int lyrid, int *num_select);
int dml__f_select_invert(int edaid, int lyrid, int comp_test);
int dml__f_set_select_change(void *routine);
int dml__f_set_select_cb(void *routine);

/* ---- dml_f_validate: feature validation ---- */

int dml__f_check_norm(int lyrid, dml_f_struc *f, int strict);
int dml__f_check(int lyrid, dml_f_struc *f);
int dml__f_sym_check(int type, int sym_type, const int32_t *sym_p);
int dml__f_sym_loop_check(int lyrid, int sym);
int dml__f_sip_check(dml_f_struc *f, int lyrid);
int dml__f_sip_value(void);

/* ---- dml_f_text: text record setters and the layer's text index ---- */

int dml__f_text_set(dml_f_struc *f_p, const char *str, int xsize, int ysize, double width);
int dml__f_text_modify(dml_f_struc *f_p, const char *str, int xsize, int ysize, double width, double angle,
                       int mirror);
int dml__f_text_ind_set(int lyrid, int f_ind, int text_ind);
int dml__f_text_ind_get(int lyrid, int f_ind, int **text_ind, int *num_text_ind);
int dml__f_text_ind_range(int lyrid, int from_text_ind, int to_text_ind, ind_str *ind_str);
int dml__f_text_ind_exists(int lyrid, int *exists_p);

/* ---- dml_f_bar: barcode records ---- */

int dml__f_bar_type(const char *name, int *type_p);
int dml__f_bar_set(int jobid, dml_f_struc *f, int lyrid, const char *font, int type, int x, int y, int width,
                   int height, const char *text, int negative, double angle, int mirror, int bar_flags, int flag);

/* ---- dml_f_font: stroke fonts and text features ---- */

#define DML_F_STATUS_FNT_TYPE 44016    /* font character feature that is not a line, pad or surface */
#define DML_F_STATUS_FNT_SPECIAL 44017 /* font character feature with a special symbol */
#define DML_F_STATUS_FNT_SIZE 44018    /* zero or negative text or font size */
#define DML_F_STATUS_FNT_MISSING 44024 /* the font does not exist in the target job */

#define DML_FNT_NUM_CHARS 128
#define LEGAL_FONT_CHAR(c) ((unsigned)(c) < 128u)

/* One character of a stroke font: the box of its features and the features
 * (owned), drawn at the font's nominal size. */
struct dml_fnt_char_struc {
    mat_limits_struc box;
    dml_f_struc *f;
    int32_t num_f;
    int32_t capacity;
};

/* The type record of a font entity. */
struct dml_fnt_struc {
    int32_t fnt_xsize;
    int32_t fnt_ysize;
    int32_t fnt_offset;
    dml_fnt_char_struc chars[DML_FNT_NUM_CHARS];
};

int dml__f_fnt_check(int fntid);
int dml__f_fnt_check_fs(int fntid, dml_f_struc *f, int num_f);
int dml__f_fnt_char(int fntid, int c, dml_f_struc *f);
int dml__f_fnt_char_get(int fntid, int c, dml_f_struc **f_p, int *num_f_p);
int dml__f_fnt_char_set(int fntid, int c, dml_f_struc *f, int num_f);
int dml__f_fnt_char_clear(int fntid, int c);
int dml__f_fnt_free(int fntid);
int dml__f_fnt_copy(int s_fntid, int d_fntid);
int dml__f_fnt_first_char(int fntid, const char *str, int *c_p, int *found_p);
int dml__f_fnt_char_limits(int fntid, int c, int xsize, int ysize, double width_factor, mat_limits_struc *limits_p);
int dml__f_text_to_lines(const dml_f_struc *f, int mode, dml_f_struc **bf, int *num_bf);
int dml__f_text_limits(const dml_f_struc *f, int mode, mat_limits_struc *limits);
int dml__f_text_limits_one(const dml_f_struc *f, int mode, mat_limits_struc *limits_p);
int dml__f_text_copy_job(dml_f_struc *f, int lyrid, int new_lyrid);
int dml__f_text_get_str(const dml_f_struc *f, int mode, int marker, char **string);
int dml__f_text_freeze(dml_f_struc *f);

/* ---- dml_f_filter: the feature filter ---- */

struct fsym_filter;

/* One attribute criterion: the attribute number, its kind (filled in when
 * checked), whether the value counts, the value (text, option index, or
 * min and max in the first two words), the wildcard flag and text sum. */
struct dml_fatr_filter_elem {
    int32_t atr_num;
    int32_t type;
    int32_t check;
    union {
        char text[200];
        int32_t w[50];
    } value;
    int32_t wildcard;
    int32_t sum;
};
#define DML_FATR_FILTER_MAX 100
struct dml_fatr_filter_struc {
    dml_fatr_filter_elem elem[DML_FATR_FILTER_MAX];
    int32_t num_elem;
};

/* The advanced criteria; every range passes [min, max], or with min above
 * max the values outside [max, min]. */
struct a_filter {
    uint8_t flag;
    int32_t min_dx, max_dx, min_dy, max_dy, min_length, max_length, min_width, max_width;
    double min_t_ang, max_t_ang, min_sweep, max_sweep;
    int32_t min_diameter, max_diameter;
    uint32_t angles, mirror, cw;
    double min_angle, max_angle;
    int32_t min_resize, max_resize, min_islands, max_islands, min_holes, max_holes, min_edges, max_edges;
    double min_area, max_area;
    char *string;
    char *font;
    int32_t min_strlen, max_strlen;
    uint32_t barcode, select, atr;
    char *atr_name;
    char *atr_val;
    double ref_rotation;
    int32_t tbsm, drilled, tbsm_lyr, drilled_lyr;
};

struct f_filter_name {
    char *name_str;
    int32_t hash;
};
struct f_filter_names {
    f_filter_name *names;
    int32_t num_names;
    int32_t alloc_names;
};

struct e_filter {
    uint8_t active;
    f_filter_names ref_des_names, pkg_names, part_names, net_names;
    f_filter_names cpn_names, ipn_names, mpn_names, vendor_names, rpkg_names, bpkg_names;
    int32_t min_length, max_length, min_width, max_width, min_pitch, max_pitch;
    int32_t pin_type, min_pin_count, max_pin_count;
    uint32_t angles;
    int32_t mirror;
    double special_rotation, rotation_tol;
    int32_t side;
};

#define DML_F_FILTER_AREA_NONE 0
#define DML_F_FILTER_AREA_RECT 1
#define DML_F_FILTER_AREA_POLY 2
struct f_filter_area {
    int32_t kind;
    int32_t mode; /* clip mode of dml__fclip_test */
    uint32_t x_mask, y_mask;
    mat_limits_struc limits;
    mat_point_struc *p;
    int32_t num_p;
    mat_shape_struc shape;
};

#define DML_F_STATUS_POLY 44026 /* points or contour that are no single legal polygon */
struct f_filter {
    uint8_t active;
    int32_t types[5];
    int32_t polarity[2];
    fsym_filter *include;
    fsym_filter *exclude;
    dml_fatr_filter_struc fatr_filter;
    int32_t dcode;
    f_filter_area *area;
    int32_t num_area;
    struct a_filter a_filter;
    struct e_filter e_filter;
};

int dml__f_filter_init(f_filter *filter);
int dml__f_e_filter_init(struct e_filter *e_filter);
int dml__f_a_filter_init(struct a_filter *a_filter);
int dml__f_filter_free(f_filter *filter);
int dml__f_a_filter_free(struct a_filter *a_filter);
int dml__f_e_filter_free(struct e_filter *e_filter);
int dml__f_filter_names_free(f_filter_names *names);
int dml__f_filter_fsym_free(f_filter *filter, int which);
int dml__f_filter_set_fsym(int which, int units, const char *names, f_filter *filter);
int dml__f_filter_names_add(const char *names, int reset, f_filter_names *list);
int dml__f_filter_copy(const f_filter *s_f_filter, f_filter *d_f_filter);
int dml__f_filter_names_copy(const f_filter_names *s_names, f_filter_names *d_names);
int dml__f_filter_is_active(int lyrid, const f_filter *filter, int *active_p);
int dml__f_filter_is_ext_active(int lyrid, const f_filter *filter, int *bits_p);
int dml__f_a_filter_is_active(const f_filter *filter, int *active_p);
int dml__f_e_filter_is_active(int lyrid, const f_filter *filter, int *active_p);
int dml__f_fatr_filter_has_mask(int lyrid, const dml_fatr_filter_struc *fatr_filter, uint32_t mask_bit, int *has_p);
int dml__f_filter_match(int lyrid, const dml_f_struc *f, const f_filter *filter, int basic, int ext, uint8_t *found_p);
int dml__f_filter_area_test(const dml_f_struc *f, const f_filter_area *area, int fast);
int dml__f_filter_set_box(int lyrid, const mat_limits_struc *limits, int mode, f_filter *filter);
int dml__f_filter_area_alloc(const mat_point_struc *p, int num_p, int closed);
int dml__f_filter_add_poly(int lyrid, const mat_point_struc *p, int num_p, int mode, f_filter *filter);
int dml__f_filter_add_cont(int lyrid, const mat_cont_struc *cont, int mode, f_filter *f_filter);
int dml__f_filter_next(int lyrid, int backward, const f_filter *filter, const ind_str *list, int *cnum,
                       const mat_trans_struc *trans, int *found_p, dml_f_struc *f);
/* Status and hit are separate: *hit_p 1 with *f_p the slot, 0 at the end. */
int dml__f_filter_next_in_place(int lyrid, const f_filter *filter, int *cnum, dml_f_struc **f_p, int *hit_p);
int dml__f_filter_select(int lyrid, const f_filter *filter, int select, int *count_p, mat_limits_struc *box_p);
int dml__f_select_lines_by_len(int lyrid, const f_filter *filter, int min_len, int max_len, int select, int longest,
                               int *count_p, mat_limits_struc *box_p);
int dml__f_surface_set_sym(int lyrid, int ind, int32_t value);

/* Clip predicates (dml_fclip.cpp): the area is a box and a rectangle or
 * contour shape; modes 0 inside, 1 outside, 2 box overlap, 3 box within,
 * 4 touching, 5 clear, 6 not within. Failures answer FALSE. */
int dml__fclip_test(int mode, const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_inside(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape, int *touch_p);
int dml__fclip_outside(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_touch(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_no_touch(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_not_within(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape);
int dml__fclip_lim_touch(const dml_f_struc *f, const mat_limits_struc *box);
int dml__fclip_lim_inside(const dml_f_struc *f, const mat_limits_struc *box);
int dml__fclip_point_in_cont(const mat_cont_struc *cont, int x, int y);
/* The class number and name of a feature's value of one attribute (shape classes). */
int dml__fclip_atr_num(int atr_type, const dml_fatr_struc *fatr, int *value_p);
int dml__fclip_atr_text(int lyrid, int atr_type, const dml_fatr_struc *fatr, const char **text_p);

/* Snapping (dml_fsnap.cpp): modes skeleton 0, centre 1, edge 2, middle 3; a
 * point inside a feature ranks as 0 or by its depth (inside mode). */
#define DML_FSNAP_SKELETON 0
#define DML_FSNAP_CENTER 1
#define DML_FSNAP_EDGE 2
#define DML_FSNAP_MID 3
#define DML_FSNAP_INSIDE_IS_0 0
#define DML_FSNAP_INSIDE_IS_ABS 1
int dml__fsnap_set_inside_mode(int inside_mode);
int dml__fsnap_f_dist(const dml_f_struc *f, int x, int y, int mode, int text_opt, int *x_p, int *y_p, int *dist_p);
int dml__fsnap_nearest(int x, int y, int lid, const mat_trans_struc *trans, int mode, int text_opt, int tol,
                       const int *type_filter, int first_flag, int start_ind, int exclude_ind, int *ind_p, int *x_p,
                       int *y_p, int *dist_p);

/* Stand-ins of later work (dml_standin.cpp). */
int dml__fatr_filter_f(int lyrid, const dml_f_struc *f, const dml_fatr_filter_struc *fatr_filter);
int dml__fatr_filter_add(int id, dml_fatr_filter_struc *fatr_filter, const char *atr_name, int value);
int dml__f_a_filter_match(int lyrid, const dml_f_struc *f, const f_filter *filter, uint8_t *found_p);
int dml__eda_get_feat_comp(int edaid, int lyrid, int f_ind, int *net_p, int *second_p, int *comp_p, int *side_p);
int dml__eda_get_net_name(int edaid, int net, const char **name_p);
int dml__eda_names_match(const char *name, const f_filter_names *names, int *found_p);
int dml__eda_filter_comp(int edaid, int side, int zero, int comp, const f_filter *filter, int basic, int one,
                         int zero2, int *found_p);

/* ---- dml_f_dyn: dynamic fields of text strings ---- */

/* "$$NAME", "$#NAME" or "$${NAME}" in a string stands for a built-in field
 * (DATE, DATE-MMDDYY, DATE-DDMMYY, DATE-MMDDYYYY, DATE-DDMMYYYY, DD, WEEK-DAY,
 * MM, YY, YYYY, WW, TIME, JOB, STEP, LAYER, X, Y, X_MM, Y_MM) or an entity
 * attribute of the layer; values are upper-cased, unknown fields copied as they
 * stand. With marker set only "$#" fields expand. The result (at most 999
 * characters, else 44001) is the caller's. */
int dml__f_text_expand(const dml_f_struc *f, const char *str, int lyrid, int marker, char **string_p);
/* The 19 built-in names, then the entity's attribute names (gen__str_list_free). */
int dml__f_text_dyn_names(int id, char ***names_p, int *num_names_p);
/* The clock of the date and time fields (seconds); null: the system clock. */
void dml__f_dyn_set_clock(long long (*clock)(void));

/* ---- dml_f_side: layer change side effects ---- */

/* One shape to append as a feature; polarity code 3 makes it negative. */
struct dml_f_shape_pol_struc {
    mat_shape_struc shape;
    int16_t pol;
};

int dml__f_sym_lyr_changed(int sym_lyrid);
int dml__f_sym_lyr_mark(int sym_lyrid);
int dml__f_drl_lyr_changed(int lyrid);
int dml__f_lyr_cb_notify(int id, int lyrid, int value);
int dml__f_lyr_cb2_notify(int id, int lyrid, int value);
int dml__f_shapelist_deleted_msg(int lyrid);
int dml__f_sip_start(void);
uint8_t dml__f_sip_count(uint8_t flag);
int dml__f_sip_end(uint8_t *found_p, uint8_t *accepted_p);
int dml__f_sip_active(void);
int dml__f_sip_accept(void);
int dml__f_add_surface(int lyrid, mat_cont_struc *cont);
int dml__f_add_shapes(int lyrid, const dml_f_shape_pol_struc *shapes, int count);

/* ---- dml_stp_online: refreshing steps after layer changes ---- */

#define DML_STP_STATUS_ARG 48001 /* not a step or job */

int dml__stp_online_refresh(int stpid, int flag1, int flag2, int flag3, int context_mask, int type_mask);
int dml__stp_online_refresh_job(int jid, int flag1, int flag2, int flag3);

/* ---- dml_stp_sr: the step-and-repeat table of a step ---- */

#define DML_STP_STATUS_ID 48002     /* not a step, symbol or footprint */
#define DML_STP_STATUS_LINE 48003   /* an illegal step-and-repeat line */
#define DML_STP_STATUS_PRF 48005    /* an invalid profile */
#define DML_STP_STATUS_POS 48006    /* no line at that position */
#define DML_STP_STATUS_CYCLE 48012  /* a line whose step repeats the owning step */
#define DML_STP_STATUS_CANCEL 48015 /* limits calculation cancelled */
#define DML_STP_STATUS_NO_PRF 48016 /* no profile to convert */

int dml__stp_sr_check_line(int stpid, const dml_sr_line_struc *s);
int dml__stp_sr_check(int grpid, const dml_sr_struc *tsr);
int dml__stp_sr_insert(int stpid, const dml_sr_line_struc *s, int line);
int dml__stp_sr_delete(int stpid, int line);
int dml__stp_sr_change(int stpid, const dml_sr_line_struc *s, int line);
int dml__stp_sr_move(int stpid, int from_line, int to_line);
int dml__stp_sr_delete_step(int stpid, int sr_stpid);
int dml__stp_sr_break(int stpid, int line);
int dml__stp_sr_trans(int stpid, int line, int nx, int ny, int *sr_stpid_p, mat_trans_struc *trans,
                      mat_limits_struc *limits);
int dml__stp_sr_split(int stpid, int line, int nx, int ny, dml_sr_line_struc **s_p, int *num_s_p);
int dml__stp_sr_delete_repeat(int stpid, int line, int nx, int ny);
int dml__stp_sr_move_repeat(int stpid, int line, int nx, int ny, const mat_trans_struc *trans);
int dml__stp_sr_limits(int stpid, int all, int line, mat_limits_struc *limits);
int dml__stp_sr_find_repeat(int stpid, int x, int y, int *line_p, int *nx_p, int *ny_p);
int dml__stp_sr_set_angle(dml_sr_line_struc *s, double angle);

/* ---- dml_stp_travel: nested-step travel, repeat serials, step limits ---- */

/* The placement of one visit: flipped an odd number of times on the way
 * down, and the transform into the travelled step's coordinates. */
struct dml_stp_trans_struc {
    int32_t flip;
    mat_trans_struc trans;
};

/* Called for each visit; a non-zero status ends the travel and is returned,
 * *stop_travel = 1 ends it with success. */
typedef int (*dml_stp_travel_act)(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data,
                                  char *stop_travel);

int dml__stp_travel(int stpid, int recursive, int post_order, dml_stp_travel_act act, void *user_data);
int dml__stp_sr_serial(int stpid, int sr_serial, int *sr_id_p, dml_stp_trans_struc *sr_trans_p);
int dml__stp_nested_stps(int stpid, int direct_only, int **stpid_p, int **count_p, int *num_stpid_p);
int dml__stp_sr_ids(int stpid, int type, int **sr_ids_p, int *num_sr_ids_p);
int dml__stp_sr_find_trans(int stpid, int sr_id, int *found_p, mat_trans_struc *trans_p);
int dml__stp_limits(int stpid, mat_limits_struc *limits);
int dml__stp_limits_board(int stpid, mat_limits_struc *limits);
int dml__stp_limits_do(int stpid, int recalc, int board_only, mat_limits_struc *limits);
int dml__stp_limits_lyrs(int stpid, const char *const *names, int num_names, mat_limits_struc *limits);

/* ---- dml_stp_prf: profiles and layer limits ---- */

#define DML_PRF_SET_RECT 0
#define DML_PRF_SET_FEATURE 1
#define DML_PRF_SET_FEATURES 2
#define DML_PRF_SET_STP_LIMITS 3
#define DML_PRF_SET_LYRS_LIMITS 4
#define DML_PRF_SET_POLYGON 5

/* A request to replace a step's profile; only the fields of its kind are
 * read. */
struct dml_prf_set_struc {
    int32_t kind;
    int32_t x, y, width, height;   /* rectangle */
    const dml_f_struc *f;          /* a surface feature, copied */
    const dml_f_struc *flist;      /* a list of features */
    int32_t num_flist;
    const int *lyrids;             /* layers whose limits give a rectangle */
    int32_t num_lyrids;
    const mat_point_struc *points; /* a polygon */
    int32_t num_points;
};

/* A request for a step's profile outline under a transform, optionally
 * scaled: as a point list (with differences between successive points when
 * diff is set) or as a contour copy. */
struct dml_prf_outline_struc {
    int32_t stpid;
    const mat_trans_struc *trans;
    double x_scale, y_scale;
    int32_t resize1, resize2;
    int32_t diff;
    int32_t as_cont;
    mat_simple_points_struc *points;
    mat_cont_struc **cont_p;
    int *exists_p;
    double point_scale;
};

typedef int (*dml_stp_profile_rtn)(int stpid);

int dml__stp_set_profile_rtn(void *rtn);
int dml__stp_prf_check(int grpid);
int dml__stp_prf_poly(int grpid, mat_poly_struc **poly_p, dml_f_struc *f);
int dml__stp_prf_outline(const dml_prf_outline_struc *req);
int dml__stp_prf_cont(int stpid, const mat_trans_struc *trans, int diff, mat_simple_points_struc *points,
                      int *exists_p);
int dml__stp_prf_cont_scaled(int stpid, const mat_trans_struc *trans, int diff, double point_scale,
                             mat_simple_points_struc *points, int *exists_p);
int dml__stp_prf_cont_copy(int stpid, const mat_trans_struc *trans, mat_cont_struc **cont_p, int *exists_p);
int dml__stp_prf_limits(int grpid, mat_limits_struc *limits);
int dml__stp_prf_set(int stpid, const dml_prf_set_struc *prf_set);
int dml__stp_lyrs_limits(int stpid, const int *ids, int num_ids, mat_limits_struc *limits);
int dml__stp_prf_union_cont(int stpid, int include_self, int nested, int self_resize, int band, int nested_resize,
                            mat_cont_struc **cont_p);
int dml__stp_prf_union(int stpid, int include_self, int nested, int self_resize, int band, int nested_resize,
                       mat_cont_struc **cont_p);
int dml__stp_prf_check_shape(int stpid, const mat_shape_struc *shape, int own, int combined, int nested,
                             int *check_prf_state_p);
int dml__stp_prf_to_lyr(int undo_stack, int undo_id, int stpid, int lyrid, int width);

/* ---- dml_f_geom: feature geometry ---- */

/* Change record: flags 1 rotate, 2 mirror, 4 scale. */
#define DML_F_CHANGE_ROTATE 1
#define DML_F_CHANGE_MIRROR 2
#define DML_F_CHANGE_SCALE 4

struct dml_f_change_struc {
    int32_t about_center;
    int32_t flags;
    int32_t x, y;
    double angle;
    double x_factor, y_factor;
};

struct dml_f_sort_struc {
    int32_t f_ind;
    int32_t value;
    mat_shape_struc shape;
    int32_t negative;
};

int dml__f_to_shape(const dml_f_struc *f, int skeleton, mat_shape_struc *shape);
int dml__f_to_shape_dup(const dml_f_struc *f, int skeleton, mat_shape_struc *shape);
int dml__f_to_cont(dml_f_struc *f, mat_shape_struc *shape);
int dml__f_from_shape(const mat_shape_struc *shape, int pad, dml_f_struc *f);
int dml__f_to_surface(dml_f_struc *f);
int dml__f_limits(const dml_f_struc *f, mat_limits_struc *limits);
int dml__f_limits_mode(const dml_f_struc *f, int mode, mat_limits_struc *limits);
int dml__f_limits_grow(const dml_f_struc *f, int margin, mat_limits_struc *limits);
int dml__f_arr_limits(const dml_f_struc *f_array, int num_f, mat_limits_struc *limits);
int dml__f_arr_limits_mode(const dml_f_struc *f_array, int num_f, int mode, mat_limits_struc *limits);
int dml__f_limits_to_lines(const mat_limits_struc *limits, dml_f_struc *lines);
int dml__f_box_to_line(const mat_limits_struc *limits, mat_shape_struc *shape);
int dml__f_sort_shape(const dml_f_struc *f, int value, int *exists_p, dml_f_sort_struc *sort);
int dml__f_transform(dml_f_struc *f, const mat_trans_struc *trans);
int dml__f_move(dml_f_struc *f, int dx, int dy);
int dml__f_mirror(dml_f_struc *f, int x, int y);
int dml__f_rotate(dml_f_struc *f, int x, int y, double angle);
int dml__f_scale(dml_f_struc *f, int x, int y, double x_factor, double y_factor);
int dml__f_center(const dml_f_struc *f, int *x_p, int *y_p);
int dml__f_change(dml_f_struc *f, const dml_f_change_struc *change);
int dml__f_pol_set(dml_f_struc *f, int negative);
int dml__f_pol_flip(dml_f_struc *f);
int dml__f_lyr_point_near(int lyrid, int x, int y, int margin, const mat_trans_struc *trans, int *inside);
int dml__f_ind_pos(int lyrid, int f_ind, mat_point_struc *point);

/* ---- dml_fsymlib: standard symbol names (dml_fsymlib*.cpp) ---- */

#define DML_FSYMLIB_STATUS_ARG 42001  /* failed argument check, name of 199 characters or more */
#define DML_FSYMLIB_STATUS_TYPE 42002 /* family code outside 0..31 */
#define DML_FSYMLIB_STATUS_NAME 42003 /* not a standard name; thermal the orthogonal style cannot draw */
#define DML_FSYMLIB_STATUS_SIZE 42004 /* size out of bounds or relation, result of a resize refused */

bool dml__fsymlib_has_prefix(const char *str, const char *prefix);
int dml__fsymlib_str_replace_chr(char *str, char c1, char c2);
int dml__fsymlib_conv_name(char *name);
int dml__fsymlib_conv_format(char *format);
int dml__fsymlib_str_to_corners(const char *str, int32_t radius, int32_t *corners);
int dml__fsymlib_corners_to_str(const int32_t *corners, char *str, int *count_p);
int dml__fsymlib_scan_double(const char *p, double *v);
int dml__fsymlib_name_to_struc(const char *name, int units, sym_struc *struc);
int dml__fsymlib_name_to_struc_ext(const char *s_name, int units, int small, sym_struc *struc);
int dml__fsymlib_struc_to_name(const sym_struc *struc, int units, char *name);
int dml__fsymlib_struc_to_name_ext(const sym_struc *struc, int units, int small, char *name);
int dml__fsymlib_lyr_struc(int sym, char *is_standard_p, sym_struc *struc_p);
int dml__fsymlib_struc_norm_do(sym_struc *struc, int units, int fit);
int dml__fsymlib_struc_norm(sym_struc *struc, int units);
int dml__fsymlib_struc_norm_fit(sym_struc *struc, int units);
int dml__fsymlib_is_std_name(const char *name, int *match_p);
int dml__fsymlib_is_std_rot_name(const char *name, char *yes_p, char *dup_name, double *rot_p);
int dml__fsymlib_is_sym_rot_name(int jobid, const char *name, char *yes_p, char *dup_name, double *rot_p);
int dml__fsymlib_is_null_input(const char *name, char *is_null_inp_p);
int dml__fsymlib_null_input_sym(int jobid, int number, int *sym_type_p, int *sym_p);
int dml__fsymlib_act_gap(int id, int *act_gap_p);
int dml__fsymlib_resize_reset(void);
int dml__fsymlib_oct_resize(sym_struc *struc, int delta);
int dml__fsymlib_struc_resize(sym_struc *struc, int delta, char inner);
int dml__fsymlib_struc_shift_ring(sym_struc *struc, int delta, char *changed_p);
int dml__fsymlib_struc_stretch_box(sym_struc *struc, int da, int db, int *changed_p);
int dml__fsymlib_struc_scale(sym_struc *struc, double factor);
int dml__fsymlib_struc_snap_metric(sym_struc *struc);
int dml__fsymlib_cfg_value(const char *name, int *value_p, bool *found_p);

/* Stretching and orienting (dml_fsymlib_stretch.cpp). Corner flags of a set: 1 = sharp. */
int dml__fsymlib_stretch_reset(void);
int dml__fsymlib_equal_sizes(int a, int b, int tol, int *mean_p);
int dml__fsymlib_struc_stretch(sym_struc *struc, int jobid, int dx, int dy, int tol, int *str_sym_type,
                               int *str_sym);
int dml__fsymlib_struc_stretch_cont(const sym_struc *struc, int jobid, int dx, int dy, int *str_sym);
int dml__fsymlib_struc_orient(sym_struc *struc, int angle, int mirror, char *ok_p);
int dml__fsymlib_corners_rotate(int32_t *corners, int angle);
int dml__fsymlib_corners_mirror(int32_t *corners);

/* ---- dml_f: surfaces from corner points (dml_f_surface.cpp) ---- */

int dml__f_surface_from_cont(dml_f_struc *f, const mat_point_struc *p, int count);

/* ---- dml_fsymlib: family builders (dml_fsymlib_cont.cpp, dml_fsymlib_ring.cpp, dml_fsymlib_thermal.cpp) ---- */

/* Mode of a family builder: add the family's features to a symbol layer, or return its outline. */
#define DML_FSYMLIB_MODE_FEATURES 0
#define DML_FSYMLIB_MODE_CONT 1

/* A family builder: (layer, record, mode, out contour) -> status. In features mode the layer receives
 * the features and cont_p is left alone; in contour mode lyr is -1 and the caller frees *cont_p. */
typedef int (*dml_fsymlib_build_rtn)(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);

/* Plain families (dml_fsymlib_cont.cpp): every builder is a dml_fsymlib_build_rtn. */
int dml__fsymlib_build_rect(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_rect_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_rect_c(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_oval(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_diamond(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_octagon(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_hexagon_l(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_hexagon_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_bfr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_bfs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_triangle(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_oval_h(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_ellipse(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_morie(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_hole(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
/* Workers of the rectangles: w x h, corner radius or chamfer r, corner flags (1 = sharp). */
int dml__fsymlib_rect_do(int lyr, int32_t w, int32_t h, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_rect_r_do(int lyr, int32_t w, int32_t h, int32_t r, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p);
int dml__fsymlib_rect_c_do(int lyr, int32_t w, int32_t h, int32_t c, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p);

/* Donuts and rings (dml_fsymlib_ring.cpp). The ring workers take the layer, mode and contour pointer of a
 * builder, then the ring's sizes in units and its cuts: n cuts of width gap, the first in the direction dir
 * (radians; whole degrees for the rectangular ring), the others at equal steps. */
int dml__fsymlib_build_donut(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_sr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_rs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_rc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_rrc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_o(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_sr_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                               int num_spokes, double dir, double gap_ang, double seg_ang);
int dml__fsymlib_thermal_s_square_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                     int num_spokes, double dir, double gap_ang, double seg_ang);
int dml__fsymlib_rrect_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                               int corner_rad, const int32_t *corners, int num_spokes, int gap, double dir);
int dml__fsymlib_rrect_donut_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                                int corner_rad, const int32_t *corners, int num_spokes, int gap, double dir);
int dml__fsymlib_oval_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                              int num_spokes, int gap, double dir);
int dml__fsymlib_rect_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                              int num_spokes, int gap, int dir_deg);
int dml__fsymlib_cont_isl_holes(const mat_cont_struc *cont, int *num_island_p, int *num_hole_p);
/* Shared by the ring workers and the thermals: the island/hole rule of a finished ring (frees it and
 * returns 42003 when it fails), its output as a surface or a contour, and the layer's actual gap. */
int dml__fsymlib_ring_check(mat_cont_struc *cont, int num_spokes, int gap, int cut_only);
int dml__fsymlib_ring_out(int lyr, int mode, mat_cont_struc *cont, mat_cont_struc **cont_p);
int dml__fsymlib_set_act_gap(int lyr, int gap);

/* Thermals (dml_fsymlib_thermal.cpp). a0 is the first gap's direction, ga the gap angle and sa the piece
 * angle on the ring's centre line, all in radians. */
int dml__fsymlib_build_thermal_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_sr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_rc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_rs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_rrc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_o(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_r_round_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                    int num_spokes, double a0, double ga, double sa);
int dml__fsymlib_thermal_r_square_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                     int num_spokes, double a0, double ga, double sa);
int dml__fsymlib_thermal_s_square(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_s_orthog(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_rc_square(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_rc_orthog(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);

/* ---- dml_fsymlib_sym: the symbol of a standard record in a job (dml_fsymlib_sym.cpp) ---- */

/* Round and square records give a reference by size; the other families the layer of a temporary
 * symbol entity named by the record, built once per job. A record whose family is not simplified
 * comes back normalised. */
int dml__fsymlib_struc_to_sym_do(int jobid, sym_struc *struc, int units, int *sym_type, int *sym);
int dml__fsymlib_struc_to_sym(int jobid, sym_struc *struc, int *sym_type, int *sym);

/* ---- dml_fsym: symbol references, size precision, derived names (dml_fsym_*.cpp) ---- */

#define DML_FSYM_STATUS_BAD_REF 43002  /* not a valid special symbol reference */
#define DML_FSYM_STATUS_NO_SYM 43005   /* the symbol does not exist */
#define DML_FSYM_STATUS_SIZE 43006     /* size outside 0..508,000,000, nothing valid to name */
#define DML_FSYM_STATUS_EXISTS 43007   /* a symbol of that name exists */
#define DML_FSYM_STATUS_NO_STP 43008   /* the step does not exist */
#define DML_FSYM_STATUS_CANCEL 43009   /* the user cancelled a progress frame */
#define DML_FSYM_STATUS_LONG 43011     /* a derived name longer than 63 characters */

/* A valid special reference: a layer whose parent is a symbol. */
#define IS_FSYM(id) (IS_LYR(id) && IS_SYM(ENT_PARENT(id)))

int dml__fsym_set_precision(double val);
int dml__fsym_reset_precision(void);
int dml__fsym_round_size(int size);
int dml__fsym_round_size_ext(int size, int metric);

int dml__fsym_is_fsym(int sym_type, int sym, int *is_fsym_p);
int dml__fsym_check(int sym_type, int sym);
int dml__fsym_get_name(char *name, int units, int sym_type, int sym);
int dml__fsym_get_name_ext(char *name, int units, int format, int sym_type, int sym);
int dml__fsym_exists(int id, const char *name, int flags, int32_t *exists_p, int *lyrid_p);
int dml__fsym_lib_exists(const char *name, int32_t *exists_p, int *lyrid_p);
int dml__fsym_create(int id, const char *name, int *lyrid_p, int mark_new);
int dml__fsym_create_tmp(int id, const char *name, int *lyrid_p, int mark_new);
int dml__fsym_create_standard(int id, const sym_struc *struc, int units, int *symid_p);
int dml__fsym_struc_to_ref(const sym_struc *struc, int *sym_type_p, int *sym_p);
int dml__fsym_get_lyr(int symid, int *lyrid_p);
int dml__fsym_sym_lyr(int symid, int *lyrid_p);
int dml__fsym_is_standard(int sym_type, int sym, int *is_standard_p);
int dml__fsym_limits(int sym_type, int sym, mat_limits_struc *limits);
int dml__fsym_size(int sym_type, int sym, int *width_p, int *height_p);
int dml__fsym_is_symmetric(int sym_type, int sym, int *yes_p);
int dml__fsym_size_name(char *name, int units, int sym_type, int size);
int dml__fsym_to_shapes(int sym_type, int sym, mat_shape_struc **shapes_p, int *num_shapes_p);
int dml__fsym_equal(int sym1, int sym2, int *equal_p);
int dml__fsym_equal_trans(int sym1, int sym2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                          int *equal_p);
int dml__fsym_f_equal(const dml_f_struc *f, const mat_trans_struc *trans, const dml_f_struc *pad, int tol,
                      int *equal_p);
int dml__fsym_find_match(int id, const dml_f_struc *f, const mat_trans_struc *trans, const char *prefix, int tol,
                         char *sym_name, int *symid_p);
int dml__fsym_std_cont(int sym_type, int sym, mat_cont_struc **cont_p);

/* Symbol-name filters (dml_fsym_filter.cpp): an array of elements ended by one
 * of type DML_FSYM_FILTER_END; null matches every reference. Sizes are in
 * units; size -1 stands for any size of the family. */
#define DML_FSYM_FILTER_END -1
#define DML_FSYM_FILTER_ROUND 0
#define DML_FSYM_FILTER_SQUARE 1
#define DML_FSYM_FILTER_SPECIAL 2
#define DML_FSYM_FILTER_PATTERN 3
#define DML_FSYM_FILTER_STANDARD 4
struct fsym_filter {
    int32_t type;
    int32_t size;
    char name[500];
    int32_t match_units; /* units a reference's name is written in for a pattern */
    int32_t units;       /* units of the text the element was read from */
};
int dml__fsym_filter_parse(const char *names, int units, fsym_filter **fsym_filter_p);
int dml__fsym_filter_match(int sym_type, int sym, const fsym_filter *fsym_filter);
int dml__fsym_filter_to_str(const fsym_filter *fsym_filter, int units, char **str);
int dml__fsym_filter_copy(const fsym_filter *s_fsym_filter, fsym_filter **d_fsym_filter_p);
int dml__fsym_filter_free(fsym_filter *fsym_filter);
int dml__fsym_filter_trans(const char *sym_source, int units, char **sym_trans_p);

/* Derived names (dml_fsym_name.cpp). Name buffers hold LEN_NAME + 1. */
int dml__fsym_num_parse(const char *text, double *value_p, int *ok_p);
int dml__fsym_replace_last(char *text, const char *in1, const char *in2);
int dml__fsym_vst_encode(char *name);
int dml__fsym_vst_decode(char *name);
int dml__fsym_inc_format(char *name_p, int units, const char *base_name, int resize);
int dml__fsym_inc_format2(char *name_p, int units, const char *base_name, int resize);
int dml__fsym_inc_parse(const char *name, int units, char *base_name_p, int *resize_p);
int dml__fsym_vst_parse(const char *name, int *ok_p, char *base_p, char *name_less_angle_p, int *x_p, int *y_p,
                        double *angle_p);
int dml__fsym_name_parse(const char *name, int *ok_p, char *base, int *offset_p, double *rotation_p, int *is_std_p);
int dml__fsym_rot_parse(const char *name, int *rotated_p, char *base_p, double *rotation_p, int *mirror_p);
int dml__fsym_rot_split(const char *name, char *base, double *rotation);
int dml__fsym_check_no_offset(const char *name);
int dml__fsym_unique_name(const char *base_name, const char *suffix, int job, char *name_p, int *full_p);
int dml__fsym_rot_name(int sym_type, int sym, double angle, int mirror, char *name_p);
int dml__fsym_inc_name(int id, const char *base_name, int *offset_p, double rotation, int *base_sym_p,
                       char *new_name);
int dml__fsym_base(int sym, int units, char *base_name, int *has_base_p, int *offset_p, double *rotation_p,
                   int *base_sym_p);

/* Derived symbols (dml_fsym_derive.cpp): rotated, mirrored, resized and stretched symbols, found by
 * their derived name or made once; the *_tmp variants make temporary symbols. */
#define DML_FSYM_STATUS_STRETCH 43010  /* the symbol cannot be enlarged, shrunk or stretched by that much */
int dml__fsym_rotate(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p, int *new_sym_p);
int dml__fsym_rotate_tmp(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                         int *new_sym_p);
int dml__fsym_rotate_tmp_name(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                              int *new_sym_p);
int dml__fsym_rotate_std(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                         int *new_sym_p);
int dml__fsym_resize(int sym_type, int sym, int id, int delta, int *new_sym_p);
int dml__fsym_stretch(int sym_type, int sym, int id, int dx, int dy, int *new_sym_type_p, int *new_sym_p);
int dml__fsym_stretch_cont(const mat_cont_struc *lib_cont, const char *lib_name, int dx, int dy, int id,
                           int *new_sym_p);
int dml__fsym_save_prepare(int symid, int *lyrid_p, int *spc_symid_p, int clear);
int dml__fsym_is_one_surface(int sym_type, int sym, int *yes_p);
int dml__fsym_rotation(int sym, int sym_type, double *rotation_p);
int dml__fsym_rot_base(int sym_type, int sym, int *has_base_p, double *rotation_p, int *mirror_p,
                       int *base_sym_type_p, int *base_sym_p);
int dml__fsym_inc_get(int id, const char *name, int units, int *sym_p);
int dml__fsym_dependent_check(int id, int sym, int orig_type, int orig_sym, int offset, double rotation,
                              int *equal_p);

/* Lookup by name and counterparts in another job (dml_fsym_lookup.cpp). */
int dml__fsym_get_by_name(int id, const char *name, int units, int memory_only, int *sym_type_p, int *sym_p);
int dml__fsym_copy_to_job(int s_sym_type, int s_sym, int d_id, int *d_sym_type_p, int *d_sym_p);

/* Where-used search (dml_fsym_used.cpp): one user of a symbol, type 1 a layer of a step (stp, lyr:
 * step and layer names), 2 a symbol (its name in both). Lists are allocated for the caller. */
struct fsym_lyr {
    int32_t type;
    char stp[LEN_NAME + 1];
    char lyr[LEN_NAME + 1];
};
int dml__fsym_where_used(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                         int *num_fsym_lyr_p);
int dml__fsym_users_read(int jobid, const char *symname);
int dml__fsym_used_mess(int jobid, const char *symname, int *num_used_p, char *res_mess);
int dml__fsym_has_derived(int jobid, int reload, const char *symname, int *yes_p);
int dml__fsym_next_derived(int jobid, char **list, int count, const char *symname, int *num_p);
int dml__fsym_find_derived(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p);
int dml__fsym_find_in_syms(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p);
int dml__fsym_find_in_stps(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p);
int dml__fsym_find_in_stp(int jobid, const char *stp, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                          int *num_fsym_lyr_p);
int dml__fsym_find_in_db_stp(int jobid, const char *stp, const char *symname, int first_only,
                             fsym_lyr **fsym_lyr_p, int *num_fsym_lyr_p);
int dml__fsym_sym_uses(int jobid, const char *name, const char *symname, int *found_p);
int dml__fsym_lyr_uses(int lyrid, const char *symname, int *found_p);
int dml__fsym_db_lyr_uses(int jobid, const char *stp, const char *lyr, const char *symname, int *found_p);

/* ---- dml_ff: the fast-find grid ---- */

#define DML_FF_STATUS_ARG 41001 /* failed argument check */

int dml__ff_grp_limits(int stpid, mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb);
int dml__ff_calc_limits(int stpid, const mat_limits_struc *lyr_limits, mat_limits_struc *ff_limits, int32_t *x_ffb,
                        int32_t *y_ffb);
int dml__ff_calc_shifts(const mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb);
int dml__ff_box_bits(const mat_limits_struc *box, const mat_limits_struc *ff_limits, int x_ffb, int y_ffb,
                     uint32_t *x_mask_p, uint32_t *y_mask_p);
int dml__ff_inner_bits(uint32_t x_mask, uint32_t y_mask, uint32_t *x_inner_p, uint32_t *y_inner_p);

/* ---- dml_trans: orientation codes, transforms, arc chords ---- */

#define DML_TRANS_STATUS_ARG 47001 /* failed check, non-arc, failed allocation, span too large */

/* A step transform handed to dml__trans_sr: a mirror word, a word not used
 * here, and the transform. */
struct dml_trans_sr_struc {
    int32_t mirror;
    int32_t unused;
    mat_trans_struc trans;
};

int dml__trans_angle_to_orient(double angle, int *orient_p);
int dml__trans_f_set_angle(double angle, dml_f_struc *f);
int dml__trans_set_angle(double angle, mat_trans_struc *trans);
int dml__trans_f_apply(dml_f_struc *f, const mat_trans_struc *trans);
int dml__trans_point(int *x_p, int *y_p, const mat_trans_struc *trans);
int dml__trans_point_rev(int *x_p, int *y_p, const mat_trans_struc *trans);
int dml__trans_point_mirror_first(int *x_p, int *y_p, const mat_trans_struc *trans);
int dml__trans_compose(mat_trans_struc *t1, const mat_trans_struc *t2);
int dml__trans_limits(mat_limits_struc *limits, const mat_trans_struc *trans);
int dml__trans_limits_rev(mat_limits_struc *limits, const mat_trans_struc *trans);
int dml__trans_arc_break_k(void);
int dml__trans_get_arc_break(void);
int dml__trans_set_arc_break(double angle, double radius);
double dml__trans_chord_angle(double diameter);
int dml__trans_arc_to_points(double xc, double yc, double diameter, double start, double sweep, double **points_p,
                             int *npoints_p);
int dml__trans_arc_to_lines(const dml_f_struc *f_arc, dml_f_struc **lines_p, int *num_lines_p);
int dml__trans_sr(dml_sr_line_struc *s, const dml_trans_sr_struc *stp_trans);
int dml__trans_set_prf_rtn(void *rtn);

/* ---- Stand-ins (dml_standin.cpp): routines of data-model Parts not built yet ---- */

/* dml_lst: row, column and header insertion and header replacement */
int dml__lst_insert_row_do(int lstid, int row);
int dml__lst_insert_col_do(int lstid, int col);
int dml__lst_extend_do(int lstid, int row, int col);
int dml__lst_insert(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_insert_no_check(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_cell_sync(int lstid, int row, int lyrid);
int dml__lst_replace_row(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_replace_col(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_check_span(int lstid, const dml_lst_elem *lst_elem);
/* dml_lst: insertion without a change mark; drill spans: kept in order (a span
 * is kept only on a board drill or rout row naming two board rows that are not
 * drill rows, turned round when it runs upward), moved and renamed with rows,
 * turned into rows, and the drill type (0 through, 1 blind from the top, 2 blind
 * from the bottom, 3 buried) */
int dml__lst_insert_no_mark(int lstid, const dml_lst_elem *lst_elem);
int dml__lst_update_spans(int lstid);
int dml__lst_update_spans_do(int lstid);
int dml__lst_next_phys_row(int lstid, int row, int *next_index);
int dml__lst_prev_phys_row(int lstid, int row, int *prev_index);
int dml__lst_spans_unlink(int lstid, const char *name);
int dml__lst_spans_rename(int lstid, const char *name, const char *new_name);
int dml__lst_span_rows(int lstid, const dml_lst_elem *lst_elem, int *start_row_p, int *end_row_p);
int dml__lst_drill_span(int lstid, const char *name, int *start_row_p, int *end_row_p, char *start_name_p,
                        char *end_name_p, int *serial_p);
int dml__lst_drill_type(int lyrid, int *drill_type_p);
int dml__lst_lyr_drill_names(int lstid, const char *name, int type_mask, char ***names_p, int *num_names_p);
int dml__lst_lyr_drills(int lyrid, int type_mask, int *num_p, int **drill_lyrids_p);
int dml__lst_span_lyr_names(int lstid, const char *drill_name, char ***names_p, int *num_names_p);
/* dml_atr: the library job's forcing switch, the table's match_lib switch */
int dml__atr_lib_force(int *force_p);
int dml__atr_get_match_lib(int atrid, int *match_p);
/* dml_data: the directory of an open job by name (40017 when it is not open) */
#define DML_DATA_STATUS_NO_JOB_PATH 40017
int dml__data_job_path(const char *job_name, char *path_p);
#ifndef DML_FSYM_STATUS_RESIZE
#define DML_FSYM_STATUS_RESIZE 43010 /* a symbol that cannot be enlarged or shrunk by that amount */
#endif
/* dml_f: resizing (round and square symbols; a user symbol to its resized
 * copy in memory, else 43010), free-angle pad rotation,
 * rebuilding (never succeeds), source lines (not kept), room for features */
int dml__f_resize(dml_f_struc *f, int resize, void *unused);
int dml__f_pad_rotate(int jobid, int units, dml_f_struc *f, double angle, int sym_type, int sym);
int dml__f_rebuild(dml_f_struc *f);
int dml__f_set_src_line(int lyrid, int f_ind, int line);
int dml__f_reserve(int lyrid, int num);
/* dml_data, dml_stp, dml_fatr, dml_fsym, dml_lst: services the HXT++(X) reader
 * needs. An empty job with matrix "matrix" and attribute table "attr"; a step
 * appended as the matrix's last column (the store alone when the job has no
 * matrix); an empty layer's limits and fast-find grid; a feature's attribute
 * values set without the "Feature #" message header; the units of standard
 * symbol names (1 metric, 0 inch, -1 unset); an empty layer row inserted at row. */
int dml__data_job_create(const char *name, int *jobid_p);
int dml__stp_create(int jobid, const char *name, int ref_stpid, int *stpid_p);
int dml__data_lyr_init_ff(int lyrid);
int dml__fatr_set_f_msg(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online);
int dml__fsym_units_set(int metric);
int dml__fsym_units_reset(void);
int dml__lst_insert_row(int lstid, int row);
/* dml_edanets: no layer is the net-attribute layer */
int dml__edanets_is_net_attr_lyr(int lyrid, bool *is_p);
/* dml_atr (translation between tables): the same number within a table,
 * else the definition of equal name and kind; -1 when the target lacks it. */
int dml__atr_translate(int dup, int s_atr_num, int s_atrid, int d_atrid, int *d_atr_num_p);
/* dml_fsym (actions of ".out_break" and ".out_scale"): the last call is
 * recorded, nothing is stored. */
struct dml_fsym_atr_out_call {
    int which; /* 1 out_break, 2 out_scale */
    int symid;
    int value;
    int count;
};
extern dml_fsym_atr_out_call dml_fsym_atr_out_last;
int dml__fsym_atr_out_break(int symid, const dml_atr_val *val);
int dml__fsym_atr_out_scale(int symid, const dml_atr_val *val);
/* ---- dml_notes: layer notes, kept in a layer's "notes" child ---- */

#define DML_NOTES_STATUS_ARG 233001   /* failed check or failed growth of the note array */
#define DML_NOTES_STATUS_COORD 233002 /* a note position outside the coordinate bound */
#define DML_NOTES_STATUS_TEXT 233003  /* a note text over 1,000 characters */
#define DML_NOTES_MAX_TEXT 1000

/* One note: its own text, position, author and creation time. */
struct dml_note_struc {
    char *text;
    int32_t x;
    int32_t y;
    char user[LEN_NAME + 1];
    int32_t cre_time;
};

/* The type record of a notes entity. */
struct dml_notes_struc {
    dml_note_struc *notes;
    int32_t num_notes;
    int32_t num_alloc;
};

int dml__notes_init(int notid);
int dml__notes_free(int notid);
int dml__notes_copy(int s_notid, int d_notid);
int dml__notes_val(int notid);
int dml__notes_get_notid(int lyrid, int *notid_p);
int dml__notes_num(int notid, int *num_p);
int dml__notes_get(int notid, int num, dml_note_struc *note_p);
int dml__notes_add(int notid, const dml_note_struc *note, int *ind_p);
int dml__notes_delete(int notid, int not_ind);
int dml__notes_replace(int notid, int note_n, const dml_note_struc *note);
int dml__notes_find(int lyrid, int x, int y, int max_dist, int *ind_p);
int dml__notes_free_note(dml_note_struc *note);
int dml__notes_copy_note(dml_note_struc *d_note, const dml_note_struc *s_note);
int dml__notes_check_note(const dml_note_struc *note);
int dml__notes_changed(int notid);
int dml__notes_set_reading(bool flag);
/* dml_fatr: loading mode of a layer's attribute table */
int dml__fatr_load_mode(int lyrid, bool on);
/* dml_f: the distinct symbols {kind, value} of layers */
typedef struct dml_fsym_hist_struc {
    int32_t sym_type;
    int32_t sym;
} dml_fsym_hist_struc;
int dml__f_fsym_hist(const int *lyrids, int num, dml_fsym_hist_struc **fsyms_p, int *num_fsyms_p);
/* dml_fcb: the full system's shape buffer of a layer (a stub) */
int dml__fcb_lyr2buf(int lyrid, char **buf_p, int *size_p);
/* dml_rset, dml_ufilter */
int dml__rset_free(int id);
int dml__ufilter_free(int id);
/* dml_data: undo, dependents, inverse layers, library job */
int dml__data_undo_free_do(int id);
/* dml_data: undo steps of numbered stacks (one per editor) */
int dml__data_undo_open(int stack, int *undo_id_p);
int dml__data_undo_save(int id, int stack, int undo_id, int mode, void *data);
int dml__data_undo(int stack, int undo_id, dml_id_list_struc *ids, int *done_p);
int dml__data_undo_close(int stack);
int dml__data_undo_free(int id);
int dml__data_undo_range(int stack, int *oldest_p, int *newest_p);
int dml__data_undo_drop(int stack, int undo_id);
int dml__data_undo_push(int id, int stack, int undo_id, int mode, void *data);
int dml__data_undo_is_top(int id, int stack, int undo_id, bool *is_any);
int dml__data_undo_count(int stack, int undo_id, int *count);
int dml__data_undo_pop(int id, int stack, int undo_id, int *pop);
int dml__data_undo_entry_restore(int id, int mode, void **snap_p);
int dml__data_undo_entry_free(int id, int mode, void **snap_p);
int dml__data_is_dependent(int id, bool *is_dep_p);
int dml__data_dependent_clear(int id, int temporary);
int dml__data_dependents(int id, dml_id_list_struc *list);
int dml__data_inv_lyr_set(int lyrid);
int dml__data_inv_lyr_get(int lyrid, int *inv_stat_p, int *match_id_p);
int dml__data_lib_find(int type, const char *name, int parent, int outermost, dml_id_list_struc *lib_ids_p,
                       bool *lib_del_p, int32_t *exists_p, int *id_p);
int dml__data_lib_exists(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p);
int dml__data_lib_list(int type, char ***list_p, int *num_list_p);
/* dml_stp */
int dml__stp_sr_remove_refs(int jobid, int stpid);
int dml__stp_mark_sr_users(int stpid);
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
int dml__eda_get_edaid(int stpid, int *edaid_p);
int dml__eda_set_comp_lyr(int edaid, int side, int lyrid);
int dml__eda_get_comp_lyr_mode(int edaid, int mode, int side, int *lyrid_p);
int dml__eda_get_f_comp_num(int lyrid, int f_ind, int *comp_num_p);
int dml__eda_is_comp_active(int edaid, int mode, int comp_num, int *active_p);
int dml__edanets_create_net_attr(int lyrid);
int dml__edanets_free_net_attr(int edaid, int lyrid);
int dml__hdinets_free(int id);
/* dml_fatr: assignment-order rule and surface icons (nothing happens) */
int dml__fatr_order_assign(int atrid, int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr,
                           const dml_fatr_val *fatr_val, int f_ind, dml_f_online_struc *online);
int dml__fatr_order_remove(int atrid, int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind,
                           dml_f_online_struc *online);
int dml__fatr_area_pixmap(int lyrid, dml_f_struc *f, const dml_fatr_val *fatr_val);
int dml__fatr_keep_pixmap(int lyrid, dml_f_struc *f, const dml_fatr_val *fatr_val);
/* start-up services of the step, EDA, transform and feature-attribute modules */
int dml__eda_register(void);
int dml__fatr_set_icon_rtn(void *rtn);
/* dml_rel */
int dml__rel_init(int relid);
int dml__rel_free(int relid);
int dml__rel_lyr_relid(int lyrid, int *relid_p);
int dml__rel_f_change(int lyrid, int f_ind, const dml_f_struc *f, int flag, int deleted, int rel_mode);
int dml__rel_put(int relid, const void *rels, int count);
/* dml_f: validation, side effects, online record, text boxes, outlines */
/* dml_f: a barcode gives no strokes; a symbol size is scaled as resizing
 * does it */
int dml__f_bar_to_lines(const dml_f_struc *f, int mode, dml_f_struc **bf_p, int *num_bf_p);
int dml__f_scale_sym(dml_f_struc *f, double scale);
int dml__trans_text(dml_f_struc *f, const mat_trans_struc *trans);
int dml__f_rotate_sym(dml_f_struc *f, int x, int y, double angle);
int dml__fglobal_f_to_cont(int sym, const dml_f_struc *f, mat_cont_struc **cont_p);
int dml__f_special_sweep(const dml_f_struc *f, mat_cont_struc **cont_p);
/* dml_data: the dependency record of a derived symbol */
int dml__data_dependent_orig(int id, bool *is_dependent_p, int *original_id_p, int *original_type_p);
int dml__data_dependent_offset(int id, int *resize_offset);
int dml__data_dependent_rotation(int id, double *rotation);
int dml__data_dependent_set_orig(int dependent_id, int original, int original_type);
int dml__data_dependent_set_offset(int dependent_id, int offset);
int dml__data_dependent_set_rotation(int dependent_id, double rotation);
/* dml_f: one level of breaking, layer comparison under placements */
int dml__f_break(const dml_f_struc *f, int text_mode, dml_f_struc **f_arr_p, int *num_p);
int dml__f_lyr_compare_trans(int lyrid1, int lyrid2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                             int *equal_p);
/* dml_fglobal: the outline of a special pad */
int dml__fglobal_pad_to_cont(int id, const dml_f_struc *f, mat_cont_struc **cont_p, mat_cont_struc **extra_p);
/* dml_fglobal: deleting every feature (mode 0) or those of an index list (mode 2) */
int dml__fglobal_delete(int lyrid, int mode, const ind_str *sel, int flag, int *count_p,
                        dml_f_online_struc *online);
/* dml_fglobal: contourizing the picked features into one surface (no resize of the result), a change
 * record applied to the picked features (modes 0 all, 1 selected, 2 the list) */
int dml__fglobal_contourize(int lyrid, int x_size, int y_size, int mode, const ind_str *list, int *count_p,
                            dml_f_online_struc *online);
int dml__fglobal_change(int lyrid, int mode, const ind_str *list, const dml_f_change_struc *change, int *count_p,
                        dml_f_online_struc *online);
/* dml_fatr, dml_drl */
int dml__fatr_val_extended(int lyrid, int *num_p);
int dml__fatr_get_extended(int lyrid, int f_ind, int *ext_p);
int dml__drl_lyr_free_tools(int lyrid);

/* ---- stand-ins for the job database files: panel classes, drill tool
 * tables, attribute definitions read from files, symbol derivation, layer
 * units (dml_standin.cpp) ---- */

#define DML_STP_STATUS_PCL 48008 /* an illegal or duplicate panel class */
#define DML_DRL_STATUS_ARG 218001 /* not a layer, or a bad tool table */
#define DML_DRL_STATUS_DUP 218002 /* two tools of one number */

/* One panel class of a job (units, except the utilization factor). */
struct dml_pcl_elem {
    char name[65];
    int32_t xmin, ymin, width, height;
    int32_t top_active, bottom_active, right_active, left_active;
    int32_t sr_step_margin, sr_step_margin_x, sr_step_margin_y;
    int32_t sr_active_margin;
    int32_t orientation; /* 0 any, 1 horizontal, 2 vertical */
    double utilization_factor;
};

int dml__stp_pcl_add(int pclid, const dml_pcl_elem *elem);
int dml__stp_pcl_num(int pclid, int *num_p);
int dml__stp_pcl_get(int pclid, int index, dml_pcl_elem *elem);

/* One drill tool; sizes and tolerances in units. */
struct dml_drl_tool {
    int32_t num;
    int32_t type;  /* 0 plated, 1 non-plated, 2 via */
    int32_t type2; /* 0 standard, 1 laser, 2 photo, 3 press-fit */
    int32_t min_tol, max_tol;
    char bit[65];
    int32_t finish_size, drill_size;
    int32_t count; /* features using the tool */
};

/* The tool table of a drill or rout layer; the tool array is owned. */
struct dml_drl_tools {
    int32_t thickness;
    char user_params[65];
    dml_drl_tool *tools;
    int32_t num_tools;
};

int dml__drl_set_tools(int lyrid, const dml_drl_tools *tools);
int dml__drl_get_tools(int lyrid, int recompute, dml_drl_tools *tools);
int dml__drl_tools_free(dml_drl_tools *tools);

int dml__atr_add_serv(int atrid, dml_atr_elem *elem);
int dml__atr_set_force_lib(int atrid, int flag);
int dml__atr_get_force_lib(int atrid, int *force_lib_p);

int dml__data_dependent_get(int id, int *is_dependent_p, int *original_id_p, int *original_type_p,
                            int *base_offset_p, double *rotation_p);
int dml__data_lyr_units(int lyrid, int *units_p);
int dml__data_set_lyr_units(int lyrid, int units);
/* dml_data: the symbol units of a reading (0 inch, 1 metric, -1 none set) */
int dml__data_get_sym_units(void);
int dml__data_set_temporary(int ent_id, int flag);
/* dml_data: copying symbols and layers (features, units, standard record, dependency) */
int dml__data_copy(int s_id, int parent, const char *name, int *d_id_p);
int dml__stp_get_sr_unrotated(int stpid, dml_sr_struc *sr, int flag);
int dml__fsym_get_base(int symid, int *base_p, int flag1, int flag2);
int dml__stp_mark_users(int jobid, const char *stp_name);
int dml__lst_delete_col(int lstid, int col);
int dml__data_undo_free_tree(int id);
int dml__data_val(int id, bool only_changed, int depth, bool include_temporary, int *bad_id_p);
int dml__lst_fix_names(int lstid);
int dml__lst_build(int jobid);
int dml__f_travel_step(int stpid, int flag);
/* rule-set contents (none are read: the name is the entity's own), the job's
 * attribute-value check (passes), the net-attribute layer rows (none added) */
int dml__rset_get_name(int rsid, char *name_p);
int dml__atr_job_check(int jobid);
int dml__lst_add_net_attr_lyrs(int lstid);
#define DML_STP_STATUS_NO_COL 48017 /* a step without a matrix column */

/* dml_f: a surface resized by dx in width and dy in height (44023 when
 * nothing is left); preparing a symbol layer for writing (nothing happens) */
#define DML_F_STATUS_SURF_GONE 44023
int dml__f_surf_resize(dml_f_struc *f, int dx, int dy, int flag);
int dml__f_sym_lyr_prepare(int lyrid);

/* dml_lpd: plot parameters of a layer (the full system keeps them). */
struct dml_lpd_struc {
    uint8_t was_input, is_defined;
    int32_t polarity, speed;
    double xstretch, ystretch;
    int32_t xshift, yshift, xmirror, ymirror;
    double copper_area;
    int32_t xcenter, ycenter;
    int32_t plot_kind1, plot_kind2;
    int32_t minvec, advec, minflash, adflash;
    int32_t conductor[5];
    int32_t media, resolution, smoothing, swap_axes;
};

int dml__lpd_set(int lyrid, const dml_lpd_struc *lpd);
int dml__lpd_get(int lyrid, dml_lpd_struc *lpd);
int dml__lpd_free_struc(dml_lpd_struc *lpd);

#include "dml_ftravel.h"
#include "dml_fread.h"

#endif

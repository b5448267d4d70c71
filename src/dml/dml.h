/* dml.h
 *     The data model: the entity store (jobs as trees of typed entities in one
 *     id-addressed table), properties by name, application hooks, names and
 *     name lists, change tracking and change listeners.
 * May call gen, csn and mat. Statuses: dml_data 40000, dml_ff 41000, dml_fsymlib 42000,
 * dml_fsym 43000, dml_f 44000, dml_ftravel 45000, dml_trans 47000, dml_lst 57000,
 * dml_atr 59000, dml_fatr 210000, dml_smd 213000, dml_etr 219000, dml_notes 233000.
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
    int32_t out_break, out_scale; /* a symbol's ".out_break" and ".out_scale" */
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

struct dml_eda_comp_struc;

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
    void *f2;       /* a standard symbol's layer: its last tool fill (line features) */
    int32_t num_f2;
    int32_t fill_setup[4]; /* the limits of that fill: min_square, max_square, min_round, max_round */
    int32_t inv_lyr_stat;
    struct {
        int32_t orig_id;
    } inv_lyr_match;
    int32_t active_gap; /* actual spoke gap of a standard thermal symbol */
    int32_t lyr_comp; /* LYR_COMP_NONE, or the side of a component layer */
    int32_t lyr_rels;
    int32_t comp_pair[2];
    /* a component layer: its components, and on a CAD component layer its
     * parts-library partner (NULL_DID when none) */
    dml_eda_comp_struc *comps;
    int32_t num_comps, alloc_comps;
    int32_t rlq_lyrid;
    /* a symbol layer: negative features met when drawn, nested special
     * symbols, and its symbol's ".out_break" and ".out_scale" */
    uint8_t neg_exists;
    uint8_t sym_nest;
    int32_t out_break, out_scale;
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
typedef int (*dml_job_path_rtn)(const char *job_name, char *path);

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
int dml__data_lib_list_disk(int libid, int type, char ***list_p, int *num_list_p, bool *registered_p);
int dml__data_job_path_hook(const char *job_name, char *path, bool *registered_p);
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
int dml__fatr_class_bit(int lyrid, uint32_t *class_bit_p);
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
/* The gauge between two features (layer and number each): two points. */
int dml__fcg_gage_f_to_f(int lyrid1, int num1, int lyrid2, int num2, mat_point_struc *p1, mat_point_struc *p2);
int dml__bom_free(int id);
/* The BOM record of a BOM entity (not filled: the BOM store is the full system's). */
int dml__bom_get(int id, void *bom_p);
/* A text of a BOM file with the line and the file it stood in (0, NULL none). */
struct dml_bom_text_struc {
    const char *text;
    const char *file;
    int32_t line;
};
/* The contents of a BOM: header, aliases, customer parts with reference
 * designators and descriptions, vendor parts (the full system's BOM store). */
int dml__bom_add_header(int bomid, const char *board, const char *revision);
int dml__bom_add_aliases_lang(int bomid, const char *lang);
int dml__bom_add_aliases(int bomid, const char *alias_name, const char *shown, const char *desc,
                         const char *lang_desc, int index);
int dml__bom_add_rd_cpn(int bomid, const dml_bom_text_struc *rd, const dml_bom_text_struc *cpn);
int dml__bom_add_cp(int bomid, const dml_bom_text_struc *cpn, const char *pkg, const char *ipn,
                    const dml_bom_text_struc *descs, int num_descs, double quantity, int serial);
int dml__bom_add_cpn_mpn(int bomid, const dml_bom_text_struc *cpn, const dml_bom_text_struc *mpn,
                         const dml_bom_text_struc *vendor, const dml_bom_text_struc *descs, int num_descs,
                         int priority, const char *rlq_mpn, const char *rlq_vendor, int qualify, int chosen);
int dml__btp_free(int id);
int dml__ncr_init(int id);
int dml__ncr_free(int id);
int dml__wtp_free(int id);
int dml__rep_free(int id);
/* Where a report's finding lies: the layers shown with it (-1 unused), its
 * area and its marker. */
struct dml_rep_item_data_struc {
    int32_t lead[6];
    int32_t lyrs[3];
    mat_limits_struc limits;
    mat_shape_struc shape;
};
int dml__net_type_of(int i);
int dml__fcb_lyr_close(int lyrid);
int dml__fcb_fclist_exists(int lyrid, int *exists_p);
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

/* The full system's track routines and cutting engine: each reports that it
 * was reached, answers 0 and writes none of its out-arguments (callers set
 * them first). The bundle move takes the step, the layer, the travel mode,
 * the selected and affected-layer counts, shift, direction, mode and joint
 * tolerance; the limits routine grows a box by a line; the cutting takes
 * its source and result layers and the seven cutting parameters. */
int dml__trk_move_triplet_bundle(int stpid, int lyrid, int find_mode, int num_selected, int num_lyrs, int shift,
                                 int direction, int mode, int tol, int *num_changed_p, int *failed_p, int *f_ind_p,
                                 dml_f_online_struc *online);
int dml__trk_recalc_limits(const dml_f_struc *line, mat_limits_struc *limits);
int dml__cut_call(int src_lyrid, int find_mode, int rad_tol, int con_tol, int filter_overlaps, int use_order,
                  int delete_doubles, int ignore_width, int ignore_holes, int res_lyrid, int *count_p,
                  dml_f_online_struc *online);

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


#include "dml_f.h"
#include "dml_fsym.h"

/* ---- dml_ff: the fast-find grid ---- */

#define DML_FF_STATUS_ARG 41001 /* failed argument check */

int dml__ff_grp_limits(int stpid, mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb);
int dml__ff_calc_limits(int stpid, const mat_limits_struc *lyr_limits, mat_limits_struc *ff_limits, int32_t *x_ffb,
                        int32_t *y_ffb);
int dml__ff_calc_shifts(const mat_limits_struc *ff_limits, int32_t *x_ffb, int32_t *y_ffb);
int dml__ff_box_bits(const mat_limits_struc *box, const mat_limits_struc *ff_limits, int x_ffb, int y_ffb,
                     uint32_t *x_mask_p, uint32_t *y_mask_p);

/* dml__ff_span_bits
 *     Bits lo..hi of the buckets of 2^shift units from base that the span
 *     [from, to] of one axis overlaps, as dml__ff_box_bits gives them: a
 *     span before the grid gets bit 0, one beyond it every bit up to 31.
 *     Inline for the readers, which ask it once per feature. */
inline uint32_t dml__ff_span_bits(int32_t from, int32_t to, int32_t base, int shift)
{
    long long lo = (long long)from - base, hi = (long long)to - base;
    lo = lo < 0 ? 0 : lo >> shift;
    hi = hi < 0 ? 0 : hi >> shift;
    lo = lo > 31 ? 31 : lo;
    hi = hi > 31 ? 31 : hi;
    if (hi < lo)
        return 0;
    return (uint32_t)((2ULL << hi) - (1ULL << lo));
}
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
/* The transform of a feature's orientation and mirror about the origin. */
void dml__trans_f_orient(const dml_f_struc *f, mat_trans_struc *t);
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

/* ---- Services of other data-model files that the readers call (each names its file) ---- */

/* dml_lst: the reader's insertion of a row or column without a change mark */
int dml__lst_insert_no_mark(int lstid, const dml_lst_elem *lst_elem);
/* dml_data: the directory of an open job by name (40017 when it is not open) */
#define DML_DATA_STATUS_NO_JOB_PATH 40017
int dml__data_job_path(const char *job_name, char *path_p);
#ifndef DML_FSYM_STATUS_RESIZE
#define DML_FSYM_STATUS_RESIZE 43010 /* a symbol that cannot be enlarged or shrunk by that amount */
#endif
/* dml_f: a record rebuilt from its shape, source lines of features (-1 none),
 * room for num more features (dml_f_read.cpp) */
int dml__f_rebuild(dml_f_struc *f);
int dml__f_set_src_line(int lyrid, int f_ind, int line);
int dml__f_reserve(int lyrid, int num);
/* dml_data, dml_stp, dml_fsym, dml_lst: services the HXT++(X) reader needs.
 * An empty job with matrix "matrix" and attribute table "attr"; a step
 * appended as the matrix's last column (the store alone when the job has no
 * matrix); an empty layer's limits and fast-find grid; the units of standard
 * symbol names (1 metric, 0 inch, -1 unset). */
int dml__data_job_create(const char *name, int *jobid_p);
int dml__data_lyr_init_ff(int lyrid);
int dml__fsym_units_set(int metric);
int dml__fsym_units_reset(void);
/* dml_edanets: whether a layer is its step's net-attribute layer */
int dml__edanets_is_net_attr_lyr(int lyrid, bool *is_p);
/* dml_eda: whether removing a layer row touches the job's net data (never here) */
int dml__eda_job_any_link(int jobid, const dml_lst_elem *lst_elem, int *relevant_p);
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
/* dml_fcb: the full system's shape buffer of a layer (a stub in dml_stubs.cpp) */
int dml__fcb_lyr2buf(int lyrid, char **buf_p, int *size_p);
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
int dml__data_dependents(int id, bool *ans, int **ids_p, int *num_dep_id);
int dml__data_inv_lyr_set(int lyrid);
int dml__data_inv_lyr_get(int lyrid, int *inv_stat_p, int *match_id_p);
int dml__data_lib_find(int type, const char *name, int parent, int outermost, dml_id_list_struc *lib_ids_p,
                       bool *lib_del_p, int32_t *exists_p, int *id_p);
int dml__data_lib_exists(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p);
int dml__data_lib_list(int type, char ***list_p, int *num_list_p);
/* dml_f: validation, side effects, online record, text boxes, outlines */
/* dml_f: a barcode gives no strokes */
int dml__f_bar_to_lines(const dml_f_struc *f, int mode, dml_f_struc **bf_p, int *num_bf_p);
int dml__f_special_sweep(const dml_f_struc *f, mat_cont_struc **cont_p);
/* dml_data: the dependency record of a derived symbol */
int dml__data_dependent_orig(int id, bool *is_dependent_p, int *original_id_p, int *original_type_p);
int dml__data_dependent_offset(int id, int *resize_offset);
int dml__data_dependent_rotation(int id, double *rotation);
int dml__data_dependent_set_orig(int dependent_id, int original, int original_type);
int dml__data_dependent_set_offset(int dependent_id, int offset);
int dml__data_dependent_set_rotation(int dependent_id, double rotation);
/* dml_f: one level of breaking */
int dml__f_break(const dml_f_struc *f, int text_mode, dml_f_struc **f_arr_p, int *num_p);

/* ---- Services the job database files need: symbol derivation, layer
 * units, the temporary flag, copies, checks ---- */

int dml__data_dependent_get(int id, int *is_dependent_p, int *original_id_p, int *original_type_p,
                            int *base_offset_p, double *rotation_p);
int dml__data_lyr_units(int lyrid, int *units_p);
int dml__data_set_lyr_units(int lyrid, int units);
/* dml_data: the symbol units of a reading (0 inch, 1 metric, -1 none set) */
int dml__data_get_sym_units(void);
int dml__data_set_temporary(int ent_id, int flag);
/* dml_data: copying symbols, steps (their layers by name) and layers (features,
 * units, standard record, dependency) */
int dml__data_copy(int s_id, int parent, const char *name, int *d_id_p);
int dml__fsym_get_base(int symid, int *base_p, int flag1, int flag2);
int dml__data_undo_free_tree(int id);
int dml__data_val(int id, bool only_changed, int depth, bool include_temporary, int *bad_id_p);
int dml__f_travel_step(int stpid, int flag);
#define DML_STP_STATUS_NO_COL 48017 /* a step without a matrix column */

/* dml_f: a surface resized by dx in width and dy in height (44023 when
 * nothing is left); preparing a symbol layer's features for writing */
#define DML_F_STATUS_SURF_GONE 44023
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
#include "dml_lst.h"
#include "dml_f_filter.h"
#include "dml_fread.h"
#include "dml_data_ops.h"
#include "dml_atr.h"
#include "dml_f_ops2.h"
#include "dml_f_edit.h"
#include "dml_rel.h"
#include "dml_junc.h"
#include "dml_int.h"
#include "dml_eda.h"
#include "dml_bom.h"
#include "dml_smd.h"
#include "dml_fsymlib_fill.h"
#include "dml_rout.h"
#include "dml_fglobal.h"
#include "dml_act.h"
#include "dml_netwhl.h"
#include "dml_stp_ops.h"
#include "dml_ufilter.h"
#include "dml_f_shape_ops.h"
#include "dml_ecmp.h"
#include "dml_eda_trans.h"

#endif

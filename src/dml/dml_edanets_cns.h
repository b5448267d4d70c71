/* dml_edanets_cns.h
 *     The net constraint store of an EDA record (included from
 *     dml_edanets.h): net-type clearance entries with their constraint-area
 *     index, physical parameters of net types, electrical sets (ECSETs) and
 *     the ECSET of each net.
 *     Contract: the tables live in the EDA record and belong to it; entries
 *     are never taken out of their arrays while the EDA lives, a removal sets
 *     the entry's deleted flag, which every lookup and print honours. Arrays
 *     grow by twice their capacity, at least 100 and at most 1,000,000
 *     entries at a time. Values are in units of 10,160,000 per inch. Text
 *     forms come as dictionaries: ordered (key, value) pairs of offsets into
 *     the EDA's name pool, one dictionary a block of the net properties file.
 *     The clearance cache and the one-query memo are process-wide and are
 *     dropped by every change of a clearance table. Every routine returns 0,
 *     230001 (failed check), 230002 (failed allocation) or a callee's status
 *     with its trace line. */
#ifndef JOX_DML_EDANETS_CNS_H
#define JOX_DML_EDANETS_CNS_H

/* Names held by constraint entries: at most this many characters. */
#define DML_EDANETS_NAME_LEN 64
/* A text of layer names (";" between names): at most this many characters. */
#define DML_EDANETS_LYRS_TEXT_LEN 999
/* The layers one entry may name in a text form. */
#define DML_EDANETS_MAX_TEXT_LYRS 100

/* Units codes of the text forms. */
#define DML_EDANETS_UNITS_INCH 0
#define DML_EDANETS_UNITS_MIL 1
#define DML_EDANETS_UNITS_MM 2
#define DML_EDANETS_UNITS_MICRON 3

/* Clearance kinds: codes 100 .. 162, clearance id = code - 100. */
#define EDA_MAX_NET_TYPE_CLEARANCES 64
#define EDA_CLEARANCE_TYPE_NONE 99
#define EDA_CLEARANCE_TYPE_VIA2VIA 100
#define EDA_CLEARANCE_TYPE_VIA2TRACE 101
#define EDA_CLEARANCE_TYPE_TRACE2TRACE 104
#define EDA_CLEARANCE_TYPE_THRU_VIA2THRU_VIA 145
#define EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC 162
/* The number of kinds tied to a pair of objects (codes 100 .. 145). */
#define EDA_CLEARANCE_NUM_PAIR_KINDS 46

/* Objects of the clearance kinds: Mentor family ... */
#define EDA_CLEARANCE_OBJ_VIA 1
#define EDA_CLEARANCE_OBJ_TRACE 2
#define EDA_CLEARANCE_OBJ_PIN 4
#define EDA_CLEARANCE_OBJ_PLANE 16
/* ... and Cadence family. */
#define EDA_CLEARANCE_OBJ_BB_VIA 32
#define EDA_CLEARANCE_OBJ_SMD_PIN 64
#define EDA_CLEARANCE_OBJ_THRU_PIN 128
#define EDA_CLEARANCE_OBJ_THRU_VIA 256
#define EDA_CLEARANCE_OBJ_TST_PIN 512
#define EDA_CLEARANCE_OBJ_TST_VIA 1024
#define EDA_CLEARANCE_OBJ_LINE 2048
#define EDA_CLEARANCE_OBJ_SHAPE 4096

/* Physical parameters: 0 minimum line width, 1 minimum neck width,
 * 2 maximum line length. */
#define EDA_MAX_NET_TYPE_PHYSICAL_PARAMS 3
/* ECSET values, dpair_prim_gap .. dpair_phase_tolerance_pl. */
#define EDA_MAX_NET_ELECTRICAL_PARAMS 12

/* el_params_entries_sort_mode: 0 as added, 1 sorted by net name (some ECSET
 * missing), 2 sorted by net number (some net missing), 3 sorted by net name
 * with net_electrical_params_index valid. */
#define MODE_INDEX_EXISTS 3
/* The net number of an ECSET-per-net entry whose net is not resolved. */
#define EDA_ECSET_NET_UNRESOLVED 2147483647

/* The layer entity ids of an entry; none means every layer. */
struct dml_edanets_lyrids_struc {
    int32_t *ids;
    int32_t num;
};

/* One net-type clearance entry. type1 is never below type2 (byte order). */
struct dml_edanets_clearance_struc {
    char constraint_area_name[DML_EDANETS_NAME_LEN + 1]; /* empty: every area */
    char type1[DML_EDANETS_NAME_LEN + 1];                /* empty: any type */
    char type2[DML_EDANETS_NAME_LEN + 1];
    dml_edanets_lyrids_struc lyrids;
    int32_t clearances[EDA_MAX_NET_TYPE_CLEARANCES]; /* by clearance id; 0 not given */
    uint8_t deleted;
};

/* One record of the constraint-area index; the last has an empty name and
 * first = num_net_type_clearances. */
struct dml_edanets_clearance_index_struc {
    char constraint_area_name[DML_EDANETS_NAME_LEN + 1];
    int32_t first;
};

/* Physical parameters of a net type. */
struct dml_edanets_physical_struc {
    char constraint_area_name[DML_EDANETS_NAME_LEN + 1];
    char type[DML_EDANETS_NAME_LEN + 1];
    dml_edanets_lyrids_struc lyrids;
    int32_t params[EDA_MAX_NET_TYPE_PHYSICAL_PARAMS];
    uint8_t deleted;
};

/* An electrical set: a named set of differential-pair values. */
struct dml_edanets_ecset_struc {
    char ecset_name[DML_EDANETS_NAME_LEN + 1]; /* never empty */
    int32_t params[EDA_MAX_NET_ELECTRICAL_PARAMS];
};

/* The ECSET of one net, or of every other net (the default entry). */
struct dml_edanets_ecset_entry_struc {
    char net_name[DML_EDANETS_NAME_LEN + 1];   /* empty: the default entry */
    char ecset_name[DML_EDANETS_NAME_LEN + 1];
    int32_t net_num;   /* EDA_ECSET_NET_UNRESOLVED until resolved; -1 default */
    int32_t ecset_num; /* -1 until resolved or when no such ECSET */
};

/* One (key, value) pair of a block: offsets into the EDA's name pool. */
struct dml_edanets_dict_pair_struc {
    int32_t key;
    int32_t val;
};

/* The pairs of one block, in file order. */
struct dml_edanets_dict_struc {
    dml_edanets_dict_pair_struc *pairs;
    int32_t num_pairs;
};

/* ---- dml_edanets_clr: net-type clearance tables ---- */

/* Print routines reset the text buffer and leave it empty for an entry that
 * is deleted or whose layers are all gone. Key outputs of
 * dml__edanets_read_clearance_key hold DML_EDANETS_NAME_LEN + 1 characters,
 * lyrnames DML_EDANETS_LYRS_TEXT_LEN + 1; longer values are cut. */
int dml__edanets_read_clearances(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts, int units);
int dml__edanets_print_clearance(int edaid, int net_type_clearances_i, gen_str_sprintf_struc *net_type_clearances_str,
                                 int units, int with_area);
int dml__edanets_read_clearance_key(int edaid, const dml_edanets_dict_struc *dict, char *constr_area, char *net_type1,
                                    char *net_type2, char *lyrnames, int *main_set, char *set_name,
                                    int *clearances_entry_pos);
int dml__edanets_print_clearance_key(int edaid, int net_type_clearances_i,
                                     gen_str_sprintf_struc *net_type_clearances_key_str, int set_num, int main_set,
                                     int with_area);
int dml__edanets_clearance_key_texts(const dml_edanets_clearance_struc *entry, char *constr_area_str,
                                     char *net_type1_str, char *net_type2_str, char *layer_names);
int dml__edanets_lyr_names_text(const int32_t *ids, int num_ids, char *layer_names);
int dml__edanets_clearance_field(const char *key, int *row_p);
int dml__edanets_add_clearance(int edaid, const char *constraint_area_name, const char *net_type1,
                               const char *net_type2, const int32_t *lyrids, int num_lyrids, const int32_t *values,
                               int *dup_p);
int dml__edanets_find_clearance(const dml_eda_struc *eda, const char *constraint_area_name, const char *net_type1,
                                const char *net_type2, int lyrid, int *index_p, int exact_types, int exact_lyrs,
                                int *found_p, const int32_t *values, int *same_values_p);
int dml__edanets_clearance_del_lyr(int edaid, const char *constraint_area_name, const char *net_type1,
                                   const char *net_type2, int lyrid);
int dml__edanets_clearances_lyr_deleted(int edaid, int lyrid);
int dml__edanets_entry_del_lyrid(int lyrid, dml_edanets_lyrids_struc *lyrids);
int dml__edanets_lyrid_in_list(int lyrid, const int32_t *ids, int num_ids, int *lyrid_found);
int dml__edanets_build_clearance_index(int edaid);
int dml__edanets_has_constraint_areas(int edaid, int *cnsa);
int dml__edanets_count_clearances(int edaid, int *count_p);
int dml__edanets_clearance_type2id(int clearance_type, int *id_p);
int dml__edanets_clearance_id2type(int id, int *clearance_type);
int dml__edanets_read_clearance_strs(int edaid, const char *const *strs, int num_strs, int units);

/* Helpers shared by the readers and printers of all constraint blocks. */
/* The decimal number at the start of text, in the given units, as units
 * rounded half away from zero (0 when there is none). */
int dml__edanets_text_to_value(const char *text, int units, int32_t *value_p);
/* A value in units converted to the given units code. */
double dml__edanets_value_to_units(int32_t value, int units);
/* The ids of the step's layers named in a ";"-separated text (quotes keep a
 * ";"); "*" or an empty text gives none; names without a layer are skipped;
 * at most max_ids are kept. */
int dml__edanets_lyr_names_to_ids(int stpid, const char *text, int32_t *ids, int max_ids, int *num_ids_p);
/* The step of an EDA entity (230001 when its parent is not a step). */
int dml__edanets_eda_stpid(int edaid, int *stpid_p);
/* Grows a constraint array of elem_size bytes so one more entry fits. */
int dml__edanets_grow(void **array_p, int32_t num, int32_t *alloc_p, size_t elem_size, int32_t min_grow);

/* ---- dml_edanets_cns: the store as a whole ---- */

int dml__edanets_free_constraints(dml_eda_struc *eda);
int dml__edanets_copy_constraints(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int d_stpid, int same_job);
int dml__edanets_set_net_prp_updated(int edaid, int value);
int dml__edanets_lyr_in_constraints(int edaid, int lyrid, int *lyr_exists);
int dml__edanets_job_lyr_in_constraints(int jobid, const char *lyr_name, int *any_prp);
int dml__edanets_drop_lyr_constraints(int jobid, const char *lyr_name);

/* ---- dml_edanets_qry: clearance queries ---- */

/* Values are -1 when no entry gives one. */
int dml__edanets_get_clearance(int edaid, const char *constraint_area_name, const char *net_type1,
                               const char *net_type2, int lyrid, int clearance_type, int32_t *value_p,
                               int *is_default_p);
int dml__edanets_get_clearance_cached(int edaid, const char *constraint_area_name, const char *net_type1,
                                      const char *net_type2, int lyrid, int net_type_clearance_id, int32_t *value_p);
int dml__edanets_clearances_info_build(int edaid, int lyrid);
int dml__edanets_clearances_info_free(void);
int dml__edanets_reset_clearance_memo(void);
int dml__edanets_clearance_type_of_kinds(int obj_a, int obj_b, int *clearance_type);
/* clearance_types holds EDA_CLEARANCE_NUM_PAIR_KINDS codes. */
int dml__edanets_clearance_types_of_kind(int obj, int *clearance_types, int *types_num);
int dml__edanets_clearance_families(int edaid, int *mentor_type, int *cadence_type);
int dml__edanets_max_clearance(int edaid, int32_t *max_clearance);
int dml__edanets_max_kind_clearance(int edaid, const char *constraint_area_name, const char *net_type, int lyrid,
                                    int obj, int32_t *value_p);
int dml__edanets_set_clearance(int edaid, const char *constraint_area_name, const char *net_type1,
                               const char *net_type2, int lyrid, int obj_a, int obj_b, int32_t value);

/* ---- dml_edanets_phys: physical parameters and electrical sets ---- */

/* Print routines reset the text buffer; a physical entry that is deleted or
 * whose layers are all gone prints as the empty text. Names are compared
 * case-sensitively; NULL counts as the empty text. Flags are 0 or 1. */
int dml__edanets_read_physical_params(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts, int units);
int dml__edanets_print_physical_params(int edaid, int physical_params_index, gen_str_sprintf_struc *physical_params_str,
                                       int units);
int dml__edanets_add_physical_params(int edaid, const char *constraint_area_name, const char *net_type,
                                     const int32_t *lyrids, int num_lyrids, const int32_t *params, int *dup_p);
int dml__edanets_find_physical_params(const dml_eda_struc *eda, const char *area, const char *type, int lyrid,
                                      int *physical_params_index, int *match_found);
int dml__edanets_physical_params_del_lyr(int edaid, const char *area, const char *type, int lyrid);
int dml__edanets_get_physical_param(int edaid, const char *constraint_area_name, const char *net_type, int lyrid,
                                    int physical_param_id, int32_t *physical_param, int *is_default_p);
int dml__edanets_sort_physical_params(int edaid);
int dml__edanets_read_ecsets(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts, int units);
int dml__edanets_print_ecset(int edaid, int ecset_index, gen_str_sprintf_struc *ecset_str, int units);
int dml__edanets_add_ecset(int edaid, const char *ecset_name, const int32_t *electrical_params, int *dup_p);
int dml__edanets_find_ecset(const dml_eda_struc *eda, const char *ecset_name, int *ecset_index, int *match_found);
int dml__edanets_read_ecset_entries(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts);
int dml__edanets_print_ecset_entry(int edaid, int ecset_entry_index, gen_str_sprintf_struc *ecset_entry_str);
int dml__edanets_add_ecset_entry(int edaid, const char *net_name, const char *ecset_name, int *dup_p);
int dml__edanets_find_ecset_entry(const dml_eda_struc *eda, const char *net_name, int *entry_index, int *match_found);
int dml__edanets_find_ecset_entry_of_net(const dml_eda_struc *eda, int net_num, int *entry_index, int *match_found);
int dml__edanets_build_ecset_index(int edaid);
int dml__edanets_ecset_of_entry(const dml_eda_struc *eda, const dml_edanets_ecset_entry_struc *entry,
                                const dml_edanets_ecset_struc **ecset);
/* Values are -1 when no entry gives one. */
int dml__edanets_get_net_electrical_param(int edaid, const char *net_name, int electrical_param_id,
                                          int32_t *electrical_param, int *is_default_p);
int dml__edanets_get_net_num_electrical_param(int edaid, int net_num, int electrical_param_id,
                                              int32_t *electrical_param, int *is_default_p);

#endif

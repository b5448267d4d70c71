/* dml_ufilter.h (included from dml.h)
 *     User filters and rule sets of the library job.
 * A user filter (type user_filter) is a name, a description and the command
 * lines that rebuild a feature filter (dml_ufilter.cpp); a rule set (type
 * rule_set) is a named, ordered list of rules, each with a layer filter text,
 * attribute values, a selection mode and an action (dml_rset.cpp). Both are
 * children of the library job; temporary ones are skipped by lookups and
 * lists. Statuses: dml_ufilter 813500 (every failed check or allocation, a
 * name that exists at creation), 813501 (no library job open); dml_rset
 * 814001 (every failed check or allocation); 2 for a text that could not be
 * duplicated. Lists handed out belong to the caller (gen__str_list_free). */
#ifndef JOX_DML_UFILTER_H
#define JOX_DML_UFILTER_H

#define DML_UFILTER_STATUS_ARG 813500
#define DML_UFILTER_STATUS_NOLIB 813501
#define DML_RSET_STATUS_ARG 814001
#define DML_STATUS_STRDUP 2

/* ---- dml_ufilter: user filters ---- */

#define DML_UFILTER_LEN_DESC 1023
#define DML_UFILTER_LEN_CMD 4095

struct dml_ufilter_hdr_struc {
    char name[LEN_NAME + 1];
    char description[DML_UFILTER_LEN_DESC + 1];
};

/* The type record of a user-filter entity. */
struct dml_ufilter_struc {
    dml_ufilter_hdr_struc hdr;
    char **cmd_lines; /* owned, each owned */
    int32_t num_cmd_lines;
    int32_t alloc_cmd_lines;
};

int dml__ufilter_exists(const char *name, int *exists_p);
int dml__ufilter_find(const char *name, int *ufilter_id_p);
int dml__ufilter_create(const char *name, const char *desc, int *ufilter_id_p);
int dml__ufilter_delete(int ufilter_id);
int dml__ufilter_free(int ufilter_id);
int dml__ufilter_set_hdr(int ufilter_id, const char *name, const char *desc);
int dml__ufilter_get_hdr(int ufilter_id, char *name_p, char *desc_p);
int dml__ufilter_add_cmd(int ufilter_id, const char *command);
int dml__ufilter_num_cmds(int ufilter_id, int *num_commands_p);
int dml__ufilter_get_cmd(int ufilter_id, int command_ind, char *command_p, int max_length);
int dml__ufilter_delete_cmd(int ufilter_id, int command_ind);
int dml__ufilter_list(char ***names_p, int *num_sets_p, int min_width, int *max_length_p, const char *sep);
int dml__ufilter_names(char ***names_p, int *num_names_p);
int dml__ufilter_names_descs(char ***names_p, char ***descriptions_p, int *num_sets_p);
int dml__ufilter_copy_tmp(int ufilter_orig_id, int *tmp_ufilter_id_p);
int dml__ufilter_copy_from(int ufilter_id, int tmp_ufilter_id);
int dml__ufilter_mem_usage(int ufilter_id, int *mem_usage_p);
int dml__ufilter_grow(int ufilter_id);
/* The entity name of a user filter's name: legal, never "." or "..", never
 * beginning with a dot. 813500 for a name that cannot be made one. */
int dml__ufilter_ent_name(const char *name, char *ent_name_p);

/* ---- dml_rset: rule sets ---- */

#define DML_RSET_SEL_SELECT 0
#define DML_RSET_SEL_ADD 1
#define DML_RSET_SEL_UNSELECT 2
#define DML_RSET_SEL_INVERT 3
#define DML_RSET_ACT_NONE 0
#define DML_RSET_ACT_SET_ATTR 1

struct dml_rset_hdr_struc {
    char name[LEN_NAME + 1];
    char desc[LEN_DESC + 1];
};

/* One rule: its layer filter text (or NULL) and its values are owned. */
struct dml_rset_rule_struc {
    char name[LEN_NAME + 1];
    char desc[LEN_DESC + 1];
    char *lf;
    char filter_name[LEN_NAME + 1];
    dml_atr_val *attributes;
    int32_t num_attrs, alloc_attrs;
    int32_t selection_mode; /* DML_RSET_SEL_* */
    int32_t action;         /* DML_RSET_ACT_* */
};

/* The type record of a rule-set entity; rules is NULL until one is added. */
struct dml_rset_struc {
    dml_rset_hdr_struc hdr;
    dml_rset_rule_struc *rules;
    int32_t num_rules;
    int32_t alloc_rules;
};

struct dml_rset_info_struc {
    char name[LEN_NAME + 1];
    char desc[LEN_DESC + 1];
    int32_t rsetid;
};

struct dml_rset_lib_struc {
    dml_rset_info_struc *infos;
    int32_t num_infos, alloc_infos;
};

int dml__rset_create(const char *name, const char *desc, int *rsetid_p);
int dml__rset_find(const char *name, int *rsetid_p);
int dml__rset_delete(int rsetid);
int dml__rset_free(int rsetid);
int dml__rset_set_hdr(int rsetid, const char *name, const char *desc);
int dml__rset_get_name(int rsetid, char *name_p);
int dml__rset_get_hdr(int rsetid, char *name_p, char *desc_p);
int dml__rset_num_rules(int rsetid, int *num_rules_p);
int dml__rset_get_rule(int rsetid, int rule_ind, dml_rset_rule_struc **rule_p);
int dml__rset_add_rule(int rsetid, const dml_rset_rule_struc *rule);
int dml__rset_set_rule(int rsetid, int rid, const dml_rset_rule_struc *rule);
int dml__rset_delete_rule(int rsetid, int rule_ind);
int dml__rset_move_rule(int rsetid, int from_ind, int to_ind);
int dml__rset_num_attrs(int rsetid, int rule_ind, int *num_attrs_p);
int dml__rset_get_attr(int rsetid, int rule_ind, int attr_ind, dml_atr_val *attr_p);
int dml__rset_set_attr(int rsetid, int rule_ind, const dml_atr_val *val);
int dml__rset_clear_attrs(int rsetid, int rule_ind);
int dml__rset_set_lf(int rsetid, int rule_ind, const char *lf);
int dml__rset_get_lf(int rsetid, int rule_ind, char **text_p);
int dml__rset_set_filter_name(int rsetid, int rule_ind, const char *name);
int dml__rset_get_selection_mode(int rsetid, int rule_ind, int *value_p);
int dml__rset_set_selection_mode(int rsetid, int rule_ind, int value);
int dml__rset_get_action(int rsetid, int rule_ind, int *value_p);
int dml__rset_set_action(int rsetid, int rule_ind, int value);
int dml__rset_init_rule(dml_rset_rule_struc *r);
int dml__rset_copy_rule(dml_rset_rule_struc *dest, const dml_rset_rule_struc *src);
int dml__rset_copy_rule_do(dml_rset_rule_struc *dest, const dml_rset_rule_struc *src);
int dml__rset_free_rule(dml_rset_rule_struc *rule);
int dml__rset_copy_tmp(int rsetid, int *tmp_rsetid_p, const char *name_suffix);
int dml__rset_copy_from(int d_rsetid, int s_rsetid);
int dml__rset_equal(int rsetid, int rsetid2, int *eq_p);
int dml__rset_list(char ***strings_p, int *num_sets_p, int min_width, int *max_length_p, const char *sep);
int dml__rset_lib_list(dml_rset_lib_struc *rslib);
int dml__rset_lib_free(dml_rset_lib_struc *rslib);
int dml__rset_info(int rsetid, dml_rset_info_struc *rset_info);
int dml__rset_check(int rsetid);
int dml__rset_check_rule(const dml_rset_rule_struc *r);

#endif

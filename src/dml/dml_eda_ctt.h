/* dml_eda_ctt.h
 *     Component-type table files (module dml_eda_ctt, included at the end of
 *     dml_eda.h): a file maps a key of each component to a row of attribute
 *     values; applying it assigns the rows to the components' features.
 *     Contract: the module's one table lives for one application and is
 *     freed by it; every application starts afresh (the key kind given, no
 *     delimiter). The undefined keys handed back belong to the caller.
 *     Statuses: 0, 230001, 230002, 230003 (a value past the attribute
 *     columns, an unknown attribute), 230004 (no file), 230021, 230022, or
 *     a callee's status with its trace line. */
#ifndef JOX_DML_EDA_CTT_H
#define JOX_DML_EDA_CTT_H

#include <cstdio>

#define DML_EDA_STATUS_NO_FILE 230004     /* the table file cannot be opened */
#define DML_EDA_STATUS_NO_RLQ_LYR 230021  /* parts-library keys on a side without a parts-library layer */
#define DML_EDA_STATUS_DELIMITER 230022   /* a delimiter other than a tab, "|" or a blank */

/* One value of an entry: set unless empty or "*"; text owned, absent when empty. */
struct component_type_value {
    int8_t set;
    char *text;
};

struct component_type_entry {
    char name[LEN_NAME + 1];
    int8_t pattern;
    component_type_value *values;
    int32_t num_values, alloc_values;
};

struct component_type_pattern {
    char *text; /* owned */
    int32_t entry;
};

/* An attribute column of the '@' lines. */
struct component_type_atr {
    int32_t atr_type; /* DML_ATR_TYPE_* */
    int32_t atr_num;
    double factor;
};

struct component_type_table {
    component_type_entry *entries;
    int32_t num_entries, alloc_entries;
    int32_t pkgs; /* text table of the exact names, -1 none */
    component_type_pattern *patterns;
    int32_t num_patterns, alloc_patterns;
    char **undef_keys;
    int32_t num_undef_keys, alloc_undef_keys;
    int32_t nf_keys; /* text table of the keys not found, -1 none */
    component_type_atr *atrs;
    int32_t num_atrs, alloc_atrs;
    int32_t key_kind; /* 0 cad_pkg, 1 part, 2 rlq_pkg, 3 cpn, 4 ipn, 5 + n attribute n */
    char delimiter[LEN_NAME + 1];
};

extern component_type_table comp_type_table;

int dml__eda_comp_type_table_apply(int edaid, int sides, const char *path, int key_kind, int *num_found_p,
                                   int *num_not_found_p, char ***undef_keys_p, int *num_undef_keys_p);
int dml__eda_comp_type_table_apply_mode(int edaid, int sides, int force_mode, const char *path, int key_kind,
                                        int *num_found_p, int *num_not_found_p, char ***undef_keys_p,
                                        int *num_undef_keys_p);
int dml__eda_comp_type_table_assign(int edaid, int sides, int force_mode, const char *path, int key_kind,
                                    int *num_found_p, int *num_not_found_p);
int dml__eda_comp_type_table_read(int edaid, const int *side_lyrids, FILE *fp, const char *path, int key_kind,
                                  component_type_table *t);
int dml__eda_comp_type_table_hdr_line(int atrid, const char *text, component_type_table *t);
int dml__eda_comp_type_table_delim_line(const char *text, component_type_table *t);
int dml__eda_comp_type_table_atr_line(int atrid, const char *text, const char *path, int line_num,
                                      component_type_table *t);
int dml__eda_comp_type_table_find_wild(const char *key_name, int *num_entry_p, int8_t *found_p);
int dml__eda_comp_type_table_free(component_type_table *t);
int dml__eda_comp_type_opts_fix(dml_atr_elem *elem, int *num_fixed_p);

#endif

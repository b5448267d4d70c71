/* dml_data_ops.h
 *     Entity-store operations on whole entities (included from dml.h):
 *     scratch and inverse layers, the library job and its lookups, copying
 *     entities between jobs, dependents and small entity services, and the
 *     check of an entity tree before it is saved. Every routine returns 0 or
 *     a status (40001 for a failed argument check unless stated). */
#ifndef JOX_DML_DATA_OPS_H
#define JOX_DML_DATA_OPS_H

/* ---- dml_data_inv: inverse layers ---- */

/* The inverse layer of a layer of negative polarity, built on first
 * request; NULL_DID for a positive layer. */
int dml__data_inv_lyr(int lyrid, int *inv_lyrid_p);
/* A scratch layer under stpid holding lyrid's features inverted on top of a
 * positive surface over the step's profile (or the layer's extent). */
int dml__data_inv_lyr_build(int stpid, int lyrid, int *inv_lyrid_p);

/* ---- dml_data_copy: clean-up of unused symbols ---- */

#define DML_DATA_STATUS_LIB_CLEAN 40022 /* the library job cannot be cleaned */
#define DML_DATA_STATUS_CANCEL 40023    /* the clean-up was cancelled */

/* One record of the clean-up: a symbol or a layer of a step with the names
 * of the symbols it uses. */
struct dml_clean_rec {
    int32_t id;
    int32_t type;
    uint8_t temporary;
    uint8_t dependent;
    uint8_t marked;
    char name[LEN_NAME + 1];
    char pname[LEN_NAME + 1];
    char **syms;
    int32_t num_syms;
};

int dml__data_clean_unused_syms(int jobid, int *num_deleted_p);
int dml__data_del_small_pads(int id, int size, int mode, int *num_deleted_p);
int dml__data_clean_list_free(dml_clean_rec *records, int num);

/* ---- dml_data_dep: dependents and entity services ---- */

int dml__data_get_temporary(int id, uint8_t *temporary_p);
void dml__data_set_units_override(int units);
void dml__data_clear_units_override(void);
void dml__data_swap_names(int id1, int id2);
int dml__data_set_job_source(int jobid, const char *source);
int dml__data_lyr_comment(int lyrid, char *comment_out, int max_comment_len);

/* The step scan: a step, a layer-name filter (NULL: every matrix layer) and
 * the answers to set (NULL: not asked). */
struct dml_stp_scan_struc {
    int32_t stpid;
    const char *lyr_name;
    int *sr_free_angle_p;  /* a step-and-repeat row at a free angle */
    int *sr_flip_p;        /* a flipped step-and-repeat row */
    int *lyr_1024_p;       /* matrix layers of type 1024 */
    int *pad_free_angle_p; /* a pad at a free angle */
    int *txt_free_angle_p; /* a text at a free angle */
    int *spc_pad_p;        /* a pad of a standard symbol of families 10-14, 25-27 */
    int *any_p;            /* any of the above */
};
int dml__data_stp_scan(const dml_stp_scan_struc *scan);

/* ---- dml_data_val: the tree check before a save ---- */

#define DML_DATA_STATUS_WTP_BAD 40021 /* the wheel template check found a problem */
#define DML_DATA_STATUS_BTP_BAD 40024 /* the BOM template check found a problem */

int dml__data_val_ent(int id, bool changed_only);
int dml__data_val_job(int jobid);

/* ---- dml_data_lib: the library job ---- */

int dml__data_lib_is_copy_type(int type, uint8_t *is_copy_p);
int dml__data_lib_list_mode(int on, int type);
int dml__data_get_pclid(int *pclid_p);
int dml__data_lib_create_temp(int *libid_p);
int dml__data_lyr_add(int stpid, const char *name, const dml_lst_elem *lst_elem, int temporary, int *exists_p,
                      int *lyrid_p);
int dml__data_lyr_full_limits(int lyrid);
int dml__data_job_one_step(int jobid, uint8_t *yes_p);
int dml__data_job_few_signal_lyrs(int jobid, uint8_t *yes_p);
int dml__data_job_small(int jobid, uint8_t *yes_p);
/* Deletes without record the steps, symbols, wheels, matrices and
 * footprints read into the library job; the library job stays. */
int dml__data_close_lib_children(void);

/* ---- Checks and copies of other modules the operations above call ---- */

/* Full-system checks that only report their name (dml_stubs). */
int dml__lpd_val(int lyrid);
int dml__whl_val(int id);
int dml__wtp_validate(int id, int *problem_p);
int dml__net_val(int id);
int dml__fcb_val(int id);
int dml__ncr_val(int id);
int dml__bom_val(int id);
int dml__btp_validate(int id, int *problem_p);

/* Relation and layer-wide services (dml_rel, dml_fglobal). */
int dml__rel_val(int relid);

#endif

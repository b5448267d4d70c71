/* dml_eda_flat.h
 *     EDA data of a panel flattened through its step-and-repeat table
 *     (area header of dml_eda.h): the names, properties and packages of
 *     every source step's EDA gathered into one destination EDA, the
 *     components of every nested instance copied under the instance's
 *     placement with names that stay unique, optionally the nets of each
 *     instance's netlist, then links, component features and attributes
 *     rebuilt.
 *     Contract: the caller zeroes a dml_eda_flatten_struc (or frees an
 *     earlier use with dml__eda_flatten_free), fills the destination, the
 *     source steps, the source-step index of every instance in travel
 *     order, the naming rules, side_comps and flatten_nets, sets none_net
 *     to -1, then runs prepare once, comp_lyr once per component layer,
 *     finish once, and frees. The destination EDA is empty before prepare.
 *     Routines return 0, 230001 (failed check, also a full instance or
 *     source table), 230002 (failed allocation) or a callee's status; a
 *     failure undoes nothing. */
#ifndef JOX_DML_EDA_FLAT_H
#define JOX_DML_EDA_FLAT_H

#define EDA_FLATTEN_MAX_SRC_TYPES 128
#define EDA_FLATTEN_MAX_INST 8192

/* One distinct source step. pkgs_num holds one int per source package: 0,
 * or 1 + the destination package added for it under a new name. */
struct dml_eda_flatten_src_struc {
    int32_t stpid;
    int32_t edaid;
    int32_t names_offset;      /* where its names start in the destination pool */
    int32_t prop_names_offset; /* where its property names start */
    int32_t *pkgs_num;
};

/* One instance, in the order the step travel visits the instances. */
struct dml_eda_flatten_inst_struc {
    uint8_t mirror;       /* the instance is mirrored (set by the travel) */
    int32_t src_type;     /* index into src_type (set by the caller) */
    int32_t first_comp[2]; /* first component added to each destination side */
};

/* The flattening state. */
struct dml_eda_flatten_struc {
    int32_t reserved1;
    int32_t dest_stpid;
    int32_t dest_edaid;
    int32_t dest_netlist;
    int32_t side_comps[2];
    int32_t next_net;
    dml_eda_flatten_src_struc src_type[EDA_FLATTEN_MAX_SRC_TYPES];
    int32_t num_src_types;
    dml_eda_flatten_inst_struc inst[EDA_FLATTEN_MAX_INST];
    int32_t num_inst;
    int32_t reserved2;
    int32_t comp_name_mode; /* 0 name, step, count; 1 name, count; else the name */
    int32_t net_name_mode;
    char separator;
    int32_t side;
    char step_name[LEN_NAME + 1];
    char lyr_name[LEN_NAME + 1];
    int32_t inst_count;
    int32_t none_net;
    uint8_t flatten_nets;
};

/* ---- dml_eda_flat: flattening through step-and-repeat ---- */

int dml__eda_flatten_prepare(dml_eda_flatten_struc *flatten_data_p);
int dml__eda_flatten_comp_lyr(int source_lyrid, int dest_lyrid, int side, dml_eda_flatten_struc *flatten_data_p);
int dml__eda_flatten_step_cb(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel);
int dml__eda_flatten_comps(dml_eda_flatten_struc *flatten_data_p, const mat_trans_struc *trans, int force_mode);
int dml__eda_flatten_copy_comp(int s_edaid, dml_eda_flatten_struc *flatten_data_p,
                               const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp);
/* The made name of an instance's object into buf (LEN_NAME + 1 bytes, cut
 * to fit): mode 0 "name c step c n", 1 "name c n", else the name, with n
 * the instance's count from 1 and c the separator. */
void dml__eda_flatten_name(char *buf, const char *name, int mode, const dml_eda_flatten_struc *flatten_data_p);
int dml__eda_flatten_finish(dml_eda_flatten_struc *flatten_data_p);
int dml__eda_flatten_copy_comp_atrs(dml_eda_flatten_struc *flatten_data_p, int inst_ind);
int dml__eda_flatten_map_comp_lyrs(const dml_eda_struc *s_eda, dml_eda_struc *d_eda, int dest_stpid);
/* Appends a property list to one with room, property-name numbers shifted
 * by name_offset. */
int dml__eda_append_props(const dml_eda_props_struc *s_props, dml_eda_props_struc *d_props, int name_offset);
int dml__eda_shift_prop_names(dml_eda_props_struc *props, int offset);
void dml__eda_flatten_free(dml_eda_flatten_struc *flatten_data_p);

#endif

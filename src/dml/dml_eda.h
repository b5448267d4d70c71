/* dml_eda.h
 *     The EDA record of a step (module dml_eda), included at the end of dml.h.
 *     Contract: a step's EDA data hang off one dml_eda_struc held by the
 *     step's entity of type "eda"; callers keep the EDA entity id and ask for
 *     the record on every use. Names live in the record's name pool and are
 *     read through EDA_NAME, which gives NULL outside the pool. Components
 *     live in the component layers of the step (the layer record's comps):
 *     each side names its CAD component layer, which may name a
 *     parts-library partner (rlq_lyrid); a force mode chooses between the
 *     two. Every routine returns a status: 0, 230001 (failed check), 230002
 *     (failed allocation) or a callee's status with its trace line. */
#ifndef JOX_DML_EDA_H
#define JOX_DML_EDA_H

#define DML_EDA_STATUS_ARG 230001   /* failed argument or precondition check */
#define DML_EDA_STATUS_ALLOC 230002 /* failed allocation */

/* Board sides. */
#define EDA_SIDE_TOP 0
#define EDA_SIDE_BOT 1

/* Force modes of an operation on components: 0 as the EDA's comp_mode says. */
#define COMP_FORCE_MODE_CAD 1
#define COMP_FORCE_MODE_RLQ 2

#define EDA_NET_NONE (-1)

/* Subnet types, in the order of subnet_names. */
#define EDA_SUBNET_TOEP 0
#define EDA_SUBNET_VIA 1
#define EDA_SUBNET_TRC 2
#define EDA_SUBNET_PLN 3
extern const char *const subnet_names[4];

/* Feature-id types. */
#define EDA_FTYPE_CPR 0
#define EDA_FTYPE_LAM 1
#define EDA_FTYPE_HOLE 2

/* Property-list kinds: the owner of the list. */
#define EDA_PROPS_EDA 0
#define EDA_PROPS_FGROUP 1
#define EDA_PROPS_COMP 2
#define EDA_PROPS_PKG 3
#define EDA_PROPS_NET 4
#define EDA_PROPS_TOEP 5

/* A stored envelope is valid while its magic word holds this value. */
#define EDA_MAGIC_ENVELOPE 0x694B1E2D

/* Component flag bits. */
#define EDA_COMP_MIRROR 1
#define EDA_COMP_FLAG2 2

struct dml_eda_prop_struc {
    int32_t prop_name_num;
    char *text_value;
    double *dvalues;
    int32_t num_dvalues, alloc_dvalues;
    uint8_t deleted;
};

/* A property list; kind tells the owner (EDA_PROPS_*). */
struct dml_eda_props_struc {
    int32_t kind;
    dml_eda_prop_struc *p;
    int32_t num, alloc;
};

struct dml_eda_prop_name_struc {
    int32_t kind;
    int32_t name_ix, hash;
};

struct dml_eda_fid_struc {
    int32_t lyr_num; /* index in eda->lyrs */
    int32_t nf;
    int32_t ftype;   /* EDA_FTYPE_* */
};

/* A subnet; the three parameters by type: toeprint (component number, side,
 * toeprint number), plane (fill type, cutout type, fill size). */
struct dml_eda_subnet_struc {
    int32_t type;
    int32_t p1, p2, p3;
    dml_eda_fid_struc *fids;
    int32_t num_fids, alloc_fids;
};

struct dml_eda_net_struc {
    int32_t name_ix, hash;
    dml_eda_subnet_struc *subnets;
    int32_t num_subnets, alloc_subnets;
    dml_eda_props_struc props;
    int32_t dummy_nf;
};

struct dml_eda_fgroup_struc {
    int32_t type;
    dml_eda_props_struc props;
    dml_eda_fid_struc *fids;
    int32_t num_fids, alloc_fids;
};

struct dml_eda_envelope_struc {
    int32_t magic;
    mat_shape_struc shape;
};

struct dml_eda_pin_struc {
    int32_t name_ix, hash;
    int32_t type;
    int32_t geometry_ix;
    int32_t size;
    int32_t x, y;
    mat_shape_struc shape;
    int32_t etype;
    int32_t mount;
    int32_t direction;
    int32_t form;
    int32_t length;
    int32_t orientation;
    uint8_t half_turn;
};

struct dml_eda_pkg_struc {
    int32_t name_ix, hash;
    mat_shape_struc outline;
    int32_t pitch;
    dml_eda_pin_struc *pins;
    int32_t num_pins, alloc_pins;
    dml_eda_props_struc props;
    int32_t box[4]; /* x_min, y_min, x_max, y_max */
    dml_eda_envelope_struc envelope;
    int32_t pkg_origin;
};

struct dml_eda_name_ref_struc {
    int32_t name_ix, hash;
};

/* Description lines: name references, a missing line the empty name. */
struct dml_eda_desc_struc {
    dml_eda_name_ref_struc *elem;
    int32_t num, alloc;
};

struct dml_eda_mp_struc {
    dml_eda_name_ref_struc manufact_part;
    dml_eda_name_ref_struc vendor_name;
    int32_t qualify;
    uint8_t chosen;
    dml_eda_name_ref_struc rlq_mpn;
    dml_eda_name_ref_struc rlq_vcode;
    int32_t priority;
    dml_eda_desc_struc desc;
};

struct dml_eda_cp_struc {
    dml_eda_name_ref_struc cust_part_num;
    dml_eda_desc_struc desc;
    dml_eda_name_ref_struc intrn_part_num;
    dml_eda_name_ref_struc bom_pkg_name;
    dml_eda_mp_struc *mp;
    int32_t num_mp, alloc_mp;
};

/* The BOM data of a component: at most one part. */
struct dml_eda_comp_ext_struc {
    dml_eda_cp_struc *cp;
    int32_t num_cp, alloc_cp;
};

struct dml_eda_toep_struc {
    int32_t name_ix, hash;
    int32_t pin_num;
    int32_t x, y;
    uint8_t mirror;
    double rotation;
    int32_t net_num;    /* EDA_NET_NONE when unconnected */
    int32_t subnet_num; /* -1 when none */
    int32_t nf;         /* its feature in the component layer, 0 while none */
    dml_eda_props_struc props;
};

/* A placed component, an element of a component layer's comps. Its
 * features in the layer are nf (the body) to last_nf. */
struct dml_eda_comp_struc {
    int32_t comp_num;
    int32_t flags; /* EDA_COMP_MIRROR, EDA_COMP_FLAG2 */
    int32_t name_ix, hash;
    int32_t part_name_ix;
    int32_t x, y;
    double rotation;
    int32_t pkg_num;
    int32_t side;
    dml_eda_toep_struc *toeprints;
    int32_t num_toeprints, alloc_toeprints;
    dml_eda_props_struc props;
    int32_t nf;
    int32_t last_nf;
    dml_eda_comp_ext_struc ext;
    dml_eda_envelope_struc envelope;
};

/* An EDA layer: feature ids name layers by their index in eda->lyrs. */
struct dml_eda_lyr_struc {
    char name[LEN_NAME + 1];
    int32_t lyrid;
    int32_t hd; /* hash table handle, -1 none */
};

struct dml_eda_side_struc {
    int32_t lyrid; /* the side's CAD component layer, NULL_DID when none */
    uint8_t envelopes_stale;
};

struct dml_eda_point_back_struc {
    int32_t lyrid;
    int32_t nf;
    int32_t net_num;
    int32_t subnet_num;
};

struct dml_edanets_clearance_struc;
struct dml_edanets_clearance_index_struc;
struct dml_edanets_physical_struc;
struct dml_edanets_ecset_struc;
struct dml_edanets_ecset_entry_struc;

/* The EDA record of a step. The net constraint tables belong to the
 * net-attribute module (dml_edanets_cns.h). */
struct dml_eda_struc {
    int32_t source;
    dml_eda_lyr_struc *lyrs;
    int32_t num_lyrs, alloc_lyrs;
    gen_str_strings_struc names;
    dml_eda_prop_name_struc *prop_names;
    int32_t num_prop_names, alloc_prop_names;
    dml_eda_props_struc props;
    dml_eda_net_struc *nets;
    int32_t num_nets, alloc_nets;
    dml_eda_pkg_struc *pkgs;
    int32_t num_pkgs, alloc_pkgs;
    dml_eda_side_struc side[2];
    dml_eda_fgroup_struc *fgroups;
    int32_t num_fgroups, alloc_fgroups;
    dml_eda_point_back_struc *point_backs;
    int32_t num_point_backs, alloc_point_backs;
    uint8_t point_backs_sorted;
    int32_t comp_mode; /* 0 the CAD layer, 1 the partner when there is one */
    int32_t net_attr_lyrid;
    uint8_t net_attr_lyr_shared; /* the layer is another EDA's of the same step */
    /* The net constraint store (dml_edanets_cns.h). */
    dml_edanets_clearance_struc *net_type_clearances;
    int32_t num_net_type_clearances, alloc_net_type_clearances;
    uint8_t has_constr_areas;
    dml_edanets_clearance_index_struc *net_type_clearances_index;
    int32_t num_constr_areas;
    dml_edanets_physical_struc *net_type_physical_params;
    int32_t num_net_type_physical_params, alloc_net_type_physical_params;
    dml_edanets_ecset_struc *net_electrical_params;
    int32_t num_net_electrical_params, alloc_net_electrical_params;
    dml_edanets_ecset_entry_struc *net_electrical_params_entries;
    int32_t num_net_electrical_params_entries, alloc_net_electrical_params_entries;
    int32_t *net_electrical_params_index; /* one ECSET number a net, in mode 3 */
    int32_t el_params_entries_sort_mode;
    char *source_text;
    int32_t net_prp_updated;
    int32_t rlq_pkg_file; /* read with a parts-library package text */
};

/* The name with index ix of the pool, NULL outside it. */
#define EDA_NAME(eda, ix) \
    ((ix) >= 0 && (ix) < (eda)->names.line_len ? (eda)->names.line + (ix) : (const char *)nullptr)

/* The record pointer kept in an EDA entity's type record. */
#define DML_EDA_REC(id) (*(dml_eda_struc **)dml_table[(id)].ptr.any)

/* ---- dml_eda: the record, its name pool and the entity handlers ---- */

int dml__eda_get_edaid(int stpid, int *edaid_p);
int dml__eda_get_eda(int edaid, dml_eda_struc **eda_p);
int dml__eda_get_eda_ptr(int edaid, dml_eda_struc **eda_p);
int dml__eda_add_name(int edaid, const char *name, int *name_ix_p, int *hash_p);
int dml__eda_names_add(dml_eda_struc *eda, const char *name, int *name_ix_p, int *hash_p);
int dml__eda_create(int edaid);
int dml__eda_free(int edaid);
int dml__eda_free_data(int edaid);
int dml__eda_copy(int s_edaid, int d_edaid);
int dml__eda_check(int edaid);
int dml__eda_register(void);
int dml__eda_set_allow_dup_comp_name(int flag);
/* The CAD component layer of a side (0 top, 1 bottom), as the matrix marks it. */
int dml__eda_set_comp_lyr(int edaid, int side, int lyrid);
/* Whether an entity belongs to the library job. */
int dml__eda_is_lib_job(int id, int *is_lib_p);
/* Grows a {pointer, count, allocated} array by one zero-filled element: the
 * step is twice the allocated count, at least min_step, at most 1,000,000. */
int dml__eda_array_grow(void **arr_p, int32_t *num_p, int32_t *alloc_p, int elem_size, int min_step);

/* ---- dml_eda_lyr: component layers of a side ---- */

int dml__eda_get_comp_lyr(int edaid, int side, int *lyrid_p);
int dml__eda_get_comp_lyr_mode(int edaid, int side, int force_mode, int *lyrid_p);
int dml__eda_get_comp_lyr_read(int edaid, int side, int force_mode, int read, int *lyrid_p);
int dml__eda_is_side_comp_lyr(int edaid, int side, int lyrid, int *ok_p);
int dml__eda_get_lyr_force_mode(int edaid, int lyrid, int *mode_p);
int dml__eda_get_rlq_lyr(int cad_lyrid, int *rlq_lyrid_p);
int dml__eda_get_cad_lyr(int rlq_lyrid, int *cad_lyrid_p);
int dml__eda_get_lyr_comp(int lyrid, int *lyr_comp_p);
int dml__eda_mark_cad_lyr(int lyrid);
int dml__eda_lyr_changed(int lyrid);
int dml__eda_set_f_comp_num(dml_f_struc *f, int comp_num);
int dml__eda_get_f_comp_num(int lyrid, int nf, int *comp_num_p);

/* ---- dml_eda_comp: components ---- */

int dml__eda_get_num_comps(int edaid, int side, int read, int *num_comps_p);
int dml__eda_get_num_comps_mode(int edaid, int side, int force_mode, int read, int *num_comps_p);
int dml__eda_get_comp(int edaid, int side, int comp_num, dml_eda_comp_struc **comp_p);
int dml__eda_get_comp_mode(int edaid, int side, int force_mode, int comp_num, dml_eda_comp_struc **comp_p);
int dml__eda_get_comp_read(int edaid, int side, int force_mode, int comp_num, dml_eda_comp_struc **comp_p);
int dml__eda_get_active_comp(int edaid, int side, int comp_num, int active_only, dml_eda_comp_struc **comp_p);
int dml__eda_get_active_comp_mode(int edaid, int side, int force_mode, int comp_num, int active_only,
                                  dml_eda_comp_struc **comp_p);
int dml__eda_find_comp_lyr(int edaid, int side, int force_mode, const char *name, int *comp_num_p);
int dml__eda_find_comp(int edaid, int side, const char *name, int *comp_num_p);
int dml__eda_get_comp_name(int edaid, int side, int comp_num, char *name, int comp_name_max);
int dml__eda_get_comp_name_mode(int edaid, int side, int force_mode, int comp_num, char *name, int comp_name_max);
int dml__eda_add_comp(int edaid, int side, int force_mode, dml_eda_comp_struc **comp_p, int *comp_num_p);
int dml__eda_add_comp_dflt(int edaid, int side, dml_eda_comp_struc **comp_p, int *comp_num_p);
int dml__eda_put_comp_mode(int lyrid, int comp_num, const dml_eda_comp_struc *s_comp, int force_mode);
int dml__eda_put_comp(int lyrid, int comp_num, const dml_eda_comp_struc *s_comp);
int dml__eda_delete_comp(int edaid, int side, int force_mode, int comp_num);
int dml__eda_delete_comp_dflt(int edaid, int side, int comp_num);
int dml__eda_copy_comp(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp, int with_props, int reset_nets);
int dml__eda_copy_comp_keep(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp, int with_props,
                            int reset_nets);
int dml__eda_copy_comp_bom(const dml_eda_comp_struc *s_comp, dml_eda_comp_struc *d_comp);
int dml__eda_copy_props(const dml_eda_props_struc *s_props, dml_eda_props_struc *d_props, int clear);
int dml__eda_copy_comp_lyr(int s_lyrid, int d_lyrid);

/* ---- The step's netlist validation report (dml_hdinets_rep.cpp) ---- */

/* The report "net_valid_rep" of a step: *repid_p -1, *exists_p 0 when none. */
int dml__hdinets_find_valid_rep(int stpid, int *repid_p, int *exists_p);

#include "dml_eda_model.h"
#include "dml_eda_place.h"
#include "dml_eda_env.h"
#include "dml_eda_prop.h"
#include "dml_edanets.h"
#include "dml_eda_upkeep.h"
#include "dml_hdinets.h"
#include "dml_eda_ctt.h"
#include "dml_eda_flat.h"

#endif

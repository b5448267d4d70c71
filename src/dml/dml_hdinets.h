/* dml_hdinets.h
 *     The HDI netlist of a step (module dml_hdinets, included at the end of
 *     dml_eda.h): the dies and BGAs of a package design, the nets, the bumps
 *     of each die and the destination pins they lead to, held in the type
 *     record of the step's "hdi_netlist" entity (type 30).
 *     Contract: the entity store zero-fills the record, so a new netlist is
 *     empty, in inches, without flags; entries are only appended, so every
 *     index stays valid until dml__hdinets_free empties the record. Names
 *     are at most 64 characters and compared exactly. A component tied to
 *     the step's EDA (comp_num >= 0) takes its reference designator and pin
 *     names from the EDA record. Getters copy names into the caller's
 *     buffers of 65 characters. Every routine returns 0, 812001 (failed
 *     check or name mismatch), 812002 (failed allocation), 812003 (a
 *     component of the wrong type), 812004 (a component the netlist does
 *     not hold) or a callee's status with its trace line. */
#ifndef JOX_DML_HDINETS_H
#define JOX_DML_HDINETS_H

#define DML_HDINETS_STATUS_ARG 812001     /* failed check, bad name or index, name mismatch */
#define DML_HDINETS_STATUS_ALLOC 812002   /* failed allocation while growing an array */
#define DML_HDINETS_STATUS_TYPE 812003    /* a component of the wrong type */
#define DML_HDINETS_STATUS_NO_COMP 812004 /* a component the netlist does not hold */

/* Units the netlist file was written in. */
#define DML_UNITS_INCH 0
#define DML_UNITS_MM 1

#define HDI_COMP_TYPE_DIE 1
#define HDI_COMP_TYPE_BGA 2

#define HDI_NET_TYPE_NONE 0
#define HDI_NET_TYPE_SIGNAL 1
#define HDI_NET_TYPE_POWER 2
#define HDI_NET_TYPE_GROUND 3

/* Bump flags. */
#define BUMP_FLAG_HAS_POINT 1 /* position and pad symbol */
#define BUMP_FLAG_HAS_GATE 2  /* gate name */
#define BUMP_FLAG_DEST_BALL 4 /* dest_ball_id valid */
#define BUMP_FLAG_DEST_NET 8  /* dest_net_id valid */
#define BUMP_FLAG_SEARCH_FLDS (BUMP_FLAG_HAS_POINT | BUMP_FLAG_HAS_GATE)

/* Compatibility of the netlist with the design, cached by the validation. */
#define HDI_NET_COMPATIBILITY_ABSENT 0
#define HDI_NET_COMPATIBILITY_CHECK 1
#define HDI_NET_COMPATIBILITY_YES 2
#define HDI_NET_COMPATIBILITY_NO 3

struct dml_hdinets_info_struc {
    char *source_name;  /* owned, or none */
    char *version_name; /* owned, or none */
    int32_t units;
    int32_t flags; /* the OR of all bump flags, masked with BUMP_FLAG_SEARCH_FLDS */
    int32_t compatibility_status;
};

struct dml_hdinets_comp_struc {
    int32_t comp_num; /* the tied EDA component, -1 when known by name only */
    int32_t side;
    int32_t comp_type;
    char name[LEN_NAME + 1];
};

struct dml_hdinets_net_struc {
    char name[LEN_NAME + 1];
    int32_t type;
};

struct dml_hdinets_pt_struc {
    int32_t x, y;
    int32_t sym_type, sym; /* sym -1 for a bump made from an EDA pin */
};

/* A die bump. */
struct dml_hdinets_bump_struc {
    int32_t flags;
    int32_t net_id;
    int32_t comp_id; /* always a die */
    int32_t pin_num; /* the pin in the die's EDA package, -1 when not from one */
    char bump_name[LEN_NAME + 1];
    dml_hdinets_pt_struc pt;
    char gate[LEN_NAME + 1];
    int32_t dest_ball_id; /* with BUMP_FLAG_DEST_BALL, else -1 */
    int32_t dest_net_id;  /* with BUMP_FLAG_DEST_NET, else -1 */
};

/* A destination pin: a ball of a BGA or a pin of a die. */
struct dml_hdinets_dest_struc {
    int32_t net_id;
    int32_t comp_id;
    int32_t pin_num; /* -1 when not known */
    char pin_name[LEN_NAME + 1];
    char gate[LEN_NAME + 1];
    int32_t bump_id; /* the one bump leading here, -1 for none or several that disagree */
};

struct dml_hdinets_struc {
    dml_hdinets_info_struc info;
    dml_hdinets_comp_struc *comps;
    int32_t comps_num, comps_alloc;
    dml_hdinets_net_struc *nets;
    int32_t nets_num, nets_alloc;
    dml_hdinets_bump_struc *bumps;
    int32_t bumps_num, bumps_alloc;
    dml_hdinets_dest_struc *dests;
    int32_t dests_num, dests_alloc;
};

/* An EDA pin: a component of the step's CAD layer and a pin of its package. */
struct dml_hdinets_pin_struc {
    int32_t comp_num;
    int32_t side;
    int32_t pin_num;
};

/* ---- Building (every success but a confirmation marks the entity changed) ---- */

int dml__hdinets_set_hdr(int netid, const char *source_name, const char *version_name, int units);
int dml__hdinets_set_compat(int netid, int status);
int dml__hdinets_add_comp(int netid, int comp_num, int side, int comp_type, const char *comp_name);
int dml__hdinets_add_bump(int netid, const dml_hdinets_pt_struc *pt, const char *die_name, const char *bump_name,
                          const char *net_name, const char *dest_comp, const char *dest_pin, const char *dest_net);
int dml__hdinets_add_dest(int netid, const char *comp_name, const char *pin_name, const char *net_name);
int dml__hdinets_add_pin(int netid, const char *gate_name, const dml_hdinets_pin_struc *pin, const char *net_name,
                         int net_type);
int dml__hdinets_set_net_type(int netid, const char *net_name, int net_type, int force);
int dml__hdinets_update_flags(int netid);
/* The entity type's free handler: empties the record; only the units stay. */
int dml__hdinets_free(int netid);

/* ---- Reading ---- */

int dml__hdinets_get_hdr(int netid, char *source, int source_len, char *version, int version_len, int *units_p);
int dml__hdinets_get_num_comps(int netid, int *num_p);
int dml__hdinets_get_num_nets(int netid, int *num_p);
int dml__hdinets_get_num_bumps(int netid, int *num_p);
int dml__hdinets_get_num_dests(int netid, int *num_p);
int dml__hdinets_get_comp(int netid, int ncomp, char *name, char *ref_des, int *type_p);
int dml__hdinets_get_net(int netid, int nnet, char *name, int *type_p);
int dml__hdinets_get_bump_net(int netid, int nbump, char *net_name);
int dml__hdinets_get_bump(int netid, int nbump, char *die_name, char *bump_name);
int dml__hdinets_get_bump_point(int netid, int nbump, dml_hdinets_pt_struc *pt, int *exists_p);
int dml__hdinets_get_bump_gate(int netid, int nbump, char *gate);
int dml__hdinets_get_bump_dest(int netid, int nbump, char *dest_comp, char *dest_pin, char *dest_net);
int dml__hdinets_get_dest(int netid, int ndest, char *comp_name, char *pin_name, char *net_name, char *gate_name);

#endif

/* dml_hdinets_valid.h
 *     Validation of a step's HDI netlist against its wire-bond and copper
 *     layers (modules dml_hdinets_valid and dml_hdinets_rep): the design
 *     data of a run, the checks on the netlist, and the step's report
 *     "net_valid_rep" with its 16 categories.
 *     Contract: a run always makes a new report (the old one is deleted);
 *     the design data lives on the stack of one run and is freed by it.
 *     The connectivity queries come from a table of routines, by default a
 *     box query over the layer's own features; tests hand in their own.
 *     Statuses: 0, 812001 (failed check), 812002 (failed allocation), or a
 *     callee's with its trace line. */
#ifndef JOX_DML_HDINETS_VALID_H
#define JOX_DML_HDINETS_VALID_H

#include "dml.h"
#include "dml_rep.h"

#include <string>

/* Design type bits of ".hdi_assembly_tech". */
#define HDI_DESIGN_TYPE_WIRE_BOND 1
#define HDI_DESIGN_TYPE_FLIP_CHIP 2

/* Report categories. */
#define HDI_REP_FAILED 0
#define HDI_REP_NO_NET_DATA 1
#define HDI_REP_ILLEGAL_NET_DATA 2
#define HDI_REP_ILLEGAL_DESIGN 3
#define HDI_REP_NET_NAMES 4
#define HDI_REP_NUM_CATEGORIES 16

/* Wire position codes of a bump connection. */
#define BUMP_WIRE_NONE 0
#define BUMP_WIRE_START 1 /* the wire's start lies in the bump pad's box */
#define BUMP_WIRE_END 2   /* its end does */
#define BUMP_WIRE_POINT 4 /* the wire has zero length */

/* A bump pad of a wire-bond layer with one wire touching it (line -1: none). */
struct dml_hdinets_bump_conn_struc {
    int32_t lyrid;
    int32_t pad;
    int32_t line;
    int32_t bump2wire;
};

struct dml_hdinets_gate_struc {
    char comp_name[LEN_NAME + 1];
    char gate_name[LEN_NAME + 1];
    int32_t conn;
};

struct dml_hdinets_comp2gate_struc {
    char comp_name[LEN_NAME + 1];
    int32_t first; /* its gates run to the next link's first */
};

/* One side of the design. */
struct dml_hdinets_wb_struc {
    int32_t *wb_lyrs; /* owned, in matrix order */
    int32_t wb_lyr_num;
    int32_t copper_lyr; /* -1 when none */
    int32_t copper_fcb; /* -1 when none */
    dml_hdinets_bump_conn_struc *bump_conn;
    int32_t bump_conn_num, bump_conn_alloc;
    int32_t index_id; /* the bucket index of the bump pads, 0 when none */
    dml_hdinets_gate_struc *gates;
    int32_t gates_num, gates_alloc;
    dml_hdinets_comp2gate_struc *comp2gate_links;
    int32_t comp2gate_link_num, comp2gate_link_alloc;
    int32_t design_type;
};

struct dml_hdinets_design_struc {
    int32_t stpid;
    int32_t edaid;
    int32_t netid; /* -1 until found */
    dml_hdinets_wb_struc wb_data[2];
    uint8_t same_net_names;
};

/* The connectivity queries of the validation. */
struct dml_hdinets_fc_rtns_struc {
    int (*create)(int lyrid, int one, int mode, int *fcid_p);
    int (*filter)(int fcid, const dml_fcg_query *query, ind_str *list);
    int (*get_info)(int fcid, int item, int *lyrid_p, int *f_ind_p, int *skip_p);
};
/* Replaces the connectivity queries; null restores the box query over the
 * layer's own features. */
int dml__hdinets_set_fc_rtns(const dml_hdinets_fc_rtns_struc *rtns);
const dml_hdinets_fc_rtns_struc *dml__hdinets_fc_rtns(void);

/* ---- The run (dml_hdinets_valid.cpp) ---- */

int dml__hdinets_validate(int stpid);
int dml__hdinets_valid_needed(int stpid, int *needed_p);
int dml__hdinets_design_get(int stpid, int repid, dml_hdinets_design_struc *design_data, int *data_legal_p);
int dml__hdinets_wb_lyrs_get(dml_hdinets_design_struc *design_data, int repid, int *data_legal_p);
int dml__hdinets_assembly_tech(int lyrid, int *type_p);
int dml__hdinets_copper_lyr(int stpid, int side, int repid, int wb_lyr, int *lyrid_p);
int dml__hdinets_check_legal(dml_hdinets_design_struc *design_data, int netid, int repid, int *legal_netlist_p);
int dml__hdinets_check_search(dml_hdinets_design_struc *design_data, int repid, int *success_p);
int dml__hdinets_check_net_names(dml_hdinets_design_struc *design_data, int repid);
int dml__hdinets_check_compat(dml_hdinets_design_struc *design_data, int repid, int *is_compatible_p);
int dml__hdinets_compat_geometry(dml_hdinets_design_struc *design_data, int repid, int *found_p);
int dml__hdinets_design_free(dml_hdinets_design_struc *design_data);

/* ---- Bump connections (dml_hdinets_match.cpp) ---- */

/* Builds one side's bump connections (with the overlap and loose-wire
 * items), its position index (search bit 1) and gate tables (bit 2). */
int dml__hdinets_bump_conn_build(int stpid, int netid, int search_method, int repid, dml_hdinets_wb_struc *wb_data);
/* The connections whose bump pad meets the box of a bump position
 * (conn_ind has room for bump_conn_num entries). */
int dml__hdinets_find_conn_by_point(const dml_hdinets_pt_struc *pt, const dml_hdinets_wb_struc *wb_data,
                                    int *conn_ind, int *num_p);
/* The connections of a gate of a component (comp_ref null: the only one). */
int dml__hdinets_find_conn_by_gate(const char *comp_ref, const char *gate_name, const dml_hdinets_wb_struc *wb_data,
                                   int *conn_ind, int *num_p);
/* Matches every bump with its connections, wires and destination. */
int dml__hdinets_match_bumps(dml_hdinets_design_struc *design_data, int repid);
int dml__hdinets_bump_text(int netid, int bump_ind, char sep, std::string *text);
int dml__hdinets_bump_location(const dml_hdinets_bump_struc *bump, dml_rep_item_data_struc *idata);
/* Frees a side's connections, index and gate tables. */
int dml__hdinets_bump_conn_free(dml_hdinets_wb_struc *wb_data);
/* The text of a feature attribute (empty when it has none). */
int dml__hdinets_f_text(int lyrid, int f_ind, const char *atr_name, char *text);
int dml__hdinets_pad_text(int lyrid, int pad, char sep, std::string *text);
int dml__hdinets_wire_text(int lyrid, int line, char sep, std::string *text);

/* ---- The report (dml_hdinets_rep.cpp) ---- */

int dml__hdinets_rep_create(int stpid, int *repid_p);
int dml__hdinets_rep_add(int repid, const dml_hdinets_design_struc *design_data, int category, int severity,
                         const char *text);
int dml__hdinets_rep_design(int repid, int stpid, int lyrid, const char *text);
int dml__hdinets_rep_failure(int repid, int stpid, int status);
int dml__hdinets_rep_overlap(int repid, const int *overlap_pads, int count, const dml_hdinets_bump_conn_struc *conn);
int dml__hdinets_rep_loose_wires(int repid, int wb_lyr, int copper_lyr, const dml_hdinets_bump_conn_struc *conns,
                                 int num_conns);

#endif

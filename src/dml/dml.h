/* dml.h
 *     The data model: entities, matrix, attributes, features, symbols, EDA data.
 * May call gen, csn and mat. Statuses: dml_data 40000 and the other data-model
 * modules as listed with the reporter.
 */
#ifndef JOX_DML_H
#define JOX_DML_H

#include "gen.h"

#include <cstdint>

/* ---- dml_data, dml_stp, dml_eda, dml_trans, dml_fatr: start-up services (stand-ins) ---- */

struct dml_data_hook {
    const char *name;
    void *routine;
};

int dml__data_set_hooks(const dml_data_hook *args, int num_args);
int dml__stp_set_profile_rtn(void *rtn);
int dml__eda_register(void);
int dml__trans_arc_break_k(void);
int dml__fatr_set_icon_rtn(void *rtn);

/* ---- dml_data: entity types and named properties (stand-in until the entity store lands) ---- */

#ifndef DML_ARG
#define NULL_DID (-1)
#define DML_ENT_TYPE_JOB 0
#define DML_ENT_TYPE_STP 1
#define DML_ENT_TYPE_SYM 2
#define DML_ENT_TYPE_LYR 3
#define DML_ENT_TYPE_STK 4
#define DML_ENT_TYPE_WHL 6
#define DML_ENT_TYPE_LST 7
#define DML_ENT_TYPE_ATR 9
#define DML_ENT_TYPE_PCL 10
#define DML_ENT_TYPE_WTP 11
#define DML_ENT_TYPE_BTP 27
#define DML_ENT_TYPE_FTP 28
#define DML_ENT_TYPE_NUM 32

extern const char *const dml_ent_type_names[DML_ENT_TYPE_NUM];

struct dml_data_arg {
    const char *name;
    std::intptr_t value;
};

#define DML_ARG(n, v) dml_data_arg{(n), (std::intptr_t)(v)}

int dml__data_get(int id, const dml_data_arg *args, int num_args);

/* The stand-in's entities: a job's id is its own job id. */
int dml__data_standin_add(int id, int type, int jobid, const char *name);
#define IS_JOB(id) (dml__data_standin_is_job(id))
int dml__data_standin_is_job(int id);
#endif

#endif

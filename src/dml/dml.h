/* dml.h
 *     The data model: entities, matrix, attributes, features, symbols, EDA data.
 * May call gen, csn and mat. Statuses: dml_data 40000 and the other data-model
 * modules as listed with the reporter.
 */
#ifndef JOX_DML_H
#define JOX_DML_H

#include "gen.h"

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

#endif

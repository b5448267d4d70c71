/* dml_ecmp.h
 *     The embedded-components store of a step's EDA record (area header of
 *     the data model): the full system's store, whose four operations are
 *     stubs here, and the handle each EDA record holds (NULL unless a store
 *     was made). */
#ifndef JOX_DML_ECMP_H
#define JOX_DML_ECMP_H

#include "dml.h"

#define DML_ECMP_MAX_POINTS 10

/* A connection point of an embedded component: position and net index (-1 none). */
struct dml_ecmp_point_struc {
    int32_t x, y;
    int32_t net;
};

/* One embedded component as the store takes and gives it: the name's index in
 * the EDA name pool, the class flag, the kind (1 or 2), three values carried
 * unchanged, a spare word (-1), the layer, position and two sizes in units,
 * and its points. */
struct dml_ecmp_comp_struc {
    int32_t name_ix;
    int32_t cls;
    int32_t kind;
    double val[3];
    int32_t spare;
    int32_t lyrid;
    int32_t x, y;
    int32_t size1, size2;
    dml_ecmp_point_struc *pts;
    int32_t num_pts;
};

/* The store's operations: each reports its own name and returns 0 without
 * touching its outputs. */
int dml__ecmp_init(void **ecmp_p);
int dml__ecmp_free(void *ecmp);
int dml__ecmp_add_comp(void *ecmp, const dml_ecmp_comp_struc *comp);
int dml__ecmp_get_comp_info(void *ecmp, int *pos_p, dml_ecmp_comp_struc *comp);
/* Whether a layer is an embedded-components layer: the flag is left as the
 * caller set it (this system carries no such layers). */
int dml__ecmp_is_ecmp_lyr(int lyrid, int *flag_p);

/* The store handle of an EDA record (NULL when none), set by the reader; the
 * record's release frees the store through free_rtn (dml__ecmp_free when NULL). */
void *dml__eda_ecmp_get(int edaid);
int dml__eda_ecmp_set(int edaid, void *ecmp, int (*free_rtn)(void *));
int dml__eda_ecmp_release(int edaid);

#endif

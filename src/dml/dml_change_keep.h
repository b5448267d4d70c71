/* dml_change_keep.h
 *     Change records kept aside while a save runs (area header of dml.h,
 *     included by its callers), so that a save that fails gives the
 *     entities back the records, names on disk and on-disk flags they had.
 * Status 40001 (failed check or allocation). The copy belongs to the
 * caller until dml__data_change_give_back or dml__data_change_keep_free. */
#ifndef JOX_DML_CHANGE_KEEP_H
#define JOX_DML_CHANGE_KEEP_H

#include "dml.h"

typedef struct dml_change_keep_struc {
    int32_t id;
    dml_change_struc change; /* the list of deleted children is the copy's own */
    char db_name[LEN_NAME + 1];
    int32_t on_disk;
} dml_change_keep_struc;

int dml__data_change_keep(int id, dml_change_keep_struc **keep_p, int *num_p);
int dml__data_change_give_back(dml_change_keep_struc *keep, int num);
int dml__data_change_keep_free(dml_change_keep_struc *keep, int num);

#endif

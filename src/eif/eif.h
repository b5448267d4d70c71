/* eif.h
 *     Synchronisation with external PCB layout editors: the writer of the
 *     view-synchronisation command files. May call gen, mat and dml.
 * The writer is not built yet: its stand-in (eif_standin.cpp) records every
 * record it is given, for tests. */
#ifndef JOX_EIF_H
#define JOX_EIF_H

#include "mat.h"

/* Record kinds of the synchronisation writer. */
#define EIF_SYNC_VIEW 1
#define EIF_SYNC_LAYER 2
#define EIF_SYNC_END 4

/* One record: the job and step ids, the region shown (null: none), the
 * texts (null: none), append 0 starts the command files anew and 1 appends,
 * the record kind, the editor's units (0 inch, 1 mm), a layer name (null:
 * none), whether it is the work layer, and the units of the record. */
int eif__sync_write(int jobid, int stpid, const mat_limits_struc *box, const char *const *texts, int num_texts,
                    int append, int kind, int edt_units, const char *lyr_name, int work_lyr, int units);

/* ---- stand-ins: the records received, one line each, for tests ---- */

const char *eif__standin_trail(void);
void eif__standin_trail_clear(void);

#endif

/* gdm.h
 *     Small view windows, the feature renderer and the data popups.
 * May call gen, csn, mat, dml, iol and gui. Statuses: gdm_fsym 160000 and the
 * other gdm modules as listed with the reporter.
 */
#ifndef JOX_GDM_H
#define JOX_GDM_H

#include "gen.h"

/* ---- gdm_fsym, gdm_etr: start-up services (stand-ins) ---- */

typedef int (*gdm_etr_exec_rtn)(int id, const char *attr_name, const char *value);
typedef int (*gdm_etr_close_rtn)(int id);

int gdm__fsym_init(void *rtn);
int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p);

#endif

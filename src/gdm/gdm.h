/* gdm.h
 *     Small view windows, the feature renderer and the data popups.
 * May call gen, csn, mat, dml, iol and gui. Statuses: gdm_fsym 160000 and the
 * other gdm modules as listed with the reporter.
 */
#ifndef JOX_GDM_H
#define JOX_GDM_H

#include "gen.h"

/* ---- gdm_fsym, gdm_etr: start-up services (stand-ins) ---- */

int gdm__fsym_init(void *rtn);
int gdm__etr_init(void *exec_rtn, void *close_rtn);

#endif

/* wox.h
 *     Job pages and the matrix page of the viewer.
 * May call every module but jox and eif. Statuses: wox_lst and wox_page 112000.
 */
#ifndef JOX_WOX_H
#define JOX_WOX_H

#include "gen.h"

/* ---- wox_page, wox_lst: start-up services (stand-ins) ---- */

int wox__page_init(void);
int wox__lst_init(void);

#endif

/* edt.h
 *     The editor: editor records, display, input, layers, selection and popups.
 * May call gen, csn, mat, dml, iol, gui and gdm. Statuses: edt_data 120000,
 * edt_gdisp 121000 and the other editor modules as listed with the reporter.
 */
#ifndef JOX_EDT_H
#define JOX_EDT_H

#include "gen.h"

/* ---- edt_gdisp, edt_data: start-up services (stand-ins) ---- */

int edt__gdisp_set_plane_colors(const void *table);
int edt__data_init(int flag, int mode, void *sound, void *rtn1, void *rtn2, void *rtn3, void *rtn4, int units,
                   void *rtn5);

#endif

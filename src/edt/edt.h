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


#define EDT_MAX_EDITORS 50

/* ---- edt_glyrs: layer lists of the editors (stand-in) ---- */

int edt__glyrs_refresh_all(int value);

/* ---- edt_data: editor records (stand-in) ---- */

int edt__data_open(int stpid, const char *job, const char *job_dir, const char *stp_name, int type, int mode,
                   void *parent, const char *class_name, const char *title, int iconic, int *edt_num_p);
int edt__data_close(int edt_num);
int edt__data_exists(int edt_num, int *exists_p, int *units_p);
int edt__data_units(int edt_num, int *units_p);

/* ---- edt_gcoord: display coordinates (stand-in) ---- */

int edt__gcoord_set_origin_mode(int flag);
int edt__gcoord_x_to_xd(int edt_num, int x, int unit_flag, double *xd);
int edt__gcoord_y_to_yd(int edt_num, int y, int unit_flag, double *yd);
int edt__gcoord_xd_to_x(int edt_num, double xd, int unit_flag, int *x);
int edt__gcoord_yd_to_y(int edt_num, double yd, int unit_flag, int *y);

/* ---- edt_size: display sizes (stand-in) ---- */

int edt__size_to_inchmm(int edt_num, int size, int unit_flag, double *value);
int edt__size_to_milmicron(int edt_num, int size, int unit_flag, double *value);
int edt__size_from_inchmm(int edt_num, double value, int unit_flag, int *size);
int edt__size_from_milmicron(int edt_num, double value, int unit_flag, int *size);

/* ---- edt_gdisp: rubber-band items (stand-in) ---- */

int edt__gdisp_rb_redrawn_set(int flag);
int edt__gdisp_rb_redrawn_get(int *flag);
int edt__gdisp_rb_erase_edt(int edt_num);

/* ---- edt_dim: dimensions (stand-in) ---- */

int edt__dim_mark_changed(void);

/* ---- stand-ins: the calls they received, for tests ---- */

const char *edt__standin_trail(void);
void edt__standin_trail_clear(void);

#endif

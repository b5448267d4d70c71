/* iol_hxtx_image.h
 *     The JPEG image of a side's outer layers of a step with its corner
 *     file (iol_hxtx_image.cpp), drawn by routines the application
 *     registers; the viewer registers none. Statuses 647001, 647007 (file),
 *     647011 (no drawing routines), 647012 (location), 647013 (too large).
 *     The caller frees the returned path and message (GEN_FREE). */
#ifndef JOX_IOL_HXTX_IMAGE_H
#define JOX_IOL_HXTX_IMAGE_H

#include "iol.h"

#define IOL_HXTX_STATUS_NO_DRAW 647011
#define IOL_HXTX_STATUS_LOCATION 647012
#define E_IOL_HXTX_JPEG_TOO_LARGE 647013

/* Draws layer lyrid into area gd under trans and scale with a colour code. */
typedef int (*iol_hxtx_draw_layer_rtn)(int gd, int lyrid, const mat_trans_struc *trans, double scale, int color);
/* A drawing handle (negative on failure) for box at width x height pixels;
 * *ok_p when an area of that size could be made. */
typedef int (*iol_hxtx_open_area_rtn)(const mat_limits_struc *box, int width, int height, int *gd_p, int *ok_p);
/* Closes area gd, saving it to path in format unless discard is set. */
typedef int (*iol_hxtx_save_close_rtn)(int gd, const char *path, const char *format, int discard);

int iol__hxtx_set_image_rtns(iol_hxtx_draw_layer_rtn draw, iol_hxtx_open_area_rtn open_area,
                             iol_hxtx_save_close_rtn save_close);
int iol__hxtx_image_dpi(double area, int *dpi_p, int *last_p);
int iol__hxtx_output_image(int job, int stpid, int top, char **path_p, int *x_llc, int *y_llc, int *x_urc,
                           int *y_urc, char **resp);

#endif

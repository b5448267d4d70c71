/* mat_raster_p.h
 *     Private to the rasteriser: the debug dump of a raster set's input. */
#ifndef JOX_MAT_RASTER_P_H
#define JOX_MAT_RASTER_P_H

#include "mat.h"

/* Starts a new dump file when the dump is switched on (or MAT_RASTER_PRINT is
 * "1"); an earlier file still open is closed first. */
void mat__raster_dump_open(void);
int mat__raster_dump_active(void);
void mat__raster_dump_shape(const mat_raster_shape_struc *shape_p);
void mat__raster_dump_symbol(const mat_raster_sym_shapes_struc *sym_shape);
void mat__raster_dump_close(void);

#endif

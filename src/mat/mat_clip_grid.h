/* mat_clip_grid.h
 *     Grid patterns (area header of mat.h): an area covered with a square grid
 *     of cells or a grid of diamonds turned by 45 degrees, the cells that meet
 *     the area kept, united and cut by it.
 * Statuses are those of mat_clip: 270001 a failed argument check, 270002 a
 * failed allocation; callee statuses pass unchanged. Results belong to the
 * caller (a clip array as from mat__clip_shapes, or a contour). */
#ifndef JOX_MAT_CLIP_GRID_H
#define JOX_MAT_CLIP_GRID_H

#define MAT_CLIP_STATUS_ALLOC 270002 /* mat_clip: the output cannot be allocated */

#define MAT_CLIP_GRID_BOUNDARY 4 /* keep the cells that cross the area's boundary */
#define MAT_CLIP_GRID_ALL 5      /* keep every cell that meets the area */

/* A growing array of cell shapes (each a contour shape owning its polygon). */
struct mat_clip_cells_struc {
    mat_shape_struc *cell;
    int32_t num;
    int32_t room;
};

int mat__clip_grid_boundary(int ox, int oy, int g, int h, int l, char diamond, const mat_shape_struc *poly,
                            mat_clip_struc **clipped_p, int *num_clipped_p);
int mat__clip_grid_cont(int ox, int oy, int g, int h, int l, char diamond, const mat_shape_struc *keep_within,
                        mat_shape_struc *pad, mat_cont_struc **result_cont);
int mat__clip_grid_square(const mat_limits_struc *box, int ox, int oy, int g, int h, int l,
                          mat_clip_cells_struc *cells, const mat_shape_struc *area, int mode);
int mat__clip_grid_diamond(const mat_limits_struc *box, int ox, int oy, int g, int h, int l,
                           mat_clip_cells_struc *cells, const mat_shape_struc *area, int mode);
int mat__clip_grid_cell(int x, int y, int c, int d, mat_shape_struc *shape, char diamond);
/* Frees the cells' polygons and the array. */
int mat__clip_grid_cells_free(mat_clip_cells_struc *cells);

#endif

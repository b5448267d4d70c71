/* mat_cont_edges.h
 *     Contours from raw outline data (included from mat.h): a ring of points
 *     whose outline runs back over itself along vertical lines, and an array of
 *     edges holding closed chains one after another, both handed to the contour
 *     engines. Statuses are mat_cont's (19001 a failed check, 19002 a failed
 *     allocation) or the engines'. The result contour belongs to the caller. */
#ifndef JOX_MAT_CONT_EDGES_H
#define JOX_MAT_CONT_EDGES_H

/* One vertical segment of a ring: its index in the ring and its x. */
struct mat_cont_vertical_struc {
    int32_t seg;
    int32_t x;
};

/* The ring's segments (point i - 1 to point i, the first from the last point)
 * with the overlapping parts of opposite vertical segments removed, assembled
 * into a contour at *poly_p. With only_if_changed set and nothing removed,
 * *poly_p is NULL. */
int mat__cont_points_to_cont(const mat_point_struc *points, int n, mat_cont_struc **poly_p);
int mat__cont_points_to_cont_ext(const mat_point_struc *points, int n, mat_cont_struc **poly_p,
                                 unsigned char only_if_changed);
/* One log line per listed vertical segment: its x, start y and end y. */
int mat__cont_print_vertical(const mat_cont_struc *segs, const mat_cont_vertical_struc *vertical_segs, int count);
/* The closed chains of the edge array, islands united and holes taken away,
 * as one contour at *cont_p (NULL when no chain closes). */
int mat__cont_from_edges(const mat_cont_struc *edges, int n_edges, mat_cont_struc **cont_p);

#endif

/* mat_clip.h
 *     Clipping shapes by an area (included from mat.h): every shape of an array
 *     is reported as lying inside or outside a rectangle, polygon or contour;
 *     points, pads and areas whole, segments, lines, curves and arcs cut at the
 *     area's boundary into pieces. Shapes that cross the boundary can also be
 *     cut exactly by the contour engine into the contour of their part inside
 *     (or outside).
 * Statuses: mat_clip 270000 (a failed inner check), 270001 (a failed argument
 * check of mat__clip_shapes or mat__clip_seg); the statuses of the distance,
 * intersection, inclusion and contour routines are passed on unchanged. The
 * result array and every contour its records hold belong to the caller
 * (mat__clip_free_shapes, then GEN_FREE of the array). The module keeps its
 * crossing sets and cut-point lists between calls and is not reentrant. */
#ifndef JOX_MAT_CLIP_H
#define JOX_MAT_CLIP_H

#define MAT_CLIP_STATUS_INNER 270000 /* mat_clip: failed check of an inner step */
#define MAT_CLIP_STATUS_ARG 270001   /* mat_clip: failed argument check */

/* Relations of a clipped record, and the wanted relation in bits 0 and 1 of a
 * clip mode. */
#define MAT_CLIP_INSIDE 1  /* inside the area, its boundary included */
#define MAT_CLIP_OUTSIDE 2 /* outside it */
#define MAT_CLIP_CUT 4     /* crosses the boundary, still to be cut (never in a result) */

/* Option bits of a clip mode: bit 16 cuts circles, squares and rectangles that
 * cross the boundary instead of judging them by their centre; bit 8 changes
 * nothing. The accepted modes are 1, 2, 8, 9, 10, 16, 17 and 18. */
#define MAT_CLIP_MODE_REL 3
#define MAT_CLIP_MODE_8 8
#define MAT_CLIP_MODE_PADS 16

/* One result item: the piece or shape, by value; a contour shape owns its
 * contour, a polygon shape its point array. */
struct mat_clip_struc {
    int32_t parent;   /* index of the source shape */
    int32_t relation; /* MAT_CLIP_INSIDE, MAT_CLIP_OUTSIDE (MAT_CLIP_CUT while pending) */
    mat_shape_struc shape;
};

/* A growable array of clip records (the DARRAY_LEGAL form); with point shapes
 * it also serves as the cut-point list of a segment or curve. */
struct mat_clip_darray_struc {
    int32_t magic; /* DARRAY_INIT while live, 0 once freed */
    int32_t num;
    int32_t n_alloc;
    mat_clip_struc *s;
};

/* Clips every shape by the clipper poly (MAT_SHAPE_RECT, MAT_SHAPE_POLY or
 * MAT_SHAPE_CONT); *clipped_p holds exactly *num_clipped_p records, or is NULL
 * with 0 when nothing results. test_whole sends every shape (a point excepted)
 * that touches the area to the exact cutting. */
int mat__clip_shapes(const mat_shape_struc *shapes, int num_shapes, const mat_shape_struc *poly, char test_whole,
                     int mode, mat_clip_struc **clipped_p, int *num_clipped_p);
/* The pieces of one segment on the side relation, as a new array the caller
 * frees; ind is a bucket index of the clipper's edges or -1. */
int mat__clip_seg(const mat_seg_struc *seg, const mat_cont_struc *clipper_poly, int relation, int ind,
                  mat_seg_struc **segs_p, int *num_segs_p);
/* Frees the contours and point arrays held by n records (NULL with 0 is fine). */
int mat__clip_free_shapes(int n, mat_clip_struc *ca);
int mat__clip_clipper_to_poly(const mat_shape_struc *sp, mat_cont_struc **poly_p);
int mat__clip_poly_to_cont(const mat_cont_struc *poly, mat_cont_struc **cont_p);

int mat__clip_darray_init(mat_clip_darray_struc *sa, int n_alloc);
int mat__clip_darray_realloc(mat_clip_darray_struc *sa, int n_alloc);
/* Grows the room by at least n_add, and by the room held when that is more. */
int mat__clip_darray_add(mat_clip_darray_struc *sa, const mat_clip_struc *rec, int n_add);
int mat__clip_darray_free(mat_clip_darray_struc *sa);
/* The final cutting step: every record still to be cut (MAT_CLIP_CUT) becomes
 * the contour of its part on the side mode wants, or the other side's record
 * when that part is empty; ind is a bucket index of the clipper's edges or -1. */
int final_cut(mat_cont_struc *clipper, int ind, int mode, mat_clip_darray_struc *arr);

/* ==== mat_clip_local: the clipper's part near one record ==== */

/* The part of the clipper inside the box as a new contour made from the edges
 * near it (found through the bucket index ind), or NULL when the whole clipper
 * must serve; cutting a record that lies inside the box by either gives the
 * same result. */
int mat__clip_local_cont(const mat_cont_struc *clipper, int ind, const mat_limits_struc *box,
                         mat_cont_struc **local_p);
/* Turns the local clipper on or off (for comparisons); *was_p gets the former. */
int mat__clip_local_set(int on, int *was_p);

#endif

/* mat_debug.h
 *     Geometry text dumps (area header of mat.h): contours, shapes, distance
 *     results and intersection sets written as indented text to "mat_debug.out"
 *     in the private temporary directory, shapes and contours read back from
 *     "mat_debug.in" there, two-shape tests, contour statistics and the
 *     point-on-curve self-tests.
 * Statuses: 28001 a failed check or unreadable input. A contour read back is
 * the caller's (mat__cont_free, or mat__debug_shape_free for a shape). */
#ifndef JOX_MAT_DEBUG_H
#define JOX_MAT_DEBUG_H

#define MAT_DEBUG_STATUS_ARG 28001 /* mat_debug: failed check or unreadable input */
#define MAT_DEBUG_IN "mat_debug.in"
#define MAT_DEBUG_OUT "mat_debug.out"
#define MAT_DEBUG_MAX_REC 1000000 /* most records a contour read back may announce */

/* Every n-th sweep and test angle of the self-tests (1: all). */
extern int mat_debug_sweep_step;

int mat__debug_open(const char *mode);
int mat__debug_close(void);
int mat__debug_print_cont(const mat_cont_struc *cont);
int mat__debug_print_cont_quarter(const mat_cont_struc *cont);
int mat__debug_print_shape(const mat_shape_struc *shape);
int mat__debug_print_dist(const mat_dist_struc *mat_dist);
int mat__debug_print_int(const mat_ip_struc *ip);
int mat__debug_memo(const char *text);
int mat__debug_read_cont(mat_cont_struc **cont_p);
int mat__debug_read_shape(mat_shape_struc *shape);
int mat__debug_test_dist(void);
int mat__debug_test_int(void);
int mat__debug_shape_free(mat_shape_struc *shape);
int mat__debug_analyze_cont(const mat_cont_struc *cont);
int mat__debug_test_point_on_curve(void);
int mat__debug_test_dpoint_on_dcurve(int mode);

#endif

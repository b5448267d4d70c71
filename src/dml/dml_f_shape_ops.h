/* dml_f_shape_ops.h
 *     Features (area header of dml.h): the source lines the job reader
 *     keeps; shapes to standard pads and square pad fill; chains of lines
 *     and arcs moved sideways (RPOLY) with the line and circle intersections
 *     of their joins; surfaces broken into islands and holes; recognising
 *     standard symbols in outlines and making symbols of shapes
 *     (constructs); the memory report of an entity tree.
 * Included in place by dml.h: callers include dml.h. */
#ifndef JOX_DML_F_SHAPE_OPS_H
#define JOX_DML_F_SHAPE_OPS_H

#include <cstdio>

/* ---- dml_f: the job reader's services (dml_f_read.cpp) ---- */

/* The source line of a feature as recorded (-1 none); the runs a layer
 * keeps them in; forgetting them when the layer is emptied or deleted. */
int dml__f_get_src_line(int lyrid, int f_ind, int *line_p);
int dml__f_src_lines_num(int lyrid);
void dml__f_src_lines_free(int lyrid);

/* ---- dml_f: feature geometry and square pad fill ---- */

int dml__f_from_shape_std(int jobid, const mat_shape_struc *shape, int pad, dml_f_struc *f);
int dml__f_add_special(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online);
int dml__f_square_fill_do(int lyrid, const dml_f_struc *f, int tool, dml_f_struc **f_p, int *num_f_p);
int dml__f_square_fill_tool(int lyrid, const dml_f_struc *f, int tool, dml_f_struc **f_p, int *num_f_p);
int dml__f_square_fill(int lyrid, const dml_f_struc *f, dml_f_struc **f_p, int *num_f_p);

/* ---- dml_f: chain offset (RPOLY) ---- */

#define DML_F_STATUS_RPOLY_MANY 44036  /* more than 9999 features */
#define DML_F_STATUS_RPOLY_TYPE 44037  /* a feature that is neither line nor arc */
#define DML_F_STATUS_RPOLY_CHAIN 44038 /* no chain: none, a single line, not joined, no joint */
#define DML_F_STATUS_RPOLY_SHORT 44039 /* a line of at most 100 units on both axes */

#define RPOLY_NONE 0
#define RPOLY_FORWARD 1
#define RPOLY_REVERSE 2

int dml__f_rpoly_offset(int lyrid, const ind_str *list, int size, dml_f_online_struc *online);
int dml__f_rpoly_check(int lyrid, const ind_str *list);
int dml__f_rpoly_sort(int lyrid, const ind_str *list, ind_str *sort_list, int32_t *flags);
int dml__f_rpoly_cw(int lyrid, const ind_str *list, const ind_str *sort_list, const int32_t *flags, uint8_t *cw_p);
int dml__f_rpoly_collect(int lyrid, const ind_str *list, const ind_str *sort_list, const int32_t *flags,
                         dml_f_struc **f_p, int *num_f_p);
int dml__f_rpoly_offset_arr(dml_f_struc *f, int num_f, int dist, uint8_t cw);
int dml__f_rpoly_offset_f(dml_f_struc *f, int dist, uint8_t cw);
int dml__f_rpoly_join(dml_f_struc *next, const dml_f_struc *next_before, dml_f_struc *prev);
void dml__f_line_eq(double *a, double *b, double *c, double x1, double y1, double x2, double y2);
int dml__f_int_line_line(double *x, double *y, double a1, double b1, double c1, double a2, double b2, double c2);
int dml__f_int_line_circle(double *x1, double *y1, double *x2, double *y2, double a, double b, double c, double xc,
                           double yc, double r);
int dml__f_int_circle_circle(double *x1, double *y1, double *x2, double *y2, double xc1, double yc1, double r1,
                             double xc2, double yc2, double r2);
void dml__f_nearest_of_two(int32_t *x, int32_t *y, double x1, double y1, double x2, double y2, double xr, double yr);

/* ---- dml_cont: surfaces as islands and holes ---- */

/* Asks the user a question: *yes_p the answer. */
typedef int (*dml_cont_confirm_rtn)(void *client, const char *text, int *yes_p);

int dml__cont_f_count(const dml_f_struc *f_p, int *nholes_p, int *nisls_p, const mat_cont_struc **cont_p);
int dml__cont_feats_in_poly(int lyr, const mat_poly_struc *poly, int *nftrs_p, int *ind_arr, int max);
int dml__cont_confirm(void *client, const char *text);
int dml__cont_break_surfaces(int lyr, int mode, int islands_lyr, int holes_lyr, int *num_changed_p,
                             dml_cont_confirm_rtn confirm, void *client, int undo);
int dml__cont_replace_surfaces(int lyr, int mode, int islands_lyr, int holes_lyr, int *count_p,
                               dml_cont_confirm_rtn confirm, void *client, int undo);

/* ---- dml_data: the memory-usage report ---- */

int dml__data_mem_report(int id, char *path_p);
int dml__data_mem_report_ent(int id, int level, const char *path, FILE *fp, long long *total_p);
int dml__data_mem_report_children(int id, int level, const char *path, int first_number, FILE *fp,
                                  long long *total_p);

/* ---- dml_fsymlib: recognising a standard symbol in a contour ---- */

/* Recognition setup: tolerance (units), one switch per family code, and the
 * misfit limits of the free-orientation fits. */
struct dml_fsymlib_recog_setup_struc {
    int32_t tolerance;
    uint8_t families[32];
    double rect_fit_limit;
    double oval_fit_limit;
};

/* A match: the symbol (size, or symbol layer), its kind and rotation. */
struct dml_fsymlib_match_struc {
    int32_t sym;
    int32_t sym_type;
    double rotation;
};

int dml__fsymlib_recog_setup_init(dml_fsymlib_recog_setup_struc *setup);
int dml__fsymlib_recog_set_metric(int flag);
int dml__fsymlib_recog_reset_metric(void);
int dml__fsymlib_try_struc(const mat_cont_struc *cont, const sym_struc *try_struc, int mode, int *found_p);
int dml__fsymlib_recog_cont_setup(const mat_cont_struc *cont, int width, int height,
                                  const dml_fsymlib_recog_setup_struc *setup, sym_struc *struc_p, int *rotation_p,
                                  int *found_p, int *symmetric_p);
int dml__fsymlib_recog_cont(const mat_cont_struc *cont, int width, int height, int tolerance, sym_struc *struc_p,
                            int *rotation_p, int *found_p, int *symmetric_p);
/* A recognised size on the recognition grid (0.01 mil, or 1 micron metric). */
int32_t dml__fsymlib_recog_grid(int32_t s);
/* Thermals, the free-orientation recognition and the thermal symbols of an
 * outline (dml_fsymlib_recog_thermal.cpp); no operation calls them yet. */
int dml__fsymlib_recog_thermal(const mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int num_poly, int width,
                               int height, const dml_fsymlib_recog_setup_struc *setup, sym_struc *struc_p,
                               int *found_p, int *symmetric_p);
struct dml_fsymlib_shape_rec;
int dml__fsymlib_shapes_recog_sym(int jobid, const dml_fsymlib_shape_rec *shapes, int num_shapes,
                                  const dml_fsymlib_recog_setup_struc *setup, int *sym_type_p, int *sym_p,
                                  int *angle_p, int *xoff_p, int *yoff_p);
int dml__fsymlib_cont_to_thermal(int jobid, const mat_cont_struc *cont, int tol, int *sym_type_p, int *sym_p,
                                 int *xoff_p, int *yoff_p, int *equal_p);
int dml__fsymlib_shapes_to_thermal(int jobid, const dml_fsymlib_shape_rec *shapes, int num_shapes, int tol,
                                   int *sym_type_p, int *sym_p, int *xoff_p, int *yoff_p, int *equal_p);
int dml__fsymlib_cont_match_do(int jobid, const mat_cont_struc *cont, int tolerance, int max_match,
                               dml_fsymlib_match_struc *match, int *num_match_p);
int dml__fsymlib_cont_match(int jobid, const mat_cont_struc *cont, int tolerance, int max_match,
                            dml_fsymlib_match_struc *match, int *num_match_p);

/* ---- dml_fsymlib: symbols from shapes (constructs) ---- */

/* A shape to become part of a symbol, and whether it is negative (clear). */
struct dml_fsymlib_shape_rec {
    mat_shape_struc shape;
    char negative;
};

/* A known construct: its symbol layer, the box of its outline, and the
 * outline grown and shrunk by the tolerance (owned by the list). */
struct dml_fsymlib_construct_struc {
    int32_t sym;
    mat_limits_struc box;
    mat_cont_struc *grown, *shrunk;
};

/* The constructs of one construct operation. */
struct dml_fsymlib_constructs_struc {
    int32_t num, alloc;
    dml_fsymlib_construct_struc *c;
};

int dml__fsymlib_shapes_to_sym(int jobid, const char *prefix_name, const dml_fsymlib_shape_rec *shapes, int num_shapes,
                               int tol, dml_fsymlib_constructs_struc *constructs, int flags, int *sym_type_p,
                               int *sym_p, int *angle_p, int *xoff_p, int *yoff_p);
int dml__fsymlib_shapes_outline(const dml_fsymlib_shape_rec *shapes, int num_shapes, int tol, int small_mode,
                                mat_cont_struc **outline_p);
int dml__fsymlib_constructs_load(int jobid, const char *prefix, int tol, dml_fsymlib_constructs_struc *constructs);
int dml__fsymlib_constructs_add(const char *name, dml_fsymlib_constructs_struc *constructs, int tol, int sym_lyr);
int dml__fsymlib_constructs_find(const mat_cont_struc *cont, const dml_fsymlib_constructs_struc *constructs, int tol,
                                 int *sym_p);
int dml__fsymlib_constructs_free(dml_fsymlib_constructs_struc *constructs);
int dml__fsymlib_struc_to_sym_angle(int jobid, const sym_struc *struc, double angle, int *sym_p, int *sym_type_p);
int dml__fsymlib_rot_angle(int rot);

#endif

/* dml_junc.h
 *     Line junctions (area header of dml.h): a triplet is a middle line with
 *     the lines joined to its start and to its end. The selection edits find
 *     the triplet of a selected line, measure where a point lies from the
 *     middle line, compute the middle line moved sideways in two modes and
 *     write the new ends into the three records.
 * Statuses 238001-238014 below; nothing here allocates for the caller.
 * Included in place by dml.h: callers include dml.h. */
#ifndef JOX_DML_JUNC_H
#define JOX_DML_JUNC_H

#define DML_JUNC_STATUS_ARG 238001      /* failed precondition */
#define DML_JUNC_STATUS_JTYPE 238007    /* a junction type outside 5..10 */
#define DML_JUNC_STATUS_NOT_LINE 238008 /* a feature that is not a line */
#define DML_JUNC_STATUS_NOT_PAR 238014  /* lines that are not parallel */

/* Junction type of two lines: the end of line 1 at the joint plus the end
 * of line 2. */
#define LINE1_S 1
#define LINE1_E 2
#define LINE2_S 4
#define LINE2_E 8
#define JTYP_S_TO_S 5
#define JTYP_E_TO_S 6
#define JTYP_S_TO_E 9
#define JTYP_E_TO_E 10

/* Move modes: the middle line keeps its length, or its new ends lie on
 * the neighbours' lines. */
#define TRI_MODE_FIXLEN 0
#define TRI_MODE_FIXANGLE 1
/* Sides: toward larger y (larger x for a vertical middle line), or smaller. */
#define DIRECTION_POS 0
#define DIRECTION_NEG 1

/* Lines shorter than this take no part in a triplet; nearest ends at most
 * this far apart are joined. */
#define DML_JUNC_MIN_LEN 1016

/* A move request: the three leading words are the editor's. */
struct dml_junc_params_struc {
    int32_t reserved[3];
    int32_t mode; /* TRI_MODE_* */
    int32_t mline, sline, eline;
    int32_t shift; /* units */
    int32_t direct; /* DIRECTION_* */
};

/* dml__junc_find_triplet
 *     The triplet of line m_ind of the layer: the line at its middle point
 *     and the lines joined at both ends within the joint tolerance. Fills
 *     the records (shallow copies of lines) and junction types it is given
 *     (each may be null) and *found_p; not found copies nothing. */
int dml__junc_find_triplet(int lyrid, int tol, int m_ind, dml_f_struc *mline_p, dml_f_struc *sline_p,
                           dml_f_struc *eline_p, int *jtyp_s_p, int *jtyp_e_p, int strict, int *found_p);
/* The middle point of a line. */
int dml__junc_mid_point(const dml_f_struc *line, int *x_p, int *y_p);
/* The distance of (x, y) from the middle line and its side; *no_move_p 1
 * when the point lies on it or the feature is not a line. */
int dml__junc_mid_shift(const dml_f_struc *mline, int x, int y, int *shift_p, int *direct_p, int *no_move_p);
/* The new ends of the middle line of a move request on the layer's lines;
 * *no_move_p (optional) 1 when nothing moves. */
int dml__junc_move_calc(const dml_junc_params_struc *params, int work_lyr, int *no_move_p, int *new_xs_p,
                        int *new_ys_p, int *new_xe_p, int *new_ye_p);
/* Writes the new ends into the middle line and the joined ends of its
 * neighbours, in place. */
int dml__junc_set_triplet(dml_f_struc *mline_p, dml_f_struc *sline_p, dml_f_struc *eline_p, int sj, int ej,
                          int new_xs, int new_ys, int new_xe, int new_ye);
/* The angle of a line in degrees, 0 <= angle < 180 (90 when vertical), and
 * truncated to whole degrees. */
int dml__junc_line_angle(const dml_f_struc *line, double *angle_p);
int dml__junc_line_angle_int(const dml_f_struc *line, int *angle_p);

/* Which of two joined lines is the shorter, for a merge. */
#define L1_SHORTER 31
#define L2_SHORTER 32

/* Junction edits the viewer does not call. */
/* Moves the middle line of a request (sj, ej: its joints with the start
 * and end neighbours) and writes the three lines back into the layer;
 * with report set, *cannot_move_p is 1 until the lines are written. */
int dml__junc_move(int lyrid, const dml_junc_params_struc *params, int sj, int ej, int report, int *cannot_move_p);
/* Whether two joined lines may become one (*single_p 1). */
int dml__junc_single_line(const dml_f_struc *l1, const dml_f_struc *l2, int junc_typ, int value, int *single_p);
/* Merges two joined lines of the layer into the longer; shorter_line is
 * L1_SHORTER or L2_SHORTER. */
int dml__junc_merge(int lyrid, int l1_ind, int l2_ind, int shorter_line, int undo_stack, int undo_id);
/* The triplet of three given lines (not found when one is deleted). */
int dml__junc_triplet_by_ind(int lyrid, int m_ind, int s_ind, int e_ind, int strict, dml_f_struc *mline_p,
                             dml_f_struc *sline_p, dml_f_struc *eline_p, int *jtyp_s_p, int *jtyp_e_p, int *found_p);
/* The distance of a point from a line, and its side. */
int dml__junc_point_dist(const dml_f_struc *line, int x, int y, int *dist_p, int *side_p);
/* The distance between two lines at most 4 whole degrees apart. */
int dml__junc_line_dist(const dml_f_struc *l1, const dml_f_struc *l2, int *dist_p);
/* Turns the middle line of a triplet to a new angle (0..360), the
 * neighbours following; the records change in place. */
int dml__junc_rotate(dml_f_struc *mline_p, dml_f_struc *sline_p, dml_f_struc *eline_p, int sj, int ej,
                     int new_angle);
/* Whether the supporting lines cross within the x range of the first line
 * (of the second when the first is vertical). */
int dml__junc_cross_in_range(const dml_f_struc *l1, const dml_f_struc *l2, int *in_p);
/* The ends of line 2 projected onto line 1: as x, or as y when line 1 is
 * vertical. */
int dml__junc_project_ends(const dml_f_struc *l1, const dml_f_struc *l2, int *ps_p, int *pe_p);
/* The integer real roots of a x^2 + b x + c (*num_p 0..2). */
int dml__junc_quad_roots(double a, double b, double c, int *num_p, int *r1_p, int *r2_p);

#endif

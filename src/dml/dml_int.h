/* dml_int.h
 *     The join solver: where two features of a layer can meet end to end
 *     (lines, arcs and pads; sharp, rounded or chamfered corners), and what
 *     third feature connects two round ends. It works on copies of feature
 *     records and never touches a layer. A solution list is one block of
 *     dml_int_opt_struc records owned by the caller (gen__mem_free or
 *     dml__int_free_opts). The solver keeps one module-wide intersection
 *     set, so it is not reentrant. Statuses of module 225. */
#ifndef JOX_DML_INT_H
#define JOX_DML_INT_H

#define DML_INT_STATUS_ARG 225001     /* failed argument or precondition check */
#define DML_INT_STATUS_PAIR 225002    /* the pair of feature types is not supported */
#define DML_INT_STATUS_NOMEET 225003  /* the carriers do not meet */
#define DML_INT_STATUS_NOFIT 225005   /* inside: a chamfer does not fit */
#define DML_INT_STATUS_NOROUND 225006 /* inside: no rounding arc of the tried radius */
#define DML_INT_STATUS_MODE 225007    /* join mode not allowed, or a chamfer angle out of range */
#define DML_INT_STATUS_PADMODE 225008 /* rounded or chamfered corner asked for a line and a pad */

#define DML_INT_MODE_CORNER 0
#define DML_INT_MODE_ROUND 1
#define DML_INT_MODE_CHAMFER 2

#define DML_INT_INPUT_TYPE_DIST 0
#define DML_INT_INPUT_TYPE_ANGLE 1

#define DML_INT_OPT_F 10 /* feature records of one solution */

/* How two features are to meet. */
struct dml_int_mode_struc {
    int32_t mode;     /* DML_INT_MODE_* */
    double x;         /* round: the radius; chamfer: the first input */
    double y;         /* chamfer: the second input */
    int32_t no_check; /* 1: keep solutions that swing an arc through a turning point */
    int32_t type_x;   /* DML_INT_INPUT_TYPE_* of x in a chamfer */
    int32_t type_y;   /* the same for y */
};

/* One solution: f[0] from the line (or the pad of an arc-pad join), f[1]
 * from the other feature, f[2] the added feature when num_f is 3. */
struct dml_int_opt_struc {
    int32_t ind1, ind2;   /* feature indices of the two given features */
    int32_t jx, jy;       /* the join point */
    int32_t cx, cy;       /* the second point: rounding centre or as the case names */
    int32_t mode1, mode2; /* end of f[0] / f[1] on the join: 1 start, 2 end; side codes for connections */
    int32_t mode3;        /* 0, the intersection number or a side code */
    int32_t num_f;        /* feature records in use */
    dml_f_struc f[DML_INT_OPT_F];
};

/* Entry points */
int dml__int_join_opts(const dml_f_struc *f1, const dml_f_struc *f2, const dml_int_mode_struc *int_mode,
                       int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_arc_sweeps(const dml_f_struc *arc, int x1, int y1, int x2, int y2, double *sweep1, double *sweep2);
int dml__int_free_opts(dml_int_opt_struc *opts);
int dml__int_add_opt(int *num_opts_p, dml_int_opt_struc **opts_p);

/* Line-line and line-pad joins */
int dml__int_line_line(const dml_f_struc *f1, const dml_f_struc *f2, const dml_int_mode_struc *int_mode,
                       int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_line_line_opt(const dml_f_struc *f1, const dml_f_struc *f2, const mat_point_struc *k1,
                           const mat_point_struc *k2, const mat_point_struc *p, const dml_int_mode_struc *int_mode,
                           int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_line_pad(const dml_f_struc *line, const dml_f_struc *pad, const dml_int_mode_struc *int_mode,
                      int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_line_pad_opt(const dml_f_struc *line, const dml_f_struc *pad, const mat_point_struc *k,
                          const mat_point_struc *p, const dml_int_mode_struc *int_mode, int *num_opts_p,
                          dml_int_opt_struc **opts_p);
int dml__int_cmp_lengths(const dml_int_opt_struc *cp1, const dml_int_opt_struc *cp2);

/* Rounding-centre search and rounded corners */
int dml__int_round_centre(const dml_f_struc *fa, const dml_f_struc *fb, int q, int *cx_p, int *cy_p, int *prl_p,
                          int *found_p, const mat_seg_struc *ta, const mat_seg_struc *tb);
int dml__int_offset_seg(mat_seg_struc *seg, int d, int left);
int dml__int_round_corner(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode, int rho);

/* Chamfered corners */
int dml__int_chamfer_dists(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode);
int dml__int_chamfer_angle(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode);

/* Line-arc and arc-pad joins; the extension checks */
int dml__int_line_arc(const dml_f_struc *line, const dml_f_struc *arc, const dml_int_mode_struc *int_mode,
                      const dml_f_struc *pad, int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_arc_pad(const dml_f_struc *pad, const dml_f_struc *arc, const dml_int_mode_struc *int_mode,
                     int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_arc_change(const mat_curve_struc *old_arc, const mat_curve_struc *new_arc, int *longer_p,
                        int *has_piece_p, mat_curve_struc *piece_p);
int dml__int_line_turn_check(const mat_curve_struc *piece, const mat_point_struc *e, const mat_point_struc *p,
                             int *skip_p);
int dml__int_arc_chamfer(dml_int_opt_struc *opt, const dml_int_mode_struc *int_mode);
int dml__int_arc_length(const dml_f_struc *arc, int64_t *len_p);

/* Arc-arc joins */
int dml__int_arc_arc(const dml_f_struc *f1, const dml_f_struc *f2, const dml_int_mode_struc *int_mode,
                     int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_arc_turn_check(const mat_curve_struc *piece, const mat_point_struc *q, int *skip_p);
int dml__int_cmp_arcs(const dml_int_opt_struc *cp1, const dml_int_opt_struc *cp2);
int dml__int_side(const mat_point_struc *c1, const mat_point_struc *c2, const mat_point_struc *p);

/* Connections between round ends */
int dml__int_connect_opts(const dml_f_struc *f1, const dml_f_struc *f2, int connect_arc, int trim,
                          const dml_int_mode_struc *int_mode, int r, int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_arc_arc_tangents(const dml_f_struc *f1, const dml_f_struc *f2, int *num_opts_p,
                              dml_int_opt_struc **opts_p);
int dml__int_arc_pad_tangents(const dml_f_struc *f_arc, const dml_f_struc *f_pad, const dml_int_mode_struc *int_mode,
                              int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_set_sides(int num_opts, dml_int_opt_struc *opts);
int dml__int_trim_ends(dml_int_opt_struc *opt);
int dml__int_trim_arc(const mat_curve_struc *a, const mat_curve_struc *m, int line_conn, int sym, dml_f_struc *f);

/* Connecting arcs between round ends */
int dml__int_pad_pad_arcs(const dml_f_struc *f1, const dml_f_struc *f2, int r, int w, int *num_opts_p,
                          dml_int_opt_struc **opts_p);
int dml__int_circle_point(const mat_point_struc *p1, const mat_point_struc *p2, double a, double b,
                          mat_point_struc *c, int *found_p);
int dml__int_arc_through(const mat_point_struc *ca, const mat_point_struc *cb, const mat_point_struc *z, double rad,
                         mat_dcurve_struc *dc);
int dml__int_add_pad_arc(const dml_f_struc *circle1, const dml_f_struc *circle2, const mat_point_struc *c1,
                         const mat_point_struc *c2, const mat_point_struc *z, int r, int s, int *num_opts_p,
                         dml_int_opt_struc **opts_p);

/* Shared helpers */
int dml__int_corner_radii(const dml_f_struc *fa, const dml_f_struc *fb, int64_t d, mat_point_struc *c, int *prl_p,
                          int *found_p);
int dml__int_append_join(const mat_point_struc *p, const mat_point_struc *c, const dml_f_struc *g0,
                         const dml_f_struc *g1, int ind1, int ind2, int *num_opts_p, dml_int_opt_struc **opts_p,
                         dml_int_opt_struc **opt_p);
int dml__int_hand_out(int status, int num, dml_int_opt_struc *opts, int *num_opts_p, dml_int_opt_struc **opts_p);
int dml__int_foot_on_seg(const mat_point_struc *x, const mat_point_struc *w, const mat_point_struc *a, int *on_p);
int dml__int_behind(const mat_point_struc *k, const mat_point_struc *f, const mat_point_struc *p);
int dml__int_chamfer_inputs(const dml_int_mode_struc *m, bool need_angle);
mat_seg_struc dml__int_construct_line(mat_point_struc u, double t, double a);

#endif

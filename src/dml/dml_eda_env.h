/* dml_eda_env.h
 *     Package and component envelopes (area header of dml_eda.h): the
 *     shrink-wrapped outline of a package's body and pins, the component's
 *     outline united with its toeprint pads, the thin connectors that join
 *     pins apart from the body, the pad groups of a component envelope and
 *     the orientation angles of pins.
 *     Contract: an envelope record owns the contour of its shape while its
 *     magic is EDA_MAGIC_ENVELOPE; the getters hand out the shape with the
 *     contour shared, never to be freed by the caller. Shapes written into
 *     a caller's destination by the core routines belong to the caller.
 *     The problem mask is one module-level word, meaningful right after a
 *     computation. Every routine returns 0, 230001 (failed check), 230002
 *     (failed allocation), 230017 (the envelope geometry failed; a problem
 *     bit tells why) or a callee's status. */
#ifndef JOX_DML_EDA_ENV_H
#define JOX_DML_EDA_ENV_H

#define DML_EDA_STATUS_ENVELOPE 230017 /* the envelope geometry failed */

/* Bits of the problem mask. ALGORITHM_FAILURE is OR-ed in whole and tested
 * as a mask. */
#define ENVELOPE_PINS_OVERLAPPING 0x1
#define ENVELOPE_STRANGE_PINS 0x2
#define ENVELOPE_NO_CONNECTION 0x4
#define ENVELOPE_BAD_BODY 0x8
#define ENVELOPE_ALGORITHM_FAILURE 0x16

/* Relation of a pad to a component's body. */
#define PAD_INSIDE_BODY 1
#define PAD_INCLUDE_BODY 2 /* the body lies inside the pad */
#define PAD_OUTSIDE_BODY 3
#define PAD_OVERLAP_BODY 4

/* A rectangle of the working lists: lower-left corner, width, height (the
 * rectangle of the SMD row search, dml_smd.h). */
struct dml_smd_rect_struc;
typedef dml_smd_rect_struc dml_eda_rect_struc;

/* A list of pad shapes of a component envelope; contours are owned. */
struct dml_eda_pads_struc {
    mat_shape_struc *toeps;
    int32_t num, alloc;
};

/* ---- dml_eda_env: package envelope and pin orientation ---- */

/* The problem mask of the last envelope computation (ENVELOPE_* bits). */
extern int dml_eda_envelope_problems;
int dml__eda_calc_envelopes(int edaid);
int dml__eda_calc_pkgs_envelope(int edaid);
int dml__eda_calc_pkg_envelope(int edaid, dml_eda_pkg_struc *pkg, dml_eda_comp_struc *comp,
                               dml_eda_envelope_struc *envelope);
int dml__eda_get_pkg_envelope(dml_eda_pkg_struc *pkg, mat_shape_struc *envelope);
int dml__eda_envelope_from_pins(const dml_eda_pkg_struc *pkg, const dml_eda_comp_struc *comp,
                                mat_shape_struc *envelope);
int dml__eda_pkg_bounding_box(const dml_eda_pkg_struc *pkg, const dml_eda_comp_struc *comp,
                              mat_shape_struc *bounding_box);
int dml__eda_merge_rect_rows(dml_eda_rect_struc *rects, int *rects_index, int *num_rects_p);
int dml__eda_shapes_limits_rect(const cont_op *ops, int num_cont_op, mat_shape_struc *limits);
int dml__eda_envelope_drop_holes(mat_cont_struc *envelope);
int dml__eda_set_pins_orientation(dml_eda_pkg_struc *pkg);

/* ---- dml_eda_conn: pin-to-body connectors ---- */

int dml__eda_connect_pin_to_body(const mat_shape_struc *pin, const mat_shape_struc *body,
                                 const mat_dist_struc *dist, mat_shape_struc *conn, int *num_conn_p);
int dml__eda_connect_pad_to_body(const mat_shape_struc *pad, const mat_shape_struc *body,
                                 const mat_limits_struc *body_limits, const mat_dist_struc *dist,
                                 mat_shape_struc *conn, int *num_conn_p);
int dml__eda_box_corners(const mat_shape_struc *box, mat_shape_struc *corners);
int dml__eda_dist_to_connector(const mat_dist_struc *dist, mat_shape_struc *line);
int dml__eda_dist_angle(mat_dist_struc *dist, const mat_shape_struc *corner, double *angle_p);
bool dml__eda_step_in_box(const mat_dist_struc *dist, double angle, int x_min, int y_min, int x_max, int y_max);
int dml__eda_cont_edges_at_point(const mat_cont_struc *cont, const mat_point_struc *point, mat_cont_struc *edges,
                                 int *kinds, int *num_edges_p);

/* ---- dml_eda_cenv: component envelope and its pad groups ---- */

int dml__eda_get_comp_envelope(int edaid, int comp_side, int comp_num, mat_shape_struc *envelope);
int dml__eda_calc_comp_envelope_mode(int edaid, int comp_side, int comp_num, int force_mode);
int dml__eda_calc_comp_envelope(int edaid, int comp_side, int comp_num);
int dml__eda_reset_comps_envelope(int edaid, int comp_side);
int dml__eda_reset_comp_envelope(dml_eda_comp_struc *comp);
int dml__eda_comp_envelope_shape(int edaid, dml_eda_struc *eda, int comp_side, const dml_eda_comp_struc *comp,
                                 mat_shape_struc *envelope);
int dml__eda_classify_pad(const mat_shape_struc *body, const mat_limits_struc *body_limits, mat_shape_struc *pad,
                          dml_eda_pads_struc *outside, dml_eda_pads_struc *overlap, dml_eda_pads_struc *include);
int dml__eda_classify_exposed_pad(const mat_shape_struc *body, const mat_limits_struc *body_limits,
                                  mat_shape_struc *pad, dml_eda_pads_struc *outside, dml_eda_pads_struc *overlap,
                                  dml_eda_pads_struc *include, int sm_lyrid, int sm_fcid);
int dml__eda_pad_body_relation(const mat_shape_struc *body, const mat_limits_struc *body_limits,
                               const mat_shape_struc *pad, int *relation_p);
int dml__eda_get_comp_toeprint_feats(int edaid, int outer_lyrid, const dml_eda_comp_struc *comp, int comp_num,
                                     dml_f_struc **toeprints, int *num_toeprints, int **pins_p);
int dml__eda_group_pads(dml_eda_pads_struc *pads);

#endif

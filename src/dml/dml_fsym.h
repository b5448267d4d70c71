/* dml_fsym.h
 *     Symbols (area header of dml.h): standard symbol names and family builders,
 *     surfaces from corner points, the symbols of a job, references, size
 *     precision and derived names.
 * Included in place by dml.h: callers include dml.h. */
#ifndef JOX_DML_FSYM_H
#define JOX_DML_FSYM_H

/* ---- dml_fsymlib: standard symbol names (dml_fsymlib*.cpp) ---- */

#define DML_FSYMLIB_STATUS_ARG 42001  /* failed argument check, name of 199 characters or more */
#define DML_FSYMLIB_STATUS_TYPE 42002 /* family code outside 0..31 */
#define DML_FSYMLIB_STATUS_NAME 42003 /* not a standard name; thermal the orthogonal style cannot draw */
#define DML_FSYMLIB_STATUS_SIZE 42004 /* size out of bounds or relation, result of a resize refused */

bool dml__fsymlib_has_prefix(const char *str, const char *prefix);
int dml__fsymlib_str_replace_chr(char *str, char c1, char c2);
int dml__fsymlib_conv_name(char *name);
int dml__fsymlib_conv_format(char *format);
int dml__fsymlib_str_to_corners(const char *str, int32_t radius, int32_t *corners);
int dml__fsymlib_corners_to_str(const int32_t *corners, char *str, int *count_p);
int dml__fsymlib_scan_double(const char *p, double *v);
int dml__fsymlib_name_to_struc(const char *name, int units, sym_struc *struc);
int dml__fsymlib_name_to_struc_ext(const char *s_name, int units, int small, sym_struc *struc);
int dml__fsymlib_struc_to_name(const sym_struc *struc, int units, char *name);
int dml__fsymlib_struc_to_name_ext(const sym_struc *struc, int units, int small, char *name);
int dml__fsymlib_lyr_struc(int sym, char *is_standard_p, sym_struc *struc_p);
int dml__fsymlib_struc_norm_do(sym_struc *struc, int units, int fit);
int dml__fsymlib_struc_norm(sym_struc *struc, int units);
int dml__fsymlib_struc_norm_fit(sym_struc *struc, int units);
int dml__fsymlib_is_std_name(const char *name, int *match_p);
int dml__fsymlib_is_std_rot_name(const char *name, char *yes_p, char *dup_name, double *rot_p);
int dml__fsymlib_is_sym_rot_name(int jobid, const char *name, char *yes_p, char *dup_name, double *rot_p);
int dml__fsymlib_is_null_input(const char *name, char *is_null_inp_p);
int dml__fsymlib_null_input_sym(int jobid, int number, int *sym_type_p, int *sym_p);
int dml__fsymlib_act_gap(int id, int *act_gap_p);
int dml__fsymlib_resize_reset(void);
int dml__fsymlib_oct_resize(sym_struc *struc, int delta);
int dml__fsymlib_struc_resize(sym_struc *struc, int delta, char inner);
int dml__fsymlib_struc_shift_ring(sym_struc *struc, int delta, char *changed_p);
int dml__fsymlib_struc_stretch_box(sym_struc *struc, int da, int db, int *changed_p);
int dml__fsymlib_struc_scale(sym_struc *struc, double factor);
int dml__fsymlib_struc_snap_metric(sym_struc *struc);
int dml__fsymlib_cfg_value(const char *name, int *value_p, bool *found_p);

/* Stretching and orienting (dml_fsymlib_stretch.cpp). Corner flags of a set: 1 = sharp. */
int dml__fsymlib_stretch_reset(void);
int dml__fsymlib_equal_sizes(int a, int b, int tol, int *mean_p);
int dml__fsymlib_struc_stretch(sym_struc *struc, int jobid, int dx, int dy, int tol, int *str_sym_type,
                               int *str_sym);
int dml__fsymlib_struc_stretch_cont(const sym_struc *struc, int jobid, int dx, int dy, int *str_sym);
int dml__fsymlib_struc_orient(sym_struc *struc, int angle, int mirror, char *ok_p);
int dml__fsymlib_corners_rotate(int32_t *corners, int angle);
int dml__fsymlib_corners_mirror(int32_t *corners);

/* ---- dml_f: surfaces from corner points (dml_f_surface.cpp) ---- */

int dml__f_surface_from_cont(dml_f_struc *f, const mat_point_struc *p, int count);

/* ---- dml_fsymlib: family builders (dml_fsymlib_cont.cpp, dml_fsymlib_ring.cpp, dml_fsymlib_thermal.cpp) ---- */

/* Mode of a family builder: add the family's features to a symbol layer, or return its outline. */
#define DML_FSYMLIB_MODE_FEATURES 0
#define DML_FSYMLIB_MODE_CONT 1

/* A family builder: (layer, record, mode, out contour) -> status. In features mode the layer receives
 * the features and cont_p is left alone; in contour mode lyr is -1 and the caller frees *cont_p. */
typedef int (*dml_fsymlib_build_rtn)(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);

/* Plain families (dml_fsymlib_cont.cpp): every builder is a dml_fsymlib_build_rtn. */
int dml__fsymlib_build_rect(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_rect_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_rect_c(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_oval(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_diamond(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_octagon(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_hexagon_l(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_hexagon_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_bfr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_bfs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_triangle(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_oval_h(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_ellipse(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_morie(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_hole(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
/* Workers of the rectangles: w x h, corner radius or chamfer r, corner flags (1 = sharp). */
int dml__fsymlib_rect_do(int lyr, int32_t w, int32_t h, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_rect_r_do(int lyr, int32_t w, int32_t h, int32_t r, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p);
int dml__fsymlib_rect_c_do(int lyr, int32_t w, int32_t h, int32_t c, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p);

/* Donuts and rings (dml_fsymlib_ring.cpp). The ring workers take the layer, mode and contour pointer of a
 * builder, then the ring's sizes in units and its cuts: n cuts of width gap, the first in the direction dir
 * (radians; whole degrees for the rectangular ring), the others at equal steps. */
int dml__fsymlib_build_donut(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_sr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_rs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_rc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_rrc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_donut_o(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_sr_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                               int num_spokes, double dir, double gap_ang, double seg_ang);
int dml__fsymlib_thermal_s_square_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                     int num_spokes, double dir, double gap_ang, double seg_ang);
int dml__fsymlib_rrect_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                               int corner_rad, const int32_t *corners, int num_spokes, int gap, double dir);
int dml__fsymlib_rrect_donut_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                                int corner_rad, const int32_t *corners, int num_spokes, int gap, double dir);
int dml__fsymlib_oval_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                              int num_spokes, int gap, double dir);
int dml__fsymlib_rect_ring_do(int lyr, int mode, mat_cont_struc **cont_p, int width, int height, int line_width,
                              int num_spokes, int gap, int dir_deg);
int dml__fsymlib_cont_isl_holes(const mat_cont_struc *cont, int *num_island_p, int *num_hole_p);
/* Shared by the ring workers and the thermals: the island/hole rule of a finished ring (frees it and
 * returns 42003 when it fails), its output as a surface or a contour, and the layer's actual gap. */
int dml__fsymlib_ring_check(mat_cont_struc *cont, int num_spokes, int gap, int cut_only);
int dml__fsymlib_ring_out(int lyr, int mode, mat_cont_struc *cont, mat_cont_struc **cont_p);
int dml__fsymlib_set_act_gap(int lyr, int gap);

/* Thermals (dml_fsymlib_thermal.cpp). a0 is the first gap's direction, ga the gap angle and sa the piece
 * angle on the ring's centre line, all in radians. */
int dml__fsymlib_build_thermal_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_sr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_rc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_rs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_rrc(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_build_thermal_o(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_r_round_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                    int num_spokes, double a0, double ga, double sa);
int dml__fsymlib_thermal_r_square_do(int lyr, int mode, mat_cont_struc **cont_p, int outer, int inner, int gap,
                                     int num_spokes, double a0, double ga, double sa);
int dml__fsymlib_thermal_s_square(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_s_orthog(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_rc_square(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);
int dml__fsymlib_thermal_rc_orthog(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p);

/* ---- dml_fsymlib_sym: the symbol of a standard record in a job (dml_fsymlib_sym.cpp) ---- */

/* Round and square records give a reference by size; the other families the layer of a temporary
 * symbol entity named by the record, built once per job. A record whose family is not simplified
 * comes back normalised. */
int dml__fsymlib_struc_to_sym_do(int jobid, sym_struc *struc, int units, int *sym_type, int *sym);
int dml__fsymlib_struc_to_sym(int jobid, sym_struc *struc, int *sym_type, int *sym);

/* ---- dml_fsym: symbol references, size precision, derived names (dml_fsym_*.cpp) ---- */

#define DML_FSYM_STATUS_BAD_REF 43002  /* not a valid special symbol reference */
#define DML_FSYM_STATUS_NO_SYM 43005   /* the symbol does not exist */
#define DML_FSYM_STATUS_SIZE 43006     /* size outside 0..508,000,000, nothing valid to name */
#define DML_FSYM_STATUS_EXISTS 43007   /* a symbol of that name exists */
#define DML_FSYM_STATUS_NO_STP 43008   /* the step does not exist */
#define DML_FSYM_STATUS_CANCEL 43009   /* the user cancelled a progress frame */
#define DML_FSYM_STATUS_LONG 43011     /* a derived name longer than 63 characters */

/* A valid special reference: a layer whose parent is a symbol. */
#define IS_FSYM(id) (IS_LYR(id) && IS_SYM(ENT_PARENT(id)))

int dml__fsym_set_precision(double val);
int dml__fsym_reset_precision(void);
int dml__fsym_round_size(int size);
int dml__fsym_round_size_ext(int size, int metric);

int dml__fsym_is_fsym(int sym_type, int sym, int *is_fsym_p);
int dml__fsym_check(int sym_type, int sym);
int dml__fsym_get_name(char *name, int units, int sym_type, int sym);
int dml__fsym_get_name_ext(char *name, int units, int format, int sym_type, int sym);
int dml__fsym_exists(int id, const char *name, int flags, int32_t *exists_p, int *lyrid_p);
int dml__fsym_lib_exists(const char *name, int32_t *exists_p, int *lyrid_p);
int dml__fsym_create(int id, const char *name, int *lyrid_p, int mark_new);
int dml__fsym_create_tmp(int id, const char *name, int *lyrid_p, int mark_new);
int dml__fsym_create_standard(int id, const sym_struc *struc, int units, int *symid_p);
int dml__fsym_struc_to_ref(const sym_struc *struc, int *sym_type_p, int *sym_p);
int dml__fsym_get_lyr(int symid, int *lyrid_p);
int dml__fsym_sym_lyr(int symid, int *lyrid_p);
int dml__fsym_is_standard(int sym_type, int sym, int *is_standard_p);
int dml__fsym_limits(int sym_type, int sym, mat_limits_struc *limits);
int dml__fsym_size(int sym_type, int sym, int *width_p, int *height_p);
int dml__fsym_is_symmetric(int sym_type, int sym, int *yes_p);
int dml__fsym_size_name(char *name, int units, int sym_type, int size);
int dml__fsym_to_shapes(int sym_type, int sym, mat_shape_struc **shapes_p, int *num_shapes_p);
int dml__fsym_equal(int sym1, int sym2, int *equal_p);
int dml__fsym_equal_trans(int sym1, int sym2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                          int *equal_p);
int dml__fsym_f_equal(const dml_f_struc *f, const mat_trans_struc *trans, const dml_f_struc *pad, int tol,
                      int *equal_p);
int dml__fsym_find_match(int id, const dml_f_struc *f, const mat_trans_struc *trans, const char *prefix, int tol,
                         char *sym_name, int *symid_p);
int dml__fsym_std_cont(int sym_type, int sym, mat_cont_struc **cont_p);

/* Symbol-name filters (dml_fsym_filter.cpp): an array of elements ended by one
 * of type DML_FSYM_FILTER_END; null matches every reference. Sizes are in
 * units; size -1 stands for any size of the family. */
#define DML_FSYM_FILTER_END -1
#define DML_FSYM_FILTER_ROUND 0
#define DML_FSYM_FILTER_SQUARE 1
#define DML_FSYM_FILTER_SPECIAL 2
#define DML_FSYM_FILTER_PATTERN 3
#define DML_FSYM_FILTER_STANDARD 4
struct fsym_filter {
    int32_t type;
    int32_t size;
    char name[500];
    int32_t match_units; /* units a reference's name is written in for a pattern */
    int32_t units;       /* units of the text the element was read from */
};
int dml__fsym_filter_parse(const char *names, int units, fsym_filter **fsym_filter_p);
int dml__fsym_filter_match(int sym_type, int sym, const fsym_filter *fsym_filter);
int dml__fsym_filter_to_str(const fsym_filter *fsym_filter, int units, char **str);
int dml__fsym_filter_copy(const fsym_filter *s_fsym_filter, fsym_filter **d_fsym_filter_p);
int dml__fsym_filter_free(fsym_filter *fsym_filter);
int dml__fsym_filter_trans(const char *sym_source, int units, char **sym_trans_p);

/* Derived names (dml_fsym_name.cpp). Name buffers hold LEN_NAME + 1. */
int dml__fsym_num_parse(const char *text, double *value_p, int *ok_p);
int dml__fsym_replace_last(char *text, const char *in1, const char *in2);
int dml__fsym_vst_encode(char *name);
int dml__fsym_vst_decode(char *name);
int dml__fsym_inc_format(char *name_p, int units, const char *base_name, int resize);
int dml__fsym_inc_format2(char *name_p, int units, const char *base_name, int resize);
int dml__fsym_inc_parse(const char *name, int units, char *base_name_p, int *resize_p);
int dml__fsym_vst_parse(const char *name, int *ok_p, char *base_p, char *name_less_angle_p, int *x_p, int *y_p,
                        double *angle_p);
int dml__fsym_name_parse(const char *name, int *ok_p, char *base, int *offset_p, double *rotation_p, int *is_std_p);
int dml__fsym_rot_parse(const char *name, int *rotated_p, char *base_p, double *rotation_p, int *mirror_p);
int dml__fsym_rot_split(const char *name, char *base, double *rotation);
int dml__fsym_check_no_offset(const char *name);
int dml__fsym_unique_name(const char *base_name, const char *suffix, int job, char *name_p, int *full_p);
int dml__fsym_rot_name(int sym_type, int sym, double angle, int mirror, char *name_p);
int dml__fsym_inc_name(int id, const char *base_name, int *offset_p, double rotation, int *base_sym_p,
                       char *new_name);
int dml__fsym_base(int sym, int units, char *base_name, int *has_base_p, int *offset_p, double *rotation_p,
                   int *base_sym_p);

/* Derived symbols (dml_fsym_derive.cpp): rotated, mirrored, resized and stretched symbols, found by
 * their derived name or made once; the *_tmp variants make temporary symbols. */
#define DML_FSYM_STATUS_STRETCH 43010  /* the symbol cannot be enlarged, shrunk or stretched by that much */
int dml__fsym_rotate(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p, int *new_sym_p);
int dml__fsym_rotate_tmp(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                         int *new_sym_p);
int dml__fsym_rotate_tmp_name(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                              int *new_sym_p);
int dml__fsym_rotate_std(int sym_type, int sym, double angle, int mirror, int id, int *new_sym_type_p,
                         int *new_sym_p);
int dml__fsym_resize(int sym_type, int sym, int id, int delta, int *new_sym_p);
int dml__fsym_stretch(int sym_type, int sym, int id, int dx, int dy, int *new_sym_type_p, int *new_sym_p);
int dml__fsym_stretch_cont(const mat_cont_struc *lib_cont, const char *lib_name, int dx, int dy, int id,
                           int *new_sym_p);
int dml__fsym_save_prepare(int symid, int *lyrid_p, int *spc_symid_p, int clear);
int dml__fsym_is_one_surface(int sym_type, int sym, int *yes_p);
int dml__fsym_rotation(int sym, int sym_type, double *rotation_p);
int dml__fsym_rot_base(int sym_type, int sym, int *has_base_p, double *rotation_p, int *mirror_p,
                       int *base_sym_type_p, int *base_sym_p);
int dml__fsym_inc_get(int id, const char *name, int units, int *sym_p);
int dml__fsym_dependent_check(int id, int sym, int orig_type, int orig_sym, int offset, double rotation,
                              int *equal_p);

/* Lookup by name and counterparts in another job (dml_fsym_lookup.cpp). */
int dml__fsym_get_by_name(int id, const char *name, int units, int memory_only, int *sym_type_p, int *sym_p);
int dml__fsym_copy_to_job(int s_sym_type, int s_sym, int d_id, int *d_sym_type_p, int *d_sym_p);

/* Where-used search (dml_fsym_used.cpp): one user of a symbol, type 1 a layer of a step (stp, lyr:
 * step and layer names), 2 a symbol (its name in both). Lists are allocated for the caller. */
struct fsym_lyr {
    int32_t type;
    char stp[LEN_NAME + 1];
    char lyr[LEN_NAME + 1];
};
int dml__fsym_where_used(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                         int *num_fsym_lyr_p);
int dml__fsym_users_read(int jobid, const char *symname);
int dml__fsym_used_mess(int jobid, const char *symname, int *num_used_p, char *res_mess);
int dml__fsym_has_derived(int jobid, int reload, const char *symname, int *yes_p);
int dml__fsym_next_derived(int jobid, char **list, int count, const char *symname, int *num_p);
int dml__fsym_find_derived(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p);
int dml__fsym_find_in_syms(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p);
int dml__fsym_find_in_stps(int jobid, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                           int *num_fsym_lyr_p);
int dml__fsym_find_in_stp(int jobid, const char *stp, const char *symname, int first_only, fsym_lyr **fsym_lyr_p,
                          int *num_fsym_lyr_p);
int dml__fsym_find_in_db_stp(int jobid, const char *stp, const char *symname, int first_only,
                             fsym_lyr **fsym_lyr_p, int *num_fsym_lyr_p);
int dml__fsym_sym_uses(int jobid, const char *name, const char *symname, int *found_p);
int dml__fsym_lyr_uses(int lyrid, const char *symname, int *found_p);
int dml__fsym_db_lyr_uses(int jobid, const char *stp, const char *lyr, const char *symname, int *found_p);

#endif

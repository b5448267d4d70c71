/* dml_f_edit.h
 *     Feature edits (area header of dml.h): comparison of features and
 *     layers, rotation suffixes of symbol names, resizing and symbol changes,
 *     pad rotation through rotated symbols, feature measures, and the text
 *     and barcode builders with the text-to-symbol conversion, and layer
 *     registration.
 * Included at the end of dml.h: callers include dml.h. */
#ifndef JOX_DML_F_EDIT_H
#define JOX_DML_F_EDIT_H

/* ---- dml_f_compare: feature and layer comparison ---- */

/* Exact equality; 44002 on a null pointer. */
int dml__f_equal(const dml_f_struc *f1, const dml_f_struc *f2, int *equal_p);
/* Equality with every coordinate within tol units per axis. */
int dml__f_compare(const dml_f_struc *f1, const dml_f_struc *f2, int tol, int *equal_p);
/* Two slots (deleted ones too) under their transforms, attributes included;
 * 44002 (not layers), 44012 (index out of range). */
int dml__f_compare_ind(int lyrid1, int ind1, const mat_trans_struc *trans1, int lyrid2, int ind2,
                       const mat_trans_struc *trans2, int *equal_p);
/* Two layers' live features pair by pair, each under its transform (or
 * none); dml__f_lyr_equal without transforms, D-codes included. */
int dml__f_lyr_compare_trans(int lyrid1, int lyrid2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                             int *equal_p);
int dml__f_lyr_equal(int lyrid1, int lyrid2, int *equal_p);

/* ---- dml_f_textb: text and barcode builders ---- */

/* A validated plain text of the job's font (44024 "font does not exist"). */
int dml__f_text_build_plain(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int x, int y, int xsize,
                            int ysize, float width_factor, const char *str, int polarity, double angle, int mirror,
                            int f_ind, int text_flag);
/* A validated barcode (type 0 only); flags: full ASCII, check character,
 * background, readable text, text below the bars (bits 3 to 7). */
int dml__f_text_build_bar(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int bar_type, int x, int y,
                          int xsize, int ysize, const char *str, int polarity, double angle, int mirror,
                          int full_ascii, int check_char, int background, int readable, int text_below, int f_ind);
int dml__f_text_build_bar_quarter(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int bar_type, int x,
                                  int y, int xsize, int ysize, const char *str, int polarity, int quarters,
                                  int mirror, int full_ascii, int check_char, int background, int readable,
                                  int text_below, int f_ind);
/* A text record at quarter turns q (dml__f_text_build_plain at q x pi/2). */
int dml__f_text_make(int jobid, dml_f_struc *f, int lyrid, const char *fontname, int x, int y, int xsize, int ysize,
                     float width_factor, const char *str, int polarity, int quarters, int mirror, int f_ind,
                     int ver);

/* ---- dml_f_textsym: texts at free angles as pads of special symbols ---- */

/* The layer travel's routine: a text at a free angle becomes a pad of a
 * symbol holding its strokes ("t_..." or "b_..."), shared by equal texts
 * of up to 20 characters; a line, pad or arc of a standard ring or thermal
 * symbol takes its "_spc" copy. 48001 for a bad feature type. */
int dml__f_text_to_sym_visit(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data);
/* The conversion over the step's layers of the matrix rows whose type is in
 * type_mask (0: every row), over every layer of a step, or one layer. */
int dml__f_job_text_to_sym(int stpid, int type_mask);
int dml__f_stp_text_to_sym(int stpid);
int dml__f_lyr_text_to_sym(int lyrid);
/* A text stroked into lines, each changed by the record (the caller's
 * array). */
int dml__f_text_lines_change(const dml_f_struc *f, const dml_f_change_struc *change, dml_f_struc **lines_p,
                             int *num_p);

/* ---- dml_f_rotname: rotation suffixes of symbol names ---- */

/* The editor context (units, step) in which dml__f_rotate_sym renames a
 * pad's standard symbol instead of keeping its orientation code. */
int dml__f_editor_ctx_set(int units, int stpid);
int dml__f_editor_ctx_get(int *set_p);
int dml__f_editor_ctx_reset(void);
int dml__f_sym_name_suffix(const char *suffix, int *angle_p, int *ok_p);
int dml__f_sym_name_can_modify(int units, const char *sym_name, int *can_modify_name);
int dml__f_sym_name_rot(int units, char *sym_name, int rotation);
int dml__f_sym_name_norm(char *sym_name);
int dml__f_corners_rot(int32_t *corners, int rotation);
/* Rotates a feature about (x, y) by angle degrees; see the editor context. */
int dml__f_rotate_sym(dml_f_struc *f, int x, int y, double angle);

/* ---- dml_f_resize: resizing features and changing symbols ---- */

#define DML_F_STATUS_SURFACE_SYM 44004 /* a surface has no symbol to change */
#define DML_F_STATUS_TEXT_SYM 44006    /* a text has no symbol to change */
#define DML_F_STATUS_SCALE 44040       /* a factor or stretch of nothing */

/* Grows (delta > 0) or shrinks a record; *new_sym_p (optional) takes the
 * new symbol word. 44003 size out of range, 43010 an enlargement the symbol
 * cannot take (warned). dml__f_resize is the struc-resize form. */
int dml__f_resize(dml_f_struc *f, int delta, int *new_sym_p);
int dml__f_resize_by(dml_f_struc *f, int delta, int *new_sym_p, int struc_flag, int metric);
int dml__f_resize_plain(dml_f_struc *f, int delta, int *new_sym_p);
int dml__f_resize_metric(dml_f_struc *f, int delta, int *new_sym_p, int metric);
/* A round or square size times scale (0 or more), rounded; 44003 out of range. */
int dml__f_scale_sym(dml_f_struc *f, double scale);
int dml__f_scale_area(dml_f_struc *f, double factor, int metric);
int dml__f_stretch(dml_f_struc *f, int jobid, int dx, int dy, int *changed_p);
/* A pad of a standard special symbol (or one derived from it) takes the
 * standard symbol grown by delta (delta not 0, *changed_p 0 on entry);
 * other symbols are left with *changed_p 0. */
int dml__f_special_pad_resize(dml_f_struc *f, int delta, int *changed_p, int metric);
/* The symbol size times factor (above 0, else 44040); 42003 for a special
 * symbol that is not a standard one. */
int dml__f_scale_size(dml_f_struc *f, double factor, int metric);
/* A pad's symbol stretched by dx and dy (44040 for none); round and square
 * only evenly; 44007 (*changed_p 0) for what cannot be stretched. */
int dml__f_stretch_pad(dml_f_struc *f, int dx, int dy, int *changed_p);
/* A surface resized by x in width and y in height; 44023 when it fails. */
int dml__f_surf_resize(dml_f_struc *f, int x, int y, int mode);
/* The same with a resize operation of the contour resize (none: plain). */
int dml__f_surf_resize_op(dml_f_struc *f, int x, int y, const mat_poly_filter_struc *op, int mode);
int dml__f_sym_change(dml_f_struc *f, int units, int sym_type, int sym);
int dml__f_line_shift(dml_f_struc *f, int d);
int dml__f_atr_text_set(int lyrid, int f_ind, const char *atr_name, const char *text);
int dml__f_pad_to_slot(int lyrid, const dml_f_struc *f_p, int length, int shift, double angle, int dcode,
                       const char *drill, int sym, dml_f_online_struc *online);

/* ---- dml_f_padrot: pad rotation and feature measures ---- */

/* A pad turned by angle degrees; sym_type and sym are its own symbol
 * (units unused). */
int dml__f_pad_rotate(int jobid, int units, dml_f_struc *f, double angle, int sym_type, int sym);
/* A transform's turns and mirror applied to a feature's orientation. */
int dml__trans_text(dml_f_struc *f, const mat_trans_struc *trans);
int dml__f_add_line(int lyrid, int x1, int y1, int x2, int y2);
int dml__f_rot_sym_fix_empty(int sym_lyrid, const mat_limits_struc *limits, uint8_t mirror, double angle);
int dml__f_length(const dml_f_struc *f, int *length_p);
int dml__f_width(const dml_f_struc *f, int *width_p);
bool dml__f_same_orient(const dml_f_struc *f1, const dml_f_struc *f2);
int dml__f_lyr_is_drl(int lyrid, uint8_t *is_drl);
/* A feature transformed with the mirror applied before the rotation. */
int dml__f_transform_mirror_first(dml_f_struc *f, const mat_trans_struc *trans);
/* An arc shape checked against the coordinate range and made drawable: a
 * line when almost straight, two arcs (*num_arcs 2, the second in *shape2)
 * when its ends lie at different radii. */
int dml__f_arc_shape_legal(mat_shape_struc *shape, mat_shape_struc *shape2, int *num_arcs, uint8_t *is_legal);

/* ---- dml_fsym_spc: "_spc" copies and centred symbols ---- */

/* The layer of the "_spc" copy of a standard ring or thermal symbol
 * (families 10 to 14, 25 to 27), found or made; NULL_DID for others. */
int dml__fsym_spc_copy(int symid, int *lyrid_p, int option, int mark_new);
/* 1 for round, square and special symbols drawn about their origin. */
int dml__fsym_is_centred(int sym_type, int sym, int *flag_p);

/* ---- dml_f_reg: layer registration ---- */

#define DML_F_STATUS_CANCEL 44035 /* the user cancelled the registration */

/* One layer of a registration: the layer (input), and as output whether it
 * matched the reference (or is the reference), whether its features were
 * transformed, and the transform applied (all zero when none). */
struct dml_reg_struc {
    int32_t lyrid;
    uint8_t registered;
    uint8_t transformed;
    mat_trans_struc transform;
};

int dml__f_is_reg_pad(const dml_f_struc *f, uint8_t *is_reg_p, int *x_p, int *y_p);
int dml__f_reg_pt_set(int lyrid, mat_reg_pt_set *reg_set_p, uint8_t *empty_p);
/* undo_id -1: no undo; stack: the undo owner (an editor's stack). */
int dml__f_lyrs_register(int ref_lyrid, dml_reg_struc *reg, int num_reg, int undo_id, int stack);
int dml__f_lyrs_register_tol(int ref_lyrid, dml_reg_struc *reg, int num_reg, int undo_id, int stack,
                             int tolerance);

#endif

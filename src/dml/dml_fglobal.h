/* dml_fglobal.h
 *     Layer-wide feature operations (area header of dml.h): one change applied
 *     to every feature of a layer that a travel mode and selector pick
 *     (delete, copy into another layer or job, transform, change, symbol
 *     scaling, pads to lines and slots, limits), and contourizing the picked
 *     features into surfaces (dml_fglobal_cont.cpp).
 *
 *     Modes: 0 every live feature, 1 the selected ones, 2 those of an index
 *     list, 3 every feature, deleted ones included. The selector is an
 *     ind_str for mode 2 and an f_filter (or none) for the others.
 *     Every writing operation runs the prologue (more than 40 features, or
 *     modes 0 and 3, close the layer's connectivity buffer and online DRC
 *     check) and, after each feature, the stop rule: with an online record
 *     whose DRC or net mode is 2 and whose go-on flag is clear, the operation
 *     ends with success and leaves its count unwritten. The count is written
 *     only at a normal end. Statuses: 46001 failed precondition, 46002 a
 *     shape list that cannot grow, 46004 a slot length below 1, 46007
 *     special-symbol pads left by pads-to-lines; others come from callees.
 * Included at the end of dml.h: callers include dml.h. */
#ifndef JOX_DML_FGLOBAL_H
#define JOX_DML_FGLOBAL_H

#define DML_FGLOBAL_STATUS_ARG 46001    /* failed precondition or allocation */
#define DML_FGLOBAL_STATUS_ALLOC 46002  /* a shape list that cannot grow */
#define DML_FGLOBAL_STATUS_SLOT 46004   /* a slot length below 1 */
#define DML_FGLOBAL_STATUS_CANCEL 46005 /* cancelled */
#define DML_FGLOBAL_STATUS_NO_SR 46006  /* no step-and-repeat line repeats the step */
#define DML_FGLOBAL_STATUS_SPECIAL 46007 /* special-symbol pads were not turned into lines */

#define DML_F_FIND_LIST 2     /* the features of an index list */
#define DML_F_FIND_DELETED 3  /* every feature, deleted ones included */

/* The arguments of a copy: source and destination layers, travel mode and
 * selector, a transform (or none), the count of features added (optional)
 * and the online record (optional). */
struct dml_fglobal_copy_struc {
    int32_t s_lyrid, d_lyrid;
    int32_t mode;
    const void *sel;
    const mat_trans_struc *trans;
    int *count_p;
    dml_f_online_struc *online;
};

/* ---- dml_fglobal: the common frame ---- */

/* Closes the connectivity buffer and online DRC check of the layer unless
 * mode 1 or 2 touches at most 40 features (num -1: the selected count or the
 * list's length); a mode above 3 does nothing. */
int dml__fglobal_prologue(int lyrid, int mode, const void *sel, int num, dml_f_online_struc *online);

/* A stand-in for the online checks of the full system (see below). */
typedef void (*dml_fglobal_online_rtn)(dml_f_online_struc *online);
/* Tests: the routine runs after each feature, before the stop rule reads the
 * go-on flags, and may clear them; null removes it. Returns 0. */
int dml__fglobal_set_online_check(dml_fglobal_online_rtn rtn);

/* ---- dml_fglobal: the operations ---- */

/* flag 1 deletes, 0 undeletes; count: the features visited. */
int dml__fglobal_delete(int lyrid, int mode, const void *sel, int flag, int *count_p, dml_f_online_struc *online);
/* The picked features appended to the destination, across jobs with their
 * symbols and attributes translated; features the copy appends to its own
 * source are never copied again. Component layers: success, nothing copied. */
int dml__fglobal_copy(const dml_fglobal_copy_struc *copy);
/* Every live feature of s_lyrid copied into d_lyrid (mode 0, no transform);
 * filter: an f_filter or none. */
int dml__fglobal_copy(int s_lyrid, int d_lyrid, const void *filter);
int dml__fglobal_transform(int lyrid, int mode, const void *sel, const mat_trans_struc *trans, int *count_p,
                           dml_f_online_struc *online);
/* A change record (none: success, nothing counted) about a common centre or
 * each feature's own; pads at a free angle get rotated symbols. */
int dml__fglobal_change(int lyrid, int mode, const void *sel, const dml_f_change_struc *change, int *count_p,
                        dml_f_online_struc *online);
int dml__fglobal_change_keep_orient(int lyrid, int mode, const void *sel, const dml_f_change_struc *change,
                                    int *count_p, dml_f_online_struc *online);
/* The limits of the picked features joined into the box (no prologue). */
int dml__fglobal_limits(int lyrid, int mode, const void *sel, mat_limits_struc *limits);
/* Symbol sizes times factor; nothing at all within 1e-6 of 1. count: the
 * features scaled without error. */
int dml__fglobal_scale_symbols(int lyrid, int mode, const void *sel, double factor, int *count_p,
                               dml_f_online_struc *online);
/* Pads become zero-length lines; pads whose symbol is special stay and give
 * 46007 (the count of pads visited written first). */
int dml__fglobal_pads_to_lines(int lyrid, int mode, const void *sel, int units, int *count_p,
                               dml_f_online_struc *online);
/* Each pad gets a slot line beside it (length at least 1, else 46004; angle
 * 0..360 degrees); *pads_p receives the pads' indices (the caller's,
 * gen__mem_free) and *count_p their number. */
int dml__fglobal_change_pads(int lyrid, int mode, const void *sel, int length, int offset, double angle,
                             int line_bits, const char *drill, int line_sym, int *count_p, int **pads_p,
                             dml_f_online_struc *online);

/* ---- dml_fglobal_ops: rewriting and replacing picked features ---- */

/* negative 1 or 0; count: features visited. */
int dml__fglobal_set_polarity(int lyrid, int mode, const void *sel, int negative, int *count_p,
                              dml_f_online_struc *online);
/* The value set given with the set mode; count: features visited. */
int dml__fglobal_set_attrs(int lyrid, int mode, const void *sel, dml_fatr_struc *fatr, int set_mode, int *count_p,
                           dml_f_online_struc *online);
/* names ";"-separated (none or empty: nothing); naming every definition of
 * the job's table clears whole sets; an unknown name fails before any
 * change. count (required): features visited. */
int dml__fglobal_delete_attrs(int lyrid, int mode, const void *sel, const char *names, int *count_p,
                              dml_f_online_struc *online);
/* Zero-length lines become pads; count: lines converted. */
int dml__fglobal_lines_to_pads(int lyrid, int mode, const void *sel, int *count_p, dml_f_online_struc *online);
/* A feature that cannot take the symbol ends the operation with its status. */
int dml__fglobal_set_symbol(int lyrid, int mode, const void *sel, int sym_type, int sym, int *count_p,
                            dml_f_online_struc *online);
/* Texts get the string and sizes (text and online required). */
int dml__fglobal_replace_text(int lyrid, int mode, const void *sel, const char *text, int xsize, int ysize,
                              double width, int *count_p, dml_f_online_struc *online);
/* size 0 (or a factor within 1e-6 of 1) does nothing and counts 0; features
 * that refuse are left uncounted; option: the metric rounding flag. */
int dml__fglobal_resize(int lyrid, int mode, const void *sel, int size, int *count_p, dml_f_online_struc *online,
                        int option);
int dml__fglobal_resize_special_pads(int lyrid, int mode, const void *sel, int size, int *count_p,
                                     dml_f_online_struc *online, int option);
int dml__fglobal_scale_area(int lyrid, int mode, const void *sel, double factor, int *count_p,
                            dml_f_online_struc *online, int option);
/* The picked features offset together as one chain by size. */
int dml__fglobal_resize_polylines(int lyrid, int mode, const void *sel, int size, int *count_p,
                                  dml_f_online_struc *online);
/* Texts and special-symbol features broken into basic features; others
 * moved to the layer's end uncounted. count: features broken. */
int dml__fglobal_break(int lyrid, int mode, const void *sel, int *count_p, dml_f_online_struc *online);
/* Arcs become lines within the tolerance; count: arcs replaced. */
int dml__fglobal_arcs_to_lines(int lyrid, int mode, const void *sel, int tolerance, int *count_p,
                               dml_f_online_struc *online);
/* count (required): arcs inverted. */
int dml__fglobal_invert_arcs(int lyrid, int mode, const void *sel, int *count_p, dml_f_online_struc *online);
/* *out_p 1 when a picked feature is not within the box. */
int dml__fglobal_outside_box(int lyrid, int mode, const void *sel, const mat_limits_struc *limits, int *out_p);

/* ---- dml_fglobal_surf: surfaces, pad fill, replication ---- */

/* Each picked surface resized by half of x_size and y_size (with the resize
 * operation when given); all three 0 changes nothing. 46005 after a cancel
 * of the progress (shown above 1,000 holes), 44023 when a surface cannot be
 * resized. count: surfaces resized. */
int dml__fglobal_resize_surfaces(int lyrid, int mode, const void *sel, int x_size, int y_size,
                                 const mat_poly_filter_struc *resize_op, int *count_p, dml_f_online_struc *online);
/* Contour clean-ups of the picked surfaces; *changed_p is only ever set to 1. */
int dml__fglobal_remove_small_holes(int lyrid, int mode, const void *sel, int size, int hole_mode, int *changed_p,
                                    dml_f_online_struc *online);
int dml__fglobal_remove_small_polys(int lyrid, int mode, const void *sel, int size, int poly_mode, int *changed_p,
                                    dml_f_online_struc *online);
int dml__fglobal_simplify_surfaces(int lyrid, int mode, const void *sel, int tolerance, int size, int poly_mode,
                                   int *changed_p, dml_f_online_struc *online);
/* Each picked surface replaced by its fill, the pieces marked .pattern_fill
 * and given the surface's attributes. */
int dml__fglobal_pattern_fill(int lyrid, int mode, const void *sel, const dml_fill_struc *fill, int *nsurface_p,
                              int *nlines_p, dml_f_online_struc *online);
/* Each picked standard-symbol pad replaced by its tool fill, placed as the pad. */
int dml__fglobal_pads_to_fill(int lyrid, int mode, const void *sel, const dml_fill_setup *setup, int *count_p,
                              dml_f_online_struc *online);
/* The picked features copied at every (i dx, j dy) of an nx by ny array but (0, 0). */
int dml__fglobal_repeat(int lyrid, int mode, const void *sel, int nx, int ny, int dx, int dy, int *count_p,
                        dml_f_online_struc *online);
/* The selected features of s_lyrid (a layer of stpid) copied into d_lyrid (a
 * layer of the panel) at every repeat of stpid; xrep, yrep -1, 0 or 1 drop
 * the first or add one more column or row. 46006 when no line places stpid. */
int dml__fglobal_move_to_sr(int stpid, int s_lyrid, int panel_stpid, int xrep, int yrep, int find_mode,
                            int *count_p, int d_lyrid, dml_f_online_struc *online);
int dml__fglobal_move_to_sr_line(int s_lyrid, int d_lyrid, int mode, const dml_sr_struc *sr, int line, int *count_p,
                                 int xrep, int yrep, dml_f_online_struc *online);

/* ---- dml_fglobal_cont: contourizing ---- */

/* The settings of one contourizing run. */
struct dml_cont_setup {
    int32_t tolerance; /* 0 to 999,999 units */
    int32_t islands;   /* 0: one surface; else one per island */
    int32_t copmethod; /* 0 automatic, 1 exact engine, 2 fast raster engine */
    int32_t give_up;   /* leave the layer when the result is not simpler */
    int32_t hole_size; /* holes at or below it removed (0: none) */
    int32_t hole_mode; /* 0 width or height, 1 both, 2 area */
    int32_t reserved;
};

/* The general form; resize_op (or none) and the halves of x_size and y_size
 * resize the result. count: source features deleted plus surfaces written. */
int dml__fglobal_contourize_setup(int lyrid, int mode, const void *sel, int x_size, int y_size,
                                  const mat_poly_filter_struc *resize_op, const dml_cont_setup *setup, int *count_p,
                                  dml_f_online_struc *online);
int dml__fglobal_contourize_with(int lyrid, int mode, const void *sel, int x_size, int y_size,
                                 const mat_poly_filter_struc *resize_op, const dml_cont_setup *setup, int *count_p,
                                 dml_f_online_struc *online);
/* With the default settings (tolerance 2,540, one surface, exact engine). */
int dml__fglobal_contourize(int lyrid, int x_size, int y_size, int mode, const void *sel, int *count_p,
                            dml_f_online_struc *online);
int dml__fglobal_contourize_resize(int lyrid, int x_size, int y_size, const mat_poly_filter_struc *resize_op,
                                   int mode, const void *sel, int *count_p, dml_f_online_struc *online);
/* The contour of one feature (none for nothing); the caller frees it. */
int dml__fglobal_f_to_cont(int lyrid, const dml_f_struc *f, mat_cont_struc **cont_p);
/* The positive and negative contours of a positive special-symbol pad (or a
 * zero-length line); either may be none. */
int dml__fglobal_pad_to_cont(int lyrid, const dml_f_struc *f, mat_cont_struc **pos_p, mat_cont_struc **neg_p);
/* Appends the feature's shapes (1 union for positive, 3 difference for
 * negative) to a growing shape list. */
int dml__fglobal_f_cont_ops(const dml_f_struc *f, int lyrid, cont_op **ops_p, int *num_p, int *alloc_p);
/* Frees the contours held by the contour shapes of an array. */
int dml__fglobal_cont_ops_free(cont_op *ops, int num);
/* The first listed feature that touches the island (-1: none), from the
 * cursor on, restarting once from 0. */
int dml__fglobal_island_source(int lyrid, mat_cont_struc *island, const ind_str *list, int *cursor_p, int *f_ind_p);
/* Deletes the listed features except keep_ind (mode 2). */
int dml__fglobal_delete_list(int lyrid, int mode, const ind_str *list, int keep_ind, int *count_p,
                             dml_f_online_struc *online);

/* ---- Callees of the full system (stubs in dml_stubs.cpp) and their counts ---- */

/* dml_fcb (a full-system stub): a feature deletion announced to the layer's
 * connectivity buffer. */
int dml__fcb_next_del_quick(int lyrid);
/* How often a full-system stub of the data model was reached (by name). */
int dml__stubs_calls(const char *name);

#endif

/* edt_dim_elem.h (included from edt_dim.h)
 *     The dimension tool's elements and fields: reading the sources of a
 *     new dimension and building its destination elements from the tool
 *     state (edt_dim_elem.cpp), and moving values between the Dimensions
 *     Popup and the tool state, loading and measuring a dimension, keeping
 *     the references on a new work layer (edt_dim_fields.cpp).
 * Statuses: 148001 failed precondition (147001 for the two geometry
 * helpers), 148006 a source that must be a line is not, 148008 a slot with
 * a special symbol. Feature records handed out are the caller's, freed with
 * dml__f_arr_free; a record is only to be used after success. */
#ifndef JOX_EDT_DIM_ELEM_H
#define JOX_EDT_DIM_ELEM_H

#define EDT_DIM_STATUS_NOT_LINE 148006  /* two sources need two lines; a wrong element named */
#define EDT_DIM_STATUS_SLOT_SPECIAL 148008 /* a slot cannot take a special symbol */
#define EDT_DIM_STATUS_GEOM 147001     /* the geometry helpers' failed precondition */

#define EDT_DIM_LONG_LINE 508000000 /* length of a new line element (50 inches) */
#define EDT_DIM_ELEM_COLOUR_ON 999980 /* background of a marked popup element */

/* Line types (linetype) and the editor's operations (oper). */
#define EDT_DIM_LINE_HORZ 0
#define EDT_DIM_LINE_VERT 1
#define EDT_DIM_LINE_DIAG 2
#define EDT_DIM_OPER_CREPNT 0
#define EDT_DIM_OPER_ADD 1
#define EDT_DIM_OPER_CHANGE 2
#define EDT_DIM_OPER_DELETE 3
#define EDT_DIM_OPER_CONNECT 4
#define EDT_DIM_OPER_DEL_ALL 5

/* One end of a dimension as the tool names it: a bare point (x, y) when
 * index is negative, else feature number index of the work layer read as
 * element kind kind. */
struct edt_dim_src_struc {
    int32_t x, y;
    int32_t kind;
    int32_t index;
};

/* ---- edt_dim_elem: sources and destination elements ---- */

int edt__dim_get_relf(int edt_num, int relid, int x, int y, int kind, int index, dml_f_struc *relf);
/* A bare point: a zero-filled pad with symbol 0 and index -1 at (x, y). */
int edt__dim_point_relf(int edt_num, int relid, int x, int y, dml_f_struc *relf);
int edt__dim_lyr_relf(int edt_num, int relid, int kind, int index, dml_f_struc *relf);
/* The tool's source; with two sources both, each a line (else 148006). */
int edt__dim_get_src(int edt_num, int relid, dml_f_struc *relf);
int edt__dim_get_src_lines(int edt_num, int relid, dml_f_struc *relf1, dml_f_struc *relf2);
/* edt__dim_get_dst
 *     The destination element the tool state describes: a new element placed
 *     from the source, or the existing destination moved the way the
 *     dimension would move it. Fills *relf. */
int edt__dim_get_dst(int edt_num, int relid, dml_f_struc *relf);
int edt__dim_build_dst(int edt_num, int relid, const edt_dim_src_struc *src, int src_mode, int dst_type, int dst_ind,
                       int dst_mode, int sym_type, int sym, int radius, int clockwise, int inner_arc, int dx, int dy,
                       double angle, int linetype, int oper, int srcs, const edt_dim_src_struc *src2, int src2_mode,
                       int a, int b, dml_f_struc *relf);
/* The four sides of a new rectangle (recttype 0, 1) as long lines. */
int edt__dim_get_rect(int edt_num, int relid, dml_f_struc sides[4]);
int edt__dim_rect_sides(int edt_num, int relid, const edt_dim_src_struc *src, int sym_type, int sym, int recttype,
                        int a, int b, int c, int d, dml_f_struc sides[4]);
/* The elements of a new slot (slottype 0..4): four in elems, up to four
 * more in more (unused entries stay zero-filled). */
int edt__dim_get_slot(int edt_num, int relid, dml_f_struc elems[4], dml_f_struc more[4]);
int edt__dim_slot_elems(int edt_num, int relid, const edt_dim_src_struc *src, int sym_type, int sym, int clockwise,
                        double angle, int slottype, int a, int b, int c, int d, dml_f_struc elems[4],
                        dml_f_struc more[4]);
/* edt__dim_new_elem
 *     A new element of kind kind (DPoint, Dline, Line, Circle, Pad) built at
 *     the source's reference point and placed by the offset; copy 1 takes
 *     copy_src as the source instead of reading src. */
int edt__dim_new_elem(int edt_num, int relid, const edt_dim_src_struc *src, int src_mode, int kind, int dst_ind,
                      int dst_mode, int sym_type, int sym, int radius, int clockwise, int dx, int dy, double angle,
                      int linetype, int copy, const dml_f_struc *copy_src, int srcs, const edt_dim_src_struc *src2,
                      int src2_mode, int a, int b, dml_f_struc *relf);
int edt__dim_new_elem_fit(int edt_num, int relid, int dst_mode, int radius, dml_f_struc *relf);
/* A line stretched about its midpoint to length (direction (1, 0) when it
 * has none). */
int edt__dim_long_line(int length, dml_f_struc *line);
/* edt__dim_move_dst
 *     The existing destination (kind, dst_ind; in copy mode the record in
 *     *dst and copy_src as the source) moved the way the dimension moves it;
 *     an arc is refitted to its moved end. */
int edt__dim_move_dst(int edt_num, int relid, const edt_dim_src_struc *src, int src_mode, int kind, int dst_ind,
                      int dst_mode, int dx, int dy, double angle, int linetype, int oper, int inner_arc, int srcs,
                      const edt_dim_src_struc *src2, int src2_mode, int a, int b, int copy,
                      const dml_f_struc *copy_src, dml_f_struc *dst);
/* An arc whose end (or centre) moved: its centre or ends fitted again;
 * 148001 without a report when the chord exceeds the old diameter. */
int edt__dim_arc_refit(const dml_f_struc *org_f, int dst_mode, int inner_arc, dml_f_struc *new_f);

/* ---- edt_dim_fields: the popup's fields and the tool state ---- */

/* edt__dim_read_popup
 *     The Dimensions Popup's elements into the tool state; nothing when the
 *     popup is not open, the rest skipped (success) without a work layer. */
int edt__dim_read_popup(int edt_num);
int edt__dim_read_dist(int edt_num, int relid);
/* edt__dim_popup_set
 *     The tool state into the popup's options; with_texts 1 also the element
 *     names, the symbol, the radius and the distance texts. */
int edt__dim_popup_set(int edt_num, int with_texts);
int edt__dim_show_dist(int edt_num, int relid, int with_angle, int only_when_valid);
int edt__dim_grp_form_set(int edt_num);
int edt__dim_set_grp_prm(int edt_num, int dim_arrmode, int dim_boxmode, int ang_arrmode, int ang_boxmode,
                         int inline_mode, int outline_mode, const char *font_spec, const char *text_suffix);
/* The dimension nearest to (x, y) loaded into the tool; the bell when the
 * work layer has none. */
int edt__dim_pick_box(int edt_num, int x, int y);
int edt__dim_load(int edt_num, int lyrid, int relid, int index);
/* The existing destination's offset from the source into dx, dy, angle
 * and the popup (add with a picked destination only). */
int edt__dim_measure(int edt_num);
int edt__dim_measure_point(int edt_num, int x, int y, int *dx, int *dy);
int edt__dim_refs_exist(int relid, int edt_num, int *valid);
/* After a new work layer: the references dropped, precision 4. */
int edt__dim_reset_refs(int edt_num);
int edt__dim_set_elem_colour(int page, const char *elem, int on, int colour);
/* Element kind of a plain feature (line 2, pad 5, arc 4) and of an
 * extension feature (pad 0, line 1); another type 148001. */
int edt__dim_feat_kind(const dml_f_struc *f, int *kind);
int edt__dim_ext_kind(const dml_f_struc *f, int *kind);
/* An element name ("F%d", "L%d", "P%d", either case) into a kind and an
 * index of the layer; *ind -1 when it names nothing. */
int edt__dim_parse_elem(int lyrid, const char *text, int *kind, int *ind);
/* The choices of the parameters form's font_type, font_style, font_mode and
 * font_size for a font text (".tmr10", "cbr12"); -1 where none fits. */
void edt__dim_font_choices(const char *font_spec, int choice[4]);
/* The flag of a new pad's flip (rotate "Flip" 1). */
int edt__dim_flip_get(void);
void edt__dim_flip_set(int flip);
int edt__dim_sincos(double *sina, double *cosa, double *dist, double a, double b, double c, double d);
int edt__dim_rotate(double *x, double *y, double xc, double yc, double sina, double cosa);

#endif

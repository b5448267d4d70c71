/* dml_fsymlib_fill.h
 *     Filling a standard symbol with round and square tools (area header of dml.h).
 * Included in place by dml.h: callers include dml.h.
 *
 * Contract: dml__fsymlib_fill_sym and dml__fsymlib_fill_sym_acc hand out a
 * module array of line features that stays valid only until the next fill;
 * the caller copies what it keeps and frees nothing. A symbol layer keeps the
 * last fill made for it (f2, num_f2 and fill_setup of its record). One fill
 * runs at a time: the module's arrays and FILL_OVERLAP are shared. */
#ifndef JOX_DML_FSYMLIB_FILL_H
#define JOX_DML_FSYMLIB_FILL_H

#define DML_FSYMLIB_STATUS_FILL 43001 /* general fill or arc stroke: failed check */

#define DML_FILL_LA_MAGIC 95051516
#define VALID_DARRAY(la) (L_PTR(la) && (la)->magic == DML_FILL_LA_MAGIC)

/* One stroke: w with bit 0 cleared is the tool size; bit 0 set a square tool. */
struct dml_fill_line {
    int32_t x1, y1, x2, y2;
    int32_t w;
};

/* A growable array of strokes. */
struct dml_fill_la_struc {
    int32_t magic;
    int32_t num;
    int32_t n_alloc;
    dml_fill_line *lines;
};

/* The features of the symbol's own layer, for the fillers that read its outline. */
struct dml_f_fill {
    dml_f_struc **f;
    int32_t *num_f;
    int32_t *num_alloc_f;
};

/* The overlap kept between neighbouring strokes (1 mil at start). */
extern int32_t FILL_OVERLAP;

/* A family filler: (symbol, tool limits, fill settings, symbol features, strokes) -> status. */
typedef int (*dml_fsymlib_filler_rtn)(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup,
                                      fill_setup *settings, dml_f_fill *f_fill, dml_fill_la_struc *la);

/* ---- Entries and shared pieces (dml_fsymlib_fill.cpp) ---- */

int dml__fsymlib_fill_sym(int jobid, sym_struc *sym_struc, int sym, const dml_fill_setup *dml_fill_setup,
                          dml_f_struc **f_p_p, int *num_f_p);
int dml__fsymlib_fill_sym_acc(int jobid, sym_struc *sym_struc, int sym, const dml_fill_setup *dml_fill_setup,
                              int accuracy, dml_f_struc **f_p_p, int *num_f_p);
int dml__fsymlib_la_init(dml_fill_la_struc *la, int n_alloc);
int dml__fsymlib_la_free(dml_fill_la_struc *la);
int dml__fsymlib_la_add(dml_fill_la_struc *la, const dml_fill_line *line, int block_size);
int dml__fsymlib_la_grow(dml_fill_la_struc *la, int n_alloc);
int dml__fsymlib_la_add_arr(dml_fill_la_struc *la, const dml_fill_line *lines, int n);
int dml__fsymlib_la_move(dml_fill_line *lines, int n, int dx, int dy);
int dml__fsymlib_fill_snap_size(double size, int up, int *out);
int dml__fsymlib_fill_size_ok(const sym_struc *sym_struc, int min_round, int min_square, int *ok_p);
int dml__fsymlib_fill_verify(const sym_struc *sym_struc, const dml_fill_la_struc *la, int tolerance, int *ok_p);
int dml__fsymlib_fill_count_islands(const dml_fill_la_struc *la, mat_cont_struc **cont_p, int *islands_p,
                                    int *holes_p);
int dml__fsymlib_la_to_feats(const dml_fill_la_struc *la, dml_f_struc **f_p_p, int *n_f_p, int *n_f_alloc_p);
int dml__fsymlib_fill_sym_feats(int jobid, sym_struc *sym_struc, int *sym_p, dml_f_fill *f_fill);
int dml__fsymlib_fill_use_feats(const dml_f_fill *f_fill, const dml_fill_setup *dml_fill_setup,
                                dml_f_struc **f_p_p, int *n_f_p, int *n_f_alloc_p, int *ok_p);
/* The module's surface fill line list (created on first use; null when that fails). */
fill_lines *dml__fsymlib_fill_lines(void);
/* The module's replacement array (created on first use; null when that fails). */
dml_fill_la_struc *dml__fsymlib_fill_repl(void);

/* ---- Round, box and donut layouts, the general fill (dml_fsymlib_fill_box.cpp) ---- */

int dml__fsymlib_fill_round(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                            dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_square(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_rect(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                           dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_rect_r(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_oval(const sym_struc *sym_struc, int kind, const dml_fill_setup *dml_fill_setup,
                           fill_setup *settings, dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_oval_h(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_donut_s(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_ellipse(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la);
/* Quarter bits: 1 lower-left, 2 upper-left, 8 upper-right, 16 lower-right. */
int dml__fsymlib_fill_quarters(const sym_struc *sym_struc, int quarter, const dml_fill_setup *dml_fill_setup,
                               fill_setup *settings, dml_fill_la_struc *la);
int dml__fsymlib_fill_chords(const sym_struc *sym_struc, int quarter, int a, dml_fill_la_struc *la);
int dml__fsymlib_fill_ring_quarters(const sym_struc *sym_struc, int quarter, int rad, int tolerance,
                                    dml_fill_la_struc *la);
int dml__fsymlib_fill_donut_r(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_ring(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, dml_fill_la_struc *la);
int dml__fsymlib_fill_arc(const mat_curve_struc *arc, int a, int delta, dml_fill_la_struc *la);
dml_fsymlib_build_rtn dml__fsymlib_fill_builder(int type);
int dml__fsymlib_fill_general(const sym_struc *sym_struc, fill_setup *settings, dml_fill_la_struc *la);
int dml__fsymlib_fill_cont_rotated(const mat_cont_struc *cont, fill_setup *settings, fill_lines *fl);

/* ---- Layouts from the symbol's outline (dml_fsymlib_fill_outline.cpp) ---- */

int dml__fsymlib_fill_diamond(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_octagon(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                              dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_rect_c(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                             dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_thermal_r(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_thermal_s(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_thermal_sr(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                 dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_thermal_rc(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                                 dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_morie(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup, fill_setup *settings,
                            dml_f_fill *f_fill, dml_fill_la_struc *la);
int dml__fsymlib_fill_thermal_s_one_spoke(const sym_struc *sym_struc, const dml_fill_setup *dml_fill_setup,
                                          dml_fill_la_struc *la);
/* e: ring width; iw, ih: inner sizes; tool: the square tool's side. */
int dml__fsymlib_fill_thermal_pieces(const dml_f_fill *f_fill, int e, int iw, int ih, int tool, dml_fill_la_struc *la);
/* The contour-parallel fill: max_shrink (> 0) bounds the depth of the offsets;
 * arc_limit below 0 also fills the middle, 0 or more skips it, and above 0
 * strokes arc edges only while 3 x arc_limit / 2 >= the pass's tool radius. */
int dml__fsymlib_fill_surfaces(const dml_f_fill *f_fill, const dml_fill_setup *dml_fill_setup, int max_shrink,
                               int arc_limit, dml_fill_la_struc *la);
int dml__fsymlib_fill_surface(const mat_cont_struc *contour, const dml_fill_setup *dml_fill_setup, int max_shrink,
                              int arc_limit, dml_fill_la_struc *la);
int dml__fsymlib_fill_poly(const mat_poly_struc *island, const dml_fill_setup *dml_fill_setup, int max_shrink,
                           int arc_limit, dml_fill_la_struc *la);
int dml__fsymlib_fill_poly_min_sin(const mat_poly_struc *poly, double *out);
int dml__fsymlib_fill_next_radius(double sin_half_fi, const dml_fill_setup *dml_fill_setup, int cur_r, int *out);
int dml__fsymlib_fill_poly_redo(const mat_poly_struc *island, const mat_poly_struc *previous, mat_poly_struc **new_p,
                                int shrink, int r, int rmax, int *r_p, int *shrink_p);
int dml__fsymlib_fill_poly_outline(const mat_poly_struc *poly, int r, int arc_limit, int delta, dml_fill_la_struc *la);
int dml__fsymlib_fill_arc_end(const mat_curve_struc *arc, int r, double m, int at_start, int *ok_p,
                              mat_curve_struc *out);
int dml__fsymlib_fill_poly_inside(const mat_poly_struc *poly, int r, dml_fill_la_struc *la);
int dml__fsymlib_fill_point_pairs(const mat_point_struc *pt, int num, int r, dml_fill_la_struc *la);
/* Replacement strokes: square strokes over the outline's straight parts. */
int dml__fsymlib_repl_strips(const dml_f_fill *f_fill, int width_limit, dml_fill_la_struc *repl);
int dml__fsymlib_repl_edges(const dml_f_fill *f_fill, const dml_fill_la_struc *la, dml_fill_la_struc *repl);
int dml__fsymlib_repl_merge(dml_fill_la_struc *repl);
int dml__fsymlib_repl_apply(dml_fill_la_struc *la, int axis_only, int inset, const dml_fill_la_struc *repl);
int dml__fsymlib_repl_thermal_square(const dml_f_fill *f_fill, int outer, int inner, dml_fill_la_struc *repl);
int dml__fsymlib_repl_thermal_box(const dml_f_fill *f_fill, int width, int inner_width, int height, int inner_height,
                                  dml_fill_la_struc *repl);

#endif

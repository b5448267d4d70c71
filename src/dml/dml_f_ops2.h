/* dml_f_ops2.h (included from dml.h)
 *     Feature operations on whole features and lists of them: breaking
 *     features into basic ones, symbol outlines and lines drawn with a
 *     special symbol (dml_f_break.cpp); the advanced criteria of the feature
 *     filter (dml_f_afilter.cpp); the slot histogram (dml_f_slot_hist.cpp);
 *     D-code and t-code lists (dml_f_codes.cpp); barcode strokes
 *     (dml_f_bar.cpp). Statuses are dml_f's 44000; 44001 a failed check or
 *     allocation. Arrays handed out are the caller's (dml__f_arr_free on
 *     feature arrays, then gen__mem_free). */
#ifndef JOX_DML_F_OPS2_H
#define JOX_DML_F_OPS2_H

/* ---- dml_f_break: breaking features, symbol outlines, special lines ---- */

/* A text is stroked (text_mode as dml__f_text_to_lines); a pad or line of a
 * special symbol is expanded through its symbol: one level (dml__f_break),
 * every level (dml__f_break_all), or one level (trav_mode 0) or every level
 * (1) through the given symbol word (dml__f_break_at). Any other feature
 * fails 45004. */
int dml__f_break(const dml_f_struc *f, int text_mode, dml_f_struc **f_arr_p, int *num_p);
int dml__f_break_at(const dml_f_struc *f, int sym, int text_mode, int trav_mode, dml_f_struc **f_arr_p,
                    int *num_p);
int dml__f_break_all(const dml_f_struc *f, int text_mode, dml_f_struc **f_arr_p, int *num_p);
/* The outline of a symbol, computed once in lyrid and kept in the symbol
 * layer's outline record: the contour is the layer's, not a copy. An empty
 * symbol gives a circle of radius 1 at the origin. */
int dml__f_sym_outline(int lyrid, int symid, mat_cont_struc **cont_p);
/* A line of a special symbol as its two end pads and a connecting feature
 * (one pad for a line of zero length); the array is the caller's. */
int dml__f_special_line_to_f(const dml_f_struc *sl, dml_f_struc **f_p, int *num_f_p);
/* A rectangle as one feature: a square line along its middle, or a surface
 * when the shorter side exceeds the largest symbol; *made_p 0 for an empty
 * rectangle. */
int dml__f_rect_to_f(dml_f_struc *f, int x1, int y1, int x2, int y2, int negative, int *made_p);
/* The pieces of a special pad or line placed as the feature, read through
 * the given symbol word: mode 0 one level, 1 every level. */
int dml__ftravel_break_at(const dml_f_struc *f, int sym, int zero, int mode, dml_f_struc **f_p, int *num_f_p);

/* ---- dml_f_afilter: advanced feature filter criteria ---- */

int dml__f_a_filter_touch(int lyrid, const dml_f_struc *f, const struct a_filter *a_filter, uint8_t *found_p);
/* Whether the feature's outline touches a feature of the other layer (-1:
 * never), through the full system's connectivity builder (mode 1 tbsm, 0
 * drilled), which finds nothing here. */
int dml__f_touch_tbsm(int lyrid, int other, const dml_f_struc *f, int *touched_p);
int dml__f_touch_drilled(int lyrid, int other, const dml_f_struc *f, int *touched_p);
int dml__f_touch_fcb(int other, const mat_shape_struc *shape, int mode, int *touched_p);
/* Signal, power-ground or mixed; on the top or bottom side; both. */
int dml__f_lyr_is_copper(int lyrid, int *flag_p);
int dml__f_lyr_is_outer(int lyrid, int *flag_p);
int dml__f_lyr_is_outer_copper(int lyrid, int *flag_p);
/* Touch modes: 0 refuse, 1 must not touch, 2 must touch, 3 no test. */
int dml__f_touch_is_reject(int mode);
int dml__f_touch_is_free(int mode);
int dml__f_touch_is_touch(int mode);
int dml__f_touch_is_set(int mode);
int dml__f_len_ang_line(const dml_f_struc *f, int min_len, int max_len, double min_angle, double max_angle,
                        uint8_t *pass_p);
int dml__f_len_ang_oval(const dml_f_struc *f, int min_len, int max_len, double min_angle, double max_angle,
                        uint8_t *pass_p);
int dml__f_len_in_range(int len, int min, int max);
int dml__f_ang_in_range(double angle, double min, double max);

/* ---- dml_f_slot_hist: the slot (lines) histogram ---- */

/* One group of slots: type line or (oval) pad, count, symbol kind and word,
 * polarity, and the length (units) and direction (degrees) ranges. */
struct l_hist {
    int32_t type;
    int32_t count;
    int32_t sym_type;
    int32_t sym;
    int32_t negative;
    int32_t min_len, max_len;
    double min_angle, max_angle;
};

/* The slots of the layers (drill: grouped by length within 30 units and
 * direction within 0.05 degree; other layers: by twelve bins of each
 * layer's length range, slots of zero length left out), sorted by symbol
 * then polarity; the list is the caller's. */
int dml__f_lhist_lyrs(const int *lyrids, int num_lyrids, const f_filter *filter, int find_mode, l_hist **l_hist_p,
                      int *num_l_hist_p, int *alloc_l_hist_p, uint8_t drill);
int dml__f_lhist_cmp(const void *p1, const void *p2);
int dml__f_is_line_or_oval(const dml_f_struc *f, uint8_t *flag_p);
int dml__f_filter_set_len_angle(int min_len, int max_len, double min_angle, double max_angle);

/* ---- dml_f_codes: D-code and t-code lists ---- */

/* A list of layer ids. */
struct dml_ids_struc {
    int *ids;
    int32_t num_ids;
};
/* One D-code: code, live features with it, usable (0 for a null input
 * symbol), symbol kind and word of the first feature (-1 when not kept). */
struct udcode {
    int32_t code;
    int32_t count;
    uint8_t usable;
    int32_t sym_type;
    int32_t sym;
};
/* One drill tool: t-code, feature count, round size of the first feature. */
struct tcode {
    int32_t code;
    int32_t count;
    int32_t size;
};
int dml__f_udcodes(const dml_ids_struc *ids, udcode **udcode_p, int *num_udcode_p);
int dml__f_udcodes_sym(const dml_ids_struc *ids, int mode, udcode **udcode_p, int *num_udcode_p);
int dml__f_udcodes_sym_lyr(int lyrid, int mode, udcode **udcode_p, int *num_udcode_p);
int dml__f_tcodes(int lyrid, tcode **tcode_p, int *num_tcode_p);
int dml__f_udcode_cmp(const void *p1, const void *p2);
int dml__f_tcode_cmp(const void *p1, const void *p2);

#endif

/* mat_fill.h
 *     Fill set-up and strokes, ellipses and barcodes (area header of mat.h).
 * Included in place by mat.h: callers include mat.h. */
#ifndef JOX_MAT_FILL_H
#define JOX_MAT_FILL_H

/* ==== mat_fill: fill setup, aperture sizes and the stroke container ==== */

#define MAT_FILL_STATUS_ARG 22001     /* mat_fill: failed check */
#define MAT_FILL_STATUS_ALLOC 22002   /* mat_fill: failed allocation */
#define MAT_FILL_STATUS_ATTEMPT 22003 /* mat_fill: a failed attempt of the slider or the border pass */
#define MAT_FILL_STATUS_CANCEL 22004  /* mat_fill: cancelled */

#define FL_MAGIC 120558
#define MAX_FIXED_NUM 300

/* Settings of a surface fill; every aperture size is a radius in system units.
 * tolerance sets the aperture grid (tolerance / 16, / 8 or / 2); 200 marks a
 * setup already on the metric grid. Owned by the caller, never freed by the fill. */
struct fill_setup {
    unsigned char use_index; /* grid index of the partition's edges */
    int32_t index_param[4];  /* handed to the grid index unchanged */
    unsigned char print;     /* dump an island whose fill failed */
    int32_t overlap;
    int32_t accuracy;
    int32_t min_round, max_round;   /* min_round > 0, max_round > min_round */
    int32_t min_square, max_square; /* max_square 0: no square apertures */
    int32_t tolerance;
    unsigned char use_arcs; /* keep an arc stroke as one arc record */
};

/* w: MAT_W_* (bit 0 the cap, the rest the aperture radius). A flash has ps == pe. */
struct fill_line {
    mat_point_struc ps, pe;
    int32_t w;
};

struct fill_arc {
    mat_point_struc ps, pe, pc;
    uint32_t cw; /* bit 0: clockwise */
    int32_t w;
};

/* Strokes of a fill. The caller owns the record; the arrays belong to it and
 * are released by mat__fill_lines_free. Both arrays grow by 1000 records. */
struct fill_lines {
    int32_t magic; /* FL_MAGIC once initialised */
    fill_line *lines;
    int32_t num, num_alloc;
    fill_arc *arcs;
    int32_t num_arcs, num_alloc_arcs;
};

/* The setup every filler reads; the fill installs the caller's record for the
 * island it fills, the entries without a setup argument install a default table. */
extern const fill_setup *mat_fill_cur_setup;
extern const fill_setup mat_fill_imperial_setup;
extern const fill_setup mat_fill_metric_setup;

int mat__fill_setup_init(fill_setup *fill_setup, int units);
int mat__fill_min_aperture(int *r, int cap);
int mat__fill_aperture_setup(int *r, int dir, int size, int cap, const fill_setup *fill_setup);
int mat__fill_aperture(int *r, int dir, int size, int cap);
int mat__fill_aperture_ext(int *r, int dir, int size, int cap, const fill_setup *fill_setup);
void mat__fill_metric_grid(int size, int *lower_p, int *upper_p);
void mat__fill_setup_metric(fill_setup *fill_setup);
int mat__fill_metric_on(void);
int mat__fill_metric_off(void);
int mat__fill_set_fixed(const int32_t *fixed_rounds, int num_rounds, const int32_t *fixed_squares, int num_squares);

int mat__fill_lines_init(fill_lines *fl, int lines);
int mat__fill_lines_free(fill_lines *fl);
int mat__fill_add_line(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines);
int mat__fill_lines_add(int xs, int ys, int xe, int ye, int r, int cap, fill_lines *fill_lines);
int mat__fill_add_arc_record(int xs, int ys, int xc, int yc, int xe, int ye, int cw, int r, int cap,
                             fill_lines *fill_arcs);
int mat__fill_arc(int xc, int yc, int r, double diameter, double chord_angle, double start, double sweep,
                  int all_chords, fill_lines *fill_lines);
int mat__fill_add_arc(int xc, int yc, int r, double diameter, double chord_angle, double start, double sweep,
                      int all_chords, fill_lines *fill_lines);
int mat__fill_lines_rotate(fill_lines *fl, double degrees);

/* ==== mat_fill_ellipse: ellipse by stadium strokes ==== */

int mat__fill_ellipse(int width, int height, int tolerance, fill_lines *fill_lines, mat_cont_struc **result);
int mat__fill_ellipse_lines(int width, int height, int tolerance, fill_lines *fill_lines);
int mat__fill_ellipse_axes(int width, int height, int tolerance, fill_lines *fill_lines);
int mat__fill_ellipse_refine(int r_w, int r_h, int x1, int y1, const fill_line *stroke1, int x2, int y2,
                             const fill_line *stroke2, int tolerance, fill_lines *fill_lines);
int mat__fill_ellipse_stadium(int r_w, int r_h, int r, int *half_length_p, int *radius_p);
int mat__fill_ellipse_tangent_point(int r_w, int r_h, int x1, int y1, int x2, int y2, int *x_p, int *y_p,
                                    int *dist_p);
int mat__fill_ellipse_slope_point(int r_w, int r_h, int x1, int y1, int x2, int y2, int *x_p, int *y_p);
int mat__fill_point_line_dist(const mat_point_struc *pt, const mat_point_struc *ps, const mat_point_struc *pe,
                              int *dist_p);

/* ==== mat_bar: barcode bars ==== */

#define MAT_BAR_STATUS_ARG 272001   /* mat_bar: failed check */
#define MAT_BAR_STATUS_ALLOC 272002 /* mat_bar: failed allocation */
#define MAT_BAR_STATUS_CHAR 272003  /* mat_bar: a character that cannot be encoded */

#define MAT_BAR_CODE39 1       /* Code 39 */
#define MAT_BAR_CODE39_ASCII 2 /* Full ASCII Code 39 */

/* A barcode as the caller asks for it. */
struct mat_barcode_struc {
    int32_t type;       /* MAT_BAR_CODE39, MAT_BAR_CODE39_ASCII */
    int32_t height;     /* of the bars */
    int32_t width_mode; /* 0 narrow 100; 1 whole width; 2 width of one character; 3, 4 narrow width */
    int32_t width;      /* the value the width mode reads */
    int32_t ratio;      /* wide to narrow; 0 or less: 3 */
    unsigned char check;      /* add the mod 43 check character */
    unsigned char substitute; /* encode a space for a character outside the table */
};

int mat__bar_shapes(const char *text, const mat_barcode_struc *barc, int *num_shape_p, mat_shape_struc **shape_p,
                    char *text_buf, mat_shape_struc *bb_r);

#endif

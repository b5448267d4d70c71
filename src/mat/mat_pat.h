/* mat_pat.h
 *     Pattern fill: a contour covered with copies of a pattern of shapes on a
 *     grid of cells; the occupancy bitmap of the cells, its region colouring,
 *     the trace of the contour through the cells, the primary fill of whole
 *     copies and the secondary fill of the border cells, the side of a shape
 *     against one contour edge, and the cutting and clipping of shapes at the
 *     border (area header of mat.h).
 * Included in place by mat.h: callers include mat.h.
 *
 * Contract: every output array (shapes, contours, bitmaps, trace buffers)
 * belongs to the caller; a contour shape owns its contour. The caller's
 * contour and pattern are never changed. Module state (pattern box, large
 * pattern flag, display routine, intersection set, pixel stack) makes the
 * fill non-reentrant: one pattern fill at a time. Statuses 25001 (a few
 * structural checks) and 25002 (every other failed check or allocation). */
#ifndef JOX_MAT_PAT_H
#define JOX_MAT_PAT_H

#define MAT_PAT_EPS 2 /* the pattern fill's smallest step and tolerance, units */

#define BMP_PIXEL_BUSY 255
#define BMP_PIXEL_FREE 0

/* Relation of a shape to a contour edge or to the island. */
#define MAT_PAT_REL_IN 0
#define MAT_PAT_REL_OUT 1
#define MAT_PAT_REL_CROSS 2
#define MAT_PAT_REL_UNDEF 3

struct mat_pat_struc {
    mat_shape_struc *shapes; /* line, circle, square, rect or cont */
    int32_t n_shapes;
    int32_t dx, dy; /* grid step, each above MAT_PAT_EPS */
};

struct mat_pat_const_struc {
    int32_t cont_margin;   /* island outlines, biased by 1000 (1000: unchanged) */
    int32_t island_margin; /* holes, biased by 1000 */
    int32_t cont_border;   /* ring inside each island outline, 0 none */
    int32_t island_border; /* ring around each hole, 0 none */
    unsigned char keep_partial;
    unsigned char cut_at_border;
    mat_point_struc origin;
};

/* Optional display routine: a rectangle shape and a colour code. */
typedef int (*mat_pat_disp_rtn)(const mat_shape_struc *rect, int color);

/* Occupancy bitmap: one bit per cell, pixel id = row * n_cols + col, bit
 * (id mod 8) of byte (id / 8); column 1, row 1 starts at (x0, y0). */
struct mat_pat_bmp_struc {
    unsigned char *bmp;
    int32_t dx, dy;
    int32_t n_cols, n_row;
    int32_t x0, y0;
    int32_t bmp_length;
    int32_t row_bytes;
    int32_t max_id;
};

struct mat_pat_rect_struc {
    int32_t x, y, w, h;
};

/* Grid rectangle of one polygon of an island; a replacement polygon (a
 * one-circle polygon split in two) is owned by the list. */
struct mat_pat_r2p_struc {
    mat_pat_rect_struc r;
    mat_poly_struc *poly;
    unsigned char owns_poly;
};

struct mat_pat_trace_struc {
    unsigned char mark; /* 0, or '1' for a repeated entry */
    int32_t x, y;       /* lower-left corner of the cell */
    int32_t row, col, id;
    int32_t edge;
    double dist; /* along the contour */
    const mat_poly_struc *poly;
};

struct mat_pat_sa_struc {
    int32_t n, n_alloc;
    mat_shape_struc *s;
};

/* The polygon list of a contour (mat__cont_poly_list), freed with the record. */
struct mat_pat_poly_list {
    mat_cont_poly_ref *list = NULL;
    int num = 0;
    ~mat_pat_poly_list()
    {
        if (L_PTR(list))
            GEN_FREE(list);
    }
};

/* ---- module state ---- */
extern int PAT_W, PAT_H;
extern unsigned char LARGE_PATTERN;

/* ==== mat_pat: entry, island fill, working pattern ==== */

int mat__pat_fill(const mat_cont_struc *in_cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                  mat_shape_struc **fill_shape_p, int *num_fill_shape_p, mat_shape_struc **border_shape_p,
                  int *num_border_shape_p, mat_pat_disp_rtn disp_shape_ptr);
int mat__pat_fill_island(mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                         const mat_point_struc *origin, mat_shape_struc **fill_shape_p, int *num_fill_shape_p,
                         mat_shape_struc **border_shape_p, int *num_border_shape_p, mat_pat_disp_rtn disp_shape_ptr);
int mat__pat_extent(const mat_pat_struc *pat, mat_point_struc *ll_p);
int mat__pat_normalize(const mat_cont_struc *cont, const mat_pat_struc *pat, int tile, mat_pat_struc *dpat);
int mat__pat_tile(const mat_pat_struc *pat, mat_pat_struc *new_pat);
int mat__pat_shape_move(const mat_shape_struc *src, int x, int y, mat_shape_struc *dst);
int mat__pat_shapes_move(mat_shape_struc *shapes, int n, int x, int y);
int mat__pat_free(mat_pat_struc *pat);
/* Frees the contours of the contour shapes of an array and the array. */
int mat__pat_shapes_free(mat_shape_struc *shapes, int n);

/* ==== mat_pat_bitmap: occupancy bitmap ==== */

int mat__pat_bmp_init(const mat_pat_r2p_struc *r2p, int dx, int dy, unsigned char color, mat_pat_bmp_struc *bmp_p);
int mat__pat_bmp_free(mat_pat_bmp_struc *bmp);
int mat__pat_bmp_copy(const mat_pat_bmp_struc *bmp, mat_pat_bmp_struc *bmp_p);
void mat__pat_bmp_set(int id, mat_pat_bmp_struc *bmp, unsigned char color);
unsigned char mat__pat_bmp_get(int id, const mat_pat_bmp_struc *bmp);
void mat__pat_bmp_row_col(const mat_pat_bmp_struc *bmp, int id, int *row_p, int *col_p);
int mat__pat_bmp_rect(const mat_pat_bmp_struc *bmp, int id, mat_pat_rect_struc *rect);
int mat__pat_bmp_id(const mat_pat_bmp_struc *bmp, const mat_point_struc *p, int *id_p);
int mat__pat_bmp_snap(const mat_pat_bmp_struc *bmp, const mat_point_struc *p, mat_point_struc *llc);
int mat__pat_bmp_byte_id(int byte);
int mat__pat_bmp_turn(const mat_pat_bmp_struc *bmp, int center_id, int neighbour_id, int cw, int n_dir, int *move_x,
                      int *move_y);
int mat__pat_bmp_turn_cw(const mat_pat_bmp_struc *bmp, int center_id, int neighbour_id, int *move_x, int *move_y);
int mat__pat_bmp_turn_ccw(const mat_pat_bmp_struc *bmp, int center_id, int neighbour_id, int *move_x, int *move_y);
int mat__pat_bmp_add(mat_pat_bmp_struc *add_to, const mat_pat_bmp_struc *add_me);
int mat__pat_bmp_or_marks(mat_pat_bmp_struc *add_to, const mat_pat_bmp_struc *add_me, unsigned char a,
                          unsigned char b);
int mat__pat_show_pixel(const mat_pat_bmp_struc *bmp, int id, double scale, int color);
int mat__pat_show_bmp(const mat_pat_bmp_struc *bmp);
/* The display routine of the running fill (null: nothing is shown). */
void mat__pat_disp_set(mat_pat_disp_rtn disp);
mat_pat_disp_rtn mat__pat_disp_get(void);

/* ==== mat_pat_bitmap: region fill and colouring ==== */

int mat__pat_stack_init(int64_t capacity, int first_id, int second_id);
int mat__pat_stack_push(int id, unsigned char counter);
int mat__pat_stack_pop(int *id_p, unsigned char *counter_p);
void mat__pat_stack_free(void);
int mat__pat_bmp_flood(mat_pat_bmp_struc *bmp_p, int start_id, int prev_id, unsigned char paint, unsigned char match,
                       int disp_code);
int mat__pat_bmp_colour(mat_pat_bmp_struc *bmp_p, unsigned char ext_color, unsigned char int_color, int is_island,
                        const mat_pat_trace_struc *trc, int n_trace);
int mat__pat_bmp_pockets(mat_pat_bmp_struc *bmp_p, unsigned char ext_color, unsigned char int_color, int is_island,
                         int n_trace, const mat_pat_trace_struc *trc, int disp_code);

/* ==== mat_pat_trace: contour trace through the cells ==== */

int mat__pat_trace_build(mat_pat_r2p_struc *r2p, int num_r2p, int dx, int dy, mat_pat_bmp_struc *bmp_p,
                         mat_pat_trace_struc **trace_buf_p, int *num_trace_p);
int mat__pat_trace_poly(const mat_poly_struc *poly, mat_pat_bmp_struc *bmp, unsigned char color, double dist0,
                        mat_pat_trace_struc **trace_buf_p, int *num_trace_p, int *size_trace_p);
int mat__pat_trace_edge(const mat_cont_struc *edge, int edge_ind, double dist0, const mat_poly_struc *poly,
                        mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trace_buf,
                        int *num_trace_p, int *size_trace_p);
int mat__pat_trace_seg(const mat_cont_struc *seg, int edge_ind, double dist0, const mat_poly_struc *poly,
                       mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trace_buf,
                       int *num_trace_p, int *size_trace_p);
int mat__pat_trace_curve(const mat_cont_struc *curve, int edge_ind, double dist0, const mat_poly_struc *poly,
                         mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trace_buf,
                         int *num_trace_p, int *size_trace_p);
int mat__pat_trace_point(const mat_point_struc *p, int edge_ind, double dist, const mat_poly_struc *poly,
                         mat_pat_bmp_struc *bmp, unsigned char color, mat_pat_trace_struc **trc_p, int *n_trace_p,
                         int *size_trace_p);
int mat__pat_curve_exit(const mat_pat_rect_struc *rr, const mat_curve_struc *curve, mat_point_struc *exit_point_p,
                        double *len_p);
int mat__pat_curve_side(const mat_seg_struc *side, const mat_curve_struc *curve, mat_point_struc *p_p,
                        double *len_p);
int mat__pat_edge_length(const mat_cont_struc *edge, double *len_p);
int mat__pat_poly_perimeter(const mat_poly_struc *poly, double *perim_p);
int mat__pat_trace_cmp(const mat_pat_trace_struc *a, const mat_pat_trace_struc *b);
int mat__pat_trace_dist_cmp(const mat_pat_trace_struc *a, const mat_pat_trace_struc *b);
int mat__pat_trace_sort(mat_pat_trace_struc *trc, int n);
int mat__pat_trace_unique(mat_pat_trace_struc *trc, int *n_p);
int mat__pat_trace_poly_unique(mat_pat_trace_struc *trc, int *n_p, int window);
int mat__pat_show_trace(const mat_pat_trace_struc *trc, int n);
/* Entries of a trace buffer of one cell box: the 64-bit size, 25002 above MAXINT. */
int mat__pat_trace_size(double perim, int dx, int dy, int *size_p);
void mat__pat_ip_release(void);

/* ==== mat_pat_side: side of a shape against one contour edge ==== */

int mat__pat_edge_relation(const mat_shape_struc *sh, const mat_cont_struc *edge, int *rel_p);
int mat__pat_seg_relation(const mat_shape_struc *sh, const mat_cont_struc *seg, int *rel_p);
int mat__pat_curve_relation(const mat_shape_struc *sh, const mat_cont_struc *curve, int *rel);
int mat__pat_seg_project(const mat_cont_struc *s, const mat_point_struc *p, mat_point_struc *p_p,
                         unsigned char *inside);

/* ==== mat_pat_cut: cutting and clipping at the border ==== */

int mat__pat_cut_shapes(const mat_cont_struc *cont, mat_shape_struc **fill_shape_p, int *c_shape_p, int *n_alloc_p,
                        const mat_shape_struc *cut_shape, int n_cut);
int mat__pat_lines_clip(mat_pat_sa_struc *la, const mat_cont_struc *cont, mat_pat_sa_struc *lines_p);
int mat__pat_line_clip(const mat_shape_struc *line, int rel, const mat_cont_struc *cont, int num_pt,
                       const mat_point_struc *pt, mat_pat_sa_struc *lines_p);
int mat__pat_line_cmp(const mat_shape_struc *a, const mat_shape_struc *b);

/* ==== mat_pat_second: secondary fill and shape arrays ==== */

int mat__pat_secondary_fill(const mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                            const mat_pat_trace_struc *trace_buffer, int n_trace, int dx, int dy,
                            mat_shape_struc **fill_shape_p, int *num_fill_shape_p);
int mat__pat_cell_fill(const mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                       const mat_pat_trace_struc *trace_buffer, int n_trace, int dx, int dy,
                       mat_pat_sa_struc *fill_shape_p, mat_pat_sa_struc *cut_shape_p, mat_pat_sa_struc *line_shape_p);
int mat__pat_cell_crossing(const mat_pat_trace_struc *trace_buffer, int dx, int dy, int *is_crossing_p);
int mat__pat_cell_shape(const mat_shape_struc *s, int x, int y, const mat_cont_struc *cont,
                        const mat_pat_const_struc *pat_const, const mat_pat_trace_struc *trace_buffer, int n_trace,
                        int is_crossing, mat_pat_sa_struc *cut_shape_p, mat_pat_sa_struc *fill_shape, int *n);
int mat__pat_shape_relation(const mat_shape_struc *cur_pat, const mat_cont_struc *cont,
                            const mat_pat_trace_struc *trace_buffer, int n_trace, int is_crossing, int *rel);
int mat__pat_sa_init(mat_pat_sa_struc *sa, int n_alloc);
int mat__pat_sa_resize(mat_pat_sa_struc *sa, int n_alloc);
int mat__pat_sa_add(mat_pat_sa_struc *sa, const mat_shape_struc *s, int block_size);
int mat__pat_sa_free(mat_pat_sa_struc *sa);

/* ==== mat_pat_prep: contour preparation and border rings ==== */

int mat__pat_circle_split(const mat_cont_struc *edge, mat_poly_struc **poly_p);
int mat__pat_poly_add(const mat_poly_struc *poly, mat_cont_struc **new_cont_p);
int mat__pat_cont_prepare(const mat_cont_struc *cont, mat_cont_struc **cont_p);
int mat__pat_cont_margins(const mat_cont_struc *cont, const mat_pat_const_struc *pat_const,
                          mat_cont_struc **new_cont_p);
int mat__pat_borders(const mat_cont_struc *cont, const mat_pat_const_struc *pat_const, mat_pat_sa_struc *border_p);
int mat__pat_border_island(const mat_poly_struc *poly, int width, mat_pat_sa_struc *border_p);
int mat__pat_ring(const mat_poly_struc *poly, int width, mat_cont_struc **ring_p);
int mat__pat_rings_merge(mat_cont_struc **cont, int n, mat_cont_struc **cont_p);
int mat__pat_cont_polys(const mat_cont_struc *cont, int is_island, mat_poly_struc ***cont_set_p, int *n_p,
                        int *n_alloc_p);
int mat__pat_cont_to_shapes(const mat_cont_struc *cont, mat_pat_sa_struc *shapes_p);

/* ==== mat_pat_grid: grid and primary fill ==== */

int mat__pat_r2p_build(const mat_cont_struc *cont, const mat_point_struc *origin, int cw, int ch,
                       mat_pat_r2p_struc **r2p_p, int *num_r2p_p);
int mat__pat_r2p_free(mat_pat_r2p_struc *r2p, int num_r2p);
int mat__pat_primary_fill(const mat_pat_struc *pat, const mat_pat_bmp_struc *bmp, const mat_pat_const_struc *pat_const,
                          mat_shape_struc **fill_shape_p, int *num_fill_shape_p);

#endif

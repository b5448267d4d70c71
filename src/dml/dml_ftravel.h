/* dml_ftravel.h (included from dml.h)
 *     Layer traversal: every feature of a layer as the finished step shows it
 *     (nested step-and-repeat, special symbols, stroked texts) handed to a
 *     routine of the caller, collected into a new array, or turned into
 *     batches of drawing primitives for the feature renderer.
 * Statuses: dml_ftravel 45000. The traversal never changes the layer; arrays
 * it hands out belong to the caller (dml__f_arr_free, then gen__mem_free).
 * The drawing batch and the vertex list are module-wide: one layer drawing
 * at a time. */
#ifndef JOX_DML_FTRAVEL_H
#define JOX_DML_FTRAVEL_H

#define DML_FTRAVEL_STATUS_ARG 45001         /* failed check or allocation */
#define DML_FTRAVEL_STATUS_NOT_LYR 45002     /* the travelled entity is not a layer */
#define DML_FTRAVEL_STATUS_IND 45003         /* an index-list entry outside the layer */
#define DML_FTRAVEL_STATUS_NOT_SPECIAL 45004 /* breaking a feature whose symbol is not special */

/* The kinds of a surface fill record; 2 asks the traversal for outlines. */
#define DML_FILL_SOLID 0
#define DML_FILL_PAT 1
#define DML_FILL_OUTLINE 2

/* How a surface is filled (the surface fill's record): a stroke fill when
 * type is DML_FILL_SOLID and solid is 1, with apertures from brush; a
 * pattern of a symbol when type is DML_FILL_PAT. */
struct dml_fill_struc {
    int32_t type;
    int32_t origin; /* pattern origin: 0 the step datum, 1 the surface's lower-left corner */
    int32_t dx, dy;
    int32_t solid;
    int32_t brush;
    uint8_t arcs;
    int32_t pat_sym_type, pat_sym;
    int32_t pat_val1, pat_val2;
    uint8_t pat_flag1, pat_flag2;
    uint8_t outline;
    int32_t outline_width;
    uint8_t outline_inv;
};

/* ---- dml_f_fill: surface fill ---- */

#define DML_F_STATUS_PAT_SYM 44028   /* a pattern symbol with an arc, or a small one with a surface */
#define DML_F_STATUS_PAT_NEG 44029   /* a pattern symbol with a negative feature */
#define DML_F_STATUS_PAT_EMPTY 44030 /* a pattern symbol without features or without area */
#define DML_CONT_STATUS_ARG 53001    /* dml_cont: not a legal contour */

/* A surface as new features (strokes or pattern copies) by the fill record;
 * id: the layer or step whose datum is the pattern origin, -1 for (0, 0).
 * The array is the caller's: dml__f_arr_free, then gen__mem_free. A failed
 * fill reports "unable to fill surface at: ..." (ERROR). */
int dml__f_surface_fill(int id, const dml_f_struc *f_surface, const dml_fill_struc *fill, dml_f_struc **f_p,
                        int *num_f_p);
/* The stroke-fill setup a solid fill record gives. */
int dml__f_surface_fill_setup(const dml_fill_struc *fill, fill_setup *setup);
/* One solid-fill try at a rotation in degrees (22004 when cancelled). */
int dml__f_surface_fill_lines(const dml_f_struc *f_surface, fill_setup *setup, double angle, dml_f_struc **f_p,
                              int *num_f_p);
/* The pattern fill of a contour with features of polarity pol. */
int dml__f_surface_fill_pat(int id, const mat_cont_struc *cont, const dml_fill_struc *fill, int pol,
                            dml_f_struc **f_p, int *num_f_p);
/* 0 when the symbol may serve as a pattern, else 44028, 44029 or 44030. */
int dml__f_pat_sym_check(int sym_type, int sym);
/* The legal contour (or polygon) of a surface with its record count (size
 * optional); 53001 when it is not legal. */
int dml__cont_count(const mat_cont_struc *contour, const mat_cont_struc **contour_p, int *size_p);
/* The holes of the surfaces a travel mode picks (mode 2: of list). */
int dml__cont_count_holes(int lyrid, int mode, const ind_str *list, int *num_holes_p);

/* The tool sizes of a standard-symbol fill. */
typedef fill_setup dml_fill_setup;

/* Called with each travelled feature: f may be read, never kept; trans is
 * still to be applied to f (null: f is in place); lyrid holds f. A non-zero
 * status ends the traversal. */
typedef int (*dml_ftravel_rtn)(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data);

/* The settings of one traversal: the caller clears the whole record and sets
 * what it needs (a cleared field is off). */
struct dml_ftravel_struc {
    uint8_t sr_travel;      /* the nested steps too (modes 0 and 4) */
    uint8_t skip_sr_leaves; /* a nested step without lines of its own adds nothing */
    uint8_t break_sym;      /* special-symbol pads into the symbol's features */
    uint8_t break_text;     /* texts into stroke lines */
    int32_t text_mode;      /* 1 the literal string, else dynamic fields expanded */
    uint8_t no_f_dup;       /* no copy: the feature with its transform */
    uint8_t no_trans;       /* every feature untransformed, transform null */
    uint8_t sr_only;        /* only the nested steps contribute */
    uint8_t break_nested_only;
    uint8_t sr_once;        /* each distinct nested step once, at the parent's transform */
    mat_limits_struc *window;
    int32_t mode;           /* 0 all, 1 selected, 2 the list ind, 4 selected with nested steps */
    ind_str *ind;
    int32_t scale_mode;     /* 0 none, 1 all, 2 without .out_scale, 3 with it (inverse factors) */
    double xscale, yscale;
    uint8_t scale_center;
    int32_t x_center, y_center;
    dml_fill_struc fill;
    uint8_t enlarge;
    int32_t comp[DML_F_TYPES_LEN]; /* enlargement by feature type */
    uint8_t arc_to_segs;
    uint8_t out_attr;       /* honour .out_break and .out_scale */
    uint8_t fill_std_sym;
    dml_fill_setup sym_fill_setup;
    uint8_t sym_f;          /* a layer's single stored feature instead of its array */
    int32_t text_lyr_set;
    int32_t text_lyrid;
    uint8_t with_extended;
    void *user_data;
    dml_ftravel_rtn cb;
    uint8_t sym_lines_as_pads;
    uint8_t ind_as_data;    /* user data: the current feature's index word */
};

int dml__ftravel_lyr(int lyrid, dml_ftravel_struc *ftravel, const mat_trans_struc *trans);
int dml__ftravel_sr_lyr(const dml_sr_line_struc *sr_line, const char *lyr_name, int *lyrid_p);
int dml__ftravel_collect(int lyrid, dml_ftravel_struc *ftravel, dml_f_struc **f_p, int *num_f_p);
int dml__ftravel_collect_lyrs(int lyrid, dml_ftravel_struc *ftravel, dml_f_struc **f_p, int *num_f_p,
                              int **lyrids_p, int *num_lyrids_p);
int dml__ftravel_break_special(const dml_f_struc *f, int sym_f, dml_f_struc **f_p, int *num_f_p);
int dml__ftravel_break_special_ext(const dml_f_struc *f, int text_lyrid, int sym_f, int arc_to_segs,
                                   dml_f_struc **f_p, int *num_f_p);

/* ---- Drawing traversal (dml_ftravel_draw.cpp) ---- */

/* One group of shapes of equal kind and key (diameter, side or width). */
struct gdm_draw_sub {
    int32_t size;
    mat_shape_struc *elem;
    int32_t num, alloc;
};

/* Groups sorted by key, with the last key looked up (-1 when reset). */
struct gdm_draw_list {
    gdm_draw_sub *elem;
    int32_t num, alloc;
    int32_t last_size, last_ind;
};

/* Polygon record flags (first word of each record of the polygon buffer). */
#define GDM_POLY_FIRST 1  /* first polygon of a surface */
#define GDM_POLY_HOLES 2  /* on the first polygon: the surface has a hole */
#define GDM_POLY_SYM 4    /* on the first polygon: the symbol word is not 0 */
#define GDM_POLY_ISLAND 8 /* the polygon is an island */

/* The primitives of one polarity. The polygon buffer holds records of
 * {flags, n, symbol word, reserved} followed by n points, lengths in 8-byte
 * units (two words). */
struct gdm_draw_batch {
    int32_t count;
    gdm_draw_list circles;    /* key: diameter */
    gdm_draw_list rects;      /* key: side */
    gdm_draw_list segs_round; /* key: width, 0 hairlines */
    gdm_draw_list segs_flat;  /* key: width */
    gdm_draw_list arcs;       /* key: width, 0 hairlines */
    mat_shape_struc *boxes;
    int32_t num_boxes, alloc_boxes;
    int32_t *poly;
    int32_t poly_len, poly_alloc;
};

/* Draws one full batch: polarity 0 positive, 1 negative. */
typedef int (*dml_ftravel_batch_rtn)(gdm_draw_batch *batch, int polarity, void *user_data, int show_vertices);

#define DML_FTRAVEL_FLUSH_COUNT 199999 /* a batch above this many primitives is flushed */

int dml__ftravel_draw(int lyrid, const dml_ftravel_struc *ftravel, const mat_trans_struc *trans, int w2px,
                      int w1px, int rout_width, int w2px_pad, int w3px, int width_code, double ratio,
                      dml_ftravel_batch_rtn batch_rtn, int show_vertices, int partition);
int dml__ftravel_vert_clear(void);
int dml__ftravel_vert_free(void);
int dml__ftravel_vert_next(mat_point_struc *vert_p, int *current_p, int *no_more_p);

/* ---- Callees the traversal reaches in other modules (full-system stubs in
 * dml_stubs.cpp) ---- */

int dml__f_special_line_to_f(const dml_f_struc *sl, dml_f_struc **f_p, int *num_f_p);
int dml__fcg_get_sel_f_by_f(int lyrid, int f_ind, int flags, ind_str *list);
int dml__fcg_get_f_by_fc(int lyrid, int index, dml_f_struc *f);

#endif

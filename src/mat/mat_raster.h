/* mat_raster.h
 *     The run-length rasteriser and fast contourization (area header of mat.h).
 *     A raster set, addressed by an integer handle, collects shapes with
 *     polarities and then yields horizontal scan lines of covered runs, one
 *     slice of lines at a time. Fast contourization rasterises cont_op arrays,
 *     traces the outline of the covered cells, smooths its staircase and
 *     assembles the closed chains into islands and holes.
 * Statuses: mat_raster 26001 (bad argument or state), 26002 (allocation);
 * mat_blaze 277001 (bad argument or inconsistency), 277002 (allocation),
 * 277003 (cancelled through the progress frames).
 * Included in place by mat.h: callers include mat.h. */
#ifndef JOX_MAT_RASTER_H
#define JOX_MAT_RASTER_H

/* ==== mat_raster: run-length rasteriser ==== */

#define MAT_RASTER_STATUS_ARG 26001
#define MAT_RASTER_STATUS_ALLOC 26002
#define MAT_RASTER_RSD_BASE 141090 /* handle of the first descriptor */

/* The caller's settings, copied into the set at open. */
struct mat_raster_setup_struc {
    mat_limits_struc limits; /* window: runs clipped to x_min..x_max, lines over y_min..y_max */
    int resolution;          /* distance between scan lines; not 0 */
    int circle_quantum;      /* radius classes of the circle templates */
    int lines_per_slice;     /* 0: 256 */
    int shapes_hint;         /* initial size of the shape array; -1: 1000 */
    uint8_t positive_runs;   /* 1 covered runs, 0 the uncovered parts of the window */
};

/* One input shape: a plain shape (kind 1) or a symbol instance (kind 0). */
struct mat_raster_shape_struc {
    char polarity; /* non-zero adds area, 0 removes it */
    int kind;
    union {
        mat_shape_struc shape;
        struct {
            int x, y; /* the instance's origin */
            int sym;  /* symbol number */
        } sym;
    } s;
};

struct mat_raster_run_struc {
    int start, end; /* start < end */
};

/* An output scan line, owned by the set; valid until the next call on it. */
struct mat_raster_line_struc {
    int num_runs;
    int alloc_runs;
    int y; /* the line's centre */
    mat_raster_run_struc *runs; /* ascending, not overlapping */
};

/* Calling order: open, add every shape, next_line until it yields NULL, close.
 * Close may come at any time. */
int mat__raster_open(const mat_raster_setup_struc *setup_st, int *rsd_p);
int mat__raster_add_shape(int rsd, const mat_raster_shape_struc *shape_p);
int mat__raster_next_line(int rsd, mat_raster_line_struc **line_p);
int mat__raster_close(int rsd);

/* ---- mat_raster symbols: run maps placed by instances ---- */

/* The shapes of one symbol (number sym, from 0), limits relative to its origin. */
struct mat_raster_sym_shapes_struc {
    int sym;
    int num_shapes;
    mat_raster_shape_struc *shapes;
    mat_limits_struc limits;
};

/* mat__raster_add_symbol rasterises one symbol into its run map (once per
 * number); mat__raster_add_symbols makes a table of num_syms maps and fills it
 * from num_shapes symbol records. A symbol is added before any instance that
 * refers to it. Both before the first line is asked for. */
int mat__raster_add_symbol(int rsd, const mat_raster_sym_shapes_struc *sym_shape);
int mat__raster_add_symbols(int rsd, int num_syms, int num_shapes, const mat_raster_sym_shapes_struc *sym_shapes);
/* The runs common to two lines into *int_line_p (y of the first line); its run
 * array is new and the caller frees it with GEN_FREE. */
int mat__raster_lines_and(const mat_raster_line_struc *line1_p, const mat_raster_line_struc *line2_p,
                          mat_raster_line_struc *int_line_p);

/* Debug dump: with MAT_RASTER_PRINT "1" at an open (and at every open after),
 * the set's input goes to a new private file of the temporary directory, whose
 * name is logged; the symbols as they are added, the other shapes when the
 * first line is asked for, and the file is then closed. */
const char *mat__raster_dump_name(void); /* the last dump file, "" before any */
void mat__raster_dump_reset(void);       /* switches the dump off again */

/* ==== mat_blaze: fast contourization ==== */

#define MAT_BLAZE_STATUS_ARG 277001
#define MAT_BLAZE_STATUS_ALLOC 277002
#define MAT_BLAZE_STATUS_CANCEL 277003

/* The shapes (operations union and difference only) merged into a new contour
 * of islands and holes at *res_cont_p, written only on success and owned by the
 * caller. setup NULL: the fast defaults (grid 632). The caller's shapes are not
 * changed. */
int mat__blaze_contourize(cont_op *ops, int num_ops, mat_cont_struc **res_cont_p, const cop_setup *setup);
/* Replaces the contour or checked polygon at *cont_p by its fast
 * contourization with simplify_tol accuracy; on failure *cont_p stays. */
int mat__blaze_recontourize(mat_cont_struc **cont_p, int accuracy);
/* The fast defaults: the contourization defaults with simplify_tol 2540 and
 * flatten_tol 200. */
const cop_setup *mat__blaze_setup_default(void);

#endif

/* dml_smd.h
 *     SMD pads: the records of pad construction from drawn outlines, the
 *     shape test against a connectivity layer, the rows formed by pad or pin
 *     rectangles, packages made of facing rows, the side of a pin within its
 *     package and a package's pitch. Included at the end of dml.h (after the
 *     EDA records). May call gen and mat. Statuses of module 213.
 *     Row and package arrays handed out belong to the caller (gen__mem_free);
 *     a group list is freed with dml__smd_groups_free. The module keeps
 *     scratch lists for the whole process, so it is not reentrant. */
#ifndef JOX_DML_SMD_H
#define JOX_DML_SMD_H

#include <cstdint>

#define DML_SMD_STATUS_ARG 213001      /* failed pointer, bound or precondition check */
#define DML_SMD_STATUS_ALLOC 213002    /* an array cannot be allocated or grow */
#define DML_SMD_STATUS_CANCEL 213003   /* the user cancelled a progress step */
#define DML_SMD_STATUS_TEMPLATE 213004 /* a template with more than one connected group */

/* Corner masks: a corner is exactly one; a pad built from corners holds the
 * union of those it used. */
#define COR_BOT_LEFT 1
#define COR_TOP_LEFT 2
#define COR_BOT_RIGHT 4
#define COR_TOP_RIGHT 8
#define COR_FREE 16 /* the corner is not used by a rectangle and no duplicate */

/* One corner of a stroke's limits box. */
struct dml_smd_corner_struc {
    int32_t x, y;
    union {
        uint8_t cor_mask; /* bits 0-3 the COR_* corner, bit 4 COR_FREE */
    } u;
    int32_t net;   /* connected net of the stroke that gave the corner */
    int32_t index; /* position in the sorted corner array */
};

/* Pad status: how a rectangle was found from corners (bits 0-2). */
#define DML_SMD_PAD_TWO 2   /* two corners of one side and the assumed width */
#define DML_SMD_PAD_THREE 3 /* three corners */
#define DML_SMD_PAD_FOUR 4  /* four corners, or a diagonal pair */

/* One rectangle found from corners. */
struct dml_smd_pad_struc {
    int32_t index;         /* position in the pad array */
    int32_t x, y;          /* centre */
    int32_t width, height; /* full sizes */
    int32_t net;
    uint8_t cor_mask; /* union of the corners used */
    uint8_t status;   /* DML_SMD_PAD_* */
};

/* A rectangle given to the row search and the pin side: lower-left corner
 * and sizes. */
struct dml_smd_rect_struc {
    int32_t x, y, w, h;
};

/* Row kinds (orientation). */
#define DML_SMD_ROW_HORIZ 0 /* along x: pads above or below a body */
#define DML_SMD_ROW_VERT 1  /* along y: pads left or right of a body */
#define DML_SMD_ROW_DIAG 2  /* slanted */

/* One row of rectangles: the line through its members' centres. */
struct dml_smd_row_struc {
    int32_t x1, y1, x2, y2;
    int32_t link;  /* package of the row, -1 while free */
    int32_t pitch; /* distance of neighbouring members; MAXINT for a slanted row */
    int16_t num;   /* members */
    struct {
        uint16_t orientation : 2; /* DML_SMD_ROW_* */
        uint16_t several : 1;     /* two or more members */
    } f;
};

/* One input rectangle while rows are searched (in input order and in two
 * sorted copies). */
struct dml_smd_row_pad_struc {
    int32_t index; /* position in the input */
    int32_t x, y;  /* centre (halves truncated) */
    int32_t width, height;
    int32_t row_num_vert, row_num_horiz, row_num_diag; /* -1: none */
    int32_t flags;                                     /* DML_SMD_ROW_PAD_COUNTS */
};
#define DML_SMD_ROW_PAD_COUNTS 1 /* cleared for a pad lying inside another */

/* Package kinds (bits 0-1 of the flags) and orientations (bits 2-3). */
#define DML_SMD_PKG_FOUR_ROWS 0
#define DML_SMD_PKG_TWO_ROWS 1
#define DML_SMD_PKG_TOP_BOTTOM 0 /* rows at top and bottom (and a four-row package) */
#define DML_SMD_PKG_LEFT_RIGHT 1 /* rows on the left and right */

/* A package made of facing rows. */
struct dml_smd_package_struc {
    int32_t x1, y1, x2, y2;
    int32_t cx, cy;                         /* centre of the box, halves truncated */
    int32_t ntop, nbottom, nleft, nright;   /* row indices, -1 where none */
    struct {
        uint16_t kind : 2;        /* DML_SMD_PKG_FOUR_ROWS, _TWO_ROWS */
        uint16_t orientation : 2; /* DML_SMD_PKG_TOP_BOTTOM, _LEFT_RIGHT */
        uint16_t alive : 1;       /* not merged into a four-row package */
    } flags;
};

/* Pin sides. */
#define DML_SMD_SIDE_NONE (-1)
#define DML_SMD_SIDE_TOP 0
#define DML_SMD_SIDE_BOTTOM 1
#define DML_SMD_SIDE_LEFT 2
#define DML_SMD_SIDE_RIGHT 3

/* The connectivity queries the shape test makes; tests hand in their own. */
struct dml_smd_fc_rtns_struc {
    int (*filter)(int fcid, const dml_fcg_query *query, ind_str *list);
    int (*get_shape)(int fcid, int item, mat_shape_struc *shape_p);
};

/* ---- dml_smd: shape test and groups ---- */

/* dml__smd_shape_on_layer
 *     Whether some item of the connectivity layer fcid contains the shape,
 *     slightly shrunk. Writes *found_p (0 or 1) and, when item_p is given, the
 *     item found (-1 for none). */
int dml__smd_shape_on_layer(const mat_shape_struc *shape, int fcid, int *item_p, int *found_p);
/* dml__smd_groups_free
 *     Frees each group's index list, then the array. */
int dml__smd_groups_free(gen_ind_list_struc *ind_lists, int num_ind_lists);
/* Replaces the connectivity queries of the shape test; null restores the
 * data model's own. */
int dml__smd_set_fc_rtns(const dml_smd_fc_rtns_struc *rtns);

/* ---- dml_smd: pad rows ---- */

/* dml__smd_pad_rows
 *     The rows among the rectangles (tolerances 50,800 across, 10,160 along,
 *     10,160 in spacing). rows_mode 0: horizontal and vertical rows; 1 also
 *     slanted rows. *rows_p gets an allocated array (null when none), owned
 *     by the caller, *num_rows_p its length. */
int dml__smd_pad_rows(const dml_smd_rect_struc *rects, int num_rects, int max_dist, dml_smd_row_struc **rows_p,
                      int *num_rows_p, int rows_mode);
/* The same with the across-size, along-size and spacing tolerances given. */
int dml__smd_pad_rows_tol(const dml_smd_rect_struc *rects, int num_rects, int max_dist, dml_smd_row_struc **rows_p,
                          int *num_rows_p, int rows_mode, int across_tol, int along_tol, int spacing_tol);

/* ---- dml_smd: packages, pin sides, pitch ---- */

/* dml__smd_packages
 *     Sorts the rows in place (x1, then y1) and pairs facing rows into
 *     packages (two-row, then four-row). *packages_p gets an allocated array
 *     (null when none), owned by the caller. Row links mark taken rows. */
int dml__smd_packages(dml_smd_row_struc *rows, int num_rows, dml_smd_package_struc **packages_p,
                      int *num_packages_p);
/* dml__smd_pin_side
 *     The side of pin pin_num within its package (rects: one per pin):
 *     *orientation DML_SMD_SIDE_TOP, _BOTTOM, _LEFT, _RIGHT, or _NONE. */
int dml__smd_pin_side(const dml_smd_rect_struc *rects, const dml_eda_pkg_struc *pkg, int pin_num,
                      int *orientation);
/* dml__smd_min_pitch
 *     The least distance between two distinct centres of the shapes' limits
 *     boxes (truncated); 0 without two distinct centres. */
int dml__smd_min_pitch(const mat_shape_struc *shapes, int count, int unused, int *pitch_p);

#endif

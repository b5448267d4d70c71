/* edt_dim.h (included from edt.h)
 *     The dimension tool of an editor: its state in the editor record
 *     (edt->g.dim), the layout of a dimension from its two features
 *     (edt_dim_layout.cpp), the drawing of one dimension's distance and
 *     angle parts (edt_dim_draw.cpp), and the drawing of every displayed
 *     layer's dimensions and extension marks on the item plane (edt_dim.cpp).
 * May call gen, mat, dml (the relation store), gui and the editor display.
 * Statuses: 148001 failed precondition, 148004 no work layer. Drawing areas
 * other than the main one and editors not in use are no errors: nothing is
 * drawn. A feature copied out here is the callee's to free. */
#ifndef JOX_EDT_DIM_H
#define JOX_EDT_DIM_H

#include "dml.h"

#include <cstdint>

#define EDT_DIM_STATUS_ARG 148001     /* failed precondition */
#define EDT_DIM_STATUS_NO_WORK 148004 /* the editor has no work layer */

/* A failed check of the dimension modules: reported as INTERNAL with the
 * condition and place, the error sound; returns EDT_DIM_STATUS_ARG. */
int edt__dim_bad(const char *what, const char *file, int line);
#define EDT_DIM_BAD(what) return edt__dim_bad(what, __FILE__, __LINE__)
/* The editor record of a number in use, or the failed check. */
#define EDT_DIM_REC(edt, edt_num)                                                                                     \
    edt_struc *edt = edt__data_rec(edt_num);                                                                           \
    if (!L_PTR(edt))                                                                                                   \
    EDT_DIM_BAD("L_PTR(edt)")

#define EDT_DIM_UNPLACED 2147483647 /* a box position not placed yet */

/* Element kinds of a dimension's ends. */
#define EDT_DIM_ELEM_POINT 0
#define EDT_DIM_ELEM_EXT_LINE 1
#define EDT_DIM_ELEM_LINE 2
#define EDT_DIM_ELEM_RECT 3
#define EDT_DIM_ELEM_CIRCLE 4
#define EDT_DIM_ELEM_PAD 5
#define EDT_DIM_ELEM_SLOT 6

/* Display filter bits (filter). */
#define EDT_DIM_FILTER_LINE 1  /* extension lines */
#define EDT_DIM_FILTER_POINT 2 /* extension points */
#define EDT_DIM_FILTER_GRP 4   /* the value box group */
#define EDT_DIM_FILTER_ANG 8   /* angle parts */
#define EDT_DIM_FILTER_NUM 16  /* the number along a destination line */

/* The dimension tool's state, one per editor (edt->g.dim). Sizes and
 * positions in world units; option fields hold the option index. */
struct edt_dim_struc {
    int32_t dimdisp_mode; /* 0 dimensions drawn, 1 none */
    int32_t page_num;     /* the Dimensions Popup, -1 none */
    int32_t oper;         /* 0 extension point, 1 add, 2 change, 3 delete, 4 connect, 5 delete all */
    int32_t create_new;
    int32_t linetype; /* 0 horizontal, 1 vertical, 2 diagonal */
    int32_t pick_mode;
    int32_t src_type, src_ind, src_x, src_y, src_mode;
    int32_t dst_type, dst_ind, dst_mode;
    int32_t sym_type, sym; /* -1, -1: none */
    int32_t sym_popup;
    int32_t radius;
    int32_t dx, dy;
    int32_t dim_x, dim_y;
    int32_t prev_dim_x, prev_dim_y;
    int32_t ang_x, ang_y;
    int32_t prev_ang_x, prev_ang_y;
    int32_t dim_index;
    int32_t grp_screen;
    ::grp_prm grp_prm;
    int32_t dist_type;
    int32_t filter;        /* EDT_DIM_FILTER_* */
    int32_t symbol_filter; /* 0 "Sym", 1 "No sym" */
    int32_t *p2p_pnts;     /* x, y pairs, owned */
    int32_t p2p_num_pnts;
    int32_t p2p_auto, p2p_con;
    int32_t clockwise;
    int32_t overlap_filter; /* 0 "Overlap", 1 "Opaque" */
    int32_t inner_arc;
    int32_t recttype;
    int32_t a, b, c, d;
    int32_t p2p_from, p2p_to;
    double angle;
    int32_t srcs;
    int32_t dim_x2, dim_y2, dim_x3, dim_y3, dim_x4, dim_y4;
    int32_t src2_type, src2_ind, src2_x, src2_y, src2_mode;
    int32_t slottype;
    int32_t display_msg; /* 0 yes, 1 no */
    int32_t precision;   /* decimals shown minus one */
};

/* One text box of a layer's dimensions, world units. */
struct dim_box {
    int32_t xmin, xmax, ymin, ymax;
};

/* The text boxes used so far while one layer's dimensions are drawn. */
struct dim_box_list {
    dim_box *box;
    int32_t num, alloc;
};

/* ---- edt_dim: tool state and the drawing of dimensions ---- */

/* The values an editor's tool state takes when the editor is made. */
int edt__dim_state_init(edt_dim_struc *dim);
int edt__dim_work_rel(int edt_num, int *lyrid_p, int *relid_p);
int edt__dim_undo_save(int edt_num, int relid, int undo_id, int action, int index);

/* edt__dim_draw
 *     The dimensions and extension marks of every displayed layer in the
 *     editor's main drawing area, on the plane of plane_mask in colour
 *     color_index (index 0 in mode 1); limits may be null. Nothing for
 *     another area or while the display is off. */
int edt__dim_draw(int edt_num, int gd, int plane_mask, int color_index, const mat_limits_struc *limits, int mode);
/* After one display slot was drawn: the editor's whole item layer again. */
int edt__dim_draw_slot(int edt_num, int lyrid, int gd, int plane, int mode);
int edt__dim_draw_lyr(int edt_num, int lyrid, int gd, int mode);
/* The extension marks of a layer's features walked in mode which (0 live,
 * 1 selected, 2 the list) on the plane of role (-1: the current one). */
int edt__dim_draw_ext(int edt_num, int lyrid, int gd, int role, int which, const ind_str *feature_filter, int mode);
int edt__dim_draw_feat(int edt_num, int lyrid, int feat_ind, int role, int mode, int color_index);
int edt__dim_draw_one(int edt_num, int relid, int gd, rel_elem *re, int mode, dim_box_list *box_list);
int edt__dim_draw_f_ext(int edt_num, int gd, const dml_f_struc *f_ext, int mode, int force, int lyrid);
int edt__dim_draw_ext_point(int edt_num, int gd, const dml_f_struc *f, int mode, int lyrid);
int edt__dim_draw_ext_line(int edt_num, int gd, const dml_f_struc *f, int mode, int lyrid);
/* Registers a text box unless it overlaps one registered before (*overlap 1). */
int edt__dim_box_reserve(int xmin, int xmax, int ymin, int ymax, dim_box_list *box_list, int *overlap);
void edt__dim_box_list_free(dim_box_list *box_list);
/* Rounds a distance in place to precision + 1 decimals of the editor's
 * inch or mm (units: the size conversion's unit flag). */
int edt__dim_round(int edt_num, int units, int *distance);
int edt__dim_visible(int edt_num, int gd, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int x5,
                     int y5, int *visible);
int edt__dim_box_and(const mat_limits_struc *box_a, const mat_limits_struc *box_b, mat_limits_struc *box_out,
                     int *overlap);
int edt__dim_ref_feat(int relid, const rel_f_ref *end, dml_f_struc *feat_out, int *mode_out);
int edt__dim_valid(int relid, const rel_elem *re, int *valid);
/* A key filter (no part of the viewer installs it): false when it printed
 * the last drawn relation entity's relations for Shift+Control+Alt+R. */
bool edt__dim_dump_key(int key, int modifiers);
/* The dimensions of the edited layer are marked for the next refresh. */
int edt__dim_mark_changed(void);
/* 1 while a mark waits for the next drawing of dimensions. */
int edt__dim_marked(void);
/* After "display_dim" changed: the editor's item layer again. */
int edt__dim_display_changed(int edt_num, int flag);

/* ---- edt_dim_layout: where the pieces of a dimension lie ---- */

int edt__dim_ref_point(int edt_num, const dml_f_struc *relf, int mode, int *x, int *y, int *x2, int *y2, int *single);
int edt__dim_perp_foot(int px, int py, int x1, int y1, int x2, int y2, int *x, int *y);
/* edt__dim_dist_layout
 *     The dimension line (x1, y1)-(x2, y2) and the extension ends (xs, ys),
 *     (xe, ye) of a distance part; places an unplaced box at the line's
 *     midpoint and moves the line through a placed one (outline "all"). With
 *     a drawing area and a whole destination line also the number-text
 *     position (tx, ty; EDT_DIM_UNPLACED none) and the line's angle. */
int edt__dim_dist_layout(int edt_num, int gd, const dml_f_struc *srelf, const dml_f_struc *drelf, int smode, int dmode,
                         int dx, int dy, double angle, int *grp_x, int *grp_y, const grp_prm *prm, int *x1, int *y1,
                         int *x2, int *y2, int *xs, int *ys, int *xe, int *ye, int *tx, int *ty, double *line_angle);
/* edt__dim_ang_layout
 *     The vertex, the reference line's end, the arc's ends and direction of
 *     an angle part; *legal 0 when the dimension has none. */
int edt__dim_ang_layout(int edt_num, const dml_f_struc *srelf, const dml_f_struc *drelf, int smode, int dmode, int dx,
                        int dy, double angle, int *ang_x, int *ang_y, const grp_prm *prm, int linetype, int *xc,
                        int *yc, int *x1, int *y1, int *xs, int *ys, int *xe, int *ye, int *cw, int *legal);

/* ---- edt_dim_draw: the pieces of one dimension ---- */

/* gd -1: the editor's main area through rubber-band items. */
int edt__dim_draw_dist(int edt_num, int relid, int gd, int mode, int *box_x, int *box_y, int dx, int dy,
                       const grp_prm *prm, int x1, int y1, int x2, int y2, int xs, int ys, int xe, int ye, int tx,
                       int ty, double line_angle, const char *num_text, int filter, dim_box_list *box_list,
                       int draw_box);
int edt__dim_draw_ang(int edt_num, int gd, int mode, int ang_x, int ang_y, double angle, const grp_prm *prm, int xc,
                      int yc, int x1, int y1, int xs, int ys, int xe, int ye, int cw, dim_box_list *box_list);
int edt__dim_draw_arrow(int edt_num, int gd, int mode, int rb, double tip_x, double tip_y, double w1_x, double w1_y,
                        double w2_x, double w2_y, int full);

#include "edt_dim_elem.h"
/* The Dimensions Popup, its preview and element choice. */
#include "edt_dim_popup.h"
/* The four dimension commands and their workers. */
#include "edt_dim_cmd.h"
/* Mouse state 19, point connections, the group form. */
#include "edt_dim_mouse.h"

#endif

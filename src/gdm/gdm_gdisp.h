/* gdm_gdisp.h (included from gdm.h)
 *     The feature renderer: draws the features of one layer into one drawing
 *     descriptor. It prepares the visible window and a drawing context, hands
 *     the layer to the drawing traversal and draws every batch of primitives
 *     it gets back with the drawing layer's array calls, resolving polarity,
 *     negative data, width mode and direct colour per batch. Also the
 *     single-feature drawer and the renderer's start-up.
 * Statuses: gdm_gdisp 162000; every failed precondition is 162001. The
 * renderer keeps its state in module variables and is not re-entrant: a
 * layer drawing never starts another one from its batch routine. */
#ifndef JOX_GDM_GDISP_H
#define JOX_GDM_GDISP_H

#include "dml.h"

#define GDM_GDISP_STATUS_ARG 162001

/* The drawing context of one layer drawing, handed to the traversal as its
 * user data. */
struct gdm_draw_ctx {
    int32_t gd;
    int32_t width_mode;  /* 0 filled, 1 outline, 2 centre lines: the batch's fill mode */
    int32_t mode;        /* the traversal's selection mode */
    int32_t colour_mode; /* 0 by polarity, 1 erase, 2 negative data dimmed */
    int32_t colour;      /* plane mode: the colour whose plane is drawn; direct: the pixel */
    int32_t bg_colour;   /* the background pixel, for erasing in direct mode */
    int32_t neg_stipple; /* dimmed negative data is stippled */
};

/* ---- layer drawing ---- */

int gdm__gdisp_draw_lyr(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits, int width_mode,
                        const mat_trans_struc *trans, double xscale, double yscale, int x_center, int y_center,
                        int colour_mode, int colour, int bg_colour, int sr_travel, int text_mode, int neg_stipple,
                        int *interrupted_p);
int gdm__gdisp_draw_lyr_vertices(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits,
                                 int width_mode, const mat_trans_struc *trans, double xscale, double yscale,
                                 int x_center, int y_center, int colour_mode, int colour, int bg_colour,
                                 int sr_travel, int text_mode, int neg_stipple, int *interrupted_p);
int gdm__gdisp_draw_layer(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits, int width_mode,
                          const mat_trans_struc *trans, double xscale, double yscale, int x_center, int y_center,
                          int colour_mode, int colour, int bg_colour, int sr_travel, int text_mode, int neg_stipple,
                          int *interrupted_p, int show_vertices);
int gdm__gdisp_feat_cb(gdm_draw_batch *batch, int polarity, void *ctx, int show_vertices);

/* ---- colours and utilities ---- */

int gdm__gdisp_set_colour_mode(int gd, int mode, int colour, int bg_colour, int type, int neg_stipple);
int gdm__gdisp_set_direct_colour(int flag);
int gdm__gdisp_get_direct_colour(void);
int gdm__gdisp_to_world_val(int gd, int pixels, int *world_val);
int gdm__gdisp_world_val(int gd, int pixels, int *world_val);
int gdm__gdisp_world_size(int gd, int pixels, int *world_size);
int gdm__gdisp_world_3px(int gd, int *world_val);
int gdm__gdisp_grow_window(int gd, mat_limits_struc *limits_p);
int gdm__gdisp_box_intersect(const mat_limits_struc *box1, const mat_limits_struc *box2, mat_limits_struc *out,
                             int *found_p);
int gdm__gdisp_rout_width(void);

/* ---- single features ---- */

/* A feature record drawn directly, without the traversal (style 0 filled,
 * 1 outline, 2 centre line); a text is refused with 162001. */
int gdm__gdisp_draw_feature(int gd, const dml_f_struc *f, int style, int colour_mode, int colour, int bg_colour);
int gdm__gdisp_draw_line_feat(int gd, const dml_f_struc *f, int colour, int bg_colour, int colour_mode, int style);
int gdm__gdisp_draw_pad_feat(int gd, const dml_f_struc *f, int style);
int gdm__gdisp_draw_surface_feat(int gd, const dml_f_struc *f, int colour_mode, int colour, int bg_colour,
                                 int style);
int gdm__gdisp_draw_arc_feat(int gd, const dml_f_struc *f, int style);
int gdm__gdisp_set_feat_cap(int gd, const dml_f_struc *f);

/* ---- start-up and the break key ---- */

/* gdm__gdisp_init loads "edt_neg_dim", keeps the two layer hooks of the
 * graphic views and registers gdm__gdisp_break as the data model's break
 * routine. gdm__gdisp_break answers 30004 when the break key was pressed
 * during a layer drawing, else 0. */
int gdm__gdisp_init(void *hook1, void *hook2);
int gdm__gdisp_break(int count);
void *gdm__gdisp_neg_dim_pixmap(void);

#endif

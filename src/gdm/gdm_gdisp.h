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
#include "gui.h"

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
/* Reads "edt_rout_display_width" into the rout display width. */
void gdm__gdisp_read_rout_width(void);

/* The layer hooks of the graphic views, when registered: the plane of the
 * colour selected, its foreground (0 for mode 1), text clipping on during
 * the call. Hook 1 is called (owner, layer, gd, mode), hook 2 (owner,
 * layer, gd, -1, 0, 0, mode). */
typedef int (*gdm_lyr_hook1_rtn)(int owner, int lyrid, int gd, int mode);
typedef int (*gdm_lyr_hook2_rtn)(int owner, int lyrid, int gd, int a, int b, int c, int mode);
int gdm__gdisp_call_hook1(int owner, int lyrid, int gd, int colour, int mode, const mat_trans_struc *trans);
int gdm__gdisp_call_hook2(int owner, int lyrid, int gd, int colour, int mode, const mat_trans_struc *trans);

/* ---- gdm_gdisp_rout: rout chain, rout compensation and nested-step
 * overlays, drawn over a layer in a descriptor. gd -1 draws nothing; the
 * colour mode 1 erases (foreground 0), any other draws in the colour, on
 * the colour's plane. Not re-entrant. ---- */

int gdm__gdisp_draw_rout_chains(int gd, int lyrid, const mat_trans_struc *trans, double xscale, double yscale,
                                int x_center, int y_center, int colour_mode, int colour, int bg_colour, int all_steps);
int gdm__gdisp_draw_rout_comp(int gd, int lyrid, int stpid, int width_mode, const mat_trans_struc *trans,
                              double xscale, double yscale, int x_center, int y_center, int colour_mode, int colour,
                              int bg_colour, int all_steps);
int gdm__gdisp_draw_sr_steps(int gd, int stpid, const mat_trans_struc *trans, double xscale, double yscale,
                             int x_center, int y_center, int all_levels, int colour_mode, int colour, int bg_colour);
/* Geometry of the chain arrows: the direction of a segment (sina the x
 * part, cosa the y part), a point into and out of the local frame of a
 * direction (+y along it, +x to its right), and the shift of a label's
 * corner by the direction of its arrow. */
int gdm__gdisp_dir_sin_cos(double *sina, double *cosa, double *dist, double x1, double y1, double x2, double y2);
int gdm__gdisp_to_local(double *x, double *y, double ox, double oy, double sina, double cosa);
int gdm__gdisp_to_world(double *x, double *y, double ox, double oy, double sina, double cosa);
int gdm__gdisp_label_shift(double dx, double dy, double label_w, double label_h, int comp, double *x, double *y);
/* The three arrow segments (x1 y1 x2 y2 each) and the label corner of one
 * chain feature, in the feature's own coordinates. */
int gdm__gdisp_chain_arrow(int gd, const dml_f_struc *f, int b, int comp, int label_w, int label_h, int segs[3][4],
                           int label[2]);

/* ---- gdm_gdisp_view: graphic views in a widget. Numbers count from 1; a
 * number that is not in use is refused with 162001. ---- */

struct gdm_view_info_struc {
    int32_t gd;
    int32_t reserved;
    int32_t width_mode;
    int32_t neg_stipple;
};
/* A view's own drawing in place of the module's, and a routine that sees
 * every event of the view's area first (handled 1 stops its handling). */
typedef int (*gdm_view_refresh_rtn)(int view_num, int gd, int client);
typedef int (*gdm_view_input_rtn)(int view_num, int gd, const gui_page_event_struc *event, int client, int value,
                                  int *handled_p);

int gdm__gdisp_view_create(void *parent, int a, int b, int c, int owner, int d, int has_coords, int has_list,
                           int units, int show_steps, int *view_num_p);
int gdm__gdisp_view_create_sized(void *parent, int a, int b, int c, int owner, int d, int has_coords, int has_list,
                                 int units, int show_steps, int width, int height, int *view_num_p);
int gdm__gdisp_view_close(int view_num);
/* Shows an entity (step or symbol) or one of its layers; -1 for none. */
int gdm__gdisp_view_set_ent(int view_num, int entity, int layer);
int gdm__gdisp_view_set_title(int view_num, const char *title);
/* The units of the coordinates line of every view of an owner (editor). */
int gdm__gdisp_set_units(int owner, int units);
int gdm__gdisp_view_set_refresh_cb(int view_num, gdm_view_refresh_rtn refresh_cb, int client);
int gdm__gdisp_view_set_input_cb(int view_num, gdm_view_input_rtn input_cb);
int gdm__gdisp_view_info(int view_num, gdm_view_info_struc *view_info);
/* The entity and layer a view shows (-1 for none). */
int gdm__gdisp_view_shown(int view_num, int *entity_p, int *layer_p);
int gdm__gdisp_view_draw(int view_num);
int gdm__gdisp_view_redraw(int view_num);
int gdm__gdisp_view_redraw_busy(int view_num);
int gdm__gdisp_view_zoom_to(int view_num, const int box[4]);
/* 1 pan up, 2 down, 3 left, 4 right by amount percent; 5 zoom in, 6 zoom
 * out, 7 home and redraw. */
int gdm__gdisp_view_zoom(int view_num, int operation, int amount);
int gdm__gdisp_view_zoom_box(int view_num, const int box[4]);
int gdm__gdisp_view_set_zoom_box(int view_num, const int box[4]);
int gdm__gdisp_view_set_origin(int view_num, int x, int y);
int gdm__gdisp_view_center(int view_num, int x, int y);
int gdm__gdisp_view_set_cursor(int view_num, int shape);
int gdm__gdisp_view_set_size(int view_num, int width, int height);
int gdm__gdisp_zoom_home(int view_num);
int gdm__gdisp_view_key(int view_num, int keysym, int state, int x, int y);
int gdm__gdisp_view_coords(int view_num, int x, int y);
int gdm__gdisp_lyrs_fill(int view_num, int excluded);
int gdm__gdisp_lyrs_draw(int view_num);
int gdm__gdisp_lyrs_draw_entry(int view_num, int ind, int da_h);
/* The page routines of the areas "da" and "lyrs_da". */
int gdm__gdisp_view_da_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gdm__gdisp_view_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gdm__gdisp_lyrs_da_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gdm__gdisp_lyrs_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* The change listener of the views (registered by gdm__gdisp_init). */
int gdm__gdisp_view_inform(dml_inform_struc *inform);
int gdm__gdisp_view_listen(void);

/* With a box: fills it in the colour on the plane of the pixel; without:
 * an odd pixel clears the whole descriptor, another the pixel's plane. */
int gdm__gdisp_clear(int gd, const int *box, int colour, int pixel);
int gdm__gdisp_clear_area(int gd, const int *box, int colour, int pixel);

/* The display pixel of a layer's colour (matrix row, else its type) and
 * of a layer context and type; the rrggbb of a type. */
int gdm__gdisp_lyr_fg_index(int lyrid, int *fg_index_p);
int gdm__gdisp_type_fg_index(int context, int type, int *fg_index_p);
int gdm__gdisp_type_rrggbb(int context, int type, int *rrggbb_p);
/* The component-side pixmap of a side (EDA_SIDE_TOP 0, EDA_SIDE_BOT 1) and
 * the wire-bond pixmap of a side, defective with the flag, with their
 * lower left corner at a world point. */
int gdm__gdisp_side_pixmap(int gd, int x, int y, int side);
int gdm__gdisp_wb_pixmap(int gd, int x, int y, int side, int defect);

#endif

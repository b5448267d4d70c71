/* edt_gdisp.h (included from edt.h)
 *     The editor display's redraw pipeline (edt_gdisp.cpp): display slots and
 *     their planes, the drawing areas and their iteration, full redraws of an
 *     editor or of one area, layers drawn slot by slot with interruption, the
 *     overlay items in their fixed order; highlights and tags
 *     (edt_gdisp_hl.cpp); the grid, the graphic origin, the marked point and
 *     the step outlines (edt_gdisp_grid.cpp).
 * Every drawing routine first checks the editor's drawing-enabled flag:
 * while it is off the routine only sets redraw pending and succeeds. Every
 * hold of the drawing layer's refresh is released on every path. Statuses:
 * 121001 bad editor or argument, 121003 bad grid step. An interrupted layer
 * drawing is no failure: the warning "Warning ! Partial Display !" stays,
 * later items are not drawn and the status is E_OK. */
#ifndef JOX_EDT_GDISP_H
#define JOX_EDT_GDISP_H

#define EDT_GDISP_STATUS_GRID 121003
#define EDT_GDISP_INTERRUPT 30004 /* a drawing stopped by the user */

#define EDT_GDISP_OVERVIEW 20 /* index of the overview area in edt__gdisp_next_gd_all */

/* Tags of highlighted features. */
#define EDT_TAG_NONE (-1)
#define EDT_TAG_PICK 1
#define EDT_TAG_PAN 2
#define EDT_TAG_REPORT 10
#define EDT_TAG_PICK_SRC 11

/* One highlight tag: its number and the indices it lists (into the highlight
 * layer; for tag 11 into the source layers). */
struct edt_tag_struc {
    int32_t tag;
    ind_str list;
};

/* ---- edt_gdisp: the redraw pipeline ---- */

/* The record of an open editor, else null after the report "(L_PTR(edt))". */
edt_struc *edt__gdisp_rec(int edt_num, const char *file, int line);
#define EDT_GDISP_REC(edt, n)                                                                                       \
    edt_struc *edt = edt__gdisp_rec((n), __FILE__, __LINE__);                                                       \
    if (edt == nullptr)                                                                                              \
    return EDT_GDISP_STATUS_ARG
/* True, with redraw pending set, while the editor's drawing is off. */
bool edt__gdisp_off(edt_struc *edt);

int edt__gdisp_redraw(int edt_num);
int edt__gdisp_redraw_gd(int edt_num, int gd, int comp_flag = 0);
int edt__gdisp_draw_items(int edt_num);
/* The items of one area drawn again on its cleared item plane. */
int edt__gdisp_items_redraw_gd(int edt_num, int gd);
int edt__gdisp_lyrs_redraw(int edt_num, int lyrid = -1, int refresh = 1);
int edt__gdisp_lyrs_redraw_cancel(int edt_num, int skip_lyrid, int unused, int refresh);
int edt__gdisp_draw_lyrs(int edt_num, int unused_lyrid, int skip_lyrid, int refresh, int dim, int chain, int comp,
                         int *interrupted_p);
int edt__gdisp_draw_slot(int edt_num, int gd, int all_slots, int dim, int chain, int comp, int comp_flag,
                         const mat_limits_struc *window, int *interrupted_p);
int edt__gdisp_next_gd(int edt_num, int *cur_ind, int *gd);
int edt__gdisp_next_gd_all(int edt_num, int *cur_ind, int *gd);
int edt__gdisp_flush_areas(int edt_num, int with_overview);
int edt__gdisp_disp_lyr_color(int edt_num, int slot, int *plane_p, int *mask_p, int *colour_p);
int edt__gdisp_clear_plane(int edt_num, int plane);
int edt__gdisp_clear_gd(int edt_num, int gd);
int edt__gdisp_init_gd(int edt_num, int gd);
int edt__gdisp_pixels_to_world(int gd, int pixels, int *world_size);
int edt__gdisp_world_to_pixels(int gd, int world_size, int *window_size);
int edt__gdisp_display_drill(int edt_num, int mode);
int edt__gdisp_partial_warning(int edt_num);
int edt__gdisp_rb_redrawn_set(int flag);
int edt__gdisp_rb_redrawn_get(int *flag);
/* The features of one layer into one area, one by one (the single-feature
 * drawing, or drill markers in the markers mode): all features (mode 0),
 * selected ones (1) or those of a list (2), inside a window (null: the view). */
int edt__gdisp_draw_lyr_feats(int edt_num, int gd, int lyrid, int colour, int mode, ind_str *list,
                              const mat_limits_struc *window, int width_mode, const mat_trans_struc *trans,
                              int pol_mode, int *interrupted_p);
int edt__gdisp_feat_draw_all(int edt_num, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode,
                             int pol_mode, int colour);
/* The rout display width in world units (0: the tool width). */
int edt__gdisp_rout_width(void);

/* ---- edt_gdisp_hl: highlights and tags ---- */

int edt__gdisp_highlight_feat(int edt_num, const dml_f_struc *f, int tag, int redraw);
int edt__gdisp_highlight_clear(int edt_num, int tag, int redraw);
int edt__gdisp_highlight_redraw(int edt_num, int mode);
int edt__gdisp_highlight_draw(int edt_num, ind_str *list, const mat_limits_struc *window, int mode);
int edt__gdisp_highlight_draw_gd(int edt_num, int gd, ind_str *list, const mat_limits_struc *window, int mode);
int edt__gdisp_tag_index(int edt_num, int tag, int *index_p);
int edt__gdisp_hl_lyr_create(int edt_num);
int edt__gdisp_hl_lyr_clear(int edt_num);
int edt__gdisp_highlight_limits(int edt_num, mat_limits_struc *box);
int edt__gdisp_highlight_shape(int edt_num, const mat_shape_struc *shape, int tag, int redraw);
int edt__gdisp_highlight_select(int edt_num);
/* The highlight layer (-1 none) and the tag table of an editor, for reading. */
int edt__gdisp_hl_state(int edt_num, int *hl_lyrid_p, const edt_tag_struc **tags_p, int *num_tags_p);
/* Frees an editor's highlight state (the layer goes with the temporary step). */
int edt__gdisp_hl_free(int edt_num);

/* ---- edt_gdisp_grid: grid, origin, marked point, step outlines ---- */

int edt__gdisp_grid_draw(int edt_num, int mode);
int edt__gdisp_grid_draw_gd(int edt_num, int gd, int mode);
int edt__gdisp_grid_limits(int edt_num, const mat_limits_struc *da_limits, int width, int height,
                           int min_grid_size, mat_limits_struc *grid_limits, int *crowded);
int edt__gdisp_grid_limits_gd(int edt_num, int gd, mat_limits_struc *grid_limits, int *crowded);
int edt__gdisp_origin_draw(int edt_num, int mode);
int edt__gdisp_origin_draw_gd(int edt_num, int gd, int mode);
int edt__gdisp_mark_draw(int edt_num, int mode);
int edt__gdisp_mark_draw_gd(int edt_num, int gd, int mode);
int edt__gdisp_sr_draw(int edt_num, int mode);
int edt__gdisp_sr_draw_gd(int edt_num, int gd, int mode);
/* The rout chains and the compensated rout paths of the displayed layers
 * (of one layer) in an area, on role 5: chains in the nested steps while
 * display_sr is yes; the path computed in the edited step, or in the
 * editor's temporary step for a symbol. */
int edt__gdisp_chain_draw_gd(int edt_num, int gd);
int edt__gdisp_comp_draw_gd(int edt_num, int gd);
int edt__gdisp_chain_draw_lyr(int edt_num, int gd, int lyrid);
int edt__gdisp_comp_draw_lyr(int edt_num, int gd, int lyrid);
int edt__gdisp_pixel_ratio(int gd, double *ratio);

#endif

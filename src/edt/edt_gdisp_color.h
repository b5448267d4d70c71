/* edt_gdisp_color.h (included from edt.h)
 *     Plane colours and overlay feature drawing: the drawing roles of the
 *     editor's plane-mode areas (role r draws the pixel 1 << (r - 1)), the
 *     eight plane colours, the erase and stipple rules of negative features,
 *     the drawing of one feature of any type into one area, and the selected
 *     features of the shown layers on role 6.
 * Statuses: edt_gdisp 121000; bad arguments and impossible values 121001. */
#ifndef JOX_EDT_GDISP_COLOR_H
#define JOX_EDT_GDISP_COLOR_H

#define EDT_GDISP_STATUS_ARG 121001

/* Drawing roles above the four display slots. */
#define EDT_ROLE_ITEMS 5  /* grid, origin, highlights and the other overlay items */
#define EDT_ROLE_SELECT 6 /* selected features */
#define EDT_ROLE_RB 7     /* rubber bands and mouse feedback, on the overlay over the picture */

/* ---- plane colours and roles ---- */

int edt__gdisp_set_plane_colors(const void *table); /* eight rrggbb ints, or null: the built-in ones */
int edt__gdisp_get_plane_colors(int rrggbb[8]);
int edt__gdisp_get_plane_color(int index, int *color);
int edt__gdisp_plane_index(int role, int *out);
int edt__gdisp_plane_mask(int role, int *out);
int edt__gdisp_set_fg_role(int gd, int role);
int edt__gdisp_gd_set_fg(int gd, int pixel);
int edt__gdisp_fg_is_rb(void); /* 1 when the last foreground set was the pixel 64 */
int edt__gdisp_gd_clear(int gd);

/* ---- negative data ---- */

/* Loads the stipple "edt_neg_dim" once and starts the feature renderer with
 * it (gdm__gdisp_init). 121001 when the pixmap cannot be read. */
int edt__gdisp_load_neg_pixmap(void);
void *edt__gdisp_neg_pixmap(void);
int edt__gdisp_set_stipple(int edt_num, int gd, int colour, int drawing_polarity, int stipple_kind);
int edt__gdisp_set_cap(int gd, const dml_f_struc *f);

/* ---- single features and the selection ---- */

int edt__gdisp_draw_feat(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode,
                         int polarity_mode, int colour);
int edt__gdisp_draw_surface(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans,
                            int width_mode, int polarity_mode, int colour);
int edt__gdisp_draw_selected(int edt_num);
int edt__gdisp_draw_selected_gd(int edt_num, int gd);
int edt__gdisp_draw_selected_lyr(int edt_num, int lyrid, const mat_limits_struc *limits, int polarity_mode);

#endif

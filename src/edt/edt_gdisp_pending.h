/* edt_gdisp_pending.h (included from edt_gdisp.h)
 *     The plane colours, single-feature drawing and feature renderer that the
 *     pipeline calls, until their modules land (edt_gdisp_pending.cpp). */
#ifndef JOX_EDT_GDISP_PENDING_H
#define JOX_EDT_GDISP_PENDING_H

int gdm__gdisp_draw_lyr(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits, int width_mode,
                        const mat_trans_struc *trans, double xscale, double yscale, int x_center, int y_center,
                        int colour_mode, int colour, int bg_colour, int sr_travel, int text_mode, int neg_stipple,
                        int *interrupted_p);
int gdm__gdisp_set_direct_colour(int flag);
int edt__gdisp_gd_set_fg(int gd, int pixel);
int edt__gdisp_set_fg_role(int gd, int role);
int edt__gdisp_set_stipple(int edt_num, int gd, int colour, int polarity, int stipple);
int edt__gdisp_draw_feat(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode,
                         int polarity_mode, int colour);
int edt__gdisp_draw_selected(int edt_num);
int edt__gdisp_draw_selected_gd(int edt_num, int gd);

#endif

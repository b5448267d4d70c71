/* gdm.h
 *     Small view windows, the feature renderer and the data popups.
 * May call gen, csn, mat, dml, iol and gui. Statuses: gdm_fsym 160000 and the
 * other gdm modules as listed with the reporter.
 */
#ifndef JOX_GDM_H
#define JOX_GDM_H

#include "gen.h"
#include "mat.h"

/* ---- gdm_fsym: start-up services (stand-ins) ---- */

int gdm__fsym_init(void *rtn);


/* ---- gdm_etr: the entity attributes popup (stand-in) ---- */

#define GDM_ETR_STATUS_ARG 164001 /* failed argument check */

typedef int (*gdm_etr_exec_rtn)(int id, const char *attr_name, const char *value);
typedef int (*gdm_etr_close_rtn)(int id);

int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p);
int gdm__etr_open(int id);
int gdm__etr_refresh(int id);

/* ---- gdm_fsym, gdm_gdisp: the symbol popup and graphic views (stand-in) ---- */

int gdm__fsym_popup_close(int page);
int gdm__gdisp_set_units(int edt_num, int units);
/* Graphic views in a widget: numbers count from 1; the stand-ins record. */
int gdm__gdisp_view_create(void *parent, int a, int b, int c, int edt_num, int tag, int kind, int zero, int units,
                           int flag, int *view_p);
int gdm__gdisp_view_close(int view);
int gdm__gdisp_view_set_ent(int view, int zero, int id);
int gdm__gdisp_view_set_title(int view, const char *text);
/* The matrix colour of a layer (rrggbb) and the component-side (side 0 top,
 * 1 bottom) and wire-bond marks (kind 0 top, 1 bottom, + 2 defective) at a
 * point of a descriptor. */
int gdm__gdisp_lyr_color(int lyrid, int *color_p);
/* The display pixel of the standard colour of a layer context and type. */
int gdm__gdisp_type_fg_index(int context, int type, int *fg_index_p);
int gdm__gdisp_side_pixmap(int gd, int side, int x, int y);
int gdm__gdisp_wb_pixmap(int gd, int kind, int x, int y);

/* ---- gdm_eda: the component renderer (stand-in) ---- */

#define GDM_EDA_STATUS_ARG 168001 /* failed precondition */

/* The display options of an editor that the component renderer reads. */
struct gdm_eda_disp_struc {
    int32_t name_disp;
    int32_t font_size;
    uint8_t overflow_text;
    int32_t show_pins;
    int32_t show_pin1;
    int32_t outline_mode; /* 0 Body, 1 Envelope, 2 T-Envelope */
};

/* One component (toep_num -1) or one toeprint of an EDA side, placed by
 * the component and then by trans, into a descriptor; nothing when its
 * package box misses the visible box. */
int gdm__eda_draw_comp(int edaid, int side, int comp_num, int toep_num, const mat_trans_struc *trans, int gd,
                       const gdm_eda_disp_struc *disp, const mat_limits_struc *box, int char_width, double ratio);

/* ---- gdm_stubs: the full system's report popup ---- */

int gdm__tpl_report_close(int page);

/* ---- stand-ins: the calls they received, for tests ---- */

const char *gdm__standin_trail(void);
void gdm__standin_trail_clear(void);

#include "gdm_gdisp.h"
#include "gdm_util.h"

#endif

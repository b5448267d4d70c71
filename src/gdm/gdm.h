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

/* ---- gdm_fsym: the symbol popup (stand-in) ---- */

int gdm__fsym_popup_close(int page);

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

/* ---- gdm_fsym: the Symbols Histogram popup (stand-in) ---- */

#define GDM_FSYM_STATUS_ARG 160001 /* failed argument check */

struct dml_fsym_hist_struc;
/* A choice of rows (handed back as histogram entries) with the client value
 * and the popup's page; the popup's closing with the same two. */
typedef int (*gdm_fsym_hist_sel_rtn)(const struct dml_fsym_hist_struc *hist, int num, int client, int page);
typedef int (*gdm_fsym_hist_close_rtn)(int client, int page);

/* Opens the "Symbols Histogram Popup" of the entries, placed by an element
 * of the parent page; its page goes into *page_p. */
int gdm__fsym_hist_open(const struct dml_fsym_hist_struc *hist, int num, int units, int parent_pd,
                        const char *elem, int v1, int v2, int x, int y, int client, gdm_fsym_hist_sel_rtn replace_rtn,
                        gdm_fsym_hist_sel_rtn add_rtn, gdm_fsym_hist_close_rtn close_rtn, int *page_p);
/* Whether a page is a Symbols Histogram popup and whether it is visible. */
int gdm__fsym_hist_is_shown(int page, int *exists_p, int *visible_p);

/* ---- gdm_stubs: the full system's report popup ---- */

int gdm__tpl_report_close(int page);

/* ---- gdm_fhist: the features histogram popup (stand-in) ---- */

struct f_hist;
struct f_filter;
/* The opener's routines: the rows to show; the chosen rows' filters with
 * (select flag, on flag) = (1, 1) "Select", (1, 0) "Unselect", (0, 1)
 * "Highlight"; "Turn Off". */
typedef int (*gdm_fhist_build_rtn)(int edt_num, int lyrid, struct f_hist **rows_p, int *num_p);
typedef int (*gdm_fhist_select_rtn)(int edt_num, int lyrid, int select, int on, const struct f_filter *filters,
                                    int num);
typedef int (*gdm_fhist_off_rtn)(int edt_num, int lyrid);
int gdm__fhist_open(int parent_pd, const char *parent_name, int x, int y, int edt_num, int lyrid, int units,
                    gdm_fhist_build_rtn build, gdm_fhist_select_rtn select, gdm_fhist_off_rtn off, int *page_p);
int gdm__fhist_show(int page);
int gdm__fhist_set_units(int page, int units);
int gdm__fhist_set_title(int page, const char *text, int pixel);
/* For tests: a button of a popup pressed with chosen rows' filters (the
 * select routine), and "Turn Off". */
int gdm__fhist_standin_press(int page, int select, int on, const struct f_filter *filters, int num);
int gdm__fhist_standin_turn_off(int page);

/* ---- stand-ins: the calls they received, for tests ---- */

const char *gdm__standin_trail(void);
void gdm__standin_trail_clear(void);

#include "gdm_gdisp.h"
#include "gdm_util.h"

#endif

/* gdm.h
 *     Small view windows, the feature renderer and the data popups.
 * May call gen, csn, mat, dml, iol and gui. Statuses: gdm_fsym 160000 and the
 * other gdm modules as listed with the reporter.
 */
#ifndef JOX_GDM_H
#define JOX_GDM_H

#include "gen.h"
#include "mat.h"


/* ---- gdm_etr: the entity attributes popup ("Attributes Popup") ----
 * At most one popup per entity, in a module table of records that grows by
 * 20; a record lives from the opening until Close, a deletion of the entity
 * or gdm__etr_close. */

#define GDM_ETR_STATUS_ARG 164001     /* failed argument or precondition check */
#define GDM_ETR_STATUS_ALLOC 164002   /* failed allocation */
#define GDM_ETR_STATUS_NO_LIST 164002 /* the entity has no entity-attributes list */
#define GDM_ETR_STATUS_NUMBER 164003  /* a field's text is not a number */

/* The set-attribute routine (entity, attribute name, value text in inch
 * units) and the close routine of a job's or step's popup. */
typedef int (*gdm_etr_exec_rtn)(int id, const char *attr_name, const char *value);
typedef int (*gdm_etr_close_rtn)(int id);
/* The editor's routines: the editor showing a step or symbol (-1 none) and
 * an editor's units (0 inch, 1 metric). */
typedef int (*gdm_etr_find_edt_rtn)(int stpid, int *edt_num_p);
typedef int (*gdm_etr_edt_units_rtn)(int edt_num, int *units_p);

struct dml_inform_struc;

/* gdm__etr_init
 *     Registers the change listener once and stores the two routines.
 * Returns 0, or 164001 for a missing routine. */
int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p);
int gdm__etr_set_edt_rtns(gdm_etr_find_edt_rtn find_rtn, gdm_etr_edt_units_rtn units_rtn);
/* gdm__etr_open
 *     Opens the entity's popup, or sets its title and raises it when open.
 * Returns 0, 164001, or 164002 for an entity without an attributes list. */
int gdm__etr_open(int id);
/* Like gdm__etr_open, leaving only the system (1) or user (2) group shown. */
int gdm__etr_open_group(int id, int group);
/* Closes the entity's popup when one is open (page destroyed, record freed). */
int gdm__etr_close(int id);
/* The page of the entity's popup, -1 when none is open. */
int gdm__etr_page(int id, int *page_p);
/* Brings the length fields of the popups of entities that an editor shows
 * to the editor's new units. */
int gdm__etr_units_changed(int edt_num, int units);
/* The change listener: closes the popup of a deleted entity and retitles
 * that of a changed one. */
int gdm__etr_inform(dml_inform_struc *inform);

/* ---- gdm_eda: component drawing and the component histogram popup ----
 * Statuses 168001 (failed check) and 168002 (failed allocation). The
 * histogram popups keep one registry entry per open page; a page lives
 * until its parent destroys it (Ok, Add and Close only hide it). */

#define GDM_EDA_STATUS_ARG 168001   /* failed precondition */
#define GDM_EDA_STATUS_ALLOC 168002 /* failed allocation */

/* The display options of an editor that the component renderer reads. */
struct gdm_eda_disp_struc {
    int32_t name_disp;    /* 0 component ... 8 BOM package (2: package mode) */
    int32_t font_size;    /* below 1: labels on an opaque background */
    uint8_t overflow_text;
    int32_t show_pins;    /* 0 no, 1 yes, 2 name, 3 mount, 4 number, 5 direction, 6 geometry, 7 net */
    int32_t show_pin1;
    int32_t outline_mode; /* 0 Body, 1 Envelope, 2 T-Envelope */
};

/* The editor's routines: the editor showing a step (-1 none), and an
 * editor's step (NULL_DID when the record is free) and view transform. */
typedef int (*gdm_eda_find_edt_rtn)(int stpid, int *edt_num_p);
typedef int (*gdm_eda_edt_view_rtn)(int edt_num, int *stpid_p, const mat_trans_struc **trans_p);
int gdm__eda_set_edt_rtns(gdm_eda_find_edt_rtn find_rtn, gdm_eda_edt_view_rtn view_rtn);

/* One component (toep_num -1) or one toeprint of an EDA side, placed by
 * the component and then by trans, into a descriptor; nothing when its
 * package box misses the window box. char_width is the pixel width of a
 * character, scale the pixels per world unit. */
int gdm__eda_draw_comp(int edaid, int side, int comp_num, int toep_num, const mat_trans_struc *trans, int gd,
                       const gdm_eda_disp_struc *disp, const mat_limits_struc *box, int char_width, double scale);
int gdm__eda_grow_limits(int gd, const mat_limits_struc *box, mat_limits_struc *out);
int gdm__eda_draw_shape(int gd, const mat_shape_struc *shape, const mat_trans_struc *trans, int fill);
int gdm__eda_draw_cross(int gd, int draw, const mat_limits_struc *box);
int gdm__eda_view_trans(int edaid, const mat_trans_struc **trans_p);
struct dml_eda_toep_struc;
int gdm__eda_toep_feat_next(int edaid, const struct dml_eda_toep_struc *toep, int *counter_p, int *lyrid_p,
                            int *nf_p);
int gdm__eda_font(int gd, int size, int *char_size_p);

/* The editor's slot pixel (-1 keep the descriptor's) and display options
 * of a component layer, for gdm__eda_draw_step_comps. */
typedef int (*gdm_eda_step_disp_rtn)(int edt_num, int lyrid, int *pixel_p, gdm_eda_disp_struc *disp);
int gdm__eda_set_step_disp_rtn(gdm_eda_step_disp_rtn rtn);
/* The components of a step's sides on a component layer (nested: the
 * step-and-repeat instances first, until *stop_p is set) into a
 * descriptor, placed by trans (null: where they lie), clipped to box (null:
 * the visible box); only active ones with active_only. */
int gdm__eda_draw_step_comps(int gd, int stpid, int lyrid, int edt_num, int font_size, const mat_limits_struc *box,
                             const mat_trans_struc *trans, int nested, int *stop_p, int active_only);
/* The same for one side of the step itself (168001 for a side other than
 * top or bottom); *drawn_p counts the components drawn. */
int gdm__eda_draw_side_comps(int gd, int stpid, int lyrid, int ns, int edt_num, int font_size,
                             const mat_limits_struc *box, const mat_trans_struc *trans, int active_only, int *drawn_p);

/* The opener's routine of a histogram popup's button. */
typedef int (*gdm_eda_hist_rtn)(int client, int page);

/* One registry entry of the histogram popups. */
struct gdm_eda_hist_page_struc {
    uint8_t in_use;
    int32_t page; /* -1 after the page was destroyed */
    int32_t client;
    gdm_eda_hist_rtn ok_cb, add_cb, close_cb;
};

struct dml_eda_hist_struc;
int gdm__eda_hist_open(const struct dml_eda_hist_struc *hist, int with_count, const char *title, int parent_pd,
                       const char *parent_name, int rows, int sel_type, int x, int y, int client,
                       gdm_eda_hist_rtn ok_cb, gdm_eda_hist_rtn add_cb, gdm_eda_hist_rtn close_cb, int *page_num_p);
int gdm__eda_hist_update(int page, int with_count, const struct dml_eda_hist_struc *hist);
int gdm__eda_hist_fill(int page, int with_count, const struct dml_eda_hist_struc *hist);
int gdm__eda_hist_find(int page_num, gdm_eda_hist_page_struc **hist_page_p);
int gdm__eda_hist_destroy(int page);
/* The registry's number of entries ever filled and its allocation. */
int gdm__eda_hist_registry(int *num_p, int *alloc_p);

/* ---- gdm_stubs: the full system's report popup ---- */

int gdm__tpl_report_close(int page);

#include "gdm_fsym.h"
#include "gdm_gdisp.h"
#include "gdm_util.h"
#include "gdm_fhist.h"

#endif

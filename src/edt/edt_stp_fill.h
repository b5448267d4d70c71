/* edt_stp_fill.h (included from edt.h)
 *     The panel tools of the step editor: the editor's contour fill set with
 *     the "Contour Fill Parameters" popup and its pattern preview
 *     (edt_stp_fill.cpp); the "Step & Repeat fill pattern" popup, the fill
 *     of a panel's free area and the area check (edt_stp_fill_sr.cpp); the
 *     coupon placement elements of a step verification page
 *     (edt_stp_coupon.cpp); the "Flow Direction Popup" (edt_stp_flow.cpp).
 * Contract: the fill set is one per editor opening, made from the
 * configuration when the editor opens; the popups change it only through
 * their line commands ("fill_params", "sr_fill"), which the viewer does not
 * register. Statuses (module 138): 138001 failed precondition, 138002 step
 * not found, 138006 layer not found, 138007 a pattern without a usable
 * symbol or spacing, 138008 an illegal minimal brush, 138009 no affected
 * layer, 138015/138016 an empty step/layer name, 138017-138019 a layer of the
 * wrong type for the coupon; callee statuses are passed on with a trace. */
#ifndef JOX_EDT_STP_FILL_H
#define JOX_EDT_STP_FILL_H

#include "dml.h"

#include <cstdint>

#define EDT_STP_STATUS_NO_LYR 138006
#define EDT_STP_STATUS_PATTERN 138007
#define EDT_STP_STATUS_BRUSH 138008
#define EDT_STP_STATUS_NO_AFFECTED 138009
#define EDT_STP_STATUS_NO_STEP_NAME 138015
#define EDT_STP_STATUS_NO_LYR_NAME 138016
#define EDT_STP_STATUS_COUPON_ANY 138017
#define EDT_STP_STATUS_COUPON_DRILL 138018
#define EDT_STP_STATUS_COUPON_ROUT 138019

#define EDT_STP_VERIF_NOT_ACTIVE (-1)

/* The contour fill set of an editor. */
struct edt_stp_fill_set_struc {
    int32_t type;        /* 0 solid, 1 pattern */
    int32_t origin_type; /* 0 "Datum", 1 "Limits" */
    int32_t unused[2];
    int32_t solid_type; /* 0 "Surface", 1 "Filled " */
    int32_t min_brush;  /* units */
    uint8_t use_arcs;
    int32_t sym_type, sym; /* the pattern symbol, -1 none */
    int32_t dx, dy;        /* pattern spacing, units */
    uint8_t break_partial, cut_prims, outline_draw;
    int32_t outline_width;
    uint8_t outline_invert;
};

/* The flow direction popup of an editor. */
struct edt_stp_flow_struc {
    int32_t page;     /* -1 until made */
    int32_t da_gd;    /* the drawing area's descriptor, -1 until it reported */
    int32_t rotation; /* quarter turns 0..3 */
    int32_t mirror;
};

/* The panel tools' state of an editor (one per opening). */
struct edt_stp_fill_state_struc {
    uint8_t made; /* the set was taken from the editor */
    edt_stp_fill_set_struc fill;
    int32_t page;      /* the Contour Fill Parameters popup, -1 until made */
    int32_t sym_page;  /* its Symbol Selection Popup, -1 until made */
    int32_t view;      /* the pattern preview's graphic view, -1 none */
    int32_t tmp_stpid; /* the preview's temporary step and layer */
    int32_t tmp_lyrid;
    edt_stp_flow_struc flow;
    /* a step verification page's state (page, waiting flag, a third word)
     * and the selected step-and-repeat rows: no page of this program makes
     * them; both are owned and freed when the editor closes */
    int32_t *se_verific_p;
    int32_t *sr_sel;
    int32_t num_sr_sel;
    int32_t coupon_type_shown; /* the coupon type whose forms are shown, -1 none */
};

/* Stores an attribute value (a text) of a step by name. */
typedef int (*edt_stp_set_attr_rtn)(int stpid, const char *attr, const char *value);

edt_stp_fill_state_struc *edt__stp_fill_state(int edt_num);
/* Releases what the state owns (the editor closes). */
int edt__stp_fill_free(int edt_num);

/* ---- edt_stp_fill: the contour fill set and its popup ---- */

int edt__stp_fill_check(int edt_num, dml_fill_struc *fill);
int edt__stp_fill_set(int edt_num, int type, int origin_type, int solid_type, int min_brush, int use_arcs,
                      const char *symbol, int dx, int dy, int break_partial, int cut_prims, int outline_draw,
                      int outline_width, int outline_invert);
int edt__stp_fill_popup(int edt_num);
int edt__stp_fill_popup_units(int edt_num);
/* Nine pads of the popup's symbol at its spacing in the preview; with
 * take_spacing a special symbol's own "fill_dx" and "fill_dy" first. */
int edt__stp_fill_preview(int edt_num, int take_spacing);
int edt__stp_fill_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_fill_solid_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_fill_outline_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_fill_symbol_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_fill_spacing_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_fill_symbol_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_fill_symbol_chosen(const char *symbol, int edt_num);

/* ---- edt_stp_fill_sr: the step-and-repeat fill and the area check ---- */

int edt__stp_sr_fill_popup(int edt_num, int lyrid);
int edt__stp_sr_fill_check(int group, int value, int pd, const char *command);
int edt__stp_sr_fill_option_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_fill_params_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_fill_layer_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_fill_layer_chosen(int edt_num, const char *name);
int edt__stp_sr_fill(int edt_num, int polarity, int step_margin, int step_max_dist, int sr_margin, int nest_sr,
                     int consider_feat, int feat_margin, int consider_drill, int drill_margin, int by_name,
                     const char *lyr, int attributes);
/* response: at least 3 × 100 bytes. */
int edt__stp_area_check(int edt_num, const mat_limits_struc *limits, int layer_mode, const char *lyr, int sr_mode,
                        int profile, char *response);

/* ---- edt_stp_coupon: coupon placement parameters ---- */

int edt__stp_se_verific_reset(int edt_num);
int edt__stp_coupon_from_sr(int edt_num);
int edt__stp_coupon_take_step(int edt_num);
int edt__stp_coupon_show(int edt_num, int page, const char *stp_name);
int edt__stp_coupon_show_layer(int edt_num, const char *lyr_name);
int edt__stp_coupon_read_names(int edt_num, int page, char **step_p, char **layer_p);
int edt__stp_coupon_check(int edt_num, int page, const char *lyr_name, int *lyrid_p, int *status_p);
int edt__stp_coupon_read_step_params(int edt_num, int page, int *type_p, int *mode_p, int *split_p, int *order_p);
int edt__stp_coupon_type_forms(int edt_num, int page, int type);
int edt__stp_coupon_method_forms(int page, int method);

/* ---- edt_stp_flow: the flow direction popup ---- */

int edt__stp_flow_popup(int edt_num);
int edt__stp_flow_draw(int edt_num);
int edt__stp_flow_load(int page);
int edt__stp_flow_store(int page);
int edt__stp_flow_set_attr_rtn(edt_stp_set_attr_rtn rtn);
/* The rotation a value (0..3: left2right, top2bottom, right2left,
 * bottom2top) gives on a process side (0 top, 1 bottom) and line
 * direction (0 "Right", 1 "Left"), and back. */
int edt__stp_flow_rotation(int value, int bottom, int left);
int edt__stp_flow_value(int rotation, int bottom, int left);
int edt__stp_flow_rotate(int edt_num, int button);
int edt__stp_flow_da_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_flow_option_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_flow_rotate_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_flow_ok_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_flow_apply_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_flow_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

#endif

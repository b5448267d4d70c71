/* edt_eda.h (included from edt.h)
 *     The editor's side of components: the component display state of an
 *     editor (eda_page: display options, placed-components-only flag,
 *     outline mode, highlight list and popup pages), the "Component Display
 *     Options" popup, the drawing of component layers (nested steps
 *     included) and of the highlight list (edt_eda.cpp); the lookups of a
 *     component by name, whether it is shown, its package, the BOM that
 *     affects a step and the BOM highlight command (edt_eda_lookup.cpp);
 *     the component information line and "Component Information Popup",
 *     snapping to and panning onto a component (edt_eda_info.cpp); the
 *     "Components Histogram Popup" and net statistics (edt_eda_hist.cpp).
 * Contract: the record is made by edt__eda_init when an editor opens and
 * freed by edt__eda_free when it closes; the editor record holds its
 * pointer. A step without EDA data is no error: drawing and creation skip
 * the EDA part, only the options popup refuses it (152007). Statuses:
 * 152001 failed precondition, 152002 failed allocation, 152007 no EDA data,
 * 152009 no affecting BOM; callee statuses are passed on with a trace. */
#ifndef JOX_EDT_EDA_H
#define JOX_EDT_EDA_H

#include <string>

#define EDT_EDA_STATUS_ARG 152001    /* bad editor, missing record or pointer, bad side or package */
#define EDT_EDA_STATUS_ALLOC 152002  /* failed allocation */
#define EDT_EDA_STATUS_CANCEL 152003 /* refused by the user */
#define EDT_EDA_STATUS_NO_EDA 152007 /* the step has no EDA data */
#define EDT_EDA_STATUS_NO_BOM 152009 /* the step has no affecting BOM */
#define EDT_EDA_STATUS_ROUGH 152004  /* only a rough registration was possible */
#define EDT_EDA_STATUS_POINTS 152005 /* a point text without two numbers */
#define EDT_EDA_STATUS_NO_FILE 152006 /* a script file that cannot be read */
#define EDT_EDA_STATUS_NO_CAD 152008 /* a side without its CAD component layer */
#define EDT_DRAW_STATUS_ARG 126001   /* a bad side option of the draw-to-layer check */

#define EDT_EDA_NAME_HISTS 10 /* names histogram pages, one per kind */
#define EDT_EDA_DESC_MAX 100  /* description lines of a BOM part or AVL entry shown */

/* One highlighted component (toep_num -1) or toeprint. */
struct edt_eda_highlight_struc {
    int32_t stpid; /* the step whose EDA data holds the component */
    int32_t side;
    int32_t comp_num;
    int32_t toep_num;
    mat_trans_struc trans; /* placement; all zero when none was given */
};

/* The component display state of an editor. Pages are -1 while their
 * popup does not exist. */
struct edt_eda_page_struc {
    int32_t edaid;        /* NULL_DID when the step has no EDA data */
    int32_t options_page; /* "Component Display Options" */
    int32_t name_disp;    /* 0 .. 8, index of the Name Display texts */
    int32_t font_size;    /* 14, 12 or 10 */
    uint8_t overflow_text;
    int32_t show_pins; /* 0 .. 7 */
    int32_t show_pin1; /* 0 or 1 */
    int32_t script_page;
    int32_t info_page;
    int32_t info_stpid;
    int32_t info_side;
    int32_t info_comp; /* -1 when none is shown */
    int32_t reg_page;
    int32_t reg_pick; /* 0 none, 1 source, 2 target */
    int32_t hist_pages[EDT_EDA_NAME_HISTS];
    uint8_t hist_select;
    edt_eda_highlight_struc *highlights; /* owned */
    int32_t num_highlights;
    int32_t alloc_highlights;
    uint8_t use_placed_comp_only; /* components with ".comp_ignore" are left out */
    int32_t outline_mode;         /* 0 Body, 1 Envelope, 2 T-Envelope */
    uint8_t outline_items;        /* the component-outline flag: outlines drawn as overlay items too */
    int32_t hmap_index;           /* the full system's weight-density map, -1 none */
};

/* A drawing of one component layer (edt__eda_draw_side). */
struct edt_eda_draw_req_struc {
    int32_t edt_num;
    int32_t stpid; /* the step whose layer is drawn (a nested step in the recursion) */
    int32_t gd;
    int32_t lyrid;  /* a component layer of stpid */
    int32_t role;   /* handed on to nested drawings */
    int32_t colour; /* the slot's plane colour */
    int32_t pixel;  /* the slot's pixel index */
    uint8_t selected_only;
    uint8_t pre_rlq;             /* draw the CAD layers (before the parts library) */
    const mat_limits_struc *clip; /* or null */
    mat_trans_struc trans;       /* placement; all zero for none */
    uint8_t interrupted;         /* out: always cleared (a stop is the status) */
};

/* ---- edt_eda: component display ---- */

int edt__eda_init(int edt_num);
int edt__eda_free(int edt_num);
/* The record of an editor, else null. */
edt_eda_page_struc *edt__eda_page(int edt_num);
int edt__eda_comp_options_open(int edt_num);
int edt__eda_comp_options_close(int edt_num);
int edt__eda_opt_name_disp_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_opt_font_size_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_opt_overflow_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_opt_show_pins_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_opt_show_pin1_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_comp_options_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_set_show_pins(int edt_num, int value);
int edt__eda_set_show_pin1(int edt_num, int value);
int edt__eda_comp_lyrs_refresh(int edt_num, edt_struc *edt, edt_eda_page_struc *eda_page);
int edt__eda_draw_side(edt_eda_draw_req_struc *req);
int edt__eda_draw_highlight(int edt_num, int gd);
int edt__eda_add_highlight(edt_struc *edt, int stpid, int side, int comp_num, const mat_trans_struc *trans);
int edt__eda_highlight_comp(int edt_num, int stpid, int side, int comp_num, const mat_trans_struc *trans);
int edt__eda_clear_highlight(int edt_num);
int edt__eda_set_font(int edt_num, int gd, int *char_width_p);
int edt__eda_box_intersect(const mat_limits_struc *a, const mat_limits_struc *b, mat_limits_struc *out,
                           int *found_p);

/* ---- edt_eda_info: component information ---- */

/* The line of a component (transform or none; clear: a blank " ") to the
 * message area and the information text; the popup follows unshown. */
int edt__eda_comp_info_line(int edt_num, int stpid, int side, int comp_num, const mat_trans_struc *trans,
                            int clear);
int edt__eda_pan_comp(int edt_num, int edaid, int side, int comp_num, int zoom, int highlight);
int edt__eda_comp_box(int edt_num, int side, int comp_num, mat_limits_struc *limits);
/* The feature under the pointer on a component layer (negative: none). */
int edt__eda_snap_comp(int edt_num, int lyrid, int f_ind, const mat_trans_struc *trans);
int edt__eda_show_snapped_comp(int edt_num, int side, int comp_num, const mat_trans_struc *trans, int stpid);
int edt__eda_feat_comp_info(int edt_num, int lyrid, int f_ind, const mat_trans_struc *trans);
int edt__eda_info_popup(int edt_num, int stpid, int side, int comp_num, int show, int clear);
int edt__eda_info_popup_refresh(int edt_num);
int edt__eda_info_attr_refresh(int edt_num);
int edt__eda_info_attr_list(int edt_num, int stpid, int side, int comp_num);
int edt__eda_lyr_title(int edt_num);
int edt__eda_attr_list_fill(int edt_num, int pd, int lyrid, int f_ind);
int edt__eda_prop_list_fill(int pd, const dml_eda_struc *eda, const dml_eda_comp_struc *comp,
                            const dml_eda_pkg_struc *pkg);
int edt__eda_info_filter_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_info_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* ---- edt_eda_hist: component histograms and net statistics ---- */

#define EDT_EDA_HIST_NAME_LEN 128

/* One distinct name of a histogram; line is its report line (0 until
 * printed). */
struct edt_eda_hist_col_struc {
    char name[EDT_EDA_HIST_NAME_LEN + 1];
    int32_t hash; /* the sum of the lower-cased character codes */
    int32_t count;
    int32_t line;
};

/* A histogram: columns in counting order and the printing order. */
struct edt_eda_hist_struc {
    edt_eda_hist_col_struc *cols; /* owned */
    int32_t num_cols;
    int32_t alloc_cols;
    int32_t *order; /* owned */
    int32_t alloc_order;
};

int edt__eda_comp_hist_open(int edt_num, const char *layer, int select, int raise);
int edt__eda_comp_hist_close(int edt_num, const char *layer);
int edt__eda_hist_report(int edt_num, edt_lyr_struc *lyr, int select);
int edt__eda_hist_refresh(int pd);
int edt__eda_hist_select_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_unselect_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_highlight_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_unhighlight_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_update_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_hist_goto_section(int pd, const char *title);
int edt__eda_hist_filter_names(int edt_num, int lyrid, const char *field, const char *names);
int edt__eda_hist_filter_vmpn(int edt_num, int lyrid, const char *vendors, const char *mpns);
int edt__eda_hist_filter_type(int edt_num, int lyrid, const char *field, const char *type, int atr_num,
                              const char *atr_name);
int edt__eda_net_stats_select(edt_struc *edt, int stpid, dml_eda_struc *eda, int net_num);
int edt__eda_net_stats_highlight(edt_struc *edt, int stpid, dml_eda_struc *eda, int net_num);
/* The type attribute of a side: -1 and "" when the job defines none (every
 * type then counts as "<none>"). atr_name holds DML_ATR_LEN_NAME + 1. */
int edt__eda_comp_type_atr(int edaid, int comp_lyrid, int side, int *atr_num_p, char *atr_name);
int edt__eda_step_comp_type_atr(int edt_num, int *atr_num_p, char *atr_name);
int edt__eda_comp_type_text(int lyrid, int atr_num, const dml_eda_comp_struc *comp, std::string *text);
int edt__eda_names_has(const char *names, const char *name, int *flag_p);
int edt__eda_entity_changed(int id);
/* Histogram records: add counts a name (case ignored), sort orders the
 * columns by name, print appends a section and records each column's line,
 * text writes the whole report of a side's nine histograms. */
int edt__eda_hist_add(edt_eda_hist_struc *hist, const char *name);
int edt__eda_hist_free(edt_eda_hist_struc *hist);
int edt__eda_hist_sort(edt_eda_hist_struc *hist);
int edt__eda_hist_compare(const edt_eda_hist_struc *hist, int a, int b);
int edt__eda_hist_print(edt_eda_hist_struc *hist, const char *title, int dashes, std::string *text, int *line_p);
int edt__eda_hist_text(edt_eda_hist_struc *hists, int num_comps, int pins, std::string *text);

/* ---- edt_eda_outl: component outlines ---- */

/* The editor's outline mode (0 Body, 1 Envelope, 2 T-Envelope). */
int edt__eda_outline_mode(int edt_num, int *mode);
/* 1 when the editor has its component display state and EDA data. */
int edt__eda_outlines_shown(int edt_num, int *shown);
/* The default component layer of the side that lyrid carries while the
 * editor's component-outline flag is set, else -1. */
int edt__eda_side_lyr(int edt_num, int stpid, int lyrid, int *eda_lyr_p);

/* ---- edt_eda_reg: component registration, deletion, drawing to layers ---- */

int edt__eda_reread_comp(int edt_num);
int edt__eda_reg_popup(int edt_num);
int edt__eda_reg_popup_update(int page);
int edt__eda_reg_oper_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_reg_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_reg_ref_lyr_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_reg_ref_lyr_set(int edt_num, const char *name);
int edt__eda_reg_pick_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_reg_apply_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_reg_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* Source and target texts ("x y", editor units) to world distances; 152005. */
int edt__eda_reg_points(int units, const char *source, const char *target, int *dx_p, int *dy_p);
/* The worker of "register_comp": side_opt 0 both, 1 top, 2 bottom;
 * lyrs_opt 0 board, 1 all, 2 affected. */
int edt__eda_register_comps(int edt_num, int manual, int oper, const char *ref_lyr, const mat_trans_struc *trans,
                            int side_opt, int lyrs_opt);
int edt__eda_delete_comp_ask(int edt_num);
int edt__eda_delete_comp_data(int edt_num);
int edt__eda_draw_to_lyr_preset(int edaid, int *side_p, int *mode_p);
int edt__eda_draw_to_lyr_popup(int edt_num);
int edt__eda_draw_to_lyr_screen(int edt_num);
int edt__eda_draw_to_lyr_check(int edt_num, int side_opt, const char *top_name, const char *bot_name);
int edt__eda_draw_to_lyrs(int edt_num, int side_opt, int layer_mode, int flags, const char *top_name,
                          const char *bot_name, int font);
int edt__eda_script_popup(int edt_num);
int edt__eda_script_path(int level, std::string *path);
int edt__eda_script_select_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_script_view_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_script_exec_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__eda_script_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* The electrical and mount types of a pin-type code 0 to 12 (152001 else). */
int edt__eda_pin_type_values(int code, int *etype_p, int *mount_p);
int edt__eda_set_pin_type(int edt_num, int code);

/* ---- edt_eda_lookup: component lookups ---- */

int edt__eda_find_comp(int edt_num, const char *name, int *lyrid_p, int *side_p, int *comp_num_p);
int edt__eda_comp_is_shown(int lyrid, int edt_num, int side, int comp_num, int *shown_p);
int edt__eda_get_pkg_rec(const dml_eda_struc *eda, int pkg_num, dml_eda_pkg_struc **pkg_p);
int edt__eda_get_effect_bom(int stpid, int *bomid_p, void *bom_p);
int edt__eda_bom_highlight(int edt_num, const char *key);

#endif

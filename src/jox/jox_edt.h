/* jox_edt.h
 *     The editor window: its element table and build, caption, clocks and
 *     "Selected" counts (jox_edt), messages, questions, the guide line and the
 *     Features Information Popup (jox_edt_msg), the colours (jox_edt_color),
 *     the Control Popup (jox_edt_disp), the menus (jox_edt_menu) and the
 *     navigation tool bar (jox_edt_nav). Included from jox.h.
 * Every control issues a named editor command through jox__comm_set_args and
 * jox__comm_exec, so that it is journalled. Statuses: 124001 bad editor or
 * argument, 124002 bad grid size, 124008 "Job Matrix" of a library job,
 * 131001 Message Popup menu, 140001/140002 editor menus, 152001 no EDA page. */
#ifndef JOX_JOX_EDT_H
#define JOX_JOX_EDT_H

#include "edt.h"
#include "gui.h"

#include <cstdint>

struct dml_f_struc;

#define JOX_EDT_STATUS_GRID 124002     /* a grid size that is not positive */
#define JOX_EDT_STATUS_PV_FULL 124003  /* all 19 pop-views are open */
#define JOX_EDT_STATUS_PV_NUM 124004   /* a pop-view number that is not open */
#define JOX_EDT_STATUS_LIB 124008      /* the job matrix of a library job */
#define JOX_EDT_MSG_STATUS_ARG 131001  /* a Message Popup menu number */
#define JOX_EDT_MENU_STATUS_ARG 140001 /* bad editor, missing routine, unlisted number */
#define JOX_EDT_MENU_STATUS_SYM 140002 /* a step-only entry in a symbol editor */
#define JOX_EDT_EDA_STATUS_ARG 152001  /* the editor has no EDA display page */

#define JOX_EDT_MESSAGE_LEN 1000 /* a message is shorter */
#define JOX_EDT_ACT_MESS_LEN 1000 /* a guide label is shorter */
#define JOX_EDT_NO_TEXT ".no.text.no.text.123"
#define JOX_EDT_WIN_MENU_FIRST 1000000
#define JOX_EDT_CSEARCH_KINDS 6 /* kinds of the component search */

/* A point of the guide line's stack. */
typedef struct {
    int32_t x, y;
} jox_edt_point_struc;

/* The window state of an editor, beside its record of the editor display:
 * popup pages (-1 until created), the guide line, the snap and zoom-factor
 * values the tool bar shows, and the display flags of the Control Popup
 * that the editor record does not hold. Reset when the window is built. */
typedef struct {
    int32_t in_use;
    int32_t owner; /* the temporary step of the opening it belongs to */
    void *shell; /* the window's top-level widget */
    int32_t msg_page, info_page, info_lyr;
    int32_t panxy_page, orient_page, control_page, snap_page, zoom_page, line_page, symrepl_page;
    int32_t panxy_x, panxy_y; /* last point accepted by the Pan XY Popup */
    int32_t sel_changed;
    int32_t menu_serial;
    int32_t comp_message; /* the message line last showed a component */
    int32_t fs_smt_dir;
    int32_t pre_rlq;
    /* guide line */
    int32_t guide_active, guide_present, guide_coord;
    int32_t guide_x, guide_y;
    int32_t guide_mode; /* bit 0 incremental, bit 1 polar */
    int32_t mark_x, mark_y;
    jox_edt_point_struc *points;
    int32_t num_points;
    int32_t guide_kind; /* 0 X Y, 1 Dim, 2 Ang */
    int32_t base_x, base_y;
    int32_t dir_x, dir_y;
    int32_t drop_next_event; /* main_da drops its next input event */
    /* snap, line directions and zoom factor (read by the snap and zoom popups) */
    int32_t snap_grid;
    int32_t snap_mode;
    int32_t snap_feat_types[5];
    int32_t line_dir;
    double zoom_f1, zoom_f2;
    /* full-system sub-records kept by the window */
    int32_t fid_atr[3]; /* ".pad_usage", ".fiducial_rdlist", ".board_mark" */
    int32_t viewer_ids[10];
    int32_t csearch_hist[JOX_EDT_CSEARCH_KINDS]; /* the component search's histogram popups */
} jox_edt_win_struc;

/* The window state of an open editor, else null. */
jox_edt_win_struc *jox__edt_win(int edt_num);

/* ---- jox_edt_csearch: the component search panel ("comp_search_da") ----
 * Kinds of the option "comp_names": 0 RD, 1 CPN, 2 IPN, 3 MPN, 4 PKG, 5
 * RPKG. A step without EDA data rings the bell and succeeds; 150001 for a
 * bad editor or a missing component page record in the histogram. */

const gui_page_e_struc *jox__edt_comp_search_elements(void);
int jox__edt_comp_search_set(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_search_name_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_search_next_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_search_prev_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_search_select_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_search_highlight_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_search_filter_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_hist_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_comp_hist_pick_cb(int edt_num, int hist_page);
/* The shown component layers of both sides, -1 for a side not shown. */
int jox__edt_comp_layers(int pd, int *top_p, int *bot_p);

/* ---- jox_edt: the window ---- */

typedef int (*jox_edt_win_menu_first_rtn)(int *id_p);
typedef int (*jox_edt_win_menu_select_rtn)(int id);
typedef int (*jox_edt_win_menu_get_rtn)(int *serial, gui_qt_menu_item_struc **menu);
typedef long long (*jox_edt_clock_rtn)(void);

int jox__edt_init(void);
int jox__edt_init_state(int edt_num);
int jox__edt_create_window(int edt_num, void *parent, const char *unused, const char *title, int build);
int jox__edt_set_title(int edt_num);
int jox__edt_show(int edt_num);
int jox__edt_hide(int edt_num);
int jox__edt_close(int edt_num);
int jox__edt_create_popup(int edt_num, int parent_pd, const char *parent_name, const void *page,
                          const gui_page_e_struc *elements, const char *title, int x, int y, int width, int height,
                          int *pd_p, int shown);
int jox__edt_of_page(int pd);
int jox__edt_set_layer_elem(int edt_num, int lyrid, int pd, const char *name, const char *text);
int jox__edt_set_elem_color(int edt_num, int pd, const char *name, int on);
int jox__edt_set_elem_bg(int edt_num, int pd, const char *name, int rrggbb);
int jox__edt_set_layer_label(int edt_num);
int jox__edt_select_cb(int stpid);
int jox__edt_show_selected(void);
int jox__edt_tick(void);
int jox__edt_set_clock(jox_edt_clock_rtn rtn);
int jox__edt_show_time_all(void);
int jox__edt_show_time(int pd);
int jox__edt_set_menubar(const void *menu_bar, int bg, int fg, const char *font, void *cb);
int jox__edt_set_drawing(int on);
int jox__edt_check(int edt_num);
int jox__edt_get_shell(void **w_p);
int jox__edt_progress_print(const char *name, int kind, int index, int total);

/* ---- jox_edt_msg: messages, questions, guide line, information popup, close ---- */

int jox__edt_message(int edt_num, const char *text);
int jox__edt_message_fwd(int edt_num, const char *text);
int jox__edt_set_info_text(int edt_num, const char *text);
/* Whether the message line describes a component (the information page
 * then shows the Component Information Popup). */
int jox__edt_set_comp_message(int edt_num, int flag);
int jox__edt_question(int edt_num, const char *mess, int *ok_p);
void jox__edt_report_error(int edt_num, int status);
int jox__edt_error_box(int edt_num, int pd, int status);
int jox__edt_page_err_act(int pd, const char *name, int status);
int jox__edt_get_resp_opt(const gui_page_resp_struc *resp, int several, int *opt_p);
int jox__edt_resp_text(const gui_page_resp_struc *resp, char **text_p);
int jox__edt_set_guide(int edt_num, const char *label, int active, int present, int coord, int x, int y);
int jox__edt_guide(int edt_num, const char *label);
int jox__edt_guide_value(int edt_num, int kind, int x, int y, int dx, int dy);
/* Constrains (x, y) relative to (x0, y0) by the editor's line mode: 0 free,
 * 1 same x, 2 same y, 3 the nearer axis, 4 the nearest multiple of 45
 * degrees at the same distance; force selects 4. The viewer offers no line
 * mode, so its editors draw free unless forced. */
int jox__edt_snap_point(int edt_num, int x0, int y0, int force, int *x, int *y);
int jox__edt_snap_point_mode(int mode, int x0, int y0, int *x, int *y);
int jox__edt_guide_is_active(int edt_num, int *flag_p);
int jox__edt_guide_show_point(int edt_num);
int jox__edt_guide_show_point_fwd(int edt_num);
int jox__edt_guide_parse(int edt_num, const char *text, int *done_p);
int jox__edt_guide_exec(int edt_num, int button);
int jox__edt_guide_push_point(int edt_num, int x, int y);
int jox__edt_guide_pop_point(int edt_num);
int jox__edt_guide_clear_points(int edt_num);
int jox__edt_guide_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_guide_spec_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_guide_spec_ok(int edt_num, const char *choice);
int jox__edt_guide_text_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_guide_exec_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_create_info_popup(int edt_num);
int jox__edt_show_feat_info(int edt_num, int lyrid, const dml_f_struc *f);
int jox__edt_message_click_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_show_info_page(int edt_num);
int jox__edt_message_menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_message_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_page_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_show_units_options(int edt_num);
int jox__edt_get_message(int edt_num, char **buf_p);
int jox__edt_keep_value(int value);
int jox__edt_keep_value2(int value);
int jox__edt_nothing(void);
/* Rings of the bell by the editor window since start-up (typed input that cannot be used, error boxes). */
int jox__edt_bells(void);
/* The gui elements of the Message Popup and the guide line, for the window table. */
const gui_page_e_struc *jox__edt_guide_elements(void);
const gui_page_e_struc *jox__edt_message_elements(void);
const void *jox__edt_message_page(void);

/* ---- jox_edt_color: plane colours and the colour settings dialog ---- */

typedef void (*jox_edt_color_rtn)(void *data, int *values, int n);

int jox__edt_colors_set(int edt_num, int builtin, int *pixels);
int jox__edt_colors_popup(int edt_num);
int jox__edt_colors_reload(int edt_num, int builtin);
int jox__edt_colors_ops_init(jox_edt_color_rtn ops[6]);
int jox__edt_colors_apply_cb(int edt_num, const int *pixels);
int jox__edt_colors_ok_cb(int edt_num, const int *pixels);
int jox__edt_colors_recall_cb(int edt_num, int *pixels);
int jox__edt_colors_system_cb(int edt_num, int *pixels);
int jox__edt_colors_save_cb(int edt_num, const int *pixels);
int jox__edt_colors_write(const int rrggbb[8], int level);

/* ---- jox_edt_disp: the Control Popup and the grid fields ---- */

int jox__edt_control_open(int edt_num);
int jox__edt_show_display_options(int edt_num);
int jox__edt_direction_display(int edt_num, int *on_p);
int jox__edt_orient_page(int edt_num, int *pd_p);
int jox__edt_set_eda_flag(int edt_num, int flag);
int jox__edt_set_comp_outline(int edt_num, int mode);
int jox__edt_set_pre_rlq(int edt_num, int flag);
int jox__edt_show_grid(int edt_num);
int jox__edt_grid_read(int edt_num, int *x_p, int *y_p);
int jox__edt_control_option_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_grid_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_grid_mode_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* ---- jox_edt_menu: the menu bar and menu actions ---- */

/* One row of the layer popup of the layer area: the layer area's action entry. */
typedef edt_glyrs_act_rtn jox_edt_layer_act_rtn;
typedef edt_glyrs_act_struc jox_edt_layer_act_struc;

int jox__edt_menubar_init(void);
int jox__edt_set_callbacks(void *first_id, void *select, void *get_menu);
int jox__edt_menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_menu_action(int edt_num, int num);
int jox__edt_windows_menu(int edt_num, void *menu);
int jox__edt_refuse_symbol(int edt_num);
int jox__edt_toggle_panel(int pd, const char *name);
int jox__edt_open_matrix(int pd);
int jox__edt_menu_items_sensitive(int pd, const char *name, int flag);
int jox__edt_layer_acts(int edt_num, int lyrid, jox_edt_layer_act_struc **acts_p);
int jox__edt_layer_attr_cb(int edt_num, int lyrid);
int jox__edt_layer_notes_cb(int edt_num, int lyrid);
int jox__edt_layer_reread_cb(int edt_num, int lyrid);

/* ---- jox_edt_nav: the navigation tool bar and its popups ---- */

int jox__edt_nav_button_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_pan_xy_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_pan_xy_goto_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_pan_snake_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_snake_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_display_trans_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_orient_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_filter_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_control_cb(int pd, const char *name, gui_page_resp_struc *resp);
int jox__edt_popup_hide_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* ---- jox_edt_pages: the BOM Open Popup, the netlist page, neutral net
 * names and the Symbol Replacement Popup. Status 137001 for a bad editor
 * of the BOM popup, 140001 and 140002 as the menus. ---- */

int jox__edt_sym_repl_popup(int edt_num);
int jox__edt_sym_repl_done_cb(int client, int page);
int jox__edt_netlist_page(int edt_num);
/* The report goes to "<tmp>/neutralize-report-XXXXXX/eda_net_names_report.txt"
 * in a directory only its owner can read. */
int jox__edt_neutralize_nets(int edt_num, int stpid);
/* The popup is a screen of "bom_open", a command of the full system: where
 * it is not registered, showing the popup fails with the command language's
 * status. */
int jox__edt_bom_open_popup(int edt_num);
int jox__edt_bom_elements(gui_page_e_struc **elements_p);
int jox__edt_bom_open_init(int group, int value, int pd, const char *command);
int jox__edt_bom_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* udata is the module's record of the popup and the pressed element. */
int jox__edt_bom_choose_cb(void *udata, const char *name);
int jox__edt_bom_type_cb(int pd, const char *name, gui_page_resp_struc *resp);


#include "jox_edt_tools.h"

#endif

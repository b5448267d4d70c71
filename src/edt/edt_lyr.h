/* edt_lyr.h (included from edt.h)
 *     The editor's layers: the layer table of an editor and its display
 *     slots, the refresh flags and the upkeep on layer notices (edt_lyr.cpp);
 *     the work, snap and affected layers and the workers of "work_layer",
 *     "affected_layer" and "affected_filter" (edt_lyr_role.cpp); showing and
 *     hiding layers in slots, the workers of "display_layer" and
 *     "clear_layers" and the refresh chain after a display change
 *     (edt_glyrs_disp.cpp); the layer matrix area "lyrs_da" with its rows,
 *     clicks, key and menus (edt_glyrs.cpp); the histogram popups of its layers (edt_lyr_hist.cpp).
 * A component layer paired with a parts-library layer is kept in the table
 * and in the slots as its CAD member; lookups by layer id accept either
 * member, ids handed out of the table or a slot are the parts-library member.
 * Every routine checks its editor first. Statuses: edt_lyr 131001 failed
 * precondition, 131003 layer not editable, 131004 layer not displayed;
 * edt_glyrs 129001; 124001 an invalid editor of a page or of
 * edt__glyrs_clear_layers; 30004 an interrupted drawing (the layer stays
 * shown). */
#ifndef JOX_EDT_LYR_H
#define JOX_EDT_LYR_H

#define EDT_LYR_STATUS_NOT_EDITABLE 131003
#define EDT_LYR_STATUS_NOT_DISPLAYED 131004
#define EDT_GLYRS_STATUS_ARG 129001
#define EDT_GLYRS_STATUS_EDT 124001

/* Words of the row record `disp` of an edt_lyr_struc (layout pixels, y down). */
enum {
    EDT_ROW_SHOWN = 0,
    EDT_ROW_NAME = 1,  /* name box x1, y1, x2, y2 */
    EDT_ROW_INNER = 5, /* inner square of the work/affected box */
    EDT_ROW_WORK = 9,  /* work/affected box */
    EDT_ROW_NAME_W = 13,
    EDT_ROW_CELL = 14,
    EDT_ROW_TEXT = 15, /* text origin x, y */
    EDT_ROW_DISP = 17  /* display box */
};

/* One entry of the layer-operations provider's action tree; a tree ends at
 * an entry whose label is null or empty. */
typedef int (*edt_glyrs_act_rtn)(int edt_num, int lyrid);
struct edt_glyrs_act_struc {
    int id;
    int shown; /* 0: left out of the menu */
    const char *label;
    int color; /* rrggbb; above 1000000 a swatch */
    edt_glyrs_act_rtn rtn;
    const edt_glyrs_act_struc *sub; /* sub-tree or null */
};
/* The provider: fills the action tree of a layer (-1: empty space). */
typedef int (*edt_glyrs_acts_rtn)(int edt_num, int lyrid, edt_glyrs_act_struc **acts_p);
/* The chooser's filter: accept (1) or reject (0) a displayed layer. */
typedef int (*edt_glyrs_filter_rtn)(int edt_num, int lyrid);
/* The chooser's routine: called with the chosen layer. */
typedef int (*edt_glyrs_chosen_rtn)(int edt_num, int lyrid);

/* ---- edt_lyr: the layer table and display slots ---- */

int edt__lyr_add(int edt_num, int lyrid, int editable);
int edt__lyr_ind(int edt_num, int lyrid, int *lyr_ind);
int edt__lyr_lyrid_of_ind(int edt_num, int lyr_ind, int *lyrid);
int edt__lyr_get_struc(int edt_num, int lyrid, edt_lyr_struc **lyr);
int edt__lyr_find_by_name(int edt_num, const char *name, int *lyrid);
int edt__lyr_disp_lyr_id(int edt_num, int disp_lyr, int *lyrid, int *lyr_ind);
int edt__lyr_disp_lyr_of(int edt_num, int lyrid, int *disp_lyr);
int edt__lyr_free_slot(int edt_num, int *disp_lyr);
int edt__lyr_next_free_slot(int edt_num, int from, int *next_disp_lyr);
int edt__lyr_first_disp(int edt_num, int prefer_work, int type_mask, int *lyrid);
int edt__lyr_set_refresh(int edt_num, int lyrid, int value);
int edt__lyr_get_refresh(int edt_num, int lyrid, int *refresh);
int edt__lyr_get_editable(int edt_num, int lyrid, int *editable);
int edt__lyr_set_editable(int edt_num, int lyrid, int editable);
int edt__lyr_modified(int edt_num, int lyrid);
int edt__lyr_changed(int edt_num, int lyrid);
int edt__lyr_mark_envelopes(int edt_num, int lyrid);
/* The editor's reaction to a layer notice of the data model (act 1 created,
 * 2 about to be deleted, 4 deleted, 8 changed). */
int edt__lyr_inform(int edt_num, int lyrid, int act);
int edt__lyr_remove(int edt_num, int lyrid);
/* The layer id of a parts-library member as its CAD partner, and back; an
 * id without partner is given unchanged. */
int edt__lyr_to_cad(int lyrid);
int edt__lyr_prop_int(int id, const char *prop, int *v);
int edt__lyr_prop_name(int id, char *name);
int edt__lyr_table_index(const edt_struc *edt, int lyrid);
int edt__lyr_to_rlq(int lyrid);

/* ---- edt_lyr_role: work, snap and affected layers ---- */

int edt__lyr_work_layer(int edt_num, int lyrid);
int edt__lyr_work_lyr(int edt_num, int read, int *work_lyr);
int edt__lyr_check_work(int edt_num);
int edt__lyr_check_snap(int edt_num);
int edt__glyrs_next_snap(int edt_num, int keep);
int edt__lyr_affected_next(int edt_num, int *num, int read, int *lyrid);
int edt__lyr_affected_count(int edt_num, int *count);
int edt__lyr_affected_next_v(int edt_num, int *count);
int edt__lyr_affected_list(int edt_num, int read, dml_id_list_struc *ids_list);
/* The layers whose affected flag is set, in table order; *ids_p is
 * allocated (null when none), freed by the caller. */
int edt__lyr_get_affect_layer(int edt_num, int **ids_p, int *num_p);
int edt__lyr_get_affected(int edt_num, int lyrid, int *affected);
int edt__lyr_set_affected(int edt_num, int lyrid, int affected, int redraw);
int edt__lyr_affected_set(int edt_num, int lyrid, int mode, int affected);
int edt__lyr_affected_filter(int edt_num, const char *filter);
int edt__lyr_filter_ids(int edt_num, const char *filter, dml_id_list_struc *lyr_ids);
int edt__lyr_work_only(int edt_num, int mode);
int edt__lyr_allowed(int edt_num, int lyrid, int *allowed);

/* ---- edt_lyr_hist: the layers' histogram popups ---- */

/* The layer menu's openers: "Features histogram ..." (and "Components
 * histogram ..."), "Features histogram (+S&R) ...", "Slots histogram ...". */
int edt__lyr_fhist_open(int edt_num, int lyrid);
int edt__lyr_shist_open(int edt_num, int lyrid);
int edt__lyr_lhist_open(int edt_num, int lyrid);
/* The routines handed to the popups. */
int edt__lyr_fhist_build(int edt_num, int lyrid, struct f_hist **rows_p, int *num_p);
int edt__lyr_shist_build(int edt_num, int lyrid, struct f_hist **rows_p, int *num_p);
int edt__lyr_lhist_build(int edt_num, int lyrid, struct l_hist **rows_p, int *num_p, int *slots_p);
int edt__lyr_fhist_select(int edt_num, int lyrid, int select, int on, const f_filter *filters, int num);
int edt__lyr_lhist_select(int edt_num, int lyrid, int select, int on, const int *min_len_array,
                          const int *max_len_array, const double *min_angle_array, const double *max_angle_array,
                          const int *filter_typ_array, const f_filter *filters, int num);
int edt__lyr_shist_select(int edt_num, int lyrid, int select, int on, const f_filter *filters, int num);
int edt__lyr_hist_off(int edt_num, int lyrid);
/* Title, colour, selectability and units of a layer's popup. */
int edt__lyr_fhist_state(int edt_num, int lyrid);
int edt__lyr_lhist_state(int edt_num, int lyrid);
int edt__lyr_shist_state(int edt_num, int lyrid);
/* The state of every layer's open popup of a kind. */
int edt__lyr_fhist_refresh_all(int edt_num);
int edt__lyr_lhist_refresh_all(int edt_num);
int edt__lyr_shist_refresh_all(int edt_num);
/* After a layer's features changed. */
int edt__lyr_fhist_modified(int edt_num, int lyrid);
int edt__lyr_lhist_modified(int edt_num, int lyrid);
int edt__lyr_shist_modified(int edt_num, int lyrid);
/* A layer leaving the editor: its histogram popups closed and destroyed. */
int edt__lyr_hist_close(int edt_num, int lyrid);

/* ---- edt_glyrs_disp: layer display ---- */

int edt__glyrs_display_lyr(int edt_num, int lyrid, int display, int disp_lyr);
int edt__glyrs_clear_layers(int edt_num);
int edt__glyrs_cmd_display_layer(int edt_num, int lyrid, int display, int disp_lyr);
int edt__glyrs_toggle_lyr(int edt_num, int lyrid);
int edt__glyrs_show_lyr(int edt_num, int lyrid);
int edt__glyrs_compxtr_refresh(int edt_num);
int edt__lyr_disp_changed(int edt_num);

/* ---- edt_glyrs: the layer matrix area ---- */

int edt__glyrs_draw(int edt_num);
int edt__glyrs_draw_row(int edt_num, int lyrid);
int edt__glyrs_redraw(int edt_num, int on);
/* Draws the area of every open editor (the change routine of
 * edt_matrix_layer_name_length); the argument is not used. */
int edt__glyrs_refresh_all(int value);
int edt__glyrs_sel_mark(int edt_num, int lyrid);
int edt__lyr_select_cb(int lyrid);
int edt__glyrs_disp_popup(int edt_num, void *widget, const char *title, const int *event,
                          edt_glyrs_filter_rtn filter, edt_glyrs_chosen_rtn cb, int *show);
int edt__glyrs_ops_menu(int edt_num, int lyrid, const int *event, void *widget);
/* The layer-operations provider, registered at start-up (an
 * edt_glyrs_acts_rtn passed as a plain pointer). */
int edt__glyrs_set_acts_rtn(void *rtn);
void *edt__glyrs_acts_rtn(void);
/* The expose/resize and input routines of "lyrs_da". */
int edt__glyrs_expose_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__glyrs_input_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* A button press (1 or 3) or a key press at a window point of the area, as
 * the input routine hands them on. */
int edt__glyrs_button(int edt_num, int button, int x, int y, const int *event);
int edt__glyrs_key(int edt_num, int keysym, int state);
/* The actions of the affected and layer menus and of the display items, by
 * the menus' item ids, for `menu_lyr` or `acts_lyr`. */
int edt__glyrs_affected_action(int edt_num, int id);
int edt__glyrs_layer_action(int edt_num, int id);
int edt__glyrs_ops_action(int edt_num, int id);
/* The matrix switch (1 on). */
int edt__glyrs_switch(void);

/* ---- edt_lyr_text: the reference text and production parameters popups ----
 * 131027 a layer without reference text; 131005, 131006, 131007 its file
 * is missing, cannot be opened or cannot be read whole. */

#define EDT_LYR_STATUS_TEXT_MISSING 131005
#define EDT_LYR_STATUS_TEXT_OPEN 131006
#define EDT_LYR_STATUS_TEXT_READ 131007
#define EDT_LYR_STATUS_NO_TEXT 131027

int edt__lyr_text_popup_open(int edt_num, int lyrid);
int edt__lyr_text_load(int edt_num, int lyrid);
int edt__lyr_text_reload(int edt_num, int lyrid);
int edt__lyr_text_title(int edt_num, int lyrid);
int edt__lyr_text_refresh_all(int edt_num);
int edt__lyr_text_show_feat(int edt_num, int lyrid, int f_ind);
/* Lines first to last selected (selected 0: none) in a text popup. */
int edt__lyr_text_select(int page, int selected, int first, int last);
int edt__lyr_lpd_popup_open(int edt_num, int lyrid);
int edt__lyr_lpd_fill(int edt_num, int page, const char *name);
int edt__lyr_lpd_confirm(int edt_num);

#endif

/* wox_lst.h (included at the end of wox.h)
 *     The matrix page: one window per job matrix showing its steps as
 *     columns and its layers as rows, with a drill-span column at the left.
 * Contract: a page record is handed out by lst_num (from 1) and lives from
 * the first opening of its matrix until the matrix entity is deleted;
 * closing the window only hides it. Everything is drawn in window pixels
 * through the page's drawing descriptor, and nothing is drawn before the
 * drawing area reports it. Selection lives in the matrix; the page keeps a
 * current element by uid. Every change of the matrix goes through a named
 * line command whose executor (wox__lst_add_step ...) changes the matrix
 * and updates the page. All routines return a status: 112001 a failed check
 * and the statuses below. */
#ifndef JOX_WOX_LST_H
#define JOX_WOX_LST_H

struct dml_lst_elem;

#define WOX_LST_STATUS_ARG 112001      /* failed check */
#define WOX_LST_STATUS_NO_STEP 112003  /* "step does not exist - %s" */
#define WOX_LST_STATUS_KIND 112014     /* a move or copy target of the other kind */
#define WOX_LST_STATUS_INSERT 112021   /* more than one row or column for Insert */
#define WOX_LST_STATUS_NONE 112022     /* nothing selected */
#define WOX_LST_STATUS_MIXED 112023    /* rows and columns selected together */
#define WOX_LST_STATUS_NO_LAYER 112024 /* "layer does not exist - %s" */
#define WOX_LST_STATUS_SPAN 112060     /* a drill span on a row that is neither drill nor rout */
#define WOX_LST_STATUS_VIEW 112108     /* an edit in view-only mode */
#define WOX_LST_STATUS_LIB 112014      /* layer attributes of a library matrix */
#define WOX_LST_STATUS_DECLINED 112042 /* the user declined opening many attribute popups */
#define WOX_LST_STATUS_NUMBER 112076   /* a typed value that is not a number */

/* Grid of the drawing area, in pixels. */
#define WOX_LST_MARGIN 5
#define WOX_LST_HEAD_H 60
#define WOX_LST_ROW_H 20
#define WOX_LST_LYR_W 306
#define WOX_LST_COL_W 80

/* The entity-letters state of a page. */
struct wox_lst_letr_struc {
    int32_t page;
    int32_t atr; /* the attribute whose value each cell shows, -1 none */
    char **opts;
    int32_t num_opts;
    char **atrs;
    int32_t num_atrs;
    int32_t form_page;
    void *form_w;
};

/* The element shown in the information forms. */
struct wox_lst_ext_struc {
    int32_t uid;  /* -1 none */
    int32_t form; /* index of the visible form, -1 none */
};

/* One matrix page. */
struct wox_lst_struc {
    int32_t lstid; /* NULL_DID: the record is free */
    int32_t jobid;
    int32_t page;
    int32_t win_serial;
    int32_t gd;
    uint8_t not_main;
    int32_t view;
    int32_t view_page;
    wox_lst_letr_struc letr;
    uint8_t show_span;
    int32_t span_w;
    int32_t first_row, first_col;
    int32_t num_disp_rows, num_disp_cols;
    void *vs, *hs;
    wox_lst_ext_struc ext;
    int32_t mode; /* 0 select, 1 move pick, 2 copy pick, 3 drill-span drag */
    uint8_t drag;
    int32_t press_x, press_y, cur_x, cur_y; /* world units */
    int32_t span_row;
    uint8_t span_start;
};

/* ---- wox_lst: the page ---- */

int wox__lst_init(void);
int wox__lst_open(int lstid, int parent_pd, const char *parent_name, int value, int show, int *lst_num_p);
int wox__lst_open_shown(int lstid, int parent_pd, const char *parent_name, int value);
int wox__lst_open_ex(int lstid, int parent_pd, const char *parent_name, int value, int *lst_num_p);
int wox__lst_open_hidden(int lstid, int *lst_num_p);
int wox__lst_refresh(int lstid);
int wox__lst_close(int lstid);
int wox__lst_num(int lstid, int *num_p);
int wox__lst_find(int lstid, int *num_p);
int wox__lst_title(int lst_num);
int wox__lst_inform_cb(dml_inform_struc *inform);
int wox__lst_delete(int lstid);
int wox__lst_menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_menu_action(int lst_num, int id);
int wox__lst_set_windows_menu(int lst_num);
/* The record of a page (null for a bad or free lst_num) and the lst_num of
 * a page number (112001 when no record has it). */
wox_lst_struc *wox__lst_rec(int lst_num);
int wox__lst_of_page(int pd, int *lst_num_p);
/* A page is being built (its drawing area reports before its record exists). */
bool wox__lst_building(void);

/* ---- wox_lst_draw: geometry and drawing ---- */

int wox__lst_cell_limits(int lst_num, int row, int col, int limits[4], int *displayed_p);
int wox__lst_hit(int lst_num, int x, int y, int *row_p, int *col_p, int *found_p);
int wox__lst_span_width(int lst_num, int *width_p);
int wox__lst_draw_all(int lst_num);
int wox__lst_draw_elems(int lst_num, int no_head_row, int no_head_col);
int wox__lst_draw_elem(int lst_num, int row, int col, int sel_only);
int wox__lst_draw_span_col(int lst_num);
int wox__lst_draw_drill_line(int lst_num, int row, int xor_pixel, int moved_row, int move_start);
int wox__lst_drill_line_ends(int lst_num, int row, int *x_p, int *top_p, int *bot_p, int *top_shown_p,
                             int *bot_shown_p, int *found_p);
int wox__lst_scroll(int lst_num, int vertical, int value);
int wox__lst_scroll_step(int lst_num, int direction);
int wox__lst_draw_stp_head(int lst_num, const char *name);
int wox__lst_draw_lyr_head(int lst_num, const char *name);
int wox__lst_draw_ent(int lst_num, int lyrid);
int wox__lst_expose_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_scroll_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* The standard colour of a layer head (rrggbb) and whether a row is a
 * wire-bonding row. */
int wox__lst_row_color(int lstid, const dml_lst_elem *elem, int *pixel_p);
int wox__lst_is_wire_bond(const dml_lst_elem *elem, int *flag_p);

/* ---- wox_lst_sel: selection, navigation and information forms ---- */

int wox__lst_set_mode(int lst_num, int mode);
int wox__lst_end_mode(int lst_num);
int wox__lst_set_current(int lst_num, int uid);
int wox__lst_move_current(int lst_num, int direction);
int wox__lst_select_cb(int lstid, const dml_lst_elem *elem);
int wox__lst_input_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_show_form(int lst_num, int flag);
int wox__lst_fill_forms(int lst_num);
int wox__lst_set_sub_type_field(int lst_num, int type, const char *text);

/* ---- wox_lst_popup: double click, Graphic Viewer Popup, locks ---- */

int wox__lst_double_click(int lst_num, int state, int x, int y);
int wox__lst_open_step(int lst_num, const char *name);
int wox__lst_stp_id(const wox_lst_struc *lst, const char *name, int *stpid_p);
int wox__lst_open_layers(int lst_num, const int *ids, int count);
int wox__lst_viewer_open(int lst_num, int lyrid);
int wox__lst_viewer_close(int lst_num);
int wox__lst_checkinout(int lst_num, int out);
int wox__lst_lock_status(int pd, const char *name);
int wox__lst_script_env(int lst_num);

/* ---- wox_lst_edit: editing operations ---- */

int wox__lst_stp_name_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_lyr_name_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_lyr_context_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_lyr_type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_lyr_polarity_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_sub_type_list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wox__lst_sub_type_choose(int pd, const char *text);
int wox__lst_sub_type_clear(int pd, const char *text);
int wox__lst_span_grab(int lst_num, int x, int y, int *grabbed_p);
int wox__lst_span_feedback(int lst_num, int x, int y);
int wox__lst_span_drop(int lst_num, int x, int y);
int wox__lst_pick(int lst_num, int button, int x, int y);
int wox__lst_edit_move(int lst_num, int copy);
int wox__lst_edit_delete(int lst_num);
int wox__lst_edit_insert(int lst_num);
int wox__lst_edit_dup(int lst_num);
int wox__lst_edit_add_row(int lst_num);
int wox__lst_edit_add_col(int lst_num);
int wox__lst_edit_rearrange(int lst_num);

/* ---- wox_lst_exec: executors of the matrix commands ---- */

int wox__lst_add_step(int lstid, const char *stp, int col);
int wox__lst_rename_step(int lstid, const char *stp, const char *new_name);
int wox__lst_delete_step(int lstid, const char *stp);
int wox__lst_add_layer(int lstid, const char *lyr, int row, int context, int type, int polarity,
                       const char *sub_type);
int wox__lst_rename_layer(int lstid, const char *lyr, const char *new_name);
int wox__lst_layer_context(int lstid, const char *lyr, int context);
int wox__lst_layer_type(int lstid, const char *lyr, int type);
int wox__lst_layer_polarity(int lstid, const char *lyr, int polarity);
int wox__lst_layer_sub_type(int lstid, const char *lyr, const char *sub_type);
int wox__lst_layer_drill(int lstid, const char *lyr, const char *start_name, const char *end_name);
int wox__lst_delete_row(int lstid, int row);
int wox__lst_delete_col(int lstid, int col);
int wox__lst_insert_row(int lstid, int row);
int wox__lst_insert_col(int lstid, int col);
int wox__lst_move_row(int lstid, int row, int ins_row);
int wox__lst_move_col(int lstid, int col, int ins_col);
int wox__lst_copy_row(int lstid, int row, int ins_row);
int wox__lst_copy_col(int lstid, int col, int ins_col);
int wox__lst_dup_row(int lstid, int row);
int wox__lst_dup_col(int lstid, int col);
int wox__lst_add_row(int lstid, int *row_p);
int wox__lst_add_col(int lstid, int *col_p);
int wox__lst_input_update(int lstid);

/* ---- wox_lst_letr: attribute popups and entity letters ---- */

/* "&Edit ...": editors on the selected steps and layers (a bell on a
 * library matrix). */
int wox__lst_edit(int lst_num);
/* "Entity &attributes ...": the attributes popup of every selected step or
 * layer; more than 4 layers ask first (112042 when declined). */
int wox__lst_entity_attributes(int lst_num);
/* "&Layer attributes ...": the "Layer Attributes Popup" that chooses the
 * attribute the cells show (112014 on a library matrix). */
int wox__lst_letr_popup(int lst_num);
/* Rebuilds the entity-letters field for the chosen attribute and/or shows
 * the current layer's value in it. */
int wox__lst_letr_build(int lst_num, int rebuild, int show);
int wox__lst_letr_show(int lst_num);
/* The value text (inch units) the entity-letters field gives for the
 * current layer, "" without one; 112076 for a text that is no number. */
int wox__lst_letr_value(int lst_num, char *text, int size);

/* ---- the full system's routines the matrix page reaches, carried as stubs ---- */

int wox__clipb_save_job(int pd, int lstid);
int wox__comm_exec_save_job(int lstid, const char *lyr, const char *sub_type);
int wox__comm_exec_matrix_auto_rows(int lstid);
int scr__page_get_menu(void **menu_p);
int scr__page_menu_cb(int pd, int id);
int scr__page_set_env(const char *job, const char *a, const char *b, const char *c);
bool scr__page_is_menu_id(int id);

#endif

/* gui.h
 *     The GUI toolkit over Qt and the GUI layer: the application object and its
 *     event loop, the widget classes with their callbacks, fonts, drawing areas,
 *     drawing descriptors, pages, popups and online help.
 * May call gen, csn, mat, dml and iol. Only this module's own sources see the Qt
 * classes (gui_qt_p.h); every other module passes widgets, fonts and pixmaps
 * around as untyped handles.
 * Statuses: gui_x 30000, gui_qt widget module 30501-30505, gui_xm 31000 and the
 * gui_xqt painting module 31501-31503, gui_page 32000, gui_util 201000.
 * A font handed out by gui__xqt_create_fontset belongs to the caller. */
#ifndef JOX_GUI_H
#define JOX_GUI_H

#include "gen.h"

#include <cstdint>

/* ---- Status codes ---- */

#define GUI_QT_STATUS_ARG 30501   /* failed argument or widget-class check */
#define GUI_QT_STATUS_APP 30502   /* the application object cannot be made */
#define GUI_QT_STATUS_THROW 30503 /* a widget's construction threw */
#define GUI_QT_STATUS_MODE 30504  /* an unknown mode or a text widget of the wrong class */
#define GUI_QT_STATUS_PROP 30505  /* a property cannot be read */
#define GUI_XQT_STATUS_ARG 31501  /* failed argument, load or save */
#define GUI_XQT_STATUS_EXC0 31502 /* a save threw the integer 0 */
#define GUI_XQT_STATUS_EXC1 31503 /* a save threw the integer 1 */

/* ---- gui_x: the GUI layer (stand-in) ---- */

int gui__x_no_display(void);
void gui__x_set_no_display(int flag);

/* ---- gui_qt: toolkit start and main loop ---- */

typedef char (*gui_qt_before_hook)(int input_event);
typedef void (*gui_qt_after_hook)(void);
typedef int (*gui_qt_timer_rtn)(void);

int gui__qt_init(void);
int gui__qt_app_args(char ***argv_p);
int gui__qt_main_loop(void *main_widget, gui_qt_before_hook before, gui_qt_after_hook after, gui_qt_timer_rtn timer_rtn,
                      int interval);
void gui__qt_wait(int *flag, int timeout_ms, void *widget);
void gui__qt_process_one_event(void);
void gui__qt_process_events(void);
void gui__qt_send_event(void *target, void *event, int sync);
int gui__qt_send_motion(void *w, int sync, int x, int y, int state);
int gui__qt_send_click(void *w, int sync, int x, int y, int button, int state, int num_clicks);

/* ---- gui_xqt: painting module: event pump, fonts ---- */

void gui__xqt_process_events(void);

#define GUI_XQT_FONT_NAME 256

/* One font definition: an entry of the font table or a request against it. */
typedef struct {
    char family; /* 'c' courier, 't' times, 'h' helvetica, 'a' application */
    int os;      /* 0..3, 4 every system */
    int lang;    /* 0..11, 12 every language */
    char name[GUI_XQT_FONT_NAME];
    char oldStyleName[GUI_XQT_FONT_NAME];
} gui_xqt_font_def_struc;

#define GUI_XQT_FONTS_NUM 192

int gui__xqt_read_fonts_file(void);
int set_font_comm(const gui_xqt_font_def_struc *font_def, int trace);
int gui__xqt_find_font(const gui_xqt_font_def_struc *font_def);
const gui_xqt_font_def_struc *gui__xqt_font_entry(int index);
int gui__xqt_init_cjk_fonts(void);
int gui__xqt_init_hp_fonts(void);
void gui__xqt_set_app_font(void);
void *gui__xqt_create_fontset(const char *desc, void *old_font_p);
void gui__xqt_free_font(void *font);
void gui__xqt_match_font(const char *family, int latin, int bold, int italic);
int get_os_val(void);
int gui__xqt_print_font(void *font);
int gui__xqt_font_height(void *font, int *height, int *descent);
void gui__xqt_text_extent(void *font, const char *text, int *width, int *height);
int gui__xqt_text_width(void *font, const char *text, int len, int *width_p);
void gui__xqt_text_box(void *font, const char *text, int *width, int *height);
void gui__xqt_font_cell(void *font, int *width, int *height);
/* ---- gui_xm, gui_x, gui_page, gui_util: start-up services (stand-ins) ---- */

typedef int (*gui_xm_before_rtn)(unsigned char outermost);
typedef int (*gui_xm_after_rtn)(void);
typedef int (*gui_xm_timer_rtn)(void);
typedef int (*gui_x_pixmaps_rtn)(char *buf);
typedef int (*gui_x_path_rtn)(int search_type, const char *name, char *path, int size);

int gui__xm_init(int flag, int colors);
void gui__xm_process_events(void);
int gui__xm_read_tips(const char *dir);
int gui__xm_main_loop(int page, gui_xm_before_rtn before, gui_xm_after_rtn after, gui_xm_timer_rtn timer,
                      int period);
int gui__x_set_args(const gen_arg_struc *args, int num_args);
int gui__x_set_pixmaps_rtn(gui_x_pixmaps_rtn rtn);
int gui__x_set_jpeg_rtns(void *write_rtn, void *read_rtn);
int gui__x_set_trans_rtn(void *rtn);
int gui__x_set_path_rtn(gui_x_path_rtn rtn);
int gui__page_init(void *print_rtn, const char *print_prog);
void gui__util_set_viewer(int flag);
int gui__util_help_init(const char *dir);

/* ---- gui_x: drawing refresh (stand-in) ---- */

int gui__x_refresh_level(int flag);
int gui__x_refresh(void);

/* ---- gui_page: the wait cursor (stand-in) ---- */

void gui__page_set_watch_cursor(int flag);

/* ---- gui_util: the progress popup (stand-in) ---- */

int gui__util_progress_init(void);
int gui__util_progress_open(const char *title, int a, int b, int c, int d, int e, int f, int flag3);
int gui__util_progress_update(const char *title, const char *stage, int stage_changed, int flag3, int percent);
int gui__util_progress_close(void);
int gui__util_progress_cancelled(void);

/* ---- stand-ins: the calls they received, for tests ---- */

const char *gui__standin_trail(void);
void gui__standin_trail_clear(void);
void gui__standin_progress_cancel(int flag);

/* ---- gui_page: records of the GUI layer that the toolkit reads ---- */

/* Frame record of an element: five 16-bit values. */
typedef struct {
    short margin;   /* shadow thickness */
    short shadow;   /* 7 sunken, 8 raised */
    short scrolled; /* not read by the toolkit */
    short width;
    short height;
} gui_page_frame_struc;

/* One (name, value) pair of a resource or property list; a list ends at a
 * null name. The value holds an integer, a text pointer or a pixmap pointer. */
typedef struct {
    const char *name;
    intptr_t value;
} gui_page_res_struc;

typedef int (*gui_qt_cb)(void *widget, int data, int value);

/* Element description. */
typedef struct {
    unsigned int type;
    const char *name;
    int bg;     /* background colour code */
    int fg;     /* foreground colour code */
    int border; /* low 16 bits: frame line width */
    const char *font;
    const char *text;
    short row; /* 0: starts a new row */
    short min_height, max_height, min_width, max_width; /* attachments top, bottom, left, right */
    gui_page_frame_struc *frame;
    gui_page_res_struc *resources;
    gui_qt_cb callback;
    int client_data;
    void *ext;
    unsigned char sensitive;
} gui_page_e_struc;

/* Extension of a text field element. */
typedef struct {
    int columns;
    int rows; /* 1: one line */
    const char *font;
    int reserved1;
    int wrap;
    int flags; /* 1 read-only, 2 password echo */
    gui_qt_cb changed_cb;
    gui_qt_cb select_cb;
    int reserved2;
    int label_mode; /* 1 no label, 2 label and "..." button */
    gui_qt_cb button_cb;
    int reserved3;
    int align; /* read by the toolkit as the accept-on-focus-loss mode */
    int reserved4;
    int units_kind;
} gui_page_textf_struc;

/* Extension of an option element. */
typedef struct {
    int mode;        /* 0 one choice, 1 several, 2 combo box */
    int kind;        /* 1 toggle push buttons (picture names), 3 coloured check boxes */
    int label_pos;   /* 1 label above */
    int orientation; /* 2 horizontal */
    int columns;
    int num_options; /* at most 150 */
    const char **options;
    const int *pixmap_sizes; /* per option, or null */
    const char *opt_font;
    int pixmap_size; /* when pixmap_sizes is null */
    int reserved[2];
    int checked;
    int reserved2[2];
    int visible_items; /* combo box item limit, taken above 10 */
} gui_page_opt_struc;

/* Extension of a list element. */
typedef struct {
    int visible;
    int selection; /* 0 single, 1 multiple, 2 extended, 3 browse */
    gui_qt_cb default_cb;
    int no_filter; /* 1: a bare list */
    gui_qt_cb filter_cb;
} gui_page_list_struc;

/* Extension of a drawing element. */
typedef struct {
    int width;
    int height;
    gui_qt_cb input_cb;
    int reserved;
} gui_page_draw_struc;

/* Pull-down item of a menu bar; a list ends at a null text. */
typedef struct gui_qt_menu_item_struc {
    int id; /* 0x7FFFFFFF a separator (empty text) */
    const char *text;
    int flags; /* 2 icon, 4 checkable, 8 toggle tool button, 16 tool button, 32 starts off */
    const char *accel;
    const char *picture;
    unsigned char item_class;
    const struct gui_qt_menu_item_struc *sub_items;
} gui_qt_menu_item_struc;

/* Top entry of a menu bar. */
typedef struct {
    int id; /* 0x7FFFFFFF a spacer */
    const char *text;
    int flags; /* 1 tool bar on a new line, 2 picture entry */
    const gui_qt_menu_item_struc *items;
    unsigned char item_class;
} gui_qt_menu_top_struc;

/* Extension of a menu-bar element. */
typedef struct {
    int pd_bg;
    int pd_fg;
    const char *pd_font;
    const gui_qt_menu_top_struc *entries; /* at most 20 */
} gui_qt_menubar_struc;

/* Item of a pop-up menu. */
typedef struct gui_qt_popup_item_struc {
    int id; /* 0x7FFFFFFF a separator */
    const char *text;
    int color; /* 1rrggbb: a coloured entry */
    const struct gui_qt_popup_item_struc *sub_items;
    unsigned char item_class;
} gui_qt_popup_item_struc;

/* Pop-up menu description. */
typedef struct {
    int bg;
    int reserved1;
    const char *font;
    int reserved3;
    int reserved4;
    const gui_qt_popup_item_struc *items;
} gui_qt_popup_struc;

#define GUI_QT_MENU_SEPARATOR 0x7FFFFFFF

/* ---- gui_x: the GUI layer (stand-ins, gui_standin.cpp) ---- */

void *gui__x_font_load(const char *desc);
void *gui__x_read_pixmap_sized(const char *name, int width, int height, int *width_out, int *height_out);

/* ---- gui_qt: widget creation and life (gui_qt_widgets.cpp) ---- */

/* Stored in every creating call's out pointers with no display; never
 * dereferenced. */
#define GUI_QT_DUMMY ((void *)(uintptr_t)0x10001)

void gui__qt_element_layout(const gui_page_e_struc *e, int layout[4]);
int gui__qt_set_font_by_name(void *w, const char *desc);
int gui__qt_set_font_either(void *w, const char *first, const char *second);
int gui__qt_rrggbb_rgb(int rrggbb, int *r, int *g, int *b);
int gui__qt_set_colors(void *w, int fg, int bg, int skip);
int gui__qt_set_bg_palette(void *w, int code, int pixel_flag);
int gui__qt_set_fg_palette(void *w, int code, int pixel_flag);
int gui__qt_get_size(void *w, int *width, int *height);
void *gui__qt_get_parent(void *o);
void *gui__qt_get_top_level(void *w);
int gui__qt_get_main_widget(void **w_p);
int gui__qt_show(void *w);
void gui__qt_popup(void *w);
void gui__qt_hide(void *w);
void gui__qt_destroy(void *w);
void gui__qt_set_sensitive(void *w, int flag);
void gui__qt_set_active(void *w, int flag);
int gui__qt_resize(void *w, int width, int height);
int gui__qt_set_geometry(void *w, int x, int y, int width, int height);
int gui__qt_set_icon(void *w, void *pixmap);
int gui__qt_set_pixmap(void *w, void *pixmap);
int gui__qt_set_expanding(void *widget, int vertical);
void gui__qt_attach(void *w, const gui_page_e_struc *e);
typedef void (*gui_qt_window_rtn)(int datum);
int gui__qt_set_close_callback(void *w, gui_qt_cb rtn, int data);
int gui__qt_set_geometry_callback(void *w, gui_qt_window_rtn rtn, int value);
int gui__qt_set_activate_callback(void *w, gui_qt_window_rtn rtn, int value);
int gui__qt_create_main_window(const char *caption, int width, int height, void **main_p, void **form_p);
int gui__qt_create_dialog(void *parent, const char *name, const char *caption, int modal, void **form_p,
                          void **dialog_p, const gui_page_e_struc *e);
int gui__qt_create_page_form(void *parent, const char *name, void **w_p, const gui_page_e_struc *e);
int gui__qt_create_frame(void *parent, const char *name, void **frame_p, const gui_page_e_struc *e);
int gui__qt_create_splitter(void *parent, const char *name, void **splitter_p, const gui_page_e_struc *e,
                            int vertical);
int gui__qt_form_new_row(void *form);
int gui__qt_create_file_dialog(void *parent, gui_qt_cb cb, int data, int unused1, int unused2, void **dialog_p);
int gui__qt_splitter_sizes(void *splitter);

/* ---- gui_qt: push buttons, labels, options, tool and status bars (gui_qt_buttons.cpp) ---- */

typedef int (*gui_qt_tip_rtn)(const char *key, const char **text_p, int mode);

int gui__qt_set_tip_lookup(gui_qt_tip_rtn rtn);
int gui__qt_add_tip(void *w, const char *key);
int gui__qt_create_tool_item(void *parent, const char *name, const char *text, gui_qt_cb cb, int data,
                             const char *pixmap, void **button_p, const gui_page_e_struc *e);
int gui__qt_create_label(void *form, const char *name, const char *text, const gui_page_e_struc *e,
                         const char *pixmap, void **label_p, int reuse);
int gui__qt_create_option(void *form, const char *name, const gui_page_e_struc *e, gui_qt_cb cb, int data,
                          void **form_p, void **label_p, void **group_p, void **buttons, void **combo_p);
int gui__qt_select_options(void *w, const int *opts, int nopts);
int gui__qt_clear_options(void *butgr);
int gui__qt_option_is_set(void *w, int index, int *flag_p);
int gui__qt_get_option_text(void *widget, int mode, char **text_p);
int gui__qt_set_option_color(void *w, int pos, int rrggbb);
int gui__qt_get_button_text(void *widget, char **text_p);
int gui__qt_get_option_button(void *w, int id, void **button_p);

/* ---- gui_qt: text fields (gui_qt_text.cpp) ---- */

int gui__qt_create_text_field(void *parent, const char *name, const gui_page_e_struc *e, gui_qt_cb cb,
                              gui_qt_cb changed, gui_qt_cb selected, int data, int decoration, const char *units,
                              void **form_p, void **label_p, void **edit_p, void **button_p, void **units_p);
int gui__qt_get_text(void *w, char **text_p, int *len_p);
int gui__qt_set_text(void *w, const char *text);
int gui__qt_insert_text(void *w, const char *text, int pos);
int gui__qt_text_home_end(void *w, int flag);
int gui__qt_text_find(void *w, const char *str, int forward, int case_flag, int select, int visible, int *found_p);
int gui__qt_text_get_selection(void *w, int *select, int *from_byte, int *to_byte, int *from_line, int *to_line);
int gui__qt_text_get_selected(void *w, char **sel_text_p);
int gui__qt_text_goto_line(void *w, int line, int select);
int gui__qt_text_get_cursor(void *w, int *line_p, int *index_p);
int gui__qt_text_visible_lines(void *w, int *top_line_p, int *bot_line_p);
int gui__qt_set_tip_text(void *w, const char *text);
int gui__qt_connect_tip(void *w, void *target);
int gui__qt_set_accept_on_focus_loss(void *w, int mode);
int gui__qt_text_fits(void *w, const char *text, int *flag_p);
int gui__qt_text_set_mode(void *w, int value);

/* ---- gui_qt: list boxes and menus (gui_qt_list.cpp) ---- */

int gui__qt_create_list(void *parent, const char *name, const gui_page_e_struc *e, gui_qt_cb list_cb,
                        gui_qt_cb filter_cb, int data, void **container_p, void **list_p, void **filter_p);
int gui__qt_is_list_filter(void *w);
int gui__qt_list_event_point(void *w, int point[3], int *flag_p);
int gui__qt_list_clear(void *w);
int gui__qt_list_add_items(void *w, const char *const *texts, int count);
int gui__qt_list_insert_item(void *w, const char *text, int pos);
int gui__qt_list_select(void *w, int row, int select, int notify);
int gui__qt_list_get_items(void *w, int visible, char ***items_p, int *count_p);
void gui__qt_list_free_items(char **items);
int gui__qt_list_scroll(void *w, int row, int placement);
int gui__qt_list_select_text(void *w, const char *text, int select, int *row_p);
int gui__qt_list_get_selected(void *w, int *count_p, int **positions_p, char ***texts_p);
int gui__qt_list_sort(void *w, int ascending);
int gui__qt_list_top_item(void *w, int *top_ind);
int gui__qt_create_menu_bar(void *parent, const char *name, const gui_page_e_struc *e, gui_qt_cb cb, int data,
                            void **bar_p);
int gui__qt_popup_menu(void *w, const char *name, const gui_qt_popup_struc *d, gui_qt_cb cb, int x, int y,
                       void **menu_p);
int gui__qt_replace_pulldown(void *bar, int id, const gui_qt_menu_item_struc *items);
int gui__qt_menu_item_text(void *w, int id, char **text_p);

/* ---- gui_qt: file dialog and message boxes (gui_qt_dialog.cpp) ---- */

int gui__qt_file_dialog(void *dialog, int mode, char *path, int path_len, const char *const *filters,
                        char *file_out, char *dir_out, char *filter_out, int *result_p, char remembered,
                        char *remembered_dir);
int gui__qt_choice_box(void *parent, const char *text, int ignored, int icon, const char *b1, const char *b2,
                       const char *b3, int *index_p);
int gui__qt_ok_cancel_box_ex(void *parent, const char *text, const char *caption, int ignored, int icon,
                             const char *ok_text, char cancel, const char *cancel_text, int *index_p);
int gui__qt_ok_cancel_box_titled(void *parent, const char *text, const char *caption, int ignored, int icon,
                                 const char *ok_text, char cancel, const char *cancel_text, int *index_p);
int gui__qt_ok_cancel_box(void *parent, const char *text, int ignored, int icon, const char *ok_text, char cancel,
                          const char *cancel_text, int *index_p);
int gui__qt_confirm_box(void *parent, const char *text, int ignored, int icon, int *index_p);
int gui__qt_question_box(void *parent, const char *text, int *ok_p);
int gui__qt_message_box_ex(void *parent, const char *text, const char *caption, int ignored, int icon,
                           const char *ok_text);
int gui__qt_message_box_titled(void *parent, const char *text, const char *caption, int ignored, int icon,
                               const char *ok_text);
int gui__qt_message_box(void *parent, const char *text, int ignored, int icon, const char *ok_text);

/* ---- gui_qt: sliders, scroll bars, draw areas, input state (gui_qt_input.cpp) ---- */

int gui__qt_create_scroll_bar(void *parent, const char *name, int orientation, gui_qt_cb cb, int data, void **w_p);
int gui__qt_create_scale(void *form, const char *name, int orientation, int min, int max, int decimals,
                         gui_qt_cb cb, int data, void **slider_p, void **scale_p, const gui_page_e_struc *e);
int gui__qt_create_hseparator(void *parent, const gui_page_e_struc *e, void **w_p);
int gui__qt_create_vseparator(void *parent, const gui_page_e_struc *e, void **w_p);
int gui__qt_create_draw_area(void *parent, const char *name, gui_qt_cb cb, int data, int ignored, void **w_p,
                             const gui_page_e_struc *e);
int gui__qt_draw_area_set_size(void *widget, int width, int height);
int gui__qt_draw_area_print_setup(void *widget);
int gui__qt_get_event_position(void *w, int *x, int *y);
int gui__qt_get_event_state(void *w, int *mask);
int gui__qt_get_event_button(void *w, int *number);
int gui__qt_get_event_type(void *w, int *type);
int gui__qt_get_event_keysym(void *w, int *keysym);
int gui__qt_get_event_reason(void *w);
int gui__qt_translate_mouse_event(void *event, int record[6]);
int gui__qt_get_app_event_state(int *mask);
int gui__qt_get_app_event_button(int *number);
int gui__qt_get_app_event_type(int *type);
int gui__qt_get_app_event_keysym(int *keysym);
int gui__qt_app_event_not_paint(void);
int gui__qt_get_event_receiver(void **object_p);
int gui__qt_get_slider_value(void *slider, int *value);
int gui__qt_state_to_mask(int state, int *mask);
int gui__qt_button_to_number(int button, int *number);
int gui__qt_type_to_x_type(int type, int *x_type);
int gui__qt_key_to_keysym(int key, int *keysym);

/* ---- gui_qt: properties by name and widget attributes (gui_qt_prop.cpp) ---- */

/* One property query: the name and where its value goes (an int, or one
 * byte for a boolean). */
typedef struct {
    const char *name;
    void *value_p;
} gui_qt_prop_query_struc;

typedef void (*gui_qt_mouse_rtn)(void *object, void *event, int data);
typedef int (*gui_qt_socket_rtn)(void *notifier, int *socket, int unused);

int gui__qt_set_property(void *w, const gui_page_res_struc *pairs, int count);
int gui__qt_get_property(void *w, const gui_qt_prop_query_struc *pairs, int count);
int gui__qt_set_font(void *widget, void *fontset);
int gui__qt_set_caption(void *w, const char *text);
int gui__qt_set_frame_style(void *w, const gui_page_e_struc *e);
int gui__qt_set_visible(void *w, int flag);
int gui__qt_is_hidden(void *w, char *hidden_p);
int gui__qt_create_mouse_filter(int button, gui_qt_mouse_rtn cb, int data, void **filter_p);
int gui__qt_place_unattached(void *w);
int gui__qt_install_event_filter(void *object, void *filter, int children);
int gui__qt_create_socket_notifier(int socket, int condition, gui_qt_socket_rtn cb, void *parent, void **notifier_p);
int gui__qt_disable(void *w);
int gui__qt_set_auto_focus(int flag);
int gui__qt_set_auto_accept(int flag);

/* ---- gui_qt: progress dialog and forms (gui_qt_progress.cpp) ---- */

typedef struct {
    int top, bottom, left, right;
    int fg, bg;
} gui_qt_form_struc;

int gui__qt_progress_create(void **dialog_p, int x, int y);
int gui__qt_progress_reset(void *prog);
int gui__qt_progress_update(void *prog, const char *caption, const char *label, int value, int cancel_shown);
int gui__qt_progress_cancelled(void *prog);
int gui__qt_progress_print_cancel(void);
int gui__qt_create_form(void *parent, const char *name, void **form_p, const gui_qt_form_struc *rec);
int gui__qt_main_window_hook(void *data);

/* ---- gui_qt: toolkit switches and small widget calls (gui_qt_small.cpp) ---- */

char gui__qt_set_explicit_style(char flag);
char gui__qt_explicit_style(void);
void gui__qt_set_scroll_page(char flag);
int gui__qt_scroll_page(void);
int gui__qt_set_focus(void *w);
int gui__qt_move_to_row(void *widget, void *w_parent_form, int index);
void gui__qt_map_point(void *w, int x, int y, int *x_out, int *y_out, int to_parent);
int gui__qt_map_from_screen(void *widget, int x, int y, int *x_out, int *y_out);
int gui__qt_get_pointer(void *w, int *x_p, int *y_p);
int gui__qt_set_pointer(void *w, int x, int y);
int gui__qt_get_background_pixel(int *pixel);
int gui__qt_lookup_value(const gui_page_res_struc *pairs, const char *name, int *value);
int gui__qt_set_name(void *widget, const char *name);
int gui__qt_set_options(void *widget, const char *const *options, int nopts);
int gui__qt_change_option(void *w, int pos, const char *text);
void gui__qt_fit_option(void *w, const char *text);
int gui__qt_resize_frame(void *w, int width, int height);
int gui__qt_resize_to_hint(void *w);
int gui__qt_grow(void *w, int dx, int dy);
int gui__qt_scroll_visible_size(void *widget, int *width_p, int *height_p);
int gui__qt_list_max_width(void *w, int *width);
int gui__qt_is_modal(void *w, char *is_modal_p);
int gui__qt_wait_cursor(int flag);
int gui__qt_delete_later(void *o);
int gui__qt_create_tab_widget(void *parent, const char *name, void **tab_p, const gui_page_e_struc *e);
int gui__qt_add_tab(void *tab, const char *label, const char *name, void **form_p, const gui_page_e_struc *e);
int gui__qt_redraw_planes(void *widget);
int gui__qt_set_print_mode(void *widget, int resolution, int portrait);
int gui__qt_printer_resolution(int unused, double *resolution);
void *gui__qt_read_pixmap(const char *name);
int gui__qt_guard_take(void);
int gui__qt_guard_take_2(void);
int gui__qt_guard_release(void);
int gui__qt_guard_release_posted(void);
int gui__qt_guard_release_2_posted(void);

/* ---- gui_qt: menu items, window placement, tool tips, text viewer (gui_qt_items.cpp) ---- */

int gui__qt_set_item_classes(char c2, char c4, char c8);
int gui__qt_item_class_shown(int item_class);
void gui__qt_toggle_item(void *bar, int id);
int gui__qt_set_item_state(void *bar, int id, int state, int *id_p);
void gui__qt_set_item_checked(void *bar, int id, int flag, int *id_p);
void gui__qt_get_item_checked(void *bar, int id, char *checked_p, int *id_p);
int gui__qt_keep_on_screen(void *w);
int gui__qt_set_tool_tip(void *widget, const char *text, int length);
typedef void (*gui_qt_line_rtn)(int line, int data);
int gui__qt_create_text_viewer(void *parent, const char *name, gui_qt_line_rtn a, int b, void **viewer_p,
                               void **text_p);
int gui__qt_set_viewer_text(void *viewer, const char *text);
int gui__qt_viewer_action(void *viewer, int line, int action, int flag);

/* ---- gui_xqt: painting, pixmaps and colours (gui_xqt_paint.cpp) ---- */

typedef struct {
    short x1, y1, x2, y2;
} gui_xqt_segment_struc;

typedef struct {
    short x, y;
} gui_xqt_point_struc;

int gui__xqt_read_pixmap(const char *path, int *width, int *height, void **pixmap_p);
void *gui__xqt_create_pixmap(int width, int height);
int gui__xqt_free_pixmap(void *pixmap);
int gui__xqt_pixmap_size(void *pixmap, int *width, int *height);
int gui__xqt_fill_pixmap(void *pixmap, int pixel);
int gui__xqt_save_pixmap(void *pixmap, const char *path, const char *format);
int gui__xqt_save_window(void *area, const char *path, const char *format);
int gui__xqt_draw_pixmap_file(void *area, const char *path, const char *format, double scale);
int gui__xqt_scale_image_file(const char *src, const char *dst, const char *format, double scale);
int gui__xqt_grab_screen(int width, int height, const char *path, const char *format, int *x, int *y);
int gui__xqt_deep_color(void);
void *gui__xqt_create_cursor(int glyph);
void *gui__xqt_create_bitmap_cursor(const char *mask_file, const char *bitmap_file, int hx, int hy);
int gui__xqt_set_cursor(void *w, void *cursor);
int gui__xqt_wait_cursor(int flag);
int gui__xqt_color_part(int percent);
int gui__xqt_color_pixel(int rrggbb);
int gui__xqt_mask_plane(unsigned int mask);
int gui__xqt_widget_size(void *w, int *width, int *height);
int gui__xqt_widget_shown(void *w, int *flag);
int gui__xqt_screen_size(int *width, int *height, int *width_mm, int *height_mm);
int gui__xqt_update(void *w);
int gui__xqt_set_pen(void *target, int width, int dashed, int cap, int join, int flag);
int gui__xqt_set_pen_color(void *target, int pixel, int flag);
int gui__xqt_set_fill(void *target, int style, void *pattern, int flag);
int gui__xqt_set_clip(void *target, int x, int y, int width, int height, int flag);
int gui__xqt_rop_copy(void *area);
int gui__xqt_rop_or(void *area);
int gui__xqt_rop_xor(void *area);
int gui__xqt_rop_clear(void *area);
int gui__xqt_set_draw_bg(void *area, int pixel);
int gui__xqt_set_widget_bg(void *w, int pixel);
int gui__xqt_line(void *target, int x1, int y1, int x2, int y2, int flag);
int gui__xqt_rect(void *target, int x, int y, int width, int height, int flag);
int gui__xqt_fill_rect(void *target, int x, int y, int width, int height, int flag);
int gui__xqt_ellipse(void *target, int x, int y, int width, int height, int fill, int flag);
int gui__xqt_draw_polygon(void *target, const gui_xqt_point_struc *pts, int count, int flag);
int gui__xqt_fill_polygon(void *target, const gui_xqt_point_struc *pts, int count, int flag);
int gui__xqt_segments(void *target, const gui_xqt_segment_struc *segs, int count, int flag);
int gui__xqt_arc(void *target, int x, int y, int width, int height, int start, int span, int pie, int flag);
int gui__xqt_text(void *target, void *font, int x, int y, const char *text, int transparent, int len, int flag);
int gui__xqt_pixmap(void *target, int x, int y, void *pixmap, int flag);
int gui__xqt_set_plane(void *area, int plane, int pixel, int xor_flag);
int gui__xqt_clear_plane(void *area, int plane);
int gui__xqt_draw_plane(void *area, int plane);
int gui__xqt_hold_planes(void *area, int flag);
int gui__xqt_begin_contour(void *target, int positive, int flag);
int gui__xqt_end_contour(void *target, int flag);

#endif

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

/* ---- gui_x: the no-display flag (gui_x.cpp) ---- */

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
/* ---- gui_x, gui_util: start-up services ---- */

typedef int (*gui_x_pixmaps_rtn)(char *buf);
typedef int (*gui_x_path_rtn)(int search_type, const char *name, char *path, int size);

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

/* Routines of a page's elements: called as routine(pd, element name, response)
 * and returning a status (the response record is under gui_page below). */
struct gui_page_resp_struc;
typedef int (*gui_page_cb)(int pd, const char *name, struct gui_page_resp_struc *resp);
typedef int (*gui_page_select_cb)(int pd, const char *name, int selected, int from_byte, int to_byte, int from_line,
                                  int to_line);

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
    gui_page_cb callback;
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
    gui_page_cb changed_cb;
    gui_page_select_cb select_cb;
    int reserved2;
    int label_mode; /* 1 no label, 2 label and "..." button */
    gui_page_cb button_cb;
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
    gui_page_cb default_cb;
    int no_filter; /* 1: a bare list */
    gui_page_cb filter_cb;
} gui_page_list_struc;

/* Extension of a drawing element. */
typedef struct {
    int width;
    int height;
    gui_page_cb input_cb;
    int reserved;
} gui_page_draw_struc;

/* Pull-down item of a menu bar; a list ends at a null text. */
typedef struct gui_qt_menu_item_struc {
    int id; /* 0x7FFFFFFF a separator (empty text) */
    const char *text;
    int flags; /* 2 icon, 4 checkable, 8 toggle tool button, 16 tool button, 32 starts off, 64 insensitive */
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
#define GUI_QT_MENU_INSENSITIVE 64 /* menu-bar item flag: shown greyed out */

/* ---- gui_x: drawing descriptors and the world/window transform (gui_x.cpp) ---- */

struct mat_trans_struc;
struct mat_shape_struc;
struct mat_point_struc;
struct mat_curve_struc;

#define GUI_X_STATUS_ARG 30001   /* failed argument or precondition */
#define GUI_X_STATUS_ALLOC 30002 /* failed allocation */
#define GUI_X_STATUS_CLIP 30006  /* a segment that cannot be clipped */
#define GUI_X_STATUS_NOFILE 30007 /* the colours file does not exist */
#define GUI_X_STATUS_OPEN 30008  /* the colours file cannot be opened */

#define GUI_X_SHIFT_ABS 0
#define GUI_X_SHIFT_REL 1
#define GUI_X_SHIFT_DIR_X 0
#define GUI_X_SHIFT_DIR_Y 1

typedef void (*gui_x_trans_rtn)(int *x, int *y, const mat_trans_struc *trans);
typedef gui_x_pixmaps_rtn gui_x_dir_rtn;

int gui__x_init(void);
int gui__x_set_args(const gen_arg_struc *args, int num_args);
const char *gui__x_pixmaps_dir(void);
int gui__x_set_trans_cb(gui_x_trans_rtn in_trans_cb);
int gui__x_set_jpeg_cbs(void *read_jpg_cb_p, void *write_jpg_cb_p);
int gui__x_point_limit(void);
int gui__x_break_keysym(void);
int gui__x_create_window(void *window, int unused1, int unused2, int *gd_p);
int gui__x_create_pixmap(const char *name, int width, int height, int *gd_p, void **pixmap_p);
int gui__x_destroy(int gd);
int gui__x_get_size(int gd, int *width, int *height);
int gui__x_update_size(int gd);
int gui__x_save_draw(int gd);
int gui__x_restore_draw(int gd);
int gui__x_dump(int gd);
int gui__x_set_limits(int gd, const int box[4]);
int gui__x_reset_limits(int gd, const int box[4]);
int gui__x_set_limits_center(int gd, int x, int y);
int gui__x_get_center(int gd, int *x, int *y);
int gui__x_get_view_box(int gd, int box[4]);
int gui__x_get_ratio(int gd, double *ratio_p);
int gui__x_set_scale(int gd, double scale);
int gui__x_scale_is_valid(int gd, double scale, bool *is_valid_p);
int gui__x_shift(int gd, int amount, int shift_mode, int shift_dir);
void gui__x_pan_up(int gd, double percent);
void gui__x_pan_down(int gd, double percent);
void gui__x_pan_left(int gd, double percent);
void gui__x_pan_right(int gd, double percent);
int gui__x_set_tclip(int gd, int tclip);
int gui__x_set_trans(int gd, const mat_trans_struc *trans, const mat_trans_struc *back_trans);
int gui__x_get_trans(int gd, mat_trans_struc *trans, mat_trans_struc *back_trans);
int gui__x_visible(int gd, int x, int y, int w, int h, bool *visible);
int gui__x_win_to_world(int gd, int x, int y, int *wx, int *wy);
int gui__x_world_to_win(int gd, int x, int y, int *px, int *py);
int gui__x_world_to_win_len(int gd, int a, int b, int *r1p_p, int *r2p_p);
int gui__x_get_pixel_size(int *mils);
int gui__x_get_screen_size(int *w_pix, int *h_pix, int *w_mm, int *h_mm);
void gui__x_process_events(void);
int gui__x_beep(int v);
int gui__x_beep_default(void);

/* ---- gui_x: graphic context and rubber band (gui_x_gc.cpp) ---- */

int gui__x_set_line_width(int gd, int w);
int gui__x_set_line_width_win(int gd, int p);
int gui__x_set_line_style(int gd, int s);
int gui__x_set_line_cap(int gd, int c);
int gui__x_set_line_join(int gd, int j);
int gui__x_set_fg_color(int gd, int rrggbb);
int gui__x_set_fg_index(int gd, int pixel);
int gui__x_set_bg_color(int gd, int rrggbb);
int gui__x_set_bg_index(int gd, int pixel);
int gui__x_set_b_color(int gd, int rrggbb);
int gui__x_set_b_index(int gd, int pixel);
int gui__x_set_shadow(int gd, int width, int rrggbb);
int gui__x_set_poly_shape(int gd, int value);
int gui__x_set_font(int gd, const char *font);
int gui__x_get_font(int gd, char *name, int *font_set);
int gui__x_set_pattern(int gd, int kind, void *pixmap);
int gui__x_set_clip(int gd, int x, int y, int w, int h);
int gui__x_get_line_width(int gd, int *v);
int gui__x_get_line_width_win(int gd, int *v);
int gui__x_get_line_style(int gd, int *v);
int gui__x_get_line_cap(int gd, int *v);
int gui__x_get_line_join(int gd, int *v);
int gui__x_get_fg_color(int gd, int *v);
int gui__x_get_fg_index(int gd, int *v);
int gui__x_get_bg_color(int gd, int *v);
int gui__x_get_bg_index(int gd, int *v);
void *gui__x_font_load(const char *font_spec);
int gui__x_rb_start(int gd);
int gui__x_rb_erase(int gd);
int gui__x_rb_end(int gd);
int gui__x_contour_begin(int gd, bool positive);
int gui__x_contour_end(int gd);

/* ---- gui_x: drawing primitives (gui_x_prim.cpp) ---- */

int gui__x_clear(int gd, int bg);
int gui__x_clear_bg(int gd);
int gui__x_line(int gd, int x1, int y1, int x2, int y2);
int gui__x_rect(int gd, int x, int y, int w, int h, int flags);
/* The outline of the rectangle with two opposite corners (world units). */
int gui__x_rect_corners(int gd, int x1, int y1, int x2, int y2);
int gui__x_parallelogram(int gd, int x, int y, int dx1, int dy1, int dx2, int dy2, int flags);
int gui__x_ellipse(int gd, int cx, int cy, int rx, int ry, int flags);
int gui__x_ellipse_min(int gd, int cx, int cy, int rx, int ry, int flags);
int gui__x_arc(int gd, int cx, int cy, int rx, int ry, double start, double sweep, int flags);
int gui__x_arc_to_points(int cx, int cy, double w, double h, double start, double sweep, double chord_angle,
                         int *npoints, const double **points);
int gui__x_clip_segment(long long *x1, long long *y1, long long *x2, long long *y2);
int gui__x_poly(int gd, const mat_point_struc *points, int count, int flags);
int gui__x_pixmap(int gd, int x, int y, void *pixmap, int w, int h, int anchor);
int gui__x_draw_image_file(int gd, const char *path, const char *format, int n);
int gui__x_fill_rects(int gd, const mat_shape_struc *shapes, int num_shapes);
int gui__x_draw_rects(int gd, const mat_shape_struc *shapes, int num_shapes);
/* Keeps the painter of a descriptor open between drawing calls (on 1) until
 * the matching release (on 0); the calls nest. */
int gui__x_hold(int gd, int on);
int gui__x_fill_circles(int gd, const mat_shape_struc *shapes, int num_shapes);
int gui__x_draw_circles(int gd, const mat_shape_struc *shapes, int num_shapes);
int gui__x_fill_arcs(int gd, const mat_shape_struc *shapes, int num_shapes);
int gui__x_draw_arcs(int gd, const mat_shape_struc *shapes, int num_shapes);
int gui__x_draw_lines(int gd, const mat_shape_struc *shapes, int num_shapes);
int gui__x_image(int gd);

/* ---- gui_x: colours, pixels and planes (gui_x_color.cpp) ---- */

int gui__x_color_pixel(int rrggbb);
int gui__x_rrggbb_to_pixel(int rrggbb, int *pixel);
int gui__x_toolkit_rrggbb_pixel(int rrggbb, int *pixel);
int gui__x_pixel_to_rrggbb(int pixel, int *rrggbb_p);
int gui__x_xor_pixel(int a, int b, int *pixel);
int gui__x_rrggbb_parse(const char *s, int *rrggbb_p);
int gui__x_color_intensity(int rrggbb, int unused, int *rrggbb_out, double *intensity);
void gui__x_reset_color_bits(void);
int gui__x_next_color_bit(int *bit);
int gui__x_plane_mask(int plane_num, int *fg_index_p);
int gui__x_pixel_to_plane(int p, int *plane_num_p);
int gui__x_plane_color(int plane_num, int *color_p);
int gui__x_pixel_color(int plane_pixel, int *pixel);
int gui__x_set_plane_colors(const int colors[], int num_colors);
int gui__x_plane_mode(int gd);
int gui__x_set_plane(int gd, int p);
int gui__x_get_plane(int gd, int *p);
int gui__x_clear_plane(int gd, int plane);
/* Empties the overlay a window's pixel 64 (role 7, rubber bands) draws
 * into: solid over the picture, which it never changes. */
int gui__x_clear_overlay(int gd);
int gui__x_refresh_gd(int gd);
int gui__x_refresh_level(int raise);
int gui__x_refresh(void);
int gui__x_update(int gd);
int gui__x_hold_planes(int gd, bool hold);
int gui__x_set_colors_path_cb(gui_x_path_rtn rtn);
int gui__x_plane_names(char ***names);
int gui__x_read_colors(int level, int colors[8]);
int gui__x_write_colors(int level, const int colors[8]);

/* ---- gui_x: texts and font measurement (gui_x_text.cpp) ---- */

int gui__x_text_nls(int gd, int x, int y, const char *key, int top, int transparent);
int gui__x_text(int gd, int x, int y, int w, int h, const char *key, int halign, int valign, int clip);
int gui__x_text_box(int gd, int x, int y, int w, int h, const char *key, int halign, int valign, int clip,
                    int transparent);
int gui__x_text_extent(const char *font, const char *text, int *width_p, int *height_p);
int gui__x_text_width(const char *font, const char *text, int n, int *width);
int gui__x_text_bbox(const char *font, const char *text, int *width, int *height);
int gui__x_font_size(const char *font, int *width_p, int *height_p);
int gui__x_get_char_width(int gd, int *width);
int gui__x_print_font(int gd);
int gui__x_get_text_width(int gd, const char *text, int n, int *width);

/* ---- gui_x: pixmap files and saved drawings (gui_x_pixmap.cpp) ---- */

void *gui__x_read_pixmap(const char *name, int fg, int bg, int *width, int *height);
void *gui__x_read_pixmap_colors(const char *name, int fg, int bg, int *width, int *height);
void *gui__x_read_pixmap_sized(const char *name, int width, int height, int *width_out, int *height_out);
int gui__x_read_pixmap_raw(const char *name, int unused1, int unused2, void **pixmap_p, int *width, int *height);
int gui__x_free_pixmap(void *pixmap);
int gui__x_set_dir_cb(gui_x_dir_rtn rtn);
bool gui__x_pcmap(void);
int gui__x_save(int gd, const char *file_path, const char *format);
int gui__x_save_xpm(int gd, const char *file_path);
int gui__x_save_window_xpm(int gd, const char *file_path);
int gui__x_save_gif(int gd, const char *file_path);
int gui__x_save_jpeg(int gd, const char *file_path);
/* ---- gui_x: cursors and the mouse pointer (gui_x_cursor.cpp) ---- */

/* Cursor description: kind 0 a standard shape, kind 1 a bitmap and a mask
 * file with the hot spot (shape, y); extra1/extra2 take part in the cache
 * comparison of kind 1. */
typedef struct {
    int kind;
    int shape;
    int y;
    int extra1, extra2;
    char bitmap[100];
    char mask[100];
} gui_x_cursor_struc;

int gui__x_create_cursor(const gui_x_cursor_struc *cursor_struc, void **cursor_p);
int gui__x_set_cursor(void *win, void *cursor);
int gui__x_warp_pointer(int gd, int x, int y);
int gui__x_move_pointer(int gd, int dx, int dy);
int gui__x_is_shown(int gd, bool *shown);

/* ---- gui_x: standalone drawing areas (gui_x_drawing.cpp) ---- */

int gui__x_open_drawing(int *gd_p, const int lim[4], int width, int height, void **widget_p, bool *ok_p);
int gui__x_open_drawing_in(int *gd_p, const int lim[4], int width, int height, void *parent, int x, int y,
                           void **widget_p, bool *ok_p);
int gui__x_close_drawing(int gd, const char *file_path, const char *format, bool no_save);
int gui__x_print_drawing(int gd);
void gui__x_set_defer_delete(bool flag);
bool gui__x_get_defer_delete(void);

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
int gui__qt_draw_area_keep_size(void *widget, void *view, int rrggbb);
int gui__qt_draw_area_print_setup(void *widget);
int gui__qt_draw_area_check(void *widget);
int gui__qt_draw_area_place(void *widget, int x, int y);
int gui__qt_draw_area_hand_over(void *widget);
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

/* ---- gui_qt: list view calls (gui_qt_lview.cpp) ---- */

int gui__qt_create_list_view(void *parent, const char *name, gui_qt_cb cb, int data, void **w_p,
                             const gui_page_e_struc *e);

/* One entry of a list view's item tree. An entry with neither flag has the
 * value -1; the running counter starts at 0 for each fill. */
typedef struct gui_qt_lview_item_struc {
    const char **texts;                         /* column texts (plain Latin-1) */
    struct gui_qt_lview_item_struc *children;
    int num_children;
    int reserved;
    int num_texts;
    int value;
    unsigned char selectable;
    unsigned char auto_number; /* takes the counter's next number */
    unsigned char own_value;   /* the value field is the value (wins) */
} gui_qt_lview_item_struc;

typedef struct {
    int num_items;
    gui_qt_lview_item_struc *items;
} gui_qt_lview_list_struc;

int gui__qt_fill_list_view(void *view, const gui_qt_lview_list_struc *list);
int gui__qt_clear_list_view(void *view);
int gui__qt_open_all(void *view, int flag);
int gui__qt_select_all(void *view, int flag);
int gui__qt_get_selected(void *view, int **array_p, int *count_p, int positions);
int gui__qt_find_in_list_view(void *view, const char *text, int forward, int case_sensitive, int *found_p);

/* ---- gui_qt: the spreadsheet table and its calls (gui_qt_table.cpp) ---- */

/* Cell routine of a column: (table, row, column). */
typedef char (*gui_qt_table_cell_rtn)(void *table, int row, int column);
/* Current-cell routine: (table, row, column). */
typedef void (*gui_qt_table_current_rtn)(void *table, int row, int column);
/* Operation routine: (table, 0, reason code) after every popup operation. */
typedef void (*gui_qt_table_op_rtn)(void *table, int zero, int reason);

/* Column element types. */
#define GUI_QT_TABLE_FORM 1
#define GUI_QT_TABLE_BUTTON 11
#define GUI_QT_TABLE_TEXTF 15
#define GUI_QT_TABLE_OPTION 17
#define GUI_QT_TABLE_LIST 21

/* One column of a table; an array ends at type 0. */
typedef struct {
    int type;
    const char *label; /* header label (display text) */
    const void *type_data;
    gui_qt_table_cell_rtn routine;
    unsigned char enabled;
    unsigned char blank_label; /* the header shows a single blank */
    int reserved;
    unsigned char fixed_width;
} gui_qt_table_col_struc;

/* Type data of a button column: subtype 0 text, 1 picture, 2 check box. */
typedef struct {
    const char *text; /* text or picture name */
    unsigned char on; /* toggling (push button) or checked (check box) */
    int subtype;
} gui_qt_table_button_struc;

/* Type data of a text-field column: align '!' left, '"' right, '$' centred. */
typedef struct {
    const char *text;
    unsigned char read_only;
    char align;
    char separator;
} gui_qt_table_textf_struc;

/* Type data of a combo-box column. */
typedef struct {
    int num_items;
    const char **items;
    int current;
} gui_qt_table_combo_struc;

/* Type data of a list column and of a list chooser: mode 0 single, 1 multi,
 * 2 extended. */
typedef struct {
    int num_items;
    const char **items;
    int mode;
    unsigned char read_only;
    unsigned char hide_indexes; /* "&Update Indexes" only when clear */
} gui_qt_table_list_struc;

/* Cell value record: kind 1 combo, 2 list, 3 text, 4 check, 5 colour,
 * 6 enabled, 7 nested form; done is set by every get and set. */
typedef struct {
    int kind;
    intptr_t value1, value2, value3;
    int done;
} gui_qt_table_value_struc;

#define GUI_QT_TABLE_MAX_LIST 1000

int gui__qt_table_create(void *parent, const gui_qt_table_col_struc *cols, void **table_p);
int gui__qt_table_set_column(void *table, int column, gui_qt_table_col_struc col, int replace);
int gui__qt_table_column_index(void *table, const char *label);
int gui__qt_table_column_of(void *table, const char *label);
int gui__qt_table_user_data(void *table, int set, int *udata);
int gui__qt_table_find_list_item(void *table, const char *label, const char *item_txt, int *num_p);
int gui__qt_table_list_count(void *table, int unused, const char *label, int *num_p);
int gui__qt_table_change_list_item(void *table, const char *label, int index, const char *text);
int gui__qt_table_copy_row(void *table, int from, int to);
int gui__qt_table_duplicate_row(void *table, int row);
int gui__qt_table_run_all_rows(void *table);
int gui__qt_table_get_column_width(void *table, const char *label, int *width_p);
int gui__qt_table_set_column_width(void *table, const char *label, int width);
int gui__qt_text_to_entities(const char *text, char **buf_p, int *len_p);
int gui__qt_list_find_text(void *list, const char *text);
int gui__qt_table_control(void *table, int op, void *arg);
int gui__qt_table_set_cell(void *table, int row, const char *label, gui_qt_table_value_struc *v);
int gui__qt_table_get_cell(void *table, int row, const char *label, gui_qt_table_value_struc *v);
int gui__qt_table_value_reset(gui_qt_table_value_struc *v);
int gui__qt_list_popup_create(void *parent, const char *name, int modal, const char *caption,
                              const gui_qt_table_list_struc *x, void **chooser_p);
int gui__qt_list_popup_set_items(void *chooser, const char *const *texts, int count);
int gui__qt_list_popup_select_text(void *chooser, const char *text, char separator);
int gui__qt_list_popup_select_indexes(void *chooser, const int *indexes, int count);
int gui__qt_list_popup_get_selection(void *chooser, int **indexes_p, int *count_p, char ***texts_p);
int gui__qt_list_popup_get_text(void *chooser, char **text_p, int quoted);
int gui__qt_job_matrix_create(void *parent, const char *name, void **table_p);
int gui__qt_job_matrix_set_steps(void *table, const char *const *names, int count);
int gui__qt_job_matrix_set_layers(void *table, const char *const *names, int count);
int gui__qt_job_matrix_layer_color(void *table, int row, int pixel);
int gui__qt_job_matrix_layers_enabled(void *table, int flag);
int gui__qt_job_matrix_check_all_layers(void *table, int flag);
int gui__qt_job_matrix_check_all_steps(void *table, int flag);
int gui__qt_job_matrix_check_layer(void *table, int row, int flag);
int gui__qt_job_matrix_clear(void *table);
int gui__qt_job_matrix_get_steps(void *table, const int **steps_p, int *num_steps_p);
int gui__qt_job_matrix_get_layers(void *table, const int **layers_p, int *num_layers_p);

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
/* Calls rtn (w, data) when the widget is destroyed. */
int gui__xqt_watch_destroyed(void *w, void (*rtn)(void *w, int data), int data);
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
int gui__xqt_drop_planes(void *area, int first, int last);
int gui__xqt_clear_overlay(void *area);
int gui__xqt_draw_plane(void *area, int plane);
int gui__xqt_hold_planes(void *area, int flag);
int gui__xqt_begin_contour(void *target, int positive, int flag);
int gui__xqt_end_contour(void *target, int flag);

/* ---- gui_xm: widget operations, start-up and event loop (gui_xm.cpp) ---- */

#define GUI_XM_STATUS_ARG 31001   /* failed argument or precondition */
#define GUI_XM_STATUS_ALLOC 31002 /* failed allocation */
#define GUI_XM_RES_MAX 30         /* pairs of one resource call */
#define GUI_XM_TIP_LEN 100        /* tip names and texts keep 99 characters */

/* One resource setting: a name and a number, colour pixel, text or widget. */
typedef gui_page_res_struc gui_xm_res_pair;

/* Resource record of a widget; negative colours and attachments of -1 are
 * not set. */
typedef struct {
    const char *font;
    const char *label; /* catalogue key */
    int fg, bg;        /* rrggbb */
    int top, bottom, left, right;
} gui_xm_res_struc;

/* One item of a popup menu: id (0x7FFFFFFF a separator), label key (null
 * ends the array), colour (above 1000000 a colour swatch), sub-menu, mode. */
typedef gui_qt_popup_item_struc gui_xm_menu_item_struc;

typedef int (*gui_xm_menu_rtn)(void *menu, int client, int zero, int id);

typedef struct {
    int bg, fg;
    const char *font;
    const char *title;
    gui_xm_menu_rtn cb;
    const gui_xm_menu_item_struc *items;
} gui_xm_menu_struc;

/* One list item; shown is 1 when the item has a row in the widget. */
typedef struct {
    char *text;
    int value;
    unsigned char shown;
} gui_xm_list_item_struc;

/* The contents of a list widget and the text field that filters it. */
typedef struct {
    gui_xm_list_item_struc *items;
    int count;
    int capacity;
    void *filter;
} gui_xm_list_struc;

int gui__xm_init(int flag, int max_gui_colors);
int gui__xm_main_loop(void *w_shell, gui_qt_before_hook before, gui_qt_after_hook after, gui_qt_timer_rtn timer,
                      int period);
void gui__xm_wait(int *flag, int timeout_ms, void *unused);
void gui__xm_process_events(void);
void gui__xm_process_one_event(void);
void gui__xm_create_main_window(const char *title, const char *unused1, int unused2, int width, int height,
                                void **main_p, void **form_p);
void gui__xm_create_form(void *parent, const gui_xm_res_struc *res, int unused1, int unused2, const char *name,
                         void **form_p);
void gui__xm_create_form_va(void *parent, const gui_xm_res_struc *res, int unused1, int unused2, const char *name,
                            ...);
void gui__xm_show(void *w);
void gui__xm_show_window(void *w);
void gui__xm_hide(void *w);
void gui__xm_destroy(void *w, const char *file, int line);
void *gui__xm_get_parent(void *w);
int gui__xm_get_geometry(void *w, int flag, int *x, int *y, int *width, int *height);
int gui__xm_set_close_cb(void *w, gui_qt_cb rtn, int data);
int gui__xm_set_enter_cb(void *w_shell, gui_qt_window_rtn rtn, int data);
int gui__xm_option_dialog(int unused1, const char *label, const char *const *options, int unused2, int *result);
int gui__xm_option_dialog_ex(int unused1, const char *caption, const char *label, const char *const *options,
                             int unused2, int *result);
intptr_t gui__xm_add_input(int fd, int kind, gui_qt_socket_rtn rtn);
int gui__xm_is_no_display(void);
const char *gui__xm_name_index(const char *name, int number);
int gui__xm_set_values(void *w, const gui_xm_res_struc *res, const gui_xm_res_pair *pairs, int num_pairs);
int gui__xm_get_values(void *w, const gui_qt_prop_query_struc *pairs, int num_pairs);
int gui__xm_set_font(void *w, const char *font);
int gui__xm_set_label(void *w, const char *resource, const char *key);
int gui__xm_popup_menu(void *w, const int *event, const gui_xm_menu_struc *menu, int client);
int gui__xm_menu_cb(void *menu, int id, int zero);
void gui__xm_set_menu_mode(int flag2, int flag4, int flag8);
bool gui__xm_menu_item_shown(int mode);
int gui__xm_menu_clear_mark(gui_qt_menu_item_struc *menu, int id);

/* ---- gui_xm: text and list widgets (gui_xm_text.cpp) ---- */

int gui__xm_get_text(void *w, char **text_p, int *len_p);
int gui__xm_get_string(void *w, char **text_p);
int gui__xm_set_text(void *w, const char *text);
int gui__xm_append_text(void *w, const char *text);
int gui__xm_insert_text(void *w, const char *text);
int gui__xm_text_show_pos(void *w, int pos);
int gui__xm_text_get_selection(void *w, int *selected, int *from_index, int *to_index, int *from_line,
                               int *to_line);
int gui__xm_text_goto_line(void *w, int line, int select);
int gui__xm_text_get_cursor(void *w, int *line_p, int *column_p);
int gui__xm_text_visible_lines(void *w, int *top_p, int *bottom_p);
int gui__xm_text_num_lines(void *w, int *count_p);
int gui__xm_text_count_lines(const char *text, int pos, int *column_p);
int gui__xm_text_line_offset(const char *text, int line);
int gui__xm_text_get_lines(void *w, int from, int to, char **data_p, int **starts_p, int *count_p);
int gui__xm_list_clear(void *w);
int gui__xm_list_fill(void *w, gui_xm_list_struc *list);
int gui__xm_list_add_last(void *w, gui_xm_list_struc *list);
int gui__xm_list_select_pos(void *w, const gui_xm_list_struc *list, int pos, int select, int notify);
int gui__xm_list_show_pos(void *w, const gui_xm_list_struc *list, int pos, int mode);
int gui__xm_list_find(void *w, const gui_xm_list_struc *list, const char *text, int unused1, int unused2,
                      int select, int *row_p);

/* ---- gui_xm: tool tips (gui_xm_tips.cpp) ---- */

int gui__xm_read_tips(const char *dir, const char *dir2);
int gui__xm_read_tip_file(const char *dir, const char *name);
int gui__xm_read_tip_paths(const char *path1, const char *path2);
int gui__xm_find_tip(const char *name, const char **text_p, int fallback);

/* ---- gui_page: pages built from element tables (gui_page.cpp) ---- */

#define GUI_PAGE_STATUS_ARG 32001   /* bad argument, pd or element, refused element */
#define GUI_PAGE_STATUS_ALLOC 32002 /* failed allocation */

/* Element type codes. */
#define GUI_PAGE_E_FORM 1
#define GUI_PAGE_E_HSEP 2
#define GUI_PAGE_E_BUTTON 11
#define GUI_PAGE_E_PIXBUTTON 12
#define GUI_PAGE_E_LABELS 13
#define GUI_PAGE_E_PIXLABEL 14
#define GUI_PAGE_E_TEXTF 15
#define GUI_PAGE_E_OPTION 17
#define GUI_PAGE_E_MENUBAR 18
#define GUI_PAGE_E_DRAW 19
#define GUI_PAGE_E_SCROLLBAR 20
#define GUI_PAGE_E_LIST 21
#define GUI_PAGE_E_SCALE 22
#define GUI_PAGE_E_SCROLLED 23
#define GUI_PAGE_E_ARROW 24
#define GUI_PAGE_E_PANED 25
#define GUI_PAGE_E_WIDGET 26
#define GUI_PAGE_E_TABS 27
#define GUI_PAGE_E_VSEP 28
#define GUI_PAGE_E_TREE 29

#define MAX_OPT_W 150   /* options of one option element */
#define MAX_MENU_W 20   /* entries of one menu bar */
#define XM_OPTION_SET 1 /* option mode: several choices */
#define GUI_PAGE_NAME_LEN 32
#define GUI_PAGE_FONT_LEN 10
#define GUI_PAGE_DIR_LEN 200

typedef int (*gui_page_err_rtn)(int pd, const char *name, int status);
typedef int (*gui_page_pd_rtn)(int pd);
typedef int (*gui_page_num_rtn)(char *in_str, int reserved, char **out_str, double *value);

/* Page description. */
typedef struct {
    int bg;          /* page background rrggbb */
    int layout_kind; /* 0 rows of forms, 1 absolute positions in a scroll view */
    int tool_bar;    /* 1 "Close" button, 2 "print" pixmap button */
    gui_page_pd_rtn destroy_cb;
    int width, height; /* layout kind 1: content size */
    char pixmap_dir[GUI_PAGE_DIR_LEN];
    gui_page_cb close_cb;
} gui_page_struc;

/* Extension of a scale element. */
typedef struct {
    int orientation;
    int min, max;
    int decimals;
} gui_page_scale_struc;

/* Extension of a tree element (the list view's type data): the third word is
 * called for non-zero values. */
typedef struct {
    int num_cols; /* at least 1 */
    const char **titles;
    gui_page_cb value_cb;
    unsigned char click_enabled; /* the header's sections react to clicks */
    unsigned char header_shown;
    unsigned char multi_select;
} gui_page_tree_struc;

/* Event record of a response (X11 style). */
typedef struct {
    int type; /* 2 key press, 3 key release, 4 button press, 5 release, 6 motion, 22 size, -1 other */
    int x, y;
    int state;  /* 1 Shift, 4 Control, 8 Alt */
    int button; /* 1 left, 2 middle, 3 right */
    int keysym;
} gui_page_event_struc;

/* Response handed to element routines and readers; "allocated" parts are
 * released by gui__page_free_resp. */
typedef struct gui_page_resp_struc {
    int type;
    int client_data;
    void *widget;
    int value;
    gui_page_event_struc *event;
    union {
        struct {
            unsigned char reason;
            char *text; /* allocated */
        } textf;
        struct {
            int num;
            int opts[MAX_OPT_W];
        } opt;
        struct {
            int num;
            char **texts; /* allocated, each text allocated */
            int *data;    /* allocated */
            int *pos;     /* allocated, from 1 among all items */
        } list;
        struct {
            int value;
        } scale;
        struct {
            int data1, data2;
        } widget;
        struct {
            int gd;
            int value;
            int x, y; /* world position */
        } draw;
        struct {
            int id;
        } menubar;
    } r;
} gui_page_resp_struc;

/* Which buttons of an option element are shown. */
typedef struct {
    int num;
    unsigned char state[MAX_OPT_W];
} gui_page_opt_show_struc;

int gui__page_init(gui_page_err_rtn err_act, const char *print_prog);
int gui__page_set_num_cb(gui_page_num_rtn rtn);
int gui__page_create_main(const char *title, const char *icon_title, int reserved, int width, int height,
                          const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p, void **shell_p,
                          void **form_p, int debug);
int gui__page_create_main_nls(const char *title, const char *icon_title, int reserved, int width, int height,
                              const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p,
                              void **shell_p, void **form_p, int debug);
int gui__page_create_main_nls2(const char *title, const char *icon_title, int reserved, int width, int height,
                               const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p,
                               void **shell_p, void **form_p, int debug);
int gui__page_create_main_nls3(const char *title, const char *icon_title, int reserved, int width, int height,
                               const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p,
                               void **shell_p, void **form_p, int debug);
int gui__page_create_dialog(const char *title, int reserved, int parent_pd, const char *parent_name, int x, int y,
                            int width, int height, int relative, const gui_page_struc *page,
                            const gui_page_e_struc *elements, int *pd_p, void **shell_p, void **form_p, int debug);
int gui__page_create_dialog_ex(const char *title, int reserved, int parent_pd, const char *parent_name, int x, int y,
                               int width, int height, int relative, const gui_page_struc *page,
                               const gui_page_e_struc *elements, int *pd_p, void **shell_p, void **form_p,
                               int debug, int modal);
int gui__page_create_in_widget(void *parent, const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p,
                               int debug);
int gui__page_create_for_widget(void *parent, void *widget, const char *name, int *pd_p);
int gui__page_update_elements(int pd, const gui_page_e_struc *elements);
int gui__page_set_err_act(int pd, gui_page_err_rtn rtn);
int gui__page_set_configure_cb(int pd, gui_page_pd_rtn rtn);
int gui__page_show(int pd);
int gui__page_show_main(int pd);
int gui__page_hide(int pd);
int gui__page_hide2(int pd);
int gui__page_is_shown(int pd, int *flag_p);
int gui__page_is_visible(int pd, int *flag_p);
int gui__page_get_main_widget(int pd, void **w_p);
int gui__page_set_title(int pd, const char *text);
int gui__page_set_geometry(int pd, int x, int y, int width, int height);
int gui__page_message_box(int pd, const char *text);
int gui__page_set_icon(int pd, const char *name);
int gui__page_set_data(int pd, int value);
int gui__page_get_data(int pd, int *value_p);
int gui__page_destroy(int pd, int whole);
int gui__page_destroy_keep(int pd, int whole);
int gui__page_close_button_cb(void *widget, int pd, int value);

/* ---- gui_page: element access and responses (gui_page_elem.cpp) ---- */

int gui__page_find_element(int pd, const char *name, int *index_p);
int gui__page_has_element(int pd, const char *name, int *flag_p);
bool gui__page_element_exists(int pd, const char *name);
int gui__page_report_element(const gui_page_e_struc *e);
int gui__page_set_text(int pd, const char *name, const char *text);
/* Writes the text of a label or button. */
int gui__page_set_label(int pd, const char *name, const char *text);
int gui__page_get_text(int pd, const char *name, char *buf, int size);
int gui__page_insert_text(int pd, const char *name, const char *text);
int gui__page_set_auto_accept(int pd, const char *name, int mode);
int gui__page_text_show_pos(int pd, const char *name, int pos);
int gui__page_text_goto_line(int pd, const char *name, int line, int select);
int gui__page_fit_text(int pd, const char *name, char *text);
int gui__page_get_text_widget(int pd, const char *name, void **w_p);
int gui__page_textf_tip_to_label(int pd, const char *name, const char *label_name, const char *tip);
int gui__page_set_modified(int pd, const char *name, int flag);
int gui__page_norm_number(const char *text, char **out_p);
int gui__page_set_options(int pd, const char *name, const int *opts, int count);
int gui__page_get_option(int pd, const char *name, int *index_p);
int gui__page_get_option_text(int pd, const char *name, char **text_p);
int gui__page_get_resp_opt(const gui_page_resp_struc *resp, int mask, int *value_p);
int gui__page_show_option_buttons(int pd, const char *name, const gui_page_opt_show_struc *opt);
/* Enables or greys each option button of an option element (opt->num must be
 * its number of options). */
int gui__page_set_opt_sensitivity(int pd, const char *name, const gui_page_opt_show_struc *opt);
int gui__page_set_combo_items(int pd, const char *name, const char *const *texts, int count);
int gui__page_get_option_button(void **button_p, int pd, const char *name, int index);
int gui__page_set_option_button_values(int pd, const char *name, int index, const gui_page_res_struc *res, int count);
int gui__page_get_option_widget(int pd, const char *name, void **w_p);
int gui__page_set_sensitive(int pd, const char *name);
int gui__page_set_insensitive(int pd, const char *name);
int gui__page_set_sensitivity(int pd, const char *name, int flag);
int gui__page_get_sensitive(int pd, const char *name, int *flag_p);
int gui__page_set_sensitive_all(const char *name);
int gui__page_set_insensitive_all(const char *name);
int gui__page_e_set_sensitive(gui_page_e_struc *elements, const char *name, int flag);
int gui__page_enable(int pd, const char *name);
int gui__page_disable(int pd, const char *name);
int gui__page_set_enabled(int pd, const char *name, int flag);
int gui__page_rename_element(int pd, const char *name, const char *new_name);
int gui__page_toggle_element(int pd, const char *name);
int gui__page_element_visible(int pd, const char *name, int *flag_p);
int gui__page_set_values(int pd, const char *name, int selector, const gui_xm_res_struc *res,
                         const gui_page_res_struc *pairs, int count);
int gui__page_set_bg_color(int pd, const char *name, int rrggbb);
int gui__page_set_fg_color(int pd, const char *name, int rrggbb);
int gui__page_reset_bg_color(int pd, const char *name, int rrggbb);
int gui__page_set_font(int pd, const char *name, const char *font);
int gui__page_set_attachments(int pd, const char *name, int top, int bottom, int left, int right);
int gui__page_set_callback(int pd, const char *name, int kind, gui_page_cb rtn, int client_data);
int gui__page_set_form_data(int pd, const char *name, const int *words);
int gui__page_units_text(int units, int kind, char *buf);
int gui__page_set_units(int pd, int units);
int gui__page_set_units_kind(int pd, int units, int kind);
int gui__page_set_units_by_data(int key, int units);
int gui__page_set_text_focus(int pd, const char *name);
int gui__page_get_text_focus(int pd, char *name);
int gui__page_set_focus(int pd, const char *name);
int gui__page_get_widget(int pd, const char *name, void **outer_p, void **inner_p);
int gui__page_get_geometry(int pd, const char *name, int flag, int *x, int *y, int *width, int *height);
int gui__page_get_gd(int pd, const char *name, int *gd_p);
int gui__page_draw_save(int pd, const char *name, const char *path);
int gui__page_draw_rect(int pd, const char *name, int pd2, const char *name2, int *x, int *y, int *width,
                        int *height);
int gui__page_draw_send_event(int pd, const char *name, int button, int state, int value, int wx, int wy);
int gui__page_get_resp(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_free_resp(gui_page_resp_struc *resp);
int gui__page_resp_shift(const gui_page_resp_struc *resp, int *flag_p);
int gui__page_set_translation(int pd, const char *translation, gui_page_cb rtn);
int gui__page_set_note_flag(int flag);
int gui__page_set_note_text(const char *text);
int gui__page_is_text(int pd, const char *name, int *flag_p);
int gui__page_set_fallback_cb(gui_page_cb rtn);
int gui__page_current_gd(int *gd_p);
int gui__page_draw_reset_flag(int pd, const char *name, int flag);

/* ---- gui_qt: print driver, geometry and scroll forms (gui_qt_print.cpp) ---- */

/* The GUI layer's print settings, as far as the print driver reads them. */
typedef struct {
    int orientation;      /* 0 automatic, 1 portrait, 2 landscape */
    int to_file;          /* non-zero: print into the file below */
    char file[LEN_PATH + 1];
    int paper;            /* 0 A0 ... 5 A5, 6 B4, 7 B5, 8 Letter */
    double width, height; /* printed area, for the automatic orientation */
} gui_qt_print_settings_struc;

int gui__qt_get_geometry(void *w, int to_screen, int *x, int *y, int *width, int *height);
int gui__qt_set_print_titles(const char *extra, const char *product, const char *version);
int gui__qt_print_preview(void *window, void *widget, int draw_area, void **preview_p);
int gui__qt_run_preview(void *preview);
int gui__qt_print_with_settings(void *preview, const gui_qt_print_settings_struc *settings);
int gui__qt_print_text(void *text_widget);
int gui__qt_relayout_form(void *form);
int gui__qt_create_scroll_form(void *parent, void **form_p, void **view_p, const gui_page_e_struc *e, int vertical);
int gui__qt_set_scroll_min_size(void *view, int width, int height);
int gui__qt_move(void *w, int x, int y, int show);

/* ---- gui_qt: standard dialog calls (gui_qt_stddlg.cpp) ---- */

/* A routine of the colour settings dialog: client data, colour values, count. */
typedef void (*gui_qt_color_rtn)(void *data, int *values, int n);
typedef int (*gui_qt_login_rtn)(const char *user, const char *password);

int gui__qt_login_dialog(void **dialog_p, const char *product, const char *version, const char *dir,
                         gui_qt_login_rtn check, int *is_ok_p);
void gui__qt_option_dialog(int unused, const char *caption, const char *message, const char *const *options,
                           int mode, int *selected_p);
int gui__qt_message_dialog(void *parent, const char *text, int data, const char *text0, gui_qt_cb cb0,
                           const char *text1, gui_qt_cb cb1, const char *text2, gui_qt_cb cb2, char modal,
                           void **dialog_p, int icon, int *result_p);
int gui__qt_message_dialog_check(void *parent, const char *text, int data, const char *text0, gui_qt_cb cb0,
                                 const char *text1, gui_qt_cb cb1, const char *text2, gui_qt_cb cb2, char modal,
                                 void **dialog_p, int icon, int check_shown, int checked, const char *check_text,
                                 int *result_p, int *checked_p);
int gui__qt_message_dialog_timed(void *parent, const char *text, int data, const char *text0, gui_qt_cb cb0,
                                 const char *text1, gui_qt_cb cb1, const char *text2, gui_qt_cb cb2, char modal,
                                 void **dialog_p, int icon, int timeout, const char *countdown_text, int step,
                                 int *result_p, int no_buttons);
int gui__qt_message_dialog_timed_buttons(void *parent, const char *text, int data, const char *text0,
                                         gui_qt_cb cb0, const char *text1, gui_qt_cb cb1, const char *text2,
                                         gui_qt_cb cb2, char modal, void **dialog_p, int icon, int timeout,
                                         const char *countdown_text, int step, int *result_p);
int gui__qt_run_dialog(void *dialog, char modal, void **dialog_p, int *result_p);
int gui__qt_exec_dialog(void *dialog, int *result_p);
int gui__qt_color_settings(void *parent, gui_qt_color_rtn const *callbacks, int *colors, void *data);
int gui__qt_choose_color(int rrggbb, int *rrggbb_p, int *changed_p);
int gui__qt_splash_create(const char *picture, const char *second, const char *title, const char *footnote,
                          const char *version);
int gui__qt_splash_show(int show, const char *message);
int gui__qt_show_about(int major, const char *version, const char *os_name, const char *date, const char *title,
                       const char *maker, const char *notice1, const char *notice2, const char *splash,
                       const char *logo, const char *pixmaps_dir);
int gui__qt_fit_text(void *w, int *adjusted_p, char *text);

/* ---- gui_qt: page layout switches (gui_qt_pane.cpp) ---- */

int gui__qt_set_fixed_geometry(int flag);
int gui__qt_fixed_geometry(void);
int gui__qt_splitter_pane(void *w, void *splitter);
int gui__qt_splitter_last_stretches(void *splitter);

/* ---- gui_hist: the histogram element (gui_hist.cpp) ---- */

#define GUI_HIST_STATUS_ARG 39001   /* bad handle, record not in use, bad argument */
#define GUI_HIST_STATUS_ALLOC 39002 /* failed allocation */
#define GUI_HIST_BASE 10000         /* the first handle */

typedef int (*gui_hist_rtn)(int pd, const char *name, gui_page_resp_struc *resp, int area);

typedef struct {
    const char *title_font;
    int title_dist;      /* from the top edge */
    int title_box_color; /* rrggbb */
    int shadow_color;
    int unused;
    int bar_color;     /* columns of colour -1 */
    int sel_color;     /* value text of a selected column */
    char label_font[6];
    int h_margin, v_margin;
    int col_width; /* pixels; nothing drawn unless positive */
    int line_len;  /* characters per label line */
    int mode;      /* 1: only columns with the shown flag */
    gui_hist_rtn button_cb;
    gui_hist_rtn key_cb;
} gui_hist_setup_struc;

typedef struct {
    char name[72];
    double value;
    char value_text[68];
    int shown;
    unsigned char selected;
    int color; /* rrggbb, -1 the default bar colour */
} gui_hist_col_struc;

typedef struct {
    char title[200];
    gui_hist_col_struc *cols;
    int num_cols;
} gui_hist_data_struc;

int gui__hist_create(int pd, const char *da_name, const char *sb_name, const gui_hist_setup_struc *setup, int *ghd_p);
int gui__hist_delete(int ghd);
int gui__hist_set_col_width(int ghd, int width, int line_len, const char *font);
int gui__hist_update(int ghd, const gui_hist_data_struc *data);
int gui__hist_redraw(int ghd);
int gui__hist_get_selected(int ghd, int **sel_p, int *num_p);
int gui__hist_set_selected(int ghd, const int *sel, int num);

#include "gui_util.h"
#include "gui_screen.h"
#include "gui_file.h"
#include "gui_page_ext.h"
#include "gui_pixb.h"

#include "gui_x_draw.h"

#endif

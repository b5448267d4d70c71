/* gui_page_ext.h
 *     Page layer, second part (included from gui.h): the list, tree and menu
 *     elements by element name (gui_page_list.cpp), and printing a page, the
 *     print preview of a window or drawing area, the wait cursor and the
 *     cursors of pages and elements (gui_page_print.cpp).
 * List positions count from 0 among all items, shown or not; list responses
 * (gui.h) count from 1. Every operation returns 0, 32001 (bad page, element,
 * type or argument) or 32002 (allocation), and succeeds at once with neutral
 * outputs when the drawing layer's no-display flag is set.
 * Arrays handed out (user data, tree selections, filter texts) belong to the
 * caller, who frees them with GEN_FREE. */
#ifndef JOX_GUI_PAGE_EXT_H
#define JOX_GUI_PAGE_EXT_H

/* ---- gui_page: lists, trees and menus (gui_page_list.cpp) ---- */

int gui__page_list_clear(int pd, const char *name);
int gui__page_list_set_items(int pd, const char *name, const char *const *texts, const int *udata, int count);
int gui__page_list_add(int pd, const char *name, const char *text, int udata);
int gui__page_list_sort(int pd, const char *name, int ascending);
int gui__page_list_select_pos(int pd, const char *name, int pos, int select);
int gui__page_list_can_select(int pd, const char *name, int pos, int *flag_p);
int gui__page_list_show_pos(int pd, const char *name, int pos, int placement);
int gui__page_list_count(int pd, const char *name, int *count_p);
int gui__page_list_get_udata(int pd, const char *name, int **udata_p, int *count_p);
int gui__page_get_list_widget(int pd, const char *name, void **w_p);
int gui__page_list_get_filter(int pd, const char *name, char **text_p);
int gui__page_list_set_filter(int pd, const char *name, const char *text);
/* Applies a filter text to a list record and its widget: nothing happens when
 * the text is the one applied last (kept in the record's owner, 99 characters). */
int gui__page_list_apply_filter(void *w_list, gui_xm_list_struc *list, const char *text);

int gui__page_tree_set_items(int pd, const char *name, const gui_qt_lview_list_struc *items);
int gui__page_tree_get_selected(int pd, const char *name, int **values_p, int *count_p);
int gui__page_tree_select_all(int pd, const char *name, int flag);
int gui__page_tree_open_all(int pd, const char *name, int flag);

int gui__page_menu_set_sensitive(int pd, const char *name, int id, int flag);
int gui__page_menu_show_item(int pd, const char *name, int id, int flag);
int gui__page_menu_replace(int pd, const char *name, int id, const gui_qt_menu_item_struc *items);
int gui__page_menu_check_item(int pd, const char *name, int id);
int gui__page_menu_toggle(int pd, const char *name, int id);
int gui__page_menu_get_check(int pd, const char *name, int id, int *checked_p, int *id_p);
int gui__page_menu_set_check(int pd, const char *name, int id, int flag, int *id_p);
/* Toolkit: the widget of each menu bar entry in bar order (gui_qt_list.cpp). */
int gui__qt_menu_bar_widgets(void *bar, void **widgets, int max, int *count_p);

/* ---- gui_page: printing, preview and cursors (gui_page_print.cpp) ---- */

int gui__page_print(void *widget, int pd, int reserved);
int gui__page_print_widget(void *widget, int pd);
/* Prints with these settings (orientation 0 automatic, 1 portrait, 2
 * landscape; paper 0 A0 ... 5 A5, 6 B4, 7 B5, 8 Letter) and puts the previous
 * print settings back afterwards. */
int gui__page_print_ex(int pd, int orientation, int to_file, const char *dest_fname, const char *reserved,
                       int reserved1, int reserved2, int paper, double width, double height, int reserved_flag,
                       double reserved3, double reserved4, double reserved5, double reserved6);
int gui__page_print_button_cb(void *widget, int pd, int value);
const char *gui__page_get_print_prog(void);
int gui__page_print_screen(void *widget);
int gui__page_print_page(int pd);
int gui__page_print_element(int pd, const char *name);
/* Offered every key press: Control+P shows the print preview of the widget
 * receiving the event and returns false (consumed); any other key true. */
bool gui__page_print_key_hook(int keysym, const gui_page_event_struc *event);
void gui__page_set_watch_cursor(int flag);
int gui__page_set_cursor(int pd, const char *name, const gui_x_cursor_struc *cursor);
int gui__page_default_cursor(void **cursor_p);
int gui__page_store_value(double value, int flag);

#endif

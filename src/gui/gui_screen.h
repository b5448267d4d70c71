/* gui_screen.h
 *     Screens and the page layer's Goto Line and Search Pattern popups
 *     (included from gui.h).
 * A screen is a dialog page whose elements are bound to fields of line-mode
 * commands: shown, every bound element shows its field's value; a changed
 * element stores its value into the field at once (and may run its command);
 * Ok and Apply store every element and run the screen's commands in order,
 * so that each action is journalled. A screen is found again by its group
 * (the editor number) and name. Screen numbers start at 1. The caller's
 * description, page description and element table (changed in place: bound
 * elements get the screen's routine) must live as long as the screen.
 * Statuses: 33001 bad screen, argument or unconvertible type; 33002 a text
 * that is not a number for a numeric field.
 * The Goto Line and Search Pattern popups are created once under their page
 * (per list for a list), then only shown; they act on the target widget and
 * issue no command. */
#ifndef JOX_GUI_SCREEN_H
#define JOX_GUI_SCREEN_H

#define GUI_SCREEN_STATUS_ARG 33001 /* bad screen, argument or unconvertible type */
#define GUI_SCREEN_STATUS_NUM 33002 /* not a number for a numeric field */
#define GUI_SCREEN_NAME_LEN 50

/* Turns a numeric field value into an element's text: (group, value, format
 * value, units, pointer to the int or double, text buffer of 100 bytes). */
typedef int (*gui_screen_format_rtn)(int group, int value, int format_value, int units, void *number, char *text);
/* Called for each command before any runs: (group, value, pd, command). */
typedef int (*gui_screen_before_rtn)(int group, int value, int pd, const char *command);
/* Called after the commands ran: (group, value, pd). */
typedef int (*gui_screen_after_rtn)(int group, int value, int pd);

/* One binding of an element to a command field. */
typedef struct {
    const char *gui_ename; /* element name, matched without regard to case */
    const char *gen_comm;  /* command name */
    const char *gen_ename; /* field name */
    int run;               /* low 8 bits non-zero: run the command when the element changes */
    int format_value;
    gui_screen_format_rtn format_rtn;
    gui_page_cb elem_rtn; /* after a changed element was stored */
} gui_screen_field_u_struc;

/* A caller's screen description. */
typedef struct {
    gui_screen_field_u_struc *fields_u; /* ended by a null element name */
    const char **gen_comm_u;            /* commands of Ok and Apply, null-terminated */
    int buttons;                        /* 1 "screen_ok", 2 "screen_apply", 4 "screen_close"; 0 no button row */
    gui_screen_before_rtn before;
    gui_screen_after_rtn after;
} gui_screen_u_struc;

int gui__screen_create(const char *name, const gui_screen_u_struc *desc, const gui_page_struc *page,
                       gui_page_e_struc *elements, int group, int value, const char *title, int units, int parent_pd,
                       const char *parent_name, int x, int y, int width, int height, int *screen_p);
int gui__screen_create_ok(const char *name, const gui_screen_u_struc *desc, const gui_page_struc *page,
                          gui_page_e_struc *elements, int group, int value, const char *title, int units,
                          int parent_pd, const char *parent_name, int x, int y, int width, int height,
                          int *screen_p);
int gui__screen_find(int group, const char *name, int *screen_p);
int gui__screen_popup(int group, const char *name, int *screen_p);
int gui__screen_popup_exists(int group, const char *name, int *flag_p);
int gui__screen_show(int screen);
int gui__screen_hide(int screen);
int gui__screen_destroy(int screen);
int gui__screen_destroy_group(int group);
int gui__screen_set_units(int screen, int units);
int gui__screen_set_group_units(int group, int units);
int gui__screen_page_num(int screen, int *pd_p);
int gui__screen_of_page(int pd, int *screen_p);
int gui__screen_refresh(int screen);
int gui__screen_refresh_elem(int screen, const char *name);
int gui__screen_apply(int screen);
int gui__screen_elem_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__screen_ok_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__screen_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__screen_destroy_cb(int pd);

/* ---- Goto Line and Search Pattern popups (gui_page_popup.cpp) ---- */

int gui__page_set_search_text(int pd, const char *name);
int gui__page_set_search_widget(int pd, void *widget);
int gui__page_goto_line_popup(int pd);
int gui__page_search_popup(int pd);
int gui__page_list_search_popup(int pd, const char *name);
int gui__page_tree_search_popup(int pd);
int gui__page_popup_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_goto_line_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_text_search_fwd_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_text_search_bwd_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_list_search_fwd_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_list_search_bwd_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_tree_search_fwd_cb(int pd, const char *name, gui_page_resp_struc *resp);
int gui__page_tree_search_bwd_cb(int pd, const char *name, gui_page_resp_struc *resp);

#endif

/* gui_page_p.h
 *     The page layer's own records: the page table with its runtime elements,
 *     shared by the page builder and the element access routines. */
#ifndef JOX_GUI_PAGE_P_H
#define JOX_GUI_PAGE_P_H

#include "gui.h"

/* One item of a menu bar as built: kind 1 pull-down, 2 item chosen directly,
 * 3 picture item, 4 spacer. */
typedef struct {
    int kind;
    int id;
    void *widget;
} gui_page_menu_item_struc;

/* Runtime element: one per built element. */
typedef struct {
    int pd;
    int index;
    int parent_index; /* enclosing FORM, PANED or TABS element, -1 at top level */
    unsigned int type;
    char name[GUI_PAGE_NAME_LEN + 1];
    unsigned char sensitive;
    gui_page_cb callback;
    int client_data;
    void *w_parent;
    void *w_ext;    /* what is masked, placed and laid out */
    void *w_int;    /* the widget proper */
    void *w_scroll; /* scroll view, when the element scrolls */
    void *w_frame;  /* wrapping frame */
    short row, min_height, max_height, min_width, max_width;
    char font[GUI_PAGE_FONT_LEN + 1];
    void *cursor;
    union {
        struct {
            void *w_label, *w_units, *w_text, *w_button;
            char font[GUI_PAGE_FONT_LEN + 1];
            gui_page_cb changed_cb;
            gui_page_select_cb select_cb;
            gui_page_cb button_cb;
            unsigned char modified;
            int units_kind;
            int reserved[4];
        } textf;
        struct {
            int mode;
            void *w_group, *w_combo;
            int num_b;
            void *buttons[MAX_OPT_W];
            char font[GUI_PAGE_FONT_LEN + 1];
        } opt;
        struct {
            void *w_list;
            gui_xm_list_struc xm_list;
            void *w_filter;
            int no_filter;
            char filter[100];
            gui_page_cb default_cb;
            gui_page_cb filter_cb;
            int search_pd;
        } list;
        struct {
            int pd;
            int gd;
            gui_page_cb input_cb;
        } draw;
        struct {
            gui_page_menu_item_struc *items;
            int num_items;
        } menubar;
        struct {
            gui_page_cb value_cb;
        } tree;
        struct {
            void *w_slider;
        } scale;
        struct {
            int data1, data2;
        } widget;
    } ext;
} gui_page_elem_struc;

/* Page record. */
typedef struct {
    unsigned char busy; /* in use */
    unsigned char is_dialog;
    unsigned char is_main;
    unsigned char shown;
    int parent;
    int client_data;
    int num_elements, cap_elements;
    gui_page_elem_struc *elements;
    gui_page_cb close_cb;
    gui_page_pd_rtn destroy_cb;
    gui_page_pd_rtn configure_cb;
    gui_page_err_rtn err_act;
    gui_page_cb trans_cb;
    void *w_main;  /* the widget the page was built in */
    void *w_shell; /* main window or dialog, else null */
    void *tool_bar;
    int *sub_pages;
    int num_sub_pages, cap_sub_pages;
    char pixmap_dir[GUI_PAGE_DIR_LEN];
    int focus_element;
    void *cursor;
    int units; /* 0 inch, 1 millimetre */
    void *search_text;
    int goto_pd, search_pd;
    void *trans_filter;
} gui_page_rec_struc;

extern gui_page_rec_struc *gui_pages;
extern int num_gui_pages;

/* The page of a pd in use, or null after a report. */
gui_page_rec_struc *gui_page_of(int pd);
/* The element of a page by name, or null after the reports of
 * gui__page_find_element (gui_page_elem.cpp). */
gui_page_elem_struc *gui_page_element(int pd, const char *name);
/* A new copy of a text (null: an empty text), or null when it cannot be made. */
char *gui_page_copy_text(const char *text);
/* Runs an element routine's status through the page's error routine. */
void gui_page_report_status(int pd, const char *name, int status);
/* The element of a type whose widget (inner, text, button ...) is w or w's parent;
 * GUI_PAGE_E_BUTTON stands for the three button types. */
gui_page_elem_struc *gui_page_elem_by_widget(gui_page_rec_struc *page, unsigned int type, void *w);
/* Applies an element's sensitive flag to its outer widget. */
void gui_page_apply_sensitive(gui_page_elem_struc *ep);
/* Fills the type part of a response from the element's widgets. */
int gui_page_fill_resp(gui_page_elem_struc *ep, gui_page_resp_struc *resp);

/* What page destruction frees of lists, menu bars and drawing areas, and
 * the widgets of a menu bar's items once it is built (gui_page_list.cpp). */
void gui__page_list_free_items(gui_page_elem_struc *ep);
void gui__page_list_destroy(gui_page_elem_struc *ep);
void gui__page_menubar_destroy(gui_page_elem_struc *ep);
void gui__page_draw_destroy(gui_page_elem_struc *ep);
void gui__page_menubar_built(gui_page_elem_struc *ep);

/* Print settings of the page layer (gui_page_print.cpp). */
typedef struct {
    unsigned char defaults_pending;
    int orientation; /* 0 automatic, 1 portrait, 2 landscape */
    int to_file;
    char dest_fname[LEN_PATH + 1];
    char prog_path[LEN_PATH + 1];
    int paper; /* 0 A0 ... 5 A5, 6 B4, 7 B5, 8 Letter */
    double width, height;
    unsigned char print_given_widget;
} gui_page_print_opt_struc;

/* Clears the print settings and keeps the print program path (gui__page_init). */
void gui_page_print_init(const char *print_prog);
/* The print settings as they stand. */
const gui_page_print_opt_struc *gui_page_print_options(void);

/* The toolkit's routines of each element type (gui_page_elem.cpp). */
int gui_page_button_rtn(void *w, int pd, int value);
int gui_page_textf_rtn(void *w, int pd, int value);
int gui_page_textf_changed_rtn(void *w, int pd, int value);
int gui_page_textf_select_rtn(void *w, int pd, int value);
int gui_page_option_rtn(void *w, int pd, int value);
int gui_page_menubar_rtn(void *w, int pd, int value);
int gui_page_list_rtn(void *w, int pd, int value);
int gui_page_list_filter_rtn(void *w, int pd, int value);
int gui_page_scale_rtn(void *w, int pd, int value);
int gui_page_scrollbar_rtn(void *w, int pd, int value);
int gui_page_tree_rtn(void *w, int pd, int value);
int gui_page_draw_rtn(void *w, int pd, int value);

/* The toolkit's side of a reset background (gui_qt_widgets.cpp): the
 * widget's own colours dropped, so that it shows its parent's again. */
int gui__qt_reset_bg_palette(void *w);

#endif

/* gui_pixb.h
 *     Pixmap button boxes (included from gui.h): a grid of icons with a title
 *     under each, drawn through one drawing descriptor inside a drawing area
 *     with a vertical scroll bar, scrolled by whole rows, with an armed icon
 *     while the pointer is pressed on it, a selection (click, Shift adds,
 *     Control toggles) and two routines of the caller for selection changes
 *     and activations (double click, other buttons).
 * Boxes are addressed by handles from 1; a destroyed box's handle is not
 * given out again. The descriptor and the widgets stay the caller's.
 * Every operation returns 0, 38001 (bad handle, argument or element, a
 * pixmap that cannot be read, a failed allocation), or the unchanged status
 * of the drawing layer, the toolkit or a caller's routine. */
#ifndef JOX_GUI_PIXB_H
#define JOX_GUI_PIXB_H

#define GUI_PIXB_STATUS_ARG 38001
#define GUI_PIXB_NAME_LEN 64

/* Selection routine: (bid, title, user data, new state 0 or 1). */
typedef int (*gui_pixb_select_rtn)(int bid, const char *title, int udata, int selected);
/* Activation routine: (bid, title or null, user data or -1, the pointer
 * event, click count; 0 for the release of a button other than the first). */
typedef int (*gui_pixb_activate_rtn)(int bid, const char *title, int udata, const gui_page_event_struc *event,
                                     int clicks);

typedef struct {
    gui_pixb_select_rtn select_cb;
    gui_pixb_activate_rtn activate_cb;
} gui_pixb_u_struc;

/* One element as the caller gives it. */
typedef struct {
    char pixmap[GUI_PIXB_NAME_LEN + 1];
    char arm_pixmap[GUI_PIXB_NAME_LEN + 1];
    char title[GUI_PIXB_NAME_LEN + 1]; /* plain text or catalogue key */
    char font[GUI_PIXB_NAME_LEN + 1];
    int color_a, color_b; /* rrggbb or -1: select the cached copy of the pixmaps */
    int title_color;      /* rrggbb */
    int udata;
    int selectable;
    int highlight;
} gui_pixb_u_elem_struc;

/* The pointer event handed to gui__pixb_input is the page layer's event
 * record (type 4 press, 5 release, 6 motion; x, y in window pixels; state
 * 1 Shift, 4 Control; button from 1). */
int gui__pixb_create(int caller_value, int gd, void *draw_area, void *scroll_bar, void *parent,
                     const gui_pixb_u_struc *routines, int udata, int bg_color, int highlight_color, int sel_color,
                     int *bid_p);
int gui__pixb_destroy(int bid);
int gui__pixb_set_elems(int bid, const gui_pixb_u_elem_struc *elems, int count, int keep_selection, int first_row);
int gui__pixb_redraw(int bid);
int gui__pixb_scroll(int bid);
int gui__pixb_get_start_row(int bid, int *row_p);
int gui__pixb_get_user_data(int bid, int *udata_p);
/* The titles (new texts) and user data of the selected elements in element
 * order, null arrays for none; the caller frees them with GEN_FREE. */
int gui__pixb_get_selected(int bid, int *count_p, char ***titles_p, int **udata_p);
int gui__pixb_input(int bid, const gui_page_event_struc *event, int clicks);
/* mode 0 deselects, 1 selects, 2 toggles; the element is found by title, or
 * by user data without one. */
int gui__pixb_select_elem(int bid, const char *title, int key, int mode);
int gui__pixb_select_all(int bid, int mode);
int gui__pixb_select_wild(int bid, const char *wildcard, int *count_p);
int gui__pixb_add_elem(int bid, const gui_pixb_u_elem_struc *elem);
int gui__pixb_replace_elem(int bid, const char *title, int key, const gui_pixb_u_elem_struc *elem);
int gui__pixb_remove_elem(int bid, const char *title, int key);
int gui__pixb_set_highlight(int bid, const char *title, int key, int value);
int gui__pixb_disarm(int bid);
int gui__pixb_find_elem(int bid, const char *title, int key, int *index_p);

#endif

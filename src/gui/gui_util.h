/* gui_util.h
 *     Standard popups of the GUI layer (included from gui.h): the list chooser
 *     with its filter, the colour grid, text entry, two- and three-button
 *     questions, the error box of a status, the progress window of long
 *     operations, the lock-wait window and small readers of elements.
 * The list, colour and lock-wait popups are modeless: their open calls return
 * at once and the caller's description (and its arrays) must live until the
 * popup closes. The text popup and the questions are modal. At most one popup
 * of each kind is active; opening another replaces the remembered routines.
 * Every call returns success at once when the drawing layer has no display.
 * Statuses: 201001 bad argument or failed precondition, 201003 allocation. */
#ifndef JOX_GUI_UTIL_H
#define JOX_GUI_UTIL_H

#include <string>

#define GUI_UTIL_STATUS_ARG 201001   /* bad argument or failed precondition */
#define GUI_UTIL_STATUS_FILE 201002  /* file name empty, missing or not writable */
#define GUI_UTIL_STATUS_ALLOC 201003 /* failed allocation */

/* The extended error text of a failure already reported or cancelled. */
#define GUI_UTIL_NO_TEXT ".no.text.no.text.123"

/* A caller's routine handed the client value and the chosen text. */
typedef int (*gui_util_text_rtn)(int client, const char *text);
/* A caller's routine handed only the client value. */
typedef int (*gui_util_client_rtn)(int client);
/* A caller's routine handed the client value and a colour (rrggbb). */
typedef int (*gui_util_color_rtn)(int client, int rrggbb);

/* One element description of a popup's table, with its layout values;
 * buttons get a border and black text, other elements the page's colours;
 * every element starts sensitive. */
gui_page_e_struc gui__util_elem(unsigned int type, const char *name, int bg, const char *font, const char *text,
                                short row, short min_h, short max_h, short min_w, short max_w, gui_page_cb cb,
                                int client, void *ext);

/* Description of a list popup. */
typedef struct {
    const char *title;
    gui_util_text_rtn ok_cb;       /* required: the selection joined by ";" */
    gui_util_client_rtn close_cb;  /* after "Close ", or null */
    gui_util_text_rtn middle_cb;   /* the optional middle button, or null */
    const char *middle_label;      /* its label, or null */
    unsigned char middle_empty;    /* 1: the middle button acts without a selection (text null) */
    int sel_mode;                  /* 0 single, 1 multiple, 2 extended, 3 browse */
    int num_visible;               /* visible rows; 0 or less gives 20 */
    int *selected;                 /* item positions from 0 selected at opening */
    int num_selected;
} gui_util_list_ext_struc;

/* Description of a colour popup. */
typedef struct {
    const char *title;
    gui_util_color_rtn ok_cb;      /* required: one call per chosen colour */
    gui_util_client_rtn close_cb;  /* after "  Close  ", or null */
    int *color_list;               /* rrggbb values ended by a negative one (sorted in place), or null */
} gui_util_color_ext_struc;

/* Routine of the lock-wait window's "Send Message": the message and one holder. */
typedef int (*gui_util_send_rtn)(const char *message, const char *holder);

int gui__util_list_popup(int pd, const char *name, const char *const *items, int num_items, int client,
                         const gui_util_list_ext_struc *ext);
int gui__util_list_popup_do(int pd, const char *name, const char *const *items, int num_items, int client,
                            const gui_util_list_ext_struc *ext, int width, int height);
int gui__util_list_popup_ex(int pd, const char *name, const char *const *items, int num_items, int client,
                            const gui_util_list_ext_struc *ext);
int gui__util_list_popup_modal(int pd, const char *name, const char *const *items, int num_items, int client,
                               const gui_util_list_ext_struc *ext, int modal);
int gui__util_list_popup_sorted(int pd, const char *name, const char *const *items, int num_items, int client,
                                const gui_util_list_ext_struc *ext, unsigned char sort);
int gui__util_list_popup_do_sorted(int pd, const char *name, const char *const *items, int num_items, int client,
                                   const gui_util_list_ext_struc *ext, int width, int height, unsigned char sort);
int gui__util_list_selection(int pd, const char *name, char **text_p);
int gui__util_color_popup(int pd, const char *name, int client, gui_util_color_ext_struc *ext);
int gui__util_text_popup(int pd, const char *name, const char *title, const char *label, const char *def_text,
                         const char *guide, int client, gui_util_text_rtn middle_cb, const char *middle_label,
                         unsigned char echo, char **text_p);
int gui__util_question(int pd, const char *message, const char *first, const char *second, int *ok_p);
int gui__util_question2(int pd, const char *message, const char *first, const char *second, int *ok_p);
int gui__util_ok_cancel(int pd, const char *message, int *ok_p);
int gui__util_question3(int pd, const char *message, const char *first, const char *second, const char *third,
                        int *button_p);
int gui__util_question3_dispatch(int answer, int value);
void gui__util_error_box(int pd, int status);
int gui__util_get_option(int pd, const char *name, int *index_p);
int gui__util_get_list_text(int pd, const char *name, char *buf, int size);
int gui__util_get_list_data(int pd, const char *name, int *value_p);

/* ---- the progress window and the lock-wait window (gui_util_popup.cpp) ---- */

int gui__util_progress_init(void);
int gui__util_progress_open(const char *title, double fraction, int right, int bottom, int cancellable);
int gui__util_progress_update(const char *title, const char *main_title, int main_changed, int cancellable,
                              int percent);
int gui__util_progress_close(void);
int gui__util_progress_cancelled(void);
int gui__util_progress_draw(int pd, const char *name, gui_page_resp_struc *resp);
void gui__util_lock_wait(const char *message, const char *message2, const char *const *holders, int num_holders,
                         int *break_p, gui_util_send_rtn send_cb);
void gui__util_lock_wait_close(void);

int gui__util_set_viewer_mode(int flag);
int gui__util_viewer_mode(void);

/* ---- file viewer (gui_util_view.cpp) ----
 * A text file shown read-only in a "File Viewer Popup": a negative parent pd
 * makes it a main page. Statuses 201001 (bad argument, unreadable file),
 * 201002 (empty or missing path, unwritable Save). */

#define GUI_UTIL_STATUS_NO_PDF 201006 /* no program opens PDF files */
#define GUI_UTIL_STATUS_NO_BROWSER 201005

/* View description of the file viewer. */
typedef struct {
    int32_t rows;        /* 0 or less: 60 */
    int32_t columns;     /* 0 or less: 35 */
    int32_t break_col;   /* break column of mode 1, used when in 11..299 */
    char break_char;     /* separator of mode 2 */
    uint8_t break_mode;  /* 1 at a column, 2 before each separator, else at the columns */
    gui_page_cb verify_cb;
    int32_t page_data;   /* the page's client value */
    uint8_t own_colors;  /* 1: the two colours below are used */
    int menu_color;      /* rrggbb, default 608585 */
    int text_color;      /* rrggbb, default 328068 */
    gui_page_select_cb select_cb; /* told when text gets selected or unselected */
} gui_util_view_struc;

int gui__util_view_file(int pd, const char *name, int reserved, const char *path, const gui_util_view_struc *view,
                        const char *title, int *pd_p);
int gui__util_view_file_keep(int pd, const char *name, int reserved, const char *path,
                             const gui_util_view_struc *view, const char *title, int *pd_p);
int gui__util_view_file_plain(int pd, const char *name, int reserved, const char *path,
                              const gui_util_view_struc *view, const char *title, int *pd_p);
int gui__util_view_prepare(const char *data, size_t size, const gui_util_view_struc *view, char **text_p);
int gui__util_view_read(const char *path, const gui_util_view_struc *view, char **text_p);
int gui__util_view_save(int pd, const char *path);

/* ---- online help and the web browser (gui_util_help.cpp) ----
 * With the viewer flag set online help opens "jox.pdf" of the help directory
 * in the desktop's PDF program; otherwise the "Online Help Popup" lists the
 * groups and books of the help directories' "index" files. Programs are
 * started from argument vectors, never from command strings. */

/* Opens a file or web address in the desktop's program; 0 when started. */
typedef int (*gui_util_open_rtn)(const char *url_or_path);

int gui__util_help_init(const char *dirs);
int gui__util_help_free(void);
int gui__util_online_help(int refill);
int gui__util_help_book_open(const char *path, const char *title);
int gui__util_help_open_flagged(int index);
int gui__util_help_open_contents(void);
int gui__util_help_open_index(void);
int gui__util_open_browser(const char *url);
int gui__util_web_site(void);
int gui__util_browse_hook(void *window, int message, long parameter, const char *start);
int gui__util_file_dialog_hook(void *window, int message);
/* The routine that hands documents and web addresses to the desktop
 * (QDesktopServices by default); tests replace it. Returns the previous one. */
gui_util_open_rtn gui__util_set_open_rtn(gui_util_open_rtn rtn);
/* The help data as read, for the help popup and tests: groups per directory,
 * each group's books as "name|title|c|i" lines. */
int gui__util_help_dump(std::string *out);

#endif

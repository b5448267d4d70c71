/* gui_page_print.cpp
 *     Printing the window of a page with the module's print settings, the
 *     print preview of a page window or drawing area (also on Control+P), the
 *     application's wait cursor and the cursors of pages and elements. */
#include "gui_page_p.h"

#include <cstdio>
#include <cstring>

#define IS_BOUNDED(i, n) ((i) >= 0 && (i) < (n))

namespace
{

/* Until gui__page_init clears them: the first print takes the defaults. */
gui_page_print_opt_struc print_opts = {1, 0, 0, "", "", 4, 0, 0, 0};
double stored_value = 0;
int stored_flag = 0;

/* The page in use whose main widget lies in the top-level window, or -1
 * after a report. */
int page_of_window(void *w_shell)
{
    for (int pd = 0; pd < num_gui_pages; pd++) {
        if (!gui_pages[pd].busy)
            continue;
        void *w_main_form = gui_pages[pd].w_main;
        if (!GEN_CHECK(w_main_form != NULL))
            continue;
        if (gui__qt_get_top_level(w_main_form) == w_shell)
            return pd;
    }
    return -1;
}

/* The element of a page whose inner widget is w, or null. */
const gui_page_elem_struc *element_of_widget(int pd, void *w)
{
    const gui_page_rec_struc *pg = &gui_pages[pd];
    for (int i = 0; i < pg->num_elements; i++)
        if (pg->elements[i].w_int == w)
            return &pg->elements[i];
    return nullptr;
}

} // namespace

void gui_page_print_init(const char *print_prog)
{
    std::memset(&print_opts, 0, sizeof(print_opts));
    print_opts.defaults_pending = 1;
    if (!GEN_CHECK(print_prog != NULL))
        return;
    if ((int)std::strlen(print_prog) > LEN_PATH)
        gen__log_report("INTERNAL", "print program path too long, cut to %d characters: %s", LEN_PATH, print_prog);
    std::snprintf(print_opts.prog_path, sizeof(print_opts.prog_path), "%s", print_prog);
}

const gui_page_print_opt_struc *gui_page_print_options(void)
{
    return &print_opts;
}

/* gui__page_print
 *     Prints the window of a page in use; the first print after start-up
 *     takes the defaults (a printer, paper A4). */
int gui__page_print(void *widget, int pd, int reserved)
{
    (void)reserved;
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(gui_page_of(pd) != NULL, GUI_PAGE_STATUS_ARG);
    if (print_opts.defaults_pending) {
        print_opts.to_file = 0;
        print_opts.paper = 4;
        print_opts.defaults_pending = 0;
    }
    GEN_RAISE(gui__page_print_widget(widget, pd));
    return E_OK;
}

/* gui__page_print_widget
 *     Prints the page's top-level window (or the given widget when the
 *     settings say so) with the print settings, after storing its size in
 *     them for the automatic orientation. */
int gui__page_print_widget(void *widget, int pd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    void *w_shell = gui__qt_get_top_level(pg->w_main);
    void *w = w_shell;
    if (print_opts.print_given_widget) {
        GEN_ASSERT(L_PTR(widget), GUI_PAGE_STATUS_ARG);
        w = widget;
    }
    GEN_ASSERT(L_PTR(w), GUI_PAGE_STATUS_ARG);
    int x = 0, y = 0, width = 0, height = 0;
    GEN_RAISE(gui__qt_get_geometry(w, 0, &x, &y, &width, &height));
    print_opts.width = width;
    print_opts.height = height;
    void *job = nullptr;
    GEN_RAISE(gui__qt_print_preview(gui__qt_get_top_level(w), w, 0, &job));
    gui_qt_print_settings_struc settings{};
    settings.orientation = print_opts.orientation;
    settings.to_file = print_opts.to_file;
    std::snprintf(settings.file, sizeof(settings.file), "%s", print_opts.dest_fname);
    settings.paper = print_opts.paper;
    settings.width = print_opts.width;
    settings.height = print_opts.height;
    GEN_RAISE(gui__qt_print_with_settings(job, &settings));
    return E_OK;
}

/* gui__page_print_ex
 *     Prints a page with the given settings; the previous settings are put
 *     back afterwards, whatever the result. Returns the print status. */
int gui__page_print_ex(int pd, int orientation, int to_file, const char *dest_fname, const char *reserved,
                       int reserved1, int reserved2, int paper, double width, double height, int reserved_flag,
                       double reserved3, double reserved4, double reserved5, double reserved6)
{
    (void)reserved;
    (void)reserved1;
    (void)reserved2;
    (void)reserved_flag;
    (void)reserved3;
    (void)reserved4;
    (void)reserved5;
    (void)reserved6;
    if (gui__x_no_display())
        return E_OK;
    const gui_page_print_opt_struc kept = print_opts;
    print_opts.defaults_pending = 0;
    print_opts.print_given_widget = 0;
    print_opts.orientation = orientation;
    print_opts.to_file = to_file;
    const char *dest = dest_fname ? dest_fname : "";
    if ((int)std::strlen(dest) > LEN_PATH)
        gen__log_report("INTERNAL", "destination file too long, cut to %d characters: %s", LEN_PATH, dest);
    std::snprintf(print_opts.dest_fname, sizeof(print_opts.dest_fname), "%s", dest);
    print_opts.paper = paper;
    print_opts.width = width;
    print_opts.height = height;
    const int status = gui__page_print(nullptr, pd, 0);
    print_opts = kept;
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* gui__page_print_button_cb
 *     The "print" button of the page tool bar. */
int gui__page_print_button_cb(void *widget, int pd, int value)
{
    (void)value;
    const int status = gui__page_print(widget, pd, 0);
    GEN_CHECK(status == E_OK);
    return E_OK;
}

const char *gui__page_get_print_prog(void)
{
    return print_opts.prog_path;
}

/* gui__page_print_screen
 *     Runs the print preview of a widget of a page window: of a drawing when
 *     the widget is a drawing area or a scrolled form of the page. */
int gui__page_print_screen(void *widget)
{
    if (gui__x_no_display())
        return E_OK;
    void *w_shell = gui__qt_get_top_level(widget);
    GEN_ASSERT(L_PTR(w_shell), GUI_PAGE_STATUS_ARG);
    const int pd = page_of_window(w_shell);
    GEN_ASSERT(IS_BOUNDED(pd, num_gui_pages), GUI_PAGE_STATUS_ARG);
    int drawing = 0;
    if (widget != w_shell) {
        const gui_page_elem_struc *ep = element_of_widget(pd, widget);
        drawing = ep && (ep->type == GUI_PAGE_E_DRAW || ep->type == GUI_PAGE_E_SCROLLED) ? 1 : 0;
    }
    void *preview = nullptr;
    GEN_RAISE(gui__qt_print_preview(w_shell, widget, drawing, &preview));
    GEN_RAISE(gui__qt_run_preview(preview));
    return E_OK;
}

int gui__page_print_page(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    GEN_RAISE(gui__page_print_screen(pg->w_main));
    return E_OK;
}

int gui__page_print_element(int pd, const char *name)
{
    if (gui__x_no_display())
        return E_OK;
    int ie;
    GEN_RAISE(gui__page_find_element(pd, name, &ie));
    const gui_page_elem_struc *ep = &gui_pages[pd].elements[ie];
    GEN_ASSERT(ep->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
    GEN_RAISE(gui__page_print_screen(ep->w_int));
    return E_OK;
}

/* gui__page_print_key_hook
 *     Control+P (either case) shows the print preview of the widget that
 *     receives the key and consumes the key. */
bool gui__page_print_key_hook(int keysym, const gui_page_event_struc *event)
{
    const bool control = L_PTR(event) && (event->state & 4);
    if (!control || (keysym != 'p' && keysym != 'P'))
        return true;
    void *receiver = nullptr;
    gui__qt_get_event_receiver(&receiver);
    if (L_PTR(receiver) && gui__page_print_screen(receiver) != E_OK)
        GEN_TRACE();
    return false;
}

/* gui__page_set_watch_cursor
 *     1 shows the wait cursor over every window; 0 takes it away again. */
void gui__page_set_watch_cursor(int flag)
{
    gui__xqt_wait_cursor(flag ? 1 : 0);
}

/* gui__page_set_cursor
 *     Gives one element, or every element of the page without a name, the
 *     cursor of the description. */
int gui__page_set_cursor(int pd, const char *name, const gui_x_cursor_struc *cursor)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(gui_page_of(pd) != NULL && L_PTR(cursor), GUI_PAGE_STATUS_ARG);
    int first = 0, last = gui_pages[pd].num_elements - 1;
    if (name) {
        GEN_RAISE(gui__page_find_element(pd, name, &first));
        last = first;
    }
    void *c = nullptr;
    int status = gui__x_create_cursor(cursor, &c);
    for (int i = first; status == E_OK && i <= last; i++) {
        gui_page_elem_struc *ep = &gui_pages[pd].elements[i];
        ep->cursor = c;
        if (L_PTR(ep->w_int))
            status = gui__x_set_cursor(ep->w_int, c);
    }
    if (!GEN_CHECK(status == E_OK)) {
        gen__log_report("INTERNAL", "pd=%d ename=%s", pd, name ? name : "(null)");
        return status;
    }
    return E_OK;
}

/* gui__page_default_cursor
 *     The standard cursor of shape 2 from the drawing layer's cache. */
int gui__page_default_cursor(void **cursor_p)
{
    gui_x_cursor_struc c{};
    c.kind = 0;
    c.shape = 2;
    return gui__x_create_cursor(&c, cursor_p);
}

int gui__page_store_value(double value, int flag)
{
    stored_value = value;
    stored_flag = flag;
    return E_OK;
}

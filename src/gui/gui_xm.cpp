/* gui_xm.cpp
 *     Widget operations of the GUI layer: starting the toolkit and its event
 *     loop, main windows and forms, showing and destroying widgets, resources
 *     by name, fonts and labels, window callbacks, popup menus at a point and
 *     unique widget names. With no display every operation succeeds and
 *     creating calls hand out dummy handles. */
#include "gui.h"
#include "gui_qt_p.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

gui_xm_res_pair res_list[GUI_XM_RES_MAX];

struct {
    gui_xm_menu_struc menu;
    int client;
    bool active;
} last_popup_menu;

int menu_mode = 1;

char name_buf[LEN_PATH + 32];

void *const dummy = GUI_QT_DUMMY;

} // namespace

/* ---- start-up and event loop ---- */

/* gui__xm_init
 *     Creates the toolkit's application (once) and starts the drawing layer.
 * Returns 0, the toolkit's status, or 31001 for fewer than 100 colours. */
int gui__xm_init(int flag, int max_gui_colors)
{
    (void)flag;
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_init());
    GEN_ASSERT(max_gui_colors >= 100, GUI_XM_STATUS_ARG);
    GEN_RAISE(gui__x_init());
    return E_OK;
}

/* gui__xm_main_loop
 *     Hands the hooks and the repeating timer to the application, shows the
 *     main shell and runs the event loop until the application quits. */
int gui__xm_main_loop(void *w_shell, gui_qt_before_hook before, gui_qt_after_hook after, gui_qt_timer_rtn timer,
                      int period)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(w_shell != NULL, GUI_XM_STATUS_ARG);
    return gui__qt_main_loop(w_shell, before, after, timer, period);
}

/* gui__xm_wait
 *     Processes events one at a time while *flag is 0, at most for the
 *     time-out when it is positive. */
void gui__xm_wait(int *flag, int timeout_ms, void *unused)
{
    gui__qt_wait(flag, timeout_ms, unused);
}

void gui__xm_process_events(void)
{
    gui__x_process_events();
}

void gui__xm_process_one_event(void)
{
    gui__qt_process_one_event();
}

/* ---- windows and forms ---- */

/* gui__xm_create_main_window
 *     A main window with the title as caption and a form as central widget;
 *     sized when both sizes are positive. */
void gui__xm_create_main_window(const char *title, const char *unused1, int unused2, int width, int height,
                                void **main_p, void **form_p)
{
    (void)unused1;
    (void)unused2;
    if (gui__x_no_display()) {
        if (L_PTR(main_p))
            *main_p = dummy;
        if (L_PTR(form_p))
            *form_p = dummy;
        return;
    }
    int status = gui__qt_create_main_window(title, width, height, main_p, form_p);
    GEN_CHECK(status == E_OK);
}

static void create_form(void *parent, const gui_xm_res_struc *res, const char *name, void **form_p)
{
    if (gui__x_no_display()) {
        if (L_PTR(form_p))
            *form_p = dummy;
        return;
    }
    gui_qt_form_struc rec{};
    gui_qt_form_struc *rec_p = nullptr;
    if (res) {
        rec.top = res->top;
        rec.bottom = res->bottom;
        rec.left = res->left;
        rec.right = res->right;
        rec.fg = res->fg;
        rec.bg = res->bg;
        rec_p = &rec;
    }
    void *form = nullptr;
    int status = gui__qt_create_form(parent, name, &form, rec_p);
    if (!GEN_CHECK(status == E_OK))
        return;
    gui__qt_show(form);
    if (L_PTR(form_p))
        *form_p = form;
}

/* gui__xm_create_form
 *     A named, shown form inside the parent with the record's colours and
 *     attachments. */
void gui__xm_create_form(void *parent, const gui_xm_res_struc *res, int unused1, int unused2, const char *name,
                         void **form_p)
{
    (void)unused1;
    (void)unused2;
    create_form(parent, res, name, form_p);
}

/* gui__xm_create_form_va
 *     The same, the out form taken from the arguments that follow the name;
 *     a second out pointer, when given, gets the form too. */
void gui__xm_create_form_va(void *parent, const gui_xm_res_struc *res, int unused1, int unused2, const char *name,
                            ...)
{
    (void)unused1;
    (void)unused2;
    va_list ap;
    va_start(ap, name);
    void **form_p = va_arg(ap, void **);
    void **second_p = va_arg(ap, void **);
    va_end(ap);
    void *form = nullptr;
    create_form(parent, res, name, &form);
    if (L_PTR(form_p))
        *form_p = form;
    if (L_PTR(second_p))
        *second_p = form;
}

void gui__xm_show(void *w)
{
    if (gui__x_no_display())
        return;
    gui__qt_show(w);
}

void gui__xm_show_window(void *w)
{
    gui__xm_show(w);
}

void gui__xm_hide(void *w)
{
    if (gui__x_no_display())
        return;
    if (!GEN_CHECK(L_PTR(w)))
        return;
    gui__qt_hide(w);
}

/* gui__xm_destroy
 *     Schedules the deletion of a widget; the source position is the
 *     caller's, for its trace. */
void gui__xm_destroy(void *w, const char *file, int line)
{
    (void)file;
    (void)line;
    if (gui__x_no_display())
        return;
    gui__qt_destroy(w);
}

void *gui__xm_get_parent(void *w)
{
    if (gui__x_no_display())
        return dummy;
    return gui__qt_get_parent(w);
}

/* gui__xm_get_geometry
 *     The widget's size and, when asked, its position, mapped to the screen
 *     through its parent with the flag. Returns 0 or 31001. */
int gui__xm_get_geometry(void *w, int flag, int *x, int *y, int *width, int *height)
{
    if (gui__x_no_display())
        return E_OK;
    QWidget *widget = zWidget(w);
    GEN_ASSERT(widget != NULL, GUI_XM_STATUS_ARG);
    QPoint pos = widget->pos();
    if (flag && widget->parentWidget() && (L_PTR(x) || L_PTR(y)))
        pos = widget->parentWidget()->mapToGlobal(pos);
    if (L_PTR(x))
        *x = pos.x();
    if (L_PTR(y))
        *y = pos.y();
    if (L_PTR(width))
        *width = widget->width();
    if (L_PTR(height))
        *height = widget->height();
    return E_OK;
}

/* gui__xm_set_close_cb
 *     The routine called when the user closes a main window or dialog; the
 *     window then stays open. Returns 0, or the toolkit's 30501. */
int gui__xm_set_close_cb(void *w, gui_qt_cb rtn, int data)
{
    if (gui__x_no_display() || rtn == nullptr)
        return E_OK;
    GEN_RAISE(gui__qt_set_close_callback(w, rtn, data));
    return E_OK;
}

/* gui__xm_set_enter_cb
 *     The routine called when a main window or dialog becomes active.
 * Returns 0, 31001 for invalid handles, or the toolkit's 30501. */
int gui__xm_set_enter_cb(void *w_shell, gui_qt_window_rtn rtn, int data)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w_shell) && L_PTR(rtn), GUI_XM_STATUS_ARG);
    GEN_RAISE(gui__qt_set_activate_callback(w_shell, rtn, data));
    return E_OK;
}

/* gui__xm_option_dialog
 *     Runs the toolkit's modal option dialog; *result is its result code. */
int gui__xm_option_dialog(int unused1, const char *label, const char *const *options, int unused2, int *result)
{
    return gui__xm_option_dialog_ex(unused1, nullptr, label, options, unused2, result);
}

int gui__xm_option_dialog_ex(int unused1, const char *caption, const char *label, const char *const *options,
                             int unused2, int *result)
{
    if (gui__x_no_display())
        return E_OK;
    gui__qt_option_dialog(unused1, caption, label, options, unused2, result);
    return E_OK;
}

/* gui__xm_add_input
 *     Watches a descriptor for reading (1), writing (2) or exceptions (3).
 * Returns the watch, -1 when the toolkit refuses, 0 with no display. */
intptr_t gui__xm_add_input(int fd, int kind, gui_qt_socket_rtn rtn)
{
    if (gui__x_no_display())
        return 0;
    void *notifier = nullptr;
    if (gui__qt_create_socket_notifier(fd, kind, rtn, nullptr, &notifier) != E_OK)
        return -1;
    return (intptr_t)notifier;
}

int gui__xm_is_no_display(void)
{
    return gui__x_no_display();
}

/* gui__xm_name_index
 *     "%s%d" of the name and the number, in a buffer the next call reuses. */
const char *gui__xm_name_index(const char *name, int number)
{
    std::snprintf(name_buf, sizeof(name_buf), "%s%d", name ? name : "", number);
    return name_buf;
}

/* ---- resources, fonts and labels ---- */

/* gui__xm_set_values
 *     Applies the pairs and the record's colours to the widget in one call,
 *     then the record's font and label. Returns the toolkit's status. */
int gui__xm_set_values(void *w, const gui_xm_res_struc *res, const gui_xm_res_pair *pairs, int num_pairs)
{
    if (gui__x_no_display() || !L_PTR(w))
        return E_OK;
    int n = 0;
    const int extra = res ? (res->bg >= 0 ? 2 : 1) : 0;
    GEN_ASSERT((num_pairs >= 0 && num_pairs + extra <= GUI_XM_RES_MAX), GUI_XM_STATUS_ARG);
    for (int i = 0; i < num_pairs && pairs; i++)
        res_list[n++] = pairs[i];
    if (res) {
        res_list[n++] = {"foregroundColor", gui__x_color_pixel(res->fg < 0 ? 0 : res->fg)};
        if (res->bg >= 0)
            res_list[n++] = {"backgroundColor", gui__x_color_pixel(res->bg)};
    }
    int status = n > 0 ? gui__qt_set_property(w, res_list, n) : E_OK;
    if (res) {
        if (!STREMPTY(res->font))
            gui__xm_set_font(w, res->font);
        if (!STREMPTY(res->label))
            gui__xm_set_label(w, "text", res->label);
    }
    return status;
}

/* gui__xm_get_values
 *     Reads integer and boolean resources by name. */
int gui__xm_get_values(void *w, const gui_qt_prop_query_struc *pairs, int num_pairs)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_get_property(w, pairs, num_pairs));
    return E_OK;
}

int gui__xm_set_font(void *w, const char *font)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w) && L_PTR(font), GUI_XM_STATUS_ARG);
    GEN_RAISE(gui__qt_set_font(w, gui__x_font_load(font)));
    return E_OK;
}

/* gui__xm_set_label
 *     Sets one resource to the translation of a catalogue key. */
int gui__xm_set_label(void *w, const char *resource, const char *key)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_XM_STATUS_ARG);
    const char *text = gen__nls_nlst(key ? key : "");
    const gui_xm_res_pair pair = {resource, (intptr_t)(text ? text : "")};
    GEN_RAISE(gui__qt_set_property(w, &pair, 1));
    return E_OK;
}

/* ---- popup menus ---- */

/* gui__xm_popup_menu
 *     Pops a menu up at the event's point of the widget (0, 0 without an
 *     event); the chosen item reaches the record's routine through
 *     gui__xm_menu_cb. */
int gui__xm_popup_menu(void *w, const int *event, const gui_xm_menu_struc *menu, int client)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(menu), GUI_XM_STATUS_ARG);
    const int x = event ? event[1] : 0;
    const int y = event ? event[2] : 0;
    last_popup_menu.menu = *menu;
    last_popup_menu.client = client;
    last_popup_menu.active = true;
    gui_qt_popup_struc d{};
    d.bg = menu->bg;
    d.reserved1 = menu->fg;
    d.font = menu->font;
    d.items = menu->items;
    void *popup = nullptr;
    GEN_RAISE(gui__qt_popup_menu(w, "popup_menu", &d, gui__xm_menu_cb, x, y, &popup));
    return E_OK;
}

/* gui__xm_menu_cb
 *     The chosen item of the last popup menu: calls the menu's routine with
 *     the client value and the id and returns its result. */
int gui__xm_menu_cb(void *menu, int id, int zero)
{
    (void)zero;
    GEN_ASSERT(last_popup_menu.active, GUI_XM_STATUS_ARG);
    GEN_ASSERT(last_popup_menu.menu.cb != NULL, GUI_XM_STATUS_ARG);
    int status = last_popup_menu.menu.cb(menu, last_popup_menu.client, 0, id);
    last_popup_menu.active = false;
    return status;
}

void gui__xm_set_menu_mode(int flag2, int flag4, int flag8)
{
    menu_mode = (flag2 ? 2 : 0) | (flag4 ? 4 : 0) | (flag8 ? 8 : 0);
}

/* gui__xm_menu_item_shown
 *     Whether an item of that mode shows in the current menu mode. */
bool gui__xm_menu_item_shown(int mode)
{
    switch (mode) {
    case 0:
        return false;
    case 2:
    case 4:
    case 8:
        return menu_mode == 1 || (menu_mode & mode) != 0;
    default:
        return true;
    }
}

/* gui__xm_menu_clear_mark
 *     Clears the mark of the entry with that id. Returns 0, or 31001 when no
 *     entry has it. */
int gui__xm_menu_clear_mark(gui_qt_menu_item_struc *menu, int index)
{
    GEN_ASSERT(L_PTR(menu), GUI_XM_STATUS_ARG);
    int i = 0;
    while (menu[i].id != 0 && menu[i].id != index)
        i++;
    if (!GEN_CHECK(menu[i].id == index) || index == 0) {
        char id[16];
        std::snprintf(id, sizeof(id), "%d", index);
        gen__log_report("ERROR", "Menu action not found - %s", id);
        return GUI_XM_STATUS_ARG;
    }
    menu[i].item_class = 0;
    return E_OK;
}

/* gui_util_popup.cpp
 *     Standard popups over the toolkit's own dialogs: the two- and
 *     three-button questions, the error box of a status, the progress window
 *     of long operations (created once, then moved, shown and hidden), the
 *     lock-wait window and the viewer flag. */
#include "gui.h"
#include "gui_util_p.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

/* The viewer flag: set by the viewer's start-up. */
unsigned char viewer_mode = 0;

/* The main widget of a parent page, or null for a negative pd. */
int parent_widget(int pd, void **w_p)
{
    *w_p = nullptr;
    if (pd < 0)
        return E_OK;
    GEN_RAISE(gui__page_get_main_widget(pd, w_p));
    return E_OK;
}

/* ---- progress window ---- */

#define PROGRESS_TITLE_LEN 177

struct {
    void *dialog;
    int state; /* -1 no dialog, 1 opened, 9999 made at start-up */
    int last_percent;
    char last_title[PROGRESS_TITLE_LEN + 1];
    char *last_main_title;
    int cancellable;
    int screen_w, screen_h;
} progress = {nullptr, -1, 0, "", nullptr, 0, -1, -1};

/* The desktop's size without task bars, read once. */
void screen_size()
{
    if (progress.screen_w >= 0)
        return;
    progress.screen_w = progress.screen_h = 0;
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        progress.screen_w = s->availableGeometry().width();
        progress.screen_h = s->availableGeometry().height();
    }
}

void copy_title(const char *title)
{
    const char *t = title ? title : "";
    GEN_CHECK(std::strlen(t) <= PROGRESS_TITLE_LEN);
    std::snprintf(progress.last_title, sizeof(progress.last_title), "%s", t);
}

/* ---- lock-wait window ---- */

struct {
    int busy;
    int pd;
    int gd;
    int frame;
    int *break_p;
    gui_util_send_rtn send_cb;
    void *pixmaps[2];
    int sizes[2][2];
} wait_state = {0, -1, -1, 0, nullptr, nullptr, {nullptr, nullptr}, {{0, 0}, {0, 0}}};

int wait_draw_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wait_break_cb(int pd, const char *name, gui_page_resp_struc *resp);
int wait_send_mesg_cb(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_e_struc wait_elem(unsigned int type, const char *name, int bg, const char *font, const char *text,
                           short row, gui_page_cb cb, void *ext)
{
    gui_page_e_struc e = gui__util_elem(type, name, bg, font, text, row, -1, -1, -1, -1, cb, 0, ext);
    e.fg = -1;
    e.border = 0;
    return e;
}

gui_page_draw_struc wait_draw_rec = {30, 30, nullptr, 0};
gui_page_list_struc wait_list_rec = {5, 3, nullptr, 1, nullptr};
gui_page_e_struc wait_buttons[] = {
    wait_elem(GUI_PAGE_E_BUTTON, "break_wait", 709999, "cbr12", "   Break   ", 0, wait_break_cb, nullptr), {}};
gui_page_e_struc wait_buttons_send[] = {
    wait_elem(GUI_PAGE_E_BUTTON, "break_wait", 709999, "cbr12", "   Break   ", 0, wait_break_cb, nullptr),
    wait_elem(GUI_PAGE_E_BUTTON, "send_mess", -1, "cbr12", "Send Message", 1, wait_send_mesg_cb, nullptr),
    {}};
gui_page_e_struc wait_elems[] = {
    wait_elem(GUI_PAGE_E_DRAW, "draw", -1, nullptr, nullptr, 0, wait_draw_cb, &wait_draw_rec),
    wait_elem(GUI_PAGE_E_LABELS, "mess", -1, "cbr14", "Attempting to Lock xxxxxxxxxxxxxxxxxxxxxxxx for xxxxx", 1,
              nullptr, nullptr),
    wait_elem(GUI_PAGE_E_LABELS, "mess2", -1, "cbr14", "\nCurrently Locked :", 0, nullptr, nullptr),
    wait_elem(GUI_PAGE_E_LIST, "list", 999980, "cbr12", nullptr, 0, nullptr, &wait_list_rec),
    wait_elem(GUI_PAGE_E_FORM, "wait_b_form", -1, nullptr, nullptr, 0, nullptr, wait_buttons),
    {}};
gui_page_e_struc wait_elems_send[] = {
    wait_elem(GUI_PAGE_E_DRAW, "draw", -1, nullptr, nullptr, 0, wait_draw_cb, &wait_draw_rec),
    wait_elem(GUI_PAGE_E_LABELS, "mess", -1, "cbr14", "Attempting to Lock xxxxxxxxxxxxxxxxxxxxxxxx for xxxxx", 1,
              nullptr, nullptr),
    wait_elem(GUI_PAGE_E_LABELS, "mess2", -1, "cbr14", "\nCurrently Locked :", 0, nullptr, nullptr),
    wait_elem(GUI_PAGE_E_LIST, "list", 999980, "cbr12", nullptr, 0, nullptr, &wait_list_rec),
    wait_elem(GUI_PAGE_E_TEXTF, "mesg", -1, "cbr12", "Message : ", 0, nullptr, nullptr),
    wait_elem(GUI_PAGE_E_FORM, "wait_b_form", -1, nullptr, nullptr, 0, nullptr, wait_buttons_send),
    {}};

void wait_forget()
{
    for (int i = 0; i < 2; i++)
        if (wait_state.pixmaps[i])
            gui__x_free_pixmap(wait_state.pixmaps[i]);
    wait_state.pixmaps[0] = wait_state.pixmaps[1] = nullptr;
    wait_state.pd = wait_state.gd = -1;
    wait_state.send_cb = nullptr;
}

/* Draws the animation frame of the lock-wait window. */
void wait_draw_frame()
{
    if (wait_state.gd < 0)
        return;
    const int i = wait_state.frame & 1;
    if (wait_state.pixmaps[i] == nullptr)
        return;
    gui__x_clear_bg(wait_state.gd);
    gui__x_pixmap(wait_state.gd, 5, 25, wait_state.pixmaps[i], wait_state.sizes[i][0], wait_state.sizes[i][1], 0);
    gui__x_update(wait_state.gd);
}

int wait_draw_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_UTIL_STATUS_ARG);
    if (wait_state.gd < 0) {
        wait_state.gd = resp->r.draw.gd;
        gui__x_set_line_width(wait_state.gd, 2);
        const char *names[2] = {"progress1", "progress2"};
        for (int i = 0; i < 2; i++)
            wait_state.pixmaps[i] =
                gui__x_read_pixmap(names[i], -1, -1, &wait_state.sizes[i][0], &wait_state.sizes[i][1]);
    }
    wait_draw_frame();
    return E_OK;
}

int wait_break_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    (void)name;
    (void)resp;
    if (wait_state.break_p)
        *wait_state.break_p = 1;
    gui__util_lock_wait_close();
    return E_OK;
}

int wait_send_mesg_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    if (wait_state.send_cb == nullptr)
        return E_OK;
    char mesg[500];
    GEN_RAISE(gui__page_get_text(pd, "mesg", mesg, 499));
    gui_page_resp_struc list;
    GEN_RAISE(gui__page_get_resp(pd, "list", &list));
    /* every holder shown in the list, not only the selected ones */
    gui__page_free_resp(&list);
    void *w = nullptr;
    int status = gui__page_get_widget(pd, "list", nullptr, &w);
    char **rows = nullptr;
    int num = 0;
    if (status == E_OK)
        status = gui__qt_list_get_items(w, 0, &rows, &num);
    for (int i = 0; status == E_OK && i < num; i++)
        status = wait_state.send_cb(mesg, rows[i]);
    if (rows)
        gui__qt_list_free_items(rows);
    GEN_RAISE(status);
    return E_OK;
}

/* The dispatcher's routines; nothing in the system sets them. */
typedef int (*question3_rtn)(int value);
question3_rtn question3_rtns[3] = {nullptr, nullptr, nullptr};

} // namespace

/* gui__util_question
 *     A modal question with two buttons over the parent page (none for a
 *     negative pd): *ok_p is 1 for the first button, 0 for the second.
 * Returns 0, 201001 or the toolkit's status. */
int gui__util_question(int pd, const char *message, const char *first, const char *second, int *ok_p)
{
    GEN_ASSERT(L_PTR(ok_p), GUI_UTIL_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    void *parent = nullptr;
    GEN_RAISE(parent_widget(pd, &parent));
    int answer = -1;
    GEN_RAISE(gui__qt_ok_cancel_box(parent, message, 0, 4, first, 1, second, &answer));
    if (answer == 0)
        *ok_p = 1;
    else if (answer == 1)
        *ok_p = 0;
    else
        GEN_ASSERT(0, GUI_UTIL_STATUS_ARG);
    return E_OK;
}

int gui__util_question2(int pd, const char *message, const char *first, const char *second, int *ok_p)
{
    char a[LEN_DESC + 1], b[LEN_DESC + 1];
    std::snprintf(a, sizeof(a), "%s", gen__nls_nlst(first ? first : ""));
    std::snprintf(b, sizeof(b), "%s", gen__nls_nlst(second ? second : ""));
    return gui__util_question(pd, message, a, b, ok_p);
}

int gui__util_ok_cancel(int pd, const char *message, int *ok_p)
{
    return gui__util_question(pd, message, "OK", "Cancel", ok_p);
}

/* gui__util_question3
 *     A modal warning with up to three buttons (an empty second or third text
 *     leaves that button out); *button_p is 0, 1 or 2 (-1 first). */
int gui__util_question3(int pd, const char *message, const char *first, const char *second, const char *third,
                        int *button_p)
{
    GEN_ASSERT(L_PTR(message) && L_PTR(button_p) && L_PTR(first) && L_PTR(second), GUI_UTIL_STATUS_ARG);
    *button_p = -1;
    if (gui__x_no_display())
        return E_OK;
    void *parent = nullptr;
    GEN_RAISE(parent_widget(pd, &parent));
    GEN_RAISE(gui__qt_choice_box(parent, message, 0, 2, first, second, third ? third : "", button_p));
    return E_OK;
}

/* gui__util_question3_dispatch
 *     Hands an answer 0, 1 or 2 with a value to its remembered routine (0 when
 *     none is set); any other answer gives the answer minus 2. */
int gui__util_question3_dispatch(int answer, int value)
{
    if (answer < 0 || answer > 2)
        return answer - 2;
    return question3_rtns[answer] ? question3_rtns[answer](value) : E_OK;
}

/* gui__util_error_box
 *     Reports a status with its extended error text and shows it in a modal
 *     warning over the parent page. The marker text of a failure already
 *     reported shows nothing; the viewer shows no box without a parent. */
void gui__util_error_box(int pd, int status)
{
    char text[LEN_DESC + 1];
    text[0] = '\0';
    gen__err_status_text(status, text);
    text[999] = '\0';
    std::string message = text;
    const char *ext = gen__err_ext_get(status);
    if (ext != nullptr) {
        if (std::strcmp(ext, GUI_UTIL_NO_TEXT) == 0) {
            gen__err_ext_reset();
            return;
        }
        message += "\n";
        message += ext;
        if (message.size() > 999)
            message.resize(999);
    }
    gen__err_ext_reset();
    gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("%s")), message.c_str());
    if ((viewer_mode && pd == -1) || gui__x_no_display())
        return;
    gui__x_beep(10);
    void *parent = nullptr;
    if (parent_widget(pd, &parent) != E_OK)
        parent = nullptr;
    gui__qt_message_box(parent, message.c_str(), 1, 2, nullptr);
}

/* gui__util_progress_init
 *     Creates the hidden progress dialog at start-up. */
int gui__util_progress_init(void)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_progress_create(&progress.dialog, 0, 0));
    progress.state = 9999;
    GEN_RAISE(gui__qt_progress_reset(progress.dialog));
    return E_OK;
}

/* gui__util_progress_open
 *     Places the progress window: an existing dialog at the right, the given
 *     fraction of the screen width from the edge; a new one at the right
 *     (right flag) or left; at the fraction of the screen height from the
 *     bottom (bottom flag) or top. */
int gui__util_progress_open(const char *title, double fraction, int right, int bottom, int cancellable)
{
    if (gui__x_no_display())
        return E_OK;
    screen_size();
    const double f1 = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    const double f2 = fraction > 1 ? 1 : fraction;
    const int l = (int)std::lround(progress.screen_w * f1);
    const int m = (int)std::lround(progress.screen_h * f2);
    const int y = bottom == 1 ? progress.screen_h - m : m;
    if (progress.state != -1 && progress.dialog) {
        int dx = 0, dy = 0, dw = 0, dh = 0;
        GEN_RAISE(gui__qt_get_geometry(progress.dialog, 0, &dx, &dy, &dw, &dh));
        GEN_RAISE(gui__qt_move(progress.dialog, progress.screen_w - dw - l - 24, y, 1));
        return E_OK;
    }
    GEN_ASSERT(L_PTR(title), GUI_UTIL_STATUS_ARG);
    gui__x_process_events();
    const int x = right == 1 ? progress.screen_w - l - 324 : l;
    GEN_RAISE(gui__qt_progress_create(&progress.dialog, x, y));
    progress.state = 1;
    progress.last_percent = 0;
    copy_title(title);
    progress.cancellable = cancellable;
    return E_OK;
}

/* gui__util_progress_update
 *     Shows the title, the main title (replaced when the changed flag is set)
 *     and the percentage, kept inside 0 to 99 so that the dialog does not
 *     close itself. Nothing happens before a dialog exists. */
int gui__util_progress_update(const char *title, const char *main_title, int main_changed, int cancellable,
                              int percent)
{
    if (gui__x_no_display() || progress.state < 0)
        return E_OK;
    progress.last_percent = percent;
    copy_title(title);
    const int value = percent < 0 ? 0 : percent > 99 ? 99 : percent;
    if (main_changed) {
        GEN_ASSERT(L_PTR(main_title), GUI_UTIL_STATUS_ARG);
        char *copy = GEN_STRDUP(main_title);
        GEN_ASSERT(L_PTR(copy), GUI_UTIL_STATUS_ALLOC);
        if (progress.last_main_title)
            GEN_FREE(progress.last_main_title);
        progress.last_main_title = copy;
    }
    GEN_RAISE(gui__qt_progress_update(progress.dialog, progress.last_main_title, progress.last_title, value,
                                      cancellable));
    return E_OK;
}

int gui__util_progress_close(void)
{
    if (gui__x_no_display() || progress.state < 0)
        return E_OK;
    GEN_RAISE(gui__qt_progress_reset(progress.dialog));
    return E_OK;
}

/* gui__util_progress_cancelled
 *     True when Cancel was pressed since the last question (the dialog is
 *     then reset); false without a dialog or a display. */
int gui__util_progress_cancelled(void)
{
    if (gui__x_no_display() || progress.state < 0)
        return 0;
    return gui__qt_progress_cancelled(progress.dialog);
}

/* gui__util_progress_draw
 *     Expose routine of a drawn progress form: prepares the drawing once and
 *     gives the dialog the last title and percentage. */
int gui__util_progress_draw(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    (void)name;
    static int prepared_gd = -1;
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(resp), GUI_UTIL_STATUS_ARG);
    if (prepared_gd != resp->r.draw.gd) {
        prepared_gd = resp->r.draw.gd;
        gui__x_set_line_width(prepared_gd, 2);
        gui__x_set_font(prepared_gd, "tbr14");
    }
    if (progress.state < 0)
        return E_OK;
    const int value = progress.last_percent < 0 ? 0 : progress.last_percent > 99 ? 99 : progress.last_percent;
    GEN_RAISE(gui__qt_progress_update(progress.dialog, nullptr, progress.last_title, value, progress.cancellable));
    return E_OK;
}

/* gui__util_lock_wait
 *     Shows (or updates) the window that tells who holds a lock, then waits
 *     until "Break" sets *break_p or two seconds have passed. Calls made while
 *     one is in progress are ignored. */
void gui__util_lock_wait(const char *message, const char *message2, const char *const *holders, int num_holders,
                         int *break_p, gui_util_send_rtn send_cb)
{
    if (wait_state.busy)
        return;
    if (gui__x_no_display()) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return;
    }
    wait_state.busy = 1;
    if (wait_state.pd < 0) {
        if (!GEN_CHECK(L_PTR(message) && L_PTR(break_p))) {
            wait_state.busy = 0;
            return;
        }
        wait_state.break_p = break_p;
        *break_p = 0;
        wait_state.send_cb = send_cb;
        int pd = -1;
        const int status = gui__page_create_main("Waiting", "Waiting", 0, 0, 0, nullptr,
                                                 send_cb ? wait_elems_send : wait_elems, &pd, nullptr, nullptr, 0);
        if (status != E_OK) {
            wait_state.busy = 0;
            return;
        }
        wait_state.pd = pd;
    }
    const int pd = wait_state.pd;
    if (message) {
        const gui_page_res_struc text[1] = {{"text", (intptr_t)message}};
        gui__page_set_values(pd, "mess", 1, nullptr, text, 1);
    }
    if (message2) {
        const gui_page_res_struc text[1] = {{"text", (intptr_t)message2}};
        gui__page_set_values(pd, "mess2", 1, nullptr, text, 1);
    }
    if (num_holders > 0 && L_PTR(holders))
        gui__page_list_set_items(pd, "list", holders, nullptr, num_holders);
    gui__page_show(pd);
    wait_state.frame++;
    wait_draw_frame();
    int *flag = wait_state.break_p;
    wait_state.busy = 0;
    if (flag)
        gui__xm_wait(flag, 2000, nullptr);
}

void gui__util_lock_wait_close(void)
{
    if (wait_state.pd >= 0 && !gui__x_no_display())
        gui__page_destroy(wait_state.pd, 1);
    wait_forget();
}

/* gui__util_set_viewer_mode
 *     The viewer flag: no saving in the file viewer, the help document in
 *     place of the help popup, no error box without a parent page. */
int gui__util_set_viewer_mode(int flag)
{
    viewer_mode = flag ? 1 : 0;
    return E_OK;
}

int gui__util_viewer_mode(void)
{
    return viewer_mode;
}

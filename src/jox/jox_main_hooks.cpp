/* jox_main_hooks.cpp
 *     The small routines the viewer's main module hands to other modules: the
 *     event loop's hooks and timer, the progress callback behind the progress
 *     popup, the login name, and the mode predicates of the command language
 *     (the viewer always runs view-only). */
#include "jox.h"

#include "gui.h"

#include <cmath>
#include <string>
#include <vector>

static int progress_dialog = 0; /* the progress popup is up */
static int busy = 0;            /* a user event is being handled */
static char *t_progress = nullptr;

/* jox__main_event_before
 *     Offered every outermost event, with input_event set for pointer buttons
 *     and keys: F1 opens the online help and Control+P the print preview,
 *     both dropping the event; any other user event opens the "Execute..."
 *     progress frame that the after-hook closes. 0 drops the event. */
char jox__main_event_before(int input_event)
{
    int type = 0;
    if (gui__qt_get_app_event_type(&type) != E_OK)
        return 1;
    jox__edt_show_selected();
    const bool key = type == 2 || type == 3;
    int keysym = 0;
    if (input_event) {
        if (key) {
            if (gui__qt_get_app_event_keysym(&keysym) != E_OK)
                return 1;
            if (keysym == 0xFFBE) {
                if (type == 2)
                    gui__util_online_help(0);
                return 0;
            }
        }
        busy = 1;
    }
    if (t_progress == nullptr) {
        t_progress = GEN_STRDUP(gen__nls_nlst(GEN_NLS_KEY("Execute...")));
        if (t_progress == nullptr) {
            gen__log_report("INTERNAL", "((t_progress) != NULL) at %s %d\n", __FILE__, __LINE__);
            return 2;
        }
    }
    if (input_event) {
        gen__com_progress_show(0);
        if (gen__com_progress_reset(0) != E_OK)
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        progress_open_frame(t_progress, 100, __FILE__, __LINE__, nullptr);
        progress_step_open(t_progress, 100, 0, __FILE__, __LINE__, nullptr);
    }
    if (input_event && type == 2) {
        int mask = 0;
        gui__qt_get_app_event_state(&mask);
        gui_page_event_struc ev{};
        ev.type = type;
        ev.state = mask;
        ev.keysym = keysym;
        if (!gui__page_print_key_hook(keysym, &ev))
            return 0;
    }
    return 1;
}

/* jox__main_event_after
 *     Closes what the before-hook opened for a user event. */
void jox__main_event_after(void)
{
    if (!busy)
        return;
    busy = 0;
    progress_frame_close(nullptr, __FILE__, __LINE__, nullptr);
    if (progress_dialog) {
        gui__util_progress_close();
        progress_dialog = 0;
    }
}

/* jox__main_timer
 *     Every ten seconds: the clocks of the main window and the editors. */
int jox__main_timer(void)
{
    jox__clipb_tick();
    return jox__edt_tick();
}

/* jox__main_progress
 *     The progress callback: opens, updates and closes the progress popup and
 *     passes the popup's cancel back through *stop. Returns 0. */
int jox__main_progress(const char *name, int, int ended, double position, double total, const char *title,
                       int title_set, int show, int flag3, int *stop)
{
    if (stop)
        *stop = 0;
    if (ended) {
        if (progress_dialog) {
            gui__util_progress_close();
            progress_dialog = 0;
        }
        return E_OK;
    }
    if (!progress_dialog && show) {
        GEN_RAISE(gui__util_progress_open(name, 0.0, 1, 0, flag3));
        progress_dialog = 1;
    }
    if (show) {
        double pct = total > 0 ? position / total * 100.0 : 0.0;
        int percent = (int)std::lround(pct);
        if (percent > 100)
            percent = 100;
        GEN_RAISE(gui__util_progress_update(name, title, title_set, flag3, percent));
    }
    if (stop && gui__util_progress_cancelled())
        *stop = 1;
    return E_OK;
}

/* jox__main_login_name
 *     The login name the data model records: always "jox". */
const char *jox__main_login_name(void)
{
    return "jox";
}

/* jox__main_isvo
 *     The view-mode predicate: the viewer always runs view-only. */
int jox__main_isvo(int)
{
    return 1;
}

/* jox__main_isdo
 *     The direct-access predicate: never. */
int jox__main_isdo(int)
{
    return 0;
}

/* ---- the desktop's choosers and the attribute icons ---- */

namespace
{

/* The toolkit's file chooser behind the runtime library's: the filter form
 * (NUL-separated description and pattern texts, patterns joined by ";")
 * becomes the toolkit's pairs with blank-separated patterns. */
int shell_file_chooser(void *owner, const char *dir, const char *form, int form_len, const char *title, int save,
                       char *path, char *typed_filter, int *chosen_p)
{
    (void)title;
    std::vector<std::string> texts;
    for (int i = 0; i < form_len && form[i] != '\0';) {
        std::string t(form + i);
        i += (int)t.size() + 1;
        if (texts.size() % 2 == 1)
            for (char &c : t)
                if (c == ';')
                    c = ' ';
        texts.push_back(t);
    }
    std::vector<const char *> filters;
    for (const std::string &t : texts)
        filters.push_back(t.c_str());
    filters.push_back(nullptr);
    char file[LEN_PATH + 1] = "", folder[LEN_PATH + 1] = "", filter[LEN_PATH + 1] = "";
    int ok = 0;
    const char *start = L_PTR(path) && path[0] ? path : dir;
    GEN_RAISE(gui__file_dialog(owner, save ? 1 : 0, start, filters.data(), file, folder, filter, &ok));
    *chosen_p = ok;
    if (ok) {
        std::snprintf(path, LEN_PATH + 1, "%s", file);
        if (L_PTR(typed_filter))
            std::snprintf(typed_filter, LEN_PATH + 1, "%s", filter);
    }
    return E_OK;
}

int shell_dir_chooser(const char *dir, const char *title, char *out, int *chosen_p)
{
    (void)title;
    char file[LEN_PATH + 1] = "", folder[LEN_PATH + 1] = "";
    int ok = 0;
    GEN_RAISE(gui__file_dialog(nullptr, 2, dir, nullptr, file, folder, nullptr, &ok));
    *chosen_p = ok;
    if (ok)
        std::snprintf(out, LEN_PATH + 1, "%s", folder);
    return E_OK;
}

/* Pixmaps read for the attribute icons; an icon is its place from 1. */
std::vector<void *> icon_pixmaps;

} // namespace

/* jox__main_shell_init: the runtime library's choosers are the toolkit's. */
int jox__main_shell_init(void)
{
    GEN_RAISE(gen__windows_set_rtns(shell_file_chooser, shell_dir_chooser));
    return E_OK;
}

/* jox__main_read_pixmap
 *     Reads an attribute icon's pixmap file; *int_pixmap_p its handle
 *     (jox__main_icon_pixmap), 0 without a display. */
int jox__main_read_pixmap(const char *path, int *int_pixmap_p)
{
    if (!(L_PTR(path) && L_PTR(int_pixmap_p))) {
        gen__log_report("INTERNAL", "(L_PTR(path) && L_PTR(int_pixmap_p)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return JOX_MAIN_STATUS_ARG;
    }
    *int_pixmap_p = 0;
    void *pixmap = gui__x_no_display() ? nullptr : gui__x_read_pixmap(path, 0, 999999, nullptr, nullptr);
    if (pixmap) {
        icon_pixmaps.push_back(pixmap);
        *int_pixmap_p = (int)icon_pixmaps.size();
    }
    return E_OK;
}

/* jox__main_icon_pixmap: the pixmap of an icon handle, or none. */
void *jox__main_icon_pixmap(int icon)
{
    return icon >= 1 && icon <= (int)icon_pixmaps.size() ? icon_pixmaps[(size_t)icon - 1] : nullptr;
}

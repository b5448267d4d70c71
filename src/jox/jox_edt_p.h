/* jox_edt_p.h
 *     Helpers shared by the editor window's source files: element rows,
 *     editor checks and entity properties. */
#ifndef JOX_JOX_EDT_P_H
#define JOX_JOX_EDT_P_H

#include "jox.h"

#include "dml.h"
#include "edt.h"
#include "gui.h"

#include <cstdio>
#include <cstring>

namespace jox_edt_p {

/* One element row: type, name, colour, border, font, text, the five layout
 * values, routine, extension. */
inline gui_page_e_struc el(unsigned type, const char *name, int bg, int border, const char *font, const char *text,
                           short row, short min_h, short max_h, short min_w, short max_w, gui_page_cb cb = nullptr,
                           const void *ext = nullptr, int client = 0)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = bg;
    e.fg = -1;
    e.border = border;
    e.font = font;
    e.text = text;
    e.row = row;
    e.min_height = min_h;
    e.max_height = max_h;
    e.min_width = min_w;
    e.max_width = max_w;
    e.callback = cb;
    e.client_data = client;
    e.ext = const_cast<void *>(ext);
    e.sensitive = 1;
    return e;
}

/* The page description of an editor popup: hidden by its close box. */
inline gui_page_struc popup_page(int bg, gui_page_cb close_cb)
{
    gui_page_struc p{};
    p.bg = bg;
    p.layout_kind = 0;
    p.close_cb = close_cb;
    return p;
}

/* Shows an editor popup, creating it hidden-by-close under the parent
 * page's element on first use; *page is the description it keeps. */
inline int show_popup_once(int edt_num, int parent, const char *elem, gui_page_struc *page, gui_page_cb close_cb,
                           const gui_page_e_struc *elems, const char *title, int32_t *pd_p)
{
    if (*pd_p < 0) {
        *page = popup_page(328068, close_cb);
        GEN_RAISE(jox__edt_create_popup(edt_num, parent, elem, page, elems, title, 0, 0, 0, 0, pd_p, 1));
    }
    GEN_RAISE(gui__page_show(*pd_p));
    return E_OK;
}

/* Reports and returns 124001 unless the editor is open. */
inline int check_edt(int edt_num, edt_struc **edt_p, jox_edt_win_struc **win_p, const char *file, int line)
{
    edt_struc *edt = edt__data_rec(edt_num);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (edt == nullptr || win == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", file, line);
        gen__err_sound();
        return JOX_EDT_STATUS_ARG;
    }
    if (edt_p)
        *edt_p = edt;
    if (win_p)
        *win_p = win;
    return E_OK;
}
#define JOX_EDT_CHECK(n, e, w) GEN_RAISE(jox_edt_p::check_edt((n), (e), (w), __FILE__, __LINE__))

/* The editor of a page, checked. */
#define JOX_EDT_OF_PAGE(pd, n, e, w)                                                                                \
    int n = jox__edt_of_page(pd);                                                                                    \
    edt_struc *e = nullptr;                                                                                          \
    jox_edt_win_struc *w = nullptr;                                                                                  \
    JOX_EDT_CHECK(n, &e, &w);                                                                                        \
    (void)e;                                                                                                         \
    (void)w

inline int get_int(int id, const char *prop, int *v)
{
    *v = 0;
    dml_data_arg arg = DML_ARG(prop, v);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    return E_OK;
}

/* Writes the text of a label or button. */
inline int set_label(int pd, const char *name, const char *text)
{
    return gui__page_set_label(pd, name, text);
}

/* Sets one option of an option element. */
inline int set_option(int pd, const char *name, int index)
{
    const int opts[1] = {index};
    GEN_RAISE(gui__page_set_options(pd, name, opts, 1));
    return E_OK;
}

/* Runs an editor command without fields. */
inline int exec(int edt_num, const char *comm)
{
    GEN_RAISE(jox__comm_exec(edt_num, comm));
    return E_OK;
}

/* Shift held during the event behind a response. */
inline bool shift_held(const gui_page_resp_struc *resp)
{
    int state = 0;
    if (L_PTR(resp) && L_PTR(resp->widget))
        gui__qt_get_event_state(resp->widget, &state);
    if (L_PTR(resp) && L_PTR(resp->event))
        state |= resp->event->state;
    return (state & 1) != 0;
}

} // namespace jox_edt_p

#endif

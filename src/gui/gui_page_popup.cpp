/* gui_page_popup.cpp
 *     The page layer's Goto Line and Search Pattern popups: small dialogs
 *     created once under their page (under a list element for a list) and
 *     then only shown, acting on the page's search text widget, a list or
 *     the page's tree "text". The client data of their elements is the
 *     owning page; the popup finds its target there. */
#include "gui_page_p.h"
#include "gui_qt_p.h"
#include "gui_util_p.h"

#include <QListWidget>

#include <cstdio>
#include <cstring>

namespace
{

gui_page_e_struc elem(unsigned int type, const char *name, const char *text, short row, short min_h, short max_h,
                      short min_w, short max_w, gui_page_cb cb, void *ext)
{
    gui_page_e_struc e = gui__util_elem(type, name, 608585, "cbr12", text, row, min_h, max_h, min_w, max_w, cb, 0, ext);
    e.fg = 0;
    e.border = 1;
    return e;
}

const char *case_options[1] = {"Case Sensitive"};
gui_page_opt_struc case_rec = {XM_OPTION_SET, 2, 2, 2, 1, 1, case_options, nullptr, nullptr, 0, {608585, 0}, 1,
                               {0, 0}, 0};

gui_page_e_struc goto_elems[] = {
    elem(GUI_PAGE_E_TEXTF, "line", "Line number : ", 0, -1, -2, -1, -1, gui__page_goto_line_cb, nullptr),
    elem(GUI_PAGE_E_BUTTON, "line_goto", "Go", 0, -3, -1, 20, 40, gui__page_goto_line_cb, nullptr),
    {}};

gui_page_e_struc text_search_elems[] = {
    elem(GUI_PAGE_E_TEXTF, "search", "Search Pattern : ", 0, -1, -2, -1, -1, gui__page_text_search_fwd_cb, nullptr),
    elem(GUI_PAGE_E_BUTTON, "search_bwd", "<---", 0, -3, -2, 20, 40, gui__page_text_search_bwd_cb, nullptr),
    elem(GUI_PAGE_E_BUTTON, "search_fwd", "--->", 1, -2, -2, 60, 80, gui__page_text_search_fwd_cb, nullptr),
    elem(GUI_PAGE_E_OPTION, "search_case", "", 0, -3, -3, -1, -2, nullptr, &case_rec),
    {}};

gui_page_e_struc list_search_elems[] = {
    elem(GUI_PAGE_E_TEXTF, "search", "Search Pattern : ", 0, -1, -2, -1, -1, gui__page_list_search_fwd_cb, nullptr),
    elem(GUI_PAGE_E_BUTTON, "search_bwd", "<---", 0, -3, -2, 20, 40, gui__page_list_search_bwd_cb, nullptr),
    elem(GUI_PAGE_E_BUTTON, "search_fwd", "--->", 1, -2, -2, 60, 80, gui__page_list_search_fwd_cb, nullptr),
    elem(GUI_PAGE_E_OPTION, "search_case", "", 0, -3, -3, -1, -2, nullptr, &case_rec),
    elem(GUI_PAGE_E_BUTTON, "search_close", "Close", 0, -2, -2, -1, -1, gui__page_popup_close_cb, nullptr),
    {}};

gui_page_e_struc tree_search_elems[] = {
    elem(GUI_PAGE_E_TEXTF, "search", "Search Pattern : ", 0, -1, -2, -1, -1, nullptr, nullptr),
    elem(GUI_PAGE_E_BUTTON, "search_bwd", "<---", 0, -3, -2, 20, 40, gui__page_tree_search_bwd_cb, nullptr),
    elem(GUI_PAGE_E_BUTTON, "search_fwd", "--->", 1, -2, -2, 60, 80, gui__page_tree_search_fwd_cb, nullptr),
    elem(GUI_PAGE_E_OPTION, "search_case", "", 0, -3, -3, -1, -2, nullptr, &case_rec),
    {}};

gui_page_struc popup_desc()
{
    gui_page_struc p{};
    p.bg = 328068;
    p.close_cb = gui__page_popup_close_cb;
    return p;
}

/* Creates a popup under the owner (modal when the owner's window is), with
 * the owner as client data of every element. */
int create_popup(int owner, const char *parent_name, const char *title, int y, gui_page_e_struc *elements,
                 int *pd_p)
{
    void *parent_widget = gui_pages[owner].w_main;
    GEN_ASSERT(parent_widget != NULL, GUI_PAGE_STATUS_ARG);
    char modal = 0;
    gui__qt_is_modal(gui__qt_get_top_level(parent_widget), &modal);
    for (int i = 0; elements[i].type != 0; i++)
        elements[i].client_data = owner;
    const gui_page_struc desc = popup_desc();
    GEN_RAISE(gui__page_create_dialog_ex(title, 14, owner, parent_name, 250, y, 0, 0, 1, &desc, elements, pd_p,
                                         nullptr, nullptr, 0, modal ? 1 : 0));
    return E_OK;
}

/* The owning page of a popup element, from its client data. */
gui_page_rec_struc *owner_of(const gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), nullptr);
    return gui_page_of(resp->client_data);
}

/* The pattern and the case flag of a search popup. */
int read_search(int pd, char **pattern_p, int *case_p)
{
    *pattern_p = nullptr;
    gui_page_resp_struc text;
    GEN_RAISE(gui__page_get_resp(pd, "search", &text));
    char *pattern = text.r.textf.text;
    if (!L_PTR(pattern)) {
        gui__page_free_resp(&text);
        GEN_ASSERT(L_PTR(pattern), GUI_PAGE_STATUS_ARG);
    }
    gui_page_resp_struc opt;
    const int status = gui__page_get_resp(pd, "search_case", &opt);
    if (status != E_OK) {
        gui__page_free_resp(&text);
        GEN_TRACE();
        return status;
    }
    *case_p = opt.r.opt.num == 1 ? 1 : 0;
    *pattern_p = pattern;
    return E_OK;
}

int text_search(int pd, gui_page_resp_struc *resp, int forward)
{
    gui_page_rec_struc *owner = owner_of(resp);
    GEN_ASSERT(owner != NULL && owner->search_text != NULL, GUI_PAGE_STATUS_ARG);
    void *w = owner->search_text;
    char *pattern = nullptr;
    int case_flag = 1, found = 0;
    GEN_RAISE(read_search(pd, &pattern, &case_flag));
    const int status = gui__qt_text_find(w, pattern, forward, case_flag, 1, 1, &found);
    GEN_FREE(pattern);
    GEN_RAISE(status);
    if (!found)
        gui__x_beep(50);
    return E_OK;
}

bool same_text(const QString &a, const QString &b, int case_flag)
{
    return a.compare(b, case_flag ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

/* Finds the next row, after the last selected one (forwards) or before the
 * first selected one (backwards), whose whole text equals the pattern, going
 * round the list once, and selects it; -1 when none does. */
int list_find(void *w, const char *pattern, int forward, int case_flag, int *row_p)
{
    *row_p = -1;
    QListWidget *l = qobject_cast<QListWidget *>(zObject(w));
    GEN_ASSERT(l != NULL, GUI_PAGE_STATUS_ARG);
    const int n = l->count();
    if (n == 0 || pattern[0] == '\0')
        return E_OK;
    int first = -1, last = -1;
    for (int i = 0; i < n; i++)
        if (l->item(i)->isSelected()) {
            if (first < 0)
                first = i;
            last = i;
        }
    const QString p = gui__qt_display_text(pattern);
    int row = forward ? (last < 0 ? 0 : last + 1) : (first < 0 ? n - 1 : first - 1);
    for (int k = 0; k < n; k++, row += forward ? 1 : -1) {
        row = (row + n) % n;
        if (same_text(l->item(row)->text(), p, case_flag)) {
            *row_p = row;
            break;
        }
    }
    if (*row_p < 0)
        return E_OK;
    GEN_RAISE(gui__qt_list_select(w, -1, 0, 0));
    GEN_RAISE(gui__qt_list_select(w, *row_p, 1, 1));
    GEN_RAISE(gui__qt_list_scroll(w, *row_p, 1));
    return E_OK;
}

int list_search(int pd, gui_page_resp_struc *resp, int forward)
{
    gui_page_rec_struc *owner = owner_of(resp);
    GEN_ASSERT(owner != NULL, GUI_PAGE_STATUS_ARG);
    gui_page_elem_struc *list = nullptr;
    for (int i = 0; i < owner->num_elements && list == nullptr; i++)
        if (owner->elements[i].type == GUI_PAGE_E_LIST && owner->elements[i].ext.list.search_pd == pd)
            list = &owner->elements[i];
    GEN_ASSERT(list != NULL, GUI_PAGE_STATUS_ARG);
    void *w = list->ext.list.w_list;
    char *pattern = nullptr;
    int case_flag = 1, row = -1;
    GEN_RAISE(read_search(pd, &pattern, &case_flag));
    const int status = list_find(w, pattern, forward, case_flag, &row);
    GEN_FREE(pattern);
    GEN_RAISE(status);
    if (row < 0)
        gui__x_beep(50);
    return E_OK;
}

int tree_search(int pd, gui_page_resp_struc *resp, int forward)
{
    GEN_ASSERT(L_PTR(resp), GUI_PAGE_STATUS_ARG);
    void *outer = nullptr, *tree = nullptr;
    GEN_RAISE(gui__page_get_widget(resp->client_data, "text", &outer, &tree));
    GEN_ASSERT(L_PTR(tree), GUI_PAGE_STATUS_ARG);
    char *pattern = nullptr;
    int case_flag = 1, found = 0;
    GEN_RAISE(read_search(pd, &pattern, &case_flag));
    const int status = gui__qt_find_in_list_view(tree, pattern, forward, case_flag, &found);
    GEN_FREE(pattern);
    GEN_RAISE(status);
    if (!found)
        gui__x_beep(50);
    return E_OK;
}

} // namespace

/* gui__page_set_search_text
 *     Registers a text field's widget as the page's search text widget. */
int gui__page_set_search_text(int pd, const char *name)
{
    if (gui__x_no_display())
        return E_OK;
    int ie = -1;
    GEN_RAISE(gui__page_find_element(pd, name, &ie));
    gui_page_elem_struc *ep = &gui_pages[pd].elements[ie];
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    gui_pages[pd].search_text = ep->ext.textf.w_text;
    return E_OK;
}

int gui__page_set_search_widget(int pd, void *widget)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    pg->search_text = widget;
    return E_OK;
}

/* gui__page_goto_line_popup
 *     Shows the Goto Line popup of the page (made on first use) with the
 *     text widget's cursor line; without a search text widget only the bell
 *     rings. */
int gui__page_goto_line_popup(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    void *w = pg->search_text;
    if (!L_PTR(w)) {
        gui__x_beep(50);
        return E_OK;
    }
    if (pg->goto_pd == -1) {
        int popup = -1;
        GEN_RAISE(create_popup(pd, nullptr, "Goto Line Popup", 40, goto_elems, &popup));
        gui_pages[pd].goto_pd = popup;
    }
    const int popup = gui_pages[pd].goto_pd;
    int line = 0, column = 0;
    GEN_RAISE(gui__xm_text_get_cursor(w, &line, &column));
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", line + 1);
    GEN_RAISE(gui__page_set_text(popup, "line", buf));
    GEN_RAISE(gui__page_show(popup));
    return E_OK;
}

/* gui__page_search_popup
 *     Shows the Search Pattern popup of the page's search text widget and
 *     puts the keyboard focus into the pattern. */
int gui__page_search_popup(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    if (!L_PTR(pg->search_text)) {
        gui__x_beep(50);
        return E_OK;
    }
    if (pg->search_pd == -1) {
        int popup = -1;
        GEN_RAISE(create_popup(pd, nullptr, "Search Pattern Popup", 150, text_search_elems, &popup));
        gui_pages[pd].search_pd = popup;
    }
    const int popup = gui_pages[pd].search_pd;
    GEN_RAISE(gui__page_show(popup));
    GEN_RAISE(gui__page_set_text_focus(popup, "search"));
    return E_OK;
}

/* gui__page_list_search_popup
 *     Shows the Search Pattern popup of a list element (one per list). */
int gui__page_list_search_popup(int pd, const char *name)
{
    if (gui__x_no_display())
        return E_OK;
    int ie = -1;
    GEN_RAISE(gui__page_find_element(pd, name, &ie));
    gui_page_elem_struc *ep = &gui_pages[pd].elements[ie];
    GEN_ASSERT(ep->type == GUI_PAGE_E_LIST, GUI_PAGE_STATUS_ARG);
    if (!L_PTR(ep->ext.list.w_list)) {
        gui__x_beep(50);
        return E_OK;
    }
    if (ep->ext.list.search_pd == -1) {
        int popup = -1;
        GEN_RAISE(create_popup(pd, name, "Search Pattern Popup", 150, list_search_elems, &popup));
        gui_pages[pd].elements[ie].ext.list.search_pd = popup;
    }
    GEN_RAISE(gui__page_show(gui_pages[pd].elements[ie].ext.list.search_pd));
    return E_OK;
}

/* gui__page_tree_search_popup
 *     Shows the Search Pattern popup of the page's tree element "text". */
int gui__page_tree_search_popup(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    int ie = -1;
    GEN_RAISE(gui__page_find_element(pd, "text", &ie));
    gui_page_elem_struc *ep = &gui_pages[pd].elements[ie];
    GEN_ASSERT(ep->type == GUI_PAGE_E_TREE, GUI_PAGE_STATUS_ARG);
    if (!L_PTR(ep->w_int)) {
        gui__x_beep(50);
        return E_OK;
    }
    if (gui_pages[pd].search_pd == -1) {
        int popup = -1;
        GEN_RAISE(create_popup(pd, nullptr, "Search Pattern Popup", 150, tree_search_elems, &popup));
        gui_pages[pd].search_pd = popup;
    }
    GEN_RAISE(gui__page_show(gui_pages[pd].search_pd));
    return E_OK;
}

/* gui__page_popup_close_cb
 *     Close of the popups: hides the popup page. */
int gui__page_popup_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* gui__page_goto_line_cb
 *     Moves the cursor of the text widget to the line typed (a whole number
 *     above 0) and selects it; anything else rings the bell. */
int gui__page_goto_line_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    gui_page_rec_struc *owner = owner_of(resp);
    GEN_ASSERT(owner != NULL && L_PTR(owner->search_text), GUI_PAGE_STATUS_ARG);
    void *w = owner->search_text;
    gui_page_resp_struc text;
    GEN_RAISE(gui__page_get_resp(pd, "line", &text));
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%s", text.r.textf.text ? text.r.textf.text : "");
    gui__page_free_resp(&text);
    gen__str_trim_space(buf);
    int line = 0, used = 0;
    if (std::sscanf(buf, "%d%n", &line, &used) == 1 && buf[used] == '\0' && line > 0)
        GEN_RAISE(gui__xm_text_goto_line(w, line, 1));
    else
        gui__x_beep(50);
    return E_OK;
}

int gui__page_text_search_fwd_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    return text_search(pd, resp, 1);
}

int gui__page_text_search_bwd_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    return text_search(pd, resp, 0);
}

int gui__page_list_search_fwd_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    return list_search(pd, resp, 1);
}

int gui__page_list_search_bwd_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    return list_search(pd, resp, 0);
}

int gui__page_tree_search_fwd_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    return tree_search(pd, resp, 1);
}

int gui__page_tree_search_bwd_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    return tree_search(pd, resp, 0);
}

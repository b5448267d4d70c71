/* gui_page_list.cpp
 *     The elements that hold many entries, by page number and element name:
 *     lists, whose items the page keeps itself and shows through the filter
 *     field; tree list views, whose entries the toolkit keeps; menu bars and
 *     their items. Also what page destruction frees of these elements. */
#include "gui_page_p.h"

#include <cstdio>
#include <cstring>

#define IS_BOUNDED(i, n) ((i) >= 0 && (i) < (n))

namespace
{

#define NO_DISPLAY_OK                                                                                                  \
    if (gui__x_no_display())                                                                                           \
    return E_OK

#define FIND_ELEMENT(ep, pd, name)                                                                                     \
    gui_page_elem_struc *ep = gui_page_element(pd, name);                                                              \
    if (ep == nullptr)                                                                                                 \
    return GUI_PAGE_STATUS_ARG

#define LIST_ELEMENT(ep, pd, name)                                                                                     \
    FIND_ELEMENT(ep, pd, name);                                                                                        \
    GEN_ASSERT(ep->type == GUI_PAGE_E_LIST, GUI_PAGE_STATUS_ARG)
#define TREE_ELEMENT(ep, pd, name)                                                                                     \
    FIND_ELEMENT(ep, pd, name);                                                                                        \
    GEN_ASSERT(ep->type == GUI_PAGE_E_TREE, GUI_PAGE_STATUS_ARG)
#define MENUBAR_ELEMENT(ep, pd, name)                                                                                  \
    FIND_ELEMENT(ep, pd, name);                                                                                        \
    GEN_ASSERT(ep->type == GUI_PAGE_E_MENUBAR, GUI_PAGE_STATUS_ARG)

/* Grows an item array to a new number of slots; the new slots are zeroed. */
int grow_items(gui_xm_list_struc *list, int new_capacity)
{
    if (new_capacity <= list->capacity)
        return E_OK;
    void *_new_buf = GEN_REALLOC(list->items, (size_t)new_capacity * sizeof(gui_xm_list_item_struc));
    GEN_ASSERT(L_PTR(_new_buf), GUI_PAGE_STATUS_ALLOC);
    list->items = static_cast<gui_xm_list_item_struc *>(_new_buf);
    std::memset(&list->items[list->capacity], 0, (size_t)(new_capacity - list->capacity) * sizeof(list->items[0]));
    list->capacity = new_capacity;
    return E_OK;
}

/* The list element of a page in use whose list record is this one. */
gui_page_elem_struc *owner_of(const gui_xm_list_struc *list)
{
    for (int pd = 0; pd < num_gui_pages; pd++) {
        gui_page_rec_struc *pg = &gui_pages[pd];
        for (int i = 0; i < pg->num_elements; i++)
            if (pg->elements[i].type == GUI_PAGE_E_LIST && &pg->elements[i].ext.list.xm_list == list)
                return &pg->elements[i];
    }
    return nullptr;
}

/* Refills the widget of a list element through its filter. */
int refill(gui_page_elem_struc *ep)
{
    GEN_RAISE(gui__xm_list_fill(ep->ext.list.w_list, &ep->ext.list.xm_list));
    return E_OK;
}

/* Re-reads the widgets of a menu bar's built items from the toolkit. */
void menubar_widgets(gui_page_elem_struc *ep)
{
    const int n = ep->ext.menubar.num_items;
    if (n <= 0 || !L_PTR(ep->w_int))
        return;
    void *widgets[MAX_MENU_W] = {};
    int count = 0;
    gui__qt_menu_bar_widgets(ep->w_int, widgets, MAX_MENU_W, &count);
    for (int i = 0; i < n; i++)
        ep->ext.menubar.items[i].widget = i < count ? widgets[i] : nullptr;
}

} // namespace

/* ---- lists ---- */

/* gui__page_list_free_items
 *     Frees the item texts of a list element and empties it. */
void gui__page_list_free_items(gui_page_elem_struc *ep)
{
    gui_xm_list_struc *l = &ep->ext.list.xm_list;
    for (int i = 0; i < l->count; i++)
        if (l->items[i].text) {
            GEN_FREE(l->items[i].text);
            l->items[i].text = nullptr;
        }
    l->count = 0;
}

/* gui__page_list_destroy
 *     Frees the item texts and the item array of a list element. */
void gui__page_list_destroy(gui_page_elem_struc *ep)
{
    gui__page_list_free_items(ep);
    gui_xm_list_struc *l = &ep->ext.list.xm_list;
    if (l->items)
        GEN_FREE(l->items);
    l->items = nullptr;
    l->capacity = 0;
}

void gui__page_menubar_destroy(gui_page_elem_struc *ep)
{
    if (ep->ext.menubar.items)
        GEN_FREE(ep->ext.menubar.items);
    ep->ext.menubar.items = nullptr;
    ep->ext.menubar.num_items = 0;
}

void gui__page_draw_destroy(gui_page_elem_struc *ep)
{
    if (ep->ext.draw.gd >= 0)
        gui__x_destroy(ep->ext.draw.gd);
    ep->ext.draw.gd = -1;
}

void gui__page_menubar_built(gui_page_elem_struc *ep)
{
    menubar_widgets(ep);
}

int gui__page_list_clear(int pd, const char *name)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    gui__page_list_free_items(ep);
    GEN_RAISE(gui__xm_list_clear(ep->ext.list.w_list));
    return E_OK;
}

/* gui__page_list_set_items
 *     Replaces the items by copies of the texts with their user data (the
 *     item's position without a data array) and refills the widget through
 *     the filter, under the wait cursor.
 * Returns 0, 32001, or 32002 for a failed growth or copy and for a text
 * pointer that is not valid (the list is then empty). */
int gui__page_list_set_items(int pd, const char *name, const char *const *texts, const int *udata, int count)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    GEN_ASSERT(count >= 0 && (count == 0 || L_PTR(texts)), GUI_PAGE_STATUS_ARG);
    gui__page_set_watch_cursor(1);
    gui_xm_list_struc *list = &ep->ext.list.xm_list;
    gui__page_list_free_items(ep);
    int status = E_OK;
    if (count >= list->capacity) {
        const int twice = list->capacity * 2 > 1000000 ? 1000000 : list->capacity * 2;
        const int by = count - list->capacity + 100 > twice ? count - list->capacity + 100 : twice;
        status = grow_items(list, list->capacity + by);
    }
    for (int ni = 0; status == E_OK && ni < count; ni++) {
        const char *const *text_array = texts;
        gui_xm_list_item_struc *it = &list->items[ni];
        if (!GEN_CHECK(L_PTR(text_array[ni]))) {
            status = GUI_PAGE_STATUS_ALLOC;
        } else {
            it->text = gui_page_copy_text(text_array[ni]);
            if (!GEN_CHECK(L_PTR(list->items[ni].text)))
                status = GUI_PAGE_STATUS_ALLOC;
        }
        if (status != E_OK) {
            for (int k = 0; k < ni; k++) {
                GEN_FREE(list->items[k].text);
                list->items[k].text = nullptr;
            }
            break;
        }
        it->value = udata ? udata[ni] : ni;
        it->shown = 1;
    }
    if (status == E_OK) {
        list->count = count;
        status = refill(ep);
    } else {
        list->count = 0;
        gui__xm_list_clear(ep->ext.list.w_list);
    }
    gui__page_set_watch_cursor(0);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* gui__page_list_add
 *     Appends one item and shows it at the end when it passes the filter. */
int gui__page_list_add(int pd, const char *name, const char *text, int udata)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    GEN_ASSERT(L_PTR(text), GUI_PAGE_STATUS_ARG);
    gui_xm_list_struc *list = &ep->ext.list.xm_list;
    if (list->count >= list->capacity) {
        int by = list->capacity * 2;
        if (by < 99)
            by = 100;
        else if (by > 999998)
            by = 1000000;
        GEN_RAISE(grow_items(list, list->capacity + by));
    }
    gui_xm_list_item_struc *list_elem = &list->items[list->count];
    list_elem->text = gui_page_copy_text(text);
    GEN_ASSERT(L_PTR(list_elem->text), GUI_PAGE_STATUS_ALLOC);
    list_elem->value = udata;
    list_elem->shown = 1;
    list->count++;
    GEN_RAISE(gui__xm_list_add_last(ep->ext.list.w_list, list));
    return E_OK;
}

int gui__page_list_sort(int pd, const char *name, int ascending)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__qt_list_sort(ep->ext.list.w_list, ascending));
    return E_OK;
}

/* gui__page_list_select_pos
 *     Selects or deselects the row of an item, or every row for -1. */
int gui__page_list_select_pos(int pd, const char *name, int pos, int select)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    gui_xm_list_struc *list = &ep->ext.list.xm_list;
    const int npos = pos;
    if (npos != -1)
        GEN_ASSERT(IS_BOUNDED(npos, list->count), GUI_PAGE_STATUS_ARG);
    GEN_RAISE(gui__xm_list_select_pos(ep->ext.list.w_list, list, pos, select, 0));
    return E_OK;
}

int gui__page_list_can_select(int pd, const char *name, int pos, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    *flag_p = 0;
    NO_DISPLAY_OK;
    gui_page_elem_struc *ep = gui_page_element(pd, name);
    if (ep == nullptr)
        return GUI_PAGE_STATUS_ARG;
    if (ep->type == GUI_PAGE_E_LIST && (pos == -1 || IS_BOUNDED(pos, ep->ext.list.xm_list.count)))
        *flag_p = 1;
    return E_OK;
}

int gui__page_list_show_pos(int pd, const char *name, int pos, int placement)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__xm_list_show_pos(ep->ext.list.w_list, &ep->ext.list.xm_list, pos, placement));
    return E_OK;
}

int gui__page_list_count(int pd, const char *name, int *count_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(count_p), GUI_PAGE_STATUS_ARG);
    *count_p = 0;
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    *count_p = ep->ext.list.xm_list.count;
    return E_OK;
}

/* gui__page_list_get_udata
 *     A new array of every item's user data in item order; afterwards the
 *     widget is refilled through the filter. */
int gui__page_list_get_udata(int pd, const char *name, int **udata_p, int *count_p)
{
    GEN_ASSERT(L_PTR(udata_p) && L_PTR(count_p), GUI_PAGE_STATUS_ARG);
    *udata_p = nullptr;
    *count_p = 0;
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    const gui_xm_list_struc *list = &ep->ext.list.xm_list;
    if (list->count > 0) {
        int *a = static_cast<int *>(GEN_MALLOC((size_t)list->count * sizeof(int)));
        GEN_ASSERT(L_PTR(a), GUI_PAGE_STATUS_ALLOC);
        for (int i = 0; i < list->count; i++)
            a[i] = list->items[i].value;
        *udata_p = a;
        *count_p = list->count;
    }
    GEN_RAISE(refill(ep));
    return E_OK;
}

int gui__page_get_list_widget(int pd, const char *name, void **w_p)
{
    GEN_ASSERT(L_PTR(w_p), GUI_PAGE_STATUS_ARG);
    if (gui__x_no_display()) {
        *w_p = GUI_QT_DUMMY;
        return E_OK;
    }
    LIST_ELEMENT(ep, pd, name);
    *w_p = ep->ext.list.w_list;
    return E_OK;
}

/* gui__page_list_get_filter
 *     A new copy of the filter field's text; 32001 for a bare list. */
int gui__page_list_get_filter(int pd, const char *name, char **text_p)
{
    GEN_ASSERT(L_PTR(text_p), GUI_PAGE_STATUS_ARG);
    *text_p = nullptr;
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    void *w_filter = ep->ext.list.w_filter;
    GEN_ASSERT(w_filter != NULL, GUI_PAGE_STATUS_ARG);
    char *text = nullptr;
    int len = 0;
    GEN_RAISE(gui__qt_get_text(w_filter, &text, &len));
    *text_p = text ? text : gui_page_copy_text("");
    GEN_ASSERT(L_PTR(*text_p), GUI_PAGE_STATUS_ALLOC);
    return E_OK;
}

/* gui__page_list_set_filter
 *     Writes the text into the filter field and applies it. */
int gui__page_list_set_filter(int pd, const char *name, const char *text)
{
    NO_DISPLAY_OK;
    LIST_ELEMENT(ep, pd, name);
    void *w_filter = ep->ext.list.w_filter;
    GEN_ASSERT(w_filter != NULL, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(text), GUI_PAGE_STATUS_ARG);
    GEN_RAISE(gui__qt_set_text(w_filter, text));
    GEN_RAISE(gui__page_list_apply_filter(ep->ext.list.w_list, &ep->ext.list.xm_list, text));
    return E_OK;
}

/* gui__page_list_apply_filter
 *     Refills the widget through the filter field unless the text is the one
 *     applied last, and keeps the text (99 characters).
 * Returns 0, 31001 for a null record or text, or the refill's status. */
int gui__page_list_apply_filter(void *w_list, gui_xm_list_struc *xm_list, const char *text)
{
    NO_DISPLAY_OK;
    GEN_ASSERT(L_PTR(xm_list) && L_PTR(text), GUI_XM_STATUS_ARG);
    gui_page_elem_struc *ep = owner_of(xm_list);
    char *filter = ep ? ep->ext.list.filter : nullptr;
    if (filter && std::strcmp(filter, text) == 0)
        return E_OK;
    GEN_RAISE(gui__xm_list_fill(w_list, xm_list));
    if (filter) {
        if (!GEN_CHECK(STRLEN(text) < 100))
            gen__log_report("INTERNAL", "filter text cut to 99 characters: %s", text);
        std::snprintf(filter, 100, "%s", text);
    }
    return E_OK;
}

/* ---- trees ---- */

int gui__page_tree_set_items(int pd, const char *name, const gui_qt_lview_list_struc *items)
{
    NO_DISPLAY_OK;
    TREE_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__qt_fill_list_view(ep->w_int, items));
    return E_OK;
}

int gui__page_tree_get_selected(int pd, const char *name, int **values_p, int *count_p)
{
    GEN_ASSERT(L_PTR(values_p) && L_PTR(count_p), GUI_PAGE_STATUS_ARG);
    *values_p = nullptr;
    *count_p = 0;
    NO_DISPLAY_OK;
    TREE_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__qt_get_selected(ep->w_int, values_p, count_p, 0));
    return E_OK;
}

int gui__page_tree_select_all(int pd, const char *name, int flag)
{
    NO_DISPLAY_OK;
    TREE_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__qt_select_all(ep->w_int, flag ? 1 : 0));
    return E_OK;
}

int gui__page_tree_open_all(int pd, const char *name, int flag)
{
    NO_DISPLAY_OK;
    TREE_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__qt_open_all(ep->w_int, flag ? 1 : 0));
    return E_OK;
}

/* ---- menus ---- */

int gui__page_menu_set_sensitive(int pd, const char *name, int id, int flag)
{
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    int found = -1;
    GEN_RAISE(gui__qt_set_item_state(ep->w_int, id, flag ? 0 : 1, &found));
    return E_OK;
}

int gui__page_menu_show_item(int pd, const char *name, int id, int flag)
{
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    int found = -1;
    GEN_RAISE(gui__qt_set_item_state(ep->w_int, id, flag ? 2 : 3, &found));
    return E_OK;
}

/* gui__page_menu_replace
 *     A new pull-down menu for the item from the entry list, in the item's
 *     place and with its text. */
int gui__page_menu_replace(int pd, const char *name, int id, const gui_qt_menu_item_struc *items)
{
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    GEN_RAISE(gui__qt_replace_pulldown(ep->w_int, id, items));
    menubar_widgets(ep);
    return E_OK;
}

/* gui__page_menu_check_item
 *     0 when the menu bar has a built pull-down, picture or spacer item of
 *     that id with a widget; 32001 otherwise. */
int gui__page_menu_check_item(int pd, const char *name, int id)
{
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    const gui_page_menu_item_struc *menubar = ep->ext.menubar.items;
    int nid = 0;
    while (nid < ep->ext.menubar.num_items &&
           !(menubar[nid].id == id && (menubar[nid].kind == 1 || menubar[nid].kind == 3 || menubar[nid].kind == 4)))
        nid++;
    GEN_ASSERT(nid < ep->ext.menubar.num_items, GUI_PAGE_STATUS_ARG);
    const gui_page_menu_item_struc *menu_i = &menubar[nid];
    GEN_ASSERT(L_PTR(menu_i->widget), GUI_PAGE_STATUS_ARG);
    return E_OK;
}

int gui__page_menu_toggle(int pd, const char *name, int id)
{
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    gui__qt_toggle_item(ep->w_ext, id);
    return E_OK;
}

int gui__page_menu_get_check(int pd, const char *name, int id, int *checked_p, int *id_p)
{
    GEN_ASSERT(L_PTR(checked_p) && L_PTR(id_p), GUI_PAGE_STATUS_ARG);
    *checked_p = 0;
    *id_p = -1;
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    char checked = 0;
    gui__qt_get_item_checked(ep->w_int, id, &checked, id_p);
    *checked_p = checked;
    return E_OK;
}

int gui__page_menu_set_check(int pd, const char *name, int id, int flag, int *id_p)
{
    GEN_ASSERT(L_PTR(id_p), GUI_PAGE_STATUS_ARG);
    *id_p = -1;
    NO_DISPLAY_OK;
    MENUBAR_ELEMENT(ep, pd, name);
    gui__qt_set_item_checked(ep->w_int, id, flag ? 1 : 0, id_p);
    return E_OK;
}

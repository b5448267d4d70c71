/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     help start-up does nothing; the wait cursor and the page's print button
 *     record their calls for tests. */
#include "gui.h"
#include "gui_page_p.h"
#include "gui_qt_p.h"

#include <cstdio>
#include <string>


int gui__util_help_init(const char *dir)
{
    (void)dir;
    return E_OK;
}

namespace {
std::string gui_trail;

void gui_note(const std::string &s)
{
    gui_trail += s;
    gui_trail += ';';
}
} // namespace

const char *gui__standin_trail(void)
{
    return gui_trail.c_str();
}

void gui__standin_trail_clear(void)
{
    gui_trail.clear();
}

/* gui_page: the wait cursor, recorded only. */
void gui__page_set_watch_cursor(int flag)
{
    gui_note(flag ? "watch_cursor on" : "watch_cursor off");
}

/* gui_page: the tool bar's "print" button; printing is not built yet. */
int gui__page_print_button_cb(void *widget, int pd, int value)
{
    (void)widget;
    (void)value;
    gui_note("print page " + std::to_string(pd));
    return E_OK;
}

/* w2b: until the list elements land: the least list operations the standard
 * popups need (the items of a list element and selection by position). */
namespace
{
gui_page_elem_struc *standin_list(int pd, const char *name)
{
    int ie = -1;
    if (gui__page_find_element(pd, name, &ie) != E_OK)
        return nullptr;
    gui_page_elem_struc *ep = &gui_pages[pd].elements[ie];
    return ep->type == GUI_PAGE_E_LIST ? ep : nullptr;
}
} // namespace

int gui__page_list_set_items(int pd, const char *name, const char *const *texts, const int *udata, int count)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_elem_struc *ep = standin_list(pd, name);
    GEN_ASSERT(ep != NULL && count >= 0, GUI_PAGE_STATUS_ARG);
    gui_xm_list_struc *l = &ep->ext.list.xm_list;
    for (int i = 0; i < l->count; i++)
        GEN_FREE(l->items[i].text);
    l->count = 0;
    if (count > l->capacity) {
        void *_new_buf = GEN_REALLOC(l->items, (size_t)count * sizeof(gui_xm_list_item_struc));
        GEN_ASSERT(L_PTR(_new_buf), GUI_PAGE_STATUS_ALLOC);
        l->items = static_cast<gui_xm_list_item_struc *>(_new_buf);
        l->capacity = count;
    }
    for (int i = 0; i < count; i++) {
        char *t = L_PTR(texts) && L_PTR(texts[i]) ? GEN_STRDUP(texts[i]) : nullptr;
        if (t == nullptr) {
            for (int j = 0; j < i; j++)
                GEN_FREE(l->items[j].text);
            GEN_ASSERT(t != NULL, GUI_PAGE_STATUS_ALLOC);
        }
        l->items[i] = {t, udata ? udata[i] : i, 1};
    }
    l->count = count;
    return gui__xm_list_fill(ep->ext.list.w_list, l);
}

int gui__page_list_select_pos(int pd, const char *name, int pos, int select)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_elem_struc *ep = standin_list(pd, name);
    GEN_ASSERT(ep != NULL, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(pos == -1 || (pos >= 0 && pos < ep->ext.list.xm_list.count), GUI_PAGE_STATUS_ARG);
    return gui__xm_list_select_pos(ep->ext.list.w_list, &ep->ext.list.xm_list, pos, select, 0);
}

/* gui_util.cpp
 *     Standard popups built from the module's own element tables: the list
 *     chooser, the colour grid and the text entry, and the small readers of
 *     option and list elements. Each popup kind remembers the caller's
 *     description, client value and routines while it is open. */
#include "gui.h"
#include "gui_util_p.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

/* gui__util_elem
 *     One element of a popup's table. */
gui_page_e_struc gui__util_elem(unsigned int type, const char *name, int bg, const char *font, const char *text,
                                short row, short min_h, short max_h, short min_w, short max_w, gui_page_cb cb,
                                int client, void *ext)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = bg;
    e.fg = type == GUI_PAGE_E_BUTTON ? 0 : -1;
    e.border = type == GUI_PAGE_E_BUTTON ? 1 : 0;
    e.font = font;
    e.text = text;
    e.row = row;
    e.min_height = min_h;
    e.max_height = max_h;
    e.min_width = min_w;
    e.max_width = max_w;
    e.callback = cb;
    e.client_data = client;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

namespace
{

const char *const LIST_NAME = "list";

const auto elem = gui__util_elem;

gui_page_struc page_desc(gui_page_cb close_cb)
{
    gui_page_struc p{};
    p.bg = 328068;
    p.layout_kind = 0;
    p.close_cb = close_cb;
    return p;
}

/* Hides and destroys a popup page; the page layer processes pending events. */
void close_page(int pd)
{
    gui__page_hide(pd);
    gui__page_destroy(pd, 1);
}

/* ---- list popup ---- */

struct {
    const gui_util_list_ext_struc *ext;
    int client;
    gui_util_text_rtn ok_cb;
    gui_util_text_rtn middle_cb;
    gui_util_client_rtn close_cb;
    unsigned char middle_empty;
} list_state;

int list_ok_cb(int pd, const char *name, gui_page_resp_struc *resp);
int list_middle_cb(int pd, const char *name, gui_page_resp_struc *resp);
int list_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_list_struc list_rec = {20, 0, list_ok_cb, 0, nullptr};
gui_page_e_struc list_buttons[] = {
    elem(GUI_PAGE_E_BUTTON, "ok", 608585, "cbr12", "  Ok  ", 0, -1, -1, -1, 33, list_ok_cb, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "middle", 608585, "cbr12", "middle", 1, -1, -1, 33, 66, list_middle_cb, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "close", 608585, "cbr12", "Close ", 1, -1, -1, 66, -1, list_close_cb, 0, nullptr),
    {}};
gui_page_e_struc list_elems[] = {
    elem(GUI_PAGE_E_LIST, "list", 999980, "cbr12", nullptr, 0, -1, -3, -1, -1, nullptr, 0, &list_rec),
    elem(GUI_PAGE_E_FORM, "btn_form", 328068, nullptr, nullptr, 0, -2, -1, -1, -1, nullptr, 0, list_buttons),
    {}};
const gui_page_struc list_page = page_desc(list_close_cb);

int list_ok_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    char *sel = nullptr;
    GEN_RAISE(gui__util_list_selection(pd, LIST_NAME, &sel));
    if (sel == nullptr) {
        gui__x_beep(50);
        close_page(pd);
        return E_OK;
    }
    const int status = list_state.ok_cb ? list_state.ok_cb(list_state.client, sel) : E_OK;
    GEN_FREE(sel);
    GEN_RAISE(status);
    close_page(pd);
    return E_OK;
}

/* The middle button: the routine runs on the selection. The popup stays,
 * unless closing was asked for (gui__util_list_popup_ex): then it closes
 * after the bell or after a routine that succeeded. */
int list_middle(int pd, bool close_after)
{
    char *sel = nullptr;
    GEN_RAISE(gui__util_list_selection(pd, LIST_NAME, &sel));
    if (sel == nullptr && !list_state.middle_empty) {
        gui__x_beep(50);
        if (close_after)
            close_page(pd);
        return E_OK;
    }
    const int status = list_state.middle_cb ? list_state.middle_cb(list_state.client, sel) : E_OK;
    if (sel)
        GEN_FREE(sel);
    GEN_RAISE(status);
    if (close_after)
        close_page(pd);
    return E_OK;
}

int list_middle_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    return list_middle(pd, false);
}

int list_middle_ex_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    return list_middle(pd, true);
}

int list_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    gui__page_hide(pd);
    gui__x_process_events();
    GEN_RAISE(gui__page_destroy(pd, 1));
    if (list_state.close_cb)
        GEN_RAISE(list_state.close_cb(list_state.client));
    return E_OK;
}

int list_popup(int pd, const char *name, const char *const *items, int num_items, int client,
               const gui_util_list_ext_struc *ext, int width, int height, int modal, bool ex)
{
    GEN_ASSERT(num_items >= 0, GUI_UTIL_STATUS_ARG);
    GEN_ASSERT(L_PTR(ext), GUI_UTIL_STATUS_ARG);
    GEN_ASSERT(ext->ok_cb != NULL, GUI_UTIL_STATUS_ARG);
    GEN_ASSERT(ext->num_selected <= 0 || L_PTR(ext->selected), GUI_UTIL_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    list_state.ext = ext;
    list_state.client = client;
    list_state.ok_cb = ext->ok_cb;
    list_state.middle_cb = ext->middle_cb;
    list_state.close_cb = ext->close_cb;
    list_state.middle_empty = ext->middle_empty;
    list_rec.selection = ext->sel_mode;
    list_rec.visible = ext->num_visible > 0 ? ext->num_visible : 20;
    gui_page_e_struc &middle = list_buttons[1];
    if (ext->middle_cb && ext->middle_label) {
        middle.text = ext->middle_label;
        middle.sensitive = 1;
    } else {
        middle.text = "middle";
        middle.sensitive = 0;
    }
    int new_pd = -1;
    GEN_RAISE(gui__page_create_dialog_ex(ext->title, 0, pd, name, 0, 0, width, height, 1, &list_page, list_elems,
                                         &new_pd, nullptr, nullptr, 0, modal));
    int status = E_OK;
    if (num_items > 0)
        status = gui__page_list_set_items(new_pd, LIST_NAME, items, nullptr, num_items);
    if (status == E_OK && ex)
        status = gui__page_set_callback(new_pd, "middle", 0, list_middle_ex_cb, 0);
    if (status != E_OK) {
        gui__page_destroy(new_pd, 1);
        GEN_TRACE();
        return status;
    }
    for (int i = 0; i < ext->num_selected; i++)
        GEN_RAISE(gui__page_list_select_pos(new_pd, LIST_NAME, ext->selected[i], 1));
    status = gui__page_show(new_pd);
    if (status != E_OK) {
        gui__page_destroy(new_pd, 1);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* A sorted copy of the item pointers when asked; the texts are not copied. */
int sorted_items(const char *const *items, int num_items, std::vector<const char *> &copy)
{
    GEN_ASSERT(num_items <= 0 || L_PTR(items), GUI_UTIL_STATUS_ARG);
    copy.assign(items, items + (num_items > 0 ? num_items : 0));
    std::stable_sort(copy.begin(), copy.end(),
                     [](const char *a, const char *b) { return gen__str_cmp(a, b) < 0; });
    return E_OK;
}

/* ---- colour popup ---- */

struct {
    gui_util_color_ext_struc *ext;
    int client;
    gui_util_color_rtn ok_cb;
    gui_util_client_rtn close_cb;
} color_state;

int color_default[] = {0,      999999, 990000, 99,     9900,   9999,   999900, 999980, 7446,
                       990099, 756030, 848484, 505050, 328068, 608585, 948752, 993333, 996262,
                       800030, 706080, 775884, 856700, 635276, 987730, 937030, -1};

int color_pick_cb(int pd, const char *name, gui_page_resp_struc *resp);
int color_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_e_struc color_buttons[] = {
    elem(GUI_PAGE_E_BUTTON, "close", 608585, "cbr12", "  Close  ", 0, -1, -1, -1, -1, color_close_cb, 0, nullptr),
    {}};
gui_page_e_struc color_elems[] = {
    elem(GUI_PAGE_E_FORM, "colors_form", 608585, "cbr12", nullptr, 0, -1, -3, -1, -1, nullptr, 0, nullptr),
    elem(GUI_PAGE_E_FORM, "btn_form", 328068, nullptr, nullptr, 0, -2, -1, -1, -1, nullptr, 0, color_buttons),
    {}};
const gui_page_struc color_page = page_desc(color_close_cb);

int color_pick_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_UTIL_STATUS_ARG);
    if (color_state.ok_cb)
        GEN_RAISE(color_state.ok_cb(color_state.client, resp->client_data));
    return E_OK;
}

int color_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    GEN_RAISE(gui__page_destroy(pd, 1));
    if (color_state.close_cb)
        GEN_RAISE(color_state.close_cb(color_state.client));
    return E_OK;
}

int mean_percent(int rrggbb)
{
    return (rrggbb / 10000 % 100 + rrggbb / 100 % 100 + rrggbb % 100) / 3;
}

/* ---- text popup ---- */

struct {
    char *result;
    int client;
    gui_util_text_rtn middle_cb;
} text_state;

int text_popup_cb(int pd, const char *name, gui_page_resp_struc *resp);
int text_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_textf_struc text_rec = {20, 1, nullptr, 0, 1, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_e_struc text_buttons[] = {
    elem(GUI_PAGE_E_BUTTON, "ok", 608585, "cbr12", " Ok  ", 0, -1, -1, -1, 33, text_popup_cb, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "middle", 608585, "cbr12", "middle", 1, -1, -1, 33, 66, text_popup_cb, 1, nullptr),
    {}};
gui_page_e_struc text_popup_elem[] = {
    elem(GUI_PAGE_E_LABELS, "label", 608585, "cbr12", nullptr, 0, -1, -3, -1, -2, nullptr, 0, nullptr),
    elem(GUI_PAGE_E_TEXTF, "text", -1, nullptr, nullptr, 1, -1, -3, -3, -1, text_popup_cb, 2, &text_rec),
    elem(GUI_PAGE_E_LABELS, "guide", -1, nullptr, nullptr, 0, -2, -3, -1, -1, nullptr, 0, nullptr),
    elem(GUI_PAGE_E_FORM, "btn_form", 328068, nullptr, nullptr, 0, -2, -1, -1, -1, nullptr, 0, text_buttons),
    {}};
const gui_page_struc text_page = page_desc(text_close_cb);

void text_result_clear()
{
    if (text_state.result)
        GEN_FREE(text_state.result);
    text_state.result = nullptr;
}

int text_popup_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_UTIL_STATUS_ARG);
    const int action = resp->client_data;
    if (action == 2)
        return E_OK;
    gui_page_resp_struc text;
    GEN_RAISE(gui__page_get_resp(pd, "text", &text));
    const char *t = text.r.textf.text ? text.r.textf.text : "";
    int status = E_OK;
    if (action == 0) {
        text_result_clear();
        text_state.result = GEN_STRDUP(t);
        if (!GEN_CHECK(L_PTR(text_state.result)))
            status = GUI_UTIL_STATUS_ALLOC;
        close_page(pd);
    } else if (action == 1 && text_state.middle_cb) {
        status = text_state.middle_cb(text_state.client, t);
        if (status != E_OK) {
            text_result_clear();
            close_page(pd);
        }
    }
    gui__page_free_resp(&text);
    GEN_RAISE(status);
    return E_OK;
}

int text_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    text_result_clear();
    close_page(pd);
    return E_OK;
}

/* Reads an element's response and checks its type; the caller frees it. */
int typed_resp(int pd, const char *name, unsigned int type, gui_page_resp_struc *resp)
{
    GEN_RAISE(gui__page_get_resp(pd, name, resp));
    if (resp->type != (int)type) {
        gui__page_free_resp(resp);
        GEN_ASSERT(resp->type == (int)type, GUI_UTIL_STATUS_ARG);
    }
    return E_OK;
}

} // namespace

/* gui__util_list_popup_do
 *     Opens the list popup under the parent page (or its element) at the
 *     given size (0 or less: natural) and returns at once. A popup whose list
 *     cannot be filled or shown is destroyed; a failed preselection leaves it.
 * Returns 0, 201001 or the page layer's status. */
int gui__util_list_popup_do(int pd, const char *name, const char *const *items, int num_items, int client,
                            const gui_util_list_ext_struc *ext, int width, int height)
{
    return list_popup(pd, name, items, num_items, client, ext, width, height, 0, false);
}

int gui__util_list_popup(int pd, const char *name, const char *const *items, int num_items, int client,
                         const gui_util_list_ext_struc *ext)
{
    return list_popup(pd, name, items, num_items, client, ext, 0, 0, 0, false);
}

/* gui__util_list_popup_ex
 *     As gui__util_list_popup, but the middle button closes the popup after
 *     its routine succeeded (or, without a selection, after the bell). */
int gui__util_list_popup_ex(int pd, const char *name, const char *const *items, int num_items, int client,
                            const gui_util_list_ext_struc *ext)
{
    return list_popup(pd, name, items, num_items, client, ext, 0, 0, 0, true);
}

/* gui__util_list_popup_modal
 *     With the flag the popup is modal and the call returns when it closes. */
int gui__util_list_popup_modal(int pd, const char *name, const char *const *items, int num_items, int client,
                               const gui_util_list_ext_struc *ext, int modal)
{
    return list_popup(pd, name, items, num_items, client, ext, 0, 0, modal ? 1 : 0, false);
}

/* gui__util_list_popup_do_sorted
 *     Sort flag 0 passes the items as they are, 1 a sorted copy of them; any
 *     other flag does nothing and returns 0. */
int gui__util_list_popup_do_sorted(int pd, const char *name, const char *const *items, int num_items, int client,
                                   const gui_util_list_ext_struc *ext, int width, int height, unsigned char sort)
{
    if (sort == 0)
        return gui__util_list_popup_do(pd, name, items, num_items, client, ext, width, height);
    if (sort != 1)
        return E_OK;
    std::vector<const char *> copy;
    GEN_RAISE(sorted_items(items, num_items, copy));
    return gui__util_list_popup_do(pd, name, copy.data(), num_items, client, ext, width, height);
}

int gui__util_list_popup_sorted(int pd, const char *name, const char *const *items, int num_items, int client,
                                const gui_util_list_ext_struc *ext, unsigned char sort)
{
    return gui__util_list_popup_do_sorted(pd, name, items, num_items, client, ext, 0, 0, sort);
}

/* gui__util_list_selection
 *     The selected item texts of a list element joined by ";" in list order,
 *     allocated for the caller; null when nothing is selected. */
int gui__util_list_selection(int pd, const char *name, char **text_p)
{
    GEN_ASSERT(L_PTR(text_p), GUI_UTIL_STATUS_ARG);
    *text_p = nullptr;
    if (gui__x_no_display())
        return E_OK;
    gui_page_resp_struc resp;
    GEN_RAISE(typed_resp(pd, name, GUI_PAGE_E_LIST, &resp));
    if (resp.r.list.num <= 0) {
        gui__page_free_resp(&resp);
        return E_OK;
    }
    size_t total = 0;
    for (int i = 0; i < resp.r.list.num; i++)
        total += STRLEN(resp.r.list.texts[i]) + 1;
    char *text = static_cast<char *>(GEN_MALLOC(total));
    if (!GEN_CHECK(L_PTR(text))) {
        gui__page_free_resp(&resp);
        return GUI_UTIL_STATUS_ALLOC;
    }
    char *p = text;
    for (int i = 0; i < resp.r.list.num; i++) {
        const char *t = resp.r.list.texts[i] ? resp.r.list.texts[i] : "";
        const size_t n = std::strlen(t);
        std::memcpy(p, t, n);
        p += n;
        if (i + 1 < resp.r.list.num)
            *p++ = ';';
    }
    *p = '\0';
    gui__page_free_resp(&resp);
    *text_p = text;
    return E_OK;
}

/* gui__util_color_popup
 *     Opens a grid of colour buttons (the caller's list, sorted in place by
 *     mean percentage, or the default 25 colours) and returns at once; each
 *     chosen colour goes to ok_cb. Returns 0, 201001, 201003 or the page
 *     layer's status. */
int gui__util_color_popup(int pd, const char *name, int client, gui_util_color_ext_struc *ext)
{
    GEN_ASSERT(L_PTR(ext), GUI_UTIL_STATUS_ARG);
    GEN_ASSERT(ext->ok_cb != NULL, GUI_UTIL_STATUS_ARG);
    if (gui__x_no_display())
        return E_OK;
    color_state.ext = ext;
    color_state.client = client;
    color_state.ok_cb = ext->ok_cb;
    color_state.close_cb = ext->close_cb;
    int *colors = L_PTR(ext->color_list) ? ext->color_list : color_default;
    int ci = 0;
    while (colors[ci] >= 0)
        ci++;
    GEN_ASSERT(ci > 0, GUI_UTIL_STATUS_ARG);
    std::stable_sort(colors, colors + ci, [](int a, int b) { return mean_percent(a) < mean_percent(b); });
    const int c = (int)std::sqrt((double)ci);
    const int r = (ci + c - 1) / c;
    const int w = 100 / c, h = 100 / r;
    gui_page_e_struc *cpage = static_cast<gui_page_e_struc *>(GEN_CALLOC((size_t)ci + 1, sizeof(gui_page_e_struc)));
    GEN_ASSERT(L_PTR(cpage), GUI_UTIL_STATUS_ALLOC);
    int n = 0;
    for (int k = 1; k <= r && n < ci; k++)
        for (int j = 1; j <= c && n < ci; j++, n++) {
            gui_page_e_struc &e = cpage[n];
            e = elem(GUI_PAGE_E_BUTTON, "col", colors[n], "cbr14", " ", j > 1 ? 1 : 0, k == 1 ? -1 : -3,
                     k == r ? -1 : (short)(h * k), j == 1 ? -1 : -3, j == c ? -1 : (short)(w * j), color_pick_cb,
                     colors[n], nullptr);
        }
    color_elems[0].ext = cpage;
    int new_pd = -1;
    const int status = gui__page_create_dialog(ext->title, 0, pd, name, 0, 0, 0, 0, 1, &color_page, color_elems,
                                               &new_pd, nullptr, nullptr, 0);
    color_elems[0].ext = nullptr;
    GEN_FREE(cpage);
    GEN_RAISE(status);
    GEN_RAISE(gui__page_show(new_pd));
    return E_OK;
}

/* gui__util_text_popup
 *     A modal popup with a label, a text field (hidden echo when the echo flag
 *     is 0), an optional guide text and an optional middle button. Returns
 *     when the popup closes; *text_p is the accepted text, allocated for the
 *     caller, or null when the popup was closed without "Ok". */
int gui__util_text_popup(int pd, const char *name, const char *title, const char *label, const char *def_text,
                         const char *guide, int client, gui_util_text_rtn middle_cb, const char *middle_label,
                         unsigned char echo, char **text_p)
{
    GEN_ASSERT(L_PTR(label) && L_PTR(title) && L_PTR(text_p), GUI_UTIL_STATUS_ARG);
    GEN_ASSERT(!std::strcmp(text_popup_elem[0].name, "label") && !std::strcmp(text_popup_elem[1].name, "text") &&
                   !std::strcmp(text_popup_elem[2].name, "guide"),
               GUI_UTIL_STATUS_ARG);
    *text_p = nullptr;
    if (gui__x_no_display())
        return E_OK;
    gui_page_e_struc &middle = text_buttons[1];
    if (middle_cb && middle_label) {
        middle.text = middle_label;
        middle.sensitive = 1;
    } else {
        middle.text = "middle";
        middle.sensitive = 0;
    }
    text_popup_elem[2].text = guide ? guide : "";
    text_popup_elem[2].sensitive = guide ? 1 : 0;
    text_popup_elem[0].text = label;
    text_rec.flags = echo ? 0 : 2;
    int new_pd = -1;
    GEN_RAISE(gui__page_create_dialog_ex(title, 0, pd, name, 0, 0, 0, 0, 1, &text_page, text_popup_elem, &new_pd,
                                         nullptr, nullptr, 0, 1));
    if (def_text)
        GEN_RAISE(gui__page_set_text(new_pd, "text", def_text));
    GEN_RAISE(gui__page_set_auto_accept(new_pd, "text", -1));
    text_result_clear();
    text_state.client = client;
    text_state.middle_cb = middle_cb;
    GEN_RAISE(gui__page_show(new_pd));
    *text_p = text_state.result;
    text_state.result = nullptr;
    return E_OK;
}

/* gui__util_get_option
 *     The index of the first chosen option of an option element, -1 when none. */
int gui__util_get_option(int pd, const char *name, int *index_p)
{
    GEN_ASSERT(L_PTR(index_p), GUI_UTIL_STATUS_ARG);
    *index_p = -1;
    if (gui__x_no_display())
        return E_OK;
    gui_page_resp_struc resp;
    GEN_RAISE(typed_resp(pd, name, GUI_PAGE_E_OPTION, &resp));
    if (resp.r.opt.num > 0)
        *index_p = resp.r.opt.opts[0];
    gui__page_free_resp(&resp);
    return E_OK;
}

/* gui__util_get_list_text
 *     The text of the single selected item (at most size characters; a longer
 *     one is reported and cut), empty unless exactly one item is selected. */
int gui__util_get_list_text(int pd, const char *name, char *buf, int size)
{
    GEN_ASSERT(L_PTR(buf) && size >= 0, GUI_UTIL_STATUS_ARG);
    buf[0] = '\0';
    if (gui__x_no_display())
        return E_OK;
    gui_page_resp_struc resp;
    GEN_RAISE(typed_resp(pd, name, GUI_PAGE_E_LIST, &resp));
    if (resp.r.list.num == 1) {
        const char *t = resp.r.list.texts[0] ? resp.r.list.texts[0] : "";
        GEN_CHECK(std::strlen(t) <= (size_t)size);
        std::snprintf(buf, (size_t)size + 1, "%s", t);
    }
    gui__page_free_resp(&resp);
    return E_OK;
}

/* gui__util_get_list_data
 *     The user value of the single selected item, -2147483647 unless exactly
 *     one item is selected. */
int gui__util_get_list_data(int pd, const char *name, int *value_p)
{
    GEN_ASSERT(L_PTR(value_p), GUI_UTIL_STATUS_ARG);
    *value_p = -2147483647;
    if (gui__x_no_display())
        return E_OK;
    gui_page_resp_struc resp;
    GEN_RAISE(typed_resp(pd, name, GUI_PAGE_E_LIST, &resp));
    if (resp.r.list.num == 1)
        *value_p = resp.r.list.data[0];
    gui__page_free_resp(&resp);
    return E_OK;
}

/* gui_xm_text.cpp
 *     Text and list widgets of the GUI layer: whole texts, cursor, selection
 *     and lines of text widgets; list widgets filled from a list record whose
 *     items a filter field hides, so that item positions and widget rows
 *     differ. */
#include "gui.h"

#include <cstring>
#include <vector>

/* ---- text widgets ---- */

/* gui__xm_get_text
 *     The widget's text as a new local 8-bit string (the caller frees it) and
 *     its length. */
int gui__xm_get_text(void *w, char **text_p, int *len_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_XM_STATUS_ARG);
    GEN_RAISE(gui__qt_get_text(w, text_p, len_p));
    return E_OK;
}

int gui__xm_get_string(void *w, char **text_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_XM_STATUS_ARG);
    char *text = nullptr;
    GEN_RAISE(gui__qt_get_text(w, &text, nullptr));
    if (L_PTR(text_p))
        *text_p = text;
    else if (text)
        GEN_FREE(text);
    return E_OK;
}

int gui__xm_set_text(void *w, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_set_text(w, text));
    return E_OK;
}

int gui__xm_append_text(void *w, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_insert_text(w, text, -1));
    return E_OK;
}

int gui__xm_insert_text(void *w, const char *text)
{
    if (gui__x_no_display() || !L_PTR(text))
        return E_OK;
    GEN_RAISE(gui__qt_insert_text(w, text, -2));
    return E_OK;
}

/* gui__xm_text_show_pos
 *     -1 moves view and cursor to the end, 0 to the start. */
int gui__xm_text_show_pos(void *w, int pos)
{
    if (gui__x_no_display() || (pos != -1 && pos != 0))
        return E_OK;
    GEN_RAISE(gui__qt_text_home_end(w, pos == 0 ? 1 : 0));
    return E_OK;
}

int gui__xm_text_get_selection(void *w, int *selected, int *from_index, int *to_index, int *from_line, int *to_line)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_text_get_selection(w, selected, from_index, to_index, from_line, to_line));
    return E_OK;
}

int gui__xm_text_goto_line(void *w, int line, int select)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_text_goto_line(w, line, select));
    return E_OK;
}

int gui__xm_text_get_cursor(void *w, int *line_p, int *column_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(line_p), 1);
    GEN_RAISE(gui__qt_text_get_cursor(w, line_p, column_p));
    return E_OK;
}

/* gui__xm_text_visible_lines
 *     The first and last line in view; -1 and -1 when none is. */
int gui__xm_text_visible_lines(void *w, int *top_p, int *bottom_p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(gui__qt_text_visible_lines(w, top_p, bottom_p));
    return E_OK;
}

/* gui__xm_text_num_lines
 *     The line feeds of the widget's text except among its last two
 *     characters. */
int gui__xm_text_num_lines(void *w, int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), GUI_XM_STATUS_ARG);
    *count_p = 0;
    if (gui__x_no_display())
        return E_OK;
    char *text = nullptr;
    int len = 0;
    GEN_RAISE(gui__xm_get_text(w, &text, &len));
    const int n = text ? (int)std::strlen(text) : 0;
    for (int i = 0; i < n - 2; i++)
        if (text[i] == '\n')
            (*count_p)++;
    if (text)
        GEN_FREE(text);
    return E_OK;
}

/* gui__xm_text_count_lines
 *     The line feeds among the characters before the position; the column
 *     is the number of characters since the last line feed (-1 right after
 *     one). */
int gui__xm_text_count_lines(const char *text, int pos, int *column_p)
{
    int lines = 0;
    int column = 0;
    int chars = 0;
    for (const char *p = text; L_PTR(text) && *p && chars < pos; chars++) {
        if (*p == '\n') {
            lines++;
            column = -1;
        } else {
            column++;
        }
        const int len = gen__i18n_char_len(p);
        p += len > 0 ? len : 1;
    }
    if (L_PTR(column_p))
        *column_p = column == -1 ? -1 : column;
    return lines;
}

/* gui__xm_text_line_offset
 *     The characters before the first character of a line (from 0); -1 for
 *     an invalid text or a negative line. */
int gui__xm_text_line_offset(const char *text, int line)
{
    GEN_ASSERT(L_PTR(text) && line >= 0, -1);
    int offset = 0;
    for (const char *p = text; line > 0 && *p; p++, offset++)
        if (*p == '\n')
            line--;
    return offset;
}

/* gui__xm_text_get_lines
 *     Copies the lines from..to of the widget's text into one new buffer with
 *     each line feed made a terminating zero, and the start of each line in a
 *     new array; the caller frees both. Returns 0 or 31001. */
int gui__xm_text_get_lines(void *w, int from, int to, char **data_p, int **starts_p, int *count_p)
{
    GEN_ASSERT(L_PTR(data_p) && L_PTR(starts_p) && L_PTR(count_p) && from >= 0 && to >= from,
               GUI_XM_STATUS_ARG);
    *data_p = nullptr;
    *starts_p = nullptr;
    *count_p = 0;
    char *text = nullptr;
    int len = 0;
    if (gui__xm_get_text(w, &text, &len) != E_OK || text == nullptr)
        text = nullptr;
    GEN_ASSERT(text != NULL, GUI_XM_STATUS_ARG);
    const int begin = gui__xm_text_line_offset(text, from);
    const int end = gui__xm_text_line_offset(text, to + 1);
    const int size = end - begin;
    char *data = (char *)GEN_MALLOC(size + 1);
    int *starts = (int *)GEN_MALLOC((to - from + 1) * (int)sizeof(int));
    if (!GEN_CHECK(data != NULL && starts != NULL)) {
        GEN_FREE(text);
        if (data)
            GEN_FREE(data);
        if (starts)
            GEN_FREE(starts);
        return GUI_XM_STATUS_ARG;
    }
    std::memcpy(data, text + begin, (size_t)size);
    data[size] = '\0';
    GEN_FREE(text);
    int count = 0;
    if (size > 0)
        starts[count++] = 0;
    for (int i = 0; i < size; i++)
        if (data[i] == '\n') {
            data[i] = '\0';
            if (i + 1 < size && count < to - from + 1)
                starts[count++] = i + 1;
        }
    *data_p = data;
    *starts_p = starts;
    *count_p = count;
    return E_OK;
}

/* ---- list widgets ---- */

namespace {

/* The current text of the list's filter field, or null. */
char *filter_text(const gui_xm_list_struc *list)
{
    char *filter = nullptr;
    if (L_PTR(list->filter))
        gui__qt_get_text(list->filter, &filter, nullptr);
    return filter;
}

/* The row of an item: the number of shown items before it. */
int row_of(const gui_xm_list_struc *list, int pos)
{
    int row = 0;
    for (int i = 0; i < pos && i < list->count; i++)
        if (list->items[i].shown)
            row++;
    return row;
}

} // namespace

int gui__xm_list_clear(void *w)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w), GUI_XM_STATUS_ARG);
    GEN_RAISE(gui__qt_list_clear(w));
    return E_OK;
}

/* gui__xm_list_fill
 *     Refills the widget with the translations of the items that pass the
 *     filter field's text, in list order, and marks them shown. */
int gui__xm_list_fill(void *w, gui_xm_list_struc *list)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w) && L_PTR(list), GUI_XM_STATUS_ARG);
    GEN_RAISE(gui__qt_list_clear(w));
    char *filter = filter_text(list);
    std::vector<const char *> rows;
    for (int i = 0; i < list->count; i++) {
        gui_xm_list_item_struc &it = list->items[i];
        it.shown = L_PTR(list->filter) ? gen__str_match(it.text, filter) : 1;
        if (it.shown)
            rows.push_back(gen__nls_nlst(it.text));
    }
    if (filter)
        GEN_FREE(filter);
    if (!rows.empty())
        GEN_RAISE(gui__qt_list_add_items(w, rows.data(), (int)rows.size()));
    return E_OK;
}

/* gui__xm_list_add_last
 *     Shows the item just appended to the record when it passes the filter. */
int gui__xm_list_add_last(void *w, gui_xm_list_struc *list)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(list) && list->count > 0, GUI_XM_STATUS_ARG);
    gui_xm_list_item_struc &it = list->items[list->count - 1];
    char *filter = filter_text(list);
    it.shown = L_PTR(list->filter) ? gen__str_match(it.text, filter) : 1;
    if (filter)
        GEN_FREE(filter);
    if (it.shown)
        GEN_RAISE(gui__qt_list_insert_item(w, gen__nls_nlst(it.text), -1));
    return E_OK;
}

/* gui__xm_list_select_pos
 *     Selects or deselects the row of an item position (-1: all rows); an
 *     item without a row changes nothing. Without the notify flag no
 *     callback runs. */
int gui__xm_list_select_pos(void *w, const gui_xm_list_struc *list, int pos, int select, int notify)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(list), GUI_XM_STATUS_ARG);
    GEN_ASSERT((pos >= -1 && pos < list->count), GUI_XM_STATUS_ARG);
    if (pos >= 0 && !list->items[pos].shown)
        return E_OK;
    GEN_RAISE(gui__qt_list_select(w, pos < 0 ? -1 : row_of(list, pos), select, notify));
    return E_OK;
}

/* gui__xm_list_show_pos
 *     Scrolls the row of an item position to the top (0), the middle (1) or
 *     the bottom (2); a position outside the list shows the last row. */
int gui__xm_list_show_pos(void *w, const gui_xm_list_struc *list, int pos, int mode)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(list), GUI_XM_STATUS_ARG);
    const bool inside = pos >= 0 && pos < list->count;
    GEN_RAISE(gui__qt_list_scroll(w, row_of(list, inside ? pos : list->count), inside ? mode : 2));
    return E_OK;
}

/* gui__xm_list_find
 *     The first row whose text equals the text (-1 without one), selected
 *     with the flag. Returns 0 or 31001. */
int gui__xm_list_find(void *w, const gui_xm_list_struc *list, const char *text, int unused1, int unused2, int select,
                      int *row_p)
{
    (void)unused1;
    (void)unused2;
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(L_PTR(w) && L_PTR(list) && L_PTR(row_p), GUI_XM_STATUS_ARG);
    *row_p = -1;
    if (STREMPTY(text) || list->count <= 0)
        return E_OK;
    if (select) {
        GEN_RAISE(gui__qt_list_select_text(w, text, 1, row_p));
        return E_OK;
    }
    char **rows = nullptr;
    int num = 0;
    GEN_RAISE(gui__qt_list_get_items(w, 0, &rows, &num));
    for (int i = 0; i < num; i++)
        if (std::strcmp(rows[i], text) == 0) {
            *row_p = i;
            break;
        }
    if (rows)
        gui__qt_list_free_items(rows);
    return E_OK;
}

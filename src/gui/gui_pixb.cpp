/* gui_pixb.cpp
 *     Pixmap button boxes: icons with titles laid out in rows of equal cells
 *     in a drawing area, scrolled by whole rows, armed while pressed, selected
 *     by clicks, reported to the caller's selection and activation routines. */
#include "gui.h"

#include <cstdio>
#include <cstring>

// Handles start at 1: num_pixbs begins here, so slot 0 is allocated with the first block but never
// handed out.
#define MIN_BID 1

namespace
{

/* The box's own copy of an element. */
struct gui_pixb_elem_struc {
    // The caller's record, with each name cut to fit and terminated by copy_name.
    gui_pixb_u_elem_struc u;
    int selected;
    // Set by layout: 1 only for elements on rows first_row through the last shown row; draw_elem
    // and hit skip the others.
    int shown;
    // y is set so that an element shorter than its cell sits on the cell's lower edge.
    int x, y;          /* window position of the pixmap's top-left corner */
    // Used for hit tests and for the highlight and selection frames, which ignore the title.
    int pm_w, pm_h;    /* the larger of the two pixmaps */
    // height is pm_h plus the title's height plus 3, e.g. 32 + 14 + 3 = 49.
    int width, height; /* with the title */
};

struct gui_pixb_struc {
    // CHECK_BID rejects a record whose gd is -1, so destroyed boxes fail every call except
    // gui__pixb_destroy.
    int gd; /* -1: a free record */
    int udata;
    void *draw_area, *scroll_bar, *parent;
    int caller_value;
    int bg_color, highlight_color, sel_color;
    // Index of the pressed element, -1 for none; it is checked against num_elem before use because
    // the element list can shrink while it is set.
    int armed;
    // Taken from the element with the longest title, so all cells share one size.
    int cell_w, cell_h;
    // first_row is the scroll offset in rows; layout keeps it between 0 and rows - shown_rows.
    int rows, shown_rows, first_row;
    gui_pixb_elem_struc *elems;
    int num_elem;
    gui_pixb_select_rtn select_cb;
    gui_pixb_activate_rtn activate_cb;
};

// The table grows in steps of 10; num_pixbs only ever increases, so a destroyed box's handle is
// never given out again.
gui_pixb_struc *pixbs = nullptr;
int num_pixbs = MIN_BID;
int cap_pixbs = 0;

#define CHECK_BID(bid) GEN_ASSERT((bid) >= MIN_BID && (bid) < num_pixbs && pixbs[bid].gd != -1, GUI_PIXB_STATUS_ARG)

/* Copies a name of at most 64 characters, reporting and cutting a longer one. */
void copy_name(char (&dst)[GUI_PIXB_NAME_LEN + 1], const char (&src)[GUI_PIXB_NAME_LEN + 1])
{
    // A source without a terminator in its array is reported, then cut to its first
    // GUI_PIXB_NAME_LEN characters by the copy below.
    const bool fits = std::memchr(src, 0, sizeof(src)) != nullptr;
    GEN_CHECK(fits);
    std::memcpy(dst, src, GUI_PIXB_NAME_LEN);
    dst[GUI_PIXB_NAME_LEN] = '\0';
}

void copy_elem(gui_pixb_elem_struc *dst, const gui_pixb_u_elem_struc *src)
{
    // Clears selection, shown state and geometry before the caller's record is copied in.
    std::memset(dst, 0, sizeof(*dst));
    dst->u = *src;
    copy_name(dst->u.pixmap, src->pixmap);
    copy_name(dst->u.arm_pixmap, src->arm_pixmap);
    copy_name(dst->u.title, src->title);
    copy_name(dst->u.font, src->font);
}

void *read_pixmap(const char *name, const gui_pixb_u_elem_struc &u, int *w, int *h)
{
    *w = *h = 0;
    // An empty name gives no pixmap and sizes of 0.
    if (name[0] == '\0')
        return nullptr;
    return gui__x_read_pixmap_colors(name, u.color_b, u.color_a, w, h);
}

/* The sizes of an element: the larger of its two pixmaps, and with its title. */
void measure(gui_pixb_elem_struc *e)
{
    int w1, h1, w2, h2;
    // Both pixmaps are read only for their sizes; the results are not kept.
    read_pixmap(e->u.pixmap, e->u, &w1, &h1);
    read_pixmap(e->u.arm_pixmap, e->u, &w2, &h2);
    e->pm_w = w1 > w2 ? w1 : w2;
    e->pm_h = h1 > h2 ? h1 : h2;
    int tw = 0, th = 0;
    if (e->u.title[0])
        gui__x_text_extent(e->u.font, gen__nls_nlst(e->u.title), &tw, &th);
    e->width = e->pm_w > tw ? e->pm_w : tw;
    e->height = e->pm_h + th + 3;
}

/* Lays the box out in the window: cells, rows, the shown rows, each
 * element's place, and the scroll bar. */
int layout(gui_pixb_struc *b)
{
    // With no elements nothing is laid out and the earlier rows and cells stay as they were.
    if (b->num_elem == 0)
        return E_OK;
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(b->gd, &W, &H));
    // Finds the longest title by strlen; on a tie the earlier element wins.
    int longest = 0;
    size_t longest_len = 0;
    for (int i = 0; i < b->num_elem; i++) {
        const size_t n = std::strlen(b->elems[i].u.title);
        if (i == 0 || n > longest_len) {
            longest = i;
            longest_len = n;
        }
    }
    // A copy is measured so that the real element is measured in its turn in the loop below.
    gui_pixb_elem_struc probe = b->elems[longest];
    measure(&probe);
    b->cell_w = probe.width;
    b->cell_h = probe.height;
    // A window narrower than 20 pixels shows nothing at all.
    if (W - 20 < 0) {
        for (int i = 0; i < b->num_elem; i++)
            b->elems[i].shown = 0;
        return E_OK;
    }
    // A 20-pixel margin, then cells with 20-pixel gaps: W = 300 and cell_w = 60 give 280 / 80 = 3
    // columns.
    int columns = (W - 20) / (b->cell_w + 20);
    if (columns == 0)
        columns = 1;
    // Rounds up: 7 elements in 3 columns make 3 rows.
    b->rows = (b->num_elem + columns - 1) / columns;
    // H = 200 and cell_h = 50 give 180 / 70 = 2 rows that fit, so with 3 rows range is 1.
    const int fit = (H - 20) / (b->cell_h + 20);
    int range = b->rows - fit;
    if (range < 0)
        range = 0;
    int shown = b->cell_h == 0 ? 0 : fit;
    if (shown > b->rows)
        shown = b->rows;
    if (shown < 0)
        shown = 0;
    b->shown_rows = shown;
    // Pulls first_row back so the shown rows end at the last row, then not below 0.
    if (b->first_row + b->shown_rows > b->rows)
        b->first_row = b->rows - b->shown_rows;
    if (b->first_row < 0)
        b->first_row = 0;
    // Index of the last shown row: first_row 1 with 2 shown rows of 3 gives 2.
    const int last = (b->first_row + b->shown_rows < b->rows ? b->first_row + b->shown_rows : b->rows) - 1;
    for (int i = 0; i < b->num_elem; i++) {
        gui_pixb_elem_struc *e = &b->elems[i];
        const gui_pixb_elem_struc *prev = i > 0 ? &b->elems[i - 1] : nullptr;
        // Only the pixmap name is compared; a neighbour with the same name takes the previous
        // element's sizes, title height included.
        if (prev && std::strcmp(prev->u.pixmap, e->u.pixmap) == 0) {
            e->pm_w = prev->pm_w;
            e->pm_h = prev->pm_h;
            e->width = prev->width;
            e->height = prev->height;
        } else {
            measure(e);
        }
        // With 3 columns, element 4 lands in column 1 of row 1.
        const int column = i % columns, row = i / columns;
        e->x = column * (b->cell_w + 20) + 20;
        // Rows above first_row get negative positions; they are hidden by shown.
        e->y = (row - b->first_row) * (b->cell_h + 20) + 20 + b->cell_h - e->height;
        e->shown = row >= b->first_row && row <= last;
    }
    if (L_PTR(b->scroll_bar)) {
        // The scroll bar runs from 0 to range, stands at first_row and pages by the shown rows.
        const gui_xm_res_pair pairs[3] = {{"maxValue", range}, {"value", b->first_row}, {"pageStep", b->shown_rows}};
        gui__xm_set_values(b->scroll_bar, nullptr, pairs, 3);
    }
    return E_OK;
}

/* A rectangle given in window pixels (top-left corner, y downward). */
int win_rect(int gd, int H, int x, int y, int w, int h, int flags)
{
    // Hands the drawing layer H - y - h for the lower edge: H = 200, y = 20, h = 50 give 130.
    return gui__x_rect(gd, x, H - y - h, w, h, flags);
}

/* Draws one element of a shown row. */
int draw_elem(gui_pixb_struc *b, int i)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(i >= 0 && i < b->num_elem, GUI_PIXB_STATUS_ARG);
    const gui_pixb_elem_struc *e = &b->elems[i];
    if (!e->shown)
        return E_OK;
    const int gd = b->gd;
    int H = 0;
    GEN_RAISE(gui__x_get_size(gd, nullptr, &H));
    GEN_RAISE(gui__x_set_fg_color(gd, b->bg_color));
    // Draws in the background colour the rectangle 5 pixels out on each side, outside the
    // highlight (1) and selection (3) frames.
    GEN_RAISE(win_rect(gd, H, e->x - 5, e->y - 5, e->width + 10, e->height + 10, 2));
    int pw = 0, ph = 0;
    // The armed element shows its arm pixmap, every other one its normal pixmap.
    void *pixmap = read_pixmap(b->armed == i ? e->u.arm_pixmap : e->u.pixmap, e->u, &pw, &ph);
    GEN_ASSERT(L_PTR(pixmap), GUI_PIXB_STATUS_ARG);
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    if (e->u.highlight) {
        GEN_RAISE(gui__x_set_fg_color(gd, b->highlight_color));
        GEN_RAISE(win_rect(gd, H, e->x - 1, e->y - 1, e->pm_w + 2, e->pm_h + 2, 1));
    }
    if (e->selected) {
        GEN_RAISE(gui__x_set_fg_color(gd, b->sel_color));
        GEN_RAISE(win_rect(gd, H, e->x - 3, e->y - 3, e->pm_w + 6, e->pm_h + 6, 1));
    }
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    // The pixmap's top edge converted from window y.
    GEN_RAISE(gui__x_pixmap(gd, e->x, H - e->y, pixmap, pw, ph, 0));
    if (e->u.title[0]) {
        GEN_RAISE(gui__x_set_fg_color(gd, e->u.title_color));
        if (e->u.font[0])
            GEN_RAISE(gui__x_set_font(gd, e->u.font));
        // The title is placed 3 pixels below the pixmap, matching the height measured in measure.
        GEN_RAISE(gui__x_text_nls(gd, e->x, H - (e->y + e->pm_h + 3), e->u.title, 1, 1));
    }
    return E_OK;
}

int redraw(gui_pixb_struc *b)
{
    if (gui__x_no_display())
        return E_OK;
    const int gd = b->gd;
    // Clears the whole area and sets the limits to the window's pixels before layout, then draws
    // only the shown rows.
    GEN_RAISE(gui__x_clear(gd, gui__x_color_pixel(b->bg_color)));
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(gd, &W, &H));
    const int box[4] = {0, 0, W, H};
    GEN_RAISE(gui__x_set_limits(gd, box));
    GEN_RAISE(layout(b));
    for (int i = 0; i < b->num_elem; i++)
        if (b->elems[i].shown)
            GEN_RAISE(draw_elem(b, i));
    gui__x_process_events();
    return E_OK;
}

/* The first element whose title equals the title, or without a title whose
 * user data equals the key (-1 matches nothing); -1 when none. */
int find(const gui_pixb_struc *b, const char *title, int key)
{
    for (int i = 0; i < b->num_elem; i++) {
        // With a title the key is ignored; without one an element matches by user data, and a key
        // of -1 matches none.
        if (title ? gen__str_cmp(b->elems[i].u.title, title) == 0 : key != -1 && b->elems[i].u.udata == key)
            return i;
    }
    return -1;
}

/* Sets an element's selected state (mode 0 off, 1 on, 2 the opposite),
 * draws it and tells the selection routine. */
int set_selected(int bid, int i, int mode)
{
    gui_pixb_struc *b = &pixbs[bid];
    GEN_ASSERT(i >= 0 && i < b->num_elem, GUI_PIXB_STATUS_ARG);
    gui_pixb_elem_struc *e = &b->elems[i];
    if (!e->u.selectable)
        return E_OK;
    // Mode 2 toggles; 0 clears; any other value selects.
    const int state = mode == 2 ? !e->selected : mode != 0;
    // An unchanged state neither draws nor calls the selection routine, so bulk changes report
    // only the elements that change.
    if (state == e->selected)
        return E_OK;
    e->selected = state;
    GEN_RAISE(draw_elem(b, i));
    if (L_PTR(b->select_cb)) {
        // The routine gets a copy of the title, not a pointer into the element array.
        char title[GUI_PIXB_NAME_LEN + 1];
        std::snprintf(title, sizeof(title), "%s", e->u.title);
        GEN_RAISE(b->select_cb(bid, title, e->u.udata, state));
    }
    return E_OK;
}

int select_all(int bid, int mode)
{
    for (int i = 0; i < pixbs[bid].num_elem; i++)
        GEN_RAISE(set_selected(bid, i, mode));
    return E_OK;
}

/* The first shown element whose pixmap holds the window point, edges
 * included; -1 when none. */
int hit(const gui_pixb_struc *b, int px, int py)
{
    // Only the pixmap's rectangle counts; a click on the title hits nothing.
    for (int i = 0; i < b->num_elem; i++) {
        const gui_pixb_elem_struc *e = &b->elems[i];
        if (e->shown && px >= e->x && px <= e->x + e->pm_w && py >= e->y && py <= e->y + e->pm_h)
            return i;
    }
    return -1;
}

/* Lays out and redraws, or with a window narrower than 20 pixels draws only
 * the one element. */
int redraw_after_change(gui_pixb_struc *b, int i)
{
    int W = 0;
    GEN_RAISE(gui__x_get_size(b->gd, &W, nullptr));
    // Below 20 pixels layout shows nothing, so only the changed element is drawn.
    if (W < 20)
        return draw_elem(b, i);
    return redraw(b);
}

} // namespace

/* gui__pixb_create
 *     A new box on a drawing descriptor and its widgets. Writes the handle;
 *     returns 0 or 38001. */
int gui__pixb_create(int caller_value, int gd, void *draw_area, void *scroll_bar, void *parent,
                     const gui_pixb_u_struc *routines, int udata, int bg_color, int highlight_color, int sel_color,
                     int *bid_p)
{
    GEN_ASSERT(L_PTR(draw_area) && L_PTR(scroll_bar) && L_PTR(parent) && L_PTR(routines) && L_PTR(bid_p),
               GUI_PIXB_STATUS_ARG);
    GEN_ASSERT(gd >= 0, GUI_PIXB_STATUS_ARG);
    // Grows by 10 records, each marked free with gd -1.
    if (num_pixbs >= cap_pixbs) {
        void *_new_buf = GEN_REALLOC(pixbs, (size_t)(cap_pixbs + 10) * sizeof(gui_pixb_struc));
        GEN_ASSERT(L_PTR(_new_buf), GUI_PIXB_STATUS_ARG);
        pixbs = static_cast<gui_pixb_struc *>(_new_buf);
        for (int i = cap_pixbs; i < cap_pixbs + 10; i++) {
            std::memset(&pixbs[i], 0, sizeof(pixbs[i]));
            pixbs[i].gd = -1;
        }
        cap_pixbs += 10;
    }
    const int bid = num_pixbs;
    gui_pixb_struc *b = &pixbs[bid];
    std::memset(b, 0, sizeof(*b));
    b->gd = gd;
    b->udata = udata;
    b->draw_area = draw_area;
    b->scroll_bar = scroll_bar;
    b->parent = parent;
    b->caller_value = caller_value;
    // Without an explicit style the caller's background is replaced by the fixed value 999999.
    b->bg_color = gui__qt_explicit_style() ? bg_color : 999999;
    b->highlight_color = highlight_color;
    b->sel_color = sel_color;
    b->armed = -1;
    b->select_cb = routines->select_cb;
    b->activate_cb = routines->activate_cb;
    num_pixbs++;
    // If this fails the record already counts as in use and *bid_p is left unwritten.
    GEN_RAISE(gui__x_set_bg_color(gd, b->bg_color));
    *bid_p = bid;
    return E_OK;
}

int gui__pixb_destroy(int bid)
{
    // An unknown or already destroyed handle is accepted and nothing is done.
    if (!(bid >= MIN_BID && bid < num_pixbs && pixbs[bid].gd != -1))
        return E_OK;
    gui_pixb_struc *b = &pixbs[bid];
    if (b->elems)
        GEN_FREE(b->elems);
    // The record is cleared and marked free; its slot is not reused.
    std::memset(b, 0, sizeof(*b));
    b->gd = -1;
    return E_OK;
}

/* gui__pixb_set_elems
 *     Replaces the elements by copies of the caller's and redraws. With keep
 *     selection the selected titles stay selected where they are now. */
int gui__pixb_set_elems(int bid, const gui_pixb_u_elem_struc *elems, int count, int keep_selection, int first_row)
{
    CHECK_BID(bid);
    GEN_ASSERT(count >= 0 && first_row >= 0 && (count == 0 || L_PTR(elems)), GUI_PIXB_STATUS_ARG);
    gui_pixb_struc *b = &pixbs[bid];
    gui_pixb_elem_struc *fresh = nullptr;
    if (count > 0) {
        fresh = static_cast<gui_pixb_elem_struc *>(GEN_MALLOC((size_t)count * sizeof(gui_pixb_elem_struc)));
        GEN_ASSERT(L_PTR(fresh), GUI_PIXB_STATUS_ARG);
        for (int i = 0; i < count; i++)
            copy_elem(&fresh[i], &elems[i]);
    }
    // A selected title stays selected at the same index when the new element there has that title;
    // otherwise every new element with that title is selected, and only selectable ones take it.
    // No selection routine is called.
    if (keep_selection) {
        for (int j = 0; j < b->num_elem; j++) {
            if (!b->elems[j].selected)
                continue;
            const char *title = b->elems[j].u.title;
            if (j < count && std::strcmp(fresh[j].u.title, title) == 0) {
                fresh[j].selected = fresh[j].u.selectable ? 1 : 0;
                continue;
            }
            for (int i = 0; i < count; i++)
                if (std::strcmp(fresh[i].u.title, title) == 0)
                    fresh[i].selected = fresh[i].u.selectable ? 1 : 0;
        }
    } else {
        // Without keep selection the caller's first row is used; with it the scroll position
        // stays.
        b->first_row = first_row;
    }
    if (b->elems)
        GEN_FREE(b->elems);
    b->elems = fresh;
    b->num_elem = count;
    // The armed index refers to the old elements, so it is dropped.
    b->armed = -1;
    GEN_RAISE(redraw(b));
    return E_OK;
}

/* gui__pixb_redraw
 *     Clears the area, lays the box out in the window's pixels and draws the
 *     elements of the shown rows. */
int gui__pixb_redraw(int bid)
{
    CHECK_BID(bid);
    GEN_RAISE(redraw(&pixbs[bid]));
    return E_OK;
}

/* gui__pixb_scroll
 *     Takes the scroll bar's value as the first shown row and redraws. */
int gui__pixb_scroll(int bid)
{
    CHECK_BID(bid);
    gui_pixb_struc *b = &pixbs[bid];
    int value = 0;
    const gui_qt_prop_query_struc q = {"value", &value};
    GEN_RAISE(gui__qt_get_property(b->scroll_bar, &q, 1));
    // Any value is accepted here; layout clamps it to the rows that exist.
    b->first_row = value;
    GEN_RAISE(redraw(b));
    return E_OK;
}

int gui__pixb_get_start_row(int bid, int *row_p)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(row_p), GUI_PIXB_STATUS_ARG);
    *row_p = pixbs[bid].first_row;
    return E_OK;
}

int gui__pixb_get_user_data(int bid, int *udata_p)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(udata_p), GUI_PIXB_STATUS_ARG);
    *udata_p = pixbs[bid].udata;
    return E_OK;
}

int gui__pixb_get_selected(int bid, int *count_p, char ***titles_p, int **udata_p)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(count_p) && L_PTR(titles_p) && L_PTR(udata_p), GUI_PIXB_STATUS_ARG);
    *count_p = 0;
    *titles_p = nullptr;
    *udata_p = nullptr;
    const gui_pixb_struc *b = &pixbs[bid];
    int n = 0;
    for (int i = 0; i < b->num_elem; i++)
        n += b->elems[i].selected ? 1 : 0;
    if (n == 0)
        return E_OK;
    // The caller owns both arrays and each title; on any failed allocation everything made so far
    // is freed and an error is returned.
    char **titles = static_cast<char **>(GEN_CALLOC(n, sizeof(char *)));
    int *data = static_cast<int *>(GEN_MALLOC((size_t)n * sizeof(int)));
    bool ok = L_PTR(titles) && L_PTR(data);
    for (int i = 0, k = 0; ok && i < b->num_elem; i++) {
        if (!b->elems[i].selected)
            continue;
        titles[k] = GEN_STRDUP(b->elems[i].u.title);
        data[k] = b->elems[i].u.udata;
        ok = L_PTR(titles[k]);
        k++;
    }
    if (!ok) {
        for (int k = 0; titles && k < n; k++)
            if (titles[k])
                GEN_FREE(titles[k]);
        if (titles)
            GEN_FREE(titles);
        if (data)
            GEN_FREE(data);
    }
    GEN_ASSERT(ok, GUI_PIXB_STATUS_ARG);
    *count_p = n;
    *titles_p = titles;
    *udata_p = data;
    return E_OK;
}

/* gui__pixb_input
 *     A press arms the element under the pointer (a double click or another
 *     button activates); a release disarms, then selects with the first
 *     button (Shift adds, Control toggles, empty space clears) or activates
 *     with another button. */
int gui__pixb_input(int bid, const gui_page_event_struc *event, int clicks)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(event), GUI_PIXB_STATUS_ARG);
    gui_pixb_struc *b = &pixbs[bid];
    // Only types 4 (press) and 5 (release) are handled; all other events are ignored.
    if (event->type != 4 && event->type != 5)
        return E_OK;
    const int i = hit(b, event->x, event->y);
    char title[200] = "";
    int udata = -1;
    if (i >= 0) {
        std::snprintf(title, sizeof(title), "%s", b->elems[i].u.title);
        udata = b->elems[i].u.udata;
    }
    if (event->type == 4) {
        // A single press on an element arms it and redraws the element that was armed before.
        if (clicks == 1 && i >= 0) {
            const int prev = b->armed;
            b->armed = i;
            if (prev >= 0 && prev != i && prev < b->num_elem)
                GEN_RAISE(draw_elem(b, prev));
            GEN_RAISE(draw_elem(b, i));
        }
        // A single press of button 1 stops here; a double click or any other button calls the
        // activation routine with the click count, and with a null title and user data -1 off the
        // elements.
        if (event->button == 1 && clicks <= 1)
            return E_OK;
        if (L_PTR(b->activate_cb))
            GEN_RAISE(b->activate_cb(bid, i >= 0 ? title : nullptr, udata, event, clicks));
        return E_OK;
    }
    // Every release disarms first.
    GEN_RAISE(gui__pixb_disarm(bid));
    if (event->button == 1) {
        // Without Shift (1) or Control (4) all elements are deselected first, so a click on empty
        // space clears the selection.
        if (!(event->state & (1 | 4)))
            GEN_RAISE(select_all(bid, 0));
        if (i >= 0 && i < pixbs[bid].num_elem)
            GEN_RAISE(set_selected(bid, i, (event->state & 4) ? 2 : 1));
        return E_OK;
    }
    b = &pixbs[bid];
    if (L_PTR(b->activate_cb))
        GEN_RAISE(b->activate_cb(bid, i >= 0 ? title : nullptr, udata, event, 0));
    return E_OK;
}

int gui__pixb_select_elem(int bid, const char *title, int key, int mode)
{
    CHECK_BID(bid);
    // A title or key that matches nothing is not an error.
    const int i = find(&pixbs[bid], title, key);
    if (i >= 0)
        GEN_RAISE(set_selected(bid, i, mode));
    return E_OK;
}

int gui__pixb_select_all(int bid, int mode)
{
    CHECK_BID(bid);
    GEN_RAISE(select_all(bid, mode));
    return E_OK;
}

/* gui__pixb_select_wild
 *     Selects exactly the elements whose titles match the filter; *count_p is
 *     the number of matching titles. */
int gui__pixb_select_wild(int bid, const char *wildcard, int *count_p)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(count_p), GUI_PIXB_STATUS_ARG);
    *count_p = 0;
    // Clears everything first; the count includes matches that are not selectable and so stay
    // unselected.
    GEN_RAISE(select_all(bid, 0));
    for (int i = 0; i < pixbs[bid].num_elem; i++) {
        if (!gen__str_match(pixbs[bid].elems[i].u.title, wildcard))
            continue;
        (*count_p)++;
        GEN_RAISE(set_selected(bid, i, 1));
    }
    return E_OK;
}

int gui__pixb_add_elem(int bid, const gui_pixb_u_elem_struc *elem)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(elem), GUI_PIXB_STATUS_ARG);
    gui_pixb_struc *b = &pixbs[bid];
    // Grows the array by exactly one element each call.
    void *_new_buf = GEN_REALLOC(b->elems, (size_t)(b->num_elem + 1) * sizeof(gui_pixb_elem_struc));
    GEN_ASSERT(L_PTR(_new_buf), GUI_PIXB_STATUS_ARG);
    b->elems = static_cast<gui_pixb_elem_struc *>(_new_buf);
    copy_elem(&b->elems[b->num_elem], elem);
    b->num_elem++;
    GEN_RAISE(layout(b));
    GEN_RAISE(redraw_after_change(b, b->num_elem - 1));
    return E_OK;
}

int gui__pixb_replace_elem(int bid, const char *title, int key, const gui_pixb_u_elem_struc *elem)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(elem), GUI_PIXB_STATUS_ARG);
    gui_pixb_struc *b = &pixbs[bid];
    const int i = find(b, title, key);
    GEN_ASSERT(i >= 0, GUI_PIXB_STATUS_ARG);
    // The selection survives the replacement; highlight and everything else come from the new
    // record.
    const int selected = b->elems[i].selected;
    copy_elem(&b->elems[i], elem);
    b->elems[i].selected = selected;
    GEN_RAISE(layout(b));
    GEN_RAISE(redraw_after_change(b, i));
    return E_OK;
}

int gui__pixb_remove_elem(int bid, const char *title, int key)
{
    CHECK_BID(bid);
    gui_pixb_struc *b = &pixbs[bid];
    const int i = find(b, title, key);
    GEN_ASSERT(i >= 0, GUI_PIXB_STATUS_ARG);
    // Shifts the later elements down one place, so their indexes drop by one; the armed index is
    // reset for that reason.
    std::memmove(&b->elems[i], &b->elems[i + 1], (size_t)(b->num_elem - i - 1) * sizeof(gui_pixb_elem_struc));
    b->num_elem--;
    b->armed = -1;
    GEN_RAISE(layout(b));
    GEN_RAISE(redraw(b));
    return E_OK;
}

int gui__pixb_set_highlight(int bid, const char *title, int key, int value)
{
    CHECK_BID(bid);
    gui_pixb_struc *b = &pixbs[bid];
    const int i = find(b, title, key);
    if (i < 0)
        return E_OK;
    // Only this element is drawn again; nothing is laid out.
    b->elems[i].u.highlight = value;
    GEN_RAISE(draw_elem(b, i));
    return E_OK;
}

int gui__pixb_disarm(int bid)
{
    CHECK_BID(bid);
    gui_pixb_struc *b = &pixbs[bid];
    const int i = b->armed;
    if (i < 0)
        return E_OK;
    b->armed = -1;
    // The armed index may lie beyond the elements after they shrink; then only the flag is
    // cleared.
    if (i < b->num_elem)
        GEN_RAISE(draw_elem(b, i));
    return E_OK;
}

int gui__pixb_find_elem(int bid, const char *title, int key, int *index_p)
{
    CHECK_BID(bid);
    GEN_ASSERT(L_PTR(index_p), GUI_PIXB_STATUS_ARG);
    *index_p = find(&pixbs[bid], title, key);
    return E_OK;
}

/* gui_hist.cpp
 *     The histogram element: a drawing area and a scroll bar of a page drawn
 *     as a bar chart of named columns scaled to the largest value, scrolled by
 *     whole columns, with columns selected by the mouse. Records are addressed
 *     by handles from 10000. */
#include "gui.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each record holds one histogram; records live in the growable array hists, and a record is in
// use only while busy is 1.
struct hist_struc {
    unsigned char busy;
    // The record's handle, its index plus GUI_HIST_BASE; the page callbacks carry it as client
    // data instead of a pointer, because gui__hist_create may reallocate hists and move every
    // record.
    int ghd;
    struct {
        int parent_pd;
        char da_name[33];
        void *da;
        // Graphics descriptor of the drawing area; a negative value makes disp_histogram ask the
        // page again before drawing.
        int gd;
        void *sb;
    } w;
    // Number of drawable columns skipped before the first drawn slot, clamped by
    // hist_display_first_col.
    int first_displayed;
    int num_displayed;
    // Capacity of slots; it only grows, while num_displayed may shrink.
    int num_slots;
    // Maps each drawn slot to its column index; slots not filled by the last draw hold -1.
    int *slots;
    char title[200];
    gui_hist_col_struc *cols;
    int num_cols;
    gui_hist_setup_struc setup;
};

hist_struc *hists = nullptr;
int num_hists = 0;

// A handle is legal only inside the allocated range and on a busy record, so the handle of a
// deleted, zeroed record is refused until create reuses that slot.
#define LEGAL_GH(ghd) ((ghd) >= GUI_HIST_BASE && (ghd) < num_hists + GUI_HIST_BASE && hists[(ghd) - GUI_HIST_BASE].busy)

hist_struc *record(int ghd)
{
    return LEGAL_GH(ghd) ? &hists[ghd - GUI_HIST_BASE] : nullptr;
}

// Reports only when the DEBUG_CHK environment variable is set, and only for a non-null record.
void debug(const char *op, const hist_struc *h, const char *note)
{
    if (std::getenv("DEBUG_CHK") == nullptr || h == nullptr)
        return;
    gen__log_report("ERROR",
                    "gui_hist::%s hist_struc - busy=%d, ghd=%d, w.parent_pd=%d, first_displayed=%d, "
                    "num_displayed=%d, num_cols=%d : %s\n",
                    op, h->busy, h->ghd, h->w.parent_pd, h->first_displayed, h->num_displayed, h->num_cols, note);
}

bool drawn(const hist_struc *h, int i)
{
    // In setup mode 1 only columns with shown set are drawn and scrolled over; in every other mode
    // all columns are.
    return h->setup.mode != 1 || h->cols[i].shown;
}

int set_scroll(const hist_struc *h, const char *name, int value)
{
    // Without a scroll bar this does nothing and still succeeds.
    if (!L_PTR(h->w.sb))
        return E_OK;
    const gui_xm_res_pair pair = {name, value};
    gui__xm_set_values(h->w.sb, nullptr, &pair, 1);
    return E_OK;
}

int colour(const hist_struc *h, const gui_hist_col_struc &c)
{
    // A column colour of -1 falls back to the setup's bar colour.
    return c.color == -1 ? h->setup.bar_color : c.color;
}

/* A filled, outlined box in one colour. */
int box(int gd, int x, int y, int w, int h, int rrggbb)
{
    // Both colours are set to the same value so the box's fill and outline match.
    GEN_RAISE(gui__x_set_fg_color(gd, rrggbb));
    GEN_RAISE(gui__x_set_b_color(gd, rrggbb));
    GEN_RAISE(gui__x_rect(gd, x, y, w, h, 3));
    return E_OK;
}

int draw_title(const hist_struc *h, int gd, int W)
{
    const gui_hist_setup_struc &s = h->setup;
    // Falls back to font cr12 when the setup names none.
    const char *font = STREMPTY(s.title_font) ? "cr12" : s.title_font;
    int tw = 0, th = 0;
    GEN_RAISE(gui__x_text_extent(font, h->title, &tw, &th));
    int H = 0;
    GEN_RAISE(gui__x_get_size(gd, nullptr, &H));
    GEN_RAISE(gui__x_set_shadow(gd, 3, s.shadow_color));
    GEN_RAISE(gui__x_set_fg_color(gd, s.title_box_color));
    GEN_RAISE(gui__x_set_b_color(gd, s.title_box_color));
    // The box is centred with 3 pixels of padding on each side: for W 400 and text width 100 it is
    // 106 wide at x 147.
    GEN_RAISE(gui__x_rect(gd, (W - (tw + 6)) / 2, H - s.title_dist - 3, tw + 6, th + 6, 7));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_set_font(gd, font));
    GEN_RAISE(gui__x_text(gd, 0, H - s.title_dist, W, s.v_margin, h->title, 1, 2, 0));
    return E_OK;
}

int draw_column(const hist_struc *h, int gd, int slot, const gui_hist_col_struc &c, int plot_h, double max_value)
{
    const gui_hist_setup_struc &s = h->setup;
    // Slots are laid side by side from the left margin: h_margin 20, col_width 46, slot 2 gives x
    // 112.
    const int x = s.h_margin + slot * s.col_width;
    // Bars scale to the largest value over plot_h; with plot_h 200 and largest 60, a value of 30
    // is 100 pixels high. A largest value of zero or less gives every bar height 0.
    const int bar_h = max_value > 0 ? (int)(c.value * plot_h / max_value) : 0;
    GEN_RAISE(box(gd, x, s.v_margin, s.col_width, bar_h, colour(h, c)));
    // A 28-pixel box below the base line forms the background of the name label.
    GEN_RAISE(box(gd, x, s.v_margin - 32, s.col_width, 28, colour(h, c)));
    /* 63 name characters with room for the two characters of each break */
    char label[64 + 2 * 64];
    std::snprintf(label, 64, "%.63s", c.name);
    gen__str_wrap(label, s.line_len > 0 ? s.line_len : 1);
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    // Without a label font the text keeps whatever font is already set on gd.
    if (!STREMPTY(s.label_font))
        GEN_RAISE(gui__x_set_font(gd, s.label_font));
    GEN_RAISE(gui__x_text(gd, x, s.v_margin - 20, s.col_width, 16, label, 1, 0, 0));
    GEN_RAISE(gui__x_set_fg_color(gd, c.selected ? s.sel_color : 0));
    // The value text sits 3 pixels above the bar and takes the selection colour when the column is
    // selected.
    GEN_RAISE(gui__x_text(gd, x, s.v_margin + bar_h + 3, s.col_width, 16, c.value_text, 1, 2, 0));
    return E_OK;
}

int grow_slots(hist_struc *h, int n)
{
    // The array grows only when more slots are needed, but all slots are reset to -1 on every call
    // so stale mappings from a wider draw cannot be hit.
    if (n > h->num_slots) {
        int *_new_buf = (int *)GEN_REALLOC(h->slots, n * (int)sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), GUI_HIST_STATUS_ALLOC);
        h->slots = _new_buf;
        h->num_slots = n;
    }
    for (int i = 0; i < h->num_slots; i++)
        h->slots[i] = -1;
    return E_OK;
}

/* Draws the whole element. */
int disp_histogram(hist_struc *h)
{
    if (gui__x_no_display())
        return E_OK;
    // A negative gd means the drawing area had none yet; if the page still has none, nothing is
    // drawn.
    if (h->w.gd < 0)
        gui__page_get_gd(h->w.parent_pd, h->w.da_name, &h->w.gd);
    const int gd = h->w.gd;
    if (gd < 0)
        return E_OK;
    const gui_hist_setup_struc &s = h->setup;
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(gd, &W, &H));
    GEN_RAISE(gui__x_reset_limits(gd, nullptr));
    GEN_RAISE(gui__x_clear(gd, -1));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    if (h->title[0])
        GEN_RAISE(draw_title(h, gd, W));
    GEN_RAISE(gui__x_set_shadow(gd, 0, 0));
    // A width of zero or less draws only the title and avoids dividing by zero below.
    if (s.col_width <= 0)
        return E_OK;
    // Whole columns that fit between the two margins: W 500, h_margin 20, col_width 46 gives 10.
    h->num_displayed = (W - 2 * s.h_margin) / s.col_width;
    if (h->num_displayed < 0)
        h->num_displayed = 0;
    GEN_RAISE(grow_slots(h, h->num_displayed));
    // The scroll range ends where the last page of columns starts, e.g. 25 columns and 10 shown
    // give 15.
    set_scroll(h, "maxValue", std::max(0, h->num_cols - h->num_displayed));
    // With no columns max_value stays negative, and draw_column then draws zero-height bars.
    double max_value = -FLT_MAX;
    for (int i = 0; i < h->num_cols; i++)
        max_value = std::max(max_value, h->cols[i].value);
    // skip counts only drawn columns, so first_displayed is an offset among columns that pass
    // drawn.
    int skip = h->first_displayed;
    int slot = 0;
    for (int i = 0; i < h->num_cols && slot < h->num_displayed; i++) {
        if (!drawn(h, i))
            continue;
        if (skip > 0) {
            skip--;
            continue;
        }
        h->slots[slot] = i;
        GEN_RAISE(draw_column(h, gd, slot, h->cols[i], H - 2 * s.v_margin, max_value));
        slot++;
    }
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 4));
    // A 4-pixel base line under the bars, across the full width.
    GEN_RAISE(gui__x_line(gd, 0, s.v_margin - 1, W, s.v_margin - 1));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    return E_OK;
}

/* Scrolls so that the column becomes the first one shown. */
int hist_display_first_col(hist_struc *h, int first)
{
    // Clamps to the last full page, then to 0 for a histogram with fewer columns than slots; the
    // scroll bar is updated only on a change, but the element is always redrawn.
    first = std::min(first, h->num_cols - h->num_displayed);
    first = std::max(first, 0);
    if (first != h->first_displayed) {
        h->first_displayed = first;
        set_scroll(h, "value", first);
    }
    return disp_histogram(h);
}

/* The column under a world x, -1 outside the shown slots. */
int hist_find_column(const hist_struc *h, int x)
{
    if (h->setup.col_width <= 0 || x < h->setup.h_margin)
        return -1;
    // For h_margin 20 and col_width 46, x 120 falls in slot 2.
    const int slot = (x - h->setup.h_margin) / h->setup.col_width;
    // Slots past the drawn ones give -1 because grow_slots filled them so.
    return slot < h->num_displayed && slot < h->num_slots ? h->slots[slot] : -1;
}

int area_code(const hist_struc *h, int x, int y)
{
    if (y <= h->setup.h_margin)
        return 0;
    return x > h->setup.v_margin ? 2 : 1;
}

void select_none(hist_struc *h)
{
    for (int i = 0; i < h->num_cols; i++)
        h->cols[i].selected = 0;
}

int hist_input_key_cb(hist_struc *h, int keysym)
{
    // One keysym moves back by one column and the other forward; hist_display_first_col keeps the
    // result in range.
    if (keysym == 65361)
        return hist_display_first_col(h, h->first_displayed - 1);
    if (keysym == 65363)
        return hist_display_first_col(h, h->first_displayed + 1);
    return E_OK;
}

int hist_sb_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    (void)name;
    // The handle comes back as client data and is looked up again, so a deleted histogram is
    // refused.
    hist_struc *h = resp ? record(resp->client_data) : nullptr;
    GEN_ASSERT(h != NULL, GUI_HIST_STATUS_ARG);
    int value = 0;
    const gui_qt_prop_query_struc q = {"value", &value};
    gui__xm_get_values(h->w.sb, &q, 1);
    // A scroll value outside the columns is refused before scrolling.
    GEN_ASSERT((value >= 0 && value < h->num_cols), GUI_HIST_STATUS_ARG);
    return hist_display_first_col(h, value);
}

int hist_da_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    hist_struc *h = resp ? record(resp->client_data) : nullptr;
    GEN_ASSERT(h != NULL && resp->event != NULL, GUI_HIST_STATUS_ARG);
    const gui_page_event_struc &ev = *resp->event;
    const int x = resp->r.draw.x, y = resp->r.draw.y;
    const gui_hist_setup_struc &s = h->setup;
    // Event type 2 goes to the built-in key handling first, then to the setup's key routine with
    // the area code.
    if (ev.type == 2) {
        GEN_RAISE(hist_input_key_cb(h, ev.keysym));
        if (s.key_cb)
            return s.key_cb(pd, name, resp, area_code(h, x, y));
        return E_OK;
    }
    // Only event type 4 with buttons 1 to 3 is handled; other events are ignored without calling
    // the setup's routines.
    if (ev.type != 4 || ev.button < 1 || ev.button > 3)
        return E_OK;
    const int col = hist_find_column(h, x);
    if (ev.button == 1) {
        // Button 1 without bit 1 of the state replaces the selection; with it, the column is added
        // to the selection.
        if (!(ev.state & 1))
            select_none(h);
        if (col >= 0)
            h->cols[col].selected = 1;
        GEN_RAISE(disp_histogram(h));
    } else if (ev.button == 2) {
        if (col >= 0)
            h->cols[col].selected = 0;
        GEN_RAISE(disp_histogram(h));
    }
    if (s.button_cb)
        return s.button_cb(pd, name, resp, area_code(h, x, y));
    return E_OK;
}

} // namespace

/* gui__hist_create
 *     Makes a histogram of a page's drawing area and scroll bar.
 * Returns 0 with *ghd_p, 39001, 39002, or the page layer's status. */
int gui__hist_create(int pd, const char *da_name, const char *sb_name, const gui_hist_setup_struc *setup, int *ghd_p)
{
    GEN_ASSERT(L_PTR(da_name) && L_PTR(sb_name) && L_PTR(setup) && L_PTR(ghd_p), GUI_HIST_STATUS_ARG);
    void *da = nullptr, *sb = nullptr;
    int gd = -1;
    // Widgets and gd are looked up before a slot is taken, so a failed lookup leaves no busy
    // record.
    GEN_RAISE(gui__page_get_widget(pd, da_name, nullptr, &da));
    GEN_RAISE(gui__page_get_widget(pd, sb_name, nullptr, &sb));
    GEN_RAISE(gui__page_get_gd(pd, da_name, &gd));
    int i = 0;
    // Reuses the first free record, so a freed handle number can be handed out again.
    while (i < num_hists && hists[i].busy)
        i++;
    if (i == num_hists) {
        // The array grows by 20 zeroed records at a time; any pointer into hists taken earlier is
        // invalid afterwards.
        hist_struc *_new_buf = (hist_struc *)GEN_REALLOC(hists, (num_hists + 20) * (int)sizeof(hist_struc));
        GEN_ASSERT(L_PTR(_new_buf), GUI_HIST_STATUS_ALLOC);
        hists = _new_buf;
        std::memset(hists + num_hists, 0, 20 * sizeof(hist_struc));
        num_hists += 20;
    }
    hist_struc *h = &hists[i];
    std::memset(h, 0, sizeof(*h));
    h->ghd = i + GUI_HIST_BASE;
    h->w.parent_pd = pd;
    GEN_CHECK(STRLEN(da_name) <= 32);
    // A name longer than 32 characters is cut to fit da_name.
    std::snprintf(h->w.da_name, sizeof(h->w.da_name), "%s", da_name);
    h->w.da = da;
    h->w.gd = gd;
    h->w.sb = sb;
    h->setup = *setup;
    // The record is marked busy before the callbacks are set, so their handle is already legal.
    h->busy = 1;
    GEN_RAISE(gui__page_set_callback(pd, sb_name, 0, hist_sb_cb, h->ghd));
    GEN_RAISE(gui__page_set_callback(pd, da_name, 1, hist_da_cb, h->ghd));
    *ghd_p = h->ghd;
    debug("create", h, "after create");
    return E_OK;
}

int gui__hist_delete(int ghd)
{
    hist_struc *h = record(ghd);
    GEN_ASSERT(h != NULL, GUI_HIST_STATUS_ARG);
    debug("delete", h, "before delete");
    if (h->cols)
        GEN_FREE(h->cols);
    if (h->slots)
        GEN_FREE(h->slots);
    // Zeroing clears busy, which makes the handle illegal and the slot free for the next create.
    std::memset(h, 0, sizeof(*h));
    return E_OK;
}

/* gui__hist_set_col_width
 *     Replaces the column width, the label line length (when positive) and
 *     the label font (when given), then redraws. */
int gui__hist_set_col_width(int ghd, int width, int line_len, const char *font)
{
    hist_struc *h = record(ghd);
    GEN_ASSERT(h != NULL, GUI_HIST_STATUS_ARG);
    // A width of zero or less keeps the current column width.
    if (width > 0)
        h->setup.col_width = width;
    if (line_len > 0)
        h->setup.line_len = line_len;
    if (font)
        std::snprintf(h->setup.label_font, sizeof(h->setup.label_font), "%s", font);
    GEN_RAISE(disp_histogram(h));
    return E_OK;
}

/* gui__hist_update
 *     Takes a copy of the columns and the title, scrolls to the first
 *     column and redraws. */
int gui__hist_update(int ghd, const gui_hist_data_struc *data)
{
    hist_struc *h = record(ghd);
    GEN_ASSERT(h != NULL && L_PTR(data), GUI_HIST_STATUS_ARG);
    debug("update", h, "before update");
    // The old columns are freed first, so an update without columns leaves an empty histogram.
    if (h->cols)
        GEN_FREE(h->cols);
    h->cols = nullptr;
    h->num_cols = 0;
    if (data->num_cols > 0 && L_PTR(data->cols)) {
        h->cols = (gui_hist_col_struc *)GEN_MALLOC(data->num_cols * (int)sizeof(gui_hist_col_struc));
        GEN_ASSERT(L_PTR(h->cols), GUI_HIST_STATUS_ALLOC);
        std::memcpy(h->cols, data->cols, (size_t)data->num_cols * sizeof(gui_hist_col_struc));
        h->num_cols = data->num_cols;
    }
    // The title is cut to 199 characters to fit its buffer.
    std::snprintf(h->title, sizeof(h->title), "%.199s", data->title);
    // Every update scrolls back to the first column, in the record and on the scroll bar.
    h->first_displayed = 0;
    set_scroll(h, "value", 0);
    GEN_RAISE(disp_histogram(h));
    debug("update", h, "after update");
    return E_OK;
}

int gui__hist_redraw(int ghd)
{
    hist_struc *h = record(ghd);
    GEN_ASSERT(h != NULL, GUI_HIST_STATUS_ARG);
    GEN_RAISE(disp_histogram(h));
    return E_OK;
}

/* gui__hist_get_selected
 *     A new array of the selected column indexes in increasing order (the
 *     caller frees it), or null and 0. */
int gui__hist_get_selected(int ghd, int **sel_p, int *num_p)
{
    hist_struc *h = record(ghd);
    GEN_ASSERT(h != NULL && L_PTR(sel_p) && L_PTR(num_p), GUI_HIST_STATUS_ARG);
    *sel_p = nullptr;
    *num_p = 0;
    int n = 0;
    // The first pass only counts so the array can be allocated at its exact size.
    for (int i = 0; i < h->num_cols; i++)
        n += h->cols[i].selected ? 1 : 0;
    if (n == 0)
        return E_OK;
    int *sel = (int *)GEN_MALLOC(n * (int)sizeof(int));
    GEN_ASSERT(L_PTR(sel), GUI_HIST_STATUS_ALLOC);
    n = 0;
    for (int i = 0; i < h->num_cols; i++)
        if (h->cols[i].selected)
            sel[n++] = i;
    *sel_p = sel;
    *num_p = n;
    return E_OK;
}

/* gui__hist_set_selected
 *     Selects exactly the listed columns (indexes outside the columns are
 *     ignored) and redraws. */
int gui__hist_set_selected(int ghd, const int *sel, int num)
{
    hist_struc *h = record(ghd);
    // A null list is accepted only with a count of zero.
    GEN_ASSERT(h != NULL && (num == 0 || L_PTR(sel)), GUI_HIST_STATUS_ARG);
    // Clearing first makes the list replace the selection instead of adding to it.
    select_none(h);
    for (int i = 0; i < num; i++)
        if (sel[i] >= 0 && sel[i] < h->num_cols)
            h->cols[sel[i]].selected = 1;
    GEN_RAISE(disp_histogram(h));
    return E_OK;
}

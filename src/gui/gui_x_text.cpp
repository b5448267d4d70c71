/* gui_x_text.cpp
 *     Texts on a drawing descriptor, at a world point or aligned in a world
 *     box, and font measurement by font name. */
#include "gui_x_p.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Valid descriptors are indices 0 to gui_x_count() - 1; any other value fails with 30001.
#define CHECK_GD(gd) GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001)

namespace
{
// One cache shared by line_metrics and gui__x_text_nls, keyed by font name. snprintf keeps at most
// the first 10 characters of the name.
char height_font[11] = "";
int cached_height = 0, cached_descent = 0;
// Each flag marks which routine last filled cached_height. Line metrics and text extent store
// different heights, so a refill by one routine clears the other routine's flag.
bool height_cached = false, metrics_cached = false;

std::string translate(const char *s)
{
    // The static buffer is reused on every call, and the result is copied into the returned
    // string. Output longer than 49999 characters is truncated, and a null translation gives an
    // empty string.
    static char str[50000];
    const char *t = gen__nls_nlst(s);
    GEN_CHECK((STRLEN(gen__nls_nlst((s))) <= (sizeof(str) - 1)));
    std::snprintf(str, sizeof(str), "%s", t ? t : "");
    return str;
}

// Returns the font's line height and descent from the toolkit. It queries again only when the font
// name differs or the cache was last filled by gui__x_text_nls.
int line_metrics(gui_x_draw_struc *draw, int *height, int *descent)
{
    if (!metrics_cached || std::strcmp(height_font, draw->int_gc.font) != 0) {
        int h = 0, d = 0;
        gui__xqt_font_height(draw->int_gc.font_handle, &h, &d);
        std::snprintf(height_font, sizeof(height_font), "%s", draw->int_gc.font);
        cached_height = h;
        cached_descent = d;
        metrics_cached = true;
        height_cached = false;
    }
    *height = cached_height;
    *descent = cached_descent;
    return E_OK;
}
} // namespace

/* gui__x_text_nls
 *     A text at a world point: its top-left corner with the top flag, its
 *     bottom-left corner otherwise. */
int gui__x_text_nls(int gd, int x, int y, const char *key, int top, int transparent)
{
    // Without a display the call succeeds without drawing or recording anything.
    if (gui__x_no_display())
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT(L_PTR(key), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    // Any failure preparing the descriptor's plane is returned before anything is drawn.
    GEN_RAISE(gui_x_prepare_plane(draw));
    int tx = x, ty = y;
    // The transform is applied to copies, because the recorded operation below keeps the caller's
    // untransformed world point.
    gui_x_apply_trans(draw, &tx, &ty);
    int px, py;
    gui_x_to_win(draw, tx, ty, &px, &py, nullptr, nullptr);
    std::string text = translate(key);
    // In rb_mode 1 the text is recorded with a heap copy of its translation. The copy is freed
    // here only when recording fails, and that status is returned.
    if (draw->rb_mode == 1) {
        char *copy = (char *)GEN_MALLOC(text.size() + 1);
        GEN_ASSERT(L_PTR(copy), 30002);
        std::memcpy(copy, text.c_str(), text.size() + 1);
        gui_x_rb_op op{};
        op.code = 35;
        op.args[0] = x;
        op.args[1] = y;
        op.args[2] = top;
        op.args[3] = transparent;
        op.ptr = copy;
        int st = gui_x_rb_record(draw, &op);
        if (st != E_OK) {
            GEN_FREE(copy);
            return st;
        }
    }
    int height = 0;
    // For the bottom-left anchor, the point moves up by the text height. For example, py 200 with
    // height 14 draws at 186. Empty text and the top flag skip this.
    if (!text.empty() && !top) {
        if (height_cached && std::strcmp(height_font, draw->int_gc.font) == 0)
            height = cached_height;
        else {
            int w = 0;
            gui__x_text_extent(draw->int_gc.font, text.c_str(), &w, &height);
            std::snprintf(height_font, sizeof(height_font), "%s", draw->int_gc.font);
            cached_height = height;
            height_cached = true;
            metrics_cached = false;
        }
        py -= height;
    }
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    gui__xqt_text(draw->target, draw->int_gc.font_handle, px, py, text.c_str(), transparent, -1, gui_x_tflag(draw));
    return E_OK;
}

namespace
{
// Measures every line, draws the whole text once at a computed top-left point, and optionally
// clips to the box meanwhile.
int text_in_box(int gd, int x, int y, int w, int h, const char *key, int halign, int valign, int clip,
                int transparent)
{
    if (gui__x_no_display())
        return E_OK;
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    void *font_set = draw->int_gc.font_handle;
    GEN_ASSERT((font_set != NULL), 30001);
    std::string text = translate(key ? key : "");
    int widest = 0, lines = 0;
    size_t start = 0;
    // Splits at each newline. Empty text still counts as one line, but its line height stays 0, so
    // total is 0.
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        int lw = 0;
        gui__xqt_text_width(font_set, line.c_str(), (int)line.size(), &lw);
        widest = lw > widest ? lw : widest;
        lines++;
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    int lh = 0, descent = 0;
    if (!text.empty())
        line_metrics(draw, &lh, &descent);
    // Block height is line height times lines; for example, 3 lines of 15 pixels give 45.
    int total = lh * lines;
    const gui_x_limits_struc *limits = &draw->limits;
    GEN_ASSERT((limits->ratio > 0), 30001);
    int px0, py0, px1, py1;
    GEN_RAISE(gui__x_world_to_win(gd, x, y, &px0, &py0));
    GEN_RAISE(gui__x_world_to_win(gd, x + w, y + h, &px1, &py1));
    // Both corners are normalised, since the world-to-window mapping may swap their order.
    int left = px0 < px1 ? px0 : px1, top = py0 < py1 ? py0 : py1;
    int bw = px0 < px1 ? px1 - px0 : px0 - px1, bh = py0 < py1 ? py1 - py0 : py0 - py1;
    // For example, left 10, bw 100 and widest 40 give 40 when centred and 70 when right-aligned.
    int tx = halign == 1 ? left + bw / 2 - widest / 2 : halign == 2 ? left + bw - widest : left;
    int ty = top;
    if (valign == 1) {
        // For example, top 0, bh 60 and total 30 give 15. Blocks of several lines are raised by
        // one descent.
        ty = top + bh / 2 - total / 2;
        if (lines > 1)
            ty -= descent;
    } else if (valign == 2)
        ty = top + bh - total;
    if (clip)
        GEN_RAISE(gui__x_set_clip(gd, x, y, w, h));
    int wx, wy;
    // The window point goes back to world coordinates, and the top flag 1 stops gui__x_text_nls
    // from shifting it again.
    GEN_RAISE(gui__x_win_to_world(gd, tx, ty, &wx, &wy));
    GEN_RAISE(gui__x_text_nls(gd, wx, wy, text.c_str(), 1, transparent));
    // A zero box resets the clip after drawing.
    if (clip)
        GEN_RAISE(gui__x_set_clip(gd, 0, 0, 0, 0));
    return E_OK;
}
} // namespace

/* gui__x_text
 *     A text aligned in a world box: halign 0 left, 1 centre, 2 right;
 *     valign 0 top, 1 centre, 2 bottom; optionally clipped to the box. */
int gui__x_text(int gd, int x, int y, int w, int h, const char *key, int halign, int valign, int clip)
{
    // Same as gui__x_text_box with transparency 0.
    return text_in_box(gd, x, y, w, h, key, halign, valign, clip, 0);
}

int gui__x_text_box(int gd, int x, int y, int w, int h, const char *key, int halign, int valign, int clip,
                    int transparent)
{
    return text_in_box(gd, x, y, w, h, key, halign, valign, clip, transparent);
}

int gui__x_text_extent(const char *font, const char *text, int *width_p, int *height_p)
{
    GEN_ASSERT((L_PTR(font) && L_PTR(text) && L_PTR(width_p) && L_PTR(height_p)), 30001);
    if (gui__x_no_display())
        return E_OK;
    // Without a display the outputs stay unchanged. The font is resolved by name through
    // gui__x_font_load.
    gui__xqt_text_extent(gui__x_font_load(font), text, width_p, height_p);
    return E_OK;
}

int gui__x_text_width(const char *font, const char *text, int n, int *width)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(width), 30001);
    if (gui__x_no_display())
        return E_OK;
    // Returns the toolkit's status; only the first n characters are measured.
    return gui__xqt_text_width(gui__x_font_load(font), text, n, width);
}

int gui__x_text_bbox(const char *font, const char *text, int *width, int *height)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(width) && L_PTR(height), 30001);
    if (gui__x_no_display())
        return E_OK;
    gui__xqt_text_box(gui__x_font_load(font), text, width, height);
    return E_OK;
}

int gui__x_font_size(const char *font, int *width_p, int *height_p)
{
    GEN_ASSERT((L_PTR(font) && L_PTR(width_p) && L_PTR(height_p)), 30001);
    if (gui__x_no_display())
        return E_OK;
    // Gives the font's character cell size.
    gui__xqt_font_cell(gui__x_font_load(font), width_p, height_p);
    return E_OK;
}

int gui__x_get_char_width(int gd, int *width)
{
    CHECK_GD(gd);
    GEN_ASSERT(L_PTR(width), 30001);
    if (gui__x_no_display())
        return E_OK;
    void *font_set = gui_x_slot(gd)->int_gc.font_handle;
    GEN_ASSERT((font_set != NULL), 30001);
    int w = 0;
    // An average width from "abc" with integer division; for example, 20 pixels gives 6.
    gui__xqt_text_width(font_set, "abc", 3, &w);
    *width = w / 3;
    return E_OK;
}

int gui__x_get_text_width(int gd, const char *text, int n, int *width)
{
    CHECK_GD(gd);
    GEN_ASSERT(L_PTR(text) && L_PTR(width), 30001);
    if (gui__x_no_display())
        return E_OK;
    void *font_set = gui_x_slot(gd)->int_gc.font_handle;
    GEN_ASSERT((font_set != NULL), 30001);
    // Measures with the descriptor's current font instead of a named one.
    return gui__xqt_text_width(font_set, text, n, width);
}

/* gui__x_print_font
 *     Reports the descriptor's font (family, metrics and properties) to the
 *     log through the toolkit; 30001 when the descriptor has no font. */
int gui__x_print_font(int gd)
{
    CHECK_GD(gd);
    if (gui__x_no_display())
        return E_OK;
    void *font_set = gui_x_slot(gd)->int_gc.font_handle;
    GEN_ASSERT((font_set != NULL), 30001);
    GEN_RAISE(gui__xqt_print_font(font_set));
    return E_OK;
}

/* gui_x_gc.cpp
 *     The graphic context of a drawing descriptor (line, colours, font, fill,
 *     clip) with one setter per attribute, and the rubber band: exclusive-or
 *     drawing whose recorded operations are replayed to erase it. */
#include "gui_qt_p.h"
#include "gui_x_p.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{
// Cache entry pairing a font name of at most nine characters plus its terminator with the toolkit
// font made for it; entries are only ever appended, never removed or replaced.
struct font_entry {
    char font_spec[10];
    void *font;
};
// Growable font cache shared by every descriptor: font_num entries are in use out of font_alloc
// allocated, and only gui__x_font_load grows it.
font_entry *font_tab = nullptr;
int font_num = 0, font_alloc = 0;

int round_i(double v)
{
    return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5);
}

// Gives the slot only when it exists and has a device, otherwise null, so callers that tolerate an
// unused descriptor can skip it quietly.
gui_x_draw_struc *in_use(int gd)
{
    gui_x_draw_struc *d = gui_x_slot(gd);
    return d && d->device != GUI_X_DEV_NONE ? d : nullptr;
}

// Does nothing outside rubber-band recording (rb_mode 1), so setters can call it unconditionally;
// the values are copied into args in order and the zero-initialised op leaves the rest at zero.
int record(gui_x_draw_struc *draw, short code, std::initializer_list<int> a)
{
    if (draw->rb_mode != 1)
        return E_OK;
    gui_x_rb_op op{};
    op.code = code;
    int i = 0;
    for (int v : a)
        op.args[i++] = v;
    return gui_x_rb_record(draw, &op);
}

/* The raster operation of a window's buffer or of a pixmap. */
void set_rop(gui_x_draw_struc *draw, int rop)
{
    // A pixmap takes the raster operation on the pixmap object itself, and only when one exists;
    // for a window any operation other than XOR means copy.
    if (draw->kind == GUI_X_KIND_PIXMAP) {
        if (L_PTR(draw->target))
            static_cast<ZDrawPixmap *>(draw->target)->setRasterOp(rop);
    } else if (rop == ZROP_XOR)
        gui__xqt_rop_xor(draw->target);
    else
        gui__xqt_rop_copy(draw->target);
}

// Sends the whole pen each time so width, style, cap and join always reach the toolkit together; a
// cap other than 2 or 3 becomes 1, a join other than 0 or 1 becomes 2, and any nonzero style is
// passed as true.
void hand_pen(gui_x_draw_struc *draw)
{
    const gui_x_gc_struc *g = &draw->int_gc;
    int cap = g->cap == 2 ? 2 : g->cap == 3 ? 3 : 1;
    int join = g->join == 0 ? 0 : g->join == 1 ? 1 : 2;
    gui__xqt_set_pen(draw->target, g->lw_win, g->style != 0, cap, join, gui_x_tflag(draw));
}
} // namespace

// Only checks that the index is in range, not that the slot is in use; without a display every
// setter returns success without touching the stored state.
#define CHECK_GD(gd) GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001)
#define NO_DISPLAY_OK()                                                                                                \
    do {                                                                                                               \
        if (gui__x_no_display())                                                                                       \
            return E_OK;                                                                                               \
    } while (0)

/* Appends one operation to the recording, growing it when full. */
int gui_x_rb_record(gui_x_draw_struc *draw, const gui_x_rb_op *op)
{
    // Capacity grows by twice the current size, at least 20 and at most 1000000 per step: 0 to 20,
    // then 60, then 180; the new buffer is adopted only after the allocation check.
    if (draw->rb_num >= draw->rb_alloc) {
        int inc = draw->rb_alloc * 2;
        inc = inc < 20 ? 20 : inc > 1000000 ? 1000000 : inc;
        void *_new_buf = GEN_REALLOC(draw->rbf, sizeof(gui_x_rb_op) * (draw->rb_alloc + inc));
        GEN_ASSERT((L_PTR(_new_buf)), 30002);
        draw->rbf = (gui_x_rb_op *)_new_buf;
        draw->rb_alloc += inc;
    }
    // The op is copied by value, including its ptr, so the recording takes charge of the copies
    // that polygon and text ops point to.
    draw->rbf[draw->rb_num++] = *op;
    return E_OK;
}

/* Forgets the recorded operations and frees their copies; the array stays. */
void gui_x_rb_forget(gui_x_draw_struc *draw)
{
    // Only polygon (32) and text (35) ops own their ptr; pattern (17) and pixmap (37) pointers are
    // left alone, and the array with its capacity is kept for reuse.
    for (int i = 0; i < draw->rb_num; i++)
        if ((draw->rbf[i].code == 32 || draw->rbf[i].code == 35) && draw->rbf[i].ptr)
            GEN_FREE(draw->rbf[i].ptr);
    draw->rb_num = 0;
}

// Converts a world width to window pixels with limits.ratio: w=3 at ratio 0.4 gives 1.2, so 1; w=1
// at ratio 0.3 rounds to 0 and is forced to 1 so a positive width stays visible; out-of-range
// values also become 1, and w=0 stays 0.
int gui__x_set_line_width(int gd, int w)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    int p = 0;
    if (w != 0) {
        double v = (double)w * draw->limits.ratio;
        p = round_i(v);
        if (v > 32767 || v < -32767 || (w > 0 && p <= 0))
            p = 1;
    }
    draw->int_gc.lw_world = w;
    // The world width is stored even when the pixel width is unchanged, but then nothing is
    // recorded and the pen is not resent.
    if (p == draw->int_gc.lw_win)
        return E_OK;
    GEN_RAISE(record(draw, 1, {w}));
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    draw->int_gc.lw_win = p;
    hand_pen(draw);
    return E_OK;
}

// Takes a width already in pixels, always records it, and derives the world width by truncating
// division, a ratio of 0 counting as 1: p=3 at ratio 0.4 gives 7.5, stored as 7.
int gui__x_set_line_width_win(int gd, int p)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 2, {p}));
    double r = draw->limits.ratio != 0 ? draw->limits.ratio : 1;
    if (p != draw->int_gc.lw_win) {
        GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
        draw->int_gc.lw_win = p;
        hand_pen(draw);
    }
    draw->int_gc.lw_world = (int)(p / r);
    return E_OK;
}

namespace
{
// Shared by style, cap and join through a member pointer; record_first records the op even when
// the value is unchanged, otherwise it is recorded only on a change.
int set_pen_word(int gd, short code, int v, int gui_x_gc_struc::*field, bool record_first)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (record_first)
        GEN_RAISE(record(draw, code, {v}));
    if (draw->int_gc.*field == v)
        return E_OK;
    if (!record_first)
        GEN_RAISE(record(draw, code, {v}));
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    draw->int_gc.*field = v;
    hand_pen(draw);
    return E_OK;
}
} // namespace

int gui__x_set_line_style(int gd, int s)
{
    return set_pen_word(gd, 3, s, &gui_x_gc_struc::style, false);
}

int gui__x_set_line_cap(int gd, int c)
{
    return set_pen_word(gd, 4, c, &gui_x_gc_struc::cap, true);
}

int gui__x_set_line_join(int gd, int j)
{
    return set_pen_word(gd, 5, j, &gui_x_gc_struc::join, true);
}

// The comparison is on the mapped pixel, so a different colour with the same pixel leaves fg_color
// unchanged; the pen colour is sent only outside a bitmap plane and plane mode, but the index is
// stored in every case.
int gui__x_set_fg_color(int gd, int c)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 6, {c}));
    int pixel = gui__x_color_pixel(c);
    if (pixel == draw->int_gc.fg_index)
        return E_OK;
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    if (draw->curr_bm_plane == NO_BM_PLANE && !draw->plane_mode)
        gui__xqt_set_pen_color(draw->target, pixel, gui_x_tflag(draw));
    draw->int_gc.fg_index = pixel;
    draw->int_gc.fg_color = c;
    return E_OK;
}

int gui__x_set_fg_index(int gd, int pixel)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 7, {pixel}));
    if (pixel == draw->int_gc.fg_index)
        return E_OK;
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    // In a bitmap plane the pixel picks the raster operation instead of a colour: 0 and 128 clear,
    // anything else draws with copy.
    if (draw->curr_bm_plane != NO_BM_PLANE) {
        if (pixel == 0 || pixel == 128)
            gui__xqt_rop_clear(draw->target);
        else
            gui__xqt_rop_copy(draw->target);
    } else if (!draw->plane_mode)
        gui__xqt_set_pen_color(draw->target, pixel, gui_x_tflag(draw));
    draw->int_gc.fg_index = pixel;
    return E_OK;
}

// Only stored; the background reaches the toolkit through no call here.
int gui__x_set_bg_color(int gd, int c)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 8, {c}));
    int pixel = gui__x_color_pixel(c);
    if (pixel == draw->int_gc.bg_index)
        return E_OK;
    draw->int_gc.bg_index = pixel;
    draw->int_gc.bg_color = c;
    return E_OK;
}

// Stored without comparison or toolkit call.
int gui__x_set_bg_index(int gd, int pixel)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 9, {pixel}));
    draw->int_gc.bg_index = pixel;
    return E_OK;
}

// Stores the colour and its pixel with no comparison and no toolkit call.
int gui__x_set_b_color(int gd, int c)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 10, {c}));
    draw->int_gc.b_color = c;
    draw->int_gc.b_index = gui__x_color_pixel(c);
    return E_OK;
}

int gui__x_set_b_index(int gd, int pixel)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 11, {pixel}));
    draw->int_gc.b_index = pixel;
    return E_OK;
}

// Width and colour are recorded as one op with two arguments, which replay passes back together.
int gui__x_set_shadow(int gd, int width, int c)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 13, {width, c}));
    draw->int_gc.sh_width = width;
    draw->int_gc.sh_color = c;
    draw->int_gc.sh_index = gui__x_color_pixel(c);
    return E_OK;
}

int gui__x_set_poly_shape(int gd, int value)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_RAISE(record(draw, 12, {value}));
    draw->int_gc.poly_shape = value;
    return E_OK;
}

/* gui__x_font_load
 *     The font of a name through the layer's cache; null when the toolkit
 *     cannot make it. */
void *gui__x_font_load(const char *font_spec)
{
    // A null or empty name gives null and is never cached.
    if (font_spec == nullptr || font_spec[0] == '\0')
        return nullptr;
    // Compares at most ten characters and requires the name to be shorter than ten, so a name of
    // ten or more characters never matches an entry.
    for (int i = 0; i < font_num; i++)
        if (std::strncmp(font_tab[i].font_spec, font_spec, sizeof(font_tab[i].font_spec)) == 0 &&
            std::strlen(font_spec) < sizeof(font_tab[i].font_spec))
            return font_tab[i].font;
    // Grows like the recording, at least 50 per step: 0 to 50, then 150.
    if (font_num >= font_alloc) {
        int inc = font_alloc * 2;
        inc = inc < 50 ? 50 : inc > 1000000 ? 1000000 : inc;
        void *nb = GEN_REALLOC(font_tab, sizeof(font_entry) * (font_alloc + inc));
        if (!L_PTR(nb))
            return nullptr;
        font_tab = (font_entry *)nb;
        font_alloc += inc;
    }
    // The entry is counted before the font is made, so a null result, including every font without
    // a display, is cached and later lookups return null without retrying.
    font_entry *f = &font_tab[font_num++];
    GEN_CHECK((STRLEN(font_spec) <= (sizeof(f->font_spec) - 1)));
    std::snprintf(f->font_spec, sizeof(f->font_spec), "%s", font_spec);
    f->font = gui__x_no_display() ? nullptr : gui__xqt_create_fontset(font_spec, nullptr);
    return f->font;
}

// Records the name itself in the op, then skips loading when the first ten characters match the
// current font and a handle exists; a load that gives null fails with 30001, and font_set is reset
// to 0 on every change.
int gui__x_set_font(int gd, const char *font)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    GEN_ASSERT(L_PTR(font), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->rb_mode == 1) {
        gui_x_rb_op op{};
        op.code = 14;
        gui_x_rb_op f;
        GEN_CHECK((STRLEN(font) <= (sizeof(f.font) - 1)));
        std::snprintf(op.font, sizeof(op.font), "%s", font);
        GEN_RAISE(gui_x_rb_record(draw, &op));
    }
    char name[11];
    std::snprintf(name, sizeof(name), "%s", font);
    if (std::strcmp(name, draw->int_gc.font) == 0 && draw->int_gc.font_handle)
        return E_OK;
    void *font_set = gui__x_font_load(font);
    GEN_ASSERT((font_set != NULL), 30001);
    draw->int_gc.font_handle = font_set;
    draw->font = font_set;
    draw->int_gc.font_set = 0;
    GEN_CHECK((STRLEN(font) <= (sizeof(draw->int_gc.font) - 1)));
    std::snprintf(draw->int_gc.font, sizeof(draw->int_gc.font), "%s", font);
    return E_OK;
}

int gui__x_get_font(int gd, char *name, int *font_set)
{
    CHECK_GD(gd);
    const gui_x_draw_struc *draw = gui_x_slot(gd);
    if (name)
        std::strcpy(name, draw->int_gc.font);
    if (font_set)
        *font_set = draw->int_gc.font_set;
    return E_OK;
}

// The recorded op keeps the pixmap pointer, not a copy; kind 0 removes the fill, 1 and 2 pass the
// pixmap, 3 needs a non-null pixmap, and any other kind sends nothing but is still stored.
int gui__x_set_pattern(int gd, int kind, void *pixmap)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->rb_mode == 1) {
        gui_x_rb_op op{};
        op.code = 17;
        op.args[0] = kind;
        op.ptr = pixmap;
        GEN_RAISE(gui_x_rb_record(draw, &op));
    }
    if (kind != draw->int_gc.pat_kind || pixmap != draw->int_gc.pat_pixmap) {
        GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
        if (kind == 0)
            gui__xqt_set_fill(draw->target, 0, nullptr, gui_x_tflag(draw));
        else if (kind == 1 || kind == 2)
            gui__xqt_set_fill(draw->target, kind, pixmap, gui_x_tflag(draw));
        else if (kind == 3 && pixmap)
            gui__xqt_set_fill(draw->target, 3, pixmap, gui_x_tflag(draw));
    }
    draw->int_gc.pat_kind = kind;
    draw->int_gc.pat_pixmap = pixmap;
    return E_OK;
}

// With a transform the two corners are transformed and normalised into a box; the stored clip is
// that box while the recorded op keeps the original arguments, so replay transforms again.
int gui__x_set_clip(int gd, int x, int y, int w, int h)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    int bx = x, by = y, bw = w, bh = h;
    if (draw->trans_on) {
        int x1 = x, y1 = y, x2 = x + w, y2 = y + h;
        gui_x_apply_trans(draw, &x1, &y1);
        gui_x_apply_trans(draw, &x2, &y2);
        bx = x1 < x2 ? x1 : x2;
        by = y1 < y2 ? y1 : y2;
        bw = x1 < x2 ? x2 - x1 : x1 - x2;
        bh = y1 < y2 ? y2 - y1 : y1 - y2;
    }
    int x0, y0, x1, y1;
    double r1, r2;
    gui_x_to_win(draw, bx, by + bh, &x0, &y0, nullptr, nullptr);
    gui_x_to_win(draw, bx + bw, by, &x1, &y1, &r1, &r2);
    // Window size from the two opposite corners plus the far corner's remainders, at least 1:
    // x0=10, x1=14, r1=0.6 gives round(4.6)=5, passed as 6.
    int pw = round_i(x1 + r1 - x0), ph = round_i(y1 + r2 - y0);
    pw = pw < 1 ? 1 : pw;
    ph = ph < 1 ? 1 : ph;
    GEN_RAISE(record(draw, 16, {x, y, w, h}));
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    draw->int_gc.clip[0] = bx;
    draw->int_gc.clip[1] = by;
    draw->int_gc.clip[2] = bw;
    draw->int_gc.clip[3] = bh;
    // An all-zero rectangle is passed as zeros, not as the computed 1-pixel box.
    if (x == 0 && y == 0 && w == 0 && h == 0)
        gui__xqt_set_clip(draw->target, 0, 0, 0, 0, gui_x_tflag(draw));
    else
        gui__xqt_set_clip(draw->target, x0, y0, pw + 1, ph + 1, gui_x_tflag(draw));
    return E_OK;
}

// Each generated getter range-checks the index and requires a non-null out pointer, but checks
// neither the display nor whether the slot is in use.
#define GETTER(name, field)                                                                                            \
    int name(int gd, int *v)                                                                                           \
    {                                                                                                                  \
        CHECK_GD(gd);                                                                                                  \
        GEN_ASSERT(L_PTR(v), 30001);                                                                                   \
        *v = gui_x_slot(gd)->int_gc.field;                                                                             \
        return E_OK;                                                                                                   \
    }
GETTER(gui__x_get_line_width, lw_world)
GETTER(gui__x_get_line_width_win, lw_win)
GETTER(gui__x_get_line_style, style)
GETTER(gui__x_get_line_cap, cap)
GETTER(gui__x_get_line_join, join)
GETTER(gui__x_get_fg_color, fg_color)
GETTER(gui__x_get_fg_index, fg_index)
GETTER(gui__x_get_bg_color, bg_color)
GETTER(gui__x_get_bg_index, bg_index)

/* ---- rubber band ---- */

int gui__x_rb_start(int gd)
{
    // Needs a descriptor in use; drops any earlier recording and switches to XOR, so drawing the
    // same shapes a second time restores the pixels underneath.
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = in_use(gd);
    GEN_ASSERT((draw != nullptr), 30001);
    gui_x_rb_forget(draw);
    draw->rb_mode = 1;
    set_rop(draw, ZROP_XOR);
    return E_OK;
}

/* gui__x_rb_replay
 *     Calls the setter or primitive of each recorded operation in order. */
int gui__x_rb_replay(int gd, const gui_x_rb_op *ops, int count)
{
    // The first failing call ends the replay with its status; an unknown code gives 30001, and
    // code 33 picks gui__x_ellipse_min when its sixth argument is nonzero.
    for (int i = 0; i < count; i++) {
        const gui_x_rb_op *o = &ops[i];
        const int *a = o->args;
        int st = E_OK;
        switch (o->code) {
        case 0: st = gui__x_clear(gd, a[0]); break;
        case 1: st = gui__x_set_line_width(gd, a[0]); break;
        case 2: st = gui__x_set_line_width_win(gd, a[0]); break;
        case 3: st = gui__x_set_line_style(gd, a[0]); break;
        case 4: st = gui__x_set_line_cap(gd, a[0]); break;
        case 5: st = gui__x_set_line_join(gd, a[0]); break;
        case 6: st = gui__x_set_fg_color(gd, a[0]); break;
        case 7: st = gui__x_set_fg_index(gd, a[0]); break;
        case 8: st = gui__x_set_bg_color(gd, a[0]); break;
        case 9: st = gui__x_set_bg_index(gd, a[0]); break;
        case 10: st = gui__x_set_b_color(gd, a[0]); break;
        case 11: st = gui__x_set_b_index(gd, a[0]); break;
        case 12: st = gui__x_set_poly_shape(gd, a[0]); break;
        case 13: st = gui__x_set_shadow(gd, a[0], a[1]); break;
        case 14: st = gui__x_set_font(gd, o->font); break;
        case 15: st = gui__x_set_plane(gd, a[0]); break;
        case 16: st = gui__x_set_clip(gd, a[0], a[1], a[2], a[3]); break;
        case 17: st = gui__x_set_pattern(gd, a[0], o->ptr); break;
        case 30: st = gui__x_line(gd, a[0], a[1], a[2], a[3]); break;
        case 31: st = gui__x_rect(gd, a[0], a[1], a[2], a[3], a[4]); break;
        case 32: st = gui__x_poly(gd, (const mat_point_struc *)o->ptr, a[0], a[1]); break;
        case 33:
            st = a[5] ? gui__x_ellipse_min(gd, a[0], a[1], a[2], a[3], a[4])
                      : gui__x_ellipse(gd, a[0], a[1], a[2], a[3], a[4]);
            break;
        case 34: st = gui__x_arc(gd, a[0], a[1], a[2], a[3], o->angles[0], o->angles[1], a[4]); break;
        case 35: st = gui__x_text_nls(gd, a[0], a[1], (const char *)o->ptr, a[2], a[3]); break;
        case 36: st = gui__x_parallelogram(gd, a[0], a[1], a[2], a[3], a[4], a[5], a[6]); break;
        case 37: st = gui__x_pixmap(gd, a[0], a[1], o->ptr, a[2], a[3], a[4]); break;
        default: st = 30001; break;
        }
        if (st != E_OK)
            return st;
    }
    return E_OK;
}

// Recording is turned off during replay so the replayed calls do not append to the array being
// read; on failure rb_mode stays 0 and the recording is kept.
int gui__x_rb_erase(int gd)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->rb_mode != 1)
        return E_OK;
    draw->rb_mode = 0;
    int st = gui__x_rb_replay(gd, draw->rbf, draw->rb_num);
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    // Because of XOR, the replay has erased the band; recording resumes with an empty list for the
    // next band.
    draw->rb_mode = 1;
    gui_x_rb_forget(draw);
    return E_OK;
}

// Erases the band, then leaves rubber-band mode and restores copy drawing.
int gui__x_rb_end(int gd)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->rb_mode != 1)
        return E_OK;
    GEN_RAISE(gui__x_rb_erase(gd));
    draw->rb_mode = 0;
    set_rop(draw, ZROP_COPY);
    return E_OK;
}

/* gui__x_clear_overlay
 *     Takes every rubber band off a window at once (nothing for other
 *     descriptors). */
int gui__x_clear_overlay(int gd)
{
    // An unused descriptor or one that is not a window is ignored without error.
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = in_use(gd);
    if (draw != nullptr && draw->kind == GUI_X_KIND_WINDOW)
        gui__xqt_clear_overlay(draw->target);
    return E_OK;
}

// An unused descriptor is skipped silently; positive is passed to the toolkit as 1 or 0.
int gui__x_contour_begin(int gd, bool positive)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = in_use(gd);
    if (draw)
        gui__xqt_begin_contour(draw->target, positive ? 1 : 0, gui_x_tflag(draw));
    return E_OK;
}

// The plane is prepared before the contour is closed; an unused descriptor is skipped.
int gui__x_contour_end(int gd)
{
    NO_DISPLAY_OK();
    CHECK_GD(gd);
    gui_x_draw_struc *draw = in_use(gd);
    if (draw) {
        GEN_RAISE(gui_x_prepare_plane(draw));
        gui__xqt_end_contour(draw->target, gui_x_tflag(draw));
    }
    return E_OK;
}

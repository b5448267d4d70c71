/* edt_gdisp_rb.cpp
 *     Rubber-band items: the transient graphics of the mouse states (a zoom
 *     window, a measured line, a feature being placed, a text, a pixmap, an
 *     anchor, an arc) drawn on role 7, which the drawing layer draws solid in
 *     the role's colour onto a transparent overlay over the window's picture,
 *     never into the picture itself. Every item drawn on role 7 is kept in
 *     one table shared by all editors, with its area, its editor and the
 *     width mode of a feature item; the table says what the overlay shows.
 *     Drawing an item works as a toggle: an item shown is taken off by
 *     drawing it again (the overlay is emptied and the items still shown are
 *     painted again), so the picture under the bands is never touched and a
 *     redraw of the layers leaves them as they are. The full-window
 *     cross-hair of the graphic cursor mode "full_screen" lives on the same
 *     overlay. */
#include "edt.h"

#include "gui.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

/* One recorded item: on until the editor's erase turns it off (and back).
 * An item shows while its equal records of the area are on an odd number
 * of times, as drawing it twice took it off the screen. */
struct rb_entry {
    edt_rb_struc rb;
    int32_t gd;
    int32_t edt_num;
    int32_t in_use;
    int32_t width_mode;
    int32_t on;
    uint32_t key; /* a quick first comparison of equal items */
};

rb_entry *table = nullptr;
int table_size = 0;
bool replaying = false;

/* The cross-hair of each editor: drawn or not, and where it was drawn. */
struct cross_struc {
    int32_t drawn;
    int32_t x, y;
};
cross_struc cross[EDT_MAX_EDITORS];

int pix_to_world(int gd, int pixels)
{
    int w = 0;
    if (edt__gdisp_pixels_to_world(gd, pixels, &w) != E_OK)
        return 0;
    return w;
}

/* A text item's string and font, and a feature item's parts, owned by the
 * entry. */
int copy_parts(const edt_rb_struc *src, edt_rb_struc *dst)
{
    *dst = *src;
    if (src->type == EDT_RB_TEXT) {
        dst->u.text.str = nullptr;
        dst->u.text.font = nullptr;
        char *tmp = GEN_STRDUP(src->u.text.str ? src->u.text.str : "");
        GEN_ASSERT((L_PTR(tmp)), EDT_GDISP_STATUS_ARG);
        dst->u.text.str = tmp;
        if (src->u.text.font) {
            tmp = GEN_STRDUP(src->u.text.font);
            if (!L_PTR(tmp)) {
                GEN_FREE((void *)dst->u.text.str);
                dst->u.text.str = nullptr;
            }
            GEN_ASSERT((L_PTR(tmp)), EDT_GDISP_STATUS_ARG);
            dst->u.text.font = tmp;
        }
    } else if (src->type == EDT_RB_F) {
        GEN_RAISE(dml__f_dup(&src->u.f, &dst->u.f, __FILE__, __LINE__));
    }
    return E_OK;
}

void free_entry(rb_entry *e)
{
    if (e->rb.type == EDT_RB_TEXT) {
        if (e->rb.u.text.str)
            GEN_FREE((void *)e->rb.u.text.str);
        if (e->rb.u.text.font)
            GEN_FREE((void *)e->rb.u.text.font);
    } else if (e->rb.type == EDT_RB_F) {
        dml__f_arr_free(&e->rb.u.f, 1);
    }
    e->in_use = 0;
}

/* ---- equal items ---- */

uint32_t mix(uint32_t h, uint32_t v)
{
    return (h ^ v) * 16777619u;
}

uint32_t key_of(const edt_rb_struc &rb, int width_mode)
{
    uint32_t h = mix(2166136261u, (uint32_t)rb.type);
    h = mix(h, (uint32_t)width_mode);
    auto ints = [&h](std::initializer_list<int32_t> v) {
        for (int32_t i : v)
            h = mix(h, (uint32_t)i);
    };
    switch (rb.type) {
    case EDT_RB_F: {
        const dml_f_struc &f = rb.u.f;
        ints({(int32_t)f.word, f.sym});
        if (F_TYPE(&f) == DML_F_TYPE_LINE)
            ints({f.f.line.xs, f.f.line.ys, f.f.line.xe, f.f.line.ye});
        else if (F_TYPE(&f) == DML_F_TYPE_PAD)
            ints({f.f.pad.x, f.f.pad.y});
        else if (F_TYPE(&f) == DML_F_TYPE_ARC)
            ints({f.f.arc.xs, f.f.arc.ys, f.f.arc.xe, f.f.arc.ye});
        else if (F_TYPE(&f) == DML_F_TYPE_TEXT)
            ints({f.f.text.x, f.f.text.y});
        break;
    }
    case EDT_RB_RECT: ints({rb.u.rect.x, rb.u.rect.y, rb.u.rect.width, rb.u.rect.height}); break;
    case EDT_RB_LINE: ints({rb.u.line.x1, rb.u.line.y1, rb.u.line.x2, rb.u.line.y2}); break;
    case EDT_RB_TEXT: ints({rb.u.text.x, rb.u.text.y}); break;
    case EDT_RB_PIX: ints({rb.u.pix.x, rb.u.pix.y}); break;
    case EDT_RB_ANCHOR: ints({rb.u.anchor.x, rb.u.anchor.y, rb.u.anchor.size}); break;
    case EDT_RB_ARC: ints({rb.u.arc.xs, rb.u.arc.ys, rb.u.arc.xe, rb.u.arc.ye, rb.u.arc.xc, rb.u.arc.yc}); break;
    default: break;
    }
    return h;
}

bool same_text(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

/* Whether a kept item draws exactly what rb in the width mode draws. */
bool same_item(const rb_entry &e, const edt_rb_struc &rb, int width_mode, uint32_t key)
{
    if (e.key != key || e.rb.type != rb.type || e.width_mode != width_mode)
        return false;
    const auto &a = e.rb.u;
    const auto &b = rb.u;
    switch (rb.type) {
    case EDT_RB_F: {
        int equal = 0;
        return dml__f_equal(&a.f, &b.f, &equal) == E_OK && equal;
    }
    case EDT_RB_RECT: return std::memcmp(&a.rect, &b.rect, sizeof(a.rect)) == 0;
    case EDT_RB_LINE: return std::memcmp(&a.line, &b.line, sizeof(a.line)) == 0;
    case EDT_RB_TEXT:
        return a.text.x == b.text.x && a.text.y == b.text.y && a.text.top == b.text.top &&
               a.text.flag == b.text.flag && same_text(a.text.str, b.text.str) && same_text(a.text.font, b.text.font);
    case EDT_RB_PIX:
        return a.pix.x == b.pix.x && a.pix.y == b.pix.y &&
               std::strncmp(a.pix.name, b.pix.name, sizeof(a.pix.name)) == 0;
    case EDT_RB_ANCHOR: return std::memcmp(&a.anchor, &b.anchor, sizeof(a.anchor)) == 0;
    case EDT_RB_ARC: return std::memcmp(&a.arc, &b.arc, sizeof(a.arc)) == 0;
    default: return false;
    }
}

/* 1 when the kept records of an area equal to rb show it. */
int shown(int gd, const edt_rb_struc &rb, int width_mode, uint32_t key, int from)
{
    int parity = 0;
    for (int i = from; i < table_size; i++) {
        const rb_entry &e = table[i];
        if (e.in_use && e.gd == gd && same_item(e, rb, width_mode, key))
            parity ^= e.on & 1;
    }
    return parity;
}

/* ---- the overlay ---- */

bool area_of(int edt_num, int gd)
{
    int cur = 0, g = -1;
    while (edt__gdisp_next_gd(edt_num, &cur, &g))
        if (g == gd)
            return true;
    return false;
}

/* Paints an area's overlay again from nothing: the cross-hair of the
 * editor the area belongs to, when drawn, and every item the table shows
 * there, once. The first failing item ends the painting. */
int repaint(int gd)
{
    if (gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_clear_overlay(gd));
    for (int n = 0; n < EDT_MAX_EDITORS; n++) {
        if (!cross[n].drawn || edt__data_rec(n) == nullptr || !area_of(n, gd))
            continue;
        GEN_RAISE(edt__gdisp_set_fg_role(gd, EDT_ROLE_RB));
        GEN_RAISE(edt__gdisp_cross_hair(n, gd, cross[n].x, cross[n].y, 2));
    }
    replaying = true;
    int status = E_OK;
    for (int i = 0; i < table_size && status == E_OK; i++) {
        const rb_entry &e = table[i];
        if (!e.in_use || e.gd != gd)
            continue;
        bool first = true;
        for (int j = 0; j < i && first; j++)
            first = !(table[j].in_use && table[j].gd == gd && same_item(table[j], e.rb, e.width_mode, e.key));
        if (first && shown(gd, e.rb, e.width_mode, e.key, i))
            status = edt__gdisp_rb_draw_item(e.edt_num, &e.rb, 2, e.gd, e.width_mode);
    }
    replaying = false;
    GEN_RAISE(status);
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}

/* Repaints each area once. */
int repaint_all(const std::vector<int> &gds)
{
    for (size_t i = 0; i < gds.size(); i++) {
        bool again = false;
        for (size_t j = 0; j < i && !again; j++)
            again = gds[j] == gds[i];
        if (!again)
            GEN_RAISE(repaint(gds[i]));
    }
    return E_OK;
}

/* The areas an editor's cross-hair is drawn on. */
std::vector<int> edt_areas(int edt_num)
{
    std::vector<int> gds;
    int cur = 0, gd = -1;
    while (edt__gdisp_next_gd(edt_num, &cur, &gd))
        gds.push_back(gd);
    return gds;
}

/* Forgets the items of an area (gd >= 0) or of an editor and takes them
 * off the overlays they were on. */
int forget(int edt_num, int gd)
{
    std::vector<int> gds;
    for (int i = 0; i < table_size; i++)
        if (table[i].in_use && (gd >= 0 ? table[i].gd == gd : table[i].edt_num == edt_num)) {
            gds.push_back(table[i].gd);
            free_entry(&table[i]);
        }
    GEN_RAISE(repaint_all(gds));
    return E_OK;
}

/* What every per-type routine does before drawing: on another role, the
 * colour of the mode; on role 7, an erase takes the area's rubber band off
 * (nothing is drawn) and any other mode records the item, which is then
 * painted when it shows, or, when it was shown, taken off the overlay by
 * painting the others again. Sets *draw_p. */
int before_draw(int edt_num, int gd, const edt_rb_struc *rb, int mode, int width_mode, bool *draw_p)
{
    *draw_p = true;
    if (!edt__gdisp_fg_is_rb()) {
        GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, -1, mode, 0));
        return E_OK;
    }
    if (replaying)
        return E_OK;
    if (mode == 1) {
        *draw_p = false;
        GEN_RAISE(edt__gdisp_rb_erase_gd(gd));
        return E_OK;
    }
    const int was_shown = shown(gd, *rb, width_mode, key_of(*rb, width_mode), 0);
    GEN_RAISE(edt__gdisp_rb_keep(edt_num, gd, rb, width_mode));
    if (was_shown) {
        *draw_p = false;
        GEN_RAISE(repaint(gd));
    }
    return E_OK;
}

/* The line cap, style and width of an area, put back after an item so that
 * the drawings after it see the pen they set themselves. */
struct pen_keep {
    int cap = 0, style = 0, width = 0;
    int save(int gd)
    {
        GEN_RAISE(gui__x_get_line_cap(gd, &cap));
        GEN_RAISE(gui__x_get_line_style(gd, &style));
        GEN_RAISE(gui__x_get_line_width(gd, &width));
        return E_OK;
    }
    int restore(int gd) const
    {
        GEN_RAISE(gui__x_set_line_cap(gd, cap));
        GEN_RAISE(gui__x_set_line_style(gd, style));
        GEN_RAISE(gui__x_set_line_width(gd, width));
        return E_OK;
    }
};

/* One item of a per-type routine: kept or taken off as before_draw says,
 * drawn by the routine's drawing. */
template <class Draw> int item(int edt_num, int gd, const edt_rb_struc &rb, int mode, int width_mode, Draw draw)
{
    bool go = true;
    GEN_RAISE(before_draw(edt_num, gd, &rb, mode, width_mode, &go));
    if (go)
        GEN_RAISE(draw());
    return E_OK;
}

edt_struc *open_edt(int edt_num)
{
    return edt__data_rec(edt_num);
}

} // namespace

/* ---- items in all areas of an editor ---- */

int edt__gdisp_rb_draw(int edt_num, const edt_rb_struc *rb, int mode, int with_overview)
{
    return edt__gdisp_rb_draw_width(edt_num, rb, mode, with_overview, -1);
}

int edt__gdisp_rb_draw_width(int edt_num, const edt_rb_struc *rb, int mode, int with_overview, int width_mode)
{
    GEN_ASSERT((L_PTR(rb)), EDT_GDISP_STATUS_ARG);
    edt_struc *edt = open_edt(edt_num);
    if (edt == nullptr || edt__gdisp_off(edt))
        return E_OK;
    const int wm = width_mode == -1 ? edt->width_mode : width_mode;
    int cur = 0, gd = -1;
    if (with_overview) {
        while (edt__gdisp_next_gd_all(edt_num, &cur, &gd))
            GEN_RAISE(edt__gdisp_rb_draw_item(edt_num, rb, mode, gd, wm));
    } else {
        while (edt__gdisp_next_gd(edt_num, &cur, &gd))
            GEN_RAISE(edt__gdisp_rb_draw_item(edt_num, rb, mode, gd, wm));
    }
    if (mode == 1)
        GEN_RAISE(edt__gdisp_cursor_redraw(edt_num, 0));
    return E_OK;
}

int edt__gdisp_rb_draw_item(int edt_num, const edt_rb_struc *rb, int mode, int gd, int width_mode)
{
    GEN_ASSERT((L_PTR(rb)), EDT_GDISP_STATUS_ARG);
    edt_struc *edt = open_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    if (gd < 0)
        return E_OK;
    const int wm = width_mode == -1 ? edt->width_mode : width_mode;
    GEN_RAISE(edt__gdisp_set_fg_role(gd, EDT_ROLE_RB));
    pen_keep pen;
    GEN_RAISE(pen.save(gd));
    switch (rb->type) {
    case EDT_RB_F: GEN_RAISE(edt__gdisp_rb_draw_f(edt_num, gd, &rb->u.f, mode, wm)); break;
    case EDT_RB_RECT: GEN_RAISE(edt__gdisp_rb_draw_rect(edt_num, gd, &rb->u.rect, mode)); break;
    case EDT_RB_LINE: GEN_RAISE(edt__gdisp_rb_draw_line(edt_num, gd, &rb->u.line, mode)); break;
    case EDT_RB_TEXT: GEN_RAISE(edt__gdisp_rb_draw_text(edt_num, gd, &rb->u.text, mode)); break;
    case EDT_RB_PIX: GEN_RAISE(edt__gdisp_rb_draw_pix(edt_num, gd, &rb->u.pix, mode)); break;
    case EDT_RB_ANCHOR: GEN_RAISE(edt__gdisp_rb_draw_anchor(edt_num, gd, &rb->u.anchor, mode)); break;
    case EDT_RB_ARC: GEN_RAISE(edt__gdisp_rb_draw_arc(edt_num, gd, &rb->u.arc, mode)); break;
    default: GEN_ASSERT((rb->type & 0), EDT_GDISP_STATUS_ARG);
    }
    GEN_RAISE(pen.restore(gd));
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}

/* ---- the item types ---- */

int edt__gdisp_rb_draw_f(int edt_num, int gd, const dml_f_struc *f, int mode, int width_mode)
{
    GEN_ASSERT((L_PTR(f)), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_F;
    rb.u.f = *f;
    return item(edt_num, gd, rb, mode, width_mode, [&] {
        GEN_RAISE(edt__gdisp_draw_feat(edt_num, gd, f, nullptr, width_mode, mode, -1));
        return E_OK;
    });
}

int edt__gdisp_rb_draw_rect(int edt_num, int gd, const edt_rb_rect_struc *rect, int mode)
{
    GEN_ASSERT((L_PTR(rect)), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect = *rect;
    return item(edt_num, gd, rb, mode, 0, [&] {
        if (rect->mode & 1) {
            GEN_RAISE(gui__x_set_line_width_win(gd, rect->line_width));
            GEN_RAISE(gui__x_set_line_style(gd, rect->line_style));
        }
        GEN_RAISE(gui__x_rect(gd, rect->x, rect->y, rect->width, rect->height, rect->mode));
        return E_OK;
    });
}

int edt__gdisp_rb_draw_line(int edt_num, int gd, const edt_rb_line_struc *line, int mode)
{
    GEN_ASSERT((L_PTR(line)), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = *line;
    return item(edt_num, gd, rb, mode, 0, [&] {
        GEN_RAISE(gui__x_set_line_cap(gd, line->cap));
        GEN_RAISE(gui__x_set_line_style(gd, line->style));
        GEN_RAISE(gui__x_set_line_width_win(gd, line->width));
        GEN_RAISE(gui__x_line(gd, line->x1, line->y1, line->x2, line->y2));
        return E_OK;
    });
}

int edt__gdisp_rb_draw_text(int edt_num, int gd, const edt_rb_text_struc *text, int mode)
{
    GEN_ASSERT((L_PTR(text)), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((L_PTR(text->font)), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((L_PTR(text->str)), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_TEXT;
    rb.u.text = *text;
    return item(edt_num, gd, rb, mode, 0, [&] {
        GEN_RAISE(gui__x_set_font(gd, text->font));
        GEN_RAISE(gui__x_text_nls(gd, text->x, text->y, text->str, text->top, text->flag));
        return E_OK;
    });
}

int edt__gdisp_rb_draw_pix(int edt_num, int gd, const edt_rb_pix_struc *pix, int mode)
{
    GEN_ASSERT((L_PTR(pix) && pix->name[0] != 0), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_PIX;
    rb.u.pix = *pix;
    return item(edt_num, gd, rb, mode, 0, [&] {
        int fg = 0, w = 0, h = 0;
        GEN_RAISE(edt__gdisp_plane_index(EDT_ROLE_RB, &fg));
        void *pixmap = gui__x_read_pixmap_colors(pix->name, fg, 0, &w, &h);
        GEN_ASSERT((pixmap != 0), EDT_GDISP_STATUS_ARG);
        GEN_RAISE(gui__x_pixmap(gd, pix->x, pix->y, pixmap, w, h, 0));
        return E_OK;
    });
}

int edt__gdisp_rb_draw_anchor(int edt_num, int gd, const edt_rb_anchor_struc *anchor, int mode)
{
    GEN_ASSERT((L_PTR(anchor)), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_ANCHOR;
    rb.u.anchor = *anchor;
    return item(edt_num, gd, rb, mode, 0, [&] {
        GEN_RAISE(gui__x_set_line_cap(gd, 0));
        GEN_RAISE(gui__x_set_line_style(gd, 0));
        GEN_RAISE(gui__x_set_line_width_win(gd, 1));
        const int size = anchor->size >= 1 && anchor->size <= 200 ? anchor->size : 8;
        const int s = pix_to_world(gd, size);
        GEN_RAISE(gui__x_rect(gd, anchor->x - s / 2, anchor->y - s / 2, s, s, 1));
        const int t = pix_to_world(gd, (int)(1.5 * size));
        GEN_RAISE(gui__x_line(gd, anchor->x, anchor->y - t / 2, anchor->x, anchor->y + t / 2));
        GEN_RAISE(gui__x_line(gd, anchor->x - t / 2, anchor->y, anchor->x + t / 2, anchor->y));
        return E_OK;
    });
}

int edt__gdisp_rb_draw_arc(int edt_num, int gd, const edt_rb_arc_struc *arc, int mode)
{
    GEN_ASSERT((L_PTR(arc)), EDT_GDISP_STATUS_ARG);
    edt_rb_struc rb{};
    rb.type = EDT_RB_ARC;
    rb.u.arc = *arc;
    return item(edt_num, gd, rb, mode, 0, [&] {
        mat_curve_struc c{};
        c.ps = {arc->xs, arc->ys};
        c.pe = {arc->xe, arc->ye};
        c.pc = {arc->xc, arc->yc};
        c.flags = (arc->cw & 1) ? MAT_CURVE_CW : 0;
        double d = 0, ang = 0, sweep = 0;
        GEN_RAISE(mat__trans_curve_to_angles(0, &c, &d, &ang, &sweep));
        GEN_RAISE(gui__x_set_line_cap(gd, arc->cap));
        GEN_RAISE(gui__x_set_line_style(gd, arc->style));
        GEN_RAISE(gui__x_set_line_width_win(gd, arc->width));
        const int r = (int)(d / 2);
        GEN_RAISE(gui__x_arc(gd, arc->xc, arc->yc, r, r, ang * 57.29577951308232, sweep * 57.29577951308232, 1));
        return E_OK;
    });
}

/* ---- the table of recorded items ---- */

int edt__gdisp_rb_keep(int edt_num, int gd, const edt_rb_struc *rb, int width_mode)
{
    GEN_ASSERT((L_PTR(rb)), EDT_GDISP_STATUS_ARG);
    if (replaying)
        return E_OK;
    int free_ind = -1;
    for (int i = 0; i < table_size && free_ind < 0; i++)
        if (!table[i].in_use)
            free_ind = i;
    if (free_ind < 0) {
        int inc = table_size * 2;
        inc = inc < 10 ? 10 : inc > 1000000 ? 1000000 : inc;
        void *_new_buf = GEN_REALLOC(table, (size_t)(table_size + inc) * sizeof(rb_entry));
        GEN_ASSERT((L_PTR(_new_buf)), EDT_GDISP_STATUS_ARG);
        table = (rb_entry *)_new_buf;
        std::memset(table + table_size, 0, (size_t)inc * sizeof(rb_entry));
        free_ind = table_size;
        table_size += inc;
    }
    rb_entry *e = &table[free_ind];
    GEN_RAISE(copy_parts(rb, &e->rb));
    e->gd = gd;
    e->edt_num = edt_num;
    e->width_mode = width_mode;
    e->on = 1;
    e->key = key_of(*rb, width_mode);
    e->in_use = 1;
    return E_OK;
}

/* edt__gdisp_rb_erase_gd
 *     The area's items taken off its overlay and forgotten. */
int edt__gdisp_rb_erase_gd(int gd)
{
    if (gd < 0)
        return E_OK;
    GEN_RAISE(forget(-1, gd));
    return E_OK;
}

/* edt__gdisp_rb_erase_edt
 *     Turns every item of the editor off, or back on, keeping them: the
 *     items shown go, those an earlier erase took off come back. */
int edt__gdisp_rb_erase_edt(int edt_num)
{
    std::vector<int> gds;
    for (int i = 0; i < table_size; i++)
        if (table[i].in_use && table[i].edt_num == edt_num) {
            table[i].on ^= 1;
            gds.push_back(table[i].gd);
        }
    GEN_RAISE(repaint_all(gds));
    return E_OK;
}

int edt__gdisp_rb_free_gd(int gd)
{
    GEN_RAISE(forget(-1, gd));
    return E_OK;
}

int edt__gdisp_rb_free_edt(int edt_num)
{
    GEN_RAISE(forget(edt_num, -1));
    return E_OK;
}

int edt__gdisp_rb_clear(int edt_num)
{
    edt_struc *edt = open_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(edt__gdisp_rb_free_edt(edt_num));
    GEN_RAISE(edt__gdisp_cursor_take_down(edt_num));
    return E_OK;
}

int edt__gdisp_cursor_take_down(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    const int mode = edt->cursor_mode;
    edt->cursor_mode = 0;
    const int status = edt__gdisp_cursor_redraw(edt_num, 0);
    edt->cursor_mode = mode;
    GEN_RAISE(status);
    return E_OK;
}

int edt__gdisp_rb_count(int edt_num, int gd, int *count_p)
{
    GEN_ASSERT((L_PTR(count_p)), EDT_GDISP_STATUS_ARG);
    *count_p = 0;
    for (int i = 0; i < table_size; i++)
        if (table[i].in_use && (gd >= 0 ? table[i].gd == gd : table[i].edt_num == edt_num))
            (*count_p)++;
    return E_OK;
}

int edt__gdisp_rb_get(int edt_num, int n, edt_rb_struc *rb_p, int *gd_p)
{
    GEN_ASSERT((L_PTR(rb_p) && L_PTR(gd_p)), EDT_GDISP_STATUS_ARG);
    for (int i = 0; i < table_size; i++)
        if (table[i].in_use && table[i].edt_num == edt_num && n-- == 0) {
            *rb_p = table[i].rb;
            *gd_p = table[i].gd;
            return E_OK;
        }
    GEN_ASSERT((0), EDT_GDISP_STATUS_ARG);
}

/* ---- the cross-hair ---- */

/* edt__gdisp_cross_hair
 *     The two lines of the cross-hair through (x, y), past the area's view
 *     on every side, on the role already selected (mode 2). Taking it off
 *     is a repaint of the overlay without it: mode 1 draws nothing. */
int edt__gdisp_cross_hair(int edt_num, int gd, int x, int y, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    if (gd < 0 || mode == 1)
        return E_OK;
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    const long long grow = 5080000;
    auto clamp = [](long long v) {
        return (int)(v < -2147483647LL ? -2147483647LL : v > 2147483647LL ? 2147483647LL : v);
    };
    const int x1 = clamp(box[0] - grow), y1 = clamp(box[1] - grow), x2 = clamp(box[2] + grow),
              y2 = clamp(box[3] + grow);
    pen_keep pen;
    GEN_RAISE(pen.save(gd));
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, -1, mode, 0));
    GEN_RAISE(gui__x_set_line_cap(gd, 0));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(gui__x_line(gd, x, y1, x, y2));
    GEN_RAISE(gui__x_line(gd, x1, y, x2, y));
    GEN_RAISE(pen.restore(gd));
    return E_OK;
}

/* edt__gdisp_cursor_draw_gd
 *     The cross-hair moved to the cursor (draw set, erase_only not) or
 *     taken down; the area and the editor's others repainted with it. */
int edt__gdisp_cursor_draw_gd(int edt_num, int gd, int erase_only, int draw)
{
    EDT_GDISP_REC(edt, edt_num);
    if (gd < 0)
        return E_OK;
    cross_struc &c = cross[edt_num];
    const bool was = c.drawn != 0;
    c.drawn = 0;
    if (draw && !erase_only) {
        c.drawn = 1;
        c.x = edt->cursor_x;
        c.y = edt->cursor_y;
    }
    if (!was && !c.drawn)
        return E_OK;
    std::vector<int> gds = edt_areas(edt_num);
    gds.push_back(gd);
    GEN_RAISE(repaint_all(gds));
    return E_OK;
}

/* edt__gdisp_cursor_redraw
 *     The cross-hair follows the cursor in the mode "full_screen" and goes
 *     in the others; the state's feedback is taken off and put back around
 *     the move when asked. */
int edt__gdisp_cursor_redraw(int edt_num, int with_feedback)
{
    EDT_GDISP_REC(edt, edt_num);
    cross_struc &c = cross[edt_num];
    const bool full = edt->cursor_mode == 1;
    if (!c.drawn && !full)
        return E_OK;
    if (c.drawn && with_feedback) {
        int cur = 0, gd = -1;
        while (edt__gdisp_next_gd(edt_num, &cur, &gd)) {
            GEN_RAISE(edt__gdi_feedback(edt_num, 1));
            GEN_RAISE(edt__gdi_feedback(edt_num, 0));
        }
    }
    if (full) {
        c.drawn = 1;
        c.x = edt->cursor_x;
        c.y = edt->cursor_y;
    } else {
        c.drawn = 0;
    }
    GEN_RAISE(repaint_all(edt_areas(edt_num)));
    return E_OK;
}

int edt__gdisp_cross_hair_state(int edt_num, int *drawn_p, int *x_p, int *y_p)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT((L_PTR(drawn_p) && L_PTR(x_p) && L_PTR(y_p)), EDT_GDISP_STATUS_ARG);
    *drawn_p = cross[edt_num].drawn;
    *x_p = cross[edt_num].x;
    *y_p = cross[edt_num].y;
    return E_OK;
}

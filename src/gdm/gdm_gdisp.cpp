/* gdm_gdisp.cpp
 *     The feature renderer: a layer is handed to the drawing traversal with
 *     the visible window and a drawing context, and every batch it returns is
 *     drawn with one array call of the drawing layer per group of primitives.
 *     Polarity, negative data, width mode and direct colour are resolved per
 *     batch; surfaces with holes go through a contour mask. Also the
 *     single-feature drawer, the renderer's start-up and the break key. */
#include "gdm.h"

#include "gui.h"
#include "gui_x_draw.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#define GDM_INTERRUPT 30004 /* the drawing layer's interrupt status */

namespace
{
int rout_width = 101600;       /* rout display width, 0.01 inch */
uint8_t direct_colour = 0;     /* 1: colours drawn directly, no planes */
void *neg_dim_pixmap = nullptr; /* the stipple of dimmed negative data */
void *lyr_hooks[2] = {nullptr, nullptr};
int drawing = 0;               /* a layer drawing is running: the break key counts */
std::chrono::steady_clock::time_point break_looked; /* when pending input was last looked at */
int break_seen = 0;            /* the break key ended the running drawing */

int round_half(double v)
{
    return (int)(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

/* The world length of a number of pixels, from the x axis of the view. */
int world_len(int gd, int pixels, int *out)
{
    *out = 0;
    int box[4] = {0, 0, 0, 0};
    int width = 0, height = 0;
    GEN_RAISE(gui__x_get_view_box(gd, box));
    GEN_RAISE(gui__x_get_size(gd, &width, &height));
    double span = (double)box[2] - box[0];
    if (width != 0 && span != 0)
        *out = round_half(pixels / (width / span));
    return E_OK;
}

/* The rout display width from the configuration, when it knows the
 * parameter; inches to units, rounded half away from zero. */
void read_rout_width(void)
{
    double inches = 0;
    bool found = false;
    if (gen__cfg_get("edt_rout_display_width", &inches, &found) != E_OK || !found)
        return;
    rout_width = round_half(inches * 1000.0 * 10160.0);
}
} // namespace

/* ---- colours ---- */

/* gdm__gdisp_set_colour_mode
 *     The fill pattern, plane and foreground of one colour mode: 0 and 2 the
 *     colour, 1 erase (type 0), dimmed (type 1) or by neg_stipple (type 2),
 *     3 the colour with the pattern unchanged. */
int gdm__gdisp_set_colour_mode(int gd, int mode, int colour, int bg_colour, int type, int neg_stipple)
{
    int fg = colour;
    switch (mode) {
    case 0:
    case 2:
        GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
        break;
    case 1:
        if (type == 0) {
            GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
            fg = 0;
        } else if (type == 1) {
            GEN_RAISE(gui__x_set_pattern(gd, 3, neg_dim_pixmap));
            fg = -1;
        } else if (type == 2) {
            GEN_RAISE(gui__x_set_pattern(gd, neg_stipple ? 3 : 0, neg_stipple ? neg_dim_pixmap : nullptr));
            fg = neg_stipple ? -1 : 0;
        } else {
            GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
        }
        break;
    case 3:
        break;
    default:
        GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
    }
    if (direct_colour == 0) {
        GEN_RAISE(gui__x_set_plane(gd, colour));
        GEN_RAISE(gui__x_set_fg_index(gd, fg));
        return E_OK;
    }
    if (fg == 0)
        fg = bg_colour;
    GEN_RAISE(gui__x_set_direct(gd, fg));
    return E_OK;
}

int gdm__gdisp_set_direct_colour(int flag)
{
    direct_colour = (uint8_t)(flag & 0xff);
    return E_OK;
}

int gdm__gdisp_get_direct_colour(void)
{
    return direct_colour;
}

int gdm__gdisp_rout_width(void)
{
    return rout_width;
}

/* ---- world lengths and boxes ---- */

int gdm__gdisp_to_world_val(int gd, int pixels, int *world_val)
{
    GEN_ASSERT((L_PTR(world_val)), GDM_GDISP_STATUS_ARG);
    GEN_RAISE(world_len(gd, pixels, world_val));
    return E_OK;
}

int gdm__gdisp_world_val(int gd, int pixels, int *world_val)
{
    GEN_ASSERT((L_PTR(world_val)), GDM_GDISP_STATUS_ARG);
    GEN_RAISE(world_len(gd, pixels, world_val));
    return E_OK;
}

int gdm__gdisp_world_size(int gd, int pixels, int *world_size)
{
    GEN_ASSERT((L_PTR(world_size)), GDM_GDISP_STATUS_ARG);
    GEN_RAISE(world_len(gd, pixels, world_size));
    return E_OK;
}

int gdm__gdisp_world_3px(int gd, int *world_val)
{
    GEN_RAISE(gdm__gdisp_to_world_val(gd, 3, world_val));
    return E_OK;
}

/* gdm__gdisp_grow_window
 *     Grows a box by twice the world length of 3 pixels on every side. */
int gdm__gdisp_grow_window(int gd, mat_limits_struc *limits_p)
{
    GEN_ASSERT((L_PTR(limits_p)), GDM_GDISP_STATUS_ARG);
    int w3 = 0;
    GEN_RAISE(gdm__gdisp_world_3px(gd, &w3));
    limits_p->x_min -= 2 * w3;
    limits_p->y_min -= 2 * w3;
    limits_p->x_max += 2 * w3;
    limits_p->y_max += 2 * w3;
    return E_OK;
}

/* gdm__gdisp_box_intersect
 *     The common part of two boxes; *found_p 0 (and out unchanged) when they
 *     do not meet; touching boxes meet. */
int gdm__gdisp_box_intersect(const mat_limits_struc *box1, const mat_limits_struc *box2, mat_limits_struc *out,
                             int *found_p)
{
    GEN_ASSERT((L_PTR(box1) && L_PTR(box2) && L_PTR(out) && L_PTR(found_p)), GDM_GDISP_STATUS_ARG);
    mat_limits_struc r = {std::max(box1->x_min, box2->x_min), std::max(box1->y_min, box2->y_min),
                          std::min(box1->x_max, box2->x_max), std::min(box1->y_max, box2->y_max)};
    *found_p = r.x_max >= r.x_min && r.y_max >= r.y_min;
    if (*found_p)
        *out = r;
    return E_OK;
}

/* ---- the batch routine ---- */

namespace
{
/* Circles, rectangles, segments or arcs of every sub-list, filled (fill
 * mode 0) or outlined. */
enum { LIST_CIRCLES, LIST_RECTS, LIST_SEGS_ROUND, LIST_SEGS_FLAT, LIST_ARCS };

int draw_list(int gd, const gdm_draw_list *l, int kind, int fill_mode)
{
    GEN_ASSERT((fill_mode >= 0 && fill_mode <= 2), GDM_GDISP_STATUS_ARG);
    if (l->num <= 0)
        return E_OK;
    bool filled = fill_mode == 0;
    if (kind == LIST_CIRCLES || !filled)
        GEN_RAISE(gui__x_set_line_width(gd, 0));
    if (kind == LIST_SEGS_ROUND || kind == LIST_SEGS_FLAT || kind == LIST_ARCS) {
        GEN_RAISE(gui__x_set_line_cap(gd, kind == LIST_SEGS_FLAT ? 1 : 2));
        GEN_RAISE(gui__x_set_line_style(gd, 0));
    }
    for (int i = 0; i < l->num; i++) {
        const gdm_draw_sub *s = &l->elem[i];
        if (s->num <= 0)
            continue;
        switch (kind) {
        case LIST_CIRCLES:
            GEN_RAISE(filled ? gui__x_fill_circles(gd, s->elem, s->num) : gui__x_draw_circles(gd, s->elem, s->num));
            break;
        case LIST_RECTS:
            GEN_RAISE(filled ? gui__x_fill_rects(gd, s->elem, s->num) : gui__x_draw_rects(gd, s->elem, s->num));
            break;
        case LIST_SEGS_ROUND:
        case LIST_SEGS_FLAT:
            if (filled)
                GEN_RAISE(gui__x_set_line_width(gd, s->elem[0].s.line.w & ~1));
            GEN_RAISE(gui__x_draw_lines(gd, s->elem, s->num));
            break;
        default:
            if (filled)
                GEN_RAISE(gui__x_set_line_width(gd, s->elem[0].s.arc.w & ~1));
            GEN_RAISE(gui__x_draw_arcs(gd, s->elem, s->num));
            break;
        }
    }
    return E_OK;
}

int draw_boxes(int gd, const gdm_draw_batch *b, int fill_mode)
{
    GEN_ASSERT((fill_mode >= 0 && fill_mode <= 2), GDM_GDISP_STATUS_ARG);
    if (b->num_boxes <= 0)
        return E_OK;
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(fill_mode == 0 ? gui__x_fill_rects(gd, b->boxes, b->num_boxes)
                             : gui__x_draw_rects(gd, b->boxes, b->num_boxes));
    return E_OK;
}

/* A dot of 3 pixels' radius on a world point. */
int dot(int gd, int x, int y, int w3)
{
    GEN_RAISE(gui__x_ellipse(gd, x, y, w3, w3, 2));
    return E_OK;
}

/* The polygon buffer: polygons point by point, surfaces with a hole or a
 * fill pattern through a contour mask; colours by island or hole. */
struct poly_walk {
    int gd;
    const gdm_draw_ctx *ctx;
    int polarity;
    int show_vertices;
    int w3;
    int mask_open = 0;
    int box[4] = {0, 0, 0, 0}; /* the box of the surface being walked */
    int last_mode = -1, last_type = -1;
    std::vector<mat_point_struc> rel;
};

int close_mask(poly_walk *w)
{
    if (!w->mask_open)
        return E_OK;
    w->mask_open = 0;
    GEN_RAISE(gui__x_contour_end(w->gd));
    return E_OK;
}

/* One polygon record: its points as steps after the first. */
int walk_record(poly_walk *w, const int32_t *r, const int island_pair[2], const int hole_pair[2])
{
    const gdm_draw_ctx *c = w->ctx;
    int flags = r[0] & 0xff, n = r[1];
    int32_t sym = r[2];
    const int32_t *pts = r + 4;
    if (flags & GDM_POLY_FIRST) {
        GEN_RAISE(close_mask(w));
        w->last_mode = w->last_type = -1;
        if (flags & (GDM_POLY_HOLES | GDM_POLY_SYM)) {
            int positive = !(c->colour_mode == 1 || (w->polarity == 1 && c->neg_stipple == 0 && c->mode == 0));
            GEN_RAISE(gui__x_contour_begin_box(w->gd, positive != 0, w->box));
            w->mask_open = 1;
        }
    }
    const int *pair = (flags & GDM_POLY_ISLAND) ? island_pair : hole_pair;
    if (pair[0] != w->last_mode || pair[1] != w->last_type) {
        GEN_RAISE(gdm__gdisp_set_colour_mode(w->gd, pair[0], c->colour, c->bg_colour, pair[1], c->neg_stipple));
        w->last_mode = pair[0];
        w->last_type = pair[1];
    }
    if (n <= 0)
        return E_OK;
    w->rel.resize(n);
    w->rel[0] = {pts[0], pts[1]};
    for (int i = 1; i < n; i++)
        w->rel[i] = {pts[2 * i] - pts[2 * i - 2], pts[2 * i + 1] - pts[2 * i - 1]};
    if (sym != 0) {
        GEN_RAISE(gui__x_set_pattern(w->gd, 3, (void *)(intptr_t)sym));
        GEN_RAISE(gui__x_poly(w->gd, w->rel.data(), n, 2));
        GEN_RAISE(gui__x_set_pattern(w->gd, 0, nullptr));
        GEN_RAISE(gui__x_set_line_width_win(w->gd, 2));
        GEN_RAISE(gui__x_poly(w->gd, w->rel.data(), n, 1));
        GEN_RAISE(gui__x_set_line_width(w->gd, 0));
        return E_OK;
    }
    GEN_RAISE(gui__x_poly(w->gd, w->rel.data(), n, 2));
    if (w->show_vertices)
        for (int i = 1; i < n; i++)
            GEN_RAISE(dot(w->gd, pts[2 * i], pts[2 * i + 1], w->w3));
    return E_OK;
}

/* The box of the points of a surface's records, from its first record on. */
void surface_box(const gdm_draw_batch *b, int pos, int box[4])
{
    box[0] = box[1] = 2147483647;
    box[2] = box[3] = -2147483647;
    for (bool first = true; pos < b->poly_len; first = false) {
        const int32_t *r = b->poly + 2 * pos;
        if (!first && (r[0] & GDM_POLY_FIRST))
            break;
        for (int i = 0; i < r[1]; i++) {
            box[0] = std::min(box[0], r[4 + 2 * i]);
            box[1] = std::min(box[1], r[5 + 2 * i]);
            box[2] = std::max(box[2], r[4 + 2 * i]);
            box[3] = std::max(box[3], r[5 + 2 * i]);
        }
        pos += r[1] + 2;
    }
}

int draw_polys(int gd, const gdm_draw_batch *b, const gdm_draw_ctx *c, int polarity, int show_vertices)
{
    if (b->poly_len <= 0)
        return E_OK;
    static const int pairs[6][2][2] = {
        {{2, 2}, {1, 0}}, /* by polarity, positive */
        {{1, 2}, {2, 0}}, /* by polarity, negative, erased */
        {{1, 2}, {1, 0}}, /* by polarity, negative, stippled */
        {{1, 0}, {2, 0}}, /* erase */
        {{2, 0}, {1, 0}}, /* dimmed, positive */
        {{1, 1}, {1, 0}}, /* dimmed, negative */
    };
    int row;
    if (c->colour_mode == 0)
        row = polarity == 0 ? 0 : c->neg_stipple ? 2 : 1;
    else if (c->colour_mode == 1)
        row = 3;
    else
        row = polarity == 0 ? 4 : 5;
    poly_walk w;
    w.gd = gd;
    w.ctx = c;
    w.polarity = polarity;
    w.show_vertices = show_vertices;
    GEN_RAISE(gdm__gdisp_world_3px(gd, &w.w3));
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    int status = E_OK;
    for (int pos = 0; pos < b->poly_len && status == E_OK;) {
        const int32_t *r = b->poly + 2 * pos;
        if (r[0] & GDM_POLY_FIRST)
            surface_box(b, pos, w.box);
        status = walk_record(&w, r, pairs[row][0], pairs[row][1]);
        pos += r[1] + 2;
    }
    int closed = close_mask(&w);
    GEN_RAISE(status);
    GEN_RAISE(closed);
    return E_OK;
}
} // namespace

/* gdm__gdisp_feat_cb
 *     Draws one batch of the drawing traversal: polygons first, then circles
 *     and rectangles, segments and arcs (thin centre lines in the layer
 *     colour when the batch would be stippled), boxes and vertex dots. */
int gdm__gdisp_feat_cb(gdm_draw_batch *batch, int polarity, void *ctx, int show_vertices)
{
    GEN_ASSERT((L_PTR(batch) && L_PTR(ctx)), GDM_GDISP_STATUS_ARG);
    const gdm_draw_ctx *c = static_cast<const gdm_draw_ctx *>(ctx);
    int w = c->width_mode, p = polarity, l, h;
    switch (c->colour_mode) {
    case 0:
        l = w == 0 ? p : 2;
        h = 2;
        break;
    case 1:
        l = 1;
        h = 0;
        break;
    case 2:
        l = p == 1 ? 1 : 2;
        h = p == 1 ? 1 : 2;
        break;
    default:
        GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
    }
    int gd = c->gd;
    GEN_RAISE(draw_polys(gd, batch, c, polarity, show_vertices));
    GEN_RAISE(gdm__gdisp_set_colour_mode(gd, l, c->colour, c->bg_colour, h, c->neg_stipple));
    GEN_RAISE(draw_list(gd, &batch->circles, LIST_CIRCLES, w));
    GEN_RAISE(draw_list(gd, &batch->rects, LIST_RECTS, w));
    bool thin = w == 0 && l == 1 && (h == 1 || (h == 2 && c->neg_stipple));
    int lw = w;
    if (thin) {
        GEN_RAISE(gdm__gdisp_set_colour_mode(gd, 0, c->colour, c->bg_colour, 0, c->neg_stipple));
        lw = 2;
    }
    GEN_RAISE(draw_list(gd, &batch->segs_round, LIST_SEGS_ROUND, lw));
    GEN_RAISE(draw_list(gd, &batch->segs_flat, LIST_SEGS_FLAT, lw));
    GEN_RAISE(draw_list(gd, &batch->arcs, LIST_ARCS, lw));
    if (thin)
        GEN_RAISE(gdm__gdisp_set_colour_mode(gd, l, c->colour, c->bg_colour, h, c->neg_stipple));
    GEN_RAISE(draw_boxes(gd, batch, w));
    if (show_vertices) {
        int w3 = 0;
        GEN_RAISE(gdm__gdisp_world_3px(gd, &w3));
        mat_point_struc v;
        int cur = 0, no_more = 0;
        for (;;) {
            GEN_RAISE(dml__ftravel_vert_next(&v, &cur, &no_more));
            if (no_more)
                break;
            GEN_RAISE(dot(gd, v.x, v.y, w3));
        }
    }
    return E_OK;
}

/* ---- layer drawing ---- */

/* gdm__gdisp_draw_layer
 *     Draws a layer into a descriptor: the visible window (cut to limits,
 *     mapped back through the scale, widened by 6 pixels; none when the
 *     whole layer lies inside it) and a drawing context go to the drawing
 *     traversal, whose batches gdm__gdisp_feat_cb draws. An interrupted
 *     drawing (30004) returns 0 with *interrupted_p 1.
 * Returns 0, 162001, or the status of the data model, the drawing layer or
 * the traversal. */
int gdm__gdisp_draw_layer(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits, int width_mode,
                          const mat_trans_struc *trans, double xscale, double yscale, int x_center, int y_center,
                          int colour_mode, int colour, int bg_colour, int sr_travel, int text_mode, int neg_stipple,
                          int *interrupted_p, int show_vertices)
{
    int parent = NULL_DID;
    GEN_RAISE(dml__data_get_parent(lyrid, &parent, nullptr));
    gdm_draw_ctx ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    GEN_RAISE(dml__ftravel_vert_clear());
    read_rout_width();
    GEN_RAISE(dml__f_lyr_read(lyrid, 1));
    mat_limits_struc prf = {0, 0, 0, 0}, lyr_limits = {0, 0, 0, 0};
    if (IS_GRP(parent))
        GEN_RAISE(dml__stp_prf_limits(parent, &prf));
    dml_data_arg arg = DML_ARG("limits", &lyr_limits);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    if (prf.x_min < prf.x_max && prf.y_min < prf.y_max) {
        lyr_limits.x_min = std::min(lyr_limits.x_min, prf.x_min);
        lyr_limits.y_min = std::min(lyr_limits.y_min, prf.y_min);
        lyr_limits.x_max = std::max(lyr_limits.x_max, prf.x_max);
        lyr_limits.y_max = std::max(lyr_limits.y_max, prf.y_max);
    }
    GEN_RAISE(gui__x_set_tclip(gd, 0));
    if (L_PTR(interrupted_p))
        *interrupted_p = 0;
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    int w2px = 0, w1px = 0, w2px_pad = 0, w3px = 0;
    GEN_RAISE(gdm__gdisp_to_world_val(gd, 2, &w2px));
    GEN_RAISE(gdm__gdisp_to_world_val(gd, 1, &w1px));
    GEN_RAISE(gdm__gdisp_to_world_val(gd, 2, &w2px_pad));
    GEN_RAISE(gdm__gdisp_to_world_val(gd, 3, &w3px));
    double ratio = 0;
    GEN_RAISE(gui__x_get_ratio(gd, &ratio));
    mat_limits_struc window = {box[0], box[1], box[2], box[3]};
    if (L_PTR(limits)) {
        int found = 0;
        const mat_limits_struc view = window;
        GEN_RAISE(gdm__gdisp_box_intersect(&view, limits, &window, &found));
        if (!found)
            return E_OK;
    }
    bool scaled = xscale != 1.0 || yscale != 1.0;
    if (scaled && xscale > 0 && yscale > 0) {
        window.x_min = (int)(x_center + (window.x_min - (double)x_center) / xscale);
        window.x_max = (int)(x_center + (window.x_max - (double)x_center) / xscale);
        window.y_min = (int)(y_center + (window.y_min - (double)y_center) / yscale);
        window.y_max = (int)(y_center + (window.y_max - (double)y_center) / yscale);
    }
    GEN_RAISE(gdm__gdisp_grow_window(gd, &window));
    bool inside = lyr_limits.x_min != 2147483647 && window.x_min <= lyr_limits.x_min &&
                  window.y_min <= lyr_limits.y_min && window.x_max >= lyr_limits.x_max &&
                  window.y_max >= lyr_limits.y_max;
    ctx = {gd, width_mode, mode, colour_mode, colour, bg_colour, neg_stipple};
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    mat_limits_struc travel_window = window;
    ft.sr_travel = (uint8_t)sr_travel;
    ft.text_mode = text_mode;
    ft.break_sym = ft.break_text = 1;
    ft.window = inside ? nullptr : &travel_window;
    ft.mode = mode;
    ft.ind = ind;
    ft.scale_mode = scaled ? 1 : 0;
    ft.xscale = xscale;
    ft.yscale = yscale;
    ft.scale_center = 1;
    ft.x_center = x_center;
    ft.y_center = y_center;
    ft.sym_f = width_mode != 0;
    ft.user_data = &ctx;
    int code;
    switch (width_mode) {
    case 0: code = 0; break;
    case 1: code = 2; break;
    case 2: code = 1; break;
    default: GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
    }
    drawing = 1;
    break_seen = 0;
    break_looked = std::chrono::steady_clock::time_point(); /* the first call looks */
    int status = dml__ftravel_draw(lyrid, &ft, trans, w2px, w1px, rout_width, w2px_pad, w3px, code, ratio,
                                   gdm__gdisp_feat_cb, show_vertices, 0);
    drawing = 0;
    gui__x_set_pattern(gd, 0, nullptr);
    gui__x_refresh();
    gui__x_process_events();
    if (status == GDM_INTERRUPT) {
        if (L_PTR(interrupted_p))
            *interrupted_p = 1;
        return E_OK;
    }
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__ftravel_vert_clear());
    return E_OK;
}

int gdm__gdisp_draw_lyr(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits, int width_mode,
                        const mat_trans_struc *trans, double xscale, double yscale, int x_center, int y_center,
                        int colour_mode, int colour, int bg_colour, int sr_travel, int text_mode, int neg_stipple,
                        int *interrupted_p)
{
    return gdm__gdisp_draw_layer(gd, lyrid, mode, ind, limits, width_mode, trans, xscale, yscale, x_center, y_center,
                                 colour_mode, colour, bg_colour, sr_travel, text_mode, neg_stipple, interrupted_p, 0);
}

int gdm__gdisp_draw_lyr_vertices(int gd, int lyrid, int mode, ind_str *ind, const mat_limits_struc *limits,
                                 int width_mode, const mat_trans_struc *trans, double xscale, double yscale,
                                 int x_center, int y_center, int colour_mode, int colour, int bg_colour,
                                 int sr_travel, int text_mode, int neg_stipple, int *interrupted_p)
{
    return gdm__gdisp_draw_layer(gd, lyrid, mode, ind, limits, width_mode, trans, xscale, yscale, x_center, y_center,
                                 colour_mode, colour, bg_colour, sr_travel, text_mode, neg_stipple, interrupted_p, 1);
}

/* ---- start-up and the break key ---- */

/* gdm__gdisp_init
 *     Registers the graphic views' change listener (once), loads the
 *     negative-data stipple "edt_neg_dim" at its own size, keeps the two
 *     layer hooks of the graphic views and registers the break routine with
 *     the data model. Returns 0, 162001 or the data model's
 *     status. */
int gdm__gdisp_init(void *hook1, void *hook2)
{
    GEN_RAISE(gdm__gdisp_view_listen());
    int width = 0, height = 0;
    neg_dim_pixmap = gui__x_read_pixmap("edt_neg_dim", 0, 999999, &width, &height);
    GEN_ASSERT((neg_dim_pixmap != (void *)nullptr), GDM_GDISP_STATUS_ARG);
    lyr_hooks[0] = hook1;
    lyr_hooks[1] = hook2;
    dml_data_hook hook = {"break_rtn", reinterpret_cast<void *>(gdm__gdisp_break)};
    GEN_RAISE(dml__data_set_hooks(&hook, 1));
    return E_OK;
}

void *gdm__gdisp_neg_dim_pixmap(void)
{
    return neg_dim_pixmap;
}

void gdm__gdisp_read_rout_width(void)
{
    read_rout_width();
}

namespace
{
/* The plane and foreground of a hook's colour, text clipping around the
 * call. */
template <class F> int call_hook(int gd, int colour, int mode, const mat_trans_struc *trans, F call)
{
    GEN_ASSERT((L_PTR(trans)), GDM_GDISP_STATUS_ARG);
    GEN_RAISE(gui__x_set_plane(gd, colour));
    GEN_RAISE(gui__x_set_fg_index(gd, mode == 1 ? 0 : colour));
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    const int status = call();
    gui__x_set_tclip(gd, 0);
    GEN_RAISE(status);
    return E_OK;
}
} // namespace

int gdm__gdisp_call_hook1(int owner, int lyrid, int gd, int colour, int mode, const mat_trans_struc *trans)
{
    if (lyr_hooks[0] == nullptr)
        return E_OK;
    auto hook = reinterpret_cast<gdm_lyr_hook1_rtn>(lyr_hooks[0]);
    GEN_RAISE(call_hook(gd, colour, mode, trans, [&] { return hook(owner, lyrid, gd, mode); }));
    return E_OK;
}

int gdm__gdisp_call_hook2(int owner, int lyrid, int gd, int colour, int mode, const mat_trans_struc *trans)
{
    if (lyr_hooks[1] == nullptr)
        return E_OK;
    auto hook = reinterpret_cast<gdm_lyr_hook2_rtn>(lyr_hooks[1]);
    GEN_RAISE(call_hook(gd, colour, mode, trans, [&] { return hook(owner, lyrid, gd, -1, 0, 0, mode); }));
    return E_OK;
}

/* gdm__gdisp_break
 *     The data model's break routine: during a layer drawing, 30004 once the
 *     break key was pressed (pending window input is looked at, and dropped,
 *     at most every 50 ms: the clock is asked first); 0 otherwise. */
int gdm__gdisp_break(int count)
{
    (void)count;
    if (!drawing)
        return E_OK;
    if (!break_seen) {
        const auto now = std::chrono::steady_clock::now();
        if (now - break_looked < std::chrono::milliseconds(50))
            return E_OK;
        break_looked = now;
        int pressed = 0;
        gui__x_break_pressed(&pressed);
        break_seen = pressed;
    }
    return break_seen ? GDM_INTERRUPT : E_OK;
}

/* ---- single features ---- */

namespace
{
#define GDM_ROUT_BIT 0x80000000u /* a feature with a rout compensation */

/* The drawn width of a line or arc: the symbol width, a rout feature's at
 * the rout display width when that is set. */
int feat_width(const dml_f_struc *f)
{
    if ((f->word & GDM_ROUT_BIT) != 0 && rout_width != 0)
        return rout_width;
    return f->sym;
}

int circle(int gd, int x, int y, int d, int filled)
{
    mat_shape_struc s;
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, d / 2};
    GEN_RAISE(filled ? gui__x_fill_circles(gd, &s, 1) : gui__x_draw_circles(gd, &s, 1));
    return E_OK;
}

/* The polygons of a contour (or of a stand-alone polygon) that meet the
 * view box, filled or outlined; islands in one colour mode, holes in
 * another; a filled contour with holes goes through a contour mask. */
int draw_cont(int gd, mat_cont_struc *cont, int filled, int isl_mode, int hole_mode, int colour, int bg_colour)
{
    int start = 0, nrec = 0;
    if (C_LEGAL_CONT(cont)) {
        start = MAT_CONT_CONT_HDR_NUM;
        nrec = C_HDR_NREC(cont);
    } else if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        nrec = MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(cont);
    }
    int view[4] = {0, 0, 0, 0};
    double ratio = 1;
    GEN_RAISE(gui__x_get_view_box(gd, view));
    GEN_RAISE(gui__x_get_ratio(gd, &ratio));
    int holes = 0;
    mat_limits_struc all = {2147483647, 2147483647, -2147483647, -2147483647};
    for (int r = start; r < nrec && C_TYPE(&cont[r]) == MAT_CONT_TYPE_POLY;
         r += MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(&cont[r])) {
        holes |= !C_POLY_ISLAND(&cont[r]);
        const mat_limits_struc b = C_POLY_LIMITS(&cont[r]);
        all = {std::min(all.x_min, b.x_min), std::min(all.y_min, b.y_min), std::max(all.x_max, b.x_max),
               std::max(all.y_max, b.y_max)};
    }
    int mask = filled && holes;
    if (mask) {
        const int box[4] = {all.x_min, all.y_min, all.x_max, all.y_max};
        GEN_RAISE(gui__x_contour_begin_box(gd, isl_mode != 1, box));
    }
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    mat_point_struc *pts = nullptr;
    int num = 0, alloc = 0, status = E_OK, last = -1;
    for (int r = start; r < nrec && status == E_OK && C_TYPE(&cont[r]) == MAT_CONT_TYPE_POLY;
         r += MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(&cont[r])) {
        mat_cont_struc *poly = &cont[r];
        const mat_limits_struc b = C_POLY_LIMITS(poly);
        if (b.x_max < view[0] || b.x_min > view[2] || b.y_max < view[1] || b.y_min > view[3])
            continue;
        int m = C_POLY_ISLAND(poly) ? isl_mode : hole_mode;
        if (m != last)
            status = gdm__gdisp_set_colour_mode(gd, m, colour, bg_colour, 0, 0);
        last = m;
        if (status == E_OK)
            status = mat__poly_to_points(poly, 1, nullptr, ratio, &pts, &num, &alloc);
        if (status == E_OK && num > 0)
            status = gui__x_poly(gd, pts, num, filled ? 2 : 1);
    }
    if (pts != nullptr)
        GEN_FREE(pts);
    int closed = mask ? gui__x_contour_end(gd) : E_OK;
    GEN_RAISE(status);
    GEN_RAISE(closed);
    return E_OK;
}
} // namespace

/* gdm__gdisp_set_feat_cap
 *     The line cap of a feature's symbol: square for a non-round symbol,
 *     round otherwise. */
int gdm__gdisp_set_feat_cap(int gd, const dml_f_struc *f)
{
    GEN_RAISE(gui__x_set_line_cap(gd, F_SYM_TYPE(f) != DML_F_SYM_ROUND ? 3 : 2));
    return E_OK;
}

/* gdm__gdisp_draw_feature
 *     One feature record drawn directly, without the traversal: style 0
 *     filled, 1 outline, 2 centre line. Texts are not drawn this way. */
int gdm__gdisp_draw_feature(int gd, const dml_f_struc *f, int style, int colour_mode, int colour, int bg_colour)
{
    GEN_ASSERT((style >= 0 && style <= 2), GDM_GDISP_STATUS_ARG);
    if (F_TYPE(f) == DML_F_TYPE_SURFACE)
        return gdm__gdisp_draw_surface_feat(gd, f, colour_mode, colour, bg_colour, style);
    int mode = colour_mode != 0 ? colour_mode : style != 0 ? 2 : F_POLARITY(f);
    GEN_RAISE(gdm__gdisp_set_colour_mode(gd, mode, colour, bg_colour, 0, 0));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        GEN_RAISE(gdm__gdisp_draw_line_feat(gd, f, colour, bg_colour, mode, style));
        break;
    case DML_F_TYPE_PAD:
        GEN_RAISE(gdm__gdisp_draw_pad_feat(gd, f, style));
        break;
    case DML_F_TYPE_ARC:
        GEN_RAISE(gdm__gdisp_draw_arc_feat(gd, f, style));
        break;
    default:
        GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
    }
    return E_OK;
}

/* gdm__gdisp_draw_line_feat
 *     A line: its centre line (style 2), a box for a horizontal or vertical
 *     one, a polygon for a slanted square one, a wide segment or its two
 *     edges and end circles for a slanted round one. */
int gdm__gdisp_draw_line_feat(int gd, const dml_f_struc *f, int colour, int bg_colour, int colour_mode, int style)
{
    GEN_ASSERT((style >= 0 && style <= 2), GDM_GDISP_STATUS_ARG);
    int xs = F_LINE_XS(f), ys = F_LINE_YS(f), xe = F_LINE_XE(f), ye = F_LINE_YE(f);
    int w = feat_width(f), h = w / 2, px = 0;
    int square = F_SYM_TYPE(f) == DML_F_SYM_SQUARE;
    int filled = style == 0;
    GEN_RAISE(world_len(gd, 1, &px));
    if (style == 2) {
        GEN_RAISE(gui__x_set_line_width(gd, 0));
        GEN_RAISE(gui__x_line(gd, xs, ys, xe, ye));
        return E_OK;
    }
    if (xs == xe || ys == ye) {
        int ext = square ? h : 0;
        int x0 = std::min(xs, xe), x1 = std::max(xs, xe), y0 = std::min(ys, ye), y1 = std::max(ys, ye);
        GEN_RAISE(gui__x_set_line_width(gd, 0));
        if (ys == ye)
            GEN_RAISE(gui__x_rect(gd, x0 - ext, ys - h, x1 - x0 + 2 * ext, w, filled ? 2 : 1));
        else
            GEN_RAISE(gui__x_rect(gd, xs - h, y0 - ext, w, y1 - y0 + 2 * ext, filled ? 2 : 1));
        if (!square && (h > px || !filled)) {
            GEN_RAISE(circle(gd, xs, ys, w, filled));
            GEN_RAISE(circle(gd, xe, ye, w, filled));
        }
        return E_OK;
    }
    if (square) {
        mat_line_struc line = {{{xs, ys}, {xe, ye}}, MAT_W_MAKE(h, MAT_CAP_SQUARE)};
        mat_shape_struc s;
        GEN_RAISE(mat__trans_line_sq_poly(&line, &s));
        int m = colour_mode == 1 ? 1 : 2;
        int st = draw_cont(gd, s.s.cont, filled, m, m, colour, bg_colour);
        mat__poly_free(s.s.cont);
        GEN_RAISE(st);
        return E_OK;
    }
    if (filled) {
        GEN_RAISE(gui__x_set_line_width(gd, w >= px ? w : 0));
        GEN_RAISE(gui__x_set_line_cap(gd, 2));
        GEN_RAISE(gui__x_line(gd, xs, ys, xe, ye));
        return E_OK;
    }
    double dx = (double)xe - xs, dy = (double)ye - ys, len = std::hypot(dx, dy);
    int ox = round_half(-dy / len * h), oy = round_half(dx / len * h);
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(gui__x_line(gd, xs + ox, ys + oy, xe + ox, ye + oy));
    GEN_RAISE(gui__x_line(gd, xs - ox, ys - oy, xe - ox, ye - oy));
    GEN_RAISE(circle(gd, xs, ys, w, 0));
    GEN_RAISE(circle(gd, xe, ye, w, 0));
    return E_OK;
}

/* gdm__gdisp_draw_pad_feat
 *     A pad of a square or round symbol of its symbol size, filled for style
 *     0, outlined with a thin pen otherwise. A pad of a special symbol is not
 *     drawn here. */
int gdm__gdisp_draw_pad_feat(int gd, const dml_f_struc *f, int style)
{
    int size = f->sym, x = f->f.pad.x, y = f->f.pad.y;
    int filled = style == 0;
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    if (F_SYM_TYPE(f) == DML_F_SYM_SQUARE)
        GEN_RAISE(gui__x_rect(gd, x - size / 2, y - size / 2, size, size, filled ? 2 : 1));
    else if (F_SYM_TYPE(f) == DML_F_SYM_ROUND)
        GEN_RAISE(circle(gd, x, y, size, filled));
    return E_OK;
}

/* gdm__gdisp_draw_surface_feat
 *     A surface's polygons: islands and holes in opposite colour modes when
 *     filled (through a contour mask when it has holes), every polygon in
 *     the layer colour when outlined. */
int gdm__gdisp_draw_surface_feat(int gd, const dml_f_struc *f, int colour_mode, int colour, int bg_colour, int style)
{
    GEN_ASSERT((style >= 0 && style <= 2), GDM_GDISP_STATUS_ARG);
    mat_cont_struc *cont = f->f.surface.cont;
    if (cont == nullptr)
        return E_OK;
    int filled = style == 0;
    int isl = colour_mode != 0 ? colour_mode : !filled ? 2 : F_POLARITY(f) ? 1 : 2;
    int hole = !filled ? isl : isl == 1 ? 2 : 1;
    GEN_RAISE(draw_cont(gd, cont, filled, isl, hole, colour, bg_colour));
    return E_OK;
}

/* gdm__gdisp_draw_arc_feat
 *     An arc: a pen of its width with its symbol's cap (style 0), its inner
 *     and outer edges and end circles (style 1), or a thin arc (style 2). */
int gdm__gdisp_draw_arc_feat(int gd, const dml_f_struc *f, int style)
{
    GEN_ASSERT((style >= 0 && style <= 2), GDM_GDISP_STATUS_ARG);
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_ARC;
    s.s.arc.curve.ps = {f->f.arc.xs, f->f.arc.ys};
    s.s.arc.curve.pe = {f->f.arc.xe, f->f.arc.ye};
    s.s.arc.curve.pc = {f->f.arc.xc, f->f.arc.yc};
    s.s.arc.curve.flags = F_ARC_CW(f) ? MAT_CURVE_CW : 0;
    int w = feat_width(f);
    if (style == 0) {
        GEN_RAISE(gui__x_set_line_width(gd, w));
        GEN_RAISE(gdm__gdisp_set_feat_cap(gd, f));
        GEN_RAISE(gui__x_draw_arcs(gd, &s, 1));
        return E_OK;
    }
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    if (style == 2) {
        GEN_RAISE(gui__x_draw_arcs(gd, &s, 1));
        return E_OK;
    }
    const mat_curve_struc c = s.s.arc.curve;
    double r = std::hypot((double)c.ps.x - c.pc.x, (double)c.ps.y - c.pc.y);
    double re = std::hypot((double)c.pe.x - c.pc.x, (double)c.pe.y - c.pc.y);
    for (int side = -1; side <= 1 && r > 0 && re > 0; side += 2) {
        double ks = (r + side * w / 2.0) / r, ke = (re + side * w / 2.0) / re;
        if (ks <= 0 || ke <= 0)
            continue;
        mat_shape_struc e = s;
        e.s.arc.curve.ps = {c.pc.x + round_half((c.ps.x - (double)c.pc.x) * ks),
                            c.pc.y + round_half((c.ps.y - (double)c.pc.y) * ks)};
        e.s.arc.curve.pe = {c.pc.x + round_half((c.pe.x - (double)c.pc.x) * ke),
                            c.pc.y + round_half((c.pe.y - (double)c.pc.y) * ke)};
        GEN_RAISE(gui__x_draw_arcs(gd, &e, 1));
    }
    GEN_RAISE(circle(gd, c.ps.x, c.ps.y, w, 0));
    GEN_RAISE(circle(gd, c.pe.x, c.pe.y, w, 0));
    return E_OK;
}

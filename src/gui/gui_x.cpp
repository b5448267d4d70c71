/* gui_x.cpp
 *     Drawing descriptors: the table of surfaces the system draws on, their
 *     world limits and the transform from world units to window pixels,
 *     panning, zooming, the visibility test and the module's start-up values. */
#include "gui_x_p.h"

#include <QApplication>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// draw_tab grows 50 slots at a time. draw_count is the number of slots ever handed out, and
// draw_alloc is the capacity. Freed slots keep their index and are reused.
gui_x_draw_struc *draw_tab = nullptr;
int draw_count = 0;
int draw_alloc = 0;
// When no_display is set, most entry points return E_OK at once without touching the table.
bool no_display = false;
bool fixed_pixsize = false;
int point_limit = 100000;
char pixmaps_dir[200] = "";
int break_keysym = 65470;
gui_x_curve_rtn trans_curve = nullptr;
gui_x_trans_rtn trans_cb = nullptr;
void *read_jpg_cb = nullptr;
void *write_jpg_cb = nullptr;
// A single saved copy is shared by all descriptors. Each gui__x_save_draw overwrites it.
gui_x_draw_struc save_slot;

/* Pixels and window corners as ints: a value past an int's range (a window
 * of one pixel's height over a wide job) takes the nearest end of it. */
int trunc_i(double v)
{
    // NaN fails the test and gives 0; values at or below INT_MIN give INT_MIN. Within range the
    // value is truncated toward zero, so 3.7 gives 3 and −3.7 gives −3.
    if (!(v > (double)INT_MIN))
        return v < 0 ? INT_MIN : 0;
    return v < (double)INT_MAX ? (int)v : INT_MAX;
}

int round_i(double v)
{
    // Halves round away from zero: 2.5 gives 3 and −2.5 gives −3.
    return trunc_i(v >= 0 ? v + 0.5 : v - 0.5);
}

/* Recomputes ratio and visible window from the limits, which are in the
 * turned units of the user transform (gui__x_set_limits turns a world box
 * once, as it is given). */
void calc_transform(gui_x_draw_struc *draw)
{
    gui_x_limits_struc *l = &draw->limits;
    // Empty or reversed limits leave ratio and window as they were.
    if (l->xmax <= l->xmin || l->ymax <= l->ymin)
        return;
    double rx = (double)l->width / ((double)l->xmax - l->xmin);
    double ry = (double)l->height / ((double)l->ymax - l->ymin);
    // Taking the smaller pixels-per-unit fits the whole box, and the other axis shows extra.
    // Example: 800×600 pixels over 0..1000 on both axes gives rx 0.8 and ry 0.6, so ratio 0.6.
    // Then xll = 500−400/0.6 → −166 and xur = 1333.3−166 → 1167, while y spans 0..1000 exactly.
    double ratio = rx < ry ? rx : ry;
    if (!(ratio > 0))
        return;
    l->ratio = ratio;
    // The sum is taken in long long so that limits near the int range do not overflow. half uses
    // integer division, so a width of 801 gives 400.
    int cx = (int)(((long long)l->xmin + l->xmax) / 2);
    int half = l->width / 2;
    l->xll = trunc_i(cx - half / ratio);
    l->xur = trunc_i(l->width / ratio + l->xll);
    int cy = (int)(((long long)l->ymin + l->ymax) / 2);
    l->yll = trunc_i(cy - (l->height / 2) / ratio);
    l->yur = trunc_i(l->height / ratio + l->yll);
}

/* A box {xmin, ymin, xmax, ymax} turned by the user transform routine: its
 * two corners turned, the box they span. */
void turn_box(int box[4], const mat_trans_struc *trans)
{
    int x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
    // Only these two corners are turned. The result is the box they span, ordered min/max, because
    // mirroring or turning can swap them.
    trans_cb(&x1, &y1, trans);
    trans_cb(&x2, &y2, trans);
    box[0] = x1 < x2 ? x1 : x2;
    box[2] = x1 < x2 ? x2 : x1;
    box[1] = y1 < y2 ? y1 : y2;
    box[3] = y1 < y2 ? y2 : y1;
}

int read_size(gui_x_draw_struc *draw, int *w, int *h)
{
    *w = 0;
    *h = 0;
    // w and h are zeroed first, so an unknown size reads as 0.
    if (draw->kind == GUI_X_KIND_PIXMAP)
        gui__xqt_pixmap_size(draw->target, w, h);
    else
        gui__xqt_widget_size(draw->target, w, h);
    return E_OK;
}

void limits_to_window(gui_x_draw_struc *draw)
{
    int w, h;
    read_size(draw, &w, &h);
    gui_x_limits_struc *l = &draw->limits;
    // Sizes are clamped to 1 so the ratio stays finite. World units equal pixels, so ratio becomes
    // 1: for 800×600, xll=0, xur=800, yll=0 and yur=600.
    l->width = w > 0 ? w : 1;
    l->height = h > 0 ? h : 1;
    l->xmin = 0;
    l->ymin = 0;
    l->xmax = l->width;
    l->ymax = l->height;
    calc_transform(draw);
}

int take_slot(int *slot)
{
    // The first free slot is reused, cleared, before the table grows, so descriptor numbers stay
    // small.
    for (int i = 0; i < draw_count; i++)
        if (draw_tab[i].device == GUI_X_DEV_NONE) {
            std::memset(&draw_tab[i], 0, sizeof(draw_tab[i]));
            *slot = i;
            return E_OK;
        }
    // Growth adds 50 zeroed slots. A failed realloc returns 30002 with draw_tab unchanged.
    if (draw_count >= draw_alloc) {
        void *_new_buf = GEN_REALLOC(draw_tab, sizeof(gui_x_draw_struc) * (draw_alloc + 50));
        GEN_ASSERT(L_PTR(_new_buf), 30002);
        draw_tab = (gui_x_draw_struc *)_new_buf;
        std::memset(draw_tab + draw_alloc, 0, sizeof(gui_x_draw_struc) * 50);
        draw_alloc += 50;
    }
    *slot = draw_count++;
    std::memset(&draw_tab[*slot], 0, sizeof(draw_tab[*slot]));
    return E_OK;
}

int init_descriptor(gui_x_draw_struc *draw, int gd)
{
    // device is set before the limits are computed. The graphics state then starts from fixed
    // values.
    draw->device = 1;
    limits_to_window(draw);
    gui_x_gc_struc *gc = &draw->int_gc;
    gc->style = 0;
    gc->join = 0;
    gc->cap = 2;
    gc->font[0] = '\0';
    gc->poly_shape = 0;
    draw->curr_bm_plane = NO_BM_PLANE;
    gc->fg_index = -1;
    gc->bg_index = -1;
    gc->fg_mask = 255;
    gc->lw_win = -1;
    // The line width goes through the public setter by number, so gd must be the slot of draw.
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    return E_OK;
}

// This accepts any index below draw_count, including a slot that has been destroyed.
#define CHECK_GD(gd) GEN_ASSERT((gd >= 0 && gd < draw_count), 30001)
} // namespace

/* ---- helpers shared by the gui_x sources ---- */

gui_x_draw_struc *gui_x_slot(int gd)
{
    // The shared helpers return nullptr instead of failing for a number outside the table.
    return gd >= 0 && gd < draw_count ? &draw_tab[gd] : nullptr;
}

int gui_x_count(void)
{
    return draw_count;
}

int gui_x_tflag(const gui_x_draw_struc *draw)
{
    return draw->kind == GUI_X_KIND_PIXMAP ? 1 : 0;
}

gui_x_curve_rtn gui_x_curve_routine(void)
{
    return trans_curve;
}

void gui_x_apply_trans(const gui_x_draw_struc *draw, int *x, int *y)
{
    // Nothing happens unless the descriptor's transform is on and a transform routine has been
    // set.
    if (draw->trans_on && trans_cb)
        trans_cb(x, y, &draw->trans);
}

void gui_x_apply_back(const gui_x_draw_struc *draw, int *x, int *y)
{
    if (draw->trans_on && trans_cb)
        trans_cb(x, y, &draw->back_trans);
}

/* World point to pixels, rounded half away from zero; returns 1 when a
 * coordinate leaves the 16-bit range. The remainders are optional. */
int gui_x_to_win(const gui_x_draw_struc *draw, int x, int y, int *px, int *py, double *rx, double *ry)
{
    const gui_x_limits_struc *l = &draw->limits;
    // y is flipped, so world y grows upward while pixel y grows downward. With ratio 0.6, xll −166
    // and x=0, vx = 99.6, giving px 100 and a remainder of −0.4.
    double vx = ((double)x - l->xll) * l->ratio;
    double vy = l->height - ((double)y - l->yll) * l->ratio;
    // The overflow flag is judged on the exact values. The clamp to ±2e9 only keeps the int
    // conversion in range.
    int over = vx > 32767 || vx < -32767 || vy > 32767 || vy < -32767;
    double cx = std::fmax(std::fmin(vx, 2e9), -2e9), cy = std::fmax(std::fmin(vy, 2e9), -2e9);
    *px = round_i(cx);
    *py = round_i(cy);
    if (rx)
        *rx = vx - *px;
    if (ry)
        *ry = vy - *py;
    return over;
}

int gui_x_len_to_win(const gui_x_draw_struc *draw, int len, int *p)
{
    // A length is scaled by the ratio alone, with no offset. It is clamped, rounded, and flagged
    // past ±32767 like a point.
    double v = (double)len * draw->limits.ratio;
    *p = round_i(std::fmax(std::fmin(v, 2e9), -2e9));
    return v > 32767 || v < -32767;
}

/* ---- module values ---- */

int gui__x_no_display(void)
{
    return no_display ? 1 : 0;
}

void gui__x_set_no_display(int flag)
{
    no_display = flag != 0;
}

/* gui__x_init
 *     Sets the request point limit and the fixed-pixel-size switch. */
int gui__x_init(void)
{
    point_limit = 100000;
    // Only the variable's presence is tested, whatever its value.
    fixed_pixsize = std::getenv("CORSANE_FIXED_PIXSIZE") != nullptr;
    return E_OK;
}

/* gui__x_set_args
 *     Takes the pixmaps directory, the break key and the arc-shape routine by
 *     name; returns 0, or -1 for a bad array. */
int gui__x_set_args(const gen_arg_struc *args, int num_args)
{
    GEN_ASSERT((args != NULL && num_args >= 0), -1);
    for (int i = 0; i < num_args; i++) {
        // Names match without regard to case. A missing name is compared as an empty name.
        const char *name = args[i].name ? args[i].name : "";
        if (strcasecmp(name, "Gui_xNpixmapsDir") == 0) {
            // An over-long directory trips the check and is then cut to 199 characters.
            GEN_CHECK((STRLEN(args[i].val) <= (sizeof(pixmaps_dir) - 1)));
            std::snprintf(pixmaps_dir, sizeof(pixmaps_dir), "%s", args[i].val ? args[i].val : "");
        } else if (strcasecmp(name, "Gui_xNbreakKeysym") == 0) {
            // For this name the value pointer carries the key number itself, not a string.
            break_keysym = (int)(intptr_t)args[i].val;
        } else if (strcasecmp(name, "Gui_xNtrans_curve") == 0) {
            // For this name the value pointer is taken as the routine.
            trans_curve = reinterpret_cast<gui_x_curve_rtn>(const_cast<char *>(args[i].val));
        } else {
            // An unknown name is reported, and the loop goes on with the rest.
            GEN_CHECK((0));
            gen__log_report("INTERNAL", "variable does not exist - %s", name);
        }
    }
    return E_OK;
}

const char *gui__x_pixmaps_dir(void)
{
    return pixmaps_dir;
}

int gui__x_set_trans_cb(gui_x_trans_rtn in_trans_cb)
{
    GEN_ASSERT((L_PTR(in_trans_cb)), 30001);
    trans_cb = in_trans_cb;
    return E_OK;
}

int gui__x_set_jpeg_cbs(void *read_jpg_cb_p, void *write_jpg_cb_p)
{
    // Both routines must be given together.
    GEN_ASSERT((L_PTR(write_jpg_cb_p) && L_PTR(read_jpg_cb_p)), 30001);
    read_jpg_cb = read_jpg_cb_p;
    write_jpg_cb = write_jpg_cb_p;
    return E_OK;
}

/* ---- descriptors ---- */

/* A drawing area destroyed with its window while its owner still holds its
 * descriptor: the descriptor forgets the widget (nothing is drawn or
 * refreshed through it any more) but stays taken until the owner destroys
 * it, so that the owner's number never names another area. */
static void window_gone(void *w, int gd)
{
    // The watch passes the slot number it was registered with. The tests below also require that
    // the slot still describes this same widget, since it may have been destroyed and reused for
    // another area.
    if (gd < 0 || gd >= draw_count)
        return;
    gui_x_draw_struc *draw = &draw_tab[gd];
    if (draw->device == GUI_X_DEV_NONE || draw->kind != GUI_X_KIND_WINDOW || draw->target != w)
        return;
    draw->target = nullptr;
    draw->plane_mode = false;
    draw->pending_clear = false;
}

/* gui__x_create_window
 *     A descriptor for a drawing-area widget; its world is its pixels. */
int gui__x_create_window(void *window, int unused1, int unused2, int *gd_p)
{
    (void)unused1;
    (void)unused2;
    // *gd_p is 0 when there is no display, so callers get a number even then.
    if (gd_p)
        *gd_p = 0;
    if (no_display)
        return E_OK;
    GEN_ASSERT((window != nullptr), 30001);
    GEN_ASSERT(L_PTR(gd_p), 30001);
    int slot;
    GEN_RAISE(take_slot(&slot));
    gui_x_draw_struc *draw = &draw_tab[slot];
    draw->target = window;
    draw->kind = GUI_X_KIND_WINDOW;
    int st = init_descriptor(draw, slot);
    if (st != E_OK) {
        // On failure the slot is marked free again, so take_slot reuses it.
        draw->device = GUI_X_DEV_NONE;
        GEN_TRACE();
        return st;
    }
    // The destroy watch is registered last, with this slot, so window_gone can detach the widget.
    GEN_RAISE(gui__xqt_watch_destroyed(window, window_gone, slot));
    *gd_p = slot;
    return E_OK;
}

/* gui__x_create_pixmap
 *     An off-screen pixmap of at most 1480 x 1224 pixels with its descriptor;
 *     the pixmap is entered in the pixmap cache under the name. */
int gui__x_create_pixmap(const char *name, int width, int height, int *gd_p, void **pixmap_p)
{
    // Outputs are reset to −1 and null before any check.
    if (L_PTR(gd_p))
        *gd_p = -1;
    if (L_PTR(pixmap_p))
        *pixmap_p = nullptr;
    if (no_display)
        return E_OK;
    GEN_ASSERT((L_PTR(gd_p) && L_PTR(pixmap_p)), 30001);
    GEN_ASSERT((width <= 1480 && height <= 1224), 30001);
    // A size of zero or less gives a 1-pixel pixmap, while the cache entry records the size as
    // given.
    void *pixmap = gui__xqt_create_pixmap(width > 0 ? width : 1, height > 0 ? height : 1);
    GEN_ASSERT((pixmap != NULL), 30001);
    gui_x_pixmap_cache_add(name, -1, -1, width, height, pixmap);
    int slot;
    int st = take_slot(&slot);
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    gui_x_draw_struc *draw = &draw_tab[slot];
    draw->target = pixmap;
    draw->kind = GUI_X_KIND_PIXMAP;
    st = init_descriptor(draw, slot);
    if (st != E_OK) {
        draw->device = GUI_X_DEV_NONE;
        GEN_TRACE();
        return st;
    }
    *gd_p = slot;
    *pixmap_p = pixmap;
    return E_OK;
}

/* gui__x_destroy
 *     Frees a descriptor's recording and pixmap; its slot can be reused. */
int gui__x_destroy(int gd)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    gui_x_draw_struc *draw = &draw_tab[gd];
    // The recording is dropped and its buffer freed. A pixmap leaves the cache before it is freed.
    // A window widget is only forgotten, not freed.
    gui_x_rb_forget(draw);
    if (draw->rbf)
        GEN_FREE(draw->rbf);
    draw->rbf = nullptr;
    draw->rb_alloc = 0;
    if (draw->kind == GUI_X_KIND_PIXMAP && draw->target) {
        gui_x_pixmap_cache_drop(draw->target);
        gui__xqt_free_pixmap(draw->target);
    }
    draw->target = nullptr;
    draw->plane_mode = false;
    draw->pending_clear = false;
    std::memset(draw->plane_clear, 0, sizeof(draw->plane_clear));
    std::memset(draw->plane_changed, 0, sizeof(draw->plane_changed));
    // The slot is marked free last, after it has been cleared, so take_slot finds it ready for
    // reuse.
    draw->device = GUI_X_DEV_NONE;
    return E_OK;
}

int gui__x_get_size(int gd, int *width, int *height)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    int w, h;
    // This is the live widget or pixmap size, not the stored limits.
    read_size(&draw_tab[gd], &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return E_OK;
}

/* gui__x_update_size
 *     Follows a resize of the widget: new size, same world limits. */
int gui__x_update_size(int gd)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    gui_x_draw_struc *draw = &draw_tab[gd];
    int w, h;
    read_size(draw, &w, &h);
    // The world limits are kept, so calc_transform gives a new ratio at which the same box fits
    // the new size.
    draw->limits.width = w > 0 ? w : 1;
    draw->limits.height = h > 0 ? h : 1;
    calc_transform(draw);
    // Plane drawing is restarted for the new size.
    if (draw->plane_mode)
        GEN_RAISE(gui_x_restart_planes(draw));
    return E_OK;
}

int gui__x_save_draw(int gd)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((draw_tab[gd].device != GUI_X_DEV_NONE), 30001);
    // This is a plain struct copy, so pointer members such as target and rbf are copied as
    // pointers.
    save_slot = draw_tab[gd];
    return E_OK;
}

int gui__x_restore_draw(int gd)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    // The last saved copy is written into gd, whichever descriptor it was saved from. The slot's
    // in-use state is not checked here.
    draw_tab[gd] = save_slot;
    return E_OK;
}

int gui__x_dump(int gd)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    const gui_x_draw_struc *d = &draw_tab[gd];
    const gui_x_limits_struc *l = &d->limits;
    const gui_x_gc_struc *g = &d->int_gc;
    // The dump goes to standard output.
    std::printf("LIMITS\n------\n");
    std::printf("xmin,ymin,xmax,ymax = %d %d %d %d\n", l->xmin, l->ymin, l->xmax, l->ymax);
    std::printf("width, height = %d %d\n", l->width, l->height);
    std::printf("xll, yll, ratio = %d %d %f\n", l->xll, l->yll, l->ratio);
    std::printf("INT GC\n------\n");
    std::printf("lw (world, win)  = %d %d\n", g->lw_world, g->lw_win);
    std::printf("style, cap, join = %d %d %d\n", g->style, g->cap, g->join);
    std::printf("fg (color, index, mask) = %06d %d %02X\n", g->fg_color, g->fg_index, g->fg_mask);
    std::printf("bg (color, index) = %06d %d\n", g->bg_color, g->bg_index);
    std::printf("b  (color, index) = %06d %d\n", g->b_color, g->b_index);
    std::printf("sh (width, color, index) = %d %06d %d\n", g->sh_width, g->sh_color, g->sh_index);
    std::printf("poly shape = %d\n", g->poly_shape);
    std::printf("RB DATA\n-------\n");
    std::printf("mode=%d num=%d alloc=%d\n", d->rb_mode, d->rb_num, d->rb_alloc);
    return E_OK;
}

/* ---- limits and transform ---- */

int gui__x_set_limits(int gd, const int box[4])
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT(L_PTR(box), 30001);
    gui_x_draw_struc *draw = &draw_tab[gd];
    gui_x_limits_struc *l = &draw->limits;
    // Box order is xmin, ymin, xmax, ymax.
    l->xmin = box[0];
    l->ymin = box[1];
    l->xmax = box[2];
    l->ymax = box[3];
    /* a world box: the window fits it as the user transform shows it (an
     * empty box is kept as it is) */
    if (draw->trans_on && trans_cb && box[0] < box[2] && box[1] < box[3]) {
        int turned[4] = {box[0], box[1], box[2], box[3]};
        turn_box(turned, &draw->trans);
        l->xmin = turned[0];
        l->ymin = turned[1];
        l->xmax = turned[2];
        l->ymax = turned[3];
    }
    calc_transform(draw);
    return E_OK;
}

/* gui__x_reset_limits
 *     The limits become the box, or the window's own pixels without one. */
int gui__x_reset_limits(int gd, const int box[4])
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    // With a box this is gui__x_set_limits. Without one, world units become the window's pixels
    // again.
    if (box)
        return gui__x_set_limits(gd, box);
    limits_to_window(&draw_tab[gd]);
    return E_OK;
}

int gui__x_set_limits_center(int gd, int x, int y)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    gui_x_draw_struc *draw = &draw_tab[gd];
    // The centre is given in world units and turned like any point.
    gui_x_apply_trans(draw, &x, &y);
    gui_x_limits_struc *l = &draw->limits;
    // The half sizes are kept, so the limits move without zooming. With limits 0..1000 and a
    // centre of 2000, x becomes 1500..2500.
    int hw = (l->xmax - l->xmin) / 2, hh = (l->ymax - l->ymin) / 2;
    l->xmin = x - hw;
    l->xmax = x + hw;
    l->ymin = y - hh;
    l->ymax = y + hh;
    // The window is recomputed around the new centre at the current ratio. A ratio of 0 (no
    // transform computed yet) leaves the window as it was.
    if (l->ratio != 0) {
        l->xll = trunc_i(x - (l->width / 2) / l->ratio);
        l->yll = trunc_i(y - (l->height / 2) / l->ratio);
        l->xur = trunc_i((l->width / 2) / l->ratio + x);
        l->yur = trunc_i((l->height / 2) / l->ratio + y);
    }
    return E_OK;
}

int gui__x_get_center(int gd, int *x, int *y)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    const gui_x_draw_struc *draw = &draw_tab[gd];
    // This is the centre of the visible window, not of the limits, turned back to world units.
    int cx = (int)(((long long)draw->limits.xll + draw->limits.xur) / 2);
    int cy = (int)(((long long)draw->limits.yll + draw->limits.yur) / 2);
    gui_x_apply_back(draw, &cx, &cy);
    if (x)
        *x = cx;
    if (y)
        *y = cy;
    return E_OK;
}

int gui__x_get_view_box(int gd, int box[4])
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT(L_PTR(box), 30001);
    const gui_x_draw_struc *draw = &draw_tab[gd];
    const gui_x_limits_struc *l = &draw->limits;
    box[0] = l->xll;
    box[1] = l->yll;
    // The far corner is computed from the pixel size and the ratio, not taken from xur and yur.
    box[2] = trunc_i(l->xll + l->width / l->ratio);
    box[3] = trunc_i(l->yll + l->height / l->ratio);
    if (draw->trans_on && trans_cb) {
        // With angle −1 only the centre is turned back and the half sizes are kept. Otherwise both
        // corners are turned back and reordered.
        if (draw->trans.angle == -1) {
            int hw = (box[2] - box[0]) / 2, hh = (box[3] - box[1]) / 2;
            int cx = box[0] + hw, cy = box[1] + hh;
            trans_cb(&cx, &cy, &draw->back_trans);
            box[0] = cx - hw;
            box[1] = cy - hh;
            box[2] = cx + hw;
            box[3] = cy + hh;
        } else {
            turn_box(box, &draw->back_trans);
        }
    }
    return E_OK;
}

int gui__x_get_ratio(int gd, double *ratio_p)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((L_PTR(ratio_p)), 30001);
    *ratio_p = draw_tab[gd].limits.ratio;
    return E_OK;
}

/* gui__x_set_scale
 *     Zooms about the centre of the limits by the factor. */
int gui__x_set_scale(int gd, double scale)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((scale > 0), 30001);
    gui_x_limits_struc *l = &draw_tab[gd].limits;
    // The zoom centre is the middle of the limits, not of the current window.
    double cx = ((double)l->xmin + l->xmax) * 0.5, cy = ((double)l->ymin + l->ymax) * 0.5;
    double hx = ((double)l->xmax - l->xmin) * 0.5 / scale, hy = ((double)l->ymax - l->ymin) * 0.5 / scale;
    l->xmin = trunc_i(cx - hx);
    l->xmax = trunc_i(cx + hx);
    l->ymin = trunc_i(cy - hy);
    l->ymax = trunc_i(cy + hy);
    // A scale above 1 zooms in. With limits 0..1000, width 800, ratio 0.6 and scale 2, the limits
    // become 250..750, the ratio 1.2, and xll 500−333.3 → 166.
    l->ratio *= scale;
    l->xll = trunc_i(cx - (l->width / 2) / l->ratio);
    l->xur = trunc_i(cx + (l->width / 2) / l->ratio);
    l->yll = trunc_i(cy - (l->height / 2) / l->ratio);
    l->yur = trunc_i(cy + (l->height / 2) / l->ratio);
    return E_OK;
}

int gui__x_scale_is_valid(int gd, double scale, bool *is_valid_p)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((L_PTR(is_valid_p)), 30001);
    GEN_ASSERT((scale > 0), 30001);
    *is_valid_p = true;
    const gui_x_limits_struc *l = &draw_tab[gd].limits;
    // The test divides the current window span by the scale. A span of 2000 at scale 0.000001
    // gives 2e9, over the threshold, so it is invalid.
    if (((double)l->xur - l->xll) / scale >= 1717986917.6 || ((double)l->yur - l->yll) / scale >= 1717986917.6)
        *is_valid_p = false;
    return E_OK;
}

int gui__x_shift(int gd, int amount, int shift_mode, int shift_dir)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((shift_mode == GUI_X_SHIFT_ABS || shift_mode == GUI_X_SHIFT_REL), 30001);
    GEN_ASSERT((shift_dir == GUI_X_SHIFT_DIR_X || shift_dir == GUI_X_SHIFT_DIR_Y), 30001);
    gui_x_limits_struc *l = &draw_tab[gd].limits;
    bool x = shift_dir == GUI_X_SHIFT_DIR_X;
    int &ll = x ? l->xll : l->yll, &ur = x ? l->xur : l->yur;
    int mn = x ? l->xmin : l->ymin, mx = x ? l->xmax : l->ymax, size = x ? l->width : l->height;
    // A relative amount is a percentage of the limit span: 10 over limits 0..1000 moves by 100.
    if (shift_mode == GUI_X_SHIFT_REL)
        amount = (int)((long long)amount * (mx - mn) / 100);
    int n = ll + amount;
    // Moves toward lower values stop at the limit minimum. Moves toward higher values stop where
    // the window's far edge meets the maximum: with ratio 2 and width 800 the window is 400 units
    // wide, so over 0..1000 the lower edge stops at 600.
    if (amount <= 0)
        ll = n > mn ? n : mn;
    else {
        int stop = trunc_i(mx - size / l->ratio);
        ll = n < stop ? n : stop;
    }
    // The upper edge follows from the new lower edge.
    ur = trunc_i(size / l->ratio + ll);
    return E_OK;
}

namespace
{
void pan(int gd, double percent, int dx, int dy)
{
    // gui_x_slot makes an unknown number a silent no-op here, unlike the checked entry points.
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (no_display || draw == nullptr)
        return;
    gui_x_limits_struc *l = &draw->limits;
    if (l->xmin >= l->xmax || l->ymin >= l->ymax)
        return;
    // The step comes from the visible height even for left and right pans: a height of 1000 at 10
    // percent moves by 100. Unlike gui__x_shift, there is no clamping to the limits.
    int d = trunc_i(((double)l->yur - l->yll) * percent * 0.01);
    l->xmin += d * dx;
    l->xmax += d * dx;
    l->xll += d * dx;
    l->xur += d * dx;
    l->ymin += d * dy;
    l->ymax += d * dy;
    l->yll += d * dy;
    l->yur += d * dy;
}
} // namespace

/* gui__x_pan_up (and down, left, right)
 *     Moves limits and window by a percentage of the visible height. */
void gui__x_pan_up(int gd, double percent)
{
    // Each direction passes a unit sign for one axis to pan.
    pan(gd, percent, 0, 1);
}

void gui__x_pan_down(int gd, double percent)
{
    pan(gd, percent, 0, -1);
}

void gui__x_pan_left(int gd, double percent)
{
    pan(gd, percent, -1, 0);
}

void gui__x_pan_right(int gd, double percent)
{
    pan(gd, percent, 1, 0);
}

int gui__x_set_tclip(int gd, int tclip)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    // The value is stored as given. gui__x_visible accepts only X_TCLIP_ON.
    draw_tab[gd].tclip = tclip;
    return E_OK;
}

/* gui__x_set_trans
 *     The user transform of the view; one that only translates stays off. */
int gui__x_set_trans(int gd, const mat_trans_struc *trans, const mat_trans_struc *back_trans)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((L_PTR(trans)), 30001);
    gui_x_draw_struc *draw = &draw_tab[gd];
    draw->trans = *trans;
    // Without a back transform the previous one is kept.
    if (back_trans)
        draw->back_trans = *back_trans;
    // A transform is active only when it turns or mirrors, so a pure translation leaves trans_on
    // false.
    draw->trans_on = trans->angle != 0 || trans->mirror != 0;
    return E_OK;
}

int gui__x_get_trans(int gd, mat_trans_struc *trans, mat_trans_struc *back_trans)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    if (trans)
        *trans = draw_tab[gd].trans;
    if (back_trans)
        *back_trans = draw_tab[gd].back_trans;
    return E_OK;
}

/* gui__x_visible
 *     Whether a world box can be visible; the test must be switched on. */
int gui__x_visible(int gd, int x, int y, int w, int h, bool *visible)
{
    // This test does not check no_display.
    CHECK_GD(gd);
    const gui_x_draw_struc *draw = &draw_tab[gd];
    GEN_ASSERT((draw->tclip == X_TCLIP_ON), 30001);
    // When the transform is on, every box counts as visible. Otherwise a box touching the window
    // edge counts, and x+w and y+h are summed in long long to avoid overflow.
    const gui_x_limits_struc *l = &draw->limits;
    *visible = draw->trans_on || !((long long)x + w < l->xll || l->xur < x || (long long)y + h < l->yll || l->yur < y);
    return E_OK;
}

/* ---- conversions ---- */

int gui__x_win_to_world(int gd, int x, int y, int *wx, int *wy)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    const gui_x_draw_struc *draw = &draw_tab[gd];
    const gui_x_limits_struc *l = &draw->limits;
    GEN_ASSERT((draw->limits.ratio != 0), 30001);
    // This is the inverse of gui__x_world_to_win, with y flipped back. With ratio 0.6 and xll
    // −166, pixel 100 gives 100/0.6−166 → 0.
    int rx = trunc_i(x / l->ratio + l->xll);
    int ry = trunc_i((l->height - y) / l->ratio + l->yll);
    gui_x_apply_back(draw, &rx, &ry);
    if (wx)
        *wx = rx;
    if (wy)
        *wy = ry;
    return E_OK;
}

int gui__x_world_to_win(int gd, int x, int y, int *px, int *py)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    const gui_x_draw_struc *draw = &draw_tab[gd];
    const gui_x_limits_struc *l = &draw->limits;
    GEN_ASSERT((draw->limits.ratio != 0), 30001);
    // The result adds 0.5 and truncates toward zero, which matches round_i only for values above
    // −0.5.
    gui_x_apply_trans(draw, &x, &y);
    if (px)
        *px = trunc_i(((double)x - l->xll) * l->ratio + 0.5);
    if (py)
        *py = trunc_i(l->height - l->ratio * ((double)y - l->yll) + 0.5);
    return E_OK;
}

int gui__x_world_to_win_len(int gd, int a, int b, int *r1p_p, int *r2p_p)
{
    if (no_display)
        return E_OK;
    CHECK_GD(gd);
    GEN_ASSERT((L_PTR(r1p_p) && L_PTR(r2p_p)), 30001);
    // The overflow flags from the two lengths are discarded.
    gui_x_len_to_win(&draw_tab[gd], a, r1p_p);
    gui_x_len_to_win(&draw_tab[gd], b, r2p_p);
    return E_OK;
}

/* gui__x_get_pixel_size
 *     The size of one screen pixel in mils. */
int gui__x_get_pixel_size(int *mils)
{
    if (no_display)
        return E_OK;
    GEN_ASSERT(L_PTR(mils), 30001);
    int w_pix = 0, h_pix = 0, w_mm = 0, h_mm = 0;
    gui__xqt_screen_size(&w_pix, &h_pix, &w_mm, &h_mm);
    // Millimetres become mils by ×10000/254. A screen 510 mm wide gives 20078, or 10 per pixel at
    // 1920 pixels.
    int wm = w_mm * 10000 / 254, hm = h_mm * 10000 / 254;
    // With fixed pixel size the measured millimetres are replaced by fixed mil values, while the
    // pixel counts still come from the screen.
    if (fixed_pixsize) {
        wm = 11811;
        hm = 9448;
    }
    GEN_ASSERT((w_pix > 0 && h_pix > 0), 30001);
    // The smaller of the horizontal and vertical sizes is returned.
    int a = wm / w_pix, b = hm / h_pix;
    *mils = a < b ? a : b;
    return E_OK;
}

int gui__x_get_screen_size(int *w_pix, int *h_pix, int *w_mm, int *h_mm)
{
    if (no_display)
        return E_OK;
    return gui__xqt_screen_size(w_pix, h_pix, w_mm, h_mm);
}

void gui__x_process_events(void)
{
    if (!no_display)
        gui__xqt_process_events();
}

int gui__x_beep(int v)
{
    if (no_display)
        return E_OK;
    // The value is only checked to be positive. QApplication::beep takes no volume.
    GEN_CHECK((v > 0));
    QApplication::beep();
    return E_OK;
}

int gui__x_beep_default(void)
{
    return gui__x_beep(50);
}

int gui__x_point_limit(void)
{
    // This is the value gui__x_init sets, 100000.
    return point_limit;
}

int gui__x_break_keysym(void)
{
    // This is the key given to gui__x_set_args, or the start-up value.
    return break_keysym;
}

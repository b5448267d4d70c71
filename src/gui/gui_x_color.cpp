/* gui_x_color.cpp
 *     Colours as rrggbb numbers and toolkit pixels, the 31 bitmap planes of a
 *     window descriptor with their clear, prepare and refresh cycle, and the
 *     colours file of the eight editor colours. */
#include "gui_x_p.h"

#include <QColor>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Toolkit pixel per plane, indices 0 to NUM_BM_PLANES; entries from 8 up start at zero and are
// filled on first use by gui_x_plane_pixel.
int plane_pixels[NUM_BM_PLANES + 1];
// Set once init_pixels has run, so a later call cannot overwrite colours that
// gui__x_set_plane_colors stored.
bool plane_pixels_set = false;
// Next bit handed out by gui__x_next_color_bit; it starts at 256 and gui__x_reset_color_bits puts
// it back there.
int color_bit = 256;
gui_x_path_rtn colors_path_cb = nullptr;

// Default rrggbb numbers for planes 8 and up; the zeros for planes 0-7 are never read, because
// those planes come from init_pixels.
const int plane_defaults[NUM_BM_PLANES + 1] = {0,      0,      0,      0,      0,      0,      0,      0,
                                               995020, 508033, 80,     666699, 209900, 802050, 335066, 990080,
                                               503320, 6633,   669950, 205099, 808000, 330020, 993366, 509980,
                                               2099,   665033, 208050, 803366, 336600, 999920, 502033, 8080};

// Fills only planes 0-7 with fixed packed 0xRRGGBB values; the other planes stay zero until they
// are asked for.
void init_pixels()
{
    if (plane_pixels_set)
        return;
    static const int rgb[8][3] = {{1, 0, 0},   {0, 0, 241},  {0, 242, 0},   {244, 0, 0},
                                  {0, 176, 88}, {128, 0, 128}, {2, 128, 128}, {128, 128, 4}};
    for (int i = 0; i < 8; i++)
        plane_pixels[i] = (rgb[i][0] << 16) | (rgb[i][1] << 8) | rgb[i][2];
    plane_pixels_set = true;
}

// Maps level -1..1 to 0..2 for the callback and caps the path at 200 bytes, the size of the
// callers' path buffers.
int colors_path(int level, char *path)
{
    GEN_ASSERT((colors_path_cb != nullptr && level >= -1 && level <= 1), 30001);
    GEN_RAISE(colors_path_cb(level + 1, "colors", path, 200));
    return E_OK;
}
} // namespace

// Out-of-range planes give 0. A plane from 8 up whose pixel is still zero gets its default colour
// converted and stored. The check runs again on each call while the toolkit returns 0 for it.
int gui_x_plane_pixel(int plane)
{
    init_pixels();
    if (plane < 0 || plane > NUM_BM_PLANES)
        return 0;
    if (plane >= 8 && plane_pixels[plane] == 0)
        plane_pixels[plane] = gui__x_color_pixel(plane_defaults[plane]);
    return plane_pixels[plane];
}

/* gui__x_color_pixel
 *     The toolkit pixel of an rrggbb colour; 0 with no display. */
int gui__x_color_pixel(int rrggbb)
{
    if (gui__x_no_display())
        return 0;
    return gui__xqt_color_pixel(rrggbb);
}

// Differs from gui__x_color_pixel only in returning a status; with no display the pixel is 0.
int gui__x_rrggbb_to_pixel(int rrggbb, int *pixel)
{
    GEN_ASSERT(L_PTR(pixel), 30001);
    *pixel = gui__x_color_pixel(rrggbb);
    return E_OK;
}

int gui__x_toolkit_rrggbb_pixel(int rrggbb, int *pixel)
{
    return gui__x_rrggbb_to_pixel(rrggbb, pixel);
}

/* gui__x_pixel_to_rrggbb
 *     The rrggbb colour of a pixel. */
int gui__x_pixel_to_rrggbb(int pixel, int *rrggbb_p)
{
    // Scales each 0-255 channel to two decimal digits 0-99, rounding. For example, r=255, g=128,
    // b=0 gives 99, (12672+127)/255 = 50 and 0, so 995000.
    GEN_ASSERT((L_PTR(rrggbb_p)), 30001);
    int r = qRed((QRgb)pixel), g = qGreen((QRgb)pixel), b = qBlue((QRgb)pixel);
    *rrggbb_p = ((b * 99 + 127) / 255) + ((g * 99 + 127) / 255) * 100 + ((r * 99 + 127) / 255) * 10000;
    return E_OK;
}

// Masked to 24 bits so nothing above the colour channels survives the XOR.
int gui__x_xor_pixel(int a, int b, int *pixel)
{
    GEN_ASSERT(L_PTR(pixel), 30001);
    *pixel = (gui__x_color_pixel(a) ^ gui__x_color_pixel(b)) & 0xffffff;
    return E_OK;
}

/* gui__x_rrggbb_parse
 *     The colour number at the start of a text; 999999 (white) included. */
int gui__x_rrggbb_parse(const char *s, int *rrggbb_p)
{
    // Reads leading digits only, so "12ab" gives 12. Digits stop once the value reaches 10000000,
    // which keeps the long long from overflowing. Any value over 999999, such as "1234567", fails
    // the range assert.
    GEN_ASSERT((L_PTR(s)), 30001);
    GEN_ASSERT(L_PTR(rrggbb_p), 30001);
    if (s[0] < '0' || s[0] > '9')
        return 30001;
    long long v = 0;
    for (const char *c = s; *c >= '0' && *c <= '9' && v < 10000000; c++)
        v = v * 10 + (*c - '0');
    int rrggbb = (int)v;
    GEN_ASSERT((rrggbb >= 0 && rrggbb <= 999999), 30001);
    *rrggbb_p = rrggbb;
    return E_OK;
}

// The two-digit channels are weighted 0.33, 0.5 and 0.17. A result above 0.2 is pulled halfway
// toward 1. For example, 995000 gives (32.67+25)*0.01 = 0.5767 and then 0.788. The unused argument
// is ignored, and rrggbb_out is a plain copy.
int gui__x_color_intensity(int rrggbb, int unused, int *rrggbb_out, double *intensity)
{
    (void)unused;
    if (rrggbb_out)
        *rrggbb_out = rrggbb;
    if (!intensity)
        return E_OK;
    if (rrggbb == 999999) {
        *intensity = 1.0;
        return E_OK;
    }
    // The integer divisions run before the conversion to double, so each channel is a whole
    // two-digit number.
    int v = rrggbb % 1000000;
    double rr = v / 10000, gg = (v % 10000) / 100, bb = v % 100;
    double c = (bb * 0.17 + rr * 0.33 + gg * 0.5) * 0.01;
    if (c > 0.2)
        c = (c + 1) * 0.5;
    *intensity = c > 1.0 ? 1.0 : c;
    return E_OK;
}

void gui__x_reset_color_bits(void)
{
    color_bit = 256;
}

// Hands out 256, 512, 1024 and so on, doubling each call. Once 67108864 is reached, that value is
// returned on every later call until a reset.
int gui__x_next_color_bit(int *bit)
{
    GEN_ASSERT(L_PTR(bit), 30001);
    *bit = color_bit;
    if (color_bit < 67108864)
        color_bit *= 2;
    return E_OK;
}

/* ---- planes ---- */

int gui__x_plane_mask(int plane_num, int *fg_index_p)
{
    // Plane 0 has mask 0 and plane n has bit n-1, so plane 3 gives 4. gui__x_pixel_to_plane is the
    // inverse.
    GEN_ASSERT((L_PTR(fg_index_p) && IS_BOUNDED(plane_num, 32)), 30001);
    *fg_index_p = plane_num == 0 ? 0 : (int)(1u << (plane_num - 1));
    return E_OK;
}

/* gui__x_pixel_to_plane
 *     The plane (1..31) of a one-bit plane pixel; 30001 for any other. */
int gui__x_pixel_to_plane(int p, int *plane_num_p)
{
    // Accepts only a single set bit below bit 31. The plane number is the bit position plus one: 4
    // gives 3 and 0x40000000 gives 31.
    GEN_ASSERT((L_PTR(plane_num_p)), 30001);
    unsigned int u = (unsigned int)p;
    if (u != 0 && (u & (u - 1)) == 0 && u < 0x80000000u) {
        int n = 1;
        while (!(u & 1u)) {
            u >>= 1;
            n++;
        }
        *plane_num_p = n;
        return E_OK;
    }
    gen__log_report("ERROR", "Pixel %x not mapped to a plane.", (unsigned)p);
    GEN_ASSERT((p != p), 30001);
    return 30001;
}

int gui__x_plane_color(int plane_num, int *color_p)
{
    GEN_ASSERT((L_PTR(color_p)), 30001);
    GEN_ASSERT((plane_num >= 0 && plane_num <= NUM_BM_PLANES), 30001);
    *color_p = gui_x_plane_pixel(plane_num);
    return E_OK;
}

// Pixel 0 stands for plane 0, the background. Any other pixel must map to a plane or the error is
// passed up.
int gui__x_pixel_color(int plane_pixel, int *pixel)
{
    GEN_ASSERT(L_PTR(pixel), 30001);
    int n = 0;
    if (plane_pixel != 0)
        GEN_RAISE(gui__x_pixel_to_plane(plane_pixel, &n));
    *pixel = gui_x_plane_pixel(n);
    return E_OK;
}

/* gui__x_set_plane_colors
 *     New plane colours; every plane-mode window clears at its next refresh. */
int gui__x_set_plane_colors(const int colors[], int num_colors)
{
    // At least the eight editor colours are required. Entries past plane NUM_BM_PLANES are
    // ignored.
    const int ps_colors = 8;
    GEN_ASSERT((num_colors >= ps_colors), 30001);
    GEN_ASSERT(L_PTR(colors), 30001);
    // Runs first so that a later lazy init_pixels cannot replace the colours stored below.
    init_pixels();
    int n = num_colors < NUM_BM_PLANES + 1 ? num_colors : NUM_BM_PLANES + 1;
    for (int i = 0; i < n; i++)
        plane_pixels[i] = gui__x_color_pixel(colors[i]);
    for (int gd = 0; gd < gui_x_count(); gd++) {
        gui_x_draw_struc *d = gui_x_slot(gd);
        if (d->device != GUI_X_DEV_NONE && d->plane_mode)
            d->pending_clear = true;
    }
    return E_OK;
}

/* Plane mode from the start: all planes empty, the window in plane 0's
 * colour, a clear pending. */
int gui_x_restart_planes(gui_x_draw_struc *draw)
{
    if (draw->device == GUI_X_DEV_NONE || draw->kind != GUI_X_KIND_WINDOW)
        return E_OK;
    // The mode is set before the planes are dropped, so gui__x_plane_mode does not restart it
    // again.
    draw->plane_mode = true;
    /* the background fill below covers what the planes put in the picture:
     * they are emptied without being taken off one by one */
    gui__xqt_drop_planes(draw->target, 1, NUM_BM_PLANES);
    for (int n = 1; n <= NUM_BM_PLANES; n++) {
        draw->plane_clear[n] = 1;
        draw->plane_changed[n] = 0;
    }
    gui__xqt_set_draw_bg(draw->target, gui_x_plane_pixel(0));
    draw->pending_clear = true;
    return E_OK;
}

/* Before a primitive draws into a plane: take the plane's image off the
 * window once, until the next refresh puts it back. */
int gui_x_prepare_plane(gui_x_draw_struc *draw)
{
    if (draw->device == GUI_X_DEV_NONE || draw->curr_bm_plane == NO_BM_PLANE)
        return E_OK;
    int n = draw->curr_bm_plane;
    // Only the first primitive after a refresh calls gui__xqt_draw_plane. plane_changed then makes
    // the next refresh draw the plane back in.
    if (!draw->plane_changed[n]) {
        gui__xqt_draw_plane(draw->target, n);
        draw->plane_changed[n] = 1;
    }
    draw->plane_clear[n] = 0;
    return E_OK;
}

int gui__x_plane_mode(int gd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_x_draw_struc *draw = gui_x_slot(gd);
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    if (draw->device != GUI_X_DEV_NONE && draw->kind == GUI_X_KIND_WINDOW && !draw->plane_mode)
        GEN_RAISE(gui_x_restart_planes(draw));
    return E_OK;
}

/* gui__x_set_plane
 *     Selects the plane primitives draw into, or for the pixel 64 the
 *     window's rubber-band overlay, drawn solid in that plane's colour over
 *     the picture; -1 and 255 change nothing. */
int gui__x_set_plane(int gd, int p)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    // These values return before anything, including the rubber-band record.
    if (p == -1 || p == 255)
        return E_OK;
    // Only 64 itself passes gui__x_pixel_to_plane among values with these low bits; 64 is plane 7.
    bool direct = (p & 0x7f) == 64;
    int n;
    GEN_RAISE(gui__x_pixel_to_plane(p, &n));
    // A direct selection is redone, even with the same mask, when the plane's colour no longer
    // matches the current foreground.
    bool force = direct && gui_x_plane_pixel(n) != draw->int_gc.fg_index;
    // In rubber-band recording mode the selection is recorded before the unchanged-mask shortcut,
    // so a repeated selection is recorded too.
    if (draw->rb_mode == 1) {
        gui_x_rb_op op{};
        op.code = 15;
        op.args[0] = p;
        GEN_RAISE(gui_x_rb_record(draw, &op));
    }
    if (p == draw->int_gc.fg_mask && !force)
        return E_OK;
    GEN_ASSERT((draw->device != GUI_X_DEV_NONE), 30001);
    if (draw->kind != GUI_X_KIND_WINDOW)
        return E_OK;
    // A window's first plane selection switches it to plane mode, clearing every plane.
    if (!draw->plane_mode)
        GEN_RAISE(gui_x_restart_planes(draw));
    gui__xqt_set_plane(draw->target, n, gui_x_plane_pixel(n), direct ? 1 : 0);
    /* a newly selected plane keeps the erasing foreground */
    if (!direct && (draw->int_gc.fg_index == 0 || draw->int_gc.fg_index == 128))
        gui__xqt_rop_clear(draw->target);
    // Direct drawing leaves no plane current, so gui_x_prepare_plane does nothing for it.
    draw->curr_bm_plane = direct ? NO_BM_PLANE : n;
    if (direct)
        draw->int_gc.fg_index = gui_x_plane_pixel(n);
    draw->int_gc.fg_mask = p;
    return E_OK;
}

int gui__x_get_plane(int gd, int *p)
{
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    GEN_ASSERT(L_PTR(p), 30001);
    *p = gui_x_slot(gd)->int_gc.fg_mask;
    return E_OK;
}

// Marks the plane both clear and changed, so the next refresh draws it in again, now empty.
int gui__x_clear_plane(int gd, int plane)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    GEN_ASSERT((plane >= 0 && plane <= NUM_BM_PLANES), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->device == GUI_X_DEV_NONE || draw->kind != GUI_X_KIND_WINDOW)
        return E_OK;
    gui__xqt_clear_plane(draw->target, plane);
    draw->plane_clear[plane] = 1;
    draw->plane_changed[plane] = 1;
    return E_OK;
}

/* gui__x_refresh_gd
 *     Recombines the changed planes of one descriptor, in plane order. */
int gui__x_refresh_gd(int gd)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->device == GUI_X_DEV_NONE || !draw->plane_mode)
        return E_OK;
    // After a pending clear the background is filled again, so every non-clear plane is redrawn
    // below, changed or not.
    if (draw->pending_clear)
        gui__xqt_set_draw_bg(draw->target, gui_x_plane_pixel(0));
    for (int n = 1; n <= NUM_BM_PLANES; n++)
        if (draw->plane_changed[n] || (draw->pending_clear && !draw->plane_clear[n])) {
            gui__xqt_draw_plane(draw->target, n);
            draw->plane_changed[n] = 0;
        }
    // Reset only after the loop, because the condition above reads it for each plane.
    draw->pending_clear = false;
    return E_OK;
}

int gui__x_hold_planes(int gd, bool hold)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT((gd >= 0 && gd < gui_x_count()), 30001);
    gui_x_draw_struc *draw = gui_x_slot(gd);
    if (draw->device != GUI_X_DEV_NONE && draw->kind == GUI_X_KIND_WINDOW)
        gui__xqt_hold_planes(draw->target, hold ? 1 : 0);
    return E_OK;
}

/* ---- colours file ---- */

int gui__x_set_colors_path_cb(gui_x_path_rtn rtn)
{
    colors_path_cb = rtn;
    return E_OK;
}

// The strings are static arrays, so the returned pointers stay valid after the call. They are in
// array order, with RB last.
int gui__x_plane_names(char ***names)
{
    static char bg[] = "BG", l1[] = "L1", l2[] = "L2", l3[] = "L3", l4[] = "L4", hl[] = "HL", sl[] = "SL",
                rb[] = "RB";
    static char *tab[8] = {bg, l1, l2, l3, l4, hl, sl, rb};
    GEN_ASSERT(L_PTR(names), 30001);
    *names = tab;
    return E_OK;
}

/* gui__x_read_colors
 *     The eight editor colours of a level's colours file, in plane order. */
int gui__x_read_colors(int level, int colors[8])
{
    GEN_ASSERT(L_PTR(colors), 30001);
    char path[200];
    GEN_RAISE(colors_path(level, path));
    struct stat st;
    // A missing file returns 30007 before any open is tried; a failed open returns 30008.
    if (stat(path, &st) != 0) {
        gen__log_report("ERROR", "colors file does not exist - %s", path);
        return 30007;
    }
    FILE *f = std::fopen(path, "r");
    if (!f) {
        gen__log_report("ERROR", "unable to open colors file - %s", path);
        return 30008;
    }
    int got[8] = {0};
    int n = 0;
    char line[100];
    // Blank, '#' and negative or non-numeric lines are skipped. Lines over 99 characters arrive in
    // pieces. Colours missing from the file stay 0.
    while (n < 8 && std::fgets(line, sizeof(line), f)) {
        const char *s = line;
        while (*s == ' ' || *s == '\t')
            s++;
        if (*s == '\0' || *s == '\n' || *s == '\r' || *s == '#')
            continue;
        int v;
        if (std::sscanf(s, "%d", &v) != 1 || v < 0)
            continue;
        got[n++] = v;
    }
    std::fclose(f);
    colors[0] = got[0];
    colors[1] = got[1];
    colors[2] = got[2];
    colors[3] = got[3];
    colors[4] = got[4];
    // File order is BG, L1-L4, RB, HL, SL, while the array keeps RB at index 7, so the last three
    // are rearranged.
    colors[7] = got[5];
    colors[5] = got[6];
    colors[6] = got[7];
    return E_OK;
}

/* gui__x_write_colors
 *     Writes the eight colours in file order BG, L1-L4, RB, HL, SL. */
int gui__x_write_colors(int level, const int colors[8])
{
    GEN_ASSERT(L_PTR(colors), 30001);
    char path[200];
    GEN_RAISE(colors_path(level, path));
    FILE *f = std::fopen(path, "w");
    if (!f) {
        gen__log_report("ERROR", "unable to open colors file - %s", path);
        return 30008;
    }
    // The inverse of the mapping in gui__x_read_colors, so a written file reads back unchanged.
    static const int order[8] = {0, 1, 2, 3, 4, 7, 5, 6};
    static const char *names[8] = {"BG", "L1", "L2", "L3", "L4", "RB", "HL", "SL"};
    for (int i = 0; i < 8; i++)
        std::fprintf(f, "%d %s\n", colors[order[i]], names[i]);
    std::fclose(f);
    return E_OK;
}

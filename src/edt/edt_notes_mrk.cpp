/* edt_notes_mrk.cpp
 *     Note markers: a small flag at each listed note of the notes popup's
 *     layer, 2 by 2 times 10 pixels at every zoom, the current note's filled
 *     solid and the others with the stipple "stiple_note"; and the same
 *     shape as rubber-band lines for a location being chosen. */
#include "edt.h"

#include "gui.h"

#define ARG EDT_NOTES_STATUS_ARG

namespace {

const int MARKER_PIXELS = 10;
const int SINGLE_PLANE = 16;

void *full_stipple = nullptr;
void *single_stipple = nullptr;

/* The stipple of a cache, read on its first use. */
int stipple_of(void **cache)
{
    if (*cache == nullptr) {
        int w = 0, h = 0;
        *cache = gui__x_read_pixmap("stiple_note", -1, -1, &w, &h);
    }
    void *stip_pixmap = *cache;
    GEN_ASSERT((stip_pixmap != nullptr), ARG);
    return E_OK;
}

int line_attributes(int gd)
{
    GEN_RAISE(gui__x_set_line_cap(gd, 2));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 3));
    return E_OK;
}

} // namespace

/* edt__notes_draw_markers
 *     The markers of the popup's layer in one drawing area, while the popup
 *     is shown. */
int edt__notes_draw_markers(int edt_num, int gd, int plane, int value, int erase)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->page < 0 || edt->notes == nullptr || edt->notes->page_num == -1)
        return E_OK;
    int shown = 0;
    GEN_RAISE(gui__page_is_shown(edt->notes->page_num, &shown));
    if (!shown)
        return E_OK;
    int size = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, MARKER_PIXELS, &size));
    GEN_RAISE(stipple_of(&full_stipple));
    GEN_RAISE(line_attributes(gd));
    if (edt->notes->lyrid == NULL_DID)
        return E_OK;
    GEN_RAISE(edt__notes_draw_layer_markers(edt_num, edt->notes->lyrid, size, gd, plane, value, erase,
                                            full_stipple));
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__notes_draw_layer_markers
 *     A marker at every passing note of a layer, the current one solid. */
int edt__notes_draw_layer_markers(int edt_num, int lyrid, int size, int gd, int plane, int value, int erase,
                                  void *stipple)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    int notid = NULL_DID, num = 0;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__notes_num(notid, &num));
    for (int i = 0; i < num; i++) {
        int passes = 0;
        GEN_RAISE(edt__notes_passes(edt_num, i, lyrid, &passes));
        if (!passes)
            continue;
        dml_note_struc note{};
        GEN_RAISE(dml__notes_get(notid, i, &note));
        const int x = note.x, y = note.y;
        dml__notes_free_note(&note);
        GEN_RAISE(edt__notes_draw_marker(edt_num, i == st->cur, x, y, gd, plane, value, size, erase, stipple));
    }
    return E_OK;
}

/* edt__notes_draw_marker
 *     One flag at (x, y): filled (solid or stippled), then outlined. */
int edt__notes_draw_marker(int edt_num, int current, int x, int y, int gd, int plane, int value, int size,
                           int erase, void *stipple)
{
    const int s = size;
    const mat_point_struc points[7] = {{x, y}, {0, s}, {s, s}, {0, -s}, {s, 0}, {-s, -s}, {-s, 0}};
    GEN_RAISE(edt__gdisp_gd_set_fg(gd, plane));
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, erase ? 0 : value, erase, 0));
    if (current) {
        GEN_RAISE(gui__x_poly(gd, points, 7, 2));
    } else {
        int status = gui__x_set_pattern(gd, 2, stipple);
        if (status == E_OK)
            status = gui__x_poly(gd, points, 7, 2);
        if (status != E_OK) {
            gui__x_set_pattern(gd, 0, nullptr);
            GEN_RAISE(status);
        }
    }
    GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
    GEN_RAISE(gui__x_poly(gd, points, 7, 1));
    return E_OK;
}

/* edt__notes_redraw_marker
 *     Draws (erase 0) or erases (1) one note's marker in the main drawing
 *     area; a note the filter hides gets none. */
int edt__notes_redraw_marker(int edt_num, int ind, int erase)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (st), ARG);
    const int gd = edt->main_da[0].gd;
    if (st->lyrid == NULL_DID || ind == -1 || gd < 0)
        return E_OK;
    int notid = NULL_DID, num = 0;
    GEN_RAISE(dml__notes_get_notid(st->lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__notes_num(notid, &num));
    if (ind < 0 || ind >= num)
        return E_OK;
    int current = 1;
    if (!erase) {
        int passes = 0;
        GEN_RAISE(edt__notes_passes(edt_num, ind, st->lyrid, &passes));
        if (!passes)
            return E_OK;
        current = ind == st->cur;
    }
    GEN_RAISE(line_attributes(gd));
    GEN_RAISE(stipple_of(&single_stipple));
    int size = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, MARKER_PIXELS, &size));
    dml_note_struc note{};
    GEN_RAISE(dml__notes_get(notid, ind, &note));
    const int x = note.x, y = note.y;
    dml__notes_free_note(&note);
    GEN_RAISE(edt__notes_draw_marker(edt_num, current, x, y, gd, SINGLE_PLANE, erase ? 0 : 255, size, 0,
                                     single_stipple));
    return E_OK;
}

/* edt__notes_redraw_current
 *     After a change of the current note: erase the previous one's marker,
 *     draw it again (stippled) and draw the current one (solid). */
int edt__notes_redraw_current(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    GEN_RAISE(edt__notes_redraw_marker(edt_num, st->prev, 1));
    GEN_RAISE(edt__notes_redraw_marker(edt_num, st->prev, 0));
    GEN_RAISE(edt__notes_redraw_marker(edt_num, st->cur, 0));
    return E_OK;
}

/* edt__notes_draw_location
 *     The flag's outline at a location as rubber band (none for the draw
 *     mode 1 or the location (0, 0)). */
int edt__notes_draw_location(int edt_num, int mode, int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    const int gd = edt->main_da[0].gd;
    if (mode == 1 || gd < 0 || (x == 0 && y == 0))
        return E_OK;
    int s = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, MARKER_PIXELS, &s));
    const int px[7] = {x, x, x + s, x + s, x + 2 * s, x + s, x};
    const int py[7] = {y, y + s, y + 2 * s, y + s, y + s, y, y};
    for (int i = 0; i < 6; i++) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = {px[i], py[i], px[i + 1], py[i + 1], 2, 0, 0};
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    }
    return E_OK;
}

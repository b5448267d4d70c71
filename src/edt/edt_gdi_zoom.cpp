/* edt_gdi_zoom.cpp
 *     The handlers of four mouse states of the editor display: 0 zoom area
 *     (drag a rectangle, or click to zoom by 2, by 4 with Shift, out with
 *     Ctrl), 1 pop-view (an area and then a window rectangle open a
 *     pop-view; dragging an open pop-view's area moves it), 3 feature
 *     highlight (the cyclic pick) and 100 graphic origin. Every gesture ends
 *     in a command of the editor's group with its fields, so that the
 *     journal replays it. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cstdio>

namespace
{

const int PV_FOLLOW_MAX = DML_UNITS_PER_INCH; /* a pop-view follows the drag up to this size */
const int KEY_N = 0x4e, KEY_n = 0x6e;

int bad_phase()
{
    gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
    return EDT_GDI_STATUS_ARG;
}

edt_struc *gdi_edt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr)
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
    return edt;
}

#define GDI_EDT(edt, n)                                                                                                \
    edt_struc *edt = gdi_edt(n);                                                                                       \
    if (edt == nullptr)                                                                                                \
    return EDT_GDI_STATUS_ARG

int guide(int edt_num, const char *label)
{
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win->guide)
        GEN_RAISE(win->guide(edt_num, label));
    return E_OK;
}

/* A command with typed fields, run so that the journal has it. */
template <class... A> int run(int edt_num, const char *name, int num_args, A... args)
{
    const edt_win_rtns_struc *rtns = edt__data_win_rtns();
    if (rtns->set_args)
        GEN_RAISE(rtns->set_args(edt_num, name, num_args, args...));
    if (rtns->exec)
        GEN_RAISE(rtns->exec(edt_num, name));
    return E_OK;
}

/* A rectangle item of the rubber band between two world corners. */
int rect_item(int edt_num, int x1, int y1, int x2, int y2, int erase)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect = {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1), 1, 1, 0};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, erase ? 1 : 0, 0));
    return E_OK;
}

int line_item(int edt_num, const mat_seg_struc &s, int erase)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {s.ps.x, s.ps.y, s.pe.x, s.pe.y, 0, 0, 1};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, erase ? 1 : 0, 0));
    return E_OK;
}

int restore_state(int edt_num)
{
    GEN_RAISE(edt__gdi_set_mouse_state(edt_num, 0, 0, 1));
    return E_OK;
}

/* ---- pop-view helpers ---- */

int to_pixels(edt_struc *edt, int x, int y, int *px, int *py)
{
    GEN_RAISE(gui__x_world_to_win(edt->main_da[0].gd, x, y, px, py));
    return E_OK;
}

/* The area box (main-area pixels) as world corners: x1, y1 from its
 * minimum corner, x2, y2 from its maximum. */
int area_world(edt_struc *edt, int *x1, int *y1, int *x2, int *y2)
{
    const mat_limits_struc &a = edt->pv_gest.area;
    GEN_RAISE(gui__x_win_to_world(edt->main_da[0].gd, a.x_min, a.y_min, x1, y1));
    GEN_RAISE(gui__x_win_to_world(edt->main_da[0].gd, a.x_max, a.y_max, x2, y2));
    return E_OK;
}

} // namespace

/* ---- state 0: zoom area ---- */

int edt__gdi_zoom_prompt(int edt_num)
{
    GDI_EDT(edt, edt_num);
    GEN_RAISE(guide(edt_num, edt->zoom_gest.phase == 0 ? "<M1> - Select first corner" : "<M1> - Select second corner"));
    return E_OK;
}

int edt__gdi_zoom_feedback(int edt_num, int erase)
{
    GDI_EDT(edt, edt_num);
    const edt_zoom_gest_struc &z = edt->zoom_gest;
    if (z.phase == 1)
        GEN_RAISE(rect_item(edt_num, z.x1, z.y1, z.x2, z.y2, erase));
    return E_OK;
}

int edt__gdi_zoom_motion(int edt_num, int, int, int x, int y)
{
    GDI_EDT(edt, edt_num);
    edt_zoom_gest_struc &z = edt->zoom_gest;
    if (z.phase != 1)
        return E_OK;
    GEN_RAISE(edt__gdi_zoom_feedback(edt_num, 1));
    z.x2 = x;
    z.y2 = y;
    GEN_RAISE(edt__gdi_zoom_feedback(edt_num, 0));
    return E_OK;
}

/* edt__gdi_zoom_press
 *     The second corner zooms to the rectangle; a click (or a side of no
 *     extent) takes half (a quarter with Shift) of the visible box about
 *     it, twice (four times) as much with Ctrl. The middle button cancels. */
int edt__gdi_zoom_press(int edt_num, int gd, int, int button, int modifiers, int *x, int *y, int *)
{
    GDI_EDT(edt, edt_num);
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_GDI_STATUS_ARG);
    edt_zoom_gest_struc &z = edt->zoom_gest;
    if (z.phase == 0) {
        if (button == 1) {
            z.x1 = z.x2 = *x;
            z.y1 = z.y2 = *y;
            z.phase = 1;
            GEN_RAISE(edt__gdi_zoom_prompt(edt_num));
        } else if (button == 2) {
            GEN_RAISE(restore_state(edt_num));
        }
        return E_OK;
    }
    if (z.phase != 1)
        return bad_phase();
    if (button == 2) {
        GEN_RAISE(edt__gdi_swallow_middle(edt_num));
        GEN_RAISE(edt__gdi_rb_reset(edt_num));
        z.phase = 0;
        GEN_RAISE(edt__gdi_zoom_prompt(edt_num));
        GEN_RAISE(restore_state(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    z.x2 = *x;
    z.y2 = *y;
    z.phase = 0;
    GEN_RAISE(edt__gdi_zoom_prompt(edt_num));
    GEN_RAISE(restore_state(edt_num));
    int x1 = z.x1, y1 = z.y1, x2 = z.x2, y2 = z.y2;
    if (z.x1 == z.x2 || z.y1 == z.y2) {
        int box[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, box));
        double factor = (modifiers & EDT_GDI_SHIFT) ? 4 : 2;
        if (!(modifiers & EDT_GDI_CONTROL))
            factor = 1 / factor;
        const double half = factor * 0.5;
        const int cx = (int)(((long long)z.x1 + z.x2) / 2), cy = (int)(((long long)z.y1 + z.y2) / 2);
        if (z.x1 == z.x2) {
            const int dx = (int)((box[2] - (double)box[0]) * half);
            x1 = cx - dx;
            x2 = cx + dx;
        }
        if (z.y1 == z.y2) {
            const int dy = (int)((box[3] - (double)box[1]) * half);
            y1 = cy - dy;
            y2 = cy + dy;
        }
    }
    GEN_RAISE(run(edt_num, "zoom_area", 4, "x1", EDT_ARG_X, x1, "y1", EDT_ARG_Y, y1, "x2", EDT_ARG_X, x2, "y2",
                  EDT_ARG_Y, y2));
    return E_OK;
}

int edt__gdi_zoom_leave(int edt_num, int)
{
    GDI_EDT(edt, edt_num);
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    edt->zoom_gest.phase = 0;
    return E_OK;
}

/* ---- state 1: pop-view ---- */

int edt__gdi_pv_prompt(int edt_num)
{
    GDI_EDT(edt, edt_num);
    static const char *const prompts[5] = {"<M1> - Select first area corner", "<M1> - Select second area corner",
                                           "<M1> - Select first window corner", "<M1> - Select second window corner",
                                           "Move window while <M1> is pressed"};
    const int phase = edt->pv_gest.phase;
    if (phase < 0 || phase > 4)
        return bad_phase();
    GEN_RAISE(guide(edt_num, prompts[phase]));
    return E_OK;
}

int edt__gdi_pv_feedback(int edt_num, int erase)
{
    GDI_EDT(edt, edt_num);
    const edt_pv_gest_struc &p = edt->pv_gest;
    if (p.phase == 1 || p.phase == 3) {
        GEN_RAISE(rect_item(edt_num, p.x1, p.y1, p.x2, p.y2, erase));
        return E_OK;
    }
    if (p.phase < 2 || p.phase > 4 || edt->main_da[0].gd < 0)
        return E_OK;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GEN_RAISE(area_world(edt, &x1, &y1, &x2, &y2));
    GEN_RAISE(rect_item(edt_num, x1, y1, x2, y2, erase));
    if (p.phase != 4)
        return E_OK;
    const mat_limits_struc r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    mat_seg_struc seg[4];
    GEN_RAISE(edt__gdisp_pv_connectors(edt_num, p.pv_num, &r, seg));
    for (const mat_seg_struc &s : seg)
        GEN_RAISE(line_item(edt_num, s, erase));
    return E_OK;
}

int edt__gdi_pv_motion(int edt_num, int, int, int x, int y)
{
    GDI_EDT(edt, edt_num);
    edt_pv_gest_struc &p = edt->pv_gest;
    if (p.phase == 1 || p.phase == 3) {
        GEN_RAISE(edt__gdi_pv_feedback(edt_num, 1));
        p.x2 = x;
        p.y2 = y;
        GEN_RAISE(edt__gdi_pv_feedback(edt_num, 0));
        return E_OK;
    }
    if (p.phase != 4)
        return E_OK;
    GEN_RAISE(edt__gdi_pv_feedback(edt_num, 1));
    int gx = 0, gy = 0, px = 0, py = 0;
    GEN_RAISE(to_pixels(edt, p.grab_x, p.grab_y, &gx, &gy));
    GEN_RAISE(to_pixels(edt, x, y, &px, &py));
    p.area.x_min += px - gx;
    p.area.x_max += px - gx;
    p.area.y_min += py - gy;
    p.area.y_max += py - gy;
    p.grab_x = x;
    p.grab_y = y;
    GEN_RAISE(edt__gdi_pv_feedback(edt_num, 0));
    if (edt->pv_cont_mode != 1)
        return E_OK;
    mat_limits_struc shown{};
    GEN_RAISE(edt__gdisp_pv_limits(edt_num, p.pv_num, &shown));
    if (shown.x_max - shown.x_min <= PV_FOLLOW_MAX && shown.y_max - shown.y_min <= PV_FOLLOW_MAX)
        GEN_RAISE(edt__gdi_pv_move(edt_num, 0));
    return E_OK;
}

/* edt__gdi_pv_press
 *     Button 1 sets the corners of the area and then of the window (a point
 *     level with the first corner is ignored), or grabs the open pop-view
 *     under the point; button 2 cancels, except while moving. Only the main
 *     area takes part. */
int edt__gdi_pv_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    GDI_EDT(edt, edt_num);
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_GDI_STATUS_ARG);
    if (gd != edt->main_da[0].gd)
        return E_OK;
    edt_pv_gest_struc &p = edt->pv_gest;
    if (button == 2) {
        if (p.phase == 4)
            return E_OK;
        if (p.phase != 0)
            GEN_RAISE(edt__gdi_swallow_middle(edt_num));
        GEN_RAISE(edt__gdi_rb_reset(edt_num));
        p.phase = 0;
        GEN_RAISE(edt__gdi_pv_prompt(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    switch (p.phase) {
    case 0: {
        int found = -1;
        GEN_RAISE(edt__gdisp_pv_at(edt_num, *x, *y, &found));
        if (found < 0) {
            p.x1 = p.x2 = *x;
            p.y1 = p.y2 = *y;
            p.phase = 1;
        } else {
            const mat_limits_struc &f = edt->main_da[found].box;
            p.pv_num = found;
            p.area = {std::min(f.x_min, f.x_max), std::min(f.y_min, f.y_max), std::max(f.x_min, f.x_max),
                      std::max(f.y_min, f.y_max)};
            p.grab_x = *x;
            p.grab_y = *y;
            p.phase = 4;
            /* the frame shares the item plane with the profile and the grid:
             * the plane is drawn again without it (the frames leave out the
             * one being moved), so what it crossed stays whole */
            GEN_RAISE(edt__gdisp_items_redraw_gd(edt_num, gd));
        }
        break;
    }
    case 1: {
        if (*x == p.x1 || *y == p.y1)
            return E_OK;
        p.x2 = *x;
        p.y2 = *y;
        p.phase = 2;
        int ax = 0, ay = 0, bx = 0, by = 0;
        GEN_RAISE(to_pixels(edt, p.x1, p.y1, &ax, &ay));
        GEN_RAISE(to_pixels(edt, p.x2, p.y2, &bx, &by));
        p.area = {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
        break;
    }
    case 2:
        p.x1 = p.x2 = *x;
        p.y1 = p.y2 = *y;
        p.phase = 3;
        break;
    case 3:
        if (*x == p.x1 || *y == p.y1)
            return E_OK;
        p.x2 = *x;
        p.y2 = *y;
        p.phase = 0;
        GEN_RAISE(edt__gdi_rb_reset(edt_num));
        GEN_RAISE(edt__gdi_pv_open(edt_num));
        break;
    case 4:
        return E_OK;
    default:
        return bad_phase();
    }
    GEN_RAISE(edt__gdi_pv_prompt(edt_num));
    return E_OK;
}

int edt__gdi_pv_release(int edt_num, int gd, int button, int, int, int)
{
    GDI_EDT(edt, edt_num);
    edt_pv_gest_struc &p = edt->pv_gest;
    if (button != 1 || p.phase != 4 || gd != edt->main_da[0].gd)
        return E_OK;
    p.phase = 0;
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    GEN_RAISE(edt__gdi_pv_move(edt_num, 1));
    GEN_RAISE(edt__gdi_pv_prompt(edt_num));
    return E_OK;
}

int edt__gdi_pv_leave(int edt_num, int)
{
    GDI_EDT(edt, edt_num);
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    const bool moving = edt->pv_gest.phase == 4;
    edt->pv_gest.phase = 0;
    /* a move given up: the frame back at its place on the item plane */
    if (moving)
        GEN_RAISE(edt__gdisp_items_redraw_gd(edt_num, edt->main_da[0].gd));
    return E_OK;
}

/* edt__gdi_pv_open
 *     "zoom_pv_open" on the area (world corners) with the window's top-left
 *     pixel and its size in main-area pixels. */
int edt__gdi_pv_open(int edt_num)
{
    GDI_EDT(edt, edt_num);
    const edt_pv_gest_struc &p = edt->pv_gest;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GEN_RAISE(area_world(edt, &x1, &y1, &x2, &y2));
    int ax = 0, ay = 0, bx = 0, by = 0;
    GEN_RAISE(to_pixels(edt, p.x1, p.y1, &ax, &ay));
    GEN_RAISE(to_pixels(edt, p.x2, p.y2, &bx, &by));
    GEN_RAISE(run(edt_num, "zoom_pv_open", 8, "x1", EDT_ARG_X, x1, "y1", EDT_ARG_Y, y1, "x2", EDT_ARG_X, x2, "y2",
                  EDT_ARG_Y, y2, "x_win", EDT_ARG_INT, std::min(ax, bx), "y_win", EDT_ARG_INT, std::min(ay, by),
                  "w_win", EDT_ARG_INT, std::abs(bx - ax), "h_win", EDT_ARG_INT, std::abs(by - ay)));
    return E_OK;
}

/* edt__gdi_pv_move
 *     The moved area as the pop-view's box: through "zoom_pv_move" (record
 *     1) or set directly while the pop-view follows a drag (record 0). */
int edt__gdi_pv_move(int edt_num, int record)
{
    GDI_EDT(edt, edt_num);
    const edt_pv_gest_struc &p = edt->pv_gest;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GEN_RAISE(area_world(edt, &x1, &y1, &x2, &y2));
    if (record) {
        GEN_RAISE(run(edt_num, "zoom_pv_move", 5, "popview", EDT_ARG_INT, p.pv_num, "x1", EDT_ARG_X, x1, "y1",
                      EDT_ARG_Y, y1, "x2", EDT_ARG_X, x2, "y2", EDT_ARG_Y, y2));
        return E_OK;
    }
    const edt_gdisp_win_rtns_struc *win = edt__gdisp_win_rtns();
    if (win->popview_set_box)
        GEN_RAISE(win->popview_set_box(edt_num, p.pv_num, x1, y1, x2, y2, 0));
    return E_OK;
}

/* ---- state 3: feature highlight ---- */

int edt__gdi_hl_prompt(int edt_num)
{
    GDI_EDT(edt, edt_num);
    GEN_RAISE(guide(edt_num, "<M1> - Select feature to highlight"));
    return E_OK;
}

int edt__gdi_hl_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    GDI_EDT(edt, edt_num);
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_GDI_STATUS_ARG);
    if (button == 1)
        GEN_RAISE(edt__gsnap_pick_cyclic(edt_num, gd, *x, *y));
    else if (button == 2)
        GEN_RAISE(edt__gsnap_pick_reset(edt_num));
    return E_OK;
}

int edt__gdi_hl_key(int edt_num, int gd, int keysym, int modifiers, int x, int y)
{
    GDI_EDT(edt, edt_num);
    if (keysym != KEY_N && keysym != KEY_n)
        return E_OK;
    int consumed = 0;
    GEN_RAISE(edt__gdi_hl_press(edt_num, gd, 1, 1, modifiers, &x, &y, &consumed));
    return E_OK;
}

/* ---- state 100: graphic origin ---- */

int edt__gdi_origin_prompt(int edt_num)
{
    GDI_EDT(edt, edt_num);
    const char *label = "<M1> - Select graphic origin";
    GEN_RAISE(guide(edt_num, label));
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win->set_guide)
        GEN_RAISE(win->set_guide(edt_num, label, 1, 1, 1, edt->x_origin, edt->y_origin));
    return E_OK;
}

/* edt__gdi_origin_press
 *     Button 1: the snapped point, in inches whatever the editor's units,
 *     becomes the origin through "origin"; both buttons return to the
 *     window's mouse mode. */
int edt__gdi_origin_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    GDI_EDT(edt, edt_num);
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_GDI_STATUS_ARG);
    if (button == 1) {
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
        const double xi = *x * 0.001 * 0.0000984251968503937, yi = *y * 0.001 * 0.0000984251968503937;
        GEN_RAISE(
            run(edt_num, "origin", 3, "x", EDT_ARG_REAL, xi, "y", EDT_ARG_REAL, yi, "push_in_stack", EDT_ARG_INT, 1));
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    } else if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    }
    return E_OK;
}

int edt__gdi_origin_leave(int edt_num, int)
{
    GDI_EDT(edt, edt_num);
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win->set_origin)
        GEN_RAISE(win->set_origin(edt_num, 0));
    return E_OK;
}

/* jox_standin.cpp
 *     Stand-ins for the editor window's services that are not built yet:
 *     the snap popup, mouse modes and origin history, the zoom-factor and
 *     line-options popups, the drawing areas and pop-views, and the BOM,
 *     netlist, symbol-replacement and component-search pages. Every call is
 *     recorded in a trail; the drawing areas hand their descriptors to the
 *     editor display, which clears them. */
#include "jox_edt_p.h"

#include <cmath>
#include <string>

using namespace jox_edt_p;

namespace {

std::string trail;

void note(const std::string &s)
{
    trail += s;
    trail += ';';
}

int edt_note(const char *what, int edt_num)
{
    note(std::string(what) + " " + std::to_string(edt_num));
    return E_OK;
}

} // namespace

void jox__standin_trail_clear(void)
{
    trail.clear();
}

const char *jox__standin_trail(void)
{
    return trail.c_str();
}

/* ---- snap popup, mouse modes and origin history ---- */

int jox__edt_show_snap_options(int edt_num)
{
    return edt_note("edt_snap_options", edt_num);
}

int jox__edt_snap_popup(int edt_num)
{
    return edt_note("edt_snap_popup", edt_num);
}

int jox__edt_snap_button_cb(int pd, const char *, gui_page_resp_struc *)
{
    return jox__edt_snap_popup(jox__edt_of_page(pd));
}

int jox__edt_mouse_option_cb(int pd, const char *, gui_page_resp_struc *)
{
    return edt_note("edt_mouse_option", jox__edt_of_page(pd));
}

int jox__edt_mark_origin_button(int edt_num, int flag)
{
    note("edt_mark_origin_button " + std::to_string(edt_num) + " " + std::to_string(flag));
    return E_OK;
}

int jox__edt_origin_push(int edt_num, int x, int y)
{
    note("edt_origin_push " + std::to_string(edt_num) + " " + std::to_string(x) + " " + std::to_string(y));
    return E_OK;
}

int jox__edt_origin_clear(int edt_num)
{
    return edt_note("edt_origin_clear", edt_num);
}

/* ---- zoom factor popup and line directions ---- */

int jox__edt_zoom_factor_popup(int pd, const char *, gui_page_resp_struc *)
{
    return edt_note("edt_zoom_factor_popup", jox__edt_of_page(pd));
}

int jox__edt_line_options_popup(int edt_num)
{
    return edt_note("edt_line_options_popup", edt_num);
}

/* The direction of a typed angle in whole degrees: (1, tan a) on the right,
 * (-1, -tan a) on the left, straight up and down at 90 and 270. */
int jox__edt_angle_dir(double angle, double *dx, double *dy)
{
    int a = (int)angle;
    while (a < 0)
        a += 360;
    a %= 360;
    double x = 0, y = 0;
    if (a == 90) {
        y = 1;
    } else if (a == 270) {
        y = -1;
    } else if (a < 90 || a > 270) {
        x = 1;
        y = std::tan(a * M_PI / 180.0);
    } else {
        x = -1;
        y = -std::tan(a * M_PI / 180.0);
    }
    if (L_PTR(dx))
        *dx = x;
    if (L_PTR(dy))
        *dy = y;
    return E_OK;
}

/* ---- drawing areas and pop-views ---- */

/* Pop-views are numbered from 1 in the order they open. */
int jox__edt_popview_open(int edt_num, int x1, int y1, int x2, int y2, int x_win, int y_win, int w_win, int h_win,
                          int *pv_num)
{
    static int next_pv = 1;
    note("edt_popview_open " + std::to_string(edt_num) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
         std::to_string(x2) + " " + std::to_string(y2) + " " + std::to_string(x_win) + " " + std::to_string(y_win) +
         " " + std::to_string(w_win) + " " + std::to_string(h_win));
    if (L_PTR(pv_num))
        *pv_num = next_pv++;
    return E_OK;
}

int jox__edt_popview_close(int edt_num, int pv_num)
{
    note("edt_popview_close " + std::to_string(edt_num) + " " + std::to_string(pv_num));
    return E_OK;
}

int jox__edt_popview_close_all(int edt_num)
{
    return edt_note("edt_popview_close_all", edt_num);
}

int jox__edt_popview_set_box(int edt_num, int pv_num, int x_min, int y_min, int x_max, int y_max, int redraw)
{
    note("edt_popview_set_box " + std::to_string(edt_num) + " " + std::to_string(pv_num) + " " +
         std::to_string(x_min) + " " + std::to_string(y_min) + " " + std::to_string(x_max) + " " +
         std::to_string(y_max) + " " + std::to_string(redraw));
    return E_OK;
}

int jox__edt_popview_print(int edt_num, int pv_num, const char *fname)
{
    note("edt_popview_print " + std::to_string(edt_num) + " " + std::to_string(pv_num) + " " + (fname ? fname : ""));
    return E_OK;
}

/* The main area's descriptor is entry 0 of the editor's areas; every
 * expose and resize redraws it. */
int jox__edt_main_draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(resp))
        return E_OK;
    if (edt->main_da[0].gd != resp->r.draw.gd) {
        edt->main_da[0].gd = resp->r.draw.gd;
        GEN_RAISE(edt__gdisp_init_gd(edt_num, resp->r.draw.gd));
    }
    GEN_RAISE(edt__gdisp_redraw_gd(edt_num, resp->r.draw.gd));
    return E_OK;
}

int jox__edt_overview_draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(resp))
        return E_OK;
    edt->overview_gd = resp->r.draw.gd;
    GEN_RAISE(edt__gdisp_overview_draw(edt_num, resp->r.draw.gd));
    return E_OK;
}

/* The first event after Enter in the guide line is dropped. */
int jox__edt_main_input_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (win == nullptr || !L_PTR(resp) || !L_PTR(resp->event))
        return E_OK;
    if (win->drop_next_event) {
        win->drop_next_event = 0;
        return E_OK;
    }
    const gui_page_event_struc *ev = resp->event;
    GEN_RAISE(edt__gdi_input_cb(edt_num, pd, name, ev->type, ev->button, ev->state, resp->r.draw.x,
                                resp->r.draw.y));
    return E_OK;
}

int jox__edt_overview_input_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    const int edt_num = jox__edt_of_page(pd);
    if (jox__edt_win(edt_num) == nullptr || !L_PTR(resp) || !L_PTR(resp->event))
        return E_OK;
    const gui_page_event_struc *ev = resp->event;
    GEN_RAISE(edt__gdi_input_cb(edt_num, pd, name, ev->type, ev->button, ev->state, resp->r.draw.x,
                                resp->r.draw.y));
    return E_OK;
}

int jox__edt_main_resize_cb(int edt_num)
{
    return edt_note("edt_main_resize", edt_num);
}

/* ---- BOM, netlist and symbol pages, component search ---- */

int jox__edt_sym_repl_popup(int edt_num)
{
    return edt_note("edt_sym_repl_popup", edt_num);
}

int jox__edt_netlist_page(int edt_num)
{
    return edt_note("edt_netlist_page", edt_num);
}

int jox__edt_neutralize_nets(int stpid)
{
    return edt_note("edt_neutralize_nets", stpid);
}

int jox__edt_bom_open_popup(int edt_num)
{
    return edt_note("edt_bom_open_popup", edt_num);
}

int jox__edt_comp_search_cb(int pd, const char *, gui_page_resp_struc *)
{
    return edt_note("edt_comp_search", jox__edt_of_page(pd));
}

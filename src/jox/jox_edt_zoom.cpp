/* jox_edt_zoom.cpp
 *     The Zoom Factor Popup (the main area's scale as a ratio, typed ratios
 *     and the "zoom_factor" command), the Line Options Popup with the editor's
 *     line direction mode, the constraint of a second point by that mode and
 *     the direction of a typed angle. */
#include "jox_edt_p.h"

#include <cmath>
#include <cstdio>

using namespace jox_edt_p;

namespace {

const double DEG = 0.017453292519943295;
int bells = 0;

void bell(void)
{
    bells++;
    gui__x_beep(50);
}

gui_page_textf_struc f1_textf = {6, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_textf_struc f2_textf = {6, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
const char *dir_opts[5] = {"edt_line_dir_all", "edt_line_dir_v", "edt_line_dir_h", "edt_line_dir_90",
                           "edt_line_dir_45"};
gui_page_opt_struc dir_opt = {0, 1, 0, 2, 0, 5, dir_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_e_struc zoom_elems[5], line_elems[3];
bool built = false;

void build()
{
    if (built)
        return;
    built = true;
    zoom_elems[0] = el(GUI_PAGE_E_TEXTF, "f1", 608585, 1, "cbr12", nullptr, 0, -1, -2, -1, -2,
                       jox__edt_zoom_factor_text_cb, &f1_textf);
    zoom_elems[1] = el(GUI_PAGE_E_TEXTF, "f2", 608585, 1, "cbr12", " : ", 1, -1, -2, -3, -1,
                       jox__edt_zoom_factor_text_cb, &f2_textf, 1);
    zoom_elems[2] = el(GUI_PAGE_E_BUTTON, "zoom", 608585, 1, "cbr12", "  Zoom  ", 0, -3, -2, -1, -2,
                       jox__edt_zoom_factor_zoom_cb);
    zoom_elems[3] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 1, -3, -2, -3, -1,
                       jox__edt_zoom_factor_close_cb);
    zoom_elems[4] = gui_page_e_struc{};
    line_elems[0] = el(GUI_PAGE_E_OPTION, "line_dir", 608585, 1, "cbr12", "Direction : ", 0, -1, -2, -1, -1,
                       jox__edt_line_dir_cb, &dir_opt);
    line_elems[1] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 0, -3, -1, -1, -1,
                       jox__edt_line_options_close_cb);
    line_elems[2] = gui_page_e_struc{};
}

/* One positive number in a field, else 0. */
double positive_number(int pd, const char *name)
{
    char text[100] = "";
    if (gui__page_get_text(pd, name, text, sizeof(text)) != E_OK)
        return 0;
    double v = 0;
    char extra = 0;
    /* the C locale of the command language: numbers read the same anywhere */
    if (std::sscanf(text, "%lf %c", &v, &extra) != 1 || !(v > 0))
        return 0;
    return v;
}

int trunc_int(double v)
{
    return (int)std::trunc(v);
}

} // namespace

int jox__edt_tools_bells(void)
{
    return bells;
}

/* ---- Zoom Factor Popup ---- */

/* jox__edt_zoom_factor_popup
 *     The "zoom_factor" button of the editor window: the popup under the
 *     button, created once, then the current scale. */
int jox__edt_zoom_factor_popup(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    build();
    static gui_page_struc page;
    GEN_RAISE(show_popup_once(edt_num, edt->page, "zoom_factor", &page, jox__edt_zoom_factor_close_cb, zoom_elems,
                              "Zoom Factor Popup", &win->zoom_page));
    GEN_RAISE(jox__edt_show_zoom_factor(edt_num));
    return E_OK;
}

/* jox__edt_show_zoom_factor
 *     The scale of the main area as (s, 1) from actual size up, else
 *     (1, 1 / s); nothing while the popup was never opened. */
int jox__edt_show_zoom_factor(int edt_num)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->zoom_page < 0)
        return E_OK;
    double s = 0;
    GEN_RAISE(edt__gdisp_zoom_factor_get(edt_num, &s));
    if (!(s > 0)) {
        gen__log_report("INTERNAL", "(factor > 0) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    if (s >= 1) {
        win->zoom_f1 = s;
        win->zoom_f2 = 1;
    } else {
        win->zoom_f1 = 1;
        win->zoom_f2 = 1 / s;
    }
    GEN_RAISE(jox__edt_zoom_factor_display(edt_num));
    return E_OK;
}

int jox__edt_zoom_factor_display(int edt_num)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->zoom_page < 0) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    char t1[64], t2[64];
    std::snprintf(t1, sizeof(t1), "%.1f", win->zoom_f1);
    std::snprintf(t2, sizeof(t2), "%.1f", win->zoom_f2);
    GEN_RAISE(gui__page_set_text(win->zoom_page, "f1", t1));
    GEN_RAISE(gui__page_set_text(win->zoom_page, "f2", t2));
    return E_OK;
}

/* jox__edt_zoom_factor_text_cb
 *     Enter in "f1" or "f2": two positive numbers become the stored pair and
 *     the command's factor; anything else rings the bell. The fields show the
 *     stored pair afterwards in both cases. */
int jox__edt_zoom_factor_text_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    const double f1 = positive_number(pd, "f1");
    const double f2 = f1 > 0 ? positive_number(pd, "f2") : 0;
    if (f1 > 0 && f2 > 0) {
        const int status = jox__edt_zoom_factor_set(edt_num, f1, f2);
        if (status != E_OK) {
            GEN_TRACE();
            jox__edt_zoom_factor_display(edt_num);
            return status;
        }
        win->zoom_f1 = f1;
        win->zoom_f2 = f2;
    } else {
        bell();
    }
    GEN_RAISE(jox__edt_zoom_factor_display(edt_num));
    return E_OK;
}

int jox__edt_zoom_factor_set(int edt_num, double f1, double f2)
{
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    char factor[80];
    std::snprintf(factor, sizeof(factor), "%.6f:%.6f", f1, f2);
    GEN_RAISE(jox__comm_set_args(edt_num, "zoom_factor", 1, "factor", JOX_ARG_TEXT, factor));
    return E_OK;
}

/* jox__edt_zoom_factor_zoom_cb
 *     "Zoom": runs "zoom_factor" with the stored pair and shows the pair. */
int jox__edt_zoom_factor_zoom_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(jox__edt_zoom_factor_set(edt_num, win->zoom_f1, win->zoom_f2));
    GEN_RAISE(jox__comm_exec(edt_num, "zoom_factor"));
    GEN_RAISE(jox__edt_zoom_factor_display(edt_num));
    return E_OK;
}

int jox__edt_zoom_factor_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* ---- Line Options Popup ---- */

int jox__edt_line_options_popup(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    build();
    static gui_page_struc page;
    GEN_RAISE(show_popup_once(edt_num, edt->page, "menubar", &page, jox__edt_line_options_close_cb, line_elems,
                              "Line Options Popup", &win->line_page));
    return E_OK;
}

int jox__edt_line_options_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int jox__edt_line_dir_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    if (!L_PTR(resp) || resp->r.opt.num != 1) {
        gen__log_report("INTERNAL", "(num_opts == 1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    win->line_dir = resp->r.opt.opts[0];
    return E_OK;
}

/* ---- constraints and directions ---- */

/* jox__edt_constrain_point
 *     (x, y) constrained relative to (x0, y0) by the editor's line direction
 *     mode, or to multiples of 45 degrees with the force flag. */
int jox__edt_constrain_point(int edt_num, int x0, int y0, int force, int *xp_p, int *yp_p)
{
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (edt__data_rec(edt_num) == nullptr || win == nullptr || !L_PTR(xp_p) || !L_PTR(yp_p)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (xp_p) && L_PTR (yp_p)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    const int mode = force ? 4 : win->line_dir;
    switch (mode) {
    case 0:
        break;
    case 1:
        *xp_p = x0;
        break;
    case 2:
        *yp_p = y0;
        break;
    case 3:
        GEN_RAISE(jox__edt_dir_ortho(x0, y0, xp_p, yp_p));
        break;
    case 4:
        GEN_RAISE(jox__edt_dir_45(x0, y0, xp_p, yp_p));
        break;
    default:
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    return E_OK;
}

/* Horizontal or vertical, whichever is nearer; equal offsets go horizontal. */
int jox__edt_dir_ortho(int x0, int y0, int *xp_p, int *yp_p)
{
    if (!L_PTR(xp_p) || !L_PTR(yp_p)) {
        gen__log_report("INTERNAL", "(L_PTR (xp_p) && L_PTR (yp_p)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    if (std::llabs((long long)*xp_p - x0) >= std::llabs((long long)*yp_p - y0))
        *yp_p = y0;
    else
        *xp_p = x0;
    return E_OK;
}

/* The nearest multiple of 45 degrees (from the angle truncated to whole
 * degrees) at the same distance. */
int jox__edt_dir_45(int x0, int y0, int *xp_p, int *yp_p)
{
    if (!L_PTR(xp_p) || !L_PTR(yp_p)) {
        gen__log_report("INTERNAL", "(L_PTR (xp_p) && L_PTR (yp_p)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    const double dx = (double)*xp_p - x0, dy = (double)*yp_p - y0;
    if (dx == 0 && dy == 0)
        return E_OK;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double a = std::trunc(std::atan2(dy, dx) * 57.29577951308232);
    const double k = std::round(a * 0.022222222222222223);
    const double b = 45 * k * DEG;
    *xp_p = trunc_int(x0 + std::cos(b) * r);
    *yp_p = trunc_int(y0 + std::sin(b) * r);
    return E_OK;
}

/* jox__edt_angle_dir
 *     The direction of a typed angle, quantised to whole degrees: (1, tan)
 *     on the right, (-1, -tan) on the left, exact straight up and down.
 *     Outputs at addresses up to 1000 are not written. */
int jox__edt_angle_dir(double angle, double *dx, double *dy)
{
    double a = angle;
    if (a < 0)
        a += 360;
    const double n = std::round(a) * DEG;
    double x = 0, y = 0;
    if (a >= -0.000001 && a < 89.999999) {
        x = 1;
        y = std::tan(n);
    } else if (std::fabs(a - 90) <= 0.000001) {
        x = 0;
        y = 1;
    } else if (a > 90.000001 && a < 269.999999) {
        x = -1;
        y = -std::tan(n);
    } else if (std::fabs(a - 270) <= 0.000001) {
        x = 0;
        y = -1;
    } else {
        x = 1;
        y = std::tan(n);
    }
    if (L_PTR(dx))
        *dx = x;
    if (L_PTR(dy))
        *dy = y;
    return E_OK;
}

/* jox_standin.cpp
 *     Stand-ins for the editor window until it is built: every call is
 *     recorded in a trail. */
#include "jox.h"

#include <string>

namespace {

std::string trail;

void note(const std::string &s)
{
    trail += s;
    trail += ';';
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

/* ---- jox_edt: the editor window, not built yet; every call is recorded ---- */

static int edt_note(const char *what, int edt_num)
{
    note(std::string(what) + " " + std::to_string(edt_num));
    return E_OK;
}

int jox__edt_init(void)
{
    note("edt_init");
    return E_OK;
}

int jox__edt_create_window(int edt_num, void *, const char *, const char *, int iconic)
{
    return edt_note(iconic ? "edt_create_window_iconic" : "edt_create_window", edt_num);
}

int jox__edt_show(int edt_num)
{
    return edt_note("edt_show", edt_num);
}

int jox__edt_hide(int edt_num)
{
    return edt_note("edt_hide", edt_num);
}

int jox__edt_close(int edt_num)
{
    return edt_note("edt_close", edt_num);
}

int jox__edt_set_title(int edt_num)
{
    return edt_note("edt_set_title", edt_num);
}

int jox__edt_set_callbacks(void *, void *, void *)
{
    return E_OK;
}

int jox__edt_set_value(int)
{
    return E_OK;
}

int jox__edt_show_display_options(int edt_num)
{
    return edt_note("edt_display_options", edt_num);
}

int jox__edt_show_units_options(int edt_num)
{
    return edt_note("edt_units_options", edt_num);
}

int jox__edt_show_snap_options(int edt_num)
{
    return edt_note("edt_snap_options", edt_num);
}

int jox__edt_origin_push(int edt_num, int x, int y)
{
    note("edt_origin_push " + std::to_string(edt_num) + " " + std::to_string(x) + " " + std::to_string(y));
    return E_OK;
}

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

int jox__edt_set_pre_rlq(int edt_num, int flag)
{
    note("edt_set_pre_rlq " + std::to_string(edt_num) + " " + std::to_string(flag));
    return E_OK;
}

int jox__edt_set_eda_flag(int edt_num, int flag)
{
    note("edt_set_eda_flag " + std::to_string(edt_num) + " " + std::to_string(flag));
    return E_OK;
}

int jox__edt_set_comp_outline(int edt_num, int mode)
{
    note("edt_set_comp_outline " + std::to_string(edt_num) + " " + std::to_string(mode));
    return E_OK;
}

/* No editor shows a clock yet. */
int jox__edt_tick(void)
{
    return E_OK;
}

int jox__edt_show_selected(void)
{
    return E_OK;
}

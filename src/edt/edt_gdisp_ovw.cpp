/* edt_gdisp_ovw.cpp
 *     The overview area beside an editor's main area: the outline of the
 *     step's limits, the part the main area shows as a filled box and, when
 *     the window's option asks for it, the flow-solder and SMT direction
 *     arrows of the top and bottom side; and the cursor coordinates in the
 *     window's coordinates element. */
#include "edt.h"

#include "gdm.h"

#include <cmath>
#include <cstdio>

namespace {

/* Arrow outlines by direction (0 right, 1 down, 2 left, 3 up): the steps
 * after the tip, in table units. */
const mat_point_struc arrow_steps[4][7] = {
    {{-5, -5}, {0, 3}, {-10, 0}, {0, 4}, {10, 0}, {0, 3}, {5, -5}},
    {{-5, 5}, {3, 0}, {0, 10}, {4, 0}, {0, -10}, {3, 0}, {-5, -5}},
    {{5, -5}, {0, 3}, {10, 0}, {0, 4}, {-10, 0}, {0, 3}, {-5, -5}},
    {{-5, -5}, {3, 0}, {0, -10}, {4, 0}, {0, 10}, {3, 0}, {-5, 5}},
};

const char *const labels[5] = {"", "FT", "FB", "ST", "SB"};

double round_away(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

/* The option index of a step's direction attribute, -1 when it has none. */
int direction_of(int stpid, const char *name)
{
    int atr_num = -1;
    if (dml__atr_name2num_try(stpid, name, 1 << DML_ENT_TYPE_STP, &atr_num) != E_OK || atr_num < 0)
        return -1;
    dml_atr_val val{};
    if (dml__etr_get_val(stpid, atr_num, &val) != E_OK)
        return -1;
    return val.u.o >= 0 && val.u.o <= 3 ? val.u.o : -1;
}

} // namespace

/* edt__gdisp_direction_mark
 *     One direction arrow with its label: the arrow's table unit is a
 *     twelfth of an eighth of the box width, its tip 7 units from the point
 *     in its direction. */
int edt__gdisp_direction_mark(int gd, int x, int y, int direction, int role, int mode, const mat_limits_struc *box,
                              int label)
{
    GEN_ASSERT((direction >= 0 && direction <= 3), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((label >= 1 && label <= 4), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    const int unit = (box->x_max - box->x_min) / 8;
    mat_point_struc pts[8];
    for (int i = 0; i < 7; i++) {
        const double sx = arrow_steps[direction][i].x * (double)unit * 0.001 * 0.0000984251968503937 * (1.0 / 12);
        const double sy = arrow_steps[direction][i].y * (double)unit * 0.001 * 0.0000984251968503937 * (1.0 / 12);
        pts[i + 1] = {(int32_t)round_away(sx * 1000 * 10160), (int32_t)round_away(sy * 1000 * 10160)};
    }
    const int m = std::abs(pts[1].x) / 5;
    int lx = x, ly = y;
    switch (direction) {
    case 0:
        pts[0] = {x + 7 * m, y};
        lx = x + 7 * m, ly = y + 4 * m;
        break;
    case 1:
        pts[0] = {x, y - 7 * m};
        lx = x + 2 * m, ly = y + 5 * m;
        break;
    case 2:
        pts[0] = {x - 7 * m, y};
        lx = x + 8 * m, ly = y + 4 * m;
        break;
    default:
        pts[0] = {x, y + 7 * m};
        lx = x + 2 * m, ly = y + 3 * m;
        break;
    }
    GEN_RAISE(edt__gdisp_set_fg_role(gd, role));
    GEN_RAISE(gui__x_poly(gd, pts, 8, mode));
    GEN_RAISE(gui__x_set_font(gd, "..cmr14"));
    GEN_RAISE(edt__gdisp_set_fg_role(gd, 5));
    GEN_RAISE(gui__x_text_nls(gd, lx, ly, labels[label], 0, 0));
    return E_OK;
}

/* edt__gdisp_overview_directions
 *     The flow-solder and SMT arrows of a step over a box: top side at 30 %,
 *     bottom side at 70 % of the width; flow solder high, SMT low. */
int edt__gdisp_overview_directions(int stpid, int gd, const mat_limits_struc *box)
{
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    int type = -1;
    dml_data_arg arg = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    if (type != DML_ENT_TYPE_STP)
        return E_OK;
    const int w = box->x_max - box->x_min, h = box->y_max - box->y_min;
    const int xl = box->x_min + w * 3 / 10, xr = box->x_min + w * 7 / 10;
    const int yt = box->y_max - h * 3 / 10, yb = box->y_max - h * 7 / 10;
    struct {
        const char *name;
        int x, y, role, mode, label;
    } const arrows[4] = {{".fs_direction_top", xl, yt, 3, 1, 1},
                         {".fs_direction_bottom", xr, yt, 4, 1, 2},
                         {".smt_direction_top", xl, yb, 3, 2, 3},
                         {".smt_direction_bottom", xr, yb, 4, 2, 4}};
    for (const auto &a : arrows) {
        const int direction = direction_of(stpid, a.name);
        if (direction < 0)
            continue;
        GEN_RAISE(edt__gdisp_direction_mark(gd, a.x, a.y, direction, a.role, a.mode, box, a.label));
    }
    return E_OK;
}

/* edt__gdisp_overview_draw
 *     The whole step in the overview area: its limits outlined on role 2,
 *     the main area's view filled on role 1, the outlines of the nested
 *     steps on role 5, and the direction arrows. */
int edt__gdisp_overview_draw(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    if (!edt->draw_enabled) {
        edt->redraw_pending = 1;
        return E_OK;
    }
    const int gd = edt->overview_gd, main_gd = edt->main_da[0].gd;
    if (gd < 0 || main_gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_gd_clear(gd));
    mat_limits_struc lim{};
    GEN_RAISE(edt__data_limits(edt_num, &lim));
    if (lim.x_min > lim.x_max || lim.y_min > lim.y_max) {
        GEN_RAISE(gui__x_refresh());
        return E_OK;
    }
    /* world boxes: the area turns them by the display transform it holds */
    const int world[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
    GEN_RAISE(gui__x_set_limits(gd, world));
    GEN_RAISE(gui__x_set_fg_index(gd, -1));
    GEN_RAISE(edt__gdisp_set_fg_role(gd, 2));
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(gui__x_rect(gd, lim.x_min, lim.y_min, lim.x_max - lim.x_min, lim.y_max - lim.y_min, 1));
    int view[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(main_gd, view));
    const mat_limits_struc vbox{view[0], view[1], view[2], view[3]};
    GEN_RAISE(edt__gdisp_set_fg_role(gd, 1));
    GEN_RAISE(gui__x_rect(gd, vbox.x_min, vbox.y_min, vbox.x_max - vbox.x_min, vbox.y_max - vbox.y_min, 2));
    GEN_RAISE(edt__gdisp_set_fg_role(gd, 5));
    int role5 = 0;
    GEN_RAISE(gui__x_plane_mask(5, &role5));
    const mat_trans_struc ident{};
    GEN_RAISE(gdm__gdisp_draw_sr_steps(gd, edt->stpid, &ident, 1.0, 1.0, 0, 0, 1, 0, role5, 0));
    int on = 0;
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    if (w->direction_display)
        GEN_RAISE(w->direction_display(edt_num, &on));
    if (on) {
        int obox[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, obox));
        const mat_limits_struc ob{obox[0], obox[1], obox[2], obox[3]};
        GEN_RAISE(edt__gdisp_overview_directions(edt->stpid, gd, &ob));
    }
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__gdisp_coord_show
 *     "X = %3.6lf%s , Y = %3.6lf%s" of a point (relative, in the editor's
 *     units) in the window's coordinates element. */
int edt__gdisp_coord_show(int edt_num, int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_GDISP_STATUS_ARG);
    if (!edt->draw_enabled) {
        edt->redraw_pending = 1;
        return E_OK;
    }
    double xd = 0, yd = 0;
    GEN_RAISE(edt__gcoord_x_to_xd(edt_num, x, 1, &xd));
    GEN_RAISE(edt__gcoord_y_to_yd(edt_num, y, 1, &yd));
    const char *suffix = edt->units == 1 ? "mm" : "\"";
    char text[128];
    std::snprintf(text, sizeof(text), "X = %3.6f%s , Y = %3.6f%s", xd, suffix, yd, suffix);
    if (edt->page >= 0)
        GEN_RAISE(edt__gdisp_page_text(edt->page, "coord_xy", text));
    return E_OK;
}

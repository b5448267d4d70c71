/* edt_gdisp_pv.cpp
 *     Pop-views of an editor: a pop-view keeps its frame in main-area
 *     pixels, so its world box is whatever lies under the frame after the
 *     main view zoomed or panned. The main area shows each frame with four
 *     connectors to the corners of the pop-view window, on role 5. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cmath>

namespace
{

bool legal_pv(const edt_struc *edt, int pv_num)
{
    return pv_num > 0 && pv_num < EDT_MAX_DA && edt->main_da[pv_num].page != -1;
}

bool holds(const mat_limits_struc &b, int x, int y)
{
    return x >= b.x_min && x <= b.x_max && y >= b.y_min && y <= b.y_max;
}

bool between(double v, double a, double b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

/* One connector: from corner s of r toward corner e of p, starting where the
 * line crosses the first of two edges of r (edge_y: y = that value, edge_x:
 * x = that value), else at s. */
mat_seg_struc connector(const mat_limits_struc &r, mat_point_struc s, mat_point_struc e, int edge_y, int edge_x)
{
    mat_seg_struc seg{s, e};
    if (s.x == e.x || s.y == e.y)
        return seg;
    const double sx = s.x, sy = s.y, dx = (double)e.x - s.x, dy = (double)e.y - s.y;
    if (between(edge_y, s.y, e.y)) {
        const double x = sx + (edge_y - sy) * dx / dy;
        if (x >= r.x_min && x <= r.x_max) {
            seg.ps = {(int)x, edge_y};
            return seg;
        }
    }
    if (between(edge_x, s.x, e.x)) {
        const double y = sy + (edge_x - sx) * dy / dx;
        if (y >= r.y_min && y <= r.y_max)
            seg.ps = {edge_x, (int)y};
    }
    return seg;
}

} // namespace

/* edt__gdisp_pv_limits
 *     The world box under a pop-view's frame in the main area. */
int edt__gdisp_pv_limits(int edt_num, int pv_num, mat_limits_struc *w_limits)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(w_limits) || !legal_pv(edt, pv_num)) {
        gen__log_report("INTERNAL", "(L_PTR(edt) && L_PTR(w_limits) && LEGAL_PV (edt, pv_num)) at %s %d\n", __FILE__,
                        __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    const mat_limits_struc &p = edt->main_da[pv_num].box;
    const int gd = edt->main_da[0].gd;
    int x1 = p.x_min, y1 = p.y_min, x2 = p.x_max, y2 = p.y_max;
    if (gd >= 0) {
        GEN_RAISE(gui__x_win_to_world(gd, p.x_min, p.y_min, &x1, &y1));
        GEN_RAISE(gui__x_win_to_world(gd, p.x_max, p.y_max, &x2, &y2));
    }
    *w_limits = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return E_OK;
}

/* edt__gdisp_pv_set_limits
 *     Every open pop-view's area takes its world box. */
int edt__gdisp_pv_set_limits(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    for (int i = 1; i < EDT_MAX_DA; i++) {
        if (!legal_pv(edt, i) || edt->main_da[i].gd < 0)
            continue;
        mat_limits_struc w{};
        GEN_RAISE(edt__gdisp_pv_limits(edt_num, i, &w));
        const int box[4] = {w.x_min, w.y_min, w.x_max, w.y_max};
        GEN_RAISE(gui__x_set_limits(edt->main_da[i].gd, box));
    }
    return E_OK;
}

int edt__gdisp_pv_at(int edt_num, int x, int y, int *pv_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(pv_num)) {
        gen__log_report("INTERNAL", "(L_PTR(edt) && L_PTR(pv_num)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    *pv_num = -1;
    for (int i = 1; i < EDT_MAX_DA; i++) {
        if (!legal_pv(edt, i))
            continue;
        mat_limits_struc w{};
        GEN_RAISE(edt__gdisp_pv_limits(edt_num, i, &w));
        if (holds(w, x, y)) {
            *pv_num = i;
            break;
        }
    }
    return E_OK;
}

/* edt__gdisp_pv_connector_segs
 *     Connector k ends at a corner of p and starts at the same corner of r,
 *     or where its line crosses the first of two edges of r:
 *     lower left (top, right), upper left (bottom, right), upper right
 *     (bottom, left), lower right (top, left). */
int edt__gdisp_pv_connector_segs(const mat_limits_struc *r_limits, const mat_limits_struc *p_limits,
                                 mat_seg_struc seg[4])
{
    if (!L_PTR(r_limits) || !L_PTR(p_limits) || !L_PTR(seg)) {
        gen__log_report("INTERNAL", "(L_PTR(r_limits) && L_PTR(p_limits) && L_PTR(seg)) at %s %d\n", __FILE__,
                        __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    const mat_limits_struc &r = *r_limits, &p = *p_limits;
    seg[0] = connector(r, {r.x_min, r.y_min}, {p.x_min, p.y_min}, r.y_max, r.x_max);
    seg[1] = connector(r, {r.x_min, r.y_max}, {p.x_min, p.y_max}, r.y_min, r.x_max);
    seg[2] = connector(r, {r.x_max, r.y_max}, {p.x_max, p.y_max}, r.y_min, r.x_min);
    seg[3] = connector(r, {r.x_max, r.y_min}, {p.x_max, p.y_min}, r.y_max, r.x_min);
    return E_OK;
}

/* edt__gdisp_pv_connectors
 *     The connectors from the frame to the world box that the pop-view
 *     window covers when seen through the main area. */
int edt__gdisp_pv_connectors(int edt_num, int pv_num, const mat_limits_struc *r_limits, mat_seg_struc seg[4])
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !legal_pv(edt, pv_num) || !L_PTR(r_limits) || !L_PTR(seg)) {
        gen__log_report("INTERNAL",
                        "(L_PTR(edt) && LEGAL_PV (edt, pv_num) && L_PTR(r_limits) && L_PTR(seg)) at %s %d\n", __FILE__,
                        __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    int x = 0, y = 0, w = 0, h = 0;
    GEN_RAISE(gui__page_draw_rect(edt->main_da[pv_num].page, "pv_da", edt->page, "main_da", &x, &y, &w, &h));
    const mat_limits_struc p{x, y, x + w, y + h};
    GEN_RAISE(edt__gdisp_pv_connector_segs(r_limits, &p, seg));
    return E_OK;
}

/* edt__gdisp_pv_frame_draw
 *     A pop-view's frame and connectors in the main area: mode 1 erases,
 *     any other mode draws. */
int edt__gdisp_pv_frame_draw(int edt_num, int pv_num, int mode)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !legal_pv(edt, pv_num)) {
        gen__log_report("INTERNAL", "(L_PTR(edt) && LEGAL_PV (edt, pv_num)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    if (edt__gdisp_off(edt))
        return E_OK;
    const int gd = edt->main_da[0].gd;
    if (gd < 0)
        return E_OK;
    mat_limits_struc r{};
    GEN_RAISE(edt__gdisp_pv_limits(edt_num, pv_num, &r));
    mat_seg_struc seg[4];
    GEN_RAISE(edt__gdisp_pv_connectors(edt_num, pv_num, &r, seg));
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    auto draw = [&]() -> int {
        GEN_RAISE(edt__gdisp_set_fg_role(gd, EDT_ROLE_ITEMS));
        GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, -1, mode, 0));
        GEN_RAISE(gui__x_set_line_width(gd, 0));
        GEN_RAISE(gui__x_rect(gd, r.x_min, r.y_min, r.x_max - r.x_min, r.y_max - r.y_min, 1));
        for (const mat_seg_struc &s : seg)
            GEN_RAISE(gui__x_line(gd, s.ps.x, s.ps.y, s.pe.x, s.pe.y));
        return E_OK;
    };
    const int status = draw();
    GEN_RAISE(gui__x_set_tclip(gd, 0));
    GEN_RAISE(status);
    return E_OK;
}

/* edt__gdisp_pv_frames_draw
 *     The frames of the open pop-views, but for the one whose area the
 *     mouse is moving: the rubber band stands for it until the move ends. */
int edt__gdisp_pv_frames_draw(int edt_num, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    const int moving = edt->pv_gest.phase == 4 ? edt->pv_gest.pv_num : -1;
    for (int i = 1; i < EDT_MAX_DA; i++)
        if (legal_pv(edt, i) && i != moving)
            GEN_RAISE(edt__gdisp_pv_frame_draw(edt_num, i, mode));
    return E_OK;
}

/* edt_stp_auto_draw.cpp
 *     The two drawing areas of the Automatic Step & Repeat Popup: "da", a
 *     grid of two by two cells, each with a text band and the panel of one
 *     alternative drawn with its active area and every repeat; "da_stp", the
 *     chosen step with four side bars that mark its gold connectors. Both
 *     are drawn in their own pixels (one world unit a pixel, y upwards). */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const int BAND = 30;
const int AREA_BG = 999980;

edt_sr_mat_struc *state_of(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) ? &edt->g.sr_mat : nullptr;
}

/* World limits of an area set to its pixels; its size. */
int pixel_world(int gd, int *w_p, int *h_p)
{
    int w = 0, h = 0;
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    const int box[4] = {0, 0, w, h};
    GEN_RAISE(gui__x_set_limits(gd, box));
    *w_p = w;
    *h_p = h;
    return E_OK;
}

/* What a travelled step's callback needs. */
struct travel_ctx {
    int edt_num;
    int gd;
    bool step_preview; /* the step preview (no repeat transform, profile minimum) */
};

/* One visited step: its profile polygon scaled into the area, the chosen
 * step filled and nested steps outlined, and its datum crossed. */
int profile_cb(int stpid, const dml_stp_trans_struc *stp_trans, void *data, char *)
{
    auto *ctx = (travel_ctx *)data;
    GEN_ASSERT((L_PTR(ctx) && L_PTR(stp_trans)), EDT_STP_STATUS_ARG);
    edt_sr_mat_struc *sm = state_of(ctx->edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    mat_trans_struc trans = stp_trans->trans;
    if (!ctx->step_preview)
        GEN_RAISE(mat__trans_compose(&trans, &sm->trans));
    const double s = sm->scale;
    const int mx = ctx->step_preview ? sm->prf_x : 0, my = ctx->step_preview ? sm->prf_y : 0;
    auto px = [&](long long x) { return (int)(sm->off_x + s * (double)(x - mx)); };
    auto py = [&](long long y) { return (int)(sm->off_y + s * (double)(y - my)); };
    mat_simple_points_struc points{nullptr, 0};
    int exists = 0;
    GEN_RAISE(dml__stp_prf_cont(stpid, &trans, 0, &points, &exists));
    int status = E_OK;
    if (exists && points.num > 0) {
        int prev_x = 0, prev_y = 0;
        for (int i = 0; i < points.num; i++) {
            const int x = px(points.points[i].x), y = py(points.points[i].y);
            points.points[i].x = i == 0 ? x : x - prev_x;
            points.points[i].y = i == 0 ? y : y - prev_y;
            prev_x = x;
            prev_y = y;
        }
        status = gui__x_set_line_width_win(ctx->gd, 1);
        if (status == E_OK)
            status = gui__x_set_line_style(ctx->gd, 0);
        if (status == E_OK && ctx->step_preview)
            status = gui__x_set_line_cap(ctx->gd, 2);
        const bool chosen = stpid == sm->stpid;
        if (status == E_OK)
            status = gui__x_set_fg_color(ctx->gd, chosen ? 328068 : 0);
        if (status == E_OK)
            status = gui__x_poly(ctx->gd, points.points, points.num, chosen ? 2 : 1);
    }
    if (points.points)
        GEN_FREE(points.points);
    GEN_RAISE(status);
    /* the datum */
    int32_t xd = 0, yd = 0;
    dml_data_arg a[2] = {DML_ARG("x_datum", &xd), DML_ARG("y_datum", &yd)};
    GEN_RAISE(dml__data_get(stpid, a, 2));
    mat_point_struc d = {xd, yd};
    mat__trans_point(&d, &trans);
    const int x = px(d.x), y = py(d.y), r = ctx->step_preview ? 3 : 2;
    GEN_RAISE(gui__x_set_line_width_win(ctx->gd, 1));
    GEN_RAISE(gui__x_set_fg_color(ctx->gd, 0));
    GEN_RAISE(gui__x_line(ctx->gd, x - r, y - r, x + r, y + r));
    GEN_RAISE(gui__x_line(ctx->gd, x - r, y + r, x + r, y - r));
    return E_OK;
}

/* The four side bars of the step preview (x, y, width, height). */
void side_box(int side, int W, int H, int box[4])
{
    const int b[4][4] = {{W - 18, 18, 16, H - 36}, {18, 2, W - 36, 16}, {2, 18, 16, H - 36}, {18, H - 18, W - 36, 16}};
    for (int i = 0; i < 4; i++)
        box[i] = b[side][i];
}

} // namespace

/* edt__stp_auto_sr_cell_box
 *     The boxes of cell (r, c) in the area's pixels, each x1, y1, x2, y2:
 *     the cell, the preview box and the text band. Returns 0, or 138003
 *     when the cell does not exist. */
int edt__stp_auto_sr_cell_box(int edt_num, int r, int c, int H, int cell[4], int preview[4], int band[4])
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && L_PTR(cell) && L_PTR(preview) && L_PTR(band)), EDT_STP_STATUS_ARG);
    const int x1 = sm->area[0], y1 = sm->area[1], x2 = sm->area[2], y2 = sm->area[3];
    const int cw = (x2 - x1) / 2, ch = (y2 - y1) / 2;
    if (x2 - x1 <= 0 || y2 - y1 <= 0 || cw <= 0 || ch <= 0 || BAND >= ch)
        return EDT_STP_STATUS_VALUE;
    const int t = y1 + ch * r, x = x1 + cw * c;
    const int cb[4] = {x, H - t - ch, x + cw, H - t};
    const int pb[4] = {x, H - t - ch, x + cw, H - t - BAND};
    const int bb[4] = {x, H - t - BAND, x + cw, H - t};
    for (int i = 0; i < 4; i++) {
        cell[i] = cb[i];
        preview[i] = pb[i];
        band[i] = bb[i];
    }
    return E_OK;
}

/* edt__stp_auto_sr_draw
 *     Redraws the alternatives grid and sets the scroll bar; nothing without
 *     a drawing handle or a usable area. */
int edt__stp_auto_sr_draw(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    if (sm->gd < 0 || sm->pd == -1)
        return E_OK;
    const int gd = sm->gd;
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(gui__x_clear(gd, AREA_BG));
    int W = 0, H = 0;
    GEN_RAISE(pixel_world(gd, &W, &H));
    sm->area[0] = 10;
    sm->area[1] = 10;
    sm->area[2] = W - 10;
    sm->area[3] = H - 10;
    if (sm->area[2] <= sm->area[0] || sm->area[3] <= sm->area[1]) {
        GEN_RAISE(gui__x_update(gd));
        return E_OK;
    }
    if (sm->first < 0 || sm->first >= sm->num_sr_mat)
        sm->first = 0;
    void *outer = nullptr, *w_sb = nullptr;
    GEN_RAISE(gui__page_get_widget(sm->pd, "sb", &outer, &w_sb));
    if (!L_PTR(w_sb))
        w_sb = outer;
    GEN_ASSERT((L_PTR(w_sb)), EDT_STP_STATUS_ARG);
    const gui_xm_res_pair res[2] = {{"maxValue", (sm->num_sr_mat + 1) / 2 + 1}, {"value", sm->first / 2}};
    GEN_RAISE(gui__xm_set_values(w_sb, nullptr, res, 2));
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++)
            GEN_RAISE(edt__stp_auto_sr_draw_cell(edt_num, r, c));
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}

/* edt__stp_auto_sr_panel_size
 *     The panel of an alternative: its class's size (the class must exist)
 *     or the popup's. */
int edt__stp_auto_sr_panel_size(int edt_num, int num, int *width_p, int *height_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(width_p) && L_PTR(height_p)), EDT_STP_STATUS_ARG);
    edt_sr_mat_struc *sm = &edt->g.sr_mat;
    GEN_ASSERT((num >= 0 && num < sm->num_sr_mat), EDT_STP_STATUS_ARG);
    const dml_sr_mat_struc &alt = sm->sr_mat[num];
    if (alt.sr_class[0] == '\0') {
        *width_p = sm->width;
        *height_p = sm->height;
        return E_OK;
    }
    dml_pcl_elem c{};
    int exists = 0;
    GEN_RAISE(dml__stp_pcl_get_elem(edt->stpid, alt.sr_class, &exists, &c));
    GEN_ASSERT((exists), EDT_STP_STATUS_ARG);
    *width_p = c.width;
    *height_p = c.height;
    return E_OK;
}

/* edt__stp_auto_sr_draw_cell
 *     One cell: frame, preview box and band; with an alternative, its text
 *     and its panel at the scale common to all alternatives. */
int edt__stp_auto_sr_draw_cell(int edt_num, int r, int c)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && sm->gd >= 0), EDT_STP_STATUS_ARG);
    const int gd = sm->gd;
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(gd, &W, &H));
    int cell[4], preview[4], band[4];
    if (edt__stp_auto_sr_cell_box(edt_num, r, c, H, cell, preview, band) != E_OK)
        return E_OK;
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_rect_corners(gd, cell[0], cell[1], cell[2], cell[3]));
    GEN_RAISE(gui__x_rect_corners(gd, preview[0], preview[1], preview[2], preview[3]));
    GEN_RAISE(gui__x_set_fg_color(gd, 608585));
    GEN_RAISE(gui__x_rect(gd, band[0], band[1], band[2] - band[0], band[3] - band[1], 2));
    const int num = sm->first + 2 * r + c;
    if (num >= sm->num_sr_mat)
        return E_OK;
    const dml_sr_mat_struc &alt = sm->sr_mat[num];
    int width = 0, height = 0;
    GEN_RAISE(edt__stp_auto_sr_panel_size(edt_num, num, &width, &height));
    double wd = 0, hd = 0;
    GEN_RAISE(edt__size_to_inchmm(edt_num, width, 1, &wd));
    GEN_RAISE(edt__size_to_inchmm(edt_num, height, 1, &hd));
    int repeats = 0;
    for (int i = 0; i < alt.num_s; i++)
        repeats += alt.s[i].nx * alt.s[i].ny;
    const int percent = (int)std::lround(alt.util * 100.0);
    char text[300];
    if (alt.sr_class[0] != '\0')
        std::snprintf(text, sizeof(text), "%2d. %s, K=%.2lf, %.1lfx%.1lf\n    Steps : %d, Util : %d%%", num + 1,
                      alt.sr_class, alt.util_factor, wd, hd, repeats, percent);
    else
        std::snprintf(text, sizeof(text), "%.1lfx%.1lf\nSteps : %d, Util : %d%%", wd, hd, repeats, percent);
    GEN_RAISE(gui__x_set_font(gd, "cbr11"));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_text(gd, band[0] + 5, band[1], band[2] - band[0] - 5, band[3] - band[1], text, 0, 0, 1));
    int cw = 0, chh = 0;
    for (int i = 0; i < sm->num_sr_mat; i++) {
        int w = 0, h = 0;
        GEN_RAISE(edt__stp_auto_sr_panel_size(edt_num, i, &w, &h));
        cw = std::max(cw, w);
        chh = std::max(chh, h);
    }
    const int common[4] = {0, 0, cw, chh};
    const int inner[4] = {preview[0] + 4, preview[1] + 4, preview[2] - 4, preview[3] - 4};
    GEN_RAISE(edt__stp_auto_sr_draw_panel(edt_num, common, inner, num));
    if (num == sm->num_select)
        GEN_RAISE(edt__stp_auto_sr_highlight(edt_num, num, 1));
    return E_OK;
}

/* edt__stp_auto_sr_draw_panel
 *     An alternative's panel centred in the preview box at the common
 *     scale: its outline, its active area dashed, and every repeat. */
int edt__stp_auto_sr_draw_panel(int edt_num, const int common[4], const int preview[4], int num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && L_PTR(common) && L_PTR(preview) && num >= 0 && num < sm->num_sr_mat),
               EDT_STP_STATUS_ARG);
    const int gd = sm->gd;
    const double cw = (double)common[2] - common[0], chh = (double)common[3] - common[1];
    const double bw = (double)preview[2] - preview[0], bh = (double)preview[3] - preview[1];
    int width = 0, height = 0;
    GEN_RAISE(edt__stp_auto_sr_panel_size(edt_num, num, &width, &height));
    if (cw <= 0 || chh <= 0 || bw <= 0 || bh <= 0 || width <= 0 || height <= 0)
        return E_OK;
    const double s = std::min(bh / chh, bw / cw);
    const int ox = (int)(preview[0] + bw / 2 - s * width / 2), oy = (int)(preview[1] + bh / 2 - s * height / 2);
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_rect_corners(gd, ox, oy, ox + (int)(s * width), oy + (int)(s * height)));
    const dml_sr_mat_struc &alt = sm->sr_mat[num];
    GEN_RAISE(gui__x_set_line_style(gd, 1));
    GEN_RAISE(gui__x_rect_corners(gd, ox + (int)(s * alt.active.x_min), oy + (int)(s * alt.active.y_min),
                                  ox + (int)(s * alt.active.x_max), oy + (int)(s * alt.active.y_max)));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    sm->scale = s;
    sm->off_x = ox;
    sm->off_y = oy;
    travel_ctx ctx{edt_num, gd, false};
    for (int i = 0; i < alt.num_s; i++)
        for (int j = 0; j < alt.s[i].nx; j++)
            for (int k = 0; k < alt.s[i].ny; k++) {
                GEN_RAISE(dml__stp_sr_repeat_trans(&alt.s[i], j, k, &sm->trans));
                GEN_RAISE(dml__stp_travel(alt.s[i].id, 1, 0, profile_cb, &ctx));
            }
    return E_OK;
}

/* edt__stp_auto_sr_highlight
 *     The selection frame of an alternative in view, drawn (on) or erased. */
int edt__stp_auto_sr_highlight(int edt_num, int num, int on)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    if (sm->gd < 0 || num < 0 || num - sm->first < 0 || num - sm->first >= 4)
        return E_OK;
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(sm->gd, &W, &H));
    const int r = (num - sm->first) / 2, c = (num - sm->first) % 2;
    int cell[4], preview[4], band[4];
    if (edt__stp_auto_sr_cell_box(edt_num, r, c, H, cell, preview, band) != E_OK)
        return E_OK;
    GEN_RAISE(gui__x_set_line_width_win(sm->gd, 2));
    GEN_RAISE(gui__x_set_line_style(sm->gd, 0));
    GEN_RAISE(gui__x_set_fg_color(sm->gd, on ? 990000 : AREA_BG));
    GEN_RAISE(gui__x_rect_corners(sm->gd, cell[0] + 2, cell[1] + 2, cell[2] - 2, cell[3] - 2));
    GEN_RAISE(gui__x_update(sm->gd));
    return E_OK;
}

/* edt__stp_auto_sr_draw_step
 *     The step preview: the side bars (the gold side's marked) and the
 *     chosen step with its nested steps, scaled into the area. */
int edt__stp_auto_sr_draw_step(int edt_num)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    if (sm->gd_stp < 0 || sm->pd == -1)
        return E_OK;
    const int gd = sm->gd_stp;
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(gui__x_clear(gd, AREA_BG));
    int W = 0, H = 0;
    GEN_RAISE(pixel_world(gd, &W, &H));
    if (sm->stpid == NULL_DID) {
        GEN_RAISE(gui__x_update(gd));
        return E_OK;
    }
    const int g = sm->gold ? sm->gold_side : -1;
    GEN_RAISE(gui__x_set_line_cap(gd, 1));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    for (int side = 0; side < 4; side++) {
        int b[4];
        side_box(side, W, H, b);
        if (b[2] <= 0 || b[3] <= 0)
            continue;
        GEN_RAISE(gui__x_set_fg_color(gd, side == g ? 856700 : AREA_BG));
        GEN_RAISE(gui__x_rect(gd, b[0], b[1], b[2], b[3], 2));
    }
    gui__x_process_events();
    mat_limits_struc lim{};
    GEN_RAISE(dml__stp_prf_limits(sm->stpid, &lim));
    const double w = (double)lim.x_max - lim.x_min, h = (double)lim.y_max - lim.y_min;
    if (w > 0 && h > 0 && W > 60 && H > 60) {
        const double s = std::min((W - 60) / w, (H - 60) / h);
        sm->scale = s;
        sm->off_x = (int)((W - 60) / 2 + 30 - s * w / 2);
        sm->off_y = (int)((H - 60) / 2 + 30 - s * h / 2);
        sm->prf_x = lim.x_min;
        sm->prf_y = lim.y_min;
        travel_ctx ctx{edt_num, gd, true};
        GEN_RAISE(dml__stp_travel(sm->stpid, 1, 0, profile_cb, &ctx));
    }
    GEN_RAISE(gui__x_update(gd));
    return E_OK;
}

/* edt__stp_auto_sr_pick_cell
 *     The alternative whose cell holds the point (edges included), or -1. */
int edt__stp_auto_sr_pick_cell(int edt_num, int x, int y)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    if (!L_PTR(sm) || sm->gd < 0)
        return -1;
    int W = 0, H = 0;
    if (gui__x_get_size(sm->gd, &W, &H) != E_OK)
        return -1;
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++) {
            int cell[4], preview[4], band[4];
            if (edt__stp_auto_sr_cell_box(edt_num, r, c, H, cell, preview, band) != E_OK)
                continue;
            const int num = sm->first + 2 * r + c;
            if (num < sm->num_sr_mat && x >= cell[0] && x <= cell[2] && y >= cell[1] && y <= cell[3])
                return num;
        }
    return -1;
}

/* edt__stp_auto_sr_pick_side
 *     The side bar holding the point (edges included): *side_p 0 to 3, or
 *     -1. */
int edt__stp_auto_sr_pick_side(int edt_num, int x, int y, int *side_p)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm) && L_PTR(side_p)), EDT_STP_STATUS_ARG);
    *side_p = -1;
    if (sm->gd_stp < 0)
        return E_OK;
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(sm->gd_stp, &W, &H));
    for (int side = 0; side < 4; side++) {
        int b[4];
        side_box(side, W, H, b);
        if (x >= b[0] && x <= b[0] + b[2] && y >= b[1] && y <= b[1] + b[3]) {
            *side_p = side;
            return E_OK;
        }
    }
    return E_OK;
}

/* edt__stp_auto_sr_side_press
 *     A press in the step preview: a bar marks (or moves) the gold side, a
 *     press outside the bars clears it; a change redraws and recomputes. */
int edt__stp_auto_sr_side_press(int edt_num, int x, int y)
{
    edt_sr_mat_struc *sm = state_of(edt_num);
    GEN_ASSERT((L_PTR(sm)), EDT_STP_STATUS_ARG);
    if (sm->stpid == NULL_DID)
        return E_OK;
    int side = -1;
    GEN_RAISE(edt__stp_auto_sr_pick_side(edt_num, x, y, &side));
    bool changed = false;
    if (!sm->gold && side >= 0) {
        sm->gold = 1;
        sm->gold_side = side;
        changed = true;
    } else if (sm->gold && side < 0) {
        sm->gold = 0;
        changed = true;
    } else if (sm->gold && side != sm->gold_side) {
        sm->gold_side = side;
        changed = true;
    }
    if (!changed)
        return E_OK;
    GEN_RAISE(edt__stp_auto_sr_draw_step(edt_num));
    GEN_RAISE(edt__stp_auto_sr_recalc(edt_num));
    return E_OK;
}

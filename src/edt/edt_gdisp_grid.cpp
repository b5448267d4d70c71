/* edt_gdisp_grid.cpp
 *     Overlay items of plane 5 drawn in every area of an editor: the grid
 *     (marks, net or dots on the graphic origin plus whole steps, left out
 *     when its lines would lie 10 pixels or closer), the graphic origin mark,
 *     the marked point, and the datum marks and profile outlines of the step
 *     and its nested steps. Mode 0 draws in the item colour, 1 erases. */
#include "edt.h"

#include "gui.h"

#include <cmath>

namespace {

int round_away(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

/* Role 5 in the item colour or erasing, thin solid lines. */
int item_pen(int edt_num, int gd, int mode)
{
    GEN_RAISE(edt__gdisp_set_fg_role(gd, EDT_ROLE_ITEMS));
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, -1, mode, 0));
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    return E_OK;
}

bool inside(const int box[4], int x, int y)
{
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
}

/* A cross of two segments of 20 pixels centred on a point. */
int cross(int gd, int x, int y, double ratio)
{
    const int half = (int)(20 / ratio) / 2;
    GEN_RAISE(gui__x_line(gd, x, y - half, x, y + half));
    GEN_RAISE(gui__x_line(gd, x - half, y, x + half, y));
    return E_OK;
}

/* The mark of a point in the view: a cross of 20 pixels with a circle of
 * 14 pixels round it (the origin) or a diamond through its ends at 7 pixels
 * (the marked point). */
int point_mark(int edt_num, int gd, int mode, int x, int y, bool diamond)
{
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    if (!inside(box, x, y))
        return E_OK;
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(item_pen(edt_num, gd, mode));
    double r = 0;
    GEN_RAISE(edt__gdisp_pixel_ratio(gd, &r));
    if (r > 0) {
        GEN_RAISE(cross(gd, x, y, r));
        const int d = (int)(14 / r * 0.5);
        if (diamond) {
            GEN_RAISE(gui__x_line(gd, x - d, y, x, y + d));
            GEN_RAISE(gui__x_line(gd, x, y + d, x + d, y));
            GEN_RAISE(gui__x_line(gd, x + d, y, x, y - d));
            GEN_RAISE(gui__x_line(gd, x, y - d, x - d, y));
        } else {
            GEN_RAISE(gui__x_ellipse(gd, x, y, d, d, 1));
        }
    }
    GEN_RAISE(gui__x_set_tclip(gd, 0));
    return E_OK;
}

/* An item routine of every area of the editor from its routine of one area. */
#define EVERY_AREA(rtn, rtn_gd)                                                                                     \
    int rtn(int edt_num, int mode)                                                                                   \
    {                                                                                                                \
        EDT_GDISP_REC(edt, edt_num);                                                                                 \
        int cur = 0, gd = -1;                                                                                        \
        while (edt__gdisp_next_gd(edt_num, &cur, &gd))                                                               \
            GEN_RAISE(rtn_gd(edt_num, gd, mode));                                                                    \
        return E_OK;                                                                                                 \
    }

struct sr_ctx {
    int edt_num;
    int gd;
    int stpid; /* the edited step */
    int profile;
    int box[4];
    double ratio;
};

int get_ints(int id, int *type, int *x, int *y)
{
    dml_data_arg args[3] = {DML_ARG("type", type), DML_ARG("x_datum", x), DML_ARG("y_datum", y)};
    GEN_RAISE(dml__data_get(id, args, 3));
    return E_OK;
}

int sr_visit(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *stop_travel)
{
    if (!L_PTR(stp_trans) || !L_PTR(user_data) || !L_PTR(stop_travel)) {
        gen__log_report("INTERNAL", "(L_PTR(stp_trans) && L_PTR(user_data) && L_PTR(stop_travel)) at %s %d\n",
                        __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    const sr_ctx *c = static_cast<const sr_ctx *>(user_data);
    GEN_RAISE(gui__x_set_line_width_win(c->gd, 1));
    int type = 0, x = 0, y = 0;
    GEN_RAISE(get_ints(stpid, &type, &x, &y));
    mat_point_struc datum{x, y};
    mat__trans_point(&datum, &stp_trans->trans);
    if (inside(c->box, datum.x, datum.y) && c->ratio > 0) {
        const int h = round_away(8 / c->ratio);
        GEN_RAISE(gui__x_line(c->gd, datum.x - h, datum.y - h, datum.x + h, datum.y + h));
        GEN_RAISE(gui__x_line(c->gd, datum.x - h, datum.y + h, datum.x + h, datum.y - h));
    }
    if (type != DML_ENT_TYPE_STP || !c->profile)
        return E_OK;
    mat_limits_struc lim{};
    GEN_RAISE(dml__stp_prf_limits(stpid, &lim));
    if (lim.x_min > lim.x_max || lim.y_min > lim.y_max)
        return E_OK;
    mat_point_struc a{lim.x_min, lim.y_min}, b{lim.x_max, lim.y_max};
    mat__trans_point(&a, &stp_trans->trans);
    mat__trans_point(&b, &stp_trans->trans);
    if (std::max(a.x, b.x) < c->box[0] || std::min(a.x, b.x) > c->box[2] || std::max(a.y, b.y) < c->box[1] ||
        std::min(a.y, b.y) > c->box[3])
        return E_OK;
    mat_simple_points_struc pts{};
    int exists = 0;
    GEN_RAISE(dml__stp_prf_cont(stpid, &stp_trans->trans, 1, &pts, &exists));
    int status = E_OK;
    if (exists && pts.num > 1)
        status = gui__x_poly(c->gd, pts.points, pts.num, 1);
    if (pts.points)
        GEN_FREE(pts.points);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

int edt__gdisp_pixel_ratio(int gd, double *ratio)
{
    GEN_ASSERT(L_PTR(ratio), EDT_GDISP_STATUS_ARG);
    *ratio = 0.0;
    int box[4] = {0, 0, 0, 0}, w = 0, h = 0;
    GEN_RAISE(gui__x_get_view_box(gd, box));
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    if (box[2] > box[0] && w > 0)
        *ratio = (double)w / ((double)box[2] - box[0]);
    return E_OK;
}

/* ---- grid ---- */

/* edt__gdisp_grid_limits
 *     The first and last grid lines inside a box, on the origin plus whole
 *     steps; crowded when they lie min_grid_size pixels or closer, or when no
 *     line falls inside. */
int edt__gdisp_grid_limits(int edt_num, const mat_limits_struc *da_limits, int width, int, int min_grid_size,
                           mat_limits_struc *grid_limits, int *crowded)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(da_limits) || min_grid_size < 0 || !L_PTR(grid_limits) || !L_PTR(crowded)) {
        gen__log_report("INTERNAL",
                        "(L_PTR(edt) && L_PTR(da_limits) && min_grid_size >= 0 && L_PTR(grid_limits) && "
                        "L_PTR(crowded)) at %s %d\n",
                        __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    const long long xg = edt->xgrid, yg = edt->ygrid;
    GEN_ASSERT((xg > 0 && yg > 0), EDT_GDISP_STATUS_GRID);
    *crowded = 1;
    const long long xmin = da_limits->x_min, ymin = da_limits->y_min, xmax = da_limits->x_max,
                    ymax = da_limits->y_max;
    if (xmax - xmin <= 0 || ymax - ymin <= 0)
        return E_OK;
    const double r = (double)width / (double)(xmax - xmin);
    if (!(r * xg > min_grid_size && r * yg > min_grid_size))
        return E_OK;
    auto first = [](long long lo, long long o, long long g) {
        return o < lo ? lo + g - ((lo - o) % g) : lo + ((o - lo) % g);
    };
    const long long fx = first(xmin, edt->x_origin, xg), fy = first(ymin, edt->y_origin, yg);
    const long long lx = fx + xg * ((xmax - fx) / xg), ly = fy + yg * ((ymax - fy) / yg);
    if (fx < xmin || lx > xmax || fy < ymin || ly > ymax)
        return E_OK;
    *grid_limits = {(int32_t)fx, (int32_t)fy, (int32_t)lx, (int32_t)ly};
    *crowded = 0;
    return E_OK;
}

/* edt__gdisp_grid_limits_gd
 *     The box over which the grid is drawn in an area's view, or crowded
 *     when its lines would lie 10 pixels or closer. */
int edt__gdisp_grid_limits_gd(int edt_num, int gd, mat_limits_struc *grid_limits, int *crowded)
{
    int box[4] = {0, 0, 0, 0}, w = 0, h = 0;
    GEN_RAISE(gui__x_get_view_box(gd, box));
    GEN_RAISE(gui__x_get_size(gd, &w, &h));
    const mat_limits_struc view{box[0], box[1], box[2], box[3]};
    GEN_RAISE(edt__gdisp_grid_limits(edt_num, &view, w, h, 10, grid_limits, crowded));
    return E_OK;
}

int edt__gdisp_grid_draw_gd(int edt_num, int gd, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt) || edt->grid_mode == 0 || edt->xgrid <= 0 || edt->ygrid <= 0 || gd < 0)
        return E_OK;
    GEN_RAISE(item_pen(edt_num, gd, mode));
    mat_limits_struc g{};
    int crowded = 1;
    GEN_RAISE(edt__gdisp_grid_limits_gd(edt_num, gd, &g, &crowded));
    if (crowded)
        return E_OK;
    const long long xg = edt->xgrid, yg = edt->ygrid;
    switch (edt->grid_mode) {
    case 1: {
        double ratio = 0;
        GEN_RAISE(edt__gdisp_pixel_ratio(gd, &ratio));
        GEN_ASSERT((ratio > 0), EDT_GDISP_STATUS_ARG);
        const int dx = (int)(10 / ratio * 0.5);
        GEN_ASSERT((dx > 0), EDT_GDISP_STATUS_ARG);
        for (long long x = g.x_min; x <= g.x_max; x += xg)
            for (long long y = g.y_min; y <= g.y_max; y += yg) {
                GEN_RAISE(gui__x_line(gd, (int)x - dx, (int)y, (int)x + dx, (int)y));
                GEN_RAISE(gui__x_line(gd, (int)x, (int)y - dx, (int)x, (int)y + dx));
            }
        break;
    }
    case 2: {
        int box[4] = {0, 0, 0, 0};
        GEN_RAISE(gui__x_get_view_box(gd, box));
        for (long long x = g.x_min; x <= g.x_max; x += xg)
            GEN_RAISE(gui__x_line(gd, (int)x, box[1], (int)x, box[3]));
        for (long long y = g.y_min; y <= g.y_max; y += yg)
            GEN_RAISE(gui__x_line(gd, box[0], (int)y, box[2], (int)y));
        break;
    }
    case 3: {
        int size = 0;
        GEN_RAISE(edt__gdisp_pixels_to_world(gd, 3, &size));
        size /= 2;
        for (long long x = g.x_min; x <= g.x_max; x += xg)
            for (long long y = g.y_min; y <= g.y_max; y += yg)
                GEN_RAISE(gui__x_ellipse(gd, (int)x, (int)y, size, size, 2));
        break;
    }
    default:
        gen__log_report("INTERNAL", "(edt->g.control.grid_mode & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    return E_OK;
}

EVERY_AREA(edt__gdisp_grid_draw, edt__gdisp_grid_draw_gd)

/* ---- origin and marked point ---- */

/* edt__gdisp_origin_draw_gd
 *     The origin is kept with the step, then marked by a cross and a circle
 *     when it lies in the view. */
int edt__gdisp_origin_draw_gd(int edt_num, int gd, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt) || gd < 0)
        return E_OK;
    dml_data_arg set[2] = {DML_ARG("x_origin", edt->x_origin), DML_ARG("y_origin", edt->y_origin)};
    GEN_RAISE(dml__data_set(edt->stpid, set, 2));
    GEN_RAISE(point_mark(edt_num, gd, mode, edt->x_origin, edt->y_origin, false));
    return E_OK;
}

EVERY_AREA(edt__gdisp_origin_draw, edt__gdisp_origin_draw_gd)

int edt__gdisp_mark_draw_gd(int edt_num, int gd, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt) || gd < 0 || !(edt->mark_flag & 1))
        return E_OK;
    GEN_RAISE(point_mark(edt_num, gd, mode, edt->mark_x, edt->mark_y, true));
    return E_OK;
}

EVERY_AREA(edt__gdisp_mark_draw, edt__gdisp_mark_draw_gd)

/* ---- step outlines ---- */

/* edt__gdisp_sr_draw_gd
 *     The datum of the step and of every nested placement as an X, and their
 *     profiles as outlines while the profile is displayed. */
int edt__gdisp_sr_draw_gd(int edt_num, int gd, int mode)
{
    EDT_GDISP_REC(edt, edt_num);
    if (edt__gdisp_off(edt) || gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(item_pen(edt_num, gd, mode));
    sr_ctx c{edt_num, gd, edt->stpid, edt->profile_display == 0, {0, 0, 0, 0}, 0};
    GEN_RAISE(gui__x_get_view_box(gd, c.box));
    GEN_RAISE(edt__gdisp_pixel_ratio(gd, &c.ratio));
    const int status = dml__stp_travel(edt->stpid, 1, 0, sr_visit, &c);
    gui__x_set_tclip(gd, 0);
    gui__x_set_line_style(gd, 0);
    GEN_RAISE(status);
    return E_OK;
}

EVERY_AREA(edt__gdisp_sr_draw, edt__gdisp_sr_draw_gd)

/* edt_dim_draw.cpp
 *     One dimension from its layout, as drawing items: the value text in its
 *     square or round box with the leader to the dimension line, the line
 *     itself, the arrowheads and the dashed extension lines, the number along
 *     a whole destination line; the angle text, the reference lines, the arc
 *     and its arrowheads. Items go straight into a drawing area, or with no
 *     area to the editor's main area as rubber-band items. */
#include "edt.h"

#include "gui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const double TOL = 1e-6;
const int ARROW_PX = 5;
const int MARGIN_PX = 2;
const int NUMBER_PX = 8;

/* Where the pieces go: an area, or the main area as rubber-band items. */
struct target {
    int edt_num;
    int gd; /* the area the sizes are measured in */
    bool rb;
    int mode;
};

int resolve(int edt_num, int gd, int mode, target *t, bool *none)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    *none = false;
    *t = {edt_num, gd, false, mode};
    if (gd == -1) {
        t->gd = edt->main_da[0].gd;
        t->rb = true;
        *none = t->gd < 0;
    }
    return E_OK;
}

int px(const target &t, int pixels, int *world)
{
    GEN_RAISE(edt__gdisp_pixels_to_world(t.gd, pixels, world));
    return E_OK;
}

int put_rb(const target &t, edt_rb_struc &rb, int selection)
{
    GEN_RAISE(edt__gdisp_rb_draw(t.edt_num, &rb, t.mode, selection));
    return E_OK;
}

int put_line(const target &t, int x1, int y1, int x2, int y2, int dashed)
{
    edt_rb_line_struc l{x1, y1, x2, y2, 2, dashed, 1};
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = l;
        return put_rb(t, rb, 1);
    }
    GEN_RAISE(edt__gdisp_rb_draw_line(t.edt_num, t.gd, &l, t.mode));
    return E_OK;
}

int put_rect(const target &t, int x, int y, int w, int h)
{
    edt_rb_rect_struc r{x, y, w, h, 1, 1, 0};
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_RECT;
        rb.u.rect = r;
        return put_rb(t, rb, 0);
    }
    GEN_RAISE(edt__gdisp_rb_draw_rect(t.edt_num, t.gd, &r, t.mode));
    return E_OK;
}

int put_text(const target &t, int x, int y, const char *text, const char *font)
{
    edt_rb_text_struc tx{x, y, 0, 1, text, font}; /* transparent over the plane */
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_TEXT;
        rb.u.text = tx;
        return put_rb(t, rb, 0);
    }
    GEN_RAISE(edt__gdisp_rb_draw_text(t.edt_num, t.gd, &tx, t.mode));
    return E_OK;
}

int put_arc(const target &t, int xs, int ys, int xe, int ye, int xc, int yc, int cw)
{
    edt_rb_arc_struc a{xs, ys, xe, ye, xc, yc, cw, 2, 0, 1};
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_ARC;
        rb.u.arc = a;
        return put_rb(t, rb, 0);
    }
    GEN_RAISE(edt__gdisp_rb_draw_arc(t.edt_num, t.gd, &a, t.mode));
    return E_OK;
}

int put_feat(const target &t, const dml_f_struc *f)
{
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_F;
        rb.u.f = *f;
        return put_rb(t, rb, 0);
    }
    GEN_RAISE(edt__gdisp_rb_draw_f(t.edt_num, t.gd, f, t.mode, 0));
    return E_OK;
}

/* The group parameters' font and suffix as terminated texts. */
void prm_text(const char (&field)[10], char (&out)[11])
{
    std::memcpy(out, field, sizeof(field));
    out[10] = '\0';
}

/* Appends src to a text held in a buffer of size bytes. */
void append(char *text, int size, const char *src)
{
    const int n = (int)std::strlen(text);
    if (n < size - 1)
        std::snprintf(text + n, (size_t)(size - n), "%s", src);
}

/* One value of the distance part: rounded and in the editor's units,
 * reported and cut at 49 characters. */
int value_text(int edt_num, int value, char (&out)[50], bool dy)
{
    int v = value;
    GEN_RAISE(edt__dim_round(edt_num, 1, &v));
    char buf[200] = "";
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, v, 1, buf));
    if (dy) {
        const char *dy_text = buf;
        char text[50];
        // clang-format off
        GEN_CHECK(STRLEN(dy_text) <= (sizeof(text)-1));
        // clang-format on
    } else {
        const char *dx_text = buf;
        char text[50];
        // clang-format off
        GEN_CHECK(STRLEN(dx_text) <= (sizeof(text)-1));
        // clang-format on
    }
    std::snprintf(out, sizeof(out), "%.49s", buf);
    return E_OK;
}

/* A vector of length a along (vx, vy), (0, 0) below one unit. */
void scaled(double vx, double vy, int a, double *ox, double *oy)
{
    const long long len = (long long)std::hypot(vx, vy);
    if (len < 1) {
        *ox = *oy = 0;
        return;
    }
    *ox = a * vx / (double)len;
    *oy = a * vy / (double)len;
}

/* An arrowhead at (tx, ty) along u with side s (+1: its body on the +u
 * side, pointing along -u). */
int arrow(const target &t, double tx, double ty, double ux, double uy, int s, int full)
{
    const double bx = tx + s * ux, by = ty + s * uy;
    GEN_RAISE(edt__dim_draw_arrow(t.edt_num, t.rb ? -1 : t.gd, t.mode, t.rb ? 1 : 0, tx, ty, bx + uy, by - ux, bx - uy,
                                  by + ux, full));
    return E_OK;
}

/* The text in its box at (bx, by): the box's width and height (tw + 2m,
 * th + 2m) with the text drawn, or *refused when the register refused it.
 * The distance part offers the text's own rectangle, the angle part the
 * whole box. */
int text_box(const target &t, const edt_struc *edt, const grp_prm *prm, int bx, int by, const char *text,
             dim_box_list *box_list, bool offer_text_only, int boxmode, bool *refused)
{
    *refused = false;
    char font[11];
    prm_text(prm->font_spec, font);
    int tw_px = 0, th_px = 0, m = 0, tw = 0, th = 0;
    GEN_RAISE(gui__x_text_extent(font, text, &tw_px, &th_px));
    GEN_RAISE(px(t, tw_px, &tw));
    GEN_RAISE(px(t, th_px, &th));
    GEN_RAISE(px(t, MARGIN_PX, &m));
    const int w = tw + 2 * m, h = th + 2 * m;
    if (L_PTR(box_list) && edt->g.dim.overlap_filter == 1) {
        int overlap = 0;
        if (offer_text_only)
            GEN_RAISE(edt__dim_box_reserve(bx + m, bx + tw, by + m, by + th, box_list, &overlap));
        else
            GEN_RAISE(edt__dim_box_reserve(bx, bx + w, by, by + h, box_list, &overlap));
        if (overlap) {
            *refused = true;
            return E_OK;
        }
    }
    GEN_RAISE(put_text(t, bx + m, by + m, text, font));
    if (boxmode == 0) {
        GEN_RAISE(put_rect(t, bx, by, w, h));
    } else if (boxmode == 1) {
        const int r = h / 2;
        GEN_RAISE(put_arc(t, bx + r, by, bx + r, by + h, bx + r, by + r, 1));
        GEN_RAISE(put_arc(t, bx + w - r, by, bx + w - r, by + h, bx + w - r, by + r, 0));
        GEN_RAISE(put_line(t, bx + r, by, bx + w - r, by, 0));
        GEN_RAISE(put_line(t, bx + r, by + h, bx + w - r, by + h, 0));
    }
    return E_OK;
}

/* The number along a whole destination line, as a text feature; a text
 * that cannot be built is left out. */
int number_text(const target &t, const edt_struc *edt, int relid, int tx, int ty, double line_angle,
                const char *num_text)
{
    int lyrid = NULL_DID, jobid = NULL_DID;
    dml_data_arg lyr_arg = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &lyr_arg, 1));
    dml_data_arg job_arg = DML_ARG("parent", &jobid);
    GEN_RAISE(dml__data_get(edt->stpid, &job_arg, 1));
    const double a = std::fabs(line_angle);
    const int quarters = std::fabs(a - 90) <= TOL || std::fabs(a - 270) <= TOL ? 3 : 0;
    int size = 0, one = 0;
    GEN_RAISE(px(t, NUMBER_PX, &size));
    GEN_RAISE(px(t, 1, &one));
    dml_f_struc f{};
    const float width = (float)(one * 8.2021e-6);
    const int built =
        dml__f_text_make(jobid, &f, -1, "standard", tx, ty, size, size, width, num_text, 0, quarters, 0, -1, 1);
    if (built != E_OK)
        return E_OK;
    const int status = put_feat(t, &f);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* edt__dim_draw_arrow
 *     One arrowhead as a closed triangle outline from its tip and two wings;
 *     the full flag draws the same outline. */
int edt__dim_draw_arrow(int edt_num, int gd, int mode, int rb, double tip_x, double tip_y, double w1_x, double w1_y,
                        double w2_x, double w2_y, int)
{
    target t{};
    bool none = false;
    GEN_RAISE(resolve(edt_num, rb ? -1 : gd, mode, &t, &none));
    if (none)
        return E_OK;
    const int tx = (int)tip_x, ty = (int)tip_y, ax = (int)w1_x, ay = (int)w1_y, bx = (int)w2_x, by = (int)w2_y;
    GEN_RAISE(put_line(t, tx, ty, ax, ay, 0));
    GEN_RAISE(put_line(t, tx, ty, bx, by, 0));
    GEN_RAISE(put_line(t, ax, ay, bx, by, 0));
    return E_OK;
}

/* edt__dim_draw_dist
 *     The distance part of a dimension from its layout. *box_y (outline
 *     "horizontal") or *box_x ("vertical") follows the line's second end. */
int edt__dim_draw_dist(int edt_num, int relid, int gd, int mode, int *box_x, int *box_y, int dx, int dy,
                       const grp_prm *prm, int x1, int y1, int x2, int y2, int xs, int ys, int xe, int ye, int tx,
                       int ty, double line_angle, const char *num_text, int filter, dim_box_list *box_list,
                       int draw_box)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(box_x) && L_PTR(box_y) && L_PTR(prm), EDT_DIM_STATUS_ARG);
    target t{};
    bool none = false;
    GEN_RAISE(resolve(edt_num, gd, mode, &t, &none));
    if (none)
        return E_OK;
    int a = 0;
    GEN_RAISE(px(t, ARROW_PX, &a));
    double ux = 0, uy = 0;
    scaled((double)x2 - x1, (double)y2 - y1, a, &ux, &uy);

    if (L_PTR(num_text) && (filter & EDT_DIM_FILTER_NUM))
        GEN_RAISE(number_text(t, edt, relid, tx, ty, line_angle, num_text));
    if (dx == 0 && dy == 0)
        return E_OK;
    if (!t.rb && !((filter & EDT_DIM_FILTER_GRP) && draw_box))
        return E_OK;

    char dx_text[50] = "", dy_text[50] = "", text[50] = "";
    if (dx != 0)
        GEN_RAISE(value_text(edt_num, dx, dx_text, false));
    if (dy != 0 || dx == 0)
        GEN_RAISE(value_text(edt_num, dy, dy_text, true));
    if (dx != 0 && dy != 0)
        std::snprintf(text, sizeof(text), "%s,%s", dx_text, dy_text);
    else
        std::snprintf(text, sizeof(text), "%s", dx != 0 ? dx_text : dy_text);

    if (prm->dim_boxmode != 3) {
        char sufx[11];
        prm_text(prm->text_sufx, sufx);
        append(text, sizeof(text), " ");
        append(text, sizeof(text), sufx);
        bool refused = false;
        GEN_RAISE(text_box(t, edt, prm, *box_x, *box_y, text, box_list, true, prm->dim_boxmode, &refused));
        if (refused)
            return E_OK;
    }

    int ex = x2, ey = y2;
    if (prm->outline_mode == 1) {
        *box_y = y2;
    } else if (prm->outline_mode == 2) {
        *box_x = x2;
    } else if (!(std::llabs((long long)*box_x - x2) <= std::llabs((long long)*box_x - x1) &&
                 std::llabs((long long)*box_y - y2) <= std::llabs((long long)*box_y - y1))) {
        ex = x1;
        ey = y1;
    }
    GEN_RAISE(put_line(t, *box_x, *box_y, ex, ey, 0));

    if (prm->inline_mode != 1)
        GEN_RAISE(put_line(t, x1, y1, x2, y2, 0));

    if (prm->dim_arrmode != 2) {
        const int full = prm->dim_arrmode == 1;
        const bool between = (*box_x > std::min(x1, x2) && *box_x < std::max(x1, x2)) ||
                             (*box_y > std::min(y1, y2) && *box_y < std::max(y1, y2));
        const int s = between ? 1 : -1;
        GEN_RAISE(arrow(t, x1, y1, ux, uy, s, full));
        GEN_RAISE(arrow(t, x2, y2, ux, uy, -s, full));
    }

    GEN_RAISE(put_line(t, x1, y1, xs, ys, 1));
    GEN_RAISE(put_line(t, x2, y2, xe, ye, 1));
    return E_OK;
}

/* edt__dim_draw_ang
 *     The angle part of a dimension from a legal angle layout. An angle
 *     above 180 drawn clockwise is shown as its complement, counter-
 *     clockwise. */
int edt__dim_draw_ang(int edt_num, int gd, int mode, int ang_x, int ang_y, double angle, const grp_prm *prm, int xc,
                      int yc, int x1, int y1, int xs, int ys, int xe, int ye, int cw, dim_box_list *box_list)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(prm), EDT_DIM_STATUS_ARG);
    if (std::fabs(angle) < TOL)
        return E_OK;
    double value = angle;
    if (cw == 1 && angle > 180) {
        cw = 0;
        value = 360 - angle;
    }
    char buf[64] = "";
    std::snprintf(buf, sizeof(buf), "%g", value);
    target t{};
    bool none = false;
    GEN_RAISE(resolve(edt_num, gd, mode, &t, &none));
    if (none)
        return E_OK;
    int a = 0;
    GEN_RAISE(px(t, ARROW_PX, &a));
    double a1x = 0, a1y = 0, a2x = 0, a2y = 0;
    if (ys == yc)
        scaled(0, (double)xc - xs, a, &a1x, &a1y);
    else
        scaled((double)ys - yc, 0, a, &a1x, &a1y);
    scaled((double)ye - yc, (double)xc - xe, a, &a2x, &a2y);

    if (prm->ang_boxmode != 3) {
        const char *ang_text = buf;
        char text[20];
        // clang-format off
        GEN_CHECK(STRLEN(ang_text) <= (sizeof(text)-1));
        // clang-format on
        std::snprintf(text, sizeof(text), "%.19s", buf);
        char sufx[11];
        prm_text(prm->text_sufx, sufx);
        append(text, sizeof(text), " ");
        append(text, sizeof(text), sufx);
        bool refused = false;
        GEN_RAISE(text_box(t, edt, prm, ang_x, ang_y, text, box_list, false, prm->ang_boxmode, &refused));
        if (refused)
            return E_OK;
    }
    GEN_RAISE(put_line(t, xc, yc, x1, y1, 1));
    GEN_RAISE(put_line(t, xc, yc, xe, ye, 1));
    GEN_RAISE(put_arc(t, xs, ys, xe, ye, xc, yc, cw));
    if (prm->ang_arrmode != 2) {
        const int full = prm->ang_arrmode == 1;
        const int s = cw == 1 ? 1 : -1;
        GEN_RAISE(arrow(t, xs, ys, a1x, a1y, s, full));
        GEN_RAISE(arrow(t, xe, ye, a2x, a2y, -s, full));
    }
    return E_OK;
}

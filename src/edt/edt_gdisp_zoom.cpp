/* edt_gdisp_zoom.cpp
 *     The main area's view of an editor: the history of the last 20 views,
 *     zoom in and out, zoom to an area, to the selected or highlighted
 *     features, to a real-size factor and home; pan by a percentage, to a
 *     centre and to a feature; the snake that walks the view over the step
 *     row by row. Every change pushes the old view, sets the main area's
 *     window and redraws the editor; an editor without window is left
 *     alone. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

const int INCH = DML_UNITS_PER_INCH;
const int GROW_SEL = INCH / 10;          /* margin round selected and highlighted features */
const int FEAT_MIN_VIEW = 3 * INCH / 10; /* the smallest window of pan_feat's zoom */
const int HOME_SAME = INCH / 1000;       /* home views this close are the same */
const int PRF_MIN_GROW = INCH / 2;       /* margin of a profile whose 5 % is below one unit */
const int BELL = 50;

int round_away(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

/* The main area of an editor with a window, -1 without. */
int main_gd(const edt_struc *edt)
{
    return edt->page < 0 ? -1 : edt->main_da[0].gd;
}

int view_of(int gd, mat_limits_struc *b)
{
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    *b = {box[0], box[1], box[2], box[3]};
    return E_OK;
}

int set_window(int gd, const mat_limits_struc &b)
{
    const int box[4] = {b.x_min, b.y_min, b.x_max, b.y_max};
    GEN_RAISE(gui__x_set_limits(gd, box));
    return E_OK;
}

bool empty(const mat_limits_struc &b)
{
    return b.x_min >= b.x_max || b.y_min >= b.y_max;
}

int half(long long v)
{
    return (int)(v / 2);
}

int centre(int a, int b)
{
    return half((long long)a + b);
}

/* The new window becomes the main area's after a push; then a redraw. */
int push_set_redraw(int edt_num, int gd, const mat_limits_struc &b)
{
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    GEN_RAISE(set_window(gd, b));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* A box grown by the margin on every side, or left empty. */
void grow(mat_limits_struc *b, int d)
{
    if (b->x_min > b->x_max || b->y_min > b->y_max)
        return;
    b->x_min -= d;
    b->y_min -= d;
    b->x_max += d;
    b->y_max += d;
}

void merge(mat_limits_struc *into, const mat_limits_struc &b)
{
    if (b.x_min > b.x_max || b.y_min > b.y_max)
        return;
    mat__trans_limits_union(&b, into);
}

/* The grown box becomes the view; none found rings the bell and leaves
 * view and history as they were. */
int zoom_found(int edt_num, mat_limits_struc box)
{
    grow(&box, GROW_SEL);
    if (box.x_min > box.x_max || box.y_min > box.y_max) {
        GEN_RAISE(gui__x_beep(BELL));
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_zoom_area(edt_num, &box));
    return E_OK;
}

/* The view keeps its size and is centred on a box's centre. */
int centre_on(int edt_num, mat_limits_struc box)
{
    if (box.x_min > box.x_max || box.y_min > box.y_max) {
        GEN_RAISE(gui__x_beep(BELL));
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_pan_center(edt_num, centre(box.x_min, box.x_max), centre(box.y_min, box.y_max)));
    return E_OK;
}

int selected_limits(int edt_num, edt_struc *edt, mat_limits_struc *box)
{
    GEN_RAISE(edt__fselect_limits(edt_num, box));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid != NULL_DID) {
        mat_limits_struc comps = MAT_LIMITS_EMPTY_INIT;
        GEN_RAISE(dml__eda_sel_comps_limits(edaid, &comps));
        merge(box, comps);
    }
    return E_OK;
}

/* The highlighted features and components; without any, the selected (or
 * filtered) features of the affected layers. */
int highlighted_limits(int edt_num, mat_limits_struc *box)
{
    GEN_RAISE(edt__gdisp_highlight_limits(edt_num, box));
    mat_limits_struc comps = MAT_LIMITS_EMPTY_INIT;
    GEN_RAISE(edt__eda_highlight_limits(edt_num, &comps));
    merge(box, comps);
    if (box->x_min <= box->x_max && box->y_min <= box->y_max)
        return E_OK;
    int *ids = nullptr, num = 0;
    GEN_RAISE(edt__lyr_get_affect_layer(edt_num, &ids, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        int mode = 0, count = 0;
        status = edt__fselect_count_mode(edt_num, ids[i], 0, &mode, &count);
        if (status != E_OK || (mode == 1 && count == 0))
            continue;
        mat_limits_struc b = MAT_LIMITS_EMPTY_INIT;
        status = dml__fglobal_limits(ids[i], mode == 1 ? DML_F_FIND_SELECT : DML_F_FIND_ALL, nullptr, &b);
        if (status == E_OK)
            merge(box, b);
    }
    if (ids)
        GEN_FREE(ids);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the snake ---- */

int snake_move(mat_limits_struc *s, const mat_limits_struc &lim, int w, int h, int dir, bool back, int percent, int *fw,
               int *bw, bool *refused)
{
    const int move_v = (int)((double)(s->y_max - s->y_min) * percent * 0.01);
    const int move_h = (int)((double)(s->x_max - s->x_min) * percent * 0.01);
    *refused = false;
    switch (dir) {
    case EDT_SNAKE_UP:
        if (s->y_max >= lim.y_max) {
            *refused = true;
            return E_OK;
        }
        s->y_max = std::min(s->y_max + move_v, lim.y_max);
        s->y_min = s->y_max - h;
        *fw = s->x_max < lim.x_max ? EDT_SNAKE_RIGHT : EDT_SNAKE_LEFT;
        *bw = EDT_SNAKE_DOWN;
        break;
    case EDT_SNAKE_DOWN:
        if (s->y_min <= lim.y_min) {
            *refused = true;
            return E_OK;
        }
        s->y_min = std::max(s->y_min - move_v, lim.y_min);
        s->y_max = s->y_min + h;
        *fw = EDT_SNAKE_UP;
        *bw = s->x_min > lim.x_min ? EDT_SNAKE_LEFT : EDT_SNAKE_RIGHT;
        break;
    case EDT_SNAKE_LEFT: {
        s->x_min = std::max(s->x_min - move_h, lim.x_min);
        s->x_max = s->x_min + w;
        const bool edge = s->x_min <= lim.x_min;
        if (edge) {
            *fw = back ? EDT_SNAKE_RIGHT : EDT_SNAKE_UP;
            *bw = back ? EDT_SNAKE_DOWN : EDT_SNAKE_RIGHT;
        } else {
            *fw = back ? EDT_SNAKE_RIGHT : EDT_SNAKE_LEFT;
            *bw = back ? EDT_SNAKE_LEFT : EDT_SNAKE_RIGHT;
        }
        break;
    }
    case EDT_SNAKE_RIGHT: {
        s->x_max = std::min(s->x_max + move_h, lim.x_max);
        s->x_min = s->x_max - w;
        const bool edge = s->x_max >= lim.x_max;
        if (edge) {
            *fw = back ? EDT_SNAKE_LEFT : EDT_SNAKE_UP;
            *bw = back ? EDT_SNAKE_DOWN : EDT_SNAKE_LEFT;
        } else {
            *fw = back ? EDT_SNAKE_LEFT : EDT_SNAKE_RIGHT;
            *bw = back ? EDT_SNAKE_RIGHT : EDT_SNAKE_LEFT;
        }
        break;
    }
    default:
        gen__log_report("INTERNAL", "(direct & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    return E_OK;
}

int snake_start(int edt_num, bool lower_left)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    mat_limits_struc v{};
    GEN_RAISE(edt__gdisp_view_push(edt_num, &v));
    const int w = v.x_max - v.x_min, h = v.y_max - v.y_min;
    if (w < 1 || h < 1)
        return E_OK;
    mat_limits_struc s{};
    GEN_RAISE(edt__gdisp_snake_limits(edt_num, &s));
    if (lower_left) {
        edt->snake_box = {s.x_min, s.y_min, s.x_min + w, s.y_min + h};
        edt->snake_fw = EDT_SNAKE_RIGHT;
        edt->snake_bw = EDT_SNAKE_DOWN;
    } else {
        edt->snake_box = {s.x_max - w, s.y_max - h, s.x_max, s.y_max};
        edt->snake_fw = EDT_SNAKE_UP;
        edt->snake_bw = EDT_SNAKE_LEFT;
    }
    GEN_RAISE(set_window(gd, edt->snake_box));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

} // namespace

/* ---- history ---- */

int edt__gdisp_view_push(int edt_num, mat_limits_struc *box)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    mat_limits_struc v{};
    GEN_RAISE(view_of(gd, &v));
    if (edt->num_view_hist >= EDT_VIEW_HIST) {
        std::copy(edt->view_hist + 1, edt->view_hist + EDT_VIEW_HIST, edt->view_hist);
        edt->num_view_hist = EDT_VIEW_HIST - 1;
    }
    edt->view_hist[edt->num_view_hist++] = v;
    if (box)
        *box = v;
    return E_OK;
}

int edt__gdisp_zoom_back(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0 || edt->num_view_hist <= 0)
        return E_OK;
    const mat_limits_struc v = edt->view_hist[--edt->num_view_hist];
    GEN_RAISE(set_window(gd, v));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

int edt__gdisp_zoom_refresh(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    if (main_gd(edt) < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* ---- zoom ---- */

static int zoom_by(int edt_num, double factor)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    bool valid = true;
    GEN_RAISE(gui__x_scale_is_valid(gd, factor, &valid));
    if (!valid) {
        GEN_RAISE(gui__x_beep(BELL));
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    GEN_RAISE(gui__x_set_scale(gd, factor));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

int edt__gdisp_zoom_in(int edt_num)
{
    return zoom_by(edt_num, 2.0);
}

int edt__gdisp_zoom_out(int edt_num)
{
    return zoom_by(edt_num, 0.5);
}

int edt__gdisp_zoom_area(int edt_num, const mat_limits_struc *box)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    const mat_limits_struc b = {std::min(box->x_min, box->x_max), std::min(box->y_min, box->y_max),
                                std::max(box->x_min, box->x_max), std::max(box->y_min, box->y_max)};
    GEN_RAISE(push_set_redraw(edt_num, gd, b));
    return E_OK;
}

/* The limits of the selected (or the highlighted) features, then a zoom
 * to them or a centre on them; nothing without a window. */
static int to_found(int edt_num, bool highlighted, int (*show)(int, mat_limits_struc))
{
    EDT_GDISP_REC(edt, edt_num);
    if (main_gd(edt) < 0)
        return E_OK;
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    if (highlighted)
        GEN_RAISE(highlighted_limits(edt_num, &box));
    else
        GEN_RAISE(selected_limits(edt_num, edt, &box));
    GEN_RAISE(show(edt_num, box));
    return E_OK;
}

int edt__gdisp_zoom_selected(int edt_num)
{
    return to_found(edt_num, false, zoom_found);
}

int edt__gdisp_zoom_highlighted(int edt_num)
{
    return to_found(edt_num, true, zoom_found);
}

int edt__gdisp_pan_highlighted(int edt_num)
{
    return to_found(edt_num, true, centre_on);
}

int edt__gdisp_pan_selected(int edt_num)
{
    return to_found(edt_num, false, centre_on);
}

/* The millimetres of one screen pixel (from the screen's width). */
static int screen_mm_per_pixel(double *mm)
{
    int w_pix = 0, h_pix = 0, w_mm = 0, h_mm = 0;
    GEN_RAISE(gui__x_get_screen_size(&w_pix, &h_pix, &w_mm, &h_mm));
    if (w_mm == 0 || w_pix == 0) {
        gen__log_report("INTERNAL", "(w_mm != 0 && w_pixels != 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    *mm = (double)w_mm / w_pix;
    return E_OK;
}

/* World units that p pixels show at a factor. */
static int world_of_pixels(int pixels, double mm_per_pixel, double factor)
{
    return round_away(pixels * mm_per_pixel / factor * 0.03937007874015748 * 1000 * 10160);
}

int edt__gdisp_zoom_factor(int edt_num, double factor)
{
    EDT_GDISP_REC(edt, edt_num);
    if (factor < 0.0001 || factor > 10000) {
        GEN_TRACE();
        return EDT_GDISP_STATUS_FACTOR;
    }
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    mat_limits_struc v{};
    GEN_RAISE(edt__gdisp_view_push(edt_num, &v));
    double mm = 0;
    GEN_RAISE(screen_mm_per_pixel(&mm));
    int pw = 0, ph = 0;
    GEN_RAISE(gui__x_get_size(gd, &pw, &ph));
    const int w = world_of_pixels(pw, mm, factor), h = world_of_pixels(ph, mm, factor);
    const int cx = centre(v.x_min, v.x_max), cy = centre(v.y_min, v.y_max);
    mat_limits_struc b{cx - w / 2, cy - h / 2, 0, 0};
    b.x_max = b.x_min + w;
    b.y_max = b.y_min + h;
    GEN_RAISE(set_window(gd, b));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__gdisp_zoom_factor_get
 *     The world width the main area would show at factor 1 over the width
 *     it shows. */
int edt__gdisp_zoom_factor_get(int edt_num, double *factor)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(factor), EDT_GDISP_STATUS_ARG);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    double mm = 0;
    GEN_RAISE(screen_mm_per_pixel(&mm));
    int pw = 0, ph = 0;
    GEN_RAISE(gui__x_get_size(gd, &pw, &ph));
    mat_limits_struc v{};
    GEN_RAISE(view_of(gd, &v));
    const int shown = v.x_max - v.x_min;
    *factor = shown > 0 ? (double)world_of_pixels(pw, mm, 1.0) / shown : 1.0;
    return E_OK;
}

/* ---- home ---- */

int edt__gdisp_home_prf_limits(int edt_num, mat_limits_struc *box)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    mat_limits_struc p{};
    GEN_RAISE(dml__stp_prf_limits(edt->stpid, &p));
    const int w = p.x_max - p.x_min, h = p.y_max - p.y_min;
    if (p.x_min > p.x_max || p.y_min > p.y_max || w <= 0 || h <= 0) {
        GEN_RAISE(edt__data_limits(edt_num, box));
        return E_OK;
    }
    int dx = (int)(w * 0.05), dy = (int)(h * 0.05);
    if (dx < 1)
        dx = PRF_MIN_GROW;
    if (dy < 1)
        dy = PRF_MIN_GROW;
    *box = {p.x_min - dx, p.y_min - dy, p.x_max + dx, p.y_max + dy};
    return E_OK;
}

static bool same_view(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return std::abs(a.x_min - b.x_min) <= HOME_SAME && std::abs(a.y_min - b.y_min) <= HOME_SAME &&
           std::abs(a.x_max - b.x_max) <= HOME_SAME && std::abs(a.y_max - b.y_max) <= HOME_SAME;
}

/* edt__gdisp_zoom_home
 *     edt_home_limits 1: the step's limits, 2: the profile's, 3 (also when
 *     unset): the step's, or the profile's when the step's were shown
 *     already. An empty box changes nothing. */
int edt__gdisp_zoom_home(int edt_num, int redraw)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    int mode = 3;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_home_limits", &mode, &found));
    if (!found)
        mode = 3;
    mat_limits_struc v0{};
    GEN_RAISE(edt__gdisp_view_push(edt_num, &v0));
    mat_limits_struc box{};
    if (mode == 2)
        GEN_RAISE(edt__gdisp_home_prf_limits(edt_num, &box));
    else
        GEN_RAISE(edt__data_limits(edt_num, &box));
    if (empty(box))
        return E_OK;
    GEN_RAISE(set_window(gd, box));
    if (mode == 3) {
        mat_limits_struc v{};
        GEN_RAISE(view_of(gd, &v));
        if (same_view(v, v0)) {
            GEN_RAISE(edt__gdisp_home_prf_limits(edt_num, &box));
            if (empty(box))
                return E_OK;
            GEN_RAISE(set_window(gd, box));
        }
    }
    for (int i = 0; i < edt->num_lyrs; i++)
        edt->lyrs[i].refresh = 1;
    if (redraw)
        GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* ---- pan ---- */

int edt__gdisp_pan(int edt_num, double percent, int direction)
{
    EDT_GDISP_REC(edt, edt_num);
    if (direction < EDT_PAN_UP || direction > EDT_PAN_LEFT) {
        gen__log_report("INTERNAL", "(direction & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDISP_STATUS_ARG;
    }
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    switch (direction) {
    case EDT_PAN_UP:
        gui__x_pan_up(gd, percent);
        break;
    case EDT_PAN_DOWN:
        gui__x_pan_down(gd, percent);
        break;
    case EDT_PAN_RIGHT:
        gui__x_pan_right(gd, percent);
        break;
    default:
        gui__x_pan_left(gd, percent);
        break;
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

int edt__gdisp_pan_up(int edt_num, double percent)
{
    return edt__gdisp_pan(edt_num, percent, EDT_PAN_UP);
}

int edt__gdisp_pan_down(int edt_num, double percent)
{
    return edt__gdisp_pan(edt_num, percent, EDT_PAN_DOWN);
}

int edt__gdisp_pan_left(int edt_num, double percent)
{
    return edt__gdisp_pan(edt_num, percent, EDT_PAN_LEFT);
}

int edt__gdisp_pan_right(int edt_num, double percent)
{
    return edt__gdisp_pan(edt_num, percent, EDT_PAN_RIGHT);
}

int edt__gdisp_pan_center(int edt_num, int x, int y)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    GEN_RAISE(gui__x_set_limits_center(gd, x, y));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__gdisp_cmd_pan_center
 *     "pan_center" on the world point, then once more with the fields it
 *     now holds, so that the journal has the move. */
int edt__gdisp_cmd_pan_center(int edt_num, int x, int y)
{
    EDT_GDISP_REC(edt, edt_num);
    const edt_win_rtns_struc *rtns = edt__data_win_rtns();
    if (rtns->set_args)
        GEN_RAISE(rtns->set_args(edt_num, "pan_center", 2, "x", EDT_ARG_X, x, "y", EDT_ARG_Y, y));
    if (rtns->exec) {
        GEN_RAISE(rtns->exec(edt_num, "pan_center"));
        GEN_RAISE(rtns->exec(edt_num, "pan_center"));
    }
    return E_OK;
}

/* edt__gdisp_pan_feat
 *     The view on a feature: centred at its size (zoom 0) or three times the
 *     feature's width and height, at least 0.3 inch each (zoom 1). With
 *     highlight the feature shows highlighted until the next redraw. */
int edt__gdisp_pan_feat(int edt_num, const dml_f_struc *f, int zoom, int highlight)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(f), EDT_GDISP_STATUS_ARG);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    mat_limits_struc lim{};
    GEN_RAISE(dml__f_limits(f, &lim));
    const int cx = centre(lim.x_min, lim.x_max), cy = centre(lim.y_min, lim.y_max);
    if (zoom) {
        const int w = std::max(3 * (lim.x_max - lim.x_min), FEAT_MIN_VIEW);
        const int h = std::max(3 * (lim.y_max - lim.y_min), FEAT_MIN_VIEW);
        mat_limits_struc b{cx - w / 2, cy - h / 2, 0, 0};
        b.x_max = b.x_min + w;
        b.y_max = b.y_min + h;
        GEN_RAISE(set_window(gd, b));
    } else {
        GEN_RAISE(gui__x_set_limits_center(gd, cx, cy));
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    if (highlight) {
        GEN_RAISE(edt__gdisp_highlight_feat(edt_num, f, EDT_TAG_PAN, 1));
        GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PAN, 0));
    }
    return E_OK;
}

/* edt__gdisp_view_box
 *     Shows a box in the main area: with zoom, a window centred on the box of
 *     factor times its sides, each at least min_side; without, the view only
 *     pans so that the box's centre is in the middle. Redraws. */
int edt__gdisp_view_box(int edt_num, const mat_limits_struc *box, double factor, int min_side, int zoom)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    const int cx = centre(box->x_min, box->x_max), cy = centre(box->y_min, box->y_max);
    if (zoom) {
        const int w = std::max((int)std::lround(factor * ((double)box->x_max - box->x_min)), min_side);
        const int h = std::max((int)std::lround(factor * ((double)box->y_max - box->y_min)), min_side);
        mat_limits_struc b{cx - w / 2, cy - h / 2, 0, 0};
        b.x_max = b.x_min + w;
        b.y_max = b.y_min + h;
        GEN_RAISE(set_window(gd, b));
    } else {
        GEN_RAISE(gui__x_set_limits_center(gd, cx, cy));
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* ---- snake ---- */

int edt__gdisp_snake_limits(int edt_num, mat_limits_struc *box)
{
    EDT_GDISP_REC(edt, edt_num);
    GEN_ASSERT(L_PTR(box), EDT_GDISP_STATUS_ARG);
    int profile = 0;
    if (edt->snake_page >= 0) {
        gui_page_resp_struc resp{};
        GEN_RAISE(gui__page_get_resp(edt->snake_page, "snake_limits", &resp));
        profile = resp.r.opt.num == 1;
        gui__page_free_resp(&resp);
    }
    if (profile)
        GEN_RAISE(edt__gdisp_home_prf_limits(edt_num, box));
    else
        GEN_RAISE(edt__data_limits(edt_num, box));
    return E_OK;
}

int edt__gdisp_pan_snake_ll(int edt_num)
{
    return snake_start(edt_num, true);
}

int edt__gdisp_pan_snake_ur(int edt_num)
{
    return snake_start(edt_num, false);
}

/* The snake starts at the current view, without a push or a redraw. */
int edt__gdisp_pan_snake_cr(int edt_num)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    GEN_RAISE(view_of(gd, &edt->snake_box));
    edt->snake_fw = EDT_SNAKE_RIGHT;
    edt->snake_bw = EDT_SNAKE_LEFT;
    return E_OK;
}

/* edt__gdisp_pan_snake
 *     One step in the forward or backward direction: along the row, up or
 *     down at its end; at the top or bottom row the bell rings and view and
 *     history stay as they were. */
int edt__gdisp_pan_snake(int edt_num, int back, int percent)
{
    EDT_GDISP_REC(edt, edt_num);
    const int gd = main_gd(edt);
    if (gd < 0)
        return E_OK;
    const int dir = back ? edt->snake_bw : edt->snake_fw;
    if (dir == 0)
        return E_OK;
    mat_limits_struc v{};
    GEN_RAISE(view_of(gd, &v));
    mat_limits_struc lim{};
    GEN_RAISE(edt__gdisp_snake_limits(edt_num, &lim));
    mat_limits_struc s = edt->snake_box;
    int fw = edt->snake_fw, bw = edt->snake_bw;
    bool refused = false;
    GEN_RAISE(snake_move(&s, lim, v.x_max - v.x_min, v.y_max - v.y_min, dir, back != 0, percent, &fw, &bw, &refused));
    if (refused) {
        GEN_RAISE(gui__x_beep(BELL));
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_view_push(edt_num, nullptr));
    edt->snake_box = s;
    edt->snake_fw = fw;
    edt->snake_bw = bw;
    GEN_RAISE(set_window(gd, s));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

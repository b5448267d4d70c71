/* wox_lst_draw.cpp
 *     The grid of the matrix page: the box of every element, the displayed
 *     ranges and scroll bars, and the painting of heads, cells, empty
 *     elements, step thumbnails and drill spans. Boxes are window pixels with
 *     y downward; the descriptor's world is the window with y upward. */
#include "wox_lst_p.h"

#include "edt.h"
#include "gdm.h"

#include <algorithm>
#include <vector>
#include <unordered_map>

using namespace wox_lst_p;

namespace {

// Entries are picked by step column as palette[col % 6] in step_color, so columns 1 and 7 share a
// colour; only travelled steps without a step-and-repeat table use it.
const int palette[6] = {990000, 99, 9900, 608585, 856700, 775884};

/* What one drawing pass computes once: the size of the matrix, the window
 * height, the largest step profile and the colours of travelled steps. */
struct pass_struc {
    // Counts include the head row 0 and the head column 0, so a matrix with 3 layers and 2 steps
    // gives rows 4 and cols 3.
    int rows = 0, cols = 0;
    // Window height in pixels; every box is flipped to the world by y' = H - y.
    int H = 0;
    int max_w = -1, max_h = -1;
    // Set by the first profile_maxima call so the scan over steps runs once per pass; max_w and
    // max_h stay -1 when no step has a usable profile, and thumbnail then draws nothing.
    bool maxima = false;
    // Cache by step id, so a step reached by several travels is looked up once per pass.
    std::unordered_map<int, int> step_color;
};

/* A box drawn at its world place (y flipped). */
int rect(int gd, int H, const int b[4], int flags)
{
    // b is {left, top, right, bottom} with y downward; the world origin is the bottom-left corner.
    // Example: H 400, b {5, 5, 85, 65} gives x 5, y 335, width 80, height 60.
    GEN_RAISE(gui__x_rect(gd, b[0], H - b[3], b[2] - b[0], b[3] - b[1], flags));
    return E_OK;
}

/* Fills a box in one colour without an outline colour: the outline is not
 * drawn, so nothing spills over the box. */
int fill(int gd, int H, const int b[4], int rrggbb)
{
    GEN_RAISE(gui__x_set_fg_color(gd, rrggbb));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(rect(gd, H, b, 2));
    return E_OK;
}

// Same as fill but with a colour index, as wox__lst_row_color returns for layer heads.
int fill_pixel(int gd, int H, const int b[4], int pixel)
{
    GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(rect(gd, H, b, 2));
    return E_OK;
}

/* The frame of an element: one pixel inside its box. */
int frame(int gd, int H, const int b[4], int rrggbb, int pixel = -1)
{
    // A non-negative pixel wins and rrggbb is ignored; draw_lyr_head uses this to frame an
    // unselected head in its own row colour.
    if (pixel >= 0)
        GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    else
        GEN_RAISE(gui__x_set_fg_color(gd, rrggbb));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    // Inset so neighbouring boxes, which share their border pixel, keep separate frames. Example:
    // H 400, b {5, 5, 85, 65} gives a rectangle at (6, 337) of 77 by 57.
    GEN_RAISE(gui__x_rect(gd, b[0] + 1, H - b[3] + 2, b[2] - b[0] - 3, b[3] - b[1] - 3, 1));
    return E_OK;
}

int pass_init(const wox_lst_struc *lst, pass_struc *p)
{
    GEN_RAISE(dml__lst_size(lst->lstid, &p->rows, &p->cols));
    GEN_RAISE(window_height(lst, &p->H));
    return E_OK;
}

/* The largest profile width and height over all step columns whose step
 * exists; computed once per pass. */
int profile_maxima(const wox_lst_struc *lst, pass_struc *p)
{
    // Later calls in the same pass reuse the values; a new pass_struc starts again from maxima
    // false.
    if (p->maxima)
        return E_OK;
    p->maxima = true;
    p->max_w = p->max_h = -1;
    int pos = 0;
    for (;;) {
        dml_lst_elem e{};
        bool found = false;
        // pos is the cursor of the step columns; found false ends the scan.
        GEN_RAISE(dml__lst_next_stp(lst->lstid, &pos, &e, &found));
        if (!found)
            break;
        int stpid = NULL_DID;
        GEN_RAISE(wox__lst_stp_id(lst, e.u.stp.name, &stpid));
        // A column whose step entity is missing adds nothing to the maxima.
        if (stpid == NULL_DID)
            continue;
        mat_limits_struc l{};
        GEN_RAISE(dml__stp_prf_limits(stpid, &l));
        // An empty profile reports min above max and is skipped.
        if (l.x_min > l.x_max || l.y_min > l.y_max)
            continue;
        // Width and height are maximised separately, so they may come from different steps; the
        // common scale in thumbnail then fits every profile in its area.
        p->max_w = std::max(p->max_w, l.x_max - l.x_min);
        p->max_h = std::max(p->max_h, l.y_max - l.y_min);
    }
    return E_OK;
}

/* The colour of a travelled step: white with a step-and-repeat table,
 * otherwise the palette entry of its column. */
int step_color(const wox_lst_struc *lst, pass_struc *p, int stpid, int *color_p)
{
    auto it = p->step_color.find(stpid);
    if (it != p->step_color.end()) {
        *color_p = it->second;
        return E_OK;
    }
    dml_sr_struc sr{};
    dml_data_arg arg = DML_ARG("sr", &sr);
    // Only the count of the step-and-repeat table is needed, so its array is freed at once.
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    const int num_s = sr.num_s;
    if (sr.s)
        GEN_FREE(sr.s);
    int color = 999999;
    // A step without step-and-repeat entries gets the palette colour of its own column; any other
    // keeps 999999.
    if (num_s <= 0) {
        char name[LEN_NAME + 1];
        GEN_RAISE(get_name(stpid, name));
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(dml__lst_find_stp(lst->lstid, name, &e, &found));
        // The step must have a column in this matrix, else the pass fails with 112001.
        GEN_ASSERT(found, WOX_LST_STATUS_ARG);
        color = palette[e.col % 6];
    }
    p->step_color[stpid] = color;
    *color_p = color;
    return E_OK;
}

// State handed to thumb_visit through the travel's user pointer: visits counts callbacks, and
// scale, ox, oy, x0 and y0 map profile coordinates to world pixels.
struct thumb_struc {
    const wox_lst_struc *lst;
    pass_struc *p;
    int visits;
    double scale;
    int ox, oy;
    int x0, y0;
};

// Called once per step the travel reaches, with its transformation; draws that step's transformed
// profile contour as one polygon in the step's colour.
int thumb_visit(int stpid, const dml_stp_trans_struc *st, void *user, char *)
{
    thumb_struc *t = static_cast<thumb_struc *>(user);
    const int gd = t->lst->gd;
    int color = 0;
    GEN_RAISE(step_color(t->lst, t->p, stpid, &color));
    mat_simple_points_struc pts{};
    int exists = 0;
    GEN_RAISE(dml__stp_prf_cont(stpid, &st->trans, 0, &pts, &exists));
    int status = E_OK;
    if (exists && pts.num > 1) {
        std::vector<mat_point_struc> rel((size_t)pts.num);
        int px = 0, py = 0;
        for (int i = 0; i < pts.num; i++) {
            // Maps a profile point: x = ox + scale * (px - x0). Example: scale 0.06, x0 100, ox 20
            // and a point at 600 give 50.
            const int x = t->ox + (int)(t->scale * (double)(pts.points[i].x - t->x0));
            const int y = t->oy + (int)(t->scale * (double)(pts.points[i].y - t->y0));
            // The first point is absolute and every later one is the offset from the previous
            // point.
            rel[(size_t)i] = i == 0 ? mat_point_struc{x, y} : mat_point_struc{x - px, y - py};
            px = x;
            py = y;
        }
        /* the travel visits the step itself first */
        const bool own = t->visits == 0;
        // The status is chained instead of raised so that the shadow is reset and the points freed
        // even when a drawing call fails; the failure is raised afterwards.
        status = gui__x_set_line_width_win(gd, 1);
        if (status == E_OK)
            status = gui__x_set_line_style(gd, 0);
        if (status == E_OK)
            status = gui__x_set_fg_color(gd, color);
        if (status == E_OK)
            status = gui__x_set_b_color(gd, color);
        if (status == E_OK && own)
            status = gui__x_set_shadow(gd, 3, 505050);
        // Only the travelled step's own profile is drawn with the shadow set above and its own
        // polygon flags; nested steps get the plain flags.
        if (status == E_OK)
            status = gui__x_poly(gd, rel.data(), pts.num, own ? 7 : 3);
        // The status of the reset is ignored so it cannot hide an earlier failure; without it
        // later drawing would keep the shadow.
        if (own)
            gui__x_set_shadow(gd, 0, 0);
    }
    // Counted even when the step has no contour, so own stays true only for the very first visit.
    t->visits++;
    if (pts.points)
        GEN_FREE(pts.points);
    GEN_RAISE(status);
    return E_OK;
}

/* The profile thumbnail of a step in an area (window pixels). */
int thumbnail(const wox_lst_struc *lst, pass_struc *p, int stpid, int left, int top, int right, int bottom)
{
    GEN_RAISE(profile_maxima(lst, p));
    const int aw = right - left, ah = bottom - top;
    // Nothing is drawn without a profile anywhere in the matrix, with an empty area, or before the
    // drawing area has reported its descriptor.
    if (p->max_w <= 0 || p->max_h <= 0 || aw <= 0 || ah <= 0 || lst->gd == -1)
        return E_OK;
    mat_limits_struc l{};
    GEN_RAISE(dml__stp_prf_limits(stpid, &l));
    // The step itself needs a profile of positive size, even if other steps have one.
    if (l.x_min > l.x_max || l.x_max - l.x_min <= 0 || l.y_max - l.y_min <= 0)
        return E_OK;
    thumb_struc t{};
    t.lst = lst;
    t.p = p;
    // One scale for every thumbnail keeps step sizes comparable across columns. Example: area 72
    // by 30 and maxima 1000 by 500 give min(0.072, 0.06) = 0.06.
    t.scale = std::min((double)aw / p->max_w, (double)ah / p->max_h);
    // The bottom of the area in world y, from which the vertical centring starts.
    const int area_bottom = p->H - bottom;
    // Centres the step's own profile: half the area minus half the scaled profile size, on each
    // axis.
    t.ox = (int)(left + aw / 2 - t.scale * (l.x_max - l.x_min) * 0.5);
    t.oy = (int)(area_bottom + ah / 2 - t.scale * (l.y_max - l.y_min) * 0.5);
    t.x0 = l.x_min;
    t.y0 = l.y_min;
    GEN_RAISE(dml__stp_travel(stpid, 1, 0, thumb_visit, &t));
    return E_OK;
}

int draw_stp_head(const wox_lst_struc *lst, pass_struc *p, int lst_num, const dml_lst_elem &e, int sel_only)
{
    int b[4], shown = 0;
    GEN_RAISE(wox__lst_cell_limits(lst_num, 0, e.col, b, &shown));
    if (!shown)
        return E_OK;
    const int gd = lst->gd, H = p->H;
    // With sel_only the fill, name and thumbnail are kept and only the frame is redrawn, which is
    // enough when just the selection changed.
    if (!sel_only) {
        GEN_RAISE(fill(gd, H, b, 999999));
        GEN_RAISE(gui__x_set_font(gd, "cbr12"));
        GEN_RAISE(gui__x_set_fg_color(gd, 0));
        // The name sits in the lowest 18 pixels of the head (world y just above H - b[3]), which
        // is why the thumbnail area ends 22 pixels above the box bottom.
        GEN_RAISE(gui__x_text_box(gd, b[0], H - b[3] + 1, b[2] - b[0] - 8, 18, e.u.stp.name, 1, 1, 1, 1));
        int stpid = NULL_DID;
        GEN_RAISE(wox__lst_stp_id(lst, e.u.stp.name, &stpid));
        if (stpid != NULL_DID)
            GEN_RAISE(thumbnail(lst, p, stpid, b[0] + 4, b[1] + 4, b[2] - 4, b[3] - 22));
    }
    // The frame is drawn in either case; unselected it takes the head background 999999, which
    // also erases an earlier selection frame.
    GEN_RAISE(frame(gd, H, b, e.select ? 990000 : 999999));
    return E_OK;
}

int draw_lyr_head(const wox_lst_struc *lst, pass_struc *p, int lst_num, const dml_lst_elem &e, int sel_only)
{
    // The drill line is drawn before the displayed check because a span starting on a row scrolled
    // out of view may still reach displayed rows; wox__lst_drill_line_ends clips it.
    if (is_drill_row(e))
        GEN_RAISE(wox__lst_draw_drill_line(lst_num, e.row, -1, -1, 0));
    int b[4], shown = 0;
    GEN_RAISE(wox__lst_cell_limits(lst_num, e.row, 0, b, &shown));
    if (!shown)
        return E_OK;
    const int gd = lst->gd, H = p->H;
    int pixel = 0;
    // Computed even with sel_only because the unselected frame is drawn in this pixel.
    GEN_RAISE(wox__lst_row_color(lst->lstid, &e, &pixel));
    if (!sel_only) {
        GEN_RAISE(fill_pixel(gd, H, b, pixel));
        int wb = 0;
        GEN_RAISE(wox__lst_is_wire_bond(&e, &wb));
        // Component layers and wire-bonding mask layers show a side pixmap instead of their text;
        // the layer's side chooses the top or bottom picture.
        if (e.u.lyr.type == DML_LYR_TYPE_COMP || wb) {
            int side = 0;
            GEN_RAISE(dml__lst_lyr_side(lst->lstid, e.u.lyr.name, &side));
            const int bottom = side == DML_LYR_SIDE_BOTTOM;
            if (wb)
                GEN_RAISE(gdm__gdisp_wb_pixmap(gd, b[0] + 3, H - b[3] + 3 + (bottom ? 0 : 1), bottom, 0));
            else
                GEN_RAISE(gdm__gdisp_side_pixmap(gd, b[0] + 3, H - b[3] + 2, bottom));
        } else {
            char text[3 * LEN_NAME] = "";
            GEN_RAISE(dml__lst_lyr_text(lst->lstid, e.u.lyr.name, text));
            GEN_RAISE(gui__x_set_font(gd, "cbr12"));
            GEN_RAISE(gui__x_set_fg_color(gd, 0));
            GEN_RAISE(gui__x_text_box(gd, b[0] + 3, H - b[3], b[2] - b[0] - 8, b[3] - b[1], text, 0, 1, 1, 1));
        }
    }
    // Selected heads get the 990000 frame; unselected ones are framed in the row colour, which
    // blends into the fill.
    if (e.select)
        GEN_RAISE(frame(gd, H, b, 990000));
    else
        GEN_RAISE(frame(gd, H, b, 0, pixel));
    return E_OK;
}

/* The attribute value text a cell shows, "" for none. */
int cell_text(const wox_lst_struc *lst, int lyrid, char *text)
{
    // Cleared first so every failing read below leaves an empty text.
    text[0] = '\0';
    int stpid = NULL_DID, edt_num = -1, units = 0, atrid = NULL_DID;
    // The layer's parent step decides the units: the units of an editor open on that step, or 0
    // when none is open.
    GEN_RAISE(get_int(lyrid, "parent", &stpid));
    GEN_RAISE(edt__data_find_stp(stpid, &edt_num));
    if (edt_num != -1)
        GEN_RAISE(edt__data_units(edt_num, &units));
    GEN_RAISE(get_int(lst->jobid, "job_atrid", &atrid));
    dml_atr_elem *def = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, lst->letr.atr, &def));
    // A float attribute with units is formatted in those units and marked; the mark depends on the
    // attribute's units kind (1 or other) and on whether the editor's units are non-zero.
    if (def && def->type == DML_ATR_TYPE_FLT && def->u.f.units > 0) {
        if (dml__etr_get_str_mode(lyrid, lst->letr.atr, text, units) != E_OK)
            text[0] = '\0';
        else if (text[0]) {
            const char *mark = def->u.f.units == 1 ? (units ? " mm" : " \"") : (units ? " my" : " ml");
            // At most 8 characters are appended; the buffer of LEN_DESC + 16 in draw_cell leaves
            // room beyond the value.
            std::strncat(text, mark, 8);
        }
    } else if (dml__etr_get_str(lyrid, lst->letr.atr, text) != E_OK) {
        text[0] = '\0';
    }
    return E_OK;
}

int draw_cell(const wox_lst_struc *lst, pass_struc *p, int lst_num, const dml_lst_elem &e)
{
    int b[4], shown = 0;
    GEN_RAISE(wox__lst_cell_limits(lst_num, e.row, e.col, b, &shown));
    if (!shown)
        return E_OK;
    const int gd = lst->gd, H = p->H;
    // For a cell the element value is the layer instance id; 0 or less means no layer is there.
    const int lyrid = e.u.val;
    bool data = false;
    // A read layer has data when it holds at least one feature index; an unread one when its
    // database pointer is set.
    if (lyrid > 0) {
        int is_read = 0;
        GEN_RAISE(get_int(lyrid, "is_read", &is_read));
        if (is_read) {
            int last = -1;
            GEN_RAISE(dml__f_last_ind(lyrid, &last));
            data = last >= 0;
        } else {
            std::intptr_t db = 0;
            dml_data_arg arg = DML_ARG("db_data", &db);
            GEN_RAISE(dml__data_get(lyrid, &arg, 1));
            data = db != 0;
        }
    }
    // The selected background is 999980, the others 608585.
    const int color = e.select ? 999980 : 608585;
    GEN_RAISE(fill(gd, H, b, color));
    // A 6-pixel strip at the left edge marks data in 9900; without data it takes the background
    // colour and is invisible.
    GEN_RAISE(gui__x_set_fg_color(gd, data ? 9900 : color));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    GEN_RAISE(gui__x_rect(gd, b[0], H - b[3] + 2, 6, b[3] - b[1] - 1, 2));
    if (e.select)
        GEN_RAISE(frame(gd, H, b, 990000));
    // Values are shown only after an attribute was chosen in the layer attributes popup and only
    // in cells holding a layer.
    if (lst->letr.atr != -1 && lyrid > 0) {
        char text[LEN_DESC + 16];
        GEN_RAISE(cell_text(lst, lyrid, text));
        if (text[0]) {
            GEN_RAISE(gui__x_set_font(gd, "cmr10"));
            GEN_RAISE(gui__x_set_fg_color(gd, 0));
            GEN_RAISE(gui__x_text_box(gd, b[0] + 1, H - b[3], b[2] - b[0] - 10, b[3] - b[1], text, 0, 1, 1, 1));
        }
    }
    return E_OK;
}

// Heads of empty rows or columns, value elements and the corner are drawn in the window background
// 328068 with only a frame.
int draw_empty(const wox_lst_struc *lst, pass_struc *p, int lst_num, const dml_lst_elem &e)
{
    int b[4], shown = 0;
    GEN_RAISE(wox__lst_cell_limits(lst_num, e.row, e.col, b, &shown));
    if (!shown)
        return E_OK;
    GEN_RAISE(fill(lst->gd, p->H, b, 328068));
    GEN_RAISE(frame(lst->gd, p->H, b, e.select ? 990000 : 608585));
    return E_OK;
}

// Reads the element at (row, col) and dispatches by its type; sel_only reaches only the two kinds
// of head, cells are always redrawn whole.
int draw_elem(const wox_lst_struc *lst, pass_struc *p, int lst_num, int row, int col, int sel_only)
{
    dml_lst_elem e{};
    GEN_RAISE(dml__lst_get_elem(lst->lstid, row, col, &e));
    switch (e.type) {
    case DML_LST_LYR:
        GEN_RAISE(draw_lyr_head(lst, p, lst_num, e, sel_only));
        return E_OK;
    case DML_LST_STP:
        GEN_RAISE(draw_stp_head(lst, p, lst_num, e, sel_only));
        return E_OK;
    case DML_LST_ENT:
        GEN_RAISE(draw_cell(lst, p, lst_num, e));
        return E_OK;
    case DML_LST_LYR_VAL: case DML_LST_STP_VAL: case DML_LST_LYR_EMP: case DML_LST_STP_EMP: case DML_LST_CORNER:
        GEN_RAISE(draw_empty(lst, p, lst_num, e));
        return E_OK;
    default:
        GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
}

int wire_bond_name(const char **name_p)
{
    // Kept for the life of the program after the first lookup that yields a name; while the lookup
    // yields null, "" is used and the lookup repeats on the next call.
    static const char *name = nullptr;
    if (!name)
        GEN_RAISE(dml__lst_lyr_sub_type_name(DML_LYR_SUB_TYPE_WIRE_BONDING, &name));
    *name_p = name ? name : "";
    return E_OK;
}

} // namespace

/* ---- colours ---- */

int wox__lst_row_color(int lstid, const dml_lst_elem *elem, int *pixel_p)
{
    GEN_ASSERT(L_PTR(elem) && L_PTR(pixel_p), WOX_LST_STATUS_ARG);
    // Board layers with a sub type first take the matrix's colour table by type and sub type; all
    // others, and board layers not found in it, take the standard colour of their context and
    // type.
    if (elem->u.lyr.sub_type[0] && elem->u.lyr.context == DML_LYR_CONTEXT_BOARD) {
        int color = 0;
        bool found = false;
        GEN_RAISE(dml__lst_color_find(lstid, elem->u.lyr.type, elem->u.lyr.sub_type, &color, &found));
        if (found) {
            *pixel_p = gui__x_color_pixel(color);
            return E_OK;
        }
    }
    GEN_RAISE(gdm__gdisp_type_fg_index(elem->u.lyr.context, elem->u.lyr.type, pixel_p));
    return E_OK;
}

int wox__lst_is_wire_bond(const dml_lst_elem *elem, int *flag_p)
{
    GEN_ASSERT(L_PTR(elem) && L_PTR(flag_p), WOX_LST_STATUS_ARG);
    *flag_p = 0;
    // Only layer heads of mask type can be wire bonding; any other element gives 0.
    if (elem->type != DML_LST_LYR || elem->u.lyr.type != DML_LYR_TYPE_MASK)
        return E_OK;
    const char *name = nullptr;
    GEN_RAISE(wire_bond_name(&name));
    *flag_p = std::strcmp(elem->u.lyr.sub_type, name) == 0;
    return E_OK;
}

/* ---- geometry ---- */

int wox__lst_span_width(int lst_num, int *width_p)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (width_p), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    int n = 0;
    // Counts the board drill layers; the width is 10 pixels per layer plus 10, at least 20.
    // Example: 3 drill layers give 40. The value is stored in span_w, which wox__lst_cell_limits
    // reads, so it must be refreshed before geometry is computed.
    GEN_RAISE(dml__lst_count_lyrs(lst->lstid, nullptr, DRILL_MASK, DML_LYR_CONTEXT_BOARD, -1, &n));
    lst->span_w = 10 * std::max(n, 1) + 10;
    *width_p = lst->span_w;
    return E_OK;
}

int wox__lst_cell_limits(int lst_num, int row, int col, int limits[4], int *displayed_p)
{
    // col -1 is the drill-span column, col 0 the layer heads, row 0 the step heads; boxes are
    // computed even when not displayed.
    GEN_ASSERT(L_LST (lst_num) && row >= 0 && col >= -1 && L_PTR (limits) && L_PTR (displayed_p),
               WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    const int s = lst->show_span ? lst->span_w : 0;
    // first_row counts data rows scrolled away above. Example: first_row 2 and 10 displayed rows
    // show rows 3 to 12.
    const int r0 = lst->first_row + 1, r1 = lst->first_row + lst->num_disp_rows;
    const int c0 = lst->first_col + 1, c1 = lst->first_col + lst->num_disp_cols;
    int shown = 1;
    // Row 0 and column 0 are always displayed; the span column only while show_span is set.
    if (row > 0 && (row < r0 || row > r1))
        shown = 0;
    if (col > 0 && (col < c0 || col > c1))
        shown = 0;
    if (col == -1 && !lst->show_span)
        shown = 0;
    int x0, w, y0, h;
    if (col == -1) {
        x0 = 0;
        w = s;
    } else if (col == 0) {
        // The layer head starts one pixel inside the span column so they share a border pixel.
        x0 = s - 1;
        w = WOX_LST_LYR_W;
    } else {
        // Step columns start at s + 304, one pixel before the layer head's right edge, and are one
        // pixel wider than WOX_LST_COL_W, so neighbours share a border. Example: s 20, first_col
        // 0, col 1 gives x0 324 and left 329.
        x0 = (col - c0) * WOX_LST_COL_W + s + 304;
        w = WOX_LST_COL_W + 1;
    }
    if (row == 0) {
        y0 = 0;
        h = WOX_LST_HEAD_H;
    } else {
        // Data rows start at 59, one pixel inside the 60-pixel head row. Example: first_row 0, row
        // 1 gives top 64 and bottom 85.
        y0 = (row - r0) * WOX_LST_ROW_H + 59;
        h = WOX_LST_ROW_H + 1;
    }
    limits[0] = x0 + WOX_LST_MARGIN;
    limits[1] = y0 + WOX_LST_MARGIN;
    limits[2] = x0 + w + WOX_LST_MARGIN;
    limits[3] = y0 + h + WOX_LST_MARGIN;
    *displayed_p = shown;
    return E_OK;
}

int wox__lst_hit(int lst_num, int x, int y, int *row_p, int *col_p, int *found_p)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (row_p) && L_PTR (col_p) && L_PTR (found_p), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    *row_p = *col_p = -1;
    *found_p = 0;
    int rows = 0, cols = 0;
    GEN_RAISE(dml__lst_size(lst->lstid, &rows, &cols));
    // Scans every row and every column including the span column; boxes share border pixels, so a
    // point on a border goes to the earlier row or column. x and y are window pixels, y downward.
    for (int r = 0; r < rows; r++)
        for (int c = -1; c < cols; c++) {
            int b[4], shown = 0;
            GEN_RAISE(wox__lst_cell_limits(lst_num, r, c, b, &shown));
            if (shown && x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3]) {
                *row_p = r;
                *col_p = c;
                *found_p = 1;
                return E_OK;
            }
        }
    return E_OK;
}

/* ---- drawing ---- */

int wox__lst_draw_all(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // No window, or the drawing area has not yet given its descriptor.
    if (lst->page == -1 || lst->gd == -1)
        return E_OK;
    const int gd = lst->gd;
    int s = 0;
    GEN_RAISE(wox__lst_span_width(lst_num, &s));
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(gui__x_set_bg_color(gd, 328068));
    GEN_RAISE(gui__x_clear(gd, gui__x_color_pixel(328068)));
    int W = 0, H = 0;
    GEN_RAISE(gui__x_get_size(gd, &W, &H));
    const int box[4] = {0, 0, W, H};
    // Limits equal to the window make world units window pixels, which all boxes assume.
    GEN_RAISE(gui__x_set_limits(gd, box));
    const int w = W - 2 * WOX_LST_MARGIN, h = H - 2 * WOX_LST_MARGIN;
    int rows = 0, cols = 0;
    GEN_RAISE(dml__lst_size(lst->lstid, &rows, &cols));
    // R and C count only data rows and step columns, without the heads.
    const int R = rows - 1, C = cols - 1;
    if (!lst->show_span)
        s = 0;
    // Example: a window of 800 by 400 with s 20 gives (390 - 60) / 20 = 16 rows and (790 - 20 -
    // 305) / 80 = 5 columns.
    lst->num_disp_rows = std::max(h - WOX_LST_HEAD_H, 0) / WOX_LST_ROW_H;
    lst->num_disp_cols = std::max(w - s - 305, 0) / WOX_LST_COL_W;
    // After a resize or a deletion the first row is pulled back so the last row ends the display.
    // Example: R 12 and 16 displayed rows give first_row 0.
    if (lst->first_row + lst->num_disp_rows > R)
        lst->first_row = std::max(R - lst->num_disp_rows, 0);
    if (lst->first_col + lst->num_disp_cols > C)
        lst->first_col = std::max(C - lst->num_disp_cols, 0);
    if (lst->vs) {
        // The bar's maximum is the largest first_row that still fills the display.
        const gui_xm_res_pair res[2] = {{"maxValue", std::max(R - lst->num_disp_rows, 0)}, {"value", lst->first_row}};
        GEN_RAISE(gui__xm_set_values(lst->vs, nullptr, res, 2));
    }
    if (lst->hs) {
        const gui_xm_res_pair res[2] = {{"maxValue", std::max(C - lst->num_disp_cols, 0)}, {"value", lst->first_col}};
        GEN_RAISE(gui__xm_set_values(lst->hs, nullptr, res, 2));
    }
    GEN_RAISE(wox__lst_draw_elems(lst_num, 0, 0));
    // The entity-letters field is rebuilt after the cells so it matches the attribute they show.
    GEN_RAISE(wox__lst_letr_build(lst_num, 1, 1));
    return E_OK;
}

int wox__lst_draw_elems(int lst_num, int no_head_row, int no_head_col)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (lst->gd == -1)
        return E_OK;
    pass_struc p;
    GEN_RAISE(pass_init(lst, &p));
    if (!no_head_col)
        GEN_RAISE(wox__lst_draw_span_col(lst_num));
    /* only the displayed rows and columns are read; the rest are outside */
    const int r1 = std::min(lst->first_row + lst->num_disp_rows, p.rows - 1);
    const int c1 = std::min(lst->first_col + lst->num_disp_cols, p.cols - 1);
    // Row 0 is drawn unless no_head_row; the loop then jumps over rows scrolled away. Vertical
    // scrolling passes no_head_row because step heads do not move; horizontal scrolling passes
    // no_head_col, which also skips the span column and the layer heads.
    for (int r = no_head_row ? 1 : 0; r < p.rows; r++) {
        if (r > 0 && r < lst->first_row + 1)
            r = lst->first_row + 1;
        if (r > r1)
            break;
        for (int c = no_head_col ? 1 : 0; c < p.cols; c++) {
            if (c > 0 && c < lst->first_col + 1)
                c = lst->first_col + 1;
            if (c > c1)
                break;
            GEN_RAISE(draw_elem(lst, &p, lst_num, r, c, 0));
        }
    }
    return E_OK;
}

/* wox__lst_draw_elem
 *     One element; with sel_only a head draws only its frame (and a drill
 *     row its line). */
int wox__lst_draw_elem(int lst_num, int row, int col, int sel_only)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (lst->gd == -1 || lst->page == -1)
        return E_OK;
    pass_struc p;
    // A fresh pass for a single element, so its profile maxima and step colours are read again.
    GEN_RAISE(pass_init(lst, &p));
    GEN_RAISE(draw_elem(lst, &p, lst_num, row, col, sel_only));
    return E_OK;
}

int wox__lst_draw_span_col(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (!lst->show_span || lst->gd == -1)
        return E_OK;
    int s = 0, H = 0, rows = 0, cols = 0;
    GEN_RAISE(wox__lst_span_width(lst_num, &s));
    GEN_RAISE(window_height(lst, &H));
    GEN_RAISE(dml__lst_size(lst->lstid, &rows, &cols));
    // Clears the span boxes of displayed rows first; every drill line is then drawn anew.
    for (int r = 0; r < rows; r++) {
        int b[4], shown = 0;
        GEN_RAISE(wox__lst_cell_limits(lst_num, r, -1, b, &shown));
        if (shown)
            GEN_RAISE(fill(lst->gd, H, b, 328068));
    }
    // Every drill row is visited, not only displayed ones, because a line from a hidden head row
    // may still cross displayed rows.
    for (int r = 1; r < rows; r++) {
        dml_lst_elem e{};
        GEN_RAISE(dml__lst_get_elem(lst->lstid, r, 0, &e));
        if (is_drill_row(e))
            GEN_RAISE(wox__lst_draw_drill_line(lst_num, r, -1, -1, 0));
    }
    return E_OK;
}

/* wox__lst_drill_line_ends
 *     Where the drill line of a row lies (window pixels): its x, top and
 *     bottom ends and which ends are displayed; found is 0 when there is
 *     nothing to draw. */
int wox__lst_drill_line_ends(int lst_num, int row, int *x_p, int *top_p, int *bot_p, int *top_shown_p,
                             int *bot_shown_p, int *found_p)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (found_p), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    *found_p = 0;
    dml_lst_elem e{};
    GEN_RAISE(dml__lst_get_elem(lst->lstid, row, 0, &e));
    int start = -1, end = -1, serial = 0;
    char sn[LEN_NAME + 1], en[LEN_NAME + 1];
    // start and end are the rows of the span's ends; serial numbers the drill layer's lane in the
    // span column.
    GEN_RAISE(dml__lst_drill_span(lst->lstid, e.u.lyr.name, &start, &end, sn, en, &serial));
    // A layer without both span ends has no line.
    if (start == -1 || end == -1)
        return E_OK;
    // The span may be stored from bottom to top; the ends are ordered by row.
    const int top = std::min(start, end), bot = std::max(start, end);
    const int r0 = lst->first_row + 1, r1 = lst->first_row + lst->num_disp_rows;
    // A span wholly above or below the displayed rows, or no displayed rows, gives no line.
    if (bot < r0 || top > r1 || r1 < r0)
        return E_OK;
    int b[4], shown = 0;
    *top_shown_p = top >= r0;
    GEN_RAISE(wox__lst_cell_limits(lst_num, *top_shown_p ? top : r0, -1, b, &shown));
    *top_p = b[1];
    *bot_shown_p = bot <= r1;
    GEN_RAISE(wox__lst_cell_limits(lst_num, *bot_shown_p ? bot : r1, -1, b, &shown));
    *bot_p = b[3];
    *x_p = 10 * serial + 15;
    *found_p = 1;
    return E_OK;
}

/* wox__lst_draw_drill_line
 *     The drill line of a row; with an exclusive-or pixel (not -1) the line
 *     of a drag whose moving end (start or end) lies at moved_row. */
int wox__lst_draw_drill_line(int lst_num, int row, int xor_pixel, int moved_row, int move_start)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (!lst->show_span || lst->gd == -1)
        return E_OK;
    const int gd = lst->gd;
    int x = 0, top = 0, bot = 0, top_shown = 0, bot_shown = 0, found = 0;
    GEN_RAISE(wox__lst_drill_line_ends(lst_num, row, &x, &top, &bot, &top_shown, &bot_shown, &found));
    if (!found)
        return E_OK;
    int H = 0;
    GEN_RAISE(window_height(lst, &H));
    const int r0 = lst->first_row + 1, r1 = lst->first_row + lst->num_disp_rows;
    dml_lst_elem e{};
    GEN_RAISE(dml__lst_get_elem(lst->lstid, row, 0, &e));
    int start = -1, end = -1, serial = 0;
    char sn[LEN_NAME + 1], en[LEN_NAME + 1];
    // The rows of the ends are read again here; the line ends give only pixels.
    GEN_RAISE(dml__lst_drill_span(lst->lstid, e.u.lyr.name, &start, &end, sn, en, &serial));
    int top_row = std::min(start, end), bot_row = std::max(start, end);
    // During a drag the moving end takes the box of moved_row; when it passes the other end the
    // two ends swap so the line always runs from top to bottom.
    if (moved_row > 0) {
        int b[4], shown = 0;
        GEN_RAISE(wox__lst_cell_limits(lst_num, moved_row, -1, b, &shown));
        if (move_start)
            top_row = moved_row, top = b[1], top_shown = 1;
        else
            bot_row = moved_row, bot = b[3], bot_shown = 1;
        if (top > bot) {
            std::swap(top, bot);
            std::swap(top_row, bot_row);
        }
    }
    // A drag draws in the pixel it passes; otherwise the line takes the selection colour 990000 or
    // 0.
    if (xor_pixel >= 0)
        GEN_RAISE(gui__x_set_fg_index(gd, xor_pixel));
    else
        GEN_RAISE(gui__x_set_fg_color(gd, e.select ? 990000 : 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(gui__x_line(gd, x, H - top, x, H - bot));
    if (top_shown) {
        // End caps are 6-pixel squares centred on the end; at the first displayed row only the
        // lower 3 pixels are drawn so the cap stays inside the rows.
        const int y = top_row == r0 ? top : top - 3, h = top_row == r0 ? 3 : 6;
        GEN_RAISE(gui__x_rect(gd, x - 3, H - y - h, 6, h, 2));
    }
    if (bot_shown) {
        // At the last displayed row only the upper 3 pixels of the bottom cap are drawn.
        const int y = bot - 3, h = bot_row == r1 ? 3 : 6;
        GEN_RAISE(gui__x_rect(gd, x - 3, H - y - h, 6, h, 2));
    }
    return E_OK;
}

/* ---- scrolling ---- */

int wox__lst_scroll(int lst_num, int vertical, int value)
{
    GEN_ASSERT(L_LST (lst_num) && value >= 0, WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    int rows = 0, cols = 0;
    GEN_RAISE(dml__lst_size(lst->lstid, &rows, &cols));
    const int R = rows - 1, C = cols - 1;
    if (vertical) {
        // Refused when there are no data rows or the value would leave empty rows below the last
        // one. Example: R 20 and 16 displayed rows allow values 0 to 4.
        if (R < 1 || R < value + lst->num_disp_rows)
            return E_OK;
        lst->first_row = value;
        // Step heads do not move vertically, so the head row is skipped.
        GEN_RAISE(wox__lst_draw_elems(lst_num, 1, 0));
        if (lst->vs) {
            const gui_xm_res_pair res[1] = {{"value", value}};
            // The bar is set too so key or menu scrolling moves it.
            GEN_RAISE(gui__xm_set_values(lst->vs, nullptr, res, 1));
        }
    } else {
        if (C < 1 || C < value + lst->num_disp_cols)
            return E_OK;
        lst->first_col = value;
        GEN_RAISE(wox__lst_draw_elems(lst_num, 0, 1));
        if (lst->hs) {
            const gui_xm_res_pair res[1] = {{"value", value}};
            GEN_RAISE(gui__xm_set_values(lst->hs, nullptr, res, 1));
        }
    }
    return E_OK;
}

int wox__lst_scroll_step(int lst_num, int direction)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int value;
    switch (direction) {
    // Directions 0 and 1 step rows up and down, 2 and 3 step columns left and right.
    case 0: value = lst->first_row - 1; break;
    case 1: value = lst->first_row + 1; break;
    case 2: value = lst->first_col - 1; break;
    case 3: value = lst->first_col + 1; break;
    default: GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
    // Only the lower bound is checked here; wox__lst_scroll refuses values past the end.
    if (value < 0)
        return E_OK;
    GEN_RAISE(wox__lst_scroll(lst_num, direction < 2, value));
    return E_OK;
}

/* ---- single heads and cells ---- */

namespace {

/* A head found by name (a step column or a layer row), redrawn whole. */
int draw_head(int lst_num, const char *name, bool step)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (name), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    dml_lst_elem e{};
    bool found = false;
    // A name not in the matrix fails with 112001.
    GEN_RAISE(step ? dml__lst_find_stp(lst->lstid, name, &e, &found) : dml__lst_find_lyr(lst->lstid, name, &e, &found));
    GEN_ASSERT(found, WOX_LST_STATUS_ARG);
    // A step head lies in row 0 of its column, a layer head in column 0 of its row.
    GEN_RAISE(wox__lst_draw_elem(lst_num, step ? 0 : e.row, step ? e.col : 0, 0));
    return E_OK;
}

} // namespace

int wox__lst_draw_stp_head(int lst_num, const char *name)
{
    GEN_RAISE(draw_head(lst_num, name, true));
    return E_OK;
}

int wox__lst_draw_lyr_head(int lst_num, const char *name)
{
    GEN_RAISE(draw_head(lst_num, name, false));
    return E_OK;
}

int wox__lst_draw_ent(int lst_num, int lyrid)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    dml_lst_elem e{};
    bool found = false;
    // Finds the cell holding this layer instance; a layer not in the matrix draws nothing.
    GEN_RAISE(dml__lst_lyr_cell(lyrid, &e, &found));
    if (!found)
        return E_OK;
    GEN_RAISE(wox__lst_draw_elem(lst_num, e.row, e.col, 0));
    return E_OK;
}

/* ---- callbacks of the drawing area and the scroll bars ---- */

int wox__lst_expose_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), WOX_LST_STATUS_ARG);
    // While the page is being built there is no record yet.
    if (wox__lst_building())
        return E_OK; /* the opening takes the descriptor and draws */
    // LST_OF_PAGE gives the page's record as lst and its number as lst_num_.
    LST_OF_PAGE(pd, lst);
    // The descriptor is taken on the first exposure only and kept afterwards.
    if (lst->gd == -1)
        lst->gd = resp->r.draw.gd;
    GEN_RAISE(wox__lst_draw_all(lst_num_));
    return E_OK;
}

int wox__lst_scroll_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp) && L_PTR(name), WOX_LST_STATUS_ARG);
    LST_OF_PAGE(pd, lst);
    (void)lst;
    // The bar named "vs", case-insensitively, scrolls rows and any other bar scrolls columns; a
    // negative value becomes 0, which wox__lst_scroll requires.
    GEN_RAISE(wox__lst_scroll(lst_num_, gen__str_cmp_nc(name, "vs") == 0, std::max(resp->value, 0)));
    return E_OK;
}

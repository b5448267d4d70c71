/* edt_gdisp_color.cpp
 *     Plane colours and overlay feature drawing of the editor's plane-mode
 *     areas: roles and their pixels, the eight plane colours, the stipple of
 *     negative features, one feature of any type drawn into one area (for
 *     highlights, selections, feature rubber bands and markers), and the
 *     selected features of the shown layers on role 6. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const int builtin_colors[8] = {0, 990000, 99, 9900, 990099, 999900, 999999, 999999};
int plane_colors[8] = {0, 990000, 99, 9900, 990099, 999900, 999999, 999999};
int fg_is_rb = 0;
void *neg_pixmap = nullptr;
bool neg_loaded = false;

int round_half(double v)
{
    return (int)(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

/* The record of an editor in use, or null after the report. */
edt_struc *rec_of(int edt_num)
{
    return edt__data_rec(edt_num);
}

/* A world length in pixels of the area (x axis). */
int pixels_of(int gd, int len)
{
    int a = 0, b = 0;
    if (gui__x_world_to_win_len(gd, len, len, &a, &b) != E_OK)
        return 0;
    return a;
}

/* The width a feature is drawn at: a rout feature at the rout display
 * width when that is set. */
int feat_width(const dml_f_struc *f)
{
    int rw = gdm__gdisp_rout_width();
    if ((f->word & 0x80000000u) && rw != 0)
        return rw;
    return f->sym;
}

/* A polygon of absolute points, filled (mode 2) or outlined (1). */
int poly_abs(int gd, const std::vector<mat_point_struc> &abs_pts, int mode)
{
    std::vector<mat_point_struc> rel(abs_pts.size());
    for (size_t i = 0; i < abs_pts.size(); i++)
        rel[i] = i == 0 ? abs_pts[0]
                        : mat_point_struc{abs_pts[i].x - abs_pts[i - 1].x, abs_pts[i].y - abs_pts[i - 1].y};
    GEN_RAISE(gui__x_poly(gd, rel.data(), (int)rel.size(), mode));
    return E_OK;
}

int draw_line(int gd, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode)
{
    mat_point_struc p1 = {f->f.line.xs, f->f.line.ys}, p2 = {f->f.line.xe, f->f.line.ye};
    if (L_PTR(trans)) {
        mat__trans_point(&p1, trans);
        mat__trans_point(&p2, trans);
    }
    int w = feat_width(f), mode = width_mode == 0 ? 2 : 1;
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    if (width_mode != 0)
        GEN_RAISE(gui__x_set_line_width(gd, 0));
    if (width_mode == 2) {
        GEN_RAISE(gui__x_line(gd, p1.x, p1.y, p2.x, p2.y));
        return E_OK;
    }
    int h = (w + 1) / 2, hp = pixels_of(gd, h), wp = pixels_of(gd, w);
    bool square = F_SYM_TYPE(f) == DML_F_SYM_SQUARE;
    long long dx = (long long)p2.x - p1.x, dy = (long long)p2.y - p1.y;
    if (dx == 0 || dy == 0) {
        int x = std::min(p1.x, p2.x), y = std::min(p1.y, p2.y), len = (int)std::llabs(dx != 0 ? dx : dy);
        bool horiz = dy == 0 && dx != 0;
        if (square) {
            if (horiz)
                GEN_RAISE(gui__x_rect(gd, x - h, p1.y - h, len + w, w, mode));
            else
                GEN_RAISE(gui__x_rect(gd, p1.x - h, y - h, w, len + w, mode));
            return E_OK;
        }
        if (width_mode == 0 && hp > 1) {
            GEN_RAISE(gui__x_set_line_cap(gd, 2));
            GEN_RAISE(gui__x_set_line_width(gd, wp < 1 ? 0 : w));
            GEN_RAISE(gui__x_line(gd, p1.x, p1.y, p2.x, p2.y));
            return E_OK;
        }
        if (horiz)
            GEN_RAISE(gui__x_rect(gd, x, p1.y - h, len, w, mode));
        else
            GEN_RAISE(gui__x_rect(gd, p1.x - h, y, w, len, mode));
        if (width_mode == 1) {
            GEN_RAISE(gui__x_ellipse(gd, p1.x, p1.y, h, h, 1));
            GEN_RAISE(gui__x_ellipse(gd, p2.x, p2.y, h, h, 1));
        }
        return E_OK;
    }
    double len = std::sqrt((double)dx * dx + (double)dy * dy);
    double ux = dx / len, uy = dy / len;
    if (square) {
        int wo = w / 2 * 2 + 1, ho = (wo + 1) / 2;
        int ax = round_half(ho * ux), ay = round_half(ho * uy), nx = round_half(-ho * uy), ny = round_half(ho * ux);
        std::vector<mat_point_struc> pts = {{p1.x - ax + nx, p1.y - ay + ny},
                                            {p2.x + ax + nx, p2.y + ay + ny},
                                            {p2.x + ax - nx, p2.y + ay - ny},
                                            {p1.x - ax - nx, p1.y - ay - ny},
                                            {p1.x - ax + nx, p1.y - ay + ny}};
        GEN_RAISE(poly_abs(gd, pts, mode));
        return E_OK;
    }
    if (width_mode == 0) {
        GEN_RAISE(gui__x_set_line_cap(gd, 2));
        GEN_RAISE(gui__x_set_line_width(gd, wp < 1 ? 0 : w));
        GEN_RAISE(gui__x_line(gd, p1.x, p1.y, p2.x, p2.y));
        return E_OK;
    }
    int nx = round_half(-h * uy), ny = round_half(h * ux);
    GEN_RAISE(gui__x_line(gd, p1.x + nx, p1.y + ny, p2.x + nx, p2.y + ny));
    GEN_RAISE(gui__x_line(gd, p1.x - nx, p1.y - ny, p2.x - nx, p2.y - ny));
    GEN_RAISE(gui__x_line(gd, p1.x + nx, p1.y + ny, p1.x - nx, p1.y - ny));
    GEN_RAISE(gui__x_line(gd, p2.x + nx, p2.y + ny, p2.x - nx, p2.y - ny));
    GEN_RAISE(gui__x_ellipse(gd, p1.x, p1.y, h, h, 1));
    GEN_RAISE(gui__x_ellipse(gd, p2.x, p2.y, h, h, 1));
    return E_OK;
}

int draw_pad(int gd, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode)
{
    mat_point_struc c = {f->f.pad.x, f->f.pad.y};
    if (L_PTR(trans))
        mat__trans_point(&c, trans);
    int w = f->sym, mode = width_mode == 0 ? 2 : 1;
    if (width_mode != 0)
        GEN_RAISE(gui__x_set_line_width(gd, 0));
    switch (F_SYM_TYPE(f)) {
    case DML_F_SYM_ROUND:
        GEN_RAISE(gui__x_ellipse(gd, c.x, c.y, w / 2, w / 2, mode));
        return E_OK;
    case DML_F_SYM_SQUARE:
        break;
    default:
        GEN_ASSERT((F_SYM_TYPE(f) & 0), EDT_GDISP_STATUS_ARG);
    }
    bool free_angle = F_ORIENT(f) == DML_F_ORIENT_FREE || (L_PTR(trans) && trans->angle == -1);
    if (!free_angle) {
        GEN_RAISE(gui__x_rect(gd, c.x - w / 2, c.y - w / 2, w, w, mode));
        return E_OK;
    }
    /* the square turned by the pad's own angle and mirror, then by trans */
    double a = F_ORIENT(f) == DML_F_ORIENT_FREE ? f->angle * M_PI / 180.0 : F_ORIENT(f) * M_PI / 2;
    int mirror = F_MIRROR(f) ? -1 : 1;
    const double s = w / 2.0;
    const double corners[5][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}, {-s, -s}};
    std::vector<mat_point_struc> pts;
    for (const auto &k : corners) {
        double x = k[0] * mirror, y = k[1];
        mat_point_struc p = {f->f.pad.x + round_half(x * std::cos(a) - y * std::sin(a)),
                             f->f.pad.y + round_half(x * std::sin(a) + y * std::cos(a))};
        if (L_PTR(trans))
            mat__trans_point(&p, trans);
        pts.push_back(p);
    }
    GEN_RAISE(poly_abs(gd, pts, mode));
    return E_OK;
}

int draw_arc(int gd, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode)
{
    mat_curve_struc c;
    c.ps = {f->f.arc.xs, f->f.arc.ys};
    c.pe = {f->f.arc.xe, f->f.arc.ye};
    c.pc = {f->f.arc.xc, f->f.arc.yc};
    c.flags = (F_ARC_CW(f) ^ (L_PTR(trans) && trans->mirror ? 1 : 0)) ? MAT_CURVE_CW : 0;
    if (L_PTR(trans)) {
        mat__trans_point(&c.ps, trans);
        mat__trans_point(&c.pe, trans);
        mat__trans_point(&c.pc, trans);
    }
    double d = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_curve_to_angles(0, &c, &d, &ang, &sweep));
    double a0 = ang * 57.29577951308232, sw = sweep * 57.29577951308232;
    int r = (int)(d / 2), w = feat_width(f);
    if (width_mode == 0) {
        GEN_RAISE(edt__gdisp_set_cap(gd, f));
        GEN_RAISE(gui__x_set_line_width(gd, w));
        GEN_RAISE(gui__x_arc(gd, c.pc.x, c.pc.y, r, r, a0, sw, 1));
        return E_OK;
    }
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    if (width_mode == 2) {
        GEN_RAISE(gui__x_arc(gd, c.pc.x, c.pc.y, r, r, a0, sw, 1));
        return E_OK;
    }
    int ro = std::max(1, r + w / 2), ri = std::max(1, r - w / 2);
    GEN_RAISE(gui__x_arc(gd, c.pc.x, c.pc.y, ro, ro, a0, sw, 1));
    GEN_RAISE(gui__x_arc(gd, c.pc.x, c.pc.y, ri, ri, a0, sw, 1));
    GEN_RAISE(gui__x_ellipse(gd, c.ps.x, c.ps.y, w / 2, w / 2, 1));
    GEN_RAISE(gui__x_ellipse(gd, c.pe.x, c.pe.y, w / 2, w / 2, 1));
    return E_OK;
}

/* Draws each part of a broken feature with the same arguments and frees
 * the parts. */
int draw_parts(int edt_num, int gd, dml_f_struc *parts, int num, const mat_trans_struc *trans, int width_mode,
               int polarity_mode, int colour)
{
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = edt__gdisp_draw_feat(edt_num, gd, &parts[i], trans, width_mode, polarity_mode, colour);
    if (L_PTR(parts)) {
        dml__f_arr_free(parts, num);
        GEN_FREE(parts);
    }
    GEN_RAISE(status);
    return E_OK;
}

/* A special symbol named as a square rectangle: its side, else 0. */
int square_side(const dml_f_struc *f)
{
    char name[LEN_NAME + 1] = "";
    int units = 0, lyrid = NULL_DID;
    dml_data_arg arg = DML_ARG("name", name);
    /* a feature's symbol is the symbol's own layer; a symbol entity names it */
    if (IS_FSYM(f->sym))
        lyrid = f->sym;
    if (dml__data_get(f->sym, &arg, 1) != E_OK ||
        (lyrid == NULL_DID && dml__fsym_sym_lyr(f->sym, &lyrid) != E_OK) ||
        dml__data_lyr_units(lyrid, &units) != E_OK)
        return -1;
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    if (dml__fsymlib_name_to_struc(name, units, &s) != E_OK)
        return 0;
    if (s.type == DML_FSYMLIB_TYPE_RECT && s.u.rect.width == s.u.rect.height && s.u.rect.width > 0)
        return s.u.rect.width;
    if (s.type == DML_FSYMLIB_TYPE_SQUARE && s.u.square.size > 0)
        return s.u.square.size;
    return 0;
}
} // namespace

/* ---- plane colours and roles ---- */

/* edt__gdisp_set_plane_colors
 *     The eight plane colours from eight rrggbb values, or the built-in ones
 *     for a null table; handed to the drawing layer. */
int edt__gdisp_set_plane_colors(const void *table)
{
    const int *t = L_PTR(table) ? static_cast<const int *>(table) : builtin_colors;
    for (int i = 0; i < 8; i++)
        plane_colors[i] = t[i];
    GEN_RAISE(gui__x_set_plane_colors(plane_colors, 8));
    return E_OK;
}

int edt__gdisp_get_plane_colors(int rrggbb[8])
{
    GEN_ASSERT((L_PTR(rrggbb)), EDT_GDISP_STATUS_ARG);
    for (int i = 0; i < 8; i++)
        rrggbb[i] = plane_colors[i];
    return E_OK;
}

int edt__gdisp_get_plane_color(int index, int *color)
{
    GEN_ASSERT((L_PTR(color) && index >= 0 && index < 8), EDT_GDISP_STATUS_ARG);
    *color = plane_colors[index];
    return E_OK;
}

/* edt__gdisp_plane_index, edt__gdisp_plane_mask
 *     The pixel of a role: 1 << (role - 1), 0 for role 0; roles 0 to 31. */
int edt__gdisp_plane_index(int role, int *out)
{
    GEN_ASSERT((L_PTR(out) && role >= 0 && role <= 31), EDT_GDISP_STATUS_ARG);
    *out = role == 0 ? 0 : (int)(1u << (role - 1));
    return E_OK;
}

int edt__gdisp_plane_mask(int role, int *out)
{
    return edt__gdisp_plane_index(role, out);
}

int edt__gdisp_gd_set_fg(int gd, int pixel)
{
    fg_is_rb = pixel == 64;
    GEN_RAISE(gui__x_set_plane(gd, pixel));
    GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    return E_OK;
}

int edt__gdisp_fg_is_rb(void)
{
    return fg_is_rb;
}

int edt__gdisp_set_fg_role(int gd, int role)
{
    if (gd == -1)
        return E_OK;
    int pixel = 0;
    GEN_RAISE(edt__gdisp_plane_index(role, &pixel));
    GEN_RAISE(edt__gdisp_gd_set_fg(gd, pixel));
    return E_OK;
}

int edt__gdisp_gd_clear(int gd)
{
    if (gd == -1)
        return E_OK;
    GEN_RAISE(gui__x_clear_bg(gd));
    return E_OK;
}

/* ---- negative data ---- */

/* edt__gdisp_load_neg_pixmap
 *     Reads "edt_neg_dim" once and starts the feature renderer, which shares
 *     it (the drawing layer keeps one copy per name and colours). */
int edt__gdisp_load_neg_pixmap(void)
{
    if (neg_loaded)
        return E_OK;
    int width = 0, height = 0;
    neg_pixmap = gui__x_read_pixmap("edt_neg_dim", 0, 999999, &width, &height);
    GEN_ASSERT((neg_pixmap != (void *)nullptr), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(gdm__gdisp_init(nullptr, nullptr));
    neg_loaded = true;
    return E_OK;
}

void *edt__gdisp_neg_pixmap(void)
{
    return neg_pixmap;
}

/* edt__gdisp_set_stipple
 *     Fill pattern and colour index of the next primitive: positive solid in
 *     the colour; negative kind 0 solid erasing, kind 1 the stipple in the
 *     colour, kind 2 as kind 1 when the editor dims negative data, else 0. */
int edt__gdisp_set_stipple(int edt_num, int gd, int colour, int drawing_polarity, int stipple_kind)
{
    if (gd == -1)
        return E_OK;
    int kind = stipple_kind;
    if (drawing_polarity == 1 && kind == 2) {
        edt_struc *edt = rec_of(edt_num);
        GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
        kind = edt->negative_mode == 1 ? 1 : 0;
    }
    GEN_ASSERT(((kind >= 0 && kind <= 2) || (stipple_kind & 0)), EDT_GDISP_STATUS_ARG);
    if (drawing_polarity != 1) {
        GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
        GEN_RAISE(gui__x_set_fg_index(gd, colour));
    } else if (kind == 0) {
        GEN_RAISE(gui__x_set_pattern(gd, 0, nullptr));
        GEN_RAISE(gui__x_set_fg_index(gd, 0));
    } else {
        GEN_RAISE(gui__x_set_pattern(gd, 3, neg_pixmap));
        GEN_RAISE(gui__x_set_fg_index(gd, colour));
    }
    return E_OK;
}

int edt__gdisp_set_cap(int gd, const dml_f_struc *f)
{
    GEN_ASSERT((L_PTR(f)), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(gui__x_set_line_cap(gd, F_SYM_TYPE(f) == DML_F_SYM_SQUARE ? 3 : 2));
    return E_OK;
}

/* ---- single features ---- */

/* edt__gdisp_draw_feat
 *     Draws one feature into one area: a surface by its polygons, a special
 *     symbol named as a square as a square feature, other special symbols and
 *     texts as their broken-out parts, lines, pads and arcs by width mode.
 *     Polarity mode 0 as the feature, 1 erase, 2 visible (negatives always
 *     stippled); colour -1 the role already selected. */
int edt__gdisp_draw_feat(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans, int width_mode,
                         int polarity_mode, int colour)
{
    GEN_ASSERT((L_PTR(f)), EDT_GDISP_STATUS_ARG);
    if (gd == -1)
        return E_OK;
    edt_struc *edt = rec_of(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    if (F_TYPE(f) == DML_F_TYPE_SURFACE)
        return edt__gdisp_draw_surface(edt_num, gd, f, trans, width_mode, polarity_mode, colour);
    if (F_TYPE(f) != DML_F_TYPE_TEXT && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        int side = square_side(f);
        if (side < 0)
            GEN_RAISE(EDT_GDISP_STATUS_ARG);
        if (side > 0) {
            dml_f_struc sq = *f;
            sq.sym = side;
            sq.word = (sq.word & ~(3u << 4)) | ((uint32_t)DML_F_SYM_SQUARE << 4);
            return edt__gdisp_draw_feat(edt_num, gd, &sq, trans, width_mode, polarity_mode, colour);
        }
    }
    if (F_TYPE(f) == DML_F_TYPE_TEXT || F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        dml_f_struc *parts = nullptr;
        int num = 0;
        if (width_mode == 0)
            GEN_RAISE(dml__f_break(f, edt->text_display, &parts, &num));
        else if (F_TYPE(f) == DML_F_TYPE_TEXT)
            GEN_RAISE(dml__f_text_to_lines(f, edt->text_display, &parts, &num));
        else
            GEN_RAISE(dml__ftravel_break_special(f, 1, &parts, &num));
        GEN_RAISE(draw_parts(edt_num, gd, parts, num, trans, width_mode, polarity_mode, colour));
        return E_OK;
    }
    int negative = F_POLARITY(f) ^ (L_PTR(trans) ? (trans->negative & 1) : 0);
    int pol, kind;
    switch (polarity_mode) {
    case 0:
        pol = width_mode == 0 && negative ? 1 : 0;
        kind = 2;
        break;
    case 1:
        pol = 1;
        kind = 0;
        break;
    case 2:
        pol = negative ? 1 : 0;
        kind = 1;
        break;
    default:
        GEN_ASSERT((polarity_mode & 0), EDT_GDISP_STATUS_ARG);
    }
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, colour, pol, kind));
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE: GEN_RAISE(draw_line(gd, f, trans, width_mode)); break;
    case DML_F_TYPE_PAD: GEN_RAISE(draw_pad(gd, f, trans, width_mode)); break;
    case DML_F_TYPE_ARC: GEN_RAISE(draw_arc(gd, f, trans, width_mode)); break;
    default: GEN_ASSERT((F_TYPE(f) & 0), EDT_GDISP_STATUS_ARG);
    }
    return E_OK;
}

/* edt__gdisp_draw_surface
 *     A surface's polygons meeting the view box, each with the drawing
 *     polarity and stipple of its kind; filled surfaces with a hole or a fill
 *     pattern go through a contour mask. */
int edt__gdisp_draw_surface(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans,
                            int width_mode, int polarity_mode, int colour)
{
    GEN_ASSERT((L_PTR(f)), EDT_GDISP_STATUS_ARG);
    if (gd == -1)
        return E_OK;
    edt_struc *edt = rec_of(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((polarity_mode >= 0 && polarity_mode <= 2), EDT_GDISP_STATUS_ARG);
    mat_cont_struc *cont = F_SURFACE_CONT(f);
    if (!L_PTR(cont))
        return E_OK;
    /* a whole contour, or the lone polygon a turned symbol's shape becomes */
    int start = 0, end = 0;
    if (C_LEGAL_CONT(cont)) {
        start = MAT_CONT_CONT_HDR_NUM;
        end = C_HDR_NREC(cont);
    } else if (C_TYPE(&cont[0]) == MAT_CONT_TYPE_POLY) {
        end = MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(cont);
    } else {
        return E_OK;
    }
    bool full = width_mode == 0;
    int negative = F_POLARITY(f) ^ (L_PTR(trans) ? (trans->negative & 1) : 0);
    bool dim = edt->negative_mode == 1;
    bool holes = false;
    for (int r = start; r < end; r += MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(&cont[r]))
        holes |= C_TYPE(&cont[r]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&cont[r]);
    bool pattern = f->sym != 0;
    bool mask = full && (holes || pattern);
    bool mask_full = polarity_mode == 1 || (negative && !dim && polarity_mode == 0);
    /* (polarity, kind) of islands and holes; polarity 2 positive */
    int isl[2], hol[2];
    if (!full) {
        isl[0] = hol[0] = polarity_mode == 1 ? 1 : 2;
        isl[1] = hol[1] = polarity_mode == 1 ? 0 : 2;
    } else if (polarity_mode == 1) {
        isl[0] = 1, isl[1] = 0, hol[0] = 2, hol[1] = 0;
    } else if (!negative) {
        isl[0] = 2, isl[1] = 2, hol[0] = 1, hol[1] = 0;
    } else if (polarity_mode == 2) {
        isl[0] = 1, isl[1] = 1, hol[0] = 1, hol[1] = 0;
    } else if (dim) {
        isl[0] = 1, isl[1] = 2, hol[0] = 1, hol[1] = 0;
    } else {
        isl[0] = 1, isl[1] = 2, hol[0] = 2, hol[1] = 0;
    }
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    double ratio = 0;
    GEN_RAISE(gui__x_get_ratio(gd, &ratio));
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    if (mask) {
        mat_limits_struc sb = start > 0 ? cont[1].e.lim.box : C_POLY_LIMITS(cont);
        if (L_PTR(trans))
            mat__trans_limits(&sb, trans);
        const int sbox[4] = {sb.x_min, sb.y_min, sb.x_max, sb.y_max};
        GEN_RAISE(gui__x_contour_begin_box(gd, !mask_full, sbox));
    }
    mat_point_struc *pts = nullptr;
    int num = 0, alloc = 0, status = E_OK;
    for (int r = start; r < end && status == E_OK; r += MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(&cont[r])) {
        mat_cont_struc *poly = &cont[r];
        if (C_TYPE(poly) != MAT_CONT_TYPE_POLY)
            break;
        mat_limits_struc pb = C_POLY_LIMITS(poly);
        if (L_PTR(trans))
            mat__trans_limits(&pb, trans);
        if (pb.x_max < box[0] || pb.x_min > box[2] || pb.y_max < box[1] || pb.y_min > box[3])
            continue;
        const int *pk = C_POLY_ISLAND(poly) ? isl : hol;
        status = edt__gdisp_set_stipple(edt_num, gd, colour, pk[0], pk[1]);
        if (status == E_OK)
            status = mat__poly_to_points(poly, 1, const_cast<mat_trans_struc *>(trans), ratio, &pts, &num, &alloc);
        if (status != E_OK || num <= 0)
            continue;
        if (full && pattern) {
            status = gui__x_set_pattern(gd, 3, (void *)(intptr_t)f->sym);
            if (status == E_OK)
                status = gui__x_poly(gd, pts, num, 2);
            if (status == E_OK)
                status = gui__x_set_pattern(gd, 0, nullptr);
            if (status == E_OK)
                status = gui__x_set_line_width_win(gd, 2);
            if (status == E_OK)
                status = gui__x_poly(gd, pts, num, 1);
            if (status == E_OK)
                status = gui__x_set_line_width(gd, 0);
        } else {
            status = gui__x_poly(gd, pts, num, full ? 2 : 1);
        }
    }
    if (L_PTR(pts))
        GEN_FREE(pts);
    if (mask) {
        int closed = gui__x_contour_end(gd);
        if (status == E_OK)
            status = closed;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the selection ---- */

/* edt__gdisp_draw_selected_gd
 *     Role 6 of one area: the selected features of every shown layer (all
 *     layers when the selection shows on all), negatives stippled. */
int edt__gdisp_draw_selected_gd(int edt_num, int gd)
{
    edt_struc *edt = rec_of(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    if (gd == -1)
        return E_OK;
    GEN_RAISE(gui__x_clear_plane(gd, EDT_ROLE_SELECT));
    int pixel = 0;
    GEN_RAISE(edt__gdisp_plane_index(EDT_ROLE_SELECT, &pixel));
    for (int i = 0; i < edt->num_lyrs; i++) {
        int lyrid = edt->lyrs[i].lyrid;
        bool shown = false;
        for (int s = 0; s < edt->max_disp_lyrs && s < EDT_MAX_DISP_LYRS && !shown; s++)
            shown = edt->disp_lyr[s] == lyrid;
        if (!shown || !IS_LYR(lyrid))
            continue;
        int num_sel = 0;
        if (dml__f_num_select(lyrid, &num_sel) != E_OK || num_sel <= 0)
            continue;
        int interrupted = 0;
        GEN_RAISE(gdm__gdisp_draw_lyr(gd, lyrid, 1, nullptr, nullptr, edt->width_mode, nullptr, 1.0, 1.0, 0, 0, 2,
                                      pixel, 0, 0, edt->text_display, 1, &interrupted));
        if (interrupted)
            break;
        /* the extension marks among the selected features */
        GEN_RAISE(edt__dim_draw_ext(edt_num, lyrid, gd, EDT_ROLE_SELECT, 1, nullptr, 2));
    }
    GEN_RAISE(gui__x_set_fg_index(gd, -1));
    return E_OK;
}

/* edt__gdisp_draw_selected_lyr
 *     Adds the selected features of one layer to role 6 of every drawing
 *     area of the editor, inside a window (none: the whole view) and in a
 *     polarity mode; while the editor's drawing is off only a redraw is
 *     marked. */
int edt__gdisp_draw_selected_lyr(int edt_num, int lyrid, const mat_limits_struc *limits, int polarity_mode)
{
    edt_struc *edt = rec_of(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((polarity_mode >= 0 && polarity_mode <= 2), EDT_GDISP_STATUS_ARG);
    if (!edt->draw_enabled) {
        edt->redraw_pending = 1;
        return E_OK;
    }
    int num_sel = 0;
    GEN_RAISE(dml__f_num_select(lyrid, &num_sel));
    if (num_sel <= 0)
        return E_OK;
    int pixel = 0;
    GEN_RAISE(edt__gdisp_plane_index(EDT_ROLE_SELECT, &pixel));
    for (int a = 0; a < EDT_MAX_DA; a++) {
        int gd = edt->main_da[a].gd;
        if (gd == -1)
            continue;
        int interrupted = 0;
        GEN_RAISE(gdm__gdisp_draw_lyr(gd, lyrid, 1, nullptr, limits, edt->width_mode, nullptr, 1.0, 1.0, 0, 0,
                                      polarity_mode, pixel, 0, 0, edt->text_display, 1, &interrupted));
        GEN_RAISE(gui__x_set_fg_index(gd, -1));
        if (interrupted)
            break;
    }
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__gdisp_draw_selected
 *     Redraws role 6 in every drawing area of the editor, then the flow
 *     direction popup's view, or only marks a redraw pending while its
 *     drawing is off. */
int edt__gdisp_draw_selected(int edt_num)
{
    edt_struc *edt = rec_of(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDISP_STATUS_ARG);
    if (!edt->draw_enabled) {
        edt->redraw_pending = 1;
        return E_OK;
    }
    for (int a = 0; a < EDT_MAX_DA; a++)
        if (edt->main_da[a].gd != -1)
            GEN_RAISE(gui__x_clear_plane(edt->main_da[a].gd, EDT_ROLE_SELECT));
    for (int a = 0; a < EDT_MAX_DA; a++)
        if (edt->main_da[a].gd != -1)
            GEN_RAISE(edt__gdisp_draw_selected_gd(edt_num, edt->main_da[a].gd));
    GEN_RAISE(edt__stp_flow_draw(edt_num));
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt_dim.cpp
 *     The dimension tool's state in the editor record and the drawing of the
 *     dimensions of every displayed layer: each dimension laid out from its
 *     two features, its value rounded to the editor's precision, its texts
 *     kept apart within a layer; then the layer's extension points and lines
 *     with their numbers. Dimensions show only in the main drawing area, on
 *     the item plane, while "display_dim" is yes. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

const double TOL = 1e-6;
const double DEG = 57.29577951308232;

int last_dim_relid = -1;
int dims_marked = 0;

/* The crossings of an extension line's segment with the view; made on
 * first use, never freed. */
mat_ip_struc ext_ip;
bool ext_ip_made = false;

edt_struc *in_use(int edt_num)
{
    return edt__data_rec(edt_num);
}

bool main_area(const edt_struc *edt, int gd)
{
    return gd >= 0 && gd == edt->main_da[0].gd;
}

/* Text clipping, line cap, style and width of the dimensions. */
int pen_on(int gd, bool style)
{
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(gui__x_set_line_cap(gd, 2));
    if (style)
        GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    return E_OK;
}

/* The crossings of the infinite line through P and Q with a view box
 * {x_min, y_min, x_max, y_max}: 0 or 2 points (a touched corner counts as
 * none). */
int line_box(double px, double py, double qx, double qy, const int box[4], double pts[4])
{
    const double dx = qx - px, dy = qy - py;
    if (std::fabs(dx) <= TOL && std::fabs(dy) <= TOL)
        return 0;
    double t0 = -1e300, t1 = 1e300;
    const double p[2] = {px, py}, d[2] = {dx, dy}, lo[2] = {(double)box[0], (double)box[1]},
                 hi[2] = {(double)box[2], (double)box[3]};
    for (int a = 0; a < 2; a++) {
        if (std::fabs(d[a]) <= TOL) {
            if (p[a] < lo[a] || p[a] > hi[a])
                return 0;
            continue;
        }
        const double u = (lo[a] - p[a]) / d[a], v = (hi[a] - p[a]) / d[a];
        t0 = std::max(t0, std::min(u, v));
        t1 = std::min(t1, std::max(u, v));
    }
    if (t0 >= t1)
        return 0;
    pts[0] = px + t0 * dx;
    pts[1] = py + t0 * dy;
    pts[2] = px + t1 * dx;
    pts[3] = py + t1 * dy;
    return 2;
}

bool strictly_inside(const int box[4], int x, int y)
{
    return x > box[0] && x < box[2] && y > box[1] && y < box[3];
}

/* The target of an extension mark: an area, or the main area as
 * rubber-band items; none when the editor has no main area. */
struct mark_target {
    int edt_num, gd, mode;
    bool rb;
};

int put_line(const mark_target &t, int x1, int y1, int x2, int y2, int style, int width)
{
    edt_rb_line_struc l{x1, y1, x2, y2, 2, style, width};
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = l;
        GEN_RAISE(edt__gdisp_rb_draw(t.edt_num, &rb, t.mode, 1));
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_rb_draw_line(t.edt_num, t.gd, &l, t.mode));
    return E_OK;
}

int mark_of(int edt_num, int gd, int mode, mark_target *t)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    *t = {edt_num, gd, mode, false};
    if (gd == -1) {
        t->gd = edt->main_da[0].gd;
        t->rb = true;
    }
    return E_OK;
}

/* The feature copies of a dimension's two ends, released on every path. */
struct dim_feats {
    dml_f_struc src{}, dst{};
    bool have_src = false, have_dst = false;
    ~dim_feats()
    {
        if (have_src)
            dml__f_arr_free(&src, 1);
        if (have_dst)
            dml__f_arr_free(&dst, 1);
    }
};

int draw_one_do(int edt_num, edt_struc *edt, int relid, int gd, rel_elem *re, int mode, dim_box_list *box_list)
{
    if (R_TYPE(re) != DML_REL_TYPE_DIM)
        return E_OK;
    int valid = 0;
    GEN_RAISE(edt__dim_valid(relid, re, &valid));
    if (!valid)
        return E_OK;
    dim_feats fs;
    int smode = 0, dmode = 0;
    GEN_RAISE(edt__dim_ref_feat(relid, &re->dim.src, &fs.src, &smode));
    fs.have_src = true;
    GEN_RAISE(edt__dim_ref_feat(relid, &re->dim.dst, &fs.dst, &dmode));
    fs.have_dst = true;
    edt_dim_struc &dim = edt->g.dim;
    if (dim.symbol_filter == 1 && re->dim.is_special == 1)
        return E_OK;

    const grp_prm *prm = &re->grp.prm;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, xs = 0, ys = 0, xe = 0, ye = 0, tx = 0, ty = 0;
    double line_angle = 0;
    GEN_RAISE(edt__dim_dist_layout(edt_num, gd, &fs.src, &fs.dst, smode, dmode, re->dim.dx, re->dim.dy, re->dim.angle,
                                   &re->grp.dim_x, &re->grp.dim_y, prm, &x1, &y1, &x2, &y2, &xs, &ys, &xe, &ye, &tx,
                                   &ty, &line_angle));
    int visible = 0;
    GEN_RAISE(edt__dim_visible(edt_num, gd, x1, y1, x2, y2, xs, ys, xe, ye, re->grp.dim_x, re->grp.dim_y, &visible));

    char num_text[400] = "";
    const bool with_number = tx != EDT_DIM_UNPLACED || ty != EDT_DIM_UNPLACED;
    if (with_number) {
        rel_elem first{};
        GEN_RAISE(dml__rel_chain_first(relid, re, &first));
        char dx_buf[LEN_PATH + 1] = "", dy_buf[LEN_PATH + 1] = "";
        char text[200];
        int vx = first.dim.dx, vy = first.dim.dy;
        GEN_RAISE(edt__dim_round(edt_num, 1, &vx));
        GEN_RAISE(edt__dim_round(edt_num, 1, &vy));
        GEN_RAISE(edt__size_to_s_inchmm(edt_num, vx, 1, dx_buf));
        GEN_RAISE(edt__size_to_s_inchmm(edt_num, vy, 1, dy_buf));
        const char *dx_text = dx_buf, *dy_text = dy_buf;
        // clang-format off
        if (!GEN_CHECK(STRLEN(dx_text) <= (sizeof(text)-1)))
            dx_buf[sizeof(text) - 1] = '\0';
        // clang-format on
        // clang-format off
        if (!GEN_CHECK(STRLEN(dy_text) <= (sizeof(text)-1)))
            dy_buf[sizeof(text) - 1] = '\0';
        // clang-format on
        if (first.dim.dx == 0)
            std::snprintf(num_text, sizeof(num_text), "%s", dy_buf);
        else if (first.dim.dy == 0)
            std::snprintf(num_text, sizeof(num_text), "%s", dx_buf);
        else
            std::snprintf(num_text, sizeof(num_text), "%s,%s", dx_buf, dy_buf);
    }
    GEN_RAISE(edt__dim_draw_dist(edt_num, relid, gd, mode, &re->grp.dim_x, &re->grp.dim_y, re->dim.dx, re->dim.dy, prm,
                                 x1, y1, x2, y2, xs, ys, xe, ye, tx, ty, line_angle, with_number ? num_text : nullptr,
                                 dim.filter, box_list, visible));
    if (!(dim.filter & EDT_DIM_FILTER_ANG)) {
        last_dim_relid = relid;
        return E_OK;
    }
    int xc = 0, yc = 0, cw = 0, legal = 0;
    GEN_RAISE(edt__dim_ang_layout(edt_num, &fs.src, &fs.dst, smode, dmode, re->dim.dx, re->dim.dy, re->dim.angle,
                                  &re->grp.ang_x, &re->grp.ang_y, prm, re->dim.linetype, &xc, &yc, &x1, &y1, &xs, &ys,
                                  &xe, &ye, &cw, &legal));
    if (!legal)
        x1 = xs = xe = xc, y1 = ys = ye = yc;
    GEN_RAISE(edt__dim_visible(edt_num, gd, xc, yc, x1, y1, xs, ys, xe, ye, re->grp.ang_x, re->grp.ang_y, &visible));
    if (!visible)
        return E_OK;
    if (legal)
        GEN_RAISE(edt__dim_draw_ang(edt_num, gd, mode, re->grp.ang_x, re->grp.ang_y, re->dim.angle, prm, xc, yc, x1, y1,
                                    xs, ys, xe, ye, cw, box_list));
    last_dim_relid = relid;
    return E_OK;
}

} // namespace

/* ---- tool state ---- */

int edt__dim_bad(const char *what, const char *file, int line)
{
    gen__log_report("INTERNAL", "(%s) at %s %d\n", what, file, line);
    gen__err_sound();
    return EDT_DIM_STATUS_ARG;
}

/* edt__dim_state_init
 *     The values the tool state takes when an editor is made: dimensions
 *     drawn with every display filter bit, five decimals, the font ".tmr10",
 *     no popups. */
int edt__dim_state_init(edt_dim_struc *dim)
{
    GEN_ASSERT(L_PTR(dim), EDT_DIM_STATUS_ARG);
    dim->dimdisp_mode = 0;
    dim->page_num = -1;
    dim->sym_type = dim->sym = -1;
    dim->sym_popup = -1;
    dim->filter = 255;
    dim->precision = 4;
    /* a replayed command may add dimensions before the popup was ever
     * opened: they take the popup's font */
    std::snprintf(dim->grp_prm.font_spec, sizeof(dim->grp_prm.font_spec), "%.9s", ".tmr10");
    return E_OK;
}

/* edt__dim_work_rel
 *     The editor's work layer, read when needed, and its relation entity. */
int edt__dim_work_rel(int edt_num, int *lyrid_p, int *relid_p)
{
    GEN_ASSERT(L_PTR(lyrid_p) && L_PTR(relid_p), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 1, &lyrid));
    if (lyrid == NULL_DID)
        return EDT_DIM_STATUS_NO_WORK;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    GEN_ASSERT(relid != NULL_DID, EDT_DIM_STATUS_ARG);
    *lyrid_p = lyrid;
    *relid_p = relid;
    return E_OK;
}

/* edt__dim_undo_save
 *     Action 0 saves the relation entity for undo; another action saves its
 *     layer with a one-entry feature list. */
int edt__dim_undo_save(int edt_num, int relid, int undo_id, int action, int index)
{
    /* the undo store's change descriptor: kind 0 none, 2 a feature list */
    struct {
        int32_t kind;
        void *data;
    } desc = {0, nullptr};
    if (action == 0) {
        GEN_RAISE(dml__data_undo_save(relid, edt_num, undo_id, 0, &desc));
        return E_OK;
    }
    int lyrid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &arg, 1));
    int one = index;
    ind_str list = {&one, 1, 1};
    desc = {2, &list};
    GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, action, &desc));
    return E_OK;
}

/* ---- drawing ---- */

int edt__dim_draw(int edt_num, int gd, int plane_mask, int color_index, const mat_limits_struc *limits, int mode)
{
    dims_marked = 0;
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    if (edt->g.dim.dimdisp_mode != 0 || !main_area(edt, gd))
        return E_OK;
    GEN_RAISE(edt__gdisp_gd_set_fg(gd, plane_mask));
    int v[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, v));
    if (L_PTR(limits)) {
        const mat_limits_struc view{v[0], v[1], v[2], v[3]};
        mat_limits_struc common{};
        int overlap = 0;
        GEN_RAISE(edt__dim_box_and(limits, &view, &common, &overlap));
        if (!overlap)
            return E_OK;
    }
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, color_index, mode, 0));
    for (int k = 0; k < edt->max_disp_lyrs && k < EDT_MAX_DISP_LYRS; k++) {
        const int lyrid = edt->disp_lyr[k];
        if (lyrid == NULL_DID)
            continue;
        GEN_RAISE(edt__dim_draw_lyr(edt_num, lyrid, gd, mode));
        GEN_RAISE(edt__dim_draw_ext(edt_num, lyrid, gd, -1, 0, nullptr, mode));
    }
    return E_OK;
}

int edt__dim_draw_slot(int edt_num, int, int, int, int)
{
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__dim_draw_lyr
 *     The dimensions of one layer in array order; their texts are kept
 *     apart through one box register for the layer. The records are read
 *     one by one as they stand: a dimension whose feature is gone is left
 *     out of the drawing, not refused. */
int edt__dim_draw_lyr(int edt_num, int lyrid, int gd, int mode)
{
    edt_struc *edt = in_use(edt_num);
    if (edt == nullptr || !main_area(edt, gd))
        return E_OK;
    GEN_RAISE(pen_on(gd, true));
    int relid = NULL_DID, num = 0;
    int status = dml__rel_lyr_relid(lyrid, &relid);
    if (status == E_OK && relid != NULL_DID)
        status = dml__rel_num(relid, &num);
    dim_box_list boxes{};
    for (int i = 0; status == E_OK && i < num; i++) {
        rel_elem re{};
        status = dml__rel_get_elem(relid, i, &re);
        if (status == E_OK && !R_DELETE(&re))
            status = edt__dim_draw_one(edt_num, relid, gd, &re, mode, &boxes);
    }
    edt__dim_box_list_free(&boxes);
    const int off = gui__x_set_tclip(gd, 0);
    GEN_RAISE(status);
    GEN_RAISE(off);
    return E_OK;
}

int edt__dim_draw_one(int edt_num, int relid, int gd, rel_elem *re, int mode, dim_box_list *box_list)
{
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt) && L_PTR (re), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_RAISE(draw_one_do(edt_num, edt, relid, gd, re, mode, box_list));
    return E_OK;
}

/* edt__dim_draw_ext
 *     The extension points and lines of a layer's features. */
int edt__dim_draw_ext(int edt_num, int lyrid, int gd, int role, int which, const ind_str *feature_filter, int mode)
{
    edt_struc *edt = in_use(edt_num);
    if (edt == nullptr || !main_area(edt, gd))
        return E_OK;
    GEN_RAISE(pen_on(gd, false));
    if (role >= 0)
        GEN_RAISE(edt__gdisp_set_fg_role(gd, role));
    int status = E_OK, cnum = 0, ind = -1;
    while (status == E_OK && dml__f_next_ind(lyrid, which, &cnum, feature_filter, &ind)) {
        int ext = DML_ATR_EXTENDED_NONE;
        status = dml__fatr_get_extended(lyrid, ind, &ext);
        if (status != E_OK || ext == DML_ATR_EXTENDED_NONE || ext == DML_ATR_EXTENDED_HIDE)
            continue;
        dml_f_struc f{};
        status = dml__f_get(lyrid, ind, &f, __FILE__, __LINE__);
        if (status != E_OK)
            break;
        status = edt__dim_draw_f_ext(edt_num, gd, &f, mode, 0, lyrid);
        dml__f_arr_free(&f, 1);
    }
    const int off = gui__x_set_tclip(gd, 0);
    GEN_RAISE(status);
    GEN_RAISE(off);
    return E_OK;
}

/* edt__dim_draw_feat
 *     The dimensions whose source or destination is one feature, on the
 *     plane of a drawing role, as a single-feature edit draws them. */
int edt__dim_draw_feat(int edt_num, int lyrid, int feat_ind, int role, int mode, int color_index)
{
    edt_struc *edt = in_use(edt_num);
    if (edt == nullptr)
        return E_OK;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    const int gd = edt->main_da[0].gd;
    if (relid == NULL_DID || gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_set_fg_role(gd, role));
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, color_index, mode, 0));
    GEN_RAISE(pen_on(gd, true));
    int num = 0;
    int status = dml__rel_num(relid, &num);
    for (int i = 0; status == E_OK && i < num; i++) {
        rel_elem re{};
        status = dml__rel_get_elem(relid, i, &re);
        if (status != E_OK || R_DELETE(&re) || R_TYPE(&re) != DML_REL_TYPE_DIM)
            continue;
        if (re.dim.src.index == feat_ind || re.dim.dst.index == feat_ind)
            status = edt__dim_draw_one(edt_num, relid, gd, &re, mode, nullptr);
    }
    const int off = gui__x_set_tclip(gd, 0);
    GEN_RAISE(status);
    GEN_RAISE(off);
    return E_OK;
}

/* edt__dim_draw_f_ext
 *     One extension mark: a pad as a point, a line as a line, when forced
 *     or when the display filter shows that kind. */
int edt__dim_draw_f_ext(int edt_num, int gd, const dml_f_struc *f_ext, int mode, int force, int lyrid)
{
    GEN_ASSERT(L_PTR(f_ext), EDT_DIM_STATUS_ARG);
    edt_struc *edt = in_use(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), EDT_DIM_STATUS_ARG);
    // clang-format on
    const int filter = edt->g.dim.filter;
    if (F_TYPE(f_ext) == DML_F_TYPE_PAD && (force || (filter & EDT_DIM_FILTER_POINT)))
        GEN_RAISE(edt__dim_draw_ext_point(edt_num, gd, f_ext, mode, lyrid));
    else if (F_TYPE(f_ext) == DML_F_TYPE_LINE && (force || (filter & EDT_DIM_FILTER_LINE)))
        GEN_RAISE(edt__dim_draw_ext_line(edt_num, gd, f_ext, mode, lyrid));
    return E_OK;
}

/* edt__dim_draw_ext_point
 *     A cross of 5 pixels each way around the pad's centre labelled "P%d";
 *     zoomed in so far that 5 pixels exceed 0.1 inch, a smaller cross in a
 *     smaller font, none when one pixel does. */
int edt__dim_draw_ext_point(int edt_num, int gd, const dml_f_struc *f, int mode, int lyrid)
{
    GEN_ASSERT(L_PTR(f), EDT_DIM_STATUS_ARG);
    mark_target t{};
    GEN_RAISE(mark_of(edt_num, gd, mode, &t));
    if (t.gd < 0)
        return E_OK;
    int d = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(t.gd, 5, &d));
    bool small = false;
    if (d > 1016000) {
        const int n = 5 * (101600000 / d) / 100;
        if (n < 1)
            return E_OK;
        GEN_RAISE(edt__gdisp_pixels_to_world(t.gd, n, &d));
        small = true;
    }
    const int x = f->f.pad.x, y = f->f.pad.y;
    GEN_RAISE(put_line(t, x - d, y + d, x + d, y - d, 0, 1));
    GEN_RAISE(put_line(t, x - d, y - d, x + d, y + d, 0, 1));
    /* a point of the construction preview (a new point, a bare point or a
     * feature without a number) shows its cross only */
    int num = DML_ATR_EXTENDED_NONE;
    if (F_IND(f) >= 0)
        GEN_RAISE(dml__fatr_get_extended(lyrid, F_IND(f), &num));
    if (num == DML_ATR_EXTENDED_NONE || num == DML_ATR_EXTENDED_HIDE)
        return E_OK;
    char label[32];
    std::snprintf(label, sizeof(label), "P%d", num);
    edt_rb_text_struc tx{x + d, y, 0, 1, label, small ? "cbr10" : "cbr14"}; /* transparent over the plane */
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_TEXT;
        rb.u.text = tx;
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    } else {
        GEN_RAISE(edt__gdisp_rb_draw_text(edt_num, t.gd, &tx, mode));
    }
    return E_OK;
}

/* edt__dim_draw_ext_line
 *     The infinite line through a line feature from border to border of the
 *     view, dashed and three pixels wide, labelled "L%d" at the middle of
 *     the segment's visible part (no label when the segment itself lies
 *     outside the view). */
int edt__dim_draw_ext_line(int edt_num, int gd, const dml_f_struc *f, int mode, int lyrid)
{
    GEN_ASSERT(L_PTR(f), EDT_DIM_STATUS_ARG);
    if (!ext_ip_made) {
        GEN_RAISE(mat__int_init(&ext_ip, 10));
        ext_ip_made = true;
    }
    mark_target t{};
    GEN_RAISE(mark_of(edt_num, gd, mode, &t));
    if (t.gd < 0)
        return E_OK;
    edt_struc *edt = in_use(edt_num);
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(t.gd, box));
    const int x1 = f->f.line.xs, y1 = f->f.line.ys, x2 = f->f.line.xe, y2 = f->f.line.ye;
    double pts[4] = {0, 0, 0, 0};
    if (line_box(x1, y1, x2, y2, box, pts) == 0)
        return E_OK;
    GEN_RAISE(put_line(t, (int)pts[0], (int)pts[1], (int)pts[2], (int)pts[3], 2, 3));

    /* a line of the construction preview (a new line or a feature without
     * a number) shows its line only */
    int num = DML_ATR_EXTENDED_NONE;
    if (F_IND(f) >= 0)
        GEN_RAISE(dml__fatr_get_extended(lyrid, F_IND(f), &num));
    if (num == DML_ATR_EXTENDED_NONE || num == DML_ATR_EXTENDED_HIDE)
        return E_OK;
    char label[32];
    std::snprintf(label, sizeof(label), "L%d", num);
    const double ddx = (double)x2 - x1, ddy = (double)y2 - y1;
    const double a = std::fabs(ddx) <= TOL && std::fabs(ddy) <= TOL ? 0 : std::fabs(std::atan2(ddy, ddx) * DEG);
    const int quarters = std::fabs(a - 90) <= TOL ? 3 : 0;

    mat_seg_struc seg{{x1, y1}, {x2, y2}};
    mat_rect_struc rect{{box[0], box[1]}, box[2] - box[0], box[3] - box[1]};
    GEN_RAISE(mat__int_seg_rect(&seg, &rect, &ext_ip, 0));
    int lx = 0, ly = 0;
    if (ext_ip.num == 2) {
        lx = (int)(ext_ip.pt[0].x + ((double)ext_ip.pt[1].x - ext_ip.pt[0].x) * 0.5);
        ly = (int)(ext_ip.pt[0].y + ((double)ext_ip.pt[1].y - ext_ip.pt[0].y) * 0.5);
    } else if (ext_ip.num == 1) {
        const bool first = strictly_inside(box, x1, y1);
        const int ex = first ? x1 : x2, ey = first ? y1 : y2;
        lx = (int)(ext_ip.pt[0].x + ((double)ex - ext_ip.pt[0].x) * 0.5);
        ly = (int)(ext_ip.pt[0].y + ((double)ey - ext_ip.pt[0].y) * 0.5);
    } else if (ext_ip.num == 0) {
        if (!strictly_inside(box, x1, y1))
            return E_OK;
        lx = (int)(x1 + ddx * 0.5);
        ly = (int)(y1 + ddy * 0.5);
    } else {
        GEN_ASSERT(ext_ip.num == 0, EDT_DIM_STATUS_ARG);
    }

    int jobid = NULL_DID, size = 0, two = 0;
    dml_data_arg job_arg = DML_ARG("parent", &jobid);
    GEN_RAISE(dml__data_get(edt->stpid, &job_arg, 1));
    GEN_RAISE(edt__gdisp_pixels_to_world(t.gd, 12, &size));
    GEN_RAISE(edt__gdisp_pixels_to_world(t.gd, 2, &two));
    dml_f_struc text{};
    if (dml__f_text_make(jobid, &text, -1, "standard", lx, ly, size, size, (float)(two * 8.2021e-6), label, 0, quarters,
                         0, -1, 1) != E_OK)
        return E_OK;
    int status = E_OK;
    if (t.rb) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_F;
        rb.u.f = text;
        status = edt__gdisp_rb_draw(edt_num, &rb, mode, 0);
    } else {
        status = edt__gdisp_rb_draw_f(edt_num, t.gd, &text, mode, 0);
    }
    dml__f_arr_free(&text, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the text-box register, rounding, visibility ---- */

int edt__dim_box_reserve(int xmin, int xmax, int ymin, int ymax, dim_box_list *box_list, int *overlap)
{
    GEN_ASSERT(L_PTR(box_list) && L_PTR(overlap), EDT_DIM_STATUS_ARG);
    *overlap = 0;
    auto meets = [](int lo, int hi, int olo, int ohi) {
        return (lo >= olo && lo <= ohi) || (hi >= olo && hi <= ohi) || (lo <= olo && hi >= ohi);
    };
    for (int i = 0; i < box_list->num; i++) {
        const dim_box &b = box_list->box[i];
        if (meets(xmin, xmax, b.xmin, b.xmax) && meets(ymin, ymax, b.ymin, b.ymax)) {
            *overlap = 1;
            return E_OK;
        }
    }
    if (box_list->num >= box_list->alloc) {
        int step = box_list->alloc * 2;
        step = step < 20 ? 20 : step > 1000000 ? 1000000 : step;
        void *_new_buf = GEN_REALLOC(box_list->box, sizeof(dim_box) * (size_t)(box_list->alloc + step));
        GEN_ASSERT(L_PTR(_new_buf), EDT_DIM_STATUS_ARG);
        box_list->box = (dim_box *)_new_buf;
        box_list->alloc += step;
    }
    box_list->box[box_list->num++] = {xmin, xmax, ymin, ymax};
    return E_OK;
}

void edt__dim_box_list_free(dim_box_list *box_list)
{
    if (!L_PTR(box_list))
        return;
    if (L_PTR(box_list->box))
        GEN_FREE(box_list->box);
    *box_list = {};
}

int edt__dim_round(int edt_num, int units, int *distance)
{
    if (distance == nullptr)
        return E_OK;
    edt_struc *edt = in_use(edt_num);
    int *dist = distance;
    // clang-format off
    GEN_ASSERT(L_PTR (edt) && L_PTR (dist), EDT_DIM_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(edt->g.dim.precision >= 0, EDT_DIM_STATUS_ARG);
    double v = 0;
    GEN_RAISE(edt__size_to_inchmm(edt_num, *dist, units, &v));
    long long m = 1;
    for (int i = 0; i <= edt->g.dim.precision && i < 18; i++)
        m *= 10;
    const double mv = (double)m * v;
    const double k = mv < 0 ? -std::floor(-mv + 0.5) : std::floor(mv + 0.5);
    GEN_RAISE(edt__size_from_inchmm(edt_num, k / (double)m, units, dist));
    return E_OK;
}

int edt__dim_visible(int, int gd, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int x5, int y5,
                     int *visible)
{
    GEN_ASSERT(L_PTR(visible), EDT_DIM_STATUS_ARG);
    int v[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, v));
    const int xs[5] = {x1, x2, x3, x4, x5}, ys[5] = {y1, y2, y3, y4, y5};
    const int xmin = *std::min_element(xs, xs + 5), xmax = *std::max_element(xs, xs + 5);
    const int ymin = *std::min_element(ys, ys + 5), ymax = *std::max_element(ys, ys + 5);
    auto meets = [](int lo, int hi, int vlo, int vhi) {
        return (lo >= vlo && lo <= vhi) || (hi >= vlo && hi <= vhi) || (lo <= vlo && hi >= vhi);
    };
    *visible = meets(xmin, xmax, v[0], v[2]) && meets(ymin, ymax, v[1], v[3]) ? 1 : 0;
    return E_OK;
}

int edt__dim_box_and(const mat_limits_struc *box_a, const mat_limits_struc *box_b, mat_limits_struc *box_out,
                     int *overlap)
{
    GEN_ASSERT(L_PTR(box_a) && L_PTR(box_b) && L_PTR(box_out) && L_PTR(overlap), EDT_DIM_STATUS_ARG);
    const mat_limits_struc c{std::max(box_a->x_min, box_b->x_min), std::max(box_a->y_min, box_b->y_min),
                             std::min(box_a->x_max, box_b->x_max), std::min(box_a->y_max, box_b->y_max)};
    if (c.x_max < c.x_min || c.y_max < c.y_min) {
        *overlap = 0;
        return E_OK;
    }
    *overlap = 1;
    *box_out = c;
    return E_OK;
}

/* edt__dim_ref_feat
 *     A copy of the feature one end of a dimension refers to, with its
 *     point mode; the caller frees the copy (dml__f_arr_free). */
int edt__dim_ref_feat(int relid, const rel_f_ref *end, dml_f_struc *feat_out, int *mode_out)
{
    const rel_f_ref *ind_rel = end;
    dml_f_struc *f_rel = feat_out;
    GEN_ASSERT(L_PTR(ind_rel), EDT_DIM_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_rel), EDT_DIM_STATUS_ARG);
    if (end->type != DML_REL_REF_FEAT)
        GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &arg, 1));
    GEN_RAISE(dml__f_get(lyrid, end->index, feat_out, __FILE__, __LINE__));
    if (L_PTR(mode_out))
        *mode_out = end->mode;
    return E_OK;
}

/* edt__dim_valid
 *     Whether both features of a dimension still exist. */
int edt__dim_valid(int relid, const rel_elem *re, int *valid)
{
    const rel_elem *rel = re;
    int *valid_p = valid;
    GEN_ASSERT(L_PTR(rel) && L_PTR(valid_p), EDT_DIM_STATUS_ARG);
    *valid = 0;
    if (re->dim.src.type != DML_REL_REF_FEAT || re->dim.dst.type != DML_REL_REF_FEAT)
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &arg, 1));
    int exists = 0;
    GEN_RAISE(dml__f_exists(lyrid, re->dim.src.index, &exists));
    if (exists)
        GEN_RAISE(dml__f_exists(lyrid, re->dim.dst.index, &exists));
    *valid = exists;
    return E_OK;
}

bool edt__dim_dump_key(int key, int modifiers)
{
    if (last_dim_relid == -1 || (modifiers & 13) != 13 || (key != 'R' && key != 'r'))
        return true;
    dml__rel_print(last_dim_relid);
    return false;
}

/* ---- marks and the display switch ---- */

int edt__dim_mark_changed(void)
{
    dims_marked = 1;
    return E_OK;
}

int edt__dim_marked(void)
{
    return dims_marked;
}

int edt__dim_display_changed(int edt_num, int)
{
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__dim_popup_refresh(edt_num, 0));
    return E_OK;
}

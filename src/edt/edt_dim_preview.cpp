/* edt_dim_preview.cpp
 *     The construction preview of the dimension tool: the source, the
 *     destination and the dimensions being built, or the polyline of the
 *     points to connect, drawn as the editor's rubber-band items from the
 *     tool state and erased before each new drawing. A new rectangle or
 *     slot gets its set of four (a slot of the fifth type five) dimensions. */
#include "edt.h"

#include <cstdio>
#include <cstring>

#define ARG EDT_DIM_STATUS_ARG

namespace
{

/* Feature records built for one drawing, released on every path. */
struct records {
    dml_f_struc f[10]{};
    bool used[10]{};
    ~records()
    {
        for (int i = 0; i < 10; i++)
            if (used[i])
                dml__f_arr_free(&f[i], 1);
    }
};

/* One element record of kind k: a feature of the layer as a rubber-band
 * feature, a point or extension line (or anything for create point) as an
 * extension mark. */
int draw_elem(int edt_num, const edt_dim_struc &dim, int lyrid, const dml_f_struc *f, int k, int mode)
{
    if (k >= EDT_DIM_ELEM_LINE && dim.oper != EDT_DIM_OPER_CREPNT) {
        if (F_IND(f) < 0)
            return E_OK;
        dml_f_struc copy{};
        GEN_RAISE(dml__f_dup(f, &copy, __FILE__, __LINE__));
        edt_rb_struc rb{};
        rb.type = EDT_RB_F;
        rb.u.f = copy;
        const int status = edt__gdisp_rb_draw(edt_num, &rb, mode, 1);
        dml__f_arr_free(&copy, 1);
        GEN_RAISE(status);
        return E_OK;
    }
    GEN_RAISE(edt__dim_draw_f_ext(edt_num, -1, f, mode, 1, lyrid));
    return E_OK;
}

/* The polyline of the points to connect. */
int draw_polyline(int edt_num, const edt_struc *edt, int mode)
{
    const edt_dim_struc &dim = edt->g.dim;
    if (dim.p2p_num_pnts < 2 || !dim.p2p_pnts || edt->main_da[0].gd < 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_set_fg_role(edt->main_da[0].gd, 7));
    for (int i = 0; i + 1 < dim.p2p_num_pnts; i++) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = {
            dim.p2p_pnts[2 * i], dim.p2p_pnts[2 * i + 1], dim.p2p_pnts[2 * i + 2], dim.p2p_pnts[2 * i + 3], 2, 0, 1};
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 1));
    }
    return E_OK;
}

/* One dimension of a set: modes 0, angle 0. */
struct set_dim {
    int from, to; /* record numbers; -1 the source */
    int x, y, orient;
};

} // namespace

/* edt__dim_preview_one
 *     One dimension between two element records: its distance part laid
 *     out (the box may move to a legal place) and drawn, then its angle
 *     part when it has one. */
int edt__dim_preview_one(int edt_num, int mode, int lyrid, const dml_f_struc *src, const dml_f_struc *dst, int src_mode,
                         int dst_mode, int x_val, int y_val, double angle, int linetype, int *box_x, int *box_y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), ARG);
    // clang-format on
    GEN_ASSERT(L_PTR(src) && L_PTR(dst) && L_PTR(box_x) && L_PTR(box_y), ARG);
    edt_dim_struc &dim = edt->g.dim;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    const grp_prm *prm = &dim.grp_prm;
    const int gd = edt->main_da[0].gd;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, xs = 0, ys = 0, xe = 0, ye = 0, tx = EDT_DIM_UNPLACED, ty = EDT_DIM_UNPLACED;
    double line_angle = 0;
    GEN_RAISE(edt__dim_dist_layout(edt_num, gd, src, dst, src_mode, dst_mode, x_val, y_val, angle, box_x, box_y, prm,
                                   &x1, &y1, &x2, &y2, &xs, &ys, &xe, &ye, &tx, &ty, &line_angle));
    char num_text[400] = "";
    const bool with_number = tx != EDT_DIM_UNPLACED || ty != EDT_DIM_UNPLACED;
    if (with_number) {
        char dx_buf[LEN_PATH + 1] = "", dy_buf[LEN_PATH + 1] = "";
        int vx = x_val, vy = y_val;
        GEN_RAISE(edt__dim_round(edt_num, 1, &vx));
        GEN_RAISE(edt__dim_round(edt_num, 1, &vy));
        GEN_RAISE(edt__size_to_s_inchmm(edt_num, vx, 1, dx_buf));
        GEN_RAISE(edt__size_to_s_inchmm(edt_num, vy, 1, dy_buf));
        if (x_val == 0)
            std::snprintf(num_text, sizeof(num_text), "%.199s", dy_buf);
        else if (y_val == 0)
            std::snprintf(num_text, sizeof(num_text), "%.199s", dx_buf);
        else
            std::snprintf(num_text, sizeof(num_text), "%.199s,%.199s", dx_buf, dy_buf);
    }
    GEN_RAISE(edt__dim_draw_dist(edt_num, relid, -1, mode, box_x, box_y, x_val, y_val, prm, x1, y1, x2, y2, xs, ys, xe,
                                 ye, tx, ty, line_angle, with_number ? num_text : nullptr, dim.filter, nullptr, 1));
    int xc = 0, yc = 0, cw = 0, legal = 0;
    GEN_RAISE(edt__dim_ang_layout(edt_num, src, dst, src_mode, dst_mode, x_val, y_val, angle, &dim.ang_x, &dim.ang_y,
                                  prm, linetype, &xc, &yc, &x1, &y1, &xs, &ys, &xe, &ye, &cw, &legal));
    if (legal)
        GEN_RAISE(edt__dim_draw_ang(edt_num, -1, mode, dim.ang_x, dim.ang_y, angle, prm, xc, yc, x1, y1, xs, ys, xe, ye,
                                    cw, nullptr));
    return E_OK;
}

/* edt__dim_preview
 *     Erases the preview and, unless mode is 1, draws it again from the
 *     tool state. Without a work layer nothing happens; a destination that
 *     cannot be built ends the drawing after the source. */
int edt__dim_preview(int edt_num, int mode, int reset)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // clang-format off
    GEN_ASSERT(L_PTR (edt), ARG);
    // clang-format on
    edt_dim_struc &dim = edt->g.dim;
    int lyrid = NULL_DID, relid = NULL_DID;
    if (edt__lyr_work_lyr(edt_num, 1, &lyrid) != E_OK || lyrid == NULL_DID)
        return E_OK;
    if (dml__rel_lyr_relid(lyrid, &relid) != E_OK || relid == NULL_DID)
        return E_OK;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__dim_read_popup(edt_num));
    if (mode == 1)
        return E_OK;
    if (dim.pick_mode == EDT_DIM_PICK_P2P) {
        GEN_RAISE(draw_polyline(edt_num, edt, mode));
        return E_OK;
    }
    const bool add = dim.oper == EDT_DIM_OPER_ADD;
    const bool two = add && dim.srcs == 1;
    records r;
    dml_f_struc &src = r.f[8], &src2 = r.f[9];
    /* the source */
    if (dim.pick_mode == EDT_DIM_PICK_POINT)
        dim.src_ind = -1;
    else if (dim.src_ind == -1)
        return E_OK;
    if (two) {
        GEN_RAISE(edt__dim_get_src_lines(edt_num, relid, &src, &src2));
        r.used[8] = r.used[9] = true;
        GEN_RAISE(draw_elem(edt_num, dim, lyrid, &src, dim.src_type, mode));
        GEN_RAISE(draw_elem(edt_num, dim, lyrid, &src2, dim.src2_type, mode));
    } else {
        GEN_RAISE(edt__dim_get_src(edt_num, relid, &src));
        r.used[8] = true;
        GEN_RAISE(draw_elem(edt_num, dim, lyrid, &src, dim.src_type, mode));
    }
    if (dim.pick_mode == EDT_DIM_PICK_POINT)
        return E_OK;
    /* the destination */
    if (add && dim.create_new == 1)
        dim.dst_ind = -1;
    else if (dim.dst_ind == -1)
        return E_OK;
    const int T = dim.dst_type;
    if (T == EDT_DIM_ELEM_RECT) {
        if (edt__dim_get_rect(edt_num, relid, r.f) != E_OK)
            return E_OK;
        for (int i = 0; i < 4; i++)
            r.used[i] = true;
        for (int i = 0; i < 4; i++)
            GEN_RAISE(draw_elem(edt_num, dim, lyrid, &r.f[i], EDT_DIM_ELEM_LINE, mode));
    } else if (T == EDT_DIM_ELEM_SLOT) {
        if (edt__dim_get_slot(edt_num, relid, r.f, r.f + 4) != E_OK)
            return E_OK;
        for (int i = 0; i < 8; i++)
            r.used[i] = true;
        static const int kinds[5][8] = {{2, 2, 4, 4, -1, -1, -1, -1},
                                        {0, 0, 0, 0, 2, 2, 4, 4},
                                        {2, 2, 4, 4, -1, -1, -1, -1},
                                        {0, 0, 0, 0, 2, 2, 4, 4},
                                        {2, 2, 4, 4, 0, -1, -1, -1}};
        if (dim.slottype >= 0 && dim.slottype <= 4)
            for (int i = 0; i < 8; i++)
                if (kinds[dim.slottype][i] >= 0)
                    GEN_RAISE(draw_elem(edt_num, dim, lyrid, &r.f[i], kinds[dim.slottype][i], mode));
    } else {
        if (edt__dim_get_dst(edt_num, relid, &r.f[0]) != E_OK)
            return E_OK;
        r.used[0] = true;
        GEN_RAISE(draw_elem(edt_num, dim, lyrid, &r.f[0], T, mode));
    }
    /* the boxes placed anew */
    if (!add)
        reset = 0;
    if (reset) {
        dim.dim_x = dim.dim_y = EDT_DIM_UNPLACED;
        const int more = T == EDT_DIM_ELEM_RECT || T == EDT_DIM_ELEM_SLOT ? EDT_DIM_UNPLACED : 0;
        dim.dim_x2 = dim.dim_y2 = dim.dim_x3 = dim.dim_y3 = dim.dim_x4 = dim.dim_y4 = more;
        if (two)
            dim.dim_x2 = dim.dim_y2 = EDT_DIM_UNPLACED;
    }
    /* the dimensions */
    int *box[4][2] = {
        {&dim.dim_x, &dim.dim_y}, {&dim.dim_x2, &dim.dim_y2}, {&dim.dim_x3, &dim.dim_y3}, {&dim.dim_x4, &dim.dim_y4}};
    const int a = dim.a, b = dim.b, c = dim.c, d = dim.d;
    if (T == EDT_DIM_ELEM_RECT || T == EDT_DIM_ELEM_SLOT) {
        /* record numbers: -1 the source, 0..3 sides or elements 1 to 4, 4..7
         * the further elements 5 to 8 */
        set_dim sets[5];
        int n = 0;
        if (T == EDT_DIM_ELEM_RECT && dim.recttype == 0) {
            sets[n++] = {-1, 0, 0, -a, 0};
            sets[n++] = {-1, 1, -b, 0, 1};
            sets[n++] = {1, 2, c, 0, 1};
            sets[n++] = {0, 3, 0, d, 0};
        } else if (T == EDT_DIM_ELEM_RECT && dim.recttype == 1) {
            sets[n++] = {-1, 0, -a, 0, 1};
            sets[n++] = {-1, 1, 0, b, 0};
            sets[n++] = {-1, 2, c, 0, 1};
            sets[n++] = {-1, 3, 0, -d, 0};
        } else if (T == EDT_DIM_ELEM_SLOT) {
            switch (dim.slottype) {
            case 0:
                sets[n++] = {-1, 0, 0, a, 0};
                sets[n++] = {-1, 1, 0, -a, 0};
                sets[n++] = {-1, 2, b, 0, 0};
                sets[n++] = {-1, 3, -b, 0, 0};
                break;
            case 1:
                sets[n++] = {-1, 0, b, a, 0};
                sets[n++] = {-1, 1, b, -a, 1};
                sets[n++] = {-1, 2, -b, -a, 1};
                sets[n++] = {-1, 3, -b, a, 0};
                break;
            case 2:
                sets[n++] = {-1, 0, -a, 0, 0};
                sets[n++] = {-1, 1, a, 0, 0};
                sets[n++] = {-1, 2, 0, b, 0};
                sets[n++] = {-1, 3, 0, -b, 0};
                break;
            case 3:
                sets[n++] = {-1, 0, -a, b, 0};
                sets[n++] = {-1, 1, a, b, 1};
                sets[n++] = {-1, 2, a, -b, 1};
                sets[n++] = {-1, 3, -a, -b, 0};
                break;
            case 4:
                sets[n++] = {-1, 4, c, d, 0};
                sets[n++] = {4, 0, 0, a / 2, 0};
                sets[n++] = {0, 1, 0, -a, 0};
                sets[n++] = {4, 2, b / 2, 0, 0};
                sets[n++] = {2, 3, -b, 0, 0};
                break;
            default:
                break;
            }
        }
        for (int i = 0; i < n; i++) {
            /* a slot of the fifth type puts its first two on the first box */
            const int k = T == EDT_DIM_ELEM_SLOT && dim.slottype == 4 ? (i < 2 ? 0 : i - 1) : i;
            const dml_f_struc *from = sets[i].from < 0 ? &src : &r.f[sets[i].from];
            GEN_RAISE(edt__dim_preview_one(edt_num, mode, lyrid, from, &r.f[sets[i].to], 0, 0, sets[i].x, sets[i].y, 0,
                                           sets[i].orient, box[k][0], box[k][1]));
        }
    } else if (two) {
        GEN_RAISE(edt__dim_preview_one(edt_num, mode, lyrid, &src, &r.f[0], dim.src_mode, dim.dst_mode, dim.dx, dim.dy,
                                       dim.angle, dim.linetype, &dim.dim_x, &dim.dim_y));
        GEN_RAISE(edt__dim_preview_one(edt_num, mode, lyrid, &src2, &r.f[0], dim.src2_mode, dim.dst_mode, a, b,
                                       dim.angle, dim.linetype, &dim.dim_x2, &dim.dim_y2));
    } else {
        GEN_RAISE(edt__dim_preview_one(edt_num, mode, lyrid, &src, &r.f[0], dim.src_mode, dim.dst_mode, dim.dx, dim.dy,
                                       dim.angle, dim.linetype, &dim.dim_x, &dim.dim_y));
    }
    if (reset) {
        dim.prev_dim_x = dim.dim_x;
        dim.prev_dim_y = dim.dim_y;
        dim.prev_ang_x = dim.ang_x;
        dim.prev_ang_y = dim.ang_y;
    }
    return E_OK;
}

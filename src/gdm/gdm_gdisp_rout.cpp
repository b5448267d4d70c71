/* gdm_gdisp_rout.cpp
 *     Overlays over a layer's features: the rout chains of a rout layer
 *     (start circle, end square, an arrow and a "chain.position" label on
 *     every line and arc), the compensated tool path drawn from a scratch
 *     layer, and the profile outlines and datum crosses of the nested steps.
 *     The state of one call lives in module variables, so none of them is
 *     re-entrant. */
#include "gdm.h"

#include "gui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

/* ---- the state of the current overlay call ---- */

mat_trans_struc cur_trans{};
// The scale and centre of the current call, written by store_call and read by place: a point moves
// away from the centre by the scale times its distance, so scale 1 leaves it where it is.
double cur_xscale = 1.0, cur_yscale = 1.0;
int cur_x_center = 0, cur_y_center = 0;
// The step whose chains rout_chains_cb draws when all_steps is 0; the traversal still visits every
// placed step, and all the others are skipped.
int top_step = NULL_DID;
int all_steps = 0;
// The rout layer's name, looked up again in each visited step; a name longer than LEN_NAME
// characters is truncated here.
char chain_name[LEN_NAME + 1] = "";
// The traversal callbacks receive no descriptor, so they read it here; store_call must run before
// dml__stp_travel.
int cur_gd = -1;
// Intersection set reused by gdm__gdisp_chain_arrow: it is initialised on first use, when its
// magic is not IP_MAGIC, and emptied at the start of each call rather than freed.
mat_ip_struc ip_set{};

/* A point of a feature or datum under the composed transform, then scaled
 * about the centre; truncated toward zero. */
void place(const mat_trans_struc *trans, double xd, double yd, int *x_p, int *y_p)
{
    // The input is truncated to int before the transform and the result again after scaling; with
    // centre 100 and scale 2, a transformed x of 150 becomes (150-100)*2+100 = 200.
    int x = (int)xd, y = (int)yd;
    dml__trans_point(&x, &y, trans);
    *x_p = (int)((x - (double)cur_x_center) * cur_xscale + cur_x_center);
    *y_p = (int)((y - (double)cur_y_center) * cur_yscale + cur_y_center);
}

// Selects the colour's plane; colour mode 1 erases with foreground 0, and any other mode draws
// with the colour itself.
int set_colour(int gd, int colour_mode, int colour)
{
    GEN_RAISE(gui__x_set_plane(gd, colour));
    GEN_RAISE(gui__x_set_fg_index(gd, colour_mode == 1 ? 0 : colour));
    return E_OK;
}

// Reads one integer property through a single-argument dml__data_get; *value is written only when
// the read succeeds.
int ent_int(int id, const char *prop, int *value)
{
    int32_t v = 0;
    dml_data_arg a = DML_ARG(prop, &v);
    GEN_RAISE(dml__data_get(id, &a, 1));
    *value = v;
    return E_OK;
}

/* ---- one chain ---- */

int draw_chain(int gd, int lyrid, int num, const ind_str *ind, const mat_trans_struc *trans, int comp)
{
    // Ten pixels in world units: the arrow's half-length and its sideways gap from the feature,
    // used by gdm__gdisp_chain_arrow.
    int b = 0;
    GEN_RAISE(gdm__gdisp_to_world_val(gd, 10, &b));
    // The same font name is passed to gui__x_text_extent below, so the measured label size matches
    // the drawn text.
    GEN_RAISE(gui__x_set_font(gd, "cbr12"));
    const int n = ind->num_ind;
    for (int i = 0; i < n; i++) {
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyrid, ind->ind[i], &f, __FILE__, __LINE__));
        const int type = F_TYPE(&f);
        // Only lines and arcs with a round symbol get marks; any other feature is just freed.
        const bool ok = (type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC) && F_SYM_TYPE(&f) == DML_F_SYM_ROUND;
        int status = E_OK;
        if (ok) {
            const int size = f.sym;
            const int xs = type == DML_F_TYPE_LINE ? F_LINE_XS(&f) : f.f.arc.xs;
            const int ys = type == DML_F_TYPE_LINE ? F_LINE_YS(&f) : f.f.arc.ys;
            const int xe = type == DML_F_TYPE_LINE ? F_LINE_XE(&f) : f.f.arc.xe;
            const int ye = type == DML_F_TYPE_LINE ? F_LINE_YE(&f) : f.f.arc.ye;
            // The start and end marks use width 3, then width 1 is restored for the arrow and
            // label.
            status = gui__x_set_line_width_win(gd, 3);
            if (status == E_OK && i == 0) {
                int x = 0, y = 0;
                place(trans, xs, ys, &x, &y);
                // The start circle covers the symbol plus 50800 units; size 25400 gives radius
                // (25400+50800)/2 = 38100. Only the chain's first feature draws it.
                const int r = (size + 50800) / 2;
                status = gui__x_ellipse(gd, x, y, r, r, 1);
            }
            if (status == E_OK && i + 1 == n) {
                int x = 0, y = 0;
                place(trans, xe, ye, &x, &y);
                // A square of side size+50800 centred on the last feature's end; size 25400 gives
                // side 76200, with its corner at x-38100, y-38100.
                const int s = size + 50800;
                status = gui__x_rect(gd, x - s / 2, y - s / 2, s, s, 1);
            }
            if (status == E_OK)
                status = gui__x_set_line_width_win(gd, 1);
            char label[40];
            // The label is the chain number and the position counted from 1, so the third feature
            // of chain 2 reads "2.3".
            std::snprintf(label, sizeof(label), "%d.%d", num, i + 1);
            int tw = 0, th = 0, lw = 0, lh = 0;
            // Each step runs only while status is E_OK, so after a failure nothing more is drawn,
            // but the feature is still freed before the error is raised.
            if (status == E_OK)
                status = gui__x_text_extent("cbr12", label, &tw, &th);
            // The label's pixel extent is converted to world units so the label corner can be
            // shifted in the feature's own coordinates.
            if (status == E_OK)
                status = gdm__gdisp_to_world_val(gd, tw, &lw);
            if (status == E_OK)
                status = gdm__gdisp_to_world_val(gd, th, &lh);
            int segs[3][4], lp[2];
            if (status == E_OK)
                status = gdm__gdisp_chain_arrow(gd, &f, b, comp, lw, lh, segs, lp);
            for (int k = 0; k < 3 && status == E_OK; k++) {
                int x1, y1, x2, y2;
                place(trans, segs[k][0], segs[k][1], &x1, &y1);
                place(trans, segs[k][2], segs[k][3], &x2, &y2);
                status = gui__x_line(gd, x1, y1, x2, y2);
            }
            if (status == E_OK) {
                int x, y;
                place(trans, lp[0], lp[1], &x, &y);
                status = gui__x_text_nls(gd, x, y, label, 0, 1);
            }
        }
        // Freed before GEN_RAISE so a failed drawing does not leave the feature's arrays
        // allocated.
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* ---- per placed step ---- */

int rout_chains_cb(int stpid, const dml_stp_trans_struc *stp_trans, void *, char *)
{
    if (!all_steps && stpid != top_step)
        return E_OK;
    int32_t exists = 0;
    int lyrid = NULL_DID;
    // The chain layer is found by name in each visited step; a step without a layer of that name
    // draws nothing.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, chain_name, stpid, 0, &exists, &lyrid));
    if (!exists)
        return E_OK;
    const int gd = cur_gd;
    // Text clipping stays on while the chains are drawn and is switched off at the end whether or
    // not drawing succeeded.
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(gui__x_set_line_cap(gd, 2));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    // The step's placement is combined with the call's transform; place then applies the result to
    // every chain point.
    mat_trans_struc trans = stp_trans->trans;
    int status = mat__trans_compose(&trans, &cur_trans);
    dml_rout_chains chains{};
    if (status == E_OK)
        status = dml__rout_chains_get(lyrid, -1, &chains);
    for (int k = 0; k < chains.num_chain && status == E_OK; k++)
        status = draw_chain(gd, lyrid, chains.chain[k].params.num, &chains.chain[k].ind, &trans,
                            chains.chain[k].params.comp);
    // Freed on every path once the three drawing settings have succeeded, including when a chain
    // failed to draw.
    dml__rout_chains_free(&chains);
    gui__x_set_tclip(gd, 0);
    GEN_RAISE(status);
    return E_OK;
}

int sr_step_cb(int stpid, const dml_stp_trans_struc *stp_trans, void *, char *)
{
    const int gd = cur_gd;
    GEN_RAISE(gui__x_set_tclip(gd, 1));
    GEN_RAISE(gui__x_set_line_cap(gd, 2));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    int type = 0, xd = 0, yd = 0;
    // The type decides whether an outline is drawn: only an entity of type step gets a profile,
    // and every visited entity gets a datum cross.
    int status = ent_int(stpid, "type", &type);
    if (status == E_OK)
        status = ent_int(stpid, "x_datum", &xd);
    if (status == E_OK)
        status = ent_int(stpid, "y_datum", &yd);
    mat_trans_struc trans = stp_trans->trans;
    if (status == E_OK)
        status = mat__trans_compose(&trans, &cur_trans);
    if (status == E_OK && type == DML_ENT_TYPE_STP) {
        mat_simple_points_struc pts{};
        int exists = 0;
        const mat_trans_struc none{};
        // An empty transform returns the profile in the step's own coordinates, which place then
        // moves into position.
        status = dml__stp_prf_cont(stpid, &none, 0, &pts, &exists);
        // A profile with fewer than two points draws no outline.
        if (status == E_OK && exists && pts.num > 1) {
            // gui__x_poly gets the first point absolute and each later one relative to the
            // previous one: placed (10,10), (30,10), (30,40) become (10,10), (20,0), (0,30).
            std::vector<mat_point_struc> rel((size_t)pts.num);
            mat_point_struc prev{0, 0};
            for (int i = 0; i < pts.num; i++) {
                mat_point_struc p{};
                place(&trans, pts.points[i].x, pts.points[i].y, &p.x, &p.y);
                rel[(size_t)i] = i == 0 ? p : mat_point_struc{p.x - prev.x, p.y - prev.y};
                prev = p;
            }
            status = gui__x_poly(gd, rel.data(), pts.num, 1);
        }
        // The profile points are freed whenever they were allocated, drawn or not.
        if (pts.points)
            GEN_FREE(pts.points);
    }
    if (status == E_OK)
        status = gui__x_set_line_style(gd, 0);
    if (status == E_OK)
        status = gui__x_set_line_width_win(gd, 1);
    // Three pixels in world units: the half-size of the datum cross, which is drawn as two
    // diagonals through the placed datum.
    int r = 0;
    if (status == E_OK)
        status = gdm__gdisp_to_world_val(gd, 3, &r);
    if (status == E_OK) {
        int x = 0, y = 0;
        place(&trans, xd, yd, &x, &y);
        status = gui__x_line(gd, x - r, y - r, x + r, y + r);
        if (status == E_OK)
            status = gui__x_line(gd, x - r, y + r, x + r, y - r);
    }
    gui__x_set_tclip(gd, 0);
    GEN_RAISE(status);
    return E_OK;
}

// Copies the call's parameters into the module state read by place and the callbacks; it must run
// before dml__stp_travel.
void store_call(int gd, const mat_trans_struc *trans, double xscale, double yscale, int x_center, int y_center)
{
    cur_gd = gd;
    cur_trans = *trans;
    cur_xscale = xscale;
    cur_yscale = yscale;
    cur_x_center = x_center;
    cur_y_center = y_center;
}

} // namespace

/* ---- geometry of the arrows ---- */

int gdm__gdisp_dir_sin_cos(double *sina, double *cosa, double *dist, double x1, double y1, double x2, double y2)
{
    GEN_ASSERT((L_PTR(sina) && L_PTR(cosa) && L_PTR(dist)), GDM_GDISP_STATUS_ARG);
    *dist = std::hypot(x2 - x1, y2 - y1);
    // (0,0) to (3,4) gives dist 5, sina 0.6 and cosa 0.8; points closer than 1e-6 fall back to the
    // +y direction.
    if (*dist > 1e-6) {
        *sina = (x2 - x1) / *dist;
        *cosa = (y2 - y1) / *dist;
    } else {
        *sina = 0;
        *cosa = 1.0;
    }
    return E_OK;
}

int gdm__gdisp_to_local(double *x, double *y, double ox, double oy, double sina, double cosa)
{
    GEN_ASSERT((L_PTR(x) && L_PTR(y)), GDM_GDISP_STATUS_ARG);
    // The inverse rotation of gdm__gdisp_to_world: for direction +x (sina 1, cosa 0), world offset
    // (1,0) becomes local (0,1), along the direction.
    const double dx = *x - ox, dy = *y - oy;
    *x = ox + dx * cosa - dy * sina;
    *y = oy + dx * sina + dy * cosa;
    return E_OK;
}

int gdm__gdisp_to_world(double *x, double *y, double ox, double oy, double sina, double cosa)
{
    GEN_ASSERT((L_PTR(x) && L_PTR(y)), GDM_GDISP_STATUS_ARG);
    // For direction +x, local (0,1) maps to world offset (1,0), and local (1,0), to the right,
    // maps to (0,-1).
    const double dx = *x - ox, dy = *y - oy;
    *x = ox + dx * cosa + dy * sina;
    *y = oy + dy * cosa - dx * sina;
    return E_OK;
}

/* gdm__gdisp_label_shift
 *     Moves a label's corner away from its arrow: (dx, dy) is the arrow's
 *     direction, turned round for compensation 1. */
int gdm__gdisp_label_shift(double dx, double dy, double label_w, double label_h, int comp, double *x, double *y)
{
    GEN_ASSERT((L_PTR(x) && L_PTR(y)), GDM_GDISP_STATUS_ARG);
    if (comp == 1) {
        dx = -dx;
        dy = -dy;
    }
    bool left = false, down = false;
    // An arrow along +x moves the corner down by the label height; along -x, left; with dx 0, dy<0
    // moves it both left and down, and dy>0 leaves it unchanged.
    if (dy == 0) {
        down = dx > 0;
        left = dx <= 0;
    } else if (dx > 0) {
        down = true;
        left = dy < 0;
    } else if (dx < 0) {
        left = dy < 0;
    } else {
        left = down = dy < 0;
    }
    if (left)
        *x -= label_w;
    if (down)
        *y -= label_h;
    return E_OK;
}

/* gdm__gdisp_chain_arrow
 *     The arrow of one chain feature at the middle of its visible part,
 *     beside it on the side away from the tool, and the corner of its
 *     label. */
int gdm__gdisp_chain_arrow(int gd, const dml_f_struc *f, int b, int comp, int label_w, int label_h, int segs[3][4],
                           int label[2])
{
    GEN_ASSERT((L_PTR(f) && L_PTR(segs) && L_PTR(label)), GDM_GDISP_STATUS_ARG);
    // The arrow sits l units to the side of the path, on the local +x side for compensation 0 or 2
    // and the -x side for 1; b 100 and size 51 give l = 100+51/2 = 125. Any other compensation
    // fails with 162001.
    const int size = f->sym;
    double l = 0;
    if (comp == 0 || comp == 2)
        l = b + size / 2;
    else if (comp == 1)
        l = -(b + size / 2);
    else
        GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
    const bool is_arc = F_TYPE(f) == DML_F_TYPE_ARC;
    mat_point_struc ps, pe;
    if (is_arc) {
        ps = {f->f.arc.xs, f->f.arc.ys};
        pe = {f->f.arc.xe, f->f.arc.ye};
    } else {
        ps = {F_LINE_XS(f), F_LINE_YS(f)};
        pe = {F_LINE_XE(f), F_LINE_YE(f)};
    }
    int vb[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, vb));
    // The view box is used as x1,y1,x2,y2, so the rectangle starts at its first corner with width
    // x2-x1 and height y2-y1.
    const mat_rect_struc rect = {{vb[0], vb[1]}, vb[2] - vb[0], vb[3] - vb[1]};
    if (ip_set.magic != IP_MAGIC)
        GEN_RAISE(mat__int_init(&ip_set, 10));
    ip_set.num = 0;
    // The curve's centre and direction are used only for arcs.
    mat_curve_struc curve{ps, pe, {f->f.arc.xc, f->f.arc.yc}, (uint32_t)(F_ARC_CW(f) ? MAT_CURVE_CW : 0)};
    if (is_arc) {
        GEN_RAISE(mat__int_rect_curve(&rect, &curve, &ip_set, 0));
    } else {
        const mat_seg_struc seg{ps, pe};
        GEN_RAISE(mat__int_seg_rect(&seg, &rect, &ip_set, 0));
    }
    // With two or more crossings, the first two bound the visible part; for a line they are
    // swapped when they run against start-to-end on either axis, and for an arc the one with the
    // smaller mat__query_point_curve_dist value comes first.
    if (ip_set.num >= 2) {
        mat_point_struc a = ip_set.pt[0], c = ip_set.pt[1];
        if (is_arc) {
            double da = 0, dc = 0;
            GEN_RAISE(mat__query_point_curve_dist(&a, &curve, nullptr, &da));
            GEN_RAISE(mat__query_point_curve_dist(&c, &curve, nullptr, &dc));
            if (dc < da)
                std::swap(a, c);
        } else if ((pe.x != ps.x && (c.x - a.x) * (double)(pe.x - ps.x) < 0) ||
                   (pe.y != ps.y && (c.y - a.y) * (double)(pe.y - ps.y) < 0)) {
            std::swap(a, c);
        }
        ps = a;
        pe = c;
    } else if (ip_set.num == 1) {
        const bool inside = ps.x > vb[0] && ps.x < vb[2] && ps.y > vb[1] && ps.y < vb[3];
        if (inside)
            pe = ip_set.pt[0];
        else
            ps = ip_set.pt[0];
    }
    double sina = 0, cosa = 1, len = 0;
    GEN_RAISE(gdm__gdisp_dir_sin_cos(&sina, &cosa, &len, ps.x, ps.y, pe.x, pe.y));
    const double ox = ps.x, oy = ps.y;
    // In the local frame the origin stays at the start, so a line's middle lies len/2 along +y.
    double mx = ox, my = oy + len / 2;
    if (is_arc) {
        double cx = f->f.arc.xc, cy = f->f.arc.yc;
        const double r = std::hypot(cx - ox, cy - oy);
        GEN_RAISE(gdm__gdisp_to_local(&cx, &cy, ox, oy, sina, cosa));
        // For an arc, the centre is taken into the local frame and the arrow sits r to its left
        // when clockwise, otherwise to its right, at the centre's local y; r is measured from the
        // visible start.
        mx = F_ARC_CW(f) ? cx - r : cx + r;
        my = cy;
    }
    // Local arrow points: the tip is b ahead of the middle, the tail b behind it, and the barbs
    // b/2 to either side, all shifted sideways by l.
    double pts[5][2] = {
        {mx + l, my + b},         /* tip */
        {mx + l - b / 2.0, my},   /* barb 1 */
        {mx + l + b / 2.0, my},   /* barb 2 */
        {mx + l, my - b},         /* tail */
        {0, 0},
    };
    // Only the four arrow points are converted; the fifth entry is not used.
    for (int k = 0; k < 4; k++)
        GEN_RAISE(gdm__gdisp_to_world(&pts[k][0], &pts[k][1], ox, oy, sina, cosa));
    // All three segments start at the tip and end at barb 1, barb 2 and the tail.
    for (int k = 0; k < 3; k++) {
        segs[k][0] = (int)pts[0][0];
        segs[k][1] = (int)pts[0][1];
    }
    segs[0][2] = (int)pts[1][0];
    segs[0][3] = (int)pts[1][1];
    segs[1][2] = (int)pts[2][0];
    segs[1][3] = (int)pts[2][1];
    segs[2][2] = (int)pts[3][0];
    segs[2][3] = (int)pts[3][1];
    // The label corner starts at the tail and is moved away from the tip-minus-tail direction.
    double lx = pts[3][0], ly = pts[3][1];
    GEN_RAISE(gdm__gdisp_label_shift(pts[0][0] - pts[3][0], pts[0][1] - pts[3][1], label_w, label_h, comp, &lx, &ly));
    label[0] = (int)lx;
    label[1] = (int)ly;
    return E_OK;
}

/* ---- the overlays ---- */

/* gdm__gdisp_draw_rout_chains
 *     The chains of a rout layer (any layer of a symbol) in its step and,
 *     with all steps, wherever the step is placed in nested steps.
 * Returns 0, 162001 or a status of the data model or drawing layer. */
int gdm__gdisp_draw_rout_chains(int gd, int lyrid, const mat_trans_struc *trans, double xscale, double yscale,
                                int x_center, int y_center, int colour_mode, int colour, int, int all)
{
    if (gd == -1)
        return E_OK;
    GEN_ASSERT((L_PTR(trans)), GDM_GDISP_STATUS_ARG);
    int parent = NULL_DID, lyr_type = 0, ptype = 0;
    char name[LEN_NAME + 40] = "";
    GEN_RAISE(ent_int(lyrid, "parent", &parent));
    GEN_RAISE(ent_int(lyrid, "lyr_type", &lyr_type));
    GEN_RAISE(dml__data_get_name(lyrid, name));
    GEN_RAISE(ent_int(parent, "type", &ptype));
    // A step's non-rout layer has no chains; a symbol's layer of any type goes on.
    if (ptype == DML_ENT_TYPE_STP && lyr_type != DML_LYR_TYPE_ROUT)
        return E_OK;
    GEN_RAISE(set_colour(gd, colour_mode, colour));
    store_call(gd, trans, xscale, yscale, x_center, y_center);
    // An over-long name is logged and then truncated by snprintf.
    if (std::strlen(name) > sizeof(chain_name) - 1)
        gen__log_report("INTERNAL", "(STRLEN(name) <= (sizeof(chain_name)-1)) at %s %d\n", __FILE__, __LINE__);
    std::snprintf(chain_name, sizeof(chain_name), "%s", name);
    top_step = parent;
    all_steps = all;
    GEN_RAISE(dml__stp_travel(parent, all, 0, rout_chains_cb, nullptr));
    return E_OK;
}

/* gdm__gdisp_draw_rout_comp
 *     The compensated tool path of a rout layer, computed into a scratch
 *     layer of the given step (the layer's own step for -1) and drawn by the
 *     renderer; the scratch layer is deleted on every path. A symbol's layer
 *     draws nothing unless another step is given. */
int gdm__gdisp_draw_rout_comp(int gd, int lyrid, int stpid, int width_mode, const mat_trans_struc *trans,
                              double xscale, double yscale, int x_center, int y_center, int colour_mode, int colour,
                              int bg_colour, int all)
{
    if (gd == -1)
        return E_OK;
    GEN_ASSERT((L_PTR(trans)), GDM_GDISP_STATUS_ARG);
    int parent = NULL_DID, lyr_type = 0, ptype = 0;
    GEN_RAISE(ent_int(lyrid, "parent", &parent));
    GEN_RAISE(ent_int(lyrid, "lyr_type", &lyr_type));
    GEN_RAISE(ent_int(parent, "type", &ptype));
    if (ptype == DML_ENT_TYPE_STP && lyr_type != DML_LYR_TYPE_ROUT)
        return E_OK;
    // A symbol's layer is compensated only into a different step given by the caller.
    if (ptype == DML_ENT_TYPE_SYM && (stpid == -1 || stpid == parent))
        return E_OK;
    int scratch = NULL_DID;
    GEN_RAISE(dml__data_tmp_lyr_create(stpid == -1 ? parent : stpid, &scratch));
    // When this fails, nothing is drawn, but the scratch layer is still deleted below.
    int status = dml__rout_compensate(lyrid, scratch, (uint8_t)(all != 0), 1, 1);
    if (status == E_OK) {
        int interrupted = 0;
        status = gdm__gdisp_draw_lyr(gd, scratch, 0, nullptr, nullptr, width_mode, trans, xscale, yscale, x_center,
                                     y_center, colour_mode, colour, bg_colour, 0, 0, 0, &interrupted);
    }
    // The scratch layer is deleted before either status is raised, so it is removed even when
    // compensation or drawing failed; the drawing status is reported first.
    const int deleted = dml__data_delete(scratch);
    GEN_RAISE(status);
    GEN_RAISE(deleted);
    return E_OK;
}

/* gdm__gdisp_draw_sr_steps
 *     The profile outline and a datum cross of the step and every step it
 *     places (all levels, or the first level only). */
int gdm__gdisp_draw_sr_steps(int gd, int stpid, const mat_trans_struc *trans, double xscale, double yscale,
                             int x_center, int y_center, int all_levels, int colour_mode, int colour, int)
{
    if (gd == -1)
        return E_OK;
    GEN_ASSERT((L_PTR(trans)), GDM_GDISP_STATUS_ARG);
    // The colour is set once for the whole traversal; sr_step_cb changes only line cap, style and
    // width.
    GEN_RAISE(set_colour(gd, colour_mode, colour));
    store_call(gd, trans, xscale, yscale, x_center, y_center);
    // all_levels is passed as the traversal's level flag, choosing between every nested level and
    // the first only.
    GEN_RAISE(dml__stp_travel(stpid, all_levels, 0, sr_step_cb, nullptr));
    return E_OK;
}

/* edt_gsnap.cpp
 *     Snapping and feature picking: every point a mouse state takes from the
 *     user first moves onto the grid and then onto a feature of the snap
 *     layer by the editor's snap mode (centre, skeleton, edge, intersection,
 *     middle, profile, between two pads); the feature under the pointer is
 *     found for the information states, the work layer first, or, on
 *     repeated picks at one place, the next one of the stack of features of
 *     all displayed layers and placements (cyclic pick), highlighted and
 *     described in the message line. Snapping uses 10 pixels of the area,
 *     picking 5 (10 on component layers). The placements of a step are
 *     enumerated once per snap or pick, in repeat-serial order. */
#include "edt.h"

#include "gui.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

#define GSNAP_BETWEEN_HALF 3048000 /* half side of the between snap's window */
#define GSNAP_BETWEEN_PADS 6
#define GSNAP_ALIGN_TOL 10
#define GSNAP_NEAR_LINES 100 /* two centre lines nearer than this count as meeting */

edt_gsnap_settings_rtn settings_rtn = nullptr;

/* The pick cursor of each editor. */
edt_opening_recs<edt_gsnap_pick_struc> picks;

/* One placement of a step: the step placed and its transform. */
struct placement {
    int32_t stpid;
    mat_trans_struc trans;
};

int round_away(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

edt_struc *gsnap_rec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr)
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
    return edt;
}

edt_gsnap_pick_struc *pick_of(edt_struc *edt)
{
    return picks.of(edt, edt_gsnap_pick_struc{0, NULL_DID, 0, 0, 0});
}

int pixels(int gd, int n)
{
    int w = 0;
    if (gd >= 0)
        GEN_RAISE(edt__gdisp_pixels_to_world(gd, n, &w));
    return w;
}

/* The layer a component layer maps to in the EDA data, else the layer. */
int eda_lyr(int lyrid)
{
    int rlq = NULL_DID;
    if (lyrid != NULL_DID && dml__eda_get_rlq_lyr(lyrid, &rlq) == E_OK && rlq != NULL_DID && IS_LYR(rlq))
        return rlq;
    return lyrid;
}

int lyr_comp(int lyrid)
{
    int comp = 0;
    dml_data_arg arg = DML_ARG("lyr_comp", &comp);
    if (dml__data_get(lyrid, &arg, 1) != E_OK)
        return 0;
    return comp;
}

int travel_act(int stpid, const dml_stp_trans_struc *stp_trans, void *user_data, char *)
{
    auto *list = (std::vector<placement> *)user_data;
    list->push_back({stpid, stp_trans->trans});
    return E_OK;
}

/* Every placement of the step's nested step-and-repeat tree in serial
 * order (nested ones first, the step itself last). */
int placements_of(int stpid, std::vector<placement> *list)
{
    list->clear();
    GEN_RAISE(dml__stp_travel(stpid, 1, 1, travel_act, list));
    return E_OK;
}

/* The layer of a name in a placed step, mapped to its EDA layer; -1 none. */
int placed_lyr(int stpid, const char *name, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &id));
    if (exists && id != NULL_DID && IS_LYR(id))
        *lyrid_p = eda_lyr(id);
    return E_OK;
}

/* The nearest-feature query, in the inside mode of a component layer
 * whose EDA page shows components. */
int nearest(int x, int y, int lyrid, const mat_trans_struc *trans, int kind, int text_mode, int tol,
            const int *types, int first, int start, int skip, bool abs_inside, int *ind, int *fx, int *fy, int *d)
{
    if (abs_inside)
        GEN_RAISE(dml__fsnap_set_inside_mode(DML_FSNAP_INSIDE_IS_ABS));
    const int status =
        dml__fsnap_nearest(x, y, lyrid, trans, kind, text_mode, tol, types, first, start, skip, ind, fx, fy, d);
    if (abs_inside)
        dml__fsnap_set_inside_mode(DML_FSNAP_INSIDE_IS_0);
    GEN_RAISE(status);
    return E_OK;
}

/* The snap layer's features inside a window, travelled through nested
 * steps, extended ones kept; broken into basic features when asked. */
int collect(edt_struc *edt, int lyrid, int x, int y, int half, bool breaking, dml_f_struc **arr, int *num)
{
    mat_limits_struc box = {x - half, y - half, x + half, y + half};
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.sr_travel = 1;
    ft.window = &box;
    ft.with_extended = 1;
    if (breaking) {
        ft.break_sym = 1;
        ft.break_text = 1;
        ft.text_mode = edt->text_display;
    }
    GEN_RAISE(dml__ftravel_collect(lyrid, &ft, arr, num));
    return E_OK;
}

void free_collected(dml_f_struc *arr, int num)
{
    if (arr) {
        dml__f_arr_free(arr, num);
        GEN_FREE(arr);
    }
}

/* A line or arc as its centre line. */
bool centre_line(const dml_f_struc *f, mat_shape_struc *s)
{
    std::memset(s, 0, sizeof(*s));
    if (F_TYPE(f) == DML_F_TYPE_LINE) {
        s->type = MAT_SHAPE_SEG;
        s->s.seg.ps = {f->f.line.xs, f->f.line.ys};
        s->s.seg.pe = {f->f.line.xe, f->f.line.ye};
        return true;
    }
    if (F_TYPE(f) == DML_F_TYPE_ARC) {
        s->type = MAT_SHAPE_CURVE;
        s->s.curve.ps = {f->f.arc.xs, f->f.arc.ys};
        s->s.curve.pe = {f->f.arc.xe, f->f.arc.ye};
        s->s.curve.pc = {f->f.arc.xc, f->f.arc.yc};
        s->s.curve.flags = F_ARC_CW(f) ? MAT_CURVE_CW : 0;
        return true;
    }
    return false;
}

/* The editor of a snap mode's routine, else null after the report. */
edt_struc *mode_edt(int edt_num, const int *x, const int *y, int tol)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(x) || !L_PTR(y) || tol < 0) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (x_p) && L_PTR (y_p) && tol >= 0) at %s %d\n", __FILE__,
                        __LINE__);
        return nullptr;
    }
    return edt;
}

int point_dist(int x1, int y1, int x2, int y2)
{
    return (int)std::hypot((double)x1 - x2, (double)y1 - y2);
}

} // namespace

/* ---- settings ---- */

int edt__gsnap_set_settings_rtn(edt_gsnap_settings_rtn rtn)
{
    settings_rtn = rtn;
    return E_OK;
}

int edt__gsnap_settings(int edt_num, edt_snap_set_struc *set)
{
    GEN_ASSERT((L_PTR(set)), EDT_GSNAP_STATUS_ARG);
    *set = edt_snap_set_struc{};
    for (int &t : set->types)
        t = 1;
    if (settings_rtn)
        GEN_RAISE(settings_rtn(edt_num, set));
    return E_OK;
}

/* ---- snapping a point ---- */

int edt__gsnap_snap(int edt_num, int gd, int grid, int feat, int skip, int *x, int *y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(x) || !L_PTR(y)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (xp) && L_PTR (yp)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GSNAP_STATUS_ARG;
    }
    if (grid)
        GEN_RAISE(edt__gsnap_grid(edt_num, gd, x, y));
    if (feat)
        GEN_RAISE(edt__gsnap_feat(edt_num, gd, skip, x, y));
    return E_OK;
}

/* edt__gsnap_grid
 *     The nearest grid point, clamped into the box over which the grid is
 *     drawn; nothing while grid snapping is off or the grid too dense to be
 *     drawn. */
int edt__gsnap_grid(int edt_num, int gd, int *x, int *y)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(x) && L_PTR(y)), EDT_GSNAP_STATUS_ARG);
    edt_snap_set_struc set;
    GEN_RAISE(edt__gsnap_settings(edt_num, &set));
    if (set.grid != 1 || gd < 0)
        return E_OK;
    const int xgrid = edt->xgrid, ygrid = edt->ygrid;
    GEN_ASSERT((xgrid > 0 && ygrid > 0), EDT_GSNAP_STATUS_GRID);
    mat_limits_struc g{};
    int crowded = 1;
    GEN_RAISE(edt__gdisp_grid_limits_gd(edt_num, gd, &g, &crowded));
    if (crowded)
        return E_OK;
    const double n = round_away(((double)*x - edt->x_origin) / xgrid);
    const double m = round_away(((double)*y - edt->y_origin) / ygrid);
    double sx = n * xgrid + edt->x_origin, sy = m * ygrid + edt->y_origin;
    sx = sx < g.x_min ? g.x_min : sx > g.x_max ? g.x_max : sx;
    sy = sy < g.y_min ? g.y_min : sy > g.y_max ? g.y_max : sy;
    *x = (int)sx;
    *y = (int)sy;
    return E_OK;
}

/* edt__gsnap_feat
 *     The point onto a feature of the snap layer by the snap mode. */
int edt__gsnap_feat(int edt_num, int gd, int skip, int *x, int *y)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(x) && L_PTR(y)), EDT_GSNAP_STATUS_ARG);
    edt_snap_set_struc set;
    GEN_RAISE(edt__gsnap_settings(edt_num, &set));
    const int mode = set.feat_mode;
    if (mode == EDT_SNAP_OFF)
        return E_OK;
    if (mode < 0 || mode > EDT_SNAP_BETWEEN) {
        gen__log_report("INTERNAL", "(edt->g.snap.feat_mode & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GSNAP_STATUS_MODE;
    }
    const int snap_lyr = edt->snap_lyr != NULL_DID && IS_LYR(edt->snap_lyr) ? eda_lyr(edt->snap_lyr) : NULL_DID;
    if (snap_lyr == NULL_DID && mode != EDT_SNAP_PROFILE)
        return E_OK;
    const int tol = pixels(gd, EDT_SNAP_TOL_PIX);
    switch (mode) {
    case EDT_SNAP_INTERSECT: GEN_RAISE(edt__gsnap_intersect(edt_num, snap_lyr, tol, x, y)); return E_OK;
    case EDT_SNAP_PROFILE: GEN_RAISE(edt__gsnap_profile(edt_num, tol, x, y)); return E_OK;
    case EDT_SNAP_BETWEEN: GEN_RAISE(edt__gsnap_between(edt_num, snap_lyr, tol, x, y)); return E_OK;
    default: break;
    }
    const int kind = mode == EDT_SNAP_CENTER     ? DML_FSNAP_CENTER
                     : mode == EDT_SNAP_SKELETON ? DML_FSNAP_SKELETON
                     : mode == EDT_SNAP_EDGE     ? DML_FSNAP_EDGE
                                                 : DML_FSNAP_MID;
    int stpid = NULL_DID;
    char name[LEN_NAME + 1] = "";
    dml_data_arg args[2] = {DML_ARG("parent", &stpid), DML_ARG("name", name)};
    GEN_RAISE(dml__data_get(edt->snap_lyr, args, 2));
    const bool abs_inside = lyr_comp(edt->snap_lyr) != 0 && (set.comp_flags[0] || set.comp_flags[1]);
    std::vector<placement> list;
    GEN_RAISE(placements_of(stpid, &list));
    for (const placement &p : list) {
        int lyrid = NULL_DID;
        GEN_RAISE(placed_lyr(p.stpid, name, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int ind = -1, fx = *x, fy = *y, d = INT_MAX;
        GEN_RAISE(nearest(*x, *y, lyrid, &p.trans, kind, edt->text_display, tol, set.types, 0, 0, skip, abs_inside,
                          &ind, &fx, &fy, &d));
        if (ind < 0)
            continue;
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyrid, ind, &f, __FILE__, __LINE__));
        const int status = edt__mess_feat_prompt(edt_num, lyrid, &f, 1, 0);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
        *x = fx;
        *y = fy;
        return E_OK;
    }
    return E_OK;
}

/* edt__gsnap_intersect
 *     The nearest crossing of two lines or arcs of the snap layer near the
 *     point (or the nearest point of the second of two centre lines that
 *     almost meet). */
int edt__gsnap_intersect(int edt_num, int lyrid, int tol, int *x, int *y)
{
    edt_struc *edt = mode_edt(edt_num, x, y, tol);
    if (edt == nullptr)
        return EDT_GSNAP_STATUS_ARG;
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(collect(edt, lyrid, *x, *y, tol, true, &arr, &num));
    int best = INT_MAX, bx = 0, by = 0;
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        for (int j = 0; j < num && status == E_OK; j++) {
            if (i == j)
                continue;
            int found = 0, px = 0, py = 0, d = INT_MAX;
            status = edt__gsnap_intersect_pair(&arr[i], &arr[j], *x, *y, &found, &px, &py, &d);
            if (status == E_OK && found && d < best)
                best = d, bx = px, by = py;
        }
    free_collected(arr, num);
    GEN_RAISE(status);
    if (best != INT_MAX) {
        *x = bx;
        *y = by;
    }
    return E_OK;
}

int edt__gsnap_intersect_pair(const dml_f_struc *f1, const dml_f_struc *f2, int x, int y, int *found_p, int *xp,
                              int *yp, int *dist_p)
{
    GEN_ASSERT((L_PTR(f1) && L_PTR(f2) && L_PTR(found_p) && L_PTR(xp) && L_PTR(yp) && L_PTR(dist_p)),
               EDT_GSNAP_STATUS_ARG);
    *found_p = 0;
    mat_shape_struc s1, s2;
    if (!centre_line(f1, &s1) || !centre_line(f2, &s2))
        return E_OK;
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    GEN_RAISE(mat__int_init(&ip, 4));
    int status = mat__int_shapes(&s1, &s2, &ip, 0);
    if (status == E_OK && ip.num > 0) {
        int best = INT_MAX;
        for (int k = 0; k < ip.num; k++) {
            const int d = point_dist(x, y, ip.pt[k].x, ip.pt[k].y);
            if (d < best)
                best = d, *xp = ip.pt[k].x, *yp = ip.pt[k].y;
        }
        *found_p = 1;
        *dist_p = best;
    }
    mat__int_free(&ip);
    GEN_RAISE(status);
    if (*found_p)
        return E_OK;
    mat_dist_struc d;
    std::memset(&d, 0, sizeof(d));
    GEN_RAISE(mat__dist_shapes(&s1, &s2, &d, DIST_MODE_FULL));
    if (d.dist < GSNAP_NEAR_LINES) {
        *found_p = 1;
        *xp = d.p2.x;
        *yp = d.p2.y;
        *dist_p = point_dist(x, y, d.p2.x, d.p2.y);
    }
    return E_OK;
}

/* edt__gsnap_profile
 *     The nearest point of the step's combined profile within the
 *     tolerance; never in a symbol's editor. */
int edt__gsnap_profile(int edt_num, int tol, int *x, int *y)
{
    edt_struc *edt = mode_edt(edt_num, x, y, tol);
    if (edt == nullptr)
        return EDT_GSNAP_STATUS_ARG;
    int is_sym = 0;
    GEN_RAISE(edt__data_is_sym(edt_num, &is_sym));
    if (is_sym)
        return E_OK;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__stp_prf_union(edt->stpid, 1, 1, 0, 0, 0, &cont));
    if (!L_PTR(cont))
        return E_OK;
    mat_shape_struc pt, cs;
    std::memset(&pt, 0, sizeof(pt));
    std::memset(&cs, 0, sizeof(cs));
    pt.type = MAT_SHAPE_POINT;
    pt.s.point = {*x, *y};
    cs.type = MAT_SHAPE_CONT;
    cs.s.cont = cont;
    mat_dist_struc d;
    std::memset(&d, 0, sizeof(d));
    const int status = mat__dist_shapes(&pt, &cs, &d, DIST_MODE_FULL);
    GEN_FREE(cont);
    GEN_RAISE(status);
    if (d.dist != MAXINT && std::abs(d.dist) <= tol) {
        *x = d.p2.x;
        *y = d.p2.y;
    }
    return E_OK;
}

/* edt__gsnap_between
 *     The midpoint of the nearest pair of pads on one vertical or one
 *     horizontal near the point. */
int edt__gsnap_between(int edt_num, int lyrid, int tol, int *x, int *y)
{
    edt_struc *edt = mode_edt(edt_num, x, y, tol);
    if (edt == nullptr)
        return EDT_GSNAP_STATUS_ARG;
    dml_f_struc *arr = nullptr;
    int num = 0;
    GEN_RAISE(collect(edt, lyrid, *x, *y, GSNAP_BETWEEN_HALF, false, &arr, &num));
    struct near_pad {
        int px, py;
        double d;
    };
    near_pad pads[GSNAP_BETWEEN_PADS];
    for (near_pad &p : pads)
        p = {0, 0, 3.4028234663852886e38};
    int n = 0;
    for (int i = 0; i < num; i++) {
        if (F_TYPE(&arr[i]) != DML_F_TYPE_PAD)
            continue;
        const int px = arr[i].f.pad.x, py = arr[i].f.pad.y;
        const double d = std::sqrt(((double)px - *x) * ((double)px - *x) + ((double)py - *y) * ((double)py - *y)) + 0.5;
        int k = n < GSNAP_BETWEEN_PADS ? n : GSNAP_BETWEEN_PADS;
        while (k > 0 && d < pads[k - 1].d)
            k--;
        if (k >= GSNAP_BETWEEN_PADS)
            continue;
        for (int m = GSNAP_BETWEEN_PADS - 1; m > k; m--)
            pads[m] = pads[m - 1];
        pads[k] = {px, py, d};
        if (n < GSNAP_BETWEEN_PADS)
            n++;
    }
    free_collected(arr, num);
    if (n < 2)
        return E_OK;
    for (int b = 1; b < n; b++)
        for (int a = 0; a < b; a++) {
            const near_pad &A = pads[a], &B = pads[b];
            if (std::abs(A.px - B.px) > GSNAP_ALIGN_TOL && std::abs(A.py - B.py) > GSNAP_ALIGN_TOL)
                continue;
            int sx, sy;
            if (std::abs(A.px - B.px) > GSNAP_ALIGN_TOL) {
                sx = A.px + (B.px - A.px) / 2;
                sy = B.py;
            } else {
                sx = B.px;
                sy = A.py + (B.py - A.py) / 2;
            }
            const double d = std::sqrt(((double)sx - *x) * ((double)sx - *x) + ((double)sy - *y) * ((double)sy - *y)) + 0.5;
            if (d <= tol) {
                *x = sx;
                *y = sy;
            }
            return E_OK;
        }
    return E_OK;
}

/* edt__gsnap_to_feat
 *     The point onto one given feature: the grid when grid snapping is on,
 *     else by the centre, skeleton, edge or middle mode. */
int edt__gsnap_to_feat(int edt_num, int gd, const dml_f_struc *f, int *x, int *y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(f) || !L_PTR(x) || !L_PTR(y)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (f) && L_PTR (xp) && L_PTR (yp)) at %s %d\n", __FILE__,
                        __LINE__);
        return EDT_GSNAP_STATUS_ARG;
    }
    edt_snap_set_struc set;
    GEN_RAISE(edt__gsnap_settings(edt_num, &set));
    if (set.grid == 1) {
        GEN_RAISE(edt__gsnap_grid(edt_num, gd, x, y));
        return E_OK;
    }
    int kind;
    switch (set.feat_mode) {
    case EDT_SNAP_CENTER: kind = DML_FSNAP_CENTER; break;
    case EDT_SNAP_SKELETON: kind = DML_FSNAP_SKELETON; break;
    case EDT_SNAP_EDGE: kind = DML_FSNAP_EDGE; break;
    case EDT_SNAP_MID: kind = DML_FSNAP_MID; break;
    default: return E_OK;
    }
    int fx = *x, fy = *y, d = INT_MAX;
    GEN_RAISE(dml__fsnap_f_dist(f, *x, *y, kind, edt->text_display, &fx, &fy, &d));
    *x = fx;
    *y = fy;
    return E_OK;
}

/* ---- the feature under the pointer ---- */

/* edt__gsnap_nearest_feat
 *     The work layer first, then the other displayed layers in slot order:
 *     the first layer with a feature within 5 pixels (its lowest such
 *     index), or on a component layer the nearest within 10 pixels. */
int edt__gsnap_nearest_feat(int edt_num, int gd, int x, int y, int *lyrid_p, edt_gsnap_ge_struc *ge)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(lyrid_p) || !L_PTR(ge)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (lyrid_p) && L_PTR (ge)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GSNAP_STATUS_ARG;
    }
    *ge = {0, -1, INT_MAX, x, y};
    *lyrid_p = NULL_DID;
    edt_snap_set_struc set;
    GEN_RAISE(edt__gsnap_settings(edt_num, &set));
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &work));
    std::vector<int> order;
    if (work != NULL_DID && IS_LYR(work))
        order.push_back(work);
    for (int s = 0; s < edt->max_disp_lyrs; s++)
        if (edt->disp_lyr[s] != NULL_DID && edt->disp_lyr[s] != work && IS_LYR(edt->disp_lyr[s]))
            order.push_back(edt->disp_lyr[s]);
    const int tol = pixels(gd, EDT_PICK_TOL_PIX), comp_tol = pixels(gd, EDT_PICK_COMP_TOL_PIX);
    for (int lyr : order) {
        const int mapped = eda_lyr(lyr);
        const bool comp = lyr_comp(lyr) != 0;
        int ind = -1, fx = x, fy = y, d = INT_MAX;
        GEN_RAISE(nearest(x, y, mapped, nullptr, DML_FSNAP_CENTER, 0, comp ? comp_tol : tol, nullptr, comp ? 0 : 1, 0,
                          -1, comp && (set.comp_flags[0] || set.comp_flags[1]), &ind, &fx, &fy, &d));
        if (ind < 0)
            continue;
        *lyrid_p = mapped;
        *ge = {1, ind, d, fx, fy};
        return E_OK;
    }
    return E_OK;
}

/* ---- cyclic pick ---- */

namespace {

/* A candidate of the cyclic pick: a display slot, a placement serial, the
 * layer of that placement and the index to search from. */
struct candidate {
    int slot;
    int serial;
    int lyrid;
    int start;
};

/* edt__gsnap_pick_next_lyr
 *     The next layer of a placement to search, from the pick cursor; the
 *     cursor follows the candidate. */
int pick_next_lyr(edt_struc *edt, edt_gsnap_pick_struc *cur, const std::vector<placement> &list, candidate *cand,
                  bool *found)
{
    *found = false;
    const int nslots = edt->max_disp_lyrs;
    int slot = -1;
    for (int s = 0; s < nslots && slot < 0; s++)
        if (cur->lyrid != NULL_DID && edt->disp_lyr[s] == cur->lyrid)
            slot = s;
    int serial = cur->serial, index = cur->f_ind;
    if (slot < 0) {
        slot = 0, serial = 0, index = 0;
    } else if (index == -1) {
        serial++, index = 0;
        if (serial >= (int)list.size())
            slot = (slot + 1) % nslots, serial = 0;
    }
    const int start_slot = slot;
    do {
        const int lyrid = edt->disp_lyr[slot];
        if (lyrid != NULL_DID && IS_LYR(lyrid)) {
            char name[LEN_NAME + 1] = "";
            GEN_RAISE(dml__data_get_name(lyrid, name));
            for (; serial < (int)list.size(); serial++, index = 0) {
                int placed = NULL_DID;
                GEN_RAISE(placed_lyr(list[serial].stpid, name, &placed));
                if (placed == NULL_DID)
                    continue;
                *cand = {slot, serial, placed, index};
                cur->serial = serial;
                cur->lyrid = lyrid;
                cur->f_ind = index;
                *found = true;
                return E_OK;
            }
        }
        slot = (slot + 1) % nslots, serial = 0, index = 0;
    } while (slot != start_slot);
    return E_OK;
}

} // namespace

/* edt__gsnap_pick_cyclic
 *     The next feature under the point, through all displayed layers and
 *     their placements; shown (or nothing, when none lies there). */
int edt__gsnap_pick_cyclic(int edt_num, int gd, int x, int y)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GSNAP_STATUS_ARG);
    if (edt->page < 0)
        return E_OK;
    const int tol = pixels(gd, EDT_PICK_TOL_PIX);
    edt_gsnap_pick_struc *cur = pick_of(edt);
    std::vector<placement> list;
    GEN_RAISE(placements_of(edt->stpid, &list));
    candidate first{-1, -1, NULL_DID, 0}, cand{};
    bool wrapped = false, found = false;
    int hit = -1, hit_lyr = NULL_DID, hit_serial = 0;
    for (;;) {
        GEN_RAISE(pick_next_lyr(edt, cur, list, &cand, &found));
        if (!found)
            break;
        if (first.slot < 0) {
            first = cand;
        } else if (cand.slot == first.slot && cand.serial == first.serial) {
            if (first.start == 0 || wrapped)
                break;
            wrapped = true;
        }
        int ind = -1, fx = 0, fy = 0, d = INT_MAX;
        GEN_RAISE(dml__fsnap_nearest(x, y, cand.lyrid, &list[cand.serial].trans, DML_FSNAP_CENTER, edt->text_display,
                                     tol, nullptr, 1, cand.start, -1, &ind, &fx, &fy, &d));
        if (ind >= 0) {
            cur->f_ind = ind + 1;
            hit = ind, hit_lyr = cand.lyrid, hit_serial = cand.serial;
            break;
        }
        cur->f_ind = -1;
    }
    const mat_trans_struc *trans = hit >= 0 ? &list[hit_serial].trans : nullptr;
    if (hit_lyr != NULL_DID && lyr_comp(hit_lyr) != 0) {
        GEN_RAISE(edt__eda_snap_comp(edt_num, hit_lyr, hit, trans));
        cur->comp_pick = 1;
        return E_OK;
    }
    if (hit < 0 && L_PTR(edt->eda_page)) /* the pointer left all features: no component is remembered */
        GEN_RAISE(edt__eda_snap_comp(edt_num, NULL_DID, -1, nullptr));
    GEN_RAISE(edt__gsnap_pick_show(edt_num, hit_lyr, hit, trans));
    return E_OK;
}

int edt__gsnap_pick_reset(int edt_num)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GSNAP_STATUS_ARG);
    edt_gsnap_pick_struc *cur = pick_of(edt);
    cur->pick_active = cur->f_ind != 0 ? 1 : 0;
    cur->serial = 0;
    cur->lyrid = NULL_DID;
    cur->f_ind = 0;
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 1));
    return E_OK;
}

int edt__gsnap_pick_cursor_reset(int edt_num)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GSNAP_STATUS_ARG);
    edt_gsnap_pick_struc *cur = pick_of(edt);
    cur->serial = 0;
    cur->lyrid = NULL_DID;
    cur->f_ind = 0;
    return E_OK;
}

int edt__gsnap_pick_state(int edt_num, edt_gsnap_pick_struc *pick)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(pick)), EDT_GSNAP_STATUS_ARG);
    *pick = *pick_of(edt);
    return E_OK;
}

namespace {

int highlight_held(int edt_num, const dml_f_struc *f)
{
    gui__x_refresh_level(0);
    const int status = edt__gdisp_highlight_feat(edt_num, f, EDT_TAG_PICK, 1);
    gui__x_refresh_level(1);
    return status;
}

/* The picked feature placed and highlighted under tag 1. */
int show_placed(int edt_num, const dml_f_struc *f, const mat_trans_struc *trans)
{
    if (F_TYPE(f) == DML_F_TYPE_LINE && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        dml_f_struc *parts = nullptr;
        int num = 0;
        GEN_RAISE(dml__ftravel_break_special(f, 0, &parts, &num));
        int status = E_OK;
        for (int i = 0; i < num && status == E_OK; i++) {
            if (trans)
                status = dml__f_transform(&parts[i], trans);
            if (status == E_OK)
                status = highlight_held(edt_num, &parts[i]);
        }
        free_collected(parts, num);
        GEN_RAISE(status);
        return E_OK;
    }
    dml_f_struc g;
    GEN_RAISE(dml__f_dup(f, &g, __FILE__, __LINE__));
    int status = trans ? dml__f_transform(&g, trans) : E_OK;
    if (status == E_OK)
        status = highlight_held(edt_num, &g);
    dml__f_arr_free(&g, 1);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* edt__gsnap_pick_show
 *     Highlights a picked feature under tag 1 (nothing for index -1) and
 *     describes it in the message line. */
int edt__gsnap_pick_show(int edt_num, int lyrid, int f_ind, const mat_trans_struc *trans)
{
    edt_struc *edt = gsnap_rec(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GSNAP_STATUS_ARG);
    gui__x_refresh_level(0);
    int status = edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 1);
    gui__x_refresh_level(1);
    GEN_RAISE(status);
    if (f_ind == -1) {
        const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
        if (w->message)
            GEN_RAISE(w->message(edt_num, " "));
        GEN_RAISE(gui__x_refresh());
        return E_OK;
    }
    dml_f_struc f;
    status = dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__);
    GEN_ASSERT((status == E_OK), EDT_GSNAP_STATUS_ARG);
    status = show_placed(edt_num, &f, trans);
    if (status == E_OK)
        status = edt__mess_feat_prompt(edt_num, lyrid, &f, 1, 0);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

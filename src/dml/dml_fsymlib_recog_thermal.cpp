/* dml_fsymlib_recog_thermal.cpp
 *     Recognising a thermal in the islands of an outline (gaps, spoke angle,
 *     outer and inner edge, then the family record that redraws the outline),
 *     the thermal symbol of drawn shapes or of a contour, and recognising
 *     drawn shapes at a free orientation. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define THR_MIN_INNER 10     /* the inner edge lies this far beyond the tolerance */
#define THR_STEP_DEV 0.1     /* relative deviation of the spoke directions */
#define THR_ORTHOG_DEG 2.0   /* orthogonal spokes lie this close to 45 degrees modulo 90 */
#define THR_MAX_ISLANDS 5
#define THR_SMALL 10160      /* polygons smaller than 1 mil are dropped from drawn shapes */
#define THR_FIT_ORIENT 0.75  /* the least orientation fit that turns an outline */
#define THR_MIN_PASS 100     /* a gap of one or two islands is wider than this */

static int thr_report(const char *cond, int line)
{
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    return DML_FSYMLIB_STATUS_ARG;
}
#define THR_CHECK(cond)                                                                                                \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            return thr_report(#cond, __LINE__);                                                                        \
    } while (0)

namespace {

/* Contours of one call, freed on every way out. */
struct thr_conts {
    std::vector<mat_cont_struc *> c;
    ~thr_conts()
    {
        for (mat_cont_struc *p : c)
            if (p)
                mat__cont_free(p);
    }
};

int thr_move(mat_cont_struc *cont, int dx, int dy)
{
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    tr.cos_angle = 1;
    tr.offset = {dx, dy};
    GEN_RAISE(mat__cont_trans(cont, &tr));
    return E_OK;
}

/* Turns a contour about the origin by degrees, counter-clockwise. */
int thr_turn_ccw(mat_cont_struc *cont, double degrees)
{
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    double cw = std::fmod(360.0 - degrees, 360.0);
    if (cw < 0)
        cw += 360.0;
    GEN_RAISE(mat__trans_set_angle(&tr, cw));
    GEN_RAISE(mat__cont_trans(cont, &tr));
    return E_OK;
}

int thr_dist(const mat_shape_struc *a, const mat_shape_struc *b, mat_dist_struc *d)
{
    std::memset(d, 0, sizeof *d);
    GEN_RAISE(mat__dist_shapes(a, b, d, DIST_MODE_FULL));
    return E_OK;
}

mat_shape_struc thr_cont_shape(mat_cont_struc *c)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    return s;
}

/* The farthest edge end or curve end of a contour from the origin. */
double thr_reach(const mat_cont_struc *cont)
{
    double best = 0;
    int nrec = C_HDR_NREC(cont);
    for (int rec = 0; rec < nrec; rec++) {
        const mat_cont_struc *e = cont + rec;
        int type = C_TYPE(e);
        if (type == MAT_CONT_TYPE_SEG)
            best = std::max(best, std::hypot((double)e->e.seg.ps.x, (double)e->e.seg.ps.y));
        else if (type == MAT_CONT_TYPE_CURVE)
            best = std::max(best, std::hypot((double)e->e.curve.ps.x, (double)e->e.curve.ps.y));
    }
    return best;
}

/* Whether the record's outline equals the contour within the tolerance. */
int thr_redraws(const sym_struc *st, const mat_cont_struc *cont, int tol, int *equal_p)
{
    *equal_p = 0;
    dml_fsymlib_build_rtn build = nullptr;
    switch (st->type) {
    case DML_FSYMLIB_TYPE_THERMAL_R: build = dml__fsymlib_build_thermal_r; break;
    case DML_FSYMLIB_TYPE_THERMAL_S: build = dml__fsymlib_build_thermal_s; break;
    case DML_FSYMLIB_TYPE_THERMAL_SR: build = dml__fsymlib_build_thermal_sr; break;
    case DML_FSYMLIB_TYPE_THERMAL_RC: build = dml__fsymlib_build_thermal_rc; break;
    default: return E_OK;
    }
    mat_cont_struc *built = nullptr;
    /* a record the builder refuses draws nothing */
    if (build(-1, st, DML_FSYMLIB_MODE_CONT, &built) != E_OK || !L_PTR(built))
        return E_OK;
    char eq = 0;
    int status = mat__cont_equal_tol(built, cont, tol, &eq);
    mat__cont_free(built);
    GEN_RAISE(status);
    *equal_p = eq ? 1 : 0;
    return E_OK;
}

/* The edge records of a one-polygon contour, in order. */
std::vector<const mat_cont_struc *> thr_edges(const mat_cont_struc *cont)
{
    std::vector<const mat_cont_struc *> e;
    int nrec = C_HDR_NREC(cont);
    for (int rec = 0; rec < nrec; rec++) {
        int type = C_TYPE(cont + rec);
        if (type == MAT_CONT_TYPE_SEG || type == MAT_CONT_TYPE_CURVE)
            e.push_back(cont + rec);
    }
    return e;
}

/* A passage between two edges: its width and the middle of its narrowest place. */
struct thr_pass {
    double width = -1;
    double mx = 0, my = 0;
};

/* Whether a point lies outside every island. */
int thr_outside(const std::vector<mat_cont_struc *> &isl, const std::vector<std::pair<double, int>> &order, int n,
                mat_point_struc pt, bool *out_p)
{
    *out_p = true;
    for (int k = 0; k < n && *out_p; k++) {
        int in = 0;
        GEN_RAISE(mat__query_point_in_cont(isl[order[k].second], &pt, &in));
        if (in)
            *out_p = false;
    }
    return E_OK;
}

/* The passages between edge a of one island and edge b of another (or of
 * the same island when they are not neighbours) that are wider than
 * THR_MIN_PASS and run outside the islands. */
int thr_passages(const std::vector<const mat_cont_struc *> &ea, const std::vector<const mat_cont_struc *> &eb,
                 bool same, const std::vector<mat_cont_struc *> &isl, const std::vector<std::pair<double, int>> &order,
                 int n, std::vector<thr_pass> *out)
{
    int na = (int)ea.size(), nb = (int)eb.size();
    for (int i = 0; i < na; i++) {
        for (int j = same ? i + 2 : 0; j < nb; j++) {
            if (same && i == 0 && j == na - 1)
                continue; /* the last edge closes onto the first */
            mat_shape_struc a, b;
            GEN_RAISE(mat__cont_edge_to_shape(ea[i], &a));
            GEN_RAISE(mat__cont_edge_to_shape(eb[j], &b));
            mat_dist_struc d;
            GEN_RAISE(thr_dist(&a, &b, &d));
            if (d.dist <= THR_MIN_PASS)
                continue;
            thr_pass p;
            p.width = d.dist;
            p.mx = ((double)d.p1.x + d.p2.x) / 2, p.my = ((double)d.p1.y + d.p2.y) / 2;
            bool outside = false;
            GEN_RAISE(thr_outside(isl, order, n, {(int32_t)std::lround(p.mx), (int32_t)std::lround(p.my)}, &outside));
            if (outside)
                out->push_back(p);
        }
    }
    return E_OK;
}

/* The gaps of one or two islands: one island's narrowest passage between
 * edges that are not neighbours; two islands' narrowest passage between
 * them and the narrowest on the far side of the centre. The gaps are not
 * found (an empty list) when there is no such passage. */
int thr_few_gaps(const std::vector<mat_cont_struc *> &isl, const std::vector<std::pair<double, int>> &order, int n,
                 std::vector<thr_pass> *gaps)
{
    gaps->clear();
    std::vector<thr_pass> pass;
    std::vector<const mat_cont_struc *> e0 = thr_edges(isl[order[0].second]);
    if (n == 1)
        GEN_RAISE(thr_passages(e0, e0, true, isl, order, n, &pass));
    else
        GEN_RAISE(thr_passages(e0, thr_edges(isl[order[1].second]), false, isl, order, n, &pass));
    auto narrowest = [&](auto accept) {
        const thr_pass *best = nullptr;
        for (const thr_pass &p : pass)
            if (accept(p) && (!best || p.width < best->width))
                best = &p;
        return best;
    };
    const thr_pass *first = narrowest([](const thr_pass &) { return true; });
    if (!first)
        return E_OK;
    gaps->push_back(*first);
    if (n == 2) {
        thr_pass f = *first;
        /* the second gap lies on the other side of the centre */
        const thr_pass *second = narrowest([&](const thr_pass &p) { return p.mx * f.mx + p.my * f.my < 0; });
        if (!second) {
            gaps->clear();
            return E_OK;
        }
        gaps->push_back(*second);
    }
    return E_OK;
}

} // namespace

/* dml__fsymlib_recog_thermal
 *     A thermal in the islands of a contour (one to five spokes, islands
 *     without holes, centred on the contour's box): the gaps between
 *     neighbouring islands (of one island: between its edges that are not
 *     neighbours) agree within half the tolerance, their directions
 *     follow at equal steps, every island is the first turned, and the
 *     record built from the measured sizes redraws the contour within the
 *     tolerance. Returns 0 (also when none is found), 42001 or a passed status. */
int dml__fsymlib_recog_thermal(const mat_cont_struc *cont, const mat_cont_poly_ref *poly_list, int num_poly, int width,
                               int height, const dml_fsymlib_recog_setup_struc *setup, sym_struc *struc_p,
                               int *found_p, int *symmetric_p)
{
    THR_CHECK(L_PTR(struc_p));
    THR_CHECK(L_PTR(found_p));
    THR_CHECK(L_PTR(cont));
    THR_CHECK(L_PTR(poly_list));
    THR_CHECK(L_PTR(setup));
    THR_CHECK(L_PTR(symmetric_p));
    *found_p = 0;
    *symmetric_p = 0;
    int t = setup->tolerance;
    if (!(t / 2 >= std::abs(width - height) || num_poly <= 2))
        return E_OK;
    for (int i = 0; i < num_poly; i++)
        if (!poly_list[i].is_island)
            return E_OK;
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    int cx = (int)(((long long)lim.x_min + lim.x_max) / 2), cy = (int)(((long long)lim.y_min + lim.y_max) / 2);

    /* the islands about the centre, sorted by the direction of their boxes */
    thr_conts isl;
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < num_poly; i++) {
        mat_cont_struc *c = nullptr;
        GEN_RAISE(mat__cont_poly_to_cont(cont + poly_list[i].rec_ind, 1, &c));
        isl.c.push_back(c);
        GEN_RAISE(thr_move(c, -cx, -cy));
        mat_limits_struc b;
        GEN_RAISE(mat__cont_limits(c, &b));
        order.push_back({std::atan2(((double)b.y_min + b.y_max) / 2, ((double)b.x_min + b.x_max) / 2), i});
    }
    std::sort(order.begin(), order.end());
    int n = num_poly;

    /* gaps: width and direction of the middle of each nearest passage */
    std::vector<thr_pass> pass;
    if (n <= 2) {
        GEN_RAISE(thr_few_gaps(isl.c, order, n, &pass));
        if ((int)pass.size() != n)
            return E_OK;
    } else {
        for (int k = 0; k < n; k++) {
            mat_shape_struc a = thr_cont_shape(isl.c[order[k].second]);
            mat_shape_struc b = thr_cont_shape(isl.c[order[(k + 1) % n].second]);
            mat_dist_struc d;
            GEN_RAISE(thr_dist(&a, &b, &d));
            thr_pass p;
            p.width = d.dist;
            p.mx = ((double)d.p1.x + d.p2.x) / 2, p.my = ((double)d.p1.y + d.p2.y) / 2;
            pass.push_back(p);
        }
    }
    std::vector<double> gaps, dirs;
    for (const thr_pass &p : pass) {
        gaps.push_back(p.width);
        double dir = std::atan2(p.my, p.mx) * 180.0 / M_PI;
        dirs.push_back(dir < 0 ? dir + 360.0 : dir);
    }
    double mean = 0;
    for (double g : gaps)
        mean += g;
    mean /= n;
    for (double g : gaps)
        if (std::fabs(g - mean) > t / 2.0)
            return E_OK;
    std::sort(dirs.begin(), dirs.end());
    double step = 360.0 / n;
    for (int k = 0; k < n; k++) {
        double diff = (k + 1 < n ? dirs[k + 1] : dirs[0] + 360.0) - dirs[k];
        if (std::fabs(diff - step) / step > THR_STEP_DEV)
            return E_OK;
    }
    double spoke_angle = dirs[0];

    /* every island is the first one turned */
    for (int k = 1; k < n; k++) {
        mat_cont_struc *turned = nullptr;
        GEN_RAISE(mat__cont_dup(isl.c[order[0].second], &turned, __FILE__, __LINE__));
        isl.c.push_back(turned);
        GEN_RAISE(thr_turn_ccw(turned, k * step));
        char eq = 0;
        GEN_RAISE(mat__cont_equal_tol(turned, isl.c[order[k].second], t, &eq));
        if (!eq)
            return E_OK;
    }

    /* outer edge: round at half the larger side, square (four spokes) at its corner */
    double half = std::max(width, height) / 2.0, reach = 0;
    for (int k = 0; k < n; k++)
        reach = std::max(reach, thr_reach(isl.c[order[k].second]));
    bool outer_round = std::fabs(reach - half) <= t / 2.0;
    /* the gaps may cut the corners of a square: beyond the circle and not
     * beyond the corner */
    bool outer_square = !outer_round && n == 4 && reach > half + t / 2.0 && reach <= half * M_SQRT2 + t / 2.0;
    if (!outer_round && !outer_square)
        return E_OK;
    /* inner edge: the nearest place of any island */
    long long rin = -1;
    mat_shape_struc origin;
    std::memset(&origin, 0, sizeof origin);
    origin.type = MAT_SHAPE_POINT;
    for (int k = 0; k < n; k++) {
        mat_shape_struc a = thr_cont_shape(isl.c[order[k].second]);
        mat_dist_struc d;
        GEN_RAISE(thr_dist(&origin, &a, &d));
        if (rin < 0 || d.dist < rin)
            rin = d.dist;
    }
    if (rin < (long long)t + THR_MIN_INNER)
        return E_OK;

    /* the records the measures allow, the first that redraws the contour */
    mat_cont_struc *centred = nullptr;
    GEN_RAISE(mat__cont_dup(cont, &centred, __FILE__, __LINE__));
    isl.c.push_back(centred);
    GEN_RAISE(thr_move(centred, -cx, -cy));
    int outer = dml__fsymlib_recog_grid((int32_t)std::max(width, height));
    int inner = dml__fsymlib_recog_grid((int32_t)(2 * rin));
    int gap = dml__fsymlib_recog_grid((int32_t)std::lround(mean));
    int angle = (int)std::lround(spoke_angle) % 360;
    double m90 = std::fmod(spoke_angle, 90.0);
    bool orthog = std::fabs(m90 - 45.0) <= THR_ORTHOG_DEG;
    std::vector<sym_struc> cands;
    sym_struc c;
    std::memset(&c, 0, sizeof c);
    if (outer_round) {
        c.type = DML_FSYMLIB_TYPE_THERMAL_R;
        for (int style : {DML_FSYMLIB_STYLE_ROUND, DML_FSYMLIB_STYLE_SQUARE, DML_FSYMLIB_STYLE_ORTHOG}) {
            if (style == DML_FSYMLIB_STYLE_ORTHOG && !orthog)
                continue;
            int g = gap;
            if (style == DML_FSYMLIB_STYLE_ROUND) {
                /* round-ended spokes: the record's gap is the chord of the
                 * gap's angle on the middle circle, the caps reach into it */
                double rad = (outer + inner) * 0.25, cap = (outer - inner) * 0.5;
                if (rad <= 0 || cap / 4 > rad || (mean + cap) / 2 > rad)
                    continue;
                double half = std::asin((mean + cap) / (2 * rad)) - 2 * std::asin(cap / 4 / rad);
                if (half <= 0)
                    continue;
                g = dml__fsymlib_recog_grid((int32_t)std::lround(2 * rad * std::sin(half)));
            }
            c.u.thermal_r = {outer, inner, angle, n, g, style};
            cands.push_back(c);
        }
    } else {
        c.type = DML_FSYMLIB_TYPE_THERMAL_SR;
        c.u.thermal_sr = {outer, inner, angle, n, gap};
        cands.push_back(c);
        c.type = DML_FSYMLIB_TYPE_THERMAL_S;
        for (int style : {DML_FSYMLIB_STYLE_SQUARE, DML_FSYMLIB_STYLE_ORTHOG}) {
            if (style == DML_FSYMLIB_STYLE_ORTHOG && !orthog)
                continue;
            c.u.thermal_s = {outer, inner, angle, n, gap, style};
            cands.push_back(c);
        }
    }
    for (const sym_struc &cand : cands) {
        int eq = 0;
        GEN_RAISE(thr_redraws(&cand, centred, t, &eq));
        if (eq && setup->families[cand.type]) {
            *struc_p = cand;
            *found_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__fsymlib_cont_to_thermal
 *     The thermal symbol of an outline of one to five islands without holes:
 *     the offset is the outline's box centre; *equal_p tells whether the
 *     record redraws the outline within the tolerance; the symbol -1 when
 *     no thermal is found. Returns 0, 42001 or a passed status. */
int dml__fsymlib_cont_to_thermal(int jobid, const mat_cont_struc *cont, int tol, int *sym_type_p, int *sym_p,
                                 int *xoff_p, int *yoff_p, int *equal_p)
{
    THR_CHECK(L_PTR(cont));
    THR_CHECK(L_PTR(sym_type_p) && L_PTR(sym_p));
    THR_CHECK(L_PTR(xoff_p) && L_PTR(yoff_p) && L_PTR(equal_p));
    *sym_p = -1;
    *sym_type_p = DML_F_SYM_SPECIAL;
    *xoff_p = *yoff_p = *equal_p = 0;
    mat_cont_poly_ref *list = nullptr;
    int num = 0;
    GEN_RAISE(mat__cont_poly_list(cont, &list, &num));
    bool islands = num >= 1 && num <= THR_MAX_ISLANDS;
    for (int i = 0; islands && i < num; i++)
        islands = list[i].is_island != 0;
    if (!islands) {
        if (list)
            GEN_FREE(list);
        return E_OK;
    }
    thr_conts own;
    mat_cont_struc *centred = nullptr;
    int status = mat__cont_dup(cont, &centred, __FILE__, __LINE__);
    own.c.push_back(centred);
    mat_limits_struc lim;
    std::memset(&lim, 0, sizeof lim);
    if (status == E_OK)
        status = mat__cont_limits(cont, &lim);
    int cx = (int)(((long long)lim.x_min + lim.x_max) / 2), cy = (int)(((long long)lim.y_min + lim.y_max) / 2);
    if (status == E_OK)
        status = thr_move(centred, -cx, -cy);
    dml_fsymlib_recog_setup_struc setup;
    dml__fsymlib_recog_setup_init(&setup);
    setup.tolerance = tol;
    sym_struc st;
    std::memset(&st, 0, sizeof st);
    int found = 0, symmetric = 0;
    if (status == E_OK)
        status = dml__fsymlib_recog_thermal(centred, list, num, lim.x_max - lim.x_min, lim.y_max - lim.y_min, &setup,
                                            &st, &found, &symmetric);
    GEN_FREE(list);
    GEN_RAISE(status);
    if (!found)
        return E_OK;
    *xoff_p = cx, *yoff_p = cy;
    GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &st, sym_type_p, sym_p));
    GEN_RAISE(thr_redraws(&st, centred, tol, equal_p));
    return E_OK;
}

/* dml__fsymlib_shapes_outline
 *     The merged outline of drawn shapes (merge sizes from the tolerance),
 *     polygons smaller than 1 mil (mode as for mat__cont_remove_small_polys)
 *     dropped; NULL when nothing remains. Returns 0 or a passed status. */
int dml__fsymlib_shapes_outline(const dml_fsymlib_shape_rec *shapes, int num_shapes, int tol, int small_mode,
                                mat_cont_struc **outline_p)
{
    *outline_p = nullptr;
    std::vector<cont_op> ops((size_t)num_shapes);
    for (int i = 0; i < num_shapes; i++) {
        ops[i].shape = shapes[i].shape;
        ops[i].op = CONT_OP_UNION;
    }
    cop_setup setup;
    GEN_RAISE(mat__cop_setup_init(&setup));
    setup.simplify_tol = std::min(2540, std::max(1016, tol));
    setup.flatten_tol = 1016;
    GEN_RAISE(mat__cop_contourize(ops.data(), num_shapes, &setup, outline_p));
    if (L_PTR(*outline_p))
        GEN_RAISE(mat__cont_remove_small_polys(outline_p, THR_SMALL, small_mode));
    return E_OK;
}

/* dml__fsymlib_shapes_to_thermal
 *     dml__fsymlib_cont_to_thermal on the merged outline of drawn shapes. */
int dml__fsymlib_shapes_to_thermal(int jobid, const dml_fsymlib_shape_rec *shapes, int num_shapes, int tol,
                                   int *sym_type_p, int *sym_p, int *xoff_p, int *yoff_p, int *equal_p)
{
    THR_CHECK(L_PTR(shapes));
    THR_CHECK(num_shapes > 0);
    THR_CHECK(L_PTR(sym_type_p) && L_PTR(sym_p));
    THR_CHECK(L_PTR(xoff_p) && L_PTR(yoff_p) && L_PTR(equal_p));
    *sym_p = -1;
    *sym_type_p = DML_F_SYM_SPECIAL;
    *xoff_p = *yoff_p = *equal_p = 0;
    thr_conts own;
    mat_cont_struc *outline = nullptr;
    int status = dml__fsymlib_shapes_outline(shapes, num_shapes, tol, 0, &outline);
    own.c.push_back(outline);
    GEN_RAISE(status);
    if (!L_PTR(outline))
        return E_OK;
    GEN_RAISE(dml__fsymlib_cont_to_thermal(jobid, outline, tol, sym_type_p, sym_p, xoff_p, yoff_p, equal_p));
    return E_OK;
}

/* dml__fsymlib_shapes_recog_sym
 *     The standard symbol of drawn shapes at a free orientation: one polygon
 *     only, turned by its orientation and centred, recognised with the
 *     setup or fitted as a rectangle, oval or rounded rectangle. The angle
 *     (tenths of a degree, clockwise as pads turn) and the offset place the
 *     symbol on the shapes; the symbol -1 when none is found.
 * Returns 0, 42001 or a passed status. */
int dml__fsymlib_shapes_recog_sym(int jobid, const dml_fsymlib_shape_rec *shapes, int num_shapes,
                                  const dml_fsymlib_recog_setup_struc *setup, int *sym_type_p, int *sym_p,
                                  int *angle_p, int *xoff_p, int *yoff_p)
{
    THR_CHECK(L_PTR(shapes));
    THR_CHECK(num_shapes > 0);
    THR_CHECK(L_PTR(setup));
    THR_CHECK(L_PTR(sym_type_p) && L_PTR(sym_p));
    THR_CHECK(L_PTR(angle_p));
    THR_CHECK(L_PTR(xoff_p) && L_PTR(yoff_p));
    *sym_p = -1;
    *sym_type_p = DML_F_SYM_SPECIAL;
    *angle_p = *xoff_p = *yoff_p = 0;
    int tol = setup->tolerance;
    thr_conts own;
    mat_cont_struc *outline = nullptr;
    int status = dml__fsymlib_shapes_outline(shapes, num_shapes, tol, 2, &outline);
    own.c.push_back(outline);
    GEN_RAISE(status);
    if (!L_PTR(outline))
        return E_OK;
    int npoly = 0;
    GEN_RAISE(mat__cont_npoly(outline, &npoly));
    if (npoly != 1)
        return E_OK;
    double prec = std::min(0.5, tol / 10.0 / 10160.0);
    GEN_RAISE(dml__fsym_set_precision(std::max(prec, 0.0002)));
    struct precision_back {
        ~precision_back() { dml__fsym_reset_precision(); }
    } back;

    mat_trans_struc orient;
    std::memset(&orient, 0, sizeof orient);
    orient.cos_angle = 1;
    double fit = 0;
    GEN_RAISE(mat__cont_orientation(outline, &orient, &fit));
    if (fit < THR_FIT_ORIENT) {
        std::memset(&orient, 0, sizeof orient);
        orient.cos_angle = 1;
    }
    GEN_RAISE(mat__cont_trans(outline, &orient));
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(outline, &lim));
    int cx = (int)(((long long)lim.x_min + lim.x_max) / 2), cy = (int)(((long long)lim.y_min + lim.y_max) / 2);
    int width = lim.x_max - lim.x_min, height = lim.y_max - lim.y_min;
    GEN_RAISE(thr_move(outline, -cx, -cy));

    sym_struc st;
    std::memset(&st, 0, sizeof st);
    int rot = 0, found = 0;
    GEN_RAISE(mat__cont_to_inh(&own.c[0]));
    outline = own.c[0];
    GEN_RAISE(dml__fsymlib_recog_cont_setup(outline, width, height, setup, &st, &rot, &found, nullptr));
    if (!found) {
        double rdiff = 1, odiff = 1;
        int ravr = 0, oavr = 0, orad = 0, avr = 0, r = 0, fw = 0, fh = 0;
        mat_rect_struc rr;
        mat_seg_struc seg;
        std::memset(&rr, 0, sizeof rr);
        std::memset(&seg, 0, sizeof seg);
        if (mat__cont_fit_rect(outline, &rdiff, &ravr, &rr) == E_OK && rdiff < setup->rect_fit_limit &&
            ravr < tol / 3 && setup->families[DML_FSYMLIB_TYPE_RECT]) {
            st.type = DML_FSYMLIB_TYPE_RECT;
            st.u.rect = {dml__fsymlib_recog_grid(rr.w), dml__fsymlib_recog_grid(rr.h)};
            found = 1;
        } else if (mat__cont_fit_oval(outline, &odiff, &oavr, &orad, &seg) == E_OK &&
                   odiff < setup->oval_fit_limit && oavr < tol / 3 && setup->families[DML_FSYMLIB_TYPE_OVAL]) {
            int ow = std::abs(seg.pe.x - seg.ps.x) + 2 * orad, oh = std::abs(seg.pe.y - seg.ps.y) + 2 * orad;
            st.type = DML_FSYMLIB_TYPE_OVAL;
            st.u.oval = {dml__fsymlib_recog_grid(ow), dml__fsymlib_recog_grid(oh)};
            found = 1;
        } else if (mat__cont_fit_round_rect(outline, tol, &avr, &r, &fw, &fh) == E_OK && avr >= 0 && avr < tol / 3 &&
                   r > 0 && setup->families[DML_FSYMLIB_TYPE_RECT_R]) {
            st.type = DML_FSYMLIB_TYPE_RECT_R;
            int gw = dml__fsymlib_recog_grid(fw), gh = dml__fsymlib_recog_grid(fh);
            st.u.rect_r = {gw, gh, std::min(dml__fsymlib_recog_grid(r), std::min(gw, gh) / 2), {0, 0, 0, 0}};
            found = 1;
        }
    }
    if (!found)
        return E_OK;
    GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &st, sym_type_p, sym_p));
    /* the orientation turned the outline clockwise by its angle; the pad
     * turns back, plus the quarter turns a half oval needed */
    double a = mat__trans_angle_neg(std::atan2(orient.sin_angle, orient.cos_angle) * 180.0 / M_PI) + 90.0 * rot;
    long long tenths = std::llround(a * 10.0) % 3600;
    *angle_p = (int)(tenths < 0 ? tenths + 3600 : tenths);
    mat_point_struc centre = {cx, cy};
    mat_trans_struc inv;
    GEN_RAISE(mat__trans_inverse(&orient, &inv));
    mat__trans_point(&centre, &inv);
    *xoff_p = centre.x, *yoff_p = centre.y;
    return E_OK;
}
